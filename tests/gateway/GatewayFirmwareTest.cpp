// Gateway and multi-board switch firmware upgrades through the public calls
// on the simulated gateway: switch images into the other flash partition,
// microcode into every micro-controller, refusals, and power cuts at several
// points of an upgrade. Runs alone: an upgrade holds the machine-wide
// upgrade mutex.

#include "gateway/GatewayTestFixture.h"
#include "core/Api/Api.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Gateway/MultiBoardSwitchBoard.h"
#include "driver/Gateway/DrvIFGateway/GatewayDrvProtocol.h"
#include "sim/control/SimBoardControl.h"
#include "sim/control/SimFirmwareControl.h"
#include "Repository/Firmware/FwImageHeader.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace GatewayDrvProtocol_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimFirmware_NS;

namespace {

// The file header, then the payload.
std::vector<uint8_t> ImageFile(uint32_t Id_UL, uint32_t Version_UL, const std::vector<uint8_t> &Payload_X) {
  // The vector gets its full size up front, so the header can be written in place at the start and
  // the payload copied behind it. The header takes 20 bytes, which is why the tests find the
  // payload at Image_X.begin() + 20.
  std::vector<uint8_t> Image_X(FW_IMAGE_HEADER_SIZE + Payload_X.size());
  FwImageHeader::ForPayload(Id_UL, Version_UL, Payload_X.data(), static_cast<uint32_t>(Payload_X.size()))
      .Write(Image_X.data());
  std::copy(Payload_X.begin(), Payload_X.end(), Image_X.begin() + FW_IMAGE_HEADER_SIZE);
  return Image_X;
}

// The progress callback is a plain function that receives nothing but the percentage, so the
// record has to be global. SetUp empties it; a test that updates several times sees the values of
// its updates one after the other.
std::vector<uint32_t> gProgress_UL;
void RecordProgress(uint32_t Percent_UL) { gProgress_UL.push_back(Percent_UL); }

constexpr uint32_t OLD_VERSION = 0x00010000;
constexpr uint32_t NEW_VERSION = 0x00020000;
constexpr uint32_t GAS_SYSTEM_INFO = 0x2000;

// A switch image file: the switch's own 64-byte header (kind, version),
// then a counting pattern, under the file header of identifier Id_UL.
std::vector<uint8_t> SwitchImage(uint32_t Id_UL, uint32_t Kind_UL, uint32_t Version_UL, uint32_t Bytes_UL) {
  // Multiplying by 7, an odd number, makes the pattern repeat only after 256 bytes. Blocks of 1000
  // bytes are no multiple of that, so a block written to the wrong place shows up in a comparison
  // with the flash.
  std::vector<uint8_t> Payload_X(Bytes_UL);
  for (uint32_t i = 0; i < Bytes_UL; ++i)
    Payload_X[i] = static_cast<uint8_t>(i * 7 + 3);
  // Kind and version overwrite bytes 0 to 7 of the pattern, so they must come after the loop, and
  // Bytes_UL must be at least 8.
  std::memcpy(Payload_X.data(), &Kind_UL, 4);
  std::memcpy(Payload_X.data() + 4, &Version_UL, 4);
  // The file header is computed from the payload, so this must be the last step: a byte changed
  // later no longer agrees with the header.
  return ImageFile(Id_UL, Version_UL, Payload_X);
}

// A microcode image file: the user code carries its version in its second
// word.
std::vector<uint8_t> MicrocodeImage(uint32_t Version_UL, uint32_t Bytes_UL) {
  std::vector<uint8_t> Payload_X(Bytes_UL);
  for (uint32_t i = 0; i < Bytes_UL; ++i)
    Payload_X[i] = static_cast<uint8_t>(i ^ 0x5A);
  std::memcpy(Payload_X.data() + 4, &Version_UL, 4);
  return ImageFile(53, Version_UL, Payload_X);
}

} // namespace

