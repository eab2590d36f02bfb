/*
 * ZephrinHD SDK: PCIe benchmark calls.
 *
 * Measure what a board's PCIe link delivers with its stand-alone DMA engines:
 * once (blocking), continuously on a library thread that hands each result
 * to a callback until stopped, or as a validation of a planned set of
 * channels over several boards. While a blocking benchmark runs, streams of
 * the board can neither be opened nor started (ZEPERR_RESOURCELOCKED).
 * Callbacks run on library threads and must be thread-safe; what they may
 * call back is stated in ZephrinHD_Core.h (callbacks). A stop lets the run
 * in flight (its passes of transfers) finish and deliver its result. A close
 * of the board, and a stop from a callback of the library, end the run in
 * flight with its pass in flight instead; a run cut so delivers no result.
 */
#ifndef ZEPHRINHD_PCIEBENCHMARK_H
#define ZEPHRINHD_PCIEBENCHMARK_H

#include <stdint.h>

#include "ZephrinHD_Defs.h"
#include "ZephrinHD_Enums.h"
#include "ZephrinHD_Stream.h"

ZEP_EXTERN_C_BEGIN

/* Percentages of the reference transfer rate (may exceed 100). */
typedef struct _ZEP_PCIE_BENCHMARK_MEASURE {
  uint32_t Direction_E; /* _ZEP_PCIEBENCHMARK_DIRECTION; NB_ZEP_PCIEBENCHMARK_DIRECTION: no result */
  uint32_t MinPercentage_UL;
  uint32_t MaxPercentage_UL;
  uint32_t AvgPercentage_UL;
} ZEP_PCIE_BENCHMARK_MEASURE;

/* Bytes per second. */
typedef struct _ZEP_PCIE_BANDWIDTH_MEASURE {
  uint32_t Direction_E;
  uint64_t MinBandwidth_ULL;
  uint64_t MaxBandwidth_ULL;
  uint64_t AvgBandwidth_ULL;
} ZEP_PCIE_BANDWIDTH_MEASURE;

typedef struct _ZEP_PCIE_BENCHMARK_CHANNEL_SETUP {
  uint32_t BufferSize_UL;        /* bytes moved by one transfer */
  uint32_t ReferenceFrequency_UL; /* transfers per second that count as 100 percent; not 0 */
  uint32_t Direction_E;           /* unidirectional values only */
} ZEP_PCIE_BENCHMARK_CHANNEL_SETUP;

typedef struct _ZEP_PCIE_BENCHMARK_BOARD_SETUP {
  uint32_t BoardIndex_UL; /* as given to ZEP_OpenBoardHandle */
  ZEP_PCIE_BENCHMARK_CHANNEL_SETUP *pChannelSetups_X;
  uint32_t NbChannelSetups_UL;
} ZEP_PCIE_BENCHMARK_BOARD_SETUP;

typedef struct _ZEP_PCIE_BENCHMARK_SETUP {
  ZEP_PCIE_BENCHMARK_BOARD_SETUP *pBoardSetups_X;
  uint32_t NbBoardSetups_UL;
  uint32_t Duration_UL; /* seconds; not 0 */
  uint32_t NbPasses_UL;
  uint32_t NbLoopsPerPass_UL; /* at most 128 */
} ZEP_PCIE_BENCHMARK_SETUP;

/* Allocation: a buffer of at least the size (a multiple of 4096), aligned to
 * 4096; it stays the application's. Release: called for every buffer the
 * allocation returned, with the same size. Both may be null: the library
 * then allocates and frees its own buffers. */
typedef ZEP_APPLICATION_BUFFER_DESCRIPTOR (*ZEP_PCIE_ALLOCATE_CALLBACK)(uint32_t Size_UL);
typedef void (*ZEP_PCIE_RELEASE_CALLBACK)(ZEP_APPLICATION_BUFFER_DESCRIPTOR Buffer_X, uint32_t Size_UL);
typedef void (*ZEP_PCIE_BENCHMARK_CALLBACK)(ZEP_PCIE_BENCHMARK_MEASURE Measure_X);
typedef void (*ZEP_PCIE_BANDWIDTH_CALLBACK)(ZEP_PCIE_BANDWIDTH_MEASURE Measure_X);
typedef void (*ZEP_PCIE_PROGRESS_CALLBACK)(uint32_t Percent_UL);

ZEP_EXPORT uint32_t ZEP_PCIeBenchmark(void *BrdHandle, ZEP_PCIEBENCHMARK_DIRECTION Direction_E, uint32_t BufferSize_UL,
                                      uint32_t ReferenceFrequency_UL, uint32_t NbPasses_UL,
                                      uint32_t NbLoopsPerPass_UL, ZEP_PCIE_BENCHMARK_MEASURE *pMeasure_X);
