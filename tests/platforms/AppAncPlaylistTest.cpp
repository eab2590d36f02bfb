// An ANC playlist the application writes itself into a transmit slot's
// ANC Y buffer, played at 1080i50 and looped back, arrives in the receive
// slots packet for packet: on the boards that carry the first family's
// playlists (QuarlA, QuarlC, QuarlMa) as on those with the playlist
// component (BrennB, QuarlF, QuarlG), frame by frame and field by field, or
// refused where the board has no such mode (field mode, data blocks).

#include "platforms/common/AncPlaylistBytes.h"
#include "platforms/common/PlatformFixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t FRAMES = 6;
constexpr uint64_t FRAME_NS = 40000000; // 1080i50
constexpr uint8_t DID = 0x41, SDID = 0x07; // as OnePacketPlaylist writes them
constexpr uint16_t SECOND_WORD = 0x155;

// The playlist an application writes (one VANC packet on Line, its first
// user word Tag), the trailer {playlist type, standard} at its size.
std::vector<uint8_t> ApplicationPlaylist(uint16_t Line_UW, uint16_t Tag_UW, uint32_t PlaylistType_UL,
                                         uint32_t Std_UL) {
  std::vector<uint8_t> Bytes = PlatformTest_NS::OnePacketPlaylist(Line_UW, Tag_UW);
  const uint32_t pTrailer_UL[2] = {PlaylistType_UL, Std_UL};
  const size_t Size_sz = Bytes.size();
  Bytes.resize(Size_sz + sizeof(pTrailer_UL));
  std::memcpy(Bytes.data() + Size_sz, pTrailer_UL, sizeof(pTrailer_UL));
  return Bytes;
}

// The line of a slot's frame or field that carries the packet: the tenth
// of its ANC line interval.
uint32_t PacketLine(void *Slot) {
  uint32_t First_UL = 0, Last_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotANCLineInterval(Slot, &First_UL, &Last_UL))
      << Trelvane::Dbg::GetErrorMessage();
  return First_UL + 9;
}

struct MODE {
  const char *pName_c;
  const char *pRefusal_c; // the text of a board without the mode
  uint32_t Property_UL, Value_UL; // set on both streams (none: 0)
  uint32_t SlotsPerFrame_UL;
  uint32_t Preload_UL; // frames preloaded (one in low latency)
};
const MODE FRAME_MODE = {"frame", "", 0, 0, 1, 2};
const MODE FIELD_MODE = {"field", "Field mode is not supported by the board", ZEP_CORE_SP_FIELD_MODE, 1, 2, 2};
const MODE DATA_BLOCK_MODE = {"data block", "Low Latency mode is not supported by the board",
                              ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK, 1, 1};
// A mode of a board not played here.
constexpr uint32_t NOT_PLAYED = 0xFFFFFFFF;

} // namespace

class AppAncPlaylistTest : public CPlatformTest {
protected:
  explicit AppAncPlaylistTest(const char *pNodePrefix_c) : CPlatformTest(pNodePrefix_c, ZEP_SDI_STPROC_JOINED) {}

