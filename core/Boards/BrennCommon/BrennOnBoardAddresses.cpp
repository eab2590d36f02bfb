/*
 * Plans a queue's on-board buffers and programs them, holding the register mutex for the
 * programming step only.
 */
#include "core/Boards/BrennCommon/BrennOnBoardAddresses.h"

#include "Repository/Dbg/ErrorStack.h"

using namespace SkelDrvProtocol_NS;

uint32_t BrennPlaceOnBoardBuffers(CBoard &Board_X, OnBoardAddressesNS::COnBoardAddresses &Addresses_X,
                                  BUFFERQUEUE_PARAM *pParam_X,
                                  const OnBoardAddressesNS::ParamRomAProvider &GetParamRomA_X) {
  ZEP_HELPER;
  uint32_t Status_UL = Addresses_X.IOnBoardAddressesFillUserParams(pParam_X);
  if (Status_UL == DRV_STS_SUCCESS) {
    if (uint32_t Error_UL = Board_X.LockMutex(BOARD_MUTEX_REGISTERS))
      return Error_UL;
    Status_UL = Addresses_X.IOnBoardAddressesHwRegisters(GetParamRomA_X);
    // The status is kept and tested after the unlock, so a failed programming step also releases
    // the mutex. A failed plan gets to the same test without having taken it.
    Board_X.UnlockMutex(BOARD_MUTEX_REGISTERS);
  }
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("The on-board buffers cannot be placed (%08xh)", Status_UL);
    return CBoard::DrvSts2ZEPErr(Status_UL);
  }
  return ZEPERR_NOERROR;
}
