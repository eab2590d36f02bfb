// What a program sends over several links arrives, at its rate, on every
// link: on every SDI variant of the simulator's table, through the public
// calls, on the virtual clock:
// - every multi-link interface the first pair announces (dual link, 3G
//   level B, quad link, 6G, 12G) carries its pictures one slot a frame of
//   the standard (a picture over two HD links: one slot a field of the
//   links, at the picture's own rate), each frame once, the slots' system
//   time and 27 MHz time stamps one frame period apart and the stream's slot
//   count one a slot; a 1080p picture over two links (HD dual link, 3G
//   level B) is detected by the receiver as the picture sent;
// - field mode, where the board announces it, on every multi-link
//   interface that carries an interlaced standard: each field once, a field
//   period apart, the two parities in turn;
// - the payload identifier the library inserts arrives on every link, on
//   the line of the slot's field, with the link's own number.
// One test case a variant: one process each (see tests/conformance/README.md,
// "Multi-link interfaces").

#include "conformance/ConformanceFixture.h"
#include "Repository/Video/SdiInterface.h"
#include "support/SdiInterfaceStandards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Conformance_NS;

// The interfaces of more than one link (or of a 6G or 12G link) the suite
// plays; the 8K ones and the TICO ones are left to the variant sweep.
const uint32_t MULTI_LINK[] = {
    ZEP_INTERFACE_HD_DUAL,
    ZEP_INTERFACE_SD_DUAL,
    ZEP_INTERFACE_3G_A_DUAL,
    ZEP_INTERFACE_3G_B_DL_425_1,
    ZEP_INTERFACE_3G_B_DS_425_1,
    ZEP_INTERFACE_3G_B_DL_425_1_DUAL,
    ZEP_INTERFACE_4XHD_QUADRANT,
    ZEP_INTERFACE_4X3G_A_QUADRANT,
    ZEP_INTERFACE_4X3G_B_DL_QUADRANT,
    ZEP_INTERFACE_2X3G_B_DS_425_3,
    ZEP_INTERFACE_4X3G_A_425_5,
    ZEP_INTERFACE_4X3G_B_DL_425_5,
    ZEP_INTERFACE_2X3G_B_DS_425_3_DUAL,
    ZEP_INTERFACE_4XHD_QUADRANT_DUAL,
    ZEP_INTERFACE_4X3G_A_QUADRANT_DUAL,
    ZEP_INTERFACE_4X3G_A_425_5_DUAL,
    ZEP_INTERFACE_4X3G_B_DL_QUADRANT_DUAL,
    ZEP_INTERFACE_4X3G_B_DL_425_5_DUAL,
    ZEP_INTERFACE_6G_2081_10,
    ZEP_INTERFACE_12G_2082_10,
    ZEP_INTERFACE_6G_2081_10_DUAL,
    ZEP_INTERFACE_12G_2082_10_DUAL,
};

// The picture played in slot n of run r (its seed).
uint32_t PlayedSeed(uint32_t r, uint32_t n) { return (r + 7) * 0x01000193u ^ ((n + 1) * 0x9E3779B9u); }

struct RUN {
  std::string Name;
  uint32_t Interface_UL = ZEP_INTERFACE_HD_292_1;
  std::vector<uint32_t> Standards;
  uint32_t FieldMode_UL = 0;
  uint32_t Slots_UL = 3;
  // Another transmitter of the first board than the variant's, wired to its
  // receiver for the run (-1: the variant's).
  int32_t Tx_i = -1;
};

// How a run ended: carried, or refused by a call with its code and text.
struct OUTCOME : REFUSAL {
  bool Carried_B = false;
  int32_t Standard_i = -1;
  double PeriodUs_d = 0; // between two receive slots
  std::string Report;
};

