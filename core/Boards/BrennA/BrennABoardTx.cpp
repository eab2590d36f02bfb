// The transmit side of the BrennA boards: output start, stop, configuration
// and preload, the audio byte count of a buffer, the sink's E-EDID and hot
// plug, the infoframe refusals the variants replace, and the transmit data
// path (driver properties, buffer information, frame accuracy, buffer
// filling).

#include "core/Boards/BrennA/BrennABoard.h"
#include "core/Boards/Common/DvHelpers.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/CoreColorConversion.h"
#include "core/Dv/DvConversions.h"
#include "core/Dv/DvRxStartRecord.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstring>
#include <iterator>

using namespace CBrennADrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace DvConversions_NS;

namespace {
// Bank and register read by TxReadyForFrameAccurate, which takes one bit per output from the word.
constexpr uint32_t BAR1 = 1, REG_FRAME_ACCURATE_READY = 376;
// Keeps the low eight bits without a range check, so -1 would become 255.
uint8_t ChannelOf(int Tx_i) { return static_cast<uint8_t>(Tx_i); }
} // namespace

// ---- Start, stop, configuration -----------------------------------------------------------------

// The start and the configuration write their exit line on every path out.
uint32_t CBrennABoard::DV_TxStart(int Tx_i, DV_TX_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  DBG_ENTER("");
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  uint32_t Error_UL = ZEPERR_NOERROR;
  _DV_TX_CHANNEL_START_PARAM Record_X{};
  // Each test protects the next. The matrix step needs the record that DvConvertTxStartParams has
  // filled, and the short circuit skips it when that conversion fails. Both failures end as
  // ZEPERR_BADARG. A missing driver has its own code here, whereas DV_RxStart reports it as an
  // invalid pointer.
  if (pParam_X == nullptr)
    Error_UL = ZEPERR_INVALIDPOINTER;
  else if (pDrvIF_X == nullptr)
    Error_UL = ZEPERR_INCOHERENTLIBSTATE;
  else if (!DvConvertTxStartParams(*pParam_X, &Record_X) || !DvHelpers_NS::FillTxCscMatrix(*pParam_X, &Record_X))
    Error_UL = ZEPERR_BADARG;
  else {
    // The start is issued without a CScpHold, unlike DV_TxSetVideoConfig.
    const uint32_t Status_UL = pDrvIF_X->Dv_Channel_Tx_Start(ChannelOf(Tx_i), Record_X);
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("%s fails (%08xh)", "GetDvDrvIF()->Dv_Channel_Tx_Start", Status_UL);
      Error_UL = Map(Status_UL);
    }
  }
  DBG_EXIT("");
  return Error_UL;
}

