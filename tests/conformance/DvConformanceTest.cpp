// What a program plays on an HDMI, DisplayPort or DVI output arrives: on
// every variant of the simulator's table with a DV transmitter, known
// pictures and audio are played through the public calls on the output and
// what the input wired to it captures (on its board, or on a board of
// another family: the receive-only inputs) is compared with them, several
// frames in a row, on the virtual clock:
// - pictures in every buffer packing the board announces, and in every
//   cable bit sampling the output takes;
// - PCM and compressed audio, with the frame count of each slot that the
//   48 kHz rate gives at 60, 59.94 and 50 Hz;
// - the infoframes and the audio configuration the output sends, as the
//   controller keeps them and as the input receives them;
// - the time of every captured slot, a frame period of the run's rate after
//   the one before (the 1/1.001 rate exact over its cycle), and long runs
//   streamed slot after slot with the audio counts changing;
// and on every variant with a DV receiver, the E-EDID it presents and its
// hot-plug line. One test case a variant: one process each (see
// tests/conformance/README.md, "DV").

#include "conformance/ConformanceFixture.h"

#include "audio/ZephrinHD_Audio.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/control/SimDvControl.h"
#include "sim/models/BrennA/SimBrennADp.h"
#include "sim/models/QuarlF/SimQuarlFHmi.h"
#include "sim/models/QuarlG/SimQuarlG.h"
#include "sim/core/SimStreamState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace Conformance_NS;

// How a variant's input is given a signal the receiver locks to.
enum PLUG : uint32_t { PLUG_QUARLF_HMI, PLUG_BRENNA_DP, PLUG_QUARLG, PLUG_FIRST_FAMILY };

// One row of the table: receiver Rx_UL of the board (controller input
// Input_UL) and, where the set has one, the DV transmitter Tx_i wired to it
// (output 0 of its controller): on the same board, or on board TxBoard_UL
// of the set (node pTxNode_c), wired across to the receiver.
struct DV_VARIANT {
  const char *pName_c;
  const char *pBoards_c;
  const char *pNode_c;
  uint32_t Rx_UL, Input_UL;
  int32_t Tx_i; // -1: no DV transmitter in the set
  uint32_t Mode_UL;
  PLUG Plug_E;
  uint32_t TxBoard_UL = 0;
  const char *pTxNode_c = nullptr;
  // The infoframes the receiver's board reads back (bit 0 AVI, 1 VS, 2 HDR);
  // the others are refused with a reason.
  uint32_t InfoFramesRead_UL = 7;
  bool Long_B = false;  // the family's lead variant: a long run
  bool Rates_B = false; // the other CEA-861 rates (one variant a transmitter model)
};

void PrintTo(const DV_VARIANT &V, std::ostream *pOut) { *pOut << V.pName_c; }

const DV_VARIANT DV_VARIANTS[] = {
    {"BrennA_Hdmi", "brenna-hmi:loopback=1", "zento-brenna-hmi0", 0, 0, 0, ZEP_DV_MODE_HDMI, PLUG_QUARLF_HMI, 0,
     nullptr, 7, true, true},
    {"BrennA_DisplayPort", "brenna-dp:loopback=1", "zento-brenna-dp0", 0, 0, 0, ZEP_DV_MODE_DISPLAYPORT,
     PLUG_BRENNA_DP},
    {"QuarlG_96_Hdmi", "quarlg:model=96:rx=2:tx=2:loopback=1", "kavra-quarlg0", 1, 0, 1, ZEP_DV_MODE_HDMI,
     PLUG_QUARLG, 0, nullptr, 7, false, true},
    {"QuarlG_103_Hdmi", "quarlg:model=103:rx=2:tx=2:loopback=1", "kavra-quarlg0", 1, 0, 1, ZEP_DV_MODE_HDMI,
     PLUG_QUARLG},
    {"QuarlG_99", "quarlg:model=99", "kavra-quarlg0", 0, 0, -1, ZEP_DV_MODE_HDMI, PLUG_QUARLG},
    {"QuarlG_99_4in", "quarlg:model=99:rx=4:tx=0", "kavra-quarlg0", 0, 0, -1, ZEP_DV_MODE_HDMI, PLUG_QUARLG},
    // A receive-only board fed by the HDMI output of a QuarlG 96 of the set.
    {"QuarlG_99_from_96", "quarlg:model=99,quarlg:model=96:rx=2:tx=2", "kavra-quarlg0", 0, 0, 1, ZEP_DV_MODE_HDMI,
     PLUG_QUARLG, 1, "kavra-quarlg1"},
    {"QuarlF_Hdmi", "quarlf-hmi:loopback=1", "kavra-quarlf-hmi0", 4, 0, -1, ZEP_DV_MODE_HDMI, PLUG_QUARLF_HMI},
    // The receive-only inputs of the other families fed by the HDMI output of
    // a BrennA of the set (the QuarlF HDMI variant reads the AVI and HDR
    // infoframes, the QuarlE the HDR one, the QuarlK none).
    {"QuarlF_Hdmi_from_BrennA", "quarlf-hmi,brenna-hmi", "kavra-quarlf-hmi0", 4, 0, 0, ZEP_DV_MODE_HDMI,
     PLUG_QUARLF_HMI, 1, "zento-brenna-hmi0", 5},
    {"QuarlK_from_BrennA", "quarlk:tx=0,brenna-hmi", "kavra-quarlk0", 0, 0, 0, ZEP_DV_MODE_HDMI, PLUG_FIRST_FAMILY, 1,
     "zento-brenna-hmi0", 0},
    {"QuarlE_from_BrennA", "quarle:tx=0,brenna-hmi", "kavra-quarle0", 0, 0, 0, ZEP_DV_MODE_HDMI, PLUG_FIRST_FAMILY, 1,
     "zento-brenna-hmi0", 4},
    {"QuarlK", "quarlk:tx=0", "kavra-quarlk0", 0, 0, -1, ZEP_DV_MODE_HDMI, PLUG_FIRST_FAMILY},
    {"QuarlE", "quarle:tx=0", "kavra-quarle0", 0, 0, -1, ZEP_DV_MODE_HDMI, PLUG_FIRST_FAMILY},
};

constexpr uint64_t FRAME_60_NS = 16666667;

// The picture played in slot n of run r (its seed), its word i, and byte i of
// the audio played with it.
uint32_t PlayedSeed(uint32_t r, uint32_t n) { return (r + 1) * 0x01000193u ^ ((n + 1) * 0x9E3779B9u); }
uint32_t PlayedWord(uint32_t r, uint32_t n, uint32_t i) { return PlayedSeed(r, n) ^ (i * PICTURE_WORD_STEP); }
uint8_t PlayedAudioByte(uint32_t r, uint32_t n, uint32_t i) {
  return static_cast<uint8_t>(PlayedWord(r + 1000, n, i) >> 13);
}

// A run: what both streams are given before they start.
struct DV_RUN {
  std::string Name;
  uint32_t Packing_UL = ZEP_BUFPACK_VIDEO_RGB_24;
  int32_t Sampling_i = -1; // the output's cable bit sampling; -1: left as it is
  uint32_t Rate_UL = 60;   // 60, 50 or 5994 (59.94)
  uint32_t Width_UL = 720, Height_UL = 480;
  int32_t Mode_i = -1;     // the DV mode; -1: the variant's
  uint32_t Slots_UL = 3;
  bool Audio_B = false;    // joined processing, audio in every slot
  bool Pcm_B = true;
  // The audio frames of each slot (empty: the rate's cadence, AudioFrames).
  std::vector<uint32_t> Counts;
  // 0: every slot played before the clock moves; else the slots are
  // streamed, this many played ahead of the one captured, the clock moving
  // to each next frame as a program waits for it.
  uint32_t Lead_UL = 0;
  bool InfoFrames_B = false; // infoframes of the run's own, sent before the start
  uint32_t ClockKHz_UL = 0;   // the pixel clock; 0: the 480p or 576p clock of the rate
};

struct DV_OUTCOME : REFUSAL { // the call that refused, none when carried
  bool Carried_B = false;
  uint32_t SlotBytes_UL = 0;
};

std::string Describe(const DV_OUTCOME &Out_X) {
  if (Out_X.Carried_B)
    return "carried, " + std::to_string(Out_X.SlotBytes_UL) + " bytes a slot";
  if (Out_X.Call.empty())
    return "not carried (what arrived differs from what was played)";
  return Out_X.Call + " refused " + std::to_string(Out_X.Code_UL) + ": " + Out_X.Text;
}

// The audio frames (of 48 kHz samples) slot n carries at a rate: 800 at
// 60 Hz, 960 at 50 Hz, and at 59.94 Hz the five-frame cadence 801, 801, 801,
// 801, 800 (8,008 samples in five frames).
uint32_t AudioFrames(uint32_t Rate_UL, uint32_t n) {
  if (Rate_UL == 5994)
    return n % 5 == 4 ? 800 : 801;
  return 48000 / Rate_UL;
}

