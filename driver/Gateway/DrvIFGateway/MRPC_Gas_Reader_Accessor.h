#pragma once
// Reads a block of the switch's GAS through MRPC command 41 and decodes its
// system information (GAS offset 0x2000): firmware and configuration
// versions and the running partitions. The block's layout depends on the
// switch management variant.
//
// Results are 1 (success) or 0 (failure). Thread class: thread-bound.

#include <cstdint>
#include <vector>

class MRPC_Accessor;
class CNotifierManager;

struct MRPC_GAS_READ_OUTPUT {
  uint32_t FirstWord_UL;
  uint32_t SecondWord_UL;
  uint32_t FirmwareVersion_UL;
  uint32_t ConfigurationVersion_UL;
  uint32_t EighthWord_UL;
  uint16_t RunningFirmwarePartition_UW;
  uint16_t RunningConfigurationPartition_UW;
};

// The GAS read input: GAS byte offset and number of bytes.
struct MRPC_INPUT_DATA_GAS_READ {
  uint32_t Offset_UL;
  uint32_t Length_UL;
};

class MRPC_Gas_Reader_Accessor {
public:
  enum : uint32_t {
    SYSTEM_INFO_OFFSET = 0x2000,
    SYSTEM_INFO_BYTES_VARIANT_1 = 516,
    SYSTEM_INFO_BYTES = 36,
  };
  // The return value of command 41.
  enum MRPC_GAS_READ_COMMAND_STATUS : uint32_t {
    STATUS_EXCEED_GAS_SECTION = 0x63006,
    STATUS_INVALID_INPUT = 0x64006,
  };

  MRPC_Gas_Reader_Accessor(MRPC_Accessor &Mrpc_X, CNotifierManager &Notifier_X, uint32_t Api_UL);

  // A new copy of the two input words and their count 2; 0 when an output
  // is null.
  static int GetMrpcInputData(const MRPC_INPUT_DATA_GAS_READ &Input_X, std::vector<uint32_t> *pOut_UL,
                              uint16_t *pCount_UW);
  static uint32_t InterpreteCommandStatus(uint32_t Status_UL) { return Status_UL; }
  // Command 41 over the range; the bytes are then in the output region.
  int GasCommand(uint32_t Offset_UL, uint32_t Length_UL);
  int FillGasOutputStruct(MRPC_GAS_READ_OUTPUT *pOut_X, const uint32_t *pWords_UL, uint32_t Count_UL) const;
  int GetGasOutput(MRPC_GAS_READ_OUTPUT *pOut_X);
  static const char *CommandStatusToString(uint32_t Status_UL);

private:
  MRPC_Accessor &mMrpc_X;
  CNotifierManager &mNotifier_X;
  uint32_t mApi_UL;
};
