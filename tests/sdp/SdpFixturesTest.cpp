// SDP texts of the shapes deployed senders send, read through the public
// calls, and the texts our writer produces checked by an independent linter
// (sdpoker). Every linter error must be one the test lists as a form the
// library is bound to write.

#include <ZephrinHD.h>

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs stored SDP texts and texts built from properties through the parser, then has the external
// linter judge what the library writes. Fixtures are read as raw bytes, opened, compared property
// by property, written out and opened again to show that the written form is stable. The written
// text then goes to the linter, and each error it returns must match a listed pattern. An
// unreadable fixture comes back as an empty string, so callers check for that before opening it.
std::string ReadFixture(const std::string &Name) {
  std::ifstream File(std::string(ZEPHRINHD_SDP_FIXTURES) + "/" + Name, std::ios::binary);
  std::stringstream Text;
  Text << File.rdbuf();
  return Text.str();
}

std::string Written(void *Handle) {
  std::vector<char> Out(8192);
  uint32_t Size_UL = static_cast<uint32_t>(Out.size());
  EXPECT_EQ(ZEP_GetSDPBuffer(Handle, Out.data(), &Size_UL), ZEPERR_NOERROR);
  return std::string(Out.data(), Size_UL);
}

// A failure is folded into the returned text, as in "<error 5>", so the fixture tables can list an
// expected failure in the same column as an expected value.
std::string Property(void *Handle, uint32_t Property_E) {
  std::vector<char> Out(512);
  uint32_t Size_UL = static_cast<uint32_t>(Out.size());
  uint32_t Result_UL = ZEP_GetSDPStringStreamProperty(Handle, Property_E, Out.data(), &Size_UL);
  return Result_UL == ZEPERR_NOERROR ? std::string(Out.data(), Size_UL) : "<error " + std::to_string(Result_UL) + ">";
}

// Errors the linter reports that the library's forms explain.
struct Allowed {
  // Searched for anywhere in the error message, so a pattern that must cover the whole message
  // needs its own ^ and $.
  const char *pPattern_c;
  const char *pWhy_c;
};

// Joined to every list by ExpectOnlyAllowed, so the fixtures do not name it themselves.
const Allowed LF_LINE_ENDS = {
    // This sdpoker version reports its line-end check with an empty message.
    "^(undefined|.*record ending characters.*)$",
    "the library writes lines separated by a single LF, without a final line end"};
const Allowed ANC_FMTP_AS_STORED[] = {
    {"found an 'fmtp' attribute that is not an acceptable pattern",
     "an fmtp value is written as stored: RFC 8331 ancillary lists (';' without blank) stay as the sender wrote "
     "them"},
    {"does not have an 'fmtp' attribute", "the same fmtp line, not matched by the linter's ST 2110-20 pattern"},
};

// Gives an empty string when the build set no path or the file cannot be executed, and SetUp takes
// that as a missing linter.
std::string Sdpoker() {
  const char *pPath_c = ZEPHRINHD_SDPOKER;
  return (*pPath_c && access(pPath_c, X_OK) == 0) ? pPath_c : std::string();
}

// The linter's errors for a text; its exit status must agree with them.
std::vector<std::string> Lint(const std::string &Text, const std::string &Flags) {
  TempDir Dir;
  std::string Path = Dir.Write("stream.sdp", Text);
  // The paths are quoted so that blanks in them do no harm, while Flags stays unquoted because the
  // shell has to split it into separate options. The pipe carries standard output only, so
  // standard error is merged into it.
  std::string Command = "'" + Sdpoker() + "' --no-nmos --checkEndings --useIP4 " + Flags + " '" + Path + "' 2>&1";
  std::vector<std::string> Errors;
  FILE *pPipe = popen(Command.c_str(), "r");
  if (!pPipe) {
    ADD_FAILURE() << "cannot run " << Command;
    return Errors;
  }
  std::string Output;
  char pLine_c[1024];
  // A line longer than 1023 characters arrives in pieces. Joining all pieces first and splitting
  // into lines afterwards keeps such an error whole.
  while (fgets(pLine_c, sizeof(pLine_c), pPipe))
    Output += pLine_c;
  // Waits for the linter to end and yields its status, so it comes after the output has been read
  // to its end.
  int Status_i = pclose(pPipe);
  std::istringstream Lines(Output);
  std::string Line;
  std::smatch Match;
  // Only lines of the form "number: message" count as errors, and just the message is kept. Other
  // output is ignored here, but it is printed if the status check below fails.
  while (std::getline(Lines, Line))
    if (std::regex_match(Line, Match, std::regex(R"(\d+: (.*))")))
      Errors.push_back(Match[1]);
  // Ending by a signal counts as a failure too. A linter that stops without listing a numbered
  // error, or lists errors and still exits with 0, fails the comparison below.
  bool Failed_B = !WIFEXITED(Status_i) || WEXITSTATUS(Status_i) != 0;
  EXPECT_EQ(Failed_B, !Errors.empty()) << Output;
  return Errors;
}

