#pragma once
// Bus-cycle sequences of the 16-bit parallel NOR flash that the FPGA reaches
// through four registers (control, address, data, status), and the flash
// commands of the Intel/Sharp command set built on them. Addresses are in
// 16-bit words; a block is 0x10000 words. Each register access is one driver
// request. Commands answer 1 on success and 0 on failure.
//
// Every wait is bounded: a flash that never settles or never reports ready
// makes the command fail instead of blocking its caller for ever.
// Nothing is locked: platforms run flash maintenance under their
// firmware-upgrade lock, on one thread.

#include <cstdint>

struct _MM32_REGISTER;

struct _NOR_FLASH_REG {
  _MM32_REGISTER *pControl_X;
  _MM32_REGISTER *pAddress_X;
  _MM32_REGISTER *pData_X;
  _MM32_REGISTER *pStatus_X;
};

// Progress callback: (percentage, context), called when the percentage changes.
using FLASH_PROGRESS_FUNC = void (*)(uint32_t, void *);

// Bounds of the waits, in register reads.
inline constexpr uint32_t FLASH_SETTLE_MAX_READS = 10000;
inline constexpr uint32_t FLASH_READY_MAX_POLLS = 1000000;

int FLASH_WriteDataSq(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, uint16_t Value_UW, int Data_i, int Flag_i);
int FLASH_ReadDataSq(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, uint16_t *pOut_UW, uint32_t Count_UL,
                     int Flag_i);
int FLASH_EndofBusySq(const _NOR_FLASH_REG &Reg_X, uint16_t *pStatus_UW, int Flag_i);
void FLASH_Sleep(_MM32_REGISTER *pRegister_X);

int FLASH_BlockUnlock(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, uint32_t NbBlocks_UL,
                      FLASH_PROGRESS_FUNC pProgress, void *pContext);
int FLASH_BlockLock(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, uint32_t NbBlocks_UL,
                    FLASH_PROGRESS_FUNC pProgress, void *pContext);
int FLASH_BlockErase(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, uint32_t NbBlocks_UL,
                     FLASH_PROGRESS_FUNC pProgress, void *pContext);
int FLASH_BlockBlankCheck(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, uint32_t NbBlocks_UL,
                          FLASH_PROGRESS_FUNC pProgress, void *pContext);
int FLASH_Write(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, const uint16_t *pWords_UW, uint32_t Count_UL,
                FLASH_PROGRESS_FUNC pProgress, void *pContext);
int FLASH_Write_256(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, const uint16_t *pWords_UW, uint32_t Count_UL,
                    FLASH_PROGRESS_FUNC pProgress, void *pContext);
int FLASH_Read(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, uint16_t *pOut_UW, uint32_t Count_UL,
               FLASH_PROGRESS_FUNC pProgress, void *pContext);
int FLASH_Check(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, const uint16_t *pExpected_UW, uint32_t Count_UL,
                FLASH_PROGRESS_FUNC pProgress, void *pContext);
uint16_t FLASH_ReadWord(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL);
int FLASH_WriteWord(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, uint16_t Value_UW);
int FLASH_WriteAndCheckBlocks(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, const uint16_t *pWords_UW,
                              uint32_t Count_UL, int CheckOnly_i);
int FLASH_SetAsynchronous(const _NOR_FLASH_REG &Reg_X);

// SPI flash behind one register (bits 8-15 the byte sent, bit 0 chip select;
// reading gives the received byte in bits 0-7 and bit 8 while busy).
inline constexpr uint32_t SPI_MAX_BUSY_READS = 1000000;
int SPI_WriteEnable(_MM32_REGISTER *pReg_X);
int SPI_WriteDisable(_MM32_REGISTER *pReg_X);
int SPI_ReadStatus(_MM32_REGISTER *pReg_X, uint8_t *pStatus_UB);
int SPI_WaitBusy(_MM32_REGISTER *pReg_X);
int SPI_Read(_MM32_REGISTER *pReg_X, uint8_t *pOut_UB, uint32_t Address_UL, uint32_t Count_UL,
             FLASH_PROGRESS_FUNC pProgress, void *pContext);
int SPI_SectorErase(_MM32_REGISTER *pReg_X, uint32_t Address_UL, uint32_t NbSectors_UL, int Large_i,
                    FLASH_PROGRESS_FUNC pProgress, void *pContext);
int SPI_Write(_MM32_REGISTER *pReg_X, const uint8_t *pData_UB, uint32_t Address_UL, uint32_t Count_UL,
              FLASH_PROGRESS_FUNC pProgress, void *pContext);
int SPI_CheckErasing(_MM32_REGISTER *pReg_X, uint32_t Address_UL, uint32_t Count_UL, FLASH_PROGRESS_FUNC pProgress,
                     void *pContext);
int SPI_CheckWriting(_MM32_REGISTER *pReg_X, const uint8_t *pData_UB, uint32_t Address_UL, uint32_t Count_UL,
                     FLASH_PROGRESS_FUNC pProgress, void *pContext);
int SPI_WriteAndCheckSectors(_MM32_REGISTER *pReg_X, uint32_t Address_UL, const uint8_t *pData_UB, uint32_t Count_UL,
                             int CheckOnly_i);
