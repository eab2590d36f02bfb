// Known answers of the packet word forms: the channel-status CRCC and the
// BCH error-correction register.

#include "audio/AudioHelper.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(AudioChannelStatus, Crc8KnownAnswerAndDefaultBlock) {
  const uint8_t CHECK[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(0x97, crcFast(CHECK, sizeof(CHECK)));
  EXPECT_EQ(0x97, crcSlow(CHECK, sizeof(CHECK)));
  // The library's default block of a 48 kHz stereo 24-bit channel.
  ZEP_AUDIOCHANNEL Chn{};
  Chn.Mode_E = ZEP_AM_STEREO;
  Chn.BufferFormat_E = ZEP_AF_24;
  ZEPI_BuildChnStatusBlk(&Chn, ZEP_ASR_48000);
  uint8_t Expected[24] = {0x85, 0x82, 0x2C};
  Expected[23] = crcSlow(Expected, 23);
  EXPECT_EQ(0, std::memcmp(Expected, Chn.ChannelStatus_UB, 24));
  EXPECT_EQ(1u, Chn.ChannelStatusValid_B);
  // Mono 16-bit at 32 kHz, and the 44.1 kHz rate bits.
  Chn.Mode_E = ZEP_AM_MONO;
  Chn.BufferFormat_E = ZEP_AF_16;
  ZEPI_BuildChnStatusBlk(&Chn, ZEP_ASR_32000);
  EXPECT_EQ(0xC5, Chn.ChannelStatus_UB[0]);
  EXPECT_EQ(0x88, Chn.ChannelStatus_UB[1]);
  EXPECT_EQ(0x08, Chn.ChannelStatus_UB[2]);
  EXPECT_EQ(crcSlow(Chn.ChannelStatus_UB, 23), Chn.ChannelStatus_UB[23]);
  ZEPI_BuildChnStatusBlk(&Chn, ZEP_ASR_44100);
  EXPECT_EQ(0x45, Chn.ChannelStatus_UB[0]);
}

TEST(AudioEcc, RegisterRowsAndCodeWords) {
  uint8_t S[6] = {};
  for (uint8_t Byte : {0x00, 0xFF, 0xFF, 0xE7})
    ZEPI_BchStep(S, Byte);
  const uint8_t GROUP1[6] = {0x18, 0xFF, 0x18, 0x18, 0xE7, 0xE7};
  EXPECT_EQ(0, std::memcmp(GROUP1, S, 6));
  EXPECT_EQ(0, std::memcmp(GROUP1, GL_ppECCInit_UB[0], 6));
  // Group 5 starts from its own DID.
  uint8_t S5[6] = {};
  for (uint8_t Byte : {0x00, 0xFF, 0xFF, 0xA7})
    ZEPI_BchStep(S5, Byte);
  EXPECT_EQ(0, std::memcmp(S5, GL_ppECCInit_UB[4], 6));
  // An all-zero group-1 packet: the register after the whole header.
  uint16_t Words[26] = {1, 24};
  ZEPI_ComputeECC(0, Words);
  uint8_t R[6] = {};
  for (uint8_t Byte : {0x00, 0xFF, 0xFF, 0xE7, 0x01, 0x18})
    ZEPI_BchStep(R, Byte);
  for (int i = 0; i < 18; i++)
    ZEPI_BchStep(R, 0);
  for (int i = 0; i < 6; i++)
    EXPECT_EQ(R[i], Words[20 + i]) << "ECC" << i;
  EXPECT_EQ(1u, ZEPI_CheckECC(0, Words));
  // A flipped bit anywhere is caught.
  for (int i = 0; i < 26; i++) {
    Words[i] ^= 0x10;
    EXPECT_EQ(0u, ZEPI_CheckECC(0, Words)) << "word " << i;
    Words[i] ^= 0x10;
  }
}

TEST(AudioWords, ParityForms) {
  EXPECT_EQ(0x200, AudioWord8(0x00));
  EXPECT_EQ(0x101, AudioWord8(0x01));
  EXPECT_EQ(0x203, AudioWord8(0x03));
  EXPECT_EQ(0x200, AudioWord9(0x000));
  EXPECT_EQ(0x1FF, AudioWord9(0x1FF));
  EXPECT_EQ(0x2FF, AudioWord9(0x0FF));
}

} // namespace

#include "Repository/Dbg/DbgMask.h"
#include "support/StderrCapture.h"

namespace {

// The calls write their enter and exit records with the items of their
// rows, and the engine's messages reach the trace under the error bit.
TEST(AudioCallRecords, EnterAndExitItems) {
  GL_DbgMask_UL = 0x3000 | 0x200;
  StderrCapture Capture;
  const uint32_t Count = ZEP_GetNbSamplesEx(7, 1, 0, 2, 0, 0);
  const uint32_t Bytes = ZEP_GetBlockSize(3, 2);
  ZEP_AUDIOINFO Info{};
  const uint32_t Refused = ZEP_SlotEmbedAudioEx(nullptr, Info.pGroup_X, 9);
  std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_EQ(1601u, Count);
  EXPECT_EQ(6u, Bytes);
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Refused);
  char pPointer[32];
  std::snprintf(pPointer, sizeof(pPointer), "0x%016llx",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(Info.pGroup_X)));
  for (const std::string &Line :
       {std::string("--> API:enter;v:0x00000007;v:0x00000001;v:0x00000000;v:0x00000002;"
                    "v:0x00000000;v:0x00000000;"),
        std::string("<-- API:exit;0x00000641;"),
        std::string("--> API:enter;v:0x00000003;v:0x00000002;"),
        std::string("<-- API:exit;0x00000006;"),
        "--> API:enter;ih:0x0000000000000000;p:" + std::string(pPointer) + ";v:0x00000009;",
        std::string("<-- API:exit;0x00000008;"), std::string("**ERR: Invalid slot handle")})
    EXPECT_NE(std::string::npos, Trace.find(Line)) << Line << "\n" << Trace;
}

} // namespace
