#pragma once
// The VBI-data library's line images and the three analogue waveforms it
// draws on them: line 21 captions, wide-screen signalling and teletext.
// An image is one SD line of 1440 interleaved samples (Cb, Y, Cr, Y, ...),
// 8-bit, or 10-bit as 1440 little-endian words.

#include <cstddef>
#include <cstdint>

enum : uint32_t {
  VBI_LINE_SAMPLES = 1440,
  VBI_LINE_BYTES_8 = 1440,
  VBI_LINE_BYTES_10 = 2880,
  VBI_TELETEXT_PACKET_BYTES = 45,
};

// Chroma 128 and luma 16.
void VbiFillBlack8(uint8_t* Image8);
// Every 10-bit word shifted right by 2 into an 8-bit image.
void VbiConvert10To8(const uint8_t* Image10, uint8_t* Image8);
// Every 8-bit sample shifted left by 2 into a 10-bit image.
void VbiFill10From8(const uint8_t* Image8, uint8_t* Image10);

// The line 21 field waveform: clock run-in, start bits and the two caption
// bytes, bit 0 of the first byte sent first. Draws on a black image.
void VbiDrawLine21Field(uint8_t* Image8, uint8_t First, uint8_t Second);
// The 625-line WSS waveform: run-in, start code and the 14 bits (bit 0 first).
void VbiDrawWss(uint8_t* Image8, uint32_t Bits14);
// One teletext packet of 45 bytes: the first MsbFirstBytes bytes are sent
// bit 7 first, the others bit 0 first.
void VbiDrawTeletextPacket(uint8_t* Image8, const uint8_t* Packet, size_t MsbFirstBytes);
