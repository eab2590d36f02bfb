// A stop or a close asked by one thread while another locks and unlocks
// receive slots back to back: the lock that runs ends, and the next one is
// refused (23 "Stream is not started" after a stop; 8, the handle gone, after
// a close of the stream or of its board). The capture thread gets a few slots
// at most once the stop or close was asked, on the virtual clock and on the
// real one, on boards whose transmitters loop back to their receivers.
//
// The count of slots needs no clock: a slot counts when its lock began after
// the control thread said it asks. A capture thread that goes on past
// CAPTURE_CAP slots stops by itself: the stop or close it held off then
// ends, and the test fails.

#include "conformance/ConformanceFixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace Conformance_NS;

enum class CLOSER { STOP_STREAM, CLOSE_STREAM, CLOSE_BOARD };

struct CASE {
  const char *pName_c;
  CLOSER Closer_E;
  bool RealClock_B;
  // Slots the capture thread may get once the stop or close was asked.
  uint32_t Bound_UL;
};

// The real clock leaves a loaded host more room between the ask and the
// close taking hold (each slot a frame): a generous bound there. A board's
// close does work of its own before it reaches the stream, and on the
// virtual clock every wait of the capture thread meanwhile is a frame at
// once: that bound counts the board's work, well below the count of a close
// held off (CAPTURE_CAP).
const CASE CASES[] = {
    {"stop, virtual clock", CLOSER::STOP_STREAM, false, 3},
    {"close stream, virtual clock", CLOSER::CLOSE_STREAM, false, 3},
    {"close board, virtual clock", CLOSER::CLOSE_BOARD, false, 150},
    {"stop, real clock", CLOSER::STOP_STREAM, true, 10},
    {"close stream, real clock", CLOSER::CLOSE_STREAM, true, 10},
    {"close board, real clock", CLOSER::CLOSE_BOARD, true, 10},
};

constexpr uint32_t CAPTURE_CAP = 400;
constexpr auto WAIT_BOUND = std::chrono::seconds(60);

// What the capture thread saw.
struct CAPTURE {
  uint32_t Slots_UL = 0;
  uint32_t SlotsAfterAsk_UL = 0;
  uint32_t Refusal_UL = ZEPERR_NOERROR;
  std::string RefusalText;
  uint32_t BadUnlock_UL = ZEPERR_NOERROR;
};

class CloseUnderCaptureTest : public CConformanceTest {
protected:
  // One run: a receiver started beside its transmitter (which plays what it
  // has: nothing), a capture thread on the receiver, and the closer once the
  // capture runs.
  void Run(const CASE &Case_X, CAPTURE &Capture_X) {
    const int Failed_i = FailedParts();
    CStreamPair Pair_X;
    REFUSAL Refusal_X;
    if (OpenRefused(Refusal_X, Pair_X, ZEP_SDI_STPROC_DISJOINED_VIDEO)) {
      ADD_FAILURE() << Refusal_X.Call << " " << Refusal_X.Code_UL << " " << Refusal_X.Text;
      return;
    }
    void *Rx = Pair_X.Rx;
    uint32_t Divisor_UL = 0;
    std::string Reasons;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, StartAtSomeDivisor(Pair_X.Tx, &Divisor_UL, &Reasons)) << Reasons;
    // One set played: the output repeats it from then on.
    void *TxSlot = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Pair_X.Tx, &TxSlot)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(TxSlot)) << ErrorText();
    if (FailedParts() != Failed_i)
      return;
    std::atomic<bool> Asked_B{false};
    std::mutex Lock;
    std::condition_variable Changed;
    bool Capturing_B = false, Ended_B = false;
    std::thread Capture([&] {
      for (;;) {
        const bool After_B = Asked_B.load();
        void *Slot = nullptr;
        const uint32_t Error_UL = ZEP_LockSlotHandle(Rx, &Slot);
        if (Error_UL != ZEPERR_NOERROR) {
          Capture_X.Refusal_UL = Error_UL;
          Capture_X.RefusalText = ErrorText();
          break;
        }
        ++Capture_X.Slots_UL;
        if (After_B && ++Capture_X.SlotsAfterAsk_UL >= CAPTURE_CAP)
          break;
        // A slot the stop took back is refused as such (7) or as a handle
        // gone (8).
        const uint32_t Unlock_UL = ZEP_UnlockSlotHandle(Slot);
        if (Unlock_UL != ZEPERR_NOERROR && Unlock_UL != ZEPERR_INVALIDPOINTER && Unlock_UL != ZEPERR_INVALIDHANDLE)
          Capture_X.BadUnlock_UL = Unlock_UL;
        if (Capture_X.Slots_UL == 3) {
          std::lock_guard<std::mutex> Guard(Lock);
          Capturing_B = true;
          Changed.notify_all();
        }
      }
      std::lock_guard<std::mutex> Guard(Lock);
      Ended_B = true;
      Changed.notify_all();
    });
    bool Capturing_Seen_B = false;
    {
      std::unique_lock<std::mutex> Guard(Lock);
      Changed.wait_for(Guard, WAIT_BOUND, [&] { return Capturing_B || Ended_B; });
      Capturing_Seen_B = Capturing_B;
    }
    Asked_B.store(true);
    uint32_t Closed_UL = ZEPERR_NOERROR;
    switch (Case_X.Closer_E) {
    case CLOSER::STOP_STREAM:
      Closed_UL = ZEP_StopStream(Rx);
      break;
    case CLOSER::CLOSE_STREAM:
      Closed_UL = ZEP_CloseStreamHandle(Rx);
      Pair_X.Rx = nullptr;
      break;
    case CLOSER::CLOSE_BOARD:
      Closed_UL = ZEP_CloseBoardHandle(mBoard);
      Pair_X.Rx = Pair_X.Tx = nullptr;
      break;
    }
    EXPECT_EQ(ZEPERR_NOERROR, Closed_UL) << ErrorText();
    Capture.join();
    EXPECT_TRUE(Capturing_Seen_B) << "the capture thread got " << Capture_X.Slots_UL << " slots, then "
                                  << Capture_X.Refusal_UL << " " << Capture_X.RefusalText;
    if (Case_X.Closer_E == CLOSER::CLOSE_BOARD) {
      mTxBoard = mBoard = nullptr;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
      mTxBoard = mBoard;
    }
  }
};

