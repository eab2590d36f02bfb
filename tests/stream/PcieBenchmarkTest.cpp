// PCIe benchmarking on the simulated link: measures follow the link rate,
// a blocking benchmark refuses streams (also to other processes, and not
// after its process died), validation filters outliers, and no result is
// delivered after a stop.

#include "stream/StreamTestFixture.h"

#include "core/Api/ZephrinHD_Internal.h"
#include "core/Components/PcieBenchmarkingComponent.h"
#include "support/ProcessThreads.h"

#include <atomic>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// 4 MB/s: a 16,384-byte transfer takes 4,096 µs, about 244 transfers per
// second, long against the cost of a request.
constexpr uint64_t LINK_MBPS = 4;
constexpr uint32_t TRANSFER_BYTES = 16384;
constexpr double EXPECTED_RATE = LINK_MBPS * 1e6 / TRANSFER_BYTES;
// The link caps every measure. What a busy machine takes from the workers
// (wake-ups late by milliseconds, a core shared with other runs) only lowers
// it: a quarter of the link rate still tells a measure that follows the link
// from one that ignores it or counts in the wrong unit.
constexpr double LOWEST_SHARE = 0.25;

class PcieBenchmarkTest : public StreamTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StreamTest::SetUp());
    ASSERT_TRUE(SimControl_NS::WithDevice(Node(0), [](SimState_NS::SimDevice &Device_X) {
      Device_X.PcieMBps_ULL = LINK_MBPS;
    }));
  }
  CPcieBenchmarkingComponent &Component() { return mpBoard->GetValidComponent<CPcieBenchmarkingComponent>(0); }
};

// The results called back: their count and the highest of their averages (a
// measure the host disturbed is low, never high).
std::atomic<uint32_t> GL_Results_UL{0};
std::atomic<uint32_t> GL_HighestAvg_UL{0};
void CountResult(ZEP_PCIE_BENCHMARK_MEASURE Measure_X) {
  uint32_t Seen_UL = GL_HighestAvg_UL.load();
  while (Measure_X.AvgPercentage_UL > Seen_UL &&
         !GL_HighestAvg_UL.compare_exchange_weak(Seen_UL, Measure_X.AvgPercentage_UL)) {
  }
  ++GL_Results_UL;
}

// Waits (bounded) until Predicate holds: the bound is far beyond what the
// workers take, even on a loaded host under a sanitizer.
template <class P> bool WaitFor(P Predicate, uint32_t TimeoutMs_UL = 30000) {
  for (uint32_t Ms_UL = 0; Ms_UL < TimeoutMs_UL; ++Ms_UL) {
    if (Predicate())
      return true;
    usleep(1000);
  }
  return Predicate();
}

} // namespace

TEST_F(PcieBenchmarkTest, MeasuresFollowTheSimulatedLinkRate) {
  ZEP_PCIE_BANDWIDTH_MEASURE Bandwidth_X{};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PCIeBandwidthMeasure(Board(), ZEP_UNIDIRECTIONAL_BENCHMARK_TX, TRANSFER_BYTES, 77, 2,
                                                     8, nullptr, nullptr, &Bandwidth_X))
      << Trelvane::Dbg::GetErrorMessage();
  EXPECT_EQ(uint32_t(ZEP_UNIDIRECTIONAL_BENCHMARK_TX), Bandwidth_X.Direction_E);
  EXPECT_LE(double(Bandwidth_X.AvgBandwidth_ULL), LINK_MBPS * 1e6 * 1.05);
  EXPECT_GE(double(Bandwidth_X.AvgBandwidth_ULL), LINK_MBPS * 1e6 * LOWEST_SHARE);
  EXPECT_LE(Bandwidth_X.MinBandwidth_ULL, Bandwidth_X.AvgBandwidth_ULL);
  EXPECT_LE(Bandwidth_X.AvgBandwidth_ULL, Bandwidth_X.MaxBandwidth_ULL);

  // Percentages of two reference rates: 50 % of the rate reads 200 %.
  ZEP_PCIE_BENCHMARK_MEASURE Half_X{}, Full_X{};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PCIeBenchmark(Board(), ZEP_UNIDIRECTIONAL_BENCHMARK_RX, TRANSFER_BYTES,
                                              uint32_t(EXPECTED_RATE / 2), 2, 8, &Half_X));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PCIeBenchmark(Board(), ZEP_UNIDIRECTIONAL_BENCHMARK_RX, TRANSFER_BYTES,
                                              uint32_t(EXPECTED_RATE), 2, 8, &Full_X));
  EXPECT_LE(Full_X.AvgPercentage_UL, 105u);
  EXPECT_GE(Full_X.AvgPercentage_UL, 100 * LOWEST_SHARE);
  EXPECT_LE(Half_X.AvgPercentage_UL, 210u);
  EXPECT_GE(Half_X.AvgPercentage_UL, 200 * LOWEST_SHARE);
}

