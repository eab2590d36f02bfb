#pragma once
// The DV records kept per stream type and exchanged with the DV boards: the
// audio infoframe, the HDR (dynamic range and mastering) infoframe, the HDMI
// vendor-specific infoframe and the AES channel status of the audio. Byte
// images of fixed size (they live in the board shared block); bit 0 is the
// least significant bit of a byte. The AVI infoframe record lives with the
// other HDMI infoframe records of the foundation.

#include "Repository/Display/HdmiInfoframeRecords.h"

#include <cstdint>

// CEA-861 audio infoframe data bytes 1 to 5, then 5 reserved bytes.
struct _ZEP_DV_AUDIO_INFOFRAME {
  uint8_t ChannelCount : 3;
  uint8_t : 1;
  uint8_t CodingType : 4;
  uint8_t SampleSize : 2;
  uint8_t SamplingFrequency : 3;
  uint8_t : 3;
  uint8_t CodingTypeExt : 5;
  uint8_t : 3;
  uint8_t SpeakerPlacement;
  uint8_t LFEPlaybackLevel : 2;
  uint8_t : 1;
  uint8_t LevelShiftValue : 4;
  uint8_t DownMixedInhibit : 1;
  uint8_t pReserved_UB[5];
};
static_assert(sizeof(_ZEP_DV_AUDIO_INFOFRAME) == 10, "ten-byte record");

// Version, length, EOTF and descriptor byte, then the 24 static metadata
// bytes (least significant byte first).
struct _ZEP_DV_HDMI_HDR_INFOFRAME {
  uint8_t Version;
  uint8_t Length;
  uint8_t Eotf : 3;
  uint8_t StaticMetadataDescriptorId : 3;
  uint8_t : 2;
  uint8_t pMetadata_UB[24];
};
static_assert(sizeof(_ZEP_DV_HDMI_HDR_INFOFRAME) == 27, "27-byte record");
// Every byte of the HDR record tells two records apart: a new EOTF with the
// same metadata is a change to send.
constexpr unsigned int DV_HDR_INFOFRAME_COMPARED_FIRST_BYTE = 0;

struct _ZEP_DV_HDMI_VS_INFOFRAME {
  uint8_t IEEE_ThirdTwoHexDigits;
  uint8_t IEEE_SecondTwoHexDigits;
  uint8_t IEEE_FirstTwoHexDigits;
  uint8_t : 5;
  uint8_t HdmiVideoFormat : 3;
  uint8_t : 4;
  uint8_t Structure3D : 4;
  uint8_t : 5;
  uint8_t ExtData3D : 3;
};
static_assert(sizeof(_ZEP_DV_HDMI_VS_INFOFRAME) == 6, "six-byte record");

// IEC 60958 channel status bytes 0 to 4 as far as they are interpreted.
struct _ZEP_DV_AUDIO_AES_STS {
  uint8_t Professional : 1;
  uint8_t LinearPCM : 1;
  uint8_t Copyright : 1;
  uint8_t Emphasis : 3;
  uint8_t : 2;
  uint8_t Byte1_UB;
  uint8_t SourceNb : 4;
  uint8_t ChannelNb : 4;
  uint8_t SamplingFrequency : 4;
  uint8_t ClockAccuracy : 2;
  uint8_t : 2;
  uint8_t MaxWordLengthSize : 1;
  uint8_t SampleWordLength : 3;
  uint8_t : 4;
  uint8_t pReserved_UB[3];
};
static_assert(sizeof(_ZEP_DV_AUDIO_AES_STS) == 8, "eight-byte record");
