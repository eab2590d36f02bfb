// The board's setup lock, the check run by every setter of shared setup, the
// state-change event mask of a handle, the system time clock type and the
// low-latency ANC block size. Shared words change only under the board lock.

#include "core/Board/Board.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"

namespace {

// Releases the board lock when it goes.
class CBoardLockRelease {
public:
  // The board lock must already be held at this point: nothing is taken here, it is only given
  // back on destruction.
  explicit CBoardLockRelease(CBoard &Board_X) : mBoard_X(Board_X) {}
  ~CBoardLockRelease() { mBoard_X.UnlockBoard(); }
  CBoardLockRelease(const CBoardLockRelease &) = delete;
  CBoardLockRelease &operator=(const CBoardLockRelease &) = delete;

private:
  CBoard &mBoard_X;
};

} // namespace

// Takes the setup lock for this handle when Lock_B is non-zero and gives it up otherwise. Both
// need the word to be 0 or this handle's own number: with 7 stored, handle 9 gets
// ZEPERR_SETUPLOCKED either way, while handle 7 may repeat its call.
uint32_t CBoard::SetSetupLock(int Lock_B) {
  ZEP_OPERATION;
  DBG_ENTER("Lock_B=%d", Lock_B);
  BOARD_SHAREDINFO *pInfo = mpBoardSharedInfo_X;
  uint32_t Error_UL = ZEPERR_NOERROR;
  if (!pInfo) {
    ZEP_ERROR("Board is not open");
    Error_UL = ZEPERR_NOTINITIALIZED;
  } else if ((Error_UL = LockBoard()) == ZEPERR_NOERROR) {
    // Test and store share one hold of the board lock, or two handles could both find 0 and both
    // believe they own the setup.
    if (pInfo->LockingBoardHandle_GUID != 0 && pInfo->LockingBoardHandle_GUID != mHandleNumber_UL) {
      ZEP_ERROR("Setup locked by an other board handle");
      Error_UL = ZEPERR_SETUPLOCKED;
    } else {
      pInfo->LockingBoardHandle_GUID = Lock_B ? mHandleNumber_UL : 0;
    }
    UnlockBoard();
  }
  DBG_EXIT("Lock_B=%d - Error_UL=%d", Lock_B, static_cast<int>(Error_UL));
  return Error_UL;
}

// Takes no lock itself: the answer stays true only while the caller keeps the board lock, as
// LockBoardToSetParam does.
uint32_t CBoard::IsAbleToSetParam(bool OnlineForbidden_B) {
  ZEP_OPERATION;
  const BOARD_SHAREDINFO *pInfo = mpBoardSharedInfo_X;
  if (!pInfo) {
    ZEP_ERROR("Board is not open");
    return ZEPERR_NOTINITIALIZED;
  }
  if (pInfo->LockingBoardHandle_GUID != 0 && pInfo->LockingBoardHandle_GUID != mHandleNumber_UL) {
    ZEP_ERROR("Setup locked by an other board handle");
    return ZEPERR_SETUPLOCKED;
  }
  if (OnlineForbidden_B && HasInitialisedTxStream()) {
    ZEP_ERROR("Cannot set this parameter on-line");
    return ZEPERR_OFFLINEPROPERTY;
  }
  return ZEPERR_NOERROR;
}

// On ZEPERR_NOERROR the board lock stays held and the caller must call UnlockBoard; on an error it
// is not held and the caller must not unlock.
uint32_t CBoard::LockBoardToSetParam(bool OnlineForbidden_B) {
  uint32_t Error_UL = LockBoard();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  Error_UL = IsAbleToSetParam(OnlineForbidden_B);
  if (Error_UL != ZEPERR_NOERROR)
    UnlockBoard();
  return Error_UL;
}

