// The data-block low-latency path, the slot timecode and the
// receive-modify-transmit path through the public calls, on the simulated
// driver with the test-only platform.

#include "stream/StreamTestFixture.h"

#include <cstring>
#include <memory>
#include <vector>

using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t DEPTH = 4;
// A data-block playout holds one set, preloaded once.
constexpr uint32_t TX_DEPTH = 1;
constexpr uint32_t FRAME_WORDS = TEST_FRAME_BYTES / 4;
constexpr uint32_t FIRST_DESCRIPTOR_ADDRESS = 0x20000000;
// A 64 KiB buffer needs one block of descriptors.
constexpr uint32_t DESCRIPTOR_BLOCK = 256;

// The simulated node of board 0.
std::string Board0Node() { return std::string(CTestBoard::DRIVER_NAME) + "0"; }

// The 64 LTC bits of a time (SMPTE 12M digit places).
uint64_t LtcBits(uint32_t Hours_UL, uint32_t Minutes_UL, uint32_t Seconds_UL, uint32_t Frames_UL) {
  auto Bcd = [](uint32_t Value_UL, uint32_t Units_UL, uint32_t Tens_UL) {
    return static_cast<uint64_t>(Value_UL % 10) << Units_UL | static_cast<uint64_t>(Value_UL / 10) << Tens_UL;
  };
  return Bcd(Frames_UL, 0, 8) | Bcd(Seconds_UL, 16, 24) | Bcd(Minutes_UL, 32, 40) | Bcd(Hours_UL, 48, 56);
}

void SetBoardLtc(uint64_t Bits_ULL, uint32_t Info_UL) {
  ASSERT_TRUE(SimControl_NS::WithStreamDevice(Board0Node(), [&](SimState_NS::SimStreamDevice &Device_X) {
    Device_X.LtcBits_ULL = Bits_ULL;
    Device_X.LtcInfo_UL = Info_UL;
  }));
}

SimState_NS::SimStreamDevice ReadStreamDevice() {
  SimState_NS::SimStreamDevice Copy_X{};
  EXPECT_TRUE(SimControl_NS::WithStreamDevice(Board0Node(), [&](SimState_NS::SimStreamDevice &Device_X) { Copy_X = Device_X; }));
  return Copy_X;
}

void *Lock(void *Stream) {
  void *Slot = nullptr;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Stream, &Slot)) << Trelvane::Dbg::GetErrorMessage();
  return Slot;
}

// The words of a frame in order, or an empty list when the slot has none.
std::vector<uint32_t> Frame(void *Slot) {
  uint8_t *pBuffer = nullptr;
  uint32_t Size_UL = 0;
  if (ZEP_GetSlotBuffer(Slot, 0, &pBuffer, &Size_UL) != ZEPERR_NOERROR || Size_UL != TEST_FRAME_BYTES)
    return {};
  std::vector<uint32_t> Words(FRAME_WORDS);
  std::memcpy(Words.data(), pBuffer, TEST_FRAME_BYTES);
  return Words;
}

} // namespace

class DataBlockTest : public StreamTest {
protected:
  void SetUp() override {
    // Slot buffers in the process's own memory: the board reaches them
    // through descriptors.
    mStreamFeatures_UL = 1;
    ASSERT_NO_FATAL_FAILURE(StreamTest::SetUp());
    mpBoard->mCaps.LowLatency_UL = 1;
    mpBoard->mCaps.BufferFillings_UL = 1;
  }
};

