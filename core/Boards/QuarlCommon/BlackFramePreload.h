#pragma once
// A hardware-processed transmit stream of the first-family SDI boards starts
// from black: the newest on-board frames of its delay line get a black
// picture and empty ANC playlists before the channel starts.

#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

#include <cstdint>
#include <functional>

namespace QuarlBlackFrame_NS {

// On-board kinds of one frame, as the boards' address rules number them.
enum KIND : uint32_t { KIND_VIDEO = 0, KIND_ANC_Y = 1, KIND_ANC_C = 2 };

// The board address of one kind of on-board buffer Buffer_UL.
using ADDRESS = std::function<uint32_t(uint32_t Kind_UL, uint32_t Buffer_UL)>;

// A DMA buffer of Bytes_UL bytes of the given type holding a black picture
// of the packing; null, with the line "Unable to allocate memory" and
// ZEPERR_NOTENOUGHRESOURCE in *pError_UL, when none can be had (none for 0
// bytes). The caller destroys the buffer.
IDMABuffer *BlackPicture(CStreamDrvIF &DrvIF, uint32_t Bytes_UL, IDMABuffer::TYPE Type_E, uint32_t Packing_UL,
                         uint32_t *pError_UL);

// Writes Frames_UL frames (at most NewestBuffer_UL + 1) into on-board buffers
// NewestBuffer_UL, NewestBuffer_UL - 1, ...: first the black pictures, then
// the empty C ANC playlists and, unless the standard is SD, the Y ANC ones.
// Stops at the first failed transfer; the event and the buffer are always
// released.
uint32_t Preload(CStreamDrvIF &DrvIF, uint32_t Std_UL, uint32_t Packing_UL, uint32_t Frames_UL,
                 uint32_t NewestBuffer_UL, const ADDRESS &Address);

} // namespace QuarlBlackFrame_NS
