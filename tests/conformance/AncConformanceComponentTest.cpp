// Ancillary data a program plays arrives: on the QuarlF, QuarlG and BrennB
// variants of the simulator's table (their boards carry ANC as the playlists
// of the board's playlist component), known packets are played through the
// public calls and what the receiver captures is compared with them packet
// for packet (DID, SDID, data count, user words, HANC or VANC), several
// frames (or fields) in a row, on the virtual clock, the frames of a run
// alternating between the two ways a program has:
// - the blanking-data calls (ZEP_SlotAnc*): a HANC and a VANC packet on every
//   ANC sample type the stream carries;
// - playlists the application writes itself into every ANC buffer of the
//   slot, ended by the trailer the library leaves after the buffer's size;
// at SD, HD, in field mode (refused where the board has no field mode), and
// on every multi-link interface the pair announces (3G level B, the dual
// links, 4K over two and four links, 6G, 12G and their fill-and-key forms). The receive playlists are also read word by word: the
// parity bits of every DID, SDID and data count and every checksum must be
// those SMPTE 291 gives. One test case a variant (see
// tests/conformance/README.md).

#include "conformance/ConformanceFixture.h"
#include "platforms/common/AncPlaylistBytes.h"
#include "support/SdiInterfaceStandards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Conformance_NS;

using PlatformTest_NS::AncWord;
using PlatformTest_NS::AncChecksum;

// The ANC buffer types and the sample type of each: the Y and C playlists
// of links 1 to 4, their level-B (second ANC set) copies, and those of
// links 5 to 8.
struct ANC_BUFFER {
  uint32_t BufferType_UL;
  uint32_t SampleType_UL;
};
const ANC_BUFFER ANC_BUFFERS[] = {
    {ZEP_SDI_BT_ANC_Y, ZEP_SAMPLE_Y},         {ZEP_SDI_BT_ANC_C, ZEP_SAMPLE_C},
    {ZEP_SDI_BT_ANC_Y_2, ZEP_SAMPLE_Y_2},     {ZEP_SDI_BT_ANC_C_2, ZEP_SAMPLE_C_2},
    {ZEP_SDI_BT_ANC_Y_3, ZEP_SAMPLE_Y_3},     {ZEP_SDI_BT_ANC_C_3, ZEP_SAMPLE_C_3},
    {ZEP_SDI_BT_ANC_Y_4, ZEP_SAMPLE_Y_4},     {ZEP_SDI_BT_ANC_C_4, ZEP_SAMPLE_C_4},
    {ZEP_SDI_BT_ANC_Y_B, ZEP_SAMPLE_Y_B},     {ZEP_SDI_BT_ANC_C_B, ZEP_SAMPLE_C_B},
    {ZEP_SDI_BT_ANC_Y_2_B, ZEP_SAMPLE_Y_2_B}, {ZEP_SDI_BT_ANC_C_2_B, ZEP_SAMPLE_C_2_B},
    {ZEP_SDI_BT_ANC_Y_3_B, ZEP_SAMPLE_Y_3_B}, {ZEP_SDI_BT_ANC_C_3_B, ZEP_SAMPLE_C_3_B},
    {ZEP_SDI_BT_ANC_Y_4_B, ZEP_SAMPLE_Y_4_B}, {ZEP_SDI_BT_ANC_C_4_B, ZEP_SAMPLE_C_4_B},
    {ZEP_SDI_BT_ANC_Y_5, ZEP_SAMPLE_Y_5},     {ZEP_SDI_BT_ANC_C_5, ZEP_SAMPLE_C_5},
    {ZEP_SDI_BT_ANC_Y_5_B, ZEP_SAMPLE_Y_5_B}, {ZEP_SDI_BT_ANC_C_5_B, ZEP_SAMPLE_C_5_B},
    {ZEP_SDI_BT_ANC_Y_6, ZEP_SAMPLE_Y_6},     {ZEP_SDI_BT_ANC_C_6, ZEP_SAMPLE_C_6},
    {ZEP_SDI_BT_ANC_Y_6_B, ZEP_SAMPLE_Y_6_B}, {ZEP_SDI_BT_ANC_C_6_B, ZEP_SAMPLE_C_6_B},
    {ZEP_SDI_BT_ANC_Y_7, ZEP_SAMPLE_Y_7},     {ZEP_SDI_BT_ANC_C_7, ZEP_SAMPLE_C_7},
    {ZEP_SDI_BT_ANC_Y_7_B, ZEP_SAMPLE_Y_7_B}, {ZEP_SDI_BT_ANC_C_7_B, ZEP_SAMPLE_C_7_B},
    {ZEP_SDI_BT_ANC_Y_8, ZEP_SAMPLE_Y_8},     {ZEP_SDI_BT_ANC_C_8, ZEP_SAMPLE_C_8},
    {ZEP_SDI_BT_ANC_Y_8_B, ZEP_SAMPLE_Y_8_B}, {ZEP_SDI_BT_ANC_C_8_B, ZEP_SAMPLE_C_8_B},
};

