// The codecs of the VBI-data library on a free-standing blanking data:
// packets and lines checked word by word, round trips, and the refusals.

#include "vbidata/SdiVbiDataHelper.h"
#include "vbidata/VbiDataTestStore.h"
#include "vbidata/VbiHamming.h"
#include "audio/AudioHelper.h"
#include "vbi/ZephrinHD_Vbi.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiAncParity.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two SD standards, used for the lines drawn as waveforms, and two HD ones, used mostly for
// ancillary packets. They are plain numbers because the calls take the standard as uint32_t.
constexpr uint32_t PAL = ZEP_VIDEOSTD_S259M_PAL, NTSC = ZEP_VIDEOSTD_S259M_NTSC_487,
                   I50 = ZEP_VIDEOSTD_S274M_1080i_50Hz, P720 = ZEP_VIDEOSTD_S296M_720p_50Hz;

// The pointers lead to the store's own packets: they last as long as the store, and tests write
// through them to damage a packet in place. The checks are EXPECTs because an ASSERT cannot return
// from a function with a result; if the count call fails, Count stays 0 and the list is empty.
std::vector<ZEP_ANCPACKET *> Packets(IBlankingData *pStore, int Line, ZEP_SAMPLETYPE Type) {
  int Count = 0;
  EXPECT_EQ(ZEPERR_NOERROR, pStore->AncGetNbPackets(Line, Type, &Count));
  std::vector<ZEP_ANCPACKET *> Out;
  for (int i = 0; i < Count; i++) {
    ZEP_ANCPACKET *p = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, pStore->AncGetPacket(Line, Type, i, &p));
    Out.push_back(p);
  }
  return Out;
}

// Every word a 10-bit ancillary word with its parity bits.
void ExpectParityWords(const ZEP_ANCPACKET &P) {
  for (int i = 0; i < P.DataCount_UB; i++) {
    const uint16_t w = P.pUserData_UW[i];
    // Bit 8 makes the count of ones in the low byte even and bit 9 is its inverse. For 0x61, with
    // three ones, Parity is 1 and the word is 0x161.
    const uint16_t Parity = __builtin_popcount(w & 0xFF) & 1;
    EXPECT_EQ(w, (w & 0xFF) | Parity << 8 | (Parity ^ 1) << 9) << "word " << i;
  }
}

// Adds the low bytes modulo 256, the checksum word included, so a packet whose checksum is right
// gives 0.
uint32_t LowSum(const ZEP_ANCPACKET &P) {
  uint32_t Sum = 0;
  for (int i = 0; i < P.DataCount_UB; i++)
    Sum += P.pUserData_UW[i] & 0xFF;
  return Sum & 0xFF;
}

// Inserts a packet of the given low bytes (with parity) on a line.
ZEP_ANCPACKET *PutPacket(IBlankingData *pStore, int Line, ZEP_SAMPLETYPE Type, uint8_t Did, uint8_t Sdid,
                         const std::vector<uint8_t> &Bytes) {
  // The size passes through a uint8_t, so Bytes can hold at most 255 entries. The packet returned
  // is the one the store keeps, so a test can still change its words after the insertion.
  ZEP_ANCPACKET *p = nullptr;
  EXPECT_EQ(ZEPERR_NOERROR, pStore->AncAllocatePacketFromPool(static_cast<uint8_t>(Bytes.size()), &p, 0));
  p->DID_UB = Did;
  p->SDID_UB = Sdid;
  for (size_t i = 0; i < Bytes.size(); i++)
    p->pUserData_UW[i] = VbiData_NS::AncWord(Bytes[i]);
  EXPECT_EQ(ZEPERR_NOERROR, pStore->AncInsertPacket(Line, Type, -1, p));
  return p;
}

// The message is shared by the calls, so a test that looks for a text, or for none, clears it
// first.
std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }

// ---- CEA-708 CDP ---------------------------------------------------------------------------

TEST(VbiCdp, LayoutChecksumAndCounter) {
  STORE S = NewStore(I50);
  ZEP_CC_SLOT Cc{};
  Cc.Type_UL = 2;
  Cc.DataSize_i = 6;
  const uint8_t Data[6] = {0xFC, 0x94, 0x2C, 0xFD, 0x80, 0x80};
  std::memcpy(Cc.pData_UB, Data, 6);
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedClosedCaptions(S.get(), &Cc, I50, 0, 0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedClosedCaptions(S.get(), &Cc, I50, 0, 0));
  const auto P = Packets(S.get(), 12, ZEP_SAMPLE_Y);
  ASSERT_EQ(2u, P.size());
  for (const ZEP_ANCPACKET *p : P) {
    // 9 header words, 6 data bytes and 4 closing words make 19. The same total appears as the
    // packet's own length in word 2.
    ASSERT_EQ(19, p->DataCount_UB);
    EXPECT_EQ(0x61, p->DID_UB);
    EXPECT_EQ(0x01, p->SDID_UB);
    EXPECT_EQ(0u, p->InHANC_B);
    ExpectParityWords(*p);
    EXPECT_EQ(0u, LowSum(*p)) << "checksum";
    const uint16_t *w = p->pUserData_UW;
    // In word 3 the high four bits are the frame rate code, 3 for this standard, and the low four
    // are ones.
    const uint8_t Head[] = {0x96, 0x69, 19, 0x3F, 0x43};
    for (int i = 0; i < 5; i++)
      EXPECT_EQ(Head[i], w[i] & 0xFF) << i;
    EXPECT_EQ(0x72, w[7] & 0xFF);
    // 0xE0 with the number of triplets in the low five bits: 6 bytes are 2 triplets, hence 0xE2.
    EXPECT_EQ(0xE2, w[8] & 0xFF);
    for (int i = 0; i < 6; i++)
      EXPECT_EQ(Data[i], w[9 + i] & 0xFF);
    EXPECT_EQ(0x74, w[15] & 0xFF);
    EXPECT_EQ(w[5] & 0xFF, w[16] & 0xFF) << "counter high byte twice";
    EXPECT_EQ(w[6] & 0xFF, w[17] & 0xFF) << "counter low byte twice";
  }
  // Puts the 16-bit counter together from the low bytes of words 5 and 6, leaving out their parity
  // bits.
  const auto Counter = [](const ZEP_ANCPACKET *p) { return (p->pUserData_UW[5] & 0xFF) << 8 | (p->pUserData_UW[6] & 0xFF); };
  // Masked to 16 bits so the check also holds when the first packet happens to carry 0xFFFF and
  // the next one 0. The starting value is not assumed.
  EXPECT_EQ((Counter(P[0]) + 1) & 0xFFFF, Counter(P[1]));

  // The counter is 16 bits and wraps: 65536 packets later it is back.
  const int First = Counter(P[1]);
  // A fixed line and one triplet keep the packets small for the long loop.
  Cc.Line1_UL = 9;
  Cc.DataSize_i = 3;
  for (int n = 0; n < 65536; n++) {
    // A new store every 16 packets, so none has to hold the whole run. The counter does not belong
    // to a store and goes on across them. The first pass already replaces the store that P points
    // into, which is why First was read beforehand.
    if (n % 16 == 0)
      S = NewStore(I50);
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedClosedCaptions(S.get(), &Cc, I50, 0, 0));
  }
  // 65536 is a multiple of 16, so the last store holds a full 16 packets, and the final one is the
  // 65536th after First.
  const auto Last = Packets(S.get(), 9, ZEP_SAMPLE_Y);
  EXPECT_EQ(First, Counter(Last.back()));
}

TEST(VbiCdp, FrameRateCodeAndSampleType) {
  // Std and Divisor together choose the code: standard 5 gives 7 with divisor 1 and 8 with divisor
  // 0. A standard without a code is still embedded, with code 0. On the two SD standards the
  // packet goes into the C samples instead of Y.
  struct CASE {
    uint32_t Std, Divisor, Code;
    ZEP_SAMPLETYPE Type;
  } Cases[] = {{I50, 0, 3, ZEP_SAMPLE_Y},  {P720, 0, 6, ZEP_SAMPLE_Y}, {5, 1, 7, ZEP_SAMPLE_Y},  {5, 0, 8, ZEP_SAMPLE_Y},
               {8, 1, 1, ZEP_SAMPLE_Y},    {8, 0, 2, ZEP_SAMPLE_Y},   {25, 0, 0, ZEP_SAMPLE_Y}, {NTSC, 1, 4, ZEP_SAMPLE_C},
               {3, 0, 5, ZEP_SAMPLE_Y},    {PAL, 0, 3, ZEP_SAMPLE_C}};
  for (const CASE &C : Cases) {
    SCOPED_TRACE(C.Std);
    STORE S = NewStore(C.Std);
    ZEP_CC_SLOT Cc{};
    Cc.Type_UL = 2;
    Cc.DataSize_i = 3;
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedClosedCaptions(S.get(), &Cc, C.Std, C.Divisor, 0));
    const auto P = Packets(S.get(), 12, C.Type);
    ASSERT_EQ(1u, P.size());
    // The code sits in the high half of the byte, so code 7 reads 0x7F.
    EXPECT_EQ(C.Code * 16 + 0x0F, P[0]->pUserData_UW[3] & 0xFF);
  }
}

