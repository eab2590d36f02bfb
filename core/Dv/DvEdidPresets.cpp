/*
 * Builds a fixed table of EDID images at compile time and looks one up by preset value.
 * DvEdidPresets.def is included twice with different macro meanings: the first pass makes one
 * checksummed constant array per entry, the second makes the row that points at that array.
 * GetEdid only scans the rows, so the pointers it hands out refer to static constants that the
 * caller must not free.
 */
#include "core/Dv/DvEdidPresets.h"

#include "ZephrinHD.h"

#include <array>
#include <cstddef>

namespace DvConversions_NS {
namespace {

constexpr size_t EDID_BLOCK_SIZE = 128;
using EdidBlock_T = std::array<uint8_t, EDID_BLOCK_SIZE>;

// One block from its first 127 bytes; the last byte makes the block sum to
// 0 modulo 256.
template <typename... Byte_T> constexpr EdidBlock_T EdidBlock(Byte_T... Bytes) {
  static_assert(sizeof...(Byte_T) == EDID_BLOCK_SIZE - 1, "a block is 127 bytes and its checksum");
  EdidBlock_T Block_X{static_cast<uint8_t>(Bytes)...};
  uint32_t Sum_UL = 0;
  for (size_t i = 0; i + 1 < EDID_BLOCK_SIZE; i++)
    Sum_UL += Block_X[i];
  // A sum of 0x1234 gives 0x100 - 0x34 = 0xCC; a low byte of 0 gives 0x100, which the cast turns
  // into 0.
  Block_X[EDID_BLOCK_SIZE - 1] = static_cast<uint8_t>(0x100 - (Sum_UL & 0xFF));
  return Block_X;
}

constexpr std::array<uint8_t, 2 * EDID_BLOCK_SIZE> Join(const EdidBlock_T &Base_X, const EdidBlock_T &Ext_X) {
  std::array<uint8_t, 2 * EDID_BLOCK_SIZE> All_X{};
  for (size_t i = 0; i < EDID_BLOCK_SIZE; i++) {
    All_X[i] = Base_X[i];
    All_X[EDID_BLOCK_SIZE + i] = Ext_X[i];
  }
  return All_X;
}

#define EDID_PRESET1(Number, Name, Base) constexpr EdidBlock_T kPreset##Number = EdidBlock Base;
#define EDID_PRESET2(Number, Name, Base, Ext) constexpr auto kPreset##Number = Join(EdidBlock Base, EdidBlock Ext);
#include "core/Dv/DvEdidPresets.def"
#undef EDID_PRESET1
#undef EDID_PRESET2

struct EDID_PRESET_ROW {
  uint32_t Preset_UL;
  const uint8_t *pBytes_UB;
  uint32_t Size_UL;
};

#define EDID_PRESET1(Number, Name, Base) {Name, kPreset##Number.data(), kPreset##Number.size()},
// The extension is already joined into the array by the first pass, so size() yields 256 here and
// 128 for a single block.
#define EDID_PRESET2(Number, Name, Base, Ext) EDID_PRESET1(Number, Name, Base)
constexpr EDID_PRESET_ROW kPresets[] = {
#include "core/Dv/DvEdidPresets.def"
};
#undef EDID_PRESET1
#undef EDID_PRESET2

} // namespace

const uint8_t *GetEdid(uint32_t Preset_UL, uint32_t *pSize_UL) {
  const uint8_t *pBytes_UB = nullptr;
  uint32_t Size_UL = 0;
  for (const EDID_PRESET_ROW &Row_X : kPresets)
    if (Row_X.Preset_UL == Preset_UL) {
      pBytes_UB = Row_X.pBytes_UB;
      Size_UL = Row_X.Size_UL;
    }
  if (pSize_UL)
    *pSize_UL = Size_UL;
  return pBytes_UB;
}

} // namespace DvConversions_NS
