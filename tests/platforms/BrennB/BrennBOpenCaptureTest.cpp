// A simulated BrennB through the public calls: the board opens and reads what
// it is, frames played out come back intact through the loopback, the
// receivers report what they carry, and the board-level services answer.

#include "platforms/BrennB/BrennBTestFixture.h"

#include "sim/models/BrennB/SimBrennB.h"

#include <cstring>

using namespace CBrennBDrvIF_NS;

namespace {

uint32_t PlayedWord(uint32_t Frame_UL, uint32_t i) { return Frame_UL * 0x01000193u ^ (i * 2654435761u); }

} // namespace

TEST_F(BrennBTest, OpensAndReadsWhatTheBoardIs) {
  ASSERT_NO_FATAL_FAILURE(UseBrennB("brennb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  EXPECT_STREQ("ZephrinHD board type 3", ZEP_GetBoardModel(0));
  EXPECT_EQ(uint32_t(ZEP_BOARDTYPE_ZENTO_SDI), Property(ZEP_CORE_BP_BOARD_TYPE));
  EXPECT_EQ(SimBrennB_NS::FPGA_VERSION, Property(ZEP_CORE_BP_FIRMWARE_FPGA_VERSION));
  EXPECT_EQ(4u, Property(ZEP_CORE_BP_NB_RXCHANNELS));
  EXPECT_EQ(4u, Property(ZEP_CORE_BP_NB_TXCHANNELS));
  EXPECT_EQ(49u, Property(ZEP_CORE_BP_TEMPERATURE));
  // Feature word B: one genlock circuit (bit 1), no second (bit 25).
  EXPECT_EQ(1u, Capability(ZEP_CORE_BOARD_CAP_GENLOCK));
  EXPECT_EQ(0u, Capability(ZEP_CORE_BOARD_CAP_HDMI_MONITORING));
  // Status register: two lanes of generation 2.
  EXPECT_EQ(2u, Property(ZEP_CORE_BP_NBOF_LANE));
}

TEST_F(BrennBTest, PlayoutComesBackIntactThroughTheLoopback) {
  ASSERT_NO_FATAL_FAILURE(UseBrennB("brennb:loopback=1"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  void *Rx = OpenStream(ZEP_ST_RX0);
  void *Tx = OpenStream(ZEP_ST_TX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_NE(nullptr, Tx);
  for (void *Stream : {Rx, Tx})
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 2));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  constexpr uint32_t FRAMES = 4;
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
    uint8_t *pVideo_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Size_UL)) << ErrorText();
    ASSERT_EQ(1920u * 1080 * 2, Size_UL);
    for (uint32_t i = 0; i < Size_UL / 4; ++i) {
      const uint32_t Word_UL = PlayedWord(n, i);
      std::memcpy(pVideo_UB + 4 * i, &Word_UL, 4);
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  // Both channels run once the preload is in: RX 0 with bits 1 and 3 of its enable nibble, TX 0
  // with bits 0, 1 and 3, the TX command enabled (bit 0) with bit 31.
  EXPECT_EQ(0xAu, Shadow(BRENNB_SHADOW_RX_ENABLE) & 0xF);
  EXPECT_EQ(0xBu, Shadow(BRENNB_SHADOW_TX_ENABLE) & 0xF);
  EXPECT_EQ(0x80000001u, Shadow(19) & 0x80000001u);
  // 1080i50: 25 frames a second on both channels.
  SimControl_NS::AdvanceClockNs(40000000ull * (FRAMES + 1));
  int64_t pTicks_LL[FRAMES] = {};
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
    uint8_t *pVideo_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Size_UL)) << ErrorText();
    ASSERT_EQ(1920u * 1080 * 2, Size_UL);
    for (uint32_t i = 0; i < Size_UL / 4; ++i) {
      uint32_t Word_UL = 0;
      std::memcpy(&Word_UL, pVideo_UB + 4 * i, 4);
      ASSERT_EQ(PlayedWord(n, i), Word_UL) << "frame " << n << " word " << i;
    }
    uint32_t Frequency_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotHardwareTimestamp(Slot, &pTicks_LL[n], &Frequency_UL)) << ErrorText();
    EXPECT_EQ(27000000u, Frequency_UL);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  // One 25 Hz frame of 27 MHz ticks between consecutive slots.
  for (uint32_t n = 1; n < FRAMES; ++n)
    EXPECT_EQ(1080000, pTicks_LL[n] - pTicks_LL[n - 1]);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  // The stops return every channel register to 0.
  EXPECT_EQ(0u, Shadow(BRENNB_SHADOW_RX_ENABLE) & 0xF);
  EXPECT_EQ(0u, Shadow(BRENNB_SHADOW_TX_ENABLE) & 0xF);
  for (uint32_t Index_UL : {7u, 11u, 19u, 23u, 27u})
    EXPECT_EQ(0u, Shadow(Index_UL)) << Index_UL;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}
