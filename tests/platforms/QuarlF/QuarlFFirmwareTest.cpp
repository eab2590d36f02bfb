// FPGA firmware upgrades of a QuarlF device on its simulated system
// controller: which path each model takes, the DMA image and its padding,
// progress, the restart request, the golden zone left alone, and the
// controller's refusals.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFDrvIF.h"
#include "driver/Scp/ScpTestSupport.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/SimTestFixture.h"
#include "sim/control/SimBoardControl.h"
#include "sim/control/SimFirmwareControl.h"

#include <gtest/gtest.h>
#include <cstring>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

using namespace CQuarlFDrvIF_NS;
using namespace BoardProtocol_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

constexpr const char *NODE = "kavra-quarlf0";

class QuarlFFirmware : public CSimTest {
protected:
  // A new board set replaces the test's namespace (the old one goes first:
  // both have the test's name).
  void Use(const std::string &Boards) {
    mpDrvIF_X.reset();
    mpNamespace_X.reset();
    ASSERT_NO_FATAL_FAILURE(UseBoards(Boards));
    mpDrvIF_X = std::make_unique<CQuarlFDrvIF>(
        BoardDescription(),
        CDriverDescription(QUARLF_DRIVER_NAME, DRV_INTERFACE_VERSION, QUARLF_MODEL_NUMBER, QUARLF_DRIVER_NAME), 0);
    ASSERT_EQ(1u, mpDrvIF_X->BoardIsOpened());
    Trelvane::Dbg::ClearErrorMessage();
    ClearRequestLog();
  }
  void Reopen() {
    mpDrvIF_X = std::make_unique<CQuarlFDrvIF>(
        BoardDescription(),
        CDriverDescription(QUARLF_DRIVER_NAME, DRV_INTERFACE_VERSION, QUARLF_MODEL_NUMBER, QUARLF_DRIVER_NAME), 0);
    ASSERT_EQ(1u, mpDrvIF_X->BoardIsOpened());
  }
  void TearDown() override { mpDrvIF_X.reset(); }

public:
  static std::vector<uint8_t> Image(uint32_t Bytes_UL, uint8_t Seed_UB = 1) {
    std::vector<uint8_t> Image_X(Bytes_UL);
    for (uint32_t k = 0; k < Bytes_UL; ++k)
      Image_X[k] = static_cast<uint8_t>(k * 7 + Seed_UB);
    return Image_X;
  }

protected:
  std::vector<uint8_t> Flash(uint32_t FlashIdx_UL, uint32_t Offset_UL, uint32_t Bytes_UL) {
    std::vector<uint8_t> Data_X(Bytes_UL);
    EXPECT_TRUE(PeekFlash(NODE, FlashIdx_UL, Offset_UL, Data_X.data(), Bytes_UL));
    return Data_X;
  }
  std::string Error() { return Trelvane::Dbg::GetErrorMessage(); }
  std::unique_ptr<CQuarlFDrvIF> mpDrvIF_X;
};

TEST_F(QuarlFFirmware, DmaImageIsPaddedToWholeBlocksAndOneMore) {
  const uint32_t pCase_UL[][2] = {{1, 256}, {255, 256}, {256, 512}, {512, 768}, {513, 768}, {767, 768}};
  for (const auto &Case_X : pCase_UL)
    EXPECT_EQ(Case_X[1], CQuarlFDrvIF::DmaImageBytes(Case_X[0])) << Case_X[0];
}

