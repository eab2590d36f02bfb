/*
 * Reads and rewrites the ARM's flash by exchanging single bytes with its bootloader through two
 * polled registers. PollBit carries all waiting; the byte send and receive functions stand on it,
 * and the command, address and synchronisation steps stand on those. A transfer drains old input,
 * synchronises, erases if it is an upgrade, and then moves the data in blocks, each with its own
 * command and address. The order is fixed by the protocol, and a step that finally fails ends the
 * transfer with 0. Nothing is kept between calls, so a failed transfer starts again from the
 * beginning.
 */
#include "driver/Repository/DrvIF/Misc/ArmUart.h"

#include "driver/SkelDrv/DrvIFCommon/MM32Register.h"
#include "Repository/OS/OsServices.h"

#include <chrono>

namespace {

// The bootloader's positive answer. Any other byte, or none, counts as a refusal in Acked.
constexpr uint8_t ACK = 0x79;
constexpr uint8_t SYNC = 0x7F;
constexpr uint8_t CMD_ERASE = 0x43;
constexpr uint8_t CMD_WRITE = 0x31;
constexpr uint8_t CMD_READ = 0x11;
// Sent in place of a page count after CMD_ERASE, it asks for the whole flash; its complement 0x00
// follows.
constexpr uint8_t GLOBAL_ERASE = 0xFF;

// The conversion reads the hardware register, so two calls are two reads and may differ. SendOne
// relies on this.
uint32_t Status(_MM32_REGISTER *pStatus_X) { return static_cast<uint32_t>(*pStatus_X); }

// Uses the steady clock, so a change of the system time neither shortens nor extends a wait.
class CDeadline {
public:
  explicit CDeadline(uint32_t Ms_UL) : mEnd_X(std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms_UL)) {}
  bool Passed() const { return std::chrono::steady_clock::now() > mEnd_X; }

private:
  std::chrono::steady_clock::time_point mEnd_X;
};

// Until the status shows (or, with Set_B false, no longer shows) Bit_UL.
bool PollBit(_MM32_REGISTER *pStatus_X, uint32_t Bit_UL, bool Set_B, uint32_t TimeoutMs_UL = ARMUART_POLL_TIMEOUT_MS) {
  // The do-while reads the status at least once, so a bit already in the wanted state succeeds
  // whatever the timeout.
  CDeadline Deadline_X(TimeoutMs_UL);
  do {
    if (((Status(pStatus_X) & Bit_UL) != 0) == Set_B)
      return true;
  } while (!Deadline_X.Passed());
  return false;
}

bool SendOne(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X, uint8_t Byte_UB) {
  if (!PollBit(pStatus_X, ARMUART_STATUS_TX_READY, true))
    return false;
  *pData_X = static_cast<uint32_t>(Byte_UB);
  // Sent once a status read shows the transmitter ready and the next one
  // shows the transmission complete.
  CDeadline Deadline_X(ARMUART_POLL_TIMEOUT_MS);
  // In a do-while, continue jumps to the condition, so the deadline is still checked while the
  // transmitter is not ready. The wait for readiness above and this one each have their own 20 s
  // limit.
  do {
    if (!(Status(pStatus_X) & ARMUART_STATUS_TX_READY))
      continue;
    if (Status(pStatus_X) & ARMUART_STATUS_TX_COMPLETE)
      return true;
  } while (!Deadline_X.Passed());
  return false;
}

// -1 when no byte comes.
int Receive(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X) {
  // The failure value is tested before masking. A received 0xFF gives 255 and stays distinct from
  // -1, as long as the full register value is not 0xFFFFFFFF.
  uint32_t Value_UL = ARMUART_ReadData(pStatus_X, pData_X);
  return Value_UL == 0xFFFFFFFF ? -1 : static_cast<int>(Value_UL & 0xFF);
}

bool Acked(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X) { return Receive(pStatus_X, pData_X) == ACK; }

// A command travels as the byte and its complement, for example 0x43 then 0xBC, and counts as
// accepted only once the acknowledgement arrives.
bool Command(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X, uint8_t Command_UB) {
  return ARMUART_WriteData(pStatus_X, pData_X, Command_UB, 1) && Acked(pStatus_X, pData_X);
}

// The first write or read command is tried again while the bootloader
// settles; later ones once.
bool FirstCommand(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X, uint8_t Command_UB) {
  // The 10 ms pause is only the gap between tries. A try that gets no answer also waits for the
  // poll timeout inside Command, so the total can far exceed 501 times 10 ms.
  for (uint32_t Try_UL = 0; Try_UL < ARMUART_MAX_TRIES; Try_UL++) {
    if (Command(pStatus_X, pData_X, Command_UB))
      return true;
    MilliSleep(ARMUART_RETRY_MS);
  }
  return false;
}

