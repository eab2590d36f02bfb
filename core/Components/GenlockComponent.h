#pragma once
// One genlock circuit of an SDI board: the source, reference standard,
// master timing generator (MTG) standard and offset live in the board's
// shared block; the circuit is programmed through the genlock driver
// interface. The platform creates one per circuit and gives the board's RX
// and TX delays and its pulse-offset table.
//
// While a firmware loopback runs on an SDI input the source, standard and
// divisor are stored but not sent to the hardware.
//
// Thread class: callers hold the board lock; the slice is shared by every
// process that has the board open. Nothing here waits on the hardware.

#include "core/Components/IGenlockComponent.h"
#include "driver/Repository/DrvIF/Features/GenlockDrvIF.h"

#include <array>
#include <cstdint>
#include <functional>

class CBoard;
class ISdiBrd;

class CGenlockComponent : public IGenlockComponent {
public:
  // Delay in samples of a path at a sample rate.
  using DelayFunction = std::function<int32_t(SDI_SAMPLE_RATE)>;
  enum : uint32_t { NB_PULSE_STANDARDS = 93 };
  // Per standard: the phase with a black-burst reference, then with the others.
  using PulseOffsetTable = std::array<std::array<int32_t, 2>, NB_PULSE_STANDARDS>;
  // A board's table of rows {black burst, other} as the component takes it.
  static PulseOffsetTable PulseOffsetsOf(const int32_t (&Rows_i)[NB_PULSE_STANDARDS][2]);

  struct SHAREDINFO {
    uint32_t GenlockClockDivisor_E;
    uint32_t MtgClockDivisor_E;
    int32_t GenlockVideoStd_E;
    int32_t MtgVideoStd_E;
    uint32_t GenlockSource_E;
    uint32_t GenlockOffset_UL;
    uint32_t OffsetSampleRate_E;
    int32_t LastMtgRequest_E; // -1 none
  };
  static_assert(sizeof(SHAREDINFO) == 32, "the slice is 32 bytes");

  // The table is the platform's and outlives the component.
  CGenlockComponent(uint32_t Index_UL, CBoard &Board_X, ISdiBrd &SdiBrd_X, Genlock_NS::IGenlockDrvIF &DrvIF_X,
                    DelayFunction RxDelay_X, DelayFunction TxDelay_X, const PulseOffsetTable &PulseOffsets_X);

  unsigned int ResetComponent() override;
  unsigned int GetSharedInfoSize() const override { return (sizeof(SHAREDINFO) + 7) & ~7u; }
  void SetSharedInfoPtr(unsigned char *pStart) override { mpInfo_X = reinterpret_cast<SHAREDINFO *>(pStart); }

  uint32_t DetectGenlockStatus(int *pReference_i, int *pLocked_i) override;
  uint32_t DetectGenlockVideoStd(SDI_VIDEOSTD *pStd_E, GENLOCK_CLOCK_DIVISOR *pDivisor_E) override;
  uint32_t SetGenlockVideoStd(SDI_VIDEOSTD Std_E, SDI_VIDEOSTD RefStd_E, GENLOCK_CLOCK_DIVISOR Divisor_E) override;
  uint32_t SetMtgVideoStd(SDI_VIDEOSTD Std_E, int Flag_i) override;
  SDI_VIDEOSTD GetGenlockVideoStandard() override;
  GENLOCK_CLOCK_DIVISOR GetGenlockClockDivisor() override;
  GENLOCK_CLOCK_DIVISOR GetMtgClockDivisor() override;
  SDI_VIDEOSTD GetMtgVideoStd() override;
  GENLOCK_CLOCK_SOURCE GetGenlockSource() override;
  uint32_t SetGenlockSource(GENLOCK_CLOCK_SOURCE Source_E) override;
  uint32_t SetGenlockOffset(uint32_t Offset_UL) override;
  uint32_t SetTxOffset(uint32_t FirstTx_UL, uint32_t Count_UL, uint32_t Step_UL, uint32_t Offset_UL,
                       SDI_SAMPLE_RATE Rate_E, int Unused_i, int KeyerFlag_i) override;
  uint32_t SetVirtualGenlockIncrement(uint32_t Increment_UL) override;
  uint32_t DisableVirtualGenlockIncrement() override;
  uint32_t SetGenlockWaitingFrames(uint32_t Frames_UL) override;
  uint32_t SetGenlockJitterWindow(uint32_t Window_UL) override;
  uint32_t DetectGenlockJitter(int *pJitter_i) override;

private:
  // False while a firmware loopback runs on an SDI input.
  bool CanApplyGenlockConfiguration();
  bool IndexIsValid();
  bool LocalSource() const;
  bool FreeRunning() const;

  uint32_t mIndex_UL;
  CBoard &mBoard_X;
  ISdiBrd &mSdiBrd_X;
  Genlock_NS::IGenlockDrvIF &mGenlockDrvIF_O;
  DelayFunction mRxDelay_X;
  DelayFunction mTxDelay_X;
  const PulseOffsetTable &mPulseOffsets_X;
  SHAREDINFO *mpInfo_X = nullptr;
};
