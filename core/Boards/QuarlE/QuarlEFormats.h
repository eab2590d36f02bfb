#pragma once
// The QuarlE board's format choices, kept apart from the board object so
// that they can be checked alone: the input colour-conversion matrix toward
// the capture buffer's colour space, the colorimetry of an input from its
// channel status and AVI infoframe, the format combinations the capture
// hardware handles, frame sizes per buffer packing, the on-board layout,
// and the conversions of the processor's codes. Pure functions, no state.

#include "Repository/Video/CoreColorConversion.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlE/QuarlEDrvIF.h"

#include <cstdint>

namespace QuarlEFormats_NS {

// 1 with the matrix written for a pair that has one, 1 without writing for
// a known encoding that needs no conversion toward that colour space, 0 for
// an encoding the board cannot convert (HD: 0, 1, 3, 13, 14, 15 are known;
// SD: 0, 1, 2).
int FillCscMatrix(uint32_t Encoding_UL, int Hd_i, uint32_t ColorSpace_UL, _CORE_CSC_MATRIX *pMatrix_X);
// The incoming colour encoding (_CORE_COLOR_ENCODING) into *pEncoding_UL
// (0 first); 0 when the colorimetry cannot be classified.
int GetColorimetry(const CQuarlEDrvIF_NS::RX_GET_CHANNEL_STATUS &Status_X,
                   const CQuarlEDrvIF_NS::RX_AVI_INFOFRAME &Avi_X, uint32_t *pEncoding_UL);
// 1 when the capture hardware handles the record's sampling, depth and
// colour space; else the "Unsupported combination" error line and 0.
int ParamsAreConsistent(const CQuarlEDrvIF_NS::RX_CHANNEL_START_PARAM &Param_X);
// Bytes of one frame in a buffer packing; 0 with an error line for a packing
// the board does not capture.
uint32_t FrameBytes(uint32_t Packing_UL, uint32_t Width_UL, uint32_t Height_UL);
// The on-board layout: 1 for pictures of at least 3840 x 2160.
uint32_t SelectBufferMapping(uint32_t Width_UL, uint32_t Height_UL);
// Processor codes to core values (_CORE_SAMPLING, _CORE_BITS_PER_COMPONENT).
uint32_t GetSampling(uint32_t Code_UL);
uint32_t GetBitsPerComponent(uint32_t Code_UL);
// The pixel clock in MHz from the reported Hz, fraction kept.
double PixelClockMHz(uint32_t Hz_UL);

} // namespace QuarlEFormats_NS
