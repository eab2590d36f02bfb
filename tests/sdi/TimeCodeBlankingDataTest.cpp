// Timecode and HDR metadata in a blanking data, through the internal calls
// the slot calls and the extension libraries use: RP 188 ancillary timecode
// and D-VITC round trips at 24, 25, 29.97 drop frame, 50 and 59.94 frames,
// the ancillary word layout against libltc, and HDR packets.

#include "core/Api/ZephrinHD_Internal.h"
#include "core/QuietTest.h"
#include "core/Sdi/TimeCodeHelper.h"

#include <ltc.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Pairs ZEPI_CreateBlankingData with ZEPI_DestroyBlankingData through the unique_ptr, so the
// blanking data is also released when a failed ASSERT leaves a test early.
struct BLANKING_DELETER {
  void operator()(IBlankingData *p) const { ZEPI_DestroyBlankingData(p); }
};
using BLANKING = std::unique_ptr<IBlankingData, BLANKING_DELETER>;

// Hands the caller a blanking data cleared for one standard and one sample depth, with the 48
// sample types 0 to 47. The standard and depth must match those of the later embed and extract
// calls: DvitcRefusals shows a 10-bit request refused on a store cleared for 8 bits.
BLANKING NewBlanking(ZEP_VIDEOSTANDARD Standard, int TenBits = 0) {
  BLANKING p(ZEPI_CreateBlankingData());
  std::vector<ZEP_SAMPLETYPE> Types;
  for (int t = 0; t < 48; t++)
    Types.push_back(static_cast<ZEP_SAMPLETYPE>(t));
  // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning void.
  EXPECT_EQ(ZEPERR_NOERROR, p->Clear(Standard, TenBits, Types, 1));
  return p;
}

// Leaves the stream to the called function: an embed writes its choice back into the slot, an
// extraction tries luma before chroma.
const ZEP_SAMPLETYPE ANY_STREAM = static_cast<ZEP_SAMPLETYPE>(-1);
const ZEP_SDI_STREAMPROCMODE JOINED = ZEP_SDI_STPROC_JOINED;

// Builds a slot whose unnamed fields are zero. A line number of 0 therefore asks for the default
// line on an embed and for a search on an extraction, until a test sets LineNumber_i itself.
ZEP_TIMECODESLOT Record(ZEP_TIMECODETYPE Type, int h, int m, int s, int f, uint32_t UserBits = 0, uint8_t Flags = 0) {
  ZEP_TIMECODESLOT Tc{};
  Tc.Type_E = Type;
  Tc.AncStream_E = ANY_STREAM;
  Tc.Hours_UB = static_cast<uint8_t>(h);
  Tc.Minutes_UB = static_cast<uint8_t>(m);
  Tc.Seconds_UB = static_cast<uint8_t>(s);
  Tc.Frames_UB = static_cast<uint8_t>(f);
  Tc.UserBits_UL = UserBits;
  Tc.Flags_UB = Flags;
  // An ancillary timecode carries its type number in the first distributed byte, which the round
  // trip compares after extraction. D-VITC gets 0.
  Tc.Dbb1_UB = static_cast<uint8_t>(Type == ZEP_TIMECODE_S266M_DVITC ? 0 : Type);
  return Tc;
}

// The slot is passed by pointer because the call fills in the line and stream it used. Tests that
// loop over constant cases must therefore work on a copy.
uint32_t Embed(IBlankingData *p, ZEP_TIMECODESLOT *Tc, ZEP_VIDEOSTANDARD Std, int TenBits = 0,
               ZEP_SDI_STREAMPROCMODE Mode = JOINED) {
  return ZEPI_BlankingDataEmbedTimeCode(p, Tc, Std, 0, ZEP_ST_TX0, TenBits, Mode, 0, 0);
}
// The slot is both request and answer: its type, lines and stream say what to look for, and the
// time found overwrites the rest.
uint32_t Extract(IBlankingData *p, ZEP_TIMECODESLOT *Tc, ZEP_VIDEOSTANDARD Std, int TenBits = 0) {
  return ZEPI_BlankingDataExtractTimeCode(p, Tc, Std, 0, ZEP_ST_RX0, TenBits, JOINED, 0, 0);
}

// Leaves out the line, the stream and the distributed bytes, since these depend on the kind of
// timecode and are checked by the tests that care.
void ExpectSameTime(const ZEP_TIMECODESLOT &A, const ZEP_TIMECODESLOT &B) {
  EXPECT_EQ(A.Hours_UB, B.Hours_UB);
  EXPECT_EQ(A.Minutes_UB, B.Minutes_UB);
  EXPECT_EQ(A.Seconds_UB, B.Seconds_UB);
  EXPECT_EQ(A.Frames_UB, B.Frames_UB);
  EXPECT_EQ(A.UserBits_UL, B.UserBits_UL);
  EXPECT_EQ(A.Flags_UB, B.Flags_UB);
}

} // namespace

class TimeCodeBlankingTest : public QuietTest {};

