// Timecode and HDR metadata through the public slot calls on the simulated
// board with TX looped back to RX: what a transmit slot embeds, the receive
// slot of the next frame extracts; the calls' own checks; the board LTC call.

#include "sdi/AncSdiTestFixture.h"

#include "Repository/Dbg/DbgMask.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Sdi/TimeCodeHelper.h"
#include "sim/core/SimStreamState.h"
#include "support/StderrCapture.h"

#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

// The ANC platform with an on-board LTC reader: the board's LTC and the LTC
// captured with each slot are read through the driver's LTC interface,
// as a platform reads them.
class CLtcSdiTestBoard : public CAncSdiTestBoard {
public:
  uint32_t SupportsOnBoardLTC() override { return 1; }
  // Reads the board LTC through the driver interface and converts the driver's record and status
  // to the API's own types. The call is counted before the read, so a read that fails still shows
  // in mCalls_UL.
  uint32_t GetTimeCode(uint32_t Source_UL, int *pLocked_i, float *pRate_f, ZEP_TIMECODE *pTimecode_X) override {
    mCalls_UL++;
    _LTC_TIMECODE Ltc_X{};
    // The lock and rate pointers go straight to the driver interface; only the timecode passes
    // through a local record. That record starts zeroed and is converted whatever the status, so
    // the caller's timecode is overwritten on failure too.
    const uint32_t Status_UL = Ltc().ILtcDrvIF_GetTimeCode(ZEP2DRV_TimecodeSource(Source_UL), pLocked_i, pRate_f, &Ltc_X);
    *pTimecode_X = DRV2ZEP_Timecode(Ltc_X);
    return DrvSts2ZEPErr(Status_UL);
  }
  // Returns the LTC stored with the slot's buffer rather than the board's current one, found
  // through the slot's buffer info. It is not counted in mCalls_UL, which follows board reads
  // only.
  uint32_t GetSlotTimeCode(CBrdSlot *pSlot, ZEP_TIMECODE *pTimecode_X) override {
    _LTC_TIMECODE Ltc_X{};
    const uint32_t Status_UL = Ltc().ILtcDrvIF_GetSlotTimeCode(pSlot->GetBufferInfo(), &Ltc_X);
    *pTimecode_X = DRV2ZEP_Timecode(Ltc_X);
    return DrvSts2ZEPErr(Status_UL);
  }
  // Number of board LTC reads. Tests compare it before and after refused calls to prove that the
  // checks stopped them above the board.
  uint32_t mCalls_UL = 0;

private:
  // Builds a new interface object for each read, so this class keeps no LTC state between calls
  // and the values come from the simulated driver each time.
  CLtcDrvIF Ltc() {
    return CLtcDrvIF(*MainDrvIF(), SimState_NS::SIM_DRIVER_WORD_LTC_LOW, SimState_NS::SIM_DRIVER_WORD_LTC_HIGH,
                     SimState_NS::SIM_DRIVER_WORD_LTC_INFO, SkelDrvProtocol_NS::IOCTL_LTC);
  }
};

// The LTC input of the simulated device: our word's 64 data bits, present at
// a rate code (1: 30, 2: 25, 3: 24 frames a second).
bool SetDeviceLtc(const std::string &Node, const TC_FIELDS &Fields_X, uint32_t RateCode_UL) {
  // The device is changed inside the callback, so both words are set together. The result tells
  // whether the device could be reached, and callers assert it.
  return SimControl_NS::WithStreamDevice(Node, [&](SimState_NS::SimStreamDevice &D) {
    D.LtcBits_ULL = TcPackDataBits(Fields_X);
    // Bit 0 marks the LTC as present and the rate code sits from bit 1 up. The shift binds tighter
    // than the or: code 2 (25 frames a second) gives 1 | 4 = 5, and code 3 gives 7.
    D.LtcInfo_UL = 1 | RateCode_UL << 1;
  });
}

