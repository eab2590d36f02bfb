#include "driver/Gateway/DrvIFGateway/MRPC.h"
#include "driver/Gateway/DrvIFGateway/DrvIfStatusText.h"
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
  if (Count_UL <= (IAP_PAGE_BYTES - 4 * FAB_INFO_HEADER_WORDS) / 4)
    return true;
  ZEP_ERROR("%s (%d) is too big compared with %s (%d)", "BufferSize_UL", static_cast<int>(Count_UL),
            "MaxBufferSize_UL", static_cast<int>(IAP_PAGE_BYTES));
  return false;
}
} // namespace

class MRPC::CListeners {
public:
  CListeners(CNotifierManager &Notifier_X, INotifyStateFunctor *pState_X, INotifyBuffersFunctor *pBuffers_X)
      : mNotifier_X(Notifier_X), mpState_X(pState_X), mpBuffers_X(pBuffers_X) {
    if (mpState_X)
      mNotifier_X.RegisterNotifyFunctor(mpState_X);
    if (mpBuffers_X)
      mNotifier_X.RegisterNotifyFunctor(mpBuffers_X);
  }
  ~CListeners() {
    if (mpState_X)
      mNotifier_X.UnregisterNotifyFunctor(mpState_X);
    if (mpBuffers_X)
      mNotifier_X.UnregisterNotifyFunctor(mpBuffers_X);
  }
  CListeners(const CListeners &) = delete;
  CListeners &operator=(const CListeners &) = delete;

private:
  CNotifierManager &mNotifier_X;
  INotifyStateFunctor *mpState_X;
  INotifyBuffersFunctor *mpBuffers_X;
};

MRPC::MRPC(CSkelDrvIF &DrvIF_X, const CNotifierManager &Notifier_X, _PFX_SWITCH_MANAGEMENT_API Api_E)
    : mDrvIF_X(DrvIF_X), mNotifier_X(Notifier_X), mAccessor_X(DrvIF_X, mNotifier_X),
      mGasReader_X(mAccessor_X, mNotifier_X, Api_E), mApi_E(Api_E) {
  for (uint32_t Port_UL = 0; Port_UL < NB_I2C_PORTS; ++Port_UL)
    mI2C_X.push_back(std::make_unique<MRPC_I2C_Accessor>(static_cast<uint8_t>(Port_UL), mAccessor_X, mNotifier_X));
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

int MRPC::GetGasOutput(MRPC_GAS_READ_OUTPUT *pOut_X, INotifyStateFunctor *pState_X) {
  CListeners Listeners_X(mNotifier_X, pState_X, nullptr);
  return mGasReader_X.GetGasOutput(pOut_X);
}

uint32_t MRPC::GetChipSerialNumberAndSecureVersions(_MRPC_SERIAL_NUMBER_AND_SECURE_VERSIONS *pRecord_X) {
  if (pRecord_X == nullptr) {
    ZEP_ERROR("A pointer is NULL: %s = %p", "pSerialNumberAndSecureVersions_X", static_cast<void *>(pRecord_X));
    return DRV_STS_BAD_ARG;
  }
  mAccessor_X.WaitForStatusReady();
  if (!mAccessor_X.WriteIDCommand(MRPC_CMD_SERIAL_NUMBER) || !mAccessor_X.WaitForStatusReady() ||
      !mAccessor_X.ReadOutput(5, pRecord_X->pWord_UL)) {
    ZEP_ERROR("%s failed", "MRPC::GetChipSerialNumberAndSecureVersions");
    return DRV_STS_FAILED;
  }
  return DRV_STS_SUCCESS;
}

uint32_t MRPC::ReadFabInfo(uint32_t *pFabInfo_UL, uint32_t *pFabInfoSizeUlong_UL) {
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

template <typename Transfer>
bool MRPC::TransferFabInfo(Transfer Operation, std::vector<uint32_t> &Record_UL) {
  uint8_t *pBytes_UB = reinterpret_cast<uint8_t *>(Record_UL.data());
  uint32_t Bytes_UL = static_cast<uint32_t>(Record_UL.size() * 4);
  for (uint32_t Done_UL = 0; Done_UL < Bytes_UL; Done_UL += FAB_INFO_BLOCK_BYTES) {
    uint16_t Block_UW = static_cast<uint16_t>(std::min(FAB_INFO_BLOCK_BYTES, Bytes_UL - Done_UL));
    if (!(mIap_X[0].get()->*Operation)(IAP_FAB_INFO_ADDRESS + Done_UL, pBytes_UB + Done_UL, Block_UW))
      return false;
  }
  return true;
}

uint32_t MRPC::IFabInfo_GetSizeInUlong() {
  uint32_t Dummy_UL = 0, Count_UL = 0;
  uint32_t Status_UL = ReadFabInfo(&Dummy_UL, &Count_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s failed with error status %s", "MRPC::ReadFabInfo", DrvIfStatus_ToString(Status_UL));
    return 0;
  }
  return Count_UL;
}

uint32_t MRPC::IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  return ReadFabInfo(pFabInfo_UL, &NbWords_UL);
}

uint32_t MRPC::IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  if (pFabInfo_UL == nullptr) {
    ZEP_ERROR("A pointer is NULL: %s = %p", "pFabInfo_UL", static_cast<void *>(pFabInfo_UL));
    return DRV_STS_BAD_ARG;
  }
  if (!FabInfoFits(NbWords_UL))
    return DRV_STS_BAD_ARG;
  if (!mIap_X[0]->ErasePages(IAP_FAB_INFO_ADDRESS, 1)) {
    ZEP_ERROR("%s failed", "MRPC_IAP_I2C_Accessor::ErasePages");
    return DRV_STS_FAILED;
  }
  std::vector<uint32_t> Record_UL{FAB_INFO_SIGNATURE, NbWords_UL};
  Record_UL.insert(Record_UL.end(), pFabInfo_UL, pFabInfo_UL + NbWords_UL);
  if (!TransferFabInfo(&MRPC_IAP_I2C_Accessor::Write, Record_UL)) {
    ZEP_ERROR("%s failed", "MRPC_IAP_I2C_Accessor::Write");
    return DRV_STS_FAILED;
  }
  return DRV_STS_SUCCESS;
}
