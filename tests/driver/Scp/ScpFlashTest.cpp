// Flash zones, fabrication information, firmware zones and the self-test of
// the system controller, against the simulated controller.

#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/Scp/ScpTestSupport.h"
#include "support/ForkedChild.h"

#include <cstring>
#include <numeric>
#include <vector>

using namespace BoardProtocol_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

// Zone number that the flash fixture defines and its tests cast to _FLASH_ZONE_TYPE. Zone 7, by
// contrast, is left undefined for the entry checks.
constexpr uint32_t ZONE = 5;

// Byte i is Seed_UB + 7 * i modulo 256, so seed 1 gives 1, 8, 15 and so on. As 7 is odd, 256
// consecutive bytes are all different, and a shift by a few bytes shows up in a comparison.
std::vector<uint8_t> Pattern(size_t Bytes_sz, uint8_t Seed_UB) {
  std::vector<uint8_t> Data_X(Bytes_sz);
  for (size_t Index_sz = 0; Index_sz < Bytes_sz; Index_sz++)
    Data_X[Index_sz] = static_cast<uint8_t>(Seed_UB + Index_sz * 7);
  return Data_X;
}

// Fixture with one zone of 0x20000 bytes in flash 0, from 0x10000 up to but not including 0x30000.
// That is exactly two erase sectors of 0x10000 bytes, so a test can choose between whole-sector
// and partial writes.
class ScpFlash : public CScpTest {
protected:
  void SetUp() override {
    // A fatal assertion in the base SetUp only leaves that function. The macro makes this one
    // return too, before mpScp_X is used.
    ASSERT_NO_FATAL_FAILURE(CScpTest::SetUp());
    ASSERT_EQ(0u, mpScp_X->IFlash_SetFlashZoneAddressesBoundaries(static_cast<_FLASH_ZONE_TYPE>(ZONE), FLASH_IDX_0,
                                                                  0x10000, 0x30000));
  }
  // Describes a range by addresses instead of by zone number, for writes that start inside the
  // zone. The end is exclusive: At(0x10020, 0x100) gives {0, 0x10020, 0x10120}.
  _FLASH_ADDRESSES_BOUNDARIES At(uint32_t Start_UL, uint32_t Size_UL) { return {0, Start_UL, Start_UL + Size_UL}; }
  // Reads through the driver and not from the simulator's memory. A failed read is reported but
  // doesn't stop the test; the caller still gets a vector of Size_UL bytes to compare.
  std::vector<uint8_t> ReadBack(uint32_t Start_UL, uint32_t Size_UL) {
    std::vector<uint8_t> Data_X(Size_UL);
    EXPECT_EQ(0u, mpScp_X->IFlash_ReadZone(At(Start_UL, Size_UL), Data_X.data(), Size_UL, nullptr));
    return Data_X;
  }
};

// Writes 100 bytes in the middle of a sector. Erasing clears the whole sector, so its other bytes
// have to be read first and written back with the new ones; the command counts and the final
// contents both show this.
TEST_F(ScpFlash, PartialSectorWriteReadsErasesOnceRewritesAndVerifies) {
  std::vector<uint8_t> Old_X = Pattern(0x10000, 1);
  // Gives the sector known contents, so that a byte lost in the later merge can be noticed.
  ASSERT_EQ(0u, mpScp_X->IFlash_WriteZone(At(0x10000, 0x10000), Old_X.data(), 0x10000, 1, nullptr));

  std::vector<uint8_t> New_X = Pattern(100, 99);
  // Recording starts after the preparing write, so the counts below cover the partial write alone.
  mpDrvIF_X->SetLowLevelAccessesRecording(1);
  CProgressLog Progress_X;
  ASSERT_EQ(0u, mpScp_X->IFlash_WriteZone(At(0x10020, 0x100), New_X.data(), 100, 1, &Progress_X));
  std::vector<uint32_t> Commands_X = RecordedCommands();
  EXPECT_EQ(1u, Count(Commands_X, SCP_CMD_FLASH_ERASE_SECTOR));
  // The whole sector is rewritten, not just the 100 bytes: 0x10000 / 256 = 256 commands of 64
  // words each.
  EXPECT_EQ(256u, Count(Commands_X, SCP_CMD_FLASH_WRITE));
  // Two sector reads of 256 commands each, then one check per chunk.
  EXPECT_EQ(512u + 256u, Count(Commands_X, SCP_CMD_FLASH_READ));
  EXPECT_EQ(0u, Progress_X.mPercent_X.front());
  EXPECT_EQ(100u, Progress_X.mPercent_X.back());

  std::vector<uint8_t> Expected_X = Old_X;
  // The write began at 0x10020 and the sector at 0x10000, hence offset 0x20. The range passed was
  // 0x100 long, but only the 100 bytes given may change.
  std::memcpy(Expected_X.data() + 0x20, New_X.data(), 100);
  EXPECT_EQ(Expected_X, ReadBack(0x10000, 0x10000));
}

