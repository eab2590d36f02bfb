#pragma once
// Buffers the driver can transfer into or out of: a driver common buffer
// mapped into the process, or user-space memory registered with the driver.
// Created and destroyed by the driver client (CSkelDrvIF::CreateDMABuffer,
// DestroyDMABuffer), which must outlive them.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstddef>
#include <cstdint>

// A driver event as the library holds it.
struct DRVEVENT {
  uint64_t Handle_ULL = 0;  // 0 when not open
  uint64_t IntMask_ULL = 0; // associated interrupt sources; 0 when none
};

// One allocation of driver common-buffer memory.
struct ALLOC_MEM_DESCR {
  uint32_t Size_UL;
  uint64_t BusAddress_ULL;
  void *pUserAddress;
  uint32_t CommonBufferId_UL; // 0xFFFFFFFF when none
  SkelDrvProtocol_NS::COMMON_BUFFER_DESCR Descr_X;
};
static_assert(sizeof(ALLOC_MEM_DESCR) == 312, "record size");
static_assert(offsetof(ALLOC_MEM_DESCR, BusAddress_ULL) == 8, "record layout");
static_assert(offsetof(ALLOC_MEM_DESCR, CommonBufferId_UL) == 24, "record layout");
static_assert(offsetof(ALLOC_MEM_DESCR, Descr_X) == 28, "record layout");

class IDMABuffer {
public:
  enum TYPE : uint32_t {
    TYPE_USER_DEFAULT = 0, // treated as a user-space buffer
    TYPE_COMMON_BUFFER = 1,
    TYPE_USER_SPACE = 2,
  };
  virtual ~IDMABuffer() = default;
  virtual TYPE GetType() const = 0;
  virtual uint32_t GetSize() const = 0;
  virtual void *GetBuffer() const = 0;
  virtual uint32_t GetDMABufID() const = 0;
  virtual uint32_t GetID() const = 0;
  virtual uint32_t GetDMABufType() const = 0;
};

class CDMABuffer : public IDMABuffer {
public:
  explicit CDMABuffer(TYPE Type_E) : mType_E(Type_E) {}
  TYPE GetType() const override { return mType_E; }
  uint32_t GetDMABufID() const override {
    return SkelDrvProtocol_NS::MakeDmaBufId(GetDMABufType(), GetID());
  }
  // Type number of a pre-allocated pool buffer: 3 + 2 x pool (+1 for side
  // non-zero) for pools 0 to 15, else 0.
  static uint32_t GetTypeFromPool(uint32_t Pool_UL, uint32_t Side_UL);

private:
  TYPE mType_E;
};

class CDMABuf_CBuf : public CDMABuffer {
public:
  explicit CDMABuf_CBuf(const ALLOC_MEM_DESCR &Descr_X)
      : CDMABuffer(TYPE_COMMON_BUFFER), mDescr_X(Descr_X) {}
  uint32_t GetSize() const override { return mDescr_X.Size_UL; }
  void *GetBuffer() const override { return mDescr_X.pUserAddress; }
  uint32_t GetID() const override { return mDescr_X.CommonBufferId_UL; }
  uint32_t GetDMABufType() const override { return SkelDrvProtocol_NS::DMA_BUFFER_KIND_COMMON; }
  ALLOC_MEM_DESCR &Descr() { return mDescr_X; }

private:
  ALLOC_MEM_DESCR mDescr_X;
};

class CDMABuf_USBuf : public CDMABuffer {
public:
  CDMABuf_USBuf(uint32_t Number_UL, uint32_t Size_UL, void *pMemory)
      : CDMABuffer(TYPE_USER_SPACE), mNumber_UL(Number_UL), mSize_UL(Size_UL), mpMemory(pMemory) {}
  uint32_t GetSize() const override { return mSize_UL; }
  void *GetBuffer() const override { return mpMemory; }
  uint32_t GetID() const override { return mNumber_UL; }
  uint32_t GetDMABufType() const override { return SkelDrvProtocol_NS::DMA_BUFFER_KIND_USER; }

private:
  uint32_t mNumber_UL;
  uint32_t mSize_UL;
  void *mpMemory;
};
