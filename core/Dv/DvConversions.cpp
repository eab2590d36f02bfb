/*
 * Translates codes between the public, board and core numberings, and works out buffer sizes,
 * infoframe fields and text names. Most of it is lookup in constant tables, with the simple
 * mappings generated by macros from .def lists and the irregular ones written out. No function
 * keeps changing state, so they can be called in any order. Inputs are checked against the table's
 * size or masked before they index a table.
 */
#include "core/Dv/DvConversions.h"

#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreDataFormat.h"
#include "ZephrinHD.h"

#include <iterator>

namespace DvConversions_NS {

// Each DV_TABLE entry in the .def file becomes one function whose argument is the index into its
// values. The order of the values is therefore part of the mapping. The header expands the same
// list into declarations.
#define DV_TABLE(Name, Outside, ...)                                                                                  \
  uint32_t Name(uint32_t Value_UL) {                                                                                  \
    static const uint32_t pTable_UL[] = {__VA_ARGS__};                                                                \
    return Value_UL < std::size(pTable_UL) ? pTable_UL[Value_UL] : static_cast<uint32_t>(Outside);                    \
  }
#include "core/Dv/DvConversions.def"
#undef DV_TABLE

// Clearing bit 1 makes the two video-carrying modes equal, so one comparison accepts both.
bool VideoMode(uint32_t ProcMode_UL) { return (ProcMode_UL & ~2u) == ZEP_DV_STPROC_DISJOINED_VIDEO; }

bool AudioMode(uint32_t ProcMode_UL) {
  return ProcMode_UL == ZEP_DV_STPROC_DISJOINED_AUDIO || ProcMode_UL == ZEP_DV_STPROC_JOINED;
}

bool DV_AudioBufferType(uint32_t BufferType_UL) { return BufferType_UL == ZEP_DV_BT_AUDIO; }

bool Dv_IsHDMIChannelType(uint32_t ChannelType_UL) {
  return ChannelType_UL == ZEP_CHNTYPE_HDMI_TMDS ||
         (ChannelType_UL >= ZEP_CHNTYPE_HDMI_FRL3 && ChannelType_UL <= ZEP_CHNTYPE_HDMI_FRL6);
}

// Each sampling fills its own run of public values: depths 1 to 4 give 0 to 3 for 4:2:0 and 4 to 7
// for 4:2:2, and depths 0 to 4 give 8 to 12 for 4:4:4. Depth 0 exists only for 4:4:4.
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

bool PlanarBufferType(uint32_t BufferType_UL) {
  return BufferType_UL >= ZEP_DV_BT_PLANAR_Y && BufferType_UL <= ZEP_DV_BT_PLANAR_V;
}

uint32_t ZEP2HDMI_VideoStd(uint32_t Standard_UL) {
  return Standard_UL < NB_ZEP_DV_HDMI_VIDEOSTD ? Standard_UL : static_cast<uint32_t>(NB_ZEP_DV_HDMI_VIDEOSTD);
}

const HDMI_VIDEOSTD_CHARACTERISTICS &GetHdmiVidStdCharacteristics(uint32_t Standard_UL) {
  // The empty row is static because the function returns a reference, which must outlive the call.
  static const HDMI_VIDEOSTD_CHARACTERISTICS NoStandard_X{};
  uint32_t Std_UL = ZEP2HDMI_VideoStd(Standard_UL);
  return Std_UL < NB_ZEP_DV_HDMI_VIDEOSTD ? GL_pHdmiVideoStandardCharacteristics_X[Std_UL] : NoStandard_X;
}

uint32_t GetVideoSize(uint32_t Width_UL, uint32_t Height_UL, uint32_t Packing_UL) {
  return Core_TranslatePixelsToSize(ZEP2CORE_BufferPacking(Packing_UL), Width_UL * Height_UL);
}

uint32_t GetAudioSize(uint32_t Rate_UL, uint32_t Channels_UL, uint32_t FrameRate_UL) {
  enum : uint32_t { BYTES_PER_SAMPLE = 4 };
  // At 48000 Hz, 2 channels and 60 frames per second this is 384000 / 60 = 6400 bytes. The
  // division drops any fraction.
  return FrameRate_UL ? Rate_UL * Channels_UL * BYTES_PER_SAMPLE / FrameRate_UL : 0;
}

uint32_t DV_AudioInfoFrame_DecodeChannelCount(const _ZEP_DV_AUDIO_INFOFRAME &InfoFrame_X) {
  uint32_t Code_UL = InfoFrame_X.ChannelCount;
  // The code is the count minus one, so 1 means 2 channels and 7 means 8.
  return Code_UL ? Code_UL + 1 : 0;
}

uint32_t DV_AudioInfoFrame_DecodeSamplingFrequency(const _ZEP_DV_AUDIO_INFOFRAME &InfoFrame_X) {
  static const uint32_t pRate_UL[] = {0, 32000, 44100, 48000, 88200, 96000, 176400, 192000};
  // The mask keeps the index within the eight entries.
  return pRate_UL[InfoFrame_X.SamplingFrequency & 7];
}

uint32_t GetHdmi3DMode(uint32_t VideoFormat_UL, uint32_t Structure3D_UL) {
  enum : uint32_t { HDMI_FORMAT_3D = 2 };
  // 3D_Structure -> board 3D mode; L + depth and the reserved value have none.
  static const uint32_t pMode_UL[] = {1, 4, 5, 3, 0, 0, 2, 0, 6};
  // Structure 8 is the last entry and gives mode 6; a larger one, or a format that is not 3D,
  // gives 0.
  if (VideoFormat_UL != HDMI_FORMAT_3D || Structure3D_UL >= std::size(pMode_UL))
    return 0;
  return pMode_UL[Structure3D_UL];
}

// A value below the first one wraps to a rank far above the table.
#define DV_NAMES(Name, First, Outside, ...)                                                                           \
  const char *Name(uint32_t Value_UL) {                                                                               \
    static const char *const ppName_c[] = {__VA_ARGS__};                                                              \
    uint32_t Rank_UL = Value_UL - static_cast<uint32_t>(First);                                                       \
    return Rank_UL < std::size(ppName_c) ? ppName_c[Rank_UL] : Outside;                                               \
  }
#include "core/Dv/DvTextNames.def"
#undef DV_NAMES

} // namespace DvConversions_NS
