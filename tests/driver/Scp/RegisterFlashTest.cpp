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

// Runs the register-level flash functions against a simulated board and judges them by their
// return values, by the flash contents read back and by the register accesses left in the request
// log. Both fixtures open the board and create their registers in SetUp, so a test body can issue
// commands at once. Written and Commands turn the log into register values or whole serial
// commands, and a ClearRequestLog before a step limits them to that step. Flash contents and lock
// state carry over within a test, so the order of erase, write and check matters.
class RegisterFlash : public CDrvIFTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenBoard("quarlk", "kavra-quarlk"));
    // The initializers go by position: control, address, data, status must match the member order
    // of _NOR_FLASH_REG. All four come from the same factory, so a swapped pair would still
    // compile.
    mReg_X = {mpDrvIF_X->Register_Factory(1, NOR_FLASH_REG_CONTROL), mpDrvIF_X->Register_Factory(1, NOR_FLASH_REG_ADDRESS),
              mpDrvIF_X->Register_Factory(1, NOR_FLASH_REG_DATA), mpDrvIF_X->Register_Factory(1, NOR_FLASH_REG_STATUS)};
  }
  // Values written to one flash register, in order.
  std::vector<uint32_t> Written(uint32_t Offset_UL) {
    std::vector<uint32_t> Values_X;
    // Word 0 of a register access tells a set from a read, word 2 is the register offset and word
    // 3 the value, so reads and other registers drop out here.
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
  // The log is not cleared first, so the 0 also relies on SetUp leaving no register access in it.
  EXPECT_EQ(0u, CountRequests(IOCTL_REGISTER_ACCESS));
}

TEST_F(RegisterFlash, ReadsAlignToRunsOfEight) {
  uint16_t pWords_UW[10];
  // Ten words from address 5 split at the multiple of eight into 5 to 7 and 8 to 14, which makes
  // the two runs counted below.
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
  // The block must be unlocked before it is erased and programmed; the end of this test shows a
  // locked block refusing a write.
  ASSERT_EQ(1, FLASH_BlockUnlock(mReg_X, 0x20000, 1, nullptr, nullptr));
  ASSERT_EQ(1, FLASH_BlockErase(mReg_X, 0x20000, 1, nullptr, nullptr));
  // Leaves only the control values of FLASH_Write_256 in the log, without those of the unlock and
  // the erase.
  ClearRequestLog();
  ASSERT_EQ(1, FLASH_Write_256(mReg_X, 0x20000, Words_X.data(), 300, nullptr, nullptr));
  std::vector<uint32_t> Control_X = Written(NOR_FLASH_REG_CONTROL);
  size_t Pages_sz = 0;
  // The 2 is added on the left because subtracting it from size() would wrap around for a log of
  // fewer than two values.
  for (size_t Index_sz = 0; Index_sz + 2 < Control_X.size(); Index_sz++)
    if (Control_X[Index_sz] == (0x0A0000u | 0xE8))
      Pages_sz++;
  EXPECT_EQ(2u, Pages_sz);
  auto Has = [&](uint32_t Value_UL) { return std::find(Control_X.begin(), Control_X.end(), Value_UL) != Control_X.end(); };
  // The word count goes out less one: 300 words are a page of 256, sent as 255, and a rest of 44,
  // sent as 43.
  EXPECT_TRUE(Has(NOR_FLASH_CTRL_DATA | 0x0A0000 | 255));
  EXPECT_TRUE(Has(NOR_FLASH_CTRL_DATA | 0x0A0000 | 43));
  ASSERT_EQ(1, FLASH_WriteAndCheckBlocks(mReg_X, 0x20000, Words_X.data(), 300, 0));
  EXPECT_EQ(1, FLASH_WriteAndCheckBlocks(mReg_X, 0x20000, Words_X.data(), 300, 1));
  // Locked again: programming the block now fails.
  EXPECT_EQ(0, FLASH_Write(mReg_X, 0x20000 + 400, Words_X.data(), 1, nullptr, nullptr));
  // FLASH_WriteWord succeeds where FLASH_Write has just failed, so it copes with the lock itself,
  // and the failing write at 401 shows the block locked once more. Offsets 400 and 401 lie past
  // the 300 words written above.
  ASSERT_EQ(1, FLASH_WriteWord(mReg_X, 0x20000 + 400, 0x1234));
  EXPECT_EQ(0x1234, FLASH_ReadWord(mReg_X, 0x20000 + 400));
  EXPECT_EQ(0, FLASH_Write(mReg_X, 0x20000 + 401, Words_X.data(), 1, nullptr, nullptr));
}

