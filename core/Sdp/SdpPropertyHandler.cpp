// What the stream-property handlers share: media descriptions by type and
// media attributes as a head and a parameter list.

#include "core/Sdp/SdpPropertyHandler.h"

#include "core/Sdp/SdpParser.h"
#include "Repository/String/StringHelper.h"

#include <cstdlib>

using StringHelper_NS::WHITESPACES;

namespace {
// Gives the stream-property handlers one way to find, create and edit media descriptions held by
// the SDP parser. A media type leads to a description index, and a write that finds no such
// description takes over one without an m= line or appends a new one. An attribute is then read as
// text, cut into a head and parameters, changed and written back whole to the same occurrence.
// Nothing is cached between calls: each one reads the parser again, so an edit is seen by the next
// lookup. The int methods answer 1 for success and 0 for failure.
const char MEDIA_CLOCK_DIRECT[] = "mediaclk:direct=0";
} // namespace

uint32_t CSdpPropertyHandler::GetValueFromString(const std::string &Text) {
  // Base 0 lets the prefix choose the radix: "0x1F" gives 31, "31" gives 31 and "010" gives 8.
  return static_cast<uint32_t>(std::strtoul(Text.c_str(), nullptr, 0));
}

std::string CSdpPropertyHandler::GetStringValue(uint32_t Value_UL) { return std::to_string(Value_UL); }

std::string CSdpPropertyHandler::DefaultMediaLine(const std::string &MediaType) {
  return MediaType + " 0 RTP/AVP 0";
}

std::string CSdpPropertyHandler::AttributeHead(const std::string &Attribute) {
  // Without a blank, find gives npos and substr returns the whole text, so "fmtp:96" is its own
  // head just as it is the head of "fmtp:96 width=1920".
  return Attribute.substr(0, Attribute.find(' '));
}

int CSdpPropertyHandler::GetMediaDescription(const std::string &MediaType, uint32_t *pIndex_UL, int Adopt_i,
                                             const std::string &MediaLine) {
  uint32_t Count_UL = mSdpParser_O.GetNbDescriptions(ZEP_SDP_DESCRIPTION_TYPE_MEDIA);
  // With no media description at all the index is left untouched, unlike a failed scan further
  // down, which writes it.
  if (Count_UL == 0)
    return 0;
  uint32_t i = 0;
  for (; i < Count_UL; ++i) {
    std::string Line;
    CSdpParser::ERROR_CODE Read_E =
        mSdpParser_O.GetField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, i, ZEP_SDP_MEDIA_FIELD_NAME, 0, &Line);
    // The whole first word has to be equal, case included: "video 5004 RTP/AVP 96" matches "video"
    // but not "vid".
    if (Read_E == CSdpParser::SDPPARSER_NOERROR &&
        StringHelper_NS::Trim(StringHelper_NS::GetNthSubString(0, Line, " "), WHITESPACES) == MediaType) {
      if (pIndex_UL)
        *pIndex_UL = i;
      return 1;
    }
    // The scan takes the first description that fits either test, so a blank one at index 0 wins
    // over one of the right type at index 1.
    if (Adopt_i && (Read_E != CSdpParser::SDPPARSER_NOERROR || Line.empty())) {
      // A failed read means there is no m= field to overwrite, so one is added; an empty line is
      // an existing field and is set in place, which avoids a second m= field in the same
      // description.
      CSdpParser::ERROR_CODE Write_E =
          Read_E != CSdpParser::SDPPARSER_NOERROR
              ? mSdpParser_O.AddField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, i, ZEP_SDP_MEDIA_FIELD_NAME, MediaLine)
              : mSdpParser_O.SetField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, i, ZEP_SDP_MEDIA_FIELD_NAME, 0, MediaLine);
      if (Write_E != CSdpParser::SDPPARSER_NOERROR)
        return 0;
      if (pIndex_UL)
        *pIndex_UL = i;
      return 1;
    }
  }
  // After a scan without a match the index equals the number of descriptions, which is one past
  // the last. Callers must test the return value before they use it.
  if (pIndex_UL)
    *pIndex_UL = i;
  return 0;
}