// The most audio frames a transmit slot sends: 267,130 bytes of 32-byte
// frames.
constexpr uint32_t MAX_AUDIO_FRAMES = 267130 / 32;

// A rate: a whole number of frames a second, or a 1/1.001 rate in
// hundredths (5994, 2997, 2398).
uint32_t WholeRate(uint32_t Rate_UL) { return Rate_UL > 1000 ? (Rate_UL + 50) / 100 : Rate_UL; }
std::string RateName(uint32_t Rate_UL) {
  return Rate_UL > 1000 ? std::to_string(Rate_UL / 100) + "." + std::to_string(Rate_UL % 100)
                        : std::to_string(Rate_UL);
}
// The frame period of a rate, Num / Den ns: the 1/1.001 rate exact.
SLOT_RATE PeriodOf(uint32_t Rate_UL) {
  SLOT_RATE Rate_X;
  Rate_X.Num_ULL = Rate_UL > 1000 ? 1001000000ull : 1000000000ull;
  Rate_X.Den_ULL = WholeRate(Rate_UL);
  return Rate_X;
}

// The active size of the CEA-861 timing a run of this rate takes: 720x480
// at 60 and 59.94 Hz, 720x576 at 50 Hz.
uint32_t AudioRunHeight(uint32_t Rate_UL) { return Rate_UL == 50 ? 576 : 480; }

class DvConformanceTest : public ::testing::TestWithParam<DV_VARIANT> {
protected:
  void SetUp() override {
    ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
    const DV_VARIANT &V = GetParam();
    mpNamespace_X = std::make_unique<SimControl_NS::CSimNamespace>(
        std::string("DvConformance.") + V.pName_c + "." + std::to_string(getpid()), V.pBoards_c);
    ASSERT_TRUE(mpNamespace_X->IsValid()) << mpNamespace_X->Error();
    mNode = V.pNode_c;
    // A driver index of this process's own keeps the named board objects of
    // parallel runs apart (the board mutexes hold it in at most 30
    // characters, with the longer driver name of the set).
    uint32_t Modulus_UL = 1;
    const size_t Name_sz = std::max(mNode.size(), std::string(V.pTxNode_c ? V.pTxNode_c : V.pNode_c).size());
    for (size_t Digits = Name_sz - 1; Digits < 21; ++Digits)
      Modulus_UL *= 10;
    Modulus_UL /= 16;
    ASSERT_TRUE(SimControl_NS::PokeProperty(mNode, SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                            static_cast<uint32_t>(getpid()) % Modulus_UL * 16));
    mTxNode = V.pTxNode_c ? V.pTxNode_c : mNode;
    if (V.TxBoard_UL != 0) {
      ASSERT_TRUE(SimControl_NS::PokeProperty(mTxNode, SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                              static_cast<uint32_t>(getpid()) % Modulus_UL * 16 + V.TxBoard_UL));
    }
    ASSERT_NO_FATAL_FAILURE(Plug());
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
    mTxBoard = mBoard;
    if (V.TxBoard_UL != 0) {
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(V.TxBoard_UL, &mTxBoard, nullptr, 0)) << ErrorText();
      ASSERT_TRUE(SimControl_NS::WireLoopbackAcross(mTxNode, static_cast<uint32_t>(V.Tx_i), mNode, V.Rx_UL));
    }
  }
  void TearDown() override {
    if (mTxBoard && mTxBoard != mBoard)
      ZEP_CloseBoardHandle(mTxBoard);
    if (mBoard)
      ZEP_CloseBoardHandle(mBoard);
    ZEPI_Destroy_ZephrinHD();
    mpNamespace_X.reset();
  }

  // The input carries a 1080p60 signal the receiver locks to.
  void Plug() {
    const DV_VARIANT &V = GetParam();
    if (V.Plug_E == PLUG_FIRST_FAMILY)
      return; // the first family's inputs carry their default signal
    ASSERT_TRUE(SimControl_NS::WithDvController(mNode, [&](SimBoardStore_NS::SimDvController &Dv_X) {
      SimBoardStore_NS::SimDvInput &In_X = Dv_X.pInput_X[V.Input_UL];
      switch (V.Plug_E) {
      case PLUG_QUARLF_HMI:
        SimQuarlFHmi_NS::PlugInput(In_X, SimQuarlFHmi_NS::SIM_QUARLF_HMI_1080P60_RGB);
        // A BrennA HDMI input reports the frame period in 5 ns units where
        // the QuarlF reports the pixel clock in Hz.
        if (mNode.rfind("zento-brenna-hmi", 0) == 0)
          In_X.pStatus_UL[13] = 3333333;
        break;
      case PLUG_BRENNA_DP:
        SimBrennADp_NS::PlugInput(In_X, 0, 0);
        break;
      default:
        SimQuarlG_NS::PlugHdmiInput(In_X, SimQuarlG_NS::SIM_QUARLG_HDMI_1080P60_RGB_AUDIO);
        break;
      }
    }));
  }

  ZEP_STREAMTYPE RxType() const { return RX_TYPES[GetParam().Rx_UL]; }
  ZEP_STREAMTYPE TxType() const { return TX_TYPES[GetParam().Tx_i]; }

  // The boards whose audio entries are byte groups (the BrennA boards),
  // which the audio library embeds into (the transmitter's board, unless
  // the receiver's is asked).
  bool ByteGroupBoard(bool Receiver_B = false) {
    uint32_t Type_UL = 0;
    ZEP_GetBoardProperty(Receiver_B ? mBoard : mTxBoard, ZEP_CORE_BP_BOARD_TYPE, &Type_UL);
    return Type_UL == ZEP_BOARDTYPE_ZENTO_DP || Type_UL == ZEP_BOARDTYPE_ZENTO_HMI;
  }
  // Announced by the receiver's board and the transmitter's.
  bool PackingAnnounced(uint32_t Packing_UL) {
    for (void *Board : {mBoard, mTxBoard}) {
      int Capable_i = 0;
      if (ZEP_GetBoardCapBufferPacking(Board, static_cast<ZEP_BUFFERPACKING>(Packing_UL), &Capable_i) !=
              ZEPERR_NOERROR ||
          Capable_i == 0)
        return false;
    }
    return true;
  }

  DV_OUTCOME Play(const DV_RUN &Run_X, uint32_t RunIndex_UL);
  // What slot n of a run was given.
  struct PLAYED {
    uint32_t PictureBytes_UL = 0;
    std::vector<uint8_t> AudioIn, AudioWords;
  };
  bool PushSlot(void *Tx, const DV_RUN &Run_X, uint32_t RunIndex_UL, uint32_t n, PLAYED *pPlayed_X,
                DV_OUTCOME &Out_X);
  bool CheckSlot(void *Rx, const DV_RUN &Run_X, uint32_t RunIndex_UL, uint32_t n, const PLAYED &Played_X,
                 DV_OUTCOME &Out_X, std::vector<int64_t> *pTimes, std::vector<int64_t> *pStamps);
  void PlayLongAudio();
  void PlayRates();
  void PlayPictures();
  void PlaySamplings();
  void PlayAudio();
  void PlayDvi();
  void SendInfoframes();
  void PresentEdid();
  void ReceiveAudioCounts();

  std::unique_ptr<SimControl_NS::CSimNamespace> mpNamespace_X;
  std::string mNode, mTxNode;
  void *mBoard = nullptr, *mTxBoard = nullptr;
};

// Both streams set alike (mode, timing and pixel clock of the run's rate,
// packing), the receiver started, then the transmitter; Run_X.Slots_UL
// slots played before the clock moves (or streamed, Run_X.Lead_UL ahead),
// every captured slot compared with its played one (CheckSlot), and the
// captured slots' times checked against the rate's period.
// The audio library embeds into the byte-group boards' slots only; on a
// word board the program writes the audio words itself: eight 32-bit words
// a frame, the 24-bit sample in bits 4 to 27 (compressed audio: the 16-bit
// words of channels 0 and 1 in bits 12 to 27), the slot sending the bytes of
// the frames it was given.
// *pWords gets the bytes the slot sends.
uint32_t EmbedWords(void *Slot, const std::vector<uint8_t> &In, bool Pcm_B, std::vector<uint8_t> *pWords) {
  const uint32_t Frames_UL = static_cast<uint32_t>(In.size() / (Pcm_B ? 24 : 4));
  uint8_t *pAudio_UB = nullptr;
  uint32_t Size_UL = Frames_UL * 32;
  const uint32_t Buffer_UL = ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_AUDIO, &pAudio_UB, &Size_UL);
  if (Buffer_UL != ZEPERR_NOERROR)
    return Buffer_UL;
  std::memset(pAudio_UB, 0, size_t(Frames_UL) * 32);
  for (uint32_t f = 0; f < Frames_UL; ++f)
    for (uint32_t c = 0; c < (Pcm_B ? 8u : 2u); ++c) {
      const uint8_t *p = Pcm_B ? &In[(f * 8 + c) * 3] : &In[(f * 2 + c) * 2];
      const uint32_t Word_UL = Pcm_B ? (p[0] | p[1] << 8 | p[2] << 16) << 4 : (p[0] | p[1] << 8) << 12;
      std::memcpy(pAudio_UB + f * 32 + 4 * c, &Word_UL, 4);
    }
  pWords->assign(pAudio_UB, pAudio_UB + size_t(Frames_UL) * 32);
  return ZEPERR_NOERROR;
}

