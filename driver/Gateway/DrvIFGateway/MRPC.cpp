/*
 * Fronts the PCIe switch's procedure calls and the micro-controllers behind its I2C ports with one
 * object. Calls that take listeners register them for their own duration, then delegate to a
 * helper or an accessor; the bus type and the serial number drive the register accessor directly,
 * as command, wait, output. Fabrication information is a signed record in the first
 * micro-controller's flash, read and written through one shared block loop. Methods returning int
 * give zero for failure, whereas GetBusType, ReadFabInfo and the serial number read return driver
 * statuses, so the two must not be mixed.
 */
#include "driver/Gateway/DrvIFGateway/MRPC.h"
#include "driver/Gateway/DrvIFGateway/DrvIfStatusText.h"
#include "driver/Gateway/DrvIFGateway/SplitBuffer.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"
#include "Repository/Dbg/ErrorStack.h"

#include <algorithm>
#include <cstring>

using namespace GatewayDrvProtocol_NS;
using namespace SkelDrvProtocol_NS;

namespace {
// The fabrication record travels in blocks no larger than one IAP transfer:
// a whole page does not fit in one I2C transfer of the switch.
constexpr uint32_t FAB_INFO_BLOCK_BYTES = IAP_MAX_PAYLOAD_BYTES;
// A count of words that fits one page with the record's header; else a
// message and false.
bool FabInfoFits(uint32_t Count_UL) {
  ZEP_HELPER;
  // The limit is (1024 - 8) / 4 = 254 words, which with the two header words fill the page
  // exactly; 255 is refused. Comparing words instead of bytes keeps a huge count from overflowing.
  if (Count_UL <= (IAP_PAGE_BYTES - 4 * FAB_INFO_HEADER_WORDS) / 4)
    return true;
  ZEP_ERROR("%s (%d) is too big compared with %s (%d)", "BufferSize_UL", static_cast<int>(Count_UL),
            "MaxBufferSize_UL", static_cast<int>(IAP_PAGE_BYTES));
  return false;
}
} // namespace

// Ties the registration of a call's listeners to a scope, so that every early return also
// unregisters them. Null listeners are skipped. The notifier is held by reference and the
// listeners by pointer, so both must outlive the scope; a copy would unregister twice and is
// therefore forbidden.
class MRPC::CListeners {
public:
  CListeners(CNotifierManager &Notifier_X, INotifyStateFunctor *pState_X, INotifyBuffersFunctor *pBuffers_X,
             INotifyProgressFunctor *pProgress_X = nullptr)
      : mNotifier_X(Notifier_X), mpState_X(pState_X), mpBuffers_X(pBuffers_X), mpProgress_X(pProgress_X) {
    if (mpState_X)
      mNotifier_X.RegisterNotifyFunctor(mpState_X);
    if (mpBuffers_X)
      mNotifier_X.RegisterNotifyFunctor(mpBuffers_X);
    if (mpProgress_X)
      mNotifier_X.RegisterNotifyFunctor(mpProgress_X);
  }
  ~CListeners() {
    if (mpState_X)
      mNotifier_X.UnregisterNotifyFunctor(mpState_X);
    if (mpBuffers_X)
      mNotifier_X.UnregisterNotifyFunctor(mpBuffers_X);
    if (mpProgress_X)
      mNotifier_X.UnregisterNotifyFunctor(mpProgress_X);
  }
  CListeners(const CListeners &) = delete;
  CListeners &operator=(const CListeners &) = delete;

private:
  CNotifierManager &mNotifier_X;
  INotifyStateFunctor *mpState_X;
  INotifyBuffersFunctor *mpBuffers_X;
  INotifyProgressFunctor *mpProgress_X;
};

