// The stream driver interface and its buffer queues against the simulated
// driver: pops and waits, user data, the loopback data path on the virtual
// and the real clock, overruns and underruns, DMA requests and the bounded
// waits on the device.

#include "driver/SkelDrv/DrvIFCommon/BoardDescription.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"
#include "sim/SimTestFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

constexpr uint32_t QUARLF_DMA_QUEUE_PARAMETER = 0x07FF0000;
constexpr uint32_t VIDEO_BYTES = 8192;
constexpr uint32_t ANC_BYTES = 4096;
constexpr uint64_t PERIOD_US = 20000;

// One buffer set: a video and an ANC buffer of user memory, linked.
class CTestSet {
public:
  CTestSet(CStreamDrvIF &DrvIF_X) : mDrvIF_X(DrvIF_X) {
    mpVideo_UB = static_cast<uint8_t *>(std::aligned_alloc(4096, VIDEO_BYTES));
    mpAnc_UB = static_cast<uint8_t *>(std::aligned_alloc(4096, ANC_BYTES));
    std::memset(mpVideo_UB, 0, VIDEO_BYTES);
    std::memset(mpAnc_UB, 0, ANC_BYTES);
    mpVideo_X = DrvIF_X.CreateUSBuffer(VIDEO_BYTES, mpVideo_UB, 0);
    mpAnc_X = DrvIF_X.CreateUSBuffer(ANC_BYTES, mpAnc_UB, 0);
    if (mpVideo_X != nullptr && mpAnc_X != nullptr)
      DrvIF_X.LinkDMABuffer(mpVideo_X, mpAnc_X);
  }
  ~CTestSet() {
    mDrvIF_X.DestroyUSBuffer(mpVideo_X);
    mDrvIF_X.DestroyUSBuffer(mpAnc_X);
    std::free(mpVideo_UB);
    std::free(mpAnc_UB);
  }
  uint32_t Handle() const { return mpVideo_X->GetDMABufID(); }
  // Fills both buffers with bytes derived from a seed.
  void Fill(uint32_t Seed_UL) {
    for (uint32_t Index_UL = 0; Index_UL < VIDEO_BYTES; Index_UL++)
      mpVideo_UB[Index_UL] = static_cast<uint8_t>(Seed_UL * 31 + Index_UL);
    for (uint32_t Index_UL = 0; Index_UL < ANC_BYTES; Index_UL++)
      mpAnc_UB[Index_UL] = static_cast<uint8_t>(Seed_UL * 17 + Index_UL * 3);
  }
  bool SameAs(const CTestSet &Other_X) const {
    return std::memcmp(mpVideo_UB, Other_X.mpVideo_UB, VIDEO_BYTES) == 0 &&
           std::memcmp(mpAnc_UB, Other_X.mpAnc_UB, ANC_BYTES) == 0;
  }
  uint32_t VideoWord(uint32_t Index_UL) const {
    uint32_t Word_UL;
    std::memcpy(&Word_UL, mpVideo_UB + 4 * Index_UL, 4);
    return Word_UL;
  }
  uint32_t AncWord(uint32_t Index_UL) const {
    uint32_t Word_UL;
    std::memcpy(&Word_UL, mpAnc_UB + 4 * Index_UL, 4);
    return Word_UL;
  }

private:
  CStreamDrvIF &mDrvIF_X;
  uint8_t *mpVideo_UB;
  uint8_t *mpAnc_UB;
  CDMABuf_USBuf *mpVideo_X;
  CDMABuf_USBuf *mpAnc_X;
};

BUFFERQUEUE_PARAM QueueParam(uint32_t Direction_UL, uint32_t Channel_UL, uint64_t IntMask_ULL) {
  BUFFERQUEUE_PARAM Param_X;
  std::memset(&Param_X, 0, sizeof(Param_X));
  Param_X.Direction_UL = Direction_UL;
  Param_X.IntMask_ULL = IntMask_ULL;
  Param_X.RxChannel_UL = Direction_UL == BUFQ_DIRECTION_RX ? Channel_UL : BUFQ_NONE;
  Param_X.Word20_UL = 1;
  Param_X.Word24_UL = 0xFFFFFFFF;
  Param_X.pBufferSize_UL[0] = VIDEO_BYTES;
  Param_X.pBufferSize_UL[1] = ANC_BYTES;
  Param_X.pUserParam_UL[2] = Channel_UL;
  return Param_X;
}

// Waits logged on the event requests (open, set, reset and waits travel
// with their operation in the fourth word).
size_t CountEventOperations(uint32_t Operation_UL) {
  size_t Count_sz = 0;
  for (const CSimRequestLogEntry &Entry_X : RequestLog())
    Count_sz += Entry_X.Code_UL == IOCTL_EVENT && Entry_X.pWord_UL[3] == Operation_UL;
  return Count_sz;
}

