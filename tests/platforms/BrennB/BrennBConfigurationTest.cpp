// The configurable BrennB models (75 and 76) through the public calls: a
// board configuration is written to the board's flash, the board then needs
// a restart, and after the restart it runs the model the configuration
// names.

#include "platforms/BrennB/BrennBTestFixture.h"

#include "ZephrinHD_Firmware.h"
#include "sim/control/SimFirmwareControl.h"
#include "sim/core/SimBoardStore.h"
#include "sim/models/BrennB/SimBrennB.h"

#include <string>

using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t ZENTO_12G_SET = 6;

uint32_t Word(const std::string &Node, uint32_t Index_UL) {
  uint32_t Value_UL = 0xDEADBEEF;
  EXPECT_TRUE(SimControl_NS::PeekProperty(Node, Index_UL, &Value_UL));
  return Value_UL;
}

// The board configuration record as the board's flash holds it.
std::pair<uint32_t, uint32_t> FlashRecord(const std::string &Node) {
  uint32_t pRecord_UL[2] = {};
  EXPECT_TRUE(SimControl_NS::PeekStore(Node, SimBoardStore_NS::SIM_REGION_FLASH_0,
                                       SimBrennB_NS::BOARD_CFG_FLASH_OFFSET, pRecord_UL, sizeof(pRecord_UL)));
  return {pRecord_UL[0], pRecord_UL[1]};
}

std::string ModelText(uint32_t Model_UL) { return "ZephrinHD board type " + std::to_string(Model_UL); }

} // namespace

class BrennBConfiguration : public BrennBTest {};

// Each model takes the other's configuration: the write leaves the board
// needing a restart (opens refused with 61) while it already tells the
// model the configuration names; the restart runs it, and the board opens.
// (Writing the record rewrites a 64 KB flash sector, 0.6 s a case; the
// variant sweep carries frames on both models.)
TEST_F(BrennBConfiguration, AConfigurationRunsFromTheNextRestart) {
  struct CASE {
    uint32_t Model_UL, Config_UL, Runs_UL;
  };
  for (CASE C : {CASE{75, 1, 76}, CASE{76, 0, 75}}) {
    SCOPED_TRACE("model " + std::to_string(C.Model_UL) + ", configuration " + std::to_string(C.Config_UL));
    ASSERT_NO_FATAL_FAILURE(UseSet("brennb:model=" + std::to_string(C.Model_UL)));
    uint32_t Set_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardConfigSet(0, &Set_UL)) << ErrorText();
    EXPECT_EQ(ZENTO_12G_SET, Set_UL);
    // Without a configuration written a restart changes nothing.
    ASSERT_TRUE(SimControl_NS::PowerCycle(Node()));
    EXPECT_EQ(C.Model_UL, Word(Node(), DRVPROP_BOARD_MODEL));

    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardConfig(0, ZEP_BRD_CONFIG{ZENTO_12G_SET, C.Config_UL})) << ErrorText();
    EXPECT_EQ((std::pair<uint32_t, uint32_t>{C.Runs_UL, BoardProtocol_NS::BOARD_CFG_SIGNATURE}), FlashRecord(Node()));
    EXPECT_EQ(3u, Word(Node(), DRVPROP_BOARD_STATE));
    EXPECT_EQ(1u, Word(Node(), DRVPROP_CONFIG_CHANGED));
    void *Board = nullptr;
    EXPECT_EQ(ZEPERR_DEVICENEEDSRESTART, ZEP_OpenBoardHandle(0, &Board, nullptr, 0));
    const char *pModel_c = ZEP_GetBoardModel(0);
    ASSERT_NE(nullptr, pModel_c) << ErrorText();
    EXPECT_EQ(ModelText(C.Runs_UL), pModel_c);

    ASSERT_TRUE(SimControl_NS::PowerCycle(Node()));
    EXPECT_EQ(0u, Word(Node(), DRVPROP_BOARD_STATE));
    pModel_c = ZEP_GetBoardModel(0);
    ASSERT_NE(nullptr, pModel_c) << ErrorText();
    EXPECT_EQ(ModelText(C.Runs_UL), pModel_c);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardConfigSet(0, &Set_UL)) << ErrorText();
    EXPECT_EQ(ZENTO_12G_SET, Set_UL);
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    CloseBoard();
  }
}

// Refused configurations write nothing and leave the board ready, as the
// model it was: an index beyond the set's two, a configuration of another
// set (the 3G 8C set's index 1 would make it a model 62), a board model that
// takes none, and any handle open.
TEST_F(BrennBConfiguration, RefusedConfigurationsWriteNothing) {
  struct CASE {
    const char *pBoards_c;
    uint32_t Set_UL, Config_UL;
    bool HandleOpen_B;
    uint32_t Error_UL;
  };
  constexpr uint32_t SET_3G_8C = 2;
  for (CASE C : {CASE{"brennb:model=75", ZENTO_12G_SET, 2, false, ZEPERR_BADCONFIG},
                 CASE{"brennb:model=75", SET_3G_8C, 1, false, ZEPERR_BADCONFIG},
                 CASE{"brennb:model=76", SET_3G_8C, 0, false, ZEPERR_BADCONFIG},
                 CASE{"brennb", ZENTO_12G_SET, 1, false, ZEPERR_BADCONFIG},
                 CASE{"brennb:model=76", ZENTO_12G_SET, 0, true, ZEPERR_RESOURCELOCKED}}) {
    SCOPED_TRACE(std::string(C.pBoards_c) + ", set " + std::to_string(C.Set_UL) + ", configuration " +
                 std::to_string(C.Config_UL));
    ASSERT_NO_FATAL_FAILURE(UseSet(C.pBoards_c));
    const uint32_t Model_UL = Word(Node(), DRVPROP_BOARD_MODEL);
    if (C.HandleOpen_B) {
      ASSERT_NO_FATAL_FAILURE(OpenBoard());
    }
    EXPECT_EQ(C.Error_UL, ZEP_SetBoardConfig(0, ZEP_BRD_CONFIG{C.Set_UL, C.Config_UL}));
    EXPECT_EQ(0xFFFFFFFFu, FlashRecord(Node()).second);
    EXPECT_EQ(0u, Word(Node(), DRVPROP_BOARD_STATE));
    EXPECT_EQ(0u, Word(Node(), DRVPROP_CONFIG_CHANGED));
    EXPECT_EQ(Model_UL, Word(Node(), DRVPROP_BOARD_MODEL));
    if (C.HandleOpen_B)
      CloseBoard();
  }
}
