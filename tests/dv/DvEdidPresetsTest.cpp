// The built-in E-EDID presets: sizes, the fixed fields of every block, the
// checksums, the values of each base block profile, the extension blocks,
// and their loading by an RX stream type's mode.

#include "dv/DvTestFixture.h"

#include "core/Dv/DvEdidPresets.h"

#include <cstring>
#include <numeric>
#include <vector>

using DvConversions_NS::GetEdid;

namespace {

// Copies a preset into a vector, so that tests can index it and compare it by content. A preset
// without data gives an empty vector, and callers that index must check the size first.
std::vector<uint8_t> Preset(uint32_t Preset_UL) {
  // A value no preset has, so a GetEdid that leaves the size unwritten is noticed.
  uint32_t Size_UL = 0xDEAD;
  const uint8_t *pBytes_UB = GetEdid(Preset_UL, &Size_UL);
  if (!pBytes_UB) {
    EXPECT_EQ(0u, Size_UL) << Preset_UL;
    return {};
  }
  return std::vector<uint8_t>(pBytes_UB, pBytes_UB + Size_UL);
}

// Reads a 16-bit value stored low byte first, as EDID stores product codes and pixel clocks: bytes
// 1A 36 give 0x361A. Offset + 1 must lie inside the vector, as nothing checks it.
uint32_t Word(const std::vector<uint8_t> &E, size_t Offset) { return E[Offset] | E[Offset + 1] << 8; }

} // namespace

// Presets without data, and numbers from NB_ZEP_DV_EEDID_PRESET on, must give a null pointer
// together with size 0. The second call passes a null size pointer, which GetEdid has to accept.
TEST(DvEdidPresets, SizesAndNoCopies) {
  const struct {
    uint32_t Preset_UL, Size_UL;
  } Cases[] = {{ZEP_DV_EEDID_EMPTY, 0},
               {ZEP_DV_EEDID_DVIA_DEPRECATED, 0},
               {ZEP_DV_EEDID_DVID, 128},
               {ZEP_DV_EEDID_HDMI, 256},
               {ZEP_DV_EEDID_DVID_DUAL, 256},
               {ZEP_DV_EEDID_HDMI_MRK, 256},
               {ZEP_DV_EEDID_DVID_MRK, 128},
               {ZEP_DV_EEDID_HDMI_MRK2, 256},
               {ZEP_DV_EEDID_DVID_MRK2, 128},
               {ZEP_DV_EEDID_DISPLAYPORT_1_2, 256},
               {ZEP_DV_EEDID_HDMI_ZENTO_HMI, 256},
               {ZEP_DV_EEDID_DVID_ZENTO_HMI, 128},
               {ZEP_DV_EEDID_HDMI_12GxC_HMI, 256},
               {ZEP_DV_EEDID_DVID_12GxC_HMI, 128},
               {ZEP_DV_EEDID_HDMI_KAVRA_HMI, 256},
               {ZEP_DV_EEDID_HDMI_KAVRA_HMI_FRL3, 256},
               {ZEP_DV_EEDID_HDMI_KAVRA_HMI_FRL5, 256},
               {NB_ZEP_DV_EEDID_PRESET, 0},
               {0xFFFFFFFF, 0}};
  // Pointer and size are checked together because a caller may test either one to find out whether
  // there is data.
  for (const auto &C : Cases) {
    uint32_t Size_UL = 0xDEAD;
    const uint8_t *pBytes_UB = GetEdid(C.Preset_UL, &Size_UL);
    EXPECT_EQ(C.Size_UL, Size_UL) << C.Preset_UL;
    EXPECT_EQ(C.Size_UL != 0, pBytes_UB != nullptr) << C.Preset_UL;
    // The same constant bytes every time.
    EXPECT_EQ(pBytes_UB, GetEdid(C.Preset_UL, nullptr)) << C.Preset_UL;
  }
}

