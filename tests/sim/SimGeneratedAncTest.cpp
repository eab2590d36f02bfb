// What every SDI variant of the simulator's table (the conformance suites'
// table, its one-way boards among them) hands its receivers from the
// generated input, not looped back: the receive ANC playlists of the board's
// family, never picture data. Each receiver of the first board, in each
// processing mode that carries ANC, in frame mode and in field mode where the
// board announces it, captures 1080i50 carrying timecode, the
// payload identifier and a tone; the slot calls that read ANC answer 0 and
// the content arrives: the timecode counting with the frames, the payload
// identifier of 1080i at 25 frames a second, the 1 kHz tone on audio group 1,
// and the VBI line the receiver asked to capture (in 8-bit samples, and in
// 10-bit ones on the first SDI receiver); so do they when the program first
// took the slot's ANC buffers with ZEP_GetSlotBuffer. The ST 2110 board's
// receivers (QuarlMb) take the same packets as their ancillary flow, in
// both modes that carry it, at an interlaced, a progressive and an SD
// standard: exactly the timecode and payload identifier packets arrive, on
// their lines and streams, and each received playlist ends with its end
// marker.

#include "ZephrinHD.h"
#include "audio/ZephrinHD_Audio.h"
#include "conformance/ConformanceFixture.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "sim/control/SimControl.h"
#include "support/AncPayloadId.h"
#include "support/AudioGroupSamples.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Conformance_NS;

