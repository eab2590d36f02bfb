// Ancillary data of one 1080p59.94 frame on a simulated QuarlA whose
// transmitter 0 loops back into receiver 0: 16 audio channels (four groups
// of four mono 24-bit channels) and a timecode packet, embedded in a
// transmit slot and captured by the receive slot.
//
// - BM_AncDemuxMux: the frame's received playlists decoded into a slot's
//   blanking data and encoded again (the library's playlist sink and source
//   on a blanking-data store), as a receive-then-transmit slot does.
// - BM_AncReadEveryPacket: every packet of every line of both sample types
//   of the received slot read through the public slot calls.
// - BM_SlotEmbedAudio / BM_SlotExtractAudio: the 16 channels through a
//   transmit slot (locked anew for every frame, outside the timed part,
//   after every slot of the queue took one frame) and out of the received
//   slot. Argument heap:1 runs them after the heap was left fragmented by
//   many allocations of other sizes: the figures must not depend on it.
//
// Each benchmark checks its work (the playlists written carry the records
// received, the audio extracted is the audio sent) and stops with an error
// when the check fails.
//
// Read frame_period_percent (the time of one frame's work over the frame
// period). Goals: demux + mux <= 0.5 %, every packet <= 1.5 %, embed and
// extract each <= 0.7 % whatever the heap state.
#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiVideoGeometry.h"
#include "audio/ZephrinHD_Audio.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Boards/QuarlCommon/AncPlaylist.h"
#include "core/Boards/QuarlCommon/SdiPlaylists.h"
#include "core/Slot/BlankingData.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/control/SimControl.h"

#include "bench/BenchCheck.h"
#include "bench/BenchClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char *NODE = "kavra-quarla0";
constexpr uint32_t STD = ZEP_VIDEOSTD_S274M_1080p_60Hz;
constexpr uint32_t GROUPS = 4;
constexpr double FRAME_SECONDS = 1.001 / 60.0;
// The clock moves a frame of the streams at a time (the first ns at or
// after its end).
constexpr uint64_t FRAME_NS = (1001ull * 1000000000ull + 59999) / 60000;
constexpr uint32_t EXTRACT_CAPACITY = 4096;

std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }

// Sixteen mono 24-bit channels of one frame.
struct CFrameAudio {
  std::vector<ZEP_AUDIOGROUP> Groups = std::vector<ZEP_AUDIOGROUP>(GROUPS);
  std::vector<std::vector<uint8_t>> Buffers = std::vector<std::vector<uint8_t>>(GROUPS * 4);
  uint32_t Capacity_UL;

  CFrameAudio(uint32_t Capacity_UL_, uint32_t Seed_UL) : Capacity_UL(Capacity_UL_) {
    std::mt19937 Random(Seed_UL);
    for (auto &Buffer : Buffers) {
      Buffer.resize(Capacity_UL);
      for (uint8_t &b : Buffer)
        b = static_cast<uint8_t>(Random());
    }
    Reset();
  }
  void Reset() {
    for (uint32_t g = 0; g < GROUPS; g++) {
      ZEP_AUDIOGROUP &Group_X = Groups[g];
      std::memset(&Group_X, 0, sizeof(Group_X));
      for (uint32_t c = 0; c < 4; c++) {
        ZEP_AUDIOCHANNEL &Chn = Group_X.pChannel_X[c];
        Chn.Mode_E = ZEP_AM_MONO;
        Chn.BufferFormat_E = ZEP_AF_24;
        Chn.pData = Buffers[g * 4 + c].data();
        Chn.DataSize_UL = Capacity_UL;
      }
    }
  }
};

// Leaves the heap as earlier work may: many blocks of other sizes, every
// other one freed.
void FragmentHeap() {
  static std::vector<void *> Kept;
  std::mt19937 Random(11);
  std::vector<void *> Blocks;
  for (int n = 0; n < 4000; ++n)
    Blocks.push_back(std::malloc(16 + Random() % 70000));
  for (size_t n = 0; n < Blocks.size(); ++n) {
    if (n % 2)
      std::free(Blocks[n]);
    else
      Kept.push_back(Blocks[n]);
  }
}

