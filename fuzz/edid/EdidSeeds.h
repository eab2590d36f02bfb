#pragma once
// The seed inputs of the EDID fuzz target: every built-in E-EDID preset and
// the files of the given folders (hex text in *.hex, raw bytes in *.bin).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace EdidFuzz {

using Seed = std::pair<std::string, std::vector<uint8_t>>;

std::vector<Seed> LoadSeeds(const std::vector<std::string> &Folders);

} // namespace EdidFuzz
