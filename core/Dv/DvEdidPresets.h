#pragma once
// The built-in E-EDID presets (_ZEP_DV_EEDID_PRESET): constant VESA E-EDID
// blocks, a base block and for most presets one CEA-861 extension block.

#include <cstdint>

namespace DvConversions_NS {

// The read-only bytes of a preset and their size; null and 0 for the empty
// presets (0, 1) and any value above the last preset.
const uint8_t *GetEdid(uint32_t Preset_UL, uint32_t *pSize_UL);

} // namespace DvConversions_NS
