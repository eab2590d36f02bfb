// The board mailbox and the system controller behind it.

#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "sim/core/SimBoardModels.h"
#include "sim/core/SimBufferQueue.h"
#include "sim/core/SimBoardStore.h"
#include "sim/core/SimFirmware.h"

#include <cstring>
#include <vector>

using namespace BoardProtocol_NS;
using namespace SimBoardStore_NS;
using namespace SkelDrvProtocol_NS;

namespace SimBoardModels_NS {

namespace {

// Progress added per status read when StepPerPoll_UL is 0, in the units of
// SCP_FW_DMA_PROGRESS_DONE.
constexpr uint32_t DEFAULT_STEP_PER_POLL = 250;
constexpr uint32_t UNKNOWN_COMMAND_STATUS = 0xFFFFFFFF;

// Any index other than 0 selects flash 1, so the flash commands compare the index with
// SCP_FLASH_COUNT before they come here.
SIM_REGION FlashRegion(uint32_t FlashIdx_UL) { return FlashIdx_UL == 0 ? SIM_REGION_FLASH_0 : SIM_REGION_FLASH_1; }

// The serial number of a device: two 64-bit halves, low word first.
void SerialNumber(uint32_t Device_UL, uint32_t *pWords_UL) {
  // Only the low word of each half carries the device: device 2 gives 0x53000002, 0xA5A5,
  // 0x5A000002, 0x5A5A.
  pWords_UL[0] = 0x53000000 | Device_UL;
  pWords_UL[1] = 0x0000A5A5;
  pWords_UL[2] = 0x5A000000 | Device_UL;
  pWords_UL[3] = 0x00005A5A;
}

// Writes the image in board memory to the flash zone, as the controller does
// when its upgrade completes.
// The device that is written, for the power-cut accounting.
struct CUpgradeTarget {
  const char *pNamespace_c;
  uint32_t Device_UL;
  // When null, ApplyUpgrade skips the accounting and takes every chunk whole.
  SimState_NS::SimDevice *pDevice_X;
};

uint32_t ApplyUpgrade(CSimBoardStore &Store_X, SimFwUpgrade &Upgrade_X, const CUpgradeTarget &Target_X) {
  uint32_t Size_UL = Upgrade_X.Size_UL;
  SIM_REGION Region_E = FlashRegion(Upgrade_X.FlashIdx_UL);
  uint64_t Start_ULL = Upgrade_X.ZoneStart_UL;
  // Erasing works on whole sectors, so the start is rounded down and the end up. If sectors were
  // 0x10000 bytes, 0x100 bytes at 0x12000 would erase 0x10000 to 0x1FFFF, including data around
  // the image. The masks need a power-of-two sector size, and the 64-bit sums cannot wrap.
  uint64_t First_ULL = Start_ULL & ~static_cast<uint64_t>(SCP_FLASH_SECTOR_BYTES - 1);
  uint64_t End_ULL = (Start_ULL + Size_UL + SCP_FLASH_SECTOR_BYTES - 1) & ~static_cast<uint64_t>(SCP_FLASH_SECTOR_BYTES - 1);
  if (!Store_X.Erase(Region_E, First_ULL, End_ULL - First_ULL))
    return SCP_FW_DMA_STATUS_FLASH_ADDRESS_OUT_OF_RANGE;
  uint8_t pChunk_UB[4096];
  for (uint32_t Offset_UL = 0; Offset_UL < Size_UL; Offset_UL += sizeof(pChunk_UB)) {
    // The last chunk may be short: 10000 bytes go as 4096, 4096 and 1808.
    uint32_t Bytes_UL = Size_UL - Offset_UL < sizeof(pChunk_UB) ? Size_UL - Offset_UL : sizeof(pChunk_UB);
    const uint32_t Accepted_UL =
        Target_X.pDevice_X != nullptr
            ? SimFirmware_NS::AcceptUpgradeBytes(Target_X.pNamespace_c, Target_X.Device_UL, *Target_X.pDevice_X, Bytes_UL)
            : Bytes_UL;
    // The accepted part of a chunk is programmed before the shortfall is tested, so an interrupted
    // zone ends at the last accepted byte and not at a chunk boundary.
    if (!Store_X.Read(SIM_REGION_BOARD_MEMORY, Upgrade_X.BoardAddress_UL - SIM_BOARD_MEMORY_BASE + Offset_UL,
                      pChunk_UB, Accepted_UL) ||
        !Store_X.Program(Region_E, Start_ULL + Offset_UL, pChunk_UB, Accepted_UL))
      return SCP_FW_DMA_STATUS_WRITE_ERROR;
    if (Accepted_UL < Bytes_UL) {
      // The power went: the zone keeps what was written before.
      Upgrade_X.ZoneIncomplete_UL = 1;
      return SCP_FW_DMA_STATUS_WRITE_ERROR;
    }
  }
  Upgrade_X.ZoneIncomplete_UL = 0;
  return SCP_FW_DMA_STATUS_SUCCESS;
}

// The address is compared with the base first, so the subtraction cannot wrap. The checksum is
// returned even when the range is bad, and then says nothing about the image; callers must look at
// *pInRange_B.
uint32_t BoardMemoryChecksum(CSimBoardStore &Store_X, uint32_t Address_UL, uint32_t Size_UL, bool *pInRange_B) {
  std::vector<uint8_t> Image_X(Size_UL);
  *pInRange_B = Address_UL >= SIM_BOARD_MEMORY_BASE &&
                Store_X.Read(SIM_REGION_BOARD_MEMORY, Address_UL - SIM_BOARD_MEMORY_BASE, Image_X.data(), Size_UL);
  return ScpImageChecksum(Image_X.data(), Size_UL);
}

// Records the request and checks the image in board memory at once, but leaves the flash alone
// until AdvanceUpgrade reaches the end. StepPerPoll_UL, StallAt_UL and FinalStatus_UL are not
// reset, so values set beforehand shape this upgrade.
void StartUpgrade(CSimBoardStore &Store_X, const uint32_t *pIn_UL) {
  SimFwUpgrade &Upgrade_X = Store_X.State().Upgrade_X;
  Upgrade_X.Running_UL = 1;
  // Bits 4 to 7 hold the flash index: a low byte of 0x1F gives 1.
  Upgrade_X.FlashIdx_UL = (pIn_UL[0] >> 4) & 0xF;
  Upgrade_X.BoardAddress_UL = pIn_UL[1];
  Upgrade_X.Size_UL = pIn_UL[2];
  Upgrade_X.Checksum_UL = pIn_UL[3];
  Upgrade_X.ZoneStart_UL = pIn_UL[4];
  Upgrade_X.Polls_UL = 0;
  Upgrade_X.Progress_UL = 0;
  Upgrade_X.Status_UL = SCP_FW_DMA_STATUS_PROCESS_RUNNING;
  Upgrade_X.State_UL = SCP_FW_DMA_STATE_DDR_CHECKSUM_CHECK;
  bool InRange_B = false;
  uint32_t Checksum_UL = BoardMemoryChecksum(Store_X, Upgrade_X.BoardAddress_UL, Upgrade_X.Size_UL, &InRange_B);
  if (!InRange_B || Checksum_UL != Upgrade_X.Checksum_UL) {
    // The controller stops at its first check.
    Upgrade_X.Running_UL = 0;
    // Progress must not stay 0 here: the status command takes a stopped upgrade with progress 0
    // for idle and would report success instead of this error.
    Upgrade_X.Progress_UL = SCP_FW_DMA_PROGRESS_DONE;
    Upgrade_X.Status_UL = InRange_B ? SCP_FW_DMA_STATUS_CHECKSUM_DDR_ERROR : SCP_FW_DMA_STATUS_FLASH_ADDRESS_OUT_OF_RANGE;
    Upgrade_X.State_UL = SCP_FW_DMA_STATE_IDLE;
  }
}

// One status read is one poll period of the controller's work.
void AdvanceUpgrade(CSimBoardStore &Store_X, const CUpgradeTarget &Target_X) {
  SimFwUpgrade &Upgrade_X = Store_X.State().Upgrade_X;
  if (!Upgrade_X.Running_UL)
    return;
  Upgrade_X.Polls_UL++;
  uint32_t Step_UL = Upgrade_X.StepPerPoll_UL != 0 ? Upgrade_X.StepPerPoll_UL : DEFAULT_STEP_PER_POLL;
  // With a step of 250 and a stall point of 600, the reads give 250, 500, 600 and then 600 again.
  // A stall point below SCP_FW_DMA_PROGRESS_DONE thus holds the upgrade there, still running.
  uint32_t Next_UL = Upgrade_X.Progress_UL + Step_UL;
  if (Upgrade_X.StallAt_UL != 0 && Next_UL >= Upgrade_X.StallAt_UL)
    Next_UL = Upgrade_X.StallAt_UL;
  if (Next_UL >= SCP_FW_DMA_PROGRESS_DONE) {
    // The erase and all programming happen within this one poll; until then the flash keeps its
    // former content.
    uint32_t Status_UL = ApplyUpgrade(Store_X, Upgrade_X, Target_X);
    Upgrade_X.Running_UL = 0;
    Upgrade_X.Progress_UL = SCP_FW_DMA_PROGRESS_DONE;
    // An actual write error takes precedence. Otherwise FinalStatus_UL is reported, so a failure
    // set there appears even though the zone was fully written.
    Upgrade_X.Status_UL = Status_UL != SCP_FW_DMA_STATUS_SUCCESS ? Status_UL : Upgrade_X.FinalStatus_UL;
    Upgrade_X.State_UL = SCP_FW_DMA_STATE_IDLE;
    return;
  }
  Upgrade_X.Progress_UL = Next_UL;
  // Next_UL is below SCP_FW_DMA_PROGRESS_DONE here, so the quotient runs from 0 to 3, one state
  // per quarter of the progress; exactly half way adds 2.
  Upgrade_X.State_UL = SCP_FW_DMA_STATE_ERASE_FLASH + Next_UL * 4 / SCP_FW_DMA_PROGRESS_DONE;
}

// Answers one command: the driver status; the status word and the output
// words go into the record.
int Command(CSimBoardStore &Store_X, uint32_t Device_UL, MAILBOX_RECORD &Record_X, const CUpgradeTarget &Target_X) {
  SimBoardState &State_X = Store_X.State();
  const uint32_t Cmd_UL = Record_X.AddressOrCmd_UL;
  const uint32_t NbIn_UL = Record_X.ValueOrNbIn_UL;
  uint32_t pIn_UL[MAILBOX_DATA_WORDS];
  // Input and output share pData_UL, so the input must be copied before the output is cleared. The
  // whole array is copied whatever NbIn_UL says; words past that count are just what the caller
  // left there, which is why commands test Needs().
  std::memcpy(pIn_UL, Record_X.pData_UL, sizeof(pIn_UL));
  uint32_t *pOut_UL = Record_X.pData_UL;
  std::memset(pOut_UL, 0, sizeof(Record_X.pData_UL));
  // The command word becomes the status word. It stays 0 for each known command, including those
  // that fail with a driver status, and only the default case changes it.
  Record_X.AddressOrCmd_UL = 0;
  auto Needs = [&](uint32_t Words_UL) { return NbIn_UL >= Words_UL; };
  switch (Cmd_UL) {
  case SCP_CMD_GET_VERSION: {
    uint32_t pSerial_UL[4];
    SerialNumber(Device_UL, pSerial_UL);
    pOut_UL[0] = State_X.MicrocodeVersion_UL;
    pOut_UL[2] = pSerial_UL[0];
    pOut_UL[3] = pSerial_UL[1];
    pOut_UL[5] = pSerial_UL[2];
    pOut_UL[6] = pSerial_UL[3];
    return DRV_STS_SUCCESS;
  }
  case SCP_CMD_FLASH_READ:
    if (!Needs(3) || pIn_UL[0] >= SCP_FLASH_COUNT || pIn_UL[2] > SCP_FLASH_CHUNK_WORDS)
      return DRV_STS_BAD_ARG;
    // The answer repeats flash index, address and word count, so the data starts at word 3.
    std::memcpy(pOut_UL, pIn_UL, 3 * 4);
    return Store_X.Read(FlashRegion(pIn_UL[0]), pIn_UL[1], pOut_UL + 3, pIn_UL[2] * 4) ? DRV_STS_SUCCESS
                                                                                        : DRV_STS_IO_ERROR;
  case SCP_CMD_FLASH_WRITE:
    // The data words must have been supplied too: a count of 4 needs 7 input words. The chunk
    // limit is tested first, which keeps the sum from wrapping.
    if (!Needs(3) || pIn_UL[0] >= SCP_FLASH_COUNT || pIn_UL[2] > SCP_FLASH_CHUNK_WORDS || NbIn_UL < 3 + pIn_UL[2])
      return DRV_STS_BAD_ARG;
    return Store_X.Program(FlashRegion(pIn_UL[0]), pIn_UL[1], pIn_UL + 3, pIn_UL[2] * 4) ? DRV_STS_SUCCESS
                                                                                           : DRV_STS_IO_ERROR;
  case SCP_CMD_FLASH_ERASE_SECTOR:
    if (!Needs(2) || pIn_UL[0] >= SCP_FLASH_COUNT)
      return DRV_STS_BAD_ARG;
    // An address anywhere inside a sector erases that whole sector.
    return Store_X.Erase(FlashRegion(pIn_UL[0]), pIn_UL[1] & ~(SCP_FLASH_SECTOR_BYTES - 1), SCP_FLASH_SECTOR_BYTES)
               ? DRV_STS_SUCCESS
               : DRV_STS_IO_ERROR;
  case SCP_CMD_EEPROM_READ: {
    // EEPROM lengths are in bytes, unlike the flash commands, whose counts are words multiplied by
    // 4.
    if (!Needs(2) || pIn_UL[1] > EEPROM_CHUNK_BYTES)
      return DRV_STS_BAD_ARG;
    pOut_UL[1] = pIn_UL[1];
    uint8_t pBytes_UB[EEPROM_CHUNK_BYTES];
    if (!Store_X.Read(SIM_REGION_EEPROM, pIn_UL[0], pBytes_UB, pIn_UL[1]))
      return DRV_STS_IO_ERROR;
    std::memcpy(pOut_UL + 2, pBytes_UB, pIn_UL[1]);
    return DRV_STS_SUCCESS;
  }
  case SCP_CMD_EEPROM_WRITE:
    // The full input block is required however few bytes are to be stored.
    if (!Needs(EEPROM_WRITE_IN_WORDS) || pIn_UL[1] > EEPROM_CHUNK_BYTES)
      return DRV_STS_BAD_ARG;
    return Store_X.Store(SIM_REGION_EEPROM, pIn_UL[0], pIn_UL + 2, pIn_UL[1]) ? DRV_STS_SUCCESS : DRV_STS_IO_ERROR;
  case SCP_CMD_DMA_SET_FW_UPGRADE_BUFFER_CONFIG:
    // The mask leaves bits 4 to 11 out of the tag comparison, because the flash index that
    // StartUpgrade extracts lies among them.
    if (!Needs(SCP_FW_DMA_CONFIG_WORDS) || (pIn_UL[0] & 0xFFFFF00Fu) != (SCP_FW_DMA_CONFIG_TAG & 0xFFFFF00Fu))
      return DRV_STS_BAD_ARG;
    StartUpgrade(Store_X, pIn_UL);
    return DRV_STS_SUCCESS;
  case SCP_CMD_DMA_GET_FW_UPGRADE_STATUS: {
    // The upgrade moves on before the answer is filled, so the read that completes it already
    // reports the final status.
    AdvanceUpgrade(Store_X, Target_X);
    const SimFwUpgrade &Upgrade_X = State_X.Upgrade_X;
    bool Idle_B = !Upgrade_X.Running_UL && Upgrade_X.Progress_UL == 0;
    pOut_UL[0] = Idle_B ? SCP_FW_DMA_STATUS_SUCCESS : Upgrade_X.Status_UL;
    pOut_UL[1] = Idle_B ? SCP_FW_DMA_STATE_IDLE : Upgrade_X.State_UL;
    pOut_UL[2] = Upgrade_X.Progress_UL;
    return DRV_STS_SUCCESS;
  }
  case SCP_CMD_TEST_WRITE_MAILBOX:
    if (!Needs(33))
      return DRV_STS_BAD_ARG;
    // Word 0 is not part of the stored pattern; the read command likewise returns it from word 1
    // on.
    std::memcpy(State_X.pTestMailbox_UL, pIn_UL + 1, sizeof(State_X.pTestMailbox_UL));
    return DRV_STS_SUCCESS;
  case SCP_CMD_TEST_READ_MAILBOX:
    std::memcpy(pOut_UL + 1, State_X.pTestMailbox_UL, sizeof(State_X.pTestMailbox_UL));
    return DRV_STS_SUCCESS;
  case SCP_CMD_SDI_RX_GET_LINK_STATUS:
  case SCP_CMD_SDI_RX_GET_CHANNEL_STATUS: {
    // A counting pattern per channel, so each field's source byte shows.
    uint8_t *pBytes_UB = reinterpret_cast<uint8_t *>(pOut_UL);
    uint32_t Words_UL = Cmd_UL == SCP_CMD_SDI_RX_GET_LINK_STATUS ? SCP_SDI_LINK_STATUS_WORDS : SCP_SDI_CHANNEL_STATUS_WORDS;
    // Channel 1 starts at 0x40, so its byte 5 is 0x45. Only the low two bits of the channel count,
    // and values wrap after 0xFF.
    for (uint32_t Index_UL = 0; Index_UL < Words_UL * 4; Index_UL++)
      pBytes_UB[Index_UL] = static_cast<uint8_t>(Index_UL + 0x40 * (pIn_UL[0] & 3));
    return DRV_STS_SUCCESS;
  }
  case SCP_CMD_SDI_GENLOCK_ENABLE:
    // The second word is a flag of the command; the genlock runs either way.
    State_X.GenlockEnabled_UL = 1;
    // The genlock model compares this word with the reference's ChipFormat_UL when it decides on
    // the lock.
    State_X.GenlockFormat_UL = pIn_UL[0];
    return DRV_STS_SUCCESS;
  case SCP_CMD_SDI_GENLOCK_DISABLE:
    State_X.GenlockEnabled_UL = 0;
    return DRV_STS_SUCCESS;
  case SCP_CMD_SDI_GET_INPUT_FORMAT:
    pOut_UL[0] = State_X.InputFormat_UL;
    return DRV_STS_SUCCESS;
  case SCP_CMD_SDI_SET_VCXO_VOLTAGE:
    State_X.VcxoVoltage_UL = pIn_UL[0];
    return DRV_STS_SUCCESS;
  case SCP_CMD_SDI_GENLOCK_GET_USER_CONFIG:
    std::memcpy(pOut_UL, State_X.pGenlockUserConfig_UL, sizeof(State_X.pGenlockUserConfig_UL));
    return DRV_STS_SUCCESS;
  case SCP_CMD_SDI_GENLOCK_SET_USER_CONFIG:
    // The genlock model reads word 0 as the source identifier and word 1 as the controller's
    // format code.
    std::memcpy(State_X.pGenlockUserConfig_UL, pIn_UL, sizeof(State_X.pGenlockUserConfig_UL));
    return DRV_STS_SUCCESS;
  case SCP_CMD_SDI_GET_ACTIVE_LOOPBACK:
    pOut_UL[0] = State_X.Loopback_UL;
    return DRV_STS_SUCCESS;
  case SCP_CMD_SDI_SET_ACTIVE_LOOPBACK:
    State_X.Loopback_UL = pIn_UL[0];
    return DRV_STS_SUCCESS;
  default:
    Record_X.AddressOrCmd_UL = UNKNOWN_COMMAND_STATUS;
    return DRV_STS_NOT_IMPLEMENTED_YET;
  }
}

} // namespace

int Mailbox(const char *pNamespace_c, uint32_t Device_UL, uint8_t *pRecord_UB, const char *pDriverName_c,
            SimState_NS::SimDevice *pDevice_X) {
  MAILBOX_RECORD &Record_X = *reinterpret_cast<MAILBOX_RECORD *>(pRecord_UB);
  // The record is read and answered in place, so its declared size has to match the structure
  // before any other field is used.
  if (Record_X.Size_UL != sizeof(MAILBOX_RECORD))
    return DRV_STS_BAD_ARG;
  CSimBoardStore Store_X(pNamespace_c, Device_UL);
  if (!Store_X.IsValid())
    return DRV_STS_NO_MEM;
  uint32_t *pWords_UL = Store_X.State().pMailboxWord_UL;
  constexpr uint32_t WORDS = sizeof(Store_X.State().pMailboxWord_UL) / 4;
  uint32_t Address_UL = Record_X.AddressOrCmd_UL;
  // In a block transfer this word is the first data word and pData_UL continues it, hence the
  // limit of MAILBOX_DATA_WORDS + 1 words below.
  uint32_t *pBlock_UL = &Record_X.NbOutOrData0_UL;
  switch (Record_X.Operation_UL) {
  case MAILBOX_OP_READ_WORD:
  case MAILBOX_OP_WRITE_WORD:
    if (Address_UL >= WORDS)
      return DRV_STS_BAD_ARG;
    if (Record_X.Operation_UL == MAILBOX_OP_WRITE_WORD)
      pWords_UL[Address_UL] = Record_X.ValueOrNbIn_UL;
    // A write passes through here as well and gets back the value it has just stored.
    Record_X.ValueOrNbIn_UL = pWords_UL[Address_UL];
    return DRV_STS_SUCCESS;
  case MAILBOX_OP_READ_BLOCK:
  case MAILBOX_OP_WRITE_BLOCK: {
    uint32_t Count_UL = Record_X.ValueOrNbIn_UL;
    // The address is checked before the subtraction so that WORDS - Address_UL cannot wrap. An
    // address equal to WORDS passes only with a count of 0.
    if (Count_UL > MAILBOX_DATA_WORDS + 1 || Address_UL > WORDS || Count_UL > WORDS - Address_UL)
      return DRV_STS_BAD_ARG;
    if (Record_X.Operation_UL == MAILBOX_OP_WRITE_BLOCK)
      std::memcpy(pWords_UL + Address_UL, pBlock_UL, Count_UL * 4);
    else
      std::memcpy(pBlock_UL, pWords_UL + Address_UL, Count_UL * 4);
    return DRV_STS_SUCCESS;
  }
  case MAILBOX_OP_COMMAND: {
    if (Record_X.ValueOrNbIn_UL > MAILBOX_DATA_WORDS || Record_X.NbOutOrData0_UL > MAILBOX_DATA_WORDS)
      return DRV_STS_BAD_ARG;
    int Result_i = DRV_STS_SUCCESS;
    // DvCommand is asked first; Command() sees only what it declines.
    if (DvCommand(Store_X, pDriverName_c, Record_X, &Result_i))
      return Result_i;
    Result_i = Command(Store_X, Device_UL, Record_X, CUpgradeTarget{pNamespace_c, Device_UL, pDevice_X});
    // Copies the running flag into the shared device entry, where FastForwardWait can test it
    // without opening the board store.
    if (pDevice_X != nullptr)
      pDevice_X->UpgradeRunning_UL = Store_X.State().Upgrade_X.Running_UL;
    return Result_i;
  }
  default:
    return DRV_STS_BAD_ARG;
  }
}

int BramStatus(const char *pNamespace_c, uint32_t Device_UL, uint8_t *pRecord_UB) {
  BRAM_STATUS_REQUEST Request_X;
  // Request and answer use the same buffer, so the request is copied out first and the answer is
  // built apart and written back whole.
  std::memcpy(&Request_X, pRecord_UB, sizeof(Request_X));
  if (Request_X.Size_UL > BRAM_STATUS_DATA_BYTES)
    return DRV_STS_BAD_ARG;
  CSimBoardStore Store_X(pNamespace_c, Device_UL);
  if (!Store_X.IsValid())
    return DRV_STS_NO_MEM;
  BRAM_STATUS_ANSWER Answer_X;
  // Bytes that neither branch fills reach the caller as zeros.
  std::memset(&Answer_X, 0, sizeof(Answer_X));
  if (Request_X.StructureId_UL == 0) {
    // The version structure: microcode version, then the serial number.
    uint32_t pWords_UL[5] = {Store_X.State().MicrocodeVersion_UL};
    // The serial number takes words 1 to 4, directly after the version, without the gaps that the
    // mailbox version command leaves.
    SerialNumber(Device_UL, pWords_UL + 1);
    std::memcpy(Answer_X.pData_UB, pWords_UL, sizeof(pWords_UL));
  } else {
    DvStatusStructure(Store_X.State().Dv_X, Request_X.StructureId_UL, Request_X.ChannelIdx_UB, Answer_X.pData_UB);
  }
  std::memcpy(pRecord_UB, &Answer_X, sizeof(Answer_X));
  return DRV_STS_SUCCESS;
}

// Fills the board memory that StartUpgrade later checks, using the same base address. There is no
// status to return: null data, an address below the base or an invalid store drops the transfer
// silently.
void DmaToBoardMemory(const char *pNamespace_c, uint32_t Device_UL, const uint8_t *pData_UB, uint32_t Bytes_UL,
                      uint32_t BoardAddress_UL) {
  if (pData_UB == nullptr || BoardAddress_UL < SIM_BOARD_MEMORY_BASE)
    return;
  CSimBoardStore Store_X(pNamespace_c, Device_UL);
  if (Store_X.IsValid())
    Store_X.Store(SIM_REGION_BOARD_MEMORY, BoardAddress_UL - SIM_BOARD_MEMORY_BASE, pData_UB, Bytes_UL);
}

// Replaces a wait during a running upgrade by moving the virtual clock forward over the full
// timeout. It applies only to an unsignaled event with a zero mask that belongs to no queue, and
// never under the real clock; otherwise it returns false and changes nothing.
bool FastForwardWait(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, const SimState_NS::SimEvent &Event_X,
                     uint64_t TimeoutMs_ULL) {
  // A queue's event is set by its frames, never by a firmware upgrade.
  if (pShared_X->RealClock_UL || Event_X.Mask_ULL != 0 || Event_X.Signaled_UL ||
      !pShared_X->pDevice_X[Device_UL].UpgradeRunning_UL || SimStream_NS::IsQueueEvent(pShared_X, Event_X.Handle_ULL))
    return false;
  // Milliseconds to nanoseconds: a timeout of 5 adds 5,000,000. The clock has to move before
  // ProcessClock runs, so that it works with the new time.
  pShared_X->VirtualNs_ULL += TimeoutMs_ULL * 1000000ull;
  SimState_NS::ProcessClock(pShared_X);
  return true;
}

} // namespace SimBoardModels_NS