class MultiLinkConformanceTest : public CConformanceTest {
protected:
  // Plays a run (Play returns its outcome); a four-link interface the
  // variant's transmitter cannot take (it must start on channel 0 or 4) is
  // played again by transmitter 4, wired to the receiver for the run, where
  // the board (a set of one device) has one.
  template <class PLAY> OUTCOME PlayOnSomeTransmitter(RUN &Run_X, PLAY Play) {
    OUTCOME Out_X = Play(Run_X);
    uint32_t Channels_UL = 0;
    ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_NB_TXCHANNELS, &Channels_UL);
    if (Out_X.Call != "interface TX" || std::strchr(GetParam().pBoards_c, ',') != nullptr || mTx_UL == 4 ||
        Channels_UL < 8)
      return Out_X;
    Run_X.Name += ", transmitter 4";
    Run_X.Tx_i = 4;
    if (!SimControl_NS::WireLoopback(mNode, 4, GetParam().Rx_UL)) {
      ADD_FAILURE() << Run_X.Name << ": transmitter 4 cannot be wired to the receiver";
      return Out_X;
    }
    Out_X = Play(Run_X);
    EXPECT_TRUE(SimControl_NS::WireLoopback(mNode, mTx_UL, GetParam().Rx_UL));
    return Out_X;
  }
  // Opens and starts the pair of a run: the receiver holds every slot of
  // the run, the transmitter starts at the first clock divisor it takes;
  // Before runs on the opened transmitter before the starts.
  bool Started(const RUN &Run_X, uint32_t Mode_UL, OUTCOME &Out_X, CStreamPair &Pair_X, uint32_t *pDivisor_UL,
               const std::function<bool(void *)> &Before = {});
  OUTCOME PlayTimed(const RUN &Run_X, uint32_t RunIndex_UL);
  template <class SETUP, class PLAY> void PlayEachInterface(const std::string &Kind, SETUP Setup, PLAY Play);
  void PlayRates();
  void PlayFieldModes();
  void PlayPayloadIds();
  OUTCOME PlayIds(const struct ID_RUN &I, const RUN &Run_X);
};

bool MultiLinkConformanceTest::Started(const RUN &Run_X, uint32_t Mode_UL, OUTCOME &Out_X, CStreamPair &Pair_X,
                                       uint32_t *pDivisor_UL, const std::function<bool(void *)> &Before) {
  void *&Rx = Pair_X.Rx, *&Tx = Pair_X.Tx;
  if (Run_X.Tx_i < 0 ? OpenRefused(Out_X, Pair_X, Mode_UL)
                     : Conformance_NS::OpenRefused(Out_X, Pair_X, mBoard, RX_TYPES[GetParam().Rx_UL], mBoard,
                                                   TX_TYPES[Run_X.Tx_i], Mode_UL))
    return false;
  const uint32_t Packing_UL = CarriesKey(Run_X.Interface_UL) ? ZEP_BUFPACK_VIDEO_YUVK4224_8 : ZEP_BUFPACK_VIDEO_YUV422_8;
  for (void *Stream : {Rx, Tx}) {
    const bool Rx_B = Stream == Rx;
    const std::string Side = Rx_B ? " RX" : " TX";
    if (Out_X.Record("depth" + Side,
                     ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, Rx_B ? Run_X.Slots_UL + 1 : 2)) ||
        Out_X.Record("interface" + Side, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, Run_X.Interface_UL)) ||
        Out_X.Record("packing" + Side, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, Packing_UL)) ||
        (Run_X.FieldMode_UL &&
         Out_X.Record("field mode" + Side, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_FIELD_MODE, 1))))
      return false;
  }
  Out_X.Standard_i = TakeStandard(Rx, Tx, Run_X.Standards);
  if (Out_X.Standard_i < 0) {
    Out_X.Record("standard", ZEPERR_BADARG);
    Out_X.Text = "no standard of the interface both streams take";
    return false;
  }
  if ((Before && Before(Tx)) || Out_X.Record("start RX", ZEP_StartStream(Rx)))
    return false;
  // The transmitter plays once it holds a frame (both fields in field mode).
  ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, Run_X.FieldMode_UL ? 2 : 1);
  // Refused at both divisors, the run tells both reasons (the first's code).
  std::string Reasons;
  if (Out_X.Record("start TX", StartAtSomeDivisor(Tx, pDivisor_UL, &Reasons))) {
    Out_X.Text = Reasons;
    return false;
  }
  Out_X.Call.clear();
  return true;
}