TEST(VbiCdp, ExtractionRoundTripSearchAndRefusals) {
  STORE S = NewStore(I50);
  ZEP_CC_SLOT Cc{};
  Cc.Type_UL = 2;
  Cc.Line1_UL = 9;
  // 90 bytes are 30 triplets, the largest size that is accepted; 91 is refused in the embedding
  // test below.
  Cc.DataSize_i = 90;
  for (int i = 0; i < 90; i++)
    Cc.pData_UB[i] = static_cast<uint8_t>(i * 7 + 1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedClosedCaptions(S.get(), &Cc, I50, 0, 0));
  // The line is left at 0, which starts a search through the frame instead of reading one line.
  ZEP_CC_SLOT Got{};
  Got.Type_UL = 2;
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataExtractClosedCaptions(S.get(), &Got, I50)) << ErrorText();
  EXPECT_EQ(9u, Got.Line1_UL) << "the search leaves the line found";
  ASSERT_EQ(90, Got.DataSize_i);
  EXPECT_EQ(0, std::memcmp(Cc.pData_UB, Got.pData_UB, 90));

  // A wrong checksum: 41, the cc data copied.
  ZEP_ANCPACKET *p = Packets(S.get(), 9, ZEP_SAMPLE_Y)[0];
  // The last word is the checksum. AncWord rebuilds the parity bits, so the sum is the only thing
  // wrong with the packet.
  p->pUserData_UW[p->DataCount_UB - 1] = VbiData_NS::AncWord((p->pUserData_UW[p->DataCount_UB - 1] + 1) & 0xFF);
  // A fresh record, so the bytes compared below cannot be left over from the successful
  // extraction.
  Got = ZEP_CC_SLOT{};
  Got.Type_UL = 2;
  Got.Line1_UL = 9;
  EXPECT_EQ(ZEPERR_INCOHERENTDATA, ZEPI_BlankingDataExtractClosedCaptions(S.get(), &Got, I50));
  EXPECT_EQ(90, Got.DataSize_i);
  EXPECT_EQ(0, std::memcmp(Cc.pData_UB, Got.pData_UB, 90));

  // cc_count beyond the record, and beyond what the data count covers.
  struct BAD {
    const char *What;
    uint8_t CcCount, DataCount;
    uint32_t Code;
  } Bads[] = {{"31 triplets", 31, 9 + 93 + 4, ZEPERR_BUFFERTOOSMALL},
              {"count short of the triplets", 4, 9 + 6 + 4, ZEPERR_INCOHERENTDATA},
              {"count short of the header", 0, 6, ZEPERR_INCOHERENTDATA}};
  // Data counts are 9 header words, the triplets and 4 closing words. 31 triplets need 93 bytes
  // and the record takes 90; a count of 4 needs 12 bytes where only 6 are there; 6 words do not
  // even hold the header.
  for (const BAD &B : Bads) {
    SCOPED_TRACE(B.What);
    STORE T = NewStore(I50);
    std::vector<uint8_t> Bytes(B.DataCount, 0);
    const uint8_t Head[] = {0x96, 0x69, B.DataCount, 0x3F, 0x43, 0, 0, 0x72, static_cast<uint8_t>(0xE0 | B.CcCount)};
    // Bounded by both sizes, since the six-word packet has room for only part of the nine header
    // bytes.
    for (size_t i = 0; i < sizeof Head && i < Bytes.size(); i++)
      Bytes[i] = Head[i];
    PutPacket(T.get(), 10, ZEP_SAMPLE_Y, 0x61, 0x01, Bytes);
    Got = ZEP_CC_SLOT{};
    Got.Type_UL = 2;
    EXPECT_EQ(B.Code, ZEPI_BlankingDataExtractClosedCaptions(T.get(), &Got, I50));
    // The search has already stored the line where it met the packet, but no caption byte is
    // copied from a refused one.
    EXPECT_EQ(10u, Got.Line1_UL);
    EXPECT_EQ(0, Got.DataSize_i);
  }

  // Nothing on any line: 5 after the whole search.
  STORE Empty = NewStore(I50);
  Got = ZEP_CC_SLOT{};
  Got.Type_UL = 2;
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEPI_BlankingDataExtractClosedCaptions(Empty.get(), &Got, I50));
  // A 625-line frame: the search passes its last line and still finds nothing.
  STORE EmptyPal = NewStore(PAL);
  Got = ZEP_CC_SLOT{};
  Got.Type_UL = 2;
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEPI_BlankingDataExtractClosedCaptions(EmptyPal.get(), &Got, PAL));
}

TEST(VbiCdp, EmbeddingRefusals) {
  STORE S = NewStore(I50);
  // The sizes allowed depend on the type: types 1 and 2 take whole triplets, so 4 bytes are
  // refused. Type 0 wants the NTSC standard and is refused for PAL, and also for 3 bytes. Type 7
  // is not known. Rows with a null text check only the code.
  struct CASE {
    uint32_t Type;
    int32_t Size;
    uint32_t Std, Code;
    const char *Text;
  } Cases[] = {{2, 91, I50, ZEPERR_BADARG, "Invalid CC data size\n\n"},
               {2, 0, I50, ZEPERR_BADCONFIG, nullptr},
               {2, 4, I50, ZEPERR_BADARG, nullptr},
               {1, 4, I50, ZEPERR_BADARG, nullptr},
               {0, 4, PAL, ZEPERR_BADCONFIG, nullptr},
               {0, 3, NTSC, ZEPERR_BADCONFIG, nullptr},
               {7, 3, I50, ZEPERR_BADCONFIG, nullptr}};
  for (const CASE &C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Type << "/" << C.Size);
    Trelvane::Dbg::ClearErrorMessage();
    ZEP_CC_SLOT Cc{};
    Cc.Type_UL = C.Type;
    Cc.DataSize_i = C.Size;
    EXPECT_EQ(C.Code, ZEPI_BlankingDataEmbedClosedCaptions(S.get(), &Cc, C.Std, 0, 0));
    if (C.Text) {
      EXPECT_NE(std::string::npos, ErrorText().find(C.Text)) << ErrorText();
    }
  }
  // After all the refusals the store must be untouched, so both sample types of every line are
  // looked at. Lines count from 1 up to and including the total.
  for (int Line = 1; Line <= S->GetTotalNumberOfLines(); Line++)
    for (ZEP_SAMPLETYPE T : {ZEP_SAMPLE_Y, ZEP_SAMPLE_C})
      ASSERT_TRUE(Packets(S.get(), Line, T).empty()) << Line;
}

// ---- CEA-608 packets -----------------------------------------------------------------------

