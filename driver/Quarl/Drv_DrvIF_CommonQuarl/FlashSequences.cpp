/*
 * Drives a parallel NOR flash and an SPI flash by register accesses, from single bus cycles up to
 * erase, program and verify of whole blocks. On the parallel side Control, Address and ReadData
 * each settle the bus, the Sq functions chain them into cycles, and the block, write and read
 * functions send commands through those cycles. On the SPI side SpiByte moves one byte and leaves
 * the chip selected, so each command must end with Deselect. No state is kept here between calls:
 * the flash itself holds its mode, so parallel commands return it to array reading before the next
 * step. The first failed access ends an operation, and blocks or pages already handled stay
 * changed.
 */
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/FlashSequences.h"

#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/MM32Register.h"

#include <vector>

using namespace BoardProtocol_NS;

namespace {

// STATUS_READY and STATUS_ERRORS are masks on the flash's own status word, read over the data
// register, and not on the FPGA status register that Settle polls.
constexpr uint16_t STATUS_READY = 0x80;
constexpr uint16_t STATUS_ERRORS = 0x30;
// READ_RUN and PAGE_WORDS both count 16-bit words, so a full page is 512 bytes.
constexpr uint32_t READ_RUN = 8;
constexpr uint32_t PAGE_WORDS = 256;

// The cycle code sits above bit 15 of the control word, which leaves the low 16 bits free for the
// value that a write cycle carries.
uint32_t Cycle(uint32_t Code_UL) { return Code_UL << 16; }
uint32_t FlagBit(int Flag_i) { return Flag_i ? NOR_FLASH_CTRL_FLAG : 0; }

// After a control or address write and after a data read: the status
// register read once, then until its settling bit clears (bounded).
bool Settle(const _NOR_FLASH_REG &Reg_X) {
  // At least one read is made, and a bus still settling after the last allowed read counts as a
  // failure that every caller passes up.
  for (uint32_t Read_UL = 0; Read_UL < FLASH_SETTLE_MAX_READS; Read_UL++)
    if ((static_cast<uint32_t>(*Reg_X.pStatus_X) & NOR_FLASH_STATUS_SETTLING) == 0)
      return true;
  return false;
}

bool Control(const _NOR_FLASH_REG &Reg_X, uint32_t Value_UL) {
  *Reg_X.pControl_X = Value_UL;
  return Settle(Reg_X);
}
bool Address(const _NOR_FLASH_REG &Reg_X, uint32_t Value_UL) {
  *Reg_X.pAddress_X = Value_UL;
  return Settle(Reg_X);
}
// The word is stored before the settle wait, so *pOut_UW may have changed even when the answer is
// false.
bool ReadData(const _NOR_FLASH_REG &Reg_X, uint16_t *pOut_UW) {
  *pOut_UW = static_cast<uint16_t>(static_cast<uint32_t>(*Reg_X.pData_X));
  return Settle(Reg_X);
}

// Sends a command word, that is, a write cycle without the data bit in the control word.
// Programmed words and the page word count go through FLASH_WriteDataSq with Data_i set to 1
// instead.
bool Command(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, uint16_t Value_UW) {
  return FLASH_WriteDataSq(Reg_X, Address_UL, Value_UW, 0, 0) != 0;
}

// Waits for ready, then clears the status and returns to reading the array.
bool WaitReadyAndReset(const _NOR_FLASH_REG &Reg_X) {
  // Starts at 0 because a poll that fails before its first data read leaves the variable
  // untouched.
  uint16_t Status_UW = 0;
  bool Ready_B = FLASH_EndofBusySq(Reg_X, &Status_UW, 0) != 0;
  // Runs even when the flash never became ready, so that a failed operation does not leave it
  // answering reads with status. 0x50 clears the error bits, which would otherwise persist into
  // the next operation, and 0xFF selects array reading.
  bool Reset_B = Command(Reg_X, 0, 0x50) && Command(Reg_X, 0, 0xFF);
  // The error bits are tested in the copy taken before the clear. A status of 0x80 passes, while
  // 0x90 or 0xA0 is ready but failed.
  return Ready_B && Reset_B && (Status_UW & STATUS_ERRORS) == 0;
}

// Turns done/total counts into percentages and calls the callback only when the whole percentage
// changes. A null callback is allowed and makes it silent.
class CProgress {
public:
  CProgress(FLASH_PROGRESS_FUNC pProgress, void *pContext, bool ReportZero_B)
      : mpProgress(pProgress), mpContext(pContext) {
    // With ReportZero_B the caller gets an explicit 0 at the start. The SPI operations ask for it
    // and the parallel ones do not.
    if (ReportZero_B && mpProgress != nullptr)
      mpProgress(0, mpContext);
  }
  void Report(uint64_t Done_ULL, uint64_t Total_ULL) {
    // The 64-bit product keeps Done * 100 from overflowing for large counts, and a total of 0
    // counts as 100 percent. With a total of 300, steps 1 and 2 give 0 and stay silent because
    // mLast_UL starts at 0; step 3 gives 1 and is reported.
    uint32_t Percent_UL = Total_ULL == 0 ? 100 : static_cast<uint32_t>(Done_ULL * 100 / Total_ULL);
    if (mpProgress != nullptr && Percent_UL != mLast_UL)
      mpProgress(Percent_UL, mpContext);
    mLast_UL = Percent_UL;
  }

private:
  FLASH_PROGRESS_FUNC mpProgress;
  void *mpContext;
  uint32_t mLast_UL = 0;
};

// Shared loop behind unlock, lock, erase and blank check, which differ only in their two command
// words. Both words go to the block's first address, and the status decides whether the block
// succeeded. Zero blocks succeed without a progress call.
int BlockCommand(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, uint32_t NbBlocks_UL, uint16_t First_UW,
                 uint16_t Second_UW, FLASH_PROGRESS_FUNC pProgress, void *pContext) {
  // An address inside a block is refused before anything is sent to the flash.
  if (Address_UL % NOR_FLASH_BLOCK_WORDS != 0)
    return 0;
  CProgress Progress_X(pProgress, pContext, false);
  for (uint32_t Block_UL = 0; Block_UL < NbBlocks_UL; Block_UL++) {
    uint32_t Block_Address_UL = Address_UL + Block_UL * NOR_FLASH_BLOCK_WORDS;
    if (!Command(Reg_X, Block_Address_UL, First_UW) || !Command(Reg_X, Block_Address_UL, Second_UW) ||
        !WaitReadyAndReset(Reg_X))
      return 0;
    Progress_X.Report(Block_UL + 1, NbBlocks_UL);
  }
  return 1;
}

} // namespace