// Two whole sectors are replaced, so there is nothing to preserve and no sector is read
// beforehand. The fourth argument is 0, which also leaves out the check after writing; with 1, as
// in the partial write, read commands would be counted here.
TEST_F(ScpFlash, AlignedWriteGoesStraightFromTheCallersBuffer) {
  std::vector<uint8_t> Data_X = Pattern(0x20000, 3);
  mpDrvIF_X->SetLowLevelAccessesRecording(1);
  ASSERT_EQ(0u, mpScp_X->IFlash_WriteZone(static_cast<_FLASH_ZONE_TYPE>(ZONE), Data_X.data(), 0x20000, 0, nullptr));
  std::vector<uint32_t> Commands_X = RecordedCommands();
  EXPECT_EQ(0u, Count(Commands_X, SCP_CMD_FLASH_READ));
  // 0x20000 bytes / 0x10000 per sector = 2 erases.
  EXPECT_EQ(2u, Count(Commands_X, SCP_CMD_FLASH_ERASE_SECTOR));
  EXPECT_EQ(Data_X, ReadBack(0x10000, 0x20000));
}

// Breaks a partial write in its second half, then checks that the neighbouring data survived and
// that the same call, repeated, completes the job.
TEST_F(ScpFlash, InterruptedWriteLeavesThePreviousContentsForARetry) {
  std::vector<uint8_t> Old_X = Pattern(0x10000, 5);
  ASSERT_EQ(0u, mpScp_X->IFlash_WriteZone(At(0x10000, 0x10000), Old_X.data(), 0x10000, 0, nullptr));
  std::vector<uint8_t> New_X = Pattern(64, 200);
  // The controller stops answering half way through the sector.
  CProgressLog Progress_X;
  // Later reports are also at 50 or above, so this flag keeps the fault to a single injection. It
  // takes InjectFault's result, which lets the test tell a refused injection from a progress
  // callback that never reached 50.
  bool Injected_B = false;
  Progress_X.mOnReport = [&](uint32_t Percent_UL) {
    if (Percent_UL >= 50 && !Injected_B)
      Injected_B = InjectFault(IOCTL_MAILBOX, 0, DRV_STS_TIMEOUT, 1);
  };
  // 10 is the code for an operation that failed while running, as opposed to 3 for arguments
  // refused at entry.
  EXPECT_EQ(10u, mpScp_X->IFlash_WriteZone(At(0x18000, 0x100), New_X.data(), 64, 1, &Progress_X));
  ASSERT_TRUE(Injected_B);
  // The contents wanted after the retry. Offset 0x8000 is 0x18000 - 0x10000.
  std::vector<uint8_t> Expected_X = Old_X;
  std::memcpy(Expected_X.data() + 0x8000, New_X.data(), 64);
  // The injected fault was for one request and is used up, so this read gets through.
  std::vector<uint8_t> After_X = ReadBack(0x10000, 0x10000);
  // What lay outside the write is still there.
  EXPECT_TRUE(std::equal(Old_X.begin(), Old_X.begin() + 0x8000, After_X.begin()));
  // 0x8040 is 0x8000 plus the 64 bytes written. Those 64 bytes are left out of both comparisons,
  // because after a failed write they may be old or new.
  EXPECT_TRUE(std::equal(Old_X.begin() + 0x8040, Old_X.end(), After_X.begin() + 0x8040));

  // The same arguments with no fault: the retry must give the old sector with the 64 new bytes
  // merged in.
  ASSERT_EQ(0u, mpScp_X->IFlash_WriteZone(At(0x18000, 0x100), New_X.data(), 64, 1, nullptr));
  EXPECT_EQ(Expected_X, ReadBack(0x10000, 0x10000));
}

// 300 bytes need two commands, one of 256 bytes and one of 44. After the first, progress is 256 *
// 100 / 300 = 85, rounded down.
TEST_F(ScpFlash, ZoneReadChunksAndProgress) {
  std::vector<uint8_t> Data_X(300);
  mpDrvIF_X->SetLowLevelAccessesRecording(1);
  CProgressLog Progress_X;
  // The size may be smaller than the zone: reading starts at the zone's first address and stops
  // after 300 bytes.
  ASSERT_EQ(0u, mpScp_X->IFlash_ReadZone(static_cast<_FLASH_ZONE_TYPE>(ZONE), Data_X.data(), 300, &Progress_X));
  EXPECT_EQ((std::vector<uint32_t>{0, 0, 85, 100}), Progress_X.mPercent_X);
  EXPECT_EQ(2u, Count(RecordedCommands(), SCP_CMD_FLASH_READ));
  EXPECT_EQ(std::vector<uint8_t>(300, 0xFF), Data_X); // erased
}

