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

// The driver-level transmit start record of a DV start request: video,
// audio, preload, low latency, frame accuracy, keyer and padding of the
// request, the colour depth, sampling and space of the buffer's data
// format, whether the board converts the colour space, and the bytes of one
// frame buffer (padded lines, divided among the low-latency parts; the
// unpadded 10-bit packing takes 16/15 of its size). False when the format's
// space, sampling or depth is unknown or no conversion exists to the
// cable's encoding. The conversion matrix is the caller's to fill.
bool DvConvertTxStartParams(const DV_TX_START_PARAM &Param_X, _DV_TX_CHANNEL_START_PARAM *pRecord_X);

// The raster of an output configuration: front porches, sync widths and
// polarities, totals, blankings (total - active), actives, pixel
// repetition and the pixel clock in kHz. The back porches, rate, colour
// fields and keyer byte are the platform's.
void DvFillTxConfigRaster(const _DVI_TIMING &Timing_X, _DV_TX_GET_CHANNEL_CONFIG *pConfig_X);
