/*
 * Drives the DV inputs and outputs of a QuarlG board by translating between the caller's
 * parameters and the driver's records. A start call converts its parameters into a zeroed record,
 * adds a colour matrix, checks the record against the supported combinations and only then passes
 * it to the driver. Detection runs the other way, from driver status to the caller's structure.
 * Methods that need the driver fetch its interface through the board at each call and report an
 * incoherent state, or a neutral value such as 0, when it is absent. Driver failures are logged
 * with their raw status and returned as mapped errors.
 */
#include "core/Boards/QuarlG/QuarlGDvBoard.h"
#include "core/Boards/Common/DvHelpers.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/CoreLowLatency.h"
#include "core/Boards/QuarlG/QuarlGBoard.h"
#include "core/Dv/DvConversions.h"
#include "core/Dv/DvRxStartRecord.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrv_RegistersMap.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDvDrvIF.h"

#include <chrono>
#include <thread>

// Every line of the DV companion, its traces too, names the companion's
// source without its extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "QuarlGDvBoard"

using namespace CQuarlGDrvIF_NS;
using namespace DvConversions_NS;
using namespace SkelDrvProtocol_NS;

namespace {

constexpr const char *SOURCE = "QuarlGDvBoard";
constexpr uint32_t BAR1 = 1, GSTS = 0x00;
// These are bit numbers and not masks, so the users shift the register right before testing bit 0.
constexpr uint32_t GSTS_GENLOCK_BIT = 14, GSTS_TX_CLOCK_READY_BIT = 13;
// Entry 0 is a placeholder: GetRxStatusReg finds channel 0's register through the model's register
// map and uses this table for channels 1 to 3 only.
constexpr uint32_t HDMI_RX_STS_BY_CHANNEL[4] = {0, 0x140, 0x180, 0x1C0};
// The model number for which the channel status has four items instead of one.
constexpr uint32_t MODEL_HDMI_ONLY = 99;

// One unknown property is enough to make a data format unusable for a start record.
bool IsUnknown(uint32_t Depth_UL, uint32_t Sampling_UL, uint32_t Space_UL) {
  return Depth_UL == CORE_BPC_UNKNOWN || Sampling_UL == CORE_SAMPLING_UNKNOWN || Space_UL == CORE_CS_UNKNOWN;
}

} // namespace

CQuarlGDrvIF *CQuarlGDvBoard::GetQuarlGDrvIF() const { return mpBoard_X->GetQuarlGDrvIF(); }
// Null when either the driver interface or its DV part is absent, so callers need only one test.
CQuarlGDvDrvIF *CQuarlGDvBoard::GetQuarlGDvDrvIF() const {
  CQuarlGDrvIF *pDrvIF_X = GetQuarlGDrvIF();
  return pDrvIF_X != nullptr ? pDrvIF_X->GetQuarlGDvDrvIF() : nullptr;
}
uint32_t CQuarlGDvBoard::Map(uint32_t Status_UL) const { return mpBoard_X->DrvSts2ZEPErr(Status_UL); }
// Without a driver interface the answer is false. The bit number must be below 32, since a wider
// shift of a 32-bit word is undefined.
bool CQuarlGDvBoard::HdmiWord(uint32_t Bit_UL) const {
  const CQuarlGDrvIF *pDrvIF_X = GetQuarlGDrvIF();
  return pDrvIF_X != nullptr && ((pDrvIF_X->GetBoardInfo().Info350_UL >> Bit_UL) & 1) != 0;
}

