// Board objects on simulated boards, through the shared library.

#include "wrapper/board.h"
#include "wrapper/board_component_creator.h"
#include "wrapper/board_hidden.h"
#include "wrapper/error.h"

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/control/SimControl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Trelvane::Wrapper;
using namespace Trelvane::Wrapper::BoardComponents;

namespace {

// Size of the index range each process gets: process 1000 uses 4000 to 4003. A test that asks
// UseBoards for more than four boards would run into the range of the next process.
constexpr uint32_t kMaxBoards = 4;

// Asks the core directly, past the wrapper. The start value makes an unanswered call stand out in
// a comparison. The check is non-fatal because a fatal one cannot be used in a function that
// returns a value.
uint32_t property(void *handle, uint32_t id) {
  uint32_t value = 0xDEADBEEF;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(handle, id, &value));
  return value;
}

// Same as property(), for capabilities. Use it only for ids the board must answer, since a refusal
// is recorded as a failure.
uint32_t capability(void *handle, uint32_t id) {
  uint32_t value = 0xDEADBEEF;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(handle, id, &value));
  return value;
}

class WrapperBoardTest : public ::testing::Test {
protected:
  // Every "kavra-quarla" node gets a driver index of this process's own, so
  // that the named board mutexes and shared blocks of parallel tests never meet.
  void UseBoards(const std::string &boards, uint32_t quarlas) {
    // The namespace is named after the running test, so tests do not share simulated boards by
    // name.
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The old namespace has to go first. Assigning the new one directly would construct it while
    // the old one still exists.
    namespace_.reset();
    namespace_ = std::make_unique<SimControl_NS::CSimNamespace>(
        std::string(info->test_suite_name()) + "." + info->name(), boards);
    ASSERT_TRUE(namespace_->IsValid()) << namespace_->Error();
    for (uint32_t k = 0; k < quarlas; ++k)
      ASSERT_TRUE(SimControl_NS::PokeProperty(node(k), SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                              static_cast<uint32_t>(getpid()) * kMaxBoards + k));
  }
  // The creators live in a process-wide singleton. Resetting them here keeps a test that stops
  // half-way from leaving its own creator to the next test.
  void TearDown() override { ComponentCreatorsManager::instance().reset(); }
  static std::string node(uint32_t k) { return "kavra-quarla" + std::to_string(k); }
  // Counts the descriptors open on one simulated node, which shows whether handles were really
  // closed. The start value 99 keeps a failed query from looking like a count of 0.
  static uint32_t open_descriptors(uint32_t k) {
    uint32_t count = 99;
    EXPECT_TRUE(SimControl_NS::DescriptorCount(node(k), &count));
    return count;
  }

  std::unique_ptr<SimControl_NS::CSimNamespace> namespace_;
};

// The mask has bits 2, 3, 8, 10 and 11 set. Type 3 gives 0x0D0C >> 3 = 0x1A1, whose lowest bit is
// 1, so it is SDI; type 4 gives 0xD0, so it is not. The range check comes first because shifting a
// 32-bit value by 32 or more is undefined.
bool is_sdi_type(uint32_t type) { return type < 32 && ((0x0D0Cu >> type) & 1u); }

