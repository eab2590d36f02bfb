// The stream-property handlers: media descriptions and attribute lists, the
// network properties, the reference clock, ST 2110-20 video and ST 2110-30
// audio, and the order in which the parser asks them.

#include "core/Sdp/SdpParser.h"
#include "core/Sdp/SdpPropertyHandlerIp.h"
#include "core/Sdp/SdpPropertyHandlerSt2110_20.h"
#include "core/Sdp/SdpPropertyHandlerSt2110_30.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sdp_handlers_test {

namespace {

// All field and description calls below name this one type, so only the index, field type and
// field number vary between them.
constexpr uint32_t MEDIA = ZEP_SDP_DESCRIPTION_TYPE_MEDIA;
using P = CSdpParser;
using H = ISdpPropertyHandler;

// Every field of a media description in storage order, m= line first.
std::vector<std::string> Media(const CSdpParser &Parser, uint32_t Index_UL) {
  // The result is flat, without the "m=" or "a=" prefixes, so tests can index it: [0] is the m=
  // line, a c= line comes next if there is one, and attributes follow.
  std::vector<std::string> Lines;
  for (uint32_t Type_UL = 0; Type_UL < NB_ZEP_SDP_MEDIA_FIELD; ++Type_UL) {
    // A field type with no entries adds nothing, so later positions shift: the first attribute is
    // at [1] without a c= line and at [2] with one.
    for (uint32_t i = 0; i < Parser.GetNbFields(MEDIA, Index_UL, Type_UL); ++i) {
      std::string Value;
      Parser.GetField(MEDIA, Index_UL, Type_UL, i, &Value);
      Lines.push_back(Value);
    }
  }
  return Lines;
}

// Checks the result code and returns the text. The check is an EXPECT, so the value comes back
// even after a mismatch; on an expected failure callers can compare with "" to show that no text
// was written.
std::string Text(CSdpParser &Parser, uint32_t Property_UL, P::ERROR_CODE Expected_E = P::SDPPARSER_NOERROR) {
  std::string Value;
  EXPECT_EQ(Parser.GetSdpProperty(Property_UL, &Value), Expected_E) << "property " << Property_UL;
  return Value;
}

// Same contract as Text, for the numeric form. Some failing reads still write a value, which
// callers may check through the return.
uint32_t Number(CSdpParser &Parser, uint32_t Property_UL, P::ERROR_CODE Expected_E = P::SDPPARSER_NOERROR) {
  // The seed is a value no test expects, so a getter that reports success without writing its
  // output fails the caller's comparison.
  uint32_t Value_UL = 0xDEADBEEF;
  EXPECT_EQ(Parser.GetSdpProperty(Property_UL, &Value_UL), Expected_E) << "property " << Property_UL;
  return Value_UL;
}

// The shared base operations, reached from a handler of no property.
class CProbeHandler : public CSdpPropertyHandler {
public:
  using CSdpPropertyHandler::CSdpPropertyHandler;
  using CSdpPropertyHandler::GetMediaDescription;
  using CSdpPropertyHandler::RemoveMediaAttributeValue;
  using CSdpPropertyHandler::ReplaceMediaAttributeValue;
  // All four property calls decline, so the probe does its work only through the base operations
  // named in the using-declarations above.
  ERROR_CODE GetSdpProperty(uint32_t, uint32_t *) override { return SDPPROPERTY_NOTHANDLED; }
  ERROR_CODE SetSdpProperty(uint32_t, uint32_t) override { return SDPPROPERTY_NOTHANDLED; }
  ERROR_CODE GetSdpProperty(uint32_t, std::string *) override { return SDPPROPERTY_NOTHANDLED; }
  ERROR_CODE SetSdpProperty(uint32_t, const std::string &) override { return SDPPROPERTY_NOTHANDLED; }
};

TEST(SdpHandlerBase, MediaLookupByWholeFirstWordAndAdoption) {
  CSdpParser Parser;
  ASSERT_EQ(Parser.Parse("m=video 5000 RTP/AVP 96\nm=audio 5002 RTP/AVP 97"), P::SDPPARSER_NOERROR);
  CProbeHandler Probe(Parser);
  // Starts at a value no lookup here can give, so the checks on it show that the call wrote it.
  uint32_t Index_UL = 99;
  EXPECT_TRUE(Probe.GetMediaDescription("audio", &Index_UL, 0, ""));
  EXPECT_EQ(Index_UL, 1u);
  // Matching is case-sensitive and takes the whole first word of the m= line: "Video" and "vid"
  // both miss "video".
  EXPECT_FALSE(Probe.GetMediaDescription("Video", &Index_UL, 0, ""));
  EXPECT_FALSE(Probe.GetMediaDescription("vid", &Index_UL, 0, ""));
  // After a miss the index equals the number of media descriptions, here 2, one past the last. It
  // must not be used to read a field.
  EXPECT_EQ(Index_UL, 2u);

  // An empty media description ahead of "video" is adopted by a write on
  // "audio" instead of a new one being appended; a read does not find it.
  CSdpParser Empty;
  Empty.AddDescription(MEDIA);
  Empty.AddDescription(MEDIA);
  // The m= text goes to index 1 only, so index 0 stays without any field and is the candidate for
  // adoption.
  Empty.AddField(MEDIA, 1, ZEP_SDP_MEDIA_FIELD_NAME, "video 5000 RTP/AVP 96");
  std::string Value;
  // The read comes before the write on purpose: once the write has adopted the empty description,
  // the lookup would succeed.
  EXPECT_EQ(Empty.GetSdpProperty(ZEP_SDP_STREAM_PROPERTY_AUDIO_PACKET_TIME, &Value), P::SDPPARSER_NOTFOUND);
  EXPECT_EQ(Empty.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_AUDIO_PACKET_TIME, "1"), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Empty.GetNbDescriptions(MEDIA), 2u);
  // The adopted description gets an m= line and the attribute written, but no "mediaclk:direct=0",
  // which the newly created descriptions in later tests do carry.
  EXPECT_EQ(Media(Empty, 0), (std::vector<std::string>{"audio 0 RTP/AVP 0", "ptime:1"}));
}