// ---- Capabilities -------------------------------------------------------------------------------
// The largest E-EDID the inputs take, as the DV sub-interface knows it.
uint32_t CQuarlGDvBoard::DV_MaxEDIDSizeValue() {
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  return pDv_X != nullptr ? pDv_X->Dv_Rx_GetMaxEdidSize() : 0;
}
uint32_t CQuarlGDvBoard::SupportsThumbnails() { return mpBoard_X->Capability(CQuarlGBoard::CAP_THUMBNAILS); }
uint32_t CQuarlGDvBoard::DV_GetCableBitSamplingSupportMask(uint32_t *pMask_UL) {
  if (pMask_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pMask_UL = 0xFFFFFFFF;
  return ZEPERR_NOERROR;
}
uint32_t CQuarlGDvBoard::DV_DetectGnlkSts(int32_t *pLocked_i) {
  CQuarlGDrvIF *pDrvIF_X = GetQuarlGDrvIF();
  if (pLocked_i == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Starting from zero makes the answer "not locked" if the read stores nothing. A register value
  // of 0x4000 has bit 14 set and gives 1.
  uint32_t Gsts_UL = 0;
  pDrvIF_X->Register_Get(BAR1, GSTS, &Gsts_UL);
  *pLocked_i = static_cast<int32_t>((Gsts_UL >> GSTS_GENLOCK_BIT) & 1);
  return ZEPERR_NOERROR;
}
bool CQuarlGDvBoard::DV_IsTXClockReady() {
  CQuarlGDrvIF *pDrvIF_X = GetQuarlGDrvIF();
  // Without a driver interface the word stays zero and the clock counts as not ready.
  // DV_TxSetVideoConfig polls this method while it waits for the clock.
  uint32_t Gsts_UL = 0;
  if (pDrvIF_X != nullptr)
    pDrvIF_X->Register_Get(BAR1, GSTS, &Gsts_UL);
  return ((Gsts_UL >> GSTS_TX_CLOCK_READY_BIT) & 1) != 0;
}
uint32_t CQuarlGDvBoard::DV_RxShift(int, int32_t, int32_t) {
  ZEP_OPERATION;
  // The display name can be null, and passing null for %s is undefined, hence the empty string in
  // its place.
  ZEP_ERROR_AS(SOURCE, "RX shift not supported on %s board\n", mpBoard_X->GetBoardDisplayName() ? mpBoard_X->GetBoardDisplayName() : "");
  return ZEPERR_NOTSUPPORTED;
}

// ---- Start records ------------------------------------------------------------------------------
int CQuarlGDvBoard::ConvertRxParamsForDrvIF(int, const DV_RX_START_PARAM &R_X, _DV_RX_CHANNEL_START_PARAM *pOut_X) {
  if (pOut_X == nullptr)
    return 0;
  // The fields are written straight into the caller's record, so a record that ends up refused is
  // still filled. The return value decides whether it may be used.
  _DV_RX_CHANNEL_START_PARAM &P = *pOut_X;
  const _CORE_DATA_FORMAT Format_E = static_cast<_CORE_DATA_FORMAT>(R_X.DataFormat_E);
  P.ChannelEnable_UL = 1;
  P.Padding_UL = 0;
  P.Reserved_UL = 0;
  P.LowLatencyMode_UL = R_X.LowLatencyMode_E;
  P.DecimationNumerator_UB = R_X.FrameDecimationNumerator_UB;
  P.DecimationDenominator_UB = R_X.FrameDecimationDenominator_UB;
  P.GraphicPadding_UL = R_X.GraphicPaddingActive_B;
  P.NoPaddingBigEndian_UL = Format_E == CORE_DF_YUV422_10_BE ? 1 : 0;
  P.Planar_UL = Core_DataFormatIsPlanar(Format_E) ? 1 : 0;
  P.ColorSampling_UL = Core_DataFormatToColorSampling(Format_E);
  P.ColorDepth_UL = Core_DataFormatToColorDepth(Format_E);
  P.ColorSpace_UL = Core_DataFormatToColorSpace(Format_E);
  // The cable's colour encoding and the buffer's colour space together decide whether a conversion
  // is needed. DV_RxStart reads the stored flag to know whether it must fill the matrix.
  int Csc_i = 0;
  const int Known_i = GetCscEnable(static_cast<_CORE_COLOR_ENCODING>(R_X.CableColorEncoding_E),
                                   static_cast<_CORE_COLOR_SPACE>(P.ColorSpace_UL), &Csc_i);
  P.CscEnable_i = Csc_i;
  P.DataFormat_UL = Format_E;
  P.PlanarMsbPadding_UL = static_cast<uint32_t>(Core_DataFormatIsPlanarMsb(Format_E));
  P.SetStatus_X.Value0_UB = static_cast<uint8_t>(R_X.Timing_X.Vfreq);
  P.SetStatus_X.Value1_UL = R_X.Timing_X.Hact;
  P.SetStatus_X.Value2_UL = R_X.Timing_X.Vact;
  // Fails when the encoding and colour space pair is not known, or when the data format has no
  // known depth, sampling or colour space.
  return Known_i && !IsUnknown(P.ColorDepth_UL, P.ColorSampling_UL, P.ColorSpace_UL) ? 1 : 0;
}

int CQuarlGDvBoard::ConvertTxParamsForDrvIF(int, const DV_TX_START_PARAM &R_X, _DV_TX_CHANNEL_START_PARAM *pOut_X) {
  // The null test comes first so that the shared converter is never called without a record.
  return pOut_X != nullptr && DvConvertTxStartParams(R_X, pOut_X) ? 1 : 0;
}

int CQuarlGDvBoard::ConvertTxParamsForChannelConfig(int, const DV_TX_START_PARAM *pR_X,
                                                    _DV_TX_GET_CHANNEL_CONFIG *pOut_X) {
  if (pR_X == nullptr || pOut_X == nullptr)
    return 0;
  const _DVI_TIMING &T = pR_X->Timing_X;
  _DV_TX_GET_CHANNEL_CONFIG &C = *pOut_X;
  const uint32_t Encoding_UL = pR_X->CableColorEncoding_E;
  C.Progressive_UB = T.Interlaced ? 0 : 1;
  // There is no direct mapping in use here: the cable encoding is turned into a ZEP colour space
  // first and then into the core one.
  C.ColorSpace_E = static_cast<_CORE_COLOR_SPACE>(ZEP2CORE_CS(DVI2ZEP_CS(Encoding_UL)));
  C.Sampling_E = static_cast<_CORE_SAMPLING>(pR_X->CableSampling_E);
  C.BitsPerComponent_E = static_cast<_CORE_BITS_PER_COMPONENT>(pR_X->CableColorDepth_E);
  // True for encodings 1 to 17 except 6, 11 and 13.
  const bool Flag_B = Encoding_UL <= 17 && Encoding_UL != 0 && Encoding_UL != 6 && Encoding_UL != 11 &&
                      Encoding_UL != 13;
  C.ColorEncoding_UB = Flag_B ? 1 : 0;
  // A Vfreq of 30 gives 60 for an interlaced timing and stays 30 for a progressive one. The result
  // has to fit in eight bits.
  C.FrameRate_UB = static_cast<uint8_t>(T.Interlaced ? T.Vfreq * 2 : T.Vfreq);
  C.Keyer_UB = static_cast<uint8_t>(pR_X->KeyerEnabled_UL);
  // The back porch is what remains of the line after the other parts. For 1920 active pixels in a
  // total of 2200, with a sync of 44 and a front porch of 88, it is 148.
  C.HorizontalBackPorch_UW = static_cast<uint16_t>(T.Htot - T.Hact - T.Hsync - T.Hfp);
  // An interlaced total is made even first and the rest is shared by two fields: 1125 lines become
  // 1124, less 1080 active and 2 * (2 + 5) is 30, so 15 per field. A progressive 1125 with porch 4
  // and sync 5 gives 36.
  C.VerticalBackPorch_UW = static_cast<uint16_t>(
      T.Interlaced ? ((T.Vtot & ~1u) - T.Vact - 2 * (T.Vfp + T.Vsync)) / 2 : T.Vtot - T.Vact - T.Vfp - T.Vsync);
  DvFillTxConfigRaster(T, &C);
  C.Trailing_UB = 0;
  return 1;
}

int CQuarlGDvBoard::RxParamsAreConsistent(_DV_RX_CHANNEL_START_PARAM R_X) {
  ZEP_OPERATION;
  // A wildcard for rows that accept every colour space.
  enum : uint32_t { ANY = 0xFF };
  // A row names one sampling and depth pair and up to two colour spaces that go with it. Rows with
  // a single space repeat it in the second column.
  struct ROW {
    uint32_t Sampling_UL, Depth_UL, Space_UL, OtherSpace_UL;
  };
  static constexpr ROW ROWS[] = {
      {CORE_SAMPLING_444, CORE_BPC_8, ANY, ANY},
      {CORE_SAMPLING_4444, CORE_BPC_8, ANY, ANY},
      {CORE_SAMPLING_422, CORE_BPC_8, CORE_CS_YUV, CORE_CS_ICTCP},
      {CORE_SAMPLING_420, CORE_BPC_8, CORE_CS_YUV, CORE_CS_YUV},
      {CORE_SAMPLING_422, CORE_BPC_10, CORE_CS_YUV, CORE_CS_ICTCP},
      {CORE_SAMPLING_4444, CORE_BPC_16, ANY, ANY},
      {CORE_SAMPLING_422, CORE_BPC_16, CORE_CS_YUV, CORE_CS_YUV},
      {CORE_SAMPLING_444, CORE_BPC_10, CORE_CS_YUV, CORE_CS_RGB},
  };
  // No padded layout is accepted, whatever its format. Otherwise one matching row is enough: 4:2:2
  // at 10 bits passes with YUV or ICTCP, while the same pair with RGB matches nothing and is
  // logged.
  if (R_X.Padding_UL == 0)
    for (const ROW &Row_X : ROWS)
      if (Row_X.Sampling_UL == R_X.ColorSampling_UL && Row_X.Depth_UL == R_X.ColorDepth_UL &&
          (Row_X.Space_UL == ANY || Row_X.Space_UL == R_X.ColorSpace_UL || Row_X.OtherSpace_UL == R_X.ColorSpace_UL))
        return 1;
  ZEP_ERROR_AS(SOURCE, "Unsupported combination (padding %d, color space %d, color sampling %08xh, color depth %08xh)\n",
               static_cast<int>(R_X.Padding_UL), static_cast<int>(R_X.ColorSpace_UL), R_X.ColorSampling_UL,
               R_X.ColorDepth_UL);
  return 0;
}

int CQuarlGDvBoard::TxParamsAreConsistent(_DV_TX_CHANNEL_START_PARAM R_X, int Channel_i) {
  // Only output channel 3 is restricted. The others pass here without a look at the record.
  if (Channel_i != 3)
    return 1;
  // Channel 3 takes a single raster, 1280x800 progressive at 60, with 8-bit RGB buffers of 24 or
  // 32 bits. Every condition must hold, so a Vfreq of 59 is refused.
  const _DVI_TIMING &T = R_X.Timing_X;
  return R_X.ColorSpace_UL == CORE_CS_RGB && !T.Interlaced && T.Hact == 1280 && T.Vact == 800 && T.Vfreq == 60 &&
                 R_X.ColorDepth_UL == CORE_BPC_8 &&
                 (R_X.DataFormat_UL == CORE_DF_RGB_32 || R_X.DataFormat_UL == CORE_DF_RGB_24) &&
                 (R_X.ColorSampling_UL == CORE_SAMPLING_4444 || R_X.ColorSampling_UL == CORE_SAMPLING_444)
             ? 1
             : 0;
}

// ---- Start and stop -----------------------------------------------------------------------------
uint32_t CQuarlGDvBoard::DV_RxStart(int Rx_i, DV_RX_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  DBG_ENTER("");
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  uint32_t Result_UL = ZEPERR_NOERROR;
  // Zeroed, so the matrix stays all zero when no conversion is enabled.
  _DV_RX_CHANNEL_START_PARAM Record_X{};
  if (pParam_X == nullptr) {
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (pDv_X == nullptr || Rx_i < 0) {
    Result_UL = ZEPERR_INCOHERENTLIBSTATE;
  } else if (!ConvertRxParamsForDrvIF(Rx_i, *pParam_X, &Record_X)) {
    // Conversion has to come before the matrix and the consistency check, because both work on the
    // record it fills.
    Result_UL = ZEPERR_BADARG;
  } else if (Record_X.CscEnable_i &&
             !DV_FillCscMatrixIn(static_cast<_CORE_COLOR_ENCODING>(pParam_X->CableColorEncoding_E),
                                 pParam_X->Timing_X.Hact > 1279,
                                 static_cast<_CORE_COLOR_SPACE>(Record_X.ColorSpace_UL), &Record_X.CscMatrix_X)) {
    // Reached when a conversion is enabled but no matrix can be filled for it. The width flag
    // given to the matrix helper changes at 1280: a width of 1279 clears it and 1280 sets it.
    Result_UL = ZEPERR_BADARG;
  } else if (!RxParamsAreConsistent(Record_X)) {
    Result_UL = ZEPERR_BADARG;
  } else {
    // Negative indexes were refused above, because this cast would turn -1 into channel 255.
    const uint32_t Status_UL = pDv_X->Dv_Channel_Rx_Start(static_cast<uint8_t>(Rx_i), Record_X);
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR_AS(SOURCE, "%s fails (%08xh)\n", "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->Dv_Channel_Rx_Start",
                   Status_UL);
      Result_UL = Map(Status_UL);
    }
  }
  DBG_EXIT("");
  return Result_UL;
}

uint32_t CQuarlGDvBoard::DV_RxStop(int Rx_i) {
  ZEP_OPERATION;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pDv_X == nullptr || Rx_i < 0)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The stop record carries no options, so a zeroed one is passed.
  const uint32_t Status_UL = pDv_X->Dv_Channel_Rx_Stop(static_cast<uint8_t>(Rx_i), _DV_RX_CHANNEL_STOP_PARAM{});
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR_AS(SOURCE, "%s fails (%08xh)\n", "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->Dv_Channel_Rx_Stop", Status_UL);
  return Map(Status_UL);
}

uint32_t CQuarlGDvBoard::DV_TxSetVideoConfig(int Tx_i, DV_TX_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pParam_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pDv_X == nullptr || Tx_i < 0)
    return ZEPERR_INCOHERENTLIBSTATE;
  _DV_TX_GET_CHANNEL_CONFIG Config_X{};
  // The result can be ignored: this conversion fails only on null pointers, and both are known to
  // be valid here.
  ConvertTxParamsForChannelConfig(Tx_i, pParam_X, &Config_X);
  const uint32_t Status_UL = pDv_X->Dv_Channel_Tx_SetConfig(static_cast<uint8_t>(Tx_i), Config_X);
  // Success is judged on the mapped error and not on the raw status, unlike in the other methods.
  if (const uint32_t Error_UL = Map(Status_UL)) {
    ZEP_ERROR_AS(SOURCE, "%s fails (%08xh)\n", "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->Dv_Channel_Tx_SetConfig",
                 Status_UL);
    return Error_UL;
  }
  // Boards that configure their clock at once are finished here. The others have to wait until the
  // transmit clock reports ready.
  if (!mpBoard_X->HasDeferredClockConfiguration())
    return ZEPERR_NOERROR;
  // Ready only counts while budget remains.
  const auto Deadline_X = std::chrono::steady_clock::now() + std::chrono::milliseconds(TX_CLOCK_TIMEOUT_MS);
  // The steady clock keeps the wait independent of changes to the system time. The deadline is
  // tested before the register, so if it passes during the 10 ms sleep the answer is a timeout
  // without another read. The configuration has already been sent to the driver by then.
  while (std::chrono::steady_clock::now() < Deadline_X) {
    if (DV_IsTXClockReady())
      return ZEPERR_NOERROR;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ZEPERR_TIMEOUT;
}

uint32_t CQuarlGDvBoard::DV_TxStart(int Tx_i, DV_TX_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  DBG_ENTER("");
  if (pParam_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  uint32_t Result_UL = ZEPERR_NOERROR;
  _DV_TX_CHANNEL_START_PARAM Record_X{};
  if (pDv_X == nullptr || Tx_i < 0) {
    Result_UL = ZEPERR_INCOHERENTLIBSTATE;
  } else if (!ConvertTxParamsForDrvIF(Tx_i, *pParam_X, &Record_X) ||
             !DvHelpers_NS::FillTxCscMatrix(*pParam_X, &Record_X) || !TxParamsAreConsistent(Record_X, Tx_i)) {
    // The three steps run in order and stop at the first failure: the record is converted, then
    // completed with its matrix, then checked for the channel. Nothing has reached the driver when
    // one of them refuses.
    Result_UL = ZEPERR_BADARG;
  } else {
    const uint32_t Status_UL = pDv_X->Dv_Channel_Tx_Start(static_cast<uint8_t>(Tx_i), Record_X);
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR_AS(SOURCE, "%s fails (%08xh)\n", "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->Dv_Channel_Tx_Start",
                   Status_UL);
      Result_UL = Map(Status_UL);
    }
  }
  DBG_EXIT("");
  return Result_UL;
}

uint32_t CQuarlGDvBoard::DV_TxStop(int Tx_i) {
  ZEP_OPERATION;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pDv_X == nullptr || Tx_i < 0)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Status_UL = pDv_X->Dv_Channel_Tx_Stop(static_cast<uint8_t>(Tx_i), _DV_TX_CHANNEL_STOP_PARAM{});
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR_AS(SOURCE, "%s fails (%08xh)\n", "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->Dv_Channel_Tx_Stop", Status_UL);
  return Map(Status_UL);
}