// Holds at most one receive and one transmit stream on board 0. StartPair opens and starts both,
// LoopOneFrame carries one frame from one to the other, and CloseStreams releases them between
// cases and at the end.
class SdiTimecodeSlotTest : public SdiTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SdiTest::SetUp());
    // The base has already opened board 0 with its own platform object. That one is destroyed
    // first, so the board is free to be opened again with the LTC platform.
    mpSdi.reset();
    auto pBoard = std::make_unique<CLtcSdiTestBoard>();
    // The raw pointer is taken before ownership moves to mpSdi. Moving the unique_ptr leaves the
    // object where it is, so mpLtc stays valid as long as mpSdi holds this board.
    mpLtc = pBoard.get();
    // Set before OpenBoard, so the support is already in place while the board opens.
    pBoard->mNtscSupport_UL = 1; // 487-line NTSC
    mpSdi = std::move(pBoard);
    ASSERT_EQ(ZEPERR_NOERROR, mpSdi->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << ErrorText();
  }
  void TearDown() override {
    // The streams belong to the board, so they are closed before the base destroys the board
    // object.
    CloseStreams();
    SdiTest::TearDown();
  }
  void CloseStreams() {
    // Walks the addresses of the two handles so that each can be nulled once closed. Null handles
    // are skipped, which lets StartPair, a test and TearDown all call this in any order.
    for (void **Stream : {&Tx, &Rx})
      if (*Stream) {
        // The result is ignored on purpose: after a failed StartPair a stream may be open but not
        // yet started, and it still has to be closed.
        ZEP_StopStream(*Stream);
        ZEP_CloseStreamHandle(*Stream);
        *Stream = nullptr;
      }
  }
  // Closes any earlier pair, then opens, configures and starts a new one. Its ASSERTs leave only
  // this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
  void StartPair(uint32_t Standard_UL, uint32_t Vbi10Bits_UL = 0, uint32_t ClockDivisor_UL = ZEP_CLOCKDIV_1) {
    CloseStreams();
    // The divisor is a property of the board, not of a stream, and is set while this fixture has
    // no stream open. ZEP_CLOCKDIV_1001 turns a nominal 30 frames a second into 30 / 1.001 =
    // 29.97.
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(SdiBoard(), ZEP_SDI_BP_GENLOCK_CLOCK_DIV, ClockDivisor_UL))
        << ErrorText();
    Rx = OpenSdi(ZEP_ST_RX0);
    Tx = OpenSdi(ZEP_ST_TX0);
    ASSERT_TRUE(Rx && Tx);
    // Both ends get the same standard and VBI width: the receiver must read the looped signal in
    // the layout in which the transmitter wrote it.
    for (void *Stream : {Rx, Tx}) {
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, Standard_UL)) << ErrorText();
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VBI_10BITS, Vbi10Bits_UL)) << ErrorText();
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
    // The receiver starts first so that it is already running when the transmitter's first frame
    // arrives.
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  }
  // Plays one transmit slot made by Fill; the receive slot that captured it.
  void *LoopOneFrame(const std::function<void(void *)> &Fill) {
    void *TxSlot = nullptr, *RxSlot = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &TxSlot)) << ErrorText();
    // A function that returns a value cannot use ASSERT, so a failed lock is reported by the
    // EXPECT above and signalled by null. Callers check the result with ASSERT_NE.
    if (!TxSlot)
      return nullptr;
    // Fill must write while the slot is locked; the unlock below hands the slot over for
    // transmission.
    Fill(TxSlot);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(TxSlot)) << ErrorText();
    // Moves the simulated clock on by one frame, during which the transmit slot is played and
    // captured on the receive side. It has to come after the unlock and before the receive lock.
    SimControl_NS::AdvanceClockFrames(1);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &RxSlot)) << ErrorText();
    // The slot is returned still locked. The caller must unlock it when done with its contents.
    return RxSlot;
  }
  void *Tx = nullptr;
  void *Rx = nullptr;
  // Not owned: points at the board held by mpSdi and is left dangling once that is reset or
  // replaced.
  CLtcSdiTestBoard *mpLtc = nullptr;
};

// Makes a record both for sending and for asking. For extraction, the type says which kind of
// timecode to look for and the time fields are left at zero.
ZEP_TIMECODESLOT Record(ZEP_TIMECODETYPE Type, int h, int m, int s, int f, uint32_t UserBits = 0, uint8_t Flags = 0) {
  ZEP_TIMECODESLOT Tc{};
  Tc.Type_E = Type;
  // No particular sample stream is named here, and the line number stays 0 from the zero
  // initialisation. The library then chooses the line, which the round trip test checks against
  // its table.
  Tc.AncStream_E = static_cast<ZEP_SAMPLETYPE>(-1);
  Tc.Hours_UB = static_cast<uint8_t>(h);
  Tc.Minutes_UB = static_cast<uint8_t>(m);
  Tc.Seconds_UB = static_cast<uint8_t>(s);
  Tc.Frames_UB = static_cast<uint8_t>(f);
  Tc.UserBits_UL = UserBits;
  Tc.Flags_UB = Flags;
  // The ancillary types carry their own type value in this byte; D-VITC has no such value and gets
  // 0.
  Tc.Dbb1_UB = static_cast<uint8_t>(Type == ZEP_TIMECODE_S266M_DVITC ? 0 : Type);
  return Tc;
}

} // namespace

