#pragma once
// The DV records kept per stream type and exchanged with the DV boards: the
// audio infoframe, the HDR (dynamic range and mastering) infoframe, the HDMI
// vendor-specific infoframe and the AES channel status of the audio, as the
// public header defines them. Byte images of fixed size (they live in the
// board shared block).

#include "Repository/Display/HdmiInfoframeRecords.h"
#include "ZephrinHD_DvRecords.h"

#include <cstddef>
#include <cstdint>

static_assert(sizeof(_ZEP_DV_AUDIO_INFOFRAME) == 10, "ten-byte record");
static_assert(sizeof(_ZEP_DV_HDMI_HDR_INFOFRAME) == 27, "27-byte record");
// The HDR record's static metadata: 24 bytes from byte 3 on, copied and
// cleared as one block.
constexpr unsigned int DV_HDR_METADATA_FIRST_BYTE = 3, DV_HDR_METADATA_BYTES = 24;
static_assert(offsetof(_ZEP_DV_HDMI_HDR_INFOFRAME, Display_Primaries_X_0_LSB) == DV_HDR_METADATA_FIRST_BYTE &&
                  offsetof(_ZEP_DV_HDMI_HDR_INFOFRAME, Maximum_Frame_Average_Light_Level_MSB) ==
                      DV_HDR_METADATA_FIRST_BYTE + DV_HDR_METADATA_BYTES - 1,
              "HDR metadata block");
inline uint8_t *HdrMetadataBytes(_ZEP_DV_HDMI_HDR_INFOFRAME &InfoFrame_X) {
  return reinterpret_cast<uint8_t *>(&InfoFrame_X) + DV_HDR_METADATA_FIRST_BYTE;
}
// Every byte of the HDR record tells two records apart: a new EOTF with the
// same metadata is a change to send.
constexpr unsigned int DV_HDR_INFOFRAME_COMPARED_FIRST_BYTE = 0;
static_assert(sizeof(_ZEP_DV_HDMI_VS_INFOFRAME) == 6, "six-byte record");
static_assert(sizeof(_ZEP_DV_AUDIO_AES_STS) == 8, "eight-byte record");
