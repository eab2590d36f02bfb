// ASI settings, detection and the ASI calls through the public calls on the
// simulated driver, with the test-only ASI platform: bit rate and STC as
// the board gives them, the PID filter, polarity, clock and GPIO.

#include "asi/AsiTestFixture.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "Repository/Dbg/DbgMask.h"
#include "support/StderrCapture.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Pads to eight lower-case digits, so 0x1F gives "0000001f"; nine bytes hold the longest 32-bit
// value and its terminator.
std::string Hex(uint32_t Value_UL) {
  char pText_c[9];
  std::snprintf(pText_c, sizeof(pText_c), "%08x", Value_UL);
  return pText_c;
}

// The name must be spelled exactly as the override passes it to Call(), because a name that was
// never recorded simply counts as 0.
uint32_t CountCalls(const CAsiTestBoard &B, const char *pName_c) {
  return static_cast<uint32_t>(std::count(B.mCalls.begin(), B.mCalls.end(), pName_c));
}

// The steps build on each other: Tx is started early and stays on line until it is closed, so the
// bounds and the two-half writes run against a transmitting channel, while Tx1 later covers a
// stopped one.
TEST_F(AsiTest, BitRateReadsAsTheBoardAndTheSettingSay) {
  void *Tx = Open(ZEP_ST_TX0);
  void *Rx = Open(ZEP_ST_RX0);
  uint32_t Value_UL = 0xFFFF;
  // A stopped transmitter the board cannot measure reads 0.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_ASI_SP_BITRATE, 27000000)) << Errors();
  EXPECT_EQ(ZEPERR_NOERROR, Get(Tx, ZEP_ASI_SP_BITRATE, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  // The board's mBitrateWhenStopped_UL is 0 by default, so the 0 above is given without a
  // measurement; a call recorded here would mean the stopped channel had been asked.
  EXPECT_EQ(0u, CountCalls(*mpBoard, "ASI_GetBitrate"));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Errors();
  EXPECT_EQ(ZEPERR_NOERROR, Get(Tx, ZEP_ASI_SP_BITRATE, &Value_UL));
  // mMeasuredBitrate_ULL is still 0 at this point, so 27000000 can only come from the setting.
  EXPECT_EQ(27000000u, Value_UL);
  // A receiver reads what the board measures, in all three forms.
  mpBoard->mMeasuredBitrate_ULL = 38000000123456ull;
  // The board measures in millionths of a bit/s: 38000000123456 divided by 1000000 is 38000000,
  // and the remainder 123456 is dropped. The two high-precision halves carry the undivided number,
  // 8847 in the upper 32 bits and 2424455744 in the lower.
  EXPECT_EQ(ZEPERR_NOERROR, Get(Rx, ZEP_ASI_SP_BITRATE, &Value_UL));
  EXPECT_EQ(38000000u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, Get(Rx, ZEP_ASI_SP_BITRATE_HIGH_PRECISION_MSB, &Value_UL));
  EXPECT_EQ(uint32_t(38000000123456ull >> 32), Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, Get(Rx, ZEP_ASI_SP_BITRATE_HIGH_PRECISION_LSB, &Value_UL));
  EXPECT_EQ(uint32_t(38000000123456ull), Value_UL);
  // The simulated ASI_GetBitrate fills its output even when told to fail, so the 0xFFFF that
  // survives below shows that the property read passes nothing on to the caller after an error.
  mpBoard->mFail["ASI_GetBitrate"] = ZEPERR_BADINPUTSIGNAL;
  Value_UL = 0xFFFF;
  EXPECT_EQ(ZEPERR_BADINPUTSIGNAL, Get(Rx, ZEP_ASI_SP_BITRATE, &Value_UL));
  EXPECT_EQ(0xFFFFu, Value_UL);

  // Bounds: 100,000 bit/s up to the board's maximum.
  const uint32_t TX_BITRATES[][2] = {{99999, ZEPERR_BADARG}, {100000, ZEPERR_NOERROR},
                                     {ASI_TEST_BITRATE_MAX, ZEPERR_NOERROR}, {ASI_TEST_BITRATE_MAX + 1, ZEPERR_BADARG}};
  for (const auto &B : TX_BITRATES)
    EXPECT_EQ(B[1], ZEP_SetStreamProperty(Tx, ZEP_ASI_SP_BITRATE, B[0])) << B[0];
  // On line, a low half alone is only stored; the high half sends both.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_ASI_SP_BITRATE, 44000000));
  // Drops the rates sent by the writes above, so that what is recorded from here on comes from the
  // two halves alone.
  mpBoard->mTxBitrates.clear();
  const uint64_t NEW_ULL = 45000000000000ull;
  // Sending at this point would mix two rates: the high half of 44000000000000 is 10244, and with
  // the new low half 1627639808 it makes 43999272620032, about 43,999,272 bit/s, which nobody
  // asked for. The low half therefore has to be written first and the high half last.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_ASI_SP_BITRATE_HIGH_PRECISION_LSB, uint32_t(NEW_ULL)));
  EXPECT_TRUE(mpBoard->mTxBitrates.empty());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_ASI_SP_BITRATE_HIGH_PRECISION_MSB, uint32_t(NEW_ULL >> 32)));
  // Exactly one entry: the pair of writes must reach the board as a single change of rate.
  ASSERT_EQ(1u, mpBoard->mTxBitrates.size());
  EXPECT_EQ(NEW_ULL, mpBoard->mTxBitrates[0].second);
  EXPECT_EQ(NEW_ULL, Ext().GetBitrate(ZEP_ST_TX0));
  ZEP_CloseStreamHandle(Tx);
  ZEP_CloseStreamHandle(Rx);

  // 99,999,999,999 millionths is below the floor; 100,000,000,000 is it.
  void *Tx1 = Open(ZEP_ST_TX1);
  // As halves this is 23 and 1215752192. A high half of 0 would leave 1215752192 millionths, about
  // 1,215 bit/s, so it is refused even on a stopped channel. The refusal keeps the old 23, which
  // is why the low halves that follow are judged as 99999999999 and 100000000000.
  const uint64_t FLOOR_ULL = 100000000000ull; // also the reset value
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetStreamProperty(Tx1, ZEP_ASI_SP_BITRATE_HIGH_PRECISION_MSB, 0));
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetStreamProperty(Tx1, ZEP_ASI_SP_BITRATE_HIGH_PRECISION_LSB, uint32_t(FLOOR_ULL - 1)));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx1, ZEP_ASI_SP_BITRATE_HIGH_PRECISION_LSB, uint32_t(FLOOR_ULL)));
  EXPECT_EQ(FLOOR_ULL, Ext().GetBitrate(ZEP_ST_TX1));
  ZEP_CloseStreamHandle(Tx1);
}

