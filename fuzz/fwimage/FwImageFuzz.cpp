// The firmware-image check over any bytes: it must never read outside the
// block nor change it, accept only a block whose header matches it, and
// accept the same block once its header is made to match.

#include "Repository/Firmware/FwImageHeader.h"
#include "Repository/Firmware/FwIntegrity.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData_UB, size_t Size_sz) {
  // An exact-size copy, so that a read past the end is caught.
  std::vector<unsigned char> Block(pData_UB, pData_UB + Size_sz);
  unsigned char *pBlock_UB = Block.empty() ? nullptr : Block.data();
  const unsigned int Size_UL = static_cast<unsigned int>(Size_sz);
  const bool Accepted_B = CheckFwIntegrity(pBlock_UB, Size_UL);
  if (Size_sz && std::memcmp(Block.data(), pData_UB, Size_sz) != 0)
    std::abort(); // the check wrote into the image
  if (Size_sz < FW_IMAGE_HEADER_SIZE || Size_sz > FW_IMAGE_MAX_SIZE) {
    if (Accepted_B)
      std::abort(); // no room for a header, or more than an image holds
    return 0;
  }
  const FwImageHeader Header = FwImageHeader::Read(Block.data());
  if (Accepted_B && Header.PayloadSize_UL != Size_UL - FW_IMAGE_HEADER_SIZE)
    std::abort(); // accepted a block of another size than its header says
  // The same payload under a matching header is a valid image.
  const FwImageHeader Fixed = FwImageHeader::ForPayload(Header.IdWord_UL, Header.SecondWord_UL,
                                                        Block.data() + FW_IMAGE_HEADER_SIZE,
                                                        Size_UL - FW_IMAGE_HEADER_SIZE);
  Fixed.Write(Block.data());
  if (!CheckFwIntegrity(Block.data(), Size_UL))
    std::abort();
  return 0;
}
