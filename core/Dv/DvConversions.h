#pragma once
// Stateless conversions between the public DV values, the DV boards' codes
// and the core codes of the foundation. A value outside a table answers the
// table's sentinel (0xFFFFFFFF for "none"); nothing here fails loudly.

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

} // namespace DvConversions_NS
