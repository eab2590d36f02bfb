// The first family's ANC and VBI playlist: a round trip through the encoder
// and the decoder, the byte layout, malformed playlists refused with 13
// without a read outside them, and the playlist trailer check.

#include "core/Boards/QuarlCommon/AncPlaylist.h"
#include "core/Boards/QuarlCommon/SdiPlaylists.h"
#include "core/Slot/BlankingData.h"

#include "Repository/Dbg/ErrorStack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

using namespace AncPlaylist_NS;

namespace {

struct Packet {
  uint32_t Line_UL;
  bool Hanc_B;
  uint8_t Did_UB, Sdid_UB;
  std::vector<uint16_t> Udw;
  bool operator==(const Packet &O) const {
    return Line_UL == O.Line_UL && Hanc_B == O.Hanc_B && Did_UB == O.Did_UB && Sdid_UB == O.Sdid_UB && Udw == O.Udw;
  }
};

struct CSink : IPlaylistSink {
  std::vector<Packet> Packets;
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Vbi;
  uint32_t OnAncPacket(uint32_t Line_UL, bool Hanc_B, uint8_t Did_UB, uint8_t Sdid_UB, uint8_t Dc_UB,
                       const uint8_t *pUdw_UB) override {
    Packet P{Line_UL, Hanc_B, Did_UB, Sdid_UB, {}};
    for (uint32_t i = 0; i < Dc_UB; ++i)
      P.Udw.push_back(static_cast<uint16_t>(pUdw_UB[2 * i] | pUdw_UB[2 * i + 1] << 8));
    Packets.push_back(P);
    return 0;
  }
  uint32_t OnVbiLine(uint32_t Line_UL, const uint8_t *pSamples_UB, uint32_t Bytes_UL) override {
    Vbi.push_back({Line_UL, std::vector<uint8_t>(pSamples_UB, pSamples_UB + Bytes_UL)});
    return 0;
  }
};

// Blanking data of a transmit slot: packets by line, VBI lines.
struct CSource : IPlaylistSource {
  std::multimap<uint32_t, Packet> Packets;
  std::map<uint32_t, std::vector<uint8_t>> Vbi;
  bool TakePacket(uint32_t Line_UL, bool Hanc_B, ANC_PACKET *pPacket_X) override {
    for (auto It = Packets.lower_bound(Line_UL); It != Packets.end() && It->first == Line_UL; ++It)
      if (It->second.Hanc_B == Hanc_B) {
        *pPacket_X = ANC_PACKET{};
        pPacket_X->Line_UL = Line_UL;
        pPacket_X->Hanc_B = Hanc_B;
        pPacket_X->Did_UB = It->second.Did_UB;
        pPacket_X->Sdid_UB = It->second.Sdid_UB;
        pPacket_X->Dc_UB = static_cast<uint8_t>(It->second.Udw.size());
        std::copy(It->second.Udw.begin(), It->second.Udw.end(), pPacket_X->pUdw_UW);
        Packets.erase(It);
        return true;
      }
    return false;
  }
  const uint8_t *VbiLine(uint32_t Line_UL, uint32_t *pBytes_UL) override {
    auto It = Vbi.find(Line_UL);
    if (It == Vbi.end())
      return nullptr;
    *pBytes_UL = static_cast<uint32_t>(It->second.size());
    return It->second.data();
  }
};

constexpr uint32_t VBI_BYTES = 16;

DEMUX_CONTEXT Context(bool TenBit_B = false) { return DEMUX_CONTEXT{1, TenBit_B, VBI_BYTES, [](uint32_t Line_UL) { return Line_UL >= 1 && Line_UL <= 1125; }}; }

// Decodes a buffer copied into memory of exactly its size, so that a read
// past its end is seen by the address sanitizer.
uint32_t DemuxExact(const std::vector<uint8_t> &Bytes, CSink &Sink_X, bool TenBit_B = false) {
  std::unique_ptr<uint8_t[]> pCopy(new uint8_t[Bytes.size()]);
  std::memcpy(pCopy.get(), Bytes.data(), Bytes.size());
  return Demux(pCopy.get(), static_cast<uint32_t>(Bytes.size()), static_cast<uint32_t>(Bytes.size()), Context(TenBit_B),
               Sink_X, nullptr);
}

} // namespace

