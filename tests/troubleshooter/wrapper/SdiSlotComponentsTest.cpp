// The SDI slot's blanking components on a simulated QuarlA with its output
// looped back to its input: audio, timecode and HDR metadata embedded through
// the objects of a playout slot come back from the objects of the captured
// one, and VBI lines go in and out of a slot.

#include "audio/AudioTestData.h"

#include "SimBoards.h"

#include "wrapper/board.h"
#include "wrapper/error.h"
#include "wrapper/slots/sdi_slot.h"
#include "wrapper/streams/sdi_stream.h"

#include "sim/control/SimControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Trelvane::Wrapper;

namespace {

// 25 frames a second make 40 ms, or 40,000,000 ns, a frame.
constexpr uint64_t kFrameNs = 40000000ull; // 1080i50

class WrapperSdiSlotTest : public WrapperSimTest {
protected:
  // A fatal failure in use_boards during SetUp keeps gtest from running the test body, so the
  // tests don't check for it themselves.
  void SetUp() override { use_boards("quarla:loopback=1:std=2", "kavra-quarla0"); }

  // A running 1080i50 playout stream of the board.
  static SdiStream start_playout(Board &board) {
    SdiStream tx = board.sdi().open_stream(ZEP_ST_TX0, ZEP_SDI_STPROC_JOINED);
    tx.set_video_standard(ZEP_VIDEOSTD_S274M_1080i_50Hz);
    tx.start();
    return tx;
  }
};

// The reference doesn't own the slot and dies with it. A slot of another kind throws
// std::bad_cast; the pointer must not be null.
SdiSlot &as_sdi(std::unique_ptr<Slot> &slot) { return dynamic_cast<SdiSlot &>(*slot); }

// Serves both as the base of the timecode sent and as the query for extract. Its time digits and
// user bits are zero, so the values found later must come from the captured slot.
ZEP_TIMECODESLOT rp188_ltc() {
  ZEP_TIMECODESLOT timecode{};
  timecode.Type_E = ZEP_TIMECODE_RP188_LTC;
  timecode.AncStream_E = -1;
  return timecode;
}

} // namespace

TEST_F(WrapperSdiSlotTest, AudioTimecodeAndHdrMetadataComeBackThroughTheLoopback) {
  Board board = Board::open(0);
  SdiStream rx = board.sdi().open_stream(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED);
  SdiStream tx = board.sdi().open_stream(ZEP_ST_TX0, ZEP_SDI_STPROC_JOINED);
  for (SdiStream *stream : {&rx, &tx})
    stream->set_video_standard(ZEP_VIDEOSTD_S274M_1080i_50Hz);
  rx.start();
  // Two slots are handed in before the clock is advanced: the one filled below and the empty one
  // after it.
  tx.buffer_queue().set_preload(2);
  tx.start();

  // Two groups of 24-bit stereo; the second frame carries nothing.
  const uint32_t samples = ZEP_GetNbSamplesEx(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0, 0, 1, 0, 0);
  CAudioGroups sent(2, ZEP_AF_24, LAYOUT_STEREO, samples, 29, false);
  ZEP_TIMECODESLOT timecode = rp188_ltc();
  timecode.Hours_UB = 10;
  timecode.Minutes_UB = 20;
  timecode.Seconds_UB = 30;
  timecode.Frames_UB = 12;
  // Eight different hex digits, so swapped or lost groups of user bits can't go unnoticed.
  timecode.UserBits_UL = 0x87654321;
  ZEP_HDRMETADATA_PACKET hdr{};
  hdr.AncLineNumber_i = -1;
  hdr.SampleType_E = ZEP_SAMPLE_Y;
  hdr.MetadataType_E = ZEP_HDRMETADATA_ST2108;
  hdr.Data_X.DataLength_UL = 26;
  // The bytes run from 1 to 7 * 25 + 1 = 176, all different and none zero, so a shifted or cleared
  // payload fails the comparison.
  for (uint32_t b = 0; b < hdr.Data_X.DataLength_UL; ++b)
    hdr.Data_X.pData_UB[b] = static_cast<uint8_t>(7 * b + 1);
  {
    // The block ends the slot's life, which gives the filled slot back to the board before the
    // next one is popped.
    std::unique_ptr<Slot> slot = tx.pop_slot();
    SdiSlot &sdi = as_sdi(slot);
    ASSERT_TRUE(sdi.has_audio() && sdi.has_timecode() && sdi.has_hdr_metadata() && sdi.has_vbi());
    std::vector<ZEP_AUDIOGROUP> groups(sent.Groups(), sent.Groups() + sent.Count());
    EXPECT_TRUE(sdi.audio().embed(groups));
    sdi.timecode().embed(timecode);
    sdi.hdr_metadata().embed({hdr});
  }
  // The returned pointer is dropped at once, so this slot goes back with nothing embedded and
  // becomes the second frame.
  tx.pop_slot();

  SimControl_NS::AdvanceClockNs(3 * kFrameNs);
  std::unique_ptr<Slot> slot = rx.pop_slot();
  SdiSlot &sdi = as_sdi(slot);
  // The status is the library's public record, copied: the size word says so.
  ZEP_SDI_SLOTSTATUS status = sdi.status();
  EXPECT_EQ(sizeof(ZEP_SDI_SLOTSTATUS), status.Size_UL);
  // Clearing the copy must not reach the slot's own record: the next status() call still reads 36.
  status.Size_UL = 0;
  EXPECT_EQ(36u, sdi.status().Size_UL);
  CAudioGroups got = CAudioGroups::ReceiverOf(sent, 9 * 2002);
  std::vector<ZEP_AUDIOGROUP> groups(got.Groups(), got.Groups() + got.Count());
  EXPECT_TRUE(sdi.audio().extract(groups));
  // extract worked on the vector's records, so they are copied back for got to describe what was
  // received.
  std::copy(groups.begin(), groups.end(), got.Groups());
  ExpectSameAudio(sent, got);

  const ZEP_TIMECODESLOT found = sdi.timecode().extract(rp188_ltc());
  EXPECT_EQ(10, found.Hours_UB);
  EXPECT_EQ(20, found.Minutes_UB);
  EXPECT_EQ(30, found.Seconds_UB);
  EXPECT_EQ(12, found.Frames_UB);
  EXPECT_EQ(0x87654321u, found.UserBits_UL);

  const std::vector<ZEP_HDRMETADATA_PACKET> packets = sdi.hdr_metadata().extract();
  ASSERT_EQ(1u, packets.size());
  EXPECT_EQ(5, packets[0].AncLineNumber_i) << "the default line";
  ASSERT_EQ(26u, packets[0].Data_X.DataLength_UL);
  EXPECT_EQ(0, std::memcmp(hdr.Data_X.pData_UB, packets[0].Data_X.pData_UB, 26));
  // From here sdi refers to a destroyed slot, which is why the code below casts the new slot
  // again.
  slot.reset();

  // A frame without any: no HDR metadata packet, no timecode.
  slot = rx.pop_slot();
  // Missing HDR metadata gives an empty list, whereas a missing timecode throws.
  EXPECT_TRUE(as_sdi(slot).hdr_metadata().extract().empty());
  try {
    as_sdi(slot).timecode().extract(rp188_ltc());
    ADD_FAILURE() << "no exception";
  } catch (const ApiException &error) {
    // find() returning 0 means the message starts with this text; the error code after it is left
    // open.
    EXPECT_EQ(0u, error.message.find("Failed to extract timecode (API error ")) << error.message;
  }
}

