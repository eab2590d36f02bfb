#pragma once
// One buffer set of a stream: a DMA buffer per data type the stream uses
// (up to 56) and the driver's buffer information record that travels with
// the set through the kernel buffer queue. The first buffer made is the
// master: pushes name the set by its identifier, the others are linked to it.
//
// Thread class: used under its stream's mutex only.

#include "core/Slot/Slot.h"
#include "driver/SkelDrv/DrvIFCommon/DMABuffer.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvProtocol.h"

#include <array>
#include <cstdint>

// One application buffer of a data type (application-buffer mode).
struct DMASLOT_BUFFER_DESCRIPTOR {
  uint8_t *pBuffer_UB;
  uint32_t Rdma_B;
};

class CDmaSlot : public CSlot {
public:
  enum : uint32_t { NB_DATA_TYPES = SkelDrvProtocol_NS::BUFQ_DATA_TYPE_COUNT, NO_BUFFER = 0xFFFFFFFF };

  CDmaSlot(CSkelDrvIF &DrvIF_X, uint32_t Index_UL, Trelvane::Api::CEntryGate *pHolder = nullptr);
  ~CDmaSlot() override;

  static CDmaSlot *ValidateHandle(void *Handle) {
    return Trelvane::Api::ValidateTaggedHandle<CDmaSlot>(Handle, Trelvane::Api::DMA_SLOT_HANDLE);
  }

  uint32_t GetSlotID(uint32_t *pId_UL) override;
  void *GetUserData() override { return mpUserData; }
  void SetUserData(void *pData) override { mpUserData = pData; }
  CStream *GetStream() override { return nullptr; }
  uint32_t GetSlotStatus(void **) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t GetSlotSystemTime(int64_t *) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t GetSlotParity(int *) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t GetSlotTimeCode(uint32_t, ZEP_TIMECODE *) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t GetSlotHardwareTimeStamp(int64_t *, uint32_t *) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t GetSlotSubframeIndex(uint32_t *, uint32_t *) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t GetSlotANCLineInterval(uint32_t *, uint32_t *) override { return ZEPERR_INVALIDHANDLE; }
  // A slot without buffer fillings answers 8 (the board slot has them).
  uint32_t GetBufferFilling(uint32_t, uint32_t *, int *) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t GetMaxBufferFilling(uint32_t, uint32_t *) const override { return ZEPERR_INVALIDHANDLE; }
  uint32_t SetBufferFilling(uint32_t, uint32_t, int) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t SignalBufferFillingFull(uint32_t) override { return ZEPERR_INVALIDHANDLE; }
  // Stores the sub-frame index.
  virtual uint32_t ResetSlot(uint32_t Subframe_UL);

  uint32_t GetBufId() const { return mIndex_UL; }
  uint32_t GetMasterDmaId() const { return mMasterDmaId_UL; }
  uint32_t GetSlotSubframeIndex() const { return mSubframe_UL; }
  SkelDrvProtocol_NS::_BUFFER_INFO &GetBufferInfo() { return mInfo_X; }
  // Address of the buffer of a data type (null for none) and its size (0
  // above 55).
  uint8_t *GetDataType(uint32_t DataType_UL, uint32_t *pSize_UL);
  uint32_t GetDataTypeSize(uint32_t DataType_UL) const {
    return DataType_UL < NB_DATA_TYPES ? mInfo_X.pBufferSize_UL[DataType_UL] : 0;
  }
  IDMABuffer *GetDMABufferByDataType(uint32_t DataType_UL) const;
  void SetPushedFlag(bool Pushed_B) { mPushed_B = Pushed_B; }
  bool GetPushedFlag() const { return mPushed_B; }
  void SetBufferHandle(uint32_t Handle_UL) { mBufferHandle_UL = Handle_UL; }
  uint32_t GetBufferHandle() const { return mBufferHandle_UL; }

  // Makes one buffer per non-zero size (application memory from the
  // descriptors when given) and links them to the first: 0; 41 for a missing
  // application address, 3 when the driver makes no buffer (nothing left).
  uint32_t CreateDmaBuffer(IDMABuffer::TYPE Type_E, const DMASLOT_BUFFER_DESCRIPTOR *pDescriptors_X,
                           const uint32_t *pSizes_UL);
  void DestroyDmaBuffer();

private:
  CSkelDrvIF &mDrvIF_X;
  void *mpUserData = nullptr;
  std::array<IDMABuffer *, NB_DATA_TYPES> mpBuffers_X{};
  SkelDrvProtocol_NS::_BUFFER_INFO mInfo_X{};
  uint32_t mMasterDmaId_UL = NO_BUFFER;
  uint32_t mBufferHandle_UL = NO_BUFFER;
  uint32_t mIndex_UL;
  bool mLibraryAllocated_B = true;
  bool mPushed_B = false;
  uint32_t mSubframe_UL = 0;
};
