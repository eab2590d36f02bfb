// What a program plays as ancillary data arrives: on the QuarlA, QuarlC and
// QuarlMa variants of the simulator's table, ANC packets are played through
// the public calls, by both ways a program has (the slot's packet calls
// ZEP_SlotAnc*, and a playlist the program writes itself into an ANC
// buffer; a run's frames alternate between them), and what the looped-back
// receiver captures is compared with them packet for packet, several frames
// (or fields) in a row:
// - every sample type (ANC stream) and every ANC buffer type of the stream:
//   Y and C, HANC and VANC, the second link of a dual-link or level-B
//   stream, the four links of a 4K stream, SD (one ANC stream) and HD;
// - frame and field mode;
// - in the receiver's own playlist, the parity bits of DID, SDID and data
//   count and the checksum the packet carries, computed from the values;
// - what a stream does not carry (a sample type, a buffer type, a trailer
//   of another kind) refused with a code and a reason.
// One test case a variant: one process each (see tests/conformance/README.md).

#include "conformance/ConformanceFixture.h"
#include "support/SdiInterfaceStandards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace Conformance_NS;

constexpr uint32_t NB_SAMPLE_TYPES = 16;
// The ANC buffer type that holds each sample type's playlist (Y, C, Y_2,
// C_2, ..., then the level-B streams Y_B, C_B, ...).
constexpr uint32_t BUFFER_OF_SAMPLE[NB_SAMPLE_TYPES] = {
    ZEP_SDI_BT_ANC_Y,   ZEP_SDI_BT_ANC_C,   ZEP_SDI_BT_ANC_Y_2,   ZEP_SDI_BT_ANC_C_2,
    ZEP_SDI_BT_ANC_Y_3, ZEP_SDI_BT_ANC_C_3, ZEP_SDI_BT_ANC_Y_4,   ZEP_SDI_BT_ANC_C_4,
    ZEP_SDI_BT_ANC_Y_B, ZEP_SDI_BT_ANC_C_B, ZEP_SDI_BT_ANC_Y_2_B, ZEP_SDI_BT_ANC_C_2_B,
    ZEP_SDI_BT_ANC_Y_3_B, ZEP_SDI_BT_ANC_C_3_B, ZEP_SDI_BT_ANC_Y_4_B, ZEP_SDI_BT_ANC_C_4_B};
// The ANC buffer types in the order of their playlist type codes: C first,
// then Y, link by link, the level-B links after.
constexpr uint32_t ANC_BUFFER_TYPES[NB_SAMPLE_TYPES] = {
    ZEP_SDI_BT_ANC_C,   ZEP_SDI_BT_ANC_Y,   ZEP_SDI_BT_ANC_C_2,   ZEP_SDI_BT_ANC_Y_2,
    ZEP_SDI_BT_ANC_C_3, ZEP_SDI_BT_ANC_Y_3, ZEP_SDI_BT_ANC_C_4,   ZEP_SDI_BT_ANC_Y_4,
    ZEP_SDI_BT_ANC_C_B, ZEP_SDI_BT_ANC_Y_B, ZEP_SDI_BT_ANC_C_2_B, ZEP_SDI_BT_ANC_Y_2_B,
    ZEP_SDI_BT_ANC_C_3_B, ZEP_SDI_BT_ANC_Y_3_B, ZEP_SDI_BT_ANC_C_4_B, ZEP_SDI_BT_ANC_Y_4_B};
// The playlist type a transmit playlist names in its trailer, by the
// buffer type's place above: one code a frame, or one of a pair by the
// field (the first code for the first field).
constexpr uint32_t FRAME_CODE[NB_SAMPLE_TYPES] = {4, 5, 6, 7, 20, 21, 22, 23, 32, 33, 34, 35, 48, 49, 50, 51};
constexpr uint32_t FIELD_CODE[NB_SAMPLE_TYPES] = {8, 10, 12, 14, 24, 26, 28, 30, 36, 38, 40, 42, 52, 54, 56, 58};

uint32_t SampleOfBuffer(uint32_t BufferType_UL) {
  for (uint32_t s = 0; s < NB_SAMPLE_TYPES; ++s)
    if (BUFFER_OF_SAMPLE[s] == BufferType_UL)
      return s;
  return NB_SAMPLE_TYPES;
}

// A byte as a 10-bit ANC word: bit 8 its even parity, bit 9 the inverse.
uint16_t AncWord(uint8_t Byte_UB) {
  const uint16_t Parity_UW = __builtin_popcount(Byte_UB) & 1;
  return static_cast<uint16_t>(Byte_UB | Parity_UW << 8 | (Parity_UW ^ 1) << 9);
}
// The checksum of a packet: the nine low bits of DID, SDID, data count and
// every user word summed, bit 9 the inverse of bit 8.
uint16_t Checksum(const std::vector<uint16_t> &Words) {
  uint32_t Sum_UL = 0;
  for (uint16_t Word_UW : Words)
    Sum_UL += Word_UW & 0x1FF;
  Sum_UL &= 0x1FF;
  return static_cast<uint16_t>(Sum_UL | (((Sum_UL >> 8) & 1) ^ 1) << 9);
}

// One packet as the suite plays and expects it.
struct PACKET {
  uint32_t Line_UL;
  bool Hanc_B;
  uint8_t Did_UB, Sdid_UB;
  std::vector<uint16_t> Udw; // 10-bit user words
  bool operator==(const PACKET &O) const {
    return Line_UL == O.Line_UL && Hanc_B == O.Hanc_B && Did_UB == O.Did_UB && Sdid_UB == O.Sdid_UB && Udw == O.Udw;
  }
};
std::ostream &operator<<(std::ostream &Out, const PACKET &P_X) {
  Out << "{line " << P_X.Line_UL << (P_X.Hanc_B ? " HANC" : " VANC") << " DID " << std::hex << int(P_X.Did_UB)
      << " SDID " << int(P_X.Sdid_UB) << std::dec << " DC " << P_X.Udw.size() << " words";
  for (uint16_t Word_UW : P_X.Udw)
    Out << " " << std::hex << Word_UW << std::dec;
  return Out << "}";
}

// The lines of a slot that carry the played packets: the eighth of its ANC
// line interval (HANC and VANC) and its last one (VANC), both in the
// vertical blanking of every standard played here, neither the payload
// identifier's line.
void PacketLines(void *Slot, uint32_t *pA_UL, uint32_t *pB_UL) {
  uint32_t First_UL = 0, Last_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotANCLineInterval(Slot, &First_UL, &Last_UL)) << ErrorText();
  *pA_UL = First_UL + 7;
  *pB_UL = Last_UL;
}

// The packets of played slot n on sample type s: one HANC and two VANC on
// line A (the second without user words), one VANC on line B; the first
// user word of the HANC packet is the slot's tag.
std::vector<PACKET> Played(uint32_t n, uint32_t s, uint32_t A_UL, uint32_t B_UL) {
  auto Words = [&](uint32_t Count_UL, uint32_t Seed_UL) {
    std::vector<uint16_t> W;
    for (uint32_t k = 0; k < Count_UL; ++k)
      W.push_back(static_cast<uint16_t>(((n + 1) * 0x9E37 + s * 0x2B1 + k * 0x61 + Seed_UL * 0x3D) & 0x3FF));
    return W;
  };
  std::vector<PACKET> P = {{A_UL, true, 0x51, static_cast<uint8_t>(0x10 + s), Words(3, 1)},
                           {A_UL, false, 0x52, static_cast<uint8_t>(s), Words(5, 2)},
                           {A_UL, false, 0x53, static_cast<uint8_t>(0x20 + s), {}},
                           {B_UL, false, 0x54, static_cast<uint8_t>(0x30 + s), Words(9, 3)}};
  P[0].Udw[0] = static_cast<uint16_t>(0x200 | n);
  return P;
}