// The board, the looped-back pair and one captured frame.
class CAncFrame {
public:
  CAncFrame() : mNamespace_X("bench_anc", "quarla:loopback=1:std=20") {
    SimControl_NS::PokeProperty(NODE, SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                static_cast<uint32_t>(getpid()) % 64);
    ZEPI_Create_ZephrinHD();
    mError = Start();
  }
  ~CAncFrame() {
    if (mRxSlot)
      ZEP_UnlockSlotHandle(mRxSlot);
    for (void *Stream : {mTx, mRx})
      if (Stream) {
        ZEP_StopStream(Stream);
        ZEP_CloseStreamHandle(Stream);
      }
    if (mBoard)
      ZEP_CloseBoardHandle(mBoard);
    ZEPI_Destroy_ZephrinHD();
  }
  // The frame's content into a transmit slot.
  uint32_t FillTxSlot(void *Slot, bool Timecode_B) {
    mSent.Reset();
    for (auto &Group_X : mSent.Groups)
      for (auto &Chn : Group_X.pChannel_X)
        Chn.DataSize_UL = mSamples_UL * 3;
    uint32_t Result_UL = ZEP_SlotEmbedAudioEx(Slot, mSent.Groups.data(), GROUPS);
    if (Result_UL != ZEPERR_NOERROR || !Timecode_B)
      return Result_UL;
    ZEP_ANCPACKET *pPacket_X = nullptr;
    if ((Result_UL = ZEP_SlotAncAllocatePacket(Slot, 16, &pPacket_X)) != ZEPERR_NOERROR)
      return Result_UL;
    pPacket_X->DID_UB = 0x60;
    pPacket_X->SDID_UB = 0x60;
    pPacket_X->DataCount_UB = 16;
    pPacket_X->InHANC_B = 0;
    for (uint32_t w = 0; w < 16; ++w)
      pPacket_X->pUserData_UW[w] = static_cast<uint16_t>(0x100 | w);
    return ZEP_SlotAncInsertPacket(Slot, 9, ZEP_SAMPLE_Y, -1, pPacket_X);
  }

  std::string mError;
  void *mBoard = nullptr, *mRx = nullptr, *mTx = nullptr, *mRxSlot = nullptr;
  uint32_t mSamples_UL = 0;
  CFrameAudio mSent{EXTRACT_CAPACITY, 7};

private:
  std::string Start() {
    int32_t Lock_i = -1;
    if (ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0) != ZEPERR_NOERROR)
      return "board: " + ErrorText();
    if (ZEP_OpenStreamHandle(mBoard, ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED, &Lock_i, &mRx, nullptr) != ZEPERR_NOERROR ||
        ZEP_OpenStreamHandle(mBoard, ZEP_ST_TX0, ZEP_SDI_STPROC_JOINED, &Lock_i, &mTx, nullptr) != ZEPERR_NOERROR)
      return "streams: " + ErrorText();
    for (void *Stream : {mRx, mTx})
      if (ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_3G_A_425_1) != ZEPERR_NOERROR ||
          ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, STD) != ZEPERR_NOERROR)
        return "properties: " + ErrorText();
    ZEP_SetStreamProperty(mTx, ZEP_SDI_SP_CLOCK_SYSTEM, ZEP_CLOCKDIV_1001);
    ZEP_SetStreamProperty(mTx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1);
    if (ZEP_StartStream(mRx) != ZEPERR_NOERROR || ZEP_StartStream(mTx) != ZEPERR_NOERROR)
      return "start: " + ErrorText();
    mSamples_UL = ZEP_GetNbSamplesEx(STD, ZEP_CLOCKDIV_1001, ZEP_ASR_48000, 1, 0, 0);
    void *TxSlot = nullptr;
    if (ZEP_LockSlotHandle(mTx, &TxSlot) != ZEPERR_NOERROR)
      return "tx lock: " + ErrorText();
    if (FillTxSlot(TxSlot, true) != ZEPERR_NOERROR)
      return "embed: " + ErrorText();
    if (ZEP_UnlockSlotHandle(TxSlot) != ZEPERR_NOERROR)
      return "tx unlock: " + ErrorText();
    // The receiver takes what the transmitter plays from now on: drop
    // what it captured before, then take the looped frame.
    for (int n = 0; n < 8; ++n) {
      SimControl_NS::AdvanceClockNs(FRAME_NS);
      void *Slot = nullptr;
      if (ZEP_LockSlotHandle(mRx, &Slot) != ZEPERR_NOERROR)
        continue;
      int32_t Count_i = 0;
      ZEP_SlotAncGetNbPackets(Slot, 9, ZEP_SAMPLE_Y, &Count_i);
      if (Count_i > 0) {
        mRxSlot = Slot;
        return "";
      }
      ZEP_UnlockSlotHandle(Slot);
    }
    return "the looped frame carries no timecode packet";
  }
  SimControl_NS::CSimNamespace mNamespace_X;
};

