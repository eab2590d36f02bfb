// The board factory's numbering, the library object, the PCIe location and
// the 27 MHz time of a board.

#include "board/BoardTestFixture.h"
#include "core/Api/Api.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Board/BoardFactory.h"
#include "core/Boards/BrennA/BrennADisplayPortBoard.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include "Repository/Dbg/ErrorStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>

namespace board_parts_test {

namespace {
// Copies the message without clearing it, so a test may read the same text more than once.
std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }
} // namespace

class BoardFactoryTest : public CSimTest {};

// The numbering follows the factory's family order and not the order of the cards: brenna-dp is
// named first below, yet its board gets number 3.
TEST_F(BoardFactoryTest, BoardsAreNumberedAcrossTheFamiliesInFactoryOrder) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("brenna-dp,quarlk,quarlc,quarlk,gwy"));
  CBoardFactory::BoardList_T List = CBoardFactory::Instance().ListBoards();
  // Five cards are named, but the gateway does not count as a board here.
  ASSERT_EQ(4u, List.size());
  // The global index is the family's first index plus the index within the family: the second
  // QuarlK is 0 + 1 = 1, and QuarlC, whose family starts at 2, is 2 + 0 = 2.
  const struct {
    const char *pFamily_c;
    uint32_t FirstIndex_UL;
    uint32_t FamilyIndex_UL;
  } EXPECTED[] = {{"QuarlK", 0, 0}, {"QuarlK", 0, 1}, {"QuarlC", 2, 0}, {"BrennA DisplayPort", 3, 0}};
  for (uint32_t i = 0; i < 4; ++i) {
    const auto &Entry = List.at(i);
    EXPECT_STREQ(EXPECTED[i].pFamily_c, Entry.first->pFamilyName_c) << i;
    EXPECT_EQ(i, Entry.second.GlobalIndex_UL);
    EXPECT_EQ(EXPECTED[i].FirstIndex_UL, Entry.second.FamilyFirstIndex_UL) << i;
    EXPECT_EQ(EXPECTED[i].FamilyIndex_UL, Entry.second.FamilyIndex_UL) << i;
    EXPECT_EQ(104u, Entry.second.DescriptorWord_UL);
    EXPECT_TRUE(Entry.second.Name_st.empty());
    EXPECT_EQ(1u, Entry.second.DescriptorValue_ULL);
  }
  EXPECT_EQ(13u, CBoardFactory::Instance().Entries().size());
  // The gateway is numbered apart, by the gateway factory.
  EXPECT_EQ(1u, CGatewayFactory::Instance().ListBoards().size());

  std::unique_ptr<CBoard> pBoard;
  // With four boards, index 4 is the first one past the end; the pointer must stay null.
  EXPECT_EQ(ZEPERR_NOTFOUND, CBoardFactory::Instance().CreateBoardInstance(4, &pBoard));
  EXPECT_EQ(nullptr, pBoard);
  // Clears the text of the refusal just provoked, so that a failure of the next step prints its
  // own reason.
  Trelvane::Dbg::ClearErrorMessage();
  // Board 3 is the DisplayPort board: its family's class, not yet opened.
  ASSERT_EQ(ZEPERR_NOERROR, CBoardFactory::Instance().CreateBoardInstance(3, &pBoard)) << ErrorText();
  // The cast gives null unless the factory built the DisplayPort family's own class.
  EXPECT_NE(nullptr, dynamic_cast<CBrennADisplayPortBoard *>(pBoard.get()));
}

// With only a gateway fitted, even index 0 is refused.
TEST_F(BoardFactoryTest, NoBoardAtAll) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("gwy"));
  EXPECT_TRUE(CBoardFactory::Instance().ListBoards().empty());
  std::unique_ptr<CBoard> pBoard;
  EXPECT_EQ(ZEPERR_NOTFOUND, CBoardFactory::Instance().CreateBoardInstance(0, &pBoard));
}

