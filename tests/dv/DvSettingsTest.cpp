// The DV extension's per-type settings, getters, detected values, stream
// properties and capabilities, and the DV-format lookup of the internal API.

#include "dv/DvTestFixture.h"

#include "core/Api/ZephrinHD_Internal.h"
#include "stream/StreamTestFixture.h"

#include <cmath>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Checks what the DV extension stores, reports and refuses, with mpBoard playing the hardware.
// Settings enter through public property calls or the extension's own setters and land in a slice
// of records shared per board and kept per stream type. Getters read that slice, while a plain
// property read on an RX stream has the board detect the input instead. The board's flags choose
// its abilities, mDetected_X what it senses, and mFail the code a named board call returns. Many
// tests reread a value after a refusal, because a failed call must leave the stored one as it was.
constexpr uint32_t TOO_BIG_TYPE = 2048;
}

// ---- DV format ------------------------------------------------------------------------------

TEST_F(DvTest, DviFormatValuesAndRefusals) {
  void *Rx = Open(ZEP_ST_RX1);
  // The size is set once by handle, then read two ways: by stream type through the extension, and
  // by handle through the internal API. Both must find the same stored record.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_ACTIVE_WIDTH, 1920));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_ACTIVE_HEIGHT, 1080));
  unsigned int Width_UL = 0, Height_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Ext().GetDviFormat(ZEP_ST_RX1, &Width_UL, &Height_UL));
  EXPECT_EQ(1920u, Width_UL);
  EXPECT_EQ(1080u, Height_UL);
  uint32_t Width32_UL = 0, Height32_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_GetDviFormat(Rx, &Width32_UL, &Height32_UL));
  EXPECT_EQ(1920u, Width32_UL);
  EXPECT_EQ(1080u, Height32_UL);

  Trelvane::Dbg::ClearErrorMessage();
  // 7 is a marker no call here would write, so finding it afterwards proves that the refused calls
  // left both outputs alone, even when only one of the two pointers was null.
  Width_UL = Height_UL = 7;
  // 2048 is 800h, which the error text prints with eight digits. The type is checked before it can
  // index the per-type records.
  EXPECT_EQ(ZEPERR_BADARG, Ext().GetDviFormat(TOO_BIG_TYPE, &Width_UL, &Height_UL));
  EXPECT_NE(std::string::npos, Errors().find("Invalid stream type value (00000800h)"));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Ext().GetDviFormat(ZEP_ST_RX1, nullptr, &Height_UL));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Ext().GetDviFormat(ZEP_ST_RX1, &Width_UL, nullptr));
  EXPECT_EQ(7u, Width_UL);
  EXPECT_EQ(7u, Height_UL);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEPI_GetDviFormat(Rx, nullptr, &Height32_UL));

  // Handles that are no DV stream.
  // Memory of a handle's size that holds no tag.
  uint64_t pNotAHandle_ULL[8] = {};
  // A null pointer, a live handle of the wrong kind and zeroed memory must all get the same
  // refusal. The zeroed block must be readable, since a check for a tag has to look into it.
  for (void *Handle : {static_cast<void *>(nullptr), Board(), static_cast<void *>(pNotAHandle_ULL)}) {
    // Cleared on each round, so that text left by the previous handle cannot satisfy the search
    // below.
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEPI_GetDviFormat(Handle, &Width32_UL, &Height32_UL));
    EXPECT_NE(std::string::npos, Errors().find("Invalid received stream handle"));
  }
  // And a DV stream is no SDI stream for the SDI lookups.
  Trelvane::Dbg::ClearErrorMessage();
  // These lookups return the value itself and have no separate status, so the NB_ count, one past
  // the last valid value, is their refusal. ZEPI_SetLinePadding does return a status and answers
  // with the error code.
  EXPECT_EQ(NB_ZEP_VIDEOSTANDARDS, ZEPI_GetVideoStandard(Rx));
  EXPECT_NE(std::string::npos, Errors().find("Invalid received stream handle"));
  EXPECT_EQ(NB_ZEP_INTERFACE, ZEPI_GetInterface(Rx));
  EXPECT_EQ(NB_ZEP_CLOCKDIVISORS, ZEPI_GetStreamClockDivisor(Rx, 0));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEPI_SetLinePadding(Rx, 64));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// A stream of another family is no DV stream.