uint32_t CQuarlGDvBoard::DV_TxEngagePreload(int Tx_i) {
  ZEP_OPERATION;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pDv_X == nullptr || Tx_i < 0)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Takes no record: the channel index is all that is passed on.
  const uint32_t Status_UL = pDv_X->Dv_Channel_Tx_Engage_Preload(static_cast<uint8_t>(Tx_i));
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR_AS(SOURCE, "%s fails (%08xh)\n", "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->Dv_Channel_Tx_Engage_Preload",
                 Status_UL);
  return Map(Status_UL);
}

uint32_t CQuarlGDvBoard::DV_RxEnableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) {
  ZEP_OPERATION;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pParam_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pDv_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The driver's mask holds the caller's three data types one bit higher, so 5 (binary 101)
  // becomes 10 (binary 1010). Higher bits from the caller are dropped, and the driver's bit 0 is
  // never set from here.
  const uint32_t Status_UL = pDv_X->Channel_DvRx_EnableDataType(Rx_i, (pParam_X->DataTypes_UL & 7) * 2);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR_AS(SOURCE, "%s fails (%08xh)\n", "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->Channel_DvRx_EnableDataType",
                 Status_UL);
  return Map(Status_UL);
}
uint32_t CQuarlGDvBoard::DV_RxDisableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) {
  ZEP_OPERATION;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pParam_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pDv_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The same shift as in DV_RxEnableDataType. The two must stay alike, or a type enabled there
  // could not be disabled here.
  const uint32_t Status_UL = pDv_X->Channel_DvRx_DisableDataType(Rx_i, (pParam_X->DataTypes_UL & 7) * 2);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR_AS(SOURCE, "%s fails (%08xh)\n", "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->Channel_DvRx_DisableDataType",
                 Status_UL);
  return Map(Status_UL);
}