// One write cycle: setup, address, write with the value in the low 16 bits, end. The && chain
// keeps that order and stops at the first access that does not settle, so the closing cycle is
// then not sent.
int FLASH_WriteDataSq(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, uint16_t Value_UW, int Data_i, int Flag_i) {
  uint32_t P_UL = (Data_i ? NOR_FLASH_CTRL_DATA : 0) | FlagBit(Flag_i);
  return Control(Reg_X, P_UL | Cycle(NOR_FLASH_CYCLE_SETUP)) && Address(Reg_X, Address_UL) &&
         Control(Reg_X, P_UL | Cycle(NOR_FLASH_CYCLE_WRITE) | Value_UW) &&
         Control(Reg_X, P_UL | Cycle(NOR_FLASH_CYCLE_END));
}

// Opens one read cycle and takes all the words inside it. After the first word only the address
// register changes, which saves the control writes for the rest; ReadRuns keeps such a run inside
// an aligned group of 8 words.
int FLASH_ReadDataSq(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, uint16_t *pOut_UW, uint32_t Count_UL,
                     int Flag_i) {
  uint32_t B_UL = FlagBit(Flag_i);
  bool Ok_B = Control(Reg_X, B_UL | Cycle(NOR_FLASH_CYCLE_SETUP)) && Address(Reg_X, Address_UL) &&
              Control(Reg_X, B_UL | Cycle(NOR_FLASH_CYCLE_READ));
  if (Ok_B && Count_UL != 0)
    Ok_B = ReadData(Reg_X, &pOut_UW[0]);
  for (uint32_t Index_UL = 1; Ok_B && Index_UL < Count_UL; Index_UL++)
    Ok_B = Address(Reg_X, Address_UL + Index_UL) && ReadData(Reg_X, &pOut_UW[Index_UL]);
  // Ok_B stands last on purpose: the closing cycles are sent even after a failed read, and the
  // earlier failure still decides the answer. Placed first, it would skip them.
  Ok_B = Control(Reg_X, B_UL | Cycle(NOR_FLASH_CYCLE_SETUP)) && Control(Reg_X, B_UL | Cycle(NOR_FLASH_CYCLE_END)) &&
         Ok_B;
  return Ok_B ? 1 : 0;
}

