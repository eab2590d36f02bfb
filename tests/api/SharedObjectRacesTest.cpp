// Two threads on one object the program shares, through the public calls:
// what one call changes, another reads at the same time. Each case is a race
// the ThreadSanitizer tree reports when the object is read or written
// unsynchronised (a report fails the case); in any tree the answers are the
// ones the headers give.
//
// The program itself hands handles between its threads in std::atomic<void *>
// words: a program that uses atomics of its own starts under the simulator
// (its instrumented copy of an atomic's members never replaces the
// simulator's uninstrumented one, see sim/core/SimRawAtomic.h).

#include "ZephrinHD.h"
#include "sim/control/SimControl.h"
#include "support/PublicSimTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string LastError() {
  char pText_c[2048];
  ZEP_GetLastErrorMessage(pText_c, sizeof(pText_c));
  return pText_c;
}

// 1080i at 25 frames per second.
constexpr uint64_t FRAME_NS = 40000000ull;

class SharedObjectRacesTest : public CPublicSimTest {
protected:
  void TearDown() override {
    for (void *Stream : mStreams)
      ZEP_CloseStreamHandle(Stream);
    if (mBoard) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(mBoard));
    }
  }
  // Board 0 and a stream of Type_E on it in Standard_E (1080i unless said).
  void *OpenStream(ZEP_STREAMTYPE Type_E, ZEP_VIDEOSTANDARD Standard_E = ZEP_VIDEOSTD_S274M_1080i_50Hz) {
    if (!mBoard && ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0) != ZEPERR_NOERROR) {
      ADD_FAILURE() << "board: " << LastError();
      return nullptr;
    }
    int32_t Lock_i = -1;
    void *Stream = nullptr;
    if (ZEP_OpenStreamHandle(mBoard, Type_E, ZEP_SDI_STPROC_JOINED, &Lock_i, &Stream, nullptr) != ZEPERR_NOERROR ||
        ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, Standard_E) != ZEPERR_NOERROR) {
      ADD_FAILURE() << "stream: " << LastError();
      return nullptr;
    }
    mStreams.push_back(Stream);
    return Stream;
  }
  // Runs Call back to back on a thread while Main runs here, once the thread
  // has made its first call (a short Main could end before a thread started
  // on a loaded machine calls at all); the calls the thread made.
  template <class C, class M> static uint32_t Beside(C Call, M Main) {
    std::atomic<bool> Done_B{false};
    std::atomic<uint32_t> Calls_UL{0};
    std::thread Caller([&] {
      while (!Done_B.load()) {
        Call();
        ++Calls_UL;
      }
    });
    while (Calls_UL.load() == 0)
      std::this_thread::yield();
    Main();
    Done_B = true;
    Caller.join();
    return Calls_UL.load();
  }
  void *mBoard = nullptr;
  std::vector<void *> mStreams;
};

// A start fills its stream's list of slots while a call naming a slot by its
// stream and index looks the slot up there.
// In PAL: each start clears its slots' buffers, five times fewer bytes than
// in 1080i, which the sanitizer trees check byte range by byte range; the
// lookup does not depend on the picture.
TEST_F(SharedObjectRacesTest, StartFillsTheSlotListBesideALegacySlotLookup) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla:std=6"));
  void *Stream = OpenStream(ZEP_ST_RX0, ZEP_VIDEOSTD_S259M_PAL);
  ASSERT_NE(nullptr, Stream);
  // A stopped stream has no slot (8); a started one's slot 0 is found,
  // whatever its lines then answer.
  auto LookUp = [Stream] {
    ZEP_LEGACY_SLOT Slot_X = {};
    int32_t Count_i = -1;
    return ZEP_AncGetNbPackets(Stream, &Slot_X, 21, ZEP_SAMPLE_Y, &Count_i);
  };
  const uint32_t Calls_UL = Beside(
      LookUp,
      [&] {
        for (int Round_i = 0; Round_i < 8; ++Round_i) {
          ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Stream)) << LastError();
          ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Stream)) << LastError();
        }
      });
  EXPECT_GT(Calls_UL, 0u);
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), LookUp());
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Stream)) << LastError();
  EXPECT_NE(uint32_t(ZEPERR_INVALIDHANDLE), LookUp()) << LastError();
}

