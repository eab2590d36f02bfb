// A call on a handle while another thread closes, stops or resets what the
// handle names. A handle stays valid until its close returns: the call that
// entered first finishes on a live object (whatever it answers), a call that
// comes after the close answers 8, and none reads freed memory (the
// sanitizer trees see it; a plain build may crash or answer with a dead
// object's data).
//
// Each row runs its call back to back on a thread and closes (stops) the
// object once the thread is calling, a few rounds over: a close that frees
// the object under a call is met in about every round.

#include "conformance/ConformanceFixture.h"

#include "audio/ZephrinHD_Audio.h"
#include "core/Api/ZephrinHD_Internal.h"

#include "ZephrinHD_PcieBenchmark.h"
#include "ZephrinHD_Sdp.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Conformance_NS;

constexpr auto WAIT_BOUND = std::chrono::seconds(60);

// What a race saw: the closer's answer, the answer of the call made once the
// closer had returned, and the calls the thread made.
struct RACE_END {
  uint32_t Closer_UL = ZEPERR_NOERROR;
  uint32_t After_UL = ZEPERR_NOERROR;
  uint32_t Calls_UL = 0;
  bool Started_B = false;
};

// Runs Call back to back on a thread; once it has returned Warmup_UL times
// (0: once the thread runs) and Delay has passed, runs Closer on this thread.
// The thread ends with the first call it began after the closer returned.
RACE_END Race(const std::function<uint32_t()> &Call, const std::function<uint32_t()> &Closer, uint32_t Warmup_UL,
              std::chrono::milliseconds Delay = std::chrono::milliseconds(0)) {
  RACE_END End_X;
  std::atomic<bool> Closed_B{false};
  std::mutex Lock;
  std::condition_variable Changed;
  uint32_t Calls_UL = 0;
  bool Running_B = false, Ended_B = false;
  std::thread Caller([&] {
    {
      std::lock_guard<std::mutex> Guard(Lock);
      Running_B = true;
      Changed.notify_all();
    }
    for (;;) {
      const bool Last_B = Closed_B.load();
      const uint32_t Answer_UL = Call();
      std::lock_guard<std::mutex> Guard(Lock);
      ++Calls_UL;
      Changed.notify_all();
      if (Last_B) {
        End_X.After_UL = Answer_UL;
        break;
      }
    }
    std::lock_guard<std::mutex> Guard(Lock);
    Ended_B = true;
    Changed.notify_all();
  });
  {
    std::unique_lock<std::mutex> Guard(Lock);
    End_X.Started_B =
        Changed.wait_for(Guard, WAIT_BOUND, [&] { return Ended_B || (Running_B && Calls_UL >= Warmup_UL); });
  }
  // How long after its start the closer meets the call (the one-shot calls
  // that last: the closer must come while they run).
  if (Delay.count() > 0)
    std::this_thread::sleep_for(Delay);
  End_X.Closer_UL = Closer();
  Closed_B.store(true);
  Caller.join();
  End_X.Calls_UL = Calls_UL;
  return End_X;
}

// The variants the races run on: a board of each family whose calls were met
// reading a closed object (QuarlA: the debug words; QuarlF: the reset of its
// ancillary-line capture; QuarlG 90: the playlist component's slots; the QuarlF
// HDMI board: the hot-plug state of a DV extension), looped back.
const VARIANT BOARD_VARIANTS[] = {
    {"QuarlA", "quarla:loopback=1", 0, 0},
    {"QuarlF_7", "quarlf:loopback=1", 0, 0},
    {"QuarlG_90", "quarlg:model=90:loopback=1", 0, 0},
    {"QuarlF_Hdmi", "quarlf-hmi:loopback=1", 0, 0},
};
// The stream races: the first family's lead and the playlist component's.
const VARIANT STREAM_VARIANTS[] = {
    {"QuarlA", "quarla:loopback=1", 0, 0},
    {"QuarlG_90", "quarlg:model=90:loopback=1", 0, 0},
};

// One CTest-visible case for each row of a table of calls on each variant:
// the variant's machine, named "<variant>_<call>" (the row is found again
// by its name, so that a row that fails is run alone).
template <class ROW, size_t NV, size_t NR>
std::vector<VARIANT> Cases(const VARIANT (&Variants)[NV], const ROW (&Rows)[NR]) {
  static std::deque<std::string> Names;
  std::vector<VARIANT> Out;
  for (const VARIANT &V : Variants)
    for (const ROW &Row_X : Rows) {
      Names.push_back(std::string(V.pName_c) + "_" + Row_X.pName_c);
      VARIANT Case_X = V;
      Case_X.pName_c = Names.back().c_str();
      Out.push_back(Case_X);
    }
  return Out;
}

template <class ROW, size_t NR> const ROW &RowOf(const VARIANT &V, const ROW (&Rows)[NR]) {
  const std::string Name = V.pName_c;
  for (const ROW &Row_X : Rows) {
    const std::string Suffix = std::string("_") + Row_X.pName_c;
    if (Name.size() > Suffix.size() && Name.compare(Name.size() - Suffix.size(), Suffix.size(), Suffix) == 0)
      return Row_X;
  }
  ADD_FAILURE() << "no row for " << Name;
  return Rows[0];
}

std::string CaseName(const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; }

class HandleRaceTest : public CConformanceTest {
protected:
  void TearDown() override {
    SimControl_NS::UseAutoAdvance(false);
    SimControl_NS::UseRealClock(false);
    CConformanceTest::TearDown();
  }