// The wall time and the CPU time of one frame's work over the frame period,
// as percentages (on a loaded machine the CPU figure is the steadier one).
void SetFramePercent(benchmark::State &State, double Seconds_d, double CpuSeconds_d) {
  if (!State.iterations())
    return;
  const double Frames_d = static_cast<double>(State.iterations());
  State.counters["frame_period_percent"] = 100.0 * Seconds_d / Frames_d / FRAME_SECONDS;
  State.counters["frame_period_percent_cpu"] = 100.0 * CpuSeconds_d / Frames_d / FRAME_SECONDS;
}

// Every packet of the frame through the slot calls; the packet count.
uint32_t ReadEveryPacket(void *Slot) {
  uint32_t Packets_UL = 0;
  for (ZEP_SAMPLETYPE Sample_E : {ZEP_SAMPLE_Y, ZEP_SAMPLE_C})
    for (int32_t Line_i = 1; Line_i <= 1125; ++Line_i) {
      int32_t Count_i = 0;
      if (ZEP_SlotAncGetNbPackets(Slot, Line_i, Sample_E, &Count_i) != ZEPERR_NOERROR)
        continue;
      for (int32_t k = 0; k < Count_i; ++k) {
        ZEP_ANCPACKET *pPacket_X = nullptr;
        if (ZEP_SlotAncGetPacket(Slot, Line_i, Sample_E, k, &pPacket_X) == ZEPERR_NOERROR && pPacket_X) {
          benchmark::DoNotOptimize(pPacket_X->pUserData_UW[0]);
          ++Packets_UL;
        }
      }
    }
  return Packets_UL;
}

void BM_AncReadEveryPacket(benchmark::State &State) {
  CAncFrame Frame_X;
  if (!BenchCheck(State, Frame_X.mError.empty(), Frame_X.mError))
    return;
  uint32_t Packets_UL = ReadEveryPacket(Frame_X.mRxSlot);
  const double Cpu_d = ThreadCpuSeconds();
  const auto Start = std::chrono::steady_clock::now();
  for (auto _ : State)
    benchmark::DoNotOptimize(ReadEveryPacket(Frame_X.mRxSlot));
  SetFramePercent(State, std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count(),
                  ThreadCpuSeconds() - Cpu_d);
  State.counters["packets"] = Packets_UL;
}
BENCHMARK(BM_AncReadEveryPacket)->Unit(benchmark::kMicrosecond);