TEST_F(StreamTest, DviFormatOfANonDvStream) {
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  uint32_t Width_UL = 5, Height_UL = 5;
  Trelvane::Dbg::ClearErrorMessage();
  // The handle is a valid open stream, so only the check of its family can refuse it. Both the
  // stream and the board are then rejected by the DV ValidateHandle functions with a null pointer,
  // not an error code.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEPI_GetDviFormat(Rx, &Width_UL, &Height_UL));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid received stream handle"));
  EXPECT_EQ(5u, Width_UL);
  EXPECT_EQ(nullptr, CDvStream::ValidateHandle(Rx));
  EXPECT_EQ(nullptr, CDvBrdExt::ValidateHandle(Board()));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// ---- Defaults and getters ----------------------------------------------------------------------

TEST_F(DvTest, DefaultsFollowTheBoardsInterfaces) {
  // With neither HDMI nor DisplayPort the default mode falls back to DVI-D, and only then does the
  // colour encoding start at 11 instead of 0. The other defaults checked below are the same in all
  // three cases.
  struct Case {
    bool Hdmi_B, DisplayPort_B;
    uint32_t Mode_UL, Encoding_UL;
  } const CASES[] = {
      {true, false, ZEP_DV_MODE_HDMI, 0},
      {false, true, ZEP_DV_MODE_DISPLAYPORT, 0},
      {false, false, ZEP_DV_MODE_DVI_D, 11},
  };
  for (const Case &C : CASES) {
    // The first opener resets the slice with the platform's answers.
    mpBoard.reset();
    mpBoard = std::make_unique<CDvTestBoard>();
    // The flags must be set before OpenBoard, because that call fills in the defaults from them.
    // Setting them later would leave the mode chosen for the old flags.
    mpBoard->mHdmi_B = C.Hdmi_B;
    mpBoard->mDisplayPort_B = C.DisplayPort_B;
    ASSERT_EQ(ZEPERR_NOERROR, mpBoard->OpenBoard(0, nullptr, 0, 0, nullptr, 0));
    EXPECT_EQ(C.Mode_UL, Ext().GetMode(ZEP_ST_TX1));
    EXPECT_EQ(C.Encoding_UL, Ext().GetColorEncoding(ZEP_ST_TX1));
    EXPECT_EQ(uint32_t(ZEP_DV_SAMPLING_4_4_4_8BITS), Ext().GetCableBitSampling(ZEP_ST_TX1));
    _ZEP_DV_AUDIO_INFOFRAME Audio_X{};
    ASSERT_EQ(ZEPERR_NOERROR, Ext().GetAudioInfoFrame(ZEP_ST_TX1, &Audio_X));
    // Adding 0u turns the narrow record field into a plain unsigned value, so the comparison has
    // matching types and a failure prints a number.
    EXPECT_EQ(1u, Audio_X.ChannelCount + 0u);
    EXPECT_EQ(1u, Audio_X.SampleSize + 0u);
    EXPECT_EQ(3u, Audio_X.SamplingFrequency + 0u);
    _ZEP_DV_AUDIO_AES_STS Aes_X{};
    ASSERT_EQ(ZEPERR_NOERROR, Ext().GetAudioAesStatus(ZEP_ST_TX1, &Aes_X));
    EXPECT_EQ(2u, Aes_X.ChannelNb + 0u);
    EXPECT_EQ(2u, Aes_X.SamplingFrequency + 0u);
    EXPECT_EQ(1u, Aes_X.SampleWordLength + 0u);
  }
}

TEST_F(DvTest, GettersAnswerTheirFallbackBeyondTheTypes) {
  uint32_t Value_UL = 0;
  // The two-argument getters report an error and still write a fallback: all ones for the mode, 13
  // for the sampling. A caller that ignores the status therefore never reads an uninitialised
  // value from these two.
  EXPECT_EQ(ZEPERR_BADARG, Ext().GetMode(TOO_BIG_TYPE, &Value_UL));
  EXPECT_EQ(0xFFFFFFFFu, Value_UL);
  EXPECT_EQ(ZEPERR_BADARG, Ext().GetCableBitSampling(TOO_BIG_TYPE, &Value_UL));
  EXPECT_EQ(13u, Value_UL);
  EXPECT_EQ(0xFFFFFFFFu, Ext().GetColorSpace(TOO_BIG_TYPE));
  // The colour space is written only when there is one to give.
  uint32_t ColorSpace_UL = 77;
  EXPECT_EQ(ZEPERR_BADARG, Ext().GetColorSpace(TOO_BIG_TYPE, &ColorSpace_UL));
  EXPECT_EQ(77u, ColorSpace_UL);
  EXPECT_EQ(0xFFFFFFFFu, Ext().GetColorEncoding(TOO_BIG_TYPE));
  EXPECT_EQ(nullptr, Ext().GetTiming(TOO_BIG_TYPE));
  // The type is valid here, so the null output pointer alone causes the refusal and gets its own
  // error code.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Ext().GetMode(ZEP_ST_RX0, static_cast<uint32_t *>(nullptr)));
  EXPECT_NE(std::string::npos, Errors().find("Invalid stream type value (00000800h)"));
}

// ---- Setters ---------------------------------------------------------------------------------

TEST_F(DvTest, SettingRangesAndOffLineRule) {
  void *Tx = Open(ZEP_ST_TX0);
  const uint32_t r = Record(Tx);
  // Active width, active height and refresh rate refuse 0, while a total width of 0 is accepted.
  // The interlaced flag takes no 2, and the sampling ends at 13. The remaining refusals depend on
  // the stream's direction or on the property being deprecated or read-only, not on the value
  // given.
  struct Case {
    uint32_t Property_UL, Value_UL, Expected_UL;
  } const CASES[] = {
      {ZEP_DV_SP_ACTIVE_WIDTH, 0, ZEPERR_BADARG},
      {ZEP_DV_SP_ACTIVE_HEIGHT, 0, ZEPERR_BADARG},
      {ZEP_DV_SP_REFRESH_RATE, 0, ZEPERR_BADARG},
      {ZEP_DV_SP_TOTAL_WIDTH, 0, ZEPERR_NOERROR},
      {ZEP_DV_SP_INTERLACED, 2, ZEPERR_BADARG},
      {ZEP_DV_SP_H_SYNC, 44, ZEPERR_NOERROR},
      {ZEP_DV_SP_H_SHIFT, static_cast<uint32_t>(-512), ZEPERR_INVALIDSTREAM},     // an RX-only board call
      {ZEP_DV_SP_CABLE_BIT_SAMPLING, 13, ZEPERR_NOERROR},
      {ZEP_DV_SP_CABLE_BIT_SAMPLING, 14, ZEPERR_BADARG},
      {ZEP_DV_SP_DISABLE_EDID_AUTO_LOAD, 1, ZEPERR_RXPROPERTY},
      {ZEP_DV_SP_MEASURED_H_POL_DEPRECATED, 0, ZEPERR_DEPRECATED},
      {ZEP_DV_SP_DUAL_LINK_DEPRECATED, 0, ZEPERR_DEPRECATED},
      {ZEP_DV_SP_3D_MODE, 0, ZEPERR_READONLYPROPERTY},
      {ZEP_DV_SP_HDR_MODE, 0, ZEPERR_READONLYPROPERTY},
  };
  // The shift of -512 is within range, so it passes the value check and reaches the board. The
  // forced code coming back shows that the board's answer is handed to the caller unchanged. It is
  // cleared after the loop so that later calls are not affected.
  mpBoard->mFail["DV_RxShift"] = ZEPERR_INVALIDSTREAM;
  for (const Case &C : CASES)
    EXPECT_EQ(C.Expected_UL, ZEP_SetStreamProperty(Tx, C.Property_UL, C.Value_UL)) << std::hex << C.Property_UL;
  mpBoard->mFail.clear();
  // Still 13: the attempt with 14 came later in the table and did not replace it.
  EXPECT_EQ(13u, Ext().GetCableBitSampling(ZEP_ST_TX0));
  // Getting a sync value is refused although setting it worked.
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_GetStreamProperty(Tx, ZEP_DV_SP_H_SYNC, &Value_UL));
  // The value is stored all the same, and the extension's own getter gives it even though the
  // public property call does not.
  EXPECT_EQ(44u, Ext().GetHSync(ZEP_ST_TX0));

  // The pixel clock travels in kHz and is kept in MHz.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_DV_SP_PIXEL_CLOCK, 148500));
  // 148500 / 1000 = 148.5, which a double holds exactly, so an exact comparison is sound both here
  // and after the refusals below.
  EXPECT_EQ(148.5, Ext().GetPxlClk(ZEP_ST_TX0));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_DV_SP_PIXEL_CLOCK, &Value_UL));
  EXPECT_EQ(148500u, Value_UL);
  // 4294967296 is 2^32, one more than a uint32_t can hold. NaN compares false with everything, so
  // a check that only asks whether the value is too small or too large would let it through.
  for (double Bad_d : {-1.0, 4294967296.0, std::nan("")})
    EXPECT_EQ(ZEPERR_BADARG, Ext().SetPxlClk(r, Bad_d)) << Bad_d;
  EXPECT_EQ(148.5, Ext().GetPxlClk(ZEP_ST_TX0));

  // The audio frame index is on-line and stops at 192.
  EXPECT_EQ(ZEPERR_NOERROR, Ext().SetCurrentAudioFrameIndex(r, 192));
  EXPECT_EQ(ZEPERR_BADARG, Ext().SetCurrentAudioFrameIndex(r, 193));
  EXPECT_EQ(192u, Ext().GetCurrentAudioFrameIndex(ZEP_ST_TX0));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));

  // Cable bit sampling is a TX setting on boards that have it.
  void *Rx = Open(ZEP_ST_RX0);
  EXPECT_EQ(ZEPERR_TXPROPERTY, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_CABLE_BIT_SAMPLING, 5));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  // Without the board's support the setter refuses a TX stream with the same code an RX stream
  // gets, while the getter answers that the property is invalid. Callers have to expect both
  // codes.
  mpBoard->mCableSampling_B = false;
  Tx = Open(ZEP_ST_TX0);
  EXPECT_EQ(ZEPERR_TXPROPERTY, ZEP_SetStreamProperty(Tx, ZEP_DV_SP_CABLE_BIT_SAMPLING, 5));
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_GetStreamProperty(Tx, ZEP_DV_SP_CABLE_BIT_SAMPLING, &Value_UL));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(DvTest, UnchangedValuesNeedNoLockAndOffLineValuesWaitForTheStop) {
  void *First = OpenSized(ZEP_ST_RX0, ZEP_DV_STPROC_DISJOINED_VIDEO);
  // A second handle of the type: its setup belongs to the first.
  void *Second = Open(ZEP_ST_RX0, ZEP_DV_STPROC_DISJOINED_AUDIO, ZEPERR_SETUPLOCKED);
  // The open reports that the setup is locked but still returns a usable handle, which has to be
  // closed like any other.
  ASSERT_NE(nullptr, Second);
  // OpenSized already stored DV_WIDTH, so this write changes nothing and succeeds despite the
  // lock. The equality test must therefore come before the lock test; two more pixels are enough
  // to be refused.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Second, ZEP_DV_SP_ACTIVE_WIDTH, DV_WIDTH));
  EXPECT_EQ(ZEPERR_SETUPLOCKED, ZEP_SetStreamProperty(Second, ZEP_DV_SP_ACTIVE_WIDTH, DV_WIDTH + 2));
  EXPECT_NE(std::string::npos, Errors().find("Stream setup locked by an other handle"));

  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(First)) << Trelvane::Dbg::GetErrorMessage();
  // The same order holds on a running stream: the stored value passes, and a different one is
  // refused as off-line even for the handle that owns the setup.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(First, ZEP_DV_SP_ACTIVE_WIDTH, DV_WIDTH));
  EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, ZEP_SetStreamProperty(First, ZEP_DV_SP_ACTIVE_WIDTH, DV_WIDTH + 2));
  EXPECT_NE(std::string::npos, Errors().find("Off-line parameter!"));
  EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, ZEP_SetStreamProperty(First, ZEP_DV_SP_TOTAL_HEIGHT, 1125));
  // Audio information refused off-line is not reported as stored; neither
  // record changes.
  _ZEP_DV_AUDIO_INFOFRAME Audio_X = Ext().GetAudioInfoFrame(ZEP_ST_RX0);
  // 7 and 5 differ from the stored 1 and 2, so the call cannot succeed merely because nothing
  // changed. The reads after it confirm that neither record was written, not even the first of the
  // pair.
  Audio_X.ChannelCount = 7;
  _ZEP_DV_AUDIO_AES_STS Aes_X = Ext().GetAudioAesStatus(ZEP_ST_RX0);
  Aes_X.ChannelNb = 5;
  EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, ZEP_SetStreamDvAudioInfo(First, &Audio_X, &Aes_X));
  EXPECT_EQ(1u, Ext().GetAudioInfoFrame(ZEP_ST_RX0).ChannelCount + 0u);
  EXPECT_EQ(2u, Ext().GetAudioAesStatus(ZEP_ST_RX0).ChannelNb + 0u);
  // The shifts reach the board at once, also while the type runs.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(First, ZEP_DV_SP_H_SHIFT, 12));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(First));
  // The very write that was refused while streaming now succeeds, so stopping the stream is what
  // lifts the off-line rule.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(First, ZEP_DV_SP_ACTIVE_WIDTH, DV_WIDTH + 2));
  EXPECT_EQ(uint32_t(DV_WIDTH + 2), Ext().GetWidth(ZEP_ST_RX0));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Second));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(First));
}

