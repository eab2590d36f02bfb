// Settings that must not change while a TX stream runs, and the exclusive
// stand-alone DMA, against real streams of the test platform's streaming
// extension.

#include "stream/StreamTestFixture.h"
#include "core/Api/ZephrinHD_Internal.h"

#include <gtest/gtest.h>

namespace {

class CLowLatencyStreamBoard : public CStreamTestBoard {
protected:
  uint32_t SupportsLowLatency() override { return 1; }
  uint32_t ApplyLowLatencyAncBlockSize(uint32_t) override { return ZEPERR_NOERROR; }
};

class BoardOnlineSetupTest : public StreamTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StreamTest::SetUp());
    mpBoard.reset();
    mpBoard = std::make_unique<CLowLatencyStreamBoard>();
    ASSERT_EQ(ZEPERR_NOERROR, mpBoard->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
  }
};

TEST_F(BoardOnlineSetupTest, OfflineSettingsRefusedWhileATxStreamRuns) {
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(Board(), ZEP_CORE_BP_LOWLATENCY_ANC_BLOCK_SIZE, 32));
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Trelvane::Dbg::GetErrorMessage();
  // A receive stream does not make the setting on-line.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(Board(), ZEP_CORE_BP_LOWLATENCY_ANC_BLOCK_SIZE, 48));
  // Any started stream refuses the exclusive DMA test.
  EXPECT_EQ(ZEPERR_CHANNELUSED, ZEPI_StartDMA(Board(), 4096, 1));
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_StartDMAEx(Board(), 4096, 1, 0, 1));

  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Trelvane::Dbg::GetErrorMessage();
  EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, ZEP_SetBoardProperty(Board(), ZEP_CORE_BP_LOWLATENCY_ANC_BLOCK_SIZE, 64));
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board(), ZEP_CORE_BP_LOWLATENCY_ANC_BLOCK_SIZE, &Value_UL));
  EXPECT_EQ(48u, Value_UL);
  // On-line settings pass.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(Board(), ZEP_CORE_BP_SETUP_LOCK, 0));

  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(Board(), ZEP_CORE_BP_LOWLATENCY_ANC_BLOCK_SIZE, 64));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_StartDMA(Board(), 4096, 1));
}

} // namespace
