// Exported ancillary-packet calls of a slot: the slot's ancillary-data
// access object does the work.

#include "core/Api/ApiFrame.h"
#include "core/Ip/Ip2110Stream.h"
#include "core/Sdi/BrdSdiSlot.h"

// The calls' lines name their module without its extension.
#undef ZEP_SRCFILE
// Set after the includes: a macro expands where it is used, so the calls below take this name
// whatever a header defined before.
#define ZEP_SRCFILE "ZephrinHD_Anc"

namespace {

// The access object of a slot that has one; null with the call's message.
CAncBrdSlot *GetAncSlot(void *SlotHandle, const char *pMessage_c) {
  // The SDI slot class is asked first, then the IP 2110 one. What comes back is the address of an
  // object the slot hands out by reference, so nothing here frees it.
  if (CBrdSdiSlot *pSlot = CBrdSdiSlot::ValidateHandle(SlotHandle))
    return &pSlot->GetAncBrdSlot();
  if (CIp2110Slot *pSlot = CIp2110Slot::ValidateHandle(SlotHandle))
    return &pSlot->GetAncBrdSlot();
  // Reached only when neither class accepts the handle. The text goes through "%s", so a percent
  // sign in it would not be read as a format.
  ZEP_ERROR("%s", pMessage_c);
  return nullptr;
}

// Operation runs only with an access object found, so the lambdas below take a reference and need
// no null test. Its result is returned unchanged.
template <class Op> uint32_t OnAncSlot(void *SlotHandle, const char *pMessage_c, Op Operation) {
  CAncBrdSlot *pAnc = GetAncSlot(SlotHandle, pMessage_c);
  return pAnc ? Operation(*pAnc) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
}

// Four of the five calls use this text with its capital S; ZEP_SlotAncGetPacket passes its own,
// spelled "slot".
const char INVALID_SLOT[] = "Invalid Slot handle";

} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_SlotAncGetNbPackets(void *SlotHandle, int32_t LineNumber, ZEP_SAMPLETYPE AncStream,
                                 int32_t *pNbAncPackets) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotAncGetNbPackets, Result_UL, (SlotHandle, LineNumber, AncStream, pNbAncPackets),
                      (pNbAncPackets))
  Result_UL = OnAncSlot(SlotHandle, INVALID_SLOT, [&](CAncBrdSlot &A) {
    // Only the slot handle is checked in this layer; line, stream and a possibly null count
    // pointer reach the access object as given.
    return A.SlotAncGetNbPackets(LineNumber, AncStream, pNbAncPackets);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SlotAncGetPacket(void *SlotHandle, int32_t LineNumber, ZEP_SAMPLETYPE AncStream, int32_t PacketIndex,
                              ZEP_ANCPACKET **ppAncPacket) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotAncGetPacket, Result_UL, (SlotHandle, LineNumber, AncStream, PacketIndex, ppAncPacket),
                      (ppAncPacket))
  Result_UL = OnAncSlot(SlotHandle, "Invalid slot handle", [&](CAncBrdSlot &A) {
    return A.SlotAncGetPacket(LineNumber, AncStream, PacketIndex, ppAncPacket);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// DataCount is eight bits wide, so a caller's 256 arrives as 0 and 300 as 44.
uint32_t ZEP_SlotAncAllocatePacket(void *SlotHandle, uint8_t DataCount, ZEP_ANCPACKET **ppAncPacket) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotAncAllocatePacket, Result_UL, (SlotHandle, DataCount, ppAncPacket), (ppAncPacket))
  Result_UL = OnAncSlot(SlotHandle, INVALID_SLOT,
                        [&](CAncBrdSlot &A) { return A.SlotAncAllocatePacket(DataCount, ppAncPacket); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SlotAncInsertPacket(void *SlotHandle, int32_t LineNumber, ZEP_SAMPLETYPE AncStream, int32_t PacketIndex,
                                 ZEP_ANCPACKET *pAncPacket) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // The last list is empty because the packet is handed in; the calls that answer through a
  // pointer name that pointer there.
  ZEP_API_FRAME_BEGIN(ZEP_SlotAncInsertPacket, Result_UL, (SlotHandle, LineNumber, AncStream, PacketIndex, pAncPacket),
                      ())
  Result_UL = OnAncSlot(SlotHandle, INVALID_SLOT, [&](CAncBrdSlot &A) {
    return A.SlotAncInsertPacket(LineNumber, AncStream, PacketIndex, pAncPacket);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SlotAncRemovePacket(void *SlotHandle, int32_t LineNumber, ZEP_SAMPLETYPE AncStream, int32_t PacketIndex,
                                 int32_t InHANC) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotAncRemovePacket, Result_UL, (SlotHandle, LineNumber, AncStream, PacketIndex, InHANC), ())
  Result_UL = OnAncSlot(SlotHandle, INVALID_SLOT, [&](CAncBrdSlot &A) {
    // InHANC is passed as the integer it is, not reduced to 0 or 1.
    return A.SlotAncRemovePacket(LineNumber, AncStream, PacketIndex, InHANC);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

ZEP_EXTERN_C_END
