// The SDI channels of a QuarlF board: each board-level channel goes to the
// device that serves it, at its index there.

#include "core/Boards/QuarlF/QuarlFBoard.h"
#include "core/Boards/QuarlCommon/SdiChannelHelpers.h"
#include "kernel/core/QuarlBufferInfo.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiPayloadId.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Components/IAncPlaylistComponent.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/BrdSdiStream.h"
#include "driver/SkelDrv/DrvIFCommon/DMABuffer.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

#include <cstring>

using namespace CQuarlFDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// Carries SDI channel requests from board numbering to the device that serves the channel.
// GetDrvIF takes a direction (1 receive, 0 transmit) and a board channel, and yields the driver
// interface plus the local index that the driver calls expect; a null interface mostly ends the
// call as a bad argument. Starts convert the caller's parameters into a driver record and check it
// before the driver sees it, and driver failures come back through Map. Transmit calls also keep
// the processing code and output mode in the shared block. The slot functions at the end work on a
// slot's buffers and do not resolve a channel.
constexpr uint32_t BAR1 = 1;
constexpr uint32_t PARAM_ROM_ADDRESS = 0xE0, PARAM_ROM_DATA = 0xE8;
constexpr uint32_t NO_VBI_LINE = 0x7FF;

// Bits of each data kind in a change request, links 1 to 4.
struct RX_KIND {
  // Bit positions, not masks, indexed by link number less one. The order is irregular, so look
  // positions up here instead of computing them: ancillary data on link 3 is bit 8.
  uint32_t pBit_UL[4];
  uint32_t DriverMask_UL;
};
// The rows use each position from 0 to 15 exactly once; a further kind would need bits above 15.
constexpr RX_KIND RX_KINDS[] = {
    {{0, 3, 6, 7}, SDI_DATATYPE_VIDEO},
    {{1, 4, 8, 9}, SDI_DATATYPE_ANC},
    {{2, 5, 10, 11}, SDI_DATATYPE_THUMBNAIL},
    {{12, 13, 14, 15}, SDI_DATATYPE_RAW},
};

} // namespace

// Folds the per-link request bits into one driver mask with a single flag per data kind. Enabling
// takes a kind if one of its links is named. Disabling with two links needs both: bits 0x1 name
// video on link 1 only and leave video running, while 0x9 names links 1 and 2 and switches it off.
uint32_t CQuarlFBoard::RxDataTypeMask(const SDI_RX_CHANGE_DATA_TYPE_PARAM &Param_X, bool Enable_B) {
  const uint32_t Bits_UL = Param_X.DataTypeMask_UL;
  const uint32_t Links_UL = Param_X.NbPhysicalLinks_UL;
  // A kind is switched off only when the request covers every link still
  // carrying it.
  const uint32_t Needed_UL = Enable_B ? 1 : Links_UL == 1 ? 1 : Links_UL >= 4 ? 4 : 2;
  uint32_t Mask_UL = 0;
  for (const RX_KIND &Kind_X : RX_KINDS) {
    uint32_t Present_UL = 0;
    // Gathers the scattered bits of one kind so that bit 0 stands for link 1 and bit 3 for link 4,
    // which lets the test below compare against a plain run of ones.
    for (uint32_t Link_UL = 0; Link_UL < 4; ++Link_UL)
      Present_UL |= ((Bits_UL >> Kind_X.pBit_UL[Link_UL]) & 1u) << Link_UL;
    // When disabling, only the low Needed_UL bits count: four links need 0xF, two need 0x3, and
    // bits for higher links make no difference.
    const bool Pass_B = Enable_B ? Present_UL != 0 : (Present_UL & ((1u << Needed_UL) - 1)) == (1u << Needed_UL) - 1;
    if (Pass_B)
      Mask_UL |= Kind_X.DriverMask_UL;
  }
  return Mask_UL;
}

// ---- Receive --------------------------------------------------------------------------------------------------

