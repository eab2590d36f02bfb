/*
 * Verifies how SDI interfaces and scenarios are classified and converted, along with link counts,
 * bandwidth, carrier standards, channel support and allowed low-latency combinations. The
 * classification tests sweep a numeric range past the last valid value and compare the whole
 * accepted set. Interface numbers are mostly written as literals, which ties the tests to the
 * numeric values of the public enum. Unknown input has a defined fallback that differs from
 * function to function.
 */
#include "Repository/Video/SdiInterface.h"

#include "Repository/Video/VideoTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using V = VideoTest::Values;
using VideoTest::MembersBelow;


// Collects the scenarios a predicate accepts. The scan runs from -1 to 34, past both ends of the
// enum, so a predicate that accepts an invalid value fails as well.
std::vector<int32_t> ScenariosWhere(int (*pPredicate)(SDI_SCENARIO)) {
  std::vector<int32_t> Set;
  for (int32_t Scenario_i = -1; Scenario_i < 35; Scenario_i++)
    if (pPredicate(static_cast<SDI_SCENARIO>(Scenario_i)))
      Set.push_back(Scenario_i);
  return Set;
}

TEST(SdiInterface, ScenariosAndInterfacesBothWays) {
  // Every scenario with a public interface maps back to itself.
  for (int32_t Scenario_i = 0; Scenario_i < NB_SDI_SCENARIO; Scenario_i++) {
    const auto Scenario_E = static_cast<SDI_SCENARIO>(Scenario_i);
    const uint32_t Interface_UL = ScenarioToZEPInterface(Scenario_E);
    // 0 means that the scenario has no public interface, as for SDI_SCENARIO_DUAL_LINK_3GB_DL, so
    // there is nothing to convert back.
    if (Interface_UL != 0) {
      EXPECT_EQ(ZEPInterfaceToScenario(Interface_UL), Scenario_E) << Scenario_i;
    }
  }
  // Unknown interfaces fall back to a valid scenario, single link HD, so a caller cannot recognise
  // bad input by the result.
  EXPECT_EQ(ZEPInterfaceToScenario(0), SDI_SCENARIO_SINGLE_LINK_HD);
  EXPECT_EQ(ZEPInterfaceToScenario(40), SDI_SCENARIO_SINGLE_LINK_HD);
  EXPECT_EQ(ZEPInterfaceToScenario(0xFFFFFFFF), SDI_SCENARIO_SINGLE_LINK_HD);
  EXPECT_EQ(ZEPInterfaceToScenario(ZEP_INTERFACE_TICO_3G_A_425_1), SDI_SCENARIO_QUAD_LINK_3GA_4K_QUADRANT);
  EXPECT_EQ(ZEPInterfaceToScenario(ZEP_INTERFACE_TICO_HD_292_1), SDI_SCENARIO_QUAD_LINK_HD_4K_QUADRANT);
  EXPECT_EQ(ZEPInterfaceToScenario(ZEP_INTERFACE_4X3G_B_DL_425_5_DUAL), SDI_SCENARIO_EIGHT_LINK_3GB_DL_4K_PIXEL);
  EXPECT_EQ(ScenarioToZEPInterface(SDI_SCENARIO_DUAL_LINK_3GB_DL), 0u);
  EXPECT_EQ(ScenarioToZEPInterface(static_cast<SDI_SCENARIO>(29)), 0u);
  EXPECT_EQ(ScenarioToZEPInterface(static_cast<SDI_SCENARIO>(-1)), 0u);
  // The trailing space and the trailing underscore are part of the returned names.
  EXPECT_STREQ(SDI_GetScenarioName(SDI_SCENARIO_DUAL_LINK_3GA), "DUAL_LINK_3GA ");
  EXPECT_STREQ(SDI_GetScenarioName(SDI_SCENARIO_DUAL_LINK_6G), "DUAL_LINK_6G_");
  EXPECT_STREQ(SDI_GetScenarioName(SDI_SCENARIO_QUAD_LINK_12G_PIXEL), "QUAD_LINK_12G_PIXEL");
  EXPECT_STREQ(SDI_GetScenarioName(static_cast<SDI_SCENARIO>(29)), "UNKNOWN");
  EXPECT_STREQ(SDI_GetScenarioName(static_cast<SDI_SCENARIO>(-3)), "UNKNOWN");
}

