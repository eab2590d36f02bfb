/*
 * Turns the library's SDI requests into calls on the driver's SDI interface, and the driver's
 * answers back into library error codes. Starting a channel converts the caller's parameters into
 * a cleared driver record. Preparing a stream's queue chooses interrupt and end-of-DMA bits, sets
 * the channel's scenario, sizes the buffers, programs their on-board addresses and, where a
 * transmitter is tied to the receiver, repeats part of this for it. The ancillary part reduces a
 * slot's interface to a geometry record and hands it to the playlist component. The driver
 * interface is fetched again on each call, and a missing one is reported as an incoherent library
 * state.
 */
#include "core/Boards/QuarlG/QuarlGSdiBoard.h"
#include "core/Boards/Common/SdiSlotStatus.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/CoreLowLatency.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiPayloadId.h"
#include "Repository/Video/SdiVideoGeometry.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Boards/QuarlG/QuarlGBoard.h"
#include "core/Components/AncPlaylistComponent.h"
#include "core/Components/IGenlockComponent.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/BrdSdiStream.h"
#include "core/Sdi/SdiBrdExt.h"
#include "core/Slot/AncBrdSlot.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrv_RegistersMap.h"
#include "driver/Repository/DrvIF/OnBoardAddresses/SdiOnBoardAddressesMngr.h"
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"
#include <algorithm>
#include <cstring>
#include <iterator>

// Every line of the SDI companion, its traces too, names the companion's
// source without its extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "QuarlGSdiBoard"

using namespace CQuarlGDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

constexpr const char *SOURCE = "QuarlGSdiBoard";
// Compared for equality with the whole processing mode in both start conversions, so it selects
// the raw format only when no other bit is set beside it.
constexpr uint32_t PROC_CLASS_RAW = 0x02000000;
constexpr uint32_t RAW_FORMAT = 2;           // CORE_DATA_FORMAT_YUV422_10
constexpr uint32_t NOPAD_BIGEND_FORMAT = 28; // 10-bit without padding, big-endian
// Bounds receiver and transmitter indexes alike. A negative index cast to unsigned becomes a huge
// number, so one comparison with this limit also catches "no such channel".
constexpr uint32_t MAX_CHANNELS = 12;
constexpr uint32_t PARAMS_ROM_A = 0xA0, PARAMS_ROM_D = 0xA8; // BAR 1
// Driver masks share bit 0 and add one bit of their own, so several groups can be ORed together:
// video with ANC gives 0x3 | 0x5 = 0x7.
constexpr uint32_t DATA_VIDEO = 0x3, DATA_ANC = 0x5, DATA_THUMBNAIL = 0x21, DATA_RAW = 0x9;

// Queue words after the data-type sizes (user parameters).
enum QUEUE_WORD : uint32_t {
  // SetEnabledDataType writes this word and the next by their literal numbers 0 and 1, so the two
  // places must change together.
  QW_MASK_LOW = 0,
  QW_MASK_HIGH = 1,
  QW_CHANNEL = 2,
  // Inverse of the preload argument on transmit queues: 0 with preload, 1 without. Receive queues
  // hold 0xFFFFFFFF instead.
  QW_END_OF_DMA = 3,
  QW_NO_PRELOAD = 4,
  // Words 6 and 7 keep the plain sub-frame sizes. Words 8 and 9 start as copies of them, but the
  // address-list helper is given pointers to these two and may replace them.
  QW_ONBOARD_BUFFERS = 5,
  QW_FIRST_SUBFRAME = 6,
  QW_LAST_SUBFRAME = 7,
  QW_FIRST_SUBFRAME_2 = 8,
  QW_LAST_SUBFRAME_2 = 9,
  QW_ADDRESS_LIST = 12, // nine words
};
// The list is written through a cast pointer into the plain word array, so the compiler would not
// notice a grown ADVLP_PARAM running into the words behind it. This check does.
static_assert(QW_ADDRESS_LIST + sizeof(ADVLP_PARAM) / 4 <= XSDIBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_VIDEO_ADVLP,
              "the address-list words end before the on-board addresses");

// One group of the SDI data mask: its four link bits and driver mask.
struct DATA_GROUP {
  // Index 0 is the first link. The bits of one group are not contiguous, which is why they are
  // listed rather than shifted.
  uint32_t pLink_UL[4];
  uint32_t DriverMask_UL;
};
// The sixteen link bits are distinct and together fill 0xFFFF. RxEnableMask and RxDisableMask walk
// the same rows, so a new data group needs one row here to work in both directions.
constexpr DATA_GROUP GROUPS[] = {
    {{0x1, 0x8, 0x40, 0x80}, DATA_VIDEO},
    {{0x2, 0x10, 0x100, 0x200}, DATA_ANC},
    {{0x4, 0x20, 0x400, 0x800}, DATA_THUMBNAIL},
    {{0x1000, 0x2000, 0x4000, 0x8000}, DATA_RAW},
};

} // namespace

CQuarlGDrvIF *CQuarlGSdiBoard::GetQuarlGDrvIF() const { return mpBoard_X->GetQuarlGDrvIF(); }
// Null when the board has no driver interface yet; callers test the result before use and answer
// ZEPERR_INCOHERENTLIBSTATE.
CQuarlGSdiDrvIF *CQuarlGSdiBoard::Sdi() const {
  CQuarlGDrvIF *pDrvIF_X = GetQuarlGDrvIF();
  return pDrvIF_X ? pDrvIF_X->GetQuarlGSdiDrvIF() : nullptr;
}

// Answers 0 or 1. A missing driver interface reads like a cleared bit, so a caller cannot tell the
// two apart. Bit_UL must be below the width of the word, since a larger shift is undefined.
uint32_t CQuarlGSdiBoard::SdiWordBit(uint32_t Bit_UL) const {
  const CQuarlGDrvIF *pDrvIF_X = GetQuarlGDrvIF();
  return pDrvIF_X && ((pDrvIF_X->GetBoardInfo().Info345_UL >> Bit_UL) & 1) ? 1 : 0;
}
// Same rule as SdiWordBit, on the family feature word: 0x8 asked for bit 3 gives 1, and no driver
// gives 0.
uint32_t CQuarlGSdiBoard::BoardWordBit(uint32_t Bit_UL) const {
  const CQuarlGDrvIF *pDrvIF_X = GetQuarlGDrvIF();
  return pDrvIF_X && ((pDrvIF_X->GetBoardInfo().FamilyFeatures_UL >> Bit_UL) & 1) ? 1 : 0;
}

// Common way out for driver calls. Success returns at once and logs nothing; a failure is logged
// under the caller's name and comes back converted. Printed_E changes only which code appears in
// the log, the converted one or the driver's own; the returned value is the converted one either
// way.
uint32_t CQuarlGSdiBoard::Report(const char *pCaller_c, const char *pCall_c, uint32_t Status_UL,
                                 PRINTED Printed_E) const {
  ZEP_REPORT_AS(pCaller_c);
  if (Status_UL == DRV_STS_SUCCESS)
    return ZEPERR_NOERROR;
  const uint32_t Error_UL = mpBoard_X->DrvSts2ZEPErr(Status_UL);
  ZEP_ERROR_AS(SOURCE, "%s fails (%08xh)", pCall_c, Printed_E == PRINTED::CONVERTED ? Error_UL : Status_UL);
  return Error_UL;
}

// ---- Start records ----------------------------------------------------------------------------

