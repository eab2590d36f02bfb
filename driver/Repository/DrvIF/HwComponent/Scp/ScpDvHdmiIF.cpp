/*
 * Reads received infoframes and link status, and sends infoframes and audio settings, for HDMI
 * channels. An infoframe getter checks its pointers, then takes the status-structure path when
 * HasBramStatusReader() reports a reader and the mailbox path otherwise; the setters use the
 * mailbox alone. Both paths end in CommandResult(), which supplies the status returned. The
 * constructor also registers the hot-plug steps that the base class's SetHpdState() later runs.
 */
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpDvHdmiIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstring>

using namespace SkelDrvProtocol_NS;

// The base class is constructed first, so its map of hot-plug functions exists by the time the two
// lists are added.
CScpDvHdmiIF::CScpDvHdmiIF(CSkelDrvIF *pDrvIF_X, const ScpConstructorParamsIn &Params_X) : CScpDvIF(pDrvIF_X, Params_X) {
  InitializeHpdFunctionsToExecute();
}

// List order is execution order, and the two lists mirror each other. SetHpdState() stops at the
// first step that fails, so for state 1 a failed DDC step leaves the hot-plug command unsent, and
// for state 0 a failed hot-plug step leaves the DDC as it was.
void CScpDvHdmiIF::InitializeHpdFunctionsToExecute() {
  AddHpdStateFunctionToExecuteToMap(1, {ScpDv_Rx_SetDDC, ScpDv_Rx_SetHpd});
  AddHpdStateFunctionToExecuteToMap(0, {ScpDv_Rx_SetHpd, ScpDv_Rx_SetDDC});
}

namespace {

// Logs both pointers as 1 for present and 0 for null, since either may be the cause: a good record
// with a missing validity pointer gives 1 and 0. The caller passes its own __func__, because
// __func__ in here would name this helper instead of the method that was refused.
uint32_t NullRecord(const char *pName_c, const char *pRecordName_c, const void *pRecord, const void *pValid) {
  ZEP_REPORT_AS(pName_c);
  ZEP_ERROR("A pointer is null: %s = %d, %s = %d", pRecordName_c, pRecord != nullptr, "pIsValid_B", pValid != nullptr);
  ZEP_ERROR("%s failed", pName_c);
  return DRV_STS_BAD_ARG;
}

} // namespace

uint32_t CScpDvHdmiIF::RxGetAviInfoframe(uint8_t Channel_UB, _DV_HDMI_AVI_INFOFRAME *pInfoFrame_X, int *pValid_i) {
  ZEP_OPERATION;
  if (pInfoFrame_X == nullptr || pValid_i == nullptr)
    return NullRecord(__func__, "pAviInfoFrame_X", pInfoFrame_X, pValid_i);
  // There is no fallback between the paths: if the status-structure read fails, its status is
  // returned and the mailbox isn't tried.
  if (HasBramStatusReader()) {
    _BRAM_STATUS_READ_STRUCTURE_PARAM Params_X = BramStatusParams();
    return CommandResult(__func__,
                         ScpDvHdmi_RxGetAviInfoFrame_BRAM_STS(&Params_X, Channel_UB, pInfoFrame_X, pValid_i));
  }
  // The mailbox path zeroes the record before it asks, so that a failed
  // read leaves nothing of an earlier one.
  std::memset(pInfoFrame_X, 0, sizeof(*pInfoFrame_X));
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpDvHdmi_RxGetAviInfoFrame(&Params_X, Channel_UB, pInfoFrame_X, pValid_i));
}

uint32_t CScpDvHdmiIF::RxGetHdrInfoframe(uint8_t Channel_UB, DV_HDMI_HDR_INFOFRAME *pInfoFrame_X, int *pValid_i) {
  ZEP_OPERATION;
  if (pInfoFrame_X == nullptr || pValid_i == nullptr)
    return NullRecord(__func__, "pHdrInfoFrame_X", pInfoFrame_X, pValid_i);
  if (HasBramStatusReader()) {
    _BRAM_STATUS_READ_STRUCTURE_PARAM Params_X = BramStatusParams();
    return CommandResult(__func__,
                         ScpDvHdmi_RxGetHdrInfoFrame_BRAM_STS(&Params_X, Channel_UB, pInfoFrame_X, pValid_i));
  }
  // The mailbox path zeroes the record before it asks, so that a failed
  // read leaves nothing of an earlier one.
  std::memset(pInfoFrame_X, 0, sizeof(*pInfoFrame_X));
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpDvHdmi_RxGetHdrInfoFrame(&Params_X, Channel_UB, pInfoFrame_X, pValid_i));
}

