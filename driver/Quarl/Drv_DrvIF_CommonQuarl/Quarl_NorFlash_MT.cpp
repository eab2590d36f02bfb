/*
 * Maps firmware images, fabrication information and the bidirectional record onto the zones of an
 * IFlash, which is held by reference and must outlive this object. Firmware and bidirectional
 * calls return the IFlash status unchanged, while the fabrication calls reduce a flash failure to
 * DRV_STS_FAILED. A fabrication record is written as one whole zone image and read back bounded by
 * its stored count. Nothing is cached, so each call goes to the flash.
 */
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/Quarl_NorFlash_MT.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"

#include <cstring>
#include <vector>

using namespace BoardProtocol_NS;
using namespace SkelDrvProtocol_NS;

namespace {
// The signature and the word count fill bytes 0 to 7; bytes 8 to 15 are written as 0xFF. Writer
// and reader must agree on this offset.
constexpr uint32_t FAB_INFO_DATA_OFFSET = 16;
}

Quarl_NorFlash_MT::Quarl_NorFlash_MT(IFlash &Flash_X) : mFlash_X(Flash_X) {}

uint32_t Quarl_NorFlash_MT::Board_FWPROMRead(uint8_t Which_UB, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                             INotifyProgressFunctor *pProgress_X) {
  return mFlash_X.IFlash_ReadZone(Which_UB != 0 ? FLASH_ZONE_FIRMWARE_1 : FLASH_ZONE_FIRMWARE_0, pBuffer_UB, Size_UL,
                                  pProgress_X);
}

uint32_t Quarl_NorFlash_MT::Board_FWPROMUpdate(uint8_t Which_UB, uint8_t *pBuffer_UB, uint32_t Size_UL, int Verify_i,
                                               INotifyProgressFunctor *pProgress_X) {
  return mFlash_X.IFlash_WriteZone(Which_UB != 0 ? FLASH_ZONE_FIRMWARE_1 : FLASH_ZONE_FIRMWARE_0, pBuffer_UB, Size_UL,
                                   Verify_i, pProgress_X);
}

// The size sum is taken in 64 bits, since a count of 0x40000000 times 4 would wrap to 0 and pass.
// For a zone of 4,096 bytes the largest count is 1,020: 16 + 1,020 * 4 = 4,096.
uint32_t Quarl_NorFlash_MT::IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  ZEP_OPERATION;
  uint32_t Zone_UL = mFlash_X.IFlash_GetFlashZoneSize(FLASH_ZONE_FAB_INFO);
  if (pFabInfo_UL == nullptr) {
    ZEP_ERROR("A pointer is NULL: %s = %d", "pFabInfo_UL", 0);
    return DRV_STS_BAD_ARG;
  }
  // The words must fit the zone after the header: never written past it.
  if (FAB_INFO_DATA_OFFSET + static_cast<uint64_t>(NbWords_UL) * 4 > Zone_UL) {
    ZEP_ERROR("%s (%d) is too big compared with %s (%d)", "TotalFabInfoBufferSize_UL", NbWords_UL, "MaxBufferSize_UL",
              Zone_UL);
    return DRV_STS_BAD_ARG;
  }
  // The buffer spans the zone, so a shorter record leaves no words of a longer predecessor behind
  // it; 0xFF is the erased state of NOR flash. The size check above also guarantees room for the
  // header.
  std::vector<uint8_t> Zone_X(Zone_UL, 0xFF);
  uint32_t pHeader_UL[2] = {FAB_INFO_SIGNATURE, NbWords_UL};
  std::memcpy(Zone_X.data(), pHeader_UL, sizeof(pHeader_UL));
  std::memcpy(Zone_X.data() + FAB_INFO_DATA_OFFSET, pFabInfo_UL, NbWords_UL * 4);
  if (mFlash_X.IFlash_WriteZone(FLASH_ZONE_FAB_INFO, Zone_X.data(), Zone_UL, 1, nullptr) != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_FAILED;
  }
  return DRV_STS_SUCCESS;
}

uint32_t Quarl_NorFlash_MT::IFabInfo_GetSizeInUlong() {
  uint32_t pHeader_UL[2] = {};
  if (mFlash_X.IFlash_ReadZone(FLASH_ZONE_FAB_INFO, reinterpret_cast<uint8_t *>(pHeader_UL), sizeof(pHeader_UL),
                               nullptr) != DRV_STS_SUCCESS)
    return 0;
  // The count is returned as stored, not checked against the zone size, so a reader must bound it
  // as IFabInfo_Read does. A record of no words also gives 0.
  return pHeader_UL[0] == FAB_INFO_SIGNATURE ? pHeader_UL[1] : 0;
}

uint32_t Quarl_NorFlash_MT::IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  ZEP_OPERATION;
  if (pFabInfo_UL == nullptr) {
    ZEP_ERROR("A pointer is NULL: %s = %d", "pFabInfo_UL", 0);
    return DRV_STS_BAD_ARG;
  }
  uint32_t Zone_UL = mFlash_X.IFlash_GetFlashZoneSize(FLASH_ZONE_FAB_INFO);
  std::vector<uint8_t> Zone_X(Zone_UL, 0);
  // The zone must hold the header, or the subtraction that computes Fits_ULL would wrap.
  if (mFlash_X.IFlash_ReadZone(FLASH_ZONE_FAB_INFO, Zone_X.data(), Zone_UL, nullptr) != DRV_STS_SUCCESS ||
      Zone_UL < FAB_INFO_DATA_OFFSET) {
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_FAILED;
  }
  // The stored count, 0 for a zone without a record: nothing is copied then.
  // Bounded by the caller's count and by what the zone can hold.
  const uint32_t Stored_UL = IFabInfo_GetSizeInUlong();
  uint64_t Count_ULL = Stored_UL < NbWords_UL ? Stored_UL : NbWords_UL;
  uint64_t Fits_ULL = (Zone_UL - FAB_INFO_DATA_OFFSET) / 4;
  // The smallest of three counts wins: 50 stored words, 20 asked for and room for 1,020 copy 20
  // words, 80 bytes. Success therefore does not prove that a record exists or that the caller's
  // buffer was filled.
  std::memcpy(pFabInfo_UL, Zone_X.data() + FAB_INFO_DATA_OFFSET, (Count_ULL < Fits_ULL ? Count_ULL : Fits_ULL) * 4);
  return DRV_STS_SUCCESS;
}

uint32_t Quarl_NorFlash_MT::Board_WriteBiDirInfo(uint32_t First_UL, uint32_t Second_UL, int Third_i) {
  // Four 32-bit words, 16 bytes, with the signature last and Third_i kept at full width.
  uint32_t pRecord_UL[4] = {First_UL, Second_UL, static_cast<uint32_t>(Third_i), BIDIR_INFO_SIGNATURE};
  return mFlash_X.IFlash_WriteZone(FLASH_ZONE_BIDIR_INFO, reinterpret_cast<uint8_t *>(pRecord_UL), sizeof(pRecord_UL),
                                   1, nullptr);
}
