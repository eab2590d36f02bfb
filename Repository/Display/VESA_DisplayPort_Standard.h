#pragma once
// Decoding of the MISC0 and MISC1 bytes of the DisplayPort main stream
// attributes (MSA) into the colour format of the incoming stream.
//
// The maps are built once by the constructor; every lookup after that is
// pure and may run on any thread.

#include "Repository/Video/CoreColorConversion.h"
#include "Repository/Video/CoreDataFormat.h"

#include <cstdint>
#include <map>
#include <utility>

enum _DP_COLOR_ENCODING : uint32_t {
#define DP_COLOR_ENCODING_ROW(Value, Name, ColourSpace, CoreEncoding) DP_COLOR_ENCODING_##Name = Value,
#define DP_MISC_PATTERN(Encoding, Misc0, Misc1)
#include "Repository/Display/DpColorEncodings.def"
#undef DP_COLOR_ENCODING_ROW
#undef DP_MISC_PATTERN
};

namespace VESA_DisplayPort_Standard_NS {

// What one (MISC0, MISC1) pair announces.
struct DP_ENCODING_FORMAT {
  _DP_COLOR_ENCODING DpColorEncoding_E;
  _CORE_BITS_PER_COMPONENT BitPerComponent_E;
  _CORE_COLOR_SPACE ColorSpace_E;
};

class CVESA_DisplayPort_Standard {
public:
  CVESA_DisplayPort_Standard();
  // The process-wide instance, built on first use, destroyed at exit.
  static const CVESA_DisplayPort_Standard &GetInstance();

  // Bits per component of the MISC0 depth field (bits 7 to 5);
  // CORE_BPC_UNKNOWN for a reserved field.
  _CORE_BITS_PER_COMPONENT Misc0ToBitPerComponent(uint8_t Misc0_UC) const;
  // CORE_CS_UNKNOWN for an encoding not in the table.
  _CORE_COLOR_SPACE GetColorSpace(_DP_COLOR_ENCODING Encoding_E) const;
  // CORE_CE_NONE for an encoding without a core equivalent.
  _CORE_COLOR_ENCODING GetDvColorEncodingInternal(_DP_COLOR_ENCODING Encoding_E) const;
  // 0 with the core encoding written; 6 (nothing written) for a null output,
  // an unknown MISC pair or an encoding without a core equivalent.
  unsigned int GetDvColorEncoding(uint8_t Misc0_UC, uint8_t Misc1_UC, _CORE_COLOR_ENCODING *pEncoding_E) const;
  // The format a MISC pair announces (MISC0 bit 0 and MISC1 bits 6 to 0
  // ignored); null when the pair is not a known one.
  const DP_ENCODING_FORMAT *FindEncodingFormat(uint8_t Misc0_UC, uint8_t Misc1_UC) const;

private:
  void Init();
  void InitDpColorEncodingToDvColorEncoding();
  void InitDpColorEncodingToColorSpaceMap();
  void InitBitPerComponentMap();
  void InitEncodingFormatInformation();
  void AddDescriptionToMap(_DP_COLOR_ENCODING Encoding_E, uint8_t Misc0_UC, uint8_t Misc1_UC);

  std::map<_DP_COLOR_ENCODING, _CORE_COLOR_ENCODING> m_DpToCoreEncoding;
  std::map<_DP_COLOR_ENCODING, _CORE_COLOR_SPACE> m_DpToColorSpace;
  std::map<uint8_t, _CORE_BITS_PER_COMPONENT> m_DepthToBitPerComponent;
  // Keyed by (MISC0 & 0xFE, MISC1 & 0x80).
  std::map<std::pair<uint8_t, uint8_t>, DP_ENCODING_FORMAT> m_EncodingFormats;
};

} // namespace VESA_DisplayPort_Standard_NS
