// The frame of the EDID parser: the list of region parsers and the three
// entry operations that run them in order.

#include "core/Edid/EdidParser.h"
#include "core/Edid/EdidBlockParsers.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

namespace EdidParser_NS {

namespace CStdString {
std::string FormatEx(const char *pFormat_c, ...) {
  char pText_c[8096];
  va_list Args;
  va_start(Args, pFormat_c);
  vsnprintf(pText_c, sizeof(pText_c), pFormat_c, Args);
  va_end(Args);
  return pText_c;
}
} // namespace CStdString

BlockParserList_T InitializeBlockParserList() {
  static const CEdidHeaderInformationParser Header_O;
  static const CEdidBasicDisplayParametersParser Basic_O;
  static const CEdidChromaticityCoordinatesParser Chroma_O;
  static const CEdidEstablishedTimingsParser Established_O;
  static const CEdidStandardTimingInformationParser Standard_O;
  static const CEdidDescriptorBlocksParser Descriptors_O;
  static const CEdidExtensionParser Extensions_O;
  static const CEdidChecksumParser Checksum_O;
  return {&Header_O, &Basic_O, &Chroma_O, &Established_O, &Standard_O, &Descriptors_O, &Extensions_O, &Checksum_O};
}

const BlockParserList_T GL_BlockParsers_O = InitializeBlockParserList();

namespace {
// The list, even when a caller runs during another unit's static set-up.
const BlockParserList_T &Parsers() {
  static const BlockParserList_T List_O = InitializeBlockParserList();
  return List_O;
}
} // namespace

EDID_REPORT Parse(const uint8_t *pBuffer_UB, uint32_t Length_UL, ZEP_EDID_DATA *pRecord_X) {
  return ParseOverZeroTail(pBuffer_UB, Length_UL, pRecord_X, EDID_MAX_EXTENSIONS);
}

EDID_REPORT ParseOverZeroTail(const uint8_t *pBuffer_UB, uint32_t Length_UL, ZEP_EDID_DATA *pRecord_X,
                              uint32_t ZeroFrom_UL) {
  if (Length_UL < EDID_BLOCK_SIZE || Length_UL % EDID_BLOCK_SIZE != 0 || !pBuffer_UB || !pRecord_X)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  // The members before the extension entries, the entries the caller does not
  // vouch for, and the count after them; the rest is already zero.
  if (ZeroFrom_UL >= EDID_MAX_EXTENSIONS) {
    std::memset(pRecord_X, 0, sizeof(*pRecord_X));
  } else {
    std::memset(pRecord_X, 0, offsetof(ZEP_EDID_DATA, Extensions_X) + ZeroFrom_UL * sizeof(ZEP_EDID_EXTENSION));
    pRecord_X->NbExtensions_UL = 0;
  }
  EDID_REPORT Report_X;
  for (const IEdidBlockParser *pParser : Parsers()) {
    Report_X.Merge(pParser->Decode(pBuffer_UB, Length_UL, pRecord_X));
    if (Report_X.Status_UL != EDID_STATUS_OK)
      break;
  }
  return Report_X;
}

EDID_REPORT GetBuffer(const ZEP_EDID_DATA &Record_X, uint8_t *pBuffer_UB, uint32_t *pLength_UL) {
  if (!pBuffer_UB || !pLength_UL)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  std::memset(pBuffer_UB, 0, *pLength_UL);
  const uint64_t Needed_ULL = (static_cast<uint64_t>(Record_X.NbExtensions_UL) + 1) * EDID_BLOCK_SIZE;
  if (Needed_ULL < *pLength_UL)
    *pLength_UL = static_cast<uint32_t>(Needed_ULL);
  EDID_REPORT Report_X;
  for (const IEdidBlockParser *pParser : Parsers()) {
    Report_X.Merge(pParser->Encode(Record_X, pBuffer_UB, *pLength_UL));
    if (Report_X.Status_UL != EDID_STATUS_OK)
      break;
  }
  return Report_X;
}

std::string ToString(const ZEP_EDID_DATA &Record_X) {
  std::string Text;
  for (const IEdidBlockParser *pParser : Parsers())
    Text += pParser->ToString(Record_X);
  return Text;
}

std::string ToString(const uint8_t *pBuffer_UB, uint32_t Length_UL) {
  // Several megabytes: never on the caller's stack.
  auto pRecord_X = std::make_unique<ZEP_EDID_DATA>();
  if (Parse(pBuffer_UB, Length_UL, pRecord_X.get()).Status_UL != EDID_STATUS_OK)
    return "ERROR while parsing buffer";
  return ToString(*pRecord_X);
}

// ---- text helpers shared by the region parsers ------------------------------

std::string FloatText(double Value_d) {
  std::ostringstream Out;
  Out << Value_d;
  return Out.str();
}

std::string AspectRatioText(uint32_t Aspect_UL) {
  static const char *const pTexts_c[] = {"1/1", "5/4", "4/3", "16/10", "16/9", "15/9"};
  return Aspect_UL < 6 ? pTexts_c[Aspect_UL] : "undefined";
}

int64_t RoundHalfAway(float Value_f) {
  // Out-of-range values (and NaN) must not make the conversion undefined.
  if (!(Value_f > -1e15f && Value_f < 1e15f))
    return 0;
  return static_cast<int64_t>(std::round(Value_f));
}

} // namespace EdidParser_NS
