#pragma once
// The parameters ROM of a simulated Brenn board as the library programmed it
// since the request log was cleared: each write of the address register
// programs the slot last written to the slot register.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/control/SimControl.h"

#include <cstdint>
#include <map>

inline std::map<uint32_t, uint32_t> ProgrammedRom(uint32_t SlotRegister_UL, uint32_t AddressRegister_UL) {
  using namespace SkelDrvProtocol_NS;
  std::map<uint32_t, uint32_t> Rom;
  uint32_t Slot_UL = 0xFFFFFFFF;
  for (const SimControl_NS::CSimRequestLogEntry &E_X : SimControl_NS::RequestLog()) {
    if (E_X.Code_UL != IOCTL_REGISTER_ACCESS || E_X.pWord_UL[0] != REGISTER_ACCESS_SET || E_X.pWord_UL[1] != 1)
      continue;
    if (E_X.pWord_UL[2] == SlotRegister_UL)
      Slot_UL = E_X.pWord_UL[3];
    else if (E_X.pWord_UL[2] == AddressRegister_UL)
      Rom[Slot_UL] = E_X.pWord_UL[3];
  }
  return Rom;
}
