/*
 * Adapts the gateway object to a multi-board switch: CreateDrvIF gives the inherited Open an
 * interface with the same board description but the switch's own driver name and model number, and
 * GetNbBoard needs no opened device.
 */
#include "core/Gateway/MultiBoardSwitchBoard.h"
#include "driver/Gateway/DrvIFGateway/MultiBoardSwitchDrvIF.h"

namespace {
const char SWITCH_DRIVER_NAME[] = "kavra-mbs";
constexpr uint32_t SWITCH_INTERFACE_VERSION = 0x06020001;
constexpr uint32_t SWITCH_MODEL_NUMBER = 2;
} // namespace

uint32_t CMultiBoardSwitchBoard::GetNbBoard() { return CMultiBoardSwitchDrvIF::GetNbBoard(); }

CDriverDescription CMultiBoardSwitchBoard::GetDriverBoardDDescription() {
  return CDriverDescription(SWITCH_DRIVER_NAME, SWITCH_INTERFACE_VERSION, SWITCH_MODEL_NUMBER, SWITCH_DRIVER_NAME);
}

std::unique_ptr<CGatewayDrvIF_NS::CGatewayDrvIF> CMultiBoardSwitchBoard::CreateDrvIF() {
  return std::make_unique<CMultiBoardSwitchDrvIF>(Description(), GetDriverBoardDDescription());
}
