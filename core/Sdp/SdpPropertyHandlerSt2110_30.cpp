// ST 2110-30 audio stream properties: rtpmap parts, packet time and channel
// order of the audio media description.

#include "core/Sdp/SdpPropertyHandlerSt2110_30.h"

#include "core/Sdp/SdpParser.h"
#include "core/Sdp/SdpTextValues.h"
#include "Repository/String/StringHelper.h"
#include "ZephrinHD_Enums.h"

using namespace SdpTextValues_NS;

namespace {

// Translates audio stream properties to and from the text of an SDP's audio media description. The
// text forms of GetSdpProperty and SetSdpProperty do the dispatch: RtpmapPart finds the properties
// that live in rtpmap, packet time goes to ptime and channel order to an fmtp item. The number
// forms are built on the text forms, with the tables below turning enumeration values into SDP
// texts and back. No value is kept here, so setting one rtpmap part reads the attribute first to
// preserve the others.
const char AUDIO[] = "audio";
const char RTPMAP[] = "rtpmap";
const char PTIME[] = "ptime";
const char FMTP[] = "fmtp";
const char CHANNEL_ORDER[] = "channel-order";
// Counts the parts joined in an rtpmap value and doubles as RtpmapPart's answer for a property
// that is no such part, so it must stay above the largest RTPMAP_AUDIO_ATTRIBUTES_INDEX value, 2.
enum : uint32_t { RTPMAP_PARTS = 3 };

const TextValue SAMPLING_RATES[] = {{"48000", ZEP_ST2110_30_SAMPLINGRATE_48KHZ},
                                    {"96000", ZEP_ST2110_30_SAMPLINGRATE_96KHZ}};
const TextValue FORMATS[] = {{"L16", ZEP_ST2110_30_FORMAT_L16}, {"L24", ZEP_ST2110_30_FORMAT_L24}};
// Texts are compared character for character: "0.125" gives ZEP_ST2110_30_PACKETTIME_125US, while
// "0.12" or "1.0" matches no row and is refused.
const TextValue PACKET_TIMES[] = {{"1", ZEP_ST2110_30_PACKETTIME_1MS}, {"0.125", ZEP_ST2110_30_PACKETTIME_125US}};

// The rtpmap part of a property; RTPMAP_PARTS for the others.
uint32_t RtpmapPart(uint32_t Property_UL) {
  // The result indexes the rtpmap text split at "/": in "L24/48000/8" the format is part 0, the
  // sampling rate part 1 and the channel count part 2.
  switch (Property_UL) {
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_FORMAT:
    return CSdpPropertyHandler_ST2110_30::RTPMAP_AUDIO_ATTRIBUTE_FORMAT;
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_SAMPLING_RATE:
    return CSdpPropertyHandler_ST2110_30::RTPMAP_AUDIO_ATTRIBUTE_SAMPLING_RATE;
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_NB_CHANNELS:
    return CSdpPropertyHandler_ST2110_30::RTPMAP_AUDIO_ATTRIBUTE_NB_CHANNELS;
  default:
    return RTPMAP_PARTS;
  }
}

} // namespace

CSdpPropertyHandler_ST2110_30::ERROR_CODE CSdpPropertyHandler_ST2110_30::SamplingRateFromString(const std::string &Text,
                                                                                               uint32_t *pValue_UL) {
  // An unlisted rate such as "44100" returns SDPPROPERTY_BADVALUE and leaves
  // NB_ZEP_ST2110_30_SAMPLING_RATE in *pValue_UL, so the output is written on failure too.
  return FromText(SAMPLING_RATES, NB_ZEP_ST2110_30_SAMPLING_RATE, Text, pValue_UL);
}
CSdpPropertyHandler_ST2110_30::ERROR_CODE CSdpPropertyHandler_ST2110_30::SamplingRateToString(uint32_t Value_UL,
                                                                                             std::string *pText) {
  return ToText(SAMPLING_RATES, Value_UL, pText);
}
CSdpPropertyHandler_ST2110_30::ERROR_CODE CSdpPropertyHandler_ST2110_30::FormatFromString(const std::string &Text,
                                                                                         uint32_t *pValue_UL) {
  return FromText(FORMATS, NB_ZEP_ST2110_30_FORMAT, Text, pValue_UL);
}
CSdpPropertyHandler_ST2110_30::ERROR_CODE CSdpPropertyHandler_ST2110_30::FormatToString(uint32_t Value_UL,
                                                                                       std::string *pText) {
  return ToText(FORMATS, Value_UL, pText);
}
CSdpPropertyHandler_ST2110_30::ERROR_CODE CSdpPropertyHandler_ST2110_30::PacketTimeFromString(const std::string &Text,
                                                                                             uint32_t *pValue_UL) {
  return FromText(PACKET_TIMES, NB_ZEP_ST2110_30_PACKET_TIME, Text, pValue_UL);
}
CSdpPropertyHandler_ST2110_30::ERROR_CODE CSdpPropertyHandler_ST2110_30::PacketTimeToString(uint32_t Value_UL,
                                                                                           std::string *pText) {
  return ToText(PACKET_TIMES, Value_UL, pText);
}

