// The exported SDP calls through the public header and the shared library.

#include <ZephrinHD.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

// Checks result codes, output buffers and error messages of the SDP calls against a parser that
// starts empty. Each fixture test gets a fresh handle, changes it through the calls and reads the
// outcome back as whole text, single fields, counts or properties. Messages are read from the
// library's last error text, so they have to be checked right after the call that failed. Refused
// calls are also checked for what they leave behind in the parser, the handle variable, the size
// and the buffer.
const uint32_t SESSION = ZEP_SDP_DESCRIPTION_TYPE_SESSION;
const uint32_t TIME = ZEP_SDP_DESCRIPTION_TYPE_TIME;
const uint32_t MEDIA = ZEP_SDP_DESCRIPTION_TYPE_MEDIA;

// The vector starts zeroed, so the result is an empty string when no message is written into it.
std::string ErrorText() {
  std::vector<char> Text(2048);
  ZEP_GetLastErrorMessage(Text.data(), static_cast<unsigned int>(Text.size()));
  return Text.data();
}

// "[function] [ZephrinHD_SDP:line] message\n", alone in the error text.
bool OneErrorLine(const char *pFunction_c, const std::string &Message) {
  // Messages hold characters such as parentheses that mean something in a pattern, so each gets a
  // backslash: "(Description: type=0)" becomes "\(Description: type=0\)". The match covers the
  // whole error text, so a second message left beside the expected one makes it fail.
  std::string Escaped = std::regex_replace(Message, std::regex(R"([.^$|()\[\]{}*+?\\/])"), R"(\$&)");
  return std::regex_match(ErrorText(), std::regex(std::string(R"(\[)") + pFunction_c +
                                                  R"(\] \[ZephrinHD_SDP:\d+\] )" + Escaped + "\n"));
}

// Opens a parser on the empty text before each test and closes it afterwards. A test that closes
// mHandle itself has to set it to null, or the close in TearDown is a second one.
class SdpApi : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(ZEP_OpenSDPParserHandle(Text(), 0, &mHandle), ZEPERR_NOERROR); }
  void TearDown() override {
    // TearDown also runs when the assertion in SetUp has failed, and the handle may then still be
    // null.
    if (mHandle) {
      EXPECT_EQ(ZEP_CloseSDPParserHandle(mHandle), ZEPERR_NOERROR);
    }
  }
  static const char *Text() { return ""; }
  // The string is built from the returned length and not up to the first zero, so a zero inside
  // the text would show in a comparison. EXPECT is used because the ASSERT macros need a function
  // that returns void.
  std::string Buffer() {
    std::vector<char> Out(4096);
    uint32_t Size_UL = static_cast<uint32_t>(Out.size());
    EXPECT_EQ(ZEP_GetSDPBuffer(mHandle, Out.data(), &Size_UL), ZEPERR_NOERROR);
    return std::string(Out.data(), Size_UL);
  }
  void *mHandle = nullptr;
};

