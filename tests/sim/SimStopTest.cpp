// A process stopped (SIGSTOP, a debugger) inside a driver call while another
// program of the namespace streams in real time: the other program's calls
// go on, or fail with a clear error after a bounded wait, for the whole stop.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/SimTestFixture.h"
#include "support/ForkedChild.h"

#include "ZephrinHD.h"
#include "core/Api/ZephrinHD_Internal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

using namespace SkelDrvProtocol_NS;

namespace {

// What a streaming program counts.
struct CStreamCounts {
  std::atomic<uint32_t> Returned_UL; // stream calls answered, with or without error
  std::atomic<uint32_t> Errors_UL;
  std::atomic<uint32_t> Slots_UL;   // slots done
  std::atomic<uint32_t> Dropped_UL; // slots dropped (transmit: underruns)
  std::atomic<uint32_t> FirstError_UL;
  char pFirstText_c[512];
};

// What the streaming program A (and the transmitter feeding it) and the
// looping program B share with the test.
struct CStopShared {
  std::atomic<int32_t> BPid_i;
  std::atomic<uint32_t> BCalls_UL;
  std::atomic<uint32_t> Quit_UL;
  CStreamCounts A_X, Feeder_X;
};

void SleepMs(long Ms_l) {
  struct timespec Time_X = {Ms_l / 1000, (Ms_l % 1000) * 1000000};
  while (nanosleep(&Time_X, &Time_X) != 0 && errno == EINTR) {
  }
}

// Waits, within a bound, for a condition another process makes true.
template <typename Condition> bool WaitFor(Condition &&Condition_X, long BoundMs_l = 30000) {
  for (long Ms_l = 0; Ms_l < BoundMs_l; Ms_l++) {
    if (Condition_X())
      return true;
    SleepMs(1);
  }
  return Condition_X();
}

char ProcessState(int32_t Pid_i) {
  char pPath_c[64], pText_c[512] = {};
  std::snprintf(pPath_c, sizeof(pPath_c), "/proc/%d/stat", static_cast<int>(Pid_i));
  int File_i = open(pPath_c, O_RDONLY | O_CLOEXEC);
  if (File_i == -1)
    return '?';
  ssize_t Read_sz = read(File_i, pText_c, sizeof(pText_c) - 1);
  close(File_i);
  const char *pEnd_c = Read_sz > 0 ? std::strrchr(pText_c, ')') : nullptr;
  return pEnd_c != nullptr && pEnd_c[1] == ' ' ? pEnd_c[2] : '?';
}

// Program A: board 0's stream (transmitter 0 looped back to receiver 0, or
// receiver 0 capturing that input) at 1080p 59.94, slot after slot until told
// to quit. Every call is counted, an error does not end the loop.
int StreamA(CStopShared &Shared_X, CStreamCounts &Counts_X, bool Rx_B) {
  void *Board = nullptr, *Stream = nullptr;
  int32_t SetupLock_i = -1;
  if (ZEPI_Create_ZephrinHD() != 1 || ZEP_OpenBoardHandle(0, &Board, nullptr, 0) != ZEPERR_NOERROR ||
      ZEP_OpenStreamHandle(Board, Rx_B ? ZEP_ST_RX0 : ZEP_ST_TX0, ZEP_SDI_STPROC_JOINED, &SetupLock_i, &Stream,
                           nullptr) != ZEPERR_NOERROR ||
      ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_3G_A_425_1) != ZEPERR_NOERROR ||
      ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080p_60Hz) != ZEPERR_NOERROR ||
      (!Rx_B && ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_CLOCK_SYSTEM, ZEP_CLOCKDIV_1001) != ZEPERR_NOERROR) ||
      ZEP_StartStream(Stream) != ZEPERR_NOERROR) {
    char pText_c[512];
    ZEP_GetLastErrorMessage(pText_c, sizeof(pText_c));
    std::fprintf(stderr, "stream %s: %s\n", Rx_B ? "rx" : "tx", pText_c);
    return 3;
  }
  auto Count = [&](uint32_t Status_UL) {
    if (Status_UL != ZEPERR_NOERROR && Counts_X.Errors_UL.fetch_add(1) == 0) {
      ZEP_GetLastErrorMessage(Counts_X.pFirstText_c, sizeof(Counts_X.pFirstText_c));
      Counts_X.FirstError_UL = Status_UL;
    }
    Counts_X.Returned_UL++;
    return Status_UL == ZEPERR_NOERROR;
  };
  while (Shared_X.Quit_UL == 0) {
    void *Slot = nullptr;
    if (Count(ZEP_LockSlotHandle(Stream, &Slot)) && Count(ZEP_UnlockSlotHandle(Slot)))
      Counts_X.Slots_UL++;
    uint32_t Dropped_UL = 0;
    if (Count(ZEP_GetStreamProperty(Stream, ZEP_CORE_SP_SLOTS_DROPPED, &Dropped_UL)))
      Counts_X.Dropped_UL = Dropped_UL;
  }
  ZEP_StopStream(Stream);
  ZEP_CloseStreamHandle(Stream);
  ZEP_CloseBoardHandle(Board);
  return 0;
}

