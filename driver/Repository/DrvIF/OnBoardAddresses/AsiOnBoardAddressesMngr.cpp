/*
 * Computes where the buffers of an ASI channel lie in board memory and publishes the addresses,
 * either as user words of a buffer queue or as address and data pairs written through the
 * parameter ROM registers. Both routes check the plan before they write, so a refused plan leaves
 * the queue and the registers untouched, and both take their addresses from the same calculation,
 * which keeps them in agreement.
 */
#include "driver/Repository/DrvIF/OnBoardAddresses/AsiOnBoardAddressesMngr.h"

#include "Repository/Dbg/ErrorStack.h"

using namespace SkelDrvProtocol_NS;

namespace OnBoardAddressesNS {

namespace {
constexpr uint32_t BUFFER_SHIFT = 25; // 32 MiB per buffer
} // namespace

CAsiOnBoardAddressesMngr::CAsiOnBoardAddressesMngr(CSkelDrvIF *pDrvIF_X,
                                                   AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr *pAtomic_X,
                                                   const AsiBoardAddressesMngrParamsIn &Params_X)
    : COnBoardAddresses(pDrvIF_X, pAtomic_X), mParams_X(Params_X) {}

// Errors are reported under the caller's name, passed in, so the log shows which operation was
// refused.
uint32_t CAsiOnBoardAddressesMngr::CheckPlan(const char *pName_c) const {
  ZEP_REPORT_AS(pName_c);
  if (mParams_X.BufferCount_UL > ONBRD_MAX_BUFFERS) {
    ZEP_ERROR("Invalid buffer count (%d > %d)", mParams_X.BufferCount_UL, ONBRD_MAX_BUFFERS);
  } else if (mParams_X.ChannelIdx_UB >= MAX_CHANNELS) {
    ZEP_ERROR("Invalid channel index (%d >= %d)", mParams_X.ChannelIdx_UB, MAX_CHANNELS);
  } else {
    return DRV_STS_SUCCESS;
  }
  ZEP_ERROR("%s failed", pName_c);
  return DRV_STS_BAD_ARG;
}

uint32_t CAsiOnBoardAddressesMngr::GetOnBoardAddress(uint32_t BufIdx_UL) const {
  ZEP_OPERATION;
  if (mParams_X.ChannelIdx_UB >= MAX_CHANNELS)
    return ONBRD_INVALID_ADDRESS;
  // A channel has two consecutive buffers and only the parity of the index counts: channel 3,
  // buffer 1 gives (6 + 1) << 25 = 0x0E000000, and buffer 3 shares that address. Channel 63
  // reaches 0xFE000000; channel 64 would shift past 32 bits and wrap to 0, hence the limit.
  uint32_t Address_UL = ((mParams_X.ChannelIdx_UB * 2u) + (BufIdx_UL & 1)) << BUFFER_SHIFT;
  DBG_INFO("GetOnBoardAddress() -> %s%d, BufAddress %08xh",
           mParams_X.Direction_E == CORE_CHANNEL_DIRECTION_RX ? "RX" : "TX", mParams_X.ChannelIdx_UB, Address_UL);
  return Address_UL;
}

uint32_t CAsiOnBoardAddressesMngr::IOnBoardAddressesFillUserParams(BUFFERQUEUE_PARAM *pParams_X) {
  ZEP_OPERATION;
  if (pParams_X == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d", "pBufferQueueParams_X", 0);
    return DRV_STS_BAD_ARG;
  }
  uint32_t Status_UL = CheckPlan(__func__);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  for (uint32_t b = 0; b < mParams_X.BufferCount_UL; b++) {
    // One word per buffer from index 13 on: buffer 1 goes to word 14.
    uint32_t Index_UL = XASIBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_TS_BASE + b;
    uint32_t Address_UL = GetOnBoardAddress(b);
    SetUserWord(pParams_X, Index_UL, Address_UL);
    DBG_INFO("%s[%s(%d)] = 0x%08x", "pUserParams_UL", "XASIBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_TS_BASE + BufIdx_UL",
             Index_UL, Address_UL);
  }
  return DRV_STS_SUCCESS;
}

uint32_t CAsiOnBoardAddressesMngr::IOnBoardAddressesHwRegisters(ParamRomAProvider GetParamRomA_X) {
  ZEP_OPERATION;
  uint32_t Status_UL = CheckPlan(__func__);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = CheckRomAccess(__func__, mParams_X.pParamsRomA_X, mParams_X.pParamsRomD_X);
  if (Status_UL == DRV_STS_SUCCESS && !GetParamRomA_X) {
    ZEP_ERROR("A pointer is null: %s = %d", "GetParamRomA", 0);
    Status_UL = DRV_STS_BAD_ARG;
  }
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  for (uint32_t b = 0; b < mParams_X.BufferCount_UL; b++) {
    unsigned int Slot_UL = 0xFFFFFFFF;
    // A buffer for which the provider gives no slot is logged and skipped; the remaining ones are
    // still written and the call still succeeds.
    if (GetParamRomA_X(mParams_X.Direction_E, mParams_X.ChannelIdx_UB, XASIBRD_CHN_DATA_TYPE_TS, b, &Slot_UL) == 0) {
      DBG_ERR("%s failed (%s = %d; %s = %d)", "CAsiOnBoardAddressesMngr::IOnBoardAddressesHwRegisters", "BufIdx_UL", b,
              "ChnDataType_UL", XASIBRD_CHN_DATA_TYPE_TS);
      continue;
    }
    uint32_t Address_UL = GetOnBoardAddress(b);
    WriteRomPair(mParams_X.pParamsRomA_X, mParams_X.pParamsRomD_X, Slot_UL, Address_UL);
    DBG_INFO("Params ROM A: %08xh, Params ROM D: %08xh", Slot_UL, Address_UL);
  }
  return DRV_STS_SUCCESS;
}

} // namespace OnBoardAddressesNS