// Table-driven: each row builds a fresh video description, applies one edit to its fmtp list and
// compares the whole description with the expected one.
TEST(SdpHandlerBase, ParameterListEdits) {
  struct Case {
    const char *pAttribute_c; // the media's fmtp attribute, or null for none
    // True runs the removal, which takes no value, so pValue_c is ignored in those rows. False
    // runs the replacement, where an empty value writes the bare key, as in "interlace;".
    bool Remove_B;
    const char *pKey_c, *pValue_c;
    const char *pExpected_c;
  };
  // Replacing changes every entry with the key (depth=8 and depth=10 both become 12), while
  // removing drops only the first, so depth=10 stays. A rewrite also tidies the list: "a=1;;b=2;"
  // loses its empty entry. Removing a key that is not there rewrites nothing, so the double
  // separator survives. Removing the only entry leaves a lone ";".
  const Case Cases[] = {
      {nullptr, false, "width", "1920", "fmtp:0 width=1920;"}, // only the default's head is kept
      {"fmtp:96 width=1920; height=720;", false, "height", "1080", "fmtp:96 width=1920; height=1080;"},
      {"fmtp:96 width=1920;", false, "interlace", "", "fmtp:96 width=1920; interlace;"},
      {"fmtp:96 depth=8; depth=10", false, "depth", "12", "fmtp:96 depth=12; depth=12;"},
      {"fmtp:96 depth=8; x=1; depth=10", true, "depth", "", "fmtp:96 x=1; depth=10;"},
      {"fmtp:96 interlace;", true, "interlace", "", "fmtp:96 ;"},
      {"fmtp:96 a=1;;b=2;", true, "c", "", "fmtp:96 a=1;;b=2;"}, // nothing to remove: unchanged
      {"fmtp:96 a=1;;b=2;", false, "c", "3", "fmtp:96 a=1; b=2; c=3;"},
      {"fmtp:96 a=1;;b=2;", true, "a", "", "fmtp:96 b=2;"},
  };
  for (const Case &C : Cases) {
    // Labels a failure with the row's expected text, since all rows share the same check lines.
    SCOPED_TRACE(C.pExpected_c);
    CSdpParser Parser;
    Parser.Parse("m=video 5000 RTP/AVP 96\na=rtpmap:96 raw/90000");
    // The fmtp attribute is added after the rtpmap, which fixes the order in the expected list.
    // With null the edit itself has to create it, and it lands in the same place.
    if (C.pAttribute_c)
      Parser.AddField(MEDIA, 0, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE, C.pAttribute_c);
    CProbeHandler Probe(Parser);
    // The default m= text passed here is not used, because the description already has one; the
    // expected list keeps port 5000 and payload type 96.
    EXPECT_TRUE(C.Remove_B ? Probe.RemoveMediaAttributeValue("video", "fmtp", C.pKey_c, ";")
                           : Probe.ReplaceMediaAttributeValue("video", "video 0 RTP/AVP 0", "fmtp",
                                                              "fmtp:0 PM=2110GPM; SSN=ST2110-20:2017;", C.pKey_c,
                                                              C.pValue_c, ";"));
    // Comparing the full list also catches a second fmtp attribute or a change that leaks into the
    // m= line or the rtpmap.
    EXPECT_EQ(Media(Parser, 0),
              (std::vector<std::string>{"video 5000 RTP/AVP 96", "rtpmap:96 raw/90000", C.pExpected_c}));
  }
  // No such attribute and no media: removing succeeds and writes nothing.
  CSdpParser Parser;
  CProbeHandler Probe(Parser);
  EXPECT_TRUE(Probe.RemoveMediaAttributeValue("video", "fmtp", "depth", ";"));
  // Removal must not create a media description, unlike the replacing call, which makes one when
  // it needs it.
  EXPECT_EQ(Parser.GetNbDescriptions(MEDIA), 0u);
}

TEST(SdpHandlerBase, RebuiltAttributesAreNotCut) {
  // Real fmtp lists run past 255 characters; every parameter must survive.
  CSdpParser Parser;
  // One value is longer than 255 characters by itself, so any fixed buffer of that size on the
  // write or read path would shorten it.
  std::string Long(300, 'x');
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_COLORIMETRY, Long), P::SDPPARSER_NOERROR);
  // A second video parameter is written before the long one is read back, so the long value has to
  // survive a later write as well.
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_CMAX, 4u), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Text(Parser, ZEP_SDP_STREAM_PROPERTY_VIDEO_COLORIMETRY), Long);
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_CMAX), 4u);
  // The text setters for the address and the domain store what they are given without parsing it,
  // which is why plain filler text works for both.
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_DESTINATION_IP_ADDRESS, Long), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Text(Parser, ZEP_SDP_STREAM_PROPERTY_DESTINATION_IP_ADDRESS), Long);
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_DOMAIN, Long), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Text(Parser, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_DOMAIN), Long);
}