uint32_t CQuarlGSdiBoard::ConvertRxParamsForDrvIF(uint32_t Channel_UL, const SDI_RX_START_PARAM &P_X,
                                                  _SDI_RX_CHANNEL_START_PARAM *pR_X) {
  // Returning 0 means there was no record to fill; SDI_RxStart turns that into ZEPERR_BADARG. The
  // record is cleared first, so fields not set below reach the driver as zero.
  if (pR_X == nullptr)
    return 0;
  *pR_X = _SDI_RX_CHANNEL_START_PARAM{};
  // The 4K flag wins when both coupling flags are set: 2 for 4K coupling, 1 for plain coupling, 0
  // for none.
  pR_X->CoupledMode_UL = P_X.Coupled4K_B ? 2 : P_X.Coupled_B ? 1 : 0;
  pR_X->DataType_UL = 1;
  // Raw capture ignores the caller's packing and forces the raw format. The big-endian flag and
  // the padding test further down read this field, so it has to be set before them.
  pR_X->DataFormat_E = P_X.ProcMode_UL == PROC_CLASS_RAW ? RAW_FORMAT : ZEP2CORE_BufferPacking(P_X.BufferPacking_E);
  pR_X->Scenario_E = ZEPInterfaceToScenario(P_X.Interface_E);
  pR_X->ThreeGOverTwoHdLinks_B = P_X.ThreeGOver2HDLinks_B;
  pR_X->Vbi10Bits_B = P_X.VBI10Bits_B;
  pR_X->LowLatencyMode_E = P_X.LowLatencyMode_E;
  pR_X->CheckCrcSwitchingLine_B = P_X.CheckCrcSwitchingLine_B;
  pR_X->NoPaddingBigEndian_B = pR_X->DataFormat_E == NOPAD_BIGEND_FORMAT ? 1 : 0;
  // The standard must have a row in the table, because its fields are read right below. The record
  // also keeps the pointer itself, not a copy of the row.
  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X =
      SDI_GetVidStdCharacteristics(ZEP2SDI_VideoStd(P_X.VideoStd_E, 0), P_X.ThreeGOver2HDLinks_B);
  pR_X->pVidStdCharacteristics = pRow_X;
  pR_X->ChannelIdx_UL = Channel_UL;
  pR_X->FrameEnable_B = 1;
  pR_X->Delay_UL = P_X.Delay_UL;
  pR_X->LinkCode_UL = 0;
  // A 4K merged picture arrives as one image twice as wide as the row says: 1920 samples become
  // 3840.
  pR_X->ActiveWidth_UL = pRow_X->ActiveSamples * (Is4kMergedInterface(P_X.Interface_E) ? 2u : 1u);
  pR_X->VideoStdNoDowngrade_E = ZEP2SDI_VideoStdNoDowngrade(P_X.VideoStd_E, 0);
  pR_X->Colorimetry_E = static_cast<uint32_t>(ZEP2SDI_Colorimetry(static_cast<int32_t>(P_X.Colorimetry_E)));
  // Graphic padding: the hardware pads lines that are not whole 64-byte
  // units.
  const _CORE_DATA_FORMAT Format_E = static_cast<_CORE_DATA_FORMAT>(pR_X->DataFormat_E);
  const uint32_t Width_UL = pRow_X->ActiveSamples, Height_UL = pRow_X->ActiveLines;
  // The line length is taken from the size of the whole picture, so it exists even where one line
  // does not hold whole pixel groups. A picture size of 0xFFFFFFFF reads as -1 here and divides
  // down to 0, which passes the 64-byte test; the separate width test below covers refused widths.
  // Zero lines skip the division.
  const int32_t Line_i = Height_UL ? static_cast<int32_t>(Core_TranslatePixelsToSize(Format_E, Width_UL * Height_UL)) /
                                         static_cast<int32_t>(Height_UL)
                                   : 0;
  const uint32_t WidthBytes_UL = Core_TranslatePixelsToSize(Format_E, Width_UL);
  // Padding matters only with merged fields or a requested line padding. At 2 bytes a pixel, 1920
  // samples make 3840 bytes, exactly 60 units of 64, so nothing is flagged; 720 samples make 1440
  // bytes, which leaves 32 over and sets the flag.
  if ((P_X.FieldMerge_B && Line_i % 64 != 0) ||
      (P_X.LinePadding_UL && (Line_i % 64 != 0 || WidthBytes_UL == 0xFFFFFFFF)))
    pR_X->GraphicPadding_B = 1;
  return 1;
}

uint32_t CQuarlGSdiBoard::ConvertTxParamsForDrvIF(uint32_t Channel_UL, const SDI_TX_START_PARAM &P_X,
                                                  _SDI_TX_CHANNEL_START_PARAM *pR_X) {
  if (pR_X == nullptr)
    return 0;
  *pR_X = _SDI_TX_CHANNEL_START_PARAM{};
  // Both the number of channels and the coupling mode go to the driver; the mode follows the same
  // 2, 1, 0 order as on the receive side.
  pR_X->CoupledLinks_UL = P_X.NbChannels_UL;
  pR_X->CoupledMode_UL = P_X.Coupled4K_B ? 2 : P_X.Coupled_B ? 1 : 0;
  pR_X->DataType_UL = static_cast<uint32_t>(ZEP2SDI_ProcMode(P_X.ProcMode_UL));
  // The clock divisor the stream's genlock holds; a board without genlock
  // circuitry has no genlock component, so the record's own divisor serves.
  IGenlockComponent *pGenlock_X = mpBoard_X->GetComponent<IGenlockComponent>(P_X.GnlkIdx_UL);
  // The component's divisor is in driver terms and needs converting, while the start record's
  // divisor is already in library terms.
  const uint32_t Divisor_UL =
      pGenlock_X ? DRV2ZEP_GenlockClockDivisor(pGenlock_X->GetGenlockClockDivisor()) : P_X.ClkDiv_E;
  // Here the divisor takes part in choosing the driver's standard. The no-downgrade value below is
  // converted with divisor 0, so the two fields may differ for the same input.
  pR_X->VideoStd_E = ZEP2SDI_VideoStd(P_X.VideoStd_E, Divisor_UL);
  pR_X->VideoStdNoDowngrade_E = ZEP2SDI_VideoStdNoDowngrade(P_X.VideoStd_E, 0);
  pR_X->DataFormat_E = P_X.ProcMode_UL == PROC_CLASS_RAW ? RAW_FORMAT : ZEP2CORE_BufferPacking(P_X.BufferPacking_E);
  pR_X->Scenario_E = ZEPInterfaceToScenario(P_X.Interface_E);
  pR_X->ThreeGLevelB_B = Is3GLevelBInterface(P_X.Interface_E) ? 1 : 0;
  pR_X->Genlock_B = P_X.Genlocked_B;
  pR_X->Preload_B = P_X.Preload_UL;
  pR_X->LowLatencyMode_E = P_X.LowLatencyMode_E;
  pR_X->Clamping_B = P_X.Clamping_B;
  pR_X->InsertCrc_B = P_X.ComputeCrc_B;
  pR_X->OverwriteVpid_B = P_X.InsertSmpte352_B;
  pR_X->TransferCharacteristics_E = static_cast<uint32_t>(ZEP2SDI_TransChara(static_cast<int32_t>(P_X.TransChara_E)));
  pR_X->Colorimetry_E = static_cast<uint32_t>(ZEP2SDI_Colorimetry(static_cast<int32_t>(P_X.Colorimetry_E)));
  pR_X->SignalPacking_E = static_cast<uint32_t>(ZEP2SDI_SignalPacking(static_cast<int32_t>(P_X.SignalPacking_E)));
  pR_X->FrameAccurate_B = P_X.FrameAccurate_B;
  pR_X->NoPaddingBigEndian_B = pR_X->DataFormat_E == NOPAD_BIGEND_FORMAT ? 1 : 0;
  pR_X->ChannelIdx_UL = Channel_UL;
  pR_X->NoChromaOnKey_B = P_X.NoChromaOnKey_B;
  pR_X->HwProcessed_B = P_X.ThroughKeyer_B;
  // Frame size of one link's transfer unit.
  const _CORE_DATA_FORMAT Format_E = static_cast<_CORE_DATA_FORMAT>(pR_X->DataFormat_E);
  // Looked up from the standard already stored in the record, divisor included, so this has to
  // stay after that assignment. The row must exist: its sizes are read directly.
  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X =
      SDI_GetVidStdCharacteristics(static_cast<SDI_VIDEOSTD>(pR_X->VideoStd_E),
                                   Is3GOver2HDLinks(P_X.Interface_E, P_X.BufferPacking_E, P_X.ThroughKeyer_B));
  // A 4K merged interface doubles width and height, so 1920 by 1080 becomes 3840 by 2160. Both are
  // cut to 16 bits, which leaves room for sizes up to 65535.
  const uint32_t Merged_UL = Is4kMergedInterface(P_X.Interface_E) ? 2 : 1;
  const uint32_t Width_UL = static_cast<uint16_t>(pRow_X->ActiveSamples * Merged_UL);
  const uint32_t Height_UL = static_cast<uint16_t>(pRow_X->ActiveLines * Merged_UL);
  uint32_t Padding_UL = Core_ComputeGraphicalPaddingSize(Format_E, Width_UL, Height_UL, P_X.LinePadding_UL,
                                                         static_cast<int>(P_X.FieldMerge_B));
  // Takes one 64-byte unit, counted in pixels, off a padding of 32 or more. At 2 bytes a pixel
  // that unit is 32 pixels, so a padding of 32 becomes 0 and one of 40 becomes 8.
  if (Padding_UL > 31)
    Padding_UL -= Core_TranslateSizeToPixel(Format_E, 64);
  pR_X->PaddingSize_UL = Padding_UL;
  // Raw transmission carries the blanking too, so its size comes from the total raster, for
  // instance 2200 by 1125 instead of 1920 by 1080, and no padding is added. Otherwise the padding
  // widens each line before the size is taken.
  uint32_t Size_UL = pR_X->DataType_UL == 9 && pR_X->DataFormat_E == RAW_FORMAT
                         ? Core_TranslatePixelsToSize(Format_E, uint32_t{pRow_X->TotalSamples} * pRow_X->TotalLines)
                         : Core_TranslatePixelsToSize(Format_E, (Width_UL + Padding_UL) * Height_UL);
  if (Is4kQuadrantInterface(P_X.Interface_E))
    Size_UL >>= 1;
  // A divisor of 0 counts as 1, so the size stays that of a full frame.
  const uint32_t FrameDivisor_UL = LowLatencyFrameDivisor(static_cast<_CORE_LLM>(P_X.LowLatencyMode_E));
  Size_UL /= FrameDivisor_UL ? FrameDivisor_UL : 1;
  // Scales the size up by 16/15 for the format without padding: 5184000 bytes become 5529600. The
  // multiplication comes first to keep precision, and it stays within 32 bits for sizes below
  // 268435456.
  if (pR_X->DataFormat_E == NOPAD_BIGEND_FORMAT)
    Size_UL = static_cast<uint32_t>(Size_UL * 16u / 15u);
  pR_X->FrameSize_UL = Size_UL;
  return 1;
}

