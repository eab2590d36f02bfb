#pragma once
// The DV records kept per stream type and exchanged with the DV boards: the
// audio infoframe, the HDR (dynamic range and mastering) infoframe, the HDMI
// vendor-specific infoframe and the AES channel status of the audio, as the
// public header defines them. Byte images of fixed size (they live in the
// board shared block).

#include "Repository/Display/HdmiInfoframeRecords.h"
#include "ZephrinHD_DvRecords.h"

#include <cstdint>

static_assert(sizeof(_ZEP_DV_AUDIO_INFOFRAME) == 10, "ten-byte record");
static_assert(sizeof(_ZEP_DV_HDMI_HDR_INFOFRAME) == 27, "27-byte record");
// Every byte of the HDR record tells two records apart: a new EOTF with the
// same metadata is a change to send.
constexpr unsigned int DV_HDR_INFOFRAME_COMPARED_FIRST_BYTE = 0;
static_assert(sizeof(_ZEP_DV_HDMI_VS_INFOFRAME) == 6, "six-byte record");
static_assert(sizeof(_ZEP_DV_AUDIO_AES_STS) == 8, "eight-byte record");
