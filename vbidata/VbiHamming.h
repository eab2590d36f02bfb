#pragma once
// Teletext Hamming 8/4 and 24/18 codes. Layout flag 0: the first bit sent is
// bit 0 of a byte (as a record keeps it); 1: bit 7 (as the digitiser gives it).

#include <cstdint>

// Sets the four protection bits of a byte whose data bits (1, 3, 5, 7 in the
// LSB-first layout) are in place.
void GenerateHamming84(uint8_t* Byte, int MsbFirst);
// 1 when the byte is valid or holds a single-bit error (a flipped data bit is
// corrected in place), 0 for a double error.
int CheckHamming84(uint8_t* Byte, int MsbFirst);
// The data nibble of an LSB-first Hamming 8/4 byte.
uint8_t Hamming84Data(uint8_t Byte);
// Sets the six protection bits of a triplet whose 18 data bits are in place.
void GenerateHamming2418(uint8_t* Triplet, int MsbFirst);
// 1 when the triplet is valid or holds a single-bit error (then corrected in
// place), 0 for a double error.
int CheckHamming2418(uint8_t* Triplet, int MsbFirst);
// The 18 data bits of an LSB-first triplet, D1 in bit 0.
uint32_t Hamming2418Data(const uint8_t* Triplet);
uint8_t ReverseBits8(uint8_t Byte);
