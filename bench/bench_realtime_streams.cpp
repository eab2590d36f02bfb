// Eight 2160p59.94 streams through the library on the real clock: four
// simulated QuarlF boards, each playing one stream on its transmitter 0 and
// capturing one on its receiver 0 (the transmitter looped back into the
// receiver), every stream's slots handled by a thread of its own as an
// application's loop does (lock, take the video buffer, unlock; a lock or
// buffer refused counts as failed).
//
//   bench_realtime_streams [seconds [event-file]]   (default 600: ten minutes)
//
// Prints, per stream and in total: the slots handled, the slots dropped
// (receive: frames the board captured that no slot took; transmit: frames
// the board had nothing new to play, the underruns), the late slots (a
// lock that returned more than two frame periods after the previous one:
// a frame's turn was missed), the worst gap between two locks,
// and the library's own CPU time per frame: the stream thread's CPU time
// less the time spent inside the driver requests (the simulated driver
// runs in the calling thread, and its work stands for the board's) and
// the driver requests a frame. The driver requests are timed and counted
// by a wrapper of ioctl (the program links with --wrap=ioctl). Exits 1
// when a slot was late, dropped or failed.
//
// A capture's lock that times out before the stream's first frame is no
// failed slot: the receivers start first, and their signal comes once the
// transmitter looped into each has pushed its preload and started (on a
// busy machine well past the 100 ms a lock waits). These are counted apart.
//
// With an event file, the program also writes there one line per late lock
// and per drop seen ("<seconds since start> <board> <dir> late <gap ms>" or
// "... dropped <count>"; drops are sampled every 10 ms from the board's
// counters), so that stalls can
// be told apart: all streams at the same moments, or each on its own. Each
// lock refused adds a line ("... failed <code> after <ms> (<error>)", or
// "start-wait" for a capture's before its first frame) with what the
// board's queue and its partner of the other direction held just after:
// sets by state (free/pushed/filled/done/writing), on-board frames by
// state (free/loaded/output/played/loading), copies in flight, the event.
#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/control/SimControl.h"
#include "sim/core/SimState.h"
#include "sim/models/QuarlF/SimQuarlF.h"

#include "bench/BenchClock.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t BOARDS = 4;
constexpr double PERIOD_S = 1.001 / 60.0;

double NowSeconds() {
  timespec Now_X{};
  clock_gettime(CLOCK_MONOTONIC, &Now_X);
  return static_cast<double>(Now_X.tv_sec) + static_cast<double>(Now_X.tv_nsec) * 1e-9;
}

// The CPU time the calling thread spent inside driver requests.
thread_local double TL_DriverCpu_d = 0;
// The driver requests the calling thread made.
thread_local uint64_t TL_Requests_ULL = 0;

std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }
std::string Node(uint32_t k) { return "kavra-quarlf" + std::to_string(k); }

