#pragma once
// Infoframe records as the board's system controller exchanges them (each
// record is the image of the controller's words, byte for byte), the public
// AVI infoframe payload, and the raw infoframe buffers the receivers fill.

#include "ZephrinHD_DvRecords.h"

#include <cstdint>

// The first two words of the controller's infoframe records.
struct DV_INFOFRAME_HEADER {
  uint8_t Channel_UC;
  uint8_t Reserved0_UC[3];
  uint8_t Type_UC;
  uint8_t Version_UC;
  uint8_t Length_UC;
  uint8_t Reserved1_UC;
};

// AVI infoframe of an HDMI channel: header, checksum and data bytes 1 to 13.
struct _DV_HDMI_AVI_INFOFRAME {
  DV_INFOFRAME_HEADER Header_X;
  uint8_t Checksum_UC;
  uint8_t Data_UC[13]; // PB1 to PB13
  uint8_t Reserved2_UC[2];
};
static_assert(sizeof(_DV_HDMI_AVI_INFOFRAME) == 24, "controller record of 6 words");

// HDMI vendor-specific infoframe.
struct DV_HDMI_VS_INFOFRAME {
  DV_INFOFRAME_HEADER Header_X;
  uint8_t Checksum_UC;
  uint8_t Data_UC[6]; // IEEE identifier (3 bytes), video format, video code or 3D structure, 3D extension
  uint8_t Reserved2_UC;
};
static_assert(sizeof(DV_HDMI_VS_INFOFRAME) == 16, "controller record of 4 words");

// Dynamic range and mastering infoframe; it has no checksum byte.
struct DV_HDMI_HDR_INFOFRAME {
  DV_INFOFRAME_HEADER Header_X;
  uint8_t Eotf_UC;       // bits 2 to 0
  uint8_t Descriptor_UC; // bits 2 to 0: static metadata descriptor identifier
  uint8_t Metadata_UC[24];
  uint8_t Reserved2_UC[2];
};
static_assert(sizeof(DV_HDMI_HDR_INFOFRAME) == 36, "controller record of 9 words");

// Audio infoframe of a receiver.
struct _DV_RX_AUDIO_INFOFRAME {
  uint8_t Channel_UC;
  uint8_t Version_UC;
  uint8_t Length_UC;
  uint8_t Data_UC[5]; // data bytes 1 to 5
};
static_assert(sizeof(_DV_RX_AUDIO_INFOFRAME) == 8, "eight-byte record");

// An HDMI input's link status as the controller reports it and the boards
// hand it to the DV extension, which reads the coding word and the two bytes
// after it (lane count, then the low byte of the rate: the rate per lane).
#pragma pack(push, 1)
struct _DV_HDMI_RX_GET_LINK_STATUS {
  uint32_t Coding_UL; // 0 TMDS, 1 FRL
  uint8_t LaneCount_UB;
  uint32_t LinkRate_UL;
};
#pragma pack(pop)
static_assert(sizeof(_DV_HDMI_RX_GET_LINK_STATUS) == 9, "packed record");

// A received infoframe as the driver hands it over. Header byte 1 is the
// version, the low four bits of byte 2 the length; data byte 0 is the
// checksum and data bytes 1 onward the payload bytes PB1, PB2 and so on.
struct _HDMI_INFO_FRAME_BUFFER {
  const uint8_t *pHeader_UC;
  uint32_t HeaderSize_UL;
  const uint8_t *pData_UC;
  uint32_t DataSize_UL;
};

// The AVI infoframe payload (PB1 to PB13) of the public DV interface.
static_assert(sizeof(_ZEP_DV_HDMI_AVI_INFOFRAME) == 13, "thirteen payload bytes");

// Copy a received infoframe into its record. False, with the record left as
// it was, when a pointer is null or the buffer is too short.
bool HDMI_AviInfoFrame_Extract(const _HDMI_INFO_FRAME_BUFFER *pBuffer_X, _DV_HDMI_AVI_INFOFRAME *pInfoFrame_X);
bool HDMI_AudioInfoFrame_Extract(const _HDMI_INFO_FRAME_BUFFER *pBuffer_X, _DV_RX_AUDIO_INFOFRAME *pInfoFrame_X);
bool HDMI_VendorSpecificInfoFrame_Extract(const _HDMI_INFO_FRAME_BUFFER *pBuffer_X,
                                          DV_HDMI_VS_INFOFRAME *pInfoFrame_X);
bool HDMI_HDRInfoFrame_Extract(const _HDMI_INFO_FRAME_BUFFER *pBuffer_X, DV_HDMI_HDR_INFOFRAME *pInfoFrame_X);
