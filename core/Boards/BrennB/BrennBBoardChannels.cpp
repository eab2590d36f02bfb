// The data path of the BrennB board: the buffer-queue description of a
// stream, the driver-level start records, start and stop, receiver status,
// data types of a running receiver, captured VBI lines, preload, slot
// buffers and status, and the low-latency controls.

#include "core/Boards/BrennB/BrennBBoard.h"
#include "core/Boards/Common/SdiSlotStatus.h"
#include "core/Boards/Common/AncBufferStamp.h"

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
#include "core/Components/AncPlaylistComponent.h"
#include "core/Components/IAncPlaylistComponent.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/BrdSdiStream.h"
#include "core/Sdi/SdiBrdExt.h"
#include "driver/SkelDrv/DrvIFCommon/BufQueueSdiHelpers.h"
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <algorithm>
#include <cstring>

using namespace CBrennBDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// User parameters of the queue description (record word 67 + index).
enum : uint32_t {
  // SDI_FillBufQParam builds this word by OR, with bit n standing for data type n: 0x4000 is type
  // 14. SDI_SetEnabledDataType later overwrites it as user data 0, so the index here must stay 0.
  QP_CONTENT = 0,      // word 67
  QP_CHANNEL = 2,      // word 69
  // Receivers count from bit 0 and transmitters from bit 8, so the two directions cannot meet in
  // one mask.
  QP_GROUP_MASK = 3,   // word 70
  QP_PRELOAD = 4,      // word 71
  QP_ONBOARD = 5,      // word 72
  // Video bytes of a subframe other than the last one, or of the whole frame without low latency.
  // UpdateTxBufferInfo chooses between this word and the next for each subframe.
  QP_FIRST_SUB = 6,    // word 73
  QP_LAST_SUB = 7,     // word 74
  // This pair gets the same two sizes as the pair before it, so a change to one must be made to
  // the other.
  QP_FIRST_SUB_2 = 8,  // word 75
  QP_LAST_SUB_2 = 9,   // word 76
  QP_LINE_PADDING = 12 // words 79 on
};
// Byte 492 is word 123, so the eight status words are 123 to 130.
constexpr uint32_t SLOT_STATUS_FIRST_WORD = 492 / 4;
constexpr uint32_t FULLY_CAPTURED_WORD = 119;
// Room kept behind an ANC playlist for its playlist type.
constexpr uint32_t ANC_TRAILER_BYTES = 8;

// Thumbnails are left out on purpose: their queue needs the video size for placement but must not
// get the video content bit, so SDI_FillBufQParam names that mode separately.
bool HasVideo(uint32_t Mode_UL) {
  return Mode_UL == ZEP_SDI_STPROC_JOINED || Mode_UL == ZEP_SDI_STPROC_DISJOINED_VIDEO ||
         Mode_UL == ZEP_SDI_STPROC_RAW;
}
// Raw is absent here, so a raw queue gets no ANC buffers or ANC content bits.
bool HasAnc(uint32_t Mode_UL) { return Mode_UL == ZEP_SDI_STPROC_JOINED || Mode_UL == ZEP_SDI_STPROC_DISJOINED_ANC; }

// The record word i of a buffer information as 32-bit words.
uint32_t InfoWord(const _BUFFER_INFO &Info_X, uint32_t Index_UL) {
  uint32_t Value_UL = 0;
  // An index past the end of the structure reads as 0. The copy through bytes avoids reading the
  // structure through a pointer of another type.
  if ((Index_UL + 1) * 4 <= sizeof(_BUFFER_INFO))
    std::memcpy(&Value_UL, reinterpret_cast<const uint8_t *>(&Info_X) + 4 * Index_UL, 4);
  return Value_UL;
}

} // namespace

// ---- Scenario -----------------------------------------------------------------------------------

uint32_t CBrennBBoard::SetInterface(bool Tx_B, uint32_t Index_UL, uint32_t Interface_UL, uint32_t Packing_UL,
                                    uint32_t Std_UL) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The first argument is the direction, 1 for a transmitter. The standard is converted with
  // ZEP_CLOCKDIV_1 because this call receives no clock divisor.
  uint32_t Status_UL = mpDrvIF_X->Sdi_Channel_SetScenario(
      Tx_B ? 1 : 0, Index_UL, static_cast<uint32_t>(ZEPInterfaceToScenario(Interface_UL)),
      static_cast<uint32_t>(ZEP2CORE_BufferPacking(Packing_UL)), static_cast<uint32_t>(ZEP2SDI_VideoStd(Std_UL, ZEP_CLOCKDIV_1)));
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetBrennBDrvIF()->Channel_Sdi_SetScenario fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// ---- Buffer queues ------------------------------------------------------------------------------