// What the simulated board's queue of a stream holds now, read under the
// state's lock without moving its clock: the sets by state (free, pushed,
// filled, done, writing), the on-board frames by state (free, loaded,
// output, played, loading), the copies in flight, the frames owed, the
// event's state and how far into its frame period the clock is.
std::string QueueSnapshot(uint32_t Board_UL, bool Tx_B) {
  std::string Text;
  SimControl_NS::WithDeviceIndex(Node(Board_UL), [&](SimState_NS::SimShared &Shared_X, uint32_t Device_UL) {
    for (const SimState_NS::SimQueue &Q : Shared_X.Stream_X.pQueue_X) {
      if (!Q.Used_UL || Q.Device_UL != Device_UL || Q.Channel_UL != 0)
        continue;
      uint32_t pSets_UL[5] = {}, pBoard_UL[5] = {};
      for (const SimState_NS::SimBufferSet &Set_X : Q.pSet_X)
        ++pSets_UL[std::min<uint32_t>(Set_X.State_UL, 4)];
      for (const SimState_NS::SimOnBoardFrame &Frame_X : Q.pOnBoard_X)
        ++pBoard_UL[std::min<uint32_t>(Frame_X.State_UL, 4)];
      const SimState_NS::SimEvent *pEvent_X = SimState_NS::EventByHandle(&Shared_X, Q.EventHandle_ULL);
      const uint64_t Now_ULL = SimState_NS::ClockNs(&Shared_X);
      const uint64_t Period_ULL = Q.PeriodDen_ULL ? Q.PeriodNum_ULL / Q.PeriodDen_ULL : 1;
      char pLine_c[240];
      std::snprintf(pLine_c, sizeof(pLine_c),
                    "%s%s: sets %u/%u/%u/%u/%u board %u/%u/%u/%u/%u writing %u owed %u event %d frames %llu "
                    "phase %.2f ms dropped %u underruns %u",
                    Text.empty() ? "" : "; ", Q.Direction_UL == (Tx_B ? 1u : 0u) ? "queue" : "partner",
                    pSets_UL[0], pSets_UL[1], pSets_UL[2], pSets_UL[3], pSets_UL[4], pBoard_UL[0], pBoard_UL[1],
                    pBoard_UL[2], pBoard_UL[3], pBoard_UL[4], Q.Writing_UL, Q.Owed_UL,
                    pEvent_X ? static_cast<int>(pEvent_X->Signaled_UL) : -1,
                    static_cast<unsigned long long>(Q.Frames_ULL), static_cast<double>(Now_ULL % Period_ULL) * 1e-6,
                    Q.Dropped_UL, Q.Underruns_UL);
      Text += pLine_c;
    }
    return true;
  });
  return Text;
}

struct CStream {
  void *Handle = nullptr;
  bool Tx_B = false;
  uint32_t Board_UL = 0;
  uint64_t Slots_ULL = 0, Late_ULL = 0, Failed_ULL = 0, StartWaits_ULL = 0, Requests_ULL = 0;
  double Cpu_d = 0, DriverCpu_d = 0, WorstGap_d = 0;
  std::string Error;
  // Late locks: the time of the lock and the gap before it (kept in memory,
  // reserved ahead so that keeping them allocates nothing on the way).
  std::vector<std::pair<double, double>> LateAt;
  // Failed locks: the time, how long the call took, its error and what the
  // board's queue held just after.
  std::vector<std::string> FailedAt;
  double Start_d = 0;
  bool Keep_B = false;

  void Run(const std::atomic<bool> &Stop_X) {
    const double Cpu0_d = ThreadCpuSeconds();
    double Last_d = 0;
    while (!Stop_X.load()) {
      void *Slot = nullptr;
      const double Call_d = NowSeconds();
      if (const uint32_t Code_UL = ZEP_LockSlotHandle(Handle, &Slot); Code_UL != ZEPERR_NOERROR) {
        // A capture's first frame comes once the transmitter looped into
        // it has started, after its preload: until then a lock times out
        // as it should, with no signal to capture.
        const bool StartWait_B = !Tx_B && Slots_ULL == 0 && Code_UL == ZEPERR_TIMEOUT;
        if (StartWait_B) {
          ++StartWaits_ULL;
        } else {
          ++Failed_ULL;
          if (Error.empty())
            Error = "lock: " + ErrorText();
        }
        if (Keep_B) {
          char pLine_c[160];
          std::snprintf(pLine_c, sizeof(pLine_c), "%.4f %u %s %s %u after %.1f ms (%s) ", Call_d - Start_d,
                        Board_UL, Tx_B ? "play" : "capt", StartWait_B ? "start-wait" : "failed", Code_UL,
                        (NowSeconds() - Call_d) * 1e3, ErrorText().c_str());
          for (char *pEnd_c = pLine_c; *pEnd_c; ++pEnd_c)
            if (*pEnd_c == '\n')
              *pEnd_c = ' ';
          FailedAt.push_back(pLine_c + QueueSnapshot(Board_UL, Tx_B));
        }
        continue;
      }
      const double Now_d = NowSeconds();
      // The first slots come as fast as the queue holds them.
      if (Last_d != 0 && Slots_ULL > 8) {
        WorstGap_d = std::max(WorstGap_d, Now_d - Last_d);
        if (Now_d - Last_d > 2 * PERIOD_S) {
          ++Late_ULL;
          if (LateAt.size() < LateAt.capacity())
            LateAt.emplace_back(Now_d - Start_d, Now_d - Last_d);
        }
      }
      Last_d = Now_d;
      uint8_t *pVideo_UB = nullptr;
      uint32_t Size_UL = 0;
      // The picture itself is left alone: what an application does with it
      // is no work of the library's.
      if (ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Size_UL) != ZEPERR_NOERROR || !pVideo_UB)
        ++Failed_ULL;
      ZEP_UnlockSlotHandle(Slot);
      ++Slots_ULL;
    }
    Cpu_d = ThreadCpuSeconds() - Cpu0_d;
    DriverCpu_d = TL_DriverCpu_d;
    Requests_ULL = TL_Requests_ULL;
  }
};