TEST_F(QuarlFFirmware, UserImageByDmaAsksForARestartAndLeavesTheGoldenZone) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100"));
  std::vector<uint8_t> Golden_X = Flash(0, 0, 4096);
  std::vector<uint8_t> Image_X = Image(513);
  CProgressLog Progress_X;
  ASSERT_EQ(0u, mpDrvIF_X->Board_FpgaFirmwareUpgrade(1, Image_X.data(), 513, &Progress_X)) << Error();
  // The image went by one DMA, padded with zeros, to board memory.
  EXPECT_EQ(1u, CountRequests(IOCTL_ADD_DMA_REQUEST));
  std::vector<uint8_t> Memory_X(768);
  ASSERT_TRUE(PeekBoardMemory(NODE, QUARLF_FPGA_BOARD_ADDRESS, Memory_X.data(), 768));
  EXPECT_TRUE(std::equal(Image_X.begin(), Image_X.end(), Memory_X.begin()));
  EXPECT_EQ(std::vector<uint8_t>(768 - 513, 0), std::vector<uint8_t>(Memory_X.begin() + 513, Memory_X.end()));
  // The controller wrote the user zone of this model; the golden zone is
  // as it was.
  EXPECT_EQ(Image_X, Flash(0, 0xFC0000, 513));
  EXPECT_EQ(Golden_X, Flash(0, 0, 4096));
  // Progress in percent, ending at 100; the FPGA reloads at the restart.
  ASSERT_FALSE(Progress_X.mPercent_X.empty());
  EXPECT_EQ(100u, Progress_X.mPercent_X.back());
  EXPECT_TRUE(std::is_sorted(Progress_X.mPercent_X.begin(), Progress_X.mPercent_X.end()));
  uint32_t Value_UL = 0;
  ASSERT_TRUE(PeekShadowRegister(NODE, QUARLF_SHADOW_GCMD, &Value_UL));
  EXPECT_EQ(1u, Value_UL & 1);
  ASSERT_TRUE(PeekProperty(NODE, DRVPROP_BOARD_STATE, &Value_UL));
  EXPECT_EQ(3u, Value_UL);
  // After the restart the device runs the new image and reports its version.
  mpDrvIF_X.reset();
  ASSERT_TRUE(PowerCycle(NODE));
  ASSERT_NO_FATAL_FAILURE(Reopen());
  uint32_t Version_UL = 0;
  std::memcpy(&Version_UL, Image_X.data() + 4, 4);
  EXPECT_EQ(Version_UL, mpDrvIF_X->GetDeviceInfo().FpgaVersion_UL);
  ASSERT_TRUE(PeekProperty(NODE, DRVPROP_BOARD_STATE, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
}

TEST_F(QuarlFFirmware, GoldenImageByDmaNeedsNoRestart) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=94"));
  std::vector<uint8_t> Image_X = Image(300, 9);
  ASSERT_EQ(0u, mpDrvIF_X->Board_FpgaFirmwareUpgrade(0, Image_X.data(), 300, nullptr)) << Error();
  EXPECT_EQ(Image_X, Flash(0, 0, 300));
  uint32_t Value_UL = 0xFF;
  ASSERT_TRUE(PeekShadowRegister(NODE, QUARLF_SHADOW_GCMD, &Value_UL));
  EXPECT_EQ(0u, Value_UL & 1);
  ASSERT_TRUE(PeekProperty(NODE, DRVPROP_BOARD_STATE, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
}

TEST_F(QuarlFFirmware, OtherModelsUseDmaOnlyForTheUserImageOutOfFailSafe) {
  struct Case {
    const char *pName_c;
    uint32_t FwType_UL;
    uint32_t FailSafe_UL;
    uint32_t Dma_UL;
  } pCase_X[] = {
      {"user image", 1, 0, 1},
      {"golden image", 0, 0, 0},
      {"user image in fail-safe", 1, 1, 0},
  };
  for (const Case &Case_X : pCase_X) {
    SCOPED_TRACE(Case_X.pName_c);
    ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=7"));
    ASSERT_TRUE(PokeProperty(NODE, DRVPROP_FAILSAFE, Case_X.FailSafe_UL));
    std::vector<uint8_t> Image_X = Image(1024, static_cast<uint8_t>(Case_X.FwType_UL + 3));
    ASSERT_EQ(0u, mpDrvIF_X->Board_FpgaFirmwareUpgrade(Case_X.FwType_UL, Image_X.data(), 1024, nullptr)) << Error();
    EXPECT_EQ(Case_X.Dma_UL, CountRequests(IOCTL_ADD_DMA_REQUEST));
    EXPECT_EQ(Image_X, Flash(0, Case_X.FwType_UL == 1 ? 0xFB0000 : 0, 1024));
  }
}

TEST_F(QuarlFFirmware, OutOfFailSafeTheControllerIsAskedForItsDmaStatusWhateverTheImage) {
  // The golden image is written through the controller either way; out of
  // fail-safe the controller's DMA status is asked first, one mailbox
  // request more than in fail-safe.
  size_t pMailbox_X[2] = {};
  for (uint32_t FailSafe_UL = 0; FailSafe_UL < 2; ++FailSafe_UL) {
    SCOPED_TRACE(FailSafe_UL);
    ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=7"));
    ASSERT_TRUE(PokeProperty(NODE, DRVPROP_FAILSAFE, FailSafe_UL));
    ClearRequestLog();
    std::vector<uint8_t> Image_X = Image(1024);
    ASSERT_EQ(0u, mpDrvIF_X->Board_FpgaFirmwareUpgrade(0, Image_X.data(), 1024, nullptr)) << Error();
    EXPECT_EQ(0u, CountRequests(IOCTL_ADD_DMA_REQUEST));
    pMailbox_X[FailSafe_UL] = CountRequests(IOCTL_MAILBOX, NODE);
  }
  EXPECT_NE(0u, pMailbox_X[1]);
  EXPECT_EQ(pMailbox_X[1] + 1, pMailbox_X[0]);
}

TEST_F(QuarlFFirmware, ImageBufferThatCannotBeMadeIsAFailure) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100"));
  // The driver refuses the image's DMA buffer: nothing reaches the board or
  // its controller, and the upgrade does not claim success.
  ASSERT_TRUE(InjectFault(IOCTL_USER_DMA_BUFFER, ENOMEM, 0, -1, NODE));
  std::vector<uint8_t> Image_X = Image(512);
  EXPECT_EQ(10u, mpDrvIF_X->Board_FpgaFirmwareUpgrade(1, Image_X.data(), 512, nullptr));
  ClearFaults();
  EXPECT_EQ(0u, CountRequests(IOCTL_ADD_DMA_REQUEST));
  uint32_t Polls_UL = 99;
  ASSERT_TRUE(ScpUpgradePolls(NODE, &Polls_UL));
  EXPECT_EQ(0u, Polls_UL);
  EXPECT_NE(std::string::npos, Error().find("Could not create the DMA buffer of the firmware image (768 bytes)"))
      << Error();
}

TEST_F(QuarlFFirmware, PowerCutMidWriteLeavesAFailSafeBoardThatTakesANewImage) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100"));
  std::vector<uint8_t> Golden_X = Flash(0, 0, 4096);
  std::vector<uint8_t> Image_X = Image(1000, 3);
  // The power goes after 300 bytes of the zone were written.
  ASSERT_TRUE(SetPowerCut(NODE, 300));
  EXPECT_EQ(10u, mpDrvIF_X->Board_FpgaFirmwareUpgrade(1, Image_X.data(), 1000, nullptr));
  std::vector<uint8_t> Zone_X = Flash(0, 0xFC0000, 1000);
  EXPECT_TRUE(std::equal(Image_X.begin(), Image_X.begin() + 300, Zone_X.begin()));
  EXPECT_EQ(std::vector<uint8_t>(700, 0xFF), std::vector<uint8_t>(Zone_X.begin() + 300, Zone_X.end()));
  EXPECT_EQ(Golden_X, Flash(0, 0, 4096));

  // Back on power the board runs its fail-safe image and opens.
  mpDrvIF_X.reset();
  ASSERT_TRUE(PowerCycle(NODE));
  Reopen();
  EXPECT_EQ(1u, mpDrvIF_X->GetBoardFailsafeState());
  // A new image goes in whole; the next start is a normal one.
  ASSERT_EQ(0u, mpDrvIF_X->Board_FpgaFirmwareUpgrade(1, Image_X.data(), 1000, nullptr)) << Error();
  EXPECT_EQ(Image_X, Flash(0, 0xFC0000, 1000));
  EXPECT_EQ(Golden_X, Flash(0, 0, 4096));
  mpDrvIF_X.reset();
  ASSERT_TRUE(PowerCycle(NODE));
  Reopen();
  EXPECT_EQ(0u, mpDrvIF_X->GetBoardFailsafeState());
}

