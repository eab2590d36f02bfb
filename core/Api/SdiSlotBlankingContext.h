#pragma once
// What the timecode and HDR calls of a slot gather before they work on its
// blanking data: the store, and the stream's standard, links, field mode,
// VBI width and the slot's parity. The stream settings are read through the
// exported calls, so each read is a framed call of its own.

#include "core/Api/ZephrinHD_Internal.h"

#include <cstdint>

class CBrdSdiSlot;
class CStream;

struct SDI_SLOT_BLANKING_CONTEXT {
  IBlankingData *pBlankingData_O = nullptr;
  void *StreamHandle = nullptr;
  CStream *pStream_O = nullptr;
  CBrdSdiSlot *pSdiSlot_O = nullptr; // null for a slot of another kind
  uint32_t Standard_UL = 0;
  uint32_t Interface_UL = 0;
  uint32_t StreamType_UL = 0;
  uint32_t ProcMode_UL = 0;
  int ThreeG_B = 0;   // 3G level B, or 3G over two HD links
  int TenBits_B = 0;  // 10-bit VBI lines
  int FieldMode_B = 0;
  int Parity_i = 0;   // the slot's parity in field mode, else 0
};

// Looks the slot, its store and its stream up, reading nothing of the
// stream yet; on failure the result with "Invalid slot handle" in the error
// text.
uint32_t LookUpSdiSlotBlanking(void *SlotHandle, SDI_SLOT_BLANKING_CONTEXT *pCtx_X);

// The timecode calls' reads, in their order: field mode, interface,
// standard, VBI width, packing, stream type and mode, then the parity in
// field mode. Extraction (Extract_B) hands on the segmented-frame standard
// that a dual-link interface carries.
void ReadTimecodeStreamSettings(void *SlotHandle, bool Extract_B, SDI_SLOT_BLANKING_CONTEXT *pCtx_X);

// The HDR metadata calls' reads: interface, standard, packing and stream
// type; embedding then reads the field mode and, in field mode, the parity;
// extraction reads neither and takes the segmented-frame standard of a
// dual-link interface instead.
void ReadHdrStreamSettings(void *SlotHandle, bool Extract_B, SDI_SLOT_BLANKING_CONTEXT *pCtx_X);

// The look-up, then the timecode calls' reads.
uint32_t GatherSdiSlotBlankingContext(void *SlotHandle, bool Extract_B, SDI_SLOT_BLANKING_CONTEXT *pCtx_X);
