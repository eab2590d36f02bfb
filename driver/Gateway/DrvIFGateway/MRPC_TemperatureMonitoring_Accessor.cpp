/*
 * Each command follows one handshake: wait until the gateway is ready, write the input word, then
 * issue the command. A reading runs it twice, then waits once more before the answer is valid.
 */
#include "driver/Gateway/DrvIFGateway/MRPC_TemperatureMonitoring_Accessor.h"
#include "driver/Gateway/DrvIFGateway/MRPC_Accessor.h"

using namespace GatewayDrvProtocol_NS;

namespace {
enum : uint32_t { TEMPERATURE_START = 1, TEMPERATURE_READ = 2, HUNDREDTHS = 100 };
}

int MRPC_TemperatureMonitoring_Accessor::SetSingleMeasurement() {
  if (!mMrpc_X.WaitForStatusReady() || !mMrpc_X.WriteInput(TEMPERATURE_START))
    return 0;
  return mMrpc_X.WriteIDCommand(MRPC_CMD_TEMPERATURE);
}

int MRPC_TemperatureMonitoring_Accessor::GetTemperature(uint32_t *pOut_UL) {
  if (pOut_UL == nullptr || !SetSingleMeasurement())
    return 0;
  if (!mMrpc_X.WaitForStatusReady() || !mMrpc_X.WriteInput(TEMPERATURE_READ) ||
      !mMrpc_X.WriteIDCommand(MRPC_CMD_TEMPERATURE) || !mMrpc_X.WaitForStatusReady())
    return 0;
  if (mMrpc_X.GetCommandStatus() != 0)
    return 0;
  uint32_t Raw_UL = 0;
  // The raw value goes to a local, so a failure leaves the caller's value alone; 4567 becomes 45.
  if (!mMrpc_X.ReadOutput(&Raw_UL))
    return 0;
  *pOut_UL = Raw_UL / HUNDREDTHS;
  return 1;
}