namespace {

constexpr uint32_t FRAME_NS_50I = 40000000; // 1080i50: 25 frames a second
constexpr uint32_t SLOTS = 2;
constexpr int32_t VBI_LINE = 14;        // a blanking line of the first field
constexpr uint32_t TONE_HZ = 1000;      // 48 samples a cycle at 48 kHz
constexpr int32_t TONE_PEAK = 0x7FFFFF / 10;

std::vector<VARIANT> Variants() {
  std::vector<VARIANT> Rows(VARIANTS, VARIANTS + NB_VARIANTS);
  Rows.insert(Rows.end(), ONE_WAY_PAIRS, ONE_WAY_PAIRS + NB_ONE_WAY_PAIRS);
  return Rows;
}

// The variant's board set without its loopback, every board's inputs at
// 1080i50 with timecode, the payload identifier and a 1 kHz tone.
std::string GeneratedInputs(const char *pBoards_c) {
  std::stringstream In(pBoards_c);
  std::string Entry, Out;
  while (std::getline(In, Entry, ',')) {
    const std::string Loopback = ":loopback=1";
    const size_t At_sz = Entry.find(Loopback);
    if (At_sz != std::string::npos)
      Entry.erase(At_sz, Loopback.size());
    if (Entry.compare(0, 3, "mbs") != 0)
      Entry += ":std=2:timecode=1:payloadid=1:tone=" + std::to_string(TONE_HZ);
    Out += (Out.empty() ? "" : ",") + Entry;
  }
  return Out;
}

// Channel 1 of audio group 1, 24-bit samples; empty when the call refuses.
std::vector<int32_t> Channel1(void *Slot, const std::string &What) {
  ZEP_AUDIOINFO Info_X;
  std::vector<int32_t> Samples;
  const uint32_t Result_UL = AudioGroupSamples_NS::Channel1(Slot, &Info_X, &Samples);
  EXPECT_EQ(ZEPERR_NOERROR, Result_UL) << What << ": " << ErrorText();
  if (Result_UL == ZEPERR_NOERROR) {
    EXPECT_TRUE(Info_X.pGroup_X[0].ControlValid_B) << What;
    EXPECT_EQ(uint32_t(ZEP_ASR_48000), Info_X.pGroup_X[0].SamplingRate_E) << What;
  }
  return Samples;
}

// The 1 kHz tone over the slots: a period of 48 samples at the input's level,
// 1,920 samples a frame.
void ExpectTone(const std::vector<int32_t> &Samples, size_t Expected_sz, const std::string &What) {
  ASSERT_EQ(Expected_sz, Samples.size()) << What;
  int32_t Peak_i = 0;
  for (size_t i = 0; i < Samples.size(); ++i) {
    Peak_i = std::max(Peak_i, std::abs(Samples[i]));
    if (i >= 48) {
      ASSERT_EQ(Samples[i - 48], Samples[i]) << What << ": sample " << i;
    }
  }
  EXPECT_NEAR(TONE_PEAK, Peak_i, 2) << What;
}

// A timecode's frames since midnight at 25 frames a second.
int64_t FrameCount(const ZEP_TIMECODESLOT &Tc_X) {
  return ((int64_t(Tc_X.Hours_UB) * 60 + Tc_X.Minutes_UB) * 60 + Tc_X.Seconds_UB) * 25 + Tc_X.Frames_UB;
}

// Checks one slot holding a frame (Field_i -1) or field Field_i; the frame
// its timecodes name in *pFrame_LL, its audio samples appended to *pAudio;
// its VBI line in 10-bit samples with TenBits_B.
void CheckSlot(void *Slot, const std::string &What, int32_t Field_i, bool TenBits_B, int64_t *pFrame_LL,
               std::vector<int32_t> *pAudio) {
  const bool First_B = Field_i != 1, Second_B = Field_i != 0;
  // The timecode packet's line and the payload identifier's: ANC reads.
  int32_t Count_i = -1;
  const int32_t TcLine_i = First_B ? 9 : 571;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, TcLine_i, ZEP_SAMPLE_C, &Count_i))
      << What << ": " << ErrorText();
  EXPECT_GE(Count_i, 1) << What << ": the timecode packet on line " << TcLine_i;
  std::vector<int32_t> PayloadLines, Timecodes;
  if (First_B) {
    PayloadLines.push_back(10);
    Timecodes.push_back(ZEP_TIMECODE_RP188_VITC1);
  }
  if (Second_B) {
    PayloadLines.push_back(572);
    Timecodes.push_back(ZEP_TIMECODE_RP188_VITC2);
  }
  for (int32_t Line_i : PayloadLines) {
    ZEP_ANCPACKET *pPacket_X = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, Line_i, ZEP_SAMPLE_Y, 0, &pPacket_X))
        << What << ": line " << Line_i << ": " << ErrorText();
    ASSERT_NE(nullptr, pPacket_X);
    EXPECT_EQ(0x41, pPacket_X->DID_UB) << What;
    EXPECT_EQ(0x01, pPacket_X->SDID_UB) << What;
    ASSERT_EQ(4, pPacket_X->DataCount_UB) << What;
    uint32_t Width_UL = 0, Height_UL = 0;
    int Progressive_B = 1;
    AncPayloadId_NS::Decode(*pPacket_X, &Width_UL, &Height_UL, &Progressive_B);
    EXPECT_EQ(1920u, Width_UL) << What;
    EXPECT_EQ(1080u, Height_UL) << What;
    EXPECT_EQ(0, Progressive_B) << What;
  }
  // Both fields' timecodes name the same frame.
  std::vector<int64_t> Frames;
  for (uint32_t Type_UL : Timecodes) {
    ZEP_TIMECODESLOT Tc_X{};
    Tc_X.Type_E = Type_UL;
    Tc_X.AncStream_E = -1;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractTimecode(Slot, &Tc_X)) << What << ": timecode " << Type_UL << ": "
                                                                    << ErrorText();
    EXPECT_EQ(Type_UL == ZEP_TIMECODE_RP188_VITC1 ? 9 : 571, Tc_X.LineNumber_i) << What;
    EXPECT_EQ(Type_UL, Tc_X.Dbb1_UB) << What;
    Frames.push_back(FrameCount(Tc_X));
  }
  EXPECT_EQ(Frames.front(), Frames.back()) << What;
  *pFrame_LL = Frames.front();
  std::vector<int32_t> Samples = Channel1(Slot, What);
  pAudio->insert(pAudio->end(), Samples.begin(), Samples.end());
  // The VBI line asked for (in the first field): the blanking samples of
  // the line, 8-bit (0x10) or 10-bit (0x040, two bytes a sample).
  if (!First_B)
    return;
  uint8_t *pLine_UB = nullptr;
  uint32_t Size_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotVbiGetLine(Slot, VBI_LINE, ZEP_SAMPLE_Y, &pLine_UB, &Size_UL))
      << What << ": " << ErrorText();
  ASSERT_NE(nullptr, pLine_UB) << What;
  ASSERT_EQ(TenBits_B ? 3840u : 1920u, Size_UL) << What;
  for (uint32_t i = 0; i < Size_UL; ++i) {
    const uint32_t Sample_UL = TenBits_B ? uint32_t(pLine_UB[i] | pLine_UB[i + 1] << 8) : pLine_UB[i];
    ASSERT_EQ(TenBits_B ? 0x040u : 0x10u, Sample_UL) << What << ": the luma of a blanking line, byte " << i;
    i += TenBits_B ? 1 : 0;
  }
}

