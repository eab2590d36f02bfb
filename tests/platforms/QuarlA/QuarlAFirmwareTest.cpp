// Board firmware and board-configuration calls on a simulated QuarlA: FPGA
// and ARM images written and read back, the new version after the restart,
// the exclusivity of an update, interrupted updates, and the information
// and configuration calls. Runs alone: an update holds the machine-wide
// upgrade mutex.

#include "platforms/QuarlA/QuarlATestFixture.h"
#include "core/Api/Api.h"
#include "Repository/Firmware/FwImageHeader.h"
#include "sim/control/SimFirmwareControl.h"
#include "sim/core/SimBoardStore.h"
#include "support/UpgradeMutexHolder.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t OLD_FPGA_VERSION = 0x00010203; // the simulated board's
constexpr uint32_t NEW_FPGA_VERSION = 0x00020000;
constexpr uint32_t FPGA_ID = 20;                  // model 1's FPGA image
constexpr uint32_t ARM_ID = 47;                   // model 1's ARM microcode

// The update callback receives only a percentage and no context pointer, so the values are
// collected in a global. SetUp empties it before each test, but a second Update within one test
// appends to the values of the first.
std::vector<uint32_t> gProgress_UL;
void RecordProgress(uint32_t Percent_UL) { gProgress_UL.push_back(Percent_UL); }

// An image file whose payload carries its version in its second word.
std::vector<uint8_t> Image(uint32_t Id_UL, uint32_t Version_UL, uint32_t Bytes_UL) {
  // The byte pattern is i * 5 + 1 modulo 256: 1, 6, 11, 16 and so on, wrapping to 0 at i = 51. As
  // 5 is odd, any 256 consecutive bytes hold 256 different values, so shifted or missing data
  // shows up in a comparison.
  std::vector<uint8_t> Payload_X(Bytes_UL);
  for (uint32_t i = 0; i < Bytes_UL; ++i)
    Payload_X[i] = static_cast<uint8_t>(i * 5 + 1);
  // Overwrites payload bytes 4 to 7, so Bytes_UL must be at least 8. It has to come before
  // ForPayload, which builds the header from the payload as it stands at that moment.
  std::memcpy(Payload_X.data() + 4, &Version_UL, 4);
  std::vector<uint8_t> Image_X(FW_IMAGE_HEADER_SIZE + Bytes_UL);
  FwImageHeader::ForPayload(Id_UL, Version_UL, Payload_X.data(), Bytes_UL).Write(Image_X.data());
  std::copy(Payload_X.begin(), Payload_X.end(), Image_X.begin() + FW_IMAGE_HEADER_SIZE);
  return Image_X;
}

} // namespace

class QuarlAFirmwareTest : public QuarlATest {
protected:
  void SetUp() override {
    QuarlATest::SetUp();
    gProgress_UL.clear();
  }
  // Passes RecordProgress with each update, so gProgress_UL reflects what went through this
  // helper. The whole file goes in, header included, and the board defaults to index 0.
  static uint32_t Update(std::vector<uint8_t> &Image_X, uint32_t Board_UL = 0) {
    return ZEP_BoardFirmwareUpdate(Board_UL, Image_X.data(), static_cast<uint32_t>(Image_X.size()), RecordProgress);
  }
  struct Info {
    uint32_t Error_UL, Version_UL, Requested_UL, Length_UL;
    const char *pName_c;
    int Restart_i, Shutdown_i;
  };
  // Asks about board 0 with every output pointer supplied. The type is a plain number cast to the
  // enumeration, which lets a test pass a value beyond the valid ones, and the zeroed Info gives
  // defined fields even when the call is refused.
  static Info FirmwareInfo(uint32_t Type_UL) {
    Info Info_X{};
    Info_X.Error_UL = ZEP_GetBoardFirmwareInfoEx(0, static_cast<ZEP_BRD_FIRMWARE_TYPE>(Type_UL), &Info_X.Version_UL,
                                                 &Info_X.Requested_UL, &Info_X.pName_c, &Info_X.Length_UL,
                                                 &Info_X.Restart_i, &Info_X.Shutdown_i);
    return Info_X;
  }
  // The peek's result is not returned, so the value starts as 0xDEADBEEF: a peek that stores
  // nothing then fails a comparison with 0 instead of passing it.
  static uint32_t Peek(uint32_t Property_UL, uint32_t k = 0) {
    uint32_t Value_UL = 0xDEADBEEF;
    SimControl_NS::PeekProperty(Node(k), Property_UL, &Value_UL);
    return Value_UL;
  }
  // Compares the payload alone, because the file header is not part of what lies at the user
  // partition. Image_X must be at least FW_IMAGE_HEADER_SIZE long, or the unsigned subtraction
  // wraps. A failed peek also gives false.
  static bool PromHolds(const std::vector<uint8_t> &Image_X) {
    std::vector<uint8_t> Prom_X(Image_X.size() - FW_IMAGE_HEADER_SIZE);
    return SimControl_NS::PeekStore(Node(0), SimBoardStore_NS::SIM_REGION_PROM,
                                    SimFirmware_NS::SIM_QUARLA_PROM_USER_PARTITION, Prom_X.data(),
                                    static_cast<uint32_t>(Prom_X.size())) &&
           std::equal(Prom_X.begin(), Prom_X.end(), Image_X.begin() + FW_IMAGE_HEADER_SIZE);
  }
  // Nothing of an update is left: no count, no upgrade status, no handle.
  void ExpectNothingLeft() {
    // The open-board count must be 0 as well, so call this only while the test itself holds no
    // handle.
    EXPECT_EQ(0u, Peek(DRVPROP_FW_UPDATE_IN_PROGRESS));
    EXPECT_EQ(0u, GL_pApi_O->GetUpgradeProgressStatus());
    EXPECT_EQ(0u, GL_pApi_O->GetNbOpenBoards());
  }
};