TEST(AncPlaylist, MuxThenDemuxGivesThePacketsAndLinesBack) {
  CSource Source_X;
  const Packet Hanc{9, true, 0x61, 0x01, {0x101, 0x202, 0x303}};
  const Packet Vanc1{10, false, 0x41, 0x05, {0x3FF, 0}};
  const Packet Vanc2{10, false, 0x60, 0x60, std::vector<uint16_t>(255, 0x155)};
  const Packet Hidden{12, false, 0x45, 0x01, {1}}; // line 12 has a VBI line
  for (const Packet &P : {Hanc, Vanc1, Vanc2, Hidden})
    Source_X.Packets.emplace(P.Line_UL, P);
  std::vector<uint8_t> Samples(VBI_BYTES);
  for (uint32_t i = 0; i < VBI_BYTES; ++i)
    Samples[i] = static_cast<uint8_t>(i * 7);
  Source_X.Vbi[12] = Samples;
  std::vector<uint8_t> Buffer(4096, 0xEE);
  uint32_t Size_UL = 0;
  ASSERT_EQ(0u, Mux(Buffer.data(), static_cast<uint32_t>(Buffer.size()), 1, 1125, false, Source_X, &Size_UL));
  // Header, records on 4-byte boundaries, end marker, total size.
  uint32_t Word_UL = 0;
  std::memcpy(&Word_UL, Buffer.data(), 4);
  EXPECT_EQ(Size_UL, Word_UL);
  std::memcpy(&Word_UL, Buffer.data() + Size_UL - 4, 4);
  EXPECT_EQ(END_MARKER, Word_UL);
  EXPECT_EQ(0xC009, Buffer[8] | Buffer[9] << 8);
  // Line 12's VANC packet stays in the blanking data: the VBI line took it.
  ASSERT_EQ(1u, Source_X.Packets.size());
  EXPECT_EQ(12u, Source_X.Packets.begin()->first);

  CSink Sink_X;
  std::vector<uint8_t> Played(Buffer.begin(), Buffer.begin() + Size_UL - 4); // as a board delivers it
  ASSERT_EQ(0u, DemuxExact(Played, Sink_X)) << Trelvane::Dbg::GetErrorMessage();
  EXPECT_EQ((std::vector<Packet>{Hanc, Vanc1, Vanc2}), Sink_X.Packets);
  ASSERT_EQ(1u, Sink_X.Vbi.size());
  EXPECT_EQ(12u, Sink_X.Vbi[0].first);
  EXPECT_EQ(Samples, Sink_X.Vbi[0].second);
}

TEST(AncPlaylist, PacketWordsCarryParityAndChecksum) {
  ANC_PACKET P_X{};
  P_X.Did_UB = 0x61;
  P_X.Sdid_UB = 0x02;
  P_X.Dc_UB = 2;
  P_X.pUdw_UW[0] = 0x200;
  P_X.pUdw_UW[1] = 0x0FF;
  uint8_t pOut_UB[18] = {};
  ASSERT_EQ(18u, EncodePacket(P_X, pOut_UB));
  auto W = [&](int i) { return pOut_UB[2 * i] | pOut_UB[2 * i + 1] << 8; };
  EXPECT_EQ(0x000, W(0));
  EXPECT_EQ(0x3FF, W(1));
  EXPECT_EQ(0x3FF, W(2));
  EXPECT_EQ(0x161, W(3)); // 0x61 has three ones: bit 8 set, bit 9 clear
  EXPECT_EQ(0x102, W(4));
  EXPECT_EQ(0x102, W(5)); // DC 2: one bit, parity set
  EXPECT_EQ(0x200, W(6));
  EXPECT_EQ(0x0FF, W(7));
  // Checksum: the 9-bit sum of 0x161, 0x102, 0x102, 0x000 and 0x0FF is
  // 0x064; bit 8 clear, so bit 9 set.
  EXPECT_EQ(0x264, W(8));
}