// One run of a receiver: its field mode, processing mode and VBI width.
struct RUN {
  uint32_t Field_UL;
  uint32_t Mode_UL;
  bool TenBits_B;
};

class SimGeneratedAncTest : public ::testing::TestWithParam<VARIANT> {
protected:
  void SetUp() override {
    ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
    mpNamespace_X = std::make_unique<SimControl_NS::CSimNamespace>(
        std::string("SimGeneratedAnc.") + GetParam().pName_c + "." + std::to_string(getpid()),
        GeneratedInputs(GetParam().pBoards_c));
    ASSERT_TRUE(mpNamespace_X->IsValid()) << mpNamespace_X->Error();
    SimControl_NS::UseAutoAdvance(true);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  }
  void TearDown() override {
    if (mBoard)
      ZEP_CloseBoardHandle(mBoard);
    ZEPI_Destroy_ZephrinHD();
    mpNamespace_X.reset();
  }
  std::unique_ptr<SimControl_NS::CSimNamespace> mpNamespace_X;
  void *mBoard = nullptr;
};

TEST_P(SimGeneratedAncTest, ReceiversReadTheInputsAncillaryContent) {
  uint32_t Rx_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_NB_RXCHANNELS, &Rx_UL)) << ErrorText();
  // Frame mode, and field mode where the board announces it.
  uint32_t FieldMode_UL = 0;
  const bool FieldMode_B =
      ZEP_GetBoardCapability(mBoard, ZEP_CORE_BOARD_CAP_FIELD_MODE, &FieldMode_UL) == ZEPERR_NOERROR && FieldMode_UL;
  const uint32_t Fields_UL = FieldMode_B ? 2 : 1;
  uint32_t Runs_UL = 0;
  bool TenBitsRun_B = false;
  for (uint32_t c = 0; c < Rx_UL && c < 12; ++c) {
    std::vector<RUN> Runs;
    for (uint32_t Field_UL = 0; Field_UL < Fields_UL; ++Field_UL)
      for (uint32_t Mode_UL : {uint32_t(ZEP_SDI_STPROC_JOINED), uint32_t(ZEP_SDI_STPROC_DISJOINED_ANC)})
        Runs.push_back(RUN{Field_UL, Mode_UL, false});
    // 10-bit VBI once a board, on its first SDI receiver.
    if (!TenBitsRun_B)
      Runs.push_back(RUN{0, uint32_t(ZEP_SDI_STPROC_JOINED), true});
    for (const RUN &Run_X : Runs) {
      const uint32_t Field_UL = Run_X.Field_UL, Mode_UL = Run_X.Mode_UL;
      const std::string What = std::string(GetParam().pName_c) + " RX" + std::to_string(c) + " mode " +
                               std::to_string(Mode_UL & 0xF) + (Field_UL ? " field mode" : "") +
                               (Run_X.TenBits_B ? " 10-bit VBI" : "");
      int Lock_i = 0;
      void *Rx = nullptr;
      // A receiver that is no SDI one (HDMI, ASI) takes no SDI mode.
      if (ZEP_OpenStreamHandle(mBoard, RX_TYPES[c], Mode_UL, &Lock_i, &Rx, nullptr) != ZEPERR_NOERROR)
        continue;
      std::vector<ZEP_VBILINE> Lines(ZEP_NB_VBI_CAPTURE_LINES, ZEP_VBILINE{0, 0, 0});
      Lines[0] = ZEP_VBILINE{VBI_LINE, 1, 1};
      const bool Started_B =
          ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz) == ZEPERR_NOERROR &&
          ZEP_VbiSetCaptureLines(Rx, Lines.data()) == ZEPERR_NOERROR &&
          ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_FIELD_MODE, Field_UL) == ZEPERR_NOERROR &&
          ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VBI_10BITS, Run_X.TenBits_B ? 1 : 0) == ZEPERR_NOERROR &&
          ZEP_StartStream(Rx) == ZEPERR_NOERROR;
      TenBitsRun_B = TenBitsRun_B || Run_X.TenBits_B;
      EXPECT_TRUE(Started_B) << What << ": " << ErrorText();
      std::vector<int32_t> Audio;
      int64_t Previous_LL = -1;
      for (uint32_t n = 0; Started_B && n < SLOTS; ++n) {
        void *Slot = nullptr;
        ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << What << ": " << ErrorText();
        // The second slot's ANC buffers are first taken as the program's
        // own: the received playlists still read as they arrived.
        for (uint32_t Type_UL : {uint32_t(ZEP_SDI_BT_ANC_C), uint32_t(ZEP_SDI_BT_ANC_Y)}) {
          uint8_t *pBuffer_UB = nullptr;
          uint32_t Size_UL = 0;
          EXPECT_TRUE(n == 0 || ZEP_GetSlotBuffer(Slot, Type_UL, &pBuffer_UB, &Size_UL) == ZEPERR_NOERROR)
              << What << ": buffer type " << Type_UL << ": " << ErrorText();
        }
        int Parity_i = 0;
        if (Field_UL != 0) {
          EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotParity(Slot, &Parity_i)) << What << ": " << ErrorText();
        }
        int64_t Frame_LL = -1;
        CheckSlot(Slot, What + " slot " + std::to_string(n), Field_UL ? Parity_i : -1, Run_X.TenBits_B, &Frame_LL,
                  &Audio);
        // A frame's second field names the frame of its first.
        if (n > 0) {
          EXPECT_EQ(Previous_LL + (Parity_i == 1 ? 0 : 1), Frame_LL) << What << ": the timecode counts the frames";
        }
        Previous_LL = Frame_LL;
        ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
      }
      if (Started_B)
        ExpectTone(Audio, SLOTS * (Field_UL ? 960 : 1920), What);
      ZEP_StopStream(Rx);
      ZEP_CloseStreamHandle(Rx);
      ++Runs_UL;
    }
  }
  EXPECT_GT(Runs_UL, 0u) << "no SDI receiver";
  EXPECT_TRUE(TenBitsRun_B) << "no 10-bit VBI run";
  std::printf("%s: %u runs\n", GetParam().pName_c, Runs_UL);
}