// Polls the flash status until the ready bit is set, an access fails or the poll limit is reached.
// *pStatus_UW holds the last status read, so the caller can examine its error bits. The answer
// covers readiness and the closing cycles only, not those error bits.
int FLASH_EndofBusySq(const _NOR_FLASH_REG &Reg_X, uint16_t *pStatus_UW, int Flag_i) {
  uint32_t B_UL = FlagBit(Flag_i);
  bool Ready_B = false;
  for (uint32_t Poll_UL = 0; Poll_UL < FLASH_READY_MAX_POLLS && !Ready_B; Poll_UL++) {
    if (!Control(Reg_X, B_UL | NOR_FLASH_CTRL_POLL | Cycle(NOR_FLASH_CYCLE_SETUP)) ||
        !Control(Reg_X, B_UL | NOR_FLASH_CTRL_POLL | Cycle(NOR_FLASH_CYCLE_READ)) || !ReadData(Reg_X, pStatus_UW))
      break;
    Ready_B = (*pStatus_UW & STATUS_READY) != 0;
  }
  bool End_B = Control(Reg_X, B_UL | Cycle(NOR_FLASH_CYCLE_SETUP)) && Control(Reg_X, B_UL | Cycle(NOR_FLASH_CYCLE_END));
  return Ready_B && End_B ? 1 : 0;
}

// The delay is simply the time one register read takes; the value read is dropped.
void FLASH_Sleep(_MM32_REGISTER *pRegister_X) { (void)static_cast<uint32_t>(*pRegister_X); }

int FLASH_BlockUnlock(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, uint32_t NbBlocks_UL,
                      FLASH_PROGRESS_FUNC pProgress, void *pContext) {
  // 0x60 opens a lock change and the second word chooses it: 0xD0 unlocks the block, while 0x01 in
  // FLASH_BlockLock locks it.
  return BlockCommand(Reg_X, Address_UL, NbBlocks_UL, 0x60, 0xD0, pProgress, pContext);
}
int FLASH_BlockLock(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, uint32_t NbBlocks_UL,
                    FLASH_PROGRESS_FUNC pProgress, void *pContext) {
  return BlockCommand(Reg_X, Address_UL, NbBlocks_UL, 0x60, 0x01, pProgress, pContext);
}
int FLASH_BlockErase(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, uint32_t NbBlocks_UL,
                     FLASH_PROGRESS_FUNC pProgress, void *pContext) {
  return BlockCommand(Reg_X, Address_UL, NbBlocks_UL, 0x20, 0xD0, pProgress, pContext);
}
int FLASH_BlockBlankCheck(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, uint32_t NbBlocks_UL,
                          FLASH_PROGRESS_FUNC pProgress, void *pContext) {
  // Uses the same path as an erase, so a block found not blank has to show up in the status error
  // bits, not in data read back.
  return BlockCommand(Reg_X, Address_UL, NbBlocks_UL, 0xBC, 0xD0, pProgress, pContext);
}

// Programs word by word, with a full command, wait and reset for each one. Programming NOR flash
// can only turn 1 bits into 0, so the target must be unlocked and, in general, erased first.
int FLASH_Write(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, const uint16_t *pWords_UW, uint32_t Count_UL,
                FLASH_PROGRESS_FUNC pProgress, void *pContext) {
  CProgress Progress_X(pProgress, pContext, false);
  for (uint32_t Index_UL = 0; Index_UL < Count_UL; Index_UL++) {
    if (!Command(Reg_X, Address_UL + Index_UL, 0x40) ||
        !FLASH_WriteDataSq(Reg_X, Address_UL + Index_UL, pWords_UW[Index_UL], 1, 0) || !WaitReadyAndReset(Reg_X))
      return 0;
    Progress_X.Report(Index_UL + 1, Count_UL);
  }
  return 1;
}

