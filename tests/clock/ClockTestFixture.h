#pragma once
// Boards with frame accuracy of type 2 on simulated devices whose clocks
// drift, and what the clock tests look at: the threads of this process and
// their CPU affinity.

#include "board/BoardTestFixture.h"
#include "core/Components/DelayedStreamStarterComponent.h"
#include "core/Components/IEventUserTrackerComponent.h"
#include "core/TestComponents.h"
#include "support/ProcessThreads.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <sys/syscall.h>
#include <functional>
#include <sched.h>
#include <set>
#include <thread>

// A test board that takes delayed starts: its interrupt period is given by
// the test, and its one frame-accurate TX stream is on channel mTx_UL.
class CClockTestBoard : public CTestBoard {
public:
  explicit CClockTestBoard(uint32_t FamilyIndex_UL) : CTestBoard(FamilyIndex_UL) {
    mFrameAccuracy_UL = FRAME_ACCURACY_DELAYED_START;
  }
  // The components' threads call the overrides below: they stop first.
  ~CClockTestBoard() override { CloseBoard(); }

  uint32_t GetDelayedStreamStarterInterruptPeriod(uint64_t *pPeriod_ULL) override {
    *pPeriod_ULL = mPeriod_ULL;
    return mPeriodError_UL;
  }
  uint32_t SendDelayedStartTime() override {
    ++mSends_i;
    IDelayedStreamStarterComponent *pStarter = GetComponentMap().Find<IDelayedStreamStarterComponent>(0);
    return pStarter ? DrvSts2ZEPErr(pStarter->SetDelayedStartTime(mTx_UL, GetDelayedStartTime())) : 8;
  }

  std::atomic<uint64_t> mPeriod_ULL{40000};
  std::atomic<uint32_t> mPeriodError_UL{0};
  uint32_t mTx_UL = 1;
  std::atomic<int> mSends_i{0};
};

class ClockBoardsTest : public CBoardTest {
protected:
  void SetUp() override {
    CBoardTest::SetUp();
    ProcessThreads_NS::SettleRuntimeThreads();
    mpNamespace_X.reset(); // the same name: removed before it is made again
    // Board 0 runs 1000 ppm fast; both have a 40 ms frame.
    ASSERT_NO_FATAL_FAILURE(UseBoards("quarlk:period_us=40000:drift_ppb=1000000:tx=4,quarlk:period_us=40000"));
    for (uint32_t k = 0; k < NB_BOARDS; ++k)
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node(k), SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX, DriverIndex(k)));
  }

  // Waits until Condition holds, at most Limit: far beyond what the threads
  // take, even on a loaded host under a sanitizer.
  static bool WaitFor(const std::function<bool()> &Condition,
                      std::chrono::milliseconds Limit = std::chrono::milliseconds(30000)) {
    auto Deadline = std::chrono::steady_clock::now() + Limit;
    while (!Condition()) {
      if (std::chrono::steady_clock::now() > Deadline)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // The CPU sets of this process's threads other than the calling one.
  static std::multiset<std::set<int>> OtherThreadAffinities() {
    std::multiset<std::set<int>> Result;
    DIR *pDir = opendir("/proc/self/task");
    if (!pDir)
      return Result;
    pid_t Self = static_cast<pid_t>(syscall(SYS_gettid));
    while (dirent *pEntry = readdir(pDir)) {
      pid_t Tid = static_cast<pid_t>(atoi(pEntry->d_name));
      if (Tid <= 0 || Tid == Self)
        continue;
      cpu_set_t Set_X;
      if (sched_getaffinity(Tid, sizeof(Set_X), &Set_X) != 0)
        continue;
      std::set<int> Cpus;
      for (int Cpu_i = 0; Cpu_i < 64; ++Cpu_i)
        if (CPU_ISSET(Cpu_i, &Set_X))
          Cpus.insert(Cpu_i);
      Result.insert(Cpus);
    }
    closedir(pDir);
    return Result;
  }
  // A CPU this process may use, -1 when it has only one.
  static int SecondCpu() {
    cpu_set_t Set_X;
    sched_getaffinity(0, sizeof(Set_X), &Set_X);
    if (CPU_COUNT(&Set_X) < 2)
      return -1;
    for (int Cpu_i = 63; Cpu_i >= 0; --Cpu_i)
      if (CPU_ISSET(Cpu_i, &Set_X))
        return Cpu_i;
    return -1;
  }
  static size_t ThreadsOn(int Cpu_i) { return OtherThreadAffinities().count(std::set<int>{Cpu_i}); }
  static size_t OtherThreads() { return OtherThreadAffinities().size(); }
};