// A start and a stop change the board's count of started streams while a
// capability query of another stream of the board reads it (in PAL, as
// above: the count does not depend on the picture).
TEST_F(SharedObjectRacesTest, StartedStreamCountChangesBesideACapabilityQuery) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla:std=6"));
  void *Started = OpenStream(ZEP_ST_RX0, ZEP_VIDEOSTD_S259M_PAL);
  void *Asked = OpenStream(ZEP_ST_RX1, ZEP_VIDEOSTD_S259M_PAL);
  ASSERT_TRUE(Started && Asked);
  std::atomic<uint32_t> Unexpected_UL{ZEPERR_NOERROR};
  const uint32_t Calls_UL = Beside(
      [&] {
        int32_t Capable_i = -1;
        const uint32_t Answer_UL = ZEP_GetStreamCapSDIBufferType(Asked, ZEP_SDI_BT_VIDEO, &Capable_i);
        if (Answer_UL != ZEPERR_NOERROR || Capable_i != 1)
          Unexpected_UL = Answer_UL != ZEPERR_NOERROR ? Answer_UL : 0xFFFFFFFF;
      },
      [&] {
        for (int Round_i = 0; Round_i < 8; ++Round_i) {
          ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Started)) << LastError();
          ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Started)) << LastError();
        }
        // The reset clears the counts (and closes both streams).
        ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Started)) << LastError();
        ASSERT_EQ(ZEPERR_NOERROR, ZEP_ResetBoard(mBoard, 0)) << LastError();
      });
  EXPECT_GT(Calls_UL, 0u);
  // After the reset the asked stream's handle is closed.
  EXPECT_TRUE(Unexpected_UL.load() == ZEPERR_NOERROR || Unexpected_UL.load() == ZEPERR_INVALIDHANDLE)
      << Unexpected_UL.load();
  mStreams.clear();
}

// A program sets its stream up for buffers of its own, and stops it, while
// another thread asks for the buffers' sizes.
TEST_F(SharedObjectRacesTest, ApplicationBufferSizesBesideTheirSetUpAndStop) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla:std=2"));
  void *Stream = OpenStream(ZEP_ST_RX0);
  ASSERT_TRUE(Stream);
  std::atomic<uint32_t> Unexpected_UL{ZEPERR_NOERROR};
  const uint32_t Calls_UL = Beside(
      [&] {
        uint32_t Size_UL = 0xFFFFFFFF;
        const uint32_t Answer_UL = ZEP_GetApplicationBuffersSize(Stream, ZEP_SDI_BT_VIDEO, &Size_UL);
        // Either not set up (yet, or again) or set up with a video buffer.
        if (Answer_UL == ZEPERR_NOERROR ? Size_UL == 0 || Size_UL == 0xFFFFFFFF : Size_UL != 0xFFFFFFFF)
          Unexpected_UL = Answer_UL == ZEPERR_NOERROR ? 0xFFFFFFFF : Answer_UL;
      },
      [&] {
        for (int Round_i = 0; Round_i < 16; ++Round_i) {
          ASSERT_EQ(ZEPERR_NOERROR, ZEP_InitApplicationBuffers(Stream)) << LastError();
          ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Stream)) << LastError();
        }
      });
  EXPECT_GT(Calls_UL, 0u);
  EXPECT_EQ(ZEPERR_NOERROR, Unexpected_UL.load());
}

// A firmware update marks the library as upgrading while a gateway open on
// another thread asks whether an upgrade runs.
TEST_F(SharedObjectRacesTest, UpgradeStatusChangesBesideAGatewayOpen) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla"));
  std::atomic<uint32_t> Opened_UL{0};
  const uint32_t Calls_UL = Beside(
      [&] {
        void *Gateway = nullptr;
        // No gateway here: nothing opens, whatever the answer.
        if (ZEP_OpenGatewayHandle(0, &Gateway) == ZEPERR_NOERROR || Gateway != nullptr)
          ++Opened_UL;
      },
      [&] {
        unsigned char pImage_UB[64] = {};
        for (int Round_i = 0; Round_i < 8; ++Round_i)
          EXPECT_NE(ZEPERR_NOERROR, ZEP_BoardFirmwareUpdate(0, pImage_UB, sizeof(pImage_UB), nullptr));
      });
  EXPECT_GT(Calls_UL, 0u);
  EXPECT_EQ(0u, Opened_UL.load());
}

