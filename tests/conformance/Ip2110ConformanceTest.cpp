// What a program sends arrives over ST 2110: on the QuarlMb board of the
// simulator's table, known video, audio and ancillary essences are played
// through the public calls on a transmitter and what the receiver its
// network filters route them to captures is compared with them, several
// frames in a row, on the virtual clock:
// - video (ST 2110-20) in every packing the board announces, at the small
//   standards, interlaced ones whole frames, byte for byte;
// - audio (ST 2110-30) at each sampling rate, sample format, packet time and
//   a range of channel counts, sample for sample and continuous from slot to
//   slot, with the frame counts of the 1/1.001 rates;
// - ancillary data (ST 2110-40), packet for packet on the lines of both
//   fields;
// - the RTP time stamps of each essence on its own clock, and the payload
//   types and SSRCs as the board reads them from the records;
// - routing and filtering: each essence to its own destination, a receiver
//   whose filter does not match takes nothing of that essence, two
//   transmitters' flows kept apart;
// - the refusals the calls give, code and reason.
// One test case a group of runs: one process each (see
// tests/conformance/README.md, "ST 2110").

#include "conformance/ConformanceFixture.h"

#include "core/Api/ZephrinHD_Internal.h"
#include "platforms/common/AncPlaylistBytes.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/models/QuarlMb/SimQuarlMb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Conformance_NS;

constexpr const char *NODE = "kavra-quarlmb0";
constexpr uint64_t BOARD_HZ = 27000000;

// One group of runs, each its own process.
const VARIANT GROUPS[] = {
    {"Video", "quarlmb:loopback=1", 0, 0},
    {"Audio", "quarlmb:loopback=1", 0, 0},
    {"Anc", "quarlmb:loopback=1", 0, 0},
    {"Routing", "quarlmb:loopback=1", 0, 0},
    {"Refusals", "quarlmb:loopback=1", 0, 0},
};

// A transmit slot's ancillary data: its packets through the blanking-data
// calls, or an ANC playlist the application writes itself and the check
// refuses.
enum SLOT_ANC : uint32_t {
  PACKETS,
  BAD_TRAILER, // one packet, the trailer naming the C playlist's type
  OVERSIZED,   // one packet, the size word running past the buffer
};

// A run: what both streams are given before they start.
struct IP_RUN {
  std::string Name;
  uint32_t Mode_UL = ZEP_ST2110_STPROC_JOINED;
  uint32_t Std_UL = ZEP_ST2110_20_VIDEOSTD_1280x720p50;
  uint32_t Packing_UL = ZEP_BUFPACK_VIDEO_YUV422_8;
  uint32_t Depth_UL = ZEP_ST2110_20_DEPTH_8BIT;
  uint32_t Rate_UL = ZEP_ST2110_30_SAMPLINGRATE_48KHZ;
  uint32_t Format_UL = ZEP_ST2110_30_FORMAT_L24;
  uint32_t Channels_UL = 2;
  uint32_t PacketTime_UL = ZEP_ST2110_30_PACKETTIME_1MS;
  uint32_t Slots_UL = 3;
  std::vector<SLOT_ANC> Anc; // per slot; none: packets in every slot
  bool Varying_B = false;    // the places a slot plays packets at, and its audio, rise and fall from slot to slot
};

bool Refused(const IP_RUN &Run_X, uint32_t n) { return n < Run_X.Anc.size() && Run_X.Anc[n] != PACKETS; }

// How a run ended: carried, or refused by the named call with its code
// and text.
struct IP_OUTCOME : REFUSAL {
  bool Carried_B = false;
};

std::string Describe(const IP_OUTCOME &Out_X, const std::string &What) {
  if (Out_X.Carried_B)
    return "carried, " + What;
  if (Out_X.Call.empty())
    return "not carried (what arrived differs from what was played)";
  return Out_X.Call + " refused " + std::to_string(Out_X.Code_UL) + ": " + Out_X.Text;
}

// Word i of the picture, byte i of the audio, played in slot n of run r.
uint32_t PlayedWord(uint32_t r, uint32_t n, uint32_t i) {
  return (r + 1) * 0x01000193u ^ ((n + 1) * 0x9E3779B9u) ^ (i * 2654435761u);
}
// Sample k (counted from the run's first) of channel c: a sample never
// repeats within a run, so a lost, repeated or moved one shows.
uint32_t PlayedSample(uint32_t r, uint64_t k, uint32_t c) {
  return static_cast<uint32_t>((r + 1) * 0x00A5A5u ^ (k * 64 + c) * 0x9E3779B1u) & 0xFFFFFF;
}

// The frame rate of a standard, in frames per 1001 seconds when it is a
// 1/1.001 rate: {numerator, denominator} of frames per second.
struct RATE {
  uint64_t Num_ULL, Den_ULL;
};
RATE FrameRate(uint32_t Std_UL) {
  switch (Std_UL) {
  case ZEP_ST2110_20_VIDEOSTD_720x480i59:
  case ZEP_ST2110_20_VIDEOSTD_720x487i59:
  case ZEP_ST2110_20_VIDEOSTD_1920x1080i59:
    return {30000, 1001};
  case ZEP_ST2110_20_VIDEOSTD_1280x720p59:
  case ZEP_ST2110_20_VIDEOSTD_1920x1080p59:
    return {60000, 1001};
  case ZEP_ST2110_20_VIDEOSTD_720x576i50:
  case ZEP_ST2110_20_VIDEOSTD_1920x1080i50:
  case ZEP_ST2110_20_VIDEOSTD_1920x1080p25:
    return {25, 1};
  case ZEP_ST2110_20_VIDEOSTD_1280x720p60:
    return {60, 1};
  default:
    return {50, 1};
  }
}

// The audio samples (per channel) slot n of a run carries: those of the
// rate's clock that fall within the frame, so 960 at 50 Hz and 48 kHz, and
// at 59.94 Hz the cadence 801, 801, 801, 801, 800 (4,004 samples in five
// frames; 1602, 1602, 1601, 1602, 1601 at 96 kHz).
uint32_t SlotSamples(uint32_t Std_UL, uint32_t RateHz_UL, uint32_t n) {
  const RATE R = FrameRate(Std_UL);
  auto Before = [&](uint64_t Frames_ULL) { return (Frames_ULL * RateHz_UL * R.Den_ULL + R.Num_ULL - 1) / R.Num_ULL; };
  return static_cast<uint32_t>(Before(n + 1) - Before(n));
}

uint32_t RateHz(uint32_t Rate_UL) { return Rate_UL == ZEP_ST2110_30_SAMPLINGRATE_96KHZ ? 96000 : 48000; }

// The samples slot n of a run plays: the frame's, or, in a run whose audio
// varies, in turn the frame's, none, the frame's, half of them, the
// frame's twice more (a slot of fewer samples, then the whole count again).
uint32_t PlayedSamples(const IP_RUN &Run_X, uint32_t n) {
  const uint32_t Samples_UL = SlotSamples(Run_X.Std_UL, RateHz(Run_X.Rate_UL), n);
  if (!Run_X.Varying_B)
    return Samples_UL;
  static const uint32_t HALVES[] = {2, 0, 2, 1, 2, 2};
  return Samples_UL * HALVES[n % 6] / 2;
}
uint32_t SampleBytes(uint32_t Format_UL) { return Format_UL == ZEP_ST2110_30_FORMAT_L16 ? 2 : 3; }

// The bytes of the audio of slot n: the samples one after the other, the
// channels of a sample together, each sample's bytes most significant first.
std::vector<uint8_t> PlayedAudio(const IP_RUN &Run_X, uint32_t r, uint32_t n) {
  const uint32_t Bytes_UL = SampleBytes(Run_X.Format_UL);
  uint64_t First_ULL = 0;
  for (uint32_t k = 0; k < n; ++k)
    First_ULL += PlayedSamples(Run_X, k);
  const uint32_t Samples_UL = PlayedSamples(Run_X, n);
  std::vector<uint8_t> Audio;
  Audio.reserve(size_t(Samples_UL) * Run_X.Channels_UL * Bytes_UL);
  for (uint32_t s = 0; s < Samples_UL; ++s)
    for (uint32_t c = 0; c < Run_X.Channels_UL; ++c) {
      const uint32_t Sample_UL = PlayedSample(r, First_ULL + s, c);
      for (uint32_t b = 0; b < Bytes_UL; ++b)
        Audio.push_back(static_cast<uint8_t>(Sample_UL >> (8 * (Bytes_UL - 1 - b))));
    }
  return Audio;
}

// A 10-bit ancillary data word: eight bits of data, bit 8 their even
// parity, bit 9 its complement.
uint16_t AncWord(uint32_t Value_UL) {
  const uint8_t Byte_UB = static_cast<uint8_t>(Value_UL);
  const uint16_t Parity_UW = static_cast<uint16_t>(__builtin_parity(Byte_UB));
  return static_cast<uint16_t>(Byte_UB | Parity_UW << 8 | (Parity_UW ^ 1) << 9);
}

// A packet a slot carries: where it lies and what it holds.
struct ANC_PLACE {
  int32_t Line_i;
  ZEP_SAMPLETYPE Sample_E;
  uint32_t Hanc_UL;
};
struct ANC_PACKET {
  ANC_PLACE Place_X;
  uint8_t Did_UB, Sdid_UB;
  std::vector<uint16_t> Words;
};