// Sends each timecode with no line given and expects the same time, user bits and flags back, on
// the line the library chose. Flag 0x01 accompanies the drop frame cases. The times sit on edges:
// 01:01:00:02 is the first number after the dropped 00 and 01, while 00:10:00:00 is valid because
// every tenth minute drops none.
TEST_F(SdiTimecodeSlotTest, TimecodeEmbeddedOnTransmitComesBackOnReceive) {
  struct {
    const char *pName_c;
    ZEP_VIDEOSTANDARD Std;
    uint32_t Vbi10Bits_UL;
    ZEP_TIMECODESLOT Tc;
    int Line_i; // where the receive side finds it
    // ZEP_CLOCKDIV_1001 for the 29.97 cases: 1080i at 60 fields is 30 frames a second, and 30 /
    // 1.001 gives 29.97.
    uint32_t ClockDivisor_UL;
  } const CASES[] = {
      {"24 ATC LTC", ZEP_VIDEOSTD_S274M_1080p_24Hz, 0, Record(ZEP_TIMECODE_RP188_LTC, 23, 59, 59, 23, 0x01234567), 10,
       ZEP_CLOCKDIV_1},
      {"25 ATC VITC1", ZEP_VIDEOSTD_S274M_1080i_50Hz, 0,
       Record(ZEP_TIMECODE_RP188_VITC1, 10, 20, 30, 24, 0x89ABCDEF, 0x02), 9, ZEP_CLOCKDIV_1},
      {"29.97 drop frame ATC VITC2", ZEP_VIDEOSTD_S274M_1080i_60Hz, 0,
       Record(ZEP_TIMECODE_RP188_VITC2, 1, 1, 0, 2, 0, 0x01), 571, ZEP_CLOCKDIV_1001},
      {"25 D-VITC", ZEP_VIDEOSTD_S259M_PAL, 0, Record(ZEP_TIMECODE_S266M_DVITC, 12, 34, 56, 7, 0xCAFEF00D), 19,
       ZEP_CLOCKDIV_1},
      {"29.97 drop frame D-VITC, 10-bit", ZEP_VIDEOSTD_S259M_NTSC_487, 1,
       Record(ZEP_TIMECODE_S266M_DVITC, 0, 10, 0, 0, 0x5A5A5A5A, 0x01), 14, ZEP_CLOCKDIV_1001},
      {"29.97 drop frame ATC on NTSC", ZEP_VIDEOSTD_S259M_NTSC_487, 0,
       Record(ZEP_TIMECODE_RP188_LTC, 9, 59, 59, 29, 0, 0x01), 12, ZEP_CLOCKDIV_1001},
  };
  for (const auto &Case_X : CASES) {
    SCOPED_TRACE(Case_X.pName_c);
    ASSERT_NO_FATAL_FAILURE(StartPair(Case_X.Std, Case_X.Vbi10Bits_UL, Case_X.ClockDivisor_UL));
    void *RxSlot = LoopOneFrame([&](void *TxSlot) {
      // A copy of the constant case, so that the check below can show that the call left the
      // caller's record alone.
      ZEP_TIMECODESLOT Sent = Case_X.Tc;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedTimecode(TxSlot, Sent)) << ErrorText();
      // The record went by value: the defaults chosen stay in the library.
      EXPECT_EQ(0, Sent.LineNumber_i);
    });
    ASSERT_NE(nullptr, RxSlot);
    // Only the type is carried over from the case. The time, user bits and flags start at zero and
    // have to be filled by the extraction.
    ZEP_TIMECODESLOT Got = Record(static_cast<ZEP_TIMECODETYPE>(Case_X.Tc.Type_E), 0, 0, 0, 0);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractTimecode(RxSlot, &Got)) << ErrorText();
    EXPECT_EQ(Case_X.Tc.Hours_UB, Got.Hours_UB);
    EXPECT_EQ(Case_X.Tc.Minutes_UB, Got.Minutes_UB);
    EXPECT_EQ(Case_X.Tc.Seconds_UB, Got.Seconds_UB);
    EXPECT_EQ(Case_X.Tc.Frames_UB, Got.Frames_UB);
    EXPECT_EQ(Case_X.Tc.UserBits_UL, Got.UserBits_UL);
    EXPECT_EQ(Case_X.Tc.Flags_UB, Got.Flags_UB);
    EXPECT_EQ(Case_X.Line_i, Got.LineNumber_i);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
  }
}

