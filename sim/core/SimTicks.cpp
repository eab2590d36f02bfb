// The board timer ticks: the genlock tick at the frame rate of the board's
// genlock timing (the master timing programme the library last wrote, else
// the board set's standard or period) and transmitter 0's tick at the rate its timing generator
// runs, each raised as an interrupt of the device on the simulator clock,
// one tick a frame on a grid from the clock's start.

#include "sim/core/SimState.h"

#include "sim/core/SimVideoStd.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace SimState_NS {

namespace {

bool Announced(const SimDevice &Device_X, const SimTickSource &Tick_X) {
  if (Tick_X.Mask_ULL == 0 || Tick_X.Property_UL >= SIM_PROPERTY_COUNT)
    return false;
  const uint32_t Word_UL = Device_X.pProperty_UL[Tick_X.Property_UL];
  return Tick_X.Bit_UL >= SIM_TICK_ANY_BIT ? Word_UL != 0 : (Word_UL >> Tick_X.Bit_UL & 1) != 0;
}

// The sources of tick Source_UL that a timer waits on (in the device's
// deferred-processing mask and in Mask_ULL); 0 when it does not run.
uint64_t Running(const SimDevice &Device_X, uint32_t Source_UL, uint64_t Mask_ULL) {
  const SimTickSource &Tick_X = Device_X.pTick_X[Source_UL];
  const uint64_t Sources_ULL = Tick_X.Mask_ULL & Device_X.DpcMask_ULL & Mask_ULL;
  return Sources_ULL != 0 && Announced(Device_X, Tick_X) ? Sources_ULL : 0;
}

// The period of tick Source_UL, PeriodNum / PeriodDen ns: the standard the
// genlock's or transmitter 0's timing runs, else the device's own period.
bool Period(const SimShared *pShared_X, uint32_t Device_UL, uint32_t Source_UL, uint64_t *pNum_ULL,
            uint64_t *pDen_ULL) {
  const SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  const int32_t Std_i =
      Source_UL == 0 ? Device_X.GenlockStd_i : pShared_X->Stream_X.pDevice_X[Device_UL].pTxStd_i[0];
  SimVideoStd_NS::SimStdTiming Timing_X;
  if (Std_i != SIM_STD_NONE && SimVideoStd_NS::Timing(Std_i, &Timing_X)) {
    *pNum_ULL = Timing_X.PeriodNum_ULL;
    *pDen_ULL = Timing_X.PeriodDen_ULL;
    // The genlock's timing on the clock it was programmed on.
    if (Source_UL == 0 && Device_X.GenlockClock_UL != SIM_GENLOCK_CLOCK_STANDARD) {
      const uint64_t Num_ULL = 1000000000ull * (Device_X.GenlockClock_UL == SIM_GENLOCK_CLOCK_1001 ? 1001 : 1000);
      const uint64_t Den_ULL = 1000ull * Timing_X.FrameRate_UL;
      const uint64_t Gcd_ULL = std::gcd(Num_ULL, Den_ULL);
      *pNum_ULL = Num_ULL / Gcd_ULL;
      *pDen_ULL = Den_ULL / Gcd_ULL;
    }
    return true;
  }
  *pNum_ULL = Device_X.FramePeriodNs_ULL;
  *pDen_ULL = 1;
  return Device_X.FramePeriodNs_ULL != 0;
}

// The first tick of the grid after the last one raised.
uint64_t NextOf(const SimShared *pShared_X, uint32_t Device_UL, uint32_t Source_UL) {
  uint64_t Num_ULL = 0, Den_ULL = 1;
  if (!Period(pShared_X, Device_UL, Source_UL, &Num_ULL, &Den_ULL))
    return UINT64_MAX;
  const uint64_t Last_ULL = pShared_X->pDevice_X[Device_UL].pLastTickNs_ULL[Source_UL];
  return SimVideoStd_NS::FrameTimeNs(SimVideoStd_NS::FrameAt(Last_ULL, Num_ULL, Den_ULL) + 1, Num_ULL, Den_ULL);
}

} // namespace

