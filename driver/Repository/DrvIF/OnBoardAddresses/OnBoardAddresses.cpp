/*
 * Shared steps of the address managers: testing that the parameters ROM can be programmed, writing
 * one slot and address to it, and storing a word in the queue parameters. WriteRomPair tests no
 * pointer itself, so CheckRomAccess has to succeed before the first pair is written.
 */
#include "driver/Repository/DrvIF/OnBoardAddresses/OnBoardAddresses.h"

#include "Repository/Dbg/ErrorStack.h"

using namespace SkelDrvProtocol_NS;

namespace OnBoardAddressesNS {

void COnBoardAddresses::WriteRomPair(_MM32_REGISTER *pRomA_X, _MM32_REGISTER *pRomD_X, uint32_t Slot_UL,
                                     uint32_t Address_UL) {
  mpAtomic_X->SetRegisterCouple({{pRomA_X, Slot_UL}, {pRomD_X, Address_UL}});
}

uint32_t COnBoardAddresses::CheckRomAccess(const char *pName_c, _MM32_REGISTER *pRomA_X,
                                           _MM32_REGISTER *pRomD_X) const {
  ZEP_REPORT_AS(pName_c);
  if (pRomA_X != nullptr && pRomD_X != nullptr && mpAtomic_X != nullptr)
    return DRV_STS_SUCCESS;
  ZEP_ERROR("A pointer is null: %s = %d, %s = %d, %s = %d", "pParamsRomA", pRomA_X != nullptr, "pParamsRomD",
            pRomD_X != nullptr, "pAtomicRegisterAccessMngr", mpAtomic_X != nullptr);
  ZEP_ERROR("%s failed", pName_c);
  return DRV_STS_BAD_ARG;
}

bool COnBoardAddresses::SetUserWord(BUFFERQUEUE_PARAM *pParams_X, uint32_t Index_UL, uint32_t Value_UL) {
  // Tested before the store, so an index past the record leaves its neighbours in the queue
  // parameters untouched.
  if (Index_UL >= BUFQ_USER_PARAM_COUNT)
    return false;
  pParams_X->pUserParam_UL[Index_UL] = Value_UL;
  return true;
}

} // namespace OnBoardAddressesNS
