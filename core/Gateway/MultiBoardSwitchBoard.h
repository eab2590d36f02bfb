#pragma once
// The PCIe switch that joins the two devices of a QuarlF logical board: a
// gateway on the "kavra-mbs" device nodes. It has no handle of its own and
// is not counted among the gateways; the QuarlF board opens, queries,
// upgrades and closes it. Its named mutexes keep the gateway's driver name.
//
// Thread class: thread-bound (its board's).

#include "core/Gateway/Gateway.h"

class CMultiBoardSwitchBoard final : public CGateway {
public:
  explicit CMultiBoardSwitchBoard(const BoardDescription &Board_X) : CGateway(Board_X) {}
  ~CMultiBoardSwitchBoard() override = default;

  // The number of multi-board switch device nodes.
  static uint32_t GetNbBoard();
  static CDriverDescription GetDriverBoardDDescription();
  std::unique_ptr<CGatewayDrvIF_NS::CGatewayDrvIF> CreateDrvIF() override;
};
