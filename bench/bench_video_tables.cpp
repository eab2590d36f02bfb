// Cost of the table helpers that run per frame or per ancillary word: the
// black fill of a TX preload buffer, the 10-bit word of each ANC byte, the
// payload identifier built for each link and the size of a buffer.
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/SdiAncParity.h"
#include "Repository/Video/SdiPayloadId.h"
#include "Repository/Video/SdiVideoGeometry.h"

#include <benchmark/benchmark.h>

#include <vector>

// Four independent Google Benchmark cases, each registered right after its body. Inputs that stay
// fixed are prepared before the timed loop, and results go through DoNotOptimize so that the
// optimiser cannot drop the measured work.
static void BM_FillFrameWithBlack(benchmark::State &State) {
  const auto Packing_UL = static_cast<uint32_t>(State.range(0));
  // The same size allocates the buffer and bounds the fill, so the two must stay tied to one
  // packing.
  const uint32_t Size_UL = GetVideoSize(0, ZEP_VIDEOSTD_S274M_1080p_25Hz, Packing_UL, 1, 0);
  std::vector<unsigned char> Frame(Size_UL);
  for (auto _ : State) {
    FillFrameWithBlack(Frame.data(), Size_UL, Packing_UL);
    benchmark::DoNotOptimize(Frame.data());
    // Makes the fill's writes count as observed, so no iteration's stores can be dropped as
    // overwritten by the next.
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * Size_UL);
}
BENCHMARK(BM_FillFrameWithBlack)
    ->Arg(ZEP_BUFPACK_VIDEO_YUV422_8)
    ->Arg(ZEP_BUFPACK_VIDEO_YUVK4224_8)
    ->Arg(ZEP_BUFPACK_VIDEO_YUV422_10)
    ->Arg(ZEP_BUFPACK_VIDEO_PLANAR_YUV420_10_LSB_PAD);

static void BM_GenerateParityAncLine(benchmark::State &State) {
  std::vector<uint16_t> Words(1920);
  for (auto _ : State) {
    for (std::size_t Index = 0; Index < Words.size(); Index++) {
      // Rewritten before each call because the helper gets the word's address; the mask cycles 0
      // to 255, so index 256 starts again at 0.
      Words[Index] = static_cast<uint16_t>(Index & 0xFF);
      GenerateParity(&Words[Index]);
    }
    benchmark::DoNotOptimize(Words.data());
  }
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Words.size()));
}
BENCHMARK(BM_GenerateParityAncLine);

static void BM_PayloadIdPerLink(benchmark::State &State) {
  _SDI_SMPTE_PARAM Param_X{};
  Param_X.VideoStd_E = SDI_VIDSTD_S2048M_2048p_47Hz;
  Param_X.TenBit_B = 1;
  Param_X.Scenario_E = SDI_SCENARIO_EIGHT_LINK_3GB_DL_4K_PIXEL;
  Param_X.TransChara_E = SDI_TRANSCHARA_PQ;
  Param_X.Colorimetry_E = SDI_COLORIMETRY_UHDTV;
  uint32_t Line1_UL = 0, Line2_UL = 0;
  for (auto _ : State) {
    // One iteration covers eight links: divide the reported time by 8 for one identifier.
    for (uint32_t Link_UL = 0; Link_UL < 8; Link_UL++) {
      Param_X.LinkNumber_UL = Link_UL;
      benchmark::DoNotOptimize(SDI_VideoStd2SmpteStd(Param_X, &Line1_UL, &Line2_UL));
    }
  }
}
BENCHMARK(BM_PayloadIdPerLink);

static void BM_GetAncSize(benchmark::State &State) {
  uint32_t Std_UL = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(GetAncSize(Std_UL));
    // Wraps to 0 after NB_ZEP_VIDEOSTANDARDS - 1, so the time averages over the standards.
    Std_UL = (Std_UL + 1) % NB_ZEP_VIDEOSTANDARDS;
  }
}
BENCHMARK(BM_GetAncSize);