int CSdpPropertyHandler::CreateMediaDescription(const std::string &MediaLine, uint32_t *pIndex_UL) {
  if (mSdpParser_O.AddDescription(ZEP_SDP_DESCRIPTION_TYPE_MEDIA) != CSdpParser::SDPPARSER_NOERROR)
    return 0;
  // The new description is taken to be the last one, so with two descriptions before the call the
  // index is 2.
  uint32_t Index_UL = mSdpParser_O.GetNbDescriptions(ZEP_SDP_DESCRIPTION_TYPE_MEDIA) - 1;
  // Both fields have to be accepted before the index is handed out; on failure the caller's index
  // is not written here.
  if (mSdpParser_O.AddField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Index_UL, ZEP_SDP_MEDIA_FIELD_NAME, MediaLine) !=
          CSdpParser::SDPPARSER_NOERROR ||
      mSdpParser_O.AddField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Index_UL, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE,
                            MEDIA_CLOCK_DIRECT) != CSdpParser::SDPPARSER_NOERROR)
    return 0;
  if (pIndex_UL)
    *pIndex_UL = Index_UL;
  return 1;
}

int CSdpPropertyHandler::ObtainMediaDescription(const std::string &MediaType, const std::string &MediaLine,
                                                uint32_t *pIndex_UL) {
  // The || runs the creation only when the lookup, including its adopting write, has failed; a
  // successful creation then replaces the index the lookup left behind. MediaLine must start with
  // the word MediaType, or the next lookup by type would not find the description this call
  // supplied.
  return GetMediaDescription(MediaType, pIndex_UL, 1, MediaLine) || CreateMediaDescription(MediaLine, pIndex_UL);
}

// Returns an empty text for a missing description, a missing attribute and an attribute without
// parameters alike, so callers that need to tell these apart must query the parser themselves.
std::string CSdpPropertyHandler::GetMediaAttributesString(const std::string &MediaType,
                                                          const std::string &AttributeName) {
  uint32_t Index_UL = 0;
  if (!GetMediaDescription(MediaType, &Index_UL, 0, std::string()))
    return std::string();
  std::string Attribute;
  if (mSdpParser_O.GetAttributeFieldByName(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Index_UL, AttributeName, &Attribute,
                                           nullptr) != CSdpParser::SDPPARSER_NOERROR)
    return std::string();
  // Only the first blank divides: "fmtp:96 width=1920; height=1080;" gives "width=1920;
  // height=1080;", with the inner blanks kept.
  size_t Blank_sz = Attribute.find(' ');
  return Blank_sz == std::string::npos ? std::string() : Attribute.substr(Blank_sz + 1);
}

std::vector<std::string> CSdpPropertyHandler::GetMediaAttributes(const std::string &MediaType,
                                                                 const std::string &AttributeName,
                                                                 const char *pSeparator_c) {
  return StringHelper_NS::Split(GetMediaAttributesString(MediaType, AttributeName), pSeparator_c);
}

int CSdpPropertyHandler::GetMediaAttributeValue(const std::string &MediaType, const std::string &AttributeName,
                                                std::string *pValue) {
  uint32_t Index_UL = 0;
  if (!GetMediaDescription(MediaType, &Index_UL, 0, std::string()))
    return 0;
  std::string Attribute;
  if (mSdpParser_O.GetAttributeFieldByName(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Index_UL, AttributeName, &Attribute,
                                           nullptr) != CSdpParser::SDPPARSER_NOERROR)
    return 0;
  // An attribute without ":" has no value to give.
  std::vector<std::string> Pieces = StringHelper_NS::Split(Attribute, ":");
  // The piece runs to the next colon, not to the next blank. From "rtpmap:96 raw/90000" the value
  // is "96 raw/90000", and from "fmtp:96 SSN=ST2110-20:2017" it is "96 SSN=ST2110-20", so a caller
  // that wants the number alone takes the first word.
  if (Pieces.size() < 2)
    return 0;
  *pValue = Pieces[1];
  return 1;
}

