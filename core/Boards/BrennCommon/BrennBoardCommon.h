#pragma once
// What both Brenn board classes (BrennA, BrennB) run the same way on the
// family's driver interface: the capability bits of the board information,
// the first opener's reset around the platform's own step, the firmware
// update, the temperature, the DIP switches, the bus type and the serial
// number. No state; the callers hold no lock.

#include "core/Board/Board.h"
#include "core/Board/BoardSharedInfo.h"
#include "driver/Brenn/DrvIFBrenn/BrennDrvIF.h"

#include <cstdint>

namespace BrennBoard_NS {

// The two capability words of the board information.
enum WORD { mA, mB };

// A pointer as the integer a "%d" of a refusal text prints (its low 32 bits).
inline int PointerValue(const void *p) { return static_cast<int>(reinterpret_cast<intptr_t>(p)); }

// Bit Bit_UL of a capability word (board capabilities for mA, SDI or DV
// capabilities for mB); 0 without a driver interface.
uint32_t Feature(const CBrennDrvIF_NS::CBrennDrvIF *pDrvIF_X, WORD Word_E, uint32_t Bit_UL);

// The controller's microcode version, read into the board part of the
// shared block.
uint32_t StoreMicrocodeVersion(CBrennDrvIF_NS::CBrennDrvIF &DrvIF_X, BOARD_SHAREDINFO *pShared_X);
// The two register acknowledgements that end the reset: BAR 1 word 8 into
// word 24, word 160 written back.
void AcknowledgeReset(CBrennDrvIF_NS::CBrennDrvIF &DrvIF_X);

// The first opener's reset: the microcode version into the shared block,
// then the platform's own step (its error ends the reset), then the
// register acknowledgements.
template <class F>
uint32_t ResetBoard(CBrennDrvIF_NS::CBrennDrvIF *pDrvIF_X, BOARD_SHAREDINFO *pShared_X, F PlatformStep_X) {
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  if (uint32_t Error_UL = StoreMicrocodeVersion(*pDrvIF_X, pShared_X))
    return Error_UL;
  if (uint32_t Error_UL = PlatformStep_X())
    return Error_UL;
  AcknowledgeReset(*pDrvIF_X);
  return ZEPERR_NOERROR;
}

// Type 0 writes the FPGA image and marks the board for a restart; any other
// type is not implemented.
uint32_t FirmwareUpgrade(CBrennDrvIF_NS::CBrennDrvIF *pDrvIF_X, uint32_t Type_UL, uint8_t *pImage_UB, uint32_t Size_UL,
                         void (*pProgress)(uint32_t));

// The board temperature in degrees Celsius from the platform's temperature
// reader (null without a driver interface).
template <class TDrvIF> uint32_t ReadTemperature(TDrvIF *pDrvIF_X, uint32_t *pValue_UL) {
  if (pValue_UL == nullptr)
    return ZEPERR_BADARG;
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  int32_t Degrees_i = 0;
  const uint32_t Status_UL = pDrvIF_X->GetITemperatureDrvIF()->ITemperatureDrvIF_GetTemperature(&Degrees_i);
  if (Status_UL == SkelDrvProtocol_NS::DRV_STS_SUCCESS)
    *pValue_UL = static_cast<uint32_t>(Degrees_i);
  return CBoard::DrvSts2ZEPErr(Status_UL);
}

uint32_t ReadDipSwitch(CBrennDrvIF_NS::CBrennDrvIF *pDrvIF_X, uint32_t *pAddress_UL);
// The PCIe link of the global status word; 0 without a driver interface.
uint32_t ReadBusType(CBrennDrvIF_NS::CBrennDrvIF *pDrvIF_X, uint32_t *pBusType_UL);
// The serial number; nothing to do for a null out pointer.
uint32_t ReadSerialNb(CBrennDrvIF_NS::CBrennDrvIF *pDrvIF_X, uint32_t *pSerial_UL);
// A relay the boards do not have: the INFO line and ZEPERR_INVALIDPROPERTY.
uint32_t NoRelay(const char *pText_c, const char *pCaller_c = __builtin_FUNCTION());
// The boards have no ARM co-processor: all ones and "not found".
uint32_t ReadArmMicrocodeVersion(uint32_t *pVersion_UL);

} // namespace BrennBoard_NS