ZEP_EXPORT uint32_t ZEP_PCIeBenchmarkEx(void *BrdHandle, ZEP_PCIEBENCHMARK_DIRECTION Direction_E, uint32_t BufferSize_UL,
                                        uint32_t ReferenceFrequency_UL, uint32_t NbPasses_UL,
                                        uint32_t NbLoopsPerPass_UL, ZEP_PCIE_ALLOCATE_CALLBACK pAllocate,
                                        ZEP_PCIE_RELEASE_CALLBACK pRelease, ZEP_PCIE_BENCHMARK_MEASURE *pMeasure_X);
/* The third value is not used. */
ZEP_EXPORT uint32_t ZEP_PCIeBandwidthMeasure(void *BrdHandle, ZEP_PCIEBENCHMARK_DIRECTION Direction_E, uint32_t BufferSize_UL,
                                             uint32_t Unused_UL, uint32_t NbPasses_UL, uint32_t NbLoopsPerPass_UL,
                                             ZEP_PCIE_ALLOCATE_CALLBACK pAllocate, ZEP_PCIE_RELEASE_CALLBACK pRelease,
                                             ZEP_PCIE_BANDWIDTH_MEASURE *pMeasure_X);
/* Continuous benchmark (always blocking streams) until
 * ZEP_StopContinuousPCIeBenchmark; pThreadHandle receives its handle. */
ZEP_EXPORT uint32_t ZEP_StartContinuousPCIeBenchmark(void *BrdHandle, void **pThreadHandle, ZEP_PCIEBENCHMARK_DIRECTION Direction_E,
                                                     uint32_t BufferSize_UL, uint32_t ReferenceFrequency_UL,
                                                     uint32_t NbPasses_UL, uint32_t NbLoopsPerPass_UL,
                                                     ZEP_PCIE_BENCHMARK_CALLBACK pCallback);
ZEP_EXPORT uint32_t ZEP_StartContinuousPCIeBenchmarkEx(void *BrdHandle, void **pThreadHandle, ZEP_PCIEBENCHMARK_DIRECTION Direction_E,
                                                       uint32_t BufferSize_UL, uint32_t ReferenceFrequency_UL,
                                                       uint32_t NbPasses_UL, uint32_t NbLoopsPerPass_UL,
                                                       ZEP_PCIE_ALLOCATE_CALLBACK pAllocate,
                                                       ZEP_PCIE_RELEASE_CALLBACK pRelease,
                                                       ZEP_PCIE_BENCHMARK_CALLBACK pCallback);
ZEP_EXPORT uint32_t ZEP_StartContinuousPCIeBandwidthMeasure(void *BrdHandle, void **pThreadHandle,
                                                            ZEP_PCIEBENCHMARK_DIRECTION Direction_E, uint32_t BufferSize_UL,
                                                            uint32_t Blocking_B, uint32_t NbPasses_UL,
                                                            uint32_t NbLoopsPerPass_UL,
                                                            ZEP_PCIE_ALLOCATE_CALLBACK pAllocate,
                                                            ZEP_PCIE_RELEASE_CALLBACK pRelease,
                                                            ZEP_PCIE_BANDWIDTH_CALLBACK pCallback);
/* Stops either continuous kind: returns once the run in flight has finished
 * and its result has been called back; no callback follows its return. From
 * a callback of the library it answers 0 without waiting: the run in flight
 * ends with its pass in flight, without result, and the benchmark ends when
 * its callbacks return. */
ZEP_EXPORT uint32_t ZEP_StopContinuousPCIeBenchmark(void *BrdHandle, void *ThreadHandle);
/* Runs a continuous benchmark per channel for Duration_UL seconds, then stops
 * them: each finishes its run in flight, so every channel gives at least one
 * measure and the call lasts at least one run of each channel. A validation
 * that fails after it started the benchmarks of earlier boards (a later board
 * refused) cuts their runs short at the pass in flight and answers at once
 * with the failure's code and text, the measures untouched. */
ZEP_EXPORT uint32_t ZEP_ValidateBoardUsage(ZEP_PCIE_BENCHMARK_SETUP Setup_X, ZEP_PCIE_BENCHMARK_MEASURE *pRxMeasure_X,
                                           ZEP_PCIE_BENCHMARK_MEASURE *pTxMeasure_X,
                                           ZEP_PCIE_PROGRESS_CALLBACK pProgress);
ZEP_EXPORT uint32_t ZEP_ValidateBoardUsageEx(ZEP_PCIE_BENCHMARK_SETUP Setup_X, ZEP_PCIE_ALLOCATE_CALLBACK pAllocate,
                                             ZEP_PCIE_RELEASE_CALLBACK pRelease,
                                             ZEP_PCIE_BENCHMARK_MEASURE *pRxMeasure_X,
                                             ZEP_PCIE_BENCHMARK_MEASURE *pTxMeasure_X,
                                             ZEP_PCIE_PROGRESS_CALLBACK pProgress);

ZEP_EXTERN_C_END

#endif