TEST(Vbi608, PacketsLinesAndParity) {
  STORE S = NewStore(I50);
  ZEP_CC_SLOT Cc{};
  Cc.Type_UL = 1;
  Cc.DataSize_i = 3;
  // 0x14 has two ones, so odd parity sets its top bit and gives 0x94. 0x2C has three and stays as
  // it is. The leading byte of the triplet is not a caption character and is left alone.
  const uint8_t Triplet[3] = {0xFC, 0x14, 0x2C};
  std::memcpy(Cc.pData_UB, Triplet, 3);
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedClosedCaptions(S.get(), &Cc, I50, 0, 0));
  EXPECT_EQ(0x94, Cc.pData_UB[1]) << "odd parity written back";
  EXPECT_EQ(0x2C, Cc.pData_UB[2]);
  // Counts over the whole frame, because one triplet must give one packet and nothing on the
  // second default line.
  int Total = 0;
  for (int Line = 1; Line <= S->GetTotalNumberOfLines(); Line++)
    Total += static_cast<int>(Packets(S.get(), Line, ZEP_SAMPLE_Y).size());
  EXPECT_EQ(1, Total);
  auto P = Packets(S.get(), 12, ZEP_SAMPLE_Y);
  ASSERT_EQ(1u, P.size());
  EXPECT_EQ(0x61, P[0]->DID_UB);
  EXPECT_EQ(0x02, P[0]->SDID_UB);
  ASSERT_EQ(3, P[0]->DataCount_UB);
  ExpectParityWords(*P[0]);
  EXPECT_EQ(0xFC, P[0]->pUserData_UW[0] & 0xFF);

  // Two triplets with default lines go on 12 and 13.
  STORE T = NewStore(I50);
  // The record is reused, so its first triplet already carries parity. Both 0x80 bytes have a
  // single one and are odd as they stand.
  Cc.DataSize_i = 6;
  Cc.pData_UB[3] = 0xFD;
  Cc.pData_UB[4] = 0x80;
  Cc.pData_UB[5] = 0x80;
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedClosedCaptions(T.get(), &Cc, I50, 0, 0));
  EXPECT_EQ(1u, Packets(T.get(), 12, ZEP_SAMPLE_Y).size());
  EXPECT_EQ(1u, Packets(T.get(), 13, ZEP_SAMPLE_Y).size());

  // The search stops after the second packet found, with their bytes.
  STORE U = NewStore(I50);
  PutPacket(U.get(), 10, ZEP_SAMPLE_Y, 0x61, 0x02, {1, 0x01, 0x02});
  PutPacket(U.get(), 11, ZEP_SAMPLE_Y, 0x61, 0x01, {1, 2, 3, 4});
  PutPacket(U.get(), 15, ZEP_SAMPLE_Y, 0x61, 0x02, {2, 0x04, 0x07});
  PutPacket(U.get(), 20, ZEP_SAMPLE_Y, 0x61, 0x02, {3, 0x08, 0x0B});
  ZEP_CC_SLOT Got{};
  Got.Type_UL = 1;
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataExtractClosedCaptions(U.get(), &Got, I50));
  ASSERT_EQ(6, Got.DataSize_i);
  const uint8_t Want[6] = {1, 0x01, 0x02, 2, 0x04, 0x07};
  EXPECT_EQ(0, std::memcmp(Want, Got.pData_UB, 6));
  // Unlike the CDP search, this one leaves the record's line fields at 0.
  EXPECT_EQ(0u, Got.Line1_UL);
  EXPECT_EQ(0u, Got.Line2_UL);

  // A caption byte with even parity: 41, the bytes kept.
  STORE V = NewStore(I50);
  // 0x94 has three ones and passes; 0x03 has two and fails the odd parity check.
  PutPacket(V.get(), 10, ZEP_SAMPLE_Y, 0x61, 0x02, {0, 0x94, 0x03});
  Got = ZEP_CC_SLOT{};
  Got.Type_UL = 1;
  Got.Line1_UL = 10;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_INCOHERENTDATA, ZEPI_BlankingDataExtractClosedCaptions(V.get(), &Got, I50));
  EXPECT_STREQ("", Trelvane::Dbg::GetErrorMessage()); // the code alone says it
  EXPECT_EQ(3, Got.DataSize_i);
  EXPECT_EQ(0x03, Got.pData_UB[2]);
  // Line 2 alone reads line 0, which the store refuses.
  Got = ZEP_CC_SLOT{};
  Got.Type_UL = 1;
  Got.Line2_UL = 10;
  EXPECT_EQ(ZEPERR_BADARG, ZEPI_BlankingDataExtractClosedCaptions(V.get(), &Got, I50));
}

// ---- Line 21 -------------------------------------------------------------------------------

TEST(VbiLine21, RoundTripInBothDepthsAndRefusals) {
  // Run once with 8-bit and once with 10-bit samples. The flag goes to the store and to the
  // embedding call alike, as the two have to agree.
  for (int TenBits : {0, 1}) {
    SCOPED_TRACE(TenBits);
    STORE S = NewStore(NTSC, TenBits);
    ZEP_CC_SLOT Cc{};
    Cc.DataSize_i = 4;
    const uint8_t Bytes[4] = {0x14, 0x2C, 0x20, 0x41};
    std::memcpy(Cc.pData_UB, Bytes, 4);
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedClosedCaptions(S.get(), &Cc, NTSC, 1, TenBits)) << ErrorText();
    EXPECT_EQ(21u, Cc.Line1_UL);
    EXPECT_EQ(284u, Cc.Line2_UL);
    // 0x14 and 0x41 have two ones each and gain the top bit, giving 0x94 and 0xC1. 0x2C has three
    // ones and 0x20 has one, so they stay.
    const uint8_t WithParity[4] = {0x94, 0x2C, 0x20, 0xC1};
    EXPECT_EQ(0, std::memcmp(WithParity, Cc.pData_UB, 4));
    ZEP_CC_SLOT Got{};
    // Only the first line is given, to show that a missing second line brings in both defaults.
    Got.Line1_UL = 21;
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataExtractClosedCaptions(S.get(), &Got, NTSC)) << ErrorText();
    EXPECT_EQ(21u, Got.Line1_UL) << "either line 0 gives both defaults";
    EXPECT_EQ(284u, Got.Line2_UL);
    ASSERT_EQ(4, Got.DataSize_i);
    EXPECT_EQ(0, std::memcmp(WithParity, Got.pData_UB, 4));
  }
  STORE S = NewStore(NTSC);
  ZEP_CC_SLOT Got{};
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEPI_BlankingDataExtractClosedCaptions(S.get(), &Got, NTSC)) << "no line";
  EXPECT_EQ(ZEPERR_BADINPUTSIGNAL, ZEPI_BlankingDataExtractClosedCaptions(S.get(), &Got, PAL));
  EXPECT_NE(std::string::npos, ErrorText().find("ZEP_SlotExtractClosedCaptions : bad input signal"));
  // A black line: the digitiser's code.
  uint8_t *pLine = S->VbiAllocateLine(0);
  VbiFillBlack8(pLine);
  ASSERT_EQ(ZEPERR_NOERROR, S->VbiInsertLine(21, ZEP_SAMPLE_C, pLine));
  // The digitiser's own result is passed through unchanged, so the cast brings it to the unsigned
  // type these calls return.
  EXPECT_EQ(static_cast<uint32_t>(ZEP_VBI_ERR_NOSIGNAL), ZEPI_BlankingDataExtractClosedCaptions(S.get(), &Got, NTSC));
  // No line buffer left in the store: 3.
  STORE NoPool = NewStore(NTSC, 0, 0);
  ZEP_CC_SLOT Cc{};
  Cc.DataSize_i = 4;
  EXPECT_EQ(ZEPERR_NOTENOUGHRESOURCE, ZEPI_BlankingDataEmbedClosedCaptions(NoPool.get(), &Cc, NTSC, 1, 0));
  // A 10-bit image asked of a store of 8-bit lines is refused, not written past the line.
  EXPECT_EQ(ZEPERR_BUFFERTOOSMALL, ZEPI_BlankingDataEmbedClosedCaptions(S.get(), &Cc, NTSC, 1, 1));
}

// ---- WSS -----------------------------------------------------------------------------------