void BM_AncDemuxMux(benchmark::State &State) {
  struct PLAYLIST {
    std::vector<uint8_t> In, Out;
    uint32_t Filling_UL;
    ZEP_SAMPLETYPE Sample_E;
    uint32_t Index_UL;
  };
  std::vector<PLAYLIST> Playlists;
  uint32_t Packets_UL = 0;
  {
    CAncFrame Frame_X;
    if (!BenchCheck(State, Frame_X.mError.empty(), Frame_X.mError))
      return;
    Packets_UL = ReadEveryPacket(Frame_X.mRxSlot);
    // Playlist 0 carries the Y samples, playlist 1 the C samples.
    const uint32_t Types_UL[] = {ZEP_SDI_BT_ANC_Y, ZEP_SDI_BT_ANC_C};
    for (uint32_t i = 0; i < 2; ++i) {
      uint8_t *pBuffer_UB = nullptr;
      uint32_t Size_UL = 0;
      if (ZEP_GetSlotBuffer(Frame_X.mRxSlot, Types_UL[i], &pBuffer_UB, &Size_UL) != ZEPERR_NOERROR || !pBuffer_UB)
        continue;
      PLAYLIST P;
      std::memcpy(&P.Filling_UL, pBuffer_UB, 4);
      P.In.assign(pBuffer_UB, pBuffer_UB + Size_UL);
      P.Out.assign(Size_UL, 0);
      P.Index_UL = i;
      P.Sample_E = static_cast<ZEP_SAMPLETYPE>(AncPlaylist_NS::PlaylistIdxToSampleType(static_cast<int32_t>(i), 0));
      Playlists.push_back(std::move(P));
    }
  }
  CBlankingData Store_X;
  const std::vector<ZEP_SAMPLETYPE> Types_X = {ZEP_SAMPLE_Y, ZEP_SAMPLE_C};
  auto Cycle = [&]() {
    uint32_t Result_UL = Store_X.Clear(static_cast<ZEP_VIDEOSTANDARD>(STD), 0, Types_X, 1);
    for (PLAYLIST &P : Playlists) {
      SdiPlaylists_NS::CBlankingSink Sink_X(Store_X, P.Sample_E, false, 1920);
      AncPlaylist_NS::DEMUX_CONTEXT Context_X{
          P.Index_UL, false, 1920, [](uint32_t Line_UL) { return IsLineValid(static_cast<int>(Line_UL), STD, 1, 0, 0); }};
      uint32_t Last_UL = 0;
      Result_UL |= AncPlaylist_NS::Demux(P.In.data(), static_cast<uint32_t>(P.In.size()), P.Filling_UL, Context_X,
                                         Sink_X, &Last_UL);
    }
    for (PLAYLIST &P : Playlists) {
      SdiPlaylists_NS::CBlankingSource Source_X(Store_X, P.Sample_E);
      uint32_t Written_UL = 0;
      Result_UL |= AncPlaylist_NS::Mux(P.Out.data(), static_cast<uint32_t>(P.Out.size()), 1, 1125, false, Source_X,
                                       &Written_UL);
    }
    return Result_UL;
  };
  if (!BenchCheck(State, Cycle() == ZEPERR_NOERROR, "the playlists do not decode and encode"))
    return;
  // A received playlist ends where its size says; the one written for
  // transmission carries the same records, then the end marker, which its
  // size counts.
  for (PLAYLIST &P : Playlists) {
    uint32_t Size_UL = 0, Marker_UL = 0;
    std::memcpy(&Size_UL, P.Out.data(), 4);
    if (P.Filling_UL + 4 <= P.Out.size())
      std::memcpy(&Marker_UL, P.Out.data() + P.Filling_UL, 4);
    if (!BenchCheck(State,
                    P.Filling_UL >= 8 && Size_UL == P.Filling_UL + 4 && Marker_UL == AncPlaylist_NS::END_MARKER &&
                        std::memcmp(P.In.data() + 4, P.Out.data() + 4, P.Filling_UL - 4) == 0,
                    "playlist " + std::to_string(P.Index_UL) + " of " + std::to_string(P.Filling_UL) +
                        " bytes does not come back from the mux (" + std::to_string(Size_UL) + " bytes)"))
      return;
  }
  const double Cpu_d = ThreadCpuSeconds();
  const auto Start = std::chrono::steady_clock::now();
  for (auto _ : State)
    benchmark::DoNotOptimize(Cycle());
  SetFramePercent(State, std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count(),
                  ThreadCpuSeconds() - Cpu_d);
  State.counters["packets"] = Packets_UL;
}
BENCHMARK(BM_AncDemuxMux)->Unit(benchmark::kMicrosecond);

