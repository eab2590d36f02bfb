// Gateway objects on the simulated gateway, through the shared library.

#include "wrapper/components/gateway.h"
#include "wrapper/components/gateway_component_creator.h"
#include "wrapper/error.h"

#include "sim/control/SimControl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

using namespace Trelvane::Wrapper;

namespace {

// Runs Gateway objects against gateways simulated in a namespace of the test's own. A test calls
// UseBoards first, which creates the namespace and gives each gateway a device number derived from
// the process id; it then opens gateways and counts open descriptors to see when a handle is
// closed. TearDown resets the shared component creators and removes the mutex files named after
// those numbers.
class WrapperGatewayTest : public ::testing::Test {
protected:
  // The gateway mutexes are named after the device number (property 161):
  // one of this process's own.
  void UseBoards(const std::string &boards, uint32_t gateways) {
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    namespace_ = std::make_unique<SimControl_NS::CSimNamespace>(
        std::string(info->test_suite_name()) + "." + info->name(), boards);
    ASSERT_TRUE(namespace_->IsValid()) << namespace_->Error();
    // Stored before the loop, so TearDown knows the count even when a poke fails and returns
    // early.
    gateways_ = gateways;
    for (uint32_t k = 0; k < gateways; ++k)
      ASSERT_TRUE(SimControl_NS::PokeProperty(node(k), 161, device_number(k)));
  }
  void TearDown() override {
    // The creators live in a process-wide instance, so a replacement made by one test would
    // otherwise reach the next.
    ComponentCreatorsManager::instance().reset();
    for (uint32_t k = 0; k < gateways_; ++k)
      for (int id = 0; id < 2; ++id)
        unlink(("/dev/shm/mutex-kavra-gwy" + std::to_string(device_number(k)) + "-" + std::to_string(id)).c_str());
  }
  static std::string node(uint32_t k) { return "kavra-gwy" + std::to_string(k); }
  // Each process gets a block of four numbers: process 1000 has 4000 to 4003, process 1001 starts
  // at 4004. k must stay below 4.
  static uint32_t device_number(uint32_t k) { return static_cast<uint32_t>(getpid()) * 4 + k; }
  static uint32_t open_descriptors(uint32_t k) {
    // The start value matches no expected count, so a failed query cannot pass for 0 or 1.
    uint32_t count = 99;
    EXPECT_TRUE(SimControl_NS::DescriptorCount(node(k), &count));
    return count;
  }

  std::unique_ptr<SimControl_NS::CSimNamespace> namespace_;
  uint32_t gateways_ = 0;
};

} // namespace

TEST_F(WrapperGatewayTest, CountsOpensAndReadsAGateway) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("gwy,gwy", 2));
  EXPECT_EQ(2u, Gateway::count());
  Gateway gateway = Gateway::open(1);
  EXPECT_EQ(1u, gateway.index());
  EXPECT_EQ(std::string(ZEP_GetGatewayModel(1)), gateway.name());

  void *handle = nullptr;
  // A second handle, opened through the C interface, supplies the serial number to compare with.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenGatewayHandle(1, &handle));
  uint32_t parts[4] = {};
  for (uint32_t i = 0; i < 4; ++i)
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetGatewayProperty(
                                  handle, static_cast<ZEP_CORE_GATEWAYPROPERTY>(ZEP_CORE_GP_SERIALNUMBER_PART_1_LSW + i),
                                  &parts[i]));
  ZEP_CloseGatewayHandle(handle);
  char expected[33];
  // The highest part is printed first: parts 1, 2, 3, 4 give 00000004000000030000000200000001.
  // Four times eight digits and the zero byte fill the 33 characters.
  std::snprintf(expected, sizeof expected, "%08X%08X%08X%08X", parts[3], parts[2], parts[1], parts[0]);
  EXPECT_EQ(expected, gateway.serial_number());
  EXPECT_EQ(32u, gateway.serial_number().size());

  // Without the synchronisation signal: no Sync, the three versions always.
  EXPECT_FALSE(gateway.has_sync());
  EXPECT_THROW(gateway.sync(), UnavailableResource);
  EXPECT_TRUE(gateway.has_microcontroller());
  EXPECT_EQ(ZEP_GTW_FIRMWARE_MICROCONTROLLER, gateway.microcontroller().type());
  EXPECT_EQ(ZEP_GTW_FIRMWARE_SWITCH, gateway.switch_component().type());
  EXPECT_EQ(ZEP_GTW_FIRMWARE_SWITCH_CONFIG, gateway.switch_config().type());
  EXPECT_THROW(gateway.driver_version(), UnavailableResource);
}

TEST_F(WrapperGatewayTest, NoGatewayCountsZeroAndAMissingIndexDoesNotOpen) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("gwy", 1));
  try {
    Gateway::open(1);
    ADD_FAILURE() << "no exception";
  } catch (const ApiException &error) {
    EXPECT_EQ(0u, error.message.find("Failed to open gateway handle (API error "));
    EXPECT_NE("", error.detail);
  }
  EXPECT_EQ(0u, open_descriptors(0));
  // The second namespace has the same name, as it is built from the test's name. Without this
  // reset the new one would be constructed before the assignment destroyed the old one.
  namespace_.reset();
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla", 0));
  EXPECT_EQ(0u, Gateway::count());
}

TEST_F(WrapperGatewayTest, DestructionClosesOnceAndAMovedFromGatewayClosesNothing) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("gwy", 1));
  {
    auto first = std::make_unique<Gateway>(Gateway::open(0));
    EXPECT_EQ(1u, open_descriptors(0));
    Gateway second(std::move(*first));
    // This destroys the moved-from object while second still holds the handle, so the count must
    // stay at 1 until the block ends.
    first.reset();
    EXPECT_EQ(1u, open_descriptors(0));
    EXPECT_EQ(0u, second.index());
    EXPECT_FALSE(second.serial_number().empty());
  }
  EXPECT_EQ(0u, open_descriptors(0));
}

TEST_F(WrapperGatewayTest, ACreatorThatFailsLeavesTheGatewayClosed) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("gwy", 1));
  struct FailingCreator : GatewayComponentCreator {
    std::unique_ptr<GatewayComponents::SwitchVersion> switch_component(IPropertyManager &properties) const override {
      // An unknown id makes get throw in the middle of Gateway::open, so the return below is not
      // reached.
      properties.get(0x30000010, "an id the gateway does not know");
      return nullptr;
    }
  };
  ComponentCreatorsManager::instance().gateway_creator = std::make_unique<FailingCreator>();
  try {
    Gateway::open(0);
    ADD_FAILURE() << "no exception";
  } catch (const RecoverableApiException &error) {
    EXPECT_EQ(uint32_t(ZEPERR_INVALIDPROPERTY), error.code);
    EXPECT_EQ(0u, error.message.find("Failed to get property an id the gateway does not know (API error 9"));
  }
  // The caller never received a Gateway, so open itself has to release the handle on its way out.
  EXPECT_EQ(0u, open_descriptors(0));

  ComponentCreatorsManager::instance().reset();
  Gateway gateway = Gateway::open(0);
  EXPECT_TRUE(gateway.has_switch_component());
}