// Every data count, words with bits above the tenth, and the words read
// from the packet or from where a source points: each word as the
// standard writes it.
TEST(AncPlaylist, EveryDataCountEncodesAsTheStandardWritesIt) {
  auto Parity = [](uint32_t v) {
    v &= 0xFF;
    const bool Odd_B = __builtin_popcount(v) % 2 != 0;
    return v | (Odd_B ? 0x100u : 0x200u);
  };
  std::vector<uint16_t> Words(255);
  for (uint32_t i = 0; i < Words.size(); ++i)
    Words[i] = static_cast<uint16_t>(0xFC00 * (i % 3) + i * 37 + 0x1F0);
  for (uint32_t Dc_UL = 0; Dc_UL <= 255; ++Dc_UL)
    for (bool Pointed_B : {false, true}) {
      SCOPED_TRACE(testing::Message() << "DC " << Dc_UL << (Pointed_B ? " pointed" : " copied"));
      ANC_PACKET P_X{};
      P_X.Did_UB = static_cast<uint8_t>(0x41 + Dc_UL);
      P_X.Sdid_UB = static_cast<uint8_t>(Dc_UL * 7);
      P_X.Dc_UB = static_cast<uint8_t>(Dc_UL);
      if (Pointed_B)
        P_X.pWords_UW = Words.data();
      else
        std::copy(Words.begin(), Words.begin() + Dc_UL, P_X.pUdw_UW);
      std::vector<uint8_t> Out(14 + 2 * Dc_UL + 2, 0xEE);
      ASSERT_EQ(14 + 2 * Dc_UL, EncodePacket(P_X, Out.data()));
      std::vector<uint32_t> Expected = {0, 0x3FF, 0x3FF, Parity(P_X.Did_UB), Parity(P_X.Sdid_UB), Parity(Dc_UL)};
      for (uint32_t i = 0; i < Dc_UL; ++i)
        Expected.push_back(Words[i] & 0x3FFu);
      uint32_t Sum_UL = 0;
      for (size_t i = 3; i < Expected.size(); ++i)
        Sum_UL += Expected[i] & 0x1FF;
      Sum_UL &= 0x1FF;
      Expected.push_back(Sum_UL | ((Sum_UL & 0x100) ? 0u : 0x200u));
      for (size_t i = 0; i < Expected.size(); ++i)
        ASSERT_EQ(Expected[i], static_cast<uint32_t>(Out[2 * i] | Out[2 * i + 1] << 8)) << "word " << i;
      EXPECT_EQ(0xEE, Out[Out.size() - 2]); // nothing written after the checksum
    }
}

TEST(AncPlaylist, MalformedPlaylistsAnswer13WithoutReadingOutside) {
  CSource Source_X;
  Source_X.Packets.emplace(10u, Packet{10, false, 0x41, 0x05, {1, 2, 3, 4}});
  std::vector<uint8_t> Buffer(256);
  uint32_t Size_UL = 0;
  ASSERT_EQ(0u, Mux(Buffer.data(), 256, 1, 1125, false, Source_X, &Size_UL));
  std::vector<uint8_t> Good(Buffer.begin(), Buffer.begin() + Size_UL - 4);
  auto Cut = [&](uint32_t Bytes_UL) { return std::vector<uint8_t>(Good.begin(), Good.begin() + Bytes_UL); };
  auto Poke = [&](uint32_t Offset_UL, uint16_t Value_UW) {
    std::vector<uint8_t> Bad = Good;
    Bad[Offset_UL] = static_cast<uint8_t>(Value_UW);
    Bad[Offset_UL + 1] = static_cast<uint8_t>(Value_UW >> 8);
    return Bad;
  };
  const std::pair<const char *, std::vector<uint8_t>> Cases[] = {
      {"cut inside the packet's fixed words", Cut(8 + 4 + 10)},
      {"cut inside the user words", Cut(8 + 4 + 14)},
      {"cut inside a line header", Cut(8 + 2)},
      {"odd byte count", Cut(static_cast<uint32_t>(Good.size()) - 1)},
      {"data count beyond the buffer", Poke(8 + 4 + 10, 0x2FF)},
      {"packet outside a line", Poke(8, 0x0000)},
      {"no packet start", Poke(8 + 4 + 2, 0x0123)},
      {"line number outside the standard", Poke(8, 0x8000 | 1500)},
      {"VBI line longer than what is left", Poke(8, 0xA000 | 10)},
      {"shorter than its header", Cut(6)},
  };
  for (const auto &Case : Cases) {
    CSink Sink_X;
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(13u, DemuxExact(Case.second, Sink_X)) << Case.first;
    EXPECT_TRUE(Sink_X.Packets.empty()) << Case.first;
    EXPECT_FALSE(std::string(Trelvane::Dbg::GetErrorMessage()).empty()) << Case.first;
  }
  // A 10-bit VBI stream refuses an 8-bit VBI line.
  CSource Vbi_X;
  Vbi_X.Vbi[15] = std::vector<uint8_t>(VBI_BYTES, 0x80);
  ASSERT_EQ(0u, Mux(Buffer.data(), 256, 1, 1125, false, Vbi_X, &Size_UL));
  CSink Sink_X;
  EXPECT_EQ(13u, DemuxExact(std::vector<uint8_t>(Buffer.begin(), Buffer.begin() + Size_UL - 4), Sink_X, true));
  // A header alone is an empty playlist.
  CSink Empty_X;
  EXPECT_EQ(0u, DemuxExact(Cut(8), Empty_X));
  // A whole transmit buffer delivered back: what follows the size its header
  // names (end marker included) is not read as records.
  std::vector<uint8_t> Whole(Buffer.begin(), Buffer.begin() + Size_UL);
  Whole.insert(Whole.end(), {0x12, 0x34, 0x56, 0x78});
  CSink Whole_X;
  EXPECT_EQ(0u, DemuxExact(Whole, Whole_X)) << Trelvane::Dbg::GetErrorMessage();
  EXPECT_EQ(1u, Whole_X.Vbi.size()); // the buffer holds the VBI playlist now
}