// Members are built in the order the class declares them, whatever this list says, so mDrvIF_X,
// mNotifier_X and mAccessor_X must stay declared ahead of the helpers built from them.
MRPC::MRPC(CSkelDrvIF &DrvIF_X, const CNotifierManager &Notifier_X, _PFX_SWITCH_MANAGEMENT_API Api_E)
    : mDrvIF_X(DrvIF_X), mNotifier_X(Notifier_X), mAccessor_X(mDrvIF_X, mNotifier_X), mTemperature_X(mAccessor_X),
      mFlash_X(mAccessor_X, mNotifier_X), mFlashInformation_X(mAccessor_X, mNotifier_X, mDrvIF_X, Api_E, mGasReader_X),
      mToggler_X(mAccessor_X, mNotifier_X, Api_E), mGasReader_X(mAccessor_X, mNotifier_X, Api_E), mApi_E(Api_E) {
  for (uint32_t Port_UL = 0; Port_UL < NB_I2C_PORTS; ++Port_UL)
    mI2C_X.push_back(std::make_unique<MRPC_I2C_Accessor>(static_cast<uint8_t>(Port_UL), mAccessor_X, mNotifier_X));
  // Programming accessor n works over I2C port n. The references stay valid while the vector
  // grows, because it holds pointers and the accessors themselves do not move.
  for (uint32_t Index_UL = 0; Index_UL < NB_I2C_PORTS; ++Index_UL)
    mIap_X.push_back(std::make_unique<MRPC_IAP_I2C_Accessor>(*mI2C_X.at(Index_UL), mNotifier_X));
}

MRPC::~MRPC() {
  // The programming accessors use the I2C ones.
  mIap_X.clear();
  mI2C_X.clear();
}

int MRPC::IAP_ToF(uint32_t Index_UL, INotifyStateFunctor *pState_X) {
  CListeners Listeners_X(mNotifier_X, pState_X, nullptr);
  if (Index_UL >= mIap_X.size())
    return 0;
  return mIap_X[Index_UL]->ToF();
}

int MRPC::IAP_GetStatus(uint32_t Index_UL, _StatusInformation *pStatus_X, INotifyStateFunctor *pState_X,
                        INotifyBuffersFunctor *pBuffers_X) {
  CListeners Listeners_X(mNotifier_X, pState_X, pBuffers_X);
  if (Index_UL >= mIap_X.size() || pStatus_X == nullptr)
    return 0;
  return mIap_X[Index_UL]->GetStatus(pStatus_X);
}

int MRPC::GetTemperature(uint32_t *pTemperature_UL, INotifyStateFunctor *pState_X) {
  CListeners Listeners_X(mNotifier_X, pState_X, nullptr);
  return mTemperature_X.GetTemperature(pTemperature_UL);
}

int MRPC::IAP_Jump(uint32_t Index_UL, uint32_t Zone_UL, INotifyStateFunctor *pState_X) {
  CListeners Listeners_X(mNotifier_X, pState_X, nullptr);
  // No index above 1 gets past these two checks: a known zone returns here, an unknown one falls
  // through, adds its own message and returns below.
  if (Index_UL > 1) {
    mNotifier_X.NotifyState("I2C index is to high");
    if (Zone_UL <= IAP_ZONE_FAB_INFO)
      return 0;
  }
  if (Zone_UL > IAP_ZONE_FAB_INFO) {
    mNotifier_X.NotifyState("Code zone to switch on is unknown");
    return 0;
  }
  const std::string Zone = MRPC_IAP_I2C_Accessor::CodeZoneToString(Zone_UL);
  mNotifier_X.NotifyState("On I2C index " + std::to_string(Index_UL) + ", switching on " + Zone);
  // Only the two code zones can be jumped to. Zone 0 or the fabrication zone passes the checks and
  // is announced, but the result stays 0 and no success is notified.
  int Result_i = 0;
  if (Zone_UL == IAP_ZONE_IAP_CODE)
    Result_i = mIap_X[Index_UL]->GoToIAPCode();
  else if (Zone_UL == IAP_ZONE_USER_CODE)
    Result_i = mIap_X[Index_UL]->GoToUserCode();
  if (Result_i)
    mNotifier_X.NotifyState("On I2C index " + std::to_string(Index_UL) + " , successfully switched on " + Zone);
  return Result_i;
}

int MRPC::IAP_UpgradeMicrocode(uint32_t Index_UL, const uint8_t *pData_UB, uint32_t Size_UL, int Verify_i,
                               INotifyStateFunctor *pState_X, INotifyBuffersFunctor *pBuffers_X,
                               INotifyProgressFunctor *pProgress_X) {
  CListeners Listeners_X(mNotifier_X, pState_X, pBuffers_X, pProgress_X);
  if (Index_UL >= mIap_X.size() || Size_UL == 0 || pData_UB == nullptr)
    return 0;
  CSplitBuffer Image_X(pData_UB, Size_UL, MRPC_IAP_I2C_Accessor::MaxNumberOfI2CPayloadBytes());
  return mIap_X[Index_UL]->UpgradeMicrocode(Image_X, Verify_i);
}