// Each ancillary word holds the LTC word's nibble in bits 4-7, as libltc lays
// the word out, a distributed bit in bit 3 and its parity bits.
TEST_F(TimeCodeBlankingTest, AncillaryWordsCarryTheLtcWordAsLibltcBuildsIt) {
  // The last case has a zero time and zero user bits, so only the six flag bits can set anything
  // in its words.
  const TC_FIELDS CASES[] = {{10, 20, 30, 12, 0x12345678, 0}, {23, 59, 59, 29, 0xFEDCBA98, 0x01}, {0, 0, 0, 0, 0, 0x3F}};
  for (const TC_FIELDS &F : CASES) {
    LTCFrame Frame_X;
    ltc_frame_reset(&Frame_X);
    SMPTETimecode Time_X{};
    Time_X.hours = F.Hours_UB;
    Time_X.mins = F.Minutes_UB;
    Time_X.secs = F.Seconds_UB;
    Time_X.frame = F.Frames_UB;
    // Flags_UB holds, from bit 0 up, drop frame, colour frame, phase correction and the three
    // binary group flags. 0x3D, used further down, is thus everything but the colour frame bit.
    Frame_X.dfbit = F.Flags_UB & 1;
    Frame_X.col_frame = (F.Flags_UB >> 1) & 1;
    Frame_X.biphase_mark_phase_correction = (F.Flags_UB >> 2) & 1;
    Frame_X.binary_group_flag_bit0 = (F.Flags_UB >> 3) & 1;
    Frame_X.binary_group_flag_bit1 = (F.Flags_UB >> 4) & 1;
    Frame_X.binary_group_flag_bit2 = (F.Flags_UB >> 5) & 1;
    // User bits go out lowest nibble first: 0x12345678 gives user1 = 8 and user8 = 1.
    Frame_X.user1 = F.UserBits_UL & 0xF;
    Frame_X.user2 = (F.UserBits_UL >> 4) & 0xF;
    Frame_X.user3 = (F.UserBits_UL >> 8) & 0xF;
    Frame_X.user4 = (F.UserBits_UL >> 12) & 0xF;
    Frame_X.user5 = (F.UserBits_UL >> 16) & 0xF;
    Frame_X.user6 = (F.UserBits_UL >> 20) & 0xF;
    Frame_X.user7 = (F.UserBits_UL >> 24) & 0xF;
    Frame_X.user8 = (F.UserBits_UL >> 28) & 0xF;
    // LTC_NO_PARITY keeps libltc from computing the phase correction bit, which would otherwise
    // overwrite the one set from the flags above.
    ltc_time_to_frame(&Frame_X, &Time_X, LTC_TV_525_60, LTC_NO_PARITY);
    // An LTC frame is 80 bits long. Its last 16 are the sync word, which has no place in the
    // ancillary words, so only the first 8 bytes are compared.
    uint8_t pLtc_UB[10];
    std::memcpy(pLtc_UB, &Frame_X, sizeof(pLtc_UB));

    uint16_t pWords_UW[ATC_NB_WORDS];
    // Two different patterns, so that swapped distributed bytes would show.
    const uint8_t Dbb1_UB = 0xA5, Dbb2_UB = 0x3C;
    AtcBuildWords(F, Dbb1_UB, Dbb2_UB, pWords_UW);
    for (uint32_t i = 0; i < ATC_NB_WORDS; i++) {
      // Even words take the low nibble of an LTC byte, odd words the high one. At frame 12 with
      // user bits ending in 8, byte 0 is 0x82: word 0 carries 2 and word 1 carries 8.
      const uint32_t Nibble_UL = (pLtc_UB[i / 2] >> (4 * (i % 2))) & 0xF;
      // One distributed bit travels in each word, lowest first: the first byte over words 0 to 7,
      // the second over the following ones.
      const uint32_t Dbb_UL = i < 8 ? (Dbb1_UB >> i) & 1 : (Dbb2_UB >> (i - 8)) & 1;
      const uint32_t Value_UL = Nibble_UL << 4 | Dbb_UL << 3;
      // Bit 8 makes the number of ones even and bit 9 is its inverse. In the first case, word 0 is
      // 0x20 with a distributed 1, so 0x28, which has two ones and becomes 0x228. Word 1 is 0x80
      // with a distributed 0, has a single one and becomes 0x180.
      const uint32_t Parity_UL = __builtin_popcount(Value_UL) & 1;
      EXPECT_EQ(Value_UL | Parity_UL << 8 | (Parity_UL ^ 1) << 9, pWords_UW[i]) << "word " << i + 1;
    }
    // The words were compared with libltc first, so an error that building and parsing share
    // cannot cancel out here.
    TC_FIELDS Back_X{};
    uint8_t Dbb1Back_UB = 0, Dbb2Back_UB = 0;
    AtcParseWords(pWords_UW, &Back_X, &Dbb1Back_UB, &Dbb2Back_UB);
    EXPECT_EQ(F.Hours_UB, Back_X.Hours_UB);
    EXPECT_EQ(F.Minutes_UB, Back_X.Minutes_UB);
    EXPECT_EQ(F.Seconds_UB, Back_X.Seconds_UB);
    EXPECT_EQ(F.Frames_UB, Back_X.Frames_UB);
    EXPECT_EQ(F.UserBits_UL, Back_X.UserBits_UL);
    EXPECT_EQ(F.Flags_UB, Back_X.Flags_UB);
    EXPECT_EQ(Dbb1_UB, Dbb1Back_UB);
    EXPECT_EQ(Dbb2_UB, Dbb2Back_UB);
  }
}

