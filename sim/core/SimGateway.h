#pragma once
// The gateway model ("kavra-gwy", and the multi-board switch "kavra-mbs"):
// its PCIe switch answers the MRPC calls (command register in BAR 0) at
// once, and up to two micro-controllers behind the switch's I2C ports answer
// the in-application programming protocol with a flash of their own.
//
// Switch: writing the command register runs the call on the input region,
// fills the output region, sets the return value (0 success, 1 no slave or
// unknown command) and the status to "Done". Calls: 1 I2C transfer, 25 chip
// serial number (0x53570000 | device, then four words 0), 41 GAS read: the
// switch's GAS is the device's BAR 1 (system information at 0x2000, where
// tests poke the versions); a range beyond it or beyond the output region
// answers 0x63006.
//
// Micro-controller n (n below driver property 352; others do not answer):
// its flash (0x08000000 to 0x0801FFFF) is the board store's flash 0 from
// n * 128 KB, erased as 0xFF, programmed as old AND new; the busy flag at
// I2C offset 0x99 always reads 0 (commands run at once); frames at I2C
// offset 0 run read, write, erase pages, top-of-frame, get status, go to IAP
// or user code. Its state sits in BAR 0 words the switch does not use, from
// SIM_GW_UC_STATE + n * SIM_GW_UC_STATE_STRIDE (tests peek and poke them):
// the pending answer (opcode, address, length), running zone, version, the
// three status words and the count of top-of-frame pulses.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/core/SimState.h"

#include <cstdint>

namespace SimBoardSet_NS {
struct SimBoardEntry;
}

namespace SimGateway_NS {

// The PCIe identification table of a multi-board switch on card c (the
// board set's `card`), {CardByte(c), CARD_TAG}: the two model-100 QuarlF
// devices of that card print it inside their own texts.
constexpr uint8_t CARD_TAG = 0x0A;
constexpr uint8_t CardByte(uint32_t Card_UL) { return static_cast<uint8_t>(0x40 + Card_UL); }

enum : uint32_t {
  SIM_GW_UC_STATE = 0x1000,
  SIM_GW_UC_STATE_STRIDE = 0x40,
  // Word offsets within one micro-controller's state.
  SIM_GW_UC_PENDING_OP = 0x00,
  SIM_GW_UC_PENDING_ADDRESS = 0x04,
  SIM_GW_UC_PENDING_LENGTH = 0x08,
  SIM_GW_UC_ZONE = 0x0C,
  SIM_GW_UC_VERSION = 0x10,
  SIM_GW_UC_STATUS_WORD_1 = 0x14,
  SIM_GW_UC_STATUS_WORD_2 = 0x18,
  SIM_GW_UC_STATUS_WORD_3 = 0x1C,
  SIM_GW_UC_TOF_COUNT = 0x20,
  // Non-zero once its user code or hardware check code was erased or
  // written: it then starts its user code only with the check code there.
  SIM_GW_UC_PROGRAMMED = 0x24,
  SIM_GW_MAX_UC = 2,
};

bool IsGatewayDevice(const SimState_NS::SimDevice &Device_X);

// The initial state: micro-controller count (property 352), a gateway's
// capability word (property 351: the top-of-frame signal), and each
// micro-controller running its user code.
void InitDevice(SimState_NS::SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X, uint32_t Device_UL);

// True when the register access belongs to the switch model, which then
// answered it in *pResult_i.
bool SwitchRegister(const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X,
                    SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS_PARAM *pParam_X, int *pResult_i);

// A field of micro-controller Uc_UL's state.
uint32_t &MicrocontrollerWord(SimState_NS::SimDevice &Device_X, uint32_t Uc_UL, uint32_t Field_UL);
// What micro-controller Uc_UL runs after a restart: its user code (with the
// version in the user code's second word) when it was never reprogrammed or
// its hardware check code is there, else its IAP code.
void RestartMicrocontroller(const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X,
                            uint32_t Uc_UL);

} // namespace SimGateway_NS
