// Where a BrennB stream's buffers live in board memory: the queue words the
// kernel driver reads and the parameters ROM the channel reads come from one
// computation (a table of buffers of several channels, directions and
// interfaces), a loopback runs only when both find the same place, and the
// simulated board tells an unplaced buffer from a placed one.

#include "platforms/BrennB/BrennBTestFixture.h"
#include "platforms/Brenn/BrennRomLog.h"

#include "core/Boards/BrennB/BrennBBoard.h"
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"
#include "sim/models/Brenn/SimBrennOnBoard.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

using namespace CBrennBDrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

class BrennBAddresses : public BrennBTest {
protected:
  CBrennBBoard &Board() { return *dynamic_cast<CBrennBBoard *>(CBoard::ValidateHandle(mBoard)); }
};

TEST_F(BrennBAddresses, QueueWordsAndRomGetTheSameAddresses) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  // 512 MiB in four channel regions of 128 MiB, two buffers of 64 MiB each;
  // ANC at 26 and 29 MiB into a buffer. ROM slot: channel << 11, bank << 8
  // (1 video, 2 ANC, + 2 on a transmitter), row << 4 | buffer.
  struct Case {
    const char *pName_c;
    uint32_t Type_UL, Std_UL, Interface_UL;
    uint32_t UserWord_UL, Address_UL, Slot_UL;
  };
  constexpr uint32_t HD = ZEP_VIDEOSTD_S274M_1080i_50Hz, HD_IF = ZEP_INTERFACE_HD_292_1;
  const Case CASES[] = {
      {"RX1 video, buffer 0", ZEP_ST_RX1, HD, HD_IF, 133, 0x08000000, 0x0900},
      {"RX1 video, buffer 1", ZEP_ST_RX1, HD, HD_IF, 134, 0x0C000000, 0x0901},
      {"RX1 video, buffer 2 wraps to 0", ZEP_ST_RX1, HD, HD_IF, 135, 0x08000000, 0x0902},
      {"RX1 Y ANC, buffer 1", ZEP_ST_RX1, HD, HD_IF, 150, 0x0DA00000, 0x0A31},
      {"RX1 C ANC, buffer 0", ZEP_ST_RX1, HD, HD_IF, 165, 0x09D00000, 0x0A20},
      {"TX2 video, buffer 1", ZEP_ST_TX2, HD, HD_IF, 134, 0x14000000, 0x1301},
      {"TX0 12G, C ANC of link 3", ZEP_ST_TX0, ZEP_VIDEOSTD_3840x2160p_60Hz, ZEP_INTERFACE_12G_2082_10, 165 + 3 * 48,
       0x19D00000, 0x1C20},
  };
  for (const Case &C_X : CASES) {
    SCOPED_TRACE(C_X.pName_c);
    ClearRequestLog();
    BUFFERQUEUE_PARAM Q_X{};
    ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_FillBufQParam(C_X.Type_UL, ZEP_SDI_STPROC_JOINED, C_X.Std_UL,
                                                        ZEP_BUFPACK_VIDEO_YUV422_10, 0, 0, 0, 0, 0, C_X.Interface_UL,
                                                        &Q_X, nullptr, 0, 0))
        << ErrorText();
    EXPECT_EQ(C_X.Address_UL, Q_X.pUserParam_UL[C_X.UserWord_UL]);
    const std::map<uint32_t, uint32_t> Rom = ProgrammedRom(BRENNB_REG_PARAM_ROM_A, BRENNB_REG_PARAM_ROM_D);
    ASSERT_EQ(1u, Rom.count(C_X.Slot_UL));
    EXPECT_EQ(C_X.Address_UL, Rom.at(C_X.Slot_UL));
  }
}

