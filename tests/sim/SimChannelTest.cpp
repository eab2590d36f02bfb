// The simulated channels as a board runs them: frame timing per video
// standard on the virtual clock (exact 1/1.001 rates), time stamps on the
// board clock agreeing with the interrupt information, per-frame interrupt
// sources, the input signals, scheduled faults, DMA into board memory and the
// self-advancing virtual clock of deterministic runs.

#include "driver/SkelDrv/DrvIFCommon/ClockReconstructionDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/DelayedStreamStarterDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"
#include "driver/Repository/DrvIF/Features/LtcDrvIF.h"
#include "sim/SimRawCapture.h"
#include "sim/SimTestFixture.h"
#include "sim/core/SimClock.h"
#include "sim/core/SimState.h"
#include "sim/core/SimVideoStd.h"
#include "Repository/Video/SdiPayloadId.h"
#include "Repository/Video/SdiVideoStd.h"
#include "ZephrinHD.h"
#include "core/Api/ZephrinHD_Internal.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <thread>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;
using namespace SimState_NS;

namespace {

constexpr uint32_t DMA_QUEUE_PARAMETER = 0x07FF0000;
constexpr int32_t STD_1080P_5994 = 20;
constexpr int32_t STD_1080P_50 = 21;
constexpr int32_t STD_1080I_50 = 2;
// 1001/60 ms in ns, as a fraction: frame k at k x 50050000 / 3 ns.
constexpr uint64_t PERIOD_5994_NUM = 50050000;
constexpr uint64_t PERIOD_5994_DEN = 3;

// The first whole nanosecond at or after frame k.
uint64_t FrameNs(uint64_t Frame_ULL) { return (Frame_ULL * PERIOD_5994_NUM + PERIOD_5994_DEN - 1) / PERIOD_5994_DEN; }

// A buffer of user memory registered with the driver.
struct CTestBuffer {
  CTestBuffer(CStreamDrvIF &DrvIF_X, uint32_t Bytes_UL) : mDrvIF_X(DrvIF_X), mBytes_UL(Bytes_UL) {
    mpData_UB = static_cast<uint8_t *>(std::aligned_alloc(4096, (Bytes_UL + 4095) / 4096 * 4096));
    std::memset(mpData_UB, 0xEE, Bytes_UL);
    mpBuffer_X = DrvIF_X.CreateUSBuffer(Bytes_UL, mpData_UB, 0);
  }
  ~CTestBuffer() {
    mDrvIF_X.DestroyUSBuffer(mpBuffer_X);
    std::free(mpData_UB);
  }
  uint32_t Word(uint32_t Index_UL) const {
    uint32_t Word_UL;
    std::memcpy(&Word_UL, mpData_UB + 4 * Index_UL, 4);
    return Word_UL;
  }
  CStreamDrvIF &mDrvIF_X;
  uint32_t mBytes_UL;
  uint8_t *mpData_UB;
  CDMABuf_USBuf *mpBuffer_X;
};

class SimChannelTest : public CSimTest {
protected:
  void Open(const std::string &Boards, const char *pDriver_c = "kavra-quarlf", const char *pName_c = "QuarlF") {
    ASSERT_NO_FATAL_FAILURE(UseBoards(Boards));
    mpDrvIF_X = std::make_unique<CStreamDrvIF>(
        0, CDriverDescription(pDriver_c, DRV_INTERFACE_VERSION, 0, pName_c), DMA_QUEUE_PARAMETER);
    ASSERT_EQ(1u, mpDrvIF_X->BoardIsOpened());
  }
  void TearDown() override {
    mpQueue_X.clear();
    mpBuffer_X.clear();
    mpDrvIF_X.reset();
  }
  // A queue of one data type of Bytes_UL, with Sets_UL sets pushed (receive).
  IBufferQueue &OpenQueue(uint32_t Direction_UL, uint32_t Channel_UL, uint32_t Bytes_UL, uint32_t Sets_UL,
                          uint64_t IntMask_ULL = 0) {
    BUFFERQUEUE_PARAM Param_X;
    std::memset(&Param_X, 0, sizeof(Param_X));
    Param_X.Direction_UL = Direction_UL;
    Param_X.IntMask_ULL = IntMask_ULL;
    Param_X.RxChannel_UL = Direction_UL == BUFQ_DIRECTION_RX ? Channel_UL : BUFQ_NONE;
    Param_X.pBufferSize_UL[0] = Bytes_UL;
    Param_X.pUserParam_UL[2] = Channel_UL;
    mpQueue_X.push_back(mpDrvIF_X->CreateBufferQueue());
    IBufferQueue &Queue_X = *mpQueue_X.back();
    EXPECT_EQ(0u, Queue_X.Open(&Param_X));
    for (uint32_t Set_UL = 0; Set_UL < Sets_UL; Set_UL++) {
      CTestBuffer &Buffer_X = NewBuffer(Bytes_UL);
      _BUFFER_INFO Info_X = Info(Bytes_UL);
      if (Direction_UL == BUFQ_DIRECTION_RX) {
        EXPECT_EQ(0u, Queue_X.BufferRxPush(Buffer_X.mpBuffer_X->GetDMABufID(), &Info_X));
      }
    }
    return Queue_X;
  }
  CTestBuffer &NewBuffer(uint32_t Bytes_UL) {
    mpBuffer_X.push_back(std::make_unique<CTestBuffer>(*mpDrvIF_X, Bytes_UL));
    return *mpBuffer_X.back();
  }
  CTestBuffer *BufferOf(uint32_t Handle_UL) {
    for (auto &pBuffer_X : mpBuffer_X)
      if (pBuffer_X->mpBuffer_X->GetDMABufID() == Handle_UL)
        return pBuffer_X.get();
    return nullptr;
  }
  static _BUFFER_INFO Info(uint32_t Bytes_UL) {
    _BUFFER_INFO Info_X;
    std::memset(&Info_X, 0, sizeof(Info_X));
    Info_X.pBufferSize_UL[0] = Bytes_UL;
    return Info_X;
  }
  // Pops a captured set without waiting: its buffer, or null.
  CTestBuffer *Pop(IBufferQueue &Queue_X, _BUFFER_INFO *pInfo_X) {
    uint32_t Handle_UL = 0, Index_UL = 0;
    if (Queue_X.BufferRxPop(&Handle_UL, &Index_UL, pInfo_X, 0) != 0)
      return nullptr;
    return BufferOf(Handle_UL);
  }
  static BUFFER_QUEUE_STATUS Status(IBufferQueue &Queue_X) {
    BUFFER_QUEUE_STATUS Status_X;
    std::memset(&Status_X, 0, sizeof(Status_X));
    EXPECT_EQ(0u, Queue_X.GetStatus(&Status_X));
    return Status_X;
  }