TEST(SdpDispatch, HandlersInTurnAndTheFirstFailureWins) {
  CSdpParser Parser;
  // No handler takes 30 or more, in any form.
  uint32_t Value_UL = 0;
  std::string Value;
  // Get and set are each tried in numeric and text form, because the four overloads are separate
  // calls and each must reach the end of the search with the same code.
  EXPECT_EQ(Parser.GetSdpProperty(NB_ZEP_SDP_STREAM_PROPERTY, &Value_UL), P::SDPPARSER_PROPERTYNOTHANDLED);
  EXPECT_EQ(Parser.SetSdpProperty(NB_ZEP_SDP_STREAM_PROPERTY, 1u), P::SDPPARSER_PROPERTYNOTHANDLED);
  EXPECT_EQ(Parser.GetSdpProperty(0xFFFFFFFF, &Value), P::SDPPARSER_PROPERTYNOTHANDLED);
  EXPECT_EQ(Parser.SetSdpProperty(0xFFFFFFFF, "x"), P::SDPPARSER_PROPERTYNOTHANDLED);
  // A property of the last handler is reached past the first two.
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_AUDIO_CHANNEL_ORDER, "SMPTE2110.(ST)"),
            P::SDPPARSER_NOERROR);
  // The first handler's failure ends the search (the video handler would
  // not know property 0 anyway, but the code must come from the IP handler).
  EXPECT_EQ(Parser.GetSdpProperty(ZEP_SDP_STREAM_PROPERTY_SOURCE_IP_ADDRESS, &Value), P::SDPPARSER_NOTFOUND);
  // This property has a numeric form only. A handler that knows it answers INVALIDPROPERTY, which
  // must reach the caller instead of turning into PROPERTYNOTHANDLED.
  EXPECT_EQ(Parser.GetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_STANDARD, &Value), P::SDPPARSER_INVALIDPROPERTY);

  // Asked directly, each handler declines the others' properties.
  CSdpPropertyHandler_IP Ip(Parser);
  CSdpPropertyHandler_ST2110_20 Video(Parser);
  CSdpPropertyHandler_ST2110_30 Audio(Parser);
  // NOTHANDLED is visible only by asking a handler directly; through the parser it just moves the
  // search on to the next handler.
  EXPECT_EQ(Ip.GetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_STANDARD, &Value_UL), H::SDPPROPERTY_NOTHANDLED);
  EXPECT_EQ(Ip.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_STANDARD, "x"), H::SDPPROPERTY_NOTHANDLED);
  EXPECT_EQ(Video.GetSdpProperty(ZEP_SDP_STREAM_PROPERTY_AUDIO_FORMAT, &Value), H::SDPPROPERTY_NOTHANDLED);
  EXPECT_EQ(Video.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_TTL_MULTICAST, 1u), H::SDPPROPERTY_NOTHANDLED);
  // One property belongs to the video handler and one to the IP handler. The audio handler must
  // decline both in all four overloads, or it would answer for a property that is not its own.
  for (uint32_t Property_UL : {ZEP_SDP_STREAM_PROPERTY_VIDEO_STANDARD, ZEP_SDP_STREAM_PROPERTY_VIDEO_DESTINATION_IP_ADDRESS}) {
    EXPECT_EQ(Audio.GetSdpProperty(Property_UL, &Value_UL), H::SDPPROPERTY_NOTHANDLED);
    EXPECT_EQ(Audio.SetSdpProperty(Property_UL, 1u), H::SDPPROPERTY_NOTHANDLED);
    EXPECT_EQ(Audio.GetSdpProperty(Property_UL, &Value), H::SDPPROPERTY_NOTHANDLED);
    EXPECT_EQ(Audio.SetSdpProperty(Property_UL, "x"), H::SDPPROPERTY_NOTHANDLED);
  }
}

TEST(SdpIpProperties, PortsAndPayloadTypesBuildTheMediaDescription) {
  CSdpParser Parser;
  // On an empty parser this single write creates the whole video description, and the payload type
  // appears in three places: the m= line, the fmtp and the rtpmap.
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_RTP_PAYLOAD_ID, 96u), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Media(Parser, 0),
            (std::vector<std::string>{"video 0 RTP/AVP 96", "mediaclk:direct=0",
                                      "fmtp:96 PM=2110GPM; SSN=ST2110-20:2017;", "rtpmap:96 raw/90000"}));
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_VIDEO_RTP_PAYLOAD_ID), 96u);
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_DESTINATION_UDP_PORT, 5004u), P::SDPPARSER_NOERROR);
  // Only the port word changes; payload type 96 from the earlier write stays.
  EXPECT_EQ(Media(Parser, 0)[0], "video 5004 RTP/AVP 96");
  // A video description exists by now, but it does not count for an audio property.
  EXPECT_EQ(Text(Parser, ZEP_SDP_STREAM_PROPERTY_AUDIO_DESTINATION_UDP_PORT, P::SDPPARSER_NOTFOUND), "");

  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_AUDIO_RTP_PAYLOAD_ID, 97u), P::SDPPARSER_NOERROR);
  // The audio defaults hold no parameters, so both attributes end right after the number, whereas
  // the video ones start with PM, SSN and raw/90000.
  EXPECT_EQ(Media(Parser, 1),
            (std::vector<std::string>{"audio 0 RTP/AVP 97", "mediaclk:direct=0", "fmtp:97", "rtpmap:97"}));
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_AUDIO_RTP_PAYLOAD_ID), 97u);
  // Changing the payload type keeps the parameters of both attributes.
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_RTP_PAYLOAD_ID, 112u), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Media(Parser, 0),
            (std::vector<std::string>{"video 5004 RTP/AVP 112", "mediaclk:direct=0",
                                      "fmtp:112 PM=2110GPM; SSN=ST2110-20:2017;", "rtpmap:112 raw/90000"}));
  // An rtpmap alone gives the payload type; "fmtp:" with no number names none.
  CSdpParser Bare;
  Bare.Parse("m=video 5000 RTP/AVP 98\na=rtpmap:98 raw/90000");
  EXPECT_EQ(Number(Bare, ZEP_SDP_STREAM_PROPERTY_VIDEO_RTP_PAYLOAD_ID), 98u);
  // Parsing replaces the earlier content. If the old rtpmap were still there, the read below would
  // find 98.
  Bare.Parse("m=video 5000 RTP/AVP 98\na=fmtp:");
  // The m= line still says 98, so NOTFOUND shows that the payload type is read from the attributes
  // and not from the m= line.
  EXPECT_EQ(Text(Bare, ZEP_SDP_STREAM_PROPERTY_VIDEO_RTP_PAYLOAD_ID, P::SDPPARSER_NOTFOUND), "");
}