// The playlist type an application's playlist of an ANC buffer type ends
// with: of a whole frame, and of sub-frame 0 or 1 (the fields of field
// mode). -1 for a buffer type that is not an ANC one.
int32_t PlaylistType(uint32_t BufferType_UL, bool SubFrames_B, uint32_t SubFrame_UL) {
  static const uint32_t ANC_TYPES[] = {2,  3,  4,  5,  7,  8,  10, 11, 14, 15, 16, 17, 18, 19, 20, 21,
                                       28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43};
  static const int32_t FRAME[] = {4,  5,  6,  7,  20, 21, 22, 23, 32, 33, 34, 35, 48, 49, 50, 51,
                                  60, 61, 72, 73, 66, 67, 78, 79, 84, 85, 96, 97, 90, 91, 102, 103};
  static const int32_t FIRST_FIELD[] = {8,  10, 12, 14, 24, 26, 28, 30, 36, 38, 40,  42, 52, 54, 56,  58,
                                        62, 64, 74, 76, 68, 70, 80, 82, 86, 88, 98, 100, 92, 94, 104, 106};
  for (size_t j = 0; j < sizeof(ANC_TYPES) / sizeof(ANC_TYPES[0]); ++j)
    if (ANC_TYPES[j] == BufferType_UL)
      return SubFrames_B ? FIRST_FIELD[j] + static_cast<int32_t>(SubFrame_UL & 1) : FRAME[j];
  return -1;
}

// The packet played in slot n of run r on a sample type, in HANC or VANC:
// no two slots, sample types, sections or runs play the same packet.
struct PACKET {
  uint8_t DID_UB, SDID_UB, Count_UB;
  std::vector<uint16_t> Words;
  bool Hanc_B;
};
PACKET PlayedPacket(uint32_t r, uint32_t n, uint32_t Sample_UL, bool Hanc_B) {
  PACKET P_X;
  P_X.Hanc_B = Hanc_B;
  P_X.DID_UB = static_cast<uint8_t>(0x40 + Sample_UL);
  P_X.SDID_UB = static_cast<uint8_t>(((r & 0x1F) << 3) | (n & 7));
  P_X.Count_UB = static_cast<uint8_t>(2 + (Sample_UL + n + (Hanc_B ? 3 : 0)) % 7);
  for (uint32_t i = 0; i < P_X.Count_UB; ++i)
    P_X.Words.push_back(AncWord(static_cast<uint8_t>(r * 37 + n * 11 + Sample_UL * 5 + i * 3 + (Hanc_B ? 0x80 : 1))));
  return P_X;
}

// The words of a packet in a playlist, from its flag to its checksum.
std::vector<uint16_t> PacketWords(const PACKET &P_X) {
  std::vector<uint16_t> Words = {0x000, 0x3FF, 0x3FF, AncWord(P_X.DID_UB), AncWord(P_X.SDID_UB),
                                 AncWord(P_X.Count_UB)};
  Words.insert(Words.end(), P_X.Words.begin(), P_X.Words.end());
  Words.push_back(AncChecksum(Words.data() + 3, 3 + P_X.Count_UB));
  return Words;
}

// A playlist as an application writes one: the VANC packet on its line, the
// HANC packet on the next, the end marker; the size in its first word.
std::vector<uint8_t> ApplicationPlaylist(uint32_t VancLine_UL, const PACKET &Vanc_X, const PACKET &Hanc_X) {
  std::vector<uint16_t> Words = {0, 0, 0, 0};
  for (const PACKET *pP_X : {&Vanc_X, &Hanc_X}) {
    const std::vector<uint16_t> Packet = PacketWords(*pP_X);
    if (Words.size() % 2 != 0)
      Words.push_back(0xFFFF);
    const uint32_t Line_UL = VancLine_UL + (pP_X->Hanc_B ? 1 : 0);
    Words.push_back(static_cast<uint16_t>(Line_UL | (pP_X->Hanc_B ? 0xC000 : 0x8000)));
    Words.push_back(static_cast<uint16_t>(2 * Packet.size()));
    Words.insert(Words.end(), Packet.begin(), Packet.end());
  }
  return PlatformTest_NS::PlaylistBytes(std::move(Words));
}