class StreamDrvIF : public CSimTest {
protected:
  void Open(const std::string &Boards = "quarlf") {
    // The namespace is named after the test: the old one goes first.
    TearDown();
    mpNamespace_X.reset();
    ASSERT_NO_FATAL_FAILURE(UseBoards(Boards));
    // The first board of the set: its driver name is its entry's.
    const std::string Driver = "kavra-" + Boards.substr(0, Boards.find_first_of(":,"));
    mpDrvIF_X = std::make_unique<CStreamDrvIF>(0, CDriverDescription(Driver.c_str(), DRV_INTERFACE_VERSION, 0, "QuarlF"),
                                               QUARLF_DMA_QUEUE_PARAMETER);
    ASSERT_EQ(1u, mpDrvIF_X->BoardIsOpened());
    ASSERT_EQ(0u, mpDrvIF_X->DMAQueueFailed());
  }
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(Open()); }
  void TearDown() override {
    mpRx_X.reset();
    mpTx_X.reset();
    mpSets_X.clear();
    mpDrvIF_X.reset();
  }
  void OpenQueues() {
    mpRx_X = mpDrvIF_X->CreateBufferQueue();
    mpTx_X = mpDrvIF_X->CreateBufferQueue();
    BUFFERQUEUE_PARAM Rx_X = QueueParam(BUFQ_DIRECTION_RX, 0, 0x1);
    BUFFERQUEUE_PARAM Tx_X = QueueParam(BUFQ_DIRECTION_TX, 0, 1ull << 35);
    ASSERT_EQ(0u, mpRx_X->Open(&Rx_X));
    ASSERT_EQ(0u, mpTx_X->Open(&Tx_X));
  }
  CTestSet &NewSet() {
    mpSets_X.push_back(std::make_unique<CTestSet>(*mpDrvIF_X));
    return *mpSets_X.back();
  }
  static _BUFFER_INFO Info(uint32_t SlotId_UL) {
    _BUFFER_INFO Info_X;
    std::memset(&Info_X, 0, sizeof(Info_X));
    Info_X.SlotId_UL = SlotId_UL;
    Info_X.pBufferSize_UL[0] = VIDEO_BYTES;
    Info_X.pBufferSize_UL[1] = ANC_BYTES;
    return Info_X;
  }
  CTestSet *SetOf(uint32_t Handle_UL) {
    for (auto &pSet_X : mpSets_X)
      if (pSet_X->Handle() == Handle_UL)
        return pSet_X.get();
    return nullptr;
  }
  // Pushes TX frames, loops them to RX and checks they arrive intact, in
  // order, one period apart; the real clock paces the pops.
  void LoopFrames(uint32_t Frames_UL, bool RealClock_B, uint64_t PeriodUs_ULL);

  std::unique_ptr<CStreamDrvIF> mpDrvIF_X;
  std::unique_ptr<IBufferQueue> mpRx_X, mpTx_X;
  std::vector<std::unique_ptr<CTestSet>> mpSets_X;
  uint32_t mSeed_UL = 1;
};

TEST(StreamDrvIFTables, PerChannelPropertyNumbers) {
  struct Row {
    uint32_t (*pFunction)(int, uint32_t);
    int Rx_i;
    uint32_t Channel_UL;
    uint32_t Expected_UL;
  } pRows_X[] = {
      {CStreamDrvIF::GetChnStsPropertyIdx, 0, 0, 65},         {CStreamDrvIF::GetChnStsPropertyIdx, 1, 11, 124},
      {CStreamDrvIF::GetChnStsPropertyIdx, 1, 12, 0xFFFFFFFF}, {CStreamDrvIF::GetChnStatePropertyIdx, 0, 11, 88},
      {CStreamDrvIF::GetChnStatePropertyIdx, 1, 11, 160},      {CStreamDrvIF::GetChnUnderrunCntPropertyIdx, 0, 3, 92},
      {CStreamDrvIF::GetChnUnderrunCntPropertyIdx, 1, 3, 128}, {CStreamDrvIF::GetChnDmaAbortedCntPropertyIdx, 0, 2, 210},
      {CStreamDrvIF::GetChnDmaAbortedCntPropertyIdx, 1, 2, 0xFFFFFFFF},
  };
  for (const Row &Row_X : pRows_X)
    EXPECT_EQ(Row_X.Expected_UL, Row_X.pFunction(Row_X.Rx_i, Row_X.Channel_UL)) << Row_X.Expected_UL;
  struct OneRow {
    uint32_t (*pFunction)(uint32_t);
    uint32_t Channel_UL;
    uint32_t Expected_UL;
  } pOneRows_X[] = {
      {CStreamDrvIF::GetChnDiscardedCntPropertyIdx, 1, 102},      {CStreamDrvIF::GetChnOnBrdFilledBufferPropertyIdx, 11, 148},
      {CStreamDrvIF::GetTXIntPendingPropertyIdx, 0, 162},         {CStreamDrvIF::GetChnModePropertyIdx, 5, 189},
      {CStreamDrvIF::GetChnModePropertyIdx, 0xFFFFFFFF, 0xFFFFFFFF},
  };
  for (const OneRow &Row_X : pOneRows_X)
    EXPECT_EQ(Row_X.Expected_UL, Row_X.pFunction(Row_X.Channel_UL)) << Row_X.Expected_UL;
}

