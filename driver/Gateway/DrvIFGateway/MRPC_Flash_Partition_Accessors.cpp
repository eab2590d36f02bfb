/*
 * Finds out which flash partitions the switch runs from, turns that into flash addresses, and
 * changes the active partitions. The management variant decides how the running partitions are
 * read: variant 1 takes them from the GAS reader, the others from an MRPC call. The zone address
 * methods combine that answer with partition addresses held as driver properties. The answer is
 * fetched anew for each request, so an address obtained before a toggle may belong to the opposite
 * role afterwards.
 */
#include "driver/Gateway/DrvIFGateway/MRPC_Flash_Partition_Accessors.h"
#include "driver/Gateway/DrvIFGateway/MRPC_Accessor.h"
#include "driver/Gateway/DrvIFGateway/MRPC_Flash_Accessor.h"
#include "driver/Gateway/DrvIFGateway/MRPC_Gas_Reader_Accessor.h"
#include "driver/Repository/DrvIF/Misc/NotifierManager.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

#include <string>
#include <vector>

using namespace GatewayDrvProtocol_NS;

namespace {
constexpr uint32_t VARIANT_1 = 1;
// All ones marks a missing address, which leaves 0 usable as a real one. Callers must test for it
// before they use a result.
constexpr uint32_t NO_ADDRESS = 0xFFFFFFFF;
} // namespace

MRPC_Flash_Information_Accessor::MRPC_Flash_Information_Accessor(MRPC_Accessor &Mrpc_X,
                                                                 CNotifierManager &Notifier_X,
                                                                 CSkelDrvIF &DrvIF_X, uint32_t Api_UL,
                                                                 MRPC_Gas_Reader_Accessor &GasReader_X)
    : mNotifier_X(Notifier_X), mMrpc_X(Mrpc_X), mGasReader_X(GasReader_X), mDrvIF_X(DrvIF_X), mApi_UL(Api_UL) {}

int MRPC_Flash_Information_Accessor::GetFlashInformation(FlashInformation *pInfo_X) {
  return mApi_UL == VARIANT_1 ? MRPCGetFlashPartitionInformationSIR(pInfo_X)
                              : MRPCGetFlashPartitionInformationCMD(pInfo_X);
}

int MRPC_Flash_Information_Accessor::MRPCGetFlashPartitionInformationSIR(FlashInformation *pInfo_X) {
  if (pInfo_X == nullptr)
    return 0;
  MRPC_GAS_READ_OUTPUT Gas_X{};
  int Result_i = mGasReader_X.GetGasOutput(&Gas_X);
  // The fields are filled whatever the result, and Gas_X starts as zeros, so after a failure they
  // can look like partition 0. Only the returned value tells the difference.
  pInfo_X->ActiveFirmwarePartition_UB = static_cast<uint8_t>(Gas_X.RunningFirmwarePartition_UW);
  pInfo_X->ActiveConfigurationPartition_UB = static_cast<uint8_t>(Gas_X.RunningConfigurationPartition_UW);
  return Result_i;
}

int MRPC_Flash_Information_Accessor::MRPCGetFlashPartitionInformationCMD(FlashInformation *pInfo_X) {
  if (pInfo_X == nullptr)
    return 0;
  if (!mMrpc_X.WaitForStatusReady() || !mMrpc_X.WriteInput(static_cast<uint32_t>(MRPC_FW_SUB_PARTITION_INFO)) ||
      !mMrpc_X.WriteIDCommand(MRPC_CMD_FW_DOWNLOAD) || !mMrpc_X.WaitForStatusReady())
    return 0;
  uint32_t Status_UL = mMrpc_X.GetCommandStatus();
  // A refused call returns before the output is read, and pInfo_X keeps its earlier contents.
  if (Status_UL != 0) {
    mNotifier_X.NotifyState(std::string("MRPCGetFlashPartitionInformationCMD") + "-> " + "Get Command Status ->  " +
                            MRPC_Flash_Accessor::CommandStatusToString(Status_UL));
    return 0;
  }
  std::vector<uint32_t> Words_UL(MRPC_PARTITION_INFO_WORDS, 0);
  // Reading starts at the first output word, so the words ahead of the one that is needed are
  // fetched along with it.
  if (!mMrpc_X.ReadOutput(MRPC_PARTITION_INFO_WORDS, Words_UL.data()))
    return 0;
  uint32_t Word_UL = Words_UL[MRPC_PARTITION_INFO_WORD];
  // Firmware is in bits 16-23 and configuration in bits 24-31; the cast drops what lies above.
  // 0x01000000 means firmware partition 0 and configuration partition 1.
  pInfo_X->ActiveFirmwarePartition_UB = static_cast<uint8_t>(Word_UL >> 16);
  pInfo_X->ActiveConfigurationPartition_UB = static_cast<uint8_t>(Word_UL >> 24);
  return 1;
}

