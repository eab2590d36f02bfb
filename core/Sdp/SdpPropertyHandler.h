#pragma once
// Stream-property handlers of an SDP parser: each answers one family of
// stream properties by reading and editing the fields of its parser, and
// answers SDPPROPERTY_NOTHANDLED for the others so that the next one is asked.
//
// CSdpPropertyHandler holds what the three handlers share: finding and
// creating media descriptions by media type, and editing a media attribute as
// a head ("fmtp:96") followed by a parameter list ("width=1920; height=1080;").
// A handler keeps no state besides its parser and runs on the parser's thread.

#include <cstdint>
#include <string>
#include <vector>

class CSdpParser;

class ISdpPropertyHandler {
public:
  enum ERROR_CODE : uint32_t {
    SDPPROPERTY_NOERROR = 0,
    SDPPROPERTY_NOTHANDLED = 1,
    SDPPROPERTY_BADVALUE = 2,
    SDPPROPERTY_INVALIDPROPERTY = 3,
    SDPPROPERTY_NOTFOUND = 4,
  };

  virtual ~ISdpPropertyHandler() = default;
  virtual ERROR_CODE GetSdpProperty(uint32_t Property_UL, uint32_t *pValue_UL) = 0;
  virtual ERROR_CODE SetSdpProperty(uint32_t Property_UL, uint32_t Value_UL) = 0;
  virtual ERROR_CODE GetSdpProperty(uint32_t Property_UL, std::string *pValue) = 0;
  virtual ERROR_CODE SetSdpProperty(uint32_t Property_UL, const std::string &Value) = 0;
};

class CSdpPropertyHandler : public ISdpPropertyHandler {
public:
  explicit CSdpPropertyHandler(CSdpParser &Parser) : mSdpParser_O(Parser) {}
  CSdpPropertyHandler(const CSdpPropertyHandler &) = delete;
  CSdpPropertyHandler &operator=(const CSdpPropertyHandler &) = delete;

  // Unsigned number of a text: decimal, "0x" hexadecimal or leading-zero
  // octal, stopping at the first character that is no digit, cut to 32 bits;
  // 0 for a text without digits.
  static uint32_t GetValueFromString(const std::string &Text);
  static std::string GetStringValue(uint32_t Value_UL);

protected:
  // The m= line a handler writes when it must adopt or create a media
  // description of its type.
  static std::string DefaultMediaLine(const std::string &MediaType);

  // The first media description whose m= line starts with the word
  // MediaType; with Adopt_i set, a media description without m= line (or
  // with an empty one) met first is given MediaLine and taken.
  int GetMediaDescription(const std::string &MediaType, uint32_t *pIndex_UL, int Adopt_i,
                          const std::string &MediaLine);
  // Appends a media description with MediaLine and the direct media clock.
  int CreateMediaDescription(const std::string &MediaLine, uint32_t *pIndex_UL);
  // Lookup with adopting, else creation.
  int ObtainMediaDescription(const std::string &MediaType, const std::string &MediaLine, uint32_t *pIndex_UL);

  // The text after the first blank of the named attribute, or empty.
  std::string GetMediaAttributesString(const std::string &MediaType, const std::string &AttributeName);
  // That text split at Separator into trimmed items.
  std::vector<std::string> GetMediaAttributes(const std::string &MediaType, const std::string &AttributeName,
                                              const char *pSeparator_c);
  // The second ":" piece of the named attribute; false when there is no such
  // attribute or no second piece.
  int GetMediaAttributeValue(const std::string &MediaType, const std::string &AttributeName,
                             std::string *pValue);
  // The named attribute becomes its head, a blank and Parameters; a missing
  // one is made from the head of DefaultAttribute.
  int SetMediaAttributes(const std::string &MediaType, const std::string &MediaLine,
                         const std::string &AttributeName, const std::string &DefaultAttribute,
                         const std::string &Parameters);
  int AddMediaAttributes(const std::string &MediaType, const std::string &MediaLine,
                         const std::string &AttributeName, const std::string &DefaultAttribute,
                         const std::string &Parameters);
  // The head becomes AttributeName ":" HeadValue, the parameters kept; a
  // missing attribute is added as the head and NewText.
  int SetMediaAttributeValue(const std::string &MediaType, const std::string &MediaLine,
                             const std::string &AttributeName, const std::string &HeadValue,
                             const std::string &NewText);
  // Every item Key (or Key=...) becomes Key=Value (a bare Key for an empty
  // value); appended when there is none.
  int ReplaceMediaAttributeValue(const std::string &MediaType, const std::string &MediaLine,
                                 const std::string &AttributeName, const std::string &DefaultAttribute,
                                 const std::string &Key, const std::string &Value, const char *pSeparator_c);
  // Removes the first item Key (or Key=...); true when there is none.
  int RemoveMediaAttributeValue(const std::string &MediaType, const std::string &AttributeName,
                                const std::string &Key, const char *pSeparator_c);

  // The parameter list written back: non-empty items, each followed by the
  // separator and a blank between items, the separator once more at the end;
  // with an empty separator the items joined by one blank.
  static std::string JoinItems(const std::vector<std::string> &Items, const char *pSeparator_c);
  // The head of an attribute: everything before its first blank.
  static std::string AttributeHead(const std::string &Attribute);
  // The value of the first item whose key (before "=") is Key.
  static int FindItemValue(const std::vector<std::string> &Items, const std::string &Key, std::string *pValue);

  CSdpParser &mSdpParser_O;
};