TEST_F(StreamDrvIF, ConstructionSetsUpBothDmaQueuesAndAFailureRefusesDma) {
  std::vector<CSimRequestLogEntry> Setups_X;
  for (const CSimRequestLogEntry &Entry_X : RequestLog())
    if (Entry_X.Code_UL == IOCTL_DMA_QUEUE_SETUP)
      Setups_X.push_back(Entry_X);
  ASSERT_EQ(2u, Setups_X.size());
  for (uint32_t Direction_UL = 0; Direction_UL < 2; Direction_UL++) {
    EXPECT_EQ(36u, Setups_X[Direction_UL].pWord_UL[0]);
    EXPECT_EQ(Direction_UL, Setups_X[Direction_UL].pWord_UL[1]);
    EXPECT_EQ(QUARLF_DMA_QUEUE_PARAMETER, Setups_X[Direction_UL].pWord_UL[3]);
  }

  InjectFault(IOCTL_DMA_QUEUE_SETUP, 0, DRV_STS_FAILED, 1);
  Trelvane::Dbg::ClearErrorMessage();
  CStreamDrvIF Failed_X(0, CDriverDescription("kavra-quarlf", DRV_INTERFACE_VERSION, 0, "QuarlF"),
                        QUARLF_DMA_QUEUE_PARAMETER);
  EXPECT_EQ(1u, Failed_X.DMAQueueFailed());
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("FAIL SETUP DMAQueueSetup RX"));
  ClearRequestLog();
  DMA_REQUEST_USER Request_X = {};
  EXPECT_EQ(10u, Failed_X.AddDMARequest(&Request_X, 0));
  EXPECT_EQ(10u, Failed_X.AddDMARequest(nullptr, 0x1000, 16, 0, nullptr, 0, 0, 0, nullptr, 0));
  EXPECT_EQ(0u, CountRequests(IOCTL_ADD_DMA_REQUEST));
}