void GenlockProgrammeWord(SimShared *pShared_X, uint32_t Device_UL, uint32_t *pStore_UL, uint32_t Word_UL) {
  constexpr uint32_t INTEGER_CLOCK = 0x20000;
  uint32_t &Count_UL = pStore_UL[0];
  uint32_t *pWords_UL = pStore_UL + 1;
  if (Count_UL < SIM_GENLOCK_PROGRAMME_WORDS)
    pWords_UL[Count_UL] = Word_UL;
  ++Count_UL;
  if (Count_UL != SIM_GENLOCK_PROGRAMME_WORDS - 1 && Count_UL != SIM_GENLOCK_PROGRAMME_WORDS)
    return;
  uint32_t pProgramme_UL[SIM_GENLOCK_PROGRAMME_WORDS];
  std::copy(pWords_UL, pWords_UL + Count_UL, pProgramme_UL);
  // The cross-genlock ratio shares the clock word; only the rate bit tells
  // the standard.
  pProgramme_UL[12] &= INTEGER_CLOCK;
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  int32_t Std_i = SimVideoStd_NS::PortStandard(pProgramme_UL, Count_UL);
  if (Std_i != SIM_STD_NONE) {
    Device_X.GenlockStd_i = Std_i;
    Device_X.GenlockClock_UL = SIM_GENLOCK_CLOCK_STANDARD;
    return;
  }
  // Timing words the table has on the other clock only: the generator runs
  // them on the clock it was given.
  const bool Integer_B = (pProgramme_UL[12] & INTEGER_CLOCK) != 0;
  pProgramme_UL[12] ^= INTEGER_CLOCK;
  Std_i = SimVideoStd_NS::PortStandard(pProgramme_UL, Count_UL);
  if (Std_i != SIM_STD_NONE) {
    Device_X.GenlockStd_i = Std_i;
    Device_X.GenlockClock_UL = Integer_B ? SIM_GENLOCK_CLOCK_INTEGER : SIM_GENLOCK_CLOCK_1001;
  }
}

bool GenlockPeriod(const SimShared *pShared_X, uint32_t Device_UL, uint64_t *pNum_ULL, uint64_t *pDen_ULL) {
  return Period(pShared_X, Device_UL, 0, pNum_ULL, pDen_ULL);
}

void ProcessTicks(SimShared *pShared_X, uint32_t Device_UL, uint64_t Now_ULL) {
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  for (uint32_t Source_UL = 0; Source_UL < SIM_TICK_SOURCES; ++Source_UL) {
    const uint64_t Sources_ULL = Running(Device_X, Source_UL, UINT64_MAX);
    if (Sources_ULL == 0 || NextOf(pShared_X, Device_UL, Source_UL) > Now_ULL)
      continue;
    // Ticks nobody took in time are one tick, as a driver event keeps no
    // count; the grid goes on from the last one due.
    uint64_t Num_ULL = 0, Den_ULL = 1;
    Period(pShared_X, Device_UL, Source_UL, &Num_ULL, &Den_ULL);
    Device_X.pLastTickNs_ULL[Source_UL] =
        SimVideoStd_NS::FrameTimeNs(SimVideoStd_NS::FrameAt(Now_ULL, Num_ULL, Den_ULL), Num_ULL, Den_ULL);
    RaiseInterrupt(pShared_X, Device_UL, Sources_ULL);
  }
}

uint64_t NextTickNs(const SimShared *pShared_X, uint32_t Device_UL, uint64_t Mask_ULL) {
  const SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  uint64_t Next_ULL = UINT64_MAX;
  for (uint32_t Source_UL = 0; Source_UL < SIM_TICK_SOURCES; ++Source_UL)
    if (Running(Device_X, Source_UL, Mask_ULL) != 0)
      Next_ULL = std::min(Next_ULL, NextOf(pShared_X, Device_UL, Source_UL));
  return Next_ULL;
}

} // namespace SimState_NS
