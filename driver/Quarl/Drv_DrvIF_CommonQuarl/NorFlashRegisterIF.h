#pragma once
// The register-level NOR flash interface of the first-family platforms whose
// flash sits behind the board's flash registers: every operation forwards to
// the flash sequence of the same name on the platform's register set, with
// the family base's progress monitor relaying percentages to the caller's
// listener. A platform driver interface derives from it to offer
// INorFlashInterface.
//
// Thread class: as the sequences; nothing is locked here (platforms run
// flash maintenance under their firmware-upgrade lock, on one thread).

#include "driver/Quarl/Drv_DrvIF_CommonQuarl/FlashSequences.h"
#include "driver/Repository/DrvIF/Misc/MaintenanceInterfaces.h"

class CNorFlashRegisterIF : public INorFlashInterface {
public:
  // The register set is the platform's and outlives this object.
  explicit CNorFlashRegisterIF(const _NOR_FLASH_REG &Reg_X) : mReg_X(Reg_X) {}

  int FLASH_BlockUnlock(uint32_t Address_UL, uint32_t NbBlocks_UL, INotifyProgressFunctor *pProgress_X) override;
  int FLASH_BlockLock(uint32_t Address_UL, uint32_t NbBlocks_UL, INotifyProgressFunctor *pProgress_X) override;
  int FLASH_BlockErase(uint32_t Address_UL, uint32_t NbBlocks_UL, INotifyProgressFunctor *pProgress_X) override;
  int FLASH_BlockBlankCheck(uint32_t Address_UL, uint32_t NbBlocks_UL, INotifyProgressFunctor *pProgress_X) override;
  int FLASH_Write(uint32_t Address_UL, uint16_t *pWords_UW, uint32_t NbWords_UL,
                  INotifyProgressFunctor *pProgress_X) override;
  int FLASH_Read(uint32_t Address_UL, uint16_t *pWords_UW, uint32_t NbWords_UL,
                 INotifyProgressFunctor *pProgress_X) override;
  int FLASH_Check(uint32_t Address_UL, uint16_t *pWords_UW, uint32_t NbWords_UL,
                  INotifyProgressFunctor *pProgress_X) override;
  int FLASH_WriteWord(uint32_t Address_UL, uint16_t Value_UW) override;
  uint16_t FLASH_ReadWord(uint32_t Address_UL) override;

private:
  const _NOR_FLASH_REG &mReg_X;
};
