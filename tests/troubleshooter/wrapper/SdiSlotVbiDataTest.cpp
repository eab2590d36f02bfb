// The SDI slot's caption, teletext, WSS, AFD and subtitle components on a
// simulated QuarlA with its output looped back to its input: what the objects
// of a playout slot embed comes back from the objects of the captured slot,
// on VBI lines in SD and in ancillary packets in HD; a slot without any gives
// nothing back, and each refusal names its call.

#include "SimBoards.h"

#include "wrapper/board.h"
#include "wrapper/error.h"
#include "wrapper/slots/sdi_slot.h"
#include "wrapper/streams/sdi_stream.h"

#include "sim/control/SimControl.h"

#include <gtest/gtest.h>

#include <vector>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace Trelvane::Wrapper;

namespace {

// The wrapper gives no call for a receiver's captured-lines table: the test
// sets it on the stream's own handle.
struct StreamHandle : SdiStream {
  static void *of(const SdiStream &stream) {
    void *(Stream::*handle)() const = &StreamHandle::handle;
    return (stream.*handle)();
  }
};

class WrapperSdiSlotVbiDataTest : public WrapperSimTest {
protected:
  void TearDown() override {
    drop();
    WrapperSimTest::TearDown();
  }

  // Slots before their streams, streams before their board.
  void drop() {
    captured_.reset();
    rx_.reset();
    tx_.reset();
    board_.reset();
  }

  // RX0 and TX0 of a looped-back board running one standard.
  void start(ZEP_VIDEOSTANDARD standard) {
    ASSERT_NO_FATAL_FAILURE(use_boards("quarla:loopback=1", "kavra-quarla0"));
    board_.emplace(Board::open(0));
    // NTSC runs on the 1/1.001 clock.
    board_->sdi().genlock(0).set_clock_divisor(standard == ZEP_VIDEOSTD_S259M_NTSC_487 ? ZEP_CLOCKDIV_1001
                                                                                          : ZEP_CLOCKDIV_1);
    rx_.emplace(board_->sdi().open_stream(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED));
    tx_.emplace(board_->sdi().open_stream(ZEP_ST_TX0, ZEP_SDI_STPROC_JOINED));
    for (SdiStream *stream : {&*rx_, &*tx_})
      stream->set_video_standard(standard);
    // An SD receiver captures as VBI lines those its table names: PAL's
    // teletext, AFD, OP-42 and WSS lines, NTSC's line 21 of each field.
    if (standard == ZEP_VIDEOSTD_S259M_PAL || standard == ZEP_VIDEOSTD_S259M_NTSC_487) {
      const std::vector<int32_t> lines = standard == ZEP_VIDEOSTD_S259M_PAL
                                             ? std::vector<int32_t>{7, 11, 21, 23, 324, 334}
                                             : std::vector<int32_t>{21, 284};
      std::vector<ZEP_VBILINE> table(ZEP_NB_VBI_CAPTURE_LINES, ZEP_VBILINE{0, 0, 0});
      for (size_t i = 0; i < lines.size(); ++i)
        table[i] = ZEP_VBILINE{lines[i], 1, 1};
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_VbiSetCaptureLines(StreamHandle::of(*rx_), table.data()));
    }
    rx_->start();
    tx_->buffer_queue().set_preload(1);
    tx_->start();
  }

  // Plays one playout slot that fill writes, and holds the captured slot
  // that carries it.
  SdiSlot &loop_one_frame(const std::function<void(SdiSlot &)> &fill) {
    {
      std::unique_ptr<Slot> slot = tx_->pop_slot();
      fill(dynamic_cast<SdiSlot &>(*slot));
    }
    SimControl_NS::AdvanceClockFrames(2);
    captured_ = rx_->pop_slot();
    return dynamic_cast<SdiSlot &>(*captured_);
  }

  std::optional<Board> board_;
  std::optional<SdiStream> rx_, tx_;
  std::unique_ptr<Slot> captured_;
};

