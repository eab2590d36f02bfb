// Maintenance access of the generic board: the flash part of a driver
// interface and the EEPROM, which only some platforms have.

#include "core/Board/Board.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpInterfaces.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

IFlash *CBoard::GetIFlash(uint32_t DrvIF_UL) {
  if (DrvIF_UL >= GetNbDrvIF())
    return nullptr;
  return dynamic_cast<IFlash *>(GetStreamDrvIFByIndex(DrvIF_UL));
}

uint32_t CBoard::EEPROMRead(uint8_t *, uint32_t *, uint32_t, uint32_t) { return ZEPERR_NOTIMPLEMENTED; }

uint32_t CBoard::EEPROMWrite(const uint8_t *, uint32_t, uint32_t, uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
