// FPGA firmware upgrades of simulated QuarlG boards: the DMA path (image
// padded with 0xFF to whole 256-byte blocks, progress, restart request, the
// new version after the restart), the mailbox path, the configuration
// images that always take the mailbox, the types the board refuses, and a
// controller that ends with an error.

#include "platforms/QuarlG/QuarlGTestFixture.h"

#include "core/Boards/QuarlG/QuarlGBoard.h"
#include "driver/Scp/ScpTestSupport.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "sim/control/SimBoardControl.h"
#include "sim/control/SimFirmwareControl.h"
#include "support/FwImageMaker.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t CAP_DMA_FW_UPGRADE = 1u << 21;
constexpr uint32_t FPGA_ID = 57; // the FPGA image of models 90 to 92
constexpr uint32_t UPGRADE_AREA = 0xC0000000;
// Flash-zone starts of the board's layout: the FPGA image (zone 1,
// property 358), the configuration images (zones 12 and 13, properties 356
// and 360).
constexpr uint32_t FPGA_ZONE = 0xFC0000, CONFIG_ZONE_A = 0xFB0000, CONFIG_ZONE_B = 0x1FB0000;
constexpr uint32_t NEW_VERSION = 0x00040207;
constexpr uint32_t FPGA_VERSION_PROPERTY = 349, REQUESTED_VERSION_PROPERTY = 348;

std::vector<uint32_t> gProgress_UL;
void RecordProgress(uint32_t Percent_UL) { gProgress_UL.push_back(Percent_UL); }

// A payload whose second word is the version the FPGA reports once loaded.
std::vector<unsigned char> Payload(uint32_t Bytes_UL, uint8_t Seed_UB = 3) {
  std::vector<unsigned char> Payload_X(Bytes_UL);
  for (uint32_t i = 0; i < Bytes_UL; ++i)
    Payload_X[i] = static_cast<unsigned char>(i * 7 + Seed_UB);
  std::memcpy(Payload_X.data() + 4, &NEW_VERSION, 4);
  return Payload_X;
}
std::vector<unsigned char> Image(const std::vector<unsigned char> &Payload_X) {
  FwImageMaker Maker_X;
  Maker_X.IdWord_UL = FPGA_ID;
  Maker_X.SecondWord_UL = NEW_VERSION;
  Maker_X.Payload = Payload_X;
  return Maker_X.Make();
}

class QuarlGFirmwareTest : public QuarlGTest {
protected:
  void UseBoard(bool Dma_B) {
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
    uint32_t Capabilities_UL = 0;
    ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), DRVPROP_FAMILY_FEATURES, &Capabilities_UL));
    Capabilities_UL = Dma_B ? Capabilities_UL | CAP_DMA_FW_UPGRADE : Capabilities_UL & ~CAP_DMA_FW_UPGRADE;
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), DRVPROP_FAMILY_FEATURES, Capabilities_UL));
    // The library asks for the new version: until the board runs it, it
    // stays waiting for its restart.
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), REQUESTED_VERSION_PROPERTY, NEW_VERSION));
    SimControl_NS::ClearRequestLog();
    gProgress_UL.clear();
  }
  uint32_t Update(std::vector<unsigned char> &Image_X) {
    return ZEP_BoardFirmwareUpdate(0, Image_X.data(), static_cast<uint32_t>(Image_X.size()), RecordProgress);
  }
  static std::vector<unsigned char> Flash(uint32_t Offset_UL, uint32_t Bytes_UL) {
    std::vector<unsigned char> Data_X(Bytes_UL);
    EXPECT_TRUE(SimControl_NS::PeekFlash(Node(), 0, Offset_UL, Data_X.data(), Bytes_UL));
    return Data_X;
  }
  static uint32_t Property(uint32_t Property_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekProperty(Node(), Property_UL, &Value_UL));
    return Value_UL;
  }
};

} // namespace

