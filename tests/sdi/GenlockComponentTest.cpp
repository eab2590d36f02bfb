// The genlock component over a recording driver interface, on the test
// genlock platform (board capabilities, firmware loopback, virtual genlock).

#include "sdi/GenlockTestBoard.h"
#include "support/StderrCapture.h"

#include <sstream>

using namespace Genlock_NS;

namespace {

// Records every call as text and answers what a test sets.
class CRecordingGenlockDrvIF : public IGenlockDrvIF {
public:
  // Writes the name and then each argument after one space, so a test can compare a whole call
  // with one string such as "Enable 0 1 21 21 0". The cast to long long prints enums as plain
  // numbers and keeps a uint32_t above 0x7FFFFFFF positive.
  template <class... Args> void Log(const char *pName_c, Args... Values) {
    std::ostringstream Out;
    Out << pName_c;
    ((Out << ' ' << static_cast<long long>(Values)), ...);
    mCalls.push_back(Out.str());
  }
  uint32_t IGenlockDrvIF_GenlockActivate(uint32_t n, int On_i) override {
    Log("Activate", n, On_i);
    return 0;
  }
  // The call is logged before the status is returned, so a refused call still appears in mCalls.
  uint32_t IGenlockDrvIF_GenlockEnable(uint32_t n, int On_i, SDI_VIDEOSTD Std_E, SDI_VIDEOSTD Ref_E, int Value_i) override {
    Log("Enable", n, On_i, Std_E, Ref_E, Value_i);
    return mEnableStatus_UL;
  }
  uint32_t IGenlockDrvIF_SetVirtualGenlockIncrement(uint32_t n, uint32_t Inc_UL, GENLOCK_CLOCK_DIVISOR D_E) override {
    Log("Increment", n, Inc_UL, D_E);
    return 0;
  }
  uint32_t IGenlockDrvIF_DisableVirtualGenlock(uint32_t n, GENLOCK_CLOCK_DIVISOR D_E) override {
    Log("DisableVg", n, D_E);
    return 0;
  }
  // Leaves no line in mCalls. On failure it returns before touching the outputs, so zeros seen by
  // a caller must come from the component itself.
  uint32_t IGenlockDrvIF_GetGenlockStatus(uint32_t, uint32_t *pRef_UL, uint32_t *pLocked_UL) override {
    if (mStatusFails_B)
      return 10;
    *pRef_UL = mReference_UL;
    *pLocked_UL = mLocked_UL;
    return 0;
  }
  // Writes the standard even when the status is an error, which lets a test set the two
  // independently.
  uint32_t IGenlockDrvIF_GetGenlockInputFormat(uint32_t, SDI_VIDEOSTD *pStd_E) override {
    Log("InputFormat");
    *pStd_E = mInput_E;
    return mInputStatus_UL;
  }
  uint32_t IGenlockDrvIF_SetGenlockClockSource(uint32_t n, GENLOCK_CLOCK_SOURCE S_E) override {
    Log("Source", n, S_E);
    return mSourceStatus_UL;
  }
  uint32_t IGenlockDrvIF_SetupMasterVtg(uint32_t n, SDI_VIDEOSTD Std_E, SDI_VIDEOSTD Ref_E, GENLOCK_CLOCK_DIVISOR D_E) override {
    Log("Mtg", n, Std_E, Ref_E, D_E);
    return mMtgStatus_UL;
  }
  uint32_t IGenlockDrvIF_SetupChannelVtg(const SetupChannelVtgParamsIn &) override { return 0; }
  uint32_t IGenlockDrvIF_SetGenlockOffset(uint32_t n, uint32_t Value_UL) override {
    Log("Offset", n, Value_UL);
    return 0;
  }
  uint32_t IGenlockDrvIF_SetTxOffset(uint32_t First_UL, uint32_t Count_UL, uint32_t Step_UL, uint32_t Value_UL) override {
    Log("TxOffset", First_UL, Count_UL, Step_UL, Value_UL);
    return 0;
  }
  uint32_t IGenlockDrvIF_GenlockGetUserConfig(GENLOCK_CLOCK_DIVISOR *, GENLOCK_CLOCK_SOURCE *, SDI_VIDEOSTD *,
                                              uint32_t *) override {
    return 7;
  }
  uint32_t IGenlockDrvIF_GenlockSetUserConfig(GENLOCK_CLOCK_DIVISOR, GENLOCK_CLOCK_SOURCE, SDI_VIDEOSTD,
                                              uint32_t) override {
    return 7;
  }

