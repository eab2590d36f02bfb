#pragma once
// Buffer sizes, line counts and ancillary-data room of a public video
// standard (_ZEP_VIDEOSTANDARD, taken at divisor 1) in a buffer packing
// (_ZEP_BUFFERPACKING). Sizes are 0 for a standard above 54 or a packing
// above 33. Pure functions.

#include <cstdint>

uint32_t GetVideoSize(int Raw_B, uint32_t VideoStd_UL, uint32_t Packing_UL, int Frame_B, int FirstField_B);
uint32_t GetLineSize(int Raw_B, uint32_t VideoStd_UL, uint32_t Packing_UL);
uint32_t GetLineNb(int Total_B, uint32_t VideoStd_UL, uint32_t Packing_UL, int Frame_B, int FirstField_B);
bool IsLinePaddingAvailable(uint32_t VideoStd_UL, uint32_t Packing_UL);
uint32_t GetAncSize(uint32_t VideoStd_UL);
// Bytes of one low-latency sub-frame (_ZEP_LOWLATENCY_MODE); 0 for a
// sub-frame beyond the mode's count.
uint32_t GetSubFrameVideoSize(int Anc_B, uint32_t VideoStd_UL, uint32_t Packing_UL, uint32_t Mode_UL,
                              uint32_t Subframe_UL);
bool IsLineValid(int Line_i, uint32_t VideoStd_UL, int Frame_B, int FirstField_B, int Alternate_B);
bool BlankingLine(uint32_t VideoStd_UL, int Line_i);
// Ancillary sample words of a line; -1 where the standard has none to tell.
int AncLineSize(uint32_t VideoStd_UL, int Line_i, int Horizontal_B, int Alternate_B);
