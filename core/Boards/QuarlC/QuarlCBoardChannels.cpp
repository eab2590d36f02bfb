// The SDI channels of the QuarlC board: the extension's start, stop and
// status records turned into the driver interface's channel records, and
// the slot buffers. The buffer-queue description of a stream is not built
// yet on this board: streams are refused when they describe their queue.

#include "core/Boards/QuarlC/QuarlCBoard.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiPayloadId.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstring>

using namespace CQuarlCDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t PROC_MODE_RAW = 0x02000000;

// Bytes of one line of active pixels in a packing; all ones when not
// representable.
uint32_t LineBytes(uint32_t Packing_UL, uint32_t Pixels_UL, uint32_t Lines_UL) {
  _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(Packing_UL);
  uint8_t Bytes_UB = 0, Pixels_UB = 0;
  Core_GetDataFormatFactors(Format_E, &Bytes_UB, &Pixels_UB);
  const uint32_t All_UL = Pixels_UL * Lines_UL;
  if (Pixels_UB == 0 || Lines_UL == 0 || All_UL % Pixels_UB != 0)
    return 0xFFFFFFFF;
  return All_UL / Pixels_UB * Bytes_UB / Lines_UL;
}

} // namespace

uint32_t CQuarlCBoard::SDI_FillBufQParam(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                         uint32_t, uint32_t, uint32_t, BUFFERQUEUE_PARAM *, BUFFERQUEUE_PARAM *,
                                         uint32_t, uint32_t) {
  ZEP_ERROR("The buffer queues of this board are not available yet");
  return ZEPERR_NOTIMPLEMENTED;
}

