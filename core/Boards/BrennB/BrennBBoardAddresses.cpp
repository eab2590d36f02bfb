// The on-board buffer addresses of the BrennB streams.

#include "core/Boards/BrennB/BrennBBoard.h"

#include "core/Boards/BrennCommon/BrennOnBoardAddresses.h"

using namespace CBrennBDrvIF_NS;
using namespace SkelDrvProtocol_NS;

uint32_t CBrennBBoard::PlaceOnBoardBuffers(const SdiBoardAddressesMngrParamsIn &In_X, BUFFERQUEUE_PARAM *q) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The manager is a local object that borrows the driver interface and the two parameter ROM
  // registers for this call; nothing of it may be kept after the return, when only the placement
  // it made remains.
  OnBoardAddressesNS::CSdiOnBoardAddressesMngr Addresses_X(
      mpDrvIF_X.get(), mpDrvIF_X->GetAtomicRegisterAccessMngr(), mpDrvIF_X->Register_Factory(1, BRENNB_REG_PARAM_ROM_A),
      mpDrvIF_X->Register_Factory(1, BRENNB_REG_PARAM_ROM_D), In_X);
  return BrennPlaceOnBoardBuffers(*this, Addresses_X, q, &CBrennBDrvIF::GetParamRomA);
}
