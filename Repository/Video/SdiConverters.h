#pragma once
// Converters between the public SDI vocabularies (genlock sources, clock
// divisors, HDMI monitoring sources, SDI buffer and sample types,
// processing modes, black-burst output sources, SDI board and stream
// properties), the values of the kernel driver and the on-board timing
// logic, and the display texts of traces. None fails loudly: a value
// outside a table gives the sentinel named with it. Public values are
// taken as plain integers so that any value reaches its sentinel.

#include "Repository/Video/SdiVideoStd.h"
#include "ZephrinHD.h"

#include <cstdint>

enum GENLOCK_CLOCK_SOURCE : uint32_t {
  GENLOCK_CLOCK_SOURCE_LOCAL = 0,
  GENLOCK_CLOCK_SOURCE_LOCAL_ADJUSTABLE = 1,
  GENLOCK_CLOCK_SOURCE_RX0 = 2, // RX0 to RX11: 2 to 13
  GENLOCK_CLOCK_SOURCE_BB0 = 14,
  GENLOCK_CLOCK_SOURCE_BB1 = 15,
  GENLOCK_CLOCK_SOURCE_MULTICARD_SYNC = 16,
};

enum GENLOCK_CLOCK_DIVISOR : uint32_t {
  GENLOCK_CLOCK_DIVISOR_1 = 0,
  GENLOCK_CLOCK_DIVISOR_1001 = 1,
  GENLOCK_CLOCK_DIVISOR_INVALID = 2,
};

// Same order as the public black-burst output sources.
enum BLACKBURST_OUTPUT_SOURCE : uint32_t {
  BLACKBURST_OUTPUT_SOURCE_DISABLED = 0,
  BLACKBURST_OUTPUT_SOURCE_FREERUN = 1,
  BLACKBURST_OUTPUT_SOURCE_BB_LOOPBACK = 2,
  BLACKBURST_OUTPUT_SOURCE_GENLOCK = 3,
};

enum _SDI_REFERENCE : uint32_t {
  SDI_REFERENCE_BLACKBURST = 0,
  SDI_REFERENCE_RX0 = 1, // RX0 to RX11: 1 to 12
  SDI_REFERENCE_MULTICARD_SYNC = 13,
  SDI_REFERENCE_NONE = 14,
};

// Genlock sources (_ZEP_GENLOCKSOURCE) and references. -1 where the driver
// has no source for a public one; NB_ZEP_GENLOCKSOURCES the other way.
int32_t ZEP2DRV_GenlockClockSource(uint32_t Source_UL);
uint32_t DRV2ZEP_GenlockClockSource(uint32_t DriverSource_UL);
bool IsFreerun(uint32_t Source_UL);
bool IsFreerun(GENLOCK_CLOCK_SOURCE DriverSource_E);
bool IsLocalGenlockSource(uint32_t Source_UL);
bool IsLocalGenlockSource(GENLOCK_CLOCK_SOURCE DriverSource_E);
uint32_t GetRxGnlkSrc(int Rx_i);
int GetGnlkRxSrcIdx(uint32_t Source_UL);
_SDI_REFERENCE GnlkSrc2SdiRef(uint32_t Source_UL);
_SDI_REFERENCE RxChnIdx2SdiRef(int Rx_i);
int SdiRef2RxChnIdx(uint32_t Reference_UL);

// Clock divisors (_ZEP_CLOCKDIVISOR): 0 and 1 kept, anything else invalid.
GENLOCK_CLOCK_DIVISOR ZEP2DRV_GenlockClockDivisor(uint32_t Divisor_UL);
uint32_t DRV2ZEP_GenlockClockDivisor(uint32_t DriverDivisor_UL);
const char *ClkDiv2Str(uint32_t Divisor_UL);

// HDMI monitoring sources (_ZEP_HDMISOURCE); NB_ZEP_HDMISOURCE when none.
uint32_t GetRxHDMISrc(int Rx_i);
uint32_t GetTxHDMISrc(int Tx_i);
const char *HDMISrc2Str(uint32_t Source_UL);

// SDI board property of genlock or HDMI circuit 0 or 1;
// NB_ZEP_SDI_BOARDPROPERTIES for any other circuit.
uint32_t GnlkSrcBP(int Circuit_i);
uint32_t GnlkOffBP(int Circuit_i);
uint32_t GnlkStsBP(int Circuit_i);
uint32_t ClkDivBP(int Circuit_i);
uint32_t GnlkVidStdBP(int Circuit_i);
uint32_t VcxoBP(int Circuit_i);
uint32_t HDMISrcBP(int Circuit_i);
uint32_t HDMIPackingBP(int Circuit_i);

