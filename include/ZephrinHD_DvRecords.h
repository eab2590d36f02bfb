/*
 * ZephrinHD SDK: the byte records of the DV calls: the audio infoframe
 * (CEA-861 data bytes 1 to 5 and 5 reserved bytes), the HDR infoframe
 * (version, length, EOTF and descriptor byte, 24 static metadata bytes
 * from Display_Primaries_X_0_LSB on), the
 * HDMI vendor-specific infoframe, the AES channel status (IEC 60958 bytes 0
 * to 4 as far as interpreted, 3 reserved bytes) and the AVI infoframe
 * payload (PB1 to PB13). Bit 0 is the least significant bit of a byte; the
 * sizes are 10, 27, 6, 8 and 13 bytes.
 */
#ifndef ZEPHRINHD_DVRECORDS_H
#define ZEPHRINHD_DVRECORDS_H

#include <stdint.h>

/* Byte-wide bit fields: a compiler extension that strict C99 accepts when
 * marked. */
#if defined(__GNUC__)
#define ZEP_DV_BITS __extension__
#else
#define ZEP_DV_BITS
#endif

typedef struct _ZEP_DV_AUDIO_INFOFRAME {
  ZEP_DV_BITS uint8_t ChannelCount : 3;
  ZEP_DV_BITS uint8_t : 1;
  ZEP_DV_BITS uint8_t CodingType : 4;
  ZEP_DV_BITS uint8_t SampleSize : 2;
  ZEP_DV_BITS uint8_t SamplingFrequency : 3;
  ZEP_DV_BITS uint8_t : 3;
  ZEP_DV_BITS uint8_t CodingTypeExt : 5;
  ZEP_DV_BITS uint8_t : 3;
  uint8_t SpeakerPlacement;
  ZEP_DV_BITS uint8_t LFEPlaybackLevel : 2;
  ZEP_DV_BITS uint8_t : 1;
  ZEP_DV_BITS uint8_t LevelShiftValue : 4;
  ZEP_DV_BITS uint8_t DownMixedInhibit : 1;
  uint8_t pReserved_UB[5];
} ZEP_DV_AUDIO_INFOFRAME;

typedef struct _ZEP_DV_HDMI_HDR_INFOFRAME {
  uint8_t Version;
  uint8_t Length;
  ZEP_DV_BITS uint8_t Eotf : 3;
  ZEP_DV_BITS uint8_t StaticMetadataDescriptorId : 3;
  ZEP_DV_BITS uint8_t : 2;
  /* The static metadata, one byte each, least significant byte first. */
  uint8_t Display_Primaries_X_0_LSB;
  uint8_t Display_Primaries_X_0_MSB;
  uint8_t Display_Primaries_Y_0_LSB;
  uint8_t Display_Primaries_Y_0_MSB;
  uint8_t Display_Primaries_X_1_LSB;
  uint8_t Display_Primaries_X_1_MSB;
  uint8_t Display_Primaries_Y_1_LSB;
  uint8_t Display_Primaries_Y_1_MSB;
  uint8_t Display_Primaries_X_2_LSB;
  uint8_t Display_Primaries_X_2_MSB;
  uint8_t Display_Primaries_Y_2_LSB;
  uint8_t Display_Primaries_Y_2_MSB;
  uint8_t White_Point_X_LSB;
  uint8_t White_Point_X_MSB;
  uint8_t White_Point_Y_LSB;
  uint8_t White_Point_Y_MSB;
  uint8_t Max_Display_Mastering_Luminance_LSB;
  uint8_t Max_Display_Mastering_Luminance_MSB;
  uint8_t Min_Display_Mastering_Luminance_LSB;
  uint8_t Min_Display_Mastering_Luminance_MSB;
  uint8_t Maximum_Content_Light_Level_LSB;
  uint8_t Maximum_Content_Light_Level_MSB;
  uint8_t Maximum_Frame_Average_Light_Level_LSB;
  uint8_t Maximum_Frame_Average_Light_Level_MSB;
} ZEP_DV_HDMI_HDR_INFOFRAME;

typedef struct _ZEP_DV_HDMI_VS_INFOFRAME {
  uint8_t IEEE_ThirdTwoHexDigits;
  uint8_t IEEE_SecondTwoHexDigits;
  uint8_t IEEE_FirstTwoHexDigits;
  ZEP_DV_BITS uint8_t : 5;
  ZEP_DV_BITS uint8_t HdmiVideoFormat : 3;
  ZEP_DV_BITS uint8_t : 4;
  ZEP_DV_BITS uint8_t Structure3D : 4;
  ZEP_DV_BITS uint8_t : 5;
  ZEP_DV_BITS uint8_t ExtData3D : 3;
} ZEP_DV_HDMI_VS_INFOFRAME;

typedef struct _ZEP_DV_AUDIO_AES_STS {
  ZEP_DV_BITS uint8_t Professional : 1;
  ZEP_DV_BITS uint8_t LinearPCM : 1;
  ZEP_DV_BITS uint8_t Copyright : 1;
  ZEP_DV_BITS uint8_t Emphasis : 3;
  ZEP_DV_BITS uint8_t : 2;
  uint8_t Byte1_UB;
  ZEP_DV_BITS uint8_t SourceNb : 4;
  ZEP_DV_BITS uint8_t ChannelNb : 4;
  ZEP_DV_BITS uint8_t SamplingFrequency : 4;
  ZEP_DV_BITS uint8_t ClockAccuracy : 2;
  ZEP_DV_BITS uint8_t : 2;
  ZEP_DV_BITS uint8_t MaxWordLengthSize : 1;
  ZEP_DV_BITS uint8_t SampleWordLength : 3;
  ZEP_DV_BITS uint8_t : 4;
  uint8_t pReserved_UB[3];
} ZEP_DV_AUDIO_AES_STS;

typedef struct _ZEP_DV_HDMI_AVI_INFOFRAME {
  ZEP_DV_BITS uint8_t ScanInformation : 2;
  ZEP_DV_BITS uint8_t BarDataPresent : 2;
  ZEP_DV_BITS uint8_t ActiveFormatInformationPresent : 1;
  ZEP_DV_BITS uint8_t RgbOrYUV : 2;
  ZEP_DV_BITS uint8_t : 1;
  ZEP_DV_BITS uint8_t ActivePortionAspectRatio : 4;
  ZEP_DV_BITS uint8_t PictureAspectRatio : 2;
  ZEP_DV_BITS uint8_t Colorimetry : 2;
  ZEP_DV_BITS uint8_t NonUniformPictureScaling : 2;
  ZEP_DV_BITS uint8_t RgbQuantizationRange : 2;
  ZEP_DV_BITS uint8_t ExtendedColorimetry : 3;
  ZEP_DV_BITS uint8_t ITContent : 1;
  ZEP_DV_BITS uint8_t VideoIdentificationCode : 7;
  ZEP_DV_BITS uint8_t : 1;
  ZEP_DV_BITS uint8_t PixelRepetitionFactor : 4;
  ZEP_DV_BITS uint8_t ContentType : 2;
  ZEP_DV_BITS uint8_t YccQuantizationRange : 2;
  uint8_t ETB07_ETB00;
  uint8_t ETB15_ETB08;
  uint8_t SBB07_SBB00;
  uint8_t SBB15_SBB08;
  uint8_t ELB07_ELB00;
  uint8_t ELB15_ELB08;
  uint8_t SRB07_SRB00;
  uint8_t SRB15_SRB08;
} ZEP_DV_HDMI_AVI_INFOFRAME;

#endif