// The index-based calls take a stream and a record naming a slot by its buffer index. The index
// comes from the locked slot's handle, so both ways of addressing must lead to the same buffer.
TEST_F(SdiTimecodeSlotTest, IndexBasedTimecodeCallsReachTheSameSlot) {
  ASSERT_NO_FATAL_FAILURE(StartPair(ZEP_VIDEOSTD_S274M_1080i_50Hz));
  void *RxSlot = LoopOneFrame([&](void *TxSlot) {
    ZEP_LEGACY_SLOT Record_X{};
    Record_X.SlotIndex_UL = ZEPI_GetBufId(TxSlot);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_EmbedTimecode(Tx, &Record_X, Record(ZEP_TIMECODE_RP188_LTC, 3, 4, 5, 6)))
        << ErrorText();
  });
  ASSERT_NE(nullptr, RxSlot);
  ZEP_LEGACY_SLOT Record_X{};
  Record_X.SlotIndex_UL = ZEPI_GetBufId(RxSlot);
  ZEP_TIMECODESLOT Got = Record(ZEP_TIMECODE_RP188_LTC, 0, 0, 0, 0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_ExtractTimecode(Rx, &Record_X, &Got)) << ErrorText();
  EXPECT_EQ(3, Got.Hours_UB);
  EXPECT_EQ(6, Got.Frames_UB);
  // An index that no slot of the stream has. The error code equals that of a bad stream handle, so
  // the message is checked to tell which lookup refused the call.
  Record_X.SlotIndex_UL = 1000;
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_ExtractTimecode(Rx, &Record_X, &Got));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid slot handle"));
  // A slot handle in place of the stream handle: the stream is looked up first, hence the other
  // message although the slot index is also unknown here.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_ExtractTimecode(RxSlot, &Record_X, &Got));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid stream handle"));
  // No record names no slot of the stream: 8 as for an unknown index.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_ExtractTimecode(Rx, nullptr, &Got));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid slot handle"));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_EmbedTimecode(Rx, nullptr, Got));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid slot handle"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
}

TEST_F(SdiTimecodeSlotTest, HdrMetadataEmbeddedOnTransmitComesBackOnReceive) {
  ASSERT_NO_FATAL_FAILURE(StartPair(ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ZEP_HDRMETADATA_SLOT Sent{};
  Sent.NbPackets_i = 2;
  for (int i = 0; i < 2; i++) {
    ZEP_HDRMETADATA_PACKET &P = Sent.pPackets_X[i];
    P.AncLineNumber_i = i == 0 ? -1 : 14;
    P.SampleType_E = ZEP_SAMPLE_Y;
    P.MetadataType_E = ZEP_HDRMETADATA_ST2108;
    // An ordinary size and 255, the largest payload that the one-byte data count of an ancillary
    // packet can state.
    P.Data_X.DataLength_UL = i == 0 ? 26 : 255;
    // The bytes wrap modulo 256, for example 7 * 37 = 259 is stored as 3. The multiplier 7 keeps
    // neighbouring bytes apart and adding i makes the two packets differ, so shifted or swapped
    // data would show.
    for (uint32_t b = 0; b < P.Data_X.DataLength_UL; b++)
      P.Data_X.pData_UB[b] = static_cast<uint8_t>(7 * b + i);
  }
  void *RxSlot = LoopOneFrame(
      [&](void *TxSlot) { EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedHDRMetadata(TxSlot, Sent)) << ErrorText(); });
  ASSERT_NE(nullptr, RxSlot);
  ZEP_HDRMETADATA_SLOT Got{};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractHDRMetadata(RxSlot, &Got)) << ErrorText();
  ASSERT_EQ(2, Got.NbPackets_i);
  EXPECT_EQ(5, Got.pPackets_X[0].AncLineNumber_i);
  EXPECT_EQ(14, Got.pPackets_X[1].AncLineNumber_i);
  for (int i = 0; i < 2; i++) {
    // The lengths must agree before the bytes are compared, since the received length sets how
    // much memcmp reads from both buffers.
    ASSERT_EQ(Sent.pPackets_X[i].Data_X.DataLength_UL, Got.pPackets_X[i].Data_X.DataLength_UL);
    EXPECT_EQ(0, std::memcmp(Sent.pPackets_X[i].Data_X.pData_UB, Got.pPackets_X[i].Data_X.pData_UB,
                             Got.pPackets_X[i].Data_X.DataLength_UL));
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));

  // A frame without HDR metadata: nothing found.
  RxSlot = LoopOneFrame([](void *) {});
  ASSERT_NE(nullptr, RxSlot);
  // Cleared so that the two packets of the first extraction cannot be mistaken for a result of the
  // second.
  Got = ZEP_HDRMETADATA_SLOT{};
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEP_SlotExtractHDRMetadata(RxSlot, &Got));
  EXPECT_EQ(0, Got.NbPackets_i);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
}

