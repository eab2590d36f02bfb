// The second family's driver interface base against the simulated board and
// its system controller: board information, EEPROM, numbering, and the FPGA
// upgrade by DMA with its time-outs on the simulator's clock.

#include "driver/Brenn/DrvIFBrenn/BrennDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/Scp/ScpTestSupport.h"
#include "sim/control/SimBoardControl.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace brenn_drvif_test {

using namespace BoardProtocol_NS;
using namespace CBrennDrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;
// The Quarl family's driver interface has a record of the same name.
using CBrennDrvIF_NS::BOARD_INFO;

namespace {

// Runs the driver interface on top of a controller object that has its own connection to the same
// simulated board. The fixture sets known properties, creates the controller, then builds the
// interface with that one object in nearly all of its roles; the mailbox role can be replaced by a
// test. The tests call the interface and compare its answers with the simulator's properties,
// registers, flash, board memory and request log. The upgrade tests also steer the controller's
// progress by a script. The interface depends on the controller, so it is built after it and
// destroyed before it.
const char *const NODE = "zento-brennb0";

// The platform's system-controller object, over a driver client of its own.
struct CScpSide {
  CScpSide() : mDrvIF_X("zento-brennb", 0), mScp_X(&mDrvIF_X, ScpConstructorParamsIn{0xc43cdb67, 0, 1, 8, 0}) {}
  // Must stay declared before mScp_X: members are constructed in declaration order, and mScp_X is
  // given this object's address. Destruction runs the other way round.
  CTestDrvIF mDrvIF_X;
  CScpIF mScp_X;
};

class BrennDrvIF : public CSimTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UseBoards("brennb"));
    // Each property gets a value of its own, three times its number, so a field filled from the
    // wrong property shows up. Property 345 reads as 1035, for example.
    for (uint32_t Index_UL = 339; Index_UL <= 348; Index_UL++)
      ASSERT_TRUE(PokeProperty(NODE, Index_UL, Index_UL * 3));
    mpScp_X = std::make_unique<CScpSide>();
    Build(mpScp_X->mScp_X);
  }
  // Can be called again within a test to swap the mailbox; the other roles stay with the
  // controller object.
  void Build(IMailboxIF &Mailbox_X) {
    CScpIF &Scp_X = mpScp_X->mScp_X;
    // Without this reset the new interface would be constructed while the old one still exists,
    // because the assignment below destroys the old one last.
    mpDrvIF_X.reset();
    mpDrvIF_X = std::make_unique<CBrennDrvIF>(BoardDescription(), CDriverDescription("zento-brennb", DRV_INTERFACE_VERSION, 0, "zento-brennb"),
                                              Scp_X, Scp_X, Mailbox_X, Scp_X, Scp_X, Scp_X);
    mpDrvIF_X->InitializeNorFlash();
    // Construction itself sends requests. Both are cleared so that a test sees just the messages
    // and requests it causes.
    Trelvane::Dbg::ClearErrorMessage();
    ClearRequestLog();
  }
  void TearDown() override {
    // The lock's name comes from the interface, so the file is removed before the reset below. The
    // name begins with a slash, which completes the path. The pointer is null if SetUp stopped
    // early.
    if (mpDrvIF_X)
      unlink((std::string("/dev/shm") + mpDrvIF_X->GetFirmwareUpgradeLock().GetName()).c_str());
    mpDrvIF_X.reset();
    mpScp_X.reset();
    unlink("/dev/shm/mutex-zento-brennb0-3"); // the atomic register access manager's
  }
  // Byte i is 5 * i + 1 cut to eight bits: 1, 6, 11 and so on, with byte 51 (256) becoming 0.
  std::vector<uint8_t> Image(uint32_t Bytes_UL) {
    std::vector<uint8_t> Image_X(Bytes_UL);
    for (uint32_t Index_UL = 0; Index_UL < Bytes_UL; Index_UL++)
      Image_X[Index_UL] = static_cast<uint8_t>(Index_UL * 5 + 1);
    return Image_X;
  }
  std::string Error() { return Trelvane::Dbg::GetErrorMessage(); }
  std::unique_ptr<CScpSide> mpScp_X;
  std::unique_ptr<CBrennDrvIF> mpDrvIF_X;
};