// Programs through the flash's write buffer, which needs one wait per page instead of one per
// word. The order is fixed: 0xE8, wait for the buffer, word count, the words, then 0xD0 to start
// programming.
int FLASH_Write_256(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, const uint16_t *pWords_UW, uint32_t Count_UL,
                    FLASH_PROGRESS_FUNC pProgress, void *pContext) {
  CProgress Progress_X(pProgress, pContext, false);
  for (uint32_t Offset_UL = 0; Offset_UL < Count_UL; Offset_UL += PAGE_WORDS) {
    // Pages are counted from the start address and the last one may be short: 300 words go as 256
    // and then 44.
    uint32_t Page_UL = Count_UL - Offset_UL < PAGE_WORDS ? Count_UL - Offset_UL : PAGE_WORDS;
    uint32_t Page_Address_UL = Address_UL + Offset_UL;
    uint16_t Status_UW = 0;
    // The flash expects the word count minus one, so a full page sends 255 and a page of 44 words
    // sends 43.
    if (!Command(Reg_X, Page_Address_UL, 0xE8) || !FLASH_EndofBusySq(Reg_X, &Status_UW, 0) ||
        !FLASH_WriteDataSq(Reg_X, Page_Address_UL, static_cast<uint16_t>(Page_UL - 1), 1, 0))
      return 0;
    for (uint32_t Index_UL = 0; Index_UL < Page_UL; Index_UL++)
      if (!FLASH_WriteDataSq(Reg_X, Page_Address_UL + Index_UL, pWords_UW[Offset_UL + Index_UL], 1, 0))
        return 0;
    if (!Command(Reg_X, Page_Address_UL, 0xD0) || !WaitReadyAndReset(Reg_X))
      return 0;
    Progress_X.Report(Offset_UL + Page_UL, Count_UL);
  }
  return 1;
}

namespace {

// Reads up to the next multiple of 8, then in runs of 8 words; each run is
// handed to Each (run address, words, count).
template <class EachRun>
int ReadRuns(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, uint32_t Count_UL, FLASH_PROGRESS_FUNC pProgress,
             void *pContext, EachRun Each) {
  CProgress Progress_X(pProgress, pContext, false);
  uint32_t Done_UL = 0;
  while (Done_UL < Count_UL) {
    uint32_t Address_Now_UL = Address_UL + Done_UL;
    // Starting at address 5 with 20 words, the runs are 3, 8, 8 and 1 words long. The first one
    // ends at address 8, so no run crosses a multiple of 8.
    uint32_t Run_UL = READ_RUN - Address_Now_UL % READ_RUN;
    if (Run_UL > Count_UL - Done_UL)
      Run_UL = Count_UL - Done_UL;
    uint16_t pRun_UW[READ_RUN];
    // Each receives the offset from the start of the request, not the flash address, so callers
    // can index their buffer with it. A false answer stops the reading and makes the whole call
    // fail.
    if (!FLASH_ReadDataSq(Reg_X, Address_Now_UL, pRun_UW, Run_UL, 0) || !Each(Done_UL, pRun_UW, Run_UL))
      return 0;
    Done_UL += Run_UL;
    Progress_X.Report(Done_UL, Count_UL);
  }
  return 1;
}

} // namespace

int FLASH_Read(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, uint16_t *pOut_UW, uint32_t Count_UL,
               FLASH_PROGRESS_FUNC pProgress, void *pContext) {
  return ReadRuns(Reg_X, Address_UL, Count_UL, pProgress, pContext,
                  [&](uint32_t Offset_UL, const uint16_t *pRun_UW, uint32_t Run_UL) {
                    for (uint32_t Index_UL = 0; Index_UL < Run_UL; Index_UL++)
                      pOut_UW[Offset_UL + Index_UL] = pRun_UW[Index_UL];
                    return true;
                  });
}

// Compares while reading and stops at the first difference. A mismatch and a failed bus access
// give the same answer, 0.
int FLASH_Check(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, const uint16_t *pExpected_UW, uint32_t Count_UL,
                FLASH_PROGRESS_FUNC pProgress, void *pContext) {
  return ReadRuns(Reg_X, Address_UL, Count_UL, pProgress, pContext,
                  [&](uint32_t Offset_UL, const uint16_t *pRun_UW, uint32_t Run_UL) {
                    for (uint32_t Index_UL = 0; Index_UL < Run_UL; Index_UL++)
                      if (pExpected_UW[Offset_UL + Index_UL] != pRun_UW[Index_UL])
                        return false;
                    return true;
                  });
}

