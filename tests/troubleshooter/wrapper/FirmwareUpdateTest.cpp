// Firmware updates through the object wrapper on a simulated QuarlA and a
// simulated gateway. Runs alone: an update, even a refused one, holds the
// machine-wide upgrade mark while it runs.

#include "wrapper/board.h"
#include "wrapper/components/gateway.h"
#include "wrapper/error.h"

#include "Repository/Firmware/FwImageHeader.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/control/SimControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Trelvane::Wrapper;
using namespace Trelvane::Wrapper::BoardComponents;

namespace {

constexpr uint32_t kRunningFpgaVersion = 0x00010203; // the simulated QuarlA's
constexpr uint32_t kFpgaImageId = 20;                // its model's FPGA image

std::vector<unsigned int> progress_seen;
void record_progress(unsigned int percent) { progress_seen.push_back(percent); }

// A valid image file of the identifier, its payload carrying the version in
// its second word.
std::vector<unsigned char> image(uint32_t id, uint32_t version, uint32_t bytes) {
  std::vector<unsigned char> payload(bytes);
  for (uint32_t i = 0; i < bytes; ++i)
    payload[i] = static_cast<unsigned char>(i * 5 + 1);
  std::memcpy(payload.data() + 4, &version, 4);
  std::vector<unsigned char> file(FW_IMAGE_HEADER_SIZE + bytes);
  FwImageHeader::ForPayload(id, version, payload.data(), bytes).Write(file.data());
  std::copy(payload.begin(), payload.end(), file.begin() + FW_IMAGE_HEADER_SIZE);
  return file;
}

class WrapperFirmwareUpdateTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
    progress_seen.clear();
  }
  void TearDown() override {
    namespace_.reset();
    ZEPI_Destroy_ZephrinHD();
  }
  // Device numbers of this process's own, so that the named mutexes of
  // parallel test processes never meet.
  void UseDevices(const std::string &devices, const std::string &node, uint32_t property) {
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    namespace_ = std::make_unique<SimControl_NS::CSimNamespace>(
        std::string(info->test_suite_name()) + "." + info->name(), devices);
    ASSERT_TRUE(namespace_->IsValid()) << namespace_->Error();
    ASSERT_TRUE(SimControl_NS::PokeProperty(node, property, static_cast<uint32_t>(getpid()) * 4));
  }

  std::unique_ptr<SimControl_NS::CSimNamespace> namespace_;
};

} // namespace

TEST_F(WrapperFirmwareUpdateTest, BoardImageIsWrittenWithProgressAndWaitsForARestart) {
  ASSERT_NO_FATAL_FAILURE(UseDevices("quarla", "kavra-quarla0", SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX));
  // While this process holds the board open, no update starts.
  {
    Board board = Board::open(0);
    try {
      Board::update(0, image(kFpgaImageId, 0x00020000, 4096), nullptr);
      ADD_FAILURE() << "no exception";
    } catch (const RecoverableApiException &error) {
      EXPECT_EQ(uint32_t(ZEPERR_RESOURCELOCKED), error.code);
    }
  }

  // A refused image: the core's code in the exception, nothing reported done.
  for (const std::vector<unsigned char> &refused :
       {std::vector<unsigned char>(10, 0), image(60, 0x00020000, 4096), std::vector<unsigned char>()}) {
    try {
      Board::update(0, refused, record_progress);
      ADD_FAILURE() << "no exception";
    } catch (const RecoverableApiException &error) {
      EXPECT_EQ(uint32_t(ZEPERR_INCOHERENTDATA), error.code);
      EXPECT_EQ(0u, error.message.find("Failed to update firmware (API error 41 --> ")) << error.message;
    }
  }
  EXPECT_TRUE(progress_seen.empty() || progress_seen.back() != 100u);
  EXPECT_THROW(Board::update(5, image(kFpgaImageId, 0x00020000, 4096), nullptr), ApiException);

  // A valid image: written with its progress; it runs after a restart.
  Board::update(0, image(kFpgaImageId, 0x00020000, 8192), record_progress);
  ASSERT_FALSE(progress_seen.empty());
  EXPECT_EQ(100u, progress_seen.back());
  FirmwareInfo info = FpgaVersion::info(0);
  EXPECT_EQ(kRunningFpgaVersion, info.running_version);
  EXPECT_TRUE(info.restart_needed);
}

TEST_F(WrapperFirmwareUpdateTest, GatewayUpdateMapsTheCoresRefusals) {
  ASSERT_NO_FATAL_FAILURE(UseDevices("gwy", "kavra-gwy0", 161));
  try {
    Gateway::update(0, std::vector<unsigned char>(10, 0), record_progress);
    ADD_FAILURE() << "no exception";
  } catch (const RecoverableApiException &error) {
    EXPECT_EQ(uint32_t(ZEPERR_INCOHERENTDATA), error.code);
    EXPECT_EQ(0u, error.message.find("Failed to update firmware (API error 41 --> ")) << error.message;
  }
  try {
    Gateway::update(1, std::vector<unsigned char>(10, 0), nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const ApiException &error) {
    EXPECT_EQ(0u, error.message.find("Failed to update firmware (API error ")) << error.message;
  }
  // Nothing of the refused updates is left: the gateway opens.
  EXPECT_NO_THROW(Gateway::open(0));
}
