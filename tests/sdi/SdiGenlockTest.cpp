// The genlock circuits of the SDI extension: sources, standard, clock
// divisor, the adjustable local clock and the status.

#include "sdi/SdiTestFixture.h"

#include "core/Api/ZephrinHD_Internal.h"

// The tests drive the genlock calls of CSdiBrdExt, either directly through Ext() or through the
// public board properties, and compare three things: the returned code, the value the extension
// keeps, and what reached the board object mpSdi. Members of mpSdi play two parts: some are set
// beforehand to choose what the board supports or answers, others record what was programmed.
// Several tests build on state left by their earlier steps, so the order of calls and of table
// rows matters. Where a call is refused, the checks after it tell which stored values must survive
// and which parts are programmed all the same.
TEST(SdiGenlockSourceKind, EverySourceValue) {
  struct Case {
    uint32_t Source_UL;
    CSdiBrdExt::GENLOCK_SOURCE_KIND Kind_E;
  } Cases[] = {{0, CSdiBrdExt::GNLK_KIND_LOCAL},      {11, CSdiBrdExt::GNLK_KIND_LOCAL},
               {1, CSdiBrdExt::GNLK_KIND_INPUT},      {9, CSdiBrdExt::GNLK_KIND_INPUT},
               {12, CSdiBrdExt::GNLK_KIND_INPUT},     {19, CSdiBrdExt::GNLK_KIND_INPUT},
               {3, CSdiBrdExt::GNLK_KIND_BLACKBURST}, {10, CSdiBrdExt::GNLK_KIND_BLACKBURST},
               {20, CSdiBrdExt::GNLK_KIND_MULTICARD}, {21, CSdiBrdExt::GNLK_KIND_MULTICARD},
               {22, CSdiBrdExt::GNLK_KIND_INVALID},   {0xFFFFFFFF, CSdiBrdExt::GNLK_KIND_INVALID}};
  // The kinds do not sit in one block each: 0 and 11 are local, 3 and 10 are black burst, and
  // inputs lie on both sides of them (1, 9, 12, 19). A single range check per kind would therefore
  // misplace some values. 22 follows directly on the multicard value 21 and is already invalid.
  for (const Case &C : Cases)
    EXPECT_EQ(C.Kind_E, CSdiBrdExt::GetGenlockSourceType(C.Source_UL)) << C.Source_UL;
}

TEST_F(SdiTest, GenlockSourcesTheBoardCanLockTo) {
  CSdiBrdExt &E = Ext();
  struct Case {
    uint32_t Source_UL, Circuit_UL, Expected_UL;
  } Cases[] = {
      {ZEP_GENLOCK_LOCAL, 0, ZEPERR_NOERROR},
      {ZEP_GENLOCK_RX1, 1, ZEPERR_NOERROR},
      {ZEP_GENLOCK_RX2, 0, ZEPERR_BADARG}, // two RX channels only
      {ZEP_GENLOCK_BB0, 0, ZEPERR_NOERROR},
      {ZEP_GENLOCK_BB1, 0, ZEPERR_BADARG}, // one black-burst connector
      {ZEP_GENLOCK_MULTICARD_SYNC, 0, ZEPERR_BADARG},
      {ZEP_GENLOCK_LOCAL_ADJUSTABLE, 0, ZEPERR_BADARG}, // no adjustable clock
      {ZEP_GENLOCK_LOCAL, 2, ZEPERR_BADARG},
      {NB_ZEP_GENLOCKSOURCES, 0, ZEPERR_BADARG},
  };
  for (const Case &C : Cases) {
    // The refusal of ZEP_GENLOCK_LOCAL on circuit 2 comes from the index alone, since circuit 0
    // takes the same source. The source is read back only after an accepted write.
    EXPECT_EQ(C.Expected_UL, E.SetGnlkSrc(C.Source_UL, C.Circuit_UL)) << C.Source_UL << " on " << C.Circuit_UL;
    if (C.Expected_UL == ZEPERR_NOERROR) {
      EXPECT_EQ(C.Source_UL, E.GetGnlkSrc(C.Circuit_UL));
    }
  }
}