int MRPC::WriteSwitchFlash(const uint8_t *pData_UB, uint32_t Size_UL, int Check_i, uint32_t Zone_UL,
                           INotifyStateFunctor *pState_X, INotifyBuffersFunctor *pBuffers_X,
                           INotifyProgressFunctor *pProgress_X) {
  CListeners Listeners_X(mNotifier_X, pState_X, pBuffers_X, pProgress_X);
  if (pData_UB == nullptr || Size_UL == 0)
    return 0;
  CSplitBuffer Image_X(pData_UB, Size_UL, MRPC_Flash_Accessor::MaxNumberOfFirmwareUpgraderPayloadBytes());
  int Result_i = mFlash_X.WriteFlash(Image_X);
  if (!Result_i || !Check_i)
    return Result_i;
  // After the download the inactive partition is the one that received it.
  uint32_t Address_UL = mFlashInformation_X.GetOtherZoneAddress(Zone_UL);
  // No address to compare with means the requested check cannot be made, so the call fails
  // although the download itself succeeded.
  if (Address_UL == 0xFFFFFFFF)
    return 0;
  // Variant 1 keeps the whole image; the others keep it without its
  // 64-byte header.
  uint32_t Skip_UL = mApi_E == PFX_SWITCH_MANAGEMENT_API_1 ? 0u : static_cast<uint32_t>(SWITCH_IMAGE_HEADER_BYTES);
  // Keeps the unsigned subtraction below from wrapping: 40 - 64 would give a length of 4294967272
  // bytes.
  if (Size_UL < Skip_UL)
    return 0;
  // For an image of 1064 bytes, variant 1 compares all of them; the others compare the last 1000,
  // starting at image byte 64.
  CSplitBuffer Stored_X(pData_UB + Skip_UL, Size_UL - Skip_UL,
                        MRPC_Flash_Accessor::MaxNumberOfFirmwareUpgraderPayloadBytes());
  return mFlash_X.CheckFlash(Stored_X, Address_UL);
}

int MRPC::GetFlashPartitionInformation(FlashInformation *pInfo_X, INotifyStateFunctor *pState_X,
                                       INotifyBuffersFunctor *pBuffers_X) {
  CListeners Listeners_X(mNotifier_X, pState_X, pBuffers_X);
  if (pInfo_X == nullptr)
    return 0;
  return mFlashInformation_X.GetFlashInformation(pInfo_X);
}

int MRPC::ToggleFlashPartition(MRPC_INPUT_DATA_TOGGLE_FIRMARE_PARTITION Firmware_UL,
                               MRPC_INPUT_DATA_TOGGLE_DATA_PARTITION Data_UL, INotifyStateFunctor *pState_X,
                               INotifyBuffersFunctor *pBuffers_X) {
  CListeners Listeners_X(mNotifier_X, pState_X, pBuffers_X);
  return mToggler_X.Toggle(Firmware_UL, Data_UL);
}

int MRPC::HardwareReset(INotifyStateFunctor *pState_X, INotifyBuffersFunctor *pBuffers_X) {
  CListeners Listeners_X(mNotifier_X, pState_X, pBuffers_X);
  // The command is not issued when its zero input word could not be written. Unlike GetBusType,
  // this method does not wait for a ready status, so success means the reset was requested.
  int Result_i = mAccessor_X.WriteInput(0u);
  if (!Result_i)
    return Result_i;
  return mAccessor_X.WriteIDCommand(MRPC_CMD_HARDWARE_RESET);
}