// The read result is not reported: if the sequence fails before the data register is read, the
// answer is 0xFFFF, which is also what an erased word holds.
uint16_t FLASH_ReadWord(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL) {
  uint16_t Value_UW = 0xFFFF;
  FLASH_ReadDataSq(Reg_X, Address_UL, &Value_UW, 1, 0);
  return Value_UW;
}

int FLASH_WriteWord(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, uint16_t Value_UW) {
  // Rounds down to the block start, as unlock and lock demand; address 0x12345 gives block
  // 0x10000. The block is not erased, so its other words survive.
  uint32_t Block_UL = Address_UL & ~(NOR_FLASH_BLOCK_WORDS - 1);
  if (!FLASH_BlockUnlock(Reg_X, Block_UL, 1, nullptr, nullptr))
    return 0;
  int Written_i = FLASH_Write(Reg_X, Address_UL, &Value_UW, 1, nullptr, nullptr);
  // Locks the block again even when the write failed; both results then decide the answer.
  int Locked_i = FLASH_BlockLock(Reg_X, Block_UL, 1, nullptr, nullptr);
  return Written_i && Locked_i;
}

// Rewrites whole blocks and then compares them with the buffer; with CheckOnly_i set it goes
// straight to the comparison. Because erasing works on full blocks, whatever follows the data in
// the last block is lost.
int FLASH_WriteAndCheckBlocks(const _NOR_FLASH_REG &Reg_X, uint32_t Address_UL, const uint16_t *pWords_UW,
                              uint32_t Count_UL, int CheckOnly_i) {
  if (Address_UL % NOR_FLASH_BLOCK_WORDS != 0)
    return 0;
  if (!CheckOnly_i) {
    // Rounds up to whole blocks: 0x10000 words need 1 and 0x10001 need 2. The sum is made in 64
    // bits so that a count near the 32-bit limit does not wrap.
    uint32_t Blocks_UL = static_cast<uint32_t>((static_cast<uint64_t>(Count_UL) + 0xFFFF) / 0x10000);
    if (!FLASH_BlockUnlock(Reg_X, Address_UL, Blocks_UL, nullptr, nullptr) ||
        !FLASH_BlockErase(Reg_X, Address_UL, Blocks_UL, nullptr, nullptr) ||
        !FLASH_BlockBlankCheck(Reg_X, Address_UL, Blocks_UL, nullptr, nullptr) ||
        !FLASH_Write_256(Reg_X, Address_UL, pWords_UW, Count_UL, nullptr, nullptr) ||
        !FLASH_BlockLock(Reg_X, Address_UL, Blocks_UL, nullptr, nullptr))
      return 0;
  }
  return FLASH_Check(Reg_X, Address_UL, pWords_UW, Count_UL, nullptr, nullptr);
}

// In the Intel command set, 0x60 followed by 0x03 loads the read configuration register from the
// address lines. 0xF94F is therefore the value being loaded and not a place in the array, and both
// cycles must carry it.
int FLASH_SetAsynchronous(const _NOR_FLASH_REG &Reg_X) {
  return Command(Reg_X, 0xF94F, 0x60) && Command(Reg_X, 0xF94F, 0x03) ? 1 : 0;
}

// ---- SPI flash ------------------------------------------------------------------------------

