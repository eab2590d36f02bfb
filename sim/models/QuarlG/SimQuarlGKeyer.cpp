#include "sim/models/QuarlG/SimQuarlGKeyer.h"

using namespace SkelDrvProtocol_NS;
using namespace SimState_NS;

namespace SimQuarlG_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t PARAM_A_0 = 0xF0, PARAM_D_0 = 0xF8, PARAM_A_1 = 0x220, PARAM_D_1 = 0x228;
constexpr uint32_t PALETTE_A = 0x110, PALETTE_D = 0x118;
constexpr uint32_t KEYING_READY = 0x210;
constexpr uint32_t PROPERTY_KEYER_WORD = 351;

} // namespace

bool KeyerRegister(SimDevice &Device_X, IOCTL_REGISTER_ACCESS_PARAM *pParam_X, int *pResult_i) {
  if (pParam_X->Bar_UL != BAR1 || Device_X.pProperty_UL[PROPERTY_KEYER_WORD] == 0)
    return false;
  uint32_t *pRegister_UL = Device_X.pRegister_UL[BAR1];
  const uint32_t Offset_UL = pParam_X->Offset_UL;
  const bool Write_B = pParam_X->Operation_UL == REGISTER_ACCESS_SET;
  auto Answer = [&](uint32_t Value_UL) {
    pParam_X->Value_UL = Value_UL;
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  };
  // The keyer output is ready as soon as it is asked for.
  if (Offset_UL == KEYING_READY && !Write_B)
    return Answer(1);
  if (!Write_B)
    return false;
  const uint32_t Value_UL = pParam_X->Value_UL;
  // A data write lands in the parameter the pair's address names.
  if (Offset_UL == PARAM_D_0 || Offset_UL == PARAM_D_1) {
    const bool First_B = Offset_UL == PARAM_D_0;
    const uint32_t Param_UL = pRegister_UL[(First_B ? PARAM_A_0 : PARAM_A_1) / 4] % KEYER_PARAM_COUNT;
    pRegister_UL[(First_B ? KEYER_PARAMS_0 : KEYER_PARAMS_1) / 4 + Param_UL] = Value_UL;
    pRegister_UL[Offset_UL / 4] = Value_UL;
    return Answer(Value_UL);
  }
  // The palette address names the first entry (bits 8 and up); each data
  // write fills one entry and moves on to the next.
  if (Offset_UL == PALETTE_D) {
    uint32_t &Address_UL = pRegister_UL[PALETTE_A / 4];
    pRegister_UL[KEYER_PALETTE / 4 + (Address_UL >> 8) % KEYER_PALETTE_ENTRIES] = Value_UL;
    Address_UL += 0x100;
    pRegister_UL[Offset_UL / 4] = Value_UL;
    return Answer(Value_UL);
  }
  return false;
}

} // namespace SimQuarlG_NS