TEST_F(DataBlockTest, DescriptorsReachTheBoardAndFillingsAreSignalled) {
  void *Rx = Open(ZEP_ST_RX0);
  void *Tx = Open(ZEP_ST_TX0);
  for (void *Stream : {Rx, Tx})
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, TX_DEPTH));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Trelvane::Dbg::GetErrorMessage();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Trelvane::Dbg::GetErrorMessage();

  // One block of descriptors per slot, one after the other in board memory.
  SimState_NS::SimStreamDevice Device_X = ReadStreamDevice();
  EXPECT_EQ(DEPTH + TX_DEPTH, Device_X.DmaChunkRequests_ULL);
  EXPECT_EQ(FIRST_DESCRIPTOR_ADDRESS + (DEPTH + TX_DEPTH - 1) * DESCRIPTOR_BLOCK, Device_X.LastDescriptorAddress_UL);
  EXPECT_EQ(FIRST_DESCRIPTOR_ADDRESS + (DEPTH + TX_DEPTH) * DESCRIPTOR_BLOCK,
            mpBoard->GetNextAvailableDDRAddressForDescriptors(ZEP_ST_TX0));
  for (uint32_t i = 0; i < DEPTH; ++i)
    EXPECT_EQ(FIRST_DESCRIPTOR_ADDRESS + i * DESCRIPTOR_BLOCK, Kind(Rx)->GetSlot(i)->GetBufferInfo().pOnBoardAddress_UL[0]);
  for (uint32_t i = 0; i < TX_DEPTH; ++i)
    EXPECT_EQ(FIRST_DESCRIPTOR_ADDRESS + (DEPTH + i) * DESCRIPTOR_BLOCK,
              Kind(Tx)->GetSlot(i)->GetBufferInfo().pOnBoardAddress_UL[0]);

  // Each frame is filled in two halves and reported; the last frame leaves
  // its second half unreported, and its unlock ends it where it stands.
  for (uint32_t n = 0; n < DEPTH; ++n) {
    void *Slot = Lock(Tx);
    ASSERT_NE(nullptr, Slot);
    uint8_t *pBuffer = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, 0, &pBuffer, &Size_UL));
    auto *pWords_UL = reinterpret_cast<uint32_t *>(pBuffer);
    for (uint32_t i = 0; i < FRAME_WORDS; ++i)
      pWords_UL[i] = (n + 1) * 0x10000 + i;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetSoftwareBufferFilling(Slot, 0, TEST_FRAME_BYTES / 2, 0));
    SimState_NS::SimTxFilling Half_X = ReadStreamDevice().pTxFilling_X[0][0];
    EXPECT_EQ(uint32_t(TEST_FRAME_BYTES / 2), Half_X.Filling_UL);
    EXPECT_EQ(0u, Half_X.Last_UL);
    if (n + 1 < DEPTH) {
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetSoftwareBufferFilling(Slot, 0, TEST_FRAME_BYTES, 0));
    }
    uint32_t Reports_UL = ReadStreamDevice().pTxFilling_X[0][0].Reports_UL;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << Trelvane::Dbg::GetErrorMessage();
    SimState_NS::SimTxFilling Pushed_X = ReadStreamDevice().pTxFilling_X[0][0];
    EXPECT_EQ(1u, Pushed_X.Last_UL);
    if (n + 1 < DEPTH) {
      // Already reported whole: nothing more to say.
      EXPECT_EQ(uint32_t(TEST_FRAME_BYTES), Pushed_X.Filling_UL);
      EXPECT_EQ(Reports_UL, Pushed_X.Reports_UL);
    } else {
      EXPECT_EQ(uint32_t(TEST_FRAME_BYTES / 2), Pushed_X.Filling_UL);
      EXPECT_EQ(Reports_UL + 1, Pushed_X.Reports_UL);
    }
  }

  // The frames come back on the looped capture in order. The sets the start
  // handed to the board before any was filled only told it where their
  // buffers lie: nothing of them is played.
  std::vector<std::vector<uint32_t>> Captured;
  for (uint32_t f = 0; f < 2 * DEPTH; ++f) {
    SimControl_NS::AdvanceClockFrames(1);
    void *Slot = Lock(Rx);
    ASSERT_NE(nullptr, Slot);
    uint32_t Filling_UL = 0;
    int32_t Full_i = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSoftwareBufferFilling(Slot, 0, &Filling_UL, &Full_i))
        << Trelvane::Dbg::GetErrorMessage();
    EXPECT_EQ(uint32_t(TEST_FRAME_BYTES), Filling_UL);
    EXPECT_EQ(1, Full_i);
    Captured.push_back(Frame(Slot));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  EXPECT_EQ(2 * DEPTH, ReadStreamDevice().FillingReads_UL);
  for (uint32_t n = 0; n < DEPTH; ++n) {
    const std::vector<uint32_t> &Words = Captured[n];
    ASSERT_EQ(FRAME_WORDS, Words.size());
    for (uint32_t i = 0; i < FRAME_WORDS; ++i)
      ASSERT_EQ((n + 1) * 0x10000 + i, Words[i]) << "frame " << n << " word " << i;
  }

  // The last data-block stream gone, the descriptor memory starts over.
  for (void *Stream : {Rx, Tx})
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
  EXPECT_EQ(FIRST_DESCRIPTOR_ADDRESS, mpBoard->GetNextAvailableDDRAddressForDescriptors(ZEP_ST_TX0));
}