namespace {

constexpr uint32_t SPI_SELECT = 0x1;
constexpr uint32_t SPI_BUSY = 0x100;
constexpr uint32_t SPI_PAGE = 256;

// Sends one byte with the chip selected; the byte received, or -1 when the
// transfer never ends.
int SpiByte(_MM32_REGISTER *pReg_X, uint8_t Byte_UB) {
  *pReg_X = (static_cast<uint32_t>(Byte_UB) << 8) | SPI_SELECT;
  // Polls until the busy bit clears; only then are the low 8 bits the received byte. Byte 0x06,
  // for example, is sent as 0x0601, with the select bit still set afterwards so that more bytes
  // can follow.
  for (uint32_t Read_UL = 0; Read_UL < SPI_MAX_BUSY_READS; Read_UL++) {
    uint32_t Value_UL = *pReg_X;
    if ((Value_UL & SPI_BUSY) == 0)
      return static_cast<int>(Value_UL & 0xFF);
  }
  return -1;
}
void Deselect(_MM32_REGISTER *pReg_X) { *pReg_X = 0; }

// Sends the command and a 24-bit address, high byte first: 0x123456 goes as 0x12, 0x34, 0x56, and
// higher address bits are dropped. The chip stays selected on success and on failure, so the
// caller must deselect it.
bool SendAddress(_MM32_REGISTER *pReg_X, uint8_t Command_UB, uint32_t Address_UL) {
  return SpiByte(pReg_X, Command_UB) >= 0 && SpiByte(pReg_X, static_cast<uint8_t>(Address_UL >> 16)) >= 0 &&
         SpiByte(pReg_X, static_cast<uint8_t>(Address_UL >> 8)) >= 0 &&
         SpiByte(pReg_X, static_cast<uint8_t>(Address_UL)) >= 0;
}

// Reads Count_UL bytes from the address, each handed to Each (offset, byte).
template <class EachByte>
int SpiReadBytes(_MM32_REGISTER *pReg_X, uint32_t Address_UL, uint32_t Count_UL, FLASH_PROGRESS_FUNC pProgress,
                 void *pContext, EachByte Each) {
  CProgress Progress_X(pProgress, pContext, true);
  if (!SendAddress(pReg_X, 0x03, Address_UL)) {
    Deselect(pReg_X);
    return 0;
  }
  for (uint32_t Index_UL = 0; Index_UL < Count_UL; Index_UL++) {
    // 0xFF is only filler that clocks the next byte out. The flash advances its address by itself
    // as long as the chip stays selected, so one read command covers the whole range.
    int Byte_i = SpiByte(pReg_X, 0xFF);
    if (Byte_i < 0 || !Each(Index_UL, static_cast<uint8_t>(Byte_i))) {
      Deselect(pReg_X);
      return 0;
    }
    Progress_X.Report(Index_UL + 1, Count_UL);
  }
  Deselect(pReg_X);
  return 1;
}

} // namespace

// Deselecting is what makes the flash accept the command. The flash drops the enable after each
// program or erase, so the write and erase loops call this every time.
int SPI_WriteEnable(_MM32_REGISTER *pReg_X) {
  int Ok_i = SpiByte(pReg_X, 0x06) >= 0;
  Deselect(pReg_X);
  return Ok_i;
}

int SPI_WriteDisable(_MM32_REGISTER *pReg_X) {
  int Ok_i = SpiByte(pReg_X, 0x04) >= 0;
  Deselect(pReg_X);
  return Ok_i;
}

// *pStatus_UB is written only on success.
int SPI_ReadStatus(_MM32_REGISTER *pReg_X, uint8_t *pStatus_UB) {
  int Status_i = SpiByte(pReg_X, 0x05) >= 0 ? SpiByte(pReg_X, 0xFF) : -1;
  Deselect(pReg_X);
  if (Status_i < 0)
    return 0;
  *pStatus_UB = static_cast<uint8_t>(Status_i);
  return 1;
}

// Sends the status command once and then keeps clocking, since the flash repeats its status while
// selected. Bit 0 set means a program or erase is still running.
int SPI_WaitBusy(_MM32_REGISTER *pReg_X) {
  int Ok_i = 0;
  if (SpiByte(pReg_X, 0x05) >= 0) {
    for (uint32_t Read_UL = 0; Read_UL < SPI_MAX_BUSY_READS; Read_UL++) {
      int Status_i = SpiByte(pReg_X, 0xFF);
      if (Status_i < 0)
        break;
      if ((Status_i & 1) == 0) {
        Ok_i = 1;
        break;
      }
    }
  }
  Deselect(pReg_X);
  return Ok_i;
}

int SPI_Read(_MM32_REGISTER *pReg_X, uint8_t *pOut_UB, uint32_t Address_UL, uint32_t Count_UL,
             FLASH_PROGRESS_FUNC pProgress, void *pContext) {
  return SpiReadBytes(pReg_X, Address_UL, Count_UL, pProgress, pContext, [&](uint32_t Offset_UL, uint8_t Byte_UB) {
    pOut_UB[Offset_UL] = Byte_UB;
    return true;
  });
}

