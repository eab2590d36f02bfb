// Fuzz target of the EDID parser: any bytes are decoded; a decoded record is
// printed, encoded, decoded again and encoded again. The first encoding may
// normalise what it cannot keep, but from then on the bytes are a fixed
// point: a second encoding that differs from the first is a fault, and so is
// any read or write outside the buffers (the sanitizers). Then the input's
// bytes are written over a slice of the decoded record, as a caller's record
// may hold anything, and that record is encoded and printed.

#include "core/Edid/EdidParser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

[[noreturn]] void Fault() { __builtin_trap(); }

// A caller's record: the input's bytes over a slice of a decoded one, placed
// by the input's first four bytes within the top-level members and the
// first two extension entries. Encoding answers a status, never an overrun.
void EncodeForeignRecord(ZEP_EDID_DATA *pRecord_X, const uint8_t *pData_UB, size_t Size) {
  if (Size < 5)
    return;
  uint32_t Offset_UL;
  std::memcpy(&Offset_UL, pData_UB, sizeof(Offset_UL));
  const size_t Span = offsetof(ZEP_EDID_DATA, Extensions_X) + 2 * sizeof(ZEP_EDID_EXTENSION);
  const size_t At = Offset_UL % Span;
  const size_t Count = std::min(Size - 4, Span - At);
  std::memcpy(reinterpret_cast<uint8_t *>(pRecord_X) + At, pData_UB + 4, Count);
  // The count itself is what the caller's buffer is sized by, at most 257 blocks.
  const uint32_t Blocks_UL = std::min<uint32_t>(pRecord_X->NbExtensions_UL, 256) + 1;
  std::vector<uint8_t> Out(Blocks_UL * 128 + 64, 0xEE);
  uint32_t Length_UL = Blocks_UL * 128;
  const EdidParser_NS::EDID_REPORT Report_X = EdidParser_NS::GetBuffer(*pRecord_X, Out.data(), &Length_UL);
  if (Report_X.Status_UL != 0 && Report_X.Status_UL != 3 && Report_X.Status_UL != 4)
    Fault();
  for (size_t i = Blocks_UL * 128; i < Out.size(); ++i)
    if (Out[i] != 0xEE)
      Fault();
  EdidParser_NS::ToString(*pRecord_X);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData_UB, size_t Size) {
  // Records of several megabytes, made once.
  static const std::unique_ptr<ZEP_EDID_DATA> pFirst_X = std::make_unique<ZEP_EDID_DATA>();
  static const std::unique_ptr<ZEP_EDID_DATA> pSecond_X = std::make_unique<ZEP_EDID_DATA>();
  // How many leading extension entries of each record an earlier input may
  // have written; the entries after them are still zero, so a decoding clears
  // only these rather than the whole record. A decoding of n blocks writes
  // fewer than n entries; a caller's record below writes the first two.
  static uint32_t FirstDirty_UL = 0, SecondDirty_UL = 0;

  // Every length is tried as it is (the frame refuses most), then as whole
  // blocks: short inputs padded with zeros, long ones cut. An input of whole
  // blocks is those blocks: it is decoded once, below (each decoding first
  // clears what earlier inputs wrote of the record).
  const uint32_t Length_UL = static_cast<uint32_t>(Size > 259 * 128 ? 259 * 128 : Size);
  if (Length_UL < 128 || Length_UL % 128 != 0)
    EdidParser_NS::Parse(pData_UB, Length_UL, pFirst_X.get());
  std::vector<uint8_t> Blocks(pData_UB, pData_UB + Length_UL);
  Blocks.resize(Blocks.size() < 128 ? 128 : Blocks.size() - Blocks.size() % 128, 0);

  const uint32_t NbBlocks_UL = static_cast<uint32_t>(Blocks.size() / 128);
  if (EdidParser_NS::ParseOverZeroTail(Blocks.data(), NbBlocks_UL * 128, pFirst_X.get(), FirstDirty_UL).Status_UL != 0)
    Fault(); // whole blocks always decode
  FirstDirty_UL = std::max<uint32_t>(std::min<uint32_t>(NbBlocks_UL, 256), 2);
  if (EdidParser_NS::ToString(*pFirst_X).empty())
    Fault();

  std::vector<uint8_t> Encoded(Blocks.size() + 128, 0xEE);
  uint32_t EncodedLength_UL = static_cast<uint32_t>(Encoded.size());
  const EdidParser_NS::EDID_REPORT Report_X = EdidParser_NS::GetBuffer(*pFirst_X, Encoded.data(), &EncodedLength_UL);
  if (Report_X.Status_UL == 3) { // a decoded field the block cannot hold once written (an HDMI block grows to 12 bytes)
    EncodeForeignRecord(pFirst_X.get(), pData_UB, Size);
    return 0;
  }
  if (Report_X.Status_UL != 0 || EncodedLength_UL != (pFirst_X->NbExtensions_UL + 1) * 128)
    Fault();

  if (EdidParser_NS::ParseOverZeroTail(Encoded.data(), EncodedLength_UL, pSecond_X.get(), SecondDirty_UL).Status_UL != 0)
    Fault();
  SecondDirty_UL = std::min<uint32_t>(EncodedLength_UL / 128, 256);
  std::vector<uint8_t> Again(EncodedLength_UL, 0xEE);
  uint32_t AgainLength_UL = EncodedLength_UL;
  if (EdidParser_NS::GetBuffer(*pSecond_X, Again.data(), &AgainLength_UL).Status_UL != 0 ||
      AgainLength_UL != EncodedLength_UL || std::memcmp(Again.data(), Encoded.data(), EncodedLength_UL) != 0)
    Fault();
  EncodeForeignRecord(pFirst_X.get(), pData_UB, Size);
  return 0;
}
