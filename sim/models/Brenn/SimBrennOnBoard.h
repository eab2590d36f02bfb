#pragma once
// The parameters ROM of the Brenn boards and what it decides: the FPGA finds
// each buffer of a channel at the board-memory address programmed for the
// buffer's ROM slot, the DMA at the address in the queue's user words. A
// data type whose buffers the two do not find at one place inside the
// board's memory, or that shares memory with another buffer of its
// direction, is unplaced: its frames do not cross (the output plays, the
// input delivers zeros). See sim/README.md, "Brenn on-board buffers".

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/core/SimState.h"

#include <cstdint>

namespace SimBrennOnBoard_NS {

// BAR 1: slot register, then the address register, which programs the slot.
constexpr uint32_t PARAM_ROM_A = 128;
constexpr uint32_t PARAM_ROM_D = 136;
constexpr uint32_t ROM_SLOTS = 0x2000;
// Where the model keeps the ROM in BAR 1: the address of slot s at
// ROM_IMAGE + 4s, a bit per programmed slot from ROM_WRITTEN.
constexpr uint32_t ROM_IMAGE = 0x7800;
constexpr uint32_t ROM_WRITTEN = 0xF800;
constexpr uint64_t MEMORY_BYTES = 0x20000000; // 512 MiB on every Brenn board

// A write of the address register stores it in the slot the slot register
// names; true when it handled the request.
bool RomWrite(SimState_NS::SimDevice &Device_X, const SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS_PARAM *pParam_X,
              int *pResult_i);
// The address programmed in a slot; false for a slot never programmed.
bool RomSlot(const SimState_NS::SimDevice &Device_X, uint32_t Slot_UL, uint32_t *pAddress_UL);
// The ROM slot of a buffer, as the FPGA numbers it.
uint32_t DvSlot(bool Rx_B, uint32_t Channel_UL, uint32_t ChnType_UL, uint32_t Buffer_UL);
uint32_t SdiSlot(bool Rx_B, uint32_t Channel_UL, uint32_t ChnType_UL, uint32_t Buffer_UL);
// Bit min(t, 31) for each queue data type t that is unplaced; 0 for a queue
// of another board.
uint32_t UnplacedTypes(const SimState_NS::SimShared *pShared_X, const SimState_NS::SimQueue &Queue_X);

} // namespace SimBrennOnBoard_NS
