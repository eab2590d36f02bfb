// What a program plays in the vertical blanking arrives: on every SDI variant
// of the simulator's table, through the public calls and the loopback,
// several frames (or fields) in a row on the virtual clock:
// - VBI lines, 8-bit and 10-bit, SD (PAL, NTSC, and PAL field by field
//   where the board announces field mode) and HD (720p): the lines
//   the receiver's captured-lines table names arrive byte for byte, each on
//   its line and stream; a line played outside the table, and a line of the
//   table nobody played, do not;
// - the captured-lines table itself: given in any order it comes back sorted
//   and normalised; the tables the stream refuses are refused with their
//   code and reason;
// - closed captions, teletext, OP-42, WSS, AFD and OP-47 encoded with the
//   VBI-data library on the transmitting slot are what the library decodes
//   from the receiving one, frame after frame (and, where libzvbi is there,
//   the WSS and line 21 captions libzvbi's raw decoder slices from the
//   captured lines).
// One test case a variant: one process each (see tests/conformance/README.md).

#include "conformance/ConformanceFixture.h"

#include "vbidata/ZephrinHD_VbiData.h"

#include <gtest/gtest.h>

#ifdef ZEPHRINHD_WITH_ZVBI
#include "vbidata/ZvbiRawDecoder.h"
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Conformance_NS;

bool StandardDefinition(uint32_t Std_UL) {
  return Std_UL == ZEP_VIDEOSTD_S259M_PAL || Std_UL == ZEP_VIDEOSTD_S259M_NTSC_487 ||
         Std_UL == ZEP_VIDEOSTD_S259M_NTSC_480;
}

// The first line of the second field of an interlaced standard (0:
// progressive).
uint32_t SecondFieldLine(uint32_t Std_UL) {
  switch (Std_UL) {
  case ZEP_VIDEOSTD_S259M_PAL:
    return 313;
  case ZEP_VIDEOSTD_S259M_NTSC_487:
  case ZEP_VIDEOSTD_S259M_NTSC_480:
    return 266;
  default:
    return 0;
  }
}

// One run of VBI lines: the lines of the receiver's table (given out of
// order), the lines played besides them, and a line of the table that is
// never played.
struct VBI_RUN {
  const char *pName_c;
  uint32_t Std_UL;
  uint32_t TenBits_UL;
  uint32_t FieldMode_UL;
  std::vector<uint32_t> Table;
  std::vector<uint32_t> Outside;
  uint32_t Unplayed_UL;
};

const VBI_RUN VBI_RUNS[] = {
    {"PAL 8-bit", ZEP_VIDEOSTD_S259M_PAL, 0, 0, {22, 10, 329, 16, 19}, {12, 335}, 19},
    {"PAL 10-bit", ZEP_VIDEOSTD_S259M_PAL, 1, 0, {329, 16, 10, 22, 19}, {12, 335}, 19},
    {"NTSC 8-bit", ZEP_VIDEOSTD_S259M_NTSC_487, 0, 0, {20, 12, 280, 16, 18}, {15, 283}, 18},
    {"720p50 10-bit", ZEP_VIDEOSTD_S296M_720p_50Hz, 1, 0, {25, 9, 17, 20, 18}, {13}, 18},
    {"PAL 8-bit, field mode", ZEP_VIDEOSTD_S259M_PAL, 0, 1, {22, 10, 329, 16, 19}, {12, 335}, 19},
};

// The VBI lines the VBI-data library's services take on SD: PAL's teletext,
// AFD (both fields), OP-42 (both fields) and WSS lines, NTSC's AFD and
// line 21 of each field. HD carries them in ancillary packets.
std::vector<uint32_t> ServiceLines(uint32_t Std_UL) {
  if (Std_UL == ZEP_VIDEOSTD_S259M_PAL)
    return {7, 11, 21, 23, 324, 334};
  if (Std_UL == ZEP_VIDEOSTD_S259M_NTSC_487 || Std_UL == ZEP_VIDEOSTD_S259M_NTSC_480)
    return {14, 21, 277, 284};
  return {};
}

// A caption record of one carriage, its lines and data.
ZEP_CC_SLOT CcSlot(uint32_t Type_UL, uint32_t Line1_UL, uint32_t Line2_UL, std::initializer_list<uint8_t> Data) {
  ZEP_CC_SLOT C_X{};
  C_X.Type_UL = Type_UL;
  C_X.Line1_UL = Line1_UL;
  C_X.Line2_UL = Line2_UL;
  C_X.DataSize_i = int32_t(Data.size());
  std::copy(Data.begin(), Data.end(), C_X.pData_UB);
  return C_X;
}

// Hooks that embed the VBI-data library's services in transmit slot n and
// check what the library decodes of them from receive slot n.
void Services(uint32_t Std_UL, bool Line21Extraction_B, std::function<void(uint32_t, void *)> *pFill,
              std::function<void(uint32_t, void *)> *pCheck);// Sample k of line l, stream s, slot n of run r: a legal sample (no timing
// reference value), different from slot to slot and run to run.
uint32_t Sample(uint32_t r, uint32_t n, uint32_t l, uint32_t s, uint32_t k, bool TenBits_B) {
  const uint32_t Hash_UL = ((r + 1) * 0x9E3779B9u) ^ ((n + 1) * 0x85EBCA6Bu) ^ (l * 0xC2B2AE35u) ^ (s * 0x27D4EB2Fu) ^
                           (k * 2654435761u);
  const uint32_t Mixed_UL = Hash_UL ^ (Hash_UL >> 15);
  return TenBits_B ? 4 + Mixed_UL % 0x3F8 : 1 + Mixed_UL % 0xFE;
}

