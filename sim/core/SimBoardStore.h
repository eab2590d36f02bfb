#pragma once
// What a simulated board keeps beyond the driver's state: its flash devices,
// EEPROM, firmware PROM, board memory, ARM flash and the state of its system
// controller and flash command logic. One sparse file per device,
// "/dev/shm/zephrinhd-sim-<ns>.board<device>", so it survives every process
// and is removed with the namespace. Flash bytes are stored complemented, so
// a region never written reads as erased (0xFF).
//
// Every access runs under the namespace's state lock (the request handlers
// hold it; the control API takes it).

#include "sim/core/SimDvController.h"
#include "sim/core/SimFileMaps.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace SimBoardStore_NS {

enum SIM_REGION : uint32_t {
  SIM_REGION_FLASH_0 = 0, // system-controller flash 0; the first family's NOR flash
  SIM_REGION_FLASH_1 = 1, // system-controller flash 1
  SIM_REGION_PROM = 2,    // first-family firmware PROM
  SIM_REGION_EEPROM = 3,
  SIM_REGION_BOARD_MEMORY = 4, // board memory from 0xC0000000
  SIM_REGION_ARM_FLASH = 5,
  SIM_REGION_SPI_FLASH = 6,
  SIM_REGION_COUNT = 7,
};
inline constexpr uint64_t SIM_REGION_BYTES[SIM_REGION_COUNT] = {64u << 20, 64u << 20, 64u << 20, 0x20000,
                                                                16u << 20, 1u << 20,  1u << 20};
inline constexpr uint32_t SIM_BOARD_MEMORY_BASE = 0xC0000000;

// The system controller's firmware upgrade by DMA, as tests script it.
struct SimFwUpgrade {
  uint32_t Running_UL;
  uint32_t Status_UL;
  uint32_t State_UL;
  uint32_t Progress_UL;
  uint32_t Size_UL;
  uint32_t BoardAddress_UL;
  uint32_t ZoneStart_UL;
  uint32_t FlashIdx_UL;
  uint32_t Checksum_UL;
  uint32_t Polls_UL;
  // Script (0 = default): progress added per status read (default 250), a
  // progress at which it stalls (0 none), the status at the end, status reads
  // that fail before any answer.
  uint32_t StepPerPoll_UL;
  uint32_t StallAt_UL;
  uint32_t FinalStatus_UL;
  // A power cut ended the last write of the image into its zone.
  uint32_t ZoneIncomplete_UL;
};

// The 16-bit parallel NOR flash behind the four flash registers.
struct SimRegisterFlash {
  uint32_t Address_UL;     // word address register
  uint32_t Latch_UL;       // value of the write cycle in progress
  uint32_t LatchData_UL;   // the cycle is a data cycle
  uint32_t LatchValid_UL;
  uint32_t ReadPoll_UL;    // the last read cycle was a status poll
  uint32_t Mode_UL;        // 0 read array, 1 read status, 2 read identifier
  uint32_t Pending_UL;     // first cycle of a two-cycle command
  uint32_t Status_UL;      // flash status register
  uint32_t BufferCount_UL; // buffered program: words still expected (+1 while the count is awaited)
  uint32_t BufferNext_UL;
  uint32_t pUnlocked_UL[1024 / 32]; // one bit per 128 KB block; 0 = locked
  uint16_t pBuffer_UW[256];
  uint32_t pBufferAddress_UL[256];
};

// The ARM co-processor and its serial bootloader.
struct SimArm {
  uint32_t Revision_UL;
  uint32_t Running_UL;
  uint32_t pSerial_UL[3];
  uint32_t RxCount_UL;   // bytes waiting to be read from the data register
  uint32_t RxHead_UL;
  uint8_t pRx_UB[64];
  uint8_t pCommand_UB[300]; // bytes of the bootloader command being received
  uint32_t CommandBytes_UL;
  uint32_t Phase_UL;
  uint32_t Address_UL;
  uint32_t Length_UL;
};

// The serial flash behind one register: the command being received while
// the chip is selected, the last byte clocked in, and its status.
struct SimSpiFlash {
  uint32_t Command_UL;      // first byte since the chip was selected; 0x100 none
  uint32_t Bytes_UL;        // bytes received since the chip was selected
  uint32_t Address_UL;
  uint32_t Received_UL;     // the byte the flash sent back
  uint32_t TransferReads_UL; // reads that still see the transfer running
  uint32_t WriteEnabled_UL;
  uint32_t BusyPolls_UL;    // status reads that still see the flash busy
};

struct SimBoardState {
  uint32_t Magic_UL;
  uint32_t pMailboxWord_UL[4096];
  uint32_t pTestMailbox_UL[32];
  uint32_t GenlockEnabled_UL;
  uint32_t GenlockFormat_UL;
  uint32_t InputFormat_UL;
  uint32_t VcxoVoltage_UL;
  uint32_t pGenlockUserConfig_UL[3];
  uint32_t Loopback_UL;
  uint32_t MicrocodeVersion_UL;
  uint32_t PromUpdating_UL;
  SimFwUpgrade Upgrade_X;
  SimRegisterFlash RegisterFlash_X;
  SimArm Arm_X;
  SimDvController Dv_X;
  SimSpiFlash Spi_X;
};

// One access to a device's board file. The controller's state is read and
// written through this process's mapping of the file, kept between accesses
// (core/SimFileMaps): an access costs no new mapping and no page faults.
class CSimBoardStore {
public:
  CSimBoardStore(const char *pNamespace_c, uint32_t Device_UL);
  ~CSimBoardStore();
  CSimBoardStore(const CSimBoardStore &) = delete;
  CSimBoardStore &operator=(const CSimBoardStore &) = delete;

  bool IsValid() const { return mpBase_UB != nullptr; }
  SimBoardState &State();
  // False when the range leaves the region.
  bool Read(SIM_REGION Region_E, uint64_t Offset_ULL, void *pData, uint64_t Bytes_ULL);
  // Flash programming only clears bits: the result is old AND new.
  bool Program(SIM_REGION Region_E, uint64_t Offset_ULL, const void *pData, uint64_t Bytes_ULL);
  // Plain overwrite (EEPROM, board memory).
  bool Store(SIM_REGION Region_E, uint64_t Offset_ULL, const void *pData, uint64_t Bytes_ULL);
  bool Erase(SIM_REGION Region_E, uint64_t Offset_ULL, uint64_t Bytes_ULL);

private:
  CSimBoardStore(const std::string &Path, uint32_t Device_UL);
  // Maps the part of the file an access needs (the whole file would cost
  // page tables of hundreds of megabytes on every request).
  uint8_t *Region(SIM_REGION Region_E, uint64_t Offset_ULL, uint64_t Bytes_ULL);
  void UnmapWindow();
  int mFile_i = -1;
  SimFileMaps_NS::CSimMappedFile mState_O;
  uint8_t *mpBase_UB = nullptr; // the controller's state
  uint8_t *mpWindow_UB = nullptr;
  uint64_t mWindowOffset_ULL = 0;
  size_t mWindowSize_sz = 0;
};

std::string BoardStorePath(const char *pNamespace_c, uint32_t Device_UL);

} // namespace SimBoardStore_NS