TEST(VbiWss, RoundTripDefaultsAndDamage) {
  for (int TenBits : {0, 1}) {
    // A single one, all fourteen bits set, and a mixed pattern.
    for (uint32_t Bits : {0x0008u, 0x3FFFu, 0x1A5Cu}) {
      SCOPED_TRACE(::testing::Message() << TenBits << " " << Bits);
      STORE S = NewStore(PAL, TenBits);
      ZEP_WSS_SLOT W{0, Bits | 0xC000}; // bits above 13 are not sent
      ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedWSS(S.get(), &W, PAL, TenBits));
      EXPECT_EQ(23u, W.Line_UL);
      // All bits start as ones, so a bit the extraction failed to write would show in the
      // comparison.
      ZEP_WSS_SLOT Got{0, 0xFFFFFFFF};
      ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataExtractWSS(S.get(), &Got, PAL)) << ErrorText();
      EXPECT_EQ(23u, Got.Line_UL);
      EXPECT_EQ(Bits, Got.Bits_UL);
    }
  }
  // One run-in element flattened: 5, the bits left at 0.
  STORE S = NewStore(PAL);
  // Only data bit 3 is set. The second kind of damage below relies on bits 0 to 2 being zeros.
  ZEP_WSS_SLOT W{0, 0x0008};
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedWSS(S.get(), &W, PAL, 0));
  unsigned char *pLine = nullptr;
  unsigned Size = 0;
  // The pointer leads to the store's own line, so writing through it changes what the extraction
  // reads. Luma lies in the odd bytes and j counts samples from 1, so j = 24 is byte 47.
  ASSERT_EQ(ZEPERR_NOERROR, S->VbiGetLine(23, ZEP_SAMPLE_C, &pLine, &Size));
  // Run-in element 3 (a one) spans luma 15.15 + 8.1 .. 15.15 + 10.8.
  for (int j = 24; j <= 26; j++)
    pLine[2 * j - 1] = 1;
  // Starts with some bits set, so the 0 expected afterwards proves that the call resets them even
  // when it fails.
  ZEP_WSS_SLOT Got{0, 0x1234};
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEPI_BlankingDataExtractWSS(S.get(), &Got, PAL));
  EXPECT_EQ(0u, Got.Bits_UL);
  EXPECT_NE(std::string::npos, ErrorText().find("ZEP_SlotExtractWSS : Run-in code not found"));
  // A data element pair that is neither a one nor a zero: 2, the earlier bits kept.
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedWSS(S.get(), &W, PAL, 0));
  // The line was embedded again to undo the first damage, so its pointer is fetched again before
  // the next one.
  ASSERT_EQ(ZEPERR_NOERROR, S->VbiGetLine(23, ZEP_SAMPLE_C, &pLine, &Size));
  // Elements of data bit 3 (1 1 1 0 0 0) start at element 53 + 18 = 71; flatten its ones.
  const double Start = 15.15 + 71 * 2.7;
  // Start is 15.15 + 191.7 = 206.85, and three elements of 2.7 end at 214.95, so j runs from 207
  // to 214. The ones of that bit fall to the level of its zeros, and the pair can no longer be
  // told apart.
  for (int j = static_cast<int>(Start) + 1; j <= static_cast<int>(Start + 3 * 2.7); j++)
    pLine[2 * j - 1] = 1;
  Got = ZEP_WSS_SLOT{23, 0};
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEPI_BlankingDataExtractWSS(S.get(), &Got, PAL));
  EXPECT_EQ(0u, Got.Bits_UL) << "bits 0 to 2 were zeros";

  // The same kind of mismatch has two codes: extraction reports a bad input signal for a wrong
  // standard, embedding a bad configuration.
  EXPECT_EQ(ZEPERR_BADINPUTSIGNAL, ZEPI_BlankingDataExtractWSS(S.get(), &Got, NTSC));
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEPI_BlankingDataEmbedWSS(S.get(), &W, I50, 0));
  STORE NoPool = NewStore(PAL, 0, 0);
  EXPECT_EQ(ZEPERR_NOTENOUGHRESOURCE, ZEPI_BlankingDataEmbedWSS(NoPool.get(), &W, PAL, 0));
}

// The decoders' progress lines are information lines of the trace.
TEST(VbiWss, ProgressLinesAreInformationLines) {
  STORE S = NewStore(PAL);
  ZEP_WSS_SLOT W{0, 0x0008};
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedWSS(S.get(), &W, PAL, 0));
  // The mask is global, so it is saved here and put back before the first ASSERT: a failing ASSERT
  // returns at once and would leave the later tests with the changed mask.
  const uint32_t Saved_UL = GL_DbgMask_UL;
  GL_DbgMask_UL = DBG_MASK_INFO;
  StderrCapture Capture;
  ZEP_WSS_SLOT Got{0, 0};
  // The result is kept and checked only after the capture has been taken and the mask restored.
  const uint32_t Result_UL = ZEPI_BlankingDataExtractWSS(S.get(), &Got, PAL);
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = Saved_UL;
  ASSERT_EQ(ZEPERR_NOERROR, Result_UL);
  for (const char *pLine_c : {"==INFO: ZEP_SlotExtractWSS : run-in code detected",
                              "==INFO: ZEP_SlotExtractWSS : start code detected",
                              "==INFO: ZEP_SlotExtractWSS : valid WSS slot found"})
    EXPECT_NE(std::string::npos, Trace.find(pLine_c)) << Trace;
}

// ---- AFD -----------------------------------------------------------------------------------

TEST(VbiAfd, PacketLinesAndRoundTrip) {
  struct CASE {
    uint32_t Std;
    std::vector<int> Lines;
    uint32_t LineLeft;
  } Cases[] = {{I50, {14, 577}, 577}, {ZEP_VIDEOSTD_S274M_1080i_60Hz, {14, 577}, 577}, {P720, {14}, 14}};
  for (const CASE &C : Cases) {
    SCOPED_TRACE(C.Std);
    STORE S = NewStore(C.Std);
    // Something already on line 14: the AFD packet goes first.
    PutPacket(S.get(), 14, ZEP_SAMPLE_C, 0x60, 0x60, {1, 2});
    // The last field at 0 asks for ancillary packets; the line coding test further down sets it to
    // 1.
    ZEP_AFD_SLOT A{0x13, 0, 0};
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedAFD(S.get(), &A, C.Std, 0));
    EXPECT_EQ(C.LineLeft, A.Line_UL);
    int Total = 0;
    for (int Line = 1; Line <= S->GetTotalNumberOfLines(); Line++)
      for (ZEP_ANCPACKET *p : Packets(S.get(), Line, ZEP_SAMPLE_C))
        Total += p->DID_UB == 0x41;
    EXPECT_EQ(static_cast<int>(C.Lines.size()), Total);
    for (int Line : C.Lines) {
      ZEP_ANCPACKET *p = Packets(S.get(), Line, ZEP_SAMPLE_C)[0];
      EXPECT_EQ(0x41, p->DID_UB);
      EXPECT_EQ(0x05, p->SDID_UB);
      ASSERT_EQ(8, p->DataCount_UB);
      ExpectParityWords(*p);
      // The value is shifted up by two bits, so 0x13 is sent as 0x4C. The other seven words carry
      // only their parity bits.
      EXPECT_EQ(0x13 * 4, p->pUserData_UW[0] & 0xFF);
      for (int i = 1; i < 8; i++)
        EXPECT_EQ(0, p->pUserData_UW[i] & 0xFF);
    }
    ZEP_AFD_SLOT Got{0, 0, 0};
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataExtractAFD(S.get(), &Got, C.Std, 0));
    EXPECT_EQ(0x13u, Got.Value_UL);
  }
  STORE Empty = NewStore(I50);
  // The DID of AFD with another SDID, so the search must pass over this packet.
  PutPacket(Empty.get(), 10, ZEP_SAMPLE_C, 0x41, 0x06, {1, 2, 3, 4, 5, 6, 7, 8});
  ZEP_AFD_SLOT Got{7, 0, 0};
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEPI_BlankingDataExtractAFD(Empty.get(), &Got, I50, 0));
  EXPECT_EQ(7u, Got.Value_UL);
  // A first word with bad parity: 41.
  ZEP_ANCPACKET *p = PutPacket(Empty.get(), 11, ZEP_SAMPLE_C, 0x41, 0x05, {0x4C, 0, 0, 0, 0, 0, 0, 0});
  // Flips only parity bit 8. The low byte still reads 0x4C, so the refusal can come only from the
  // parity check.
  p->pUserData_UW[0] ^= 0x100;
  EXPECT_EQ(ZEPERR_INCOHERENTDATA, ZEPI_BlankingDataExtractAFD(Empty.get(), &Got, I50, 0));
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEPI_BlankingDataExtractAFD(Empty.get(), nullptr, I50, 0));
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEPI_BlankingDataEmbedAFD(nullptr, &Got, I50, 0));
}

TEST(VbiAfd, CheckByteIsTheChannelStatusCrc) {
  crcInit();
  // Covers all 32 values that five bits can hold. The first byte is the value shifted up by two,
  // as in the packet, followed by two zero bytes; 31 becomes 124.
  for (uint32_t Value = 0; Value < 32; Value++) {
    const uint8_t Bytes[3] = {static_cast<uint8_t>(Value * 4), 0, 0};
    EXPECT_EQ(crcSlow(Bytes, 3), VbiData_NS::AfdCheckByte(Value)) << Value;
  }
}