TEST(SdiInterface, ScenarioPredicates) {
  using S = std::vector<int32_t>;
  EXPECT_EQ(ScenariosWhere(SDI_IsDualLinkScenario), (S{3, 5, 6, 7, 8, 9, 10, 14, 15, 16, 21, 22}));
  // The 4K merged scenarios are pixel or quadrant based except 9 and 10, which match neither
  // narrower predicate. For 8K, the quadrant and pixel sets add up to the merged set exactly.
  EXPECT_EQ(ScenariosWhere(SDI_Is4kMergedScenario), (S{8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23, 24}));
  EXPECT_EQ(ScenariosWhere(SDI_Is4kPixelScenario), (S{8, 13, 15, 17, 20, 22, 23, 24}));
  EXPECT_EQ(ScenariosWhere(SDI_Is4kQuadrantScenario), (S{11, 12, 14, 18, 19, 21}));
  EXPECT_EQ(ScenariosWhere(SDI_Is8kQuadrantScenario), (S{25, 26}));
  EXPECT_EQ(ScenariosWhere(SDI_Is8kMergedScenario), (S{25, 26, 27, 28}));
  EXPECT_EQ(ScenariosWhere(SDI_Is8kPixelScenario), (S{27, 28}));
  EXPECT_EQ(ScenariosWhere(SDI_Supports8bitDepthOnCable), (S{0, 1, 5, 11, 18}));
}

TEST(SdiInterface, InterfacePredicates) {
  // Interface 0 passes as SD, HD and 3G alike. From 1 to 31, each interface falls in exactly one
  // of the five speed classes SD, HD, 3G, 6G and 12G.
  EXPECT_EQ(MembersBelow(40, IsSDInterface), (V{0, 1, 7}));
  EXPECT_EQ(MembersBelow(40, IsHDInterface), (V{0, 2, 3, 5, 16, 22}));
  EXPECT_EQ(MembersBelow(40, Is3GInterface), (V{0, 4, 6, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 25}));
  EXPECT_EQ(MembersBelow(40, Is6GInterface), (V{23, 26, 28, 30}));
  EXPECT_EQ(MembersBelow(40, Is12GInterface), (V{24, 27, 29, 31}));
  EXPECT_EQ(MembersBelow(40, Is6GOr12GInterface), (V{23, 24, 26, 27, 28, 29, 30, 31}));
  EXPECT_EQ(MembersBelow(40, IsTicoInterface), (V{21, 22}));
  EXPECT_EQ(MembersBelow(40, IsDualLinkInterface), (V{9, 10, 13, 14, 19, 20}));
  EXPECT_EQ(MembersBelow(40, IsDualStreamInterface), (V{11, 15, 25}));
  EXPECT_EQ(MembersBelow(40, Is3GLevelBInterface), (V{9, 10, 11, 13, 14, 15, 19, 20, 25}));
  EXPECT_EQ(MembersBelow(40, IsDualInterface), (V{3, 7, 8, 14, 15, 16, 17, 18, 19, 20, 28, 29}));
  EXPECT_EQ(MembersBelow(40, IsDualInterfaceFillKey4K), (V{17, 18, 19, 20, 28, 29}));
  EXPECT_EQ(MembersBelow(40, NeedPayloadDuplication), (V{4, 6, 8, 12, 17, 18, 21, 24, 27, 29, 31}));
  EXPECT_EQ(MembersBelow(40, Is4kQuadrantInterface), (V{5, 6, 10, 16, 17, 19, 21, 22}));
  EXPECT_EQ(MembersBelow(40, Is8kQuadrantInterface), (V{26, 27}));
  EXPECT_EQ(MembersBelow(40, Is4k8kQuadrantInterface), (V{5, 6, 10, 16, 17, 19, 21, 22, 26, 27}));
  EXPECT_EQ(MembersBelow(40, Is8kMergedInterface), (V{26, 27, 30, 31}));
  EXPECT_EQ(MembersBelow(40, Is4kMergedInterface),
            (V{5, 6, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 28, 29}));
  // Both arguments count: standard 9 passes with interface 3 but fails with interface 9, and
  // standard 8 fails even with interface 3.
  EXPECT_TRUE(IsHDDualMap1(3, 9));
  EXPECT_TRUE(IsHDDualMap1(3, 25));
  EXPECT_FALSE(IsHDDualMap1(3, 8));
  EXPECT_FALSE(IsHDDualMap1(9, 9));
  EXPECT_TRUE(Is3GOver2HDLinks(9, ZEP_BUFPACK_VIDEO_YUVK4224_8, 0));
  EXPECT_TRUE(Is3GOver2HDLinks(3, ZEP_BUFPACK_VIDEO_YUV422_10, 0));
  // On interface 3 the last argument decides for the YUVK4224_10 packing, while YUV422_10 passes
  // without it. Interface 4 fails even when it is set.
  EXPECT_FALSE(Is3GOver2HDLinks(3, ZEP_BUFPACK_VIDEO_YUVK4224_10, 0));
  EXPECT_TRUE(Is3GOver2HDLinks(3, ZEP_BUFPACK_VIDEO_YUVK4224_10, 1));
  EXPECT_FALSE(Is3GOver2HDLinks(4, ZEP_BUFPACK_VIDEO_YUV422_10, 1));
}

