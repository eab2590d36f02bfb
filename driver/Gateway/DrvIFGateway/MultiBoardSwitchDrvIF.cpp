/*
 * Counts the switch's nodes by driver name, without needing an object.
 */
#include "driver/Gateway/DrvIFGateway/MultiBoardSwitchDrvIF.h"

uint32_t CMultiBoardSwitchDrvIF::GetNbBoard() { return CSkelDrvIF::GetNbBoard("kavra-mbs", 2); }
