// Cross-check of the EDID decoder against an independent one: Debian's
// edid-decode reads every built-in E-EDID and the hand-made corpus, and the
// fields both tools print are compared: header, basic display parameters,
// chromaticity to four decimals, detailed timings, range limits, the VIC lists
// with their native flags, audio descriptors, speaker allocation and the HDMI
// vendor-specific block. The tool is installed by the CI's package list; a
// machine without it fails this test rather than skipping it.
//
// Where our reading is mandated to differ from the block's standard reading,
// the comparison follows the mapping below instead of the texts:
// - gamma byte 0xFF: we read 3.55, edid-decode "defined in an extension block";
// - the display type bits of a digital EDID before 1.4: we keep the raw
//   digital code, edid-decode prints the analog colour types: compared by code;
// - standard timing aspect code 0: we read 16:10 at every EDID version,
//   edid-decode 1:1 before 1.3 (standard timings are not compared);
// - VIC bytes 128 and 193 to 255: we always read bit 7 as the native flag and
//   bits 6-0 as the VIC; edid-decode reads the whole byte as the VIC there;
// - the CVT maximum active pixels: we keep the stored code, edid-decode prints
//   eight times it;
// - HDMI latencies: we read byte b as 2b - 2 ms, the HDMI reading; this
//   edid-decode prints 2b + 1 ms, and words for bytes 0 and 255: compared
//   through that relation where it prints milliseconds;
// - maximum audio bit rate: we read byte 2 x 8 kbit/s for every format but
//   LPCM, edid-decode prints it for formats 2 to 8 only: compared there;
// - established timings III: the value names of bit 0 of byte 6
//   (1152x864p85) and of the bits that follow 1440x900p85 (1440x1050...)
//   are our enumeration's; the bits are 1152x864 at 75 Hz and 1400x1050,
//   as edid-decode prints them: compared through that renaming.

#include "edid/EdidTestSupport.h"

#include "core/Dv/DvEdidPresets.h"
#include "core/Edid/EdidParser.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using EdidTest::Bytes;

namespace {

// Tries the PATH entries in order and returns the first full path that may be executed, or an
// empty string when there is none. RunCapture needs that full path, because execv does not search
// PATH itself.
std::string FindTool(const char *pName_c) {
  const char *pPath_c = getenv("PATH");
  std::stringstream Path(pPath_c ? pPath_c : "/usr/bin:/bin");
  std::string Dir;
  while (std::getline(Path, Dir, ':')) {
    const std::string Candidate = Dir + "/" + pName_c;
    if (access(Candidate.c_str(), X_OK) == 0)
      return Candidate;
  }
  return "";
}

// Runs a program without a shell and returns what it wrote on its output.
std::string RunCapture(const std::vector<std::string> &Argv) {
  // The child writes into Pipe_i[1] and the parent drains Pipe_i[0]. Argv[0] is both the path to
  // run and the program's own name, so the list must hold at least that one entry.
  int Pipe_i[2];
  if (pipe(Pipe_i) != 0)
    return "";
  const pid_t Child = fork();
  if (Child == 0) {
    // Only standard output goes into the pipe; what the tool writes on standard error still
    // reaches the test's own log. Once the descriptor is duplicated, both pipe ends can go.
    dup2(Pipe_i[1], STDOUT_FILENO);
    close(Pipe_i[0]);
    close(Pipe_i[1]);
    std::vector<char *> Args;
    for (const std::string &A : Argv)
      Args.push_back(const_cast<char *>(A.c_str()));
    // execv expects the argument array to end in a null pointer. The strings stay owned by Argv,
    // which lives until the process image is replaced.
    Args.push_back(nullptr);
    execv(Args[0], Args.data());
    // Reached only when execv fails. _exit ends the child at once, without running the exit
    // handlers or flushing the output buffers copied from the test process, which would otherwise
    // print twice.
    _exit(127);
  }
  // The parent has to give up its own write end: read reports the end of the stream only when no
  // process holds one open, so the loop below would hang otherwise.
  close(Pipe_i[1]);
  std::string Out;
  char pChunk_c[4096];
  ssize_t n;
  // The pipe is drained before waitpid. The other way round, a child with more output than the
  // pipe can hold would block in write while the parent waited for it to end.
  while ((n = read(Pipe_i[0], pChunk_c, sizeof(pChunk_c))) > 0)
    Out.append(pChunk_c, static_cast<size_t>(n));
  close(Pipe_i[0]);
  int Status_i = 0;
  // Reaps the child; its exit status is not looked at. A program that could not be started leaves
  // the text empty, which parses to zero blocks and fails the block count check in CrossCheck.
  waitpid(Child, &Status_i, 0);
  return Out;
}

// The format must hold exactly one floating-point conversion. The result is cut at 63 characters,
// far more than the short decimals built here.
std::string Format(const char *pFormat_c, double Value_d) {
  char pText_c[64];
  snprintf(pText_c, sizeof(pText_c), pFormat_c, Value_d);
  return pText_c;
}

// The depth of a line in the tool's output, which is what tells headings from their content. An
// empty or all-blank line gives npos, the largest size_t, so callers must test for it before
// comparing depths.
size_t Indent(const std::string &Line) { return Line.find_first_not_of(' '); }

// ---- what edid-decode prints -----------------------------------------------------------

struct ED_DTD {
  // One detailed timing as printed. Block is the tool's block number, 0 for the base block. The
  // clock stays text so that its printed digits are compared, not a rounded number.
  uint32_t Block, HActive, VActive, HFront, HSync, VFront, VSync;
  // Signed, because what is left of the blanking after porch, sync and borders can fall below zero
  // and the tool then prints a minus sign.
  int HBack, VBack;
  bool Interlaced;
  std::string ClockMHz, Details, HPol, VPol;
};

// One short audio descriptor as printed. Rates and sizes stay as the printed list, so their order
// counts in the comparison. The bit rate stays -1 when no such line appears, which no real rate
// equals.
struct ED_AUDIO {
  std::string Format;
  uint32_t Channels = 0;
  std::string Rates, Sizes;
  int BitrateKbps = -1;
};

// Holds the printed text sorted by kind. Vics, Audio, Speakers and Hdmi have one entry for each
// data block of that kind over the whole EDID, in print order, so CrossCheck can pair them by
// index with the blocks it collects from our record.
struct ED_OUTPUT {
  std::vector<std::string> Base;                 // lines of block 0, trimmed
  std::vector<ED_DTD> Dtds;
  std::vector<std::vector<std::string>> Ranges;  // the range line and the lines under it
  std::vector<std::vector<std::pair<uint32_t, bool>>> Vics;
  std::vector<std::vector<ED_AUDIO>> Audio;
  std::vector<std::set<std::string>> Speakers;
  std::vector<std::vector<std::string>> Hdmi;    // lines of each HDMI block, trimmed
  // The base block's four descriptors in order: the title line ("DTD" for a
  // detailed timing) and the lines under it, trimmed.
  std::vector<std::pair<std::string, std::vector<std::string>>> Descriptors;
  std::vector<std::vector<std::string>> DataBlockTitles; // of each CTA-861 block, in order
  uint32_t NbBlocks = 0;
};

std::string Trim(const std::string &s) {
  // Removes leading spaces only; trailing ones stay and would make a whole-line comparison fail.
  const size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a);
}

