// Runs the EDID fuzz target on its seeds without libFuzzer: every preset, the
// hand-made corpus and the kept crash reproducers, so that a fixed fault
// stays fixed in every build. With --write FOLDER it writes the seeds as raw
// files instead, the starting corpus of a fuzzing run.

#include "fuzz/edid/EdidSeeds.h"

#include <cstdio>
#include <cstring>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData_UB, size_t Size);

int main(int argc, char **argv) {
  const bool Write_B = argc >= 3 && std::strcmp(argv[1], "--write") == 0;
  std::vector<std::string> Folders;
  for (int i = Write_B ? 3 : 1; i < argc; ++i)
    Folders.push_back(argv[i]);
  const std::vector<EdidFuzz::Seed> Seeds = EdidFuzz::LoadSeeds(Folders);
  for (const EdidFuzz::Seed &S : Seeds) {
    if (Write_B) {
      std::ofstream(std::string(argv[2]) + "/" + S.first, std::ios::binary)
          .write(reinterpret_cast<const char *>(S.second.data()), static_cast<std::streamsize>(S.second.size()));
    } else {
      LLVMFuzzerTestOneInput(S.second.data(), S.second.size());
    }
  }
  std::printf("%s %zu EDID seeds\n", Write_B ? "wrote" : "replayed", Seeds.size());
  return Seeds.size() > 15 ? 0 : 1; // the presets at least
}