DV_OUTCOME DvConformanceTest::Play(const DV_RUN &Run_X, uint32_t RunIndex_UL) {
  DV_OUTCOME Out_X;
  const int Failed_i = FailedParts();
  CStreamPair Pair_X; // stopped and closed when the run ends
  void *&Rx = Pair_X.Rx, *&Tx = Pair_X.Tx;
  auto Refuse = [&](const std::string &Call, uint32_t Code_UL) { return Out_X.Record(Call, Code_UL); };
  const uint32_t Proc_UL = Run_X.Audio_B ? ZEP_DV_STPROC_JOINED : ZEP_DV_STPROC_DISJOINED_VIDEO;
  if (OpenRefused(Out_X, Pair_X, mBoard, RxType(), mTxBoard, TxType(), Proc_UL))
    return Out_X;
  const uint32_t Refresh_UL = WholeRate(Run_X.Rate_UL);
  // The input keeps the E-EDID it presents (PresentEdid checks it): a mode
  // set would load it again, and a board that verifies what it loaded waits
  // half a second of real time for it.
  if (Refuse("E-EDID auto load RX", ZEP_SetStreamProperty(Rx, ZEP_DV_SP_DISABLE_EDID_AUTO_LOAD, 1)))
    return Out_X;
  const bool Streamed_B = Run_X.Lead_UL != 0;
  for (void *Stream : {Rx, Tx}) {
    const std::string Side = Stream == Rx ? " RX" : " TX";
    const uint32_t Depth_UL = Stream == Rx ? (Streamed_B ? Run_X.Lead_UL + 2 : Run_X.Slots_UL + 1)
                                           : (Streamed_B ? Run_X.Lead_UL + 1 : 2);
    if (Refuse("depth" + Side, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, Depth_UL)) ||
        Refuse("mode" + Side, ZEP_SetStreamProperty(Stream, ZEP_DV_SP_MODE,
                                                    Run_X.Mode_i >= 0 ? uint32_t(Run_X.Mode_i) : GetParam().Mode_UL)) ||
        Refuse("timing" + Side, ZEP_PresetTimingStreamProperties(Stream, ZEP_DV_STD_SMPTE, Run_X.Width_UL,
                                                                        Run_X.Height_UL, Refresh_UL, 0)))
      return Out_X;
    // The CEA-861 pixel clock of the rate: 27.027 MHz at 480p60, divided by
    // 1.001 at 59.94 Hz, 27 MHz at 576p50.
    const uint32_t Clock_UL = Run_X.ClockKHz_UL ? Run_X.ClockKHz_UL : Run_X.Rate_UL == 60 ? 27027 : 27000;
    if (Refuse("pixel clock" + Side, ZEP_SetStreamProperty(Stream, ZEP_DV_SP_PIXEL_CLOCK, Clock_UL)))
      return Out_X;
    if (Refuse("packing" + Side, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, Run_X.Packing_UL)))
      return Out_X;
  }
  if (Run_X.Sampling_i >= 0 &&
      Refuse("cable bit sampling TX",
             ZEP_SetStreamProperty(Tx, ZEP_DV_SP_CABLE_BIT_SAMPLING, static_cast<uint32_t>(Run_X.Sampling_i))))
    return Out_X;
  if (Run_X.Audio_B) {
    // Eight channels of 24-bit samples at 48 kHz; compressed audio marks its
    // channel status as not linear PCM.
    _ZEP_DV_AUDIO_INFOFRAME Info_X{};
    Info_X.ChannelCount = 7;
    Info_X.SampleSize = 3;
    Info_X.SamplingFrequency = 3;
    _ZEP_DV_AUDIO_AES_STS Aes_X{};
    Aes_X.Professional = 1;
    Aes_X.LinearPCM = Run_X.Pcm_B ? 0 : 1;
    Aes_X.SampleWordLength = 5;
    if (Refuse("audio information TX", ZEP_SetStreamDvAudioInfo(Tx, &Info_X, &Aes_X)))
      return Out_X;
  }
  // Infoframes are set while the output is stopped: each run of a long
  // series sends its own, which the input receives.
  _ZEP_DV_HDMI_AVI_INFOFRAME Avi_X{};
  _ZEP_DV_HDMI_HDR_INFOFRAME Hdr_X{};
  if (Run_X.InfoFrames_B) {
    Avi_X.ScanInformation = RunIndex_UL % 3;
    Avi_X.PictureAspectRatio = 1 + RunIndex_UL % 2;
    Avi_X.VideoIdentificationCode = static_cast<uint8_t>(1 + RunIndex_UL % 64);
    Avi_X.ETB07_ETB00 = static_cast<uint8_t>(RunIndex_UL);
    Hdr_X.Version = 1;
    Hdr_X.Length = 26;
    Hdr_X.Eotf = RunIndex_UL % 4;
    for (uint32_t i = 3; i < sizeof(Hdr_X); ++i)
      reinterpret_cast<uint8_t *>(&Hdr_X)[i] = static_cast<uint8_t>(RunIndex_UL * 7 + i);
    if (Refuse("AVI infoframe TX", ZEP_SetStreamHDMIAVIInfo(Tx, &Avi_X)) ||
        Refuse("HDR infoframe TX", ZEP_SetStreamHDMIHDRInfo(Tx, &Hdr_X)))
      return Out_X;
  }
  if (Refuse("start RX", ZEP_StartStream(Rx)) || Refuse("start TX", ZEP_StartStream(Tx)))
    return Out_X;
  Out_X.Call.clear();
  if (Run_X.InfoFrames_B) {
    _ZEP_DV_HDMI_AVI_INFOFRAME RxAvi_X{};
    _ZEP_DV_HDMI_HDR_INFOFRAME RxHdr_X{};
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamHDMIAVIInfo(Rx, &RxAvi_X)) << ErrorText();
    EXPECT_EQ(0, std::memcmp(&Avi_X, &RxAvi_X, sizeof(Avi_X))) << Run_X.Name << ": the AVI infoframe received";
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamHDMIHDRInfo(Rx, &RxHdr_X)) << ErrorText();
    EXPECT_EQ(0, std::memcmp(reinterpret_cast<uint8_t *>(&Hdr_X) + 3, reinterpret_cast<uint8_t *>(&RxHdr_X) + 3,
                             sizeof(Hdr_X) - 3))
        << Run_X.Name << ": the HDR infoframe received";
  }

  // What each slot was given, and when each captured slot was stamped.
  std::vector<PLAYED> Played(Run_X.Slots_UL);
  std::vector<int64_t> Times, Stamps;
  if (!Streamed_B) {
    for (uint32_t n = 0; n < Run_X.Slots_UL; ++n)
      if (!PushSlot(Tx, Run_X, RunIndex_UL, n, &Played[n], Out_X))
        return Out_X;
    SimControl_NS::AdvanceClockNs((Run_X.Slots_UL + 1) * LONGEST_FRAME_NS);
    for (uint32_t n = 0; n < Run_X.Slots_UL; ++n)
      if (!CheckSlot(Rx, Run_X, RunIndex_UL, n, Played[n], Out_X, &Times, &Stamps))
        return Out_X;
  } else {
    // The clock moves to each next frame as the program waits for a slot.
    SimControl_NS::UseAutoAdvance(true);
    bool Going_B = true;
    for (uint32_t n = 0; Going_B && n < Run_X.Slots_UL + Run_X.Lead_UL; ++n) {
      if (n < Run_X.Slots_UL)
        Going_B = PushSlot(Tx, Run_X, RunIndex_UL, n, &Played[n], Out_X);
      if (Going_B && n >= Run_X.Lead_UL) {
        const uint32_t k = n - Run_X.Lead_UL;
        Going_B = CheckSlot(Rx, Run_X, RunIndex_UL, k, Played[k], Out_X, &Times, &Stamps);
        Played[k] = PLAYED{}; // a long run keeps only the slots on their way
      }
    }
    SimControl_NS::UseAutoAdvance(false);
    if (!Going_B)
      return Out_X;
    // Fed ahead, the output never ran dry and the input lost nothing: no
    // slot dropped (a transmitter without preload counts one more than its
    // underruns).
    uint32_t RxDropped_UL = 0xFFFFFFFF, TxDropped_UL = 0xFFFFFFFF, Preload_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_SLOTS_DROPPED, &RxDropped_UL)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_CORE_SP_SLOTS_DROPPED, &TxDropped_UL)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, &Preload_UL)) << ErrorText();
    EXPECT_EQ(0u, RxDropped_UL) << Run_X.Name << ": slots the input dropped";
    EXPECT_EQ(Preload_UL == 0 ? 1u : 0u, TxDropped_UL) << Run_X.Name << ": slots the output dropped";
  }
  ExpectSlotTimes(Times, PeriodOf(Run_X.Rate_UL), Run_X.Name);
  ExpectSlotTimes(Stamps, PeriodOf(Run_X.Rate_UL), Run_X.Name + " (27 MHz time stamps)", 27.0L);
  if (!Stamps.empty() && Stamps.size() != Times.size())
    ADD_FAILURE() << Run_X.Name << ": " << Stamps.size() << " of " << Times.size() << " slots time-stamped";
  Out_X.Carried_B = FailedParts() == Failed_i && Out_X.Call.empty();
  return Out_X;
}