  std::unique_ptr<CStreamDrvIF> mpDrvIF_X;
  std::vector<std::unique_ptr<IBufferQueue>> mpQueue_X;
  std::vector<std::unique_ptr<CTestBuffer>> mpBuffer_X;
};

// ---- Timing -----------------------------------------------------------------

TEST_F(SimChannelTest, FramePeriodFollowsTheChannelsStandard) {
  // Channel 0 runs the board's standard, 1 the default period, 2 and 3 their own.
  ASSERT_NO_FATAL_FAILURE(Open("quarlf:std=6:period_us=10000"));
  ASSERT_TRUE(SetChannelStandard("kavra-quarlf0", 0, 1, SIM_STD_NONE));
  ASSERT_TRUE(SetChannelStandard("kavra-quarlf0", 0, 2, STD_1080P_5994));
  ASSERT_TRUE(SetChannelStandard("kavra-quarlf0", 0, 3, STD_1080I_50));
  EXPECT_FALSE(SetChannelStandard("kavra-quarlf0", 0, 3, 93));
  struct Case {
    uint32_t Channel_UL;
    uint32_t Frames_UL; // in 1001 ms
  };
  const Case CASES[] = {{0, 25}, {1, 100}, {2, 60}, {3, 25}};
  for (const Case &One : CASES)
    OpenQueue(BUFQ_DIRECTION_RX, One.Channel_UL, 4096, 0);
  AdvanceClockNs(1001000000ull);
  for (size_t Index_sz = 0; Index_sz < 4; Index_sz++)
    EXPECT_EQ(CASES[Index_sz].Frames_UL, Status(*mpQueue_X[Index_sz]).Frames_UL) << "channel " << Index_sz;
}

TEST_F(SimChannelTest, HundredThousandFramesAt5994AccumulateNoError) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlf:std=20"));
  IBufferQueue &Queue_X = OpenQueue(BUFQ_DIRECTION_RX, 0, 4096, 0);
  AdvanceClockNs(FrameNs(99999));
  CTestBuffer &Buffer_X = NewBuffer(4096);
  _BUFFER_INFO Info_X = Info(4096);
  ASSERT_EQ(0u, Queue_X.BufferRxPush(Buffer_X.mpBuffer_X->GetDMABufID(), &Info_X));
  // One nanosecond short of frame 100,000 nothing is captured; at it, it is.
  AdvanceClockNs(FrameNs(100000) - FrameNs(99999) - 1);
  EXPECT_EQ(nullptr, Pop(Queue_X, &Info_X));
  AdvanceClockNs(1);
  ASSERT_EQ(&Buffer_X, Pop(Queue_X, &Info_X));
  // 100,000 x 1001/60 ms = 1,668,333,333.3 us: a rounded period would be 3.3 ms off.
  EXPECT_EQ(1668333333u, Info_X.TimeUs_ULL);
  EXPECT_EQ(100000u, Status(Queue_X).Frames_UL);
}

TEST_F(SimChannelTest, FrameStampsAgreeWithTheBoardClockAndTheInterruptInformation) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlf:std=20:clock_hz=27000000:drift_ppb=1000"));
  IBufferQueue &Queue_X = OpenQueue(BUFQ_DIRECTION_RX, 0, 4096, 0);
  CDelayedStreamStarterDrvIF Starter_X(mpDrvIF_X.get());
  ASSERT_EQ(0u, CClockReconstructionDrvIF(mpDrvIF_X.get()).SetClockReconstructionParameters(1ull << 40, 0));
  AdvanceClockNs(FrameNs(6) + 5);
  _BUFFER_INFO Info_X = Info(4096);
  ASSERT_EQ(0u, Queue_X.BufferRxPush(NewBuffer(4096).mpBuffer_X->GetDMABufID(), &Info_X));
  AdvanceClockNs(FrameNs(7) - FrameNs(6));
  ASSERT_NE(nullptr, Pop(Queue_X, &Info_X));
  EXPECT_EQ(FrameNs(7) / 1000, Info_X.TimeUs_ULL);
  // The QuarlF model keeps the board time in driver words 2 (low) and 3
  // (high); its words 9 on are the receiver's status words.
  uint64_t Ticks_ULL = static_cast<uint64_t>(Info_X.pDriverWord_UL[3]) << 32 | Info_X.pDriverWord_UL[2];
  EXPECT_EQ(static_cast<uint64_t>(static_cast<unsigned __int128>(FrameNs(7)) * 27000027 / 1000000000), Ticks_ULL);
  EXPECT_EQ(Info_X.pDriverWord_UL[SIM_DRIVER_WORD_BOARD_TIME_HIGH], Info_X.pDriverWord_UL[3]);
  uint64_t Last_ULL = 0;
  ASSERT_EQ(0u, Starter_X.GetLastInterruptTime(&Last_ULL));
  EXPECT_EQ(FrameNs(7) / 1000, Last_ULL);
}

// The library reads the queues of streams other processes run: any descriptor
// of the device reads a queue's status, only its owner moves sets.
TEST_F(SimChannelTest, AnyDescriptorOfTheDeviceReadsAQueuesStatusOnlyItsOwnerUsesIt) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlf:std=20,quarlf:std=20"));
  IBufferQueue &Queue_X = OpenQueue(BUFQ_DIRECTION_RX, 0, 4096, 2);
  AdvanceClockNs(FrameNs(3));
  const uint32_t Handle_UL = Queue_X.GetBufferQueueHandle();
  const BUFFER_QUEUE_STATUS Own_X = Status(Queue_X);
  ASSERT_EQ(2u, Own_X.Ready_UL);

  CStreamDrvIF Other_X(0, CDriverDescription("kavra-quarlf", DRV_INTERFACE_VERSION, 0, "QuarlF"), DMA_QUEUE_PARAMETER);
  BUFFER_QUEUE_STATUS Status_X;
  std::memset(&Status_X, 0xEE, sizeof(Status_X));
  ASSERT_EQ(0u, Other_X.BufferQueueGetStatus(Handle_UL, &Status_X));
  EXPECT_EQ(0, std::memcmp(&Own_X, &Status_X, sizeof(Status_X)));
  BUFFER_QUEUE_RX_POP_PARAM Pop_X;
  std::memset(&Pop_X, 0, sizeof(Pop_X));
  EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG), Other_X.BufferQueueRxPop(Handle_UL, &Pop_X));
  EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG), Other_X.BufferQueueClose(Handle_UL));
  EXPECT_EQ(2u, Status(Queue_X).Ready_UL) << "nothing taken by the other descriptor";

  // The same handle on another device names nothing there.
  CStreamDrvIF Far_X(1, CDriverDescription("kavra-quarlf", DRV_INTERFACE_VERSION, 0, "QuarlF"), DMA_QUEUE_PARAMETER);
  EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG), Far_X.BufferQueueGetStatus(Handle_UL, &Status_X));
}

// ---- Interrupts -------------------------------------------------------------

TEST_F(SimChannelTest, EachFrameRaisesItsQueuesInterruptSources) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlf"));
  IBufferQueue &Rx_X = OpenQueue(BUFQ_DIRECTION_RX, 0, 4096, 0, 1ull << 0);
  OpenQueue(BUFQ_DIRECTION_RX, 1, 4096, 0, 1ull << 1);
  DRVEVENT Channel0_X{}, Channel1_X{}, Other_X{};
  ASSERT_EQ(0u, mpDrvIF_X->CreateDrvEvent(&Channel0_X, 0, 1ull << 0, 1, nullptr));
  ASSERT_EQ(0u, mpDrvIF_X->CreateDrvEvent(&Channel1_X, 0, 1ull << 1, 1, nullptr));
  ASSERT_EQ(0u, mpDrvIF_X->CreateDrvEvent(&Other_X, 0, 1ull << 5, 1, nullptr));
  uint64_t Source_ULL = 0;
  ASSERT_EQ(0u, mpDrvIF_X->GetIntSrc(&Source_ULL));
  AdvanceClockFrames(1);
  EXPECT_EQ(0u, mpDrvIF_X->WaitOnDrvEvent(&Channel0_X, 0));
  EXPECT_EQ(0u, mpDrvIF_X->WaitOnDrvEvent(&Channel1_X, 0));
  EXPECT_EQ(1u, mpDrvIF_X->WaitOnDrvEvent(&Other_X, 0));
  ASSERT_EQ(0u, mpDrvIF_X->GetIntSrc(&Source_ULL));
  EXPECT_EQ(0x3u, Source_ULL);
  // A disabled queue processes no frame and raises nothing.
  ASSERT_EQ(0u, Rx_X.SetDisabled(1));
  mpDrvIF_X->ResetDrvEvent(&Channel0_X);
  mpDrvIF_X->ResetDrvEvent(&Channel1_X);
  AdvanceClockFrames(1);
  EXPECT_EQ(1u, mpDrvIF_X->WaitOnDrvEvent(&Channel0_X, 0));
  EXPECT_EQ(0u, mpDrvIF_X->WaitOnDrvEvent(&Channel1_X, 0));
  for (DRVEVENT *pEvent_X : {&Channel0_X, &Channel1_X, &Other_X})
    mpDrvIF_X->CloseDrvEvent(pEvent_X, 1);
}

