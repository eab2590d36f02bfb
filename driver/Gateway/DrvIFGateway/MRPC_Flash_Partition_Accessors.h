#pragma once
// The two partitions of each kind (switch firmware, switch configuration) in
// the flash of the PCIe switch: which one runs, the flash address of the
// running or of the other one (driver properties 353 to 356), and the toggle
// that makes the other one active (MRPC command 5, sub-command 2). Variant 1
// of the switch management reads the running partitions from the GAS and
// takes a two-word toggle input; every other variant asks command 5,
// sub-command 5 and takes one word.
//
// Results are 1 (success) or 0 (failure), 0xFFFFFFFF for an address that
// cannot be known. Thread class: thread-bound.

#include "driver/Gateway/DrvIFGateway/GatewayDrvProtocol.h"

#include <cstdint>

class MRPC_Accessor;
class MRPC_Gas_Reader_Accessor;
class CNotifierManager;
class CSkelDrvIF;

struct FlashInformation {
  uint8_t ActiveConfigurationPartition_UB;
  uint8_t ActiveFirmwarePartition_UB;
};
static_assert(sizeof(FlashInformation) == 2, "two bytes");

// 0 keep, 1 toggle (2 is accepted by the switch too).
using MRPC_INPUT_DATA_TOGGLE_FIRMARE_PARTITION = uint32_t;
using MRPC_INPUT_DATA_TOGGLE_DATA_PARTITION = uint32_t;

class MRPC_Flash_Information_Accessor {
public:
  MRPC_Flash_Information_Accessor(MRPC_Accessor &Mrpc_X, CNotifierManager &Notifier_X, CSkelDrvIF &DrvIF_X,
                                  uint32_t Api_UL, MRPC_Gas_Reader_Accessor &GasReader_X);

  int GetFlashInformation(FlashInformation *pInfo_X);
  int MRPCGetFlashPartitionInformationSIR(FlashInformation *pInfo_X);
  int MRPCGetFlashPartitionInformationCMD(FlashInformation *pInfo_X);
  uint32_t GetZoneAddress(uint32_t Zone_UL, uint8_t Partition_UB);
  uint32_t GetCurrentZoneAddress(uint32_t Zone_UL);
  uint32_t GetOtherZoneAddress(uint32_t Zone_UL);

private:
  uint32_t ActivePartition(uint32_t Zone_UL, bool *pKnown_B);

  CNotifierManager &mNotifier_X;
  MRPC_Accessor &mMrpc_X;
  MRPC_Gas_Reader_Accessor &mGasReader_X;
  CSkelDrvIF &mDrvIF_X;
  uint32_t mApi_UL;
};

class MRPC_Flash_Partition_Toggler_Accessor {
public:
  enum : uint32_t { MAX_TOGGLE_VALUE = 2 };

  MRPC_Flash_Partition_Toggler_Accessor(MRPC_Accessor &Mrpc_X, CNotifierManager &Notifier_X, uint32_t Api_UL);

  // The toggle input into the caller's two words: its word count, one, two
  // with variant 1; 0 for no words.
  uint32_t GetMrpcInputData(MRPC_INPUT_DATA_TOGGLE_FIRMARE_PARTITION Firmware_UL,
                            MRPC_INPUT_DATA_TOGGLE_DATA_PARTITION Data_UL, uint32_t *pWords_UL) const;
  int Toggle(MRPC_INPUT_DATA_TOGGLE_FIRMARE_PARTITION Firmware_UL, MRPC_INPUT_DATA_TOGGLE_DATA_PARTITION Data_UL);

private:
  CNotifierManager &mNotifier_X;
  MRPC_Accessor &mMrpc_X;
  uint32_t mApi_UL;
};
