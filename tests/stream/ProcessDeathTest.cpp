// A process killed with SIGKILL at a chosen point leaves the board to the
// next process as if it had closed everything: the board lock free, its
// stream records and channels freed, no firmware upgrade left marked, no
// blocking benchmark left refusing streams.

#include "stream/StreamTestFixture.h"

#include "core/Api/Api.h"
#include "core/Components/PcieBenchmarkingComponent.h"

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <functional>
#include <sys/wait.h>

namespace {

class ProcessDeathTest : public StreamTest {
protected:
  // What another process holds, seen from this one without waiting.
  static bool BoardLockHeld() {
    int File_i = open(LockFile(0, 0).c_str(), O_RDONLY | O_CLOEXEC);
    if (File_i < 0)
      return false;
    bool Held_B = flock(File_i, LOCK_EX | LOCK_NB) != 0;
    close(File_i);
    return Held_B;
  }
  static uint32_t UpgradeSeen() {
    CApi Api_O;
    uint32_t Seen_UL = Api_O.InitializeLibrary() ? Api_O.GetUpgradeProgressStatus() : 0xFFFFFFFF;
    Api_O.TerminateLibrary();
    return Seen_UL;
  }
  bool BenchmarkBlocking() {
    return mpBoard->GetComponent<CPcieBenchmarkingComponent>(0)->PcieBenchmarkingBlocking();
  }
  bool TxChannelHeld() {
    void *Tx = nullptr;
    uint32_t Error_UL = ZEP_OpenStreamHandle(Board(), ZEP_ST_TX0, 0, nullptr, &Tx, nullptr);
    if (Tx)
      ZEP_CloseStreamHandle(Tx);
    return Error_UL == ZEPERR_STREAMUSED;
  }
};

TEST_F(ProcessDeathTest, AProcessKilledAnywhereLeavesTheBoardToTheNext) {
  Unwire();
  struct Point {
    const char *pWhat_c;
    // Run by the child on its own board; 0 once it stands at the point.
    std::function<uint32_t(CStreamTestBoard &)> ReachPoint;
    // What the child holds there, as this process sees it.
    std::function<bool()> Held;
  };
  const Point POINTS[] = {
      {"holding the board lock", [](CStreamTestBoard &Board) { return Board.LockBoard(); }, BoardLockHeld},
      {"between the lock and the push of transmit slots",
       [](CStreamTestBoard &Board) {
         void *Tx = nullptr, *Slot = nullptr;
         uint32_t Error_UL = ZEP_OpenStreamHandle(Board.GetHandle(), ZEP_ST_TX0, 0, nullptr, &Tx, nullptr);
         if (Error_UL == ZEPERR_NOERROR)
           Error_UL = ZEP_StartStream(Tx);
         if (Error_UL == ZEPERR_NOERROR)
           Error_UL = ZEP_LockSlotHandle(Tx, &Slot);
         if (Error_UL == ZEPERR_NOERROR)
           Error_UL = ZEP_UnlockSlotHandle(Slot);
         if (Error_UL == ZEPERR_NOERROR)
           Error_UL = ZEP_LockSlotHandle(Tx, &Slot);
         return Error_UL;
       },
       [this] { return TxChannelHeld(); }},
      {"during a firmware update",
       [](CStreamTestBoard &) {
         if (CreateLibraryObject() != 1)
           return uint32_t(ZEPERR_NOTINITIALIZED);
         CApi *pApi = GL_pApi_O;
         return pApi->SetupUpgradeProgressStatus();
       },
       [] { return UpgradeSeen() == 1; }},
      {"during a blocking benchmark",
       [](CStreamTestBoard &Board) {
         void *Thread = nullptr;
         return ZEP_StartContinuousPCIeBenchmark(Board.GetHandle(), &Thread, ZEP_UNIDIRECTIONAL_BENCHMARK_TX, 4096,
                                                 100, 1, 4, nullptr);
       },
       [this] { return BenchmarkBlocking(); }},
  };
  // The child makes its own library object: one inherited through the fork
  // would share the parent's lock files.
  ASSERT_EQ(nullptr, static_cast<CApi *>(GL_pApi_O));
  for (const Point &Point_X : POINTS) {
    SCOPED_TRACE(Point_X.pWhat_c);
    CBoardUserChild Child_X = ForkBoardUser(Point_X.ReachPoint);
    ASSERT_GT(Child_X.Pid, 0);
    EXPECT_EQ(1, Child_X.Read_sz);
    EXPECT_EQ(0, Child_X.Result_c);
    EXPECT_TRUE(Point_X.Held());
    ASSERT_EQ(0, kill(Child_X.Pid, SIGKILL));
    int Status_i = 0;
    ASSERT_EQ(Child_X.Pid, waitpid(Child_X.Pid, &Status_i, 0));

    // The next process: the lock at once, no upgrade seen, no benchmark
    // blocking, and a whole transmit life on the channel the child held.
    EXPECT_FALSE(BoardLockHeld());
    EXPECT_EQ(0u, UpgradeSeen());
    EXPECT_FALSE(BenchmarkBlocking());
    ASSERT_EQ(ZEPERR_NOERROR, mpBoard->LockBoard());
    EXPECT_EQ(ZEPERR_NOERROR, mpBoard->UnlockBoard());
    void *Tx = Open(ZEP_ST_TX0);
    ASSERT_NE(nullptr, Tx);
    EXPECT_EQ(1u, mpBoard->Ext()->GetRefCnt(ZEP_ST_TX0));
    uint32_t Used_UL = 0;
    for (uint32_t r = 0; r < STREAMINGBRDEXT_NB_RECORDS; ++r)
      Used_UL += mpBoard->Ext()->Record(r)->Used_B;
    EXPECT_EQ(1u, Used_UL);
    void *Slot = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  }
}

// A transmitter whose process is killed stops as the process dies, as its
// descriptors close with it: on the real clock, the receiver looped back to
// it in this process gets no frame a frame after the death, although no
// process opens a node, and sees the signal go (its next lock times out).
// Until then the paused child's output repeats its last frame.
TEST_F(ProcessDeathTest, AKilledTransmitterStopsWithinAFrameOfItsDeath) {
  constexpr int64_t FRAME_US = 20000; // the channels' period without a standard
  auto MonotonicUs = [] {
    struct timespec Now_X;
    clock_gettime(CLOCK_MONOTONIC, &Now_X);
    return static_cast<int64_t>(Now_X.tv_sec) * 1000000 + Now_X.tv_nsec / 1000;
  };
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_IO_TIMEOUT, 1000));
  SimControl_NS::UseRealClock(true);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Trelvane::Dbg::GetErrorMessage();
  CBoardUserChild Child_X = ForkBoardUser([](CStreamTestBoard &Board) {
    void *Tx = nullptr, *Slot = nullptr;
    uint32_t Error_UL = ZEP_OpenStreamHandle(Board.GetHandle(), ZEP_ST_TX0, 0, nullptr, &Tx, nullptr);
    if (Error_UL == ZEPERR_NOERROR)
      Error_UL = ZEP_StartStream(Tx);
    for (uint32_t n = 0; n < 2 && Error_UL == ZEPERR_NOERROR; ++n) {
      Error_UL = ZEP_LockSlotHandle(Tx, &Slot);
      if (Error_UL == ZEPERR_NOERROR)
        Error_UL = ZEP_UnlockSlotHandle(Slot);
    }
    return Error_UL;
  });
  ASSERT_GT(Child_X.Pid, 0);
  ASSERT_EQ(1, Child_X.Read_sz);
  EXPECT_EQ(0, Child_X.Result_c);
  // The child's output arrives, and repeats while the child sleeps.
  for (uint32_t n = 0; n < 4; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << "slot " << n << " " << Trelvane::Dbg::GetErrorMessage();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  ASSERT_EQ(0, kill(Child_X.Pid, SIGKILL));
  int Status_i = 0;
  ASSERT_EQ(Child_X.Pid, waitpid(Child_X.Pid, &Status_i, 0));
  const int64_t DeadUs_LL = MonotonicUs();
  // Frames captured before the death may still wait in the slots; none
  // more than a frame after it.
  uint32_t After_UL = 0, Locks_UL = 0, Error_UL = ZEPERR_NOERROR;
  for (; Locks_UL < 20; ++Locks_UL) {
    void *Slot = nullptr;
    Error_UL = ZEP_LockSlotHandle(Rx, &Slot);
    if (Error_UL != ZEPERR_NOERROR)
      break;
    int64_t Time_LL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSystemTime(Slot, &Time_LL));
    After_UL += Time_LL > DeadUs_LL + FRAME_US;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  EXPECT_EQ(0u, After_UL) << "slots of the dead transmitter's output, of " << Locks_UL;
  EXPECT_EQ(uint32_t(ZEPERR_TIMEOUT), Error_UL) << "the signal stays";
  SimControl_NS::UseRealClock(false);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

} // namespace