// ---- Start and stop ---------------------------------------------------------------------------

// The entry line has its exit line on every way out, refusals included.
uint32_t CQuarlGSdiBoard::SDI_RxStart(uint32_t Channel_UL, const SDI_RX_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  DBG_ENTER("");
  // The body runs in a lambda so that its early returns end here and not in the caller; the exit
  // trace below then runs for a refusal as well as for a success.
  const uint32_t Error_UL = [&]() -> uint32_t {
    CQuarlGSdiDrvIF *pSdi_X = Sdi();
    if (pSdi_X == nullptr || pParam_X == nullptr)
      return ZEPERR_INCOHERENTLIBSTATE;
    _SDI_RX_CHANNEL_START_PARAM Record_X{};
    if (!ConvertRxParamsForDrvIF(Channel_UL, *pParam_X, &Record_X))
      return ZEPERR_BADARG;
    // The channel is narrowed to 8 bits for the driver, so a number above 255 would address
    // another channel.
    return Report(ZEP_REPORTED_FUNCTION, "GetQuarlGDrvIF()->GetQuarlGSdiDrvIF()->Sdi_Channel_Rx_Start",
                  pSdi_X->Sdi_Channel_Rx_Start(static_cast<uint8_t>(Channel_UL), Record_X));
  }();
  DBG_EXIT("");
  return Error_UL;
}

uint32_t CQuarlGSdiBoard::SDI_TxStart(uint32_t Channel_UL, const SDI_TX_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  DBG_ENTER("");
  const uint32_t Error_UL = [&]() -> uint32_t {
    CQuarlGSdiDrvIF *pSdi_X = Sdi();
    if (pSdi_X == nullptr || pParam_X == nullptr)
      return ZEPERR_INCOHERENTLIBSTATE;
    _SDI_TX_CHANNEL_START_PARAM Record_X{};
    // The conversion may consult the genlock component of the stream, so the clock divisor is the
    // one in force at the moment of the start.
    if (!ConvertTxParamsForDrvIF(Channel_UL, *pParam_X, &Record_X))
      return ZEPERR_BADARG;
    const uint32_t Status_UL = pSdi_X->Sdi_Channel_Tx_Start(static_cast<uint8_t>(Channel_UL), Record_X);
    const uint32_t Result_UL =
        Report(ZEP_REPORTED_FUNCTION, "GetQuarlGDrvIF()->GetQuarlGSdiDrvIF()->Sdi_Channel_Tx_Start", Status_UL);
    // A failed start leaves two log entries: the one from Report, naming the driver call, and this
    // one, with the driver's unconverted status.
    if (Result_UL != ZEPERR_NOERROR)
      ZEP_ERROR_AS(SOURCE, "Start transmission channel fails (%08xh)", Status_UL);
    return Result_UL;
  }();
  DBG_EXIT("");
  return Error_UL;
}

