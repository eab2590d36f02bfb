#pragma once
// The bytes of an ANC playlist as an application writes one itself into a
// transmit slot's ANC buffer.

#include <cstdint>
#include <cstring>
#include <vector>

namespace PlatformTest_NS {

// The 10-bit ANC word of a byte: bit 8 its even parity, bit 9 the inverse.
inline uint16_t AncWord(uint8_t Byte_UB) {
  const uint16_t Parity_UW = __builtin_popcount(Byte_UB) & 1;
  return static_cast<uint16_t>(Byte_UB | Parity_UW << 8 | (Parity_UW ^ 1) << 9);
}
// A playlist of one VANC packet (DID 0x41, SDID 0x07, the user words Tag
// and 0x155) on one line, as an application writes it: its size, the line,
// the packet and the end marker, without its trailer.
inline std::vector<uint8_t> OnePacketPlaylist(uint16_t Line_UW, uint16_t Tag_UW) {
  std::vector<uint16_t> Words = {0, 0, 0, 0, static_cast<uint16_t>(Line_UW | 0x8000), 18};
  const std::vector<uint16_t> Packet = {0, 0x3FF, 0x3FF, AncWord(0x41), AncWord(0x07), AncWord(2), Tag_UW, 0x155};
  Words.insert(Words.end(), Packet.begin(), Packet.end());
  uint32_t Sum_UL = 0;
  for (size_t i = 3; i < Packet.size(); ++i)
    Sum_UL += Packet[i] & 0x1FF;
  Sum_UL &= 0x1FF;
  Words.push_back(static_cast<uint16_t>(Sum_UL | (((Sum_UL >> 8) & 1) ^ 1) << 9));
  Words.push_back(0xFFFF);
  Words.push_back(0xFFFF);
  std::vector<uint8_t> Bytes(2 * Words.size());
  std::memcpy(Bytes.data(), Words.data(), Bytes.size());
  const uint32_t Size_UL = static_cast<uint32_t>(Bytes.size());
  std::memcpy(Bytes.data(), &Size_UL, 4);
  return Bytes;
}

} // namespace PlatformTest_NS
