// HDMI and DisplayPort audio frames: PCM extraction on each board layout,
// the embedded frames' flags, channel status and parity, the frame index
// carried across slots, and compressed audio made by an independent
// encoder (IEC 61937 bursts from ffmpeg) coming back byte for byte.

#include "audio/DvAudioFrames.h"
#include "audio/ZephrinHD_Audio.h"
#include "audio/ZephrinHD_Dv_Audio.h"

#include "Repository/Dbg/ErrorStack.h"
#include "support/StderrCapture.h"

#include "ZephrinHD.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

using namespace DvAudio_NS;

namespace {

std::vector<uint8_t> RandomBytes(size_t Count, uint32_t Seed) {
  std::mt19937 Random(Seed);
  std::vector<uint8_t> Out(Count);
  for (uint8_t &b : Out)
    b = static_cast<uint8_t>(Random());
  return Out;
}

TEST(DvAudioExtraction, PcmOnEachBoardLayout) {
  // Two frames; entry n of frame f holds a known word.
  std::vector<uint8_t> Frames(2 * FRAME_BYTES);
  for (uint32_t i = 0; i < 16; i++) {
    const uint32_t Word = 0xF0000000u | (i * 0x0123457u & 0x0FFFFFFFu);
    std::memcpy(&Frames[i * 4], &Word, 4);
  }
  auto WordOf = [&](uint32_t f, uint32_t n) {
    uint32_t w;
    std::memcpy(&w, &Frames[f * FRAME_BYTES + n * 4], 4);
    return w;
  };
  struct ROW {
    uint32_t BoardType, Format;
    uint8_t Mask;
  };
  for (ROW R : {ROW{ZEP_BOARDTYPE_HDMI20, 0, 0xFF}, ROW{ZEP_BOARDTYPE_MIXEDINTERFACE, 1, 0x81},
                ROW{ZEP_BOARDTYPE_HDMI20, 2, 0x0C}, ROW{ZEP_BOARDTYPE_ZENTO_DP, 0, 0x03},
                ROW{ZEP_BOARDTYPE_ZENTO_HMI, 2, 0xF0}, ROW{ZEP_BOARDTYPE_HDMI, 1, 0x10}}) {
    SCOPED_TRACE(testing::Message() << "board " << R.BoardType << " format " << R.Format);
    std::vector<uint8_t> Out(2 * 8 * 3 + 4, 0xEE);
    const uint32_t End = ExtractPcm(ExtractionKind(R.BoardType), Frames.data(), 0, 2, R.Format, R.Mask, Out.data(), 0);
    EXPECT_EQ(2 * SelectedCount(R.Mask) * PcmBytes(R.Format), End);
    EXPECT_EQ(0xEE, Out[End]); // nothing past the end
    uint32_t k = 0;
    for (uint32_t f = 0; f < 2; f++)
      for (uint32_t n = 0; n < 8; n++) {
        if (!(R.Mask & (1u << n)))
          continue;
        const uint32_t w = WordOf(f, n);
        std::vector<uint8_t> Want;
        if (ExtractionKind(R.BoardType) == ENTRY_WORD) {
          if (R.Format == 0)
            Want = {uint8_t(w >> 12), uint8_t(w >> 20)};
          else if (R.Format == 1)
            Want = {uint8_t(w >> 4), uint8_t(w >> 12), uint8_t((w >> 20) & 0xF)}; // high nibble cleared
          else
            Want = {uint8_t(w >> 4), uint8_t(w >> 12), uint8_t(w >> 20)};
        } else if (PcmBytes(R.Format) == 2) {
          Want = {uint8_t(w >> 8), uint8_t(w >> 16)};
        } else {
          Want = {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16)}; // the entry's bytes as they are
        }
        for (uint8_t b : Want)
          EXPECT_EQ(b, Out[k++]) << "frame " << f << " channel " << n;
      }
  }
  // A board whose layout the library does not know copies nothing.
  std::vector<uint8_t> Out(8, 0xEE);
  EXPECT_EQ(3u, ExtractPcm(ExtractionKind(ZEP_BOARDTYPE_ASI), Frames.data(), 0, 2, 0, 0xFF, Out.data(), 3));
  EXPECT_EQ(std::vector<uint8_t>(8, 0xEE), Out);
  EXPECT_EQ(8u, SelectedCount(0xFF));
}