  // Stops Tx, opens and closes Streams_i receive streams on the board (each closed
  // one given to OnClosed with its number) and starts Tx again: the memory of
  // the slots the stop gave back is among the last freed before the start
  // makes its slots. False when the start fails.
  bool RestartAfterStreams(void *Tx, int Streams_i, const std::function<void(void *, int)> &OnClosed) {
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx)) << ErrorText();
    for (int Stream_i = 0; Stream_i < Streams_i; ++Stream_i) {
      void *Stream = nullptr;
      if (ZEP_OpenStreamHandle(mBoard, ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_VIDEO, nullptr, &Stream, nullptr) !=
          ZEPERR_NOERROR)
        continue;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream)) << ErrorText();
      OnClosed(Stream, Stream_i);
    }
    const uint32_t Start_UL = ZEP_StartStream(Tx);
    EXPECT_EQ(ZEPERR_NOERROR, Start_UL) << ErrorText();
    return Start_UL == ZEPERR_NOERROR;
  }

  // After the stale calls: some were made, none answered what its handle
  // cannot give (Odd lists those), and the transmitter closes.
  static void ExpectEveryAnswerKnownAndClose(void *Tx, uint32_t Calls_UL, const std::vector<std::string> &Odd) {
    EXPECT_GT(Calls_UL, 0u);
    EXPECT_TRUE(Odd.empty()) << Odd.size() << " odd answers, the first: " << Odd.front();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx)) << ErrorText();
  }

  // The board closed by the last race comes back for the next one.
  void Reopen() {
    mTxBoard = mBoard = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
    mTxBoard = mBoard;
  }

  // Transmitter mTx_UL opened and started (playing what it has); null when
  // it is refused. It plays the standard of smallest picture it takes (NTSC):
  // the races look at handles, never at pictures, and each start clears its
  // slots' buffers (megabytes a start in the default 1080p, which the
  // sanitizer trees check byte range by byte range). On the real clock its
  // frames come as often as the default's (29.97 against 30 a second).
  void *TransmitterStarted() {
    void *Tx = nullptr;
    if (ZEP_OpenStreamHandle(mTxBoard, TX_TYPES[mTx_UL], ZEP_SDI_STPROC_DISJOINED_VIDEO, nullptr, &Tx, nullptr) !=
        ZEPERR_NOERROR) {
      ADD_FAILURE() << "open TX: " << ErrorText();
      return nullptr;
    }
    if (TakeStandard(Tx, Tx, {}) < 0) {
      ADD_FAILURE() << "no standard for TX: " << ErrorText();
      ZEP_CloseStreamHandle(Tx);
      return nullptr;
    }
    uint32_t Divisor_UL = 0;
    std::string Reasons;
    if (StartAtSomeDivisor(Tx, &Divisor_UL, &Reasons) != ZEPERR_NOERROR) {
      ADD_FAILURE() << "start TX: " << Reasons << " " << ErrorText();
      ZEP_CloseStreamHandle(Tx);
      return nullptr;
    }
    return Tx;
  }

  // The same, with one slot played.
  void *StartedTransmitter() {
    void *const Tx = TransmitterStarted();
    void *Slot = nullptr;
    if (Tx && (ZEP_LockSlotHandle(Tx, &Slot) != ZEPERR_NOERROR || ZEP_UnlockSlotHandle(Slot) != ZEPERR_NOERROR)) {
      ADD_FAILURE() << "play TX: " << ErrorText();
      ZEP_CloseStreamHandle(Tx);
      return nullptr;
    }
    return Tx;
  }
};

// Board calls while the board's handle is closed.
struct BOARD_CALL {
  const char *pName_c;
  std::function<uint32_t(void *)> Call;
};

const BOARD_CALL BOARD_CALLS[] = {
    {"ZEP_GetHPDState",
     [](void *B) {
       ZEP_DV_HPDSTATE State_E{};
       return ZEP_GetHPDState(B, 0, &State_E);
     }},
    {"ZEP_GetHPDStateEx",
     [](void *B) {
       ZEP_DV_HPDSTATE State_E{};
       return ZEP_GetHPDStateEx(B, ZEP_ST_TX0, &State_E);
     }},
    {"ZEP_GetDbgInfo",
     [](void *B) {
       uint32_t First_UL = 0, Second_UL = 0;
       return ZEP_GetDbgInfo(B, &First_UL, &Second_UL);
     }},
    // Type 1 destroys this process's streams of the board, 2 also resets it.
    {"ZEP_ResetBoard_1", [](void *B) { return ZEP_ResetBoard(B, 1); }},
    {"ZEP_ResetBoard_2", [](void *B) { return ZEP_ResetBoard(B, 2); }},
    {"ZEP_OpenStreamHandle",
     [](void *B) {
       void *S = nullptr;
       const uint32_t Answer_UL =
           ZEP_OpenStreamHandle(B, ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_VIDEO, nullptr, &S, nullptr);
       if (Answer_UL == ZEPERR_NOERROR)
         ZEP_CloseStreamHandle(S);
       return Answer_UL;
     }},
};

constexpr int BOARD_ROUNDS = 6;

class BoardCallRaceTest : public HandleRaceTest {};