// The same count as the board reports it in its channel 0 property; reads
// the state only (the queue states process the frames due first, which
// would do the streams' work in the sampling thread).
uint64_t DroppedSample(const CStream &S) {
  uint32_t Value_UL = 0;
  SimControl_NS::PeekProperty(Node(S.Board_UL),
                              S.Tx_B ? SkelDrvProtocol_NS::DRVPROP_TX_CHN_UNDERRUN_0
                                     : SkelDrvProtocol_NS::DRVPROP_RX_CHN_OVERRUN_0,
                              &Value_UL);
  return Value_UL;
}

uint64_t DroppedNow(const CStream &S) {
  // Receive: frames the board dropped for want of a slot; transmit:
  // underruns (as the simulated driver counts them).
  uint64_t Dropped_UL = 0;
  for (const SimControl_NS::CSimQueueState &Q : SimControl_NS::QueueStates(Node(S.Board_UL)))
    if (Q.Direction_UL == (S.Tx_B ? 1u : 0u) && Q.Channel_UL == 0)
      Dropped_UL += S.Tx_B ? Q.Underruns_UL : Q.Dropped_UL;
  return Dropped_UL;
}

int Run(double Seconds_d, const char *pEvents_c) {
  std::string Set;
  for (uint32_t k = 0; k < BOARDS; ++k)
    Set += std::string(k ? "," : "") + "quarlf:rx=4:tx=4";
  SimControl_NS::CSimNamespace Namespace_X("bench_realtime_streams", Set);
  if (!Namespace_X.IsValid()) {
    std::fprintf(stderr, "simulator: %s\n", Namespace_X.Error().c_str());
    return 2;
  }
  for (uint32_t k = 0; k < BOARDS; ++k) {
    SimControl_NS::PokeProperty(Node(k), SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                static_cast<uint32_t>(getpid()) % 64 * BOARDS + k);
    SimControl_NS::PokeProperty(Node(k), CQuarlFDrvIF_NS::QUARLF_PROP_CAPABILITIES_A, SimQuarlF_NS::CAPABILITIES_A | 1u << 8);
    SimControl_NS::WireLoopback(Node(k), 0, 0);
  }
  SimControl_NS::UseRealClock(true);
  ZEPI_Create_ZephrinHD();
  std::vector<void *> Boards(BOARDS, nullptr);
  std::vector<CStream> Streams(2 * BOARDS);
  std::string Error;
  for (uint32_t k = 0; k < BOARDS && Error.empty(); ++k) {
    if (ZEP_OpenBoardHandle(k, &Boards[k], nullptr, 0) != ZEPERR_NOERROR) {
      Error = "board " + std::to_string(k) + ": " + ErrorText();
      break;
    }
    for (uint32_t d = 0; d < 2 && Error.empty(); ++d) {
      CStream &S = Streams[2 * k + d];
      S.Tx_B = d == 1;
      S.Board_UL = k;
      int32_t Lock_i = -1;
      if (ZEP_OpenStreamHandle(Boards[k], S.Tx_B ? ZEP_ST_TX0 : ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_VIDEO, &Lock_i,
                               &S.Handle, nullptr) != ZEPERR_NOERROR ||
          ZEP_SetStreamProperty(S.Handle, ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_12G_2082_10) != ZEPERR_NOERROR ||
          ZEP_SetStreamProperty(S.Handle, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_3840x2160p_60Hz) != ZEPERR_NOERROR ||
          (S.Tx_B && ZEP_SetStreamProperty(S.Handle, ZEP_SDI_SP_CLOCK_SYSTEM, ZEP_CLOCKDIV_1001) != ZEPERR_NOERROR))
        Error = std::string(S.Tx_B ? "tx" : "rx") + " of board " + std::to_string(k) + ": " + ErrorText();
    }
  }
  // Receivers first, so that no played frame is missed.
  for (uint32_t d = 0; d < 2 && Error.empty(); ++d)
    for (uint32_t k = 0; k < BOARDS && Error.empty(); ++k)
      if (ZEP_StartStream(Streams[2 * k + d].Handle) != ZEPERR_NOERROR)
        Error = "start: " + ErrorText();
  int Exit_i = 2;
  if (Error.empty()) {
    std::atomic<bool> Stop_X{false};
    std::vector<std::thread> Threads;
    const double Start_d = NowSeconds();
    for (CStream &S : Streams) {
      S.Start_d = Start_d;
      S.Keep_B = pEvents_c != nullptr;
      if (pEvents_c)
        S.LateAt.reserve(static_cast<size_t>(Seconds_d / PERIOD_S) + 16);
    }
    // Drops seen by sampling: the time, the stream and how many more.
    struct CDrop {
      double At_d;
      uint32_t Stream_UL;
      uint64_t Count_ULL;
    };
    std::vector<CDrop> Drops;
    std::vector<uint64_t> Seen(Streams.size(), 0);
    for (CStream &S : Streams)
      Threads.emplace_back([&S, &Stop_X] { S.Run(Stop_X); });
    while (NowSeconds() - Start_d < Seconds_d) {
      std::this_thread::sleep_for(std::chrono::milliseconds(pEvents_c ? 10 : 100));
      if (!pEvents_c)
        continue;
      for (uint32_t s = 0; s < Streams.size(); ++s) {
        const uint64_t Now_ULL = DroppedSample(Streams[s]);
        if (Now_ULL > Seen[s])
          Drops.push_back({NowSeconds() - Start_d, s, Now_ULL - Seen[s]});
        Seen[s] = Now_ULL;
      }
    }
    Stop_X.store(true);
    for (std::thread &T : Threads)
      T.join();
    const double Elapsed_d = NowSeconds() - Start_d;
    uint64_t Slots_ULL = 0, Late_ULL = 0, Dropped_ULL = 0, Failed_ULL = 0, StartWaits_ULL = 0, Requests_ULL = 0;
    double Cpu_d = 0, DriverCpu_d = 0;
    std::printf("%.0f s, %u boards, 2160p59.94 (%.0f frames a stream expected)\n", Elapsed_d, BOARDS,
                Elapsed_d / PERIOD_S);
    std::printf("%-6s %-5s %9s %8s %6s %7s %14s %15s %13s\n", "board", "dir", "slots", "dropped", "late", "failed",
                "worst gap ms", "library us/frm", "driver us/frm");
    for (CStream &S : Streams) {
      const uint64_t Dropped_UL = DroppedNow(S);
      const double Frames_d = static_cast<double>(std::max<uint64_t>(S.Slots_ULL, 1));
      std::printf("%-6u %-5s %9llu %8llu %6llu %7llu %14.2f %15.1f %13.1f\n", S.Board_UL, S.Tx_B ? "play" : "capt",
                  static_cast<unsigned long long>(S.Slots_ULL), static_cast<unsigned long long>(Dropped_UL),
                  static_cast<unsigned long long>(S.Late_ULL), static_cast<unsigned long long>(S.Failed_ULL),
                  S.WorstGap_d * 1e3, (S.Cpu_d - S.DriverCpu_d) / Frames_d * 1e6, S.DriverCpu_d / Frames_d * 1e6);
      if (!S.Error.empty())
        std::printf("       %s\n", S.Error.c_str());
      Slots_ULL += S.Slots_ULL;
      Late_ULL += S.Late_ULL;
      Dropped_ULL += Dropped_UL;
      Failed_ULL += S.Failed_ULL;
      StartWaits_ULL += S.StartWaits_ULL;
      Requests_ULL += S.Requests_ULL;
      Cpu_d += S.Cpu_d;
      DriverCpu_d += S.DriverCpu_d;
    }
    const double Frames_d = static_cast<double>(std::max<uint64_t>(Slots_ULL, 1));
    std::printf("total: %llu slots, %llu dropped, %llu late, %llu failed (and %llu captures timed out before "
                "their first frame); library CPU %.1f us a frame (driver requests %.1f us a frame, %.2f of them)\n",
                static_cast<unsigned long long>(Slots_ULL), static_cast<unsigned long long>(Dropped_ULL),
                static_cast<unsigned long long>(Late_ULL), static_cast<unsigned long long>(Failed_ULL),
                static_cast<unsigned long long>(StartWaits_ULL),
                (Cpu_d - DriverCpu_d) / Frames_d * 1e6, DriverCpu_d / Frames_d * 1e6,
                static_cast<double>(Requests_ULL) / Frames_d);
    if (pEvents_c) {
      if (FILE *pFile_X = std::fopen(pEvents_c, "w")) {
        for (const CStream &S : Streams)
          for (const auto &Late : S.LateAt)
            std::fprintf(pFile_X, "%.4f %u %s late %.2f\n", Late.first, S.Board_UL, S.Tx_B ? "play" : "capt",
                         Late.second * 1e3);
        for (const CStream &S : Streams)
          for (const std::string &Failed : S.FailedAt)
            std::fprintf(pFile_X, "%s\n", Failed.c_str());
        for (const CDrop &Drop_X : Drops)
          std::fprintf(pFile_X, "%.4f %u %s dropped %llu\n", Drop_X.At_d, Streams[Drop_X.Stream_UL].Board_UL,
                       Streams[Drop_X.Stream_UL].Tx_B ? "play" : "capt",
                       static_cast<unsigned long long>(Drop_X.Count_ULL));
        std::fclose(pFile_X);
      } else {
        std::fprintf(stderr, "cannot write %s\n", pEvents_c);
      }
    }
    Exit_i = Late_ULL == 0 && Dropped_ULL == 0 && Failed_ULL == 0 ? 0 : 1;
  } else {
    std::fprintf(stderr, "%s\n", Error.c_str());
  }
  for (CStream &S : Streams)
    if (S.Handle) {
      ZEP_StopStream(S.Handle);
      ZEP_CloseStreamHandle(S.Handle);
    }
  for (void *Board : Boards)
    if (Board)
      ZEP_CloseBoardHandle(Board);
  ZEPI_Destroy_ZephrinHD();
  return Exit_i;
}

} // namespace

// Every driver request of the library, timed in the calling thread's CPU time.
extern "C" int __real_ioctl(int File_i, unsigned long Request_UL, ...);
extern "C" int __wrap_ioctl(int File_i, unsigned long Request_UL, ...) {
  va_list Args;
  va_start(Args, Request_UL);
  void *pArg = va_arg(Args, void *);
  va_end(Args);
  const double Start_d = ThreadCpuSeconds();
  const int Result_i = __real_ioctl(File_i, Request_UL, pArg);
  TL_DriverCpu_d += ThreadCpuSeconds() - Start_d;
  ++TL_Requests_ULL;
  return Result_i;
}

int main(int argc, char **argv) {
  const double Seconds_d = argc > 1 ? std::atof(argv[1]) : 600.0;
  if (Seconds_d <= 0) {
    std::fprintf(stderr, "usage: %s [seconds [event-file]]\n", argv[0]);
    return 2;
  }
  return Run(Seconds_d, argc > 2 ? argv[2] : nullptr);
}
