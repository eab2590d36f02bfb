// The QuarlG driver interface's construction against a simulated
// "kavra-quarlg" board: board information, flash-zone words, the
// fabrication address, the device state and the refused services.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/SimTestFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace CQuarlGDrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

class QuarlGDrvIF : public CSimTest {
protected:
  static constexpr const char *NODE = "kavra-quarlg0";
  std::unique_ptr<CQuarlGDrvIF> Make() {
    Trelvane::Dbg::ClearErrorMessage();
    return std::make_unique<CQuarlGDrvIF>(BoardDescription());
  }
};

TEST_F(QuarlGDrvIF, ReadsBoardInformationAndFlashZonesAtConstruction) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlg"));
  // Each flash-zone property holds its own number times 16.
  for (uint32_t Property_UL = 354; Property_UL <= 371; ++Property_UL)
    ASSERT_TRUE(PokeProperty(NODE, Property_UL, Property_UL * 16));
  ASSERT_TRUE(PokeProperty(NODE, 345, 1));     // SDI
  ASSERT_TRUE(PokeProperty(NODE, 350, 0x400)); // no HDMI channel
  ASSERT_TRUE(PokeProperty(NODE, 349, 0x00070002));
  ClearRequestLog();
  auto pDrvIF = Make();
  ASSERT_EQ(0u, pDrvIF->Board_IsOK());
  EXPECT_EQ(1u, pDrvIF->SupportsSDI());
  EXPECT_EQ(0u, pDrvIF->SupportsHDMI());
  EXPECT_EQ(0x00070002u, pDrvIF->GetBoardInfo().FpgaFirmwareVersion_UL);
  for (uint32_t k = 0; k < QUARLG_NB_FLASH_ZONE_WORDS; ++k)
    EXPECT_EQ((354 + k) * 16, pDrvIF->GetFlashZoneWords()[k]) << k;
  EXPECT_EQ(365u * 16, pDrvIF->GetFabInfoDataAddr());
  EXPECT_EQ(256u, pDrvIF->GetDmaPaddingSize());
  EXPECT_EQ(4096u, pDrvIF->GetBufferPaddingSize());
  EXPECT_EQ(1u, CQuarlGDrvIF::GetNbBoard());

  // The flash-zone words are asked in the platform's order, after the
  // family's board information.
  std::vector<uint32_t> Zones_X;
  for (const CSimRequestLogEntry &Entry_X : RequestLog())
    if (Entry_X.Code_UL == IOCTL_DRIVER_PROPERTY && Entry_X.pWord_UL[2] >= 354 && Entry_X.pWord_UL[2] <= 371)
      Zones_X.push_back(Entry_X.pWord_UL[2]);
  EXPECT_EQ((std::vector<uint32_t>{355, 354, 366, 365, 359, 358, 361, 360, 357, 356, 370, 371, 362, 369, 363, 364,
                                   367, 368}),
            Zones_X);
}

TEST_F(QuarlGDrvIF, LoadStopsWhenTheFamilyInformationFails) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlg"));
  ASSERT_TRUE(PokeProperty(NODE, 354, 7));
  auto pDrvIF = Make();
  ASSERT_TRUE(PokeProperty(NODE, 354, 9));
  ASSERT_TRUE(InjectFault(IOCTL_DRIVER_PROPERTY, 0, DRV_STS_FAILED, 1));
  EXPECT_EQ(DRV_STS_FAILED, pDrvIF->Board_LoadDriverProperties());
  ClearFaults();
  EXPECT_EQ(7u, pDrvIF->GetFlashZoneWords()[0]); // not read again
  EXPECT_EQ(DRV_STS_SUCCESS, pDrvIF->Board_LoadDriverProperties());
  EXPECT_EQ(9u, pDrvIF->GetFlashZoneWords()[0]);
}

TEST_F(QuarlGDrvIF, RefusedServicesAndDeviceState) {
  // Neither SDI nor HDMI: no sub-interface carries a system controller.
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlg"));
  ASSERT_TRUE(PokeProperty(NODE, 345, 0));
  ASSERT_TRUE(PokeProperty(NODE, 350, 0));
  auto pDrvIF = Make();
  uint32_t Value_UL = 0;
  uint8_t Byte_UB = 0;
  EXPECT_EQ(DRV_STS_FEATURE_NOT_AVAILABLE, pDrvIF->Board_GetMicroblazeRevID(&Value_UL));
  EXPECT_EQ(DRV_STS_FEATURE_NOT_AVAILABLE, pDrvIF->Board_MicroblazeUpgrade(&Byte_UB, 1));
  EXPECT_EQ(DRV_STS_FEATURE_NOT_AVAILABLE, pDrvIF->IFabInfo_Read(&Value_UL, 1));
  EXPECT_EQ(0u, pDrvIF->IFabInfo_GetSizeInUlong());
  EXPECT_EQ(DRV_STS_SUCCESS, pDrvIF->GetBoardStatus());
  int32_t Degrees_i = 0;
  EXPECT_EQ(DRV_STS_SUCCESS, pDrvIF->GetITemperatureDrvIF()->ITemperatureDrvIF_GetTemperature(&Degrees_i));
  ASSERT_NE(nullptr, pDrvIF->GetAtomicRegisterAccessMngr());
}

// The hardware services' refusals end with one line feed; the driver
// interface answers that no transmit channel has a buffer-size field.
TEST_F(QuarlGDrvIF, HardwareServiceRefusalsAndConstants) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlg"));
  auto pDrvIF = Make();
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(0xFFFFFFFFu, pDrvIF->GetRxPhase(1));
  const std::string Text = Trelvane::Dbg::GetErrorMessage();
  const std::string Line = "Unsupported RX index (00000001h)\n";
  ASSERT_GE(Text.size(), Line.size());
  EXPECT_EQ(Line, Text.substr(Text.size() - Line.size())) << Text;
  EXPECT_EQ(0xFFFFFFFFu, pDrvIF->GetTxCmdBufferSizeIdx(0));
  EXPECT_EQ(0xFFFFFFFFu, pDrvIF->GetTxCmdBufferSizeIdx(11));
}

TEST_F(QuarlGDrvIF, ClosedDeviceHasNoBoardInformation) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlg:removed=1"));
  ASSERT_TRUE(PokeProperty(NODE, 345, 1));
  auto pDrvIF = Make();
  EXPECT_NE(0u, pDrvIF->Board_IsOK());
  EXPECT_EQ(0u, pDrvIF->SupportsSDI());
  EXPECT_EQ(0u, pDrvIF->GetFabInfoDataAddr());
}

} // namespace