TEST_F(QuarlGFirmwareTest, FpgaImageByDmaIsPaddedWithErasedBytesAndRunsAfterTheRestart) {
  ASSERT_NO_FATAL_FAILURE(UseBoard(true));
  const std::vector<unsigned char> Payload_X = Payload(512);
  std::vector<unsigned char> Image_X = Image(Payload_X);
  ASSERT_EQ(ZEPERR_NOERROR, Update(Image_X)) << ErrorText();
  // One DMA carried 512 + 256 bytes: the image, then 256 bytes of 0xFF.
  EXPECT_EQ(1u, SimControl_NS::CountRequests(IOCTL_ADD_DMA_REQUEST));
  std::vector<unsigned char> Memory_X(768);
  ASSERT_TRUE(SimControl_NS::PeekBoardMemory(Node(), UPGRADE_AREA, Memory_X.data(), 768));
  EXPECT_TRUE(std::equal(Payload_X.begin(), Payload_X.end(), Memory_X.begin()));
  EXPECT_EQ(std::vector<unsigned char>(256, 0xFF), std::vector<unsigned char>(Memory_X.begin() + 512, Memory_X.end()));
  EXPECT_EQ(Payload_X, Flash(FPGA_ZONE, 512));
  // Progress in percent up to 100; the FPGA reloads at the restart, which
  // the board asks for.
  ASSERT_FALSE(gProgress_UL.empty());
  EXPECT_EQ(100u, gProgress_UL.back());
  EXPECT_TRUE(std::is_sorted(gProgress_UL.begin(), gProgress_UL.end()));
  EXPECT_EQ(1u, Shadow(1) & 1);
  EXPECT_EQ(3u, Property(DRVPROP_BOARD_STATE));
  EXPECT_NE(NEW_VERSION, Property(FPGA_VERSION_PROPERTY));

  ASSERT_TRUE(SimControl_NS::PowerCycle(Node()));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  uint32_t Version_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_FIRMWARE_FPGA_VERSION, &Version_UL));
  EXPECT_EQ(NEW_VERSION, Version_UL);
  EXPECT_EQ(0u, Property(DRVPROP_BOARD_STATE));
}

TEST_F(QuarlGFirmwareTest, WithoutTheDmaUpgradeTheImageGoesThroughTheMailbox) {
  ASSERT_NO_FATAL_FAILURE(UseBoard(false));
  const std::vector<unsigned char> Payload_X = Payload(700, 5);
  std::vector<unsigned char> Image_X = Image(Payload_X);
  ASSERT_EQ(ZEPERR_NOERROR, Update(Image_X)) << ErrorText();
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_ADD_DMA_REQUEST));
  EXPECT_EQ(Payload_X, Flash(FPGA_ZONE, 700));
  ASSERT_FALSE(gProgress_UL.empty());
  EXPECT_EQ(100u, gProgress_UL.back());
  EXPECT_EQ(3u, Property(DRVPROP_BOARD_STATE));
}

// The two configuration images take the mailbox into their own zones even
// on a board with the DMA upgrade.
TEST_F(QuarlGFirmwareTest, ConfigurationImagesAlwaysTakeTheMailbox) {
  struct ROW {
    uint32_t Type_UL, Zone_UL;
  };
  for (const ROW &R_X : {ROW{4, CONFIG_ZONE_A}, ROW{5, CONFIG_ZONE_B}}) {
    SCOPED_TRACE(R_X.Type_UL);
    ASSERT_NO_FATAL_FAILURE(UseBoard(true));
    CQuarlGDrvIF_NS::CQuarlGDrvIF DrvIF_X{BoardDescription{}};
    ASSERT_EQ(1u, DrvIF_X.BoardIsOpened());
    SimControl_NS::ClearRequestLog();
    std::vector<unsigned char> Payload_X = Payload(300, static_cast<uint8_t>(R_X.Type_UL));
    CProgressLog Progress_X;
    ASSERT_EQ(0u, DrvIF_X.Board_FpgaFirmwareUpgrade(R_X.Type_UL, Payload_X.data(), 300, &Progress_X)) << ErrorText();
    EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_ADD_DMA_REQUEST));
    EXPECT_EQ(Payload_X, Flash(R_X.Zone_UL, 300));
    EXPECT_NE(Payload_X, Flash(FPGA_ZONE, 300));
  }
}