  std::vector<std::string> mCalls;
  // Statuses start at 0, success. The driver is a fixture member that Make() does not reset, so a
  // status set by a test stays in force until the test sets it back.
  uint32_t mEnableStatus_UL = 0, mSourceStatus_UL = 0, mMtgStatus_UL = 0, mInputStatus_UL = 0;
  uint32_t mReference_UL = 0, mLocked_UL = 0;
  bool mStatusFails_B = false;
  SDI_VIDEOSTD mInput_E = SDI_VIDSTD_INVALID;
};

// Fixture that drives one component directly and looks at it from both sides: the calls it makes
// end up in mDrv, and its state is kept in mSlice. Since the component works on mSlice by pointer,
// a test can plant state there without a driver call and read back what was stored.
class GenlockComponent : public GenlockTest {
protected:
  // A component of circuit n over the recording driver, with a slice of
  // its own, reset.
  std::unique_ptr<CGenlockComponent> Make(uint32_t n = 0) {
    auto pC = std::make_unique<CGenlockComponent>(n, *mpGnlk, *mpGnlk, mDrv, CGenlockTestBoard::RxDelay,
                                                  CGenlockTestBoard::TxDelay, CGenlockTestBoard::PulseOffsets());
    // Zeroed first so that whatever the slice holds afterwards was put there by the reset. The
    // pointer has to be set before ResetComponent, which writes its defaults through it.
    mSlice = {};
    pC->SetSharedInfoPtr(reinterpret_cast<unsigned char *>(&mSlice));
    pC->ResetComponent();
    // Drops the calls made by the reset, so indexes and counts in a test start at its own first
    // call.
    mDrv.mCalls.clear();
    Trelvane::Dbg::ClearErrorMessage();
    return pC;
  }
  // Plants the reference in the slice without going through SetGenlockSource, so nothing is logged
  // and no reference is sent to the driver.
  void SetSource(uint32_t Source_UL, int32_t Std_i, uint32_t Divisor_UL = 0) {
    mSlice.GenlockSource_E = Source_UL;
    mSlice.GenlockVideoStd_E = Std_i;
    mSlice.GenlockClockDivisor_E = Divisor_UL;
  }
  using Calls = std::vector<std::string>;