TEST_F(BoardFactoryTest, LibraryObjectOpensByGlobalIndex) {
  // Drivers of another interface version: every open stops there.
  ASSERT_NO_FATAL_FAILURE(UseBoards("brenna-dp:ifversion=1,brenna-dp:ifversion=1"));
  CApi Api;
  ASSERT_TRUE(Api.InitializeLibrary()) << ErrorText();
  // The gateway count starts at 9, so the 0 expected below must be written by the call.
  uint32_t Version_UL = 0, Count_UL = 0, Gateways_UL = 9;
  EXPECT_EQ(ZEPERR_NOERROR, Api.GetApiInfo(&Version_UL, &Count_UL, &Gateways_UL));
  EXPECT_EQ(0x06200001u, Version_UL);
  EXPECT_EQ(2u, Count_UL);
  EXPECT_EQ(0u, Gateways_UL);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Api.GetApiInfo(nullptr, nullptr, nullptr));

  // A deliberately wrong, non-null pointer that must never be used: the failed call below has to
  // replace it with null.
  CBoard *pBoard = reinterpret_cast<CBoard *>(this);
  EXPECT_EQ(ZEPERR_NOTFOUND, Api.CreateBoard(2, &pBoard, nullptr, 0, nullptr, 0, 0));
  EXPECT_EQ(nullptr, pBoard);
  EXPECT_NE(std::string::npos, ErrorText().find("pBrd_O is NULL"));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Api.CreateBoard(0, nullptr, nullptr, 0, nullptr, 0, 0));
  // Index 1 exists, so the open gets as far as the interface version check. In this test the
  // mismatch code is the sign that a board was found and tried.
  EXPECT_EQ(ZEPERR_LIBRARYMISMATCH, Api.CreateBoard(1, &pBoard, nullptr, 0, nullptr, 0, 0));
  // Neither the unknown index nor the mismatched board may leave an open board counted.
  EXPECT_EQ(0u, Api.GetNbOpenBoards());

  // This process's own upgrade: other opens are refused unless they ignore it.
  EXPECT_EQ(ZEPERR_NOERROR, Api.SetupUpgradeProgressStatus());
  EXPECT_EQ(1u, Api.GetUpgradeProgressStatus());
  // A second setup is refused, not counted, so the single clear below ends the upgrade.
  EXPECT_EQ(ZEPERR_FWUPDATEINPROGRESS, Api.SetupUpgradeProgressStatus());
  EXPECT_EQ(ZEPERR_FWUPDATEINPROGRESS, Api.CreateBoard(0, &pBoard, nullptr, 0, nullptr, 0, 0));
  // The last argument, 1, makes the open ignore the upgrade. It then fails at the version check as
  // before, which shows that it went past the upgrade check.
  EXPECT_EQ(ZEPERR_LIBRARYMISMATCH, Api.CreateBoard(0, &pBoard, nullptr, 0, nullptr, 0, 1));
  EXPECT_EQ(ZEPERR_NOERROR, Api.ClearUpgradeProgressStatus());
  EXPECT_EQ(0u, Api.GetUpgradeProgressStatus());
  Api.TerminateLibrary();
}