uint32_t CQuarlFBoard::SDI_RxStart(uint32_t Channel_UL, const SDI_RX_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(1, Channel_UL, &Local_UB);
  if (pDrvIF_X == nullptr || pParam_X == nullptr)
    return ZEPERR_BADARG;
  _SDI_RX_CHANNEL_START_PARAM Record_X{};
  // The consistency check runs only on a record that was converted successfully, and both must
  // pass before the driver is called.
  if (!ConvertRxParamsForDrvIF(Local_UB, *pParam_X, &Record_X) || !CQuarlFDrvIF::RxParamsAreConsistent(Record_X))
    return ZEPERR_BADARG;
  const uint32_t Status_UL = pDrvIF_X->Sdi_Channel_Rx_Start(Local_UB, Record_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "GetDrvIF(1, ChnIdx_i)->Sdi_Channel_Rx_Start", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// The caller's stop parameters are ignored; the driver gets an empty stop record.
uint32_t CQuarlFBoard::SDI_RxStop(uint32_t Channel_UL, const SDI_STOP_PARAM *) {
  ZEP_OPERATION;
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(1, Channel_UL, &Local_UB);
  if (pDrvIF_X == nullptr)
    return ZEPERR_BADARG;
  const uint32_t Status_UL = pDrvIF_X->Sdi_Channel_Rx_Stop(Local_UB, _SDI_RX_CHANNEL_STOP_PARAM{});
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("QuarlFDrvIF[%x]->Channel_SdiRx_Stop fails (%08xh)", pDrvIF_X->GetDeviceSlot(), Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// Common path of the enable and disable calls, which differ only in the mask rule and the driver
// entry used. A disable that does not cover enough links yields a zero mask, which is still sent
// to the driver, so success does not prove that a kind was switched off.
uint32_t CQuarlFBoard::ChangeRxDataTypes(uint32_t Channel_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *pParam_X,
                                         bool Enable_B) {
  ZEP_HELPER;
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(1, Channel_UL, &Local_UB);
  if (pDrvIF_X == nullptr || pParam_X == nullptr)
    return ZEPERR_BADARG;
  const SDI_RX_CHANNEL_CHANGE_DATA_TYPE Record_X{RxDataTypeMask(*pParam_X, Enable_B)};
  const uint32_t Status_UL = Enable_B ? pDrvIF_X->Sdi_Channel_Rx_EnableDataType(Local_UB, Record_X)
                                      : pDrvIF_X->Sdi_Channel_Rx_DisableDataType(Local_UB, Record_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    if (Enable_B)
      ZEP_ERROR("QuarlFDrvIF[%x]->Channel_SdiRx_EnableDataType fails (%08xh)", pDrvIF_X->GetDeviceSlot(), Status_UL);
    else
      ZEP_ERROR("QuarlFDrvIF[%x]->Channel_SdiRx_DisableDataType fails (%08xh)", pDrvIF_X->GetDeviceSlot(), Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::SDI_RxEnableDataType(uint32_t Channel_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) {
  ZEP_OPERATION;
  return ChangeRxDataTypes(Channel_UL, pParam_X, true);
}

uint32_t CQuarlFBoard::SDI_RxDisableDataType(uint32_t Channel_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) {
  ZEP_OPERATION;
  return ChangeRxDataTypes(Channel_UL, pParam_X, false);
}

// Rewrites the channel's whole line table each time, so a shorter list also clears what a longer
// one left behind. A count of zero with a null list is valid and empties the table. The second
// parameter is ignored.
uint32_t CQuarlFBoard::SDI_RxConfigCapturedVbiLines(uint32_t Channel_UL, uint32_t, SDI_VBILINE *pLines_X,
                                                    uint32_t Count_UL) {
  ZEP_OPERATION;
  if (Count_UL > SDI_MAX_CAPTURED_VBI_LINES) {
    ZEP_ERROR("Impossible to capture %d VBI lines (max=%d)", static_cast<int>(Count_UL),
              static_cast<int>(SDI_MAX_CAPTURED_VBI_LINES));
    return ZEPERR_BADARG;
  }
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(1, Channel_UL, &Local_UB);
  // Checked before any write: the address word carries the channel.
  if (pDrvIF_X == nullptr || (Count_UL != 0 && pLines_X == nullptr))
    return ZEPERR_BADARG;
  // Each entry takes two register writes, address then data. The mutex keeps another holder from
  // moving the address between them.
  if (LockMutex(BOARD_MUTEX_REGISTERS) != ZEPERR_NOERROR)
    return ZEPERR_OPERATIONFAILED;
  for (uint32_t i = 0; i < SDI_MAX_CAPTURED_VBI_LINES; ++i) {
    uint32_t Entry_UL = NO_VBI_LINE;
    if (i < Count_UL)
      Entry_UL = (static_cast<uint32_t>(pLines_X[i].Line_i) & 0x7FF) | (pLines_X[i].Flag0_UL ? 0x800u : 0u) |
                 (pLines_X[i].Flag1_UL ? 0x1000u : 0u);
    // The local channel sits above bit 12 and the entry index is added to the table base: local
    // channel 2, entry 3 gives 0x2A03.
    pDrvIF_X->Register_Set(BAR1, PARAM_ROM_ADDRESS, (static_cast<uint32_t>(Local_UB) << 12 | 0xA00) + i);
    pDrvIF_X->Register_Set(BAR1, PARAM_ROM_DATA, Entry_UL);
  }
  UnlockMutex(BOARD_MUTEX_REGISTERS);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::SDI_SetRxThumbnailsRatio(uint32_t Channel_UL, uint32_t Ratio_UL) {
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(1, Channel_UL, &Local_UB);
  if (pDrvIF_X == nullptr)
    return ZEPERR_BADARG;
  // The ratio goes to the driver unchecked here; its verdict comes back through Map.
  return Map(pDrvIF_X->Channel_SdiRx_SetThumbnailsRatio(Local_UB, Ratio_UL));
}

uint32_t CQuarlFBoard::SDI_SetRxThumbnailsFrameDecimation(uint32_t Channel_UL, uint32_t Numerator_UL,
                                                          uint32_t Denominator_UL) {
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(1, Channel_UL, &Local_UB);
  if (pDrvIF_X == nullptr)
    return ZEPERR_BADARG;
  return Map(pDrvIF_X->Channel_SdiRx_SetThumbnailsFrameDecimation(Local_UB, Numerator_UL, Denominator_UL));
}

// The caller's structure is cleared as soon as the pointer is known to be valid, so early returns
// leave zeros rather than old values. An unlocked input is not an error: the call succeeds with
// only the presence flag possibly set.
uint32_t CQuarlFBoard::SDI_RxGetStatus(uint32_t Channel_UL, SDI_RX_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (pStatus_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pStatus_X = SDI_RX_STATUS{};
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(1, Channel_UL, &Local_UB);
  if (pDrvIF_X == nullptr)
    return ZEPERR_BADARG;
  // The low byte of the transport mode is the number of channels in a link group.
  const uint32_t Links12G_UL = SDI_Get6Gor12GTransportMode(ZEP_INTERFACE_12G_2082_10) & 0xFF;
  _SDI_RX_GET_CHANNEL_STATUS Drv_X{};
  const uint32_t Status_UL = pDrvIF_X->Sdi_Channel_Rx_GetStatus(Local_UB, &Drv_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Cannot detect RX%d standard (%08xh)", static_cast<int>(Channel_UL), Status_UL);
    return Map(Status_UL);
  }
  // A 6G or 12G signal lands only on the first channel of each link group; a
  // board that reports no link count has no such groups.
  const bool Wide_B = Drv_X.Scenario_E == 23 || Drv_X.Scenario_E == 24;
  // With groups of four, channel 4 may report a 12G signal but channel 5 (5 % 4 = 1) may not. That
  // case returns success with a cleared status, so it reads as no lock. The zero test also guards
  // the modulo.
  if (Drv_X.Locked_B && Wide_B && Links12G_UL != 0 && Channel_UL % Links12G_UL != 0) {
    ZEP_ERROR("RX%d is not available on %uG", static_cast<int>(Channel_UL), Drv_X.Scenario_E == 23 ? 6u : 12u);
    return ZEPERR_NOERROR;
  }
  // Flag7_B is the inverse of the driver's presence bit, while Present_B carries the lock, not the
  // presence. Both are set before the lock test because they are meaningful without a signal.
  pStatus_X->Flag7_B = Drv_X.Present_B ? 0 : 1;
  pStatus_X->Present_B = Drv_X.Locked_B;
  if (!Drv_X.Locked_B)
    return ZEPERR_NOERROR;
  // Starts at 2 so that the field has a defined value even if the conversion does not set one.
  int32_t Divisor_i = 2;
  pStatus_X->VideoStd_E =
      static_cast<uint32_t>(SDI2ZEP_VideoStd(static_cast<SDI_VIDEOSTD>(static_cast<int32_t>(Drv_X.VideoStd_E)), &Divisor_i));
  pStatus_X->ClkDiv_E = static_cast<uint32_t>(Divisor_i);
  const uint32_t Sc_UL = Drv_X.Scenario_E;
  pStatus_X->Interface_E = ScenarioToZEPInterface(static_cast<SDI_SCENARIO>(Sc_UL));
  pStatus_X->Flag3_B = Drv_X.Aligned_B;
  // The layout flags come from the scenario number alone and may overlap: scenario 8 sets both
  // Level3GB_B and TwoLinks_B, and 14 sets both Level3GB_B and FourLinks_B.
  pStatus_X->Level3GB_B = Sc_UL == 3 || Sc_UL == 4 || Sc_UL == 8 || Sc_UL == 14 || Sc_UL == 15;
  pStatus_X->TwoLinks_B = Sc_UL == 6 || Sc_UL == 8;
  pStatus_X->FourLinks_B = (Sc_UL >= 12 && Sc_UL <= 15) || (Sc_UL >= 25 && Sc_UL <= 28);
  // At most one of the four state flags is set; a link assignment above 3 sets none.
  pStatus_X->State0_B = Drv_X.LinkAssign_UL == 0;
  pStatus_X->State1_B = Drv_X.LinkAssign_UL == 1;
  pStatus_X->State2_B = Drv_X.LinkAssign_UL == 2;
  pStatus_X->State3_B = Drv_X.LinkAssign_UL == 3;
  pStatus_X->TransChara_E = static_cast<uint32_t>(SDI2ZEP_TransChara(static_cast<int32_t>(Drv_X.TransferCharacteristics_E)));
  pStatus_X->Colorimetry_E = static_cast<uint32_t>(SDI2ZEP_Colorimetry(static_cast<int32_t>(Drv_X.Colorimetry_E)));
  pStatus_X->SignalPacking_E = static_cast<uint32_t>(SDI2ZEP_SignalPacking(static_cast<int32_t>(Drv_X.SignalPacking_E)));
  return ZEPERR_NOERROR;
}

// ---- Transmit -------------------------------------------------------------------------------------------------

uint32_t CQuarlFBoard::FillTXDriverProperties(int Channel_i, uint32_t, uint32_t RxChannel_UL, uint32_t LowLatency_UL,
                                              int ThreeGOverTwoHd_i, uint32_t KeepBuffersEmpty_UL, uint32_t,
                                              uint8_t SubLinks_UB) {
  ZEP_OPERATION;
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  // A negative channel is caught before the cast, which would otherwise turn it into a huge
  // unsigned number.
  CQuarlFDrvIF *pDrvIF_X = Channel_i < 0 ? nullptr : GetDrvIF(0, static_cast<uint32_t>(Channel_i), &Local_UB);
  if (pDrvIF_X == nullptr)
    return ZEPERR_BADARG;
  // The 3G-over-two-HD switch is reduced to 0 or 1, so the driver does not see other non-zero
  // values.
  const uint32_t Status_UL = pDrvIF_X->FillTXDriverProperties(Local_UB, RxChannel_UL, LowLatency_UL,
                                                              ThreeGOverTwoHd_i ? 1 : 0, KeepBuffersEmpty_UL, SubLinks_UB);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CQuarlFDrvIF::FillTXDriverProperties fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::SDI_TxStart(uint32_t Channel_UL, const SDI_TX_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(0, Channel_UL, &Local_UB);
  if (pDrvIF_X == nullptr || pParam_X == nullptr)
    return ZEPERR_BADARG;
  // An HDMI monitoring output that follows this channel is told the
  // stream's format; no QuarlF board has one, so nothing changes.
  if (SdiChannelHelpers_NS::HdmiFollowsTx(Channel_UL, pParam_X->HDMI0Source_E))
    SDI_SetHDMISource(0, pParam_X->HDMI0Source_E, pParam_X->HDMI0Packing_E, pParam_X->VideoStd_E);
  _SDI_TX_CHANNEL_START_PARAM Record_X{};
  // The conversion gets both numbers: the local index for the device and the board channel as its
  // last argument. Nothing is started if the conversion or the consistency check fails.
  if (!ConvertTxParamsForDrvIF(Local_UB, *pParam_X, &Record_X, Channel_UL) ||
      !CQuarlFDrvIF::TxParamsAreConsistent(Record_X))
    return ZEPERR_BADARG;
  const uint32_t Status_UL = pDrvIF_X->Sdi_Channel_Tx_Start(Local_UB, Record_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "GetDrvIF(0, ChnIdx_i)->Sdi_Channel_Tx_Start", Status_UL);
    ZEP_ERROR("Start transmission channel fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  // Recorded only once the driver has started, so a failed start leaves the previous entry as it
  // was. The range test protects the array, which is indexed by board channel, not by local index.
  if (mpShared_X != nullptr && Channel_UL < QUARLF_NB_CHANNELS) {
    const uint32_t Code_UL = Record_X.DataType_UL;
    // Translates the driver's data type into the code kept in the shared block. An unlisted type
    // is stored as 0, the same value a stop writes.
    mpShared_X->pTxProcessing_UL[Channel_UL] = Code_UL == SDI_PROC_VIDEO       ? 3
                                               : Code_UL == SDI_PROC_ANC       ? 5
                                               : Code_UL == SDI_PROC_VIDEO_ANC ? 1
                                               : Code_UL == SDI_PROC_RAW       ? 7
                                                                               : 0;
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::SDI_TxStop(uint32_t Channel_UL, const SDI_STOP_PARAM *pParam_X) {
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(0, Channel_UL, &Local_UB);
  if (pDrvIF_X == nullptr)
    return ZEPERR_BADARG;
  // Without stop parameters the low-latency flag is taken as 0.
  const _SDI_TX_CHANNEL_STOP_PARAM Record_X{pParam_X != nullptr ? pParam_X->LowLatency_B : 0};
  const uint32_t Status_UL = pDrvIF_X->Sdi_Channel_Tx_Stop(Local_UB, Record_X);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // Cleared only after the driver has stopped the channel; after a failed stop the entry still
  // shows the old processing.
  if (mpShared_X != nullptr && Channel_UL < QUARLF_NB_CHANNELS)
    mpShared_X->pTxProcessing_UL[Channel_UL] = 0;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::SDI_EngagePreload(uint32_t Channel_UL, uint32_t, uint32_t, uint32_t, uint32_t StreamType_UL) {
  ZEP_OPERATION;
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(0, Channel_UL, &Local_UB);
  if (pDrvIF_X == nullptr)
    return ZEPERR_BADARG;
  // The 4K test comes first, so a type that both helpers accept counts as four links, not two.
  // Uncoupled streams preload one.
  const uint32_t Links_UL = Is4KCoupledStream(StreamType_UL) ? 4 : IsCoupledStream(StreamType_UL) ? 2 : 1;
  const uint32_t Status_UL = pDrvIF_X->Sdi_Channel_Engage_Preload(Local_UB, Links_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CQuarlFDrvIF[%x]::Channel_SdiTx_ArmPreload fails (%08xh)", pDrvIF_X->GetDeviceSlot(), Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// Stores the mode first and then clears the low four command bits, so the mode is in place before
// the output goes down. An out-of-range channel is ignored with success, and so is one that no
// device serves, though its mode is still stored.
uint32_t CQuarlFBoard::SetTxOutput(int Channel_i, uint32_t Mode_UL) {
  if (Channel_i < 0 || static_cast<uint32_t>(Channel_i) >= QUARLF_NB_CHANNELS)
    return ZEPERR_NOERROR;
  const uint32_t Channel_UL = static_cast<uint32_t>(Channel_i);
  if (mpShared_X != nullptr)
    mpShared_X->pTxOutputMode_UL[Channel_UL] = Mode_UL;
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  // The output stops until the next start, which reads the mode.
  if (CQuarlFDrvIF *pDrvIF_X = GetDrvIF(0, Channel_UL, &Local_UB))
    pDrvIF_X->ClrBitTxCmdReg(Local_UB, 0xF);
  return ZEPERR_NOERROR;
}

// Reads one driver property of a channel. pIndex turns the direction and the device's local index
// into a property number, so the channel must be resolved before it is called. A null output is
// reported ahead of a bad channel.
uint32_t CQuarlFBoard::ReadChannelProperty(bool Rx_B, uint32_t Channel_UL, uint32_t (*pIndex)(int, uint32_t),
                                           uint32_t *pValue_UL) {
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(Rx_B ? 1 : 0, Channel_UL, &Local_UB);
  if (pValue_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pDrvIF_X == nullptr)
    return ZEPERR_BADARG;
  return Map(pDrvIF_X->DriverProperty_GetValue(pIndex(Rx_B, Local_UB), pValue_UL));
}

// This and the two readers below differ only in the index function they hand over.
uint32_t CQuarlFBoard::StreamGetChannelUnderrunCount(bool Rx_B, uint32_t Channel_UL, uint32_t *pValue_UL) {
  return ReadChannelProperty(Rx_B, Channel_UL, &CStreamDrvIF::GetChnUnderrunCntPropertyIdx, pValue_UL);
}

uint32_t CQuarlFBoard::StreamGetChannelDmaAbortedCount(bool Rx_B, uint32_t Channel_UL, uint32_t *pValue_UL) {
  return ReadChannelProperty(Rx_B, Channel_UL, &CStreamDrvIF::GetChnDmaAbortedCntPropertyIdx, pValue_UL);
}

uint32_t CQuarlFBoard::StreamGetChannelStatus(bool Rx_B, uint32_t Channel_UL, uint32_t *pValue_UL) {
  return ReadChannelProperty(Rx_B, Channel_UL, &CStreamDrvIF::GetChnStsPropertyIdx, pValue_UL);
}

// ---- Slot buffers ---------------------------------------------------------------------------------------------

uint32_t CQuarlFBoard::SDI_GetSlotBuffer(CBrdSdiSlot *pSlot_X, uint32_t Type_UL, uint8_t **ppBuffer_UB,
                                         uint32_t *pSize_UL, uint32_t SubFrameMode_UL, uint32_t SubFrameIndex_UL) {
  if (pSlot_X == nullptr || ppBuffer_UB == nullptr || pSize_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // Preset to a no-type marker that is tested further down, so a lookup that succeeds without
  // finding a type is still refused.
  uint32_t DataType_UL = 0xFFFFFFFF;
  if (uint32_t Error_UL = pSlot_X->GetBufferQueueDataType(Type_UL, &DataType_UL))
    return Error_UL;
  const bool Anc_B = AncBufferType(Type_UL);
  uint32_t Playlist_UL = 0xFFFFFFFF;
  if (Anc_B) {
    // Ancillary buffers need a playlist type from the component; if the component is absent or
    // knows no type for this sub-frame, the call fails before the buffer is fetched.
    IAncPlaylistComponent *pAnc_X = GetComponent<IAncPlaylistComponent>(0);
    Playlist_UL = pAnc_X != nullptr ? pAnc_X->GetPlaylistType(Type_UL, SubFrameMode_UL, SubFrameIndex_UL) : 0xFFFFFFFF;
    if (Playlist_UL == 0xFFFFFFFF)
      return ZEPERR_BADARG;
  }
  if (DataType_UL == 0xFFFFFFFF)
    return ZEPERR_BADARG;
  uint32_t Size_UL = 0;
  uint8_t *pBuffer_UB = pSlot_X->GetDataType(DataType_UL, &Size_UL);
  if (pBuffer_UB == nullptr)
    return ZEPERR_BADARG;
  if (Anc_B) {
    // The playlist type follows the bytes the application may fill; a
    // buffer too small for both words gets neither.
    IDMABuffer *pDma_X = pSlot_X->GetDMABufferByDataType(DataType_UL);
    // The extra word goes behind the usable bytes, so the full DMA size decides. Without a DMA
    // buffer the room equals Size_UL, which leaves no space behind it, and the call ends as a bad
    // argument.
    const uint32_t Room_UL = pDma_X != nullptr ? pDma_X->GetSize() : Size_UL;
    // An empty buffer puts the playlist word at byte 4, behind the size word.
    const uint32_t At_UL = Size_UL != 0 ? Size_UL : 4;
    // The first test keeps the unsigned subtraction from wrapping. With 4096 usable bytes, a room
    // of 4100 is just enough and 4099 is refused.
    if (Room_UL < 4 || At_UL > Room_UL - 4)
      return ZEPERR_BADARG;
    // The size word overwrites the first four bytes of the buffer. The size handed back does not
    // count the playlist word behind the data.
    std::memcpy(pBuffer_UB, &Size_UL, 4);
    std::memcpy(pBuffer_UB + At_UL, &Playlist_UL, 4);
  }
  *ppBuffer_UB = pBuffer_UB;
  *pSize_UL = Size_UL;
  return ZEPERR_NOERROR;
}

// ---- Slot status -----------------------------------------------------------------------------------

uint32_t CQuarlFBoard::SDI_GetSlotStatus(CBrdSdiSlot *pSlot_X, _ZEP_SDI_SLOTSTATUS *pStatus_X) {
  ZEP_OPERATION;
  if (pStatus_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pSlot_X == nullptr) {
    ZEP_ERROR("CBufferQueue::GetBufferHeader fails");
    return ZEPERR_OPERATIONFAILED;
  }
  *pStatus_X = _ZEP_SDI_SLOTSTATUS{};
  pStatus_X->Size_UL = sizeof(_ZEP_SDI_SLOTSTATUS);
  CBrdSdiStream *pStream_X = pSlot_X->GetSdiStream();
  const BUFFERQUEUE_PARAM *pQueue_X = pStream_X != nullptr ? pStream_X->GetBufQParam() : nullptr;
  // Slots of a queue with a non-zero direction succeed with their flags left at zero. A slot
  // without a stream or queue parameters still goes on to the status words.
  if (pQueue_X != nullptr && pQueue_X->Direction_UL != 0)
    return ZEPERR_NOERROR;
  // Status words are reduced to flags: a word of 37 is reported as 1, so the amount is lost.
  const _BUFFER_INFO &Info_X = pSlot_X->GetBufferInfo();
  // The receiver's eight status words of a captured set.
  for (uint32_t i = 0; i < QFINFO_ERROR_STATUS_COUNT; ++i)
    pStatus_X->pFlags_UL[i] = Info_X.pDriverWord_UL[QFINFO_ERROR_STATUS + i] != 0 ? 1 : 0;
  return ZEPERR_NOERROR;
}