CSdpPropertyHandler_ST2110_30::ERROR_CODE
CSdpPropertyHandler_ST2110_30::GetRtpMapAudioAttribute(RTPMAP_AUDIO_ATTRIBUTES_INDEX Part_E, std::string *pValue) {
  std::vector<std::string> Parts = GetMediaAttributes(AUDIO, RTPMAP, "/");
  // Covers a missing or partial rtpmap: with only "L24" and "48000" the size is 2, so part 2 is
  // not found and *pValue keeps its old content.
  if (Part_E >= Parts.size())
    return SDPPROPERTY_NOTFOUND;
  *pValue = Parts[Part_E];
  return SDPPROPERTY_NOERROR;
}

CSdpPropertyHandler_ST2110_30::ERROR_CODE CSdpPropertyHandler_ST2110_30::SetAudioRtpmapAttribute(uint32_t Part_UL,
                                                                                                const std::string &Value) {
  if (Part_UL >= RTPMAP_PARTS)
    return SDPPROPERTY_BADVALUE;
  const std::string MediaLine = DefaultMediaLine(AUDIO);
  if (!ObtainMediaDescription(AUDIO, MediaLine, nullptr))
    return SDPPROPERTY_BADVALUE;
  std::vector<std::string> Parts = GetMediaAttributes(AUDIO, RTPMAP, "/");
  // Missing parts become empty strings, so the join below can index three of them. Setting the
  // sampling rate with no parts present gives "/48000/".
  if (Parts.size() < RTPMAP_PARTS)
    Parts.resize(RTPMAP_PARTS);
  Parts[Part_UL] = Value;
  // Only the first three parts go back; a fourth one in the old attribute is dropped by this
  // write.
  std::string Joined = Parts[0] + "/" + Parts[1] + "/" + Parts[2];
  return SetMediaAttributes(AUDIO, MediaLine, RTPMAP, "rtpmap:0", Joined) ? SDPPROPERTY_NOERROR
                                                                          : SDPPROPERTY_BADVALUE;
}

CSdpPropertyHandler_ST2110_30::ERROR_CODE
CSdpPropertyHandler_ST2110_30::SetRtpMapAudioAttribute(RTPMAP_AUDIO_ATTRIBUTES_INDEX Part_E, const std::string &Value) {
  return SetAudioRtpmapAttribute(Part_E, Value);
}

CSdpPropertyHandler_ST2110_30::ERROR_CODE CSdpPropertyHandler_ST2110_30::GetAudioPacketTime(std::string *pValue) {
  uint32_t Media_UL = 0;
  if (!GetMediaDescription(AUDIO, &Media_UL, 0, std::string()))
    return SDPPROPERTY_NOTFOUND;
  std::string Attribute;
  if (mSdpParser_O.GetAttributeFieldByName(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Media_UL, PTIME, &Attribute, nullptr) !=
      CSdpParser::SDPPARSER_NOERROR)
    return SDPPROPERTY_NOTFOUND;
  // An attribute without ":" carries no packet time.
  std::vector<std::string> Pieces = StringHelper_NS::Split(Attribute, ":");
  // "ptime:0.125" splits into "ptime" and "0.125", and the second piece is the result.
  if (Pieces.size() < 2)
    return SDPPROPERTY_NOTFOUND;
  *pValue = Pieces[1];
  return SDPPROPERTY_NOERROR;
}

CSdpPropertyHandler_ST2110_30::ERROR_CODE CSdpPropertyHandler_ST2110_30::SetAudioPacketTime(const std::string &Value) {
  const std::string MediaLine = DefaultMediaLine(AUDIO);
  if (!ObtainMediaDescription(AUDIO, MediaLine, nullptr))
    return SDPPROPERTY_BADVALUE;
  // The text is passed on as given, without a look at PACKET_TIMES; a time outside that table is
  // refused only by the number forms.
  return SetMediaAttributeValue(AUDIO, MediaLine, PTIME, Value, std::string()) ? SDPPROPERTY_NOERROR
                                                                               : SDPPROPERTY_BADVALUE;
}

CSdpPropertyHandler_ST2110_30::ERROR_CODE CSdpPropertyHandler_ST2110_30::GetAudioFmtpAttribute(const std::string &Key,
                                                                                              std::string *pValue) {
  return FindItemValue(GetMediaAttributes(AUDIO, FMTP, ";"), Key, pValue) ? SDPPROPERTY_NOERROR
                                                                          : SDPPROPERTY_NOTFOUND;
}

CSdpPropertyHandler_ST2110_30::ERROR_CODE CSdpPropertyHandler_ST2110_30::SetAudioFmtpAttribute(const std::string &Key,
                                                                                              const std::string &Value) {
  // Passes the same ";" separator that GetAudioFmtpAttribute reads with; the two must agree, or a
  // written item is not found again.
  return ReplaceMediaAttributeValue(AUDIO, DefaultMediaLine(AUDIO), FMTP, "fmtp:0 ", Key, Value, ";")
             ? SDPPROPERTY_NOERROR
             : SDPPROPERTY_BADVALUE;
}