TEST_F(StreamDrvIF, UserDataIndexesUpTo948AreSent) {
  ASSERT_NO_FATAL_FAILURE(OpenQueues());
  ClearRequestLog();
  EXPECT_EQ(0u, mpRx_X->SetUserData(948, 0x1234));
  EXPECT_EQ(1u, CountRequests(IOCTL_BUFFER_QUEUE_SET_USER_DATA));
  uint32_t Value_UL = 0;
  ASSERT_TRUE(PeekQueueUserParam("kavra-quarlf0", mpRx_X->GetBufferQueueHandle(), 948, &Value_UL));
  EXPECT_EQ(0x1234u, Value_UL);
  EXPECT_EQ(3u, mpRx_X->SetUserData(949, 0x1234));
  EXPECT_EQ(1u, CountRequests(IOCTL_BUFFER_QUEUE_SET_USER_DATA));
  // The open record carried the description's parameters.
  ASSERT_TRUE(PeekQueueUserParam("kavra-quarlf0", mpTx_X->GetBufferQueueHandle(), 2, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
}

// The open record moves the description from its receive channel on 8 bytes
// further: the driver finds the channel, the sizes and the user parameters
// where the library put them; its 4,068 bytes end after parameter 947, so
// parameter 948 arrives only through the user-data request.
TEST_F(StreamDrvIF, TheOpenRecordCarriesTheDescriptionToTheDriver) {
  std::unique_ptr<IBufferQueue> pQueue_X = mpDrvIF_X->CreateBufferQueue();
  BUFFERQUEUE_PARAM Param_X = QueueParam(BUFQ_DIRECTION_RX, 3, 1ull << 3);
  Param_X.pUserParam_UL[0] = 0xA000;
  Param_X.pUserParam_UL[947] = 0xA947;
  Param_X.pUserParam_UL[948] = 0xA948;
  ASSERT_EQ(0u, pQueue_X->Open(&Param_X));
  const uint32_t Handle_UL = pQueue_X->GetBufferQueueHandle();
  const std::vector<CSimQueueState> States_X = QueueStates("kavra-quarlf0");
  ASSERT_EQ(1u, States_X.size());
  EXPECT_EQ(uint32_t{BUFQ_DIRECTION_RX}, States_X[0].Direction_UL);
  EXPECT_EQ(3u, States_X[0].Channel_UL);
  struct {
    uint32_t Index_UL, Value_UL;
  } pParam_X[] = {{0, 0xA000}, {2, 3}, {947, 0xA947}, {948, 0}};
  for (const auto &Case_X : pParam_X) {
    uint32_t Value_UL = 0xDEAD;
    ASSERT_TRUE(PeekQueueUserParam("kavra-quarlf0", Handle_UL, Case_X.Index_UL, &Value_UL));
    EXPECT_EQ(Case_X.Value_UL, Value_UL) << Case_X.Index_UL;
  }
}

TEST_F(StreamDrvIF, OpenAddsTheSourcesToTheDeferredMaskAndCloseRemovesThem) {
  ASSERT_NO_FATAL_FAILURE(OpenQueues());
  uint64_t Mask_ULL = 0;
  WithDevice("kavra-quarlf0", [&](SimState_NS::SimDevice &Device_X) { Mask_ULL = Device_X.DpcMask_ULL; });
  EXPECT_EQ(0x1ull | (1ull << 35), Mask_ULL);
  EXPECT_EQ(2u, QueueStates("kavra-quarlf0").size());
  EXPECT_EQ(0u, mpRx_X->Close());
  EXPECT_EQ(BUFQ_NONE, mpRx_X->GetBufferQueueHandle());
  WithDevice("kavra-quarlf0", [&](SimState_NS::SimDevice &Device_X) { Mask_ULL = Device_X.DpcMask_ULL; });
  EXPECT_EQ(1ull << 35, Mask_ULL);
  // A second open of an open queue would lose the first.
  BUFFERQUEUE_PARAM Tx_X = QueueParam(BUFQ_DIRECTION_TX, 0, 0);
  EXPECT_EQ(13u, mpTx_X->Open(&Tx_X));
  EXPECT_EQ(1u, QueueStates("kavra-quarlf0").size());

  // Closing a descriptor releases the queues it opened.
  auto pOther_X = std::make_unique<CStreamDrvIF>(
      0, CDriverDescription("kavra-quarlf", DRV_INTERFACE_VERSION, 0, "QuarlF"), QUARLF_DMA_QUEUE_PARAMETER);
  BUFFER_QUEUE_OPEN_PARAM Open_X = {};
  uint32_t Handle_UL = BUFQ_NONE;
  ASSERT_EQ(0u, pOther_X->BufferQueueOpen(&Open_X, &Handle_UL));
  EXPECT_EQ(2u, QueueStates("kavra-quarlf0").size());
  // Another descriptor's queue is not the caller's.
  EXPECT_EQ(3u, mpDrvIF_X->BufferQueueClose(Handle_UL));
  pOther_X.reset();
  EXPECT_EQ(1u, QueueStates("kavra-quarlf0").size());
}

TEST_F(StreamDrvIF, AProcessThatDiesLosesItsQueuesAndAnotherSeesItsCounters) {
  int pPipe_i[2];
  ASSERT_EQ(0, pipe(pPipe_i));
  pid_t Child = fork();
  ASSERT_NE(-1, Child);
  if (Child == 0) {
    // Opens a receive queue, gives it one set and keeps it, lives for three
    // frames (the first fills the set, the two others are lost), dies
    // without closing anything.
    close(pPipe_i[0]);
    CStreamDrvIF DrvIF_X(0, CDriverDescription("kavra-quarlf", DRV_INTERFACE_VERSION, 0, "QuarlF"),
                         QUARLF_DMA_QUEUE_PARAMETER);
    std::unique_ptr<IBufferQueue> pQueue_X = DrvIF_X.CreateBufferQueue();
    BUFFERQUEUE_PARAM Param_X = QueueParam(BUFQ_DIRECTION_RX, 1, 0x2);
    CTestSet Set_X(DrvIF_X);
    _BUFFER_INFO Info_X = Info(1);
    char Ok_c = pQueue_X->Open(&Param_X) == 0 && pQueue_X->BufferRxPush(Set_X.Handle(), &Info_X) == 0 ? 1 : 0;
    AdvanceClockFrames(3);
    (void)!write(pPipe_i[1], &Ok_c, 1);
    _exit(0);
  }
  close(pPipe_i[1]);
  char Ok_c = 0;
  ASSERT_EQ(1, read(pPipe_i[0], &Ok_c, 1));
  close(pPipe_i[0]);
  EXPECT_EQ(1, Ok_c);
  int Status_i = 0;
  ASSERT_EQ(Child, waitpid(Child, &Status_i, 0));
  uint32_t Overruns_UL = 0;
  ASSERT_TRUE(PeekProperty("kavra-quarlf0", CStreamDrvIF::GetChnUnderrunCntPropertyIdx(1, 1), &Overruns_UL));
  EXPECT_EQ(2u, Overruns_UL);
  // The next open of the board finds the dead process and frees its queue.
  CStreamDrvIF Other_X(0, CDriverDescription("kavra-quarlf", DRV_INTERFACE_VERSION, 0, "QuarlF"),
                       QUARLF_DMA_QUEUE_PARAMETER);
  EXPECT_EQ(0u, QueueStates("kavra-quarlf0").size());
}

TEST_F(StreamDrvIF, OpenFailureReportsAndLeavesTheQueueClosed) {
  mpRx_X = mpDrvIF_X->CreateBufferQueue();
  BUFFERQUEUE_PARAM Rx_X = QueueParam(BUFQ_DIRECTION_RX, 0, 0x1);
  InjectFault(IOCTL_BUFFER_QUEUE_OPEN, 0, DRV_STS_NO_MORE_SPACE, 1);
  EXPECT_EQ(12u, mpRx_X->Open(&Rx_X));
  EXPECT_NE(std::string::npos,
            std::string(Trelvane::Dbg::GetErrorMessage()).find("Impossible to open the buffer queue (Sts=0000000ch)"));
  EXPECT_EQ(BUFQ_NONE, mpRx_X->GetBufferQueueHandle());
  InjectFault(IOCTL_SET_DPC_INT_MASK, 0, DRV_STS_FAILED, 1);
  EXPECT_EQ(10u, mpRx_X->Open(&Rx_X));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Impossible to set the DPC mask (Sts=0000000ah)"));
  EXPECT_EQ(0u, mpRx_X->Open(&Rx_X));
}

TEST_F(StreamDrvIF, ReadySetIsPoppedWithoutWaitingAndAnEmptyPopWaitsOnce) {
  ASSERT_NO_FATAL_FAILURE(OpenQueues());
  CTestSet &Set_X = NewSet();
  _BUFFER_INFO Info_X = Info(77);
  ASSERT_EQ(0u, mpRx_X->BufferRxPush(Set_X.Handle(), &Info_X));
  AdvanceClockFrames(1);

  ClearRequestLog();
  uint32_t Handle_UL = 0, Index_UL = 0;
  _BUFFER_INFO Out_X;
  EXPECT_EQ(0u, mpRx_X->BufferRxPop(&Handle_UL, &Index_UL, &Out_X, 0xFFFFFFFF));
  EXPECT_EQ(Set_X.Handle(), Handle_UL);
  EXPECT_EQ(0u, Index_UL);
  EXPECT_EQ(77u, Out_X.SlotId_UL);
  EXPECT_EQ(VIDEO_BYTES, Out_X.pBufferSize_UL[0]);
  EXPECT_EQ(0u, CountEventOperations(IOCTL_WAIT_ON_EVENT) + CountEventOperations(IOCTL_WAIT_ON_EVENT_WITH_TIMEOUT));

  // Empty: the pop finds nothing (and resets the queue's event in the
  // driver), one wait and the time-out; no pop after it.
  ClearRequestLog();
  EXPECT_EQ(1u, mpRx_X->BufferRxPop(&Handle_UL, &Index_UL, &Out_X, 0));
  EXPECT_EQ(BUFQ_NONE, Index_UL);
  std::vector<uint32_t> Sequence_X;
  for (const CSimRequestLogEntry &Entry_X : RequestLog())
    Sequence_X.push_back(Entry_X.Code_UL == IOCTL_EVENT ? Entry_X.pWord_UL[3] : Entry_X.Code_UL);
  EXPECT_EQ((std::vector<uint32_t>{IOCTL_BUFFER_QUEUE_RX_POP, IOCTL_WAIT_ON_EVENT_WITH_TIMEOUT}), Sequence_X);
  uint32_t TxIndex_UL = 0;
  EXPECT_EQ(1u, mpTx_X->BufferTxPop(&Handle_UL, &TxIndex_UL, 0));
  EXPECT_EQ(3u, mpRx_X->BufferRxPop(&Handle_UL, &Index_UL, nullptr, 0));
}

TEST_F(StreamDrvIF, APopWaitsForTheNextCapture) {
  UseRealClock(true);
  ASSERT_NO_FATAL_FAILURE(OpenQueues());
  CTestSet &Set_X = NewSet();
  _BUFFER_INFO Info_X = Info(1);
  ASSERT_EQ(0u, mpRx_X->BufferRxPush(Set_X.Handle(), &Info_X));
  // The frame falls due while the pop is on its way: the first pop finds
  // nothing, the event set by the capture ends the wait, the second pop
  // returns the set.
  uint32_t Handle_UL = 0, Index_UL = 0;
  _BUFFER_INFO Out_X;
  EXPECT_EQ(0u, mpRx_X->BufferRxPop(&Handle_UL, &Index_UL, &Out_X, 1000));
  EXPECT_EQ(Set_X.Handle(), Handle_UL);
}

void StreamDrvIF::LoopFrames(uint32_t Frames_UL, bool RealClock_B, uint64_t PeriodUs_ULL) {
  if (RealClock_B)
    UseRealClock(true);
  ASSERT_NO_FATAL_FAILURE(OpenQueues());
  // Both channels stand while they are fed.
  ASSERT_EQ(0u, mpRx_X->SetDisabled(1));
  ASSERT_EQ(0u, mpTx_X->SetDisabled(1));
  std::vector<CTestSet *> pRx_X, pTx_X;
  // Four receive sets, given back after each frame; on the real clock one
  // for every frame, so that a loaded host that holds this thread for a few
  // frames loses none of them.
  const uint32_t RxSets_UL = RealClock_B ? std::max<uint32_t>(4, Frames_UL) : 4;
  for (uint32_t Index_UL = 0; Index_UL < RxSets_UL; Index_UL++) {
    pRx_X.push_back(&NewSet());
    _BUFFER_INFO Info_X = Info(100 + Index_UL);
    ASSERT_EQ(0u, mpRx_X->BufferRxPush(pRx_X.back()->Handle(), &Info_X));
  }
  std::vector<std::unique_ptr<CTestSet>> pExpected_X;
  for (uint32_t Frame_UL = 0; Frame_UL < Frames_UL; Frame_UL++) {
    pTx_X.push_back(&NewSet());
    pTx_X.back()->Fill(Frame_UL + mSeed_UL);
    pExpected_X.push_back(std::make_unique<CTestSet>(*mpDrvIF_X));
    pExpected_X.back()->Fill(Frame_UL + mSeed_UL);
    _BUFFER_INFO Info_X = Info(200 + Frame_UL);
    ASSERT_EQ(0u, mpTx_X->BufferTxPush(pTx_X.back()->Handle(), &Info_X));
    // The set reached the board: the application may reuse it at once.
    uint32_t Handle_UL = 0, Index_UL = 0;
    ASSERT_EQ(0u, mpTx_X->BufferTxPop(&Handle_UL, &Index_UL, 0));
    EXPECT_EQ(pTx_X.back()->Handle(), Handle_UL);
    EXPECT_EQ(Frame_UL, Index_UL);
  }
  EXPECT_EQ(0u, mpTx_X->WaitEndOfDma());
  // Receive first: until the transmit channel plays, it has no signal.
  auto Start_X = std::chrono::steady_clock::now();
  ASSERT_EQ(0u, mpRx_X->SetDisabled(0));
  ASSERT_EQ(0u, mpTx_X->SetDisabled(0));
  uint64_t FirstTimeUs_ULL = 0;
  for (uint32_t Frame_UL = 0; Frame_UL < Frames_UL; Frame_UL++) {
    if (!RealClock_B)
      AdvanceClockFrames(1);
    uint32_t Handle_UL = 0, Index_UL = 0;
    _BUFFER_INFO Out_X;
    ASSERT_EQ(0u, mpRx_X->BufferRxPop(&Handle_UL, &Index_UL, &Out_X, RealClock_B ? 1000 : 0)) << Frame_UL;
    EXPECT_EQ(Frame_UL, Index_UL);
    EXPECT_EQ(100 + Frame_UL % RxSets_UL, Out_X.SlotId_UL);
    CTestSet *pSet_X = SetOf(Handle_UL);
    ASSERT_NE(nullptr, pSet_X);
    EXPECT_TRUE(pSet_X->SameAs(*pExpected_X[Frame_UL])) << "frame " << Frame_UL;
    if (Frame_UL == 0)
      FirstTimeUs_ULL = Out_X.TimeUs_ULL;
    else
      EXPECT_EQ(FirstTimeUs_ULL + Frame_UL * PeriodUs_ULL, Out_X.TimeUs_ULL);
    _BUFFER_INFO Info_X = Info(Out_X.SlotId_UL);
    ASSERT_EQ(0u, mpRx_X->BufferRxPush(Handle_UL, &Info_X));
  }
  if (RealClock_B) {
    // Never early: the last frame came no sooner than its period.
    auto Elapsed_X = std::chrono::steady_clock::now() - Start_X;
    EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(Elapsed_X).count(),
              static_cast<int64_t>((Frames_UL - 1) * PeriodUs_ULL));
  }
}

// The loopback tests play on a QuarlK, whose transmitters play as soon as
// their queue has a set: an SDI board's channel plays nothing before the
// library starts it, which these driver-level tests do not.
TEST_F(StreamDrvIF, LoopbackDeliversTheTransmittedFramesIntactAndInOrder) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlk:loopback=1"));
  ASSERT_NO_FATAL_FAILURE(LoopFrames(6, false, PERIOD_US));
  for (const CSimQueueState &State_X : QueueStates("kavra-quarlk0")) {
    EXPECT_EQ(0u, State_X.Dropped_UL);
    EXPECT_EQ(0u, State_X.Underruns_UL);
  }
}