// Works in two stages: first make sure that the description and the attribute exist, then
// overwrite that one occurrence. Old parameters are lost unless the caller has merged them into
// Parameters, as ReplaceMediaAttributeValue does.
int CSdpPropertyHandler::SetMediaAttributes(const std::string &MediaType, const std::string &MediaLine,
                                            const std::string &AttributeName, const std::string &DefaultAttribute,
                                            const std::string &Parameters) {
  uint32_t Media_UL = 0;
  if (!ObtainMediaDescription(MediaType, MediaLine, &Media_UL))
    return 0;
  std::string Attribute;
  uint32_t Occurrence_UL = 0;
  if (mSdpParser_O.GetAttributeFieldByName(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, AttributeName, &Attribute,
                                           &Occurrence_UL) != CSdpParser::SDPPARSER_NOERROR) {
    if (mSdpParser_O.AddField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE,
                              DefaultAttribute) != CSdpParser::SDPPARSER_NOERROR)
      return 0;
    // Only the head of the default lives on. Its parameters are in the parser just until the
    // SetField below replaces them.
    Attribute = DefaultAttribute;
    // The added field is taken to be the last of its kind, so with three attribute fields the
    // occurrence is 2.
    Occurrence_UL =
        mSdpParser_O.GetNbFields(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE) - 1;
  }
  // Built as a string: real fmtp parameter lists run past any fixed buffer.
  std::string Rebuilt = AttributeHead(Attribute) + " " + Parameters;
  return mSdpParser_O.SetField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE,
                               Occurrence_UL, Rebuilt) == CSdpParser::SDPPARSER_NOERROR;
}

// Unlike SetMediaAttributes this keeps the present text and appends to it: "fmtp:96 a=1;" with
// "b=2;" becomes "fmtp:96 a=1; b=2;". Keys are not compared, so a repeated key appears twice. For
// a missing attribute the whole default is used, parameters included.
int CSdpPropertyHandler::AddMediaAttributes(const std::string &MediaType, const std::string &MediaLine,
                                            const std::string &AttributeName, const std::string &DefaultAttribute,
                                            const std::string &Parameters) {
  uint32_t Media_UL = 0;
  if (!ObtainMediaDescription(MediaType, MediaLine, &Media_UL))
    return 0;
  std::string Attribute;
  uint32_t Occurrence_UL = 0;
  if (mSdpParser_O.GetAttributeFieldByName(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, AttributeName, &Attribute,
                                           &Occurrence_UL) == CSdpParser::SDPPARSER_NOERROR)
    return mSdpParser_O.SetField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE,
                                 Occurrence_UL, Attribute + " " + Parameters) == CSdpParser::SDPPARSER_NOERROR;
  return mSdpParser_O.AddField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE,
                               DefaultAttribute + " " + Parameters) == CSdpParser::SDPPARSER_NOERROR;
}

std::string CSdpPropertyHandler::JoinItems(const std::vector<std::string> &Items, const char *pSeparator_c) {
  std::string Separator = pSeparator_c ? pSeparator_c : "";
  std::string Text;
  for (const std::string &Item : Items) {
    // Skipping empty items keeps separators from piling up when a list that ends in a separator is
    // split and joined again.
    if (Item.empty())
      continue;
    if (!Text.empty())
      Text += Separator.empty() ? " " : Separator + " ";
    Text += Item;
  }
  // Items "a=1" and "b=2" with ";" give "a=1; b=2;". With no items left the result is the
  // separator alone.
  if (!Separator.empty())
    Text += Separator;
  return Text;
}

namespace {
// The equality test catches a flag without "=", which the pair test is not needed for. Both
// comparisons respect case.
bool ItemHasKey(const std::string &Item, const std::string &Key) {
  return Item == Key || StringHelper_NS::DecodeKeyPair(Item, "=").first == Key;
}
} // namespace

