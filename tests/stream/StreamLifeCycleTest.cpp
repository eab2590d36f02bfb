// The stream life cycle through the public calls on the test-only platform:
// frame-accurate starts, the TX sub-frame count, the TX output switch,
// exclusive access, the checks of the initialisation and the driver's
// pre-allocated pools.

#include "stream/StreamTestFixture.h"

#include "core/Components/IDelayedStreamStarterComponent.h"
#include "driver/SkelDrv/DrvIFCommon/DelayedStreamStarterDrvIF.h"

#include <string>
#include <utility>
#include <vector>

using namespace SkelDrvProtocol_NS;

namespace {

constexpr int64_t START_TIME_LL = 123456789;

// Sends start times straight to the driver, as the board's starter does
// (without its worker).
class CStartTimeSender : public IDelayedStreamStarterComponent {
public:
  explicit CStartTimeSender(CSkelDrvIF *pDrvIF_X) : mDrvIF_O(pDrvIF_X) {}
  unsigned int ResetComponent() override { return 0; }
  unsigned int GetSharedInfoSize() const override { return 0; }
  void SetSharedInfoPtr(unsigned char *) override {}
  void Start() override {}
  void Stop() override {}
  uint32_t SetDelayedStartTime(uint32_t Tx_UL, int64_t StartTime_LL) override {
    return mDrvIF_O.SetDelayedStartTime(Tx_UL, StartTime_LL);
  }
  uint32_t CorrectStartTime(int64_t Original_LL, int64_t *pCorrected_LL) override {
    *pCorrected_LL = Original_LL;
    return DRV_STS_SUCCESS;
  }

private:
  CDelayedStreamStarterDrvIF mDrvIF_O;
};

std::string Errors() {
  std::string Text = Trelvane::Dbg::GetErrorMessage();
  Trelvane::Dbg::ClearErrorMessage();
  return Text;
}

uint32_t Read(void *Stream, uint32_t Property_UL) {
  uint32_t Value_UL = 0xDEADBEEF;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Stream, static_cast<ZEP_CORE_STREAMPROPERTY>(Property_UL), &Value_UL));
  return Value_UL;
}

uint32_t Set(void *Stream, uint32_t Property_UL, uint32_t Value_UL) {
  return ZEP_SetStreamProperty(Stream, static_cast<ZEP_CORE_STREAMPROPERTY>(Property_UL), Value_UL);
}

} // namespace

class StreamLifeCycleTest : public StreamTest {
protected:
  // Board 0 again, taking delayed starts through the test's sender.
  void ReopenWithFrameAccuracy() {
    mpBoard.reset();
    mpBoard = std::make_unique<CStreamTestBoard>();
    mpBoard->mFrameAccuracy_UL = CBoard::FRAME_ACCURACY_DELAYED_START;
    mpBoard->mMakeSpecificComponents = [](CTestBoard &B) {
      B.InsertComponent<IDelayedStreamStarterComponent>(std::make_unique<CStartTimeSender>(B.DrvIF()), 0);
    };
    ASSERT_EQ(ZEPERR_NOERROR, mpBoard->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << Errors();
  }
  CTestDrvIF &Driver() { return *static_cast<CTestDrvIF *>(mpBoard->DrvIF()); }
  static int64_t SentStartTime(uint32_t Tx_UL) {
    int64_t Value_LL = 0;
    SimControl_NS::WithDevice(Node(0), [&](SimState_NS::SimDevice &D) { Value_LL = D.pDelayedStart_LL[Tx_UL]; });
    return Value_LL;
  }
  static uint64_t SentStartTimes() {
    uint64_t Count_ULL = 0;
    SimControl_NS::WithDevice(Node(0), [&](SimState_NS::SimDevice &D) { Count_ULL = D.DelayedStartRequests_ULL; });
    return Count_ULL;
  }
};

// Every type with an output sends the start time when it starts, on the
// channel it outputs on: hardware-process and receive-modify-transmit types
// included.
TEST_F(StreamLifeCycleTest, FrameAccurateStartSendsTheStartTimeOfEveryTypeWithAnOutput) {
  ASSERT_NO_FATAL_FAILURE(ReopenWithFrameAccuracy());
  struct Case {
    uint32_t Type_UL, Tx_UL;
  };
  const Case Cases[] = {{ZEP_ST_TX1, 1}, {ZEP_ST_RX1_HW_PROCESS, 1}, {ZEP_ST_RX_MODIFY_TX(0, 1), 1}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Type_UL);
    ASSERT_EQ(ZEPERR_NOERROR, mpBoard->SetDelayedStartTime(START_TIME_LL + C.Type_UL));
    void *Stream = Open(C.Type_UL);
    ASSERT_NE(nullptr, Stream);
    ASSERT_EQ(ZEPERR_NOERROR, Set(Stream, ZEP_CORE_SP_FRAME_ACCURACY_TYPE, CBoard::FRAME_ACCURACY_DELAYED_START));
    uint64_t Before_ULL = SentStartTimes();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Stream)) << Errors();
    EXPECT_EQ(Before_ULL + 1, SentStartTimes());
    EXPECT_EQ(START_TIME_LL + C.Type_UL, SentStartTime(C.Tx_UL));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
  }
  // Without frame accuracy nothing is sent.
  void *Tx = Open(ZEP_ST_TX0);
  uint64_t Before_ULL = SentStartTimes();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Errors();
  EXPECT_EQ(Before_ULL, SentStartTimes());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