// Walks the lines once, with state. A "Block n" line sets the block, a line indented by two spaces
// sets the section, and deeper lines are read according to that section. The result depends on
// this indentation, so a tool that lays its output out differently needs changes here.
ED_OUTPUT ParseDecoderOutput(const std::string &Text) {
  ED_OUTPUT O;
  std::vector<std::string> Lines;
  std::stringstream In(Text);
  for (std::string L; std::getline(In, L);)
    Lines.push_back(L);
  static const std::regex BlockRe(R"(^Block (\d+), )");
  // Groups: width, height, the interlace mark, the clock and the text in parentheses. "DTD 1:
  // 1920x1080   60.000000 Hz  16:9  67.500 kHz  148.500000 MHz (a, b)", indented, gives 1920,
  // 1080, an empty mark, 148.500000 and "a, b".
  static const std::regex DtdRe(R"(^\s+DTD\s+\d+:\s+(\d+)x(\d+)(i?)\s+\S+ Hz\s+\S+\s+\S+ kHz\s+([\d.]+) MHz(?: \((.*)\))?$)");
  static const std::regex HRe(R"(^\s+Hfront\s+(\d+) Hsync\s+(\d+) Hback\s+(-?\d+)(?: Hpol ([PN]))?)");
  static const std::regex VRe(R"(^\s+Vfront\s+(\d+) Vsync\s+(\d+) Vback\s+(-?\d+)(?: Vpol ([PN]))?)");
  // The lazy ".*?" matters: a greedy one would swallow a trailing " (native)" and the optional
  // second group would never match, so every VIC would read as not native.
  static const std::regex VicRe(R"(^\s+VIC\s+(\d+):.*?( \(native\))?$)");
  int Block = -1;
  bool Cta_B = false;
  std::string Section;
  for (size_t i = 0; i < Lines.size(); ++i) {
    const std::string &L = Lines[i];
    std::smatch M;
    if (std::regex_search(L, M, BlockRe)) {
      Block = std::stoi(M[1]);
      // Follows the number of the latest block header, so after the loop it is the last block's
      // number plus one, and it stays 0 when no header was seen.
      O.NbBlocks = Block + 1;
      // A section ends with its block. Without this, the first lines of the next block could be
      // filed under the previous block's last heading.
      Section.clear();
      Cta_B = L.find("CTA-861 Extension Block") != std::string::npos;
      // Every CTA-861 block gets an entry, even one that turns out to have no data blocks. That
      // keeps the list in step with the CEA-861 extensions CrossCheck counts.
      if (Cta_B)
        O.DataBlockTitles.emplace_back();
      continue;
    }
    // Drops whatever comes before the first block header as well as blank lines. From here on L
    // has a character that is not a space, so Section.back() below is valid.
    if (Block < 0 || L.empty() || Indent(L) == std::string::npos)
      continue;
    // There is no continue after this part: a base block line is stored here and then also goes
    // through the general reading. A detailed timing of block 0 thus ends up in Base, Descriptors
    // and Dtds.
    if (Block == 0) {
      O.Base.push_back(Trim(L));
      // Depth 4 opens a descriptor and anything deeper belongs to the one opened last. A timing's
      // title is reduced to "DTD", since CompareDescriptor checks only its kind; the values are
      // compared through Dtds.
      if (Section == "Detailed Timing Descriptors:" && Indent(L) == 4)
        O.Descriptors.push_back({std::regex_match(L, M, DtdRe) ? "DTD" : Trim(L), {}});
      else if (Section == "Detailed Timing Descriptors:" && Indent(L) > 4 && !O.Descriptors.empty())
        O.Descriptors.back().second.push_back(Trim(L));
    }
    if (Indent(L) == 2) {
      Section = Trim(L);
      // In a CTA-861 block a heading that ends in a colon names a data block, except the one over
      // the detailed timings. The title is kept without its colon.
      if (Cta_B && Section.back() == ':' && Section != "Detailed Timing Descriptors:")
        O.DataBlockTitles.back().push_back(Section.substr(0, Section.size() - 1));
      // Each heading opens a new entry, so two video blocks in one extension stay two lists. The
      // lines below fill the last entry and rely on this having run first.
      if (Section == "Video Data Block:")
        O.Vics.emplace_back();
      else if (Section == "Audio Data Block:")
        O.Audio.emplace_back();
      else if (Section == "Speaker Allocation Data Block:")
        O.Speakers.emplace_back();
      else if (Section.rfind("Vendor-Specific Data Block (HDMI), OUI 00-0C-03:", 0) == 0)
        O.Hdmi.emplace_back();
      continue;
    }
    // The horizontal and vertical figures are on the two lines that follow, so a timing needs both
    // to exist.
    if (std::regex_match(L, M, DtdRe) && i + 2 < Lines.size()) {
      // Zeroed first: if the two lines do not match their patterns, porches and sync widths stay 0
      // and the polarities empty, and CompareDtd reports the difference.
      ED_DTD D{};
      D.Block = static_cast<uint32_t>(Block);
      D.HActive = std::stoul(M[1]);
      D.VActive = std::stoul(M[2]);
      D.Interlaced = M[3] == "i";
      D.ClockMHz = M[4];
      D.Details = M[5];
      std::smatch H, V;
      if (std::regex_search(Lines[i + 1], H, HRe) && std::regex_search(Lines[i + 2], V, VRe)) {
        D.HFront = std::stoul(H[1]);
        D.HSync = std::stoul(H[2]);
        D.HBack = std::stoi(H[3]);
        D.HPol = H[4];
        D.VFront = std::stoul(V[1]);
        D.VSync = std::stoul(V[2]);
        D.VBack = std::stoi(V[3]);
        D.VPol = V[4];
      }
      O.Dtds.push_back(D);
      // The index is not moved past the two lines just read. The loop visits them in turn, which
      // is how they also reach Base and the descriptor's lines when the block is the base block.
      continue;
    }
    const std::string T = Trim(L);
    // The range line comes first in its entry and CompareRange counts on that. The lines after it
    // are taken while they are at least as deep, so details printed at the same depth are
    // included; a blank or shallower line ends the group.
    if (T.rfind("Monitor ranges (", 0) == 0) {
      O.Ranges.push_back({T});
      for (size_t j = i + 1; j < Lines.size() && !Lines[j].empty() && Indent(Lines[j]) >= Indent(L); ++j)
        O.Ranges.back().push_back(Trim(Lines[j]));
      continue;
    }
    // Lines of a video block that do not have the form of a VIC entry are passed over, so they
    // show up later only as a difference in the list.
    if (Section == "Video Data Block:" && std::regex_match(L, M, VicRe)) {
      O.Vics.back().push_back({std::stoul(M[1]), M[2].matched});
    } else if (Section == "Audio Data Block:") {
      // At depth 4 stands the format name with a colon, which is cut off; deeper lines describe
      // the format opened last. The numbers passed to substr below are the lengths of the prefixes
      // tested, 14 for "Max channels: ", and must change with them.
      if (Indent(L) == 4) {
        O.Audio.back().push_back({});
        O.Audio.back().back().Format = T.substr(0, T.size() - 1);
      } else if (!O.Audio.back().empty()) {
        ED_AUDIO &A = O.Audio.back().back();
        if (T.rfind("Max channels: ", 0) == 0)
          A.Channels = std::stoul(T.substr(14));
        else if (T.rfind("Supported sample rates (kHz): ", 0) == 0)
          A.Rates = T.substr(30);
        else if (T.rfind("Supported sample sizes (bits): ", 0) == 0)
          A.Sizes = T.substr(31);
        else if (T.rfind("Maximum bit rate: ", 0) == 0)
          A.BitrateKbps = std::stoi(T.substr(18));
      }
    } else if (Section == "Speaker Allocation Data Block:") {
      // Keeps the first word, the abbreviation CompareSpeakers looks for. A line without a space
      // is kept whole, because find then returns npos.
      O.Speakers.back().insert(T.substr(0, T.find(' ')));
    } else if (Section.rfind("Vendor-Specific Data Block (HDMI), OUI 00-0C-03:", 0) == 0) {
      O.Hdmi.back().push_back(T);
    }
  }
  return O;
}

// Matches whole lines, not parts: "Model: 12" is not found in a line "Model: 123". Use After for a
// line whose rest is not known beforehand.
bool Has(const std::vector<std::string> &Lines, const std::string &Line) {
  return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
}

// The value after a prefix on the first line that starts with it; empty when none.
std::string After(const std::vector<std::string> &Lines, const std::string &Prefix) {
  for (const std::string &L : Lines)
    if (L.rfind(Prefix, 0) == 0)
      return L.substr(Prefix.size());
  return "";
}

// ---- the comparisons --------------------------------------------------------------------

