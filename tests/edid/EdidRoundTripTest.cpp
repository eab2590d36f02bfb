// Decode then encode of every built-in E-EDID preset and of the hand-made
// corpus. The bytes come back unchanged except where a field is not kept;
// each input lists those fields, and the test checks both that every
// difference falls inside a listed field and that every listed field does
// differ (so the list stays exact). The decoded record is a fixed point:
// decoding the encoded bytes gives the same record again.

#include "edid/EdidTestSupport.h"

#include "core/Dv/DvEdidPresets.h"
#include "core/Edid/EdidParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

using namespace EdidParser_NS;
using EdidTest::Bytes;
using EdidTest::NewRecord;

namespace {

// The fields the encoder does not keep.
enum class NotKept {
  // Bytes 2 (and 4 but for range limits) of a display descriptor are
  // neither decoded nor written.
  DescriptorReservedBytes,
  // A range limits descriptor without extended timing data is written with
  // the text padding 0A 20 20 20 20 20 20 in bytes 11 to 17.
  RangeLimitsPadding,
  // An HDMI vendor-specific block is written with twelve payload bytes, of
  // which byte 7 keeps its two latency flags only: the extended HDMI fields
  // (HDMI VICs, 3D) are not kept and the blocks after it move.
  HdmiVendorBlockLayout,
};

const char *Name(NotKept Field) {
  switch (Field) {
  case NotKept::DescriptorReservedBytes:
    return "descriptor reserved bytes";
  case NotKept::RangeLimitsPadding:
    return "range limits padding";
  default:
    return "HDMI vendor block layout";
  }
}

// The byte positions a field may change in the original bytes.
std::set<size_t> Positions(NotKept Field, const Bytes &E) {
  std::set<size_t> Out;
  switch (Field) {
  case NotKept::DescriptorReservedBytes:
  case NotKept::RangeLimitsPadding:
    for (size_t o = 54; o < 126; o += 18) {
      if (E[o] || E[o + 1])
        continue;
      if (Field == NotKept::DescriptorReservedBytes) {
        Out.insert(o + 2);
        if (E[o + 3] != 0xFD)
          Out.insert(o + 4);
      } else if (E[o + 3] == 0xFD && E[o + 10] != 2 && E[o + 10] != 4) {
        for (size_t i = 11; i < 18; ++i)
          Out.insert(o + i);
      } else {
        // other descriptors keep every byte
      }
    }
    break;
  case NotKept::HdmiVendorBlockLayout:
    for (size_t b = 128; b + 128 <= E.size(); b += 128) {
      if (E[b] != 0x02)
        continue;
      const size_t d = E[b + 2];
      for (size_t o = b + 4; o < b + d && o < b + 127; o += 1 + (E[o] & 0x1F)) {
        if ((E[o] >> 5) == 3 && E[o + 1] == 0x03 && E[o + 2] == 0x0C && E[o + 3] == 0x00) {
          Out.insert(b + 2);
          for (size_t i = o; i < b + 127; ++i)
            Out.insert(i);
          break;
        }
      }
    }
    break;
  }
  return Out;
}

struct ROUND_TRIP_CASE {
  std::string Name;
  Bytes Data;
  std::vector<NotKept> Fields;
};

Bytes Preset(uint32_t Preset_UL) {
  uint32_t Size_UL = 0;
  const uint8_t *pBytes_UB = DvConversions_NS::GetEdid(Preset_UL, &Size_UL);
  return Bytes(pBytes_UB, pBytes_UB + Size_UL);
}

std::vector<ROUND_TRIP_CASE> Cases() {
  using N = NotKept;
  const std::map<uint32_t, std::vector<NotKept>> PresetFields = {
      {ZEP_DV_EEDID_DVID, {}},
      {ZEP_DV_EEDID_HDMI, {N::DescriptorReservedBytes, N::RangeLimitsPadding, N::HdmiVendorBlockLayout}},
      {ZEP_DV_EEDID_DVID_DUAL, {N::RangeLimitsPadding}},
      {ZEP_DV_EEDID_HDMI_MRK, {N::HdmiVendorBlockLayout}},
      {ZEP_DV_EEDID_DVID_MRK, {}},
      {ZEP_DV_EEDID_HDMI_MRK2, {N::HdmiVendorBlockLayout}},
      {ZEP_DV_EEDID_DVID_MRK2, {}},
      {ZEP_DV_EEDID_DISPLAYPORT_1_2, {N::HdmiVendorBlockLayout}},
      {ZEP_DV_EEDID_HDMI_ZENTO_HMI, {N::HdmiVendorBlockLayout}},
      {ZEP_DV_EEDID_DVID_ZENTO_HMI, {}},
      {ZEP_DV_EEDID_HDMI_12GxC_HMI, {N::HdmiVendorBlockLayout}},
      {ZEP_DV_EEDID_DVID_12GxC_HMI, {}},
      {ZEP_DV_EEDID_HDMI_KAVRA_HMI, {N::HdmiVendorBlockLayout}},
      {ZEP_DV_EEDID_HDMI_KAVRA_HMI_FRL3, {N::HdmiVendorBlockLayout}},
      {ZEP_DV_EEDID_HDMI_KAVRA_HMI_FRL5, {N::HdmiVendorBlockLayout}},
  };
  std::vector<ROUND_TRIP_CASE> Out;
  for (uint32_t Preset_UL = ZEP_DV_EEDID_DVID; Preset_UL < NB_ZEP_DV_EEDID_PRESET; ++Preset_UL)
    Out.push_back({ZEP_DV_EEDID_PRESET_ToString(Preset_UL), Preset(Preset_UL), PresetFields.at(Preset_UL)});
  // The hand-made blocks keep every field.
  for (EdidTest::NAMED_EDID &Item : EdidTest::HandMadeCorpus())
    Out.push_back({Item.Name, std::move(Item.Data), {}});
  return Out;
}

} // namespace