// The packets of a receive playlist, read word by word: every packet's
// DID, SDID and data count words with their parity bits and its checksum
// word checked against what SMPTE 291 gives; false (with a failure) when
// the playlist cannot be read.
bool CheckReceivedWords(const uint8_t *pBuffer_UB, uint32_t Size_UL, const std::string &What, uint32_t *pPackets_UL) {
  *pPackets_UL = 0;
  uint32_t Total_UL = 0;
  if (Size_UL < 12) {
    ADD_FAILURE() << What << ": a playlist of " << Size_UL << " bytes";
    return false;
  }
  std::memcpy(&Total_UL, pBuffer_UB, 4);
  Total_UL = std::min(Total_UL, Size_UL);
  auto Word = [&](uint32_t Offset_UL) {
    uint16_t W_UW = 0;
    std::memcpy(&W_UW, pBuffer_UB + Offset_UL, 2);
    return W_UW;
  };
  for (uint32_t Pos_UL = 8; Pos_UL + 2 <= Total_UL;) {
    const uint16_t W_UW = Word(Pos_UL);
    if (W_UW == 0xFFFF && Pos_UL + 4 <= Total_UL && Word(Pos_UL + 2) == 0xFFFF)
      return true;
    if (W_UW == 0xFFFF) {
      Pos_UL += 2;
    } else if (W_UW == 0x1000) {
      Pos_UL = (Pos_UL / 64 + 1) * 64;
    } else if (W_UW & 0x8000) {
      Pos_UL += (W_UW & 0x2000) ? 4 + Word(Pos_UL + 2) : 4;
    } else if (W_UW == 0 && Pos_UL + 14 <= Total_UL && (Word(Pos_UL + 2) & 0x3FF) == 0x3FF &&
               (Word(Pos_UL + 4) & 0x3FF) == 0x3FF) {
      const uint32_t Count_UL = Word(Pos_UL + 10) & 0xFF;
      std::vector<uint16_t> Words(7 + Count_UL);
      for (uint32_t k = 0; k < Words.size() && Pos_UL + 2 * k + 2 <= Total_UL; ++k)
        Words[k] = Word(Pos_UL + 2 * k);
      for (uint32_t k = 3; k < 6; ++k)
        EXPECT_EQ(AncWord(static_cast<uint8_t>(Words[k])), Words[k] & 0x3FF)
            << What << ": packet " << *pPackets_UL << " word " << k << " at byte " << Pos_UL;
      EXPECT_EQ(AncChecksum(Words.data() + 3, 3 + Count_UL), Words[6 + Count_UL] & 0x3FF)
          << What << ": packet " << *pPackets_UL << " checksum at byte " << Pos_UL;
      ++*pPackets_UL;
      Pos_UL += 2 * static_cast<uint32_t>(Words.size());
    } else {
      std::string Words;
      for (uint32_t k = 0; k < 48 && 2 * k + 2 <= Total_UL; ++k)
        Words += std::to_string(Word(2 * k)) + " ";
      ADD_FAILURE() << What << ": word " << std::hex << W_UW << std::dec << " at byte " << Pos_UL << " of " << Words;
      return false;
    }
  }
  ADD_FAILURE() << What << ": no end marker within " << Total_UL << " bytes";
  return false;
}

// The first words of a receive slot's playlist of a sample type, for a
// failure's text.
std::string PlaylistStart(void *Slot, uint32_t Sample_UL) {
  for (const ANC_BUFFER &B_X : ANC_BUFFERS) {
    uint8_t *pBuffer_UB = nullptr;
    uint32_t Size_UL = 0;
    if (B_X.SampleType_UL != Sample_UL || ZEP_GetSlotBuffer(Slot, B_X.BufferType_UL, &pBuffer_UB, &Size_UL) ||
        !pBuffer_UB)
      continue;
    char Text[16];
    std::string Words;
    for (uint32_t k = 0; k < 24 && 2 * k + 2 <= Size_UL; ++k) {
      uint16_t W_UW = 0;
      std::memcpy(&W_UW, pBuffer_UB + 2 * k, 2);
      std::snprintf(Text, sizeof(Text), "%04x ", W_UW);
      Words += Text;
    }
    return Words;
  }
  return "none";
}

// The settings of a run.
struct RUN {
  std::string Name;
  int32_t Interface_i = -1;   // -1: automatic
  std::vector<uint32_t> Standards;
  uint32_t FieldMode_UL = 0;
  uint32_t Slots_UL = 4;
  // With the picture, or ancillary data alone where the picture shows
  // nothing more (the links' pictures are the picture suite's).
  uint32_t ProcMode_UL = ZEP_SDI_STPROC_JOINED;
  int32_t Packing_i = -1; // -1: the stream's own
};

// The frames of a run alternate between the two ways: the blanking-data
// calls in the even ones, the application's playlists in the odd ones.
bool ApplicationSlot(const RUN &Run_X, uint32_t n) { return (n / (Run_X.FieldMode_UL ? 2 : 1)) % 2 == 1; }

// A dual interface names its second link's Y and C also by the level-B
// sample types (Y_B stands for Y_2, C_B for C_2): the other name of a
// sample type there, or the sample type itself.
uint32_t DualName(int32_t Interface_i, uint32_t Sample_UL) {
  if (Interface_i != ZEP_INTERFACE_HD_DUAL && Interface_i != ZEP_INTERFACE_SD_DUAL &&
      Interface_i != ZEP_INTERFACE_3G_A_DUAL)
    return Sample_UL;
  static const std::map<uint32_t, uint32_t> NAMES = {{ZEP_SAMPLE_Y_2, ZEP_SAMPLE_Y_B},
                                                     {ZEP_SAMPLE_C_2, ZEP_SAMPLE_C_B},
                                                     {ZEP_SAMPLE_Y_B, ZEP_SAMPLE_Y_2},
                                                     {ZEP_SAMPLE_C_B, ZEP_SAMPLE_C_2}};
  const auto Name = NAMES.find(Sample_UL);
  return Name == NAMES.end() ? Sample_UL : Name->second;
}

