#pragma once
// Firmware images in memory for tests: valid by default (hashed through the
// library's ComputeFwIntegrity), with fields a test may spoil on purpose.

#include "Repository/Firmware/FwImageHeader.h"

#include <algorithm>
#include <vector>

struct FwImageMaker {
  uint32_t IdWord_UL = 0;
  uint32_t SecondWord_UL = 0;
  std::vector<unsigned char> Payload;

  // The header and payload, with the integrity value the library expects.
  std::vector<unsigned char> Make() const {
    return Make(FwImageHeader::ForPayload(IdWord_UL, SecondWord_UL, Payload.data(),
                                          static_cast<uint32_t>(Payload.size())));
  }

  // A valid image whose payload bytes count i * Step_UB + First_UB.
  static std::vector<unsigned char> Counting(uint32_t Id_UL, uint32_t SecondWord_UL, uint32_t Bytes_UL,
                                             unsigned char Step_UB, unsigned char First_UB) {
    FwImageMaker Maker_X;
    Maker_X.IdWord_UL = Id_UL;
    Maker_X.SecondWord_UL = SecondWord_UL;
    Maker_X.Payload.resize(Bytes_UL);
    for (uint32_t i = 0; i < Bytes_UL; ++i)
      Maker_X.Payload[i] = static_cast<unsigned char>(i * Step_UB + First_UB);
    return Maker_X.Make();
  }

  // The payload under a header given as it is (wrong size or hash included).
  std::vector<unsigned char> Make(const FwImageHeader &Header) const {
    std::vector<unsigned char> Image(FW_IMAGE_HEADER_SIZE + Payload.size());
    Header.Write(Image.data());
    std::copy(Payload.begin(), Payload.end(), Image.begin() + FW_IMAGE_HEADER_SIZE);
    return Image;
  }
};