TEST_F(QuarlFFirmware, ControllerRefusalsAndStalls) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100"));
  std::vector<uint8_t> Image_X = Image(512);
  struct Case {
    const char *pName_c;
    uint32_t Step_UL, StallAt_UL, Final_UL;
    const char *pStatus_c;
  } pCase_X[] = {
      {"stall", 250, 500, 0, "PROCESS_RUNNING"},
      {"error", 500, 0, SCP_FW_DMA_STATUS_WRITE_ERROR, "WRITE_ERROR"},
  };
  for (const Case &Case_X : pCase_X) {
    SCOPED_TRACE(Case_X.pName_c);
    ASSERT_TRUE(SetScpUpgradeScript(NODE, Case_X.Step_UL, Case_X.StallAt_UL, Case_X.Final_UL));
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(10u, mpDrvIF_X->Board_FpgaFirmwareUpgrade(1, Image_X.data(), 512, nullptr));
    EXPECT_NE(std::string::npos, Error().find(std::string("Could not upgrade the firmware. Status : ") + Case_X.pStatus_c))
        << Error();
    uint32_t State_UL = 0xFF;
    ASSERT_TRUE(PeekProperty(NODE, DRVPROP_BOARD_STATE, &State_UL));
    EXPECT_EQ(0u, State_UL);
    ASSERT_TRUE(SetScpUpgradeScript(NODE, 1000, 0, 0));
  }
  // An image bigger than the zone is refused before anything is configured.
  Trelvane::Dbg::ClearErrorMessage();
  std::vector<uint8_t> Big_X(0xFA0000 + 4);
  EXPECT_EQ(3u, mpDrvIF_X->Board_FpgaFirmwareUpgrade(1, Big_X.data(), static_cast<uint32_t>(Big_X.size()), nullptr));
  EXPECT_EQ(3u, mpDrvIF_X->Board_FpgaFirmwareUpgrade(1, nullptr, 16, nullptr));
}

} // namespace

