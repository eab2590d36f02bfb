#pragma once
// Stateless conversions between the public DV values, the DV boards' codes
// and the core codes of the foundation. A value outside a table answers the
// table's sentinel (0xFFFFFFFF for "none"); nothing here fails loudly.

#include "core/Dv/DvEdidPresets.h"
#include "core/Dv/DvInfoFrameRecords.h"
#include "Repository/Display/HdmiVideoStandards.h"

#include <cstdint>

// A namespace of their own: the SDI helpers of the foundation use some of
// the same names for the SDI processing modes.
namespace DvConversions_NS {

#define DV_TABLE(Name, Outside, ...) uint32_t Name(uint32_t Value_UL);
#include "core/Dv/DvConversions.def"
#undef DV_TABLE

// Processing modes that carry video (disjoined video, joined) and audio
// (disjoined audio, joined).
bool VideoMode(uint32_t ProcMode_UL);
bool AudioMode(uint32_t ProcMode_UL);
bool DV_AudioBufferType(uint32_t BufferType_UL);
// HDMI TMDS and the four HDMI FRL channel types.
bool Dv_IsHDMIChannelType(uint32_t ChannelType_UL);
// Public sampling (_ZEP_DV_SAMPLING) of a core sampling and depth; 13 for
// none.
uint32_t Core2ZEP_SamplingAndDepthToDvSampling(uint32_t Sampling_UL, uint32_t Depth_UL);

// The three planes of a planar buffer (buffer types 3 to 5).
bool PlanarBufferType(uint32_t BufferType_UL);
// The HDMI video standard itself, NB_ZEP_DV_HDMI_VIDEOSTD above the table.
uint32_t ZEP2HDMI_VideoStd(uint32_t Standard_UL);
// The characteristics row of a standard; an all-zero row for the count
// value and above, so a caller never reads outside the table.
const HDMI_VIDEOSTD_CHARACTERISTICS &GetHdmiVidStdCharacteristics(uint32_t Standard_UL);
// Bytes of Width x Height pixels in the packing's core data format.
uint32_t GetVideoSize(uint32_t Width_UL, uint32_t Height_UL, uint32_t Packing_UL);
// Bytes of one frame of 32-bit audio samples; 0 for a frame rate of 0.
uint32_t GetAudioSize(uint32_t Rate_UL, uint32_t Channels_UL, uint32_t FrameRate_UL);
// Channel count (2 to 8, 0 when the stream says "refer to header") and
// sampling frequency in Hz (0 likewise) of an audio infoframe.
uint32_t DV_AudioInfoFrame_DecodeChannelCount(const _ZEP_DV_AUDIO_INFOFRAME &InfoFrame_X);
uint32_t DV_AudioInfoFrame_DecodeSamplingFrequency(const _ZEP_DV_AUDIO_INFOFRAME &InfoFrame_X);
// Board 3D mode of an HDMI 1.4 vendor infoframe's video format and 3D
// structure.
uint32_t GetHdmi3DMode(uint32_t VideoFormat_UL, uint32_t Structure3D_UL);

// Text names of DV values; constant texts.
#define DV_NAMES(Name, First, Outside, ...) const char *Name(uint32_t Value_UL);
#include "core/Dv/DvTextNames.def"
#undef DV_NAMES

} // namespace DvConversions_NS