uint32_t Parity(const uint8_t *pEntry) {
  return __builtin_popcount(pEntry[0] | pEntry[1] << 8 | pEntry[2] << 16 | (pEntry[3] & 0x0F) << 24) & 1;
}

TEST(DvAudioEmbedding, FlagsStatusParityAndTheFrameIndex) {
  const bool Selected[8] = {false, false, true, true, false, false, false, false};
  const uint32_t Frames = 200;
  const std::vector<uint8_t> In = RandomBytes(Frames * 2 * 3, 4);
  uint8_t Status[8];
  for (int i = 0; i < 8; i++)
    Status[i] = static_cast<uint8_t>(0xA5 ^ (i * 37));
  for (uint32_t BoardType : {ZEP_BOARDTYPE_ZENTO_DP, ZEP_BOARDTYPE_ZENTO_HMI}) {
    SCOPED_TRACE(BoardType);
    const bool Dp = BoardType == ZEP_BOARDTYPE_ZENTO_DP;
    std::vector<uint8_t> Out(Frames * FRAME_BYTES, 0x77);
    uint32_t Index = 100;
    Embed(EmbeddingKind(BoardType), Selected, 3, In.data(), 0, Frames, Status, &Index, Out.data());
    EXPECT_EQ(108u, Index);
    for (uint32_t f = 0; f < Frames; f++) {
      const uint32_t I = (100 + f) % 192;
      for (uint32_t n = 0; n < 8; n++) {
        const uint8_t *e = &Out[f * FRAME_BYTES + n * 4];
        if (!Selected[n]) {
          EXPECT_EQ(Dp ? 0x80 : 0x00, e[3]) << f << " " << n;
          continue;
        }
        // The input as two samples a frame, the first for channel 2.
        EXPECT_EQ(0, std::memcmp(e, &In[(f * 2 + (n - 2)) * 3], 3)) << f << " " << n;
        EXPECT_EQ(0x80, e[3] & 0x80);
        EXPECT_EQ(0u, Parity(e)) << "frame " << f;
        const uint32_t Cs = I < 64 ? (Status[I / 8] >> (I % 8)) & 1 : 0;
        EXPECT_EQ(Cs, (e[3] >> 2) & 1u) << "frame " << f;
        if (Dp)
          EXPECT_EQ((n & 1) ? 2u : (I != 0 ? 1u : 0u), (e[3] >> 4) & 3u) << "frame " << f;
        else
          EXPECT_EQ(I == 0 ? 1u : 0u, (e[3] >> 4) & 1u) << "frame " << f;
      }
    }
  }
}

// Frames a slot already holds are not written again; a cumulative input
// shorter than that writes nothing at all.
TEST(DvAudioEmbedding, PartialCallsNeverRunPastTheirFrames) {
  const bool Selected[8] = {true, true, false, false, false, false, false, false};
  const std::vector<uint8_t> In = RandomBytes(10 * 2 * 2, 5);
  std::vector<uint8_t> Out(10 * FRAME_BYTES, 0x55);
  uint32_t Index = 0;
  Embed(ENTRY_BYTES_HDMI, Selected, 2, In.data(), 6, 10, In.data(), &Index, Out.data());
  EXPECT_EQ(4u, Index);
  EXPECT_EQ(std::vector<uint8_t>(6 * FRAME_BYTES, 0x55), std::vector<uint8_t>(Out.begin(), Out.begin() + 6 * FRAME_BYTES));
  const std::vector<uint8_t> Before = Out;
  Embed(ENTRY_BYTES_HDMI, Selected, 2, In.data(), 12, 10, In.data(), &Index, Out.data());
  EXPECT_EQ(Before, Out);
  EXPECT_EQ(4u, Index);
}