TEST_F(SdpApi, ForeignNullAndPointerChecks) {
  // An object whose tag is a stream's, where every handle keeps its tag.
  alignas(8) uint32_t pStream_UL[4] = {0, 0, 0x4D525453, 0};
  char pBuffer_c[16];
  // Matches the 16 bytes of pBuffer_c, so the size is a true one for the calls that take both.
  uint32_t Value_UL = 16;
  using Call = std::function<uint32_t(void *)>;
  // Each entry passes usable values for everything but the handle, which leaves the handle as the
  // reason for the refusal. A new call that takes a handle belongs in this list.
  const std::vector<Call> Calls = {
      [&](void *H) { return ZEP_CloseSDPParserHandle(H); },
      [&](void *H) { return ZEP_GetSDPBuffer(H, pBuffer_c, &Value_UL); },
      [&](void *H) { return ZEP_SetSDPBuffer(H, "v=0", 3); },
      [&](void *H) { return ZEP_GetSDPStreamProperty(H, ZEP_SDP_STREAM_PROPERTY_START_TIME, &Value_UL); },
      [&](void *H) { return ZEP_SetSDPStreamProperty(H, ZEP_SDP_STREAM_PROPERTY_START_TIME, 1); },
      [&](void *H) { return ZEP_GetSDPStringStreamProperty(H, ZEP_SDP_STREAM_PROPERTY_START_TIME, pBuffer_c, &Value_UL); },
      [&](void *H) { return ZEP_SetSDPStringStreamProperty(H, ZEP_SDP_STREAM_PROPERTY_START_TIME, "1", 1); },
      [&](void *H) { return ZEP_AddSDPDescription(H, TIME, "0 0", 3); },
      [&](void *H) { return ZEP_RemoveSDPDescription(H, TIME, 0); },
      [&](void *H) { return ZEP_GetNbSDPDescriptions(H, TIME, &Value_UL); },
      [&](void *H) { return ZEP_AddSDPField(H, SESSION, 0, 0, "0", 1); },
      [&](void *H) { return ZEP_GetSDPField(H, SESSION, 0, 0, 0, pBuffer_c, &Value_UL); },
      [&](void *H) { return ZEP_SetSDPField(H, SESSION, 0, 0, 0, "0", 1); },
      [&](void *H) { return ZEP_RemoveSDPField(H, SESSION, 0, 0, 0); },
      [&](void *H) { return ZEP_GetNbSDPFields(H, SESSION, 0, 0, &Value_UL); },
  };
  for (size_t i = 0; i < Calls.size(); ++i) {
    // The lambdas carry no name, so the index is what identifies the failing call in the output.
    SCOPED_TRACE(i);
    EXPECT_EQ(Calls[i](nullptr), ZEPERR_INVALIDHANDLE);
    EXPECT_EQ(Calls[i](pStream_UL), ZEPERR_INVALIDHANDLE);
    EXPECT_NE(ErrorText().find("Invalid SDP parser handle"), std::string::npos);
  }

  // Null pointers, checked after the handle.
  const std::vector<std::function<uint32_t()>> NullCalls = {
      [&] { return ZEP_GetSDPBuffer(mHandle, nullptr, &Value_UL); },
      [&] { return ZEP_GetSDPBuffer(mHandle, pBuffer_c, nullptr); },
      [&] { return ZEP_SetSDPBuffer(mHandle, nullptr, 3); },
      [&] { return ZEP_GetSDPStreamProperty(mHandle, ZEP_SDP_STREAM_PROPERTY_START_TIME, nullptr); },
      [&] { return ZEP_GetSDPStringStreamProperty(mHandle, ZEP_SDP_STREAM_PROPERTY_START_TIME, nullptr, &Value_UL); },
      [&] { return ZEP_SetSDPStringStreamProperty(mHandle, ZEP_SDP_STREAM_PROPERTY_START_TIME, nullptr, 1); },
      [&] { return ZEP_AddSDPDescription(mHandle, TIME, nullptr, 0); },
      [&] { return ZEP_GetNbSDPDescriptions(mHandle, TIME, nullptr); },
      [&] { return ZEP_AddSDPField(mHandle, SESSION, 0, 0, nullptr, 0); },
      [&] { return ZEP_GetSDPField(mHandle, SESSION, 0, 0, 0, pBuffer_c, nullptr); },
      [&] { return ZEP_SetSDPField(mHandle, SESSION, 0, 0, 0, nullptr, 0); },
      [&] { return ZEP_GetNbSDPFields(mHandle, SESSION, 0, 0, nullptr); },
  };
  for (size_t i = 0; i < NullCalls.size(); ++i) {
    SCOPED_TRACE(i);
    // The parser is empty, so the start time and the fields asked for do not exist. Getting the
    // pointer error and not a lookup error shows that pointers are checked before the search. A
    // null text is refused even with size 0.
    EXPECT_EQ(NullCalls[i](), ZEPERR_INVALIDPOINTER);
    EXPECT_NE(ErrorText().find("Invalid input pointer"), std::string::npos);
  }
  // A size that cannot be a text's is refused before anything is read.
  EXPECT_EQ(ZEP_SetSDPBuffer(mHandle, "v=0", 0xFFFFFFFF), ZEPERR_BADARG);
  EXPECT_TRUE(OneErrorLine("ZEP_SetSDPBuffer", "Invalid input size (4294967295)"));
  // 0x80000000 is 2147483648, one more than the largest signed 32-bit number, so the refusal is
  // tested at that edge as well as at the largest size.
  EXPECT_EQ(ZEP_SetSDPStringStreamProperty(mHandle, ZEP_SDP_STREAM_PROPERTY_START_TIME, "1", 0x80000000), ZEPERR_BADARG);
  void *Handle = nullptr;
  EXPECT_EQ(ZEP_OpenSDPParserHandle("v=0", 3, nullptr), ZEPERR_INVALIDPOINTER);
  EXPECT_EQ(ZEP_OpenSDPParserHandle(nullptr, 3, &Handle), ZEPERR_INVALIDPOINTER);
  EXPECT_EQ(Handle, nullptr);
  // Nothing was added by the refused calls.
  EXPECT_EQ(Buffer(), "");
}