TEST_F(PcieBenchmarkTest, ArgumentRefusals) {
  ZEP_PCIE_BENCHMARK_MEASURE Measure_X{9, 9, 9, 9};
  // The missing record comes before the bad handle.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_PCIeBenchmarkEx(nullptr, static_cast<ZEP_PCIEBENCHMARK_DIRECTION>(0), 4096, 10, 1, 1, nullptr, nullptr, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_PCIeBenchmark(nullptr, static_cast<ZEP_PCIEBENCHMARK_DIRECTION>(0), 4096, 10, 1, 1, &Measure_X));
  EXPECT_EQ(ZEPERR_BADARG, ZEP_PCIeBenchmark(Board(), static_cast<ZEP_PCIEBENCHMARK_DIRECTION>(0), 4096, 0, 1, 1, &Measure_X));
  // A failed run reports its worker's status and leaves the record alone.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_PCIeBenchmark(Board(), static_cast<ZEP_PCIEBENCHMARK_DIRECTION>(0), 4096, 10, 1, 129, &Measure_X));
  EXPECT_EQ(9u, Measure_X.AvgPercentage_UL);
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_StopContinuousPCIeBenchmark(Board(), &Measure_X));
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_StopContinuousPCIeBenchmark(Board(), nullptr));
}

TEST_F(PcieBenchmarkTest, ContinuousBenchmarkBlocksStreamsAndStopsCallingBack) {
  GL_Results_UL = 0;
  GL_HighestAvg_UL = 0;
  void *Thread = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartContinuousPCIeBenchmark(Board(), &Thread, ZEP_UNIDIRECTIONAL_BENCHMARK_TX,
                                                             TRANSFER_BYTES, 100, 1, 4, &CountResult));
  EXPECT_TRUE(Component().PcieBenchmarkingBlocking());
  Open(ZEP_ST_TX0, 0, ZEPERR_RESOURCELOCKED);
  // A second blocking benchmark is refused.
  void *Second = nullptr;
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_StartContinuousPCIeBenchmark(Board(), &Second, static_cast<ZEP_PCIEBENCHMARK_DIRECTION>(0), TRANSFER_BYTES, 100, 1, 8,
                                                                     &CountResult));
  ASSERT_TRUE(WaitFor([] { return GL_Results_UL.load() >= 3; }));
  // Percent of 100 transfers per second: none above the link, the best of
  // them (the one a busy host disturbed least) near it.
  EXPECT_LE(GL_HighestAvg_UL.load(), EXPECTED_RATE * 1.05);
  EXPECT_GE(GL_HighestAvg_UL.load(), EXPECTED_RATE * LOWEST_SHARE);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopContinuousPCIeBenchmark(Board(), Thread));
  uint32_t AtStop_UL = GL_Results_UL.load();
  usleep(50000);
  EXPECT_EQ(AtStop_UL, GL_Results_UL.load());
  EXPECT_FALSE(Component().PcieBenchmarkingBlocking());
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_NE(nullptr, Tx);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(PcieBenchmarkTest, NonBlockingBandwidthLetsStreamsOpen) {
  void *Thread = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartContinuousPCIeBandwidthMeasure(Board(), &Thread, static_cast<ZEP_PCIEBENCHMARK_DIRECTION>(0), TRANSFER_BYTES, 0, 1, 4,
                                                                    nullptr, nullptr, nullptr));
  void *Tx = Open(ZEP_ST_TX0);
  EXPECT_NE(nullptr, Tx);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopContinuousPCIeBenchmark(Board(), Thread));
}