std::vector<uint8_t> LineBytes(uint32_t r, uint32_t n, uint32_t l, uint32_t s, uint32_t Size_UL, bool TenBits_B) {
  std::vector<uint8_t> Line(Size_UL);
  if (TenBits_B) {
    for (uint32_t k = 0; k < Size_UL / 2; ++k) {
      const uint32_t Value_UL = Sample(r, n, l, s, k, true);
      Line[2 * k] = static_cast<uint8_t>(Value_UL);
      Line[2 * k + 1] = static_cast<uint8_t>(Value_UL >> 8);
    }
  } else {
    for (uint32_t k = 0; k < Size_UL; ++k)
      Line[k] = static_cast<uint8_t>(Sample(r, n, l, s, k, false));
  }
  return Line;
}

// A captured-lines table of 64 entries: the lines given (both flags), the
// rest unused.
std::vector<ZEP_VBILINE> Table(const std::vector<uint32_t> &Lines, uint32_t Flag0_UL = 1, uint32_t Flag1_UL = 1) {
  std::vector<ZEP_VBILINE> Entries(ZEP_NB_VBI_CAPTURE_LINES, ZEP_VBILINE{0, 0, 0});
  for (size_t i = 0; i < Lines.size() && i < Entries.size(); ++i)
    Entries[i] = ZEP_VBILINE{static_cast<int32_t>(Lines[i]), Flag0_UL, Flag1_UL};
  return Entries;
}

bool Has(const std::vector<uint32_t> &Lines, uint32_t Line_UL) {
  return std::find(Lines.begin(), Lines.end(), Line_UL) != Lines.end();
}

// Runs left out for a fault found and not mended yet; "rate RUN" leaves out
// the rate check of a run alone.
const std::vector<KNOWN_FAULT> KNOWN_FAULTS = {
};
bool KnownFault(const VARIANT &V, const std::string &Run) {
  const KNOWN_FAULT *pFault_X = FindKnownFault(KNOWN_FAULTS, V.pName_c, Run);
  return pFault_X != nullptr;
}

class VbiConformanceTest : public CConformanceTest {
protected:
  void TearDown() override {
    Close();
    CConformanceTest::TearDown();
  }
  void Close() {
    for (void **ppStream : {&mTx, &mRx})
      if (*ppStream) {
        ZEP_StopStream(*ppStream);
        ForgetSlots(*ppStream);
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(*ppStream)) << ErrorText();
        *ppStream = nullptr;
      }
  }
  // Opens both streams in joined mode at the standard, VBI depth and field
  // mode given, the receiver holding Slots_UL sets and one more; "" when
  // both are ready to start, else what refused (with its code in *pCode_UL).
  std::string Open(uint32_t *pStd_UL, uint32_t TenBits_UL, uint32_t FieldMode_UL, uint32_t Slots_UL,
                   uint32_t *pCode_UL);
  // Starts the receiver, then the transmitter (at the first clock divisor
  // it takes); "" or what refused.
  std::string Start(uint32_t FieldMode_UL, uint32_t *pCode_UL);
  // Plays Slots_UL slots that Fill writes (slot index, slot), advances the
  // clock, then hands each receive slot to Check (slot index, slot); the
  // run named What keeps the rate of its standard.
  void Loop(const std::string &What, uint32_t Slots_UL, const std::function<void(uint32_t, void *)> &Fill,
            const std::function<void(uint32_t, void *)> &Check);

  void PlayTables();
  void PlayLines();

  void *mRx = nullptr, *mTx = nullptr;
};

std::string VbiConformanceTest::Open(uint32_t *pStd_UL, uint32_t TenBits_UL, uint32_t FieldMode_UL, uint32_t Slots_UL,
                                     uint32_t *pCode_UL) {
  int32_t Lock_i = -1;
  auto Refused = [&](uint32_t Code_UL) {
    *pCode_UL = Code_UL;
    return Code_UL != ZEPERR_NOERROR;
  };
  if (Refused(ZEP_OpenStreamHandle(mBoard, RX_TYPES[GetParam().Rx_UL], ZEP_SDI_STPROC_JOINED, &Lock_i, &mRx, nullptr)))
    return "open RX";
  if (Refused(ZEP_OpenStreamHandle(mTxBoard, TX_TYPES[mTx_UL], ZEP_SDI_STPROC_JOINED, &Lock_i, &mTx, nullptr)))
    return "open TX";
  for (void *Stream : {mRx, mTx}) {
    const bool Rx_B = Stream == mRx;
    const std::string Side = Rx_B ? " RX" : " TX";
    if (Refused(ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, Rx_B ? Slots_UL + 1 : Slots_UL)))
      return "depth" + Side;
    if (Refused(ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_YUV422_8)))
      return "packing" + Side;
    if (Refused(ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VBI_10BITS, TenBits_UL)))
      return "VBI depth" + Side;
    if (FieldMode_UL && Refused(ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_FIELD_MODE, 1)))
      return "field mode" + Side;
  }
  // NTSC: the 487-line standard, else the 480-line one.
  const int32_t Std_i = TakeStandard(mRx, mTx,
                                     *pStd_UL == ZEP_VIDEOSTD_S259M_NTSC_487
                                         ? std::vector<uint32_t>{*pStd_UL, ZEP_VIDEOSTD_S259M_NTSC_480}
                                         : std::vector<uint32_t>{*pStd_UL});
  if (Std_i < 0) {
    *pCode_UL = ZEPERR_BADARG;
    return "standard";
  }
  *pStd_UL = uint32_t(Std_i);
  *pCode_UL = ZEPERR_NOERROR;
  return "";
}

std::string VbiConformanceTest::Start(uint32_t FieldMode_UL, uint32_t *pCode_UL) {
  *pCode_UL = ZEP_StartStream(mRx);
  if (*pCode_UL != ZEPERR_NOERROR)
    return "start RX";
  ZEP_SetStreamProperty(mTx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, FieldMode_UL ? 2 : 1);
  *pCode_UL = ZEPERR_FATALERROR;
  for (uint32_t Divisor_UL : {uint32_t(ZEP_CLOCKDIV_1), uint32_t(ZEP_CLOCKDIV_1001)}) {
    if (ZEP_SetStreamProperty(mTx, ZEP_SDI_SP_CLOCK_SYSTEM, Divisor_UL) != ZEPERR_NOERROR)
      continue;
    *pCode_UL = ZEP_StartStream(mTx);
    if (*pCode_UL == ZEPERR_NOERROR)
      return "";
  }
  return "start TX";
}