// The upgrade and protection bookkeeping is traced: each call writes its
// entering line and its exiting line, the result with it where it has one.
TEST_F(BoardFactoryTest, UpgradeBookkeepingWritesItsEnteringAndExitingLines) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("brenna-dp"));
  CApi Api;
  ASSERT_TRUE(Api.InitializeLibrary()) << ErrorText();
  // Call returns nothing, so a result can be seen only in the trace, through the pExit_c text.
  struct Case {
    const char *pName_c;
    std::function<void()> Call;
    const char *pExit_c;
  };
  // The order matters, as the entries share one Api: the second setup is refused with 3e only
  // because the first is still in force, and the clear then ends it. The unlock has no result, so
  // its exiting line ends right after the blank.
  const Case Cases[] = {
      {"SetupUpgradeProgressStatus", [&] { Api.SetupUpgradeProgressStatus(); }, "<-- Exiting Return_E=00000000h"},
      {"SetupUpgradeProgressStatus", [&] { Api.SetupUpgradeProgressStatus(); }, "<-- Exiting Return_E=0000003eh"},
      {"ClearUpgradeProgressStatus", [&] { Api.ClearUpgradeProgressStatus(); }, "<-- Exiting Return_E=00000000h"},
      {"FWUpdateProtectionLock", [&] { Api.FWUpdateProtectionLock(); }, "<-- Exiting Return_E=00000000h"},
      {"FWUpdateProtectionUnlock", [&] { Api.FWUpdateProtectionUnlock(); }, "<-- Exiting \n"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.pName_c);
    // Tracing is switched on just for the call and off again before the checks, so the captured
    // text holds that one call's lines.
    GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
    StderrCapture Capture;
    C.Call();
    const std::string Trace = Capture.Take();
    GL_DbgMask_UL = 0;
    // The name and the two lines are searched for separately; their order in the trace is not
    // checked.
    EXPECT_NE(std::string::npos, Trace.find(std::string("[") + C.pName_c + "] ")) << Trace;
    EXPECT_NE(std::string::npos, Trace.find("--> Entering ")) << Trace;
    EXPECT_NE(std::string::npos, Trace.find(C.pExit_c)) << Trace;
  }
  Api.TerminateLibrary();
}

TEST(LibraryObject, CreatedOnceAndDestroyed) {
  ASSERT_EQ(nullptr, GL_pApi_O); // the unit tests link no load hook
  // The answer is 1 when the object is made and 0 when there already is one; in the second case
  // the existing object must stay in place.
  EXPECT_EQ(1, ZEPI_Create_ZephrinHD());
  CApi *pFirst = GL_pApi_O;
  ASSERT_NE(nullptr, pFirst);
  EXPECT_EQ(0, ZEPI_Create_ZephrinHD());
  EXPECT_EQ(pFirst, GL_pApi_O);
  ZEPI_Destroy_ZephrinHD();
  EXPECT_EQ(nullptr, GL_pApi_O);
  // A second destroy meets a null pointer and must simply return.
  ZEPI_Destroy_ZephrinHD();
}

TEST(BoardPCIeLocation, NumaNodeFromTheBusOfTheIdentificationText) {
  GL_DbgMask_UL = 0;
  TempDir Dir;
  // The slash at the end is needed because device names are appended directly to this text.
  const std::string Devices = Dir.Path() + "/";
  // Makes a device directory with its numa_node file, as sysfs has them, so the lookup can run on
  // invented devices. The fatal check inside is allowed because the lambda returns nothing.
  auto AddDevice = [&](const std::string &Name, const std::string &Node) {
    ASSERT_EQ(0, mkdir((Devices + Name).c_str(), 0755));
    Dir.Write(Name + "/numa_node", Node + "\n");
  };
  AddDevice("0000:1d:00.0", "1");
  AddDevice("0000:0f:00.3", "-1");
  AddDevice("0000:0e:00.0", "5");
  // This is the only entry for bus 0x20, so the lookup for that bus must give -1; an answer of 7
  // would mean the malformed name was accepted.
  AddDevice("0000:20:1x.0", "7"); // not a device name
  // The bus is the second field plus 1 plus the third, all in hexadecimal: "03-0c-01" gives 0x0c +
  // 1 + 0x01 = 0x0e, so node 5. The first field does not enter the sum. An answer of -1 covers
  // both an unknown node and a failed search.
  const struct {
    const char *pId_c;
    int32_t Node_i;
  } CASES[] = {
      {"00-1c-00", 1},  // bus 0x1c + 1 + 0
      {"00-00-0e", -1}, // bus 0x0f, written "0f": its node is unknown
      {"03-0c-01", 5},  // bus 0x0e
      {"00-1f-00", -1}, // no device on bus 0x20
      {"1c-0", -1},     // too short: sysfs is not read
      {"00-zz-00", -1},
  };
  for (const auto &One : CASES)
    EXPECT_EQ(One.Node_i, CBoard::GetNUMANodeFromDir(Devices.c_str(), One.pId_c)) << One.pId_c;
  // The search gives the full path of the numa_node file, or an empty text when no device is on
  // that bus.
  EXPECT_EQ(Devices + "0000:1d:00.0/numa_node", CBoard::FindPCIeFileSysPathInDir(Devices.c_str(), 0x1d));
  EXPECT_EQ("", CBoard::FindPCIeFileSysPathInDir(Devices.c_str(), 0x1e));

  // Emptied first, because the last check below wants the new line at the very start of the text.
  Trelvane::Dbg::ClearErrorMessage();
  {
    // The line names the search, also when the node lookup runs it.
    const Trelvane::Dbg::COperationScope Scope_O("GetNUMANode");
    EXPECT_EQ(-1, CBoard::GetNUMANodeFromDir("/nonexistent-pci-devices/", "00-1c-00"));
  }
  EXPECT_NE(std::string::npos,
            ErrorText().find("Could not open PCI device directory: /nonexistent-pci-devices/"));
  // Searching backwards from position 0 can match only there, so a result of 0 means that the text
  // starts with this name and not with the outer GetNUMANode.
  EXPECT_EQ(0u, ErrorText().rfind("[FindPCIeFileSysPath] ", 0)) << ErrorText();
}

