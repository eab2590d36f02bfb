// The library's Hamming and parity codes against libzvbi's, over every input.

#include "vbidata/SdiVbiDataHelper.h"
#include "vbidata/VbiDataTestStore.h"
#include "vbidata/VbiHamming.h"
#include "vbidata/ZvbiRawDecoder.h"
#include "Repository/Video/SdiAncParity.h"
#include "vbi/ZephrinHD_Vbi.h"

#include <gtest/gtest.h>
#include <libzvbi.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(VbiZvbiCross, OddParityAgreesOverEveryByte) {
  for (unsigned int C = 0; C < 256; ++C) {
    uint8_t Ours = static_cast<uint8_t>(C);
    GenerateParity(&Ours);
    ASSERT_EQ(Ours, vbi_par8(C & 0x7F)) << C;
    uint8_t Check = static_cast<uint8_t>(C);
    ASSERT_EQ(CheckParity(&Check), vbi_unpar8(C) >= 0) << C;
  }
}

TEST(VbiZvbiCross, Hamming84AgreesOverEveryByteInBothLayouts) {
  for (unsigned int Nibble = 0; Nibble < 16; ++Nibble) {
    const uint8_t Coded = static_cast<uint8_t>(vbi_ham8(Nibble));
    uint8_t Ours = static_cast<uint8_t>(Coded & 0xAA);
    GenerateHamming84(&Ours, 0);
    EXPECT_EQ(Ours, Coded) << Nibble;
    uint8_t Msb = static_cast<uint8_t>(ReverseBits8(Coded) & 0x55);
    GenerateHamming84(&Msb, 1);
    EXPECT_EQ(Msb, ReverseBits8(Coded)) << Nibble;
  }
  for (unsigned int C = 0; C < 256; ++C) {
    const int Theirs = vbi_unham8(C);
    uint8_t Ours = static_cast<uint8_t>(C);
    ASSERT_EQ(CheckHamming84(&Ours, 0), Theirs >= 0 ? 1 : 0) << C;
    if (Theirs >= 0) {
      ASSERT_EQ(Hamming84Data(Ours), Theirs) << C;
    }
    uint8_t Msb = ReverseBits8(static_cast<uint8_t>(C));
    ASSERT_EQ(CheckHamming84(&Msb, 1), Theirs >= 0 ? 1 : 0) << C;
    if (Theirs >= 0) {
      ASSERT_EQ(Hamming84Data(ReverseBits8(Msb)), Theirs) << C;
    }
  }
}

TEST(VbiZvbiCross, Hamming2418AgreesOverEveryTriplet) {
  for (uint32_t V = 0; V < (1u << 24); ++V) {
    const uint8_t In[3] = {static_cast<uint8_t>(V), static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V >> 16)};
    const int Theirs = vbi_unham24p(In);
    uint8_t Ours[3] = {In[0], In[1], In[2]};
    ASSERT_EQ(CheckHamming2418(Ours, 0), Theirs >= 0 ? 1 : 0) << std::hex << V;
    if (Theirs >= 0) {
      ASSERT_EQ(Hamming2418Data(Ours), static_cast<uint32_t>(Theirs)) << std::hex << V;
    }
  }
  // Every data word, placed and protected, decodes to itself.
  static constexpr int kDataPositions[18] = {3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23};
  for (uint32_t Data = 0; Data < (1u << 18); ++Data) {
    uint32_t V = 0;
    for (int N = 0; N < 18; ++N) V |= ((Data >> N) & 1u) << (kDataPositions[N] - 1);
    uint8_t Built[3] = {static_cast<uint8_t>(V), static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V >> 16)};
    GenerateHamming2418(Built, 0);
    ASSERT_EQ(vbi_unham24p(Built), static_cast<int>(Data)) << std::hex << Data;
  }
  // The MSB-first layout is the same code with every byte reversed.
  for (uint32_t V : {0x000000u, 0x123456u, 0xFFFFFFu, 0x80A5C3u}) {
    uint8_t Lsb[3] = {static_cast<uint8_t>(V), static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V >> 16)};
    uint8_t Msb[3] = {ReverseBits8(Lsb[0]), ReverseBits8(Lsb[1]), ReverseBits8(Lsb[2])};
    GenerateHamming2418(Lsb, 0);
    GenerateHamming2418(Msb, 1);
    for (int N = 0; N < 3; ++N) EXPECT_EQ(Msb[N], ReverseBits8(Lsb[N]));
  }
}

}  // namespace

