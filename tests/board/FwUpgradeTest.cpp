// The board firmware-upgrade object on a test platform: the identifier and
// configuration tables, what it hands to the board, the restart bits and
// board state it leaves, and the information it reports.

#include "board/BoardTestFixture.h"
#include "core/FwUpgrade/FwUpgrade.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Firmware/FwImageHeader.h"
#include "support/StderrCapture.h"

#include <cstring>
#include <string>
#include <vector>

using namespace SkelDrvProtocol_NS;

namespace {

// A test platform that takes every firmware part and configuration and
// notes what it was given.
class CFwTestBoard : public CTestBoard {
public:
  using CTestBoard::CTestBoard;
  // One call to BoardFirmwareUpgrade. The pointer is kept, not the bytes, so a test can tell
  // whether the board was handed the caller's own buffer and at which offset. It means something
  // only while that image vector is alive.
  struct Write {
    uint32_t Type_UL;
    const uint8_t *pImage_UB;
    uint32_t Size_UL;
  };
  std::vector<Write> mWrites;
  // Returned by each firmware write. The write is noted in mWrites even when this is an error.
  uint32_t mWriteError_UL = 0;
  uint32_t mFailsafe_UL = 0;
  uint32_t mFpgaVersion_UL = 0x1234; // the requested one is 0x1234
  // Starts at a value that no accepted index (0 to 3) can equal, so a test can tell "never
  // written" from "index 0 written".
  uint32_t mConfigWritten_UL = 0xFFFFFFFF;

  uint32_t BoardFirmwareUpgrade(uint32_t Type_UL, uint8_t *pImage_UB, uint32_t Size_UL, void (*)(uint32_t)) override {
    mWrites.push_back({Type_UL, pImage_UB, Size_UL});
    return mWriteError_UL;
  }
  uint32_t GetBoardFailsafeEnabled(uint32_t) override { return mFailsafe_UL; }
  uint32_t IsBoardConfigurable() override { return 1; }
  // Accepts 0 to 3. The refused rows of ConfigurationsOfAnotherSetAreRefused all use indexes below
  // 4, so this check is not what turns them down.
  uint32_t ValidateInputBoardConfiguration(uint32_t Index_UL) override { return Index_UL < 4; }
  uint32_t BoardWriteConfig(uint32_t Index_UL) override {
    mConfigWritten_UL = Index_UL;
    return 0;
  }

protected:
  // Read from a member so that a test can change the running version while the board stays open.
  uint32_t ReadFpgaFirmwareVersion() override { return mFpgaVersion_UL; }
};

// Builds a complete image: the header for Id_UL, then Bytes_UL bytes of 0x5A. The header is made
// from the same payload that is copied in behind it, so the two must be changed together.
// Image(64, 100) is FW_IMAGE_HEADER_SIZE + 100 bytes long.
std::vector<uint8_t> Image(uint32_t Id_UL, uint32_t Bytes_UL) {
  std::vector<uint8_t> Payload_X(Bytes_UL, 0x5A);
  std::vector<uint8_t> Image_X(FW_IMAGE_HEADER_SIZE + Bytes_UL);
  FwImageHeader::ForPayload(Id_UL, 0, Payload_X.data(), Bytes_UL).Write(Image_X.data());
  std::copy(Payload_X.begin(), Payload_X.end(), Image_X.begin() + FW_IMAGE_HEADER_SIZE);
  return Image_X;
}

} // namespace

