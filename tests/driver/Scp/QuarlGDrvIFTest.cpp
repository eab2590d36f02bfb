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

// The board-level system-controller services go through the SDI
// sub-interface's controller, on a board without SDI through the HDMI one;
// every flash zone gets the boundaries of its two properties.
TEST_F(QuarlGDrvIF, SystemControllerOfTheSubInterfacesAndItsFlashZones) {
  struct CASE {
    uint32_t Sdi_UL, Hdmi_UL;
  };
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlg"));
  // Boundaries far apart enough that no two zones share a size.
  for (uint32_t Property_UL = 354; Property_UL <= 371; ++Property_UL)
    ASSERT_TRUE(PokeProperty(NODE, Property_UL, (Property_UL - 350) * (Property_UL - 350) * 0x1000));
  for (const CASE &C_X : {CASE{1, 1}, CASE{1, 0}, CASE{0, 1}}) {
    SCOPED_TRACE(testing::Message() << "SDI " << C_X.Sdi_UL << " HDMI " << C_X.Hdmi_UL);
    ASSERT_TRUE(PokeProperty(NODE, 345, C_X.Sdi_UL));
    ASSERT_TRUE(PokeProperty(NODE, 350, C_X.Hdmi_UL));
    auto pDrvIF = Make();
    ASSERT_EQ(C_X.Sdi_UL != 0, pDrvIF->GetQuarlGSdiDrvIF() != nullptr);
    ASSERT_EQ(C_X.Hdmi_UL != 0, pDrvIF->GetQuarlGDvDrvIF() != nullptr);
    CScpIF *pScp_X = C_X.Sdi_UL ? static_cast<CScpIF *>(&pDrvIF->GetQuarlGSdiDrvIF()->GetScp())
                                : &pDrvIF->GetQuarlGDvDrvIF()->GetScp();
    EXPECT_EQ(pScp_X, pDrvIF->GetScpDrvIF());
    EXPECT_EQ(static_cast<IFlash *>(pScp_X), pDrvIF->GetIFlash());
    EXPECT_EQ(static_cast<IFirmware *>(pScp_X), pDrvIF->GetIFirmware());
    EXPECT_EQ(static_cast<IBoardIdentification *>(pScp_X), pDrvIF->GetIBoardIdentification());
    const struct {
      uint32_t Zone_UL, First_UL, Second_UL;
    } ZONES[] = {{0, 354, 355},  {1, 358, 359}, {2, 362, 369}, {6, 370, 371}, {11, 363, 364},
                 {3, 365, 366},  {8, 367, 368}, {12, 356, 357}, {13, 360, 361}};
    for (const auto &Z_X : ZONES) {
      const uint32_t First_UL = (Z_X.First_UL - 350) * (Z_X.First_UL - 350) * 0x1000;
      const uint32_t Second_UL = (Z_X.Second_UL - 350) * (Z_X.Second_UL - 350) * 0x1000;
      EXPECT_EQ(Second_UL - First_UL, pDrvIF->IFlash_GetFlashZoneSize(static_cast<_FLASH_ZONE_TYPE>(Z_X.Zone_UL)))
          << "zone " << Z_X.Zone_UL;
    }
  }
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