// Each bad argument must give code 3 from both the write and the read, without a single mailbox
// request.
TEST_F(ScpFlash, EntryChecksRefuseBeforeSending) {
  uint8_t pData_UB[8] = {};
  // After the undefined zone come a null buffer, an empty size, a size that is not a multiple of
  // 4, and a size one word above the zone's 0x20000 bytes. Each case has one thing wrong, so no
  // other check can hide a missing one.
  struct Case {
    _FLASH_ZONE_TYPE Zone_E;
    uint8_t *pBuffer_UB;
    uint32_t Size_UL;
  } pCase_X[] = {{static_cast<_FLASH_ZONE_TYPE>(7), pData_UB, 8}, // never defined
                 {static_cast<_FLASH_ZONE_TYPE>(ZONE), nullptr, 8},
                 {static_cast<_FLASH_ZONE_TYPE>(ZONE), pData_UB, 0},
                 {static_cast<_FLASH_ZONE_TYPE>(ZONE), pData_UB, 6},
                 {static_cast<_FLASH_ZONE_TYPE>(ZONE), pData_UB, 0x20004}};
  for (const Case &Case_X : pCase_X) {
    EXPECT_EQ(3u, mpScp_X->IFlash_WriteZone(Case_X.Zone_E, Case_X.pBuffer_UB, Case_X.Size_UL, 1, nullptr));
    EXPECT_EQ(3u, mpScp_X->IFlash_ReadZone(Case_X.Zone_E, Case_X.pBuffer_UB, Case_X.Size_UL, nullptr));
  }
  // Also shows that defining a zone in SetUp sends nothing to the controller.
  EXPECT_EQ(0u, CountRequests(IOCTL_MAILBOX));
  // An undefined zone counts as having size 0, so zone 7 is refused by the size check. The text
  // isn't cleared between cases, so the first case's message is still there to be found.
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("AllowedBufferSize_UL (0)"));
  // 16 is the value the firmware mapping gives for an unknown type, and it can't be defined as a
  // zone.
  EXPECT_EQ(3u, mpScp_X->IFlash_SetFlashZoneAddressesBoundaries(static_cast<_FLASH_ZONE_TYPE>(16), FLASH_IDX_0, 0, 4));
  // Here the zero is the number of sectors, and in the next call the number of words; neither may
  // be empty.
  EXPECT_EQ(3u, mpScp_X->IFlash_EraseSector(FLASH_IDX_0, 0, 0));
  EXPECT_EQ(3u, mpScp_X->IFlash_Write32BitsWord(FLASH_IDX_0, 0, 0, pData_UB));
}

// A zone that differs from the caller's data: the listener gets both
// buffers, the error text the cause first; a redefined zone has its new size.
TEST_F(ScpFlash, VerificationHandsTheDifferenceToTheListener) {
  // One chunk of 0x100 bytes at the start of the zone, written without the built-in check because
  // verification is what this test calls by itself.
  std::vector<uint8_t> Written_X = Pattern(0x100, 11);
  ASSERT_EQ(0u, mpScp_X->IFlash_WriteZone(At(0x10000, 0x100), Written_X.data(), 0x100, 0, nullptr));
  // Listener that copies both buffers, so that the comparisons made after IFlash_VerifyZone
  // returns don't depend on the pointers it was handed.
  struct CBuffers : INotifyBuffersFunctor {
    void operator()(uint8_t *pExpected_UB, uint32_t ExpectedSize_UL, uint8_t *pRead_UB, uint32_t ReadSize_UL) override {
      mExpected_X.assign(pExpected_UB, pExpected_UB + ExpectedSize_UL);
      mRead_X.assign(pRead_UB, pRead_UB + ReadSize_UL);
    }
    std::vector<uint8_t> mExpected_X, mRead_X;
  } Buffers_X;
  std::vector<uint8_t> Other_X = Written_X;
  // XOR with 0xFF changes the byte whatever its value. The flash keeps Written_X, so the two
  // buffers differ in this place only.
  Other_X[0x80] ^= 0xFF;
  // Removes earlier messages, so the order checked below comes from this call alone.
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(10u, mpScp_X->IFlash_VerifyZone(static_cast<_FLASH_ZONE_TYPE>(ZONE), Other_X.data(), 0x100, nullptr,
                                            &Buffers_X));
  EXPECT_EQ(Other_X, Buffers_X.mExpected_X);
  EXPECT_EQ(Written_X, Buffers_X.mRead_X);
  const std::string Text = Trelvane::Dbg::GetErrorMessage();
  const size_t Cause_sz = Text.find("Error verifying data written in flash");
  ASSERT_NE(std::string::npos, Cause_sz) << Text;
  // The search starts at the cause, so it succeeds only if the method's own failure line comes
  // after it.
  EXPECT_NE(std::string::npos, Text.find("IFlash_VerifyZone failed", Cause_sz)) << Text;
  EXPECT_EQ(0u, mpScp_X->IFlash_VerifyZone(static_cast<_FLASH_ZONE_TYPE>(ZONE), Written_X.data(), 0x100, nullptr,
                                           nullptr));

  // 0x30000 - 0x10000, the size given by the fixture before the zone is redefined.
  ASSERT_EQ(0x20000u, mpScp_X->IFlash_GetFlashZoneSize(static_cast<_FLASH_ZONE_TYPE>(ZONE)));
  ASSERT_EQ(0u, mpScp_X->IFlash_SetFlashZoneAddressesBoundaries(static_cast<_FLASH_ZONE_TYPE>(ZONE), FLASH_IDX_1,
                                                                0x40000, 0x40100));
  EXPECT_EQ(0x100u, mpScp_X->IFlash_GetFlashZoneSize(static_cast<_FLASH_ZONE_TYPE>(ZONE)));
  // 0x104 is one word more than the redefined zone holds. Written_X has only 0x100 bytes, so the
  // refusal must come before the buffer is read.
  EXPECT_EQ(3u, mpScp_X->IFlash_VerifyZone(static_cast<_FLASH_ZONE_TYPE>(ZONE), Written_X.data(), 0x104, nullptr,
                                           nullptr));
}