TEST_F(WrapperSdiSlotTest, RefusalsNameTheComponentsCall) {
  Board board = Board::open(0);
  SdiStream tx = start_playout(board);
  std::unique_ptr<Slot> slot = tx.pop_slot();
  SdiSlot &sdi = as_sdi(slot);
  ZEP_HDRMETADATA_PACKET hdr{};
  hdr.AncLineNumber_i = -1;
  hdr.Data_X.DataLength_UL = 4;
  struct Case {
    std::function<void()> call;
    const char *context;
  };
  std::vector<ZEP_AUDIOGROUP> nine(9);
  // The lambdas hold references to sdi, hdr and nine, so the slot must stay alive until the loop
  // is done.
  const Case cases[] = {
      {[&] { sdi.hdr_metadata().embed({}); }, "Failed to embed HDR metadata"},
      {[&] { sdi.hdr_metadata().embed(std::vector<ZEP_HDRMETADATA_PACKET>(46, hdr)); }, "Failed to embed HDR metadata"},
      {[&] { sdi.audio().embed(nine); }, "Failed to embed audio"},
      {[&] { sdi.vbi().line(30, ZEP_SAMPLE_Y); }, "Failed to get VBI line"},
  };
  for (const Case &c : cases)
    expect_refused(c.call, c.context);
}

TEST_F(WrapperSdiSlotTest, VbiLinesGoInAndOutOfASlot) {
  Board board = Board::open(0);
  SdiStream tx = start_playout(board);
  std::unique_ptr<Slot> slot = tx.pop_slot();
  SdiSlot &sdi = as_sdi(slot);
  std::vector<uint8_t> samples(1920);
  // The values wrap at 256: sample 85 is 255 and sample 86 is 258 - 256 = 2.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<uint8_t>(i * 3);
  sdi.vbi().insert_line(9, ZEP_SAMPLE_Y, samples);
  samples[0] ^= 0xFF; // the slot holds its own copy
  SlotBuffer line = sdi.vbi().line(9, ZEP_SAMPLE_Y);
  ASSERT_GE(line.size, 1920u);
  // Sample 0 was 0 when inserted and is 0xFF in the vector by now. Reading 0 proves the copy, and
  // the comparison below therefore starts at byte 1 and covers the other 1919.
  EXPECT_EQ(0, line.data[0]);
  EXPECT_EQ(0, std::memcmp(samples.data() + 1, line.data + 1, 1919));
  sdi.vbi().remove_line(9, ZEP_SAMPLE_Y);
  // A removed line is refused with an exception, not returned as an empty buffer.
  EXPECT_THROW(sdi.vbi().line(9, ZEP_SAMPLE_Y), ApiException);
}
