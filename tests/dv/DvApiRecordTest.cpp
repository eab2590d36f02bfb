// The enter and exit records of the DV calls, read from the trace: the two
// legacy calls whose lines end without ";", the hot-plug status with its
// 64-bit values, a legacy call whose inner call writes its own records, and
// the calls that write none.

#include "core/Api/ApiFrame.h"
#include "support/ApiRecordTrace.h"

#include "ZephrinHD_Dv.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

namespace {

std::string Traced(const std::function<void()> &Call) { return TracedApiRecords(Call); }

const std::string NULL_HANDLE = "ih:0x0000000000000000";
const std::string POINTER = "p:0x[0-9a-f]{16}";

bool Has(const std::string &Trace, const std::string &Pattern) {
  return std::regex_search(Trace, std::regex(Pattern));
}

TEST(DvApiRecords, ItemsOfTheRecords) {
  uint8_t pBuffer_UB[256] = {};
  uint32_t Size_UL = 256;
  // Legacy index 3 of no board is no stream type (2048); the inner call
  // writes its own records, with ";" at their ends.
  std::string Trace = Traced([&] { ZEP_ReadEEDID(nullptr, 3, pBuffer_UB, &Size_UL); });
  EXPECT_TRUE(Has(Trace, "--> API:enter;" + NULL_HANDLE + ";v:0x00000003;" + POINTER + ";" + POINTER + ";\n")) << Trace;
  EXPECT_TRUE(Has(Trace, "--> API:enter;" + NULL_HANDLE + ";v:0x00000800;" + POINTER + ";" + POINTER + ";\n")) << Trace;
  EXPECT_NE(Trace.find("<-- API:exit;0x00000008;0x00000100;\n"), std::string::npos) << Trace;
  EXPECT_NE(Trace.find("<-- API:exit;0x00000008;0x00000100\n"), std::string::npos) << Trace;

  ZEP_DV_HPDSTATE State_E = static_cast<ZEP_DV_HPDSTATE>(5);
  Trace = Traced([&] { ZEP_GetHPDState(nullptr, 0, &State_E); });
  EXPECT_TRUE(Has(Trace, "--> API:enter;" + NULL_HANDLE + ";v:0x00000000;" + POINTER + "\n")) << Trace;
  EXPECT_NE(Trace.find("<-- API:exit;0x00000008;0x00000005\n"), std::string::npos) << Trace;

  uint64_t First_ULL = 0x1234, Second_ULL = 0x5678;
  uint32_t State_UL = 2;
  Trace = Traced([&] { ZEP_GetHPDStatus(nullptr, 1, &State_UL, &First_ULL, &Second_ULL); });
  EXPECT_NE(Trace.find("<-- API:exit;0x00000008;0x00000002;0x0000000000001234;0x0000000000005678;\n"),
            std::string::npos)
      << Trace;
  Trace = Traced([&] { ZEP_GetHPDStatus(nullptr, 1, nullptr, nullptr, nullptr); });
  EXPECT_NE(Trace.find("<-- API:exit;0x00000008;0xffffffff;0xffffffffffffffff;0xffffffffffffffff;\n"),
            std::string::npos)
      << Trace;

  // No records of their own: the hot-plug status by stream type writes none,
  // the legacy link status only those of the call it forwards to.
  Trace = Traced([&] { ZEP_GetHPDStatusEx(nullptr, ZEP_ST_TX0, &State_UL, &First_ULL, &Second_ULL); });
  EXPECT_EQ(std::string::npos, Trace.find("API:")) << Trace;
  _ZEP_DV_DPLINKSTATUS Link_X{};
  Trace = Traced([&] { ZEP_GetDPLinkStatus(nullptr, 0, &Link_X); });
  EXPECT_TRUE(Has(Trace, "^[^\n]*--> API:enter;" + NULL_HANDLE + ";v:0x00000800;" + POINTER + ";\n[^\n]*<-- API:exit;0x00000008;\n$"))
      << Trace;
}

} // namespace