TEST_F(AsiTest, StcComesFromTheBoardAndNeedsAnAsiBoard) {
  // The three parts differ from one another, so a swapped or shortened field would show in the
  // comparisons below.
  mpBoard->mStc_X = {1, 0x89ABCDEF, 0x1FF};
  ZEP_ASI_TIMESTAMP Stc_X{};
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSTC(Board(), &Stc_X));
  EXPECT_EQ(1u, Stc_X.BaseMsb_UB);
  EXPECT_EQ(0x89ABCDEFu, Stc_X.BaseLsb_UL);
  EXPECT_EQ(0x1FFu, Stc_X.Extension_UW);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetSTC(Board(), nullptr));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GetSTC(nullptr, &Stc_X));
  // Board 1 is opened as a CTestBoard, so CAsiTestBoard::CreateBrdExts does not run for it. Its
  // handle is open, yet ZEP_GetSTC has to answer as it does for a null one.
  CTestBoard Plain(1);
  ASSERT_EQ(ZEPERR_NOERROR, Plain.OpenBoard(1, nullptr, 0, 0, nullptr, 0)) << Errors();
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GetSTC(Plain.GetHandle(), &Stc_X));
  EXPECT_NE(std::string::npos, Errors().find("Invalid board handle"));
}

TEST_F(AsiTest, PidFilterIsTakenWholeOrNotAtAll) {
  void *Rx = Open(ZEP_ST_RX0);
  // The values run from 0 to 299 with no -1 among them, so only the limit of 256 entries can end
  // the read.
  std::vector<int32_t> Full(300);
  for (int32_t i = 0; i < 300; ++i)
    Full[i] = i;
  int32_t Count_i = -1;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetPIDFilter(Rx, Full.data()));
  const int32_t *pList_i = Ext().GetPidFilters(ZEP_ST_RX0, &Count_i);
  EXPECT_EQ(256, Count_i); // entry 257 and beyond are never read
  EXPECT_EQ(255, pList_i[255]);

  // The valid 1 in front of 8193 must not be stored either: the count below is still the 256 of
  // the previous list, not 1.
  int32_t Bad[] = {1, 8193, 2, -1};
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetPIDFilter(Rx, Bad));
  EXPECT_NE(std::string::npos, Errors().find("Invalid PID 8193"));
  Ext().GetPidFilters(ZEP_ST_RX0, &Count_i);
  EXPECT_EQ(256, Count_i);
  // 8192 is the highest value accepted, one more than a 13-bit PID can hold. The -1 ends the list,
  // so the 5 after it is not taken and the count is 2.
  int32_t Edge[] = {8192, 17, -1, 5};
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetPIDFilter(Rx, Edge));
  pList_i = Ext().GetPidFilters(ZEP_ST_RX0, &Count_i);
  EXPECT_EQ(2, Count_i);
  EXPECT_EQ(8192, pList_i[0]);
  // A list that starts with its terminator is valid and clears the filter.
  int32_t Empty[] = {-1, 4};
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetPIDFilter(Rx, Empty));
  Ext().GetPidFilters(ZEP_ST_RX0, &Count_i);
  EXPECT_EQ(0, Count_i);
  // The filter is filled again first, so that the 0 after the null pointer is a change from 2 and
  // not a leftover of the empty list.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetPIDFilter(Rx, Edge));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetPIDFilter(Rx, nullptr));
  Ext().GetPidFilters(ZEP_ST_RX0, &Count_i);
  EXPECT_EQ(0, Count_i);

  void *Tx = Open(ZEP_ST_TX0);
  // The three refusals differ: a transmit stream is a valid stream of the wrong direction, while a
  // board handle and null are not streams at all.
  EXPECT_EQ(ZEPERR_RXPROPERTY, ZEP_SetPIDFilter(Tx, Edge));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SetPIDFilter(Board(), Edge));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SetPIDFilter(nullptr, Edge));
  ZEP_CloseStreamHandle(Tx);
  ZEP_CloseStreamHandle(Rx);
}