  CRecordingGenlockDrvIF mDrv;
  CGenlockComponent::SHAREDINFO mSlice{};
};

TEST_F(GenlockComponent, ResetFollowsVirtualGenlockAndRunningLoopback) {
  auto pC = Make();
  EXPECT_EQ(32u, pC->GetSharedInfoSize());
  EXPECT_EQ(GENLOCK_CLOCK_SOURCE_LOCAL, pC->GetGenlockSource());
  EXPECT_EQ(1, pC->GetGenlockVideoStandard());
  EXPECT_EQ(1, pC->GetMtgVideoStd());
  EXPECT_EQ(uint32_t(SDI_SAMPLE_RATE_3G), mSlice.OffsetSampleRate_E);
  // -1 matches no standard, so the first SetMtgVideoStd after a reset is not mistaken for a
  // repeat.
  EXPECT_EQ(-1, mSlice.LastMtgRequest_E);

  mpGnlk->mVirtualGenlock_UL = 1;
  pC = Make();
  EXPECT_EQ(6, pC->GetGenlockVideoStandard());
  EXPECT_EQ(6, pC->GetMtgVideoStd());

  // A running loopback on RX0: the reference is RX0 at the detected standard.
  mpGnlk->mLoopbackOn_UL = 1;
  mDrv.mInput_E = SDI_VIDSTD_S274M_1080p_50Hz;
  pC = Make();
  EXPECT_EQ(GENLOCK_CLOCK_SOURCE_RX0, pC->GetGenlockSource());
  EXPECT_EQ(SDI_VIDSTD_S274M_1080p_50Hz, pC->GetGenlockVideoStandard());
  // Virtual genlock is still on from the step before, so the timing generator keeps 6 while the
  // reference takes the detected 21.
  EXPECT_EQ(6, pC->GetMtgVideoStd());
}

// Each row plants a reference, requests Std_i with Flag_i and checks the standard and divisor the
// component picks for the timing generator. For example, reference 9 with divisor 1 and request 9
// must give the call "Mtg 0 20 9 1". The first two rows differ only in the flag, which moves the
// result from 64 with divisor 0 to 63 with divisor 1.
TEST_F(GenlockComponent, MtgStandardFollowsTheReference) {
  struct Row {
    uint32_t Source_UL;
    int32_t Ref_i;
    uint32_t Divisor_UL;
    int32_t Std_i;
    int Flag_i;
    int32_t Mtg_i;
    uint32_t MtgDivisor_UL;
  } pRows_X[] = {
      {14, 7, 1, 7, 0, 64, 0},  // NTSC reference and output: 3G NTSC, x1
      {14, 7, 1, 7, 1, 63, 1},  // ... flagged: 3Gp29, 1/1.001
      {14, 7, 1, 21, 0, 63, 1}, // NTSC reference, other output
      {14, 21, 0, 21, 0, 21, 0}, // 1080p 50 reference
      {14, 9, 1, 9, 0, 20, 1},   // 720p 59.94 reference: rate 60 with 1/1.001
      {14, 5, 0, 5, 0, 19, 0},   // 720p 60
      {14, 6, 0, 6, 0, 61, 0},   // PAL: 3Gp25
      {14, 12, 0, 12, 0, 60, 0}, // 24 Hz
      {14, 1, 0, 1, 0, 62, 0},   // 30 Hz
      {14, 11, 1, 11, 0, 63, 1}, // 29.97 Hz
      {14, 11, 1, 7, 0, 62, 0},  // ... with an NTSC output: x1 family
      {14, 40, 0, 40, 0, 40, 0}, // 48 Hz
      {2, 4, 0, 4, 0, 21, 0},    // 50 Hz from RX0
  };
  for (const Row &R_X : pRows_X) {
    // A fresh reset for each row puts LastMtgRequest_E back to -1. Otherwise a row asking for the
    // same standard as the one before, like 7 in the first two, could pass for a repeat.
    auto pC = Make();
    SetSource(R_X.Source_UL, R_X.Ref_i, R_X.Divisor_UL);
    EXPECT_EQ(0u, pC->SetMtgVideoStd(static_cast<SDI_VIDEOSTD>(R_X.Std_i), R_X.Flag_i)) << R_X.Ref_i;
    // Fatal, because the lines below index the first three calls.
    ASSERT_GE(mDrv.mCalls.size(), 3u);
    std::ostringstream Mtg;
    Mtg << "Mtg 0 " << R_X.Mtg_i << ' ' << R_X.Ref_i << ' ' << R_X.MtgDivisor_UL;
    EXPECT_EQ(Mtg.str(), mDrv.mCalls[0]) << R_X.Ref_i << " " << R_X.Std_i;
    EXPECT_EQ("Activate 0 1", mDrv.mCalls[1]);
    // rfind from position 0 tests for a prefix. The value itself depends on the standards and is
    // checked in the offset test.
    EXPECT_EQ(0u, mDrv.mCalls[2].rfind("Offset 0 ", 0));
    EXPECT_EQ(R_X.Mtg_i, pC->GetMtgVideoStd());
    EXPECT_EQ(R_X.MtgDivisor_UL, uint32_t(pC->GetMtgClockDivisor()));
    // What is remembered is the requested standard, not the one programmed: 7 in the first row,
    // where the generator runs 64.
    EXPECT_EQ(R_X.Std_i, mSlice.LastMtgRequest_E);
  }
}

TEST_F(GenlockComponent, MtgIsProgrammedOnceAndRefusalsChangeNothing) {
  auto pC = Make();
  // A local source is its own reference and nothing is activated.
  EXPECT_EQ(0u, pC->SetMtgVideoStd(SDI_VIDSTD_S274M_1080p_50Hz, 0));
  EXPECT_EQ("Mtg 0 21 21 0", mDrv.mCalls.at(0));
  EXPECT_EQ(2u, mDrv.mCalls.size());
  // The same request again matches LastMtgRequest_E, so the count stays at 2.
  EXPECT_EQ(0u, pC->SetMtgVideoStd(SDI_VIDSTD_S274M_1080p_50Hz, 0));
  EXPECT_EQ(2u, mDrv.mCalls.size());

  // A failed programming leaves the last request, so the next call retries.
  mDrv.mMtgStatus_UL = 10;
  EXPECT_EQ(10u, pC->SetMtgVideoStd(static_cast<SDI_VIDEOSTD>(6), 0));
  EXPECT_EQ(SDI_VIDSTD_S274M_1080p_50Hz, mSlice.LastMtgRequest_E);
  EXPECT_EQ(21, pC->GetMtgVideoStd());

  mDrv.mCalls.clear();
  for (int32_t Std_i : {93, -1, 0x7FFFFFFF}) {
    // The driver is still set to answer 10, so a 3 shows that the standard was rejected before the
    // driver was asked.
    EXPECT_EQ(3u, pC->SetMtgVideoStd(static_cast<SDI_VIDEOSTD>(Std_i), 0)) << Std_i;
    EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage())
                                     .find("VideoStd_E must correspond to a valid video standard"));
  }
  EXPECT_TRUE(mDrv.mCalls.empty());
  // The second circuit does not exist on this board.
  auto pSecond = Make(1);
  // Construction and reset with index 1 go through; the index is refused here, against the single
  // circuit that CGenlockTestBoard declares.
  EXPECT_EQ(3u, pSecond->SetMtgVideoStd(SDI_VIDSTD_S274M_1080p_50Hz, 0));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage())
                                   .find("mGenlockIndex_UL=1 does not match any available genlock system (number on board=1)"));
  EXPECT_TRUE(mDrv.mCalls.empty());
}