TEST(AncPlaylist, ACorruptedPacketDropsTheRestOfItsLineOnly) {
  CSource Source_X;
  Source_X.Packets.emplace(10u, Packet{10, false, 0x41, 0x05, {1, 2}});
  Source_X.Packets.emplace(10u, Packet{10, false, 0x41, 0x06, {3}});
  Source_X.Packets.emplace(11u, Packet{11, false, 0x42, 0x07, {4}});
  std::vector<uint8_t> Buffer(256);
  uint32_t Size_UL = 0;
  ASSERT_EQ(0u, Mux(Buffer.data(), 256, 1, 1125, false, Source_X, &Size_UL));
  // The first packet claims three user words instead of two: what follows it
  // is neither a header nor a packet start.
  std::vector<uint8_t> Bad(Buffer.begin(), Buffer.begin() + Size_UL - 4);
  Bad[8 + 4 + 10] = 0x03;
  CSink Sink_X;
  EXPECT_EQ(0u, DemuxExact(Bad, Sink_X)) << Trelvane::Dbg::GetErrorMessage();
  ASSERT_FALSE(Sink_X.Packets.empty());
  EXPECT_EQ(11u, Sink_X.Packets.back().Line_UL);
  for (const Packet &P : Sink_X.Packets)
    EXPECT_FALSE(P.Sdid_UB == 0x05) << "the corrupted packet is dropped";
}

TEST(AncPlaylist, MuxStopsAtTheCapacityWithACompletePlaylist) {
  CSource Source_X;
  for (uint32_t Line_UL = 1; Line_UL <= 20; ++Line_UL)
    Source_X.Packets.emplace(Line_UL, Packet{Line_UL, false, 0x41, 0x05, std::vector<uint16_t>(8, 0x100)});
  // Room for the header, two records of 34 bytes and the end marker.
  std::vector<uint8_t> Buffer(8 + 2 * (4 + 30) + 4 + 2, 0xEE);
  std::vector<uint8_t> Guard(Buffer);
  uint32_t Size_UL = 0;
  EXPECT_EQ(31u, Mux(Buffer.data(), static_cast<uint32_t>(Buffer.size()), 1, 1125, false, Source_X, &Size_UL));
  EXPECT_LE(Size_UL, Buffer.size());
  uint32_t Word_UL = 0;
  std::memcpy(&Word_UL, Buffer.data() + Size_UL - 4, 4);
  EXPECT_EQ(END_MARKER, Word_UL);
  CSink Sink_X;
  EXPECT_EQ(0u, DemuxExact(std::vector<uint8_t>(Buffer.begin(), Buffer.begin() + Size_UL - 4), Sink_X));
  EXPECT_EQ(2u, Sink_X.Packets.size());
  EXPECT_EQ(31u, Mux(Buffer.data(), 11, 1, 1125, false, Source_X, &Size_UL)); // not even the empty playlist
}