// An address inside a sector is rounded down to its start: 0x12345 becomes 0x10000, and the second
// erase follows 0x10000 higher.
TEST_F(ScpFlash, EraseSectorStartsAtTheSectorOfTheAddress) {
  mpDrvIF_X->SetLowLevelAccessesRecording(1);
  ASSERT_EQ(0u, mpScp_X->IFlash_EraseSector(FLASH_IDX_0, 0x12345, 2));
  std::vector<uint32_t> Addresses_X;
  // Word 1 of each erase command is the address. std::get and at() throw if a record is of another
  // kind or too short, so an unexpected command fails the test.
  for (const ZEP_LOW_LEVEL_RECORD &Record_X : mpDrvIF_X->Recorder().GetRecordList())
    Addresses_X.push_back(std::get<ZEP_MAILBOX_CMD_RECORD>(Record_X).Input_UL.at(1));
  EXPECT_EQ((std::vector<uint32_t>{0x10000, 0x20000}), Addresses_X);
}

// The write happens in a child process and the read in the parent, so the data must be held
// outside the process that wrote it.
TEST_F(ScpFlash, FlashSurvivesTheWritingProcess) {
  ForkedChild Child_X([&](ForkedChild::Channel &) {
              // The child builds its own driver and controller objects instead of using the
              // fixture's. This inner Child_X hides the ForkedChild of the same name.
              CTestDrvIF Child_X("zento-brennb", 0);
              CScpIF Scp_X(&Child_X, ScpConstructorParamsIn{0xc43cdb67, 0, 1, 8, 0});
              uint32_t pWords_UL[2] = {0x11223344, 0x55667788};
              // The count is in 32-bit words, so 2 stands for 8 bytes. The driver's result becomes
              // the exit value that Join returns to the parent.
              return Scp_X.IFlash_Write32BitsWord(FLASH_IDX_1, 0x40000, 2, reinterpret_cast<uint8_t *>(pWords_UL)) == 0
                         ? 0
                         : 1;
  });
  ASSERT_EQ(0, Child_X.Join());
  uint32_t pRead_UL[2] = {};
  ASSERT_EQ(0u, mpScp_X->IFlash_Read32BitsWord(FLASH_IDX_1, 0x40000, 2, reinterpret_cast<uint8_t *>(pRead_UL)));
  EXPECT_EQ(0x55667788u, pRead_UL[1]);
}

// ---- Fabrication information, firmware, identification ------------------------------------

class ScpBoard : public CScpTest {
protected:
  // Each zone is 0x10000 bytes long, and the tests build their limits on that: 0x3FFE words of
  // fabrication information and a firmware image of 65536 bytes.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CScpTest::SetUp());
    mpScp_X->IFlash_SetFlashZoneAddressesBoundaries(FLASH_ZONE_FAB_INFO, FLASH_IDX_0, 0x1B00000, 0x1B10000);
    mpScp_X->IFlash_SetFlashZoneAddressesBoundaries(FLASH_ZONE_BOARD_CFG, FLASH_IDX_0, 0xB00000, 0xB10000);
    mpScp_X->IFlash_SetFlashZoneAddressesBoundaries(FLASH_ZONE_FIRMWARE_1, FLASH_IDX_1, 0x1000000, 0x1010000);
  }
};

// Writes three words, looks at the raw flash, then reads them back. In flash a signature and the
// word count come before the data.
TEST_F(ScpBoard, FabricationInformationRoundTrip) {
  uint32_t pInfo_UL[3] = {10, 20, 30};
  ASSERT_EQ(0u, mpScp_X->IFabInfo_Write(pInfo_UL, 3));
  uint32_t pHeader_UL[5] = {};
  // 20 bytes are the two header words and the three data words.
  ASSERT_EQ(0u, mpScp_X->IFlash_ReadZone(FLASH_ZONE_FAB_INFO, reinterpret_cast<uint8_t *>(pHeader_UL), 20, nullptr));
  EXPECT_EQ((std::vector<uint32_t>{0x00D825EA, 3, 10, 20, 30}), std::vector<uint32_t>(pHeader_UL, pHeader_UL + 5));
  EXPECT_EQ(3u, mpScp_X->IFabInfo_GetSizeInUlong());
  // The buffer is larger than the record. The filler shows that only the three stored words are
  // copied and the fourth entry is left alone.
  std::vector<uint32_t> Read_X(10, 0xAAAAAAAA);
  ASSERT_EQ(0u, mpScp_X->IFabInfo_Read(Read_X.data(), 10));
  EXPECT_EQ((std::vector<uint32_t>{10, 20, 30, 0xAAAAAAAA}), std::vector<uint32_t>(Read_X.begin(), Read_X.begin() + 4));
}

