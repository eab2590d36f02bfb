#include "driver/Quarl/Drv_DrvIF_CommonQuarl/NorFlashRegisterIF.h"

#include "driver/Quarl/DrvIFQuarl/QuarlDrvIF.h"

using CQuarlDrvIF_NS::CQuarlDrvIF;

int CNorFlashRegisterIF::FLASH_BlockUnlock(uint32_t Address_UL, uint32_t NbBlocks_UL,
                                           INotifyProgressFunctor *pProgress_X) {
  return ::FLASH_BlockUnlock(mReg_X, Address_UL, NbBlocks_UL, CQuarlDrvIF::MonitorFlashProgress, pProgress_X);
}

int CNorFlashRegisterIF::FLASH_BlockLock(uint32_t Address_UL, uint32_t NbBlocks_UL,
                                         INotifyProgressFunctor *pProgress_X) {
  return ::FLASH_BlockLock(mReg_X, Address_UL, NbBlocks_UL, CQuarlDrvIF::MonitorFlashProgress, pProgress_X);
}

int CNorFlashRegisterIF::FLASH_BlockErase(uint32_t Address_UL, uint32_t NbBlocks_UL,
                                          INotifyProgressFunctor *pProgress_X) {
  return ::FLASH_BlockErase(mReg_X, Address_UL, NbBlocks_UL, CQuarlDrvIF::MonitorFlashProgress, pProgress_X);
}

int CNorFlashRegisterIF::FLASH_BlockBlankCheck(uint32_t Address_UL, uint32_t NbBlocks_UL,
                                               INotifyProgressFunctor *pProgress_X) {
  return ::FLASH_BlockBlankCheck(mReg_X, Address_UL, NbBlocks_UL, CQuarlDrvIF::MonitorFlashProgress, pProgress_X);
}

int CNorFlashRegisterIF::FLASH_Write(uint32_t Address_UL, uint16_t *pWords_UW, uint32_t NbWords_UL,
                                     INotifyProgressFunctor *pProgress_X) {
  return ::FLASH_Write(mReg_X, Address_UL, pWords_UW, NbWords_UL, CQuarlDrvIF::MonitorFlashProgress, pProgress_X);
}

int CNorFlashRegisterIF::FLASH_Read(uint32_t Address_UL, uint16_t *pWords_UW, uint32_t NbWords_UL,
                                    INotifyProgressFunctor *pProgress_X) {
  return ::FLASH_Read(mReg_X, Address_UL, pWords_UW, NbWords_UL, CQuarlDrvIF::MonitorFlashProgress, pProgress_X);
}

int CNorFlashRegisterIF::FLASH_Check(uint32_t Address_UL, uint16_t *pWords_UW, uint32_t NbWords_UL,
                                     INotifyProgressFunctor *pProgress_X) {
  return ::FLASH_Check(mReg_X, Address_UL, pWords_UW, NbWords_UL, CQuarlDrvIF::MonitorFlashProgress, pProgress_X);
}

int CNorFlashRegisterIF::FLASH_WriteWord(uint32_t Address_UL, uint16_t Value_UW) {
  return ::FLASH_WriteWord(mReg_X, Address_UL, Value_UW);
}

uint16_t CNorFlashRegisterIF::FLASH_ReadWord(uint32_t Address_UL) { return ::FLASH_ReadWord(mReg_X, Address_UL); }
