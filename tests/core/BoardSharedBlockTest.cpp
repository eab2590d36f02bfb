// The board's shared block: its name, the rounding of slices and the order in
// which the board part, the extensions and the components are laid out.
#include "core/Board/BoardSharedBlock.h"
#include "core/Components/ComponentMap.h"

#include "TestComponents.h"
#include "support/ForkedChild.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <vector>

namespace {

struct TestExtension {
  explicit TestExtension(unsigned int Size_UL) : mSize_UL(Size_UL) {}
  unsigned int GetSharedInfoSize() const { return mSize_UL; }
  void SetSharedInfoPtr(unsigned char *pStart) { mpStart = pStart; }
  unsigned int mSize_UL;
  unsigned char *mpStart = nullptr;
};
using ExtensionMap = std::map<uint32_t, std::shared_ptr<TestExtension>>;

TEST(BoardSharedBlockTest, PaddedSizes) {
  const unsigned int Cases[][2] = {{0, 0}, {1, 8}, {4, 8}, {7, 8}, {8, 8}, {9, 16}, {160, 160}, {704, 704}};
  for (const auto &C : Cases)
    EXPECT_EQ(C[1], Get64bitPaddedSize(C[0])) << C[0];
  static_assert(Get64bitPaddedSize(sizeof(BOARD_SHAREDINFO)) == 704, "the board part needs no padding");
}

TEST(BoardSharedBlockTest, FileMapName) {
  Trelvane::Dbg::ClearErrorMessage();
  char pName_c[BoardSharedBlock_NS::FILEMAP_NAME_SIZE];
  ASSERT_TRUE(BoardSharedBlock_NS::BuildFileMapName(pName_c, "kavra-quarlf-hmi", 3));
  EXPECT_STREQ("/filemap-kavra-quarlf-hmi3", pName_c);

  // 9 + 53 + 1 characters fit with the terminating zero, one more does not.
  std::string Longest(53, 'd');
  EXPECT_TRUE(BoardSharedBlock_NS::BuildFileMapName(pName_c, Longest.c_str(), 7));
  EXPECT_EQ("/filemap-" + Longest + "7", pName_c);
  EXPECT_FALSE(BoardSharedBlock_NS::BuildFileMapName(pName_c, Longest.c_str(), 10));
  EXPECT_STREQ("", pName_c);
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Shared block name is too long"));
  EXPECT_FALSE(BoardSharedBlock_NS::BuildFileMapName(pName_c, nullptr, 0));
}

TEST(BoardSharedBlockTest, ChannelCountsAreBounded) {
  const uint32_t Cases[][2] = {{0, 0}, {4, 4}, {12, 12}, {13, 12}, {0xFFFFFFFF, 12}};
  for (const auto &C : Cases)
    EXPECT_EQ(C[1], BoardSharedInfo_NS::ClampChannelCount(C[0])) << C[0];
  EXPECT_TRUE(BoardSharedInfo_NS::IsValidChannelIndex(11));
  EXPECT_FALSE(BoardSharedInfo_NS::IsValidChannelIndex(12));
}

// The components of the layout below, by label, in the order of insertion
// of the first process.
enum { CHN_RES, GENLOCK_0, GENLOCK_1, EVENT_USERS, REF_SWITCHES, TX_MIRRORING, NB_LABELS };

// Stores a test component of InterfaceT and keeps where its start will be.
template <class InterfaceT>
void PutTestComponent(CComponentMap &Components, unsigned int Size_UL, uint32_t Index_UL, unsigned char **&ppStart) {
  auto pComponent = std::make_unique<TestComponent<InterfaceT>>(Size_UL);
  ppStart = &pComponent->mpStart;
  Components.Put<InterfaceT>(std::move(pComponent), Index_UL);
}

using PutFunction = void (*)(CComponentMap &, unsigned char **&);
const PutFunction PUT_LABEL[NB_LABELS] = {
    [](CComponentMap &M, unsigned char **&S) { PutTestComponent<IChannelReservationComponent>(M, 0, 0, S); },
    [](CComponentMap &M, unsigned char **&S) { PutTestComponent<IGenlockComponent>(M, 32, 0, S); },
    [](CComponentMap &M, unsigned char **&S) { PutTestComponent<IGenlockComponent>(M, 32, 1, S); },
    [](CComponentMap &M, unsigned char **&S) { PutTestComponent<IEventUserTrackerComponent>(M, 4, 0, S); },
    [](CComponentMap &M, unsigned char **&S) { PutTestComponent<IRefSwitchesManagerComponent>(M, 0, 0, S); },
    [](CComponentMap &M, unsigned char **&S) { PutTestComponent<ITXMirroringComponent>(M, 8, 0, S); },
};

// Fills a component map in the given label order and returns the board
// part's and each component's start in the block, in label order.
std::vector<long> LayOut(const std::vector<int> &Order, unsigned char *pBlock, ExtensionMap &Extensions,
                         unsigned int *pSize_UL) {
  CComponentMap Components;
  std::vector<unsigned char **> Starts(NB_LABELS);
  for (int Label_i : Order)
    PUT_LABEL[Label_i](Components, Starts[Label_i]);
  *pSize_UL = BoardSharedBlock_NS::GetBoardSharedInfoSize(Extensions, Components);
  BOARD_SHAREDINFO *pBoardPart = BoardSharedBlock_NS::SetBoardSharedInfoPtr(pBlock, Extensions, Components);
  std::vector<long> Offsets;
  Offsets.push_back(reinterpret_cast<unsigned char *>(pBoardPart) - pBlock);
  for (unsigned char **ppStart : Starts)
    Offsets.push_back(*ppStart - pBlock);
  return Offsets;
}

ExtensionMap MakeExtensions() {
  auto pShared = std::make_shared<TestExtension>(24);
  // One extension registered under two identifiers takes two slices.
  return ExtensionMap{{0, std::make_shared<TestExtension>(16)},
                      {1, std::make_shared<TestExtension>(0)},
                      {2, pShared},
                      {0x01000000, pShared}};
}

// Board part first, then the extensions in identifier order, then the
// components in key order, unrounded; a 0-byte slice starts where the next
// one does.
TEST(BoardSharedBlockTest, SlicesFollowTheBoardOrder) {
  alignas(8) unsigned char pBlock[1024] = {};
  ExtensionMap Extensions = MakeExtensions();
  unsigned int Size_UL = 0;
  std::vector<long> Offsets =
      LayOut({TX_MIRRORING, EVENT_USERS, GENLOCK_1, REF_SWITCHES, GENLOCK_0, CHN_RES}, pBlock, Extensions, &Size_UL);

  EXPECT_EQ(704u + 64u + 76u, Size_UL);
  EXPECT_EQ(704, Extensions[0]->mpStart - pBlock);
  EXPECT_EQ(720, Extensions[1]->mpStart - pBlock);
  // The last identifier's slice is the one the extension keeps.
  EXPECT_EQ(744, Extensions[2]->mpStart - pBlock);
  //                              board  chnres genlock0 genlock1 events refsw  txmirror
  EXPECT_EQ(std::vector<long>({0, 768, 768, 800, 832, 836, 836}), Offsets);
}

// Component type ids are fixed: two processes that meet the component types
// in different orders still lay the block out alike.
TEST(BoardSharedBlockTest, LayoutIsTheSameInEveryProcess) {
  const size_t Bytes_sz = 2 * (NB_LABELS + 2) * sizeof(long);
  void *pShared = mmap(nullptr, Bytes_sz, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(MAP_FAILED, pShared);
  long *pResults = static_cast<long *>(pShared);

  const std::vector<int> Orders[2] = {{CHN_RES, GENLOCK_0, GENLOCK_1, EVENT_USERS, REF_SWITCHES, TX_MIRRORING},
                                      {TX_MIRRORING, REF_SWITCHES, EVENT_USERS, GENLOCK_1, GENLOCK_0, CHN_RES}};
  for (int Process_i = 0; Process_i < 2; ++Process_i) {
    ForkedChild Child([&](ForkedChild::Channel &) {
      alignas(8) unsigned char pBlock[1024] = {};
      ExtensionMap Extensions = MakeExtensions();
      unsigned int Size_UL = 0;
      std::vector<long> Offsets = LayOut(Orders[Process_i], pBlock, Extensions, &Size_UL);
      long *pOut = pResults + Process_i * (NB_LABELS + 2);
      pOut[0] = Size_UL;
      for (size_t i = 0; i < Offsets.size(); ++i)
        pOut[1 + i] = Offsets[i];
      return 0;
    });
    ASSERT_EQ(0, Child.Join());
  }
  std::vector<long> First(pResults, pResults + NB_LABELS + 2);
  std::vector<long> Second(pResults + NB_LABELS + 2, pResults + 2 * (NB_LABELS + 2));
  EXPECT_EQ(First, Second);
  EXPECT_EQ(844, First[0]);
  munmap(pShared, Bytes_sz);
}

} // namespace
