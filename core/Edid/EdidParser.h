#pragma once
// The EDID parser: turns an EDID or E-EDID (a 128-byte base block and up to
// 256 extension blocks) into ZEP_EDID_DATA, builds the bytes back from such a
// record and prints a record as indented text. Eight region parsers, one per
// region of the base block plus one for every extension block, run in a fixed
// order behind IEdidBlockParser.
//
// Stateless: the parser objects are built once and only read afterwards, so
// any number of threads may parse, encode and print, each on its own record
// and buffers. Nothing keeps a reference to a caller's memory after a call.

#include "ZephrinHD.h"
#include "ZephrinHD_Edid.h"

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

namespace EdidParser_NS {

enum : uint32_t {
  EDID_STATUS_OK = 0,
  EDID_STATUS_TOO_SHORT = 3, // input or output too short, or a count beyond its limit
  EDID_STATUS_NO_CODE = 4,   // a detailed timing value that has no code
};

enum : uint32_t {
  EDID_WARNING_INVALID_CHECKSUM = 0,
  EDID_WARNING_INCOHERENT_DATA = 1,
  EDID_WARNING_UNDEFINED_BLOCK_TYPE = 2,
};

constexpr uint32_t EDID_BLOCK_SIZE = 128;
constexpr uint32_t EDID_MAX_EXTENSIONS = 256;

struct WARNING_DESC {
  uint32_t Kind_UL;
  std::string Text;
};

struct EDID_REPORT {
  uint32_t Status_UL = EDID_STATUS_OK;
  std::vector<WARNING_DESC> Warnings;

  void Warn(uint32_t Kind_UL, std::string Text) { Warnings.push_back({Kind_UL, std::move(Text)}); }
  // Appends another step's warnings; keeps its status when this one has none.
  void Merge(const EDID_REPORT &Other_X) {
    Warnings.insert(Warnings.end(), Other_X.Warnings.begin(), Other_X.Warnings.end());
    if (Status_UL == EDID_STATUS_OK)
      Status_UL = Other_X.Status_UL;
  }
};

inline EDID_REPORT StatusReport(uint32_t Status_UL) {
  EDID_REPORT Report_X;
  Report_X.Status_UL = Status_UL;
  return Report_X;
}

// printf-style text of one warning, cut at 8,095 characters.
namespace CStdString {
std::string FormatEx(const char *pFormat_c, ...) __attribute__((format(printf, 1, 2)));
}

// One bit field: (byte index, lowest bit, width 1 to 8).
struct BIT_FIELD {
  uint32_t Byte_UL;
  uint32_t LowBit_UL;
  uint32_t Width_UL;
};

class IEdidBlockParser {
public:
  virtual ~IEdidBlockParser() = default;
  virtual EDID_REPORT Decode(const uint8_t *pBuffer_UB, uint32_t Length_UL, ZEP_EDID_DATA *pRecord_X) const = 0;
  virtual EDID_REPORT Encode(const ZEP_EDID_DATA &Record_X, uint8_t *pBuffer_UB, uint32_t Length_UL) const = 0;
  virtual std::string ToString(const ZEP_EDID_DATA &Record_X) const = 0;

  // The fields' triples in order, the first giving the least significant
  // bits; the result is truncated to T. Injection only ORs: the target bits
  // must be zero before.
  template <typename T, size_t N> static T ExtractFromBuffer(const uint8_t *pBuffer_UB, const BIT_FIELD (&Fields)[N]) {
    uint64_t Value_ULL = 0;
    uint32_t Shift_UL = 0;
    for (const BIT_FIELD &F : Fields) {
      const uint64_t Mask_ULL = (1u << F.Width_UL) - 1u;
      Value_ULL |= ((static_cast<uint64_t>(pBuffer_UB[F.Byte_UL]) >> F.LowBit_UL) & Mask_ULL) << Shift_UL;
      Shift_UL += F.Width_UL;
    }
    return static_cast<T>(Value_ULL);
  }
  template <typename T, size_t N>
  static void InjectInBuffer(T Value, uint8_t *pBuffer_UB, const BIT_FIELD (&Fields)[N]) {
    const uint64_t Value_ULL = static_cast<uint64_t>(Value);
    uint32_t Shift_UL = 0;
    for (const BIT_FIELD &F : Fields) {
      const uint64_t Mask_ULL = (1u << F.Width_UL) - 1u;
      pBuffer_UB[F.Byte_UL] |= static_cast<uint8_t>(((Shift_UL < 64 ? Value_ULL >> Shift_UL : 0) & Mask_ULL) << F.LowBit_UL);
      Shift_UL += F.Width_UL;
    }
  }
  // One whole byte per byte of T, from byte First_UL on, least significant first.
  template <typename T> static T ExtractFromBuffer(const uint8_t *pBuffer_UB, uint32_t First_UL) {
    uint64_t Value_ULL = 0;
    for (uint32_t i = 0; i < sizeof(T); ++i)
      Value_ULL |= static_cast<uint64_t>(pBuffer_UB[First_UL + i]) << (8 * i);
    return static_cast<T>(Value_ULL);
  }
  template <typename T> static void InjectInBuffer(T Value, uint8_t *pBuffer_UB, uint32_t First_UL) {
    const uint64_t Value_ULL = static_cast<uint64_t>(Value);
    for (uint32_t i = 0; i < sizeof(T); ++i)
      pBuffer_UB[First_UL + i] |= static_cast<uint8_t>(Value_ULL >> (8 * i));
  }
};

using BlockParserList_T = std::vector<const IEdidBlockParser *>;

// The eight region parsers in their order; the objects live until unload.
BlockParserList_T InitializeBlockParserList();
extern const BlockParserList_T GL_BlockParsers_O;

// Decodes a whole EDID. Status 3 without touching the record when Length_UL
// is below 128 or not a multiple of 128; otherwise the record is cleared and
// filled region by region, stopping at the first failing region.
EDID_REPORT Parse(const uint8_t *pBuffer_UB, uint32_t Length_UL, ZEP_EDID_DATA *pRecord_X);
// Parse into a record whose bytes from extension entry ZeroFrom_UL on, but
// for the count, are all zero already (a record kept and reused by its
// caller): only what lies before them and the count are cleared, not the
// megabytes after. The result is Parse's. ZeroFrom_UL of 256 or more (nothing
// vouched for) clears it all, as Parse does.
EDID_REPORT ParseOverZeroTail(const uint8_t *pBuffer_UB, uint32_t Length_UL, ZEP_EDID_DATA *pRecord_X,
                              uint32_t ZeroFrom_UL);
// Encodes a record into a zero-filled buffer. *pLength_UL is in the buffer's
// size, out the EDID's, (NbExtensions_UL + 1) x 128 or the smaller given
// size. A buffer that cannot hold every block gives status 3.
EDID_REPORT GetBuffer(const ZEP_EDID_DATA &Record_X, uint8_t *pBuffer_UB, uint32_t *pLength_UL);
// Diagnostic texts; "ERROR while parsing buffer" when the bytes do not parse.
std::string ToString(const ZEP_EDID_DATA &Record_X);
std::string ToString(const uint8_t *pBuffer_UB, uint32_t Length_UL);

} // namespace EdidParser_NS