TEST_F(StreamDrvIF, ARecreatedNamespaceLoopsItsOwnFrames) {
  // Same namespace name, same queue handles, same file names: the frames
  // must come from the new files.
  ASSERT_NO_FATAL_FAILURE(Open("quarlk:loopback=1"));
  ASSERT_NO_FATAL_FAILURE(LoopFrames(2, false, PERIOD_US));
  ASSERT_NO_FATAL_FAILURE(Open("quarlk:loopback=1"));
  mSeed_UL = 100;
  ASSERT_NO_FATAL_FAILURE(LoopFrames(2, false, PERIOD_US));
}

TEST_F(StreamDrvIF, LoopbackOnTheRealClockRunsAtTheFrameCadence) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlk:loopback=1:period_us=5000"));
  ASSERT_NO_FATAL_FAILURE(LoopFrames(6, true, 5000));
}

TEST_F(StreamDrvIF, SetsNotGivenBackAreOverrunsOnTheChannel) {
  ASSERT_NO_FATAL_FAILURE(OpenQueues());
  CTestSet &First_X = NewSet();
  CTestSet &Second_X = NewSet();
  _BUFFER_INFO Info_X = Info(0);
  ASSERT_EQ(0u, mpRx_X->BufferRxPush(First_X.Handle(), &Info_X));
  ASSERT_EQ(0u, mpRx_X->BufferRxPush(Second_X.Handle(), &Info_X));
  AdvanceClockFrames(5);
  uint32_t Overruns_UL = 0;
  ASSERT_TRUE(PeekProperty("kavra-quarlf0", CStreamDrvIF::GetChnUnderrunCntPropertyIdx(1, 0), &Overruns_UL));
  EXPECT_EQ(3u, Overruns_UL);
  BUFFER_QUEUE_STATUS Status_X;
  ASSERT_EQ(0u, mpRx_X->GetStatus(&Status_X));
  EXPECT_EQ(3u, Status_X.Dropped_UL);
  EXPECT_EQ(2u, Status_X.Ready_UL);
  // The two sets hold the first two frames of the counter pattern, stamped
  // with their frame time; the ANC data type (the Y playlist of link 1) of
  // an input without ancillary content the empty playlist.
  uint32_t Handle_UL = 0, Index_UL = 0;
  _BUFFER_INFO Out_X;
  ASSERT_EQ(0u, mpRx_X->BufferRxPop(&Handle_UL, &Index_UL, &Out_X, 0));
  EXPECT_EQ(First_X.Handle(), Handle_UL);
  EXPECT_EQ(SimState_NS::PatternWord(1, 0), First_X.VideoWord(0));
  EXPECT_EQ(12u, First_X.AncWord(0));
  EXPECT_EQ(0u, First_X.AncWord(1));
  EXPECT_EQ(0xFFFFFFFFu, First_X.AncWord(2));
  EXPECT_EQ(PERIOD_US, Out_X.TimeUs_ULL);
  ASSERT_EQ(0u, mpRx_X->BufferRxPop(&Handle_UL, &Index_UL, &Out_X, 0));
  EXPECT_EQ(Second_X.Handle(), Handle_UL);
  EXPECT_EQ(SimState_NS::PatternWord(2, 0), Second_X.VideoWord(0));

  // Without input signal nothing is captured and nothing is lost.
  ASSERT_TRUE(SetInputPattern("kavra-quarlf0", 0, SimState_NS::SIM_PATTERN_NONE));
  ASSERT_EQ(0u, mpRx_X->BufferRxPush(First_X.Handle(), &Info_X));
  AdvanceClockFrames(3);
  EXPECT_EQ(1u, mpRx_X->BufferRxPop(&Handle_UL, &Index_UL, &Out_X, 0));
  ASSERT_TRUE(PeekProperty("kavra-quarlf0", CStreamDrvIF::GetChnUnderrunCntPropertyIdx(1, 0), &Overruns_UL));
  EXPECT_EQ(3u, Overruns_UL);
}