TEST_F(BrennBAddresses, LoopbackOfVideoAndAncRunsOnPlacedBuffers) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb:loopback=1"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  // Channel 1 of each direction next to a running channel 0: four queues of
  // one direction share the memory without meeting.
  std::vector<void *> Streams;
  for (uint32_t Type_UL : {ZEP_ST_RX0, ZEP_ST_RX1, ZEP_ST_TX0, ZEP_ST_TX1}) {
    void *Stream = OpenStream(Type_UL, ZEP_SDI_STPROC_JOINED);
    ASSERT_NE(nullptr, Stream);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
    if (Type_UL == ZEP_ST_TX0 || Type_UL == ZEP_ST_TX1) {
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
    }
    Streams.push_back(Stream);
  }
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Streams[0])) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Streams[1])) << ErrorText();
  for (void *Tx : {Streams[2], Streams[3]}) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
    uint8_t *pVideo_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Size_UL)) << ErrorText();
    std::memset(pVideo_UB, Tx == Streams[2] ? 0x5A : 0xA5, Size_UL);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  for (const CSimQueueState &Q_X : QueueStates(Node()))
    EXPECT_EQ(0u, Q_X.Unplaced_UL) << (Q_X.Direction_UL ? "TX" : "RX") << Q_X.Channel_UL;
  AdvanceClockNs(40000000ull * 3);
  for (uint32_t n = 0; n < 2; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Streams[n], &Slot)) << ErrorText();
    uint8_t *pVideo_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Size_UL)) << ErrorText();
    ASSERT_EQ(1920u * 1080 * 2, Size_UL);
    const uint8_t Played_UB = n == 0 ? 0x5A : 0xA5;
    EXPECT_EQ(Played_UB, pVideo_UB[0]) << "RX" << n;
    EXPECT_EQ(Played_UB, pVideo_UB[Size_UL - 1]) << "RX" << n;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  for (void *Stream : Streams) {
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Stream));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
  }
}

// ---- The simulated board's side ---------------------------------------------------------------

// Queues opened directly on the simulated board, with the ROM written as a
// driver interface writes it.
class BrennBPlacement : public BrennBTest {
protected:
  static constexpr uint32_t BYTES = 4096;
  static constexpr uint32_t FLAT = 0x12345678;

