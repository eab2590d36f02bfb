#pragma once
// The QuarlF playout and capture tests' card and streams: one card of two
// devices behind its switch opened as a board, an SDI stream opened on an
// interface and standard, and frames played with every 32-bit word marked
// by frame and position, so that a capture shows which frame came back and
// that it came back whole.

#include "ZephrinHD.h"
#include "platforms/QuarlF/QuarlFTestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace QuarlFStreams_NS {

// Word i of frame n of a series (Series_UL tells the tests apart).
constexpr uint32_t MarkedWord(uint32_t Series_UL, uint32_t n, uint32_t i) {
  return (n + Series_UL) * 0x01000000u + i;
}

inline void *OpenSdiStream(void *Board, uint32_t Type_UL, uint32_t Mode_UL, uint32_t Interface_UL,
                           uint32_t Std_UL) {
  void *Stream = nullptr;
  int32_t Lock_i = -1;
  EXPECT_EQ(ZEPERR_NOERROR,
            ZEP_OpenStreamHandle(Board, static_cast<ZEP_STREAMTYPE>(Type_UL), Mode_UL, &Lock_i, &Stream, nullptr));
  if (Stream == nullptr)
    return nullptr;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, Interface_UL));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, Std_UL));
  return Stream;
}

// Locks the next transmit slot and marks its video; the slot stays locked.
inline void *LockMarkedSlot(void *Tx, uint32_t Series_UL, uint32_t n) {
  void *Slot = nullptr;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot));
  uint8_t *pVideo_UB = nullptr;
  uint32_t Size_UL = 0;
  if (Slot == nullptr || ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Size_UL) != ZEPERR_NOERROR) {
    ADD_FAILURE() << "no video buffer for frame " << n;
    return Slot;
  }
  for (uint32_t i = 0; i < Size_UL / 4; ++i) {
    const uint32_t Word_UL = MarkedWord(Series_UL, n, i);
    std::memcpy(pVideo_UB + 4 * i, &Word_UL, 4);
  }
  return Slot;
}

} // namespace QuarlFStreams_NS

// One card of two devices (four receivers and four transmitters each)
// behind its switch, opened as board 0; with Uhd_B its devices offer 4K;
// without Genlock_B they have no genlock circuit (capability A bits 0 and 1
// clear), so the board makes no genlock components.
class QuarlFCardTest : public QuarlFBoardTest {
protected:
  void OpenCard(bool Uhd_B = false, bool Genlock_B = true) {
    ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100:rx=4:tx=4,quarlf:model=100:rx=4:tx=4,mbs", 2));
    ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
    uint32_t CapabilitiesA_UL = SimQuarlF_NS::CAPABILITIES_A | (Uhd_B ? 1u << 8 : 0u);
    if (!Genlock_B)
      CapabilitiesA_UL &= ~3u;
    for (uint32_t k = 0; k < 2; ++k)
      ASSERT_TRUE(PokeProperty(Node(k), QUARLF_PROP_CAPABILITIES_A, CapabilitiesA_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  }
};