// Slot n of a run played: its picture, its audio (the run's count of
// frames). False when a call refused (recorded).
bool DvConformanceTest::PushSlot(void *Tx, const DV_RUN &Run_X, uint32_t RunIndex_UL, uint32_t n,
                                 PLAYED *pPlayed_X, DV_OUTCOME &Out_X) {
  auto [Slot, pPlayed_UB, Size_UL] = LockVideo(Tx, Run_X.Name + ": transmit slot " + std::to_string(n));
  if (Slot == nullptr)
    return false;
  (void)ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_VIDEO, &pPlayed_UB, &Size_UL);
  WritePictureWords(pPlayed_UB, Size_UL / 4, PlayedSeed(RunIndex_UL, n));
  pPlayed_X->PictureBytes_UL = Size_UL;
  if (Run_X.Audio_B) {
    // PCM: eight 3-byte samples a frame; compressed: two 16-bit words a
    // frame (IEC 61937 bursts ride on channels 0 and 1).
    static const uint32_t CHANNELS[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    uint32_t Frames_UL = Run_X.Counts.empty() ? AudioFrames(Run_X.Rate_UL, n) : Run_X.Counts[n];
    std::vector<uint8_t> &In = pPlayed_X->AudioIn;
    auto Embed = [&, Slot = Slot] {
      In.resize(Frames_UL * (Run_X.Pcm_B ? 8 * 3 : 4));
      for (uint32_t i = 0; i < In.size(); ++i)
        In[i] = PlayedAudioByte(RunIndex_UL, n, i);
      // A slot without audio is given none: a buffer of no bytes.
      static const uint8_t NONE = 0;
      const uint8_t *pIn_UB = In.empty() ? &NONE : In.data();
      return !ByteGroupBoard() ? EmbedWords(Slot, In, Run_X.Pcm_B, &pPlayed_X->AudioWords)
             : Run_X.Pcm_B     ? ZEP_SlotEmbedDvPCMAudio(Slot, CHANNELS, pIn_UB, static_cast<uint32_t>(In.size()))
                               : ZEP_SlotEmbedDvNonPCMAudio(Slot, pIn_UB, static_cast<uint32_t>(In.size()));
    };
    uint32_t Embed_UL = Embed();
    if (Frames_UL > MAX_AUDIO_FRAMES) {
      // More than a slot sends: refused with the bound, and the slot sends
      // the most it takes instead.
      EXPECT_EQ(uint32_t(ZEPERR_BADARG), Embed_UL) << Run_X.Name << ": slot " << n << ", " << Frames_UL << " frames";
      EXPECT_NE(std::string::npos, ErrorText().find("Maximum audio buffer size: 267130")) << ErrorText();
      Frames_UL = MAX_AUDIO_FRAMES;
      Embed_UL = Embed();
    }
    if (Embed_UL != ZEPERR_NOERROR) {
      Out_X.Record("embed audio (slot " + std::to_string(n) + ", " + std::to_string(Frames_UL) + " frames)",
                   Embed_UL);
      ZEP_UnlockSlotHandle(Slot);
      return false;
    }
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  return true;
}

// The next captured slot is slot n played: its picture byte for byte, its
// audio frame for frame with the count it was given, and the infoframe and
// channel status the output sent; its system time kept. False when the
// slot does not come.
bool DvConformanceTest::CheckSlot(void *Rx, const DV_RUN &Run_X, uint32_t RunIndex_UL, uint32_t n,
                                  const PLAYED &Played_X, DV_OUTCOME &Out_X, std::vector<int64_t> *pTimes,
                                  std::vector<int64_t> *pStamps) {
  auto [Slot, pCaptured_UB, Size_UL] = LockVideo(Rx, Run_X.Name + ": receive slot " + std::to_string(n));
  if (Slot == nullptr)
    return false;
  int64_t Time_LL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSystemTime(Slot, &Time_LL)) << ErrorText();
  pTimes->push_back(Time_LL);
  // The board's time stamp too, where it gives one.
  if (ZEP_GetSlot27MhzTimeStamp(Slot, &Time_LL) == ZEPERR_NOERROR)
    pStamps->push_back(Time_LL);
  (void)ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_VIDEO, &pCaptured_UB, &Size_UL);
  EXPECT_EQ(Played_X.PictureBytes_UL, Size_UL) << Run_X.Name << ": slot " << n;
  const uint32_t Mismatch_UL =
      FirstStrayWord(pCaptured_UB, std::min(Played_X.PictureBytes_UL, Size_UL) / 4, PlayedSeed(RunIndex_UL, n));
  uint32_t First_UL = 0;
  std::memcpy(&First_UL, pCaptured_UB, 4);
  std::string Which = "none";
  for (uint32_t k = n > 2 ? n - 2 : 0; k < n + 3; ++k)
    if (First_UL == PlayedWord(RunIndex_UL, k, 0))
      Which = std::to_string(k);
  EXPECT_EQ(0xFFFFFFFFu, Mismatch_UL) << Run_X.Name << ": slot " << n << " differs from the played picture from word "
                                      << Mismatch_UL << " (its first word is that of played slot " << Which << ")";
  Out_X.SlotBytes_UL = Size_UL;
  if (Run_X.Audio_B) {
    // A BrennA output sends its audio infoframe and the channel status in
    // its entries, and the input it feeds reports them (a BrennA's, or
    // another family's through the link); the QuarlG 96 and 103 send
    // neither (their board object writes none), so the receiver takes
    // every slot's audio for linear PCM: its words arrive as played,
    // compressed audio is not extracted (5). The first family's HDMI
    // board reads no compressed audio from samples (8).
    const bool Status_B = ByteGroupBoard();
    uint32_t RxType_UL = 0;
    ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_BOARD_TYPE, &RxType_UL);
    const bool NoCompressed_B = !Run_X.Pcm_B && RxType_UL == ZEP_BOARDTYPE_HDMI;
    if (!Status_B) {
      uint8_t *pAudio_UB = nullptr;
      uint32_t AudioSize_UL = 0;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_AUDIO, &pAudio_UB, &AudioSize_UL)) << ErrorText();
      EXPECT_EQ(Played_X.AudioWords.size(), AudioSize_UL) << Run_X.Name << ": slot " << n << ": audio bytes received";
      // A slot of no audio compares nothing (an empty vector has no data).
      EXPECT_TRUE(pAudio_UB != nullptr && AudioSize_UL == Played_X.AudioWords.size() &&
                  (AudioSize_UL == 0 || std::memcmp(pAudio_UB, Played_X.AudioWords.data(), AudioSize_UL) == 0))
          << Run_X.Name << ": slot " << n << " audio words differ from those played";
    }
    std::vector<uint8_t> Out(Played_X.AudioIn.size() + 64, 0xEE);
    uint32_t OutSize_UL = static_cast<uint32_t>(Out.size());
    const uint32_t Extract_UL = Run_X.Pcm_B ? ZEP_SlotExtractDvPCMAudio(Slot, 2, 0xFF, Out.data(), &OutSize_UL)
                                            : ZEP_SlotExtractDvNonPCMAudio(Slot, Out.data(), &OutSize_UL);
    if (NoCompressed_B) {
      EXPECT_EQ(8u, Extract_UL) << Run_X.Name << ": slot " << n;
      if (n == 0)
        Out_X.Record("extract compressed audio", Extract_UL);
    } else if (Run_X.Pcm_B || Status_B) {
      EXPECT_EQ(ZEPERR_NOERROR, Extract_UL) << Run_X.Name << ": slot " << n << ": " << ErrorText();
      Out.resize(OutSize_UL);
      EXPECT_EQ(Played_X.AudioIn.size(), Out.size())
          << Run_X.Name << ": slot " << n << " carries another count of audio frames than was played";
      EXPECT_TRUE(Played_X.AudioIn == Out) << Run_X.Name << ": slot " << n << " audio differs from what was played";
    } else {
      EXPECT_EQ(uint32_t(ZEPERR_NOTFOUND), Extract_UL) << Run_X.Name << ": slot " << n;
    }
    ZEP_DV_AUDIO_TYPE Type_E = ZEP_DV_AUDIO_TYPE_NONE;
    _ZEP_DV_AUDIO_INFOFRAME Info_X{};
    _ZEP_DV_AUDIO_AES_STS Aes_X{};
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotDvAudioInfo(Slot, &Type_E, &Info_X, &Aes_X)) << ErrorText();
    EXPECT_EQ(ZEP_DV_AUDIO_TYPE_AUDIO_SAMPLES, Type_E) << Run_X.Name;
    // An HDMI output sends its audio infoframe (a DisplayPort one sends
    // the audio configuration only). A slot without audio carries no
    // channel status.
    if (Status_B && GetParam().Mode_UL == ZEP_DV_MODE_HDMI) {
      EXPECT_EQ(7, Info_X.ChannelCount) << Run_X.Name << ": the audio infoframe received in slot " << n;
      EXPECT_EQ(3, Info_X.SampleSize) << Run_X.Name << ": slot " << n;
      EXPECT_EQ(3, Info_X.SamplingFrequency) << Run_X.Name << ": slot " << n;
    }
    if (!Played_X.AudioIn.empty()) {
      EXPECT_EQ(Run_X.Pcm_B || !Status_B ? 0 : 1, Aes_X.LinearPCM)
          << Run_X.Name << ": the channel status received in slot " << n;
    }
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  return true;
}