// Plays the slots of a run in a row and checks, slot after slot, what the
// receiver captures: the picture of each played slot once, in order, a
// frame (a field) period after the one before by the slot's system time and
// its 27 MHz time stamp, the stream's slot count one further, and the
// field parity of the field the slot holds where the slots are fields
// (field mode, or a picture over two HD links; in field mode its sub-frame
// index too).
OUTCOME MultiLinkConformanceTest::PlayTimed(const RUN &Run_X, uint32_t RunIndex_UL) {
  OUTCOME Out_X;
  const int Failed_i = FailedParts();
  CStreamPair Pair_X;
  uint32_t Divisor_UL = ZEP_CLOCKDIV_1;
  if (!Started(Run_X, ZEP_SDI_STPROC_DISJOINED_VIDEO, Out_X, Pair_X, &Divisor_UL))
    return Out_X;
  uint32_t Rate_UL = 0;
  ZEP_GetVideoCharacteristics(static_cast<ZEP_VIDEOSTANDARD>(Out_X.Standard_i), nullptr, nullptr, nullptr, &Rate_UL);
  const double PeriodUs_d =
      1e6 * (Divisor_UL == ZEP_CLOCKDIV_1001 ? 1.001 : 1.0) / (Rate_UL != 0 ? Rate_UL : 1) / (Run_X.FieldMode_UL ? 2 : 1);
  const bool OverTwoLinks_B = OverTwoHdLinks(static_cast<int32_t>(Run_X.Interface_UL));
  // A picture over two HD links is carried as two fields of the links: each
  // of its slots is one of them.
  const bool Fields_B = Run_X.FieldMode_UL != 0 || OverTwoLinks_B;
  for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
    auto [Slot, pPlayed_UB, Size_UL] = LockVideo(Pair_X.Tx, Run_X.Name + ": transmit slot " + std::to_string(n));
    if (Slot == nullptr)
      return Out_X;
    WritePictureWords(pPlayed_UB, Size_UL / 4, PlayedSeed(RunIndex_UL, n));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  SimControl_NS::AdvanceClockNs((Run_X.Slots_UL + 2) * LONGEST_FRAME_NS);
  int64_t FirstUs_LL = 0, FirstTicks_LL = 0, LastUs_LL = 0;
  uint32_t FirstCount_UL = 0;
  int32_t FirstParity_i = -1;
  for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
    const std::string Where = Run_X.Name + ": receive slot " + std::to_string(n);
    auto [Slot, pCaptured_UB, Size_UL] = LockVideo(Pair_X.Rx, Where);
    if (Slot == nullptr)
      return Out_X;
    const uint32_t Stray_UL = FirstStrayWord(pCaptured_UB, Size_UL / 4, PlayedSeed(RunIndex_UL, n));
    EXPECT_EQ(0xFFFFFFFFu, Stray_UL) << Where << " is not the picture played in slot " << n << " from word "
                                     << Stray_UL << (n > 0 && FirstStrayWord(pCaptured_UB, Size_UL / 4,
                                                                             PlayedSeed(RunIndex_UL, n - 1)) == 0xFFFFFFFF
                                                         ? " (the slot before again)"
                                                         : "");
    int64_t Us_LL = 0, Ticks_LL = 0;
    uint32_t Frequency_UL = 0, Count_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSystemTime(Slot, &Us_LL)) << Where << ": " << ErrorText();
    const bool Stamped_B = ZEP_GetSlotHardwareTimestamp(Slot, &Ticks_LL, &Frequency_UL) == ZEPERR_NOERROR &&
                           Frequency_UL == 27000000;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Pair_X.Rx, ZEP_CORE_SP_SLOTS_COUNT, &Count_UL)) << ErrorText();
    if (n == 0) {
      FirstUs_LL = Us_LL;
      FirstTicks_LL = Ticks_LL;
      FirstCount_UL = Count_UL;
    } else {
      // The n-th slot within a microsecond of n periods (the 1/1.001 rates
      // exact over their cycle).
      EXPECT_NEAR(n * PeriodUs_d, double(Us_LL - FirstUs_LL), 1.0) << Where << ": system time";
      if (Stamped_B) {
        EXPECT_NEAR(n * PeriodUs_d * 27, double(Ticks_LL - FirstTicks_LL), 27.0) << Where << ": 27 MHz time stamp";
      }
      EXPECT_EQ(FirstCount_UL + n, Count_UL) << Where << ": slot count";
    }
    LastUs_LL = Us_LL;
    if (Fields_B) {
      int32_t Parity_i = -1;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotParity(Slot, &Parity_i)) << Where << ": " << ErrorText();
      if (n == 0)
        FirstParity_i = Parity_i;
      else
        EXPECT_EQ((FirstParity_i + int32_t(n)) % 2, Parity_i) << Where << ": field parity";
    }
    // In field mode the slot is the sub-frame of its field, of two.
    uint32_t Subframe_UL = 0, Subframes_UL = 0;
    if (Run_X.FieldMode_UL &&
        ZEP_GetSlotSubframeIndex(Slot, &Subframe_UL, &Subframes_UL) == ZEPERR_NOERROR) {
      EXPECT_EQ(2u, Subframes_UL) << Where;
      EXPECT_EQ(uint32_t(FirstParity_i + int32_t(n)) % 2, Subframe_UL) << Where << ": sub-frame index";
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  // A 1080p picture over two links is detected as what the program sends:
  // its own standard, interface and clock divisor, not the links' 1080i.
  if (!Run_X.FieldMode_UL &&
      (Run_X.Interface_UL == ZEP_INTERFACE_HD_DUAL || Run_X.Interface_UL == ZEP_INTERFACE_3G_B_DL_425_1)) {
    const uint32_t pProperty_UL[3] = {ZEP_SDI_SP_VIDEO_STANDARD, ZEP_SDI_SP_INTERFACE, ZEP_SDI_SP_CLOCK_SYSTEM};
    const uint32_t pSent_UL[3] = {uint32_t(Out_X.Standard_i), Run_X.Interface_UL, Divisor_UL};
    for (uint32_t k = 0; k < 3; ++k) {
      uint32_t Value_UL = 0xFFFFFFFF;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Pair_X.Rx, pProperty_UL[k], 1, &Value_UL)) << ErrorText();
      EXPECT_EQ(pSent_UL[k], Value_UL) << Run_X.Name << ": detected property " << std::hex << pProperty_UL[k];
    }
  }
  Out_X.PeriodUs_d = Run_X.Slots_UL > 1 ? double(LastUs_LL - FirstUs_LL) / (Run_X.Slots_UL - 1) : 0;
  Out_X.Carried_B = FailedParts() == Failed_i;
  return Out_X;
}