TEST_F(AsiTest, DetectionReadsTheReceiverStatus) {
  void *Rx = Open(ZEP_ST_RX0);
  void *Tx = Open(ZEP_ST_TX0);
  mpBoard->mRxStatus_X = {0, 0, 0, 0, ZEP_ASI_PKT_204, 0, ZEP_ASI_POL_INVERTED};
  uint32_t Value_UL = 0;
  // Setting 188 on the receiver is accepted, but the status says 204. The two differ so that the
  // read below shows which of them it uses.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_ASI_SP_PACKET_TYPE, ZEP_ASI_PKT_188));
  EXPECT_EQ(ZEPERR_NOERROR, Get(Rx, ZEP_ASI_SP_PACKET_TYPE, &Value_UL));
  EXPECT_EQ(uint32_t(ZEP_ASI_PKT_204), Value_UL); // what the input carries
  EXPECT_EQ(ZEPERR_NOERROR, Get(Rx, ZEP_ASI_SP_POLARITY, &Value_UL));
  EXPECT_EQ(uint32_t(ZEP_ASI_POL_INVERTED), Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, Get(Rx, ZEP_ASI_SP_BYTE_MODE, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  mpBoard->mRxStatus_X.NoSignal_B = 1;
  EXPECT_EQ(ZEPERR_BADINPUTSIGNAL, Get(Rx, ZEP_ASI_SP_PACKET_TYPE, &Value_UL));
  // This failed read does write: the 0 left by the byte mode read is replaced, unlike a failed bit
  // rate read, which leaves the caller's value as it was.
  EXPECT_EQ(uint32_t(NB_ZEP_ASI_TSPACKETTYPE), Value_UL);
  // A transmitter reads its setting back.
  EXPECT_EQ(ZEPERR_NOERROR, Get(Tx, ZEP_ASI_SP_PACKET_TYPE, &Value_UL));
  // No packet type is set on Tx in this test, so this is the value it has without one.
  EXPECT_EQ(uint32_t(ZEP_ASI_PKT_188), Value_UL);
  // Starts from a value other than 0, so that the 0 expected after the refused read is known to
  // have been written by it.
  Value_UL = 5;
  EXPECT_EQ(ZEPERR_RXPROPERTY, Get(Tx, ZEP_ASI_SP_POLARITY, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  EXPECT_EQ(ZEPERR_RXPROPERTY, ZEP_SetStreamProperty(Tx, ZEP_ASI_SP_POLARITY, ZEP_ASI_POL_NORMAL));
  EXPECT_NE(std::string::npos, Errors().find("Set of this property is only available on a reception stream"));
  // The internal call sets a transmitter's polarity all the same.
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_SetASITXPolarity(Tx, ZEP_ASI_POL_INVERTED));
  // The setting is read through the extension, because the public read of the polarity is refused
  // on a transmitter, as shown above.
  EXPECT_EQ(uint32_t(ZEP_ASI_POL_INVERTED), Ext().GetPolarity(ZEP_ST_TX0));
  EXPECT_EQ(ZEPERR_BADARG, ZEPI_SetASITXPolarity(Board(), ZEP_ASI_POL_INVERTED));
  // Support is asked of the board at the time of the call, so clearing the field now, with the
  // stream already open, is enough to have the next change refused.
  mpBoard->mPolarity_UL = 0;
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEPI_SetASITXPolarity(Tx, ZEP_ASI_POL_NORMAL));
  // A pure ASI channel has no local-clock choice.
  EXPECT_EQ(ZEPERR_BADCONFIG, Get(Rx, ZEP_ASI_SP_USE_LOCAL_CLK, &Value_UL));
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_SetStreamProperty(Tx, ZEP_ASI_SP_USE_LOCAL_CLK, 1));

  // Channel status words: no signal alone, else the error and flag bits.
  uint32_t Status_UL = 0;
  // The first argument picks the direction, 1 for the receiver and 0 for the transmitter.
  // NoSignal_B is still 1 from above and gives bit 1. The mask 0xE keeps bits 1 to 3 and leaves
  // bit 0 out of the comparison.
  EXPECT_EQ(ZEPERR_NOERROR, Ext().DetectChnSts(1, 0, &Status_UL));
  EXPECT_EQ(0x2u, Status_UL & 0xE);
  // Replacing the whole status also clears NoSignal_B. The two fields set here give 0x4 and 0x8
  // between them, which makes 0xC.
  mpBoard->mRxStatus_X = {0, 1, 0, 1, 0, 0, 0};
  EXPECT_EQ(ZEPERR_NOERROR, Ext().DetectChnSts(1, 0, &Status_UL));
  EXPECT_EQ(0xCu, Status_UL & 0xE);
  mpBoard->mTxStatus_X = {1, 0};
  EXPECT_EQ(ZEPERR_NOERROR, Ext().DetectChnSts(0, 0, &Status_UL));
  EXPECT_EQ(0x8u, Status_UL & 0xE);
  ZEP_CloseStreamHandle(Tx);
  ZEP_CloseStreamHandle(Rx);
}

TEST_F(AsiTest, ClockSourceAndSynchronousSlaving) {
  uint32_t Value_UL = 7;
  // The local clock answers without asking the board.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board(), ZEP_ASI_BP_CLK_STATUS, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  EXPECT_EQ(0u, CountCalls(*mpBoard, "ASI_DetectClkSts"));
  // With two receivers the last one is RX1, so RX2 is a known source that this board lacks, while
  // 10 on the next line is refused as well. Neither may reach ASI_SetClkSrc.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetBoardProperty(Board(), ZEP_ASI_BP_CLK_SOURCE, ZEP_ASI_CLKSRC_RX2)); // 2 RX
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetBoardProperty(Board(), ZEP_ASI_BP_CLK_SOURCE, 10));
  EXPECT_EQ(0u, CountCalls(*mpBoard, "ASI_SetClkSrc"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(Board(), ZEP_ASI_BP_CLK_SOURCE, ZEP_ASI_CLKSRC_RX1));
  EXPECT_EQ(1u, CountCalls(*mpBoard, "ASI_SetClkSrc"));
  // The status runs opposite to the lock: an unlocked clock, 0 here, is reported as 1. The board
  // is asked now because the source is RX1 and no longer the local clock.
  mpBoard->mClockLocked_i = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board(), ZEP_ASI_BP_CLK_STATUS, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
  EXPECT_EQ(ZEPERR_READONLYPROPERTY, ZEP_SetBoardProperty(Board(), ZEP_ASI_BP_CLK_STATUS, 0));

  struct Case {
    uint32_t BitrateSource_UL, Slaving_UL;
  };
  // The board clock is still RX1 from the step above. Slaving is expected only when the bit rate
  // source is that same receiver: RX1 gives 1, while EXT0 and RX0 give 0.
  for (const Case &C : {Case{ZEP_ASI_BR_SRC_RX1, 1}, Case{ZEP_ASI_BR_SRC_EXT0, 0}, Case{ZEP_ASI_BR_SRC_RX0, 0}}) {
    void *Tx = Open(ZEP_ST_TX0);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_ASI_SP_TX_BITRATE_SRC, C.BitrateSource_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Errors();
    // back() on an empty vector is undefined, so the test must stop here if no start was recorded.
    // The vector keeps growing over the rounds, and its last entry belongs to the current one.
    ASSERT_FALSE(mpBoard->mTxStarts.empty());
    EXPECT_EQ(C.Slaving_UL, mpBoard->mTxStarts.back().SynchronousSlaving_B) << C.BitrateSource_UL;
    ZEP_CloseStreamHandle(Tx);
  }
  void *Rx = Open(ZEP_ST_RX0);
  EXPECT_EQ(ZEPERR_TXPROPERTY, ZEP_SetStreamProperty(Rx, ZEP_ASI_SP_TX_BITRATE_SRC, ZEP_ASI_BR_SRC_RX1));
  ZEP_CloseStreamHandle(Rx);
}

TEST_F(AsiTest, GpioIndexIsCheckedWholeBeforeTheBoardSeesIt) {
  struct Case {
    uint32_t Gpios_UL, Index_UL, Expected_UL;
  };
  // The board's GPIO calls take an 8-bit index, in which 256 becomes 0 and 0x102 becomes 2, both
  // of them existing GPIOs. The index must therefore be compared with the count while it still has
  // its 32 bits. In the last row the missing feature decides, so the answer is an invalid handle
  // rather than a bad argument.
  const Case CASES[] = {
      {4, 3, ZEPERR_NOERROR},
      {4, 4, ZEPERR_BADARG},
      {4, 256, ZEPERR_BADARG}, // must not reach GPIO 0
      {4, 0x102, ZEPERR_BADARG},
      {0, 0, ZEPERR_INVALIDHANDLE},
  };
  for (const Case &C : CASES) {
    SCOPED_TRACE(C.Index_UL);
    mpBoard->mGpios_UL = C.Gpios_UL;
    // Emptied in each round, so that the size checks below speak of this row only.
    mpBoard->mGpioMuxes.clear();
    EXPECT_EQ(C.Expected_UL, ZEP_SetGPIOMux(Board(), C.Index_UL, ZEP_GPIOMUX_OUTPUT));
    uint32_t Value_UL = 0;
    EXPECT_EQ(C.Expected_UL, ZEP_GetGPIO(Board(), C.Index_UL, &Value_UL));
    if (C.Expected_UL == ZEPERR_NOERROR) {
      ASSERT_EQ(1u, mpBoard->mGpioMuxes.size());
      EXPECT_EQ(C.Index_UL & 0xFF, mpBoard->mGpioMuxes[0].first);
    } else {
      EXPECT_TRUE(mpBoard->mGpioMuxes.empty());
    }
  }
  // Values and pointers are checked before the handle.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetGPIOMux(nullptr, 0, static_cast<ZEP_GPIOMUX>(10)));
  // A value with its top bit set is past the enumeration too, not a negative one below it.
  mpBoard->mGpioMuxes.clear();
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetGPIOMux(Board(), 1, static_cast<ZEP_GPIOMUX>(0x80000000u)));
  EXPECT_TRUE(mpBoard->mGpioMuxes.empty());
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetGPIO(nullptr, 0, nullptr));
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetGPIOMux(Board(), 0, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SetGPIO(nullptr, 0, 1));
  // The last row of the loop left the board with 0 GPIOs, which the argument checks above did not
  // notice because they come first. Without a count again, the two calls below would be refused as
  // in that row.
  mpBoard->mGpios_UL = 4;
  ZEP_GPIOMUX Mux_E = ZEP_GPIOMUX_INPUT;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetGPIOMux(Board(), 1, ZEP_GPIOMUX_OUTPUT_ASI_BR_RX1));
  // The simulated read returns the last multiplexer value written, whatever the index, so it has
  // to follow directly after the write it checks.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetGPIOMux(Board(), 1, &Mux_E));
  EXPECT_EQ(ZEP_GPIOMUX_OUTPUT_ASI_BR_RX1, Mux_E);
}

