// QuarlF board requests, open and close, sleep and wake-up, presence.

#include "kernel/QuarlF/QuarlFDrvBoard.h"

namespace {

// The one accessor to this board's data block; the cast holds only for a device whose block was
// set up as QUARLF_BOARD_DATA.
QUARLF_BOARD_DATA *BoardData(KDEVICE *pDev_X) { return static_cast<QUARLF_BOARD_DATA *>(MyGetBoardData(pDev_X)); }

uint32_t Rd(KDEVICE *pDev_X, uint32_t Offset_UL) { return KREG_Read32(pDev_X->pBar1_UB + Offset_UL); }
void Wr(KDEVICE *pDev_X, uint32_t Offset_UL, uint32_t Value_UL) { KREG_Write32(pDev_X->pBar1_UB + Offset_UL, Value_UL); }

// The cap bounds the shadow indexes built from a stream count: in the close loops 21 + n ends at
// 32, 38 + n at 49 and 6 + n at 17.
uint32_t Min12(uint32_t Count_UL) { return Count_UL > 12 ? 12 : Count_UL; }

// Quiets every channel: the board close of the last close and of sleep.
void BoardClose(KDEVICE *pDev_X) {
  ShadowReg32_Set(pDev_X, 2, 0, 1);
  ShadowReg32_Set(pDev_X, 4, 0, 1);
  uint32_t NbRx_UL = Min12(Stream_GetNbRX(pDev_X)), NbTx_UL = Min12(Stream_GetNbTX(pDev_X));
  for (uint32_t n = 0; n < NbRx_UL; n++) {
    ShadowReg32_Set(pDev_X, 21 + n, 0, 1);
    ShadowReg32_Set(pDev_X, 38 + n, 0, 1);
  }
  // Shadow 3 is cleared only from the ninth receive channel on; a count of 8 leaves it untouched.
  if (NbRx_UL > 8)
    ShadowReg32_Set(pDev_X, 3, 0, 1);
  for (uint32_t n = 0; n < NbTx_UL; n++)
    ShadowReg32_Set(pDev_X, 6 + n, 0, 1);
  if (NbTx_UL > 8)
    ShadowReg32_Set(pDev_X, 5, 0, 1);
}

// The LTC request. Sizes below the record's are refused: the record is
// copied in and out whole.
uint32_t LtcIoctl(KDEVICE *pDev_X, void *pUser_X, uint32_t InSize_UL, uint32_t OutSize_UL) {
  KHELPER;
  QUARLF_LTC_ACCESS Rec_X;
  if (InSize_UL < sizeof(Rec_X) || OutSize_UL < sizeof(Rec_X)) {
    KERR(pDev_X, "Invalid IOCTL_LTC_ACCESS size (%u / %u)", InSize_UL, OutSize_UL);
    return 3;
  }
  // The record is read in whole and two fields are replaced below, so the remaining fields go back
  // to the caller as they came.
  if (KSYSCALL_CopyFromUser(&Rec_X, pUser_X, sizeof(Rec_X)) != 0)
    return 1;
  if (Rec_X.AccessType_UL != IOCTL_LTC_ACCESS_TYPE_GET_LTC_VALUE) {
    KERR(pDev_X, "Invalid IOCTL_LTC_ACCESS_TYPE");
    return 1;
  }
  KLOG(pDev_X, KDBG_LTC, "TRACE LTC: IOCTL_LTC_ACCESS - IOCTL_LTC_ACCESS_TYPE_GET_LTC_VALUE");
  QUARLF_BOARD_DATA *pBd_X = BoardData(pDev_X);
  // Value and status are taken under one hold of the lock, so a writer using the same lock cannot
  // change one between the two reads. The copy to user space waits for the release, because it may
  // fault and sleep.
  KOBJ_SpinLockAcquire(&pBd_X->LtcLock_X);
  Rec_X.Value_ULL = pBd_X->LtcValue_ULL;
  Rec_X.Status_UB = static_cast<uint8_t>(pBd_X->LtcStatus_UL);
  KOBJ_SpinLockRelease(&pBd_X->LtcLock_X);
  return KSYSCALL_CopyToUser(pUser_X, &Rec_X, sizeof(Rec_X)) == 0 ? 0 : 1;
}

} // namespace