// The packets of slot n at the places of a run: a DID and SDID of each
// place, a count and words of each slot.
std::vector<ANC_PACKET> PlayedPackets(const std::vector<ANC_PLACE> &Places, uint32_t r, uint32_t n) {
  std::vector<ANC_PACKET> Packets;
  for (size_t p = 0; p < Places.size(); ++p) {
    ANC_PACKET P_X{Places[p], static_cast<uint8_t>(0x41 + p), static_cast<uint8_t>(0x05 + 2 * p + r), {}};
    const uint32_t Count_UL = 3 + (n * 5 + p * 7) % 20;
    for (uint32_t i = 0; i < Count_UL; ++i)
      P_X.Words.push_back(AncWord(PlayedWord(r, n, uint32_t(p * 256 + i)) >> 7));
    Packets.push_back(P_X);
  }
  return Packets;
}

// The places a run of a standard plays packets at: VANC and HANC of both
// sample types, on lines of both fields of an interlaced standard; one
// stream in standard definition (its Y sample types stand for C).
std::vector<ANC_PLACE> AncPlaces(uint32_t Std_UL) {
  switch (Std_UL) {
  case ZEP_ST2110_20_VIDEOSTD_720x576i50:
    return {{10, ZEP_SAMPLE_C, 0}, {11, ZEP_SAMPLE_C, 1}, {323, ZEP_SAMPLE_C, 0}};
  case ZEP_ST2110_20_VIDEOSTD_720x480i59:
    return {{13, ZEP_SAMPLE_C, 0}, {14, ZEP_SAMPLE_C, 1}, {276, ZEP_SAMPLE_C, 0}};
  case ZEP_ST2110_20_VIDEOSTD_1920x1080i50:
  case ZEP_ST2110_20_VIDEOSTD_1920x1080i59:
    return {{9, ZEP_SAMPLE_Y, 0}, {10, ZEP_SAMPLE_Y, 0}, {10, ZEP_SAMPLE_C, 0}, {12, ZEP_SAMPLE_Y, 1},
            {571, ZEP_SAMPLE_Y, 0}, {572, ZEP_SAMPLE_C, 1}};
  default:
    return {{9, ZEP_SAMPLE_Y, 0}, {10, ZEP_SAMPLE_Y, 0}, {10, ZEP_SAMPLE_C, 0}, {13, ZEP_SAMPLE_Y, 1},
            {20, ZEP_SAMPLE_C, 0}};
  }
}

// The places slot n of a run plays packets at: all of the standard's, or,
// in a run whose ANC varies, none, one, two, all, all, two, one, none in
// turn, two slots each.
std::vector<ANC_PLACE> SlotPlaces(const IP_RUN &Run_X, uint32_t n) {
  std::vector<ANC_PLACE> Places = AncPlaces(Run_X.Std_UL);
  if (Run_X.Varying_B) {
    const size_t All = Places.size(), COUNTS[] = {0, 1, 2, All, All, 2, 1, 0};
    Places.resize(COUNTS[n / 2 % 8]);
  }
  return Places;
}

// The bytes of a picture: 4:2:2, two samples a pixel, a byte each, or
// three 10-bit samples to a 32-bit word (6 pixels in 16 bytes).
uint32_t VideoBytes(const IP_RUN &Run_X) {
  uint32_t Width_UL = 720, Height_UL = 576;
  switch (Run_X.Std_UL) {
  case ZEP_ST2110_20_VIDEOSTD_720x480i59:
    Height_UL = 480;
    break;
  case ZEP_ST2110_20_VIDEOSTD_720x487i59:
    Height_UL = 487;
    break;
  case ZEP_ST2110_20_VIDEOSTD_1280x720p50:
  case ZEP_ST2110_20_VIDEOSTD_1280x720p59:
  case ZEP_ST2110_20_VIDEOSTD_1280x720p60:
    Width_UL = 1280, Height_UL = 720;
    break;
  case ZEP_ST2110_20_VIDEOSTD_720x576i50:
    break;
  default:
    Width_UL = 1920, Height_UL = 1080;
    break;
  }
  return Run_X.Packing_UL == ZEP_BUFPACK_VIDEO_YUV422_10 ? (Width_UL * Height_UL + 5) / 6 * 16 : Width_UL * Height_UL * 2;
}

bool VideoMode(uint32_t Mode_UL) {
  return Mode_UL == ZEP_ST2110_STPROC_DISJOINED_VIDEO || Mode_UL == ZEP_ST2110_STPROC_JOINED;
}
bool AudioMode(uint32_t Mode_UL) {
  return Mode_UL == ZEP_ST2110_STPROC_DISJOINED_AUDIO || Mode_UL == ZEP_ST2110_STPROC_JOINED;
}
bool AncMode(uint32_t Mode_UL) {
  return Mode_UL == ZEP_ST2110_STPROC_DISJOINED_ANC || Mode_UL == ZEP_ST2110_STPROC_JOINED;
}

// A word the board's processor decoded from a record (SimQuarlMb.h).
uint32_t Decoded(uint32_t Offset_UL, uint32_t Word_UL) {
  uint32_t Value_UL = 0;
  EXPECT_TRUE(SimControl_NS::PeekRegister(NODE, 1, Offset_UL + 4 * Word_UL, &Value_UL));
  return Value_UL;
}

// The frames a receive channel processed.
uint64_t ReceiverFrames(uint32_t Rx_UL) {
  for (const SimControl_NS::CSimQueueState &Q_X : SimControl_NS::QueueStates(NODE))
    if (Q_X.Direction_UL == 0 && Q_X.Channel_UL == Rx_UL)
      return Q_X.Frames_ULL;
  return 0;
}

// What a receiver should see of an essence of a run: video, audio, ANC.
struct EXPECTED {
  bool Video_B = true, Audio_B = true, Anc_B = true;
};

class Ip2110ConformanceTest : public CConformanceTest {
protected:
  void SetUp() override;

  // Opens a stream of the board in a mode and gives it the run's settings;
  // false with the refusal kept when a call refuses.
  bool OpenStream(REFUSAL &Refusal_X, ZEP_STREAMTYPE Type_E, const IP_RUN &Run_X, void **pStream);
  // Plays the run's slots on Tx (run index r): the board holds them and
  // plays one a frame once the clock moves.
  void PlaySlots(void *Tx, const IP_RUN &Run_X, uint32_t r);
  // Fills locked transmit slot n of run r; a slot whose playlist is refused
  // is unlocked here (and nulled).
  void FillSlot(void *&Slot, const IP_RUN &Run_X, uint32_t r, uint32_t n);
  // Checks what locked receive slot n of run r holds of each essence.
  void CheckSlot(void *Slot, const IP_RUN &Run_X, uint32_t r, uint32_t n, const EXPECTED &Expect_X);
  // Checks what Rx captured of each essence of the slots of run r (what
  // Expect_X says arrives), slot by slot; true when all of it did.
  bool CompareSlots(void *Rx, const IP_RUN &Run_X, uint32_t r, const EXPECTED &Expect_X);
  // A whole run on receiver 0 and transmitter 0.
  IP_OUTCOME Play(const IP_RUN &Run_X, uint32_t r);
  // The RTP time stamps of a received slot, each on its essence's clock.
  void CheckTimestamps(void *Slot, const IP_RUN &Run_X, const std::string &What);
  // Writes a refused ANC playlist of the kind into a transmit slot, unlocks
  // it and checks the unlock's code and reason.
  void PlayRefusedPlaylist(void *Slot, SLOT_ANC Kind_E, const std::string &What, bool Sd_B = false);

  void PlayVideo();
  void PlayAudio();
  void PlayAnc();
  void PlayRouting();
  void PlayRefusals();
};

void Ip2110ConformanceTest::SetUp() {
  ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
  const VARIANT &V = GetParam();
  mpNamespace_X = std::make_unique<SimControl_NS::CSimNamespace>(
      std::string("Conformance2110.") + V.pName_c + "." + std::to_string(getpid()), V.pBoards_c);
  ASSERT_TRUE(mpNamespace_X->IsValid()) << mpNamespace_X->Error();
  mNode = mTxNode = NODE;
  // A driver index of this process's own keeps the named board objects of
  // parallel runs apart.
  ASSERT_TRUE(SimControl_NS::PokeProperty(mNode, SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                          static_cast<uint32_t>(getpid()) % 100000 * 16));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  mTxBoard = mBoard;
  mTx_UL = 0;
}

bool Ip2110ConformanceTest::OpenStream(REFUSAL &Refusal_X, ZEP_STREAMTYPE Type_E, const IP_RUN &Run_X,
                                       void **pStream) {
  int32_t Lock_i = -1;
  const std::string Side = Type_E == ZEP_ST_TX0 || Type_E == ZEP_ST_TX1 ? " TX" : " RX";
  if (Refusal_X.Record("open" + Side, ZEP_OpenStreamHandle(mBoard, Type_E, Run_X.Mode_UL, &Lock_i, pStream, nullptr)))
    return false;
  const bool Rx_B = Side == " RX";
  const std::pair<const char *, std::pair<uint32_t, uint32_t>> Settings[] = {
      {"depth", {ZEP_CORE_SP_BUFFERQUEUE_DEPTH, Rx_B ? Run_X.Slots_UL + 1 : 2}},
      {"packing", {ZEP_CORE_SP_BUFFER_PACKING, Run_X.Packing_UL}},
      {"standard", {ZEP_ST2110_20_SP_VIDEO_STANDARD, Run_X.Std_UL}},
      {"depth of the samples", {ZEP_ST2110_20_SP_DEPTH, Run_X.Depth_UL}},
      {"audio format", {ZEP_ST2110_30_SP_FORMAT, Run_X.Format_UL}},
      {"sampling rate", {ZEP_ST2110_30_SP_SAMPLING_RATE, Run_X.Rate_UL}},
      {"channels", {ZEP_ST2110_30_SP_NB_CHANNELS, Run_X.Channels_UL}},
      {"packet time", {ZEP_ST2110_30_SP_PACKET_TIME, Run_X.PacketTime_UL}},
  };
  for (const auto &S : Settings)
    if (Refusal_X.Record(S.first + Side, ZEP_SetStreamProperty(*pStream, S.second.first, S.second.second)))
      return false;
  return true;
}