TEST_F(SdpApi, RefusedTextsLeaveNoHandleOrAnEmptyParser) {
  // A recognisable non-null value shows that a failed open does not write the handle at all;
  // starting from null could not tell that apart from a null being stored.
  void *Handle = reinterpret_cast<void *>(0x1234);
  const char pRepeated_c[] = "v=0\r\no=- 1 1 IN IP4 10.0.0.1\r\ns=x\r\nv=0\r\n";
  EXPECT_EQ(ZEP_OpenSDPParserHandle(pRepeated_c, sizeof(pRepeated_c), &Handle), ZEPERR_OPERATIONFAILED);
  EXPECT_TRUE(OneErrorLine("ZEP_OpenSDPParserHandle", "Invalid buffer to parse"));
  EXPECT_EQ(Handle, reinterpret_cast<void *>(0x1234));

  // A valid text with a time line goes in first, so the later count of 0 proves that the failed
  // set dropped the old content. The empty buffer shows that the good first line of the refused
  // text was not kept either.
  ASSERT_EQ(ZEP_SetSDPBuffer(mHandle, "v=0\nt=0 0", 9), ZEPERR_NOERROR);
  EXPECT_EQ(ZEP_SetSDPBuffer(mHandle, "v=0\nx=1", 7), ZEPERR_OPERATIONFAILED);
  EXPECT_TRUE(OneErrorLine("ZEP_SetSDPBuffer", "Invalid buffer to parse"));
  // Starts at 99 so that the 0 must come from the call.
  uint32_t Count_UL = 99;
  EXPECT_EQ(ZEP_GetNbSDPDescriptions(mHandle, TIME, &Count_UL), ZEPERR_NOERROR);
  EXPECT_EQ(Count_UL, 0u);
  EXPECT_EQ(Buffer(), "");
}

TEST_F(SdpApi, OutputBufferRule) {
  std::string Text = "v=0\ns=" + std::string(94, 'x'); // 100 characters
  ASSERT_EQ(ZEP_SetSDPBuffer(mHandle, Text.data(), static_cast<uint32_t>(Text.size())), ZEPERR_NOERROR);
  // 100 is the edge case: the characters fit but their closing zero does not, so 101 bytes are
  // needed. The size reported back is the length without that zero, and a caller has to add one
  // before trying again.
  for (uint32_t Capacity_UL : {0u, 50u, 100u}) {
    std::vector<char> Out(128, 'G');
    uint32_t Size_UL = Capacity_UL;
    EXPECT_EQ(ZEP_GetSDPBuffer(mHandle, Out.data(), &Size_UL), ZEPERR_BUFFERTOOSMALL);
    EXPECT_EQ(Size_UL, 100u);
    EXPECT_EQ(std::string(Out.begin(), Out.end()), std::string(128, 'G')) << Capacity_UL;
  }
  // No message for a buffer too small.
  EXPECT_EQ(ErrorText(), "");
  std::vector<char> Out(128, 'G');
  uint32_t Size_UL = 101;
  EXPECT_EQ(ZEP_GetSDPBuffer(mHandle, Out.data(), &Size_UL), ZEPERR_NOERROR);
  EXPECT_EQ(Size_UL, 100u);
  EXPECT_EQ(std::string(Out.data()), Text);
  // The text fills indexes 0 to 99 and its zero sits at 100, so index 101 is the first byte beyond
  // the given capacity.
  EXPECT_EQ(Out[101], 'G');

  ASSERT_EQ(ZEP_SetSDPBuffer(mHandle, "", 0), ZEPERR_NOERROR);
  // Even the empty text needs one byte for its zero. With size 0 the reported length is 0 too, so
  // only the result code tells the caller that the buffer was too small.
  Size_UL = 0;
  EXPECT_EQ(ZEP_GetSDPBuffer(mHandle, Out.data(), &Size_UL), ZEPERR_BUFFERTOOSMALL);
  EXPECT_EQ(Size_UL, 0u);
  Size_UL = 1;
  EXPECT_EQ(ZEP_GetSDPBuffer(mHandle, Out.data(), &Size_UL), ZEPERR_NOERROR);
  EXPECT_EQ(Out[0], '\0');
  EXPECT_EQ(Size_UL, 0u);
}