TEST_F(GenlockComponent, OffsetIsThePulsePhasePlusTheOffsetWithinOneFrame) {
  auto pC = Make();
  // MTG 1080p 50 (3G rate class); reference PAL (SD, 864 x 625 samples);
  // offset counted in HD samples.
  mSlice.MtgVideoStd_E = SDI_VIDSTD_S274M_1080p_50Hz;
  // The reset leaves 3G here. With HD, the offset scales by 2 while the SD pulse scales by 11, so
  // mixing up the two factors would show.
  mSlice.OffsetSampleRate_E = SDI_SAMPLE_RATE_HD;
  const int Frame_i = 864 * 625 * 11;
  struct Row {
    uint32_t Source_UL, Offset_UL;
    int Value_i;
  } pRows_X[] = {
      {14, 0, 1100},                                // black-burst pulse 100, SD to 3G
      {2, 0, (300 - 10) * 11},                      // other pulse less the SD RX delay
      {14, 1000, 1100 + 2000},                      // HD offset to 3G
      {14, 0xFFFFF000, 1100 - 8192 + Frame_i},      // a negative sum wraps into the frame
      {14, static_cast<uint32_t>(Frame_i / 2), 1100}, // a whole frame adds nothing
  };
  // An SD sample is 11 samples at 3G and an HD sample is 2. Row two gives (300 - 10) * 11 = 3190,
  // and row three 1100 + 1000 * 2 = 3100. In row four 0xFFFFF000 is -4096, so the sum is 1100 -
  // 8192 = -7092, and adding the frame of 5940000 gives 5932908. In the last row 2970000 HD
  // samples are exactly one frame, which drops out.
  for (const Row &R_X : pRows_X) {
    SetSource(R_X.Source_UL, 6);
    mDrv.mCalls.clear();
    EXPECT_EQ(0u, pC->SetGenlockOffset(R_X.Offset_UL));
    EXPECT_EQ((Calls{"Offset 0 " + std::to_string(R_X.Value_i)}), mDrv.mCalls) << R_X.Offset_UL;
    // The slice keeps the offset as it was passed, neither scaled nor wrapped.
    EXPECT_EQ(R_X.Offset_UL, mSlice.GenlockOffset_UL);
  }
  // Without a known reference standard nothing is written.
  SetSource(14, -1);
  mDrv.mCalls.clear();
  EXPECT_EQ(13u, pC->SetGenlockOffset(0));
  EXPECT_TRUE(mDrv.mCalls.empty());
}

