/*
 * Looks up a board model's display text in a constant table built at compile time from
 * BoardModelNames.def.
 */
#include "driver/SkelDrv/DrvIFCommon/BoardModelName.h"

namespace {
constexpr uint32_t BOARD_MODEL_COUNT = 104;

struct CBoardModelNames {
  const char *mpName_c[BOARD_MODEL_COUNT] = {};
  constexpr CBoardModelNames() {
#define ZEP_BOARD_MODEL(Number, Text) mpName_c[Number] = Text;
#include "driver/SkelDrv/DrvIFCommon/BoardModelNames.def"
#undef ZEP_BOARD_MODEL
  }
};
constexpr CBoardModelNames GL_BoardModelNames_X;
} // namespace

const char *GetBoardNameWithBoardModel(SKEL_BOARD_MODEL_TYPE Model_UL) {
  // Numbers from 104 up, and gaps the list leaves null, share the fallback text.
  if (Model_UL < BOARD_MODEL_COUNT && GL_BoardModelNames_X.mpName_c[Model_UL] != nullptr)
    return GL_BoardModelNames_X.mpName_c[Model_UL];
  return "Unknown or internal board type";
}