class FwUpgradeTest : public CBoardTest {
protected:
  // Opens board 0 as the given model. The model is poked first so that it is in place when the
  // board opens. Calling this again replaces the board: the new object is constructed, the
  // assignment destroys the old one, and only then does the new one open. The tables below rely on
  // this to get a fresh board for each row.
  void Open(uint32_t Model_UL) {
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), DRVPROP_BOARD_MODEL, Model_UL));
    mpBoard_X = std::make_unique<CFwTestBoard>();
    ASSERT_EQ(ZEPERR_NOERROR, mpBoard_X->OpenBoard(0, nullptr, 0, 0, nullptr, 1)) << Trelvane::Dbg::GetErrorMessage();
  }
  uint32_t Peek(uint32_t Property_UL) {
    // The result of PeekProperty is not checked. A read that leaves this start value in place
    // fails the caller's comparison, since no test expects it.
    uint32_t Value_UL = 0xDEADBEEF;
    SimControl_NS::PeekProperty(Node(0), Property_UL, &Value_UL);
    return Value_UL;
  }
  uint32_t Upgrade(std::vector<uint8_t> &Image_X) {
    // Hands over the whole image, header included. Removing the header where needed is left to
    // FirmwareUpgrade.
    return mpBoard_X->GetFwUpgrade()->FirmwareUpgrade(Image_X.data(), static_cast<uint32_t>(Image_X.size()), nullptr);
  }
  void TearDown() override {
    // The board goes before the base class removes the lock files and shared block named after it.
    mpBoard_X.reset();
    CBoardTest::TearDown();
  }
  std::unique_ptr<CFwTestBoard> mpBoard_X;
};

TEST(FwUpgradeTables, FirmwareTypeOfEachIdentifier) {
  // Pairs of identifier and expected type, taken mostly at the edges where the type changes: 9
  // gives 0 but 10 gives 6, 44 gives 2 but 45 gives 1, and 50 gives 1 but 51 gives 6. From 65 to
  // 67 each identifier has a type of its own.
  const std::pair<uint32_t, uint32_t> CASES[] = {{0, 0},  {9, 0},  {10, 6}, {21, 6}, {29, 6}, {41, 0}, {42, 2},
                                                 {44, 2}, {45, 1}, {50, 1}, {51, 6}, {53, 6}, {54, 0}, {56, 6},
                                                 {64, 0}, {65, 3}, {66, 4}, {67, 5}, {68, 6}, {255, 6}};
  for (const auto &Case_X : CASES)
    EXPECT_EQ(Case_X.second, CFwUpgrade::GetFwType(Case_X.first)) << Case_X.first;
}

TEST_F(FwUpgradeTest, IdentifiersEachModelAccepts) {
  struct Case {
    uint32_t Model_UL, Id_UL;
    int Compatible_i;
  };
  // Acceptance depends on the model as well as the identifier: 57 is taken by model 90 and refused
  // by model 93.
  const Case CASES[] = {{18, 45, 1}, {18, 13, 1}, {18, 47, 0}, {50, 49, 1}, {50, 50, 0}, {7, 19, 1},
                        {102, 20, 1}, {100, 67, 1}, {90, 57, 1}, {93, 57, 0}, {17, 47, 0}};
  for (const Case &Case_X : CASES) {
    ASSERT_NO_FATAL_FAILURE(Open(Case_X.Model_UL));
    // The check takes a pointer and a length. One byte is enough here because the highest
    // identifier in the table is 67.
    const uint8_t Id_UB = static_cast<uint8_t>(Case_X.Id_UL);
    EXPECT_EQ(Case_X.Compatible_i, mpBoard_X->GetFwUpgrade()->CheckFwCompatibility(&Id_UB, 1))
        << Case_X.Model_UL << " " << Case_X.Id_UL;
    // Null data is answered with "not compatible", even with a length of 1.
    EXPECT_EQ(0, mpBoard_X->GetFwUpgrade()->CheckFwCompatibility(nullptr, 1));
  }
}

TEST_F(FwUpgradeTest, ConfigurationSetsAndTheModelsTheyGive) {
  struct Case {
    uint32_t Model_UL, Set_UL, Index_UL, Gives_UL, ModelSet_UL;
  };
  // Gives_UL is 0 where the configuration leads to no model. The result depends on the board's
  // present model: {1, 0} gives 50 on a model 52 but nothing on a model 20. The set asked for may
  // also differ from GetBoardSet, as model 52 reports set 5 and still resolves {1, 0}.
  const Case CASES[] = {{20, 2, 3, 20, 2}, {20, 2, 4, 0, 2},  {52, 1, 0, 50, 5}, {53, 1, 1, 53, 1},
                        {20, 1, 0, 0, 2},  {72, 3, 1, 71, 3}, {98, 7, 0, 95, 7}, {1, 8, 0, 0, 0}};
  for (const Case &Case_X : CASES) {
    ASSERT_NO_FATAL_FAILURE(Open(Case_X.Model_UL));
    CFwUpgrade &FwUpgrade_X = *mpBoard_X->GetFwUpgrade();
    EXPECT_EQ(Case_X.Gives_UL, FwUpgrade_X.BrdConfigToSkelBrdModel({Case_X.Set_UL, Case_X.Index_UL}))
        << Case_X.Model_UL << " " << Case_X.Set_UL << " " << Case_X.Index_UL;
    EXPECT_EQ(Case_X.ModelSet_UL, FwUpgrade_X.GetBoardSet()) << Case_X.Model_UL;
  }
}