TEST_F(TimeCodeBlankingTest, AncillaryTimecodeRoundTripsAtEveryRate) {
  // The default line and stream are what the embed must choose on its own: luma for the HD
  // standards, chroma for the SD ones. Drop-frame times must exist in that count: frames 0 and 1
  // are skipped at the start of each minute except every tenth, hence 1:01:00:02 but 0:10:00:00.
  struct {
    const char *pName_c;
    ZEP_VIDEOSTANDARD Std;
    ZEP_TIMECODETYPE Type;
    ZEP_TIMECODESLOT Tc;
    int DefaultLine_i;
    ZEP_SAMPLETYPE DefaultStream;
  } const CASES[] = {
      {"24 LTC", ZEP_VIDEOSTD_S274M_1080p_24Hz, ZEP_TIMECODE_RP188_LTC,
       Record(ZEP_TIMECODE_RP188_LTC, 23, 59, 59, 23, 0x12345678), 10, ZEP_SAMPLE_Y},
      {"25 VITC1", ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_TIMECODE_RP188_VITC1,
       Record(ZEP_TIMECODE_RP188_VITC1, 10, 20, 30, 24, 0xFEDCBA98, 0x02), 9, ZEP_SAMPLE_Y},
      {"29.97 drop frame VITC2", ZEP_VIDEOSTD_S274M_1080i_60Hz, ZEP_TIMECODE_RP188_VITC2,
       Record(ZEP_TIMECODE_RP188_VITC2, 1, 1, 0, 2, 0, 0x01), 571, ZEP_SAMPLE_Y},
      {"50 frame pairs", ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_TIMECODE_RP188_LTC,
       Record(ZEP_TIMECODE_RP188_LTC, 12, 0, 0, 24, 0, 0x04), 10, ZEP_SAMPLE_Y},
      {"59.94 drop frame", ZEP_VIDEOSTD_S274M_1080p_60Hz, ZEP_TIMECODE_RP188_LTC,
       Record(ZEP_TIMECODE_RP188_LTC, 0, 10, 0, 0, 0x0F0F0F0F, 0x3D), 10, ZEP_SAMPLE_Y},
      {"PAL VITC2", ZEP_VIDEOSTD_S259M_PAL, ZEP_TIMECODE_RP188_VITC2,
       Record(ZEP_TIMECODE_RP188_VITC2, 5, 6, 7, 8), 321, ZEP_SAMPLE_C},
      {"NTSC 29.97 drop frame", ZEP_VIDEOSTD_S259M_NTSC_487, ZEP_TIMECODE_RP188_VITC1,
       Record(ZEP_TIMECODE_RP188_VITC1, 9, 59, 59, 29, 0x1, 0x01), 12, ZEP_SAMPLE_C},
  };
  for (const auto &Case_X : CASES) {
    SCOPED_TRACE(Case_X.pName_c);
    BLANKING p = NewBlanking(Case_X.Std);
    ZEP_TIMECODESLOT Sent = Case_X.Tc;
    // The second distributed byte belongs to the caller. Record leaves it at 0, so a value other
    // than 0 is needed to see it survive.
    Sent.Dbb2_UB = 0x5A;
    ASSERT_EQ(ZEPERR_NOERROR, Embed(p.get(), &Sent, Case_X.Std));
    EXPECT_EQ(Case_X.DefaultLine_i, Sent.LineNumber_i);
    EXPECT_EQ(Case_X.DefaultStream, Sent.AncStream_E);

    ZEP_ANCPACKET *pPacket = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, p->AncGetPacket(Case_X.DefaultLine_i, Case_X.DefaultStream, 0, &pPacket));
    // DID and SDID 0x60 identify an ancillary timecode. The 64 time and user bits at four per word
    // make 64 / 4 = 16 data words.
    EXPECT_EQ(0x60, pPacket->DID_UB);
    EXPECT_EQ(0x60, pPacket->SDID_UB);
    EXPECT_EQ(16, pPacket->DataCount_UB);
    EXPECT_EQ(1u, pPacket->InHANC_B);

    // Filled with values that no case sends, so a field the extraction failed to write would not
    // pass for a match.
    ZEP_TIMECODESLOT Got = Record(Case_X.Type, 99, 99, 99, 99, 0xDEAD, 0xFF);
    ASSERT_EQ(ZEPERR_NOERROR, Extract(p.get(), &Got, Case_X.Std));
    ExpectSameTime(Sent, Got);
    EXPECT_EQ(Case_X.DefaultLine_i, Got.LineNumber_i);
    EXPECT_EQ(Case_X.DefaultStream, Got.AncStream_E);
    EXPECT_EQ(Sent.Dbb1_UB, Got.Dbb1_UB);
    EXPECT_EQ(0x5A, Got.Dbb2_UB);
  }
}

