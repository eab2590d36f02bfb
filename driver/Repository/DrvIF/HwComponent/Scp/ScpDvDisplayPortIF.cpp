/*
 * Sends the DisplayPort status and audio commands over the mailbox and registers the hot-plug
 * steps that the base class runs. Each command method refuses a null record before its command is
 * sent, builds fresh mailbox parameters and turns the command's result into a status through
 * CommandResult().
 */
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpDvDisplayPortIF.h"

CScpDvDisplayPortIF::CScpDvDisplayPortIF(CSkelDrvIF *pDrvIF_X, const ScpConstructorParamsIn &Params_X)
    : CScpDvIF(pDrvIF_X, Params_X) {
  InitializeHpdFunctionsToExecute();
}

// Both states need an entry, since SetHpdState() refuses a state that isn't in the map. One
// function serves both, because SetHpdState() passes it the state, 1 or 0, as its argument.
void CScpDvDisplayPortIF::InitializeHpdFunctionsToExecute() {
  AddHpdStateFunctionToExecuteToMap(1, {ScpDv_Rx_SetHpd});
  AddHpdStateFunctionToExecuteToMap(0, {ScpDv_Rx_SetHpd});
}

uint32_t CScpDvDisplayPortIF::Rx_GetLinkStatus(uint8_t Channel_UB, _RX_DISPLAYPORT_LINK_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (pStatus_X == nullptr)
    return NullPointer(__func__, "pDisplayPortLinkStatus_X");
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpDvDisplayPort_Rx_GetLinkStatus(&Params_X, Channel_UB, pStatus_X));
}

uint32_t CScpDvDisplayPortIF::Tx_GetLinkStatus(uint8_t Channel_UB, _TX_DISPLAYPORT_LINK_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (pStatus_X == nullptr)
    return NullPointer(__func__, "pDisplayPortLinkStatus_X");
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpDvDisplayPort_Tx_GetLinkStatus(&Params_X, Channel_UB, pStatus_X));
}

uint32_t CScpDvDisplayPortIF::Tx_SetAudioConfig(uint8_t Channel_UB, _TX_DISPLAYPORT_SET_AUDIO_CONFIG *pConfig_X) {
  ZEP_OPERATION;
  if (pConfig_X == nullptr)
    return NullPointer(__func__, "pAudio_Config_X");
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpDvDisplayPort_Tx_SetAudioConfig(&Params_X, Channel_UB, pConfig_X));
}