void Ip2110ConformanceTest::CheckTimestamps(void *Slot, const IP_RUN &Run_X, const std::string &What) {
  int64_t Ticks_LL = 0;
  uint32_t Frequency_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotHardwareTimestamp(Slot, &Ticks_LL, &Frequency_UL)) << ErrorText();
  ASSERT_EQ(BOARD_HZ, Frequency_UL);
  const uint64_t Ticks_ULL = static_cast<uint64_t>(Ticks_LL);
  auto At = [&](uint64_t ClockHz_ULL) {
    return static_cast<uint32_t>(Ticks_ULL / BOARD_HZ * ClockHz_ULL + Ticks_ULL % BOARD_HZ * ClockHz_ULL / BOARD_HZ);
  };
  uint32_t Video_UL = 0, Audio_UL = 0, Anc_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotRTPTimeStamp(Slot, &Video_UL)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotRTPAudioTimeStamp(Slot, &Audio_UL)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotRTPAncTimeStamp(Slot, &Anc_UL)) << ErrorText();
  EXPECT_EQ(At(90000), Video_UL) << What << ": the video time stamp on the 90 kHz clock";
  EXPECT_EQ(At(90000), Anc_UL) << What << ": the ancillary time stamp on the 90 kHz clock";
  if (AudioMode(Run_X.Mode_UL)) {
    EXPECT_EQ(At(RateHz(Run_X.Rate_UL)), Audio_UL) << What << ": the audio time stamp on the sampling clock";
  }
}

void Ip2110ConformanceTest::PlaySlots(void *Tx, const IP_RUN &Run_X, uint32_t r) {
  for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
    const std::string What = Run_X.Name + ": transmit slot " + std::to_string(n);
    void *Slot = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << What << ": " << ErrorText();
    if (Slot == nullptr)
      return;
    TimeSlot(Tx, Slot);
    FillSlot(Slot, Run_X, r, n);
    if (Slot != nullptr) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << What << ": " << ErrorText();
    }
  }
}

void Ip2110ConformanceTest::FillSlot(void *&Slot, const IP_RUN &Run_X, uint32_t r, uint32_t n) {
  const std::string What = Run_X.Name + ": transmit slot " + std::to_string(n);
  if (VideoMode(Run_X.Mode_UL)) {
    uint8_t *pVideo_UB = nullptr;
    uint32_t Size_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_ST2110_BT_VIDEO, &pVideo_UB, &Size_UL)) << What;
    EXPECT_EQ(VideoBytes(Run_X), Size_UL) << What;
    for (uint32_t i = 0; pVideo_UB && i < Size_UL / 4; ++i) {
      const uint32_t Word_UL = PlayedWord(r, n, i);
      std::memcpy(pVideo_UB + 4 * i, &Word_UL, 4);
    }
  }
  if (AudioMode(Run_X.Mode_UL)) {
    const std::vector<uint8_t> Audio = PlayedAudio(Run_X, r, n);
    uint8_t *pAudio_UB = nullptr;
    uint32_t Size_UL = static_cast<uint32_t>(Audio.size());
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_ST2110_BT_AUDIO, &pAudio_UB, &Size_UL))
        << What << ": " << ErrorText();
    EXPECT_EQ(Audio.size(), Size_UL) << What;
    if (pAudio_UB && !Audio.empty())
      std::memcpy(pAudio_UB, Audio.data(), std::min<size_t>(Size_UL, Audio.size()));
  }
  if (AncMode(Run_X.Mode_UL) && Refused(Run_X, n)) {
    PlayRefusedPlaylist(Slot, Run_X.Anc[n], What,
                        Run_X.Std_UL == ZEP_ST2110_20_VIDEOSTD_720x576i50 ||
                            Run_X.Std_UL == ZEP_ST2110_20_VIDEOSTD_720x480i59 ||
                            Run_X.Std_UL == ZEP_ST2110_20_VIDEOSTD_720x487i59);
    Slot = nullptr;
    return;
  }
  if (AncMode(Run_X.Mode_UL))
    for (const ANC_PACKET &P_X : PlayedPackets(SlotPlaces(Run_X, n), r, n)) {
      ZEP_ANCPACKET *pPacket_X = nullptr;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncAllocatePacket(Slot, static_cast<uint8_t>(P_X.Words.size()), &pPacket_X))
          << What << ": " << ErrorText();
      if (pPacket_X == nullptr)
        break;
      pPacket_X->DID_UB = P_X.Did_UB;
      pPacket_X->SDID_UB = P_X.Sdid_UB;
      pPacket_X->InHANC_B = P_X.Place_X.Hanc_UL;
      std::memcpy(pPacket_X->pUserData_UW, P_X.Words.data(), 2 * P_X.Words.size());
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncInsertPacket(Slot, P_X.Place_X.Line_i, P_X.Place_X.Sample_E, -1, pPacket_X))
          << What << ": line " << P_X.Place_X.Line_i << ": " << ErrorText();
    }
}

void Ip2110ConformanceTest::PlayRefusedPlaylist(void *Slot, SLOT_ANC Kind_E, const std::string &What, bool Sd_B) {
  uint8_t *pBuffer_UB = nullptr;
  uint32_t Size_UL = 0;
  // SD has the C playlist alone.
  ASSERT_EQ(ZEPERR_NOERROR,
            ZEP_GetSlotBuffer(Slot, Sd_B ? ZEP_ST2110_BT_ANC_C : ZEP_ST2110_BT_ANC_Y, &pBuffer_UB, &Size_UL))
      << What;
  // A VANC packet on line 10, where every run's Y packets lie; its trailer
  // {playlist type, 0} at its size (4 the C playlist's type, 5 the Y one's).
  std::vector<uint8_t> Bytes = PlatformTest_NS::OnePacketPlaylist(10, AncWord(0x5A));
  const uint32_t Own_UL = Sd_B ? 4 : 5, Other_UL = Sd_B ? 5 : 4;
  const uint32_t Trailer_UL[2] = {Kind_E == BAD_TRAILER ? Other_UL : Own_UL, 0};
  Bytes.insert(Bytes.end(), reinterpret_cast<const uint8_t *>(Trailer_UL),
               reinterpret_cast<const uint8_t *>(Trailer_UL) + sizeof(Trailer_UL));
  if (Kind_E == OVERSIZED) {
    const uint32_t Past_UL = Size_UL + 4096;
    std::memcpy(Bytes.data(), &Past_UL, 4);
  }
  ASSERT_LE(Bytes.size(), Size_UL) << What;
  std::memcpy(pBuffer_UB, Bytes.data(), Bytes.size());
  const uint32_t Unlock_UL = ZEP_UnlockSlotHandle(Slot);
  const std::string Text = ErrorText();
  std::printf("%s: unlocked %u: %s\n", What.c_str(), Unlock_UL, Text.c_str());
  EXPECT_EQ(ZEPERR_BADANC, Unlock_UL) << What << ": " << Text;
  EXPECT_NE(std::string::npos,
            Text.find(Kind_E == BAD_TRAILER
                          ? "Bad ANC playlist trailer (0000000" + std::to_string(Other_UL) + "h 00000000h)"
                          : "outside its buffer"))
      << What << ": " << Text;
  EXPECT_NE(std::string::npos, Text.find("Slot sent without its ancillary data (00000020h)")) << What << ": " << Text;
  // In the board's hands: unlocked again it is refused.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_UnlockSlotHandle(Slot)) << What;
}

bool Ip2110ConformanceTest::CompareSlots(void *Rx, const IP_RUN &Run_X, uint32_t r, const EXPECTED &Expect_X) {
  const int Failed_i = FailedParts();
  for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
    const std::string What = Run_X.Name + ": receive slot " + std::to_string(n);
    void *Slot = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << What << ": " << ErrorText();
    if (Slot == nullptr)
      return false;
    TimeSlot(Rx, Slot);
    CheckSlot(Slot, Run_X, r, n, Expect_X);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << What << ": " << ErrorText();
  }
  return FailedParts() == Failed_i;
}

