/*
 * Turns a driver status into text through a switch whose cases are generated from the shared
 * status table, so the texts follow that table.
 */
#include "driver/Gateway/DrvIFGateway/DrvIfStatusText.h"

const char *DrvIfStatus_ToString(uint32_t Status_UL) {
  switch (Status_UL) {
#define ZEP_DRV_STATUS(Name, Code, Text)                                                                             \
  case Code:                                                                                                         \
    return Text;
#include "driver/SkelDrv/DrvIFCommon/DrvStatus.def"
#undef ZEP_DRV_STATUS
  default:
    return "Unknown";
  }
}
