#pragma once
// The slot of a board stream and the base of the family slot kinds. Adds the
// link to its stream and the slot-level queries the exported slot calls
// answer; the board's platform gives most answers.
//
// Contract for a slot kind: GetSlotBuffer (the buffer of a public buffer
// type) and ValidateBufferType; kinds with a status record, sub-frames or
// ancillary lines override those queries.
//
// Thread class: used under its stream's mutex, read by the application
// between lock and unlock.

#include "core/Slot/DmaSlot.h"

class CBrdStream;

class CBrdSlot : public CDmaSlot {
public:
  CBrdSlot(CBrdStream *pStream, uint32_t Index_UL);
  ~CBrdSlot() override;

  static CBrdSlot *ValidateHandle(void *Handle) {
    return Trelvane::Api::ValidateTaggedHandle<CBrdSlot>(Handle, Trelvane::Api::BRD_SLOT_HANDLE);
  }

  CStream *GetStream() override;
  CBrdStream *GetBrdStream() const { return mpStream; }
  uint32_t GetSlotStatus(void **ppStatus) override;
  uint32_t GetSlotSystemTime(int64_t *pTime_LL) override;
  uint32_t GetSlotHardwareTimeStamp(int64_t *pStamp_LL, uint32_t *pFrequency_UL) override;
  uint32_t GetSlotSubframeIndex(uint32_t *pIndex_UL, uint32_t *pCount_UL) override;
  uint32_t GetSlotParity(int *pParity_i) override;
  uint32_t GetSlotANCLineInterval(uint32_t *, uint32_t *) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t GetMaxBufferFilling(uint32_t DataType_UL, uint32_t *pMax_UL);

  virtual bool ValidateBufferType(uint32_t BufferType_UL) = 0;
  // The data type carrying a public buffer type of the stream's kind.
  virtual uint32_t GetBufferQueueDataType(uint32_t BufferType_UL, uint32_t *pDataType_UL);

private:
  CBrdStream *mpStream;
};
