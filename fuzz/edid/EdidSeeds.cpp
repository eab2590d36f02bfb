/*
 * Gathers the seeds in a repeatable order: presets by index, then each folder's files by name.
 * LoadSeeds lists a folder, picks files by suffix and reads each one whole; hex text passes
 * through ParseHex, raw bytes are copied unchanged. A folder that cannot be opened adds no seeds
 * and raises no error.
 */
#include "fuzz/edid/EdidSeeds.h"

#include "ZephrinHD.h"
#include "core/Dv/DvEdidPresets.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include <dirent.h>

namespace EdidFuzz {

namespace {

std::vector<uint8_t> ParseHex(const std::string &Text) {
  std::vector<uint8_t> Out;
  // The high digit waiting for its partner, or -1 when none waits: "4F" stores 4, then pushes 4 *
  // 16 + 15 = 79.
  int High_i = -1;
  for (char c : Text) {
    const int Digit_i = (c >= '0' && c <= '9')   ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
    if (Digit_i < 0) {
      // Any other character drops a waiting digit, so pairs never join across a gap: "1 23" yields
      // only 0x23.
      High_i = -1;
    } else if (High_i < 0) {
      High_i = Digit_i;
    } else {
      Out.push_back(static_cast<uint8_t>(High_i * 16 + Digit_i));
      High_i = -1;
    }
  }
  return Out;
}

} // namespace

std::vector<Seed> LoadSeeds(const std::vector<std::string> &Folders) {
  std::vector<Seed> Seeds;
  for (uint32_t Preset_UL = 0; Preset_UL < NB_ZEP_DV_EEDID_PRESET; ++Preset_UL) {
    uint32_t Size_UL = 0;
    if (const uint8_t *pBytes_UB = DvConversions_NS::GetEdid(Preset_UL, &Size_UL))
      Seeds.push_back({std::string("preset-") + std::to_string(Preset_UL), {pBytes_UB, pBytes_UB + Size_UL}});
  }
  for (const std::string &Folder : Folders) {
    std::vector<std::string> Names;
    if (DIR *pDir = opendir(Folder.c_str())) {
      while (dirent *pEntry = readdir(pDir))
        if (pEntry->d_name[0] != '.')
          Names.push_back(pEntry->d_name);
      closedir(pDir);
    }
    // readdir promises no order, so the names are sorted.
    std::sort(Names.begin(), Names.end());
    for (const std::string &Name : Names) {
      // The suffix match is case-sensitive: "a.HEX" is skipped.
      const bool Hex_B = Name.size() > 4 && Name.compare(Name.size() - 4, 4, ".hex") == 0;
      const bool Raw_B = Name.size() > 4 && Name.compare(Name.size() - 4, 4, ".bin") == 0;
      if (!Hex_B && !Raw_B)
        continue;
      std::ifstream In(Folder + "/" + Name, std::ios::binary);
      std::string Content((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
      Seeds.push_back({Name, Hex_B ? ParseHex(Content) : std::vector<uint8_t>(Content.begin(), Content.end())});
    }
  }
  return Seeds;
}

} // namespace EdidFuzz