// Runs left out for a fault found and not mended yet (none at present).
const std::vector<KNOWN_FAULT> KNOWN_FAULTS;
bool KnownFault(const DV_VARIANT &V, const std::string &Run) {
  const KNOWN_FAULT *pFault_X = FindKnownFault(KNOWN_FAULTS, V.pName_c, Run);
  if (pFault_X)
    std::printf("%s: left out (%s)\n", Run.c_str(), pFault_X->pFault_c);
  return pFault_X != nullptr;
}

void ExpectReasoned(const std::string &Name, const DV_OUTCOME &Out_X) {
  EXPECT_NE(ZEPERR_NOERROR, Out_X.Code_UL) << Name;
  EXPECT_NE("", Out_X.Text) << Name << ": " << Out_X.Call << " refused " << Out_X.Code_UL << " without a reason";
}

// Every packing both boards announce carries its pictures or is refused
// with a reason (a board's answer is one for all its channels: a QuarlG's
// covers its SDI channels too); one they do not announce is never carried.
void DvConformanceTest::PlayPictures() {
  uint32_t Carried_UL = 0;
  for (uint32_t Packing_UL = 0; Packing_UL < NB_ZEP_BUFPACKINGS; ++Packing_UL) {
    DV_RUN Run_X;
    Run_X.Name = "packing " + std::to_string(Packing_UL);
    Run_X.Packing_UL = Packing_UL;
    if (KnownFault(GetParam(), Run_X.Name))
      continue;
    const bool Announced_B = PackingAnnounced(Packing_UL);
    const DV_OUTCOME Out_X = Play(Run_X, Packing_UL);
    std::printf("%s%s: %s\n", Run_X.Name.c_str(), Announced_B ? "" : " (not announced)", Describe(Out_X).c_str());
    if (!Announced_B) {
      EXPECT_FALSE(Out_X.Carried_B) << Run_X.Name << " is not announced but " << Describe(Out_X);
    } else if (Out_X.Call.rfind("start", 0) == 0) {
      // An announced packing is one the board sizes a frame for: its start
      // never refuses it as a packing it cannot lay out (6).
      EXPECT_NE(uint32_t(ZEPERR_BADARG), Out_X.Code_UL) << Run_X.Name << " is announced but " << Describe(Out_X);
    }
    if (!Out_X.Call.empty())
      ExpectReasoned(Run_X.Name, Out_X);
    Carried_UL += Out_X.Carried_B;
  }
  EXPECT_NE(0u, Carried_UL) << "no packing carried";
}

// Every cable bit sampling (colour format and depth on the link) the output
// takes carries the picture; one it does not take is refused with a reason.
// A board without cable bit sampling refuses the property with 21 and no
// text, as the stream's property rules give: one run shows it.
void DvConformanceTest::PlaySamplings() {
  for (uint32_t Sampling_UL = 0; Sampling_UL < 13; ++Sampling_UL) {
    DV_RUN Run_X;
    Run_X.Name = "cable bit sampling " + std::to_string(Sampling_UL);
    Run_X.Sampling_i = static_cast<int32_t>(Sampling_UL);
    if (KnownFault(GetParam(), Run_X.Name))
      continue;
    const DV_OUTCOME Out_X = Play(Run_X, 100 + Sampling_UL);
    std::printf("%s: %s\n", Run_X.Name.c_str(), Describe(Out_X).c_str());
    if (Out_X.Call == "cable bit sampling TX" && Out_X.Code_UL == ZEPERR_TXPROPERTY) {
      EXPECT_EQ("", Out_X.Text);
      break;
    }
    if (!Out_X.Call.empty())
      ExpectReasoned(Run_X.Name, Out_X);
  }
}

// DVI-D: the picture carried where the board announces it, refused with a
// reason where it does not.
void DvConformanceTest::PlayDvi() {
  DV_RUN Run_X;
  Run_X.Name = "DVI-D";
  Run_X.Mode_i = ZEP_DV_MODE_DVI_D;
  uint32_t Dvi_UL = 0;
  ZEP_GetBoardCapability(mBoard, ZEP_DV_BOARD_CAP_DVI_D, &Dvi_UL);
  const DV_OUTCOME Out_X = Play(Run_X, 300);
  std::printf("%s%s: %s\n", Run_X.Name.c_str(), Dvi_UL ? "" : " (not announced)", Describe(Out_X).c_str());
  if (Dvi_UL) {
    EXPECT_TRUE(Out_X.Carried_B) << Run_X.Name << ": " << Describe(Out_X);
  } else {
    EXPECT_FALSE(Out_X.Carried_B) << Run_X.Name << " is not announced but " << Describe(Out_X);
    // The mode is refused with 4 when it is set; its text is the board's own
    // (the QuarlG's capability check writes none).
    EXPECT_EQ("mode RX", Out_X.Call);
    EXPECT_EQ(uint32_t(ZEPERR_NOTIMPLEMENTED), Out_X.Code_UL);
  }
}

// PCM and compressed audio at 60, 59.94 and 50 Hz, five slots in a row (a
// whole 59.94 cadence), each slot's frames arriving whole with the infoframe
// and channel status the output sent.
void DvConformanceTest::PlayAudio() {
  for (bool Pcm_B : {true, false})
    for (uint32_t Rate_UL : {60u, 5994u, 50u}) {
      DV_RUN Run_X;
      Run_X.Name = std::string(Pcm_B ? "PCM" : "compressed") + " audio at " +
                   RateName(Rate_UL) + " Hz";
      Run_X.Audio_B = true;
      Run_X.Pcm_B = Pcm_B;
      Run_X.Rate_UL = Rate_UL;
      Run_X.Slots_UL = 5;
      Run_X.Width_UL = 720, Run_X.Height_UL = AudioRunHeight(Rate_UL);
      if (KnownFault(GetParam(), Run_X.Name))
        continue;
      const DV_OUTCOME Out_X = Play(Run_X, 200 + Rate_UL % 100 + Pcm_B);
      std::printf("%s: %s\n", Run_X.Name.c_str(), Describe(Out_X).c_str());
      // A receiver that does not read compressed audio refuses its
      // extraction (checked slot by slot); everything else is carried.
      if (Out_X.Call != "extract compressed audio") {
        EXPECT_TRUE(Out_X.Carried_B) << Run_X.Name << ": " << Describe(Out_X);
      }
    }
  // 300 slots at 59.94 Hz streamed: the counts of the 48 kHz cadence, then
  // the cadence reversed, then none and 801 in turn.
  DV_RUN Run_X;
  Run_X.Name = "PCM audio at 59.94 Hz, 300 slots";
  Run_X.Audio_B = true;
  Run_X.Rate_UL = 5994;
  Run_X.Slots_UL = 300;
  Run_X.Lead_UL = 2;
  for (uint32_t n = 0; n < Run_X.Slots_UL; ++n)
    Run_X.Counts.push_back(n < 100 ? AudioFrames(5994, n) : n < 200 ? AudioFrames(5994, 4 - n % 5) : n % 2 ? 801 : 0);
  if (KnownFault(GetParam(), Run_X.Name))
    return;
  const DV_OUTCOME Out_X = Play(Run_X, 250);
  std::printf("%s: %s\n", Run_X.Name.c_str(), Describe(Out_X).c_str());
  EXPECT_TRUE(Out_X.Carried_B) << Run_X.Name << ": " << Describe(Out_X);
}