// Covers reading a zone that was never written, then counts on both sides of the zone's limit.
TEST_F(ScpBoard, FabricationInformationRefusals) {
  // The flash is erased: no signature.
  std::vector<uint32_t> Read_X(4, 0x5555);
  EXPECT_EQ(10u, mpScp_X->IFabInfo_Read(Read_X.data(), 4));
  // A failed read must leave the caller's buffer as it was.
  EXPECT_EQ(std::vector<uint32_t>(4, 0x5555), Read_X);
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("invalid signature"));
  Trelvane::Dbg::ClearErrorMessage();
  // This method returns a size and not an error code, so 0 stands for failure and the reason is
  // found only in the error text.
  EXPECT_EQ(0u, mpScp_X->IFabInfo_GetSizeInUlong());
  const std::string Text = Trelvane::Dbg::GetErrorMessage();
  const size_t Cause_sz = Text.find("pFabInfoHeaderBuffer_UL[SIGNATURE_FAB_INFO]");
  ASSERT_NE(std::string::npos, Cause_sz) << Text;
  EXPECT_NE(std::string::npos, Text.find("IFabInfo_GetSizeInUlong failed", Cause_sz)) << Text;
  // More than the zone holds, including a count whose byte size wraps.
  std::vector<uint32_t> Big_X(0x4000, 1);
  // The reads above did reach the controller, so the refusals are measured against this count and
  // not against zero.
  size_t Before_sz = CountRequests(IOCTL_MAILBOX);
  // The zone has 0x10000 / 4 = 0x4000 words, and the header takes two, leaving 0x3FFE. This is one
  // too many.
  EXPECT_EQ(3u, mpScp_X->IFabInfo_Write(Big_X.data(), 0x3FFF));
  // 0x40000000 * 4 is 2^32, which becomes 0 in 32 bits. A check on the byte size alone would let
  // it pass.
  EXPECT_EQ(3u, mpScp_X->IFabInfo_Write(Big_X.data(), 0x40000000));
  EXPECT_EQ(3u, mpScp_X->IFabInfo_Read(Big_X.data(), 0x3FFF));
  EXPECT_EQ(3u, mpScp_X->IFabInfo_Write(nullptr, 1));
  EXPECT_EQ(Before_sz, CountRequests(IOCTL_MAILBOX));
  // The largest count that fits: with the header it fills the zone exactly.
  EXPECT_EQ(0u, mpScp_X->IFabInfo_Write(Big_X.data(), 0x3FFE));
}

// The table's index is the firmware type and its value the flash zone. Types 8 and 9 have no zone
// and give 16.
TEST_F(ScpBoard, FirmwareTypesMapToZones) {
  const uint32_t pZone_UL[] = {0, 1, 9, 10, 12, 13, 14, 15, 16, 16};
  for (uint32_t Type_UL = 0; Type_UL < 10; Type_UL++)
    EXPECT_EQ(pZone_UL[Type_UL], CScpIF::GetFlashZoneType(static_cast<_FW_TYPE>(Type_UL))) << Type_UL;
  uint8_t pImage_UB[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The unknown type is reported first by the mapping and again when zone 16 is looked up, so both
  // messages must be in the text.
  EXPECT_EQ(3u, mpScp_X->IFirmware_Write(static_cast<_FW_TYPE>(8), pImage_UB, 8, nullptr));
  std::string Error = Trelvane::Dbg::GetErrorMessage();
  EXPECT_NE(std::string::npos, Error.find("FwType_E 8 is unknown"));
  EXPECT_NE(std::string::npos, Error.find("FlashZoneType_E 16 is unknown"));
}

// The register may change only once the image is in flash, so a failed write has to leave it at 0.
TEST_F(ScpBoard, FirmwareWriteOfType1SetsTheShadowRegisterOnlyOnSuccess) {
  std::vector<uint8_t> Image_X = Pattern(0x400, 9);
  // One fault only: the first write fails with 10, and the same call below then succeeds.
  ASSERT_TRUE(InjectFault(IOCTL_MAILBOX, 0, DRV_STS_FAILED, 1));
  EXPECT_EQ(10u, mpScp_X->IFirmware_Write(static_cast<_FW_TYPE>(1), Image_X.data(), 0x400, nullptr));
  uint32_t Shadow_UL = 0;
  ASSERT_TRUE(PeekShadowRegister(mNode, 1, &Shadow_UL));
  EXPECT_EQ(0u, Shadow_UL);
  EXPECT_EQ(0u, mpScp_X->IFirmware_Write(static_cast<_FW_TYPE>(1), Image_X.data(), 0x400, nullptr));
  ASSERT_TRUE(PeekShadowRegister(mNode, 1, &Shadow_UL));
  EXPECT_EQ(8u, Shadow_UL);
  // The check compares the flash with the image just written, so success here confirms the
  // contents as well as the return code.
  EXPECT_EQ(0u, mpScp_X->IFirmware_Check(static_cast<_FW_TYPE>(1), Image_X.data(), 0x400, nullptr, nullptr));
}

// The firmware image by DMA goes to its type's zone and must fit in it.
TEST_F(ScpBoard, DmaImageConfigurationNamesTheTypesZone) {
  // As 32-bit words the image is 1 and 2, from which the checksum in the expected command is
  // computed.
  uint8_t pImage_UB[8] = {1, 0, 0, 0, 2, 0, 0, 0};
  Trelvane::Dbg::ClearErrorMessage();
  // 0x10004 is 65540, one word more than the zone's 65536 bytes. The buffer here has only 8 bytes,
  // so the size must be refused before the image is read for its checksum.
  EXPECT_EQ(3u, mpScp_X->IFirmware_SetDmaBufferConfig({0xC0000000, 0x10004, pImage_UB, 0, 0}, static_cast<_FW_TYPE>(1)));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage())
                                   .find("File size [65540] is bigger than flashzone size [65536]"));
  EXPECT_EQ(3u, mpScp_X->IFirmware_SetDmaBufferConfig({0xC0000000, 8, pImage_UB, 0, 0}, static_cast<_FW_TYPE>(8)));
  EXPECT_EQ(0u, CountRequests(IOCTL_MAILBOX));
  mpDrvIF_X->SetLowLevelAccessesRecording(1);
  // The last two fields are passed as 0, yet the command carries the zone's address 0x1000000: the
  // method fills in the destination from the firmware type.
  EXPECT_EQ(0u, mpScp_X->IFirmware_SetDmaBufferConfig({0xC0000000, 8, pImage_UB, 0, 0}, static_cast<_FW_TYPE>(1)));
  const ZEP_LOW_LEVEL_RECORD_LIST List_X = mpDrvIF_X->Recorder().GetRecordList();
  ASSERT_EQ(1u, List_X.size());
  // Firmware zone 1 lies in flash 1 at 0x1000000.
  EXPECT_EQ((std::vector<uint32_t>{0x01010110, 0xC0000000, 8, 0xFFFFFFFC, 0x1000000}),
            std::get<ZEP_MAILBOX_CMD_RECORD>(List_X.front()).Input_UL);
}