// What the board itself answers through the C calls, against the components
// of its object.
void expect_components_of_the_board(Board &board, void *handle) {
  // The handle is a second one on the same board, so every expected value comes from the core and
  // not from the object under test. The fatal checks only leave this function, so the caller has
  // to wrap it in ASSERT_NO_FATAL_FAILURE.
  uint32_t rx = property(handle, ZEP_CORE_BP_NB_RXCHANNELS);
  uint32_t tx = property(handle, ZEP_CORE_BP_NB_TXCHANNELS);
  // Collected over receivers and transmitters, because a single SDI channel in either direction
  // gives the board its SDI component.
  bool any_sdi = false;
  for (uint32_t i = 0; i < rx; ++i) {
    ASSERT_TRUE(board.has_rx(i));
    uint32_t type = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(handle, ZEP_RX_CHANNEL, i, ZEP_CORE_CP_TYPE, &type));
    EXPECT_EQ(type, static_cast<uint32_t>(board.rx(i).type())) << "rx " << i;
    EXPECT_EQ(is_sdi_type(type), board.rx(i).has_sdi()) << "rx " << i;
    any_sdi = any_sdi || is_sdi_type(type);
  }
  // The index after the last channel must be refused, so the object has neither too few nor too
  // many.
  EXPECT_FALSE(board.has_rx(rx));
  for (uint32_t i = 0; i < tx; ++i) {
    ASSERT_TRUE(board.has_tx(i));
    uint32_t type = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(handle, ZEP_TX_CHANNEL, i, ZEP_CORE_CP_TYPE, &type));
    EXPECT_EQ(type, static_cast<uint32_t>(board.tx(i).type())) << "tx " << i;
    any_sdi = any_sdi || is_sdi_type(type);
  }
  EXPECT_FALSE(board.has_tx(tx));
  EXPECT_EQ(any_sdi, board.has_sdi());
  if (board.has_sdi()) {
    // Each comparison adds 0 or 1. With only the second circuit present the sum is 1, so genlock 0
    // must exist and genlock 1 must not.
    uint32_t circuits = property(handle, ZEP_SDI_BP_GENLOCK_CIRCUITRY) != 0;
    circuits += property(handle, ZEP_SDI_BP_GENLOCK2_CIRCUITRY) != 0;
    // Without a circuit, circuits - 1 would wrap round to the largest unsigned value. The keyers
    // and loopbacks below are guarded for the same reason.
    if (circuits > 0) {
      EXPECT_TRUE(board.sdi().has_genlock(circuits - 1));
    }
    EXPECT_FALSE(board.sdi().has_genlock(circuits));
    EXPECT_EQ(circuits != 0, board.sdi().has_multicard_sync());
  }
  uint32_t keyers = capability(handle, ZEP_KEYER_BOARD_CAP_KEYER);
  EXPECT_FALSE(board.has_keyer(keyers));
  if (keyers > 0) {
    EXPECT_TRUE(board.has_keyer(keyers - 1));
  }
  uint32_t passive = capability(handle, ZEP_CORE_BOARD_CAP_PASSIVE_LOOPBACK);
  EXPECT_FALSE(board.has_passive_loopback(passive));
  if (passive > 0) {
    EXPECT_EQ(passive - 1, board.passive_loopback(passive - 1).index());
  }
  EXPECT_EQ(capability(handle, ZEP_CORE_BOARD_CAP_FAN_SPEED_CONTROLLABLE) != 0, board.has_fan());
  EXPECT_EQ(capability(handle, ZEP_CORE_BOARD_CAP_WATCHDOG_RXTX_PASSTHROUGH) != 0 ||
                capability(handle, ZEP_CORE_BOARD_CAP_WATCHDOG_TX_TRISTATE) != 0,
            board.has_watchdog());
  // These parts are expected on every board that opens, whatever its capabilities say.
  EXPECT_TRUE(board.has_fpga() && board.has_arm() && board.has_scp());
  EXPECT_TRUE(board.has_clock_reconstruction() && board.has_tick_event() && board.has_pcie_benchmark());
  EXPECT_EQ(property(handle, ZEP_CORE_BP_FIRMWARE_FPGA_VERSION), board.fpga().version());
}

// A refused read means "no" here. property() would not do, because it records a refusal as a test
// failure.
bool carries_ip(void *handle) {
  uint32_t value = 0;
  for (uint32_t id : {ZEP_IP_BRD_BP_ST2110_SUPPORT, ZEP_IP_BRD_BP_S2022_6_SUPPORT})
    if (ZEP_GetBoardProperty(handle, id, &value) == ZEPERR_NOERROR && value != 0)
      return true;
  return false;
}

} // namespace

// The core is asked first for each board, and the object must agree with it: it fails to open
// where the core fails, and otherwise shows the same names, channels and components.
TEST_F(WrapperBoardTest, EveryBoardOfTheDefaultSetThatOpensHasItsFamilysComponents) {
  // The launcher's default set: one board of every driver.
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla:loopback=1,quarlk:tx=0,quarlk:tx=0,quarlc,quarlma:loopback=1,"
                                    "quarle:loopback=1,quarlf:loopback=1,quarlmb:loopback=1,quarlf-hmi:loopback=1,"
                                    "quarlf-asisdi:loopback=1,quarlg:loopback=1,brenna-dp:loopback=1,"
                                    "brenna-hmi:loopback=1,brennb:loopback=1,gwy",
                                    1));
  unsigned int count = Board::count();
  ASSERT_GT(count, 0u);
  unsigned int opened = 0;
  for (unsigned int index = 0; index < count; ++index) {
    SCOPED_TRACE("board " + std::to_string(index));
    void *probe = nullptr;
    // The probe stays open next to the object, so that both can be compared on the same board.
    if (ZEP_OpenBoardHandle(index, &probe, nullptr, 0) != ZEPERR_NOERROR) {
      // A family the library cannot open yet: the object fails the same way.
      EXPECT_THROW(Board::open(index), ApiException);
      continue;
    }
    Board board = Board::open(index);
    ++opened;
    EXPECT_EQ(index, board.index());
    EXPECT_EQ(std::string(ZEP_GetBoardModel(index)), board.name());
    EXPECT_EQ(std::string(ZEP_GetDriverStringVersion(probe)), board.driver_version());
    // Two references: the probe and the object's own handle.
    EXPECT_EQ(2u, board.reference_count());
    ASSERT_NO_FATAL_FAILURE(expect_components_of_the_board(board, probe));
    // Only a board that says it carries ST 2110 or ST 2022-6 has the IP part;
    // on the others the probe's refusal is the answer, not a failure.
    EXPECT_EQ(carries_ip(probe), board.has_ip());
    ZEP_CloseBoardHandle(probe);
  }
  // Guards against a run in which no board opened, where the loop would have compared nothing.
  EXPECT_GE(opened, 1u) << "the QuarlA board opens";
}