// The loop starts at the first preset with data and runs to the count, so a newly added preset is
// checked without a change here.
TEST(DvEdidPresets, FixedFieldsAndChecksumsOfEveryBlock) {
  static const uint8_t HEADER[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  // One whole 18-byte descriptor: five bytes of header with tag 0xFC for a product name, then 13
  // characters padded with spaces. It is the third descriptor, at 54 + 2 * 18 = 90.
  static const uint8_t NAME[] = {0x00, 0x00, 0x00, 0xFC, 0x00, 'K', 'A', 'V', 'R', 'A', '-',
                                 'd',  'v',  ' ',  ' ',  ' ',  ' ', ' '};
  for (uint32_t p = ZEP_DV_EEDID_DVID; p < NB_ZEP_DV_EEDID_PRESET; p++) {
    SCOPED_TRACE(p);
    std::vector<uint8_t> E = Preset(p);
    ASSERT_FALSE(E.empty());
    EXPECT_EQ(0, std::memcmp(HEADER, E.data(), sizeof(HEADER)));
    // The maker's code is stored high byte first as three 5-bit letters with A as 1: 0x46DA splits
    // into 17, 22 and 26.
    EXPECT_EQ(0x46, E[8]); // "QVZ"
    EXPECT_EQ(0xDA, E[9]);
    // The four bytes of the serial number, which the presets leave at zero.
    EXPECT_EQ(0u, Word(E, 12) | Word(E, 14));
    EXPECT_EQ(0, std::memcmp(NAME, &E[90], sizeof(NAME)));
    // Byte 126 counts the extension blocks that follow: 0 for 128 bytes, 1 for 256.
    EXPECT_EQ(E.size() / 128 - 1, E[126]);
    // Each block has its own checksum byte, which brings its 128 bytes to a multiple of 256.
    // Changing any byte of a preset therefore means adjusting the last byte of the same block.
    for (size_t b = 0; b < E.size(); b += 128)
      EXPECT_EQ(0u, std::accumulate(&E[b], &E[b + 128], 0u) & 0xFF) << "block at " << b;
    if (E.size() == 256) {
      // Tag 2 marks a CTA extension. Its revision is 3 except in the dual-link DVI preset, which
      // has revision 1.
      EXPECT_EQ(0x02, E[128]);
      EXPECT_EQ(p == ZEP_DV_EEDID_DVID_DUAL ? 1 : 3, E[129]);
    }
  }
}

// Base block values of each preset: the profile and the preset's own.
TEST(DvEdidPresets, BaseBlockProfiles) {
  // Pixel clocks in units of 10 kHz, the first two bytes of a detailed timing: 0x361A is 13850, or
  // 138.5 MHz, and 0xE808 is 59400, or 594 MHz.
  enum : uint32_t { T1 = 0x361A, T4K60 = 0xE808, T4K30 = 0x7404, P60 = 0x3A02, I60 = 0x1D01 };
  // Tags of descriptors that hold no timing. Such a descriptor starts with a zero clock and has
  // its tag in byte 3.
  enum : uint32_t { DUMMY = 0x10, RANGE = 0xFD };
  // The rows are filled by position, so a new column must be added at the same place in every row.
  const struct {
    uint32_t Preset_UL, Product_UL, Week_UL, Year_UL, Version_UL, Input_UL, ScreenW_UL, ScreenH_UL, Gamma_UL,
        Features_UL, Chroma0_UL, Established_UL, Std6_UL, Std7_UL, Dtd1_UL, Dtd2_UL, Dtd4Tag_UL, Dtd4Clock_UL;
  } Cases[] = {
      // D, preset 2 variant
      {2, 1, 13, 2009, 3, 0x80, 0, 0, 0xA0, 0x09, 0xEE, 0xAFCF00, 0x0101, 0x0101, T1, RANGE, DUMMY, 0},
      // H0
      {3, 1, 0xFF, 2009, 4, 0x82, 0, 0, 0x00, 0x1F, 0x00, 0xAFCF00, 0x0100, 0x0100, T1, RANGE, DUMMY, 0},
      // D2
      {4, 1, 7, 2010, 3, 0x80, 0, 0, 0xA0, 0x01, 0xEE, 0xAFCF00, 0x0100, 0x0100, T1, RANGE, DUMMY, 0},
      // H with the 1080 descriptors and 300 MHz
      {5, 2, 0xFF, 2013, 4, 0x82, 0, 0, 0x00, 0x1F, 0x00, 0, 0x0101, 0x0101, P60, I60, RANGE, 0x1E},
      {6, 2, 0xFF, 2013, 4, 0x81, 0, 0, 0x00, 0x07, 0xEE, 0xAFCF00, 0x0101, 0x0101, T1, RANGE, DUMMY, 0},
      {7, 2, 0xFF, 2013, 4, 0x82, 0, 0, 0x00, 0x1F, 0x00, 0, 0x0101, 0x0101, T4K60, P60, RANGE, 0x3C},
      {8, 2, 0xFF, 2013, 4, 0x81, 0, 0, 0x00, 0x07, 0xEE, 0xAFCF00, 0x0101, 0x0101, T1, RANGE, DUMMY, 0},
      // P: the second descriptor is T1080P60 marked interlaced
      {9, 3, 12, 2018, 4, 0xA5, 80, 45, 0x78, 0x0A, 0x0D, 0xFFFF80, 0x0101, 0x0101, T4K60, P60, RANGE, 0x3C},
      {10, 4, 0xFF, 2018, 4, 0x82, 0, 0, 0x00, 0x1F, 0x00, 0, 0x0101, 0x0101, T4K30, P60, RANGE, 0x3C},
      {11, 4, 0xFF, 2018, 4, 0x81, 0, 0, 0x00, 0x07, 0xEE, 0xAFCF00, 0x0101, 0x0101, T1, RANGE, DUMMY, 0},
      {12, 2, 0xFF, 2013, 4, 0x82, 0, 0, 0x00, 0x1F, 0x00, 0, 0x0101, 0x0101, T4K60, P60, RANGE, 0x3C},
      {13, 2, 0xFF, 2013, 4, 0x81, 0, 0, 0x00, 0x07, 0xEE, 0xAFCF00, 0x0101, 0x0101, T1, RANGE, DUMMY, 0},
      {14, 2, 0xFF, 2013, 4, 0x82, 1, 1, 0x00, 0x1F, 0x00, 0, 0x0101, 0x0101, T4K60, P60, RANGE, 0x3C},
      {15, 2, 0xFF, 2013, 4, 0x82, 1, 1, 0x00, 0x1F, 0x00, 0, 0x0101, 0x0101, T4K60, P60, RANGE, 0x3C},
      {16, 2, 0xFF, 2013, 4, 0x82, 1, 1, 0x00, 0x1F, 0x00, 0, 0x0101, 0x0101, T4K60, P60, RANGE, 0x3C},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Preset_UL);
    std::vector<uint8_t> E = Preset(C.Preset_UL);
    // Stops before the fixed offsets below, which would read past the end of a shorter preset.
    ASSERT_GE(E.size(), 128u);
    EXPECT_EQ(C.Product_UL, Word(E, 10));
    EXPECT_EQ(C.Week_UL, E[16]);
    // The year is stored as an offset from 1990, so 2013 is 23.
    EXPECT_EQ(C.Year_UL - 1990, E[17]);
    EXPECT_EQ(1, E[18]);
    EXPECT_EQ(C.Version_UL, E[19]);
    EXPECT_EQ(C.Input_UL, E[20]);
    EXPECT_EQ(C.ScreenW_UL, E[21]);
    EXPECT_EQ(C.ScreenH_UL, E[22]);
    EXPECT_EQ(C.Gamma_UL, E[23]);
    EXPECT_EQ(C.Features_UL, E[24]);
    EXPECT_EQ(C.Chroma0_UL, E[25]);
    // Three bytes of timing flags, joined high byte first: AF CF 00 gives 0xAFCF00.
    EXPECT_EQ(C.Established_UL, uint32_t(E[35] << 16 | E[36] << 8 | E[37]));
    // The standard timings are byte pairs from offset 38, counted from 0, so number 6 is at 38 +
    // 12 = 50. They are joined in byte order, unlike the values read by Word.
    EXPECT_EQ(C.Std6_UL, uint32_t(E[50] << 8 | E[51]));
    EXPECT_EQ(C.Std7_UL, uint32_t(E[52] << 8 | E[53]));
    EXPECT_EQ(C.Dtd1_UL, Word(E, 54));
    // The second descriptor starts at 72. Where the table says RANGE, its tag at 72 + 3 is
    // compared, otherwise its clock: preset 2 needs 0xFD at 75, preset 5 needs 0x1D01 at 72.
    EXPECT_EQ(C.Dtd2_UL, C.Dtd2_UL == RANGE ? E[75] : Word(E, 72));
    EXPECT_EQ(C.Dtd4Tag_UL, E[111]);
    if (C.Dtd4Tag_UL == RANGE) {
      // Byte 9 of the range descriptor at 108 is the highest pixel clock in units of 10 MHz: 0x1E
      // is 300 MHz, 0x3C is 600 MHz. For a dummy descriptor the column is not compared.
      EXPECT_EQ(C.Dtd4Clock_UL, E[117]);
    }
  }
  // The range descriptors of the DVI and the plain HDMI profiles.
  const struct {
    uint32_t Preset_UL, Byte2_UL, VMax_UL, HMax_UL;
  } Ranges[] = {{2, 0x00, 0x64, 0x51}, {3, 0x80, 0x64, 0x51}, {4, 0x00, 0xC8, 0xC8}, {6, 0x00, 0x64, 0x51}};
  // These presets have their range descriptor second, at 72, so its bytes 2, 6, 8 and 9 are at 74,
  // 78, 80 and 81. The limits 0x64 and 0x51 are 100 Hz and 81 kHz.
  for (const auto &R : Ranges) {
    std::vector<uint8_t> E = Preset(R.Preset_UL);
    EXPECT_EQ(R.Byte2_UL, E[74]) << R.Preset_UL;
    EXPECT_EQ(R.VMax_UL, E[78]) << R.Preset_UL;
    EXPECT_EQ(R.HMax_UL, E[80]) << R.Preset_UL;
    EXPECT_EQ(0x11, E[81]) << R.Preset_UL; // 170 MHz
  }
  // The last byte of the second timing, 72 + 17, holds its flags. 0x9E and 0x1E differ only in bit
  // 7, the interlace flag.
  EXPECT_EQ(0x9E, Preset(ZEP_DV_EEDID_DISPLAYPORT_1_2)[89]);
  EXPECT_EQ(0x1E, Preset(ZEP_DV_EEDID_HDMI_MRK2)[89]);
}

