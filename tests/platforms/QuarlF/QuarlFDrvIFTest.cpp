// The QuarlF device driver interface on its simulated device: the device
// information and the order it is read in, the flash zones of each model
// group, the watchdog, temperature, companion card and LTC services.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/SimTestFixture.h"
#include "sim/models/QuarlF/SimQuarlF.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <vector>

using namespace CQuarlFDrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

// Checks the device-wide services of CQuarlFDrvIF on a simulated node. Tests prepare state by
// poking properties and registers, construct the interface through the fixture, call a service and
// then read back its outputs or the node's shadow words and properties. Construction itself reads
// the device information, so whatever it should find must be poked before Make. The request log
// shows which properties were asked for and in what order.
constexpr const char *NODE = "kavra-quarlf0";

class QuarlFDrvIF : public CSimTest {
protected:
  // Returns the interface whether or not the node opened, so a test that relies on an open device
  // checks BoardIsOpened itself. The error text is cleared first so that it holds nothing from an
  // earlier construction.
  std::unique_ptr<CQuarlFDrvIF> Make(uint32_t FamilyIndex_UL = 0, uint8_t Slot_UB = 0) {
    BoardDescription Board_X;
    Board_X.FamilyIndex_UL = FamilyIndex_UL;
    Trelvane::Dbg::ClearErrorMessage();
    return std::make_unique<CQuarlFDrvIF>(
        Board_X, CDriverDescription(QUARLF_DRIVER_NAME, DRV_INTERFACE_VERSION, QUARLF_MODEL_NUMBER, QUARLF_DRIVER_NAME),
        Slot_UB);
  }
  uint32_t Shadow(uint32_t Index_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(PeekShadowRegister(NODE, Index_UL, &Value_UL));
    return Value_UL;
  }
  uint32_t Property(uint32_t Index_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(PeekProperty(NODE, Index_UL, &Value_UL));
    return Value_UL;
  }
};

TEST_F(QuarlFDrvIF, ReadsTheDeviceInformationInItsOrder) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf:rx=4:tx=2:model=100"));
  // Two properties form one 64-bit value, and 354 is the high half: 0x11223344 and 0x55667788 read
  // as 0x1122334455667788.
  ASSERT_TRUE(PokeProperty(NODE, 354, 0x11223344));
  ASSERT_TRUE(PokeProperty(NODE, 355, 0x55667788));
  ASSERT_TRUE(PokeProperty(NODE, 367, 0x21));
  // Empties the log just before construction, so that the pokes and the board setup do not appear
  // in the order checked below.
  ClearRequestLog();
  auto pDrvIF = Make(0, 1);
  ASSERT_EQ(1u, pDrvIF->BoardIsOpened());
  const QUARLF_DEVICE_INFO &Info_X = pDrvIF->GetDeviceInfo();
  EXPECT_EQ(SimQuarlF_NS::PRODUCT_FAMILY, Info_X.ProductFamily_UL);
  // Model 100 runs the firmware the kernel driver expects of it.
  EXPECT_EQ(0x2509111Au, Info_X.FpgaVersion_UL);
  EXPECT_EQ(4u, Info_X.NbPhysicalRx_UB);
  EXPECT_EQ(2u, Info_X.NbPhysicalTx_UB);
  EXPECT_EQ(4u, Info_X.NbLogicalRx_UB);
  EXPECT_EQ(2u, Info_X.NbLogicalTx_UB);
  EXPECT_EQ(0x1122334455667788ull, Info_X.Word354_355_ULL);
  // The capability words the kernel's identification declares for model 100.
  EXPECT_EQ(0xFF1F0305u, Info_X.CapabilitiesA_UL);
  EXPECT_EQ(0xAEADE240u, Info_X.CapabilitiesB_UL);
  EXPECT_EQ(100u, Info_X.BoardModel_UL);
  EXPECT_EQ(0x21u, Info_X.ChannelOffsets_UB);
  EXPECT_EQ(1u, pDrvIF->GetDeviceSlot());
  EXPECT_EQ(256u, pDrvIF->GetDmaPaddingSize());
  EXPECT_EQ(4096u, pDrvIF->GetBufferPaddingSize());
  EXPECT_EQ(0x1FD0000u, pDrvIF->GetFabInfoDataAddr());
  EXPECT_EQ(1u, CQuarlFDrvIF::GetNbBoard());

  // After what the base reads when the node opens, the device information
  // is asked in its own order.
  std::vector<uint32_t> Asked_X;
  for (const CSimRequestLogEntry &Entry_X : RequestLog())
    if (Entry_X.Code_UL == IOCTL_DRIVER_PROPERTY)
      Asked_X.push_back(Entry_X.pWord_UL[2]);
  const std::vector<uint32_t> Order_X = {352, 353, 39, 40, 174, 175, 364, 354, 355, 358, 363, 359, 360, 361, 10, 365, 367};
  // The search wants the whole sequence without a gap. Reads before or after it are allowed, but
  // an extra read in the middle, or two swapped ones, fails the test.
  auto It = std::search(Asked_X.begin(), Asked_X.end(), Order_X.begin(), Order_X.end());
  EXPECT_NE(Asked_X.end(), It) << ::testing::PrintToString(Asked_X);
}

