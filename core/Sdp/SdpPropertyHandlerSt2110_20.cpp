// ST 2110-20 video stream properties in the video fmtp parameter list.

#include "core/Sdp/SdpPropertyHandlerSt2110_20.h"

#include "core/Ip/IpConverters.h"
#include "core/Sdp/SdpTextValues.h"
#include "Repository/Ip/Ip2110.h"
#include "Repository/String/StringHelper.h"
#include "ZephrinHD_Enums.h"

using namespace SdpTextValues_NS;

namespace {

// Translates stream properties to and from the key=value items of the video fmtp attribute. Most
// properties map to one key through FmtpKey and travel as text; the numeric overloads convert with
// small text tables and then go through the text overloads. The video standard is the exception:
// it is spread over width, height, exactframerate and the interlace flag, so it has its own setter
// and getter, which work with the IP standard table. Nothing is stored in the handler, so each
// call reads or edits the SDP text itself.
const char VIDEO[] = "video";
const char FMTP[] = "fmtp";
const char FMTP_DEFAULT[] = "fmtp:0 PM=2110GPM; SSN=ST2110-20:2017;";

// A negative conversion result means that the public number has no IP counterpart, so it is
// checked before the cast to the enumeration. Callers must test the returned pointer before use.
const IP_2110_20_VIDEOSTD_CHARACTERISTICS *PublicStandardRow(uint32_t Standard_UL) {
  const int32_t Ip_i = IpConverters_NS::ZEP2IP_VideoStd(Standard_UL);
  return Ip_i < 0 ? nullptr : IP_GetVidStdCharacteristics(static_cast<IP_2110_20_VIDEOSTD>(Ip_i));
}

// The sign is tested before the cast, since a negative value would turn into a huge unsigned
// number. NB_ZEP_ST2110_20_VIDEO_STANDARD stands for "no such standard".
uint32_t IpToPublicStandard(IP_2110_20_VIDEOSTD Std_E) {
  return Std_E < 0 ? static_cast<uint32_t>(NB_ZEP_ST2110_20_VIDEO_STANDARD)
                   : IpConverters_NS::IP2ZEP_VideoStd(static_cast<uint32_t>(Std_E));
}

// These tables serve both directions, FromText and ToText, so one new row makes a value readable
// and writable at once. A text or number without a row is reported as unknown.
const TextValue SAMPLINGS[] = {{"YCbCr-4:2:2", ZEP_ST2110_20_SAMPLING_YUV_422}};
const TextValue DEPTHS[] = {{"8", ZEP_ST2110_20_DEPTH_8BIT}, {"10", ZEP_ST2110_20_DEPTH_10BIT}};
const TextValue SENDER_TYPES[] = {{"2110TPN", ZEP_SDP_ST2110_21_SENDER_TYPE_NARROW},
                                  {"2110TPNL", ZEP_SDP_ST2110_21_SENDER_TYPE_NARROW_LINEAR},
                                  {"2110TPW", ZEP_SDP_ST2110_21_SENDER_TYPE_WIDE}};

// The fmtp key of each property held as one fmtp parameter; null for others.
const char *FmtpKey(uint32_t Property_UL) {
  // The video standard is left out on purpose of this mapping, as it has no single key; the
  // callers deal with it before they come here. A property that gets null is answered with
  // SDPPROPERTY_NOTHANDLED.
  switch (Property_UL) {
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_SAMPLING:
    return "sampling";
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_BIT_DEPTH:
    return "depth";
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_COLORIMETRY:
    return "colorimetry";
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_TCS:
    return "TCS";
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_SENDER_TYPE:
    return "TP";
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_TR_OFFSET:
    return "TROFF";
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_CMAX:
    return "CMAX";
  default:
    return nullptr;
  }
}

} // namespace