TEST(VbiAfd, VbiLineCodingInBothDepths) {
  for (int TenBits : {0, 1}) {
    SCOPED_TRACE(TenBits);
    STORE S = NewStore(PAL, TenBits);
    // The last field at 1 asks for the value to be coded into the VBI lines. For PAL these are 11
    // and 324 by default.
    ZEP_AFD_SLOT A{0x0B, 0, 1};
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedAFD(S.get(), &A, PAL, TenBits));
    EXPECT_EQ(0u, A.Line_UL) << "the record's line stays";
    unsigned char *p11 = nullptr, *p324 = nullptr;
    unsigned Size = 0;
    ASSERT_EQ(ZEPERR_NOERROR, S->VbiGetLine(11, ZEP_SAMPLE_C, &p11, &Size));
    ASSERT_EQ(ZEPERR_NOERROR, S->VbiGetLine(324, ZEP_SAMPLE_C, &p324, &Size));
    // 1440 samples take one byte each at 8 bits and two each at 10 bits.
    EXPECT_EQ(0, std::memcmp(p11, p324, TenBits ? 2880 : 1440));
    const uint8_t Check = VbiData_NS::AfdCheckByte(0x0B);
    for (uint32_t s = 0; s < 1440; s++) {
      // Value bit n sits in sample 4 + 2n and check bit n in sample 48 + 2n, always an even
      // sample, which is chroma. For 0x0B the ones fall on samples 4, 6 and 10.
      uint32_t Bit = 0;
      if (s >= 4 && s <= 12 && s % 2 == 0)
        Bit = (0x0B >> ((s - 4) / 2)) & 1;
      if (s >= 48 && s <= 62 && s % 2 == 0)
        Bit = (Check >> ((s - 48) / 2)) & 1;
      // Black is 128 in the even samples and 16 in the odd ones. Both have a zero lowest bit, so
      // the coded bit can be put there without changing the rest.
      const uint32_t Black = s % 2 ? 16 : 128;
      const uint32_t Want = TenBits ? (Black << 2 | Bit << 2) : (Black | Bit);
      // A 10-bit sample is stored as two bytes, the low one first. Its coded bit is bit 2, since
      // the 8-bit picture is shifted up by two.
      const uint32_t Have = TenBits ? (p11[2 * s] | p11[2 * s + 1] << 8) : p11[s];
      ASSERT_EQ(Want, Have) << "sample " << s;
    }
    ZEP_AFD_SLOT Got{0, 0, 1};
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataExtractAFD(S.get(), &Got, PAL, TenBits));
    EXPECT_EQ(0x0Bu, Got.Value_UL);
    // A check bit flipped: 41, the value unchanged.
    if (TenBits)
      p11[2 * 48] ^= 4;
    else
      p11[48] ^= 1;
    Got = ZEP_AFD_SLOT{0x1F, 11, 1};
    EXPECT_EQ(ZEPERR_INCOHERENTDATA, ZEPI_BlankingDataExtractAFD(S.get(), &Got, PAL, TenBits));
    EXPECT_EQ(0x1Fu, Got.Value_UL);
  }
  STORE N = NewStore(NTSC);
  ZEP_AFD_SLOT A{3, 0, 1};
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedAFD(N.get(), &A, NTSC, 0));
  unsigned char *p = nullptr;
  unsigned Size = 0;
  EXPECT_EQ(ZEPERR_NOERROR, N->VbiGetLine(14, ZEP_SAMPLE_C, &p, &Size));
  EXPECT_EQ(ZEPERR_NOERROR, N->VbiGetLine(277, ZEP_SAMPLE_C, &p, &Size));
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEPI_BlankingDataEmbedAFD(N.get(), &A, I50, 0)) << "no default line in HD";
  ZEP_AFD_SLOT Got{0, 20, 1};
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEPI_BlankingDataExtractAFD(N.get(), &Got, NTSC, 0)) << "empty line";
  STORE NoPool = NewStore(PAL, 0, 0);
  EXPECT_EQ(ZEPERR_NOTENOUGHRESOURCE, ZEPI_BlankingDataEmbedAFD(NoPool.get(), &A, PAL, 0));
}

// ---- Teletext and OP-42 --------------------------------------------------------------------

ZEP_TELETEXT_SLOT Row(int32_t Magazine, uint32_t Number, uint32_t Line) {
  // Zeroes the whole record first, so fields not set here are 0. The 40 characters run from 0x20
  // to 0x47, all different and without a parity bit.
  ZEP_TELETEXT_SLOT T{};
  T.Magazine_i = Magazine;
  T.PacketNumber_UL = Number;
  T.Line_UL = Line;
  for (int i = 0; i < 40; i++)
    T.Payload_X.pData_UB[i] = static_cast<uint8_t>(0x20 + i);
  return T;
}

// The packet number decides how the 40 bytes are coded: plain rows get parity, row 26 gets Hamming
// codes, and row 0 is a page header with fields of its own. Each kind makes a round trip in both
// sample depths.
TEST(VbiTeletext, RoundTripsOfEveryKindOfRow) {
  for (int TenBits : {0, 1}) {
    SCOPED_TRACE(TenBits);
    STORE S = NewStore(PAL, TenBits);
    // Row 1: characters, parity added on the line.
    ZEP_TELETEXT_SLOT T = Row(5, 1, 7);
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedTeletext(S.get(), &T, PAL, TenBits));
    ZEP_TELETEXT_SLOT Got{};
    // -1 accepts whichever magazine the line carries, and the call then fills in the one it found.
    Got.Magazine_i = -1;
    Got.Line_UL = 7;
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataExtractTeletext(S.get(), &Got, PAL)) << ErrorText();
    EXPECT_EQ(5, Got.Magazine_i);
    EXPECT_EQ(1u, Got.PacketNumber_UL);
    for (int i = 0; i < 40; i++) {
      // The bytes come back as they stand on the line, with their parity bits, so the expected
      // value needs them as well.
      uint8_t Want = T.Payload_X.pData_UB[i];
      GenerateParity(&Want);
      EXPECT_EQ(Want, Got.Payload_X.pData_UB[i]) << i;
    }
    // Row 26: a designation code and 13 Hamming 24/18 triplets.
    ZEP_TELETEXT_SLOT E = Row(2, 26, 8);
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedTeletext(S.get(), &E, PAL, TenBits));
    Got = ZEP_TELETEXT_SLOT{};
    // This time a certain magazine is sought, and it is the right one.
    Got.Magazine_i = 2;
    Got.Line_UL = 8;
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataExtractTeletext(S.get(), &Got, PAL)) << ErrorText();
    EXPECT_EQ(26u, Got.PacketNumber_UL);
    // The expected bytes are coded with the library's own generators: one designation byte and 13
    // triplets of 3 bytes, 1 + 39 = 40.
    uint8_t Coded[40];
    std::memcpy(Coded, E.Payload_X.pData_UB, 40);
    GenerateHamming84(&Coded[0], 0);
    for (int t = 0; t < 13; t++)
      GenerateHamming2418(&Coded[1 + 3 * t], 0);
    EXPECT_EQ(0, std::memcmp(Coded, Got.Payload_X.pData_UB, 40));
    // Row 0: page header, control bits and display bytes.
    ZEP_TELETEXT_SLOT H{};
    H.Magazine_i = 0;
    H.Line_UL = 9;
    // A reference into the record, so the assignments below fill the header part of H itself.
    ZEP_TELETEXT_HEADER &X = H.Payload_X.Header_X;
    X.PageTens_UL = 8;
    X.PageUnits_UL = 8;
    X.SubCodeS1_UL = 0xA;
    X.SubCodeS2_UL = 5;
    X.SubCodeS3_UL = 3;
    X.SubCodeS4_UL = 2;
    // Spreads the bits of 0x5A3 over the eleven flags, entry c being control bit C(c + 4). Bit 2
    // of the pattern is 0, so the value 7 stored there next is what makes C6 read back as 1.
    for (int c = 0; c < 11; c++)
      X.pControlBits_UL[c] = (0x5A3 >> c) & 1;
    X.pControlBits_UL[2] = 7; // C6: any non-zero value sets it
    for (int i = 0; i < 32; i++)
      X.pDisplay_UB[i] = static_cast<uint8_t>('A' + i);
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedTeletext(S.get(), &H, PAL, TenBits));
    Got = ZEP_TELETEXT_SLOT{};
    Got.Magazine_i = 0;
    Got.Line_UL = 9;
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataExtractTeletext(S.get(), &Got, PAL)) << ErrorText();
    const ZEP_TELETEXT_HEADER &Y = Got.Payload_X.Header_X;
    EXPECT_EQ(0u, Got.PacketNumber_UL);
    EXPECT_EQ(8u, Y.PageTens_UL);
    EXPECT_EQ(8u, Y.PageUnits_UL);
    EXPECT_EQ(0xAu, Y.SubCodeS1_UL);
    EXPECT_EQ(5u, Y.SubCodeS2_UL);
    EXPECT_EQ(3u, Y.SubCodeS3_UL);
    EXPECT_EQ(2u, Y.SubCodeS4_UL);
    for (int c = 0; c < 11; c++)
      EXPECT_EQ(c == 2 ? 1u : (0x5A3u >> c) & 1, Y.pControlBits_UL[c]) << "C" << c + 4;
    for (int i = 0; i < 32; i++) {
      uint8_t Want = static_cast<uint8_t>('A' + i);
      GenerateParity(&Want);
      EXPECT_EQ(Want, Y.pDisplay_UB[i]);
    }
  }
}