int CSdpPropertyHandler::FindItemValue(const std::vector<std::string> &Items, const std::string &Key,
                                       std::string *pValue) {
  for (const std::string &Item : Items) {
    size_t Equal_sz = Item.find('=');
    // A bare flag has no value to return, so it counts as not found here although ItemHasKey
    // accepts it. The caller's text stays unchanged when nothing is found.
    if (Equal_sz == std::string::npos)
      continue;
    auto KeyValue = StringHelper_NS::DecodeKeyPair(Item, "=");
    if (KeyValue.first == Key) {
      *pValue = KeyValue.second;
      return 1;
    }
  }
  return 0;
}

int CSdpPropertyHandler::ReplaceMediaAttributeValue(const std::string &MediaType, const std::string &MediaLine,
                                                    const std::string &AttributeName,
                                                    const std::string &DefaultAttribute, const std::string &Key,
                                                    const std::string &Value, const char *pSeparator_c) {
  // An empty Value also serves for items that are no pair at all, such as "raw/90000" in an rtpmap
  // attribute.
  std::string Pair = Value.empty() ? Key : Key + "=" + Value;
  std::vector<std::string> Items = GetMediaAttributes(MediaType, AttributeName, pSeparator_c);
  bool Matched_B = false;
  for (std::string &Item : Items) {
    // There is no break, so duplicates of the key all get the same new text and their number and
    // places stay as they were.
    if (ItemHasKey(Item, Key)) {
      Item = Pair;
      Matched_B = true;
    }
  }
  if (!Matched_B)
    Items.push_back(Pair);
  return SetMediaAttributes(MediaType, MediaLine, AttributeName, DefaultAttribute,
                            JoinItems(Items, pSeparator_c));
}

int CSdpPropertyHandler::RemoveMediaAttributeValue(const std::string &MediaType, const std::string &AttributeName,
                                                   const std::string &Key, const char *pSeparator_c) {
  std::vector<std::string> Items = GetMediaAttributes(MediaType, AttributeName, pSeparator_c);
  if (Items.empty())
    return 1;
  for (auto It = Items.begin(); It != Items.end(); ++It) {
    if (ItemHasKey(*It, Key)) {
      // The erase invalidates the iterator, so the method has to leave the loop here; later items
      // with the same key stay.
      Items.erase(It);
      return SetMediaAttributes(MediaType, std::string(), AttributeName, std::string(),
                                JoinItems(Items, pSeparator_c));
    }
  }
  return 1;
}

// The counterpart of SetMediaAttributes: the head changes and the parameters stay. "rtpmap:0
// raw/90000" with HeadValue "96" becomes "rtpmap:96 raw/90000", which is how a payload type is
// renumbered without losing its format.
int CSdpPropertyHandler::SetMediaAttributeValue(const std::string &MediaType, const std::string &MediaLine,
                                                const std::string &AttributeName, const std::string &HeadValue,
                                                const std::string &NewText) {
  std::string Head = AttributeName + ":" + HeadValue;
  uint32_t Media_UL = 0;
  if (!ObtainMediaDescription(MediaType, MediaLine, &Media_UL))
    return 0;
  std::string Attribute;
  uint32_t Occurrence_UL = 0;
  if (mSdpParser_O.GetAttributeFieldByName(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, AttributeName, &Attribute,
                                           &Occurrence_UL) == CSdpParser::SDPPARSER_NOERROR) {
    std::string Parameters = GetMediaAttributesString(MediaType, AttributeName);
    return mSdpParser_O.SetField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE,
                                 Occurrence_UL, Parameters.empty() ? Head : Head + " " + Parameters) ==
           CSdpParser::SDPPARSER_NOERROR;
  }
  // NewText is used only on this path. When it is empty the bare head is written, without a
  // trailing blank.
  return mSdpParser_O.AddField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE,
                               NewText.empty() ? Head : Head + " " + NewText) == CSdpParser::SDPPARSER_NOERROR;
}