TEST_F(BrennDrvIF, BoardInformationAndZones) {
  const BOARD_INFO *pInfo_X = mpDrvIF_X->Board_GetInfo();
  EXPECT_EQ(345u * 3, pInfo_X->FpgaFirmwareVersion_UL);
  EXPECT_EQ(CBrennDrvIF::CountNbOfUpgradableStuff(348 * 3), pInfo_X->NbUpgradableComponents_UL);
  uint32_t pSerial_UL[4] = {};
  ASSERT_EQ(0u, mpDrvIF_X->IBoardIdentification_GetSSN(pSerial_UL));
  // The serial number's four words are properties 339 to 342, so the last one is 342 * 3 = 1026.
  EXPECT_EQ(342u * 3, pSerial_UL[3]);
  EXPECT_EQ(3u, mpDrvIF_X->IBoardIdentification_GetSSN(nullptr));
  EXPECT_EQ(0x10000u, mpDrvIF_X->IFlash_GetFlashZoneSize(FLASH_ZONE_FAB_INFO));
  EXPECT_EQ(0xB00000u, mpDrvIF_X->IFlash_GetFlashZoneSize(FLASH_ZONE_FIRMWARE_0));
  uint32_t pInfoWords_UL[2] = {5, 6};
  ASSERT_EQ(0u, mpDrvIF_X->IFabInfo_Write(pInfoWords_UL, 2));
  EXPECT_EQ(2u, mpDrvIF_X->IFabInfo_GetSizeInUlong());
  EXPECT_EQ(0u, mpDrvIF_X->Board_IsOK());
  // The count is the number of set bits: 0x8000000A has bits 1, 3 and 31.
  EXPECT_EQ(3u, CBrennDrvIF::CountNbOfUpgradableStuff(0x8000000A | 0));
  EXPECT_NE(nullptr, mpDrvIF_X->GetILtcDrvIF());
  EXPECT_NE(nullptr, mpDrvIF_X->GetAtomicRegisterAccessMngr());
  // The cast goes back to the full object before comparing, since the address of a base part may
  // differ from that of the whole.
  EXPECT_EQ(&mpScp_X->mScp_X, static_cast<CScpIF *>(mpDrvIF_X->GetIFirmware()));
}