struct OUTCOME : REFUSAL { // the call that refused, none when carried
  bool Carried_B = false;
  int32_t Standard_i = -1;
  std::vector<uint32_t> Samples, AppSamples; // the sample types played each way
  std::vector<uint32_t> Dropped; // taken by the transmit slot, with no playlist to carry them
  std::vector<uint32_t> Named;   // played as the other name of a sample type (a dual interface's level-B ones)
  std::vector<uint32_t> Unbuffered; // carried, no receive buffer type (read through the blanking-data calls)
};

std::string Describe(const OUTCOME &Out_X) {
  if (!Out_X.Call.empty())
    return Out_X.Call + " refused " + std::to_string(Out_X.Code_UL) + ": " + Out_X.Text;
  std::string Samples, AppSamples;
  for (uint32_t Sample_UL : Out_X.Samples)
    Samples += (Samples.empty() ? "" : ",") + std::to_string(Sample_UL);
  for (uint32_t Sample_UL : Out_X.AppSamples)
    AppSamples += (AppSamples.empty() ? "" : ",") + std::to_string(Sample_UL);
  std::string Dropped, Named, Unbuffered;
  for (uint32_t Sample_UL : Out_X.Dropped)
    Dropped += (Dropped.empty() ? "" : ",") + std::to_string(Sample_UL);
  for (uint32_t Sample_UL : Out_X.Unbuffered)
    Unbuffered += (Unbuffered.empty() ? "" : ",") + std::to_string(Sample_UL);
  for (uint32_t Sample_UL : Out_X.Named)
    Named += (Named.empty() ? "" : ",") + std::to_string(Sample_UL);
  return std::string(Out_X.Carried_B ? "carried" : "not carried") + " at standard " +
         std::to_string(Out_X.Standard_i) + ", sample types " + Samples + " (blanking-data calls" +
         (Named.empty() ? "" : "; " + Named + " the same streams as the second link's, HANC inserted by that name") +
         "), " + AppSamples + " (application playlists)" +
         (Unbuffered.empty() ? "" : " (" + Unbuffered + " read back by the blanking-data calls, no receive buffer type)") +
         (Dropped.empty() ? "" : " (taken and not carried: " + Dropped + ")");
}

class AncConformanceComponentTest : public CConformanceTest {
protected:
  OUTCOME Play(const RUN &Run_X, uint32_t RunIndex_UL);
  void PlayRuns();
};

// Runs left out for a fault found and not mended yet; "rate RUN" leaves out
// the rate check of a run alone.
const std::vector<KNOWN_FAULT> KNOWN_FAULTS = {
};