// Goes through the library's public calls, which need the library object, so SetUp creates it
// before a test and TearDown destroys it before the base fixture's own teardown. A test calls
// UseGateway itself, because the settings differ from test to test.
class GatewayFirmwareTest : public CGatewaySimTest {
protected:
  void SetUp() override {
    ZEPI_Create_ZephrinHD();
    gProgress_UL.clear();
  }
  void TearDown() override {
    ZEPI_Destroy_ZephrinHD();
    CGatewaySimTest::TearDown();
  }
  // One gateway of model 87 running switch firmware OLD_VERSION.
  void UseGateway(const std::string &Settings = "") {
    mpNamespace_X.reset(); // a namespace of the same name is made again
    ASSERT_NO_FATAL_FAILURE(UseGateways(1, ":model=87" + Settings));
    // The running version is set both in the switch's register (word 2 of its system information,
    // hence + 8) and in the driver's property. The required version equals it, so a test starts
    // without a firmware mismatch.
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(0), 1, GAS_SYSTEM_INFO + 8, OLD_VERSION));
    Poke(GWPROP_SWITCH_FW_VERSION, OLD_VERSION);
    Poke(GWPROP_SWITCH_FW_REQUIRED, OLD_VERSION);
  }
  // Updates gateway 0 by index. The caller must hold no handle on it: with one open the update
  // returns ZEPERR_RESOURCELOCKED.
  static uint32_t Update(std::vector<uint8_t> &Image_X) {
    return ZEP_GatewayFirmwareUpdate(0, Image_X.data(), static_cast<uint32_t>(Image_X.size()), RecordProgress);
  }
  // Opens the gateway without force, so the open also tests the board state. pError_UL receives
  // the result of the open, not of the property call; after a failed open the function returns
  // 0xDEADBEEF, which no test expects as a version.
  static uint32_t GatewayProperty(ZEP_CORE_GATEWAYPROPERTY Property_E, uint32_t *pError_UL = nullptr) {
    void *Handle = nullptr;
    uint32_t Value_UL = 0xDEADBEEF;
    uint32_t Error_UL = ZEP_OpenGatewayHandle(0, &Handle);
    if (pError_UL)
      *pError_UL = Error_UL;
    if (Error_UL == ZEPERR_NOERROR) {
      ZEP_GetGatewayProperty(Handle, Property_E, &Value_UL);
      ZEP_CloseGatewayHandle(Handle);
    }
    return Value_UL;
  }
  // Nothing of an update is left: no count, no upgrade status.
  void ExpectNothingLeft() {
    // The first count is read from the device's driver properties, the other two from the library
    // object. A handle the test itself still holds would make the last check fail, so close it
    // before calling this.
    EXPECT_EQ(0u, Peek(DRVPROP_FW_UPDATE_IN_PROGRESS));
    EXPECT_EQ(0u, GL_pApi_O->GetUpgradeProgressStatus());
    EXPECT_EQ(0u, GL_pApi_O->GetNbOpenGateways());
  }
};