// The internal forms take no allocation or release function: the benchmark
// allocates its buffers itself.
TEST_F(PcieBenchmarkTest, InternalFormsForwardWithTheirOwnBuffers) {
  ZEP_PCIE_BANDWIDTH_MEASURE Bandwidth_X{};
  ASSERT_EQ(ZEPERR_NOERROR,
            ZEPI_PCIeBandwidthMeasure(Board(), ZEP_UNIDIRECTIONAL_BENCHMARK_RX, TRANSFER_BYTES, 0, 1, 2, &Bandwidth_X))
      << Trelvane::Dbg::GetErrorMessage();
  EXPECT_EQ(uint32_t(ZEP_UNIDIRECTIONAL_BENCHMARK_RX), Bandwidth_X.Direction_E);
  EXPECT_GT(Bandwidth_X.AvgBandwidth_ULL, 0u);
  void *Thread = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR,
            ZEPI_StartContinuousPCIeBandwidthMeasure(Board(), &Thread, 0, TRANSFER_BYTES, 0, 1, 4, nullptr));
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_StopContinuousPCIeBandwidthMeasure(Board(), Thread));
}

// A child runs a blocking benchmark on board 0; it reports through a pipe.
class PcieBenchmarkProcessTest : public PcieBenchmarkTest {
protected:
  pid_t StartChildBenchmark() {
    CBoardUserChild Child_X = ForkBoardUser([](CStreamTestBoard &Board) {
      void *Thread = nullptr;
      return ZEP_StartContinuousPCIeBenchmark(Board.GetHandle(), &Thread, static_cast<ZEP_PCIEBENCHMARK_DIRECTION>(0), TRANSFER_BYTES, 100, 1, 4, nullptr);
    });
    EXPECT_EQ(1, Child_X.Read_sz);
    EXPECT_EQ(0, Child_X.Result_c);
    return Child_X.Pid;
  }
};

TEST_F(PcieBenchmarkProcessTest, BlockingBenchmarkOfAnotherProcessRefusesStreamsUntilItDies) {
  pid_t Child = StartChildBenchmark();
  ASSERT_GT(Child, 0);
  Open(ZEP_ST_TX0, 0, ZEPERR_RESOURCELOCKED);
  EXPECT_NE(std::string::npos,
            std::string(Trelvane::Dbg::GetErrorMessage()).find("Cannot open a stream while PCIe benchmarking is running!"));
  kill(Child, SIGKILL);
  int Status_i = 0;
  ASSERT_EQ(Child, waitpid(Child, &Status_i, 0));
  // The blocking mark died with its process.
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_NE(nullptr, Tx);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(PcieBenchmarkTest, BoardCloseStopsRunningBenchmarks) {
  GL_Results_UL = 0;
  ProcessThreads_NS::SettleRuntimeThreads();
  const std::set<long> Threads_X = ProcessThreads_NS::Ids();
  void *Thread = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartContinuousPCIeBenchmark(Board(), &Thread, ZEP_FULLDUPLEX_BENCHMARK_RX,
                                                             TRANSFER_BYTES, 100, 1, 4, &CountResult));
  ASSERT_TRUE(WaitFor([] { return GL_Results_UL.load() >= 1; }));
  mpBoard.reset(); // joins the thread and its workers before the records go
  // A joined thread can stay listed for a moment while the kernel reaps it.
  // The ids, not the count: one joined before the start may still have been
  // listed then, and would keep a count from ever coming back to it.
  EXPECT_TRUE(WaitFor([&Threads_X] { return ProcessThreads_NS::NoneBeside(Threads_X); }))
      << "left running:\n" << ProcessThreads_NS::Beside(Threads_X);
  uint32_t AtClose_UL = GL_Results_UL.load();
  usleep(20000);
  EXPECT_EQ(AtClose_UL, GL_Results_UL.load());
}