TEST_F(RegisterFlash, FabricationInformationAndBidirectionalRecord) {
  Quarl_NorFlash_PC Strategy_X(mReg_X);
  // No record yet: a failure, nothing read.
  uint32_t pRead_UL[3] = {7, 7, 7};
  // The failure must leave the buffer alone: the 7s are markers that a partial read would
  // overwrite.
  EXPECT_EQ(10u, Strategy_X.IFabInfo_Read(0x1F0000, pRead_UL, 3));
  EXPECT_EQ(7u, pRead_UL[0]);
  uint32_t pInfo_UL[2] = {0xA1B2C3D4, 42};
  ASSERT_EQ(0u, Strategy_X.IFabInfo_Write(0x1F0000, pInfo_UL, 2));
  EXPECT_EQ(2u, Strategy_X.IFabInfo_GetSizeInUlong(0x1F0000));
  // There is room for three words but the record holds two, so the read succeeds and the third
  // marker stays 7.
  ASSERT_EQ(0u, Strategy_X.IFabInfo_Read(0x1F0000, pRead_UL, 3));
  EXPECT_EQ(0xA1B2C3D4u, pRead_UL[0]);
  EXPECT_EQ(7u, pRead_UL[2]);
  // pInfo_UL has two entries, so a size of 0x8000 has to be refused before any data is fetched
  // from it.
  EXPECT_EQ(3u, Strategy_X.IFabInfo_Write(0x1F0000, pInfo_UL, 0x8000));

  ASSERT_EQ(0u, Strategy_X.Board_WriteBiDirInfo(0x1E0000, 1, 2, 0x12345));
  // Offset 4 holds the low 16 bits of 0x12345, hence 0x2345.
  EXPECT_EQ(0x2345, FLASH_ReadWord(mReg_X, 0x1E0004));
  EXPECT_EQ(0xB529, FLASH_ReadWord(mReg_X, 0x1E0005));

  int64_t Serial_LL = 0;
  ASSERT_EQ(0u, Strategy_X.Board_ReadSSN(&Serial_LL));
  EXPECT_EQ(0x5A815A825A830000ll, Serial_LL);
}

// ---- Serial flash behind one register ---------------------------------------------------------

class SpiFlash : public CDrvIFTest {
protected:
  // Must equal the spiflash value in the board string below, or the simulated chip would sit
  // behind another register.
  static constexpr uint32_t SPI_REGISTER = 0xFF0;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenBoard("quarlk:spiflash=0xFF0", "kavra-quarlk"));
    mpReg_X = mpDrvIF_X->Register_Factory(1, SPI_REGISTER);
    ASSERT_NE(nullptr, mpReg_X);
  }
  // The bytes sent while the chip was selected, each command's bytes in one
  // row: a row ends where the chip was deselected.
  std::vector<std::vector<uint8_t>> Commands() {
    // Starts with one open row. Bit 0 of a written value selects the chip and bits 8 to 15 carry
    // the byte, so 0x0601 adds 0x06. A deselect opens a new row only if the current one has bytes,
    // so repeated deselects leave no empty rows.
    std::vector<std::vector<uint8_t>> Commands_X(1);
    for (const CSimRequestLogEntry &Entry_X : RequestLog()) {
      if (Entry_X.Code_UL != IOCTL_REGISTER_ACCESS || Entry_X.pWord_UL[0] != REGISTER_ACCESS_SET ||
          Entry_X.pWord_UL[2] != SPI_REGISTER)
        continue;
      if ((Entry_X.pWord_UL[3] & 1) != 0)
        Commands_X.back().push_back(static_cast<uint8_t>(Entry_X.pWord_UL[3] >> 8));
      else if (!Commands_X.back().empty())
        Commands_X.emplace_back();
    }
    // Drops the row still open at the end: an empty one after a final deselect, otherwise a
    // command that was never completed.
    Commands_X.pop_back();
    return Commands_X;
  }
  _MM32_REGISTER *mpReg_X = nullptr;
};

