/*
 * Guards the register-level flash sequences with the flash type. Each FLASH_ method asks
 * RegistersAreTheFlash first and returns 0 without touching the registers when refused; otherwise
 * it calls the global function of the same name on mReg_X. Block and buffer operations pass
 * through Forward, which adds the progress callback, while the single-word ones call directly and
 * report no progress. The type word is read through its pointer at each call, so a change made
 * after construction counts from the next operation.
 */
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/NorFlashRegisterIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/Quarl/DrvIFQuarl/QuarlDrvIF.h"

namespace {

// One sequence on the register set, reporting to the caller's listener
// through the family base's progress monitor.
template <typename Sequence, typename... Args>
int Forward(Sequence Sequence_X, const _NOR_FLASH_REG &Reg_X, INotifyProgressFunctor *pProgress_X, Args... Arguments) {
  // The callback and the listener, which travels as its context pointer, must be the sequence's
  // last two parameters. Sequence is deduced from a bare function name, so overloading one of the
  // sequences would stop this from compiling.
  return Sequence_X(Reg_X, Arguments..., CQuarlDrvIF_NS::CQuarlDrvIF::MonitorFlashProgress, pProgress_X);
}

} // namespace

bool CNorFlashRegisterIF::RegistersAreTheFlash(const char *pOperation_c) const {
  ZEP_REPORT_AS(pOperation_c);
  // The null test must come first: an object built without a type word has nothing to dereference
  // and accepts each operation.
  if (mpFlashType_UL == nullptr || *mpFlashType_UL == 0)
    return true;
  ZEP_ERROR("Invalid Flash type");
  return false;
}

int CNorFlashRegisterIF::FLASH_BlockUnlock(uint32_t Address_UL, uint32_t NbBlocks_UL, INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  if (!RegistersAreTheFlash(__func__))
    return 0;
  // The leading :: is required: inside the class the plain name finds this member, not the
  // sequence.
  return Forward(::FLASH_BlockUnlock, mReg_X, pProgress_X, Address_UL, NbBlocks_UL);
}
int CNorFlashRegisterIF::FLASH_BlockLock(uint32_t Address_UL, uint32_t NbBlocks_UL, INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  if (!RegistersAreTheFlash(__func__))
    return 0;
  return Forward(::FLASH_BlockLock, mReg_X, pProgress_X, Address_UL, NbBlocks_UL);
}
int CNorFlashRegisterIF::FLASH_BlockErase(uint32_t Address_UL, uint32_t NbBlocks_UL, INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  if (!RegistersAreTheFlash(__func__))
    return 0;
  return Forward(::FLASH_BlockErase, mReg_X, pProgress_X, Address_UL, NbBlocks_UL);
}
int CNorFlashRegisterIF::FLASH_BlockBlankCheck(uint32_t Address_UL, uint32_t NbBlocks_UL,
                                               INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  if (!RegistersAreTheFlash(__func__))
    return 0;
  return Forward(::FLASH_BlockBlankCheck, mReg_X, pProgress_X, Address_UL, NbBlocks_UL);
}
int CNorFlashRegisterIF::FLASH_Write(uint32_t Address_UL, uint16_t *pWords_UW, uint32_t NbWords_UL,
                                     INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  if (!RegistersAreTheFlash(__func__))
    return 0;
  // The interface takes a writable pointer, but the words are handed on as const because
  // programming only reads them. FLASH_Read passes its pointer on writable.
  return Forward(::FLASH_Write, mReg_X, pProgress_X, Address_UL, static_cast<const uint16_t *>(pWords_UW), NbWords_UL);
}
int CNorFlashRegisterIF::FLASH_Write_256(uint32_t Address_UL, uint16_t *pWords_UW, uint32_t NbWords_UL,
                                         INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  if (!RegistersAreTheFlash(__func__))
    return 0;
  return Forward(::FLASH_Write_256, mReg_X, pProgress_X, Address_UL, static_cast<const uint16_t *>(pWords_UW),
                 NbWords_UL);
}
int CNorFlashRegisterIF::FLASH_Read(uint32_t Address_UL, uint16_t *pWords_UW, uint32_t NbWords_UL,
                                    INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  if (!RegistersAreTheFlash(__func__))
    return 0;
  return Forward(::FLASH_Read, mReg_X, pProgress_X, Address_UL, pWords_UW, NbWords_UL);
}
int CNorFlashRegisterIF::FLASH_Check(uint32_t Address_UL, uint16_t *pWords_UW, uint32_t NbWords_UL,
                                     INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  if (!RegistersAreTheFlash(__func__))
    return 0;
  return Forward(::FLASH_Check, mReg_X, pProgress_X, Address_UL, static_cast<const uint16_t *>(pWords_UW), NbWords_UL);
}

int CNorFlashRegisterIF::FLASH_WriteWord(uint32_t Address_UL, uint16_t Value_UW) {
  ZEP_OPERATION;
  if (!RegistersAreTheFlash(__func__))
    return 0;
  return ::FLASH_WriteWord(mReg_X, Address_UL, Value_UW);
}

uint16_t CNorFlashRegisterIF::FLASH_ReadWord(uint32_t Address_UL) {
  ZEP_OPERATION;
  // The 0 of a refusal is also a value that a flash word can hold, so the result alone does not
  // tell them apart; the recorded error does.
  if (!RegistersAreTheFlash(__func__))
    return 0;
  return ::FLASH_ReadWord(mReg_X, Address_UL);
}