namespace {

// Lines drawn by libzvbi's synthesiser at 13.5 MHz, sliced by our digitiser.
std::vector<uint8_t> ZvbiLine(int Scanning, unsigned int Service, int Line, const uint8_t* Data, size_t Size) {
  vbi_sampling_par Par{};
  Par.scanning = Scanning;
  Par.sampling_format = VBI_PIXFMT_YUV420;
  Par.sampling_rate = 13500000;
  Par.bytes_per_line = 720;
  Par.offset = 128;
  Par.start[0] = Scanning == 625 ? 7 : 10;
  Par.count[0] = 18;
  Par.start[1] = Scanning == 625 ? 320 : 273;
  Par.count[1] = 18;
  Par.synchronous = 1;
  vbi_sliced In{};
  In.id = Service;
  In.line = static_cast<unsigned int>(Line);
  std::memcpy(In.data, Data, Size);
  std::vector<uint8_t> Raw(36 * 720, 16);
  EXPECT_TRUE(vbi_raw_vbi_image(Raw.data(), Raw.size(), &Par, 16, 200, 0, &In, 1));
  const size_t Row = static_cast<size_t>(Line - Par.start[0]);
  std::vector<uint8_t> Image(1440);
  for (size_t N = 0; N < 720; ++N) {
    Image[2 * N] = 128;
    Image[2 * N + 1] = Raw[Row * 720 + N];
  }
  return Image;
}

TEST(VbiZvbiCross, OurDigitiserSlicesZvbiTeletextLines) {
  uint8_t Data[42];
  for (size_t N = 0; N < 42; ++N) Data[N] = static_cast<uint8_t>(N * 29 + 3);
  const std::vector<uint8_t> Image = ZvbiLine(625, VBI_SLICED_TELETEXT_B, 7, Data, sizeof Data);
  uint8_t Bits[45] = {};
  unsigned int Count = 360;
  ASSERT_EQ(ZEP_VbiDigitalize(Image.data(), 1440, 0, Bits, &Count, 0, 6937500.0f), 0);
  ASSERT_EQ(Count, 360u);
  EXPECT_EQ(Bits[0], 0xAA);
  EXPECT_EQ(Bits[1], 0xAA);
  EXPECT_EQ(Bits[2], 0xE4);
  for (size_t N = 0; N < 42; ++N) EXPECT_EQ(ReverseBits8(Bits[3 + N]), Data[N]) << N;
}

TEST(VbiZvbiCross, OurDigitiserSlicesZvbiWssLines) {
  for (uint16_t Value : {0x0008, 0x3FFF, 0x2A55}) {
    const uint8_t Data[2] = {static_cast<uint8_t>(Value), static_cast<uint8_t>(Value >> 8)};
    const std::vector<uint8_t> Image = ZvbiLine(625, VBI_SLICED_WSS_625, 23, Data, sizeof Data);
    uint8_t Bits[18] = {};
    unsigned int Count = 144;
    ASSERT_EQ(ZEP_VbiDigitalize(Image.data(), 1440, 0, Bits, &Count, 0, 5000000.0f), 0);
    ASSERT_EQ(Count, 144u);
    const auto BitAt = [&](int N) { return (Bits[N / 8] >> (7 - N % 8)) & 1; };
    for (int N = 0; N < 29; ++N) EXPECT_EQ(BitAt(N), static_cast<int>((0x1F1C71C7u >> (28 - N)) & 1)) << N;
    for (int N = 0; N < 24; ++N) EXPECT_EQ(BitAt(29 + N), static_cast<int>((0x1E3C1Fu >> (23 - N)) & 1)) << N;
    for (int K = 0; K < 14; ++K)
      for (int E = 0; E < 6; ++E) EXPECT_EQ(BitAt(53 + 6 * K + E), ((Value >> K) & 1) == (E < 3)) << K << "/" << E;
  }
}

}  // namespace