// The line of a packet as sliced, and the packet drawn again from changed bits.
std::vector<uint8_t> Slice(IBlankingData *pStore, int Line) {
  // Reads the line back as 45 bytes, 360 bits, with the bit sent first at the top of each byte.
  // The line must already be in the store.
  unsigned char *p = nullptr;
  unsigned Size = 0;
  EXPECT_EQ(ZEPERR_NOERROR, pStore->VbiGetLine(Line, ZEP_SAMPLE_C, &p, &Size));
  std::vector<uint8_t> Bits(45);
  unsigned Count = 360;
  EXPECT_EQ(0, ZEP_VbiDigitalize(p, Size, 0, Bits.data(), &Count, 0, 6937500.0f));
  return Bits;
}
void Redraw(IBlankingData *pStore, int Line, const std::vector<uint8_t> &Bits, size_t MsbBytes) {
  // Back to the order sent: the bytes after MsbBytes go bit 0 first.
  std::vector<uint8_t> Packet(Bits);
  // Slicing puts the first bit sent at the top, while the drawing function takes the bytes from
  // MsbBytes on with bit 0 sent first. Without this reversal they would be drawn backwards.
  for (size_t i = MsbBytes; i < 45; i++)
    Packet[i] = ReverseBits8(Packet[i]);
  // Draws a whole new line from black and inserts it under the same number, so the next extraction
  // sees the changed bits.
  unsigned char *p = pStore->VbiAllocateLine(0);
  VbiFillBlack8(p);
  VbiDrawTeletextPacket(p, Packet.data(), MsbBytes);
  ASSERT_EQ(ZEPERR_NOERROR, pStore->VbiInsertLine(Line, ZEP_SAMPLE_C, p));
}

TEST(VbiTeletext, AddressErrorsMagazineAndParity) {
  STORE S = NewStore(PAL);
  ZEP_TELETEXT_SLOT T = Row(5, 3, 7);
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedTeletext(S.get(), &T, PAL, 0));
  // Another magazine: 5, what was found left in the record.
  ZEP_TELETEXT_SLOT Got{};
  Got.Magazine_i = 3;
  Got.Line_UL = 7;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEPI_BlankingDataExtractTeletext(S.get(), &Got, PAL));
  EXPECT_EQ(5, Got.Magazine_i);
  EXPECT_EQ(3u, Got.PacketNumber_UL);
  EXPECT_NE(std::string::npos, ErrorText().find("ZEP_SlotExtractTeletext : Desired magazine not found"));

  // Sliced once from the intact line. Each case starts from a copy of it, so the damage of one
  // case does not carry into the next.
  const std::vector<uint8_t> Good = Slice(S.get(), 7);
  // Byte counts from the start of the packet: 0 and 1 are the run-in, 2 the framing code, 3 and 4
  // the address, and the 40 characters start at 5. A single wrong address bit is corrected, two
  // are only detected.
  struct CASE {
    const char *What;
    size_t Byte;
    uint8_t Flip;
    int32_t Wanted;
    uint32_t Code;
  } Cases[] = {{"one data bit of the address", 3, 0x40, -1, ZEPERR_NOERROR},
               {"one protection bit of the address", 4, 0x80, 5, ZEPERR_NOERROR},
               {"two bits of the address", 3, 0x50, -1, ZEPERR_INCOHERENTDATA},
               {"two bits of the address, magazine sought", 3, 0x50, 6, ZEPERR_INCOHERENTDATA},
               {"one bit of a character", 20, 0x01, -1, ZEPERR_INCOHERENTDATA},
               {"the framing code", 2, 0x01, -1, ZEPERR_NOTFOUND},
               {"the run-in", 1, 0x80, -1, ZEPERR_NOTFOUND}};
  for (const CASE &C : Cases) {
    SCOPED_TRACE(C.What);
    std::vector<uint8_t> Bits = Good;
    Bits[C.Byte] ^= C.Flip;
    // The first five bytes, run-in, framing code and address, are kept in the order sliced.
    Redraw(S.get(), 7, Bits, 5);
    Got = ZEP_TELETEXT_SLOT{};
    Got.Magazine_i = C.Wanted;
    Got.Line_UL = 7;
    EXPECT_EQ(C.Code, ZEPI_BlankingDataExtractTeletext(S.get(), &Got, PAL));
    if (C.Code == ZEPERR_NOERROR) {
      EXPECT_EQ(5, Got.Magazine_i);
      EXPECT_EQ(3u, Got.PacketNumber_UL);
    }
    // Packet byte 20 is character 20 - 5 = 15. The flipped bit was the last one sent, which is the
    // top bit of the character, hence the 0x80 below.
    if (C.Byte == 20) { // the bytes are copied all the same
      uint8_t Want = T.Payload_X.pData_UB[15];
      GenerateParity(&Want);
      EXPECT_EQ(static_cast<uint8_t>(Want ^ 0x80), Got.Payload_X.pData_UB[15]);
    }
  }
  EXPECT_EQ(ZEPERR_BADINPUTSIGNAL, ZEPI_BlankingDataExtractTeletext(S.get(), &Got, NTSC));
  // The last case sought -1 and found no run-in, and the refusal just above also leaves the field
  // as it was.
  EXPECT_EQ(-1, Got.Magazine_i);
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEPI_BlankingDataEmbedTeletext(S.get(), &T, I50, 0));
  STORE NoPool = NewStore(PAL, 0, 0);
  EXPECT_EQ(ZEPERR_NOTENOUGHRESOURCE, ZEPI_BlankingDataEmbedTeletext(NoPool.get(), &T, PAL, 0));
}

// Where the header fields go on the line: page units, tens, S1, S2 with C4,
// S3, S4 with C5 and C6, C7-C10, C11-C14, as MSB-first Hamming bytes 5-12.
TEST(VbiTeletext, HeaderFieldsOnTheLine) {
  STORE S = NewStore(PAL);
  // Magazine and packet number stay at 0, which makes this record a page header.
  ZEP_TELETEXT_SLOT H{};
  H.Line_UL = 9;
  ZEP_TELETEXT_HEADER &X = H.Payload_X.Header_X;
  X.PageUnits_UL = 8;
  X.PageTens_UL = 8;
  X.SubCodeS3_UL = 5;
  X.pControlBits_UL[2] = 1;  // C6
  X.pControlBits_UL[10] = 1; // C14
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedTeletext(S.get(), &H, PAL, 0));
  const std::vector<uint8_t> Bits = Slice(S.get(), 9);
  // One four-bit value per byte. C6 is the top bit of the byte it shares with S4 and C5, and C14
  // the top bit of the last one, so each gives 8.
  const uint8_t Want[8] = {8, 8, 0, 0, 5, 8, 0, 8};
  for (int i = 0; i < 8; i++) {
    // A copy, because CheckHamming84 corrects the byte it is given. Comparing it with the sliced
    // one afterwards shows there was nothing to correct.
    uint8_t Byte = Bits[5 + i];
    EXPECT_EQ(1, CheckHamming84(&Byte, 1)) << i;
    EXPECT_EQ(Byte, Bits[5 + i]) << "a clean Hamming byte " << i;
    EXPECT_EQ(Want[i], Hamming84Data(ReverseBits8(Byte))) << "header byte " << 5 + i;
  }
}

TEST(VbiOp42, TwoPacketsOfMagazineEight) {
  STORE S = NewStore(PAL);
  ZEP_OP42_SLOT O{};
  // The record writes magazine 8 as 0. Packet numbers and characters depend on p, so swapped
  // packets would not pass.
  for (int p = 0; p < 2; p++) {
    O.pPacket_X[p].Magazine_i = 0;
    O.pPacket_X[p].PacketNumber_UL = 20 + p;
    for (int i = 0; i < 40; i++)
      O.pPacket_X[p].Payload_X.pData_UB[i] = static_cast<uint8_t>(0x41 + p + i % 20);
  }
  // Only the second line is given, and not a default one. With the first at 0, both are replaced
  // by the defaults 21 and 334.
  O.Line2_UL = 330;
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedOP42Subtitles(S.get(), &O, PAL, 0));
  EXPECT_EQ(21u, O.Line1_UL);
  EXPECT_EQ(334u, O.Line2_UL);
  ZEP_OP42_SLOT Got{};
  Got.pPacket_X[0].Magazine_i = 4; // ignored: OP-42 seeks magazine 8
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataExtractOP42Subtitles(S.get(), &Got, PAL)) << ErrorText();
  EXPECT_EQ(21u, Got.Line1_UL);
  EXPECT_EQ(334u, Got.Line2_UL);
  for (int p = 0; p < 2; p++) {
    EXPECT_EQ(0, Got.pPacket_X[p].Magazine_i);
    EXPECT_EQ(20u + p, Got.pPacket_X[p].PacketNumber_UL);
    for (int i = 0; i < 40; i++) {
      uint8_t Want = O.pPacket_X[p].Payload_X.pData_UB[i];
      GenerateParity(&Want);
      EXPECT_EQ(Want, Got.pPacket_X[p].Payload_X.pData_UB[i]);
    }
  }
  // Only the first line carries magazine 8: the second line's code.
  ZEP_TELETEXT_SLOT Other = Row(3, 1, 334);
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedTeletext(S.get(), &Other, PAL, 0));
  Got = ZEP_OP42_SLOT{};
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEPI_BlankingDataExtractOP42Subtitles(S.get(), &Got, PAL));
  EXPECT_EQ(20u, Got.pPacket_X[0].PacketNumber_UL);
  EXPECT_EQ(3, Got.pPacket_X[1].Magazine_i);
  // A 41 on the first line wins over the second's result.
  std::vector<uint8_t> Bits = Slice(S.get(), 21);
  Bits[10] ^= 1;
  Redraw(S.get(), 21, Bits, 5);
  Got = ZEP_OP42_SLOT{};
  EXPECT_EQ(ZEPERR_INCOHERENTDATA, ZEPI_BlankingDataExtractOP42Subtitles(S.get(), &Got, PAL));
  // A first packet that did not go out is not hidden by a second that did.
  O.Line1_UL = 5000;
  O.Line2_UL = 334;
  EXPECT_EQ(ZEPERR_BADARG, ZEPI_BlankingDataEmbedOP42Subtitles(S.get(), &O, PAL, 0));
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEPI_BlankingDataEmbedOP42Subtitles(S.get(), &O, NTSC, 0));
}