// Compares the new mask with the handle's current one and touches only the counters of bits that
// differ. From 0x3 to 0x6, bit 0 is dropped, bit 1 stays and bit 2 is added; with counts of 1 and
// 0 for bits 0 and 2, Disable_UL becomes 0x1 and Enable_UL 0x4.
uint32_t CBoard::SetStateChangeEventMask(uint32_t Mask_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Mask_UL=%08xh", Mask_UL);
  uint32_t Error_UL = LockBoardToSetParam(false);
  if (Error_UL == ZEPERR_NOERROR) {
    if (!mpStateChangeDrvEvent_X || !MainDrvIF()) {
      ZEP_ERROR("No event handle associated with this board handle");
      Error_UL = ZEPERR_INVALIDHANDLE;
    } else {
      // One counter per bit for all handles of all processes: the first
      // asker enables the bit, the last one to drop it disables it.
      uint32_t *pCount_UL = mpBoardSharedInfo_X->pStateChangeEventRefCount_UL;
      uint32_t Enable_UL = 0, Disable_UL = 0;
      for (uint32_t Bit_UL = 0; Bit_UL < BOARD_SHAREDINFO_STATE_CHANGE_BITS; ++Bit_UL) {
        uint32_t One_UL = 1u << Bit_UL;
        bool Now_B = (Mask_UL & One_UL) != 0, Before_B = (mStateChangeMask_UL & One_UL) != 0;
        if (Now_B && !Before_B) {
          if (pCount_UL[Bit_UL]++ == 0)
            Enable_UL |= One_UL;
        } else if (!Now_B && Before_B && pCount_UL[Bit_UL] != 0) {
          // The test for 0 above keeps the unsigned count from wrapping to 0xFFFFFFFF.
          if (--pCount_UL[Bit_UL] == 0)
            Disable_UL |= One_UL;
        }
      }
      // The sets go to the platform as they are: it knows its interrupt
      // sources.
      if (ClrIntMask(Disable_UL) != ZEPERR_NOERROR || SetIntMask(Enable_UL) != ZEPERR_NOERROR) {
        ZEP_ERROR("Impossible to set interrupt mask");
        Error_UL = ZEPERR_OPERATIONFAILED;
      } else {
        // The driver event gets the whole new mask, not just the changed bits.
        uint32_t Status_UL =
            MainDrvIF()->SetDrvEventAssociatedIntSrc(mpStateChangeDrvEvent_X, ZEP2DRV_IntSrc(Mask_UL), 1);
        if (Status_UL != SkelDrvProtocol_NS::DRV_STS_SUCCESS) {
          ZEP_ERROR("Impossible to associate interruption source to the driver event (%08xh)", Status_UL);
          Error_UL = DrvSts2ZEPErr(Status_UL);
        } else {
          mStateChangeMask_UL = Mask_UL;
        }
      }
    }
    UnlockBoard();
  }
  DBG_EXIT("Mask_UL=%08xh - Error_UL=%d", Mask_UL, static_cast<int>(Error_UL));
  return Error_UL;
}

// Only the low 32 bits of the mask are translated. A mask that gives no driver source succeeds
// without a driver call, so SetStateChangeEventMask can pass an empty set.
uint32_t CBoard::SetIntMask(uint64_t Mask_ULL) {
  CSkelDrvIF *pDrvIF = MainDrvIF();
  uint64_t Sources_ULL = ZEP2DRV_IntSrc(static_cast<uint32_t>(Mask_ULL));
  if (Sources_ULL == 0)
    return ZEPERR_NOERROR;
  return pDrvIF && pDrvIF->SetDPCIntMask(Sources_ULL) == SkelDrvProtocol_NS::DRV_STS_SUCCESS ? ZEPERR_NOERROR
                                                                                             : ZEPERR_OPERATIONFAILED;
}

uint32_t CBoard::ClrIntMask(uint64_t Mask_ULL) {
  CSkelDrvIF *pDrvIF = MainDrvIF();
  uint64_t Sources_ULL = ZEP2DRV_IntSrc(static_cast<uint32_t>(Mask_ULL));
  if (Sources_ULL == 0)
    return ZEPERR_NOERROR;
  return pDrvIF && pDrvIF->ClrDPCIntMask(Sources_ULL) == SkelDrvProtocol_NS::DRV_STS_SUCCESS ? ZEPERR_NOERROR
                                                                                             : ZEPERR_OPERATIONFAILED;
}