// A playlist as the board's ANC insertion lays it out: size, 0,
// line records on 4-byte boundaries, the end marker; the trailer {playlist
// type, standard} at its size.
std::vector<uint8_t> PlaylistBytes(const std::vector<PACKET> &Packets, uint32_t Code_UL, uint32_t Std_UL) {
  std::vector<uint16_t> W = {0, 0, 0, 0};
  for (size_t i = 0; i < Packets.size();) {
    // The packets of one line and one space.
    size_t j = i;
    uint32_t Bytes_UL = 0;
    for (; j < Packets.size() && Packets[j].Line_UL == Packets[i].Line_UL && Packets[j].Hanc_B == Packets[i].Hanc_B;
         ++j)
      Bytes_UL += 14 + 2 * static_cast<uint32_t>(Packets[j].Udw.size());
    if (W.size() % 2 != 0)
      W.push_back(0xFFFF);
    W.push_back(static_cast<uint16_t>(0x8000 | (Packets[i].Hanc_B ? 0x4000 : 0) | Packets[i].Line_UL));
    W.push_back(static_cast<uint16_t>(Bytes_UL));
    for (; i < j; ++i) {
      const PACKET &P_X = Packets[i];
      std::vector<uint16_t> Sum = {AncWord(P_X.Did_UB), AncWord(P_X.Sdid_UB),
                                   AncWord(static_cast<uint8_t>(P_X.Udw.size()))};
      Sum.insert(Sum.end(), P_X.Udw.begin(), P_X.Udw.end());
      W.insert(W.end(), {0, 0x3FF, 0x3FF});
      W.insert(W.end(), Sum.begin(), Sum.end());
      W.push_back(Checksum(Sum));
    }
  }
  if (W.size() % 2 != 0)
    W.push_back(0xFFFF);
  W.push_back(0xFFFF);
  W.push_back(0xFFFF);
  const uint32_t Size_UL = static_cast<uint32_t>(2 * W.size());
  std::vector<uint8_t> Bytes(Size_UL + 8);
  std::memcpy(Bytes.data(), W.data(), Size_UL);
  std::memcpy(Bytes.data(), &Size_UL, 4);
  const uint32_t pTrailer_UL[2] = {Code_UL, Std_UL};
  std::memcpy(Bytes.data() + Size_UL, pTrailer_UL, 8);
  return Bytes;
}

// The packets of a received playlist read as the board writes it (records
// from byte 8 to its filling), each checked for the parity of DID, SDID
// and data count and for its checksum; Faults gets what does not hold.
std::vector<PACKET> ReadPlaylist(const uint8_t *pBuffer_UB, uint32_t Filling_UL, std::vector<std::string> *pFaults) {
  std::vector<PACKET> Out;
  std::vector<uint16_t> W(Filling_UL / 2);
  if (Filling_UL < 8)
    return Out;
  std::memcpy(W.data(), pBuffer_UB, 2 * W.size());
  uint32_t Line_UL = 0;
  bool Hanc_B = false, InLine_B = false;
  for (size_t i = 4; i < W.size();) {
    if (W[i] == 0xFFFF) {
      InLine_B = false;
      ++i;
    } else if (W[i] & 0x8000) {
      if (i + 1 >= W.size()) {
        pFaults->push_back("a line header cut at the playlist's filling");
        break;
      }
      Line_UL = W[i] & 0x7FF;
      Hanc_B = (W[i] & 0x4000) != 0;
      InLine_B = (W[i] & 0x2000) == 0;
      // A VBI line is passed over whole.
      i += InLine_B ? 2 : 2 + (W[i + 1] + 1) / 2;
    } else if (InLine_B && i + 7 <= W.size() && W[i] == 0 && W[i + 1] >= 0x3FC && W[i + 2] >= 0x3FC) {
      const uint32_t Dc_UL = W[i + 5] & 0xFF;
      if (i + 7 + Dc_UL > W.size()) {
        pFaults->push_back("a packet runs past the playlist's filling");
        break;
      }
      PACKET P_X{Line_UL, Hanc_B, static_cast<uint8_t>(W[i + 3]), static_cast<uint8_t>(W[i + 4]),
                 std::vector<uint16_t>(W.begin() + i + 6, W.begin() + i + 6 + Dc_UL)};
      const std::vector<uint16_t> Sum(W.begin() + i + 3, W.begin() + i + 6 + Dc_UL);
      for (uint32_t k = 0; k < 3; ++k)
        if (Sum[k] != AncWord(static_cast<uint8_t>(Sum[k])))
          pFaults->push_back("line " + std::to_string(Line_UL) + ": word " + std::to_string(k + 3) + " (" +
                             std::to_string(Sum[k]) + ") without its parity bits");
      if (W[i + 6 + Dc_UL] != Checksum(Sum))
        pFaults->push_back("line " + std::to_string(Line_UL) + ": checksum " + std::to_string(W[i + 6 + Dc_UL]) +
                           " for " + std::to_string(Checksum(Sum)));
      Out.push_back(P_X);
      i += 7 + Dc_UL;
    } else {
      pFaults->push_back("a word out of any packet at byte " + std::to_string(2 * i));
      break;
    }
  }
  return Out;
}

// The settings of one run. Its frames alternate between the two ways a
// program has: the slot's packet calls in the even ones, the program's own
// playlists in the odd ones.
enum PATH { SLOT_CALLS, APP_PLAYLIST };
struct RUN {
  std::string Name;
  int32_t Interface_i = -1; // -1: automatic
  std::vector<uint32_t> Standards;
  uint32_t FieldMode_UL = 0;
  uint32_t Frames_UL = 4;
  // Ancillary data alone (no picture) where the picture shows nothing more.
  uint32_t ProcMode_UL = ZEP_SDI_STPROC_DISJOINED_ANC;
};
uint32_t SlotsPerFrame(const RUN &Run_X) { return Run_X.FieldMode_UL ? 2 : 1; }
PATH SlotPath(const RUN &Run_X, uint32_t n) { return (n / SlotsPerFrame(Run_X)) % 2 ? APP_PLAYLIST : SLOT_CALLS; }

// How a run ended: carried (every slot after the first one that arrived
// compared), or refused by the named call; the sample types carried, and
// what the stream refused of the others.
struct OUTCOME : REFUSAL { // the call that refused, none when carried
  bool Carried_B = false;
  int32_t Standard_i = -1;
  std::vector<uint32_t> Samples;           // carried: the sample types played
  // Each sample type played, with those that stand for it (the same ANC
  // stream, as a Y sample type stands for the C one in SD).
  std::map<uint32_t, std::vector<uint32_t>> Groups;
  std::map<uint32_t, std::string> Refusal;       // other sample types: "code: text"
  std::map<uint32_t, std::string> BufferRefusal; // other ANC buffer types: "code: text"
  uint32_t Slots_UL = 0;                    // receive slots compared
};

std::string Describe(const RUN &Run_X, const OUTCOME &Out_X) {
  if (!Out_X.Carried_B && !Out_X.Call.empty())
    return Run_X.Name + ": " + Out_X.Call + " refused " + std::to_string(Out_X.Code_UL) + ": " + Out_X.Text;
  std::string Text = Run_X.Name + ": " + (Out_X.Carried_B ? "carried" : "FAILED") + " at standard " +
                     std::to_string(Out_X.Standard_i) + ", " + std::to_string(Out_X.Slots_UL) +
                     " slots compared, sample types";
  for (uint32_t s : Out_X.Samples)
    Text += " " + std::to_string(s);
  for (const auto &Group : Out_X.Groups)
    if (Group.second.size() > 1) {
      Text += " (" + std::to_string(Group.first) + " also read as";
      for (uint32_t s : Group.second)
        if (s != Group.first)
          Text += " " + std::to_string(s);
      Text += ")";
    }
  for (const auto *pRefusal : {&Out_X.Refusal, &Out_X.BufferRefusal}) {
    if (pRefusal->empty())
      continue;
    // One reason a code: the first one given.
    std::map<std::string, std::pair<std::vector<uint32_t>, std::string>> ByCode;
    for (const auto &Entry : *pRefusal) {
      const std::string Code = Entry.second.substr(0, Entry.second.find(' '));
      ByCode[Code].first.push_back(Entry.first);
      if (ByCode[Code].second.empty())
        ByCode[Code].second = Entry.second.substr(Entry.second.find(' ') + 1);
    }
    Text += pRefusal == &Out_X.Refusal ? "; sample types" : "; buffer types";
    for (const auto &Entry : ByCode) {
      for (uint32_t v : Entry.second.first)
        Text += " " + std::to_string(v);
      Text += " refused " + Entry.first + ", e.g. " + Entry.second.second;
    }
  }
  return Text;
}

// Runs left out for a fault found and not mended yet (none at present);
// "rate RUN" would leave out the rate check of a run alone.
const std::vector<KNOWN_FAULT> KNOWN_FAULTS;
// The fault a run of a variant is left out for; null when it is played.
const char *KnownFault(const VARIANT &V, const std::string &Run) {
  const KNOWN_FAULT *pFault_X = FindKnownFault(KNOWN_FAULTS, V.pName_c, Run);
  return pFault_X ? pFault_X->pFault_c : nullptr;
}

