// Fuzz target of the EDID parser: any bytes are decoded; a decoded record is
// printed, encoded, decoded again and encoded again. The first encoding may
// normalise what it cannot keep, but from then on the bytes are a fixed
// point: a second encoding that differs from the first is a fault, and so is
// any read or write outside the buffers (the sanitizers).

#include "core/Edid/EdidParser.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

[[noreturn]] void Fault() { __builtin_trap(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData_UB, size_t Size) {
  // Records of several megabytes, made once.
  static const std::unique_ptr<ZEP_EDID_DATA> pFirst_X = std::make_unique<ZEP_EDID_DATA>();
  static const std::unique_ptr<ZEP_EDID_DATA> pSecond_X = std::make_unique<ZEP_EDID_DATA>();

  // Every length is tried as it is (the frame refuses most), then as whole
  // blocks: short inputs padded with zeros, long ones cut.
  const uint32_t Length_UL = static_cast<uint32_t>(Size > 259 * 128 ? 259 * 128 : Size);
  EdidParser_NS::Parse(pData_UB, Length_UL, pFirst_X.get());
  std::vector<uint8_t> Blocks(pData_UB, pData_UB + Length_UL);
  Blocks.resize(Blocks.size() < 128 ? 128 : Blocks.size() - Blocks.size() % 128, 0);

  if (EdidParser_NS::Parse(Blocks.data(), static_cast<uint32_t>(Blocks.size()), pFirst_X.get()).Status_UL != 0)
    Fault(); // whole blocks always decode
  if (EdidParser_NS::ToString(*pFirst_X).empty())
    Fault();

  std::vector<uint8_t> Encoded(Blocks.size() + 128, 0xEE);
  uint32_t EncodedLength_UL = static_cast<uint32_t>(Encoded.size());
  const EdidParser_NS::EDID_REPORT Report_X = EdidParser_NS::GetBuffer(*pFirst_X, Encoded.data(), &EncodedLength_UL);
  if (Report_X.Status_UL == 3)
    return 0; // a decoded field that the block cannot hold once written (an HDMI block grows to 12 bytes)
  if (Report_X.Status_UL != 0 || EncodedLength_UL != (pFirst_X->NbExtensions_UL + 1) * 128)
    Fault();

  if (EdidParser_NS::Parse(Encoded.data(), EncodedLength_UL, pSecond_X.get()).Status_UL != 0)
    Fault();
  std::vector<uint8_t> Again(EncodedLength_UL, 0xEE);
  uint32_t AgainLength_UL = EncodedLength_UL;
  if (EdidParser_NS::GetBuffer(*pSecond_X, Again.data(), &AgainLength_UL).Status_UL != 0 ||
      AgainLength_UL != EncodedLength_UL || std::memcmp(Again.data(), Encoded.data(), EncodedLength_UL) != 0)
    Fault();
  return 0;
}
