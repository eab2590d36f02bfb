// Streams and slots against test managers: stream type classification, the
// property accessors' ids, values and order, the stream and slot component
// creators' decisions, the slot's give-back, and a stream's end over a
// handle the library refuses.

#include "FakeManagers.h"

#include "wrapper/error.h"
#include "wrapper/slots/asi_slot.h"
#include "wrapper/slots/dv_slot.h"
#include "wrapper/slots/sdi_slot.h"
#include "wrapper/streams/asi_stream.h"
#include "wrapper/streams/dv_stream.h"
#include "wrapper/streams/sdi_stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Trelvane::Wrapper;
using namespace WrapperTest;

namespace {

// A handle manager the test owns, over a handle the library does not know.
class SharedHandles : public IHandleManager {
public:
  // Keeps a reference, so the FakeHandles must outlive the stream that owns this manager. In the
  // fixture it does: the handles are a member and the streams are locals of the test body.
  explicit SharedHandles(FakeHandles &handles) : handles_(handles) {}
  void *get() const override { return handles_.get(); }

private:
  FakeHandles &handles_;
};

class SharedProperties : public IPropertyManager {
public:
  // Each stream gets its own FakeProperties, yet they all sit on the same board, so writes from
  // several streams of one test land in one log.
  explicit SharedProperties(FakeBoard &board) : fake_(board) {}
  unsigned int get(unsigned int id, std::string name) const override { return fake_.get(id, std::move(name)); }
  void set(unsigned int id, std::string name, unsigned int value, std::string text) override {
    fake_.set(id, std::move(name), value, std::move(text));
  }

private:
  FakeProperties fake_;
};

// Streams over the table board: the library refuses their handle.
struct StreamFixture : ::testing::Test {
  // googletest builds a new fixture for each test, so the logs start empty. Within one test they
  // pile up across streams, which is why tests clear them before counting entries.
  FakeBoard board;
  FakeHandles handles;

  // The mode pack is empty for AsiStream and holds one value for SdiStream and DvStream. The
  // component map is empty too, so these tests reach the stream itself and its property manager,
  // not stream components.
  template <typename Kind, typename... Mode> Kind make(ZEP_STREAMTYPE type, Mode... mode) {
    return Kind(std::make_unique<SharedHandles>(handles), std::make_unique<SharedProperties>(board),
                std::make_unique<ComponentMap>(), type, mode...);
  }
};

} // namespace