// A close that meets a reset waits for its end and closes the board then.
TEST_P(BoardCallRaceTest, RacingTheBoardClose) {
  const BOARD_CALL &Row_X = RowOf(GetParam(), BOARD_CALLS);
  for (int Round_i = 0; Round_i < BOARD_ROUNDS; ++Round_i) {
    SCOPED_TRACE("round " + std::to_string(Round_i));
    void *B = mBoard;
    const RACE_END End_X = Race([&] { return Row_X.Call(B); }, [&] { return ZEP_CloseBoardHandle(B); }, 2);
    EXPECT_TRUE(End_X.Started_B);
    EXPECT_EQ(ZEPERR_NOERROR, End_X.Closer_UL) << ErrorText();
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, End_X.After_UL);
    ASSERT_NO_FATAL_FAILURE(Reopen());
  }
}

INSTANTIATE_TEST_SUITE_P(Families, BoardCallRaceTest, ::testing::ValuesIn(Cases(BOARD_VARIANTS, BOARD_CALLS)),
                         CaseName);

// A one-shot benchmark (about 420 ms of transfers: 1 MB each way, twice,
// over a link of 10 MB/s) with the board closed 30 ms into it. The link's
// rate, not the buffers' size, makes the run last: a sanitizer tree would
// spend seconds clearing buffers of hundreds of megabytes.
class BenchmarkRaceTest : public HandleRaceTest {};

const VARIANT BENCHMARK_VARIANT = {"QuarlA", "quarla:loopback=1:pcie_mbps=10", 0, 0};

TEST_P(BenchmarkRaceTest, OneShotRacingTheBoardClose) {
  for (int Round_i = 0; Round_i < 3; ++Round_i) {
    SCOPED_TRACE("round " + std::to_string(Round_i));
    void *B = mBoard;
    const RACE_END End_X = Race(
        [&] {
          ZEP_PCIE_BENCHMARK_MEASURE Measure_X{};
          return ZEP_PCIeBenchmark(B, ZEP_FULLDUPLEX_BENCHMARK_RX, 0x100000, 13, 1, 2, &Measure_X);
        },
        [&] { return ZEP_CloseBoardHandle(B); }, 0, std::chrono::milliseconds(30));
    EXPECT_TRUE(End_X.Started_B);
    EXPECT_EQ(ZEPERR_NOERROR, End_X.Closer_UL) << ErrorText();
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, End_X.After_UL);
    ASSERT_NO_FATAL_FAILURE(Reopen());
  }
}

INSTANTIATE_TEST_SUITE_P(Lead, BenchmarkRaceTest, ::testing::Values(BENCHMARK_VARIANT), CaseName);

// A transmitter locks and unlocks slots back to back while the stream is
// stopped 50 to 250 ms later, and started again, many times: each lock hands
// out a live slot or fails. On the real clock a lock mostly waits for its
// frame when the stop comes, and the stop takes the stream the moment the
// lock lets it go.
TEST_P(HandleRaceTest, SlotLockRacingTheStop) {
  SimControl_NS::UseRealClock(true);
  void *Tx = StartedTransmitter();
  ASSERT_NE(nullptr, Tx);
  for (int Round_i = 0; Round_i < 12; ++Round_i) {
    SCOPED_TRACE("round " + std::to_string(Round_i));
    uint32_t BadSlotAnswer_UL = ZEPERR_NOERROR;
    if (Round_i > 0) {
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
    }
    const RACE_END End_X = Race(
        [&] {
          void *Slot = nullptr;
          const uint32_t Answer_UL = ZEP_LockSlotHandle(Tx, &Slot);
          if (Answer_UL != ZEPERR_NOERROR)
            return Answer_UL;
          uint32_t Id_UL = 0;
          // A slot the stop took back is refused as such (7) or as a handle
          // gone (8).
          for (uint32_t Slot_Answer_UL : {ZEP_GetSlotID(Slot, &Id_UL), ZEP_UnlockSlotHandle(Slot)})
            if (Slot_Answer_UL != ZEPERR_NOERROR && Slot_Answer_UL != ZEPERR_INVALIDPOINTER &&
                Slot_Answer_UL != ZEPERR_INVALIDHANDLE)
              BadSlotAnswer_UL = Slot_Answer_UL;
          return Answer_UL;
        },
        [&] { return ZEP_StopStream(Tx); }, 2, std::chrono::milliseconds(50 + 50 * (Round_i % 5)));
    EXPECT_TRUE(End_X.Started_B);
    EXPECT_EQ(ZEPERR_NOERROR, End_X.Closer_UL) << ErrorText();
    EXPECT_EQ(ZEPERR_STREAMNOTRUNNING, End_X.After_UL) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, BadSlotAnswer_UL);
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx)) << ErrorText();
}

// Two threads close one stream at once: one close answers 0, the other 8.
TEST_P(HandleRaceTest, TwoClosesOfOneStream) {
  SimControl_NS::UseAutoAdvance(true);
  for (int Round_i = 0; Round_i < 20; ++Round_i) {
    SCOPED_TRACE("round " + std::to_string(Round_i));
    void *Tx = Round_i % 2 ? StartedTransmitter() : nullptr;
    if (!Tx) {
      ASSERT_EQ(ZEPERR_NOERROR,
                ZEP_OpenStreamHandle(mTxBoard, TX_TYPES[mTx_UL], ZEP_SDI_STPROC_DISJOINED_VIDEO, nullptr, &Tx, nullptr))
          << ErrorText();
    }
    std::atomic<int> Ready_i{0};
    uint32_t Answers_UL[2] = {};
    auto Close = [&](int Index_i) {
      ++Ready_i;
      while (Ready_i.load() < 2)
        std::this_thread::yield();
      Answers_UL[Index_i] = ZEP_CloseStreamHandle(Tx);
    };
    std::thread Other(Close, 1);
    Close(0);
    Other.join();
    EXPECT_EQ(ZEPERR_NOERROR, std::min(Answers_UL[0], Answers_UL[1]));
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, std::max(Answers_UL[0], Answers_UL[1]));
  }
}