namespace {

// Lines that the library's codecs draw, through libzvbi's raw decoder, and
// libzvbi's lines through the library's decoders. libzvbi samples luma
// only, one byte a sample at 13.5 MHz.

// The luma of a line of the store.
std::vector<uint8_t> Luma(IBlankingData* pStore, int Line) {
  unsigned char* p = nullptr;
  unsigned Size = 0;
  EXPECT_EQ(ZEPERR_NOERROR, pStore->VbiGetLine(Line, ZEP_SAMPLE_C, &p, &Size));
  std::vector<uint8_t> Out(720, 16);
  for (size_t N = 0; p && N < 720 && 2 * N + 1 < Size; ++N) Out[N] = p[2 * N + 1];
  return Out;
}


TEST(VbiZvbiCross, ZvbiSlicesOurWssLines) {
  for (uint32_t Bits : {0x0008u, 0x3FFFu, 0x2A55u, 0x0000u}) {
    SCOPED_TRACE(Bits);
    STORE S = NewStore(ZEP_VIDEOSTD_S259M_PAL);
    ZEP_WSS_SLOT W{0, Bits};
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedWSS(S.get(), &W, ZEP_VIDEOSTD_S259M_PAL, 0));
    RawDecoder D(625, VBI_SLICED_WSS_625);
    D.Put(23, Luma(S.get(), 23));
    const std::vector<vbi_sliced> Out = D.Decode();
    ASSERT_EQ(1u, Out.size());
    EXPECT_EQ(23u, Out[0].line);
    EXPECT_EQ(Bits, static_cast<uint32_t>(Out[0].data[0] | (Out[0].data[1] & 0x3F) << 8));
  }
}

// Captions both ways, and what libzvbi's caption decoder makes of the bytes
// our decoder reads: the text sent.
TEST(VbiZvbiCross, Line21CaptionsBothWays) {
  const std::vector<std::pair<uint8_t, uint8_t>> Pairs = {{0x14, 0x20}, {0x14, 0x20}, {0x14, 0x70}, {0x14, 0x70},
                                                           {'H', 'E'},   {'L', 'L'},   {'O', 0x00},  {0x14, 0x2F},
                                                           {0x14, 0x2F}};
  vbi_decoder* Captions = vbi_decoder_new();
  double Time = 0.0;
  for (const auto& P : Pairs) {
    SCOPED_TRACE(::testing::Message() << std::hex << int(P.first) << " " << int(P.second));
    // Ours to libzvbi, on both fields.
    STORE S = NewStore(ZEP_VIDEOSTD_S259M_NTSC_487);
    ZEP_CC_SLOT Cc{};
    Cc.DataSize_i = 4;
    const uint8_t Bytes[4] = {P.first, P.second, 0x00, 0x00};
    std::memcpy(Cc.pData_UB, Bytes, 4);
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedClosedCaptions(S.get(), &Cc, ZEP_VIDEOSTD_S259M_NTSC_487, 1, 0));
    RawDecoder D(525, VBI_SLICED_CAPTION_525);
    D.Put(21, Luma(S.get(), 21));
    D.Put(284, Luma(S.get(), 284));
    const std::vector<vbi_sliced> Out = D.Decode();
    ASSERT_EQ(2u, Out.size());
    EXPECT_EQ(21u, Out[0].line);
    EXPECT_EQ(284u, Out[1].line);
    for (int f = 0; f < 2; f++)
      for (int b = 0; b < 2; b++) EXPECT_EQ(vbi_par8(Bytes[2 * f + b]), Out[f].data[b]) << f << "/" << b;

    // libzvbi's line to ours.
    vbi_sampling_par Par = D.Rd;
    vbi_sliced In[2] = {};
    for (int f = 0; f < 2; f++) {
      In[f].id = VBI_SLICED_CAPTION_525;
      In[f].line = f ? 284 : 21;
      In[f].data[0] = static_cast<uint8_t>(vbi_par8(Bytes[2 * f]));
      In[f].data[1] = static_cast<uint8_t>(vbi_par8(Bytes[2 * f + 1]));
    }
    std::vector<uint8_t> Raw(D.Raw.size(), 16);
    ASSERT_TRUE(vbi_raw_vbi_image(Raw.data(), Raw.size(), &Par, 16, 200, 0, In, 2));
    STORE T = NewStore(ZEP_VIDEOSTD_S259M_NTSC_487);
    for (int f = 0; f < 2; f++) {
      unsigned char* pLine = T->VbiAllocateLine(0);
      ASSERT_NE(nullptr, pLine);
      const size_t Row = f ? static_cast<size_t>(Par.count[0] + 284 - Par.start[1]) : static_cast<size_t>(21 - Par.start[0]);
      for (size_t N = 0; N < 720; N++) {
        pLine[2 * N] = 128;
        pLine[2 * N + 1] = Raw[Row * 720 + N];
      }
      ASSERT_EQ(ZEPERR_NOERROR, T->VbiInsertLine(f ? 284 : 21, ZEP_SAMPLE_C, pLine));
    }
    ZEP_CC_SLOT Got{};
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataExtractClosedCaptions(T.get(), &Got, ZEP_VIDEOSTD_S259M_NTSC_487));
    ASSERT_EQ(4, Got.DataSize_i);
    for (int i = 0; i < 4; i++) EXPECT_EQ(In[i / 2].data[i % 2], Got.pData_UB[i]) << i;

    vbi_sliced Field1{};
    Field1.id = VBI_SLICED_CAPTION_525;
    Field1.line = 21;
    Field1.data[0] = Got.pData_UB[0];
    Field1.data[1] = Got.pData_UB[1];
    vbi_decode(Captions, &Field1, 1, Time);
    Time += 1.0 / 29.97;
  }
  vbi_page Page;
  ASSERT_TRUE(vbi_fetch_cc_page(Captions, &Page, 1, 1));
  std::string Text;
  for (int i = 0; i < Page.rows * Page.columns; i++)
    if (Page.text[i].unicode > ' ' && Page.text[i].unicode < 127) Text += static_cast<char>(Page.text[i].unicode);
  EXPECT_EQ("HELLO", Text);
  vbi_unref_page(&Page);
  vbi_decoder_delete(Captions);
}