// ---- OP-47 ---------------------------------------------------------------------------------

ZEP_OP47_SLOT Op47(uint32_t Entries, uint32_t Line) {
  // Every field depends on k, and the 200 bytes of a full record are all different, so mixed-up
  // entries would show. Entries must not exceed 5, the number a record holds.
  ZEP_OP47_SLOT O{};
  O.NbEntries_UL = Entries;
  O.Line_UL = Line;
  for (uint32_t k = 0; k < Entries; k++) {
    O.pEntry_X[k].Line_UL = 7 + k;
    O.pEntry_X[k].Field_UL = k % 2;
    O.pEntry_X[k].Magazine_UL = k;
    O.pEntry_X[k].Row_UL = 20 + k;
    for (int i = 0; i < 40; i++)
      O.pEntry_X[k].pData_UB[i] = static_cast<uint8_t>(k * 40 + i);
  }
  return O;
}

TEST(VbiOp47, PacketLayout) {
  STORE S = NewStore(I50);
  ZEP_OP47_SLOT O = Op47(2, 0);
  PutPacket(S.get(), 12, ZEP_SAMPLE_Y, 0x60, 0x60, {1}); // the packet goes at the end of line 12
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedOP47(S.get(), &O, I50));
  const auto P = Packets(S.get(), 12, ZEP_SAMPLE_Y);
  ASSERT_EQ(2u, P.size());
  const ZEP_ANCPACKET &p = *P[1];
  EXPECT_EQ(0x43, p.DID_UB);
  EXPECT_EQ(0x02, p.SDID_UB);
  // 9 header words, two entries of 45 and 4 closing words make 103. An entry is two run-in bytes,
  // a framing byte, two address bytes and 40 characters.
  ASSERT_EQ(103, p.DataCount_UB);
  ExpectParityWords(p);
  EXPECT_EQ(0u, LowSum(p));
  const auto W = [&](int i) { return p.pUserData_UW[i] & 0xFF; };
  EXPECT_EQ(0x51, W(0));
  EXPECT_EQ(0x15, W(1));
  EXPECT_EQ(103, W(2));
  EXPECT_EQ(0x02, W(3));
  EXPECT_EQ(7, W(4));
  EXPECT_EQ(8 | 0x80, W(5));
  for (int i = 6; i < 9; i++)
    EXPECT_EQ(0, W(i));
  for (int k = 0; k < 2; k++) {
    const int b = 9 + 45 * k;
    EXPECT_EQ(0x55, W(b));
    EXPECT_EQ(0x55, W(b + 1));
    EXPECT_EQ(0x27, W(b + 2));
    uint8_t a1 = static_cast<uint8_t>(W(b + 3)), a2 = static_cast<uint8_t>(W(b + 4));
    // Copies, because the check corrects its argument; an unchanged copy means that the sent byte
    // needed no correction.
    uint8_t c1 = a1, c2 = a2;
    EXPECT_EQ(1, CheckHamming84(&c1, 0));
    EXPECT_EQ(1, CheckHamming84(&c2, 0));
    EXPECT_EQ(a1, c1) << "protection bits in place";
    // The first address value holds the magazine in bits 0 to 2 and the lowest bit of the row in
    // bit 3; the second holds the rest of the row. Entry 1 has row 21 and gives 1 + 8 = 9 and then
    // 10.
    EXPECT_EQ(static_cast<uint32_t>(k | ((20 + k) & 1) << 3), Hamming84Data(a1));
    EXPECT_EQ(static_cast<uint32_t>((20 + k) >> 1), Hamming84Data(a2));
    for (int i = 0; i < 40; i++)
      EXPECT_EQ(k * 40 + i, W(b + 5 + i));
  }
  EXPECT_EQ(0x74, W(99));
  ZEP_OP47_SLOT Again = Op47(1, 0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedOP47(S.get(), &Again, I50));
  // The third packet on the line. With a single entry its closing words start at 9 + 45 = 54, so
  // its counter is in words 55 and 56, against 100 and 101 in the packet before.
  const ZEP_ANCPACKET &q = *Packets(S.get(), 12, ZEP_SAMPLE_Y)[2];
  EXPECT_EQ(((W(100) << 8 | W(101)) + 1) & 0xFFFF, (q.pUserData_UW[55] & 0xFF) << 8 | (q.pUserData_UW[56] & 0xFF));
}

TEST(VbiOp47, ExtractionSearchChecksAndShortPackets) {
  STORE S = NewStore(I50);
  ZEP_OP47_SLOT O = Op47(5, 9);
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedOP47(S.get(), &O, I50));
  ZEP_OP47_SLOT Got{};
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataExtractOP47(S.get(), &Got, I50)) << ErrorText();
  EXPECT_EQ(9u, Got.Line_UL);
  EXPECT_EQ(5u, Got.NbEntries_UL);
  for (int k = 0; k < 5; k++) {
    SCOPED_TRACE(k);
    const ZEP_OP47_ENTRY &A = O.pEntry_X[k], &B = Got.pEntry_X[k];
    EXPECT_EQ(A.Line_UL, B.Line_UL);
    EXPECT_EQ(A.Field_UL, B.Field_UL);
    EXPECT_EQ(A.Magazine_UL, B.Magazine_UL);
    EXPECT_EQ(A.Row_UL, B.Row_UL);
    EXPECT_EQ(0, std::memcmp(A.pData_UB, B.pData_UB, 40));
  }
  // A wrong checksum: 41 with every entry unpacked.
  ZEP_ANCPACKET *p = Packets(S.get(), 9, ZEP_SAMPLE_Y)[0];
  uint16_t &Sum = p->pUserData_UW[p->DataCount_UB - 1];
  // AncWord rebuilds the parity bits, so the checksum is the only thing wrong.
  Sum = VbiData_NS::AncWord(static_cast<uint8_t>(Sum + 1));
  Got = ZEP_OP47_SLOT{};
  Got.Line_UL = 9;
  EXPECT_EQ(ZEPERR_INCOHERENTDATA, ZEPI_BlankingDataExtractOP47(S.get(), &Got, I50));
  EXPECT_EQ(5u, Got.NbEntries_UL);
  // The last entry stands for the rest: if it is complete, the unpacking was not cut short by the
  // bad sum.
  EXPECT_EQ(O.pEntry_X[4].Row_UL, Got.pEntry_X[4].Row_UL);
  EXPECT_EQ(0, std::memcmp(O.pEntry_X[4].pData_UB, Got.pEntry_X[4].pData_UB, 40));

  // Descriptors that name more entries than the data count holds: only
  // whole entries are read, and the packet is incoherent.
  STORE T = NewStore(I50);
  std::vector<uint8_t> Bytes(9 + 45 + 4, 0);
  const uint8_t Head[] = {0x51, 0x15, static_cast<uint8_t>(Bytes.size()), 0x02, 7, 8, 0, 0, 0, 0x55, 0x55, 0x27};
  std::memcpy(Bytes.data(), Head, sizeof Head);
  // 0x74 opens the closing words, at index 58 - 4 = 54, right after the only entry.
  Bytes[Bytes.size() - 4] = 0x74;
  PutPacket(T.get(), 10, ZEP_SAMPLE_Y, 0x43, 0x02, Bytes);
  Got = ZEP_OP47_SLOT{};
  Got.Line_UL = 10;
  EXPECT_EQ(ZEPERR_INCOHERENTDATA, ZEPI_BlankingDataExtractOP47(T.get(), &Got, I50));
  EXPECT_EQ(1u, Got.NbEntries_UL);
  // A packet too short for its header.
  PutPacket(T.get(), 11, ZEP_SAMPLE_Y, 0x43, 0x02, {0x51, 0x15, 4, 0x02});
  Got.Line_UL = 11;
  EXPECT_EQ(ZEPERR_INCOHERENTDATA, ZEPI_BlankingDataExtractOP47(T.get(), &Got, I50));
  // Another packet only: 5.
  PutPacket(T.get(), 13, ZEP_SAMPLE_Y, 0x43, 0x03, {1, 2, 3});
  Got.Line_UL = 13;
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEPI_BlankingDataExtractOP47(T.get(), &Got, I50));
}