// A configuration is written only when it gives a model of the board's own
// set; any other is refused before the board sees it, and the board keeps
// its model and state.
TEST_F(FwUpgradeTest, ConfigurationsOfAnotherSetAreRefused) {
  struct Case {
    uint32_t Model_UL, Set_UL, Index_UL, Error_UL;
  };
  // The right set alone is not enough: model 98 is of set 7, yet {7, 2} is refused. Model 75 shows
  // both outcomes, with {2, 1} refused and {6, 1} written.
  const Case CASES[] = {{18, 2, 1, ZEPERR_BADCONFIG}, {75, 2, 1, ZEPERR_BADCONFIG}, {20, 6, 0, ZEPERR_BADCONFIG},
                        {20, 0, 0, ZEPERR_BADCONFIG}, {51, 5, 0, ZEPERR_BADCONFIG}, {98, 7, 2, ZEPERR_BADCONFIG},
                        {75, 6, 1, ZEPERR_NOERROR},   {52, 1, 1, ZEPERR_NOERROR},   {53, 1, 0, ZEPERR_NOERROR}};
  for (const Case &Case_X : CASES) {
    SCOPED_TRACE(std::to_string(Case_X.Model_UL) + " {" + std::to_string(Case_X.Set_UL) + ", " +
                 std::to_string(Case_X.Index_UL) + "}");
    ASSERT_NO_FATAL_FAILURE(Open(Case_X.Model_UL));
    // Starting from state 0 makes both outcomes visible: an accepted configuration moves it to 3,
    // a refused one must leave it at 0. The error text is emptied so that the text found below
    // comes from this call.
    SimControl_NS::PokeProperty(Node(0), DRVPROP_BOARD_STATE, 0);
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(Case_X.Error_UL, mpBoard_X->GetFwUpgrade()->SetBoardConfig({Case_X.Set_UL, Case_X.Index_UL}));
    if (Case_X.Error_UL == ZEPERR_NOERROR) {
      EXPECT_EQ(Case_X.Index_UL, mpBoard_X->mConfigWritten_UL);
      EXPECT_EQ(3u, Peek(DRVPROP_BOARD_STATE));
      continue;
    }
    EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("is not one of this board's"));
    // Still the start value, so BoardWriteConfig was not called.
    EXPECT_EQ(0xFFFFFFFFu, mpBoard_X->mConfigWritten_UL);
    EXPECT_EQ(0u, Peek(DRVPROP_BOARD_STATE));
    EXPECT_EQ(Case_X.Model_UL, Peek(DRVPROP_BOARD_MODEL));
  }
}