std::string Describe(const OUTCOME &Out_X) {
  if (Out_X.Call.empty()) {
    char Text[160];
    std::snprintf(Text, sizeof(Text), "%s at standard %d", Out_X.Carried_B ? "carried" : "FAULT", Out_X.Standard_i);
    if (Out_X.PeriodUs_d > 0)
      std::snprintf(Text + std::strlen(Text), sizeof(Text) - std::strlen(Text), ", slots %.1f us apart",
                    Out_X.PeriodUs_d);
    return Text + Out_X.Report;
  }
  return Out_X.Call + " refused " + std::to_string(Out_X.Code_UL) + ": " + Out_X.Text;
}

void ExpectReasoned(const std::string &Name, const OUTCOME &Out_X) {
  EXPECT_NE("", Out_X.Text) << Name << ": " << Out_X.Call << " refused " << Out_X.Code_UL << " without a reason";
}

// Runs left out for a fault found and not mended yet.
const std::vector<KNOWN_FAULT> KNOWN_FAULTS;

// Plays one run of a kind on each multi-link interface the pair announces
// (a lead variant), or on the first interface that carries it of each link
// layout (the count of links, fill and key apart, 4K apart; the other
// variants of the family): Setup
// gives the run its settings (false: no such run on the interface), Play
// plays it; each outcome is printed and recorded, and a refusal must give
// its reason.
template <class SETUP, class PLAY>
void MultiLinkConformanceTest::PlayEachInterface(const std::string &Kind, SETUP Setup, PLAY Play) {
  const bool Every_B = IsLeadVariant(GetParam());
  std::set<uint32_t> Carried;
  for (uint32_t Interface_UL : MULTI_LINK) {
    const std::vector<uint32_t> &Standards = StandardsOfInterface(Interface_UL);
    const uint32_t Links_UL = GetNbPhysicalLink(ZEP_ST_RX0, Interface_UL) * 4 + (CarriesKey(Interface_UL) ? 2 : 0) +
                              (!Standards.empty() && Standards.front() >= ZEP_VIDEOSTD_3840x2160p_25Hz ? 1 : 0);
    if (!InterfaceAnnounced(Interface_UL) || (!Every_B && Carried.count(Links_UL) != 0))
      continue;
    RUN Run_X;
    Run_X.Name = Kind + ", interface " + std::to_string(Interface_UL);
    Run_X.Interface_UL = Interface_UL;
    if (FindKnownFault(KNOWN_FAULTS, GetParam().pName_c, Run_X.Name) || !Setup(Run_X))
      continue;
    const OUTCOME Out_X = PlayOnSomeTransmitter(Run_X, Play);
    // A field-mode standard the pair does not take: no field mode there.
    if (Run_X.FieldMode_UL && Out_X.Call == "standard")
      continue;
    RecordProperty(Run_X.Name, Describe(Out_X));
    std::printf("%s: %s\n", Run_X.Name.c_str(), Describe(Out_X).c_str());
    if (Out_X.Carried_B)
      Carried.insert(Links_UL);
    if (!Out_X.Call.empty())
      ExpectReasoned(Run_X.Name, Out_X);
    // Field mode where the board does not announce it is refused (9).
    if (Run_X.FieldMode_UL && !BoardCapable(ZEP_CORE_BOARD_CAP_FIELD_MODE)) {
      EXPECT_EQ(uint32_t(ZEPERR_INVALIDPROPERTY), Out_X.Code_UL) << Run_X.Name << ": " << Describe(Out_X);
    }
  }
}

