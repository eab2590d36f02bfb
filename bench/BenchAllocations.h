/*
 * Each replaced function first makes sure the real allocator's entry points are looked up, then
 * adds one to a shared atomic counter and forwards the call. Malloc and calloc requests that come
 * before their real function is known take arena memory and are not counted; free and realloc
 * recognise such blocks by address. The total is never reset, so the allocations of a stretch of
 * work are the difference between two readings of Count().
 */
#pragma once
// Counts every heap allocation of the process: malloc, calloc, realloc and
// the aligned forms (operator new takes its memory from malloc, so it is
// counted there too). The real allocator is found with dlsym; the few
// allocations dlsym itself may make are served from a small static arena.
//
// Include in exactly one source file of a benchmark program.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>

namespace BenchAllocations_NS {
inline std::atomic<uint64_t> GL_Count_ULL{0};
inline uint64_t Count() { return GL_Count_ULL.load(std::memory_order_relaxed); }
} // namespace BenchAllocations_NS

namespace {
using MallocFn = void *(*)(size_t);
using FreeFn = void (*)(void *);
using CallocFn = void *(*)(size_t, size_t);
using ReallocFn = void *(*)(void *, size_t);
using MemalignFn = void *(*)(size_t, size_t);
using PosixMemalignFn = int (*)(void **, size_t, size_t);

MallocFn GL_pMalloc = nullptr;
FreeFn GL_pFree = nullptr;
CallocFn GL_pCalloc = nullptr;
ReallocFn GL_pRealloc = nullptr;
MemalignFn GL_pMemalign = nullptr;
PosixMemalignFn GL_pPosixMemalign = nullptr;

alignas(64) unsigned char GL_pArena_UB[65536];
size_t GL_ArenaUsed_sz = 0;
bool GL_Resolving_B = false;

bool InArena(const void *p) {
  return static_cast<const unsigned char *>(p) >= GL_pArena_UB &&
         static_cast<const unsigned char *>(p) < GL_pArena_UB + sizeof(GL_pArena_UB);
}

void *ArenaTake(size_t Bytes_sz) {
  // Rounds up to the next multiple of 64, so blocks share the arena's alignment: with 100 bytes
  // used, the next block starts at 128.
  size_t At_sz = (GL_ArenaUsed_sz + 63) & ~size_t(63);
  if (At_sz + Bytes_sz > sizeof(GL_pArena_UB))
    return nullptr;
  GL_ArenaUsed_sz = At_sz + Bytes_sz;
  return GL_pArena_UB + At_sz;
}

void Resolve() {
  if (GL_pMalloc != nullptr || GL_Resolving_B)
    return;
  // dlsym may allocate and so re-enter this function; the flag makes that inner call return at
  // once instead of recursing.
  GL_Resolving_B = true;
  GL_pFree = reinterpret_cast<FreeFn>(dlsym(RTLD_NEXT, "free"));
  GL_pCalloc = reinterpret_cast<CallocFn>(dlsym(RTLD_NEXT, "calloc"));
  GL_pRealloc = reinterpret_cast<ReallocFn>(dlsym(RTLD_NEXT, "realloc"));
  GL_pMemalign = reinterpret_cast<MemalignFn>(dlsym(RTLD_NEXT, "memalign"));
  GL_pPosixMemalign = reinterpret_cast<PosixMemalignFn>(dlsym(RTLD_NEXT, "posix_memalign"));
  // Set last because the guard above tests this pointer: once it is non-null, the other five
  // lookups have been done.
  GL_pMalloc = reinterpret_cast<MallocFn>(dlsym(RTLD_NEXT, "malloc"));
  GL_Resolving_B = false;
}

void Counted() { BenchAllocations_NS::GL_Count_ULL.fetch_add(1, std::memory_order_relaxed); }
} // namespace

extern "C" {
void *malloc(size_t Bytes_sz) {
  Resolve();
  if (GL_pMalloc == nullptr)
    return ArenaTake(Bytes_sz);
  Counted();
  return GL_pMalloc(Bytes_sz);
}
void free(void *p) {
  // Arena blocks are unknown to the real free, so they are dropped here and their space is not
  // reused.
  if (p == nullptr || InArena(p))
    return;
  Resolve();
  GL_pFree(p);
}
void *calloc(size_t Count_sz, size_t Bytes_sz) {
  Resolve();
  if (GL_pCalloc == nullptr) {
    void *p = ArenaTake(Count_sz * Bytes_sz);
    if (p != nullptr)
      std::memset(p, 0, Count_sz * Bytes_sz);
    return p;
  }
  Counted();
  return GL_pCalloc(Count_sz, Bytes_sz);
}
void *realloc(void *p, size_t Bytes_sz) {
  Resolve();
  if (InArena(p)) {
    // This malloc does its own counting, so the arena path skips Counted().
    void *pNew = malloc(Bytes_sz);
    if (pNew != nullptr)
      std::memcpy(pNew, p, Bytes_sz);
    return pNew;
  }
  // Counts one per call, even when the block is resized in place.
  Counted();
  return GL_pRealloc(p, Bytes_sz);
}
void *memalign(size_t Align_sz, size_t Bytes_sz) {
  Resolve();
  Counted();
  return GL_pMemalign(Align_sz, Bytes_sz);
}
void *aligned_alloc(size_t Align_sz, size_t Bytes_sz) {
  Resolve();
  Counted();
  return GL_pMemalign(Align_sz, Bytes_sz);
}
int posix_memalign(void **pp, size_t Align_sz, size_t Bytes_sz) {
  Resolve();
  Counted();
  return GL_pPosixMemalign(pp, Align_sz, Bytes_sz);
}
}
