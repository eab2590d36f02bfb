// ASI streams through the public stream and slot calls on the simulated
// driver: transport-stream packets played on TX0 come back intact on RX0,
// with the board started from the stream type's settings.

#include "asi/AsiTestFixture.h"

#include <cstring>
#include <vector>

namespace {

// A transport-stream packet: sync byte, PID, continuity counter, payload
// bytes that name the packet and their place.
void FillPacket(uint8_t *p, uint32_t Size_UL, uint32_t Frame_UL, uint32_t Packet_UL) {
  p[0] = 0x47;
  // 0x40 is the payload start flag; the low five bits are the top of the 13-bit PID, whose low
  // byte follows. Packet 5 gives 0x40, 0x05, so its PID is 5.
  p[1] = static_cast<uint8_t>(0x40 | ((Packet_UL >> 8) & 0x1F));
  p[2] = static_cast<uint8_t>(Packet_UL);
  // 0x10 says payload without an adaptation field. The low four bits count frames and wrap after
  // 15.
  p[3] = static_cast<uint8_t>(0x10 | (Frame_UL & 0x0F));
  // The sum is cut to a byte: frame 1, packet 2, place 4 gives 31 + 14 + 4 = 49. A neighbouring
  // packet shifts it by 7 and a neighbouring frame by 31, so swapped packets or frames fail the
  // comparison.
  for (uint32_t i = 4; i < Size_UL; ++i)
    p[i] = static_cast<uint8_t>(Frame_UL * 31 + Packet_UL * 7 + i);
}

struct PacketCase {
  uint32_t PacketType_UL, PacketBytes_UL;
};

class AsiLoopbackTest : public AsiTest, public ::testing::WithParamInterface<PacketCase> {};

TEST_P(AsiLoopbackTest, PacketsPlayedOnTxComeBackIntactOnRx) {
  const PacketCase C = GetParam();
  constexpr uint32_t PACKETS = 16, FRAMES = 3;
  // Whole packets only, as the start refuses a buffer that ends inside one: 16 * 188 = 3008 and 16
  // * 204 = 3264 bytes.
  const uint32_t Bytes_UL = C.PacketBytes_UL * PACKETS;
  void *Rx = Open(ZEP_ST_RX0);
  void *Tx = Open(ZEP_ST_TX0);
  // -1 ends the list and is not passed on: the board's record below holds just the three values
  // before it.
  int32_t Pids[] = {0, 0x100, 8192, -1};
  for (void *Stream : {Rx, Tx}) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_ASI_SP_PACKET_TYPE, C.PacketType_UL)) << Errors();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_ASI_SP_BUFFER_SIZE, Bytes_UL)) << Errors();
  }
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetPIDFilter(Rx, Pids)) << Errors();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_ASI_SP_BITRATE, 27000000)) << Errors();
  // The receiver runs before the transmitter starts, so the first frame played is also the first
  // one compared.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Errors();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Errors();

  // The board started from the stream types' settings.
  ASSERT_EQ(1u, mpBoard->mRxStarts.size());
  EXPECT_EQ(C.PacketType_UL, mpBoard->mRxStarts[0].PktType_E);
  EXPECT_EQ(Bytes_UL, mpBoard->mRxStarts[0].BufferSize_UL);
  EXPECT_EQ(2u, mpBoard->mRxStarts[0].Polarity_E); // automatic on a receiver
  EXPECT_EQ((std::vector<int32_t>{0, 0x100, 8192}), mpBoard->mRxStartPids[0]);
  ASSERT_EQ(1u, mpBoard->mTxStarts.size());
  EXPECT_EQ(C.PacketType_UL, mpBoard->mTxStarts[0].PktType_E);
  // The board gets the bitrate property multiplied by 1000000: 27000000 becomes 27000000000000.
  EXPECT_EQ(27000000000000ull, mpBoard->mTxStarts[0].Bitrate_ULL);
  EXPECT_EQ(1u, mpBoard->mTxStarts[0].ByteMode_B);
  EXPECT_EQ(0u, mpBoard->mTxStarts[0].SynchronousSlaving_B);

  // All frames are filled and unlocked before the clock is moved, so the transmit queue must give
  // out three slots in a row. The size is checked before the fill, since the last packet ends
  // exactly at Bytes_UL.
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << Errors();
    uint8_t *pBuffer = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_ASI_BT_TS, &pBuffer, &Size_UL)) << Errors();
    ASSERT_EQ(Bytes_UL, Size_UL);
    for (uint32_t k = 0; k < PACKETS; ++k)
      FillPacket(pBuffer + k * C.PacketBytes_UL, C.PacketBytes_UL, n, k);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  SimControl_NS::AdvanceClockFrames(FRAMES);
  std::vector<uint8_t> Expected(C.PacketBytes_UL);
  // The expected packets are rebuilt from the same frame and packet numbers, so a lost, repeated
  // or reordered frame shows up as a mismatch, not only a damaged byte.
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << Errors();
    ASSERT_NE(nullptr, CAsiSlot::ValidateHandle(Slot));
    uint8_t *pBuffer = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_ASI_BT_TS, &pBuffer, &Size_UL)) << Errors();
    ASSERT_EQ(Bytes_UL, Size_UL);
    for (uint32_t k = 0; k < PACKETS; ++k) {
      FillPacket(Expected.data(), C.PacketBytes_UL, n, k);
      ASSERT_EQ(0, std::memcmp(Expected.data(), pBuffer + k * C.PacketBytes_UL, C.PacketBytes_UL))
          << "frame " << n << " packet " << k;
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  // Receive stops before transmit is not required here: each stops its own.
  EXPECT_EQ(1u, std::count(mpBoard->mCalls.begin(), mpBoard->mCalls.end(), "ASI_RxStop"));
  // Both counts are taken before the streams are closed, so each stop must have reached the board
  // through ZEP_StopStream.
  EXPECT_EQ(1u, std::count(mpBoard->mCalls.begin(), mpBoard->mCalls.end(), "ASI_TxStop"));
  ZEP_CloseStreamHandle(Tx);
  ZEP_CloseStreamHandle(Rx);
}