TEST_F(SdpApi, DescriptionsAndFieldsWithTheirMessages) {
  // The text is read up to its zero, at most Size bytes.
  const char pMedia_c[] = "video 5000 RTP/AVP 96\0ignored";
  EXPECT_EQ(ZEP_AddSDPDescription(mHandle, MEDIA, pMedia_c, sizeof(pMedia_c)), ZEPERR_NOERROR);
  // Here the size does the cutting: 21 bytes end just after "97", so " and more" is left out.
  EXPECT_EQ(ZEP_AddSDPDescription(mHandle, MEDIA, "audio 5002 RTP/AVP 97 and more", 21), ZEPERR_NOERROR);
  EXPECT_EQ(Buffer(), "m=video 5000 RTP/AVP 96\nm=audio 5002 RTP/AVP 97");

  // The session description cannot be added. The count further down gives 1 for it although this
  // text has no session line.
  EXPECT_EQ(ZEP_AddSDPDescription(mHandle, SESSION, "x", 1), ZEPERR_BADARG);
  EXPECT_TRUE(OneErrorLine("ZEP_AddSDPDescription", "Cannot add SDP description (Description: type=0)"));
  EXPECT_EQ(ZEP_AddSDPDescription(mHandle, 7u, "x", 1), ZEPERR_BADARG);

  char pOut_c[64];
  uint32_t Size_UL = sizeof(pOut_c);
  EXPECT_EQ(ZEP_GetSDPField(mHandle, MEDIA, 1, ZEP_SDP_MEDIA_FIELD_NAME, 1, pOut_c, &Size_UL), ZEPERR_NOTFOUND);
  EXPECT_TRUE(OneErrorLine("ZEP_GetSDPField",
                           "Cannot get SDP field (Description: type=2, index=1 / Field: type=0, index=1)"));
  // A field that is not found leaves the size as it was, so it can be used again for the next
  // call. The text property getter differs: it sets the size to 0 on failure.
  EXPECT_EQ(Size_UL, sizeof(pOut_c));
  EXPECT_EQ(ZEP_GetSDPField(mHandle, MEDIA, 1, ZEP_SDP_MEDIA_FIELD_NAME, 0, pOut_c, &Size_UL), ZEPERR_NOERROR);
  EXPECT_STREQ(pOut_c, "audio 5002 RTP/AVP 97");

  // There are two media descriptions, at indexes 0 and 1, so index 2 is the first one missing.
  EXPECT_EQ(ZEP_AddSDPField(mHandle, MEDIA, 2, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE, "x", 1), ZEPERR_NOTFOUND);
  EXPECT_TRUE(OneErrorLine("ZEP_AddSDPField", "Cannot add SDP field (Description: type=2, index=2 / Field: type=5)"));
  // Setting does not create a field: the session has no name yet, so the call reports not found.
  EXPECT_EQ(ZEP_SetSDPField(mHandle, SESSION, 0, ZEP_SDP_SESSION_FIELD_NAME, 0, "x", 1), ZEPERR_NOTFOUND);
  EXPECT_TRUE(OneErrorLine("ZEP_SetSDPField",
                           "Cannot set SDP field (Description: type=0, index=0 / Field: type=2, index=0)"));
  EXPECT_EQ(ZEP_RemoveSDPField(mHandle, TIME, 0, 0, 0), ZEPERR_NOTFOUND);
  EXPECT_TRUE(OneErrorLine("ZEP_RemoveSDPField",
                           "Cannot remove SDP field (Description: type=1, index=0 / Field: type=0, index=0)"));
  EXPECT_EQ(ZEP_RemoveSDPDescription(mHandle, MEDIA, 2), ZEPERR_NOTFOUND);
  EXPECT_TRUE(OneErrorLine("ZEP_RemoveSDPDescription", "Cannot remove SDP description (Description: type=2, index=2)"));
  EXPECT_EQ(ZEP_RemoveSDPDescription(mHandle, MEDIA, 0), ZEPERR_NOERROR);

  uint32_t Count_UL = 0;
  EXPECT_EQ(ZEP_GetNbSDPDescriptions(mHandle, SESSION, &Count_UL), ZEPERR_NOERROR);
  EXPECT_EQ(Count_UL, 1u);
  // Counting is lenient where adding is not: an unknown type or an index past the end gives
  // success with a count of 0.
  EXPECT_EQ(ZEP_GetNbSDPDescriptions(mHandle, 3u, &Count_UL), ZEPERR_NOERROR);
  EXPECT_EQ(Count_UL, 0u);
  // Index 0 is now the audio description, which moved up when the video one was removed.
  EXPECT_EQ(ZEP_GetNbSDPFields(mHandle, MEDIA, 0, ZEP_SDP_MEDIA_FIELD_NAME, &Count_UL), ZEPERR_NOERROR);
  EXPECT_EQ(Count_UL, 1u);
  EXPECT_EQ(ZEP_GetNbSDPFields(mHandle, MEDIA, 9, ZEP_SDP_MEDIA_FIELD_NAME, &Count_UL), ZEPERR_NOERROR);
  EXPECT_EQ(Count_UL, 0u);
}