TEST_F(QuarlAFirmwareTest, FpgaImageIsWrittenAndRunsAfterTheRestart) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  std::vector<uint8_t> Image_X = Image(FPGA_ID, NEW_FPGA_VERSION, 8192);
  ASSERT_EQ(ZEPERR_NOERROR, Update(Image_X)) << ErrorText();
  ASSERT_FALSE(gProgress_UL.empty());
  EXPECT_EQ(100u, gProgress_UL.back());
  EXPECT_TRUE(PromHolds(Image_X));
  ExpectNothingLeft();
  // Until the power cycle the board still reports the old version; the pending image is visible
  // only through the restart flag.
  Info Info_X = FirmwareInfo(ZEP_BRD_FIRMWARE_FPGA_0);
  EXPECT_EQ(ZEPERR_NOERROR, Info_X.Error_UL);
  EXPECT_EQ(OLD_FPGA_VERSION, Info_X.Version_UL);
  EXPECT_EQ(1, Info_X.Restart_i);
  EXPECT_EQ(0, Info_X.Shutdown_i);

  ASSERT_TRUE(SimControl_NS::PowerCycle(Node(0)));
  Info_X = FirmwareInfo(ZEP_BRD_FIRMWARE_FPGA_0);
  EXPECT_EQ(NEW_FPGA_VERSION, Info_X.Version_UL);
  EXPECT_EQ(0, Info_X.Restart_i);
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  EXPECT_EQ(NEW_FPGA_VERSION, Property(ZEP_CORE_BP_FIRMWARE_FPGA_VERSION));
}

TEST_F(QuarlAFirmwareTest, ArmMicrocodeIsWrittenWithoutARestartBit) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  std::vector<uint8_t> Image_X = Image(ARM_ID, 0x0304, 600);
  ASSERT_EQ(ZEPERR_NOERROR, Update(Image_X)) << ErrorText();
  std::vector<uint8_t> Flash_X(600);
  ASSERT_TRUE(SimControl_NS::PeekStore(Node(0), SimBoardStore_NS::SIM_REGION_ARM_FLASH, 0, Flash_X.data(), 600));
  EXPECT_TRUE(std::equal(Flash_X.begin(), Flash_X.end(), Image_X.begin() + FW_IMAGE_HEADER_SIZE));
  // No configuration change: the microcode needs no restart.
  EXPECT_EQ(0u, Peek(DRVPROP_COMPONENT_NEED_RESTART) & 0x2);
  ExpectNothingLeft();
}