TEST_F(QuarlFDrvIF, FlashZonesFollowTheModelGroup) {
  struct Case {
    uint32_t Model_UL;
    uint32_t Zone_UL;
    uint32_t Size_UL; // 0: not declared
  } pCase_X[] = {
      {100, 0, 0xFB0000},  {100, 1, 0xFA0000},  {100, 10, 0xFA0000}, {100, 2, 0},
      {100, 12, 0x10000},  {100, 15, 0x10000},  {100, 3, 0x10000},   {97, 1, 0xFA0000},
      {7, 1, 0xFB0000},    {7, 10, 0xFB0000},   {7, 2, 0x90000},     {7, 12, 0},
      {7, 11, 0x10000},    {7, 3, 0x10000},
  };
  // Models 100 and 97 share a size for zone 1 and model 7 has a larger one. Zone 2 exists only for
  // model 7 and zone 12 only for model 100 in this table; an undeclared zone reports size 0.
  for (const Case &Case_X : pCase_X) {
    SCOPED_TRACE(::testing::Message() << "model " << Case_X.Model_UL << " zone " << Case_X.Zone_UL);
    mpNamespace_X.reset(); // the next one has the same name
    ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf:model=" + std::to_string(Case_X.Model_UL)));
    auto pDrvIF = Make();
    EXPECT_EQ(Case_X.Size_UL, pDrvIF->IFlash_GetFlashZoneSize(static_cast<_FLASH_ZONE_TYPE>(Case_X.Zone_UL)));
  }
}

TEST_F(QuarlFDrvIF, NodeThatDoesNotOpenReadsNothing) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf:removed=1"));
  ClearRequestLog();
  auto pDrvIF = Make();
  EXPECT_EQ(0u, pDrvIF->BoardIsOpened());
  EXPECT_EQ(0u, pDrvIF->GetDeviceInfo().BoardModel_UL);
  // With the node closed, the constructor must not ask for any property; the model and the zone
  // sizes then stay 0.
  EXPECT_EQ(0u, CountRequests(IOCTL_DRIVER_PROPERTY));
  EXPECT_EQ(0u, pDrvIF->IFlash_GetFlashZoneSize(FLASH_ZONE_FIRMWARE_0));
  // An upgrade on it is refused, never run without its mutex.
  uint8_t Image_UB[16] = {};
  EXPECT_EQ(10u, pDrvIF->Board_FpgaFirmwareUpgrade(1, Image_UB, sizeof(Image_UB), nullptr));
}

TEST_F(QuarlFDrvIF, WatchdogProgramsTicksModeAndClearsTheTrigger) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf"));
  auto pDrvIF = Make();
  // Set by hand so that the enable below has a trigger to clear.
  ASSERT_TRUE(PokeProperty(NODE, QUARLF_PROP_WATCHDOG_TRIGGERED, 1));
  uint32_t Triggered_UL = 0;
  ASSERT_EQ(0u, pDrvIF->Board_WatchdogHasTriggered(&Triggered_UL));
  EXPECT_EQ(1u, Triggered_UL);

  ASSERT_EQ(0u, pDrvIF->Board_WatchdogEnable(30000, 0));
  // The counter runs at 15625 ticks per millisecond: 30000 * 15625 = 468750000. The mode bits
  // share the word with the count, and reading the period back must return 30000 without them.
  EXPECT_EQ(468750000u | QUARLF_WATCHDOG_TRISTATE | QUARLF_WATCHDOG_ENABLE, Shadow(QUARLF_SHADOW_WATCHDOG));
  EXPECT_EQ(0u, Property(QUARLF_PROP_WATCHDOG_TRIGGERED));
  uint32_t PeriodMs_UL = 0;
  ASSERT_EQ(0u, pDrvIF->Board_WatchdogTimerRegister(&PeriodMs_UL));
  EXPECT_EQ(30000u, PeriodMs_UL);

  // With the RX-TX passthrough the TX outputs are not tri-stated.
  ASSERT_EQ(0u, pDrvIF->Board_WatchdogEnable(1, 1));
  EXPECT_EQ(15625u | QUARLF_WATCHDOG_ENABLE, Shadow(QUARLF_SHADOW_WATCHDOG));
  // A period beyond the field saturates it instead of setting the mode bits.
  ASSERT_EQ(0u, pDrvIF->Board_WatchdogEnable(100000, 1));
  EXPECT_EQ(QUARLF_WATCHDOG_COUNT_MASK | QUARLF_WATCHDOG_ENABLE, Shadow(QUARLF_SHADOW_WATCHDOG));

  ASSERT_TRUE(PokeProperty(NODE, QUARLF_PROP_WATCHDOG_TRIGGERED, 1));
  ASSERT_EQ(0u, pDrvIF->Board_WatchdogArm());
  // Arming must not leave the rearm bit set in the shadow word, and it clears the trigger property
  // as enabling does.
  EXPECT_EQ(0u, Shadow(QUARLF_SHADOW_WATCHDOG) & QUARLF_WATCHDOG_REARM);
  EXPECT_EQ(0u, Property(QUARLF_PROP_WATCHDOG_TRIGGERED));
  ASSERT_EQ(0u, pDrvIF->Board_WatchdogDisable());
  // Disabling clears the whole word, the count included, so a later start has to give the period
  // again.
  EXPECT_EQ(0u, Shadow(QUARLF_SHADOW_WATCHDOG));
  EXPECT_EQ(3u, pDrvIF->Board_WatchdogTimerRegister(nullptr));
  EXPECT_EQ(3u, pDrvIF->Board_WatchdogHasTriggered(nullptr));
}

