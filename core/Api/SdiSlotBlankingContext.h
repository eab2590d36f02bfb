#pragma once
// What the timecode and HDR calls of a slot gather before they work on its
// blanking data: the store, and the stream's standard, links, field mode,
// VBI width and the slot's parity. The stream settings are read through the
// exported calls, so each read is a framed call of its own.

#include "core/Api/ZephrinHD_Internal.h"

#include <cstdint>

struct SDI_SLOT_BLANKING_CONTEXT {
  IBlankingData *pBlankingData_O = nullptr;
  void *StreamHandle = nullptr;
  uint32_t Standard_UL = 0;
  uint32_t Interface_UL = 0;
  uint32_t StreamType_UL = 0;
  uint32_t ProcMode_UL = 0;
  int ThreeG_B = 0;   // 3G level B, or 3G over two HD links
  int TenBits_B = 0;  // 10-bit VBI lines
  int FieldMode_B = 0;
  int Parity_i = 0;   // the slot's parity in field mode, else 0
};

// Looks the slot, its store and its stream up; on failure the result with
// "Invalid slot handle" in the error text. Extraction (Extract_B) hands on
// the segmented-frame standard that a dual-link interface carries.
uint32_t GatherSdiSlotBlankingContext(void *SlotHandle, bool Extract_B, SDI_SLOT_BLANKING_CONTEXT *pCtx_X);
