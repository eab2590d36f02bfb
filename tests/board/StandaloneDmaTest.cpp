// The stand-alone DMA component on the simulated driver: transfers complete
// through its event, the rate is measured per pass, and the completion event
// is reset before every pass.

#include "board/BoardTestFixture.h"
#include "core/Components/StandaloneDmaComponent.h"
#include "sim/control/SimControl.h"

#include <gtest/gtest.h>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace SkelDrvProtocol_NS;

// The test platform, with a switch for started streams.
class CDmaBoard : public CTestBoard {
public:
  bool mStreamStarted_B = false;
  bool HasStartedStream() override { return mStreamStarted_B; }
  CStandaloneDmaComponent &Dma() { return GetValidComponent<CStandaloneDmaComponent>(0); }
};

size_t CountEventOperations(uint32_t Operation_UL) {
  size_t Count_sz = 0;
  for (const auto &Entry_X : SimControl_NS::RequestLog())
    if (Entry_X.Code_UL == 0xc018db1a && Entry_X.pWord_UL[3] == Operation_UL)
      ++Count_sz;
  return Count_sz;
}

TEST_F(CBoardTest, StandaloneDmaCompletesThroughItsEventWithAMeasuredRate) {
  CDmaBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  SimControl_NS::ClearRequestLog();
  PCIE_TRANSFER_FREQUENCY Frequency_X{};
  ASSERT_EQ(ZEPERR_NOERROR, Board.Dma().StartDMA(5000, nullptr, nullptr, ZEP_UNIDIRECTIONAL_BENCHMARK_TX, 1, 0, 3, 4,
                                                 &Frequency_X));
  EXPECT_EQ(3u, Frequency_X.Count_UL);
  EXPECT_GT(Frequency_X.Min_UL, 0u);
  EXPECT_LE(Frequency_X.Min_UL, Frequency_X.Mean_UL);
  EXPECT_LE(Frequency_X.Mean_UL, Frequency_X.Max_UL);
  EXPECT_EQ(Frequency_X.Total_ULL / 3, Frequency_X.Mean_UL);
  // Twelve transfers of the rounded size, the completion event reset before
  // each of the three passes and waited on at the end of each.
  size_t Requests_sz = 0;
  for (const auto &Entry_X : SimControl_NS::RequestLog())
    if (Entry_X.Code_UL == 0x4068db36)
      ++Requests_sz;
  EXPECT_EQ(12u, Requests_sz);
  EXPECT_EQ(3u, CountEventOperations(IOCTL_RESET_EVENT));
  EXPECT_EQ(3u, CountEventOperations(IOCTL_WAIT_ON_EVENT_WITH_TIMEOUT));
  EXPECT_EQ(1u, CountEventOperations(IOCTL_CLOSE_EVENT));
}

// A driver interface that stops the run (as a benchmark's stop or its
// board's close does) once a given number of transfers were queued.
std::atomic<uint32_t> GL_KeepGoing_UL{1};
uint32_t GL_CutAfter_UL = 0, GL_Queued_UL = 0;
class CCuttingDrvIF : public CTestDrvIF {
public:
  using CTestDrvIF::CTestDrvIF;
  using CStreamDrvIF::AddDMARequest;
  uint32_t AddDMARequest(DMA_REQUEST_USER *pRequest_X, uint32_t Selector_UL) override {
    uint32_t Status_UL = CTestDrvIF::AddDMARequest(pRequest_X, Selector_UL);
    if (Status_UL == DRV_STS_SUCCESS && ++GL_Queued_UL == GL_CutAfter_UL)
      GL_KeepGoing_UL = 0;
    return Status_UL;
  }
};
class CCuttingDmaBoard : public CTestBoardOf<CCuttingDrvIF> {
public:
  CStandaloneDmaComponent &Dma() { return GetValidComponent<CStandaloneDmaComponent>(0); }
};

