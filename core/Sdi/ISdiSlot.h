#pragma once
// The SDI calls of a slot that the slot calls reach through its handle: the
// CRC line errors and the VBI lines of the slot.

#include "core/Api/ZephrinHD_Internal.h"

#include <cstdint>

class ISdiSlot {
public:
  virtual ~ISdiSlot() = default;
  virtual uint32_t GetSlotNbCrcLineErrors(uint32_t *pCount_UL) = 0;
  virtual uint32_t SlotVbiGetLine(int Line, ZEP_SAMPLETYPE SampleType, unsigned char **ppBuffer, unsigned *pSize) = 0;
  virtual uint32_t SlotVbiInsertLine(int Line, ZEP_SAMPLETYPE SampleType, unsigned char *pBuffer, unsigned Size) = 0;
  virtual uint32_t SlotVbiRemoveLine(int Line, ZEP_SAMPLETYPE SampleType) = 0;
};
