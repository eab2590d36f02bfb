/*
 * Fixes where each SDI setting lies in memory shared between processes, as plain 32-bit words.
 * Setters check a request, take the board lock and then store the word; getters read it back, so
 * the slice is what processes use to see each other's settings. Arrays differ in their index:
 * genlock circuit, stream type, physical channel or black-burst input, and mixing these up reads
 * another setting. The assertions at the end stop the build when a field is moved, added or
 * resized.
 */
#pragma once
// The SDI extension's slice of the board shared block: board-wide genlock,
// black-burst, multi-card sync and HDMI monitoring settings, then the
// per-stream-type SDI settings. Every process that opens the board maps it,
// so the layout is fixed (checked below). Written under the board lock.

#include "core/BrdExt/SharedWord.h"

#include <cstddef>
#include <cstdint>

// These counts serve both as array sizes and as the limits the methods test indexes against.
// Changing one shifts the fields behind it.
enum : uint32_t {
  SDIBRDEXT_NB_STREAM_TYPES = 2048,
  SDIBRDEXT_NB_GENLOCK = 2,
  SDIBRDEXT_NB_PHYSICAL_CHANNELS = 10,
  SDIBRDEXT_NB_BLACKBURST_INPUTS = 2,
  SDIBRDEXT_NB_HDMI_OUTPUTS = 2,
  // Values of the genlock words.
  SDIBRDEXT_NO_VIDEO_STANDARD = 55,
  SDIBRDEXT_AUTOMATIC = 0xFFFFFFFF,
  SDIBRDEXT_VCXO_DEFAULT = 511,
};

// Two words, 8 bytes for each circuit: the two entries start at offset 96 and end at 112, where
// the per-type arrays begin.
struct SDI_VIRTUAL_GENLOCK_VALUES {
  int32_t IncrementInHundredthOfPPM_L;
  uint32_t HwValue_UL;
};

