#pragma once
// Shared pieces of the EDID tests: the built-in presets, the hand-made corpus
// (hex text files, as edid-decode writes them) and blocks with checksums.

#include "ZephrinHD.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>

namespace EdidTest {

using Bytes = std::vector<uint8_t>;

struct NAMED_EDID {
  std::string Name;
  Bytes Data;
};

// Hex text: every pair of hexadecimal digits is one byte, anything else is a
// separator.
inline Bytes ParseHex(const std::string &Text) {
  Bytes Out;
  int High_i = -1;
  for (char c : Text) {
    int Digit_i = -1;
    if (c >= '0' && c <= '9')
      Digit_i = c - '0';
    else if (c >= 'a' && c <= 'f')
      Digit_i = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      Digit_i = c - 'A' + 10;
    if (Digit_i < 0) {
      High_i = -1;
      continue;
    }
    if (High_i < 0) {
      High_i = Digit_i;
    } else {
      Out.push_back(static_cast<uint8_t>(High_i * 16 + Digit_i));
      High_i = -1;
    }
  }
  return Out;
}

inline Bytes LoadHexFile(const std::string &Path) {
  std::ifstream In(Path);
  std::stringstream Text;
  Text << In.rdbuf();
  return ParseHex(Text.str());
}

// Every *.hex file of a folder, sorted by name.
inline std::vector<NAMED_EDID> LoadHexFolder(const std::string &Folder) {
  std::vector<NAMED_EDID> Out;
  if (DIR *pDir = opendir(Folder.c_str())) {
    while (dirent *pEntry = readdir(pDir)) {
      const std::string Name = pEntry->d_name;
      if (Name.size() > 4 && Name.compare(Name.size() - 4, 4, ".hex") == 0)
        Out.push_back({Name, LoadHexFile(Folder + "/" + Name)});
    }
    closedir(pDir);
  }
  std::sort(Out.begin(), Out.end(), [](const NAMED_EDID &a, const NAMED_EDID &b) { return a.Name < b.Name; });
  return Out;
}

inline std::vector<NAMED_EDID> HandMadeCorpus() { return LoadHexFolder(EDID_TEST_CORPUS_DIR); }

// Sets the last byte of every 128-byte block so that the block sums to 0.
inline void FixChecksums(Bytes &Data) {
  for (size_t Block = 0; Block + 128 <= Data.size(); Block += 128) {
    uint32_t Sum_UL = 0;
    for (size_t i = 0; i < 127; ++i)
      Sum_UL += Data[Block + i];
    Data[Block + 127] = static_cast<uint8_t>(0x100 - (Sum_UL & 0xFF));
  }
}

// A record on the heap: several megabytes.
inline std::unique_ptr<ZEP_EDID_DATA> NewRecord() { return std::make_unique<ZEP_EDID_DATA>(); }

} // namespace EdidTest
