#pragma once
// The bytes of an ANC playlist as an application writes one itself into a
// transmit slot's ANC buffer.

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace PlatformTest_NS {

// The 10-bit ANC word of a byte: bit 8 its even parity, bit 9 the inverse.
inline uint16_t AncWord(uint8_t Byte_UB) {
  const uint16_t Parity_UW = __builtin_popcount(Byte_UB) & 1;
  return static_cast<uint16_t>(Byte_UB | Parity_UW << 8 | (Parity_UW ^ 1) << 9);
}
// The checksum word of a packet's DID, SDID, data count and user words:
// the sum of their bits 0 to 8 modulo 512, bit 9 the inverse of bit 8.
inline uint16_t AncChecksum(const uint16_t *pWords_UW, uint32_t Count_UL) {
  uint32_t Sum_UL = 0;
  for (uint32_t k = 0; k < Count_UL; ++k)
    Sum_UL += pWords_UW[k] & 0x1FF;
  Sum_UL &= 0x1FF;
  return static_cast<uint16_t>(Sum_UL | (((Sum_UL >> 8) & 1) ^ 1) << 9);
}
// The bytes of a playlist whose 16-bit words (from its 8-byte header on)
// are given: the end marker after them, on an even word, and the size in
// the first 32 bits.
inline std::vector<uint8_t> PlaylistBytes(std::vector<uint16_t> Words) {
  if (Words.size() % 2 != 0)
    Words.push_back(0xFFFF);
  Words.push_back(0xFFFF);
  Words.push_back(0xFFFF);
  std::vector<uint8_t> Bytes(2 * Words.size());
  std::memcpy(Bytes.data(), Words.data(), Bytes.size());
  const uint32_t Size_UL = static_cast<uint32_t>(Bytes.size());
  std::memcpy(Bytes.data(), &Size_UL, 4);
  return Bytes;
}
// A playlist of one VANC packet (DID 0x41, SDID 0x07, the user words Tag
// and 0x155) on one line, as an application writes it: its size, the line,
// the packet and the end marker, without its trailer.
inline std::vector<uint8_t> OnePacketPlaylist(uint16_t Line_UW, uint16_t Tag_UW) {
  std::vector<uint16_t> Words = {0, 0, 0, 0, static_cast<uint16_t>(Line_UW | 0x8000), 18};
  const std::vector<uint16_t> Packet = {0, 0x3FF, 0x3FF, AncWord(0x41), AncWord(0x07), AncWord(2), Tag_UW, 0x155};
  Words.insert(Words.end(), Packet.begin(), Packet.end());
  Words.push_back(AncChecksum(Packet.data() + 3, static_cast<uint32_t>(Packet.size() - 3)));
  return PlaylistBytes(std::move(Words));
}

} // namespace PlatformTest_NS