TEST_F(SdiTest, AdjustableLocalClockIncrement) {
  // The support has to be there before SetGnlkSrc below, because a board without it refuses the
  // adjustable source with ZEPERR_BADARG.
  mpSdi->mVirtualGenlock_UL = 1;
  CSdiBrdExt &E = Ext();
  // Not the circuit's source: nothing is programmed.
  EXPECT_EQ(ZEPERR_NOERROR, E.SetVirtualGnlkIncrement(100, 0, 0));
  // The call above answers ZEPERR_NOERROR although it programs nothing, so its return code alone
  // does not tell whether the increment reached the hardware.
  EXPECT_EQ(0u, mpSdi->mVirtualIncrement_UL);
  ASSERT_EQ(ZEPERR_NOERROR, E.SetGnlkSrc(ZEP_GENLOCK_LOCAL_ADJUSTABLE, 0));
  // An increment of 0 programs 193273528, and the increment counts hundredths of a ppm. 100 is 1
  // ppm, or 193.27 steps, and moves the value by 194 in either direction; 10000 is 100 ppm, or
  // 19327.35 steps, and moves it by 19328. The fraction is thus rounded away from zero.
  struct Case {
    int32_t Increment_L;
    uint32_t Expected_UL, Hardware_UL;
  } Cases[] = {{100, ZEPERR_NOERROR, 193273722},    {-100, ZEPERR_NOERROR, 193273334},
               {0, ZEPERR_NOERROR, 193273528},      {10000, ZEPERR_NOERROR, 193273528 + 19328},
               {10001, ZEPERR_BADARG, 193273528 + 19328}, {-10001, ZEPERR_BADARG, 193273528 + 19328}};
  // The rows must run in this order: the two refused values, 10001 and -10001, expect the hardware
  // to keep what the accepted 10000 programmed just before them.
  for (const Case &C : Cases) {
    EXPECT_EQ(C.Expected_UL, E.SetVirtualGnlkIncrement(C.Increment_L, 0, 0)) << C.Increment_L;
    EXPECT_EQ(C.Hardware_UL, mpSdi->mVirtualIncrement_UL) << C.Increment_L;
  }
  // The stored increment is the last accepted one; neither refused value has replaced it.
  EXPECT_EQ(10000, E.GetSdiSharedInfo()->pVirtualGenlockValues_X[0].IncrementInHundredthOfPPM_L);
  // A board without the adjustable clock cannot keep it as a source.
  mpSdi->mVirtualGenlock_UL = 0;
  // 50 lies well inside the range, so the error comes from the state: the circuit's source is
  // still the adjustable clock, which the board no longer reports.
  EXPECT_EQ(ZEPERR_INCOHERENTBOARDSTATE, E.SetVirtualGnlkIncrement(50, 0, 0));
}

TEST_F(SdiTest, ClockDivisorOfACircuitAndItsStreamTypes) {
  CSdiBrdExt &E = Ext();
  // The first argument is the divisor and the second the circuit, so the 2 is a bad divisor here,
  // not a bad circuit.
  EXPECT_EQ(ZEPERR_BADARG, E.SetClkDiv(2, 0));
  ASSERT_EQ(ZEPERR_NOERROR, E.SetGnlkVidStd(ZEP_VIDEOSTD_S274M_1080i_60Hz, 0, 0, 0)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080i_60Hz), E.GetMvtgVidStd(0));
  // Setting the standard programs the timing generator too. With the record emptied, the single
  // entry counted below can only come from SetClkDiv.
  mpSdi->mMtgStandards.clear();
  ASSERT_EQ(ZEPERR_NOERROR, E.SetClkDiv(ZEP_CLOCKDIV_1001, 0));
  EXPECT_EQ(1u, mpSdi->mClockDivisor_UL);
  EXPECT_EQ(uint32_t(ZEP_CLOCKDIV_1001), E.GetClkDiv(0));
  // This lookup goes by stream type and needs no open stream: nothing has opened TX1 at this
  // point.
  EXPECT_EQ(uint32_t(ZEP_CLOCKDIV_1001), E.GetVideoClkDiv(ZEP_ST_TX1));
  // The timing generator takes the divisor with its standard.
  ASSERT_EQ(1u, mpSdi->mMtgStandards.size());
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080i_60Hz), mpSdi->mMtgStandards[0].first);
  EXPECT_EQ(ZEP_CLOCKDIV_1001, ZEPI_GetClockDivisor(SdiBoard()));

  // On-line refusal while a TX served by the circuit is initialised.
  void *Tx = OpenSdi(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_60Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, E.SetClkDiv(ZEP_CLOCKDIV_1, 0));
  // The refused write leaves the divisor alone, both as read from the circuit and as read through
  // a TX type it serves.
  EXPECT_EQ(uint32_t(ZEP_CLOCKDIV_1001), E.GetClkDiv(0));
  EXPECT_EQ(uint32_t(ZEP_CLOCKDIV_1001), E.GetVideoClkDiv(ZEP_ST_TX1));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(SdiTest, GenlockStatusOfTheFreeRunningCircuit) {
  CSdiBrdExt &E = Ext();
  uint32_t Status_UL = 0;
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, E.DetectGnlkSts(nullptr, 0));
  // Automatic standard with nothing to follow.
  ASSERT_EQ(ZEPERR_NOERROR, E.DetectGnlkSts(&Status_UL, 0));
  // The return code says only that the status could be read; the state of the circuit is in the
  // status, which is not zero here although the call succeeded.
  EXPECT_EQ(3u, Status_UL);
  ASSERT_EQ(ZEPERR_NOERROR, E.SetGnlkVidStd(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0, 0, 0));
  ASSERT_EQ(ZEPERR_NOERROR, E.SetAutoSetGnlkVidStd(0, 0));
  ASSERT_EQ(ZEPERR_NOERROR, E.DetectGnlkSts(&Status_UL, 0));
  EXPECT_EQ(0u, Status_UL);
  ASSERT_EQ(ZEPERR_NOERROR, E.SetClkDiv(ZEP_CLOCKDIV_1001, 0));
  ASSERT_EQ(ZEPERR_NOERROR, E.DetectGnlkSts(&Status_UL, 0));
  EXPECT_EQ(2u, Status_UL); // 50 Hz has no 1/1.001 form
  // Back to automatic: the standards read automatic again.
  ASSERT_EQ(ZEPERR_NOERROR, E.SetAutoSetGnlkVidStd(1, 0));
  // Going back to automatic drops the 1080i 50 Hz set above, for the circuit and for its timing
  // generator alike.
  EXPECT_EQ(0xFFFFFFFFu, E.GetGnlkVidStd(0));
  EXPECT_EQ(0xFFFFFFFFu, E.GetMvtgVidStd(0));
  Trelvane::Dbg::ClearErrorMessage();
  // The message prints the refused value in hexadecimal: 55 is 3 * 16 + 7, hence 00000037h.
  EXPECT_EQ(ZEPERR_BADARG, E.SetGnlkVidStd(55, 0, 0, 0));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid genlock video standard value (00000037h)")) << ErrorText();
}