void CompareHeaderAndBasic(const ZEP_EDID_DATA &R, const Bytes &E, const ED_OUTPUT &O) {
  // Most checks build the exact line the tool should print from our record and look for it
  // anywhere in block 0, so the order of the lines does not matter. The raw bytes are needed just
  // for the gamma byte, whose value 0xFF the record no longer shows.
  const std::vector<std::string> &B = O.Base;
  EXPECT_TRUE(Has(B, "EDID Structure Version & Revision: " + std::to_string(R.Version_UB) + "." +
                         std::to_string(R.Revision_UB)));
  EXPECT_TRUE(Has(B, std::string("Manufacturer: ") + R.ManufacturerId_c));
  EXPECT_TRUE(Has(B, "Model: " + std::to_string(R.ProductCode_UW)));
  // A serial number of 0 means that none is given, so no line is demanded for it.
  if (R.SerialNumber_UL) {
    EXPECT_TRUE(Has(B, "Serial Number: " + std::to_string(R.SerialNumber_UL)));
  }
  const std::string Year = std::to_string(R.YearOfManufacture_UL);
  const std::string Week = std::to_string(R.WeekOfManufacture_UB);
  // The tool words the date in one of three ways, depending on the week byte. Any of them passes,
  // so this pins the year, and the week only where the year is not printed alone.
  EXPECT_TRUE(Has(B, "Made in: week " + Week + " of " + Year) || Has(B, "Made in: " + Year) ||
              Has(B, "Model year: " + Year))
      << "year " << Year << " week " << Week;

  // Both directions are tested: the right line must be there and the other one must not.
  EXPECT_EQ(R.Digital_B != 0, Has(B, "Digital display"));
  EXPECT_EQ(R.Digital_B == 0, Has(B, "Analog display"));
  if (R.Digital_B) {
    static const char *const pDepths_c[] = {"", "6", "8", "10", "12", "14", "16"};
    const std::string Depth = After(B, "Bits per primary color channel: ");
    if (!Depth.empty()) {
      // The enumeration value serves as an index into the depths. A value outside the table falls
      // to the empty text, which cannot equal the non-empty Depth, so the check fails without
      // reading past the array.
      EXPECT_EQ(pDepths_c[R.BitDepth_E < 7 ? R.BitDepth_E : 0], Depth);
    }
    if (Has(B, "Color depth is undefined")) {
      EXPECT_EQ(0u, R.BitDepth_E);
    }
    // The interface by meaning: DVI and the reserved codes have no row of
    // their own and read as the count value.
    static const std::map<std::string, uint32_t> Interfaces = {
        {"Digital interface is not defined", ZEP_EDID_VIDEO_INTERFACE_UNDEFINED},
        {"DVI interface", NB_ZEP_EDID_VIDEO_INTERFACE},
        {"HDMI-a interface", ZEP_EDID_VIDEO_INTERFACE_HDMI_A},
        {"HDMI-b interface", ZEP_EDID_VIDEO_INTERFACE_HDMI_B},
        {"MDDI interface", ZEP_EDID_VIDEO_INTERFACE_MDDI},
        {"DisplayPort interface", ZEP_EDID_VIDEO_INTERFACE_DISPLAY_PORT}};
    // Compares the row whose text was printed. When the block carries no interface line, none of
    // the rows applies and nothing is checked here.
    for (const auto &I : Interfaces)
      if (Has(B, I.first)) {
        EXPECT_EQ(I.second, R.VideoInterface_E) << I.first;
      }
    if (!After(B, "Unknown interface: ").empty()) {
      EXPECT_EQ(uint32_t(NB_ZEP_EDID_VIDEO_INTERFACE), R.VideoInterface_E) << "reserved interface code";
    }
  } else {
    // The record holds the sync level as a negative voltage while the tool prints it without the
    // sign. White 0.7 and sync -0.3 give "0.700 : 0.300 : 1.000 V p-p", the last figure being the
    // whole swing.
    EXPECT_TRUE(Has(B, "Signal Level Standard: " + Format("%.3f", R.WhiteLevel_f) + " : " +
                           Format("%.3f", -R.SyncLevel_f) + " : " + Format("%.3f", R.WhiteLevel_f - R.SyncLevel_f) +
                           " V p-p"));
    EXPECT_EQ(R.BlankToBlackSetup_B != 0, Has(B, "Blank-to-black setup/pedestal"));
    // After returns an empty string when the line is missing, so all four flags must then be
    // clear. The DPMS levels below work in the same way.
    const std::string Sync = After(B, "Sync: ");
    EXPECT_EQ(R.SeparateSync_B != 0, Sync.find("Separate") != std::string::npos);
    EXPECT_EQ(R.CompositeSync_B != 0, Sync.find("Composite") != std::string::npos);
    EXPECT_EQ(R.SyncOnGreen_B != 0, Sync.find("SyncOnGreen") != std::string::npos);
    EXPECT_EQ(R.VSyncSerration_B != 0, Sync.find("Serration") != std::string::npos);
  }
  // With either byte zero the pair does not state a size in centimetres, so there is no such line
  // to look for.
  if (R.HorizontalSize_UB && R.VerticalSize_UB) {
    EXPECT_TRUE(Has(B, "Maximum image size: " + std::to_string(R.HorizontalSize_UB) + " cm x " +
                           std::to_string(R.VerticalSize_UB) + " cm"));
  }
  if (E[23] == 0xFF)
    EXPECT_TRUE(Has(B, "Gamma is defined in an extension block")); // we read 3.55
  else
    EXPECT_TRUE(Has(B, "Gamma: " + Format("%.2f", R.Gamma_f)));
  const std::string Dpms = After(B, "DPMS levels: ");
  EXPECT_EQ(R.DpmsStandby_B != 0, Dpms.find("Standby") != std::string::npos);
  EXPECT_EQ(R.DpmsSuspend_B != 0, Dpms.find("Suspend") != std::string::npos);
  EXPECT_EQ(R.DpmsActiveOff_B != 0, Dpms.find("Off") != std::string::npos);
  // The colour type by its two bits.
  static const uint32_t AnalogRaw[4] = {3, 0, 1, 2};
  const uint32_t Raw_UL = R.Digital_B ? R.DisplayType_E : AnalogRaw[R.DisplayType_E & 3];
  // From 1.4 on, the same two bits of a digital display list its colour formats rather than a
  // colour type. Code 2, for instance, reads "RGB 4:4:4, YCrCb 4:2:2".
  if (R.Digital_B && R.Version_UB == 1 && R.Revision_UB >= 4) {
    static const char *const pFormats_c[] = {"RGB 4:4:4", "RGB 4:4:4, YCrCb 4:4:4", "RGB 4:4:4, YCrCb 4:2:2",
                                             "RGB 4:4:4, YCrCb 4:4:4, YCrCb 4:2:2"};
    EXPECT_EQ(pFormats_c[Raw_UL & 3], After(B, "Supported color formats: "));
  } else {
    static const char *const pTypes_c[] = {"Monochrome or grayscale display", "RGB color display",
                                           "Non-RGB color display", "Undefined display color type"};
    EXPECT_TRUE(Has(B, pTypes_c[Raw_UL & 3])) << "colour type code " << Raw_UL;
  }
  EXPECT_EQ(R.StandardSRGB_B != 0, Has(B, "Default (sRGB) color space is primary color space"));
  // The wording depends on the EDID version, so either sentence stands for the flag; when it is
  // clear, neither may appear. The continuous timing flag below is treated alike.
  EXPECT_EQ(R.PreferredTimingMode_B != 0,
            Has(B, "First detailed timing includes the native pixel format and preferred refresh rate") ||
                Has(B, "First detailed timing is the preferred timing"));
  EXPECT_EQ(R.ContinuousTimings_B != 0,
            Has(B, "Display is continuous frequency") || Has(B, "Supports GTF timings within operating range"));

  // edid-decode cuts the coordinates at four decimals.
  auto Cut = [](float Value_f) {
    char pText_c[16];
    // Recovers the ten-bit code first, adding 0.5 against float error, then divides in integers.
    // Code 338 gives 3380000 / 1024 = 3300, so "0.3300", where printing the float with four
    // decimals would round to 0.3301.
    snprintf(pText_c, sizeof(pText_c), "%u.%04u", 0u, static_cast<uint32_t>(Value_f * 1024.0f + 0.5f) * 10000u / 1024u);
    return std::string(pText_c);
  };
  auto Pair = [&Cut](float X_f, float Y_f) { return Cut(X_f) + ", " + Cut(Y_f); };
  EXPECT_EQ(Pair(R.RedX_f, R.RedY_f), After(B, "Red  : "));
  EXPECT_EQ(Pair(R.GreenX_f, R.GreenY_f), After(B, "Green: "));
  EXPECT_EQ(Pair(R.BlueX_f, R.BlueY_f), After(B, "Blue : "));
  EXPECT_EQ(Pair(R.WhiteX_f, R.WhiteY_f), After(B, "White: "));
}