TEST_F(TimeCodeBlankingTest, AncillaryTimecodeChecksLinesFramesAndTimes) {
  const ZEP_VIDEOSTANDARD I50 = ZEP_VIDEOSTD_S274M_1080i_50Hz;
  // The limits are inclusive: at 25 frames per second, frame 25, hour 24, minute 60 and second 60
  // pass, and one more is refused.
  struct {
    const char *pName_c;
    ZEP_VIDEOSTANDARD Std;
    ZEP_TIMECODESLOT Tc;
    uint32_t Result_UL;
  } const CASES[] = {
      {"frame 25 on the default line", I50, Record(ZEP_TIMECODE_RP188_LTC, 0, 0, 0, 25), ZEPERR_NOERROR},
      {"frame 26 on the default line", I50, Record(ZEP_TIMECODE_RP188_LTC, 0, 0, 0, 26), ZEPERR_BADARG},
      {"hours 24, minutes and seconds 60", I50, Record(ZEP_TIMECODE_RP188_LTC, 24, 60, 60, 0), ZEPERR_NOERROR},
      {"hours 25", I50, Record(ZEP_TIMECODE_RP188_LTC, 25, 0, 0, 0), ZEPERR_BADARG},
      {"minutes 61", I50, Record(ZEP_TIMECODE_RP188_LTC, 0, 61, 0, 0), ZEPERR_BADARG},
      {"NTSC 480 has no default line", ZEP_VIDEOSTD_S259M_NTSC_480, Record(ZEP_TIMECODE_RP188_LTC, 0, 0, 0, 0),
       ZEPERR_INCOHERENTLIBSTATE},
      {"unknown type", I50, Record(static_cast<ZEP_TIMECODETYPE>(4), 0, 0, 0, 0), ZEPERR_BADARG},
      {"D-VITC on HD", I50, Record(ZEP_TIMECODE_S266M_DVITC, 0, 0, 0, 0), ZEPERR_INVALIDSTREAM},
  };
  for (const auto &Case_X : CASES) {
    SCOPED_TRACE(Case_X.pName_c);
    BLANKING p = NewBlanking(Case_X.Std);
    ZEP_TIMECODESLOT Tc = Case_X.Tc;
    EXPECT_EQ(Case_X.Result_UL, Embed(p.get(), &Tc, Case_X.Std));
  }

  // A line given by the caller takes any frame number: 26 goes out as 2 and 6.
  BLANKING p = NewBlanking(I50);
  ZEP_TIMECODESLOT Tc = Record(ZEP_TIMECODE_RP188_LTC, 0, 0, 0, 26);
  Tc.LineNumber_i = 20;
  ASSERT_EQ(ZEPERR_NOERROR, Embed(p.get(), &Tc, I50));
  ZEP_TIMECODESLOT Got = Record(ZEP_TIMECODE_RP188_LTC, 0, 0, 0, 0);
  Got.LineNumber_i = 20;
  ASSERT_EQ(ZEPERR_NOERROR, Extract(p.get(), &Got, I50));
  EXPECT_EQ(26, Got.Frames_UB);
  // A 1080i frame has 1125 lines, so 1126 is the first number outside it.
  Tc.LineNumber_i = 1126;
  EXPECT_EQ(ZEPERR_BADARG, Embed(p.get(), &Tc, I50));

  // A stream without ancillary data is refused before anything is read.
  Tc = Record(ZEP_TIMECODE_RP188_LTC, 1, 2, 3, 4);
  EXPECT_EQ(ZEPERR_INVALIDSTREAM, Embed(p.get(), &Tc, I50, 0, ZEP_SDI_STPROC_DISJOINED_VIDEO));
  // The text is checked too, because D-VITC on an HD standard is refused with the same error code.
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("This is not a ANC/VBI stream"));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Embed(p.get(), nullptr, I50));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Embed(nullptr, &Tc, I50));
}

TEST_F(TimeCodeBlankingTest, AncillaryExtractionSearchesLumaFirstAndTakesTheLastMatchOfALine) {
  const ZEP_VIDEOSTANDARD I50 = ZEP_VIDEOSTD_S274M_1080i_50Hz;
  BLANKING p = NewBlanking(I50);
  ZEP_TIMECODESLOT OnC = Record(ZEP_TIMECODE_RP188_VITC1, 1, 1, 1, 1);
  OnC.LineNumber_i = 9;
  OnC.AncStream_E = ZEP_SAMPLE_C;
  ASSERT_EQ(ZEPERR_NOERROR, Embed(p.get(), &OnC, I50));
  ZEP_TIMECODESLOT First = Record(ZEP_TIMECODE_RP188_VITC1, 2, 2, 2, 2);
  First.LineNumber_i = 40;
  First.AncStream_E = ZEP_SAMPLE_Y;
  ASSERT_EQ(ZEPERR_NOERROR, Embed(p.get(), &First, I50));
  // Copied after the first embed, so line and stream are the same and only the hour and the place
  // on the line tell the two packets apart.
  ZEP_TIMECODESLOT Second = First;
  Second.Hours_UB = 3;
  ASSERT_EQ(ZEPERR_NOERROR, Embed(p.get(), &Second, I50));

  ZEP_TIMECODESLOT Got = Record(ZEP_TIMECODE_RP188_VITC1, 0, 0, 0, 0);
  ASSERT_EQ(ZEPERR_NOERROR, Extract(p.get(), &Got, I50));
  EXPECT_EQ(3, Got.Hours_UB);
  EXPECT_EQ(40, Got.LineNumber_i);
  EXPECT_EQ(ZEP_SAMPLE_Y, Got.AncStream_E);

  Got = Record(ZEP_TIMECODE_RP188_VITC1, 0, 0, 0, 0);
  Got.AncStream_E = ZEP_SAMPLE_C;
  ASSERT_EQ(ZEPERR_NOERROR, Extract(p.get(), &Got, I50));
  EXPECT_EQ(1, Got.Hours_UB);
  EXPECT_EQ(9, Got.LineNumber_i);

  // Not the payload type asked for: nothing found, and the time reads 0.
  Got = Record(ZEP_TIMECODE_RP188_LTC, 7, 7, 7, 7);
  EXPECT_EQ(ZEPERR_NOTFOUND, Extract(p.get(), &Got, I50));
  EXPECT_EQ(0, Got.Hours_UB);
  // A second line alone starts the search on line 0.
  Got = Record(ZEP_TIMECODE_RP188_VITC1, 0, 0, 0, 0);
  Got.SecondLineNumber_i = 40;
  EXPECT_EQ(ZEPERR_BADARG, Extract(p.get(), &Got, I50));
  // The second link of a coupled stream has no timecode of its own.
  Got = Record(ZEP_TIMECODE_RP188_VITC1, 0, 0, 0, 0);
  Got.AncStream_E = ZEP_SAMPLE_C_2;
  EXPECT_EQ(ZEPERR_BADARG, Extract(p.get(), &Got, I50));
}

