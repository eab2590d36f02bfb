#pragma once
// The text dump of a board's shared board part, and the copy of a debug text
// into a caller's buffer.

#include "ZephrinHD.h"
#include "core/Board/BoardSharedInfo.h"

#include <string>

namespace BoardSharedInfo_NS {

// One "mpBoardSharedInfo_X-><field> = <value>" line per field. The per-channel
// entries are listed up to the physical channel counts, bounded by the
// arrays: the counts come from the shared block.
std::string DumpBoardSharedInfo(const BOARD_SHAREDINFO &Info);

// Copies Text with its terminating zero when it is shorter than *pSize_UL;
// otherwise stores the size it needs (length + 1) in *pSize_UL and returns
// ZEPERR_BADSIZE. A null buffer or size pointer gives
// ZEPERR_INVALIDPOINTER, with nothing written.
unsigned int CopyDebugText(const std::string &Text, char *pBuffer_c, unsigned int *pSize_UL);

} // namespace BoardSharedInfo_NS