class AncConformanceTest : public CConformanceTest {
protected:
  OUTCOME Play(const RUN &Run_X);
  // Plays a run and reports it in one line; true when carried.
  bool PlayAndReport(const RUN &Run_X, bool Announced_B);
  // Fills a locked transmit slot n with its packets; false (with failures)
  // when it cannot.
  bool Fill(const RUN &Run_X, void *Slot, uint32_t n, uint32_t Std_UL, bool Sd_B, OUTCOME *pOut_X);
  // The sample types a transmit slot takes, each played as the first of
  // those that stand for the same ANC stream: a probe packet inserted on
  // line A of each shows which others read it. The probes are removed.
  bool FindStreams(const RUN &Run_X, void *Slot, uint32_t A_UL, OUTCOME *pOut_X);
  // Checks a locked receive slot against the slot played after *pLast_i.
  void Check(const RUN &Run_X, void *Slot, uint32_t r, const OUTCOME &Out_X, int32_t *pLast_i, bool *pDone_B);
};

// The error text without its line end.
std::string Reason() {
  std::string Text = ErrorText();
  while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r'))
    Text.pop_back();
  return Text;
}

bool AncConformanceTest::FindStreams(const RUN &Run_X, void *Slot, uint32_t A_UL, OUTCOME *pOut_X) {
  constexpr uint8_t PROBE_DID = 0x5F;
  std::vector<uint32_t> Taken;
  for (uint32_t s = 0; s < NB_SAMPLE_TYPES; ++s) {
    ZEP_ANCPACKET *pPacket_X = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncAllocatePacket(Slot, 1, &pPacket_X)) << ErrorText();
    if (pPacket_X == nullptr)
      return false;
    pPacket_X->DID_UB = PROBE_DID;
    pPacket_X->SDID_UB = static_cast<uint8_t>(s);
    pPacket_X->InHANC_B = 0;
    pPacket_X->pUserData_UW[0] = 0x200;
    const uint32_t Error_UL =
        ZEP_SlotAncInsertPacket(Slot, static_cast<int32_t>(A_UL), static_cast<ZEP_SAMPLETYPE>(s), -1, pPacket_X);
    if (Error_UL == ZEPERR_NOERROR) {
      Taken.push_back(s);
      continue;
    }
    // A sample type the stream does not carry: refused with a reason.
    EXPECT_NE("", Reason()) << Run_X.Name << ": sample type " << s << " refused " << Error_UL << " without a reason";
    pOut_X->Refusal[s] = std::to_string(Error_UL) + " (\"" + Reason() + "\")";
  }
  std::map<uint32_t, uint32_t> PlayedAs;
  for (uint32_t s : Taken) {
    int32_t Count_i = 0;
    EXPECT_EQ(ZEPERR_NOERROR,
              ZEP_SlotAncGetNbPackets(Slot, static_cast<int32_t>(A_UL), static_cast<ZEP_SAMPLETYPE>(s), &Count_i))
        << ErrorText();
    uint32_t First_UL = s;
    for (int32_t k = 0; k < Count_i; ++k) {
      ZEP_ANCPACKET *pPacket_X = nullptr;
      if (ZEP_SlotAncGetPacket(Slot, static_cast<int32_t>(A_UL), static_cast<ZEP_SAMPLETYPE>(s), k, &pPacket_X) ==
              ZEPERR_NOERROR &&
          pPacket_X->DID_UB == PROBE_DID)
        First_UL = std::min<uint32_t>(First_UL, pPacket_X->SDID_UB);
    }
    PlayedAs[s] = First_UL;
  }
  for (uint32_t s : Taken) {
    EXPECT_EQ(ZEPERR_NOERROR,
              ZEP_SlotAncRemovePacket(Slot, static_cast<int32_t>(A_UL), static_cast<ZEP_SAMPLETYPE>(s), -1, 0))
        << ErrorText();
    pOut_X->Groups[PlayedAs[s]].push_back(s);
    if (PlayedAs[s] == s)
      pOut_X->Samples.push_back(s);
  }
  return !pOut_X->Samples.empty();
}

bool AncConformanceTest::Fill(const RUN &Run_X, void *Slot, uint32_t n, uint32_t Std_UL, bool Sd_B,
                              OUTCOME *pOut_X) {
  uint32_t A_UL = 0, B_UL = 0;
  PacketLines(Slot, &A_UL, &B_UL);
  if (SlotPath(Run_X, n) == SLOT_CALLS) {
    if (n == 0 && !FindStreams(Run_X, Slot, A_UL, pOut_X))
      return false;
    for (uint32_t s : pOut_X->Samples)
      for (const PACKET &P_X : Played(n, s, A_UL, B_UL)) {
        ZEP_ANCPACKET *pPacket_X = nullptr;
        uint32_t Error_UL = ZEP_SlotAncAllocatePacket(Slot, static_cast<uint8_t>(P_X.Udw.size()), &pPacket_X);
        EXPECT_EQ(ZEPERR_NOERROR, Error_UL) << Run_X.Name << ": " << ErrorText();
        if (Error_UL != ZEPERR_NOERROR)
          return false;
        pPacket_X->DID_UB = P_X.Did_UB;
        pPacket_X->SDID_UB = P_X.Sdid_UB;
        pPacket_X->InHANC_B = P_X.Hanc_B ? 1 : 0;
        for (size_t k = 0; k < P_X.Udw.size(); ++k)
          pPacket_X->pUserData_UW[k] = P_X.Udw[k];
        Error_UL = ZEP_SlotAncInsertPacket(Slot, static_cast<int32_t>(P_X.Line_UL), static_cast<ZEP_SAMPLETYPE>(s),
                                           -1, pPacket_X);
        EXPECT_EQ(ZEPERR_NOERROR, Error_UL) << Run_X.Name << ": slot " << n << ", sample type " << s << ": "
                                            << ErrorText();
        if (Error_UL != ZEPERR_NOERROR)
          return false;
      }
    return true;
  }
  // The application's own playlists: one a buffer type, with its trailer,
  // holding the packets of the stream the packet calls found the buffer
  // type's sample type in (as C stands for Y in SD); a buffer two types
  // share is written once.
  const bool First_B = n == SlotsPerFrame(Run_X);
  uint32_t Subframe_UL = 0, Subframes_UL = 0;
  if (Run_X.FieldMode_UL) {
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSubframeIndex(Slot, &Subframe_UL, &Subframes_UL)) << ErrorText();
  }
  std::vector<const uint8_t *> Written;
  std::vector<uint32_t> Streams;
  // 3G over two HD links: each slot is one field of the links, and its
  // playlists name that field (the library refuses a frame's type, 32).
  const bool OverTwoLinks_B = OverTwoHdLinks(Run_X.Interface_i);
  if (OverTwoLinks_B) {
    int32_t Parity_i = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotParity(Slot, &Parity_i)) << ErrorText();
    Subframe_UL = Parity_i != 0 ? 1 : 0;
  }
  for (uint32_t t = 0; t < NB_SAMPLE_TYPES; ++t) {
    const uint32_t Type_UL = ANC_BUFFER_TYPES[t], s = SampleOfBuffer(Type_UL);
    // In SD the one ANC stream is the C one.
    if (Sd_B && s % 2 == 0)
      continue;
    uint32_t Stream_UL = NB_SAMPLE_TYPES;
    for (const auto &Group : pOut_X->Groups)
      if (std::find(Group.second.begin(), Group.second.end(), s) != Group.second.end())
        Stream_UL = Group.first;
    if (!First_B && (Stream_UL == NB_SAMPLE_TYPES || pOut_X->BufferRefusal.count(Type_UL)))
      continue;
    uint8_t *pBuffer_UB = nullptr;
    uint32_t Size_UL = 0;
    const uint32_t Error_UL = ZEP_GetSlotBuffer(Slot, static_cast<ZEP_SDI_BUFFERTYPE>(Type_UL), &pBuffer_UB, &Size_UL);
    if (Error_UL != ZEPERR_NOERROR) {
      // A buffer type the stream does not carry: refused on the first slot
      // with a reason, and on no later one.
      EXPECT_TRUE(First_B) << Run_X.Name << ": slot " << n << " refused buffer type " << Type_UL << ": " << Error_UL
                           << " " << ErrorText();
      EXPECT_NE("", Reason()) << Run_X.Name << ": buffer type " << Type_UL << " refused " << Error_UL
                              << " without a reason";
      pOut_X->BufferRefusal[Type_UL] = std::to_string(Error_UL) + " (\"" + Reason() + "\")";
      continue;
    }
    // The two ways carry the same streams.
    EXPECT_NE(NB_SAMPLE_TYPES, Stream_UL) << Run_X.Name << ": buffer type " << Type_UL
                                          << " handed out, its sample type " << s << " refused by the packet calls";
    if (Stream_UL == NB_SAMPLE_TYPES ||
        std::find(Written.begin(), Written.end(), pBuffer_UB) != Written.end())
      continue;
    Written.push_back(pBuffer_UB);
    const uint32_t Code_UL =
        Run_X.FieldMode_UL || OverTwoLinks_B ? FIELD_CODE[t] + Subframe_UL : FRAME_CODE[t];
    const std::vector<uint8_t> Bytes = PlaylistBytes(Played(n, Stream_UL, A_UL, B_UL), Code_UL, Std_UL);
    EXPECT_LE(Bytes.size(), Size_UL) << Run_X.Name << ": buffer type " << Type_UL;
    if (Bytes.size() > Size_UL)
      return false;
    std::memcpy(pBuffer_UB, Bytes.data(), Bytes.size());
    Streams.push_back(Stream_UL);
  }
  std::sort(Streams.begin(), Streams.end());
  std::vector<uint32_t> Samples = pOut_X->Samples;
  std::sort(Samples.begin(), Samples.end());
  EXPECT_EQ(Samples, Streams) << Run_X.Name << ": slot " << n
                              << ": the streams the application's playlists carry, and those of the packet calls";
  return true;
}

