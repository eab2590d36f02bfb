#pragma once
// Feature interfaces of the platform driver interfaces that only maintenance
// tools use. A platform driver interface derives from the ones its hardware
// has; the tools find them by a run-time cast of the board's driver
// interface (null when it has none).
//
// Thread class: as the driver interface that implements them; nothing here
// takes a lock (flash maintenance runs under the platform's firmware-upgrade
// lock, on one thread).

#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpCommands.h"

#include <cstdint>

// The ARM co-processor upgrade of the older boards. Its operations belong to
// the platforms that carry that co-processor.
class IArmUpdateOldWay {
protected:
  virtual ~IArmUpdateOldWay() = default;
};

// The Ethernet MAC addresses kept in the board's flash: factory (Custom_i 0)
// or custom (non-zero) address of Ethernet port 0 or 1, carried in the low 48
// bits of a 64-bit value. Results are driver statuses (10 when the flash
// cannot be read or written).
class IMacAddr {
public:
  // Fills only the low 48 bits of *pAddress_ULL.
  virtual uint32_t Board_ReadMACAddrFromFlash(uint32_t Port_UL, int Custom_i, uint64_t *pAddress_ULL) = 0;
  virtual uint32_t Board_WriteMACAddrInFlash(uint32_t Port_UL, int Custom_i, uint64_t Address_ULL) = 0;

protected:
  virtual ~IMacAddr() = default;
};

// The parallel NOR flash reached through the board's flash registers, in
// 16-bit words (a block is 0x10000 words). The block and buffer operations
// answer non-zero on success and 0 on failure; the progress listener, when
// given, receives percentages.
class INorFlashInterface {
public:
  virtual int FLASH_BlockUnlock(uint32_t Address_UL, uint32_t NbBlocks_UL, INotifyProgressFunctor *pProgress_X) = 0;
  virtual int FLASH_BlockLock(uint32_t Address_UL, uint32_t NbBlocks_UL, INotifyProgressFunctor *pProgress_X) = 0;
  virtual int FLASH_BlockErase(uint32_t Address_UL, uint32_t NbBlocks_UL, INotifyProgressFunctor *pProgress_X) = 0;
  virtual int FLASH_BlockBlankCheck(uint32_t Address_UL, uint32_t NbBlocks_UL,
                                    INotifyProgressFunctor *pProgress_X) = 0;
  virtual int FLASH_Write(uint32_t Address_UL, uint16_t *pWords_UW, uint32_t NbWords_UL,
                          INotifyProgressFunctor *pProgress_X) = 0;
  virtual int FLASH_Read(uint32_t Address_UL, uint16_t *pWords_UW, uint32_t NbWords_UL,
                         INotifyProgressFunctor *pProgress_X) = 0;
  virtual int FLASH_Check(uint32_t Address_UL, uint16_t *pWords_UW, uint32_t NbWords_UL,
                          INotifyProgressFunctor *pProgress_X) = 0;
  virtual int FLASH_WriteWord(uint32_t Address_UL, uint16_t Value_UW) = 0;
  // The word read.
  virtual uint16_t FLASH_ReadWord(uint32_t Address_UL) = 0;

protected:
  virtual ~INorFlashInterface() = default;
};

// The board's GSPI serial bus. Its operations belong to the platforms that
// have one.
class IGSPIIF {
protected:
  virtual ~IGSPIIF() = default;
};

// The board's SPI serial bus. Its operations belong to the platforms that
// have one.
class ISPIInterface {
protected:
  virtual ~ISPIInterface() = default;
};
