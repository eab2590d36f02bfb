// The internal slot lookup from a legacy slot record.

#include "stream/StreamTestFixture.h"

#include "core/Api/ZephrinHD_Internal.h"

#include <cstddef>
#include <string>

TEST_F(StreamTest, SlotHandleFromALegacySlotRecord) {
  Unwire();
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Trelvane::Dbg::GetErrorMessage();
  SimControl_NS::AdvanceClockFrames(1);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << Trelvane::Dbg::GetErrorMessage();
  Trelvane::Dbg::ClearErrorMessage();

  ZEP_LEGACY_SLOT Record_X = {};
  Record_X.SlotIndex_UL = ZEPI_GetBufId(Slot);
  Record_X.SlotID_UL = 0xDEAD; // only the index is read
  EXPECT_EQ(Slot, ZEPI_GetSlotHandle(Rx, &Record_X));
  // A copy of the record names the same slot.
  ZEP_LEGACY_SLOT Copy_X = Record_X;
  EXPECT_EQ(Slot, ZEPI_GetSlotHandle(Rx, &Copy_X));

  // Slots are numbered 0 to depth - 1: the depth itself names none.
  uint32_t Depth_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, &Depth_UL));
  ASSERT_GT(Depth_UL, 0u);
  ZEP_LEGACY_SLOT Last_X = {};
  Last_X.SlotIndex_UL = Depth_UL - 1;
  EXPECT_NE(nullptr, ZEPI_GetSlotHandle(Rx, &Last_X));
  ZEP_LEGACY_SLOT NoSlot_X = {};
  for (uint32_t Index_UL : {Depth_UL, 1000u, 0xFFFFFFFFu}) {
    NoSlot_X.SlotIndex_UL = Index_UL;
    EXPECT_EQ(nullptr, ZEPI_GetSlotHandle(Rx, &NoSlot_X)) << Index_UL;
  }
  EXPECT_EQ(nullptr, ZEPI_GetSlotHandle(Board(), &Record_X));
  EXPECT_EQ(nullptr, ZEPI_GetSlotHandle(Slot, &Record_X));
  EXPECT_EQ(nullptr, ZEPI_GetSlotHandle(Rx, nullptr));
  EXPECT_EQ(std::string(), std::string(Trelvane::Dbg::GetErrorMessage()));

  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The record is laid out for applications: natural alignment, address last.
static_assert(offsetof(ZEP_LEGACY_SLOT, SlotIndex_UL) == 8, "legacy slot record layout");
static_assert(offsetof(ZEP_LEGACY_SLOT, BufferSize_UL) == 16, "legacy slot record layout");
static_assert(offsetof(ZEP_LEGACY_SLOT, pBuffer_UB) == (sizeof(void *) == 8 ? 24 : 20), "legacy slot record layout");