// Four address bytes, most significant first, then their XOR.
bool Address(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X, uint32_t Address_UL) {
  uint8_t Sum_UB = 0;
  // For 0x08000100 the bytes are 08, 00, 01, 00 and the check byte is 09. They go without
  // complements, since the XOR protects them, and one acknowledgement covers all five.
  for (int Shift_i = 24; Shift_i >= 0; Shift_i -= 8) {
    uint8_t Byte_UB = static_cast<uint8_t>(Address_UL >> Shift_i);
    if (!ARMUART_WriteData(pStatus_X, pData_X, Byte_UB, 0))
      return false;
    Sum_UB ^= Byte_UB;
  }
  return ARMUART_WriteData(pStatus_X, pData_X, Sum_UB, 0) && Acked(pStatus_X, pData_X);
}

// Discards what the bootloader sent before (bounded like any poll).
void Drain(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X) {
  // A stale byte left in the receiver would be taken for the answer to the next command. The
  // deadline stops the loop if the ready bit never clears.
  CDeadline Deadline_X(ARMUART_POLL_TIMEOUT_MS);
  while ((Status(pStatus_X) & ARMUART_STATUS_RX_READY) && !Deadline_X.Passed())
    (void)static_cast<uint32_t>(*pData_X);
}

bool Synchronise(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X, bool SendEachTry_B) {
  // With SendEachTry_B false the loop only listens, so the caller must have sent SYNC already. A
  // silent bootloader costs about 501 times (10 + 10) ms, roughly 10 s.
  for (uint32_t Try_UL = 0; Try_UL < ARMUART_MAX_TRIES; Try_UL++) {
    if (SendEachTry_B && !ARMUART_WriteData(pStatus_X, pData_X, SYNC, 0))
      return false;
    // The short poll comes first because Receive alone would wait up to 20 s for a byte in each
    // try.
    if (PollBit(pStatus_X, ARMUART_STATUS_RX_READY, true, ARMUART_SYNC_WAIT_MS) && Receive(pStatus_X, pData_X) == ACK)
      return true;
    MilliSleep(ARMUART_RETRY_MS);
  }
  return false;
}

} // namespace

int ARMUART_PollWriteStatus(_MM32_REGISTER *pStatus_X) {
  return pStatus_X != nullptr && PollBit(pStatus_X, ARMUART_STATUS_TX_READY, true) ? 1 : 0;
}

int ARMUART_WriteData(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X, uint8_t Byte_UB, int WithComplement_i) {
  if (pStatus_X == nullptr || pData_X == nullptr || !SendOne(pStatus_X, pData_X, Byte_UB))
    return 0;
  // The complement is taken as an int, so the cast back to 8 bits is needed: 0x31 gives 0xCE.
  if (WithComplement_i && !SendOne(pStatus_X, pData_X, static_cast<uint8_t>(~Byte_UB)))
    return 0;
  return 1;
}

uint32_t ARMUART_ReadData(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X) {
  if (pStatus_X == nullptr || pData_X == nullptr || !PollBit(pStatus_X, ARMUART_STATUS_RX_READY, true))
    return 0xFFFFFFFF;
  uint32_t Value_UL = static_cast<uint32_t>(*pData_X);
  // Waits for the ready bit to drop after the read, so that the next poll cannot take the same
  // byte for a new one.
  if (!PollBit(pStatus_X, ARMUART_STATUS_RX_READY, false))
    return 0xFFFFFFFF;
  // The whole register: a read that failed stays told apart from a byte.
  return Value_UL;
}

