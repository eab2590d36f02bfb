#pragma once
// The driver interface of the PCIe switch that joins the two devices of a
// QuarlF logical board ("kavra-mbs"): a gateway driver interface on the
// switch's own device nodes.
//
// Thread class: thread-bound (its owner's).

#include "driver/Gateway/DrvIFGateway/GatewayDrvIF.h"

class CMultiBoardSwitchDrvIF final : public CGatewayDrvIF_NS::CGatewayDrvIF {
public:
  using CGatewayDrvIF::CGatewayDrvIF;
  ~CMultiBoardSwitchDrvIF() override = default;

  // The number of multi-board switch device nodes.
  static uint32_t GetNbBoard();
};
