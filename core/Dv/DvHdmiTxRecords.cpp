/*
 * Turns public infoframe records into the images the controller takes. Each builder clears the
 * output, writes the channel and header, then copies the payload. The AVI and vendor-specific
 * builders finish with a checksum over type, version, length and payload, so that step has to come
 * last. The HDR builder writes no checksum and takes its version and length from the input instead
 * of from constants.
 */
#include "core/Dv/DvHdmiTxRecords.h"

#include <cstring>

namespace DvHdmiTxRecords_NS {

namespace {

constexpr uint8_t AVI_TYPE = 0x82, AVI_VERSION = 0x02, AVI_LENGTH = 0x0D;
constexpr uint8_t VS_TYPE = 0x81, VS_VERSION = 0x01, VS_LENGTH = 0x07;
constexpr uint8_t HDR_TYPE = 0x87;

uint8_t Checksum(uint8_t Type_UB, uint8_t Version_UB, uint8_t Length_UB, const uint8_t *pBytes_UB, uint32_t Count_UL) {
  uint32_t Sum_UL = Type_UB + Version_UB + Length_UB;
  for (uint32_t i = 0; i < Count_UL; ++i)
    Sum_UL += pBytes_UB[i];
  // For a vendor-specific payload of zeros the sum is 0x81 + 0x01 + 0x07 = 0x89 and the result is
  // 0x77.
  return static_cast<uint8_t>(0x100 - (Sum_UL & 0xFF));
}

} // namespace

void BuildAviRecord(uint8_t Channel_UB, const _ZEP_DV_HDMI_AVI_INFOFRAME &In_X, _DV_HDMI_AVI_INFOFRAME *pOut_X) {
  *pOut_X = _DV_HDMI_AVI_INFOFRAME{};
  pOut_X->Header_X.Channel_UC = Channel_UB;
  pOut_X->Header_X.Type_UC = AVI_TYPE;
  pOut_X->Header_X.Version_UC = AVI_VERSION;
  pOut_X->Header_X.Length_UC = AVI_LENGTH;
  std::memcpy(pOut_X->Data_UC, &In_X, sizeof(pOut_X->Data_UC));
  // Bytes 9 to 22 of the record, the last one 0.
  pOut_X->Checksum_UC = Checksum(AVI_TYPE, AVI_VERSION, AVI_LENGTH, pOut_X->Data_UC, sizeof(pOut_X->Data_UC) + 1);
}

void BuildVsRecord(uint8_t Channel_UB, const _ZEP_DV_HDMI_VS_INFOFRAME &In_X, DV_HDMI_VS_INFOFRAME *pOut_X) {
  *pOut_X = DV_HDMI_VS_INFOFRAME{};
  pOut_X->Header_X.Channel_UC = Channel_UB;
  pOut_X->Header_X.Type_UC = VS_TYPE;
  pOut_X->Header_X.Version_UC = VS_VERSION;
  pOut_X->Header_X.Length_UC = VS_LENGTH;
  std::memcpy(pOut_X->Data_UC, &In_X, sizeof(pOut_X->Data_UC));
  pOut_X->Checksum_UC = Checksum(VS_TYPE, VS_VERSION, VS_LENGTH, pOut_X->Data_UC, sizeof(pOut_X->Data_UC));
}

void BuildHdrRecord(uint8_t Channel_UB, const _ZEP_DV_HDMI_HDR_INFOFRAME &In_X, DV_HDMI_HDR_INFOFRAME *pOut_X) {
  uint8_t pIn_UB[27];
  std::memcpy(pIn_UB, &In_X, sizeof(pIn_UB));
  *pOut_X = DV_HDMI_HDR_INFOFRAME{};
  pOut_X->Header_X.Channel_UC = Channel_UB;
  pOut_X->Header_X.Type_UC = HDR_TYPE;
  pOut_X->Header_X.Version_UC = pIn_UB[0];
  pOut_X->Header_X.Length_UC = pIn_UB[1];
  // Byte 2 packs two 3-bit fields: 0x0A gives EOTF 2 and descriptor 1, and bits 6 and 7 are
  // dropped.
  pOut_X->Eotf_UC = pIn_UB[2] & 7;
  pOut_X->Descriptor_UC = (pIn_UB[2] >> 3) & 7;
  std::memcpy(pOut_X->Metadata_UC, pIn_UB + 3, sizeof(pOut_X->Metadata_UC));
}

} // namespace DvHdmiTxRecords_NS