// Every error explained; the line-end report shows that the linter did read
// our text (it always flags LF endings under --checkEndings).
void ExpectOnlyAllowed(const std::vector<std::string> &Errors, std::vector<Allowed> List) {
  // Without this check an empty error list would pass, even if the linter had never looked at the
  // text.
  bool SawLineEnds_B = false;
  for (const std::string &Error : Errors)
    SawLineEnds_B = SawLineEnds_B || std::regex_search(Error, std::regex(LF_LINE_ENDS.pPattern_c));
  EXPECT_TRUE(SawLineEnds_B) << "the linter reported nothing on LF line ends";
  // List is a copy, so the addition does not reach the fixture table.
  List.push_back(LF_LINE_ENDS);
  // One matching pattern is enough to explain an error. The reverse is not checked: an allowed
  // entry that matches nothing goes unreported.
  for (const std::string &Error : Errors) {
    bool Explained_B = false;
    for (const Allowed &A : List)
      Explained_B = Explained_B || std::regex_search(Error, std::regex(A.pPattern_c));
    EXPECT_TRUE(Explained_B) << "sdpoker: " << Error;
  }
}

// The expected value is text for numeric properties too, because the check reads everything
// through the text getter.
struct PropertyCheck {
  uint32_t Property_E;
  const char *pText_c;
};

// One stored text with the linter options that suit its kind of stream, the errors accepted for it
// and the property values it must give.
struct Fixture {
  const char *pFile_c;
  const char *pFlags_c;
  std::vector<Allowed> Allowed_X;
  std::vector<PropertyCheck> Checks;
};