void CompareDtd(const ZEP_EDID_DETAILED_TIMING_DESCRIPTOR &T, uint32_t Block, const ED_DTD &D) {
  SCOPED_TRACE("detailed timing of block " + std::to_string(Block));
  EXPECT_EQ(Block, D.Block);
  EXPECT_EQ(T.HorizontalActive_UW, D.HActive);
  EXPECT_EQ(T.Interlaced_B != 0, D.Interlaced);
  // Our record keeps the lines of one field, the tool prints those of the frame: an interlaced
  // timing with 540 lines must read 1080.
  EXPECT_EQ(T.VerticalActive_UW * (T.Interlaced_B ? 2u : 1u), D.VActive);
  EXPECT_EQ(Format("%.6f", T.PixelClock_UL / 1e6), D.ClockMHz);
  EXPECT_EQ(T.HorizontalFrontPorch_UW, D.HFront);
  EXPECT_EQ(T.HorizontalSyncWidth_UW, D.HSync);
  // The back porch is not stored but is what remains of the blanking. With 280 blanking, 88 front
  // porch, 44 sync and no border it is 148. The border field covers one side, hence the factor
  // two.
  EXPECT_EQ(int(T.HorizontalBlanking_UW) - T.HorizontalFrontPorch_UW - T.HorizontalSyncWidth_UW -
                2 * T.HorizontalBorder_UB,
            D.HBack);
  EXPECT_EQ(T.VerticalFrontPorch_UW, D.VFront);
  EXPECT_EQ(T.VerticalSyncWidth_UW, D.VSync);
  EXPECT_EQ(int(T.VerticalBlanking_UW) - T.VerticalFrontPorch_UW - T.VerticalSyncWidth_UW - 2 * T.VerticalBorder_UB,
            D.VBack);
  // An image size of 0 by 0 means none is stated, so no text is demanded.
  if (T.HorizontalImageSize_UW || T.VerticalImageSize_UW) {
    EXPECT_NE(std::string::npos, D.Details.find(std::to_string(T.HorizontalImageSize_UW) + " mm x " +
                                                std::to_string(T.VerticalImageSize_UW) + " mm"))
        << D.Details;
  }
  // The stereo mode as edid-decode words it among the details.
  static const char *const pStereo_c[] = {"",
                                          "field sequential L/R",
                                          "field sequential R/L",
                                          "four way interleaved",
                                          "interleaved right even",
                                          "interleaved left even",
                                          "side by side interleaved"};
  // Tests all six stereo modes, not just the current one, so a text printed for the wrong mode
  // fails too. Mode 0 has no text: none of the six may then appear. The array order must follow
  // the enumeration.
  for (uint32_t Mode_UL = 1; Mode_UL < 7; ++Mode_UL)
    EXPECT_EQ(T.StereoMode_E == Mode_UL, D.Details.find(pStereo_c[Mode_UL]) != std::string::npos)
        << pStereo_c[Mode_UL] << " in " << D.Details;
  // What the detail flags mean depends on the sync type. For separate digital sync the first is
  // the vertical and the second the horizontal polarity; for analog sync the second is serration,
  // and a clear third means sync on green; otherwise the first is serration.
  switch (T.SyncType_E) {
  case ZEP_EDID_SYNC_TYPE_DIGITAL_SEPARATE_SYNC:
    EXPECT_EQ(T.SyncDetail1_B ? "P" : "N", D.VPol);
    EXPECT_EQ(T.SyncDetail2_B ? "P" : "N", D.HPol);
    break;
  case ZEP_EDID_SYNC_TYPE_ANALOG_COMPOSITE:
  case ZEP_EDID_SYNC_TYPE_BIPOLAR_ANALOG_COMPOSITE:
    EXPECT_EQ(T.SyncType_E == ZEP_EDID_SYNC_TYPE_BIPOLAR_ANALOG_COMPOSITE,
              D.Details.find("bipolar analog composite") != std::string::npos);
    EXPECT_EQ(T.SyncDetail2_B != 0, D.Details.find("serrate") != std::string::npos);
    EXPECT_EQ(T.SyncDetail3_B == 0, D.Details.find("sync-on-green") != std::string::npos);
    break;
  default:
    EXPECT_EQ(T.SyncDetail1_B != 0, D.Details.find("serrate") != std::string::npos);
    break;
  }
}

void CompareRange(const ZEP_EDID_DISPLAY_RANGE_LIMITS &L, const std::vector<std::string> &Lines) {
  static const char *const pTypes_c[] = {"GTF", "Bare Limits", "Secondary GTF", "CVT"};
  // Must stop this function, since the value indexes the four names above right afterwards. A
  // fatal assertion in a helper leaves just that helper; CrossCheck goes on with its next
  // comparison.
  ASSERT_LT(L.TimingInformationType_E, 4u);
  char pMain_c[160];
  // Line rates are kept in hertz and printed in kHz, the clock in hertz and printed in MHz; the
  // integer divisions drop any remainder. The vertical rates need no conversion.
  snprintf(pMain_c, sizeof(pMain_c), "Monitor ranges (%s): %u-%u Hz V, %u-%u kHz H, max dotclock %u MHz",
           pTypes_c[L.TimingInformationType_E], L.MinVerticalRate_UW, L.MaxVerticalRate_UW,
           L.MinHorizontalRate_UL / 1000, L.MaxHorizontalRate_UL / 1000, L.MaxPixelClock_UL / 1000000);
  EXPECT_EQ(pMain_c, Lines.at(0));
  if (L.TimingInformationType_E == ZEP_EDID_EXTENDED_TIMING_INFORMATION_TYPE_CVT) {
    EXPECT_TRUE(Has(Lines, "CVT version " + std::to_string(L.CvtMajorVersion_UB) + "." +
                               std::to_string(L.CvtMinorVersion_UB)));
    EXPECT_TRUE(Has(Lines, "Max active pixels per line: " + std::to_string(8 * L.MaxActivePixels_UW)));
    static const char *const pAspects_c[] = {"1:1", "5:4", "4:3", "16:10", "16:9", "15:9"};
    std::set<std::string> Ours;
    // Aspect ratios are gathered as sets on both sides, so the order of listing does not count.
    // The bound of 6 guards the array reads should the count be larger.
    for (uint32_t i = 0; i < L.NbSupportedAspectRatios_UL && i < 6; ++i)
      Ours.insert(pAspects_c[L.SupportedAspectRatios_E[i]]);
    std::set<std::string> Theirs;
    std::stringstream List(After(Lines, "Supported aspect ratios: "));
    for (std::string A; List >> A;)
      Theirs.insert(A);
    EXPECT_EQ(Ours, Theirs);
    // The remainder keeps the index inside the six names.
    EXPECT_EQ(pAspects_c[L.PreferredAspectRatio_E % 6], After(Lines, "Preferred aspect ratio: "));
    EXPECT_EQ(L.StandardBlanking_B != 0, Has(Lines, "Supports CVT standard blanking"));
    EXPECT_EQ(L.ReducedBlanking_B != 0, Has(Lines, "Supports CVT reduced blanking"));
    EXPECT_EQ(std::to_string(L.PreferredRefreshRate_UB) + " Hz", After(Lines, "Preferred vertical refresh: "));
  } else if (L.TimingInformationType_E == ZEP_EDID_EXTENDED_TIMING_INFORMATION_TYPE_SECONDARY_GTF_SUPPORTED) {
    EXPECT_TRUE(Has(Lines, "Start frequency: " + std::to_string(L.StartFrequency_UL / 1000) + " kHz"));
    EXPECT_TRUE(Has(Lines, "C: " + Format("%.1f", L.GtfC_f) + "%"));
    EXPECT_TRUE(Has(Lines, "M: " + std::to_string(L.GtfM_UW) + "%/kHz"));
    EXPECT_TRUE(Has(Lines, "K: " + std::to_string(L.GtfK_UB)));
    EXPECT_TRUE(Has(Lines, "J: " + Format("%.1f", L.GtfJ_f) + "%"));
  }
}

