#pragma once
// The driver-level receive start record of a DV start request, as every DV
// platform fills it from the DV extension's record: planar and padding
// flags, colour depth, sampling and space of the buffer's data format,
// whether the board converts the colour space, decimation, low latency and
// the rate and size the system controller is told. The conversion matrix
// is the caller's to fill.

#include "core/Dv/DvBrdRecords.h"
#include "driver/Repository/DrvIF/Dv/DvChannelRecords.h"

#include <cstdint>

// 6 (every field still written) when the data format's depth, sampling or
// colour space is unknown or no conversion exists from the cable's
// encoding; else 0.
uint32_t DvConvertRxStartParams(const DV_RX_START_PARAM &Param_X, _DV_RX_CHANNEL_START_PARAM *pRecord_X);