// Two threads read the ancillary lines of one captured slot: the slot keeps
// what its checks found (the sample types passed, the lines found valid) for
// every caller.
TEST_F(SharedObjectRacesTest, TwoThreadsReadTheAncLinesOfOneSlot) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla:std=2"));
  void *Stream = OpenStream(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Stream);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Stream)) << LastError();
  SimControl_NS::AdvanceClockNs(3 * FRAME_NS);
  void *Locked = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Stream, &Locked)) << LastError();
  std::atomic<void *> Slot{Locked};
  // Every line of the frame, twice over, under both sample types; the
  // answers of both threads are the same.
  auto ReadLines = [&Slot](std::vector<uint32_t> *pAnswers) {
    for (int Pass_i = 0; Pass_i < 2; ++Pass_i)
      for (ZEP_SAMPLETYPE Sample_E : {ZEP_SAMPLE_Y, ZEP_SAMPLE_C})
        for (int32_t Line_i = 0; Line_i <= 1126; ++Line_i) {
          int32_t Count_i = 0;
          pAnswers->push_back(ZEP_SlotAncGetNbPackets(Slot.load(), Line_i, Sample_E, &Count_i));
        }
  };
  std::vector<uint32_t> Mine, Theirs;
  std::thread Other(ReadLines, &Theirs);
  ReadLines(&Mine);
  Other.join();
  EXPECT_EQ(Mine, Theirs);
  // Line 0 and the lines past the frame are refused, the frame's lines not.
  ASSERT_FALSE(Mine.empty());
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), Mine.front());
  EXPECT_EQ(uint32_t(ZEPERR_NOERROR), Mine[21]);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot.load())) << LastError();
}

// A thread still calls on the ancillary lines of a slot it was handed while
// the thread that owns the stream's slots unlocks it and locks it again: the
// lock's reset of the slot and the new frame's record reach the slot while
// the lines are read or written. A receive slot's lines are read, a transmit
// slot's are written. Every answer is one the calls give a slot (a slot that
// went back to the driver is still the stream's until the stop): a line read
// may hold nothing, a line written may be full.
TEST_F(SharedObjectRacesTest, AncCallsOnASlotBesideItsNextLock) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla:std=2"));
  struct CASE {
    ZEP_STREAMTYPE Type_E;
    uint32_t (*Call)(void *Slot);
    uint32_t Expected_UL; // besides 0
  };
  const CASE Cases[] = {
      {ZEP_ST_RX0,
       [](void *Slot) {
         int32_t Count_i = 0;
         const uint32_t Answer_UL = ZEP_SlotAncGetNbPackets(Slot, 21, ZEP_SAMPLE_Y, &Count_i);
         unsigned char *pLine_UB = nullptr;
         unsigned Size_UL = 0;
         return Answer_UL != ZEPERR_NOERROR ? Answer_UL : ZEP_SlotVbiGetLine(Slot, 21, ZEP_SAMPLE_Y, &pLine_UB, &Size_UL);
       },
       ZEPERR_NOTFOUND},
      {ZEP_ST_TX0,
       [](void *Slot) {
         ZEP_ANCPACKET *pPacket_X = nullptr;
         const uint32_t Answer_UL = ZEP_SlotAncAllocatePacket(Slot, 4, &pPacket_X);
         if (Answer_UL != ZEPERR_NOERROR)
           return Answer_UL;
         pPacket_X->DID_UB = 0x51;
         pPacket_X->SDID_UB = 0x01;
         return ZEP_SlotAncInsertPacket(Slot, 12, ZEP_SAMPLE_Y, -1, pPacket_X);
       },
       ZEPERR_ANCLINEISFULL},
  };
  for (const CASE &Case_X : Cases) {
    SCOPED_TRACE(Case_X.Type_E);
    void *Stream = OpenStream(Case_X.Type_E);
    ASSERT_NE(nullptr, Stream);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Stream)) << LastError();
    std::atomic<void *> Slot{nullptr};
    std::atomic<uint32_t> Unexpected_UL{ZEPERR_NOERROR};
    const uint32_t Calls_UL = Beside(
        [&] {
          if (void *Handed = Slot.load()) {
            const uint32_t Answer_UL = Case_X.Call(Handed);
            if (Answer_UL != ZEPERR_NOERROR && Answer_UL != Case_X.Expected_UL)
              Unexpected_UL = Answer_UL;
          }
        },
        [&] {
          // Every slot of the queue is locked again several times.
          for (int Round_i = 0; Round_i < 48; ++Round_i) {
            SimControl_NS::AdvanceClockNs(FRAME_NS);
            void *Locked = nullptr;
            ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Stream, &Locked)) << LastError();
            Slot = Locked;
            ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Locked)) << LastError();
          }
        });
    EXPECT_GT(Calls_UL, 0u);
    EXPECT_EQ(uint32_t(ZEPERR_NOERROR), Unexpected_UL.load());
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Stream)) << LastError();
  }
}

} // namespace
