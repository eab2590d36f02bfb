// Per-stream-type settings that depend on the board's capabilities, through
// the public stream calls on the test platform.

#include "stream/StreamTestFixture.h"

#include "Repository/Dbg/DbgMask.h"
#include "support/StderrCapture.h"

#include <algorithm>
#include <string>

namespace {

// One property write and the error code it must return. The rows of a table go to the same stream
// in order, so an accepted row changes the state that later rows meet.
struct Case {
  uint32_t Property_UL, Value_UL, Error_UL;
};

// Uses EXPECT rather than ASSERT, so a wrong row is reported and the remaining rows still run.
// std::hex stays in force for the whole message, so a value of 64 is printed as 40.
void Apply(void *Stream, const Case *pCases, size_t Count) {
  for (size_t k = 0; k < Count; ++k)
    EXPECT_EQ(pCases[k].Error_UL, ZEP_SetStreamProperty(Stream, pCases[k].Property_UL, pCases[k].Value_UL))
        << std::hex << pCases[k].Property_UL << " value " << pCases[k].Value_UL;
}

// Starts from a pattern no test expects, so a getter that reports success without writing its
// output is not mistaken for a stored 0.
uint32_t Read(void *Stream, uint32_t Property_UL) {
  uint32_t Value_UL = 0xDEADBEEF;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Stream, Property_UL, &Value_UL)) << std::hex << Property_UL;
  return Value_UL;
}

} // namespace