TEST(SdpIpProperties, AddressesTimeToLiveAndTimes) {
  CSdpParser Parser;
  // With no address set yet, the time to live needs a c= line to sit in, so one is created with
  // 0.0.0.0. The address write that follows replaces only that part and keeps "/32".
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_TTL_MULTICAST, 32u), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Media(Parser, 0)[1], "IN IP4 0.0.0.0/32");
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_DESTINATION_IP_ADDRESS, "239.1.1.1"),
            P::SDPPARSER_NOERROR);
  EXPECT_EQ(Media(Parser, 0)[1], "IN IP4 239.1.1.1/32");
  EXPECT_EQ(Text(Parser, ZEP_SDP_STREAM_PROPERTY_VIDEO_DESTINATION_IP_ADDRESS), "239.1.1.1");
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_VIDEO_DESTINATION_IP_ADDRESS), 0xEF010101u);
  EXPECT_EQ(Text(Parser, ZEP_SDP_STREAM_PROPERTY_TTL_MULTICAST), "32");
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_TTL_MULTICAST), 32u);

  // Each level has its own c= line with a different time to live: 16 for the session, 64 for audio
  // and none for video, so the reads below show which line was used.
  Parser.Parse("v=0\no=- 1 1\nc=IN IP4 239.0.0.1/16\nm=audio 5002 RTP/AVP 97\nc=IN IP4 239.1.1.2/64\n"
               "m=video 5000 RTP/AVP 96\nc=IN IP4 239.1.1.3");
  // The audio text form keeps the "/64" suffix, while the video text form above gives the address
  // alone. The numeric form leaves the suffix out.
  EXPECT_EQ(Text(Parser, ZEP_SDP_STREAM_PROPERTY_AUDIO_DESTINATION_IP_ADDRESS), "239.1.1.2/64");
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_AUDIO_DESTINATION_IP_ADDRESS), 0xEF010102u);
  // The video c= line has no time to live, and neither the session's 16 nor the audio's 64 is
  // reported in its place.
  EXPECT_EQ(Text(Parser, ZEP_SDP_STREAM_PROPERTY_TTL_MULTICAST, P::SDPPARSER_NOTFOUND), "");
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_DESTINATION_IP_ADDRESS, 0x0A000001u), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Text(Parser, ZEP_SDP_STREAM_PROPERTY_DESTINATION_IP_ADDRESS), "10.0.0.1");
  // A three-word o= line has no address word to replace.
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_SOURCE_IP_ADDRESS, "192.168.1.10"),
            P::SDPPARSER_BADPROPERTYVALUE);

  CSdpParser Empty;
  EXPECT_EQ(Empty.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_SOURCE_IP_ADDRESS, "192.168.1.10"), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Empty.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_DESTINATION_IP_ADDRESS, "10.0.0.1"), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Empty.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_START_TIME, 0u), P::SDPPARSER_NOERROR);
  // Each setter creates its own line from defaults: the o= line gets "- 0 0 IN IP4" ahead of the
  // address, and t= gets both times even though only the start was set. Lines are joined without a
  // newline at the end.
  EXPECT_EQ(Empty.GetBuffer(), "o=- 0 0 IN IP4 192.168.1.10\nc=IN IP4 10.0.0.1\nt=0 0");
  EXPECT_EQ(Empty.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_END_TIME, 3600u), P::SDPPARSER_NOERROR);
  // Writing the end time replaces the second word of t= only, so the start time is still 0.
  EXPECT_EQ(Text(Empty, ZEP_SDP_STREAM_PROPERTY_START_TIME), "0");
  EXPECT_EQ(Number(Empty, ZEP_SDP_STREAM_PROPERTY_END_TIME), 3600u);

  // Address parts read with automatic base; anything but four parts is refused.
  Empty.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_SOURCE_IP_ADDRESS, "010.1.1.1");
  // A leading zero selects octal, so "010" is 8 and the top byte is 0x08, not 0x0A.
  EXPECT_EQ(Number(Empty, ZEP_SDP_STREAM_PROPERTY_SOURCE_IP_ADDRESS), 0x08010101u);
  Empty.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_SOURCE_IP_ADDRESS, "1.2.3");
  // Setting "1.2.3" stores it as text; the part count is checked only when the address is read as
  // a number.
  Number(Empty, ZEP_SDP_STREAM_PROPERTY_SOURCE_IP_ADDRESS, P::SDPPARSER_NOTFOUND);
}