void VbiConformanceTest::Loop(const std::string &What, uint32_t Slots_UL, const std::function<void(uint32_t, void *)> &Fill,
                              const std::function<void(uint32_t, void *)> &Check) {
  for (uint32_t n = 0; n < Slots_UL; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mTx, &Slot)) << "transmit slot " << n << ": " << ErrorText();
    TimeSlot(mTx, Slot);
    Fill(n, Slot);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  SimControl_NS::AdvanceClockNs((Slots_UL + 1) * LONGEST_FRAME_NS);
  for (uint32_t n = 0; n < Slots_UL; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mRx, &Slot)) << "receive slot " << n << ": " << ErrorText();
    TimeSlot(mRx, Slot);
    Check(n, Slot);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  if (!RateKnownFault(KNOWN_FAULTS, GetParam().pName_c, What))
    CheckSdiRate(What, mRx, mTx);
}

// The tables a receiver takes come back sorted and normalised; the ones it
// refuses are refused with the code and reason of the rule they break.
void VbiConformanceTest::PlayTables() {
  int32_t Lock_i = -1;
  // A stream without ancillary data has no VBI lines to capture.
  void *Video = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mBoard, RX_TYPES[GetParam().Rx_UL], ZEP_SDI_STPROC_DISJOINED_VIDEO,
                                                 &Lock_i, &Video, nullptr))
      << ErrorText();
  std::vector<ZEP_VBILINE> Lines = Table({10, 11});
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDSTREAM), ZEP_VbiSetCaptureLines(Video, Lines.data()));
  EXPECT_NE(std::string::npos, ErrorText().find("This is not a ANC/VBI stream")) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Video));

  uint32_t Code_UL = 0;
  uint32_t Std_UL = ZEP_VIDEOSTD_S259M_PAL;
  const std::string Refused = Open(&Std_UL, 0, 0, 2, &Code_UL);
  if (!Refused.empty()) {
    std::printf("tables: %s refused %u: %s\n", Refused.c_str(), Code_UL, ErrorText().c_str());
    Close();
    return;
  }
  // Given out of order, with unused entries between the lines (0 and
  // 0xFFFF), the table comes back sorted, its unused entries last and
  // emptied; on SD both flags of a line are set.
  Lines = Table({22, 10, 0, 329, 0xFFFF, 16}, 1, 0);
  Lines[2] = ZEP_VBILINE{0, 1, 1};
  Lines[4] = ZEP_VBILINE{0xFFFF, 1, 0};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_VbiSetCaptureLines(mRx, Lines.data())) << ErrorText();
  const uint32_t Sorted[] = {10, 16, 22, 329};
  for (size_t i = 0; i < Lines.size(); ++i) {
    const ZEP_VBILINE Expected = i < 4 ? ZEP_VBILINE{int32_t(Sorted[i]), 1, 1} : ZEP_VBILINE{0xFFFF, 0, 0};
    EXPECT_EQ(Expected.Line_i, Lines[i].Line_i) << "entry " << i;
    EXPECT_EQ(Expected.Flag0_UL, Lines[i].Flag0_UL) << "entry " << i;
    EXPECT_EQ(Expected.Flag1_UL, Lines[i].Flag1_UL) << "entry " << i;
  }
  struct REFUSAL {
    const char *pWhat_c;
    std::vector<ZEP_VBILINE> Entries;
    std::function<uint32_t(ZEP_VBILINE *)> Call;
    uint32_t Code_UL;
    std::string Text;
  };
  auto Entries = [](std::vector<ZEP_VBILINE> Used) {
    Used.resize(ZEP_NB_VBI_CAPTURE_LINES, ZEP_VBILINE{0, 0, 0});
    return Used;
  };
  const REFUSAL REFUSALS[] = {
      {"a line without flags", Entries({{10, 1, 1}, {7, 0, 0}}),
       [&](ZEP_VBILINE *p) { return ZEP_VbiSetCaptureLines(mRx, p); }, ZEPERR_BADARG, "Line 7 has no VBI capture config"},
      {"a line twice", Entries({{12, 1, 1}, {9, 1, 1}, {12, 0, 1}}),
       [&](ZEP_VBILINE *p) { return ZEP_VbiSetCaptureLines(mRx, p); }, ZEPERR_BADARG, "Line 12 found more than one time"},
      {"a line past the standard", Entries({{10, 1, 1}, {626, 1, 1}}),
       [&](ZEP_VBILINE *p) { return ZEP_VbiSetCaptureLines(mRx, p); }, ZEPERR_BADARG, "Line number 626 not available"},
      {"the second link of a single-link stream", Entries({{10, 1, 1}}),
       [&](ZEP_VBILINE *p) { return ZEP_VbiSetCaptureLines2(mRx, p); }, ZEPERR_BADARG,
       "Only available on coupled stream"},
      {"a link index past the fourth", Entries({{10, 1, 1}}),
       [&](ZEP_VBILINE *p) { return ZEP_VbiSetCaptureLinesEx(mRx, p, 4); }, ZEPERR_BADARG,
       "Invalid channel index in couple value (4)"},
      {"a transmitter", Entries({{10, 1, 1}}), [&](ZEP_VBILINE *p) { return ZEP_VbiSetCaptureLines(mTx, p); },
       ZEPERR_INVALIDSTREAM, "This is not a reception stream"},
      {"no table", {}, [&](ZEP_VBILINE *) { return ZEP_VbiSetCaptureLines(mRx, nullptr); }, ZEPERR_INVALIDPOINTER,
       ""},
  };
  for (const REFUSAL &R_X : REFUSALS) {
    std::vector<ZEP_VBILINE> Copy = R_X.Entries;
    EXPECT_EQ(R_X.Code_UL, R_X.Call(Copy.empty() ? nullptr : Copy.data())) << R_X.pWhat_c;
    const std::string Text = ErrorText();
    EXPECT_NE(std::string::npos, Text.find(R_X.Text)) << R_X.pWhat_c << ": " << Text;
    EXPECT_NE("", Text) << R_X.pWhat_c;
  }
  // A running receiver keeps its table.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_VbiSetCaptureLines(mRx, Lines.data())) << ErrorText();
  const std::string Start_S = Start(0, &Code_UL);
  if (Start_S.empty()) {
    EXPECT_EQ(uint32_t(ZEPERR_OFFLINEPROPERTY), ZEP_VbiSetCaptureLines(mRx, Lines.data()));
    EXPECT_NE(std::string::npos, ErrorText().find("Cannot set vbi capture lines while stream is running"))
        << ErrorText();
  }
  std::printf("tables: sorted and normalised; refusals checked\n");
  Close();
}

