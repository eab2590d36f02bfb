#pragma once
// The driver interface of a gateway device ("kavra-gwy"): the common driver
// client plus the gateway information record (model, serial number words,
// versions of the switch firmware, switch configuration and micro-controller
// and the versions the driver requires of them, capability word), the switch
// management client, the refresh of the firmware versions after an upgrade
// and the board state decided from them.
//
// State machine: fixed at construction. A device that did not open has no
// switch management client and an empty record; its owner reads
// BoardIsOpened. Results are driver statuses.
//
// Thread class: thread-bound (its gateway's open and queries).

#include "driver/SkelDrv/DrvIFCommon/BoardDescription.h"
#include "driver/Gateway/DrvIFGateway/MRPC.h"
#include "driver/SkelDrv/DrvIFCommon/DriverDescription.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

#include <cstdint>
#include <memory>

struct BOARD_GATEWAY_INFO {
  uint32_t BoardModel_UL;
  uint32_t pSerial_UL[4];
  uint32_t SwitchFwVersion_UL;
  uint8_t SwitchFwStatus_UB;
  uint32_t SwitchFwRequired_UL;
  uint32_t SwitchCfgVersion_UL;
  uint8_t SwitchCfgStatus_UB;
  uint32_t SwitchCfgRequired_UL;
  uint32_t UcVersion_UL;
  uint8_t UcStatus_UB;
  uint32_t UcRequired_UL;
  uint32_t Property350_UL;
  uint32_t Capabilities_UL;
};

namespace CGatewayDrvIF_NS {

class CGatewayDrvIF : public CSkelDrvIF {
public:
  CGatewayDrvIF(const BoardDescription &Board_X, const CDriverDescription &Driver_X);
  ~CGatewayDrvIF() override;

  // The number of gateway device nodes.
  static uint32_t GetNbBoard();
  static _PFX_SWITCH_MANAGEMENT_API GetPfxSwitchManagementApi(uint32_t Model_UL);

  // A gateway is never reported "not OK".
  uint32_t Board_IsOK() override;
  uint32_t Board_LoadDriverProperties() override;
  // After an upgrade (board state 4): the versions from the switch and the
  // micro-controllers into the driver properties.
  uint32_t Board_LoadFWVersions();
  // After an upgrade (board state 4): ready, or firmware mismatch.
  uint32_t Board_SetupDriverState();
  // Activates the switch images written and not yet activated (properties
  // 357, 358) when both are written or the versions already match.
  uint32_t TogglePartitionsIfReady();
  uint32_t Board_ReadSSN(uint32_t *pWord1_UL, uint32_t *pWord2_UL, uint32_t *pWord3_UL, uint32_t *pWord4_UL);

  MRPC *GetMrpc() { return mpMrpc_X.get(); }
  const BOARD_GATEWAY_INFO &BoardGateway_GetInfo() const { return mInfo_X; }
  const BOARD_GATEWAY_INFO &GetInfo() const { return mInfo_X; }

private:
  uint32_t PropertyOr(uint32_t Index_UL, uint32_t Default_UL);

  BOARD_GATEWAY_INFO mInfo_X{};
  std::unique_ptr<MRPC> mpMrpc_X;
};

} // namespace CGatewayDrvIF_NS