// The other CEA-861 rates, 1080p (74.25 MHz, divided by 1.001 for the
// 1/1.001 rates), three slots each, every slot's time checked: on one
// variant of each transmitter model.
void DvConformanceTest::PlayRates() {
  const struct {
    uint32_t Rate_UL, ClockKHz_UL;
  } RATES[] = {{2398, 74176}, {24, 74250}, {25, 74250}, {2997, 74176}, {30, 74250}};
  for (const auto &R_X : RATES) {
    DV_RUN Run_X;
    Run_X.Name = "1080p at " + RateName(R_X.Rate_UL) + " Hz";
    Run_X.Packing_UL = ZEP_BUFPACK_VIDEO_YUV422_8;
    Run_X.Rate_UL = R_X.Rate_UL;
    Run_X.ClockKHz_UL = R_X.ClockKHz_UL;
    Run_X.Width_UL = 1920, Run_X.Height_UL = 1080;
    const DV_OUTCOME Out_X = Play(Run_X, 500 + R_X.Rate_UL % 100);
    std::printf("%s: %s\n", Run_X.Name.c_str(), Describe(Out_X).c_str());
    EXPECT_TRUE(Out_X.Carried_B) << Run_X.Name << ": " << Describe(Out_X);
  }
}

// A long run: four runs of 100 slots at 60 Hz streamed, each slot's audio
// count rising from none to the most a slot sends and falling back, one
// slot asking for more in the middle (refused, and the run goes on with the
// most), each run with infoframes of its own on an HDMI output (they are
// set while the output is stopped).
void DvConformanceTest::PlayLongAudio() {
  for (uint32_t r = 0; r < 4; ++r) {
    DV_RUN Run_X;
    Run_X.Name = "long run " + std::to_string(r) + ", 100 slots";
    Run_X.Audio_B = true;
    Run_X.Slots_UL = 100;
    Run_X.Lead_UL = 2;
    Run_X.InfoFrames_B = GetParam().Mode_UL == ZEP_DV_MODE_HDMI;
    for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
      const uint32_t Step_UL = n <= 50 ? n : 100 - n;
      Run_X.Counts.push_back(r == 2 && n == 50 ? MAX_AUDIO_FRAMES + 1 : MAX_AUDIO_FRAMES * Step_UL / 50);
    }
    const DV_OUTCOME Out_X = Play(Run_X, 400 + r);
    std::printf("%s: %s\n", Run_X.Name.c_str(), Describe(Out_X).c_str());
    EXPECT_TRUE(Out_X.Carried_B) << Run_X.Name << ": " << Describe(Out_X);
  }
}

// Opens both streams of the pair set for 1080p60 8-bit RGB; false (with a
// failure) when one does not open.
bool OpenPair(void *RxBoard, void *TxBoard, const DV_VARIANT &V, void **pRx, void **pTx) {
  int32_t Lock_i = -1;
  const bool Opened_B =
      ZEP_OpenStreamHandle(RxBoard, RX_TYPES[V.Rx_UL], ZEP_DV_STPROC_DISJOINED_VIDEO, &Lock_i, pRx, nullptr) ==
          ZEPERR_NOERROR &&
      ZEP_OpenStreamHandle(TxBoard, TX_TYPES[V.Tx_i], ZEP_DV_STPROC_DISJOINED_VIDEO, &Lock_i, pTx, nullptr) ==
          ZEPERR_NOERROR;
  EXPECT_TRUE(Opened_B) << ErrorText();
  if (!Opened_B)
    return false;
  for (void *Stream : {*pRx, *pTx}) {
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_DV_SP_MODE, V.Mode_UL)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_PresetTimingStreamProperties(Stream, ZEP_DV_STD_SMPTE, 1920, 1080, 60, 0))
        << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB_24));
  }
  return true;
}

template <typename T> std::vector<uint8_t> BytesOf(const T &Record_X, size_t Count = sizeof(T)) {
  std::vector<uint8_t> Out(Count);
  std::memcpy(Out.data(), &Record_X, Count);
  return Out;
}