// Runs Body on a thread of its own; a body that has not returned within the
// bound is a call that waits for ever: the case fails and the program ends
// (the thread cannot be joined).
void WithWatchdog(const std::function<void()> &Body) {
  std::promise<void> Ended;
  std::future<void> End = Ended.get_future();
  std::thread Runner([&] {
    Body();
    Ended.set_value();
  });
  if (End.wait_for(WAIT_BOUND) != std::future_status::ready) {
    ADD_FAILURE() << "a call has not returned";
    std::fprintf(stderr, "a call has not returned\n");
    std::_Exit(1);
  }
  Runner.join();
}

// Stale slot and stream handles called back to back while streams are
// opened and closed and a stream's restarts make new slots: once the memory
// of the objects gone long ago is reused (after 1,024 more handle objects
// are retired), a stale handle names a new object's memory, also while that
// object is being made. A call finds it only once
// the call that makes it has made it whole: it answers 8, or answers for that
// object; none reads an object being made or gone (the sanitizer trees see
// it).
TEST_P(HandleRaceTest, StaleHandlesBesideSlotsAndStreamsBeingMade) {
  SimControl_NS::UseAutoAdvance(true);
  void *const Tx = TransmitterStarted();
  ASSERT_NE(nullptr, Tx);
  constexpr size_t STALE_MAX = 128;
  std::atomic<void *> pStaleSlots[STALE_MAX] = {};
  std::atomic<void *> pStaleStreams[STALE_MAX] = {};
  std::atomic<bool> Done_B{false};
  std::atomic<uint32_t> Calls_UL{0};
  uint32_t Found_UL = 0; // calls that found an object behind a stale handle
  std::vector<std::string> Odd;
  // The slots of a start whose memory held a slot of an earlier start, and
  // the streams whose memory held an earlier stream.
  std::set<void *> EarlierStarts, EarlierStreams;
  uint32_t Reused_UL = 0, ReusedStreams_UL = 0;
  WithWatchdog([&] {
    // The calls check the handle, then refuse the null output (7) without
    // reading the object's state: what they show is whether the handle led
    // to an object, and only to a whole one.
    std::thread Caller([&] {
      for (size_t i = 0; !Done_B.load(); i = (i + 1) % STALE_MAX) {
        void *const Slot = pStaleSlots[i].load(), *const Stream = pStaleStreams[i].load();
        const uint32_t pAnswers_UL[] = {
            Slot ? ZEP_GetSlotID(Slot, nullptr) : uint32_t(ZEPERR_INVALIDHANDLE),
            Stream ? ZEP_GetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, nullptr) : uint32_t(ZEPERR_INVALIDHANDLE)};
        for (uint32_t Answer_UL : pAnswers_UL) {
          Found_UL += Answer_UL == ZEPERR_INVALIDPOINTER;
          if (Answer_UL != ZEPERR_INVALIDPOINTER && Answer_UL != ZEPERR_INVALIDHANDLE)
            Odd.push_back("answer " + std::to_string(Answer_UL));
        }
        ++Calls_UL;
        // The makers go on beside it (a sanitizer tree slows every call).
        std::this_thread::yield();
      }
    });
    size_t Slots_sz = 0, Streams_sz = 0;
    for (int Round_i = 0; Round_i < 6; ++Round_i) {
      std::set<void *> ThisStart;
      for (int Lock_i = 0; Lock_i < 4; ++Lock_i) {
        void *Slot = nullptr;
        if (ZEP_LockSlotHandle(Tx, &Slot) != ZEPERR_NOERROR)
          break;
        if (ThisStart.insert(Slot).second && !EarlierStarts.insert(Slot).second)
          ++Reused_UL;
        pStaleSlots[Slots_sz++ % STALE_MAX] = Slot;
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
      }
      // Streams are quick to make: they retire the handle objects that let
      // the memory of the slots gone before go back for the next starts.
      const bool Started_B = RestartAfterStreams(Tx, Round_i == 0 ? 1040 : 32, [&](void *Stream, int Stream_i) {
        if (!EarlierStreams.insert(Stream).second)
          ++ReusedStreams_UL;
        if (Stream_i % 16 == 0)
          pStaleStreams[Streams_sz++ % STALE_MAX] = Stream;
      });
      if (!Started_B)
        break;
    }
    Done_B = true;
    Caller.join();
  });
  ExpectEveryAnswerKnownAndClose(Tx, Calls_UL.load(), Odd);
  std::printf("%u slots took the memory of an earlier start's slot, %u streams that of an earlier stream; %u of %u "
              "calls found an object\n",
              Reused_UL, ReusedStreams_UL, Found_UL, Calls_UL.load());
}