void AncConformanceTest::Check(const RUN &Run_X, void *Slot, uint32_t r, const OUTCOME &Out_X, int32_t *pLast_i,
                               bool *pDone_B) {
  uint32_t A_UL = 0, B_UL = 0;
  PacketLines(Slot, &A_UL, &B_UL);
  // The slot's tag: the first user word of the HANC packet of the first
  // sample type carried.
  const uint32_t s0 = Out_X.Samples.front();
  int32_t Count_i = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, static_cast<int32_t>(A_UL), static_cast<ZEP_SAMPLETYPE>(s0),
                                                    &Count_i))
      << Run_X.Name << ": receive slot " << r << ": " << ErrorText();
  if (Count_i == 0) {
    EXPECT_EQ(-1, *pLast_i) << Run_X.Name << ": receive slot " << r << " lost the packets after slot " << *pLast_i;
    return;
  }
  ZEP_ANCPACKET *pFirst_X = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR,
            ZEP_SlotAncGetPacket(Slot, static_cast<int32_t>(A_UL), static_cast<ZEP_SAMPLETYPE>(s0), 0, &pFirst_X))
      << ErrorText();
  ASSERT_TRUE(pFirst_X->DataCount_UB > 0 && pFirst_X->pUserData_UW != nullptr) << Run_X.Name << ": receive slot " << r;
  const int32_t n = pFirst_X->pUserData_UW[0] & 0xFF;
  if (*pLast_i >= 0) {
    EXPECT_EQ(*pLast_i + 1, n) << Run_X.Name << ": receive slot " << r << " after slot " << *pLast_i;
  }
  *pLast_i = n;
  *pDone_B = n + 1 >= static_cast<int32_t>(Run_X.Frames_UL * (Run_X.FieldMode_UL ? 2 : 1));
  for (const auto &Group : Out_X.Groups)
    for (uint32_t s : Group.second) {
      SCOPED_TRACE(Run_X.Name + ": receive slot " + std::to_string(r) + " (played " + std::to_string(n) +
                   "), sample type " + std::to_string(s));
      const std::vector<PACKET> Expected = Played(static_cast<uint32_t>(n), Group.first, A_UL, B_UL);
      // Through the packet calls: line by line, HANC first.
      std::vector<PACKET> Got;
      for (uint32_t Line_UL : {A_UL, B_UL}) {
        int32_t Packets_i = 0;
        ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, static_cast<int32_t>(Line_UL),
                                                          static_cast<ZEP_SAMPLETYPE>(s), &Packets_i))
            << ErrorText();
        for (int32_t k = 0; k < Packets_i; ++k) {
          ZEP_ANCPACKET *pPacket_X = nullptr;
          ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, static_cast<int32_t>(Line_UL),
                                                         static_cast<ZEP_SAMPLETYPE>(s), k, &pPacket_X))
              << ErrorText();
          PACKET P_X{Line_UL, pPacket_X->InHANC_B != 0, pPacket_X->DID_UB, pPacket_X->SDID_UB, {}};
          for (uint32_t w = 0; w < pPacket_X->DataCount_UB && pPacket_X->pUserData_UW; ++w)
            P_X.Udw.push_back(pPacket_X->pUserData_UW[w] & 0x3FF);
          Got.push_back(P_X);
        }
      }
      EXPECT_EQ(Expected, Got) << "through the packet calls";
    }
  // In the board's own playlists (those of the buffer types of a stream
  // and of the sample types that stand for it): the same packets, their
  // parity and checksums as the board writes them (the lines not played
  // hold nothing but the payload identifier the library adds). Read after
  // the packet calls: a playlist buffer handed out makes the slot's
  // playlists the application's.
  for (const auto &Group : Out_X.Groups) {
    SCOPED_TRACE(Run_X.Name + ": receive slot " + std::to_string(r) + " (played " + std::to_string(n) +
                 "), playlists of sample type " + std::to_string(Group.first));
    const std::vector<PACKET> Expected = Played(static_cast<uint32_t>(n), Group.first, A_UL, B_UL);
    std::vector<PACKET> OnLines;
    std::vector<std::string> Faults;
    std::vector<const uint8_t *> Read;
    for (uint32_t s : Group.second) {
      uint8_t *pBuffer_UB = nullptr;
      uint32_t Size_UL = 0;
      if (ZEP_GetSlotBuffer(Slot, static_cast<ZEP_SDI_BUFFERTYPE>(BUFFER_OF_SAMPLE[s]), &pBuffer_UB, &Size_UL) !=
              ZEPERR_NOERROR ||
          std::find(Read.begin(), Read.end(), pBuffer_UB) != Read.end())
        continue;
      Read.push_back(pBuffer_UB);
      // The size handed out is the playlist's and the 8-byte entry behind it.
      const uint32_t Filling_UL = Size_UL >= 8 ? Size_UL - 8 : 0;
      for (const PACKET &P_X : ReadPlaylist(pBuffer_UB, Filling_UL, &Faults))
        if (P_X.Line_UL == A_UL || P_X.Line_UL == B_UL)
          OnLines.push_back(P_X);
        else
          EXPECT_TRUE(P_X.Did_UB == 0x41 && P_X.Sdid_UB == 0x01) << "a packet not played: " << P_X;
    }
    EXPECT_EQ(std::vector<std::string>{}, Faults);
    EXPECT_EQ(Expected, OnLines);
  }
}

