// The board configuration through the public calls on every configurable
// platform but BrennB (BrennB/BrennBConfigurationTest.cpp): the record each
// board writes where its flash keeps it, the board then needing a restart
// and telling the configured model, and the refusals that write nothing.

#include "ZephrinHD.h"
#include "ZephrinHD_Firmware.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/SimTestFixture.h"
#include "sim/control/SimControl.h"
#include "sim/control/SimFirmwareControl.h"
#include "sim/core/SimBoardStore.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

using namespace SkelDrvProtocol_NS;
using namespace BoardProtocol_NS;

namespace {

// Where a board keeps its configuration in the simulated flash 0, and the
// 16-bit words of the record a configuration writes there.
struct RECORD_PLACE {
  uint64_t Offset_ULL;
  uint32_t NbWords_UL;
};
constexpr RECORD_PLACE QUARLC_RECORD{uint64_t{QUARLC_8C_CFG_WORD_ADDRESS} * 2, 4};
constexpr RECORD_PLACE QUARLM_RECORD{uint64_t{QUARLM_BIDIR_INFO_WORD_ADDRESS} * 2, 7};
constexpr RECORD_PLACE QUARLF_RECORD{QUARLF_BOARD_CFG_FLASH_OFFSET, 4};

std::vector<uint16_t> ModelRecord(uint32_t Model_UL) {
  return {static_cast<uint16_t>(Model_UL), static_cast<uint16_t>(Model_UL >> 16),
          static_cast<uint16_t>(BOARD_CFG_SIGNATURE), static_cast<uint16_t>(BOARD_CFG_SIGNATURE >> 16)};
}
// The bi-directional information record: the two values, the third (0) and
// the signature.
std::vector<uint16_t> BiDirRecord(uint16_t First_UW, uint16_t Second_UW) {
  return {First_UW, 0, Second_UW, 0, 0, static_cast<uint16_t>(BIDIR_INFO_SIGNATURE),
          static_cast<uint16_t>(BIDIR_INFO_SIGNATURE >> 16)};
}

} // namespace

class BoardConfigurationTest : public CSimTest {
protected:
  void SetUp() override { ASSERT_EQ(1, ZEPI_Create_ZephrinHD()); }
  void TearDown() override { ZEPI_Destroy_ZephrinHD(); }

  // A set of one board (Node: its device node); its driver index is made
  // unique to the test process.
  void UseBoard(const std::string &Entry, const std::string &Node) {
    mpNamespace_X.reset();
    ASSERT_NO_FATAL_FAILURE(UseBoards(Entry));
    mNode = Node;
    ASSERT_TRUE(SimControl_NS::PokeProperty(mNode, DRVPROP_BOARD_INDEX, static_cast<uint32_t>(getpid()) * 4));
  }
  uint32_t Word(uint32_t Property_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekProperty(mNode, Property_UL, &Value_UL));
    return Value_UL;
  }
  std::vector<uint16_t> Record(RECORD_PLACE Place_X) {
    std::vector<uint16_t> Words_X(Place_X.NbWords_UL);
    EXPECT_TRUE(SimControl_NS::PeekStore(mNode, SimBoardStore_NS::SIM_REGION_FLASH_0,
                                         static_cast<uint32_t>(Place_X.Offset_ULL), Words_X.data(),
                                         static_cast<uint32_t>(Words_X.size() * 2)));
    return Words_X;
  }
  static std::string ModelText(uint32_t Model_UL) { return "ZephrinHD board type " + std::to_string(Model_UL); }

  std::string mNode;
};

// One configuration of each family: the board's own set is
// announced, the configuration's record lands where the board's flash keeps
// it, the board needs a restart (opens refused with 61) and tells the
// configured model. (Each case rewrites one flash block or zone, about half
// a second.)
TEST_F(BoardConfigurationTest, EachFamilyWritesItsRecord) {
  struct CASE {
    const char *pEntry_c, *pNode_c;
    uint32_t Set_UL, Config_UL, Model_UL;
    RECORD_PLACE Place_X;
    std::vector<uint16_t> Record_X;
  };
  const CASE CASES[] = {
      {"quarlc:model=60:rx=4:tx=4", "kavra-quarlc0", 2, 1, 62, QUARLC_RECORD, ModelRecord(62)},
      // ST 2110 TX on an ST 2110 RX board; the IP boards set's TX on a board
      // of that set.
      {"quarlmb:model=64", "kavra-quarlmb0", 5, 3, 65, QUARLM_RECORD, BiDirRecord(0, 4)},
      {"quarlma:model=51", "kavra-quarlma0", 1, 1, 53, QUARLM_RECORD, BiDirRecord(0, 3)},
      {"quarlf:model=79:rx=0:tx=8", "kavra-quarlf0", 4, 2, 84, QUARLF_RECORD, ModelRecord(84)},
  };
  for (const CASE &C : CASES) {
    SCOPED_TRACE(std::string(C.pEntry_c) + " {" + std::to_string(C.Set_UL) + ", " + std::to_string(C.Config_UL) + "}");
    ASSERT_NO_FATAL_FAILURE(UseBoard(C.pEntry_c, C.pNode_c));
    uint32_t Set_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardConfigSet(0, &Set_UL)) << Trelvane::Dbg::GetErrorMessage();
    EXPECT_EQ(C.Set_UL, Set_UL);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardConfig(0, ZEP_BRD_CONFIG{C.Set_UL, C.Config_UL}))
        << Trelvane::Dbg::GetErrorMessage();
    EXPECT_EQ(C.Record_X, Record(C.Place_X));
    EXPECT_EQ(3u, Word(DRVPROP_BOARD_STATE));
    EXPECT_EQ(1u, Word(DRVPROP_CONFIG_CHANGED));
    EXPECT_EQ(C.Model_UL, Word(DRVPROP_BOARD_MODEL));
    void *Board = nullptr;
    EXPECT_EQ(ZEPERR_DEVICENEEDSRESTART, ZEP_OpenBoardHandle(0, &Board, nullptr, 0));
    const char *pModel_c = ZEP_GetBoardModel(0);
    ASSERT_NE(nullptr, pModel_c) << Trelvane::Dbg::GetErrorMessage();
    EXPECT_EQ(ModelText(C.Model_UL), pModel_c);
  }
}