OUTCOME AncConformanceComponentTest::Play(const RUN &Run_X, uint32_t RunIndex_UL) {
  OUTCOME Out_X;
  const int Failed_i = FailedParts();
  CStreamPair Pair_X; // stopped and closed when the run ends
  void *&Rx = Pair_X.Rx, *&Tx = Pair_X.Tx;
  auto Refuse = [&](const std::string &Call, uint32_t Code_UL) { return Out_X.Record(Call, Code_UL); };
  if (OpenRefused(Out_X, Pair_X, Run_X.ProcMode_UL))
    return Out_X;
  for (void *Stream : {Rx, Tx}) {
    const bool Rx_B = Stream == Rx;
    const char *pSide_c = Rx_B ? " RX" : " TX";
    if (Refuse(std::string("depth") + pSide_c,
               ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, Rx_B ? Run_X.Slots_UL + 1 : 2)) ||
        (Run_X.Packing_i >= 0 &&
         Refuse(std::string("packing") + pSide_c,
                ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, uint32_t(Run_X.Packing_i)))) ||
        (Run_X.Interface_i >= 0 &&
         Refuse(std::string("interface") + pSide_c,
                ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, uint32_t(Run_X.Interface_i)))) ||
        (Run_X.FieldMode_UL &&
         Refuse(std::string("field mode") + pSide_c, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_FIELD_MODE, 1))))
      return Out_X;
  }
  Out_X.Standard_i = TakeStandard(Rx, Tx, Run_X.Standards);
  if (Out_X.Standard_i < 0) {
    Refuse("standard", ZEPERR_BADARG);
    Out_X.Text = "no standard both streams take";
    return Out_X;
  }
  uint32_t Width_UL = 0;
  ZEP_GetVideoCharacteristics(static_cast<ZEP_VIDEOSTANDARD>(Out_X.Standard_i), &Width_UL, nullptr, nullptr, nullptr);
  // Standard definition carries its ancillary data on the C samples only.
  const bool Sd_B = Width_UL <= 720;
  if (Refuse("start RX", ZEP_StartStream(Rx)))
    return Out_X;
  ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, Run_X.FieldMode_UL ? 2 : 1);
  uint32_t Start_UL = ZEPERR_FATALERROR;
  for (uint32_t Divisor_UL : {uint32_t(ZEP_CLOCKDIV_1), uint32_t(ZEP_CLOCKDIV_1001)}) {
    if (ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_CLOCK_SYSTEM, Divisor_UL) != ZEPERR_NOERROR)
      continue;
    Start_UL = ZEP_StartStream(Tx);
    if (Start_UL == ZEPERR_NOERROR)
      break;
  }
  if (Refuse("start TX", Start_UL))
    return Out_X;
  Out_X.Call.clear();
  // The line of a slot's frame or field that carries the VANC packet (the
  // HANC one is on the next): the tenth of its ANC line interval.
  auto PacketLine = [&](void *Slot) {
    uint32_t First_UL = 0, Last_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotANCLineInterval(Slot, &First_UL, &Last_UL)) << ErrorText();
    return First_UL + 9;
  };
  // Every slot is played before the clock moves.
  std::vector<std::vector<uint32_t>> SlotSamples(Run_X.Slots_UL);
  for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
    const bool App_B = ApplicationSlot(Run_X, n);
    void *Slot = nullptr;
    const uint32_t Lock_UL = ZEP_LockSlotHandle(Tx, &Slot);
    EXPECT_EQ(ZEPERR_NOERROR, Lock_UL) << Run_X.Name << ": transmit slot " << n << ": " << ErrorText();
    if (Lock_UL != ZEPERR_NOERROR)
      return Out_X;
    TimeSlot(Tx, Slot);
    const uint32_t Line_UL = PacketLine(Slot);
    std::vector<uint32_t> &Samples = SlotSamples[n];
    if (App_B) {
      // Every ANC buffer of the slot gets a playlist of its own, ended by
      // the trailer the library left after the size it handed out.
      for (const ANC_BUFFER &B_X : ANC_BUFFERS) {
        uint8_t *pBuffer_UB = nullptr;
        uint32_t Size_UL = 0;
        if (ZEP_GetSlotBuffer(Slot, B_X.BufferType_UL, &pBuffer_UB, &Size_UL) != ZEPERR_NOERROR ||
            pBuffer_UB == nullptr)
          continue;
        if (Sd_B && B_X.SampleType_UL % 2 == 0)
          continue;
        uint32_t SubFrame_UL = 0, SubFrames_UL = 1;
        ZEP_GetSlotSubframeIndex(Slot, &SubFrame_UL, &SubFrames_UL);
        // 3G over two HD links: each slot is one field of the links, and
        // its playlists name that field (a frame's type is refused, 32).
        if (OverTwoHdLinks(Run_X.Interface_i)) {
          int32_t Parity_i = 0;
          EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotParity(Slot, &Parity_i)) << Run_X.Name << ": " << ErrorText();
          SubFrame_UL = Parity_i != 0 ? 1 : 0;
          SubFrames_UL = 2;
        }
        const uint32_t Trailer_UL[2] = {
            static_cast<uint32_t>(PlaylistType(B_X.BufferType_UL, SubFrames_UL > 1, SubFrame_UL)),
            static_cast<uint32_t>(Out_X.Standard_i)};
        std::vector<uint8_t> Playlist =
            ApplicationPlaylist(Line_UL, PlayedPacket(RunIndex_UL, n, B_X.SampleType_UL, false),
                                PlayedPacket(RunIndex_UL, n, B_X.SampleType_UL, true));
        const size_t End_sz = Playlist.size();
        Playlist.resize(End_sz + sizeof(Trailer_UL));
        std::memcpy(Playlist.data() + End_sz, Trailer_UL, sizeof(Trailer_UL));
        // The size handed out is the room the application may fill and
        // the trailer after it.
        EXPECT_LE(End_sz + sizeof(Trailer_UL), Size_UL) << Run_X.Name << ": slot " << n << ", buffer type " << B_X.BufferType_UL;
        std::memcpy(pBuffer_UB, Playlist.data(), Playlist.size());
        Samples.push_back(B_X.SampleType_UL);
      }
    } else {
      // A VANC and a HANC packet on every sample type the stream takes. On
      // a dual interface a level-B type is the second link's stream by its
      // other name: that stream's HANC packet goes in by the level-B name,
      // and the level-B type is played no further.
      for (const ANC_BUFFER &B_X : ANC_BUFFERS) {
        if (Sd_B && B_X.SampleType_UL % 2 == 0)
          continue;
        const uint32_t Name_UL = DualName(Run_X.Interface_i, B_X.SampleType_UL);
        if (Name_UL < B_X.SampleType_UL && std::find(Samples.begin(), Samples.end(), Name_UL) != Samples.end()) {
          if (n == 0)
            Out_X.Named.push_back(B_X.SampleType_UL);
          continue;
        }
        bool Taken_B = true;
        for (bool Hanc_B : {false, true}) {
          const PACKET P_X = PlayedPacket(RunIndex_UL, n, B_X.SampleType_UL, Hanc_B);
          ZEP_ANCPACKET *pPacket_X = nullptr;
          if (ZEP_SlotAncAllocatePacket(Slot, P_X.Count_UB, &pPacket_X) != ZEPERR_NOERROR || !pPacket_X) {
            ADD_FAILURE() << Run_X.Name << ": no packet of " << int(P_X.Count_UB) << " words: " << ErrorText();
            Taken_B = false;
            break;
          }
          pPacket_X->DID_UB = P_X.DID_UB;
          pPacket_X->SDID_UB = P_X.SDID_UB;
          pPacket_X->DataCount_UB = P_X.Count_UB;
          pPacket_X->InHANC_B = Hanc_B;
          std::copy(P_X.Words.begin(), P_X.Words.end(), pPacket_X->pUserData_UW);
          const uint32_t Insert_UL = ZEP_SlotAncInsertPacket(
              Slot, static_cast<int32_t>(Line_UL + Hanc_B),
              static_cast<ZEP_SAMPLETYPE>(Hanc_B ? DualName(Run_X.Interface_i, B_X.SampleType_UL) : B_X.SampleType_UL),
              -1, pPacket_X);
          if (Insert_UL != ZEPERR_NOERROR) {
            // A sample type no playlist of the stream carries is refused. A
            // dual interface names the level-B types as the second link's
            // (Y_B as Y_2, C_B as C_2), and so does the refusal.
            const std::string Text = ErrorText();
            const bool Dual_B = Run_X.Interface_i == ZEP_INTERFACE_HD_DUAL || Run_X.Interface_i == ZEP_INTERFACE_SD_DUAL ||
                                Run_X.Interface_i == ZEP_INTERFACE_3G_A_DUAL;
            uint32_t Named_UL = B_X.SampleType_UL;
            if (Dual_B && (Named_UL == ZEP_SAMPLE_Y_B || Named_UL == ZEP_SAMPLE_C_B))
              Named_UL = Named_UL == ZEP_SAMPLE_Y_B ? ZEP_SAMPLE_Y_2 : ZEP_SAMPLE_C_2;
            EXPECT_EQ(uint32_t(ZEPERR_BADARG), Insert_UL) << Run_X.Name << ": sample type " << B_X.SampleType_UL;
            EXPECT_NE(std::string::npos, Text.find("Invalid sample type " + std::to_string(Named_UL)))
                << Run_X.Name << ": " << Text;
            Taken_B = false;
            break;
          }
        }
        if (Taken_B)
          Samples.push_back(B_X.SampleType_UL);
      }
    }
    std::vector<uint32_t> &First = App_B ? Out_X.AppSamples : Out_X.Samples;
    if (First.empty())
      First = Samples;
    EXPECT_EQ(First, Samples) << Run_X.Name << ": slot " << n;
    EXPECT_FALSE(Samples.empty()) << Run_X.Name << ": no sample type takes a packet in slot " << n;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << Run_X.Name << ": " << ErrorText();
  }
  SimControl_NS::AdvanceClockNs((Run_X.Slots_UL + 1) * LONGEST_FRAME_NS);
  // Receive slot n holds what transmit slot n played.
  for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
    void *Slot = nullptr;
    const uint32_t Lock_UL = ZEP_LockSlotHandle(Rx, &Slot);
    EXPECT_EQ(ZEPERR_NOERROR, Lock_UL) << Run_X.Name << ": receive slot " << n << ": " << ErrorText();
    if (Lock_UL != ZEPERR_NOERROR)
      return Out_X;
    TimeSlot(Rx, Slot);
    const uint32_t Line_UL = PacketLine(Slot);
    // What each sample type received, compared with what was played: the
    // differences are reported for the sample types whose playlists the
    // receive slot has (one taken with no playlist to carry it fails below).
    std::map<uint32_t, std::vector<std::string>> Differences;
    const std::vector<uint32_t> &Samples = SlotSamples[n];
    // A stream a dual interface names twice is read by both names.
    for (uint32_t Sample_UL : Samples)
      for (uint32_t Name_UL : {Sample_UL, DualName(Run_X.Interface_i, Sample_UL)})
        for (bool Hanc_B : {false, true}) {
          if (Name_UL != Sample_UL &&
              std::find(Out_X.Named.begin(), Out_X.Named.end(), Name_UL) == Out_X.Named.end())
            break;
          const PACKET P_X = PlayedPacket(RunIndex_UL, n, Sample_UL, Hanc_B);
          std::vector<std::string> &Found = Differences[Sample_UL];
          const std::string Where =
              Run_X.Name + ": slot " + std::to_string(n) + ", sample type " + std::to_string(Sample_UL) +
              (Name_UL != Sample_UL ? " read as " + std::to_string(Name_UL) : "") + (Hanc_B ? ", HANC" : ", VANC");
          const int32_t Line_i = static_cast<int32_t>(Line_UL + Hanc_B);
          int32_t Count_i = -1;
          if (ZEP_SlotAncGetNbPackets(Slot, Line_i, static_cast<ZEP_SAMPLETYPE>(Name_UL), &Count_i) !=
              ZEPERR_NOERROR) {
            Found.push_back(Where + ": " + ErrorText() + " (line " + std::to_string(Line_i) +
                            ", the receive playlist " + PlaylistStart(Slot, Sample_UL) + ")");
            continue;
          }
          ZEP_ANCPACKET *pPacket_X = nullptr;
          if (Count_i != 1 ||
              ZEP_SlotAncGetPacket(Slot, Line_i, static_cast<ZEP_SAMPLETYPE>(Name_UL), 0, &pPacket_X) !=
                  ZEPERR_NOERROR ||
              !pPacket_X) {
            Found.push_back(Where + ": " + std::to_string(Count_i) + " packets on line " + std::to_string(Line_i));
            continue;
          }
          bool Same_B = P_X.DID_UB == pPacket_X->DID_UB && P_X.SDID_UB == pPacket_X->SDID_UB &&
                        uint32_t(Hanc_B) == pPacket_X->InHANC_B && P_X.Count_UB == pPacket_X->DataCount_UB &&
                        pPacket_X->pUserData_UW;
          for (uint32_t i = 0; Same_B && i < P_X.Count_UB; ++i)
            Same_B = P_X.Words[i] == (pPacket_X->pUserData_UW[i] & 0x3FF);
          if (!Same_B)
            Found.push_back(Where + ": DID " + std::to_string(pPacket_X->DID_UB) + ", SDID " +
                            std::to_string(pPacket_X->SDID_UB) + ", " + std::to_string(pPacket_X->DataCount_UB) +
                            " words, HANC " + std::to_string(pPacket_X->InHANC_B) + " for DID " +
                            std::to_string(P_X.DID_UB) + ", SDID " + std::to_string(P_X.SDID_UB) + ", " +
                            std::to_string(P_X.Count_UB) + " words (or other user words)");
        }
    // The receive playlists word by word: two packets in each.
    std::vector<uint32_t> Present;
    for (const ANC_BUFFER &B_X : ANC_BUFFERS) {
      const bool Played_B =
          std::find(Samples.begin(), Samples.end(), B_X.SampleType_UL) != Samples.end();
      if (Sd_B && B_X.SampleType_UL % 2 == 0)
        continue;
      uint8_t *pBuffer_UB = nullptr;
      uint32_t Size_UL = 0;
      const std::string Where = Run_X.Name + ": slot " + std::to_string(n) + ", receive buffer type " +
                                std::to_string(B_X.BufferType_UL);
      if (ZEP_GetSlotBuffer(Slot, B_X.BufferType_UL, &pBuffer_UB, &Size_UL) != ZEPERR_NOERROR || !pBuffer_UB) {
        // The application's playlists arrive in the same buffers.
        EXPECT_FALSE(ApplicationSlot(Run_X, n) && Played_B) << Where << ": no buffer: " << ErrorText();
        continue;
      }
      Present.push_back(B_X.SampleType_UL);
      EXPECT_TRUE(Played_B) << Where << ": a playlist the transmitter did not take packets for";
      for (const std::string &Difference : Differences[B_X.SampleType_UL])
        ADD_FAILURE() << Difference;
      uint32_t Packets_UL = 0;
      if (CheckReceivedWords(pBuffer_UB, Size_UL, Where, &Packets_UL)) {
        EXPECT_EQ(2u, Packets_UL) << Where;
      }
    }
    EXPECT_FALSE(Present.empty()) << Run_X.Name << ": slot " << n << " has no ANC playlist";
    // A sample type whose buffer type the receive slot refuses (the second
    // link of the dual interfaces other than HD dual map 1) is read through
    // the blanking-data calls alone: what they do not read back was taken
    // and not carried.
    for (uint32_t Sample_UL : Samples) {
      if (std::find(Present.begin(), Present.end(), Sample_UL) != Present.end())
        continue;
      const std::vector<std::string> &Found = Differences[Sample_UL];
      std::vector<uint32_t> &List = Found.empty() ? Out_X.Unbuffered : Out_X.Dropped;
      if (std::find(List.begin(), List.end(), Sample_UL) == List.end())
        List.push_back(Sample_UL);
      for (const std::string &Difference : Found)
        ADD_FAILURE() << Difference;
    }
    if (n + 1 == Run_X.Slots_UL) {
      EXPECT_TRUE(Out_X.Dropped.empty()) << Run_X.Name << ": sample types taken and not carried";
    }
    if (Run_X.FieldMode_UL) {
      uint32_t Subframe_UL = 0, Subframes_UL = 0;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSubframeIndex(Slot, &Subframe_UL, &Subframes_UL)) << ErrorText();
      EXPECT_EQ(n % 2, Subframe_UL) << Run_X.Name << ": slot " << n;
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  if (!RateKnownFault(KNOWN_FAULTS, GetParam().pName_c, Run_X.Name))
    CheckSdiRate(Run_X.Name, Rx, Tx);
  Out_X.Carried_B = FailedParts() == Failed_i;
  return Out_X;
}
const KNOWN_FAULT *KnownFault(const VARIANT &V, const std::string &Run) {
  return FindKnownFault(KNOWN_FAULTS, V.pName_c, Run);
}

