/*
 * Implements the SDI board commands on top of the mailbox of CScpIF. A method first rejects a null
 * result pointer where it checks for one, then builds its own mailbox parameters, runs one ScpSdi_
 * command and turns the outcome into a driver status logged under its own name. The parameters are
 * local, so no command state is kept between calls. GenlockSetUserConfig is the exception to this
 * short path: after the command it can also poll the board until the new configuration is in
 * force.
 */
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpSdiIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/OsServices.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace SkelDrvProtocol_NS;

namespace {

// Both strings are used for the log. pName_c is the caller's __func__, so the text names the
// public method and not this helper.
uint32_t NullPointer(const char *pName_c, const char *pPointer_c) {
  ZEP_REPORT_AS(pName_c);
  ZEP_ERROR("A pointer is null: %s = %d", pPointer_c, 0);
  ZEP_ERROR("%s failed", pName_c);
  return DRV_STS_BAD_ARG;
}

} // namespace

CScpSdiIF::CScpSdiIF(CSkelDrvIF *pDrvIF_X, const ScpConstructorParamsIn &Params_X) : CScpIF(pDrvIF_X, Params_X) {}

uint32_t CScpSdiIF::RxGetChannelStatus(uint8_t Channel_UB, _SCPSDI_RX_GET_CHANNEL_STATUS *pStatus_X) {
  ZEP_OPERATION;
  // The quoted pointer name is log text only and differs from the parameter's name, so renaming
  // the parameter does not change the log.
  if (pStatus_X == nullptr)
    return NullPointer(__func__, "pRxGetChannelStatus_X");
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpSdi_Rx_GetChannelStatus(&Params_X, Channel_UB, pStatus_X));
}

uint32_t CScpSdiIF::RxGetLinkStatus(uint8_t Channel_UB, _SCPSDI_RX_GET_LINK_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (pStatus_X == nullptr)
    return NullPointer(__func__, "pRxGetLinkStatus_X");
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpSdi_Rx_GetLinkStatus(&Params_X, Channel_UB, pStatus_X));
}

// Enable_i is passed on with the format. GenlockDisable sends a different command, so it is not
// the same call as this one with Enable_i = 0.
uint32_t CScpSdiIF::GenlockEnable(uint32_t Format_UL, int Enable_i) {
  ZEP_OPERATION;
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpSdi_GenlockEnable(&Params_X, Format_UL, Enable_i));
}

uint32_t CScpSdiIF::GenlockDisable() {
  ZEP_OPERATION;
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpSdi_GenlockDisable(&Params_X));
}

uint32_t CScpSdiIF::SetVCXOVoltage(uint32_t Voltage_UL) {
  ZEP_OPERATION;
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpSdi_SetVCXOVoltage(&Params_X, Voltage_UL));
}

uint32_t CScpSdiIF::GetInputFormat(uint32_t *pFormat_UL) {
  ZEP_OPERATION;
  // Checked before the mailbox parameters are built, so a null pointer costs no command. Unlike
  // NullPointer, this path logs only the failed method, not the pointer.
  if (pFormat_UL == nullptr) {
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_BAD_ARG;
  }
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpSdi_GetInputFormat(&Params_X, pFormat_UL));
}

// Done_X may be empty; GenlockSetUserConfig then returns as soon as the command has succeeded.
CScpSdiHWGnlkIF::CScpSdiHWGnlkIF(CSkelDrvIF *pDrvIF_X, const ScpConstructorParamsIn &Params_X, CompletionTest Done_X)
    : CScpSdiIF(pDrvIF_X, Params_X), mDone_X(std::move(Done_X)) {}

uint32_t CScpSdiHWGnlkIF::GenlockGetUserConfig(uint32_t *pVideoSourceID_UL, uint32_t *pVideoFormatID_UL,
                                               uint32_t *pAutomaticVideoFormat_UL) {
  ZEP_OPERATION;
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpSdi_GenlockGetUserConfig(&Params_X, pVideoSourceID_UL, pVideoFormatID_UL,
                                                      pAutomaticVideoFormat_UL));
}

uint32_t CScpSdiHWGnlkIF::GenlockSetUserConfig(uint32_t VideoSourceID_UL, uint32_t VideoFormatID_UL,
                                               uint32_t AutomaticVideoFormat_UL) {
  ZEP_OPERATION;
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  // The failure is handled here and not by CommandResult, because a successful command does not
  // end the method: the wait for the board follows.
  if (!ScpSdi_GenlockSetUserConfig(&Params_X, VideoSourceID_UL, VideoFormatID_UL, AutomaticVideoFormat_UL)) {
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_FAILED;
  }
  // Calling an empty std::function would throw std::bad_function_call, so this test must stay
  // ahead of the loop.
  if (!mDone_X)
    return DRV_STS_SUCCESS;
  // The loop calls a copy, so state the callable holds by value changes in the copy, and the next
  // call starts again from the member's state.
  CompletionTest Done_X = mDone_X;
  // Counts down only the nominal sleep time: 1000 ms in steps of 10 ms gives 100 sleeps, and time
  // spent in the test itself comes on top. The budget must be a multiple of the step, because the
  // unsigned value has to reach exactly 0; with a step of 15 it would go from 10 to 4294967291 and
  // the loop would run on.
  uint32_t BudgetMs_UL = COMPLETION_BUDGET_MS;
  for (;;) {
    // Tested before the first sleep, so a board that has already applied the configuration causes
    // no delay.
    if (Done_X() != 0)
      return BudgetMs_UL != 0 ? DRV_STS_SUCCESS : DRV_STS_TIMEOUT;
    if (BudgetMs_UL == 0)
      return DRV_STS_TIMEOUT;
    MilliSleep(COMPLETION_POLL_MS);
    BudgetMs_UL -= COMPLETION_POLL_MS;
  }
}

uint32_t CScpSdiHWGnlkIF::GetActiveLoopback(int *pEnable_i) {
  ZEP_OPERATION;
  if (pEnable_i == nullptr) {
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_BAD_ARG;
  }
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpSdi_GetActiveLoopback(&Params_X, pEnable_i));
}

uint32_t CScpSdiHWGnlkIF::SetActiveLoopback(int Enable_i) {
  ZEP_OPERATION;
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpSdi_SetActiveLoopback(&Params_X, Enable_i));
}
