#pragma once
// The first family's flash strategy over an IFlash (the platform's
// CNorFlash2): fabrication information in zone 3, firmware images in zones 0
// and 1, the bidirectional-configuration record in zone 4.

#include "driver/Repository/DrvIF/HwComponent/Scp/ScpInterfaces.h"

#include <cstdint>

class Quarl_NorFlash_MT {
public:
  explicit Quarl_NorFlash_MT(IFlash &Flash_X);

  uint32_t Board_FWPROMRead(uint8_t Which_UB, uint8_t *pBuffer_UB, uint32_t Size_UL,
                            INotifyProgressFunctor *pProgress_X);
  uint32_t Board_FWPROMUpdate(uint8_t Which_UB, uint8_t *pBuffer_UB, uint32_t Size_UL, int Verify_i,
                              INotifyProgressFunctor *pProgress_X);
  // 0, 3 when the words do not fit the zone after the 16-byte header, 10.
  uint32_t IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL);
  // The stored count; 0 without a signature or when the read fails.
  uint32_t IFabInfo_GetSizeInUlong();
  // 0, 3 (null pointer), 10 (read failed or no signature).
  uint32_t IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL);
  uint32_t Board_WriteBiDirInfo(uint32_t First_UL, uint32_t Second_UL, int Third_i);

private:
  IFlash &mFlash_X;
};