TEST_F(SdiTimecodeSlotTest, SlotCallsRefuseNullRecordsAndForeignHandles) {
  ASSERT_NO_FATAL_FAILURE(StartPair(ZEP_VIDEOSTD_S274M_1080i_50Hz));
  // Nothing is embedded; the frame is played only to obtain a genuine locked receive slot, so that
  // the refusals below come from the argument under test.
  void *RxSlot = LoopOneFrame([](void *) {});
  ASSERT_NE(nullptr, RxSlot);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_SlotExtractTimecode(RxSlot, nullptr));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid Timecode pointer received"));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_SlotExtractHDRMetadata(RxSlot, nullptr));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid HDR metadata pointer received"));
  // The slot is looked up before the record: a foreign handle with a null
  // record is refused as a bad slot.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SlotExtractTimecode(Rx, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SlotExtractHDRMetadata(Rx, nullptr));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid slot handle"));

  // Malformed HDR metadata is refused through the slot call too.
  ZEP_HDRMETADATA_SLOT Hdr{};
  Hdr.NbPackets_i = 46;
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SlotEmbedHDRMetadata(RxSlot, Hdr));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid HDR metadata slot packets count received"));
  Hdr.NbPackets_i = 1;
  // Line -1 leaves the choice to the library, so the length is the only thing wrong with this
  // packet. 300 bytes exceed the 255 that a packet can hold.
  Hdr.pPackets_X[0].AncLineNumber_i = -1;
  Hdr.pPackets_X[0].Data_X.DataLength_UL = 300;
  EXPECT_EQ(ZEPERR_BADSIZE, ZEP_SlotEmbedHDRMetadata(RxSlot, Hdr));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid HDR metadata slot data size received"));
  // Back to an empty record, so that the refusals that follow are due to the handle and not to the
  // leftover bad length.
  Hdr = ZEP_HDRMETADATA_SLOT{};

  ZEP_TIMECODESLOT Tc = Record(ZEP_TIMECODE_RP188_LTC, 0, 0, 0, 0);
  // A null, a stream and a board handle: the last two are live handles of the wrong kind. The cast
  // gives the list one element type, void *, which a bare nullptr would prevent.
  for (void *Foreign : {static_cast<void *>(nullptr), Rx, SdiBoard()}) {
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SlotExtractTimecode(Foreign, &Tc));
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SlotEmbedTimecode(Foreign, Tc));
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SlotExtractHDRMetadata(Foreign, &Hdr));
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SlotEmbedHDRMetadata(Foreign, Hdr));
    EXPECT_NE(std::string::npos, ErrorText().find("Invalid slot handle"));
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));

  // A stream without ancillary data.
  CloseStreams();
  // Opened for video only, so the transmit slot is valid and locked but its stream carries no
  // ancillary data. That yields ZEPERR_INVALIDSTREAM, while the message is still the one for a bad
  // slot.
  Tx = OpenSdi(ZEP_ST_TX0, ZEP_SDI_STPROC_DISJOINED_VIDEO);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  void *TxSlot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &TxSlot)) << ErrorText();
  EXPECT_EQ(ZEPERR_INVALIDSTREAM, ZEP_SlotEmbedTimecode(TxSlot, Tc));
  EXPECT_EQ(ZEPERR_INVALIDSTREAM, ZEP_SlotEmbedHDRMetadata(TxSlot, Hdr));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid slot handle"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(TxSlot));
}