TEST_F(SdiTest, FirstTxOnAReferenceTakesTheDetectedStandard) {
  ASSERT_EQ(ZEPERR_NOERROR, Ext().SetGnlkSrc(ZEP_GENLOCK_RX1, 0));
  mpSdi->mReferenceSettling_UL = 3;
  void *Tx = OpenSdi(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  // With a settling count of 3 the start asks for the reference four times, so it keeps asking
  // until the reference holds instead of failing on the first answer.
  EXPECT_EQ(4u, mpSdi->mReferenceAsks_UL);
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080i_50Hz), Ext().GetGnlkVidStd(0));
  // A second TX type of the circuit finds it aligned already.
  void *Other = OpenSdi(ZEP_ST_TX1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Other, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Other)) << ErrorText();
  // The count has not moved: the second start did not ask for the reference again.
  EXPECT_EQ(4u, mpSdi->mReferenceAsks_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Other));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(SdiTest, AReferenceThatNeverSettlesFailsTheStart) {
  ASSERT_EQ(ZEPERR_NOERROR, Ext().SetGnlkSrc(ZEP_GENLOCK_RX1, 0));
  // This count is out of reach in practice, so the start has to give up by itself.
  mpSdi->mReferenceSettling_UL = 0xFFFFFFFF;
  void *Tx = OpenSdi(ZEP_ST_TX0);
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, ZEP_StartStream(Tx));
  // A failed start leaves the stream opened, not half started, and it can still be closed
  // normally.
  EXPECT_EQ(uint32_t(STREAM_STATE_OPENED), SdiState(Tx));
  EXPECT_GT(mpSdi->mReferenceAsks_UL, 1u);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(SdiTest, GenlockSourceTheBoardRefusesIsNotStored) {
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(SdiBoard(), ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_GENLOCK_RX1));
  mpSdi->mSetGnlkSrcResult_UL = ZEPERR_OPERATIONFAILED;
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_SetBoardProperty(SdiBoard(), ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_GENLOCK_BB0));
  uint32_t Source_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(SdiBoard(), ZEP_SDI_BP_GENLOCK_SOURCE, &Source_UL));
  // The new source is kept only once the board has taken it, so the property still reads RX1 after
  // the failure.
  EXPECT_EQ(uint32_t(ZEP_GENLOCK_RX1), Source_UL);
  mpSdi->mSetGnlkSrcResult_UL = ZEPERR_NOERROR;
  // The same value passes as soon as the board accepts it, which shows that the refusal above was
  // the board's and not a check of the value.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(SdiBoard(), ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_GENLOCK_BB0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(SdiBoard(), ZEP_SDI_BP_GENLOCK_SOURCE, &Source_UL));
  EXPECT_EQ(uint32_t(ZEP_GENLOCK_BB0), Source_UL);
}

