// Streams and slots as objects on a simulated QuarlA, through the shared
// library: playout looped back to capture, the stream's end, slots that
// outlive their stream, application buffers, and open_stream's clean-up.

#include "SimBoards.h"

#include "wrapper/board.h"
#include "wrapper/error.h"
#include "wrapper/slots/sdi_slot.h"
#include "wrapper/streams/sdi_stream.h"

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlA/QuarlADrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/control/SimControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Trelvane::Wrapper;

namespace {

constexpr uint64_t kFrameNs = 40000000ull; // 1080i50

class WrapperStreamTest : public WrapperSimTest {
protected:
  void UseQuarlA(const std::string &boards) { use_boards(boards, "kavra-quarla0"); }

  // Bits 0 to 3: the first receiver's enable; 0xA while it captures.
  static uint32_t rx_enable() {
    uint32_t value = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekShadowRegister("kavra-quarla0", CQuarlADrvIF_NS::QUARLA_SHADOW_RX_ENABLE, &value));
    return value;
  }
  static std::string last_error() {
    char text[2048];
    ZEP_GetLastErrorMessage(text, sizeof text);
    text[sizeof text - 1] = '\0';
    return text;
  }
};

// Word i of played frame n.
constexpr uint32_t played_word(uint32_t n, uint32_t i) { return (n + 1) * 0x01000000u + i; }

} // namespace

TEST_F(WrapperStreamTest, PlayoutLoopsBackToCaptureWithItsBytesAndAncPackets) {
  ASSERT_NO_FATAL_FAILURE(UseQuarlA("quarla:loopback=1:std=2"));
  Board board = Board::open(0);
  SdiStream rx = board.sdi().open_stream(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED);
  SdiStream tx = board.sdi().open_stream(ZEP_ST_TX0, ZEP_SDI_STPROC_JOINED);
  for (SdiStream *stream : {&rx, &tx})
    stream->set_video_standard(ZEP_VIDEOSTD_S274M_1080i_50Hz);
  EXPECT_EQ(ZEP_VIDEOSTD_S274M_1080i_50Hz, rx.video_standard());
  rx.start();
  tx.buffer_queue().set_preload(2);
  tx.start();

  constexpr uint32_t kFrames = 3;
  for (uint32_t n = 0; n < kFrames; ++n) {
    std::unique_ptr<Slot> slot = tx.pop_slot();
    SdiSlot &sdi = slot_as<SdiSlot>(slot);
    ASSERT_TRUE(sdi.has_video());
    SlotBuffer video = sdi.video().buffer();
    ASSERT_GE(video.size, 1920u * 1080u * 2u);
    for (uint32_t i = 0; i < video.size / 4; ++i) {
      uint32_t word = played_word(n, i);
      std::memcpy(video.data + 4 * i, &word, 4);
    }
    // A VANC packet on line 10 and a HANC packet on line 12.
    for (uint32_t hanc = 0; hanc < 2; ++hanc) {
      ZEP_ANCPACKET &packet = sdi.anc().allocate_packet(2);
      packet.DID_UB = 0x41;
      packet.SDID_UB = static_cast<uint8_t>(0x10 + hanc);
      packet.DataCount_UB = 2;
      packet.pUserData_UW[0] = static_cast<uint16_t>(n);
      packet.pUserData_UW[1] = 0x155;
      packet.InHANC_B = hanc;
      sdi.anc().insert_packet(hanc ? 12 : 10, ZEP_SAMPLE_C, -1, packet);
    }
  } // each slot goes back to the board here

  SimControl_NS::AdvanceClockNs(kFrameNs * (kFrames + 1));
  int64_t previous_time = -1;
  for (uint32_t n = 0; n < kFrames; ++n) {
    std::unique_ptr<Slot> slot = rx.pop_slot();
    // Captured one 25 Hz frame apart, stamped by the 27 MHz clock.
    const int64_t time = slot->system_time();
    if (previous_time >= 0) {
      EXPECT_EQ(40000, time - previous_time);
    }
    previous_time = time;
    EXPECT_EQ(27000000u, slot->timestamp_hardware().second);
    SdiSlot &sdi = slot_as<SdiSlot>(slot);
    SlotBuffer video = sdi.video().buffer();
    ASSERT_GE(video.size, 1920u * 1080u * 2u);
    for (uint32_t i = 0; i < video.size / 4; ++i) {
      uint32_t word = 0;
      std::memcpy(&word, video.data + 4 * i, 4);
      ASSERT_EQ(played_word(n, i), word) << "frame " << n << " word " << i;
    }
    for (uint32_t hanc = 0; hanc < 2; ++hanc) {
      const int line = hanc ? 12 : 10;
      ASSERT_EQ(1u, sdi.anc().packet_count(line, ZEP_SAMPLE_C)) << "frame " << n << " line " << line;
      const ZEP_ANCPACKET &packet = sdi.anc().packet(line, ZEP_SAMPLE_C, 0);
      EXPECT_EQ(0x41, packet.DID_UB);
      EXPECT_EQ(0x10 + hanc, packet.SDID_UB);
      EXPECT_EQ(hanc, packet.InHANC_B);
      ASSERT_EQ(2, packet.DataCount_UB);
      EXPECT_EQ(n, packet.pUserData_UW[0]);
      EXPECT_EQ(0x155, packet.pUserData_UW[1]);
    }
    EXPECT_THROW(sdi.anc().packet(10, ZEP_SAMPLE_C, 1), ApiException);
  }
}