// ---- Input signals ------------------------------------------------------------

TEST_F(SimChannelTest, EachInputSignalDeliversWhatItShows) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlf:std=21"));
  constexpr uint32_t LINE_BYTES = 1920 * 2;
  constexpr uint32_t BYTES = LINE_BYTES * 12;
  struct Case {
    const char *pName_c;
    SIM_PATTERN Pattern_E;
    uint32_t Value_UL;
    int32_t Std_i;
    bool Captured_B;
  };
  const Case CASES[] = {
      {"counter", SIM_PATTERN_COUNTER, 0, SIM_STD_NONE, true},
      {"bars", SIM_PATTERN_BARS, 0, SIM_STD_NONE, true},
      {"flat", SIM_PATTERN_FLAT, 0x12345678, SIM_STD_NONE, true},
      {"none", SIM_PATTERN_NONE, 0, SIM_STD_NONE, false},
      {"other standard", SIM_PATTERN_COUNTER, 0, STD_1080P_5994, false},
  };
  for (uint32_t Rx_UL = 0; Rx_UL < 4 && Rx_UL < std::size(CASES); Rx_UL++)
    ASSERT_TRUE(SetInputSignal("kavra-quarlf0", Rx_UL, CASES[Rx_UL].Pattern_E, CASES[Rx_UL].Value_UL,
                               CASES[Rx_UL].Std_i));
  // The fifth case on channel 0 of a second run: four receive channels.
  for (size_t Index_sz = 0; Index_sz < std::size(CASES); Index_sz++) {
    const Case &One = CASES[Index_sz];
    SCOPED_TRACE(One.pName_c);
    uint32_t Rx_UL = static_cast<uint32_t>(Index_sz % 4);
    ASSERT_TRUE(SetInputSignal("kavra-quarlf0", Rx_UL, One.Pattern_E, One.Value_UL, One.Std_i));
    int32_t Detected_i = 0;
    ASSERT_TRUE(InputStandard("kavra-quarlf0", Rx_UL, &Detected_i));
    EXPECT_EQ(One.Pattern_E == SIM_PATTERN_NONE ? SIM_STD_NONE : One.Std_i == SIM_STD_NONE ? STD_1080P_50 : One.Std_i,
              Detected_i);
    mpQueue_X.clear();
    IBufferQueue &Queue_X = OpenQueue(BUFQ_DIRECTION_RX, Rx_UL, BYTES, 2);
    AdvanceClockNs(40000000); // two frames at 50 Hz
    _BUFFER_INFO Info_X;
    CTestBuffer *pFirst_X = Pop(Queue_X, &Info_X);
    CTestBuffer *pSecond_X = Pop(Queue_X, &Info_X);
    BUFFER_QUEUE_STATUS Status_X = Status(Queue_X);
    EXPECT_EQ(0u, Status_X.Dropped_UL);
    if (!One.Captured_B) {
      // A receiver without a lock captures nothing and drops nothing.
      EXPECT_EQ(nullptr, pFirst_X);
      EXPECT_EQ(2u, Status_X.Pushed_UL);
      continue;
    }
    ASSERT_NE(nullptr, pFirst_X);
    ASSERT_NE(nullptr, pSecond_X);
    switch (One.Pattern_E) {
    case SIM_PATTERN_COUNTER:
      EXPECT_EQ(PatternWord(1, 0), pFirst_X->Word(0));
      EXPECT_EQ(PatternWord(2, BYTES / 4 - 1), pSecond_X->Word(BYTES / 4 - 1));
      break;
    case SIM_PATTERN_FLAT:
      for (uint32_t Word_UL = 0; Word_UL < BYTES / 4; Word_UL += 997)
        EXPECT_EQ(0x12345678u, pSecond_X->Word(Word_UL));
      EXPECT_EQ(0x12345678u, pSecond_X->Word(BYTES / 4 - 1));
      break;
    default: {
      // Eight bars across each line; a block moves between frames in the middle third only.
      EXPECT_EQ(0xB480B480u, pFirst_X->Word(0));
      EXPECT_EQ(0x10801080u, pFirst_X->Word(LINE_BYTES / 4 - 1));
      EXPECT_NE(pFirst_X->Word(0), pFirst_X->Word(LINE_BYTES / 8));
      EXPECT_EQ(0, std::memcmp(pFirst_X->mpData_UB, pSecond_X->mpData_UB, 4 * LINE_BYTES));
      EXPECT_EQ(0, std::memcmp(pFirst_X->mpData_UB + 8 * LINE_BYTES, pSecond_X->mpData_UB + 8 * LINE_BYTES,
                               4 * LINE_BYTES));
      EXPECT_NE(0, std::memcmp(pFirst_X->mpData_UB + 4 * LINE_BYTES, pSecond_X->mpData_UB + 4 * LINE_BYTES,
                               LINE_BYTES));
      EXPECT_EQ(0, std::memcmp(pSecond_X->mpData_UB + 4 * LINE_BYTES, pSecond_X->mpData_UB + 7 * LINE_BYTES,
                               LINE_BYTES));
      break;
    }
    }
  }
}

// A queue that has never had a set has no buffer to miss: frames before its
// first set are not dropped, and the first frame after it goes to it.
// Frames the application then keeps its sets through are dropped.
TEST_F(SimChannelTest, NoFrameIsDroppedBeforeTheFirstSet) {
  // The device's own period: a frame per AdvanceClockFrames step.
  ASSERT_NO_FATAL_FAILURE(Open("quarlf"));
  IBufferQueue &Queue_X = OpenQueue(BUFQ_DIRECTION_RX, 0, 4096, 0);
  AdvanceClockFrames(5);
  EXPECT_EQ(0u, Status(Queue_X).Dropped_UL);
  CTestBuffer &Buffer_X = NewBuffer(4096);
  _BUFFER_INFO Info_X = Info(4096);
  ASSERT_EQ(0u, Queue_X.BufferRxPush(Buffer_X.mpBuffer_X->GetDMABufID(), &Info_X));
  AdvanceClockFrames(1);
  EXPECT_EQ(&Buffer_X, Pop(Queue_X, &Info_X));
  EXPECT_EQ(0u, Status(Queue_X).Dropped_UL);
  AdvanceClockFrames(2);
  EXPECT_EQ(2u, Status(Queue_X).Dropped_UL);
}