// The family's sixteen properties, read in the family's order into their
// fields: the channel counts keep their low byte, the serial number its four
// words in order.
TEST_F(BrennDrvIF, BoardInformationInTheFamilysReadOrder) {
  // The position in this list is the expected reading order, which is not numeric.
  const std::vector<uint32_t> Order_X = {338, 345, 39, 40, 174, 175, 339, 340, 341, 342, 343, 344, 347, 348, 10, 346};
  for (uint32_t Property_UL : Order_X)
    ASSERT_TRUE(PokeProperty(NODE, Property_UL, 0x1200 + Property_UL)) << Property_UL;
  ClearRequestLog();
  CScpIF &Scp_X = mpScp_X->mScp_X;
  // A second interface is needed: the properties are read during construction, and the fixture's
  // interface was built before the new values were set.
  CBrennDrvIF DrvIF_X(BoardDescription(), CDriverDescription("zento-brennb", DRV_INTERFACE_VERSION, 0, "zento-brennb"),
                      Scp_X, Scp_X, Scp_X, Scp_X, Scp_X, Scp_X);
  std::vector<uint32_t> Asked_X;
  // Word 2 is the property number. Requests for other properties are skipped, while a listed
  // property read twice would appear twice and fail the comparison.
  for (const CSimRequestLogEntry &Entry_X : RequestLog())
    if (Entry_X.Code_UL == IOCTL_DRIVER_PROPERTY &&
        std::find(Order_X.begin(), Order_X.end(), Entry_X.pWord_UL[2]) != Order_X.end())
      Asked_X.push_back(Entry_X.pWord_UL[2]);
  EXPECT_EQ(Order_X, Asked_X);
  const BOARD_INFO &Info_X = *DrvIF_X.Board_GetInfo();
  EXPECT_EQ(0x1200u + 338, Info_X.FamilyFeatures_UL);
  EXPECT_EQ(0x1200u + 345, Info_X.FpgaFirmwareVersion_UL);
  // 0x1200 + 39 is 0x1227, of which the field keeps 0x27. The high byte 0x12 is there to show that
  // it is dropped.
  EXPECT_EQ(uint8_t(0x1200 + 39), Info_X.NbPhysicalRx_UB);
  EXPECT_EQ(uint8_t(0x1200 + 40), Info_X.NbPhysicalTx_UB);
  EXPECT_EQ(uint8_t(0x1200 + 174), Info_X.NbLogicalRx_UB);
  EXPECT_EQ(uint8_t(0x1200 + 175), Info_X.NbLogicalTx_UB);
  for (uint32_t Word_UL = 0; Word_UL < 4; Word_UL++)
    EXPECT_EQ(0x1200u + 339 + Word_UL, Info_X.pSerialNumber_UL[Word_UL]) << Word_UL;
  EXPECT_EQ(0x1200u + 343, Info_X.BoardCapabilities_UL);
  EXPECT_EQ(0x1200u + 344, Info_X.SdiCapabilities_UL);
  EXPECT_EQ(0x1200u + 347, Info_X.RequestedFpgaFirmwareVersion_UL);
  EXPECT_EQ(0x1200u + 348, Info_X.UpgradableComponentsMask_UL);
  EXPECT_EQ(7u, Info_X.NbUpgradableComponents_UL); // 0x135C
  EXPECT_EQ(0x1200u + 10, Info_X.BoardModel_UL);
  EXPECT_EQ(uint8_t(0x1200 + 346), Info_X.BoardInfo_UB);
}

// The first board of its family, listed fourth: its upgrade mutex is named
// after the board within its family and is not the board lock of any board.
TEST_F(BrennDrvIF, UpgradeMutexIsNamedAfterTheBoardWithinItsFamily) {
  BoardDescription Board_X;
  Board_X.GlobalIndex_UL = 3;
  // The name uses the position within the family, 3 - 3 = 0; the global index would have put a 3
  // there.
  Board_X.FamilyFirstIndex_UL = 3;
  CScpIF &Scp_X = mpScp_X->mScp_X;
  CBrennDrvIF DrvIF_X(Board_X, CDriverDescription("zento-brennb", DRV_INTERFACE_VERSION, 0, "zento-brennb"), Scp_X,
                      Scp_X, Scp_X, Scp_X, Scp_X, Scp_X);
  ASSERT_EQ(0u, DrvIF_X.Board_IsOK());
  EXPECT_STREQ("/mutex-zento-brennb_DRVIF0-0", DrvIF_X.GetFirmwareUpgradeLock().GetName());
  EXPECT_TRUE(DrvIF_X.GetFirmwareUpgradeLock().IsValid());
  unlink("/dev/shm/mutex-zento-brennb_DRVIF0-0");
}

