// The board object over table managers: which property or capability each
// method reads, in which order, and what it makes of the value.

#include "FakeManagers.h"

#include "wrapper/board.h"

#include <gtest/gtest.h>

namespace board_object_test {

using namespace Trelvane::Wrapper;
using namespace Trelvane::Wrapper::BoardComponents;
// The component map's tests have a stand-in of the same name.
using Trelvane::Wrapper::BoardComponents::Fan;
using WrapperTest::FakeBoard;
using WrapperTest::Write;

namespace {

// A board object over a table board; its handle is one the core does not
// know, so closing it at the end is refused by the core and ignored.
Board table_board(FakeBoard &table, std::unique_ptr<IComponentMap> components = std::make_unique<ComponentMap>()) {
  // The board owns the managers and the components, while the managers work on the caller's table.
  // Declare the table before the board, so that it is destroyed after it. The last argument is the
  // close callback, not used here.
  return Board(0, std::make_unique<WrapperTest::FakeHandles>(), std::make_unique<WrapperTest::FakeProperties>(table),
               std::make_unique<WrapperTest::FakeChannelProperties>(table),
               std::make_unique<WrapperTest::FakeCapabilities>(table), std::move(components), nullptr);
}

} // namespace

TEST(WrapperBoardObject, PropertiesAndCapabilitiesAsTheBoardGivesThem) {
  FakeBoard table;
  // Bus type 4 becomes PCIe generation 4 and the lane count is passed on as it is, giving the pair
  // (gen4, 8).
  table.properties[ZEP_CORE_BP_BUS_TYPE] = 4;
  table.properties[ZEP_CORE_BP_NBOF_LANE] = 8;
  table.capabilities[ZEP_CORE_BOARD_CAP_GPIO] = 2;
  // The value 2 answers yes to both timestamp questions below.
  table.capabilities[ZEP_CORE_BOARD_CAP_TIMESTAMP] = 2;
  table.capabilities[ZEP_CORE_BOARD_CAP_THUMBNAILS] = 0;
  Board board = table_board(table);

  EXPECT_EQ(std::make_pair(ZEP_BUSTYPE_PCIe_gen4, 8u), board.pcie());
  EXPECT_EQ((std::vector<std::string>{"ZEP_CORE_BP_BUS_TYPE", "ZEP_CORE_BP_NBOF_LANE"}), table.reads);
  EXPECT_EQ(2u, board.number_of_supported_gpios());
  EXPECT_TRUE(board.supports_hardware_timestamp());
  EXPECT_TRUE(board.supports_27mhz_timestamp());
  EXPECT_FALSE(board.supports_thumbnails());

  // Only the top part is set: it prints as 000012AB, and the three parts that read as 0 still take
  // eight digits each, hence the 24 zeros.
  table.properties[ZEP_CORE_BP_SERIALNUMBER_PART4_MSW] = 0x12AB;
  EXPECT_EQ("000012AB" + std::string(24, '0'), board.serial_number());
  table.properties[ZEP_CORE_BP_SERIALNUMBER_PART1_LSW] = 0xFEDCBA98;
  table.properties[ZEP_CORE_BP_SERIALNUMBER_PART2] = 0x1;
  table.properties[ZEP_CORE_BP_SERIALNUMBER_PART3] = 0xA0000000;
  // Drops the reads of the first serial number. The log then shows that the parts are read from 1
  // to 4, although they are printed from 4 down to 1.
  table.reads.clear();
  EXPECT_EQ("000012ABA000000000000001FEDCBA98", board.serial_number());
  EXPECT_EQ((std::vector<std::string>{"ZEP_CORE_BP_SERIALNUMBER_PART1_LSW", "ZEP_CORE_BP_SERIALNUMBER_PART2",
                                      "ZEP_CORE_BP_SERIALNUMBER_PART3", "ZEP_CORE_BP_SERIALNUMBER_PART4_MSW"}),
            table.reads);
}

// Each write carries the value twice, as a number for the board and as text for the message. A
// flag is written as 1 or 0 but named true or false.
TEST(WrapperBoardObject, WritesNameTheirValues) {
  FakeBoard table;
  Board board = table_board(table);
  board.lock_setup();
  board.unlock_setup();
  board.set_low_latency_anc_block_size(64);
  EXPECT_EQ((std::vector<Write>{{ZEP_CORE_BP_SETUP_LOCK, "ZEP_CORE_BP_SETUP_LOCK", 1, "true"},
                                {ZEP_CORE_BP_SETUP_LOCK, "ZEP_CORE_BP_SETUP_LOCK", 0, "false"},
                                {ZEP_CORE_BP_LOWLATENCY_ANC_BLOCK_SIZE, "ZEP_CORE_BP_LOWLATENCY_ANC_BLOCK_SIZE", 64,
                                 "64"}}),
            table.writes);
  table.failing.insert(ZEP_CORE_BP_SETUP_LOCK);
  try {
    board.unlock_setup();
    ADD_FAILURE() << "no exception";
  } catch (const ApiException &error) {
    // The text form is what reaches the message: "to false", not "to 0".
    EXPECT_EQ(0u, error.message.find("Failed to set property ZEP_CORE_BP_SETUP_LOCK to false (API error 9"));
  }
}

TEST(WrapperBoardObject, AbsentFeaturesAreUnavailable) {
  FakeBoard table;
  Board board = table_board(table);
  // The has_ methods are the way to ask without an exception; the getters throw when the component
  // map has no entry.
  EXPECT_FALSE(board.has_keyer(0));
  EXPECT_THROW(board.keyer(0), UnavailableResource);
  EXPECT_FALSE(board.has_rx(0));
  EXPECT_THROW(board.rx(0), UnavailableResource);
  EXPECT_THROW(board.sdi(), UnavailableResource);
}

TEST(WrapperBoardObject, ComponentsGoBeforeTheManagersTheyUse) {
  // A component that reads through the board's property manager while it is
  // destroyed: the manager must still be there.
  struct ReadingOnDestruction : Fan {
    // The derived class keeps its own reference to the manager, for use in its destructor.
    ReadingOnDestruction(IPropertyManager &properties, int &reads) : Fan(properties), properties(properties), reads(reads) {}
    ~ReadingOnDestruction() override {
      // If the board dropped its managers before its components, this call would go through a
      // dangling reference.
      properties.get(ZEP_CORE_BP_REF_COUNT, "ZEP_CORE_BP_REF_COUNT");
      ++reads;
    }
    IPropertyManager &properties;
    int &reads;
  };
  FakeBoard table;
  int reads = 0;
  {
    auto properties = std::make_unique<WrapperTest::FakeProperties>(table);
    auto components = std::make_unique<ComponentMap>();
    // The entry is stored under Fan, the type has_fan() finds it by, not under the derived type.
    // The reference taken here survives the later move of the pointer, because moving a unique_ptr
    // leaves the object where it is.
    components->push(typeid(Fan), std::make_unique<ReadingOnDestruction>(*properties, reads));
    Board board(0, std::make_unique<WrapperTest::FakeHandles>(), std::move(properties),
                std::make_unique<WrapperTest::FakeChannelProperties>(table),
                std::make_unique<WrapperTest::FakeCapabilities>(table), std::move(components), nullptr);
    EXPECT_TRUE(board.has_fan());
  }
  // Exactly one read: the component was destroyed once, with the board. The counter lives outside
  // the block to be readable here.
  EXPECT_EQ(1, reads);
}

} // namespace board_object_test