// The slot period of an ST 2110 video standard: the frame period of its
// name's rate (an interlaced one names its field rate; 23, 29, 47 and 59 are
// the 1/1.001 rates).
SLOT_RATE St2110SlotRate(uint32_t Std_UL) {
  static const uint8_t RATES[NB_ZEP_ST2110_20_VIDEO_STANDARD] = {
      59, 50, 50, 59, 60, 50, 59, 60, 23, 24, 25, 29, 30, 50, 59, 60, 23, 24, 25, 29, 30, 47, 48,
      50, 59, 60, 25, 29, 30, 50, 59, 60, 25, 29, 30, 50, 59, 60, 59, 23, 24, 23, 24, 47, 48};
  SLOT_RATE Rate_X;
  if (Std_UL >= NB_ZEP_ST2110_20_VIDEO_STANDARD)
    return Rate_X;
  const bool Interlaced_B = Std_UL <= ZEP_ST2110_20_VIDEOSTD_720x576i50 ||
                            (Std_UL >= ZEP_ST2110_20_VIDEOSTD_1920x1080i50 &&
                             Std_UL <= ZEP_ST2110_20_VIDEOSTD_1920x1080i60) ||
                            Std_UL == ZEP_ST2110_20_VIDEOSTD_720x487i59;
  const uint32_t Named_UL = RATES[Std_UL];
  const bool Slowed_B = Named_UL % 6 != 0 && Named_UL % 2 != 0 && Named_UL != 25;
  const uint64_t Rate_ULL = Slowed_B ? Named_UL + 1 : Named_UL;
  Rate_X.Num_ULL = Slowed_B ? 1001000000ull : 1000000000ull;
  Rate_X.Den_ULL = Interlaced_B ? Rate_ULL / 2 : Rate_ULL;
  Rate_X.ParityAsked_B = false;
  return Rate_X;
}

void Ip2110ConformanceTest::CheckSlot(void *Slot, const IP_RUN &Run_X, uint32_t r, uint32_t n,
                                      const EXPECTED &Expect_X) {
  const std::string What = Run_X.Name + ": receive slot " + std::to_string(n);
  const std::vector<ANC_PLACE> Places = AncPlaces(Run_X.Std_UL);
  if (VideoMode(Run_X.Mode_UL)) {
    uint8_t *pVideo_UB = nullptr;
    uint32_t Size_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_ST2110_BT_VIDEO, &pVideo_UB, &Size_UL)) << What;
    EXPECT_EQ(VideoBytes(Run_X), Size_UL) << What;
    uint32_t Mismatch_UL = 0xFFFFFFFF;
    for (uint32_t i = 0; pVideo_UB && i < std::min(Size_UL, VideoBytes(Run_X)) / 4 && Mismatch_UL == 0xFFFFFFFF;
         ++i) {
      uint32_t Word_UL = 0;
      std::memcpy(&Word_UL, pVideo_UB + 4 * i, 4);
      if (Word_UL != PlayedWord(r, n, i))
        Mismatch_UL = 4 * i;
    }
    EXPECT_EQ(Expect_X.Video_B ? 0xFFFFFFFFu : 0u, Mismatch_UL)
        << What << (Expect_X.Video_B ? ": the picture differs from the played one from byte "
                                     : ": the played picture arrived where none should");
  }
  if (AudioMode(Run_X.Mode_UL)) {
    const std::vector<uint8_t> Audio = Expect_X.Audio_B ? PlayedAudio(Run_X, r, n) : std::vector<uint8_t>();
    uint8_t *pAudio_UB = nullptr;
    uint32_t Size_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_ST2110_BT_AUDIO, &pAudio_UB, &Size_UL)) << What;
    EXPECT_EQ(Audio.size(), Size_UL) << What << ": audio bytes";
    if (pAudio_UB && Size_UL == Audio.size() && !Audio.empty()) {
      EXPECT_EQ(0, std::memcmp(pAudio_UB, Audio.data(), Audio.size())) << What << ": the audio differs";
    }
  }
  if (AncMode(Run_X.Mode_UL)) {
    const std::vector<ANC_PACKET> Played = PlayedPackets(SlotPlaces(Run_X, n), r, n);
    // Packets are read at each place played, in the order played.
    for (size_t p = 0; p < Places.size(); ++p) {
      const ANC_PLACE &Place_X = Places[p];
      bool Seen_B = false;
      for (size_t q = 0; q < p; ++q)
        Seen_B = Seen_B || (Places[q].Line_i == Place_X.Line_i && Places[q].Sample_E == Place_X.Sample_E);
      if (Seen_B)
        continue;
      std::vector<const ANC_PACKET *> Here;
      for (const ANC_PACKET &P_X : Played)
        if (Expect_X.Anc_B && !Refused(Run_X, n) && P_X.Place_X.Line_i == Place_X.Line_i &&
            P_X.Place_X.Sample_E == Place_X.Sample_E)
          Here.push_back(&P_X);
      // HANC packets come first.
      std::stable_sort(Here.begin(), Here.end(),
                       [](const ANC_PACKET *a, const ANC_PACKET *b) { return a->Place_X.Hanc_UL > b->Place_X.Hanc_UL; });
      const std::string Where = What + ": line " + std::to_string(Place_X.Line_i) + " sample " +
                                std::to_string(Place_X.Sample_E);
      int32_t Count_i = -1;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, Place_X.Line_i, Place_X.Sample_E, &Count_i))
          << Where << ": " << ErrorText();
      EXPECT_EQ(int32_t(Here.size()), Count_i) << Where << ": packets";
      for (size_t k = 0; k < Here.size() && int32_t(k) < Count_i; ++k) {
        ZEP_ANCPACKET *pGot_X = nullptr;
        EXPECT_EQ(ZEPERR_NOERROR,
                  ZEP_SlotAncGetPacket(Slot, Place_X.Line_i, Place_X.Sample_E, int32_t(k), &pGot_X))
            << Where << ": " << ErrorText();
        if (pGot_X == nullptr)
          continue;
        const ANC_PACKET &P_X = *Here[k];
        EXPECT_EQ(P_X.Did_UB, pGot_X->DID_UB) << Where << ", packet " << k;
        EXPECT_EQ(P_X.Sdid_UB, pGot_X->SDID_UB) << Where << ", packet " << k;
        EXPECT_EQ(P_X.Place_X.Hanc_UL, pGot_X->InHANC_B) << Where << ", packet " << k;
        EXPECT_EQ(P_X.Words, std::vector<uint16_t>(pGot_X->pUserData_UW,
                                                   pGot_X->pUserData_UW + pGot_X->DataCount_UB))
            << Where << ", packet " << k << ": the user data words";
      }
    }
  }
  CheckTimestamps(Slot, Run_X, What);
}

IP_OUTCOME Ip2110ConformanceTest::Play(const IP_RUN &Run_X, uint32_t r) {
  IP_OUTCOME Out_X;
  CStreamPair Pair_X; // stopped and closed when the run ends
  if (!OpenStream(Out_X, ZEP_ST_RX0, Run_X, &Pair_X.Rx) || !OpenStream(Out_X, ZEP_ST_TX0, Run_X, &Pair_X.Tx))
    return Out_X;
  if (Out_X.Record("start RX", ZEP_StartStream(Pair_X.Rx)))
    return Out_X;
  ZEP_SetStreamProperty(Pair_X.Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1);
  if (Out_X.Record("start TX", ZEP_StartStream(Pair_X.Tx)))
    return Out_X;
  Out_X.Call.clear();
  PlaySlots(Pair_X.Tx, Run_X, r);
  SimControl_NS::AdvanceClockNs((Run_X.Slots_UL + 1) * LONGEST_FRAME_NS);
  Out_X.Carried_B = CompareSlots(Pair_X.Rx, Run_X, r, EXPECTED{});
  CheckRate(Run_X.Name, Pair_X.Rx, Pair_X.Tx, St2110SlotRate(Run_X.Std_UL));
  // What the board's processor read of the audio both ends describe.
  using namespace SimQuarlMb_NS;
  if (AudioMode(Run_X.Mode_UL)) {
    const uint32_t Tx_UL = TxEssenceStore(0, ESSENCE_AUDIO), Rx_UL = RxEssenceStore(0, ESSENCE_AUDIO);
    const uint32_t Format_UL = Run_X.Format_UL == ZEP_ST2110_30_FORMAT_L16 ? 0 : 1;
    EXPECT_EQ((std::vector<uint32_t>{RECORD_APPLIED, 1, Run_X.Channels_UL, Format_UL, RateHz(Run_X.Rate_UL),
                                     Run_X.PacketTime_UL == ZEP_ST2110_30_PACKETTIME_1MS ? 1000u : 125u,
                                     RECORD_APPLIED, 1, Run_X.Channels_UL, Format_UL}),
              (std::vector<uint32_t>{Decoded(Tx_UL, ESSENCE_STATE), Decoded(Tx_UL, ESSENCE_ENABLE),
                                     Decoded(Tx_UL, ESSENCE_FIRST), Decoded(Tx_UL, ESSENCE_SECOND),
                                     Decoded(Tx_UL, ESSENCE_THIRD), Decoded(Tx_UL, ESSENCE_FOURTH),
                                     Decoded(Rx_UL, 0), Decoded(Rx_UL, 1), Decoded(Rx_UL, 2), Decoded(Rx_UL, 3)}))
        << Run_X.Name << ": the audio descriptions";
  }
  // The TR offset the transmitter's video description carries.
  uint32_t TrOffset_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Pair_X.Tx, ZEP_ST2110_20_SP_TR_OFFSET, &TrOffset_UL)) << ErrorText();
  EXPECT_EQ(TrOffset_UL, Decoded(TxEssenceStore(0, ESSENCE_VIDEO), ESSENCE_FIRST)) << Run_X.Name << ": TR offset";
  return Out_X;
}

