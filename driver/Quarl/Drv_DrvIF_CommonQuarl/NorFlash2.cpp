/*
 * Carries out the flash zone operations by turning each one into a single NorFlash2 driver
 * request. Calls that name a zone type look up its boundaries and pass them to the overload that
 * takes boundaries; this one checks the arguments, sends the request and maps a zero answer to
 * DRV_STS_FAILED. The 32-bit word and sector calls skip the zone map and that check and use the
 * caller's address as it is. All requests share mCaller_X, which names the driver interface and
 * the request code.
 */
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/NorFlash2.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace SkelDrvProtocol_NS;

namespace {
// Wraps the caller's functor for a request; the word and sector calls pass nullptr because they
// have no functor to offer.
_PROGRESSION_PARAMS_IN Progression(INotifyProgressFunctor *pProgress_X) {
  _PROGRESSION_PARAMS_IN Progression_X;
  Progression_X.pFunctor_X = pProgress_X;
  return Progression_X;
}
} // namespace

CNorFlash2::CNorFlash2(CSkelDrvIF &DrvIF_X, _MM32_REGISTER *pReg0_X, _MM32_REGISTER *pReg1_X,
                       _MM32_REGISTER *pReg2_X, _MM32_REGISTER *pReg3_X)
    : mCaller_X{&DrvIF_X, IOCTL_NOR_FLASH}, mpRegister_X{pReg0_X, pReg1_X, pReg2_X, pReg3_X} {}

// insert does nothing when the key exists, yet the answer is still success, so a caller cannot
// tell from it that new boundaries were ignored.
uint32_t CNorFlash2::IFlash_SetFlashZoneAddressesBoundaries(_FLASH_ZONE_TYPE Zone_E, _FLASH_IDX Flash_E,
                                                            uint32_t Start_UL, uint32_t End_UL) {
  mZone_X.insert({Zone_E, {Flash_E, Start_UL, End_UL}});
  return DRV_STS_SUCCESS;
}

// The end address is exclusive: a zone from 0x1000 to 0x3000 has size 0x2000. An unknown zone
// gives 0 and, unlike in Zone, is not added to the map.
uint32_t CNorFlash2::IFlash_GetFlashZoneSize(_FLASH_ZONE_TYPE Zone_E) {
  auto It = mZone_X.find(Zone_E);
  return It == mZone_X.end() ? 0 : It->second.End_UL - It->second.Start_UL;
}

// Returns a copy of the boundaries. An unknown type is entered as an empty zone at 0, and since
// insert keeps the first entry, boundaries must be set before a zone is first used by its type.
_FLASH_ADDRESSES_BOUNDARIES CNorFlash2::Zone(_FLASH_ZONE_TYPE Zone_E) {
  return mZone_X.insert({Zone_E, {0, 0, 0}}).first->second;
}

uint32_t CNorFlash2::CheckEntryParams(const _FLASH_ADDRESSES_BOUNDARIES &Zone_X, const uint8_t *pBuffer_UB,
                                      uint32_t Size_UL) {
  ZEP_OPERATION;
  return CheckFlashZoneEntry(Zone_X, pBuffer_UB, Size_UL, 2);
}

uint32_t CNorFlash2::IFlash_WriteZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL, int Verify_i,
                                      INotifyProgressFunctor *pProgress_X) {
  return IFlash_WriteZone(Zone(Zone_E), pBuffer_UB, Size_UL, Verify_i, pProgress_X);
}

uint32_t CNorFlash2::IFlash_WriteZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                      int Verify_i, INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  // Whatever code the check returns, the caller sees DRV_STS_BAD_ARG, and nothing is sent to the
  // driver.
  if (CheckEntryParams(Zone_X, pBuffer_UB, Size_UL) != DRV_STS_SUCCESS)
    return DRV_STS_BAD_ARG;
  // The request takes the start address, the verify flag, the size and the buffer in that order.
  // Verify_i is reduced to 0 or 1, so a value of 5 is sent as 1.
  if (!NorFlash2_WriteZone(&mCaller_X, Progression(pProgress_X),
                           {Zone_X.Start_UL, Verify_i != 0 ? 1u : 0u, Size_UL, pBuffer_UB})) {
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_FAILED;
  }
  return DRV_STS_SUCCESS;
}