// 103 is accepted and 104 refused. The record is two words, the configuration number first.
TEST_F(ScpBoard, BoardConfigurationRecord) {
  EXPECT_EQ(3u, mpScp_X->IBoardCfg_Write(104));
  ASSERT_EQ(0u, mpScp_X->IBoardCfg_Write(103));
  uint32_t pRecord_UL[2] = {};
  ASSERT_EQ(0u, mpScp_X->IFlash_ReadZone(FLASH_ZONE_BOARD_CFG, reinterpret_cast<uint8_t *>(pRecord_UL), 8, nullptr));
  EXPECT_EQ(103u, pRecord_UL[0]);
  EXPECT_EQ(0x01051775u, pRecord_UL[1]);
}

// Reads the identification over the mailbox, makes one read fail to look at the error text, then
// compares the serial number with the one from the status structure.
TEST_F(ScpBoard, IdentificationAndMailboxSelfTest) {
  uint32_t pSerial_UL[4] = {};
  ASSERT_EQ(0u, mpScp_X->IBoardIdentification_GetSSN(pSerial_UL));
  EXPECT_EQ(0x53000000u, pSerial_UL[0]);
  EXPECT_EQ(0x5A000000u, pSerial_UL[2]);
  uint32_t Version_UL = 0;
  ASSERT_EQ(0u, mpScp_X->IBoardIdentification_GetMicrocodeVersion(&Version_UL));
  EXPECT_EQ(3u, mpScp_X->IBoardIdentification_GetSSN(nullptr));
  std::vector<uint8_t> Test_X = Pattern(128, 17);
  // The mailbox test takes exactly 128 bytes, so one byte less is refused.
  EXPECT_EQ(3u, mpScp_X->ITestMailbox_Write(Test_X.data(), 127));
  EXPECT_EQ(2u, CountRequests(IOCTL_MAILBOX, mNode)); // the two identification reads

  // A failure reads from the lowest cause upward: each operation names itself
  // on its way out.
  Trelvane::Dbg::ClearErrorMessage();
  ASSERT_TRUE(InjectFault(IOCTL_MAILBOX, 0, DRV_STS_FAILED, 1));
  // The text must name the inner GP_GetVersion before the method that called it, which is why the
  // second search starts at Inner_sz.
  EXPECT_EQ(10u, mpScp_X->IBoardIdentification_GetSSN(pSerial_UL));
  const std::string Text = Trelvane::Dbg::GetErrorMessage();
  const size_t Inner_sz = Text.find("GP_GetVersion failed");
  ASSERT_NE(std::string::npos, Inner_sz) << Text;
  EXPECT_NE(std::string::npos, Text.find("IBoardIdentification_GetSSN failed", Inner_sz)) << Text;
  // The fault has been used up, so this full 128-byte round trip works again.
  EXPECT_EQ(0u, mpScp_X->ITestMailbox_WriteAndCheck(Test_X.data(), 128, nullptr));

  // The status structure gives the same identification.
  CScpIF Bram_X(mpDrvIF_X.get(), ScpConstructorParamsIn{0xc43cdb67, 0, 1, 1, 0xc00cdb69});
  uint32_t pBramSerial_UL[4] = {};
  ASSERT_EQ(0u, Bram_X.IBoardIdentification_GetSSN(pBramSerial_UL));
  EXPECT_EQ(std::vector<uint32_t>(pSerial_UL, pSerial_UL + 4), std::vector<uint32_t>(pBramSerial_UL, pBramSerial_UL + 4));
  uint8_t pStatus_UB[64];
  // The filler marks bytes that were not written. Only 32 of the 64 are asked for, so byte 32 must
  // still be 0xEE.
  std::memset(pStatus_UB, 0xEE, sizeof(pStatus_UB));
  _BRAM_STATUS_READ_STRUCTURE_PARAM Read_X;
  Read_X.Size_UL = 32;
  // A value preset to show that a successful read doesn't touch ErrorCode_UL.
  Read_X.ErrorCode_UL = 77;
  Read_X.pDestination = pStatus_UB;
  ASSERT_EQ(0u, Bram_X.IBramStatusIF_ReadStructure(Read_X));
  EXPECT_EQ(0xEE, pStatus_UB[32]);
  EXPECT_EQ(77u, Read_X.ErrorCode_UL);
  // The same request through the fixture's own object fails with 10, although it works through
  // Bram_X with its different constructor parameters.
  EXPECT_EQ(10u, mpScp_X->IBramStatusIF_ReadStructure(Read_X));
}

// Returns the text gathered since the last call and empties it, so each check sees only its own
// messages. The copy has to be made before the clear.
std::string ErrorText() {
  std::string Text = Trelvane::Dbg::GetErrorMessage();
  Trelvane::Dbg::ClearErrorMessage();
  return Text;
}