TEST_F(GenlockComponent, TxOffsetLessTheOutputDelayInMtgSamples) {
  auto pC = Make();
  mSlice.MtgVideoStd_E = SDI_VIDSTD_S274M_1080p_50Hz;
  // The frame is the MTG row's lines by samples; the phase is in 3G samples.
  const int Frame_i = 2640 * 1125;
  // TxDelay is 8 for HD, or 16 samples at 3G, so a zero offset wraps to 2970000 - 16 = 2969984.
  // The SD call gives (100 - 4) * 11 = 1056 and needs no wrap.
  EXPECT_EQ(0u, pC->SetTxOffset(1, 3, 2, 0, SDI_SAMPLE_RATE_HD, 0, 0));
  EXPECT_EQ(0u, pC->SetTxOffset(0, 1, 1, 100, SDI_SAMPLE_RATE_SD, 0, 0));
  EXPECT_EQ((Calls{"TxOffset 1 3 2 " + std::to_string(Frame_i - 16), "TxOffset 0 1 1 " + std::to_string((100 - 4) * 11)}),
            mDrv.mCalls);
}

TEST_F(GenlockComponent, SourceAndStandardAreSentUnlessAFirmwareLoopbackRuns) {
  auto pC = Make();
  mSlice.GenlockVideoStd_E = SDI_VIDSTD_S274M_1080p_50Hz;
  GL_DbgMask_UL = DBG_MASK_INFO;
  StderrCapture Capture;
  EXPECT_EQ(0u, pC->SetGenlockSource(GENLOCK_CLOCK_SOURCE_BB0));
  const std::string Trace = Capture.Take();
  // The mask is global, so it is cleared again before the checks, or later calls would go on
  // tracing.
  GL_DbgMask_UL = 0;
  EXPECT_NE(std::string::npos, Trace.find("] ==INFO: Set gnlk0 src=0000000eh\n")) << Trace;
  EXPECT_EQ((Calls{"Source 0 14", "Activate 0 1", "Enable 0 1 21 21 0"}), mDrv.mCalls);
  EXPECT_EQ(GENLOCK_CLOCK_SOURCE_BB0, pC->GetGenlockSource());

  mDrv.mCalls.clear();
  // A new standard repeats just the Enable step; the source stays selected and active.
  EXPECT_EQ(0u, pC->SetGenlockVideoStd(static_cast<SDI_VIDEOSTD>(6), static_cast<SDI_VIDEOSTD>(6), GENLOCK_CLOCK_DIVISOR_1));
  EXPECT_EQ((Calls{"Enable 0 1 6 6 0"}), mDrv.mCalls);
  EXPECT_EQ(6, pC->GetGenlockVideoStandard());

  // Local sources lock to their own clock family: 1080p 30 or 29.97.
  mDrv.mCalls.clear();
  EXPECT_EQ(0u, pC->SetGenlockVideoStd(SDI_VIDSTD_S274M_1080p_50Hz, SDI_VIDSTD_S274M_1080p_50Hz, GENLOCK_CLOCK_DIVISOR_1001));
  // The divisor 1001 stored by the call before selects 11, the 29.97 Hz standard, and the stored
  // 21 is not used. Both local sources are deactivated, but the adjustable one is still enabled,
  // with a last argument of 1, while the plain one is sent with enable 0.
  EXPECT_EQ(0u, pC->SetGenlockSource(GENLOCK_CLOCK_SOURCE_LOCAL_ADJUSTABLE));
  EXPECT_EQ(0u, pC->SetGenlockSource(GENLOCK_CLOCK_SOURCE_LOCAL));
  EXPECT_EQ((Calls{"Enable 0 1 21 21 0", "Source 0 1", "Activate 0 0", "Enable 0 1 11 11 1", "Source 0 0",
                   "Activate 0 0", "Enable 0 0 11 11 0"}),
            mDrv.mCalls);

  // A driver failure is returned with its text; the source is not stored.
  mDrv.mCalls.clear();
  mDrv.mSourceStatus_UL = 10;
  EXPECT_EQ(10u, pC->SetGenlockSource(GENLOCK_CLOCK_SOURCE_RX0));
  EXPECT_EQ(GENLOCK_CLOCK_SOURCE_LOCAL, pC->GetGenlockSource());
  // Source selection has to succeed again for the next call to get as far as the Enable step that
  // now fails.
  mDrv.mSourceStatus_UL = 0;
  mDrv.mEnableStatus_UL = 10;
  EXPECT_EQ(10u, pC->SetGenlockSource(GENLOCK_CLOCK_SOURCE_RX0));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage())
                                   .find("mGenlockDrvIF_O.IGenlockDrvIF_GenlockEnable fails (0000000ah)"));
  mDrv.mEnableStatus_UL = 0;

  // With the firmware loopback on, only stored (and activated).
  mpGnlk->mLoopbackOn_UL = 1;
  mDrv.mCalls.clear();
  EXPECT_EQ(0u, pC->SetGenlockSource(GENLOCK_CLOCK_SOURCE_BB0));
  EXPECT_EQ(0u, pC->SetGenlockVideoStd(static_cast<SDI_VIDEOSTD>(7), static_cast<SDI_VIDEOSTD>(7), GENLOCK_CLOCK_DIVISOR_1001));
  EXPECT_EQ((Calls{"Activate 0 1"}), mDrv.mCalls);
  EXPECT_EQ(GENLOCK_CLOCK_SOURCE_BB0, pC->GetGenlockSource());
  EXPECT_EQ(7, pC->GetGenlockVideoStandard());
  EXPECT_EQ(GENLOCK_CLOCK_DIVISOR_1001, pC->GetGenlockClockDivisor());
}

