#pragma once
// Keeps the drivers of the attached boards informed of the application's
// reference clock: a line (slope, offset) from the computer's monotonic
// microseconds to reference microseconds, fitted in the background.
// Thread-safe (see CClockReconstructionComponent).

#include "ZephrinHD.h"
#include "core/Components/IComponent.h"

#include <cstdint>

class CBoard;

// The state of the reconstruction (a _ZEP_FRAME_ACCURACY_PCSYNC_STATUS, or
// 4 for a state without a name) and its error bound in microseconds.
struct CLOCK_RECONSTRUCTION_STATUS {
  uint32_t Status_UL;
  double Deviation_d;
};

class IClockReconstructionComponent : public IComponent {
public:
  virtual void AddBoard(CBoard *pBoard) = 0;
  virtual void RemoveBoard(CBoard *pBoard) = 0;
  virtual void RemoveAllBoard() = 0;
  virtual uint32_t Start(ZEP_CLOCK_RECONSTRUCTION_PARAMETERS Parameters_X) = 0;
  virtual void Stop() = 0;
  virtual ZEP_CLOCK_RECONSTRUCTION_PARAMETERS GetParameters() = 0;
  // Reference time of a local (monotonic) time; 0 while no line is known.
  virtual int64_t GetEstimatedTime(int64_t LocalTime_LL) = 0;
  virtual CLOCK_RECONSTRUCTION_STATUS GetCurrentStatus() = 0;
};