// A QuarlA receiver delivers frames from its enable on: a queue opened and
// fed before the start captures nothing and drops nothing, and the first
// frame due after the enable goes to the first set.
TEST_F(SimChannelTest, QuarlAReceiverDeliversFromItsEnable) {
  ASSERT_NO_FATAL_FAILURE(Open("quarla:std=20", "kavra-quarla", "QuarlA"));
  IBufferQueue &Queue_X = OpenQueue(BUFQ_DIRECTION_RX, 0, 4096, 2);
  AdvanceClockFrames(6);
  _BUFFER_INFO Info_X = Info(4096);
  EXPECT_EQ(nullptr, Pop(Queue_X, &Info_X));
  EXPECT_EQ(0u, Status(Queue_X).Dropped_UL);
  // Receiver 0 enabled (bits 0xA of its nibble of shadow register 2).
  ASSERT_EQ(0u, mpDrvIF_X->ShadowReg32_Set(2, 0xA));
  AdvanceClockFrames(1);
  EXPECT_NE(nullptr, Pop(Queue_X, &Info_X));
  EXPECT_EQ(0u, Status(Queue_X).Dropped_UL);
  // Disabled again: nothing more arrives, nothing is lost.
  ASSERT_EQ(0u, mpDrvIF_X->ShadowReg32_Set(2, 0));
  AdvanceClockFrames(4);
  EXPECT_EQ(nullptr, Pop(Queue_X, &Info_X));
  EXPECT_EQ(0u, Status(Queue_X).Dropped_UL);
}

// A driver property's index is no shadow register: reading the failsafe
// state (property 12, the index of TX6's command shadow) keeps the start time
// the library sent for TX6.
TEST_F(SimChannelTest, QuarlAPropertyReadKeepsATransmittersStartTime) {
  ASSERT_NO_FATAL_FAILURE(Open("quarla:rx=8:tx=8", "kavra-quarla", "QuarlA"));
  ASSERT_EQ(0u, CDelayedStreamStarterDrvIF(mpDrvIF_X.get()).SetDelayedStartTime(6, 777));
  EXPECT_EQ(0u, mpDrvIF_X->GetBoardFailsafeState());
  int64_t Start_LL = 0;
  uint32_t Sent_UL = 0;
  WithDevice("kavra-quarla0", [&](SimDevice &D) {
    Start_LL = D.pDelayedStart_LL[6];
    Sent_UL = D.pStartTimeSent_UL[6];
  });
  EXPECT_EQ(777, Start_LL);
  EXPECT_EQ(SIM_START_TIME_WAITING, Sent_UL);
}

TEST_F(SimChannelTest, RunningLtcCountsWithTheFrames) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlf:ltc=25:std=21"));
  IBufferQueue &Queue_X = OpenQueue(BUFQ_DIRECTION_RX, 0, 4096, 0);
  // 01:01:01, then 11 frames and a half: the reader shows frame 11.
  AdvanceClockNs(3661000000000ull + 11 * 40000000ull + 20000000ull);
  CLtcDrvIF Ltc_X(*mpDrvIF_X, SIM_DRIVER_WORD_LTC_LOW, SIM_DRIVER_WORD_LTC_HIGH, SIM_DRIVER_WORD_LTC_INFO, IOCTL_LTC);
  int Present_i = 0;
  float Rate_f = 0;
  _LTC_TIMECODE Code_X{};
  ASSERT_EQ(0u, Ltc_X.ILtcDrvIF_GetTimeCode(static_cast<_LTC_TIMECODE_SOURCE>(0), &Present_i, &Rate_f, &Code_X));
  EXPECT_EQ(1, Present_i);
  EXPECT_EQ(25.0f, Rate_f);
  EXPECT_EQ(1, Code_X.Hours_UB);
  EXPECT_EQ(1, Code_X.Minutes_UB);
  EXPECT_EQ(1, Code_X.Seconds_UB);
  EXPECT_EQ(11, Code_X.Frames_UB);
  // The set captured at the next frame (at 50 Hz) carries the timecode of its start.
  _BUFFER_INFO Info_X = Info(4096);
  ASSERT_EQ(0u, Queue_X.BufferRxPush(NewBuffer(4096).mpBuffer_X->GetDMABufID(), &Info_X));
  AdvanceClockNs(20000000);
  ASSERT_NE(nullptr, Pop(Queue_X, &Info_X));
  ASSERT_EQ(0u, Ltc_X.ILtcDrvIF_GetSlotTimeCode(Info_X, &Code_X));
  EXPECT_EQ(12, Code_X.Frames_UB);
}

// ---- Scheduled faults -----------------------------------------------------------

// On a board whose transmitters play as soon as their queue has a set (an
// SDI board plays nothing before the library starts the channel).
TEST_F(SimChannelTest, ScheduledFrameFaultsShowAtTheirFrame) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlk", "kavra-quarlk", "QuarlK"));
  ASSERT_TRUE(ScheduleFrameFault("kavra-quarlk0", SIM_FAULT_DROP_FRAME, 0, 0, 3));
  ASSERT_TRUE(ScheduleFrameFault("kavra-quarlk0", SIM_FAULT_LATE_FRAME, 0, 1, 2));
  ASSERT_TRUE(ScheduleFrameFault("kavra-quarlk0", SIM_FAULT_UNDERRUN, 1, 0, 2));
  EXPECT_FALSE(ScheduleFrameFault("kavra-quarlk0", SIM_FAULT_UNDERRUN, 0, 0, 2)); // not a receive fault
  IBufferQueue &Drop_X = OpenQueue(BUFQ_DIRECTION_RX, 0, 4096, 8);
  IBufferQueue &Late_X = OpenQueue(BUFQ_DIRECTION_RX, 1, 4096, 8);
  IBufferQueue &Tx_X = OpenQueue(BUFQ_DIRECTION_TX, 0, 4096, 0);
  for (int Set_i = 0; Set_i < 4; Set_i++) {
    _BUFFER_INFO Info_X = Info(4096);
    ASSERT_EQ(0u, Tx_X.BufferTxPush(NewBuffer(4096).mpBuffer_X->GetDMABufID(), &Info_X));
  }
  AdvanceClockFrames(2);
  EXPECT_EQ(0u, Status(Drop_X).Dropped_UL);
  EXPECT_EQ(1u, Status(Tx_X).Underruns_UL); // at frame 2, with frames still loaded
  _BUFFER_INFO Info_X;
  ASSERT_NE(nullptr, Pop(Late_X, &Info_X));
  EXPECT_EQ(nullptr, Pop(Late_X, &Info_X)); // frame 2 is late
  AdvanceClockFrames(1);
  EXPECT_EQ(1u, Status(Drop_X).Dropped_UL);
  EXPECT_EQ(2u, Status(Drop_X).Ready_UL);
  // The late frame arrives with frame 3, stamped with its own time.
  ASSERT_NE(nullptr, Pop(Late_X, &Info_X));
  uint64_t LateUs_ULL = Info_X.TimeUs_ULL;
  ASSERT_NE(nullptr, Pop(Late_X, &Info_X));
  EXPECT_EQ(20000u, Info_X.TimeUs_ULL - LateUs_ULL);
  EXPECT_EQ(0u, Status(Late_X).Dropped_UL);
}

TEST_F(SimChannelTest, DeviceRemovedMidStreamEndsWaitsWithoutHang) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlf"));
  ASSERT_TRUE(ScheduleFrameFault("kavra-quarlf0", SIM_FAULT_REMOVE_DEVICE, 0, 0, 3));
  IBufferQueue &Queue_X = OpenQueue(BUFQ_DIRECTION_RX, 0, 4096, 2);
  AdvanceClockFrames(2);
  uint32_t Handle_UL = 0, Index_UL = 0;
  _BUFFER_INFO Info_X;
  ASSERT_EQ(0u, Queue_X.BufferRxPop(&Handle_UL, &Index_UL, &Info_X, 0));
  UseRealClock(true); // frame 3 falls due while the pop waits
  auto Start_X = std::chrono::steady_clock::now();
  uint32_t Result_UL = Queue_X.BufferRxPop(&Handle_UL, &Index_UL, &Info_X, 0);
  Result_UL = Result_UL == 0 ? Queue_X.BufferRxPop(&Handle_UL, &Index_UL, &Info_X, 5000) : Result_UL;
  Result_UL = Result_UL == 0 ? Queue_X.BufferRxPop(&Handle_UL, &Index_UL, &Info_X, 5000) : Result_UL;
  EXPECT_NE(0u, Result_UL);
  EXPECT_LT(std::chrono::steady_clock::now() - Start_X, std::chrono::seconds(4));
  // Every later request answers the removal too.
  uint32_t Model_UL = 0;
  EXPECT_NE(0u, mpDrvIF_X->DriverProperty_GetValue(DRVPROP_BOARD_MODEL, &Model_UL));
  UseRealClock(false);
}