TEST_F(DvTest, ShiftLimitsAndTheBoardsAnswer) {
  void *Rx = Open(ZEP_ST_RX0);
  // Horizontal shifts run from -512 to 511 and vertical ones from -8 to 7. The refused rows sit
  // between the accepted ones, so a wrongly stored value would show up in the pairs checked after
  // the loop.
  struct Case {
    uint32_t Property_UL;
    int32_t Value_i;
    uint32_t Expected_UL;
  } const CASES[] = {
      {ZEP_DV_SP_H_SHIFT, -512, ZEPERR_NOERROR}, {ZEP_DV_SP_H_SHIFT, 511, ZEPERR_NOERROR},
      {ZEP_DV_SP_H_SHIFT, -513, ZEPERR_BADARG},  {ZEP_DV_SP_H_SHIFT, 512, ZEPERR_BADARG},
      {ZEP_DV_SP_V_SHIFT, -8, ZEPERR_NOERROR},   {ZEP_DV_SP_V_SHIFT, 7, ZEPERR_NOERROR},
      {ZEP_DV_SP_V_SHIFT, 8, ZEPERR_BADARG},
  };
  for (const Case &C : CASES) {
    // The property call carries unsigned values, so -512 travels as FFFFFE00h and has to be read
    // back as signed before the range check.
    EXPECT_EQ(C.Expected_UL, ZEP_SetStreamProperty(Rx, C.Property_UL, static_cast<uint32_t>(C.Value_i)))
        << C.Value_i;
    if (C.Expected_UL != ZEPERR_NOERROR) {
      // The text shows the signed number, such as "Invalid horizontal shift value (-513)", and not
      // its unsigned form.
      std::string Expected = std::string(C.Property_UL == ZEP_DV_SP_H_SHIFT ? "Invalid horizontal" : "Invalid vertical") +
                             " shift value (" + std::to_string(C.Value_i) + ")";
      EXPECT_NE(std::string::npos, Errors().find(Expected)) << Expected;
    }
  }
  // Both shifts go to the board each time: (vertical, horizontal).
  ASSERT_EQ(4u, mpBoard->mShifts.size());
  EXPECT_EQ(std::make_pair(-8, 511), mpBoard->mShifts[2]);
  EXPECT_EQ(std::make_pair(7, 511), mpBoard->mShifts[3]);
  // A refused board call keeps the stored shift.
  mpBoard->mFail["DV_RxShift"] = ZEPERR_OPERATIONFAILED;
  // 1 is a legal shift, so only the board refuses it. The value is stored after the board accepts,
  // which is why the read below still gives 7.
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_V_SHIFT, 1));
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_DV_SP_V_SHIFT, &Value_UL));
  EXPECT_EQ(7u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(DvTest, ColorSpaceGoesThroughTheBoard) {
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_DV_SP_CS, ZEP_DV_CS_BT2020_YCCBCCRC));
  // The public colour space and the stored encoding are different numberings: this one is kept as
  // 12 and translated back when the property is read.
  EXPECT_EQ(12u, Ext().GetColorEncoding(ZEP_ST_TX0));
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_DV_SP_CS, &Value_UL));
  EXPECT_EQ(uint32_t(ZEP_DV_CS_BT2020_YCCBCCRC), Value_UL);
  mpBoard->mFail["DV_ConfigureCSC"] = ZEPERR_BADARG;
  // The board is asked before anything is stored, so its refusal leaves encoding 12 in place.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetStreamProperty(Tx, ZEP_DV_SP_CS, ZEP_DV_CS_RGB_FULL));
  EXPECT_EQ(12u, Ext().GetColorEncoding(ZEP_ST_TX0));
  mpBoard->mHdmi_B = false;
  // The forced board failure is still active, yet the code is now a different one. So the HDMI
  // check comes before the board call.
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_SetStreamProperty(Tx, ZEP_DV_SP_CS, ZEP_DV_CS_RGB_FULL));
  EXPECT_NE(std::string::npos, Errors().find("Color space is only available on this card"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(DvTest, ModeChoices) {
  void *Tx = Open(ZEP_ST_TX0);
  // A deprecated mode, an unknown number and a valid mode the board lacks all give the same code,
  // so the code alone does not tell a caller which of these happened.
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, ZEP_SetStreamProperty(Tx, ZEP_DV_SP_MODE, ZEP_DV_MODE_DVI_A_DEPRECATED));
  EXPECT_NE(std::string::npos, Errors().find("Invalid DV mode value (00000001h)"));
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, ZEP_SetStreamProperty(Tx, ZEP_DV_SP_MODE, 3));
  // A valid mode the board lacks.
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, ZEP_SetStreamProperty(Tx, ZEP_DV_SP_MODE, ZEP_DV_MODE_DISPLAYPORT));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_DV_SP_MODE, ZEP_DV_MODE_DVI_D));
  EXPECT_EQ(uint32_t(ZEP_DV_MODE_DVI_D), Ext().GetMode(ZEP_ST_TX0));
  // Only RX streams present an E-EDID to a source, so changing the mode of a TX stream must not
  // fetch a preset.
  EXPECT_EQ(0u, mpBoard->Count("DV_GetEdidPreset"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));

  // RX types with E-EDID auto-load off take the mode alone.
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_DISABLE_EDID_AUTO_LOAD, 1));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_DVI_D));
  EXPECT_EQ(uint32_t(ZEP_DV_MODE_DVI_D), Ext().GetMode(ZEP_ST_RX0));
  // With auto-load, a board without a preset for the mode refuses it.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_DISABLE_EDID_AUTO_LOAD, 0));
  // The board's own answer of 1 is not passed on; the caller sees an incoherent state instead.
  // HDMI differs from the stored DVI-D, so the call is not skipped as unchanged, and the mode read
  // afterwards shows that the preset is fetched before the mode is stored.
  mpBoard->mFail["DV_GetEdidPreset"] = 1;
  EXPECT_EQ(ZEPERR_INCOHERENTLIBSTATE, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI));
  EXPECT_EQ(uint32_t(ZEP_DV_MODE_DVI_D), Ext().GetMode(ZEP_ST_RX0));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(DvTest, TimingPresets) {
  void *Rx = Open(ZEP_ST_RX0);
  CDvStream *pRx = Kind(Rx);
  EXPECT_EQ(ZEPERR_BADARG, pRx->PresetTimingStreamProperties(6, 1920, 1080, 60, 0));
  EXPECT_NE(std::string::npos, Errors().find("Invalid DV standard value (00000006h)"));
  // A raster no DMT row has: refused, the timing as it was.
  _DVI_TIMING Before_X = *Ext().GetTiming(ZEP_ST_RX0);
  EXPECT_EQ(ZEPERR_NOTFOUND, pRx->PresetTimingStreamProperties(ZEP_DV_STD_DMT, 1234, 567, 60, 0));
  EXPECT_EQ(0, std::memcmp(&Before_X, Ext().GetTiming(ZEP_ST_RX0), sizeof(Before_X)));
  // The CEA-861 row of 1080p60 and its VIC; the refresh rate as asked.
  EXPECT_EQ(ZEPERR_NOERROR, pRx->PresetTimingStreamProperties(ZEP_DV_STD_SMPTE, 1920, 1080, 60, 0));
  // Only the active size and rate were passed in, so the total width of 2200 and VIC 16 must come
  // from the row that was found.
  EXPECT_EQ(2200u, Ext().GetTotalWidth(ZEP_ST_RX0));
  EXPECT_EQ(16u, Slice().pVic_UL[ZEP_ST_RX0]);
  EXPECT_EQ(ZEPERR_NOERROR, pRx->PresetTimingStreamProperties(ZEP_DV_STD_CVT, 1280, 720, 59, 0));
  EXPECT_EQ(59u, Ext().GetRefreshRate(ZEP_ST_RX0));

  // The count is the first index past the table, so it checks the upper bound exactly. Index 5 is
  // then accepted here and refused on the TX stream below, where only the direction differs.
  EXPECT_EQ(ZEPERR_BADARG, pRx->PresetHDMIStreamProperties(NB_ZEP_DV_HDMI_VIDEOSTD));
  EXPECT_EQ(ZEPERR_NOERROR, pRx->PresetHDMIStreamProperties(5));
  EXPECT_EQ(148.5, Ext().GetPxlClk(ZEP_ST_RX0));

  // HDMI standards serve RX types only, refused before any lock.
  void *Tx = Open(ZEP_ST_TX0);
  EXPECT_EQ(ZEPERR_INVALIDSTREAM, Kind(Tx)->PresetHDMIStreamProperties(5));
  EXPECT_NE(std::string::npos, Errors().find("RX only function"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(DvTest, InfoFramesOfTxStreams) {
  void *Tx = Open(ZEP_ST_TX0);
  CDvStream *pTx = Kind(Tx);
  _ZEP_DV_HDMI_HDR_INFOFRAME Hdr_X{};
  Hdr_X.Version = 1;
  Hdr_X.Length = 26;
  // Differs from the stored record only in its first three bytes: every
  // byte counts, so it is stored, and sent from now on.
  EXPECT_EQ(ZEPERR_NOERROR, pTx->SetStreamHdmiHdrInfo(&Hdr_X));
  EXPECT_EQ(1u, Ext().GetHdrInfoFrame(ZEP_ST_TX0).Version + 0u);
  EXPECT_EQ(26u, Ext().GetHdrInfoFrame(ZEP_ST_TX0).Length + 0u);
  // This flag marks the record as supplied by the user; storing the bytes without setting it would
  // not be enough to have them sent.
  EXPECT_EQ(1u, Slice().pHdrInfoFrameSetByUser_B[ZEP_ST_TX0]);

  _ZEP_DV_HDMI_AVI_INFOFRAME Avi_X{};
  // Byte 12 is the last of the 13 bytes an AVI infoframe read gives back. The 16-byte buffer is
  // filled with EEh first, so 5Ah in byte 12 and EEh in byte 13 show that the copy is neither
  // short nor too long. The vendor-specific read stops after 6 bytes in the same way.
  reinterpret_cast<uint8_t *>(&Avi_X)[12] = 0x5A;
  EXPECT_EQ(ZEPERR_NOERROR, pTx->SetStreamHdmiAviInfo(&Avi_X));
  uint8_t pRead_UB[16];
  std::memset(pRead_UB, 0xEE, sizeof(pRead_UB));
  EXPECT_EQ(ZEPERR_NOERROR, pTx->GetStreamHdmiAviInfo(reinterpret_cast<_ZEP_DV_HDMI_AVI_INFOFRAME *>(pRead_UB)));
  EXPECT_EQ(0x5A, pRead_UB[12]);
  EXPECT_EQ(0xEE, pRead_UB[13]);
  std::memset(pRead_UB, 0xEE, sizeof(pRead_UB));
  EXPECT_EQ(ZEPERR_NOERROR, pTx->GetStreamHdmiVsInfo(reinterpret_cast<_ZEP_DV_HDMI_VS_INFOFRAME *>(pRead_UB)));
  EXPECT_EQ(0x00, pRead_UB[5]);
  EXPECT_EQ(0xEE, pRead_UB[6]);
  EXPECT_EQ(ZEPERR_BADARG, pTx->SetStreamHdmiVsInfo(nullptr));
  EXPECT_EQ(ZEPERR_BADARG, pTx->GetStreamHdmiHdrInfo(nullptr));
  // Null means "leave this record alone" for the audio pair, so passing two nulls succeeds,
  // whereas the infoframe calls above treat null as a bad argument.
  EXPECT_EQ(ZEPERR_NOERROR, pTx->SetAudioInfo(nullptr, nullptr));

  // RX streams read the input's infoframes and set none.
  void *Rx = Open(ZEP_ST_RX0);
  EXPECT_EQ(ZEPERR_TXPROPERTY, Kind(Rx)->SetStreamHdmiAviInfo(&Avi_X));
  EXPECT_EQ(ZEPERR_NOERROR, Kind(Rx)->GetStreamHdmiAviInfo(&Avi_X));
  // One call in total: the RX read went to the board, and the earlier TX read was answered from
  // the stored record.
  EXPECT_EQ(1u, mpBoard->Count("DV_RxGetHDMIAVIInfo"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

// ---- Detected values and capabilities ---------------------------------------------------------

TEST_F(DvTest, RxPropertiesAreDetected) {
  void *Rx = Open(ZEP_ST_RX0);
  // A reference into the test board, so these assignments are what its next detection reports.
  // 59.94 is rounded to 60, 148.5 MHz is given as 148500 kHz, and sampling 2 with component depth
  // 2 combine into the single value for 4:2:2 at 10 bits.
  DV_RX_DETECTED_DIGITAL_INFO &D = mpBoard->mDetected_X;
  D.Width_UL = 1920;
  D.Height_UL = 1080;
  D.RefreshRate_f = 59.94f;
  D.PxlClk_d = 148.5;
  D.ColorEncoding_E = 11; // no public colour space
  D.Sampling_E = 2;       // 4:2:2
  D.BitsPerComponent_E = 2;
  D.Mode3D_UL = 3;
  struct Case {
    uint32_t Property_UL, Expected_UL;
  } const CASES[] = {
      {ZEP_DV_SP_ACTIVE_WIDTH, 1920},
      {ZEP_DV_SP_ACTIVE_HEIGHT, 1080},
      {ZEP_DV_SP_REFRESH_RATE, 60},
      {ZEP_DV_SP_PIXEL_CLOCK, 148500},
      {ZEP_DV_SP_CS, 0xFFFFFFFF},
      {ZEP_DV_SP_CABLE_BIT_SAMPLING, ZEP_DV_SAMPLING_4_2_2_10BITS},
      {ZEP_DV_SP_3D_MODE, 3},
      {ZEP_DV_SP_HDR_MODE, 1},
      {ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI},
  };
  for (const Case &C : CASES) {
    // The marker shows that the output is really written, also for the colour space, where the
    // call succeeds but answers FFFFFFFFh because encoding 11 has no public counterpart.
    uint32_t Value_UL = 0x12345678;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, C.Property_UL, &Value_UL)) << std::hex << C.Property_UL;
    EXPECT_EQ(C.Expected_UL, Value_UL) << std::hex << C.Property_UL;
  }
  // Without detection the stored settings answer.
  uint32_t Value_UL = 0;
  // The 0 turns detection off. No width was ever set on this stream, so the stored 0 comes back
  // and not the detected 1920. The 3D mode has no stored setting to fall back on and is refused.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Rx, ZEP_DV_SP_ACTIVE_WIDTH, 0, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  EXPECT_EQ(ZEPERR_RXPROPERTY, ZEP_GetStreamPropertyEx(Rx, ZEP_DV_SP_3D_MODE, 0, &Value_UL));

  // An analogue input: 33 with the fallback, and no error text.
  Trelvane::Dbg::ClearErrorMessage();
  mpBoard->mDetectedMode_UL = ZEP_DV_MODE_DVI_A_DEPRECATED;
  Value_UL = 7;
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_GetStreamProperty(Rx, ZEP_DV_SP_ACTIVE_WIDTH, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_GetStreamProperty(Rx, ZEP_DV_SP_PIXEL_CLOCK, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  EXPECT_EQ(std::string(), Errors());

  // The stored mode decides first: deprecated 60, unknown 15.
  Slice().pMode_E[ZEP_ST_RX0] = ZEP_DV_MODE_ANALOG_COMPONENT_VIDEO_DEPRECATED;
  EXPECT_EQ(ZEPERR_DEPRECATED, ZEP_GetStreamProperty(Rx, ZEP_DV_SP_ACTIVE_HEIGHT, &Value_UL));
  Slice().pMode_E[ZEP_ST_RX0] = 9;
  EXPECT_EQ(ZEPERR_INCOHERENTLIBSTATE, ZEP_GetStreamProperty(Rx, ZEP_DV_SP_ACTIVE_HEIGHT, &Value_UL));
  // The pixel clock reports the same unknown mode with a different code from the active height, so
  // the two must not be folded into one shared check without keeping this difference.
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, ZEP_GetStreamProperty(Rx, ZEP_DV_SP_PIXEL_CLOCK, &Value_UL));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// A channel property is the input's measure, whoever asks; a failed
// detection leaves each property's fallback.
TEST_F(DvTest, ChannelPropertiesAreAlwaysDetected) {
  DV_RX_DETECTED_DIGITAL_INFO &D = mpBoard->mDetected_X;
  D.Width_UL = 3840;
  D.Height_UL = 2160;
  D.Interlaced_B = 1;
  D.RefreshRate_f = 23.5f; // half away from zero
  // 593.4066 MHz is 593406.6 kHz, and 593406 is expected: the pixel clock is cut off where the
  // refresh rate is rounded.
  D.PxlClk_d = 593.4066;
  D.ColorEncoding_E = 12;
  D.Sampling_E = 4; // 4:2:0
  D.BitsPerComponent_E = 3;
  struct Case {
    uint32_t Property_UL, Detected_UL, Fallback_UL;
  } const CASES[] = {
      {ZEP_DV_CP_ACTIVE_WIDTH, 3840, 0},
      {ZEP_DV_CP_ACTIVE_HEIGHT, 2160, 0},
      {ZEP_DV_CP_INTERLACED, 1, 0},
      {ZEP_DV_CP_REFRESH_RATE, 24, 0},
      {ZEP_DV_CP_PIXEL_CLOCK, 593406, 0},
      {ZEP_DV_CP_CABLE_COLOR_SPACE, ZEP_DV_CS_BT2020_YCCBCCRC, 0xFFFFFFFF},
      {ZEP_DV_CP_CABLE_BIT_SAMPLING, ZEP_DV_SAMPLING_4_2_0_12BITS, 13},
  };
  for (const Case &C : CASES) {
    uint32_t Value_UL = 0x12345678;
    // Removes the failure set at the end of the previous round, without which each property after
    // the first would time out here too.
    mpBoard->mFail.clear();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(Board(), ZEP_RX_CHANNEL, 1, C.Property_UL, &Value_UL))
        << std::hex << C.Property_UL;
    EXPECT_EQ(C.Detected_UL, Value_UL) << std::hex << C.Property_UL;
    mpBoard->mFail["DV_RxDetectDigitalInfo"] = ZEPERR_TIMEOUT;
    // Value_UL still holds the detected value, for example 3840, so the fallback has to be written
    // over it. The board's timeout code reaches the caller unchanged.
    EXPECT_EQ(ZEPERR_TIMEOUT, ZEP_GetChannelProperty(Board(), ZEP_RX_CHANNEL, 1, C.Property_UL, &Value_UL));
    EXPECT_EQ(C.Fallback_UL, Value_UL) << std::hex << C.Property_UL;
  }
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, Ext().GetChannelProperty(0, 1, ZEP_DV_CP_CABLE_BIT_SAMPLING + 1, 1, &Value_UL));
  EXPECT_NE(std::string::npos, Errors().find("Invalid property index"));
}

TEST_F(DvTest, BoardCapabilities) {
  // The capability bits are not simply the item indexes: items 0 and 2 would give 05h that way,
  // while 13h is expected.
  mpBoard->mChannelStatus_X.pItem_X[0] = {1, 1, {}};
  mpBoard->mChannelStatus_X.pItem_X[2] = {1, 1, {}};
  mpBoard->mChannelStatus_X.pItem_X[3] = {1, 0, {}}; // not given by the board
  struct Case {
    uint32_t Capability_UL, Result_UL, Value_UL;
  } const CASES[] = {
      {ZEP_DV_BOARD_CAP_DVI_D, 0, 1},           {ZEP_DV_BOARD_CAP_DVI_A, 0, 0},
      {ZEP_DV_BOARD_CAP_HDMI, 0, 1},            {ZEP_DV_BOARD_CAP_HPD_CONTROL, 0, 0},
      {ZEP_DV_BOARD_CAP_MAX_EDID_SIZE, 0, 256}, {ZEP_DV_BOARD_CAP_CHANNEL_RX_STATUS, 0, 0x13},
      {NB_ZEP_DV_BOARD_CAPABILITY, 4, 0xAAAA},
  };
  // AAAAh shows which calls write their output. The unknown capability in the last row must leave
  // it as it is, unlike the public call at the end of this test, which sets it to 0.
  for (const Case &C : CASES) {
    uint32_t Value_UL = 0xAAAA;
    EXPECT_EQ(C.Result_UL, Ext().GetBoardCapability(C.Capability_UL, &Value_UL)) << std::hex << C.Capability_UL;
    EXPECT_EQ(C.Value_UL, Value_UL) << std::hex << C.Capability_UL;
  }
  EXPECT_EQ(CDvBrdExt::ValidateHandle(Board()), &Ext());
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, Ext().GetBoardProperty(0x10000000, 1, &Value_UL));
  // Through the public call an identifier past the family's capabilities
  // never reaches the extension: the board answers 59 with 0, no text.
  Value_UL = 0xAAAA;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_INVALIDCAPABILITY, ZEP_GetBoardCapability(Board(), NB_ZEP_DV_BOARD_CAPABILITY, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  EXPECT_STREQ("", Trelvane::Dbg::GetErrorMessage());
}

// The slice is the board's: another process sees the settings at once.
TEST_F(DvTest, AnotherProcessSeesTheSettings) {
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_ACTIVE_WIDTH, 1234));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_H_SHIFT, static_cast<uint32_t>(-7)));
  // The parent keeps its board open while the child runs, which makes the child a later opener and
  // not the first one that resets the slice. The negative shift also checks that the sign survives
  // the shared record.
  pid_t Pid = fork();
  if (Pid == 0) {
    // A later reference only attaches: nothing is reset.
    CDvTestBoard *pOther = new CDvTestBoard();
    bool Seen_B = pOther->OpenBoard(0, nullptr, 0, 0, nullptr, 0) == ZEPERR_NOERROR &&
                  pOther->Ext()->GetWidth(ZEP_ST_RX0) == 1234 && pOther->Ext()->GetLineShift(ZEP_ST_RX0) == -7;
    // The verdict travels in the exit status, because a failed expectation in the child would not
    // reach the parent's results. _exit also skips the destructors and exit handlers inherited
    // from the test program and keeps the child from running the remaining tests.
    _exit(Seen_B ? 0 : 1);
  }
  ASSERT_NE(-1, Pid);
  int Status_i = -1;
  ASSERT_EQ(Pid, waitpid(Pid, &Status_i, 0));
  // WIFEXITED is tested first, since the exit code means nothing if the child was ended by a
  // signal.
  EXPECT_TRUE(WIFEXITED(Status_i) && WEXITSTATUS(Status_i) == 0) << Status_i;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}