const Fixture FIXTURES[] = {
    {"st2110-20_1080i59_dup.sdp",
     "--duplicate --shaping --videoOnly --multicast --should",
     {},
     {{ZEP_SDP_STREAM_PROPERTY_SOURCE_IP_ADDRESS, "10.20.1.11"},
      {ZEP_SDP_STREAM_PROPERTY_VIDEO_DESTINATION_IP_ADDRESS, "239.20.1.11"},
      {ZEP_SDP_STREAM_PROPERTY_TTL_MULTICAST, "64"},
      {ZEP_SDP_STREAM_PROPERTY_VIDEO_DESTINATION_UDP_PORT, "20000"},
      {ZEP_SDP_STREAM_PROPERTY_VIDEO_RTP_PAYLOAD_ID, "96"},
      {ZEP_SDP_STREAM_PROPERTY_VIDEO_SAMPLING, "YCbCr-4:2:2"},
      {ZEP_SDP_STREAM_PROPERTY_VIDEO_BIT_DEPTH, "10"},
      {ZEP_SDP_STREAM_PROPERTY_VIDEO_COLORIMETRY, "BT709"},
      {ZEP_SDP_STREAM_PROPERTY_VIDEO_TCS, "SDR"},
      {ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_SENDER_TYPE, "2110TPN"},
      {ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_TR_OFFSET, "645"},
      {ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_CMAX, "4"},
      {ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_MSB, "08-00-11-ff"},
      {ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_LSB, "fe-21-e1-b0"},
      {ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_DOMAIN, "127"},
      {ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IS_TRACEABLE, "0"},
      {ZEP_SDP_STREAM_PROPERTY_START_TIME, "0"}}},
    {"st2110-30_l24_8ch.sdp",
     "--channelOrder --audioOnly --multicast --should",
     {},
     {{ZEP_SDP_STREAM_PROPERTY_AUDIO_DESTINATION_IP_ADDRESS, "239.20.3.1/64"},
      {ZEP_SDP_STREAM_PROPERTY_AUDIO_DESTINATION_UDP_PORT, "20030"},
      {ZEP_SDP_STREAM_PROPERTY_AUDIO_RTP_PAYLOAD_ID, "97"},
      {ZEP_SDP_STREAM_PROPERTY_AUDIO_FORMAT, "L24"},
      {ZEP_SDP_STREAM_PROPERTY_AUDIO_SAMPLING_RATE, "48000"},
      {ZEP_SDP_STREAM_PROPERTY_AUDIO_NB_CHANNELS, "8"},
      {ZEP_SDP_STREAM_PROPERTY_AUDIO_PACKET_TIME, "1"},
      {ZEP_SDP_STREAM_PROPERTY_AUDIO_CHANNEL_ORDER, "SMPTE2110.(51,ST)"},
      {ZEP_SDP_STREAM_PROPERTY_VIDEO_RTP_PAYLOAD_ID, "<error 5>"}}},
    {"st2110-40_anc.sdp",
     "--multicast --should",
     {ANC_FMTP_AS_STORED[0], ANC_FMTP_AS_STORED[1]},
     {{ZEP_SDP_STREAM_PROPERTY_VIDEO_RTP_PAYLOAD_ID, "100"},
      {ZEP_SDP_STREAM_PROPERTY_VIDEO_DESTINATION_UDP_PORT, "20040"},
      {ZEP_SDP_STREAM_PROPERTY_VIDEO_BIT_DEPTH, "<error 5>"}}},
    {"aes67_multicast.sdp",
     "--audioOnly --multicast --should",
     {},
     {{ZEP_SDP_STREAM_PROPERTY_DESTINATION_IP_ADDRESS, "239.69.11.44/32"},
      {ZEP_SDP_STREAM_PROPERTY_AUDIO_DESTINATION_IP_ADDRESS, "<error 5>"},
      {ZEP_SDP_STREAM_PROPERTY_AUDIO_NB_CHANNELS, "2"},
      {ZEP_SDP_STREAM_PROPERTY_AUDIO_PACKET_TIME, "1"},
      {ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_MSB, "00-1d-c1-ff"},
      {ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_LSB, "fe-0a-1b-2c"},
      {ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_DOMAIN, "0"}}},
};

// Base for the tests that need the linter. Tests that do without it should not use this fixture,
// or they are skipped wherever the linter is not installed.
class SdpFixtures : public ::testing::Test {
protected:
  // FAIL returns from SetUp, so a CI run does not reach the skip. In both cases the test body does
  // not run.
  void SetUp() override {
    if (Sdpoker().empty()) {
      // CI installs the linter; a run without it must not pass quietly.
      if (std::getenv("CI"))
        FAIL() << "sdpoker is missing (.ci/run installs it with npm)";
      GTEST_SKIP() << "sdpoker is not installed";
    }
  }
};