  // FRAMES slots of TX0 each carry an application playlist in their ANC Y
  // buffer (the ANC C buffer left alone); every receive slot from the first
  // one that carries a packet on carries the next one played, up to the
  // last one. A board without the mode refuses it with Refused_UL.
  void ExpectPlaylistsLoopedBack(const std::string &Boards, const MODE &Mode_X, uint32_t Refused_UL = ZEPERR_NOERROR) {
    SCOPED_TRACE(Mode_X.pName_c);
    ASSERT_NO_FATAL_FAILURE(UseSet(Boards));
    ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
    void *Rx = OpenStream(ZEP_ST_RX0);
    void *Tx = OpenStream(ZEP_ST_TX0);
    ASSERT_TRUE(Rx && Tx);
    const uint32_t Std_UL = ZEP_VIDEOSTD_S274M_1080i_50Hz;
    for (void *Stream : {Rx, Tx}) {
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, Std_UL)) << ErrorText();
      if (Mode_X.Property_UL != 0) {
        ASSERT_EQ(Refused_UL, ZEP_SetStreamProperty(Stream, Mode_X.Property_UL, Mode_X.Value_UL)) << ErrorText();
      }
    }
    if (Refused_UL != ZEPERR_NOERROR) {
      EXPECT_NE(std::string::npos, ErrorText().find(Mode_X.pRefusal_c)) << ErrorText();
      CloseBoard();
      return;
    }
    ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::StartRxThenTx(Rx, Tx, Mode_X.Preload_UL));
    const uint32_t Slots_UL = FRAMES * Mode_X.SlotsPerFrame_UL;
    // Every receive slot captured so far, checked.
    std::vector<int> Seen;
    uint32_t Received_UL = 0;
    auto Drain = [&]() {
      void *Slot = nullptr;
      uint32_t Lock_UL = ZEPERR_NOERROR;
      for (; (Lock_UL = ZEP_LockSlotHandle(Rx, &Slot)) == ZEPERR_NOERROR; ++Received_UL) {
        const uint32_t n = Received_UL;
        // After the last slot played the transmitter repeats what it last
        // played, a field in field mode (which lands in the other field).
        if (!Seen.empty() && Seen.back() == static_cast<int>(Slots_UL) - 1) {
          ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
          continue;
        }
        const int32_t Line_i = static_cast<int32_t>(PacketLine(Slot));
        int32_t Count_i = 0;
        ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, Line_i, ZEP_SAMPLE_Y, &Count_i)) << ErrorText();
        if (Count_i == 0) {
          EXPECT_TRUE(Seen.empty()) << "receive slot " << n << " lost the packet after " << Seen.back();
        } else {
          ASSERT_EQ(1, Count_i) << "receive slot " << n;
          ZEP_ANCPACKET *pPacket_X = nullptr;
          ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, Line_i, ZEP_SAMPLE_Y, 0, &pPacket_X)) << ErrorText();
          EXPECT_EQ(DID, pPacket_X->DID_UB);
          EXPECT_EQ(SDID, pPacket_X->SDID_UB);
          EXPECT_EQ(0u, pPacket_X->InHANC_B);
          ASSERT_EQ(2, pPacket_X->DataCount_UB);
          EXPECT_EQ(SECOND_WORD, pPacket_X->pUserData_UW[1] & 0x3FF);
          const int Tag_i = pPacket_X->pUserData_UW[0] & 0x3FF;
          if (!Seen.empty()) {
            EXPECT_EQ(Seen.back() + 1, Tag_i) << "receive slot " << n;
          }
          Seen.push_back(Tag_i);
        }
        ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
      }
      // Every slot captured so far taken: the next is not there yet.
      EXPECT_EQ(uint32_t(ZEPERR_TIMEOUT), Lock_UL) << "receive lock after slot " << Received_UL << ": " << ErrorText();
    };
    // Every slot played, then, one slot's time after another, what was
    // captured read (the receiver's queue never overflows).
    for (uint32_t n = 0; n < Slots_UL; ++n) {
      void *Slot = nullptr;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
      uint32_t Subframe_UL = 0, Subframes_UL = 0;
      if (Mode_X.SlotsPerFrame_UL > 1) {
        ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSubframeIndex(Slot, &Subframe_UL, &Subframes_UL)) << ErrorText();
      }
      // ANC Y: type 5, or 10 and 11 for the two fields.
      const uint32_t Type_UL = Mode_X.SlotsPerFrame_UL > 1 ? 10 + Subframe_UL : 5;
      uint8_t *pBuffer_UB = nullptr;
      uint32_t Size_UL = 0;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_ANC_Y, &pBuffer_UB, &Size_UL)) << ErrorText();
      const std::vector<uint8_t> Playlist =
          ApplicationPlaylist(static_cast<uint16_t>(PacketLine(Slot)), static_cast<uint16_t>(n), Type_UL, Std_UL);
      // The size handed out is the playlist's (empty ones 12 bytes with
      // the trailer on some boards), not the room, which an ANC buffer of
      // 1080i has for far more than one packet.
      std::memcpy(pBuffer_UB, Playlist.data(), Playlist.size());
      Trelvane::Dbg::ClearErrorMessage();
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
      EXPECT_EQ("", ErrorText()) << "slot " << n;
    }
    // The clock moves only here: a receive lock that finds no slot answers
    // at once rather than waiting out the slot time-out in real time.
    uint32_t Timeout_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_IO_TIMEOUT, &Timeout_UL)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_IO_TIMEOUT, 0)) << ErrorText();
    for (uint32_t n = 0; n < Slots_UL + 4 * Mode_X.SlotsPerFrame_UL; ++n) {
      SimControl_NS::AdvanceClockNs(FRAME_NS / Mode_X.SlotsPerFrame_UL);
      ASSERT_NO_FATAL_FAILURE(Drain());
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_IO_TIMEOUT, Timeout_UL)) << ErrorText();
    ASSERT_FALSE(Seen.empty());
    EXPECT_EQ(static_cast<int>(Slots_UL) - 1, Seen.back()) << "packets received from " << Seen.front();
    EXPECT_LE(Seen.front(), static_cast<int>(Mode_X.SlotsPerFrame_UL)) << "the first packets played";
    for (void *Stream : {Tx, Rx}) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Stream));
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
    }
    CloseBoard();
  }
  // A transmit stream of the set's first board started in 1080i50, the
  // standard the playlists' trailers name.
  static constexpr uint32_t PLAYOUT_STD = ZEP_VIDEOSTD_S274M_1080i_50Hz;
  void StartPlayout(const std::string &Boards, void **pTx) {
    ASSERT_NO_FATAL_FAILURE(UseSet(Boards));
    ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
    *pTx = OpenStream(ZEP_ST_TX0);
    ASSERT_TRUE(*pTx);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(*pTx, ZEP_SDI_SP_VIDEO_STANDARD, PLAYOUT_STD)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(*pTx)) << ErrorText();
  }
  // A playlist as an application writes it into a slot's buffer, followed
  // by its trailer (the trailer word, then the standard).
  void WriteApplicationPlaylist(void *Slot, uint32_t BufferType_UL, std::vector<uint8_t> Bytes, uint32_t Trailer_UL) {
    const uint32_t pTrailer_UL[2] = {Trailer_UL, PLAYOUT_STD};
    Bytes.insert(Bytes.end(), reinterpret_cast<const uint8_t *>(pTrailer_UL),
                 reinterpret_cast<const uint8_t *>(pTrailer_UL) + sizeof(pTrailer_UL));
    uint8_t *pBuffer_UB = nullptr;
    uint32_t Room_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, BufferType_UL, &pBuffer_UB, &Room_UL)) << ErrorText();
    ASSERT_LE(Bytes.size(), Room_UL);
    std::memcpy(pBuffer_UB, Bytes.data(), Bytes.size());
  }
  // A 2-byte tail that is not 0xFFFF, inside a line, is too small for a
  // packet (13) whether the walk reaches it after a packet or the search
  // after a corrupted packet stops on it.
  void ExpectShortTailRefused(const std::string &Boards) {
    void *Tx = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartPlayout(Boards, &Tx));
    using PlatformTest_NS::AncWord;
    const uint16_t Tail_UW = 0x0123;
    const std::vector<uint16_t> Packet = {0, 0x3FF, 0x3FF, AncWord(0x41), AncWord(0x07), AncWord(1), 0x0155, 0x0042};
    struct CASE {
      const char *pName_c;
      bool Corrupted_B; // the packet is followed by the tail, not a header
    };
    for (const CASE &C_X : {CASE{"walked", false}, CASE{"after a search", true}}) {
      SCOPED_TRACE(C_X.pName_c);
      void *Slot = nullptr;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
      const uint16_t Line_UW = static_cast<uint16_t>(PacketLine(Slot));
      std::vector<uint16_t> Words = {0, 0, 0, 0, static_cast<uint16_t>(Line_UW | 0x8000), 16};
      Words.insert(Words.end(), Packet.begin(), Packet.end());
      if (!C_X.Corrupted_B) {
        Words.push_back(static_cast<uint16_t>((Line_UW + 1) | 0x8000));
        Words.push_back(0);
      }
      Words.push_back(Tail_UW);
      std::vector<uint8_t> Bytes(2 * Words.size());
      std::memcpy(Bytes.data(), Words.data(), Bytes.size());
      const uint32_t Size_UL = static_cast<uint32_t>(Bytes.size());
      std::memcpy(Bytes.data(), &Size_UL, 4);
      ASSERT_NO_FATAL_FAILURE(WriteApplicationPlaylist(Slot, ZEP_SDI_BT_ANC_Y, std::move(Bytes), 5));
      int32_t Count_i = -1;
      EXPECT_EQ(ZEPERR_INCOHERENTBOARDSTATE, ZEP_SlotAncGetNbPackets(Slot, Line_UW, ZEP_SAMPLE_Y, &Count_i));
      EXPECT_NE(std::string::npos, ErrorText().find("(remaining buffer size too small to contain an ANC packet)"))
          << ErrorText();
      // The refused calls leave their outputs alone.
      EXPECT_EQ(-1, Count_i);
      ZEP_ANCPACKET Mine_X{};
      ZEP_ANCPACKET *pPacket_X = &Mine_X;
      EXPECT_EQ(ZEPERR_INCOHERENTBOARDSTATE, ZEP_SlotAncGetPacket(Slot, Line_UW, ZEP_SAMPLE_Y, 0, &pPacket_X));
      EXPECT_EQ(&Mine_X, pPacket_X);
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
    CloseBoard();
  }
  // A packet whose data count is short, then the next line as an
  // application writes it (its header's second word the byte size): the
  // search after the corrupted packet stops on that header, so the next
  // line's packet stays on its own line and the corrupted line keeps none.
  void ExpectNextLineKeptAfterCorruption(const std::string &Boards) {
    void *Tx = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartPlayout(Boards, &Tx));
    using PlatformTest_NS::AncWord;
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
    const uint16_t Line_UW = static_cast<uint16_t>(PacketLine(Slot));
    // Three user words under a count of one.
    std::vector<uint16_t> Words = {0, 0, 0, 0, static_cast<uint16_t>(Line_UW | 0x8000), 20,
                                   0, 0x3FF, 0x3FF, AncWord(0x40), AncWord(0x07), AncWord(1), 0x111, 0x122, 0x133,
                                   0x200};
    const std::vector<uint16_t> Packet = {0, 0x3FF, 0x3FF, AncWord(DID), AncWord(SDID), AncWord(2), 0x077, SECOND_WORD};
    Words.push_back(static_cast<uint16_t>((Line_UW + 1) | 0x8000));
    Words.push_back(18);
    Words.insert(Words.end(), Packet.begin(), Packet.end());
    Words.push_back(PlatformTest_NS::AncChecksum(Packet.data() + 3, static_cast<uint32_t>(Packet.size() - 3)));
    std::vector<uint8_t> Bytes = PlatformTest_NS::PlaylistBytes(std::move(Words));
    ASSERT_NO_FATAL_FAILURE(WriteApplicationPlaylist(Slot, ZEP_SDI_BT_ANC_Y, std::move(Bytes), 5));
    // The C playlist empty, with its own trailer.
    const uint32_t pEmptyC_UL[3] = {12, 0, 0xFFFFFFFF};
    ASSERT_NO_FATAL_FAILURE(WriteApplicationPlaylist(
        Slot, ZEP_SDI_BT_ANC_C,
        std::vector<uint8_t>(reinterpret_cast<const uint8_t *>(pEmptyC_UL),
                             reinterpret_cast<const uint8_t *>(pEmptyC_UL) + sizeof(pEmptyC_UL)),
        4));
    int32_t Count_i = -1;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, Line_UW + 1, ZEP_SAMPLE_Y, &Count_i)) << ErrorText();
    ASSERT_EQ(1, Count_i);
    ZEP_ANCPACKET *pPacket_X = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, Line_UW + 1, ZEP_SAMPLE_Y, 0, &pPacket_X)) << ErrorText();
    EXPECT_EQ(DID, pPacket_X->DID_UB);
    ASSERT_EQ(2, pPacket_X->DataCount_UB);
    EXPECT_EQ(0x077, pPacket_X->pUserData_UW[0] & 0x3FF);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, Line_UW, ZEP_SAMPLE_Y, &Count_i)) << ErrorText();
    EXPECT_EQ(0, Count_i) << "the corrupted line";
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
    CloseBoard();
  }
  void ExpectEveryMode(const std::string &Boards, uint32_t FieldRefused_UL, uint32_t DataBlockRefused_UL) {
    ASSERT_NO_FATAL_FAILURE(ExpectPlaylistsLoopedBack(Boards, FRAME_MODE));
    if (FieldRefused_UL != NOT_PLAYED) {
      ASSERT_NO_FATAL_FAILURE(ExpectPlaylistsLoopedBack(Boards, FIELD_MODE, FieldRefused_UL));
    }
    if (DataBlockRefused_UL != NOT_PLAYED) {
      ASSERT_NO_FATAL_FAILURE(ExpectPlaylistsLoopedBack(Boards, DATA_BLOCK_MODE, DataBlockRefused_UL));
    }
  }
};