TEST(DvEdidPresets, ExtensionBlocks) {
  // Offset_UL is where the detailed timings begin, counted from the start of the extension.
  // FrlByte_UL has 0x100 added when the block is present, so 0x100 means a block whose byte is 0,
  // and 0 means no block.
  const struct {
    uint32_t Preset_UL, Offset_UL, Flags_UL, FrlByte_UL;
  } Cases[] = {{3, 0x11, 0x30, 0},       {4, 0x04, 0x00, 0},       {5, 0x60, 0x71, 0},
               {7, 0x73, 0x71, 0x100},   {9, 0x74, 0x71, 0},       {10, 0x73, 0x71, 0x100},
               {14, 0x63, 0x71, 0x100},  {15, 0x70, 0x71, 0x130},  {16, 0x72, 0x71, 0x150}};
  // The header byte 0x67 is type 3, vendor specific, with 7 bytes of payload. The other three are
  // the vendor's identifier, low byte first.
  static const uint8_t HF[] = {0x67, 0xD8, 0x5D, 0xC4};
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Preset_UL);
    std::vector<uint8_t> E = Preset(C.Preset_UL);
    ASSERT_EQ(256u, E.size());
    const uint8_t *X = &E[128];
    EXPECT_EQ(C.Offset_UL, X[2]);
    EXPECT_EQ(C.Flags_UL, X[3]);
    // Walk the data-block collection: it ends exactly at the offset.
    size_t i = 4, Frl_UL = 0;
    // With offset 4 the collection is empty and the loop does not run, as for preset 4.
    while (i < X[2]) {
      if (std::memcmp(&X[i], HF, sizeof(HF)) == 0)
        Frl_UL = 0x100 | X[i + 7];
      // The low five bits of a header are the payload length, and the header itself adds one: 0x67
      // moves on by 8.
      i += 1 + (X[i] & 0x1F);
    }
    // A wrong length byte makes the walk step over the offset, so i ends up larger.
    EXPECT_EQ(X[2], i);
    EXPECT_EQ(C.FrlByte_UL, Frl_UL);
  }
  // HDR static metadata right after the collection of X7.
  std::vector<uint8_t> E = Preset(ZEP_DV_EEDID_HDMI_MRK2);
  EXPECT_EQ((std::vector<uint8_t>{0xE3, 0x06, 0x0F, 0x01, 0x00}), std::vector<uint8_t>(&E[128 + 115], &E[128 + 120]));
  // Four detailed timings follow X3's collection, three X4's header.
  EXPECT_EQ(0x1D01u, Word(Preset(ZEP_DV_EEDID_HDMI), 128 + 0x11 + 3 * 18));
  // This preset's timings start at offset 4, so 18 bytes further is the second one; 0x7850 is 308
  // MHz.
  EXPECT_EQ(0x7850u, Word(Preset(ZEP_DV_EEDID_DVID_DUAL), 128 + 4 + 18));
}