// The sets a receive-modify-transmit start hands to its TX side are
// prepared from the stream's own (receive) queue description.
TEST_F(StreamLifeCycleTest, ReceiveModifyTransmitStartPreparesItsSetsFromTheMainQueue) {
  void *Stream = Open(ZEP_ST_RX_MODIFY_TX(0, 0));
  ASSERT_NE(nullptr, Stream);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Stream)) << Errors();
  // Depth 4: one set captures, three go out.
  EXPECT_EQ(std::vector<uint32_t>(3, BUFQ_DIRECTION_RX), mpBoard->mTxInfoDirections);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
}

// The sub-frame of each TX slot as its lock hands it out.
TEST_F(StreamLifeCycleTest, TxSubFrameSequence) {
  mpBoard->mCaps.LowLatency_UL = 1; // the slot answers its sub-frame
  mpBoard->mCaps.FieldMode_UL = 1;
  struct Case {
    uint32_t Preload_UL, FieldMode_UL;
    std::vector<uint32_t> Expected;
  };
  const Case Cases[] = {
      // One sub-frame and no preload: the first slot counts from 1 and the
      // count goes on.
      {0, 0, {1, 2, 3, 4, 5, 6}},
      {1, 0, {0, 0, 0, 0, 0, 0}},
      {2, 0, {0, 0, 0, 0, 0, 0}},
      {3, 0, {0, 0, 0, 0, 0, 0}},
      // Fields: two sub-frames.
      {0, 1, {1, 0, 1, 0, 1, 0}},
      {2, 1, {0, 1, 0, 1, 0, 1}},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE("preload " + std::to_string(C.Preload_UL) + " field mode " + std::to_string(C.FieldMode_UL));
    void *Tx = Open(ZEP_ST_TX0);
    ASSERT_EQ(ZEPERR_NOERROR, Set(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, C.Preload_UL));
    ASSERT_EQ(ZEPERR_NOERROR, Set(Tx, ZEP_CORE_SP_FIELD_MODE, C.FieldMode_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Errors();
    std::vector<uint32_t> Seen;
    for (size_t n = 0; n < C.Expected.size(); ++n) {
      void *Slot = nullptr;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << Errors();
      uint32_t Subframe_UL = 0xFFFF, Count_UL = 0;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSubframeIndex(Slot, &Subframe_UL, &Count_UL));
      Seen.push_back(Subframe_UL);
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << Errors();
    }
    EXPECT_EQ(C.Expected, Seen);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  }
}

TEST_F(StreamLifeCycleTest, TxOutputReachesTheBoardOnEveryChannelOfTheStream) {
  struct Case {
    uint32_t Type_UL, Mode_UL, BoardError_UL, Expected_UL;
    std::vector<std::pair<int, uint32_t>> Calls;
    uint32_t Kept_UL; // the mode the stream then reports
  };
  const Case Cases[] = {
      {ZEP_ST_TX1, ZEP_OUTPUT_TEST, 0, ZEPERR_NOERROR, {{1, ZEP_OUTPUT_TEST}}, ZEP_OUTPUT_TEST},
      {ZEP_ST_COUPLED_TX01, ZEP_OUTPUT_NONE, 0, ZEPERR_NOERROR, {{0, ZEP_OUTPUT_NONE}, {1, ZEP_OUTPUT_NONE}},
       ZEP_OUTPUT_NONE},
      // A refusal of the board is the answer, and the stream keeps its mode.
      {ZEP_ST_TX0, ZEP_OUTPUT_TEST, ZEPERR_OPERATIONFAILED, ZEPERR_OPERATIONFAILED, {{0, ZEP_OUTPUT_TEST}},
       ZEP_OUTPUT_STREAM},
      {ZEP_ST_COUPLED_TX01, ZEP_OUTPUT_TEST, ZEPERR_BADCONFIG, ZEPERR_BADCONFIG, {{0, ZEP_OUTPUT_TEST}},
       ZEP_OUTPUT_STREAM},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Type_UL);
    void *Tx = Open(C.Type_UL);
    ASSERT_NE(nullptr, Tx);
    mpBoard->mTxOutputs.clear();
    mpBoard->mTxOutputError_UL = C.BoardError_UL;
    EXPECT_EQ(C.Expected_UL, Set(Tx, ZEP_CORE_SP_TX_OUTPUT, C.Mode_UL));
    EXPECT_EQ(C.Calls, mpBoard->mTxOutputs);
    EXPECT_EQ(C.Kept_UL, Read(Tx, ZEP_CORE_SP_TX_OUTPUT));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  }
  // Refused before the board is asked.
  mpBoard->mTxOutputs.clear();
  mpBoard->mTxOutputError_UL = 0;
  void *Rx = Open(ZEP_ST_RX0);
  EXPECT_EQ(ZEPERR_TXPROPERTY, Set(Rx, ZEP_CORE_SP_TX_OUTPUT, ZEP_OUTPUT_TEST));
  EXPECT_TRUE(mpBoard->mTxOutputs.empty());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// Exclusive access belongs to the only handle of a type, on-line too, and
// keeps further handles out until it is released.
TEST_F(StreamLifeCycleTest, ExclusiveAccessIsForTheOnlyHandle) {
  void *Owner = Open(ZEP_ST_RX0, TEST_EXT_ID | 0);
  void *Other = Open(ZEP_ST_RX0, TEST_EXT_ID | 1, ZEPERR_SETUPLOCKED);
  ASSERT_NE(nullptr, Other);
  EXPECT_EQ(ZEPERR_STREAMUSED, Set(Owner, ZEP_CORE_SP_FORCE_EXCLUSIVE, 1));
  EXPECT_EQ(0u, Read(Owner, ZEP_CORE_SP_FORCE_EXCLUSIVE));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Other));

  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Owner)) << Errors();
  EXPECT_EQ(ZEPERR_NOERROR, Set(Owner, ZEP_CORE_SP_FORCE_EXCLUSIVE, 1));
  EXPECT_EQ(1u, Read(Owner, ZEP_CORE_SP_FORCE_EXCLUSIVE));
  EXPECT_EQ(nullptr, Open(ZEP_ST_RX0, TEST_EXT_ID | 1, ZEPERR_STREAMUSED));
  EXPECT_EQ(ZEPERR_NOERROR, Set(Owner, ZEP_CORE_SP_FORCE_EXCLUSIVE, 0));
  Other = Open(ZEP_ST_RX0, TEST_EXT_ID | 1, ZEPERR_SETUPLOCKED);
  ASSERT_NE(nullptr, Other);
  // A handle that does not own the configuration gets that refusal as is.
  EXPECT_EQ(ZEPERR_SETUPLOCKED, Set(Other, ZEP_CORE_SP_FORCE_EXCLUSIVE, 1));
  for (void *Stream : {Owner, Other})
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
}