// Runs on two models of the family, so that what is expected does not hang on one of them.
TEST_F(WrapperBoardTest, QuarlABoardsAreSdiBoardsWithoutDvOrAsi) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla,quarla:model=35", 2));
  for (unsigned int index : {0u, 1u}) {
    Board board = Board::open(index);
    EXPECT_TRUE(board.has_sdi());
    EXPECT_FALSE(board.has_dv());
    EXPECT_FALSE(board.has_asi());
    EXPECT_FALSE(board.has_ip());
    ASSERT_TRUE(board.has_rx(1));
    EXPECT_TRUE(board.rx(1).has_sdi());
    EXPECT_THROW(board.dv(), UnavailableResource);
    EXPECT_EQ(board.supports_hardware_timestamp(), board.supports_27mhz_timestamp());
  }
}

// Compares the object with the core for every pairing of three stream types with three standards
// and three interfaces.
TEST_F(WrapperBoardTest, SdiAvailabilityIsTheCoresAnswerPerStreamType) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla", 1));
  // Every interface offered: the stream type alone decides.
  ASSERT_TRUE(SimControl_NS::PokeProperty(node(0), SkelDrvProtocol_NS::DRVPROP_SDI_INTERFACES, 0xFFFFFFFF));
  Board board = Board::open(0);
  ASSERT_TRUE(board.has_sdi());
  const BoardComponents::Sdi &sdi = board.sdi();
  // The core asked on a handle of its own.
  void *handle = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &handle, nullptr, 0));
  const ZEP_STREAMTYPE types[] = {ZEP_ST_RX0, ZEP_ST_TX1, ZEP_ST_COUPLED_RX01};
  const ZEP_VIDEOSTANDARD standards[] = {ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_VIDEOSTD_S259M_PAL,
                                         ZEP_VIDEOSTD_3840x2160p_60Hz};
  const ZEP_INTERFACE interfaces[] = {ZEP_INTERFACE_HD_292_1, ZEP_INTERFACE_HD_DUAL, ZEP_INTERFACE_12G_2082_10};
  unsigned int available = 0, interfaces_available = 0;
  for (ZEP_STREAMTYPE type : types) {
    for (ZEP_VIDEOSTANDARD standard : standards) {
      // Starts at -1, which neither yes nor no would leave behind. Any answer other than 0 counts
      // as available.
      int32_t core = -1;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapSDIVideoStandard(handle, type, standard, &core));
      EXPECT_EQ(core != 0, sdi.is_available(type, standard)) << type << " " << standard;
      available += core != 0 ? 1 : 0;
    }
    for (ZEP_INTERFACE value : interfaces) {
      int32_t core = -1;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapSDIInterface(handle, type, value, &core));
      EXPECT_EQ(core != 0, sdi.is_available(type, value)) << type << " " << value;
      interfaces_available += core != 0 ? 1 : 0;
    }
  }
  // Equal answers alone would also hold if the core said no to everything, so some combinations
  // have to be available.
  EXPECT_TRUE(sdi.is_available(ZEP_ST_RX0, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  EXPECT_GT(available, 0u);
  EXPECT_GT(interfaces_available, 0u);
  // Values the core does not know: refused with the call's context.
  for (auto [call, context] :
       {std::pair<std::function<void()>, std::string>{
            [&] { sdi.is_available(ZEP_ST_RX0, static_cast<ZEP_VIDEOSTANDARD>(NB_ZEP_VIDEOSTANDARDS)); },
            "Failed to check if video standard is available"},
        {[&] { sdi.is_available(ZEP_ST_RX0, static_cast<ZEP_INTERFACE>(0x7FFF)); },
         "Failed to check if interface is available"}}) {
    // NB_ZEP_VIDEOSTANDARDS is the number of standards and so lies past the last valid one. The
    // context in the message tells which of the two overloads was refused.
    try {
      call();
      ADD_FAILURE() << "no exception for " << context;
    } catch (const ApiException &error) {
      EXPECT_EQ(0u, error.message.find(context + " (API error ")) << error.message;
      EXPECT_NE(static_cast<uint32_t>(ZEPERR_NOERROR), error.code);
    }
  }
  ZEP_CloseBoardHandle(handle);
}

TEST_F(WrapperBoardTest, SerialNumberIsThe32HexDigitsOfTheFourParts) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla", 1));
  Board board = Board::open(0);
  void *handle = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &handle, nullptr, 0));
  // Four parts of eight digits, plus the terminating zero.
  char expected[33];
  // The most significant part is printed first, with leading zeros and capital letters.
  std::snprintf(expected, sizeof expected, "%08X%08X%08X%08X", property(handle, ZEP_CORE_BP_SERIALNUMBER_PART4_MSW),
                property(handle, ZEP_CORE_BP_SERIALNUMBER_PART3), property(handle, ZEP_CORE_BP_SERIALNUMBER_PART2),
                property(handle, ZEP_CORE_BP_SERIALNUMBER_PART1_LSW));
  ZEP_CloseBoardHandle(handle);
  // The second handle is already closed; the object reads through its own.
  std::string serial = board.serial_number();
  EXPECT_EQ(expected, serial);
  EXPECT_EQ(32u, serial.size());
  EXPECT_EQ(std::string::npos, serial.find_first_not_of("0123456789ABCDEF"));
  // A number of all zeros would have the right form without showing that any part was read.
  EXPECT_NE(std::string(32, '0'), serial);
}