// On a board without GPIO or active loopback, a refused call's text is its
// own reason alone: the count it asked on its way leaves no line of its own.
TEST_F(AsiTest, ACallOnABoardWithoutTheFeatureGivesOnlyItsOwnReason) {
  // With 0 the overrides hand over to CBoard's own count functions, so this test runs through the
  // base class's answer and not through a plain 0.
  mpBoard->mGpios_UL = mpBoard->mLoopbacks_UL = 0;
  const char *const NO_GPIO_C = "There is no GPIO on this board.";
  const char *const NO_LOOPBACK_C = "There is no active Loopback on this board.";
  // Holding the call as a function lets entry points with different arguments share one loop. The
  // lambdas refer to the locals declared below, which must outlive the table.
  struct Case {
    const char *pName_c;
    std::function<uint32_t()> Call;
    const char *pReason_c;
  };
  uint32_t Value_UL = 0;
  ZEP_GPIOMUX Mux_E = ZEP_GPIOMUX_INPUT;
  int Enable_i = 0;
  const Case CASES[] = {
      {"SetGPIOMux", [&] { return ZEP_SetGPIOMux(Board(), 0, ZEP_GPIOMUX_OUTPUT); }, NO_GPIO_C},
      {"GetGPIOMux", [&] { return ZEP_GetGPIOMux(Board(), 0, &Mux_E); }, NO_GPIO_C},
      {"SetGPIO", [&] { return ZEP_SetGPIO(Board(), 0, 1); }, NO_GPIO_C},
      {"GetGPIO", [&] { return ZEP_GetGPIO(Board(), 0, &Value_UL); }, NO_GPIO_C},
      {"SetActiveLoopback", [&] { return Ext().SetActiveLoopback(0, 1); }, NO_LOOPBACK_C},
      {"GetActiveLoopback", [&] { return Ext().GetActiveLoopback(0, &Enable_i); }, NO_LOOPBACK_C},
  };
  for (const Case &C : CASES) {
    SCOPED_TRACE(C.pName_c);
    // Called for its side effect: it empties the stored text, so that the line count below covers
    // one call only.
    Errors();
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, C.Call());
    // One line, "[function] [file:line] reason".
    const std::string Text = Errors(), Line = std::string(C.pReason_c) + "\n";
    EXPECT_EQ(1, std::count(Text.begin(), Text.end(), '\n')) << Text;
    // Holds only if the reason ends the text. The GPIO reason with its newline is 32 characters,
    // so in a text of 80 it must start at 48; a missing reason gives npos instead.
    EXPECT_EQ(Text.size() - Line.size(), Text.rfind(Line)) << Text;
  }
  EXPECT_TRUE(mpBoard->mGpioMuxes.empty());
}