CSdpPropertyHandler_ST2110_20::ERROR_CODE
CSdpPropertyHandler_ST2110_20::VideoSamplingFromString(const std::string &Text, uint32_t *pValue_UL) {
  // The enumeration's count is passed as the value to store for an unknown text, so it can never
  // be mistaken for a real sampling.
  return FromText(SAMPLINGS, NB_ZEP_ST2110_20_SAMPLING, Text, pValue_UL);
}
CSdpPropertyHandler_ST2110_20::ERROR_CODE CSdpPropertyHandler_ST2110_20::VideoSamplingToString(uint32_t Value_UL,
                                                                                              std::string *pText) {
  return ToText(SAMPLINGS, Value_UL, pText);
}
CSdpPropertyHandler_ST2110_20::ERROR_CODE CSdpPropertyHandler_ST2110_20::VideoDepthFromString(const std::string &Text,
                                                                                             uint32_t *pValue_UL) {
  return FromText(DEPTHS, NB_ZEP_ST2110_20_DEPTH, Text, pValue_UL);
}
CSdpPropertyHandler_ST2110_20::ERROR_CODE CSdpPropertyHandler_ST2110_20::VideoDepthToString(uint32_t Value_UL,
                                                                                           std::string *pText) {
  return ToText(DEPTHS, Value_UL, pText);
}
CSdpPropertyHandler_ST2110_20::ERROR_CODE
CSdpPropertyHandler_ST2110_20::VideoTrafficShapingSenderTypeFromString(const std::string &Text, uint32_t *pValue_UL) {
  return FromText(SENDER_TYPES, NB_ZEP_SDP_ST2110_21_SENDER_TYPE, Text, pValue_UL);
}
CSdpPropertyHandler_ST2110_20::ERROR_CODE
CSdpPropertyHandler_ST2110_20::VideoTrafficShapingSenderTypeToString(uint32_t Value_UL, std::string *pText) {
  return ToText(SENDER_TYPES, Value_UL, pText);
}

// Every write to the fmtp list made here, except the removal of the interlace flag, goes through
// this method. The default media line and FMTP_DEFAULT are handed along so that a text lacking
// them has something to start from.
CSdpPropertyHandler_ST2110_20::ERROR_CODE CSdpPropertyHandler_ST2110_20::SetVideoFmtpAttribute(const std::string &Key,
                                                                                              const std::string &Value) {
  return ReplaceMediaAttributeValue(VIDEO, DefaultMediaLine(VIDEO), FMTP, FMTP_DEFAULT, Key, Value, ";")
             ? SDPPROPERTY_NOERROR
             : SDPPROPERTY_BADVALUE;
}

// Splits the list at ";" and looks for the key. A missing fmtp attribute and a missing key both
// end as SDPPROPERTY_NOTFOUND.
CSdpPropertyHandler_ST2110_20::ERROR_CODE CSdpPropertyHandler_ST2110_20::GetVideoFmtpAttribute(const std::string &Key,
                                                                                              std::string *pValue) {
  std::vector<std::string> Items = GetMediaAttributes(VIDEO, FMTP, ";");
  return FindItemValue(Items, Key, pValue) ? SDPPROPERTY_NOERROR : SDPPROPERTY_NOTFOUND;
}

// Writes the standard as separate fmtp items, one after the other. The first failure stops the
// sequence, and the items written before it stay in the text.
CSdpPropertyHandler_ST2110_20::ERROR_CODE CSdpPropertyHandler_ST2110_20::SetVideoStandard(uint32_t Standard_UL) {
  // A value past the table has no row to write: refused, nothing written.
  const IP_2110_20_VIDEOSTD_CHARACTERISTICS *pRow = PublicStandardRow(Standard_UL);
  if (!pRow)
    return SDPPROPERTY_BADVALUE;
  // Rates on the 1001 clock are written as a fraction: FrameRate 30 becomes "30000/1001", while
  // without that clock it becomes "30". GetVideoStandard undoes exactly this form.
  std::string Rate = pRow->Clock1001_B ? GetStringValue(pRow->FrameRate * 1000u) + "/1001"
                                       : GetStringValue(pRow->FrameRate);
  if (SetVideoFmtpAttribute("width", GetStringValue(pRow->ActiveSamples)) != SDPPROPERTY_NOERROR ||
      SetVideoFmtpAttribute("height", GetStringValue(pRow->ActiveLines)) != SDPPROPERTY_NOERROR ||
      SetVideoFmtpAttribute("exactframerate", Rate) != SDPPROPERTY_NOERROR)
    return SDPPROPERTY_BADVALUE;
  // The flag must be removed for a progressive standard, or one left by an earlier interlaced
  // standard would make the text read back as interlaced. For an interlaced standard it is written
  // with an empty value, because the reader looks for the bare word.
  bool Done_B = pRow->Progressive_B ? RemoveMediaAttributeValue(VIDEO, FMTP, "interlace", ";") != 0
                                    : SetVideoFmtpAttribute("interlace", std::string()) == SDPPROPERTY_NOERROR;
  return Done_B ? SDPPROPERTY_NOERROR : SDPPROPERTY_BADVALUE;
}