// VBI lines arrive on the lines and streams of the receiver's table, byte
// for byte, in every slot; no other line does.
void VbiConformanceTest::PlayLines() {
  uint32_t RunIndex_UL = 0;
  for (const VBI_RUN &Run_X : VBI_RUNS) {
    const uint32_t r = RunIndex_UL++;
    const std::string Name = Run_X.pName_c;
    if (KnownFault(GetParam(), Name))
      continue;
    SCOPED_TRACE(Name);
    const bool Field_B = Run_X.FieldMode_UL != 0;
    const uint32_t Slots_UL = Field_B ? 4 : 3;
    uint32_t Code_UL = 0;
    uint32_t Std_UL = Run_X.Std_UL;
    std::string Refused = Open(&Std_UL, Run_X.TenBits_UL, Run_X.FieldMode_UL, Slots_UL, &Code_UL);
    // A run in frame mode carries the VBI-data library's services too.
    std::vector<uint32_t> Captured = Run_X.Table;
    std::function<void(uint32_t, void *)> FillServices = [](uint32_t, void *) {}, CheckServices = FillServices;
    if (!Field_B) {
      const std::vector<uint32_t> More = ServiceLines(Std_UL);
      Captured.insert(Captured.end(), More.begin(), More.end());
      Services(Std_UL, !KnownFault(GetParam(), "line 21 extraction"), &FillServices, &CheckServices);
    }
    std::vector<ZEP_VBILINE> Lines = Table(Captured);
    if (Refused.empty() && ZEP_VbiSetCaptureLines(mRx, Lines.data()) != ZEPERR_NOERROR) {
      ADD_FAILURE() << "capture lines: " << ErrorText();
      Refused = "capture lines";
    }
    if (Refused.empty())
      Refused = Start(Run_X.FieldMode_UL, &Code_UL);
    if (!Refused.empty()) {
      const std::string Text = ErrorText();
      std::printf("%s: %s refused %u: %s\n", Name.c_str(), Refused.c_str(), Code_UL, Text.c_str());
      RecordProperty(Name, Refused + " refused " + std::to_string(Code_UL));
      if (Refused == "standard") {
        // Not offered: neither stream takes the standard.
      } else if (Refused == "field mode RX" || Refused == "field mode TX") {
        EXPECT_FALSE(BoardCapable(ZEP_CORE_BOARD_CAP_FIELD_MODE)) << Name << ": announced but refused: " << Text;
        EXPECT_EQ(uint32_t(ZEPERR_INVALIDPROPERTY), Code_UL) << Text;
      } else {
        ADD_FAILURE() << Name << ": " << Refused << " refused " << Code_UL << ": " << Text;
      }
      EXPECT_NE("", Text) << Name << ": refused without a reason";
      Close();
      continue;
    }
    uint32_t Width_UL = 0, Height_UL = 0;
    ZEP_GetVideoCharacteristics(static_cast<ZEP_VIDEOSTANDARD>(Std_UL), &Width_UL, &Height_UL, nullptr, nullptr);
    const bool Sd_B = StandardDefinition(Std_UL);
    const bool Ten_B = Run_X.TenBits_UL != 0;
    const uint32_t Size_UL = Width_UL * (Sd_B ? 2 : 1) * (Ten_B ? 2 : 1);
    // SD carries its VBI lines on the C stream alone.
    const std::vector<ZEP_SAMPLETYPE> Streams =
        Sd_B ? std::vector<ZEP_SAMPLETYPE>{ZEP_SAMPLE_C} : std::vector<ZEP_SAMPLETYPE>{ZEP_SAMPLE_Y, ZEP_SAMPLE_C};
    const uint32_t Second_UL = SecondFieldLine(Std_UL);
    // In field mode slot n holds field n % 2.
    auto InSlot = [&](uint32_t n, uint32_t Line_UL) {
      return !Field_B || ((Line_UL >= Second_UL) == (n % 2 == 1));
    };
    std::vector<uint32_t> Played;
    for (uint32_t Line_UL : Run_X.Table)
      if (Line_UL != Run_X.Unplayed_UL)
        Played.push_back(Line_UL);
    Played.insert(Played.end(), Run_X.Outside.begin(), Run_X.Outside.end());
    uint32_t Compared_UL = 0;
    const int Failed_i = FailedParts();
    Loop(
        Name, Slots_UL,
        [&](uint32_t n, void *Slot) {
          for (uint32_t Line_UL : Played)
            for (ZEP_SAMPLETYPE s : Streams) {
              if (!InSlot(n, Line_UL))
                continue;
              std::vector<uint8_t> Line = LineBytes(r, n, Line_UL, s, Size_UL, Ten_B);
              EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotVbiInsertLine(Slot, int32_t(Line_UL), s, Line.data(), Size_UL))
                  << "slot " << n << " line " << Line_UL << " stream " << s << ": " << ErrorText();
            }
          FillServices(n, Slot);
        },
        [&](uint32_t n, void *Slot) {
          for (uint32_t Line_UL : Played)
            for (ZEP_SAMPLETYPE s : Streams) {
              if (!InSlot(n, Line_UL))
                continue;
              uint8_t *pLine_UB = nullptr;
              uint32_t Got_UL = 0;
              const uint32_t Result_UL = ZEP_SlotVbiGetLine(Slot, int32_t(Line_UL), s, &pLine_UB, &Got_UL);
              if (!Has(Run_X.Table, Line_UL)) {
                EXPECT_EQ(uint32_t(ZEPERR_NOTFOUND), Result_UL)
                    << "slot " << n << ": line " << Line_UL << " is not in the table but arrived";
                continue;
              }
              ASSERT_EQ(ZEPERR_NOERROR, Result_UL) << "slot " << n << " line " << Line_UL << " stream " << s << ": "
                                                   << ErrorText();
              ASSERT_EQ(Size_UL, Got_UL) << "slot " << n << " line " << Line_UL;
              const std::vector<uint8_t> Expected = LineBytes(r, n, Line_UL, s, Size_UL, Ten_B);
              const auto Mismatch = std::mismatch(Expected.begin(), Expected.end(), pLine_UB);
              EXPECT_TRUE(Mismatch.first == Expected.end())
                  << "slot " << n << " line " << Line_UL << " stream " << s << " differs from byte "
                  << (Mismatch.first - Expected.begin());
              ++Compared_UL;
            }
          uint8_t *pLine_UB = nullptr;
          uint32_t Got_UL = 0;
          if (InSlot(n, Run_X.Unplayed_UL)) {
            EXPECT_EQ(uint32_t(ZEPERR_NOTFOUND),
                      ZEP_SlotVbiGetLine(Slot, int32_t(Run_X.Unplayed_UL), Streams.back(), &pLine_UB, &Got_UL))
                << "slot " << n << ": line " << Run_X.Unplayed_UL << " was not played but arrived";
          }
          CheckServices(n, Slot);
        });
    const bool Carried_B = FailedParts() == Failed_i;
    std::printf("%s: %s at standard %u, %u lines compared over %u slots%s\n", Name.c_str(),
                Carried_B ? "carried" : "FAILED", Std_UL,
                Compared_UL, Slots_UL, Field_B ? "" : ", with the VBI-data services");
    RecordProperty(Name, Carried_B ? "carried" : "failed");
    Close();
  }
}

