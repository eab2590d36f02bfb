#pragma once
// Integrity check of a firmware image before any upgrade touches a device.
//
// The check text of an image is the decimal identification word, second word
// and payload size followed by one character, the 8-bit sum of the payload
// bytes; the header's integrity value is HashStr of that text. Images made
// with other hash constants are refused. Pure functions, safe from any thread.

#include <cstdint>
#include <string>

// True when data holds one whole image: header, payload of the header's size
// (block size = payload size + 20, at most 0x1700000) and a matching
// integrity value. Reads the block only.
bool CheckFwIntegrity(unsigned char *pData_c, unsigned int Size_UL);

// The 64-bit hash of a NUL-terminated byte string (stops at the first NUL).
uint64_t HashStr(const unsigned char *pText_c);

// The value in decimal digits, as a default-formatted stream writes it.
std::string toString(const unsigned int &Value_UL);

// The integrity value an image with these header words and payload must
// carry; the one computation shared by the check and every image maker.
uint64_t ComputeFwIntegrity(uint32_t IdWord_UL, uint32_t SecondWord_UL, const unsigned char *pPayload_c,
                            uint32_t PayloadSize_UL);
