#pragma once
// One buffer set of an ASI stream: the transport-stream buffer and the
// slot's status record, both answered by the board's ASI contract.
//
// Thread class: used by the thread that locked it, under its stream's mutex.
// Two threads asking the status of one slot share its one record.

#include "ZephrinHD.h"
#include "core/Slot/BrdSlot.h"

#include <cstdint>

class CAsiStream;
class IAsiBrd;

class CAsiSlot : public CBrdSlot {
public:
  CAsiSlot(CAsiStream *pStream, uint32_t Index_UL);
  ~CAsiSlot() override;

  static CAsiSlot *ValidateHandle(void *Handle);
  CAsiStream *GetAsiStream() const;
  IAsiBrd *GetAsiBrd() const;

  uint32_t GetSlotBuffer(uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL) override;
  // The address of the slot's own record, valid while the slot lives.
  uint32_t GetSlotStatus(void **ppStatus) override;
  uint32_t GetSlotSubframeIndex(uint32_t *, uint32_t *) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t GetSlotANCLineInterval(uint32_t *, uint32_t *) override { return ZEPERR_NOTIMPLEMENTED; }
  bool ValidateBufferType(uint32_t BufferType_UL) override { return BufferType_UL == ZEP_ASI_BT_TS; }

private:
  ZEP_ASI_SLOTSTATUS mStatus_X{};
};