TEST_P(CloseUnderCaptureTest, StopAndCloseEndWithinAFewSlots) {
  for (const CASE &Case_X : CASES) {
    SCOPED_TRACE(Case_X.pName_c);
    SimControl_NS::UseRealClock(Case_X.RealClock_B);
    SimControl_NS::UseAutoAdvance(!Case_X.RealClock_B);
    CAPTURE Capture_X;
    const int Failed_i = FailedParts();
    Run(Case_X, Capture_X);
    SimControl_NS::UseAutoAdvance(false);
    SimControl_NS::UseRealClock(false);
    if (FailedParts() != Failed_i)
      continue;
    std::cout << GetParam().pName_c << ", " << Case_X.pName_c << ": " << Capture_X.SlotsAfterAsk_UL
              << " slots after the ask (" << Capture_X.Slots_UL << " in all), then "
              << Capture_X.Refusal_UL << " " << Capture_X.RefusalText << "\n";
    EXPECT_LE(Capture_X.SlotsAfterAsk_UL, Case_X.Bound_UL) << Capture_X.Slots_UL << " slots in all";
    EXPECT_EQ(ZEPERR_NOERROR, Capture_X.BadUnlock_UL);
    if (Case_X.Closer_E == CLOSER::STOP_STREAM) {
      EXPECT_EQ(ZEPERR_STREAMNOTRUNNING, Capture_X.Refusal_UL) << Capture_X.RefusalText;
      EXPECT_NE(std::string::npos, Capture_X.RefusalText.find("Stream is not started")) << Capture_X.RefusalText;
    } else {
      EXPECT_EQ(ZEPERR_INVALIDHANDLE, Capture_X.Refusal_UL) << Capture_X.RefusalText;
      EXPECT_NE(std::string::npos, Capture_X.RefusalText.find("Invalid stream handle")) << Capture_X.RefusalText;
    }
  }
}

bool IsCaptureLead(const VARIANT &Variant_X) {
  const std::string Name = Variant_X.pName_c;
  return Name == "QuarlA" || Name == "QuarlC_36" || Name == "BrennB";
}

std::vector<VARIANT> CaptureLeads() {
  std::vector<VARIANT> Leads;
  for (size_t v = 0; v < NB_VARIANTS; ++v)
    if (IsCaptureLead(VARIANTS[v]))
      Leads.push_back(VARIANTS[v]);
  return Leads;
}

INSTANTIATE_TEST_SUITE_P(Leads, CloseUnderCaptureTest, ::testing::ValuesIn(CaptureLeads()),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

} // namespace