TEST(SdpReferenceClock, PtpIdentityAndDomain) {
  CSdpParser Parser;
  Parser.Parse("m=video 5000 RTP/AVP 96\na=ts-refclk:ptp=IEEE1588-2008:39-A7-94-FF-FE-07-CB-D0:0");
  // The input is in upper case and the result in lower case, since the groups are decoded to bytes
  // and printed again. The MSB half is the first four groups, the LSB half the last four.
  EXPECT_EQ(Text(Parser, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_MSB), "39-a7-94-ff");
  EXPECT_EQ(Text(Parser, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_LSB), "fe-07-cb-d0");
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_MSB), 0x39A794FFu);
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_LSB), 0xFE07CBD0u);
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_DOMAIN), 0u);
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IS_TRACEABLE), 0u);

  CSdpParser Empty;
  Number(Empty, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_MSB, P::SDPPARSER_NOTFOUND);
  EXPECT_EQ(Empty.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_MSB, "39-a7-94-ff"),
            P::SDPPARSER_NOERROR);
  // The clock setter names no kind of media, so the new description has an empty m= text. The
  // unset LSB half keeps its separators: the four dashes after "ff" hold four empty groups, and
  // the final ":" ends with an empty domain.
  EXPECT_EQ(Media(Empty, 0), (std::vector<std::string>{"", "mediaclk:direct=0",
                                                       "ts-refclk:ptp=IEEE1588-2008:39-a7-94-ff----:"}));
  EXPECT_EQ(Empty.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_LSB, 0xFE07CBD0u),
            P::SDPPARSER_NOERROR);
  // The second half fills the empty groups and leaves the first as it was, so the halves can be
  // set one after the other.
  EXPECT_EQ(Media(Empty, 0)[2], "ts-refclk:ptp=IEEE1588-2008:39-a7-94-ff-fe-07-cb-d0:");
  EXPECT_EQ(Empty.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_DOMAIN, 127u), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Media(Empty, 0)[2], "ts-refclk:ptp=IEEE1588-2008:39-a7-94-ff-fe-07-cb-d0:127");

  // Setters write every media description; getters keep the last one read.
  CSdpParser Two;
  Two.Parse("m=video 5000 RTP/AVP 96\na=ts-refclk:ptp=IEEE1588-2008:00-00-00-00-00-00-00-01:1\n"
            "m=audio 5002 RTP/AVP 97\na=ts-refclk:ptp=IEEE1588-2008:00-00-00-00-00-00-00-02:2");
  EXPECT_EQ(Text(Two, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_LSB), "00-00-00-02");
  EXPECT_EQ(Two.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_DOMAIN, "9"), P::SDPPARSER_NOERROR);
  // Only the domain is replaced; each description keeps its own identity.
  EXPECT_EQ(Media(Two, 0)[1], "ts-refclk:ptp=IEEE1588-2008:00-00-00-00-00-00-00-01:9");
  EXPECT_EQ(Media(Two, 1)[1], "ts-refclk:ptp=IEEE1588-2008:00-00-00-00-00-00-00-02:9");

  // Seven groups are not read; the setters replace the groups that exist.
  CSdpParser Seven;
  Seven.Parse("m=video 5000 RTP/AVP 96\na=ts-refclk:ptp=IEEE1588-2008:01-02-03-04-05-06-07:3");
  // The attribute is present, so the read reports success, but with seven groups instead of eight
  // there is no identity and the text is empty.
  EXPECT_EQ(Text(Seven, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_MSB), "");
  Seven.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_MSB, "aa-bb-cc-dd");
  Seven.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_LSB, "ee-ff-11-22");
  // Traced by position: aa-bb-cc replaces 01-02-03, 04 stays, and ee-ff-11 replaces 05-06-07. The
  // last group of each new half, dd and 22, has no place. The domain 3 is untouched.
  EXPECT_EQ(Media(Seven, 0)[1], "ts-refclk:ptp=IEEE1588-2008:aa-bb-cc-04-ee-ff-11:3");
}

TEST(SdpReferenceClock, LongIdentitiesAndAddressesAreRefusedNotOverrun) {
  // One byte a group: more groups than the 8-byte identity or 6-byte MAC
  // buffer holds must not be written past its end.
  std::string Groups;
  // The dash goes before every group but the first, which gives exactly 40 groups and no empty one
  // at either end.
  for (int i = 0; i < 40; ++i)
    Groups += (i ? "-" : "") + std::string("ab");
  CSdpParser Parser;
  ASSERT_EQ(Parser.Parse("m=video 5000 RTP/AVP 96\na=ts-refclk:ptp=IEEE1588-2008:" + Groups + ":0\n"
                         "m=audio 5002 RTP/AVP 97\na=ts-refclk:localmac=" + Groups),
            P::SDPPARSER_NOERROR);
  // A list that is too long reads as no value, with a success code, an empty text or the number 0,
  // and not as its first few groups.
  EXPECT_EQ(Text(Parser, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_MSB), "");
  EXPECT_EQ(Text(Parser, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_NON_PTP_LOCAL_MAC_LSB), "");
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_NON_PTP_LOCAL_MAC_MSB), 0u);

  // Filled with non-zero bytes so that a write during the refused call would show up in the check
  // on the first byte.
  uint8_t pBytes_UC[6] = {1, 2, 3, 4, 5, 6};
  uint32_t Count_UL = 0;
  CSdpPropertyHandler_IP::DecodeHexString("1-2-3-4-5-6-7", pBytes_UC, 6, &Count_UL, "-");
  EXPECT_EQ(Count_UL, 0u);
  EXPECT_EQ(pBytes_UC[0], 1);
  Count_UL = 6;
  // Group width is free: "b" gives 0x0b, and "1ff" is 0x1FF, of which the low byte 0xff is kept.
  // Printing pads each byte back to two lower-case digits.
  CSdpPropertyHandler_IP::DecodeHexString("0A-b-1ff-3-4-5", pBytes_UC, 6, &Count_UL, "-");
  EXPECT_EQ(Count_UL, 6u);
  // A null separator gives the usual "-" between groups.
  EXPECT_EQ(CSdpPropertyHandler_IP::GetHexString(pBytes_UC, 6, nullptr), "0a-0b-ff-03-04-05");
}