CSdpPropertyHandler_ST2110_30::ERROR_CODE CSdpPropertyHandler_ST2110_30::GetSdpProperty(uint32_t Property_UL,
                                                                                       std::string *pValue) {
  uint32_t Part_UL = RtpmapPart(Property_UL);
  if (Part_UL < RTPMAP_PARTS)
    return GetRtpMapAudioAttribute(static_cast<RTPMAP_AUDIO_ATTRIBUTES_INDEX>(Part_UL), pValue);
  if (Property_UL == ZEP_SDP_STREAM_PROPERTY_AUDIO_PACKET_TIME)
    return GetAudioPacketTime(pValue);
  if (Property_UL == ZEP_SDP_STREAM_PROPERTY_AUDIO_CHANNEL_ORDER)
    return GetAudioFmtpAttribute(CHANNEL_ORDER, pValue);
  return SDPPROPERTY_NOTHANDLED;
}

CSdpPropertyHandler_ST2110_30::ERROR_CODE CSdpPropertyHandler_ST2110_30::SetSdpProperty(uint32_t Property_UL,
                                                                                       const std::string &Value) {
  uint32_t Part_UL = RtpmapPart(Property_UL);
  if (Part_UL < RTPMAP_PARTS)
    return SetAudioRtpmapAttribute(Part_UL, Value);
  if (Property_UL == ZEP_SDP_STREAM_PROPERTY_AUDIO_PACKET_TIME)
    return SetAudioPacketTime(Value);
  if (Property_UL == ZEP_SDP_STREAM_PROPERTY_AUDIO_CHANNEL_ORDER)
    return SetAudioFmtpAttribute(CHANNEL_ORDER, Value);
  return SDPPROPERTY_NOTHANDLED;
}

CSdpPropertyHandler_ST2110_30::ERROR_CODE CSdpPropertyHandler_ST2110_30::SetSdpProperty(uint32_t Property_UL,
                                                                                       uint32_t Value_UL) {
  std::string Text;
  ERROR_CODE Converted_E = SDPPROPERTY_NOERROR;
  // The number is turned into text before anything is written, so a value outside its table leaves
  // the SDP as it was.
  switch (Property_UL) {
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_NB_CHANNELS:
    // Channel counts have no table, and no range is checked here.
    Text = GetStringValue(Value_UL);
    break;
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_SAMPLING_RATE:
    Converted_E = SamplingRateToString(Value_UL, &Text);
    break;
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_FORMAT:
    Converted_E = FormatToString(Value_UL, &Text);
    break;
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_PACKET_TIME:
    Converted_E = PacketTimeToString(Value_UL, &Text);
    break;
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_CHANNEL_ORDER:
    // Channel order exists only as text, so the number form refuses it with a code of its own
    // rather than SDPPROPERTY_NOTHANDLED.
    return SDPPROPERTY_INVALIDPROPERTY;
  default:
    return SDPPROPERTY_NOTHANDLED;
  }
  if (Converted_E != SDPPROPERTY_NOERROR)
    return Converted_E;
  // Text is a std::string, which selects the text overload and its dispatch; for
  // ZEP_ST2110_30_SAMPLINGRATE_96KHZ it carries "96000" into rtpmap part 1.
  return SetSdpProperty(Property_UL, Text);
}

CSdpPropertyHandler_ST2110_30::ERROR_CODE CSdpPropertyHandler_ST2110_30::GetSdpProperty(uint32_t Property_UL,
                                                                                       uint32_t *pValue_UL) {
  std::string Text;
  // The text is fetched first, so its errors win: an absent channel order returns
  // SDPPROPERTY_NOTFOUND, a present one SDPPROPERTY_INVALIDPROPERTY. A failure here leaves
  // *pValue_UL untouched, unlike a text that its table does not know.
  ERROR_CODE Result_E = GetSdpProperty(Property_UL, &Text);
  if (Result_E != SDPPROPERTY_NOERROR)
    return Result_E;
  switch (Property_UL) {
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_SAMPLING_RATE:
    return SamplingRateFromString(Text, pValue_UL);
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_FORMAT:
    return FormatFromString(Text, pValue_UL);
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_PACKET_TIME:
    return PacketTimeFromString(Text, pValue_UL);
  case ZEP_SDP_STREAM_PROPERTY_AUDIO_CHANNEL_ORDER:
    return SDPPROPERTY_INVALIDPROPERTY;
  // Only the channel count arrives here, since the text form has already turned away the
  // properties it does not handle. A property added to the text form needs its own case above
  // unless its text is a plain number.
  default:
    *pValue_UL = GetValueFromString(Text);
    return SDPPROPERTY_NOERROR;
  }
}
