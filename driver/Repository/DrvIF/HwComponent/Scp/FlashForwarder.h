/*
 * Implements flash operations by delegation, so a derived driver interface only has to supply the
 * target through GetIFlash(). Each call asks for the target anew, tests that one pointer and hands
 * on the arguments and the returned value as they are, without a check, a buffer copy or a lock of
 * its own. When the target is null, control passes to NoFlashObject() with the operation's name,
 * and for status-returning operations its result becomes the status. Nothing is stored here, so
 * there is no state to keep in step with the target.
 */
#pragma once
// A driver interface that offers the flash operations of the flash object it
// owns (its system controller or NOR flash): each operation goes to
// GetIFlash() unchanged. The platform names the object; it must be another
// object than the interface itself. A board that may lack the object (null)
// answers each operation with NoFlashObject instead, and a zone size of 0.

#include "driver/Repository/DrvIF/HwComponent/Scp/ScpInterfaces.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstdint>

class CFlashForwarder : public IFlash {
public:
  // Called once per operation with the result held in a local, so the null test and the forwarded
  // call use the same pointer even if an override answers differently from one call to the next.
  // Returning this object itself would make each operation call itself without end.
  virtual IFlash *GetIFlash() = 0;

  uint32_t IFlash_SetFlashZoneAddressesBoundaries(_FLASH_ZONE_TYPE Zone_E, _FLASH_IDX Flash_E, uint32_t Start_UL,
                                                  uint32_t End_UL) override {
    IFlash *pFlash_X = GetIFlash();
    return pFlash_X != nullptr ? pFlash_X->IFlash_SetFlashZoneAddressesBoundaries(Zone_E, Flash_E, Start_UL, End_UL)
                               : NoFlashObject("IFlash_SetFlashZoneAddressesBoundaries");
  }
  // The return value is a size rather than a status, so a null target cannot be told apart from an
  // empty zone by the value alone. NoFlashObject() is still called, so that an override of it sees
  // the attempt, but its status is dropped.
  uint32_t IFlash_GetFlashZoneSize(_FLASH_ZONE_TYPE Zone_E) override {
    IFlash *pFlash_X = GetIFlash();
    if (pFlash_X == nullptr) {
      NoFlashObject("IFlash_GetFlashZoneSize");
      return 0;
    }
    return pFlash_X->IFlash_GetFlashZoneSize(Zone_E);
  }
  uint32_t IFlash_WriteZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL, int Verify_i,
                            INotifyProgressFunctor *pProgress_X) override {
    IFlash *pFlash_X = GetIFlash();
    return pFlash_X != nullptr ? pFlash_X->IFlash_WriteZone(Zone_E, pBuffer_UB, Size_UL, Verify_i, pProgress_X)
                               : NoFlashObject("IFlash_WriteZone");
  }
  // Same path as the overload by zone type, with the zone given as address boundaries. Both
  // overloads pass the same operation name, so NoFlashObject() cannot tell which of the two was
  // called.
  uint32_t IFlash_WriteZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL, int Verify_i,
                            INotifyProgressFunctor *pProgress_X) override {
    IFlash *pFlash_X = GetIFlash();
    return pFlash_X != nullptr ? pFlash_X->IFlash_WriteZone(Zone_X, pBuffer_UB, Size_UL, Verify_i, pProgress_X)
                               : NoFlashObject("IFlash_WriteZone");
  }
  uint32_t IFlash_ReadZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                           INotifyProgressFunctor *pProgress_X) override {
    IFlash *pFlash_X = GetIFlash();
    return pFlash_X != nullptr ? pFlash_X->IFlash_ReadZone(Zone_E, pBuffer_UB, Size_UL, pProgress_X)
                               : NoFlashObject("IFlash_ReadZone");
  }
  uint32_t IFlash_ReadZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL,
                           INotifyProgressFunctor *pProgress_X) override {
    IFlash *pFlash_X = GetIFlash();
    return pFlash_X != nullptr ? pFlash_X->IFlash_ReadZone(Zone_X, pBuffer_UB, Size_UL, pProgress_X)
                               : NoFlashObject("IFlash_ReadZone");
  }
  uint32_t IFlash_VerifyZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                             INotifyProgressFunctor *pProgress_X, INotifyBuffersFunctor *pBuffers_X) override {
    IFlash *pFlash_X = GetIFlash();
    return pFlash_X != nullptr ? pFlash_X->IFlash_VerifyZone(Zone_E, pBuffer_UB, Size_UL, pProgress_X, pBuffers_X)
                               : NoFlashObject("IFlash_VerifyZone");
  }
  uint32_t IFlash_VerifyZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL,
                             INotifyProgressFunctor *pProgress_X, INotifyBuffersFunctor *pBuffers_X) override {
    IFlash *pFlash_X = GetIFlash();
    return pFlash_X != nullptr ? pFlash_X->IFlash_VerifyZone(Zone_X, pBuffer_UB, Size_UL, pProgress_X, pBuffers_X)
                               : NoFlashObject("IFlash_VerifyZone");
  }
  uint32_t IFlash_Write32BitsWord(_FLASH_IDX Flash_E, uint32_t Address_UL, uint32_t NbWords_UL,
                                  uint8_t *pData_UB) override {
    IFlash *pFlash_X = GetIFlash();
    return pFlash_X != nullptr ? pFlash_X->IFlash_Write32BitsWord(Flash_E, Address_UL, NbWords_UL, pData_UB)
                               : NoFlashObject("IFlash_Write32BitsWord");
  }
  uint32_t IFlash_Read32BitsWord(_FLASH_IDX Flash_E, uint32_t Address_UL, uint32_t NbWords_UL,
                                 uint8_t *pData_UB) override {
    IFlash *pFlash_X = GetIFlash();
    return pFlash_X != nullptr ? pFlash_X->IFlash_Read32BitsWord(Flash_E, Address_UL, NbWords_UL, pData_UB)
                               : NoFlashObject("IFlash_Read32BitsWord");
  }
  uint32_t IFlash_EraseSector(_FLASH_IDX Flash_E, uint32_t Address_UL, uint32_t NbSectors_UL) override {
    IFlash *pFlash_X = GetIFlash();
    return pFlash_X != nullptr ? pFlash_X->IFlash_EraseSector(Flash_E, Address_UL, NbSectors_UL)
                               : NoFlashObject("IFlash_EraseSector");
  }

protected:
  // Protected, so code outside the hierarchy cannot delete an object through a CFlashForwarder
  // pointer. The object from GetIFlash() is not released here.
  ~CFlashForwarder() = default;
  // The status of an operation when there is no flash object.
  virtual uint32_t NoFlashObject(const char *) { return SkelDrvProtocol_NS::DRV_STS_FEATURE_NOT_AVAILABLE; }
};