// Threads of one process each capture their own stream: each thread writes
// its frames with the namespace's lock left, and a slot reaches the
// application only once its frame is in it whole (the counter pattern: each
// word the one before plus one), whichever thread wrote it.
TEST_F(SimChannelTest, StreamsOfOneProcessDeliverWholeFramesFromTheirOwnThreads) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlf:std=20"));
  UseAutoAdvance(true);
  static constexpr uint32_t STREAMS = 4, FRAMES = 12, BYTES = 256 * 1024;
  std::vector<std::string> Errors(STREAMS);
  std::vector<std::thread> Threads_X;
  for (uint32_t Stream_UL = 0; Stream_UL < STREAMS; Stream_UL++) {
    Threads_X.emplace_back([Stream_UL, &Errors] {
      CStreamDrvIF DrvIF_X(0, CDriverDescription("kavra-quarlf", DRV_INTERFACE_VERSION, 0, "QuarlF"),
                           DMA_QUEUE_PARAMETER);
      std::unique_ptr<IBufferQueue> pQueue_X = DrvIF_X.CreateBufferQueue();
      BUFFERQUEUE_PARAM Param_X;
      std::memset(&Param_X, 0, sizeof(Param_X));
      Param_X.RxChannel_UL = Stream_UL;
      Param_X.pBufferSize_UL[0] = BYTES;
      if (pQueue_X->Open(&Param_X) != 0) {
        Errors[Stream_UL] = "open";
        return;
      }
      std::vector<std::unique_ptr<CTestBuffer>> Buffers_X;
      for (int Set_i = 0; Set_i < 2; Set_i++) {
        Buffers_X.push_back(std::make_unique<CTestBuffer>(DrvIF_X, BYTES));
        _BUFFER_INFO Info_X = Info(BYTES);
        pQueue_X->BufferRxPush(Buffers_X.back()->mpBuffer_X->GetDMABufID(), &Info_X);
      }
      for (uint32_t Frame_UL = 0; Frame_UL < FRAMES && Errors[Stream_UL].empty(); Frame_UL++) {
        uint32_t Handle_UL = 0, Index_UL = 0;
        _BUFFER_INFO Info_X;
        // The clock is shared: the other streams move it while this one
        // checks its frame, so the time-out is far beyond the frames all
        // streams take.
        if (pQueue_X->BufferRxPop(&Handle_UL, &Index_UL, &Info_X, 60000) != 0) {
          Errors[Stream_UL] = "no frame";
          break;
        }
        const CTestBuffer *pBuffer_X = nullptr;
        for (const auto &pCandidate_X : Buffers_X)
          pBuffer_X = pCandidate_X->mpBuffer_X->GetDMABufID() == Handle_UL ? pCandidate_X.get() : pBuffer_X;
        if (pBuffer_X == nullptr || Info_X.pBufferSize_UL[0] != BYTES) {
          Errors[Stream_UL] = "unknown set";
          break;
        }
        const uint32_t First_UL = pBuffer_X->Word(0);
        for (uint32_t Word_UL = 1; Word_UL < BYTES / 4; Word_UL++) {
          if (pBuffer_X->Word(Word_UL) != First_UL + Word_UL) {
            Errors[Stream_UL] = "frame " + std::to_string(Frame_UL) + " torn at word " + std::to_string(Word_UL);
            break;
          }
        }
        Info_X = Info(BYTES);
        pQueue_X->BufferRxPush(Handle_UL, &Info_X);
      }
      pQueue_X.reset();
    });
  }
  for (std::thread &Thread_X : Threads_X)
    Thread_X.join();
  for (uint32_t Stream_UL = 0; Stream_UL < STREAMS; Stream_UL++)
    EXPECT_EQ("", Errors[Stream_UL]) << "stream " << Stream_UL;
  UseAutoAdvance(false);
}

// A capture thread of the driver's own requests: takes and gives back the
// sets of the queue until its requests fail (the descriptor closed).
void CaptureUntilClosed(int File_i, uint32_t Queue_UL, const IOCTL_EVENT_PARAM &Event_X,
                        const BUFFER_QUEUE_RX_PUSH_PARAM &Push_X, std::atomic<uint32_t> *pPopped_UL) {
  IOCTL_EVENT_PARAM Wait_X = Event_X;
  Wait_X.Operation_UL = IOCTL_WAIT_ON_EVENT_WITH_TIMEOUT;
  Wait_X.Value_ULL = 1000;
  BUFFER_QUEUE_RX_PUSH_PARAM Again_X = Push_X;
  for (;;) {
    BUFFER_QUEUE_RX_POP_PARAM Pop_X{};
    *reinterpret_cast<uint32_t *>(&Pop_X) = Queue_UL;
    if (ioctl(File_i, IOCTL_BUFFER_QUEUE_RX_POP, &Pop_X) != 0)
      return;
    if (Pop_X.Index_UL == BUFQ_NONE) {
      if (ioctl(File_i, IOCTL_EVENT, &Wait_X) != 0)
        return;
      continue;
    }
    pPopped_UL->fetch_add(1);
    Again_X.BufferHandle_UL = Pop_X.BufferHandle_UL;
    if (ioctl(File_i, IOCTL_BUFFER_QUEUE_RX_PUSH, &Again_X) != 0)
      return;
  }
}

// The capture thread above on a raw capture's queue (its fields copied: the
// test closes the capture while the thread runs).
std::thread StartCaptureUntilClosed(const CSimRawCapture &Raw_X, std::atomic<uint32_t> *pPopped_UL) {
  return std::thread([File_i = Raw_X.File_i, Queue_UL = Raw_X.Queue_UL, Event_X = Raw_X.Event_X,
                      Push_X = Raw_X.Push_X, pPopped_UL] {
    CaptureUntilClosed(File_i, Queue_UL, Event_X, Push_X, pPopped_UL);
  });
}

// The pushed set of a queue of "kavra-quarlf0" whose picture is written
// ahead (or being written), as the driver holds it, with the simulator
// clock now.
struct CAheadSet {
  uint32_t Ahead_UL = SIM_AHEAD_NONE;
  uint32_t BufferHandle_UL = 0;
  uint64_t Frame_ULL = 0;
  uint64_t DueNs_ULL = 0; // simulator clock: the frame falls due
  uint64_t TimeUs_ULL = 0; // the system time the frame's set carries
  uint64_t ClockNs_ULL = 0;
};
CAheadSet AheadSet(uint32_t Queue_UL) {
  CAheadSet Found_X;
  WithDeviceIndex("kavra-quarlf0", [&](SimShared &Shared_X, uint32_t) {
    Found_X.ClockNs_ULL = ClockNs(&Shared_X);
    for (const SimQueue &Queue_X : Shared_X.Stream_X.pQueue_X) {
      if (!Queue_X.Used_UL || Queue_X.Handle_UL != Queue_UL)
        continue;
      for (const SimBufferSet &Set_X : Queue_X.pSet_X) {
        if (Set_X.State_UL != SIM_SET_PUSHED || Set_X.Ahead_X.State_UL == SIM_AHEAD_NONE)
          continue;
        Found_X.Ahead_UL = Set_X.Ahead_X.State_UL;
        Found_X.BufferHandle_UL = Set_X.BufferHandle_UL;
        Found_X.Frame_ULL = Set_X.Ahead_X.Frame_ULL;
        Found_X.DueNs_ULL =
            SimVideoStd_NS::FrameTimeNs(Set_X.Ahead_X.Frame_ULL, Queue_X.PeriodNum_ULL, Queue_X.PeriodDen_ULL);
        Found_X.TimeUs_ULL = SimClock_NS::LocalNs(&Shared_X, Found_X.DueNs_ULL) / 1000;
      }
    }
    return true;
  });
  return Found_X;
}