// IEC 61937 bursts of an AC-3 stream made by ffmpeg: embedded as compressed
// audio in channels 0 and 1, read back byte for byte on both boards.
TEST(DvAudioEmbedding, Iec61937BurstsFromFfmpegComeBackByteForByte) {
  FILE *pPipe = popen("ffmpeg -hide_banner -loglevel error -f lavfi -i sine=frequency=997:sample_rate=48000:duration=0.25"
                      " -ac 2 -c:a ac3 -b:a 192k -f spdif - 2>/dev/null",
                      "r");
  ASSERT_NE(nullptr, pPipe) << "ffmpeg (Debian package ffmpeg) is needed";
  std::vector<uint8_t> Bursts;
  uint8_t Chunk[4096];
  size_t Got;
  while ((Got = fread(Chunk, 1, sizeof(Chunk), pPipe)) > 0)
    Bursts.insert(Bursts.end(), Chunk, Chunk + Got);
  ASSERT_EQ(0, pclose(pPipe)) << "ffmpeg (Debian package ffmpeg) is needed and must encode";
  ASSERT_GE(Bursts.size(), 6144u) << "at least one AC-3 burst";
  Bursts.resize(Bursts.size() / 4 * 4);
  // Pa, Pb of the first burst, as IEC 61937 puts them.
  EXPECT_EQ(0x72, Bursts[0]);
  EXPECT_EQ(0xF8, Bursts[1]);
  EXPECT_EQ(0x1F, Bursts[2]);
  EXPECT_EQ(0x4E, Bursts[3]);
  const uint32_t Frames = static_cast<uint32_t>(Bursts.size() / 4);
  const bool Selected[8] = {true, true, false, false, false, false, false, false};
  const uint8_t Status[8] = {0x02}; // not linear PCM
  for (uint32_t BoardType : {ZEP_BOARDTYPE_ZENTO_DP, ZEP_BOARDTYPE_ZENTO_HMI}) {
    SCOPED_TRACE(BoardType);
    std::vector<uint8_t> Slot(Frames * FRAME_BYTES);
    uint32_t Index = 0;
    Embed(EmbeddingKind(BoardType), Selected, 2, Bursts.data(), 0, Frames, Status, &Index, Slot.data());
    std::vector<uint8_t> Back(Bursts.size());
    uint32_t End = 0;
    ASSERT_TRUE(ExtractSampleBursts(ExtractionKind(BoardType), Slot.data(), 0, Frames, Back.data(), 0, &End));
    ASSERT_EQ(Bursts.size(), End);
    EXPECT_TRUE(Bursts == Back);
  }
}

TEST(DvAudioExtraction, HighBitratePacketsTakeTwoBytesOfEveryEntry) {
  const std::vector<uint8_t> Frames = RandomBytes(3 * FRAME_BYTES, 6);
  std::vector<uint8_t> Out(3 * 16);
  EXPECT_EQ(32u, ExtractHbr(Frames.data(), 1, 3, Out.data(), 0));
  for (uint32_t f = 1; f < 3; f++)
    for (uint32_t n = 0; n < 8; n++) {
      EXPECT_EQ(Frames[f * FRAME_BYTES + n * 4 + 1], Out[(f - 1) * 16 + n * 2]);
      EXPECT_EQ(Frames[f * FRAME_BYTES + n * 4 + 2], Out[(f - 1) * 16 + n * 2 + 1]);
    }
}

} // namespace

namespace {

// The calls refuse null pointers before they touch the slot.
TEST(DvAudioCalls, NullPointersAreRefused) {
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_SlotExtractDvPCMAudio(nullptr, 0, 0, nullptr, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_SlotExtractHDMINonPCMAudio(nullptr, nullptr, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_SlotEmbedDvNonPCMAudio(nullptr, nullptr, 4));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_SlotEmbedDvPCMAudio(nullptr, nullptr, nullptr, 4));
  uint32_t BoardType = 0;
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZephrinHD_Dv_Audio_Helper::GetBoardType(nullptr, &BoardType));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Cannot get board handle"));
}

// A slot with no board: the board-type lookup's error line names the
// lookup, not the call that runs it (the call's nested property read then
// empties the error text, so the trace shows it).
TEST(DvAudioCalls, BoardTypeLineNamesTheLookup) {
  uint8_t pBuffer_UB[16] = {};
  uint32_t Size_UL = sizeof(pBuffer_UB);
  GL_DbgMask_UL = 0x200;
  StderrCapture Capture;
  EXPECT_NE(ZEPERR_NOERROR, ZEP_SlotExtractDvNonPCMAudio(pBuffer_UB, pBuffer_UB, &Size_UL));
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  const size_t At_sz = Trace.find("**ERR: ZephrinHD_Dv_Audio_Helper::GetBoardType -> Cannot get board handle");
  ASSERT_NE(std::string::npos, At_sz) << Trace;
  const size_t Start_sz = Trace.rfind('\n', At_sz) == std::string::npos ? 0 : Trace.rfind('\n', At_sz) + 1;
  EXPECT_NE(std::string::npos, Trace.substr(Start_sz, At_sz - Start_sz).find("[GetBoardType] [ZephrinHD_Dv_Audio.cpp:"))
      << Trace;
}

} // namespace