TEST_F(SdpFixtures, ReadWrittenAndLinted) {
  for (const Fixture &F : FIXTURES) {
    SCOPED_TRACE(F.pFile_c);
    std::string Text = ReadFixture(F.pFile_c);
    // Catches a missing fixture file, since the parser accepts an empty text and would not report
    // it.
    ASSERT_FALSE(Text.empty());
    void *Handle = nullptr;
    ASSERT_EQ(ZEP_OpenSDPParserHandle(Text.c_str(), static_cast<uint32_t>(Text.size()), &Handle), ZEPERR_NOERROR);
    for (const PropertyCheck &Check : F.Checks)
      EXPECT_EQ(Property(Handle, Check.Property_E), Check.pText_c) << "property " << Check.Property_E;

    // The writer's text: the same lines, single LF, no final line end, and
    // reading it back writes it again unchanged.
    std::string Out = Written(Handle);
    // Blanks and a carriage return before a line end are dropped, so "s=x \r\n" becomes "s=x\n".
    std::string Expected = std::regex_replace(Text, std::regex("[ \t]*\r?\n"), "\n");
    // Takes off the line feeds at the very end. It has to follow the replacement, which has
    // already reduced each CR LF pair to a single LF.
    Expected.erase(Expected.find_last_not_of('\n') + 1);
    EXPECT_EQ(Out, Expected);
    void *Again = nullptr;
    // A second parser is used so that nothing held by the first can influence the second writing.
    ASSERT_EQ(ZEP_OpenSDPParserHandle(Out.c_str(), static_cast<uint32_t>(Out.size()), &Again), ZEPERR_NOERROR);
    EXPECT_EQ(Written(Again), Out);
    ZEP_CloseSDPParserHandle(Again);

    ExpectOnlyAllowed(Lint(Out, F.pFlags_c), F.Allowed_X);
    ZEP_CloseSDPParserHandle(Handle);
  }
}

TEST_F(SdpFixtures, EditedDuplicateStreamsStayWholeAndValid) {
  std::string Text = ReadFixture("st2110-20_1080i59_dup.sdp");
  void *Handle = nullptr;
  ASSERT_EQ(ZEP_OpenSDPParserHandle(Text.c_str(), static_cast<uint32_t>(Text.size()), &Handle), ZEPERR_NOERROR);
  uint32_t Std_UL = 0;
  // The standard is given by several items of the fmtp list together: 1920 by 1080, interlaced, at
  // 30000/1001 frames per second. That is about 29.97 frames or 59.94 fields, hence i59.
  EXPECT_EQ(ZEP_GetSDPStreamProperty(Handle, ZEP_SDP_STREAM_PROPERTY_VIDEO_STANDARD, &Std_UL), ZEPERR_NOERROR);
  EXPECT_EQ(Std_UL, uint32_t(ZEP_ST2110_20_VIDEOSTD_1920x1080i59));

  // Applying the standard again, a new offset and a new domain: the fmtp
  // list of the first video stream is rebuilt past 255 characters, and the
  // reference clock goes to both legs.
  ASSERT_EQ(ZEP_SetSDPStreamProperty(Handle, ZEP_SDP_STREAM_PROPERTY_VIDEO_STANDARD, ZEP_ST2110_20_VIDEOSTD_1920x1080i59),
            ZEPERR_NOERROR);
  ASSERT_EQ(ZEP_SetSDPStreamProperty(Handle, ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_TR_OFFSET, 1234),
            ZEPERR_NOERROR);
  ASSERT_EQ(ZEP_SetSDPStreamProperty(Handle, ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_DOMAIN, 0), ZEPERR_NOERROR);
  std::string Out = Written(Handle);
  // The same list is expected for both legs although only the first is rebuilt, so a rebuild has
  // to keep the items, their order and their spacing.
  const std::string Fmtp = "fmtp:96 sampling=YCbCr-4:2:2; width=1920; height=1080; exactframerate=30000/1001; "
                           "depth=10; TCS=SDR; colorimetry=BT709; PM=2110GPM; SSN=ST2110-20:2017; TP=2110TPN; "
                           "interlace; PAR=1:1; RANGE=FULLPROTECT; MAXUDP=1460; TROFF=";
  // Only the domain at the end of the clock changes, from 127 to 0. The identity keeps the capital
  // hex digits of the stored text, although the properties give them in small letters.
  const std::string Tail = "; CMAX=4; TSMODE=SAMP; TSDELAY=0;\na=ts-refclk:ptp=IEEE1588-2008:08-00-11-FF-FE-21-E1-B0:0"
                           "\na=mediaclk:direct=0\na=mid:";
  // Guards the purpose of the test: if the expected list is ever shortened to 255 characters or
  // fewer, the long case is no longer covered.
  ASSERT_GT((Fmtp + "1234; CMAX=4; TSMODE=SAMP; TSDELAY=0;").size(), 255u);
  // The offset is a property of the first video stream alone, so the "red" leg gets 1234 and the
  // "blue" one keeps 645, while both carry the new domain.
  EXPECT_NE(Out.find("a=" + Fmtp + "1234" + Tail + "red"), std::string::npos) << Out;
  EXPECT_NE(Out.find("a=" + Fmtp + "645" + Tail + "blue"), std::string::npos) << Out;
  ExpectOnlyAllowed(Lint(Out, "--duplicate --shaping --videoOnly --multicast --should"), {});
  ZEP_CloseSDPParserHandle(Handle);
}