// The word is built from groups of ten bits, each opened by the sync pair 1, 0. The time digits
// start right after the pair.
TEST_F(TimeCodeBlankingTest, DvitcWordHasSyncPairsDigitsAndACrcThatChecksToZero) {
  uint8_t pBits_UB[DVITC_NB_BITS];
  DvitcBuildWord(TC_FIELDS{10, 20, 30, 12, 0, 0}, pBits_UB);
  for (uint32_t Group_UL = 0; Group_UL < 9; Group_UL++) {
    EXPECT_EQ(1, pBits_UB[10 * Group_UL]);
    EXPECT_EQ(0, pBits_UB[10 * Group_UL + 1]);
  }
  // Reads a field with its lowest bit first, the order in which the word stores digits.
  auto Number = [&](uint32_t First_UL, uint32_t Count_UL) {
    uint32_t Value_UL = 0;
    for (uint32_t i = 0; i < Count_UL; i++)
      Value_UL |= static_cast<uint32_t>(pBits_UB[First_UL + i]) << i;
    return Value_UL;
  };
  // Digits lie ten bits apart, units before tens. For 10:20:30:12 the frames give 2 at bit 2 and 1
  // at bit 12, the seconds 0 and 3, the minutes 0 and 2, the hours 0 and 1 at bit 72.
  EXPECT_EQ(2u, Number(2, 4));  // units of frames
  EXPECT_EQ(1u, Number(12, 2)); // tens of frames
  EXPECT_EQ(0u, Number(22, 4));
  EXPECT_EQ(3u, Number(32, 3));
  EXPECT_EQ(0u, Number(42, 4));
  EXPECT_EQ(2u, Number(52, 3));
  EXPECT_EQ(0u, Number(62, 4));
  EXPECT_EQ(1u, Number(72, 2));
  // Run over the whole word with its own check bits included, the CRC comes to 0 when nothing has
  // changed.
  EXPECT_EQ(0, DvitcCrc(pBits_UB, DVITC_NB_BITS));
  // Bit 33 is the middle bit of the tens of seconds, so the 3 becomes a 1.
  pBits_UB[33] ^= 1;
  EXPECT_NE(0, DvitcCrc(pBits_UB, DVITC_NB_BITS));
}

