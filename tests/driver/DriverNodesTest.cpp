// Device nodes, board counting and node mapping, driver descriptions and
// model display names.

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/BoardModelName.h"
#include "driver/SkelDrv/DrvIFCommon/DriverDescription.h"
#include "driver/TestDrvIF.h"
#include "sim/SimTestFixture.h"
#include "support/StderrCapture.h"

#include <cstring>
#include <set>
#include <string>
#include <unistd.h>

using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

class DriverNodes : public CSimTest {};

TEST_F(DriverNodes, GapsAreSkippedAndBoardIndexMapsToPresentNode) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla:node=0,quarla:node=2,quarlf"));
  Trelvane::Dbg::ClearErrorMessage();
  // Only the error bit is on, so the capture holds the line for the absent node, errno 2 being
  // ENOENT.
  GL_DbgMask_UL = DBG_MASK_ERROR;
  StderrCapture Capture;
  EXPECT_EQ(2u, CSkelDrvIF::GetNbBoard("kavra-quarla", 1));
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  // An absent node is traced, not left in the caller's error text.
  EXPECT_NE(std::string::npos, Trace.find("**ERR: open failed on /dev/kavra-quarla1 (errno=2)\n")) << Trace;
  EXPECT_EQ(std::string::npos, Trace.find("open failed on /dev/kavra-quarla0 ")) << Trace;
  EXPECT_STREQ("", Trelvane::Dbg::GetErrorMessage());
  int32_t pNodes_i[16];
  // Filled with a value that is neither a node nor -1, so the -1 in the 14 unused places must come
  // from the call.
  std::memset(pNodes_i, 0x5A, sizeof(pNodes_i));
  ASSERT_EQ(2u, CSkelDrvIF::GetMappedBoardIndexes("kavra-quarla", 0, pNodes_i));
  EXPECT_EQ(0, pNodes_i[0]);
  EXPECT_EQ(2, pNodes_i[1]);
  for (int Index_i = 2; Index_i < 16; Index_i++)
    EXPECT_EQ(-1, pNodes_i[Index_i]) << Index_i;

  // Board index 1 is node 2: the driver there numbers it 1 and sees our open.
  CTestDrvIF DrvIF_X("kavra-quarla", 1);
  ASSERT_EQ(1u, DrvIF_X.BoardIsOpened());
  uint32_t Count_UL = 0;
  ASSERT_TRUE(DescriptorCount("kavra-quarla2", &Count_UL));
  EXPECT_EQ(1u, Count_UL);
  // The count of 0 on node 0 also shows that the scans above closed the descriptors they opened
  // while probing.
  ASSERT_TRUE(DescriptorCount("kavra-quarla0", &Count_UL));
  EXPECT_EQ(0u, Count_UL);
  uint32_t Index_UL = 99;
  EXPECT_EQ(0u, DrvIF_X.DriverProperty_GetValue(DRVPROP_BOARD_INDEX, &Index_UL));
  // The driver reports the position among the present boards, 1, and not the node number, 2.
  EXPECT_EQ(1u, Index_UL);
}

TEST_F(DriverNodes, NoNodeMeansNoBoard) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf"));
  EXPECT_EQ(0u, CSkelDrvIF::GetNbBoard("kavra-quarla", 1));
  int32_t pNodes_i[16];
  // Zero would be a valid node number, so each -1 found afterwards was written by the call.
  std::memset(pNodes_i, 0, sizeof(pNodes_i));
  EXPECT_EQ(0u, CSkelDrvIF::GetMappedBoardIndexes("kavra-quarla", 0, pNodes_i));
  for (int32_t Node_i : pNodes_i)
    EXPECT_EQ(-1, Node_i);
  // A null array is left alone and counts nothing.
  EXPECT_EQ(0u, CSkelDrvIF::GetMappedBoardIndexes("kavra-quarlf", 0, nullptr));

  Trelvane::Dbg::ClearErrorMessage();
  CTestDrvIF DrvIF_X("kavra-quarla", 0);
  EXPECT_EQ(0u, DrvIF_X.BoardIsOpened());
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("No board detected"));
}

TEST_F(DriverNodes, RemovedNodeKeepsItsPlaceButCannotBeOpened) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla:removed=1,quarla"));
  // A removed board still has its node, so it is counted and keeps index 0. If it were dropped,
  // index 1 would no longer mean the second board.
  EXPECT_EQ(2u, CSkelDrvIF::GetNbBoard("kavra-quarla", 1));
  int32_t pNodes_i[16];
  ASSERT_EQ(2u, CSkelDrvIF::GetMappedBoardIndexes("kavra-quarla", 0, pNodes_i));
  EXPECT_EQ(0, pNodes_i[0]);
  EXPECT_EQ(1, pNodes_i[1]);
  bool Present_B = false;
  // The result -1 alone does not tell an absent node from one that refuses to open. Present_B
  // does: it is true here, and the text names errno 19, ENODEV.
  EXPECT_EQ(-1, CSkelDrvIF::FindBoard("kavra-quarla", 0, 0, &Present_B));
  EXPECT_TRUE(Present_B);
  EXPECT_NE(std::string::npos,
            std::string(Trelvane::Dbg::GetErrorMessage()).find("open failed on /dev/kavra-quarla0 (errno=19)"));

  Trelvane::Dbg::ClearErrorMessage();
  CTestDrvIF Removed_X("kavra-quarla", 0);
  EXPECT_EQ(0u, Removed_X.BoardIsOpened());
  // The text differs from the "No board detected" of a missing node, so the two causes can be told
  // apart.
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("FindBoard failed"));
  CTestDrvIF Present_X("kavra-quarla", 1);
  EXPECT_EQ(1u, Present_X.BoardIsOpened());
}