TEST_F(DataBlockTest, ApplicationSlotsGetTheirDescriptorsAtCreation) {
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, TX_DEPTH));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_InitApplicationBuffers(Tx)) << Trelvane::Dbg::GetErrorMessage();
  alignas(4096) static uint8_t pMemory_UB[2][TEST_FRAME_BYTES];
  void *pSlots[2] = {};
  for (uint32_t k = 0; k < 2; ++k) {
    uint8_t *pBuffers[1] = {pMemory_UB[k]};
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_CreateSlot(Tx, pBuffers, &pSlots[k])) << Trelvane::Dbg::GetErrorMessage();
    EXPECT_EQ(FIRST_DESCRIPTOR_ADDRESS + k * DESCRIPTOR_BLOCK,
              CBrdSlot::ValidateHandle(pSlots[k])->GetBufferInfo().pOnBoardAddress_UL[0]);
  }
  EXPECT_EQ(2u, ReadStreamDevice().DmaChunkRequests_ULL);

  // A descriptor transfer the board refuses leaves no slot behind.
  ASSERT_TRUE(SimControl_NS::InjectFault(IOCTL_ADD_DMA_REQUEST, 0, DRV_STS_FAILED, 1, Node(0)));
  uint8_t *pBuffers[1] = {pMemory_UB[0]};
  void *Refused = nullptr;
  EXPECT_NE(ZEPERR_NOERROR, ZEP_CreateSlot(Tx, pBuffers, &Refused));
  EXPECT_EQ(nullptr, Refused);
  EXPECT_NE(nullptr, std::strstr(Trelvane::Dbg::GetErrorMessage(), "Impossible to add DMA Request"));
  SimControl_NS::ClearFaults();
  EXPECT_NE(nullptr, Kind(Tx)->GetMainQueue()->GetSlotByIndex(1));
  EXPECT_EQ(nullptr, Kind(Tx)->GetMainQueue()->GetSlotByIndex(2));

  // Terminating a slot reports its fillings as final.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Trelvane::Dbg::GetErrorMessage();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetSoftwareBufferFilling(pSlots[0], 0, 4096, 0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_TerminateSlot(pSlots[0])) << Trelvane::Dbg::GetErrorMessage();
  SimState_NS::SimTxFilling Filling_X = ReadStreamDevice().pTxFilling_X[0][0];
  EXPECT_EQ(4096u, Filling_X.Filling_UL);
  EXPECT_EQ(1u, Filling_X.Last_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(DataBlockTest, DescriptorBlocksGrowWithTheBuffer) {
  struct Case {
    uint32_t Bytes_UL, Step_UL;
  };
  // One block of 256 bytes per started 128 KiB, and one more at each
  // exact multiple.
  const Case Cases[] = {{4096, 256}, {128 * 1024 - 4096, 256}, {128 * 1024, 512}, {300 * 1024, 768}};
  struct Restore {
    uint32_t Bytes_UL = CTestStream::sFrameBytes_UL;
    ~Restore() { CTestStream::sFrameBytes_UL = Bytes_UL; }
  } Restore_X;
  for (const Case &C : Cases) {
    CTestStream::sFrameBytes_UL = C.Bytes_UL;
    void *Rx = Open(ZEP_ST_RX0);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Trelvane::Dbg::GetErrorMessage();
    for (uint32_t i = 0; i < DEPTH; ++i)
      EXPECT_EQ(FIRST_DESCRIPTOR_ADDRESS + i * C.Step_UL, Kind(Rx)->GetSlot(i)->GetBufferInfo().pOnBoardAddress_UL[0])
          << C.Bytes_UL << " bytes, slot " << i;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  }
}

// ---- Slot timecode ------------------------------------------------------------------------

TEST_F(StreamTest, SlotTimecodeIsWhatTheBoardStampedOnTheFrame) {
  Unwire();
  mpBoard->mCaps.OnBoardLtc_UL = 1;
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx));
  // Present, 25 frames per second; then a frame without LTC.
  constexpr uint32_t LTC_25 = 0x01 | 2 << 1;
  ASSERT_NO_FATAL_FAILURE(SetBoardLtc(LtcBits(10, 20, 30, 15), LTC_25));
  SimControl_NS::AdvanceClockFrames(1);
  ASSERT_NO_FATAL_FAILURE(SetBoardLtc(LtcBits(10, 20, 30, 16), LTC_25));
  SimControl_NS::AdvanceClockFrames(1);
  ASSERT_NO_FATAL_FAILURE(SetBoardLtc(0, 0));
  SimControl_NS::AdvanceClockFrames(1);

  for (uint32_t Frames_UL : {15u, 16u}) {
    void *Slot = Lock(Rx);
    ZEP_TIMECODE TimeCode_X;
    std::memset(&TimeCode_X, 0xAA, sizeof(TimeCode_X));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotTimecode(Slot, ZEP_TC_SRC_LTC_ONBOARD, &TimeCode_X))
        << Trelvane::Dbg::GetErrorMessage();
    EXPECT_EQ(10, TimeCode_X.Hours_UB);
    EXPECT_EQ(20, TimeCode_X.Minutes_UB);
    EXPECT_EQ(30, TimeCode_X.Seconds_UB);
    EXPECT_EQ(Frames_UL, TimeCode_X.Frames_UB);
    EXPECT_EQ(0u, TimeCode_X.UserBits_UL);
    EXPECT_EQ(0, TimeCode_X.Reserved_UB[0]);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  void *Slot = Lock(Rx);
  ZEP_TIMECODE TimeCode_X{};
  EXPECT_EQ(ZEPERR_LTCSOURCEUNLOCKED, ZEP_GetSlotTimecode(Slot, ZEP_TC_SRC_LTC_ONBOARD, &TimeCode_X));

  struct Case {
    void *Slot;
    uint32_t Source_UL;
    ZEP_TIMECODE *pTimeCode_X;
    uint32_t Error_UL;
    const char *pMessage_c;
  };
  const Case Cases[] = {
      {Slot, ZEP_TC_SRC_LTC_ONBOARD, nullptr, ZEPERR_INVALIDPOINTER, "Invalid slot system time pointer received"},
      {Slot, ZEP_TC_SRC_LTC_COMPANION_CARD, &TimeCode_X, ZEPERR_BADARG,
       "This time code source is not available on this board"},
      {Slot, NB_ZEP_TC_SRC, &TimeCode_X, ZEPERR_BADARG, "This time code source is not available on this board"},
      {Rx, ZEP_TC_SRC_LTC_ONBOARD, &TimeCode_X, ZEPERR_INVALIDHANDLE, "Invalid slot handle"},
  };
  for (const Case &C : Cases) {
    EXPECT_EQ(C.Error_UL, ZEP_GetSlotTimecode(C.Slot, static_cast<ZEP_TIMECODE_SOURCE>(C.Source_UL), C.pTimeCode_X));
    EXPECT_NE(nullptr, std::strstr(Trelvane::Dbg::GetErrorMessage(), C.pMessage_c)) << C.pMessage_c;
  }

  // A transmit slot carries no captured timecode.
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx));
  void *TxSlot = Lock(Tx);
  EXPECT_EQ(ZEPERR_RXPROPERTY, ZEP_GetSlotTimecode(TxSlot, ZEP_TC_SRC_LTC_ONBOARD, &TimeCode_X));
  EXPECT_NE(nullptr, std::strstr(Trelvane::Dbg::GetErrorMessage(), "Timecode is only available on a RX stream"));
  for (void *Stream : {Rx, Tx})
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
}

