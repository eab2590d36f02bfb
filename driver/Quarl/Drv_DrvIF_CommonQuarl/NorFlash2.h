/*
 * Declares the flash object that maps zone types to address ranges and sends reads, writes, checks
 * and erases to the driver. Zone operations come in pairs: the one taking a type looks up the
 * range and calls the one taking boundaries. Set a zone's boundaries before using it by type,
 * because the first entry for a type stays.
 */
#pragma once
// Flash zones over the driver's NOR flash request (NorFlash2Sequences.h), as
// the IFlash contract of the system controller has them. The boards have one
// flash: the flash index is not sent. The zone map is filled at construction
// and only read afterwards; nothing is locked here.

#include "driver/Quarl/Drv_DrvIF_CommonQuarl/NorFlash2Sequences.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpInterfaces.h"

#include <map>

class CNorFlash2 : public IFlash {
public:
  // The driver interface and the four registers are kept as pointers and never freed here, so the
  // interface must outlive this object.
  CNorFlash2(CSkelDrvIF &DrvIF_X, _MM32_REGISTER *pReg0_X, _MM32_REGISTER *pReg1_X, _MM32_REGISTER *pReg2_X,
             _MM32_REGISTER *pReg3_X);
  virtual ~CNorFlash2() = default;

  // A zone already present keeps its first boundaries.
  uint32_t IFlash_SetFlashZoneAddressesBoundaries(_FLASH_ZONE_TYPE Zone_E, _FLASH_IDX Flash_E, uint32_t Start_UL,
                                                  uint32_t End_UL) override;
  uint32_t IFlash_GetFlashZoneSize(_FLASH_ZONE_TYPE Zone_E) override;
  uint32_t IFlash_WriteZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL, int Verify_i,
                            INotifyProgressFunctor *pProgress_X) override;
  // Takes the range directly, so it also works for ranges that are not in the zone map.
  uint32_t IFlash_WriteZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL, int Verify_i,
                            INotifyProgressFunctor *pProgress_X) override;
  uint32_t IFlash_ReadZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                           INotifyProgressFunctor *pProgress_X) override;
  uint32_t IFlash_ReadZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL,
                           INotifyProgressFunctor *pProgress_X) override;
  uint32_t IFlash_VerifyZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                             INotifyProgressFunctor *pProgress_X, INotifyBuffersFunctor *pBuffers_X) override;
  uint32_t IFlash_VerifyZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL,
                             INotifyProgressFunctor *pProgress_X, INotifyBuffersFunctor *pBuffers_X) override;
  // Address_UL is a flash address and not an offset in a zone, and pData_UB must hold NbWords_UL *
  // 4 bytes.
  uint32_t IFlash_Write32BitsWord(_FLASH_IDX Flash_E, uint32_t Address_UL, uint32_t NbWords_UL,
                                  uint8_t *pData_UB) override;
  uint32_t IFlash_Read32BitsWord(_FLASH_IDX Flash_E, uint32_t Address_UL, uint32_t NbWords_UL,
                                 uint8_t *pData_UB) override;
  uint32_t IFlash_EraseSector(_FLASH_IDX Flash_E, uint32_t Address_UL, uint32_t NbSectors_UL) override;

  // Points into this object, so it is valid only as long as the object lives.
  const NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS *GetFlashAccessUserSpaceParams() const { return &mCaller_X; }
  // Gives the array of four pointers in constructor order; the zone operations themselves do not
  // use them.
  _MM32_REGISTER *const *GetRegisters() const { return mpRegister_X; }

private:
  uint32_t CheckEntryParams(const _FLASH_ADDRESSES_BOUNDARIES &Zone_X, const uint8_t *pBuffer_UB, uint32_t Size_UL);
  // Not a pure lookup: it adds an empty entry for an unknown type.
  _FLASH_ADDRESSES_BOUNDARIES Zone(_FLASH_ZONE_TYPE Zone_E);

  std::map<_FLASH_ZONE_TYPE, _FLASH_ADDRESSES_BOUNDARIES> mZone_X;
  // Handed by address to each driver request and set up once, in the constructor.
  NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS mCaller_X;
  _MM32_REGISTER *mpRegister_X[4];
};
