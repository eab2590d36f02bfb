#pragma once
// The controller's images of the HDMI infoframes an output sends, built
// from the public records: the header (type, version, length), the
// checksum where the infoframe has one, and the payload. The flag byte
// (header byte 3) is left 0; the platforms whose controller reads it set it.

#include "Repository/Display/HdmiInfoframeRecords.h"

#include <cstdint>

namespace DvHdmiTxRecords_NS {

// AVI (type 0x82, version 2, length 13) and vendor-specific (type 0x81,
// version 1, length 7): the checksum makes the header and payload bytes sum
// to 0 modulo 256.
void BuildAviRecord(uint8_t Channel_UB, const _ZEP_DV_HDMI_AVI_INFOFRAME &In_X, _DV_HDMI_AVI_INFOFRAME *pOut_X);
void BuildVsRecord(uint8_t Channel_UB, const _ZEP_DV_HDMI_VS_INFOFRAME &In_X, DV_HDMI_VS_INFOFRAME *pOut_X);
// The public record's bytes 0 and 1 become the version and length behind
// the fixed type 0x87; byte 2 holds the EOTF (bits 0-2) and the descriptor
// identifier (bits 3-5); bytes 3 to 26 the metadata.
void BuildHdrRecord(uint8_t Channel_UB, const _ZEP_DV_HDMI_HDR_INFOFRAME &In_X, DV_HDMI_HDR_INFOFRAME *pOut_X);

} // namespace DvHdmiTxRecords_NS
