#pragma once
// The slot behind every SDI slot handle: one buffer set of an SDI stream.
// Validates and returns the SDI buffers of the slot (by the stream's mode,
// coupling, interface and standard), keeps the slot's status record that the
// board fills at each reset, and answers field parity and sub-frame index.
//
// Thread class: used on the application's thread between lock and unlock;
// no lock of its own.

#include "core/Sdi/SdiBrdRecords.h"
#include "core/Slot/BrdSlot.h"

#include <cstdint>

class CBrdSdiStream;
class ISdiBrd;

class CBrdSdiSlot : public CBrdSlot {
public:
  enum : uint32_t { LAST_BUFFER_TYPE = 75, STATUS_RECORD_SIZE = 36 };

  CBrdSdiSlot(CBrdSdiStream *pStream, uint32_t Index_UL);
  ~CBrdSdiSlot() override;

  // The handle when it names an SDI slot, else null.
  static CBrdSdiSlot *ValidateHandle(void *Handle) {
    return Trelvane::Api::ValidateTaggedHandle<CBrdSdiSlot>(Handle, Trelvane::Api::SDI_SLOT_HANDLE);
  }
  CBrdSdiStream *GetSdiStream() const { return mpSdiStream; }
  ISdiBrd *GetSdiBrd() const;

  uint32_t GetSlotBuffer(uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL) override;
  uint32_t GetSlotStatus(void **ppStatus) override;
  uint32_t GetSlotParity(int *pParity_i) override;
  uint32_t GetSlotSubframeIndex(uint32_t *pIndex_UL, uint32_t *pCount_UL) override;
  uint32_t ResetSlot(uint32_t Subframe_UL) override;
  bool ValidateBufferType(uint32_t BufferType_UL) override;
  // The buffer type's data-type bit is not muted on the stream.
  bool ValidBufferTypeAndMutedDataMask(uint32_t BufferType_UL);

private:
  // The stream carries 3G over two HD links.
  bool Is3GOver2HDLinks();

  CBrdSdiStream *mpSdiStream;
  SDI_SLOTSTATUS_RECORD mStatus_X{};
};
