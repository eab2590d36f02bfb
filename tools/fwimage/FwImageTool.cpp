// zephrinhd-fwimage: writes a firmware image file (header + payload) that
// CheckFwIntegrity accepts.
//
//   zephrinhd-fwimage --payload fw.bin --id-word 0x03 --second-word 7 -o fw.img
#include "Repository/Firmware/FwImageHeader.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <vector>

int main(int argc, char **argv) {
  CLI::App App{"Make a firmware image file from a payload and header fields"};
  std::string PayloadPath, OutputPath;
  uint32_t IdWord_UL = 0, SecondWord_UL = 0;
  App.add_option("-p,--payload", PayloadPath, "Payload file (the bytes written to the device)")
      ->required()
      ->check(CLI::ExistingFile);
  App.add_option("-o,--output", OutputPath, "Image file to write")->required();
  App.add_option("-i,--id-word", IdWord_UL, "Identification word; its low byte is the firmware identifier");
  App.add_option("-w,--second-word", SecondWord_UL, "Second header word");
  CLI11_PARSE(App, argc, argv);

  std::ifstream Input(PayloadPath, std::ios::binary);
  std::vector<unsigned char> Image(FW_IMAGE_HEADER_SIZE);
  // Read in blocks: character by character, the unoptimised tool (and more
  // so a sanitizer build of it) takes seconds over a payload of the largest
  // size an image holds.
  std::vector<char> Block(1 << 16);
  while (Input.read(Block.data(), static_cast<std::streamsize>(Block.size())) || Input.gcount() > 0)
    Image.insert(Image.end(), Block.data(), Block.data() + Input.gcount());
  if (!Input.good() && !Input.eof()) {
    fprintf(stderr, "Cannot read %s\n", PayloadPath.c_str());
    return 1;
  }
  if (Image.size() > FW_IMAGE_MAX_SIZE) {
    fprintf(stderr, "Payload of %zu bytes is too large: an image holds at most %u bytes\n",
            Image.size() - FW_IMAGE_HEADER_SIZE, FW_IMAGE_MAX_SIZE - FW_IMAGE_HEADER_SIZE);
    return 1;
  }

  FwImageHeader::ForPayload(IdWord_UL, SecondWord_UL, Image.data() + FW_IMAGE_HEADER_SIZE,
                            static_cast<uint32_t>(Image.size() - FW_IMAGE_HEADER_SIZE))
      .Write(Image.data());

  std::ofstream Output(OutputPath, std::ios::binary | std::ios::trunc);
  Output.write(reinterpret_cast<const char *>(Image.data()), static_cast<std::streamsize>(Image.size()));
  Output.close();
  if (!Output) {
    fprintf(stderr, "Cannot write %s\n", OutputPath.c_str());
    return 1;
  }
  return 0;
}
