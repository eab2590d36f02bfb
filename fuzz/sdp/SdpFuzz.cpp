// Any text through the SDP reader, the writer and the stream-property
// handlers: no crash, no sanitizer report, and a text the reader accepted is
// written in a form that reads back to the same text.

#include "core/Sdp/SdpParser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void Fail(const char *pWhat_c) {
  (void)pWhat_c;
  std::abort();
}

// A small integer taken from the input, for property values and choices.
uint32_t Word(const std::string &Text, size_t At_sz) {
  uint32_t Value_UL = 0;
  for (size_t i = 0; i < 4 && At_sz + i < Text.size(); ++i)
    Value_UL = Value_UL << 8 | static_cast<uint8_t>(Text[At_sz + i]);
  return Value_UL;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData_UC, size_t Size_sz) {
  const std::string Text(reinterpret_cast<const char *>(pData_UC), Size_sz);
  CSdpParser Parser;
  if (Parser.Parse(Text) != CSdpParser::SDPPARSER_NOERROR) {
    // A refused text leaves nothing behind.
    if (!Parser.GetBuffer().empty() || Parser.GetNbDescriptions(ZEP_SDP_DESCRIPTION_TYPE_MEDIA) != 0 ||
        Parser.GetNbDescriptions(ZEP_SDP_DESCRIPTION_TYPE_TIME) != 0)
      Fail("refused text left content");
  } else {
    const std::string Written = Parser.GetBuffer();
    CSdpParser Again;
    if (Again.Parse(Written) != CSdpParser::SDPPARSER_NOERROR)
      Fail("written text refused");
    if (Again.GetBuffer() != Written)
      Fail("written text not stable");
    if (!Written.empty() && (Written.back() == '\n' || Written.back() == '\r'))
      Fail("line end after the last line");
  }

  // Every property read in both forms, then written with values drawn from
  // the input (texts from the input itself, so any character reaches the
  // handlers), then read again.
  for (uint32_t Property_UL = 0; Property_UL <= NB_ZEP_SDP_STREAM_PROPERTY; ++Property_UL) {
    uint32_t Value_UL = 0;
    std::string Value;
    Parser.GetSdpProperty(Property_UL, &Value_UL);
    Parser.GetSdpProperty(Property_UL, &Value);
  }
  for (size_t i = 0; i + 1 < Text.size() && i < 64; i += 5) {
    uint32_t Property_UL = static_cast<uint8_t>(Text[i]) % (NB_ZEP_SDP_STREAM_PROPERTY + 1);
    if (static_cast<uint8_t>(Text[i + 1]) & 1) {
      Parser.SetSdpProperty(Property_UL, Word(Text, i + 1) % 128);
    } else {
      size_t Length_sz = static_cast<uint8_t>(Text[i + 1]) % 24;
      Parser.SetSdpProperty(Property_UL, Text.substr(i, Length_sz));
    }
    uint32_t Value_UL = 0;
    std::string Value;
    Parser.GetSdpProperty(Property_UL, &Value_UL);
    Parser.GetSdpProperty(Property_UL, &Value);
  }
  Parser.GetBuffer();
  return 0;
}
