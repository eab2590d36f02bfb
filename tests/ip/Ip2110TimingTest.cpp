// The ST 2110-20 timing rules: automatic TR offsets, the period they must
// fit in, and the 2160-line rates that cannot stream.

#include "core/Ip/Ip2110Timing.h"
#include "ZephrinHD_Enums.h"

#include <gtest/gtest.h>

using namespace Ip2110Timing_NS;

namespace {

// The offsets are whole microseconds with the fraction cut off. For 1080p29 the number agrees with
// 43/1125 of a 33,366.67 µs frame, about 1275.4; for 1080i50 it agrees with 22/1125 of 40,000 µs,
// about 782.2.
TEST(Ip2110TimingTest, AutomaticTrOffsetsFitTheirPeriod) {
  struct Case {
    uint32_t Standard_UL, Offset_UL;
  };
  for (const Case &C : {Case{ZEP_ST2110_20_VIDEOSTD_1920x1080p29, 1275}, Case{ZEP_ST2110_20_VIDEOSTD_1920x1080i50, 782},
                        Case{ZEP_ST2110_20_VIDEOSTD_1920x1080p25, 1528}, Case{ZEP_ST2110_20_VIDEOSTD_1280x720p50, 746},
                        Case{ZEP_ST2110_20_VIDEOSTD_720x576i50, 1664}, Case{ZEP_ST2110_20_VIDEOSTD_720x487i59, 1271},
                        Case{ZEP_ST2110_20_VIDEOSTD_3840x2160p50, 764}}) {
    EXPECT_EQ(C.Offset_UL, AutomaticTrOffsetUs(C.Standard_UL)) << C.Standard_UL;
    EXPECT_TRUE(TrOffsetFits(C.Standard_UL, C.Offset_UL)) << C.Standard_UL;
  }
  EXPECT_NEAR(33366.67, FramePeriodUs(ZEP_ST2110_20_VIDEOSTD_1920x1080p29), 0.01);
  // An unknown standard has a period of zero. Not even an offset of 0 lies below that, so nothing
  // can fit.
  EXPECT_EQ(0.0, FramePeriodUs(NB_ZEP_ST2110_20_VIDEO_STANDARD));
  // An unknown standard has no offset and fits nothing.
  EXPECT_EQ(TR_OFFSET_AUTOMATIC, AutomaticTrOffsetUs(NB_ZEP_ST2110_20_VIDEO_STANDARD));
  EXPECT_FALSE(TrOffsetFits(NB_ZEP_ST2110_20_VIDEO_STANDARD, 0));
}

TEST(Ip2110TimingTest, AnOffsetMustStayBelowTheFrameOrFieldPeriod) {
  // 1080i50: 40,000 µs frames, 20,000 µs fields.
  EXPECT_TRUE(TrOffsetFits(ZEP_ST2110_20_VIDEOSTD_1920x1080i50, 19999));
  // The bound of an interlaced standard is the field: 20,000 is well inside the 40,000 µs frame
  // and is still refused.
  EXPECT_FALSE(TrOffsetFits(ZEP_ST2110_20_VIDEOSTD_1920x1080i50, 20000));
  // 1080p29.97: 33,366 µs once truncated.
  EXPECT_TRUE(TrOffsetFits(ZEP_ST2110_20_VIDEOSTD_1920x1080p29, 33365));
  // 33,366 lies below the exact period of 33,366.67 but is refused, because the comparison uses
  // whole microseconds.
  EXPECT_FALSE(TrOffsetFits(ZEP_ST2110_20_VIDEOSTD_1920x1080p29, 33366));
  // The automatic marker is not an offset, so it has to be replaced by a computed number before
  // this check.
  EXPECT_FALSE(TrOffsetFits(ZEP_ST2110_20_VIDEOSTD_1920x1080p29, TR_OFFSET_AUTOMATIC));
}

// Both 2160-line widths are tried at both refused rates.
TEST(Ip2110TimingTest, TwoThousandLineRatesAboveFiftyNineCannotStream) {
  for (uint32_t Std : {ZEP_ST2110_20_VIDEOSTD_3840x2160p59, ZEP_ST2110_20_VIDEOSTD_3840x2160p60,
                       ZEP_ST2110_20_VIDEOSTD_4096x2160p59, ZEP_ST2110_20_VIDEOSTD_4096x2160p60})
    EXPECT_FALSE(StandardCanStream(Std)) << Std;
  // The contrast shows that neither size nor rate alone is refused: 2160 lines pass at 48 and 50,
  // and 60 passes at 1080 lines.
  for (uint32_t Std : {ZEP_ST2110_20_VIDEOSTD_3840x2160p50, ZEP_ST2110_20_VIDEOSTD_4096x2160p48,
                       ZEP_ST2110_20_VIDEOSTD_1920x1080p60, ZEP_ST2110_20_VIDEOSTD_2048x1080p60})
    EXPECT_TRUE(StandardCanStream(Std)) << Std;
}

} // namespace