TEST_F(BrennDrvIF, EepromLimitsAndRoundTrip) {
  uint8_t pData_UB[129];
  for (uint32_t Index_UL = 0; Index_UL < 129; Index_UL++)
    pData_UB[Index_UL] = static_cast<uint8_t>(Index_UL ^ 0x5A);
  // The count goes in as the requested size and comes back as the size read, so it is set again
  // before each use that matters.
  uint32_t Bytes_UL = 129;
  EXPECT_EQ(3u, mpDrvIF_X->EEPROMRead(pData_UB, &Bytes_UL, 0, 1000));
  Bytes_UL = 128;
  // One byte too far: 0x1FF81 + 128 = 0x20001, while the EEPROM ends at 0x20000. The write of 2
  // bytes at 0x1FFFF crosses the end in the same way.
  EXPECT_EQ(3u, mpDrvIF_X->EEPROMRead(pData_UB, &Bytes_UL, 0x1FF81, 1000));
  EXPECT_EQ(3u, mpDrvIF_X->EEPROMRead(nullptr, &Bytes_UL, 0, 1000));
  EXPECT_EQ(3u, mpDrvIF_X->EEPROMWrite(pData_UB, 129, 0, 1000));
  EXPECT_EQ(3u, mpDrvIF_X->EEPROMWrite(pData_UB, 2, 0x1FFFF, 1000));
  // All five calls were refused before any command was sent to the controller.
  EXPECT_EQ(0u, CountRequests(IOCTL_MAILBOX));

  // The largest block at the last address where it fits: 0x1FF80 + 128 = 0x20000.
  ASSERT_EQ(0u, mpDrvIF_X->EEPROMWrite(pData_UB, 128, 0x1FF80, 1000));
  uint8_t pRead_UB[128] = {};
  Bytes_UL = 128;
  ASSERT_EQ(0u, mpDrvIF_X->EEPROMRead(pRead_UB, &Bytes_UL, 0x1FF80, 1000));
  EXPECT_EQ(128u, Bytes_UL);
  EXPECT_EQ(0, std::memcmp(pRead_UB, pData_UB, 128));
}

// A mailbox whose EEPROM answer claims more bytes than were asked.
struct CLongAnswer : IMailboxIF {
  uint32_t IMailboxIF_Cmd(_MAILBOX_CMD_PARAMS *pParams_X) override {
    for (uint32_t Index_UL = 0; Index_UL < pParams_X->NbParamsOut_UL; Index_UL++)
      pParams_X->pParamsOut_UL[Index_UL] = 0xEEEEEEEE;
    // Word 1 is the byte count of the answer. It claims 100 where the test asks for 16, and the
    // command still returns success, so only a check of the length can refuse it.
    pParams_X->pParamsOut_UL[1] = 100;
    return 0;
  }
};

TEST_F(BrennDrvIF, EepromAnswerLongerThanAskedIsRefused) {
  CLongAnswer Mailbox_X;
  Build(Mailbox_X);
  uint8_t pRead_UB[16] = {};
  uint32_t Bytes_UL = 16;
  EXPECT_EQ(10u, mpDrvIF_X->EEPROMRead(pRead_UB, &Bytes_UL, 0, 1000));
  // Neither the buffer nor the caller's count may change on refusal, although the answer words
  // were filled with 0xEE bytes.
  EXPECT_EQ(std::vector<uint8_t>(16, 0), std::vector<uint8_t>(pRead_UB, pRead_UB + 16));
  EXPECT_EQ(16u, Bytes_UL);
}

TEST_F(BrennDrvIF, ChannelNumberingAndBridgeMaps) {
  EXPECT_EQ(7u + 3, mpDrvIF_X->GetRxCmdIdx(3));
  EXPECT_EQ(27u, mpDrvIF_X->GetTxCmdExtIdx(0));
  // Channels run from 0 to 3. Index 4 gives an all-ones result here and a null register below,
  // each with its own error text.
  EXPECT_EQ(0xFFFFFFFFu, mpDrvIF_X->GetRxCmdIdx(4));
  EXPECT_NE(std::string::npos, Error().find("Unsupported RX index (00000004h)"));
  EXPECT_EQ(nullptr, mpDrvIF_X->GetTxCfgDReg(4));
  EXPECT_NE(std::string::npos, Error().find("Unsupported channel index (00000004h)"));
  ASSERT_TRUE(PokeRegister(NODE, 1, 184 + 16, 0xABCD));
  EXPECT_EQ(0xABCDu, mpDrvIF_X->GetRxSts(2));
  ASSERT_TRUE(PokeRegister(NODE, 1, 80, 0xFFF3));
  // The upper bits are dropped: of 0xFFF3, 0x13 remains.
  EXPECT_EQ(0x13u, mpDrvIF_X->GetDIPSwitchValue());
  EXPECT_EQ(8u, CBrennDrvIF::TxPcieBridgeIndexToTypeIndex(5));
  EXPECT_EQ(4u, CBrennDrvIF::TxPcieBridgeIndexToTypeIndex(6));
  EXPECT_EQ(8u, CBrennDrvIF::TxPcieBridgeIndexToTypeIndex(0));
  EXPECT_EQ(9u, CBrennDrvIF::RxPcieBridgeIndexToTypeIndex(0));
  EXPECT_EQ(8u, CBrennDrvIF::RxPcieBridgeIndexToTypeIndex(9));
}