void CompareAudio(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_AUDIO &A, const std::vector<ED_AUDIO> &Theirs) {
  static const char *const pNames_c[] = {"Linear PCM", "AC-3", "MPEG 1 (Layers 1 & 2)", "MPEG 1 Layer 3 (MP3)",
                                         "MPEG2 (multichannel)", "AAC LC", "DTS", "ATRAC"};
  // Descriptors are paired by position, so the counts have to agree before the loop indexes the
  // tool's list.
  ASSERT_EQ(A.NbDescriptors_UB, Theirs.size());
  for (uint32_t i = 0; i < A.NbDescriptors_UB; ++i) {
    const ZEP_EDID_CEA_861_SHORT_AUDIO_DESCRIPTOR &D = A.Descriptors_X[i];
    const ED_AUDIO &T = Theirs[i];
    if (D.Format_E < 8) {
      EXPECT_EQ(pNames_c[D.Format_E], T.Format);
    }
    EXPECT_EQ(D.NbChannels_UB, T.Channels);
    std::string Rates;
    // Listed from the highest rate down, the order the tool prints them in, because the joined
    // text is compared as a whole: 48, 44.1 and 32 kHz must give "48 44.1 32". Reordering this
    // table would break every comparison with two or more rates.
    const std::pair<uint32_t, const char *> RateNames[] = {
        {D.SampleRate192kHz_B, "192"}, {D.SampleRate176kHz_B, "176.4"}, {D.SampleRate96kHz_B, "96"},
        {D.SampleRate88kHz_B, "88.2"}, {D.SampleRate48kHz_B, "48"},     {D.SampleRate44kHz_B, "44.1"},
        {D.SampleRate32kHz_B, "32"}};
    for (const auto &Rate : RateNames)
      if (Rate.first)
        Rates += (Rates.empty() ? "" : " ") + std::string(Rate.second);
    EXPECT_EQ(Rates, T.Rates);
    // The third byte of a descriptor changes meaning with the format: sample sizes for LPCM, the
    // bit rate for the compressed formats up to ATRAC. Ours is in bits per second, so 640000 is
    // compared as 640. For later formats neither is compared.
    if (D.Format_E == ZEP_EDID_CEA_861_AUDIO_FORMAT_LPCM) {
      std::string Sizes;
      for (const auto &Size : {std::make_pair(D.SampleSize24Bit_B, "24"), std::make_pair(D.SampleSize20Bit_B, "20"),
                               std::make_pair(D.SampleSize16Bit_B, "16")})
        if (Size.first)
          Sizes += (Sizes.empty() ? "" : " ") + std::string(Size.second);
      EXPECT_EQ(Sizes, T.Sizes);
    } else if (D.Format_E <= ZEP_EDID_CEA_861_AUDIO_FORMAT_ATRAC) {
      EXPECT_EQ(int(D.MaximumBitrate_UL / 1000), T.BitrateKbps);
    }
  }
}

void CompareSpeakers(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_SPEAKER &S, const std::set<std::string> &Theirs) {
  std::set<std::string> Ours;
  // The texts are the tool's abbreviations as ParseDecoderOutput cuts them out. Comparing sets
  // means a speaker missing on either side fails.
  const std::pair<uint32_t, const char *> Names[] = {
      {S.FrontLeftRight_B, "FL/FR"}, {S.Lfe_B, "LFE1"},          {S.FrontCenter_B, "FC"},
      {S.RearLeftRight_B, "BL/BR"},  {S.RearCenter_B, "BC"},     {S.FrontLeftRightCenter_B, "FLc/FRc"},
      {S.RearLeftRightCenter_B, "RLC/RRC"}};
  for (const auto &N : Names)
    if (N.first)
      Ours.insert(N.second);
  EXPECT_EQ(Ours, Theirs);
}

void CompareHdmi(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VENDOR_SPECIFIC &V, const std::vector<std::string> &Theirs) {
  const uint32_t a = V.SourcePhysicalAddress_UW;
  char pAddress_c[32];
  snprintf(pAddress_c, sizeof(pAddress_c), "%u.%u.%u.%u", a >> 12, (a >> 8) & 15, (a >> 4) & 15, a & 15);
  EXPECT_EQ(pAddress_c, After(Theirs, "Source physical address: "));
  EXPECT_EQ(V.AiSupported_B != 0, Has(Theirs, "Supports_AI"));
  EXPECT_EQ(V.DeepColor48Bit_B != 0, Has(Theirs, "DC_48bit"));
  EXPECT_EQ(V.DeepColor36Bit_B != 0, Has(Theirs, "DC_36bit"));
  EXPECT_EQ(V.DeepColor30Bit_B != 0, Has(Theirs, "DC_30bit"));
  EXPECT_EQ(V.DeepColorY444_B != 0, Has(Theirs, "DC_Y444"));
  EXPECT_EQ(V.DviDual_B != 0, Has(Theirs, "DVI_Dual"));
  // A frequency of 0 means the block does not state one, so no line is expected.
  if (V.MaxTmdsFrequency_UL) {
    EXPECT_EQ(std::to_string(V.MaxTmdsFrequency_UL / 1000000) + " MHz", After(Theirs, "Maximum TMDS clock: "));
  }
  const std::pair<const char *, uint32_t> Latencies[] = {{"Video latency: ", V.VideoLatency_UW},
                                                         {"Audio latency: ", V.AudioLatency_UW},
                                                         {"Interlaced video latency: ", V.InterlacedVideoLatency_UW},
                                                         {"Interlaced audio latency: ", V.InterlacedAudioLatency_UW}};
  for (const auto &L : Latencies) {
    const std::string Theirs_ms = After(Theirs, L.first);
    // Goes on only when the value ends in " ms"; a missing line or a value in words is left out.
    // For byte 51 ours is 100 and the tool prints 103, which is the 3 added below.
    if (Theirs_ms.size() > 3 && Theirs_ms.compare(Theirs_ms.size() - 3, 3, " ms") == 0) {
      EXPECT_EQ(std::to_string(L.second + 3) + " ms", Theirs_ms) << L.first; // byte b: ours 2b - 2, theirs 2b + 1
    }
  }
  // The flag must agree with whether the tool prints a video latency at all, in whatever form, so
  // this also covers the values the loop passed over.
  EXPECT_EQ(V.LatencyFieldsPresent_B != 0, !After(Theirs, "Video latency: ").empty());
}

// A ten-bit code as edid-decode prints a coordinate: cut at four decimals.
std::string Coordinate(float Code_f) {
  // Unlike Cut above, this takes the ten-bit code itself, held in a float, and not a fraction.
  // Code 320 gives 3200000 / 1024 = 3125, so "0.3125". The code must be below 1024, since the
  // leading zero is fixed.
  char pText_c[16];
  snprintf(pText_c, sizeof(pText_c), "0.%04u", static_cast<uint32_t>(Code_f) * 10000u / 1024u);
  return pText_c;
}

// A value outside the table gives "?", which matches none of the ratios the tool prints, so the
// comparison fails instead of reading past the array.
const char *AspectName(uint32_t Aspect_UL) {
  static const char *const pNames_c[] = {"1:1", "5:4", "4:3", "16:10", "16:9", "15:9"};
  return Aspect_UL < 6 ? pNames_c[Aspect_UL] : "?";
}

// A timing line of edid-decode ("DMT 0x52:  1920x1080   60.000000 Hz  16:9 ...",
// "CVT:   896x562    49.858861 Hz  16:10 ... (RB)"): width, height, the rate
// rounded to hertz, the aspect ratio and what follows in parentheses.
struct ED_TIMING {
  uint32_t Width, Height, Rate;
  std::string Aspect, Notes;
};

ED_TIMING TimingLine(const std::string &Line) {
  static const std::regex Re(R"(^[^:]*:\s+(\d+)x(\d+)i?\s+([\d.]+) Hz\s+(\S+)\s+\S+ kHz\s+\S+ MHz(?: \((.*)\))?$)");
  std::smatch M;
  // A line that does not fit the pattern becomes a timing of zeros with the line itself as its
  // aspect ratio. The comparison then fails, and where the aspect takes part the message shows
  // what could not be read.
  if (!std::regex_match(Line, M, Re))
    return {0, 0, 0, "unreadable: " + Line, ""};
  return {static_cast<uint32_t>(std::stoul(M[1])), static_cast<uint32_t>(std::stoul(M[2])),
          static_cast<uint32_t>(std::lround(std::stod(M[3]))), M[4], M[5]};
}

// The text of a text descriptor up to its line feed, as edid-decode quotes it.
std::string QuotedText(const char (&Text_c)[14]) {
  // The field has 14 characters, of which up to 13 are text; strnlen keeps the read inside them
  // even without a terminator. When there is no line feed, find returns npos and the whole text is
  // quoted, trailing spaces included.
  const std::string Text(Text_c, strnlen(Text_c, 13));
  return "'" + Text.substr(0, Text.find('\n')) + "'";
}