// The words each command puts in the mailbox and how it judges the answer.
TEST(ScpCommands, WordsSentAndAnswersJudged) {
  // Stands in for the controller: it keeps the command, the input words and the number of output
  // words requested, and replies with mAnswer_X.
  CScriptedMailbox Mailbox_X;
  _MAILBOX_CMD_PARAMS Params_X = Mailbox_X.Params();
  // Called only to drop text left by earlier tests.
  ErrorText();

  // Firmware buffer configuration: flash index in bits 4-11 of the tag word,
  // then the board address, the size, the image's checksum and the zone.
  const uint8_t pImage_UB[8] = {1, 0, 0, 0, 2, 0, 0, 0};
  // These functions return 1 for success and 0 for failure, the reverse of the CScpIF methods,
  // where 0 is success.
  ASSERT_EQ(1, Scp_DMA_SetFwUpgradeBufferConfig(&Params_X, {0xC0000000, 8, pImage_UB, 0x1000000, 1}));
  EXPECT_EQ(0xC060u, Mailbox_X.mCmd_UL);
  EXPECT_EQ((std::vector<uint32_t>{0x01010110, 0xC0000000, 8, 0xFFFFFFFC, 0x1000000}), Mailbox_X.mIn_X);

  // Upgrade status: the answer is the caller's whatever its values; a
  // status above 7 or a state above 5 is refused.
  struct {
    std::vector<uint32_t> Answer_X;
    int Ok_i;
  } pStatus_X[] = {{{7, 5, 500}, 1}, {{8, 2, 500}, 0}, {{0, 6, 1000}, 0}};
  // The first case has both values at their upper limits, 7 and 5. The others put one value just
  // above its limit and keep the other valid.
  for (const auto &Case_X : pStatus_X) {
    Mailbox_X.mAnswer_X = Case_X.Answer_X;
    _SCP_FW_DMA_UPGRADE_STATUS_PARAMS_OUT Status_X = {};
    EXPECT_EQ(Case_X.Ok_i, Scp_DMA_GetFwUpgradeStatus(&Params_X, &Status_X));
    EXPECT_EQ(0x4080u, Mailbox_X.mCmd_UL);
    // The output is filled in even when the answer is refused, so a caller can still see the
    // values received.
    EXPECT_EQ(Case_X.Answer_X, (std::vector<uint32_t>{Status_X.Status_UL, Status_X.State_UL, Status_X.Progress_UL}));
    // The message must appear exactly when the call fails. Reading it through ErrorText also
    // clears it for the next case.
    EXPECT_EQ(Case_X.Ok_i == 0, ErrorText().find("Invalid state or status value") != std::string::npos);
  }

  // Flash read: the three input words must come back; each mismatch names
  // its words and ends with the byte address.
  const std::vector<uint32_t> Echo_X = {1, 0x2000, 2, 0xA1, 0xA2};
  struct {
    uint32_t Word_UL;
    const char *pText_c;
  } pEcho_X[] = {{0, "pParamsIn_UL[SCP_FLASH_READ_PARAMS_IN_FLASH_IDX] != "
                     "pParamOut_UL[SCP_FLASH_READ_PARAMS_OUT_FLASH_IDX] (1 != 0)"},
                 {1, "pParamsIn_UL[SCP_FLASH_READ_PARAMS_IN_BASE_ADDRESS] != "
                     "pParamOut_UL[SCP_FLASH_READ_PARAMS_OUT_BASE_ADDRESS] (8192 != 0)"},
                 {2, "pParamsIn_UL[SCP_FLASH_READ_PARAMS_IN_NUMBER_OF_32_BITS_WORDS] != "
                     "pParamOut_UL[SCP_FLASH_READ_PARAMS_OUT_NUMBER_OF_32_BITS_WORDS] (2 != 0)"}};
  uint32_t pData_UL[2] = {};
  // Starts each time from the correct echo and sets one word to 0, so only that word's message is
  // expected. 0x2000 appears in the texts as 8192.
  for (const auto &Case_X : pEcho_X) {
    Mailbox_X.mAnswer_X = Echo_X;
    Mailbox_X.mAnswer_X[Case_X.Word_UL] = 0;
    EXPECT_EQ(0, Scp_Flash_Read(&Params_X, 1, 0x2000, 2, pData_UL));
    const std::string Text = ErrorText();
    EXPECT_NE(std::string::npos, Text.find(Case_X.pText_c)) << Text;
    EXPECT_NE(std::string::npos, Text.find("Scp_Flash_Read failed at byte 8192")) << Text;
  }
  Mailbox_X.mAnswer_X = Echo_X;
  ASSERT_EQ(1, Scp_Flash_Read(&Params_X, 1, 0x2000, 2, pData_UL));
  EXPECT_EQ((std::vector<uint32_t>{1, 0x2000, 2}), Mailbox_X.mIn_X);
  // The full answer is requested whatever the count: 3 echoed words and 64 data words, though only
  // 2 are copied to the caller.
  EXPECT_EQ(67u, Mailbox_X.mNbOut_UL);
  EXPECT_EQ(0xA1u, pData_UL[0]);
  EXPECT_EQ(0xA2u, pData_UL[1]);
  // More than one command's 64 words is refused before sending, and is not
  // reported as a null pointer.
  Mailbox_X.mCmd_UL = 0;
  std::vector<uint32_t> Large_X(65);
  EXPECT_EQ(0, Scp_Flash_Write(&Params_X, 0, 0x100, 65, Large_X.data()));
  // The command was set to 0 before the call, so 0 here means nothing was sent.
  EXPECT_EQ(0u, Mailbox_X.mCmd_UL);
  const std::string Refusal = ErrorText();
  EXPECT_NE(std::string::npos, Refusal.find("Scp_Flash_Write failed at byte 256")) << Refusal;
  EXPECT_EQ(std::string::npos, Refusal.find("A pointer is null")) << Refusal;

  // Flash write: all 67 words go out, the words beyond the count zero.
  const uint32_t pWrite_UL[2] = {0x11, 0x22};
  ASSERT_EQ(1, Scp_Flash_Write(&Params_X, 0, 0x100, 2, pWrite_UL));
  ASSERT_EQ(67u, Mailbox_X.mIn_X.size());
  EXPECT_EQ((std::vector<uint32_t>{0, 0x100, 2, 0x11, 0x22, 0}), std::vector<uint32_t>(Mailbox_X.mIn_X.begin(),
                                                                                      Mailbox_X.mIn_X.begin() + 6));
  // 67 words less the 3 parameters and 2 data words leaves 62, all of them zero.
  EXPECT_EQ(std::vector<uint32_t>(62, 0), std::vector<uint32_t>(Mailbox_X.mIn_X.begin() + 5, Mailbox_X.mIn_X.end()));

  // Mailbox test: word 0 is 0 on the way in and ignored on the way out; the
  // buffer is 128 bytes or nothing is sent.
  uint8_t pBuffer_UB[128];
  for (uint32_t i = 0; i < 128; i++)
    pBuffer_UB[i] = static_cast<uint8_t>(i + 1);
  ASSERT_EQ(1, Scp_TestWriteMailbox(&Params_X, {pBuffer_UB, 128}));
  EXPECT_EQ(0xC030u, Mailbox_X.mCmd_UL);
  // One leading word and 128 / 4 = 32 data words.
  ASSERT_EQ(33u, Mailbox_X.mIn_X.size());
  EXPECT_EQ(0u, Mailbox_X.mIn_X[0]);
  EXPECT_EQ(0, std::memcmp(Mailbox_X.mIn_X.data() + 1, pBuffer_UB, 128));
  Mailbox_X.mAnswer_X.assign(33, 0);
  Mailbox_X.mAnswer_X[0] = 0xDEADBEEF;
  // On a little-endian machine this word lies in memory as 1, 2, 3, 4, the bytes expected at the
  // start of the buffer.
  Mailbox_X.mAnswer_X[1] = 0x04030201;
  uint8_t pRead_UB[128];
  // With this filler, the 0 expected in byte 4 can only have come from the answer. Word 0 must not
  // show up in the buffer at all.
  std::memset(pRead_UB, 0x77, sizeof(pRead_UB));
  ASSERT_EQ(1, Scp_TestReadMailbox(&Params_X, {pRead_UB, 128}));
  EXPECT_EQ(0x4030u, Mailbox_X.mCmd_UL);
  EXPECT_EQ((std::vector<uint32_t>{0}), Mailbox_X.mIn_X);
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 0}), std::vector<uint8_t>(pRead_UB, pRead_UB + 5));
  Mailbox_X.mCmd_UL = 0;
  ErrorText();
  EXPECT_EQ(0, Scp_TestWriteMailbox(&Params_X, {pBuffer_UB, 127}));
  EXPECT_EQ(0u, Mailbox_X.mCmd_UL);
  EXPECT_NE(std::string::npos, ErrorText().find("= 127 whereas it should be equal to 128"));
}

