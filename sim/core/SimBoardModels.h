#pragma once
// Request handlers of the board models: the board mailbox and its system
// controller, the status structure, the NOR flash request, the firmware PROM,
// the ARM co-processor, and the registers whose accesses have side effects
// (the flash command registers and the ARM serial port of the first family).
// Each runs under the state lock with the request's record and answers 0, a
// positive driver status or a negative errno.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "sim/core/SimBoardStore.h"
#include "sim/core/SimState.h"

#include <cstdint>

namespace SimBoardModels_NS {

// The driver name tells which controller answers the command words the DV
// and SDI sets share (SimDvController.h).
// pDevice_X (may be null): the device, so that an armed power cut counts
// the bytes the controller writes into a firmware zone.
int Mailbox(const char *pNamespace_c, uint32_t Device_UL, uint8_t *pRecord_UB, const char *pDriverName_c = nullptr,
            SimState_NS::SimDevice *pDevice_X = nullptr);
int BramStatus(const char *pNamespace_c, uint32_t Device_UL, uint8_t *pRecord_UB);
int NorFlash(const char *pNamespace_c, uint32_t Device_UL, uint8_t *pRecord_UB);
// Writes are upgrade bytes: a power cut (SimFirmware.h) may stop them.
int FwProm(const char *pNamespace_c, uint32_t Device_UL, uint8_t *pRecord_UB, SimState_NS::SimDevice &Device_X);
int ArmCommand(const char *pNamespace_c, uint32_t Device_UL, uint8_t *pRecord_UB);

// True when the register belongs to a board model, which then answered the
// access in *pResult_i.
bool BoardRegister(const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X,
                   SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS_PARAM *pParam_X, int *pResult_i);

// The controller's upgrade runs on the virtual clock: while it runs, a timed
// wait on an event that no interrupt can set moves the clock by its time-out
// and times out at once. True when the wait was answered so.
// Opens nothing: the upgrade's state is mirrored in the device
// (SimDevice::UpgradeRunning_UL).
bool FastForwardWait(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, const SimState_NS::SimEvent &Event_X,
                     uint64_t TimeoutMs_ULL);

// A DMA transfer that reaches the board's memory window (from 0xC0000000):
// the board keeps the bytes, as the controller's firmware upgrade reads them.
void DmaToBoardMemory(const char *pNamespace_c, uint32_t Device_UL, const uint8_t *pData_UB, uint32_t Bytes_UL,
                      uint32_t BoardAddress_UL);

// The DV commands (SimDvController.cpp): true when the command was one of
// them, answered with the status in *pResult_i.
bool DvCommand(SimBoardStore_NS::CSimBoardStore &Store_X, const char *pDriverName_c,
               BoardProtocol_NS::MAILBOX_RECORD &Record_X, int *pResult_i);
// Fills a DV status structure of an input (nothing for another identifier).
void DvStatusStructure(const SimBoardStore_NS::SimDvController &Dv_X, uint32_t StructureId_UL, uint8_t Channel_UB,
                       uint8_t *pData_UB);

} // namespace SimBoardModels_NS
