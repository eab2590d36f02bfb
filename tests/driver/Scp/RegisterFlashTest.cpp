// Register-level flash command sequences against the simulated parallel
// flash of a first-family board.

#include "driver/Quarl/Drv_DrvIF_CommonQuarl/Quarl_NorFlash_PC.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/TestDrvIF.h"

#include <vector>

using namespace BoardProtocol_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

class RegisterFlash : public CDrvIFTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenBoard("quarlk", "kavra-quarlk"));
    mReg_X = {mpDrvIF_X->Register_Factory(1, NOR_FLASH_REG_CONTROL), mpDrvIF_X->Register_Factory(1, NOR_FLASH_REG_ADDRESS),
              mpDrvIF_X->Register_Factory(1, NOR_FLASH_REG_DATA), mpDrvIF_X->Register_Factory(1, NOR_FLASH_REG_STATUS)};
  }
  // Values written to one flash register, in order.
  std::vector<uint32_t> Written(uint32_t Offset_UL) {
    std::vector<uint32_t> Values_X;
    for (const CSimRequestLogEntry &Entry_X : RequestLog())
      if (Entry_X.Code_UL == IOCTL_REGISTER_ACCESS && Entry_X.pWord_UL[0] == REGISTER_ACCESS_SET &&
          Entry_X.pWord_UL[2] == Offset_UL)
        Values_X.push_back(Entry_X.pWord_UL[3]);
    return Values_X;
  }
  _NOR_FLASH_REG mReg_X;
};

TEST_F(RegisterFlash, MisalignedBlockCommandSendsNothing) {
  EXPECT_EQ(0, FLASH_BlockErase(mReg_X, 0x8000, 1, nullptr, nullptr));
  EXPECT_EQ(0, FLASH_WriteAndCheckBlocks(mReg_X, 0x8000, nullptr, 0, 0));
  EXPECT_EQ(0u, CountRequests(IOCTL_REGISTER_ACCESS));
}

TEST_F(RegisterFlash, ReadsAlignToRunsOfEight) {
  uint16_t pWords_UW[10];
  ASSERT_EQ(1, FLASH_Read(mReg_X, 5, pWords_UW, 10, nullptr, nullptr));
  std::vector<uint32_t> Addresses_X = Written(NOR_FLASH_REG_ADDRESS);
  EXPECT_EQ((std::vector<uint32_t>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14}), Addresses_X);
  size_t Runs_sz = 0;
  for (uint32_t Value_UL : Written(NOR_FLASH_REG_CONTROL))
    Runs_sz += Value_UL == 0x090000;
  EXPECT_EQ(2u, Runs_sz);
  EXPECT_EQ(0xFFFF, pWords_UW[9]); // erased
}

TEST_F(RegisterFlash, BlocksWrittenInPagesAndLockedAgain) {
  std::vector<uint16_t> Words_X(300);
  for (size_t Index_sz = 0; Index_sz < Words_X.size(); Index_sz++)
    Words_X[Index_sz] = static_cast<uint16_t>(0x1000 + Index_sz);
  ASSERT_EQ(1, FLASH_BlockUnlock(mReg_X, 0x20000, 1, nullptr, nullptr));
  ASSERT_EQ(1, FLASH_BlockErase(mReg_X, 0x20000, 1, nullptr, nullptr));
  ClearRequestLog();
  ASSERT_EQ(1, FLASH_Write_256(mReg_X, 0x20000, Words_X.data(), 300, nullptr, nullptr));
  std::vector<uint32_t> Control_X = Written(NOR_FLASH_REG_CONTROL);
  size_t Pages_sz = 0;
  for (size_t Index_sz = 0; Index_sz + 2 < Control_X.size(); Index_sz++)
    if (Control_X[Index_sz] == (0x0A0000u | 0xE8))
      Pages_sz++;
  EXPECT_EQ(2u, Pages_sz);
  auto Has = [&](uint32_t Value_UL) { return std::find(Control_X.begin(), Control_X.end(), Value_UL) != Control_X.end(); };
  EXPECT_TRUE(Has(NOR_FLASH_CTRL_DATA | 0x0A0000 | 255));
  EXPECT_TRUE(Has(NOR_FLASH_CTRL_DATA | 0x0A0000 | 43));
  ASSERT_EQ(1, FLASH_WriteAndCheckBlocks(mReg_X, 0x20000, Words_X.data(), 300, 0));
  EXPECT_EQ(1, FLASH_WriteAndCheckBlocks(mReg_X, 0x20000, Words_X.data(), 300, 1));
  // Locked again: programming the block now fails.
  EXPECT_EQ(0, FLASH_Write(mReg_X, 0x20000 + 400, Words_X.data(), 1, nullptr, nullptr));
  ASSERT_EQ(1, FLASH_WriteWord(mReg_X, 0x20000 + 400, 0x1234));
  EXPECT_EQ(0x1234, FLASH_ReadWord(mReg_X, 0x20000 + 400));
  EXPECT_EQ(0, FLASH_Write(mReg_X, 0x20000 + 401, Words_X.data(), 1, nullptr, nullptr));
}

TEST_F(RegisterFlash, FabricationInformationAndBidirectionalRecord) {
  Quarl_NorFlash_PC Strategy_X(mReg_X);
  // No record yet: nothing read, and no failure.
  uint32_t pRead_UL[3] = {7, 7, 7};
  EXPECT_EQ(0u, Strategy_X.IFabInfo_Read(0x1F0000, pRead_UL, 3));
  EXPECT_EQ(7u, pRead_UL[0]);
  uint32_t pInfo_UL[2] = {0xA1B2C3D4, 42};
  ASSERT_EQ(0u, Strategy_X.IFabInfo_Write(0x1F0000, pInfo_UL, 2));
  EXPECT_EQ(2u, Strategy_X.IFabInfo_GetSizeInUlong(0x1F0000));
  ASSERT_EQ(0u, Strategy_X.IFabInfo_Read(0x1F0000, pRead_UL, 3));
  EXPECT_EQ(0xA1B2C3D4u, pRead_UL[0]);
  EXPECT_EQ(7u, pRead_UL[2]);
  EXPECT_EQ(3u, Strategy_X.IFabInfo_Write(0x1F0000, pInfo_UL, 0x8000));

  ASSERT_EQ(0u, Strategy_X.Board_WriteBiDirInfo(0x1E0000, 1, 2, 0x12345));
  EXPECT_EQ(0x2345, FLASH_ReadWord(mReg_X, 0x1E0004));
  EXPECT_EQ(0xB529, FLASH_ReadWord(mReg_X, 0x1E0005));

  int64_t Serial_LL = 0;
  ASSERT_EQ(0u, Strategy_X.Board_ReadSSN(&Serial_LL));
  EXPECT_EQ(0x5A815A825A830000ll, Serial_LL);
}

} // namespace