TEST_F(StreamDrvIF, TransmitRunningDryCountsUnderrunsAndDisabledQueuesStand) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlk"));
  ASSERT_NO_FATAL_FAILURE(OpenQueues());
  CTestSet &Set_X = NewSet();
  AdvanceClockFrames(2); // nothing pushed yet: nothing missed
  _BUFFER_INFO Info_X = Info(0);
  ASSERT_EQ(0u, mpTx_X->BufferTxPush(Set_X.Handle(), &Info_X));
  AdvanceClockFrames(3);
  uint32_t Underruns_UL = 0;
  ASSERT_TRUE(PeekProperty("kavra-quarlk0", CStreamDrvIF::GetChnUnderrunCntPropertyIdx(0, 0), &Underruns_UL));
  EXPECT_EQ(2u, Underruns_UL);
  ASSERT_EQ(0u, mpTx_X->SetDisabled(1));
  AdvanceClockFrames(3);
  ASSERT_TRUE(PeekProperty("kavra-quarlk0", CStreamDrvIF::GetChnUnderrunCntPropertyIdx(0, 0), &Underruns_UL));
  EXPECT_EQ(2u, Underruns_UL);
  // Pushing an unknown buffer or to the wrong direction is refused.
  EXPECT_EQ(3u, mpTx_X->BufferTxPush(0x200FFFF, &Info_X));
  EXPECT_EQ(3u, mpTx_X->BufferRxPush(Set_X.Handle(), &Info_X));
}