// Collects the items that SetVideoStandard writes and looks up the standard that matches them all.
// On any failure the output holds the enumeration's count: SDPPROPERTY_NOTFOUND means there was
// nothing to go by, SDPPROPERTY_BADVALUE that the values match no public standard.
CSdpPropertyHandler_ST2110_20::ERROR_CODE CSdpPropertyHandler_ST2110_20::GetVideoStandard(uint32_t *pStandard_UL) {
  *pStandard_UL = NB_ZEP_ST2110_20_VIDEO_STANDARD;
  std::vector<std::string> Items = GetMediaAttributes(VIDEO, FMTP, ";");
  if (Items.empty())
    return SDPPROPERTY_NOTFOUND;
  uint32_t Width_UL = 0, Height_UL = 0, Rate_UL = 0;
  // Progressive is the default because the text marks only interlaced video; there is no item that
  // says progressive.
  int Clock1001_i = 0, Progressive_i = 1;
  for (const std::string &Item : Items) {
    // The flag has no "=", so the whole item is compared before it is split into key and value.
    if (Item == "interlace") {
      Progressive_i = 0;
      continue;
    }
    auto KeyValue = StringHelper_NS::DecodeKeyPair(Item, "=");
    if (KeyValue.first == "width") {
      Width_UL = GetValueFromString(KeyValue.second);
    } else if (KeyValue.first == "height") {
      Height_UL = GetValueFromString(KeyValue.second);
    } else if (KeyValue.first == "exactframerate") {
      size_t Slash_sz = KeyValue.second.find('/');
      // A whole number such as "25" is taken as it is. "30000/1001" gives rate 30 with the 1001
      // clock set, and a fraction with any other denominator leaves the rate and the clock flag as
      // they were.
      if (Slash_sz == std::string::npos) {
        Rate_UL = GetValueFromString(KeyValue.second);
      } else if (GetValueFromString(KeyValue.second.substr(Slash_sz + 1)) == 1001) {
        Clock1001_i = 1;
        // The numerator is 1000 times the nominal rate, so 60000 becomes 60, the form in which the
        // standard table holds it.
        Rate_UL = GetValueFromString(KeyValue.second.substr(0, Slash_sz)) / 1000;
      }
    }
  }
  // Only when all three are missing or zero does the list count as having no standard. A partly
  // filled set goes on to the lookup.
  if (Width_UL == 0 && Height_UL == 0 && Rate_UL == 0)
    return SDPPROPERTY_NOTFOUND;
  IP_2110_20_VIDEOSTD Std_E = IP_GetStdFromCharacteristics(Width_UL, Height_UL, Progressive_i, Rate_UL, Clock1001_i);
  *pStandard_UL = IpToPublicStandard(Std_E);
  return *pStandard_UL == NB_ZEP_ST2110_20_VIDEO_STANDARD ? SDPPROPERTY_BADVALUE : SDPPROPERTY_NOERROR;
}

CSdpPropertyHandler_ST2110_20::ERROR_CODE CSdpPropertyHandler_ST2110_20::GetSdpProperty(uint32_t Property_UL,
                                                                                       std::string *pValue) {
  // One text cannot carry the standard's several items, so it is refused here as an invalid
  // access, distinct from a property this handler does not know.
  if (Property_UL == ZEP_SDP_STREAM_PROPERTY_VIDEO_STANDARD)
    return SDPPROPERTY_INVALIDPROPERTY;
  const char *pKey_c = FmtpKey(Property_UL);
  return pKey_c ? GetVideoFmtpAttribute(pKey_c, pValue) : SDPPROPERTY_NOTHANDLED;
}