// On the real clock the thread waiting for a queue's event writes the
// picture of the next frame ahead, into the set that frame goes to, as a
// board's DMA moves a frame while it arrives. Nothing of the frame shows
// before it falls due: the set stays pushed, a pop gets nothing and the
// event stays clear; then the set is done, whole, with the frame's own time.
// A frame that falls due before the test sees its picture written ahead (a
// waiter that starts late, a test held by a loaded host) is given back and
// the test waits for the next one.
TEST_F(SimChannelTest, FrameWrittenAheadIsDoneOnlyWhenItFallsDue) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf:period_us=1000000"));
  CSimRawCapture Raw_X;
  ASSERT_NO_FATAL_FAILURE(Raw_X.Open("/dev/kavra-quarlf0"));
  UseRealClock(true);
  std::atomic<bool> Returned_B{false};
  std::atomic<int> Waited_i{-2};
  std::thread Wait_X;
  CAheadSet Ahead_X;
  const auto Deadline_X = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Ahead_X.Ahead_UL != SIM_AHEAD_WRITTEN && std::chrono::steady_clock::now() < Deadline_X) {
    if (Wait_X.joinable()) {
      // The waiter's frame came first: its set goes back, the event is
      // cleared, and a new waiter takes the next frame.
      Wait_X.join();
      BUFFER_QUEUE_RX_POP_PARAM Missed_X{};
      *reinterpret_cast<uint32_t *>(&Missed_X) = Raw_X.Queue_UL;
      ASSERT_EQ(0, ioctl(Raw_X.File_i, IOCTL_BUFFER_QUEUE_RX_POP, &Missed_X));
      if (Missed_X.Index_UL != BUFQ_NONE) {
        BUFFER_QUEUE_RX_PUSH_PARAM Again_X = Raw_X.Push_X;
        Again_X.BufferHandle_UL = Missed_X.BufferHandle_UL;
        ASSERT_EQ(0, ioctl(Raw_X.File_i, IOCTL_BUFFER_QUEUE_RX_PUSH, &Again_X));
      }
      IOCTL_EVENT_PARAM Reset_X = Raw_X.Event_X;
      Reset_X.Operation_UL = IOCTL_RESET_EVENT;
      ASSERT_EQ(0, ioctl(Raw_X.File_i, IOCTL_EVENT, &Reset_X));
    }
    Returned_B.store(false);
    Waited_i.store(-2);
    Wait_X = std::thread([&] {
      IOCTL_EVENT_PARAM Event_X = Raw_X.Event_X;
      Event_X.Operation_UL = IOCTL_WAIT_ON_EVENT_WITH_TIMEOUT;
      Event_X.Value_ULL = 5000;
      Waited_i.store(ioctl(Raw_X.File_i, IOCTL_EVENT, &Event_X));
      Returned_B.store(true);
    });
    while ((Ahead_X = AheadSet(Raw_X.Queue_UL)).Ahead_UL != SIM_AHEAD_WRITTEN && !Returned_B.load() &&
           std::chrono::steady_clock::now() < Deadline_X)
      std::this_thread::yield();
  }
  BUFFER_QUEUE_RX_POP_PARAM Pop_X{};
  *reinterpret_cast<uint32_t *>(&Pop_X) = Raw_X.Queue_UL;
  EXPECT_EQ(0, ioctl(Raw_X.File_i, IOCTL_BUFFER_QUEUE_RX_POP, &Pop_X));
  const bool ReturnedEarly_B = Returned_B.load();
  const uint64_t AfterNs_ULL = AheadSet(Raw_X.Queue_UL).ClockNs_ULL;
  Wait_X.join();
  ASSERT_EQ(static_cast<uint32_t>(SIM_AHEAD_WRITTEN), Ahead_X.Ahead_UL);
  if (AfterNs_ULL < Ahead_X.DueNs_ULL) {
    EXPECT_EQ(BUFQ_NONE, Pop_X.Index_UL);
    EXPECT_FALSE(ReturnedEarly_B);
  }
  EXPECT_EQ(0, Waited_i.load());
  if (Pop_X.Index_UL == BUFQ_NONE) {
    Pop_X = BUFFER_QUEUE_RX_POP_PARAM{};
    *reinterpret_cast<uint32_t *>(&Pop_X) = Raw_X.Queue_UL;
    ASSERT_EQ(0, ioctl(Raw_X.File_i, IOCTL_BUFFER_QUEUE_RX_POP, &Pop_X));
  }
  ASSERT_EQ(Ahead_X.BufferHandle_UL, Pop_X.BufferHandle_UL);
  EXPECT_EQ(Ahead_X.TimeUs_ULL, Pop_X.Info_X.TimeUs_ULL);
  EXPECT_EQ(CSimRawCapture::BYTES, Pop_X.Info_X.pBufferSize_UL[0]);
  const uint8_t *pData_UB = Raw_X.ppMemory_UB[Pop_X.BufferHandle_UL == Raw_X.pBuffer_UL[0] ? 0 : 1];
  uint32_t Wrong_UL = 0;
  for (uint32_t Index_UL = 0; Index_UL < CSimRawCapture::BYTES / 4; Index_UL++) {
    uint32_t Word_UL;
    std::memcpy(&Word_UL, pData_UB + 4ull * Index_UL, 4);
    Wrong_UL += Word_UL != PatternWord(Ahead_X.Frame_ULL, Index_UL);
  }
  EXPECT_EQ(0u, Wrong_UL);
  UseRealClock(false);
}

// A descriptor closed while a thread of the process writes a frame ahead
// into its queue's buffers: the close returns once the write is over, so the
// application may free the memory at once (the sanitizer trees see a write
// after that as a race or a use after free).
TEST_F(SimChannelTest, CloseWaitsForAFrameBeingWrittenAhead) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf:period_us=100000"));
  CSimRawCapture Raw_X;
  ASSERT_NO_FATAL_FAILURE(Raw_X.Open("/dev/kavra-quarlf0"));
  UseRealClock(true);
  std::atomic<uint32_t> Popped_UL{0};
  std::thread Capture_X = StartCaptureUntilClosed(Raw_X, &Popped_UL);
  // Closes mid-write when it sees one (the test holds either way).
  bool Writing_B = false;
  const auto Deadline_X = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!Writing_B && std::chrono::steady_clock::now() < Deadline_X)
    Writing_B = AheadSet(Raw_X.Queue_UL).Ahead_UL == SIM_AHEAD_WRITING;
  Raw_X.Close();
  Raw_X.FreeMemory();
  Capture_X.join();
  EXPECT_TRUE(QueueStates("kavra-quarlf0").empty());
  UseRealClock(false);
}