uint32_t MRPC::GetBusType(uint32_t *pBusType_UL) {
  // Lanes 1, 2, 4, 8 of generations 1 to 4.
  struct PcieConfig {
    uint32_t Lanes_UL;
    uint32_t Generation_UL;
    uint32_t BusType_UL;
  };
  // A table rather than a formula, because the numbers do not run in order: eight lanes of
  // generation 1 are 10, while generation 2 takes 6 to 9.
  static constexpr PcieConfig PCIE_CONFIGS[] = {
      {1, 1, 3},  {2, 1, 4},  {4, 1, 5},  {8, 1, 10}, {1, 2, 6},  {2, 2, 7},  {4, 2, 8},  {8, 2, 9},
      {1, 3, 11}, {2, 3, 12}, {4, 3, 13}, {8, 3, 14}, {1, 4, 15}, {2, 4, 16}, {4, 4, 17}, {8, 4, 18}};
  if (pBusType_UL == nullptr)
    return DRV_STS_BAD_ARG;
  mAccessor_X.WaitForStatusReady();
  mAccessor_X.WriteInput(BUS_TYPE_INPUT);
  mAccessor_X.WaitForStatusReady();
  mAccessor_X.WriteIDCommand(MRPC_CMD_BUS_TYPE);
  mAccessor_X.WaitForStatusReady();
  uint32_t pWords_UL[2] = {};
  if (!mAccessor_X.ReadOutput(2, pWords_UL))
    return DRV_STS_FAILED;
  // Word 1 holds the lanes in bits 8-15 and the generation in bits 24-30; bit 31 is masked off.
  // For example 0x83000400 gives 4 lanes of generation 3, hence bus type 13.
  uint32_t Lanes_UL = (pWords_UL[1] >> 8) & 0xFF;
  uint32_t Generation_UL = (pWords_UL[1] >> 24) & 0x7F;
  *pBusType_UL = 0;
  // A link that is not in the table leaves the output at 0 and fails.
  for (const PcieConfig &Row_X : PCIE_CONFIGS)
    if (Row_X.Lanes_UL == Lanes_UL && Row_X.Generation_UL == Generation_UL) {
      *pBusType_UL = Row_X.BusType_UL;
      return DRV_STS_SUCCESS;
    }
  return DRV_STS_FAILED;
}

int MRPC::GetGasOutput(MRPC_GAS_READ_OUTPUT *pOut_X, INotifyStateFunctor *pState_X) {
  CListeners Listeners_X(mNotifier_X, pState_X, nullptr);
  return mGasReader_X.GetGasOutput(pOut_X);
}

uint32_t MRPC::GetChipSerialNumberAndSecureVersions(_MRPC_SERIAL_NUMBER_AND_SECURE_VERSIONS *pRecord_X) {
  ZEP_OPERATION;
  if (pRecord_X == nullptr) {
    ZEP_ERROR("A pointer is NULL: %s = %p", "pSerialNumberAndSecureVersions_X", static_cast<void *>(pRecord_X));
    return DRV_STS_BAD_ARG;
  }
  mAccessor_X.WaitForStatusReady();
  // The chain stops at the first failure, so the output is read only once the command has
  // finished. It fills five words, which the caller's record must have room for.
  if (!mAccessor_X.WriteIDCommand(MRPC_CMD_SERIAL_NUMBER) || !mAccessor_X.WaitForStatusReady() ||
      !mAccessor_X.ReadOutput(5, pRecord_X->pWord_UL)) {
    ZEP_ERROR("%s failed", "MRPC::GetChipSerialNumberAndSecureVersions");
    return DRV_STS_FAILED;
  }
  return DRV_STS_SUCCESS;
}

// The size argument works both ways: on entry the room in pFabInfo_UL, on success the number of
// words the record claims to hold, which may be larger. With room for 4 and 10 stored, 4 words are
// copied and 10 is reported, so a caller must compare the two.
uint32_t MRPC::ReadFabInfo(uint32_t *pFabInfo_UL, uint32_t *pFabInfoSizeUlong_UL) {
  ZEP_OPERATION;
  if (pFabInfo_UL == nullptr || pFabInfoSizeUlong_UL == nullptr) {
    ZEP_ERROR("A pointer is NULL: %s = %p, %s = %p", "pFabInfo_UL", static_cast<void *>(pFabInfo_UL),
              "pFabInfoSizeUlong_UL", static_cast<void *>(pFabInfoSizeUlong_UL));
    return DRV_STS_BAD_ARG;
  }
  uint32_t Count_UL = *pFabInfoSizeUlong_UL;
  if (!FabInfoFits(Count_UL))
    return DRV_STS_BAD_ARG;
  std::vector<uint32_t> Record_UL(FAB_INFO_HEADER_WORDS + Count_UL, 0);
  if (!TransferFabInfo(&MRPC_IAP_I2C_Accessor::Read, Record_UL)) {
    ZEP_ERROR("%s failed", "MRPC_IAP_I2C_Accessor::Read");
    return DRV_STS_FAILED;
  }
  // The signature is checked before the stored count is used, since a zone without a record has no
  // meaningful count.
  if (Record_UL[0] != FAB_INFO_SIGNATURE) {
    ZEP_ERROR("Invalid signature (%s = %d; %s = %d)", "pFabInfoBufferWithHeader_UL[FAB_INFO_HEADER_SIGNATURE]",
              static_cast<int>(Record_UL[0]), "14165482", static_cast<int>(FAB_INFO_SIGNATURE));
    return DRV_STS_FAILED;
  }
  uint32_t Stored_UL = Record_UL[1];
  std::copy_n(Record_UL.begin() + FAB_INFO_HEADER_WORDS, std::min(Stored_UL, Count_UL), pFabInfo_UL);
  *pFabInfoSizeUlong_UL = Stored_UL;
  return DRV_STS_SUCCESS;
}