CSdpPropertyHandler_ST2110_20::ERROR_CODE CSdpPropertyHandler_ST2110_20::SetSdpProperty(uint32_t Property_UL,
                                                                                       const std::string &Value) {
  // The standard can be set only by number; other values are written as given, without a check
  // against the tables.
  if (Property_UL == ZEP_SDP_STREAM_PROPERTY_VIDEO_STANDARD)
    return SDPPROPERTY_INVALIDPROPERTY;
  const char *pKey_c = FmtpKey(Property_UL);
  return pKey_c ? SetVideoFmtpAttribute(pKey_c, Value) : SDPPROPERTY_NOTHANDLED;
}

// Turns the number into its fmtp text and leaves the writing to the text overload. Colorimetry and
// TCS have no number form here and are refused.
CSdpPropertyHandler_ST2110_20::ERROR_CODE CSdpPropertyHandler_ST2110_20::SetSdpProperty(uint32_t Property_UL,
                                                                                       uint32_t Value_UL) {
  std::string Text;
  ERROR_CODE Converted_E = SDPPROPERTY_NOERROR;
  switch (Property_UL) {
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_STANDARD:
    return SetVideoStandard(Value_UL);
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_SAMPLING:
    Converted_E = VideoSamplingToString(Value_UL, &Text);
    break;
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_BIT_DEPTH:
    Converted_E = VideoDepthToString(Value_UL, &Text);
    break;
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_SENDER_TYPE:
    Converted_E = VideoTrafficShapingSenderTypeToString(Value_UL, &Text);
    break;
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_COLORIMETRY:
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_TCS:
    return SDPPROPERTY_INVALIDPROPERTY;
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_TR_OFFSET:
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_CMAX:
    // Offset and CMAX are plain numbers in the text, so they need no table and cannot fail to
    // convert.
    Text = GetStringValue(Value_UL);
    break;
  default:
    return SDPPROPERTY_NOTHANDLED;
  }
  // An unknown number stops here, before the write, so the item already in the list is kept.
  if (Converted_E != SDPPROPERTY_NOERROR)
    return Converted_E;
  // Text is a std::string, so this picks the text overload and does not call itself again.
  return SetSdpProperty(Property_UL, Text);
}

// Reads the text first and converts it after, so a missing item is reported before the kind of
// property is judged: colorimetry gives SDPPROPERTY_NOTFOUND when absent and
// SDPPROPERTY_INVALIDPROPERTY when present.
CSdpPropertyHandler_ST2110_20::ERROR_CODE CSdpPropertyHandler_ST2110_20::GetSdpProperty(uint32_t Property_UL,
                                                                                       uint32_t *pValue_UL) {
  if (Property_UL == ZEP_SDP_STREAM_PROPERTY_VIDEO_STANDARD)
    return GetVideoStandard(pValue_UL);
  std::string Text;
  ERROR_CODE Result_E = GetSdpProperty(Property_UL, &Text);
  if (Result_E != SDPPROPERTY_NOERROR)
    return Result_E;
  switch (Property_UL) {
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_SAMPLING:
    return VideoSamplingFromString(Text, pValue_UL);
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_BIT_DEPTH:
    return VideoDepthFromString(Text, pValue_UL);
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_SENDER_TYPE:
    return VideoTrafficShapingSenderTypeFromString(Text, pValue_UL);
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_COLORIMETRY:
  case ZEP_SDP_STREAM_PROPERTY_VIDEO_TCS:
    return SDPPROPERTY_INVALIDPROPERTY;
  // Only the offset and CMAX get this far, since a property without an fmtp key has already
  // returned SDPPROPERTY_NOTHANDLED. A new key in FmtpKey would also land here and be read as a
  // plain number unless it gets its own case.
  default:
    *pValue_UL = GetValueFromString(Text);
    return SDPPROPERTY_NOERROR;
  }
}
