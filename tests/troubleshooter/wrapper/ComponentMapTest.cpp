// The component map and the process-wide creators.

#include "wrapper/board_component_creator.h"
#include "wrapper/component_map.h"
#include "wrapper/components/gateway_component_creator.h"
#include "wrapper/error.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

using namespace Trelvane::Wrapper;

namespace {

// Components that record their destruction.
struct Tracked : IComponent {
  // The log is held by reference and written to in the destructor, so it has to outlive the
  // component. Locals die in reverse order, which is why each test declares its vector before the
  // map.
  Tracked(std::vector<std::string> &log, std::string name) : log(log), name(std::move(name)) {}
  ~Tracked() override { log.push_back(name); }
  std::vector<std::string> &log;
  std::string name;
};
struct Keyer : Tracked {
  using Tracked::Tracked;
};
struct Fan : Tracked {
  using Tracked::Tracked;
};
struct Base : Tracked {
  using Tracked::Tracked;
};
struct Derived : Base {
  using Base::Base;
};

} // namespace

TEST(WrapperComponentMap, EmptyMapHasNothingAndGetThrowsUnavailableResource) {
  ComponentMap map;
  EXPECT_EQ(0u, map.count());
  EXPECT_FALSE(map.has(typeid(Keyer), 0));
  try {
    map.get(typeid(Keyer), 0);
    // Reached only when get() returns normally. A plain EXPECT_THROW could not look at the fields
    // of the exception.
    ADD_FAILURE() << "no exception";
  } catch (const UnavailableResource &error) {
    EXPECT_EQ(5u, error.code);
    EXPECT_EQ("", error.detail);
    // The text of type_info::name() depends on the compiler, so the expected message is built from
    // it instead of being spelled out.
    EXPECT_EQ(std::string(typeid(Keyer).name()) + " at index 0 does not exist", error.message);
  }
}

TEST(WrapperComponentMap, ComponentsAreNumberedPerTypeInPushOrder) {
  std::vector<std::string> log;
  ComponentMap map;
  map.push(typeid(Keyer), std::make_unique<Keyer>(log, "keyer 0"));
  map.push(typeid(Fan), std::make_unique<Fan>(log, "fan"));
  // The Fan pushed in between takes no Keyer index, so this one gets index 1 although it is the
  // third component in the map.
  map.push(typeid(Keyer), std::make_unique<Keyer>(log, "keyer 1"));
  EXPECT_EQ(3u, map.count());
  EXPECT_TRUE(map.has(typeid(Keyer), 1));
  EXPECT_FALSE(map.has(typeid(Keyer), 2));
  EXPECT_EQ("keyer 1", get_component<Keyer>(map, 1).name);
  EXPECT_EQ("fan", get_component<Fan>(map).name);
  try {
    map.get(typeid(Keyer), 7);
    ADD_FAILURE() << "no exception";
  } catch (const UnavailableResource &error) {
    EXPECT_EQ(std::string(typeid(Keyer).name()) + " at index 7 does not exist", error.message);
  }

  // Takes the last Keyer pushed, so index 0 stays valid and only index 1 disappears.
  map.pop(typeid(Keyer));
  EXPECT_EQ((std::vector<std::string>{"keyer 1"}), log);
  EXPECT_TRUE(map.has(typeid(Keyer), 0));
  EXPECT_FALSE(map.has(typeid(Keyer), 1));
  map.pop_all(typeid(Keyer));
  EXPECT_FALSE(map.has(typeid(Keyer), 0));
  EXPECT_TRUE(map.has(typeid(Fan), 0));
  EXPECT_EQ(1u, map.count());
  // Nothing left to pop: the call leaves the map alone.
  map.pop(typeid(Keyer));
  // A type that was never pushed, where Keyer above is one whose components have all gone.
  map.pop(typeid(Derived));
  EXPECT_EQ(1u, map.count());
}

TEST(WrapperComponentMap, TypeKeyIsTheTypeThePusherNames) {
  std::vector<std::string> log;
  ComponentMap map;
  // The key is the typeid passed in, not the dynamic type of the object, so a lookup must name the
  // same type as the push did.
  map.push(typeid(Base), std::make_unique<Derived>(log, "derived"));
  EXPECT_TRUE(map.has(typeid(Base), 0));
  EXPECT_FALSE(map.has(typeid(Derived), 0));
}

TEST(WrapperComponentMap, DestructionTakesEachTypeFirstToLastAndMoveEmptiesTheSource) {
  std::vector<std::string> log;
  {
    ComponentMap map;
    map.push(typeid(Keyer), std::make_unique<Keyer>(log, "keyer 0"));
    map.push(typeid(Keyer), std::make_unique<Keyer>(log, "keyer 1"));
    map.push(typeid(Keyer), std::make_unique<Keyer>(log, "keyer 2"));
    ComponentMap moved(std::move(map));
    EXPECT_EQ(0u, map.count());
    EXPECT_FALSE(map.has(typeid(Keyer), 0));
    EXPECT_EQ(3u, moved.count());
    ComponentMap assigned;
    assigned.push(typeid(Fan), std::make_unique<Fan>(log, "fan"));
    // Assignment destroys what the target held, so "fan" is logged at once. The keyers only change
    // owner and log nothing.
    assigned = std::move(moved);
    EXPECT_EQ((std::vector<std::string>{"fan"}), log);
    EXPECT_EQ(0u, moved.count());
    // Drops "fan", so the final check sees only what the end of the scope destroys: the keyers in
    // push order, the reverse of what repeated pops would give.
    log.clear();
  }
  EXPECT_EQ((std::vector<std::string>{"keyer 0", "keyer 1", "keyer 2"}), log);
}

TEST(WrapperComponentMap, CreatorsManagerHoldsTheDefaultsAndResetPutsThemBack) {
  ComponentCreatorsManager &manager = ComponentCreatorsManager::instance();
  EXPECT_EQ(&manager, &ComponentCreatorsManager::instance());
  ASSERT_TRUE(manager.board_creator);
  ASSERT_TRUE(manager.gateway_creator);
  EXPECT_NE(nullptr, dynamic_cast<BoardComponentCreator *>(manager.board_creator.get()));
  EXPECT_NE(nullptr, dynamic_cast<GatewayComponentCreator *>(manager.gateway_creator.get()));

  // Being derived from the default, this type would still pass the dynamic_cast used above; only
  // the exact typeid comparison at the end shows that it was replaced.
  struct OtherCreator : BoardComponentCreator {};
  manager.board_creator = std::make_unique<OtherCreator>();
  // Leaves one creator replaced and the other null, so reset() has to restore from both states. It
  // also leaves the shared instance with its defaults for later tests.
  manager.gateway_creator.reset();
  manager.reset();
  const IBoardComponentCreator &board_creator = *manager.board_creator;
  const IGatewayComponentCreator &gateway_creator = *manager.gateway_creator;
  EXPECT_EQ(typeid(BoardComponentCreator), typeid(board_creator));
  EXPECT_EQ(typeid(GatewayComponentCreator), typeid(gateway_creator));
}
