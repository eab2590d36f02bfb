#pragma once
// The register-level NOR flash interface of the first-family platforms whose
// flash sits behind the board's flash registers: every operation forwards to
// the flash sequence of the same name on the platform's register set, with
// the family base's progress monitor relaying percentages to the caller's
// listener. A platform driver interface derives from it to offer
// INorFlashInterface.
//
// A platform whose flash type (a driver property read at open) may name
// another flash hands that word over: the sequences then only run with flash
// type 0, and any other type refuses every operation with "Invalid Flash
// type" and 0 (the word 0 for FLASH_ReadWord), the flash untouched.
//
// Thread class: as the sequences; nothing is locked here (platforms run
// flash maintenance under their firmware-upgrade lock, on one thread).

#include "driver/Quarl/Drv_DrvIF_CommonQuarl/FlashSequences.h"
#include "driver/Repository/DrvIF/Misc/MaintenanceInterfaces.h"

class CNorFlashRegisterIF : public INorFlashInterface {
public:
  // The register set and the flash type word are the platform's and outlive
  // this object; without a flash type the registers are always the flash.
  explicit CNorFlashRegisterIF(const _NOR_FLASH_REG &Reg_X, const uint32_t *pFlashType_UL = nullptr)
      : mReg_X(Reg_X), mpFlashType_UL(pFlashType_UL) {}

  int FLASH_BlockUnlock(uint32_t Address_UL, uint32_t NbBlocks_UL, INotifyProgressFunctor *pProgress_X) override;
  int FLASH_BlockLock(uint32_t Address_UL, uint32_t NbBlocks_UL, INotifyProgressFunctor *pProgress_X) override;
  int FLASH_BlockErase(uint32_t Address_UL, uint32_t NbBlocks_UL, INotifyProgressFunctor *pProgress_X) override;
  int FLASH_BlockBlankCheck(uint32_t Address_UL, uint32_t NbBlocks_UL, INotifyProgressFunctor *pProgress_X) override;
  int FLASH_Write(uint32_t Address_UL, uint16_t *pWords_UW, uint32_t NbWords_UL,
                  INotifyProgressFunctor *pProgress_X) override;
  // As FLASH_Write, programming in buffered 256-byte pages.
  int FLASH_Write_256(uint32_t Address_UL, uint16_t *pWords_UW, uint32_t NbWords_UL,
                      INotifyProgressFunctor *pProgress_X);
  int FLASH_Read(uint32_t Address_UL, uint16_t *pWords_UW, uint32_t NbWords_UL,
                 INotifyProgressFunctor *pProgress_X) override;
  int FLASH_Check(uint32_t Address_UL, uint16_t *pWords_UW, uint32_t NbWords_UL,
                  INotifyProgressFunctor *pProgress_X) override;
  int FLASH_WriteWord(uint32_t Address_UL, uint16_t Value_UW) override;
  uint16_t FLASH_ReadWord(uint32_t Address_UL) override;

protected:
  // True when the registers are the board's flash; otherwise the operation
  // is refused with "Invalid Flash type" under its name.
  bool RegistersAreTheFlash(const char *pOperation_c) const;

private:
  const _NOR_FLASH_REG &mReg_X;
  const uint32_t *mpFlashType_UL;
};