TEST_F(TimeCodeBlankingTest, DvitcRoundTripsOnPalAndNtscIn8And10Bits) {
  // Lines lists every line that must be written, one per field and then the redundant pair two
  // lines further on. The first entry is also the one an extraction must report.
  struct {
    const char *pName_c;
    ZEP_VIDEOSTANDARD Std;
    int TenBits;
    ZEP_TIMECODESLOT Tc;
    std::vector<int> Lines;
  } const CASES[] = {
      {"PAL 8-bit", ZEP_VIDEOSTD_S259M_PAL, 0, Record(ZEP_TIMECODE_S266M_DVITC, 10, 20, 30, 12, 0x89ABCDEF, 0x02),
       {19, 332}},
      {"PAL 10-bit, redundant", ZEP_VIDEOSTD_S259M_PAL, 1, Record(ZEP_TIMECODE_S266M_DVITC, 23, 59, 59, 24),
       {19, 332, 21, 334}},
      {"NTSC 29.97 drop frame 8-bit", ZEP_VIDEOSTD_S259M_NTSC_487, 0,
       Record(ZEP_TIMECODE_S266M_DVITC, 0, 1, 0, 2, 0x10203040, 0x3D), {14, 277}},
      {"NTSC 10-bit, redundant", ZEP_VIDEOSTD_S259M_NTSC_487, 1,
       Record(ZEP_TIMECODE_S266M_DVITC, 1, 10, 0, 0, 0xFFFFFFFF, 0x01), {14, 277, 16, 279}},
  };
  for (const auto &Case_X : CASES) {
    SCOPED_TRACE(Case_X.pName_c);
    BLANKING p = NewBlanking(Case_X.Std, Case_X.TenBits);
    ZEP_TIMECODESLOT Sent = Case_X.Tc;
    // Four expected lines mean that the case asks for redundancy.
    Sent.RedundantLines_B = Case_X.Lines.size() == 4;
    ASSERT_EQ(ZEPERR_NOERROR, Embed(p.get(), &Sent, Case_X.Std, Case_X.TenBits));
    EXPECT_EQ(ZEP_SAMPLE_C, Sent.AncStream_E);
    // Walks the entire frame, not just the expected lines, so a word drawn on a wrong line is
    // noticed as well.
    for (int Line_i = 1; Line_i <= p->GetTotalNumberOfLines(); Line_i++) {
      unsigned char *pData = nullptr;
      unsigned Size = 0;
      const bool Expected_B =
          std::find(Case_X.Lines.begin(), Case_X.Lines.end(), Line_i) != Case_X.Lines.end();
      EXPECT_EQ(Expected_B ? ZEPERR_NOERROR : ZEPERR_NOTFOUND, p->VbiGetLine(Line_i, ZEP_SAMPLE_C, &pData, &Size))
          << "line " << Line_i;
      if (Line_i == Case_X.Lines[0]) {
        // Bit for bit: the drawn line reads back as the word drawn.
        uint8_t pSent_UB[DVITC_NB_BITS], pRead_UB[DVITC_NB_BITS];
        DvitcBuildWord(TC_FIELDS{Sent.Hours_UB, Sent.Minutes_UB, Sent.Seconds_UB, Sent.Frames_UB, Sent.UserBits_UL,
                                 Sent.Flags_UB},
                       pSent_UB);
        ASSERT_EQ(DVITC_READ::FOUND, DvitcReadLine(pData, Size, Case_X.TenBits != 0, pRead_UB));
        EXPECT_EQ(0, std::memcmp(pSent_UB, pRead_UB, DVITC_NB_BITS));
        // Chroma at 128, black before the first bit and after the last.
        const uint32_t Step_UL = Case_X.TenBits ? 4 : 2;
        // Returns a sample on the 8-bit scale for both depths. A 10-bit sample is two bytes, low
        // byte first, and is divided by 4: black 64 reads as 16 and neutral chroma 512 as 128.
        auto Sample = [&](uint32_t Index_UL) {
          uint32_t Value_UL = pData[Index_UL * Step_UL / 2];
          if (Case_X.TenBits)
            Value_UL = (pData[Index_UL * 2] | pData[Index_UL * 2 + 1] << 8) / 4;
          return Value_UL;
        };
        // Even samples are chroma and odd ones luma. Index 2 * 24 + 1 is the luma of pixel 24,
        // still ahead of the first bit, and 2 * 719 + 1 that of the last of 720 pixels.
        EXPECT_EQ(128u, Sample(0));
        EXPECT_EQ(16u, Sample(1));
        EXPECT_EQ(16u, Sample(2 * 24 + 1));
        EXPECT_EQ(16u, Sample(2 * 719 + 1));
      }
    }
    ZEP_TIMECODESLOT Got = Record(ZEP_TIMECODE_S266M_DVITC, 99, 99, 99, 99, 0xDEAD, 0xFF);
    ASSERT_EQ(ZEPERR_NOERROR, Extract(p.get(), &Got, Case_X.Std, Case_X.TenBits));
    ExpectSameTime(Sent, Got);
    EXPECT_EQ(Case_X.Lines[0], Got.LineNumber_i);
  }
}

TEST_F(TimeCodeBlankingTest, DvitcRefusals) {
  BLANKING p = NewBlanking(ZEP_VIDEOSTD_S259M_PAL);
  ZEP_TIMECODESLOT Tc = Record(ZEP_TIMECODE_S266M_DVITC, 1, 2, 3, 4);
  Tc.LineNumber_i = 19;
  EXPECT_EQ(ZEPERR_BADARG, Embed(p.get(), &Tc, ZEP_VIDEOSTD_S259M_PAL));
  unsigned char *pData = nullptr;
  unsigned Size = 0;
  EXPECT_EQ(ZEPERR_NOTFOUND, p->VbiGetLine(19, ZEP_SAMPLE_C, &pData, &Size));
  // Nothing on the given line: not found; a line without a word: not found.
  Tc = Record(ZEP_TIMECODE_S266M_DVITC, 0, 0, 0, 0);
  Tc.LineNumber_i = 19;
  EXPECT_EQ(ZEPERR_NOTFOUND, Extract(p.get(), &Tc, ZEP_VIDEOSTD_S259M_PAL));
  unsigned char *pLine = p->VbiAllocateLine(0);
  ASSERT_NE(nullptr, pLine);
  // 720 pixels of two 8-bit samples make 1440 bytes. All at 16, the line exists but holds no bit
  // to lock on to.
  std::memset(pLine, 16, 1440);
  ASSERT_EQ(ZEPERR_NOERROR, p->VbiInsertLine(19, ZEP_SAMPLE_C, pLine));
  EXPECT_EQ(ZEPERR_NOTFOUND, Extract(p.get(), &Tc, ZEP_VIDEOSTD_S259M_PAL));
  // A 10-bit line asked for of a store that holds 8-bit lines.
  Tc = Record(ZEP_TIMECODE_S266M_DVITC, 1, 2, 3, 4);
  EXPECT_EQ(ZEPERR_BUFFERTOOSMALL, Embed(p.get(), &Tc, ZEP_VIDEOSTD_S259M_PAL, 1));
}