TEST_F(WrapperBoardTest, OpenOfAMissingBoardThrowsAndOpensNothing) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla", 1));
  try {
    // The set has a single board, index 0, so index 3 does not exist.
    Board::open(3);
    ADD_FAILURE() << "no exception";
  } catch (const ApiException &error) {
    EXPECT_EQ(0u, error.message.find("Failed to open board handle (API error "));
    EXPECT_NE("", error.detail);
  }
  // The failed call must leave no descriptor behind on the board that does exist.
  EXPECT_EQ(0u, open_descriptors(0));
  EXPECT_EQ(1u, Board::count());
}

// The callback runs once per opened board, on the object that holds the handle at the end, and
// before anything in it is taken down.
TEST_F(WrapperBoardTest, DestructionRunsTheCallbackOnTheWholeBoardThenCloses) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla", 1));
  std::vector<std::string> seen;
  {
    // The callback records what still works: its own reference, a component and the open
    // descriptor. It uses a list declared outside the block, which outlives the board.
    Board board = Board::open(0, [&](Board &closing) {
      seen.push_back("refs " + std::to_string(closing.reference_count()));
      seen.push_back(closing.has_fpga() ? "fpga" : "no fpga");
      seen.push_back("open " + std::to_string(open_descriptors(0)));
    });
    // The handle and the callback move together. The object left behind must not call or close
    // anything when it is destroyed, so the list below has one set of entries and not two.
    Board moved(std::move(board));
    EXPECT_TRUE(seen.empty()) << "moving closes nothing";
  }
  EXPECT_EQ((std::vector<std::string>{"refs 1", "fpga", "open 1"}), seen);
  EXPECT_EQ(0u, open_descriptors(0));

  // Whatever the callback throws stays inside the destructor; the handle closes.
  for (int kind = 0; kind < 2; ++kind) {
    {
      // Kind 0 throws a standard exception and kind 1 a plain int, so catching std::exception
      // alone would not be enough. An exception leaving a destructor ends the program.
      Board board = Board::open(0, [kind](Board &) {
        if (kind == 0)
          throw std::runtime_error("on close");
        throw 42;
      });
    }
    EXPECT_EQ(0u, open_descriptors(0)) << kind;
  }

  // Assigning over a board closes the handle it held.
  {
    std::vector<int> closed;
    Board first = Board::open(0, [&](Board &) { closed.push_back(1); });
    Board second = Board::open(0, [&](Board &) { closed.push_back(2); });
    EXPECT_EQ(2u, first.reference_count());
    // The target first gives up its own board: callback 1 runs and the references fall from 2 to
    // 1. Callback 2 comes along with the moved board and runs at the end of the block, after the
    // checks.
    first = std::move(second);
    EXPECT_EQ(std::vector<int>{1}, closed);
    EXPECT_EQ(1u, first.reference_count());
    EXPECT_EQ(1u, open_descriptors(0));
  }
  EXPECT_EQ(0u, open_descriptors(0));

  // A board built without a handle manager closes nothing and calls nothing.
  bool called = false;
  {
    // Without a handle manager there is nothing to close, so the callback must stay silent even
    // though one was given.
    Board empty(0, nullptr, nullptr, nullptr, nullptr, std::make_unique<ComponentMap>(),
                [&](Board &) { called = true; });
  }
  EXPECT_FALSE(called);
}