// An 8-channel QuarlC, a QuarlF of a configurable group and a QuarlMb of
// the ST 2110 set run the configuration their record names from the next
// restart on, and open as that model; a configuration only announced (the
// model told, no record written) does not run.
TEST_F(BoardConfigurationTest, TheConfigurationRunsAfterARestart) {
  struct CASE {
    const char *pEntry_c, *pNode_c;
    uint32_t Model_UL, Announced_UL, Set_UL, Config_UL, Runs_UL, BoardType_UL;
  };
  const CASE CASES[] = {
      {"quarlc:model=63:rx=8:tx=0", "kavra-quarlc0", 63, 60, 2, 3, 20, ZEP_BOARDTYPE_3G},
      {"quarlf:model=79:rx=0:tx=8", "kavra-quarlf0", 79, 78, 4, 2, 84, ZEP_BOARDTYPE_12G},
      {"quarlmb:model=64", "kavra-quarlmb0", 64, 65, 5, 3, 65, ZEP_BOARDTYPE_IP},
  };
  for (const CASE &C : CASES) {
    SCOPED_TRACE(C.pEntry_c);
    ASSERT_NO_FATAL_FAILURE(UseBoard(C.pEntry_c, C.pNode_c));
    ASSERT_TRUE(SimControl_NS::PokeProperty(mNode, DRVPROP_BOARD_MODEL, C.Announced_UL));
    ASSERT_TRUE(SimControl_NS::PowerCycle(mNode));
    EXPECT_EQ(C.Model_UL, Word(DRVPROP_BOARD_MODEL));

    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardConfig(0, ZEP_BRD_CONFIG{C.Set_UL, C.Config_UL}))
        << Trelvane::Dbg::GetErrorMessage();
    ASSERT_TRUE(SimControl_NS::PowerCycle(mNode));
    EXPECT_EQ(0u, Word(DRVPROP_BOARD_STATE));
    void *Board = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Board, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
    EXPECT_EQ(ModelText(C.Runs_UL), ZEP_GetBoardModel(0));
    uint32_t Type_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board, ZEP_CORE_BP_BOARD_TYPE, &Type_UL));
    EXPECT_EQ(C.BoardType_UL, Type_UL);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Board));
  }
}

// Refused configurations write nothing and leave the board ready, as the
// model it was: a QuarlC that is no 8-channel board, an index beyond the
// set, another set's configuration (whose model the board would take: a
// QuarlF writes its own group's model for the index but would be told the
// other set's), the IP boards set on an ST 2110 board (it gives no model
// there), and a board whose model offers no set.
TEST_F(BoardConfigurationTest, RefusedConfigurationsWriteNothing) {
  struct CASE {
    const char *pEntry_c, *pNode_c;
    uint32_t Set_UL, Config_UL;
    RECORD_PLACE Place_X;
  };
  const CASE CASES[] = {
      {"quarlc:model=36", "kavra-quarlc0", 2, 0, QUARLC_RECORD},
      {"quarlc:model=60:rx=4:tx=4", "kavra-quarlc0", 2, 4, QUARLC_RECORD},
      {"quarlc:model=60:rx=4:tx=4", "kavra-quarlc0", 3, 0, QUARLC_RECORD},
      {"quarlf:model=79:rx=0:tx=8", "kavra-quarlf0", 3, 2, QUARLF_RECORD},
      {"quarlf:model=95:rx=12:tx=4", "kavra-quarlf0", 7, 2, QUARLF_RECORD},
      {"quarlmb:model=64", "kavra-quarlmb0", 1, 0, QUARLM_RECORD},
      {"quarlmb:model=65", "kavra-quarlmb0", 2, 1, QUARLM_RECORD},
      {"quarlma:model=51", "kavra-quarlma0", 5, 0, QUARLM_RECORD},
      {"quarlma:model=52", "kavra-quarlma0", 5, 4, QUARLM_RECORD},
      {"quarlmb", "kavra-quarlmb0", 5, 2, QUARLM_RECORD},
  };
  for (const CASE &C : CASES) {
    SCOPED_TRACE(std::string(C.pEntry_c) + " {" + std::to_string(C.Set_UL) + ", " + std::to_string(C.Config_UL) + "}");
    ASSERT_NO_FATAL_FAILURE(UseBoard(C.pEntry_c, C.pNode_c));
    const uint32_t Model_UL = Word(DRVPROP_BOARD_MODEL);
    EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_SetBoardConfig(0, ZEP_BRD_CONFIG{C.Set_UL, C.Config_UL}));
    EXPECT_EQ(std::vector<uint16_t>(C.Place_X.NbWords_UL, 0xFFFF), Record(C.Place_X));
    EXPECT_EQ(0u, Word(DRVPROP_BOARD_STATE));
    EXPECT_EQ(0u, Word(DRVPROP_CONFIG_CHANGED));
    EXPECT_EQ(Model_UL, Word(DRVPROP_BOARD_MODEL));
  }
}