TEST_F(WrapperStreamTest, DestroyingARunningStreamStopsItAndClosesIt) {
  ASSERT_NO_FATAL_FAILURE(UseQuarlA("quarla:std=2"));
  Board board = Board::open(0);
  {
    SdiStream rx = board.sdi().open_stream(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED);
    rx.set_video_standard(ZEP_VIDEOSTD_S274M_1080i_50Hz);
    rx.start();
    EXPECT_EQ(0xAu, rx_enable() & 0xF);
    // The channel is taken while the stream is open.
    EXPECT_THROW(board.sdi().open_stream(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED), RecoverableApiException);
  }
  EXPECT_EQ(0u, rx_enable() & 0xF) << "the capture was stopped";
  SdiStream again = board.sdi().open_stream(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED);
  EXPECT_EQ(1u, again.reference_count()) << "the first handle was closed";
}

TEST_F(WrapperStreamTest, ASlotThatOutlivesItsStreamGivesNothingBackThroughTheClosedHandle) {
  ASSERT_NO_FATAL_FAILURE(UseQuarlA("quarla:std=2"));
  Board board = Board::open(0);
  std::unique_ptr<Slot> slot;
  {
    SdiStream rx = board.sdi().open_stream(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED);
    rx.set_video_standard(ZEP_VIDEOSTD_S274M_1080i_50Hz);
    rx.start();
    SimControl_NS::AdvanceClockNs(2 * kFrameNs);
    slot = rx.pop_slot();
    ASSERT_TRUE(slot->has_video());
  }
  // An unlock through the closed handle would leave its own failure text.
  uint32_t value = 0;
  ASSERT_NE(ZEPERR_NOERROR, ZEP_GetStreamProperty(nullptr, ZEP_CORE_SP_REF_COUNT, &value));
  const std::string before = last_error();
  ASSERT_FALSE(before.empty());
  slot.reset();
  EXPECT_EQ(before, last_error());
}

namespace {

// Records the slot handle of every SDI slot built.
class RecordingSlotCreator : public SlotSdiComponentCreator {
public:
  explicit RecordingSlotCreator(std::vector<void *> &seen) : seen_(seen) {}
  std::unique_ptr<SlotComponents::Planar> planar(Mode mode, IHandleManager &handles) const override {
    seen_.push_back(handles.get());
    return SlotSdiComponentCreator::planar(mode, handles);
  }

private:
  std::vector<void *> &seen_;
};

struct AlignedBuffer {
  explicit AlignedBuffer(unsigned int size) : bytes(size + 4096) {}
  uint8_t *data() {
    auto address = reinterpret_cast<uintptr_t>(bytes.data());
    return bytes.data() + ((4096 - address % 4096) % 4096);
  }
  std::vector<uint8_t> bytes;
};

// One application buffer per buffer type the stream uses.
std::vector<ZEP_APPLICATION_BUFFER_DESCRIPTOR> descriptors(Stream &stream, std::vector<AlignedBuffer> &storage) {
  std::vector<ZEP_APPLICATION_BUFFER_DESCRIPTOR> list(NB_ZEP_SDI_BUFFERTYPE);
  for (unsigned int type = 0; type < NB_ZEP_SDI_BUFFERTYPE; ++type) {
    unsigned int size = stream.application_buffer_manager().buffer_size(type);
    if (size == 0)
      continue;
    storage.emplace_back(size);
    list[type] = {size, storage.back().data(), 0};
  }
  return list;
}

} // namespace