uint32_t CScpDvHdmiIF::RxGetVendorSpecificInfoframe(uint8_t Channel_UB, DV_HDMI_VS_INFOFRAME *pInfoFrame_X,
                                                    int *pValid_i) {
  ZEP_OPERATION;
  if (pInfoFrame_X == nullptr || pValid_i == nullptr)
    return NullRecord(__func__, "pVendorSpecificInfoFrame_X", pInfoFrame_X, pValid_i);
  // This branch returns before the memset() below, so the record is cleared here only on the
  // mailbox path.
  if (HasBramStatusReader()) {
    _BRAM_STATUS_READ_STRUCTURE_PARAM Params_X = BramStatusParams();
    return CommandResult(__func__,
                         ScpDvHdmi_RxGetVsInfoFrame_BRAM_STS(&Params_X, Channel_UB, pInfoFrame_X, pValid_i));
  }
  // The mailbox path zeroes the record before it asks, so that a failed
  // read leaves nothing of an earlier one.
  std::memset(pInfoFrame_X, 0, sizeof(*pInfoFrame_X));
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpDvHdmi_RxGetVsInfoFrame(&Params_X, Channel_UB, pInfoFrame_X, pValid_i));
}

// Channel_i should lie within 0 to 255, as only its low 8 bits reach the command: 257 would arrive
// as 1. The same holds for the other infoframe setters.
uint32_t CScpDvHdmiIF::TxSetAviInfoframe(int Channel_i, _DV_HDMI_AVI_INFOFRAME *pInfoFrame_X) {
  ZEP_OPERATION;
  if (pInfoFrame_X == nullptr)
    return NullPointer(__func__, "pInfoFrame_X");
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__,
                       ScpDvHdmi_TxSetAviInfoFrame(&Params_X, static_cast<uint8_t>(Channel_i), pInfoFrame_X));
}

uint32_t CScpDvHdmiIF::TxSetHdrInfoframe(int Channel_i, DV_HDMI_HDR_INFOFRAME *pInfoFrame_X) {
  ZEP_OPERATION;
  if (pInfoFrame_X == nullptr)
    return NullPointer(__func__, "pInfoFrame_X");
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__,
                       ScpDvHdmi_TxSetHdrInfoFrame(&Params_X, static_cast<uint8_t>(Channel_i), pInfoFrame_X));
}

uint32_t CScpDvHdmiIF::TxSetVsInfoframe(int Channel_i, DV_HDMI_VS_INFOFRAME *pInfoFrame_X) {
  ZEP_OPERATION;
  if (pInfoFrame_X == nullptr)
    return NullPointer(__func__, "pInfoFrame_X");
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__,
                       ScpDvHdmi_TxSetVsInfoFrame(&Params_X, static_cast<uint8_t>(Channel_i), pInfoFrame_X));
}

uint32_t CScpDvHdmiIF::TxSetAudioInfoframe(int Channel_i, _DV_HDMI_AUDIO_INFOFRAME *pInfoFrame_X) {
  ZEP_OPERATION;
  if (pInfoFrame_X == nullptr)
    return NullPointer(__func__, "pInfoFrame_X");
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__,
                       ScpDvHdmi_TxSetAudioInfoFrame(&Params_X, static_cast<uint8_t>(Channel_i), pInfoFrame_X));
}

// Sends a command of its own, apart from the audio infoframe of TxSetAudioInfoframe(); neither
// call makes the other.
uint32_t CScpDvHdmiIF::TxSetAudioInfo(uint8_t Channel_UB, _DV_HDMI_TX_SET_AUDIO_CONFIG *pConfig_X) {
  ZEP_OPERATION;
  if (pConfig_X == nullptr)
    return NullPointer(__func__, "pAudioConfig_x");
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpDvHdmi_TxSetAudioConfig(&Params_X, Channel_UB, pConfig_X));
}

uint32_t CScpDvHdmiIF::RxGetLinkStatus(uint8_t Channel_UB, _DV_HDMI_RX_GET_LINK_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (pStatus_X == nullptr)
    return NullPointer(__func__, "pRxGetLinkStatus_X");
  // The pointer test comes first, so a null record gives DRV_STS_BAD_ARG even on a board without a
  // reader. Without a reader no command is sent and the caller's record stays untouched.
  if (!HasBramStatusReader()) {
    ZEP_ERROR("Not implemented");
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_NOT_IMPLEMENTED_YET;
  }
  _BRAM_STATUS_READ_STRUCTURE_PARAM Params_X = BramStatusParams();
  return CommandResult(__func__, ScpDvHdmi_RxGetLinkStatus_BRAM_STS(&Params_X, Channel_UB, pStatus_X));
}