#ifdef ZEPHRINHD_WITH_ZVBI
// What libzvbi's raw decoder slices from the luma of the captured lines.
std::vector<vbi_sliced> ZvbiSlice(int Scanning_i, unsigned int Services_UL, void *Slot,
                                  const std::vector<uint32_t> &Lines) {
  RawDecoder Decoder_X(Scanning_i, Services_UL);
  for (uint32_t Line_UL : Lines) {
    uint8_t *pLine_UB = nullptr;
    uint32_t Size_UL = 0;
    if (ZEP_SlotVbiGetLine(Slot, int32_t(Line_UL), ZEP_SAMPLE_C, &pLine_UB, &Size_UL) != ZEPERR_NOERROR)
      continue;
    const bool Ten_B = Size_UL == 2880;
    std::vector<uint8_t> Row(720);
    for (size_t k = 0; k < 720; ++k)
      Row[k] = Ten_B ? uint8_t((pLine_UB[4 * k + 2] | pLine_UB[4 * k + 3] << 8) >> 2) : pLine_UB[2 * k + 1];
    Decoder_X.Put(int(Line_UL), Row);
  }
  return Decoder_X.Decode();
}
const vbi_sliced *Sliced(const std::vector<vbi_sliced> &Out, unsigned int Id_UL, uint32_t Line_UL) {
  for (const vbi_sliced &S_X : Out)
    if ((S_X.id & Id_UL) && S_X.line == Line_UL)
      return &S_X;
  return nullptr;
}
#endif

