// The ST 2110 board records: their byte layout and the status readers.

#include "core/Ip/IIp2110Brd.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// These checks cost nothing at run time: a member added, removed or resized ahead of a named field
// shifts its byte offset and stops the build, before a record with the wrong layout can be handed
// to a board.
static_assert(offsetof(IP_2110_RX_START_PARAM, AudioNbChannels_UL) == 20, "RX start record");
static_assert(offsetof(IP_2110_TX_START_PARAM, SpsEnabled_UL) == 16, "TX start record");
static_assert(offsetof(IP_2110_TX_START_PARAM, TrOffsetUs_UL) == 36, "TX start record");
static_assert(offsetof(IP_2110_TX_START_PARAM, AudioPayloadType_UL) == 64, "TX start record");
static_assert(offsetof(IP_2110_TX_START_PARAM, AncSsrc_UL) == 76, "TX start record");
static_assert(offsetof(IP_2110_RXCHANNEL_STS, AudioNbChannels_UL) == 16, "RX status record");
// Six four-byte words come first, so the count starts at byte 24.
static_assert(offsetof(IP_CONFIG_STATUS, PtpRxPackets_UL) == 6 * 4, "the seventh word is the PTP packet count");

TEST(Ip2110RecordsTest, StatusReadersAnswerWholeFieldsAndValidity) {
  // The values fill the members in declaration order. The first is the count of video standards,
  // which reads as no video, and the zero at offset 16 means no audio channels.
  IP_2110_RXCHANNEL_STS Status_X{NB_ZEP_ST2110_20_VIDEO_STANDARD, 1, 2, 0xFFFFFFFF, 0, 2, 2, 2};
  EXPECT_FALSE(ChannelStatus_IsValidVideo(Status_X));
  EXPECT_FALSE(ChannelStatus_IsValidAudio(Status_X));
  EXPECT_EQ(0xFFFFFFFFu, ChannelStatus_ExtractTROffset(Status_X));
  // The same record is edited in place, so the depth checked at the end is still the 2 given by
  // the initialiser.
  Status_X.VideoStandard_E = ZEP_ST2110_20_VIDEOSTD_1920x1080i50;
  Status_X.AudioNbChannels_UL = 16;
  Status_X.AudioPacketTime_E = ZEP_ST2110_30_PACKETTIME_125US;
  EXPECT_TRUE(ChannelStatus_IsValidVideo(Status_X));
  EXPECT_TRUE(ChannelStatus_IsValidAudio(Status_X));
  EXPECT_EQ(uint32_t(ZEP_ST2110_20_VIDEOSTD_1920x1080i50), ChannelStatus_ExtractVideoStandard(Status_X));
  EXPECT_EQ(16u, ChannelStatus_ExtractAudioNbChannels(Status_X));
  EXPECT_EQ(uint32_t(ZEP_ST2110_30_PACKETTIME_125US), ChannelStatus_ExtractAudioPacketTime(Status_X));
  EXPECT_EQ(2u, ChannelStatus_ExtractVideoDepth(Status_X));
}

} // namespace