// Every multi-link interface the pair announces, at its first standard:
// its pictures at their rate, each once.
void MultiLinkConformanceTest::PlayRates() {
  uint32_t RunIndex_UL = 0;
  PlayEachInterface(
      "rate",
      [](RUN &Run_X) {
        Run_X.Standards = StandardsOfInterface(Run_X.Interface_UL);
        return true;
      },
      [&](const RUN &Run_X) { return PlayTimed(Run_X, RunIndex_UL++); });
}

// The interlaced (or psf) standard of an interface's bandwidth: PAL on two
// SD links, 1080i on a level-B dual stream, 2160psf where the interface
// carries 2160p at 25 or 30 frames a second; none where it carries the
// high-rate pictures only.
constexpr uint32_t NO_STANDARD = 0xFFFFFFFF;
uint32_t FieldStandard(uint32_t Interface_UL) {
  const std::vector<uint32_t> &Standards = StandardsOfInterface(Interface_UL);
  if (Standards.empty())
    return NO_STANDARD;
  switch (Standards[0]) {
  case ZEP_VIDEOSTD_S259M_PAL: return ZEP_VIDEOSTD_S259M_PAL;
  case ZEP_VIDEOSTD_S296M_720p_50Hz: return ZEP_VIDEOSTD_S274M_1080i_50Hz;
  case ZEP_VIDEOSTD_3840x2160p_25Hz: return ZEP_VIDEOSTD_3840x2160psf_25Hz;
  default: return NO_STANDARD;
  }
}

// Field mode on every multi-link interface that carries an interlaced
// standard, where the board announces it: each field once.
void MultiLinkConformanceTest::PlayFieldModes() {
  uint32_t RunIndex_UL = 100;
  PlayEachInterface(
      "field mode",
      [](RUN &Run_X) {
        Run_X.FieldMode_UL = 1;
        Run_X.Slots_UL = 4;
        Run_X.Standards = {FieldStandard(Run_X.Interface_UL)};
        return Run_X.Standards[0] != NO_STANDARD;
      },
      [&](const RUN &Run_X) { return PlayTimed(Run_X, RunIndex_UL++); });
}

// ---- Payload identifier of every link ----------------------------------------------------

// The payload a packet's four words carry (byte 1 in the top byte), or
// 0xFFFFFFFF when a word's parity bits are not the byte's.
uint32_t PacketPayload(const ZEP_ANCPACKET &Packet_X) {
  uint32_t Payload_UL = 0;
  for (uint32_t b = 0; b < 4 && b < Packet_X.DataCount_UB; ++b) {
    const uint16_t Word_UW = Packet_X.pUserData_UW[b];
    if (Word_UW != ParityWord(Word_UW & 0xFF))
      return 0xFFFFFFFF;
    Payload_UL = Payload_UL << 8 | (Word_UW & 0xFF);
  }
  return Packet_X.DataCount_UB == 4 ? Payload_UL : 0xFFFFFFFF;
}