extern "C" {

uint32_t Board_QuarlF_IoCtl(KDEVICE *pDev_X, uint32_t Request_UL, void *pUser_X, uint32_t InSize_UL,
                            uint32_t OutSize_UL) {
  KOPERATION;
  switch (Request_UL) {
  case QUARLF_IOCTL_LTC:
    return LtcIoctl(pDev_X, pUser_X, InSize_UL, OutSize_UL);
  case QUARLF_IOCTL_MAILBOX:
    return MailboxMngr_Ioctl(&BoardData(pDev_X)->Mailbox_X, Request_UL, pUser_X, InSize_UL, OutSize_UL);
  default:
    // Requests without a case here fall through to the shared Quarl handler, whose result is
    // returned as it is.
    return Board_Quarl_IoCtl(pDev_X, Request_UL, pUser_X, InSize_UL, OutSize_UL);
  }
}

uint32_t Board_QuarlF_Open(KDEVICE *pDev_X, uint32_t RefCount_UL) {
  KOPERATION;
  KLOG(pDev_X, KDBG_ENTER, "--> Entering RefCount_UL=%d", (int)RefCount_UL);
  if (RefCount_UL == 0)
    ShadowReg32_ClrBit(pDev_X, 1, 0x40, 1);
  return 1;
}

uint32_t Board_QuarlF_Close(KDEVICE *pDev_X, uint32_t RefCount_UL) {
  // The presence check comes first so that a board already gone is not written to; a nonzero count
  // leaves the channels running for the other users.
  if (RefCount_UL == 0 && SkelDrv_CheckDevicePresence(pDev_X))
    BoardClose(pDev_X);
  return 1;
}

uint32_t Board_QuarlF_HasBeenReplaced(KDEVICE *pDev_X) {
  KOPERATION;
  uint32_t Stored_UL = 0;
  PropertiesMngr_GetValue(pDev_X, QFPROP_FW_RUNNING, &Stored_UL);
  // Stored_UL starts at 0, so if the lookup leaves it unset, a nonzero register value counts as a
  // replaced board.
  uint32_t Replaced_UL = Rd(pDev_X, 0x18) != Stored_UL;
  KLOG(pDev_X, KDBG_EXIT, "<-- Exiting HasBeenReplaced_B=%d", (int)Replaced_UL);
  return Replaced_UL;
}

uint32_t Board_QuarlF_Sleep(KDEVICE *pDev_X) {
  if (SkelDrv_CheckDevicePresence(pDev_X))
    ShadowReg32_ClrBit(pDev_X, 0, 0xC30078, 1);
  // Presence is asked again because the board can disappear between the two register steps.
  if (SkelDrv_CheckDevicePresence(pDev_X))
    BoardClose(pDev_X);
  return 1;
}

uint32_t Board_QuarlF_Wakeup(KDEVICE *pDev_X) {
  KOPERATION;
  KINFO(pDev_X, "");
  uint32_t NbRx_UL = Stream_GetNbRX(pDev_X), NbTx_UL = Stream_GetNbTX(pDev_X);
  // Each value read is written unchanged to its partner register; the second pair of a direction
  // is touched only with more than 8 channels.
  if (NbRx_UL)
    Wr(pDev_X, 0x100, Rd(pDev_X, 0xA0));
  if (NbRx_UL > 8)
    Wr(pDev_X, 0x490, Rd(pDev_X, 0x5B8));
  if (NbTx_UL)
    Wr(pDev_X, 0x158, Rd(pDev_X, 0x278));
  if (NbTx_UL > 8)
    Wr(pDev_X, 0x4A8, Rd(pDev_X, 0x5C0));
  KSYSCALL_Sleep(100);
  Wr(pDev_X, 0x18, Rd(pDev_X, 0x08));
  PCIeBridge_EnableUserInterrupt(pDev_X, 1);
  // Sleep clears 0xC30078 but this sets 0xC00078, so bits 16 and 17 stay clear after a wake-up.
  ShadowReg32_SetBit(pDev_X, 0, 0xC00078, 1);
  // Clearing bit 31 before setting it gives the board a fresh 0 to 1 step even when the shadow
  // already held a 1.
  ShadowReg32_ClrBit(pDev_X, 1, 0x80000000, 1);
  ShadowReg32_SetBit(pDev_X, 1, 0x80000000, 1);
  // The check runs last, so a return of 0 leaves the register writes above in place.
  if (Board_QuarlF_HasBeenReplaced(pDev_X)) {
    KERR(pDev_X, "The board has been replaced while computer sleep");
    return 0;
  }
  KLOG(pDev_X, KDBG_EXIT, "<-- Exiting Status_E=%08xh", 0u);
  return 1;
}

void Board_QuarlF_AckWakeup(KDEVICE *pDev_X, uint32_t Pid_UL) {
  KOPERATION;
  KINFO(pDev_X, "Wakeup acked for pid %08xh", Pid_UL);
}

int Board_QuarlF_IsDevicePresent(KDEVICE *pDev_X) { return Board_IsStage2DevicePresent(pDev_X, pDev_X->pBar1_UB + 0x18); }

uint32_t Board_QuarlF_SetDrvPowerState(KDEVICE *, uint32_t) { return 1; }

} // extern "C"