TEST_F(WrapperBoardTest, ATestCreatorTakesEffectAtTheNextOpenAndResetRestoresTheDefault) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla", 1));
  // Overrides a single decision and inherits the rest. It ignores the capability, so a fan appears
  // on a board that has none.
  struct CreatorWithFan : BoardComponentCreator {
    Owned<Fan> fan(ICapabilityManager &, IPropertyManager &properties) const override {
      return std::make_unique<Fan>(properties);
    }
  };
  Board before = Board::open(0);
  // Makes sure the board has no fan by itself; otherwise the check after the switch would prove
  // nothing.
  ASSERT_FALSE(before.has_fan());
  // The manager takes ownership of the creator and keeps it until reset().
  ComponentCreatorsManager::instance().board_creator = std::make_unique<CreatorWithFan>();
  EXPECT_FALSE(before.has_fan()) << "components are chosen once, at open";
  Board with_fan = Board::open(0);
  EXPECT_TRUE(with_fan.has_fan());
  ComponentCreatorsManager::instance().reset();
  EXPECT_FALSE(Board::open(0).has_fan());
}

// By the time the creator runs the handle is already open, so an exception from it must close the
// handle on its way out.
TEST_F(WrapperBoardTest, AFailureAfterTheOpenClosesTheHandleAgain) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla", 1));
  // Fails in one factory method with a wrapper exception, standing in for any component that
  // cannot be built.
  struct FailingCreator : BoardComponentCreator {
    Owned<PcieBenchmark> pcie_benchmark(IHandleManager &) const override {
      throw RecoverableApiException(ZEPERR_OPERATIONFAILED, "Failed to build", "");
    }
  };
  ComponentCreatorsManager::instance().board_creator = std::make_unique<FailingCreator>();
  EXPECT_THROW(Board::open(0), RecoverableApiException);
  EXPECT_EQ(0u, open_descriptors(0));
  ComponentCreatorsManager::instance().reset();
  Board board = Board::open(0);
  // A handle left over from the failed open would make this 2.
  EXPECT_EQ(1u, board.reference_count()) << "no reference left raised by the failed open";
}

// The unequal counts are the point. Channel index 3 exists only for receivers, so a call with
// direction and index swapped would ask for a channel the board does not have.
TEST_F(WrapperBoardTest, ChannelPropertiesTakeTheDirectionBeforeTheIndex) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla:rx=4:tx=1", 1));
  Board board = Board::open(0);
  ASSERT_EQ(4u, board.number_of_rx());
  for (unsigned int i = 0; i < 4; ++i)
    EXPECT_TRUE(board.rx(i).has_sdi()) << i;
  EXPECT_NO_THROW(board.rx(3).signal_present());
  EXPECT_FALSE(board.has_tx(1));
}

TEST_F(WrapperBoardTest, LockAndUnlockSetupWriteOneAndZero) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla", 1));
  // The core answers 1 to every handle but another one holding the lock.
  Board holder = Board::open(0);
  // Two objects on one board are needed, because the answer depends on which handle asks.
  Board other = Board::open(0);
  holder.lock_setup();
  // True for the holder itself, and true again for the other handle once the lock is gone. The
  // value therefore does not mean that somebody holds the lock.
  EXPECT_TRUE(holder.setup_locked());
  EXPECT_FALSE(other.setup_locked());
  holder.unlock_setup();
  EXPECT_TRUE(other.setup_locked());
}