TEST_F(StreamDrvIF, WaitEndOfDmaGivesUpOnAStuckDevice) {
  ASSERT_NO_FATAL_FAILURE(OpenQueues());
  // Nothing pushed: the first set never reaches the board.
  EXPECT_EQ(1u, mpTx_X->WaitEndOfDma());
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Waiting on first buffer preload times out"));
  InjectFault(IOCTL_BUFFER_QUEUE_GET_STATUS, 0, DRV_STS_FAILED, 1);
  EXPECT_EQ(10u, mpTx_X->WaitEndOfDma());
  EXPECT_NE(std::string::npos,
            std::string(Trelvane::Dbg::GetErrorMessage()).find("Waiting on first buffer preload fails (0000000ah)"));
}

TEST_F(StreamDrvIF, ABufferTheDeviceNeverLetsGoIsKeptNotFreed) {
  IDMABuffer *pBuffer_X = mpDrvIF_X->CreateDMABuffer(4096, IDMABuffer::TYPE_USER_SPACE, nullptr, 0);
  ASSERT_NE(nullptr, pBuffer_X);
  ASSERT_TRUE(PokeDmaBufferFlags("kavra-quarlf0", pBuffer_X->GetDMABufID(), DMA_BUFFER_FLAG_IN_USE));
  ClearRequestLog();
  mpDrvIF_X->DestroyDMABuffer(pBuffer_X, 1);
  EXPECT_EQ(0u, CountRequests(IOCTL_USER_DMA_BUFFER));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("still in use after 2000 ms"));
  // Once the device lets go, the buffer can be released.
  ASSERT_TRUE(PokeDmaBufferFlags("kavra-quarlf0", pBuffer_X->GetDMABufID(), 0));
  mpDrvIF_X->DestroyDMABuffer(pBuffer_X, 1);
  EXPECT_EQ(1u, CountRequests(IOCTL_USER_DMA_BUFFER));
}