// ---- Receive, modify, transmit ----------------------------------------------------------------

// RX0 captures the counter pattern, the application inverts every word, TX1
// plays it and its loopback brings it to RX1.
TEST_F(StreamTest, ReceiveModifyTransmitRoundTripIsIntactAndInOrder) {
  Unwire();
  void *Looped = Open(ZEP_ST_RX1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Looped));
  void *Modify = Open(ZEP_ST_RX_MODIFY_TX(0, 1));
  ASSERT_NE(nullptr, Modify);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Modify)) << Trelvane::Dbg::GetErrorMessage();
  EXPECT_EQ(STREAM_STATE_STARTED, State(Modify));

  constexpr uint32_t FRAMES = 3 * DEPTH;
  std::vector<uint32_t> Sent;               // first word of each frame as captured
  std::vector<std::vector<uint32_t>> Back;  // frames the loopback brought
  for (uint32_t f = 0; f < FRAMES; ++f) {
    SimControl_NS::AdvanceClockFrames(1);
    void *Slot = Lock(Modify);
    ASSERT_NE(nullptr, Slot);
    // Only one slot at a time on this kind of stream.
    void *Second = nullptr;
    EXPECT_EQ(ZEPERR_INVALIDSTREAM, ZEP_LockSlotHandle(Modify, &Second));
    EXPECT_NE(nullptr, std::strstr(Trelvane::Dbg::GetErrorMessage(),
                                   "Multiple locking slot is not available for RX-modify-TX stream"));
    uint8_t *pBuffer = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, 0, &pBuffer, &Size_UL));
    ASSERT_EQ(uint32_t(TEST_FRAME_BYTES), Size_UL);
    auto *pWords_UL = reinterpret_cast<uint32_t *>(pBuffer);
    for (uint32_t i = 0; i < FRAME_WORDS; ++i)
      ASSERT_EQ(pWords_UL[0] + i, pWords_UL[i]) << "captured frame " << f << " word " << i;
    Sent.push_back(pWords_UL[0]);
    for (uint32_t i = 0; i < FRAME_WORDS; ++i)
      pWords_UL[i] = ~pWords_UL[i];
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << Trelvane::Dbg::GetErrorMessage();

    void *LoopedSlot = Lock(Looped);
    ASSERT_NE(nullptr, LoopedSlot);
    Back.push_back(Frame(LoopedSlot));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(LoopedSlot));
  }
  // Consecutive frames of the input, none lost.
  for (uint32_t f = 1; f < FRAMES; ++f)
    EXPECT_EQ(SimState_NS::PatternWord(1, 0), Sent[f] - Sent[f - 1]) << "frame " << f;
  // The start handed depth - 1 sets to the output before the first
  // modified one: each modified frame comes back that many frames later.
  for (uint32_t f = DEPTH - 1; f < FRAMES; ++f) {
    const std::vector<uint32_t> &Words = Back[f];
    ASSERT_EQ(FRAME_WORDS, Words.size());
    uint32_t First_UL = Sent[f - (DEPTH - 1)];
    for (uint32_t i = 0; i < FRAME_WORDS; ++i)
      ASSERT_EQ(~(First_UL + i), Words[i]) << "looped frame " << f << " word " << i;
  }
  for (void *Stream : {Modify, Looped})
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
}

