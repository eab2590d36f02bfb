// The SDI stream properties through the public calls: the interface rules,
// the per-stream setters with their refusals, and the reads that answer 4.

#include "sdi/SdiTestFixture.h"
#include "core/Api/ZephrinHD_Internal.h"

// Sends SDI properties through ZEP_SetStreamProperty and ZEP_GetStreamProperty, then compares both
// the answer and the value kept by the extension, so a refusal is also shown to leave the state
// alone. The board double behind mpSdi supplies the capabilities: a test changes one of its fields
// between two calls and the same request turns from refused to accepted. Several checks read what
// earlier rows of a table stored, so the rows and the assertions after them belong together.
// Streams are opened first and closed last, and some rules show up only at ZEP_StartStream.
TEST_F(SdiTest, InterfaceRulesOnAnHdBoard) {
  void *Rx0 = OpenSdi(ZEP_ST_RX0);
  void *Tx0 = OpenSdi(ZEP_ST_TX0);
  void *Tx1 = OpenSdi(ZEP_ST_TX1);
  // The rows run in order on three shared handles, and the last accepted row for a handle decides
  // the checks after the loop: SD dual on TX0, HD dual on TX1, and HD single link on RX0.
  struct Case {
    const char *pWhat_c;
    void *Stream;
    uint32_t Interface_UL, FourK_UL, Expected_UL;
    const char *pMessage_c;
  } Cases[] = {
      {"outside the enumeration", Tx0, 32, 0, ZEPERR_BADARG, "Invalid interface value (00000020h)"},
      {"3G on an HD channel", Tx0, ZEP_INTERFACE_3G_A_425_1, 0, ZEPERR_BADARG,
       "(reason: Not supported on channel type"},
      {"4K quadrant without 4K", Tx0, ZEP_INTERFACE_4XHD_QUADRANT, 0, ZEPERR_BADARG,
       "(reason: 4K not supported on this board)"},
      {"4K quadrant on a two-channel board", Tx0, ZEP_INTERFACE_4XHD_QUADRANT, 1, ZEPERR_BADARG,
       "4K interfaces can only be set on channel index 0 or 4"},
      {"SD dual from TX1", Tx1, ZEP_INTERFACE_SD_DUAL, 0, ZEPERR_BADARG, "dual interfaces can only be set"},
      {"TICO without TICO", Rx0, ZEP_INTERFACE_TICO_HD_292_1, 0, ZEPERR_BADARG, "TICO interface not supported"},
      {"SD dual from TX0", Tx0, ZEP_INTERFACE_SD_DUAL, 0, ZEPERR_NOERROR, nullptr},
      {"HD dual on TX1", Tx1, ZEP_INTERFACE_HD_DUAL, 0, ZEPERR_NOERROR, nullptr},
      {"HD single link", Rx0, ZEP_INTERFACE_HD_292_1, 0, ZEPERR_NOERROR, nullptr},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.pWhat_c);
    // The board's 4K answer is set anew for each row. Just the two-channel row sets it to 1, so
    // that its refusal comes from the channel index rule and not from missing 4K support.
    mpSdi->m4K_UL = C.FourK_UL;
    uint32_t Type_UL = SdiStream(C.Stream)->GetStreamType();
    // Taken before the call because the expected value of a refused row is whatever was stored
    // until then, for example the SD dual refused on TX1 must leave TX1's earlier interface.
    uint32_t Before_UL = Ext().GetInterface(Type_UL);
    // Without this, a message left by the previous row could satisfy the text search of this one.
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(C.Expected_UL, ZEP_SetStreamProperty(C.Stream, ZEP_SDI_SP_INTERFACE, C.Interface_UL));
    EXPECT_EQ(C.Expected_UL == ZEPERR_NOERROR ? C.Interface_UL : Before_UL, Ext().GetInterface(Type_UL));
    if (C.pMessage_c) {
      EXPECT_NE(std::string::npos, ErrorText().find(C.pMessage_c)) << ErrorText();
    }
  }
  // Interfaces over several links force genlock; a single link does not.
  EXPECT_EQ(1u, Ext().GetGnlk(ZEP_ST_TX0));
  EXPECT_EQ(1u, Ext().GetGnlk(ZEP_ST_TX1));
  EXPECT_EQ(0u, Ext().GetGnlk(ZEP_ST_RX0));
  // Off-line only, but the stored value is answered at once.
  Unwire();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx0)) << ErrorText();
  // The table's last row stored HD 292-1 for this stream, so this write changes nothing and is
  // accepted while running. The next one asks for another value and meets the off-line rule.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx0, ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_HD_292_1));
  EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, ZEP_SetStreamProperty(Rx0, ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_SD_259));
  // The standard too: the running stream refuses before the value is looked
  // at, a bad or unsupported one included.
  for (uint32_t Std_UL : {uint32_t(ZEP_VIDEOSTD_S274M_1080p_50Hz), 99u, uint32_t(ZEP_VIDEOSTD_4096x2160p_60Hz)}) {
    SCOPED_TRACE(Std_UL);
    EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, ZEP_SetStreamProperty(Rx0, ZEP_SDI_SP_VIDEO_STANDARD, Std_UL));
  }
  for (void *Stream : {Rx0, Tx0, Tx1})
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
}