namespace {

constexpr ZEP_VIDEOSTANDARD STORE_STD = ZEP_VIDEOSTD_S274M_1080i_50Hz; // 708 HANC words a line

// The store's source made to give its packets one by one, as any source.
struct CPacketByPacketSource : SdiPlaylists_NS::CBlankingSource {
  using CBlankingSource::CBlankingSource;
  bool TakeLine(uint32_t, bool, const ZEP_ANCPACKET **) override { return false; }
};

// A transmit slot's blanking data: HANC and VANC packets on a few lines,
// one packet without words, every data count from 0 to 40 on line 20.
void FillStore(CBlankingData &Store_X) {
  ASSERT_EQ(ZEPERR_NOERROR, Store_X.Clear(STORE_STD, 0, {ZEP_SAMPLE_Y}, 1));
  auto Add = [&](int Line_i, bool Hanc_B, uint8_t Did_UB, uint8_t Dc_UB, bool Words_B) {
    ZEP_ANCPACKET *p = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, Store_X.AncAllocatePacketFromPool(Words_B ? Dc_UB : 0, &p, 0));
    p->DID_UB = Did_UB;
    p->SDID_UB = static_cast<uint8_t>(Line_i);
    p->DataCount_UB = Dc_UB;
    p->InHANC_B = Hanc_B;
    for (uint32_t w = 0; Words_B && w < Dc_UB; ++w)
      p->pUserData_UW[w] = static_cast<uint16_t>(0xFC00 | (w * 37 + Did_UB)); // bits above the tenth dropped
    ASSERT_EQ(ZEPERR_NOERROR, Store_X.AncInsertPacket(Line_i, ZEP_SAMPLE_Y, -1, p));
  };
  for (uint8_t Did_UB = 0xE0; Did_UB < 0xE4; ++Did_UB)
    Add(9, true, Did_UB, 24, true);
  Add(9, false, 0x60, 16, true);
  Add(10, true, 0x41, 7, false); // no words: written with none
  Add(10, true, 0x42, 3, true);
  for (uint8_t Dc_UB = 0; Dc_UB <= 40; ++Dc_UB)
    Add(20, false, static_cast<uint8_t>(0x50 + Dc_UB), Dc_UB, true);
  Add(1125, true, 0x61, 255, true);
}

} // namespace

