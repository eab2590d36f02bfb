#pragma once
// The flash of a board whose flash type (a driver property read at open)
// names the flash in use: 0 the register-level NOR flash, 1 or 17 the flash
// zones, any other value none. The platform driver interface derives from it
// and so offers both IFlash and INorFlashInterface:
// - the zone operations go to the zone flash the platform names
//   (GetIFlash), whatever the flash type;
// - the register-level operations only run with flash type 0 and are refused
//   with "Invalid Flash type" otherwise;
// - the serial number and the flash's asynchronous read mode follow the
//   flash type.
//
// Thread class: as its two bases; nothing is locked here.

#include "driver/Quarl/Drv_DrvIF_CommonQuarl/NorFlashRegisterIF.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/Quarl_NorFlash_PC.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/FlashForwarder.h"

#include <cstdint>

class CZoneFlashIF : public CFlashForwarder, public CNorFlashRegisterIF {
public:
  // The register set, the flash type word and the register strategy are the
  // platform's and outlive this object.
  CZoneFlashIF(const _NOR_FLASH_REG &Reg_X, const uint32_t &FlashType_UL, Quarl_NorFlash_PC &Registers_X)
      : CNorFlashRegisterIF(Reg_X, &FlashType_UL), mFlashType_UL(FlashType_UL), mRegisters_X(Registers_X) {}

protected:
  ~CZoneFlashIF() = default;

  static bool IsZoneFlash(uint32_t FlashType_UL) { return FlashType_UL == 1 || FlashType_UL == 17; }
  // The strategy's status, before the platform's driver-status check: the
  // zone flash copies ZoneSerial_ULL (the serial number of the board
  // information) when the output is given; the NOR flash reads its
  // protection register; any other type is refused with 10.
  uint32_t ReadSSNByFlashType(int64_t *pSerial_LL, uint64_t ZoneSerial_ULL);
  // The NOR flash only; the zone flash and any other type are refused with 10.
  uint32_t SetAsynchronousByFlashType();
  // The NOR flash's serial number (its protection register) and its
  // asynchronous read mode: the register strategy's statuses.
  uint32_t Old_Board_ReadSSN(int64_t *pSerial_LL) { return mRegisters_X.Board_ReadSSN(pSerial_LL); }
  uint32_t Old_Board_SetAsynchronous() { return mRegisters_X.Board_SetAsynchronous(); }

private:
  const uint32_t &mFlashType_UL;
  Quarl_NorFlash_PC &mRegisters_X;
};
