#pragma once
// The system controller of the SDI boards: genlock, reference format, VCXO
// voltage, loopback and receiver status, as driver status codes (0, 3 for a
// null pointer before anything is sent, 10 when the command failed).
// CScpSdiHWGnlkIF adds the genlock user configuration, with an optional test
// of the board having applied it. No lock is taken; calls block the caller.

#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpSdiCommands.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpIF.h"

#include <functional>

class CScpSdiIF : public CScpIF {
public:
  CScpSdiIF(CSkelDrvIF *pDrvIF_X, const ScpConstructorParamsIn &Params_X);

  uint32_t RxGetChannelStatus(uint8_t Channel_UB, _SCPSDI_RX_GET_CHANNEL_STATUS *pStatus_X);
  uint32_t RxGetLinkStatus(uint8_t Channel_UB, _SCPSDI_RX_GET_LINK_STATUS *pStatus_X);
  uint32_t GenlockEnable(uint32_t Format_UL, int Enable_i);
  uint32_t GenlockDisable();
  uint32_t SetVCXOVoltage(uint32_t Voltage_UL);
  uint32_t GetInputFormat(uint32_t *pFormat_UL);
};

class CScpSdiHWGnlkIF : public CScpSdiIF {
public:
  // Non-zero when the board has applied the genlock configuration.
  using CompletionTest = std::function<int()>;
  enum : uint32_t { COMPLETION_BUDGET_MS = 1000, COMPLETION_POLL_MS = 10 };

  CScpSdiHWGnlkIF(CSkelDrvIF *pDrvIF_X, const ScpConstructorParamsIn &Params_X, CompletionTest Done_X);

  uint32_t GenlockGetUserConfig(uint32_t *pVideoSourceID_UL, uint32_t *pVideoFormatID_UL,
                                uint32_t *pAutomaticVideoFormat_UL);
  // 0, 10 when the command failed, 1 (time-out, no error text) when the board
  // did not report the configuration applied within about one second.
  uint32_t GenlockSetUserConfig(uint32_t VideoSourceID_UL, uint32_t VideoFormatID_UL,
                                uint32_t AutomaticVideoFormat_UL);
  uint32_t GetActiveLoopback(int *pEnable_i);
  uint32_t SetActiveLoopback(int Enable_i);

private:
  CompletionTest mDone_X;
};