// Checks one base block descriptor against the title and lines the tool printed at the same
// position. Kinds that have their own comparison, detailed timings and range limits, are matched
// here by title alone.
void CompareDescriptor(const ZEP_EDID_DATA &R, const ZEP_EDID_DESCRIPTOR &D,
                       const std::pair<std::string, std::vector<std::string>> &Theirs) {
  const std::string &Title = Theirs.first;
  const std::vector<std::string> &Lines = Theirs.second;
  SCOPED_TRACE("descriptor of type " + std::to_string(D.Type_E) + ", edid-decode: " + Title);
  switch (D.Type_E) {
  case ZEP_EDID_DESCRIPTOR_TYPE_DETAILED_TIMING_DESCRIPTOR:
    EXPECT_EQ("DTD", Title);
    break;
  case ZEP_EDID_DESCRIPTOR_TYPE_DISPLAY_SERIAL_NUMBER:
    EXPECT_EQ("Display Product Serial Number: " + QuotedText(D.Text_c), Title);
    break;
  case ZEP_EDID_DESCRIPTOR_TYPE_UNSPECIFIED_TEXT:
    EXPECT_EQ("Alphanumeric Data String: " + QuotedText(D.Text_c), Title);
    break;
  case ZEP_EDID_DESCRIPTOR_TYPE_DISPLAY_NAME:
    EXPECT_EQ("Display Product Name: " + QuotedText(D.Text_c), Title);
    break;
  case ZEP_EDID_DESCRIPTOR_TYPE_DISPLAY_RANGE_LIMITS:
    EXPECT_EQ("Display Range Limits:", Title); // the limits themselves: CompareRange
    break;
  case ZEP_EDID_DESCRIPTOR_TYPE_ADDITIONAL_WHITE_POINT_DATA: {
    EXPECT_EQ("Color Point Data:", Title);
    std::vector<std::string> Ours;
    // The list of white points ends at the first one not marked valid. The vectors are compared
    // whole, so the number and order of the points count as well.
    for (const ZEP_EDID_WHITE_POINT_DATA &W : D.WhitePoints_X) {
      if (!W.Valid_B)
        break;
      Ours.push_back("Index: " + std::to_string(W.Index_UB) + " White: " + Coordinate(W.X_f) + ", " +
                     Coordinate(W.Y_f) + " Gamma: " + Format("%.2f", W.Gamma_f));
    }
    EXPECT_EQ(Ours, Lines);
    break;
  }
  case ZEP_EDID_DESCRIPTOR_TYPE_ADDITIONAL_STANDARD_TIMING: {
    EXPECT_EQ("Standard Timing Identifications:", Title);
    // edid-decode may print a timing twice (its CVT and its GTF reading):
    // compared as sets of size and rate.
    std::set<std::tuple<uint32_t, uint32_t, uint32_t>> Ours, TheirSet;
    for (uint32_t k = 0; k < D.NbStandardTimings_UB && k < 6; ++k) {
      const ZEP_EDID_STANDARD_TIMING_INFORMATION &T = D.StandardTimings_X[k];
      // The height follows from the width and the ratio: Num_UL is the vertical and Den_UL the
      // horizontal part. 1920 at 16:9 gives 1920 x 9 / 16 = 1080, and 1280 at 5:4 gives 1024. Both
      // arrays are indexed by the aspect enumeration.
      static const uint32_t Den_UL[] = {1, 5, 4, 16, 16, 15}, Num_UL[] = {1, 4, 3, 10, 9, 9};
      const uint32_t a = T.AspectRatio_E < 6 ? T.AspectRatio_E : 0;
      Ours.insert({T.HorizontalActivePixels_UW, T.HorizontalActivePixels_UW * Num_UL[a] / Den_UL[a],
                   T.VerticalFrequency_UW});
    }
    for (const std::string &L : Lines) {
      const ED_TIMING T = TimingLine(L);
      TheirSet.insert({T.Width, T.Height, T.Rate});
    }
    if (R.Version_UB == 1 && R.Revision_UB >= 3) { // aspect code 0 reads 1:1 before 1.3 there
      EXPECT_EQ(Ours, TheirSet);
    }
    break;
  }
  case ZEP_EDID_DESCRIPTOR_TYPE_DISPLAY_COLOR_MANAGEMENT: {
    EXPECT_EQ("Display Color Management Data:", Title);
    const ZEP_EDID_COLOR_MANAGEMENT_DATA &C = D.ColorManagement_X;
    // The record keeps the raw 16 bits of a signed number of hundredths. The cast restores the
    // sign: 0xFF9C is -100 and prints as "-1.00".
    auto Coefficient = [](uint16_t Raw_UW) { return Format("%.2f", static_cast<int16_t>(Raw_UW) / 100.0); };
    const std::vector<std::string> Ours = {"Version : " + std::to_string(C.Version_UB),
                                           "Red a3  : " + Coefficient(C.RedA3_UW),
                                           "Red a2  : " + Coefficient(C.RedA2_UW),
                                           "Green a3: " + Coefficient(C.GreenA3_UW),
                                           "Green a2: " + Coefficient(C.GreenA2_UW),
                                           "Blue a3 : " + Coefficient(C.BlueA3_UW),
                                           "Blue a2 : " + Coefficient(C.BlueA2_UW)};
    EXPECT_EQ(Ours, Lines);
    break;
  }
  case ZEP_EDID_DESCRIPTOR_TYPE_CVT_TIMING_CODES: {
    EXPECT_EQ("CVT 3 Byte Timing Codes:", Title);
    // One line per supported rate, in the order 50, 60, 75, 85 Hz and 60 Hz
    // reduced blanking; the preferred rate is marked. Lines count (code + 1) x 2.
    std::vector<std::tuple<uint32_t, uint32_t, std::string, std::string>> Ours, TheirList;
    for (const ZEP_EDID_CVT_TIMING_CODE &C : D.CvtTimingCodes_X.Codes_X) {
      const std::pair<uint32_t, uint32_t> Rates[] = {
          {C.Rate50Hz_B, 50}, {C.Rate60Hz_B, 60}, {C.Rate75Hz_B, 75}, {C.Rate85Hz_B, 85}};
      for (const auto &Rate : Rates)
        if (Rate.first)
          Ours.emplace_back((C.AddressableLines_UW + 1u) * 2u, Rate.second, AspectName(C.AspectRatio_E),
                            Rate.second == C.PreferredRefreshRate_UB ? "preferred vertical rate" : "");
      // Reduced blanking comes after the four normal rates, as the tool prints it. Its note is
      // plain "RB" even when 60 Hz is the preferred rate, so both 60 Hz entries can appear for one
      // code. A code without any rate adds nothing.
      if (C.Rate60HzReducedBlanking_B)
        Ours.emplace_back((C.AddressableLines_UW + 1u) * 2u, 60, AspectName(C.AspectRatio_E), "RB");
    }
    for (const std::string &L : Lines) {
      const ED_TIMING T = TimingLine(L);
      TheirList.emplace_back(T.Height, T.Rate, T.Aspect, T.Notes);
    }
    EXPECT_EQ(Ours, TheirList);
    break;
  }
  case ZEP_EDID_DESCRIPTOR_TYPE_ADDITIONAL_STANDARD_TIMING_3: {
    EXPECT_EQ("Established timings III:", Title);
    // Our value texts read "<width>x<height>p<rate>", "_RB" for reduced blanking.
    std::vector<std::string> Ours, TheirList;
    const ZEP_EDID_ADDITIONAL_STANDARD_TIMINGS_DESCRIPTOR &A = D.AdditionalTimings_X;
    // The count is bounded by 128 before it indexes the array of timings.
    for (uint32_t k = 0; k < A.NbTimings_UL && k < 128; ++k) {
      std::string Name = ZEP_EDID_ADDITIONAL_TIMING_ToPrettyString(A.Timings_E[k]);
      if (A.Timings_E[k] == ZEP_EDID_ADDITIONAL_TIMING_1152x864p85)
        Name = "1152x864p75";
      else if (Name.rfind("1440x1050", 0) == 0)
        Name.replace(0, 9, "1400x1050");
      Ours.push_back(Name);
    }
    for (const std::string &L : Lines) {
      const ED_TIMING T = TimingLine(L);
      // Rebuilds a name in our form from the tool's figures, with the rate rounded by TimingLine.
      // Both lists keep the bit order, so a timing in the wrong place is reported too.
      TheirList.push_back(std::to_string(T.Width) + "x" + std::to_string(T.Height) + "p" + std::to_string(T.Rate) +
                          (T.Notes.find("RB") != std::string::npos ? "_RB" : ""));
    }
    EXPECT_EQ(Ours, TheirList);
    break;
  }
  case ZEP_EDID_DESCRIPTOR_TYPE_DUMMY:
    EXPECT_EQ("Dummy Descriptor:", Title);
    break;
  default: // an unrecognised tag: edid-decode names it in its own words
    break;
  }
}