TEST_F(StreamDrvIF, DmaRequestsCompleteInOrderAndSetTheirEvent) {
  CTestSet &Set_X = NewSet();
  std::unique_ptr<CTestSet> pSecond_X = std::make_unique<CTestSet>(*mpDrvIF_X);
  DRVEVENT Event_X;
  ASSERT_EQ(0u, mpDrvIF_X->CreateDrvEvent(&Event_X, 0, 0, 0, nullptr));
  CDMABuf_USBuf Video_X(Set_X.Handle() & 0xFFFF, VIDEO_BYTES, nullptr);
  ClearRequestLog();
  EXPECT_EQ(0u, mpDrvIF_X->AddDMARequest(&Video_X, 0x100000, 4096, DMA_DIRECTION_TO_BOARD, &Event_X, 0xFFFFFFFF,
                                         0x12, 3, nullptr, 0));
  EXPECT_EQ(0u, mpDrvIF_X->WaitOnDrvEvent(&Event_X, 0));
  ASSERT_EQ(0u, mpDrvIF_X->ResetDrvEvent(&Event_X));
  CDMABuf_USBuf Second_X(pSecond_X->Handle() & 0xFFFF, VIDEO_BYTES, nullptr);
  EXPECT_EQ(0u, mpDrvIF_X->AddDMAChunkModeRequest(&Second_X, 0x2000, 0x3000, 0, 0, &Event_X, 100, 0, 0));
  std::vector<CSimRequestLogEntry> Requests_X;
  for (const CSimRequestLogEntry &Entry_X : RequestLog())
    if (Entry_X.Code_UL == IOCTL_ADD_DMA_REQUEST)
      Requests_X.push_back(Entry_X);
  ASSERT_EQ(2u, Requests_X.size());
  EXPECT_EQ((std::vector<uint32_t>{104, 3, Set_X.Handle(), 0}),
            std::vector<uint32_t>(Requests_X[0].pWord_UL, Requests_X[0].pWord_UL + 4));
  EXPECT_EQ(Second_X.GetDMABufID(), Requests_X[1].pWord_UL[2]);
  uint64_t Requests_ULL = 0, Chunks_ULL = 0;
  uint32_t Last_UL = 0;
  WithStreamDevice("kavra-quarlf0", [&](SimState_NS::SimStreamDevice &Device_X) {
    Requests_ULL = Device_X.DmaRequests_ULL;
    Chunks_ULL = Device_X.DmaChunkRequests_ULL;
    Last_UL = Device_X.LastDmaBufId_UL;
  });
  EXPECT_EQ(2u, Requests_ULL);
  EXPECT_EQ(1u, Chunks_ULL);
  EXPECT_EQ(Second_X.GetDMABufID(), Last_UL);
  // An unknown buffer is refused; null arguments answer 2.
  CDMABuf_USBuf Unknown_X(0xFFFF, 16, nullptr);
  EXPECT_EQ(3u, mpDrvIF_X->AddDMARequest(&Unknown_X, 0, 16, 0, nullptr, 0, 0, 0, nullptr, 0));
  EXPECT_EQ(2u, mpDrvIF_X->AddDMARequest(nullptr, 0));
  // A wait asked for without an event to wait on is no completed transfer.
  EXPECT_EQ(3u, mpDrvIF_X->AddDMARequest(&Video_X, 0x100000, 4096, DMA_DIRECTION_TO_BOARD, nullptr, 100, 0, 0,
                                         nullptr, 0));
  EXPECT_EQ(3u, mpDrvIF_X->AddDMAChunkModeRequest(&Second_X, 0x2000, 0x3000, 0, 0, nullptr, 100, 0, 0));
  EXPECT_EQ(0u, mpDrvIF_X->AddDMARequest(&Video_X, 0x100000, 4096, DMA_DIRECTION_TO_BOARD, nullptr, 0, 0, 0,
                                         nullptr, 0));
  EXPECT_EQ(0u, mpDrvIF_X->AbortDMA());
  EXPECT_EQ(0u, mpDrvIF_X->CloseDrvEvent(&Event_X, 0));
}

TEST_F(StreamDrvIF, TheFamilyIndexPicksTheNodeAndFeaturesComeFromProperty38) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlf,quarlf"));
  ASSERT_TRUE(PokeProperty("kavra-quarlf1", DRVPROP_STREAM_FEATURES, 0x5));
  BoardDescription Board_X;
  Board_X.GlobalIndex_UL = 7;
  Board_X.FamilyIndex_UL = 1;
  CStreamDrvIF DrvIF_X(Board_X, CDriverDescription("kavra-quarlf", DRV_INTERFACE_VERSION, 0, "QuarlF"),
                       QUARLF_DMA_QUEUE_PARAMETER);
  EXPECT_EQ(0x5u, DrvIF_X.StreamFeatures_Get());
  EXPECT_EQ(1u, DrvIF_X.StreamFeatures_Check(0x4));
  EXPECT_EQ(0u, DrvIF_X.StreamFeatures_Check(0x6));
}

} // namespace
