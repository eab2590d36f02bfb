// Network stream properties: addresses, ports, payload types, times and the
// time to live. The reference clock is in SdpPropertyHandlerIpRefClock.cpp.

#include "core/Sdp/SdpPropertyHandlerIp.h"

#include "core/Sdp/SdpParser.h"
#include "Repository/String/StringHelper.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Maps each network stream property to one word of one SDP line, and reads or writes that word
// through the parser. The text overloads of GetSdpProperty and SetSdpProperty do the real work;
// the numeric ones convert and pass through them, choosing dotted address, decimal or hexadecimal
// groups by property. Writers replace a single word and keep the rest of the line, or build the
// line from a template when the field is missing. Video address and time to live share one word,
// as do start and end time one line, so setting either half first reads the other back.
const char CONNECTION_PREFIX[] = "IN IP4 ";
// The number of words in a prefix fixes the word index of the address behind it: five words here
// put it at index 5, and the two in CONNECTION_PREFIX put it at index 2. Changing a prefix means
// changing the indexes passed along with it.
const char ORIGINATOR_PREFIX[] = "- 0 0 IN IP4 ";

// IsAddress, IsDecimal and HexBytes decide together how a number is turned into text. A property
// in none of them is refused by the numeric setter, so a new numeric property has to be entered in
// one of them as well as in the text switches.
bool IsAddress(uint32_t Property_UL) {
  return Property_UL == ZEP_SDP_STREAM_PROPERTY_SOURCE_IP_ADDRESS ||
         Property_UL == ZEP_SDP_STREAM_PROPERTY_DESTINATION_IP_ADDRESS ||
         Property_UL == ZEP_SDP_STREAM_PROPERTY_VIDEO_DESTINATION_IP_ADDRESS ||
         Property_UL == ZEP_SDP_STREAM_PROPERTY_AUDIO_DESTINATION_IP_ADDRESS;
}

bool IsDecimal(uint32_t Property_UL) {
  switch (Property_UL) {
  case ZEP_SDP_STREAM_PROPERTY_START_TIME:
  case ZEP_SDP_STREAM_PROPERTY_END_TIME:
  case ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_DOMAIN:
  case ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IS_TRACEABLE:
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_RTP_PAYLOAD_ID:
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_DESTINATION_UDP_PORT:
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_RTP_PAYLOAD_ID:
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_DESTINATION_UDP_PORT:
  case ZEP_SDP_STREAM_PROPERTY_TTL_MULTICAST:
    return true;
  default:
    return false;
  }
}

// Properties shown as hexadecimal groups, with the number of bytes they hold.
uint32_t HexBytes(uint32_t Property_UL) {
  // Zero means that the property is not hexadecimal, which the numeric setter uses as its test.
  // The two MAC halves make up 2 + 4 = 6 bytes and the two identity halves 4 + 4 = 8.
  switch (Property_UL) {
  case ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_MSB:
  case ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_LSB:
  case ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_NON_PTP_LOCAL_MAC_LSB:
    return 4;
  case ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_NON_PTP_LOCAL_MAC_MSB:
    return 2;
  default:
    return 0;
  }
}

} // namespace

CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::GetIPFromString(const std::string &Text,
                                                                          uint32_t *pAddress_UL) {
  std::vector<std::string> Parts = StringHelper_NS::Split(Text, ".");
  // Exactly four parts are required, and the caller's address is not written otherwise.
  if (Parts.size() != 4)
    return SDPPROPERTY_NOTFOUND;
  uint32_t Address_UL = 0;
  for (uint32_t i = 0; i < 4; ++i)
    Address_UL += GetValueFromString(Parts[i]) << (24 - 8 * i);
  *pAddress_UL = Address_UL;
  return SDPPROPERTY_NOERROR;
}

std::string CSdpPropertyHandler_IP::GetStringFromIP(uint32_t Address_UL) {
  char pText_c[16];
  std::snprintf(pText_c, sizeof(pText_c), "%u.%u.%u.%u", (Address_UL >> 24) & 0xFF, (Address_UL >> 16) & 0xFF,
                (Address_UL >> 8) & 0xFF, Address_UL & 0xFF);
  return pText_c;
}