TEST(SdpReferenceClock, TraceableAndLocalMac) {
  CSdpParser Parser;
  Parser.Parse("m=video 5000 RTP/AVP 96\na=ts-refclk:ptp=IEEE1588-2008:traceable");
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IS_TRACEABLE), 1u);
  // The clock attribute is there, but "traceable" stands where identity and domain would be, so
  // the code is BADPROPERTYVALUE and not NOTFOUND.
  Text(Parser, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_MSB, P::SDPPARSER_BADPROPERTYVALUE);
  Text(Parser, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_DOMAIN, P::SDPPARSER_BADPROPERTYVALUE);
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IS_TRACEABLE, 0u), P::SDPPARSER_NOERROR);
  // Clearing the flag removes the clock attribute altogether, leaving just the m= line.
  EXPECT_EQ(Media(Parser, 0), (std::vector<std::string>{"video 5000 RTP/AVP 96"}));

  // Three starting states in one session: a PTP clock, a local MAC clock and no clock at all. One
  // write has to bring all of them to the same attribute.
  Parser.Parse("m=video 5000 RTP/AVP 96\na=ts-refclk:ptp=IEEE1588-2008:39-A7-94-FF-FE-07-CB-D0:0\n"
               "m=audio 5002 RTP/AVP 97\na=ts-refclk:localmac=00-0c-29-3a-4b-5c\nm=audio 5004 RTP/AVP 97");
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IS_TRACEABLE, 1u), P::SDPPARSER_NOERROR);
  // The clock is the last attribute in each description, whether it was replaced or newly added,
  // so back() finds it in all three.
  for (uint32_t i = 0; i < 3; ++i)
    EXPECT_EQ(Media(Parser, i).back(), "ts-refclk:ptp=IEEE1588-2008:traceable") << i;
  Parser.Parse("m=audio 5002 RTP/AVP 97\na=ts-refclk:localmac=00-0c-29-3a-4b-5c");
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IS_TRACEABLE, "0"), P::SDPPARSER_NOERROR);
  // Clearing the flag removes a local MAC clock too, although that clock was never marked
  // traceable.
  EXPECT_EQ(Media(Parser, 0).size(), 1u);

  CSdpParser Mac;
  Mac.Parse("m=audio 5002 RTP/AVP 97");
  EXPECT_EQ(Mac.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_NON_PTP_LOCAL_MAC_LSB, "29-3a-4b-5c"),
            P::SDPPARSER_NOERROR);
  // A MAC has six groups, split two and four. With only the last four set, the two leading dashes
  // hold the empty first groups.
  EXPECT_EQ(Media(Mac, 0)[1], "ts-refclk:localmac=--29-3a-4b-5c");
  // The MSB half of a MAC is two bytes, so 0x000C becomes "00-0c" and reads back as 12.
  EXPECT_EQ(Mac.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_NON_PTP_LOCAL_MAC_MSB, 0x000Cu),
            P::SDPPARSER_NOERROR);
  EXPECT_EQ(Media(Mac, 0)[1], "ts-refclk:localmac=00-0c-29-3a-4b-5c");
  EXPECT_EQ(Text(Mac, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_NON_PTP_LOCAL_MAC_MSB), "00-0c");
  EXPECT_EQ(Number(Mac, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_NON_PTP_LOCAL_MAC_MSB), 12u);
  EXPECT_EQ(Text(Mac, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_NON_PTP_LOCAL_MAC_LSB), "29-3a-4b-5c");
  // A PTP half over a local MAC clock, and back.
  EXPECT_EQ(Mac.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_LSB, "fe-07-cb-d0"),
            P::SDPPARSER_NOERROR);
  // Changing the kind of clock starts an empty identity; no MAC group is carried over, so the
  // first four groups are blank.
  EXPECT_EQ(Media(Mac, 0)[1], "ts-refclk:ptp=IEEE1588-2008:----fe-07-cb-d0:");
  EXPECT_EQ(Mac.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_NON_PTP_LOCAL_MAC_MSB, "00-0c"),
            P::SDPPARSER_NOERROR);
  // The same in the other direction: after "00-0c", four dashes hold the four empty groups of the
  // six.
  EXPECT_EQ(Media(Mac, 0)[1], "ts-refclk:localmac=00-0c----");
}

TEST(SdpVideoProperties, EveryStandardRoundTripsThroughItsParameters) {
  for (uint32_t Std_UL = 0; Std_UL < NB_ZEP_ST2110_20_VIDEO_STANDARD; ++Std_UL) {
    SCOPED_TRACE(Std_UL);
    // A fresh parser for each standard, so no parameter of the one before can help or spoil the
    // reading. The round trip also fails if two standards write the same parameters, as one would
    // read back as the other.
    CSdpParser Parser;
    ASSERT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_STANDARD, Std_UL), P::SDPPARSER_NOERROR);
    EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_VIDEO_STANDARD), Std_UL);
  }
  struct Row {
    uint32_t Std_UL;
    const char *pFmtp_c;
  };
  // Interlaced names count fields while exactframerate counts frames: i60 writes 30, i50 writes 25
  // and i59 writes 30000/1001. Progressive p59 writes 60000/1001 and p47 writes 48000/1001.
  const Row Rows[] = {
      {ZEP_ST2110_20_VIDEOSTD_1920x1080i60, "fmtp:0 width=1920; height=1080; exactframerate=30; interlace;"},
      {ZEP_ST2110_20_VIDEOSTD_1920x1080p59, "fmtp:0 width=1920; height=1080; exactframerate=60000/1001;"},
      {ZEP_ST2110_20_VIDEOSTD_720x487i59, "fmtp:0 width=720; height=487; exactframerate=30000/1001; interlace;"},
      {ZEP_ST2110_20_VIDEOSTD_4096x2160p47, "fmtp:0 width=4096; height=2160; exactframerate=48000/1001;"},
      {ZEP_ST2110_20_VIDEOSTD_720x576i50, "fmtp:0 width=720; height=576; exactframerate=25; interlace;"},
  };
  // One parser serves all rows on purpose: going from 1080i60 to 1080p59 must also take the old
  // "interlace" out of the list.
  CSdpParser Parser;
  for (const Row &R : Rows) {
    SCOPED_TRACE(R.pFmtp_c);
    ASSERT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_STANDARD, R.Std_UL), P::SDPPARSER_NOERROR);
    EXPECT_EQ(Media(Parser, 0), (std::vector<std::string>{"video 0 RTP/AVP 0", "mediaclk:direct=0", R.pFmtp_c}));
  }
  // No row to write: refused, nothing written.
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_STANDARD, NB_ZEP_ST2110_20_VIDEO_STANDARD),
            P::SDPPARSER_BADPROPERTYVALUE);
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_STANDARD, 0xFFFFFFFFu), P::SDPPARSER_BADPROPERTYVALUE);
  // The list still holds the last row that was accepted, so the refused writes changed nothing.
  EXPECT_EQ(Media(Parser, 0)[2], Rows[4].pFmtp_c);
}

