#pragma once
// Process and thread identifiers, millisecond sleep and clock.

#include <cstdint>
#include <ctime>

unsigned int GetCurrentProcessId();
// The calling thread's handle; trace lines print its low 32 bits.
int64_t GetCurrentThreadId();

// 0 yields the processor; otherwise sleeps Ms_UL milliseconds.
void MilliSleep(unsigned long Ms_UL);
// Milliseconds of the monotonic clock; 0 when the clock cannot be read.
uint64_t GetMilliCount();
// *pResult = *pEnd - *pStart, borrowing a second when the nanoseconds go negative.
void timespec_diff(const timespec *pStart, const timespec *pEnd, timespec *pResult);
