#pragma once
// The serial bootloader of the on-board ARM micro-controller (STM32 USART
// bootloader protocol) through two board registers: a status register (bit 0
// a received byte waits, bit 5 transmission complete, bit 6 the transmitter
// takes a byte) and a data register. The ARM must already run its
// bootloader. Synchronisation and the first write or read command are tried
// up to ARMUART_MAX_TRIES times, ARMUART_RETRY_MS apart; any other refusal
// ends the transfer. Every register poll is bounded. Progress functions are
// accepted and never called.
//
// Results are 1 (success) or 0 (failure). Thread class: stateless; the
// caller holds its firmware-upgrade lock.

#include <cstdint>

struct _MM32_REGISTER;

using ARMUART_PROGRESS_FUNC = void (*)(uint32_t);

// How long a register poll waits for its status bit: a byte, or the
// answer to a command (a whole-flash erase takes seconds).
inline constexpr uint32_t ARMUART_POLL_TIMEOUT_MS = 20000;
// The answer to a synchronisation byte comes within a byte time: a try
// waits this long for it before the next one.
inline constexpr uint32_t ARMUART_SYNC_WAIT_MS = 10;
inline constexpr uint32_t ARMUART_MAX_TRIES = 501;
inline constexpr uint32_t ARMUART_RETRY_MS = 10;
// Where the ARM's flash starts in its address space.
inline constexpr uint32_t ARMUART_FLASH_BASE = 0x08000000;
inline constexpr uint32_t ARMUART_BLOCK_BYTES = 256;
inline constexpr uint32_t ARMUART_STATUS_RX_READY = 0x01;
inline constexpr uint32_t ARMUART_STATUS_TX_COMPLETE = 0x20;
inline constexpr uint32_t ARMUART_STATUS_TX_READY = 0x40;

// Until the transmitter takes a byte.
int ARMUART_PollWriteStatus(_MM32_REGISTER *pStatus_X);
// One byte, then its complement when WithComplement_i is not 0.
int ARMUART_WriteData(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X, uint8_t Byte_UB, int WithComplement_i);
// The data register's value once a byte was received (callers compare its
// low 8 bits); 0xFFFFFFFF when none comes.
uint32_t ARMUART_ReadData(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X);
// Erases the whole flash and writes the image from the flash start. With
// OldWay_i the synchronisation byte goes with every try, else once.
int ARMUART_FlashUpgradeEx(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X, const uint8_t *pImage_UB,
                           uint32_t Bytes_UL, ARMUART_PROGRESS_FUNC pProgress, int OldWay_i);
int ARMUART_FlashUpgrade(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X, const uint8_t *pImage_UB,
                         uint32_t Bytes_UL, ARMUART_PROGRESS_FUNC pProgress);
int ARMUART_FlashUpgradeOldWay(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X, const uint8_t *pImage_UB,
                               uint32_t Bytes_UL, ARMUART_PROGRESS_FUNC pProgress);
// Bytes_UL bytes of the flash from its start, in blocks of up to 256.
int ARMUART_FlashRead(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X, uint8_t *pBuffer_UB, uint32_t Bytes_UL,
                      ARMUART_PROGRESS_FUNC pProgress);