// Takes the bytes lowest first and prints them highest first: 01, 02, 03, 04 in memory become
// "04-03-02-01". The separator argument is unnamed and has no effect; the groups are joined by "-"
// in every case.
std::string CSdpPropertyHandler_IP::GetHexString(const uint8_t *pBytes_UC, uint32_t Count_UL, const char *) {
  std::string Text;
  for (uint32_t i = Count_UL; i > 0; --i) {
    // Two hexadecimal digits and the terminator.
    char pGroup_c[3];
    std::snprintf(pGroup_c, sizeof(pGroup_c), "%02x", pBytes_UC[i - 1]);
    if (i != Count_UL)
      Text += '-';
    Text += pGroup_c;
  }
  return Text;
}

// Reverses GetHexString. The count works both ways: on entry it is the least number of groups the
// caller accepts, on return the number of bytes written, or 0 when the text was refused.
void CSdpPropertyHandler_IP::DecodeHexString(const std::string &Text, uint8_t *pBytes_UC, uint32_t Capacity_UL,
                                             uint32_t *pCount_UL, const char *pSeparator_c) {
  std::vector<std::string> Groups = StringHelper_NS::Split(Text, pSeparator_c);
  // One byte a group: a longer identity or address than the buffer holds is
  // refused rather than written past its end.
  if (Groups.size() < *pCount_UL || Groups.size() > Capacity_UL) {
    *pCount_UL = 0;
    return;
  }
  uint32_t Count_UL = static_cast<uint32_t>(Groups.size());
  // The last group goes to byte 0, so "00-1d" stores 0x1d in byte 0 and 0x00 in byte 1. Bytes
  // beyond the group count are not touched, so the caller has to clear them beforehand.
  for (uint32_t i = 0; i < Count_UL; ++i)
    pBytes_UC[Count_UL - 1 - i] = static_cast<uint8_t>(std::strtoul(Groups[i].c_str(), nullptr, 16) & 0xFF);
  *pCount_UL = Count_UL;
}

CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::GetSdpProperty(uint32_t Property_UL,
                                                                         uint32_t *pValue_UL) {
  std::string Text;
  // Going through the text overload keeps the place of each property in a single switch. Its
  // errors are passed on as they are, SDPPROPERTY_NOTHANDLED included, so the next handler can
  // still be asked.
  ERROR_CODE Result_E = GetSdpProperty(Property_UL, &Text);
  if (Result_E != SDPPROPERTY_NOERROR)
    return Result_E;
  if (IsAddress(Property_UL))
    return GetIPFromString(Text, pValue_UL);
  if (IsDecimal(Property_UL)) {
    *pValue_UL = GetValueFromString(Text);
    return SDPPROPERTY_NOERROR;
  }
  // The zeros matter for texts with fewer than four groups: "00-1d" fills two bytes, and the upper
  // two must add nothing to the result 0x1d.
  uint8_t pBytes_UC[4] = {0, 0, 0, 0};
  // A minimum of 0 lets any number of groups up to the four bytes of the buffer through.
  uint32_t Count_UL = 0;
  DecodeHexString(Text, pBytes_UC, sizeof(pBytes_UC), &Count_UL, "-");
  // A count of 0 can mean two things. If the text does split into groups there were more than
  // four, which is an error; if it splits into none, the value is 0 and the call succeeds.
  if (Count_UL == 0 && !StringHelper_NS::Split(Text, "-").empty())
    return SDPPROPERTY_BADVALUE;
  *pValue_UL = static_cast<uint32_t>(pBytes_UC[0]) | static_cast<uint32_t>(pBytes_UC[1]) << 8 |
               static_cast<uint32_t>(pBytes_UC[2]) << 16 | static_cast<uint32_t>(pBytes_UC[3]) << 24;
  return SDPPROPERTY_NOERROR;
}

CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::SetSdpProperty(uint32_t Property_UL,
                                                                         uint32_t Value_UL) {
  std::string Text;
  if (IsAddress(Property_UL)) {
    Text = GetStringFromIP(Value_UL);
  } else if (IsDecimal(Property_UL)) {
    Text = GetStringValue(Value_UL);
  } else if (uint32_t Bytes_UL = HexBytes(Property_UL)) {
    // Shifting instead of copying memory puts the lowest byte first on any host, which is the
    // order GetHexString expects.
    const uint8_t pBytes_UC[4] = {static_cast<uint8_t>(Value_UL), static_cast<uint8_t>(Value_UL >> 8),
                                  static_cast<uint8_t>(Value_UL >> 16), static_cast<uint8_t>(Value_UL >> 24)};
    // Only the lowest Bytes_UL bytes are printed. For a two-byte property 0x12345678 gives "56-78"
    // and the upper half is dropped.
    Text = GetHexString(pBytes_UC, Bytes_UL, "-");
  } else {
    return SDPPROPERTY_NOTHANDLED;
  }
  return SetSdpProperty(Property_UL, Text);
}

// Reads any word of the first field of a type, not just addresses; ports and times come through
// here too.
CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::GetIPAddress(uint32_t DescriptionType_UL,
                                                                       uint32_t DescriptionIndex_UL,
                                                                       uint32_t FieldType_UL, uint32_t Word_UL,
                                                                       std::string *pValue) {
  std::string Line;
  // Only a missing field is reported. The word itself is not checked, so a caller that needs it to
  // be non-empty tests it afterwards, as GetMediaAddressPiece does.
  if (mSdpParser_O.GetField(DescriptionType_UL, DescriptionIndex_UL, FieldType_UL, 0, &Line) !=
      CSdpParser::SDPPARSER_NOERROR)
    return SDPPROPERTY_NOTFOUND;
  *pValue = StringHelper_NS::GetNthSubString(Word_UL, Line, " ");
  return SDPPROPERTY_NOERROR;
}

// Changes one word of an existing line, or adds the line as TemplatePrefix followed by Value. The
// prefix must hold exactly Word_UL words and end in a blank, or the address would not be found
// again at the same index.
CSdpPropertyHandler_IP::ERROR_CODE
CSdpPropertyHandler_IP::SetIPAddress(uint32_t DescriptionType_UL, uint32_t DescriptionIndex_UL,
                                     uint32_t FieldType_UL, uint32_t Word_UL, const std::string &Value,
                                     const std::string &TemplatePrefix) {
  std::string Line;
  if (mSdpParser_O.GetField(DescriptionType_UL, DescriptionIndex_UL, FieldType_UL, 0, &Line) ==
      CSdpParser::SDPPARSER_NOERROR) {
    // A line in which the word cannot be set is refused before anything is written to the parser.
    if (!StringHelper_NS::SetNthSubString(Word_UL, Line, Value, " "))
      return SDPPROPERTY_BADVALUE;
    return mSdpParser_O.SetField(DescriptionType_UL, DescriptionIndex_UL, FieldType_UL, 0, Line) ==
                   CSdpParser::SDPPARSER_NOERROR
               ? SDPPROPERTY_NOERROR
               : SDPPROPERTY_BADVALUE;
  }
  return mSdpParser_O.AddField(DescriptionType_UL, DescriptionIndex_UL, FieldType_UL, TemplatePrefix + Value) ==
                 CSdpParser::SDPPARSER_NOERROR
             ? SDPPROPERTY_NOERROR
             : SDPPROPERTY_BADVALUE;
}

CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::GetMediaUdpDestinationPort(const std::string &MediaType,
                                                                                     std::string *pPort) {
  uint32_t Media_UL = 0;
  if (!GetMediaDescription(MediaType, &Media_UL, 0, std::string()))
    return SDPPROPERTY_NOTFOUND;
  // Word 0 of the m= line is the media type and word 1 the port: "video 5004 RTP/AVP 96" gives
  // "5004".
  return GetIPAddress(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, ZEP_SDP_MEDIA_FIELD_NAME, 1, pPort);
}

CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::SetMediaUdpDestinationPort(const std::string &MediaType,
                                                                                     const std::string &Port) {
  uint32_t Media_UL = 0;
  // A description made or adopted here starts as "video 0 RTP/AVP 0" for video, so a port word is
  // there to be replaced below.
  if (!ObtainMediaDescription(MediaType, DefaultMediaLine(MediaType), &Media_UL))
    return SDPPROPERTY_BADVALUE;
  std::string Line;
  if (mSdpParser_O.GetField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, ZEP_SDP_MEDIA_FIELD_NAME, 0, &Line) !=
      CSdpParser::SDPPARSER_NOERROR)
    return SDPPROPERTY_BADVALUE;
  // A line without a port word is written back as it was.
  StringHelper_NS::SetNthSubString(1, Line, Port, " ");
  return mSdpParser_O.SetField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, ZEP_SDP_MEDIA_FIELD_NAME, 0, Line) ==
                 CSdpParser::SDPPARSER_NOERROR
             ? SDPPROPERTY_NOERROR
             : SDPPROPERTY_BADVALUE;
}

CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::GetMediaRtpPayloadId(const std::string &MediaType,
                                                                               std::string *pPayload) {
  std::string Value;
  // The fmtp attribute is asked first, and rtpmap only when fmtp gives no value.
  if (!GetMediaAttributeValue(MediaType, "fmtp", &Value) && !GetMediaAttributeValue(MediaType, "rtpmap", &Value))
    return SDPPROPERTY_NOTFOUND;
  // The value still carries the parameters, as in "96 width=1920", so the payload type is its
  // first word.
  std::string Payload = StringHelper_NS::GetNthSubString(0, Value, " ");
  // "fmtp:" with nothing after it names no payload type.
  if (Payload.empty())
    return SDPPROPERTY_NOTFOUND;
  *pPayload = Payload;
  return SDPPROPERTY_NOERROR;
}

// The payload type stands in three places: word 3 of the m= line, the head of fmtp and the head of
// rtpmap. They are written together because a receiver links the attributes to the m= line by this
// number.
CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::SetMediaRtpPayloadId(const std::string &MediaType,
                                                                               const std::string &Payload) {
  const std::string MediaLine = DefaultMediaLine(MediaType);
  uint32_t Media_UL = 0;
  if (!ObtainMediaDescription(MediaType, MediaLine, &Media_UL))
    return SDPPROPERTY_BADVALUE;
  std::string Line;
  if (mSdpParser_O.GetField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, ZEP_SDP_MEDIA_FIELD_NAME, 0, &Line) !=
      CSdpParser::SDPPARSER_NOERROR)
    return SDPPROPERTY_BADVALUE;
  // "video 5004 RTP/AVP 0" with payload "96" becomes "video 5004 RTP/AVP 96". Words after this one
  // are kept.
  StringHelper_NS::SetNthSubString(3, Line, Payload, " ");
  // The chain stops at the first failure and does not undo earlier writes. With the empty last
  // argument, a missing attribute is added as a bare head such as "fmtp:96", while an existing one
  // keeps its parameters.
  if (mSdpParser_O.SetField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, ZEP_SDP_MEDIA_FIELD_NAME, 0, Line) !=
          CSdpParser::SDPPARSER_NOERROR ||
      !SetMediaAttributeValue(MediaType, MediaLine, "fmtp", Payload, std::string()) ||
      !SetMediaAttributeValue(MediaType, MediaLine, "rtpmap", Payload, std::string()))
    return SDPPROPERTY_BADVALUE;
  return SDPPROPERTY_NOERROR;
}