TEST_F(SdpApi, StreamPropertiesThroughTheCalls) {
  EXPECT_EQ(ZEP_SetSDPStreamProperty(mHandle, 30u, 1), ZEPERR_OPERATIONFAILED);
  EXPECT_TRUE(OneErrorLine("ZEP_SetSDPStreamProperty", "Cannot set SDP property"));

  // The text setter takes exactly Size bytes, a zero included.
  const char pOrder_c[] = "SMPTE2110.(ST)\0x";
  // The 16 bytes are the 14 characters up to the closing parenthesis, the zero and the "x". The
  // parser is empty here, so the call also has to create the media description read below.
  EXPECT_EQ(ZEP_SetSDPStringStreamProperty(mHandle, ZEP_SDP_STREAM_PROPERTY_AUDIO_CHANNEL_ORDER, pOrder_c, 16),
            ZEPERR_NOERROR);
  char pOut_c[64];
  uint32_t Size_UL = sizeof(pOut_c);
  EXPECT_EQ(ZEP_GetSDPField(mHandle, MEDIA, 0, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE, 1, pOut_c, &Size_UL), ZEPERR_NOERROR);
  // The length is 21 for "fmtp:0 channel-order=", 16 for the value and 1 for the semicolon, 38 in
  // all. A comparison as a C string would stop at the inner zero.
  EXPECT_EQ(std::string(pOut_c, Size_UL), std::string("fmtp:0 channel-order=SMPTE2110.(ST)\0x;", 38));

  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEP_SetSDPStreamProperty(mHandle, ZEP_SDP_STREAM_PROPERTY_AUDIO_NB_CHANNELS, 8), ZEPERR_NOERROR);
  EXPECT_EQ(ZEP_GetSDPStreamProperty(mHandle, ZEP_SDP_STREAM_PROPERTY_AUDIO_NB_CHANNELS, &Value_UL), ZEPERR_NOERROR);
  EXPECT_EQ(Value_UL, 8u);
  // The channel order is present but is a text, so reading it as a number gives the invalid
  // property code and not the not found one.
  EXPECT_EQ(ZEP_GetSDPStreamProperty(mHandle, ZEP_SDP_STREAM_PROPERTY_AUDIO_CHANNEL_ORDER, &Value_UL),
            ZEPERR_INVALIDPROPERTY);
  EXPECT_TRUE(OneErrorLine("ZEP_GetSDPStreamProperty", "Cannot get SDP property"));

  // A failed text read: the buffer gets the empty text, or, with no room at
  // all, is not written.
  char pGuard_c[4] = {'G', 'G', 'G', 'G'};
  Size_UL = 0;
  EXPECT_EQ(ZEP_GetSDPStringStreamProperty(mHandle, ZEP_SDP_STREAM_PROPERTY_VIDEO_TCS, pGuard_c, &Size_UL),
            ZEPERR_NOTFOUND);
  EXPECT_EQ(std::string(pGuard_c, 4), "GGGG");
  EXPECT_EQ(Size_UL, 0u);
  Size_UL = 4;
  EXPECT_EQ(ZEP_GetSDPStringStreamProperty(mHandle, ZEP_SDP_STREAM_PROPERTY_VIDEO_TCS, pGuard_c, &Size_UL),
            ZEPERR_NOTFOUND);
  EXPECT_EQ(std::string(pGuard_c, 4), std::string("\0GGG", 4));
  EXPECT_EQ(Size_UL, 0u);
  // Two failing reads came before this check, so it also shows that the second message replaced
  // the first.
  EXPECT_TRUE(OneErrorLine("ZEP_GetSDPStringStreamProperty", "Cannot get SDP property"));

  // A successful text read follows the output rule.
  Size_UL = 1;
  EXPECT_EQ(ZEP_GetSDPStringStreamProperty(mHandle, ZEP_SDP_STREAM_PROPERTY_AUDIO_NB_CHANNELS, pOut_c, &Size_UL),
            ZEPERR_BUFFERTOOSMALL);
  // The length 1 equals the capacity passed in, so the size alone does not reveal the failure. "8"
  // and its zero need two bytes.
  EXPECT_EQ(Size_UL, 1u);
  Size_UL = 2;
  EXPECT_EQ(ZEP_GetSDPStringStreamProperty(mHandle, ZEP_SDP_STREAM_PROPERTY_AUDIO_NB_CHANNELS, pOut_c, &Size_UL),
            ZEPERR_NOERROR);
  EXPECT_STREQ(pOut_c, "8");
}

} // namespace
