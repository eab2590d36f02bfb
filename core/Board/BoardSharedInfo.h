#pragma once
// The board part of a board's shared block: what every handle of the board,
// in every process, must see alike. The layout is a cross-process format:
// fixed widths, little-endian, 704 bytes, checked below.
//
// The block is written by other processes: a count or index read from it is
// checked against its array before it is used (see the helpers below).

#include <cstddef>
#include <cstdint>

enum : unsigned int {
  BOARD_SHAREDINFO_SIZE = 704,
  // Entries of the per-channel arrays.
  BOARD_SHAREDINFO_MAX_CHANNELS = 12,
  // One counter per interrupt bit of the state-change mask.
  BOARD_SHAREDINFO_STATE_CHANGE_BITS = 32,
  BOARD_SHAREDINFO_DRIVER_VERSION_SIZE = 128,
  BOARD_SHAREDINFO_PCIE_ID_SIZE = 64,
  // pRxChnStreamType_E and pTxChnStreamType_E of a channel no stream uses.
  BOARD_SHAREDINFO_NO_STREAM = 0x800,
  // WatchdogPeriodInMs_UL when the board reports 0.
  BOARD_SHAREDINFO_DEFAULT_WATCHDOG_MS = 30000,
  // NUMANode_UL when the node is unknown.
  BOARD_SHAREDINFO_UNKNOWN_NUMA_NODE = 0xFFFFFFFF,
  // NextDDRAddressForDescriptors_UL after a reset.
  BOARD_SHAREDINFO_FIRST_DESCRIPTOR_DDR_ADDRESS = 0x20000000,
};

struct BOARD_SHAREDINFO {
  uint32_t NextHandle_GUID;         // incremented by every open: the new handle number
  uint32_t LockingBoardHandle_GUID; // handle holding the setup lock, 0 for none
  uint32_t DriverVersion_UL;
  char pDriverVersion_c[BOARD_SHAREDINFO_DRIVER_VERSION_SIZE]; // zero-terminated
  uint32_t BoardType_E;
  uint32_t FpgaFwVersion_UL;
  uint32_t RequestedFpgaFwVersion_UL;
  uint32_t NbOfPhysicalRx_UL; // summed over the driver interfaces
  uint32_t NbOfPhysicalTx_UL;
  uint32_t NbOfLogicalRx_UL;
  uint32_t NbOfLogicalTx_UL;
  uint32_t ArmMicrocodeVersion_UL;
  uint32_t RequesteduCVersion_UL;
  uint32_t CpldVersion_UL;
  uint32_t pSerialNb_UL[4];
  uint32_t SerialNbExt_UL;
  uint32_t LowProfile_B;
  uint32_t WatchdogPeriodInMs_UL;
  uint32_t BoardModel_UL;
  uint32_t ScpMicrocodeVersion_UL; // 0 when the board has no system controller
  uint32_t RequestedMicrocodeVersion_UL;
  uint32_t ProductVersion_UL;
  uint32_t NUMANode_UL;
  uint32_t SystemTimeType_E;
  char pPCIeIdString_c[BOARD_SHAREDINFO_PCIE_ID_SIZE];
  uint32_t pRxChnType_E[BOARD_SHAREDINFO_MAX_CHANNELS]; // 0 beyond the count
  uint32_t pTxChnType_E[BOARD_SHAREDINFO_MAX_CHANNELS];
  uint32_t pRxChnStreamType_E[BOARD_SHAREDINFO_MAX_CHANNELS];
  uint32_t pTxChnStreamType_E[BOARD_SHAREDINFO_MAX_CHANNELS];
  uint32_t pStateChangeEventRefCount_UL[BOARD_SHAREDINFO_STATE_CHANGE_BITS];
  uint32_t WatchdogType_E;
  uint32_t FanSpeedMode_E;
  uint32_t FanSpeedTemperature_UL;
  uint32_t Reserved0_UL;
  int64_t StreamDelayedStartTime_LL; // -1 for none
  uint32_t pChnMode_E[BOARD_SHAREDINFO_MAX_CHANNELS];
  uint32_t LowLatencyAncBlockSize_UL;
  uint32_t Reserved1_UL;
  uint32_t MaxBufferQueueDepth_UL;
  uint32_t NextDDRAddressForDescriptors_UL;
};

static_assert(offsetof(BOARD_SHAREDINFO, NextHandle_GUID) == 0, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, LockingBoardHandle_GUID) == 4, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, DriverVersion_UL) == 8, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, pDriverVersion_c) == 12, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, BoardType_E) == 140, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, FpgaFwVersion_UL) == 144, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, RequestedFpgaFwVersion_UL) == 148, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, NbOfPhysicalRx_UL) == 152, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, NbOfPhysicalTx_UL) == 156, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, NbOfLogicalRx_UL) == 160, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, NbOfLogicalTx_UL) == 164, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, ArmMicrocodeVersion_UL) == 168, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, RequesteduCVersion_UL) == 172, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, CpldVersion_UL) == 176, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, pSerialNb_UL) == 180, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, SerialNbExt_UL) == 196, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, LowProfile_B) == 200, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, WatchdogPeriodInMs_UL) == 204, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, BoardModel_UL) == 208, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, ScpMicrocodeVersion_UL) == 212, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, RequestedMicrocodeVersion_UL) == 216, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, ProductVersion_UL) == 220, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, NUMANode_UL) == 224, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, SystemTimeType_E) == 228, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, pPCIeIdString_c) == 232, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, pRxChnType_E) == 296, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, pTxChnType_E) == 344, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, pRxChnStreamType_E) == 392, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, pTxChnStreamType_E) == 440, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, pStateChangeEventRefCount_UL) == 488, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, WatchdogType_E) == 616, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, FanSpeedMode_E) == 620, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, FanSpeedTemperature_UL) == 624, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, Reserved0_UL) == 628, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, StreamDelayedStartTime_LL) == 632, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, pChnMode_E) == 640, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, LowLatencyAncBlockSize_UL) == 688, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, Reserved1_UL) == 692, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, MaxBufferQueueDepth_UL) == 696, "board part layout");
static_assert(offsetof(BOARD_SHAREDINFO, NextDDRAddressForDescriptors_UL) == 700, "board part layout");
static_assert(sizeof(BOARD_SHAREDINFO) == BOARD_SHAREDINFO_SIZE, "board part layout");

namespace BoardSharedInfo_NS {

// A channel count read from the block, bounded by the per-channel arrays.
inline unsigned int ClampChannelCount(uint32_t Count_UL) {
  return Count_UL < BOARD_SHAREDINFO_MAX_CHANNELS ? Count_UL : BOARD_SHAREDINFO_MAX_CHANNELS;
}

// A channel index read from the block or given by a caller: true when it
// names an entry of the per-channel arrays.
inline bool IsValidChannelIndex(uint32_t Index_UL) { return Index_UL < BOARD_SHAREDINFO_MAX_CHANNELS; }

} // namespace BoardSharedInfo_NS
