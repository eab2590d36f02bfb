#pragma once
// The transport of the PCIe switch's memory-mapped remote procedure calls:
// input words, command register, status wait, command status and output
// words, every word one register request of the driver in BAR 0. Each
// access and each wait is reported as a text to the state listeners.
//
// One call at a time: WaitForStatusReady, input, WriteIDCommand,
// WaitForStatusReady, GetCommandStatus, ReadOutput.
//
// Results are 1 (success) or 0 (failure) unless stated. Thread class:
// thread-bound; no lock of its own (the gateway serialises switch work).

#include "driver/Gateway/DrvIFGateway/GatewayDrvProtocol.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

class CSkelDrvIF;
class CNotifierManager;

// A new copy of an input record as the whole 32-bit words it is written
// as (the last padded with zero bytes); 0 when the output is null. The
// accessors' GetMrpcInputData operations hand their records out this way.
template <typename Record> int CopyMrpcInputRecord(const Record &Record_X, std::vector<uint32_t> *pOut_UL) {
  if (pOut_UL == nullptr)
    return 0;
  pOut_UL->assign((sizeof(Record) + 3) / 4, 0);
  std::memcpy(pOut_UL->data(), &Record_X, sizeof(Record));
  return 1;
}

class MRPC_Accessor {
public:
  enum : uint32_t { STATUS_TIMEOUT_S = 10, POLL_PERIOD_MS = 5 };

  MRPC_Accessor(CSkelDrvIF &DrvIF_X, CNotifierManager &Notifier_X);

  int WriteData(GatewayDrvProtocol_NS::MRPC_REGIONS_ADDRESSES Region_E, const uint32_t *pWords_UL, uint32_t Count_UL);
  int WriteData(GatewayDrvProtocol_NS::MRPC_REGIONS_ADDRESSES Region_E, uint32_t Value_UL);
  int WriteInput(const uint32_t *pWords_UL, uint32_t Count_UL);
  int WriteInput(uint32_t Value_UL);
  // Starts the call: writes the command's low byte.
  int WriteIDCommand(uint32_t Command_UL);
  int GetData(GatewayDrvProtocol_NS::MRPC_REGIONS_ADDRESSES Region_E, uint32_t Count_UL, uint32_t *pOut_UL);
  int GetData(GatewayDrvProtocol_NS::MRPC_REGIONS_ADDRESSES Region_E, uint32_t *pOut_UL);
  int ReadOutput(uint32_t Count_UL, uint32_t *pOut_UL);
  int ReadOutput(uint32_t *pOut_UL);
  // The last call's command status (0 success); 0 when the read fails.
  uint32_t GetCommandStatus();
  // The low byte of the status register; 0 when the read fails.
  uint32_t GetStatus();
  static const char *MRPCStatusToString(uint32_t Status_UL);
  // A word in lower-case hexadecimal without prefix, as the notices show it.
  static std::string Hex(uint32_t Value_UL);
  // Until the switch is neither in progress nor in error: 1, or 0 once more
  // than STATUS_TIMEOUT_S seconds have passed.
  int WaitForStatusReady();

  CNotifierManager &Notifier() { return mNotifier_X; }

private:
  CSkelDrvIF &mDrvIF_X;
  CNotifierManager &mNotifier_X;
  uint32_t mTimeout_UL = STATUS_TIMEOUT_S;
};

// The status waits of the switch calls: polls Read every POLL_PERIOD_MS until
// it reports the wanted state, 1, or until more than Limit_UL seconds have
// passed, 0. The listeners see What, then What "-> Succeeded" or "-> Timeout"
// with the seconds taken and Read's text of the last state read.
int WaitReportingState(CNotifierManager &Notifier_X, const std::string &What, uint32_t Limit_UL,
                       const std::function<bool(std::string *pLast)> &Read);