// A descriptor closed while another thread of the process captures from
// its queue: the close returns only once no frame is being written into the
// queue's buffers, so the application may free them at once (the sanitizer
// trees see a write after that as a race or a use after free).
TEST_F(SimChannelTest, CloseWaitsForTheFrameBeingWrittenIntoItsBuffers) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf:std=20"));
  UseAutoAdvance(true);
  CSimRawCapture Raw_X;
  ASSERT_NO_FATAL_FAILURE(Raw_X.Open("/dev/kavra-quarlf0"));
  std::atomic<uint32_t> Popped_UL{0};
  std::thread Capture_X = StartCaptureUntilClosed(Raw_X, &Popped_UL);
  const auto Deadline_X = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Popped_UL.load() < 3 && std::chrono::steady_clock::now() < Deadline_X)
    std::this_thread::yield();
  EXPECT_LE(3u, Popped_UL.load());
  Raw_X.Close();
  Raw_X.FreeMemory();
  Capture_X.join();
  UseAutoAdvance(false);
}

TEST_F(SimChannelTest, DmaMovesBytesAndAStuckTransferNeverCompletes) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlf"));
  CTestBuffer &Out_X = NewBuffer(8192);
  CTestBuffer &In_X = NewBuffer(8192);
  for (uint32_t Byte_UL = 0; Byte_UL < 8192; Byte_UL++)
    Out_X.mpData_UB[Byte_UL] = static_cast<uint8_t>(Byte_UL * 7);
  DRVEVENT Done_X{};
  ASSERT_EQ(0u, mpDrvIF_X->CreateDrvEvent(&Done_X, 0, 0, 0, nullptr));
  for (uint32_t Address_UL : {0x00100000u, 0xC0001000u}) {
    SCOPED_TRACE(Address_UL);
    ASSERT_EQ(0u, mpDrvIF_X->AddDMARequest(Out_X.mpBuffer_X, Address_UL, 8192, DMA_DIRECTION_TO_BOARD, &Done_X,
                                           1000, 0, 0, nullptr, 0));
    ASSERT_EQ(0u, mpDrvIF_X->AddDMARequest(In_X.mpBuffer_X, Address_UL + 4096, 4096, 0, &Done_X, 1000, 0, 0,
                                           nullptr, 0));
    EXPECT_EQ(0, std::memcmp(In_X.mpData_UB, Out_X.mpData_UB + 4096, 4096));
  }
  // Memory never written reads as zeros.
  ASSERT_EQ(0u, mpDrvIF_X->AddDMARequest(In_X.mpBuffer_X, 0x08000000, 4096, 0, &Done_X, 1000, 0, 0, nullptr, 0));
  EXPECT_EQ(0u, In_X.Word(0) | In_X.Word(1023));
  // The engine hangs on the transfer holding byte 5000 from now on.
  ASSERT_TRUE(ScheduleByteFault("kavra-quarlf0", SIM_FAULT_STUCK_BUSY, 3 * 8192 + 4096 + 5000));
  ASSERT_EQ(0u, mpDrvIF_X->AddDMARequest(Out_X.mpBuffer_X, 0x200000, 4096, DMA_DIRECTION_TO_BOARD, &Done_X, 1000,
                                         0, 0, nullptr, 0));
  ASSERT_EQ(0u, mpDrvIF_X->ResetDrvEvent(&Done_X));
  EXPECT_EQ(1u, mpDrvIF_X->AddDMARequest(Out_X.mpBuffer_X, 0x200000, 8192, DMA_DIRECTION_TO_BOARD, &Done_X, 50, 0,
                                         0, nullptr, 0));
  uint32_t Flags_UL = 0;
  ASSERT_EQ(0u, mpDrvIF_X->DMABuf_GetFlags(Out_X.mpBuffer_X->GetDMABufID(), &Flags_UL));
  EXPECT_EQ(DMA_BUFFER_FLAG_IN_USE, Flags_UL & DMA_BUFFER_FLAG_IN_USE);
  uint32_t Clear_UL = DMA_BUFFER_FLAG_IN_USE;
  mpDrvIF_X->DMABuf_ClrBitFlags(Out_X.mpBuffer_X->GetDMABufID(), &Clear_UL);
  mpDrvIF_X->CloseDrvEvent(&Done_X, 0);
}

// ---- Deterministic runs -----------------------------------------------------------

TEST_F(SimChannelTest, VirtualClockOfTheLauncherJumpsToTheNextFrame) {
  // A namespace made from the environment, as the launcher's is.
  std::string Namespace = TestNamespaceName("SimChannelTest.VirtualClock");
  Remove(Namespace);
  setenv("ZEPHRINHD_SIM_NS", Namespace.c_str(), 1);
  setenv("ZEPHRINHD_SIM_BOARDS", "quarlf:std=20", 1);
  setenv("ZEPHRINHD_SIM_CLOCK", "virtual", 1);
  mpDrvIF_X = std::make_unique<CStreamDrvIF>(
      0, CDriverDescription("kavra-quarlf", DRV_INTERFACE_VERSION, 0, "QuarlF"), DMA_QUEUE_PARAMETER);
  unsetenv("ZEPHRINHD_SIM_CLOCK");
  unsetenv("ZEPHRINHD_SIM_BOARDS");
  ASSERT_EQ(1u, mpDrvIF_X->BoardIsOpened());
  IBufferQueue &Queue_X = OpenQueue(BUFQ_DIRECTION_RX, 0, 4096, 4);
  auto Start_X = std::chrono::steady_clock::now();
  for (uint64_t Frame_ULL = 1; Frame_ULL <= 120; Frame_ULL++) {
    uint32_t Handle_UL = 0, Index_UL = 0;
    _BUFFER_INFO Info_X;
    ASSERT_EQ(0u, Queue_X.BufferRxPop(&Handle_UL, &Index_UL, &Info_X, 1000));
    EXPECT_EQ(FrameNs(Frame_ULL) / 1000, Info_X.TimeUs_ULL);
    Info_X = Info(4096);
    ASSERT_EQ(0u, Queue_X.BufferRxPush(Handle_UL, &Info_X));
  }
  // Two seconds of frames took no waiting.
  EXPECT_LT(std::chrono::steady_clock::now() - Start_X, std::chrono::seconds(1));
  EXPECT_EQ(0u, Status(Queue_X).Dropped_UL);
  TearDown();
  Remove(Namespace);
}

// A board timer ticks on its own at its timing: the TX0 tick of a QuarlG at
// transmitter 0's standard, following it when the channel changes standard;
// the virtual clock jumps to the next tick, and a wait on the real clock wakes
// for it.
TEST_F(SimChannelTest, TimerTicksAtTransmitterZerosTiming) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlg:std=20"));
  ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
  void *Board = nullptr, *Timer = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Board, nullptr, 0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartTimer(Board, ZEP_TIMER_SOURCE_TX0, &Timer));
  UseAutoAdvance(true);
  auto TickNs = [&]() {
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_WaitOnNextTimerTick(Timer, 1000));
    int64_t Ticks_LL = 0;
    uint32_t Hz_UL = 0;
    EXPECT_TRUE(ReadBoardTime("kavra-quarlg0", &Ticks_LL, &Hz_UL));
    return static_cast<uint64_t>(Ticks_LL) * 1000000000ull / Hz_UL;
  };
  struct Case {
    int32_t Std_i;
    uint64_t PeriodNum_ULL, PeriodDen_ULL;
  };
  for (const Case &Case_X : {Case{STD_1080P_5994, 1001000000, 60}, Case{6, 40000000, 1}, Case{STD_1080P_50, 20000000, 1}}) {
    SCOPED_TRACE(Case_X.Std_i);
    ASSERT_TRUE(SetChannelStandard("kavra-quarlg0", BUFQ_DIRECTION_TX, 0, Case_X.Std_i));
    const uint64_t First_ULL = TickNs();
    for (uint64_t Tick_ULL = 1; Tick_ULL <= 5; Tick_ULL++) {
      const uint64_t Want_ULL = Tick_ULL * Case_X.PeriodNum_ULL / Case_X.PeriodDen_ULL;
      const uint64_t Got_ULL = TickNs() - First_ULL;
      EXPECT_NEAR(static_cast<double>(Want_ULL), static_cast<double>(Got_ULL), 1000.0) << Tick_ULL;
    }
  }
  UseAutoAdvance(false);
  UseRealClock(true);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_WaitOnNextTimerTick(Timer, 5000));
  UseRealClock(false);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopTimer(Timer));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Board));
  ZEPI_Destroy_ZephrinHD();
}

} // namespace