uint32_t CQuarlGSdiBoard::SDI_RxStop(uint32_t Channel_UL, const SDI_STOP_PARAM *pParam_X) {
  ZEP_OPERATION;
  CQuarlGSdiDrvIF *pSdi_X = Sdi();
  if (pSdi_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The delay line goes off with the channel only when the stream used it.
  _SDI_RX_CHANNEL_STOP_PARAM Stop_X{};
  // Reserved_UL is the field that carries the delay-line request. A null parameter is accepted and
  // means that no delay line was in use.
  Stop_X.Reserved_UL = pParam_X != nullptr && pParam_X->DelayLine_B ? 1 : 0;
  return Report(ZEP_REPORTED_FUNCTION, "GetQuarlGDrvIF()->GetQuarlGSdiDrvIF()->Sdi_Channel_Rx_Stop",
                pSdi_X->Sdi_Channel_Rx_Stop(static_cast<uint8_t>(Channel_UL), Stop_X));
}

// The stop parameters are ignored for a transmitter; the driver gets a cleared stop record.
uint32_t CQuarlGSdiBoard::SDI_TxStop(uint32_t Channel_UL, const SDI_STOP_PARAM *) {
  ZEP_OPERATION;
  CQuarlGSdiDrvIF *pSdi_X = Sdi();
  if (pSdi_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  _SDI_TX_CHANNEL_STOP_PARAM Stop_X{};
  return Report(ZEP_REPORTED_FUNCTION, "GetQuarlGDrvIF()->GetQuarlGSdiDrvIF()->Sdi_Channel_Tx_Stop",
                pSdi_X->Sdi_Channel_Tx_Stop(static_cast<uint8_t>(Channel_UL), Stop_X));
}

// One link bit is enough to enable a group for the channel. Mask 0xA holds the video bit of link 2
// and the ANC bit of link 1, and gives 0x3 | 0x5 = 0x7.
uint32_t CQuarlGSdiBoard::RxEnableMask(uint32_t SdiMask_UL) {
  uint32_t Mask_UL = 0;
  for (const DATA_GROUP &G_X : GROUPS)
    if (SdiMask_UL & (G_X.pLink_UL[0] | G_X.pLink_UL[1] | G_X.pLink_UL[2] | G_X.pLink_UL[3]))
      Mask_UL |= G_X.DriverMask_UL;
  return Mask_UL;
}

// Stricter than enabling: a group is disabled only when the mask names the links the stream uses,
// because the driver mask covers the whole channel and would also stop the links left out. Mask
// 0x1 on two links gives 0, mask 0x9 gives 0x3, and four links need 0xC9.
uint32_t CQuarlGSdiBoard::RxDisableMask(uint32_t SdiMask_UL, uint32_t NbLinks_UL) {
  uint32_t Mask_UL = 0;
  for (const DATA_GROUP &G_X : GROUPS) {
    const bool L1_B = SdiMask_UL & G_X.pLink_UL[0], L2_B = SdiMask_UL & G_X.pLink_UL[1];
    const bool L3_B = SdiMask_UL & G_X.pLink_UL[2], L4_B = SdiMask_UL & G_X.pLink_UL[3];
    // One link asks for the first bit, two or three links for the first two, and more for all
    // four. Without the first link's bit nothing is disabled, whatever the count.
    if (L1_B && (NbLinks_UL == 1 || (L2_B && NbLinks_UL <= 3) || (L2_B && L3_B && L4_B)))
      Mask_UL |= G_X.DriverMask_UL;
  }
  return Mask_UL;
}

uint32_t CQuarlGSdiBoard::SDI_RxEnableDataType(uint32_t Channel_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) {
  ZEP_OPERATION;
  if (pParam_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  CQuarlGSdiDrvIF *pSdi_X = Sdi();
  if (pSdi_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The mask names the data types to add for this channel. Link bits are folded together first,
  // since the driver call knows groups and not links.
  return Report(ZEP_REPORTED_FUNCTION,
      "GetQuarlGDrvIF()->Channel_SdiRx_EnableDataType",
      pSdi_X->Channel_SdiRx_EnableDataType(static_cast<uint8_t>(Channel_UL), RxEnableMask(pParam_X->DataTypeMask_UL)));
}

uint32_t CQuarlGSdiBoard::SDI_RxDisableDataType(uint32_t Channel_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) {
  ZEP_OPERATION;
  if (pParam_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  CQuarlGSdiDrvIF *pSdi_X = Sdi();
  if (pSdi_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The number of physical links must be the one the stream runs with: a smaller number would let
  // a partial mask switch off a group that other links still deliver.
  return Report(ZEP_REPORTED_FUNCTION,
      "GetQuarlGDrvIF()->Channel_SdiRx_DisableDataType",
      pSdi_X->Channel_SdiRx_DisableDataType(static_cast<uint8_t>(Channel_UL),
                                            RxDisableMask(pParam_X->DataTypeMask_UL, pParam_X->NbPhysicalLinks_UL)));
}

// Each coupling test doubles the count, so a stream that passes both preloads 4 channels, one that
// passes a single test 2, and an uncoupled stream 1.
uint32_t CQuarlGSdiBoard::PreloadCount(uint32_t StreamType_UL) {
  uint32_t Count_UL = 1;
  if (IsCoupledStream(StreamType_UL))
    Count_UL *= 2;
  if (Is4KCoupledStream(StreamType_UL))
    Count_UL *= 2;
  return Count_UL;
}

uint32_t CQuarlGSdiBoard::SDI_EngagePreload(uint32_t Channel_UL, uint32_t, uint32_t, uint32_t, uint32_t StreamType_UL) {
  ZEP_OPERATION;
  CQuarlGSdiDrvIF *pSdi_X = Sdi();
  if (pSdi_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Only the channel and the stream type decide what is armed; the three unnamed arguments are
  // ignored.
  return Report(ZEP_REPORTED_FUNCTION, "CQuarlGDrvIF::Channel_SdiTx_ArmPreload",
                pSdi_X->Channel_SdiTx_ArmPreload(static_cast<uint8_t>(Channel_UL), PreloadCount(StreamType_UL)));
}

// Direction_UL is cast straight to the driver's channel type; the calls from SDI_FillBufQParam
// pass 0 for a receiver and 1 for a transmitter. The standard is converted with divisor 0.
uint32_t CQuarlGSdiBoard::SetInterface(uint32_t Direction_UL, uint32_t Channel_UL, uint32_t Interface_UL,
                                       uint32_t Packing_UL, uint32_t Standard_UL) {
  ZEP_OPERATION;
  CQuarlGSdiDrvIF *pSdi_X = Sdi();
  if (pSdi_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Report(ZEP_REPORTED_FUNCTION, "CQuarlGDrvIF::SetInterface",
                pSdi_X->Sdi_Channel_SetScenario(static_cast<ISdiDrvIF::CHANNEL>(Direction_UL),
                                                static_cast<uint8_t>(Channel_UL),
                                                ZEPInterfaceToScenario(Interface_UL),
                                                ZEP2CORE_BufferPacking(Packing_UL), ZEP2SDI_VideoStd(Standard_UL, 0)));
}

// ---- Receiver status ------------------------------------------------------------------------------

uint32_t CQuarlGSdiBoard::SDI_RxGetStatus(uint32_t Channel_UL, SDI_RX_STATUS *pStatus_X) {
  // Three outcomes need telling apart: a driver failure returns an error, a channel without lock
  // returns no error with Present_B at 0, and a locked channel returns the full description. When
  // the pointer or the driver is missing, the caller's record is left untouched; after that point
  // it is cleared.
  ZEP_OPERATION;
  if (pStatus_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  CQuarlGSdiDrvIF *pSdi_X = Sdi();
  if (pSdi_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  *pStatus_X = SDI_RX_STATUS{};
  SDI_DRVIF_RX_STATUS Drv_X{};
  const uint32_t Status_UL = pSdi_X->Channel_SdiRx_GetStatus(static_cast<uint8_t>(Channel_UL), &Drv_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS(SOURCE, "Cannot detect RX%d standard (%08xh)", static_cast<int>(Channel_UL), Status_UL);
    return mpBoard_X->DrvSts2ZEPErr(Status_UL);
  }
  // Written before the lock test, because the missing carrier is of interest precisely when there
  // is no lock.
  pStatus_X->Flag7_B = Drv_X.CarrierMissing_B;
  pStatus_X->Present_B = Drv_X.Locked_B;
  // An unlocked receiver is a normal answer and not an error. The remaining fields keep their
  // cleared values and must not be read as a detected signal.
  if (!Drv_X.Locked_B)
    return ZEPERR_NOERROR;
  // A standard the decoder could not name keeps "no standard".
  int32_t Divisor_i = 2;
  const int32_t Std_i =
      Drv_X.VideoStd_E < 0 ? -1 : SDI2ZEP_VideoStd(static_cast<SDI_VIDEOSTD>(Drv_X.VideoStd_E), &Divisor_i);
  // The standard and its divisor are written together or not at all, so a divisor never appears
  // beside an unknown standard.
  if (Std_i >= 0) {
    pStatus_X->VideoStd_E = static_cast<uint32_t>(Std_i);
    pStatus_X->ClkDiv_E = static_cast<uint32_t>(Divisor_i);
  }
  pStatus_X->Interface_E = ScenarioToZEPInterface(static_cast<SDI_SCENARIO>(Drv_X.Scenario_E));
  pStatus_X->Flag3_B = Drv_X.Aligned_B;
  const uint32_t S_UL = Drv_X.Scenario_E;
  // The flags are read off the driver's scenario number and can overlap: 8 sets level B and two
  // links, 14 sets level B and four links, while 6 sets two links alone.
  pStatus_X->Level3GB_B = S_UL == 3 || S_UL == 4 || S_UL == 8 || S_UL == 14 || S_UL == 15 ? 1 : 0;
  pStatus_X->TwoLinks_B = S_UL == 6 || S_UL == 8 ? 1 : 0;
  pStatus_X->FourLinks_B = (S_UL >= 12 && S_UL <= 15) || (S_UL >= 25 && S_UL <= 28) ? 1 : 0;
  // At most one of the four state flags is set; a connector number above 3 leaves them all at 0.
  pStatus_X->State0_B = Drv_X.LinkConnector_UL == 0 ? 1 : 0;
  pStatus_X->State1_B = Drv_X.LinkConnector_UL == 1 ? 1 : 0;
  pStatus_X->State2_B = Drv_X.LinkConnector_UL == 2 ? 1 : 0;
  pStatus_X->State3_B = Drv_X.LinkConnector_UL == 3 ? 1 : 0;
  pStatus_X->TransChara_E =
      static_cast<uint32_t>(SDI2ZEP_TransChara(static_cast<int32_t>(Drv_X.TransferCharacteristics_E)));
  pStatus_X->Colorimetry_E = static_cast<uint32_t>(SDI2ZEP_Colorimetry(static_cast<int32_t>(Drv_X.Colorimetry_E)));
  pStatus_X->SignalPacking_E =
      static_cast<uint32_t>(SDI2ZEP_SignalPacking(static_cast<int32_t>(Drv_X.SignalPacking_E)));
  return ZEPERR_NOERROR;
}

// ---- Queues and slots -----------------------------------------------------------------------------

uint32_t CQuarlGSdiBoard::SDI_FillBufQParam(uint32_t Type_UL, uint32_t Mode_UL, uint32_t Std_UL, uint32_t Packing_UL,
                                            uint32_t, uint32_t Preload_B, uint32_t Padding_UL, uint32_t Llm_UL,
                                            uint32_t FieldMerge_B, uint32_t Interface_UL, BUFFERQUEUE_PARAM *q,
                                            BUFFERQUEUE_PARAM *q2, uint32_t, uint32_t) {
  // Works in a fixed order: channel and interrupt bits, driver scenario, buffer sizes, data-type
  // mask, then addresses in board memory. It has effects beyond the queue record, since the
  // scenario and the address registers are programmed on the way. An error part way through does
  // not undo them and leaves the record partly filled, so the caller must drop it.
  ZEP_OPERATION;
  CQuarlGDrvIF *pDrvIF_X = GetQuarlGDrvIF();
  if (pDrvIF_X == nullptr || q == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The receiver index is tried first. A stream that has both a receiver and a transmitter is
  // therefore described by its receiver in q, and the transmitter is handled further down.
  const int Rx_i = GetRxIdx(Type_UL);
  const bool Rx_B = Rx_i != -1;
  const uint32_t Channel_UL = Rx_B ? static_cast<uint32_t>(Rx_i) : static_cast<uint32_t>(GetTxIdx(Type_UL));
  if (Channel_UL >= MAX_CHANNELS) {
    ZEP_ERROR_AS(SOURCE, "Invalid stream type (%08xh)", Type_UL);
    return ZEPERR_BADARG;
  }
  const bool M8_B = Is8kMergedInterface(Interface_UL), M4_B = Is4kMergedInterface(Interface_UL);
  // Merged pictures scale in both directions: 4K is 2 by 2, so 4 times the pixels and 2 times the
  // lines, and 8K is 4 by 4, so 16 and 4.
  const uint32_t PixelMul_UL = M8_B ? 16 : M4_B ? 4 : 1, LineMul_UL = M8_B ? 4 : M4_B ? 2 : 1;
  // Every interface has this platform's one transport; nothing here
  // depends on it.
  if (Is6GOr12GInterface(Interface_UL))
    static_cast<void>(SDI_Get6Gor12GTransportMode(Interface_UL));
  const bool Quadrant_B = Is4kQuadrantInterface(Interface_UL);
  const bool Coupled_B = IsCoupledStream(Type_UL), Coupled4_B = Is4KCoupledStream(Type_UL);
  // Interrupt sources and end-of-DMA bits of the channel and its coupled
  // links.
  uint32_t *p = q->pUserParam_UL;
  // Where the transmit end-of-DMA bits start; only transmit queues ask.
  const bool SwModify_B = q2 != nullptr && IsSwModifyStream(Type_UL);
  const uint32_t TxLsb_UL = !Rx_B || SwModify_B ? QUARLG_LSB(pDrvIF_X->Model(), DMA_END_OF_DMA_TX0_SDI) : 0;
  // Collects the end-of-DMA bits to wait for. Quadrant interfaces add the bit two places up, so
  // channel 0 from base 0 gives 0x5. Coupled indexes are channel numbers of their own, added to
  // the base and not to n; a negative one means no such link and is skipped. Base plus channel
  // must stay below 32.
  auto EndOfDma = [&](uint32_t Base_UL, uint32_t n) {
    uint32_t Bits_UL = 1u << (Base_UL + n);
    if (Quadrant_B)
      Bits_UL |= 1u << (Base_UL + n + 2);
    if (Coupled_B && GetCoupledIdx(Type_UL, 0) >= 0)
      Bits_UL |= 1u << (Base_UL + static_cast<uint32_t>(GetCoupledIdx(Type_UL, 0)));
    if (Coupled4_B)
      for (uint32_t k : {1u, 2u})
        if (GetCoupledIdx(Type_UL, k) >= 0)
          Bits_UL |= 1u << (Base_UL + static_cast<uint32_t>(GetCoupledIdx(Type_UL, k)));
    return Bits_UL;
  };
  if (Rx_B) {
    // Receivers count up from bit 0, transmitters down from bit 35: TX0 is bit 35, TX3 bit 32 and
    // TX11 bit 24. The two ranges cannot meet with 12 channels, and the mask needs 64 bits.
    q->IntMask_ULL = 1ull << Channel_UL;
    p[QW_END_OF_DMA] = EndOfDma(0, Channel_UL);
    p[QW_NO_PRELOAD] = 0xFFFFFFFF;
  } else {
    q->IntMask_ULL = 0x800000000ull >> Channel_UL;
    p[QW_END_OF_DMA] = EndOfDma(TxLsb_UL, Channel_UL);
    p[QW_NO_PRELOAD] = Preload_B ? 0 : 1;
  }
  p[QW_CHANNEL] = Channel_UL;
  q->Word4_UW = 0;
  p[QW_ONBOARD_BUFFERS] = 2;
  // Cleared before the first step that can fail after this point. The real mask is stored once the
  // sizes are known, so a refusal in between leaves no data type enabled.
  p[QW_MASK_LOW] = p[QW_MASK_HIGH] = 0;
  if (uint32_t Error_UL = SetInterface(Rx_B ? 0 : 1, Channel_UL, Interface_UL, Packing_UL, Std_UL))
    return Error_UL;
  const int Raw_i = RawMode(Mode_UL) ? 1 : 0;
  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = SDI_GetVidStdCharacteristics(ZEP2SDI_VideoStd(Std_UL, 0), 0);
  uint32_t Video_UL = 0;
  if (Padding_UL != 0) {
    if (Raw_i) {
      ZEP_ERROR_AS(SOURCE, "The line padding is incompatible with RAW mode");
      return ZEPERR_BADCONFIG;
    }
    // Padding_UL is an alignment in bytes, not an amount to add: the line is rounded up to its
    // next multiple. A line of 1440 bytes with 64 gives 1503 / 64 = 23 units, or 1472 bytes; a
    // line that already fits is unchanged.
    const uint32_t Pitch_UL =
        (GetLineSize(0, Std_UL, Packing_UL) * LineMul_UL + Padding_UL - 1) / Padding_UL * Padding_UL;
    Video_UL = pRow_X->ActiveLines * LineMul_UL * Pitch_UL;
  } else {
    // Without padding the size is that of one basic picture, multiplied by the number of such
    // pictures a merged interface carries.
    Video_UL = GetVideoSize(Raw_i, Std_UL, Packing_UL, 1, 0) * PixelMul_UL;
  }
  uint64_t Mask_ULL = 0;
  // Sets the mask bit and the buffer size under the same number, so a data type is not announced
  // without its size. Sizes of types that are not added are left as the caller passed them.
  auto Add = [&](uint32_t DataType_UL, uint32_t Size_UL) {
    Mask_ULL |= 1ull << DataType_UL;
    q->pBufferSize_UL[DataType_UL] = Size_UL;
  };
  if (VideoMode(Mode_UL) || Raw_i) {
    const uint32_t S_UL = HelperMaxNumberOfSubFrame(Llm_UL);
    // Low latency cuts the picture into equal parts, each one a buffer. A sub-frame count of 0 is
    // taken as 1.
    const uint32_t Sub_UL = Video_UL / (S_UL ? S_UL : 1);
    uint32_t First_UL = Sub_UL, Last_UL = Sub_UL;
    // 487 lines do not divide into equal sub-frames, so the first and the last size are asked for
    // separately instead of using the plain quotient.
    if (Std_UL == ZEP_VIDEOSTD_S259M_NTSC_487 && Llm_UL != 0) {
      First_UL = GetSubFrameVideoSize(Raw_i, Std_UL, Packing_UL, Llm_UL, 0);
      Last_UL = GetSubFrameVideoSize(Raw_i, Std_UL, Packing_UL, Llm_UL, S_UL - 1);
    }
    // Data blocks of a planar picture: the queue's video buffer is the luma
    // plane.
    if (Llm_UL == ZEP_LLM_DATA_BLOCK && BufferPackingIsPlanar(Packing_UL)) {
      // Replaces both sizes with the luma share of the sub-frame, rounded down to whole bytes: a
      // ratio of 0.5 turns 1036800 into 518400.
      const float Ratio_f = Core_DataFormatGetPlanarRatio(ZEP2CORE_BufferPacking(Packing_UL));
      First_UL = Last_UL = static_cast<uint32_t>(static_cast<float>(Sub_UL) * Ratio_f);
    }
    p[QW_FIRST_SUBFRAME] = p[QW_FIRST_SUBFRAME_2] = First_UL;
    p[QW_LAST_SUBFRAME] = p[QW_LAST_SUBFRAME_2] = Last_UL;
    // Video of the four links uses data types 0, 3, 6 and 9. EnabledDataTypes switches the same
    // ones with 0x1, 0x8, 0x40 and 0x200, so both must agree. The first sub-frame's size serves as
    // the buffer size.
    Add(0, First_UL);
    if (Coupled_B)
      Add(3, First_UL);
    if (Coupled4_B) {
      Add(6, First_UL);
      Add(9, First_UL);
    }
  }
  if (ThumbnailMode(Mode_UL) && Rx_B) {
    // Thumbnails have half the samples and a quarter of the lines: 1920 by 1080 gives 960 by 270,
    // or 259200 per basic picture. The 487-line standard uses 122 lines, where the integer
    // division would give 121.
    const uint32_t Lines_UL = Std_UL == ZEP_VIDEOSTD_S259M_NTSC_487 ? 122 : pRow_X->ActiveLines / 4u;
    const uint32_t Size_UL = (pRow_X->ActiveSamples / 2u) * Lines_UL * PixelMul_UL;
    Add(24, Size_UL);
    if (Size_UL != 0 && Coupled_B)
      Add(25, Size_UL);
    if (Size_UL != 0 && Coupled4_B) {
      Add(26, Size_UL);
      Add(27, Size_UL);
    }
  }
  if (AncMode(Mode_UL)) {
    static constexpr uint32_t ANC_DIVISOR[4] = {1, 2, 4, 8};
    // Low-latency modes 0 to 3 divide the ANC size by 1, 2, 4 and 8. Higher modes keep the full
    // size, and the test keeps the index inside the table.
    const uint32_t Anc_UL = GetAncSize(Std_UL) / (Llm_UL < 4 ? ANC_DIVISOR[Llm_UL] : 1);
    Add(2, Anc_UL);
    // SD streams get a single ANC buffer, type 2. Other rates get types 1 and 2, the pair 0x6 in
    // EnabledDataTypes.
    if (pRow_X->SampleRate_E != SDI_SAMPLE_RATE_SD)
      Add(1, Anc_UL);
    for (uint32_t i = 1; i < GetNbCoupledLink(Type_UL); ++i) {
      // Links after the first take their mask bits and buffer number from two driver helpers
      // instead of Add, so the two have to describe the same data type.
      Mask_ULL |= CQuarlGSdiDrvIF::GetAncDataContent(0, i);
      q->pBufferSize_UL[CQuarlGSdiDrvIF::GetAncBufferQueueDataType(0, i)] = Anc_UL;
    }
  }
  p[QW_MASK_LOW] = static_cast<uint32_t>(Mask_ULL);
  p[QW_MASK_HIGH] = static_cast<uint32_t>(Mask_ULL >> 32);
  // A second queue (receive-modify-transmit, or the hardware transmitter of
  // a hardware-processed stream) gets the sizes, the mask and the sub-frame
  // sizes (the last ones only with a low latency).
  auto CopyToSecond = [&](BUFFERQUEUE_PARAM *pSecond_X) {
    std::copy(std::begin(q->pBufferSize_UL), std::end(q->pBufferSize_UL), std::begin(pSecond_X->pBufferSize_UL));
    uint32_t *p2 = pSecond_X->pUserParam_UL;
    p2[QW_MASK_LOW] = p[QW_MASK_LOW];
    p2[QW_MASK_HIGH] = p[QW_MASK_HIGH];
    p2[QW_FIRST_SUBFRAME] = p[QW_FIRST_SUBFRAME];
    p2[QW_FIRST_SUBFRAME_2] = p[QW_FIRST_SUBFRAME_2];
    if (Llm_UL != 0) {
      p2[QW_LAST_SUBFRAME] = p[QW_LAST_SUBFRAME];
      p2[QW_LAST_SUBFRAME_2] = p[QW_LAST_SUBFRAME_2];
    }
  };
  // The receive-modify-transmit case. The copy has to come after the mask words of q are stored,
  // and before the address list of q2 is built, because that step may rewrite sub-frame words the
  // copy has set.
  if (SwModify_B) {
    const uint32_t Tx_UL = static_cast<uint32_t>(GetTxIdx(Type_UL));
    if (Tx_UL >= MAX_CHANNELS)
      return ZEPERR_BADARG;
    CopyToSecond(q2);
    if (uint32_t Error_UL = SetInterface(1, Tx_UL, Interface_UL, Packing_UL, Std_UL))
      return Error_UL;
    // Same rule as for a transmit queue of its own: the interrupt bit counts down from 35, and the
    // end-of-DMA bit starts at the transmitter base.
    q2->IntMask_ULL = 0x800000000ull >> Tx_UL;
    q2->pUserParam_UL[QW_END_OF_DMA] = 1u << (Tx_UL + TxLsb_UL);
    q2->pUserParam_UL[QW_CHANNEL] = Tx_UL;
    q2->pUserParam_UL[QW_ONBOARD_BUFFERS] = 2;
    q2->pUserParam_UL[QW_NO_PRELOAD] = Preload_B ? 0 : 1;
  }
  // The buffers' places in board memory: into the user parameters, and the
  // board's parameter registers programmed to match.
  const uint32_t Format_UL = RawMode(Mode_UL) ? RAW_FORMAT : ZEP2CORE_BufferPacking(Packing_UL);
  // Works out where one channel's buffers lie and programs it. With a queue, the addresses are
  // first written into its user parameters, and a failure there leaves the hardware registers
  // alone; with a null queue only the registers are programmed. The input record is filled by
  // position, so its order must follow the structure's.
  auto Place = [&](uint32_t Index_UL, uint32_t Rx_UL, BUFFERQUEUE_PARAM *pQueue_X) {
    SdiBoardAddressesMngrParamsIn In_X{mpBoard_X->GetBoardDescription().FamilyIndex_UL,
                                       QUARLG_DRIVER_NAME,
                                       16,
                                       1,
                                       static_cast<uint8_t>(Index_UL),
                                       Rx_UL,
                                       GetNbCoupledLink(Type_UL),
                                       1,
                                       0,
                                       ZEP2SDI_VideoStd(Std_UL, 0),
                                       static_cast<_CORE_DATA_FORMAT>(Format_UL),
                                       Video_UL,
                                       Quadrant_B ? 1u : 0u,
                                       SupportsThumbnails(),
                                       FieldMerge_B,
                                       static_cast<_CORE_LLM>(Llm_UL),
                                       Video_UL,
                                       IsHwProcessStream(Type_UL) ? mpBoard_X->GetTxIdxEx(Type_UL) : 0u,
                                       1,
                                       12};
    OnBoardAddressesNS::CSdiOnBoardAddressesMngr Addresses_X(pDrvIF_X, pDrvIF_X->GetAtomicRegisterAccessMngr(),
                                                             pDrvIF_X->Register_Factory(1, PARAMS_ROM_A),
                                                             pDrvIF_X->Register_Factory(1, PARAMS_ROM_D), In_X);
    uint32_t Status_UL = pQueue_X ? Addresses_X.IOnBoardAddressesFillUserParams(pQueue_X) : DRV_STS_SUCCESS;
    if (Status_UL == DRV_STS_SUCCESS)
      Status_UL = Addresses_X.IOnBoardAddressesHwRegisters(&CQuarlGSdiDrvIF::GetParamRomA);
    return Status_UL == DRV_STS_SUCCESS ? static_cast<uint32_t>(ZEPERR_NOERROR)
                                        : Report(ZEP_REPORTED_FUNCTION, "CSdiOnBoardAddressesMngr", Status_UL);
  };
  // The address-list parameters of the picture the queue carries.
  const uint32_t Geometry_UL = M8_B ? 4 : M4_B ? 2 : 1;
  const uint32_t Width_UL = pRow_X->ActiveSamples * Geometry_UL;
  uint32_t Height_UL = pRow_X->ActiveLines * Geometry_UL;
  if (Llm_UL != 0) {
    // The height becomes that of one sub-frame: a merged 4K picture of 2160 lines cut into 4 parts
    // leaves 540.
    const uint32_t S_UL = HelperMaxNumberOfSubFrame(Llm_UL);
    Height_UL /= S_UL ? S_UL : 1;
  }
  const _CORE_DATA_FORMAT CoreFormat_E = static_cast<_CORE_DATA_FORMAT>(Format_UL);
  // The size conversion answers 0xFFFFFFFF for a width that is not a whole number of pixel groups.
  // With groups of 6 pixels, 1920 makes 320 groups and 1280 does not come out even.
  const bool WholeGroups_B = Core_TranslatePixelsToSize(CoreFormat_E, Width_UL) != 0xFFFFFFFF;
  // Fills the address-list words of a queue. Nothing is written for a transmitter whose lines
  // break a pixel group while its fields are not merged; the words then keep what the caller's
  // record held.
  auto AddressList = [&](uint32_t Rx_UL, BUFFERQUEUE_PARAM *pQueue_X) {
    if (!Rx_UL && !FieldMerge_B && !WholeGroups_B)
      return;
    // Measured over the whole height and divided back, since a single line may have no size of its
    // own. The integer division drops any fraction of a byte.
    const uint32_t LineBytes_UL =
        Height_UL ? Core_TranslatePixelsToSize(CoreFormat_E, Height_UL * Width_UL) / Height_UL : 0;
    _Core_FillAdvlpParamsIn In_X{8,
                                 2,
                                 Rx_UL,
                                 0,
                                 0,
                                 FieldMerge_B,
                                 Height_UL,
                                 Width_UL,
                                 pRow_X->Field1ActiveLines,
                                 pRow_X->Field2ActiveLines,
                                 LineBytes_UL,
                                 WholeGroups_B ? 0u : 1u,
                                 Padding_UL,
                                 Llm_UL == 1 ? 1u : 0u,
                                 0,
                                 Format_UL};
    uint32_t *pP_UL = pQueue_X->pUserParam_UL;
    // The outputs point straight into the queue's words, so nothing is copied afterwards. Words 8
    // and 9 are the targets, and words 6 and 7 stay as they were set.
    _Core_FillAdvlpParamsOut Out_X{&pP_UL[QW_FIRST_SUBFRAME_2],
                                   &pP_UL[QW_FIRST_SUBFRAME_2],
                                   &pP_UL[QW_LAST_SUBFRAME_2],
                                   nullptr,
                                   nullptr,
                                   reinterpret_cast<ADVLP_PARAM *>(&pP_UL[QW_ADDRESS_LIST]),
                                   nullptr,
                                   nullptr};
    Core_FillADVLPParam(In_X, Out_X);
  };
  // The second argument tells the address manager to use the receive layout; a hardware-processed
  // stream uses it whichever direction its channel was resolved to.
  if (uint32_t Error_UL = Place(Channel_UL, Rx_B || IsHwProcessStream(Type_UL) ? 1u : 0u, q))
    return Error_UL;
  AddressList(Rx_B ? 1 : 0, q);
  // The software case is tested first, so a stream matching both tests is treated as
  // receive-modify-transmit and gets a real second queue.
  if (SwModify_B) {
    if (uint32_t Error_UL = Place(static_cast<uint32_t>(GetTxIdx(Type_UL)), 0, q2))
      return Error_UL;
    AddressList(0, q2);
  } else if (IsHwProcessStream(Type_UL)) {
    // The hardware transmitter plays what the receiver takes in: its
    // interface and its on-board buffers (registers only; no queue of its
    // own reaches the driver, so a missing second record takes a scratch).
    BUFFERQUEUE_PARAM Scratch_X{};
    CopyToSecond(q2 != nullptr ? q2 : &Scratch_X);
    const uint32_t HwTx_UL = mpBoard_X->GetTxIdxEx(Type_UL);
    if (uint32_t Error_UL = SetInterface(1, HwTx_UL, Interface_UL, Packing_UL, Std_UL))
      return Error_UL;
    // The null queue limits this to registers, and the 1 keeps the receive layout, so the
    // transmitter is pointed at the buffers the receiver fills.
    if (uint32_t Error_UL = Place(HwTx_UL, 1, nullptr))
      return Error_UL;
  }
  return ZEPERR_NOERROR;
}

// Translates the library's link bits into the queue's 64-bit data-type mask. Mask 0x3, video and
// ANC of the first link, gives 0x30000001 | 0x6 = 0x30000007. Bits without a row are ignored.
uint64_t CQuarlGSdiBoard::EnabledDataTypes(uint32_t SdiMask_UL, uint32_t SubStreams_UL) {
  struct ENTRY {
    uint32_t Bit_UL;
    uint64_t Value_ULL;
  };
  // Row order matters: rows 4 to 7 are the ANC rows of links 1 to 4 and are changed by index
  // below. That is also why the table is a local copy and not a shared constant.
  ENTRY Table_X[] = {{0x1, 0x30000001}, {0x8, 0x8},        {0x40, 0x40},       {0x80, 0x200},
                     {0x2, 0x6},        {0x10, 0x30},      {0x100, 0x180},     {0x200, 0xC00},
                     {0x4, 0x1000000},  {0x20, 0x2000000}, {0x400, 0x4000000}, {0x800, 0x8000000},
                     {0x1000, 0x1},     {0x2000, 0x8},     {0x4000, 0x40},     {0x8000, 0x200}};
  // With more than one sub-stream, an ANC bit also stands for the second sub-stream's data types
  // of the same link.
  if (SubStreams_UL > 1)
    for (uint32_t k = 0; k < 4; ++k)
      Table_X[4 + k].Value_ULL |= CQuarlGSdiDrvIF::GetAncDataContent(1, k) | CQuarlGSdiDrvIF::GetAncDataContent(0, k);
  uint64_t Mask_ULL = 0;
  for (const ENTRY &E_X : Table_X)
    if (SdiMask_UL & E_X.Bit_UL)
      Mask_ULL |= E_X.Value_ULL;
  return Mask_ULL;
}

uint32_t CQuarlGSdiBoard::SDI_SetEnabledDataType(IBufferQueue *pQueue_X, uint32_t SdiMask_UL, uint32_t SubStreams_UL) {
  if (pQueue_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  return SetEnabledDataType(pQueue_X, EnabledDataTypes(SdiMask_UL, SubStreams_UL));
}

// Stores the mask in user words 0 and 1, low half first. The two writes are separate: if the
// second fails, the first has already taken effect. The queue pointer must be valid here;
// SDI_SetEnabledDataType checks it beforehand.
uint32_t CQuarlGSdiBoard::SetEnabledDataType(IBufferQueue *pQueue_X, uint64_t Mask_ULL) {
  ZEP_OPERATION;
  uint32_t Status_UL = pQueue_X->SetUserData(0, static_cast<uint32_t>(Mask_ULL));
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = pQueue_X->SetUserData(1, static_cast<uint32_t>(Mask_ULL >> 32));
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS(SOURCE, "CBufferQueue::SetUserData fails (%08xh)", Status_UL);
    return mpBoard_X->DrvSts2ZEPErr(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// Finds the slot's buffer for a buffer type and, for ANC with a playlist component, stamps its
// size and playlist type into it. The two output arguments are written only on success.
uint32_t CQuarlGSdiBoard::SDI_GetSlotBuffer(CBrdSdiSlot *pSlot, uint32_t Type_UL, uint8_t **ppBuffer,
                                            uint32_t *pSize_UL, uint32_t Selector1_UL, uint32_t Selector2_UL) {
  if (pSlot == nullptr || ppBuffer == nullptr || pSize_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  uint32_t DataType_UL = 0xFFFFFFFF;
  if (uint32_t Error_UL = pSlot->GetBufferQueueDataType(Type_UL, &DataType_UL))
    return Error_UL;
  const bool Anc_B = AncBufferType(Type_UL);
  uint32_t Playlist_UL = 0xFFFFFFFF;
  IAncPlaylistComponent *pPlaylists_X = mpBoard_X->GetComponent<IAncPlaylistComponent>(0);
  // Without a playlist component an ANC buffer is handed out like any other, unstamped. With one,
  // selectors that name no playlist are refused before the buffer is looked up.
  if (Anc_B && pPlaylists_X != nullptr) {
    Playlist_UL = pPlaylists_X->GetPlaylistType(Type_UL, Selector1_UL, Selector2_UL);
    if (Playlist_UL == 0xFFFFFFFF)
      return ZEPERR_BADARG;
  }
  if (DataType_UL == 0xFFFFFFFF)
    return ZEPERR_BADARG;
  uint32_t Size_UL = 0;
  uint8_t *pBuffer_UB = pSlot->GetDataType(DataType_UL, &Size_UL);
  if (pBuffer_UB == nullptr)
    return ZEPERR_BADARG;
  if (Anc_B && pPlaylists_X != nullptr) {
    // The buffer starts with its size and the playlist type follows the
    // bytes the application may fill; a buffer too small for both words
    // gets neither.
    IDMABuffer *pDma_X = pSlot->GetDMABufferByDataType(DataType_UL);
    const uint32_t Room_UL = pDma_X != nullptr ? pDma_X->GetSize() : Size_UL;
    // An empty buffer puts the type word at offset 4, right after the size word; otherwise it goes
    // at the offset equal to the size.
    const uint32_t At_UL = Size_UL != 0 ? Size_UL : 4;
    // The test for 8 bytes comes first so that Room_UL - 4 cannot wrap below zero. With 1024 bytes
    // of data, a room of 1028 is just enough, while 1027 is refused.
    if (Room_UL < 8 || At_UL > Room_UL - 4)
      return ZEPERR_BADARG;
    // Copied bytewise because the type word's offset need not be a multiple of 4. The size word
    // takes the place of the buffer's first four bytes.
    std::memcpy(pBuffer_UB, &Size_UL, 4);
    std::memcpy(pBuffer_UB + At_UL, &Playlist_UL, 4);
  }
  *ppBuffer = pBuffer_UB;
  *pSize_UL = Size_UL;
  return ZEPERR_NOERROR;
}

// Driver words 9 to 16 of the buffer information (its 32-bit words 124 to
// 131).
uint32_t CQuarlGSdiBoard::SDI_GetSlotStatus(CBrdSdiSlot *pSlot, _ZEP_SDI_SLOTSTATUS *pStatus_X) {
  constexpr uint32_t FIRST_STATUS_WORD = 9;
  return SdiSlotStatus_NS::Fill(pSlot, pStatus_X, [](const _BUFFER_INFO &Info_X, uint32_t k) {
    return Info_X.pDriverWord_UL[FIRST_STATUS_WORD + k];
  });
}

// ---- Ancillary playlists ----------------------------------------------------------------------------

uint32_t CQuarlGSdiBoard::QuarlG_GetBufferMapping(uint32_t, uint32_t, uint32_t Interface_UL, uint32_t Packing_UL) {
  // The merged interfaces have fixed mappings, 1 for 4K and 0 for 8K, and their packing is not
  // looked at.
  if (Is4kMergedInterface(Interface_UL))
    return 1;
  if (Is8kMergedInterface(Interface_UL))
    return 0;
  uint8_t Bytes_UB = 0, Pixels_UB = 0;
  Core_GetDataFormatFactors(ZEP2CORE_BufferPacking(Packing_UL), &Bytes_UB, &Pixels_UB);
  // A packing without pixels per group counts as the wide layout.
  if (Pixels_UB == 0)
    return 2;
  // The split is at 4 bytes a pixel, inclusive: 16 bytes for 6 pixels is about 2.67 and gives 3,
  // while 8 bytes for one pixel gives 2.
  return static_cast<float>(Bytes_UB) / static_cast<float>(Pixels_UB) <= 4.0f ? 3 : 2;
}

uint32_t CQuarlGSdiBoard::AncPlaylistIdxToBufQDataType(uint32_t Index_UL) {
  ZEP_OPERATION;
  // Two ANC types per link; the missing numbers 0, 3, 6 and 9 are the video types. Index 3, the
  // second playlist of link 2, gives 5.
  static constexpr uint32_t DATA_TYPES[8] = {1, 2, 4, 5, 7, 8, 10, 11};
  if (Index_UL < 8)
    return DATA_TYPES[Index_UL];
  ZEP_ERROR_AS(SOURCE, "Invalid playlist index %d", static_cast<int>(Index_UL));
  return 0xFFFFFFFF;
}

// One transport for every interface: spacing 1, one sub-image, four links
// per 6G or 12G link.
uint32_t CQuarlGSdiBoard::SDI_Get6Gor12GTransportMode(uint32_t) { return 0x01040101; }

// Condenses what the playlist calls need from the slot's stream: link count, sub-images,
// multiplier and the standard's row. The slot must belong to a stream with its SDI extension,
// since both are used without a test.
CQuarlGSdiBoard::GEOMETRY CQuarlGSdiBoard::Geometry(CBrdSdiSlot &Slot_X) {
  CBrdSdiStream *pStream = Slot_X.GetSdiStream();
  CSdiBrdExt *pExt = pStream->GetSdiBrdExt();
  const uint32_t Type_UL = pStream->GetStreamType();
  const uint32_t Interface_UL = pExt->GetInterface(Type_UL);
  GEOMETRY G_X{};
  G_X.LevelB_B = Is3GLevelBInterface(Interface_UL) ? 1 : 0;
  if (Is6GOr12GInterface(Interface_UL)) {
    // The transport word is unpacked by bytes: in 0x01040101, bits 8 to 15 give 1 sub-image and
    // bits 16 to 23 give a multiplier of 4.
    const uint32_t Mode_UL = SDI_Get6Gor12GTransportMode(Interface_UL);
    G_X.SubImages_UL = (Mode_UL >> 8) & 0xFF;
    G_X.Multiplier_UL = (Mode_UL >> 16) & 0xFF;
  } else {
    G_X.SubImages_UL = 1;
    G_X.Multiplier_UL = G_X.LevelB_B ? 2 : 1;
  }
  // 6G is the exception: its factor is 2 although the transport word says 4. 12G gets 4, 3G level
  // B 2, and the other interfaces 1.
  G_X.Factor_UL = Is6GInterface(Interface_UL) ? 2 : G_X.Multiplier_UL;
  G_X.Links_UL = GetNbPhysicalLink(Type_UL, Interface_UL);
  G_X.TwoHdLinks_B =
      Is3GOver2HDLinks(Interface_UL, pExt->GetBufPkg(Type_UL), pExt->IsKeyerEnabled(Type_UL) ? 1 : 0) ? 1 : 0;
  // Depends on TwoHdLinks_B, so that field has to be decided first.
  G_X.pRow_X = SDI_GetVidStdCharacteristics(ZEP2SDI_VideoStd(pExt->GetVidStd(Type_UL), 0), G_X.TwoHdLinks_B);
  return G_X;
}

// Shared by the demultiplexer and multiplexer records, which name these fields alike. The number
// of links is left to the caller because the two count it differently. The record borrows pointers
// into the slot, so it must not outlive it.
template <class PARAMS>
void CQuarlGSdiBoard::FillPlaylistParams(CBrdSdiSlot &Slot_X, const GEOMETRY &G_X, PARAMS &P_X) {
  CBrdSdiStream *pStream = Slot_X.GetSdiStream();
  CSdiBrdExt *pExt = pStream->GetSdiBrdExt();
  const uint32_t Type_UL = pStream->GetStreamType();
  P_X.pSlot = &Slot_X;
  P_X.pAncSlot = &Slot_X.GetAncBrdSlot();
  P_X.LinkFactor_UL = G_X.SubImages_UL;
  P_X.PlaylistsPerLink_UL = G_X.Multiplier_UL;
  P_X.PlaylistType_UL = G_X.Factor_UL;
  P_X.SampleRate_E = GetSampleRate(pExt->GetVidStd(Type_UL));
  P_X.LowLatencyMode_UL = pExt->GetLowLatencyMode(Type_UL);
  // Both the stream's low-latency mode and the one adapted to two HD links are passed on.
  P_X.AdaptedLowLatencyMode_UL = AdaptLowLatencyModeTo1080pDL(P_X.LowLatencyMode_UL, static_cast<int>(G_X.TwoHdLinks_B));
  P_X.PlanarPacking_B = BufferPackingIsPlanar(pExt->GetBufPkg(Type_UL)) ? 1 : 0;
  P_X.Vbi10Bits_B = pExt->GetVBI10Bits(Type_UL) == 1 ? 1 : 0;
  P_X.ActiveSamples_UL = G_X.pRow_X->ActiveSamples;
  P_X.ActiveLines_UL = G_X.pRow_X->ActiveLines;
  P_X.TotalLines_UL = G_X.pRow_X->TotalLines;
  P_X.Progressive_B = G_X.pRow_X->Progressive_B;
}

uint32_t CQuarlGSdiBoard::SDI_DemuxPlaylist(CBrdSdiSlot *pSlot) {
  IAncPlaylistComponent *pPlaylists_X = mpBoard_X->GetComponent<IAncPlaylistComponent>(0);
  // A board without a playlist component gets the same error as a null slot.
  if (pSlot == nullptr || pPlaylists_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const GEOMETRY G_X = Geometry(*pSlot);
  ANC_DEMUX_PLAYLIST_PARAMS_IN P_X{};
  FillPlaylistParams(*pSlot, G_X, P_X);
  P_X.PlaylistFromUser_B = pSlot->GetAncBrdSlot().IsAncPlaylistFromUser() ? 1 : 0;
  // Counts one playlist source per sub-image of each physical link.
  P_X.NbLinks_UL = G_X.Links_UL * G_X.SubImages_UL;
  return pPlaylists_X->DemuxPlaylist(P_X);
}

uint32_t CQuarlGSdiBoard::MuxLinkCount(uint32_t Links_UL, uint32_t SubImages_UL, uint32_t Interface_UL) {
  // Eight physical links count as 4 when the interface is a dual one and stay 8 otherwise; other
  // link numbers pass unchanged.
  if (Links_UL == 8)
    Links_UL = IsDualInterface(Interface_UL) ? 4 : 8;
  // The sub-image factor is applied only for a transport word other than 0x01040101.
  if (Is6GOr12GInterface(Interface_UL) && SDI_Get6Gor12GTransportMode(Interface_UL) != 0x01040101)
    Links_UL *= SubImages_UL;
  return Links_UL;
}

uint32_t CQuarlGSdiBoard::SDI_MuxPlaylist(CBrdSdiSlot *pSlot) {
  IAncPlaylistComponent *pPlaylists_X = mpBoard_X->GetComponent<IAncPlaylistComponent>(0);
  if (pSlot == nullptr || pPlaylists_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const GEOMETRY G_X = Geometry(*pSlot);
  ANC_MUX_PLAYLIST_PARAMS_IN P_X{};
  FillPlaylistParams(*pSlot, G_X, P_X);
  // The geometry record does not keep the interface itself, so it is read again from the stream
  // for the link count.
  const uint32_t Interface_UL =
      pSlot->GetSdiStream()->GetSdiBrdExt()->GetInterface(pSlot->GetSdiStream()->GetStreamType());
  P_X.NbLinks_UL = MuxLinkCount(G_X.Links_UL, G_X.SubImages_UL, Interface_UL);
  return pPlaylists_X->MuxPlaylist(P_X);
}

uint32_t CQuarlGSdiBoard::SDI_ForwardPlaylist(CBrdSdiSlot *pSlot) {
  IAncPlaylistComponent *pPlaylists_X = mpBoard_X->GetComponent<IAncPlaylistComponent>(0);
  if (pSlot == nullptr || pPlaylists_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const GEOMETRY G_X = Geometry(*pSlot);
  const uint32_t Std_UL = pSlot->GetSdiStream()->GetSdiBrdExt()->GetVidStd(pSlot->GetSdiStream()->GetStreamType());
  // Filled by position: slot, total number of links, sub-images per link, sample rate. The order
  // must match the component's parameter structure.
  return pPlaylists_X->ForwardPlaylist(
      {pSlot, G_X.Links_UL * G_X.SubImages_UL, G_X.SubImages_UL, static_cast<uint32_t>(GetSampleRate(Std_UL))});
}

uint32_t CQuarlGSdiBoard::SDI_CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint32_t Selector1_UL,
                                                     uint32_t Selector2_UL) {
  IAncPlaylistComponent *pPlaylists_X = mpBoard_X->GetComponent<IAncPlaylistComponent>(0);
  if (pSlot == nullptr || pPlaylists_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const GEOMETRY G_X = Geometry(*pSlot);
  // Only 3G level B doubles the factor here; unlike in Geometry, 6G and 12G links count as 1.
  const uint32_t LevelB_UL = G_X.LevelB_B ? 2 : 1;
  return pPlaylists_X->CheckAncPlaylistBuffer(
      {pSlot, G_X.Links_UL, 1, LevelB_UL, BufferType_UL, pSlot->GetVidStd(), Selector1_UL, Selector2_UL});
}
