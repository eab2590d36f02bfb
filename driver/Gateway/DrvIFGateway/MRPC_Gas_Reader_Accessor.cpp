/*
 * Runs the GAS read command of the switch and turns the returned words into versions and running
 * partitions. GetGasOutput picks the block length for the variant, GasCommand sends offset and
 * length and checks the command status, and FillGasOutputStruct decodes the words that ReadOutput
 * fetches in between. ReadOutput must directly follow its GasCommand, because the answer lies in
 * the output region shared by the commands. mApi_UL decides both length and layout, and the two
 * have to agree.
 */
#include "driver/Gateway/DrvIFGateway/MRPC_Gas_Reader_Accessor.h"
#include "driver/Gateway/DrvIFGateway/GatewayDrvProtocol.h"
#include "driver/Gateway/DrvIFGateway/MRPC_Accessor.h"
#include "driver/Repository/DrvIF/Misc/NotifierManager.h"
#include "Repository/Dbg/ErrorStack.h"

#include <string>
#include <vector>

using namespace GatewayDrvProtocol_NS;

namespace {
// Variant 1 keeps the running partitions as codes at these byte offsets.
constexpr uint32_t VARIANT_1 = 1;
constexpr uint32_t FIRMWARE_PARTITION_BYTE = 80;
constexpr uint32_t FIRMWARE_PARTITION_0_CODE = 8;
constexpr uint32_t CONFIGURATION_PARTITION_BYTE = 78;
constexpr uint32_t CONFIGURATION_PARTITION_0_CODE = 6;
constexpr uint32_t VARIANT_1_CONFIGURATION_WORD = 65;

// Takes 16 bits at an even byte offset, with the lower address in the low half of the word: byte
// 80 is word 20 shifted by 0, byte 78 is word 19 shifted by 16.
uint16_t Half(const uint32_t *pWords_UL, uint32_t Byte_UL) {
  const uint32_t Word_UL = pWords_UL[Byte_UL / 4];
  return static_cast<uint16_t>(Word_UL >> (8 * (Byte_UL % 4)));
}

// Reverses the four bytes, so 0x11223344 becomes 0x44332211.
uint32_t ByteSwapped(uint32_t Word_UL) {
  return (Word_UL >> 24) | ((Word_UL >> 8) & 0xFF00) | ((Word_UL << 8) & 0xFF0000) | (Word_UL << 24);
}
} // namespace

MRPC_Gas_Reader_Accessor::MRPC_Gas_Reader_Accessor(MRPC_Accessor &Mrpc_X, CNotifierManager &Notifier_X,
                                                   uint32_t Api_UL)
    : mMrpc_X(Mrpc_X), mNotifier_X(Notifier_X), mApi_UL(Api_UL) {}

const char *MRPC_Gas_Reader_Accessor::CommandStatusToString(uint32_t Status_UL) {
  switch (Status_UL) {
  case 0:
    return "Command successful";
  case STATUS_EXCEED_GAS_SECTION:
    return "Exceed the GAS section";
  case STATUS_INVALID_INPUT:
    return "Invalid input parameters";
  default:
    return "Unknown";
  }
}

int MRPC_Gas_Reader_Accessor::GetMrpcInputData(const MRPC_INPUT_DATA_GAS_READ &Input_X, std::vector<uint32_t> *pOut_UL,
                                               uint16_t *pCount_UW) {
  if (pCount_UW == nullptr || !CopyMrpcInputRecord(Input_X, pOut_UL))
    return 0;
  *pCount_UW = static_cast<uint16_t>(pOut_UL->size());
  return 1;
}

// Waits twice: first so that the input is not written while an earlier command still runs, then
// for this command to finish, since its status counts only after that.
int MRPC_Gas_Reader_Accessor::GasCommand(uint32_t Offset_UL, uint32_t Length_UL) {
  ZEP_OPERATION;
  if (!mMrpc_X.WaitForStatusReady())
    return 0;
  std::vector<uint32_t> Input_UL;
  uint16_t Count_UW = 0;
  if (!GetMrpcInputData({Offset_UL, Length_UL}, &Input_UL, &Count_UW) || !mMrpc_X.WriteInput(Input_UL.data(), Count_UW) ||
      !mMrpc_X.WriteIDCommand(MRPC_CMD_GAS_READ) || !mMrpc_X.WaitForStatusReady())
    return 0;
  uint32_t Status_UL = InterpreteCommandStatus(mMrpc_X.GetCommandStatus());
  if (Status_UL == 0)
    return 1;
  std::string Text = std::string("GasCommand") + "-> " + "Get Command Status ->  " + CommandStatusToString(Status_UL);
  ZEP_ERROR("%s", Text.c_str());
  mNotifier_X.NotifyState(Text);
  return 0;
}

int MRPC_Gas_Reader_Accessor::FillGasOutputStruct(MRPC_GAS_READ_OUTPUT *pOut_X, const uint32_t *pWords_UL,
                                                  uint32_t Count_UL) const {
  // The whole block of the variant is required, 516 / 4 = 129 words or 36 / 4 = 9, which keeps the
  // highest indexes used below, 65 and 8, inside the array.
  uint32_t Needed_UL = (mApi_UL == VARIANT_1 ? SYSTEM_INFO_BYTES_VARIANT_1 : SYSTEM_INFO_BYTES) / 4;
  if (pOut_X == nullptr || pWords_UL == nullptr || Count_UL < Needed_UL)
    return 0;
  pOut_X->FirstWord_UL = pWords_UL[0];
  pOut_X->SecondWord_UL = pWords_UL[1];
  pOut_X->FirmwareVersion_UL = pWords_UL[2];
  pOut_X->EighthWord_UL = pWords_UL[7];
  if (mApi_UL == VARIANT_1) {
    pOut_X->ConfigurationVersion_UL = ByteSwapped(pWords_UL[VARIANT_1_CONFIGURATION_WORD]);
    // Variant 1 gives a code instead of a partition number: 8 here, or 6 for the configuration,
    // means partition 0, and any other value is reported as partition 1.
    pOut_X->RunningFirmwarePartition_UW = Half(pWords_UL, FIRMWARE_PARTITION_BYTE) == FIRMWARE_PARTITION_0_CODE ? 0 : 1;
    pOut_X->RunningConfigurationPartition_UW =
        Half(pWords_UL, CONFIGURATION_PARTITION_BYTE) == CONFIGURATION_PARTITION_0_CODE ? 0 : 1;
  } else {
    pOut_X->ConfigurationVersion_UL = pWords_UL[4];
    // One word carries both partitions, firmware in the upper half: 0x00010000 means firmware
    // partition 1 and configuration partition 0.
    pOut_X->RunningFirmwarePartition_UW = static_cast<uint16_t>(pWords_UL[8] >> 16);
    pOut_X->RunningConfigurationPartition_UW = static_cast<uint16_t>(pWords_UL[8]);
  }
  return 1;
}

int MRPC_Gas_Reader_Accessor::GetGasOutput(MRPC_GAS_READ_OUTPUT *pOut_X) {
  uint32_t Length_UL = mApi_UL == VARIANT_1 ? SYSTEM_INFO_BYTES_VARIANT_1 : SYSTEM_INFO_BYTES;
  if (!GasCommand(SYSTEM_INFO_OFFSET, Length_UL))
    return 0;
  std::vector<uint32_t> Words_UL(Length_UL / 4, 0);
  if (!mMrpc_X.ReadOutput(static_cast<uint32_t>(Words_UL.size()), Words_UL.data()))
    return 0;
  return FillGasOutputStruct(pOut_X, Words_UL.data(), static_cast<uint32_t>(Words_UL.size()));
}