// These services look at the board's internal records, so each result is compared with the C call
// or with a stream the test opened itself.
TEST_F(WrapperBoardTest, HiddenServicesReadTheBoardsDebugTextAndStreamRecords) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla", 1));
  Board board = Board::open(0);
  Board::Hidden hidden(board);

  void *handle = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &handle, nullptr, 0));
  uint32_t size = 0;
  // First call of two: with a size of 0 the core refuses with ZEPERR_BADSIZE and stores the size
  // it needs, which the second call then uses.
  char none[1] = {};
  ASSERT_EQ(uint32_t(ZEPERR_BADSIZE), ZEPI_GetDebugBoardInfo(handle, none, &size));
  std::vector<char> text(size, '\0');
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_GetDebugBoardInfo(handle, text.data(), &size));
  std::string debug = hidden.get_debug_info();
  ASSERT_EQ(text.size(), debug.size());
  // The size includes the terminating zero and the object keeps it in its string. That is why the
  // texts are compared through c_str().
  EXPECT_EQ('\0', debug.back());
  EXPECT_EQ(std::string(text.data()), std::string(debug.c_str()));

  // With no stream of this type open there is no record to find, and the search must throw rather
  // than return an index.
  try {
    hidden.get_stream_index_and_base(ZEP_ST_RX0);
    ADD_FAILURE() << "no stream is open";
  } catch (const RecoverableApiException &error) {
    EXPECT_EQ(uint32_t(ZEPERR_OPERATIONFAILED), error.code);
    EXPECT_EQ(0u, error.message.find("Failed to get stream index and base"));
  }

  void *stream = nullptr;
  // The stream is opened on the other handle; the object finds it by type among the records of the
  // board.
  ASSERT_EQ(ZEPERR_NOERROR,
            ZEP_OpenStreamHandle(handle, ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED, nullptr, &stream, nullptr));
  // The index and base belong together and are passed on to the calls below to select the record.
  auto [index, base] = hidden.get_stream_index_and_base(ZEP_ST_RX0);
  StreamStateInfo state = hidden.get_stream_state(index, base);
  EXPECT_TRUE(state.in_use);
  EXPECT_EQ(ZEP_ST_RX0, state.type);
  EXPECT_EQ(uint64_t(ZEP_SDI_STPROC_JOINED), state.processing_mode);
  EXPECT_EQ(uint64_t(getpid()), state.process_guid);
  uint32_t timeout = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(stream, ZEP_CORE_SP_IO_TIMEOUT, &timeout));
  // The same property through two routes: the stream handle and the stream's record.
  EXPECT_EQ(timeout, hidden.get_stream_property(index, base, ZEP_CORE_SP_IO_TIMEOUT, false));
  // Only one stream is open, so the next record must be free.
  EXPECT_FALSE(hidden.get_stream_state(index + 1, base).in_use);
  // The stream goes before the board handle it was opened on.
  ZEP_CloseStreamHandle(stream);
  ZEP_CloseBoardHandle(handle);


  // No board at that index: false, and nothing thrown.
  Board elsewhere(9, nullptr, nullptr, nullptr, nullptr, std::make_unique<ComponentMap>(), nullptr);
  // The object is built without managers, so it cannot ask a board handle; the call works from the
  // index, and 9 is not a board.
  EXPECT_FALSE(Board::Hidden(elsewhere).get_register_key_status(ZEP_BRD_FIRMWARE_FPGA_0));
}

// One board that cannot be opened must not keep the others from opening, and it must not stay open
// itself.
TEST_F(WrapperBoardTest, AFailedReadDropsOnlyThatBoard) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla,quarla:model=35", 2));
  // A creator whose fan probe asks the keyer boards for a capability no
  // board knows: the core refuses it, as it would a broken board.
  struct ProbingCreator : BoardComponentCreator {
    // Board 1, the model 35, is the keyer type here. Its unknown capability throws out of the
    // open, while board 0 gets the normal fan decision.
    Owned<Fan> fan(ICapabilityManager &capabilities, IPropertyManager &properties) const override {
      if (properties.get(ZEP_CORE_BP_BOARD_TYPE, "ZEP_CORE_BP_BOARD_TYPE") == ZEP_BOARDTYPE_3GKEY)
        capabilities.get(0x01FFFFFF, "an unknown capability");
      return BoardComponentCreator::fan(capabilities, properties);
    }
  };
  ComponentCreatorsManager::instance().board_creator = std::make_unique<ProbingCreator>();
  std::vector<std::string> failures;
  // Boards can be moved but own their handles, so putting them into the vector must not close
  // them. The descriptor count at the end confirms this.
  std::vector<Board> boards;
  for (unsigned int index = 0; index < Board::count(); ++index) {
    try {
      boards.push_back(Board::open(index));
    } catch (const ApiException &error) {
      failures.push_back(std::to_string(index) + ": " + error.what());
    }
  }
  ASSERT_EQ(1u, boards.size());
  EXPECT_EQ(0u, boards[0].index());
  EXPECT_TRUE(boards[0].has_sdi());
  ASSERT_EQ(1u, failures.size());
  // The message names the capability by the text the probe passed in, after the index added above.
  EXPECT_EQ(0u, failures[0].find("1: Failed to get capability an unknown capability (API error "));
  EXPECT_EQ(1u, open_descriptors(0));
  EXPECT_EQ(0u, open_descriptors(1));
}