// The store's source gives a line's packets at once and the encoder writes
// them in place: the playlist is the one written packet by packet, and the
// decoder puts the same packets back into a store.
TEST(AncPlaylist, StoreLinesAtOnceEncodeAsPacketByPacket) {
  CBlankingData ByLine_X, ByPacket_X;
  FillStore(ByLine_X);
  FillStore(ByPacket_X);
  std::vector<uint8_t> Line(8192, 0xEE), Packet(8192, 0xEE);
  uint32_t LineSize_UL = 0, PacketSize_UL = 0;
  SdiPlaylists_NS::CBlankingSource LineSource_X(ByLine_X, ZEP_SAMPLE_Y);
  CPacketByPacketSource PacketSource_X(ByPacket_X, ZEP_SAMPLE_Y);
  ASSERT_EQ(0u, Mux(Line.data(), 8192, 1, 1125, false, LineSource_X, &LineSize_UL));
  ASSERT_EQ(0u, Mux(Packet.data(), 8192, 1, 1125, false, PacketSource_X, &PacketSize_UL));
  ASSERT_EQ(PacketSize_UL, LineSize_UL);
  EXPECT_EQ(Packet, Line);
  // Taken lines are empty with their whole room back.
  int Count_i = -1;
  for (int Line_i : {9, 10, 20, 1125}) {
    ASSERT_EQ(ZEPERR_NOERROR, ByLine_X.AncGetNbPackets(Line_i, ZEP_SAMPLE_Y, &Count_i));
    EXPECT_EQ(0, Count_i) << Line_i;
  }
  ZEP_ANCPACKET *p = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ByLine_X.AncAppendPacket(9, ZEP_SAMPLE_Y, true, 255, 0, &p));
  ASSERT_EQ(ZEPERR_NOERROR, ByLine_X.AncAppendPacket(9, ZEP_SAMPLE_Y, true, 255, 0, &p));
  ASSERT_NE(nullptr, p) << "two packets of 262 words fit an emptied 708-word HANC part";

  // Decoded into a store through the line cursor and encoded again.
  CBlankingData Received_X;
  ASSERT_EQ(ZEPERR_NOERROR, Received_X.Clear(STORE_STD, 0, {ZEP_SAMPLE_Y}, 1));
  SdiPlaylists_NS::CBlankingSink Sink_X(Received_X, ZEP_SAMPLE_Y, true, 16);
  ASSERT_EQ(0u, Demux(Line.data(), LineSize_UL, LineSize_UL, Context(), Sink_X, nullptr));
  ASSERT_EQ(ZEPERR_NOERROR, Received_X.AncGetNbPackets(20, ZEP_SAMPLE_Y, &Count_i));
  EXPECT_EQ(41, Count_i);
  std::vector<uint8_t> Again(8192, 0xEE);
  uint32_t AgainSize_UL = 0;
  SdiPlaylists_NS::CBlankingSource Again_X(Received_X, ZEP_SAMPLE_Y);
  ASSERT_EQ(0u, Mux(Again.data(), 8192, 1, 1125, false, Again_X, &AgainSize_UL));
  EXPECT_EQ(Line, Again);

  // Too small a buffer: the same complete, shorter playlist either way.
  for (uint32_t Capacity_UL : {12u, 80u, 300u, LineSize_UL - 1}) {
    SCOPED_TRACE(Capacity_UL);
    FillStore(ByLine_X);
    FillStore(ByPacket_X);
    std::vector<uint8_t> Small(Capacity_UL, 0xEE), SmallPacket(Capacity_UL, 0xEE);
    EXPECT_EQ(31u, Mux(Small.data(), Capacity_UL, 1, 1125, false, LineSource_X, &LineSize_UL));
    EXPECT_EQ(31u, Mux(SmallPacket.data(), Capacity_UL, 1, 1125, false, PacketSource_X, &PacketSize_UL));
    ASSERT_EQ(PacketSize_UL, LineSize_UL);
    EXPECT_TRUE(std::equal(Small.begin(), Small.begin() + LineSize_UL, SmallPacket.begin()));
  }
}

// A playlist decoded by copy keeps each packet's checksum word after its
// user words, as a packet read in place in the buffer has it.
TEST(AncPlaylist, CopiedPacketsKeepTheirChecksumWord) {
  CBlankingData Store_X;
  FillStore(Store_X);
  std::vector<uint8_t> Buffer(8192, 0xEE);
  uint32_t Size_UL = 0;
  SdiPlaylists_NS::CBlankingSource Source_X(Store_X, ZEP_SAMPLE_Y);
  ASSERT_EQ(0u, Mux(Buffer.data(), 8192, 1, 1125, false, Source_X, &Size_UL));
  CBlankingData InPlace_X, Copied_X;
  for (CBlankingData *pStore_X : {&InPlace_X, &Copied_X}) {
    ASSERT_EQ(ZEPERR_NOERROR, pStore_X->Clear(STORE_STD, 0, {ZEP_SAMPLE_Y}, 1));
    SdiPlaylists_NS::CBlankingSink Sink_X(*pStore_X, ZEP_SAMPLE_Y, pStore_X == &Copied_X, 16);
    ASSERT_EQ(0u, Demux(Buffer.data(), Size_UL, Size_UL, Context(), Sink_X, nullptr));
  }
  for (int Index_i = 0; Index_i <= 40; ++Index_i) { // line 20: data counts 0 to 40
    ZEP_ANCPACKET *pInPlace_X = nullptr, *pCopied_X = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, InPlace_X.AncGetPacket(20, ZEP_SAMPLE_Y, Index_i, &pInPlace_X));
    ASSERT_EQ(ZEPERR_NOERROR, Copied_X.AncGetPacket(20, ZEP_SAMPLE_Y, Index_i, &pCopied_X));
    const uint32_t Dc_UL = pInPlace_X->DataCount_UB;
    ASSERT_EQ(Dc_UL, pCopied_X->DataCount_UB);
    if (Dc_UL == 0)
      continue;
    EXPECT_TRUE(std::equal(pInPlace_X->pUserData_UW, pInPlace_X->pUserData_UW + Dc_UL + 1, pCopied_X->pUserData_UW))
        << "data count " << Dc_UL;
  }
}