OUTCOME AncConformanceTest::Play(const RUN &Run_X) {
  OUTCOME Out_X;
  const int Failed_i = FailedParts();
  CStreamPair Pair_X; // stopped and closed when the run ends
  void *&Rx = Pair_X.Rx, *&Tx = Pair_X.Tx;
  auto Refuse = [&](const std::string &Call, uint32_t Code_UL) { return Out_X.Record(Call, Code_UL); };
  if (OpenRefused(Out_X, Pair_X, Run_X.ProcMode_UL))
    return Out_X;
  const uint32_t PerFrame_UL = Run_X.FieldMode_UL ? 2 : 1;
  const uint32_t Slots_UL = Run_X.Frames_UL * PerFrame_UL;
  for (void *Stream : {Rx, Tx}) {
    const bool Rx_B = Stream == Rx;
    const char *pSide_c = Rx_B ? " RX" : " TX";
    if (Refuse(std::string("depth") + pSide_c,
               ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, Rx_B ? 2 : Slots_UL)) ||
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
  const uint32_t Std_UL = static_cast<uint32_t>(Out_X.Standard_i);
  uint32_t Width_UL = 0, Height_UL = 0;
  ZEP_GetVideoCharacteristics(static_cast<ZEP_VIDEOSTANDARD>(Std_UL), &Width_UL, &Height_UL, nullptr, nullptr);
  const bool Sd_B = Width_UL <= 720;
  if (Refuse("start RX", ZEP_StartStream(Rx)))
    return Out_X;
  ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, PerFrame_UL);
  uint32_t Start_UL = ZEPERR_FATALERROR;
  for (uint32_t Divisor_UL : {uint32_t(ZEP_CLOCKDIV_1), uint32_t(ZEP_CLOCKDIV_1001)}) {
    if (ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_CLOCK_SYSTEM, Divisor_UL) != ZEPERR_NOERROR)
      continue;
    if ((Start_UL = ZEP_StartStream(Tx)) == ZEPERR_NOERROR)
      break;
  }
  if (Refuse("start TX", Start_UL))
    return Out_X;
  Out_X.Call.clear();
  // Every slot is played before the clock moves; the board plays one a
  // frame (a field in field mode).
  for (uint32_t n = 0; n < Slots_UL; ++n) {
    void *Slot = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << Run_X.Name << ": " << ErrorText();
    if (Slot == nullptr)
      return Out_X;
    TimeSlot(Tx, Slot);
    const bool Filled_B = Fill(Run_X, Slot, n, Std_UL, Sd_B, &Out_X);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << Run_X.Name << ": slot " << n << ": " << ErrorText();
    if (!Filled_B || Out_X.Samples.empty()) {
      EXPECT_FALSE(Out_X.Samples.empty()) << Run_X.Name << ": no sample type carried";
      return Out_X;
    }
  }
  // One slot's time after another, every slot captured so far is read:
  // from the first one that carries packets on, each carries the next slot
  // played, up to the last one (after which the transmitter repeats it).
  int32_t Last_i = -1;
  bool Done_B = false;
  uint32_t Received_UL = 0;
  {
    CNoSlotWait NoWait_X(Rx);
    for (uint32_t k = 0; k < Slots_UL + 4 * PerFrame_UL && !Done_B; ++k) {
      SimControl_NS::AdvanceClockNs(LONGEST_FRAME_NS / PerFrame_UL);
      void *Slot = nullptr;
      uint32_t Lock_UL = ZEPERR_NOERROR;
      while (!Done_B && (Lock_UL = ZEP_LockSlotHandle(Rx, &Slot)) == ZEPERR_NOERROR) {
        TimeSlot(Rx, Slot);
        Check(Run_X, Slot, Received_UL++, Out_X, &Last_i, &Done_B);
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
        Out_X.Slots_UL += Last_i >= 0;
      }
      // The slots captured so far are all taken: the next is not there yet.
      EXPECT_TRUE(Done_B || Lock_UL == ZEPERR_TIMEOUT)
          << Run_X.Name << ": receive lock after slot " << Received_UL << ": " << Lock_UL << " " << ErrorText();
    }
  }
  EXPECT_TRUE(Done_B) << Run_X.Name << ": the last slot played did not arrive (last: " << Last_i << ")";
  if (!RateKnownFault(KNOWN_FAULTS, GetParam().pName_c, Run_X.Name))
    CheckSdiRate(Run_X.Name, Rx, Tx);
  EXPECT_LE(Out_X.Slots_UL, Slots_UL);
  Out_X.Carried_B = Done_B && FailedParts() == Failed_i;
  return Out_X;
}

bool AncConformanceTest::PlayAndReport(const RUN &Run_X, bool Announced_B) {
  const OUTCOME Out_X = Play(Run_X);
  const std::string Line = Describe(Run_X, Out_X);
  RecordProperty(Run_X.Name, Line);
  std::printf("%s\n", Line.c_str());
  if (!Out_X.Call.empty()) {
    EXPECT_NE("", Out_X.Text) << Run_X.Name << ": " << Out_X.Call << " refused " << Out_X.Code_UL
                              << " without a reason";
    EXPECT_FALSE(Announced_B) << Line;
  } else {
    EXPECT_TRUE(Out_X.Carried_B) << Line;
  }
  return Out_X.Carried_B;
}

// One process a variant: every cell of its row of the table.
TEST_P(AncConformanceTest, AncillaryData) {
  struct STREAM_RUN {
    const char *pName_c;
    int32_t Interface_i;
    std::vector<uint32_t> Standards;
    uint32_t FieldMode_UL;
  };
  std::vector<STREAM_RUN> Streams = {
      {"SD PAL", -1, {ZEP_VIDEOSTD_S259M_PAL}, 0},
      {"HD 1080i50", -1, {ZEP_VIDEOSTD_S274M_1080i_50Hz}, 0},
      {"HD 1080i50 field mode", -1, {ZEP_VIDEOSTD_S274M_1080i_50Hz}, 1},
  };
  // The interfaces of more than one ANC stream the pair announces, on every
  // variant: every link count and level B (two links, one and two level-B
  // links, four links, four level-B links).
  for (uint32_t Interface_UL : {ZEP_INTERFACE_HD_DUAL, ZEP_INTERFACE_3G_B_DL_425_1, ZEP_INTERFACE_3G_B_DS_425_1,
                                ZEP_INTERFACE_2X3G_B_DS_425_3, ZEP_INTERFACE_4XHD_QUADRANT,
                                ZEP_INTERFACE_4X3G_B_DL_425_5})
    if (InterfaceAnnounced(Interface_UL))
      Streams.push_back({nullptr, static_cast<int32_t>(Interface_UL), StandardsOfInterface(Interface_UL), 0});
    else
      std::printf("interface %u: not announced\n", Interface_UL);
  for (const STREAM_RUN &Stream_X : Streams) {
    RUN Run_X;
    Run_X.Name = Stream_X.pName_c ? std::string(Stream_X.pName_c) : "interface " + std::to_string(Stream_X.Interface_i);
    if (const char *pFault_c = KnownFault(GetParam(), Run_X.Name)) {
      std::printf("%s: left out, fault: %s\n", Run_X.Name.c_str(), pFault_c);
      continue;
    }
    Run_X.Interface_i = Stream_X.Interface_i;
    Run_X.Standards = Stream_X.Standards;
    Run_X.FieldMode_UL = Stream_X.FieldMode_UL;
    SCOPED_TRACE(Run_X.Name);
    PlayAndReport(Run_X, !Stream_X.FieldMode_UL || BoardCapable(ZEP_CORE_BOARD_CAP_FIELD_MODE));
  }
}

// The variants of the QuarlA, QuarlC and QuarlMa boards among the first
// Nb of pVariants.
std::vector<VARIANT> AncVariants(const VARIANT *pVariants, size_t Nb) {
  std::vector<VARIANT> Out;
  for (size_t v = 0; v < Nb; ++v)
    for (const char *pPrefix_c : {"QuarlA", "QuarlC", "QuarlMa"})
      if (std::string(pVariants[v].pName_c).rfind(pPrefix_c, 0) == 0)
        Out.push_back(pVariants[v]);
  return Out;
}