// The identifier each link's Y stream gets on an interface, at the
// standard played: the scenario's payload with the link's number in it.
// Where the board has secondary ANC playlists every link's Y stream (on a
// level-B link both streams: Y and Y_B) gets one; without them only the
// first link's.
struct ID_LINK {
  ZEP_SAMPLETYPE Sample_E;
  uint32_t Payload_UL;
};
struct ID_RUN {
  uint32_t Interface_UL, Standard_UL;
  std::vector<ID_LINK> Links;
};
const ID_RUN ID_RUNS[] = {
    // 3G level B dual link: link B (the second stream of the 3G link) has
    // bit 0x40.
    {ZEP_INTERFACE_3G_B_DL_425_1, ZEP_VIDEOSTD_S274M_1080p_50Hz,
     {{ZEP_SAMPLE_Y, 0x8A492001}, {ZEP_SAMPLE_Y_B, 0x8A492041}}},
    // HD dual link: link 2 has bit 0x40.
    {ZEP_INTERFACE_HD_DUAL, ZEP_VIDEOSTD_S274M_1080p_50Hz, {{ZEP_SAMPLE_Y, 0x87492001}, {ZEP_SAMPLE_Y_2, 0x87492041}}},
    // 3G level B dual stream: two 1080i pictures, the second with 0x40.
    {ZEP_INTERFACE_3G_B_DS_425_1, ZEP_VIDEOSTD_S274M_1080i_50Hz,
     {{ZEP_SAMPLE_Y, 0x8C052001}, {ZEP_SAMPLE_Y_B, 0x8C052041}}},
    // 2160p50 on four 3G level B dual links, quadrants: 0x40 on odd links.
    {ZEP_INTERFACE_4X3G_B_DL_QUADRANT, ZEP_VIDEOSTD_3840x2160p_50Hz,
     {{ZEP_SAMPLE_Y, 0x8A492001},
      {ZEP_SAMPLE_Y_B, 0x8A492041},
      {ZEP_SAMPLE_Y_2, 0x8A492001},
      {ZEP_SAMPLE_Y_2_B, 0x8A492041},
      {ZEP_SAMPLE_Y_3, 0x8A492001},
      {ZEP_SAMPLE_Y_3_B, 0x8A492041},
      {ZEP_SAMPLE_Y_4, 0x8A492001},
      {ZEP_SAMPLE_Y_4_B, 0x8A492041}}},
    // The same, two-sample interleaved: the link number in bits 5 to 7.
    {ZEP_INTERFACE_4X3G_B_DL_425_5, ZEP_VIDEOSTD_3840x2160p_50Hz,
     {{ZEP_SAMPLE_Y, 0x98C92001},
      {ZEP_SAMPLE_Y_B, 0x98C92021},
      {ZEP_SAMPLE_Y_2, 0x98C92041},
      {ZEP_SAMPLE_Y_2_B, 0x98C92061},
      {ZEP_SAMPLE_Y_3, 0x98C92081},
      {ZEP_SAMPLE_Y_3_B, 0x98C920A1},
      {ZEP_SAMPLE_Y_4, 0x98C920C1},
      {ZEP_SAMPLE_Y_4_B, 0x98C920E1}}},
    // The fill of 1080p50 on two 3G level B dual links with its key: the
    // key's links have no identifier of their own.
    {ZEP_INTERFACE_3G_B_DL_425_1_DUAL, ZEP_VIDEOSTD_S274M_1080p_50Hz,
     {{ZEP_SAMPLE_Y, 0x8A492001}, {ZEP_SAMPLE_Y_B, 0x8A492041}}},
    // Two 3G level A links: the identifier on both streams of each link,
    // the same on both links.
    {ZEP_INTERFACE_3G_A_DUAL, ZEP_VIDEOSTD_S274M_1080p_50Hz,
     {{ZEP_SAMPLE_Y, 0x89C98001}, {ZEP_SAMPLE_C, 0x89C98001}, {ZEP_SAMPLE_Y_2, 0x89C98001}, {ZEP_SAMPLE_C_2, 0x89C98001}}},
    // 2160p25 on four HD links, quadrants: each link's 1080p25, 8-bit on
    // the cable (bit 0 clear) as the packing played.
    {ZEP_INTERFACE_4XHD_QUADRANT, ZEP_VIDEOSTD_3840x2160p_25Hz,
     {{ZEP_SAMPLE_Y, 0x85C52000}, {ZEP_SAMPLE_Y_2, 0x85C52000}, {ZEP_SAMPLE_Y_3, 0x85C52000}, {ZEP_SAMPLE_Y_4, 0x85C52000}}},
    // 2160p50 on four 3G level A links, quadrants: each link's 1080p50 on
    // both streams.
    {ZEP_INTERFACE_4X3G_A_QUADRANT, ZEP_VIDEOSTD_3840x2160p_50Hz,
     {{ZEP_SAMPLE_Y, 0x89C98001},
      {ZEP_SAMPLE_C, 0x89C98001},
      {ZEP_SAMPLE_Y_2, 0x89C98001},
      {ZEP_SAMPLE_C_2, 0x89C98001},
      {ZEP_SAMPLE_Y_3, 0x89C98001},
      {ZEP_SAMPLE_C_3, 0x89C98001},
      {ZEP_SAMPLE_Y_4, 0x89C98001},
      {ZEP_SAMPLE_C_4, 0x89C98001}}},
    // The same, two-sample interleaved: the link number in bits 6 and 7.
    {ZEP_INTERFACE_4X3G_A_425_5, ZEP_VIDEOSTD_3840x2160p_50Hz,
     {{ZEP_SAMPLE_Y, 0x97C98001},
      {ZEP_SAMPLE_C, 0x97C98001},
      {ZEP_SAMPLE_Y_2, 0x97C98041},
      {ZEP_SAMPLE_C_2, 0x97C98041},
      {ZEP_SAMPLE_Y_3, 0x97C98081},
      {ZEP_SAMPLE_C_3, 0x97C98081},
      {ZEP_SAMPLE_Y_4, 0x97C980C1},
      {ZEP_SAMPLE_C_4, 0x97C980C1}}},
    // 2160p25 on two 3G level B dual-stream links: four HD streams, the
    // stream's number in bits 6 and 7.
    {ZEP_INTERFACE_2X3G_B_DS_425_3, ZEP_VIDEOSTD_3840x2160p_25Hz,
     {{ZEP_SAMPLE_Y, 0x96C52001},
      {ZEP_SAMPLE_Y_B, 0x96C52041},
      {ZEP_SAMPLE_Y_2, 0x96C52081},
      {ZEP_SAMPLE_Y_2_B, 0x96C520C1}}},
    // 6G and 12G: one identifier for every stream of the link (12G on both
    // streams).
    {ZEP_INTERFACE_6G_2081_10, ZEP_VIDEOSTD_3840x2160p_25Hz,
     {{ZEP_SAMPLE_Y, 0xC0C58001}, {ZEP_SAMPLE_Y_B, 0xC0C58001}, {ZEP_SAMPLE_Y_2, 0xC0C58001}, {ZEP_SAMPLE_Y_2_B, 0xC0C58001}}},
    {ZEP_INTERFACE_12G_2082_10, ZEP_VIDEOSTD_3840x2160p_50Hz, {{ZEP_SAMPLE_Y, 0xCEC98001}, {ZEP_SAMPLE_C, 0xCEC98001}}},
};