TEST_F(GatewayFirmwareTest, SwitchFirmwareGoesToTheOtherPartitionAndRunsAfterTheShutdown) {
  ASSERT_NO_FATAL_FAILURE(UseGateway());
  std::vector<uint8_t> Image_X = SwitchImage(51, SIM_SWITCH_IMAGE_FIRMWARE, NEW_VERSION, 2600);
  ASSERT_EQ(ZEPERR_NOERROR, Update(Image_X));
  // Download to 50 %, read-back to 100 %, never backwards.
  ASSERT_FALSE(gProgress_UL.empty());
  // Equal neighbours still count as sorted, so a percentage may be reported twice, but a step
  // backwards fails.
  EXPECT_TRUE(std::is_sorted(gProgress_UL.begin(), gProgress_UL.end()));
  EXPECT_NE(gProgress_UL.end(), std::find(gProgress_UL.begin(), gProgress_UL.end(), 50u));
  EXPECT_EQ(100u, gProgress_UL.back());
  // Partition 1 holds the image without the switch header, and is active.
  std::vector<uint8_t> Flash_X(2600 - SIM_SWITCH_IMAGE_HEADER_BYTES);
  ASSERT_TRUE(SimControl_NS::PeekFlash(Node(0), 1, SIM_SWITCH_FW_PARTITION_1, Flash_X.data(),
                                       static_cast<uint32_t>(Flash_X.size())));
  // Skips 20 bytes of file header and 64 bytes of switch header, so flash byte 0 is compared with
  // file byte 84. Of the 2600 payload bytes, 2536 reach the partition.
  EXPECT_TRUE(std::equal(Flash_X.begin(), Flash_X.end(), Image_X.begin() + 20 + SIM_SWITCH_IMAGE_HEADER_BYTES));
  uint32_t Active_UL = 0;
  SimControl_NS::WithFirmware(Node(0), [&](SimFirmwareState &State_X) { Active_UL = State_X.ActiveFirmware_UL; });
  EXPECT_EQ(1u, Active_UL);
  EXPECT_EQ(0u, Peek(GWPROP_SWITCH_FW_WRITTEN));
  // Bit 1 stands for the switch firmware, bit 0 for the micro-controller and bit 2 for the switch
  // configuration. Board state 5, checked next, is the one an open reports as needing a shutdown.
  EXPECT_EQ(0x2u, Peek(DRVPROP_COMPONENT_NEED_SHUTDOWN));
  EXPECT_EQ(5u, Peek(DRVPROP_BOARD_STATE));
  ExpectNothingLeft();
  uint32_t Error_UL = 0;
  GatewayProperty(ZEP_CORE_GP_FIRMWARE_SWITCH_VERSION, &Error_UL);
  EXPECT_EQ(ZEPERR_DEVICENEEDSSHUTDOWN, Error_UL);

  ASSERT_TRUE(SimControl_NS::PowerCycle(Node(0)));
  // The open that was refused just before now succeeds, because the power cycle makes the switch
  // run from the partition chosen by the upgrade and ends the need for a shutdown.
  EXPECT_EQ(NEW_VERSION, GatewayProperty(ZEP_CORE_GP_FIRMWARE_SWITCH_VERSION, &Error_UL));
  EXPECT_EQ(ZEPERR_NOERROR, Error_UL);
}

TEST_F(GatewayFirmwareTest, SwitchConfigurationIsPacedBlockByBlockAndToggledWithTheFirmware) {
  ASSERT_NO_FATAL_FAILURE(UseGateway());
  SimControl_NS::WithFirmware(Node(0), [](SimFirmwareState &State_X) { State_X.BurnPolls_UL = 5; });
  std::vector<uint8_t> Image_X = SwitchImage(52, SIM_SWITCH_IMAGE_CONFIGURATION, NEW_VERSION, 3000);
  // The firmware was written earlier and waits for its configuration.
  Poke(GWPROP_SWITCH_FW_WRITTEN, 1);
  Poke(GWPROP_SWITCH_FW_REQUIRED, 0x0FFFFFFF);
  Poke(GWPROP_SWITCH_CFG_REQUIRED, 0x0FFFFFF0);
  ASSERT_EQ(ZEPERR_NOERROR, Update(Image_X));
  uint32_t Blocks_UL = 0, Toggles_UL = 0, Configuration_UL = 0;
  SimControl_NS::WithFirmware(Node(0), [&](SimFirmwareState &State_X) {
    Blocks_UL = State_X.Blocks_UL;
    Toggles_UL = State_X.Toggles_UL;
    Configuration_UL = State_X.ActiveConfiguration_UL;
  });
  EXPECT_EQ(3u, Blocks_UL);
  // One toggle serves both parts: the firmware marked as written earlier and the configuration
  // written here become active together, and both written marks return to 0.
  EXPECT_EQ(1u, Toggles_UL);
  EXPECT_EQ(1u, Configuration_UL);
  EXPECT_EQ(0u, Peek(GWPROP_SWITCH_FW_WRITTEN));
  EXPECT_EQ(0u, Peek(GWPROP_SWITCH_CFG_WRITTEN));
  EXPECT_EQ(0x4u, Peek(DRVPROP_COMPONENT_NEED_SHUTDOWN));
  // 3 blocks: download steps at 16 and 33, read-back at 66, 83 and 100.
  for (uint32_t Percent_UL : {16u, 33u, 50u, 66u, 83u, 100u})
    EXPECT_NE(gProgress_UL.end(), std::find(gProgress_UL.begin(), gProgress_UL.end(), Percent_UL)) << Percent_UL;
  ExpectNothingLeft();
}