// Video: every packing the board announces, at the small standards, with
// the sample depth of the packing and the other one; a packing it does not
// announce is never carried.
void Ip2110ConformanceTest::PlayVideo() {
  uint32_t r = 0;
  const uint32_t Standards[] = {ZEP_ST2110_20_VIDEOSTD_720x576i50, ZEP_ST2110_20_VIDEOSTD_720x480i59,
                                ZEP_ST2110_20_VIDEOSTD_720x487i59, ZEP_ST2110_20_VIDEOSTD_1280x720p50,
                                ZEP_ST2110_20_VIDEOSTD_1280x720p59};
  for (uint32_t Packing_UL = 0; Packing_UL < NB_ZEP_BUFPACKINGS; ++Packing_UL) {
    if (!PackingAnnounced(Packing_UL)) {
      // Not announced: refused, never carried (once, at 720p50).
      IP_RUN Run_X;
      Run_X.Name = "packing " + std::to_string(Packing_UL) + " (not announced)";
      Run_X.Mode_UL = ZEP_ST2110_STPROC_DISJOINED_VIDEO;
      Run_X.Packing_UL = Packing_UL;
      const IP_OUTCOME Out_X = Play(Run_X, r++);
      EXPECT_FALSE(Out_X.Carried_B) << Run_X.Name;
      EXPECT_NE(ZEPERR_NOERROR, Out_X.Code_UL) << Run_X.Name;
      std::printf("%s: %s\n", Run_X.Name.c_str(), Describe(Out_X, "").c_str());
      continue;
    }
    for (uint32_t Std_UL : Standards)
      for (uint32_t Depth_UL : {uint32_t(ZEP_ST2110_20_DEPTH_8BIT), uint32_t(ZEP_ST2110_20_DEPTH_10BIT)}) {
        // The other depth once, at 720p50.
        const bool Own_B = (Depth_UL == ZEP_ST2110_20_DEPTH_10BIT) == (Packing_UL == ZEP_BUFPACK_VIDEO_YUV422_10);
        if (!Own_B && Std_UL != ZEP_ST2110_20_VIDEOSTD_1280x720p50)
          continue;
        IP_RUN Run_X;
        Run_X.Name = "packing " + std::to_string(Packing_UL) + ", standard " + std::to_string(Std_UL) + ", depth " +
                     std::to_string(Depth_UL);
        Run_X.Mode_UL = ZEP_ST2110_STPROC_DISJOINED_VIDEO;
        Run_X.Packing_UL = Packing_UL;
        Run_X.Std_UL = Std_UL;
        Run_X.Depth_UL = Depth_UL;
        const IP_OUTCOME Out_X = Play(Run_X, r++);
        EXPECT_TRUE(Out_X.Carried_B) << Run_X.Name << ": " << Describe(Out_X, "");
        std::printf("%s: %s\n", Run_X.Name.c_str(), Describe(Out_X, "three frames byte for byte").c_str());
      }
  }
  // Joined: the picture with its audio and ancillary data, 1080i50 whole
  // frames.
  IP_RUN Run_X;
  Run_X.Name = "joined 1080i50";
  Run_X.Std_UL = ZEP_ST2110_20_VIDEOSTD_1920x1080i50;
  const IP_OUTCOME Out_X = Play(Run_X, r++);
  EXPECT_TRUE(Out_X.Carried_B) << Run_X.Name << ": " << Describe(Out_X, "");
  std::printf("%s: %s\n", Run_X.Name.c_str(), Describe(Out_X, "three frames, their audio and packets").c_str());
  // Field mode: the board does not announce it.
  uint32_t Capable_UL = 1;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(mBoard, ZEP_CORE_BOARD_CAP_FIELD_MODE, &Capable_UL));
  std::printf("field mode: %s\n", Capable_UL ? "announced" : "not announced");
}

// Audio: each sampling rate, sample format, packet time and a range of
// channel counts, at 50 Hz and at 59.94 Hz (five slots: the whole cadence),
// joined and disjoined.
void Ip2110ConformanceTest::PlayAudio() {
  struct AUDIO_RUN {
    uint32_t Mode_UL, Std_UL, Rate_UL, Format_UL, Channels_UL, PacketTime_UL;
  };
  constexpr uint32_t P50 = ZEP_ST2110_20_VIDEOSTD_1280x720p50, P59 = ZEP_ST2110_20_VIDEOSTD_1280x720p59;
  constexpr uint32_t K48 = ZEP_ST2110_30_SAMPLINGRATE_48KHZ, K96 = ZEP_ST2110_30_SAMPLINGRATE_96KHZ;
  constexpr uint32_t L16 = ZEP_ST2110_30_FORMAT_L16, L24 = ZEP_ST2110_30_FORMAT_L24;
  constexpr uint32_t MS1 = ZEP_ST2110_30_PACKETTIME_1MS, US125 = ZEP_ST2110_30_PACKETTIME_125US;
  constexpr uint32_t JOINED = ZEP_ST2110_STPROC_JOINED, AUDIO = ZEP_ST2110_STPROC_DISJOINED_AUDIO;
  const AUDIO_RUN Runs[] = {
      {JOINED, P50, K48, L24, 2, MS1},    {JOINED, P59, K48, L24, 2, MS1},   {JOINED, P59, K96, L24, 2, MS1},
      {JOINED, P50, K96, L16, 8, US125},  {AUDIO, P59, K48, L16, 1, US125},  {AUDIO, P50, K48, L24, 16, MS1},
      {AUDIO, P59, K96, L24, 16, US125},  {JOINED, ZEP_ST2110_20_VIDEOSTD_720x480i59, K48, L16, 4, MS1},
  };
  uint32_t r = 0;
  for (const AUDIO_RUN &A_X : Runs) {
    IP_RUN Run_X;
    Run_X.Mode_UL = A_X.Mode_UL;
    Run_X.Std_UL = A_X.Std_UL;
    Run_X.Rate_UL = A_X.Rate_UL;
    Run_X.Format_UL = A_X.Format_UL;
    Run_X.Channels_UL = A_X.Channels_UL;
    Run_X.PacketTime_UL = A_X.PacketTime_UL;
    Run_X.Slots_UL = FrameRate(A_X.Std_UL).Den_ULL == 1001 ? 5 : 3;
    Run_X.Name = std::string(A_X.Mode_UL == JOINED ? "joined" : "audio only") + ", standard " +
                 std::to_string(A_X.Std_UL) + ", " + (A_X.Rate_UL == K96 ? "96" : "48") + " kHz, L" +
                 (A_X.Format_UL == L16 ? "16" : "24") + ", " + std::to_string(A_X.Channels_UL) + " channels, " +
                 (A_X.PacketTime_UL == MS1 ? "1 ms" : "125 us");
    std::string Counts;
    for (uint32_t n = 0; n < Run_X.Slots_UL; ++n)
      Counts += (n ? ", " : "") + std::to_string(SlotSamples(Run_X.Std_UL, RateHz(Run_X.Rate_UL), n));
    const IP_OUTCOME Out_X = Play(Run_X, r++);
    EXPECT_TRUE(Out_X.Carried_B) << Run_X.Name << ": " << Describe(Out_X, "");
    std::printf("%s: %s\n", Run_X.Name.c_str(), Describe(Out_X, "samples " + Counts + " in a row").c_str());
  }
}

// Ancillary data: packets of both sample types, HANC and VANC, on lines of
// both fields, four slots in a row; SD carries one stream.
void Ip2110ConformanceTest::PlayAnc() {
  struct ANC_RUN {
    uint32_t Mode_UL, Std_UL;
  };
  const ANC_RUN Runs[] = {
      {ZEP_ST2110_STPROC_JOINED, ZEP_ST2110_20_VIDEOSTD_1920x1080i50},
      {ZEP_ST2110_STPROC_DISJOINED_ANC, ZEP_ST2110_20_VIDEOSTD_1920x1080i59},
      {ZEP_ST2110_STPROC_DISJOINED_ANC, ZEP_ST2110_20_VIDEOSTD_1280x720p50},
      {ZEP_ST2110_STPROC_JOINED, ZEP_ST2110_20_VIDEOSTD_1280x720p59},
      {ZEP_ST2110_STPROC_DISJOINED_ANC, ZEP_ST2110_20_VIDEOSTD_720x576i50},
      {ZEP_ST2110_STPROC_JOINED, ZEP_ST2110_20_VIDEOSTD_720x480i59},
  };
  uint32_t r = 0;
  for (const ANC_RUN &A_X : Runs) {
    IP_RUN Run_X;
    Run_X.Mode_UL = A_X.Mode_UL;
    Run_X.Std_UL = A_X.Std_UL;
    Run_X.Slots_UL = 4;
    Run_X.Name = std::string(A_X.Mode_UL == ZEP_ST2110_STPROC_JOINED ? "joined" : "ANC only") + ", standard " +
                 std::to_string(A_X.Std_UL);
    const IP_OUTCOME Out_X = Play(Run_X, r++);
    EXPECT_TRUE(Out_X.Carried_B) << Run_X.Name << ": " << Describe(Out_X, "");
    std::printf("%s: %s\n", Run_X.Name.c_str(),
                Describe(Out_X, std::to_string(AncPlaces(A_X.Std_UL).size()) + " packets a slot, four slots").c_str());
  }
  // ANC playlists an application writes itself and the check refuses: each
  // unlock answers the check's code and reason, its slot arrives with its
  // picture and audio and no packet, and the slot after it whole.
  IP_RUN Run_X;
  Run_X.Name = "joined, standard " + std::to_string(Run_X.Std_UL) + ", refused playlists";
  Run_X.Slots_UL = 4;
  Run_X.Anc = {PACKETS, BAD_TRAILER, OVERSIZED, PACKETS};
  const IP_OUTCOME Out_X = Play(Run_X, r++);
  EXPECT_TRUE(Out_X.Carried_B) << Run_X.Name << ": " << Describe(Out_X, "");
  std::printf("%s: %s\n", Run_X.Name.c_str(), Describe(Out_X, "slots 1 and 2 without packets").c_str());
}

