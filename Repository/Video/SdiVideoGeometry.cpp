/*
 * Computes buffer sizes, line counts and ancillary room from one characteristics row per public
 * video standard. The size functions first reject an unknown standard or packing with 0, then
 * fetch the row at divisor 1 and do arithmetic on its totals and active counts, leaving bytes per
 * pixel to Core_TranslatePixelsToSize. The line functions work on 1-based line numbers and compare
 * them with the row's field lengths or with fixed blanking ranges. No state is kept between calls.
 */
#include "Repository/Video/SdiVideoGeometry.h"

#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/SdiAncParity.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/ValueSet.h"

#include <cmath>

using Trelvane::Video::IsBetween;
using Trelvane::Video::IsOneOf;

namespace {

bool SizeArgsValid(uint32_t VideoStd_UL, uint32_t Packing_UL) {
  return VideoStd_UL < NB_ZEP_VIDEOSTANDARDS && Packing_UL < NB_ZEP_BUFPACKINGS;
}

const SDI_VIDEOSTD_CHARACTERISTICS &RowOf(uint32_t VideoStd_UL, int Alternate_B = 0) {
  return *GetVideoStdCharacteristic(VideoStd_UL, ZEP_CLOCKDIV_1, Alternate_B);
}

// Raw lines hold 10-bit 4:2:2 samples, three in eight bytes.
uint32_t RawBytes(uint64_t Samples) { return static_cast<uint32_t>(Samples * 8 / 3); }

struct LineRange {
  int First_i;
  int Last_i;
};

// Both ends of a range are inclusive, and a line outside the listed ranges, including 0 or a
// negative one, gives false.
template <std::size_t N> bool InRanges(const LineRange (&Ranges)[N], int Line_i) {
  for (const LineRange &Range_X : Ranges)
    if (Line_i >= Range_X.First_i && Line_i <= Range_X.Last_i)
      return true;
  return false;
}

// The ranges add up to the lines without picture: 20 + 23 + 2 = 45, which is 1125 - 1080. The
// other tables follow the same rule, for example 25 + 5 = 30 for 750 - 720.
constexpr LineRange kInterlaced1125[] = {{1, 20}, {561, 583}, {1124, 1125}};
constexpr LineRange k720[] = {{1, 25}, {746, 750}};
constexpr LineRange kPal[] = {{1, 22}, {311, 335}, {624, 625}};
constexpr LineRange kNtsc487[] = {{1, 19}, {264, 282}};
constexpr LineRange kNtsc480[] = {{1, 22}, {263, 285}};
constexpr LineRange kProgressive1125[] = {{1, 41}, {1122, 1125}};

// High-rate pictures that ride on two links as half-rate psf.
bool RidesAsPsf(uint32_t VideoStd_UL) {
  return IsOneOf(VideoStd_UL, {9, 10, 23, 24, 25, 29, 30, 34, 35, 36});
}

} // namespace

uint32_t GetVideoSize(int Raw_B, uint32_t VideoStd_UL, uint32_t Packing_UL, int Frame_B, int FirstField_B) {
  if (!SizeArgsValid(VideoStd_UL, Packing_UL))
    return 0;
  const SDI_VIDEOSTD_CHARACTERISTICS &Row_X = RowOf(VideoStd_UL);
  const _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(Packing_UL);
  // Raw size covers the whole raster and does not depend on the packing, which still has to be
  // valid. With 2200 x 1125 samples a frame is 2475000 * 8 / 3 = 6600000 bytes. FirstField_B
  // matters only when Frame_B is 0.
  if (Raw_B) {
    const uint32_t Lines_UL = Frame_B ? Row_X.TotalLines : FirstField_B ? Row_X.Field1Lines : Row_X.Field2Lines;
    return RawBytes(uint64_t{Lines_UL} * Row_X.TotalSamples);
  }
  const uint32_t Lines_UL =
      Frame_B ? Row_X.ActiveLines : FirstField_B ? Row_X.Field1ActiveLines : Row_X.Field2ActiveLines;
  return Core_TranslatePixelsToSize(Format_E, uint32_t{Row_X.ActiveSamples} * Lines_UL);
}