namespace {

// Fills every packet of the slot whatever the count, so that counts such as -1 or 46 can be tried
// with otherwise good packets.
ZEP_HDRMETADATA_SLOT HdrSlot(int Count, uint32_t Length) {
  ZEP_HDRMETADATA_SLOT Slot{};
  Slot.NbPackets_i = Count;
  for (int i = 0; i < ZEP_HDRMETADATA_MAX_PACKETS; i++) {
    ZEP_HDRMETADATA_PACKET &P = Slot.pPackets_X[i];
    P.AncLineNumber_i = -1;
    P.SampleType_E = ZEP_SAMPLE_C;
    P.MetadataType_E = ZEP_HDRMETADATA_ST2108;
    P.Data_X.DataLength_UL = Length;
    // The payload is shifted by the packet number, so packets can be told apart: packet 0 starts
    // with 0x00 and packet 1 with 0x01. All 256 bytes are written even if the length is shorter.
    for (uint32_t b = 0; b < 256; b++)
      P.Data_X.pData_UB[b] = static_cast<uint8_t>(b + i);
  }
  return Slot;
}

} // namespace

TEST_F(TimeCodeBlankingTest, HdrMetadataIsWrittenAndReadBack) {
  const ZEP_VIDEOSTANDARD I50 = ZEP_VIDEOSTD_S274M_1080i_50Hz;
  BLANKING p = NewBlanking(I50);
  ZEP_HDRMETADATA_SLOT Sent = HdrSlot(2, 30);
  Sent.pPackets_X[1].AncLineNumber_i = 12;
  Sent.pPackets_X[1].SampleType_E = ZEP_SAMPLE_C;
  // The data count of an ancillary packet is one byte, which makes 255 the longest payload.
  // MalformedHdrMetadataIsRefused tries 256.
  Sent.pPackets_X[1].Data_X.DataLength_UL = 255;
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedHdrMetadata(p.get(), I50, 0, 0, 0, Sent));

  ZEP_ANCPACKET *pPacket = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, p->AncGetPacket(5, ZEP_SAMPLE_Y, 0, &pPacket));
  EXPECT_EQ(0x41, pPacket->DID_UB);
  EXPECT_EQ(0x0C, pPacket->SDID_UB);
  EXPECT_EQ(30, pPacket->DataCount_UB);
  EXPECT_EQ(0u, pPacket->InHANC_B);
  // Payload bytes get the parity bits of any ancillary word: 0x00 and 0x03 have an even number of
  // ones and set bit 9, while 0x01 has an odd number and sets bit 8.
  EXPECT_EQ(0x200, pPacket->pUserData_UW[0]); // byte 0x00
  EXPECT_EQ(0x101, pPacket->pUserData_UW[1]); // byte 0x01
  EXPECT_EQ(0x203, pPacket->pUserData_UW[3]); // byte 0x03

  // The count is read on the way in as well, and 46 is refused further down, so the slot must
  // start zeroed.
  ZEP_HDRMETADATA_SLOT Got{};
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataExtractHdrMetadata(p.get(), &Got, I50, 0));
  ASSERT_EQ(2, Got.NbPackets_i);
  // In sample-type order: Y line 5 first, then C line 12.
  EXPECT_EQ(5, Got.pPackets_X[0].AncLineNumber_i);
  EXPECT_EQ(ZEP_SAMPLE_Y, Got.pPackets_X[0].SampleType_E);
  EXPECT_EQ(12, Got.pPackets_X[1].AncLineNumber_i);
  EXPECT_EQ(ZEP_SAMPLE_C, Got.pPackets_X[1].SampleType_E);
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(ZEP_HDRMETADATA_ST2108, Got.pPackets_X[i].MetadataType_E);
    ASSERT_EQ(Sent.pPackets_X[i].Data_X.DataLength_UL, Got.pPackets_X[i].Data_X.DataLength_UL);
    EXPECT_EQ(0, std::memcmp(Sent.pPackets_X[i].Data_X.pData_UB, Got.pPackets_X[i].Data_X.pData_UB,
                             Got.pPackets_X[i].Data_X.DataLength_UL));
  }

  // The second field's default line: 563 + 5.
  BLANKING q = NewBlanking(I50);
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedHdrMetadata(q.get(), I50, 1, 1, 0, HdrSlot(1, 4)));
  int Count = 0;
  ASSERT_EQ(ZEPERR_NOERROR, q->AncGetNbPackets(568, ZEP_SAMPLE_Y, &Count));
  EXPECT_EQ(1, Count);
}

