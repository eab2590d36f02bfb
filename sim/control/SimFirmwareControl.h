#pragma once
// Test control of the simulated firmware upgrades (sim/core/SimFirmware.h):
// power cuts during an upgrade, power cycles, and the state of the switch
// partitions and of the ARM bootloader.

#include "sim/core/SimFirmware.h"

#include <functional>
#include <string>

namespace SimControl_NS {

// The device loses power once Bytes_UL more upgrade bytes were written (the
// write that reaches that byte keeps only the bytes before it); 0 cuts at
// the next upgrade byte.
bool SetPowerCut(const std::string &Node, uint32_t Bytes_UL);
// The device loses power at its next switch partition toggle.
bool SetPowerCutOnToggle(const std::string &Node);
// Power back: the device answers as after a restart of the computer.
bool PowerCycle(const std::string &Node);
// Bytes of one region of the device's board store (flash, PROM, ARM flash).
bool PeekStore(const std::string &Node, uint32_t Region_UL, uint32_t Offset_UL, void *pData, uint32_t Bytes_UL);
// Any field of the device's firmware state, under the lock.
bool WithFirmware(const std::string &Node, const std::function<void(SimFirmware_NS::SimFirmwareState &)> &Function_X);

} // namespace SimControl_NS