INSTANTIATE_TEST_SUITE_P(Variants, SimGeneratedAncTest, ::testing::ValuesIn(Variants()),
                         [](const ::testing::TestParamInfo<VARIANT> &Info_X) {
                           return std::string(Info_X.param.pName_c);
                         });

// The ST 2110 board's variants: their receivers take ancillary data as an
// ST 2110-40 flow, which carries packets only (the audio travels in its own
// ST 2110-30 flow, and no VBI samples go over the network).
const VARIANT IP_VARIANTS[] = {
    {"QuarlMb", "quarlmb:loopback=1", 0, 0},
};

// A standard an ST 2110 receiver runs, and where its input's packets lie:
// the timecode on the C stream, the payload identifier on the Y stream (SD:
// the C stream, its one stream), in the first field and the second (0: none).
// The identifier's first byte names the picture and its link; the picture
// format of an HD one decodes (0: an SD one, which does not).
struct IP_STANDARD {
  const char *pName_c;
  uint32_t Std_UL;
  uint32_t TotalLines_UL;
  int Progressive_B;
  int32_t pTcLine_i[2], pPayloadLine_i[2];
  ZEP_SAMPLETYPE PayloadSample_E;
  uint32_t PayloadByte1_UL, Width_UL, Height_UL;
};
const IP_STANDARD IP_STANDARDS[] = {
    {"1080i50", ZEP_ST2110_20_VIDEOSTD_1920x1080i50, 1125, 0, {9, 571}, {10, 572}, ZEP_SAMPLE_Y, 0x85, 1920, 1080},
    {"1080p25", ZEP_ST2110_20_VIDEOSTD_1920x1080p25, 1125, 1, {9, 0}, {10, 0}, ZEP_SAMPLE_Y, 0x85, 1920, 1080},
    {"576i50", ZEP_ST2110_20_VIDEOSTD_720x576i50, 625, 0, {8, 321}, {9, 322}, ZEP_SAMPLE_C, 0x81, 0, 0},
};

// A timecode packet's frames since midnight at 25 frames a second: nibble i
// of the timecode in bits 4 to 7 of user word i.
int64_t PacketFrameCount(const ZEP_ANCPACKET &Packet_X) {
  auto Nibble = [&](uint32_t i) { return int64_t((Packet_X.pUserData_UW[i] >> 4) & 0xF); };
  const int64_t Frames_LL = Nibble(0) + 10 * (Nibble(2) & 0x3);
  const int64_t Seconds_LL = Nibble(4) + 10 * (Nibble(6) & 0x7);
  const int64_t Minutes_LL = Nibble(8) + 10 * (Nibble(10) & 0x7);
  const int64_t Hours_LL = Nibble(12) + 10 * (Nibble(14) & 0x3);
  return ((Hours_LL * 60 + Minutes_LL) * 60 + Seconds_LL) * 25 + Frames_LL;
}

