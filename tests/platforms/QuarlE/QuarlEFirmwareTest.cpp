// Board firmware updates on a simulated QuarlE: the FPGA image goes into
// the second PROM partition with its progress and leaves the board asking
// for a restart; the ARM microcode is not updated on this board. Runs
// alone: an update holds the machine-wide upgrade mutex.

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

std::vector<uint32_t> gProgress_UL;
void RecordProgress(uint32_t Percent_UL) { gProgress_UL.push_back(Percent_UL); }

std::vector<unsigned char> Image(uint32_t Id_UL, uint32_t Bytes_UL) {
  FwImageMaker Maker_X;
  Maker_X.IdWord_UL = Id_UL;
  Maker_X.SecondWord_UL = 0x00060000;
  Maker_X.Payload.resize(Bytes_UL);
  for (uint32_t i = 0; i < Bytes_UL; ++i)
    Maker_X.Payload[i] = static_cast<unsigned char>(i * 7 + 3);
  return Maker_X.Make();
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
}