uint32_t GetLineSize(int Raw_B, uint32_t VideoStd_UL, uint32_t Packing_UL) {
  if (!SizeArgsValid(VideoStd_UL, Packing_UL))
    return 0;
  const SDI_VIDEOSTD_CHARACTERISTICS &Row_X = RowOf(VideoStd_UL);
  if (Raw_B)
    return RawBytes(Row_X.TotalSamples);
  // The average line, for packings whose line is not whole groups.
  return Core_TranslatePixelsToSize(ZEP2CORE_BufferPacking(Packing_UL),
                                    uint32_t{Row_X.ActiveSamples} * Row_X.ActiveLines) /
         Row_X.ActiveLines;
}

uint32_t GetLineNb(int Total_B, uint32_t VideoStd_UL, uint32_t Packing_UL, int Frame_B, int FirstField_B) {
  if (!SizeArgsValid(VideoStd_UL, Packing_UL))
    return 0;
  const SDI_VIDEOSTD_CHARACTERISTICS &Row_X = RowOf(VideoStd_UL);
  if (Frame_B)
    return Total_B ? Row_X.TotalLines : Row_X.ActiveLines;
  if (Total_B)
    return FirstField_B ? Row_X.Field1Lines : Row_X.Field2Lines;
  return FirstField_B ? Row_X.Field1ActiveLines : Row_X.Field2ActiveLines;
}

bool IsLinePaddingAvailable(uint32_t VideoStd_UL, uint32_t Packing_UL) {
  if (!SizeArgsValid(VideoStd_UL, Packing_UL))
    return false;
  // A line qualifies when its bytes fill whole 64-byte units: 1920 pixels at 2 bytes are 3840 = 60
  // * 64, while 720 pixels give 1440, which leaves a remainder of 32. All ones is treated as a
  // failed size conversion.
  const uint32_t Line_UL = Core_TranslatePixelsToSize(ZEP2CORE_BufferPacking(Packing_UL), RowOf(VideoStd_UL).ActiveSamples);
  return Line_UL != 0xFFFFFFFFu && Line_UL % 64 == 0;
}

uint32_t GetAncSize(uint32_t VideoStd_UL) {
  if (VideoStd_UL >= NB_ZEP_VIDEOSTANDARDS)
    return 0;
  const SDI_VIDEOSTD_CHARACTERISTICS &Row_X = RowOf(VideoStd_UL);
  const uint32_t TS_UL = Row_X.TotalSamples, TL_UL = Row_X.TotalLines;
  const uint32_t AS_UL = Row_X.ActiveSamples, AL_UL = Row_X.ActiveLines;
  // The bracket counts blanking samples: full lines outside the picture plus the horizontal
  // blanking of active lines. For 1920 x 1080 in 2200 x 1125 that is 45 * 2200 + 280 * 1080 =
  // 401400, and the whole sum is 932830.
  const uint32_t Size_UL = 64 * AS_UL + 6 * TL_UL + 400 + 2 * ((TL_UL - AL_UL) * TS_UL + (TS_UL - AS_UL) * AL_UL);
  return Row_X.SampleRate_E == SDI_SAMPLE_RATE_SD ? 2 * Size_UL : Size_UL;
}

uint32_t GetSubFrameVideoSize(int Anc_B, uint32_t VideoStd_UL, uint32_t Packing_UL, uint32_t Mode_UL,
                              uint32_t Subframe_UL) {
  if (!SizeArgsValid(VideoStd_UL, Packing_UL))
    return 0;
  const SDI_VIDEOSTD_CHARACTERISTICS &Row_X = RowOf(VideoStd_UL);
  if (Anc_B) {
    // The bounds start equal, so if the call writes neither of them the size is 0.
    uint32_t Low_UL = 0, High_UL = 0;
    ComputeHighAndLowBornForAnc(Row_X.ActiveLines, Row_X.TotalLines, Row_X.Progressive_B, Mode_UL, Subframe_UL, 0,
                                &Low_UL, &High_UL);
    return RawBytes(uint64_t{High_UL - Low_UL} * Row_X.TotalSamples);
  }
  const uint32_t NbSubframes_UL = HelperMaxNumberOfSubFrame(Mode_UL);
  // Also catches a sub-frame count of 0 before it is used as a divisor.
  if (Subframe_UL >= NbSubframes_UL)
    return 0;
  const uint32_t Active_UL = Row_X.ActiveLines;
  // Rounds to the nearest line, and the last sub-frame takes what remains so that the parts add up
  // to the picture. With 487 lines in 4 parts: 121.75 becomes 122, and the last part gets 487 - 3
  // * 122 = 121.
  const uint32_t Lines_UL = static_cast<uint32_t>(
      std::trunc(static_cast<float>(Active_UL) / static_cast<float>(NbSubframes_UL) + 0.5f));
  const uint32_t Mine_UL = Subframe_UL == NbSubframes_UL - 1 ? Active_UL - (NbSubframes_UL - 1) * Lines_UL : Lines_UL;
  return Core_TranslatePixelsToSize(ZEP2CORE_BufferPacking(Packing_UL), uint32_t{Row_X.ActiveSamples} * Mine_UL);
}

