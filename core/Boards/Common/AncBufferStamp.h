#pragma once
// The trailer of an SDI slot's ANC buffer handed to the application, as the
// SDI boards of both families write it (QuarlA, QuarlC, QuarlMa, BrennB).

#include <cstdint>

class CBrdSdiSlot;

namespace AncBufferStamp_NS {

// An ANC buffer handed to the application: its first word the bytes handed
// out, and behind them (at byte 4 when none) the playlist code Code_UL and
// the stream's standard, which the application check reads back. A buffer
// to send keeps TrailerBytes_UL of its room for them, out of the
// playlist's reach (*pSize_UL shrinks by them); a received playlist is
// handed out whole, so that it passes the check as the board wrote it.
// Nothing is written past the buffer: without the room nothing is written.
void StampAncBuffer(CBrdSdiSlot &Slot_X, uint32_t DataType_UL, uint8_t *pBuffer_UB, uint32_t *pSize_UL,
                    uint32_t Code_UL, uint32_t TrailerBytes_UL);

} // namespace AncBufferStamp_NS