// The VBI-data library's services, encoded on the transmitting slot and
// decoded from the receiving one, frame after frame: PAL (WSS, teletext,
// OP-42, AFD on a VBI line, 8- and 10-bit), NTSC (line 21 captions, AFD on
// a VBI line) and 720p (CEA-608 and CEA-708 captions, AFD and OP-47 in
// ancillary packets); the carriages a standard has not are refused.
void Services(uint32_t Std_UL, bool Line21Extraction_B, std::function<void(uint32_t, void *)> *pFill,
              std::function<void(uint32_t, void *)> *pCheck) {
    // What slot n carries of each service.
    auto Wss = [](uint32_t n) { return ZEP_WSS_SLOT{0, (0x2A53u + 0x0F0Fu * n) & 0x3FFF}; };
    auto Teletext = [](uint32_t n) {
      ZEP_TELETEXT_SLOT T_X{};
      T_X.Magazine_i = int32_t(1 + n);
      T_X.PacketNumber_UL = 12 + n;
      T_X.Line_UL = 7;
      for (int i = 0; i < 40; ++i)
        T_X.Payload_X.pData_UB[i] = static_cast<uint8_t>(' ' + (i * 7 + n * 13) % 90);
      return T_X;
    };
    auto Op42 = [](uint32_t n) {
      ZEP_OP42_SLOT O_X{};
      for (uint32_t k = 0; k < 2; ++k) {
        O_X.pPacket_X[k].PacketNumber_UL = 20 + k + n;
        for (int i = 0; i < 40; ++i)
          O_X.pPacket_X[k].Payload_X.pData_UB[i] = static_cast<uint8_t>('A' + (i + 3 * k + 5 * n) % 26);
      }
      return O_X;
    };
    auto Afd = [=](uint32_t n) { return ZEP_AFD_SLOT{(0x09u + 3 * n) & 0x1F, 0, StandardDefinition(Std_UL) ? 1u : 0u}; };
    auto Line21 = [](uint32_t n) {
      return CcSlot(ZEP_CC_LINE21, 0, 0, {uint8_t(0x14 + n), 0x20, uint8_t(0x41 + n), uint8_t(0x61 + 2 * n)});
    };
    auto Cdp = [](uint32_t n) {
      return CcSlot(ZEP_CC_708_CDP, 0, 0,
                    {0xFC, uint8_t(0x94 + n), 0x2C, 0xFD, 0x80, uint8_t(0x80 + n), 0xFA, 0x00, 0x00});
    };
    auto C608 = [](uint32_t n) {
      return CcSlot(ZEP_CC_608_ANC, 10, 11, {0x80, uint8_t(0x14 + n), 0x2C, 0x00, 0x20, uint8_t(0x41 + n)});
    };
    auto Op47 = [](uint32_t n) {
      ZEP_OP47_SLOT O_X{};
      O_X.NbEntries_UL = 2;
      O_X.Line_UL = 16;
      for (uint32_t k = 0; k < 2; ++k) {
        O_X.pEntry_X[k].Line_UL = 21 + k;
        O_X.pEntry_X[k].Magazine_UL = n % 8;
        O_X.pEntry_X[k].Row_UL = 22 + k;
        for (int i = 0; i < 40; ++i)
          O_X.pEntry_X[k].pData_UB[i] = static_cast<uint8_t>(0x80 | ((k * 40 + i + n * 7) & 0x7F));
      }
      return O_X;
    };
    const bool Pal_B = Std_UL == ZEP_VIDEOSTD_S259M_PAL;
    const bool Ntsc_B = Std_UL == ZEP_VIDEOSTD_S259M_NTSC_487 || Std_UL == ZEP_VIDEOSTD_S259M_NTSC_480;
    // What each slot sent in line 21, parity bits included.
    auto SentLine21 = std::make_shared<std::vector<ZEP_CC_SLOT>>(8);
    *pFill = [=](uint32_t n, void *Slot) {
          ZEP_AFD_SLOT A_X = Afd(n);
          EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedAFD(Slot, &A_X)) << ErrorText();
          if (Pal_B) {
            ZEP_WSS_SLOT W_X = Wss(n);
            ZEP_TELETEXT_SLOT T_X = Teletext(n);
            ZEP_OP42_SLOT O_X = Op42(n);
            EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedWSS(Slot, &W_X)) << ErrorText();
            EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedTeletext(Slot, &T_X)) << ErrorText();
            EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedOP42Subtitles(Slot, &O_X)) << ErrorText();
            // Line 21 captions are NTSC's, OP-47 HD's.
            ZEP_CC_SLOT C_X = Line21(n);
            EXPECT_EQ(uint32_t(ZEPERR_BADCONFIG), ZEP_SlotEmbedClosedCaptions(Slot, &C_X));
            ZEP_OP47_SLOT P_X = Op47(n);
            EXPECT_EQ(uint32_t(ZEPERR_BADCONFIG), ZEP_SlotEmbedOP47(Slot, &P_X));
          } else if (Ntsc_B) {
            (*SentLine21)[n % 8] = Line21(n);
            EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedClosedCaptions(Slot, &(*SentLine21)[n % 8])) << ErrorText();
            ZEP_WSS_SLOT W_X = Wss(n);
            EXPECT_EQ(uint32_t(ZEPERR_BADCONFIG), ZEP_SlotEmbedWSS(Slot, &W_X));
          } else {
            ZEP_CC_SLOT D_X = Cdp(n), E_X = C608(n);
            ZEP_OP47_SLOT P_X = Op47(n);
            EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedClosedCaptions(Slot, &D_X)) << ErrorText();
            EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedClosedCaptions(Slot, &E_X)) << ErrorText();
            EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedOP47(Slot, &P_X)) << ErrorText();
            ZEP_TELETEXT_SLOT T_X = Teletext(n);
            EXPECT_EQ(uint32_t(ZEPERR_BADCONFIG), ZEP_SlotEmbedTeletext(Slot, &T_X));
          }
        };
    *pCheck = [=](uint32_t n, void *Slot) {
          SCOPED_TRACE("slot " + std::to_string(n));
          ZEP_AFD_SLOT A_X{0, 0, Afd(n).Type_UL};
          EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractAFD(Slot, &A_X)) << ErrorText();
          EXPECT_EQ(Afd(n).Value_UL, A_X.Value_UL);
          if (Pal_B) {
            ZEP_WSS_SLOT W_X{0, 0};
            EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractWSS(Slot, &W_X)) << ErrorText();
            EXPECT_EQ(Wss(n).Bits_UL, W_X.Bits_UL);
            ZEP_TELETEXT_SLOT T_X{};
            T_X.Magazine_i = -1;
            T_X.Line_UL = 7;
            EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractTeletext(Slot, &T_X)) << ErrorText();
            const ZEP_TELETEXT_SLOT Sent = Teletext(n);
            EXPECT_EQ(Sent.Magazine_i, T_X.Magazine_i);
            EXPECT_EQ(Sent.PacketNumber_UL, T_X.PacketNumber_UL);
            for (int i = 0; i < 40; ++i)
              EXPECT_EQ(Sent.Payload_X.pData_UB[i], T_X.Payload_X.pData_UB[i] & 0x7F) << "teletext byte " << i;
            ZEP_OP42_SLOT O_X{};
            EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractOP42Subtitles(Slot, &O_X)) << ErrorText();
            const ZEP_OP42_SLOT Op_X = Op42(n);
            for (uint32_t k = 0; k < 2; ++k) {
              EXPECT_EQ(Op_X.pPacket_X[k].PacketNumber_UL, O_X.pPacket_X[k].PacketNumber_UL) << "OP-42 packet " << k;
              for (int i = 0; i < 40; ++i)
                EXPECT_EQ(Op_X.pPacket_X[k].Payload_X.pData_UB[i], O_X.pPacket_X[k].Payload_X.pData_UB[i] & 0x7F)
                    << "OP-42 packet " << k << " byte " << i;
            }
            ZEP_CC_SLOT C_X{};
            EXPECT_EQ(uint32_t(ZEPERR_BADINPUTSIGNAL), ZEP_SlotExtractClosedCaptions(Slot, &C_X));