// One frame's embedding into the next transmit slot: the time of the
// embedding alone (and the thread's CPU time through pCpu_d), negative
// with State's error set when a step fails.
double EmbedOneFrame(benchmark::State &State, CAncFrame &Frame_X, double *pCpu_d) {
  void *Slot = nullptr;
  uint32_t Lock_UL = ZEPERR_TIMEOUT;
  for (int Try_i = 0; Try_i < 4 && Lock_UL != ZEPERR_NOERROR; Try_i++) {
    SimControl_NS::AdvanceClockNs(FRAME_NS);
    Lock_UL = ZEP_LockSlotHandle(Frame_X.mTx, &Slot);
  }
  if (!BenchCheck(State, Lock_UL == ZEPERR_NOERROR, "tx lock " + std::to_string(Lock_UL) + ": " + ErrorText()))
    return -1;
  const double Cpu_d = ThreadCpuSeconds();
  const auto Start = std::chrono::steady_clock::now();
  uint32_t Result_UL = Frame_X.FillTxSlot(Slot, false);
  const double Cycle_d = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  *pCpu_d = ThreadCpuSeconds() - Cpu_d;
  ZEP_UnlockSlotHandle(Slot);
  if (!BenchCheck(State, Result_UL == ZEPERR_NOERROR, "embed: " + ErrorText()))
    return -1;
  return Cycle_d;
}

void BM_SlotEmbedAudio(benchmark::State &State) {
  if (State.range(0))
    FragmentHeap();
  CAncFrame Frame_X;
  if (!BenchCheck(State, Frame_X.mError.empty(), Frame_X.mError))
    return;
  // Each slot's blanking data grows its pools on its first frame only:
  // every slot of the queue takes a frame before the measure.
  double Cpu_d = 0;
  for (int Frame_i = 0; Frame_i < 16; Frame_i++)
    if (EmbedOneFrame(State, Frame_X, &Cpu_d) < 0)
      return;
  double Seconds_d = 0, CpuSeconds_d = 0;
  std::vector<double> Frames_X;
  Frames_X.reserve(static_cast<size_t>(State.max_iterations));
  for (auto _ : State) {
    const double Cycle_d = EmbedOneFrame(State, Frame_X, &Cpu_d);
    if (Cycle_d < 0)
      break;
    State.SetIterationTime(Cycle_d);
    Seconds_d += Cycle_d;
    CpuSeconds_d += Cpu_d;
    Frames_X.push_back(Cycle_d);
  }
  SetFramePercent(State, Seconds_d, CpuSeconds_d);
  // The median frame as well: on a shared host a few frames may be held
  // up by what runs beside the benchmark.
  if (!Frames_X.empty()) {
    std::nth_element(Frames_X.begin(), Frames_X.begin() + Frames_X.size() / 2, Frames_X.end());
    State.counters["frame_period_percent_median"] = 100.0 * Frames_X[Frames_X.size() / 2] / FRAME_SECONDS;
  }
}
// Every frame moves the clock and locks a transmit slot: a fixed count keeps
// the run short.
BENCHMARK(BM_SlotEmbedAudio)
    ->ArgName("heap")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_SlotExtractAudio(benchmark::State &State) {
  if (State.range(0))
    FragmentHeap();
  CAncFrame Frame_X;
  if (!BenchCheck(State, Frame_X.mError.empty(), Frame_X.mError))
    return;
  CFrameAudio Received_X(EXTRACT_CAPACITY, 9);
  const double Cpu_d = ThreadCpuSeconds();
  const auto Start = std::chrono::steady_clock::now();
  for (auto _ : State) {
    Received_X.Reset();
    uint32_t Result_UL = ZEP_SlotExtractAudioEx(Frame_X.mRxSlot, Received_X.Groups.data(), GROUPS);
    benchmark::DoNotOptimize(Received_X.Buffers[15].data());
    // The text is built only on a failure: no allocation inside the timed loop.
    if (Result_UL != ZEPERR_NOERROR) {
      BenchCheck(State, false, "extract: " + ErrorText());
      break;
    }
  }
  SetFramePercent(State, std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count(),
                  ThreadCpuSeconds() - Cpu_d);
  // The last channel's samples as they were sent (the bytes extracted).
  const uint32_t Bytes_UL = std::min(Received_X.Groups[3].pChannel_X[3].DataSize_UL, Frame_X.mSamples_UL * 3);
  State.counters["extracted_bytes"] = Bytes_UL;
  BenchCheck(State,
             Bytes_UL != 0 &&
                 std::memcmp(Received_X.Buffers[15].data(), Frame_X.mSent.Buffers[15].data(), Bytes_UL) == 0,
             "the extracted audio is not the audio sent");
}
BENCHMARK(BM_SlotExtractAudio)->ArgName("heap")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
