#pragma once
// The captured VBI line table of an SDI receiver on the first family's
// boards and the SDI-over-IP board: 64 entries, each a line number (11
// bits) and the line's two flags at 0x800 and 0x1000, 0x7FF for an unused
// entry. The platforms give where an entry goes and which flag a board
// reads first; the steps, limits and texts are the same everywhere.
// Thread class: any; takes board mutex 1 for the writes.

#include "core/Board/Board.h"
#include "core/Sdi/SdiBrdRecords.h"

#include <cstdint>
#include <functional>

namespace CapturedVbiLines_NS {

constexpr uint32_t MAX_LINES = 64;

// Which flag of a line record the board reads at 0x800 (the other at 0x1000).
enum FLAG_ORDER { FLAG1_AT_0X800, FLAG0_AT_0X800 };

// The table entry of a line.
uint32_t Entry(const SDI_VBILINE &Line_X, FLAG_ORDER Order_E);

// Programs a receiver's table under board mutex 1: Count_UL lines, then
// 0x7FF up to 64, each entry handed to Write_X with its index. More than 64
// lines give ZEPERR_BADARG and "Impossible to capture %d VBI lines
// (max=%d)"; a receiver that is not Ready_B (no driver interface, no such
// channel) or a missing list with lines gives ZEPERR_INVALIDPOINTER, the
// mutex not taken ZEPERR_OPERATIONFAILED; nothing is written then.
uint32_t Configure(CBoard &Board_X, bool Ready_B, const SDI_VBILINE *pLines_X, uint32_t Count_UL, FLAG_ORDER Order_E,
                   const std::function<void(uint32_t Index_UL, uint32_t Entry_UL)> &Write_X);

} // namespace CapturedVbiLines_NS
