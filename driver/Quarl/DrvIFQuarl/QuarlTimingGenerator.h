#pragma once
// The registers and bits of one genlock circuit of a Quarl device, as its
// driver interface describes them: the system controller's genlock
// commands, the TX command bits of the outputs the circuit times, the status
// masks, the control word's genlock bits and clock-source field, the offset
// selector and the master timing generator's programming register (BAR 1
// offset).

#include <cstdint>

namespace CQuarlDrvIF_NS {

struct TIMING_GENERATOR_REGISTERS {
  uint32_t EnableCmd_UL;
  uint32_t DisableCmd_UL;
  uint32_t InputFormatCmd_UL;
  uint32_t VcxoCmd_UL;
  uint32_t TxGenlockBits_UL;
  uint32_t PresenceMask_UL;
  uint32_t LockMask_UL;
  uint32_t ActivateBit_UL;
  uint32_t MvtgEnableBit_UL;
  uint32_t MvtgResetBit_UL;
  uint32_t ClkSrcShift_UL;
  uint32_t ClkSrcMask_UL;
  uint32_t OffsetSelector_UL;
  uint32_t MvtgRegister_UL;
};

} // namespace CQuarlDrvIF_NS