// Runs with every capability of the test board at 0. The refusals differ: low-latency value 2 is a
// bad argument whatever the board can do, while 4 is a mode that this board lacks. Planar buffers
// are accepted without any capability being set.
TEST_F(StreamTest, SettingsTheBoardDoesNotSupportAreRefused) {
  void *Rx = Open(ZEP_ST_RX0, 0x02000001);
  const Case Cases[] = {
      {ZEP_CORE_SP_LINE_PADDING, 0, ZEPERR_NOERROR}, // unchanged: no check at all
      {ZEP_CORE_SP_LINE_PADDING, 64, ZEPERR_INVALIDPROPERTY},
      {ZEP_CORE_SP_FIELD_MODE, 1, ZEPERR_INVALIDPROPERTY},
      {ZEP_CORE_SP_FIELD_MERGE, 1, ZEPERR_INVALIDPROPERTY},
      {ZEP_CORE_SP_LOWLATENCY_MODE, 2, ZEPERR_BADARG},
      {ZEP_CORE_SP_LOWLATENCY_MODE, 4, ZEPERR_NOTSUPPORTED},
      {ZEP_CORE_SP_FRAME_DECIMATION_NUM, 2, ZEPERR_INVALIDPROPERTY},
      {ZEP_CORE_SP_FRAME_DECIMATION_DEN, 2, ZEPERR_INVALIDPROPERTY},
      {ZEP_CORE_SP_FRAME_ACCURACY_TYPE, 1, ZEPERR_INVALIDPROPERTY},
      {ZEP_CORE_SP_THUMBNAIL_RATIO, 1, ZEPERR_INVALIDPROPERTY},
      {ZEP_CORE_SP_DELAY, 2, ZEPERR_INVALIDHANDLE}, // not a hardware-process stream
      {ZEP_CORE_SP_PLANAR_WITH_SEPARATE_BUFFERS, 1, ZEPERR_NOERROR},
  };
  Apply(Rx, Cases, std::size(Cases));
  // A refused write must leave the old value in place: padding is still 0 after the attempt at 64,
  // and low latency is still 0 after 2 and 4.
  EXPECT_EQ(0u, Read(Rx, ZEP_CORE_SP_LINE_PADDING));
  EXPECT_EQ(0u, Read(Rx, ZEP_CORE_SP_LOWLATENCY_MODE));
  EXPECT_EQ(1u, Read(Rx, ZEP_CORE_SP_PLANAR_WITH_SEPARATE_BUFFERS));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// A refused delay's text is its own reason alone, with or without a delay
// line: the maximum the setting asked on its way leaves no line of its own.
TEST_F(StreamTest, ARefusedDelayGivesOnlyItsOwnReason) {
  // MaxDelay_UL is loaded into the board before the write. pText_c is the reason that must end the
  // error line, and is empty where the write is accepted.
  struct DelayCase {
    uint32_t MaxDelay_UL, Value_UL, Error_UL;
    const char *pText_c;
  };
  // With a maximum of 3 the accepted range includes 3 itself, while 4 and 0 are refused. A maximum
  // of 0 makes the test board fall back to the base board's answer, and the delay is then refused
  // with the same text form, the value in eight hex digits.
  const DelayCase CASES[] = {
      {0, 2, ZEPERR_BADARG, "Invalid delay value (00000002h)"},
      {3, 4, ZEPERR_BADARG, "Invalid delay value (00000004h)"},
      {3, 0, ZEPERR_BADARG, "Invalid delay value (00000000h)"},
      {3, 3, ZEPERR_NOERROR, ""},
  };
  // The delay needs a hardware-process stream; a plain RX0 stream answers ZEPERR_INVALIDHANDLE
  // before the value matters.
  void *Stream = Open(ZEP_ST_RX0_HW_PROCESS);
  ASSERT_NE(nullptr, Stream);
  for (const DelayCase &C : CASES) {
    SCOPED_TRACE(C.pText_c);
    mpBoard->mCaps.MaxDelay_UL = C.MaxDelay_UL;
    // Cleared for each row, so the text of the previous refusal cannot satisfy or spoil this row's
    // checks.
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(C.Error_UL, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_DELAY, C.Value_UL));
    // One line, "[function] [file:line] reason", or none.
    const std::string Text = Trelvane::Dbg::GetErrorMessage(), Line = std::string(C.pText_c) + "\n";
    if (C.Error_UL == ZEPERR_NOERROR) {
      EXPECT_EQ("", Text);
      continue;
    }
    // A second newline would mean that the query for the maximum delay had left a line of its own.
    EXPECT_EQ(1, std::count(Text.begin(), Text.end(), '\n')) << Text;
    // The last match must start exactly Line.size() characters before the end, so the text ends
    // with the reason. For the first row Line has 32 characters, so a text of 80 must hold it at
    // position 48.
    EXPECT_EQ(Text.size() - Line.size(), Text.rfind(Line)) << Text;
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
}

// Each refused setting names its own operation in its line, as every other
// failure of the layer does ("[SetLinePadding] [...] ..."), never "operator()".
TEST_F(StreamTest, RefusedSettingsNameTheirOperation) {
  struct NamedCase {
    uint32_t Property_UL, Value_UL, Error_UL;
    const char *pOperation_c;
  };
  // The rows cover different refusal paths: a missing capability for the first five, and the wrong
  // kind of stream for the delay.
  const NamedCase CASES[] = {
      {ZEP_CORE_SP_LINE_PADDING, 64, ZEPERR_INVALIDPROPERTY, "SetLinePadding"},
      {ZEP_CORE_SP_FIELD_MERGE, 1, ZEPERR_INVALIDPROPERTY, "SetFieldMerge"},
      {ZEP_CORE_SP_FRAME_DECIMATION_NUM, 2, ZEPERR_INVALIDPROPERTY, "SetFrameDecimationNumerator"},
      {ZEP_CORE_SP_FRAME_ACCURACY_TYPE, 1, ZEPERR_INVALIDPROPERTY, "SetFrameAccuracyType"},
      {ZEP_CORE_SP_THUMBNAIL_RATIO, 1, ZEPERR_INVALIDPROPERTY, "SetThumbnailsRatio"},
      {ZEP_CORE_SP_DELAY, 2, ZEPERR_INVALIDHANDLE, "SetDelay"},
  };
  void *Rx = Open(ZEP_ST_RX0, 0x02000001);
  for (const NamedCase &C : CASES) {
    SCOPED_TRACE(C.pOperation_c);
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(C.Error_UL, ZEP_SetStreamProperty(Rx, C.Property_UL, C.Value_UL));
    const std::string Text = Trelvane::Dbg::GetErrorMessage();
    // Position 0 is required, not just a match, so a line from another function in front of this
    // one fails the test. The second bracket is compared only up to the start of the file name,
    // which leaves the line number free to move.
    EXPECT_EQ(0u, Text.find(std::string("[") + C.pOperation_c + "] [StreamingBrdExt")) << Text;
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(StreamTest, SettingsTheBoardSupportsAreCheckedAndStored) {
  // The capability fields are read at each query, so the test can switch them again further down
  // while the streams stay open.
  mpBoard->mCaps.LinePadding_UL = mpBoard->mCaps.FieldMerging_UL = 1;
  mpBoard->mCaps.ThumbnailsDecimation_UL = mpBoard->mCaps.ConfigurableThumbnails_UL = 1;
  // The board's accuracy is 2, which is why type 1 is refused and type 2 accepted in the table.
  mpBoard->mFrameAccuracy_UL = 2;
  void *Joined = Open(ZEP_ST_RX0, 0x02000001);
  void *Other = Open(ZEP_ST_RX1, 0x02000002);
  // The decimation numerator is bounded to 1 to 255: 0 and 256 are refused, 255 passes. Refused
  // rows stand before the accepted one of the same property, so the value read back later is that
  // of the last row.
  const Case JoinedCases[] = {
      {ZEP_CORE_SP_LINE_PADDING, 32, ZEPERR_BADARG},
      {ZEP_CORE_SP_LINE_PADDING, 128, ZEPERR_NOERROR},
      {ZEP_CORE_SP_FIELD_MERGE, 1, ZEPERR_NOERROR},
      {ZEP_CORE_SP_FRAME_DECIMATION_NUM, 0, ZEPERR_BADARG},
      {ZEP_CORE_SP_FRAME_DECIMATION_NUM, 256, ZEPERR_BADARG},
      {ZEP_CORE_SP_FRAME_DECIMATION_NUM, 255, ZEPERR_NOERROR},
      {ZEP_CORE_SP_FRAME_DECIMATION_DEN, 3, ZEPERR_NOERROR},
      {ZEP_CORE_SP_FRAME_ACCURACY_TYPE, 1, ZEPERR_INVALIDPROPERTY},
      {ZEP_CORE_SP_FRAME_ACCURACY_TYPE, 2, ZEPERR_NOERROR},
      {ZEP_CORE_SP_THUMBNAIL_RATIO, 1, ZEPERR_NOERROR},
  };
  Apply(Joined, JoinedCases, std::size(JoinedCases));
  const std::pair<uint32_t, uint32_t> Stored[] = {
      {ZEP_CORE_SP_LINE_PADDING, 128},       {ZEP_CORE_SP_FIELD_MERGE, 1},
      {ZEP_CORE_SP_FRAME_DECIMATION_NUM, 255}, {ZEP_CORE_SP_FRAME_DECIMATION_DEN, 3},
      {ZEP_CORE_SP_FRAME_ACCURACY_TYPE, 2},  {ZEP_CORE_SP_THUMBNAIL_RATIO, 1},
  };
  for (const auto &S : Stored)
    EXPECT_EQ(S.second, Read(Joined, S.first)) << std::hex << S.first;
  // The thumbnails ratio needs a joined or thumbnail processing mode; frame
  // decimation without thumbnail decimation needs the thumbnail mode.
  EXPECT_EQ(ZEPERR_INVALIDSTREAM, ZEP_SetStreamProperty(Other, ZEP_CORE_SP_THUMBNAIL_RATIO, 1));
  // Leaves frame decimation as the only decimation capability, so the same property now depends on
  // the stream's processing mode and Other's mode 0x02000002 is refused.
  mpBoard->mCaps.ThumbnailsDecimation_UL = 0;
  mpBoard->mCaps.FrameDecimation_UL = 1;
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_SetStreamProperty(Other, ZEP_CORE_SP_FRAME_DECIMATION_NUM, 2));
  // Other still holds RX1, so this open reports the setup as locked but yields a handle that can
  // be used later. Until Other is closed, a write through it gives the off-line refusal.
  void *Thumbnail = Open(ZEP_ST_RX1, 0x02000004, ZEPERR_SETUPLOCKED);
  EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, ZEP_SetStreamProperty(Thumbnail, ZEP_CORE_SP_FRAME_DECIMATION_NUM, 2));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Other));
  // The same write on the same handle now succeeds, which shows that the earlier refusal came from
  // the lock and not from the mode.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Thumbnail, ZEP_CORE_SP_FRAME_DECIMATION_NUM, 2)) << Trelvane::Dbg::GetErrorMessage();
  for (void *Stream : {Joined, Thumbnail})
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
}