int ARMUART_FlashUpgradeEx(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X, const uint8_t *pImage_UB,
                           uint32_t Bytes_UL, ARMUART_PROGRESS_FUNC, int OldWay_i) {
  // A null image is accepted with a length of 0. The flash is then erased, the write loop is
  // skipped and the result is 1.
  if (pStatus_X == nullptr || pData_X == nullptr || (pImage_UB == nullptr && Bytes_UL != 0))
    return 0;
  Drain(pStatus_X, pData_X);
  // In the normal way SYNC goes out once here and Synchronise only listens; in the old way
  // Synchronise sends it itself.
  if (!OldWay_i && !ARMUART_WriteData(pStatus_X, pData_X, SYNC, 0))
    return 0;
  if (!Synchronise(pStatus_X, pData_X, OldWay_i != 0))
    return 0;
  // Two acknowledged exchanges: the command, then the choice of the whole flash. Once the second
  // is acknowledged the old contents are gone, so a later failure leaves the flash without a
  // complete image.
  if (!Command(pStatus_X, pData_X, CMD_ERASE) ||
      !(ARMUART_WriteData(pStatus_X, pData_X, GLOBAL_ERASE, 1) && Acked(pStatus_X, pData_X)))
    return 0;
  uint32_t Address_UL = ARMUART_FLASH_BASE;
  const uint8_t *p_UB = pImage_UB;
  uint32_t Left_UL = Bytes_UL;
  while (Left_UL != 0) {
    // Only the first block is at the base address, so only its command gets the repeated tries.
    bool Ok_B = Address_UL == ARMUART_FLASH_BASE ? FirstCommand(pStatus_X, pData_X, CMD_WRITE)
                                                 : Command(pStatus_X, pData_X, CMD_WRITE);
    if (!Ok_B || !Address(pStatus_X, pData_X, Address_UL))
      return 0;
    // 600 bytes go as blocks of 256, 256 and 88, at 0x08000000, 0x08000100 and 0x08000200.
    uint32_t Count_UL = Left_UL < ARMUART_BLOCK_BYTES ? Left_UL : ARMUART_BLOCK_BYTES;
    // The length is sent as count minus one, so 256 fits in a byte as 255. The checksum covers it
    // too: for the data 12 34 (hex) the length byte is 01 and the checksum is 01 ^ 12 ^ 34 = 27.
    uint8_t Sum_UB = static_cast<uint8_t>(Count_UL - 1);
    if (!ARMUART_WriteData(pStatus_X, pData_X, static_cast<uint8_t>(Count_UL - 1), 0))
      return 0;
    for (uint32_t Index_UL = 0; Index_UL < Count_UL; Index_UL++) {
      if (!ARMUART_WriteData(pStatus_X, pData_X, p_UB[Index_UL], 0))
        return 0;
      Sum_UB ^= p_UB[Index_UL];
    }
    if (!ARMUART_WriteData(pStatus_X, pData_X, Sum_UB, 0) || !Acked(pStatus_X, pData_X))
      return 0;
    Address_UL += Count_UL;
    p_UB += Count_UL;
    Left_UL -= Count_UL;
  }
  return 1;
}

int ARMUART_FlashUpgrade(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X, const uint8_t *pImage_UB,
                         uint32_t Bytes_UL, ARMUART_PROGRESS_FUNC pProgress) {
  return ARMUART_FlashUpgradeEx(pStatus_X, pData_X, pImage_UB, Bytes_UL, pProgress, 0);
}

int ARMUART_FlashUpgradeOldWay(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X, const uint8_t *pImage_UB,
                               uint32_t Bytes_UL, ARMUART_PROGRESS_FUNC pProgress) {
  return ARMUART_FlashUpgradeEx(pStatus_X, pData_X, pImage_UB, Bytes_UL, pProgress, 1);
}

int ARMUART_FlashRead(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X, uint8_t *pBuffer_UB, uint32_t Bytes_UL,
                      ARMUART_PROGRESS_FUNC) {
  // As in the upgrade, a null buffer is allowed for 0 bytes; the call then only synchronises and
  // returns 1.
  if (pStatus_X == nullptr || pData_X == nullptr || (pBuffer_UB == nullptr && Bytes_UL != 0))
    return 0;
  Drain(pStatus_X, pData_X);
  // SYNC is sent with each try here, as in the old way of upgrading.
  if (!Synchronise(pStatus_X, pData_X, true))
    return 0;
  uint32_t Address_UL = ARMUART_FLASH_BASE;
  uint32_t Done_UL = 0;
  while (Done_UL < Bytes_UL) {
    bool Ok_B = Address_UL == ARMUART_FLASH_BASE ? FirstCommand(pStatus_X, pData_X, CMD_READ)
                                                 : Command(pStatus_X, pData_X, CMD_READ);
    if (!Ok_B || !Address(pStatus_X, pData_X, Address_UL))
      return 0;
    uint32_t Count_UL = Bytes_UL - Done_UL < ARMUART_BLOCK_BYTES ? Bytes_UL - Done_UL : ARMUART_BLOCK_BYTES;
    // Unlike in a write, the length byte is followed by its complement and acknowledged on its
    // own, so Command can send it: 255 then 0 for a full block.
    if (!Command(pStatus_X, pData_X, static_cast<uint8_t>(Count_UL - 1)))
      return 0;
    for (uint32_t Index_UL = 0; Index_UL < Count_UL; Index_UL++) {
      // The data bytes carry no checksum in this loop, so only a missing byte is noticed. The
      // buffer then keeps the bytes stored before the failure.
      int Byte_i = Receive(pStatus_X, pData_X);
      if (Byte_i < 0)
        return 0;
      pBuffer_UB[Done_UL + Index_UL] = static_cast<uint8_t>(Byte_i);
    }
    Address_UL += Count_UL;
    Done_UL += Count_UL;
  }
  return 1;
}