// ---- Validation ----------------------------------------------------------------

namespace {
ZEP_PCIE_BENCHMARK_MEASURE M(uint32_t Min_UL, uint32_t Max_UL, uint32_t Avg_UL) { return {2, Min_UL, Max_UL, Avg_UL}; }
} // namespace

TEST(PcieValidationFilter, Table) {
  struct Case {
    const char *pName_c;
    std::vector<uint32_t> Means;
    size_t Kept_sz;
    uint32_t Mean_UL;
  };
  const Case pCases_X[] = {
      // Q1 51, Q3 55: limits 39 and 67.
      {"high outlier", {56, 50, 200, 52, 51, 54, 53, 55}, 7, 371 / 7},
      {"low outlier", {50, 51, 52, 1, 53, 54, 55}, 6, 315 / 6},
      {"two kept", {1, 200}, 2, 100},
      {"one kept", {7}, 1, 7},
      {"none", {}, 0, 0},
      {"equal", {60, 60, 60, 60}, 4, 60},
  };
  for (const Case &Case_X : pCases_X) {
    std::vector<ZEP_PCIE_BENCHMARK_MEASURE> List;
    for (uint32_t Mean_UL : Case_X.Means)
      List.push_back(M(Mean_UL - (Mean_UL > 0), Mean_UL + 1, Mean_UL));
    CValidatePcieSetupCallback::FilterList(List);
    EXPECT_EQ(Case_X.Kept_sz, List.size()) << Case_X.pName_c;
    ZEP_PCIE_BENCHMARK_MEASURE Result_X = CValidatePcieSetupCallback::ProcessGatheredMeasurements(List);
    EXPECT_EQ(Case_X.Mean_UL, Result_X.AvgPercentage_UL) << Case_X.pName_c;
    if (!List.empty())
      EXPECT_EQ(List.back().MaxPercentage_UL, Result_X.MaxPercentage_UL) << Case_X.pName_c;
    else
      EXPECT_EQ(uint32_t(NB_ZEP_PCIEBENCHMARK_DIRECTION), Result_X.Direction_E);
  }
}

// A run's figures: percentages of the required rate truncated, bandwidths in
// 64 bits from the size as asked, and the sum over the DMA engines.
TEST(PcieConversions, FrequenciesToMeasuresAndSums) {
  using C = CPcieBenchmarkingComponent;
  const PCIE_TRANSFER_FREQUENCY Sixty_X{59, 61, 60, 0, 0};
  const ZEP_PCIE_BENCHMARK_MEASURE Percent_X = C::PcieFrequencyToBenchmarkMeasures(Sixty_X, 2, 50);
  EXPECT_EQ((std::vector<uint32_t>{2, 118, 122, 120}),
            (std::vector<uint32_t>{Percent_X.Direction_E, Percent_X.MinPercentage_UL, Percent_X.MaxPercentage_UL,
                                   Percent_X.AvgPercentage_UL}));
  EXPECT_EQ(33u, C::PcieFrequencyToBenchmarkMeasures({1, 1, 1, 0, 0}, 0, 3).AvgPercentage_UL);
  const ZEP_PCIE_BANDWIDTH_MEASURE Bytes_X =
      C::PcieFrequencyToBandwidthMeasures({1000, 0xFFFFFFFF, 1000, 0, 0}, 1, 6000);
  EXPECT_EQ(1u, Bytes_X.Direction_E);
  EXPECT_EQ(6000000u, Bytes_X.AvgBandwidth_ULL);
  EXPECT_EQ(0xFFFFFFFFull * 6000, Bytes_X.MaxBandwidth_ULL);

  const ZEP_PCIE_BENCHMARK_MEASURE Sum_X =
      C::SumMeasurements(std::vector<ZEP_PCIE_BENCHMARK_MEASURE>{{0, 10, 20, 15}, {2, 1, 2, 3}});
  EXPECT_EQ((std::vector<uint32_t>{0, 11, 22, 18}),
            (std::vector<uint32_t>{Sum_X.Direction_E, Sum_X.MinPercentage_UL, Sum_X.MaxPercentage_UL,
                                   Sum_X.AvgPercentage_UL}));
  EXPECT_EQ(uint32_t(NB_ZEP_PCIEBENCHMARK_DIRECTION),
            C::SumMeasurements(std::vector<ZEP_PCIE_BENCHMARK_MEASURE>{}).Direction_E);
  const ZEP_PCIE_BANDWIDTH_MEASURE None_X = C::SumMeasurements(std::vector<ZEP_PCIE_BANDWIDTH_MEASURE>{});
  EXPECT_EQ(uint32_t(NB_ZEP_PCIEBENCHMARK_DIRECTION), None_X.Direction_E);
  EXPECT_EQ(0u, None_X.AvgBandwidth_ULL);
  ZEP_PCIE_BANDWIDTH_MEASURE Big_X{3, 0, 0, 0xF0000000ull * 6000};
  EXPECT_EQ(2 * 0xF0000000ull * 6000,
            C::SumMeasurements(std::vector<ZEP_PCIE_BANDWIDTH_MEASURE>{Big_X, Big_X}).AvgBandwidth_ULL);

  // Ordered by mean, then minimum, then maximum.
  EXPECT_TRUE(C::PcieBenchmarkMeasureLessThan(M(9, 9, 1), M(0, 0, 2)));
  EXPECT_TRUE(C::PcieBenchmarkMeasureLessThan(M(1, 9, 5), M(2, 0, 5)));
  EXPECT_TRUE(C::PcieBenchmarkMeasureLessThan(M(1, 3, 5), M(1, 4, 5)));
  EXPECT_FALSE(C::PcieBenchmarkMeasureLessThan(M(1, 4, 5), M(1, 4, 5)));
}