TEST(SdiInterface, LinksCarriersAndBandwidth) {
  struct Case {
    uint32_t Interface_UL, Links_UL, Bandwidth_UL;
    const char *pName_c;
  };
  // Bandwidth covers all links together: interface 16 has 8 links of 1485, hence 11880. Interface
  // 21 reports 11880 too, although it has a single link. For deprecated 0 and unknown values,
  // 0xFFFFFFFF is a marker and not a rate.
  const Case Cases[] = {
      {0, 1, 0xFFFFFFFF, "Deprecated"}, {1, 1, 270, "SD 259"},          {3, 2, 2970, "HD Dual 372"},
      {14, 2, 5940, "3G-B DL 425 1 Dual"}, {15, 4, 11880, "2X3G-B DS 425 3 Dual"},
      {16, 8, 11880, "4xHD Quadrant Dual"}, {18, 8, 23760, "4x3G-A 425 5 DUAL"},
      {21, 1, 11880, "Tico 3G-A 425 1"}, {25, 1, 1485, "3G-B DS 425 1"},
      {31, 4, 47520, "4X12G 2082 12"}, {32, 1, 0xFFFFFFFF, "Unknown interface"},
      {0xFFFFFFFF, 1, 0xFFFFFFFF, "Unknown interface"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Interface_UL);
    EXPECT_EQ(GetInterfaceNbPhysicalLink(C.Interface_UL), C.Links_UL);
    EXPECT_EQ(GetInterfaceBandwidth(C.Interface_UL), C.Bandwidth_UL);
    EXPECT_STREQ(Interface2Str(C.Interface_UL), C.pName_c);
  }
  // The link count of the interface is multiplied by the number of coupled streams: RX01 couples
  // two, so interface 3 with its 2 links gives 4. Unknown values count as 1 on both sides.
  EXPECT_EQ(GetNbPhysicalLink(ZEP_ST_COUPLED_RX0123, 5), 16u);
  EXPECT_EQ(GetNbPhysicalLink(ZEP_ST_COUPLED_RX01, 3), 4u);
  EXPECT_EQ(GetNbPhysicalLink(ZEP_ST_RX0, 16), 8u);
  EXPECT_EQ(GetNbPhysicalLink(1024, 40), 1u);

  struct Carrier {
    uint32_t Interface_UL, Std_UL, Carried_UL;
  };
  // The carried standard depends on the interface too: 9 stays 9 on interface 4 but becomes 13 on
  // interface 3. Standards without a mapping pass through unchanged, even 1000.
  const Carrier Carriers[] = {{4, 9, 9},    {3, 9, 13},   {9, 25, 20},  {4, 24, 24}, {6, 30, 9},  {5, 30, 13},
                              {12, 36, 23}, {10, 36, 22}, {24, 29, 10}, {1, 29, 12}, {0, 26, 8},  {4, 48, 22},
                              {2, 0, 0},    {2, 37, 37},  {2, 54, 54},  {2, 1000, 1000}};
  for (const Carrier &C : Carriers)
    EXPECT_EQ(GetCarrierVidStd(C.Interface_UL, C.Std_UL), C.Carried_UL) << C.Interface_UL << "/" << C.Std_UL;

  struct Received {
    uint32_t Std_UL, Status_UL, Interface_UL;
  };
  // The result 32 equals the interface count and means that no interface was found.
  const Received Receiveds[] = {{6, 0, 1},      {37, 0, 1},     {9, 0x4100, 3}, {24, 0x100, 9}, {25, 0, 4},
                                {0, 0x4000, 2}, {26, 0, 32},    {36, 0, 32},    {38, 0, 32},    {0xFFFFFFFF, 0, 32}};
  for (const Received &R : Receiveds)
    EXPECT_EQ(VidStdAndChSts2Interface(R.Std_UL, R.Status_UL), R.Interface_UL) << R.Std_UL;

  unsigned int Count_UL = 0;
  EXPECT_EQ(GetInterfaceNb(&Count_UL), static_cast<uint32_t>(ZEPERR_NOERROR));
  EXPECT_EQ(Count_UL, 32u);
  EXPECT_EQ(GetInterfaceNb(nullptr), static_cast<uint32_t>(ZEPERR_INVALIDPOINTER));
}