// ---- Through the public calls on a two-device board -----------------------------------------------

#include "ZephrinHD.h"
#include "Repository/Firmware/FwImageHeader.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Board/Board.h"
#include "sim/models/QuarlF/SimQuarlF.h"

#include <unistd.h>

namespace {

std::vector<uint32_t> gProgress_UL;
void RecordProgress(uint32_t Percent_UL) { gProgress_UL.push_back(Percent_UL); }

class QuarlFBoardFirmware : public CSimTest {
protected:
  void SetUp() override {
    ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
    gProgress_UL.clear();
    ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf:model=100,quarlf:model=100,mbs:model=101"));
    ASSERT_TRUE(SetPCIeIdTable("kavra-mbs0", {SimQuarlF_NS::CardByte(0), SimQuarlF_NS::CARD_TAG}, 2));
    for (uint32_t k = 0; k < 3; ++k)
      ASSERT_TRUE(PokeProperty(k < 2 ? "kavra-quarlf" + std::to_string(k) : std::string("kavra-mbs0"),
                               DRVPROP_BOARD_INDEX, static_cast<uint32_t>(getpid()) * 4 + k));
  }
  void TearDown() override { ZEPI_Destroy_ZephrinHD(); }
  // An image file of a firmware identifier.
  static std::vector<uint8_t> File(uint32_t Id_UL, uint32_t Bytes_UL, uint8_t Seed_UB) {
    std::vector<uint8_t> Payload_X = QuarlFFirmware::Image(Bytes_UL, Seed_UB);
    std::vector<uint8_t> File_X(FW_IMAGE_HEADER_SIZE + Bytes_UL);
    FwImageHeader::ForPayload(Id_UL, 0x00030000, Payload_X.data(), Bytes_UL).Write(File_X.data());
    std::copy(Payload_X.begin(), Payload_X.end(), File_X.begin() + FW_IMAGE_HEADER_SIZE);
    return File_X;
  }
  static std::vector<uint8_t> UserZone(uint32_t Device_UL, uint32_t Bytes_UL) {
    std::vector<uint8_t> Data_X(Bytes_UL);
    EXPECT_TRUE(PeekFlash("kavra-quarlf" + std::to_string(Device_UL), 0, 0xFC0000, Data_X.data(), Bytes_UL));
    return Data_X;
  }
  static std::string LastError() {
    char pText_c[4096] = {};
    ZEP_GetLastErrorMessage(pText_c, sizeof(pText_c));
    return pText_c;
  }
};

// Image identifiers of model 100: the first device's FPGA and the second's.
constexpr uint32_t FPGA_0_ID = 64, FPGA_1_ID = 65;

} // namespace