// Stale slot handles asked for their video buffer while a stream's restarts
// make new slots in the memory of earlier ones. Each stop is followed by
// as many stream opens and closes as handle objects keep their memory
// (RETIRED_HANDLES_MAX), so the slots that stop gave back are the last
// memory freed before the next start makes its slots, which then mostly
// take it. A slot is found only once whole: it answers with its buffer (0);
// a slot found before its buffers are made would answer 6 (no buffer), or
// read them half made.
TEST_P(HandleRaceTest, StaleSlotHandlesFindOnlySlotsWithTheirBuffers) {
#if defined(__SANITIZE_THREAD__)
  // The calls read slots the program gave back, beside the next lock that
  // rewrites them: a data race of the program's own making, which
  // ThreadSanitizer reports as such. What the test shows needs memory reuse,
  // which the plain build has.
  GTEST_SKIP() << "calls on slots the program gave back race with their next lock by design";
#endif
  SimControl_NS::UseAutoAdvance(true);
  void *const Tx = TransmitterStarted();
  ASSERT_NE(nullptr, Tx);
  constexpr size_t STALE_MAX = 64;
  std::atomic<void *> pStaleSlots[STALE_MAX] = {};
  std::atomic<bool> Done_B{false};
  std::atomic<uint32_t> Calls_UL{0};
  uint32_t Found_UL = 0;
  std::vector<std::string> Odd;
  std::set<void *> Earlier;
  uint32_t Reused_UL = 0;
  WithWatchdog([&] {
    std::thread Caller([&] {
      while (!Done_B.load()) {
        for (std::atomic<void *> &Stale : pStaleSlots) {
          void *const Slot = Stale.load();
          if (Slot == nullptr)
            continue;
          uint8_t *pBuffer_UB = nullptr;
          uint32_t Size_UL = 0;
          const uint32_t Answer_UL = ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pBuffer_UB, &Size_UL);
          if (Answer_UL == ZEPERR_NOERROR && pBuffer_UB != nullptr && Size_UL != 0)
            ++Found_UL;
          else if (Answer_UL != ZEPERR_INVALIDHANDLE)
            Odd.push_back("answer " + std::to_string(Answer_UL) + ", size " + std::to_string(Size_UL));
          ++Calls_UL;
        }
        // The makers go on beside it (a sanitizer tree slows every call).
        std::this_thread::yield();
      }
    });
    size_t Slots_sz = 0;
    for (int Round_i = 0; Round_i < 3; ++Round_i) {
      std::set<void *> ThisStart;
      for (int Lock_i = 0; Lock_i < 8; ++Lock_i) {
        void *Slot = nullptr;
        if (ZEP_LockSlotHandle(Tx, &Slot) != ZEPERR_NOERROR)
          break;
        if (ThisStart.insert(Slot).second) {
          Reused_UL += !Earlier.insert(Slot).second;
          pStaleSlots[Slots_sz++ % STALE_MAX] = Slot;
        }
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
      }
      if (!RestartAfterStreams(Tx, 1024, [](void *, int) {}))
        break;
    }
    Done_B = true;
    Caller.join();
  });
  ExpectEveryAnswerKnownAndClose(Tx, Calls_UL.load(), Odd);
  std::printf("%u slots took the memory of an earlier start's slot; %u of %u calls found a slot\n", Reused_UL,
              Found_UL, Calls_UL.load());
}

// Starts Calls on threads of their own, each once every thread is ready (so
// that they meet), and gives their answers.
std::vector<uint32_t> AllAtOnce(const std::vector<std::function<uint32_t()>> &Calls) {
  std::vector<uint32_t> Answers(Calls.size(), ZEPERR_FATALERROR);
  std::atomic<size_t> Ready_sz{0};
  std::vector<std::thread> Threads;
  for (size_t i = 0; i < Calls.size(); ++i)
    Threads.emplace_back([&, i] {
      ++Ready_sz;
      while (Ready_sz.load() < Calls.size())
        std::this_thread::yield();
      Answers[i] = Calls[i]();
    });
  for (std::thread &One : Threads)
    One.join();
  return Answers;
}

// Calls on a board handle while another thread resets the board, back to
// back: every call waits for the reset under way to end and answers as on
// an open board, never 8 (the handle stays open through a reset).
TEST_P(HandleRaceTest, CallsMeetingAResetWaitForItsEnd) {
  SimControl_NS::UseAutoAdvance(true);
  void *B = mBoard;
  std::atomic<bool> Done_B{false};
  std::atomic<uint32_t> Calls_UL{0};
  std::atomic<uint32_t> Refused_UL{0};
  WithWatchdog([&] {
    std::thread Caller([&] {
      while (!Done_B.load()) {
        uint32_t Value_UL = 0;
        const uint32_t Answer_UL = ZEP_GetBoardProperty(B, ZEP_CORE_BP_NB_RXCHANNELS, &Value_UL);
        if (Answer_UL != ZEPERR_NOERROR)
          ++Refused_UL;
        ++Calls_UL;
      }
    });
    for (int Reset_i = 0; Reset_i < 24; ++Reset_i) {
      // The next reset comes once a call got in after the last.
      const uint32_t Before_UL = Calls_UL.load();
      while (Calls_UL.load() == Before_UL)
        std::this_thread::yield();
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_ResetBoard(B, 1 + Reset_i % 2)) << ErrorText();
    }
    Done_B = true;
    Caller.join();
  });
  EXPECT_EQ(0u, Refused_UL.load()) << "of " << Calls_UL.load() << " calls";
}