TEST_F(GatewayFirmwareTest, MicrocodeGoesToEveryMicrocontrollerWithTheMezzaninesProgress) {
  ASSERT_NO_FATAL_FAILURE(UseGateway(":uc=2"));
  Poke(GWPROP_UC_REQUIRED, NEW_VERSION);
  std::vector<uint8_t> Image_X = MicrocodeImage(NEW_VERSION, 1500);
  ASSERT_EQ(ZEPERR_NOERROR, Update(Image_X));
  // Only the mezzanine reports: 0, six blocks, 100 on the way out.
  std::vector<uint32_t> Expected_UL = {0, 16, 33, 50, 66, 83, 100, 100};
  // The whole sequence is compared, so reports from the second micro-controller would fail the
  // test as extra entries.
  EXPECT_EQ(Expected_UL, gProgress_UL);
  EXPECT_EQ(NEW_VERSION, Peek(GWPROP_UC_VERSION));
  // Unlike a switch upgrade, new microcode leaves the board ready at once: no shutdown is needed,
  // and the required version poked above matches the one now running.
  EXPECT_EQ(0u, Peek(DRVPROP_BOARD_STATE));
  EXPECT_EQ(0u, Peek(DRVPROP_COMPONENT_NEED_SHUTDOWN));
  for (uint32_t Uc_UL = 0; Uc_UL < 2; ++Uc_UL) {
    std::vector<uint8_t> Code_X(1500);
    // The flashes of the micro-controllers lie one behind the other, IAP_FLASH_BYTES apart, and
    // the user code starts at the same distance into each. Controller 1 is thus read at
    // IAP_FLASH_BYTES plus that distance.
    ASSERT_TRUE(SimControl_NS::PeekFlash(Node(0), 0, Uc_UL * IAP_FLASH_BYTES + (IAP_USER_CODE_ADDRESS - IAP_FLASH_BASE),
                                         Code_X.data(), 1500));
    EXPECT_TRUE(std::equal(Code_X.begin(), Code_X.end(), Image_X.begin() + 20)) << Uc_UL;
  }
  ExpectNothingLeft();
  EXPECT_EQ(NEW_VERSION, GatewayProperty(ZEP_CORE_GP_FIRMWARE_UC_VERSION));
}

TEST_F(GatewayFirmwareTest, RefusedUpdatesLeaveNothingBehind) {
  struct Case {
    const char *pName_c;
    std::string Settings;
    std::vector<uint8_t> Image_X;
    bool OtherHandle_B;
    uint32_t Expected_UL;
    const char *pText_c = ""; // how the error text ends
  };
  std::vector<uint8_t> Spoiled_X = SwitchImage(51, SIM_SWITCH_IMAGE_FIRMWARE, NEW_VERSION, 1200);
  // Byte 500 lies in the payload, past the file header and the switch's own header. Identifier,
  // kind and version stay valid, so the refusal can come only from the integrity check.
  Spoiled_X[500] ^= 1;
  const Case CASES[] = {
      {"an FPGA image on a gateway", "", SwitchImage(60, SIM_SWITCH_IMAGE_FIRMWARE, NEW_VERSION, 1200), false,
       ZEPERR_INCOHERENTDATA},
      {"a multi-board switch image on a gateway", "", SwitchImage(66, SIM_SWITCH_IMAGE_FIRMWARE, NEW_VERSION, 1200),
       false, ZEPERR_INCOHERENTDATA},
      {"an image that fails its integrity check", "", Spoiled_X, false, ZEPERR_INCOHERENTDATA},
      {"another handle open", "", SwitchImage(51, SIM_SWITCH_IMAGE_FIRMWARE, NEW_VERSION, 1200), true,
       ZEPERR_RESOURCELOCKED},
      // Nothing is written, and no micro-controller reports the image's version.
      {"microcode without micro-controllers", ":uc=0", MicrocodeImage(NEW_VERSION, 512), false,
       ZEPERR_OPERATIONFAILED, "\nError IAP UC versions BaseBoard and Mezza differ\n\n"},
  };
  for (const Case &Case_X : CASES) {
    SCOPED_TRACE(Case_X.pName_c);
    ASSERT_NO_FATAL_FAILURE(UseGateway(Case_X.Settings));
    void *Handle = nullptr;
    if (Case_X.OtherHandle_B) {
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenGatewayHandle(0, &Handle));
    }
    std::vector<uint8_t> Image_X = Case_X.Image_X;
    EXPECT_EQ(Case_X.Expected_UL, Update(Image_X));
    char pText_c[1024] = {};
    ZEP_GetLastErrorMessage(pText_c, sizeof(pText_c));
    // The message's line ends with one empty line, not two.
    const std::string Text(pText_c), End(Case_X.pText_c);
    // The size is compared first: for a text shorter than the expected ending, the unsigned
    // subtraction would wrap round and compare would throw.
    EXPECT_TRUE(Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0) << Text;
    uint32_t Blocks_UL = 0;
    SimControl_NS::WithFirmware(Node(0), [&](SimFirmwareState &State_X) { Blocks_UL = State_X.Blocks_UL; });
    EXPECT_EQ(0u, Blocks_UL);
    // ExpectNothingLeft does not fit here, since in the case with another handle one gateway is
    // still open at this point.
    EXPECT_EQ(0u, Peek(DRVPROP_FW_UPDATE_IN_PROGRESS));
    EXPECT_EQ(0u, GL_pApi_O->GetUpgradeProgressStatus());
    if (Handle) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseGatewayHandle(Handle));
    }
  }
}

