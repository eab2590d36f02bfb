/*
 * Derives stream timing from the IP raster table: the frame period of a video standard, and from
 * that period the automatic TR offset and the check that an offset fits. The functions reach their
 * raster through Row, which turns the public number into a table row or null, so an unknown
 * standard gets a defined answer in each of them.
 */
#include "core/Ip/Ip2110Timing.h"

#include "core/Ip/IpConverters.h"
#include "ZephrinHD_Enums.h"

namespace Ip2110Timing_NS {

namespace {
const IP_2110_20_VIDEOSTD_CHARACTERISTICS *Row(uint32_t Standard_UL) {
  const int32_t Ip_i = IpConverters_NS::ZEP2IP_VideoStd(Standard_UL);
  return Ip_i < 0 ? nullptr : IP_GetVidStdCharacteristics(static_cast<IP_2110_20_VIDEOSTD>(Ip_i));
}

// Shares of the frame period the automatic offsets take.
constexpr double NTSC_SHARE = 0.0380952380952381;
constexpr double PAL_SHARE = 0.0416;
constexpr double PROGRESSIVE_1080_SHARE = 0.03822222222222222;
constexpr double PROGRESSIVE_SHARE = 0.037333333333333336;
constexpr double INTERLACED_1080_SHARE = 0.019555555555555555;
} // namespace

double FramePeriodUs(uint32_t Standard_UL) {
  const IP_2110_20_VIDEOSTD_CHARACTERISTICS *pRow = Row(Standard_UL);
  if (pRow == nullptr || pRow->FrameRate == 0)
    return 0;
  // FrameRate is nominal: 60 with the 1001 flag means 59.94 Hz and 16683.3 us, without it 16666.7
  // us.
  const double Rate_d = pRow->Clock1001_B ? pRow->FrameRate / 1.001 : static_cast<double>(pRow->FrameRate);
  return 1000000.0 / Rate_d;
}

uint32_t AutomaticTrOffsetUs(uint32_t Standard_UL) {
  const IP_2110_20_VIDEOSTD_CHARACTERISTICS *pRow = Row(Standard_UL);
  if (pRow == nullptr)
    return TR_OFFSET_AUTOMATIC;
  const double T_d = FramePeriodUs(Standard_UL);
  double Share_d = 0;
  if (Standard_UL == ZEP_ST2110_20_VIDEOSTD_720x480i59 || Standard_UL == ZEP_ST2110_20_VIDEOSTD_720x487i59)
    Share_d = NTSC_SHARE;
  else if (Standard_UL == ZEP_ST2110_20_VIDEOSTD_720x576i50)
    Share_d = PAL_SHARE;
  else if (pRow->Progressive_B)
    Share_d = pRow->ActiveLines > 1079 ? PROGRESSIVE_1080_SHARE : PROGRESSIVE_SHARE;
  else if (pRow->ActiveLines == 1080)
    Share_d = INTERLACED_1080_SHARE;
  else
    return TR_OFFSET_AUTOMATIC;
  // A 1080-line progressive row at 60 Hz gives 0.038222 * 16666.67 = 637.04, returned as 637.
  return static_cast<uint32_t>(Share_d * T_d);
}

bool TrOffsetFits(uint32_t Standard_UL, uint32_t TrOffsetUs_UL) {
  const IP_2110_20_VIDEOSTD_CHARACTERISTICS *pRow = Row(Standard_UL);
  if (pRow == nullptr)
    return false;
  const double T_d = FramePeriodUs(Standard_UL);
  // The limit itself no longer fits: a progressive period of 16666.67 us allows offsets up to
  // 16665.
  const uint32_t Limit_UL = static_cast<uint32_t>(pRow->Progressive_B ? T_d : T_d / 2);
  return TrOffsetUs_UL < Limit_UL;
}

bool StandardCanStream(uint32_t Standard_UL) {
  const IP_2110_20_VIDEOSTD_CHARACTERISTICS *pRow = Row(Standard_UL);
  // An unknown standard passes. The rate is compared before the 1001 division, so a 59.94 Hz row
  // counts as 60.
  return !(IpConverters_NS::Is4K(Standard_UL) && pRow != nullptr && pRow->FrameRate > 59);
}

} // namespace Ip2110Timing_NS