// Line padding, field merging, frame decimation and the thumbnails' packing
// ask the board's own support queries: no line of the exported capability
// call shows inside the settings' own.
TEST_F(StreamTest, SettingsAskTheBoardWithoutCapabilityLines) {
  // Thumbnails_UL is needed for the thumbnail packing read; without it that read gives
  // ZEPERR_INVALIDPROPERTY.
  mpBoard->mCaps.LinePadding_UL = mpBoard->mCaps.FieldMerging_UL = mpBoard->mCaps.Thumbnails_UL = 1;
  mpBoard->mCaps.FrameDecimation_UL = mpBoard->mCaps.ThumbnailsDecimation_UL = 1;
  void *Rx = Open(ZEP_ST_RX0, 0x02000001);
  const Case Cases[] = {
      {ZEP_CORE_SP_LINE_PADDING, 64, ZEPERR_NOERROR},
      {ZEP_CORE_SP_FIELD_MERGE, 1, ZEPERR_NOERROR},
      {ZEP_CORE_SP_FRAME_DECIMATION_NUM, 2, ZEPERR_NOERROR},
      {ZEP_CORE_SP_BUFFER_PACKING, 3, ZEPERR_NOERROR},
  };
  // Enter and exit tracing is switched on after the open, so the trace holds the settings' calls
  // and not those of opening the stream.
  GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
  StderrCapture Capture;
  Apply(Rx, Cases, std::size(Cases));
  uint32_t Packing_UL = 0;
  // The status is kept and checked after the trace has been taken and the mask cleared, instead of
  // going through Read.
  const uint32_t Read_UL = ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_THUMBNAIL_BUFFER_PACKING, &Packing_UL);
  const std::string Trace = Capture.Take();
  // The mask is global; left set, it would make the close below and later tests trace too.
  GL_DbgMask_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Read_UL);
  EXPECT_EQ(3u, Packing_UL);
  EXPECT_EQ(std::string::npos, Trace.find("BoardCapability")) << Trace;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(StreamTest, FieldModeAndLowLatencyExcludeEachOther) {
  mpBoard->mCaps.FieldMode_UL = mpBoard->mCaps.LowLatency_UL = 1;
  void *Rx = Open(ZEP_ST_RX0, 0x02000001);
  // The order matters. Each mode is first switched on and then blocks the other, and low latency
  // has to be disabled before field mode can be accepted.
  const Case Cases[] = {
      {ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK, ZEPERR_NOERROR},
      {ZEP_CORE_SP_FIELD_MODE, 1, ZEPERR_BADCONFIG},
      {ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DISABLED, ZEPERR_NOERROR},
      {ZEP_CORE_SP_FIELD_MODE, 1, ZEPERR_NOERROR},
      {ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK, ZEPERR_BADCONFIG},
  };
  Apply(Rx, Cases, std::size(Cases));
  // Field mode runs on the half-frame sub-frames, yet reports no low latency.
  EXPECT_EQ(1u, Read(Rx, ZEP_CORE_SP_FIELD_MODE));
  EXPECT_EQ(0u, Read(Rx, ZEP_CORE_SP_LOWLATENCY_MODE));
  // The extension reports two sub-frames per frame while field mode is on and goes back to one
  // when it is cleared.
  EXPECT_EQ(2u, mpBoard->Ext()->MaxNumberOfSubFrame(ZEP_ST_RX0, 0));
  // Back to 0, so that the on-line writes below ask for values that differ from the stored ones.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_FIELD_MODE, 0));
  EXPECT_EQ(1u, mpBoard->Ext()->MaxNumberOfSubFrame(ZEP_ST_RX0, 0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx));
  // On-line, every setter gives the same off-line refusal.
  EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_FIELD_MODE, 1));
  EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK));
  // The stream is still running here: closing the handle must succeed without a stop before it.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(StreamTest, OnBoardBuffersDropCausesAndDriverCounters) {
  void *Rx = Open(ZEP_ST_RX0, 0x02000001);
  void *Tx = Open(ZEP_ST_TX0);
  // The depth can be read before the stream starts, whereas a drop cause on a stopped stream is
  // refused.
  EXPECT_EQ(2u, Read(Rx, ZEP_CORE_SP_ONBOARDBUFFER_DEPTH));
  EXPECT_EQ(0u, Read(Tx, ZEP_CORE_SP_ONBOARDBUFFER_FILLING)); // not started
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_STREAMNOTRUNNING, ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_SLOTS_DROPPED_NOT_AVAILABLE, &Value_UL));
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_THUMBNAIL_BUFFER_PACKING, &Value_UL));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_ONBOARDBUFFER_DEPTH, nullptr));

  // Plants known values in the simulated driver, 1 filled buffer and 5 late interrupts, so the
  // reads after the start prove that the numbers come from the driver.
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), SkelDrvProtocol_NS::DRVPROP_CHN_ONBRD_FILLED_0, 1));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), SkelDrvProtocol_NS::DRVPROP_ABNORMALLY_DELAYED_INTERRUPTS, 5));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx));
  EXPECT_EQ(1u, Read(Tx, ZEP_CORE_SP_ONBOARDBUFFER_FILLING));
  // The filling belongs to TX streams and the drop causes to RX streams; asking the other
  // direction names the direction that was needed.
  EXPECT_EQ(ZEPERR_TXPROPERTY, ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_ONBOARDBUFFER_FILLING, &Value_UL));
  EXPECT_EQ(5u, Read(Rx, ZEP_CORE_SP_ABNORMALLY_DELAYED_INTERRUPTS));
  EXPECT_EQ(ZEPERR_RXPROPERTY, ZEP_GetStreamProperty(Tx, ZEP_CORE_SP_SLOTS_DROPPED_DISCARDED, &Value_UL));
  // The causes add up to the total.
  uint32_t Sum_UL = 0;
  // Walks the property identifiers as a number range, so the causes must stay consecutive between
  // these two; one placed outside the range would be missing from the sum.
  for (uint32_t p = ZEP_CORE_SP_SLOTS_DROPPED_NOT_AVAILABLE; p <= ZEP_CORE_SP_SLOTS_DROPPED_CORRUPTED_BUFFER; ++p)
    Sum_UL += Read(Rx, p);
  EXPECT_EQ(Read(Rx, ZEP_CORE_SP_SLOTS_DROPPED), Sum_UL);
  // A refused underrun read reaches the program as the driver's refusal,
  // converted once (twice it would read as success).
  ASSERT_TRUE(SimControl_NS::InjectFault(SkelDrvProtocol_NS::IOCTL_DRIVER_PROPERTY, 0,
                                         SkelDrvProtocol_NS::DRV_STS_REMOVED, 1, Node(0)));
  // Makes sure that the text searched below was left by this read.
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_DEVICE_REMOVED, ZEP_GetStreamProperty(Tx, ZEP_CORE_SP_SLOTS_DROPPED, &Value_UL));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Impossible to set Tx0 stream underrun count"))
      << Trelvane::Dbg::GetErrorMessage();
  // Removes the injected fault before the closes, which also talk to the driver.
  SimControl_NS::ClearFaults();
  for (void *Stream : {Rx, Tx})
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
}