  void SetUp() override {
    BrennBTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
    BoardDescription Description_X;
    Description_X.GlobalIndex_UL = static_cast<uint32_t>(getpid()) * MAX_BOARDS;
    mpDrvIF_X = std::make_unique<CBrennBDrvIF>(Description_X);
    ASSERT_EQ(1u, mpDrvIF_X->BoardIsOpened());
    for (uint32_t Rx_UL = 0; Rx_UL < 4; ++Rx_UL)
      ASSERT_TRUE(SetInputSignal(Node(), Rx_UL, SimState_NS::SIM_PATTERN_FLAT, FLAT, SimState_NS::SIM_STD_NONE));
  }
  void TearDown() override {
    mpQueue_X.clear();
    for (auto &[pData_UB, pBuffer_X] : mBuffer_X) {
      mpDrvIF_X->DestroyUSBuffer(pBuffer_X);
      std::free(pData_UB);
    }
    mBuffer_X.clear();
    if (mpDrvIF_X)
      unlink((std::string("/dev/shm") + mpDrvIF_X->GetFirmwareUpgradeLock().GetName()).c_str());
    mpDrvIF_X.reset();
    BrennBTest::TearDown();
  }
  void Program(uint32_t Slot_UL, uint32_t Address_UL) {
    ASSERT_EQ(0u, mpDrvIF_X->Register_Set(1, SimBrennOnBoard_NS::PARAM_ROM_A, Slot_UL));
    ASSERT_EQ(0u, mpDrvIF_X->Register_Set(1, SimBrennOnBoard_NS::PARAM_ROM_D, Address_UL));
  }
  // A queue of the video of link 0 and, when given, the C ANC: two on-board
  // buffers each, at the addresses given in its user words; one set pushed
  // on a receiver.
  IBufferQueue &Open(uint32_t Direction_UL, uint32_t Channel_UL, const uint32_t *pVideo_UL,
                     const uint32_t *pAnc_UL = nullptr, uint32_t ExtraType_UL = 0) {
    BUFFERQUEUE_PARAM P_X;
    std::memset(&P_X, 0, sizeof(P_X));
    P_X.Direction_UL = Direction_UL;
    P_X.RxChannel_UL = Direction_UL == BUFQ_DIRECTION_RX ? Channel_UL : BUFQ_NONE;
    P_X.pBufferSize_UL[0] = BYTES;
    P_X.pUserParam_UL[2] = Channel_UL;
    P_X.pUserParam_UL[5] = 2;
    for (uint32_t b = 0; b < 2; ++b) {
      P_X.pUserParam_UL[133 + b] = pVideo_UL[b];
      if (pAnc_UL)
        P_X.pUserParam_UL[165 + b] = pAnc_UL[b];
    }
    if (pAnc_UL)
      P_X.pBufferSize_UL[2] = BYTES;
    if (ExtraType_UL)
      P_X.pBufferSize_UL[ExtraType_UL] = BYTES;
    mpQueue_X.push_back(mpDrvIF_X->CreateBufferQueue());
    IBufferQueue &Q_X = *mpQueue_X.back();
    EXPECT_EQ(0u, Q_X.Open(&P_X));
    if (Direction_UL == BUFQ_DIRECTION_RX) {
      uint32_t Bytes_UL = 0;
      _BUFFER_INFO Info_X;
      std::memset(&Info_X, 0, sizeof(Info_X));
      for (uint32_t t = 0; t < BUFQ_DATA_TYPE_COUNT; ++t)
        Bytes_UL += Info_X.pBufferSize_UL[t] = P_X.pBufferSize_UL[t];
      auto *pData_UB = static_cast<uint8_t *>(std::aligned_alloc(4096, Bytes_UL));
      std::memset(pData_UB, 0xEE, Bytes_UL);
      mBuffer_X.emplace_back(pData_UB, mpDrvIF_X->CreateUSBuffer(Bytes_UL, pData_UB, 0));
      EXPECT_EQ(0u, Q_X.BufferRxPush(mBuffer_X.back().second->GetDMABufID(), &Info_X));
    }
    return Q_X;
  }
  uint32_t Unplaced(uint32_t Handle_UL) {
    for (const CSimQueueState &Q_X : QueueStates(Node()))
      if (Q_X.Handle_UL == Handle_UL)
        return Q_X.Unplaced_UL;
    ADD_FAILURE() << "no queue " << Handle_UL;
    return 0xFFFFFFFF;
  }
  // The first word of the video the queue's set captured.
  uint32_t CapturedVideoWord(IBufferQueue &Q_X) {
    AdvanceClockNs(100000000);
    uint32_t Handle_UL = 0, Index_UL = 0;
    _BUFFER_INFO Info_X;
    EXPECT_EQ(0u, Q_X.BufferRxPop(&Handle_UL, &Index_UL, &Info_X, 0));
    for (auto &[pData_UB, pBuffer_X] : mBuffer_X)
      if (pBuffer_X->GetDMABufID() == Handle_UL) {
        uint32_t Word_UL = 0;
        std::memcpy(&Word_UL, pData_UB, 4);
        return Word_UL;
      }
    ADD_FAILURE() << "nothing captured";
    return 0xFFFFFFFF;
  }

  std::unique_ptr<CBrennBDrvIF> mpDrvIF_X;
  std::vector<std::unique_ptr<IBufferQueue>> mpQueue_X;
  std::vector<std::pair<uint8_t *, CDMABuf_USBuf *>> mBuffer_X;
};