TEST_F(FwUpgradeTest, PayloadGoesToTheBoardAndSwitchImagesGoWhole) {
  ASSERT_NO_FATAL_FAILURE(Open(100));
  // By the identifier table 64 is type 0 and 66 is type 4, which are the types expected in mWrites
  // below.
  std::vector<uint8_t> Fpga_X = Image(64, 100);
  ASSERT_EQ(ZEPERR_NOERROR, Upgrade(Fpga_X));
  std::vector<uint8_t> Switch_X = Image(66, 100);
  ASSERT_EQ(ZEPERR_NOERROR, Upgrade(Switch_X));
  ASSERT_EQ(2u, mpBoard_X->mWrites.size());
  EXPECT_EQ(0u, mpBoard_X->mWrites[0].Type_UL);
  // Comparing addresses shows that the board gets a pointer into the caller's buffer, just past
  // the header, and not a copy.
  EXPECT_EQ(Fpga_X.data() + FW_IMAGE_HEADER_SIZE, mpBoard_X->mWrites[0].pImage_UB);
  EXPECT_EQ(100u, mpBoard_X->mWrites[0].Size_UL);
  EXPECT_EQ(4u, mpBoard_X->mWrites[1].Type_UL);
  // For the switch image the pointer and the size both include the header.
  EXPECT_EQ(Switch_X.data(), mpBoard_X->mWrites[1].pImage_UB);
  EXPECT_EQ(Switch_X.size(), mpBoard_X->mWrites[1].Size_UL);
  // The board's own refusal is the result, and nothing more is done.
  SimControl_NS::PokeProperty(Node(0), DRVPROP_COMPONENT_NEED_RESTART, 0);
  mpBoard_X->mWriteError_UL = ZEPERR_TIMEOUT;
  EXPECT_EQ(ZEPERR_TIMEOUT, Upgrade(Fpga_X));
  EXPECT_EQ(0u, Peek(DRVPROP_COMPONENT_NEED_RESTART));
}

// The exit line gives the result in the trace's hexadecimal result form.
TEST_F(FwUpgradeTest, AnUpgradeTracesItsSizeAndResult) {
  ASSERT_NO_FATAL_FAILURE(Open(100));
  std::vector<uint8_t> Fpga_X = Image(64, 100);
  // Set only around the upgrade and cleared before the checks, so that building the image and
  // closing the board add nothing to the trace.
  GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
  StderrCapture Trace_O;
  const uint32_t Result_UL = Upgrade(Fpga_X);
  const std::string Text = Trace_O.Take();
  GL_DbgMask_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Result_UL);
  // The traced size is that of the whole image, not of the 100-byte payload.
  EXPECT_NE(std::string::npos, Text.find("] --> Entering DataSize_UL=" + std::to_string(Fpga_X.size()) + "\n")) << Text;
  EXPECT_NE(std::string::npos, Text.find("] <-- Exiting Result_UL=00000000h\n")) << Text;
}

TEST_F(FwUpgradeTest, RestartBitsAndBoardStateAfterAnUpgrade) {
  // Model 20 offers the 3G 8C set, whose index 1 makes it a model 62.
  ASSERT_NO_FATAL_FAILURE(Open(20));
  // One board goes through all the steps below, and its restart bits, state and model carry over,
  // so their order matters.
  std::vector<uint8_t> Arm_X = Image(45, 64);
  std::vector<uint8_t> Fpga_X = Image(17, 64);
  // Microcode needs no restart while the configuration is unchanged.
  ASSERT_EQ(ZEPERR_NOERROR, Upgrade(Arm_X));
  EXPECT_EQ(0u, Peek(DRVPROP_COMPONENT_NEED_RESTART));
  // An FPGA that does not run its requested version keeps the state.
  SimControl_NS::PokeProperty(Node(0), DRVPROP_BOARD_STATE, 3);
  // Differs from the requested 0x1234, so the upgrade sets restart bit 0 but leaves the state at
  // 3.
  mpBoard_X->mFpgaVersion_UL = 0x1000;
  ASSERT_EQ(ZEPERR_NOERROR, Upgrade(Fpga_X));
  EXPECT_EQ(0x1u, Peek(DRVPROP_COMPONENT_NEED_RESTART));
  EXPECT_EQ(3u, Peek(DRVPROP_BOARD_STATE));
  // Every version as requested: ready.
  mpBoard_X->mFpgaVersion_UL = 0x1234;
  ASSERT_EQ(ZEPERR_NOERROR, Upgrade(Fpga_X));
  EXPECT_EQ(0u, Peek(DRVPROP_BOARD_STATE));
  // After a configuration change the microcode needs a restart too.
  ASSERT_EQ(ZEPERR_NOERROR, mpBoard_X->GetFwUpgrade()->SetBoardConfig({2, 1}));
  EXPECT_EQ(1u, mpBoard_X->mConfigWritten_UL);
  EXPECT_EQ(3u, Peek(DRVPROP_BOARD_STATE));
  EXPECT_EQ(62u, Peek(DRVPROP_BOARD_MODEL));
  EXPECT_EQ(1u, Peek(15));
  // The refusal must also hold after the model has changed.
  EXPECT_EQ(ZEPERR_BADCONFIG, mpBoard_X->GetFwUpgrade()->SetBoardConfig({2, 4}));
  // The board is now a model 62, which takes the same microcode.
  ASSERT_EQ(ZEPERR_NOERROR, Upgrade(Arm_X));
  // Bits add up: 0x1 is left from the FPGA upgrades and the microcode adds 0x2.
  EXPECT_EQ(0x3u, Peek(DRVPROP_COMPONENT_NEED_RESTART));
  // A fail-safe FPGA takes FPGA images only.
  mpBoard_X->mFailsafe_UL = 1;
  EXPECT_EQ(ZEPERR_FAILSAFE, Upgrade(Arm_X));
  // As a model 62 the board needs another FPGA identifier, 23 instead of the 17 used while it was
  // a model 20.
  std::vector<uint8_t> Fpga62_X = Image(23, 64);
  EXPECT_EQ(ZEPERR_NOERROR, Upgrade(Fpga62_X));
}