// Teletext text bytes carry odd parity in bit 7 once on the line.
void expect_text(const uint8_t *sent, const uint8_t *got, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    EXPECT_EQ(sent[i], got[i] & 0x7F) << "byte " << i;
}

} // namespace

TEST_F(WrapperSdiSlotVbiDataTest, SdCarriagesComeBackOnVbiLines) {
  ASSERT_NO_FATAL_FAILURE(start(ZEP_VIDEOSTD_S259M_PAL));
  ZEP_TELETEXT_SLOT teletext{};
  teletext.Magazine_i = 1;
  teletext.PacketNumber_UL = 12;
  teletext.Line_UL = 7;
  for (int i = 0; i < 40; ++i)
    teletext.Payload_X.pData_UB[i] = static_cast<uint8_t>('a' + i % 26);
  ZEP_OP42_SLOT op42{};
  for (int p = 0; p < 2; ++p) {
    op42.pPacket_X[p].PacketNumber_UL = 22 + p;
    for (int i = 0; i < 40; ++i)
      op42.pPacket_X[p].Payload_X.pData_UB[i] = static_cast<uint8_t>('0' + (i + p) % 10);
  }
  SdiSlot &captured = loop_one_frame([&](SdiSlot &slot) {
    ASSERT_TRUE(slot.has_wss() && slot.has_teletext() && slot.has_op42() && slot.has_afd());
    EXPECT_EQ(23u, slot.wss().embed({0, 0x2A53}).Line_UL) << "the default line, written back";
    slot.teletext().embed(teletext);
    const ZEP_OP42_SLOT sent = slot.op42().embed(op42);
    EXPECT_EQ(21u, sent.Line1_UL);
    EXPECT_EQ(334u, sent.Line2_UL);
    slot.afd().embed({0x09, 0, 1});
  });

  const std::optional<ZEP_WSS_SLOT> wss = captured.wss().extract();
  ASSERT_TRUE(wss.has_value());
  EXPECT_EQ(0x2A53u, wss->Bits_UL);

  ZEP_TELETEXT_SLOT where{};
  where.Magazine_i = -1;
  where.Line_UL = 7;
  const std::optional<ZEP_TELETEXT_SLOT> found = captured.teletext().extract(where);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(1, found->Magazine_i);
  EXPECT_EQ(12u, found->PacketNumber_UL);
  expect_text(teletext.Payload_X.pData_UB, found->Payload_X.pData_UB, 40);
  where.Magazine_i = 2;
  EXPECT_FALSE(captured.teletext().extract(where).has_value()) << "another magazine than the line's";

  const std::optional<ZEP_OP42_SLOT> subtitles = captured.op42().extract();
  ASSERT_TRUE(subtitles.has_value());
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(22u + p, subtitles->pPacket_X[p].PacketNumber_UL);
    expect_text(op42.pPacket_X[p].Payload_X.pData_UB, subtitles->pPacket_X[p].Payload_X.pData_UB, 40);
  }

  const std::optional<ZEP_AFD_SLOT> afd = captured.afd().extract({0, 0, 1});
  ASSERT_TRUE(afd.has_value());
  EXPECT_EQ(0x09u, afd->Value_UL);
}

TEST_F(WrapperSdiSlotVbiDataTest, NtscLine21CaptionsComeBack) {
  ASSERT_NO_FATAL_FAILURE(start(ZEP_VIDEOSTD_S259M_NTSC_487));
  ZEP_CC_SLOT captions{};
  captions.Type_UL = ZEP_CC_LINE21;
  captions.DataSize_i = 4;
  const uint8_t bytes[4] = {0x14, 0x20, 0x48, 0x69};
  std::memcpy(captions.pData_UB, bytes, 4);
  SdiSlot &captured = loop_one_frame([&](SdiSlot &slot) { slot.closed_captions().embed(captions); });

  ZEP_CC_SLOT where{};
  where.Type_UL = ZEP_CC_LINE21;
  const std::optional<ZEP_CC_SLOT> found = captured.closed_captions().extract(where);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(21u, found->Line1_UL);
  EXPECT_EQ(284u, found->Line2_UL);
  ASSERT_EQ(4, found->DataSize_i);
  expect_text(bytes, found->pData_UB, 4);
}