TEST_F(QuarlFDrvIF, TemperatureCompanionCardAndTimecode) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf:ltc=25"));
  auto pDrvIF = Make();
  int32_t Celsius_i = 0;
  ASSERT_EQ(0u, pDrvIF->Board_GetTemperature(&Celsius_i));
  EXPECT_EQ(94, Celsius_i);
  // A null output is accepted here and returns 0, unlike the companion card, timecode and watchdog
  // queries, which answer 3.
  EXPECT_EQ(0u, pDrvIF->Board_GetTemperature(nullptr));
  EXPECT_EQ(-273, CQuarlFDrvIF::TemperatureOfCode(0));
  // Only the low ten bits count: 0xFEF0 & 0x3FF = 0x2F0, the code for 94 degrees.
  EXPECT_EQ(94, CQuarlFDrvIF::TemperatureOfCode(0xFC00 | 0x2F0)); // bits above 9 are not the code

  int32_t Present_i = -1;
  ASSERT_EQ(0u, pDrvIF->Board_DetectCompanionCard(0, &Present_i));
  EXPECT_EQ(1, Present_i);
  // Presence is read from this register at each call, so clearing it changes the answer of the
  // same interface object.
  ASSERT_TRUE(PokeRegister(NODE, 1, QUARLF_REG_GSTS, 0));
  ASSERT_EQ(0u, pDrvIF->Board_DetectCompanionCard(0, &Present_i));
  EXPECT_EQ(0, Present_i);
  EXPECT_EQ(3u, pDrvIF->Board_DetectCompanionCard(1, &Present_i));
  EXPECT_EQ(3u, pDrvIF->Board_DetectCompanionCard(0, nullptr));

  int32_t Locked_i = -1;
  float Rate_f = 0;
  uint64_t Timecode_ULL = 0;
  ASSERT_EQ(0u, pDrvIF->Board_GetTimeCode(&Locked_i, &Rate_f, &Timecode_ULL));
  EXPECT_EQ(1, Locked_i);
  EXPECT_EQ(25.0f, Rate_f);
  EXPECT_EQ(3u, pDrvIF->Board_GetTimeCode(&Locked_i, nullptr, &Timecode_ULL));
}

TEST_F(QuarlFDrvIF, TimecodeWithoutARateCodeIsAFailureThatKeepsTheRate) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf"));
  auto pDrvIF = Make();
  int32_t Locked_i = -1;
  // A value that is no timecode rate shows whether the failed call wrote to it. The lock state is
  // still written, going from -1 to 0.
  float Rate_f = 12.5f;
  uint64_t Timecode_ULL = 0;
  EXPECT_EQ(10u, pDrvIF->Board_GetTimeCode(&Locked_i, &Rate_f, &Timecode_ULL));
  EXPECT_EQ(12.5f, Rate_f);
  EXPECT_EQ(0, Locked_i);
}

TEST_F(QuarlFDrvIF, NoSoftProcessor) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf"));
  auto pDrvIF = Make();
  uint32_t Revision_UL = 0;
  // Both soft processor calls return 7, a different code from the 3 of a bad argument, even though
  // the upgrade is given a null image.
  EXPECT_EQ(7u, pDrvIF->Board_GetMicroblazeRevID(&Revision_UL));
  EXPECT_EQ(7u, pDrvIF->Board_MicroblazeUpgrade(nullptr, 0));
}

} // namespace
