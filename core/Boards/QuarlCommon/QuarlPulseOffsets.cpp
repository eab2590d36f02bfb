/*
 * Expands the entries of the .def file into one constant table at compile time; the exported
 * reference and the bounds-checked lookup both read it.
 */
#include "core/Boards/QuarlCommon/QuarlPulseOffsets.h"

namespace {
struct PULSE_OFFSET_TABLE {
  int32_t pRow_i[QUARL_PULSE_OFFSET_STANDARDS][2];
};
constexpr PULSE_OFFSET_TABLE Build() {
  // Zeroed first, so a standard without an entry answers 0 in both columns.
  PULSE_OFFSET_TABLE Table_X{};
#define QUARL_PULSE_OFFSET(Std, BlackBurst, Other) \
  Table_X.pRow_i[Std][0] = BlackBurst;              \
  Table_X.pRow_i[Std][1] = Other;
#include "core/Boards/QuarlCommon/QuarlPulseOffsets.def"
#undef QUARL_PULSE_OFFSET
  return Table_X;
}
constexpr PULSE_OFFSET_TABLE TABLE_X = Build();
} // namespace

const int32_t (&GL_Quarl_ppV_PulseOffset_i)[QUARL_PULSE_OFFSET_STANDARDS][2] = TABLE_X.pRow_i;

int32_t QuarlPulseOffset(uint32_t SdiStd_UL, bool BlackBurst_B) {
  return SdiStd_UL < QUARL_PULSE_OFFSET_STANDARDS ? GL_Quarl_ppV_PulseOffset_i[SdiStd_UL][BlackBurst_B ? 0 : 1] : 0;
}
