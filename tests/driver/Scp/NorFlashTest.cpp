// The NOR flash through the driver's request, and the first family's flash
// strategy over it.

#include "driver/Quarl/Drv_DrvIF_CommonQuarl/NorFlash2.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/Quarl_NorFlash_MT.h"
#include "driver/TestDrvIF.h"

#include <cstring>
#include <vector>

using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

// Drives the flash object through the simulated driver and judges it by the order of the write,
// erase and read requests it leaves in the log, as well as by the data read back. A zone needs its
// boundaries before it can be used by number; other calls take an explicit address range. The
// derived fixture adds two zones and runs the fabrication-information strategy over the same flash
// object.
class NorFlash : public CDrvIFTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenBoard("quarlc", "kavra-quarlc"));
    mpFlash_X = std::make_unique<CNorFlash2>(*mpDrvIF_X, nullptr, nullptr, nullptr, nullptr);
  }
  // Operations of the flash requests logged, in order: 0 write, 1 erase, 2 read.
  std::vector<uint32_t> Operations() {
    std::vector<uint32_t> Operations_X;
    for (const CSimRequestLogEntry &Entry_X : RequestLog())
      if (Entry_X.Code_UL == IOCTL_NOR_FLASH)
        Operations_X.push_back(Entry_X.pWord_UL[1]);
    return Operations_X;
  }
  std::unique_ptr<CNorFlash2> mpFlash_X;
};

TEST_F(NorFlash, ZoneWriteErasesEachSectorOnceAndWritesKilobyteChunks) {
  // The first boundaries given for a zone stay: 0x4000000 - 0x3FC0000 = 0x40000, and the second
  // call with another range does not change that size.
  mpFlash_X->IFlash_SetFlashZoneAddressesBoundaries(static_cast<_FLASH_ZONE_TYPE>(0), FLASH_IDX_0, 0x3FC0000, 0x4000000);
  mpFlash_X->IFlash_SetFlashZoneAddressesBoundaries(static_cast<_FLASH_ZONE_TYPE>(0), FLASH_IDX_0, 0, 0x20000);
  EXPECT_EQ(0x40000u, mpFlash_X->IFlash_GetFlashZoneSize(static_cast<_FLASH_ZONE_TYPE>(0)));
  std::vector<uint8_t> Data_X(3000);
  for (size_t Index_sz = 0; Index_sz < Data_X.size(); Index_sz++)
    Data_X[Index_sz] = static_cast<uint8_t>(Index_sz * 13);
  ASSERT_EQ(0u, mpFlash_X->IFlash_WriteZone(static_cast<_FLASH_ZONE_TYPE>(0), Data_X.data(), 3000, 0, nullptr));
  // The 3000 bytes lie in one sector, hence one erase, then writes of 1024, 1024 and 952 bytes.
  // The list is checked before the zone is read, as reads would join it.
  EXPECT_EQ((std::vector<uint32_t>{1, 0, 0, 0}), Operations());
  std::vector<uint8_t> Read_X(3000);
  ASSERT_EQ(0u, mpFlash_X->IFlash_ReadZone(static_cast<_FLASH_ZONE_TYPE>(0), Read_X.data(), 3000, nullptr));
  EXPECT_EQ(Data_X, Read_X);
  EXPECT_EQ(0u, mpFlash_X->IFlash_VerifyZone(static_cast<_FLASH_ZONE_TYPE>(0), Data_X.data(), 3000, nullptr, nullptr));
}

TEST_F(NorFlash, RefusalsSendNothing) {
  uint8_t pData_UB[16] = {};
  // Zone 7 was given no boundaries. That and the 3-byte read length give 3, while the ranges
  // starting at 0x10000 and 0x1000 give 10.
  EXPECT_EQ(3u, mpFlash_X->IFlash_WriteZone(static_cast<_FLASH_ZONE_TYPE>(7), pData_UB, 16, 0, nullptr));
  EXPECT_EQ(10u, mpFlash_X->IFlash_WriteZone(_FLASH_ADDRESSES_BOUNDARIES{0, 0x10000, 0x20000}, pData_UB, 16, 0, nullptr));
  EXPECT_EQ(3u, mpFlash_X->IFlash_ReadZone(_FLASH_ADDRESSES_BOUNDARIES{0, 0, 0x20000}, pData_UB, 3, nullptr));
  EXPECT_EQ(10u, mpFlash_X->IFlash_EraseSector(FLASH_IDX_0, 0x1000, 1));
  EXPECT_EQ(0u, CountRequests(IOCTL_NOR_FLASH));
}