TEST_F(QuarlFBoardFirmware, EachFpgaImageGoesToItsDeviceByDma) {
  struct Case {
    uint32_t Id_UL;
    uint32_t Device_UL;
  } pCase_X[] = {{FPGA_0_ID, 0}, {FPGA_1_ID, 1}};
  for (const Case &Case_X : pCase_X) {
    SCOPED_TRACE(Case_X.Id_UL);
    gProgress_UL.clear();
    const std::string Other = "kavra-quarlf" + std::to_string(1 - Case_X.Device_UL);
    std::vector<uint8_t> Before_X = UserZone(1 - Case_X.Device_UL, 1000);
    std::vector<uint8_t> File_X = File(Case_X.Id_UL, 1000, static_cast<uint8_t>(Case_X.Id_UL));
    ClearRequestLog();
    ASSERT_EQ(ZEPERR_NOERROR,
              ZEP_BoardFirmwareUpdate(0, File_X.data(), static_cast<uint32_t>(File_X.size()), RecordProgress))
        << LastError();
    EXPECT_EQ(std::vector<uint8_t>(File_X.begin() + FW_IMAGE_HEADER_SIZE, File_X.end()),
              UserZone(Case_X.Device_UL, 1000));
    EXPECT_EQ(Before_X, UserZone(1 - Case_X.Device_UL, 1000));
    EXPECT_EQ(0u, CountRequests(IOCTL_ADD_DMA_REQUEST, Other));
    ASSERT_FALSE(gProgress_UL.empty());
    EXPECT_EQ(100u, gProgress_UL.back());
  }
}

TEST_F(QuarlFBoardFirmware, ImagesWithoutTheirDeviceOrSwitchAreRefused) {
  // A board of one device: no second FPGA, no switch.
  mpNamespace_X.reset();
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf"));
  ASSERT_TRUE(PokeProperty("kavra-quarlf0", DRVPROP_BOARD_INDEX, static_cast<uint32_t>(getpid()) * 4));
  void *Board = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Board, nullptr, 0)) << LastError();
  CBoard *pBoard_X = CBoard::ValidateHandle(Board);
  ASSERT_NE(nullptr, pBoard_X);
  uint8_t pImage_UB[64] = {};
  struct Case {
    uint32_t Type_UL;
    uint32_t Error_UL;
    const char *pText_c;
  } pCase_X[] = {
      {3, ZEPERR_OPERATIONFAILED, "Invalid DrvIF index 1 for firmware upgrade. Have 1 board DrvIFs"},
      {1, ZEPERR_NOTIMPLEMENTED, "Invalid DrvIF index -1 for firmware upgrade. Have 1 board DrvIFs"},
      {4, ZEPERR_OPERATIONFAILED, "PCIe switch not initialized, cannot perform firmware upgrade"},
  };
  for (const Case &Case_X : pCase_X) {
    SCOPED_TRACE(Case_X.Type_UL);
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(Case_X.Error_UL, pBoard_X->BoardFirmwareUpgrade(Case_X.Type_UL, pImage_UB, 64, RecordProgress));
    EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find(Case_X.pText_c))
        << Trelvane::Dbg::GetErrorMessage();
  }
  EXPECT_EQ(0u, CountRequests(IOCTL_ADD_DMA_REQUEST));
  EXPECT_EQ(0xFFFFFFFFu, pBoard_X->GetFwVersion(3));
  EXPECT_EQ(0xFFFFFFFFu, pBoard_X->GetFwVersion(4));
  ZEP_CloseBoardHandle(Board);
}