#ifdef ZEPHRINHD_WITH_ZVBI
            // libzvbi slices the same WSS from the captured line (its slicer
            // does not lock on the teletext run-in the library draws: see
            // tests/vbidata/VbiZvbiCrossTest.cpp).
            const std::vector<vbi_sliced> Out = ZvbiSlice(625, VBI_SLICED_WSS_625, Slot, {23});
            const vbi_sliced *pWss_X = Sliced(Out, VBI_SLICED_WSS_625, 23);
            EXPECT_TRUE(pWss_X != nullptr) << "libzvbi finds no WSS on line 23";
            if (pWss_X != nullptr) {
              EXPECT_EQ(Wss(n).Bits_UL, uint32_t(pWss_X->data[0] | (pWss_X->data[1] & 0x3F) << 8));
            }
#endif
          } else if (Ntsc_B && !Line21Extraction_B) {
            ZEP_WSS_SLOT W_X{};
            EXPECT_EQ(uint32_t(ZEPERR_BADINPUTSIGNAL), ZEP_SlotExtractWSS(Slot, &W_X));
          } else if (Ntsc_B) {
            ZEP_CC_SLOT C_X{};
            EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractClosedCaptions(Slot, &C_X)) << ErrorText();
            EXPECT_EQ(21u, C_X.Line1_UL);
            EXPECT_EQ(284u, C_X.Line2_UL);
            ASSERT_EQ(4, C_X.DataSize_i);
            EXPECT_EQ(0, std::memcmp((*SentLine21)[n % 8].pData_UB, C_X.pData_UB, 4)) << "line 21 bytes, parity included";
            ZEP_WSS_SLOT W_X{};
            EXPECT_EQ(uint32_t(ZEPERR_BADINPUTSIGNAL), ZEP_SlotExtractWSS(Slot, &W_X));
#ifdef ZEPHRINHD_WITH_ZVBI
            const std::vector<vbi_sliced> Out = ZvbiSlice(525, VBI_SLICED_CAPTION_525, Slot, {21, 284});
            for (uint32_t f = 0; f < 2; ++f) {
              const vbi_sliced *pCc_X = Sliced(Out, VBI_SLICED_CAPTION_525, f ? 284 : 21);
              EXPECT_TRUE(pCc_X != nullptr) << "libzvbi finds no caption in field " << f + 1;
              if (pCc_X != nullptr) {
                EXPECT_EQ((*SentLine21)[n % 8].pData_UB[2 * f], pCc_X->data[0]);
                EXPECT_EQ((*SentLine21)[n % 8].pData_UB[2 * f + 1], pCc_X->data[1]);
              }
            }
#endif
          } else {
            ZEP_CC_SLOT D_X{};
            D_X.Type_UL = ZEP_CC_708_CDP;
            EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractClosedCaptions(Slot, &D_X)) << ErrorText();
            EXPECT_EQ(12u, D_X.Line1_UL);
            ASSERT_EQ(9, D_X.DataSize_i);
            EXPECT_EQ(0, std::memcmp(Cdp(n).pData_UB, D_X.pData_UB, 9));
            ZEP_CC_SLOT E_X{};
            E_X.Type_UL = ZEP_CC_608_ANC;
            EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractClosedCaptions(Slot, &E_X)) << ErrorText();
            ZEP_CC_SLOT Sent608 = C608(n);
            ZEP_CC_SLOT Parity = C608(n);
            // Embedding sets the odd-parity bit of the caption bytes.
            for (int i : {1, 2, 4, 5}) {
              uint8_t Byte_UB = Sent608.pData_UB[i] & 0x7F;
              Parity.pData_UB[i] = static_cast<uint8_t>(Byte_UB | ((__builtin_popcount(Byte_UB) & 1) ? 0 : 0x80));
            }
            ASSERT_EQ(6, E_X.DataSize_i);
            EXPECT_EQ(0, std::memcmp(Parity.pData_UB, E_X.pData_UB, 6));
            ZEP_OP47_SLOT P_X{};
            EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractOP47(Slot, &P_X)) << ErrorText();
            const ZEP_OP47_SLOT Sent = Op47(n);
            EXPECT_EQ(16u, P_X.Line_UL);
            ASSERT_EQ(2u, P_X.NbEntries_UL);
            for (uint32_t k = 0; k < 2; ++k) {
              EXPECT_EQ(Sent.pEntry_X[k].Line_UL, P_X.pEntry_X[k].Line_UL);
              EXPECT_EQ(Sent.pEntry_X[k].Magazine_UL, P_X.pEntry_X[k].Magazine_UL);
              EXPECT_EQ(Sent.pEntry_X[k].Row_UL, P_X.pEntry_X[k].Row_UL);
              EXPECT_EQ(0, std::memcmp(Sent.pEntry_X[k].pData_UB, P_X.pEntry_X[k].pData_UB, 40)) << "OP-47 entry " << k;
            }
            ZEP_WSS_SLOT W_X{};
            EXPECT_EQ(uint32_t(ZEPERR_BADINPUTSIGNAL), ZEP_SlotExtractWSS(Slot, &W_X));
          }
        };
}