TEST_F(FwUpgradeTest, FirmwareInformation) {
  ASSERT_NO_FATAL_FAILURE(Open(18));
  CFwUpgrade &FwUpgrade_X = *mpBoard_X->GetFwUpgrade();
  // The two masks differ so that a mix-up would show: type 0 looks at bit 0, set only for restart,
  // and type 4 at bit 3 (0x8), set only for shutdown.
  SimControl_NS::PokeProperty(Node(0), DRVPROP_COMPONENT_NEED_RESTART, 0x1);
  SimControl_NS::PokeProperty(Node(0), DRVPROP_COMPONENT_NEED_SHUTDOWN, 0x8);
  // Length_UL and the two flags start at values the calls should not give, so a result of 0 is
  // known to have been written.
  uint32_t Version_UL = 0, Requested_UL = 0, Length_UL = 99;
  const char *pName_c = nullptr;
  int Restart_i = -1, Shutdown_i = -1;
  EXPECT_EQ(ZEPERR_NOERROR, FwUpgrade_X.GetBoardFirmwareInfo(0, &Version_UL, &Requested_UL, &pName_c, &Length_UL,
                                                             &Restart_i, &Shutdown_i));
  EXPECT_EQ(0x1234u, Requested_UL);
  EXPECT_STREQ("kavra-m18-fpga.bin", pName_c);
  EXPECT_EQ(1, Restart_i);
  EXPECT_EQ(0, Shutdown_i);
  // The second FPGA: same restart bit; the switch types share bit 3.
  EXPECT_EQ(ZEPERR_NOERROR, FwUpgrade_X.GetBoardFirmwareInfo(4, &Version_UL, &Requested_UL, &pName_c, &Length_UL,
                                                             &Restart_i, &Shutdown_i));
  // Type 4 has no requested version on this model: the call still succeeds, with all bits set, an
  // empty name and length 0.
  EXPECT_EQ(0xFFFFFFFFu, Requested_UL);
  EXPECT_STREQ("", pName_c);
  EXPECT_EQ(0u, Length_UL);
  EXPECT_EQ(0, Restart_i);
  EXPECT_EQ(1, Shutdown_i);
  // A missing output pointer is refused with BADARG here, while GetBoardConfigFWName below answers
  // a missing name pointer with OPERATIONFAILED.
  EXPECT_EQ(ZEPERR_BADARG, FwUpgrade_X.GetBoardFirmwareInfo(0, &Version_UL, &Requested_UL, &pName_c, &Length_UL,
                                                            nullptr, &Shutdown_i));
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, FwUpgrade_X.GetBoardConfigFWName(0, {2, 0}, nullptr, &Length_UL));
  EXPECT_EQ(ZEPERR_NOERROR, FwUpgrade_X.GetBoardConfigFWName(1, {2, 0}, &pName_c, &Length_UL));
  EXPECT_STREQ("kavra-arm-microcode-b.bin", pName_c);
}
