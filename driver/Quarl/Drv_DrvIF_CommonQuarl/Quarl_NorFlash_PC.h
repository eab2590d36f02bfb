#pragma once
// The first family's flash strategy over the register-level parallel flash
// (FlashSequences.h): the board serial number in the flash's protection
// register, and the fabrication-information and bidirectional-configuration
// records, each in a block of its own. Results are driver status codes: 0,
// 3 for a record larger than its block, 10 after the failing step's message.

#include "driver/Quarl/Drv_DrvIF_CommonQuarl/FlashSequences.h"

#include <cstdint>

class Quarl_NorFlash_PC {
public:
  explicit Quarl_NorFlash_PC(_NOR_FLASH_REG &Reg_X);

  uint32_t Board_ReadSSN(int64_t *pSerialNumber_LL);
  uint32_t Board_SetAsynchronous();
  uint32_t IFabInfo_Write(uint32_t Address_UL, uint32_t *pFabInfo_UL, uint32_t NbWords_UL);
  // The stored count; 0 (with a message) without a signature.
  uint32_t IFabInfo_GetSizeInUlong(uint32_t Address_UL);
  // 0, 3 (null pointer), 10 when the block holds no record.
  uint32_t IFabInfo_Read(uint32_t Address_UL, uint32_t *pFabInfo_UL, uint32_t NbWords_UL);
  uint32_t Board_WriteBiDirInfo(uint32_t Address_UL, uint32_t First_UL, uint32_t Second_UL, int Third_i);
  // Progress callback of the flash commands: a non-null context is an
  // INotifyProgressFunctor.
  static void MonitorFlashProgress(uint32_t Percent_UL, void *pContext);

private:
  // Unlocks, erases and blank-checks the block, programs the words, locks it.
  uint32_t WriteBlockRecord(uint32_t Address_UL, const uint16_t *pWords_UW, uint32_t Count_UL);

  _NOR_FLASH_REG &mReg_X;
};
