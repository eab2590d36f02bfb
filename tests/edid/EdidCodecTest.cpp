// The EDID parser region by region: the byte-level examples as tables, the
// frame's length rules, the warnings and their texts, and the guards on
// blocks whose counts and offsets point outside the block.

#include "edid/EdidTestSupport.h"

#include "core/Dv/DvEdidPresets.h"
#include "core/Edid/EdidBlockParsers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

using namespace EdidParser_NS;
using EdidTest::Bytes;
using EdidTest::FixChecksums;
using EdidTest::NewRecord;

namespace {

// A base block with the header pattern and nothing else, checksum fixed.
Bytes BaseBlock() {
  // The zero pairs at bytes 38 to 53 are not the unused mark 01 01, so they decode as standard
  // timings and are written back as zeros. Round trips that start from this block rely on that.
  Bytes B(128, 0);
  const uint8_t Pattern[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  std::memcpy(B.data(), Pattern, 8);
  // Four dummy descriptors, as an encoder writes them.
  for (uint32_t i = 0; i < 4; ++i)
    B[54 + 18 * i + 3] = 0x10;
  // The sum has to be fixed last, after every other byte is set. A test that edits the block must
  // call FixChecksums again, or the parser adds a checksum warning to the ones it expects.
  FixChecksums(B);
  return B;
}

// The bytes are copied out of the preset table, so a test may change its copy freely. GetEdid sets
// the size, which is 128 or more depending on whether the preset has extensions.
Bytes Preset(uint32_t Preset_UL) {
  uint32_t Size_UL = 0;
  const uint8_t *pBytes_UB = DvConversions_NS::GetEdid(Preset_UL, &Size_UL);
  return Bytes(pBytes_UB, pBytes_UB + Size_UL);
}

// The warnings' texts, but for those of the dummy descriptors an encoder
// always adds.
std::vector<std::string> Texts(const EDID_REPORT &Report_X) {
  // Only the text for type 10 is filtered, by exact match. A record decoded from BaseBlock has
  // such descriptors, and their warnings would otherwise show up in each comparison after an
  // encoding.
  std::vector<std::string> Out;
  for (const WARNING_DESC &W : Report_X.Warnings)
    if (W.Text != "Encode: Unsupported descriptor type (value=10).")
      Out.push_back(W.Text);
  return Out;
}

// Without a size the buffer is exactly the base block plus one block per extension. The result is
// cut to the length GetBuffer reports. A non-zero status fails the test here, so cases that expect
// a refusal call GetBuffer themselves.
Bytes Encode(const ZEP_EDID_DATA &Record_X, EDID_REPORT *pReport_X = nullptr, uint32_t Size_UL = 0) {
  Bytes Out(Size_UL ? Size_UL : (Record_X.NbExtensions_UL + 1) * 128, 0xEE);
  uint32_t Length_UL = static_cast<uint32_t>(Out.size());
  EDID_REPORT Report_X = GetBuffer(Record_X, Out.data(), &Length_UL);
  EXPECT_EQ(0u, Report_X.Status_UL);
  Out.resize(Length_UL);
  if (pReport_X)
    *pReport_X = Report_X;
  return Out;
}

// A CEA-861 extension after a plain base block: header bytes 1 to 3 and the
// bytes from offset 4 on.
Bytes CeaEdid(uint8_t Offset_UB, const Bytes &Body, uint8_t Flags_UB = 0x00) {
  // Offset_UB goes into the block as given, even when it does not match the length of Body;
  // several tests depend on such mismatches. Body starts at byte 4 whatever the offset says.
  Bytes E = BaseBlock();
  E[126] = 1;
  Bytes Ext(128, 0);
  Ext[0] = 0x02;
  Ext[1] = 0x03;
  Ext[2] = Offset_UB;
  Ext[3] = Flags_UB;
  // Body may hold at most 123 bytes of content, for bytes 4 to 126. Byte 127 belongs to the
  // checksum that FixChecksums writes afterwards, and a longer Body would run past Ext.
  std::copy(Body.begin(), Body.end(), Ext.begin() + 4);
  E.insert(E.end(), Ext.begin(), Ext.end());
  FixChecksums(E);
  return E;
}

// The reference points into the record, so the next Parse into the same record changes what it
// shows. It is meaningful only when the first extension decoded as CEA-861.
const ZEP_EDID_EXTENSION_CEA_861 &Cea(const ZEP_EDID_DATA &R) { return R.Extensions_X[0].Cea861_X; }

} // namespace

// ---- frame ---------------------------------------------------------------------

TEST(EdidFrame, BadLengthsLeaveTheRecordUntouched) {
  const Bytes E = Preset(ZEP_DV_EEDID_HDMI);
  auto R = NewRecord();
  // 127, 129 and 200 are not whole blocks. 0 is a multiple of 128 but holds no base block, so it
  // is refused as well.
  for (uint32_t Length_UL : {0u, 127u, 129u, 200u}) {
    std::memset(R.get(), 0xA5, sizeof(*R));
    const EDID_REPORT Report_X = Parse(E.data(), Length_UL, R.get());
    EXPECT_EQ(3u, Report_X.Status_UL) << Length_UL;
    EXPECT_TRUE(Report_X.Warnings.empty());
    // The comparison runs over the raw bytes of the record, so it also notices a record that was
    // cleared before the length was checked.
    const uint8_t *p = reinterpret_cast<const uint8_t *>(R.get());
    EXPECT_TRUE(std::all_of(p, p + sizeof(*R), [](uint8_t b) { return b == 0xA5; })) << Length_UL;
  }
}

TEST(EdidFrame, BufferSizeAloneDecidesTheExtensions) {
  const Bytes E = Preset(ZEP_DV_EEDID_HDMI);
  // The count byte says 1 in both calls below, yet the 128-byte call gives no extension. Byte 126
  // is therefore not what the parser goes by.
  ASSERT_EQ(1, E[126]);
  auto R = NewRecord();
  EXPECT_EQ(0u, Parse(E.data(), 128, R.get()).Status_UL);
  EXPECT_EQ(0u, R->NbExtensions_UL);
  EXPECT_EQ(0u, Parse(E.data(), 256, R.get()).Status_UL);
  EXPECT_EQ(1u, R->NbExtensions_UL);
}

// A kept record whose first entries hold an earlier decoding (here garbage)
// and whose later entries are zero: decoding over it, clearing only the
// entries vouched dirty, gives Parse's record byte for byte, for inputs with
// fewer, as many and more extensions than the dirty entries.
TEST(EdidFrame, ParseOverAZeroTailMatchesParse) {
  const std::vector<EdidTest::NAMED_EDID> Inputs = EdidTest::HandMadeCorpus();
  ASSERT_FALSE(Inputs.empty());
  // Fresh is reused from one input to the next without being cleared. Anything Parse left behind
  // from the previous input would differ from Kept, which is zeroed and refilled each time.
  auto Fresh = NewRecord();
  auto Kept = NewRecord();
  // Everything before the extension array is filled with garbage whatever the dirty count, so
  // ParseOverZeroTail has to renew that part completely even for a count of 0.
  const size_t Head = offsetof(ZEP_EDID_DATA, Extensions_X);
  for (const EdidTest::NAMED_EDID &Input : Inputs) {
    // Parse refuses lengths that are not whole blocks, so an odd tail of an input is cut: 300
    // bytes become 256.
    const uint32_t Length_UL = static_cast<uint32_t>(Input.Data.size() - Input.Data.size() % 128);
    ASSERT_EQ(0u, Parse(Input.Data.data(), Length_UL, Fresh.get()).Status_UL) << Input.Name;
    // 300 is more than the 256 entries of the array. The fill below is limited to 256 to stay
    // inside the record, but the parser receives the 300 and has to limit it itself.
    for (uint32_t Dirty_UL : {0u, 1u, 2u, 5u, 256u, 300u}) {
      std::memset(Kept.get(), 0, sizeof(*Kept));
      std::memset(Kept.get(), 0xA5, Head + std::min(Dirty_UL, 256u) * sizeof(ZEP_EDID_EXTENSION));
      // The count is overwritten by name, so it holds garbage wherever it lies relative to the
      // array. The parser must rely on the dirty count passed in and not on this old value.
      Kept->NbExtensions_UL = 0xA5A5A5A5;
      ASSERT_EQ(0u, ParseOverZeroTail(Input.Data.data(), Length_UL, Kept.get(), Dirty_UL).Status_UL) << Input.Name;
      EXPECT_EQ(0, std::memcmp(Fresh.get(), Kept.get(), sizeof(*Kept))) << Input.Name << " dirty " << Dirty_UL;
    }
  }
}

TEST(EdidFrame, WrongHeaderPatternIsAWarning) {
  Bytes E = BaseBlock();
  E[0] = 0x12;
  // With the sum fixed the header warning stands alone, which the count of one warning needs.
  FixChecksums(E);
  auto R = NewRecord();
  const EDID_REPORT Report_X = Parse(E.data(), 128, R.get());
  EXPECT_EQ(0u, Report_X.Status_UL);
  ASSERT_EQ(1u, Report_X.Warnings.size());
  EXPECT_EQ(EDID_WARNING_INCOHERENT_DATA, Report_X.Warnings[0].Kind_UL);
  // The eight bytes are read as one little-endian number, so the changed byte 0 appears as the
  // last two digits, 12.
  EXPECT_EQ("Decode: Header pattern is not valid (0x00ffffffffffff12h <> 0x00ffffffffffff00h).",
            Report_X.Warnings[0].Text);
  EXPECT_EQ(4u, R->NbDescriptors_UL); // decoding went on
}

TEST(EdidFrame, GetBufferLengthRules) {
  auto R = NewRecord();
  Bytes Out(1024, 0xEE);
  // Too short for the header: those bytes zeroed, length kept.
  uint32_t Length_UL = 19;
  EXPECT_EQ(3u, GetBuffer(*R, Out.data(), &Length_UL).Status_UL);
  EXPECT_EQ(19u, Length_UL);
  EXPECT_TRUE(std::all_of(Out.begin(), Out.begin() + 19, [](uint8_t b) { return b == 0; }));
  // The byte just past the given length keeps its filling: a refused call clears no more than the
  // caller's 19 bytes.
  EXPECT_EQ(0xEE, Out[19]);

  // Two extensions into 1024 bytes: 384 written, the whole buffer zeroed first.
  R->NbExtensions_UL = 2;
  R->Extensions_X[0].Type_E = ZEP_EDID_EXTENSION_TYPE_CEA_861;
  R->Extensions_X[1].Type_E = ZEP_EDID_EXTENSION_TYPE_CEA_861;
  std::fill(Out.begin(), Out.end(), 0xEE);
  Length_UL = 1024;
  EXPECT_EQ(0u, GetBuffer(*R, Out.data(), &Length_UL).Status_UL);
  // One base block and two extensions make 3 * 128 = 384 bytes. The count goes to byte 126, and
  // each extension starts on a block boundary with its tag, here 0x02 for CEA-861.
  EXPECT_EQ(384u, Length_UL);
  EXPECT_TRUE(std::all_of(Out.begin() + 384, Out.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(2, Out[126]);
  EXPECT_EQ(0x02, Out[128]);
  EXPECT_EQ(0x02, Out[256]);

  // Three extensions into 256 bytes: refused, never a cut E-EDID as success.
  R->NbExtensions_UL = 3;
  // Three extensions need 512 bytes. The length stays at 256 on refusal, so it must not be taken
  // for a written size; the status alone tells.
  Length_UL = 256;
  EXPECT_EQ(3u, GetBuffer(*R, Out.data(), &Length_UL).Status_UL);
  EXPECT_EQ(256u, Length_UL);

  // 257 is one more than the 256 entries the record's extension array holds.
  R->NbExtensions_UL = 257;
  Length_UL = 1024;
  EXPECT_EQ(3u, GetBuffer(*R, Out.data(), &Length_UL).Status_UL);
}

TEST(EdidFrame, TextOfABufferThatDoesNotParse) {
  const Bytes E = Preset(ZEP_DV_EEDID_DVID);
  // The overload for raw bytes parses first, so a length Parse refuses gives this fixed text in
  // place of a partial one.
  EXPECT_EQ("ERROR while parsing buffer", ToString(E.data(), 100));
  const std::string Text = ToString(E.data(), 128);
  EXPECT_EQ(0u, Text.find("Header Information:\n\tEDID Version: 1.3\n\tManufacturer: QVZ (Product Code: 1)\n"));
  // The name is printed as its 13 stored characters with no line end added. This preset pads with
  // blanks, so the next heading follows on the same line.
  EXPECT_NE(std::string::npos, Text.find("\tDisplay Name:\n\t\tKAVRA-dv     \tDummy:\n"));
}

TEST(EdidFrame, BitFields) {
  uint8_t B[16] = {};
  // Each entry is byte, lowest bit and width, with the least significant part first. 21 is 10101
  // in binary: the low three bits 101 go to bits 5 to 7 of byte 9 (0xA0), the remaining 10 to bits
  // 0 and 1 of byte 8 (0x02).
  const BIT_FIELD Split[] = {{9, 5, 3}, {8, 0, 2}};
  IEdidBlockParser::InjectInBuffer<uint32_t>(21, B, Split);
  EXPECT_EQ(0xA0, B[9]);
  EXPECT_EQ(0x02, B[8]);
  EXPECT_EQ(21u, IEdidBlockParser::ExtractFromBuffer<uint32_t>(B, Split));
  // Injection only ORs; extraction truncates to the type.
  IEdidBlockParser::InjectInBuffer<uint16_t>(0x1234, B, 10);
  // The form that takes a byte offset stores the low byte first. Because injection only ORs, it
  // gives 0x34 and 0x12 here only since bytes 10 and 11 were still zero.
  EXPECT_EQ(0x34, B[10]);
  EXPECT_EQ(0x12, B[11]);
  const BIT_FIELD Wide[] = {{10, 0, 8}, {11, 0, 8}};
  // The two fields together hold 0x1234; reading them into eight bits keeps the low part and
  // raises no error.
  EXPECT_EQ(0x34, IEdidBlockParser::ExtractFromBuffer<uint8_t>(B, Wide));
}

// ---- header, established and standard timings ------------------------------------

TEST(EdidHeader, ByteExamples) {
  Bytes E = BaseBlock();
  // 0x0443 read high byte first holds three five-bit letters: 00001, 00010, 00011 for A, B, C. The
  // product code and the serial number are stored low byte first, and the year counts from 1990,
  // so 30 gives 2020.
  const uint8_t Header[] = {0x04, 0x43, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 12, 30, 1, 4};
  std::memcpy(&E[8], Header, sizeof(Header));
  FixChecksums(E);
  auto R = NewRecord();
  ASSERT_EQ(0u, Parse(E.data(), 128, R.get()).Status_UL);
  EXPECT_STREQ("ABC", R->ManufacturerId_c);
  EXPECT_EQ(0x1234, R->ProductCode_UW);
  EXPECT_EQ(0x12345678u, R->SerialNumber_UL);
  EXPECT_EQ(12, R->WeekOfManufacture_UB);
  EXPECT_EQ(2020u, R->YearOfManufacture_UL);
  EXPECT_EQ(1, R->Version_UB);
  EXPECT_EQ(4, R->Revision_UB);
  // The whole block is compared, so regions this test never sets must survive the round trip too.
  EXPECT_EQ(E, Encode(*R));

  // Codes 0 and 27 to 31 are kept as the characters 64 and 91 to 95.
  E[8] = 0x00;
  // 0x001F splits into the codes 0, 0 and 31. Adding 64 to each gives @, @ and the underscore,
  // with no refusal of codes that are not letters.
  E[9] = 0x1F;
  FixChecksums(E);
  ASSERT_EQ(0u, Parse(E.data(), 128, R.get()).Status_UL);
  EXPECT_EQ(std::string("@@_"), std::string(R->ManufacturerId_c));

  // The year is written as its distance from 1990 in one byte, so 1989 gives -1, which wraps to
  // 255 without an error.
  R->YearOfManufacture_UL = 1989;
  EXPECT_EQ(255, Encode(*R)[17]);
}

TEST(EdidEstablishedTimings, DecodeAndEncode) {
  Bytes E = BaseBlock();
  // Timings are numbered from bit 7 of byte 35 downwards. 0x21 sets bits 5 and 0, giving 2 and 7;
  // 0x08 in byte 36 sets bit 3, giving 8 + 4 = 12.
  E[35] = 0x21;
  E[36] = 0x08;
  E[37] = 0x7F; // the manufacturer's timings are not kept
  FixChecksums(E);
  auto R = NewRecord();
  ASSERT_EQ(0u, Parse(E.data(), 128, R.get()).Status_UL);
  ASSERT_EQ(3u, R->NbEstablishedTimings_UL);
  EXPECT_EQ(2u, R->EstablishedTimings_E[0]);
  EXPECT_EQ(7u, R->EstablishedTimings_E[1]);
  EXPECT_EQ(12u, R->EstablishedTimings_E[2]);
  const Bytes Out = Encode(*R);
  EXPECT_EQ(0x21, Out[35]);
  EXPECT_EQ(0x08, Out[36]);
  EXPECT_EQ(0x00, Out[37]);

  // Twenty entries: the first 17 only, one of them 17 (no bit).
  R->NbEstablishedTimings_UL = 20;
  for (uint32_t i = 0; i < 20; ++i)
    R->EstablishedTimings_E[i] = i;
  // Entry 3 lies within the 17 that are used, so its value 17 draws a warning. The entries 17 to
  // 19 at the end are cut off by the count limit and draw none.
  R->EstablishedTimings_E[3] = 17;
  EDID_REPORT Report_X;
  const Bytes Many = Encode(*R, &Report_X);
  EXPECT_EQ((std::vector<std::string>{"Encode: Too many timing values (nb=20 vs max=17)",
                                      "Encode: Unsupported established timing (value=17)"}),
            Texts(Report_X));
  EXPECT_EQ(0xEF, Many[35]); // all of 0 to 7 but 3
  EXPECT_EQ(0xFF, Many[36]);
  // Timing 16 is bit 7 of byte 37, the only bit of that byte the encoder sets from the list.
  EXPECT_EQ(0x80, Many[37]);
}

TEST(EdidStandardTimings, PairsTable) {
  // The first byte is width / 8 - 31: 0xD1 is 209, and (209 + 31) * 8 = 1920. The second holds the
  // ratio code in its top two bits and the rate minus 60 below: 0x59 is code 1 (4:3) and 25, so 85
  // Hz.
  const struct {
    uint8_t b0, b1;
    uint16_t Pixels_UW;
    uint32_t Aspect_UL;
    uint16_t Rate_UW;
  } Cases[] = {
      {0xD1, 0xC0, 1920, ZEP_EDID_ASPECT_RATIO_16_9, 60},  {0xD1, 0xFC, 1920, ZEP_EDID_ASPECT_RATIO_16_9, 120},
      {0x81, 0x80, 1280, ZEP_EDID_ASPECT_RATIO_5_4, 60},   {0x31, 0x59, 640, ZEP_EDID_ASPECT_RATIO_4_3, 85},
      {0x81, 0x00, 1280, ZEP_EDID_ASPECT_RATIO_16_10, 60}, // code 0 reads 16:10 whatever the version
  };
  for (const auto &C : Cases) {
    uint8_t Pair[2] = {C.b0, C.b1};
    ZEP_EDID_STANDARD_TIMING_INFORMATION T{};
    CEdidStandardTimingInformationParser::DecodeSingle(Pair, 2, &T);
    EXPECT_EQ(C.Pixels_UW, T.HorizontalActivePixels_UW);
    EXPECT_EQ(C.Aspect_UL, T.AspectRatio_E);
    EXPECT_EQ(C.Rate_UW, T.VerticalFrequency_UW);
    uint8_t Back[2] = {};
    CEdidStandardTimingInformationParser::EncodeSingle(T, Back, 2);
    EXPECT_EQ(C.b0, Back[0]);
    EXPECT_EQ(C.b1, Back[1]);
  }
  // 1:1 and 16:10 share code 0; 15:9 has none and is written as 16:9.
  const struct {
    uint32_t Aspect_UL, Code_UL, ReadBack_UL;
  } Aspects[] = {{ZEP_EDID_ASPECT_RATIO_1_1, 0, ZEP_EDID_ASPECT_RATIO_16_10},
                 {ZEP_EDID_ASPECT_RATIO_16_10, 0, ZEP_EDID_ASPECT_RATIO_16_10},
                 {ZEP_EDID_ASPECT_RATIO_15_9, 3, ZEP_EDID_ASPECT_RATIO_16_9}};
  for (const auto &A : Aspects) {
    ZEP_EDID_STANDARD_TIMING_INFORMATION T{1920, A.Aspect_UL, 60};
    uint8_t Pair[2] = {};
    CEdidStandardTimingInformationParser::EncodeSingle(T, Pair, 2);
    // The top two bits are checked before the pair is decoded over T, which still holds the ratio
    // that went in. The read-back ratio differs from it in the first and last rows: these two do
    // not survive a round trip.
    EXPECT_EQ(A.Code_UL, Pair[1] >> 6u);
    CEdidStandardTimingInformationParser::DecodeSingle(Pair, 2, &T);
    EXPECT_EQ(A.ReadBack_UL, T.AspectRatio_E);
  }
  // Code 0 means 1:1 for EDID 1.2 and 16:10 for 1.3; the arguments are code, version and revision.
  // DecodeSingle is not given a version, which is why it answers 16:10 above.
  EXPECT_EQ(ZEP_EDID_ASPECT_RATIO_1_1, CEdidStandardTimingInformationParser::GetAspectRatio(0, 1, 2));
  EXPECT_EQ(ZEP_EDID_ASPECT_RATIO_16_10, CEdidStandardTimingInformationParser::GetAspectRatio(0, 1, 3));
}

TEST(EdidStandardTimings, UnusedSlotsAndCount) {
  Bytes E = BaseBlock();
  for (uint32_t k = 0; k < 8; ++k)
    E[38 + 2 * k] = E[39 + 2 * k] = 0x01;
  // Only the second slot is used. Decoding counts it as the single timing, and encoding writes it
  // to the first slot, so the position of a timing is not kept while the order is.
  E[40] = 0xD1;
  E[41] = 0xC0;
  FixChecksums(E);
  auto R = NewRecord();
  ASSERT_EQ(0u, Parse(E.data(), 128, R.get()).Status_UL);
  ASSERT_EQ(1u, R->NbStandardTimings_UB);
  const Bytes Out = Encode(*R);
  const uint8_t Expected[16] = {0xD1, 0xC0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(0, std::memcmp(Expected, &Out[38], 16));
  // A slot past the count gets 01 01 rather than zeros, since a zero pair would read back as a
  // timing.
  R->NbStandardTimings_UB = 0;
  const Bytes Unused = Encode(*R);
  EXPECT_TRUE(std::all_of(Unused.begin() + 38, Unused.begin() + 54, [](uint8_t b) { return b == 1; }));
  // There are eight slots in the block. A ninth timing is refused with status 3, unlike the
  // established timings, where surplus entries only give a warning.
  R->NbStandardTimings_UB = 9;
  Bytes Buffer(128);
  uint32_t Length_UL = 128;
  EXPECT_EQ(3u, GetBuffer(*R, Buffer.data(), &Length_UL).Status_UL);
}

// ---- basic display parameters, chromaticity, checksum -----------------------------

TEST(EdidBasicDisplay, DigitalAndAnalogFields) {
  Bytes E = BaseBlock();
  // Bit 7 marks a digital input and the next three bits are the depth code. 7 names no depth, but
  // it is kept as a number and so comes back unchanged.
  E[20] = 0xF0; // digital, bit depth code 7
  FixChecksums(E);
  auto R = NewRecord();
  ASSERT_EQ(0u, Parse(E.data(), 128, R.get()).Status_UL);
  EXPECT_EQ(1u, R->Digital_B);
  EXPECT_EQ(7u, R->BitDepth_E); // the count value
  EXPECT_EQ(0xF0, Encode(*R)[20]);

  // For an analog input bits 5 and 6 select one of four pairs of white and sync level, and the
  // five bits below are separate flags.
  const struct {
    uint8_t Byte20_UB;
    float White_f, Sync_f;
  } Levels[] = {{0x00, 0.7f, -0.3f}, {0x20, 0.714f, -0.286f}, {0x40, 1.0f, -0.4f}, {0x60, 0.7f, 0.0f}};
  for (const auto &L : Levels) {
    // 0x1F switches on the five flags together, so the AND of the five fields below is 1 only if
    // each was decoded.
    E[20] = L.Byte20_UB | 0x1F;
    E[24] = 0x18; // analog type bits 3: undefined
    FixChecksums(E);
    ASSERT_EQ(0u, Parse(E.data(), 128, R.get()).Status_UL);
    EXPECT_EQ(0u, R->Digital_B);
    // Exact comparison of floats works because the levels come from a table of constants and are
    // not calculated.
    EXPECT_EQ(L.White_f, R->WhiteLevel_f);
    EXPECT_EQ(L.Sync_f, R->SyncLevel_f);
    EXPECT_EQ(1u, R->BlankToBlackSetup_B & R->SeparateSync_B & R->CompositeSync_B & R->SyncOnGreen_B &
                      R->VSyncSerration_B);
    EXPECT_EQ(ZEP_EDID_DISPLAY_TYPE_ANALOG_UNDEFINED, R->DisplayType_E);
    const Bytes Out = Encode(*R);
    EXPECT_EQ(E[20], Out[20]);
    EXPECT_EQ(0x18, Out[24]);
  }
  // A pair that is not in the table is written as code 3 (0.7 V, 0 V).
  R->WhiteLevel_f = 0.7f;
  R->SyncLevel_f = -0.25f;
  EXPECT_EQ(0x60, Encode(*R)[20] & 0x60);
}

// The block's codes (0 undefined, 1 DVI, 2 HDMI-a, 3 HDMI-b, 4 MDDI,
// 5 DisplayPort, 6 to 15 reserved) by meaning: DVI and the reserved codes have
// no row and read as the count value, which writes back as DVI.
TEST(EdidBasicDisplay, VideoInterfaceCodesByMeaning) {
  const uint32_t Other = NB_ZEP_EDID_VIDEO_INTERFACE;
  const struct {
    uint8_t Code_UB;
    uint32_t Interface_UL;
    uint8_t Written_UB;
  } Cases[] = {{0, ZEP_EDID_VIDEO_INTERFACE_UNDEFINED, 0},  {1, Other, 1},
               {2, ZEP_EDID_VIDEO_INTERFACE_HDMI_A, 2},     {3, ZEP_EDID_VIDEO_INTERFACE_HDMI_B, 3},
               {4, ZEP_EDID_VIDEO_INTERFACE_MDDI, 4},       {5, ZEP_EDID_VIDEO_INTERFACE_DISPLAY_PORT, 5},
               {6, Other, 1},                               {15, Other, 1}};
  Bytes E = BaseBlock();
  auto R = NewRecord();
  for (const auto &C : Cases) {
    SCOPED_TRACE("code " + std::to_string(C.Code_UB));
    // 0xA0 is bit 7 for digital and depth code 2 in bits 4 to 6. Both have to come back unchanged
    // next to the interface code in the low four bits.
    E[20] = static_cast<uint8_t>(0xA0 | C.Code_UB); // digital, 8 bits
    FixChecksums(E);
    ASSERT_EQ(0u, Parse(E.data(), 128, R.get()).Status_UL);
    EXPECT_EQ(C.Interface_UL, R->VideoInterface_E);
    // For codes 1, 6 and 15 the record holds the same count value, so which of them was read is
    // lost, and 1 is written for each.
    EXPECT_EQ(0xA0 | C.Written_UB, Encode(*R)[20]);
  }
  // A value past the count is not refused and fills the field with ones.
  R->VideoInterface_E = Other + 1;
  EXPECT_EQ(0xAF, Encode(*R)[20]);
}

TEST(EdidBasicDisplay, EveryGammaByteSurvives) {
  Bytes E = BaseBlock();
  auto R = NewRecord();
  // The field is (byte + 100) / 100 in a float, which most hundredths do not fit exactly. Encoding
  // has to land on the same byte for each of the 256 values, where a plain cut of the fraction
  // could end one too low.
  for (uint32_t Byte_UL = 0; Byte_UL < 256; ++Byte_UL) {
    E[23] = static_cast<uint8_t>(Byte_UL);
    FixChecksums(E);
    ASSERT_EQ(0u, Parse(E.data(), 128, R.get()).Status_UL);
    // An ASSERT stops at the first byte that fails, so a rounding mistake does not print up to 256
    // messages.
    ASSERT_EQ(Byte_UL, Encode(*R)[23]) << "gamma byte " << Byte_UL;
  }
  E[23] = 120;
  FixChecksums(E);
  Parse(E.data(), 128, R.get());
  EXPECT_FLOAT_EQ(2.2f, R->Gamma_f);
  E[23] = 255;
  FixChecksums(E);
  Parse(E.data(), 128, R.get());
  EXPECT_FLOAT_EQ(3.55f, R->Gamma_f);
}

TEST(EdidChromaticity, CodesAndWrap) {
  Bytes E = BaseBlock();
  E[25] = 0xC0; // red x low bits 3
  E[27] = 0xFF; // red x high bits
  FixChecksums(E);
  auto R = NewRecord();
  ASSERT_EQ(0u, Parse(E.data(), 128, R.get()).Status_UL);
  // The ten bits are 0xFF * 4 + 3 = 1023, and 1023 / 1024 fits a float exactly, so no tolerance is
  // needed.
  EXPECT_EQ(0.9990234375f, R->RedX_f);
  EXPECT_EQ(E, Encode(*R));
  R->WhiteY_f = 1.0f; // code 1024: the eleventh bit is dropped
  const Bytes Out = Encode(*R);
  // White y has its two low bits in byte 26 and its eight high bits in byte 34. 1.0 would be 1024,
  // which needs an eleventh bit, so the ten stored bits are zero and the value reads back as 0.
  EXPECT_EQ(0, Out[26] & 0x03);
  EXPECT_EQ(0, Out[34]);
}

TEST(EdidChecksum, WarningAndEncoding) {
  Bytes E = Preset(ZEP_DV_EEDID_DVID);
  // The cast lets 255 wrap to 0, so the sum is off by one for any preset checksum. The descriptor
  // count below shows that decoding did not stop at the warning.
  E[127] = static_cast<uint8_t>(E[127] + 1);
  auto R = NewRecord();
  const EDID_REPORT Report_X = Parse(E.data(), 128, R.get());
  EXPECT_EQ(0u, Report_X.Status_UL);
  ASSERT_EQ(1u, Report_X.Warnings.size());
  EXPECT_EQ(EDID_WARNING_INVALID_CHECKSUM, Report_X.Warnings[0].Kind_UL);
  EXPECT_EQ("Decode: Checksum for bytes 0-127 is invalid.", Report_X.Warnings[0].Text);
  EXPECT_EQ(4u, R->NbDescriptors_UL);

  // The loop takes the presets as consecutive numbers up to the count value, so a preset added
  // before the count is covered without a change here.
  for (uint32_t Preset_UL = ZEP_DV_EEDID_DVID; Preset_UL < NB_ZEP_DV_EEDID_PRESET; ++Preset_UL) {
    const Bytes P = Preset(Preset_UL);
    ASSERT_EQ(0u, Parse(P.data(), static_cast<uint32_t>(P.size()), R.get()).Status_UL);
    const Bytes Out = Encode(*R);
    for (size_t Block = 0; Block < Out.size(); Block += 128)
      EXPECT_EQ(1u, CEdidChecksumParser::AssessChecksum(&Out[Block], 128)) << Preset_UL << " block " << Block / 128;
  }
  // AssessChecksum answers 1 when the bytes sum to 0 modulo 256. With no bytes the sum is 0, and
  // the pointer is not needed.
  EXPECT_EQ(1u, CEdidChecksumParser::AssessChecksum(nullptr, 0));
  const uint8_t Two[2] = {0x01, 0x02};
  // The checksum is what is missing to 256: 1 + 2 = 3, and 256 - 3 = 253 = 0xFD.
  EXPECT_EQ(0xFD, CEdidChecksumParser::ComputeChecksum(Two, 2));
}

// ---- descriptors ---------------------------------------------------------------------

TEST(EdidDescriptors, KindsDecodeAndEncodeByteForByte) {
  Bytes E = BaseBlock();
  // The clock is stored low byte first in units of 10 kHz: 0x3A02 = 14850 gives 148.5 MHz. Active
  // and blanking sizes take their high bits from a shared byte: 0x80 with the 7 of 0x71 is 0x780 =
  // 1920, and 0x18 with the 1 is 0x118 = 280.
  const uint8_t Dtd[18] = {0x02, 0x3A, 0x80, 0x18, 0x71, 0x38, 0x2D, 0x40, 0x58,
                           0x2C, 0x45, 0x00, 0x20, 0xC2, 0x31, 0x00, 0x00, 0x1E};
  const uint8_t Serial[18] = {0, 0, 0, 0xFF, 0, 'A', '1', '2', 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
  const uint8_t Name[18] = {0, 0, 0, 0xFC, 0, 'K', 'A', 'V', 'R', 'A', '-', 'd', 'v', 0x0A, 0x20, 0x20, 0x20, 0x20};
  std::memcpy(&E[54], Dtd, 18);
  std::memcpy(&E[72], Serial, 18);
  std::memcpy(&E[90], Name, 18);
  FixChecksums(E);
  auto R = NewRecord();
  ASSERT_EQ(0u, Parse(E.data(), 128, R.get()).Status_UL);
  ASSERT_EQ(4u, R->NbDescriptors_UL);
  // The type numbers follow the record's own list, not the tags in the block: tag 0xFF gives 1,
  // 0xFC gives 4 and the dummy tag 0x10 gives 10.
  EXPECT_EQ(0u, R->Descriptors_X[0].Type_E);
  EXPECT_EQ(1u, R->Descriptors_X[1].Type_E);
  EXPECT_EQ(4u, R->Descriptors_X[2].Type_E);
  EXPECT_EQ(10u, R->Descriptors_X[3].Type_E);
  const ZEP_EDID_DETAILED_TIMING_DESCRIPTOR &T = R->Descriptors_X[0].DetailedTiming_X;
  EXPECT_EQ(148500000u, T.PixelClock_UL);
  EXPECT_EQ(1920, T.HorizontalActive_UW);
  EXPECT_EQ(280, T.HorizontalBlanking_UW);
  EXPECT_EQ(1080, T.VerticalActive_UW);
  EXPECT_EQ(45, T.VerticalBlanking_UW);
  EXPECT_EQ(88, T.HorizontalFrontPorch_UW);
  EXPECT_EQ(44, T.HorizontalSyncWidth_UW);
  EXPECT_EQ(4, T.VerticalFrontPorch_UW);
  EXPECT_EQ(5, T.VerticalSyncWidth_UW);
  EXPECT_EQ(800, T.HorizontalImageSize_UW);
  EXPECT_EQ(450, T.VerticalImageSize_UW);
  // The last byte, 0x1E, has bits 3 and 4 set for digital separate sync, and bits 2 and 1 for the
  // two polarities.
  EXPECT_EQ(ZEP_EDID_SYNC_TYPE_DIGITAL_SEPARATE_SYNC, T.SyncType_E);
  EXPECT_EQ(1u, T.SyncDetail1_B);
  EXPECT_EQ(1u, T.SyncDetail2_B);
  // The 13 text bytes are kept as they are, line feed and padding included. Trimming them would
  // break the byte-for-byte encoding checked next.
  EXPECT_EQ(std::string("KAVRA-dv\n    "), std::string(R->Descriptors_X[2].Text_c));
  EDID_REPORT Report_X;
  EXPECT_EQ(E, Encode(*R, &Report_X));
  // The dummy descriptor is written correctly, and still each encoding of one reports a warning.
  // Texts filters exactly this one.
  ASSERT_EQ(1u, Report_X.Warnings.size());
  EXPECT_EQ("Encode: Unsupported descriptor type (value=10).", Report_X.Warnings[0].Text);
}

TEST(EdidDescriptors, TextStopsAtItsDescriptor) {
  Bytes E = BaseBlock();
  // Thirteen characters fill the descriptor and leave no room for a line feed. The parser has to
  // add the terminator itself.
  const uint8_t Name[18] = {0, 0, 0, 0xFC, 0, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M'};
  std::memcpy(&E[54], Name, 18);
  E[72] = 0x01; // a detailed timing follows
  // 0x1D01 is a non-zero clock, so these bytes start a detailed timing. They are also non-zero as
  // characters, so a text read past its own 18 bytes would show them after the M.
  E[73] = 0x1D;
  FixChecksums(E);
  auto R = NewRecord();
  ASSERT_EQ(0u, Parse(E.data(), 128, R.get()).Status_UL);
  EXPECT_STREQ("ABCDEFGHIJKLM", R->Descriptors_X[0].Text_c);
}

TEST(EdidDescriptors, ReservedAndUnspecifiedTags) {
  Bytes E = BaseBlock();
  E[54 + 3] = 0x05;
  const uint8_t Text[18] = {0, 0, 0, 0xFE, 0, 'n', 'o', 't', 'e', 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
  std::memcpy(&E[72], Text, 18);
  FixChecksums(E);
  auto R = NewRecord();
  EDID_REPORT Report_X = Parse(E.data(), 128, R.get());
  ASSERT_EQ(0u, Report_X.Status_UL);
  EXPECT_EQ(std::vector<std::string>{"Decode: Unrecognized or reserved descriptor type (value=11)."}, Texts(Report_X));
  // The unfiltered list is indexed here, which works because decoding gives no warning for the
  // dummy descriptors; those warnings come from the encoder alone.
  EXPECT_EQ(EDID_WARNING_UNDEFINED_BLOCK_TYPE, Report_X.Warnings[0].Kind_UL);
  EXPECT_EQ(4u, R->NbDescriptors_UL);
  // A reserved tag still takes up a descriptor with type 11, so the ones after it keep their
  // places.
  EXPECT_EQ(11u, R->Descriptors_X[0].Type_E);
  EXPECT_EQ(2u, R->Descriptors_X[1].Type_E);
  const Bytes Out = Encode(*R, &Report_X);
  EXPECT_EQ(0, std::memcmp(&E[72], &Out[72], 18));
  // Type 11 has no tag to write, so the header becomes four bytes of ones. The tag 0x05 that was
  // read is not recovered.
  const uint8_t AllOnes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(0, std::memcmp(AllOnes, &Out[54], 4));
  EXPECT_EQ("Encode: Unsupported descriptor type (value=11).", Texts(Report_X).at(0));
}

TEST(EdidDescriptors, CountsAndDummyHeaders) {
  auto R = NewRecord();
  const uint8_t Dummy[4] = {0, 0, 0, 0x10};
  for (uint32_t Count_UL : {0u, 1u}) {
    R->NbDescriptors_UL = Count_UL;
    R->Descriptors_X[0].Type_E = ZEP_EDID_DESCRIPTOR_TYPE_DISPLAY_NAME;
    // The 14 bytes are the 13 of the text field and the terminator.
    std::memcpy(R->Descriptors_X[0].Text_c, "X\n           ", 14);
    const Bytes Out = Encode(*R);
    // Slots beyond the count get the dummy header 0, 0, 0, 0x10, as the block has a fixed four
    // descriptors.
    for (uint32_t i = Count_UL; i < 4; ++i)
      EXPECT_EQ(0, std::memcmp(Dummy, &Out[54 + 18 * i], 4)) << Count_UL << " " << i;
  }
  // Five descriptors do not fit the four slots, so the record is refused with status 3, the same
  // answer as for a buffer that is too short.
  R->NbDescriptors_UL = 5;
  Bytes Out(128);
  uint32_t Length_UL = 128;
  EXPECT_EQ(3u, GetBuffer(*R, Out.data(), &Length_UL).Status_UL);
  // A sync type without a code: 11 in the sync bits and status 4.
  R->NbDescriptors_UL = 1;
  // Clearing the entry also sets its type to 0, the detailed timing, which replaces the display
  // name from the loop.
  R->Descriptors_X[0] = {};
  R->Descriptors_X[0].DetailedTiming_X.PixelClock_UL = 25000000;
  R->Descriptors_X[0].DetailedTiming_X.SyncType_E = 4;
  EXPECT_EQ(4u, GetBuffer(*R, Out.data(), &Length_UL).Status_UL);
  // The field is written even though the status reports an error, so a caller must not use the
  // buffer on the strength of its contents.
  EXPECT_EQ(0x18, Out[54 + 17] & 0x18);
}

TEST(EdidDescriptors, StereoAndSyncDetails) {
  // Bits 6, 5 and 0 make up the stereo mode: 0x21 has bits 5 and 0 and gives 4, 0x61 adds bit 6
  // and gives 6. Bits 4 and 3 are the sync type. For analog types the three details are bits 3, 2
  // and 1; for digital ones the first two are bits 2 and 1.
  const struct {
    uint8_t Flags_UB;
    uint32_t Stereo_UL, Sync_UL, D1, D2, D3, Interleaved_UL;
  } Cases[] = {
      {0x00, 0, ZEP_EDID_SYNC_TYPE_ANALOG_COMPOSITE, 0, 0, 0, 0},
      {0x0E, 0, ZEP_EDID_SYNC_TYPE_BIPOLAR_ANALOG_COMPOSITE, 1, 1, 1, 0},
      {0x34, 1, ZEP_EDID_SYNC_TYPE_DIGITAL_COMPOSITE, 1, 0, 0, 0},
      {0xDA, 2, ZEP_EDID_SYNC_TYPE_DIGITAL_SEPARATE_SYNC, 0, 1, 0, 0},
      {0x61, 6, ZEP_EDID_SYNC_TYPE_ANALOG_COMPOSITE, 0, 0, 0, 1},
      {0x21, 4, ZEP_EDID_SYNC_TYPE_ANALOG_COMPOSITE, 0, 0, 0, 1},
  };
  for (const auto &C : Cases) {
    // The first two bytes are the pixel clock. They are non-zero because a descriptor without a
    // clock is reported as invalid, as the last case shows.
    uint8_t Dtd[18] = {0x01, 0x1D};
    Dtd[17] = C.Flags_UB;
    ZEP_EDID_DETAILED_TIMING_DESCRIPTOR T{};
    CEdidDescriptorBlocksParser::DecodeSingleDescriptor(Dtd, 18, &T);
    EXPECT_EQ(C.Stereo_UL, T.StereoMode_E) << int(C.Flags_UB);
    EXPECT_EQ(C.Sync_UL, T.SyncType_E);
    EXPECT_EQ(C.D1, T.SyncDetail1_B);
    EXPECT_EQ(C.D2, T.SyncDetail2_B);
    EXPECT_EQ(C.D3, T.SyncDetail3_B);
    EXPECT_EQ(C.Interleaved_UL, T.LineInterleaved_B);
    uint8_t Back[18] = {};
    EXPECT_EQ(0u, CEdidDescriptorBlocksParser::EncodeSingleDescriptor(T, Back, 18).Status_UL);
    // For sync type 2, bit 1 has no field of its own and is expected back as zero; the other types
    // return their full flag byte.
    EXPECT_EQ(C.Flags_UB & (C.Sync_UL == 2 ? 0xFD : 0xFF), Back[17]) << int(C.Flags_UB);
  }
  // A clock of zero marks a display descriptor, so decoding 18 zero bytes as a timing gives a
  // warning. The report comes back by value and can be passed straight to Texts.
  uint8_t Zero[18] = {};
  ZEP_EDID_DETAILED_TIMING_DESCRIPTOR T{};
  EXPECT_EQ(std::vector<std::string>{"DecodeSingleDescriptor<_ZEP_EDID_DETAILED_TIMING_DESCRIPTOR>: Trying to decode "
                                     "an invalid DTD block."},
            Texts(CEdidDescriptorBlocksParser::DecodeSingleDescriptor(Zero, 18, &T)));
}

// ---- display descriptors ----------------------------------------------------------------

namespace {
// A base block whose first descriptor is the 18 given bytes.
std::unique_ptr<ZEP_EDID_DATA> WithDescriptor(const Bytes &Descriptor, Bytes *pEdid = nullptr) {
  Bytes E = BaseBlock();
  // The list must have exactly 18 bytes. A shorter one leaves part of the dummy descriptor in
  // place, a longer one runs into the second descriptor.
  std::copy(Descriptor.begin(), Descriptor.end(), E.begin() + 54);
  FixChecksums(E);
  auto R = NewRecord();
  EXPECT_EQ(0u, Parse(E.data(), 128, R.get()).Status_UL);
  // The finished block is handed out for tests that compare a new encoding with it byte for byte.
  if (pEdid)
    *pEdid = E;
  return R;
}
} // namespace

TEST(EdidDisplayDescriptors, RangeLimits) {
  Bytes E;
  auto R = WithDescriptor({0, 0, 0, 0xFD, 0x0F, 10, 20, 30, 40, 17, 0x00, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}, &E);
  const ZEP_EDID_DISPLAY_RANGE_LIMITS &L = R->Descriptors_X[0].RangeLimits_X;
  // The flag byte 0x0F adds 255 to each of the four rates: 10 becomes 265 Hz and 30 becomes 285
  // kHz. The clock byte counts in steps of 10 MHz, so 17 gives 170 MHz.
  EXPECT_EQ(265, L.MinVerticalRate_UW);
  EXPECT_EQ(275, L.MaxVerticalRate_UW);
  EXPECT_EQ(285000u, L.MinHorizontalRate_UL);
  EXPECT_EQ(295000u, L.MaxHorizontalRate_UL);
  EXPECT_EQ(170000000u, L.MaxPixelClock_UL);
  EXPECT_EQ(ZEP_EDID_EXTENDED_TIMING_INFORMATION_TYPE_DEFAULT_GTF, L.TimingInformationType_E);
  EXPECT_EQ(E, Encode(*R));

  // 255 kHz is the largest rate that fits the byte by itself, so the encoder must clear the offset
  // flag (0x04) for this rate. With the flag left on it would read back as 510 kHz.
  R->Descriptors_X[0].RangeLimits_X.MinHorizontalRate_UL = 255000;
  const Bytes Out = Encode(*R);
  EXPECT_EQ(255, Out[54 + 7]);
  EXPECT_EQ(0, Out[54 + 4] & 0x04);

  // CVT support: the aspect ratio bits and their list.
  R = WithDescriptor({0, 0, 0, 0xFD, 0, 48, 75, 30, 160, 30, 0x04, 0x11, 0x08, 0xF0, 0xC0, 0x38, 0xF0, 60}, &E);
  // Assigning R freed the record that L refers to, so L must not be read from here on.
  const ZEP_EDID_DISPLAY_RANGE_LIMITS &C = R->Descriptors_X[0].RangeLimits_X;
  EXPECT_EQ(ZEP_EDID_EXTENDED_TIMING_INFORMATION_TYPE_CVT, C.TimingInformationType_E);
  // 0xC0 has bits 7 and 6 set, for 4:3 and 16:9. List entries past the count hold the count value
  // of the enumeration, so a reader who ignores the count meets no valid ratio there.
  ASSERT_EQ(2u, C.NbSupportedAspectRatios_UL);
  EXPECT_EQ(ZEP_EDID_ASPECT_RATIO_4_3, C.SupportedAspectRatios_E[0]);
  EXPECT_EQ(ZEP_EDID_ASPECT_RATIO_16_9, C.SupportedAspectRatios_E[1]);
  EXPECT_TRUE(std::all_of(C.SupportedAspectRatios_E + 2, C.SupportedAspectRatios_E + 32,
                          [](uint32_t a) { return a == NB_ZEP_EDID_ASPECT_RATIO; }));
  // The upper six bits of 0x08 are 2, in steps of 250 kHz: 500000 Hz. The lower two bits extend
  // the pixel limit in the next byte and are zero here, so 0xF0 gives 240 as stored, without a
  // factor.
  EXPECT_EQ(500000u, C.AdditionalClockPrecision_UL);
  EXPECT_EQ(240, C.MaxActivePixels_UW);
  // The top three bits of 0x38 are 001, for 16:9. The two bits below are reduced and standard
  // blanking.
  EXPECT_EQ(ZEP_EDID_ASPECT_RATIO_16_9, C.PreferredAspectRatio_E);
  EXPECT_EQ(1u, C.ReducedBlanking_B & C.StandardBlanking_B & C.HorizontalShrink_B & C.VerticalStretch_B);
  EXPECT_EQ(E, Encode(*R));
}

TEST(EdidDisplayDescriptors, CvtCodesWhitePointsTimingsAndColour) {
  Bytes E;
  auto R = WithDescriptor({0, 0, 0, 0xF8, 0, 0x01, 0x18, 0x18, 0x38, 0, 0, 0, 0, 0, 0, 0, 0, 0}, &E);
  const ZEP_EDID_CVT_TIMING_CODE &Code = R->Descriptors_X[0].CvtTimingCodes_X.Codes_X[0];
  // The line count is 0x18 with the high four bits of the second byte above it: 0x118, printed as
  // 280 further down. Bits 3 and 2 of that byte are 10, for 16:10.
  EXPECT_EQ(0x118, Code.AddressableLines_UW);
  EXPECT_EQ(ZEP_EDID_ASPECT_RATIO_16_10, Code.AspectRatio_E);
  // In 0x38 bits 6 and 5 are 01, for a preferred 60 Hz, and the five bits below are the supported
  // rates, of which 50 and 60 Hz are set.
  EXPECT_EQ(60, Code.PreferredRefreshRate_UB);
  EXPECT_EQ(1u, Code.Rate50Hz_B & Code.Rate60Hz_B);
  EXPECT_EQ(0u, Code.Rate75Hz_B | Code.Rate85Hz_B | Code.Rate60HzReducedBlanking_B);
  // Only the 18 bytes of the descriptor are compared. The temporary that Encode returns lives
  // until the end of this expression, long enough for the pointer into it.
  EXPECT_EQ(0, std::memcmp(&E[54], &Encode(*R)[54], 18));
  const std::string Text = CEdidDescriptorBlocksParser::SingleDescriptorToString(R->Descriptors_X[0].CvtTimingCodes_X, "");
  EXPECT_NE(std::string::npos, Text.find("Addressable lines: 280, aspect ratio: 16/10, preferred vertical rate: 60Hz(supported: 50Hz 60Hz)\n"));

  // A zero white point index leaves both entries unused.
  R = WithDescriptor({0, 0, 0, 0xFB, 0, 0, 0x5C, 0x50, 0x54, 0x78, 2, 0x9A, 0x60, 0x64, 0x8C, 0x0A, 0x20, 0x20});
  EXPECT_EQ(0u, R->Descriptors_X[0].WhitePoints_X[0].Valid_B | R->Descriptors_X[0].WhitePoints_X[1].Valid_B);
  R = WithDescriptor({0, 0, 0, 0xFB, 0, 1, 0x0C, 0x50, 0x54, 0x78, 2, 0x0A, 0x60, 0x64, 0x8C, 0x0A, 0x20, 0x20}, &E);
  // The coordinate stays the raw ten-bit code held in a float: 0x50 * 4 + 3 = 0x143, the 3 coming
  // from bits 3 and 2 of 0x0C. It is not divided by 1024 as the base block's chromaticity is.
  EXPECT_EQ(0x143, R->Descriptors_X[0].WhitePoints_X[0].X_f);
  EXPECT_EQ(0x150, R->Descriptors_X[0].WhitePoints_X[0].Y_f);
  EXPECT_EQ(E, Encode(*R));
  // Gamma is stored as (gamma - 1) * 100. 1.05f lies just below 1.05, yet the byte must be 5 and
  // not 4.
  R->Descriptors_X[0].WhitePoints_X[0].Gamma_f = 1.05f;
  EXPECT_EQ(5, Encode(*R)[54 + 9]);

  // Established timings III: bits 7 and 0 of the first byte.
  R = WithDescriptor({0, 0, 0, 0xF7, 0, 0x0A, 0x81, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, &E);
  const ZEP_EDID_ADDITIONAL_STANDARD_TIMINGS_DESCRIPTOR &A = R->Descriptors_X[0].AdditionalTimings_X;
  // The first byte of the bit list is 0x81. Bit 7 is timing 0 and bit 0 is timing 7, counted from
  // the top as for the established timings.
  ASSERT_EQ(2u, A.NbTimings_UL);
  EXPECT_EQ(ZEP_EDID_ADDITIONAL_TIMING_640x350p85, A.Timings_E[0]);
  EXPECT_EQ(ZEP_EDID_ADDITIONAL_TIMING_1152x864p85, A.Timings_E[1]);
  // The timings are numbered 0 to 43, so 44 marks the unused entries of the 128.
  EXPECT_TRUE(std::all_of(A.Timings_E + 2, A.Timings_E + 128, [](uint32_t v) { return v == 44; }));
  EXPECT_EQ(E, Encode(*R));

  // Standard timing identifiers, all unused.
  R = WithDescriptor({0, 0, 0, 0xFA, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}, &E);
  EXPECT_EQ(0, R->Descriptors_X[0].NbStandardTimings_UB);
  EXPECT_EQ(E, Encode(*R));
  // This descriptor has six slots. A count of seven is cut with a warning and status 0, while the
  // base block's standard timings refuse a count that is too high.
  R->Descriptors_X[0].NbStandardTimings_UB = 7;
  EDID_REPORT Report_X;
  Encode(*R, &Report_X);
  EXPECT_EQ(std::vector<std::string>{"Encode: Too many additional timings (nb=7 vs max=6)."}, Texts(Report_X));

  R = WithDescriptor({0, 0, 0, 0xF9, 0, 3, 0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE, 0x11, 0x22, 0x33, 0x44}, &E);
  // The coefficients are 16-bit values stored low byte first, starting after the version byte 3:
  // 0x34, 0x12 gives 0x1234, and the last two bytes 0x33, 0x44 give 0x4433.
  EXPECT_EQ(0x1234, R->Descriptors_X[0].ColorManagement_X.RedA3_UW);
  EXPECT_EQ(0x4433, R->Descriptors_X[0].ColorManagement_X.BlueA2_UW);
  EXPECT_EQ(E, Encode(*R));
}

// ---- extension blocks --------------------------------------------------------------------

TEST(EdidExtensions, KindsChecksumsAndCount) {
  Bytes E = Preset(ZEP_DV_EEDID_HDMI);
  // Tag 0x00 belongs to no known kind, so the block is kept raw. The 0x11 filling would show if
  // the encoder cleared or interpreted any of it.
  Bytes Unknown(128, 0x11);
  Unknown[0] = 0x00;
  E.insert(E.end(), Unknown.begin(), Unknown.end());
  E[126] = 2;
  FixChecksums(E);
  // The sum is broken after FixChecksums, which would otherwise repair it. The expected text names
  // the bytes 128-255, so the warning points at the right block.
  E[255] ^= 0x01; // the CEA-861 block's checksum goes wrong
  auto R = NewRecord();
  EDID_REPORT Report_X = Parse(E.data(), 384, R.get());
  ASSERT_EQ(0u, Report_X.Status_UL);
  EXPECT_EQ(std::vector<std::string>{"Decode: Checksum for bytes 128-255 is invalid."}, Texts(Report_X));
  ASSERT_EQ(2u, R->NbExtensions_UL);
  EXPECT_EQ(ZEP_EDID_EXTENSION_TYPE_CEA_861, R->Extensions_X[0].Type_E);
  // Type 11 marks the unknown block. Its 128 raw bytes include tag and checksum, which is what
  // lets the encoder put it back.
  EXPECT_EQ(11u, R->Extensions_X[1].Type_E);
  EXPECT_EQ(128u, R->Extensions_X[1].Unsupported_X.Size_UL);
  EXPECT_EQ(0, std::memcmp(&E[256], R->Extensions_X[1].Unsupported_X.Data_UB, 128));
  // The raw block goes back unchanged but for its checksum, which is fixed.
  E[255] ^= 0x01;
  const Bytes Out = Encode(*R);
  EXPECT_EQ(0, std::memcmp(&E[256], &Out[256], 128));

  // 258 blocks: 256 extensions decoded, the last block ignored.
  Bytes Many(258 * 128, 0);
  // The copied base block still says 2 in byte 126, yet 256 extensions are decoded from the 257
  // present: the buffer length and the size of the array set the limit.
  std::copy(E.begin(), E.begin() + 128, Many.begin());
  for (uint32_t n = 1; n < 258; ++n)
    Many[n * 128] = 0x40;
  FixChecksums(Many);
  ASSERT_EQ(0u, Parse(Many.data(), static_cast<uint32_t>(Many.size()), R.get()).Status_UL);
  EXPECT_EQ(256u, R->NbExtensions_UL);
  EXPECT_EQ(ZEP_EDID_EXTENSION_TYPE_DISPLAY_INFORMATION, R->Extensions_X[255].Type_E);
}

TEST(EdidExtensions, TagsAndBlockMap) {
  for (uint8_t Tag_UB : {0xA7, 0xAF, 0xBF})
    EXPECT_EQ(8u, CEdidExtensionParser::GetExtensionType(Tag_UB));
  // Three tags read as the same kind, and the way back has a single answer. Looking up kind 8
  // gives 0xA7 whichever of the three was read.
  EXPECT_EQ(0xA7, CEdidExtensionParser::GetExtensionTypeValue(8));
  EXPECT_EQ(11u, CEdidExtensionParser::GetExtensionType(0x00));
  EXPECT_EQ(0x00, CEdidExtensionParser::GetExtensionTypeValue(10));

  Bytes E = BaseBlock();
  Bytes Map(128, 0);
  // A block map holds one tag per byte from byte 1 on. The two CEA-861 tags give a list of two,
  // and the zeros after them are not counted.
  Map[0] = 0xF0;
  Map[1] = 0x02;
  Map[2] = 0x02;
  E.insert(E.end(), Map.begin(), Map.end());
  E[126] = 1;
  FixChecksums(E);
  auto R = NewRecord();
  ASSERT_EQ(0u, Parse(E.data(), 256, R.get()).Status_UL);
  const ZEP_EDID_EXTENSION_BLOCK_MAP &M = R->Extensions_X[0].BlockMap_X;
  ASSERT_EQ(2u, M.NbExtensionTypes_UL);
  EXPECT_EQ(ZEP_EDID_EXTENSION_TYPE_CEA_861, M.ExtensionTypes_E[1]);
  EXPECT_EQ(E, Encode(*R));
  // A map of 126 known tags fills its list without overrunning it.
  std::fill(E.begin() + 129, E.begin() + 255, 0x02);
  // The fill ended before byte 255, the map's checksum, which leaves exactly bytes 1 to 126 of the
  // block as tags.
  FixChecksums(E);
  ASSERT_EQ(0u, Parse(E.data(), 256, R.get()).Status_UL);
  EXPECT_EQ(126u, R->Extensions_X[0].BlockMap_X.NbExtensionTypes_UL);
}

TEST(EdidExtensions, LocalizedStrings) {
  Bytes E = BaseBlock();
  Bytes Loc(128, 0);
  // Byte 3 holds the Unicode version in two halves: 0x61 is major 6 and minor 1. With zeros from
  // byte 5 on, there is no string table.
  const uint8_t Head[] = {0x50, 0x01, 0x02, 0x61, 0x02};
  std::memcpy(Loc.data(), Head, sizeof(Head));
  E.insert(E.end(), Loc.begin(), Loc.end());
  E[126] = 1;
  FixChecksums(E);
  auto R = NewRecord();
  ASSERT_EQ(0u, Parse(E.data(), 256, R.get()).Status_UL);
  const ZEP_EDID_EXTENSION_LOCALIZED_STRING &S = R->Extensions_X[0].LocalizedString_X;
  EXPECT_EQ(0u, S.NbStringTables_UL);
  EXPECT_EQ(6, S.UnicodeMajor_UB);
  EXPECT_EQ(1, S.UnicodeMinor_UB);
  EXPECT_EQ(E, Encode(*R));

  // A string size beyond the record's 32 bytes: clamped on decoding.
  const uint8_t Table[] = {48, 0x00, 0, 0, 0, 0, 40};
  std::memcpy(&E[128 + 5], Table, sizeof(Table));
  for (uint32_t i = 0; i < 40; ++i)
    E[128 + 12 + i] = static_cast<uint8_t>('a' + i % 26);
  FixChecksums(E);
  ASSERT_EQ(0u, Parse(E.data(), 256, R.get()).Status_UL);
  ASSERT_EQ(1u, R->Extensions_X[0].LocalizedString_X.NbStringTables_UL);
  // Only the kept part is limited to 32. The table as a whole is accepted and parsing still
  // answers 0.
  EXPECT_EQ(32, R->Extensions_X[0].LocalizedString_X.StringTables_X[0].ManufacturerNameSize_UB);
  // ... and refused on encoding.
  R->Extensions_X[0].LocalizedString_X.StringTables_X[0].ManufacturerNameSize_UB = 33;
  Bytes Out(256);
  uint32_t Length_UL = 256;
  EXPECT_EQ(3u, GetBuffer(*R, Out.data(), &Length_UL).Status_UL);
  // Two tables from byte 5: a second one ending on byte 126 is written and
  // read back; one byte longer it would end on the block's checksum byte.
  ZEP_EDID_EXTENSION_LOCALIZED_STRING &W = R->Extensions_X[0].LocalizedString_X;
  // W refers to the table data inside R, so clearing and filling it changes what GetBuffer encodes
  // below.
  W = {};
  W.NbStringTables_UL = 2;
  // A table takes one length byte, five header bytes, three sizes and its characters. The first
  // one is 9 + 96 = 105 bytes, from byte 5 to 109. The second starts at 110 and needs 9 + 8 = 17,
  // so it ends on byte 126; a ninth character would need byte 127.
  W.StringTables_X[0].ManufacturerNameSize_UB = W.StringTables_X[0].ModelNameSize_UB =
      W.StringTables_X[0].SerialNumberSize_UB = 32;
  for (uint8_t Last_UB : {uint8_t{8}, uint8_t{9}}) {
    SCOPED_TRACE(int(Last_UB));
    W.StringTables_X[1].SerialNumberSize_UB = Last_UB;
    std::fill(W.StringTables_X[1].SerialNumber_UB, W.StringTables_X[1].SerialNumber_UB + Last_UB, 0x5A);
    Out.assign(256, 0);
    // GetBuffer overwrites the length, so it is set again for each size along with a cleared
    // buffer.
    Length_UL = 256;
    const EDID_REPORT Report_X = GetBuffer(*R, Out.data(), &Length_UL);
    if (Last_UB == 9) {
      EXPECT_EQ(3u, Report_X.Status_UL);
      continue;
    }
    ASSERT_EQ(0u, Report_X.Status_UL);
    // The last character has to be on byte 126 itself, next to the checksum. This catches a limit
    // that is one byte too strict as well as a shifted layout.
    EXPECT_EQ(0x5A, Out[128 + 126]);
    auto Back = NewRecord();
    ASSERT_EQ(0u, Parse(Out.data(), 256, Back.get()).Status_UL);
    const ZEP_EDID_LOCALIZED_STRING_TABLE &T = Back->Extensions_X[0].LocalizedString_X.StringTables_X[1];
    EXPECT_EQ(8, T.SerialNumberSize_UB);
    EXPECT_EQ(0x5A, T.SerialNumber_UB[7]);
  }
  // Tables that do not fit their block.
  R->Extensions_X[0].LocalizedString_X.NbStringTables_UL = 4;
  // A table with a 32-byte name takes at least 41 bytes, so four need 164 or more, and only the
  // 122 bytes from 5 to 126 are available.
  for (uint32_t i = 0; i < 4; ++i)
    R->Extensions_X[0].LocalizedString_X.StringTables_X[i].ManufacturerNameSize_UB = 32;
  EXPECT_EQ(3u, GetBuffer(*R, Out.data(), &Length_UL).Status_UL);
}

// ---- CEA-861 ------------------------------------------------------------------------------

TEST(EdidCea861, OffsetsAndEmptyBlocks) {
  auto R = NewRecord();
  // Offset 0 says that the block has neither data blocks nor timings, so the valid-looking video
  // block in the body must be ignored.
  Bytes E = CeaEdid(0, {0x42, 0x90, 0x04});
  ASSERT_EQ(0u, Parse(E.data(), 256, R.get()).Status_UL);
  EXPECT_EQ(0, Cea(*R).NbDataBlocks_UB);
  EXPECT_EQ(0, Cea(*R).NbDetailedTimings_UB);
  EXPECT_EQ(0, Encode(*R)[130]);
  // Descriptors only: the offset is 4.
  R->Extensions_X[0].Cea861_X.NbDetailedTimings_UB = 1;
  // The timing gets a clock and a sync type with a code, since a sync type without one would end
  // the encoding with status 4.
  R->Extensions_X[0].Cea861_X.DetailedTimings_X[0].PixelClock_UL = 74250000;
  R->Extensions_X[0].Cea861_X.DetailedTimings_X[0].SyncType_E = 3;
  // The offset names the first byte of the timings. With no data blocks before them, that is the
  // byte right after the four header bytes.
  EXPECT_EQ(4, Encode(*R)[130]);
}

TEST(EdidCea861, DataBlockExamples) {
  auto R = NewRecord();
  // Each data block starts with a byte whose top three bits are the kind and whose low five are
  // the length: 0x23 is an audio block of 3 bytes, 0x68 a vendor block of 8. The seven blocks take
  // 39 bytes, so the offset passed is 43.
  const Bytes Blocks = {0x23, 0x09, 0x07, 0x07, 0x42, 0x90, 0x04, 0x68, 0x03, 0x0C, 0x00, 0x10, 0x00, 0xB8, 0x3C,
                        0x20, 0x83, 0x4F, 0x00, 0x00, 0xE3, 0x05, 0x03, 0x01, 0x67, 0x01, 0x02, 0x03, 0x04, 0x05,
                        0x06, 0x07, 0x26, 0x01, 0x07, 0x07, 0x7F, 0x07, 0x07};
  const Bytes E = CeaEdid(static_cast<uint8_t>(4 + Blocks.size()), Blocks);
  ASSERT_EQ(0u, Parse(E.data(), 256, R.get()).Status_UL);
  const ZEP_EDID_EXTENSION_CEA_861 &C = Cea(*R);
  ASSERT_EQ(7, C.NbDataBlocks_UB);

  const ZEP_EDID_CEA_861_DATA_BLOCK &Audio = C.DataBlocks_X[0];
  ASSERT_EQ(ZEP_EDID_CEA_861_BLOCK_TYPE_AUDIO, Audio.Type_E);
  ASSERT_EQ(1, Audio.Audio_X.NbDescriptors_UB);
  const ZEP_EDID_CEA_861_SHORT_AUDIO_DESCRIPTOR &A = Audio.Audio_X.Descriptors_X[0];
  // 0x09 holds format 1 in bits 3 to 6 and the channel count minus one in the low three bits,
  // which gives LPCM with two channels.
  EXPECT_EQ(ZEP_EDID_CEA_861_AUDIO_FORMAT_LPCM, A.Format_E);
  EXPECT_EQ(2, A.NbChannels_UB);
  EXPECT_EQ(1u, A.SampleRate32kHz_B & A.SampleRate44kHz_B & A.SampleRate48kHz_B);
  EXPECT_EQ(0u, A.SampleRate88kHz_B | A.SampleRate96kHz_B | A.SampleRate176kHz_B | A.SampleRate192kHz_B);
  EXPECT_EQ(1u, A.SampleSize16Bit_B & A.SampleSize20Bit_B & A.SampleSize24Bit_B);

  const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VIDEO &V = C.DataBlocks_X[1].Video_X;
  ASSERT_EQ(2, V.NbDescriptors_UB);
  // Bit 7 is the native flag and the low seven bits are the VIC: 0x90 is native VIC 16, and 0x04
  // is VIC 4 without the flag.
  EXPECT_EQ(16, V.Descriptors_X[0].Vic_UB);
  EXPECT_EQ(1u, V.Descriptors_X[0].Native_B);
  EXPECT_EQ(4, V.Descriptors_X[1].Vic_UB);
  EXPECT_EQ(0u, V.Descriptors_X[1].Native_B);

  const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VENDOR_SPECIFIC &H = C.DataBlocks_X[2].VendorSpecific_X;
  // The registration id is stored low byte first, the physical address after it high byte first:
  // 0x10, 0x00 is 0x1000 = 4096.
  EXPECT_EQ(0x000C03u, H.IeeeRegistrationId_UL);
  EXPECT_EQ(4096, H.SourcePhysicalAddress_UW);
  // The flag byte is 0xB8: bit 7 for AI, then bits 5, 4 and 3 for 36-bit, 30-bit and Y444. Bit 6,
  // for 48-bit, is clear.
  EXPECT_EQ(1u, H.AiSupported_B & H.DeepColor36Bit_B & H.DeepColor30Bit_B & H.DeepColorY444_B);
  EXPECT_EQ(0u, H.DeepColor48Bit_B | H.DviDual_B | H.LatencyFieldsPresent_B);
  // The clock byte counts in steps of 5 MHz: 0x3C is 60, so 300 MHz.
  EXPECT_EQ(300000000u, H.MaxTmdsFrequency_UL);

  const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_SPEAKER &S = C.DataBlocks_X[3].Speaker_X;
  // 0x4F sets bits 0 to 3 and bit 6. The two clear bits between them are the rear centre and front
  // left/right centre pairs.
  EXPECT_EQ(1u, S.FrontLeftRight_B & S.Lfe_B & S.FrontCenter_B & S.RearLeftRight_B & S.RearLeftRightCenter_B);
  EXPECT_EQ(0u, S.RearCenter_B | S.FrontLeftRightCenter_B);

  EXPECT_EQ(ZEP_EDID_CEA_861_BLOCK_TYPE_COLORIMETRY, C.DataBlocks_X[4].Type_E);
  // Kinds without fields of their own keep their raw bytes. The first of them is the extended tag,
  // 0x05 for colorimetry, so it counts in the size of 3.
  EXPECT_EQ(3u, C.DataBlocks_X[4].Unsupported_X.PayloadSize_UL);
  EXPECT_EQ(0x05, C.DataBlocks_X[4].Unsupported_X.Payload_UB[0]);

  const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VENDOR_SPECIFIC &O = C.DataBlocks_X[5].VendorSpecific_X;
  EXPECT_EQ(0x030201u, O.IeeeRegistrationId_UL);
  // Of the seven bytes three are the id and two the physical address, which leaves 0x06 and 0x07
  // as payload.
  ASSERT_EQ(2u, O.PayloadSize_UL);
  EXPECT_EQ(0x06, O.Payload_UB[0]);

  // Audio format codes 0 and 15 name no format.
  EXPECT_EQ(14u, C.DataBlocks_X[6].Audio_X.Descriptors_X[0].Format_E);
  EXPECT_EQ(14u, C.DataBlocks_X[6].Audio_X.Descriptors_X[1].Format_E);

  // Written back: the HDMI block with twelve payload bytes, of which byte 7
  // keeps its two latency flags only and the last four are zero; everything
  // else as it was; audio codes 0 and 15 both come back as 15.
  const Bytes Out = Encode(*R);
  // The HDMI block is replaced as a whole: its header becomes 0x6C for 12 bytes, and the 0x20 it
  // ended with has neither latency flag, so it is written as zero. The audio byte 0x01 returns as
  // 0x79, format 15 with the same two channels.
  Bytes Expected(Blocks.begin(), Blocks.begin() + 7);
  const uint8_t Hdmi[] = {0x6C, 0x03, 0x0C, 0x00, 0x10, 0x00, 0xB8, 0x3C, 0x00, 0, 0, 0, 0};
  Expected.insert(Expected.end(), Hdmi, Hdmi + sizeof(Hdmi));
  Expected.insert(Expected.end(), Blocks.begin() + 16, Blocks.begin() + 32);
  Expected.insert(Expected.end(), {0x26, 0x79, 0x07, 0x07, 0x7F, 0x07, 0x07});
  // The HDMI block grew from 9 to 13 bytes, so the offset moves from 43 to 47.
  EXPECT_EQ(4 + Expected.size(), Out[130]);
  EXPECT_EQ(Expected, Bytes(Out.begin() + 132, Out.begin() + 132 + Expected.size()));
}

TEST(EdidCea861, LatencyFieldsRoundTrip) {
  auto R = NewRecord();
  // 0xC0 sets both latency flags. Each latency byte b stands for (b - 1) * 2 milliseconds: 0x0B is
  // 11 and gives 20, 0x12 is 18 and gives 34.
  const Bytes Hdmi = {0x6C, 0x03, 0x0C, 0x00, 0x10, 0x00, 0xB8, 0x3C, 0xC0, 0x0B, 0x07, 0x12, 0x0D};
  const Bytes E = CeaEdid(4 + 13, Hdmi);
  ASSERT_EQ(0u, Parse(E.data(), 256, R.get()).Status_UL);
  const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VENDOR_SPECIFIC &H = Cea(*R).DataBlocks_X[0].VendorSpecific_X;
  EXPECT_EQ(20, H.VideoLatency_UW);
  EXPECT_EQ(12, H.AudioLatency_UW);
  EXPECT_EQ(34, H.InterlacedVideoLatency_UW);
  EXPECT_EQ(24, H.InterlacedAudioLatency_UW);
  // The block already has the twelve bytes the encoder writes for HDMI, so here even the HDMI
  // block comes back unchanged.
  EXPECT_EQ(E, Encode(*R));
}

TEST(EdidCea861, ShortHdmiBlockReadsOnlyItsOwnBytes) {
  // A five-byte HDMI block followed by a video block whose bytes would read as
  // the HDMI flags and clock if the walk trusted the HDMI layout.
  auto R = NewRecord();
  // The five bytes are the id and the physical address. The next byte in memory, 0x43, is the
  // video block's header and would sit where the HDMI flags go, with 0xFF as the clock.
  const Bytes E = CeaEdid(4 + 6 + 4, {0x65, 0x03, 0x0C, 0x00, 0x10, 0x00, 0x43, 0xFF, 0xFF, 0xFF});
  ASSERT_EQ(0u, Parse(E.data(), 256, R.get()).Status_UL);
  ASSERT_EQ(2, Cea(*R).NbDataBlocks_UB);
  const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VENDOR_SPECIFIC &H = Cea(*R).DataBlocks_X[0].VendorSpecific_X;
  EXPECT_EQ(0x1000, H.SourcePhysicalAddress_UW);
  // Fields the block is too short for must be zero, not whatever the record held before.
  EXPECT_EQ(0u, H.AiSupported_B | H.DeepColor48Bit_B | H.MaxTmdsFrequency_UL | H.LatencyFieldsPresent_B);
}

TEST(EdidCea861, CollectionAndTimingWalkStayInTheBlock) {
  auto R = NewRecord();
  // A block that starts before the offset is read whole even when it reaches
  // past it; the descriptors then start inside it.
  Bytes E = CeaEdid(8, {0x42, 0x90, 0x04, 0x45, 1, 2, 3, 4, 5});
  ASSERT_EQ(0u, Parse(E.data(), 256, R.get()).Status_UL);
  ASSERT_EQ(2, Cea(*R).NbDataBlocks_UB);
  ASSERT_EQ(5, Cea(*R).DataBlocks_X[1].Video_X.NbDescriptors_UB);
  EXPECT_EQ(5, Cea(*R).DataBlocks_X[1].Video_X.Descriptors_X[4].Vic_UB);
  // The timing walk starts at byte 8, the first VIC of the second block. The bytes 1, 2 make a
  // non-zero clock, so one timing is counted; at byte 26 the clock is zero and the walk ends.
  EXPECT_EQ(1, Cea(*R).NbDetailedTimings_UB);
  // A block that would take the checksum byte ends the collection; one that
  // ends just before it is read.
  for (uint8_t Length_UB : {26, 27}) {
    Bytes Body;
    // Three blocks of 32 bytes fill bytes 4 to 99. The fourth has its header on byte 100, so 26
    // bytes of content end on byte 126 and 27 would end on the checksum.
    for (uint32_t k = 0; k < 3; ++k) {
      Body.push_back(0x5F);
      Body.insert(Body.end(), 31, 0x01);
    }
    Body.push_back(static_cast<uint8_t>(0x40 | Length_UB));
    Body.insert(Body.end(), Length_UB, 0x02);
    // The longer body has 124 bytes. The one that would land on the checksum byte is cut, while
    // the header keeps its claim of 27.
    Body.resize(std::min<size_t>(Body.size(), 123));
    // With the offset at 127 the offset itself does not end the collection, so the length of the
    // fourth block is what the test decides on.
    E = CeaEdid(127, Body);
    ASSERT_EQ(0u, Parse(E.data(), 256, R.get()).Status_UL);
    EXPECT_EQ(Length_UB == 26 ? 4 : 3, Cea(*R).NbDataBlocks_UB) << int(Length_UB);
  }
  // Twenty-five one-byte blocks: twenty are kept.
  E = CeaEdid(4 + 50, Bytes(25 * 2, 0));
  for (uint32_t i = 0; i < 25; ++i) {
    // 0x41 is a video block of length 1, so each block takes two bytes. The blocks are written
    // into the finished EDID, hence the second FixChecksums.
    E[128 + 4 + 2 * i] = 0x41;
    E[128 + 5 + 2 * i] = static_cast<uint8_t>(i + 1);
  }
  FixChecksums(E);
  ASSERT_EQ(0u, Parse(E.data(), 256, R.get()).Status_UL);
  // The record has room for twenty blocks. The other five are left out, and the status stays 0.
  EXPECT_EQ(20, Cea(*R).NbDataBlocks_UB);
  // Offsets past the block and descriptors that would reach the checksum.
  for (uint8_t Offset_UB : {0x80, 0xFF, 0x73, 0x6E, 0x6D}) {
    E = CeaEdid(Offset_UB, Bytes(123, 0x01));
    ASSERT_EQ(0u, Parse(E.data(), 256, R.get()).Status_UL) << int(Offset_UB);
    // A timing takes 18 bytes and may end on byte 126 at the latest. From 0x6D = 109 it does
    // exactly that; from 0x6E it would take the checksum byte.
    EXPECT_EQ(Offset_UB == 0x6D ? 1 : 0, Cea(*R).NbDetailedTimings_UB) << int(Offset_UB);
  }
  // Presets whose offset leaves no room for a descriptor decode none.
  for (uint32_t Preset_UL : {ZEP_DV_EEDID_HDMI_MRK2, ZEP_DV_EEDID_HDMI_ZENTO_HMI, ZEP_DV_EEDID_HDMI_12GxC_HMI}) {
    const Bytes P = Preset(Preset_UL);
    ASSERT_EQ(0u, Parse(P.data(), 256, R.get()).Status_UL);
    EXPECT_EQ(0, Cea(*R).NbDetailedTimings_UB) << Preset_UL;
  }
}

TEST(EdidCea861, EncoderRefusesWhatTheBlockCannotHold) {
  auto R = NewRecord();
  const Bytes E = CeaEdid(4 + 3, {0x42, 0x90, 0x04});
  ASSERT_EQ(0u, Parse(E.data(), 256, R.get()).Status_UL);
  ZEP_EDID_EXTENSION_CEA_861 &C = R->Extensions_X[0].Cea861_X;
  Bytes Out(256);
  uint32_t Length_UL = 256;
  // 32 video descriptors would need a length of 32: five bits hold 31.
  C.DataBlocks_X[0].Video_X.NbDescriptors_UB = 32;
  EXPECT_EQ(3u, GetBuffer(*R, Out.data(), &Length_UL).Status_UL);
  // 31 is the largest length five bits can hold. The header byte then reads 0x5F: kind 2 in the
  // top three bits and ones below.
  C.DataBlocks_X[0].Video_X.NbDescriptors_UB = 31;
  EXPECT_EQ(0u, GetBuffer(*R, Out.data(), &Length_UL).Status_UL);
  EXPECT_EQ(0x5F, Out[132]);
  // Raw payloads and vendor payloads alike.
  C.DataBlocks_X[0].Type_E = ZEP_EDID_CEA_861_BLOCK_TYPE_COLORIMETRY;
  C.DataBlocks_X[0].Unsupported_X.PayloadSize_UL = 40;
  EXPECT_EQ(3u, GetBuffer(*R, Out.data(), &Length_UL).Status_UL);
  C.DataBlocks_X[0].Type_E = ZEP_EDID_CEA_861_BLOCK_TYPE_VENDOR_SPECIFIC;
  // The id is not the HDMI one, so the raw payload is what gets written. It follows three id bytes
  // and two address bytes: 5 + 27 = 32, one more than the length field holds.
  C.DataBlocks_X[0].VendorSpecific_X.IeeeRegistrationId_UL = 0x123456;
  C.DataBlocks_X[0].VendorSpecific_X.PayloadSize_UL = 27;
  EXPECT_EQ(3u, GetBuffer(*R, Out.data(), &Length_UL).Status_UL);
  // Too many blocks for 123 bytes, and a sixth descriptor past the checksum.
  C.NbDataBlocks_UB = 20;
  // Twenty blocks are within the record's limit, but each takes 1 + 6 bytes. Together that is 140
  // bytes for the 123 between header and checksum.
  for (uint32_t i = 0; i < 20; ++i) {
    C.DataBlocks_X[i].Type_E = ZEP_EDID_CEA_861_BLOCK_TYPE_VIDEO;
    C.DataBlocks_X[i].Video_X.NbDescriptors_UB = 6;
  }
  EXPECT_EQ(3u, GetBuffer(*R, Out.data(), &Length_UL).Status_UL);
  C.NbDataBlocks_UB = 1;
  C.DataBlocks_X[0].Video_X.NbDescriptors_UB = 31;
  // The video block takes bytes 4 to 35, so the timings start at 36. Five of them end on byte 125,
  // and the sixth does not fit.
  C.NbDetailedTimings_UB = 6;
  // Each timing gets a sync type that has a code, so status 3 below can only come from the lack of
  // room.
  for (ZEP_EDID_DETAILED_TIMING_DESCRIPTOR &T : C.DetailedTimings_X)
    T.SyncType_E = ZEP_EDID_SYNC_TYPE_DIGITAL_SEPARATE_SYNC;
  EXPECT_EQ(3u, GetBuffer(*R, Out.data(), &Length_UL).Status_UL);
  C.NbDetailedTimings_UB = 6;
  C.NbDataBlocks_UB = 0; // descriptors from offset 4: six end at byte 111
  EXPECT_EQ(0u, GetBuffer(*R, Out.data(), &Length_UL).Status_UL);
  // The record holds twenty blocks, so 21 is refused before the encoder can read past the array.
  C.NbDataBlocks_UB = 21;
  EXPECT_EQ(3u, GetBuffer(*R, Out.data(), &Length_UL).Status_UL);
}

// ---- texts --------------------------------------------------------------------------------

TEST(EdidText, BaseBlockRegions) {
  // The complete text is compared, so labels, tabs and line ends are fixed by this test. Codes are
  // printed in decimal (0x1234 as 4660). The serial number, free text and name keep their own line
  // feed and padding, which is why the next heading follows the padding without a new line.
  const Bytes E = EdidTest::LoadHexFile(std::string(EDID_TEST_CORPUS_DIR) + "/analog_crt.hex");
  EXPECT_EQ("Header Information:\n"
            "\tEDID Version: 1.3\n"
            "\tManufacturer: ABC (Product Code: 4660)\n"
            "\tSerial Number: 305419896\n"
            "\tManufacture Time: 2020 (Week 12)\n"
            "Basic Display Parameters:\n"
            "\tDigital Input?: false\n"
            "\tScreen Size: 52x29\n"
            "\tDisplay Gamma: 2.2\n"
            "\tDPMS Standby Supported?: true\n"
            "\tDPMS Suspend Supported?: true\n"
            "\tDPMS ActiveOff Supported?: true\n"
            "\tStandard sRGB Color Space?: false\n"
            "\tPreferred Timing Mode?: true\n"
            "\tContinuous Timings Supported?: false\n"
            "\tVideo Input Parameters (Analog):\n"
            "\t\tDisplay Type: RGB color\n"
            "\t\tWhite Level: 0.714\n"
            "\t\tSync Level: -0.286\n"
            "\t\tBlank-To-Black Setup Expected?: true\n"
            "\t\tSeparateSync Supported?: true\n"
            "\t\tCompositeSync Supported?: true\n"
            "\t\tSyncOnGreen Supported?: true\n"
            "\t\tVSync Pulse Serrate?: true\n"
            "Chromaticity Coordinates:\n"
            "\tRed Pos: (0.639648, 0.330078)\n"
            "\tGreen Pos: (0.299805, 0.599609)\n"
            "\tBlue Pos: (0.150391, 0.0595703)\n"
            "\tWhite Pos: (0.3125, 0.329102)\n"
            "Supported Established Timings:\n"
            "\t640x480p60: true\n"
            "\t800x600p60: true\n"
            "\t1024x768p60: true\n"
            "Standard Timing Information:\n"
            "\tX Resolution: 1920, Aspect Ratio: 16/9, Vertical Frequency: 60\n"
            "\tX Resolution: 1280, Aspect Ratio: 5/4, Vertical Frequency: 60\n"
            "\tX Resolution: 1600, Aspect Ratio: 4/3, Vertical Frequency: 60\n"
            "Descriptor Blocks: \n"
            "\tDetailed Timing Descriptor:\n"
            "\t\tPixel Clock: 65000000\n"
            "\t\tActive: 1024 pixels, 768 lines\n"
            "\t\tBlanking: 320 pixels, 38 lines\n"
            "\t\tFront Porch: 24 (H), 3 (V)\n"
            "\t\tSync Pulse Width: 136 (H), 6 (V)\n"
            "\t\tImage Size: 310x230\n"
            "\t\tBorder: 0 pixels, 0 lines\n"
            "\t\tInterlaced?: false\n"
            "\t\tStereo Mode: No Stereo\n"
            "\t\tSync Type: Bipolar Analog Composite\n"
            "\t\tBipolar?: true\n"
            "\t\tVSync Serration?: true\n"
            "\t\tSync On All Three RGB Lines?: false\n"
            "\t\t2-way Line Interleaved?: false\n"
            "\tDisplay Serial Number:\n"
            "\t\tSN-000123\n   "
            "\tUnspecified Text:\n"
            "\t\tLab monitor\n "
            "\tDisplay Name:\n"
            "\t\tAnalog CRT\n  ",
            ToString(E.data(), static_cast<uint32_t>(E.size())));
}

// The digital input's lines, and "undefined" for any value a list does not name.
TEST(EdidText, DigitalInputAndUnnamedValues) {
  auto R = NewRecord();
  R->Digital_B = 1;
  // Depth code n stands for 2n + 4 bits, so 1 prints 6-bit and 3 prints 10-bit, while 0 and 7 have
  // no name. The interface is the record's own value and not the code in the block: a 5 here
  // prints undefined, although block code 5 is DisplayPort.
  const struct {
    uint32_t DisplayType_UL, BitDepth_UL, Interface_UL;
    const char *pLines_c;
  } Cases[] = {
      {3, 3, ZEP_EDID_VIDEO_INTERFACE_DISPLAY_PORT,
       "\tVideo Input Parameters (Digital):\n\t\tDisplay Type: RGB 4:4:4 + YCrCb 4:4:4 + YCrCb 4:2:2\n"
       "\t\tBit Depth: 10-bit\n\t\tVideo Interface: DisplayPort\n"},
      {0, 1, ZEP_EDID_VIDEO_INTERFACE_HDMI_A,
       "\t\tDisplay Type: RGB 4:4:4\n\t\tBit Depth: 6-bit\n\t\tVideo Interface: HDMI-A\n"},
      {4, 0, 0, "\t\tDisplay Type: undefined\n\t\tBit Depth: undefined\n\t\tVideo Interface: undefined\n"},
      {1, 7, 5, "\t\tBit Depth: undefined\n\t\tVideo Interface: undefined\n"},
  };
  // The region parsers format a record directly, so the test can set values that no decoding would
  // produce.
  const CEdidBasicDisplayParametersParser Basic_O;
  for (const auto &C : Cases) {
    R->DisplayType_E = C.DisplayType_UL;
    R->BitDepth_E = C.BitDepth_UL;
    R->VideoInterface_E = C.Interface_UL;
    const std::string Text = Basic_O.ToString(*R);
    EXPECT_NE(std::string::npos, Text.find(C.pLines_c)) << Text;
  }
  R->Digital_B = 0;
  R->DisplayType_E = ZEP_EDID_DISPLAY_TYPE_ANALOG_UNDEFINED;
  EXPECT_NE(std::string::npos, Basic_O.ToString(*R).find("\t\tDisplay Type: undefined\n"));

  R->NbEstablishedTimings_UL = 2;
  // The second entry is the count value. A value without a name still gets its line, so the number
  // of lines matches the number of entries.
  R->EstablishedTimings_E[0] = ZEP_EDID_ESTABLISHED_TIMING_1152x870p75;
  R->EstablishedTimings_E[1] = NB_ZEP_EDID_ESTABLISHED_TIMING;
  EXPECT_EQ("Supported Established Timings:\n\t1152x870p75: true\n\tundefined: true\n",
            CEdidEstablishedTimingsParser().ToString(*R));
  R->NbStandardTimings_UB = 1;
  R->StandardTimings_X[0] = {1024, NB_ZEP_EDID_ASPECT_RATIO, 75};
  EXPECT_EQ("Standard Timing Information:\n\tX Resolution: 1024, Aspect Ratio: undefined, Vertical Frequency: 75\n",
            CEdidStandardTimingInformationParser().ToString(*R));
}

// The texts of every kind of display descriptor with data of its own.
TEST(EdidText, DisplayDescriptors) {
  auto RegionText = [](const char *pFile_c) {
    const Bytes E = EdidTest::LoadHexFile(std::string(EDID_TEST_CORPUS_DIR) + "/" + pFile_c);
    // The region is cut out between two headings so that the expected text can leave out the rest.
    // If no extension heading follows, the length becomes larger than the text and substr takes
    // everything up to the end. A missing start heading returns the full text, which then shows in
    // the failure.
    const std::string Text = ToString(E.data(), static_cast<uint32_t>(E.size()));
    const size_t At = Text.find("Descriptor Blocks: \n");
    return At == std::string::npos ? Text : Text.substr(At, Text.find("Extensions: ", At) - At);
  };
  // Some lists print a fixed number of lines: six aspect ratios with undefined for the unused
  // places, and four CVT codes of which the last two are all zero bytes. The CVT version line has
  // no line end, so the first code follows it directly.
  EXPECT_EQ("Descriptor Blocks: \n"
            "\tDisplay Range Limits:\n"
            "\t\tHorizontal Line Rate: Min: 30000, Max: 160000\n"
            "\t\tVertical Field Rate: Min: 48, Max: 75\n"
            "\t\tMaximum Pixel Clock Rate: 300000000\n"
            "\t\tExtended Timing Information Type: CVT\n"
            "\t\t\tVersion: 1.1\n"
            "\t\t\tAdditional Clock Precision: 500000\n"
            "\t\t\tMaximum Active Pixels Per Line: 240\n"
            "\t\t\tAspect Ratios:\n"
            "\t\t\t\t4/3\n\t\t\t\t16/9\n\t\t\t\t16/10\n\t\t\t\tundefined\n\t\t\t\tundefined\n\t\t\t\tundefined\n"
            "\t\t\tPreferred Aspect Ratio: 16/9\n"
            "\t\t\tReduced Blanking Preferred: true\n"
            "\t\t\tStandard Blanking: true\n"
            "\t\t\tShrink: Horizontal: true, Vertical Shrink: true\n"
            "\t\t\tStretch: Horizontal: true, Vertical: true\n"
            "\t\t\tPreferred Vertical Refresh Rate: 60\n"
            "\tAdditional White Point Data:\n"
            "\t\tIndex 1: (323, 336) / Gamma=2.2\n"
            "\t\tIndex 2: (386, 402) / Gamma=2.4\n"
            "\tAdditional Standard Timing:\n"
            "\t\tX Resolution: 1920, Aspect Ratio: 16/9, Vertical Frequency: 60\n"
            "\t\tX Resolution: 1920, Aspect Ratio: 16/9, Vertical Frequency: 120\n"
            "\t\tX Resolution: 1680, Aspect Ratio: 16/10, Vertical Frequency: 60\n"
            "\tCVT Timing Codes:\n"
            "\t\tVersion: 1"
            "\t\tAddressable lines: 280, aspect ratio: 16/10, preferred vertical rate: 60Hz(supported: 50Hz 60Hz)\n"
            "\t\tAddressable lines: 556, aspect ratio: 16/9, preferred vertical rate: 75Hz(supported: 50Hz 60Hz 75Hz "
            "85Hz 60Hz CVT-RB)\n"
            "\t\tAddressable lines: 0, aspect ratio: 4/3, preferred vertical rate: 50Hz(supported:)\n"
            "\t\tAddressable lines: 0, aspect ratio: 4/3, preferred vertical rate: 50Hz(supported:)\n",
            RegionText("display_descriptors.hex"));
  // Established timings III: entry v of the list for v from 0 to 43.
  auto EstablishedThree = [] {
    // These are the ten timings the file sets. The text lists all 44 entries as index and value,
    // and the unused ones show 44, so entry 10 reads 10: 44.
    const uint32_t Set_UL[] = {0, 7, 9, 18, 27, 36, 40, 41, 42, 43};
    std::string Text;
    for (uint32_t v = 0; v < 44; ++v)
      Text += "\t\t" + std::to_string(v) + ": " + std::to_string(v < 10 ? Set_UL[v] : 44) + "\n";
    return Text;
  };
  // The colour values are the same 16-bit numbers as in the parser test, printed in decimal: 4660
  // is 0x1234 and 17459 is 0x4433. The range limits again use the 255 offsets, with 285000 from 30
  // + 255.
  EXPECT_EQ(std::string("Descriptor Blocks: \n"
            "\tDetailed Timing Descriptor:\n"
            "\t\tPixel Clock: 74250000\n"
            "\t\tActive: 1920 pixels, 540 lines\n"
            "\t\tBlanking: 280 pixels, 22 lines\n"
            "\t\tFront Porch: 88 (H), 2 (V)\n"
            "\t\tSync Pulse Width: 44 (H), 5 (V)\n"
            "\t\tImage Size: 540x336\n"
            "\t\tBorder: 2 pixels, 1 lines\n"
            "\t\tInterlaced?: true\n"
            "\t\tStereo Mode: Left Image On Even Lines\n"
            "\t\tSync Type: Digital Separate Sync\n"
            "\t\tPositive Vertical Sync Polarity?: true\n"
            "\t\tPositive Horizontal Sync Polarity?: true\n"
            "\t\t2-way Line Interleaved?: true\n"
            "\tAdditional Standard Timing 3:\n"
            "\t\tVersion: 10") +
                EstablishedThree() +
            "\tDisplay Color Management:\n"
            "\t\tVersion: 3"
            "\t\tRed: A3=4660, A2=22136, A3=39612, A2=57072, A3=8721, A2=17459\n"
            "\tDisplay Range Limits:\n"
            "\t\tHorizontal Line Rate: Min: 285000, Max: 295000\n"
            "\t\tVertical Field Rate: Min: 265, Max: 275\n"
            "\t\tMaximum Pixel Clock Rate: 170000000\n"
            "\t\tExtended Timing Information Type: Secondary GTF Supported\n"
            "\t\t\tStart Frequency: 80000\n"
            "\t\t\tC Value: 40\n"
            "\t\t\tM Value: 600\n"
            "\t\t\tK Value: 128\n"
            "\t\t\tJ Value: 20\n",
            RegionText("more_descriptors.hex"));
}

TEST(EdidText, ExtensionBlocks) {
  Bytes E = EdidTest::LoadHexFile(std::string(EDID_TEST_CORPUS_DIR) + "/extensions.hex");
  std::string Text = ToString(E.data(), static_cast<uint32_t>(E.size()));
  // Only the start of the extension text is compared, hence the open end after 0x11. The two
  // string tables differ in form: UTF-8 strings are printed as byte values, UTF-16BE ones as
  // characters.
  const std::string Expected = "Extensions: \n"
                               "\tBlock Map:\n"
                               "\t\tExtension 0: Localized String\n"
                               "\t\tExtension 1: Display Information\n"
                               "\tLocalized String:\n"
                               "\t\tVersion: 1.0\n"
                               "\t\tUnicode Version: 6.1.2\n"
                               "\t\tString Tables:\n"
                               "\t\t\tUTF Type: UTF-8\n"
                               "\t\t\tLanguage ID: ENG (4660)\n"
                               "\t\t\tManufacturer Name: 0x4D, 0x61, 0x6B, 0x65, 0x72\n"
                               "\t\t\tModel Name: 0x4D, 0x6F, 0x64, 0x65, 0x6C, 0x20, 0x58\n"
                               "\t\t\tSerial Number: 0x30, 0x30, 0x34, 0x32\n"
                               "\n"
                               "\t\t\tUTF Type: UTF-16BE\n"
                               "\t\t\tLanguage ID:  (0)\n"
                               "\t\t\tManufacturer Name: Fab\n"
                               "\t\t\tModel Name: Mx\n"
                               "\t\t\tSerial Number: 7\n"
                               "\tDisplay Information:\n"
                               "\t\tData: 0x40, 0x1, 0x2, 0x3, 0x10, 0x11,";
  EXPECT_NE(std::string::npos, Text.find(Expected)) << Text;

  E = EdidTest::LoadHexFile(std::string(EDID_TEST_CORPUS_DIR) + "/hdmi_sink.hex");
  Text = ToString(E.data(), static_cast<uint32_t>(E.size()));
  // Each part is searched by itself, so their order and the text between them are not checked. The
  // second vendor block, id 12869080 (0xC45DD8), has no HDMI layout and prints its payload raw.
  // The two detailed timings share one heading, with an empty line between them.
  for (const char *pPart_c :
       {"\tCEA-861:\n\t\tVersion: 3\n\t\tUnderscan Supported?: true\n\t\tBasic Audio Supported?: true\n",
        "\t\t\tSupported Sample Depths: 16-bit 20-bit 24-bit \n\n\t\t\tAudioFormat: AC-3\n\t\t\tNbChannels: 6\n"
        "\t\t\tSupported Sample Rates: 32kHz 44kHz 48kHz \n\t\t\tMaximumBitrate: 640000\n",
        "\t\tVideo Data Block:\n\t\t\tVIC: 16, Format 1920x1080@60, Native Resolution?: true\n",
        "\t\t\tMax TMDS Frequency?: 300000000\n\t\t\tLatency Fields?: true\n\t\t\t\tVideo Latency: 20\n"
        "\t\t\t\tAudio Latency: 12\n\t\t\tInterlaced Latency Fields?: true\n\t\t\t\tVideo Latency: 34\n",
        "\t\t\tIEEE Registration ID: 12869080\n\t\t\tSource Physical Address: 0\n\t\t\tPayload: 0x01, 0x78\n",
        "\t\tundefined:\n\t\t\tPayload: 0x05, 0x03, 0x01\n\t\tDetailed Timing Descriptor:\n\t\t\tPixel Clock: 74250000\n",
        "\t\t\t2-way Line Interleaved?: false\n\n\t\t\tPixel Clock: 27000000\n"})
    EXPECT_NE(std::string::npos, Text.find(pPart_c)) << pPart_c;
}

// ---- records from callers ----------------------------------------------------------------

TEST(EdidRecords, HostileFieldsNeverOverrun) {
  // Every field of the record filled with one byte value, then the top-level
  // counts set in range so that every region runs: nested counts, sizes and
  // enumeration values stay hostile. Encoding answers a status and writes
  // nothing past the buffer, the text reads nothing past the record (the
  // sanitizer builds check the reads), and what was written decodes again.
  auto R = NewRecord();
  uint32_t Encoded_UL = 0;
  for (uint8_t Fill_UB : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
    std::memset(R.get(), Fill_UB, sizeof(*R));
    // Eight timings and four descriptors are the largest counts the base block can hold, so each
    // slot is run through its encoder.
    R->NbStandardTimings_UB = 8;
    R->NbDescriptors_UL = 4;
    for (uint32_t i = 0; i < 4; ++i) {
      // Steps of three modulo twelve give four different kinds per filling. 0x00 gives 0, 3, 6, 9;
      // 0x01 gives 1, 4, 7, 10; 0x80 gives 8, 11, 2, 5. Over the five fillings each type from 0 to
      // 11 occurs.
      R->Descriptors_X[i].Type_E = (Fill_UB + 3 * i) % 12;
      // A detailed timing needs a sync type with a code. The filling values would end the encoding
      // with status 4 before the extensions are reached.
      if (R->Descriptors_X[i].Type_E == ZEP_EDID_DESCRIPTOR_TYPE_DETAILED_TIMING_DESCRIPTOR)
        R->Descriptors_X[i].DetailedTiming_X.SyncType_E = ZEP_EDID_SYNC_TYPE_DIGITAL_SEPARATE_SYNC;
    }
    // 42 is no extension type, so the last block also runs the path for unknown kinds.
    const uint32_t Types_UL[6] = {ZEP_EDID_EXTENSION_TYPE_BLOCK_MAP, ZEP_EDID_EXTENSION_TYPE_CEA_861,
                                  ZEP_EDID_EXTENSION_TYPE_LOCALIZED_STRING, ZEP_EDID_EXTENSION_TYPE_CEA_861, 9, 42};
    R->NbExtensions_UL = 6;
    for (uint32_t n = 0; n < 6; ++n)
      R->Extensions_X[n].Type_E = Types_UL[n];
    // 1 and 3 are the places of the two CEA-861 blocks in the list above. The same number serves
    // as their count of data blocks, so one block is tried with one and the other with three.
    for (uint32_t n : {1u, 3u}) {
      ZEP_EDID_EXTENSION_CEA_861 &C = R->Extensions_X[n].Cea861_X;
      C.NbDataBlocks_UB = static_cast<uint8_t>(n);
      C.NbDetailedTimings_UB = 1;
      C.DetailedTimings_X[0].SyncType_E = ZEP_EDID_SYNC_TYPE_ANALOG_COMPOSITE;
      for (uint32_t i = 0; i < n; ++i) {
        C.DataBlocks_X[i].Type_E = (Fill_UB + i) % 21;
        // Lengths that fit, whatever the kind (the four counts do not overlap).
        C.DataBlocks_X[i].Audio_X.NbDescriptors_UB = 3;
        C.DataBlocks_X[i].Video_X.NbDescriptors_UB = 3;
        C.DataBlocks_X[i].VendorSpecific_X.PayloadSize_UL = 2;
        C.DataBlocks_X[i].Unsupported_X.PayloadSize_UL = 3;
      }
    }
    R->Extensions_X[2].LocalizedString_X.NbStringTables_UL = 1;
    R->Extensions_X[2].LocalizedString_X.StringTables_X[0].ManufacturerNameSize_UB = 5;
    R->Extensions_X[2].LocalizedString_X.StringTables_X[0].ModelNameSize_UB = 5;
    // With three strings of 5 bytes the table needs 9 + 15 = 24 bytes, which fits the block. The
    // remaining fields of the table keep the filling.
    R->Extensions_X[2].LocalizedString_X.StringTables_X[0].SerialNumberSize_UB = 5;

    // Seven blocks are the base and six extensions. The 16 bytes behind them are outside the
    // length passed to GetBuffer, so any change there is a write past the caller's buffer.
    Bytes Out(7 * 128 + 16, 0xEE);
    uint32_t Length_UL = 7 * 128;
    const EDID_REPORT Report_X = GetBuffer(*R, Out.data(), &Length_UL);
    EXPECT_TRUE(std::all_of(Out.begin() + 7 * 128, Out.end(), [](uint8_t b) { return b == 0xEE; })) << int(Fill_UB);
    EXPECT_FALSE(ToString(*R).empty());
    if (Report_X.Status_UL == 0) {
      ++Encoded_UL;
      EXPECT_EQ(7u * 128, Length_UL);
      // Parsing goes into the same record. That costs nothing, because the next filling overwrites
      // it completely.
      EXPECT_EQ(0u, Parse(Out.data(), Length_UL, R.get()).Status_UL) << int(Fill_UB);
    } else {
      ADD_FAILURE() << int(Fill_UB) << ": status " << Report_X.Status_UL;
    }
  }
  // Without this count a filling that was refused could pass with little tested. All five must get
  // through to the last extension.
  EXPECT_EQ(5u, Encoded_UL); // every extension block was written
}
