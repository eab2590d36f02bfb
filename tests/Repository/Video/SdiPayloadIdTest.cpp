#include "Repository/Video/SdiPayloadId.h"

#include <gtest/gtest.h>

namespace {

SDI_VIDEOSTD S(int32_t Value_i) { return static_cast<SDI_VIDEOSTD>(Value_i); }

_SDI_SMPTE_PARAM Param(int32_t Std_i, int32_t Scenario_i, uint32_t Link_UL = 0, uint32_t TenBit_B = 1) {
  _SDI_SMPTE_PARAM Param_X{};
  Param_X.VideoStd_E = S(Std_i);
  Param_X.TenBit_B = TenBit_B;
  Param_X.Scenario_E = static_cast<SDI_SCENARIO>(Scenario_i);
  Param_X.LinkNumber_UL = Link_UL;
  Param_X.TransChara_E = SDI_TRANSCHARA_SDR;
  Param_X.Colorimetry_E = SDI_COLORIMETRY_REC709;
  Param_X.SignalPacking_E = SDI_SIGNALPACKING_YUV422_10;
  return Param_X;
}

constexpr uint32_t kUntouched = 0xABCD;

struct PayloadCase {
  const char *pWhat_c;
  _SDI_SMPTE_PARAM Param_X;
  uint32_t Payload_UL;
  uint32_t Line1_UL, Line2_UL;
};

_SDI_SMPTE_PARAM With(_SDI_SMPTE_PARAM Param_X, int32_t TransChara_i, int32_t Colorimetry_i,
                      int32_t Packing_i, uint32_t Aspect_B = 0) {
  Param_X.TransChara_E = static_cast<SDI_TRANSFER_CHARACTERISTICS>(TransChara_i);
  Param_X.Colorimetry_E = static_cast<SDI_COLORIMETRY>(Colorimetry_i);
  Param_X.SignalPacking_E = static_cast<SDI_SIGNALPACKING>(Packing_i);
  Param_X.Aspect2048As16x9_B = Aspect_B;
  return Param_X;
}

TEST(SdiPayloadId, BuildsPayloadsAndLines) {
  const PayloadCase Cases[] = {
      {"1080i50 single HD", Param(2, 1), 0x85052001, 10, 572},
      {"1080i50 UHDTV", With(Param(2, 1), 0, 1, 0), 0x8505A001, 10, 572},
      {"1080p60 3G-B DL link 1", Param(19, 3, 1), 0x8A4B2041, 10, 572},
      {"1080p60 3G-B DL link 0", Param(19, 3, 0), 0x8A4B2001, 10, 572},
      {"1080p25 3G-B DS link 1", Param(0, 4, 1), 0x8CC52041, 10, 0},
      {"720p50 3G-B DS link 0", Param(4, 4, 0), 0x8B490001, 10, 0},
      {"PAL 3G-B DS link 3", Param(6, 4, 3), 0x8D050041, 9, 322},
      {"1080p25 6G", Param(0, 23), 0xC0C58001, 10, kUntouched},
      {"2048p24 16:9", With(Param(28, 1), 0, 0, 0, 1), 0x85C3C001, 10, 0},
      {"2048psf24 16:9", With(Param(33, 1), 0, 0, 0, 1), 0x85434001, 10, 572},
      {"2048p48 3G-B DL 16:9", With(Param(40, 3), 0, 0, 0, 1), 0x8A486001, 10, 572},
      {"PAL 8-bit", Param(6, 0, 0, 0), 0x81050000, 9, 322},
      {"PAL 10-bit", Param(6, 0, 0, 1), 0x81050001, 9, 322},
      {"1080p60 HD dual link 1", Param(19, 6, 1), 0x874B2041, 10, 572},
      {"1080p25 DS 4K pixel link 3", Param(0, 8, 3), 0x96C520C1, 10, kUntouched},
      {"1080p60 3G-B DL 4K pixel link 7", Param(19, 22, 7), 0x98CB20E1, 10, 572},
      {"1080p60 4x12G pixel link 2", Param(19, 28, 2), 0xD2CB8041, 10, kUntouched},
      {"1080p50 3G-A HLG UHDTV ICtCp", With(Param(21, 2), 1, 1, 1), 0x89D9A011, 10, 0},
      {"1080p50 HD dual PQ UHDTV ICtCp", With(Param(21, 6, 0), 2, 1, 1), 0x8769A011, 10, 572},
      {"720p50 single HD options ignored", With(Param(4, 1), 2, 1, 1), 0x84490001, 10, 0},
      {"720p50 single HD 8-bit", Param(4, 1, 0, 0), 0x84490000, 10, 0},
      {"option values out of range add nothing", With(Param(21, 2), 7, 9, -1), 0x89C98001, 10, 0},
      {"a class without this standard falls back to the base row", Param(2, 3, 1), 0x85052001, 10, 572},
  };
  for (const PayloadCase &C : Cases) {
    SCOPED_TRACE(C.pWhat_c);
    uint32_t Line1_UL = kUntouched, Line2_UL = kUntouched;
    EXPECT_EQ(SDI_VideoStd2SmpteStd(C.Param_X, &Line1_UL, &Line2_UL), C.Payload_UL);
    EXPECT_EQ(Line1_UL, C.Line1_UL);
    EXPECT_EQ(Line2_UL, C.Line2_UL);
    EXPECT_EQ(SDI_VideoStd2SmpteStd(C.Param_X, nullptr, nullptr), C.Payload_UL);
  }
}

TEST(SdiPayloadId, NoPayloadIsAllOnes) {
  const PayloadCase Cases[] = {
      {"link beyond single link", Param(19, 0, 1), SDI_SMPTE_NO_PAYLOAD, kUntouched, kUntouched},
      {"link beyond dual link", Param(19, 6, 2), SDI_SMPTE_NO_PAYLOAD, kUntouched, kUntouched},
      {"link beyond eight links", Param(19, 21, 8), SDI_SMPTE_NO_PAYLOAD, kUntouched, kUntouched},
      {"NTSC 480 has no row", Param(8, 0), SDI_SMPTE_NO_PAYLOAD, kUntouched, kUntouched},
      {"4K standard has no row", Param(49, 1), SDI_SMPTE_NO_PAYLOAD, kUntouched, kUntouched},
      {"scenario lines stay written", Param(49, 3), SDI_SMPTE_NO_PAYLOAD, 10, 572},
      {"DS with no row stays no payload", Param(8, 4, 1), SDI_SMPTE_NO_PAYLOAD, kUntouched, kUntouched},
      {"8-bit cable keeps the sentinel", Param(64, 0, 0, 0), SDI_SMPTE_NO_PAYLOAD, kUntouched, kUntouched},
      {"unknown scenario, unknown standard", Param(1000, 99, 12), SDI_SMPTE_NO_PAYLOAD, kUntouched, kUntouched},
  };
  for (const PayloadCase &C : Cases) {
    SCOPED_TRACE(C.pWhat_c);
    uint32_t Line1_UL = kUntouched, Line2_UL = kUntouched;
    EXPECT_EQ(SDI_VideoStd2SmpteStd(C.Param_X, &Line1_UL, &Line2_UL), C.Payload_UL);
    EXPECT_EQ(Line1_UL, C.Line1_UL);
    EXPECT_EQ(Line2_UL, C.Line2_UL);
  }
}

TEST(SdiPayloadId, BaseTableDecodesBack) {
  int Rows_i = 0;
  for (int32_t Std_i = 0; Std_i <= 93; Std_i++) {
    const uint32_t Payload_UL = SDI_VideoStd2SmpteStd(Param(Std_i, 1), nullptr, nullptr);
    if (Payload_UL == SDI_SMPTE_NO_PAYLOAD)
      continue;
    Rows_i++;
    EXPECT_EQ(SDI_SmpteStd2VideoStd(Payload_UL), Std_i);
  }
  EXPECT_EQ(Rows_i, 41);
  for (uint32_t Payload_UL : {0u, 0xFFFFFFFFu, 0x81070001u, 0x85852001u, 0x89488001u, 0x85074001u, 0x8A4B2001u})
    EXPECT_EQ(SDI_SmpteStd2VideoStd(Payload_UL), -1) << std::hex << Payload_UL;
}

TEST(SdiPayloadId, ReceivedIdentifiers) {
  struct Case {
    uint32_t Vpid_UL;
    uint32_t Width_UL, Height_UL;
    int Progressive_B;
    uint32_t Rate_UL;
    int Clock1001_B;
  };
  const Case Cases[] = {
      {0x0120C585, 1920, 1080, 1, 25, 0}, // 1080p25, bytes reversed
      {0x0160C385, 2048, 1080, 1, 24, 0}, // 2048p24
      {0x0120CA89, 1920, 1080, 1, 60, 1},
      {0x01200585, 1920, 1080, 0, 25, 0}, // 1080i50
      {0x01004B84, 1280, 720, 0, 60, 0},  // progressive only with both scan bits
      {0x01000581, 0, 0, 0, 25, 0},       // SD: no format
      {0x0120C4CE, 1920, 1080, 1, 48, 1},
      {0x0120CC85, 1920, 1080, 1, 0, 0},  // reserved rate code
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(testing::Message() << std::hex << C.Vpid_UL);
    uint32_t Width_UL = 1, Height_UL = 1;
    int Progressive_B = 7;
    SDI_Vpid_DecodeFormat(C.Vpid_UL, &Width_UL, &Height_UL, &Progressive_B);
    EXPECT_EQ(Width_UL, C.Width_UL);
    EXPECT_EQ(Height_UL, C.Height_UL);
    EXPECT_EQ(Progressive_B, C.Progressive_B);
    EXPECT_EQ(SDI_Vpid_DecodeFramerate(C.Vpid_UL), C.Rate_UL);
    EXPECT_EQ(SDI_Vpid_DecodeClock(C.Vpid_UL), C.Clock1001_B);
  }
  SDI_Vpid_DecodeFormat(0x0120C585, nullptr, nullptr, nullptr);

  uint32_t Link_UL = 9;
  EXPECT_EQ(SDI_LinkAssign2PhysConnector(5, 2, &Link_UL), 2u);
  EXPECT_EQ(Link_UL, 1u);
  EXPECT_EQ(SDI_LinkAssign2PhysConnector(3, 1), 3u);
  EXPECT_EQ(SDI_LinkAssign2PhysConnector(3, 0, &Link_UL), 0u);
  EXPECT_EQ(Link_UL, 0u);
}

TEST(SdiPayloadId, OptionCodeConverters) {
  for (int32_t Value_i : {-1, 0, 1, 2, 3, 100}) {
    SCOPED_TRACE(Value_i);
    const int32_t Upto2_i = Value_i >= 0 && Value_i <= 2 ? Value_i : -1;
    const int32_t Upto1_i = Value_i >= 0 && Value_i <= 1 ? Value_i : -1;
    EXPECT_EQ(SDI2ZEP_TransChara(Value_i), Upto2_i);
    EXPECT_EQ(ZEP2SDI_TransChara(Value_i), Upto2_i);
    EXPECT_EQ(SDI2ZEP_Colorimetry(Value_i), Upto2_i);
    EXPECT_EQ(ZEP2SDI_Colorimetry(Value_i), Upto2_i);
    EXPECT_EQ(SDI2ZEP_SignalPacking(Value_i), Upto1_i);
    EXPECT_EQ(ZEP2SDI_SignalPacking(Value_i), Upto1_i);
  }
  EXPECT_EQ(SDI_SmpteTransChara2TransChara(2), SDI_TRANSCHARA_PQ);
  EXPECT_EQ(SDI_SmpteTransChara2TransChara(3), SDI_TRANSCHARA_UNKNOWN);
  EXPECT_EQ(SDI_TransChara2SmpteTransChara(SDI_TRANSCHARA_HLG), 1u);
  EXPECT_EQ(SDI_TransChara2SmpteTransChara(SDI_TRANSCHARA_UNKNOWN), 0u);
  EXPECT_EQ(SDI_SmpteColorimetry2Colorimetry(0), SDI_COLORIMETRY_REC709);
  EXPECT_EQ(SDI_SmpteColorimetry2Colorimetry(1), SDI_COLORIMETRY_UNKNOWN);
  EXPECT_EQ(SDI_SmpteColorimetry2Colorimetry(2), SDI_COLORIMETRY_UHDTV);
  EXPECT_EQ(SDI_Colorimetry2SmpteColorimetry(SDI_COLORIMETRY_UHDTV), 2u);
  EXPECT_EQ(SDI_Colorimetry2SmpteColorimetry(SDI_COLORIMETRY_UNKNOWN), 0u);
  EXPECT_EQ(SDI_SmpteSignalPacking2SignalPacking(1, 0), SDI_SIGNALPACKING_UNKNOWN);
  EXPECT_EQ(SDI_SmpteSignalPacking2SignalPacking(0, 1), SDI_SIGNALPACKING_ICTCP422_10);
  EXPECT_EQ(SDI_SmpteSignalPacking2SignalPacking(0, 5), SDI_SIGNALPACKING_UNKNOWN);
  EXPECT_EQ(SDI_SignalPacking2SmpteSignalPacking(SDI_SIGNALPACKING_ICTCP422_10), 1u);
  EXPECT_EQ(SDI_SignalPacking2SmpteSignalPacking(SDI_SIGNALPACKING_UNKNOWN), 0u);
  EXPECT_STREQ(SDI_GetTransferCharacteristicsName(SDI_TRANSCHARA_HLG), "HLG");
  EXPECT_STREQ(SDI_GetTransferCharacteristicsName(SDI_TRANSCHARA_UNKNOWN), "UNKNOWN");
  EXPECT_STREQ(SDI_GetColorimetryName(SDI_COLORIMETRY_REC709), "REC_709");
  EXPECT_STREQ(SDI_GetColorimetryName(static_cast<SDI_COLORIMETRY>(-4)), "UNKNOWN");
  EXPECT_STREQ(SDI_GetSignalPackingName(SDI_SIGNALPACKING_ICTCP422_10), "ICTCP_422_10");
  EXPECT_STREQ(SDI_GetSignalPackingName(SDI_SIGNALPACKING_UNKNOWN), "UNKNOWN");
}

} // namespace
