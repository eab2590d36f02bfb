// The QuarlC board through the public calls on its simulated board: it
// opens, answers its capabilities per model from the two feature words, and
// keeps its bidirectional split behind the one-handle rule.

#include "platforms/QuarlC/QuarlCTestFixture.h"

using namespace CQuarlCDrvIF_NS;

namespace {
class QuarlCBoardTest : public QuarlCTest {};
} // namespace

TEST_F(QuarlCBoardTest, CapabilitiesPerModel) {
  // Columns: models 36, 37, 38, 39 (36 also has TICO; 38 and 39 the keyer's
  // advanced configurations).
  const struct {
    const char *pName_c;
    uint32_t Id_UL;
    uint32_t pValue_UL[4];
  } Rows[] = {
      {"genlock circuits", ZEP_CORE_BOARD_CAP_GENLOCK, {2, 2, 2, 2}},
      {"keyer modules", ZEP_KEYER_BOARD_CAP_KEYER, {2, 4, 2, 2}},
      {"advanced keyer input", ZEP_KEYER_BOARD_CAP_ADVANCED_INPUT_CONFIG, {0, 0, 1, 1}},
      {"on-board LTC", ZEP_CORE_BOARD_CAP_LTC_ONBOARD, {0, 0, 1, 1}},
      {"relays", ZEP_CORE_BOARD_CAP_PASSIVE_LOOPBACK, {2, 2, 2, 2}},
      {"watchdog passthrough", ZEP_CORE_BOARD_CAP_WATCHDOG_RXTX_PASSTHROUGH, {1, 1, 1, 1}},
      {"bidirectional", ZEP_CORE_BOARD_CAP_BIDIR, {1, 1, 1, 1}},
      {"HDMI monitoring", ZEP_CORE_BOARD_CAP_HDMI_MONITORING, {0, 0, 0, 0}},
      {"fan", ZEP_CORE_BOARD_CAP_FAN_SPEED_CONTROLLABLE, {1, 1, 1, 1}},
      {"frame decimation", ZEP_CORE_BOARD_CAP_FRAME_DECIMATION, {0, 0, 0, 0}},
      {"thumbnails", ZEP_CORE_BOARD_CAP_THUMBNAILS, {1, 1, 1, 1}},
      {"MRRS", ZEP_CORE_BOARD_CAP_CONTROL_MRRS, {1, 1, 1, 1}},
  };
  for (uint32_t m = 0; m < 4; ++m) {
    const uint32_t Model_UL = 36 + m;
    SCOPED_TRACE(Model_UL);
    ASSERT_NO_FATAL_FAILURE(UseQuarlC("quarlc:model=" + std::to_string(Model_UL)));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    for (const auto &Row : Rows)
      EXPECT_EQ(Row.pValue_UL[m], Capability(Row.Id_UL)) << Row.pName_c;
    uint32_t Type_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_BOARD_TYPE, &Type_UL));
    EXPECT_EQ(7u, Type_UL); // product family 4: 3G with keyer
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(mBoard));
    mBoard = nullptr;
  }
}

TEST_F(QuarlCBoardTest, BidirectionalSplitNeedsTheOnlyHandle) {
  ASSERT_NO_FATAL_FAILURE(UseQuarlC("quarlc:rx=4:tx=4"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  EXPECT_EQ(ZEPERR_SETUPLOCKED, ZEP_SetBiDirCfg(0, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(mBoard));
  mBoard = nullptr;
  // 8 channels: configuration 1 is 7 RX / 1 TX.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetBiDirCfg(0, 1)) << ErrorText();
  EXPECT_EQ(7u, Property(39));
  EXPECT_EQ(1u, Property(40));
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetBiDirCfg(0, 9));
}
