#pragma once
// What the SDI boards of the first family and the SDI-over-IP board compute
// the same way around their channels: the data-type selection of a receive
// channel from the SDI data mask, the slot sizes of a transmit set from the
// queue description, and a slot's LTC. Pure functions; no lock.

#include "ZephrinHD.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstdint>

namespace SdiChannelHelpers_NS {

// The selection of an SDI data mask (3 video, 5 ANC, 0x21 thumbnails,
// RawSelection_UL raw). Switching on takes a kind when any of its link bits
// is set; switching off only when the mask holds it for every one of the
// stream's Links_UL physical links.
uint32_t RxEnableSelection(uint32_t Mask_UL, uint32_t RawSelection_UL);
uint32_t RxDisableSelection(uint32_t Mask_UL, uint32_t Links_UL, uint32_t RawSelection_UL);

// The queue's 56 sizes and transfer word into a transmit set's record; in
// half-frame mode the half of Field_UL (1: the second) replaces the video
// sizes and the transfer word. The user parameters hold the half-frame
// video sizes at 5 and 6 and the transfer words at 7 and 8; the record's
// transfer word is its driver word 8.
void UpdateTxBufferInfo(SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X,
                        const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pQueue_X, bool HalfFrame_B, uint32_t Field_UL);

// The LTC of a slot: driver words 5 and 6 (bits 32-63 and 0-31 of the
// codeword), word 7 its status (bit 0 valid, bits 1-2 the rate); 50 when
// not valid.
uint32_t SlotTimeCode(const SkelDrvProtocol_NS::_BUFFER_INFO &Info_X, ZEP_TIMECODE *pTimeCode_X);

// Bytes of a number of pixels in a packing; all ones when not representable.
uint32_t PackingBytes(uint32_t Packing_UL, uint32_t Pixels_UL);

// The pixels a transmit channel adds to each line of Width_UL active pixels
// (Lines_UL lines): with field merge and an alignment of 0, 64 or 128, up to
// the next 64 bytes when a line is not a multiple of 64 bytes; without, with
// an alignment, up to the next multiple of it when a line is not a multiple
// of 8 bytes. A width that makes no whole pixel group is always padded.
// Whether an HDMI monitoring source names physical transmitter Tx_UL (TX 0
// to 3), which the HDMI output then follows.
bool HdmiFollowsTx(uint32_t Tx_UL, uint32_t HdmiSource_UL);

uint32_t TxLinePaddingPixels(uint32_t Packing_UL, uint32_t Width_UL, uint32_t Lines_UL, bool FieldMerge_B,
                             uint32_t Alignment_UL);

} // namespace SdiChannelHelpers_NS