TEST_F(StreamTest, ThumbnailPackingFollowsTheStreamPacking) {
  mpBoard->mCaps.Thumbnails_UL = 1;
  void *Rx = Open(ZEP_ST_RX0, 0x02000001);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, 3));
  // The base board keeps the stream's packing for its thumbnails.
  EXPECT_EQ(3u, Read(Rx, ZEP_CORE_SP_THUMBNAIL_BUFFER_PACKING));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(StreamTest, SoftwareBufferFillingNeedsDataBlockLowLatency) {
  Unwire();
  mpBoard->mCaps.LowLatency_UL = 1;
  void *Rx = Open(ZEP_ST_RX0);
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Trelvane::Dbg::GetErrorMessage();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Trelvane::Dbg::GetErrorMessage();
  void *TxSlot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &TxSlot)) << Trelvane::Dbg::GetErrorMessage();
  // A capture slot can be locked after a frame has gone by, while the TX slot was available
  // straight after the start.
  SimControl_NS::AdvanceClockFrames(1);
  void *RxSlot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &RxSlot)) << Trelvane::Dbg::GetErrorMessage();

  uint32_t Value_UL = 0;
  int32_t Full_i = 0;
  // Rx is a stream handle; the call wants a slot handle.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GetSoftwareBufferFilling(Rx, 0, &Value_UL, &Full_i));
  // RxSlot belongs to a normal stream, yet a null pointer is reported first: the output pointers
  // are checked before the stream's mode.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetSoftwareBufferFilling(RxSlot, 0, nullptr, &Full_i));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("pValue should not be NULL"));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetSoftwareBufferFilling(RxSlot, 0, &Value_UL, nullptr));
  // A normal stream has no partial buffers.
  EXPECT_EQ(ZEPERR_INVALIDSTREAM, ZEP_GetSoftwareBufferFilling(RxSlot, 0, &Value_UL, &Full_i));
  EXPECT_EQ(ZEPERR_INVALIDSTREAM, ZEP_SetSoftwareBufferFilling(TxSlot, 0, 16, 0));
  // Capture fillings are read, playout fillings are written.
  EXPECT_EQ(ZEPERR_RXPROPERTY, ZEP_GetSoftwareBufferFilling(TxSlot, 0, &Value_UL, &Full_i));
  // Both slots are still from normal streams, so these codes show that the direction is checked
  // before the low-latency mode.
  EXPECT_EQ(ZEPERR_TXPROPERTY, ZEP_SetSoftwareBufferFilling(RxSlot, 0, 16, 0));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(TxSlot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  // Low-latency and normal streams never run together on one board.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));

  // In data-block mode the base platform has no filling request.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK));
  // Only Rx restarts; Tx stays stopped because it is still a normal stream.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Trelvane::Dbg::GetErrorMessage();
  SimControl_NS::AdvanceClockFrames(1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &RxSlot)) << Trelvane::Dbg::GetErrorMessage();
  // The mode check now passes and the request reaches the board, where BufferFillings_UL is 0 and
  // the base class answers.
  EXPECT_EQ(ZEPERR_NOTSUPPORTED, ZEP_GetSoftwareBufferFilling(RxSlot, 0, &Value_UL, &Full_i));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
  for (void *Stream : {Rx, Tx})
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
}