// The enter records a call writes, by name, with the property a stream
// property read asks for: the settings a slot call reads are framed calls
// of their own, so the trace shows which it reads, in which order, and
// that a refused record reads none.
std::vector<std::string> EnterRecords(const std::function<void()> &Call) {
  // The mask is global and is set only around the call, then put back to 0 rather than to its
  // former value. Other API calls must therefore stay outside Call, or their records would be
  // listed too.
  GL_DbgMask_UL = DBG_MASK_API_RECORDING_ENTER;
  StderrCapture Capture;
  Call();
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  std::vector<std::string> Names;
  // Group 1 is the function name and group 3 the hex digits of the optional v field. A property
  // read with v:0x0000001a becomes "ZEP_GetStreamProperty 0000001a"; for other functions only the
  // name is kept.
  const std::regex Enter(R"(ZEP \[(\w+)\] \[[^\]]*\] --> API:enter;ih:\w+;(v:0x([0-9a-f]+))?)");
  for (std::sregex_iterator It(Trace.begin(), Trace.end(), Enter), End; It != End; ++It)
    Names.push_back((*It)[1].str() + ((*It)[1].str() == "ZEP_GetStreamProperty" ? " " + (*It)[3].str() : ""));
  return Names;
}

// Builds the text that EnterRecords yields for a read of this property. The two are compared as
// strings, so the eight lower-case, zero-padded digits must match the trace. The text needs 31 of
// the 48 bytes, terminator included.
std::string PropertyRead(uint32_t Property_UL) {
  char pText_c[48];
  snprintf(pText_c, sizeof(pText_c), "ZEP_GetStreamProperty %08x", Property_UL);
  return pText_c;
}

TEST_F(SdiTimecodeSlotTest, SlotCallsReadOnlyTheSettingsTheyUse) {
  ASSERT_NO_FATAL_FAILURE(StartPair(ZEP_VIDEOSTD_S274M_1080i_50Hz));
  void *RxSlot = LoopOneFrame([](void *) {});
  ASSERT_NE(nullptr, RxSlot);
  ZEP_HDRMETADATA_SLOT Hdr{};
  ZEP_TIMECODESLOT Tc = Record(ZEP_TIMECODE_RP188_LTC, 0, 0, 0, 0);
  const std::string Packing = PropertyRead(ZEP_CORE_SP_BUFFER_PACKING);
  const std::string FieldMode = PropertyRead(ZEP_CORE_SP_FIELD_MODE);
  const std::string TenBits = PropertyRead(ZEP_SDI_SP_VBI_10BITS);
  struct CASE {
    const char *pWhat_c;
    // The lambdas drop the status of the call, because only the settings read are judged here. Hdr
    // and Tc are captured by reference and shared between cases.
    std::function<void()> Call;
    // Starts with the slot call's own record, followed by the property reads it makes.
    std::vector<std::string> Records;
  } Cases[] = {
      // A null record is refused before any setting is read.
      {"HDR extraction, null record", [&] { ZEP_SlotExtractHDRMetadata(RxSlot, nullptr); },
       {"ZEP_SlotExtractHDRMetadata"}},
      {"timecode extraction, null record", [&] { ZEP_SlotExtractTimecode(RxSlot, nullptr); },
       {"ZEP_SlotExtractTimecode"}},
      // HDR metadata: the packing only; embedding then the field mode.
      {"HDR extraction", [&] { ZEP_SlotExtractHDRMetadata(RxSlot, &Hdr); }, {"ZEP_SlotExtractHDRMetadata", Packing}},
      {"HDR embedding", [&] { ZEP_SlotEmbedHDRMetadata(RxSlot, Hdr); },
       {"ZEP_SlotEmbedHDRMetadata", Packing, FieldMode}},
      // Timecode: field mode, VBI width, packing.
      {"timecode extraction", [&] { ZEP_SlotExtractTimecode(RxSlot, &Tc); },
       {"ZEP_SlotExtractTimecode", FieldMode, TenBits, Packing}},
  };
  // Whole lists are compared, so an additional read, a missing one or a changed order fails the
  // case.
  for (const CASE &Case_X : Cases)
    EXPECT_EQ(Case_X.Records, EnterRecords(Case_X.Call)) << Case_X.pWhat_c;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
}