struct SDIBRDEXT_SHAREDINFO {
  uint32_t HasGenlockCircuitry_B;
  // While this is zero, SetGnlkSelection refuses circuit 1.
  uint32_t HasGenlock2Circuitry_B;
  uint32_t pMvtgVideoStd_E[SDIBRDEXT_NB_GENLOCK];
  // Divisor per genlock circuit, the word behind the stored clock system property; pVideoClkDiv_E
  // below is kept per stream type.
  uint32_t pClkDiv_E[SDIBRDEXT_NB_GENLOCK];
  uint32_t pGnlkSrc_E[SDIBRDEXT_NB_GENLOCK];
  uint32_t pGnlkVidStd_E[SDIBRDEXT_NB_GENLOCK];
  uint32_t pGnlkOff_UL[SDIBRDEXT_NB_GENLOCK];
  uint32_t pAutoSetGnlkVidStd_B[SDIBRDEXT_NB_GENLOCK];
  uint32_t pIsGenlockDefaultConfig_B[SDIBRDEXT_NB_GENLOCK];
  uint32_t GnlkWaitingFrames_UL;
  uint32_t GnlkJitterWindow_UL;
  uint32_t HDMI0Source_E;
  uint32_t HDMI1Source_E;
  uint32_t HDMI0Packing_E;
  uint32_t HDMI1Packing_E;
  uint32_t pVCXOValue_UL[SDIBRDEXT_NB_GENLOCK];
  SDI_VIRTUAL_GENLOCK_VALUES pVirtualGenlockValues_X[SDIBRDEXT_NB_GENLOCK];
  // First of the per-type arrays, each 2048 words or 8192 bytes long.
  uint32_t pVideoStd_E[SDIBRDEXT_NB_STREAM_TYPES];
  uint32_t pVideoClkDiv_E[SDIBRDEXT_NB_STREAM_TYPES];
  uint32_t pGenlock_B[SDIBRDEXT_NB_STREAM_TYPES];
  uint32_t pComputeCrc_B[SDIBRDEXT_NB_STREAM_TYPES];
  uint32_t pVBI10Bits_B[SDIBRDEXT_NB_STREAM_TYPES];
  uint32_t pGnlkIdx_UL[SDIBRDEXT_NB_STREAM_TYPES];
  uint32_t pInterface_E[SDIBRDEXT_NB_STREAM_TYPES];
  uint32_t pTransChara_E[SDIBRDEXT_NB_STREAM_TYPES];
  uint32_t pColorimetry_E[SDIBRDEXT_NB_STREAM_TYPES];
  uint32_t pSignalPacking_E[SDIBRDEXT_NB_STREAM_TYPES];
  uint32_t pDisableClamping_B[SDIBRDEXT_NB_STREAM_TYPES];
  // Indexed by physical channel, not stream type. HDMISourceVidStd reads this and the next array
  // for the channel being monitored.
  uint32_t pRXIdxVideoStd_E[SDIBRDEXT_NB_PHYSICAL_CHANNELS];
  uint32_t pTXIdxVideoStd_E[SDIBRDEXT_NB_PHYSICAL_CHANNELS];
  uint32_t pNoChromaOnKey_B[SDIBRDEXT_NB_STREAM_TYPES];
  uint32_t pVBIParsing_B[SDIBRDEXT_NB_STREAM_TYPES];
  uint32_t pCheckCrcSwitchingLine_B[SDIBRDEXT_NB_STREAM_TYPES];
  uint32_t pTxOffset_UL[SDIBRDEXT_NB_STREAM_TYPES];
  // The three recovery flags are reached through RobustnessArray and count only for types with a
  // receiver.
  uint32_t pRxRecoverFromOutOfRange_B[SDIBRDEXT_NB_STREAM_TYPES];
  uint32_t pRxRecoverFromSync_B[SDIBRDEXT_NB_STREAM_TYPES];
  uint32_t pRxRecoverFromLineNb_B[SDIBRDEXT_NB_STREAM_TYPES];
  uint32_t pAncHandlingDisabled_B[SDIBRDEXT_NB_STREAM_TYPES];
  uint32_t pSmpte352mInsertion_B[SDIBRDEXT_NB_STREAM_TYPES];
  uint32_t MulticardSyncOutputSrc_E;
  uint32_t MulticardSyncClkDiv_E;
  uint32_t MulticardSyncVideoStd_E;
  uint32_t pBlackBurstDetectionEnable_B[SDIBRDEXT_NB_BLACKBURST_INPUTS];
};

static_assert(offsetof(SDIBRDEXT_SHAREDINFO, pVirtualGenlockValues_X) == 96, "SDI slice layout");
static_assert(offsetof(SDIBRDEXT_SHAREDINFO, pVideoStd_E) == 112, "SDI slice layout");
// Six per-type arrays lie before this one: 112 + 6 * 8192 = 49264.
static_assert(offsetof(SDIBRDEXT_SHAREDINFO, pInterface_E) == 49264, "SDI slice layout");
static_assert(offsetof(SDIBRDEXT_SHAREDINFO, pRXIdxVideoStd_E) == 90224, "SDI slice layout");
// The two channel arrays of 10 words take 80 bytes: 90224 + 80 = 90304.
static_assert(offsetof(SDIBRDEXT_SHAREDINFO, pNoChromaOnKey_B) == 90304, "SDI slice layout");
static_assert(offsetof(SDIBRDEXT_SHAREDINFO, pSmpte352mInsertion_B) == 155840, "SDI slice layout");
static_assert(offsetof(SDIBRDEXT_SHAREDINFO, MulticardSyncOutputSrc_E) == 164032, "SDI slice layout");
static_assert(offsetof(SDIBRDEXT_SHAREDINFO, pBlackBurstDetectionEnable_B) == 164044, "SDI slice layout");
static_assert(sizeof(SDIBRDEXT_SHAREDINFO) == 164052, "SDI slice layout");