TEST(SdpVideoProperties, ReadingParametersBackAsAStandard) {
  struct Case {
    const char *pFmtp_c;
    uint32_t Std_UL;
    P::ERROR_CODE Result_E;
  };
  // The two failures differ: NOTFOUND when the list has no size or rate at all, BADPROPERTYVALUE
  // when it has them but they match no standard, as with an interlaced 60000/1001 or a rate
  // written "50/1". Key order, spaces around "=" and ";" and a missing last ";" do not matter, and
  // 0x780 is read as 1920.
  const Case Cases[] = {
      {"fmtp:96 width=1920; height=1080; exactframerate=60000/1001", ZEP_ST2110_20_VIDEOSTD_1920x1080p59,
       P::SDPPARSER_NOERROR},
      {"fmtp:96 width=1920; height=1080; exactframerate=60000/1001; interlace", NB_ZEP_ST2110_20_VIDEO_STANDARD,
       P::SDPPARSER_BADPROPERTYVALUE},
      {"fmtp:96 width=1920; height=1080; exactframerate=50/1", NB_ZEP_ST2110_20_VIDEO_STANDARD,
       P::SDPPARSER_BADPROPERTYVALUE},
      {"fmtp:96 width=720; height=480; exactframerate=30000/1001; interlace", ZEP_ST2110_20_VIDEOSTD_720x480i59,
       P::SDPPARSER_NOERROR},
      {"fmtp:96 height = 1080 ;width=0x780;interlace ; exactframerate=25;", ZEP_ST2110_20_VIDEOSTD_1920x1080i50,
       P::SDPPARSER_NOERROR},
      {"fmtp:96 sampling=YCbCr-4:2:2; depth=10", NB_ZEP_ST2110_20_VIDEO_STANDARD, P::SDPPARSER_NOTFOUND},
      {"fmtp:96", NB_ZEP_ST2110_20_VIDEO_STANDARD, P::SDPPARSER_NOTFOUND},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.pFmtp_c);
    CSdpParser Parser;
    Parser.Parse(std::string("m=video 5000 RTP/AVP 96\na=") + C.pFmtp_c);
    // Failing reads overwrite the output with the standard count, an index that names no standard,
    // so the seed in Number does not come back.
    EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_VIDEO_STANDARD, C.Result_E), C.Std_UL);
  }
}

TEST(SdpVideoProperties, FormatParameters) {
  CSdpParser Parser;
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_BIT_DEPTH, 1u), P::SDPPARSER_NOERROR);
  // Index 1 stands for depth 10. Index 2 is refused, and the list checked below still says
  // depth=10.
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_BIT_DEPTH, 2u), P::SDPPARSER_BADPROPERTYVALUE);
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_SAMPLING, 0u), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_SENDER_TYPE, "2110TPNL"),
            P::SDPPARSER_NOERROR);
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_SENDER_TYPE, 3u),
            P::SDPPARSER_BADPROPERTYVALUE);
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_COLORIMETRY, "BT709"), P::SDPPARSER_NOERROR);
  // INVALIDPROPERTY means that the property lacks this form, whatever the value; BADPROPERTYVALUE
  // means that the form exists but the value is out of range.
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_COLORIMETRY, 0u), P::SDPPARSER_INVALIDPROPERTY);
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_STANDARD, "x"), P::SDPPARSER_INVALIDPROPERTY);
  // An empty text writes the key alone, without "=".
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_TR_OFFSET, ""), P::SDPPARSER_NOERROR);
  // Parameters stand in the order they were first written, and the refused writes left no trace.
  EXPECT_EQ(Media(Parser, 0)[2], "fmtp:0 depth=10; sampling=YCbCr-4:2:2; TP=2110TPNL; colorimetry=BT709; TROFF;");
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_VIDEO_BIT_DEPTH), 1u);
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_VIDEO_SAMPLING), 0u);
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_SENDER_TYPE), 1u);
  Number(Parser, ZEP_SDP_STREAM_PROPERTY_VIDEO_COLORIMETRY, P::SDPPARSER_INVALIDPROPERTY);
  Number(Parser, ZEP_SDP_STREAM_PROPERTY_VIDEO_TCS, P::SDPPARSER_NOTFOUND);
  // The key is in the list but has no value, and a read treats that as not found.
  Text(Parser, ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_TR_OFFSET, P::SDPPARSER_NOTFOUND);

  Parser.Parse("m=video 5000 RTP/AVP 96\na=fmtp:96 depth=12 ; TROFF=0x10;");
  EXPECT_EQ(Text(Parser, ZEP_SDP_STREAM_PROPERTY_VIDEO_BIT_DEPTH), "12");
  // The text form returns any depth as written, but 12 has no index here, so the numeric form
  // fails and gives the depth count instead.
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_VIDEO_BIT_DEPTH, P::SDPPARSER_BADPROPERTYVALUE),
            uint32_t(NB_ZEP_ST2110_20_DEPTH));
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_TR_OFFSET), 16u);
}