TEST_F(NorFlash, WordWriteAtASectorBoundaryErasesFirst) {
  uint32_t pWords_UL[4] = {1, 2, 3, 4};
  // The length counts 32-bit words, so 4 covers the whole 16-byte array.
  ASSERT_EQ(0u, mpFlash_X->IFlash_Write32BitsWord(FLASH_IDX_0, 0x40000, 4, reinterpret_cast<uint8_t *>(pWords_UL)));
  EXPECT_EQ((std::vector<uint32_t>{1, 0}), Operations());
  uint32_t pRead_UL[4] = {};
  ASSERT_EQ(0u, mpFlash_X->IFlash_Read32BitsWord(FLASH_IDX_0, 0x40000, 4, reinterpret_cast<uint8_t *>(pRead_UL)));
  EXPECT_EQ(4u, pRead_UL[3]);
}

TEST_F(NorFlash, VerificationNamesTheRangeStart) {
  std::vector<uint8_t> Data_X(2048, 0x5A);
  _FLASH_ADDRESSES_BOUNDARIES Zone_X{0, 0x20000, 0x40000};
  ASSERT_EQ(0u, mpFlash_X->IFlash_WriteZone(Zone_X, Data_X.data(), 2048, 1, nullptr));
  // Spoils a byte in the second kilobyte. The message still names 131072, which is 0x20000, the
  // start of the zone, and not 132572, where the difference lies.
  Data_X[1500] = 0;
  EXPECT_EQ(10u, mpFlash_X->IFlash_VerifyZone(Zone_X, Data_X.data(), 2048, nullptr, nullptr));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("at byte 131072"));
}

class QuarlNorFlashMT : public NorFlash {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(NorFlash::SetUp());
    mpFlash_X->IFlash_SetFlashZoneAddressesBoundaries(FLASH_ZONE_FAB_INFO, FLASH_IDX_0, 0x1FE0000, 0x2000000);
    mpFlash_X->IFlash_SetFlashZoneAddressesBoundaries(FLASH_ZONE_BIDIR_INFO, FLASH_IDX_0, 0x1FC0000, 0x1FE0000);
  }
};

TEST_F(QuarlNorFlashMT, FabricationInformation) {
  Quarl_NorFlash_MT Strategy_X(*mpFlash_X);
  // The filler 0x77 shows which words a read leaves untouched.
  std::vector<uint32_t> Read_X(10, 0x77);
  // An erased zone: no signature, no record; the read copies nothing. A
  // zone the read cannot reach is the failure.
  EXPECT_EQ(0u, Strategy_X.IFabInfo_GetSizeInUlong());
  EXPECT_EQ(0u, Strategy_X.IFabInfo_Read(Read_X.data(), 10));
  EXPECT_EQ(std::vector<uint32_t>(10, 0x77), Read_X);
  // The fault is used up by the read that follows, so the later write succeeds.
  ASSERT_TRUE(InjectFault(IOCTL_NOR_FLASH, 0, DRV_STS_IO_ERROR, 1));
  EXPECT_EQ(10u, Strategy_X.IFabInfo_Read(Read_X.data(), 10));
  EXPECT_EQ(3u, Strategy_X.IFabInfo_Read(nullptr, 10));

  uint32_t pInfo_UL[4] = {4, 3, 2, 1};
  ASSERT_EQ(0u, Strategy_X.IFabInfo_Write(pInfo_UL, 4));
  EXPECT_EQ(4u, Strategy_X.IFabInfo_GetSizeInUlong());
  ASSERT_EQ(0u, Strategy_X.IFabInfo_Read(Read_X.data(), 10));
  // Ten words were asked for but the record holds four, so the fifth keeps its filler.
  EXPECT_EQ((std::vector<uint32_t>{4, 3, 2, 1, 0x77}), std::vector<uint32_t>(Read_X.begin(), Read_X.begin() + 5));
  // More words than the zone holds after its header.
  std::vector<uint32_t> Big_X((0x20000 - 16) / 4 + 1, 1);
  // The header takes 16 bytes, which leaves (131072 - 16) / 4 = 32764 words; this asks for 32765.
  EXPECT_EQ(3u, Strategy_X.IFabInfo_Write(Big_X.data(), static_cast<uint32_t>(Big_X.size())));
  // In 32 bits 0xFFFFFFFF * 4 + 16 wraps to 12, which would seem to fit, so the limit must hold
  // without wrapping. The refusal must also come before the data is read, since the vector is far
  // shorter.
  EXPECT_EQ(3u, Strategy_X.IFabInfo_Write(Big_X.data(), 0xFFFFFFFF));
  EXPECT_EQ(0u, Strategy_X.Board_WriteBiDirInfo(1, 2, 0x12345));
  uint32_t pRecord_UL[4] = {};
  ASSERT_EQ(0u, mpFlash_X->IFlash_ReadZone(FLASH_ZONE_BIDIR_INFO, reinterpret_cast<uint8_t *>(pRecord_UL), 16, nullptr));
  EXPECT_EQ(0x0103B529u, pRecord_UL[3]);
}

} // namespace