// Field mode and data-block low latency: refused on the boards without
// them (9, 64). Not played here: field mode on QuarlG (its simulated
// receiver reports the first field in every slot), data blocks on the
// boards that have them (one slot a time through a queue of one, not this
// test's batch).
#define APP_ANC_PLAYLIST_TEST(Platform, Prefix, Boards, FieldRefused, DataBlockRefused)                               \
  class Platform##AppAncPlaylistTest : public AppAncPlaylistTest {                                                     \
  protected:                                                                                                           \
    Platform##AppAncPlaylistTest() : AppAncPlaylistTest(Prefix) {}                                                     \
  };                                                                                                                   \
  TEST_F(Platform##AppAncPlaylistTest, ArriveInEveryMode) { ExpectEveryMode(Boards, FieldRefused, DataBlockRefused); } \
  TEST_F(Platform##AppAncPlaylistTest, AShortTailIsRefused) { ExpectShortTailRefused(Boards); }

APP_ANC_PLAYLIST_TEST(QuarlA, "kavra-quarla", "quarla:loopback=1", ZEPERR_NOERROR, ZEPERR_NOTSUPPORTED)
APP_ANC_PLAYLIST_TEST(QuarlC, "kavra-quarlc", "quarlc:loopback=1", ZEPERR_NOERROR, NOT_PLAYED)
APP_ANC_PLAYLIST_TEST(QuarlMa, "kavra-quarlma", "quarlma:loopback=1", ZEPERR_INVALIDPROPERTY, ZEPERR_NOTSUPPORTED)
APP_ANC_PLAYLIST_TEST(BrennB, "zento-brennb", "brennb:loopback=1", ZEPERR_INVALIDPROPERTY, NOT_PLAYED)
APP_ANC_PLAYLIST_TEST(QuarlF, "kavra-quarlf", "quarlf:loopback=1", ZEPERR_NOERROR, NOT_PLAYED)
APP_ANC_PLAYLIST_TEST(QuarlG, "kavra-quarlg", "quarlg:loopback=1", NOT_PLAYED, NOT_PLAYED)

// The first family's parser (QuarlA, QuarlMa) after a corrupted packet.
TEST_F(QuarlAAppAncPlaylistTest, AfterACorruptedPacketTheNextLineIsKept) {
  ExpectNextLineKeptAfterCorruption("quarla:loopback=1");
}
TEST_F(QuarlMaAppAncPlaylistTest, AfterACorruptedPacketTheNextLineIsKept) {
  ExpectNextLineKeptAfterCorruption("quarlma:loopback=1");
}
