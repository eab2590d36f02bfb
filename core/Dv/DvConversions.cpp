#include "core/Dv/DvConversions.h"

#include "ZephrinHD.h"

#include <iterator>

namespace DvConversions_NS {

#define DV_TABLE(Name, Outside, ...)                                                                                  \
  uint32_t Name(uint32_t Value_UL) {                                                                                  \
    static const uint32_t pTable_UL[] = {__VA_ARGS__};                                                                \
    return Value_UL < std::size(pTable_UL) ? pTable_UL[Value_UL] : static_cast<uint32_t>(Outside);                    \
  }
#include "core/Dv/DvConversions.def"
#undef DV_TABLE

bool VideoMode(uint32_t ProcMode_UL) { return (ProcMode_UL & ~2u) == ZEP_DV_STPROC_DISJOINED_VIDEO; }

bool AudioMode(uint32_t ProcMode_UL) {
  return ProcMode_UL == ZEP_DV_STPROC_DISJOINED_AUDIO || ProcMode_UL == ZEP_DV_STPROC_JOINED;
}

bool DV_AudioBufferType(uint32_t BufferType_UL) { return BufferType_UL == ZEP_DV_BT_AUDIO; }

bool Dv_IsHDMIChannelType(uint32_t ChannelType_UL) {
  return ChannelType_UL == ZEP_CHNTYPE_HDMI_TMDS ||
         (ChannelType_UL >= ZEP_CHNTYPE_HDMI_FRL3 && ChannelType_UL <= ZEP_CHNTYPE_HDMI_FRL6);
}

uint32_t Core2ZEP_SamplingAndDepthToDvSampling(uint32_t Sampling_UL, uint32_t Depth_UL) {
  enum : uint32_t { SAMPLING_444 = 1, SAMPLING_422 = 2, SAMPLING_420 = 4, DEPTH_16 = 4, NONE = 13 };
  if (Depth_UL > DEPTH_16)
    return NONE;
  switch (Sampling_UL) {
  case SAMPLING_444:
    return Depth_UL + 8;
  case SAMPLING_422:
    return Depth_UL >= 1 ? Depth_UL + 3 : NONE;
  case SAMPLING_420:
    return Depth_UL >= 1 ? Depth_UL - 1 : NONE;
  default:
    return NONE;
  }
}

} // namespace DvConversions_NS