// A close of the board while another thread resets it back to back: the
// close that meets a reset waits for it and closes the board, and the resets
// after it answer 8.
TEST_P(HandleRaceTest, ACloseMeetingAResetClosesTheBoard) {
  SimControl_NS::UseAutoAdvance(true);
  for (int Round_i = 0; Round_i < 4; ++Round_i) {
    SCOPED_TRACE("round " + std::to_string(Round_i));
    void *B = mBoard;
    std::atomic<uint32_t> Resets_UL{0};
    uint32_t Close_UL = ZEPERR_FATALERROR;
    WithWatchdog([&] {
      std::thread Resetter([&] {
        for (int Reset_i = 0; Reset_i < 1000; ++Reset_i) {
          const uint32_t Answer_UL = ZEP_ResetBoard(B, 1 + Reset_i % 2);
          if (Answer_UL == ZEPERR_INVALIDHANDLE)
            break;
          EXPECT_EQ(ZEPERR_NOERROR, Answer_UL) << ErrorText();
          ++Resets_UL;
        }
      });
      while (Resets_UL.load() < 2)
        std::this_thread::yield();
      Close_UL = ZEP_CloseBoardHandle(B);
      Resetter.join();
    });
    EXPECT_EQ(ZEPERR_NOERROR, Close_UL) << ErrorText();
    EXPECT_LT(Resets_UL.load(), 1000u);
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_CloseBoardHandle(B));
    ASSERT_NO_FATAL_FAILURE(Reopen());
  }
}

// The calls that open a board by its index for themselves (the gateway
// readiness, the model, the identification string, a firmware question),
// back to back on a thread, while this thread opens and closes handles of the
// same board, closes, resets and asks through the handles it closed before,
// and resets the board through its live handle. A closed handle answers 8;
// where its memory came to hold a board the library opened for such a call
// (a plain build reuses a handle's memory once 1,024 more are retired), it
// acts on that board once the call that opened it is done with it (0). The
// calls by index answer as they do alone, and none reads a freed board (the
// sanitizer trees see it).
TEST_P(HandleRaceTest, CallsOpeningTheirOwnBoardBesideClosedHandles) {
  SimControl_NS::UseAutoAdvance(true);
  const char *pModel_c = ZEP_GetBoardModel(0);
  ASSERT_NE(nullptr, pModel_c) << ErrorText();
  const std::string Model = pModel_c;
  std::atomic<bool> Done_B{false};
  std::atomic<uint32_t> Calls_UL{0}, Rounds_UL{0};
  std::vector<std::string> Odd; // the caller's answers no call gives alone
  std::vector<uint32_t> StaleAnswers;
  WithWatchdog([&] {
    std::thread Caller([&] {
      for (uint32_t Call_UL = 0; !Done_B.load(); ++Call_UL, ++Calls_UL) {
        // Four calls a round of this thread's at most: the library's mutex
        // is no fair one, and a caller taking it back to back could hold
        // this thread's opens and closes off for longer than the bound.
        while (!Done_B.load() && Call_UL >= 4 * (Rounds_UL.load() + 1))
          std::this_thread::yield();
        uint32_t Answer_UL = ZEPERR_NOERROR;
        if (Call_UL % 4 == 0) {
          int Ready_i = -1;
          Answer_UL = ZEP_StreamsReadyForGatewaySync(&Ready_i);
          if (Answer_UL == ZEPERR_NOERROR && Ready_i != 0 && Ready_i != 1)
            Odd.push_back("ready " + std::to_string(Ready_i));
        } else if (Call_UL % 4 == 1) {
          const char *pNow_c = ZEP_GetBoardModel(0);
          if (!pNow_c || Model != pNow_c)
            Odd.push_back(std::string("model ") + (pNow_c ? pNow_c : "null"));
        } else if (Call_UL % 4 == 2) {
          char pText_c[512] = {};
          Answer_UL = ZEP_GetPCIeIdentificationString(0, pText_c);
        } else {
          uint32_t Version_UL = 0, Requested_UL = 0, Length_UL = 0;
          const char *pName_c = nullptr;
          int Restart_i = 0, Shutdown_i = 0;
          Answer_UL = ZEP_GetBoardFirmwareInfoEx(0, ZEP_BRD_FIRMWARE_FPGA_0, &Version_UL, &Requested_UL, &pName_c,
                                                 &Length_UL, &Restart_i, &Shutdown_i);
        }
        if (Answer_UL != ZEPERR_NOERROR)
          Odd.push_back("call " + std::to_string(Call_UL % 4) + " answers " + std::to_string(Answer_UL));
      }
    });
    std::deque<void *> Closed;
    for (int Round_i = 0; Round_i < 64; ++Round_i) {
      void *Handle = nullptr;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Handle, nullptr, 0)) << ErrorText();
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Handle)) << ErrorText();
      Closed.push_back(Handle);
      if (Closed.size() > 64)
        Closed.pop_front();
      // The handle just closed, and the oldest: their memory is the first
      // to be reused.
      for (size_t Index_sz = 0; Index_sz < Closed.size(); ++Index_sz) {
        if (Index_sz >= 16 && Index_sz + 1 < Closed.size())
          continue;
        void *Old = Closed[Index_sz];
        uint32_t Value_UL = 0;
        StaleAnswers.push_back(ZEP_GetBoardProperty(Old, ZEP_CORE_BP_NB_RXCHANNELS, &Value_UL));
        StaleAnswers.push_back(ZEP_ResetBoard(Old, 1));
        StaleAnswers.push_back(ZEP_CloseBoardHandle(Old));
      }
      if (Round_i % 8 == 0) {
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_ResetBoard(mBoard, 1 + Round_i / 8 % 2)) << ErrorText();
      }
      // Each closed stream retires a handle object: the memory of the
      // boards closed long enough ago goes back to be reused.
      for (int Stream_i = 0; Stream_i < 16; ++Stream_i) {
        void *Stream = nullptr;
        if (ZEP_OpenStreamHandle(mBoard, ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_VIDEO, nullptr, &Stream, nullptr) ==
            ZEPERR_NOERROR) {
          EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream)) << ErrorText();
        }
      }
      ++Rounds_UL;
    }
    Done_B = true;
    Caller.join();
  });
  EXPECT_GT(Calls_UL.load(), 0u);
  EXPECT_TRUE(Odd.empty()) << Odd.size() << " odd answers, the first: " << Odd.front();
  const auto Stale = std::find_if(StaleAnswers.begin(), StaleAnswers.end(), [](uint32_t Answer_UL) {
    return Answer_UL != ZEPERR_INVALIDHANDLE && Answer_UL != ZEPERR_NOERROR;
  });
  EXPECT_TRUE(Stale == StaleAnswers.end()) << *Stale;
  // The live handle names the board still.
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_NB_RXCHANNELS, &Value_UL)) << ErrorText();
}

