// Gateway calls while another process holds the firmware-upgrade mutex. Runs
// alone: while the mutex is held, every process on the machine sees an
// upgrade in progress.

#include "gateway/GatewayTestFixture.h"
#include "core/Api/Api.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "support/ForkedChild.h"
#include "support/UpgradeMutexHolder.h"

#include <fcntl.h>
#include <sys/file.h>

using namespace SkelDrvProtocol_NS;

class GatewayUpgradeTest : public CGatewaySimTest {
protected:
  void SetUp() override { ZEPI_Create_ZephrinHD(); }
  void TearDown() override {
    ZEPI_Destroy_ZephrinHD();
    CGatewaySimTest::TearDown();
  }
};

TEST_F(GatewayUpgradeTest, AnotherProcessUpgradingRefusesGatewayOpens) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  Poke(DRVPROP_COMPONENT_NEED_RESTART, 0x4);
  Poke(DRVPROP_COMPONENT_REGISTER_KEY, 0x4);
  ForkedChild Child(HoldUpgradeMutex);
  ASSERT_TRUE(Child.Receive('L'));
  EXPECT_EQ(0u, ZEPI_GetGatewayNeedRestartStatus(0, 2));
  EXPECT_EQ(0u, ZEPI_GetGatewayRegisterKeyStatus(0, 2));
  void *Handle = &Child;
  EXPECT_EQ(ZEPERR_FWUPDATEINPROGRESS, ZEP_OpenGatewayHandle(0, &Handle));
  EXPECT_EQ(nullptr, Handle);
  EXPECT_EQ(nullptr, ZEP_GetGatewayModel(0));
  // Counting is not refused.
  uint32_t Count_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetNbGateways(&Count_UL));
  EXPECT_EQ(1u, Count_UL);
  Child.Send('Q');
  EXPECT_EQ(0, Child.Join());
  EXPECT_EQ(4u, ZEPI_GetGatewayNeedRestartStatus(0, 2));
  EXPECT_EQ(4u, ZEPI_GetGatewayRegisterKeyStatus(0, 2));
}