// The switch's firmware and configuration belong to the switch: the board's
// restart, shutdown and check-disabled answers of firmware types 4 and 5 are
// the switch's types 1 and 2, never the devices' words. A switch image
// leaves the switch waiting for a shutdown, and the board says so once the
// driver lets the board open again.
TEST_F(QuarlFBoardFirmware, SwitchFirmwareStatusComesFromTheSwitch) {
  // The devices' words would answer 1 for every type: they must not be asked.
  for (uint32_t k = 0; k < 2; ++k)
    for (uint32_t Property_UL : {DRVPROP_COMPONENT_NEED_RESTART, DRVPROP_COMPONENT_NEED_SHUTDOWN})
      ASSERT_TRUE(PokeProperty("kavra-quarlf" + std::to_string(k), Property_UL, 0x30));

  std::vector<uint8_t> Payload_X(2000);
  for (uint32_t i = 0; i < Payload_X.size(); ++i)
    Payload_X[i] = static_cast<uint8_t>(i * 7 + 3);
  const uint32_t Kind_UL = SimFirmware_NS::SIM_SWITCH_IMAGE_FIRMWARE, Version_UL = 0x00020000;
  std::memcpy(Payload_X.data(), &Kind_UL, 4);
  std::memcpy(Payload_X.data() + 4, &Version_UL, 4);
  std::vector<uint8_t> File_X(FW_IMAGE_HEADER_SIZE + Payload_X.size());
  FwImageHeader::ForPayload(66, Version_UL, Payload_X.data(), static_cast<uint32_t>(Payload_X.size()))
      .Write(File_X.data());
  std::copy(Payload_X.begin(), Payload_X.end(), File_X.begin() + FW_IMAGE_HEADER_SIZE);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_BoardFirmwareUpdate(0, File_X.data(), static_cast<uint32_t>(File_X.size()), nullptr))
      << LastError();

  // The kernel driver lets the board open again; the switch's bits stay.
  ASSERT_TRUE(PokeProperty("kavra-mbs0", DRVPROP_BOARD_STATE, 0));
  ASSERT_TRUE(PokeProperty("kavra-mbs0", DRVPROP_COMPONENT_NEED_RESTART, 1u << 2));
  ASSERT_TRUE(PokeProperty("kavra-mbs0", DRVPROP_COMPONENT_REGISTER_KEY, 1u << 1));
  void *Board = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Board, nullptr, 0)) << LastError();
  auto Property = [&](uint32_t Id_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board, Id_UL, &Value_UL)) << LastError();
    return Value_UL;
  };
  EXPECT_EQ(1u, Property(ZEP_CORE_BP_PCI_SWITCH_SHUTDOWN_NEEDED_AFTER_UPDATE));
  EXPECT_EQ(0u, Property(ZEP_CORE_BP_PCI_SWITCH_RESTART_NEEDED_AFTER_UPDATE));
  CBoard *pBoard_X = CBoard::ValidateHandle(Board);
  ASSERT_NE(nullptr, pBoard_X);
  EXPECT_EQ(1u, pBoard_X->GetBoardDeviceComponentNeedShutdownStatus(4));
  EXPECT_EQ(0u, pBoard_X->GetBoardDeviceComponentNeedShutdownStatus(5));
  EXPECT_EQ(0u, pBoard_X->GetBoardDeviceComponentNeedRestartStatus(4));
  EXPECT_EQ(1u, pBoard_X->GetBoardDeviceComponentNeedRestartStatus(5));
  EXPECT_NE(0u, pBoard_X->IsFwCheckDisabled(4));
  EXPECT_EQ(0u, pBoard_X->IsFwCheckDisabled(5));
  // The switch says the firmware needs a restart too: the board reads 1.
  ASSERT_TRUE(PokeProperty("kavra-mbs0", DRVPROP_COMPONENT_NEED_RESTART, 1u << 1));
  EXPECT_EQ(1u, Property(ZEP_CORE_BP_PCI_SWITCH_RESTART_NEEDED_AFTER_UPDATE));
  // Type 3's check is the FPGA's: bit 0 of the first device's word.
  ASSERT_TRUE(PokeProperty("kavra-quarlf0", DRVPROP_COMPONENT_REGISTER_KEY, 1u << 3));
  EXPECT_EQ(0u, pBoard_X->IsFwCheckDisabled(3));
  ASSERT_TRUE(PokeProperty("kavra-quarlf0", DRVPROP_COMPONENT_REGISTER_KEY, 1u));
  EXPECT_EQ(1u, pBoard_X->IsFwCheckDisabled(3));

  // The maintenance calls by index give the board's answer as the type's bit:
  // the switch's for its own firmware types.
  EXPECT_EQ(1u << 4, ZEPI_GetBoardRegisterKeyStatus(0, ZEP_BRD_FIRMWARE_TYPE(4)));
  EXPECT_EQ(0u, ZEPI_GetBoardRegisterKeyStatus(0, ZEP_BRD_FIRMWARE_TYPE(5)));
  EXPECT_EQ(1u << 3, ZEPI_GetBoardRegisterKeyStatus(0, ZEP_BRD_FIRMWARE_TYPE(3)));
  EXPECT_EQ(0u, ZEPI_GetBoardRegisterKeyStatus(7, ZEP_BRD_FIRMWARE_TYPE(3))); // no such board
  ASSERT_TRUE(PokeProperty("kavra-quarlf0", DRVPROP_COMPONENT_NEED_RESTART, 0x4));
  EXPECT_EQ(4u, ZEPI_GetBoardNeedRestartStatus(0, 2));
  EXPECT_EQ(4u, ZEPI_GetBoardNeedRestartStatus(0, 34));
  EXPECT_EQ(0u, ZEPI_GetBoardNeedRestartStatus(0, 1));
  EXPECT_EQ(0u, ZEPI_GetBoardNeedRestartStatus(-1, 2));
  ZEP_CloseBoardHandle(Board);
}