TEST_F(WrapperStreamTest, TransmitApplicationSlotsComeOutNewestFirstThenTheStreamWaitsForSentOnes) {
  ASSERT_NO_FATAL_FAILURE(UseQuarlA("quarla:std=2"));
  std::vector<void *> seen;
  ComponentCreatorsManager::instance().slot_sdi_creator = std::make_unique<RecordingSlotCreator>(seen);
  Board board = Board::open(0);
  SdiStream tx = board.sdi().open_stream(ZEP_ST_TX0, ZEP_SDI_STPROC_JOINED);
  tx.set_video_standard(ZEP_VIDEOSTD_S274M_1080i_50Hz);
  EXPECT_FALSE(tx.has_application_buffer_manager());
  tx.enable_application_buffers();
  ASSERT_TRUE(tx.has_application_buffer_manager());
  EXPECT_THROW(tx.enable_application_buffers(), ApiException);

  std::vector<std::vector<AlignedBuffer>> storage(3);
  std::vector<uint8_t *> video_buffers;
  for (auto &buffers : storage) {
    buffers.reserve(NB_ZEP_SDI_BUFFERTYPE);
    std::vector<ZEP_APPLICATION_BUFFER_DESCRIPTOR> list = descriptors(tx, buffers);
    video_buffers.push_back(list[ZEP_SDI_BT_VIDEO].pBuffer_UB);
    tx.application_buffer_manager().add_slot(list);
  }
  // Too short a list never reaches the library.
  EXPECT_THROW(tx.application_buffer_manager().add_slot({}), RecoverableApiException);

  // Newest first, each over the application's own buffers.
  std::vector<std::unique_ptr<Slot>> slots;
  for (int k = 2; k >= 0; --k) {
    slots.push_back(tx.pop_slot());
    EXPECT_EQ(video_buffers[k], slots.back()->video().buffer().data) << "slot " << k;
  }
  ASSERT_EQ(3u, seen.size());
  // None queued: the wait for a sent slot answers at once.
  tx.set_slot_timeout(1);
  try {
    tx.pop_slot();
    ADD_FAILURE() << "a fourth slot came out";
  } catch (const ApiException &error) {
    EXPECT_EQ(0u, std::string(error.what()).rfind("Failed to lock slot handle", 0)) << error.what();
  }
  slots.clear();
  // A stop destroys the slots: the ones never handed out are forgotten too.
  tx.application_buffer_manager().add_slot(descriptors(tx, storage[0]));
  tx.stop();
  EXPECT_EQ(nullptr, tx.application_buffer_manager().pop_unpushed_slot());
}

TEST_F(WrapperStreamTest, ReceiveApplicationSlotsAreQueuedInAtOnceAndComeBackFilled) {
  ASSERT_NO_FATAL_FAILURE(UseQuarlA("quarla:std=2"));
  Board board = Board::open(0);
  SdiStream rx = board.sdi().open_stream(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED);
  rx.set_video_standard(ZEP_VIDEOSTD_S274M_1080i_50Hz);
  rx.enable_application_buffers();
  std::vector<std::vector<AlignedBuffer>> storage(2);
  std::vector<uint8_t *> video_buffers;
  for (auto &buffers : storage) {
    buffers.reserve(NB_ZEP_SDI_BUFFERTYPE);
    std::vector<ZEP_APPLICATION_BUFFER_DESCRIPTOR> list = descriptors(rx, buffers);
    video_buffers.push_back(list[ZEP_SDI_BT_VIDEO].pBuffer_UB);
    rx.application_buffer_manager().add_slot(list);
  }
  // Both went to the board: nothing waits in the unpushed list.
  EXPECT_EQ(nullptr, rx.application_buffer_manager().pop_unpushed_slot());
  rx.start();
  SimControl_NS::AdvanceClockNs(3 * kFrameNs);
  std::vector<uint8_t *> filled;
  for (int k = 0; k < 3; ++k) {
    std::unique_ptr<Slot> slot = rx.pop_slot(); // queued in again when it goes
    filled.push_back(slot->video().buffer().data);
    uint32_t first = 0;
    std::memcpy(&first, filled.back(), 4);
    EXPECT_NE(0u, first) << "the board filled slot " << k;
    SimControl_NS::AdvanceClockNs(kFrameNs);
  }
  // The board takes the application's buffers in turn.
  EXPECT_EQ((std::vector<uint8_t *>{video_buffers[0], video_buffers[1], video_buffers[0]}), filled);
}

namespace {

class FailingRecovery : public StreamSdiComponentCreator {
public:
  std::unique_ptr<StreamComponents::SdiComponents::Recovery>
  recovery(ZEP_STREAMTYPE, ICapabilityManager &, IPropertyManager &) const override {
    throw std::runtime_error("no recovery today");
  }
};

} // namespace