// A single-bit error in an address byte is corrected in the packet's word,
// the bits above the byte kept, and the entry reads the sent address.
TEST(VbiOp47, AddressBytesAreCorrectedInThePacket) {
  STORE S = NewStore(I50);
  ZEP_OP47_SLOT O = Op47(1, 9);
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedOP47(S.get(), &O, I50));
  ZEP_ANCPACKET *p = Packets(S.get(), 9, ZEP_SAMPLE_Y)[0];
  // Word 12 is the first address byte of entry 0: nine header words, then two run-in bytes and the
  // framing code. The reference shows the correction made inside the store.
  uint16_t &Address = p->pUserData_UW[9 + 3];
  const uint16_t Sent = Address;
  // Bits 8 and 9 are left as sent, so the whole word can be compared with Sent afterwards.
  Address = static_cast<uint16_t>(Sent ^ 0x02); // a data bit of the first address byte
  ZEP_OP47_SLOT Got{};
  Got.Line_UL = 9;
  // The returned code is not looked at here; the test is about the corrected word and the entry
  // read from it.
  ZEPI_BlankingDataExtractOP47(S.get(), &Got, I50);
  EXPECT_EQ(Sent, Address);
  EXPECT_EQ(O.pEntry_X[0].Magazine_UL, Got.pEntry_X[0].Magazine_UL);
  EXPECT_EQ(O.pEntry_X[0].Row_UL, Got.pEntry_X[0].Row_UL);
}

TEST(VbiOp47, Refusals) {
  STORE S = NewStore(I50);
  struct CASE {
    uint32_t Std, Entries, Code;
  } Cases[] = {{NTSC, 1, ZEPERR_BADCONFIG}, {PAL, 1, ZEPERR_BADCONFIG}, {I50, 0, ZEPERR_BADCONFIG},
               {I50, 6, ZEPERR_BADARG}};
  for (const CASE &C : Cases) {
    // The helper is asked for at most five entries, as it would otherwise write past the record's
    // array. The count under test is set afterwards, so 6 reaches the call without being backed by
    // data.
    ZEP_OP47_SLOT O = Op47(C.Entries > 5 ? 5 : C.Entries, 0);
    O.NbEntries_UL = C.Entries;
    EXPECT_EQ(C.Code, ZEPI_BlankingDataEmbedOP47(S.get(), &O, C.Std)) << C.Std << "/" << C.Entries;
  }
  Trelvane::Dbg::ClearErrorMessage();
  ZEP_OP47_SLOT O{};
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEPI_BlankingDataExtractOP47(S.get(), &O, NTSC));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid video standard received\n\n")) << ErrorText();
}

// ---- Every call refuses a null record and a null blanking data ------------------------------

TEST(VbiDataCalls, NullPointersAreRefused) {
  // Both calls of each kind of data are wrapped to take a blanking data and a flag: with false
  // they pass a null record, with true a real one. The standards, types and sizes are chosen to be
  // acceptable, so that the null pointer is what gets refused.
  STORE S = NewStore(PAL);
  IBlankingData *B = S.get();
  struct CASE {
    const char *What;
    std::function<uint32_t(IBlankingData *, bool)> Call;
    // The AFD calls answer a null record with a general failure and no text to look for; the
    // others name the pointer in their message.
    uint32_t NullRecord;
    const char *Text;
  } Cases[] = {
      {"ExtractWSS", [](IBlankingData *b, bool r) { ZEP_WSS_SLOT x{}; return ZEPI_BlankingDataExtractWSS(b, r ? &x : nullptr, PAL); }, ZEPERR_INVALIDPOINTER, "Invalid WSS slot pointer received"},
      {"EmbedWSS", [](IBlankingData *b, bool r) { ZEP_WSS_SLOT x{}; return ZEPI_BlankingDataEmbedWSS(b, r ? &x : nullptr, PAL, 0); }, ZEPERR_INVALIDPOINTER, "Invalid WSS slot pointer received"},
      {"ExtractCC", [](IBlankingData *b, bool r) { ZEP_CC_SLOT x{}; x.Type_UL = 1; return ZEPI_BlankingDataExtractClosedCaptions(b, r ? &x : nullptr, PAL); }, ZEPERR_INVALIDPOINTER, "Invalid CC slot pointer received"},
      {"EmbedCC", [](IBlankingData *b, bool r) { ZEP_CC_SLOT x{}; x.Type_UL = 1; x.DataSize_i = 3; return ZEPI_BlankingDataEmbedClosedCaptions(b, r ? &x : nullptr, PAL, 0, 0); }, ZEPERR_INVALIDPOINTER, "Invalid CC slot pointer received\n\n"},
      {"ExtractTeletext", [](IBlankingData *b, bool r) { ZEP_TELETEXT_SLOT x{}; return ZEPI_BlankingDataExtractTeletext(b, r ? &x : nullptr, PAL); }, ZEPERR_INVALIDPOINTER, "Invalid teletext slot pointer received"},
      {"EmbedTeletext", [](IBlankingData *b, bool r) { ZEP_TELETEXT_SLOT x{}; return ZEPI_BlankingDataEmbedTeletext(b, r ? &x : nullptr, PAL, 0); }, ZEPERR_INVALIDPOINTER, "Invalid teletext slot pointer received\n\n"},
      {"ExtractOP42", [](IBlankingData *b, bool r) { ZEP_OP42_SLOT x{}; return ZEPI_BlankingDataExtractOP42Subtitles(b, r ? &x : nullptr, PAL); }, ZEPERR_INVALIDPOINTER, "Invalid OP42 slot pointer received"},
      {"EmbedOP42", [](IBlankingData *b, bool r) { ZEP_OP42_SLOT x{}; return ZEPI_BlankingDataEmbedOP42Subtitles(b, r ? &x : nullptr, PAL, 0); }, ZEPERR_INVALIDPOINTER, "Invalid OP42 slot pointer received\n\n"},
      {"ExtractAFD", [](IBlankingData *b, bool r) { ZEP_AFD_SLOT x{}; return ZEPI_BlankingDataExtractAFD(b, r ? &x : nullptr, PAL, 0); }, ZEPERR_OPERATIONFAILED, nullptr},
      {"EmbedAFD", [](IBlankingData *b, bool r) { ZEP_AFD_SLOT x{}; return ZEPI_BlankingDataEmbedAFD(b, r ? &x : nullptr, PAL, 0); }, ZEPERR_OPERATIONFAILED, nullptr},
      {"ExtractOP47", [](IBlankingData *b, bool r) { ZEP_OP47_SLOT x{}; return ZEPI_BlankingDataExtractOP47(b, r ? &x : nullptr, I50); }, ZEPERR_INVALIDPOINTER, "Invalid OP47 slot pointer received\n\n"},
      {"EmbedOP47", [](IBlankingData *b, bool r) { ZEP_OP47_SLOT x{}; x.NbEntries_UL = 1; return ZEPI_BlankingDataEmbedOP47(b, r ? &x : nullptr, I50); }, ZEPERR_INVALIDPOINTER, "Invalid OP47 slot pointer received\n\n"},
  };
  for (const CASE &C : Cases) {
    SCOPED_TRACE(C.What);
    // Cleared for each case, so a text left by the previous call cannot satisfy the search.
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(C.NullRecord, C.Call(B, false));
    if (C.Text) {
      EXPECT_NE(std::string::npos, ErrorText().find(C.Text)) << ErrorText();
    }
    // A real record with no blanking data. Two codes are accepted, because the AFD calls answer
    // with the general failure here as well.
    const uint32_t NullStore = C.Call(nullptr, true);
    EXPECT_TRUE(NullStore == ZEPERR_INVALIDPOINTER || NullStore == ZEPERR_OPERATIONFAILED) << NullStore;
  }
}

} // namespace