// These calls take a board index and need no open board object, so they also work before one
// exists.
TEST_F(WrapperBoardTest, FirmwareInformationAndConfigurationByBoardIndex) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla", 1));
  // Each part's record is the core's answer for that part.
  struct Part {
    ZEP_BRD_FIRMWARE_TYPE type;
    FirmwareInfo (*info)(unsigned int);
  };
  for (const Part &part : {Part{ZEP_BRD_FIRMWARE_FPGA_0, &FpgaVersion::info},
                           Part{ZEP_BRD_FIRMWARE_ARM_MICROCODE, &ArmVersion::info},
                           Part{ZEP_BRD_FIRMWARE_SCP_MICROCODE, &ScpVersion::info}}) {
    SCOPED_TRACE(part.type);
    uint32_t version = 0, requested = 0, length = 0;
    const char *name = nullptr;
    int restart = 0;
    // The core is asked first, and each field of the record is then compared with its answer.
    ASSERT_EQ(ZEPERR_NOERROR,
              ZEP_GetBoardFirmwareInfo(0, part.type, &version, &requested, &name, &length, &restart));
    FirmwareInfo info = part.info(0);
    EXPECT_EQ(version, info.running_version);
    EXPECT_EQ(requested, info.requested_version);
    EXPECT_EQ(restart != 0, info.restart_needed);
    EXPECT_EQ(std::string(name), info.image_name);
  }
  EXPECT_EQ("kavra-m1-fpga.bin", FpgaVersion::info(0).image_name);
  EXPECT_EQ("kavra-arm-microcode-a.bin", ArmVersion::info(0).image_name);
  {
    Board board = Board::open(0);
    EXPECT_EQ(board.fpga().version(), FpgaVersion::info(board.index()).running_version);
  }

  const ZEP_BRD_CONFIG eight_channels = {2, 3}; // the 3G 8-channel set's model 20
  EXPECT_EQ("kavra-m20-fpga.bin", FpgaVersion::binary_name(0, eight_channels));
  // A configuration without an image gives an empty name, not an exception.
  EXPECT_EQ("", FpgaVersion::binary_name(0, ZEP_BRD_CONFIG{2, 4}));
  EXPECT_EQ(0u, Board::config(0)) << "a QuarlA has no configuration set";

  // The first field labels the failure output and also decides below whether the code is compared.
  struct Refusal {
    const char *what;
    std::function<void()> call;
    uint32_t code;
    const char *context;
  };
  // Kept open up to the end of the test: changing the configuration is refused with
  // ZEPERR_RESOURCELOCKED, error 11, as long as a handle is open.
  Board held = Board::open(0);
  const Refusal refusals[] = {
      {"no board", [] { FpgaVersion::info(3); }, ZEPERR_BADARG, "Failed to get FPGA version info (API error "},
      {"no board", [] { ArmVersion::info(3); }, ZEPERR_BADARG, "Failed to get ARM microcode version info (API "},
      {"no board", [] { ScpVersion::binary_name(3, ZEP_BRD_CONFIG{2, 3}); }, ZEPERR_BADARG,
       "Failed to get config SCP info (API error "},
      {"no board", [] { Board::config(3); }, ZEPERR_BADARG, "Failed to get board configuration (API error "},
      {"a handle open", [&] { Board::set_config(0, eight_channels); }, ZEPERR_RESOURCELOCKED,
       "Failed to set board configuration (API error 11 --> "},
  };
  for (const Refusal &refusal : refusals) {
    SCOPED_TRACE(std::string(refusal.what) + ": " + refusal.context);
    try {
      refusal.call();
      ADD_FAILURE() << "no exception";
    } catch (const ApiException &error) {
      EXPECT_EQ(0u, error.message.find(refusal.context)) << error.message;
      // The rows without a board are checked by the start of their message only; the code is
      // compared for the row with the open handle.
      if (std::string(refusal.what) != "no board") {
        EXPECT_EQ(refusal.code, error.code);
      }
    }
  }
}