// The links the runs play: every one of each kind the pair announces (the
// eight-link ones excepted: more links a direction than the pair holds).
struct LINKS {
  const char *pName_c;
  std::vector<uint32_t> Interfaces;
};
const LINKS LINK_RUNS[] = {
    {"3G level B", {ZEP_INTERFACE_3G_B_DL_425_1}},
    {"HD dual link", {ZEP_INTERFACE_HD_DUAL}},
    {"SD dual link", {ZEP_INTERFACE_SD_DUAL}},
    {"3G level A dual link", {ZEP_INTERFACE_3G_A_DUAL}},
    {"3G level B dual stream", {ZEP_INTERFACE_3G_B_DS_425_1}},
    {"4K two links", {ZEP_INTERFACE_2X3G_B_DS_425_3}},
    {"4K four links",
     {ZEP_INTERFACE_4X3G_B_DL_425_5, ZEP_INTERFACE_4X3G_A_425_5, ZEP_INTERFACE_4X3G_A_QUADRANT,
      ZEP_INTERFACE_4XHD_QUADRANT, ZEP_INTERFACE_4X3G_B_DL_QUADRANT}},
    {"12G", {ZEP_INTERFACE_12G_2082_10}},
    {"6G", {ZEP_INTERFACE_6G_2081_10}},
    {"fill and key",
     {ZEP_INTERFACE_3G_B_DL_425_1_DUAL, ZEP_INTERFACE_2X3G_B_DS_425_3_DUAL, ZEP_INTERFACE_6G_2081_10_DUAL,
      ZEP_INTERFACE_12G_2082_10_DUAL}},
};