// The 27 MHz time of a board through the exported calls, on the test board's
// handle.
TEST_F(CBoardTest, Board27MhzTimeIsRoundedWithoutOverflow) {
  CTestBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  // The LL suffix makes the whole product 64-bit; a year is 31536000 seconds.
  const int64_t YEAR_S = 365LL * 24 * 3600;
  // The expected time is the ticks times 27 MHz divided by the frequency, with halves rounded up:
  // 148500000 ticks at 148.5 MHz are one second, so 27000000. A frequency of 0 gives time 0
  // without an error, so it must not be used as a divisor.
  const struct {
    int64_t Time_LL;
    uint32_t Frequency_UL;
    int64_t Expected_LL;
  } CASES[] = {
      {123456789, 27000000, 123456789},
      {148500000, 148500000, 27000000},
      // Far beyond the 64-bit product of t x 27 MHz (some 38 minutes).
      {148500000LL * YEAR_S, 148500000, 27000000LL * YEAR_S},
      {11, 54000000, 6}, // 5.5 rounds up
      {10, 54000000, 5},
      {5000, 0, 0},
  };
  for (const auto &One : CASES) {
    Board.mTime_LL = One.Time_LL;
    Board.mFrequency_UL = One.Frequency_UL;
    // Starts at a value that no case expects, so the case expecting 0 also proves that the time
    // was written.
    int64_t Time_LL = -7;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoard27MhzTime(Board.GetHandle(), &Time_LL));
    EXPECT_EQ(One.Expected_LL, Time_LL) << One.Time_LL << " at " << One.Frequency_UL;
  }
  // A failing board leaves the time as the board gave it.
  Board.mTimeError_UL = ZEPERR_OPERATIONFAILED;
  Board.mTime_LL = 1000;
  Board.mFrequency_UL = 54000000;
  int64_t Time_LL = 0;
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_GetBoard27MhzTime(Board.GetHandle(), &Time_LL));
  // Converted, 1000 ticks at 54 MHz would be 500; the 1000 shows that the conversion is left out
  // on failure.
  EXPECT_EQ(1000, Time_LL);
  // Null out pointers answer 7 before the board is asked.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetBoard27MhzTime(Board.GetHandle(), nullptr));
  uint32_t Frequency_UL = 0;
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetBoardHardwareTimestamp(Board.GetHandle(), nullptr, &Frequency_UL));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GetBoard27MhzTime(nullptr, &Time_LL));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_DetectCompanionCard(Board.GetHandle(), ZEP_COMPANION_CARD_TYPE(0), nullptr));
  int32_t Present_i = 3;
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, ZEP_DetectCompanionCard(Board.GetHandle(), ZEP_COMPANION_CARD_TYPE(0), &Present_i));
  // The unsupported call must leave the caller's value alone.
  EXPECT_EQ(3, Present_i);
  // An open board's handle is refused here: this call does not take a board handle.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SetStartTime(Board.GetHandle(), 5));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_RearmWatchdog(Board.GetHandle()));

  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_SetUserData(Board.GetHandle(), &Board));
  EXPECT_EQ(&Board, ZEPI_GetUserData(Board.GetHandle()));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEPI_SetUserData(nullptr, &Board));
  EXPECT_EQ(2u, ZEPI_GetNbOfLogicalRx(Board.GetHandle()));
  // The count is the return value itself, so a null handle can only show as 0.
  EXPECT_EQ(0u, ZEPI_GetNbOfLogicalTx(nullptr));
}

