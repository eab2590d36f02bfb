#pragma once
// The die temperature of the PCIe switch through MRPC command 4: one call
// starts a measurement, a second one reads it in hundredths of a degree.
//
// Results are 1 (success) or 0 (failure). Thread class: thread-bound.

#include <cstdint>

class MRPC_Accessor;

class MRPC_TemperatureMonitoring_Accessor {
public:
  explicit MRPC_TemperatureMonitoring_Accessor(MRPC_Accessor &Mrpc_X) : mMrpc_X(Mrpc_X) {}

  int SetSingleMeasurement();
  // Whole degrees Celsius in *pOut_UL; unchanged on failure.
  int GetTemperature(uint32_t *pOut_UL);
  static int InterpreteCommandStatus(uint32_t Status_UL) { return Status_UL != 0 ? 1 : 0; }

private:
  MRPC_Accessor &mMrpc_X;
};