// Compares contents, so it holds whether the presets share one array or are equal copies. An edit
// to only one of them fails here.
TEST(DvEdidPresets, SharedPresets) {
  EXPECT_EQ(Preset(ZEP_DV_EEDID_HDMI_MRK2), Preset(ZEP_DV_EEDID_HDMI_12GxC_HMI));
  EXPECT_EQ(Preset(ZEP_DV_EEDID_DVID_MRK), Preset(ZEP_DV_EEDID_DVID_MRK2));
  EXPECT_EQ(Preset(ZEP_DV_EEDID_DVID_MRK), Preset(ZEP_DV_EEDID_DVID_12GxC_HMI));
}

// ---- Auto-load through the mode of an RX stream type ------------------------------------------

TEST_F(DvTest, RxModeLoadsTheBoardsPreset) {
  // The type is RX1 so that the index 1 expected below cannot be mistaken for a default of 0.
  void *Rx = Open(ZEP_ST_RX1);
  // The board names the preset and the driver side supplies its bytes; setting the mode is what
  // starts the load.
  mpBoard->mPreset_UL = ZEP_DV_EEDID_HDMI_MRK;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI))
      << Trelvane::Dbg::GetErrorMessage();
  ASSERT_EQ(1u, mpBoard->mLoadedEdids.size());
  EXPECT_EQ(1, mpBoard->mLoadedEdids[0].first);
  EXPECT_EQ(Preset(ZEP_DV_EEDID_HDMI_MRK), mpBoard->mLoadedEdids[0].second);
  // Loaded again for an unchanged mode.
  mpBoard->mPreset_UL = ZEP_DV_EEDID_DVID;
  // The mode is the same but the board now names another preset, which shows that the preset is
  // asked for again and not remembered.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI));
  ASSERT_EQ(2u, mpBoard->mLoadedEdids.size());
  EXPECT_EQ(Preset(ZEP_DV_EEDID_DVID), mpBoard->mLoadedEdids[1].second);
  // The board's refusal keeps the mode.
  mpBoard->mFail["DV_RxLoadEDID"] = ZEPERR_TIMEOUT;
  // The board's error is returned unchanged. The stored mode must still be HDMI afterwards, or it
  // would no longer match the EDID that the board holds.
  EXPECT_EQ(ZEPERR_TIMEOUT, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_DVI_D));
  EXPECT_EQ(uint32_t(ZEP_DV_MODE_HDMI), Ext().GetMode(ZEP_ST_RX1));
  EXPECT_EQ(2u, mpBoard->mLoadedEdids.size());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}