// libzvbi's bit slicer does not lock its clock on the run-in our encoder
// draws: at 13.5 MHz a teletext bit lasts under two samples, and the
// encoder's one transition sample moves only a little with the bit's
// sub-sample phase, so the edges that set libzvbi's clock fall nearly on
// whole samples (libzvbi fails the same way on its own line once binarised,
// and locks on an area-sampled one). Its clock locked on its own run-in,
// libzvbi reads every one of our address and data bits: the bit timing,
// order and codes of our packet after the framing code.
TEST(VbiZvbiCross, ZvbiReadsOurTeletextPacketAfterItsOwnRunIn) {
  for (uint32_t Row : {1u, 26u, 0u}) {
    SCOPED_TRACE(Row);
    STORE S = NewStore(ZEP_VIDEOSTD_S259M_PAL);
    ZEP_TELETEXT_SLOT T{};
    T.Magazine_i = 6;
    T.PacketNumber_UL = Row;
    T.Line_UL = 7;
    for (int i = 0; i < 40; i++) T.Payload_X.pData_UB[i] = static_cast<uint8_t>(0x20 + (i * 7) % 90);
    if (Row == 0) {
      T.Payload_X.Header_X.PageTens_UL = 3;
      T.Payload_X.Header_X.PageUnits_UL = 9;
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedTeletext(S.get(), &T, ZEP_VIDEOSTD_S259M_PAL, 0));
    const std::vector<uint8_t> Ours = Luma(S.get(), 7);
    // What our digitiser reads is what libzvbi must read.
    uint8_t Bits[45] = {};
    unsigned int Count = 360;
    unsigned char* pLine = nullptr;
    unsigned Size = 0;
    ASSERT_EQ(ZEPERR_NOERROR, S->VbiGetLine(7, ZEP_SAMPLE_C, &pLine, &Size));
    ASSERT_EQ(0, ZEP_VbiDigitalize(pLine, Size, 0, Bits, &Count, 0, 6937500.0f));

    RawDecoder D(625, VBI_SLICED_TELETEXT_B);
    vbi_sliced In{};
    In.id = VBI_SLICED_TELETEXT_B;
    In.line = 7;
    std::vector<uint8_t> Theirs(D.Raw.size(), 16);
    ASSERT_TRUE(vbi_raw_vbi_image(Theirs.data(), Theirs.size(), &D.Rd, 16, 200, 0, &In, 1));
    // libzvbi's first bit starts some four and a half samples after ours
    // (whole samples: 5): its run-in and framing code (24 bits, 47 samples
    // from sample 9), then our packet from there.
    std::vector<uint8_t> Row7(720);
    for (size_t N = 0; N < 720; N++) {
      const int Mapped = 16 + (static_cast<int>(N >= 5 ? Ours[N - 5] : 16) - 1) * (137 - 16) / 167;
      Row7[N] = N < 58 ? Theirs[N] : static_cast<uint8_t>(Mapped);
    }
    D.Put(7, Row7);
    const std::vector<vbi_sliced> Out = D.Decode();
    ASSERT_EQ(1u, Out.size());
    for (int i = 0; i < 42; i++) EXPECT_EQ(ReverseBits8(Bits[3 + i]), Out[0].data[i]) << "byte " << i;
    EXPECT_EQ(6, vbi_unham8(Out[0].data[0]) & 7);
    EXPECT_EQ(static_cast<int>(Row), vbi_unham16p(Out[0].data) >> 3);
  }
}

}  // namespace
