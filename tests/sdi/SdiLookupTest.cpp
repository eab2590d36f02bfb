// The internal SDI lookups the extension libraries use: their answers on SDI
// streams and boards, their sentinels and messages for every other handle.

#include "sdi/SdiTestFixture.h"

#include "core/Api/ZephrinHD_Internal.h"
#include "support/StderrCapture.h"

namespace {
// The tests call the ZEPI_ lookups on SDI streams and boards, on a stream and board of another
// family, and on handles that are neither. Settings get in through the public properties or
// straight through the shared info, which shows that the lookups read the stored state at the time
// of the call. A refusal is checked in up to three places: the returned sentinel or error code,
// the error text, and the trace on stderr. Error text and trace are separate, and not every
// refusal writes both.
const char *const STREAM_MESSAGE = "Invalid received stream handle";
const char *const BOARD_MESSAGE = "Invalid received board handle";
} // namespace

TEST_F(SdiTest, LookupsAnswerTheStoredSettingsOfAnSdiStream) {
  void *Rx = OpenSdi(ZEP_ST_RX1);
  ASSERT_NE(nullptr, Rx);
  // The test has set no standard: this is what a newly opened RX1 stream reads.
  EXPECT_EQ(ZEP_VIDEOSTD_S274M_1080p_30Hz, ZEPI_GetVideoStandard(Rx));
  EXPECT_EQ(static_cast<ZEP_INTERFACE>(0), ZEPI_GetInterface(Rx));
  // The shared info is indexed by stream type. Writing it behind the open stream shows that the
  // lookup follows this entry and not a copy taken at opening.
  Ext().GetSdiSharedInfo()->pInterface_E[ZEP_ST_RX1] = ZEP_INTERFACE_3G_A_425_1;
  EXPECT_EQ(ZEP_INTERFACE_3G_A_425_1, ZEPI_GetInterface(Rx));
  // Lookups that succeed leave no error text behind.
  EXPECT_EQ(std::string(), ErrorText());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(SdiTest, ClockDivisorIsThatOfTheAskedCircuit) {
  void *Tx = OpenSdi(ZEP_ST_TX0);
  SDIBRDEXT_SHAREDINFO *pInfo = Ext().GetSdiSharedInfo();
  // A fresh board runs both circuits at the integer rate.
  EXPECT_EQ(ZEP_CLOCKDIV_1, ZEPI_GetStreamClockDivisor(Tx, 0));
  EXPECT_EQ(ZEP_CLOCKDIV_1, ZEPI_GetClockDivisorEx(SdiBoard(), 1));
  // Only circuit 1 changes, so the lookups below would show a mix-up of the two circuits.
  // ZEPI_GetClockDivisor takes no index and answers for circuit 0: it stays at the integer rate
  // until pClkDiv_E[0] is written.
  pInfo->pClkDiv_E[1] = ZEP_CLOCKDIV_1001;
  EXPECT_EQ(ZEP_CLOCKDIV_1, ZEPI_GetStreamClockDivisor(Tx, 0));
  EXPECT_EQ(ZEP_CLOCKDIV_1001, ZEPI_GetStreamClockDivisor(Tx, 1));
  EXPECT_EQ(ZEP_CLOCKDIV_1001, ZEPI_GetClockDivisorEx(SdiBoard(), 1));
  EXPECT_EQ(ZEP_CLOCKDIV_1, ZEPI_GetClockDivisor(SdiBoard()));
  pInfo->pClkDiv_E[0] = ZEP_CLOCKDIV_1001;
  EXPECT_EQ(ZEP_CLOCKDIV_1001, ZEPI_GetClockDivisor(SdiBoard()));
  // A circuit the board has not: the sentinel, never a read past the slice.
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(NB_ZEP_CLOCKDIVISORS, ZEPI_GetStreamClockDivisor(Tx, 2));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid genlock index (2)")) << ErrorText();
  // The largest index matters as well as the first bad one: taken as a signed number it would be
  // -1 and pass a check against the upper bound alone.
  EXPECT_EQ(NB_ZEP_CLOCKDIVISORS, ZEPI_GetClockDivisorEx(SdiBoard(), 0xFFFFFFFF));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

// A stream of another family: the stream tests' platform on the second board.
static void *OpenForeignStream(CStreamTestBoard &Other) {
  // Failures are recorded with EXPECT because ASSERT cannot be used in a function that returns a
  // value. The result may therefore be null, and callers assert on it before use. They also close
  // the stream themselves, while the board object they passed in still exists.
  void *Foreign = nullptr;
  int32_t Lock_i = -1;
  EXPECT_EQ(ZEPERR_NOERROR, Other.OpenBoard(1, nullptr, 0, 0, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
  EXPECT_EQ(ZEPERR_NOERROR,
            ZEP_OpenStreamHandle(Other.GetHandle(), ZEP_ST_RX0, 0x02000001, &Lock_i, &Foreign, nullptr));
  return Foreign;
}

TEST_F(SdiTest, LookupsRefuseEveryHandleThatIsNoSdiStream) {
  CStreamTestBoard Other(1);
  void *Foreign = OpenForeignStream(Other);
  ASSERT_NE(nullptr, Foreign);
  // Memory that holds no tag (as a closed object's would).
  uint64_t pNotAHandle_ULL[4] = {};
  struct Case {
    const char *pWhat_c;
    void *Handle;
  } Cases[] = {{"null", nullptr}, {"a board", SdiBoard()}, {"a stream of another family", Foreign},
               {"no handle at all", pNotAHandle_ULL}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.pWhat_c);
    // Each lookup's text starts empty and holds its one refusal.
    auto OneLine = [](const char *pCall_c) {
      // Exactly one message is expected. Two would mean that the lookup reported the same refusal
      // twice or added to the text of the call before it.
      const std::string Text = ErrorText();
      size_t Count_sz = 0;
      for (size_t At = Text.find(STREAM_MESSAGE); At != std::string::npos; At = Text.find(STREAM_MESSAGE, At + 1))
        ++Count_sz;
      EXPECT_EQ(1u, Count_sz) << pCall_c << ": " << Text;
      EXPECT_NE(std::string::npos, Text.find("ZephrinHD_Hidden")) << pCall_c << ": " << Text;
    };
    // The lookups that return an enum answer a bad handle with its NB_ value, which callers must
    // test for before using the result; ZEPI_SetLinePadding returns an error code instead.
    EXPECT_EQ(NB_ZEP_VIDEOSTANDARDS, ZEPI_GetVideoStandard(C.Handle));
    OneLine("video standard");
    EXPECT_EQ(NB_ZEP_INTERFACE, ZEPI_GetInterface(C.Handle));
    OneLine("interface");
    EXPECT_EQ(NB_ZEP_CLOCKDIVISORS, ZEPI_GetStreamClockDivisor(C.Handle, 0));
    OneLine("clock divisor");
    EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEPI_SetLinePadding(C.Handle, 64));
    OneLine("line padding");
  }
  // The board lookups refuse streams and non-SDI boards alike.
  for (void *Handle : {static_cast<void *>(nullptr), Foreign, Other.GetHandle()}) {
    // Both lookups run before the text is read, so the message is checked once for each handle,
    // not once for each lookup.
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(NB_ZEP_CLOCKDIVISORS, ZEPI_GetClockDivisorEx(Handle, 0));
    EXPECT_EQ(NB_ZEP_CLOCKDIVISORS, ZEPI_GetClockDivisor(Handle));
    EXPECT_NE(std::string::npos, ErrorText().find(BOARD_MESSAGE)) << ErrorText();
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Foreign));
}

TEST_F(SdiTest, WhichRefusalsTheLookupsTrace) {
  CStreamTestBoard Other(1);
  void *Foreign = OpenForeignStream(Other);
  ASSERT_NE(nullptr, Foreign);
  // The mask is global and turns the error traces on. It is set back to 0 at the end so that later
  // tests do not trace.
  GL_DbgMask_UL = DBG_MASK_ERROR;
  auto Traced = [](const std::function<void()> &Lookup) {
    // The capture lasts for one lookup only, so a trace is never counted against another call.
    StderrCapture Capture;
    Lookup();
    return Capture.Take().find("**ERR: ") != std::string::npos;
  };
  // A stream of another family: only the video standard lookup traces it.
  EXPECT_TRUE(Traced([&] { ZEPI_GetVideoStandard(Foreign); }));
  EXPECT_FALSE(Traced([&] { ZEPI_GetInterface(Foreign); }));
  EXPECT_FALSE(Traced([&] { ZEPI_GetStreamClockDivisor(Foreign, 0); }));
  EXPECT_FALSE(Traced([&] { ZEPI_SetLinePadding(Foreign, 64); }));
  // No stream at all: the standard and interface lookups trace it.
  EXPECT_TRUE(Traced([] { ZEPI_GetVideoStandard(nullptr); }));
  EXPECT_TRUE(Traced([] { ZEPI_GetInterface(nullptr); }));
  EXPECT_FALSE(Traced([] { ZEPI_GetStreamClockDivisor(nullptr, 0); }));
  // The other handle lookups write their error text only.
  uint32_t Width_UL = 0, Height_UL = 0;
  uint8_t *pBuffer_UB = nullptr;
  EXPECT_FALSE(Traced([] { ZEPI_GetBufferQueue(nullptr); }));
  EXPECT_FALSE(Traced([] { ZEPI_GetBufId(nullptr); }));
  EXPECT_FALSE(Traced([&] { ZEPI_GetSlotBufferPointer(nullptr, 0, 0, &pBuffer_UB, &Width_UL); }));
  EXPECT_FALSE(Traced([&] { ZEPI_GetDviFormat(Foreign, &Width_UL, &Height_UL); }));
  // No trace does not mean no report: the refusal still has its error text.
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid received stream handle")) << ErrorText();
  GL_DbgMask_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Foreign));
}