uint32_t MRPC_Flash_Information_Accessor::GetZoneAddress(uint32_t Zone_UL, uint8_t Partition_UB) {
  uint32_t Property_UL;
  // Any partition number other than 0 is taken as partition 1, and an unknown zone has no address.
  if (Zone_UL == MRPC_FLASH_ZONE_CONFIGURATION)
    Property_UL = Partition_UB == 0 ? GWPROP_CFG_PARTITION_0 : GWPROP_CFG_PARTITION_1;
  else if (Zone_UL == MRPC_FLASH_ZONE_FIRMWARE)
    Property_UL = Partition_UB == 0 ? GWPROP_FW_PARTITION_0 : GWPROP_FW_PARTITION_1;
  else
    return NO_ADDRESS;
  // An address that cannot be read is no address at all.
  uint32_t Address_UL = NO_ADDRESS;
  if (mDrvIF_X.DriverProperty_GetValue(Property_UL, &Address_UL) != SkelDrvProtocol_NS::DRV_STS_SUCCESS)
    return NO_ADDRESS;
  return Address_UL;
}

uint32_t MRPC_Flash_Information_Accessor::ActivePartition(uint32_t Zone_UL, bool *pKnown_B) {
  // Starts as zeros so that the returned number is defined even on failure; the caller must look
  // at pKnown_B before trusting it.
  FlashInformation Info_X{};
  *pKnown_B = GetFlashInformation(&Info_X) != 0;
  // Zones other than configuration get the firmware partition here; GetZoneAddress is what turns
  // an unknown zone away.
  return Zone_UL == MRPC_FLASH_ZONE_CONFIGURATION ? Info_X.ActiveConfigurationPartition_UB
                                                  : Info_X.ActiveFirmwarePartition_UB;
}

uint32_t MRPC_Flash_Information_Accessor::GetCurrentZoneAddress(uint32_t Zone_UL) {
  bool Known_B = false;
  uint32_t Active_UL = ActivePartition(Zone_UL, &Known_B);
  return Known_B ? GetZoneAddress(Zone_UL, Active_UL == 0 ? 0 : 1) : NO_ADDRESS;
}

uint32_t MRPC_Flash_Information_Accessor::GetOtherZoneAddress(uint32_t Zone_UL) {
  bool Known_B = false;
  uint32_t Active_UL = ActivePartition(Zone_UL, &Known_B);
  // Picks the partition that is not running: active 0 gives 1, any other value gives 0. When the
  // active one is unknown there is no address, because a default could point at the running image.
  return Known_B ? GetZoneAddress(Zone_UL, Active_UL == 0 ? 1 : 0) : NO_ADDRESS;
}

MRPC_Flash_Partition_Toggler_Accessor::MRPC_Flash_Partition_Toggler_Accessor(MRPC_Accessor &Mrpc_X,
                                                                             CNotifierManager &Notifier_X,
                                                                             uint32_t Api_UL)
    : mNotifier_X(Notifier_X), mMrpc_X(Mrpc_X), mApi_UL(Api_UL) {}

uint32_t MRPC_Flash_Partition_Toggler_Accessor::GetMrpcInputData(MRPC_INPUT_DATA_TOGGLE_FIRMARE_PARTITION Firmware_UL,
                                                                 MRPC_INPUT_DATA_TOGGLE_DATA_PARTITION Data_UL,
                                                                 uint32_t *pWords_UL) const {
  if (pWords_UL == nullptr)
    return 0;
  // Packs three bytes into one word: firmware option 1 and data option 1 add 0x100 and 0x10000 to
  // the sub-command.
  pWords_UL[0] = MRPC_FW_SUB_TOGGLE | (Firmware_UL & 0xFF) << 8 | (Data_UL & 0xFF) << 16;
  pWords_UL[1] = 0;
  // Both words are set for each variant, so the array needs room for two; only the count to send
  // differs.
  return mApi_UL == VARIANT_1 ? 2 : 1;
}

int MRPC_Flash_Partition_Toggler_Accessor::Toggle(MRPC_INPUT_DATA_TOGGLE_FIRMARE_PARTITION Firmware_UL,
                                                  MRPC_INPUT_DATA_TOGGLE_DATA_PARTITION Data_UL) {
  // Tested here because the packing masks each option to one byte, where 0x101 would turn into 1.
  if (Firmware_UL > MAX_TOGGLE_VALUE || Data_UL > MAX_TOGGLE_VALUE)
    return 0;
  if (!mMrpc_X.WaitForStatusReady())
    return 0;
  uint32_t pWords_UL[2];
  uint32_t Count_UL = GetMrpcInputData(Firmware_UL, Data_UL, pWords_UL);
  if (Count_UL == 0 || !mMrpc_X.WriteInput(pWords_UL, Count_UL) || !mMrpc_X.WriteIDCommand(MRPC_CMD_FW_DOWNLOAD))
    return 0;
  if (!mMrpc_X.WaitForStatusReady())
    return 0;
  // The wait shows only that the call has ended; the command status tells whether the switch
  // accepted the toggle.
  uint32_t Status_UL = mMrpc_X.GetCommandStatus();
  if (Status_UL == 0)
    return 1;
  mNotifier_X.NotifyState(std::string("Toggle") + "-> " + "Get Command Status ->  " +
                          MRPC_Flash_Accessor::CommandStatusToString(Status_UL));
  return 0;
}
