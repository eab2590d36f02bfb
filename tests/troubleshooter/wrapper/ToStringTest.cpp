// Texts of enumeration values, numbers and booleans.

#include "wrapper/to_string.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Trelvane::Wrapper;

// The wrapper's texts are compared with the core library's own functions, so the two cannot drift
// apart. The receive-modify-transmit value is composed from two channel numbers and needs the cast
// to reach the enumeration's overload.
TEST(WrapperToString, EnumerationsGiveTheCoreTexts) {
  EXPECT_EQ("ZEP_CORE_BP_REF_COUNT", to_string(ZEP_CORE_BP_REF_COUNT));
  EXPECT_EQ(ZEP_CORE_BOARDPROPERTY_ToPrettyString(ZEP_CORE_BP_REF_COUNT), to_pretty_string(ZEP_CORE_BP_REF_COUNT));
  EXPECT_EQ("ZEP_CHANNEL_MODE_ASI", to_string(ZEP_CHANNEL_MODE_ASI));
  EXPECT_EQ(ZEP_STREAMTYPE_ToString(ZEP_ST_RX_MODIFY_TX(1, 2)),
            to_string(static_cast<ZEP_STREAMTYPE>(ZEP_ST_RX_MODIFY_TX(1, 2))));
  // The one enumeration whose functions carry another name.
  EXPECT_EQ(ZEP_SDI_SIGNALPACKING_ToString(ZEP_SDI_SIGNALPACKING_ICTCP_422_10),
            to_string(ZEP_SDI_SIGNALPACKING_ICTCP_422_10));
  EXPECT_EQ(ZEP_SDI_SIGNALPACKING_ToPrettyString(ZEP_SDI_SIGNALPACKING_ICTCP_422_10),
            to_pretty_string(ZEP_SDI_SIGNALPACKING_ICTCP_422_10));
}

TEST(WrapperToString, ValueBeyondTheEnumerationGivesTheCountName) {
  // Three past the count, so the answer cannot come from matching the count enumerator itself.
  auto beyond = static_cast<ZEP_ERRORCODE>(NB_ZEP_ERRORCODES + 3);
  EXPECT_EQ("NB_ZEP_ERRORCODES", to_string(beyond));
  EXPECT_EQ("NB_ZEP_ERRORCODES", to_pretty_string(beyond));
}

// Extremes of each type show that no value is narrowed on the way; the ULONG_MAX text assumes a
// 64-bit unsigned long. Booleans need their own overload to avoid "1" and "0".
TEST(WrapperToString, NumbersAndBooleans) {
  EXPECT_EQ("4294967295", to_string(UINT_MAX));
  EXPECT_EQ("0", to_string(0u));
  EXPECT_EQ("18446744073709551615", to_string(ULONG_MAX));
  EXPECT_EQ("-2147483648", to_string(INT_MIN));
  EXPECT_EQ("-1", to_pretty_string(-1));
  EXPECT_EQ("true", to_string(true));
  EXPECT_EQ("true", to_pretty_string(true));
  EXPECT_EQ("false", to_string(false));
}