// What the initialisation refuses, with its message; a refused start
// leaves the stream opened.
TEST_F(StreamLifeCycleTest, InitialisationChecksTheLowLatencySettings) {
  mpBoard->mCaps.LowLatency_UL = 1;
  mpBoard->mCaps.LinePadding_UL = 1;
  mpBoard->mCaps.FieldMerging_UL = 1;
  struct Setting {
    uint32_t Property_UL, Value_UL;
  };
  struct Case {
    std::vector<Setting> Settings;
    const char *pMessage_c; // null: accepted
  };
  const Setting LowLatency = {ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK};
  const Setting DepthOne = {ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 1};
  const Setting PreloadOne = {ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1};
  const Case Cases[] = {
      {{LowLatency, DepthOne, PreloadOne}, nullptr},
      {{LowLatency, DepthOne}, "Preload must be set to 1 in low latency!"},
      {{LowLatency, PreloadOne}, "Buffer queue depth must be set to 1 in low latency!"},
      {{LowLatency, DepthOne, PreloadOne, {ZEP_CORE_SP_LINE_PADDING, 64}},
       "Line padding is not supported in low-latency mode!"},
      {{LowLatency, DepthOne, PreloadOne, {ZEP_CORE_SP_FIELD_MERGE, 1}},
       "Field merging is not supported in low-latency mode!"},
      {{DepthOne}, "Buffer queue depth must be set to 2 or more!"},
      {{}, nullptr},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.pMessage_c ? C.pMessage_c : "accepted");
    void *Tx = Open(ZEP_ST_TX0);
    for (const Setting &S : C.Settings)
      ASSERT_EQ(ZEPERR_NOERROR, Set(Tx, S.Property_UL, S.Value_UL)) << Errors();
    Errors();
    uint32_t Result_UL = ZEP_StartStream(Tx);
    if (C.pMessage_c) {
      EXPECT_EQ(ZEPERR_BADCONFIG, Result_UL);
      std::string Text = Errors();
      EXPECT_NE(std::string::npos, Text.find(C.pMessage_c)) << Text;
      EXPECT_NE(std::string::npos, Text.find("Stream properties incompatible")) << Text;
      EXPECT_EQ(uint32_t(STREAM_STATE_OPENED), State(Tx));
    } else {
      EXPECT_EQ(ZEPERR_NOERROR, Result_UL) << Errors();
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  }
}

