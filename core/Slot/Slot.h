#pragma once
// Root of every slot object (one buffer set of a stream): a slot handle is
// the address of one. The signature names the slot family; each level of the
// family is recognised with a mask, so a destroyed slot (signature 0) never
// validates again.

#include "ZephrinHD.h"
#include "core/Api/TaggedHandleCache.h"

#include <cstdint>

class CStream;
class CBrdStream;

class CSlot : public Trelvane::Api::CHandleTag {
public:
  // pHolder: the gate of the stream that holds the slot.
  explicit CSlot(Trelvane::Api::CEntryGate *pHolder = nullptr) : CHandleTag(Trelvane::Api::HANDLE_TAG_SLOT, pHolder) {}
  ~CSlot() override = default;

  static CSlot *ValidateHandle(void *Handle) {
    return Trelvane::Api::ValidateTaggedHandleCached<CSlot>(Handle, Trelvane::Api::SLOT_HANDLE);
  }

  virtual uint32_t GetSlotID(uint32_t *pId_UL) = 0;
  virtual uint32_t GetSlotBuffer(uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL) = 0;
  virtual uint32_t GetSlotStatus(void **ppStatus) = 0;
  virtual uint32_t GetSlotSystemTime(int64_t *pTime_LL) = 0;
  virtual uint32_t GetSlotParity(int *pParity_i) = 0;
  virtual uint32_t GetSlotTimeCode(uint32_t Source_UL, ZEP_TIMECODE *pTimeCode_X) = 0;
  virtual uint32_t GetSlotHardwareTimeStamp(int64_t *pStamp_LL, uint32_t *pFrequency_UL) = 0;
  virtual void *GetUserData() = 0;
  virtual void SetUserData(void *pData) = 0;
  virtual CStream *GetStream() = 0;
  // GetStream when it is a board stream, else null: asked at every slot
  // call, answered by a board slot without a run-time cast.
  virtual CBrdStream *GetBrdStreamOfSlot();
  virtual uint32_t GetSlotSubframeIndex(uint32_t *pIndex_UL, uint32_t *pCount_UL) = 0;
  virtual uint32_t GetSlotANCLineInterval(uint32_t *pFirst_UL, uint32_t *pLast_UL) = 0;
  // Data-block low latency: bytes of a buffer the board filled so far (RX)
  // or the application filled so far (TX).
  virtual uint32_t GetBufferFilling(uint32_t BufferType_UL, uint32_t *pFilling_UL, int *pFull_i) = 0;
  // The size of a data type's buffer: the largest filling it can take.
  virtual uint32_t GetMaxBufferFilling(uint32_t DataType_UL, uint32_t *pMax_UL) const = 0;
  virtual uint32_t SetBufferFilling(uint32_t BufferType_UL, uint32_t Filling_UL, int Last_i) = 0;
  virtual uint32_t SignalBufferFillingFull(uint32_t BufferType_UL) = 0;

  uint32_t GetSignature() const { return GetHandleTag(); }

protected:
  void SetSignature(uint32_t Signature_UL) { SetHandleTag(Signature_UL); }
};