// Variants whose boards have no secondary ANC playlists: the library gives
// the first link's stream its identifier only.
bool FirstLinkOnly(const char *pVariant_c) { return std::strncmp(pVariant_c, "QuarlG", 6) == 0; }

// The payload identifier of every link: each transmit slot starts every
// stream's identifier lines (10, and 572 of the second field or of the
// links' second field) with a HANC packet, so the library inserts the
// identifier before it on the streams the insertion serves; the receiver
// captures, on every link, the identifier of its link on the line of the
// slot's field, and no other identifier anywhere.
void MultiLinkConformanceTest::PlayPayloadIds() {
  const ID_RUN *pId_X = nullptr;
  PlayEachInterface(
      "payload identifier",
      [&](RUN &Run_X) {
        pId_X = nullptr;
        for (const ID_RUN &I : ID_RUNS)
          if (I.Interface_UL == Run_X.Interface_UL)
            pId_X = &I;
        if (pId_X == nullptr)
          return false;
        Run_X.Standards = {pId_X->Standard_UL};
        // A slot of each field of the links.
        Run_X.Slots_UL = 2;
        return true;
      },
      [&](const RUN &Run_X) { return PlayIds(*pId_X, Run_X); });
}

OUTCOME MultiLinkConformanceTest::PlayIds(const ID_RUN &I, const RUN &Run_X) {
  OUTCOME Out_X;
  const int Failed_i = FailedParts();
  CStreamPair Pair_X;
  uint32_t Divisor_UL = ZEP_CLOCKDIV_1;
  if (!Started(Run_X, ZEP_SDI_STPROC_DISJOINED_ANC, Out_X, Pair_X, &Divisor_UL, [&](void *Tx) {
        return Out_X.Record("insertion", ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_INSERT_S352_PACKET, 1));
      }))
    return Out_X;
  Out_X.Standard_i = static_cast<int32_t>(I.Standard_UL);
  const int32_t LINES[2] = {10, 572};
  // The streams and lines of each slot that start with the HANC packet
  // (those of its field, on two links).
  std::vector<std::vector<std::pair<uint32_t, int32_t>>> Marked(Run_X.Slots_UL);
  for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
    void *Slot = nullptr;
    const uint32_t Lock_UL = ZEP_LockSlotHandle(Pair_X.Tx, &Slot);
    EXPECT_EQ(ZEPERR_NOERROR, Lock_UL) << Run_X.Name << ": " << ErrorText();
    if (Lock_UL != ZEPERR_NOERROR)
      return Out_X;
    // Every stream of up to eight links (the 8K ones are not played here).
    for (uint32_t Sample_UL = 0; Sample_UL <= ZEP_SAMPLE_C_8_B; ++Sample_UL)
      for (int32_t Line_i : LINES)
        if (InsertHanc(Slot, Line_i, static_cast<ZEP_SAMPLETYPE>(Sample_UL), n) == ZEPERR_NOERROR)
          Marked[n].push_back({Sample_UL, Line_i});
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  SimControl_NS::AdvanceClockNs((Run_X.Slots_UL + 2) * LONGEST_FRAME_NS);
  int32_t Interlaced_i = 0;
  ZEP_GetVideoCharacteristics(static_cast<ZEP_VIDEOSTANDARD>(I.Standard_UL), nullptr, nullptr, &Interlaced_i, nullptr);
  const bool LinkFields_B = OverTwoHdLinks(static_cast<int32_t>(I.Interface_UL));
  auto OneOfTheRun = [&](uint32_t Payload_UL) {
    return std::any_of(I.Links.begin(), I.Links.end(), [&](const ID_LINK &L) { return L.Payload_UL == Payload_UL; });
  };
  for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
    void *Slot = nullptr;
    const std::string Where = Run_X.Name + ": receive slot " + std::to_string(n);
    const uint32_t Lock_UL = ZEP_LockSlotHandle(Pair_X.Rx, &Slot);
    EXPECT_EQ(ZEPERR_NOERROR, Lock_UL) << Where << ": " << ErrorText();
    if (Lock_UL != ZEPERR_NOERROR)
      return Out_X;
    int32_t Parity_i = 0;
    if (LinkFields_B) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotParity(Slot, &Parity_i)) << Where << ": " << ErrorText();
    }
    // The lines of the identifier: both fields' of an interlaced frame, the
    // slot's field's on two links, line 10 of a progressive frame.
    std::vector<int32_t> IdLines;
    if (Interlaced_i)
      IdLines = {LINES[0], LINES[1]};
    else
      IdLines = {LINES[LinkFields_B && Parity_i ? 1 : 0]};
    std::string Found;
    EXPECT_FALSE(Marked[n].empty()) << Where << ": no line of the identifier";
    for (const auto &Mark : Marked[n]) {
      if (std::find(IdLines.begin(), IdLines.end(), Mark.second) == IdLines.end())
        continue;
      ZEP_ANCPACKET *pPacket_X = nullptr;
      const uint32_t Result_UL =
          ZEP_SlotAncGetPacket(Slot, Mark.second, static_cast<ZEP_SAMPLETYPE>(Mark.first), 0, &pPacket_X);
      const bool Id_B = Result_UL == ZEPERR_NOERROR && pPacket_X->DID_UB == 0x41 && pPacket_X->SDID_UB == 0x01;
      const uint32_t Payload_UL = Id_B ? PacketPayload(*pPacket_X) : 0;
      const ID_LINK *pLink_X = nullptr;
      for (const ID_LINK &L : I.Links)
        if (uint32_t(L.Sample_E) == Mark.first && (L.Sample_E == ZEP_SAMPLE_Y || !FirstLinkOnly(GetParam().pName_c)))
          pLink_X = &L;
      const std::string At =
          Where + ", line " + std::to_string(Mark.second) + ", " + ZEP_SAMPLETYPE_ToString(Mark.first);
      if (pLink_X != nullptr) {
        EXPECT_TRUE(Id_B && Payload_UL == pLink_X->Payload_UL && pPacket_X->InHANC_B)
            << At << ": no identifier " << std::hex << pLink_X->Payload_UL << " first in HANC (found "
            << (Id_B ? Payload_UL : 0) << ")";
      } else if (Id_B) {
        // Another name of a link's stream carries that link's identifier.
        EXPECT_TRUE(OneOfTheRun(Payload_UL)) << At << ": identifier " << std::hex << Payload_UL
                                             << ", of no link of the interface";
      }
      if (Id_B) {
        char Text[64];
        std::snprintf(Text, sizeof(Text), "%s%s %d %08x", Found.empty() ? "" : ", ",
                      ZEP_SAMPLETYPE_ToString(Mark.first) + 11, Mark.second, Payload_UL);
        Found += Text;
      }
    }
    if (n < 2)
      Out_X.Report += std::string(n == 0 ? "; identifiers of slot 0: " : "; of slot 1: ") + (Found.empty() ? "none" : Found);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  Out_X.Carried_B = FailedParts() == Failed_i;
  return Out_X;
}

TEST_P(MultiLinkConformanceTest, Links) {
  {
    SCOPED_TRACE("rates");
    PlayRates();
  }
  {
    SCOPED_TRACE("field mode");
    PlayFieldModes();
  }
  {
    SCOPED_TRACE("payload identifier");
    PlayPayloadIds();
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, MultiLinkConformanceTest, ::testing::ValuesIn(VARIANTS, VARIANTS + NB_VARIANTS),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

INSTANTIATE_TEST_SUITE_P(OneWay, MultiLinkConformanceTest,
                         ::testing::ValuesIn(ONE_WAY_PAIRS, ONE_WAY_PAIRS + NB_ONE_WAY_PAIRS),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

} // namespace