// ---- Detection and status -----------------------------------------------------------------------
uint32_t CQuarlGDvBoard::DV_RxDetectMode(int Rx_i, uint32_t *pMode_UL) {
  ZEP_OPERATION;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pMode_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pDv_X == nullptr || Rx_i < 0)
    return ZEPERR_INCOHERENTLIBSTATE;
  int Locked_i = 0;
  uint32_t Mode_UL = 0;
  const uint32_t Status_UL = pDv_X->Dv_Channel_Rx_GetMode(static_cast<uint8_t>(Rx_i), &Locked_i, &Mode_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS(SOURCE, "%s fails (%08xh)\n", "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->Dv_Channel_Rx_GetMode",
                 Status_UL);
    return Map(Status_UL);
  }
  // The driver call can succeed with no usable signal on the input. This is returned as its own
  // error, and the caller's mode is left unchanged.
  if (!Locked_i) {
    DBG_INFO("Bad input signal\n");
    return ZEPERR_BADINPUTSIGNAL;
  }
  *pMode_UL = DVI2ZEP_DviMode(Mode_UL);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlGDvBoard::DV_RxDetectDigitalInfo(int Rx_i, DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) {
  ZEP_OPERATION;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pInfo_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pDv_X == nullptr || Rx_i < 0)
    return ZEPERR_INCOHERENTLIBSTATE;
  _DV_RX_GET_CHANNEL_STATUS S_X{};
  const uint32_t Status_UL = pDv_X->Dv_Channel_Rx_GetStatus(static_cast<uint8_t>(Rx_i), &S_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS(SOURCE, "%s fails (%08xh)\n", "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->Dv_Channel_Rx_GetStatus",
                 Status_UL);
    return Map(Status_UL);
  }
  // Checked before anything is copied, so without a signal the caller's structure keeps its old
  // contents.
  if (!S_X.SignalPresent_UB)
    return ZEPERR_BADINPUTSIGNAL;
  pInfo_X->RefreshRate_f = static_cast<float>(S_X.RefreshRate_UB);
  pInfo_X->Interlaced_B = S_X.ScanFlags_UB & 1;
  pInfo_X->Width_UL = S_X.ActiveWidth_UW;
  pInfo_X->Height_UL = S_X.ActiveHeight_UW;
  pInfo_X->TotalWidth_UL = S_X.HorizontalTotal_UW;
  pInfo_X->TotalHeight_UL = S_X.VerticalTotal_UW;
  pInfo_X->Sampling_E = S_X.Sampling_E;
  pInfo_X->BitsPerComponent_E = S_X.BitsPerComponent_E;
  // Only the low 16 bits of each porch word are taken. The four entries are horizontal porch and
  // sync width, then vertical porch and sync width.
  pInfo_X->pTiming_UL[0] = S_X.HorizontalPorches_UL & 0xFFFF;
  pInfo_X->pTiming_UL[1] = S_X.HorizontalSyncWidth_UW;
  pInfo_X->pTiming_UL[2] = S_X.VerticalPorches_UL & 0xFFFF;
  pInfo_X->pTiming_UL[3] = S_X.VerticalSyncWidth_UW;
  pInfo_X->pWords_UL[0] = S_X.HorizontalPolarity_UL;
  pInfo_X->pWords_UL[1] = S_X.VerticalPolarity_UL;
  // Scaled down by a million: 148500000 becomes 148.5.
  pInfo_X->PxlClk_d = S_X.PixelClock_UL / 1000000.0;
  // The general fields are already filled here, so an error from this last step leaves them set.
  return DV_RxDetectInterfaceDependantDigitalInfo(Rx_i, pInfo_X);
}