TEST(AncPlaylist, IndexMapsAndTrailerCheck) {
  EXPECT_EQ(8u, PlaylistIdxToSampleType(2, 1));
  EXPECT_EQ(2u, PlaylistIdxToSampleType(2, 0));
  EXPECT_EQ(13u, PlaylistIdxToBufQDataType(2, 2));
  EXPECT_EQ(4u, PlaylistIdxToBufQDataType(2, 1));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(0xFFFFFFFFu, PlaylistIdxToSampleType(16, 0));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid playlist index 16"));
  EXPECT_EQ(2u, PlaylistCount(1, false));
  EXPECT_EQ(16u, PlaylistCount(4, true));

  uint32_t Position_UL = 0, DataType_UL = 0;
  EXPECT_FALSE(AncBufferTypePosition(0, &Position_UL, &DataType_UL)); // video
  ASSERT_TRUE(AncBufferTypePosition(15, &Position_UL, &DataType_UL)); // ANC Y, second stream
  EXPECT_EQ(9u, Position_UL);
  EXPECT_EQ(13u, DataType_UL);
  EXPECT_EQ(33u, ExpectedTrailerCode(9, 0, 0));
  EXPECT_EQ(39u, ExpectedTrailerCode(9, 1, 1));

  std::vector<uint8_t> Buffer(64, 0);
  auto Put = [&](uint32_t Offset_UL, uint32_t Value_UL) { std::memcpy(Buffer.data() + Offset_UL, &Value_UL, 4); };
  uint32_t Filling_UL = 0;
  Put(0, 20);
  Put(20, 33);
  Put(24, 2);
  EXPECT_EQ(0u, CheckTrailer(Buffer.data(), 64, 33, 2, &Filling_UL));
  EXPECT_EQ(20u, Filling_UL);
  EXPECT_EQ(32u, CheckTrailer(Buffer.data(), 64, 33, 3, &Filling_UL)); // other standard
  EXPECT_EQ(32u, CheckTrailer(Buffer.data(), 64, 34, 2, &Filling_UL)); // other code
  Put(0, 60); // a trailer that would leave the buffer
  EXPECT_EQ(32u, CheckTrailer(Buffer.data(), 64, 33, 2, &Filling_UL));
  Put(0, 0xFFFFFFF0);
  EXPECT_EQ(32u, CheckTrailer(Buffer.data(), 64, 33, 2, &Filling_UL));
  Put(0, 20);
  Put(20, 0xFFFFFFFF); // no playlist: the buffer becomes the empty one
  EXPECT_EQ(0u, CheckTrailer(Buffer.data(), 64, 33, 2, &Filling_UL));
  EXPECT_EQ(12u, Filling_UL);
  uint32_t pEmpty_UL[3];
  std::memcpy(pEmpty_UL, Buffer.data(), 12);
  EXPECT_EQ(12u, pEmpty_UL[0]);
  EXPECT_EQ(0u, pEmpty_UL[1]);
  EXPECT_EQ(END_MARKER, pEmpty_UL[2]);
}

namespace {
// A VBI line copied into a store that has no line to give (never cleared for
// a standard): refused with 3 and its text, nothing inserted.
TEST(AncPlaylist, ACopiedVbiLineWithoutRoomInTheStoreIsRefused) {
  CBlankingData Store_X;
  SdiPlaylists_NS::CBlankingSink Sink_X(Store_X, ZEP_SAMPLE_Y, true, 16);
  const uint8_t Samples_UB[16] = {1, 2, 3};
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(uint32_t(ZEPERR_NOTENOUGHRESOURCE), Sink_X.OnVbiLine(20, Samples_UB, sizeof(Samples_UB)));
  EXPECT_NE(nullptr, std::strstr(Trelvane::Dbg::GetErrorMessage(), "Cannot create new VBI line"));
  unsigned char *pLine_UB = nullptr;
  unsigned Size_U = 0;
  EXPECT_NE(uint32_t(ZEPERR_NOERROR), Store_X.VbiGetLine(20, ZEP_SAMPLE_Y, &pLine_UB, &Size_U));
}
} // namespace
