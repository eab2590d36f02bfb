#pragma once
// The NOR flash of the QuarlC, QuarlE and QuarlM boards, programmed by the
// kernel driver on request: 1,024 bytes per request, 128 KB sectors. The
// functions answer 1 on success and 0 on failure with the reason in the
// thread's error text. Nothing is locked; platforms serialise flash
// maintenance with their firmware-upgrade lock.

#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpCommands.h"

#include <cstdint>

class CSkelDrvIF;
struct _MM32_REGISTER;

struct NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS {
  CSkelDrvIF *pDrvIF_X;
  uint32_t RequestCode_UL;
};

struct NORFLASH2_READ_PARAMS {
  uint32_t Address_UL;
  uint32_t Size_UL;
};
struct NORFLASH2_ERASE_PARAMS {
  uint32_t Address_UL;
  uint32_t NbSectors_UL;
};
struct NORFLASH2_WRITE_PARAMS {
  uint32_t Address_UL;
  uint32_t Verify_UL;
  uint32_t Size_UL;
  const uint8_t *pSource_UB;
};

int NorFlash2_WrapperToCallSequence(const NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS *pCaller_X, void *pRecord);
int NorFlash2_Wrapper_EraseSector(const NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS *pCaller_X, uint32_t Address_UL);
int NorFlash2_Wrapper_Write(const NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS *pCaller_X, uint32_t Address_UL,
                            uint32_t Bytes_UL, const uint8_t *pData_UB);
int NorFlash2_Wrapper_Read(const NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS *pCaller_X, uint32_t Address_UL,
                           uint32_t Bytes_UL, uint8_t *pData_UB);
int NorFlash2_MustNotifyProgression(const _PROGRESSION_PARAMS_IN &Progression_X);
int NorFlash2_WrapperToCallProgressionFunc(const _PROGRESSION_PARAMS_IN &Progression_X, uint32_t Percent_UL);

int NorFlash2_ReadZone(const NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS *pCaller_X, NORFLASH2_READ_PARAMS Read_X,
                       uint8_t *pDestination_UB, const _PROGRESSION_PARAMS_IN &Progression_X);
int NorFlash2_EraseZone(const NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS *pCaller_X, NORFLASH2_ERASE_PARAMS Erase_X,
                        const _PROGRESSION_PARAMS_IN &Progression_X);
int NorFlash2_WriteZone(const NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS *pCaller_X,
                        const _PROGRESSION_PARAMS_IN &Progression_X, NORFLASH2_WRITE_PARAMS Write_X);
int NorFlash2_Check(const NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS *pCaller_X, NORFLASH2_READ_PARAMS Range_X,
                    const uint8_t *pExpected_UB);
int NorFlash2_Wrapper_Check(const NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS *pCaller_X, uint32_t Address_UL,
                            uint32_t Size_UL, const uint8_t *pExpected_UB);