TEST(ScpCommands, HelpersAndTexts) {
  // When the total is a multiple of the chunk, the last loop handles a full chunk, not 0 bytes.
  // With 300 bytes it handles 300 - 256 = 44.
  EXPECT_EQ(256u, Scp_NbBytesToHandleInLastLoop(256, 512));
  EXPECT_EQ(44u, Scp_NbBytesToHandleInLastLoop(256, 300));
  uint8_t pImage_UB[8] = {1, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(0xFFFFFFFCu, ScpImageChecksum(pImage_UB, 8));
  // Three bytes don't make a whole word, so nothing is added and the result is the complement of
  // 0. For the words 1 and 2 it is the complement of 3.
  EXPECT_EQ(0xFFFFFFFFu, ScpImageChecksum(pImage_UB, 3));
  // 7 and 5 are the last known status and state; the values just above them get a fallback text.
  EXPECT_STREQ("PROCESS_RUNNING", ScpFwDmaUpgradeStatusToString(7));
  EXPECT_STREQ("UNKNOWN_STATUS", ScpFwDmaUpgradeStatusToString(8));
  EXPECT_STREQ("IDLE", ScpFwDmaUpgradeStateToString(5));
  EXPECT_STREQ("UNKNOWN_STATE", ScpFwDmaUpgradeStateToString(6));
  _PROGRESSION_PARAMS_IN Progression_X{20, 60, nullptr};
  // Maps a step's own percentage into its share of the whole: 20 + (60 - 20) * 50 / 100 = 40.
  EXPECT_EQ(40u, Scp_ScaleProgression(Progression_X, 50));
}

} // namespace