// Per-RX SDI board properties (_ZEP_SDI_BOARDPROPERTY) to RX index; -1 for
// any other property.
int BpRxVidStd2RxChnIdx(uint32_t Property_UL);
int BpRxClkDiv2RxChnIdx(uint32_t Property_UL);
int BpRxInterface2RxChnIdx(uint32_t Property_UL);
int BpRxGnlkOffset2RxChnIdx(uint32_t Property_UL);
int SpRxOffset2RxIdxOffset(uint32_t StreamProperty_UL);

// SDI processing modes (_ZEP_SDI_STREAMPROCMODE).
bool AncMode(uint32_t ProcMode_UL);
bool VideoMode(uint32_t ProcMode_UL);
bool RawMode(uint32_t ProcMode_UL);
bool ThumbnailMode(uint32_t ProcMode_UL);
// Bit set of the driver: 1 always, 2 video, 4 ancillary, 8 raw; -1 when
// the mode has none.
int32_t ZEP2SDI_ProcMode(uint32_t ProcMode_UL);
const char *SdiStreamProcMode2Str(uint32_t ProcMode_UL);

// SDI buffer types (_ZEP_SDI_BUFFERTYPE) and sample types (_ZEP_SAMPLETYPE).
bool VideoBufferType(uint32_t BufferType_UL);
bool PlanarBufferType(uint32_t BufferType_UL);
bool RawBufferType(uint32_t BufferType_UL);
bool ThumbnailBufferType(uint32_t BufferType_UL);
bool AncBufferType(uint32_t BufferType_UL);
// Buffer-queue data-type bit; NB_ZEP_SDI_BUFFERTYPE above 75.
uint32_t GetSdiDataTypeFromSdiBufferType(uint32_t BufferType_UL);
// NB_ZEP_SDI_BUFFERTYPE above 47.
uint32_t SampleTypeToBufferType(uint32_t SampleType_UL);
// NB_ZEP_SAMPLETYPES for a buffer type that carries no sample type.
uint32_t BufferTypeToSampleType(uint32_t BufferType_UL);
// ANC playlist type; -1 for a buffer type without one.
int32_t ZepBufferTypeToPlaylistType(uint32_t BufferType_UL);
// ANC playlist type in low-latency sub-frame 0 to 7; -1 for a buffer type
// without one or a sub-frame of 8 or more.
int32_t GetPlaylistTypeFromBufTypeAndSubframeIndex(uint32_t BufferType_UL, uint32_t Subframe_UL);
const char *SdiBufferType2Str(uint32_t BufferType_UL);

bool NthStreamSampleType(uint32_t Link_UL, uint32_t SampleType_UL);
bool LevelBStreamSampleType(uint32_t SampleType_UL);
bool AncySampleType(uint32_t SampleType_UL);
const char *SampleType2Str(uint32_t SampleType_UL);

// Black-burst output sources: -1 and NB_ZEP_BLACKBURST_OUTPUT_SOURCE
// outside 0 to 3.
int32_t ZEP2DRV_OutBlackburstClockSource(uint32_t Source_UL);
uint32_t DRV2ZEP_OutBlackburstClockSource(uint32_t DriverSource_UL);
const char *BlackburstOutputSrc2Str(uint32_t Source_UL);

const char *GnlkSrc2Str(uint32_t Source_UL);
const char *SdiStreamProperty2Str(uint32_t StreamProperty_UL);
const char *BiDirCfg4c2Str(uint32_t Config_UL);
const char *BiDirCfg8c2Str(uint32_t Config_UL);
const char *CompanionCard2Str(uint32_t Card_UL);
const char *GpioDirection2Str(uint32_t Direction_UL);
const char *GpioState2Str(uint32_t State_UL);
const char *SwitchPosition2Str(uint32_t Position_UL);
uint32_t GetSizeFactorFromThumbnailsRatio(uint32_t Ratio_UL);

// A genlock phase counted in samples of one rate class in samples of
// another.
int ConvertPhase(int Phase_i, SDI_SAMPLE_RATE From_E, SDI_SAMPLE_RATE To_E, int Ntsc_B);