// A standard past the table reads row 0 (1080i), as the characteristics
// lookup gives it.
bool IsLineValid(int Line_i, uint32_t VideoStd_UL, int Frame_B, int FirstField_B, int Alternate_B) {
  const SDI_VIDEOSTD_CHARACTERISTICS &Row_X = RowOf(VideoStd_UL, Alternate_B);
  if (Frame_B)
    return Line_i >= 1 && Line_i <= Row_X.TotalLines;
  if (FirstField_B)
    return Line_i >= 1 && Line_i <= Row_X.Field1Lines;
  // Lines are numbered through the frame, so the second field begins right after Field1Lines
  // instead of restarting at 1.
  return Line_i > Row_X.Field1Lines && Line_i <= Row_X.TotalLines;
}

bool BlankingLine(uint32_t VideoStd_UL, int Line_i) {
  // Psf is tested before the number ranges below, so a psf standard gets the interlaced line
  // layout whatever its number.
  if (IsOneOf(VideoStd_UL, {2, 3}) || IsVideoStdPsf(VideoStd_UL))
    return InRanges(kInterlaced1125, Line_i);
  if (IsVideoStd720(VideoStd_UL))
    return InRanges(k720, Line_i);
  if (VideoStd_UL == ZEP_VIDEOSTD_S259M_PAL)
    return InRanges(kPal, Line_i);
  if (VideoStd_UL == ZEP_VIDEOSTD_S259M_NTSC_487)
    return InRanges(kNtsc487, Line_i);
  if (VideoStd_UL == ZEP_VIDEOSTD_S259M_NTSC_480)
    return InRanges(kNtsc480, Line_i);
  if (IsBetween(VideoStd_UL, 38, 42) || VideoStd_UL > 48)
    return false;
  return InRanges(kProgressive1125, Line_i);
}

int AncLineSize(uint32_t VideoStd_UL, int Line_i, int Horizontal_B, int Alternate_B) {
  // The alternate request counts only for standards in the RidesAsPsf list; for others it is
  // dropped and the normal row is used.
  const bool AsPsf_B = Alternate_B && RidesAsPsf(VideoStd_UL);
  const SDI_VIDEOSTD_CHARACTERISTICS &Row_X = RowOf(VideoStd_UL, AsPsf_B);
  const int Samples_i = Row_X.TotalSamples - Row_X.ActiveSamples;
  // Answered before the standard is screened below, and without looking at Line_i. A total of 2200
  // with 1920 active leaves 280 - 12 = 268 words; an SD line of 864 with 720 active gives 2 * 144
  // - 8 = 280.
  if (Horizontal_B)
    return Row_X.SampleRate_E == SDI_SAMPLE_RATE_SD ? 2 * Samples_i - 8 : Samples_i - 12;
  if (IsBetween(VideoStd_UL, 38, 42) || VideoStd_UL > 48)
    return -1;
  // A picture carried as psf follows interlaced line numbering, so BlankingLine, which would judge
  // the public standard by its own layout, is bypassed.
  const bool Blanking_B = AsPsf_B ? InRanges(kInterlaced1125, Line_i) : BlankingLine(VideoStd_UL, Line_i);
  if (!Blanking_B)
    return 0;
  const bool Sd_B = IsOneOf(VideoStd_UL, {ZEP_VIDEOSTD_S259M_PAL, ZEP_VIDEOSTD_S259M_NTSC_487, ZEP_VIDEOSTD_S259M_NTSC_480});
  return Sd_B ? 2 * Row_X.ActiveSamples : Row_X.ActiveSamples;
}