// Only the FPGA image is the board's to write: every other type is refused
// before anything reaches the board.
TEST_F(QuarlGFirmwareTest, OtherFirmwareTypesAreNotWritten) {
  ASSERT_NO_FATAL_FAILURE(UseBoard(true));
  CQuarlGBoard Board_X(BoardDescription{});
  ASSERT_EQ(ZEPERR_NOERROR, Board_X.OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << ErrorText();
  SimControl_NS::ClearRequestLog();
  std::vector<unsigned char> Payload_X = Payload(256);
  for (uint32_t Type_UL = ZEP_BRD_FIRMWARE_ARM_MICROCODE; Type_UL < NB_ZEP_BRD_FIRMWARE_TYPE; ++Type_UL)
    EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, Board_X.BoardFirmwareUpgrade(Type_UL, Payload_X.data(), 256, RecordProgress))
        << Type_UL;
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_ADD_DMA_REQUEST));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_MAILBOX));
  EXPECT_TRUE(gProgress_UL.empty());
  EXPECT_EQ(0u, Property(DRVPROP_BOARD_STATE));
  Board_X.CloseBoard();
}

// A controller that ends with an error fails the upgrade, names its status,
// and leaves the board without a restart request.
TEST_F(QuarlGFirmwareTest, ControllerErrorFailsTheUpgrade) {
  ASSERT_NO_FATAL_FAILURE(UseBoard(true));
  ASSERT_TRUE(SimControl_NS::SetScpUpgradeScript(Node(), 500, 0, BoardProtocol_NS::SCP_FW_DMA_STATUS_WRITE_ERROR));
  CQuarlGBoard Board_X(BoardDescription{});
  ASSERT_EQ(ZEPERR_NOERROR, Board_X.OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << ErrorText();
  Trelvane::Dbg::ClearErrorMessage();
  std::vector<unsigned char> Payload_X = Payload(512);
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, Board_X.BoardFirmwareUpgrade(ZEP_BRD_FIRMWARE_FPGA_0, Payload_X.data(), 512,
                                                                 RecordProgress));
  EXPECT_NE(std::string::npos, ErrorText().find("Could not upgrade the firmware. Status : WRITE_ERROR")) << ErrorText();
  EXPECT_EQ(0u, Shadow(1) & 1);
  EXPECT_NE(3u, Property(DRVPROP_BOARD_STATE));
  Board_X.CloseBoard();
}

// The restart request is a mark for the other processes: an upgrade whose
// image was written answers success even when the mark cannot be set.
void FailTheNextPropertyRequestAtTheEnd(uint32_t Percent_UL) {
  if (Percent_UL == 100)
    SimControl_NS::InjectFault(IOCTL_DRIVER_PROPERTY, 0, DRV_STS_FAILED, 1);
}
TEST_F(QuarlGFirmwareTest, AWrittenImageIsAnUpgradeEvenWhenTheRestartMarkFails) {
  ASSERT_NO_FATAL_FAILURE(UseBoard(false));
  CQuarlGBoard Board_X(BoardDescription{});
  ASSERT_EQ(ZEPERR_NOERROR, Board_X.OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << ErrorText();
  std::vector<unsigned char> Payload_X = Payload(700, 9);
  EXPECT_EQ(ZEPERR_NOERROR, Board_X.BoardFirmwareUpgrade(ZEP_BRD_FIRMWARE_FPGA_0, Payload_X.data(), 700,
                                                         FailTheNextPropertyRequestAtTheEnd))
      << ErrorText();
  SimControl_NS::ClearFaults();
  EXPECT_EQ(Payload_X, Flash(FPGA_ZONE, 700));
  EXPECT_NE(3u, Property(DRVPROP_BOARD_STATE));
  Board_X.CloseBoard();
}