TEST_F(GatewayFirmwareTest, SwitchUpgradeCutAtAnyPointKeepsThePreviousImageAndCanBeDoneAgain) {
  struct Case {
    const char *pName_c;
    uint32_t CutAtByte_UL; // 0xFFFFFFFF: at the partition toggle
  };
  // 2600 bytes go as blocks of 1000, 1000 and 600.
  const Case CASES[] = {{"switch header", 10}, {"middle", 1500}, {"last block", 2300}, {"partition toggle", 0xFFFFFFFF}};
  for (const Case &Case_X : CASES) {
    SCOPED_TRACE(Case_X.pName_c);
    ASSERT_NO_FATAL_FAILURE(UseGateway());
    if (Case_X.CutAtByte_UL == 0xFFFFFFFF)
      ASSERT_TRUE(SimControl_NS::SetPowerCutOnToggle(Node(0)));
    else
      ASSERT_TRUE(SimControl_NS::SetPowerCut(Node(0), Case_X.CutAtByte_UL));
    std::vector<uint8_t> Image_X = SwitchImage(51, SIM_SWITCH_IMAGE_FIRMWARE, NEW_VERSION, 2600);
    EXPECT_NE(ZEPERR_NOERROR, Update(Image_X));
    // Here only the library's own state is checked, as the device has lost its power. The driver's
    // count is read after the power cycle below.
    EXPECT_EQ(0u, GL_pApi_O->GetUpgradeProgressStatus());
    EXPECT_EQ(0u, GL_pApi_O->GetNbOpenGateways());

    ASSERT_TRUE(SimControl_NS::PowerCycle(Node(0)));
    uint32_t Error_UL = 0;
    // The old version still runs in all four cases, because the partition in use changes only with
    // a completed toggle.
    EXPECT_EQ(OLD_VERSION, GatewayProperty(ZEP_CORE_GP_FIRMWARE_SWITCH_VERSION, &Error_UL));
    EXPECT_EQ(ZEPERR_NOERROR, Error_UL);
    EXPECT_EQ(0u, Peek(DRVPROP_FW_UPDATE_IN_PROGRESS));

    EXPECT_EQ(ZEPERR_NOERROR, Update(Image_X));
    ExpectNothingLeft();
    ASSERT_TRUE(SimControl_NS::PowerCycle(Node(0)));
    EXPECT_EQ(NEW_VERSION, GatewayProperty(ZEP_CORE_GP_FIRMWARE_SWITCH_VERSION));
  }
}