TEST_F(QuarlAFirmwareTest, UpdateRefusedWhileAnotherBoardHasAHandle) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla,quarla", 2));
  // The handle is on board 1 while Update targets board 0: a handle on any board of the set is
  // enough for the refusal here.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(1, &mBoard2, nullptr, 0));
  std::vector<uint8_t> Image_X = Image(FPGA_ID, NEW_FPGA_VERSION, 4096);
  EXPECT_EQ(ZEPERR_RESOURCELOCKED, Update(Image_X));
  EXPECT_FALSE(PromHolds(Image_X));
  EXPECT_EQ(0u, Peek(DRVPROP_FW_UPDATE_IN_PROGRESS));
  EXPECT_EQ(0u, GL_pApi_O->GetUpgradeProgressStatus());
  // Nothing keeps either board from opening.
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(mBoard2));
  mBoard2 = nullptr;
}

TEST_F(QuarlAFirmwareTest, ImagesThatAreNotForTheBoardWriteNothing) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  std::vector<uint8_t> Spoiled_X = Image(FPGA_ID, NEW_FPGA_VERSION, 4096);
  // Flipping one bit after the header was built leaves header and content in disagreement, while
  // the size stays right.
  Spoiled_X[3000] ^= 0x40;
  std::vector<uint8_t> Short_X = Image(FPGA_ID, NEW_FPGA_VERSION, 4096);
  // One byte short, so the file no longer has the length its header was built for.
  Short_X.resize(Short_X.size() - 1);
  std::vector<std::vector<uint8_t>> IMAGES = {Image(45, 0x0304, 600), Image(60, NEW_FPGA_VERSION, 4096), Spoiled_X,
                                              Short_X, std::vector<uint8_t>(10, 0)};
  for (std::vector<uint8_t> &Image_X : IMAGES) {
    EXPECT_EQ(ZEPERR_INCOHERENTDATA, Update(Image_X));
    ExpectNothingLeft();
  }
  // A written payload would begin with bytes 1, 6, 11, 16, so four bytes of 0xFF are enough to
  // show that none of the refused images reached the partition.
  uint32_t Erased_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekStore(Node(0), SimBoardStore_NS::SIM_REGION_PROM,
                                       SimFirmware_NS::SIM_QUARLA_PROM_USER_PARTITION, &Erased_UL, 4));
  EXPECT_EQ(0xFFFFFFFFu, Erased_UL);
  EXPECT_EQ(ZEPERR_INCOHERENTDATA, ZEP_BoardFirmwareUpdate(0, nullptr, 100, nullptr));
}

TEST_F(QuarlAFirmwareTest, InterruptedFpgaUpdateKeepsTheBoardUsableAndCanBeDoneAgain) {
  // The cuts are chosen against the 8192-byte payload: at the very start, partway through, and one
  // short of its size.
  for (uint32_t CutAt_UL : {0u, 3000u, 8191u}) {
    SCOPED_TRACE(CutAt_UL);
    // Each round ends with the new version running, so the set is built afresh to have the old
    // version there for the next round's check.
    ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
    std::vector<uint8_t> Image_X = Image(FPGA_ID, NEW_FPGA_VERSION, 8192);
    ASSERT_TRUE(SimControl_NS::SetPowerCut(Node(0), CutAt_UL));
    // Which error comes back is left open; what matters is that a cut update never reports
    // success.
    EXPECT_NE(ZEPERR_NOERROR, Update(Image_X));
    EXPECT_EQ(0u, GL_pApi_O->GetUpgradeProgressStatus());
    ASSERT_TRUE(SimControl_NS::PowerCycle(Node(0)));
    // The previous image runs; nothing of the update is left.
    EXPECT_EQ(OLD_FPGA_VERSION, FirmwareInfo(ZEP_BRD_FIRMWARE_FPGA_0).Version_UL);
    ExpectNothingLeft();
    // The same image goes through this time, which shows that neither the cut nor a leftover of
    // the first attempt survives the power cycle.
    ASSERT_EQ(ZEPERR_NOERROR, Update(Image_X)) << ErrorText();
    ExpectNothingLeft();
    ASSERT_TRUE(SimControl_NS::PowerCycle(Node(0)));
    EXPECT_EQ(NEW_FPGA_VERSION, FirmwareInfo(ZEP_BRD_FIRMWARE_FPGA_0).Version_UL);
  }
}

