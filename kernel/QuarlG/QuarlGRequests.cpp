// QuarlG board requests, open and close, power hooks and presence.

#include "kernel/QuarlG/QuarlGDrvBoard.h"

namespace {
// The cast is unchecked, so the device's board data must really be a QUARLG_BOARD_DATA block.
QUARLG_BOARD_DATA *BoardData(KDEVICE *pDev_X) { return static_cast<QUARLG_BOARD_DATA *>(MyGetBoardData(pDev_X)); }
} // namespace

extern "C" {

uint32_t Board_QuarlG_IoCtl(KDEVICE *pDev_X, uint32_t Request_UL, void *pUser_X, uint32_t InSize_UL,
                            uint32_t OutSize_UL) {
  QUARLG_BOARD_DATA *pBd_X = BoardData(pDev_X);
  // Each manager gets only the part of the board data it works on; requests not listed here fall
  // through to the family handler with all arguments unchanged.
  switch (Request_UL) {
  case QUARLG_IOCTL_STATUS:
    return BramStatusMngr_Ioctl(pBd_X->pBramState_ULL, Request_UL, pUser_X, InSize_UL, OutSize_UL);
  case QUARLG_IOCTL_LTC:
    return LtcMngr_Ioctl(pDev_X, pBd_X, pUser_X, InSize_UL);
  case QUARLG_IOCTL_HOTPLUG:
    return HpdMngr_Ioctl(pDev_X, &pBd_X->Dv_X, pUser_X, InSize_UL);
  case QUARLG_IOCTL_MAILBOX:
    return MailboxMngr_Ioctl(&pBd_X->Mailbox_X, Request_UL, pUser_X, InSize_UL, OutSize_UL);
  default:
    return Board_Quarl_IoCtl(pDev_X, Request_UL, pUser_X, InSize_UL, OutSize_UL);
  }
}

uint32_t Board_QuarlG_Open(KDEVICE *pDev_X, uint32_t RefCount_UL) {
  // Must precede the log line, which takes its function name from the running operation; the outer
  // name returns when the scope ends.
  KOPERATION;
  KLOG(pDev_X, KDBG_ENTER, "--> Entering RefCount_UL=%d", (int)RefCount_UL);
  return 1;
}

uint32_t Board_QuarlG_Close(KDEVICE *pDev_X, uint32_t RefCount_UL) {
  // A count of 1 stops at the first test, so neither the presence check nor the clearing runs; the
  // result is 1 either way.
  if (RefCount_UL == 0 && SkelDrv_CheckDevicePresence(pDev_X))
    Board_QuarlG_ClearRxTxShadowRegisters(pDev_X);
  return 1;
}

uint32_t Board_QuarlG_Sleep(KDEVICE *pDev_X, uint32_t A_UL) {
  // The mandatory interrupt mask is fetched anew on each call, here and in the wakeup.
  return Board_Quarl_Sleep(pDev_X, A_UL, Board_QuarlG_GetMandatoryImr(pDev_X));
}
uint32_t Board_QuarlG_Wakeup(KDEVICE *pDev_X) { return Board_Quarl_Wakeup(pDev_X, Board_QuarlG_GetMandatoryImr(pDev_X)); }
uint32_t Board_QuarlG_HasBeenReplaced(KDEVICE *pDev_X) { return Board_Quarl_HasBeenReplaced(pDev_X); }
void Board_QuarlG_AckWakeup(KDEVICE *pDev_X, uint32_t Pid_UL) { Board_Quarl_AckWakeup(pDev_X, Pid_UL); }
void Board_QuarlG_DeviceRemove(KDEVICE *pDev_X) { Board_Quarl_DeviceRemove(pDev_X); }
// Needs pBar1_UB set, as the probed register is at byte offset 0x18 from it.
int Board_QuarlG_IsDevicePresent(KDEVICE *pDev_X) { return Board_IsStage2DevicePresent(pDev_X, pDev_X->pBar1_UB + 0x18); }
uint32_t Board_QuarlG_SetDrvPowerState(KDEVICE *, uint32_t) { return 1; }
uint32_t Board_QuarlG_CleanUp(void *pA_X, void *pB_X, void *pC_X, void *, void *pE_X, void *pF_X) {
  // The caller's fourth pointer is dropped: the family code gets null in its place.
  return Board_Quarl_CleanUp(pA_X, pB_X, pC_X, nullptr, pE_X, pF_X);
}

} // extern "C"