// Program B: driver calls on board 1, one after the other, without end.
int LoopB(CStopShared &Shared_X) {
  int File_i = open("/dev/kavra-quarla1", O_RDWR | O_CLOEXEC);
  if (File_i == -1)
    return 3;
  Shared_X.BPid_i = getpid();
  for (;;) {
    IOCTL_DRIVER_PROPERTY_PARAM Param_X = {16, DRVPROP_OP_GET, DRVPROP_BOARD_MODEL, 0};
    if (ioctl(File_i, IOCTL_DRIVER_PROPERTY, &Param_X) != 0)
      return 4;
    Shared_X.BCalls_UL++;
  }
}

// What A saw during one stop of B.
struct CStopSeen {
  uint32_t Returned_UL, Errors_UL, Slots_UL, Dropped_UL;
};

class StoppedProcess : public CSimTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StoppedProcess, OtherProgramGoesOnOrFailsClearly) {
  const bool Rx_B = GetParam();
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla:std=20:loopback=1,quarla:std=20"));
  SimControl_NS::UseRealClock(true);
  void *pMap = mmap(nullptr, sizeof(CStopShared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(MAP_FAILED, pMap);
  auto &Shared_X = *new (pMap) CStopShared();
  {
    // A receiver is fed by a transmitter of the same program; a transmitter
    // plays alone.
    ForkedChild Feeder([&](ForkedChild::Channel &) { return Rx_B ? StreamA(Shared_X, Shared_X.Feeder_X, false) : 0; });
    ForkedChild A([&](ForkedChild::Channel &) { return StreamA(Shared_X, Shared_X.A_X, Rx_B); });
    CStreamCounts &A_X = Shared_X.A_X;
    ASSERT_TRUE(WaitFor([&] { return A_X.Slots_UL >= 60; })) << "A does not stream";
    ForkedChild B([&](ForkedChild::Channel &) { return LoopB(Shared_X); });
    ASSERT_TRUE(WaitFor([&] { return Shared_X.BCalls_UL >= 1000; })) << "B does not run";
    const int32_t BPid_i = Shared_X.BPid_i;

    constexpr int STOPS = 4;
    unsigned Seed_u = static_cast<unsigned>(getpid());
    for (int Stop_i = 0; Stop_i < STOPS; Stop_i++) {
      // B is stopped at random points until it is stopped inside a call
      // (holding the simulator's lock).
      bool Inside_B = false;
      for (int Try_i = 0; Try_i < 5000 && !Inside_B; Try_i++) {
        SleepMs(rand_r(&Seed_u) % 3);
        kill(BPid_i, SIGSTOP);
        ASSERT_TRUE(WaitFor([&] { return ProcessState(BPid_i) == 'T'; }, 5000));
        Inside_B = SimControl_NS::LockHolder() == BPid_i;
        if (!Inside_B)
          kill(BPid_i, SIGCONT);
      }
      ASSERT_TRUE(Inside_B) << "B never stopped inside a call";
      CStopSeen Before_X = {A_X.Returned_UL, A_X.Errors_UL, A_X.Slots_UL, A_X.Dropped_UL};
      SleepMs(1000);
      CStopSeen During_X = {A_X.Returned_UL - Before_X.Returned_UL, A_X.Errors_UL - Before_X.Errors_UL,
                            A_X.Slots_UL - Before_X.Slots_UL, 0};
      kill(BPid_i, SIGCONT);
      // A streams again after the stop; its drops are counted once it can
      // read them.
      const uint32_t Resumed_UL = A_X.Slots_UL + 60;
      ASSERT_TRUE(WaitFor([&] { return A_X.Slots_UL >= Resumed_UL; })) << "A does not stream after the stop";
      During_X.Dropped_UL = A_X.Dropped_UL - Before_X.Dropped_UL;
      std::printf("stop %d of B inside a call, 1 s: A (%s) answered %u calls (%u errors), %u slots; %u slots dropped "
                  "around the stop\n",
                  Stop_i + 1, Rx_B ? "receiver" : "transmitter", During_X.Returned_UL, During_X.Errors_UL,
                  During_X.Slots_UL, During_X.Dropped_UL);
      // A waits a bounded time behind the stopped holder, never the whole
      // stop: its calls keep being answered.
      EXPECT_GE(During_X.Returned_UL, 2u);
    }
    if (A_X.Errors_UL != 0) {
      std::printf("A's first error: %u \"%s\"\n", A_X.FirstError_UL.load(), A_X.pFirstText_c);
      EXPECT_NE('\0', A_X.pFirstText_c[0]);
    }
    Shared_X.Quit_UL = 1;
    EXPECT_EQ(0, A.Join());
    EXPECT_EQ(0, Feeder.Join());
  }
  munmap(pMap, sizeof(CStopShared));
}

INSTANTIATE_TEST_SUITE_P(, StoppedProcess, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info_X) {
                           return Info_X.param ? "Receiver" : "Transmitter";
                         });

} // namespace
