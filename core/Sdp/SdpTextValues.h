#pragma once
// Enumeration values and the SDP texts that carry them, for the handlers'
// number forms.

#include "core/Sdp/SdpPropertyHandler.h"

#include <cstddef>
#include <string>

namespace SdpTextValues_NS {

struct TextValue {
  const char *pText_c;
  uint32_t Value_UL;
};

// The value of a text; an unknown text stores Count_UL and is refused.
template <size_t N>
ISdpPropertyHandler::ERROR_CODE FromText(const TextValue (&Table)[N], uint32_t Count_UL, const std::string &Text,
                                         uint32_t *pValue_UL) {
  for (const TextValue &Row : Table) {
    if (Text == Row.pText_c) {
      *pValue_UL = Row.Value_UL;
      return ISdpPropertyHandler::SDPPROPERTY_NOERROR;
    }
  }
  *pValue_UL = Count_UL;
  return ISdpPropertyHandler::SDPPROPERTY_BADVALUE;
}

// The text of a value; an unknown value empties the text and is refused.
template <size_t N>
ISdpPropertyHandler::ERROR_CODE ToText(const TextValue (&Table)[N], uint32_t Value_UL, std::string *pText) {
  for (const TextValue &Row : Table) {
    if (Row.Value_UL == Value_UL) {
      *pText = Row.pText_c;
      return ISdpPropertyHandler::SDPPROPERTY_NOERROR;
    }
  }
  pText->clear();
  return ISdpPropertyHandler::SDPPROPERTY_BADVALUE;
}

} // namespace SdpTextValues_NS