TEST(StreamTypes, DirectionsAndChannelOfEveryKindOfValue) {
  struct Case {
    // Kept as a plain number because several rows are not named enumerators; the loop casts it to
    // the stream type.
    unsigned int value;
    bool rx, tx;
    int index; // -1: throws
  };
  // A coupled type answers with its lowest channel, so RX891011 gives 8. For the
  // receive-modify-transmit rows the channel is (value >> 5) & 31: 1024 + 32 * 3 + 1 is 1121, 1121
  // >> 5 is 35, and 35 & 31 is 3. The row 1023 pins the lower edge of that range.
  const Case cases[] = {
      {ZEP_ST_RX0, true, false, 0},           {ZEP_ST_TX0, false, true, 0},
      {ZEP_ST_RX1, true, false, 1},           {ZEP_ST_TX3, false, true, 3},
      {ZEP_ST_RX3_HW_PROCESS, true, false, 3}, {ZEP_ST_COUPLED_RX23, true, false, 2},
      {ZEP_ST_COUPLED_TX02, false, true, 0},  {ZEP_ST_COUPLED_TX46, false, true, 4},
      {ZEP_ST_COUPLED_RX46, true, false, 4},  {ZEP_ST_COUPLED_RX891011, true, false, 8},
      {ZEP_ST_COUPLED_TX1011, false, true, 10}, {ZEP_ST_RX11, true, false, 11},
      {ZEP_ST_TX11, false, true, 11},         {ZEP_ST_COUPLED_TX0246, false, true, 0},
      // Receive-modify-transmit: both directions, the receive channel in bits 5 to 9.
      {1024, true, true, 0},                  {1024 + 32 * 3 + 1, true, true, 3},
      {2047, true, true, 31},                 {4096 + 32 * 5, true, true, 5},
      // Values that name no stream.
      {4, false, false, -1},                  {5, false, false, -1},
      {ZEP_ST_RX0_MODIFY_TX0_DEPRECATED, false, false, -1},
      {ZEP_ST_RX1_MODIFY_TX1_DEPRECATED, false, false, -1},
      {8, false, false, -1},                  {ZEP_ST_RX2_MODIFY_TX2_DEPRECATED, false, false, -1},
      {ZEP_ST_RX3_MODIFY_TX3_DEPRECATED, false, false, -1},
      {ZEP_ST_COUPLED_TX04, false, false, -1}, {ZEP_ST_COUPLED_RX04, false, false, -1},
      {63, false, false, -1},                 {1023, false, false, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    const auto type = static_cast<ZEP_STREAMTYPE>(c.value);
    EXPECT_EQ(c.rx, Stream::is_rx(type));
    EXPECT_EQ(c.tx, Stream::is_tx(type));
    if (c.index < 0) {
      // Written out instead of EXPECT_THROW because the text and the code of the exception are
      // checked as well. ADD_FAILURE does not end the test, so the remaining rows still run.
      try {
        Stream::index(type);
        ADD_FAILURE() << "no throw";
      } catch (const UnavailableResource &error) {
        EXPECT_STREQ("Invalid stream type", error.what());
        EXPECT_EQ(5u, error.code);
      }
    } else {
      EXPECT_EQ(static_cast<unsigned int>(c.index), Stream::index(type));
    }
  }
  // Every named single and coupled type is one direction exactly, except the two coupled 0-4 types.
  for (unsigned int value = 0; value < 63; ++value) {
    const auto type = static_cast<ZEP_STREAMTYPE>(value);
    // Values with neither direction, such as 4 and 5 in the table, are let through here. What the
    // loop proves is that no value below 63 claims both directions at once.
    if (Stream::is_rx(type) || Stream::is_tx(type)) {
      EXPECT_NE(Stream::is_rx(type), Stream::is_tx(type)) << value;
    }
  }
}

// The parts write to a shared log as they end, so the order of the slot's destruction can be
// compared as one list: unlocker, component, handle manager.
TEST(SlotObject, GivesItselfBackOnceAndItsComponentsGoFirst) {
  struct Probe : IComponent {
    explicit Probe(std::vector<std::string> &log) : log_(log) {}
    ~Probe() override { log_.push_back("component"); }
    std::vector<std::string> &log_;
  };
  struct LoggedHandles : IHandleManager {
    explicit LoggedHandles(std::vector<std::string> &log) : log_(log) {}
    ~LoggedHandles() override { log_.push_back("handle manager"); }
    // Readable memory without a handle tag: the library refuses it.
    void *get() const override { return const_cast<unsigned char *>(memory_); }
    std::vector<std::string> &log_;
    // The memory lies inside the manager itself, so the address stays the same wherever the owning
    // pointer is moved. It is aligned to 16 so that reading wider types at its start is not
    // misaligned.
    alignas(16) unsigned char memory_[256] = {};
  };
  // These three live outside the inner block because they are filled while the slot is destroyed
  // at its closing brace and are read afterwards.
  std::vector<std::string> log;
  void *given_back = nullptr;
  void *expected = nullptr;
  {
    auto handles = std::make_unique<LoggedHandles>(log);
    // Taken before the move below, after which the local pointer is empty.
    expected = handles->get();
    auto map = std::make_unique<ComponentMap>();
    // The only entry in the map is the probe, so the slot has no video component to find.
    map->push(typeid(Probe), std::make_unique<Probe>(log));
    // A failing unlocker is silent.
    Slot slot(std::move(handles), std::move(map), [&](void *handle) {
      log.push_back("unlock");
      given_back = handle;
      return static_cast<uint32_t>(ZEPERR_FATALERROR);
    });
    EXPECT_FALSE(slot.has_video());
    // Asking for a component that is not in the map throws; it does not hand back a null one. The
    // has_ methods are the way to ask first.
    EXPECT_THROW(slot.video(), UnavailableResource);
    // The library refuses a handle it does not know: the slot stays usable.
    try {
      slot.subframe_info();
      ADD_FAILURE() << "no throw";
    } catch (const ApiException &error) {
      // rfind with position 0 can match only at the very start, so a result of 0 means the text
      // begins with this phrase. Whatever follows it is left open.
      EXPECT_EQ(0u, std::string(error.what()).rfind("Failed to retrieve slot subframe info", 0)) << error.what();
    }
    // Ended early, the slot is still given back once.
    EXPECT_THROW(slot.terminate(), ApiException);
    // The early end has thrown without running the unlocker, so the single unlock checked below
    // must come from the closing brace.
    EXPECT_TRUE(log.empty());
  }
  // The whole list is compared, so a second unlock, a missing one or another order fails here.
  EXPECT_EQ((std::vector<std::string>{"unlock", "component", "handle manager"}), log);
  EXPECT_EQ(expected, given_back);
}

// Destructors are noexcept by default, so an exception leaving one would end the whole test
// program. Getting past the closing braces is therefore the check, even though no line states it.
TEST_F(StreamFixture, EndingAStreamWhoseStopFailsStillClosesAndNeverThrows) {
  // The library refuses both the stop and the close of a handle it does not know.
  {
    AsiStream stream = make<AsiStream>(ZEP_ST_RX0);
    EXPECT_THROW(stream.stop(), ApiException);
  }
  // A moved-from stream ends without a call.
  AsiStream first = make<AsiStream>(ZEP_ST_TX0);
  // Locals end in reverse order: second goes first, with the refused stop and close, then the
  // emptied first.
  AsiStream second(std::move(first));
  EXPECT_EQ(ZEP_ST_TX0, second.type());
}

TEST_F(StreamFixture, PropertyAccessorsWriteTheirIdsValuesAndTextsInOrder) {
  // The board logs a write as id, name, value and text, and the name of a read. The expectations
  // below index that log, so the order of the calls here matters.
  SdiStream sdi = make<SdiStream>(ZEP_ST_TX0, ZEP_SDI_STPROC_JOINED);
  sdi.enable_yuvk_chroma_on_key();
  EXPECT_TRUE(sdi.yuvk_chroma_on_key());
  sdi.disable_yuvk_chroma_on_key();
  EXPECT_FALSE(sdi.yuvk_chroma_on_key());
  sdi.set_video_standard(ZEP_VIDEOSTD_S274M_1080i_50Hz);
  // The property is a negation: enabling chroma on key writes 0 and "false", and reading 0 back
  // gives true. Entry 0 is the first enable call above.
  EXPECT_EQ((Write{ZEP_SDI_SP_YUVK_NO_CHROMA_ON_KEY, "ZEP_SDI_SP_YUVK_NO_CHROMA_ON_KEY", 0, "false"}), board.writes[0]);
  EXPECT_EQ((Write{ZEP_SDI_SP_VIDEO_STANDARD, "ZEP_SDI_SP_VIDEO_STANDARD", ZEP_VIDEOSTD_S274M_1080i_50Hz,
                   "ZEP_VIDEOSTD_S274M_1080i_50Hz"}),
            board.writes.back());
  // Link numbers outside 1 to 3 throw before any read.
  board.reads.clear();
  // Link n reads the property numbered n + 1, so link 3 goes to RX_4. The value 77 only has to
  // come back unchanged.
  board.properties[ZEP_SDI_SP_RX_4_OFFSET] = 77;
  EXPECT_EQ(77u, sdi.offset_from_rx(3));
  try {
    // The message holds 4294967295, which is what 0 - 1 gives in 32 unsigned bits, so link 0 is
    // caught by the same upper bound as link 4.
    sdi.offset_from_rx(0);
    ADD_FAILURE() << "no throw";
  } catch (const std::out_of_range &error) {
    EXPECT_NE(std::string::npos, std::string(error.what()).find("4294967295")) << error.what();
  }
  EXPECT_THROW(sdi.offset_from_rx(4), std::out_of_range);
  // One read, named after the link's property.
  EXPECT_EQ(std::vector<std::string>{"ZEP_SDI_SP_RX_4_OFFSET"}, board.reads);

  // Decimation: numerator first; a failing first write leaves the denominator alone.
  board.writes.clear();
  board.properties[ZEP_CORE_SP_FRAME_DECIMATION_NUM] = 1;
  board.properties[ZEP_CORE_SP_FRAME_DECIMATION_DEN] = 2;
  EXPECT_EQ(std::make_pair(1u, 2u), sdi.frame_decimation());
  // An id in this set makes its access throw. The numerator is the first of the two writes, so an
  // empty log afterwards shows that the denominator was not written on its own.
  board.failing.insert(ZEP_CORE_SP_FRAME_DECIMATION_NUM);
  EXPECT_THROW(sdi.set_frame_decimation(3, 4), RecoverableApiException);
  EXPECT_TRUE(board.writes.empty());
  board.failing.clear();

  AsiStream asi = make<AsiStream>(ZEP_ST_TX0);
  // 4294967298 is 1 * 2^32 + 2, so the high half is 1 and the low half 2. The high half is written
  // first.
  asi.set_high_precision_bitrate(4294967298ull);
  // An ASSERT, as the entries are indexed next. The log was cleared before the failed decimation,
  // which added nothing, so both entries belong to this call.
  ASSERT_EQ(2u, board.writes.size());
  EXPECT_EQ((Write{ZEP_ASI_SP_BITRATE_HIGH_PRECISION_MSB, "ZEP_ASI_SP_BITRATE_HIGH_PRECISION_MSB", 1, "1"}),
            board.writes[0]);
  EXPECT_EQ((Write{ZEP_ASI_SP_BITRATE_HIGH_PRECISION_LSB, "ZEP_ASI_SP_BITRATE_HIGH_PRECISION_LSB", 2, "2"}),
            board.writes[1]);
  EXPECT_EQ(4294967298ull, asi.high_precision_bitrate());
  // Packet mode and byte mode are two views of one setting: switching one on makes the other read
  // false.
  asi.enable_packet_mode();
  EXPECT_TRUE(asi.packet_mode());
  EXPECT_FALSE(asi.byte_mode());
  asi.enable_byte_mode();
  EXPECT_FALSE(asi.packet_mode());
  EXPECT_TRUE(asi.byte_mode());

  DvStream dv = make<DvStream>(ZEP_ST_RX0, ZEP_DV_STPROC_JOINED);
  dv.set_interlaced();
  EXPECT_TRUE(dv.interlaced());
  dv.set_progressive();
  EXPECT_FALSE(dv.interlaced());
  EXPECT_EQ((Write{ZEP_DV_SP_INTERLACED, "ZEP_DV_SP_INTERLACED", 0, "false"}), board.writes.back());
}

// The stream's processing mode alone decides which components a new slot gets. The tables list the
// expected ones for each mode, and the received slot is then questioned through its has_ methods.
TEST_F(StreamFixture, SlotsOfEachKindCarryTheComponentsOfTheStreamsMode) {
  struct SdiCase {
    ZEP_SDI_STREAMPROCMODE mode;
    bool video, thumbnail, anc;
  };
  for (const SdiCase &c : {SdiCase{ZEP_SDI_STPROC_RAW, false, false, false},
                           SdiCase{ZEP_SDI_STPROC_JOINED, true, true, true},
                           SdiCase{ZEP_SDI_STPROC_DISJOINED_VIDEO, true, false, false},
                           SdiCase{ZEP_SDI_STPROC_DISJOINED_ANC, false, false, true},
                           SdiCase{ZEP_SDI_STPROC_DISJOINED_THUMBNAIL, false, true, false}}) {
    SCOPED_TRACE(to_string(c.mode));
    SdiStream stream = make<SdiStream>(ZEP_ST_RX0, c.mode);
    // A null handle is enough, since the test asks only which components exist and what their
    // buffer types are.
    std::unique_ptr<Slot> slot = stream.create_slot(std::make_unique<HandleManager>(nullptr), [](void *) { return 0u; });
    // The reference form of dynamic_cast throws std::bad_cast if the stream made another kind of
    // slot, which fails the test.
    auto &sdi = dynamic_cast<SdiSlot &>(*slot);
    EXPECT_EQ(c.video, sdi.has_video());
    EXPECT_EQ(c.video, sdi.has_planar());
    EXPECT_EQ(c.thumbnail, sdi.has_thumbnail());
    // For SDI, audio counts among the ancillary components, so it is present in the disjoined
    // ancillary mode. The DV table below has a column of its own for it.
    for (bool present : {sdi.has_afd(), sdi.has_anc(), sdi.has_audio(), sdi.has_closed_captions(),
                         sdi.has_hdr_metadata(), sdi.has_op42(), sdi.has_op47(), sdi.has_teletext(),
                         sdi.has_timecode(), sdi.has_vbi(), sdi.has_wss()})
      EXPECT_EQ(c.anc, present);
    // Expected in the raw mode too, where the other components are absent.
    EXPECT_TRUE(sdi.has_crc());
    // Guarded, because video() throws when the component is missing.
    if (c.video) {
      EXPECT_EQ(unsigned(ZEP_SDI_BT_VIDEO), sdi.video().buffer_type());
      EXPECT_EQ(unsigned(ZEP_SDI_BT_PLANAR_V), sdi.planar().v_buffer_type());
    }
  }
  struct DvCase {
    ZEP_DV_STREAMPROCMODE mode;
    bool video, thumbnail, audio;
  };
  for (const DvCase &c : {DvCase{ZEP_DV_STPROC_DISJOINED_VIDEO, true, false, false},
                          DvCase{ZEP_DV_STPROC_DISJOINED_AUDIO, false, false, true},
                          DvCase{ZEP_DV_STPROC_JOINED, true, true, true},
                          DvCase{ZEP_DV_STPROC_DISJOINED_THUMBNAIL, false, true, false}}) {
    SCOPED_TRACE(to_string(c.mode));
    DvStream stream = make<DvStream>(ZEP_ST_RX0, c.mode);
    std::unique_ptr<Slot> slot = stream.create_slot(std::make_unique<HandleManager>(nullptr), [](void *) { return 0u; });
    auto &dv = dynamic_cast<DvSlot &>(*slot);
    EXPECT_EQ(c.video, dv.has_video());
    EXPECT_EQ(c.video, dv.has_planar());
    EXPECT_EQ(c.thumbnail, dv.has_thumbnail());
    EXPECT_EQ(c.audio, dv.has_audio());
    if (c.thumbnail) {
      EXPECT_EQ(unsigned(ZEP_DV_BT_THUMBNAIL), dv.thumbnail().buffer_type());
    }
  }
  AsiStream asi = make<AsiStream>(ZEP_ST_RX0);
  std::unique_ptr<Slot> slot = asi.create_slot(std::make_unique<HandleManager>(nullptr), [](void *) { return 0u; });
  EXPECT_NE(nullptr, dynamic_cast<AsiSlot *>(slot.get()));
  // One failing part is enough to fail the line: an ASI slot has none of the three picture
  // components.
  EXPECT_FALSE(slot->has_video() || slot->has_thumbnail() || slot->has_planar());
}

// The creators answer yes or no from the mode, the stream type or the board, without a stream
// being made. The board's read log shows which capabilities they asked for.
TEST(StreamCreators, SdiAndDvStreamComponentsFollowModeTypeAndBoardCapabilities) {
  FakeManagers m;
  StreamSdiComponentCreator sdi;
  EXPECT_TRUE(sdi.thumbnail(ZEP_SDI_STPROC_DISJOINED_THUMBNAIL, m.properties));
  EXPECT_FALSE(sdi.thumbnail(ZEP_SDI_STPROC_DISJOINED_VIDEO, m.properties));
  EXPECT_TRUE(sdi.anc(ZEP_SDI_STPROC_DISJOINED_ANC, m.handles, m.properties));
  EXPECT_FALSE(sdi.vbi(ZEP_SDI_STPROC_RAW, m.handles, m.properties));
  EXPECT_TRUE(sdi.genlock(ZEP_ST_TX1, m.capabilities, m.properties));
  EXPECT_FALSE(sdi.genlock(ZEP_ST_RX1, m.capabilities, m.properties));
  // Recovery: receive streams only, the three capabilities read in order up to the first set.
  EXPECT_FALSE(sdi.recovery(ZEP_ST_TX0, m.capabilities, m.properties));
  // Nothing has been read so far, so a transmit stream is refused before the board is asked, and
  // the genlock answers above come from the stream type.
  EXPECT_TRUE(m.board.reads.empty());
  EXPECT_FALSE(sdi.recovery(ZEP_ST_RX0, m.capabilities, m.properties));
  EXPECT_EQ((std::vector<std::string>{"ZEP_SDI_BOARD_CAP_RX_RECOVERING_OUT_OF_RANGE",
                                      "ZEP_SDI_BOARD_CAP_RX_RECOVERING_SYNC",
                                      "ZEP_SDI_BOARD_CAP_RX_RECOVERING_LINE_NB"}),
            m.board.reads);
  m.board.reads.clear();
  // The second capability in the order is now set, so the reading stops there: two reads instead
  // of three.
  m.board.capabilities[ZEP_SDI_BOARD_CAP_RX_RECOVERING_SYNC] = 1;
  EXPECT_TRUE(sdi.recovery(ZEP_ST_RX0, m.capabilities, m.properties));
  EXPECT_EQ(2u, m.board.reads.size());
  // A capability that cannot be read is passed on as an exception and is not taken as absent,
  // although the next one in the order is set.
  m.board.failing.insert(ZEP_SDI_BOARD_CAP_RX_RECOVERING_OUT_OF_RANGE);
  EXPECT_THROW(sdi.recovery(ZEP_ST_RX0, m.capabilities, m.properties), RecoverableApiException);

  StreamDvComponentCreator dv;
  EXPECT_TRUE(dv.audio(ZEP_DV_STPROC_DISJOINED_AUDIO, m.handles));
  EXPECT_FALSE(dv.audio(ZEP_DV_STPROC_DISJOINED_THUMBNAIL, m.handles));
  EXPECT_TRUE(dv.thumbnail(ZEP_DV_STPROC_DISJOINED_THUMBNAIL, m.properties));
  EXPECT_FALSE(dv.thumbnail(ZEP_DV_STPROC_DISJOINED_VIDEO, m.properties));
  // These four take no mode, so there is no refusing case to check for them.
  EXPECT_TRUE(dv.avi(m.handles) && dv.edid(m.handles, m.properties) && dv.hdr(m.handles) && dv.vs(m.handles));
}