int SPI_SectorErase(_MM32_REGISTER *pReg_X, uint32_t Address_UL, uint32_t NbSectors_UL, int Large_i,
                    FLASH_PROGRESS_FUNC pProgress, void *pContext) {
  CProgress Progress_X(pProgress, pContext, true);
  // Large_i chooses 64 KB sectors with command 0xD8, otherwise 4 KB sectors with 0x20. Step and
  // command must match, or sectors would be skipped or erased twice.
  uint32_t Step_UL = Large_i ? 0x10000 : 0x1000;
  for (uint32_t Sector_UL = 0; Sector_UL < NbSectors_UL; Sector_UL++) {
    bool Ok_B = SPI_WriteEnable(pReg_X) && SendAddress(pReg_X, Large_i ? 0xD8 : 0x20, Address_UL + Sector_UL * Step_UL);
    // The erase starts when the chip is deselected, so this has to come before the busy wait; it
    // also ends the transfer after a failed send.
    Deselect(pReg_X);
    if (!Ok_B || !SPI_WaitBusy(pReg_X))
      return 0;
    Progress_X.Report(Sector_UL + 1, NbSectors_UL);
  }
  return 1;
}

int SPI_Write(_MM32_REGISTER *pReg_X, const uint8_t *pData_UB, uint32_t Address_UL, uint32_t Count_UL,
              FLASH_PROGRESS_FUNC pProgress, void *pContext) {
  CProgress Progress_X(pProgress, pContext, true);
  uint32_t Done_UL = 0;
  while (Done_UL < Count_UL) {
    uint32_t Address_Now_UL = Address_UL + Done_UL;
    // A page program never crosses a 256-byte page.
    uint32_t Page_UL = SPI_PAGE - Address_Now_UL % SPI_PAGE;
    // From address 0x1F0, 300 bytes go as 16, 256 and 28. Bytes sent past the page end would wrap
    // to the start of the same page.
    if (Page_UL > Count_UL - Done_UL)
      Page_UL = Count_UL - Done_UL;
    bool Ok_B = SPI_WriteEnable(pReg_X) && SendAddress(pReg_X, 0x02, Address_Now_UL);
    for (uint32_t Index_UL = 0; Ok_B && Index_UL < Page_UL; Index_UL++)
      Ok_B = SpiByte(pReg_X, pData_UB[Done_UL + Index_UL]) >= 0;
    Deselect(pReg_X);
    if (!Ok_B || !SPI_WaitBusy(pReg_X))
      return 0;
    Done_UL += Page_UL;
    Progress_X.Report(Done_UL, Count_UL);
  }
  return 1;
}

// Passes only if every byte reads 0xFF, and stops at the first one that does not.
int SPI_CheckErasing(_MM32_REGISTER *pReg_X, uint32_t Address_UL, uint32_t Count_UL, FLASH_PROGRESS_FUNC pProgress,
                     void *pContext) {
  return SpiReadBytes(pReg_X, Address_UL, Count_UL, pProgress, pContext,
                      [](uint32_t, uint8_t Byte_UB) { return Byte_UB == 0xFF; });
}

int SPI_CheckWriting(_MM32_REGISTER *pReg_X, const uint8_t *pData_UB, uint32_t Address_UL, uint32_t Count_UL,
                     FLASH_PROGRESS_FUNC pProgress, void *pContext) {
  return SpiReadBytes(pReg_X, Address_UL, Count_UL, pProgress, pContext,
                      [&](uint32_t Offset_UL, uint8_t Byte_UB) { return Byte_UB == pData_UB[Offset_UL]; });
}

// SPI counterpart of FLASH_WriteAndCheckBlocks, counted in bytes and without lock steps. 100 bytes
// erase one whole 64 KB sector, but only those 100 bytes are checked for 0xFF, written and
// compared.
int SPI_WriteAndCheckSectors(_MM32_REGISTER *pReg_X, uint32_t Address_UL, const uint8_t *pData_UB, uint32_t Count_UL,
                             int CheckOnly_i) {
  if (Address_UL % 0x10000 != 0)
    return 0;
  if (!CheckOnly_i) {
    uint32_t Sectors_UL = static_cast<uint32_t>((static_cast<uint64_t>(Count_UL) + 0xFFFF) / 0x10000);
    if (!SPI_SectorErase(pReg_X, Address_UL, Sectors_UL, 1, nullptr, nullptr) ||
        !SPI_CheckErasing(pReg_X, Address_UL, Count_UL, nullptr, nullptr) ||
        !SPI_Write(pReg_X, pData_UB, Address_UL, Count_UL, nullptr, nullptr))
      return 0;
  }
  return SPI_CheckWriting(pReg_X, pData_UB, Address_UL, Count_UL, nullptr, nullptr);
}