// One process a variant: every cell of its row of the table.
TEST_P(VbiConformanceTest, Vbi) {
  {
    SCOPED_TRACE("tables");
    PlayTables();
  }
  {
    SCOPED_TRACE("lines");
    PlayLines();
  }
}

// The long run of VBI lines: PAL 8-bit slot after slot, each slot's
// picture and the lines played going from none to one, to every line of the
// captured-lines table, to those and lines outside it, and back; one slot in
// the middle asks a line 0 (refused) and goes with its other lines. Every
// receive slot holds its picture word for word and the table's lines its
// slot played, byte for byte, and no other.
class VbiLongRunTest : public VbiConformanceTest {};

TEST_P(VbiLongRunTest, LongRun) {
  constexpr uint32_t SLOTS = 400, REFUSED = 207, RUN = 77;
  const std::vector<uint32_t> TABLE = {10, 16, 19, 22, 329};
  static const std::vector<uint32_t> PLAYED[] = {
      {}, {16}, {10, 16, 19, 22, 329}, {10, 12, 16, 19, 22, 329, 335}, {22, 329, 335}, {19}, {}, {}};
  uint32_t Code_UL = 0, Std_UL = ZEP_VIDEOSTD_S259M_PAL;
  std::string Refused = Open(&Std_UL, 0, 0, 3, &Code_UL);
  std::vector<ZEP_VBILINE> Lines = Table(TABLE);
  if (Refused.empty() && ZEP_VbiSetCaptureLines(mRx, Lines.data()) != ZEPERR_NOERROR)
    Refused = "capture lines";
  if (Refused.empty())
    Refused = Start(0, &Code_UL);
  ASSERT_EQ("", Refused) << Code_UL << ": " << ErrorText();
  constexpr uint32_t SIZE = 1440;
  auto PlayedIn = [&](uint32_t n) -> const std::vector<uint32_t> & {
    return PLAYED[n / 3 % (sizeof(PLAYED) / sizeof(PLAYED[0]))];
  };
  uint32_t Compared_UL = 0;
  const uint32_t Checked_UL = PlayLongRun(
      mRx, mTx, SLOTS,
      [&](uint32_t n, void *Slot) {
        uint8_t *pVideo_UB = nullptr;
        uint32_t Video_UL = 0;
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Video_UL)) << ErrorText();
        if (pVideo_UB != nullptr)
          WritePictureWords(pVideo_UB, Video_UL / 4, RUN * 1000 + n);
        for (uint32_t Line_UL : PlayedIn(n)) {
          std::vector<uint8_t> Line = LineBytes(RUN, n, Line_UL, ZEP_SAMPLE_C, SIZE, false);
          EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotVbiInsertLine(Slot, int32_t(Line_UL), ZEP_SAMPLE_C, Line.data(), SIZE))
              << "slot " << n << " line " << Line_UL << ": " << ErrorText();
        }
        if (n == REFUSED) {
          std::vector<uint8_t> Line(SIZE, 0x80);
          EXPECT_NE(ZEPERR_NOERROR, ZEP_SlotVbiInsertLine(Slot, 0, ZEP_SAMPLE_C, Line.data(), SIZE)) << "line 0";
          EXPECT_NE("", ErrorText());
        }
      },
      [&](uint32_t n, void *Slot) {
        // The picture, word for word, beside its lines.
        uint8_t *pVideo_UB = nullptr;
        uint32_t Video_UL = 0;
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Video_UL)) << ErrorText();
        EXPECT_EQ(720u * 576 * 2, Video_UL) << "receive slot " << n;
        if (pVideo_UB != nullptr) {
          EXPECT_EQ(0xFFFFFFFFu, FirstStrayWord(pVideo_UB, Video_UL / 4, RUN * 1000 + n))
              << "receive slot " << n << ": the picture differs from the one played";
        }
        for (uint32_t Line_UL : {10u, 12u, 16u, 19u, 22u, 329u, 335u}) {
          uint8_t *pLine_UB = nullptr;
          uint32_t Got_UL = 0;
          const uint32_t Result_UL = ZEP_SlotVbiGetLine(Slot, int32_t(Line_UL), ZEP_SAMPLE_C, &pLine_UB, &Got_UL);
          if (!Has(TABLE, Line_UL) || !Has(PlayedIn(n), Line_UL)) {
            EXPECT_EQ(uint32_t(ZEPERR_NOTFOUND), Result_UL)
                << "receive slot " << n << ": line " << Line_UL << " arrived, not played or not in the table";
            continue;
          }
          ASSERT_EQ(ZEPERR_NOERROR, Result_UL) << "receive slot " << n << " line " << Line_UL << ": " << ErrorText();
          ASSERT_EQ(SIZE, Got_UL) << "receive slot " << n << " line " << Line_UL;
          const std::vector<uint8_t> Expected = LineBytes(RUN, n, Line_UL, ZEP_SAMPLE_C, SIZE, false);
          const auto Mismatch = std::mismatch(Expected.begin(), Expected.end(), pLine_UB);
          EXPECT_TRUE(Mismatch.first == Expected.end()) << "receive slot " << n << " line " << Line_UL
                                                        << " differs from byte " << (Mismatch.first - Expected.begin());
          ++Compared_UL;
        }
      });
  EXPECT_EQ(SLOTS, Checked_UL);
  std::printf("PAL VBI long run: %u slots, %u lines compared\n", Checked_UL, Compared_UL);
}

INSTANTIATE_TEST_SUITE_P(Leads, VbiLongRunTest, ::testing::ValuesIn(LeadVariants()),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

INSTANTIATE_TEST_SUITE_P(Variants, VbiConformanceTest, ::testing::ValuesIn(VARIANTS, VARIANTS + NB_VARIANTS),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

INSTANTIATE_TEST_SUITE_P(OneWay, VbiConformanceTest, ::testing::ValuesIn(ONE_WAY_PAIRS, ONE_WAY_PAIRS + NB_ONE_WAY_PAIRS),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

} // namespace