TEST_F(AsiTest, CapabilitiesAndMutingComeFromTheBoard) {
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(Board(), ZEP_ASI_BOARD_CAP_BITRATE_MAX, &Value_UL));
  EXPECT_EQ(uint32_t(ASI_TEST_BITRATE_MAX), Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(Board(), ZEP_ASI_BOARD_CAP_ONLINE_HIGH_PRECISION_TX_BITRATE, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
  // The capability follows the field at once, so it is asked of the board on each read and not
  // remembered from the first.
  mpBoard->mOnlineTxBitrate_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(Board(), ZEP_ASI_BOARD_CAP_ONLINE_HIGH_PRECISION_TX_BITRATE, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Errors();
  // Removes whatever the start may have recorded, so that only the mute below is compared.
  mpBoard->mEnabledData.clear();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_MUTED_DATA_MASK, 1)) << Errors();
  // The board is given what stays enabled, the reverse of the muted mask: bit 0 stands for the one
  // data type, so muting it leaves 0. The expected vector has one element of value 0 and is not
  // empty, so exactly one call must have been made.
  EXPECT_EQ(std::vector<uint32_t>{0}, mpBoard->mEnabledData);
  ZEP_CloseStreamHandle(Rx);
}

// A null value pointer is answered by each property's own read: the two
// board reads refuse it with 6, the deprecated and unknown properties are 9;
// an unknown capability is 4 before the pointer is looked at.
TEST_F(AsiTest, NullValuePointerAnsweredPerProperty) {
  const struct {
    uint32_t Property_UL, Expected_UL;
  } Cases[] = {
      {ZEP_ASI_BP_CLK_SOURCE, ZEPERR_INVALIDPOINTER},      {ZEP_ASI_BP_EXT1_SOURCE_DEPRECATED, ZEPERR_INVALIDPROPERTY},
      {ZEP_ASI_BP_CLK_STATUS, ZEPERR_BADARG},             {ZEP_ASI_BP_EXTCLK1_ENABLE, ZEPERR_BADARG},
      {ZEP_ASI_BP_ACTIVE_LOOPBACK_0, ZEPERR_BADARG},       {ZEP_ASI_BP_ACTIVE_LOOPBACK_0 + 1, ZEPERR_INVALIDPROPERTY},
  };
  // The extension is called directly, so each answer is its own and not that of a check made
  // earlier in the public call.
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Property_UL);
    EXPECT_EQ(C.Expected_UL, Ext().GetBoardProperty(C.Property_UL, 0, nullptr));
  }
  EXPECT_NE(std::string::npos, Errors().find("Invalid property index")) << Errors();
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetBoardProperty(Board(), ZEP_ASI_BP_CLK_STATUS, nullptr));
  // (The board's own capability read refuses a null pointer and a value
  // outside the families before the extension is asked.)
  uint32_t Value_UL = 0xDEAD;
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, Ext().GetBoardCapability(ZEP_ASI_BOARD_CAP_LOCAL_CLK + 1, nullptr));
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, Ext().GetBoardCapability(ZEP_ASI_BOARD_CAP_LOCAL_CLK + 1, &Value_UL));
  // A refused capability must leave the caller's value untouched.
  EXPECT_EQ(0xDEADu, Value_UL);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Ext().GetBoardCapability(ZEP_ASI_BOARD_CAP_BITRATE_MAX, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetBoardCapability(Board(), ZEP_ASI_BOARD_CAP_BITRATE_MAX, nullptr));
}