// The extraction traces its way out only when it ran: a refused slot or
// record leaves the entry line alone, as the embedding does.
TEST_F(SdiTimecodeSlotTest, HdrExtractionTracesItsExitOnlyWhenItRan) {
  ASSERT_NO_FATAL_FAILURE(StartPair(ZEP_VIDEOSTD_S274M_1080i_50Hz));
  void *RxSlot = LoopOneFrame([](void *) {});
  ASSERT_NE(nullptr, RxSlot);
  ZEP_HDRMETADATA_SLOT Hdr{};
  const struct {
    const char *pWhat_c;
    // The stream handle stands in for a slot in the last case, which makes the slot lookup fail;
    // the null record passes that lookup and fails on the pointer.
    void *Slot;
    ZEP_HDRMETADATA_SLOT *pRecord_X;
    size_t Exits_sz;
  } Cases[] = {
      {"extraction", RxSlot, &Hdr, 1},
      {"null record", RxSlot, nullptr, 0},
      {"stream handle", Rx, &Hdr, 0},
  };
  for (const auto &C_X : Cases) {
    // Plain entry and exit lines are wanted here, not the API records that EnterRecords turns on.
    GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
    StderrCapture Capture;
    ZEP_SlotExtractHDRMetadata(C_X.Slot, C_X.pRecord_X);
    const std::string Trace = Capture.Take();
    // Switched off before the checks, so that later API calls write no trace.
    GL_DbgMask_UL = 0;
    const auto Count = [&](const char *pLine_c) {
      // The function name is part of the pattern, so lines traced by the calls made inside the
      // extraction are not counted. pLine_c is inserted as regular expression text and must not
      // contain unescaped special characters.
      const std::regex Line(std::string(R"(\[ZEP_SlotExtractHDRMetadata\] \[[^\]]*\] )") + pLine_c);
      return static_cast<size_t>(std::distance(std::sregex_iterator(Trace.begin(), Trace.end(), Line),
                                               std::sregex_iterator()));
    };
    EXPECT_EQ(1u, Count("--> Entering")) << C_X.pWhat_c << "\n" << Trace;
    EXPECT_EQ(C_X.Exits_sz, Count("<-- Exiting Return_UL=")) << C_X.pWhat_c << "\n" << Trace;
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
}

TEST_F(SdiTimecodeSlotTest, BoardTimecodeOfAnAvailableSource) {
  // Rate code 2 must come back as 25.0 frames a second; the frame number 12 and the flags 0x02 go
  // through the packed data bits.
  ASSERT_TRUE(SetDeviceLtc(Node(0), TC_FIELDS{10, 20, 30, 12, 0x12345678, 0x02}, 2));
  // Starts at -1, as Rate does, a value that the expected results differ from, so a call that
  // leaves the outputs untouched is noticed.
  int Locked = -1;
  float Rate = -1.0f;
  ZEP_TIMECODE Tc{};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetTimecode(SdiBoard(), ZEP_TC_SRC_LTC_ONBOARD, &Locked, &Rate, &Tc)) << ErrorText();
  EXPECT_EQ(1, Locked);
  EXPECT_EQ(25.0f, Rate);
  EXPECT_EQ(10, Tc.Hours_UB);
  EXPECT_EQ(20, Tc.Minutes_UB);
  EXPECT_EQ(30, Tc.Seconds_UB);
  EXPECT_EQ(12, Tc.Frames_UB);
  EXPECT_EQ(0x12345678u, Tc.UserBits_UL);
  EXPECT_EQ(0x02, Tc.Flags_UB);
  EXPECT_EQ(1u, mpLtc->mCalls_UL);

  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetTimecode(SdiBoard(), ZEP_TC_SRC_LTC_COMPANION_CARD, &Locked, &Rate, &Tc));
  EXPECT_NE(std::string::npos, ErrorText().find("This time code source is not available on this board"));
  EXPECT_EQ(ZEPERR_BADARG,
            ZEP_GetTimecode(SdiBoard(), static_cast<ZEP_TIMECODE_SOURCE>(2), &Locked, &Rate, &Tc));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GetTimecode(nullptr, ZEP_TC_SRC_LTC_ONBOARD, &Locked, &Rate, &Tc));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid received board handle"));
  // The out pointers are nulled one at a time with valid handle and source, so each of the three
  // has its own check.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetTimecode(SdiBoard(), ZEP_TC_SRC_LTC_ONBOARD, &Locked, nullptr, &Tc));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetTimecode(SdiBoard(), ZEP_TC_SRC_LTC_ONBOARD, nullptr, &Rate, &Tc));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetTimecode(SdiBoard(), ZEP_TC_SRC_LTC_ONBOARD, &Locked, &Rate, nullptr));
  // The handle and the source are checked before the out pointers.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GetTimecode(nullptr, ZEP_TC_SRC_LTC_ONBOARD, nullptr, nullptr, nullptr));
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetTimecode(SdiBoard(), ZEP_TC_SRC_LTC_COMPANION_CARD, nullptr, nullptr, nullptr));
  EXPECT_EQ(1u, mpLtc->mCalls_UL); // no refused call reached the board
}