TEST_F(BrennDrvIF, FpgaUpgradeByDma) {
  std::vector<uint8_t> Image_X = Image(300);
  CProgressLog Progress_X;
  ASSERT_EQ(0u, mpDrvIF_X->Board_FpgaFirmwareUpgrade(1, Image_X.data(), 300, &Progress_X)) << Error();
  std::vector<uint8_t> Memory_X(512);
  // The image passes through board memory on its way to the flash, so both places are checked.
  ASSERT_TRUE(PeekBoardMemory(NODE, 0xC0000000, Memory_X.data(), 512));
  EXPECT_TRUE(std::equal(Image_X.begin(), Image_X.end(), Memory_X.begin()));
  std::vector<uint8_t> Flash_X(300);
  ASSERT_TRUE(PeekFlash(NODE, 0, 0x1000000, Flash_X.data(), 300));
  EXPECT_EQ(Image_X, Flash_X);
  uint32_t Shadow_UL = 0;
  ASSERT_TRUE(PeekShadowRegister(NODE, 1, &Shadow_UL));
  EXPECT_EQ(0x8u, Shadow_UL & 0x8);
  EXPECT_EQ(100u, Progress_X.mPercent_X.back());
  EXPECT_EQ(1u, CountRequests(IOCTL_ADD_DMA_REQUEST));

  // The transfer is whole blocks of 256 bytes and always one more: over a
  // first image of 1024 bytes, 300 bytes clear the board memory up to 512
  // and 512 bytes up to 768; the first image's bytes beyond stay.
  std::vector<uint8_t> First_X = Image(1024);
  ASSERT_EQ(0u, mpDrvIF_X->Board_FpgaFirmwareUpgrade(1, First_X.data(), 1024, nullptr));
  for (uint32_t Bytes_UL : {300u, 512u}) {
    SCOPED_TRACE(Bytes_UL);
    std::vector<uint8_t> Sized_X(Bytes_UL, 0xC3);
    ASSERT_EQ(0u, mpDrvIF_X->Board_FpgaFirmwareUpgrade(1, Sized_X.data(), Bytes_UL, nullptr)) << Error();
    std::vector<uint8_t> Window_X(1024);
    ASSERT_TRUE(PeekBoardMemory(NODE, 0xC0000000, Window_X.data(), 1024));
    // Whole blocks plus one: 300 / 256 = 1, so 2 blocks or 512 bytes; 512 / 256 = 2, so 3 blocks
    // or 768 bytes.
    const uint32_t Padded_UL = Bytes_UL == 300 ? 512 : 768;
    // Built in layers, and the order matters: the first image, then zeros over the transferred
    // length, then the new bytes. Zeroing last would wipe the new image.
    std::vector<uint8_t> Expected_X(First_X);
    std::fill(Expected_X.begin(), Expected_X.begin() + Padded_UL, 0);
    std::fill(Expected_X.begin(), Expected_X.begin() + Bytes_UL, 0xC3);
    EXPECT_EQ(Expected_X, Window_X);
  }
}

