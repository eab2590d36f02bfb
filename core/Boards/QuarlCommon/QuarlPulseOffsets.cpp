#include "core/Boards/QuarlCommon/QuarlPulseOffsets.h"

namespace {
struct PULSE_OFFSET_ROW {
  uint32_t Std_UL;
  int32_t BlackBurst_i, Other_i;
};
constexpr PULSE_OFFSET_ROW GL_pPulseOffset_X[] = {
#define QUARL_PULSE_OFFSET(Std, BlackBurst, Other) {Std, BlackBurst, Other},
#include "core/Boards/QuarlCommon/QuarlPulseOffsets.def"
#undef QUARL_PULSE_OFFSET
};
} // namespace

int32_t QuarlPulseOffset(uint32_t SdiStd_UL, bool BlackBurst_B) {
  for (const PULSE_OFFSET_ROW &Row_X : GL_pPulseOffset_X)
    if (Row_X.Std_UL == SdiStd_UL)
      return BlackBurst_B ? Row_X.BlackBurst_i : Row_X.Other_i;
  return 0;
}