// A run cut short never leaves transfers of its pass unwaited for: once some
// are queued, one more closes the pass with the completion wait before the
// buffer is freed; with none queued it ends at once.
TEST_F(CBoardTest, StandaloneDmaCutShortWaitsForTheTransfersQueued) {
  CCuttingDmaBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  struct Case {
    uint32_t CutAfter_UL; // 0: stopped before the run
    size_t Requests_sz, Waits_sz;
  };
  // Passes of four transfers: cut within the first pass, at its end, within
  // the second.
  const Case Cases[] = {{0, 0, 0}, {1, 2, 1}, {3, 4, 1}, {4, 4, 1}, {6, 7, 2}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.CutAfter_UL);
    GL_KeepGoing_UL = C.CutAfter_UL == 0 ? 0 : 1;
    GL_CutAfter_UL = C.CutAfter_UL;
    GL_Queued_UL = 0;
    SimControl_NS::ClearRequestLog();
    EXPECT_EQ(CStandaloneDmaComponent::CUT_SHORT,
              Board.Dma().StartDMA(4096, nullptr, nullptr, ZEP_UNIDIRECTIONAL_BENCHMARK_TX, 1, 0, 3, 4, nullptr,
                                   &GL_KeepGoing_UL));
    size_t Requests_sz = 0;
    bool WaitedAfterLast_B = false;
    for (const auto &Entry_X : SimControl_NS::RequestLog()) {
      if (Entry_X.Code_UL == 0x4068db36) {
        ++Requests_sz;
        WaitedAfterLast_B = false;
      } else if (Entry_X.Code_UL == 0xc018db1a && Entry_X.pWord_UL[3] == IOCTL_WAIT_ON_EVENT_WITH_TIMEOUT) {
        WaitedAfterLast_B = true;
      }
    }
    EXPECT_EQ(C.Requests_sz, Requests_sz);
    EXPECT_EQ(C.Waits_sz, CountEventOperations(IOCTL_WAIT_ON_EVENT_WITH_TIMEOUT));
    EXPECT_EQ(C.Requests_sz != 0, WaitedAfterLast_B);
  }
}

// Memory goes back to whoever allocated it: the application's buffer to its
// release callback and never freed here (even without that callback), the
// component's own buffer never to the application's release.
TEST_F(CBoardTest, StandaloneDmaGivesMemoryBackToItsOwner) {
  CDmaBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  struct Case {
    bool Allocate_B, Release_B;
    size_t Releases_sz;
  };
  const Case Cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}, {false, false, 0}};
  for (const Case &C : Cases) {
    void *pMemory = nullptr;
    std::vector<void *> Released;
    CStandaloneDmaComponent::AllocateCallback Allocate;
    if (C.Allocate_B)
      Allocate = [&pMemory](uint32_t Size_UL) {
        pMemory = std::aligned_alloc(4096, Size_UL);
        STANDALONE_DMA_BUFFER_DESCRIPTOR Descriptor_X;
        Descriptor_X.pBuffer = pMemory;
        Descriptor_X.Size_UL = Size_UL;
        return Descriptor_X;
      };
    CStandaloneDmaComponent::ReleaseCallback Release;
    if (C.Release_B)
      Release = [&Released](const STANDALONE_DMA_BUFFER_DESCRIPTOR &Descriptor_X, uint32_t) {
        Released.push_back(Descriptor_X.pBuffer);
      };
    ASSERT_EQ(ZEPERR_NOERROR, Board.Dma().StartDMA(5000, Allocate, Release, 0, 0, 0, 1, 1, nullptr))
        << C.Allocate_B << C.Release_B;
    EXPECT_EQ(C.Releases_sz, Released.size()) << C.Allocate_B << C.Release_B;
    if (C.Releases_sz == 1 && !Released.empty()) {
      EXPECT_EQ(pMemory, Released[0]);
    }
    std::free(pMemory); // still the application's
  }
}

TEST_F(CBoardTest, StandaloneDmaRefusals) {
  CDmaBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  EXPECT_EQ(ZEPERR_BADARG, Board.Dma().StartDMA(4096, nullptr, nullptr, 0, 0, 0, 1, 129, nullptr));
  PCIE_TRANSFER_FREQUENCY Frequency_X{5, 6, 7, 8, 9};
  EXPECT_EQ(ZEPERR_NOERROR, Board.Dma().StartDMA(4096, nullptr, nullptr, 0, 1, 0, 0, 1, &Frequency_X));
  EXPECT_EQ(0u, Frequency_X.Min_UL + Frequency_X.Max_UL + Frequency_X.Mean_UL);
  EXPECT_EQ(8u, Frequency_X.Total_ULL);
  Board.mStreamStarted_B = true;
  EXPECT_EQ(ZEPERR_CHANNELUSED, Board.Dma().StartDMA(4096, nullptr, nullptr, 0, 1, 0, 1, 1, nullptr));
  // Not exclusive: runs anyway, and the refusal above left the board lock free.
  EXPECT_EQ(ZEPERR_NOERROR, Board.Dma().StartDMA(4096, nullptr, nullptr, 0, 0, 0, 1, 1, nullptr));
  EXPECT_EQ(ZEPERR_NOERROR, Board.LockBoard());
  EXPECT_EQ(ZEPERR_NOERROR, Board.UnlockBoard());
  EXPECT_EQ(2000u * 4096, CStandaloneDmaComponent::FrequencyToBandwidth(2000, 4096));
  EXPECT_EQ(33u, CStandaloneDmaComponent::FrequencyToChannelPercentage(1, 3));
}

} // namespace