TEST(EdidRoundTrip, PresetsAndHandMadeBlocks) {
  const std::vector<ROUND_TRIP_CASE> All = Cases();
  ASSERT_EQ(15u + 6u, All.size()); // every preset with bytes and the corpus
  auto First = NewRecord(), Second = NewRecord();
  for (const ROUND_TRIP_CASE &C : All) {
    SCOPED_TRACE(C.Name);
    const uint32_t Size_UL = static_cast<uint32_t>(C.Data.size());
    ASSERT_EQ(0u, Parse(C.Data.data(), Size_UL, First.get()).Status_UL);
    Bytes Out(Size_UL);
    uint32_t Length_UL = Size_UL;
    ASSERT_EQ(0u, GetBuffer(*First, Out.data(), &Length_UL).Status_UL);
    ASSERT_EQ(Size_UL, Length_UL);

    // Decoding the encoded bytes gives the same record, and encoding that
    // gives the same bytes.
    ASSERT_EQ(0u, Parse(Out.data(), Size_UL, Second.get()).Status_UL);
    EXPECT_EQ(0, std::memcmp(First.get(), Second.get(), sizeof(ZEP_EDID_DATA)));
    Bytes Again(Size_UL);
    ASSERT_EQ(0u, GetBuffer(*Second, Again.data(), &Length_UL).Status_UL);
    EXPECT_EQ(Out, Again);

    // Differences only inside the listed fields, and each listed field used.
    std::set<size_t> Allowed;
    std::map<size_t, NotKept> Owner;
    for (NotKept Field : C.Fields)
      for (size_t Position : Positions(Field, C.Data)) {
        Allowed.insert(Position);
        Owner.emplace(Position, Field);
      }
    std::set<NotKept> Used;
    std::set<size_t> ChangedBlocks;
    for (size_t i = 0; i < Size_UL; ++i) {
      if (Out[i] == C.Data[i] || i % 128 == 127)
        continue;
      ChangedBlocks.insert(i / 128);
      EXPECT_TRUE(Allowed.count(i)) << "byte " << i << ": " << int(C.Data[i]) << " became " << int(Out[i]);
      if (Owner.count(i))
        Used.insert(Owner.at(i));
    }
    for (NotKept Field : C.Fields)
      EXPECT_TRUE(Used.count(Field)) << Name(Field) << " is listed but changes nothing";
    // A checksum changes only with its block.
    for (size_t Block = 0; Block < Size_UL / 128; ++Block) {
      if (!ChangedBlocks.count(Block)) {
        EXPECT_EQ(C.Data[Block * 128 + 127], Out[Block * 128 + 127]) << "checksum of block " << Block;
      }
    }
  }
}