// A setting of a run, on a stream (0 receiver 0, 1 transmitter 0, 2
// receiver 1, 3 transmitter 1) or on the board (4).
struct SETTING {
  uint32_t Where_UL, Property_UL, Value_UL;
};
constexpr uint32_t ON_BOARD = 4;

// Routing and filtering: each essence to its own destination port, what a
// receiver's filter of each essence turns away, and two transmitters whose
// flows two receivers take apart.
void Ip2110ConformanceTest::PlayRouting() {
  ASSERT_EQ(ZEPERR_NOERROR,
            ZEP_SetEthernetPortProperty(mBoard, ZEP_IP_BRD_ETHERNETPORT_ETH_0, ZEP_IP_BRD_EP_IP_ADDR, 0x0A000001))
      << ErrorText();
  struct ROUTING_RUN {
    std::string Name;
    std::vector<SETTING> Settings;
    EXPECTED Expect0_X; // what receiver 0 takes of transmitter 0 (one pair)
    bool Crossed_B;     // two pairs: receiver 0 takes transmitter 1, receiver 1 transmitter 0
  };
  // Each transmitter's flows go to an address of its own; each receiver's
  // filters take the other transmitter's.
  const std::vector<SETTING> Crossed = {
      {1, ZEP_IP_BRD_SP_IP_DST, 0xEF000010}, {1, ZEP_IP_BRD_SP_UDP_PORT_DST, 5004},
      {1, ZEP_IP_BRD_SP_AUDIO_UDP_PORT_DST, 5104}, {1, ZEP_IP_BRD_SP_ANC_UDP_PORT_DST, 5204},
      {3, ZEP_IP_BRD_SP_IP_DST, 0xEF000011}, {3, ZEP_IP_BRD_SP_UDP_PORT_DST, 5006},
      {3, ZEP_IP_BRD_SP_AUDIO_UDP_PORT_DST, 5106}, {3, ZEP_IP_BRD_SP_ANC_UDP_PORT_DST, 5206},
      {0, ZEP_IP_BRD_SP_IP_DST, 0xEF000011}, {0, ZEP_IP_BRD_SP_AUDIO_IP_DST, 0xEF000011},
      {0, ZEP_IP_BRD_SP_ANC_IP_DST, 0xEF000011}, {ON_BOARD, ZEP_IP_BRD_BP_RX0_UDP_PORT, 5006},
      {ON_BOARD, ZEP_IP_BRD_BP_RX0_AUDIO_UDP_PORT, 5106}, {ON_BOARD, ZEP_IP_BRD_BP_RX0_ANC_UDP_PORT, 5206},
      {2, ZEP_IP_BRD_SP_IP_DST, 0xEF000010}, {2, ZEP_IP_BRD_SP_AUDIO_IP_DST, 0xEF000010},
      {2, ZEP_IP_BRD_SP_ANC_IP_DST, 0xEF000010}, {ON_BOARD, ZEP_IP_BRD_BP_RX1_UDP_PORT, 5004},
      {ON_BOARD, ZEP_IP_BRD_BP_RX1_AUDIO_UDP_PORT, 5104}, {ON_BOARD, ZEP_IP_BRD_BP_RX1_ANC_UDP_PORT, 5204},
  };
  // The ports on the board stay from run to run: each run of one pair
  // gives them first.
  const std::vector<SETTING> OwnPorts = {
      {1, ZEP_IP_BRD_SP_AUDIO_UDP_PORT_DST, 5010}, {1, ZEP_IP_BRD_SP_ANC_UDP_PORT_DST, 5012},
      {ON_BOARD, ZEP_IP_BRD_BP_RX0_AUDIO_UDP_PORT, 5010}, {ON_BOARD, ZEP_IP_BRD_BP_RX0_ANC_UDP_PORT, 5012}};
  auto With = [&](const std::vector<SETTING> &More) {
    std::vector<SETTING> Settings = OwnPorts;
    Settings.insert(Settings.end(), More.begin(), More.end());
    return Settings;
  };
  const ROUTING_RUN Runs[] = {
      {"audio and ANC to ports of their own", OwnPorts, {true, true, true}, false},
      {"audio to another port than the receiver's", With({{ON_BOARD, ZEP_IP_BRD_BP_RX0_AUDIO_UDP_PORT, 5011}}),
       {true, false, true}, false},
      {"ANC to another port than the receiver's", With({{ON_BOARD, ZEP_IP_BRD_BP_RX0_ANC_UDP_PORT, 5013}}),
       {true, true, false}, false},
      {"audio of another payload type", With({{0, ZEP_IP_BRD_SP_AUDIO_RTP_PAYLOAD_TYPE, 110}}), {true, false, true},
       false},
      {"ANC of another payload type", With({{0, ZEP_IP_BRD_SP_ANC_RTP_PAYLOAD_TYPE, 111}}), {true, true, false}, false},
      {"audio filter switched off (mask 0)", With({{0, ZEP_IP_BRD_SP_FILTERING_MASK_AUDIO, 0}}), {true, false, true},
       false},
      {"ANC to another address than the receiver's", With({{0, ZEP_IP_BRD_SP_ANC_IP_DST, 0xEF000099}}),
       {true, true, false}, false},
      {"payload types and SSRCs of the run's own",
       With({{1, ZEP_IP_BRD_SP_VIDEO_RTP_PAYLOAD_TYPE, 100},
             {0, ZEP_IP_BRD_SP_VIDEO_RTP_PAYLOAD_TYPE, 100},
             {1, ZEP_IP_BRD_SP_AUDIO_RTP_PAYLOAD_TYPE, 101},
             {0, ZEP_IP_BRD_SP_AUDIO_RTP_PAYLOAD_TYPE, 101},
             {1, ZEP_IP_BRD_SP_ANC_RTP_PAYLOAD_TYPE, 102},
             {0, ZEP_IP_BRD_SP_ANC_RTP_PAYLOAD_TYPE, 102},
             {1, ZEP_IP_BRD_SP_AUDIO_SSRC, 0xA0D10},
             {1, ZEP_IP_BRD_SP_ANC_SSRC, 0xA0C10},
             {1, ZEP_IP_BRD_SP_SSRC, 0xF1DE0}}),
       {true, true, true}, false},
      {"two transmitters, each taken by the other's receiver", Crossed, {}, true},
  };
  uint32_t r = 0;
  for (const ROUTING_RUN &R_X : Runs) {
    const int Failed_i = FailedParts();
    IP_RUN Run_X;
    Run_X.Name = R_X.Name;
    IP_OUTCOME Out_X;
    CStreamPair Pair0_X, Pair1_X;
    void *Streams[4] = {};
    if (!OpenStream(Out_X, ZEP_ST_RX0, Run_X, &Pair0_X.Rx) || !OpenStream(Out_X, ZEP_ST_TX0, Run_X, &Pair0_X.Tx) ||
        (R_X.Crossed_B &&
         (!OpenStream(Out_X, ZEP_ST_RX1, Run_X, &Pair1_X.Rx) || !OpenStream(Out_X, ZEP_ST_TX1, Run_X, &Pair1_X.Tx)))) {
      ADD_FAILURE() << Run_X.Name << ": " << Describe(Out_X, "");
      continue;
    }
    Streams[0] = Pair0_X.Rx, Streams[1] = Pair0_X.Tx, Streams[2] = Pair1_X.Rx, Streams[3] = Pair1_X.Tx;
    for (const SETTING &S_X : R_X.Settings) {
      const uint32_t Error_UL = S_X.Where_UL == ON_BOARD
                                    ? ZEP_SetBoardProperty(mBoard, S_X.Property_UL, S_X.Value_UL)
                                    : ZEP_SetStreamProperty(Streams[S_X.Where_UL], S_X.Property_UL, S_X.Value_UL);
      EXPECT_EQ(ZEPERR_NOERROR, Error_UL) << Run_X.Name << ": property " << std::hex << S_X.Property_UL << std::dec
                                          << ": " << ErrorText();
    }
    const uint32_t Pairs_UL = R_X.Crossed_B ? 2 : 1;
    for (uint32_t p = 0; p < Pairs_UL; ++p)
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Streams[2 * p])) << Run_X.Name << ": " << ErrorText();
    for (uint32_t p = 0; p < Pairs_UL; ++p) {
      ZEP_SetStreamProperty(Streams[2 * p + 1], ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1);
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Streams[2 * p + 1])) << Run_X.Name << ": " << ErrorText();
    }
    // Each transmitter plays its own content.
    for (uint32_t p = 0; p < Pairs_UL; ++p)
      PlaySlots(Streams[2 * p + 1], Run_X, r + p);
    SimControl_NS::AdvanceClockNs((Run_X.Slots_UL + 1) * LONGEST_FRAME_NS);
    if (R_X.Crossed_B) {
      EXPECT_TRUE(CompareSlots(Streams[0], Run_X, r + 1, EXPECTED{})) << Run_X.Name << ": receiver 0";
      EXPECT_TRUE(CompareSlots(Streams[2], Run_X, r, EXPECTED{})) << Run_X.Name << ": receiver 1";
      CheckRate(Run_X.Name + ": receiver 0", Streams[0], Streams[3], St2110SlotRate(Run_X.Std_UL));
      CheckRate(Run_X.Name + ": receiver 1", Streams[2], Streams[1], St2110SlotRate(Run_X.Std_UL));
    } else {
      EXPECT_TRUE(CompareSlots(Streams[0], Run_X, r, R_X.Expect0_X)) << Run_X.Name;
      CheckRate(Run_X.Name, Streams[0], Streams[1], St2110SlotRate(Run_X.Std_UL));
    }
    // The board's processor read each essence's destination, payload type
    // and SSRC from the records as the settings give them.
    using namespace SimQuarlMb_NS;
    for (uint32_t p = 0; p < Pairs_UL; ++p) {
      void *Tx = Streams[2 * p + 1];
      struct ESSENCE {
        uint32_t Essence_UL, Port_UL, PayloadType_UL, Ssrc_UL;
      } const Essences[] = {
          {ESSENCE_VIDEO, ZEP_IP_BRD_SP_UDP_PORT_DST, ZEP_IP_BRD_SP_VIDEO_RTP_PAYLOAD_TYPE, ZEP_IP_BRD_SP_SSRC},
          {ESSENCE_AUDIO, ZEP_IP_BRD_SP_AUDIO_UDP_PORT_DST, ZEP_IP_BRD_SP_AUDIO_RTP_PAYLOAD_TYPE,
           ZEP_IP_BRD_SP_AUDIO_SSRC},
          {ESSENCE_ANC, ZEP_IP_BRD_SP_ANC_UDP_PORT_DST, ZEP_IP_BRD_SP_ANC_RTP_PAYLOAD_TYPE, ZEP_IP_BRD_SP_ANC_SSRC},
      };
      for (const ESSENCE &E_X : Essences) {
        uint32_t Port_UL = 0, PayloadType_UL = 0, Ssrc_UL = 0, IpDst_UL = 0;
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, E_X.Port_UL, &Port_UL));
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, E_X.PayloadType_UL, &PayloadType_UL));
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, E_X.Ssrc_UL, &Ssrc_UL));
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_IP_BRD_SP_IP_DST, &IpDst_UL));
        const uint32_t Header_UL = TxHeaderStore(p, 0, E_X.Essence_UL), Essence_UL = TxEssenceStore(p, E_X.Essence_UL);
        EXPECT_EQ((std::vector<uint32_t>{RECORD_APPLIED, 1, IpDst_UL, Port_UL, RECORD_APPLIED, 1, PayloadType_UL, Ssrc_UL}),
                  (std::vector<uint32_t>{Decoded(Header_UL, HEADER_STATE), Decoded(Header_UL, HEADER_ENABLE),
                                         Decoded(Header_UL, HEADER_IP_DST), Decoded(Header_UL, HEADER_UDP_DST),
                                         Decoded(Essence_UL, ESSENCE_STATE), Decoded(Essence_UL, ESSENCE_ENABLE),
                                         Decoded(Essence_UL, ESSENCE_PAYLOAD_TYPE), Decoded(Essence_UL, ESSENCE_SSRC)}))
            << Run_X.Name << ": transmitter " << p << ", essence " << E_X.Essence_UL;
      }
    }
    std::printf("%s: %s\n", Run_X.Name.c_str(),
                FailedParts() != Failed_i ? "not as the filters say"
                : R_X.Crossed_B          ? "each receiver took the other transmitter's three essences"
                                         : (std::string("video ") + (R_X.Expect0_X.Video_B ? "taken" : "turned away") +
                                            ", audio " + (R_X.Expect0_X.Audio_B ? "taken" : "turned away") + ", ANC " +
                                            (R_X.Expect0_X.Anc_B ? "taken" : "turned away"))
                                               .c_str());
    r += 2;
  }
  // A video filter that matches no flow: the receiver is held and captures
  // nothing at all.
  CStreamPair Pair_X;
  IP_RUN Run_X;
  Run_X.Name = "video of another payload type";
  IP_OUTCOME Out_X;
  ASSERT_TRUE(OpenStream(Out_X, ZEP_ST_RX0, Run_X, &Pair_X.Rx) && OpenStream(Out_X, ZEP_ST_TX0, Run_X, &Pair_X.Tx))
      << Describe(Out_X, "");
  // Only the payload type differs from the transmitter's flow.
  uint32_t VideoPort_UL = 0, VideoDst_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Pair_X.Tx, ZEP_IP_BRD_SP_UDP_PORT_DST, &VideoPort_UL));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Pair_X.Tx, ZEP_IP_BRD_SP_IP_DST, &VideoDst_UL));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_IP_BRD_BP_RX0_UDP_PORT, VideoPort_UL)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Pair_X.Rx, ZEP_IP_BRD_SP_IP_DST, VideoDst_UL)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Pair_X.Rx, ZEP_IP_BRD_SP_VIDEO_RTP_PAYLOAD_TYPE, 120));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Pair_X.Rx)) << ErrorText();
  ZEP_SetStreamProperty(Pair_X.Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Pair_X.Tx)) << ErrorText();
  const uint64_t Frames_ULL = ReceiverFrames(0);
  PlaySlots(Pair_X.Tx, Run_X, r);
  SimControl_NS::AdvanceClockNs((Run_X.Slots_UL + 1) * LONGEST_FRAME_NS);
  EXPECT_EQ(Frames_ULL, ReceiverFrames(0)) << Run_X.Name << ": the held receiver captured";
  std::printf("%s: %s\n", Run_X.Name.c_str(),
              Frames_ULL == ReceiverFrames(0) ? "nothing captured" : "captured what its filter turns away");
}