TEST_F(SdpFixtures, StreamsBuiltFromPropertiesAreValid) {
  void *Handle = nullptr;
  ASSERT_EQ(ZEP_OpenSDPParserHandle("v=0\ns=Built video", 64, &Handle), ZEPERR_NOERROR);
  // A refused property is reported with its number and the building goes on, so one run shows all
  // the refusals.
  auto Set = [&](uint32_t Property_E, uint32_t Value_UL) {
    EXPECT_EQ(ZEP_SetSDPStreamProperty(Handle, Property_E, Value_UL), ZEPERR_NOERROR) << Property_E;
  };
  auto SetText = [&](uint32_t Property_E, const std::string &Value) {
    EXPECT_EQ(ZEP_SetSDPStringStreamProperty(Handle, Property_E, Value.data(), static_cast<uint32_t>(Value.size())),
              ZEPERR_NOERROR)
        << Property_E;
  };
  // This creates the origin line, which must land between the version and the session name that
  // are already there.
  SetText(ZEP_SDP_STREAM_PROPERTY_SOURCE_IP_ADDRESS, "10.20.1.40");
  Set(ZEP_SDP_STREAM_PROPERTY_START_TIME, 0);
  Set(ZEP_SDP_STREAM_PROPERTY_VIDEO_RTP_PAYLOAD_ID, 96);
  Set(ZEP_SDP_STREAM_PROPERTY_VIDEO_DESTINATION_UDP_PORT, 20000);
  Set(ZEP_SDP_STREAM_PROPERTY_TTL_MULTICAST, 64);
  // One byte for each part of the address: EF is 239, 14 is 20, 01 is 1 and 28 is 40.
  Set(ZEP_SDP_STREAM_PROPERTY_VIDEO_DESTINATION_IP_ADDRESS, 0xEF140128);
  // One call supplies several items: width, height, the interlace mark and the frame rate, which
  // is 25 because 50 fields make 25 frames.
  Set(ZEP_SDP_STREAM_PROPERTY_VIDEO_STANDARD, ZEP_ST2110_20_VIDEOSTD_1920x1080i50);
  Set(ZEP_SDP_STREAM_PROPERTY_VIDEO_SAMPLING, ZEP_ST2110_20_SAMPLING_YUV_422);
  Set(ZEP_SDP_STREAM_PROPERTY_VIDEO_BIT_DEPTH, ZEP_ST2110_20_DEPTH_10BIT);
  SetText(ZEP_SDP_STREAM_PROPERTY_VIDEO_COLORIMETRY, "BT709");
  SetText(ZEP_SDP_STREAM_PROPERTY_VIDEO_TCS, "SDR");
  Set(ZEP_SDP_STREAM_PROPERTY_VIDEO_TRAFFIC_SHAPING_SENDER_TYPE, ZEP_SDP_ST2110_21_SENDER_TYPE_NARROW);
  // The clock identity is set in two halves of four bytes: 0x080011FF gives 08-00-11-ff and
  // 0xFE21E1B0 gives fe-21-e1-b0.
  Set(ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_MSB, 0x080011FF);
  Set(ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IDENTITY_LSB, 0xFE21E1B0);
  Set(ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_DOMAIN, 127);
  std::string Video = Written(Handle);
  // Some parts were not set by any call above: the PM and SSN items, the media clock line and the
  // clock rate of 90000 are supplied by the library. The reference clock is the last line.
  EXPECT_EQ(Video, "v=0\no=- 0 0 IN IP4 10.20.1.40\ns=Built video\nt=0 0\nm=video 20000 RTP/AVP 96\n"
                   "c=IN IP4 239.20.1.40/64\na=mediaclk:direct=0\n"
                   "a=fmtp:96 PM=2110GPM; SSN=ST2110-20:2017; width=1920; height=1080; exactframerate=25; "
                   "interlace; sampling=YCbCr-4:2:2; depth=10; colorimetry=BT709; TCS=SDR; TP=2110TPN;\n"
                   "a=rtpmap:96 raw/90000\na=ts-refclk:ptp=IEEE1588-2008:08-00-11-ff-fe-21-e1-b0:127");
  ExpectOnlyAllowed(Lint(Video, "--shaping --videoOnly --multicast --should"), {});

  const char pAudio_c[] = "v=0\no=- 0 0 IN IP4 10.20.1.41\ns=Built audio\nt=0 0";
  // The same handle is used again, and the expected audio text shows that nothing of the video
  // stream survives the new buffer. The size leaves out the closing zero of the array.
  ASSERT_EQ(ZEP_SetSDPBuffer(Handle, pAudio_c, sizeof(pAudio_c) - 1), ZEPERR_NOERROR);
  Set(ZEP_SDP_STREAM_PROPERTY_AUDIO_RTP_PAYLOAD_ID, 97);
  Set(ZEP_SDP_STREAM_PROPERTY_AUDIO_DESTINATION_UDP_PORT, 20030);
  // Here the TTL is part of the address text, whereas the video stream above got its address as a
  // number and its TTL from a separate property.
  SetText(ZEP_SDP_STREAM_PROPERTY_AUDIO_DESTINATION_IP_ADDRESS, "239.20.3.41/64");
  Set(ZEP_SDP_STREAM_PROPERTY_AUDIO_FORMAT, ZEP_ST2110_30_FORMAT_L24);
  Set(ZEP_SDP_STREAM_PROPERTY_AUDIO_SAMPLING_RATE, ZEP_ST2110_30_SAMPLINGRATE_48KHZ);
  Set(ZEP_SDP_STREAM_PROPERTY_AUDIO_NB_CHANNELS, 2);
  // The packet time is written in milliseconds, so 125 microseconds become "ptime:0.125".
  Set(ZEP_SDP_STREAM_PROPERTY_AUDIO_PACKET_TIME, ZEP_ST2110_30_PACKETTIME_125US);
  SetText(ZEP_SDP_STREAM_PROPERTY_AUDIO_CHANNEL_ORDER, "SMPTE2110.(ST)");
  // A traceable clock is written with that word alone, without an identity or a domain.
  Set(ZEP_SDP_STREAM_PROPERTY_REF_CLOCK_PTP_IS_TRACEABLE, 1);
  std::string Audio = Written(Handle);
  EXPECT_EQ(Audio, "v=0\no=- 0 0 IN IP4 10.20.1.41\ns=Built audio\nt=0 0\nm=audio 20030 RTP/AVP 97\n"
                   "c=IN IP4 239.20.3.41/64\na=mediaclk:direct=0\na=fmtp:97 channel-order=SMPTE2110.(ST);\n"
                   "a=rtpmap:97 L24/48000/2\na=ptime:0.125\na=ts-refclk:ptp=IEEE1588-2008:traceable");
  ExpectOnlyAllowed(Lint(Audio, "--channelOrder --audioOnly --multicast --should"), {});
  ZEP_CloseSDPParserHandle(Handle);
}

// A plain test without the fixture class, so it runs even where the linter is not installed.
TEST(SdpFixturesNegative, TimeAfterMediaIsRefused) {
  std::string Text = ReadFixture("negative_time_after_media.sdp");
  ASSERT_FALSE(Text.empty());
  void *Handle = nullptr;
  EXPECT_EQ(ZEP_OpenSDPParserHandle(Text.c_str(), static_cast<uint32_t>(Text.size()), &Handle),
            ZEPERR_OPERATIONFAILED);
  EXPECT_EQ(Handle, nullptr);
}

} // namespace