namespace {

// A transmitter's timing port as the drivers program it: the twelve timing
// words and the clock word of Timing_E, and the payload identifier of the
// picture Picture_E on the first link of a scenario (10-bit, SDR).
void FillPort(uint32_t *pWords_UL, SDI_VIDEOSTD Timing_E, bool Clock1001_B, SDI_VIDEOSTD Picture_E,
              uint32_t Scenario_UL) {
  for (int Word_i = 0; Word_i < 12; Word_i++)
    pWords_UL[Word_i] = static_cast<uint32_t>(SDI_GetVtcProg(Timing_E, Word_i));
  pWords_UL[12] = Clock1001_B && !SDI_IsNtsc(Timing_E) ? 0 : 0x20000;
  _SDI_SMPTE_PARAM Param_X = {};
  Param_X.VideoStd_E = Picture_E;
  Param_X.TenBit_B = 1;
  Param_X.Scenario_E = static_cast<SDI_SCENARIO>(Scenario_UL);
  Param_X.TransChara_E = SDI_TRANSCHARA_SDR;
  Param_X.Colorimetry_E = SDI_COLORIMETRY_REC709;
  Param_X.SignalPacking_E = SDI_SIGNALPACKING_YUV422_10;
  pWords_UL[13] = SDI_VideoStd2SmpteStd(Param_X, nullptr, nullptr);
}

} // namespace

// A transmitter's timing port as the drivers program it for one link: the
// standard's twelve timing words, its clock word and its payload identifier.
// The simulated channel takes the standard's frame rate and scan, also where
// standards share their timing (1080p at 30 and 60 frames a second).
TEST(SimVideoStdTest, TimingPortGivesTheStandardsRateAndScan) {
  uint32_t Checked_UL = 0;
  for (int32_t Std_i = 0; Std_i <= 41; Std_i++) {
    SimVideoStd_NS::SimStdTiming Want_X{};
    if (!SimVideoStd_NS::Timing(Std_i, &Want_X))
      continue;
    SCOPED_TRACE(Std_i);
    const SDI_VIDEOSTD Std_E = static_cast<SDI_VIDEOSTD>(Std_i);
    uint32_t pWords_UL[14] = {};
    FillPort(pWords_UL, Std_E, Want_X.Clock1001_B, Std_E, 1);
    if (pWords_UL[13] == SDI_SMPTE_NO_PAYLOAD)
      continue;
    SimVideoStd_NS::SimStdTiming Got_X{};
    ASSERT_TRUE(SimVideoStd_NS::Timing(SimVideoStd_NS::PortStandard(pWords_UL, 14), &Got_X));
    EXPECT_EQ(Want_X.FrameRate_UL, Got_X.FrameRate_UL);
    EXPECT_EQ(Want_X.Clock1001_B, Got_X.Clock1001_B);
    EXPECT_EQ(Want_X.Interlaced_B, Got_X.Interlaced_B);
    EXPECT_EQ(Want_X.TotalLines_UL, Got_X.TotalLines_UL);
    EXPECT_EQ(Want_X.ActiveSamples_UL, Got_X.ActiveSamples_UL);
    Checked_UL++;
  }
  EXPECT_GE(Checked_UL, 30u);
  // The timing alone (no payload yet) and fewer than thirteen words.
  uint32_t pWords_UL[14] = {};
  for (int Word_i = 0; Word_i < 12; Word_i++)
    pWords_UL[Word_i] = static_cast<uint32_t>(SDI_GetVtcProg(static_cast<SDI_VIDEOSTD>(20), Word_i));
  EXPECT_EQ(11, SimVideoStd_NS::PortStandard(pWords_UL, 13));
  EXPECT_EQ(-1, SimVideoStd_NS::PortStandard(pWords_UL, 12));
  // A payload whose scan and rate no row of the timing has: the timing decides.
  pWords_UL[13] = 0x89U << 24 | 0x05U << 16;
  EXPECT_EQ(11, SimVideoStd_NS::PortStandard(pWords_UL, 14));
}

// A high-rate picture over two links: the timing port holds the psf timing
// of half its rate and the links' payload identifier its own rate. The
// channel runs the carrier's timing, each field of the links a whole
// picture; a psf picture on one link and a progressive one on a 3G link
// move one set a frame.
TEST(SimVideoStdTest, TimingPortOfAPictureOverTwoLinksCountsTheLinksFields) {
  struct PORT_CASE {
    int32_t Std_i;        // the picture's standard
    uint32_t Scenario_UL; // its link scenario
    bool Halved_B;        // the port carries the psf timing of half its rate
    bool LinkFields_B;
  };
  const PORT_CASE CASES[] = {
      {21, 3, true, true},   {20, 3, true, true},  {19, 6, true, true},  {39, 6, true, true},
      {21, 15, true, true},  {21, 2, false, false}, {24, 1, false, false}, {2, 4, false, false},
  };
  for (const PORT_CASE &C : CASES) {
    SCOPED_TRACE(C.Std_i);
    SCOPED_TRACE(C.Scenario_UL);
    const SDI_VIDEOSTD Std_E = static_cast<SDI_VIDEOSTD>(C.Std_i);
    const SDI_VIDEOSTD Carrier_E = C.Halved_B ? SDI_VideoStdToHalfRatePsf(Std_E) : Std_E;
    SimVideoStd_NS::SimStdTiming Picture_X{}, Carrier_X{};
    ASSERT_TRUE(SimVideoStd_NS::Timing(C.Std_i, &Picture_X));
    ASSERT_TRUE(SimVideoStd_NS::Timing(static_cast<int32_t>(Carrier_E), &Carrier_X));
    uint32_t pWords_UL[14] = {};
    FillPort(pWords_UL, Carrier_E, Carrier_X.Clock1001_B, Std_E, C.Scenario_UL);
    ASSERT_NE(SDI_SMPTE_NO_PAYLOAD, pWords_UL[13]);
    bool LinkFields_B = !C.LinkFields_B;
    SimVideoStd_NS::SimStdTiming Got_X{};
    ASSERT_TRUE(SimVideoStd_NS::Timing(SimVideoStd_NS::PortStandard(pWords_UL, 14, &LinkFields_B), &Got_X));
    EXPECT_EQ(C.LinkFields_B, LinkFields_B);
    EXPECT_EQ(Carrier_X.FrameRate_UL, Got_X.FrameRate_UL);
    EXPECT_EQ(Carrier_X.Interlaced_B, Got_X.Interlaced_B);
    // One picture a set: a set a field of the links, else a set a frame.
    EXPECT_EQ(Picture_X.FrameRate_UL, Got_X.FrameRate_UL * (LinkFields_B ? 2 : 1));
  }
}
