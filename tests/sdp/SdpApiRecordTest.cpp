// The enter and exit records of the SDP calls, read from the trace.

#include "core/Api/ApiFrame.h"
#include "support/ApiRecordTrace.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

namespace {

// Runs SDP calls under a trace and compares the text of their enter and exit records with fixed
// patterns. Handles and pointers differ per run, so they are matched as sixteen hex digits, while
// result codes, texts and plain numbers are matched exactly.
std::string Traced(const std::function<void()> &Call) { return TracedApiRecords(Call); }

TEST(SdpApiRecords, ItemsOfTheRecords) {
  void *Handle = nullptr;
  ASSERT_EQ(ZEP_OpenSDPParserHandle("v=0", 3, &Handle), ZEPERR_NOERROR);
  char pBuffer_c[8] = {'G', 'G', 'G', 'G', 'G', 'G', 'G', 'G'};
  uint32_t Size_UL = 2;

  // Too small: the untouched buffer is not printed, only the length.
  std::string Trace = Traced([&] { ZEP_GetSDPBuffer(Handle, pBuffer_c, &Size_UL); });
  EXPECT_TRUE(std::regex_search(Trace, std::regex(R"(--> API:enter;ih:0x[0-9a-f]{16};p:0x[0-9a-f]{16};p:0x[0-9a-f]{16}\n)")))
      << Trace;
  EXPECT_NE(Trace.find("<-- API:exit;0x0000001f;s:;v:0x00000003\n"), std::string::npos) << Trace;
  // The failed call wrote the length 3 into the size, and that is still too small for three
  // characters and a zero, so the full capacity is set again.
  Size_UL = sizeof(pBuffer_c);
  Trace = Traced([&] { ZEP_GetSDPBuffer(Handle, pBuffer_c, &Size_UL); });
  EXPECT_NE(Trace.find("<-- API:exit;0x00000000;s:v=0;v:0x00000003\n"), std::string::npos) << Trace;

  Trace = Traced([&] { ZEP_SetSDPStreamProperty(Handle, ZEP_SDP_STREAM_PROPERTY_TTL_MULTICAST, 64); });
  EXPECT_TRUE(std::regex_search(Trace, std::regex(R"(--> API:enter;ih:0x[0-9a-f]{16};v:29;v:0x64\n)"))) << Trace;
  Trace = Traced([&] { ZEP_GetSDPField(Handle, ZEP_SDP_DESCRIPTION_TYPE_MEDIA, 0, 2, 1, pBuffer_c, nullptr); });
  // A null size pointer appears as sixteen zeros on entry and as the value 0 on exit.
  EXPECT_TRUE(std::regex_search(Trace, std::regex(R"(;v:2;i:0;f:2;i:1;p:0x[0-9a-f]{16};p:0x0{16}\n)"))) << Trace;
  EXPECT_NE(Trace.find("<-- API:exit;0x00000007;s:;v:0x00000000\n"), std::string::npos) << Trace;
  ZEP_CloseSDPParserHandle(Handle);
}

} // namespace