// Two stops and a close of one started stream at once: a stop that waited
// behind the other stop finds the stream closed after it (8) or stops it
// again, and never reads the deleted stream (the sanitizer tree sees it).
TEST_P(HandleRaceTest, AStopBehindAStopBesideAClose) {
  SimControl_NS::UseAutoAdvance(true);
  for (int Round_i = 0; Round_i < 40; ++Round_i) {
    SCOPED_TRACE("round " + std::to_string(Round_i));
    void *Tx = StartedTransmitter();
    ASSERT_NE(nullptr, Tx);
    std::vector<uint32_t> Answers;
    WithWatchdog([&] {
      Answers = AllAtOnce({[Tx] { return ZEP_StopStream(Tx); }, [Tx] { return ZEP_CloseStreamHandle(Tx); },
                           [Tx] { return ZEP_StopStream(Tx); }});
    });
    EXPECT_EQ(ZEPERR_NOERROR, Answers[1]) << ErrorText();
    for (uint32_t Stop_UL : {Answers[0], Answers[2]})
      EXPECT_TRUE(Stop_UL == ZEPERR_NOERROR || Stop_UL == ZEPERR_INVALIDHANDLE) << Stop_UL;
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_StopStream(Tx));
  }
}

// The calls of the legacy, ancillary, SDI, timecode and hidden API files on a
// started transmitter's stream handle (with a legacy slot it locked), while
// the stream is closed.
struct STREAM_CALL {
  const char *pName_c;
  std::function<uint32_t(void *, ZEP_LEGACY_SLOT *)> Call;
  // What the call answers for a handle that names no stream.
  uint32_t Refusal_UL = ZEPERR_INVALIDHANDLE;
};

const STREAM_CALL STREAM_CALLS[] = {
    {"ZEP_EmbedAudio",
     [](void *S, ZEP_LEGACY_SLOT *pSlot) {
       ZEP_AUDIOINFO Info_X{};
       return ZEP_EmbedAudio(S, pSlot, &Info_X);
     }},
    {"ZEPI_GetSlotHandle",
     [](void *S, ZEP_LEGACY_SLOT *pSlot) {
       return ZEPI_GetSlotHandle(S, pSlot) ? ZEPERR_NOERROR : ZEPERR_INVALIDHANDLE;
     }},
    {"ZEP_AncGetNbPackets",
     [](void *S, ZEP_LEGACY_SLOT *pSlot) {
       int32_t Packets_i = 0;
       return ZEP_AncGetNbPackets(S, pSlot, 9, ZEP_SAMPLE_Y, &Packets_i);
     }},
    {"ZEP_ExtractTimecode",
     [](void *S, ZEP_LEGACY_SLOT *pSlot) {
       ZEP_TIMECODESLOT Timecode_X{};
       return ZEP_ExtractTimecode(S, pSlot, &Timecode_X);
     }},
    {"ZEPI_GetDebugStreamInfo",
     [](void *S, ZEP_LEGACY_SLOT *) {
       char pText_c[256];
       uint32_t Size_UL = sizeof(pText_c);
       return ZEPI_GetDebugStreamInfo(S, pText_c, &Size_UL);
     },
     ZEPERR_BADARG},
};

class StreamCallRaceTest : public HandleRaceTest {};

TEST_P(StreamCallRaceTest, RacingTheStreamClose) {
  const STREAM_CALL &Row_X = RowOf(GetParam(), STREAM_CALLS);
  SimControl_NS::UseAutoAdvance(true);
  for (int Round_i = 0; Round_i < 4; ++Round_i) {
    SCOPED_TRACE("round " + std::to_string(Round_i));
    void *Tx = StartedTransmitter();
    ASSERT_NE(nullptr, Tx);
    ZEP_LEGACY_SLOT Slot_X{};
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlot(Tx, &Slot_X)) << ErrorText();
    const RACE_END End_X = Race([&] { return Row_X.Call(Tx, &Slot_X); }, [&] { return ZEP_CloseStreamHandle(Tx); }, 2);
    EXPECT_TRUE(End_X.Started_B);
    EXPECT_EQ(ZEPERR_NOERROR, End_X.Closer_UL) << ErrorText();
    EXPECT_EQ(Row_X.Refusal_UL, End_X.After_UL);
  }
}

INSTANTIATE_TEST_SUITE_P(Leads, StreamCallRaceTest, ::testing::ValuesIn(Cases(STREAM_VARIANTS, STREAM_CALLS)),
                         CaseName);

// A locked slot's own calls while its stream is stopped: the stop takes the
// slot back, and the calls after it answer 8.
struct SLOT_CALL {
  const char *pName_c;
  std::function<uint32_t(void *)> Call;
};

