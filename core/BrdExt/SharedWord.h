#pragma once
// A word of the board shared block that a call reads without the board lock
// while a setter, a stream's creation or a reset writes it under the lock:
// the counts of initialised streams (read by a stream's capability query or a
// PCIe benchmark's check beside a start, a stop or a reset), a stream
// record's settings, the SDI slice's per-type words (read by getters and a
// slot's ANC check). Read and written whole, so that a reader sees the old or
// the new value; relaxed: plain loads and stores on the processors we build
// for.

#include <cstdint>

inline uint32_t LoadSharedWord(const uint32_t &Word_UL) { return __atomic_load_n(&Word_UL, __ATOMIC_RELAXED); }
inline void StoreSharedWord(uint32_t &Word_UL, uint32_t Value_UL) { __atomic_store_n(&Word_UL, Value_UL, __ATOMIC_RELAXED); }