TEST_F(CBoardTest, CoreBoardPropertiesFromTheSharedBoardPart) {
  CTestBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  const struct {
    uint32_t Id_UL;
    uint32_t Error_UL;
    uint32_t Value_UL;
  } CASES[] = {
      {ZEP_CORE_BP_DRIVER_VERSION, ZEPERR_NOERROR, 0x06030000},
      {ZEP_CORE_BP_NB_RXCHANNELS, ZEPERR_NOERROR, 2},
      {ZEP_CORE_BP_SERIALNUMBER_PART4_MSW, ZEPERR_NOERROR, 103},
      {ZEP_CORE_BP_REF_COUNT, ZEPERR_NOERROR, 1},
      {ZEP_CORE_BP_SETUP_LOCK, ZEPERR_NOERROR, 1},
      {ZEP_CORE_BP_WATCHDOG_TIMER, ZEPERR_NOERROR, 0},
      {ZEP_CORE_BP_PREALLOCPOOL0SIZE, ZEPERR_NOERROR, 0}, // no memory pre-allocated
      {ZEP_CORE_BP_WATCHDOGTYPE, ZEPERR_INVALIDPROPERTY, 0xAAAA},
      {0x02000001, ZEPERR_INVALIDPROPERTY, 0xAAAA},
  };
  // Both calls must agree in code and value, and where the property is refused, both markers must
  // remain.
  for (const auto &One : CASES) {
    uint32_t Value_UL = 0xAAAA;
    EXPECT_EQ(One.Error_UL, ZEP_GetBoardProperty(Board.GetHandle(), One.Id_UL, &Value_UL)) << std::hex << One.Id_UL;
    EXPECT_EQ(One.Value_UL, Value_UL) << std::hex << One.Id_UL;
    uint32_t ValueEx_UL = 0xAAAA;
    EXPECT_EQ(One.Error_UL, ZEP_GetBoardPropertyEx(Board.GetHandle(), One.Id_UL, 0, &ValueEx_UL));
    EXPECT_EQ(Value_UL, ValueEx_UL);
  }
  // The answer to a null pointer depends on the property: the NUMA node gives invalid pointer, the
  // reference count bad argument. With a null handle as well, the handle is reported, so it is
  // checked first.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetBoardProperty(Board.GetHandle(), ZEP_CORE_BP_NUMA_NODE, nullptr));
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetBoardProperty(Board.GetHandle(), ZEP_CORE_BP_REF_COUNT, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GetBoardProperty(nullptr, ZEP_CORE_BP_NUMA_NODE, nullptr));
  EXPECT_EQ(ZEPERR_READONLYPROPERTY, ZEP_SetBoardProperty(Board.GetHandle(), ZEP_CORE_BP_DRIVER_VERSION, 1));
  // Pool 16 does not exist, so setting it is an invalid property and not a read-only one.
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_SetBoardProperty(Board.GetHandle(), ZEP_CORE_BP_PREALLOCPOOL16SIZE, 1));
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_SetBoardProperty(Board.GetHandle(), ZEP_CORE_BP_RX3_MODE, 1));
}

} // namespace board_parts_test