// RX channel 1: video slots 0x900 and 0x901, C ANC 0xA20 and 0xA21.
TEST_F(BrennBPlacement, OnlyBuffersWhereRomAndQueueAgreeCarryFrames) {
  const uint32_t VIDEO[2] = {0x08000000, 0x0C000000};
  const uint32_t ANC[2] = {0x09D00000, 0x0DD00000};
  struct Case {
    const char *pName_c;
    uint32_t RomVideo1_UL;           // the address programmed for video buffer 1 (0: none)
    const uint32_t *pQueueVideo_UL;  // the video addresses of the queue words
    const uint32_t *pAnc_UL;
    uint32_t ExtraType_UL;
    uint32_t Unplaced_UL;
  };
  const uint32_t PAST_END[2] = {0x1FFFFF00, 0x0C000000};
  const uint32_t ON_ANC[2] = {0x09D00000, 0x0C000000};
  const Case CASES[] = {
      {"placed", VIDEO[1], VIDEO, ANC, 0, 0},
      {"buffer 1 never programmed", 0, VIDEO, ANC, 0, 0x1},
      {"ROM and queue disagree", VIDEO[1] + 0x1000, VIDEO, ANC, 0, 0x1},
      {"buffer past the memory", VIDEO[1], PAST_END, ANC, 0, 0x1},
      {"video on the ANC buffer", VIDEO[1], ON_ANC, ANC, 0, 0x5},
      {"a data type the board has no place for", VIDEO[1], VIDEO, nullptr, 40, 0x80000000},
  };
  for (const Case &C_X : CASES) {
    SCOPED_TRACE(C_X.pName_c);
    mpQueue_X.clear();
    // A fresh ROM: every slot of the case written anew.
    for (uint32_t Word_UL = 0; Word_UL < SimBrennOnBoard_NS::ROM_SLOTS / 32; ++Word_UL)
      ASSERT_TRUE(PokeRegister(Node(), 1, SimBrennOnBoard_NS::ROM_WRITTEN + 4 * Word_UL, 0));
    ASSERT_NO_FATAL_FAILURE(Program(0x900, C_X.pQueueVideo_UL[0]));
    if (C_X.RomVideo1_UL) {
      ASSERT_NO_FATAL_FAILURE(Program(0x901, C_X.RomVideo1_UL));
    }
    ASSERT_NO_FATAL_FAILURE(Program(0xA20, ANC[0]));
    ASSERT_NO_FATAL_FAILURE(Program(0xA21, ANC[1]));
    IBufferQueue &Q_X = Open(BUFQ_DIRECTION_RX, 1, C_X.pQueueVideo_UL,
                             C_X.pAnc_UL, C_X.ExtraType_UL);
    EXPECT_EQ(C_X.Unplaced_UL, Unplaced(Q_X.GetBufferQueueHandle()));
    // An unplaced video never reaches the host.
    EXPECT_EQ(C_X.Unplaced_UL & 1 ? 0u : FLAT, CapturedVideoWord(Q_X));
  }
}

TEST_F(BrennBPlacement, QueuesOfOneDirectionMustNotShareMemory) {
  const uint32_t VIDEO[2] = {0x08000000, 0x0C000000};
  // RX 1 placed; RX 2 given the same memory; TX 1 on it too, in the other
  // direction's memory.
  ASSERT_NO_FATAL_FAILURE(Program(0x900, VIDEO[0]));
  ASSERT_NO_FATAL_FAILURE(Program(0x901, VIDEO[1]));
  ASSERT_NO_FATAL_FAILURE(Program(0x1100, VIDEO[0]));
  ASSERT_NO_FATAL_FAILURE(Program(0x1101, VIDEO[1] + 0x2000000));
  ASSERT_NO_FATAL_FAILURE(Program(0x0B00, VIDEO[0]));
  ASSERT_NO_FATAL_FAILURE(Program(0x0B01, VIDEO[1]));
  IBufferQueue &Rx1 = Open(BUFQ_DIRECTION_RX, 1, VIDEO);
  const uint32_t SHARED[2] = {VIDEO[0], VIDEO[1] + 0x2000000};
  IBufferQueue &Rx2 = Open(BUFQ_DIRECTION_RX, 2, SHARED);
  IBufferQueue &Tx1 = Open(BUFQ_DIRECTION_TX, 1, VIDEO);
  EXPECT_EQ(0u, Unplaced(Rx1.GetBufferQueueHandle()));
  EXPECT_EQ(1u, Unplaced(Rx2.GetBufferQueueHandle()));
  EXPECT_EQ(0u, Unplaced(Tx1.GetBufferQueueHandle()));
  EXPECT_EQ(FLAT, CapturedVideoWord(Rx1));
  EXPECT_EQ(0u, CapturedVideoWord(Rx2));
}

} // namespace