INSTANTIATE_TEST_SUITE_P(Variants, AncConformanceTest, ::testing::ValuesIn(AncVariants(VARIANTS, NB_VARIANTS)),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });
INSTANTIATE_TEST_SUITE_P(OneWay, AncConformanceTest,
                         ::testing::ValuesIn(AncVariants(ONE_WAY_PAIRS, NB_ONE_WAY_PAIRS)),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

// A slot whose ancillary data the library cannot prepare on its way out,
// and an application playlist laid out unlike the library's own.
enum SLOT_KIND {
  WHOLE,       // the application's playlists as the board's layout gives them
  VANC_FIRST,  // a line's VANC record before its HANC record
  BAD_TRAILER, // the first playlist's trailer names another playlist type
  OVERSIZED,   // the first playlist's size word runs past its buffer
};
bool Refused(SLOT_KIND Kind_E) { return Kind_E == BAD_TRAILER || Kind_E == OVERSIZED; }

class AncPreparationTest : public AncConformanceTest {
protected:
  // Writes slot n's application playlists with the layout or fault of
  // Kind_E; the sample types played are noted on the first slot.
  bool WritePlaylists(void *Slot, uint32_t n, uint32_t Std_UL, bool Sd_B, SLOT_KIND Kind_E, OUTCOME *pOut_X);
  // Plays one slot of each kind on an ANC stream of the standard: the
  // unlock answers each refused slot with its code and reason, the
  // receiver gets no packet in its frame, and every other slot arrives
  // whole, the one after a refused slot too.
  void PlayKinds(const std::string &Name, uint32_t Std_UL, const std::vector<SLOT_KIND> &Kinds);
};

bool AncPreparationTest::WritePlaylists(void *Slot, uint32_t n, uint32_t Std_UL, bool Sd_B, SLOT_KIND Kind_E,
                                        OUTCOME *pOut_X) {
  uint32_t A_UL = 0, B_UL = 0;
  PacketLines(Slot, &A_UL, &B_UL);
  bool First_B = true;
  for (uint32_t t = 0; t < NB_SAMPLE_TYPES; ++t) {
    const uint32_t Type_UL = ANC_BUFFER_TYPES[t], s = SampleOfBuffer(Type_UL);
    if ((Sd_B && s % 2 == 0) ||
        (n != 0 && std::find(pOut_X->Samples.begin(), pOut_X->Samples.end(), s) == pOut_X->Samples.end()))
      continue;
    uint8_t *pBuffer_UB = nullptr;
    uint32_t Size_UL = 0;
    if (ZEP_GetSlotBuffer(Slot, static_cast<ZEP_SDI_BUFFERTYPE>(Type_UL), &pBuffer_UB, &Size_UL) != ZEPERR_NOERROR)
      continue;
    std::vector<PACKET> Packets = Played(n, s, A_UL, B_UL);
    if (Kind_E == VANC_FIRST)
      Packets = {Packets[1], Packets[2], Packets[0], Packets[3]};
    std::vector<uint8_t> Bytes =
        PlaylistBytes(Packets, FRAME_CODE[t] + (First_B && Kind_E == BAD_TRAILER ? 1 : 0), Std_UL);
    if (First_B && Kind_E == OVERSIZED) {
      const uint32_t Past_UL = Size_UL + 4096;
      std::memcpy(Bytes.data(), &Past_UL, 4);
    }
    EXPECT_LE(Bytes.size(), Size_UL) << "buffer type " << Type_UL;
    if (Bytes.size() > Size_UL)
      return false;
    std::memcpy(pBuffer_UB, Bytes.data(), Bytes.size());
    First_B = false;
    if (n == 0) {
      pOut_X->Samples.push_back(s);
      pOut_X->Groups[s] = {s};
    }
  }
  return !pOut_X->Samples.empty();
}

void AncPreparationTest::PlayKinds(const std::string &Name, uint32_t Std_UL, const std::vector<SLOT_KIND> &Kinds) {
  SCOPED_TRACE(Name);
  OUTCOME Out_X;
  CStreamPair Pair_X;
  void *&Rx = Pair_X.Rx, *&Tx = Pair_X.Tx;
  ASSERT_FALSE(OpenRefused(Out_X, Pair_X, ZEP_SDI_STPROC_DISJOINED_ANC)) << Out_X.Call << ": " << Out_X.Text;
  const uint32_t Slots_UL = static_cast<uint32_t>(Kinds.size());
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 3));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, Slots_UL + 1));
  ASSERT_EQ(int32_t(Std_UL), TakeStandard(Rx, Tx, {Std_UL}));
  uint32_t Width_UL = 0;
  ZEP_GetVideoCharacteristics(static_cast<ZEP_VIDEOSTANDARD>(Std_UL), &Width_UL, nullptr, nullptr, nullptr);
  const bool Sd_B = Width_UL <= 720;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  for (uint32_t n = 0; n < Slots_UL; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
    TimeSlot(Tx, Slot);
    ASSERT_TRUE(WritePlaylists(Slot, n, Std_UL, Sd_B, Kinds[n], &Out_X));
    const uint32_t Unlock_UL = ZEP_UnlockSlotHandle(Slot);
    const std::string Text = Reason();
    std::printf("%s: slot %u unlocked: %u %s\n", Name.c_str(), n, Unlock_UL, Text.c_str());
    if (!Refused(Kinds[n])) {
      EXPECT_EQ(ZEPERR_NOERROR, Unlock_UL) << "slot " << n << ": " << Text;
      continue;
    }
    // The playlist check's code and reason, and what became of the slot.
    EXPECT_EQ(ZEPERR_BADANC, Unlock_UL) << "slot " << n << ": " << Text;
    EXPECT_NE(std::string::npos, Text.find(Kinds[n] == BAD_TRAILER ? "Invalid ANC playlist trailer"
                                                                   : "Invalid ANC playlist size"))
        << "slot " << n << ": " << Text;
    EXPECT_NE(std::string::npos, Text.find("Slot sent without its ancillary data")) << "slot " << n << ": " << Text;
    // The slot is in the board's hands: unlocked again it is refused.
    EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_UnlockSlotHandle(Slot)) << "slot " << n;
  }
  // The receive slots from the first one with packets on: one a slot
  // played, with its packets or, for a refused slot, none at all.
  RUN Run_X;
  Run_X.Name = Name;
  Run_X.Frames_UL = Slots_UL;
  std::vector<int32_t> Tags;
  const uint32_t s0 = Out_X.Samples.front();
  CNoSlotWait NoWait_X(Rx);
  for (uint32_t k = 0; k < Slots_UL + 4 && Tags.size() < Slots_UL; ++k) {
    SimControl_NS::AdvanceClockNs(LONGEST_FRAME_NS);
    void *Slot = nullptr;
    uint32_t Lock_UL = ZEPERR_NOERROR;
    while (Tags.size() < Slots_UL && (Lock_UL = ZEP_LockSlotHandle(Rx, &Slot)) == ZEPERR_NOERROR) {
      TimeSlot(Rx, Slot);
      uint32_t A_UL = 0, B_UL = 0;
      PacketLines(Slot, &A_UL, &B_UL);
      int32_t Count_i = 0;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, int32_t(A_UL), ZEP_SAMPLETYPE(s0), &Count_i))
          << ErrorText();
      if (Count_i == 0) {
        // A slot without its ancillary data: nothing on any line played.
        for (uint32_t s : Out_X.Samples)
          for (uint32_t Line_UL : {A_UL, B_UL}) {
            int32_t Packets_i = -1;
            EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, int32_t(Line_UL), ZEP_SAMPLETYPE(s), &Packets_i));
            EXPECT_EQ(0, Packets_i) << "receive slot " << Tags.size() << ", sample type " << s << ", line "
                                    << Line_UL;
          }
        if (!Tags.empty())
          Tags.push_back(-1);
      } else {
        ZEP_ANCPACKET *pFirst_X = nullptr;
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, int32_t(A_UL), ZEP_SAMPLETYPE(s0), 0, &pFirst_X));
        const int32_t n = pFirst_X && pFirst_X->pUserData_UW ? pFirst_X->pUserData_UW[0] & 0xFF : -2;
        // Every packet of the slot, word for word.
        int32_t Last_i = n - 1;
        bool Done_B = false;
        Check(Run_X, Slot, static_cast<uint32_t>(Tags.size()), Out_X, &Last_i, &Done_B);
        Tags.push_back(n);
      }
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    }
    EXPECT_TRUE(Tags.size() == Slots_UL || Lock_UL == ZEPERR_TIMEOUT)
        << Name << ": receive lock after " << Tags.size() << " slots: " << Lock_UL << " " << ErrorText();
  }
  std::vector<int32_t> Expected;
  for (uint32_t n = 0; n < Slots_UL; ++n)
    Expected.push_back(Refused(Kinds[n]) ? -1 : int32_t(n));
  EXPECT_EQ(Expected, Tags) << "the slots the receiver got (-1: no packet)";
  if (!RateKnownFault(KNOWN_FAULTS, GetParam().pName_c, Name))
    CheckSdiRate(Name, Rx, Tx);
  std::printf("%s: %zu receive slots compared\n", Name.c_str(), Tags.size());
}

// A refused playlist in HD (the payload identifier path) and in SD (the
// EDH removal path, which reads the application's playlists back into the
// slot's packets and writes them again in the library's layout).
TEST_P(AncPreparationTest, RefusedPlaylistAndForeignLayout) {
  PlayKinds("HD 1080i50", ZEP_VIDEOSTD_S274M_1080i_50Hz, {WHOLE, BAD_TRAILER, OVERSIZED, WHOLE});
  PlayKinds("SD PAL", ZEP_VIDEOSTD_S259M_PAL, {VANC_FIRST, BAD_TRAILER, VANC_FIRST, VANC_FIRST});
}

// The first variant of each board.
std::vector<VARIANT> PreparationVariants() {
  std::vector<VARIANT> Out;
  for (const VARIANT &V : AncVariants(VARIANTS, NB_VARIANTS))
    for (const char *pName_c : {"QuarlA", "QuarlC_36", "QuarlMa"})
      if (std::string(V.pName_c) == pName_c)
        Out.push_back(V);
  return Out;
}