// The one packet on a line of a stream, checked against its DID and SDID.
const ZEP_ANCPACKET *OnlyPacket(void *Slot, int32_t Line_i, ZEP_SAMPLETYPE Sample_E, uint8_t Did_UB, uint8_t Sdid_UB,
                                const std::string &What) {
  int32_t Count_i = -1;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, Line_i, Sample_E, &Count_i))
      << What << ": line " << Line_i << ": " << ErrorText();
  EXPECT_EQ(1, Count_i) << What << ": line " << Line_i;
  ZEP_ANCPACKET *pPacket_X = nullptr;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, Line_i, Sample_E, 0, &pPacket_X))
      << What << ": line " << Line_i << ": " << ErrorText();
  if (pPacket_X == nullptr)
    return nullptr;
  EXPECT_EQ(Did_UB, pPacket_X->DID_UB) << What << ": line " << Line_i;
  EXPECT_EQ(Sdid_UB, pPacket_X->SDID_UB) << What << ": line " << Line_i;
  return pPacket_X;
}

// A received ANC buffer holds a playlist as the board writes it: its size in
// the first word, ended by the end marker the size counts.
void ExpectReceivedPlaylist(void *Slot, uint32_t Type_UL, const std::string &What) {
  uint8_t *pBuffer_UB = nullptr;
  uint32_t Size_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, Type_UL, &pBuffer_UB, &Size_UL))
      << What << ": buffer type " << Type_UL << ": " << ErrorText();
  ASSERT_NE(nullptr, pBuffer_UB) << What;
  uint32_t Played_UL = 0, Zero_UL = 1, End_UL = 0;
  std::memcpy(&Played_UL, pBuffer_UB, 4);
  ASSERT_GE(Played_UL, 12u) << What << ": buffer type " << Type_UL;
  ASSERT_LE(Played_UL, Size_UL) << What << ": buffer type " << Type_UL;
  std::memcpy(&Zero_UL, pBuffer_UB + 4, 4);
  std::memcpy(&End_UL, pBuffer_UB + Played_UL - 4, 4);
  EXPECT_EQ(0u, Zero_UL) << What << ": buffer type " << Type_UL;
  EXPECT_EQ(0xFFFFFFFFu, End_UL) << What << ": buffer type " << Type_UL << ": the end marker";
}

// Checks one slot of an ST 2110 receiver of a standard: exactly the input's
// packets arrive, where they belong; the frame its timecodes name in
// *pFrame_LL.
void CheckIpSlot(void *Slot, const IP_STANDARD &Std_X, const std::string &What, int64_t *pFrame_LL) {
  const bool Sd_B = Std_X.PayloadSample_E == ZEP_SAMPLE_C;
  // Every line of both streams (SD: its one stream): four packets in all,
  // two in progressive.
  int32_t Total_i = 0;
  for (ZEP_SAMPLETYPE Sample_E : {ZEP_SAMPLE_Y, ZEP_SAMPLE_C}) {
    if (Sd_B && Sample_E == ZEP_SAMPLE_Y)
      continue;
    for (int32_t Line_i = 1; Line_i <= int32_t(Std_X.TotalLines_UL); ++Line_i) {
      int32_t Count_i = 0;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, Line_i, Sample_E, &Count_i))
          << What << ": line " << Line_i << " sample type " << Sample_E << ": " << ErrorText();
      Total_i += Count_i;
    }
  }
  EXPECT_EQ(Std_X.Progressive_B ? 2 : 4, Total_i) << What << ": the packets of the slot";
  std::vector<int64_t> Frames;
  for (uint32_t f = 0; f < 2; ++f) {
    if (Std_X.pTcLine_i[f] == 0)
      continue;
    const ZEP_ANCPACKET *pTc_X = OnlyPacket(Slot, Std_X.pTcLine_i[f], ZEP_SAMPLE_C, 0x60, 0x60, What + " timecode");
    if (pTc_X != nullptr) {
      ASSERT_EQ(16, pTc_X->DataCount_UB) << What;
      // The payload type of the field: first VITC, second VITC.
      EXPECT_EQ(f + 1, uint32_t(pTc_X->pUserData_UW[0] >> 3 & 1) | uint32_t(pTc_X->pUserData_UW[1] >> 3 & 1) << 1)
          << What << ": field " << f;
      Frames.push_back(PacketFrameCount(*pTc_X));
    }
    const ZEP_ANCPACKET *pPayload_X =
        OnlyPacket(Slot, Std_X.pPayloadLine_i[f], Std_X.PayloadSample_E, 0x41, 0x01, What + " payload identifier");
    if (pPayload_X != nullptr) {
      ASSERT_EQ(4, pPayload_X->DataCount_UB) << What;
      uint32_t Width_UL = 0, Height_UL = 0;
      int Progressive_B = -1;
      const uint32_t Vpid_UL = AncPayloadId_NS::Decode(*pPayload_X, &Width_UL, &Height_UL, &Progressive_B);
      EXPECT_EQ(Std_X.PayloadByte1_UL, Vpid_UL & 0xFF) << What;
      EXPECT_EQ(25u, SDI_Vpid_DecodeFramerate(Vpid_UL)) << What;
      EXPECT_EQ(Std_X.Width_UL, Width_UL) << What;
      EXPECT_EQ(Std_X.Height_UL, Height_UL) << What;
      if (Width_UL != 0) {
        EXPECT_EQ(Std_X.Progressive_B, Progressive_B) << What;
      }
    }
  }
  ASSERT_FALSE(Frames.empty()) << What;
  EXPECT_EQ(Frames.front(), Frames.back()) << What << ": both fields name the frame";
  *pFrame_LL = Frames.front();
}