void AncConformanceComponentTest::PlayRuns() {
  uint32_t RunIndex_UL = 0;
  std::vector<RUN> Runs;
  RUN Run_X;
  Run_X.Name = "SD";
  Run_X.Standards = {ZEP_VIDEOSTD_S259M_PAL};
  Runs.push_back(Run_X);
  Run_X.Name = "HD";
  Run_X.Standards = {ZEP_VIDEOSTD_S274M_1080i_50Hz};
  Runs.push_back(Run_X);
  Run_X.Name = "field mode";
  Run_X.FieldMode_UL = 1;
  Runs.push_back(Run_X);
  Run_X.FieldMode_UL = 0;
  for (const LINKS &Links_X : LINK_RUNS)
    for (uint32_t Interface_UL : Links_X.Interfaces) {
      if (!InterfaceAnnounced(Interface_UL))
        continue;
      Run_X.Name = std::string(Links_X.pName_c) + " (" + std::to_string(Interface_UL) + ")";
      Run_X.Interface_i = static_cast<int32_t>(Interface_UL);
      Run_X.Standards = StandardsOfInterface(Interface_UL);
      // 4K: a frame each way.
      Run_X.Slots_UL = Run_X.Standards.front() >= ZEP_VIDEOSTD_3840x2160p_25Hz ? 2 : 4;
      Run_X.ProcMode_UL = ZEP_SDI_STPROC_DISJOINED_ANC;
      // A fill-and-key interface carries the key of a key packing.
      Run_X.Packing_i = CarriesKey(Interface_UL) ? ZEP_BUFPACK_VIDEO_YUVK4224_8 : -1;
      Runs.push_back(Run_X);
    }
  for (const RUN &Run_X : Runs) {
    if (const KNOWN_FAULT *pFault_X = KnownFault(GetParam(), Run_X.Name)) {
      std::printf("%s: known fault, not played: %s\n", Run_X.Name.c_str(), pFault_X->pFault_c);
      continue;
    }
    const OUTCOME Out_X = Play(Run_X, RunIndex_UL++);
    RecordProperty(Run_X.Name, Describe(Out_X));
    std::printf("%s: %s\n", Run_X.Name.c_str(), Describe(Out_X).c_str());
    if (Run_X.FieldMode_UL && !BoardCapable(ZEP_CORE_BOARD_CAP_FIELD_MODE)) {
      // A board without field mode refuses it with its reason.
      EXPECT_EQ("field mode RX", Out_X.Call) << Run_X.Name;
      EXPECT_EQ(uint32_t(ZEPERR_INVALIDPROPERTY), Out_X.Code_UL) << Run_X.Name;
      EXPECT_NE(std::string::npos, Out_X.Text.find("Field mode is not supported by the board")) << Out_X.Text;
      continue;
    }
    // A link the pair announces may be refused at the start, with a reason
    // (as the picture suite finds); SD, HD and field mode are carried.
    if (Run_X.Interface_i >= 0 && !Out_X.Call.empty()) {
      EXPECT_NE(ZEPERR_NOERROR, Out_X.Code_UL) << Run_X.Name;
      EXPECT_NE("", Out_X.Text) << Run_X.Name << ": refused without a reason";
      continue;
    }
    EXPECT_TRUE(Out_X.Carried_B) << Run_X.Name << ": " << Describe(Out_X);
  }
}

// One process a variant: every cell of its row of the table.
TEST_P(AncConformanceComponentTest, Ancillary) { PlayRuns(); }

bool PlaylistComponentVariant(const VARIANT &V) {
  return std::strncmp(V.pName_c, "QuarlF", 6) == 0 || std::strncmp(V.pName_c, "QuarlG", 6) == 0 ||
         std::strncmp(V.pName_c, "BrennB", 6) == 0;
}
std::vector<VARIANT> ComponentVariants(const VARIANT *pVariants, size_t Nb) {
  std::vector<VARIANT> Variants;
  std::copy_if(pVariants, pVariants + Nb, std::back_inserter(Variants), PlaylistComponentVariant);
  return Variants;
}

INSTANTIATE_TEST_SUITE_P(Variants, AncConformanceComponentTest,
                         ::testing::ValuesIn(ComponentVariants(VARIANTS, NB_VARIANTS)),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });
INSTANTIATE_TEST_SUITE_P(OneWay, AncConformanceComponentTest,
                         ::testing::ValuesIn(ComponentVariants(ONE_WAY_PAIRS, NB_ONE_WAY_PAIRS)),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

} // namespace