INSTANTIATE_TEST_SUITE_P(Variants, AncPreparationTest, ::testing::ValuesIn(PreparationVariants()),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

// The long runs, on the lead variant of every SDI family (the boards of the
// playlist component too: the calls and the playlist layout are the same):
// HD 1080i50 slot after slot (and field after field where the board has
// field mode), and SD PAL, whose one ANC stream the library reads back from
// an application's playlists to take the EDH packets out; the ANC of each
// stream going from none to one packet, to a few on two lines (one without
// user words), to full, and back, two slots in three through the packet
// calls (full: lines filled until the calls answer that they are full), the
// third through the application's own playlists (full: the playlist buffer
// filled), so that each slot of the queue serves both ways in turn; one slot
// in the middle has a playlist whose trailer names another playlist
// (refused at the unlock, the slot goes without its ancillary data), the
// next asks a packet on a line beyond the frame (refused, the slot goes with
// its other packets). Every receive slot holds exactly the packets of its
// slot.
class AncLongRunTest : public CConformanceTest {
protected:
  void PlayLong(uint32_t Std_UL, uint32_t Slots_UL, bool FieldMode_B);
};

// One packet of the long run with where it stands.
struct PLACED {
  uint32_t Sample_UL;
  PACKET P_X;
  bool operator==(const PLACED &O) const { return Sample_UL == O.Sample_UL && P_X == O.P_X; }
};
std::ostream &operator<<(std::ostream &Out, const PLACED &P_X) {
  return Out << "sample type " << P_X.Sample_UL << " " << P_X.P_X;
}

void AncLongRunTest::PlayLong(uint32_t Std_UL, uint32_t Slots_UL, bool FieldMode_B) {
  const bool Sd_B = Std_UL == ZEP_VIDEOSTD_S259M_PAL;
  const std::string Name = std::string(Sd_B ? "SD PAL" : "HD 1080i50") + (FieldMode_B ? " field mode" : "") + " long run";
  // SD has one ANC stream, the C one; a VANC line of it holds five packets
  // of 255 words, of HD seven.
  const std::vector<uint32_t> Samples =
      Sd_B ? std::vector<uint32_t>{ZEP_SAMPLE_C} : std::vector<uint32_t>{ZEP_SAMPLE_Y, ZEP_SAMPLE_C};
  const uint32_t PerLine_UL = Sd_B ? 5 : 7;
  SCOPED_TRACE(Name);
  if (FieldMode_B && !BoardCapable(ZEP_CORE_BOARD_CAP_FIELD_MODE)) {
    std::printf("%s: not offered (no field mode)\n", Name.c_str());
    return;
  }
  const uint32_t REFUSED = Slots_UL / 2 + 3;
  // Slot n's content, by n / 2 modulo 16: none, one packet, a few, full, and
  // back, then the smaller ones in another order.
  enum { NONE, ONE, FEW, FULL };
  static const int KINDS[] = {NONE, ONE, FEW, FULL, FEW, ONE, NONE, NONE,
                              ONE,  FEW, FEW, ONE,  NONE, ONE, FEW, NONE};
  REFUSAL Refusal_X;
  CStreamPair Pair_X;
  ASSERT_FALSE(OpenRefused(Refusal_X, Pair_X, ZEP_SDI_STPROC_DISJOINED_ANC))
      << Refusal_X.Call << ": " << Refusal_X.Text;
  for (void *Stream : {Pair_X.Rx, Pair_X.Tx}) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 4));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_FIELD_MODE, FieldMode_B ? 1 : 0))
        << ErrorText();
  }
  ASSERT_EQ(int32_t(Std_UL), TakeStandard(Pair_X.Rx, Pair_X.Tx, {Std_UL}));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Pair_X.Rx)) << ErrorText();
  ZEP_SetStreamProperty(Pair_X.Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, FieldMode_B ? 2 : 1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Pair_X.Tx)) << ErrorText();
  std::vector<std::vector<PLACED>> Sent(Slots_UL);
  uint32_t MostPackets_UL = 0, FirstLine_UL = 0, LastLine_UL = 0, Room_UL = 0;
  const uint32_t Checked_UL = PlayLongRun(
      Pair_X.Rx, Pair_X.Tx, Slots_UL,
      [&](uint32_t n, void *&Slot) {
        uint32_t A_UL = 0, B_UL = 0;
        PacketLines(Slot, &A_UL, &B_UL);
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotANCLineInterval(Slot, &FirstLine_UL, &LastLine_UL));
        // A field's playlists name the field.
        uint32_t Subframe_UL = 0, Subframes_UL = 1;
        if (FieldMode_B) {
          EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSubframeIndex(Slot, &Subframe_UL, &Subframes_UL)) << ErrorText();
          EXPECT_EQ(n % 2, Subframe_UL) << "slot " << n;
        }
        if (n == REFUSED) {
          // A playlist of the application's whose trailer names the other
          // stream's playlist: the unlock refuses the slot's ancillary data
          // and sends the slot without it.
          uint8_t *pBuffer_UB = nullptr;
          uint32_t Size_UL = 0;
          ASSERT_EQ(ZEPERR_NOERROR,
                    ZEP_GetSlotBuffer(Slot, Sd_B ? ZEP_SDI_BT_ANC_C : ZEP_SDI_BT_ANC_Y, &pBuffer_UB, &Size_UL))
              << ErrorText();
          const uint32_t Other_UL = Sd_B ? 1 : 0;
          const std::vector<uint8_t> Bytes = PlaylistBytes(
              {{A_UL, false, 0x61, 0, {0x200, 0x155}}},
              FieldMode_B ? FIELD_CODE[Other_UL] + Subframe_UL : FRAME_CODE[Other_UL], Std_UL);
          ASSERT_LE(Bytes.size(), Size_UL);
          std::memcpy(pBuffer_UB, Bytes.data(), Bytes.size());
          EXPECT_EQ(ZEPERR_BADANC, ZEP_UnlockSlotHandle(Slot)) << "slot " << n;
          EXPECT_NE(std::string::npos, ErrorText().find("Slot sent without its ancillary data")) << ErrorText();
          Slot = nullptr;
          return;
        }
        const int Kind_i = KINDS[n / 2 % (sizeof(KINDS) / sizeof(KINDS[0]))];
        // Packet k of the slot: its words name the slot.
        auto Packet = [&](uint32_t k, uint32_t Sample_UL, uint32_t Line_UL, bool Hanc_B, uint32_t Words_UL) {
          PLACED P_X{Sample_UL, {Line_UL, Hanc_B, static_cast<uint8_t>(0x60 + Sample_UL), static_cast<uint8_t>(k), {}}};
          P_X.P_X.Udw.resize(Words_UL);
          uint16_t *pWords_UW = P_X.P_X.Udw.data();
          for (uint32_t w = 0; w < Words_UL; ++w)
            pWords_UW[w] = AncWord(static_cast<uint8_t>(n * 7 + k * 13 + w * 3 + Sample_UL));
          if (Words_UL > 1)
            P_X.P_X.Udw[0] = static_cast<uint16_t>(0x200 | (n & 0x1FF));
          return P_X;
        };
        // Inserts one packet of Words_UL user words; the packet calls' answer.
        auto Insert = [&](uint32_t Sample_UL, uint32_t Line_UL, bool Hanc_B, uint32_t Words_UL) {
          ZEP_ANCPACKET *pPacket_X = nullptr;
          const uint32_t Alloc_UL = ZEP_SlotAncAllocatePacket(Slot, static_cast<uint8_t>(Words_UL), &pPacket_X);
          EXPECT_EQ(ZEPERR_NOERROR, Alloc_UL) << "slot " << n << ": " << ErrorText();
          if (Alloc_UL != ZEPERR_NOERROR)
            return Alloc_UL;
          const PLACED P_X = Packet(static_cast<uint32_t>(Sent[n].size()), Sample_UL, Line_UL, Hanc_B, Words_UL);
          pPacket_X->DID_UB = P_X.P_X.Did_UB;
          pPacket_X->SDID_UB = P_X.P_X.Sdid_UB;
          pPacket_X->InHANC_B = Hanc_B ? 1 : 0;
          for (uint32_t w = 0; w < Words_UL; ++w)
            pPacket_X->pUserData_UW[w] = P_X.P_X.Udw[w];
          const uint32_t Insert_UL =
              ZEP_SlotAncInsertPacket(Slot, int32_t(Line_UL), static_cast<ZEP_SAMPLETYPE>(Sample_UL), -1, pPacket_X);
          if (Insert_UL == ZEPERR_NOERROR)
            Sent[n].push_back(P_X);
          return Insert_UL;
        };
        for (uint32_t Sample_UL : Samples) {
          if (n % 3 == 1) {
            // Every third slot: the application's own playlists, the empty
            // one too, a full one up to the room its buffer has (the same
            // room in every slot, whatever the slot held before).
            uint8_t *pBuffer_UB = nullptr;
            uint32_t Size_UL = 0;
            const uint32_t Type_UL = Sample_UL == ZEP_SAMPLE_Y ? ZEP_SDI_BT_ANC_Y : ZEP_SDI_BT_ANC_C;
            ASSERT_EQ(ZEPERR_NOERROR,
                      ZEP_GetSlotBuffer(Slot, static_cast<ZEP_SDI_BUFFERTYPE>(Type_UL), &pBuffer_UB, &Size_UL))
                << ErrorText();
            if (Room_UL == 0)
              Room_UL = Size_UL;
            EXPECT_EQ(Room_UL, Size_UL) << "slot " << n << ": the room of buffer type " << Type_UL;
            std::vector<PLACED> Own;
            auto Add = [&](uint32_t Line_UL, bool Hanc_B, uint32_t Words_UL) {
              Own.push_back(Packet(static_cast<uint32_t>(Sent[n].size() + Own.size()), Sample_UL, Line_UL, Hanc_B,
                                   Words_UL));
            };
            if (Kind_i == ONE) {
              Add(A_UL, false, 4);
            } else if (Kind_i == FEW) {
              Add(A_UL, true, 9);
              for (uint32_t Words_UL : {0u, 1u, 17u})
                Add(A_UL, false, Words_UL);
              Add(B_UL, false, 255);
            } else if (Kind_i == FULL) {
              // Seven packets of 255 words a line (what a line holds) from
              // the first ANC line on, while the playlist (a line record 6
              // bytes at most, a packet 14 and its words, the end and the
              // trailer 14) has room in the buffer: it ends less than a
              // packet short of the buffer's end.
              uint32_t Bytes_UL = 8 + 14;
              for (uint32_t Line_UL = FirstLine_UL; Line_UL < B_UL; ++Line_UL) {
                uint32_t k = 0;
                for (; k < PerLine_UL && Bytes_UL + (k ? 0 : 6) + 14 + 2 * 255 <= Size_UL; ++k) {
                  Bytes_UL += (k ? 0 : 6) + 14 + 2 * 255;
                  Add(Line_UL, false, 255);
                }
                if (k < PerLine_UL)
                  break;
              }
              EXPECT_GT(Bytes_UL + 6 + 14 + 2 * 255, Size_UL) << "a buffer of " << Size_UL << " bytes not filled";
            }
            std::vector<PACKET> Packets;
            for (const PLACED &P_X : Own)
              Packets.push_back(P_X.P_X);
            const uint32_t t = Sample_UL == ZEP_SAMPLE_Y ? 1 : 0;
            const std::vector<uint8_t> Bytes = PlaylistBytes(
                Packets, FieldMode_B ? FIELD_CODE[t] + Subframe_UL : FRAME_CODE[t], Std_UL);
            EXPECT_LE(Bytes.size(), Size_UL) << "slot " << n;
            if (Bytes.size() > Size_UL)
              return;
            std::memcpy(pBuffer_UB, Bytes.data(), Bytes.size());
            Sent[n].insert(Sent[n].end(), Own.begin(), Own.end());
          } else if (Kind_i == ONE) {
            EXPECT_EQ(ZEPERR_NOERROR, Insert(Sample_UL, A_UL, false, 4)) << ErrorText();
          } else if (Kind_i == FEW) {
            for (uint32_t Words_UL : {0u, 1u, 17u})
              EXPECT_EQ(ZEPERR_NOERROR, Insert(Sample_UL, A_UL, false, Words_UL)) << ErrorText();
            EXPECT_EQ(ZEPERR_NOERROR, Insert(Sample_UL, A_UL, true, 9)) << ErrorText();
            EXPECT_EQ(ZEPERR_NOERROR, Insert(Sample_UL, B_UL, false, 255)) << ErrorText();
          } else if (Kind_i == FULL) {
            // The lines of the first field's vertical blanking from the
            // first ANC line, and line B, filled to what they hold: the
            // packet calls answer 30 ("line full") for the first packet
            // that does not fit, and the line keeps what it has.
            std::vector<uint32_t> Lines = {B_UL};
            for (uint32_t Line_UL = FirstLine_UL; Line_UL < FirstLine_UL + 20; ++Line_UL)
              Lines.push_back(Line_UL);
            for (uint32_t Line_UL : Lines) {
              uint32_t Answer_UL = ZEPERR_NOERROR, Fitted_UL = 0;
              while ((Answer_UL = Insert(Sample_UL, Line_UL, false, 255)) == ZEPERR_NOERROR && Fitted_UL < 64)
                ++Fitted_UL;
              EXPECT_EQ(ZEPERR_ANCLINEISFULL, Answer_UL) << "slot " << n << ", line " << Line_UL << ": " << ErrorText();
              EXPECT_NE(0u, Fitted_UL) << "line " << Line_UL;
            }
          }
        }
        if (n == REFUSED + 1) {
          EXPECT_NE(ZEPERR_NOERROR, Insert(ZEP_SAMPLE_Y, LastLine_UL + 2000, false, 4)) << "a line beyond the frame";
          EXPECT_NE("", ErrorText());
        }
        MostPackets_UL = std::max<uint32_t>(MostPackets_UL, uint32_t(Sent[n].size()));
      },
      [&](uint32_t n, void *Slot) {
        // Played in stream order, HANC before VANC on a line, as the
        // packet calls give them back.
        std::vector<PLACED> &Expected = Sent[n];
        std::stable_sort(Expected.begin(), Expected.end(), [](const PLACED &a, const PLACED &b) {
          return std::make_tuple(a.Sample_UL, a.P_X.Line_UL, !a.P_X.Hanc_B) <
                 std::make_tuple(b.Sample_UL, b.P_X.Line_UL, !b.P_X.Hanc_B);
        });
        // Every packet of the slot's ANC lines but the payload identifier
        // the library adds, stream by stream, line by line, against the
        // next one played (the first that differs reported).
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotANCLineInterval(Slot, &FirstLine_UL, &LastLine_UL));
        size_t Got_sz = 0;
        bool Differs_B = false;
        for (uint32_t Sample_UL : Samples)
          for (uint32_t Line_UL = FirstLine_UL; Line_UL <= LastLine_UL; ++Line_UL) {
            int32_t Count_i = 0;
            if (ZEP_SlotAncGetNbPackets(Slot, int32_t(Line_UL), static_cast<ZEP_SAMPLETYPE>(Sample_UL), &Count_i) !=
                ZEPERR_NOERROR)
              continue;
            for (int32_t k = 0; k < Count_i; ++k) {
              ZEP_ANCPACKET *pPacket_X = nullptr;
              ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, int32_t(Line_UL),
                                                             static_cast<ZEP_SAMPLETYPE>(Sample_UL), k, &pPacket_X));
              if (pPacket_X->DID_UB == 0x41 && pPacket_X->SDID_UB == 0x01)
                continue;
              const PLACED *pE_X = Got_sz < Expected.size() ? &Expected[Got_sz] : nullptr;
              ++Got_sz;
              bool Same_B = pE_X != nullptr && pE_X->Sample_UL == Sample_UL && pE_X->P_X.Line_UL == Line_UL &&
                            pE_X->P_X.Hanc_B == (pPacket_X->InHANC_B != 0) && pE_X->P_X.Did_UB == pPacket_X->DID_UB &&
                            pE_X->P_X.Sdid_UB == pPacket_X->SDID_UB &&
                            pE_X->P_X.Udw.size() == pPacket_X->DataCount_UB &&
                            (pPacket_X->DataCount_UB == 0 || pPacket_X->pUserData_UW != nullptr);
              for (uint32_t w = 0; Same_B && w < pPacket_X->DataCount_UB; ++w)
                Same_B = pE_X->P_X.Udw[w] == (pPacket_X->pUserData_UW[w] & 0x3FF);
              if (!Same_B && !Differs_B) {
                Differs_B = true;
                ADD_FAILURE() << "receive slot " << n << ", packet " << Got_sz - 1 << " (sample type " << Sample_UL
                              << ", line " << Line_UL << ", DID " << int(pPacket_X->DID_UB) << ") is not "
                              << (pE_X ? ::testing::PrintToString(*pE_X) : std::string("played"));
              }
            }
          }
        EXPECT_EQ(Expected.size(), Got_sz) << "receive slot " << n << ": packets played, and arrived";
        Sent[n].clear();
      });
  EXPECT_EQ(Slots_UL, Checked_UL);
  std::printf("%s: %u slots, at most %u packets a slot\n", Name.c_str(), Checked_UL, MostPackets_UL);
}

TEST_P(AncLongRunTest, LongRun) {
  PlayLong(ZEP_VIDEOSTD_S274M_1080i_50Hz, 400, false);
  PlayLong(ZEP_VIDEOSTD_S274M_1080i_50Hz, 200, true);
  PlayLong(ZEP_VIDEOSTD_S259M_PAL, 200, false);
}

INSTANTIATE_TEST_SUITE_P(Leads, AncLongRunTest, ::testing::ValuesIn(LeadVariants()),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

} // namespace
