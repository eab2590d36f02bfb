/*
 * Converts simulator-clock nanoseconds into the time scales a device shows, and answers the
 * interrupt-time and delayed-start requests. Board ticks are scaled straight from the simulator
 * clock, whereas reference time passes through local time first and so depends on which clock is
 * in use. Reference time exists only once a clock-reconstruction request has stored a nonzero
 * slope. Nothing here takes the state lock, so callers must already hold it.
 */
#include "sim/core/SimClock.h"

#include "sim/core/SimVideoStd.h"

#include <cstring>

using namespace SimState_NS;
using namespace SkelDrvProtocol_NS;

namespace SimClock_NS {

uint64_t LocalNs(const SimShared *pShared_X, uint64_t ClockNs_ULL) {
  return (pShared_X->RealClock_UL ? pShared_X->RealStartNs_ULL : 0) + ClockNs_ULL;
}

int64_t BoardTicksAt(const SimShared *pShared_X, uint32_t Device_UL, uint64_t ClockNs_ULL) {
  const SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  // The product outgrows 64 bits, and dividing once at the end truncates once. For example, 2 s at
  // 1 MHz with a drift of 500000 ppb gives 2001000 ticks.
  __int128 Ticks = static_cast<__int128>(ClockNs_ULL) * static_cast<__int128>(Device_X.TimeCounterHz_ULL) *
                   (1000000000 + Device_X.TimeDriftPpb_LL);
  return static_cast<int64_t>(Ticks / (static_cast<__int128>(1000000000) * 1000000000));
}

int64_t BoardTimeTicks(SimShared *pShared_X, uint32_t Device_UL) {
  return BoardTicksAt(pShared_X, Device_UL, ClockNs(pShared_X));
}

void LatchBoardTime(SimShared *pShared_X, uint32_t Device_UL, uint32_t HighOffset_UL, uint32_t LowOffset_UL) {
  // One reading feeds both registers, so the high and low words belong to the same instant.
  const uint64_t Ticks_ULL = static_cast<uint64_t>(BoardTimeTicks(pShared_X, Device_UL));
  uint32_t *pBar1_UL = pShared_X->pDevice_X[Device_UL].pRegister_UL[1];
  pBar1_UL[HighOffset_UL / 4] = static_cast<uint32_t>(Ticks_ULL >> 32);
  pBar1_UL[LowOffset_UL / 4] = static_cast<uint32_t>(Ticks_ULL);
}

int64_t ReferenceUsAt(const SimShared *pShared_X, uint32_t Device_UL, uint64_t ClockNs_ULL) {
  const SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  if (Device_X.ClockSlope_ULL == 0)
    return -1;
  __int128 LocalUs = static_cast<__int128>(LocalNs(pShared_X, ClockNs_ULL) / 1000);
  // A slope of 1 << 40 keeps local time's rate: 2000 µs with an offset of -500 gives 1500. At that
  // slope the product passes 64 bits after about 17 s, hence the 128-bit type.
  __int128 Reference = ((LocalUs * Device_X.ClockSlope_ULL) >> 40) + Device_X.ClockOffset_LL;
  return Reference >= 0 && Reference <= INT64_MAX ? static_cast<int64_t>(Reference) : -1;
}

int InterruptInformation(SimShared *pShared_X, uint32_t Device_UL, uint8_t *pRecord_UB) {
  const SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  IOCTL_INTERRUPT_INFORMATION_PARAM Param_X = {0};
  uint64_t Now_ULL = ClockNs(pShared_X);
  // Rounds down to a period boundary: at 105 with a period of 40 this is 80. The sources below
  // override it in turn, genlock last.
  uint64_t LastFrameNs_ULL =
      Device_X.FramePeriodNs_ULL ? Now_ULL - Now_ULL % Device_X.FramePeriodNs_ULL : 0;
  // With streams running, their frames are the interrupts.
  uint64_t StreamFrameNs_ULL = Device_UL < SIM_STREAM_DEVICES ? pShared_X->Stream_X.pDevice_X[Device_UL].LastFrameNs_ULL : 0;
  if (StreamFrameNs_ULL != 0 && pShared_X->Stream_X.OpenQueues_UL != 0)
    LastFrameNs_ULL = StreamFrameNs_ULL;
  // A genlock with a timing interrupts once a frame of it, channels running
  // or not: the time a frame-accurate start is aligned on.
  uint64_t Num_ULL = 0, Den_ULL = 1;
  if (Device_X.GenlockStd_i != SIM_STD_NONE && GenlockPeriod(pShared_X, Device_UL, &Num_ULL, &Den_ULL))
    LastFrameNs_ULL = SimVideoStd_NS::FrameTimeNs(SimVideoStd_NS::FrameAt(Now_ULL, Num_ULL, Den_ULL), Num_ULL, Den_ULL);
  if (LastFrameNs_ULL != 0) {
    const int64_t Reference_LL = ReferenceUsAt(pShared_X, Device_UL, LastFrameNs_ULL);
    // The field is unsigned, so the -1 of an unknown reference time must become 0.
    Param_X.LastInterruptTime_ULL = Reference_LL > 0 ? static_cast<uint64_t>(Reference_LL) : 0;
  }
  std::memcpy(pRecord_UB, &Param_X, sizeof(Param_X));
  return DRV_STS_SUCCESS;
}

int DelayedStartTime(SimShared *pShared_X, uint32_t Device_UL, const uint8_t *pRecord_UB) {
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  IOCTL_DELAYED_START_TIME_PARAM Param_X;
  std::memcpy(&Param_X, pRecord_UB, sizeof(Param_X));
  // The second limit is a property that a driver-property request can rewrite, so it cannot
  // replace the fixed one.
  if (Param_X.TxChannel_UL >= SIM_DELAYED_START_CHANNELS ||
      Param_X.TxChannel_UL >= Device_X.pProperty_UL[DRVPROP_NB_TX_CHANNELS])
    return DRV_STS_BAD_ARG;
  Device_X.pDelayedStart_LL[Param_X.TxChannel_UL] = Param_X.StartTime_LL;
  Device_X.DelayedStartRequests_ULL++;
  uint32_t &Sent_UL = Device_X.pStartTimeSent_UL[Param_X.TxChannel_UL];
  // A channel whose start time was already reached keeps that mark, although the new time is
  // stored.
  if (Sent_UL != SIM_START_TIME_REACHED)
    Sent_UL = SIM_START_TIME_WAITING;
  return DRV_STS_SUCCESS;
}

} // namespace SimClock_NS