uint32_t CQuarlGDvBoard::DV_RxDetectInterfaceDependantDigitalInfo(int Rx_i, DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) {
  if (pInfo_X == nullptr)
    return ZEPERR_BADARG;
  // Defaults that stand unless the link query below succeeds or a query turns out not to be
  // implemented.
  pInfo_X->DualLink_B = 0;
  pInfo_X->PhysicalCoding_UL = 2;
  // The 3D mode, the colour encoding and the link status are asked in turn, each only if the one
  // before succeeded. The first error ends the chain and is the one judged at the end.
  uint32_t Error_UL = DV_Get3DMode(Rx_i, &pInfo_X->Mode3D_UL);
  _CORE_COLOR_ENCODING Encoding_E = static_cast<_CORE_COLOR_ENCODING>(pInfo_X->ColorEncoding_E);
  if (Error_UL == ZEPERR_NOERROR && (Error_UL = DV_GetColorEncoding(Rx_i, &Encoding_E)) == ZEPERR_NOERROR)
    pInfo_X->ColorEncoding_E = Encoding_E;
  if (Error_UL == ZEPERR_NOERROR) {
    _DV_HDMI_RX_GET_LINK_STATUS Link_X{};
    if ((Error_UL = DV_GetRXHDMILinkStatus(static_cast<uint32_t>(Rx_i), &Link_X)) == ZEPERR_NOERROR) {
      pInfo_X->PhysicalCoding_UL = Link_X.Coding_UL;
      pInfo_X->FrlLaneCount_UB = Link_X.LaneCount_UB;
      pInfo_X->FrlLinkSpeed_UL = Link_X.LinkRate_UL;
    }
  }
  // A query that is not implemented is not a failure of detection: the link fields are cleared and
  // success is returned. This holds for all three queries, so if the 3D query is the one missing,
  // the encoding and the link are not asked for.
  if (Error_UL == ZEPERR_NOTIMPLEMENTED) {
    pInfo_X->PhysicalCoding_UL = 0;
    pInfo_X->FrlLaneCount_UB = 0;
    pInfo_X->FrlLinkSpeed_UL = 0;
    return ZEPERR_NOERROR;
  }
  return Error_UL;
}