// ---- What the simulated driver refuses ------------------------------------------------------

TEST_F(StreamTest, SimulatedDriverRefusesMalformedFillingsAndPartners) {
  auto *pDrvIF = static_cast<CStreamDrvIF *>(mpBoard->DrvIF());
  uint8_t pReply_UB[sizeof(_BUFFER_INFO) + 4] = {};
  struct Case {
    uint32_t Code_UL;
    uint32_t pWord_UL[6];
  };
  const Case Cases[] = {
      {IOCTL_GET_BUFFER_FILLING, {0x200001, 0, 200, 0, 0, 200}}, // no such set
      {IOCTL_GET_BUFFER_FILLING, {0, 0, 200, 0, 0, 200}},
      {IOCTL_SET_BUFFER_FILLING, {1, 0x5E8, 12 << 3, 1, 0x5F0, 16}}, // channel 12
      {IOCTL_SET_BUFFER_FILLING, {2, 0x5E8, 0, 1, 0x5F0, 16}},
      {IOCTL_SET_BUFFER_FILLING, {1, 0x5EC, 0, 1, 0x5F0, 16}},
      {IOCTL_SET_BUFFER_FILLING, {1, 0x5E8, 0, 1, 0x5F4, 16}},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG),
              pDrvIF->DeviceIOCtl(C.Code_UL, C.pWord_UL, sizeof(C.pWord_UL), pReply_UB, sizeof(pReply_UB)))
        << std::hex << C.Code_UL << " " << C.pWord_UL[0] << " " << C.pWord_UL[2];

  // A transmit queue links only to a receive queue of its own descriptor.
  auto Open = [pDrvIF](uint32_t Direction_UL, uint32_t Partner_UL, uint32_t *pHandle_UL) {
    auto pParam_X = std::make_unique<BUFFER_QUEUE_OPEN_PARAM>();
    pParam_X->Direction_UL = Direction_UL;
    pParam_X->RxChannel_UL = Direction_UL == BUFQ_DIRECTION_RX ? 0 : BUFQ_NONE;
    pParam_X->Word24_UL = Partner_UL;
    return pDrvIF->BufferQueueOpen(pParam_X.get(), pHandle_UL);
  };
  uint32_t Tx_UL = 0, Rx_UL = 0, Linked_UL = 0;
  ASSERT_EQ(uint32_t(DRV_STS_SUCCESS), Open(BUFQ_DIRECTION_TX, BUFQ_NONE, &Tx_UL));
  ASSERT_EQ(uint32_t(DRV_STS_SUCCESS), Open(BUFQ_DIRECTION_RX, BUFQ_NONE, &Rx_UL));
  EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG), Open(BUFQ_DIRECTION_TX, Tx_UL, &Linked_UL));
  EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG), Open(BUFQ_DIRECTION_TX, Rx_UL + 100, &Linked_UL));
  EXPECT_EQ(uint32_t(DRV_STS_SUCCESS), Open(BUFQ_DIRECTION_TX, Rx_UL, &Linked_UL));
  for (uint32_t Handle_UL : {Linked_UL, Rx_UL, Tx_UL})
    EXPECT_EQ(uint32_t(DRV_STS_SUCCESS), pDrvIF->BufferQueueClose(Handle_UL));
}