TEST_F(DriverNodes, NodesAboveFifteenAreNeverProbed) {
  // Nodes 15 and 16 lie on either side of the scan's limit; only the first may be counted.
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla:node=16,quarla:node=15"));
  ClearRequestLog();
  EXPECT_EQ(1u, CSkelDrvIF::GetNbBoard("kavra-quarla", 1));
  // A set, so a node opened more than once still counts once. The first word of an open entry is
  // the node number, and 16 distinct values without 16 mean nodes 0 to 15.
  std::set<uint32_t> Probed_X;
  for (const CSimRequestLogEntry &Entry_X : RequestLog())
    if (Entry_X.Code_UL == SimState_NS::SIM_REQUEST_OPEN)
      Probed_X.insert(Entry_X.pWord_UL[0]);
  EXPECT_EQ(16u, Probed_X.size());
  EXPECT_EQ(0u, Probed_X.count(16));
}

TEST_F(DriverNodes, FindBoardReturnsAnOpenDescriptor) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("gwy"));
  bool Present_B = false;
  int File_i = CSkelDrvIF::FindBoard("kavra-gwy", 0, 0, &Present_B);
  ASSERT_NE(-1, File_i);
  EXPECT_TRUE(Present_B);
  uint32_t Count_UL = 0;
  ASSERT_TRUE(DescriptorCount("kavra-gwy0", &Count_UL));
  EXPECT_EQ(1u, Count_UL);
  // The descriptor belongs to the caller. The count on the node falls from 1 to 0 only through
  // this close.
  close(File_i);
  ASSERT_TRUE(DescriptorCount("kavra-gwy0", &Count_UL));
  EXPECT_EQ(0u, Count_UL);
}

TEST(DriverDescription, ComparesByDriverNameText) {
  // Two arrays with equal text at different addresses: comparing the pointers instead of the
  // characters would fail the equality below.
  char pName1_c[] = "kavra-quarla";
  char pName2_c[] = "kavra-quarla";
  CDriverDescription A_X(pName1_c, 0x06020001, 1, pName1_c);
  CDriverDescription B_X(pName2_c, 0x06020001, 1, pName2_c);
  EXPECT_TRUE(A_X == B_X);
  EXPECT_FALSE(A_X < B_X);
  EXPECT_FALSE(B_X < A_X);
  CDriverDescription Model_X(pName2_c, 0x06020001, 2, pName2_c);
  // Equality looks at the driver name alone, while the order also weighs the model and the
  // version. Two descriptions can therefore be equal and still sort one before the other, so ==
  // and < are not interchangeable.
  EXPECT_TRUE(A_X == Model_X);
  EXPECT_TRUE(A_X < Model_X);
  CDriverDescription Version_X(pName2_c, 0x06020002, 1, pName2_c);
  EXPECT_TRUE(A_X < Version_X);
  // Version and model are 0 here, lower than in A_X, yet this one must sort after it: the name
  // decides first.
  CDriverDescription Other_X("kavra-quarlb", 0, 0, "kavra-quarlb");
  EXPECT_FALSE(A_X == Other_X);
  EXPECT_TRUE(A_X < Other_X);
  CDriverDescription Empty_X;
  EXPECT_EQ(nullptr, Empty_X.mpDriverName_c);
  EXPECT_EQ(0u, Empty_X.mModelNumber_UL);
  EXPECT_EQ(0u, Empty_X.mInterfaceVersion_UL);
  EXPECT_EQ(nullptr, Empty_X.mpDeviceName_c);
}

TEST(BoardModelName, UnknownNumbersAndSharedNames) {
  const std::string Unknown = "Unknown or internal board type";
  const std::set<uint32_t> Unnamed_X = {0,  17, 19, 21, 22, 23, 24, 25, 26, 27, 28, 30, 31, 32, 33, 34,
                                        40, 41, 44, 45, 46, 47, 48, 49, 54, 56, 57, 58, 59, 61, 73, 77};
  std::set<std::string> Names_X;
  for (uint32_t Model_UL = 0; Model_UL < 104; Model_UL++) {
    const char *pName_c = GetBoardNameWithBoardModel(Model_UL);
    // Asserted before the comparison, because comparing a std::string with a null pointer is
    // undefined.
    ASSERT_NE(nullptr, pName_c);
    EXPECT_EQ(Unnamed_X.count(Model_UL) != 0, Unknown == pName_c) << Model_UL;
    if (Unknown != pName_c)
      Names_X.insert(pName_c);
  }
  // Of the 104 numbers 32 are unnamed, which leaves 72. The pairs 55 and 93, and 70 and 81, share
  // a name each, so 70 distinct names remain.
  EXPECT_EQ(70u, Names_X.size());
  EXPECT_STREQ(GetBoardNameWithBoardModel(55), GetBoardNameWithBoardModel(93));
  EXPECT_STREQ(GetBoardNameWithBoardModel(70), GetBoardNameWithBoardModel(81));
  // 104 is the first number past the named range, and the largest value checks that a big index
  // does not read beyond it.
  EXPECT_EQ(Unknown, GetBoardNameWithBoardModel(104));
  EXPECT_EQ(Unknown, GetBoardNameWithBoardModel(0xFFFFFFFF));
}

} // namespace