TEST_F(AsiTest, PropertyAndCapabilityReadsTraceTheCallersPointer) {
  // The entering line shows the caller's pointer as "%16ph" prints it.
  uint32_t Value_UL = 0x11223344;
  // Formats with the same "%16ph" as the trace, so the test does not depend on how the C library
  // prints an address or a null pointer. The trailing h is plain text, not part of the conversion.
  auto Pointer = [](const void *p) {
    char pText_c[40];
    std::snprintf(pText_c, sizeof(pText_c), "%16ph", p);
    return std::string(pText_c);
  };
  // The mask is global, so it is on only around the three calls and goes back to 0 once the text
  // is taken. The capture has to exist before the first call, or that call's line is lost.
  GL_DbgMask_UL = DBG_MASK_ENTER;
  StderrCapture Capture;
  // The results do not matter here, only the entering lines. The 1 is what appears as
  // AllowSignalDetection_B=00000001h.
  Ext().GetBoardProperty(ZEP_ASI_BP_CLK_SOURCE, 1, &Value_UL);
  Ext().GetBoardCapability(ZEP_ASI_BOARD_CAP_BITRATE_MAX, &Value_UL);
  Ext().GetBoardCapability(ZEP_ASI_BOARD_CAP_BITRATE_MAX, nullptr);
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_NE(std::string::npos,
            Trace.find("--> Entering Property_UL=" + Hex(ZEP_ASI_BP_CLK_SOURCE) + "h - pValue_UL=" +
                       Pointer(&Value_UL) + " - AllowSignalDetection_B=00000001h\n"))
      << Trace;
  EXPECT_NE(std::string::npos, Trace.find("--> Entering BoardCapability_UL=" + Hex(ZEP_ASI_BOARD_CAP_BITRATE_MAX) +
                                          "h - pValue_UL=" + Pointer(&Value_UL) + "\n"))
      << Trace;
  // Only the third call passes null, so this match cannot come from the other two.
  EXPECT_NE(std::string::npos, Trace.find("h - pValue_UL=" + Pointer(nullptr) + "\n")) << Trace;
}

} // namespace
