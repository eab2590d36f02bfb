/*
 * Feeds hand-built infoframes to the AVI, audio, vendor-specific and HDR extractors and checks
 * which record fields they write and which they leave alone. RawInfoframe owns the bytes and lends
 * them out through Buffer(). Records start with 0xEE in their bytes, so a field that was not
 * written still reads 0xEE. The refusal test shortens the data or header or removes a pointer, and
 * expects false.
 */
#include "Repository/Display/HdmiInfoframeRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A received infoframe: header {type, version, length with high bits set},
// data {checksum, PB1 = 0x11, PB2 = 0x12, ...}.
struct RawInfoframe {
  std::vector<uint8_t> Header;
  std::vector<uint8_t> Data;
  explicit RawInfoframe(size_t DataBytes) : Header(3), Data(DataBytes) {
    Header[0] = 0x82;
    Header[1] = 0x02;
    Header[2] = 0xFD;
    // Neighbouring bytes differ, so a copy that is off by one is caught: PB1 is 0x11 and PB13 is
    // 0x1D.
    for (size_t i = 0; i < DataBytes; ++i)
      Data[i] = static_cast<uint8_t>(i == 0 ? 0xC5 : 0x10 + i);
  }
  // The result points into this object's vectors and records their present sizes. Resize before
  // calling, and keep the object alive while the buffer is in use.
  _HDMI_INFO_FRAME_BUFFER Buffer() const {
    return {Header.data(), static_cast<uint32_t>(Header.size()), Data.data(), static_cast<uint32_t>(Data.size())};
  }
};

// Filling by memset, like the byte scan in Untouched, suits trivially copyable records; a member
// with its own constructor would be overwritten.
template <typename Record> Record Filled() {
  Record R;
  std::memset(&R, 0xEE, sizeof(R));
  return R;
}

template <typename Record> bool Untouched(const Record &R) {
  const auto *p = reinterpret_cast<const uint8_t *>(&R);
  for (size_t i = 0; i < sizeof(R); ++i)
    if (p[i] != 0xEE)
      return false;
  return true;
}

TEST(HdmiInfoframeExtract, Avi) {
  const RawInfoframe Raw(14);
  auto Buffer = Raw.Buffer();
  auto Frame = Filled<_DV_HDMI_AVI_INFOFRAME>();
  ASSERT_TRUE(HDMI_AviInfoFrame_Extract(&Buffer, &Frame));
  EXPECT_EQ(Frame.Header_X.Version_UC, 0x02);
  // The low four bits of the length byte are kept: 0xFD & 0x0F = 0x0D.
  EXPECT_EQ(Frame.Header_X.Length_UC, 0x0D);
  EXPECT_EQ(Frame.Checksum_UC, 0xC5);
  for (int i = 0; i < 13; ++i)
    EXPECT_EQ(Frame.Data_UC[i], 0x11 + i) << "PB" << i + 1;
  EXPECT_EQ(Frame.Header_X.Channel_UC, 0xEE); // the caller's fields stay
  EXPECT_EQ(Frame.Header_X.Type_UC, 0xEE);
}

TEST(HdmiInfoframeExtract, AudioAndVendorSpecific) {
  // Six bytes are the least that both extractors accept: the checksum and PB1 to PB5.
  const RawInfoframe Raw(6);
  auto Buffer = Raw.Buffer();
  auto Audio = Filled<_DV_RX_AUDIO_INFOFRAME>();
  ASSERT_TRUE(HDMI_AudioInfoFrame_Extract(&Buffer, &Audio));
  EXPECT_EQ(Audio.Channel_UC, 0xEE);
  EXPECT_EQ(Audio.Version_UC, 0x02);
  EXPECT_EQ(Audio.Length_UC, 0x0D);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Audio.Data_UC[i], 0x11 + i);

  auto Vs = Filled<DV_HDMI_VS_INFOFRAME>();
  ASSERT_TRUE(HDMI_VendorSpecificInfoFrame_Extract(&Buffer, &Vs));
  EXPECT_EQ(Vs.Header_X.Version_UC, 0x02);
  EXPECT_EQ(Vs.Header_X.Length_UC, 0x0D);
  EXPECT_EQ(Vs.Checksum_UC, 0xC5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Vs.Data_UC[i], 0x11 + i);
  // No PB6 was supplied, so the byte after the copied five keeps its fill.
  EXPECT_EQ(Vs.Data_UC[5], 0xEE);
}

