#include "core/Boards/QuarlCommon/PulseOffset.h"

namespace {
struct PULSE_OFFSET {
  int32_t Std_i;
  int32_t BlackBurst_i;
  int32_t Sdi_i;
};
} // namespace

int32_t QuarlPulseOffset(SDI_VIDEOSTD Std_E, bool BlackBurst_B) {
  // The standards the boards lock to most; the others take the HD offsets
  // of their frame rate class.
  static const PULSE_OFFSET pTable_X[] = {
      {SDI_VIDSTD_S274M_1080p_25Hz, 2969472, 13200},
      {SDI_VIDSTD_S274M_1080i_50Hz, 2969472, 2640},
      {SDI_VIDSTD_S259M_PAL, 539988, 864},
  };
  for (const PULSE_OFFSET &Row_X : pTable_X)
    if (Row_X.Std_i == Std_E)
      return BlackBurst_B ? Row_X.BlackBurst_i : Row_X.Sdi_i;
  return BlackBurst_B ? 2969472 : 2640;
}
