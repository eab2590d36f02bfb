// The SDI audio engines on one 1080p59.94 frame with 16 channels (four
// groups of four mono 24-bit channels), on a free-standing blanking-data
// store, against memcpy of the same audio bytes in the same run.
//
// Ratios to read: frame_period_percent of BM_EmbedFrame and
// BM_ExtractFrame (goal at most 1 % of the frame period), and their bytes
// per second over BM_MemcpyAudio's. The embedding starts from an empty
// store each frame, as a slot's does.
#include "audio/AudioHelper.h"

#include "bench/BenchCheck.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr uint32_t STD = ZEP_VIDEOSTD_S274M_1080p_60Hz;
constexpr uint32_t DIVISOR = ZEP_CLOCKDIV_1001;
constexpr uint32_t GROUPS = 4;
constexpr double FRAMES_PER_SECOND = 60.0 / 1.001;

struct FRAME_AUDIO {
  std::vector<ZEP_AUDIOGROUP> Groups = std::vector<ZEP_AUDIOGROUP>(GROUPS);
  std::vector<std::vector<uint8_t>> Buffers = std::vector<std::vector<uint8_t>>(GROUPS * 4);
  uint32_t Bytes = 0;

  explicit FRAME_AUDIO(uint32_t Capacity) {
    std::mt19937 Random(7);
    const uint32_t Samples = ZEP_GetNbSamplesEx(STD, DIVISOR, ZEP_ASR_48000, 1, 0, 0);
    for (uint32_t i = 0; i < GROUPS * 4; i++) {
      Buffers[i].resize(Capacity ? Capacity : Samples * 3);
      for (uint8_t &b : Buffers[i])
        b = static_cast<uint8_t>(Random());
      Bytes += Samples * 3;
    }
    Reset(Capacity);
  }
  void Reset(uint32_t Capacity) {
    const uint32_t Samples = ZEP_GetNbSamplesEx(STD, DIVISOR, ZEP_ASR_48000, 1, 0, 0);
    for (uint32_t g = 0; g < GROUPS; g++)
      for (uint32_t c = 0; c < 4; c++) {
        ZEP_AUDIOCHANNEL &Chn = Groups[g].pChannel_X[c];
        Chn.Mode_E = ZEP_AM_MONO;
        Chn.BufferFormat_E = ZEP_AF_24;
        Chn.pData = Buffers[g * 4 + c].data();
        Chn.DataSize_UL = Capacity ? Capacity : Samples * 3;
      }
  }
};

struct StoreDeleter {
  void operator()(IBlankingData *p) const { ZEPI_DestroyBlankingData(p); }
};

// Bytes per second, and the wall time of one frame's work over the frame
// period (as a percentage).
void SetFrameCounters(benchmark::State &State, uint32_t Bytes, std::chrono::steady_clock::time_point Start) {
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * Bytes);
  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  if (State.iterations())
    State.counters["frame_period_percent"] =
        100.0 * Seconds / static_cast<double>(State.iterations()) * FRAMES_PER_SECOND;
}

void BM_MemcpyAudio(benchmark::State &State) {
  FRAME_AUDIO Audio(0);
  std::vector<uint8_t> From(Audio.Bytes, 1), To(Audio.Bytes, 2);
  const auto Start = std::chrono::steady_clock::now();
  for (auto _ : State) {
    std::memcpy(To.data(), From.data(), From.size());
    benchmark::DoNotOptimize(To.data());
    benchmark::ClobberMemory();
  }
  SetFrameCounters(State, Audio.Bytes, Start);
}
BENCHMARK(BM_MemcpyAudio);

void BM_EmbedFrame(benchmark::State &State) {
  FRAME_AUDIO Audio(0);
  std::unique_ptr<IBlankingData, StoreDeleter> Store(ZEPI_CreateBlankingData());
  const auto Start = std::chrono::steady_clock::now();
  for (auto _ : State) {
    Store->Clear(static_cast<ZEP_VIDEOSTANDARD>(STD), 0, {ZEP_SAMPLE_Y, ZEP_SAMPLE_C}, 1);
    Audio.Reset(0);
    AUDIO_EMBED_PROGRESS Progress{};
    uint32_t Result = EmbedAudioEx(Store.get(), DIVISOR, STD, 0, 0, Audio.Groups.data(), GROUPS, &Progress);
    benchmark::DoNotOptimize(Result);
    if (!BenchCheck(State, Result == ZEPERR_NOERROR, "embedding failed"))
      break;
  }
  SetFrameCounters(State, Audio.Bytes, Start);
}
BENCHMARK(BM_EmbedFrame);

void BM_ExtractFrame(benchmark::State &State) {
  FRAME_AUDIO Sent(0);
  std::unique_ptr<IBlankingData, StoreDeleter> Store(ZEPI_CreateBlankingData());
  Store->Clear(static_cast<ZEP_VIDEOSTANDARD>(STD), 0, {ZEP_SAMPLE_Y, ZEP_SAMPLE_C}, 1);
  AUDIO_EMBED_PROGRESS Progress{};
  if (!BenchCheck(State,
                  EmbedAudioEx(Store.get(), DIVISOR, STD, 0, 0, Sent.Groups.data(), GROUPS, &Progress) == ZEPERR_NOERROR,
                  "embedding failed"))
    return;
  FRAME_AUDIO Received(4096);
  const auto Start = std::chrono::steady_clock::now();
  for (auto _ : State) {
    Received.Reset(4096);
    uint32_t Result = ExtractAudioEx(Store.get(), DIVISOR, STD, 0, 0, 1, 1125, Received.Groups.data(), GROUPS);
    benchmark::DoNotOptimize(Result);
    benchmark::DoNotOptimize(Received.Buffers[15].data());
    if (!BenchCheck(State, Result == ZEPERR_NOERROR, "extraction failed"))
      break;
  }
  SetFrameCounters(State, Sent.Bytes, Start);
}
BENCHMARK(BM_ExtractFrame);

} // namespace