// Without a switch the types 4 and 5 answer 0 with their texts.
TEST_F(QuarlFBoardFirmware, SwitchFirmwareStatusWithoutASwitch) {
  mpNamespace_X.reset();
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf"));
  ASSERT_TRUE(PokeProperty("kavra-quarlf0", DRVPROP_BOARD_INDEX, static_cast<uint32_t>(getpid()) * 4));
  ASSERT_TRUE(PokeProperty("kavra-quarlf0", DRVPROP_COMPONENT_NEED_RESTART, 0x30));
  ASSERT_TRUE(PokeProperty("kavra-quarlf0", DRVPROP_COMPONENT_REGISTER_KEY, 0x30));
  void *Board = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Board, nullptr, 0)) << LastError();
  CBoard *pBoard_X = CBoard::ValidateHandle(Board);
  ASSERT_NE(nullptr, pBoard_X);
  const struct {
    uint32_t (CBoard::*pQuery)(uint32_t);
    const char *pText_c;
  } QUERIES[] = {
      {&CBoard::GetBoardDeviceComponentNeedRestartStatus, "No PCIE switch available to get requested firmware version"},
      {&CBoard::GetBoardDeviceComponentNeedShutdownStatus, "No PCIE switch available to get requested firmware version"},
      {&CBoard::IsFwCheckDisabled, "No PCIE switch available to check firmware check disabled state"},
  };
  for (const auto &Query_X : QUERIES)
    for (uint32_t Type_UL : {4u, 5u}) {
      SCOPED_TRACE(std::string(Query_X.pText_c) + " " + std::to_string(Type_UL));
      Trelvane::Dbg::ClearErrorMessage();
      EXPECT_EQ(0u, (pBoard_X->*Query_X.pQuery)(Type_UL));
      EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find(Query_X.pText_c))
          << Trelvane::Dbg::GetErrorMessage();
    }
  ZEP_CloseBoardHandle(Board);
}