TEST_F(SdiTest, Ntsc487ReadsAs480WithAPlanarPacking) {
  mpSdi->mNtscSupport_UL = 1; // 487-line NTSC only
  void *Rx = OpenSdi(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S259M_NTSC_487))
      << ErrorText();
  EXPECT_EQ(ZEP_VIDEOSTD_S259M_NTSC_487, ZEPI_GetVideoStandard(Rx));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8));
  EXPECT_EQ(ZEP_VIDEOSTD_S259M_NTSC_480, ZEPI_GetVideoStandard(Rx));
  // The stored standard is still the 487-line one. The change to 480 is made when the lookup reads
  // it, from the packing in force at that moment.
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S259M_NTSC_487), Ext().GetVidStdProperty(ZEP_ST_RX0));
  // The public read of a receive stream detects the signal instead.
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_BADINPUTSIGNAL, ZEP_GetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, &Value_UL));
  // The failing read still writes its output: Value_UL started at 0 and now holds 55, so the
  // return code has to be checked before the value is used.
  EXPECT_EQ(55u, Value_UL);
  // The signal is given another standard than the stored one, so the answer below can only come
  // from the detection.
  mpSdi->mRxStatus_X.Present_B = 1;
  mpSdi->mRxStatus_X.VideoStd_E = ZEP_VIDEOSTD_S274M_1080i_50Hz;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, &Value_UL));
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080i_50Hz), Value_UL);
  // Back to a packed format: the stored standard again.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_YUV422_10));
  EXPECT_EQ(ZEP_VIDEOSTD_S259M_NTSC_487, ZEPI_GetVideoStandard(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(SdiTest, VideoStandardNeedsTheBoardsSupport) {
  void *Rx = OpenSdi(ZEP_ST_RX0);
  // Bit 1 allows the 487-line standard but not the 480-line one, while 2 or 4 allows the 480-line
  // one. HD standards need no bit. The codes differ too: a known standard the board lacks gives
  // ZEPERR_INVALIDPROPERTY, the unknown value 55 gives ZEPERR_BADARG.
  struct Case {
    uint32_t Ntsc_UL, Std_UL, Expected_UL;
  } Cases[] = {
      {1, ZEP_VIDEOSTD_S259M_NTSC_480, ZEPERR_INVALIDPROPERTY}, {1, ZEP_VIDEOSTD_S259M_NTSC_487, ZEPERR_NOERROR},
      {0, ZEP_VIDEOSTD_S259M_NTSC_487, ZEPERR_INVALIDPROPERTY}, {2, ZEP_VIDEOSTD_S259M_NTSC_480, ZEPERR_NOERROR},
      {4, ZEP_VIDEOSTD_S259M_NTSC_480, ZEPERR_NOERROR},          {0, 55, ZEPERR_BADARG},
      {0, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEPERR_NOERROR},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(testing::Message() << "NTSC bits " << C.Ntsc_UL << ", standard " << C.Std_UL);
    // Each row starts again from 1080p 30 Hz, so a refused row has a known value to fall back on,
    // whatever the row before it stored.
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080p_30Hz));
    mpSdi->mNtscSupport_UL = C.Ntsc_UL;
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(C.Expected_UL, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, C.Std_UL));
    uint32_t Stored_UL = C.Expected_UL == ZEPERR_NOERROR ? C.Std_UL : uint32_t(ZEP_VIDEOSTD_S274M_1080p_30Hz);
    EXPECT_EQ(Stored_UL, Ext().GetVidStdProperty(ZEP_ST_RX0));
    if (C.Expected_UL == ZEPERR_INVALIDPROPERTY) {
      EXPECT_NE(std::string::npos, ErrorText().find("is not supported by this board")) << ErrorText();
    }
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(SdiTest, LinePaddingOf64Or128Bytes) {
  void *Rx = OpenSdi(ZEP_ST_RX0);
  // Without the board's support every value is refused.
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPROPERTY), ZEPI_SetLinePadding(Rx, 64));
  mpSdi->mCaps.LinePadding_UL = 1;
  const STREAMINGBRDEXT_SHAREDINFO *pInfo = Ext().GetSharedInfo();
  // The rows build on each other: 100 and 256 are refused and must leave the 128 stored by the row
  // before them. 0 is accepted like the two sizes.
  struct Case {
    uint32_t Padding_UL, Expected_UL, Stored_UL;
  } Cases[] = {{64, ZEPERR_NOERROR, 64}, {128, ZEPERR_NOERROR, 128}, {100, ZEPERR_BADARG, 128},
               {256, ZEPERR_BADARG, 128}, {0, ZEPERR_NOERROR, 0}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Padding_UL);
    EXPECT_EQ(C.Expected_UL, ZEPI_SetLinePadding(Rx, C.Padding_UL));
    EXPECT_EQ(C.Stored_UL, pInfo->pLinePadding[ZEP_ST_RX0]);
  }
  // Off-line only: refused while the stream's type is initialised.
  Unwire();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  // 64 was accepted earlier on this same stream, so the refusal is due to the start. The stored
  // value stays at the 0 of the last row.
  EXPECT_EQ(uint32_t(ZEPERR_OFFLINEPROPERTY), ZEPI_SetLinePadding(Rx, 64));
  EXPECT_EQ(0u, pInfo->pLinePadding[ZEP_ST_RX0]);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}