TEST_F(GenlockComponent, DetectedReferenceStandardAndStatus) {
  auto pC = Make();
  SDI_VIDEOSTD Std_E = SDI_VIDSTD_INVALID;
  GENLOCK_CLOCK_DIVISOR Divisor_E = GENLOCK_CLOCK_DIVISOR_INVALID;
  // The adjustable local clock answers from its divisor without the driver.
  SetSource(GENLOCK_CLOCK_SOURCE_LOCAL_ADJUSTABLE, 1, GENLOCK_CLOCK_DIVISOR_1001);
  // The slice holds standard 1, yet the answer is 7 for divisor 1001 and, below, 6 for divisor 0:
  // the divisor alone decides between them.
  EXPECT_EQ(0u, pC->DetectGenlockVideoStd(&Std_E, &Divisor_E));
  EXPECT_EQ(7, Std_E);
  EXPECT_EQ(GENLOCK_CLOCK_DIVISOR_1001, Divisor_E);
  mSlice.GenlockClockDivisor_E = 0;
  EXPECT_EQ(0u, pC->DetectGenlockVideoStd(&Std_E, nullptr));
  EXPECT_EQ(6, Std_E);
  EXPECT_TRUE(mDrv.mCalls.empty());

  SetSource(GENLOCK_CLOCK_SOURCE_BB0, 6);
  mDrv.mInput_E = SDI_VIDSTD_S274M_1080p_59Hz;
  // SetSource left the stored divisor at 0, so the 1001 in the answer is derived from the detected
  // 59 Hz standard.
  EXPECT_EQ(0u, pC->DetectGenlockVideoStd(&Std_E, &Divisor_E));
  EXPECT_EQ(SDI_VIDSTD_S274M_1080p_59Hz, Std_E);
  EXPECT_EQ(GENLOCK_CLOCK_DIVISOR_1001, Divisor_E);
  mDrv.mInput_E = SDI_VIDSTD_INVALID;
  EXPECT_EQ(13u, pC->DetectGenlockVideoStd(&Std_E, &Divisor_E));
  mDrv.mInputStatus_UL = 18;
  // The input is still invalid, which alone would give 13; the driver's own status takes
  // precedence. Both output pointers may be null.
  EXPECT_EQ(18u, pC->DetectGenlockVideoStd(nullptr, nullptr));

  int Reference_i = 9, Locked_i = 9;
  mDrv.mReference_UL = 0x4;
  mDrv.mLocked_UL = 0x8;
  EXPECT_EQ(0u, pC->DetectGenlockStatus(&Reference_i, &Locked_i));
  // The driver's words come through unchanged, 4 and 8 rather than 1, so a caller should test for
  // nonzero.
  EXPECT_EQ(4, Reference_i);
  EXPECT_EQ(8, Locked_i);
  // A driver that cannot tell: nothing present, nothing locked, still 0.
  mDrv.mStatusFails_B = true;
  EXPECT_EQ(0u, pC->DetectGenlockStatus(&Reference_i, &Locked_i));
  EXPECT_EQ(0, Reference_i);
  EXPECT_EQ(0, Locked_i);
  EXPECT_EQ(0u, pC->DetectGenlockStatus(nullptr, nullptr));
}