TEST_F(SdiTest, PerStreamSettersAndTheirRefusals) {
  void *Rx = OpenSdi(ZEP_ST_RX0);
  void *Tx = OpenSdi(ZEP_ST_TX0);
  // The accepted rows leave state that is read after the loop: genlock 1 and offset 12 on TX0, ANC
  // handling disabled on RX0.
  struct Case {
    const char *pWhat_c;
    void *Stream;
    uint32_t Property_UL, Value_UL, Expected_UL;
  } Cases[] = {
      {"genlock of a receive stream", Rx, ZEP_SDI_SP_TX_GENLOCK, 1, ZEPERR_TXPROPERTY},
      {"genlock of a transmit stream", Tx, ZEP_SDI_SP_TX_GENLOCK, 1, ZEPERR_NOERROR},
      {"CRC of a receive stream", Rx, ZEP_SDI_SP_COMPUTE_CRC, 1, ZEPERR_TXPROPERTY},
      {"second circuit absent", Tx, ZEP_SDI_SP_TX_GENLOCK_SELECTION, 1, ZEPERR_BADARG},
      {"no such circuit", Tx, ZEP_SDI_SP_TX_GENLOCK_SELECTION, 7, ZEPERR_BADARG},
      {"the board's circuit", Tx, ZEP_SDI_SP_TX_GENLOCK_SELECTION, 0, ZEPERR_NOERROR},
      {"HDR without the board's support", Tx, ZEP_SDI_SP_COLORIMETRY, 1, ZEPERR_NOTIMPLEMENTED},
      {"recovery of a transmit stream", Tx, ZEP_SDI_SP_RECOVERFROM_SYNC, 1, ZEPERR_RXPROPERTY},
      {"recovery the board lacks", Rx, ZEP_SDI_SP_RECOVERFROM_SYNC, 1, ZEPERR_BADARG},
      {"TX offset", Tx, ZEP_SDI_SP_TX_OFFSET, 12, ZEPERR_NOERROR},
      {"SMPTE 352 insertion", Tx, ZEP_SDI_SP_INSERT_S352_PACKET, 0, ZEPERR_NOERROR},
      {"ANC handling of a joined stream", Rx, ZEP_SDI_SP_DISABLE_ANC_HANDLING, 1, ZEPERR_NOERROR},
      {"read-only CRC errors", Rx, ZEP_SDI_SP_CRC_LINE_ERRORS, 1, ZEPERR_READONLYPROPERTY},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(C.Expected_UL, ZEP_SetStreamProperty(C.Stream, C.Property_UL, C.Value_UL)) << C.pWhat_c;
  EXPECT_EQ(1u, Ext().GetGnlk(ZEP_ST_TX0));
  EXPECT_EQ(12u, Ext().GetTxOffset(ZEP_ST_TX0));
  EXPECT_EQ(1u, Ext().GetAncHandlingDisabled(ZEP_ST_RX0));
  // The table's write of 1 was refused with ZEPERR_NOTIMPLEMENTED, so the 2 that no test line set
  // here is still stored.
  EXPECT_EQ(2u, Ext().GetColorimetry(ZEP_ST_TX0));
  // HDR fields within their enumerations once the board signals them.
  mpSdi->mHdr_UL = 1;
  // The same write the table saw refused. Only mHdr_UL has changed, so the board's answer is asked
  // at the time of the call.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_COLORIMETRY, 1));
  // With support present, the value itself is now judged: 3 is refused, and the message prints it
  // as eight hexadecimal digits. The colorimetry accepted just before must survive this refusal.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_TRANSFER_CHARACTERISTICS, 3));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid tranfser characteristics value (00000003h)")) << ErrorText();
  EXPECT_EQ(1u, Ext().GetColorimetry(ZEP_ST_TX0));
  // A circuit that does not exist names itself.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_TX_GENLOCK_SELECTION, 7));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid genlock index 7")) << ErrorText();
  // The insertion state reads back with 4, as it always has.
  uint32_t Value_UL = 7;
  // Value_UL starts at 7, so reading 0 afterwards proves that the call writes its output even
  // though it returns an error. The 0 is what the insertion row of the table stored.
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, ZEP_GetStreamProperty(Tx, ZEP_SDI_SP_INSERT_S352_PACKET, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_SDI_SP_TX_OFFSET, &Value_UL));
  EXPECT_EQ(12u, Value_UL);
  // The genlock flag reads back as it was set.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_TX_GENLOCK, 5));
  // The flag is not reduced to 0 or 1: a caller that writes 5 gets 5 back.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_SDI_SP_TX_GENLOCK, &Value_UL));
  EXPECT_EQ(5u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The second genlock circuit on a board without it: 6 and no message.
TEST_F(SdiTest, SecondGenlockCircuitRefusedSilentlyWithoutIt) {
  // One circuit makes SDI_HasGenlock2Circuitry answer 0, since 1 >= 2 is false, while circuit 0
  // stays available. The macro is needed because a fatal assertion inside a helper returns only
  // from that helper, and the test would run on without a board.
  ASSERT_NO_FATAL_FAILURE(OpenSdiBoard(false, [](CSdiTestBoard &B) { B.mGenlocks_UL = 1; }));
  void *Tx = OpenSdi(ZEP_ST_TX0);
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_TX_GENLOCK_SELECTION, 1));
  EXPECT_EQ("", ErrorText());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_TX_GENLOCK_SELECTION, 0)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(SdiTest, VbiParsingNeedsTenBitLines) {
  Unwire();
  void *Rx = OpenSdi(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_ENABLE_VBI_PARSING, 1));
  // The property was accepted on its own; the combination is judged at the start. The failed start
  // leaves the stream opened, so the same handle can get its 10-bit setting and be started again.
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_StartStream(Rx));
  EXPECT_EQ(uint32_t(STREAM_STATE_OPENED), SdiState(Rx));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VBI_10BITS, 1));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(SdiTest, VideoStandardCapabilityByChannelAndFirmware) {
  CSdiBrdExt &E = Ext();
  // A value that is neither 0 nor 1, so the 0 expected after the unknown standard 55 shows that
  // the output is written on that error too.
  int Capable_i = 7;
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, E.GetBoardCapVideoStandard(ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_ST_RX0, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDCAPABILITY, E.GetBoardCapVideoStandard(55, ZEP_ST_RX0, &Capable_i));
  EXPECT_EQ(0, Capable_i);
  // A standard the channel cannot carry is not an error here: the call returns ZEPERR_NOERROR and
  // puts 0 in the output. Callers have to look at both.
  struct Case {
    uint32_t Std_UL, Type_UL;
    int Capable_i;
  } Cases[] = {
      {ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_ST_RX1, 1},
      {ZEP_VIDEOSTD_S274M_1080p_60Hz, ZEP_ST_RX0, 1}, // over the HD pair from an even channel
      {ZEP_VIDEOSTD_S274M_1080p_60Hz, ZEP_ST_RX1, 0},
      {ZEP_VIDEOSTD_S274M_1080p_60Hz, ZEP_ST_TX0, 1},
      {29, ZEP_ST_RX0, 0}, // 4K needs four channels
  };
  for (const Case &C : Cases) {
    EXPECT_EQ(ZEPERR_NOERROR, E.GetBoardCapVideoStandard(C.Std_UL, C.Type_UL, &Capable_i));
    EXPECT_EQ(C.Capable_i, Capable_i) << "standard " << C.Std_UL << " on type " << C.Type_UL;
  }
  // A standard the firmware does not offer cannot start.
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), SkelDrvProtocol_NS::DRVPROP_VIDEO_STANDARDS, 0));
  // This query is the table's first row, which answered 1. It answers 0 once the driver property
  // is cleared, so the extension does not hold on to its earlier answer.
  EXPECT_EQ(ZEPERR_NOERROR, E.GetBoardCapVideoStandard(ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_ST_RX1, &Capable_i));
  EXPECT_EQ(0, Capable_i);
  Unwire();
  // Opening still succeeds without any offered standard; the refusal comes at the start.
  void *Rx = OpenSdi(ZEP_ST_RX0);
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_StartStream(Rx));
  EXPECT_NE(std::string::npos, ErrorText().find("Video standard not supported on this board with stream type 0"))
      << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(SdiTest, HdrFieldsOfAReceiveStreamAreDetected) {
  void *Rx = OpenSdi(ZEP_ST_RX0);
  // The stored value again is accepted before the board's support is asked.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_COLORIMETRY, 2));
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_COLORIMETRY, 1));
  // Seeded with 9 so that the 3 shows the read filling its output along with the error.
  uint32_t Value_UL = 9;
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, ZEP_GetStreamProperty(Rx, ZEP_SDI_SP_TRANSFER_CHARACTERISTICS, &Value_UL));
  EXPECT_EQ(3u, Value_UL); // not signalled
  EXPECT_NE(std::string::npos, ErrorText().find("HDR signaling not supported"));

  mpSdi->mHdr_UL = 1;
  // SDI_RxGetStatus copies this record out, so these fields act as the incoming signal. Transfer
  // characteristics and colorimetry are given values that differ from the stored ones, 1 against 0
  // and 1 against 2, to tell the two kinds of read apart.
  mpSdi->mRxStatus_X.Present_B = 1;
  mpSdi->mRxStatus_X.VideoStd_E = ZEP_VIDEOSTD_S274M_1080p_50Hz;
  mpSdi->mRxStatus_X.Interface_E = ZEP_INTERFACE_3G_A_425_1;
  mpSdi->mRxStatus_X.TransChara_E = 1;
  mpSdi->mRxStatus_X.Colorimetry_E = 1;
  mpSdi->mRxStatus_X.SignalPacking_E = 0;
  struct {
    uint32_t Property_UL, Detected_UL, Stored_UL;
  } const CASES[] = {{ZEP_SDI_SP_TRANSFER_CHARACTERISTICS, 1, 0},
                     {ZEP_SDI_SP_COLORIMETRY, 1, 2},
                     {ZEP_SDI_SP_SIGNAL_PACKING, 0, 0}};
  // ZEP_GetStreamProperty answers from the signal, while ZEP_GetStreamPropertyEx with 0 answers
  // the stored setting. For colorimetry the pair reads 1, then 2, from the same stream.
  for (const auto &Case_X : CASES) {
    Value_UL = 9;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, Case_X.Property_UL, &Value_UL)) << ErrorText();
    EXPECT_EQ(Case_X.Detected_UL, Value_UL) << Case_X.Property_UL;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Rx, Case_X.Property_UL, 0, &Value_UL));
    EXPECT_EQ(Case_X.Stored_UL, Value_UL) << Case_X.Property_UL;
  }
  // An SD signal's payload identifier has no such field; no signal at all.
  mpSdi->mRxStatus_X.Interface_E = ZEP_INTERFACE_SD_259;
  // The loop's last read left 0 in Value_UL, so the 2 was written by this call despite
  // ZEPERR_NOTFOUND.
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEP_GetStreamProperty(Rx, ZEP_SDI_SP_COLORIMETRY, &Value_UL));
  EXPECT_EQ(2u, Value_UL);
  mpSdi->mRxStatus_X.Present_B = 0;
  // Interface_E still says SD, yet the answer names the missing signal.
  EXPECT_EQ(ZEPERR_BADINPUTSIGNAL, ZEP_GetStreamProperty(Rx, ZEP_SDI_SP_SIGNAL_PACKING, &Value_UL));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// By record index the extension answers only the SDI properties of its own
