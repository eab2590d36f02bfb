// The IP helpers: standard tables both ways, enumeration converters, sizes,
// property maps and the playlist callbacks.

#include "core/Ip/IpConverters.h"
#include "ZephrinHD.h"
#include "ZephrinHD_Enums.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace IpConverters_NS;

namespace {

// Compares conversion and lookup functions with literal expected values. The tests are plain
// functions with no fixture, so they share no state and need no order. Public video standards run
// from 0 to 44 and the IP side numbers the same rasters in another order, so most inputs sit at
// the edges: the last valid value, the first one past it and 0xFFFFFFFF. Input with no counterpart
// must give a fixed answer, which may be -1, 0, an end value or a placeholder text, depending on
// the function.
TEST(IpConvertersTest, VideoStandardTablesAreInverseAndKeepTheirSentinels) {
  std::set<int32_t> Seen;
  for (uint32_t Std = 0; Std < NB_ZEP_ST2110_20_VIDEO_STANDARD; ++Std) {
    const int32_t Ip = ZEP2IP_VideoStd(Std);
    // Stops the test here, because the value is cast and used for a row lookup whose result is
    // dereferenced below.
    ASSERT_GE(Ip, 0);
    EXPECT_EQ(IP2ZEP_VideoStd(static_cast<uint32_t>(Ip)), Std);
    Seen.insert(Ip);
    // Both tables name the same raster.
    const auto *pRow = IP_GetVidStdCharacteristics(static_cast<IP_2110_20_VIDEOSTD>(Ip));
    // Names are compared only up to this standard, public number 38, because IpVidStd2Str answers
    // "?" from 39 on.
    if (Std <= ZEP_ST2110_20_VIDEOSTD_720x487i59) {
      EXPECT_STREQ(IpVidStd2Str(Std), IP_GetVideoStdName(static_cast<IP_2110_20_VIDEOSTD>(pRow->VideoStd_E)));
    }
  }
  // The set drops duplicates, so two public standards sharing one IP number would leave fewer than
  // 45 entries.
  EXPECT_EQ(Seen.size(), 45u);
  struct Case {
    uint32_t Public;
    int32_t Ip;
  };
  // These pairs pin where the two orders drift apart. Public 38 holds IP 1, so public 1 maps to 2
  // and 25 to 26. Public 39 and 40 hold IP 27 and 28, so 26 jumps to 29. Four more such entries
  // (35, 36, 40, 41) push 37 to 44.
  for (const Case &C : {Case{0, 0}, Case{1, 2}, Case{2, 3}, Case{25, 26}, Case{26, 29}, Case{37, 44}, Case{38, 1},
                        Case{39, 27}, Case{40, 28}, Case{41, 35}, Case{42, 36}, Case{43, 40}, Case{44, 41}})
    EXPECT_EQ(ZEP2IP_VideoStd(C.Public), C.Ip) << C.Public;
  EXPECT_EQ(ZEP2IP_VideoStd(45), -1);
  EXPECT_EQ(ZEP2IP_VideoStd(0xFFFFFFFFu), -1);
  // This direction answers 45, the first number past the table, where the other direction answers
  // -1.
  EXPECT_EQ(IP2ZEP_VideoStd(45), 45u);
  EXPECT_EQ(IP2ZEP_VideoStd(0xFFFFFFFFu), 45u);
}

TEST(IpConvertersTest, EnumerationConvertersMapKnownValuesAndAnswerTheirSentinel) {
  struct Case {
    const char *Name;
    // A row fits only a converter that takes and returns uint32_t; the ones answering -1 are
    // checked after the loop.
    uint32_t (*Fn)(uint32_t);
    uint32_t In, Out;
  };
  // Traffic shaping crosses over: public 0 becomes 1 and public 1 becomes 0, so a converter that
  // passed its input through would fail here.
  const Case Cases[] = {
      {"sampling 0", ZEP2IP_VideoSampling, 0, 0},       {"sampling 7", ZEP2IP_VideoSampling, 7, 1},
      {"depth 1", ZEP2IP_VideoDepth, 1, 1},             {"depth 5", IP2ZEP_VideoDepth, 5, 2},
      {"linear", ZEP2IP_VideoTrafficShapingMode, 0, 1}, {"gapped", ZEP2IP_VideoTrafficShapingMode, 1, 0},
      {"back", IP2ZEP_VideoTrafficShapingMode, 1, 0},   {"shaping 2", IP2ZEP_VideoTrafficShapingMode, 2, 2},
      {"L24", ZEP2IP_AudioFormat, 1, 1},                {"format 9", IP2ZEP_AudioFormat, 9, 2},
      {"96k", ZEP2IP_AudioSamplingRate, 1, 1},          {"rate 3", ZEP2IP_AudioSamplingRate, 3, 2},
      {"125us", IP2ZEP_AudioPacketTime, 1, 1},          {"time 3", ZEP2IP_AudioPacketTime, 3, 2},
      {"state 8", IP2ZEP_PtpPortState, 8, 8},           {"state 9", IP2ZEP_PtpPortState, 9, 9},
      {"joined", ZEP2IP_DataType, ZEP_ST2110_STPROC_JOINED, 4},
      {"video", ZEP2IP_DataType, ZEP_ST2110_STPROC_DISJOINED_VIDEO, 1},
      {"count", ZEP2IP_DataType, NB_ZEP_ST2110_STREAMPROCMODE, 5},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(C.Fn(C.In), C.Out) << C.Name;
  EXPECT_EQ(ZEP2IP_PtpPortState(9), -1);
  EXPECT_EQ(ZEP2IP_VideoPack(ZEP_BUFPACK_VIDEO_YUV422_8), 0);
  EXPECT_EQ(ZEP2IP_VideoPack(ZEP_BUFPACK_VIDEO_YUV422_10), 1);
  // This packing has no IP counterpart, which is also why GetVideoSize must answer 0 for it.
  EXPECT_EQ(ZEP2IP_VideoPack(ZEP_BUFPACK_VIDEO_YUV422_10_NOPAD_BIGEND), -1);
}

TEST(IpConvertersTest, ModesAndFourKStandards) {
  EXPECT_TRUE(VideoMode(ZEP_ST2110_STPROC_JOINED));
  EXPECT_FALSE(VideoMode(ZEP_ST2110_STPROC_DISJOINED_AUDIO));
  EXPECT_TRUE(AudioMode(ZEP_ST2110_STPROC_DISJOINED_AUDIO));
  EXPECT_FALSE(AncMode(ZEP_ST2110_STPROC_DISJOINED_VIDEO));
  EXPECT_TRUE(AncMode(ZEP_ST2110_STPROC_JOINED));
  // Runs one past the last standard on purpose: 45 converts to -1, so Tall is false before any row
  // is looked up, and Is4K must agree.
  for (uint32_t Std = 0; Std <= 45; ++Std) {
    const int32_t Ip = ZEP2IP_VideoStd(Std);
    const bool Tall = Ip >= 0 && IP_GetVidStdCharacteristics(static_cast<IP_2110_20_VIDEOSTD>(Ip))->ActiveLines == 2160;
    EXPECT_EQ(Is4K(Std), Tall) << Std;
  }
  EXPECT_EQ(GetPortIdx(ZEP_IP_BRD_ETHERNETPORT_ETH_1), 1);
  EXPECT_EQ(GetPortIdx(2), -1);
}

TEST(IpConvertersTest, BoardPropertyMapsNameTheirChannel) {
  EXPECT_EQ(GetUDPPortBP(3), static_cast<uint32_t>(ZEP_IP_BRD_BP_RX3_UDP_PORT));
  EXPECT_EQ(GetSPSUDPPortBP(1), static_cast<uint32_t>(ZEP_IP_BRD_BP_RX1_SPS_UDP_PORT));
  EXPECT_EQ(GetAudioSSRCBP(2), static_cast<uint32_t>(ZEP_IP_BRD_BP_RX2_AUDIO_SSRC));
  // Channel 4 is past the last one, so the answer is the property count, which names no property.
  EXPECT_EQ(GetSSRCBP(4), static_cast<uint32_t>(NB_ZEP_IP_BRD_BOARDPROPERTY));
  // The result is not the channel number: RX3 gives 10 and RX2 gives 9, while RX1 gives 1.
  EXPECT_EQ(GetUDPPortStreamType(ZEP_IP_BRD_BP_RX3_ANC_UDP_PORT), 10u);
  // 2048 is the answer for a property of another family, here an SSRC given to the UDP port
  // lookup.
  EXPECT_EQ(GetUDPPortStreamType(ZEP_IP_BRD_BP_RX0_SSRC), 2048u);
  EXPECT_EQ(GetSPSUDPPortStreamType(ZEP_IP_BRD_BP_RX2_SPS_AUDIO_UDP_PORT), 9u);
  EXPECT_EQ(GetSPSUDPPortStreamType(ZEP_IP_BRD_BP_RX2_UDP_PORT), 2048u);
  EXPECT_EQ(GetSSRCStreamType(ZEP_IP_BRD_BP_RX1_ANC_SSRC), 1u);
}

TEST(IpConvertersTest, BufferSizesAndSampleRates) {
  // 1920 x 1080 pixels at 2 bytes each make 4,147,200.
  EXPECT_EQ(GetVideoSize(ZEP_ST2110_20_VIDEOSTD_1920x1080p25, ZEP_BUFPACK_VIDEO_YUV422_8, 1, 0), 4147200u);
  // 10-bit: 8 bytes per 3 pixels; a field of 1080i50 holds 540 lines.
  EXPECT_EQ(GetVideoSize(ZEP_ST2110_20_VIDEOSTD_1920x1080i50, ZEP_BUFPACK_VIDEO_YUV422_10, 0, 1), 1920u * 540 * 8 / 3);
  EXPECT_EQ(GetVideoSize(45, ZEP_BUFPACK_VIDEO_YUV422_8, 1, 0), 0u);
  // Standard 10 is valid, so the packing alone causes the 0 here and in the next check.
  EXPECT_EQ(GetVideoSize(10, 34, 1, 0), 0u);
  EXPECT_EQ(GetVideoSize(10, ZEP_BUFPACK_VIDEO_YUV422_10_NOPAD_BIGEND, 1, 0), 0u);

  EXPECT_EQ(IP_GetAncSize(ZEP_ST2110_20_VIDEOSTD_1920x1080p25), 1922830u);
  EXPECT_EQ(IP_GetAncSize(45), 0u);
  // Every standard, SD included, gives a plausible size: never a negative
  // one wrapped to a huge number, and SD holds both streams.
  for (uint32_t Std = 0; Std < NB_ZEP_ST2110_20_VIDEO_STANDARD; ++Std) {
    EXPECT_GT(IP_GetAncSize(Std), 0u) << Std;
    // The limit is 67,108,864, while a small negative size wrapped to 32 bits would lie near
    // 4,294,967,295.
    EXPECT_LT(IP_GetAncSize(Std), 64u << 20) << Std;
  }
  EXPECT_GT(IP_GetAncSize(ZEP_ST2110_20_VIDEOSTD_720x576i50), 2u * 64 * 720);

  EXPECT_EQ(IP_GetSampleRate(5), 74250000u);
  EXPECT_EQ(IP_GetSampleRate(0), 13500000u);
  EXPECT_EQ(IP_GetSampleRate(45), 0u);
  EXPECT_TRUE(IP_AncBufferType(ZEP_ST2110_BT_ANC_Y));
  EXPECT_FALSE(IP_AncBufferType(ZEP_ST2110_BT_AUDIO));
}

TEST(IpConvertersTest, PlaylistTypesStopAtTheEndOfTheirTable) {
  EXPECT_EQ(IP_ZepBufferTypeToPlaylistType(ZEP_ST2110_BT_ANC_C), 4);
  EXPECT_EQ(IP_ZepBufferTypeToPlaylistType(ZEP_ST2110_BT_ANC_Y), 5);
  EXPECT_EQ(IP_ZepBufferTypeToPlaylistType(ZEP_ST2110_BT_VIDEO), -1);
  EXPECT_EQ(IP_GetPlaylistTypeFromBufTypeAndSubframeIndex(ZEP_ST2110_BT_ANC_C, 0), 0x08);
  EXPECT_EQ(IP_GetPlaylistTypeFromBufTypeAndSubframeIndex(ZEP_ST2110_BT_ANC_Y, 7), 0x1CD);
  // Subframe indexes run from 0 to 7, so 8 is the first one refused.
  EXPECT_EQ(IP_GetPlaylistTypeFromBufTypeAndSubframeIndex(ZEP_ST2110_BT_ANC_C, 8), -1);
  // As a signed number this index would be -1 and would pass a check of the upper bound alone.
  EXPECT_EQ(IP_GetPlaylistTypeFromBufTypeAndSubframeIndex(ZEP_ST2110_BT_ANC_Y, 0xFFFFFFFFu), -1);
  EXPECT_EQ(IP_GetPlaylistTypeFromBufTypeAndSubframeIndex(ZEP_ST2110_BT_AUDIO, 0), -1);
}

TEST(IpConvertersTest, Texts) {
  EXPECT_STREQ(IpVidStd2Str(0), "720x480i59");
  EXPECT_STREQ(IpVidStd2Str(37), "4096x2160p60");
  EXPECT_STREQ(IpVidStd2Str(38), "720x487i59");
  // Standard 39 converts to an IP number but has no text here, so a valid standard can still print
  // as "?".
  EXPECT_STREQ(IpVidStd2Str(39), "?");
  EXPECT_STREQ(IpVidStd2Str(0xFFFFFFFFu), "?");
  EXPECT_STREQ(IpStreamProcMode2Str(ZEP_ST2110_STPROC_JOINED), "ZEP_ST2110_STPROC_JOINED");
  EXPECT_STREQ(IpStreamProcMode2Str(NB_ZEP_ST2110_STREAMPROCMODE), "NB_ZEP_ST2110_STREAMPROCMODE");
  EXPECT_STREQ(IpStreamProcMode2Str(0), "???");
  EXPECT_STREQ(LLDPMandatoryChassisIDSubtype2Str(1), "Chassis component");
  EXPECT_STREQ(LLDPMandatoryChassisIDSubtype2Str(0), "Unknown subtype");
  EXPECT_STREQ(LLDPMandatoryPortIDSubtype2Str(6), "Agent circuit ID");
  EXPECT_STREQ(LLDPMandatoryPortIDSubtype2Str(8), "Unknown subtype");
  EXPECT_STREQ(LLDPMandatoryMacAddrMode2Str(2), "Nearest Customer Bridge");
  EXPECT_STREQ(LLDPMandatoryMacAddrMode2Str(3), "Unknown MAC address mode");
}

} // namespace