// Start and end are two words of one line, so they are written as a pair and the caller supplies
// the half that should not change. Only the first time description is used, and it is added when
// there is none.
CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::SetStartEndTime(const std::string &Start,
                                                                          const std::string &End) {
  if (mSdpParser_O.GetNbDescriptions(ZEP_SDP_DESCRIPTION_TYPE_TIME) == 0)
    mSdpParser_O.AddDescription(ZEP_SDP_DESCRIPTION_TYPE_TIME);
  std::string Text = Start + " " + End;
  // A time description may exist without its line, so the field is counted separately to choose
  // between setting and adding.
  CSdpParser::ERROR_CODE Result_E =
      mSdpParser_O.GetNbFields(ZEP_SDP_DESCRIPTION_TYPE_TIME, 0, ZEP_SDP_TIME_FIELD_TIME_ACTIVE) != 0
          ? mSdpParser_O.SetField(ZEP_SDP_DESCRIPTION_TYPE_TIME, 0, ZEP_SDP_TIME_FIELD_TIME_ACTIVE, 0, Text)
          : mSdpParser_O.AddField(ZEP_SDP_DESCRIPTION_TYPE_TIME, 0, ZEP_SDP_TIME_FIELD_TIME_ACTIVE, Text);
  return Result_E == CSdpParser::SDPPARSER_NOERROR ? SDPPROPERTY_NOERROR : SDPPROPERTY_BADVALUE;
}

// Piece 0 (the address) or piece 1 (the time to live) of the video c= word.
CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::GetMediaAddressPiece(uint32_t Piece_UL,
                                                                               std::string *pValue) {
  uint32_t Media_UL = 0;
  if (!GetMediaDescription("video", &Media_UL, 0, std::string()))
    return SDPPROPERTY_NOTFOUND;
  std::string Word;
  if (GetIPAddress(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, ZEP_SDP_MEDIA_FIELD_CONNECTION_INFORMATION, 2,
                   &Word) != SDPPROPERTY_NOERROR)
    return SDPPROPERTY_NOTFOUND;
  *pValue = StringHelper_NS::GetNthSubString(Piece_UL, Word, "/");
  // An empty piece counts as not found, and the caller's text has then already been overwritten
  // with it.
  return pValue->empty() ? SDPPROPERTY_NOTFOUND : SDPPROPERTY_NOERROR;
}

CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::GetSdpProperty(uint32_t Property_UL,
                                                                         std::string *pValue) {
  switch (Property_UL) {
  case ZEP_SDP_STREAM_PROPERTY_SOURCE_IP_ADDRESS:
    return GetIPAddress(ZEP_SDP_DESCRIPTION_TYPE_SESSION, 0, ZEP_SDP_SESSION_FIELD_ORIGINATOR, 5, pValue);
  case ZEP_SDP_STREAM_PROPERTY_DESTINATION_IP_ADDRESS:
    return GetIPAddress(ZEP_SDP_DESCRIPTION_TYPE_SESSION, 0, ZEP_SDP_SESSION_FIELD_CONNECTION_INFORMATION, 2,
                        pValue);
  case ZEP_SDP_STREAM_PROPERTY_START_TIME:
    return GetIPAddress(ZEP_SDP_DESCRIPTION_TYPE_TIME, 0, ZEP_SDP_TIME_FIELD_TIME_ACTIVE, 0, pValue);
  case ZEP_SDP_STREAM_PROPERTY_END_TIME:
    return GetIPAddress(ZEP_SDP_DESCRIPTION_TYPE_TIME, 0, ZEP_SDP_TIME_FIELD_TIME_ACTIVE, 1, pValue);
  case ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_MSB:
    // The three pointers select the part that is wanted; this case and the next two each pass one
    // and leave the others null.
    return GetPtpInformation(pValue, nullptr, nullptr);
  case ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_LSB:
    return GetPtpInformation(nullptr, pValue, nullptr);
  case ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_DOMAIN:
    return GetPtpInformation(nullptr, nullptr, pValue);
  case ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IS_TRACEABLE: {
    int Traceable_i = 0;
    ERROR_CODE Result_E = GetPtpIsTraceable(&Traceable_i);
    // The flag becomes the text of a number, which the numeric overload then reads back as a
    // decimal property.
    if (Result_E == SDPPROPERTY_NOERROR)
      *pValue = GetStringValue(static_cast<uint32_t>(Traceable_i));
    return Result_E;
  }
  case ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_NON_PTP_LOCAL_MAC_MSB:
    return GetRefClockMac(pValue, nullptr);
  case ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_NON_PTP_LOCAL_MAC_LSB:
    return GetRefClockMac(nullptr, pValue);
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_DESTINATION_IP_ADDRESS:
    return GetMediaAddressPiece(0, pValue);
  case ZEP_SDP_STREAM_PROPERTY_TTL_MULTICAST:
    return GetMediaAddressPiece(1, pValue);
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_RTP_PAYLOAD_ID:
    return GetMediaRtpPayloadId("video", pValue);
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_RTP_PAYLOAD_ID:
    return GetMediaRtpPayloadId("audio", pValue);
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_DESTINATION_UDP_PORT:
    return GetMediaUdpDestinationPort("video", pValue);
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_DESTINATION_UDP_PORT:
    return GetMediaUdpDestinationPort("audio", pValue);
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_DESTINATION_IP_ADDRESS: {
    uint32_t Media_UL = 0;
    if (!GetMediaDescription("audio", &Media_UL, 0, std::string()))
      return SDPPROPERTY_NOTFOUND;
    // The word is returned whole here, so a "/64" behind the address stays in the text, whereas
    // the video address is cut at the slash.
    return GetIPAddress(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, ZEP_SDP_MEDIA_FIELD_CONNECTION_INFORMATION, 2,
                        pValue);
  }
  default:
    return SDPPROPERTY_NOTHANDLED;
  }
}

CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::SetVideoDestinationAddress(const std::string &Value) {
  std::string TimeToLive;
  // Has to be read before the word is replaced, because the new word would otherwise lose the time
  // to live. The result code is not needed: the text is simply empty when there is none.
  GetSdpProperty(ZEP_SDP_STREAM_PROPERTY_TTL_MULTICAST, &TimeToLive);
  uint32_t Media_UL = 0;
  if (!ObtainMediaDescription("video", DefaultMediaLine("video"), &Media_UL))
    return SDPPROPERTY_BADVALUE;
  std::string Word = TimeToLive.empty() ? Value : Value + "/" + TimeToLive;
  return SetIPAddress(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, ZEP_SDP_MEDIA_FIELD_CONNECTION_INFORMATION, 2, Word,
                      CONNECTION_PREFIX);
}

CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::SetVideoPayloadId(const std::string &Value) {
  const std::string MediaLine = DefaultMediaLine("video");
  // SetMediaRtpPayloadId comes first and leaves both attributes with the new number as head; the
  // later calls keep that head and edit only the parameters, so the "0" in the defaults does not
  // show. For a new description and payload "96" the outcome is "rtpmap:96 raw/90000" and "fmtp:96
  // PM=2110GPM; SSN=ST2110-20:2017;". Other fmtp items that are already present are kept.
  if (SetMediaRtpPayloadId("video", Value) != SDPPROPERTY_NOERROR ||
      !ReplaceMediaAttributeValue("video", MediaLine, "rtpmap", "rtpmap:0 raw/90000", "raw/90000", std::string(),
                                  "") ||
      !ReplaceMediaAttributeValue("video", MediaLine, "fmtp", "fmtp:0 PM=2110GPM; SSN=ST2110-20:2017;", "PM",
                                  "2110GPM", ";") ||
      !ReplaceMediaAttributeValue("video", MediaLine, "fmtp", "fmtp:0 PM=2110GPM; SSN=ST2110-20:2017;", "SSN",
                                  "ST2110-20:2017", ";"))
    return SDPPROPERTY_BADVALUE;
  return SDPPROPERTY_NOERROR;
}

// The mirror of SetVideoDestinationAddress: here the address is read back and the time to live is
// new.
CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::SetVideoTimeToLive(const std::string &Value) {
  std::string Address;
  GetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_DESTINATION_IP_ADDRESS, &Address);
  if (Address.empty())
    Address = "0.0.0.0";
  uint32_t Media_UL = 0;
  // This lookup does not adopt: a description without an m= line is passed over and a new video
  // description is appended instead.
  if (!GetMediaDescription("video", &Media_UL, 0, std::string()) &&
      !CreateMediaDescription(DefaultMediaLine("video"), &Media_UL))
    return SDPPROPERTY_BADVALUE;
  return SetIPAddress(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, ZEP_SDP_MEDIA_FIELD_CONNECTION_INFORMATION, 2,
                      Address + "/" + Value, CONNECTION_PREFIX);
}

CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::SetSdpProperty(uint32_t Property_UL,
                                                                         const std::string &Value) {
  switch (Property_UL) {
  case ZEP_SDP_STREAM_PROPERTY_SOURCE_IP_ADDRESS:
    return SetIPAddress(ZEP_SDP_DESCRIPTION_TYPE_SESSION, 0, ZEP_SDP_SESSION_FIELD_ORIGINATOR, 5, Value,
                        ORIGINATOR_PREFIX);
  case ZEP_SDP_STREAM_PROPERTY_DESTINATION_IP_ADDRESS:
    return SetIPAddress(ZEP_SDP_DESCRIPTION_TYPE_SESSION, 0, ZEP_SDP_SESSION_FIELD_CONNECTION_INFORMATION, 2, Value,
                        CONNECTION_PREFIX);
  case ZEP_SDP_STREAM_PROPERTY_START_TIME:
  case ZEP_SDP_STREAM_PROPERTY_END_TIME: {
    std::string Line;
    // Without a time line there is no other half to keep, so both get the same value. Setting
    // start 100 first gives "100 100", and setting end 200 after that gives "100 200".
    if (mSdpParser_O.GetField(ZEP_SDP_DESCRIPTION_TYPE_TIME, 0, ZEP_SDP_TIME_FIELD_TIME_ACTIVE, 0, &Line) !=
        CSdpParser::SDPPARSER_NOERROR)
      return SetStartEndTime(Value, Value);
    if (Property_UL == ZEP_SDP_STREAM_PROPERTY_START_TIME)
      return SetStartEndTime(Value, StringHelper_NS::GetNthSubString(1, Line, " "));
    return SetStartEndTime(StringHelper_NS::GetNthSubString(0, Line, " "), Value);
  }
  case ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_MSB:
    // The part to change is passed by address and the others as null, in the same order of
    // arguments as in the getter.
    return SetPtpInformation(&Value, nullptr, nullptr);
  case ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_LSB:
    return SetPtpInformation(nullptr, &Value, nullptr);
  case ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_DOMAIN:
    return SetPtpInformation(nullptr, nullptr, &Value);
  case ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IS_TRACEABLE:
    // Any number other than 0 sets the flag. A text without leading digits, such as "true", reads
    // as 0 and clears it.
    return SetPtpIsTraceable(GetValueFromString(Value) != 0);
  case ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_NON_PTP_LOCAL_MAC_MSB:
    return SetRefClockMac(&Value, nullptr);
  case ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_NON_PTP_LOCAL_MAC_LSB:
    return SetRefClockMac(nullptr, &Value);
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_DESTINATION_IP_ADDRESS:
    return SetVideoDestinationAddress(Value);
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_RTP_PAYLOAD_ID:
    return SetVideoPayloadId(Value);
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_DESTINATION_UDP_PORT:
    return SetMediaUdpDestinationPort("video", Value);
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_DESTINATION_UDP_PORT:
    return SetMediaUdpDestinationPort("audio", Value);
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_DESTINATION_IP_ADDRESS: {
    uint32_t Media_UL = 0;
    if (!ObtainMediaDescription("audio", DefaultMediaLine("audio"), &Media_UL))
      return SDPPROPERTY_BADVALUE;
    return SetIPAddress(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, ZEP_SDP_MEDIA_FIELD_CONNECTION_INFORMATION, 2,
                        Value, CONNECTION_PREFIX);
  }
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_RTP_PAYLOAD_ID:
    // Audio gets only the number in its three places; no format parameters are filled in as they
    // are for video.
    return SetMediaRtpPayloadId("audio", Value);
  case ZEP_SDP_STREAM_PROPERTY_TTL_MULTICAST:
    return SetVideoTimeToLive(Value);
  default:
    return SDPPROPERTY_NOTHANDLED;
  }
}