TEST(SdiInterface, ChannelTypesAndLowLatency) {
  struct Case {
    uint32_t ChannelType_UL;
    V Interfaces;
  };
  // Each list extends the one before: this one holds the SD and HD interfaces, the next adds the
  // 3G ones, and the last adds the 6G and 12G ones, which are 23, 24 and 26 to 31.
  const V SdHd = {0, 1, 2, 3, 5, 7, 16, 22};
  const V UpTo3G = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 25};
  const V All(
      [] { V A; for (uint32_t I = 0; I < 32; I++) A.push_back(I); return A; }());
  const Case Cases[] = {{ZEP_CHNTYPE_HDSDI, SdHd},       {ZEP_CHNTYPE_3GSDI, UpTo3G}, {ZEP_CHNTYPE_3GSDI_ASI, UpTo3G},
                        {ZEP_CHNTYPE_12GSDI, All},       {ZEP_CHNTYPE_12GSDI_ASI, All}, {ZEP_CHNTYPE_ASI, {}},
                        {ZEP_CHNTYPE_SDSDI_DEPRECATED, {}}, {1000, {}}};
  for (const Case &C : Cases) {
    V Allowed;
    for (uint32_t Interface_UL = 0; Interface_UL < 40; Interface_UL++)
      if (IsInterfaceCapableOnChannelType(Interface_UL, C.ChannelType_UL))
        Allowed.push_back(Interface_UL);
    EXPECT_EQ(Allowed, C.Interfaces) << C.ChannelType_UL;
  }

  struct Combination {
    const char *pWhat_c;
    LOW_LATENCY_COMBINATION Combination_X;
    int Force_B;
    bool Allowed_B;
  };
  const uint32_t P420 = ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8, P422 = ZEP_BUFPACK_VIDEO_YUV422_8;
  // Each combination gives video standard, packing, low-latency mode and interface. The refused
  // rows are 4:2:0 in eighth or quarter mode and PsF over quadrant interfaces in data block mode.
  // Standard and packing alone do not decide: 720p50 4:2:0 in eighths passes on interface 2 but
  // not on 3. An unknown mode is authorized, so this check does not validate the mode.
  const Combination Combinations[] = {
      {"eighth, 4:2:2, NTSC", {7, P422, 3, 1}, 0, true},
      {"eighth, 4:2:0, 720p50", {4, P420, 3, 2}, 0, true},
      {"eighth, 4:2:0, 1080p25", {0, P420, 3, 2}, 0, false},
      {"eighth, 4:2:0, 2048p48", {25, P420, 3, 4}, 0, false},
      {"eighth, 4:2:0, PAL", {6, ZEP_BUFPACK_VIDEO_PLANAR_YVU420_8, 3, 1}, 0, false},
      {"eighth, 4:2:0, 720p over HD dual", {4, P420, 3, 3}, 0, false},
      {"eighth, 4:2:0, 4K", {28, P420, 3, 6}, 0, true},
      {"quarter, 4:2:0, NTSC 480", {37, P420, 2, 1}, 0, false},
      {"quarter, 4:2:0, PAL", {6, P420, 2, 1}, 0, true},
      {"quarter, 10-bit 4:2:0, NTSC", {7, ZEP_BUFPACK_VIDEO_PLANAR_YUV420_10_LSB_PAD, 2, 1}, 0, true},
      {"half, anything", {7, P420, 1, 3}, 1, true},
      {"data block, psf on 4K quadrant", {43, P422, 4, 5}, 0, false},
      {"data block, psf on 8K quadrant", {11, P422, 4, 27}, 0, false},
      {"data block, psf on 4K pixel", {43, P422, 4, 12}, 0, true},
      {"data block, progressive on quadrant", {28, P422, 4, 5}, 0, true},
      {"unknown mode", {0, P420, 9, 3}, 0, true},
  };
  for (const Combination &C : Combinations)
    EXPECT_EQ(IsLowLatencyCombinationAuthorized(C.Combination_X, C.Force_B), C.Allowed_B) << C.pWhat_c;
}

} // namespace