uint32_t CBrennABoard::DV_TxStop(int Tx_i) {
  ZEP_OPERATION;
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Status_UL = pDrvIF_X->Dv_Channel_Tx_Stop(ChannelOf(Tx_i), _DV_TX_CHANNEL_STOP_PARAM{});
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "GetDvDrvIF()->Dv_Channel_Tx_Stop", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// Does not check whether the output was started with preload; the driver's status is the only
// answer.
uint32_t CBrennABoard::DV_TxEngagePreload(int Tx_i) {
  ZEP_OPERATION;
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Status_UL = pDrvIF_X->Dv_Channel_Tx_Engage_Preload(ChannelOf(Tx_i));
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "GetDvDrvIF()->Dv_Channel_Tx_Engage_Preload", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// Encodings count from 1, so encoding 1 reads entry 0 and encoding 17 the last one. Values outside
// 1 to 17 give 0, which is also a value in the table, so 0 does not tell the caller that the
// encoding was unknown.
uint8_t CBrennABoard::GetColorProperty(uint32_t Encoding_UL) {
  static constexpr uint8_t PROPERTY[] = {0x10, 0x10, 0x11, 0x10, 0x11, 0x00, 0x01, 0x10, 0x10,
                                         0x10, 0x00, 0x10, 0x00, 0x10, 0x10, 0x10, 0x10};
  // The lower bound is tested before subtracting, since 0 - 1 would wrap to a huge index. The
  // upper bound follows the table's size if entries are added.
  return Encoding_UL >= 1 && Encoding_UL <= std::size(PROPERTY) ? PROPERTY[Encoding_UL - 1] : 0;
}

// Field names of the record are the controller's; the second horizontal
// word carries the front porch plus the sync width.
void CBrennABoard::ConvertTxConfig(const DV_TX_START_PARAM &P_X, _DV_TX_GET_CHANNEL_CONFIG *pC_X) {
  const _DVI_TIMING &T = P_X.Timing_X;
  _DV_TX_GET_CHANNEL_CONFIG &C = *pC_X;
  // Clears the caller's record first, so fields not set below read as 0.
  C = _DV_TX_GET_CHANNEL_CONFIG{};
  C.Progressive_UB = T.Interlaced ? 0 : 1;
  // Takes two steps, from the cable encoding to the library's colour space and from there to the
  // core's, because no direct conversion is used.
  C.ColorSpace_E = static_cast<_CORE_COLOR_SPACE>(ZEP2CORE_CS(DVI2ZEP_CS(P_X.CableColorEncoding_E)));
  C.Sampling_E = static_cast<_CORE_SAMPLING>(P_X.CableSampling_E);
  C.BitsPerComponent_E = static_cast<_CORE_BITS_PER_COMPONENT>(P_X.CableColorDepth_E);
  C.ColorEncoding_UB = GetColorProperty(P_X.CableColorEncoding_E);
  C.FrameRate_UB = static_cast<uint8_t>(T.Vfreq);
  C.Keyer_UB = 0;
  // With a front porch of 88 and a sync of 44 this gives 132.
  C.HorizontalBackPorch_UW = static_cast<uint16_t>(T.Hfp + T.Hsync);
  // What remains of the frame after the active lines, front porch and sync: 1125 - 1080 - 4 - 5 =
  // 36. The timing must be consistent, as a total smaller than the sum of its parts would produce
  // a meaningless 16-bit value.
  C.VerticalBackPorch_UW = static_cast<uint16_t>(T.Vtot - T.Vact - T.Vfp - T.Vsync);
  // Comes after the record is cleared, because the clearing would wipe the raster it fills in.
  DvFillTxConfigRaster(T, &C);
  C.Trailing_UB = 0;
}

uint32_t CBrennABoard::DV_TxSetVideoConfig(int Tx_i, DV_TX_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  DBG_ENTER("");
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  uint32_t Error_UL = ZEPERR_NOERROR;
  if (pParam_X == nullptr)
    Error_UL = ZEPERR_INVALIDPOINTER;
  else if (pDrvIF_X == nullptr)
    Error_UL = ZEPERR_INCOHERENTLIBSTATE;
  else {
    _DV_TX_GET_CHANNEL_CONFIG Config_X{};
    // Cannot fail and needs no hardware, so it is done before the hold is taken.
    ConvertTxConfig(*pParam_X, &Config_X);
    // Covers the driver call only and is released at the end of this block, before the exit line.
    // If the hold fails, its error is returned and nothing is configured.
    CScpHold Hold_X(*this);
    if ((Error_UL = Hold_X.Error()) == ZEPERR_NOERROR) {
      const uint32_t Status_UL = pDrvIF_X->Dv_Channel_Tx_SetConfig(ChannelOf(Tx_i), Config_X);
      if (Status_UL != DRV_STS_SUCCESS) {
        ZEP_ERROR("%s fails (%08xh)", "GetDvDrvIF()->Dv_Channel_Tx_SetConfig", Status_UL);
        Error_UL = Map(Status_UL);
      }
    }
  }
  DBG_EXIT("");
  return Error_UL;
}

// The byte count is tied to a buffer through pInfo_X, which goes to the driver unchanged. The
// output comes from the stream type by GetTxIdxEx and is cut to eight bits.
uint32_t CBrennABoard::DV_TxSetAudioByteCount(_BUFFER_INFO *pInfo_X, uint32_t StreamType_UL, uint32_t Bytes_UL) {
  ZEP_OPERATION;
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Tx_UL = GetTxIdxEx(StreamType_UL);
  return CallResult(__func__, "GetDvDrvIF()->Dv_Channel_Tx_Audio_SetByteCount",
                    pDrvIF_X->Dv_Channel_Tx_Audio_SetByteCount(static_cast<uint8_t>(Tx_UL), Bytes_UL, pInfo_X));
}

// ---- Sink ---------------------------------------------------------------------------------------

uint32_t CBrennABoard::DV_TxReadEDID(int Tx_i, uint8_t *pBuffer_UB, uint32_t *pSize_UL) {
  ZEP_OPERATION;
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  CScpHold Hold_X(*this);
  if (Hold_X.Error())
    return Hold_X.Error();
  // A busy E-EDID memory comes back as ZEPERR_TIMEOUT through EdidResult, and the hold lasts until
  // the read is finished.
  return EdidResult(__func__, pDrvIF_X->Dv_Tx_ReadEdid(ChannelOf(Tx_i), pBuffer_UB, pSize_UL), "GetDvDrvIF()->Dv_Tx_ReadEdid");
}

uint32_t CBrennABoard::DV_TxGetHpdState(int *pPlugged_i, uint64_t *pFirst_ULL, uint64_t *pSecond_ULL) {
  ZEP_OPERATION;
  if (pPlugged_i == nullptr || pFirst_ULL == nullptr || pSecond_ULL == nullptr) {
    ZEP_ERROR("Invalid pointer!");
    return ZEPERR_INVALIDPOINTER;
  }
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  uint32_t State_UL = 0;
  // The two 64-bit values are written by the driver directly into the caller's variables. The
  // state goes through State_UL, which starts at 0 and is copied out even when the call fails, so
  // the returned error must be checked before *pPlugged_i is used.
  const uint32_t Status_UL = pDrvIF_X->GetIHpdDrvIF()->IHpdDrvIF_GetHpdSate(&State_UL, pFirst_ULL, pSecond_ULL);
  *pPlugged_i = static_cast<int>(State_UL);
  return CallResult(__func__, "GetDvDrvIF()->GetIHpdDrvIF()->IHpdDrvIF_GetHpdSate", Status_UL);
}

// ---- Base refusals the variants replace ----------------------------------------------------------

uint32_t CBrennABoard::DV_TxSetAudioConfig(int, const _ZEP_DV_AUDIO_INFOFRAME &) {
  // As on the receive side, these refusals touch neither the driver nor their arguments; a variant
  // that supports a frame type overrides the method.
  ZEP_OPERATION;
  return RefuseDv("Set Audio info");
}
uint32_t CBrennABoard::DV_TxSetHDMIHDRInfo(int, _ZEP_DV_HDMI_HDR_INFOFRAME *, int) {
  ZEP_OPERATION;
  return RefuseDv("Set HDR infoframe");
}
uint32_t CBrennABoard::DV_TxSetHDMIVSInfo(int, _ZEP_DV_HDMI_VS_INFOFRAME *, int) {
  ZEP_OPERATION;
  return RefuseDv("Set VS infoframe");
}
uint32_t CBrennABoard::DV_TxSetHDMIAVIInfo(int, _ZEP_DV_HDMI_AVI_INFOFRAME *, int) {
  ZEP_OPERATION;
  return RefuseDv("Set AVI infoframe");
}
uint32_t CBrennABoard::DV_TxSetHDMIAudioInfo(int, _ZEP_DV_AUDIO_INFOFRAME *, int) {
  ZEP_OPERATION;
  return RefuseDv("Set Audio infoframe");
}

// ---- Transmit data path -------------------------------------------------------------------------

uint32_t CBrennABoard::FillTXDriverProperties(int Tx_i, uint32_t, uint32_t, uint32_t LowLatencyMode_UL, int,
                                              uint32_t FrameAccurate_UL, uint32_t, uint8_t) {
  ZEP_OPERATION;
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Of the eight parameters only the output, the frame accuracy and the low latency mode are used.
  // The driver takes frame accuracy before low latency, the reverse of this method's order, and
  // both are uint32_t, so a swap would compile unnoticed.
  const uint32_t Status_UL =
      pDrvIF_X->FillTxDriverProperties(static_cast<uint32_t>(Tx_i), FrameAccurate_UL, LowLatencyMode_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    // The message shows the converted error, not the raw driver status that the other methods log.
    const uint32_t Error_UL = Map(Status_UL);
    ZEP_ERROR("Call to %s fails (%08xh)", "GetBrennADrvIF()->FillTxDriverProperties", Error_UL);
    return Error_UL;
  }
  return ZEPERR_NOERROR;
}

// The queue description's buffer sizes (its words 11 to 66) go with every
// buffer pushed (as its words 3 to 58).
uint32_t CBrennABoard::UpdateTxBufferInfo(_BUFFER_INFO *pInfo_X, const BUFFERQUEUE_PARAM *pParam_X, uint32_t,
                                          uint32_t) {
  if (pInfo_X == nullptr || pParam_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // Stops the build if one of the two arrays changes size, which would make the copy below overrun
  // or fall short.
  static_assert(sizeof(pInfo_X->pBufferSize_UL) == sizeof(pParam_X->pBufferSize_UL), "56 words each");
  std::memcpy(pInfo_X->pBufferSize_UL, pParam_X->pBufferSize_UL, sizeof(pParam_X->pBufferSize_UL));
  return ZEPERR_NOERROR;
}

uint32_t CBrennABoard::TxReadyForFrameAccurate(uint32_t Type_UL, uint32_t Tx_UL) {
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  // Only type 1 can be ready, and only if the board supports frame accuracy for it. An unsupported
  // type, a missing driver and a failed register read all return 0, so a caller cannot tell them
  // from an output that is not ready yet.
  if (SupportsFrameAccuracyType(Type_UL) != 1 || Type_UL != 1 || pDrvIF_X == nullptr)
    return 0;
  uint32_t Value_UL = 0;
  if (pDrvIF_X->Register_Get(BAR1, REG_FRAME_ACCURATE_READY, &Value_UL) != DRV_STS_SUCCESS)
    return 0;
  // Picks the output's bit: with a value of 5, output 2 gives 1 and output 1 gives 0. The modulo
  // keeps the shift below 32, so output 33 reads bit 1.
  return (Value_UL >> (Tx_UL % 32)) & 1;
}

uint32_t CBrennABoard::GetBufferFilling(CBrdSlot *, uint32_t DataType_UL, uint32_t Rx_UL, uint32_t BufferHandle_UL,
                                        uint32_t *pFilling_UL, _BUFFER_INFO *pInfo_X) {
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The slot is not used; the buffer is identified by its handle and pInfo_X. Failures are
  // converted but not logged here.
  return Map(pDrvIF_X->GetBufferFilling(DataType_UL, static_cast<uint8_t>(Rx_UL), BufferHandle_UL, pFilling_UL,
                                        pInfo_X));
}

// Counterpart of GetBufferFilling for outputs, which takes no handle or buffer information. Any
// non-zero Last_i is passed to the driver as true.
uint32_t CBrennABoard::SetBufferFilling(CBrdSlot *, uint32_t DataType_UL, uint32_t Tx_UL, uint32_t Filling_UL,
                                        int Last_i) {
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Map(pDrvIF_X->SetBufferFilling(DataType_UL, static_cast<uint8_t>(Tx_UL), Filling_UL, Last_i != 0));
}