// The title edid-decode gives the data blocks of each type we name; the
// types we do not name (tag codes 0 and 6, unknown extended tags) are only
// counted, since edid-decode knows newer ones.
void CompareDataBlockTitles(const ZEP_EDID_EXTENSION_CEA_861 &C, const std::vector<std::string> &Theirs) {
  // Indexed by the block type, so the order must follow that enumeration. A new type needs its
  // title at the matching place, or the titles after it would be compared with the wrong blocks.
  static const char *const pTitles_c[] = {"Audio Data Block",
                                          "Video Data Block",
                                          "Vendor-Specific Data Block",
                                          "Speaker Allocation Data Block",
                                          "VESA Display Transfer Characteristics Data Block",
                                          "Video Capability Data Block",
                                          "Vendor-Specific Video Data Block",
                                          "VESA Video Display Device Data Block",
                                          "VESA Video Timing Block Extension",
                                          "Colorimetry Data Block",
                                          "HDR Static Metadata Data Block",
                                          "HDR Dynamic Metadata Data Block",
                                          "Video Format Preference Data Block",
                                          "YCbCr 4:2:0 Video Data Block",
                                          "YCbCr 4:2:0 Capability Map Data Block",
                                          "Vendor-Specific Audio Data Block",
                                          "Room Configuration Data Block",
                                          "Speaker Location Data Block",
                                          "InfoFrame Data Block"};
  ASSERT_EQ(C.NbDataBlocks_UB, Theirs.size());
  for (uint32_t i = 0; i < C.NbDataBlocks_UB; ++i) {
    const uint32_t Type_UL = C.DataBlocks_X[i].Type_E;
    if (Type_UL >= sizeof(pTitles_c) / sizeof(pTitles_c[0]))
      continue;
    // Vendor blocks add their OUI ("..., OUI 00-0C-03" or " (HDMI), OUI ...").
    const std::string &Title = Theirs[i];
    // The tool's title must begin with ours. The next check then asks that it end there or go on
    // with a comma or a space, so a longer word that merely starts alike does not pass.
    EXPECT_EQ(0u, Title.rfind(pTitles_c[Type_UL], 0)) << "data block " << i << ": " << Title;
    EXPECT_TRUE(Title.size() == strlen(pTitles_c[Type_UL]) || Title[strlen(pTitles_c[Type_UL])] == ',' ||
                Title[strlen(pTitles_c[Type_UL])] == ' ')
        << "data block " << i << ": " << Title;
  }
}

// Runs both decoders on the same bytes and compares the results kind by kind. For each kind it
// checks the counts with a fatal assertion before pairing the entries by index, so a surplus or
// missing entry stops here instead of reading past a list.
void CrossCheck(const std::string &Tool, const TempDir &Dir, const std::string &Name, const Bytes &E) {
  SCOPED_TRACE(Name);
  // The case name becomes the file name, so it has to be usable as one.
  const std::string Path = Dir.Write(Name + ".bin", std::string(E.begin(), E.end()));
  // The option -s leaves out the hex dump that would come ahead of the decoded blocks.
  const ED_OUTPUT O = ParseDecoderOutput(RunCapture({Tool, "-s", Path}));
  auto R = EdidTest::NewRecord();
  ASSERT_EQ(0u, EdidParser_NS::Parse(E.data(), static_cast<uint32_t>(E.size()), R.get()).Status_UL);
  // Our record counts the extensions, the tool all blocks, hence the base block's 1. This also
  // catches a tool that produced no output, which gives 0 blocks.
  ASSERT_EQ(1 + R->NbExtensions_UL, O.NbBlocks) << "edid-decode read a different number of blocks";

  CompareHeaderAndBasic(*R, E, O);

  // Detailed timings of every block, in order, and range limits.
  std::vector<std::pair<const ZEP_EDID_DETAILED_TIMING_DESCRIPTOR *, uint32_t>> Ours;
  // These lists hold pointers into the record R, so R must neither be parsed into again nor
  // released while they are in use.
  std::vector<const ZEP_EDID_DISPLAY_RANGE_LIMITS *> Ranges;
  for (uint32_t i = 0; i < R->NbDescriptors_UL; ++i) {
    if (R->Descriptors_X[i].Type_E == ZEP_EDID_DESCRIPTOR_TYPE_DETAILED_TIMING_DESCRIPTOR)
      Ours.push_back({&R->Descriptors_X[i].DetailedTiming_X, 0});
    if (R->Descriptors_X[i].Type_E == ZEP_EDID_DESCRIPTOR_TYPE_DISPLAY_RANGE_LIMITS)
      Ranges.push_back(&R->Descriptors_X[i].RangeLimits_X);
  }
  std::vector<const ZEP_EDID_CEA_861_DATA_BLOCK *> Video, Audio, Speaker, Hdmi;
  for (uint32_t n = 0; n < R->NbExtensions_UL; ++n) {
    if (R->Extensions_X[n].Type_E != ZEP_EDID_EXTENSION_TYPE_CEA_861)
      continue;
    const ZEP_EDID_EXTENSION_CEA_861 &C = R->Extensions_X[n].Cea861_X;
    // Timings of extensions come after those of the base block and carry block number n + 1, as
    // the base block is number 0. That is the order in which the tool's Dtds were filled.
    for (uint32_t i = 0; i < C.NbDetailedTimings_UB; ++i)
      Ours.push_back({&C.DetailedTimings_X[i], n + 1});
    for (uint32_t i = 0; i < C.NbDataBlocks_UB; ++i) {
      const ZEP_EDID_CEA_861_DATA_BLOCK &B = C.DataBlocks_X[i];
      if (B.Type_E == ZEP_EDID_CEA_861_BLOCK_TYPE_VIDEO)
        Video.push_back(&B);
      else if (B.Type_E == ZEP_EDID_CEA_861_BLOCK_TYPE_AUDIO)
        Audio.push_back(&B);
      else if (B.Type_E == ZEP_EDID_CEA_861_BLOCK_TYPE_SPEAKER)
        Speaker.push_back(&B);
      else if (B.Type_E == ZEP_EDID_CEA_861_BLOCK_TYPE_VENDOR_SPECIFIC &&
               B.VendorSpecific_X.IeeeRegistrationId_UL == 0x000C03)
        Hdmi.push_back(&B);
    }
  }
  ASSERT_EQ(R->NbDescriptors_UL, O.Descriptors.size());
  for (uint32_t i = 0; i < R->NbDescriptors_UL; ++i)
    CompareDescriptor(*R, R->Descriptors_X[i], O.Descriptors[i]);
  // Counts the CEA-861 extensions alone. The extension index n cannot be used, since
  // DataBlockTitles has no entries for extensions of other types.
  size_t Cta_UL = 0;
  for (uint32_t n = 0; n < R->NbExtensions_UL; ++n)
    if (R->Extensions_X[n].Type_E == ZEP_EDID_EXTENSION_TYPE_CEA_861) {
      ASSERT_LT(Cta_UL, O.DataBlockTitles.size());
      CompareDataBlockTitles(R->Extensions_X[n].Cea861_X, O.DataBlockTitles[Cta_UL++]);
    }
  // The tool must not have seen more CTA-861 blocks than we did.
  EXPECT_EQ(Cta_UL, O.DataBlockTitles.size());
  ASSERT_EQ(Ours.size(), O.Dtds.size());
  for (size_t i = 0; i < Ours.size(); ++i)
    CompareDtd(*Ours[i].first, Ours[i].second, O.Dtds[i]);
  ASSERT_EQ(Ranges.size(), O.Ranges.size());
  for (size_t i = 0; i < Ranges.size(); ++i)
    CompareRange(*Ranges[i], O.Ranges[i]);

  ASSERT_EQ(Video.size(), O.Vics.size());
  for (size_t i = 0; i < Video.size(); ++i) {
    const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VIDEO &V = Video[i]->Video_X;
    // Rebuilds what the tool reads from our split of each byte. Byte 193 is native with VIC 65 to
    // us and becomes 193, not native; byte 129 is native with VIC 1 on both sides.
    std::vector<std::pair<uint32_t, bool>> Expected;
    for (uint32_t k = 0; k < V.NbDescriptors_UB; ++k) {
      const ZEP_EDID_CEA_861_SHORT_VIDEO_DESCRIPTOR &D = V.Descriptors_X[k];
      // Bytes 128 and 193 to 255 are whole VICs to edid-decode.
      if (D.Native_B && (D.Vic_UB == 0 || D.Vic_UB > 64))
        Expected.push_back({128u + D.Vic_UB, false});
      else
        Expected.push_back({D.Vic_UB, D.Native_B != 0});
    }
    EXPECT_EQ(Expected, O.Vics[i]) << "video data block " << i;
  }
  ASSERT_EQ(Audio.size(), O.Audio.size());
  for (size_t i = 0; i < Audio.size(); ++i)
    CompareAudio(Audio[i]->Audio_X, O.Audio[i]);
  ASSERT_EQ(Speaker.size(), O.Speakers.size());
  for (size_t i = 0; i < Speaker.size(); ++i)
    CompareSpeakers(Speaker[i]->Speaker_X, O.Speakers[i]);
  ASSERT_EQ(Hdmi.size(), O.Hdmi.size());
  for (size_t i = 0; i < Hdmi.size(); ++i)
    CompareHdmi(Hdmi[i]->VendorSpecific_X, O.Hdmi[i]);
}

} // namespace