class SimGeneratedIpAncTest : public SimGeneratedAncTest {};

TEST_P(SimGeneratedIpAncTest, ReceiversReadTheInputsAncillaryFlow) {
  uint32_t Rx_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_NB_RXCHANNELS, &Rx_UL)) << ErrorText();
  ASSERT_GT(Rx_UL, 0u);
  uint32_t Runs_UL = 0;
  // Every standard on the first receiver, the first one on the others (a
  // receiver's start takes a second).
  for (uint32_t c = 0; c < Rx_UL && c < 12; ++c)
    for (const IP_STANDARD &Std_X : IP_STANDARDS)
      for (uint32_t Mode_UL : {uint32_t(ZEP_ST2110_STPROC_JOINED), uint32_t(ZEP_ST2110_STPROC_DISJOINED_ANC)}) {
        if (c > 0 && &Std_X != IP_STANDARDS)
          continue;
        const std::string What = std::string(GetParam().pName_c) + " RX" + std::to_string(c) + " " + Std_X.pName_c +
                                 (Mode_UL == ZEP_ST2110_STPROC_JOINED ? " joined" : " ANC only");
        int32_t Lock_i = 0;
        void *Rx = nullptr;
        ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mBoard, RX_TYPES[c], Mode_UL, &Lock_i, &Rx, nullptr))
            << What << ": " << ErrorText();
        const bool Started_B =
            ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_YUV422_8) == ZEPERR_NOERROR &&
            ZEP_SetStreamProperty(Rx, ZEP_ST2110_20_SP_VIDEO_STANDARD, Std_X.Std_UL) == ZEPERR_NOERROR &&
            ZEP_StartStream(Rx) == ZEPERR_NOERROR;
        EXPECT_TRUE(Started_B) << What << ": " << ErrorText();
        int64_t Previous_LL = -1;
        for (uint32_t n = 0; Started_B && n < SLOTS; ++n) {
          const std::string Where = What + " slot " + std::to_string(n);
          void *Slot = nullptr;
          ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << Where << ": " << ErrorText();
          // The second slot's buffers are first taken as the program's own:
          // the received playlists still read as they arrived.
          if (n == 1) {
            ExpectReceivedPlaylist(Slot, ZEP_ST2110_BT_ANC_C, Where);
            if (Std_X.PayloadSample_E != ZEP_SAMPLE_C)
              ExpectReceivedPlaylist(Slot, ZEP_ST2110_BT_ANC_Y, Where);
          }
          int64_t Frame_LL = -1;
          CheckIpSlot(Slot, Std_X, Where, &Frame_LL);
          if (n > 0) {
            EXPECT_EQ(Previous_LL + 1, Frame_LL) << Where << ": the timecode counts the frames";
          }
          Previous_LL = Frame_LL;
          ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
        }
        ZEP_StopStream(Rx);
        ZEP_CloseStreamHandle(Rx);
        ++Runs_UL;
      }
  std::printf("%s: %u runs\n", GetParam().pName_c, Runs_UL);
}

INSTANTIATE_TEST_SUITE_P(Variants, SimGeneratedIpAncTest, ::testing::ValuesIn(IP_VARIANTS),
                         [](const ::testing::TestParamInfo<VARIANT> &Info_X) {
                           return std::string(Info_X.param.pName_c);
                         });

} // namespace