// Types 0 to 2 pass through and anything above becomes 0: 2 gives 2, 3 gives 0.
uint32_t CBoard::ZEP2DRV_SystemTimeType(uint32_t Type_UL) { return Type_UL <= 2 ? Type_UL : 0; }

uint32_t CBoard::SetSystemTimeType(uint32_t Type_UL) {
  ZEP_OPERATION;
  CSkelDrvIF *pDrvIF = MainDrvIF();
  if (!pDrvIF || !mpBoardSharedInfo_X) {
    ZEP_ERROR("Board is not open");
    return ZEPERR_NOTINITIALIZED;
  }
  uint32_t Status_UL =
      pDrvIF->DriverProperty_SetValue(SkelDrvProtocol_NS::DRVPROP_SYSTEM_TIME_TYPE, ZEP2DRV_SystemTimeType(Type_UL));
  if (Status_UL != SkelDrvProtocol_NS::DRV_STS_SUCCESS) {
    ZEP_ERROR("Set System time type fails (%08xh)", Status_UL);
    return DrvSts2ZEPErr(Status_UL);
  }
  mpBoardSharedInfo_X->SystemTimeType_E = Type_UL;
  return ZEPERR_NOERROR;
}

// Refuses every size, so SetLowLatencyAncBlockSize then leaves the shared word as it was.
uint32_t CBoard::ApplyLowLatencyAncBlockSize(uint32_t) { return ZEPERR_INVALIDHANDLE; }

// With Internal_B the board lock, the setup lock check and the on-line check are all skipped, so
// the caller has to answer for them.
uint32_t CBoard::SetLowLatencyAncBlockSize(uint32_t Size_UL, bool Internal_B) {
  ZEP_OPERATION;
  if (!SupportsLowLatency())
    return ZEPERR_INVALIDHANDLE;
  if (!mpBoardSharedInfo_X) {
    ZEP_ERROR("Board is not open");
    return ZEPERR_NOTINITIALIZED;
  }
  if (!Internal_B) {
    uint32_t Error_UL = LockBoardToSetParam(true);
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  uint32_t Error_UL = ApplyLowLatencyAncBlockSize(Size_UL);
  if (Error_UL == ZEPERR_NOERROR)
    mpBoardSharedInfo_X->LowLatencyAncBlockSize_UL = Size_UL;
  if (!Internal_B)
    UnlockBoard();
  return Error_UL;
}

uint32_t CBoard::GetLowLatencyAncBlockSize() const {
  return mpBoardSharedInfo_X ? mpBoardSharedInfo_X->LowLatencyAncBlockSize_UL : 0;
}

void CBoard::ReleaseHandleSetup() {
  BOARD_SHAREDINFO *pInfo = mpBoardSharedInfo_X;
  // A handle number of 0 would match a free setup lock word. LockBoard comes last in the test, so
  // an early return leaves nothing to unlock.
  if (!pInfo || mHandleNumber_UL == 0 || LockBoard() != ZEPERR_NOERROR)
    return;
  CBoardLockRelease Release_X(*this);
  // A closed handle can no longer release what it holds: its setup lock
  // would refuse every other handle, its state-change bits would stay
  // enabled for good.
  if (pInfo->LockingBoardHandle_GUID == mHandleNumber_UL)
    pInfo->LockingBoardHandle_GUID = 0;
  // The decrement runs only for a bit this handle holds and whose count is not 0. A count going
  // from 2 to 1 keeps the source enabled for the other holder.
  uint32_t Disable_UL = 0;
  for (uint32_t Bit_UL = 0; Bit_UL < BOARD_SHAREDINFO_STATE_CHANGE_BITS; ++Bit_UL)
    if ((mStateChangeMask_UL >> Bit_UL) & 1 && pInfo->pStateChangeEventRefCount_UL[Bit_UL] != 0 &&
        --pInfo->pStateChangeEventRefCount_UL[Bit_UL] == 0)
      Disable_UL |= 1u << Bit_UL;
  if (Disable_UL)
    ClrIntMask(Disable_UL);
  // With the mask empty, a second call cannot drop the same counts again.
  mStateChangeMask_UL = 0;
}
