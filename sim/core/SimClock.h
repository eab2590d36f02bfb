#pragma once
// The board clocks of the simulated devices (core/SimClock.cpp).
//
// Driver local time: the monotonic clock as the library reads it. On the
// real clock a device's frame k falls at the namespace's start plus k
// periods; on the virtual clock local time is the virtual clock itself.
// Reference time: local time through the last clock-reconstruction
// parameters the device received (slope with 40 fraction bits, offset).
//
// The board time counter counts the simulator clock at the device's
// frequency, off by its drift (parts per billion).

#include "sim/core/SimState.h"

#include <cstdint>

namespace SimClock_NS {

// Ticks of the device's time counter now, and at a simulator-clock time.
int64_t BoardTimeTicks(SimState_NS::SimShared *pShared_X, uint32_t Device_UL);
int64_t BoardTicksAt(const SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint64_t ClockNs_ULL);
// A latch command: copies the time counter now into two BAR 1 registers,
// its high word and its low word.
void LatchBoardTime(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t HighOffset_UL,
                    uint32_t LowOffset_UL);
// The driver's local time (CLOCK_MONOTONIC on the real clock) of a simulator
// clock time, in ns.
uint64_t LocalNs(const SimState_NS::SimShared *pShared_X, uint64_t ClockNs_ULL);
// The reference time in µs (the clock-reconstruction line the device was
// given) of a simulator-clock time; -1 before any parameters arrived or
// before the line's origin.
int64_t ReferenceUsAt(const SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint64_t ClockNs_ULL);

// Request handlers, under the state lock: 0 or a positive driver status.
// The time of the device's last frame interrupt in reference µs (the last
// frame a channel of the device processed, else the last boundary of the
// device's default period): 0 before the first frame or before any
// parameters arrived.
int InterruptInformation(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint8_t *pRecord_UB);
// Keeps a TX channel's start time (status 3 for a channel the device lacks).
int DelayedStartTime(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, const uint8_t *pRecord_UB);

} // namespace SimClock_NS