// The infoframes and audio configuration the output is given reach the
// controller as the records say (header, checksum, payload) and arrive at
// the input it is looped back to; a DisplayPort output sends the audio
// configuration and refuses the HDMI infoframes with a reason.
void DvConformanceTest::SendInfoframes() {
  const DV_VARIANT &V = GetParam();
  void *Rx = nullptr, *Tx = nullptr;
  if (!OpenPair(mBoard, mTxBoard, V, &Rx, &Tx))
    return;
  _ZEP_DV_HDMI_AVI_INFOFRAME Avi_X{};
  Avi_X.ScanInformation = 2;
  Avi_X.ActiveFormatInformationPresent = 1;
  Avi_X.ActivePortionAspectRatio = 8;
  Avi_X.PictureAspectRatio = 2;
  Avi_X.ITContent = 1;
  Avi_X.VideoIdentificationCode = 16;
  Avi_X.ContentType = 3;
  Avi_X.ETB07_ETB00 = 0x11, Avi_X.SBB07_SBB00 = 0x22, Avi_X.ELB07_ELB00 = 0x33, Avi_X.SRB15_SRB08 = 0x44;
  _ZEP_DV_HDMI_VS_INFOFRAME Vs_X{};
  const uint8_t pVs_UB[6] = {0x03, 0x0C, 0x00, 0x40, 0x60, 0x00}; // HDMI OUI, 3D side by side (half)
  std::memcpy(&Vs_X, pVs_UB, sizeof(pVs_UB));
  _ZEP_DV_HDMI_HDR_INFOFRAME Hdr_X{};
  Hdr_X.Version = 1;
  Hdr_X.Length = 26;
  Hdr_X.Eotf = 2;
  uint8_t *pHdr_UB = reinterpret_cast<uint8_t *>(&Hdr_X);
  for (uint32_t i = 3; i < sizeof(Hdr_X); ++i)
    pHdr_UB[i] = static_cast<uint8_t>(0x40 + i);
  _ZEP_DV_AUDIO_INFOFRAME Audio_X{};
  Audio_X.ChannelCount = 5;
  Audio_X.SampleSize = 2;
  Audio_X.SamplingFrequency = 3;
  Audio_X.SpeakerPlacement = 0x0B;
  const bool Hdmi_B = V.Mode_UL == ZEP_DV_MODE_HDMI;
  const uint32_t pSet_UL[3] = {ZEP_SetStreamHDMIAVIInfo(Tx, &Avi_X), ZEP_SetStreamHDMIVSInfo(Tx, &Vs_X),
                               ZEP_SetStreamHDMIHDRInfo(Tx, &Hdr_X)};
  for (uint32_t k = 0; k < 3; ++k)
    EXPECT_EQ(ZEPERR_NOERROR, pSet_UL[k]) << "infoframe " << k << ": " << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamDvAudioInfo(Tx, &Audio_X, nullptr)) << ErrorText();
  const uint32_t RxStart_UL = ZEP_StartStream(Rx);
  const uint32_t TxStart_UL = ZEP_StartStream(Tx);
  EXPECT_EQ(ZEPERR_NOERROR, RxStart_UL) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, TxStart_UL) << ErrorText();
  SimBoardStore_NS::SimDvOutput Out_X{};
  SimBoardStore_NS::SimDvInput In_X{};
  EXPECT_TRUE(SimControl_NS::WithDvController(
      mTxNode, [&](SimBoardStore_NS::SimDvController &Dv_X) { Out_X = Dv_X.pOutput_X[V.Input_UL]; }));
  EXPECT_TRUE(SimControl_NS::WithDvController(
      mNode, [&](SimBoardStore_NS::SimDvController &Dv_X) { In_X = Dv_X.pInput_X[V.Input_UL]; }));
  // The audio configuration, 48 kHz, where the board sends one (the
  // BrennA boards; the QuarlG HDMI output has no audio configuration nor
  // audio infoframe to send).
  const bool Audio_B = ByteGroupBoard();
  if (Audio_B) {
    EXPECT_EQ(48000u, Out_X.pAudioConfig_UL[0]) << "audio configuration sent";
    std::printf("audio configuration sent: %u Hz, %08x\n", Out_X.pAudioConfig_UL[0], Out_X.pAudioConfig_UL[1]);
  }
  if (!Hdmi_B) {
    EXPECT_EQ(std::vector<uint8_t>(24, 0), BytesOf(Out_X.pAvi_UL, 24)) << "a DisplayPort output sends no AVI infoframe";
  } else {
    // Sent: type, version, length, checksum, payload, each record as the
    // controller takes it; received: the same infoframe, read back.
    auto Sent = [](const uint32_t *pWords_UL, uint32_t Bytes_UL) {
      std::vector<uint8_t> Out(Bytes_UL);
      std::memcpy(Out.data(), pWords_UL, Bytes_UL);
      return Out;
    };
    const std::vector<uint8_t> Avi_UB = Sent(Out_X.pAvi_UL, 24), Vs_UB = Sent(Out_X.pVs_UL, 16),
                               HdrSent_UB = Sent(Out_X.pHdr_UL, 36), AudioSent_UB = Sent(Out_X.pAudioInfoFrame_UL, 12);
    EXPECT_EQ(std::vector<uint8_t>({0x82, 2, 13}), std::vector<uint8_t>(Avi_UB.begin() + 4, Avi_UB.begin() + 7));
    EXPECT_EQ(BytesOf(Avi_X, 13), std::vector<uint8_t>(Avi_UB.begin() + 9, Avi_UB.begin() + 22)) << "AVI sent";
    uint32_t Sum_UL = 0;
    for (uint32_t i : {4u, 5u, 6u})
      Sum_UL += Avi_UB[i];
    for (uint32_t i = 8; i < 22; ++i)
      Sum_UL += Avi_UB[i];
    EXPECT_EQ(0u, Sum_UL & 0xFF) << "AVI checksum";
    EXPECT_EQ(std::vector<uint8_t>(pVs_UB, pVs_UB + 6), std::vector<uint8_t>(Vs_UB.begin() + 9, Vs_UB.begin() + 15))
        << "VS sent";
    EXPECT_EQ(std::vector<uint8_t>(pHdr_UB + 3, pHdr_UB + 27),
              std::vector<uint8_t>(HdrSent_UB.begin() + 10, HdrSent_UB.begin() + 34))
        << "HDR sent";
    if (Audio_B) {
      EXPECT_EQ(BytesOf(Audio_X, 5), std::vector<uint8_t>(AudioSent_UB.begin() + 4, AudioSent_UB.begin() + 9))
          << "audio infoframe sent";
    }
    std::printf("infoframes sent: AVI, VS, HDR%s\n", Audio_B ? ", audio" : "");
  }
  if (Hdmi_B && !KnownFault(V, "infoframes received")) {
    _ZEP_DV_HDMI_AVI_INFOFRAME RxAvi_X{};
    _ZEP_DV_HDMI_VS_INFOFRAME RxVs_X{};
    _ZEP_DV_HDMI_HDR_INFOFRAME RxHdr_X{};
    // Each infoframe the receiver's board reads back is read; one it does
    // not read is refused with a reason.
    std::string Received;
    auto Read = [&](uint32_t Bit_UL, const char *pName_c, uint32_t Code_UL) {
      if (V.InfoFramesRead_UL & Bit_UL) {
        EXPECT_EQ(ZEPERR_NOERROR, Code_UL) << pName_c << ": " << ErrorText();
        Received += Received.empty() ? pName_c : std::string(", ") + pName_c;
        return Code_UL == ZEPERR_NOERROR;
      }
      EXPECT_NE(ZEPERR_NOERROR, Code_UL) << pName_c << " infoframe read where the board reads none";
      std::printf("%s infoframe read: refused %u: %s\n", pName_c, Code_UL, ErrorText().c_str());
      return false;
    };
    if (Read(1, "AVI", ZEP_GetStreamHDMIAVIInfo(Rx, &RxAvi_X))) {
      EXPECT_EQ(BytesOf(Avi_X), BytesOf(RxAvi_X)) << "AVI infoframe received";
    }
    if (Read(2, "VS", ZEP_GetStreamHDMIVSInfo(Rx, &RxVs_X))) {
      EXPECT_EQ(BytesOf(Vs_X), BytesOf(RxVs_X)) << "VS infoframe received";
    }
    if (Read(4, "HDR", ZEP_GetStreamHDMIHDRInfo(Rx, &RxHdr_X)) && !KnownFault(V, "HDR infoframe received")) {
      // The QuarlG reads the type and version bytes where the others read
      // the version and length.
      EXPECT_EQ(mNode.rfind("kavra-quarlg", 0) == 0 ? 0x87 : Hdr_X.Version, RxHdr_X.Version)
          << "HDR infoframe received";
      EXPECT_EQ(Hdr_X.Eotf, RxHdr_X.Eotf) << "HDR infoframe received";
      EXPECT_EQ(std::vector<uint8_t>(pHdr_UB + 3, pHdr_UB + sizeof(Hdr_X)),
                std::vector<uint8_t>(reinterpret_cast<uint8_t *>(&RxHdr_X) + 3,
                                     reinterpret_cast<uint8_t *>(&RxHdr_X) + sizeof(RxHdr_X)))
          << "HDR infoframe received";
    }
    // What the link carried checks out: each received infoframe's checksum
    // balances its header and payload.
    for (const SimBoardStore_NS::SimDvInfoFrame &Frame_X : In_X.pInfoFrame_X) {
      if (!Frame_X.Valid_UL)
        continue;
      uint32_t Total_UL = Frame_X.pHeader_UB[0] + Frame_X.pHeader_UB[1] + Frame_X.pHeader_UB[2];
      for (uint32_t i = 0; i <= Frame_X.pHeader_UB[2] && i < sizeof(Frame_X.pData_UB); ++i)
        Total_UL += Frame_X.pData_UB[i];
      EXPECT_EQ(0u, Total_UL & 0xFF) << "the checksum of received infoframe type " << int(Frame_X.pHeader_UB[0]);
    }
    if (Audio_B) {
    EXPECT_EQ(std::vector<uint8_t>({0x84, 1, 10}),
              std::vector<uint8_t>(In_X.pInfoFrame_X[SimBoardStore_NS::SIM_DV_INFOFRAME_AUDIO].pHeader_UB,
                                   In_X.pInfoFrame_X[SimBoardStore_NS::SIM_DV_INFOFRAME_AUDIO].pHeader_UB + 3))
        << "audio infoframe received";
    EXPECT_EQ(BytesOf(Audio_X, 5),
              std::vector<uint8_t>(In_X.pInfoFrame_X[SimBoardStore_NS::SIM_DV_INFOFRAME_AUDIO].pData_UB + 1,
                                   In_X.pInfoFrame_X[SimBoardStore_NS::SIM_DV_INFOFRAME_AUDIO].pData_UB + 6))
        << "audio infoframe received";
    }
    if (Audio_B)
      Received += Received.empty() ? "audio" : ", audio";
    std::printf("infoframes received: %s\n", Received.empty() ? "none" : Received.c_str());
  }
  for (void *Stream : {Tx, Rx}) {
    ZEP_StopStream(Stream);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream)) << ErrorText();
  }
}

// Runs edid-decode on an E-EDID; its exit status and what it printed.
int EdidDecode(const std::vector<uint8_t> &Edid_UB, std::string *pOut) {
  char Path_c[] = "/tmp/dv-conformance-edid-XXXXXX";
  const int Fd_i = mkstemp(Path_c);
  if (Fd_i < 0)
    return -1;
  const bool Written_B = write(Fd_i, Edid_UB.data(), Edid_UB.size()) == static_cast<ssize_t>(Edid_UB.size());
  close(Fd_i);
  int Status_i = -1;
  if (Written_B) {
    FILE *pPipe = popen((std::string("edid-decode ") + Path_c + " 2>&1").c_str(), "r");
    if (pPipe) {
      char Chunk[4096];
      size_t Got;
      while ((Got = fread(Chunk, 1, sizeof(Chunk), pPipe)) > 0)
        pOut->append(Chunk, Got);
      const int Raw_i = pclose(pPipe);
      Status_i = WIFEXITED(Raw_i) ? WEXITSTATUS(Raw_i) : -1;
    }
  }
  unlink(Path_c);
  return Status_i;
}