TEST_F(WrapperSdiSlotVbiDataTest, HdPacketsComeBack) {
  ASSERT_NO_FATAL_FAILURE(start(ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ZEP_CC_SLOT cdp{};
  cdp.Type_UL = ZEP_CC_708_CDP;
  cdp.DataSize_i = 9;
  const uint8_t cc_data[9] = {0xFC, 0x94, 0x2C, 0xFD, 0x80, 0x80, 0xFA, 0x00, 0x00};
  std::memcpy(cdp.pData_UB, cc_data, 9);
  ZEP_CC_SLOT pairs{};
  pairs.Type_UL = ZEP_CC_608_ANC;
  pairs.Line1_UL = 10;
  pairs.Line2_UL = 11;
  pairs.DataSize_i = 6;
  const uint8_t words[6] = {0x80, 0x14, 0x2C, 0x00, 0x20, 0x41};
  std::memcpy(pairs.pData_UB, words, 6);
  ZEP_OP47_SLOT op47{};
  op47.NbEntries_UL = 2;
  op47.Line_UL = 16;
  for (uint32_t k = 0; k < 2; ++k) {
    op47.pEntry_X[k].Line_UL = 21 + k;
    op47.pEntry_X[k].Row_UL = 22 + k;
    for (int i = 0; i < 40; ++i)
      op47.pEntry_X[k].pData_UB[i] = static_cast<uint8_t>(0x80 | (k * 40 + i));
  }
  SdiSlot &captured = loop_one_frame([&](SdiSlot &slot) {
    ASSERT_TRUE(slot.has_closed_captions() && slot.has_afd() && slot.has_op47());
    slot.closed_captions().embed(cdp);
    // The library sets the parity bits of the caption bytes it sends.
    pairs = slot.closed_captions().embed(pairs);
    slot.afd().embed({0x1A, 0, 0});
    slot.op47().embed(op47);
  });

  ZEP_CC_SLOT where{};
  where.Type_UL = ZEP_CC_708_CDP;
  std::optional<ZEP_CC_SLOT> found = captured.closed_captions().extract(where);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(12u, found->Line1_UL) << "the default line";
  ASSERT_EQ(9, found->DataSize_i);
  EXPECT_EQ(0, std::memcmp(cc_data, found->pData_UB, 9));
  where.Type_UL = ZEP_CC_608_ANC;
  found = captured.closed_captions().extract(where);
  ASSERT_TRUE(found.has_value());
  ASSERT_EQ(6, found->DataSize_i);
  EXPECT_EQ(0, std::memcmp(pairs.pData_UB, found->pData_UB, 6));
  for (int i : {0, 3})
    EXPECT_EQ(words[i], found->pData_UB[i]) << "byte " << i;
  for (int i : {1, 2, 4, 5})
    EXPECT_EQ(words[i], found->pData_UB[i] & 0x7F) << "byte " << i;

  const std::optional<ZEP_AFD_SLOT> afd = captured.afd().extract();
  ASSERT_TRUE(afd.has_value());
  EXPECT_EQ(0x1Au, afd->Value_UL);

  const std::optional<ZEP_OP47_SLOT> subtitles = captured.op47().extract();
  ASSERT_TRUE(subtitles.has_value());
  EXPECT_EQ(16u, subtitles->Line_UL);
  ASSERT_EQ(2u, subtitles->NbEntries_UL);
  for (uint32_t k = 0; k < 2; ++k) {
    EXPECT_EQ(22u + k, subtitles->pEntry_X[k].Row_UL);
    EXPECT_EQ(0, std::memcmp(op47.pEntry_X[k].pData_UB, subtitles->pEntry_X[k].pData_UB, 40)) << "entry " << k;
  }
}

// A captured frame that carries none of them: every extract gives nothing
// and throws nothing.
TEST_F(WrapperSdiSlotVbiDataTest, ASlotWithoutAnyGivesNothing) {
  for (ZEP_VIDEOSTANDARD standard : {ZEP_VIDEOSTD_S259M_PAL, ZEP_VIDEOSTD_S274M_1080i_50Hz}) {
    SCOPED_TRACE(standard);
    drop();
    ASSERT_NO_FATAL_FAILURE(start(standard));
    SdiSlot &captured = loop_one_frame([](SdiSlot &) {});
    ZEP_CC_SLOT captions{};
    captions.Type_UL = ZEP_CC_608_ANC;
    EXPECT_FALSE(captured.closed_captions().extract(captions).has_value());
    EXPECT_FALSE(captured.afd().extract().has_value());
    if (standard == ZEP_VIDEOSTD_S259M_PAL) {
      EXPECT_FALSE(captured.wss().extract().has_value());
      EXPECT_FALSE(captured.afd().extract({0, 0, 1}).has_value());
      ZEP_TELETEXT_SLOT where{};
      where.Magazine_i = -1;
      where.Line_UL = 7;
      EXPECT_FALSE(captured.teletext().extract(where).has_value());
      EXPECT_FALSE(captured.op42().extract().has_value());
    } else {
      // The CDP search runs past the last line of a 625-line frame, which
      // the slot refuses: it is left to HD here.
      captions.Type_UL = ZEP_CC_708_CDP;
      EXPECT_FALSE(captured.closed_captions().extract(captions).has_value());
      EXPECT_FALSE(captured.op47().extract().has_value());
    }
  }
}

TEST_F(WrapperSdiSlotVbiDataTest, RefusalsNameTheComponentsCall) {
  ASSERT_NO_FATAL_FAILURE(start(ZEP_VIDEOSTD_S274M_1080i_50Hz));
  std::unique_ptr<Slot> slot = tx_->pop_slot();
  SdiSlot &sdi = dynamic_cast<SdiSlot &>(*slot);
  ZEP_CC_SLOT too_long{};
  too_long.Type_UL = ZEP_CC_708_CDP;
  too_long.DataSize_i = 93;
  ZEP_CC_SLOT no_carriage{};
  no_carriage.Type_UL = NB_ZEP_CC_TYPE;
  ZEP_TELETEXT_SLOT teletext{};
  teletext.Line_UL = 7;
  ZEP_OP47_SLOT six{};
  six.NbEntries_UL = 6;
  struct Case {
    std::function<void()> call;
    const char *context;
    uint32_t code;
  };
  // Line-coded carriages are SD only; the records' counts are the library's to check.
  const Case cases[] = {
      {[&] { sdi.closed_captions().embed(too_long); }, "Failed to embed closed captions", ZEPERR_BADARG},
      {[&] { sdi.closed_captions().extract(no_carriage); }, "Failed to extract closed captions",
       ZEPERR_BADINPUTSIGNAL},
      {[&] { sdi.teletext().embed(teletext); }, "Failed to embed teletext", ZEPERR_BADCONFIG},
      {[&] { sdi.teletext().extract(teletext); }, "Failed to extract teletext", ZEPERR_BADINPUTSIGNAL},
      {[&] { sdi.wss().embed({}); }, "Failed to embed WSS", ZEPERR_BADCONFIG},
      {[&] { sdi.wss().extract(); }, "Failed to extract WSS", ZEPERR_BADINPUTSIGNAL},
      {[&] { sdi.op42().embed({}); }, "Failed to embed OP-42 subtitles", ZEPERR_BADCONFIG},
      {[&] { sdi.op42().extract(); }, "Failed to extract OP-42 subtitles", ZEPERR_BADINPUTSIGNAL},
      {[&] { sdi.op47().embed(six); }, "Failed to embed OP-47 subtitles", ZEPERR_BADARG},
      {[&] { sdi.afd().embed({0x09, 0, 1}); }, "Failed to embed AFD", ZEPERR_BADCONFIG},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.code, expect_refused(c.call, c.context)) << c.context;
}