// As the link carries it: type and version in the header, then checksum,
// EOTF (PB1), descriptor (PB2) and the 24 metadata bytes (PB3 on).
TEST(HdmiInfoframeExtract, Hdr) {
  // 27 bytes are the HDR minimum: checksum, EOTF, descriptor and 24 metadata bytes.
  RawInfoframe Raw(27);
  Raw.Header = {0x87, 0x01, 0x1A};
  Raw.Data[1] = 0xF2; // EOTF 2, high bits set
  Raw.Data[2] = 0xE5; // descriptor 5, high bits set
  const _HDMI_INFO_FRAME_BUFFER Buffer = Raw.Buffer();
  auto Hdr = Filled<DV_HDMI_HDR_INFOFRAME>();
  ASSERT_TRUE(HDMI_HDRInfoFrame_Extract(&Buffer, &Hdr));
  EXPECT_EQ(Hdr.Header_X.Type_UC, 0x87);
  EXPECT_EQ(Hdr.Header_X.Version_UC, 0x01);
  // The field is three bits wide and the rest of the byte survives: (0xEE & 0xF8) | (0xF2 & 0x07)
  // = 0xE8 | 2 = 0xEA.
  EXPECT_EQ(Hdr.Eotf_UC, 0xEA);       // 0xE8 kept, low bits 2
  EXPECT_EQ(Hdr.Descriptor_UC, 0xED); // 0xE8 kept, low bits 5
  for (int i = 0; i < 24; ++i)
    EXPECT_EQ(Hdr.Metadata_UC[i], 0x10 + 3 + i) << "PB" << i + 3;
  // Unlike the AVI extractor, this one takes over the type but not the length.
  EXPECT_EQ(Hdr.Header_X.Length_UC, 0xEE);
}

TEST(HdmiInfoframeExtract, RefusesShortOrMissingBuffers) {
  struct Case {
    const char *What;
    size_t HeaderBytes, DataBytes;
    bool NullHeader, NullData;
  };
  const Case Cases[] = {
      {"short data", 3, 0, false, false},   {"short header", 2, 40, false, false},
      {"no header", 3, 40, true, false},    {"no data", 3, 40, false, true},
  };
  for (const auto &C : Cases) {
    RawInfoframe Raw(C.DataBytes);
    Raw.Header.resize(C.HeaderBytes);
    _HDMI_INFO_FRAME_BUFFER Buffer = Raw.Buffer();
    // The pointers are cleared after the sizes were recorded, so these cases still claim 3 and 40
    // bytes and must be refused for the pointer alone.
    if (C.NullHeader)
      Buffer.pHeader_UC = nullptr;
    if (C.NullData)
      Buffer.pData_UC = nullptr;
    auto Avi = Filled<_DV_HDMI_AVI_INFOFRAME>();
    auto Audio = Filled<_DV_RX_AUDIO_INFOFRAME>();
    auto Vs = Filled<DV_HDMI_VS_INFOFRAME>();
    auto Hdr = Filled<DV_HDMI_HDR_INFOFRAME>();
    EXPECT_FALSE(HDMI_AviInfoFrame_Extract(&Buffer, &Avi)) << C.What;
    EXPECT_FALSE(HDMI_AudioInfoFrame_Extract(&Buffer, &Audio)) << C.What;
    EXPECT_FALSE(HDMI_VendorSpecificInfoFrame_Extract(&Buffer, &Vs)) << C.What;
    EXPECT_FALSE(HDMI_HDRInfoFrame_Extract(&Buffer, &Hdr)) << C.What;
    EXPECT_TRUE(Untouched(Avi) && Untouched(Audio) && Untouched(Vs) && Untouched(Hdr)) << C.What;
  }
  // One byte short of each minimum.
  const size_t Minimum[] = {14, 6, 6, 27};
  for (int Kind = 0; Kind < 4; ++Kind) {
    RawInfoframe Raw(Minimum[Kind] - 1);
    const _HDMI_INFO_FRAME_BUFFER Buffer = Raw.Buffer();
    auto Avi = Filled<_DV_HDMI_AVI_INFOFRAME>();
    auto Audio = Filled<_DV_RX_AUDIO_INFOFRAME>();
    auto Vs = Filled<DV_HDMI_VS_INFOFRAME>();
    auto Hdr = Filled<DV_HDMI_HDR_INFOFRAME>();
    const bool Done[] = {HDMI_AviInfoFrame_Extract(&Buffer, &Avi), HDMI_AudioInfoFrame_Extract(&Buffer, &Audio),
                         HDMI_VendorSpecificInfoFrame_Extract(&Buffer, &Vs), HDMI_HDRInfoFrame_Extract(&Buffer, &Hdr)};
    EXPECT_FALSE(Done[Kind]) << "kind " << Kind << " with " << Minimum[Kind] - 1 << " data bytes";
  }
  auto Avi = Filled<_DV_HDMI_AVI_INFOFRAME>();
  // 40 bytes exceed all four minimums, so the null argument is what causes each refusal below.
  const RawInfoframe Raw(40);
  const _HDMI_INFO_FRAME_BUFFER Buffer = Raw.Buffer();
  EXPECT_FALSE(HDMI_AviInfoFrame_Extract(nullptr, &Avi));
  EXPECT_FALSE(HDMI_AviInfoFrame_Extract(&Buffer, nullptr));
  EXPECT_FALSE(HDMI_HDRInfoFrame_Extract(&Buffer, nullptr));
  EXPECT_FALSE(HDMI_AudioInfoFrame_Extract(nullptr, nullptr));
}

} // namespace