TEST(SdpAudioProperties, RtpmapPartsPacketTimeAndChannelOrder) {
  CSdpParser Parser;
  // The number is an index, with 1 for L24. The rate and channel parts are still unknown, but
  // their slashes are written so that later setters find three parts to fill.
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_AUDIO_FORMAT, 1u), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Media(Parser, 0), (std::vector<std::string>{"audio 0 RTP/AVP 0", "mediaclk:direct=0", "rtpmap:0 L24//"}));
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_AUDIO_SAMPLING_RATE, 0u), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Media(Parser, 0)[2], "rtpmap:0 L24/48000/");
  // Unlike format and rate, this number is the channel count itself and not an index, so 2 is
  // written as "2".
  EXPECT_EQ(Parser.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_AUDIO_NB_CHANNELS, 2u), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Media(Parser, 0)[2], "rtpmap:0 L24/48000/2");
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_AUDIO_FORMAT), 1u);
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_AUDIO_SAMPLING_RATE), 0u);
  EXPECT_EQ(Number(Parser, ZEP_SDP_STREAM_PROPERTY_AUDIO_NB_CHANNELS), 2u);

  CSdpParser Typed;
  // Setting the payload type first creates a bare "rtpmap:97", so here the parts are added to an
  // attribute that has no slashes yet. It sits at [3], behind mediaclk and fmtp.
  Typed.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_AUDIO_RTP_PAYLOAD_ID, 97u);
  Typed.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_AUDIO_FORMAT, "L24");
  Typed.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_AUDIO_SAMPLING_RATE, "48000");
  Typed.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_AUDIO_NB_CHANNELS, "2");
  EXPECT_EQ(Media(Typed, 0)[3], "rtpmap:97 L24/48000/2");

  CSdpParser Two;
  Two.Parse("m=audio 5002 RTP/AVP 97\na=rtpmap:97 L24/48000");
  Text(Two, ZEP_SDP_STREAM_PROPERTY_AUDIO_NB_CHANNELS, P::SDPPARSER_NOTFOUND);
  EXPECT_EQ(Two.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_AUDIO_FORMAT, 0u), P::SDPPARSER_NOERROR);
  // An rtpmap with two parts is rewritten with three, so the missing channel count shows up as a
  // trailing slash. The rate is kept.
  EXPECT_EQ(Media(Two, 0)[1], "rtpmap:97 L16/48000/");

  // Packet time: the first attribute containing "ptime" is the one used.
  CSdpParser Time;
  EXPECT_EQ(Time.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_AUDIO_PACKET_TIME, 1u), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Media(Time, 0)[2], "ptime:0.125");
  // Index 1 stands for 0.125 and index 2 is out of range; the refused write leaves the earlier
  // time in place.
  EXPECT_EQ(Time.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_AUDIO_PACKET_TIME, 2u), P::SDPPARSER_BADPROPERTYVALUE);
  EXPECT_EQ(Media(Time, 0)[2], "ptime:0.125");
  Time.Parse("m=audio 5002 RTP/AVP 97\na=maxptime:1\na=ptime:2");
  // "maxptime:1" comes first and contains "ptime", so its 1 is read, which is index 0. The
  // "ptime:2" behind it is not reached.
  EXPECT_EQ(Number(Time, ZEP_SDP_STREAM_PROPERTY_AUDIO_PACKET_TIME), 0u);
  Time.Parse("m=audio 5002 RTP/AVP 97\na=ptime:2");
  EXPECT_EQ(Text(Time, ZEP_SDP_STREAM_PROPERTY_AUDIO_PACKET_TIME), "2");
  // The text form gives any time as written. As a number, 2 matches no known time, so the read
  // fails and returns 2, the first index the setter refuses.
  EXPECT_EQ(Number(Time, ZEP_SDP_STREAM_PROPERTY_AUDIO_PACKET_TIME, P::SDPPARSER_BADPROPERTYVALUE), 2u);

  CSdpParser Order;
  Order.Parse("m=audio 5002 RTP/AVP 97\na=rtpmap:97 L24/48000/2");
  EXPECT_EQ(Order.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_AUDIO_CHANNEL_ORDER, "SMPTE2110.(ST,ST)"),
            P::SDPPARSER_NOERROR);
  // Only ";" separates parameters, so the comma inside the parentheses stays part of the value.
  EXPECT_EQ(Media(Order, 0)[2], "fmtp:0 channel-order=SMPTE2110.(ST,ST);");
  EXPECT_EQ(Order.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_AUDIO_CHANNEL_ORDER, "SMPTE2110.(51)"),
            P::SDPPARSER_NOERROR);
  // The second write replaces the value in place and adds neither another parameter nor another
  // attribute.
  EXPECT_EQ(Media(Order, 0)[2], "fmtp:0 channel-order=SMPTE2110.(51);");
  EXPECT_EQ(Text(Order, ZEP_SDP_STREAM_PROPERTY_AUDIO_CHANNEL_ORDER), "SMPTE2110.(51)");
  // Channel order has a text form only, so both the numeric read and the numeric write are refused
  // as INVALIDPROPERTY, even though a value is set.
  Number(Order, ZEP_SDP_STREAM_PROPERTY_AUDIO_CHANNEL_ORDER, P::SDPPARSER_INVALIDPROPERTY);
  EXPECT_EQ(Order.SetSdpProperty(ZEP_SDP_STREAM_PROPERTY_AUDIO_CHANNEL_ORDER, 0u), P::SDPPARSER_INVALIDPROPERTY);
}

} // namespace

} // namespace sdp_handlers_test
