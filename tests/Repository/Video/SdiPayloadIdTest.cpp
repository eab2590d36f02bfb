/*
 * Checks how an SDI standard and its options become a 32-bit payload identifier plus two line
 * numbers, and how a received identifier is read back as size, scan, rate and clock. Param and
 * With build the encoder's input, and ExpectPayloads runs it twice per case, with and without line
 * pointers. The base table is checked in both directions: what it encodes must decode to the same
 * standard, and each row must equal a literal written here. The last test feeds a public parameter
 * block to GetSmpteStd and expects the same kind of result. Each test uses only local data, so
 * their order does not matter.
 */
#include "Repository/Video/SdiPayloadId.h"
#include "Repository/Video/SdiPayloadIdApi.h"

#include <gtest/gtest.h>

namespace sdi_payload_id_test {

namespace {

// The cast lets a case pass numbers that name no standard, such as 1000, which the encoder must
// answer with the no-payload value.
SDI_VIDEOSTD S(int32_t Value_i) { return static_cast<SDI_VIDEOSTD>(Value_i); }

// Value initialisation clears the members not set here, such as the 16:9 flag, so a case starts
// from SDR, Rec. 709 and 4:2:2 10-bit, and differs only where it says so.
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

// No expected line number equals this value, so finding it after a call proves that the encoder
// did not write that line. A written 0 is a different result and means that there is no second
// line.
constexpr uint32_t kUntouched = 0xABCD;

struct PayloadCase {
  const char *pWhat_c;
  _SDI_SMPTE_PARAM Param_X;
  uint32_t Payload_UL;
  uint32_t Line1_UL, Line2_UL;
};

// Works on its own copy and replaces all three options at once, so the caller must restate those
// it wants to keep. The plain integers let a case pass values outside the enums, such as 7, 9 and
// -1.
_SDI_SMPTE_PARAM With(_SDI_SMPTE_PARAM Param_X, int32_t TransChara_i, int32_t Colorimetry_i,
                      int32_t Packing_i, uint32_t Aspect_B = 0) {
  Param_X.TransChara_E = static_cast<SDI_TRANSFER_CHARACTERISTICS>(TransChara_i);
  Param_X.Colorimetry_E = static_cast<SDI_COLORIMETRY>(Colorimetry_i);
  Param_X.SignalPacking_E = static_cast<SDI_SIGNALPACKING>(Packing_i);
  // The flag does not change each 2048 payload: 2048p24 goes from 0x85C34001 to 0x85C3C001, while
  // 2048psf24 keeps its base value 0x85434001.
  Param_X.Aspect2048As16x9_B = Aspect_B;
  return Param_X;
}

// Lines start as kUntouched, so a case also shows which lines are written.
template <std::size_t N> void ExpectPayloads(const PayloadCase (&Cases)[N]) {
  for (const PayloadCase &C : Cases) {
    SCOPED_TRACE(C.pWhat_c);
    uint32_t Line1_UL = kUntouched, Line2_UL = kUntouched;
    EXPECT_EQ(SDI_VideoStd2SmpteStd(C.Param_X, &Line1_UL, &Line2_UL), C.Payload_UL);
    EXPECT_EQ(Line1_UL, C.Line1_UL);
    EXPECT_EQ(Line2_UL, C.Line2_UL);
    // Both line pointers are optional, and leaving them out must not change the payload.
    EXPECT_EQ(SDI_VideoStd2SmpteStd(C.Param_X, nullptr, nullptr), C.Payload_UL);
  }
}

// The place of the link number depends on the scenario. Link 3 in scenario 8 gives a low byte of
// 0xC1, which is 3 << 6 plus the 10-bit flag, while link 7 in scenario 22 gives 0xE1, which is 7
// << 5 plus that flag. In the DS scenario link 3 gives 0x41, the same as link 1, because it is the
// second stream of its pair.
TEST(SdiPayloadId, BuildsPayloadsAndLines) {
  // Options are added as bits to a row's payload. For 1080p50 on 3G-A the row is 0x89C98001; HLG
  // adds 0x100000, UHDTV 0x2000 and ICtCp 0x10, which makes 0x89D9A011. On single-link HD the same
  // UHDTV option adds 0x8000 instead, taking 1080i50 from 0x85052001 to 0x8505A001, so bit
  // positions must be checked per link class.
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
  ExpectPayloads(Cases);
}

TEST(SdiPayloadId, NoPayloadIsAllOnes) {
  // The no-payload value must come back unchanged: clearing bit 0 for an 8-bit signal, or adding a
  // link number, would turn it into something that looks like a real identifier. Standard 49 in
  // scenario 3 shows that the lines can be written before the row lookup fails, so callers must
  // test the payload and not the lines.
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
  ExpectPayloads(Cases);
}

TEST(SdiPayloadId, BaseTableDecodesBack) {
  int Rows_i = 0;
  // The sweep covers the numbers without a row as well. Standards 0 to 7 and 9 to 41 have one,
  // which makes the 41 counted below; without that count, a table that lost rows would still pass.
  for (int32_t Std_i = 0; Std_i <= 93; Std_i++) {
    const uint32_t Payload_UL = SDI_VideoStd2SmpteStd(Param(Std_i, 1), nullptr, nullptr);
    if (Payload_UL == SDI_SMPTE_NO_PAYLOAD)
      continue;
    Rows_i++;
    EXPECT_EQ(SDI_SmpteStd2VideoStd(Payload_UL), Std_i);
  }
  EXPECT_EQ(Rows_i, 41);
  // Only base row values decode. 0x8A4B2001 is a payload the encoder itself makes for standard 19
  // in scenario 3, yet it answers -1, as does the all-ones no-payload value.
  for (uint32_t Payload_UL : {0u, 0xFFFFFFFFu, 0x81070001u, 0x85852001u, 0x89488001u, 0x85074001u, 0x8A4B2001u})
    EXPECT_EQ(SDI_SmpteStd2VideoStd(Payload_UL), -1) << std::hex << Payload_UL;
}

// Every row of the base table held against its published value: the library
// and the simulator both read the one table, so no other test would see a
// wrong row. Scenario 0 at 10 bits adds no bits to the row's payload.
TEST(SdiPayloadId, BaseTableRows) {
  struct Row {
    int32_t Std_i;
    uint32_t Payload_UL, Line1_UL, Line2_UL;
  };
  // Interlaced and psf rows carry a second line number, 572 for the 1080-line ones, while
  // progressive rows have 0 there. Standard 8 is absent because it has no row.
  const Row Rows[] = {
      {6, 0x81050001, 9, 322},   {7, 0x81060001, 13, 276},  {0, 0x85C52001, 10, 0},    {1, 0x85C72001, 10, 0},
      {11, 0x85C62001, 10, 0},   {4, 0x84490001, 10, 0},    {5, 0x844B0001, 10, 0},    {9, 0x844A0001, 10, 0},
      {2, 0x85052001, 10, 572},  {3, 0x85072001, 10, 572},  {10, 0x85062001, 10, 572}, {12, 0x85C32001, 10, 0},
      {13, 0x85C22001, 10, 0},   {14, 0x84420001, 10, 0},   {15, 0x84430001, 10, 0},   {16, 0x84450001, 10, 0},
      {17, 0x84460001, 10, 0},   {18, 0x84470001, 10, 0},   {19, 0x89CB8001, 10, 0},   {20, 0x89CA8001, 10, 0},
      {21, 0x89C98001, 10, 0},   {22, 0x85422001, 10, 572}, {23, 0x85432001, 10, 572}, {24, 0x85452001, 10, 572},
      {25, 0x85462001, 10, 572}, {26, 0x85472001, 10, 572}, {27, 0x85C24001, 10, 0},   {28, 0x85C34001, 10, 0},
      {29, 0x85C54001, 10, 0},   {30, 0x85C64001, 10, 0},   {31, 0x85C74001, 10, 0},   {32, 0x85424001, 10, 572},
      {33, 0x85434001, 10, 572}, {34, 0x85454001, 10, 572}, {35, 0x85464001, 10, 572}, {36, 0x85474001, 10, 572},
      {37, 0x89CB4001, 10, 0},   {38, 0x89CA4001, 10, 0},   {39, 0x89C94001, 10, 0},   {40, 0x89C84001, 10, 0},
      {41, 0x89C44001, 10, 0},
  };
  static_assert(sizeof(Rows) / sizeof(Rows[0]) == 41, "one case per base row");
  for (const Row &R : Rows) {
    SCOPED_TRACE(R.Std_i);
    uint32_t Line1_UL = kUntouched, Line2_UL = kUntouched;
    EXPECT_EQ(SDI_VideoStd2SmpteStd(Param(R.Std_i, 0), &Line1_UL, &Line2_UL), R.Payload_UL) << std::hex << R.Payload_UL;
    EXPECT_EQ(Line1_UL, R.Line1_UL);
    EXPECT_EQ(Line2_UL, R.Line2_UL);
  }
}

TEST(SdiPayloadId, ReceivedIdentifiers) {
  struct Case {
    uint32_t Vpid_UL;
    uint32_t Width_UL, Height_UL;
    int Progressive_B;
    uint32_t Rate_UL;
    int Clock1001_B;
  };
  // Received identifiers hold the payload bytes in reverse, so 0x85C52001 arrives as 0x0120C585.
  // The second byte from the right holds scan and rate: 0xC5 has both scan bits set and rate code
  // 5, giving progressive at 25. Codes 0xA and 0xB both answer 60, and only the clock result tells
  // 60/1.001 from 60.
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
    // The outputs start at values no case expects, so a result of 0 shows that the decoder wrote
    // it.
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
  // The link is divided by the links per connector: 5 / 2 gives connector 2, and the remainder 1
  // is the link within it. With 0 links per connector both results are 0, so no division by zero
  // takes place.
  EXPECT_EQ(SDI_LinkAssign2PhysConnector(5, 2, &Link_UL), 2u);
  EXPECT_EQ(Link_UL, 1u);
  EXPECT_EQ(SDI_LinkAssign2PhysConnector(3, 1), 3u);
  EXPECT_EQ(SDI_LinkAssign2PhysConnector(3, 0, &Link_UL), 0u);
  EXPECT_EQ(Link_UL, 0u);
}

TEST(SdiPayloadId, OptionCodeConverters) {
  // In-range codes are equal on both sides, so each converter acts as a range check that answers
  // -1 outside. Packing accepts 0 and 1 only, the other two options 0 to 2.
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
  // Code 1 is a gap in the colorimetry codes, so UHDTV is 1 in the option enum but 2 in the
  // identifier, and the two numberings cannot be cast into each other.
  EXPECT_EQ(SDI_SmpteColorimetry2Colorimetry(1), SDI_COLORIMETRY_UNKNOWN);
  EXPECT_EQ(SDI_SmpteColorimetry2Colorimetry(2), SDI_COLORIMETRY_UHDTV);
  EXPECT_EQ(SDI_Colorimetry2SmpteColorimetry(SDI_COLORIMETRY_UHDTV), 2u);
  // Unknown is written as 0, which reads back as Rec. 709, so a round trip does not preserve it.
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

TEST(SdiPayloadIdApi, FromPublicParameters) {
  struct Case {
    const char *pWhat_c;
    ZEP_SMPTE_PARAM Param_X;
    uint32_t Payload_UL, Line1_UL, Line2_UL;
  };
  // The block is filled by position: standard, clock divisor, bit depth, interface, link, then the
  // options. A divisor of 1 turns 1080i60 into 59.94, whose row 0x85062001 becomes 0x8516A001 once
  // HLG and UHDTV are added.
  const Case Cases[] = {
      {"1080i50 on HD 292", {ZEP_VIDEOSTD_S274M_1080i_50Hz, 0, 1, ZEP_INTERFACE_HD_292_1, 0, 0, 0, 0, 0}, 0x85052001, 10, 572},
      {"1080i59.94 UHDTV HLG", {ZEP_VIDEOSTD_S274M_1080i_60Hz, 1, 1, ZEP_INTERFACE_HD_292_1, 0, 1, 1, 0, 0}, 0x8516A001, 10, 572},
      {"1080p60 3G-B DL link 1", {ZEP_VIDEOSTD_S274M_1080p_60Hz, 0, 1, ZEP_INTERFACE_3G_B_DL_425_1, 1, 0, 0, 0, 0}, 0x8A4B2041, 10, 572},
      {"4K p50 per link on 4x3G-A quadrant", {ZEP_VIDEOSTD_3840x2160p_50Hz, 0, 1, ZEP_INTERFACE_4X3G_A_QUADRANT, 2, 0, 0, 0, 0}, 0x89C98001, 10, 0},
      {"PAL on the deprecated interface (single HD scenario)", {ZEP_VIDEOSTD_S259M_PAL, 0, 0, 0, 0, 0, 0, 0, 0}, 0x81050000, 9, 322},
      {"options out of range add nothing", {ZEP_VIDEOSTD_S274M_1080p_50Hz, 0, 1, ZEP_INTERFACE_3G_A_425_1, 0, 3, 3, 2, 0}, 0x89C98001, 10, 0},
      {"unknown standard", {99, 0, 1, ZEP_INTERFACE_HD_292_1, 0, 0, 0, 0, 0}, SDI_SMPTE_NO_PAYLOAD, 1, 1},
      {"link out of range", {ZEP_VIDEOSTD_S274M_1080p_25Hz, 0, 1, ZEP_INTERFACE_HD_292_1, 1, 0, 0, 0, 0}, SDI_SMPTE_NO_PAYLOAD, 1, 1},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.pWhat_c);
    uint32_t Line1_UL = 1, Line2_UL = 1;
    EXPECT_EQ(GetSmpteStd(C.Param_X, &Line1_UL, &Line2_UL), C.Payload_UL);
    EXPECT_EQ(Line1_UL, C.Line1_UL);
    EXPECT_EQ(Line2_UL, C.Line2_UL);
  }
  // Walking the codes by number also covers those not named in this test, and they too must answer
  // that the option is supported.
  for (uint32_t Interface_UL = 0; Interface_UL < 40; Interface_UL++) {
    const bool Sd_B = Interface_UL == ZEP_INTERFACE_SD_259 || Interface_UL == ZEP_INTERFACE_SD_DUAL;
    EXPECT_EQ(ColorimetryPayloadIdSupported(Interface_UL), !Sd_B);
    EXPECT_EQ(TranCharaPayloadIdSupported(Interface_UL), !Sd_B);
    EXPECT_EQ(SignalPackingPayloadIdSupported(Interface_UL), !Sd_B);
  }
}

} // namespace

} // namespace sdi_payload_id_test
