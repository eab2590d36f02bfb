#pragma once
// Firmware upgrades on the simulated devices, kept in a file of each device
// ("/dev/shm/zephrinhd-sim-<ns>.fw<device>", removed with the namespace):
//
// - The PCIe switch of gateways and multi-board switches: two partitions of
//   switch firmware and two of switch configuration in the board store's
//   flash 1 (addresses in driver properties 353 to 356), one of each kind
//   active; the download of MRPC command 5 (status, blocks, toggle,
//   partition information) with its pacing (a block stays "burning" for a
//   number of status reads before it is "burned"), the flash read of
//   command 31, the die temperature (4), the bus type (28) and the hardware
//   reset (27).
// - A power cut: once armed, the upgrade write that reaches the chosen byte
//   (or the next partition toggle) stores only the bytes before it and the
//   device loses power: every request and every open fails as for a
//   removed device, until the test cycles the power.
//
// A switch image starts with a 64-byte header whose word 0 names its kind
// (SIM_SWITCH_IMAGE_FIRMWARE or _CONFIGURATION) and word 1 its version.
// Variant-1 switches (model 101) keep the whole image in flash, the others
// keep it without that header.
//
// Every access runs under the namespace's state lock.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/core/SimFileMaps.h"
#include "sim/core/SimState.h"

#include <cstdint>
#include <string>

namespace SimFirmware_NS {

enum : uint32_t {
  SIM_SWITCH_IMAGE_FIRMWARE = 0x57465753,      // "SWFW"
  SIM_SWITCH_IMAGE_CONFIGURATION = 0x46435753, // "SWCF"
  SIM_SWITCH_IMAGE_HEADER_BYTES = 64,
  // Partition flash addresses (properties 353 to 356).
  SIM_SWITCH_CFG_PARTITION_0 = 0x000000,
  SIM_SWITCH_CFG_PARTITION_1 = 0x100000,
  SIM_SWITCH_FW_PARTITION_0 = 0x200000,
  SIM_SWITCH_FW_PARTITION_1 = 0x600000,
  SIM_SWITCH_PARTITION_BYTES = 0x400000,
  // Status reads a block stays "burning" by default.
  SIM_SWITCH_DEFAULT_BURN_POLLS = 2,
  SIM_SWITCH_DEFAULT_TEMPERATURE = 4567, // hundredths of a degree
  SIM_SWITCH_DEFAULT_LINK = 0x03000400,  // 4 lanes of generation 3
  // QuarlA: the PROM's user partition (byte offset) and the driver property
  // of the running FPGA version, which a power cycle takes from the second
  // word of the image there.
  SIM_QUARLA_PROM_USER_PARTITION = 0x400000,
  SIM_QUARLA_FPGA_VERSION_PROPERTY = 353,
  // QuarlF: the same property, from the second word of the image the last
  // upgrade wrote whole.
  SIM_QUARLF_FPGA_VERSION_PROPERTY = 353,
  // QuarlG: likewise, the FPGA version property.
  SIM_QUARLG_FPGA_VERSION_PROPERTY = 349,
  // QuarlF and QuarlG: the FPGA's version register (BAR 1).
  SIM_QUARL_FPGA_VERSION_REGISTER = 0x18,
};

struct SimFirmwareState {
  uint32_t Magic_UL;
  // Power cut: armed, bytes still accepted, cut at the next toggle, off.
  uint32_t CutArmed_UL;
  uint32_t CutBytesLeft_UL;
  uint32_t CutOnToggle_UL;
  uint32_t PoweredOff_UL;
  uint32_t UpgradeBytes_UL; // upgrade bytes written since the namespace began
  // Switch partitions and download.
  uint32_t ActiveFirmware_UL;
  uint32_t ActiveConfiguration_UL;
  uint32_t Downloading_UL;
  uint32_t DownloadZone_UL; // 0 configuration, 1 firmware
  uint32_t DownloadTotal_UL;
  uint32_t DownloadNext_UL;
  uint32_t DownloadStatus_UL;
  uint32_t BackgroundStatus_UL;
  uint32_t BurnPollsLeft_UL;
  uint32_t BurnPolls_UL; // per block; 0 = default
  uint32_t Blocks_UL;    // blocks received, all downloads
  uint32_t Toggles_UL;
  uint32_t Temperature_UL; // 0 = default
  uint32_t LinkWord_UL;    // 0 = default
  uint32_t HardwareResets_UL;
  // The version each partition holds (index: partition), as its image's
  // header said; the running ones appear after a power cycle.
  uint32_t pFirmwareVersion_UL[2];
  uint32_t pConfigurationVersion_UL[2];
  uint32_t PendingVersion_UL; // of the download running
  uint32_t Initialised_UL;
  // The first family's ARM bootloader: synchronisation bytes it refuses
  // (0xFFFFFFFF all), the write block whose data it refuses (1 the first; 0
  // none), write blocks seen, and the bytes it received (the first 4096).
  uint32_t ArmSyncRefusals_UL;
  uint32_t ArmNackWriteBlock_UL;
  uint32_t ArmWriteBlocks_UL;
  uint32_t ArmLogBytes_UL;
  uint32_t ArmJustRead_UL; // the next status read shows no byte (a byte time)
  // QuarlA: an update of the PROM's user partition began and has not ended.
  uint32_t PromUserIncomplete_UL;
  uint8_t pArmLog_UB[4096];
};

bool IsSwitchDevice(const SimState_NS::SimDevice &Device_X);
// Commands 4, 5, 27, 28 and 31: true when answered, with the command's
// return value in *pReturn_UL and the output region filled.
bool SwitchCommand(const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X,
                   uint32_t Command_UL, uint32_t *pReturn_UL);
// Accounts Bytes_UL bytes of an upgrade about to be written: the bytes that
// may still be written before a power cut (Bytes_UL when none is armed).
// A cut reached powers the device off (it then looks removed).
uint32_t AcceptUpgradeBytes(const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X,
                            uint32_t Bytes_UL);

// A firmware PROM update of a first-family board began (Begin_B) or ended
// at word address WordAddress_UL.
void PromUpdate(const char *pNamespace_c, uint32_t Device_UL, uint32_t WordAddress_UL, bool Begin_B);

class CSimFirmwareStore {
public:
  CSimFirmwareStore(const char *pNamespace_c, uint32_t Device_UL);
  ~CSimFirmwareStore();
  CSimFirmwareStore(const CSimFirmwareStore &) = delete;
  CSimFirmwareStore &operator=(const CSimFirmwareStore &) = delete;
  bool IsValid() const { return mpState_X != nullptr; }
  SimFirmwareState &State() { return *mpState_X; }

private:
  CSimFirmwareStore(const std::string &Path);
  int mFile_i = -1;
  // This process's mapping of the file, kept between accesses.
  SimFileMaps_NS::CSimMappedFile mState_O;
  SimFirmwareState *mpState_X = nullptr;
};

// Restores power: the device answers again as after a restart of the
// computer (board state, restart and shutdown bits, updates in progress and
// written marks cleared; versions read again from what the flashes hold).
bool PowerCycle(const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X);

} // namespace SimFirmware_NS
