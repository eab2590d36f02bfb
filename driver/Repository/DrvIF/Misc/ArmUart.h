#pragma once
// The serial bootloader of the on-board ARM micro-controller (STM32 USART
// bootloader commands), reached through two board registers: a status
// register whose bit 0 tells that a received byte waits, and a data register
// that sends the byte written and hands over the byte received. The ARM must
// already run its bootloader. Each wait for a byte is bounded.

#include <cstdint>

struct _MM32_REGISTER;

using ARMUART_PROGRESS_FUNC = void (*)(uint32_t);

// Register reads spent waiting for one answer byte before giving up.
inline constexpr uint32_t ARMUART_MAX_POLLS = 100000;
// Where the ARM's flash starts in its address space.
inline constexpr uint32_t ARMUART_FLASH_BASE = 0x08000000;

// Non-zero on success: the flash is erased and the image written.
int ARMUART_FlashUpgrade(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X, const uint8_t *pImage_UB,
                         uint32_t Bytes_UL, ARMUART_PROGRESS_FUNC pProgress);
// Non-zero on success: Bytes_UL bytes of the flash, in blocks of up to 256.
int ARMUART_FlashRead(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X, uint8_t *pBuffer_UB, uint32_t Bytes_UL,
                      ARMUART_PROGRESS_FUNC pProgress);
