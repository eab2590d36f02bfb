#pragma once
// The timecode and companion-card answers of the first family's SDI boards,
// read through the family's driver interface base. Results are public error
// codes.

#include "ZephrinHD.h"
#include "driver/Quarl/DrvIFQuarl/QuarlDrvIF.h"

#include <cstdint>

// Both sources read the one LTC input: a source above 1 or a null pointer
// gives 6; an unlocked reader 50; else the LTC word's timecode at the
// reader's frame rate.
uint32_t QuarlBoardGetTimeCode(CQuarlDrvIF_NS::CQuarlDrvIF &DrvIF_X, uint32_t Source_UL, int32_t *pLocked_i,
                               float *pRate_f, ZEP_TIMECODE *pTimeCode_X);

// The companion card of a public type; present is written only on success.
uint32_t QuarlBoardDetectCompanionCard(CQuarlDrvIF_NS::CQuarlDrvIF &DrvIF_X, uint32_t Type_UL, int *pPresent_i);