// Low-latency and normal streams never run side by side; the board counts
// the initialised handles of each low-latency mode.
TEST_F(StreamLifeCycleTest, LowLatencyAndNormalStreamsDoNotMix) {
  mpBoard->mCaps.LowLatency_UL = 1;
  void *Rx = Open(ZEP_ST_RX0);
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, Set(Tx, ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK));
  ASSERT_EQ(ZEPERR_NOERROR, Set(Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 1));
  ASSERT_EQ(ZEPERR_NOERROR, Set(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));

  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Errors();
  EXPECT_EQ(1u, mpBoard->GetStartedLowLatencyStreamCnt(0));
  EXPECT_EQ(0u, mpBoard->GetStartedLowLatencyStreamCnt(ZEP_LLM_DATA_BLOCK));
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_StartStream(Tx));
  EXPECT_NE(std::string::npos, Errors().find("low-latency stream(s) and normal stream(s) cannot mixed!"));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));

  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Errors();
  EXPECT_EQ(1u, mpBoard->GetStartedLowLatencyStreamCnt(ZEP_LLM_DATA_BLOCK));
  EXPECT_EQ(0u, mpBoard->GetStartedLowLatencyStreamCnt(0));
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_StartStream(Rx));
  EXPECT_NE(std::string::npos, Errors().find("low-latency stream(s) and normal stream(s) cannot mixed!"));
  // A low-latency capture joins the low-latency playout.
  ASSERT_EQ(ZEPERR_NOERROR, Set(Rx, ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Errors();
  EXPECT_EQ(2u, mpBoard->GetStartedLowLatencyStreamCnt(ZEP_LLM_DATA_BLOCK));
  for (void *Stream : {Rx, Tx})
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
  EXPECT_EQ(0u, mpBoard->GetStartedLowLatencyStreamCnt(ZEP_LLM_DATA_BLOCK));
}

// The descriptor memory of the data-block mode starts over when the last
// such stream goes, unless the family failed to let its type go.
TEST_F(StreamLifeCycleTest, DescriptorMemoryStartsOverOnlyAfterAClearUninitialisation) {
  mpBoard->mCaps.LowLatency_UL = 1;
  constexpr uint32_t USED_ADDRESS = 0x20004000;
  for (uint32_t Failure_UL : {0u, uint32_t(ZEPERR_OPERATIONFAILED)}) {
    SCOPED_TRACE(Failure_UL);
    void *Tx = Open(ZEP_ST_TX0);
    ASSERT_EQ(ZEPERR_NOERROR, Set(Tx, ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK));
    ASSERT_EQ(ZEPERR_NOERROR, Set(Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 1));
    ASSERT_EQ(ZEPERR_NOERROR, Set(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Errors();
    mpBoard->SetNextAvailableDDRAddressForDescriptors(USED_ADDRESS, ZEP_ST_TX0);
    mpBoard->Ext()->mLastUninitError_UL = Failure_UL;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
    EXPECT_EQ(Failure_UL ? USED_ADDRESS : 0x20000000u, mpBoard->GetNextAvailableDDRAddressForDescriptors(ZEP_ST_TX0));
    mpBoard->Ext()->mLastUninitError_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  }
}

// A channel whose pool the driver pre-allocated takes its slot buffers from
// it, reserved for the whole queue and given back at the stop; a refused
// reservation fails the start with nothing left behind.
TEST_F(StreamLifeCycleTest, SlotsUseTheDriversPreallocatedPools) {
  // Both directions exist: RX n uses pool 2n, TX n pool 2n + 1.
  constexpr uint32_t TX1_POOL = 3;
  ASSERT_TRUE(SimControl_NS::WithDevice(Node(0), [](SimState_NS::SimDevice &D) {
    D.pPreallocPoolSize_UL[TX1_POOL] = 16 * 1024 * 1024;
  }));
  CTestDrvIF &Drv_X = Driver();
  const uint32_t PoolType_UL = CDMABuffer::GetTypeFromPool(TX1_POOL, 0);

  void *Tx = Open(ZEP_ST_TX1);
  ASSERT_EQ(ZEPERR_NOERROR, Set(Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 3));
  Drv_X.mReserveStatus_UL = DRV_STS_NO_MORE_SPACE;
  EXPECT_EQ(ZEPERR_NOTENOUGHRESOURCE, ZEP_StartStream(Tx));
  EXPECT_EQ(uint32_t(STREAM_STATE_OPENED), State(Tx));
  ASSERT_EQ(1u, Drv_X.mReservations.size());
  EXPECT_TRUE(Drv_X.mBufferTypes.empty());
  EXPECT_TRUE(Drv_X.mFreedPoolSides.empty());

  Drv_X.mReservations.clear();
  Drv_X.mReserveStatus_UL = DRV_STS_SUCCESS;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Errors();
  ASSERT_EQ(1u, Drv_X.mReservations.size());
  EXPECT_EQ(TX1_POOL, Drv_X.mReservations[0].Pool_UL);
  EXPECT_EQ(0u, Drv_X.mReservations[0].Side_UL);
  EXPECT_EQ(3u, Drv_X.mReservations[0].Count_UL);
  EXPECT_EQ(uint32_t(TEST_FRAME_BYTES), Drv_X.mReservations[0].FirstSize_UL);
  EXPECT_EQ(std::vector<uint32_t>(3, PoolType_UL), Drv_X.mBufferTypes);
  EXPECT_TRUE(Drv_X.mFreedPoolSides.empty());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{TX1_POOL, 0}}), Drv_X.mFreedPoolSides);

  // A channel without a pool gets buffers of its own.
  Drv_X.mBufferTypes.clear();
  Drv_X.mReservations.clear();
  void *Rx = Open(ZEP_ST_RX1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Errors();
  EXPECT_TRUE(Drv_X.mReservations.empty());
  EXPECT_EQ(std::vector<uint32_t>(4, IDMABuffer::TYPE_COMMON_BUFFER), Drv_X.mBufferTypes);
  for (void *Stream : {Rx, Tx})
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
  EXPECT_EQ(1u, Drv_X.mFreedPoolSides.size());
}