// The refusals of the calls, each with its code and reason.
void Ip2110ConformanceTest::PlayRefusals() {
  IP_RUN Run_X;
  Run_X.Name = "refusals";
  CStreamPair Pair_X, Video_X;
  IP_OUTCOME Out_X;
  ASSERT_TRUE(OpenStream(Out_X, ZEP_ST_RX0, Run_X, &Pair_X.Rx) && OpenStream(Out_X, ZEP_ST_TX0, Run_X, &Pair_X.Tx))
      << Describe(Out_X, "");
  IP_RUN VideoRun_X = Run_X;
  VideoRun_X.Mode_UL = ZEP_ST2110_STPROC_DISJOINED_VIDEO;
  ASSERT_TRUE(OpenStream(Out_X, ZEP_ST_TX1, VideoRun_X, &Video_X.Tx)) << Describe(Out_X, "");
  void *Rx = Pair_X.Rx, *Tx = Pair_X.Tx, *VideoTx = Video_X.Tx;
  uint32_t Value_UL = 0;
  void *Slot = nullptr, *VideoSlot = nullptr;
  ZEP_ANCPACKET *pPacket_X = nullptr;
  // L24 stereo at 720p50: 960 samples of 6 bytes a frame, and the board's
  // 4,000 bytes of depth.
  const uint32_t AudioMax_UL = 6 * 960 + 4000;
  struct REFUSED {
    const char *pName_c;
    std::function<uint32_t()> Call;
    uint32_t Code_UL;
    const char *pText_c; // a part of the reason; null: the library gives none
  };
  const REFUSED Cases[] = {
      {"a TR offset beyond the frame", [&] { return ZEP_SetStreamProperty(Tx, ZEP_ST2110_20_SP_TR_OFFSET, 1592); },
       ZEPERR_BADARG, "Invalid value (00000638h)"},
      {"a sample depth of 12 bits", [&] { return ZEP_SetStreamProperty(Tx, ZEP_ST2110_20_SP_DEPTH, 2); }, ZEPERR_BADARG,
       "Invalid value (00000002h)"},
      {"4:4:4 sampling", [&] { return ZEP_SetStreamProperty(Tx, ZEP_ST2110_20_SP_SAMPLING, 1); }, ZEPERR_BADARG,
       "Invalid value (00000001h)"},
      {"a standard beyond the table", [&] { return ZEP_SetStreamProperty(Tx, ZEP_ST2110_20_SP_VIDEO_STANDARD, 45); },
       ZEPERR_BADARG, "Invalid value (0000002dh)"},
      {"a third audio format", [&] { return ZEP_SetStreamProperty(Tx, ZEP_ST2110_30_SP_FORMAT, 2); }, ZEPERR_BADARG,
       "Invalid value (00000002h)"},
      {"a third sampling rate", [&] { return ZEP_SetStreamProperty(Tx, ZEP_ST2110_30_SP_SAMPLING_RATE, 2); },
       ZEPERR_BADARG, "Invalid value (00000002h)"},
      {"a third packet time", [&] { return ZEP_SetStreamProperty(Tx, ZEP_ST2110_30_SP_PACKET_TIME, 2); },
       ZEPERR_BADARG, "Invalid value (00000002h)"},
      {"a payload type above 254",
       [&] { return ZEP_SetStreamProperty(Tx, ZEP_IP_BRD_SP_AUDIO_RTP_PAYLOAD_TYPE, 255); }, ZEPERR_BADARG,
       "Invalid value (000000ffh)"},
      {"an audio filter address on a transmitter",
       [&] { return ZEP_SetStreamProperty(Tx, ZEP_IP_BRD_SP_AUDIO_IP_DST, 0xEF000001); }, ZEPERR_RXPROPERTY, nullptr},
      {"an audio destination port on a receiver",
       [&] { return ZEP_SetStreamProperty(Rx, ZEP_IP_BRD_SP_AUDIO_UDP_PORT_DST, 5000); }, ZEPERR_TXPROPERTY, nullptr},
      {"the detected standard of a transmitter",
       [&] { return ZEP_ST2110_20_AutoDetect(Tx, ZEP_ST2110_20_SP_VIDEO_STANDARD, &Value_UL); }, ZEPERR_RXPROPERTY,
       nullptr},
      {"the detected TR offset", [&] { return ZEP_ST2110_20_AutoDetect(Rx, ZEP_ST2110_20_SP_TR_OFFSET, &Value_UL); },
       ZEPERR_NOTIMPLEMENTED, nullptr},
      {"the detected standard before anything arrives",
       [&] { return ZEP_ST2110_20_AutoDetect(Rx, ZEP_ST2110_20_SP_VIDEO_STANDARD, &Value_UL); },
       ZEPERR_BADINPUTSIGNAL, nullptr},
      {"a time stamp of a board handle", [&] { return ZEP_GetSlotRTPAudioTimeStamp(mBoard, &Value_UL); },
       ZEPERR_INVALIDHANDLE, "Invalid board handle"},
      {"a 2160p59.94 transmitter",
       [&] {
         const uint32_t Error_UL =
             ZEP_SetStreamProperty(VideoTx, ZEP_ST2110_20_SP_VIDEO_STANDARD, ZEP_ST2110_20_VIDEOSTD_3840x2160p59);
         return Error_UL != ZEPERR_NOERROR ? Error_UL : ZEP_StartStream(VideoTx);
       },
       ZEPERR_BADCONFIG, ""},
      {"a transmitter left in test output",
       [&] {
         ZEP_SetStreamProperty(VideoTx, ZEP_ST2110_20_SP_VIDEO_STANDARD, ZEP_ST2110_20_VIDEOSTD_1280x720p50);
         const uint32_t Error_UL = ZEP_SetStreamProperty(VideoTx, ZEP_CORE_SP_TX_OUTPUT, ZEP_OUTPUT_TEST);
         return Error_UL != ZEPERR_NOERROR ? Error_UL : ZEP_StartStream(VideoTx);
       },
       ZEPERR_BADARG, "Start transmission channel fails"},
      {"a standard while the transmitter runs",
       [&] {
         ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1);
         const uint32_t Error_UL = ZEP_StartStream(Tx);
         return Error_UL != ZEPERR_NOERROR
                    ? Error_UL
                    : ZEP_SetStreamProperty(Tx, ZEP_ST2110_20_SP_VIDEO_STANDARD, ZEP_ST2110_20_VIDEOSTD_1280x720p59);
       },
       ZEPERR_OFFLINEPROPERTY, "Off-line parameter!"},
      {"more audio than a slot holds",
       [&] {
         const uint32_t Error_UL = ZEP_LockSlotHandle(Tx, &Slot);
         uint8_t *pAudio_UB = nullptr;
         uint32_t Size_UL = AudioMax_UL + 1;
         return Error_UL != ZEPERR_NOERROR ? Error_UL : ZEP_GetSlotBuffer(Slot, ZEP_ST2110_BT_AUDIO, &pAudio_UB, &Size_UL);
       },
       ZEPERR_BADARG, "Invalid buffer size"},
      {"a packet of a second link's stream",
       [&] {
         const uint32_t Error_UL = ZEP_SlotAncAllocatePacket(Slot, 2, &pPacket_X);
         return Error_UL != ZEPERR_NOERROR ? Error_UL : ZEP_SlotAncInsertPacket(Slot, 10, ZEP_SAMPLE_Y_2, -1, pPacket_X);
       },
       ZEPERR_BADARG, "This ANC sample type is not available on a single-link stream"},
      {"a packet on line 0", [&] { return ZEP_SlotAncInsertPacket(Slot, 0, ZEP_SAMPLE_Y, -1, pPacket_X); },
       ZEPERR_BADARG, nullptr},
      {"a packet of a video-only stream",
       [&] {
         ZEP_UnlockSlotHandle(Slot);
         ZEP_SetStreamProperty(VideoTx, ZEP_CORE_SP_TX_OUTPUT, ZEP_OUTPUT_STREAM);
         ZEP_SetStreamProperty(VideoTx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1);
         uint32_t Error_UL = ZEP_StartStream(VideoTx);
         if (Error_UL == ZEPERR_NOERROR)
           Error_UL = ZEP_LockSlotHandle(VideoTx, &VideoSlot);
         int32_t Count_i = 0;
         return Error_UL != ZEPERR_NOERROR ? Error_UL : ZEP_SlotAncGetNbPackets(VideoSlot, 10, ZEP_SAMPLE_Y, &Count_i);
       },
       ZEPERR_INVALIDSTREAM, nullptr},
      {"the audio buffer of a video-only stream",
       [&] {
         uint8_t *pAudio_UB = nullptr;
         uint32_t Size_UL = 0;
         return ZEP_GetSlotBuffer(VideoSlot, ZEP_ST2110_BT_AUDIO, &pAudio_UB, &Size_UL);
       },
       ZEPERR_BADARG, nullptr}, // the board gives no reason
      {"a fifth buffer type",
       [&] {
         uint8_t *pBuffer_UB = nullptr;
         uint32_t Size_UL = 0;
         return ZEP_GetSlotBuffer(VideoSlot, 4u, &pBuffer_UB, &Size_UL);
       },
       ZEPERR_BADARG, "Invalid buffer type (00000004h)"},
  };
  for (const REFUSED &C_X : Cases) {
    const uint32_t Code_UL = C_X.Call();
    const std::string Text = ErrorText();
    EXPECT_EQ(C_X.Code_UL, Code_UL) << C_X.pName_c << ": " << Text;
    if (C_X.pText_c != nullptr) {
      EXPECT_NE(std::string::npos, Text.find(C_X.pText_c)) << C_X.pName_c << ": " << Text;
      EXPECT_FALSE(Text.empty()) << C_X.pName_c << ": no reason";
    }
    std::printf("%s: refused %u: %s\n", C_X.pName_c, Code_UL, Text.c_str());
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(VideoSlot)) << ErrorText();
}

