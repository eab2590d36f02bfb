#pragma once
// The QuarlG register map expanded from QuarlGRegisters.def: for every
// register dev_quarlg_<name>_bars and _offsets, for every field _masks and,
// for numeric fields, _lsb, each with one value per model index. Every access
// looks its entry up again by the board model: nothing is cached, and a model
// the map does not know writes "Invalid register %s for model %d" and uses
// the first column, so the access still goes on.

#include "Repository/Dbg/ErrorStack.h"

#include <cstdint>

#define QUARLG_REG(Name, B0, O0, B1, O1, B2, O2)                                         \
  inline constexpr uint32_t dev_quarlg_##Name##_bars[3] = {B0, B1, B2};                  \
  inline constexpr uint32_t dev_quarlg_##Name##_offsets[3] = {O0, O1, O2};
#define QUARLG_BIT(Name, M0, M1, M2) inline constexpr uint32_t dev_quarlg_##Name##_masks[3] = {M0, M1, M2};
#define QUARLG_FIELD(Name, M0, M1, M2, L0, L1, L2)                                       \
  inline constexpr uint32_t dev_quarlg_##Name##_masks[3] = {M0, M1, M2};                 \
  inline constexpr uint32_t dev_quarlg_##Name##_lsb[3] = {L0, L1, L2};
#define QUARLG_SHIFT(Name, L0, L1, L2) inline constexpr uint32_t dev_quarlg_##Name##_lsb[3] = {L0, L1, L2};
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGRegisters.def"
#undef QUARLG_REG
#undef QUARLG_BIT
#undef QUARLG_FIELD
#undef QUARLG_SHIFT

namespace QuarlGRegistersMap_NS {

inline constexpr uint32_t NO_MODEL_INDEX = 0xFF;
// Model index of board models 90 to 103.
inline constexpr uint8_t MODEL_INDEX[14] = {1, 1, 1, NO_MODEL_INDEX, NO_MODEL_INDEX, NO_MODEL_INDEX, 0,
                                            NO_MODEL_INDEX, NO_MODEL_INDEX, 2, NO_MODEL_INDEX, NO_MODEL_INDEX,
                                            NO_MODEL_INDEX, 0};

// The failure branch of a lookup: the error line, then index 0. The line
// names the map's source at its lookup line, 46, wherever this header sits.
inline constexpr unsigned int INVALID_REGISTER_LINE = 46;
inline uint32_t get_quarlg_device_index_debug(uint32_t Model_UL, const char *pName_c) {
  ZEP_OPERATION;
  const int Model_i = static_cast<int>(Model_UL);
  if (ZEP_DBG_ON(DBG_MASK_ERROR))
    ::Trelvane::Dbg::TraceLine(GL_pLibName_c, __func__, "QuarlGDrv_RegistersMap", INVALID_REGISTER_LINE,
                               "**ERR: Invalid register %s for model %d", pName_c, Model_i);
  SaveErrorMessage("[%s] [%s:%u] Invalid register %s for model %d\n", __func__, "QuarlGDrv_RegistersMap",
                   INVALID_REGISTER_LINE, pName_c, Model_i);
  return 0;
}

inline uint32_t ModelIndex(uint32_t Model_UL, const char *pName_c) {
  const uint32_t Rel_UL = Model_UL - 90;
  if (Rel_UL > 13 || MODEL_INDEX[Rel_UL] == NO_MODEL_INDEX)
    return get_quarlg_device_index_debug(Model_UL, pName_c);
  return MODEL_INDEX[Rel_UL];
}

inline uint32_t Lookup(const uint32_t (&Table_UL)[3], uint32_t Model_UL, const char *pName_c) {
  return Table_UL[ModelIndex(Model_UL, pName_c)];
}

} // namespace QuarlGRegistersMap_NS

// Entry of a register or field for a board model.
#define QUARLG_BAR(Model, Name) QuarlGRegistersMap_NS::Lookup(dev_quarlg_##Name##_bars, (Model), #Name)
#define QUARLG_OFFSET(Model, Name) QuarlGRegistersMap_NS::Lookup(dev_quarlg_##Name##_offsets, (Model), #Name)
#define QUARLG_MASK(Model, Name) QuarlGRegistersMap_NS::Lookup(dev_quarlg_##Name##_masks, (Model), #Name)
#define QUARLG_LSB(Model, Name) QuarlGRegistersMap_NS::Lookup(dev_quarlg_##Name##_lsb, (Model), #Name)
// A register handle named for the access recorder.
#define QUARLG_REGISTER(DrvIF, Model, Name)                                                \
  (DrvIF).Register_Factory_Dbg(QUARLG_BAR(Model, Name), QUARLG_OFFSET(Model, Name), "\"" #Name "\"")
// A numeric field of a word, and a number placed into a field.
#define QUARLG_GET_FIELD(Model, Name, Word) (((Word) & QUARLG_MASK(Model, Name)) >> QUARLG_LSB(Model, Name))
#define QUARLG_PUT_FIELD(Model, Name, Value) (((Value) << QUARLG_LSB(Model, Name)) & QUARLG_MASK(Model, Name))
