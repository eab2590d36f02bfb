/*
 * Decodes DisplayPort MISC byte pairs through four maps filled by the constructor. Two maps
 * translate an encoding into its colour space and core encoding, one translates the depth field,
 * and the fourth joins these into a format per masked byte pair. A query masks its bytes the same
 * way as the fill did, finds the format and then translates its encoding. All lookups are const
 * and leave the maps unchanged.
 */
#include "Repository/Display/VESA_DisplayPort_Standard.h"

namespace VESA_DisplayPort_Standard_NS {

namespace {

constexpr uint8_t MISC0_DEPTH_MASK = 0xE0;
constexpr uint8_t MISC0_FORMAT_MASK = 0xFE; // bit 0 is the clock mode, not the format
constexpr uint8_t MISC1_Y_ONLY_MASK = 0x80;
constexpr unsigned int DP_STATUS_OK = 0;
constexpr unsigned int DP_STATUS_NO_ENCODING = 6;

} // namespace

CVESA_DisplayPort_Standard::CVESA_DisplayPort_Standard() { Init(); }

const CVESA_DisplayPort_Standard &CVESA_DisplayPort_Standard::GetInstance() {
  // A function-local static is initialised once even when several threads make the first call
  // together.
  static const CVESA_DisplayPort_Standard Instance_X;
  return Instance_X;
}

// The format table must be filled last: AddDescriptionToMap reads the depth and colour-space maps,
// and would store unknown values if they were still empty.
void CVESA_DisplayPort_Standard::Init() {
  InitDpColorEncodingToDvColorEncoding();
  InitDpColorEncodingToColorSpaceMap();
  InitBitPerComponentMap();
  InitEncodingFormatInformation();
}

void CVESA_DisplayPort_Standard::InitDpColorEncodingToDvColorEncoding() {
// The data file holds two kinds of rows. Each pass defines one macro to do the work and the other
// as empty, then undefines both so the next pass can define them anew.
#define DP_COLOR_ENCODING_ROW(Value, Name, ColourSpace, CoreEncoding) \
  m_DpToCoreEncoding.emplace(DP_COLOR_ENCODING_##Name, CoreEncoding);
#define DP_MISC_PATTERN(Encoding, Misc0, Misc1)
#include "Repository/Display/DpColorEncodings.def"
#undef DP_COLOR_ENCODING_ROW
#undef DP_MISC_PATTERN
}

void CVESA_DisplayPort_Standard::InitDpColorEncodingToColorSpaceMap() {
#define DP_COLOR_ENCODING_ROW(Value, Name, ColourSpace, CoreEncoding) \
  m_DpToColorSpace.emplace(DP_COLOR_ENCODING_##Name, ColourSpace);
#define DP_MISC_PATTERN(Encoding, Misc0, Misc1)
#include "Repository/Display/DpColorEncodings.def"
#undef DP_COLOR_ENCODING_ROW
#undef DP_MISC_PATTERN
}

void CVESA_DisplayPort_Standard::InitBitPerComponentMap() {
  // Keys are the depth bits still in their place in MISC0, not shifted down. The field values
  // 0xA0, 0xC0 and 0xE0 have no entry and so decode as unknown.
  m_DepthToBitPerComponent.emplace(0x00, CORE_BPC_6);
  m_DepthToBitPerComponent.emplace(0x20, CORE_BPC_8);
  m_DepthToBitPerComponent.emplace(0x40, CORE_BPC_10);
  m_DepthToBitPerComponent.emplace(0x60, CORE_BPC_12);
  m_DepthToBitPerComponent.emplace(0x80, CORE_BPC_16);
}

void CVESA_DisplayPort_Standard::InitEncodingFormatInformation() {
#define DP_COLOR_ENCODING_ROW(Value, Name, ColourSpace, CoreEncoding)
#define DP_MISC_PATTERN(Encoding, Misc0, Misc1) AddDescriptionToMap(DP_COLOR_ENCODING_##Encoding, Misc0, Misc1);
#include "Repository/Display/DpColorEncodings.def"
#undef DP_COLOR_ENCODING_ROW
#undef DP_MISC_PATTERN
}

void CVESA_DisplayPort_Standard::AddDescriptionToMap(_DP_COLOR_ENCODING Encoding_E, uint8_t Misc0_UC,
                                                     uint8_t Misc1_UC) {
  // Depth comes from the full MISC0 of the pattern, before masking for the key.
  const DP_ENCODING_FORMAT Format_X{Encoding_E, Misc0ToBitPerComponent(Misc0_UC), GetColorSpace(Encoding_E)};
  // emplace keeps the first entry, so a later pattern with the same masked pair is ignored. The
  // masks must match those in FindEncodingFormat.
  m_EncodingFormats.emplace(std::make_pair(static_cast<uint8_t>(Misc0_UC & MISC0_FORMAT_MASK),
                                           static_cast<uint8_t>(Misc1_UC & MISC1_Y_ONLY_MASK)),
                            Format_X);
}

_CORE_BITS_PER_COMPONENT CVESA_DisplayPort_Standard::Misc0ToBitPerComponent(uint8_t Misc0_UC) const {
  const auto It = m_DepthToBitPerComponent.find(static_cast<uint8_t>(Misc0_UC & MISC0_DEPTH_MASK));
  return It != m_DepthToBitPerComponent.end() ? It->second : CORE_BPC_UNKNOWN;
}

_CORE_COLOR_SPACE CVESA_DisplayPort_Standard::GetColorSpace(_DP_COLOR_ENCODING Encoding_E) const {
  const auto It = m_DpToColorSpace.find(Encoding_E);
  return It != m_DpToColorSpace.end() ? It->second : CORE_CS_UNKNOWN;
}

_CORE_COLOR_ENCODING CVESA_DisplayPort_Standard::GetDvColorEncodingInternal(_DP_COLOR_ENCODING Encoding_E) const {
  const auto It = m_DpToCoreEncoding.find(Encoding_E);
  return It != m_DpToCoreEncoding.end() ? It->second : CORE_CE_NONE;
}

const DP_ENCODING_FORMAT *CVESA_DisplayPort_Standard::FindEncodingFormat(uint8_t Misc0_UC, uint8_t Misc1_UC) const {
  // Clearing the clock mode bit makes MISC0 0x21 and 0x20 look up the same key, 0x20. The depth
  // bits stay in the key, so each depth of an encoding needs its own pattern.
  const auto It = m_EncodingFormats.find(std::make_pair(static_cast<uint8_t>(Misc0_UC & MISC0_FORMAT_MASK),
                                                        static_cast<uint8_t>(Misc1_UC & MISC1_Y_ONLY_MASK)));
  // The pointer refers to the map's own entry and stays valid as long as this object lives.
  return It != m_EncodingFormats.end() ? &It->second : nullptr;
}

unsigned int CVESA_DisplayPort_Standard::GetDvColorEncoding(uint8_t Misc0_UC, uint8_t Misc1_UC,
                                                            _CORE_COLOR_ENCODING *pEncoding_E) const {
  if (pEncoding_E == nullptr)
    return DP_STATUS_NO_ENCODING;
  const DP_ENCODING_FORMAT *pFormat_X = FindEncodingFormat(Misc0_UC, Misc1_UC);
  if (pFormat_X == nullptr)
    return DP_STATUS_NO_ENCODING;
  // A known pair can still fail here, when its encoding has no core equivalent; the output is
  // written only after this check.
  const _CORE_COLOR_ENCODING Encoding_E = GetDvColorEncodingInternal(pFormat_X->DpColorEncoding_E);
  if (Encoding_E == CORE_CE_NONE)
    return DP_STATUS_NO_ENCODING;
  *pEncoding_E = Encoding_E;
  return DP_STATUS_OK;
}

} // namespace VESA_DisplayPort_Standard_NS
