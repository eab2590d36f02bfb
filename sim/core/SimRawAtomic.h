#pragma once
// Atomic steps for the sources the simulator builds without ThreadSanitizer
// (the interposer and its libc lookup, which the sanitizer runtime calls
// before it is set up). std::atomic's members are inline functions that an
// unoptimised build emits as weak symbols: the linker keeps one copy per
// program, and when a program's own instrumented copy (a program using
// std::atomic<void *> itself) replaces the simulator's, the runtime's first
// call into the interposer runs instrumented code before the runtime exists
// and the process dies at start. These compile to the builtins in place and
// have internal linkage: nothing of them is shared with the program.

#include <cstdint>

namespace {

template <typename T> inline __attribute__((always_inline)) T SimLoadAcquire(const T *pValue) {
  return __atomic_load_n(pValue, __ATOMIC_ACQUIRE);
}

template <typename T> inline __attribute__((always_inline)) T SimLoadRelaxed(const T *pValue) {
  return __atomic_load_n(pValue, __ATOMIC_RELAXED);
}

template <typename T> inline __attribute__((always_inline)) void SimStoreRelease(T *pValue, T Value) {
  __atomic_store_n(pValue, Value, __ATOMIC_RELEASE);
}

template <typename T> inline __attribute__((always_inline)) T SimExchange(T *pValue, T Value) {
  return __atomic_exchange_n(pValue, Value, __ATOMIC_ACQ_REL);
}

// A spin lock of one byte: true when the caller took it.
inline __attribute__((always_inline)) bool SimTryLock(bool *pLock_B) {
  return !__atomic_test_and_set(pLock_B, __ATOMIC_ACQUIRE);
}

inline __attribute__((always_inline)) void SimUnlock(bool *pLock_B) { __atomic_clear(pLock_B, __ATOMIC_RELEASE); }

} // namespace