// Every case runs the installed tool; a machine without it fails.
class EdidDecodeCrossCheck : public ::testing::Test {
protected:
  // A fatal failure here keeps the test body from running, so Check is never called without a tool
  // or a directory to write to.
  void SetUp() override {
    mTool = FindTool("edid-decode");
    ASSERT_FALSE(mTool.empty()) << "edid-decode is not installed: it is the Debian package edid-decode (.ci/packages)";
    ASSERT_FALSE(mDir.Path().empty());
  }
  void Check(const std::string &Name, const Bytes &E) { CrossCheck(mTool, mDir, Name, E); }

  std::string mTool;
  // The fixture is built anew for each test, so every test has its own directory. Within one test
  // the case names should differ, since each is written to a file of its own name.
  TempDir mDir;
};

namespace {

// The base block of a corpus file followed by a CEA-861 block: its offset
// byte and the bytes from byte 4 on; checksums fixed.
Bytes WithCeaBlock(const char *pBaseFile_c, uint8_t Offset_UB, const Bytes &Body) {
  Bytes E = EdidTest::LoadHexFile(std::string(EDID_TEST_CORPUS_DIR) + "/" + pBaseFile_c);
  // Drops any extensions the corpus file has of its own; byte 126 then announces the single block
  // appended here.
  E.resize(128);
  E[126] = 1;
  Bytes Ext(128, 0);
  Ext[0] = 0x02;
  Ext[1] = 0x03;
  // The offset is stored as given, without checking it against the body, so a test can build a
  // block whose data run past it.
  Ext[2] = Offset_UB;
  // At most 123 bytes fit, bytes 4 to 126; a longer body is cut so that byte 127 stays free for
  // the checksum. Unfilled bytes remain 0.
  std::copy(Body.begin(), Body.begin() + std::min<size_t>(Body.size(), 123), Ext.begin() + 4);
  E.insert(E.end(), Ext.begin(), Ext.end());
  // Has to come last: the changed extension count and the new block both alter the sums.
  EdidTest::FixChecksums(E);
  return E;
}

} // namespace

TEST_F(EdidDecodeCrossCheck, PresetsAndHandMadeCorpus) {
  uint32_t Checked_UL = 0;
  for (uint32_t Preset_UL = ZEP_DV_EEDID_DVID; Preset_UL < NB_ZEP_DV_EEDID_PRESET; ++Preset_UL) {
    uint32_t Size_UL = 0;
    const uint8_t *pBytes_UB = DvConversions_NS::GetEdid(Preset_UL, &Size_UL);
    Check(ZEP_DV_EEDID_PRESET_ToString(Preset_UL), Bytes(pBytes_UB, pBytes_UB + Size_UL));
    ++Checked_UL;
  }
  for (const EdidTest::NAMED_EDID &Item : EdidTest::HandMadeCorpus()) {
    Check(Item.Name, Item.Data);
    ++Checked_UL;
  }
  // Keeps cases from dropping out unnoticed, for instance when the corpus comes back shorter. A
  // preset or corpus entry that is added or removed needs this number changed.
  EXPECT_EQ(21u, Checked_UL);
}

// Every interface code of a 1.4 digital block, reserved ones included.
TEST_F(EdidDecodeCrossCheck, EveryVideoInterfaceCode) {
  Bytes E = EdidTest::LoadHexFile(std::string(EDID_TEST_CORPUS_DIR) + "/display_descriptors.hex");
  // The low four bits of byte 20 are an interface code just for a digital display of revision 4.
  // If the corpus file changed in either respect, the loop would test something else, so both are
  // checked first.
  ASSERT_EQ(0x80, E.at(20) & 0x80);
  ASSERT_EQ(4, E.at(19));
  for (uint8_t Code_UB = 0; Code_UB < 16; ++Code_UB) {
    // Replaces the low half and keeps the high one, which holds the digital flag and the colour
    // depth.
    E[20] = static_cast<uint8_t>((E[20] & 0xF0) | Code_UB);
    EdidTest::FixChecksums(E);
    Check("interface_" + std::to_string(Code_UB), E);
  }
}

// A data block that starts in the collection and reaches past the offset of
// the descriptors: both decoders read it whole.
TEST_F(EdidDecodeCrossCheck, DataBlockReachingPastTheOffset) {
  // Three full video blocks, one of 7 VICs and one of 10 that starts at 108
  // and ends at 118, past the offset 112 (which leaves no room for a
  // descriptor before the checksum).
  Bytes Body;
  for (uint8_t Length_UB : {31, 31, 31, 7, 10}) {
    // The header byte has the tag in bits 7-5 and the length in bits 4-0: 0x40 is tag 2, video, so
    // 31 VICs give 0x5F.
    Body.push_back(static_cast<uint8_t>(0x40 | Length_UB));
    for (uint8_t k = 0; k < Length_UB; ++k)
      Body.push_back(static_cast<uint8_t>(1 + Body.size() % 60));
  }
  // Three times 32 bytes, then 8 and 11. Placed from byte 4 on, the last block starts at 4 + 96 +
  // 8 = 108.
  ASSERT_EQ(115u, Body.size());
  const Bytes E = WithCeaBlock("hdmi_sink.hex", 112, Body);
  Check("data_block_past_offset", E);
  auto R = EdidTest::NewRecord();
  ASSERT_EQ(0u, EdidParser_NS::Parse(E.data(), 256, R.get()).Status_UL);
  // CrossCheck shows that both decoders agree; this fixes the number itself, as agreement alone
  // would also hold if both had left out the last block.
  EXPECT_EQ(5, R->Extensions_X[0].Cea861_X.NbDataBlocks_UB);
}

// Every bit of an established timings III descriptor.
TEST_F(EdidDecodeCrossCheck, EveryEstablishedTimingThree) {
  Bytes E = EdidTest::LoadHexFile(std::string(EDID_TEST_CORPUS_DIR) + "/more_descriptors.hex");
  // The second descriptor starts at 54 + 18 = 72 and its tag is at byte 3. 0xF7 marks established
  // timings III, whose bits are set below.
  ASSERT_EQ(0xF7, E.at(72 + 3));
  // Bytes 6 to 10 are full and byte 11 uses its upper four bits: 5 x 8 + 4 = 44 timings, the
  // number expected at the end.
  for (uint32_t i = 6; i < 12; ++i)
    E[72 + i] = i < 11 ? 0xFF : 0xF0;
  EdidTest::FixChecksums(E);
  Check("established_timings_3", E);
  auto R = EdidTest::NewRecord();
  ASSERT_EQ(0u, EdidParser_NS::Parse(E.data(), static_cast<uint32_t>(E.size()), R.get()).Status_UL);
  EXPECT_EQ(44u, R->Descriptors_X[1].AdditionalTimings_X.NbTimings_UL);
}

// Every stereo code of a detailed timing: the base block's one and six more
// in a CEA-861 block.
TEST_F(EdidDecodeCrossCheck, EveryStereoMode) {
  const Bytes Base = EdidTest::LoadHexFile(std::string(EDID_TEST_CORPUS_DIR) + "/more_descriptors.hex");
  // The first descriptor of the base block, 18 bytes from 54 on, serves as the pattern for the
  // copies.
  const Bytes Dtd(Base.begin() + 54, Base.begin() + 72);
  // Bits 6-5 of byte 17 and bit 0.
  Bytes Body;
  // The mask 0x61 covers the three stereo bits. Of their eight combinations, 0x00 and 0x01 mean no
  // stereo, which leaves these six.
  for (uint8_t Code_UB : {0x20, 0x40, 0x60, 0x21, 0x41, 0x61}) {
    Body.insert(Body.end(), Dtd.begin(), Dtd.end());
    // The last byte of Body is now byte 17 of the copy just added; its other bits, interlace and
    // sync, are kept.
    Body.back() = static_cast<uint8_t>((Dtd[17] & ~0x61) | Code_UB);
  }
  // Offset 4 puts the timings right after the header, with no data blocks. Six of them take 108
  // bytes, which fits in the 123 available.
  const Bytes E = WithCeaBlock("more_descriptors.hex", 4, Body);
  Check("stereo_modes", E);
  auto R = EdidTest::NewRecord();
  ASSERT_EQ(0u, EdidParser_NS::Parse(E.data(), 256, R.get()).Status_UL);
  // Makes sure that all six copies were read as timings, so that no stereo code was left out of
  // the comparison.
  ASSERT_EQ(6, R->Extensions_X[0].Cea861_X.NbDetailedTimings_UB);
}