// LTC built by our timecode word, counted frame by frame at each rate,
// captured with the receive slots and read back through the slot call.
TEST_F(SdiTimecodeSlotTest, LtcCapturedWithEachSlotRoundTrips) {
  Unwire();
  struct {
    const char *pName_c;
    // The nominal number of frames counted per second, 30 for 29.97 drop frame. It drives the
    // frame count conversion, while RateCode_UL is what the simulated device reports.
    uint32_t Rate_UL;
    bool Drop_B;
    uint32_t RateCode_UL;
    // Each run of four frames straddles a boundary. 24 * 3600 * 10 - 2 runs from 09:59:59:22 to
    // 10:00:00:01. In the drop frame case 1797 is 00:00:59:27 and 1799 is 00:00:59:29, after which
    // 1800 becomes 00:01:00:02.
    uint64_t FirstFrame_ULL;
  } const CASES[] = {
      {"24", 24, false, 3, 24 * 3600 * 10 - 2},
      {"25", 25, false, 2, 25 * 86400ull - 2}, // across midnight
      {"29.97 drop frame", 30, true, 1, 1798 - 1}, // across the first dropped numbers
  };
  // No transmit stream is opened for the loop: the LTC comes from the simulated device's input,
  // not from the video signal.
  Rx = OpenSdi(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  for (const auto &Case_X : CASES) {
    SCOPED_TRACE(Case_X.pName_c);
    for (uint64_t Frame_ULL = Case_X.FirstFrame_ULL; Frame_ULL < Case_X.FirstFrame_ULL + 4; Frame_ULL++) {
      TC_FIELDS Sent_X{};
      ASSERT_TRUE(TcFrameCountToTime(Frame_ULL, Case_X.Rate_UL, Case_X.Drop_B, &Sent_X, nullptr));
      // Gives each frame different user bits, so a slot holding the LTC of a neighbouring frame is
      // caught. The product is cut to 32 bits: frame 1797 (0x705) gives 0x0C0C0C05.
      Sent_X.UserBits_UL = static_cast<uint32_t>(Frame_ULL * 0x01010101u);
      // The device must hold the new LTC before the clock moves, because it is captured together
      // with the frame.
      ASSERT_TRUE(SetDeviceLtc(Node(0), Sent_X, Case_X.RateCode_UL));
      SimControl_NS::AdvanceClockFrames(1);
      void *Slot = nullptr;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
      ZEP_TIMECODE Got{};
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotTimecode(Slot, ZEP_TC_SRC_LTC_ONBOARD, &Got)) << ErrorText();
      // Got is a separate record, so the slot can be released before the comparisons and is free
      // again before the next frame.
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
      EXPECT_EQ(Sent_X.Hours_UB, Got.Hours_UB) << Frame_ULL;
      EXPECT_EQ(Sent_X.Minutes_UB, Got.Minutes_UB) << Frame_ULL;
      EXPECT_EQ(Sent_X.Seconds_UB, Got.Seconds_UB) << Frame_ULL;
      EXPECT_EQ(Sent_X.Frames_UB, Got.Frames_UB) << Frame_ULL;
      EXPECT_EQ(Sent_X.UserBits_UL, Got.UserBits_UL) << Frame_ULL;
      EXPECT_EQ(Sent_X.Flags_UB, Got.Flags_UB) << Frame_ULL;
    }
  }
  // A transmit slot captures no LTC.
  Tx = OpenSdi(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  void *TxSlot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &TxSlot)) << ErrorText();
  ZEP_TIMECODE Got{};
  // The slot itself is valid and locked; the call is refused because of the stream's direction,
  // with a code of its own instead of the one for a bad handle.
  EXPECT_EQ(ZEPERR_RXPROPERTY, ZEP_GetSlotTimecode(TxSlot, ZEP_TC_SRC_LTC_ONBOARD, &Got));
  EXPECT_NE(std::string::npos, ErrorText().find("Timecode is only available on a RX stream"));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(TxSlot));
}
