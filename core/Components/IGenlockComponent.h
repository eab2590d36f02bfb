#pragma once
// One genlock circuit of the board: the chosen reference, its standard, the
// master timing generator's standard and the phase offsets, kept in the
// board's shared block so that every process sees the same setup.
//
// Results are driver status codes: 0 success, 3 bad argument, 7 feature not
// available, 13 bad state, 18 bad reference signal, or the genlock driver
// interface's own.

#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiVideoStd.h"
#include "core/Components/IComponent.h"

#include <cstdint>

class IGenlockComponent : public IComponent {
public:
  // The driver's reference-present and locked indications (0 when it could
  // not tell); either pointer may be null. Always 0.
  virtual uint32_t DetectGenlockStatus(int *pReference_i, int *pLocked_i) = 0;
  // The reference's standard and clock divisor; either pointer may be null.
  virtual uint32_t DetectGenlockVideoStd(SDI_VIDEOSTD *pStd_E, GENLOCK_CLOCK_DIVISOR *pDivisor_E) = 0;
  virtual uint32_t SetGenlockVideoStd(SDI_VIDEOSTD Std_E, SDI_VIDEOSTD RefStd_E, GENLOCK_CLOCK_DIVISOR Divisor_E) = 0;
  // Programs the master timing generator for an output standard (Flag_i:
  // an NTSC output runs its 1/1.001 form).
  virtual uint32_t SetMtgVideoStd(SDI_VIDEOSTD Std_E, int Flag_i) = 0;
  virtual SDI_VIDEOSTD GetGenlockVideoStandard() = 0;
  virtual GENLOCK_CLOCK_DIVISOR GetGenlockClockDivisor() = 0;
  virtual GENLOCK_CLOCK_DIVISOR GetMtgClockDivisor() = 0;
  virtual SDI_VIDEOSTD GetMtgVideoStd() = 0;
  virtual GENLOCK_CLOCK_SOURCE GetGenlockSource() = 0;
  virtual uint32_t SetGenlockSource(GENLOCK_CLOCK_SOURCE Source_E) = 0;
  virtual uint32_t SetGenlockOffset(uint32_t Offset_UL) = 0;
  virtual uint32_t SetTxOffset(uint32_t FirstTx_UL, uint32_t Count_UL, uint32_t Step_UL, uint32_t Offset_UL,
                               SDI_SAMPLE_RATE Rate_E, int Unused_i, int KeyerFlag_i) = 0;
  virtual uint32_t SetVirtualGenlockIncrement(uint32_t Increment_UL) = 0;
  virtual uint32_t DisableVirtualGenlockIncrement() = 0;
  virtual uint32_t SetGenlockWaitingFrames(uint32_t Frames_UL) = 0;
  virtual uint32_t SetGenlockJitterWindow(uint32_t Window_UL) = 0;
  virtual uint32_t DetectGenlockJitter(int *pJitter_i) = 0;
};