// The E-EDID a receiver presents is the one the program loads, byte for
// byte (and one edid-decode reads without a failure); its hot-plug line
// follows the program where the board controls it. An output reads its
// sink's E-EDID and hot-plug state.
void DvConformanceTest::PresentEdid() {
  const DV_VARIANT &V = GetParam();
  std::vector<uint8_t> Edid_UB(256);
  const uint32_t Preset_UL = V.Mode_UL == ZEP_DV_MODE_DISPLAYPORT ? ZEP_DV_EEDID_DISPLAYPORT_1_2 : ZEP_DV_EEDID_HDMI;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetEEDID(static_cast<ZEP_DV_EEDID_PRESET>(Preset_UL), Edid_UB.data(), 256)) << ErrorText();
  void *Rx = nullptr;
  int32_t Lock_i = -1;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mBoard, RxType(), ZEP_DV_STPROC_DISJOINED_VIDEO, &Lock_i, &Rx, nullptr))
      << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, V.Mode_UL)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_LoadEEDID(Rx, Edid_UB.data(), 256)) << ErrorText();
  // A read takes a buffer of the board's largest E-EDID.
  uint32_t MaxSize_UL = 256;
  ZEP_GetBoardCapability(mBoard, ZEP_DV_BOARD_CAP_MAX_EDID_SIZE, &MaxSize_UL);
  std::vector<uint8_t> Read_UB(std::max<uint32_t>(MaxSize_UL, 256), 0xEE);
  uint32_t Size_UL = static_cast<uint32_t>(Read_UB.size());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_ReadEEDIDEx(mBoard, RxType(), Read_UB.data(), &Size_UL)) << ErrorText();
  EXPECT_LE(256u, Size_UL);
  Read_UB.resize(256);
  EXPECT_EQ(Edid_UB, Read_UB) << "the E-EDID read back";
  std::vector<uint8_t> Presented_UB;
  uint32_t Hpd_UL = 0xFF;
  EXPECT_TRUE(SimControl_NS::WithDvController(mNode, [&](SimBoardStore_NS::SimDvController &Dv_X) {
    Presented_UB.assign(Dv_X.pInput_X[V.Input_UL].pEdid_UB, Dv_X.pInput_X[V.Input_UL].pEdid_UB + 256);
    Hpd_UL = Dv_X.pInput_X[V.Input_UL].Hpd_UL;
  }));
  EXPECT_EQ(Edid_UB, Presented_UB) << "the E-EDID the input presents to a source";
  // edid-decode reads every block of it, each checksum right.
  std::string Decoded;
  EXPECT_EQ(0, EdidDecode(Presented_UB, &Decoded)) << Decoded;
  EXPECT_EQ(std::string::npos, Decoded.find("should be")) << Decoded;
  EXPECT_NE(std::string::npos, Decoded.find(Presented_UB[126] ? "Block 1, CTA-861 Extension Block" : "Block 0"))
      << Decoded;
  std::printf("E-EDID presented: %s; hot plug %u\n", Edid_UB == Presented_UB ? "as loaded" : "differs", Hpd_UL);
  uint32_t HpdControl_UL = 0;
  ZEP_GetBoardCapability(mBoard, ZEP_DV_BOARD_CAP_HPD_CONTROL, &HpdControl_UL);
  std::printf("hot-plug control %s\n", HpdControl_UL ? "announced: the line follows the program" : "not announced");
  if (HpdControl_UL != 0) {
    for (uint32_t State_UL : {uint32_t(ZEP_DV_HPDSTATE_DISABLE), uint32_t(ZEP_DV_HPDSTATE_ENABLE)}) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetHPDStateEx(mBoard, RxType(), static_cast<ZEP_DV_HPDSTATE>(State_UL))) << ErrorText();
      EXPECT_TRUE(SimControl_NS::WithDvController(mNode, [&](SimBoardStore_NS::SimDvController &Dv_X) {
        Hpd_UL = Dv_X.pInput_X[V.Input_UL].Hpd_UL;
      }));
      EXPECT_EQ(State_UL == ZEP_DV_HPDSTATE_ENABLE ? 1u : 0u, Hpd_UL) << "the hot-plug line set to " << State_UL;
      ZEP_DV_HPDSTATE Read_State_E = static_cast<ZEP_DV_HPDSTATE>(0xFF);
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetHPDStateEx(mBoard, RxType(), &Read_State_E)) << ErrorText();
      EXPECT_EQ(State_UL, static_cast<uint32_t>(Read_State_E)) << "the hot-plug state read back";
    }
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx)) << ErrorText();
  if (V.Tx_i < 0)
    return;
  // The sink on the output: its E-EDID and hot-plug state.
  EXPECT_TRUE(SimControl_NS::WithDvController(mTxNode, [&](SimBoardStore_NS::SimDvController &Dv_X) {
    std::memcpy(Dv_X.pOutput_X[V.Input_UL].pSinkEdid_UB, Edid_UB.data(), 256);
  }));
  EXPECT_TRUE(
      SimControl_NS::WithStreamDevice(mTxNode, [](SimState_NS::SimStreamDevice &D_X) { D_X.HotPlugState_UL = 1; }));
  uint32_t State_UL = 0;
  uint64_t First_ULL = 0, Second_ULL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetHPDStatusEx(mTxBoard, TxType(), &State_UL, &First_ULL, &Second_ULL))
      << ErrorText();
  EXPECT_EQ(1u, State_UL) << "the sink's hot plug";
  Read_UB.assign(std::max<uint32_t>(MaxSize_UL, 256), 0xEE);
  Size_UL = static_cast<uint32_t>(Read_UB.size());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_ReadEEDIDEx(mTxBoard, TxType(), Read_UB.data(), &Size_UL)) << ErrorText();
  EXPECT_LE(256u, Size_UL);
  Read_UB.resize(256);
  EXPECT_EQ(Edid_UB, Read_UB) << "the sink's E-EDID read on the output";
}

// A receiver fed by a plugged HDMI signal with 48 kHz stereo audio captures
// the sample pairs each frame carries: 800 at 60 Hz and, at 59.94 Hz (the
// QuarlK's input 4), 800 or 801 a frame and 4,004 in any five frames in a
// row.
void DvConformanceTest::ReceiveAudioCounts() {
  const DV_VARIANT &V = GetParam();
  const bool Fractional_B = std::string(V.pName_c) == "QuarlK";
  if (Fractional_B) {
    ASSERT_TRUE(SimControl_NS::PokeRegister(mNode, 1, 0xFF00 + 4 * V.Rx_UL, 4));
  }
  void *Rx = nullptr;
  int32_t Lock_i = -1;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mBoard, RxType(), ZEP_DV_STPROC_JOINED, &Lock_i, &Rx, nullptr))
      << ErrorText();
  constexpr uint32_t SLOTS = 6;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, SLOTS + 1));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_PresetTimingStreamProperties(Rx, ZEP_DV_STD_SMPTE, 1920, 1080, 60, 0)) << ErrorText();
  if (Fractional_B) {
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_PIXEL_CLOCK, 148351)) << ErrorText();
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB_24));
  const uint32_t Start_UL = ZEP_StartStream(Rx);
  EXPECT_EQ(ZEPERR_NOERROR, Start_UL) << ErrorText();
  std::vector<uint32_t> Pairs;
  std::vector<int64_t> Times;
  if (Start_UL == ZEPERR_NOERROR) {
    SimControl_NS::AdvanceClockNs((SLOTS + 1) * FRAME_60_NS);
    for (uint32_t n = 0; n < SLOTS; ++n) {
      void *Slot = nullptr;
      uint8_t *pAudio_UB = nullptr;
      uint32_t Size_UL = 0;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
      int64_t Time_LL = 0;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSystemTime(Slot, &Time_LL)) << ErrorText();
      Times.push_back(Time_LL);
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_AUDIO, &pAudio_UB, &Size_UL)) << ErrorText();
      Pairs.push_back(Size_UL / 8); // stereo 32-bit samples
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    }
  }
  std::string Counts;
  for (uint32_t Count_UL : Pairs)
    Counts += " " + std::to_string(Count_UL);
  std::printf("audio sample pairs captured at %s Hz:%s\n", Fractional_B ? "59.94" : "60", Counts.c_str());
  // The input runs at the rate of the plugged signal.
  ExpectSlotTimes(Times, PeriodOf(Fractional_B ? 5994 : 60), "the plugged signal's slots");
  for (size_t n = 0; n < Pairs.size(); ++n) {
    if (!Fractional_B) {
      EXPECT_EQ(800u, Pairs[n]) << "slot " << n;
      continue;
    }
    EXPECT_TRUE(Pairs[n] == 800 || Pairs[n] == 801) << "slot " << n << ": " << Pairs[n];
    if (n + 5 <= Pairs.size()) {
      EXPECT_EQ(4004u, Pairs[n] + Pairs[n + 1] + Pairs[n + 2] + Pairs[n + 3] + Pairs[n + 4])
          << "slots " << n << " to " << n + 4;
    }
  }
  ZEP_StopStream(Rx);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx)) << ErrorText();
}

TEST_P(DvConformanceTest, Dv) {
  {
    SCOPED_TRACE("E-EDID and hot plug");
    if (!KnownFault(GetParam(), "E-EDID and hot plug"))
      PresentEdid();
  }
  if (GetParam().Tx_i >= 0) {
    {
      SCOPED_TRACE("pictures");
      PlayPictures();
    }
    {
      SCOPED_TRACE("DVI-D");
      PlayDvi();
    }
    {
      SCOPED_TRACE("cable bit samplings");
      PlaySamplings();
    }
    {
      SCOPED_TRACE("audio");
      PlayAudio();
    }
    if (GetParam().Long_B) {
      SCOPED_TRACE("long run");
      PlayLongAudio();
    }
    if (GetParam().Rates_B) {
      SCOPED_TRACE("rates");
      PlayRates();
    }
    {
      SCOPED_TRACE("infoframes");
      if (!KnownFault(GetParam(), "infoframes"))
        SendInfoframes();
    }
  } else {
    SCOPED_TRACE("audio of a plugged signal");
    if (!KnownFault(GetParam(), "audio of a plugged signal"))
      ReceiveAudioCounts();
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, DvConformanceTest, ::testing::ValuesIn(DV_VARIANTS),
                         [](const ::testing::TestParamInfo<DV_VARIANT> &Info) { return Info.param.pName_c; });

} // namespace