const SLOT_CALL SLOT_CALLS[] = {
    {"ZEP_GetSlotID",
     [](void *Slot) {
       uint32_t Id_UL = 0;
       return ZEP_GetSlotID(Slot, &Id_UL);
     }},
    {"ZEP_SlotAncGetNbPackets",
     [](void *Slot) {
       int32_t Packets_i = 0;
       return ZEP_SlotAncGetNbPackets(Slot, 9, ZEP_SAMPLE_Y, &Packets_i);
     }},
    {"ZEP_SlotEmbedAudio",
     [](void *Slot) {
       ZEP_AUDIOINFO Info_X{};
       return ZEP_SlotEmbedAudio(Slot, &Info_X);
     }},
};

class SlotCallRaceTest : public HandleRaceTest {};

TEST_P(SlotCallRaceTest, RacingTheStop) {
  const SLOT_CALL &Row_X = RowOf(GetParam(), SLOT_CALLS);
  SimControl_NS::UseAutoAdvance(true);
  for (int Round_i = 0; Round_i < 4; ++Round_i) {
    SCOPED_TRACE("round " + std::to_string(Round_i));
    void *Tx = StartedTransmitter();
    ASSERT_NE(nullptr, Tx);
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
    const RACE_END End_X = Race([&] { return Row_X.Call(Slot); }, [&] { return ZEP_StopStream(Tx); }, 2);
    EXPECT_TRUE(End_X.Started_B);
    EXPECT_EQ(ZEPERR_NOERROR, End_X.Closer_UL) << ErrorText();
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, End_X.After_UL);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx)) << ErrorText();
  }
}

INSTANTIATE_TEST_SUITE_P(Leads, SlotCallRaceTest, ::testing::ValuesIn(Cases(STREAM_VARIANTS, SLOT_CALLS)), CaseName);

INSTANTIATE_TEST_SUITE_P(Leads, HandleRaceTest, ::testing::ValuesIn(STREAM_VARIANTS), CaseName);

// Gateway calls that ask its micro-controller while the gateway's handle is
// closed.
struct GATEWAY_CALL {
  const char *pName_c;
  std::function<uint32_t(void *)> Call;
};

const GATEWAY_CALL GATEWAY_CALLS[] = {
    {"ZEP_GatewaySync", [](void *G) { return ZEP_GatewaySync(G); }},
    {"ZEP_GetGatewayCapability",
     [](void *G) {
       uint32_t Value_UL = 0;
       return ZEP_GetGatewayCapability(G, ZEP_CORE_GATEWAY_CAP_SYNC_SIGNAL, &Value_UL);
     }},
};

class GatewayCallRaceTest : public ::testing::TestWithParam<size_t> {
protected:
  void SetUp() override { ASSERT_EQ(1, ZEPI_Create_ZephrinHD()); }
  void TearDown() override { ZEPI_Destroy_ZephrinHD(); }
};

TEST_P(GatewayCallRaceTest, RacingTheGatewayClose) {
  const GATEWAY_CALL &Row_X = GATEWAY_CALLS[GetParam()];
  SimControl_NS::CSimNamespace Namespace_X(
      std::string("GatewayHandleRace.") + Row_X.pName_c + "." + std::to_string(getpid()), "gwy");
  ASSERT_TRUE(Namespace_X.IsValid()) << Namespace_X.Error();
  for (int Round_i = 0; Round_i < 6; ++Round_i) {
    SCOPED_TRACE("round " + std::to_string(Round_i));
    void *G = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenGatewayHandle(0, &G)) << ErrorText();
    const RACE_END End_X = Race([&] { return Row_X.Call(G); }, [&] { return ZEP_CloseGatewayHandle(G); }, 2);
    EXPECT_TRUE(End_X.Started_B);
    EXPECT_EQ(ZEPERR_NOERROR, End_X.Closer_UL) << ErrorText();
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, End_X.After_UL);
  }
}

// A parser's calls while another thread closes it: the close waits for the
// call inside, and a call after it answers 8.
class SdpParserRaceTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(1, ZEPI_Create_ZephrinHD()); }
  void TearDown() override { ZEPI_Destroy_ZephrinHD(); }
};

TEST_F(SdpParserRaceTest, RacingTheParserClose) {
  const char pText_c[] = "v=0\r\no=- 1 1 IN IP4 10.0.0.1\r\ns=race\r\nt=0 0\r\n"
                         "m=video 5000 RTP/AVP 96\r\na=rtpmap:96 raw/90000\r\n";
  for (int Round_i = 0; Round_i < 64; ++Round_i) {
    SCOPED_TRACE("round " + std::to_string(Round_i));
    void *P = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenSDPParserHandle(pText_c, 0, &P)) << ErrorText();
    const RACE_END End_X = Race(
        [&] {
          char pBuffer_c[512];
          uint32_t Size_UL = sizeof(pBuffer_c);
          return ZEP_GetSDPBuffer(P, pBuffer_c, &Size_UL);
        },
        [&] { return ZEP_CloseSDPParserHandle(P); }, 2);
    EXPECT_TRUE(End_X.Started_B);
    EXPECT_EQ(ZEPERR_NOERROR, End_X.Closer_UL) << ErrorText();
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, End_X.After_UL);
  }
}

INSTANTIATE_TEST_SUITE_P(Gateway, GatewayCallRaceTest,
                         ::testing::Range(size_t(0), sizeof(GATEWAY_CALLS) / sizeof(GATEWAY_CALLS[0])),
                         [](const ::testing::TestParamInfo<size_t> &Info) {
                           return std::string(GATEWAY_CALLS[Info.param].pName_c);
                         });

} // namespace
