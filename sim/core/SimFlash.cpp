// Flash models: the NOR flash request and the firmware PROM request of the
// first family, and the 16-bit parallel NOR flash behind the four flash
// registers (Intel/Sharp command set), all over the board's flash store.

#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "sim/core/SimBoardModels.h"
#include "sim/core/SimFirmware.h"

#include <cerrno>
#include "sim/core/SimBoardStore.h"

#include <cstring>

using namespace BoardProtocol_NS;
using namespace SimBoardStore_NS;
using namespace SkelDrvProtocol_NS;

namespace SimBoardModels_NS {

// The size and the marker word must both match before another field is used, so a request with a
// different layout gets DRV_STS_BAD_ARG instead of being misread.
int NorFlash(const char *pNamespace_c, uint32_t Device_UL, uint8_t *pRecord_UB) {
  NOR_FLASH_RECORD &Record_X = *reinterpret_cast<NOR_FLASH_RECORD *>(pRecord_UB);
  if (Record_X.Size_UL != sizeof(NOR_FLASH_RECORD) || Record_X.Last_UL != NOR_FLASH_LAST_WORD)
    return DRV_STS_BAD_ARG;
  CSimBoardStore Store_X(pNamespace_c, Device_UL);
  if (!Store_X.IsValid())
    return DRV_STS_NO_MEM;
  switch (Record_X.Operation_UL) {
  case NOR_FLASH_OP_WRITE:
    if (Record_X.NbBytes_UL > NOR_FLASH_DATA_BYTES)
      return DRV_STS_BAD_ARG;
    return Store_X.Program(SIM_REGION_FLASH_0, Record_X.Address_UL, Record_X.pData_UB, Record_X.NbBytes_UL)
               ? DRV_STS_SUCCESS
               : DRV_STS_BAD_ARG;
  case NOR_FLASH_OP_ERASE_SECTOR:
    return Store_X.Erase(SIM_REGION_FLASH_0, Record_X.Address_UL & ~(NOR_FLASH_SECTOR_BYTES - 1),
                         NOR_FLASH_SECTOR_BYTES)
               ? DRV_STS_SUCCESS
               : DRV_STS_BAD_ARG;
  case NOR_FLASH_OP_READ:
    if (Record_X.NbBytes_UL > NOR_FLASH_DATA_BYTES)
      return DRV_STS_BAD_ARG;
    return Store_X.Read(SIM_REGION_FLASH_0, Record_X.Address_UL, Record_X.pData_UB, Record_X.NbBytes_UL)
               ? DRV_STS_SUCCESS
               : DRV_STS_BAD_ARG;
  default:
    return DRV_STS_BAD_ARG;
  }
}

// Erase, write and end of update are refused until a start of update has set PromUpdating_UL;
// reads work at any time. The flag lives in the store's state because each call opens its own
// store object.
int FwProm(const char *pNamespace_c, uint32_t Device_UL, uint8_t *pRecord_UB, SimState_NS::SimDevice &Device_X) {
  FW_PROM_RECORD &Record_X = *reinterpret_cast<FW_PROM_RECORD *>(pRecord_UB);
  if (Record_X.Size_UL != sizeof(FW_PROM_RECORD))
    return DRV_STS_BAD_ARG;
  CSimBoardStore Store_X(pNamespace_c, Device_UL);
  if (!Store_X.IsValid())
    return DRV_STS_NO_MEM;
  // Addresses and counts are in 16-bit words and become bytes in 64 bits. In 32 bits a count of
  // 0x80000000 words would double to 0 and pass the size checks below.
  uint64_t Offset_ULL = static_cast<uint64_t>(Record_X.WordAddress_UL) * 2;
  uint64_t Bytes_ULL = static_cast<uint64_t>(Record_X.NbWords_UL) * 2;
  SimBoardState &State_X = Store_X.State();
  switch (Record_X.Operation_UL) {
  case FW_PROM_OP_READ:
    if (Bytes_ULL > FW_PROM_DATA_BYTES)
      return DRV_STS_BAD_ARG;
    return Store_X.Read(SIM_REGION_PROM, Offset_ULL, Record_X.pData_UB, Bytes_ULL) ? DRV_STS_SUCCESS
                                                                                   : DRV_STS_BAD_ARG;
  case FW_PROM_OP_START_OF_UPDATE:
    State_X.PromUpdating_UL = 1;
    SimFirmware_NS::PromUpdate(pNamespace_c, Device_UL, Record_X.WordAddress_UL, true);
    return DRV_STS_SUCCESS;
  case FW_PROM_OP_END_OF_UPDATE:
    if (!State_X.PromUpdating_UL)
      return DRV_STS_BAD_STATE;
    State_X.PromUpdating_UL = 0;
    SimFirmware_NS::PromUpdate(pNamespace_c, Device_UL, Record_X.WordAddress_UL, false);
    return DRV_STS_SUCCESS;
  case FW_PROM_OP_ERASE:
    if (!State_X.PromUpdating_UL)
      return DRV_STS_BAD_STATE;
    // One block is erased, whatever NbWords_UL says. The mask is widened before it is inverted, so
    // it keeps bit 32 of the offset, which word addresses from 0x80000000 up set.
    return Store_X.Erase(SIM_REGION_PROM, Offset_ULL & ~static_cast<uint64_t>(FW_PROM_ERASE_BLOCK_WORDS * 2 - 1),
                         FW_PROM_ERASE_BLOCK_WORDS * 2)
               ? DRV_STS_SUCCESS
               : DRV_STS_BAD_ARG;
  case FW_PROM_OP_WRITE:
    if (!State_X.PromUpdating_UL)
      return DRV_STS_BAD_STATE;
    if (Bytes_ULL > FW_PROM_DATA_BYTES)
      return DRV_STS_BAD_ARG;
    {
      // Fewer bytes than offered may be accepted. They are still programmed before -ENODEV is
      // returned, so with 64 offered and 40 accepted the first 40 reach the PROM.
      uint32_t Accepted_UL = SimFirmware_NS::AcceptUpgradeBytes(pNamespace_c, Device_UL, Device_X,
                                                                static_cast<uint32_t>(Bytes_ULL));
      if (!Store_X.Program(SIM_REGION_PROM, Offset_ULL, Record_X.pData_UB, Accepted_UL))
        return DRV_STS_BAD_ARG;
      return Accepted_UL == Bytes_ULL ? static_cast<int>(DRV_STS_SUCCESS) : -ENODEV;
    }
  default:
    return DRV_STS_BAD_ARG;
  }
}

// ---- The parallel flash behind the registers ------------------------------------------

namespace {

// Status bits the host polls. The two error bits are only ORed in by the commands, so they pile up
// until command 0x50 replaces the status with STATUS_READY.
constexpr uint16_t STATUS_READY = 0x80;
constexpr uint16_t STATUS_ERASE_ERROR = 0x20;
constexpr uint16_t STATUS_PROGRAM_ERROR = 0x10;
constexpr uint32_t BLOCK_BYTES = NOR_FLASH_BLOCK_WORDS * 2;
constexpr uint32_t FLASH_WORDS = static_cast<uint32_t>(SIM_REGION_BYTES[SIM_REGION_FLASH_0] / 2);
enum : uint32_t { MODE_ARRAY = 0, MODE_STATUS = 1, MODE_IDENTIFIER = 2 };
// The pending value is the code of the command whose next cycle is awaited, so it can also hold
// 0x60, 0x20 or 0xBC, which have no name here.
enum : uint32_t { PENDING_NONE = 0, PENDING_PROGRAM = 0x40, PENDING_BUFFER = 0xE8 };

// The modulo keeps the block number below 1024 and so the lock bitmap's word index below 32;
// higher addresses share the bits of the lower blocks. Block 37, for instance, is bit 5 of word 1,
// and a set bit means unlocked.
uint32_t Block(uint32_t WordAddress_UL) { return (WordAddress_UL / NOR_FLASH_BLOCK_WORDS) % 1024; }
bool IsUnlocked(const SimRegisterFlash &Flash_X, uint32_t WordAddress_UL) {
  uint32_t Block_UL = Block(WordAddress_UL);
  return (Flash_X.pUnlocked_UL[Block_UL / 32] >> (Block_UL % 32)) & 1;
}
void SetUnlocked(SimRegisterFlash &Flash_X, uint32_t WordAddress_UL, bool Unlocked_B) {
  uint32_t Block_UL = Block(WordAddress_UL);
  if (Unlocked_B)
    Flash_X.pUnlocked_UL[Block_UL / 32] |= 1u << (Block_UL % 32);
  else
    Flash_X.pUnlocked_UL[Block_UL / 32] &= ~(1u << (Block_UL % 32));
}

uint16_t ReadWord(CSimBoardStore &Store_X, uint32_t WordAddress_UL) {
  uint16_t Value_UW = 0xFFFF;
  Store_X.Read(SIM_REGION_FLASH_0, static_cast<uint64_t>(WordAddress_UL % FLASH_WORDS) * 2, &Value_UW, 2);
  return Value_UW;
}

void ProgramWord(CSimBoardStore &Store_X, SimRegisterFlash &Flash_X, uint32_t WordAddress_UL, uint16_t Value_UW) {
  // Tested per word, so a buffered program that crosses into a locked block loses just the words
  // there.
  if (!IsUnlocked(Flash_X, WordAddress_UL)) {
    Flash_X.Status_UL |= STATUS_PROGRAM_ERROR;
    return;
  }
  Store_X.Program(SIM_REGION_FLASH_0, static_cast<uint64_t>(WordAddress_UL % FLASH_WORDS) * 2, &Value_UW, 2);
}

// One bus write cycle of the flash: a command, or the data a command awaits.
void BusWrite(CSimBoardStore &Store_X, uint32_t Device_UL, SimRegisterFlash &Flash_X, uint32_t WordAddress_UL,
              uint16_t Value_UW, bool Data_B) {
  (void)Device_UL;
  // The cycle after 0x40 is data whatever its value: 0xFF here is programmed and does not switch
  // back to array reads, so this test must come before commands are decoded.
  if (Flash_X.Pending_UL == PENDING_PROGRAM) {
    Flash_X.Pending_UL = PENDING_NONE;
    ProgramWord(Store_X, Flash_X, WordAddress_UL, Value_UW);
    Flash_X.Status_UL |= STATUS_READY;
    Flash_X.Mode_UL = MODE_STATUS;
    return;
  }
  if (Flash_X.Pending_UL == PENDING_BUFFER && Data_B) {
    // 0xFFFFFFFF means the word count has not arrived yet. The first data cycle carries the count
    // less one in its low byte, so 0x1F announces 32 words and 0xFF the maximum of 256.
    if (Flash_X.BufferCount_UL == 0xFFFFFFFF) {
      Flash_X.BufferCount_UL = (Value_UW & 0xFF) + 1u;
      Flash_X.BufferNext_UL = 0;
      return;
    }
    if (Flash_X.BufferNext_UL < Flash_X.BufferCount_UL) {
      Flash_X.pBuffer_UW[Flash_X.BufferNext_UL] = Value_UW;
      Flash_X.pBufferAddress_UL[Flash_X.BufferNext_UL] = WordAddress_UL;
      Flash_X.BufferNext_UL++;
      return;
    }
  }
  // Data_B tells the confirm command 0xD0 from a data word of the same value. Another command in
  // place of the confirm falls through, drops the buffer and is decoded as a new command.
  if (Flash_X.Pending_UL == PENDING_BUFFER && !Data_B && Value_UW == 0xD0) {
    for (uint32_t Index_UL = 0; Index_UL < Flash_X.BufferNext_UL; Index_UL++)
      ProgramWord(Store_X, Flash_X, Flash_X.pBufferAddress_UL[Index_UL], Flash_X.pBuffer_UW[Index_UL]);
    Flash_X.Pending_UL = PENDING_NONE;
    Flash_X.Status_UL |= STATUS_READY;
    Flash_X.Mode_UL = MODE_STATUS;
    return;
  }
  uint32_t First_UL = Flash_X.Pending_UL;
  Flash_X.Pending_UL = PENDING_NONE;
  // Second cycle of lock setup (0x60), block erase (0x20) or blank check (0xBC). Status mode and
  // the ready bit are set first because the outcomes below share them, except that 0x60 followed
  // by 0x03 goes back to array reads.
  if (First_UL == 0x60 || First_UL == 0x20 || First_UL == 0xBC) {
    uint32_t BlockStart_UL = WordAddress_UL & ~(NOR_FLASH_BLOCK_WORDS - 1);
    Flash_X.Mode_UL = MODE_STATUS;
    Flash_X.Status_UL |= STATUS_READY;
    if (First_UL == 0x60 && Value_UW == 0xD0)
      SetUnlocked(Flash_X, WordAddress_UL, true);
    else if (First_UL == 0x60 && Value_UW == 0x01)
      SetUnlocked(Flash_X, WordAddress_UL, false);
    else if (First_UL == 0x60 && Value_UW == 0x03)
      Flash_X.Mode_UL = MODE_ARRAY; // read configuration: nothing to model
    else if (First_UL == 0x20 && Value_UW == 0xD0) {
      if (IsUnlocked(Flash_X, WordAddress_UL))
        Store_X.Erase(SIM_REGION_FLASH_0, static_cast<uint64_t>(BlockStart_UL % FLASH_WORDS) * 2, BLOCK_BYTES);
      else
        Flash_X.Status_UL |= STATUS_ERASE_ERROR;
    } else if (First_UL == 0xBC && Value_UW == 0xD0) {
      for (uint32_t Word_UL = 0; Word_UL < NOR_FLASH_BLOCK_WORDS; Word_UL++)
        if (ReadWord(Store_X, BlockStart_UL + Word_UL) != 0xFFFF) {
          Flash_X.Status_UL |= STATUS_ERASE_ERROR;
          break;
        }
    } else {
      // Setting both error bits marks a bad command sequence; with ready the status then reads
      // 0xB0.
      Flash_X.Status_UL |= STATUS_ERASE_ERROR | STATUS_PROGRAM_ERROR;
    }
    return;
  }
  switch (Value_UW) {
  case 0x60:
  case 0x20:
  case 0xBC:
  case PENDING_PROGRAM:
    Flash_X.Pending_UL = Value_UW;
    return;
  case PENDING_BUFFER:
    Flash_X.Pending_UL = PENDING_BUFFER;
    Flash_X.BufferCount_UL = 0xFFFFFFFF;
    Flash_X.Status_UL |= STATUS_READY;
    Flash_X.Mode_UL = MODE_STATUS;
    return;
  case 0x50:
    Flash_X.Status_UL = STATUS_READY;
    return;
  case 0x70:
    Flash_X.Mode_UL = MODE_STATUS;
    return;
  case 0x90:
    Flash_X.Mode_UL = MODE_IDENTIFIER;
    return;
  case 0xFF:
  default:
    Flash_X.Mode_UL = MODE_ARRAY;
    return;
  }
}

uint16_t BusRead(CSimBoardStore &Store_X, uint32_t Device_UL, const SimRegisterFlash &Flash_X) {
  // A poll read cycle shows the status without changing the mode. Ready is ORed in because
  // BusWrite finishes its work before it returns, so the chip is never seen busy.
  if (Flash_X.ReadPoll_UL || Flash_X.Mode_UL == MODE_STATUS)
    return static_cast<uint16_t>(Flash_X.Status_UL | STATUS_READY);
  // Device 3 would read 0x5A81, 0x5A82, 0x5A83 and 0x0003 at 0x81 to 0x84, so the last word tells
  // boards apart.
  if (Flash_X.Mode_UL == MODE_IDENTIFIER) {
    // The protection register holds the board's serial number from 0x81.
    if (Flash_X.Address_UL >= 0x81 && Flash_X.Address_UL <= 0x84)
      return static_cast<uint16_t>(Flash_X.Address_UL == 0x84 ? Device_UL : 0x5A00 + Flash_X.Address_UL);
    return Flash_X.Address_UL == 0 ? 0x0089 : 0x8960;
  }
  return ReadWord(Store_X, Flash_X.Address_UL);
}

} // namespace

// The flash registers and the ARM serial port live on the first family only.
int ArmUartRegister(CSimBoardStore &Store_X, SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS_PARAM *pParam_X,
                    const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X);

namespace {

// The serial flash behind one register. A write with bit 0 set clocks the
// byte of bits 8-15 in while the chip is selected; a write with bit 0 clear
// deselects it, which ends the command (a page program or an erase then
// keeps the flash busy for two status reads). A read gives the byte clocked
// out in bits 0-7, with bit 8 set on the first read after each byte (the
// transfer still running). Commands: 0x06 and 0x04 write enable and disable,
// 0x05 status (bit 0 busy, bit 1 write enabled), 0x03 read, 0x02 page program
// (wrapping within its 256-byte page, as the device does), 0x20 and 0xD8
// erase of the 4 KB or 64 KB sector, each with a 24-bit address.
constexpr uint32_t SPI_SELECT = 0x1, SPI_BUSY = 0x100, SPI_BUSY_POLLS = 2;

// Page program data is already in the store by now; what is left is to run an erase, drop write
// enable and start the busy period. Four bytes are the command and its full address, so a command
// cut short does nothing and leaves write enable set.
void SpiEndCommand(CSimBoardStore &Store_X, SimSpiFlash &Spi_X) {
  const bool Addressed_B = Spi_X.Bytes_UL >= 4;
  if (Spi_X.Bytes_UL > 0 && Spi_X.WriteEnabled_UL && Addressed_B &&
      (Spi_X.Command_UL == 0x20 || Spi_X.Command_UL == 0xD8)) {
    const uint32_t Size_UL = Spi_X.Command_UL == 0xD8 ? 0x10000 : 0x1000;
    Store_X.Erase(SIM_REGION_SPI_FLASH, (Spi_X.Address_UL & ~(Size_UL - 1)) % SIM_REGION_BYTES[SIM_REGION_SPI_FLASH],
                  Size_UL);
  }
  if (Spi_X.Bytes_UL > 0 && Spi_X.WriteEnabled_UL && Addressed_B &&
      (Spi_X.Command_UL == 0x02 || Spi_X.Command_UL == 0x20 || Spi_X.Command_UL == 0xD8)) {
    // Write enable falls as busy begins, and SpiByteIn ignores 0x06 while busy, so the two are
    // never set together. That is why no busy test is needed above.
    Spi_X.WriteEnabled_UL = 0;
    Spi_X.BusyPolls_UL = SPI_BUSY_POLLS;
  }
  Spi_X.Bytes_UL = 0;
}

void SpiByteIn(CSimBoardStore &Store_X, SimSpiFlash &Spi_X, uint8_t Byte_UB) {
  // Position within the command: 0 is the command byte, 1 to 3 the address, high byte first, then
  // data. The status command is tested before the address because its answers start at position 1.
  const uint32_t Index_UL = Spi_X.Bytes_UL++;
  uint8_t Out_UB = 0xFF;
  if (Index_UL == 0) {
    Spi_X.Command_UL = Byte_UB;
    Spi_X.Address_UL = 0;
    if (Spi_X.BusyPolls_UL == 0 && Byte_UB == 0x06)
      Spi_X.WriteEnabled_UL = 1;
    else if (Spi_X.BusyPolls_UL == 0 && Byte_UB == 0x04)
      Spi_X.WriteEnabled_UL = 0;
  } else if (Spi_X.Command_UL == 0x05) {
    // Each status byte uses up one busy poll after reporting it. After a page program the host
    // thus sees 0x01, 0x01 and then 0x00.
    Out_UB = static_cast<uint8_t>((Spi_X.BusyPolls_UL != 0 ? 1 : 0) | (Spi_X.WriteEnabled_UL ? 2 : 0));
    if (Spi_X.BusyPolls_UL != 0)
      Spi_X.BusyPolls_UL--;
  } else if (Index_UL <= 3) {
    Spi_X.Address_UL = (Spi_X.Address_UL << 8) | Byte_UB;
  } else if (Spi_X.BusyPolls_UL == 0) {
    // The wrap is applied per byte, so a long read runs on from the end of the region to its
    // start. While the chip is busy this branch is skipped and the host gets 0xFF.
    const uint64_t Offset_ULL = Spi_X.Address_UL % SIM_REGION_BYTES[SIM_REGION_SPI_FLASH];
    if (Spi_X.Command_UL == 0x03) {
      Store_X.Read(SIM_REGION_SPI_FLASH, Offset_ULL, &Out_UB, 1);
      Spi_X.Address_UL++;
    } else if (Spi_X.Command_UL == 0x02 && Spi_X.WriteEnabled_UL) {
      Store_X.Program(SIM_REGION_SPI_FLASH, Offset_ULL, &Byte_UB, 1);
      // Just the low eight bits advance, so a byte programmed at 0x12FF is followed by one at
      // 0x1200.
      Spi_X.Address_UL = (Spi_X.Address_UL & ~0xFFu) | ((Spi_X.Address_UL + 1) & 0xFFu);
    }
  }
  Spi_X.Received_UL = Out_UB;
  Spi_X.TransferReads_UL = 1;
}

// Value 0x0501 clocks in byte 0x05, and a value of 0 ends the command. With 0x02 received, the
// first read gives 0x102 and later ones 0x002, until another byte is clocked in.
int SpiFlashRegister(CSimBoardStore &Store_X, IOCTL_REGISTER_ACCESS_PARAM *pParam_X) {
  SimSpiFlash &Spi_X = Store_X.State().Spi_X;
  if (pParam_X->Operation_UL == REGISTER_ACCESS_SET) {
    if ((pParam_X->Value_UL & SPI_SELECT) == 0)
      SpiEndCommand(Store_X, Spi_X);
    else
      SpiByteIn(Store_X, Spi_X, static_cast<uint8_t>(pParam_X->Value_UL >> 8));
    return DRV_STS_SUCCESS;
  }
  if (pParam_X->Operation_UL != REGISTER_ACCESS_GET)
    return DRV_STS_BAD_ARG;
  pParam_X->Value_UL = Spi_X.Received_UL | (Spi_X.TransferReads_UL != 0 ? SPI_BUSY : 0);
  if (Spi_X.TransferReads_UL != 0)
    Spi_X.TransferReads_UL--;
  return DRV_STS_SUCCESS;
}

} // namespace

// Returns true when the access belongs to one of the chips modelled here, even if it failed; the
// outcome is then in pResult_i. On false pResult_i is untouched and the caller has to deal with
// the access.
bool BoardRegister(const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X,
                   IOCTL_REGISTER_ACCESS_PARAM *pParam_X, int *pResult_i) {
  // A zero SpiFlashRegister_UL means there is no such chip, so an access to offset 0 cannot match
  // by accident.
  if (Device_X.SpiFlashRegister_UL != 0 && pParam_X->Bar_UL == 1 && pParam_X->Offset_UL == Device_X.SpiFlashRegister_UL) {
    CSimBoardStore Store_X(pNamespace_c, Device_UL);
    *pResult_i = Store_X.IsValid() ? SpiFlashRegister(Store_X, pParam_X) : static_cast<int>(DRV_STS_NO_MEM);
    return true;
  }
  if (std::strncmp(Device_X.pDriverName_c, "kavra-quarl", 11) != 0 || pParam_X->Bar_UL != NOR_FLASH_REG_BAR)
    return false;
  uint32_t Offset_UL = pParam_X->Offset_UL;
  bool Flash_B = Offset_UL >= NOR_FLASH_REG_CONTROL && Offset_UL <= NOR_FLASH_REG_STATUS && Offset_UL % 4 == 0;
  bool Uart_B = Offset_UL == ARM_UART_REG_STATUS || Offset_UL == ARM_UART_REG_DATA;
  if (!Flash_B && !Uart_B)
    return false;
  CSimBoardStore Store_X(pNamespace_c, Device_UL);
  if (!Store_X.IsValid()) {
    *pResult_i = DRV_STS_NO_MEM;
    return true;
  }
  if (Uart_B) {
    *pResult_i = ArmUartRegister(Store_X, pParam_X, pNamespace_c, Device_UL, Device_X);
    return true;
  }
  SimRegisterFlash &Flash_X = Store_X.State().RegisterFlash_X;
  bool Write_B = pParam_X->Operation_UL == REGISTER_ACCESS_SET;
  if (pParam_X->Operation_UL != REGISTER_ACCESS_GET && !Write_B) {
    *pResult_i = DRV_STS_BAD_ARG;
    return true;
  }
  *pResult_i = DRV_STS_SUCCESS;
  switch (Offset_UL) {
  case NOR_FLASH_REG_CONTROL:
    if (!Write_B)
      return true;
    // Bits 16-19 choose the cycle, bits 0-15 carry the data. A write cycle is merely latched; the
    // chip sees it at the end cycle, with the address register's value at that moment.
    switch ((pParam_X->Value_UL >> 16) & 0xF) {
    case NOR_FLASH_CYCLE_WRITE:
      Flash_X.Latch_UL = pParam_X->Value_UL & 0xFFFF;
      Flash_X.LatchData_UL = (pParam_X->Value_UL & NOR_FLASH_CTRL_DATA) != 0;
      Flash_X.LatchValid_UL = 1;
      break;
    case NOR_FLASH_CYCLE_END:
      // An end cycle may also close a read cycle, hence the test. Clearing the latch keeps a
      // second end from repeating the command.
      if (Flash_X.LatchValid_UL)
        BusWrite(Store_X, Device_UL, Flash_X, Flash_X.Address_UL, static_cast<uint16_t>(Flash_X.Latch_UL),
                 Flash_X.LatchData_UL != 0);
      Flash_X.LatchValid_UL = 0;
      Flash_X.ReadPoll_UL = 0;
      break;
    case NOR_FLASH_CYCLE_READ:
      Flash_X.ReadPoll_UL = (pParam_X->Value_UL & NOR_FLASH_CTRL_POLL) != 0;
      break;
    default:
      break;
    }
    return true;
  case NOR_FLASH_REG_ADDRESS:
    if (Write_B)
      Flash_X.Address_UL = pParam_X->Value_UL;
    else
      pParam_X->Value_UL = Flash_X.Address_UL;
    return true;
  case NOR_FLASH_REG_DATA:
    if (!Write_B)
      pParam_X->Value_UL = BusRead(Store_X, Device_UL, Flash_X);
    return true;
  default:
    // The status register: cycles settle at once.
    pParam_X->Value_UL = 0;
    return true;
  }
}

} // namespace SimBoardModels_NS
