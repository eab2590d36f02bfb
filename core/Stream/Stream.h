#pragma once
// Root of every stream object: a stream handle is the address of one. The
// exported calls validate a handle with ValidateHandle and then call these
// operations, which every stream kind answers.

#include "core/Api/TaggedHandleCache.h"

#include <cstdint>

class CStream : public Trelvane::Api::CHandleTag {
public:
  // pHolder: the gate of the board that holds the stream.
  explicit CStream(Trelvane::Api::CEntryGate *pHolder = nullptr)
      : CHandleTag(Trelvane::Api::HANDLE_TAG_STREAM, pHolder) {}
  ~CStream() override = default;

  // The stream behind a handle, or null.
  static CStream *ValidateHandle(void *Handle) {
    return Trelvane::Api::ValidateTaggedHandleCached<CStream>(Handle, Trelvane::Api::STREAM_HANDLE);
  }

  virtual uint32_t SetStreamProperty(uint32_t Property_UL, uint32_t Value_UL) = 0;
  virtual uint32_t GetStreamProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) = 0;
  virtual uint32_t StartStream() = 0;
  virtual uint32_t StopStream() = 0;
  virtual uint32_t LockSlot(class CSlot **ppSlot) = 0;
  virtual uint32_t UnlockSlot(class CSlot *pSlot) = 0;
  virtual uint32_t GetProcMode() = 0;
  virtual void *GetUserData() = 0;
  virtual void SetUserData(void *pData) = 0;
  virtual uint32_t GetStreamType() = 0;
  virtual uint32_t AllocateBufferGpuExt(int Enable_i) = 0;
  virtual uint32_t GetSlotBuffer(uint32_t SlotIndex_UL, uint32_t BufferType_UL, uint8_t **ppBuffer,
                                 uint32_t *pSize_UL) = 0;
  virtual uint32_t GetDebugStreamInformation(char *pText_c, uint32_t *pSize_UL) = 0;
};