uint32_t CQuarlCBoard::SDI_RxStart(uint32_t Rx_UL, const SDI_RX_START_PARAM *P) {
  if (!mpDrvIF_X || P == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const SDI_VIDEOSTD Std_E = ZEP2SDI_VideoStd(P->VideoStd_E, 0);
  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = SDI_GetVidStdCharacteristics(Std_E, P->ThreeGOver2HDLinks_B != 0);
  RX_CHANNEL_START_PARAM R_X = {};
  R_X.VideoStd_E = static_cast<uint32_t>(Std_E);
  R_X.DataType_UL = 1;
  R_X.DataFormat_E = P->ProcMode_UL == PROC_MODE_RAW ? static_cast<uint32_t>(CORE_DF_YUV422_10)
                                                     : static_cast<uint32_t>(ZEP2CORE_BufferPacking(P->BufferPacking_E));
  R_X.Scenario_E = static_cast<uint32_t>(ZEPInterfaceToScenario(P->Interface_E));
  R_X.LowLatencyMode_UL = P->LowLatencyMode_E;
  R_X.ThreeGOverTwoHdLinks_B = P->ThreeGOver2HDLinks_B;
  const uint32_t Line_UL = LineBytes(P->BufferPacking_E, pRow_X->ActiveSamples, pRow_X->ActiveLines);
  uint32_t F = 0;
  if (P->Coupled4K_B)
    F |= RXF_4K_COUPLED;
  else if (P->Coupled_B)
    F |= RXF_COUPLED;
  if (P->VBI10Bits_B)
    F |= RXF_10BIT_VBI;
  if ((P->FieldMerge_B || P->LinePadding_UL) && (Line_UL == 0xFFFFFFFF || Line_UL % 64 != 0))
    F |= RXF_LINE_PADDING;
  if (P->CheckCrcSwitchingLine_B)
    F |= RXF_CRC_LINE;
  if (IsTicoInterface(P->Interface_E))
    F |= RXF_TICO;
  if (P->RecoverFromOutOfRange_B == 1)
    F |= RXF_RECOVER_RANGE;
  if (P->RecoverFromSync_B == 1)
    F |= RXF_RECOVER_SYNC;
  if (P->RecoverFromLineNb_B == 1)
    F |= RXF_RECOVER_LINE;
  if (P->Delay_UL != 0)
    F |= RXF_DELAY | (P->Delay_UL & 0xF) << 16;
  R_X.Flags_UL = F;
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_Start(static_cast<uint8_t>(Rx_UL), &R_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Start reception channel fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::SDI_TxStart(uint32_t Tx_UL, const SDI_TX_START_PARAM *P) {
  if (!mpDrvIF_X || P == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (Tx_UL >= QUARLC_NB_CHANNELS)
    return ZEPERR_BADARG;
  const bool Test_B = mpShared_X && mpShared_X->pTxOutputMode_E[Tx_UL] == ZEP_OUTPUT_TEST;
  TX_CHANNEL_START_PARAM T_X = {};
  T_X.FrameAccurateStart_B = P->FrameAccurate_B;
  T_X.VideoStd_E = static_cast<uint32_t>(ZEP2SDI_VideoStd(P->VideoStd_E, P->ClkDiv_E));
  T_X.DataType_UL = Test_B ? 17u : static_cast<uint32_t>(ZEP2SDI_ProcMode(P->ProcMode_UL));
  T_X.DataFormat_E = T_X.DataType_UL == 9 ? static_cast<uint32_t>(CORE_DF_YUV422_10)
                                          : static_cast<uint32_t>(ZEP2CORE_BufferPacking(P->BufferPacking_E));
  T_X.InsertSt352_B = P->Genlocked_B;
  uint32_t F = 0;
  if (P->ComputeCrc_B == 0)
    F |= TXF_NO_CRC;
  if (P->InsertSmpte352_B)
    F |= TXF_GENLOCKED;
  if (P->Clamping_B == 0)
    F |= TXF_CLAMPING_OFF;
  if (P->Coupled4K_B)
    F |= TXF_4K_COUPLED;
  else if (P->Coupled_B)
    F |= TXF_COUPLED;
  if (P->NoChromaOnKey_B)
    F |= TXF_NO_CHROMA_ON_KEY;
  if (IsTicoInterface(P->Interface_E))
    F |= TXF_TICO;
  T_X.Flags_UL = F;
  T_X.GenlockIndex_UL = P->GnlkIdx_UL;
  T_X.HwProcessing_B = P->ThroughKeyer_B;
  T_X.Preload_B = P->Preload_UL;
  T_X.Scenario_E = static_cast<uint32_t>(ZEPInterfaceToScenario(P->Interface_E));
  T_X.LowLatencyMode_UL = P->LowLatencyMode_E;
  T_X.BoardModel_UL = GetBoardModelULong();
  T_X.NbLinks_UL = P->NbChannels_UL;
  T_X.TransferCharacteristics_E = static_cast<uint32_t>(ZEP2SDI_TransChara(static_cast<int32_t>(P->TransChara_E)));
  T_X.Colorimetry_E = static_cast<uint32_t>(ZEP2SDI_Colorimetry(static_cast<int32_t>(P->Colorimetry_E)));
  T_X.SignalPacking_E = static_cast<uint32_t>(ZEP2SDI_SignalPacking(static_cast<int32_t>(P->SignalPacking_E)));
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiTx_Start(static_cast<uint8_t>(Tx_UL), &T_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Start transmission channel fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  if (mpShared_X) {
    switch (T_X.DataType_UL) {
    case 7: mpShared_X->pTxProcessingKind_UL[Tx_UL] = 1; break;
    case 17: mpShared_X->pTxProcessingKind_UL[Tx_UL] = 2; break;
    case 3: mpShared_X->pTxProcessingKind_UL[Tx_UL] = 3; break;
    case 5: mpShared_X->pTxProcessingKind_UL[Tx_UL] = 5; break;
    case 9: mpShared_X->pTxProcessingKind_UL[Tx_UL] = 7; break;
    default: break;
    }
  }
  return ZEPERR_NOERROR;
}

namespace {
CHANNEL_STOP_PARAM StopRecord(const SDI_STOP_PARAM *P) {
  CHANNEL_STOP_PARAM S_X = {};
  if (P != nullptr)
    S_X = {P->Coupled_B, P->Coupled4K_B, P->Merged4K_B, P->ThreeGOver2HDLinks_B, P->Level3GB_B, P->LowLatency_B,
           P->DelayLine_B};
  return S_X;
}
} // namespace

uint32_t CQuarlCBoard::SDI_RxStop(uint32_t Rx_UL, const SDI_STOP_PARAM *P) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  const CHANNEL_STOP_PARAM S_X = StopRecord(P);
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_Stop(static_cast<uint8_t>(Rx_UL), &S_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlCDrvIF()->Channel_SdiRx_Stop fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::SDI_TxStop(uint32_t Tx_UL, const SDI_STOP_PARAM *P) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  const CHANNEL_STOP_PARAM S_X = StopRecord(P);
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiTx_Stop(static_cast<uint8_t>(Tx_UL), &S_X);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  if (mpShared_X && Tx_UL < 12)
    mpShared_X->pTxProcessingKind_UL[Tx_UL] = 0;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::SDI_RxGetStatus(uint32_t Rx_UL, SDI_RX_STATUS *pStatus_X) {
  if (!mpDrvIF_X || pStatus_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pStatus_X = SDI_RX_STATUS();
  QuarlC_SDI_RX_STATUS D_X = {};
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_GetStatus(static_cast<uint8_t>(Rx_UL), &D_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Cannot detect RX%d standard (%08xh)", Rx_UL, Status_UL);
    return Map(Status_UL);
  }
  pStatus_X->Flag7_B = D_X.Bit20_B;
  pStatus_X->Present_B = D_X.Locked_B;
  if (!D_X.Locked_B)
    return ZEPERR_NOERROR;
  int32_t Div_i = 2;
  const int32_t Std_i = SDI2ZEP_VideoStd(static_cast<SDI_VIDEOSTD>(D_X.VideoStd_E), &Div_i);
  if (Std_i >= 0) {
    pStatus_X->VideoStd_E = static_cast<uint32_t>(Std_i);
    pStatus_X->ClkDiv_E = static_cast<uint32_t>(Div_i);
  }
  const uint32_t S = D_X.Scenario_E;
  pStatus_X->Interface_E = ScenarioToZEPInterface(static_cast<SDI_SCENARIO>(S));
  pStatus_X->Flag3_B = D_X.Bit24_B;
  pStatus_X->Level3GB_B = S == 3 || S == 4 || S == 8 || S == 14 || S == 15;
  pStatus_X->TwoLinks_B = S == 6 || S == 8;
  pStatus_X->FourLinks_B = S >= 12 && S <= 15;
  pStatus_X->State0_B = D_X.LinkAssign_UL == 0;
  pStatus_X->State1_B = D_X.LinkAssign_UL == 1;
  pStatus_X->State2_B = D_X.LinkAssign_UL == 2;
  pStatus_X->State3_B = D_X.LinkAssign_UL == 3;
  pStatus_X->TransChara_E = static_cast<uint32_t>(SDI2ZEP_TransChara(static_cast<int32_t>(D_X.TransferCharacteristics_E)));
  pStatus_X->Colorimetry_E = static_cast<uint32_t>(SDI2ZEP_Colorimetry(static_cast<int32_t>(D_X.Colorimetry_E)));
  pStatus_X->SignalPacking_E = static_cast<uint32_t>(SDI2ZEP_SignalPacking(static_cast<int32_t>(D_X.SignalPacking_E)));
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::SDI_GetSlotBuffer(CBrdSdiSlot *pSlot, uint32_t, uint8_t **, uint32_t *, uint32_t, uint32_t) {
  return pSlot == nullptr ? ZEPERR_INVALIDPOINTER : ZEPERR_NOTIMPLEMENTED;
}

uint32_t CQuarlCBoard::SetTxOutput(int Tx_i, uint32_t Mode_UL) {
  if (Tx_i < 0 || Tx_i >= 12 || !mpShared_X || !mpDrvIF_X)
    return ZEPERR_BADARG;
  mpShared_X->pTxOutputMode_E[Tx_i] = Mode_UL;
  if (Tx_i < 8) {
    const uint32_t Source_UL = Mode_UL == ZEP_OUTPUT_TEST ? 2 : mpShared_X->pTxProcessingKind_UL[Tx_i] & 0xF;
    uint32_t Value_UL = 0;
    mpDrvIF_X->ShadowReg32_SetMsk(QUARLC_SHADOW_TX_CMD_0 + Tx_i, Source_UL, 0xF, &Value_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::GetSlotHardwareTimeStamp(CBrdSlot *, int64_t *, uint32_t *pFrequency_UL) {
  if (pFrequency_UL)
    *pFrequency_UL = 27000000;
  return ZEPERR_NOTIMPLEMENTED;
}
uint32_t CQuarlCBoard::GetSlotRXSubframeIndex(CBrdSlot *, uint32_t *) { return ZEPERR_NOTIMPLEMENTED; }

uint32_t CQuarlCBoard::FillTXDriverProperties(int Tx_i, uint32_t, uint32_t Rx_UL, uint32_t LowLatencyMode_UL, int,
                                              uint32_t NoPrefill_UL, uint32_t Options_UL, uint8_t) {
  if (!mpDrvIF_X || Tx_i < 0)
    return ZEPERR_BADARG;
  const uint32_t Status_UL = mpDrvIF_X->FillTXDriverProperties(static_cast<uint8_t>(Tx_i), Rx_UL, LowLatencyMode_UL,
                                                               Options_UL, NoPrefill_UL, 0);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CQuarlCDrvIF::FillTXDriverProperties fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}