INSTANTIATE_TEST_SUITE_P(Packets, AsiLoopbackTest,
                         ::testing::Values(PacketCase{ZEP_ASI_PKT_188, 188}, PacketCase{ZEP_ASI_PKT_204, 204}));

TEST_F(AsiTest, SlotAnswersItsBufferAndStatus) {
  void *Rx = Open(ZEP_ST_RX0);
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Errors();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Errors();
  void *Slot = nullptr;
  // The transmit slot is handed back without being filled: this test needs only one frame to
  // arrive on the receiver, not its content.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << Errors();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  SimControl_NS::AdvanceClockFrames(1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << Errors();
  uint8_t *pBuffer = nullptr;
  uint32_t Size_UL = 0;
  // Buffer type 1 is itself refused on the next line, so this answer shows that the missing size
  // pointer is reported ahead of the bad type.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetSlotBuffer(Slot, 1, &pBuffer, nullptr));
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetSlotBuffer(Slot, 1, &pBuffer, &Size_UL));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_ASI_BT_TS, &pBuffer, &Size_UL));
  // No size is set in this test; 3008 is 16 packets of 188 bytes.
  EXPECT_EQ(3008u, Size_UL);
  void *pStatus = nullptr;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotStatus(Slot, &pStatus));
  ASSERT_NE(nullptr, pStatus);
  // The status comes back as an untyped pointer, so the record's own Size_UL is checked along with
  // its content.
  EXPECT_EQ(8u, static_cast<ZEP_ASI_SLOTSTATUS *>(pStatus)->Size_UL);
  EXPECT_EQ(0x5Au, static_cast<ZEP_ASI_SLOTSTATUS *>(pStatus)->Status_UL);
  uint32_t Index_UL = 0, Count_UL = 0;
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, ZEP_GetSlotSubframeIndex(Slot, &Index_UL, &Count_UL));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  ZEP_CloseStreamHandle(Tx);
  ZEP_CloseStreamHandle(Rx);
}

TEST_F(AsiTest, BufferMustHoldWholePacketsAtTheFirstStart) {
  struct Case {
    uint32_t PacketType_UL, Size_UL, RxTimestamp_UL, Expected_UL;
  };
  // A receive timestamp adds 8 bytes to each unit. 3008 is 16 * 188, but leaves 68 over in units
  // of 196 and 152 over in packets of 204. Raw data counts single bytes, so 1001 fits until the
  // timestamp makes units of 9, which leave 2 over; 999 is 111 * 9.
  const Case CASES[] = {
      {ZEP_ASI_PKT_188, 3008, 0, ZEPERR_NOERROR},
      {ZEP_ASI_PKT_188, 3008, 1, ZEPERR_BADCONFIG}, // 196-byte packets
      {ZEP_ASI_PKT_204, 3008, 0, ZEPERR_BADCONFIG},
      {ZEP_ASI_PKT_RAW, 1001, 0, ZEPERR_NOERROR},
      {ZEP_ASI_PKT_RAW, 1001, 1, ZEPERR_BADCONFIG},
      {ZEP_ASI_PKT_RAW, 999, 1, ZEPERR_NOERROR}, // 9-byte units
  };
  for (const Case &C : CASES) {
    SCOPED_TRACE(C.Size_UL);
    // Every row opens its own stream and closes it whatever the start answered, so each start is
    // the first of its stream and RX0 is free for the next row.
    void *Rx = Open(ZEP_ST_RX0);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_ASI_SP_PACKET_TYPE, C.PacketType_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_ASI_SP_BUFFER_SIZE, C.Size_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_ASI_SP_RX_TIMESTAMP, C.RxTimestamp_UL));
    // The property calls above accept even the combinations that do not fit; only the start weighs
    // type, size and timestamp together.
    EXPECT_EQ(C.Expected_UL, ZEP_StartStream(Rx));
    if (C.Expected_UL != ZEPERR_NOERROR) {
      EXPECT_NE(std::string::npos, Errors().find("Invalid buffer size"));
    }
    ZEP_CloseStreamHandle(Rx);
  }
}

} // namespace
