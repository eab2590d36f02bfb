#pragma once
// Test control of the board models (SimBoardModels.h): the system
// controller's firmware upgrade script and direct access to a board's flash
// and memory. Calls on an unknown device return false.

#include <cstdint>
#include <string>

namespace SimControl_NS {

// How the controller's next firmware upgrade by DMA goes: progress added per
// status read (in tenths of a percent; 0: 250), the progress at which it
// stalls with status 7 (0: none), and the status it ends with.
bool SetScpUpgradeScript(const std::string &Node, uint32_t StepPerPoll_UL, uint32_t StallAt_UL,
                         uint32_t FinalStatus_UL);
// The number of status reads the last upgrade answered.
bool ScpUpgradePolls(const std::string &Node, uint32_t *pPolls_UL);
// Bytes of system-controller flash 0 or 1 (the first family's NOR flash is 0).
bool PeekFlash(const std::string &Node, uint32_t FlashIdx_UL, uint32_t Offset_UL, void *pData, uint32_t Bytes_UL);
// Bytes of the board memory window from its address (0xC0000000 and up).
bool PeekBoardMemory(const std::string &Node, uint32_t Address_UL, void *pData, uint32_t Bytes_UL);

} // namespace SimControl_NS