TEST_F(GenlockComponent, VirtualGenlockAndUnsupportedOperations) {
  auto pC = Make();
  EXPECT_EQ(7u, pC->SetVirtualGenlockIncrement(5));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage())
                                   .find("Setting virtual genlock increment is not available on this board"));
  EXPECT_EQ(7u, pC->DisableVirtualGenlockIncrement());
  EXPECT_NE(std::string::npos,
            std::string(Trelvane::Dbg::GetErrorMessage()).find("Disabling virtual genlock is not available on this board"));
  EXPECT_TRUE(mDrv.mCalls.empty());
  // The same component now accepts the calls without a new reset, so the capability is looked up
  // on each call.
  mpGnlk->mVirtualGenlock_UL = 1;
  mSlice.GenlockClockDivisor_E = GENLOCK_CLOCK_DIVISOR_1001;
  // The divisor is not an argument: the trailing 1 in both logged calls comes from the slice.
  EXPECT_EQ(0u, pC->SetVirtualGenlockIncrement(0x8000));
  EXPECT_EQ(0u, pC->DisableVirtualGenlockIncrement());
  EXPECT_EQ((Calls{"Increment 0 32768 1", "DisableVg 0 1"}), mDrv.mCalls);

  Trelvane::Dbg::ClearErrorMessage();
  int Jitter_i = 0;
  EXPECT_EQ(7u, pC->SetGenlockWaitingFrames(2));
  EXPECT_EQ(7u, pC->SetGenlockJitterWindow(2));
  EXPECT_EQ(7u, pC->DetectGenlockJitter(&Jitter_i));
  // Read once after three refusals: messages accumulate until cleared, so all three lines must be
  // in it.
  std::string Text = Trelvane::Dbg::GetErrorMessage();
  for (const char *pLine_c : {"SetGenlockWaitingFrames not supported by this component\n\n",
                              "SetGenlockJitterWindow not supported by this component\n\n",
                              "DetectGenlockJitter not supported by this component\n\n"})
    EXPECT_NE(std::string::npos, Text.find(pLine_c)) << pLine_c;
}

} // namespace
