// Board firmware updates on a simulated QuarlE: the FPGA image goes into
// the second PROM partition, or the second firmware zone of the flash on
// boards with the newer flash, with its progress, and leaves the board
// asking for a restart; the ARM microcode is not updated on this board.
// Runs alone: an update holds the machine-wide upgrade mutex.

#include "platforms/QuarlE/QuarlETestFixture.h"

#include "sim/control/SimFirmwareControl.h"
#include "sim/core/SimBoardStore.h"
#include "support/FwImageMaker.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t FPGA_ID = 19; // the FPGA image of models 2 to 14
constexpr uint32_t ARM_ID = 47;
constexpr uint32_t PROM_PARTITION_1 = 0x1000000; // byte offset
constexpr uint32_t FIRMWARE_ZONE_1 = 0x1000000;  // byte address in the flash
constexpr uint32_t FLASH_TYPE_PROPERTY = 361;

std::vector<uint32_t> gProgress_UL;
void RecordProgress(uint32_t Percent_UL) { gProgress_UL.push_back(Percent_UL); }

std::vector<unsigned char> Image(uint32_t Id_UL, uint32_t Bytes_UL) {
  return FwImageMaker::Counting(Id_UL, 0x00060000, Bytes_UL, 7, 3);
}

} // namespace

TEST_F(QuarlEBoardTest, FpgaImageIsWrittenAndAsksForARestart) {
  gProgress_UL.clear();
  std::vector<unsigned char> Image_X = Image(FPGA_ID, 8192);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_BoardFirmwareUpdate(0, Image_X.data(), static_cast<uint32_t>(Image_X.size()),
                                                     RecordProgress))
      << ErrorText();
  ASSERT_FALSE(gProgress_UL.empty());
  EXPECT_EQ(100u, gProgress_UL.back());
  std::vector<unsigned char> Prom_X(8192);
  ASSERT_TRUE(SimControl_NS::PeekStore(Node(), SimBoardStore_NS::SIM_REGION_PROM, PROM_PARTITION_1, Prom_X.data(),
                                       static_cast<uint32_t>(Prom_X.size())));
  EXPECT_TRUE(std::equal(Prom_X.begin(), Prom_X.end(), Image_X.begin() + FW_IMAGE_HEADER_SIZE));
  uint32_t Restart_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), SkelDrvProtocol_NS::DRVPROP_COMPONENT_NEED_RESTART, &Restart_UL));
  EXPECT_EQ(1u, Restart_UL & 1);

  // The ARM microcode image is refused without a word of progress.
  gProgress_UL.clear();
  Image_X = Image(ARM_ID, 600);
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, ZEP_BoardFirmwareUpdate(0, Image_X.data(), static_cast<uint32_t>(Image_X.size()),
                                                            RecordProgress));
  EXPECT_TRUE(gProgress_UL.empty());
  // The open made for the update leaves none of its lines behind.
  EXPECT_EQ(std::string::npos, ErrorText().find("Component not found")) << ErrorText();
}

// The flash type chooses where the image goes; an unknown type writes
// nothing.
TEST_F(QuarlEBoardTest, FpgaImageFollowsTheFlashType) {
  struct Row {
    uint32_t FlashType_UL, Error_UL, Region_UL, Offset_UL;
  };
  const Row ROWS[] = {
      {17, ZEPERR_NOERROR, SimBoardStore_NS::SIM_REGION_FLASH_0, FIRMWARE_ZONE_1},
      {1, ZEPERR_NOERROR, SimBoardStore_NS::SIM_REGION_FLASH_0, FIRMWARE_ZONE_1},
      {2, ZEPERR_OPERATIONFAILED, SimBoardStore_NS::SIM_REGION_FLASH_0, FIRMWARE_ZONE_1},
  };
  uint32_t Size_UL = 4096;
  for (const Row &R : ROWS) {
    SCOPED_TRACE(R.FlashType_UL);
    ZEPI_Destroy_ZephrinHD();
    ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), FLASH_TYPE_PROPERTY, R.FlashType_UL));
    gProgress_UL.clear();
    Size_UL += 512; // each row its own image
    std::vector<unsigned char> Image_X = Image(FPGA_ID, Size_UL);
    EXPECT_EQ(R.Error_UL, ZEP_BoardFirmwareUpdate(0, Image_X.data(), static_cast<uint32_t>(Image_X.size()),
                                                   RecordProgress))
        << ErrorText();
    std::vector<unsigned char> Flash_X(Size_UL);
    ASSERT_TRUE(SimControl_NS::PeekStore(Node(), R.Region_UL, R.Offset_UL, Flash_X.data(), Size_UL));
    EXPECT_EQ(R.Error_UL == ZEPERR_NOERROR,
              std::equal(Flash_X.begin(), Flash_X.end(), Image_X.begin() + FW_IMAGE_HEADER_SIZE));
  }
}