TEST(PcieValidationSetup, Refusals) {
  std::vector<ZEP_PCIE_BENCHMARK_CHANNEL_SETUP> Channels(64, ZEP_PCIE_BENCHMARK_CHANNEL_SETUP{4096, 100, 0});
  ZEP_PCIE_BENCHMARK_BOARD_SETUP Board_X{0, Channels.data(), 64};
  ZEP_PCIE_BENCHMARK_SETUP Setup_X{&Board_X, 1, 1, 1, 1};
  EXPECT_EQ(0u, CPcieBenchmarkingComponent::CheckPcieSetupParams(Setup_X));
  Channels.push_back(Channels.back());
  Board_X = {0, Channels.data(), 65};
  EXPECT_EQ(ZEPERR_BADARG, CPcieBenchmarkingComponent::CheckPcieSetupParams(Setup_X));
  EXPECT_NE(std::string::npos,
            std::string(Trelvane::Dbg::GetErrorMessage()).find("Number of channels in setup should be less than 64!"));
  struct Case {
    uint32_t Direction_UL, Frequency_UL, Duration_UL;
  };
  for (Case Case_X : {Case{1, 100, 1}, Case{3, 100, 1}, Case{0, 0, 1}, Case{2, 100, 0}}) {
    ZEP_PCIE_BENCHMARK_CHANNEL_SETUP Channel_X{4096, Case_X.Frequency_UL, Case_X.Direction_UL};
    ZEP_PCIE_BENCHMARK_BOARD_SETUP One_X{0, &Channel_X, 1};
    ZEP_PCIE_BENCHMARK_SETUP Bad_X{&One_X, 1, Case_X.Duration_UL, 1, 1};
    ZEP_PCIE_BENCHMARK_MEASURE Rx_X{};
    // Refused before any board opens (board 99 does not exist).
    One_X.BoardIndex_UL = 99;
    EXPECT_EQ(ZEPERR_BADARG, ZEP_ValidateBoardUsage(Bad_X, &Rx_X, &Rx_X, nullptr)) << Case_X.Direction_UL;
  }
  ZEP_PCIE_BENCHMARK_MEASURE Rx_X{};
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_ValidateBoardUsage(Setup_X, nullptr, nullptr, nullptr));
  Setup_X.pBoardSetups_X = nullptr;
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_ValidateBoardUsage(Setup_X, &Rx_X, nullptr, nullptr));
}