TEST_F(QuarlAFirmwareTest, InformationAndConfigurationCalls) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  Info Info_X = FirmwareInfo(ZEP_BRD_FIRMWARE_FPGA_0);
  EXPECT_EQ(ZEPERR_NOERROR, Info_X.Error_UL);
  EXPECT_STREQ("kavra-m1-fpga.bin", Info_X.pName_c);
  // The length excludes the terminating null: 17 for "kavra-m1-fpga.bin".
  EXPECT_EQ(std::strlen(Info_X.pName_c), Info_X.Length_UL);
  // A type above 5: 6, with the name stored (the ARM one's requested
  // version is not 0).
  EXPECT_EQ(ZEPERR_BADARG, FirmwareInfo(6).Error_UL);
  uint32_t Version_UL = 0, Requested_UL = 0, Length_UL = 0;
  const char *pName_c = nullptr;
  int Restart_i = 0;
  // The extended call insists on its last output, the shutdown flag. The plain call below has no
  // such parameter and succeeds with the same variables.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetBoardFirmwareInfoEx(0, ZEP_BRD_FIRMWARE_FPGA_0, &Version_UL, &Requested_UL, &pName_c,
                                                     &Length_UL, &Restart_i, nullptr));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardFirmwareInfo(0, ZEP_BRD_FIRMWARE_ARM_MICROCODE, &Version_UL, &Requested_UL,
                                                     &pName_c, &Length_UL, &Restart_i));
  EXPECT_STREQ("kavra-arm-microcode-a.bin", pName_c);

  uint32_t Set_UL = 0xDEADBEEF;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardConfigSet(0, &Set_UL));
  EXPECT_EQ(0u, Set_UL);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetBoardConfigSet(0, nullptr));
  const ZEP_BRD_CONFIG Config_X = {2, 3}; // 3G 8-channel set, configuration 3: model 20
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardConfigFWName(0, ZEP_BRD_FIRMWARE_FPGA_0, Config_X, &pName_c, &Length_UL));
  EXPECT_STREQ("kavra-m20-fpga.bin", pName_c);
  // A missing length pointer gives a different error here than the null pointers above do, so
  // callers can't test for one common code.
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_GetBoardConfigFWName(0, ZEP_BRD_FIRMWARE_FPGA_0, Config_X, &pName_c, nullptr));
  const ZEP_BRD_CONFIG Beyond_X = {2, 4};
  // A configuration without an image is not an error: the call succeeds and only the zero length
  // tells that there is no name, so a caller must check the length before using the name.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardConfigFWName(0, ZEP_BRD_FIRMWARE_FPGA_0, Beyond_X, &pName_c, &Length_UL));
  EXPECT_EQ(0u, Length_UL);
  // A QuarlA takes no configuration; none is written while a handle is open.
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_SetBoardConfig(0, Config_X));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  // The same call gave ZEPERR_BADCONFIG without a handle, so the open handle takes precedence over
  // the unsuitable configuration.
  EXPECT_EQ(ZEPERR_RESOURCELOCKED, ZEP_SetBoardConfig(0, Config_X));
  EXPECT_EQ(0u, Peek(DRVPROP_BOARD_STATE));
}

TEST_F(QuarlAFirmwareTest, AnotherProcessUpgradingStopsQuestionsButNotAnUpdateBesideIt) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  ForkedChild Child(HoldUpgradeMutex);
  // Wait for the child's signal before asking anything; otherwise the questions below could run
  // before it holds the mutex.
  ASSERT_TRUE(Child.Receive('L'));
  EXPECT_EQ(ZEPERR_FWUPDATEINPROGRESS, FirmwareInfo(ZEP_BRD_FIRMWARE_FPGA_0).Error_UL);
  uint32_t Set_UL = 0;
  EXPECT_EQ(ZEPERR_FWUPDATEINPROGRESS, ZEP_GetBoardConfigSet(0, &Set_UL));
  std::vector<uint8_t> Image_X = Image(FPGA_ID, NEW_FPGA_VERSION, 4096);
  EXPECT_EQ(ZEPERR_NOERROR, Update(Image_X)) << ErrorText();
  EXPECT_TRUE(PromHolds(Image_X));
  // ExpectNothingLeft is not used here, since the child is still holding the mutex; the upgrade
  // status is checked once it has exited.
  EXPECT_EQ(0u, Peek(DRVPROP_FW_UPDATE_IN_PROGRESS));
  Child.Send('Q');
  EXPECT_EQ(0, Child.Join());
  EXPECT_EQ(0u, GL_pApi_O->GetUpgradeProgressStatus());
}