uint32_t CBrennBBoard::SDI_FillBufQParam(uint32_t Type_UL, uint32_t Mode_UL, uint32_t Std_UL, uint32_t Packing_UL,
                                         uint32_t, uint32_t Preload_B, uint32_t Padding_UL, uint32_t LowLatency_UL,
                                         uint32_t FieldMerge_B, uint32_t Interface_UL, BUFFERQUEUE_PARAM *q,
                                         BUFFERQUEUE_PARAM *, uint32_t, uint32_t) {
  // Works in a fixed order: channel and geometry, masks, scenario, buffer sizes, board addresses,
  // line padding. The addresses need the sizes, so the order of those two matters. pBufferSize_UL
  // is not cleared here: entries of data types the stream lacks keep what the caller left, and
  // UpdateTxBufferInfo takes a nonzero entry as a link in use.
  ZEP_OPERATION;
  if (!mpDrvIF_X || q == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // An index of -1 means that the stream type is not a receiver, and the type is then looked up as
  // a transmitter. The rest of the method branches on Rx_B.
  const int Rx_i = GetRxIdx(Type_UL);
  const bool Rx_B = Rx_i != -1;
  const uint32_t Index_UL = Rx_B ? static_cast<uint32_t>(Rx_i) : GetTxIdxEx(Type_UL);
  // Must come before the masks, which shift by this index.
  if (Index_UL >= BRENNB_NB_CHANNELS)
    return ZEPERR_BADARG;
  const bool M4_B = Is4kMergedInterface(Interface_UL);
  const SDI_VIDEOSTD SdiStd_E = ZEP2SDI_VideoStd(Std_UL, ZEP_CLOCKDIV_1);
  const SDI_VIDEOSTD_CHARACTERISTICS *pChar_X = SDI_GetVidStdCharacteristics(SdiStd_E, 0);
  // A merged 4K interface carries one picture whose standard describes a quarter of it, so both
  // directions are doubled: 1920 by 1080 becomes 3840 by 2160. The totals with blanking are
  // doubled in the same way.
  const uint32_t Width_UL = pChar_X->ActiveSamples * (M4_B ? 2u : 1u);
  const uint32_t Height_UL = pChar_X->ActiveLines * (M4_B ? 2u : 1u);
  const uint32_t TotalSamples_UL = pChar_X->TotalSamples * (M4_B ? 2u : 1u);
  const uint32_t TotalLines_UL = pChar_X->TotalLines * (M4_B ? 2u : 1u);
  const _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(Packing_UL);
  const uint32_t FrameBytes_UL = Core_TranslatePixelsToSize(Format_E, Width_UL * Height_UL);
  // The size of a single line can come back as 0xFFFFFFFF, which is tested below. The line size is
  // therefore taken from the frame size divided by the height, and this value tells whether the
  // line had a size of its own.
  const uint32_t WidthBytes_UL = Core_TranslatePixelsToSize(Format_E, Width_UL);
  uint32_t Links_UL = GetNbPhysicalLink(Type_UL, Interface_UL);
  bool LevelB_B = Is3GLevelBInterface(Interface_UL);
  // These interfaces are laid out as several links for ANC data, whatever the cable count. Outside
  // SD, 6G gives 2 links with 4 buffers each and 12G gives 4 links with 2 each, so both end up
  // with 8 ANC buffers.
  if (Interface_UL == ZEP_INTERFACE_6G_2081_10) {
    Links_UL = 2;
    LevelB_B = true;
  } else if (Interface_UL == ZEP_INTERFACE_12G_2082_10) {
    Links_UL = 4;
    LevelB_B = false;
  }
  const uint32_t Coupled_UL = NbOfCoupledChn(Type_UL);
  const uint32_t Pad_UL =
      Core_ComputeGraphicalPaddingSize(Format_E, Width_UL, Height_UL, Padding_UL, FieldMerge_B);

  // Channel masks.
  uint32_t Group_UL = 1u << Index_UL;
  // A quadrant interface also occupies the channel two places up: channel 0 gives mask 0x5, which
  // becomes 0x500 for a transmitter.
  if (Is4kQuadrantInterface(Interface_UL))
    Group_UL |= 1u << (Index_UL + 2);
  // Adds the partner channels, up to three for a coupled 4K stream and one for another coupled
  // stream. A negative index means no partner and is skipped.
  if (IsCoupledStream(Type_UL))
    for (uint32_t c = 0; c < (Is4KCoupledStream(Type_UL) ? 3u : 1u); ++c)
      if (int Idx_i = GetCoupledIdx(Type_UL, c); Idx_i >= 0)
        Group_UL |= 1u << Idx_i;
  q->Word4_UW = 0;
  // Receivers take interrupt bits from bit 0 upwards and transmitters from bit 31 downwards:
  // receiver 1 is 0x2, transmitter 1 is 0x40000000.
  q->IntMask_ULL = Rx_B ? 1ull << Index_UL : 0x80000000ull >> Index_UL;
  uint32_t *p = q->pUserParam_UL;
  // The content word below is built by OR, so bits left from an earlier use of the record would
  // enable data that has no buffer.
  std::memset(p, 0, 16 * sizeof(uint32_t));
  p[QP_CHANNEL] = Index_UL;
  p[QP_GROUP_MASK] = Rx_B ? Group_UL : Group_UL << 8;
  // The sense is inverted for a transmitter: 0 asks for preload and 1 for none. A receiver has no
  // preload and gets all ones.
  p[QP_PRELOAD] = Rx_B ? 0xFFFFFFFF : (Preload_B ? 0 : 1);
  p[QP_ONBOARD] = NumberOnBoardBuffers();
  // The scenario is programmed before each start. The description is
  // completed whatever its result, but a scenario the command word cannot
  // carry refuses the start: the channel would run another one.
  const uint32_t Scenario_UL = SetInterface(!Rx_B, Index_UL, Interface_UL, Packing_UL, Std_UL);

  const bool Raw_B = Mode_UL == ZEP_SDI_STPROC_RAW;
  if (Raw_B && Padding_UL != 0) {
    ZEP_ERROR("The line padding is incompatible with RAW mode");
    return ZEPERR_BADCONFIG;
  }
  uint32_t Video_UL = 0;
  if (HasVideo(Mode_UL) || Mode_UL == ZEP_SDI_STPROC_DISJOINED_THUMBNAIL) {
    // With padding, each line is rounded up to a multiple of it, then multiplied by the height: a
    // 5120 byte line with a padding of 4096 takes 8192 bytes, or 8847360 for 1080 lines. A merged
    // picture doubles the line here, as Height_UL is doubled already; without padding the size of
    // a quarter picture is taken four times.
    if (Padding_UL != 0) {
      uint32_t Line_UL = GetLineSize(0, Std_UL, Packing_UL) * (M4_B ? 2u : 1u);
      Video_UL = (Line_UL + Padding_UL - 1) / Padding_UL * Padding_UL * Height_UL;
    } else
      Video_UL = GetVideoSize(Raw_B ? 1 : 0, Std_UL, Packing_UL, 1, 0) * (M4_B ? 4u : 1u);
  }
  uint32_t &Content_UL = p[QP_CONTENT];
  // An uncoupled stream reports 0 coupled channels but still has one link to describe, so the
  // loops below must run once.
  const uint32_t LinkCount_UL = Coupled_UL == 0 ? 1 : Coupled_UL;
  if (HasVideo(Mode_UL)) {
    Content_UL |= 1;
    // 0 means that the frame is not divided, so the first and last size are both the whole frame.
    // Otherwise the frame is shared equally among the n subframes.
    const uint32_t n = HelperMaxNumberOfSubFrame(LowLatency_UL);
    uint32_t First_UL = n ? Video_UL / n : Video_UL, Last_UL = First_UL;
    // 487 is odd, so its lines cannot be shared equally among an even number of subframes. The
    // first and last sizes are asked for separately instead of being divided.
    if (Std_UL == ZEP_VIDEOSTD_S259M_NTSC_487 && LowLatency_UL != 0 && n != 0) {
      First_UL = GetSubFrameVideoSize(0, Std_UL, Packing_UL, LowLatency_UL, 0);
      Last_UL = GetSubFrameVideoSize(0, Std_UL, Packing_UL, LowLatency_UL, n - 1);
    }
    p[QP_FIRST_SUB] = p[QP_FIRST_SUB_2] = First_UL;
    p[QP_LAST_SUB] = p[QP_LAST_SUB_2] = Last_UL;
    for (uint32_t i = 0; i < LinkCount_UL; ++i) {
      const XSDIBRD_BUFQ_DATA_TYPE Data_E = GetBufQueueDataTypeByOffset(static_cast<XSDIBRD_BUFQ_DATA_TYPE>(0), i);
      // The data type is an index into the size array, so a type past its end is skipped. The size
      // stored is that of the first subframe; UpdateTxBufferInfo puts in the last one when its
      // turn comes.
      if (Data_E < BUFQ_DATA_TYPE_COUNT)
        q->pBufferSize_UL[Data_E] = First_UL;
      Content_UL |= GetBufQueueDataContentByOffset(1, i);
    }
  }
  // A thumbnail has a quarter of the lines and half of the width: 1920 by 1080 gives 270 * 960 =
  // 259200. For 487 lines the division would give 121, so 122 is set to keep the partial line. A
  // transmitter in this mode gets no buffer here.
  if (Rx_B && Mode_UL == ZEP_SDI_STPROC_DISJOINED_THUMBNAIL) {
    Content_UL |= 0x1000000;
    const uint32_t Size_UL =
        (Std_UL == ZEP_VIDEOSTD_S259M_NTSC_487 ? 122 : Height_UL / 4) * (Width_UL / 2);
    for (uint32_t i = 0; i < LinkCount_UL; ++i) {
      const XSDIBRD_BUFQ_DATA_TYPE Data_E = GetBufQueueDataTypeByOffset(static_cast<XSDIBRD_BUFQ_DATA_TYPE>(24), i);
      if (Data_E < BUFQ_DATA_TYPE_COUNT)
        q->pBufferSize_UL[Data_E] = Size_UL;
    }
  }
  if (HasAnc(Mode_UL)) {
    Content_UL |= 4;
    // The low-latency mode indexes the divisor, so mode 2 leaves a quarter of the ANC size. A mode
    // of 4 or more uses entry 0 and keeps the full size. The trailer is added after the division,
    // because each buffer needs the whole of it.
    static const uint32_t DIVIDE[4] = {1, 2, 4, 8};
    // Each ANC buffer keeps room behind the playlist for its playlist type.
    const uint32_t Anc_UL = GetAncSize(Std_UL) / DIVIDE[LowLatency_UL < 4 ? LowLatency_UL : 0] + ANC_TRAILER_BYTES;
    // An SD stream has one ANC buffer a link, type 2; the other sample rates add type 1.
    const bool Y_B = pChar_X->SampleRate_E != SDI_SAMPLE_RATE_SD;
    for (uint32_t i = 0; i < Links_UL; ++i) {
      // Keeps the buffer size and the content bit of a data type in step: a content bit without a
      // size would announce data with no buffer behind it. The link number moves both from their
      // link 0 values.
      auto Add = [&](uint32_t Base_UL, uint32_t Bits_UL) {
        const XSDIBRD_BUFQ_DATA_TYPE Data_E =
            GetBufQueueDataTypeByOffset(static_cast<XSDIBRD_BUFQ_DATA_TYPE>(Base_UL), i);
        if (Data_E < BUFQ_DATA_TYPE_COUNT)
          q->pBufferSize_UL[Data_E] = Anc_UL;
        Content_UL |= GetBufQueueDataContentByOffset(Bits_UL, i);
      };
      Add(2, 4);
      if (Y_B)
        Add(1, 2);
      // Level B carries a second pair of ANC streams on each link, so types 13 and 14 are added
      // beside 1 and 2.
      if (LevelB_B) {
        Add(14, 0x4000);
        Add(13, 0x2000);
      }
    }
  }
  // Where each buffer lives on the board. The byte size that splits a 4K
  // quadrant frame leaves out 64 bytes a line on a transmitter padded by
  // more than 31 pixels.
  SdiBoardAddressesMngrParamsIn Place_X{};
  Place_X.BoardValue_UL = GetBoardIndex();
  Place_X.pBoardName_c = GetDriverName();
  Place_X.BufferCount_UL = 16;
  Place_X.ChannelSlots_UL = Rx_B ? GetNbOfPhysicalRx() : GetNbOfPhysicalTx();
  Place_X.FirstChannelIdx_UB = static_cast<uint8_t>(Index_UL);
  Place_X.Rx_UL = Rx_B ? 1 : 0;
  // Video and ANC count their links differently: video uses the coupled links of the stream type,
  // ANC the count adjusted above for 6G and 12G.
  Place_X.VideoLinks_UL = GetNbCoupledLink(Type_UL);
  Place_X.AncLinks_UL = Links_UL;
  Place_X.AncB_UL = LevelB_B ? 1 : 0;
  Place_X.VideoStd_E = SdiStd_E;
  Place_X.DataFormat_E = Format_E;
  Place_X.Word_UL = Video_UL;
  Place_X.Quadrant4K_UL = Is4kQuadrantInterface(Interface_UL) ? 1 : 0;
  Place_X.SecondVideoPath_UL = SupportsThumbnails();
  Place_X.AdvancedLowLatency_UL = FieldMerge_B;
  Place_X.LowLatencyMode_E = static_cast<_CORE_LLM>(LowLatency_UL);
  // Subtracting 64 bytes for each of 1080 lines takes off 69120. The size test keeps the unsigned
  // subtraction from wrapping on a small frame.
  Place_X.ByteSize_UL = !Rx_B && Pad_UL > 31 && Video_UL > Height_UL * 64 ? Video_UL - Height_UL * 64 : Video_UL;
  Place_X.MemoryUnits_UL = BRENNB_MEMORY_UNITS;
  // A placement error ends the call here and takes precedence over a scenario error, which is
  // reported at the end.
  if (uint32_t Error_UL = PlaceOnBoardBuffers(Place_X, q))
    return Error_UL;
  // Skipped just for a transmitter without field merging whose line has no size of its own. The
  // record below is filled by position, so its values must stay in the order of the structure's
  // fields.
  if (FieldMerge_B || Rx_B || WidthBytes_UL != 0xFFFFFFFF) {
    _Core_FillAdvlpParamsIn In_X{8,
                                 2,
                                 Rx_B ? 1u : 0u,
                                 0,
                                 0,
                                 FieldMerge_B,
                                 Height_UL,
                                 Width_UL,
                                 TotalSamples_UL,
                                 TotalLines_UL,
                                 Height_UL ? FrameBytes_UL / Height_UL : 0,
                                 WidthBytes_UL == 0xFFFFFFFF ? 1u : 0u,
                                 Padding_UL,
                                 LowLatency_UL == 1 ? 1u : 0u,
                                 Pad_UL,
                                 static_cast<uint32_t>(Format_E)};
    _Core_FillAdvlpParamsOut Out_X{};
    // The line padding record is written straight into the queue's user words from index 12, so it
    // needs no copy afterwards.
    Out_X.pPlane0Param_X = reinterpret_cast<ADVLP_PARAM *>(&p[QP_LINE_PADDING]);
    Core_FillADVLPParam(In_X, Out_X);
  }
  return Scenario_UL;
}

// ---- Start records ------------------------------------------------------------------------------

void CBrennBBoard::ConvertRxParamsForDrvIF(uint32_t, const SDI_RX_START_PARAM &P, _SDI_RX_CHANNEL_START_PARAM *pR_X) {
  _SDI_RX_CHANNEL_START_PARAM &R_X = *pR_X;
  // Starts from zero, so a field that is not set below holds 0 and not a leftover of the caller's
  // record.
  R_X = _SDI_RX_CHANNEL_START_PARAM{};
  const SDI_VIDEOSTD Std_E = ZEP2SDI_VideoStd(P.VideoStd_E, ZEP_CLOCKDIV_1);
  // The 4K flag is tested first: a stream that sets both flags is treated as 4K coupled.
  R_X.CoupledMode_UL = P.Coupled4K_B ? 2 : P.Coupled_B ? 1 : 0;
  R_X.DataType_UL = SDI_PROC_CHANNEL_ONLY;
  // Raw capture uses the 10-bit 4:2:2 format whatever packing was asked for. The later format
  // tests read this field and so follow the raw choice too.
  R_X.DataFormat_E = P.ProcMode_UL == ZEP_SDI_STPROC_RAW ? static_cast<uint32_t>(CORE_DF_YUV422_10)
                                                         : static_cast<uint32_t>(ZEP2CORE_BufferPacking(P.BufferPacking_E));
  R_X.Scenario_E = static_cast<uint32_t>(ZEPInterfaceToScenario(P.Interface_E));
  R_X.ThreeGOverTwoHdLinks_B = P.ThreeGOver2HDLinks_B;
  R_X.Vbi10Bits_B = P.VBI10Bits_B;
  R_X.LowLatencyMode_E = P.LowLatencyMode_E;
  R_X.CheckCrcSwitchingLine_B = P.CheckCrcSwitchingLine_B;
  R_X.Reserved_UL = 0;
  R_X.NoPaddingBigEndian_B = R_X.DataFormat_E == CORE_DF_YUV422_10_BE ? 1 : 0;
  R_X.pVidStdCharacteristics = SDI_GetVidStdCharacteristics(Std_E, static_cast<int>(P.ThreeGOver2HDLinks_B));
  const _CORE_DATA_FORMAT Format_E = static_cast<_CORE_DATA_FORMAT>(R_X.DataFormat_E);
  const uint32_t Width_UL = R_X.pVidStdCharacteristics->ActiveSamples;
  const uint32_t Height_UL = R_X.pVidStdCharacteristics->ActiveLines;
  // The whole frame is translated and then divided, which gives a line size even when the width
  // alone has none. A height of 0 gives 0 and avoids the division.
  const uint32_t LineBytes_UL = Height_UL ? Core_TranslatePixelsToSize(Format_E, Width_UL * Height_UL) / Height_UL : 0;
  const uint32_t WidthBytes_UL = Core_TranslatePixelsToSize(Format_E, Width_UL);
  // Set when field merging or line padding is asked for and the line does not end on a 64 byte
  // boundary: 5120 bytes do, 3413 leave 21 over. With line padding, a width without a size of its
  // own sets it too.
  R_X.GraphicPadding_B = (P.FieldMerge_B && LineBytes_UL % 64 != 0) ||
                                 (P.LinePadding_UL && (LineBytes_UL % 64 != 0 || WidthBytes_UL == 0xFFFFFFFF))
                             ? 1
                             : 0;
}

// Every path out, refusals included, writes the exit line.
uint32_t CBrennBBoard::SDI_RxStart(uint32_t Rx_UL, const SDI_RX_START_PARAM *P) {
  ZEP_OPERATION;
  DBG_ENTER("");
  uint32_t Error_UL = ZEPERR_NOERROR;
  _SDI_RX_CHANNEL_START_PARAM R_X{};
  // The error is stored and not returned at once, so that control still reaches DBG_EXIT.
  if (!mpDrvIF_X || P == nullptr)
    Error_UL = ZEPERR_INVALIDPOINTER;
  else {
    ConvertRxParamsForDrvIF(Rx_UL, *P, &R_X);
    // A record the hardware cannot run is refused before any register write.
    if (!CBrennBDrvIF::RxParamsAreConsistent(R_X))
      Error_UL = ZEPERR_BADARG;
    else if (const uint32_t Status_UL = mpDrvIF_X->Sdi_Channel_Rx_Start(Rx_UL, R_X)) {
      ZEP_ERROR("%s fails (%08xh)", "GetSdiDrvIF()->Sdi_Channel_Rx_Start", Status_UL);
      Error_UL = Map(Status_UL);
    }
  }
  DBG_EXIT("");
  return Error_UL;
}

// The frame size is built in steps: pixels with padding, then bytes, then the share of a quadrant,
// then the share of a subframe, and last the big-endian scaling. Each integer division drops its
// remainder, so changing the order can change the result.
void CBrennBBoard::ConvertTxParamsForDrvIF(uint32_t, const SDI_TX_START_PARAM &P, _SDI_TX_CHANNEL_START_PARAM *pT_X) {
  _SDI_TX_CHANNEL_START_PARAM &T_X = *pT_X;
  T_X = _SDI_TX_CHANNEL_START_PARAM{};
  T_X.CoupledLinks_UL = P.Coupled4K_B ? 4 : P.Coupled_B ? 2 : 1;
  T_X.CoupledMode_UL = P.Coupled4K_B ? 2 : P.Coupled_B ? 1 : 0;
  T_X.DataType_UL = static_cast<uint32_t>(ZEP2SDI_ProcMode(P.ProcMode_UL));
  // The clock divisor of the start parameters is used here, unlike in the receiver record, which
  // converts with ZEP_CLOCKDIV_1.
  T_X.VideoStd_E = static_cast<uint32_t>(ZEP2SDI_VideoStd(P.VideoStd_E, P.ClkDiv_E));
  const bool Raw_B = P.ProcMode_UL == ZEP_SDI_STPROC_RAW;
  T_X.DataFormat_E = Raw_B ? static_cast<uint32_t>(CORE_DF_YUV422_10)
                           : static_cast<uint32_t>(ZEP2CORE_BufferPacking(P.BufferPacking_E));
  T_X.Scenario_E = static_cast<uint32_t>(ZEPInterfaceToScenario(P.Interface_E));
  T_X.ThreeGLevelB_B = Is3GLevelBInterface(P.Interface_E) ? 1 : 0;
  T_X.Clamping_B = P.Clamping_B;
  T_X.OverwriteVpid_B = P.InsertSmpte352_B;
  T_X.InsertCrc_B = P.ComputeCrc_B;
  T_X.Genlock_B = P.Genlocked_B;
  T_X.Preload_B = P.Preload_UL;
  T_X.LowLatencyMode_E = P.LowLatencyMode_E;
  T_X.FrameAccurate_B = P.FrameAccurate_B;
  T_X.TransferCharacteristics_E = static_cast<uint32_t>(ZEP2SDI_TransChara(static_cast<int32_t>(P.TransChara_E)));
  T_X.Colorimetry_E = static_cast<uint32_t>(ZEP2SDI_Colorimetry(static_cast<int32_t>(P.Colorimetry_E)));
  T_X.SignalPacking_E = static_cast<uint32_t>(ZEP2SDI_SignalPacking(static_cast<int32_t>(P.SignalPacking_E)));
  T_X.NoPaddingBigEndian_B = T_X.DataFormat_E == CORE_DF_YUV422_10_BE ? 1 : 0;
  const _CORE_DATA_FORMAT Format_E = static_cast<_CORE_DATA_FORMAT>(T_X.DataFormat_E);
  const bool M4_B = Is4kMergedInterface(P.Interface_E);
  const SDI_VIDEOSTD_CHARACTERISTICS *pChar_X =
      SDI_GetVidStdCharacteristics(static_cast<SDI_VIDEOSTD>(T_X.VideoStd_E),
                                   Is3GOver2HDLinks(P.Interface_E, P.BufferPacking_E, 0) ? 1 : 0);
  const uint32_t Width_UL = pChar_X->ActiveSamples * (M4_B ? 2u : 1u);
  const uint32_t Height_UL = pChar_X->ActiveLines * (M4_B ? 2u : 1u);
  uint32_t Pad_UL = Core_ComputeGraphicalPaddingSize(Format_E, Width_UL, Height_UL, P.LinePadding_UL, P.FieldMerge_B);
  // Takes the width of 64 bytes, in pixels, off a padding of more than 31 pixels: at two bytes a
  // pixel that is 32, so a padding of 48 becomes 16. SDI_FillBufQParam leaves the same 64 bytes a
  // line out of its placement size, so the two must change together.
  if (Pad_UL > 31)
    Pad_UL -= Core_TranslateSizeToPixel(Format_E, 64);
  T_X.PaddingSize_UL = Pad_UL;
  // A raw frame covers the whole raster with its blanking and takes no padding: 2200 by 1125 is
  // 2475000 pixels. Other modes count the active lines, each with its padding.
  const uint32_t Pixels_UL = T_X.DataType_UL == SDI_PROC_RAW && T_X.DataFormat_E == CORE_DF_YUV422_10
                                 ? uint32_t{pChar_X->TotalSamples} * pChar_X->TotalLines
                                 : Height_UL * (Width_UL + Pad_UL);
  uint32_t Bytes_UL = Core_TranslatePixelsToSize(Format_E, Pixels_UL);
  if (Is4kQuadrantInterface(P.Interface_E))
    Bytes_UL /= 2;
  // A divisor of 0 is replaced by 1, so a mode without subframes keeps the full size and there is
  // no division by zero.
  const uint32_t Divisor_UL = LowLatencyFrameDivisor(static_cast<_CORE_LLM>(P.LowLatencyMode_E));
  Bytes_UL /= Divisor_UL ? Divisor_UL : 1;
  // Scales 15 bytes to 16, so 5184000 becomes 5529600. Multiplying first keeps the precision that
  // dividing first would lose.
  if (T_X.DataFormat_E == CORE_DF_YUV422_10_BE)
    Bytes_UL = Bytes_UL * 16 / 15;
  T_X.FrameSize_UL = Bytes_UL;
}

uint32_t CBrennBBoard::SDI_TxStart(uint32_t Tx_UL, const SDI_TX_START_PARAM *P) {
  ZEP_OPERATION;
  DBG_ENTER("");
  uint32_t Error_UL = ZEPERR_NOERROR;
  _SDI_TX_CHANNEL_START_PARAM T_X{};
  if (!mpDrvIF_X || P == nullptr)
    Error_UL = ZEPERR_INVALIDPOINTER;
  else {
    ConvertTxParamsForDrvIF(Tx_UL, *P, &T_X);
    // Checked after the conversion, because the test works on the driver's record; a refused
    // record does not reach the driver.
    if (!CBrennBDrvIF::TxParamsAreConsistent(T_X))
      Error_UL = ZEPERR_BADARG;
    else if (const uint32_t Status_UL = mpDrvIF_X->Sdi_Channel_Tx_Start(Tx_UL, T_X)) {
      ZEP_ERROR("%s fails (%08xh)", "GetSdiDrvIF()->Sdi_Channel_Tx_Start", Status_UL);
      Error_UL = Map(Status_UL);
    }
  }
  DBG_EXIT("");
  return Error_UL;
}

// The sixth value (the stream's preload) says whether the output starts
// with no buffer filled ahead on the board.
uint32_t CBrennBBoard::FillTXDriverProperties(int Tx_i, uint32_t, uint32_t, uint32_t LowLatency_UL, int,
                                              uint32_t NoPrefill_UL, uint32_t, uint8_t) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The driver takes the prefill flag before the low-latency mode, the reverse of this method's
  // own order. Both are 32-bit integers, so the compiler would not notice a swap.
  uint32_t Status_UL = mpDrvIF_X->FillTxDriverProperties(static_cast<uint32_t>(Tx_i), NoPrefill_UL, LowLatency_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Call to %s fails (%08xh)", "GetBrennBDrvIF()->FillTxDriverProperties", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// Without a driver interface there is no channel to stop, so the call succeeds and teardown can go
// on.
uint32_t CBrennBBoard::SDI_RxStop(uint32_t Rx_UL, const SDI_STOP_PARAM *) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_NOERROR;
  uint32_t Status_UL = mpDrvIF_X->Sdi_Channel_Rx_Stop(Rx_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "GetSdiDrvIF()->Sdi_Channel_Rx_Stop", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CBrennBBoard::SDI_TxStop(uint32_t Tx_UL, const SDI_STOP_PARAM *) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_NOERROR;
  uint32_t Status_UL = mpDrvIF_X->Sdi_Channel_Tx_Stop(Tx_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "GetSdiDrvIF()->Sdi_Channel_Tx_Stop", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// ---- Data types of a running receiver -----------------------------------------------------------

namespace {
// Mask bits of links 0 to 3 of each driver data-type value.
struct DATA_TYPE_GROUP {
  // Indexed by link number. Across the four groups, mask bits 0 to 15 each appear once.
  uint32_t pBit_UL[4];
  uint32_t Value_UL;
};
constexpr DATA_TYPE_GROUP GROUPS[] = {
    {{0, 3, 6, 7}, 3}, {{1, 4, 8, 9}, 5}, {{2, 5, 10, 11}, 0x21}, {{12, 13, 14, 15}, 9}};
} // namespace

// One link's bit is enough to switch a value on, and several groups add up by OR: mask 0x3 has bit
// 0 of the first group and bit 1 of the second, giving 3 | 5 = 7. Mask bits above 15 have no
// effect.
uint32_t CBrennBBoard::EnableDataTypeValue(uint32_t m) {
  uint32_t v = 0;
  for (const DATA_TYPE_GROUP &G_X : GROUPS)
    for (uint32_t Bit_UL : G_X.pBit_UL)
      if (m >> Bit_UL & 1)
        v |= G_X.Value_UL;
  return v;
}

// A value is switched off only when its links in use are all in the mask.
uint32_t CBrennBBoard::DisableDataTypeValue(uint32_t m, uint32_t L) {
  uint32_t v = 0;
  for (const DATA_TYPE_GROUP &G_X : GROUPS) {
    auto Set = [&](uint32_t k) { return (m >> G_X.pBit_UL[k] & 1) != 0; };
    // One link needs its own bit, two or three need the bits of links 0 and 1, four need all of
    // them. With two links, mask 0x1 gives 0 because link 1 still uses the value, while mask 0x9
    // gives 3.
    if (Set(0) && (L == 1 || (Set(1) && L <= 3) || (Set(1) && Set(2) && Set(3))))
      v |= G_X.Value_UL;
  }
  return v;
}

uint32_t CBrennBBoard::SDI_RxEnableDataType(uint32_t Rx_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *P) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || P == nullptr)
    return ZEPERR_INVALIDPOINTER;
  SDI_RX_CHANNEL_CHANGE_DATA_TYPE R_X{EnableDataTypeValue(P->DataTypeMask_UL)};
  uint32_t Status_UL = mpDrvIF_X->Sdi_Channel_Rx_EnableDataType(Rx_UL, R_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "GetBrennBDrvIF()->Sdi_Channel_Rx_EnableDataType", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CBrennBBoard::SDI_RxDisableDataType(uint32_t Rx_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *P) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || P == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // The value can be 0 when other links still need the data. It is passed to the driver all the
  // same.
  SDI_RX_CHANNEL_CHANGE_DATA_TYPE R_X{DisableDataTypeValue(P->DataTypeMask_UL, P->NbPhysicalLinks_UL)};
  uint32_t Status_UL = mpDrvIF_X->Sdi_Channel_Rx_DisableDataType(Rx_UL, R_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "GetBrennBDrvIF()->Sdi_Channel_Rx_DisableDataType", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CBrennBBoard::SDI_RxConfigCapturedVbiLines(uint32_t Rx_UL, uint32_t, SDI_VBILINE *pLines_X,
                                                    uint32_t Count_UL) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  SDI_RX_CHANNEL_CAPTURED_VBI_LINES L_X{};
  // Copies at most SDI_MAX_CAPTURED_VBI_LINES entries, the size the driver record is indexed by.
  // With a null table the entries stay zero. The flag names are one apart on the two sides: Flag0
  // goes to pFlag1 and Flag1 to pFlag2.
  for (uint32_t i = 0; pLines_X != nullptr && i < Count_UL && i < SDI_MAX_CAPTURED_VBI_LINES; ++i) {
    L_X.pLine_UL[i] = static_cast<uint32_t>(pLines_X[i].Line_i);
    L_X.pFlag1_UL[i] = pLines_X[i].Flag0_UL;
    L_X.pFlag2_UL[i] = pLines_X[i].Flag1_UL;
  }
  L_X.Count_UL = Count_UL;
  uint32_t Status_UL = mpDrvIF_X->Sdi_Channel_Rx_ConfigCapturedVbiLines(Rx_UL, L_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "GetSdiDrvIF()->Sdi_Channel_Rx_ConfigCapturedVbiLines", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CBrennBBoard::SDI_EngagePreload(uint32_t Tx_UL, uint32_t, uint32_t, uint32_t, uint32_t) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  uint32_t Status_UL = mpDrvIF_X->Sdi_Channel_Engage_Preload(Tx_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("%s fails (%08xh)", "GetBrennBDrvIF()->Sdi_Channel_Engage_Preload", Status_UL);
  // Success goes through Map as well, so this method relies on Map turning DRV_STS_SUCCESS into no
  // error.
  return Map(Status_UL);
}

uint32_t CBrennBBoard::SetTxOutput(int, uint32_t Mode_UL) {
  ZEP_OPERATION;
  if (Mode_UL == 0)
    return ZEPERR_NOERROR;
  ZEP_ERROR("OutputMode_E=%08xh not supported", Mode_UL);
  return ZEPERR_NOTIMPLEMENTED;
}

// ---- RX status ----------------------------------------------------------------------------------

uint32_t CBrennBBoard::SDI_RxGetStatus(uint32_t Rx_UL, SDI_RX_STATUS *S) {
  ZEP_OPERATION;
  if (S == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *S = SDI_RX_STATUS{};
  S->Present_B = 0;
  // Flag7_B is the inverse of the driver's presence flag, so 1 is its value for no signal. Setting
  // it before the checks gives each early return a consistent record.
  S->Flag7_B = 1;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Held over the driver's status read and its translation. From here on no path may return before
  // the unlock at the end.
  if (uint32_t Error_UL = LockMutex(BOARD_MUTEX_SCP))
    return Error_UL;
  _SDI_RX_GET_CHANNEL_STATUS D_X{};
  uint32_t Status_UL = mpDrvIF_X->Sdi_Channel_Rx_GetStatus(static_cast<uint8_t>(Rx_UL), &D_X);
  uint32_t Error_UL = ZEPERR_NOERROR;
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Cannot detect RX%d standard (%08xh)", static_cast<int>(Rx_UL), Status_UL);
    Error_UL = Map(Status_UL);
  } else {
    const uint32_t Interface_UL = ScenarioToZEPInterface(static_cast<SDI_SCENARIO>(D_X.Scenario_E));
    // An interface this channel cannot have is logged, but the call still succeeds: the caller
    // gets the no signal record and can ask again.
    if (!IsInterfaceCapableOnChannelType(Interface_UL, GetChnType(true, Rx_UL))) {
      ZEP_ERROR("Interface is not available on RX%d", static_cast<int>(Rx_UL));
    } else {
      S->Flag7_B = D_X.Present_B ? 0 : 1;
      // Present_B follows the driver's lock and not its presence flag. A signal that is present
      // but not locked gives Present_B 0 and Flag7_B 0, with the other fields left at their reset
      // values.
      S->Present_B = D_X.Locked_B;
      if (D_X.Locked_B) {
        int32_t Divisor_i = 2;
        S->VideoStd_E = static_cast<uint32_t>(SDI2ZEP_VideoStd(static_cast<SDI_VIDEOSTD>(D_X.VideoStd_E), &Divisor_i));
        S->ClkDiv_E = static_cast<uint32_t>(Divisor_i);
        S->Interface_E = Interface_UL;
        S->Flag3_B = D_X.Aligned_B;
        // The link and level flags are derived from the driver's scenario number and can overlap:
        // 8 sets TwoLinks_B and Level3GB_B, 14 sets Level3GB_B and FourLinks_B, 12 sets
        // FourLinks_B alone.
        const uint32_t s = D_X.Scenario_E;
        S->TwoLinks_B = s == 6 || s == 8;
        S->Level3GB_B = s == 3 || s == 8 || s == 14 || s == 15;
        S->FourLinks_B = s >= 12 && s <= 15;
        // At most one of the four state flags is set; a link assignment above 3 sets none.
        S->State0_B = D_X.LinkAssign_UL == 0;
        S->State1_B = D_X.LinkAssign_UL == 1;
        S->State2_B = D_X.LinkAssign_UL == 2;
        S->State3_B = D_X.LinkAssign_UL == 3;
        S->TransChara_E = static_cast<uint32_t>(SDI2ZEP_TransChara(static_cast<int32_t>(D_X.TransferCharacteristics_E)));
        S->Colorimetry_E = static_cast<uint32_t>(SDI2ZEP_Colorimetry(static_cast<int32_t>(D_X.Colorimetry_E)));
        S->SignalPacking_E = static_cast<uint32_t>(SDI2ZEP_SignalPacking(static_cast<int32_t>(D_X.SignalPacking_E)));
      }
    }
  }
  UnlockMutex(BOARD_MUTEX_SCP);
  return Error_UL;
}

// ---- Queue contents and slots -------------------------------------------------------------------

uint32_t CBrennBBoard::EnabledDataContent(uint32_t Mask_UL, uint32_t Links_UL) {
  // The row is the number of the mask bit. The second column is added when there is more than one
  // link: mask 0x2 gives 0x6 with one link and 0x6006 with two. Rows 12 to 15 give the same
  // content bits as rows 0, 3, 6 and 7.
  static const struct {
    uint32_t Bits_UL, Extra_UL;
  } MAP[16] = {{0x1, 0},         {0x6, 0x6000},       {0x1000000, 0}, {0x8, 0},        {0x30, 0x30000}, {0x2000000, 0},
               {0x40, 0},        {0x200, 0},          {0x180, 0x180000}, {0xC00, 0xC00000}, {0x4000000, 0}, {0x8000000, 0},
               {0x1, 0},         {0x8, 0},            {0x40, 0},      {0x200, 0}};
  uint32_t Content_UL = 0;
  for (uint32_t Bit_UL = 0; Bit_UL < 16; ++Bit_UL)
    if (Mask_UL >> Bit_UL & 1)
      Content_UL |= MAP[Bit_UL].Bits_UL | (Links_UL > 1 ? MAP[Bit_UL].Extra_UL : 0);
  return Content_UL;
}

uint32_t CBrennBBoard::SDI_SetEnabledDataType(IBufferQueue *pQueue, uint32_t Mask_UL, uint32_t Links_UL) {
  ZEP_OPERATION;
  if (pQueue == nullptr)
    return ZEPERR_NOERROR;
  // User data 0 is the content word that SDI_FillBufQParam built when the queue was described.
  uint32_t Status_UL = pQueue->SetUserData(0, EnabledDataContent(Mask_UL, Links_UL));
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CBufferQueue::UpdateUserParameter_Set fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CBrennBBoard::SDI_GetSlotBuffer(CBrdSdiSlot *pSlot, uint32_t Type_UL, uint8_t **ppBuffer, uint32_t *pSize_UL,
                                         uint32_t LowLatency_UL, uint32_t Subframe_UL) {
  ZEP_OPERATION;
  if (pSlot == nullptr || ppBuffer == nullptr || pSize_UL == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d, %s = %d, %s = %d", "pSdiSlot_O", BrennBoard_NS::PointerValue(pSlot),
              "ppBuffer_UB", BrennBoard_NS::PointerValue(ppBuffer), "pBufferSize_UL",
              BrennBoard_NS::PointerValue(pSize_UL));
    return ZEPERR_BADARG;
  }
  uint32_t DataType_UL = 0xFFFFFFFF;
  // Two lookups lead to the buffer: the caller's buffer type gives the queue's data type, and that
  // gives the slot's pointer and size. A failure of the first is passed on as it is; a missing
  // buffer is a bad argument.
  if (uint32_t Error_UL = pSlot->GetBufferQueueDataType(Type_UL, &DataType_UL))
    return Error_UL;
  uint32_t Size_UL = 0;
  uint8_t *pBuffer_UB = pSlot->GetDataType(DataType_UL, &Size_UL);
  if (pBuffer_UB == nullptr)
    return ZEPERR_BADARG;
  // A buffer to send is allocated with room for the trailer after the
  // playlist: the size handed out leaves it out. A received playlist is
  // handed out whole, at the size the board captured. Both carry their size
  // and playlist type for the playlist check.
  IAncPlaylistComponent *pAnc_X = GetComponent<IAncPlaylistComponent>(0);
  // Without a playlist component the buffer is handed out unstamped at its plain size. Size_UL
  // goes by address because the stamp may change it.
  if (AncBufferType(Type_UL) && pAnc_X != nullptr)
    AncBufferStamp_NS::StampAncBuffer(*pSlot, DataType_UL, pBuffer_UB, &Size_UL,
                                    pAnc_X->GetPlaylistType(Type_UL, LowLatency_UL, Subframe_UL), ANC_TRAILER_BYTES);
  *ppBuffer = pBuffer_UB;
  *pSize_UL = Size_UL;
  return ZEPERR_NOERROR;
}

// The eight status words from byte 492 of the buffer information.
uint32_t CBrennBBoard::SDI_GetSlotStatus(CBrdSdiSlot *pSlot, _ZEP_SDI_SLOTSTATUS *pStatus_X) {
  ZEP_OPERATION;
  if (pSlot == nullptr) {
    ZEP_ERROR("CBufferQueue::GetBufferHeader fails");
    return ZEPERR_OPERATIONFAILED;
  }
  // The shared routine asks for words 0 to 7 and the lambda adds this board's position in the
  // buffer information, so the layout stays in this file.
  return SdiSlotStatus_NS::Fill(pSlot, pStatus_X, [](const _BUFFER_INFO &Info_X, uint32_t k) {
    return InfoWord(Info_X, SLOT_STATUS_FIRST_WORD + k);
  });
}

uint32_t CBrennBBoard::IsSlotFullyCaptured(CBrdSlot *pSlot, int *pCaptured_i) {
  if (pSlot == nullptr || pCaptured_i == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pCaptured_i = static_cast<int>(InfoWord(pSlot->GetBufferInfo(), FULLY_CAPTURED_WORD));
  return ZEPERR_NOERROR;
}

// Copies all the sizes first, then corrects the video entries, so ANC sizes pass through
// unchanged.
uint32_t CBrennBBoard::UpdateTxBufferInfo(_BUFFER_INFO *pInfo_X, const BUFFERQUEUE_PARAM *q, uint32_t LowLatency_UL,
                                          uint32_t Subframe_UL) {
  if (pInfo_X == nullptr || q == nullptr)
    return ZEPERR_INVALIDPOINTER;
  std::memcpy(pInfo_X->pBufferSize_UL, q->pBufferSize_UL, sizeof(q->pBufferSize_UL));
  const uint32_t n = HelperMaxNumberOfSubFrame(LowLatency_UL);
  // With 4 subframes, index 3 takes the last size and 0 to 2 the first. When the frame is not
  // divided, n is 0 and the first size, the whole frame, is used.
  const uint32_t Size_UL = n != 0 && Subframe_UL == n - 1 ? q->pUserParam_UL[QP_LAST_SUB] : q->pUserParam_UL[QP_FIRST_SUB];
  for (uint32_t Link_UL = 0; Link_UL < 4; ++Link_UL) {
    const XSDIBRD_BUFQ_DATA_TYPE Data_E = GetBufQueueDataTypeByOffset(static_cast<XSDIBRD_BUFQ_DATA_TYPE>(0), Link_UL);
    // A size of 0 marks a link the stream does not use. It must stay 0, or a buffer that does not
    // exist would be announced.
    if (Data_E < BUFQ_DATA_TYPE_COUNT && pInfo_X->pBufferSize_UL[Data_E] != 0)
      pInfo_X->pBufferSize_UL[Data_E] = Size_UL;
  }
  return ZEPERR_NOERROR;
}

uint32_t CBrennBBoard::GetBufferFilling(CBrdSlot *, uint32_t DataType_UL, uint32_t Rx_UL, uint32_t BufferHandle_UL,
                                        uint32_t *pFilling_UL, _BUFFER_INFO *pInfo_X) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Map(mpDrvIF_X->GetBufferFilling(DataType_UL, Rx_UL, BufferHandle_UL, pFilling_UL, pInfo_X));
}
uint32_t CBrennBBoard::SetBufferFilling(CBrdSlot *, uint32_t DataType_UL, uint32_t Tx_UL, uint32_t Filling_UL,
                                        int Last_i) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Map(mpDrvIF_X->SetBufferFilling(DataType_UL, Tx_UL, Filling_UL, Last_i != 0));
}

// ---- Low latency --------------------------------------------------------------------------------

uint32_t CBrennBBoard::EnableLowLatencyDataBlock(int On_i) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  uint32_t Value_UL = 0;
  // Changing one bit through the shadow register leaves the other bits of the command register as
  // they were. The value handed back is not needed.
  return Map(On_i ? mpDrvIF_X->ShadowReg32_SetBit(BRENNB_SHADOW_GCMD, BRENNB_GCMD_LOW_LATENCY_BLOCK, &Value_UL)
                  : mpDrvIF_X->ShadowReg32_ClrBit(BRENNB_SHADOW_GCMD, BRENNB_GCMD_LOW_LATENCY_BLOCK, &Value_UL));
}

uint32_t CBrennBBoard::ApplyLowLatencyAncBlockSize(uint32_t Size_UL) {
  if (Size_UL > 4095)
    return ZEPERR_BADARG;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Map(mpDrvIF_X->Register_Set(1, BRENNB_REG_LOW_LATENCY_ANC_BLOCK, Size_UL));
}

// ---- ANC playlists ------------------------------------------------------------------------------

uint32_t CBrennBBoard::AncPlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t PlaylistType_UL) {
  ZEP_OPERATION;
  // Without level B each link has two playlists, so index 2 is type 4, the first of link 1. With
  // playlist type 2 each link has four, so index 2 is type 13, still on link 0. The types must
  // match those SDI_FillBufQParam gives its ANC buffers.
  static const uint32_t OTHER[16] = {1, 2, 4, 5, 7, 8, 10, 11, 7, 8, 19, 20, 10, 11, 22, 23};
  static const uint32_t DUAL[16] = {1, 2, 13, 14, 4, 5, 16, 17, 7, 8, 19, 20, 10, 11, 22, 23};
  if (Index_UL > 15) {
    ZEP_ERROR("Invalid playlist index %d", static_cast<int>(Index_UL));
    return 0xFFFFFFFF;
  }
  return PlaylistType_UL == 2 ? DUAL[Index_UL] : OTHER[Index_UL];
}

namespace {
// What the playlist component needs of a slot's stream.
struct PLAYLIST_FACTS {
  uint32_t Links_UL, LinkFactor_UL, PlaylistsPerLink_UL, Standard_UL, LowLatency_UL, Planar_B, Vbi10_B;
  // A 3G stream carried over two HD links: each slot holds one field of
  // the links' segmented frame, as the slot's ANC line interval says.
  bool Split_B;
  const SDI_VIDEOSTD_CHARACTERISTICS *pChar_X;
};
// Reads the settings from the stream's extension on each call, so they are those in force now. The
// slot and its stream must not be null; the callers check both first.
PLAYLIST_FACTS Facts(CBrennBBoard &Board_X, CBrdSdiSlot *pSlot) {
  CBrdSdiStream *pStream = pSlot->GetSdiStream();
  CSdiBrdExt *pExt = pStream->GetSdiBrdExt();
  const uint32_t t = pStream->GetStreamType();
  const uint32_t Interface_UL = pExt->GetInterface(t);
  PLAYLIST_FACTS F{};
  const bool SixOr12G_B = Is6GOr12GInterface(Interface_UL);
  const uint32_t Mode_UL = Board_X.SDI_Get6Gor12GTransportMode(Interface_UL);
  // A 6G or 12G interface takes both numbers from the packed transport mode. For the others the
  // factor is 1, with two playlists a link on level B and one elsewhere.
  F.LinkFactor_UL = SixOr12G_B ? (Mode_UL >> 8) & 0xFF : 1;
  F.PlaylistsPerLink_UL = SixOr12G_B ? (Mode_UL >> 16) & 0xFF : (Is3GLevelBInterface(Interface_UL) ? 2 : 1);
  // Counts the links of the data layout and not the cables: one physical link with a factor of 4
  // gives 4.
  F.Links_UL = GetNbPhysicalLink(t, Interface_UL) * F.LinkFactor_UL;
  F.Standard_UL = pExt->GetVidStd(t);
  F.LowLatency_UL = pExt->GetLowLatencyMode(t);
  F.Planar_B = Core_DataFormatIsPlanar(ZEP2CORE_BufferPacking(pExt->GetBufPkg(t))) ? 1 : 0;
  F.Vbi10_B = pExt->GetVBI10Bits(t);
  F.Split_B = pExt->Is3GOver2HDLinksOfType(t);
  // The split flag selects another set of characteristics for the same standard, so the line
  // counts and the scan type handed to the playlist component describe what a slot holds.
  F.pChar_X = SDI_GetVidStdCharacteristics(ZEP2SDI_VideoStd(F.Standard_UL, ZEP_CLOCKDIV_1), F.Split_B ? 1 : 0);
  return F;
}
} // namespace

namespace {
// The playlist geometry of a slot's stream, as the mux takes it.
ANC_MUX_PLAYLIST_PARAMS_IN MuxParams(CBrennBBoard &Board_X, CBrdSdiSlot *pSlot) {
  const PLAYLIST_FACTS F = Facts(Board_X, pSlot);
  // Filled by position, so the order must follow the structure. The playlists per link appear
  // twice on purpose, the second time as the playlist type. The low-latency mode is given both as
  // set and as adapted to a split stream.
  return ANC_MUX_PLAYLIST_PARAMS_IN{pSlot,
                                    &pSlot->GetAncBrdSlot(),
                                    F.Links_UL,
                                    F.LinkFactor_UL,
                                    F.PlaylistsPerLink_UL,
                                    // The sample types follow the data types' layout.
                                    F.PlaylistsPerLink_UL,
                                    F.pChar_X->SampleRate_E,
                                    F.LowLatency_UL,
                                    Core_AdaptLowLatencyModeTo1080pDL(static_cast<_CORE_LLM>(F.LowLatency_UL),
                                                                      F.Split_B ? 1 : 0),
                                    F.Planar_B,
                                    F.Vbi10_B,
                                    F.pChar_X->ActiveSamples,
                                    F.pChar_X->ActiveLines,
                                    F.pChar_X->TotalLines,
                                    F.pChar_X->Progressive_B};
}
} // namespace

uint32_t CBrennBBoard::SDI_DemuxPlaylist(CBrdSdiSlot *pSlot) {
  IAncPlaylistComponent *pAnc_X = GetComponent<IAncPlaylistComponent>(0);
  // Must come before MuxParams, which follows the slot to its stream without a test.
  if (pSlot == nullptr || pSlot->GetSdiStream() == nullptr || pAnc_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const ANC_MUX_PLAYLIST_PARAMS_IN M = MuxParams(*this, pSlot);
  // The same geometry as for the mux, plus a third field that says whether the user supplied the
  // playlist. A field added to the mux record has to be added here by hand as well.
  const ANC_DEMUX_PLAYLIST_PARAMS_IN P{M.pSlot,
                                       M.pAncSlot,
                                       pSlot->GetAncBrdSlot().IsAncPlaylistFromUser() ? 1u : 0u,
                                       M.NbLinks_UL,
                                       M.LinkFactor_UL,
                                       M.PlaylistsPerLink_UL,
                                       M.PlaylistType_UL,
                                       M.SampleRate_E,
                                       M.LowLatencyMode_UL,
                                       M.AdaptedLowLatencyMode_UL,
                                       M.PlanarPacking_B,
                                       M.Vbi10Bits_B,
                                       M.ActiveSamples_UL,
                                       M.ActiveLines_UL,
                                       M.TotalLines_UL,
                                       M.Progressive_B};
  return pAnc_X->DemuxPlaylist(P);
}

uint32_t CBrennBBoard::SDI_MuxPlaylist(CBrdSdiSlot *pSlot) {
  IAncPlaylistComponent *pAnc_X = GetComponent<IAncPlaylistComponent>(0);
  if (pSlot == nullptr || pSlot->GetSdiStream() == nullptr || pAnc_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  return pAnc_X->MuxPlaylist(MuxParams(*this, pSlot));
}

uint32_t CBrennBBoard::SDI_ForwardPlaylist(CBrdSdiSlot *pSlot) {
  IAncPlaylistComponent *pAnc_X = GetComponent<IAncPlaylistComponent>(0);
  if (pSlot == nullptr || pSlot->GetSdiStream() == nullptr || pAnc_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const PLAYLIST_FACTS F = Facts(*this, pSlot);
  return pAnc_X->ForwardPlaylist(
      ANC_FORWARD_PLAYLIST_PARAMS_IN{pSlot, F.Links_UL, F.PlaylistsPerLink_UL, F.pChar_X->SampleRate_E});
}

uint32_t CBrennBBoard::SDI_CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint32_t First_UL,
                                                  uint32_t Second_UL) {
  IAncPlaylistComponent *pAnc_X = GetComponent<IAncPlaylistComponent>(0);
  if (pSlot == nullptr || pSlot->GetSdiStream() == nullptr || pAnc_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const PLAYLIST_FACTS F = Facts(*this, pSlot);
  // The two values of the caller are passed through without being looked at here; the method adds
  // the layout and the standard of the stream.
  return pAnc_X->CheckAncPlaylistBuffer(ANC_CHECK_PLAYLIST_BUFFER_PARAMS_IN{
      pSlot, F.Links_UL, F.LinkFactor_UL, F.PlaylistsPerLink_UL, BufferType_UL, F.Standard_UL, First_UL, Second_UL});
}

uint64_t CBrennBBoard::SDI_AncCarriedSampleTypes(CBrdSdiSlot *pSlot) {
  // Without a stream nothing can be ruled out, so all sample types are reported as carried.
  if (pSlot == nullptr || pSlot->GetSdiStream() == nullptr)
    return ~0ull;
  const PLAYLIST_FACTS F = Facts(*this, pSlot);
  // Each playlist of a link comes as a pair, hence the factor of 2: one link with one playlist
  // gives 2, four links with two give 16. The limit of 16 keeps the index within the lookup table,
  // which would log an error beyond 15.
  const uint32_t Count_UL = std::min(16u, 2 * F.Links_UL * F.PlaylistsPerLink_UL);
  uint64_t Carried_ULL = 0;
  for (uint32_t i = 0; i < Count_UL; ++i) {
    const int Sample_i = CAncPlaylistComponent::PlaylistIdxToSampleType(static_cast<int>(i), F.PlaylistsPerLink_UL);
    const IDMABuffer *pBuffer_X =
        pSlot->GetDMABufferByDataType(AncPlaylistIdxToBufQDataType(i, F.PlaylistsPerLink_UL));
    // An index without a sample type is negative and must be dropped before the shift. A buffer
    // that is missing or has a size of 0 counts as not carried.
    if (Sample_i >= 0 && pBuffer_X != nullptr && pBuffer_X->GetSize() != 0)
      Carried_ULL |= 1ull << Sample_i;
  }
  return Carried_ULL;
}
