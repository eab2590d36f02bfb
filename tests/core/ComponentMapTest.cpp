// The component registry: keys, replacement, counts, order and look-ups.
#include "core/Components/ComponentMap.h"

#include "TestComponents.h"

#include "QuietTest.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Exercises a map that owns its components and keys them by component type and index. Tests fill
// the fixture's mMap through Put, then read it back by look-up, count or iteration, comparing raw
// addresses to tell one component from another. Test components report their destruction through a
// counter or a callback, which shows when the map lets go of them. The error text lives outside
// the map, so the look-up test clears it before each step that needs a fresh start.
class ComponentMapTest : public QuietTest {
protected:
  CComponentMap mMap;
};

TEST_F(ComponentMapTest, PutStoresUnderTypeAndIndexAndReplaces) {
  int Destroyed_i = 0;
  auto pFirst = std::make_unique<TestGenlock>(32, &Destroyed_i);
  // The raw address is taken before the move, which leaves pFirst empty.
  IGenlockComponent *pFirstRaw = pFirst.get();
  ASSERT_TRUE(mMap.Put<IGenlockComponent>(std::move(pFirst), 1));
  EXPECT_EQ(pFirstRaw, mMap.Find<IGenlockComponent>(1));
  EXPECT_EQ(nullptr, mMap.Find<IGenlockComponent>(0));

  auto pSecond = std::make_unique<TestGenlock>(32, &Destroyed_i);
  IGenlockComponent *pSecondRaw = pSecond.get();
  ASSERT_TRUE(mMap.Put<IGenlockComponent>(std::move(pSecond), 1));
  // The second Put under the same type and index destroys the first component at once, and the
  // count stays at 1.
  EXPECT_EQ(1, Destroyed_i);
  EXPECT_EQ(pSecondRaw, mMap.Find<IGenlockComponent>(1));
  EXPECT_EQ(1u, mMap.Count<IGenlockComponent>());

  // An empty pointer is refused and leaves no entry behind under index 2.
  EXPECT_FALSE(mMap.Put<IGenlockComponent>(std::unique_ptr<IGenlockComponent>(), 2));
  EXPECT_EQ(1u, mMap.Count<void>());

  // The type fills the upper 32 bits and the index the lower 32. The cast comes first because
  // shifting a 32-bit value by 32 is undefined.
  const uint64_t Key_ULL = (static_cast<uint64_t>(COMPONENT_TYPE_GENLOCK) << 32) | 1;
  EXPECT_EQ(Key_ULL, mMap.Begin()->first);
}

TEST_F(ComponentMapTest, CountsPerTypeAndForAll) {
  EXPECT_EQ(0u, mMap.Count<void>());
  // 0xFFFFFFFF is the highest index the lower half of a key can hold, and it must still count
  // towards its own type.
  for (uint32_t Index_UL : {0u, 1u, 0xFFFFFFFFu})
    mMap.Put<IChannelReservationComponent>(std::make_unique<TestChannelReservation>(), Index_UL);
  mMap.Put<IGenlockComponent>(std::make_unique<TestGenlock>(), 0);
  mMap.Put<IRefSwitchesManagerComponent>(std::make_unique<TestRefSwitches>(), 0);

  EXPECT_EQ(3u, mMap.Count<IChannelReservationComponent>());
  EXPECT_EQ(1u, mMap.Count<IGenlockComponent>());
  EXPECT_EQ(0u, mMap.Count<IEventUserTrackerComponent>());
  EXPECT_EQ(0u, mMap.Count<ITXMirroringComponent>());
  EXPECT_EQ(5u, mMap.Count<void>());
}

// Types follow their fixed ids, components of one type their indexes,
// whatever the order of insertion.
TEST_F(ComponentMapTest, IterationFollowsTypeIdThenIndex) {
  std::vector<IComponent *> Expected(5);
  // Notes the address in the slot where iteration should meet it, then passes ownership on to Put.
  auto Add = [&](auto pComponent, size_t Slot_sz) {
    Expected[Slot_sz] = pComponent.get();
    return pComponent;
  };
  mMap.Put<ITXMirroringComponent>(Add(std::make_unique<TestTxMirroring>(), 4), 0);
  mMap.Put<IGenlockComponent>(Add(std::make_unique<TestGenlock>(), 2), 1);
  mMap.Put<IChannelReservationComponent>(Add(std::make_unique<TestChannelReservation>(), 0), 0);
  mMap.Put<IEventUserTrackerComponent>(Add(std::make_unique<TestEventUserTracker>(), 3), 0);
  mMap.Put<IGenlockComponent>(Add(std::make_unique<TestGenlock>(), 1), 0);

  std::vector<IComponent *> Seen;
  for (auto It = mMap.Begin(); It != mMap.End(); ++It)
    Seen.push_back(It->second.get());
  EXPECT_EQ(Expected, Seen);
}

TEST_F(ComponentMapTest, MissingComponentIsReportedAndNothingInserted) {
  mMap.Put<IGenlockComponent>(std::make_unique<TestGenlock>(), 0);
  // Find misses silently, while GetComponent below also returns null but leaves a message.
  EXPECT_EQ(nullptr, mMap.Find<IGenlockComponent>(1));
  EXPECT_STREQ("", Trelvane::Dbg::GetErrorMessage());

  EXPECT_EQ(nullptr, mMap.GetComponent<IGenlockComponent>(1));
  std::string Error = Trelvane::Dbg::GetErrorMessage();
  EXPECT_NE(std::string::npos, Error.find("] Component not found\n")) << Error;
  // Reported from the board's lookup, under the board's source name.
  EXPECT_NE(std::string::npos, Error.find("[GetComponent] [Board:")) << Error;
  EXPECT_EQ(1u, mMap.Count<void>());

  Trelvane::Dbg::ClearErrorMessage();
  // This look-up yields a reference and has no null to return, so a miss throws as well as being
  // reported.
  EXPECT_THROW(mMap.GetValidComponent<IEventUserTrackerComponent>(0), CComponentNotFound);
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Component not found"));
  EXPECT_EQ(1u, mMap.Count<void>());

  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(mMap.Find<IGenlockComponent>(0), &mMap.GetValidComponent<IGenlockComponent>(0));
  EXPECT_EQ(mMap.Find<IGenlockComponent>(0), mMap.GetComponent<IGenlockComponent>(0));
  EXPECT_STREQ("", Trelvane::Dbg::GetErrorMessage());
}

// Clear destroys every component with the map already empty, so that a
// destructor looking components up finds none.
TEST_F(ComponentMapTest, ClearDestroysEveryComponent) {
  int Destroyed_i = 0;
  std::vector<uint32_t> CountsSeen;
  for (uint32_t Index_UL = 0; Index_UL < 3; ++Index_UL) {
    auto pComponent = std::make_unique<TestGenlock>(0, &Destroyed_i);
    // The callback refers to the local CountsSeen, so the components must be destroyed before this
    // test body ends.
    pComponent->mOnDestroy = [&] { CountsSeen.push_back(mMap.Count<void>()); };
    mMap.Put<IGenlockComponent>(std::move(pComponent), Index_UL);
  }
  mMap.Clear();
  EXPECT_EQ(3, Destroyed_i);
  // Removing entries one at a time would show a falling count here instead of three zeros.
  EXPECT_EQ(std::vector<uint32_t>({0, 0, 0}), CountsSeen);
  EXPECT_EQ(mMap.Begin(), mMap.End());
}

} // namespace