TEST_F(BrennDrvIF, FpgaUpgradeTimeOuts) {
  std::vector<uint8_t> Image_X = Image(512);
  struct Case {
    const char *pName_c;
    // Progress counts in thousandths: a StallAt_UL of 500 is 50 %, and a step of 1 would need 1000
    // polls to finish. The poll limits let a case check simulated time, at about one poll per
    // second.
    uint32_t Step_UL, StallAt_UL, Final_UL;
    bool FailReads_B;
    uint32_t MinPolls_UL, MaxPolls_UL;
    const char *pStatus_c;
  } pCase_X[] = {
      // Stuck at 50 %: 30 s without progress.
      {"stall", 250, 500, 0, false, 31, 34, "PROCESS_RUNNING"},
      // Progress that never ends in time: 600 s in all.
      {"slow", 1, 0, 0, false, 600, 603, "PROCESS_RUNNING"},
      // Status reads failing: 15 s (their messages fill the error text).
      {"reads", 250, 0, 0, true, 1, 1, nullptr},
      // The controller ends with an error.
      {"error", 500, 0, SCP_FW_DMA_STATUS_WRITE_ERROR, false, 2, 2, "WRITE_ERROR"},
  };
  for (const Case &Case_X : pCase_X) {
    SCOPED_TRACE(Case_X.pName_c);
    ASSERT_TRUE(SetScpUpgradeScript(NODE, Case_X.Step_UL, Case_X.StallAt_UL, Case_X.Final_UL));
    Trelvane::Dbg::ClearErrorMessage();
    CProgressLog Progress_X;
    bool Injected_B = false;
    // The fault is set from the first progress report, so the upgrade has started and one status
    // read has got through. Later reads fail before they reach the controller, which is why its
    // poll count stays at 1.
    if (Case_X.FailReads_B)
      Progress_X.mOnReport = [&](uint32_t) {
        if (!Injected_B)
          Injected_B = InjectFault(IOCTL_MAILBOX, 0, DRV_STS_TIMEOUT, -1, NODE);
      };
    EXPECT_EQ(10u, mpDrvIF_X->Board_FpgaFirmwareUpgrade(1, Image_X.data(), 512, &Progress_X));
    // The mailbox has to work again before the status query at the end of the loop.
    ClearFaults();
    if (Case_X.pStatus_c != nullptr) {
      EXPECT_NE(std::string::npos,
                Error().find(std::string("Could not upgrade the firmware. Status : ") + Case_X.pStatus_c))
          << Error();
    }
    uint32_t Polls_UL = 0;
    ASSERT_TRUE(ScpUpgradePolls(NODE, &Polls_UL));
    EXPECT_GE(Polls_UL, Case_X.MinPolls_UL);
    EXPECT_LE(Polls_UL, Case_X.MaxPolls_UL);
    // Let the controller finish before the next case.
    ASSERT_TRUE(SetScpUpgradeScript(NODE, 1000, 0, 0));
    // With a step of 1000 this single status read brings the upgrade to its end, so the next case
    // does not start on a running one.
    _SCP_FW_DMA_UPGRADE_STATUS_PARAMS_OUT Status_X;
    mpScp_X->mScp_X.IFirmware_GetDmaFwUpgradeStatus(&Status_X);
  }
}

TEST_F(BrennDrvIF, OtherTypesAndFailSafeBoardsWriteThroughTheController) {
  std::vector<uint8_t> Image_X = Image(256);
  ASSERT_EQ(0u, mpDrvIF_X->Board_FpgaFirmwareUpgrade(0, Image_X.data(), 256, nullptr));
  // Set after the interface was built and still effective, so the upgrade looks at this property
  // when it runs.
  ASSERT_TRUE(PokeProperty(NODE, DRVPROP_FAILSAFE, 1));
  ASSERT_EQ(0u, mpDrvIF_X->Board_FpgaFirmwareUpgrade(1, Image_X.data(), 256, nullptr));
  // Covers both calls above: type 0 on a normal board, and type 1 on a board in fail-safe mode.
  EXPECT_EQ(0u, CountRequests(IOCTL_ADD_DMA_REQUEST));
  std::vector<uint8_t> Flash_X(256);
  ASSERT_TRUE(PeekFlash(NODE, 0, 0x1000000, Flash_X.data(), 256));
  EXPECT_EQ(Image_X, Flash_X);
}

} // namespace

} // namespace brenn_drvif_test