TEST_F(GatewayFirmwareTest, MicrocodeUpgradeCutHalfWayLeavesTheFailSafeCodeAndCanBeDoneAgain) {
  ASSERT_NO_FATAL_FAILURE(UseGateway());
  Poke(GWPROP_UC_REQUIRED, NEW_VERSION);
  ASSERT_TRUE(SimControl_NS::SetPowerCut(Node(0), 700));
  std::vector<uint8_t> Image_X = MicrocodeImage(NEW_VERSION, 1500);
  EXPECT_NE(ZEPERR_NOERROR, Update(Image_X));
  ASSERT_TRUE(SimControl_NS::PowerCycle(Node(0)));
  // The micro-controller runs its IAP code: a plain open says so.
  void *Handle = nullptr;
  EXPECT_EQ(ZEPERR_FAILSAFE, ZEP_OpenGatewayHandle(0, &Handle));
  // The update has to get through although a plain open of the same gateway was just refused;
  // otherwise a device left in fail-safe state could not be recovered.
  EXPECT_EQ(ZEPERR_NOERROR, Update(Image_X));
  ExpectNothingLeft();
  ASSERT_TRUE(SimControl_NS::PowerCycle(Node(0)));
  EXPECT_EQ(NEW_VERSION, GatewayProperty(ZEP_CORE_GP_FIRMWARE_UC_VERSION));
}

TEST_F(GatewayFirmwareTest, MultiBoardSwitchKeepsTheWholeImage) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(0, "", "mbs:model=101"));
  const uint32_t DeviceNumber_UL = DeviceNumber(3);
  ASSERT_TRUE(SimControl_NS::PokeProperty("kavra-mbs0", DRVPROP_BOARD_INDEX, DeviceNumber_UL));
  EXPECT_EQ(1u, CMultiBoardSwitchBoard::GetNbBoard());
  {
    CMultiBoardSwitchBoard Switch_X(BoardDescription{});
    ASSERT_EQ(ZEPERR_NOERROR, Switch_X.Open(0, 1, nullptr, 1));
    std::vector<uint8_t> Gateway_X = SwitchImage(51, SIM_SWITCH_IMAGE_FIRMWARE, NEW_VERSION, 2000);
    // The refusal leaves the open object usable: the next upgrade, with identifier 66, runs on the
    // same object without reopening it.
    EXPECT_EQ(ZEPERR_INCOHERENTDATA,
              Switch_X.FirmwareUpgrade(Gateway_X.data(), static_cast<uint32_t>(Gateway_X.size()), nullptr));
    std::vector<uint8_t> Image_X = SwitchImage(66, SIM_SWITCH_IMAGE_FIRMWARE, NEW_VERSION, 2000);
    ASSERT_EQ(ZEPERR_NOERROR, Switch_X.FirmwareUpgrade(Image_X.data(), static_cast<uint32_t>(Image_X.size()), nullptr));
    std::vector<uint8_t> Flash_X(2000);
    ASSERT_TRUE(SimControl_NS::PeekFlash("kavra-mbs0", 1, SIM_SWITCH_FW_PARTITION_1, Flash_X.data(), 2000));
    // Only the 20 bytes of the file header are skipped. The switch's own 64-byte header is part of
    // what this device stores, whereas a gateway's flash starts behind it.
    EXPECT_TRUE(std::equal(Flash_X.begin(), Flash_X.end(), Image_X.begin() + 20));
    Switch_X.Close();
  }
  // A later first open without force: the switch needs a shutdown.
  {
    CMultiBoardSwitchBoard Switch_X(BoardDescription{});
    EXPECT_EQ(ZEPERR_DEVICENEEDSSHUTDOWN, Switch_X.Open(0, 1, nullptr, 0));
  }
  // These named mutexes live in shared memory and outlast the process, so the test removes both of
  // them for the device number it used.
  for (uint32_t Id_UL = 0; Id_UL < 2; ++Id_UL)
    unlink(("/dev/shm/mutex-kavra-gwy" + std::to_string(DeviceNumber_UL) + "-" + std::to_string(Id_UL)).c_str());
}