TEST_F(SdiTest, GenlockInterruptPeriodFollowsTheReferenceRate) {
  uint64_t Period_ULL = 0;
  // The pointer is checked before the delayed start support: neither is in order here, and the
  // pointer error is the one returned.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Ext().GetGenlockInterruptPeriod(nullptr));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Ext().GetGenlockInterruptPeriod(&Period_ULL)); // no delayed start
  mpSdi->mFrameAccuracy_UL = CBoard::FRAME_ACCURACY_DELAYED_START;
  // Periods are whole microseconds of a frame, not of a field, with the fraction cut off. 1080i 50
  // Hz has 25 frames, so 1000000 / 25 = 40000; 24 Hz gives 41666.67, read as 41666; 30 frames
  // slowed by 1.001 give 33366.67, read as 33366.
  struct {
    uint32_t Std_UL, ClkDiv_UL;
    uint64_t Period_ULL;
  } const CASES[] = {{ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_CLOCKDIV_1, 40000},
                     {ZEP_VIDEOSTD_S274M_1080p_24Hz, ZEP_CLOCKDIV_1, 41666},
                     {ZEP_VIDEOSTD_S274M_1080i_60Hz, ZEP_CLOCKDIV_1001, 33366},
                     // PAL and NTSC have one row for both divisors: the
                     // reference runs at its own rate whichever names it.
                     {ZEP_VIDEOSTD_S259M_PAL, ZEP_CLOCKDIV_1001, 40000},
                     {ZEP_VIDEOSTD_S259M_NTSC_487, ZEP_CLOCKDIV_1, 33366},
                     {ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_CLOCKDIV_1001, 40000}};
  for (const auto &Case_X : CASES) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(SdiBoard(), ZEP_SDI_BP_GENLOCK_CLOCK_DIV, Case_X.ClkDiv_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(SdiBoard(), ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, Case_X.Std_UL))
        << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, Ext().GetGenlockInterruptPeriod(&Period_ULL)) << ErrorText();
    EXPECT_EQ(Case_X.Period_ULL, Period_ULL) << Case_X.Std_UL;
  }
}

TEST_F(SdiTest, ARefusedGenlockWriteStillProgramsTheTimingGenerator) {
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(SdiBoard(), ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD,
                                                 ZEP_VIDEOSTD_S274M_1080i_60Hz));
  // The circuit refuses the standard: the timing generator still takes it,
  // the circuit's own standard keeps its value and the refusal is the answer.
  mpSdi->mMtgStandards.clear();
  mpSdi->mSetGnlkVidStdResult_UL = ZEPERR_OPERATIONFAILED;
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_SetBoardProperty(SdiBoard(), ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD,
                                                         ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ASSERT_EQ(1u, mpSdi->mMtgStandards.size());
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080i_50Hz), mpSdi->mMtgStandards[0].first);
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080i_60Hz), Ext().GetGnlkVidStd(0));
  // After a refusal the two standards differ, so neither can stand in for the other.
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080i_50Hz), Ext().GetMvtgVidStd(0));
  mpSdi->mSetGnlkVidStdResult_UL = ZEPERR_NOERROR;

  // The divisor write is refused: the timing generator is reprogrammed and
  // the adjustable clock's increment applied again all the same.
  mpSdi->mVirtualGenlock_UL = 1;
  // The adjustable clock must be the circuit's source before the increment is set, or the
  // increment would not be programmed.
  ASSERT_EQ(ZEPERR_NOERROR, Ext().SetGnlkSrc(ZEP_GENLOCK_LOCAL_ADJUSTABLE, 0));
  ASSERT_EQ(ZEPERR_NOERROR, Ext().SetVirtualGnlkIncrement(100, 0, 0));
  mpSdi->mMtgStandards.clear();
  // Cleared by hand so that the value found below can only have been written during the refused
  // divisor write. It is the one for 100: 193273528 + 194 = 193273722.
  mpSdi->mVirtualIncrement_UL = 0;
  mpSdi->mSetClockDivisorResult_UL = ZEPERR_OPERATIONFAILED;
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_SetBoardProperty(SdiBoard(), ZEP_SDI_BP_GENLOCK_CLOCK_DIV, ZEP_CLOCKDIV_1001));
  EXPECT_EQ(1u, mpSdi->mMtgStandards.size());
  EXPECT_EQ(193273722u, mpSdi->mVirtualIncrement_UL);
  EXPECT_EQ(uint32_t(ZEP_CLOCKDIV_1), Ext().GetClkDiv(0));
}