std::vector<uint8_t> SpiPattern(size_t Bytes_sz, uint8_t Seed_UB) {
  std::vector<uint8_t> Data_X(Bytes_sz);
  // The sum is cut to 8 bits; as 13 is odd, no value repeats within 256 bytes. Seed 7 gives 7, 20,
  // 33.
  for (size_t i = 0; i < Bytes_sz; i++)
    Data_X[i] = static_cast<uint8_t>(Seed_UB + i * 13);
  return Data_X;
}

struct CPercentLog {
  // Static so that it fits a plain callback; pContext must point to a CPercentLog that outlives
  // the call.
  static void Report(uint32_t Percent_UL, void *pContext) {
    static_cast<CPercentLog *>(pContext)->mPercent_X.push_back(Percent_UL);
  }
  std::vector<uint32_t> mPercent_X;
};

// Erase, erasure check, page program and final check of a sector write;
// page programs that never run past their 256-byte page (the device would
// wrap them onto the page's start).
TEST_F(SpiFlash, SectorsAreErasedWrittenInPagesAndCheckedBack) {
  const std::vector<uint8_t> Data_X = SpiPattern(8, 7);
  ClearRequestLog();
  ASSERT_EQ(1, SPI_WriteAndCheckSectors(mpReg_X, 0x10000, Data_X.data(), 8, 0));
  std::vector<std::vector<uint8_t>> Commands_X = Commands();
  ASSERT_EQ(8u, Commands_X.size());
  EXPECT_EQ((std::vector<uint8_t>{0x06}), Commands_X[0]);
  EXPECT_EQ((std::vector<uint8_t>{0xD8, 0x01, 0x00, 0x00}), Commands_X[1]);
  // Only the opcode is compared, since the number of status bytes depends on how long the chip
  // stays busy.
  EXPECT_EQ(0x05, Commands_X[2].at(0)); // busy until the erase is done
  // The eight 0xFF are filler, one sent for each byte read back; the erased bytes themselves are
  // not in this row.
  EXPECT_EQ((std::vector<uint8_t>{0x03, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
            Commands_X[3]);
  EXPECT_EQ((std::vector<uint8_t>{0x06}), Commands_X[4]);
  std::vector<uint8_t> Program_X = {0x02, 0x01, 0x00, 0x00};
  Program_X.insert(Program_X.end(), Data_X.begin(), Data_X.end());
  EXPECT_EQ(Program_X, Commands_X[5]);
  EXPECT_EQ(0x05, Commands_X[6].at(0));
  EXPECT_EQ(0x03, Commands_X[7].at(0));
  std::vector<uint8_t> Read_X(8);
  ASSERT_EQ(1, SPI_Read(mpReg_X, Read_X.data(), 0x10000, 8, nullptr, nullptr));
  EXPECT_EQ(Data_X, Read_X);

  // A write that starts 16 bytes before a page's end: two programs; progress
  // starts from 0 and moves only when the percentage changes.
  const std::vector<uint8_t> Middle_X = SpiPattern(40, 99);
  ASSERT_EQ(1, SPI_SectorErase(mpReg_X, 0x20000, 1, 1, nullptr, nullptr));
  ClearRequestLog();
  CPercentLog Progress_X;
  ASSERT_EQ(1, SPI_Write(mpReg_X, Middle_X.data(), 0x200F0, 40, CPercentLog::Report, &Progress_X));
  // The first page takes 16 of 40 bytes, which is 40 percent, and the second brings it to 100.
  EXPECT_EQ((std::vector<uint32_t>{0, 40, 100}), Progress_X.mPercent_X);
  std::vector<std::pair<uint32_t, size_t>> Pages_X;
  // Keeps the page programs only; the four bytes taken off the size are the opcode and the 24-bit
  // address.
  for (const std::vector<uint8_t> &Command_X : Commands())
    if (Command_X.size() >= 4 && Command_X[0] == 0x02)
      Pages_X.push_back({uint32_t(Command_X[1]) << 16 | uint32_t(Command_X[2]) << 8 | Command_X[3],
                         Command_X.size() - 4});
  EXPECT_EQ((std::vector<std::pair<uint32_t, size_t>>{{0x200F0, 16}, {0x20100, 24}}), Pages_X);
  EXPECT_EQ(1, SPI_CheckWriting(mpReg_X, Middle_X.data(), 0x200F0, 40, nullptr, nullptr));
  // Writes are disabled again and nothing is busy.
  uint8_t Status_UB = 0xFF;
  ASSERT_EQ(1, SPI_ReadStatus(mpReg_X, &Status_UB));
  EXPECT_EQ(0, Status_UB & 0x3);
}

TEST_F(SpiFlash, ChecksStopAtTheFirstDifference) {
  const std::vector<uint8_t> Data_X = {0x11, 0x22, 0x33, 0x44};
  ASSERT_EQ(1, SPI_WriteAndCheckSectors(mpReg_X, 0, Data_X.data(), 4, 0));
  std::vector<uint8_t> Other_X = Data_X;
  // Only the last byte differs, so the check has to get through three equal bytes first.
  Other_X[3] = 0x45;
  ClearRequestLog();
  EXPECT_EQ(0, SPI_CheckWriting(mpReg_X, Other_X.data(), 0, 4, nullptr, nullptr));
  // The chip was deselected after the differing byte.
  uint32_t Register_UL = 0xFFFFFFFF;
  const std::vector<CSimRequestLogEntry> Log_X = RequestLog();
  for (const CSimRequestLogEntry &Entry_X : Log_X)
    if (Entry_X.Code_UL == IOCTL_REGISTER_ACCESS && Entry_X.pWord_UL[0] == REGISTER_ACCESS_SET)
      Register_UL = Entry_X.pWord_UL[3];
  // The last value written has bit 0 clear, which deselects the chip. The all-ones start value
  // would fail here if nothing had been written.
  EXPECT_EQ(0u, Register_UL);
  EXPECT_EQ(1, SPI_WriteAndCheckSectors(mpReg_X, 0, Data_X.data(), 4, 1));
  EXPECT_EQ(0, SPI_CheckErasing(mpReg_X, 0, 4, nullptr, nullptr));
  // With a last argument of 1 the data is only compared: a real write of Other_X would have
  // succeeded.
  EXPECT_EQ(0, SPI_WriteAndCheckSectors(mpReg_X, 0, Other_X.data(), 4, 1));

  // A 4 KB erase leaves the rest of the 64 KB sector; a misaligned sector
  // write sends nothing.
  const std::vector<uint8_t> Two_X = SpiPattern(2, 1);
  ASSERT_EQ(1, SPI_WriteEnable(mpReg_X));
  uint8_t Status_UB = 0;
  ASSERT_EQ(1, SPI_ReadStatus(mpReg_X, &Status_UB));
  // Bit 1 of the status is the write enable, bit 0 the busy flag.
  EXPECT_EQ(0x2, Status_UB & 0x3);
  ASSERT_EQ(1, SPI_WriteDisable(mpReg_X));
  ASSERT_EQ(1, SPI_Write(mpReg_X, Two_X.data(), 0x1000, 2, nullptr, nullptr));
  // The fourth argument picks the erase size: 0 for 4 KB here, 1 for the 64 KB erase in the test
  // above. The two bytes at 0x1000 lie just past the erased 4 KB.
  ASSERT_EQ(1, SPI_SectorErase(mpReg_X, 0, 1, 0, nullptr, nullptr));
  EXPECT_EQ(1, SPI_CheckErasing(mpReg_X, 0, 4, nullptr, nullptr));
  EXPECT_EQ(1, SPI_CheckWriting(mpReg_X, Two_X.data(), 0x1000, 2, nullptr, nullptr));
  ClearRequestLog();
  // 0x1000 is a 4 KB boundary but not a 64 KB one, so the call is refused.
  EXPECT_EQ(0, SPI_WriteAndCheckSectors(mpReg_X, 0x1000, Data_X.data(), 4, 0));
  EXPECT_EQ(0u, CountRequests(IOCTL_REGISTER_ACCESS));
}

} // namespace