// Read and Write share this loop through a pointer to member. It stops at the first failing block,
// and the blocks before it have then already been transferred.
template <typename Transfer>
bool MRPC::TransferFabInfo(Transfer Operation, std::vector<uint32_t> &Record_UL) {
  uint8_t *pBytes_UB = reinterpret_cast<uint8_t *>(Record_UL.data());
  uint32_t Bytes_UL = static_cast<uint32_t>(Record_UL.size() * 4);
  // A record of 100 words plus header is 408 bytes and travels as blocks of 256 and 152.
  for (uint32_t Done_UL = 0; Done_UL < Bytes_UL; Done_UL += FAB_INFO_BLOCK_BYTES) {
    uint16_t Block_UW = static_cast<uint16_t>(std::min(FAB_INFO_BLOCK_BYTES, Bytes_UL - Done_UL));
    if (!(mIap_X[0].get()->*Operation)(IAP_FAB_INFO_ADDRESS + Done_UL, pBytes_UB + Done_UL, Block_UW))
      return false;
  }
  return true;
}

uint32_t MRPC::IFabInfo_GetSizeInUlong() {
  ZEP_OPERATION;
  // With room for 0 words only the 8-byte header is read. The dummy merely satisfies the null
  // check and is never written. A result of 0 can mean an empty record or a failure.
  uint32_t Dummy_UL = 0, Count_UL = 0;
  uint32_t Status_UL = ReadFabInfo(&Dummy_UL, &Count_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s failed with error status %s", "MRPC::ReadFabInfo", DrvIfStatus_ToString(Status_UL));
    return 0;
  }
  return Count_UL;
}

uint32_t MRPC::IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  // The stored count goes into the local copy of NbWords_UL and is lost to the caller, who gets it
  // from IFabInfo_GetSizeInUlong instead.
  return ReadFabInfo(pFabInfo_UL, &NbWords_UL);
}

uint32_t MRPC::IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  ZEP_OPERATION;
  if (pFabInfo_UL == nullptr) {
    ZEP_ERROR("A pointer is NULL: %s = %p", "pFabInfo_UL", static_cast<void *>(pFabInfo_UL));
    return DRV_STS_BAD_ARG;
  }
  // Checked before the erase, so that a record too long to fit leaves the present one untouched.
  if (!FabInfoFits(NbWords_UL))
    return DRV_STS_BAD_ARG;
  // Flash must be erased before it is rewritten, so from here on a failure loses the old record.
  // One page is enough because FabInfoFits limits the record to 1024 bytes.
  if (!mIap_X[0]->ErasePages(IAP_FAB_INFO_ADDRESS, 1)) {
    ZEP_ERROR("%s failed", "MRPC_IAP_I2C_Accessor::ErasePages");
    return DRV_STS_FAILED;
  }
  // The same layout ReadFabInfo expects: signature, word count, words. Three words of data make a
  // record of five, or 20 bytes.
  std::vector<uint32_t> Record_UL{FAB_INFO_SIGNATURE, NbWords_UL};
  Record_UL.insert(Record_UL.end(), pFabInfo_UL, pFabInfo_UL + NbWords_UL);
  if (!TransferFabInfo(&MRPC_IAP_I2C_Accessor::Write, Record_UL)) {
    ZEP_ERROR("%s failed", "MRPC_IAP_I2C_Accessor::Write");
    return DRV_STS_FAILED;
  }
  return DRV_STS_SUCCESS;
}