// The test does not fix which sources a board supports. It asks the core and expects the same
// outcome from the object.
TEST_F(WrapperBoardTest, TimecodeIsTheCoresAnswerAndARefusedSourceThrows) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla", 1));
  Board board = Board::open(0);
  void *handle = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &handle, nullptr, 0));
  // Whatever the core answers for a source, the object answers the same:
  // the record, or an exception of the core's code.
  for (uint32_t source : {0u, 1u, 2u}) {
    SCOPED_TRACE(source);
    int locked = 0;
    float rate = -1.0f;
    ZEP_TIMECODE expected{};
    uint32_t code = ZEP_GetTimecode(handle, static_cast<ZEP_TIMECODE_SOURCE>(source), &locked, &rate, &expected);
    // Both outcomes are tied to the core's code: a returned record requires ZEPERR_NOERROR, and an
    // exception must carry the same error.
    try {
      TimecodeInformation info = board.timecode(static_cast<ZEP_TIMECODE_SOURCE>(source));
      EXPECT_EQ(uint32_t(ZEPERR_NOERROR), code);
      EXPECT_EQ(locked != 0, info.locked);
      EXPECT_EQ(rate, info.frame_rate);
      EXPECT_EQ(0, std::memcmp(&expected, &info.timecode, sizeof expected));
    } catch (const ApiException &error) {
      EXPECT_EQ(code, error.code);
      EXPECT_EQ(0u, error.message.find("Failed to get timecode information (API error " + std::to_string(code)))
          << error.message;
    }
  }
  ZEP_CloseBoardHandle(handle);
  // A source beyond the enumeration is the core's to refuse.
  try {
    // Unlike the loop, this demands the refusal and its exact code.
    board.timecode(static_cast<ZEP_TIMECODE_SOURCE>(2));
    ADD_FAILURE() << "no exception";
  } catch (const RecoverableApiException &error) {
    EXPECT_EQ(uint32_t(ZEPERR_BADARG), error.code);
  }
}

TEST_F(WrapperBoardTest, DvCallsOfAQuarlKAreTheCoresAnswers) {
  // No QuarlA boards, hence the count of 0: UseBoards sets driver indexes for those nodes only.
  // The QuarlK node gets its index by hand below, from the same formula.
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlk:tx=0", 0));
  ASSERT_TRUE(SimControl_NS::PokeProperty("kavra-quarlk0", SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                          static_cast<uint32_t>(getpid()) * kMaxBoards));
  Board board = Board::open(0);
  ASSERT_TRUE(board.has_dv());
  Dv &dv = board.dv();
  // A receive-only board without hot-plug control or DisplayPort: the core
  // refuses, and each refusal names its call.
  struct Refusal {
    std::function<void()> call;
    uint32_t code;
    const char *context;
  };
  const Refusal refusals[] = {
      {[&] { dv.hpd_state(ZEP_ST_RX0); }, ZEPERR_INVALIDHANDLE, "Failed to get HPD state (API error 8 --> "},
      {[&] { dv.set_hpd_state(ZEP_ST_RX0, ZEP_DV_HPDSTATE_DISABLE); }, ZEPERR_INVALIDHANDLE,
       "Failed to set HPD state (API error 8 --> "},
      {[&] { dv.set_hpd_state(ZEP_ST_TX0, ZEP_DV_HPDSTATE_DISABLE); }, ZEPERR_BADARG,
       "Failed to set HPD state (API error 6 --> "},
      {[&] { dv.hpd_status(ZEP_ST_RX0); }, ZEPERR_BADARG, "Failed to get HPD status (API error 6 --> "},
      {[&] { dv.dp_link_status(ZEP_ST_RX0); }, ZEPERR_INVALIDHANDLE, "Failed to get DP link status (API error 8 --> "},
  };
  for (const Refusal &refusal : refusals) {
    SCOPED_TRACE(refusal.context);
    try {
      refusal.call();
      ADD_FAILURE() << "no exception";
    } catch (const RecoverableApiException &error) {
      // The code and the number in the message belong together: 8 is ZEPERR_INVALIDHANDLE and 6 is
      // ZEPERR_BADARG. The same setter gives 8 for the receive stream and 6 for the transmit
      // stream.
      EXPECT_EQ(refusal.code, error.code);
      EXPECT_EQ(0u, error.message.find(refusal.context)) << error.message;
    }
  }
}
