/*
 * Computes the integrity value of a firmware image and compares it with the one in the header. The
 * payload enters the hashed text only through its 8-bit sum.
 */
#include "Repository/Firmware/FwIntegrity.h"
#include "Repository/Firmware/FwImageHeader.h"

#include <sstream>

namespace {
// The hash constants are properties of the image files this library accepts:
// every image maker hashes through HashStr, so they live here alone.
constexpr uint64_t FW_HASH_START = 0x6A09E667F3BCC908ULL;
constexpr uint64_t FW_HASH_STATE_MULTIPLIER = 0x00000100000001B3ULL;
constexpr uint64_t FW_HASH_BYTE_MULTIPLIER = 0x3C6EF372FE94F82BULL;
} // namespace

uint64_t HashStr(const unsigned char *pText_c) {
  uint64_t State_ULL = FW_HASH_START;
  // Null gives the same result as an empty text, the start value.
  if (!pText_c)
    return State_ULL;
  for (; *pText_c; ++pText_c)
    State_ULL = (State_ULL * FW_HASH_STATE_MULTIPLIER) ^ (static_cast<uint64_t>(*pText_c) * FW_HASH_BYTE_MULTIPLIER);
  return State_ULL;
}

std::string toString(const unsigned int &Value_UL) {
  std::ostringstream Stream;
  Stream << Value_UL;
  return Stream.str();
}

uint64_t ComputeFwIntegrity(uint32_t IdWord_UL, uint32_t SecondWord_UL, const unsigned char *pPayload_c,
                            uint32_t PayloadSize_UL) {
  unsigned char Sum_c = 0;
  // The sum wraps at 256: 0xFF + 0x02 gives 0x01. A null payload sums to 0.
  for (uint32_t i = 0; pPayload_c && i < PayloadSize_UL; ++i)
    Sum_c = static_cast<unsigned char>(Sum_c + pPayload_c[i]);
  std::string Text = toString(IdWord_UL) + toString(SecondWord_UL) + toString(PayloadSize_UL);
  // With a sum of 0 this is a NUL, so HashStr stops after the digits.
  Text.push_back(static_cast<char>(Sum_c));
  return HashStr(reinterpret_cast<const unsigned char *>(Text.c_str()));
}

bool CheckFwIntegrity(unsigned char *pData_c, unsigned int Size_UL) {
  if (!pData_c || Size_UL < FW_IMAGE_HEADER_SIZE || Size_UL > FW_IMAGE_MAX_SIZE)
    return false;
  const FwImageHeader Header = FwImageHeader::Read(pData_c);
  // The size check above keeps this subtraction from wrapping, and equality keeps the payload read
  // inside the block: 1020 bytes need a payload size of 1000.
  if (Size_UL - FW_IMAGE_HEADER_SIZE != Header.PayloadSize_UL)
    return false;
  return ComputeFwIntegrity(Header.IdWord_UL, Header.SecondWord_UL, pData_c + FW_IMAGE_HEADER_SIZE,
                            Header.PayloadSize_UL) == Header.Integrity_ULL;
}