TEST_F(WrapperStreamTest, AFailingOpenLeavesNoStreamHandleOpen) {
  ASSERT_NO_FATAL_FAILURE(UseQuarlA("quarla"));
  Board board = Board::open(0);
  // The library refuses the stream: nothing is made.
  try {
    board.sdi().open_stream(ZEP_ST_RX11, ZEP_SDI_STPROC_JOINED);
    ADD_FAILURE() << "a stream on a channel the board lacks";
  } catch (const ApiException &error) {
    EXPECT_EQ(0u, std::string(error.what()).rfind("Failed to open stream handle", 0)) << error.what();
  }
  // A creator fails after the handle was opened: the handle is closed again.
  ComponentCreatorsManager::instance().stream_sdi_creator = std::make_unique<FailingRecovery>();
  EXPECT_THROW(board.sdi().open_stream(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED), std::runtime_error);
  ComponentCreatorsManager::instance().reset();
  SdiStream rx = board.sdi().open_stream(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED);
  EXPECT_EQ(1u, rx.reference_count());
}

// The stream's three capability questions answer what the library answers
// for the stream, and a question the library refuses throws with its
// context.
TEST_F(WrapperStreamTest, SdiStreamAsksTheLibraryWhetherAValueIsAvailable) {
  ASSERT_NO_FATAL_FAILURE(UseQuarlA("quarla"));
  Board board = Board::open(0);
  SdiStream rx = board.sdi().open_stream(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED);
  const struct {
    const char *what;
    std::function<bool()> ask;
    bool available;
  } questions[] = {
      {"NTSC 487", [&] { return rx.is_available(ZEP_VIDEOSTD_S259M_NTSC_487); }, true},
      {"NTSC 480", [&] { return rx.is_available(ZEP_VIDEOSTD_S259M_NTSC_480); }, false},
      {"HD", [&] { return rx.is_available(ZEP_INTERFACE_HD_292_1); }, true},
      {"TICO HD", [&] { return rx.is_available(ZEP_INTERFACE_TICO_HD_292_1); }, false},
      {"video", [&] { return rx.is_available(ZEP_SDI_BT_VIDEO); }, true},
      {"RAW", [&] { return rx.is_available(ZEP_SDI_BT_RAW); }, false},
  };
  for (const auto &q : questions)
    EXPECT_EQ(q.available, q.ask()) << q.what;
  const struct {
    const char *context;
    std::function<bool()> ask;
  } refused[] = {
      {"Failed to check if video standard is available",
       [&] { return rx.is_available(static_cast<ZEP_VIDEOSTANDARD>(NB_ZEP_VIDEOSTANDARDS + 1)); }},
      {"Failed to check if interface is available",
       [&] { return rx.is_available(static_cast<ZEP_INTERFACE>(NB_ZEP_INTERFACE + 1)); }},
      {"Failed to check if buffer type is available",
       [&] { return rx.is_available(static_cast<ZEP_SDI_BUFFERTYPE>(NB_ZEP_SDI_BUFFERTYPE + 1)); }},
  };
  for (const auto &r : refused) {
    try {
      r.ask();
      ADD_FAILURE() << "no refusal: " << r.context;
    } catch (const ApiException &error) {
      EXPECT_EQ(0u, std::string(error.what()).rfind(r.context, 0)) << error.what();
    }
  }
}

// The object's parity is numbered against the library's field flag: a field
// the library calls the second (flag 1) is second_field, number 0.
TEST_F(WrapperStreamTest, FieldSlotsReportTheirParityByTheLibrarysFieldFlag) {
  static_assert(static_cast<unsigned int>(Slot::Parity::second_field) == 0, "second field is number 0");
  static_assert(static_cast<unsigned int>(Slot::Parity::first_field) == 1, "first field is number 1");
  ASSERT_NO_FATAL_FAILURE(UseQuarlA("quarla:std=2"));
  Board board = Board::open(0);
  SdiStream rx = board.sdi().open_stream(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED);
  rx.set_video_standard(ZEP_VIDEOSTD_S274M_1080i_50Hz);
  rx.enable_field_mode();
  rx.start();
  SimControl_NS::AdvanceClockNs(kFrameNs * 3);

  // One slot per field: the library flags the first field of a frame 0 and
  // the second 1, so the object reads first_field, then second_field.
  for (int k = 0; k < 4; ++k) {
    std::unique_ptr<Slot> slot = rx.pop_slot();
    const std::pair<unsigned int, unsigned int> subframe = slot->subframe_info();
    ASSERT_EQ(2u, subframe.second) << "slot " << k;
    EXPECT_EQ(static_cast<unsigned int>(k % 2), subframe.first) << "slot " << k;
    EXPECT_EQ(k % 2 ? Slot::Parity::second_field : Slot::Parity::first_field, slot->parity()) << "slot " << k;
  }
}
