/*
 * Copies received infoframes into fixed records, one function per infoframe kind. Each function
 * checks its pointers and sizes before its first write, so a refused buffer leaves the record
 * untouched. The copies then use fixed sizes rather than the length the header announces, so the
 * minimum-size constants are what keep the reads inside the buffer. The channel and reserved
 * fields of a record keep the values they had.
 */
#include "Repository/Display/HdmiInfoframeRecords.h"

#include <cstring>

namespace {

constexpr uint32_t MIN_HEADER_BYTES = 3;
// One checksum byte plus the 13 payload bytes of the record: 1 + 13 = 14. Enlarging a record's
// Data_UC means raising its minimum too.
constexpr uint32_t AVI_MIN_DATA_BYTES = 14;
constexpr uint32_t AUDIO_MIN_DATA_BYTES = 6;
constexpr uint32_t VS_MIN_DATA_BYTES = 6;
// Checksum, EOTF, descriptor and the 24 metadata bytes.
constexpr uint32_t HDR_MIN_DATA_BYTES = 27;
constexpr uint8_t LENGTH_MASK = 0x0F;

bool HasData(const _HDMI_INFO_FRAME_BUFFER *pBuffer_X, uint32_t MinData_UL) {
  return pBuffer_X != nullptr && pBuffer_X->pData_UC != nullptr && pBuffer_X->DataSize_UL >= MinData_UL;
}

bool HasHeaderAndData(const _HDMI_INFO_FRAME_BUFFER *pBuffer_X, uint32_t MinData_UL) {
  // HasData runs first, so pBuffer_X is known to be non-null when the header fields are read.
  return HasData(pBuffer_X, MinData_UL) && pBuffer_X->pHeader_UC != nullptr &&
         pBuffer_X->HeaderSize_UL >= MIN_HEADER_BYTES;
}

// Version and length from a received header.
void CopyHeader(const _HDMI_INFO_FRAME_BUFFER *pBuffer_X, uint8_t *pVersion_UC, uint8_t *pLength_UC) {
  *pVersion_UC = pBuffer_X->pHeader_UC[1];
  *pLength_UC = pBuffer_X->pHeader_UC[2] & LENGTH_MASK;
}

} // namespace

bool HDMI_AviInfoFrame_Extract(const _HDMI_INFO_FRAME_BUFFER *pBuffer_X, _DV_HDMI_AVI_INFOFRAME *pInfoFrame_X) {
  if (pInfoFrame_X == nullptr || !HasHeaderAndData(pBuffer_X, AVI_MIN_DATA_BYTES))
    return false;
  CopyHeader(pBuffer_X, &pInfoFrame_X->Header_X.Version_UC, &pInfoFrame_X->Header_X.Length_UC);
  pInfoFrame_X->Checksum_UC = pBuffer_X->pData_UC[0];
  std::memcpy(pInfoFrame_X->Data_UC, pBuffer_X->pData_UC + 1, sizeof(pInfoFrame_X->Data_UC));
  return true;
}

bool HDMI_AudioInfoFrame_Extract(const _HDMI_INFO_FRAME_BUFFER *pBuffer_X, _DV_RX_AUDIO_INFOFRAME *pInfoFrame_X) {
  if (pInfoFrame_X == nullptr || !HasHeaderAndData(pBuffer_X, AUDIO_MIN_DATA_BYTES))
    return false;
  CopyHeader(pBuffer_X, &pInfoFrame_X->Version_UC, &pInfoFrame_X->Length_UC);
  // Copying starts at byte 1 because this record has no checksum field; the five bytes end at
  // index 5, hence the minimum of 6.
  std::memcpy(pInfoFrame_X->Data_UC, pBuffer_X->pData_UC + 1, sizeof(pInfoFrame_X->Data_UC));
  return true;
}

bool HDMI_VendorSpecificInfoFrame_Extract(const _HDMI_INFO_FRAME_BUFFER *pBuffer_X,
                                          DV_HDMI_VS_INFOFRAME *pInfoFrame_X) {
  if (pInfoFrame_X == nullptr || !HasHeaderAndData(pBuffer_X, VS_MIN_DATA_BYTES))
    return false;
  CopyHeader(pBuffer_X, &pInfoFrame_X->Header_X.Version_UC, &pInfoFrame_X->Header_X.Length_UC);
  pInfoFrame_X->Checksum_UC = pBuffer_X->pData_UC[0];
  // Data bytes 1 to 5.
  std::memcpy(pInfoFrame_X->Data_UC, pBuffer_X->pData_UC + 1, 5);
  return true;
}

// The HDR infoframe arrives as the link carries it: type and version in the
// header, the checksum in data byte 0, the EOTF in data byte 1, the static
// metadata descriptor in data byte 2 and the metadata from data byte 3.
bool HDMI_HDRInfoFrame_Extract(const _HDMI_INFO_FRAME_BUFFER *pBuffer_X, DV_HDMI_HDR_INFOFRAME *pInfoFrame_X) {
  if (pInfoFrame_X == nullptr || !HasHeaderAndData(pBuffer_X, HDR_MIN_DATA_BYTES))
    return false;
  const uint8_t *pData_UC = pBuffer_X->pData_UC;
  // CopyHeader is not used here: this record takes the type as well, and its Length_UC is left
  // unchanged.
  pInfoFrame_X->Header_X.Type_UC = pBuffer_X->pHeader_UC[0];
  pInfoFrame_X->Header_X.Version_UC = pBuffer_X->pHeader_UC[1];
  // Only bits 2 to 0 are replaced and the upper five keep their old value: a field of 0xA8 with a
  // received 0x02 becomes 0xAA.
  pInfoFrame_X->Eotf_UC = static_cast<uint8_t>((pInfoFrame_X->Eotf_UC & ~0x07) | (pData_UC[1] & 0x07));
  pInfoFrame_X->Descriptor_UC = static_cast<uint8_t>((pInfoFrame_X->Descriptor_UC & ~0x07) | (pData_UC[2] & 0x07));
  std::memcpy(pInfoFrame_X->Metadata_UC, pData_UC + 3, sizeof(pInfoFrame_X->Metadata_UC));
  return true;
}