TEST_P(Ip2110ConformanceTest, Essences) {
  const std::string Group = GetParam().pName_c;
  if (Group == "Video")
    PlayVideo();
  else if (Group == "Audio")
    PlayAudio();
  else if (Group == "Anc")
    PlayAnc();
  else if (Group == "Routing")
    PlayRouting();
  else
    PlayRefusals();
}

INSTANTIATE_TEST_SUITE_P(QuarlMb, Ip2110ConformanceTest, ::testing::ValuesIn(GROUPS),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return std::string(Info.param.pName_c); });

// The long run: joined 720x480i at 29.97 frames a second, slot after slot,
// each slot's picture, its audio (two channels at 48 kHz: 8,008 samples in
// five frames, 1602 or 1601 a frame; now and then none or half of them,
// then the whole count again) and its ancillary packets at
// none, one, two, all of the standard's places and back; one slot in the
// middle has a playlist of the application's whose trailer names another
// playlist (refused: the slot goes with its picture and audio and no
// packet) and the run goes on. Every receive slot is checked essence by
// essence, its time stamps on their clocks, the slots a 1/1.001 frame apart
// on the board clock.
class Ip2110LongRunTest : public Ip2110ConformanceTest {};

TEST_P(Ip2110LongRunTest, LongRun) {
  constexpr uint32_t SLOTS = 300, REFUSED = 151, RUN = 40;
  IP_RUN Run_X;
  Run_X.Name = "joined 720x480i59 long run";
  Run_X.Std_UL = ZEP_ST2110_20_VIDEOSTD_720x480i59;
  Run_X.Slots_UL = 3; // the receiver's depth
  Run_X.Varying_B = true;
  Run_X.Anc.assign(SLOTS, PACKETS);
  Run_X.Anc[REFUSED] = BAD_TRAILER;
  IP_OUTCOME Out_X;
  CStreamPair Pair_X;
  ASSERT_TRUE(OpenStream(Out_X, ZEP_ST_RX0, Run_X, &Pair_X.Rx) && OpenStream(Out_X, ZEP_ST_TX0, Run_X, &Pair_X.Tx))
      << Describe(Out_X, "");
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Pair_X.Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 3));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Pair_X.Rx)) << ErrorText();
  ZEP_SetStreamProperty(Pair_X.Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Pair_X.Tx)) << ErrorText();
  std::vector<int64_t> Ticks;
  const uint32_t Checked_UL = PlayLongRun(
      Pair_X.Rx, Pair_X.Tx, SLOTS, [&](uint32_t n, void *&Slot) { FillSlot(Slot, Run_X, RUN, n); },
      [&](uint32_t n, void *Slot) {
        CheckSlot(Slot, Run_X, RUN, n, EXPECTED{});
        int64_t Ticks_LL = 0;
        uint32_t Frequency_UL = 0;
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotHardwareTimestamp(Slot, &Ticks_LL, &Frequency_UL)) << ErrorText();
        Ticks.push_back(Ticks_LL);
      });
  EXPECT_EQ(SLOTS, Checked_UL);
  // The frames 900,900 ticks of the 27 MHz board clock apart (1001 / 30
  // ms), exactly, over the run.
  for (size_t n = 1; n < Ticks.size(); ++n)
    if (Ticks[n] - Ticks[0] != int64_t(n) * 900900) {
      ADD_FAILURE() << "receive slot " << n << " at " << Ticks[n] - Ticks[0] << " ticks from the first, not "
                    << n * 900900;
      break;
    }
  std::printf("%s: %u slots\n", Run_X.Name.c_str(), Checked_UL);
}

const VARIANT LONG_RUN[] = {{"LongRun", "quarlmb:loopback=1", 0, 0}};
INSTANTIATE_TEST_SUITE_P(QuarlMb, Ip2110LongRunTest, ::testing::ValuesIn(LONG_RUN),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

} // namespace