TEST_F(TimeCodeBlankingTest, MalformedHdrMetadataIsRefused) {
  const ZEP_VIDEOSTANDARD I50 = ZEP_VIDEOSTD_S274M_1080i_50Hz;
  struct {
    const char *pName_c;
    ZEP_VIDEOSTANDARD Std;
    ZEP_HDRMETADATA_SLOT Slot;
    uint32_t Result_UL;
    // Packets left in the store after the call. An embed that fails midway does not take back the
    // earlier ones: the good packet before the unknown type remains.
    int Inserted_i;
  } CASES[] = {
      {"count 46", I50, HdrSlot(46, 4), ZEPERR_BADARG, 0},
      {"count 0", I50, HdrSlot(0, 4), ZEPERR_BADARG, 0},
      {"negative count", I50, HdrSlot(-1, 4), ZEPERR_NOERROR, 0},
      {"256 data bytes", I50, HdrSlot(1, 256), ZEPERR_BADSIZE, 0},
      {"luma on PAL", ZEP_VIDEOSTD_S259M_PAL, HdrSlot(1, 4), ZEPERR_BADARG, 0},
      {"unknown type after a good one", I50, HdrSlot(2, 4), ZEPERR_BADARG, 1},
      {"line outside the frame", I50, HdrSlot(1, 4), ZEPERR_BADARG, 0},
  };
  // These two changes address cases by position, so the indexes must follow if a case is added or
  // moved above them.
  CASES[5].Slot.pPackets_X[1].MetadataType_E = static_cast<ZEP_HDRMETADATA_TYPE>(1);
  CASES[6].Slot.pPackets_X[0].AncLineNumber_i = 1126;
  for (auto &Case_X : CASES) {
    SCOPED_TRACE(Case_X.pName_c);
    BLANKING p = NewBlanking(Case_X.Std);
    EXPECT_EQ(Case_X.Result_UL, ZEPI_BlankingDataEmbedHdrMetadata(p.get(), Case_X.Std, 0, 0, 0, Case_X.Slot));
    ZEP_HDRMETADATA_SLOT Got{};
    const uint32_t Found_UL = ZEPI_BlankingDataExtractHdrMetadata(p.get(), &Got, Case_X.Std, 0);
    EXPECT_EQ(Case_X.Inserted_i ? ZEPERR_NOERROR : ZEPERR_NOTFOUND, Found_UL);
    EXPECT_EQ(Case_X.Inserted_i, Got.NbPackets_i);
  }
  BLANKING p = NewBlanking(I50);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEPI_BlankingDataExtractHdrMetadata(p.get(), nullptr, I50, 0));
  ZEP_HDRMETADATA_SLOT TooMany{};
  TooMany.NbPackets_i = 46;
  EXPECT_EQ(ZEPERR_BADARG, ZEPI_BlankingDataExtractHdrMetadata(p.get(), &TooMany, I50, 0));
  // Other packets are no HDR metadata.
  ZEP_ANCPACKET *pOther = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, p->AncAllocatePacketFromPool(4, &pOther, 0));
  pOther->DID_UB = 0x41;
  // Only the SDID differs from that of an HDR packet, 0x0D against 0x0C, which shows that a
  // matching DID is not enough.
  pOther->SDID_UB = 0x0D;
  pOther->DataCount_UB = 4;
  ASSERT_EQ(ZEPERR_NOERROR, p->AncInsertPacket(5, ZEP_SAMPLE_Y, -1, pOther));
  ZEP_HDRMETADATA_SLOT Got{};
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEPI_BlankingDataExtractHdrMetadata(p.get(), &Got, I50, 0));
}

TEST_F(TimeCodeBlankingTest, HdrExtractionStopsAtFortyFivePackets) {
  const ZEP_VIDEOSTANDARD I50 = ZEP_VIDEOSTD_S274M_1080i_50Hz;
  BLANKING p = NewBlanking(I50);
  // One slot cannot hold enough packets to pass the limit, so the same 25 are embedded twice. Of
  // the 50 stored, extraction returns 45 and still reports success.
  ZEP_HDRMETADATA_SLOT Sent = HdrSlot(25, 8);
  for (int i = 0; i < 25; i++)
    Sent.pPackets_X[i].AncLineNumber_i = 10 + i % 5;
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedHdrMetadata(p.get(), I50, 0, 0, 0, Sent));
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataEmbedHdrMetadata(p.get(), I50, 0, 0, 0, Sent));
  ZEP_HDRMETADATA_SLOT Got{};
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_BlankingDataExtractHdrMetadata(p.get(), &Got, I50, 0));
  EXPECT_EQ(45, Got.NbPackets_i);
}

// A word whose CRC does not check is still read: the time is kept, the
// mismatch only traced.
TEST_F(TimeCodeBlankingTest, DvitcWordWithABadCrcIsStillRead) {
  BLANKING p = NewBlanking(ZEP_VIDEOSTD_S259M_PAL);
  uint8_t pBits_UB[DVITC_NB_BITS];
  DvitcBuildWord(TC_FIELDS{1, 2, 3, 4, 0x55, 0}, pBits_UB);
  // Changed after the word is built, since building computes the CRC, and before it is drawn. The
  // flipped bit is none of the time or user bits, so these can still be compared.
  pBits_UB[DVITC_NB_CRC_BITS] ^= 1;
  unsigned char *pLine = p->VbiAllocateLine(0);
  ASSERT_NE(nullptr, pLine);
  DvitcDrawLine(pBits_UB, pLine, false);
  ASSERT_EQ(ZEPERR_NOERROR, p->VbiInsertLine(20, ZEP_SAMPLE_C, pLine));
  ZEP_TIMECODESLOT Got = Record(ZEP_TIMECODE_S266M_DVITC, 0, 0, 0, 0);
  ASSERT_EQ(ZEPERR_NOERROR, Extract(p.get(), &Got, ZEP_VIDEOSTD_S259M_PAL));
  EXPECT_EQ(20, Got.LineNumber_i);
  EXPECT_EQ(1, Got.Hours_UB);
  EXPECT_EQ(4, Got.Frames_UB);
  EXPECT_EQ(0x55u, Got.UserBits_UL);
}