uint32_t CNorFlash2::IFlash_ReadZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                     INotifyProgressFunctor *pProgress_X) {
  return IFlash_ReadZone(Zone(Zone_E), pBuffer_UB, Size_UL, pProgress_X);
}

uint32_t CNorFlash2::IFlash_ReadZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                     INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  if (CheckEntryParams(Zone_X, pBuffer_UB, Size_UL) != DRV_STS_SUCCESS)
    return DRV_STS_BAD_ARG;
  // The size sent is the caller's and not the zone's, so a part of a zone can be read, counted
  // from its start.
  if (!NorFlash2_ReadZone(&mCaller_X, {Zone_X.Start_UL, Size_UL}, pBuffer_UB, Progression(pProgress_X))) {
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_FAILED;
  }
  return DRV_STS_SUCCESS;
}

uint32_t CNorFlash2::IFlash_VerifyZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                       INotifyProgressFunctor *pProgress_X, INotifyBuffersFunctor *pBuffers_X) {
  return IFlash_VerifyZone(Zone(Zone_E), pBuffer_UB, Size_UL, pProgress_X, pBuffers_X);
}

// The comparison is left to the driver request, which receives only the start, the size and the
// buffer. A zero answer becomes DRV_STS_FAILED, without saying where the data differs.
uint32_t CNorFlash2::IFlash_VerifyZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                       INotifyProgressFunctor *, INotifyBuffersFunctor *) {
  ZEP_OPERATION;
  if (CheckEntryParams(Zone_X, pBuffer_UB, Size_UL) != DRV_STS_SUCCESS)
    return DRV_STS_BAD_ARG;
  if (!NorFlash2_Check(&mCaller_X, {Zone_X.Start_UL, Size_UL}, pBuffer_UB)) {
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_FAILED;
  }
  return DRV_STS_SUCCESS;
}

uint32_t CNorFlash2::IFlash_Write32BitsWord(_FLASH_IDX, uint32_t Address_UL, uint32_t NbWords_UL,
                                            uint8_t *pData_UB) {
  ZEP_OPERATION;
  _PROGRESSION_PARAMS_IN Silent_X;
  Silent_X.pFunctor_X = nullptr;
  // The request counts bytes, so 3 words are sent as 12; NbWords_UL must stay below 0x40000000 for
  // the product to fit in 32 bits. The verify flag is 0 here.
  if (!NorFlash2_WriteZone(&mCaller_X, Silent_X, {Address_UL, 0, NbWords_UL * 4, pData_UB})) {
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_FAILED;
  }
  return DRV_STS_SUCCESS;
}

uint32_t CNorFlash2::IFlash_Read32BitsWord(_FLASH_IDX, uint32_t Address_UL, uint32_t NbWords_UL, uint8_t *pData_UB) {
  ZEP_OPERATION;
  if (!NorFlash2_ReadZone(&mCaller_X, {Address_UL, NbWords_UL * 4}, pData_UB, Progression(nullptr))) {
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_FAILED;
  }
  return DRV_STS_SUCCESS;
}

uint32_t CNorFlash2::IFlash_EraseSector(_FLASH_IDX, uint32_t Address_UL, uint32_t NbSectors_UL) {
  ZEP_OPERATION;
  // The second value is a number of sectors, passed on as it is, and not a byte size as in the
  // read request.
  if (!NorFlash2_EraseZone(&mCaller_X, {Address_UL, NbSectors_UL}, Progression(nullptr))) {
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_FAILED;
  }
  return DRV_STS_SUCCESS;
}
