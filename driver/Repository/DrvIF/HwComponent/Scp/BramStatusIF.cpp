/*
 * Turns a status-structure read into one driver request: the caller's parameters fill a request
 * record, and the answer's data bytes are copied to the caller's destination only when the driver
 * reports success.
 */
#include "driver/Repository/DrvIF/HwComponent/Scp/BramStatusIF.h"

#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

#include <cstring>

using namespace BoardProtocol_NS;
using namespace SkelDrvProtocol_NS;

CBramStatusIF::CBramStatusIF(CSkelDrvIF &DrvIF_X, uint32_t RequestCode_UL)
    : mDrvIF_X(DrvIF_X), mRequestCode_UL(RequestCode_UL) {}

uint32_t CBramStatusIF::BramStatusReadStructure(_BRAM_STATUS_READ_STRUCTURE_PARAM &Params_X) {
  if (Params_X.pDestination == nullptr || Params_X.Size_UL > BRAM_STATUS_DATA_BYTES)
    return DRV_STS_BAD_ARG;
  union {
    BRAM_STATUS_REQUEST Request_X;
    BRAM_STATUS_ANSWER Answer_X;
  } Record_X;
  // Request and answer share this storage and the same buffer is passed both ways. Clearing the
  // whole union first keeps leftover stack bytes out of what goes to the driver.
  std::memset(&Record_X, 0, sizeof(Record_X));
  Record_X.Request_X.Size_UL = Params_X.Size_UL;
  Record_X.Request_X.StructureId_UL = Params_X.StructureId_UL;
  Record_X.Request_X.ChannelIdx_UB = Params_X.ChannelIdx_UB;
  uint32_t Status_UL = mDrvIF_X.DeviceIOCtl(mRequestCode_UL, &Record_X, sizeof(BRAM_STATUS_REQUEST), &Record_X,
                                            sizeof(BRAM_STATUS_ANSWER));
  if (Status_UL == DRV_STS_SUCCESS)
    std::memcpy(Params_X.pDestination, Record_X.Answer_X.pData_UB, Params_X.Size_UL);
  return Status_UL;
}