uint32_t CQuarlGDvBoard::GetRxStatusReg(int Channel_i) {
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  CQuarlGDrvIF *pDrvIF_X = GetQuarlGDrvIF();
  // The upper limit protects the cast below, which would turn 256 into channel 0. The driver
  // interface needs no test of its own, as the DV part is reached through it.
  if (pDv_X == nullptr || Channel_i < 0 || Channel_i > 0xFF)
    return 0;
  // The register is chosen by the shifted index and not by the caller's. The limit of 3 keeps it
  // inside the four-entry table.
  const uint8_t s = pDv_X->GetShiftedChanIdx(static_cast<uint8_t>(Channel_i));
  if (s > 3)
    return 0;
  const uint32_t M = pDv_X->Model();
  uint32_t Value_UL = 0;
  if (s == 0)
    pDrvIF_X->Register_Get(QUARLG_BAR(M, HDMI_RX_STS), QUARLG_OFFSET(M, HDMI_RX_STS), &Value_UL);
  else
    pDrvIF_X->Register_Get(BAR1, HDMI_RX_STS_BY_CHANNEL[s], &Value_UL);
  return Value_UL;
}

uint32_t CQuarlGDvBoard::DV_RxGetChannelStatus(int Rx_i, DV_RX_CHANNEL_STATUS *pStatus_X) {
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pStatus_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pDv_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // An invalid channel reads as 0 here, which gives "not locked" in item 0 and still returns
  // success.
  const uint32_t v = GetRxStatusReg(Rx_i);
  const uint32_t M = pDv_X->Model();
  pStatus_X->pItem_X[0] = {(v & QUARLG_MASK(M, HDMI_RX_STS_LOCKED)) != 0 ? 1u : 0u, 1, {}};
  // Item 2 is the inverse of its bit. A register value of 0x80000040 gives 1 for item 1, 0 for
  // item 2 because bit 6 is set, and 0 for item 3.
  if (M == MODEL_HDMI_ONLY) {
    pStatus_X->pItem_X[1] = {(v >> 31) & 1, 1, {}};
    pStatus_X->pItem_X[2] = {((v >> 6) & 1) ^ 1, 1, {}};
    pStatus_X->pItem_X[3] = {(v >> 7) & 1, 1, {}};
  }
  return ZEPERR_NOERROR;
}

DV_RX_CHANNEL_STATUS CQuarlGDvBoard::DV_RxGetSupportedChannelStatuses() {
  DV_RX_CHANNEL_STATUS Status_X{};
  // Item 0 is supported on every model, even when the DV sub-interface is absent. The items marked
  // here must match those that DV_RxGetChannelStatus fills, so change both together.
  Status_X.pItem_X[0] = {1, 1, {}};
  const CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pDv_X != nullptr && pDv_X->Model() == MODEL_HDMI_ONLY)
    for (uint32_t k = 1; k < 4; ++k)
      Status_X.pItem_X[k] = {1, 1, {}};
  return Status_X;
}