// table; the ones the stream object answers (CRC line errors, SMPTE 352
// insertion, link offsets) are no property there.
TEST_F(SdiTest, StreamObjectPropertiesAreNoPropertyByRecordIndex) {
  void *Rx = OpenSdi(ZEP_ST_RX0);
  const uint32_t Record_UL = SdiStream(Rx)->GetStrmIdx();
  for (uint32_t Property_UL : {uint32_t(ZEP_SDI_SP_CRC_LINE_ERRORS), uint32_t(ZEP_SDI_SP_INSERT_S352_PACKET),
                               uint32_t(ZEP_SDI_SP_RX_2_OFFSET), uint32_t(ZEP_SDI_SP_RX_4_OFFSET)}) {
    SCOPED_TRACE(Property_UL);
    // A marker that must survive: unlike the insertion read through the stream handle, this
    // refusal leaves the output untouched.
    uint32_t Value_UL = 0x5A5A;
    EXPECT_EQ(ZEPERR_INVALIDPROPERTY,
              ZEPI_GetStreamPropertyFromIndex(SdiBoard(), Record_UL, CSdiBrdExt::EXT_ID, Property_UL, 0, &Value_UL));
    EXPECT_NE(std::string::npos, ErrorText().find("Invalid property index")) << ErrorText();
    EXPECT_EQ(0x5A5Au, Value_UL);
  }
  // A property of the table is answered as before.
  uint32_t Genlock_UL = 7;
  // The record belongs to a receive stream, for which setting genlock answers ZEPERR_TXPROPERTY.
  // Reading it by index is not bound to the direction and gives 0.
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_GetStreamPropertyFromIndex(SdiBoard(), Record_UL, CSdiBrdExt::EXT_ID,
                                                            ZEP_SDI_SP_TX_GENLOCK, 0, &Genlock_UL));
  EXPECT_EQ(0u, Genlock_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}
