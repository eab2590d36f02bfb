#pragma once
// Parity of ancillary-data words (SMPTE 291) and the line windows whose
// ancillary data each low-latency sub-frame carries. Pure functions.

#include <cstdint>

// Entry v: v with bit 8 set to the even parity of its eight bits and bit 9
// to the inverse of bit 8, the 10-bit ancillary word of a data byte.
extern const uint16_t GL_pParityAndNotParityBits[256];

// Sets bit 7 so that the byte has odd parity. Null is ignored.
void GenerateParity(uint8_t *pByte_UB);
bool CheckParity(uint8_t *pByte_UB);
// Turns the low eight bits into a 10-bit ancillary word (bit 8 parity,
// bit 9 its inverse); bits above 7 on entry are dropped. Null is ignored.
void GenerateParity(uint16_t *pWord_UW);
bool CheckParity(uint16_t *pWord_UW);

// The window (low, high] of lines whose ancillary data sub-frame Subframe_UL
// of a low-latency mode (_ZEP_LOWLATENCY_MODE) carries; nothing is written
// for a sub-frame beyond the mode's count, an unknown picture height, a
// mode above 4 or a null pointer.
void ComputeHighAndLowBornForAnc(uint32_t ActiveLines_UL, uint32_t TotalLines_UL, int Progressive_B,
                                 uint32_t Mode_UL, uint32_t Subframe_UL, int Ntsc480Off_B,
                                 uint32_t *pLow_UL, uint32_t *pHigh_UL);
// Whether Line_i lies in that window ((0, 0] when none is computed).
int IsLineValidLowLatency(int Line_i, uint32_t ActiveLines_UL, uint32_t TotalLines_UL, int Progressive_B,
                          uint32_t Mode_UL, uint32_t Subframe_UL, int Ntsc480Off_B);
