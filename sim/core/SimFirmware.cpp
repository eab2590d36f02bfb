/*
 * Simulates firmware upgrades, power cuts and power cycles of a device, with the state in a mapped
 * file per device. SwitchCommand opens that state, fills it on first use and hands the request to
 * a helper that reads the input registers and writes the output registers. A download erases the
 * inactive partition, takes its blocks in order and records the version only at the end; Toggle
 * then selects the partition, and PowerCycle publishes the running versions. AcceptUpgradeBytes
 * decides how much of a write survives an armed power cut. Callers hold the namespace's state
 * lock, as nothing here locks the state itself.
 */
#include "sim/core/SimFirmware.h"

#include "driver/Gateway/DrvIFGateway/GatewayDrvProtocol.h"
#include "sim/core/SimBoardStore.h"
#include "sim/core/SimGateway.h"
#include "sim/core/SimLibc.h"
#include "sim/models/SimModels.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace GatewayDrvProtocol_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimState_NS;

namespace SimFirmware_NS {

namespace {

// Marks a state file already laid out; CSimFirmwareStore clears a file that lacks it.
constexpr uint32_t FIRMWARE_MAGIC = 0x5A465753; // "SWFZ"
constexpr uint32_t RETURN_SUCCESS = 0;
constexpr uint32_t RETURN_BAD_INPUT = 0x64006;
constexpr uint32_t RETURN_BAD_SUBCOMMAND = 0x64004;
constexpr uint32_t RETURN_FAILED = 1;
constexpr uint32_t GAS_BAR = 1;
constexpr uint32_t GAS_SYSTEM_INFO = 0x2000;
constexpr uint32_t SWITCH_MODEL_VARIANT_1 = 101;
constexpr uint32_t TEMPERATURE_READ = 2;
constexpr uint32_t GATEWAY_STATE_FAILSAFE = 2;

// Takes a byte offset, though the register array is indexed by 32-bit words: offset 0x18 is
// element 6. The reference lets callers write the register as well as read it.
uint32_t &Word(SimDevice &Device_X, uint32_t Bar_UL, uint32_t Offset_UL) {
  return Device_X.pRegister_UL[Bar_UL][Offset_UL / 4];
}
uint32_t &Input(SimDevice &Device_X, uint32_t Index_UL) { return Word(Device_X, MRPC_BAR, MRPC_REGION_INPUT + 4 * Index_UL); }
uint32_t &Output(SimDevice &Device_X, uint32_t Index_UL) {
  return Word(Device_X, MRPC_BAR, MRPC_REGION_OUTPUT + 4 * Index_UL);
}
uint8_t *InputBytes(SimDevice &Device_X) { return reinterpret_cast<uint8_t *>(&Input(Device_X, 0)); }
uint8_t *OutputBytes(SimDevice &Device_X) { return reinterpret_cast<uint8_t *>(&Output(Device_X, 0)); }

bool Variant1(const SimDevice &Device_X) { return Device_X.pProperty_UL[DRVPROP_BOARD_MODEL] == SWITCH_MODEL_VARIANT_1; }

// Any zone other than firmware counts as configuration, and any partition other than 0 as
// partition 1.
uint32_t PartitionAddress(uint32_t Zone_UL, uint32_t Partition_UL) {
  if (Zone_UL == MRPC_FLASH_ZONE_FIRMWARE)
    return Partition_UL == 0 ? SIM_SWITCH_FW_PARTITION_0 : SIM_SWITCH_FW_PARTITION_1;
  return Partition_UL == 0 ? SIM_SWITCH_CFG_PARTITION_0 : SIM_SWITCH_CFG_PARTITION_1;
}

// The running partitions in the switch's system information.
void PublishPartitions(SimDevice &Device_X, const SimFirmwareState &State_X) {
  uint8_t *pGas_UB = reinterpret_cast<uint8_t *>(&Word(Device_X, GAS_BAR, GAS_SYSTEM_INFO));
  // Variant 1 reports partitions as 16-bit identifiers, 8 or 9 for firmware and 6 or 7 for
  // configuration. The others pack both indexes in one word: firmware 1 with configuration 0 gives
  // 0x00010000.
  if (Variant1(Device_X)) {
    uint16_t Fw_UW = State_X.ActiveFirmware_UL == 0 ? 8 : 9;
    uint16_t Cfg_UW = State_X.ActiveConfiguration_UL == 0 ? 6 : 7;
    std::memcpy(pGas_UB + 80, &Fw_UW, 2);
    std::memcpy(pGas_UB + 78, &Cfg_UW, 2);
  } else {
    Word(Device_X, GAS_BAR, GAS_SYSTEM_INFO + 4 * 8) = State_X.ActiveFirmware_UL << 16 | State_X.ActiveConfiguration_UL;
  }
}

// The versions of the running partitions in the system information.
void PublishVersions(SimDevice &Device_X, const SimFirmwareState &State_X) {
  Word(Device_X, GAS_BAR, GAS_SYSTEM_INFO + 4 * 2) = State_X.pFirmwareVersion_UL[State_X.ActiveFirmware_UL];
  // The configuration version has its own place for each variant, and variant 1 holds it
  // byte-swapped. FirstUse reads the same words back with the same swap, so the two must change
  // together.
  uint32_t Cfg_UL = State_X.pConfigurationVersion_UL[State_X.ActiveConfiguration_UL];
  if (Variant1(Device_X))
    Word(Device_X, GAS_BAR, GAS_SYSTEM_INFO + 4 * 65) = __builtin_bswap32(Cfg_UL);
  else
    Word(Device_X, GAS_BAR, GAS_SYSTEM_INFO + 4 * 4) = Cfg_UL;
}

// DownloadStatus decides on the pair, so both are set together.
void SetStatuses(SimFirmwareState &State_X, uint32_t Download_UL, uint32_t Background_UL) {
  State_X.DownloadStatus_UL = Download_UL;
  State_X.BackgroundStatus_UL = Background_UL;
}

// One block of a download (sub-command 1).
uint32_t DownloadBlock(const char *pNamespace_c, uint32_t Device_UL, SimDevice &Device_X, SimFirmwareState &State_X) {
  const uint32_t Offset_UL = Input(Device_X, 1);
  const uint32_t Total_UL = Input(Device_X, 2);
  const uint32_t Length_UL = Input(Device_X, 3);
  const uint8_t *pBlock_UB = InputBytes(Device_X) + MRPC_FW_DOWNLOAD_HEADER_BYTES;
  // The offset is checked against the total before the subtraction, which therefore cannot wrap.
  // With a total of 1000 and an offset of 900, a length of 200 exceeds the 100 bytes left and is
  // refused.
  if (((Input(Device_X, 0) >> 8) & 0xFF) != MRPC_FW_ACTIVATION_OPTION || Length_UL == 0 ||
      Length_UL > MRPC_FW_MAX_BLOCK_BYTES || Total_UL > SIM_SWITCH_PARTITION_BYTES || Offset_UL > Total_UL ||
      Length_UL > Total_UL - Offset_UL)
    return RETURN_BAD_INPUT;
  if (Offset_UL == 0) {
    // The image's own header says what it is.
    uint32_t Kind_UL = 0;
    std::memcpy(&Kind_UL, pBlock_UB, std::min<uint32_t>(4, Length_UL));
    // The version is in bytes 4 to 7, so a first block under 8 bytes cannot be used. The command
    // itself still succeeds: the host learns of the bad header from the download status.
    if (Length_UL < 8 || (Kind_UL != SIM_SWITCH_IMAGE_FIRMWARE && Kind_UL != SIM_SWITCH_IMAGE_CONFIGURATION)) {
      SetStatuses(State_X, MRPC_DL_HEADER_INCORRECT, MRPC_BG_IDLE);
      return RETURN_SUCCESS;
    }
    // A block at offset 0 starts afresh and drops the progress of a download that had not ended.
    State_X.Downloading_UL = 1;
    State_X.DownloadZone_UL =
        Kind_UL == SIM_SWITCH_IMAGE_FIRMWARE ? MRPC_FLASH_ZONE_FIRMWARE : MRPC_FLASH_ZONE_CONFIGURATION;
    State_X.DownloadTotal_UL = Total_UL;
    State_X.DownloadNext_UL = 0;
    uint32_t Inactive_UL = (State_X.DownloadZone_UL == MRPC_FLASH_ZONE_FIRMWARE ? State_X.ActiveFirmware_UL
                                                                                : State_X.ActiveConfiguration_UL) ^ 1;
    uint32_t *pVersions_UL = State_X.DownloadZone_UL == MRPC_FLASH_ZONE_FIRMWARE ? State_X.pFirmwareVersion_UL
                                                                                 : State_X.pConfigurationVersion_UL;
    // Until the download completes the partition holds no valid image.
    pVersions_UL[Inactive_UL] = 0xFFFFFFFF;
    SimBoardStore_NS::CSimBoardStore Store_X(pNamespace_c, Device_UL);
    if (!Store_X.IsValid() || !Store_X.Erase(SimBoardStore_NS::SIM_REGION_FLASH_1,
                                             PartitionAddress(State_X.DownloadZone_UL, Inactive_UL),
                                             SIM_SWITCH_PARTITION_BYTES))
      return RETURN_FAILED;
  }
  // Blocks must follow one another without gap or repeat, under the total given by the first.
  // After 1024 bytes from offset 0 only offset 1024 is taken. A refused block leaves
  // DownloadNext_UL alone, so the host can still send the right one.
  if (!State_X.Downloading_UL || Offset_UL != State_X.DownloadNext_UL || Total_UL != State_X.DownloadTotal_UL) {
    SetStatuses(State_X, MRPC_DL_OFFSET_INCORRECT, MRPC_BG_IDLE);
    return RETURN_SUCCESS;
  }
  const uint32_t Zone_UL = State_X.DownloadZone_UL;
  const uint32_t Inactive_UL =
      (Zone_UL == MRPC_FLASH_ZONE_FIRMWARE ? State_X.ActiveFirmware_UL : State_X.ActiveConfiguration_UL) ^ 1;
  // Variants other than 1 keep the image without its header.
  const uint32_t Skip_UL = Variant1(Device_X) ? 0u : static_cast<uint32_t>(SIM_SWITCH_IMAGE_HEADER_BYTES);
  // Asked before anything is programmed, so that a power cut stores just the bytes before it. The
  // image header counts here even where it is not stored. The call opens the state again, but both
  // mappings are of the same shared file, so its changes show in State_X.
  uint32_t Accepted_UL = AcceptUpgradeBytes(pNamespace_c, Device_UL, Device_X, Length_UL);
  SimBoardStore_NS::CSimBoardStore Store_X(pNamespace_c, Device_UL);
  if (!Store_X.IsValid())
    return RETURN_FAILED;
  // Going byte by byte lets the header end anywhere in a block. With Skip_UL at 64, image byte 63
  // is dropped and byte 64 goes to the partition's first address.
  for (uint32_t i = 0; i < Accepted_UL; ++i) {
    uint32_t Position_UL = Offset_UL + i;
    if (Position_UL >= Skip_UL)
      Store_X.Program(SimBoardStore_NS::SIM_REGION_FLASH_1, PartitionAddress(Zone_UL, Inactive_UL) + Position_UL - Skip_UL,
                      pBlock_UB + i, 1);
  }
  if (Accepted_UL != Length_UL)
    return RETURN_FAILED; // the power went: nobody reads this
  // Kept aside until the last block: the partition's own version must stay 0xFFFFFFFF while the
  // image is incomplete, or Toggle would accept it.
  if (Offset_UL == 0)
    std::memcpy(&State_X.PendingVersion_UL, pBlock_UB + 4, 4);
  State_X.DownloadNext_UL = Offset_UL + Length_UL;
  ++State_X.Blocks_UL;
  // The whole image is stored, so the partition gets its version and Toggle may now select it.
  if (State_X.DownloadNext_UL == Total_UL) {
    uint32_t *pVersions_UL =
        Zone_UL == MRPC_FLASH_ZONE_FIRMWARE ? State_X.pFirmwareVersion_UL : State_X.pConfigurationVersion_UL;
    pVersions_UL[Inactive_UL] = State_X.PendingVersion_UL;
    State_X.Downloading_UL = 0;
  }
  // The last block is reported as burning too; DownloadStatus later tells the end of the download
  // from Downloading_UL being 0.
  SetStatuses(State_X, MRPC_DL_IN_PROGRESS, MRPC_BG_BURNING);
  State_X.BurnPollsLeft_UL = State_X.BurnPolls_UL != 0 ? State_X.BurnPolls_UL : SIM_SWITCH_DEFAULT_BURN_POLLS;
  return RETURN_SUCCESS;
}

// Sub-command 0: the download status, paced by the burn polls.
void DownloadStatus(SimDevice &Device_X, SimFirmwareState &State_X) {
  // With 2 polls left, the first two reads still answer burning and the third answers burned, or
  // completed after the last block. The other states do not change by being read.
  if (State_X.DownloadStatus_UL == MRPC_DL_IN_PROGRESS && State_X.BackgroundStatus_UL == MRPC_BG_BURNING) {
    if (State_X.BurnPollsLeft_UL > 0)
      --State_X.BurnPollsLeft_UL;
    else if (State_X.Downloading_UL)
      SetStatuses(State_X, MRPC_DL_IN_PROGRESS, MRPC_BG_BURNED);
    else
      SetStatuses(State_X, State_X.DownloadZone_UL == MRPC_FLASH_ZONE_FIRMWARE ? MRPC_DL_COMPLETED_FIRMWARE
                                                                              : MRPC_DL_COMPLETED_CONFIGURATION,
                  MRPC_BG_IDLE);
  }
  // The download status is in the low byte and the background status in the next one.
  Output(Device_X, 0) = State_X.DownloadStatus_UL | State_X.BackgroundStatus_UL << 8;
}

// Bytes 1 and 2 of the first input word ask for a firmware and a configuration switch: 0 leaves
// that kind as it is, 1 or 2 flips it to the other partition.
uint32_t Toggle(const char *pNamespace_c, uint32_t Device_UL, SimDevice &Device_X, SimFirmwareState &State_X) {
  const uint32_t Firmware_UL = (Input(Device_X, 0) >> 8) & 0xFF;
  const uint32_t Configuration_UL = (Input(Device_X, 0) >> 16) & 0xFF;
  if (Firmware_UL > 2 || Configuration_UL > 2 || (Variant1(Device_X) && Input(Device_X, 1) != 0))
    return RETURN_BAD_INPUT;
  // The cut comes before any partition changes, so after the power cycle the device still runs the
  // old ones. The request is cleared first and thus cuts only once.
  if (State_X.CutOnToggle_UL) {
    State_X.CutOnToggle_UL = 0;
    State_X.PoweredOff_UL = 1;
    Device_X.Removed_UL = 1;
    return RETURN_FAILED;
  }
  (void)pNamespace_c;
  (void)Device_UL;
  // A partition without a whole image is never made active.
  if (Firmware_UL != 0 && State_X.pFirmwareVersion_UL[State_X.ActiveFirmware_UL ^ 1] != 0xFFFFFFFF)
    State_X.ActiveFirmware_UL ^= 1;
  if (Configuration_UL != 0 && State_X.pConfigurationVersion_UL[State_X.ActiveConfiguration_UL ^ 1] != 0xFFFFFFFF)
    State_X.ActiveConfiguration_UL ^= 1;
  ++State_X.Toggles_UL;
  // Only the partition numbers are published here; the version registers keep their values until
  // PowerCycle.
  PublishPartitions(Device_X, State_X);
  return RETURN_SUCCESS;
}

uint32_t FlashRead(const char *pNamespace_c, uint32_t Device_UL, SimDevice &Device_X) {
  const uint32_t Address_UL = Input(Device_X, 0);
  const uint32_t Length_UL = Input(Device_X, 1);
  // The whole region is cleared first, so a short read is followed by zeros and not by an earlier
  // command's output.
  std::memset(OutputBytes(Device_X), 0, MRPC_REGION_BYTES);
  SimBoardStore_NS::CSimBoardStore Store_X(pNamespace_c, Device_UL);
  if (Length_UL > MRPC_REGION_BYTES || !Store_X.IsValid() ||
      !Store_X.Read(SimBoardStore_NS::SIM_REGION_FLASH_1, Address_UL, OutputBytes(Device_X), Length_UL))
    return RETURN_BAD_INPUT;
  return RETURN_SUCCESS;
}

// Both partitions start with the image the switch runs (the versions tests
// poke into its system information).
void FirstUse(SimDevice &Device_X, SimFirmwareState &State_X) {
  // Runs once per state file, and before anything is published: it takes the versions from
  // registers that PublishVersions later overwrites. Without it both partitions would show version
  // 0.
  if (State_X.Initialised_UL)
    return;
  State_X.Initialised_UL = 1;
  State_X.pFirmwareVersion_UL[0] = State_X.pFirmwareVersion_UL[1] = Word(Device_X, GAS_BAR, GAS_SYSTEM_INFO + 8);
  uint32_t Cfg_UL = Variant1(Device_X) ? __builtin_bswap32(Word(Device_X, GAS_BAR, GAS_SYSTEM_INFO + 4 * 65))
                                       : Word(Device_X, GAS_BAR, GAS_SYSTEM_INFO + 4 * 4);
  State_X.pConfigurationVersion_UL[0] = State_X.pConfigurationVersion_UL[1] = Cfg_UL;
}

} // namespace

std::string FirmwareStatePath(const char *pNamespace_c, uint32_t Device_UL) {
  return StatePath(pNamespace_c) + ".fw" + std::to_string(Device_UL);
}

namespace {
// The device's firmware file, made at its full size the first time: its
// descriptor, or -1.
int OpenFirmwareFile(const std::string &Path) {
  int File_i = SimLibc_NS::Open(Path.c_str(), O_RDWR | O_CLOEXEC | O_CREAT, 0600);
  if (File_i == -1)
    return -1;
  struct stat Stat_X;
  // A new file is empty, and CSimMappedFile refuses a file shorter than the size asked. The bytes
  // added by ftruncate read as zero, so the magic is missing and the constructor sets the state
  // up.
  if (fstat(File_i, &Stat_X) != 0 || (static_cast<size_t>(Stat_X.st_size) < sizeof(SimFirmwareState) &&
                                      ftruncate(File_i, static_cast<off_t>(sizeof(SimFirmwareState))) != 0)) {
    SimLibc_NS::Close(File_i);
    return -1;
  }
  return File_i;
}
} // namespace

CSimFirmwareStore::CSimFirmwareStore(const char *pNamespace_c, uint32_t Device_UL)
    : CSimFirmwareStore(FirmwareStatePath(pNamespace_c, Device_UL)) {}

// Members are initialised in their declared order, so the file exists at full size before it is
// mapped. If opening failed, the size of 0 makes no mapping, Data() is null and IsValid() is
// false.
CSimFirmwareStore::CSimFirmwareStore(const std::string &Path)
    : mFile_i(OpenFirmwareFile(Path)),
      mState_O(Path.c_str(), mFile_i != -1 ? sizeof(SimFirmwareState) : 0, 0, false) {
  mpState_X = reinterpret_cast<SimFirmwareState *>(mState_O.Data());
  if (mpState_X != nullptr && mpState_X->Magic_UL != FIRMWARE_MAGIC) {
    std::memset(mpState_X, 0, sizeof(*mpState_X));
    mpState_X->Magic_UL = FIRMWARE_MAGIC;
  }
}

// Closes only the descriptor; the mapping stays in the process's table for the next access.
CSimFirmwareStore::~CSimFirmwareStore() {
  if (mFile_i != -1)
    SimLibc_NS::Close(mFile_i);
}

bool IsSwitchDevice(const SimDevice &Device_X) { return SimGateway_NS::IsGatewayDevice(Device_X); }

bool SwitchCommand(const char *pNamespace_c, uint32_t Device_UL, SimDevice &Device_X, uint32_t Command_UL,
                   uint32_t *pReturn_UL) {
  // Other commands are turned away before the state is opened, so they create no firmware file.
  // From here on the result is true even on failure, and the error is in the return value.
  switch (Command_UL) {
  case MRPC_CMD_TEMPERATURE:
  case MRPC_CMD_FW_DOWNLOAD:
  case MRPC_CMD_HARDWARE_RESET:
  case MRPC_CMD_BUS_TYPE:
  case MRPC_CMD_FLASH_READ:
    break;
  default:
    return false;
  }
  CSimFirmwareStore Store_X(pNamespace_c, Device_UL);
  if (!Store_X.IsValid()) {
    *pReturn_UL = RETURN_FAILED;
    return true;
  }
  SimFirmwareState &State_X = Store_X.State();
  FirstUse(Device_X, State_X);
  *pReturn_UL = RETURN_SUCCESS;
  switch (Command_UL) {
  case MRPC_CMD_TEMPERATURE:
    if (Input(Device_X, 0) == TEMPERATURE_READ)
      Output(Device_X, 0) = State_X.Temperature_UL != 0 ? State_X.Temperature_UL : SIM_SWITCH_DEFAULT_TEMPERATURE;
    break;
  case MRPC_CMD_HARDWARE_RESET:
    ++State_X.HardwareResets_UL;
    break;
  case MRPC_CMD_BUS_TYPE:
    Output(Device_X, 0) = 0;
    Output(Device_X, 1) = State_X.LinkWord_UL != 0 ? State_X.LinkWord_UL : SIM_SWITCH_DEFAULT_LINK;
    break;
  case MRPC_CMD_FLASH_READ:
    *pReturn_UL = FlashRead(pNamespace_c, Device_UL, Device_X);
    break;
  // Only the firmware download command is left here, as the first switch let just five through.
  // The low byte of its first input word is the sub-command.
  default:
    switch (Input(Device_X, 0) & 0xFF) {
    case MRPC_FW_SUB_DOWNLOAD_STATUS:
      DownloadStatus(Device_X, State_X);
      break;
    case MRPC_FW_SUB_DOWNLOAD:
      *pReturn_UL = DownloadBlock(pNamespace_c, Device_UL, Device_X, State_X);
      break;
    case MRPC_FW_SUB_TOGGLE:
      *pReturn_UL = Toggle(pNamespace_c, Device_UL, Device_X, State_X);
      break;
    case MRPC_FW_SUB_PARTITION_INFO:
      if (Variant1(Device_X)) {
        *pReturn_UL = RETURN_BAD_SUBCOMMAND;
        break;
      }
      std::memset(OutputBytes(Device_X), 0, MRPC_PARTITION_INFO_WORDS * 4);
      // Firmware index in bits 16 to 23, configuration index above: both at 1 give 0x01010000.
      Output(Device_X, MRPC_PARTITION_INFO_WORD) = State_X.ActiveFirmware_UL << 16 | State_X.ActiveConfiguration_UL << 24;
      break;
    default:
      *pReturn_UL = RETURN_BAD_SUBCOMMAND;
      break;
    }
  }
  return true;
}

// With 60 bytes left before an armed cut, a write of 40 passes and leaves 20; a next write of 50
// gets 20 accepted and the power goes. A write that exactly uses up the rest is accepted whole and
// cuts the power as well.
uint32_t AcceptUpgradeBytes(const char *pNamespace_c, uint32_t Device_UL, SimDevice &Device_X, uint32_t Bytes_UL) {
  CSimFirmwareStore Store_X(pNamespace_c, Device_UL);
  // Without a state no cut can be armed, so the write goes through whole.
  if (!Store_X.IsValid())
    return Bytes_UL;
  SimFirmwareState &State_X = Store_X.State();
  if (!State_X.CutArmed_UL || Bytes_UL < State_X.CutBytesLeft_UL) {
    if (State_X.CutArmed_UL)
      State_X.CutBytesLeft_UL -= Bytes_UL;
    State_X.UpgradeBytes_UL += Bytes_UL;
    return Bytes_UL;
  }
  uint32_t Accepted_UL = State_X.CutBytesLeft_UL;
  State_X.UpgradeBytes_UL += Accepted_UL;
  // Disarmed as it strikes, so the device does not lose power again after the power cycle.
  State_X.CutArmed_UL = 0;
  State_X.CutBytesLeft_UL = 0;
  State_X.PoweredOff_UL = 1;
  Device_X.Removed_UL = 1;
  return Accepted_UL;
}

void PromUpdate(const char *pNamespace_c, uint32_t Device_UL, uint32_t WordAddress_UL, bool Begin_B) {
  // The address counts 16-bit words and the partition constant bytes: word address 0x200000 is
  // byte 0x400000. Updates elsewhere in the PROM leave the mark alone.
  if (WordAddress_UL * 2 != SIM_QUARLA_PROM_USER_PARTITION)
    return;
  CSimFirmwareStore Store_X(pNamespace_c, Device_UL);
  if (Store_X.IsValid())
    Store_X.State().PromUserIncomplete_UL = Begin_B ? 1 : 0;
}

bool PowerCycle(const char *pNamespace_c, uint32_t Device_UL, SimDevice &Device_X) {
  CSimFirmwareStore Store_X(pNamespace_c, Device_UL);
  if (!Store_X.IsValid())
    return false;
  SimFirmwareState &State_X = Store_X.State();
  // The versions must be taken from the registers before PublishVersions below writes them, in
  // case no command came before this.
  if (IsSwitchDevice(Device_X))
    FirstUse(Device_X, State_X);
  State_X.PoweredOff_UL = 0;
  State_X.CutArmed_UL = 0;
  State_X.CutOnToggle_UL = 0;
  // An interrupted download cannot be resumed. Its partition keeps version 0xFFFFFFFF, so Toggle
  // goes on refusing it until a new download completes.
  State_X.Downloading_UL = 0;
  SetStatuses(State_X, MRPC_DL_READY, MRPC_BG_IDLE);
  Device_X.Removed_UL = 0;
  uint32_t *pProp_UL = Device_X.pProperty_UL;
  pProp_UL[DRVPROP_BOARD_STATE] = 0;
  pProp_UL[DRVPROP_COMPONENT_NEED_RESTART] = 0;
  pProp_UL[DRVPROP_COMPONENT_NEED_SHUTDOWN] = 0;
  pProp_UL[DRVPROP_FW_UPDATE_IN_PROGRESS] = 0;
  SimModels_NS::Restarted(pNamespace_c, Device_UL, Device_X);
  if (std::strncmp(Device_X.pDriverName_c, "kavra-quarla", 12) == 0) {
    // The FPGA loads the user partition of its PROM when it holds an image
    // whose update ended; otherwise it keeps the image it ran.
    SimBoardStore_NS::CSimBoardStore Board_X(pNamespace_c, Device_UL);
    // The first word is preset to the erased value; a partition that reads so holds no image, and
    // the version property then keeps its value.
    uint32_t pImage_UL[2] = {0xFFFFFFFF, 0};
    if (Board_X.IsValid() && !State_X.PromUserIncomplete_UL &&
        Board_X.Read(SimBoardStore_NS::SIM_REGION_PROM, SIM_QUARLA_PROM_USER_PARTITION, pImage_UL, sizeof(pImage_UL)) &&
        pImage_UL[0] != 0xFFFFFFFF)
      pProp_UL[SIM_QUARLA_FPGA_VERSION_PROPERTY] = pImage_UL[1];
    return true;
  }
  const bool QuarlG_B = std::strcmp(Device_X.pDriverName_c, "kavra-quarlg") == 0;
  if (QuarlG_B || std::strcmp(Device_X.pDriverName_c, "kavra-quarlf") == 0) {
    // An FPGA zone whose write a power cut ended does not load: the board
    // starts its fail-safe image.
    SimBoardStore_NS::CSimBoardStore Board_X(pNamespace_c, Device_UL);
    const bool FailSafe_B = Board_X.IsValid() && Board_X.State().Upgrade_X.ZoneIncomplete_UL != 0;
    pProp_UL[DRVPROP_FAILSAFE] = FailSafe_B ? 1 : 0;
    pProp_UL[DRVPROP_BOARD_STATE] = FailSafe_B ? 2 : 0;
    // The FPGA loads the image the last upgrade wrote whole and reports its
    // version: the image's second 32-bit word.
    const SimBoardStore_NS::SimFwUpgrade &Upgrade_X = Board_X.IsValid() ? Board_X.State().Upgrade_X
                                                                         : SimBoardStore_NS::SimFwUpgrade{};
    uint32_t pImage_UL[2] = {0xFFFFFFFF, 0};
    // At least two words must have been written, since the version is the second one. After an
    // incomplete write the old version stays in the property and the register.
    if (!FailSafe_B && Upgrade_X.Size_UL >= sizeof(pImage_UL) &&
        Board_X.Read(Upgrade_X.FlashIdx_UL == 1 ? SimBoardStore_NS::SIM_REGION_FLASH_1 : SimBoardStore_NS::SIM_REGION_FLASH_0,
                     Upgrade_X.ZoneStart_UL, pImage_UL, sizeof(pImage_UL)) &&
        pImage_UL[0] != 0xFFFFFFFF) {
      pProp_UL[QuarlG_B ? SIM_QUARLG_FPGA_VERSION_PROPERTY : SIM_QUARLF_FPGA_VERSION_PROPERTY] = pImage_UL[1];
      // And in the FPGA's version register, where the kernel driver reads it.
      Device_X.pRegister_UL[1][SIM_QUARL_FPGA_VERSION_REGISTER / 4] = pImage_UL[1];
    }
    return true;
  }
  if (!IsSwitchDevice(Device_X))
    return true;
  pProp_UL[GWPROP_SWITCH_CFG_WRITTEN] = 0;
  pProp_UL[GWPROP_SWITCH_FW_WRITTEN] = 0;
  PublishPartitions(Device_X, State_X);
  PublishVersions(Device_X, State_X);
  pProp_UL[GWPROP_SWITCH_FW_VERSION] = State_X.pFirmwareVersion_UL[State_X.ActiveFirmware_UL];
  // The property drops the low four bits, which the register keeps: 0x12345678 becomes 0x12345670.
  pProp_UL[GWPROP_SWITCH_CFG_VERSION] = State_X.pConfigurationVersion_UL[State_X.ActiveConfiguration_UL] & ~0xFu;
  // The micro-controllers start their user code only when its hardware check
  // code is there; otherwise they stay in their IAP code (fail-safe).
  uint32_t UcVersion_UL = 0;
  bool FailSafe_B = false;
  const uint32_t NbUc_UL = std::min<uint32_t>(pProp_UL[GWPROP_NB_UC], SimGateway_NS::SIM_GW_MAX_UC);
  for (uint32_t Uc_UL = 0; Uc_UL < NbUc_UL; ++Uc_UL) {
    // Restarted before its words are read, so that version and zone are those after the power
    // cycle.
    SimGateway_NS::RestartMicrocontroller(pNamespace_c, Device_UL, Device_X, Uc_UL);
    uint32_t Version_UL = SimGateway_NS::MicrocontrollerWord(Device_X, Uc_UL, SimGateway_NS::SIM_GW_UC_VERSION);
    FailSafe_B |= SimGateway_NS::MicrocontrollerWord(Device_X, Uc_UL, SimGateway_NS::SIM_GW_UC_ZONE) != IAP_ZONE_USER_CODE;
    // Keeps the version while all controllers agree: 5 and 5 give 5. After 5 and 7 it is
    // 0xFFFFFFFF, and a third controller cannot bring it back to a plain version.
    UcVersion_UL = Uc_UL == 0 || Version_UL == UcVersion_UL ? Version_UL : 0xFFFFFFFF;
  }
  pProp_UL[GWPROP_UC_VERSION] = NbUc_UL == 0 ? 0xFFFFFFFF : UcVersion_UL;
  // One controller outside its user code is enough to put the whole board in fail-safe.
  pProp_UL[DRVPROP_BOARD_STATE] = FailSafe_B ? GATEWAY_STATE_FAILSAFE : 0;
  return true;
}

} // namespace SimFirmware_NS
