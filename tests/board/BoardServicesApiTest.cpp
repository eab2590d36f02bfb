// The exported timer, version, DMA, TX-mirroring, maintenance and recording
// calls on test-platform boards.

#include "board/BoardTestFixture.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Components/ITXMirroringComponent.h"
#include "Repository/Dbg/ErrorStack.h"
#include "sim/control/SimControl.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>
#include <functional>
#include <regex>
#include <string>
#include <vector>
#include <thread>
#include <variant>

namespace board_services_api_test {

namespace {

// Calls the exported library functions on boards opened over simulated devices and checks the
// returned code, the error text and what reached the driver. A test derives a board class to
// switch on a feature, opens it, passes its handle to the calls, and reads or sets the device
// behind the library's back through SimControl_NS. Error text is process state that outlives a
// call, so ErrorText() drains it between checks. Tests that set the global debug mask capture
// stderr meanwhile and put the mask back to 0 before they check the output. TICK_SOURCE is the
// interrupt bit shared by the board class below and the timer test.
constexpr uint64_t TICK_SOURCE = 0x8;

class CServicesBoard : public CTestBoard {
public:
  // Answering for TX0 alone lets TimerCalls see both a supported source and the refusal of an
  // unsupported one on the same board.
  uint32_t SupportsTickEvent(uint32_t Source_UL) override { return Source_UL == ZEP_TIMER_SOURCE_TX0; }
  // The bit returned here must be the one TimerCalls raises on the node. With a different bit the
  // pending-tick check there would pass without testing a thing.
  uint64_t GetTickEventIntSrc(uint32_t Source_UL) override { return Source_UL == 1 ? TICK_SOURCE : 0; }
};

// Records what reaches it, and answers the driver status it is given.
class CMirroring : public ITXMirroringComponent {
public:
  // Streams are logged as their enum numbers, so the expected strings in the mirroring test depend
  // on the enum: TX0 is 2, TX1 is 3 and TX2 is 11. The call is logged before the status is
  // returned, so a failing one leaves an entry too.
  uint32_t EnableMirroring(ZEP_STREAMTYPE Source_E, ZEP_STREAMTYPE Mirror_E) override {
    mCalls.push_back("enable " + std::to_string(Source_E) + " " + std::to_string(Mirror_E));
    return mStatus_UL;
  }
  uint32_t DisableMirroring(ZEP_STREAMTYPE Source_E, ZEP_STREAMTYPE Mirror_E) override {
    mCalls.push_back("disable " + std::to_string(Source_E) + " " + std::to_string(Mirror_E));
    return mStatus_UL;
  }
  std::vector<std::string> mCalls;
  // 0 makes the calls succeed; a test sets a driver error here to see how it is reported.
  uint32_t mStatus_UL = 0;
  unsigned int ResetComponent() override { return 0; }
  // The double keeps nothing in the board's shared memory: it asks for 0 bytes and ignores the
  // pointer it is handed.
  unsigned int GetSharedInfoSize() const override { return 0; }
  void SetSharedInfoPtr(unsigned char *) override {}
};

// Returns the pending error text and empties it. The copy is made before the clear, because the
// getter hands out a pointer to text the library owns. It is also called for its side effect
// alone, to drop lines of earlier calls.
std::string ErrorText() {
  std::string Text = Trelvane::Dbg::GetErrorMessage();
  Trelvane::Dbg::ClearErrorMessage();
  return Text;
}

TEST_F(CBoardTest, TimerCalls) {
  CServicesBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  void *Timer = nullptr;
  // The board class supports ticks of TX0 alone, so this source is refused although handle and
  // pointer are good.
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, ZEP_StartTimer(Board.GetHandle(), ZEP_TIMER_SOURCE_GENLOCK, &Timer));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_StartTimer(Board.GetHandle(), ZEP_TIMER_SOURCE_TX0, nullptr));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartTimer(Board.GetHandle(), ZEP_TIMER_SOURCE_TX0, &Timer));
  void *Again = nullptr;
  // A source has one running timer at a time: the second start is refused and leaves the output
  // pointer null.
  EXPECT_EQ(ZEPERR_RESOURCELOCKED, ZEP_StartTimer(Board.GetHandle(), ZEP_TIMER_SOURCE_TX0, &Again));
  EXPECT_EQ(nullptr, Again);
  // No interrupt has been raised yet, so the wait can end by timeout alone.
  EXPECT_EQ(ZEPERR_TIMEOUT, ZEP_WaitOnNextTimerTick(Timer, 20));
  // A tick pending before the call does not count: the wait resets first.
  ASSERT_TRUE(SimControl_NS::RaiseInterrupt(Node(0), TICK_SOURCE));
  EXPECT_EQ(ZEPERR_TIMEOUT, ZEP_WaitOnNextTimerTick(Timer, 10));
  // Drops the lines of the calls above, so that the text checked next comes from the wrong-handle
  // call.
  ErrorText();
  // A live board handle is not a timer handle: the call has to tell the kinds apart, not just
  // reject null.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_WaitOnNextTimerTick(Board.GetHandle(), 10));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid timer handle"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopTimer(Timer));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartTimer(Board.GetHandle(), ZEP_TIMER_SOURCE_TX0, &Again));
  // Starting the source again after a stop yields the same handle value, which is why Timer can
  // stop the timer that Again received.
  EXPECT_EQ(Timer, Again);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopTimer(Timer));

  // Starts at 7, a value the query does not give, so the 0 below shows that a refused query still
  // writes its output.
  int Supported_i = 7;
  EXPECT_EQ(ZEPERR_INVALIDCAPABILITY, ZEP_GetBoardCapTimerSource(Board.GetHandle(), ZEP_TIMER_SOURCE(2), &Supported_i));
  EXPECT_EQ(0, Supported_i);
  ErrorText();
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetBoardCapTimerSource(Board.GetHandle(), ZEP_TIMER_SOURCE_TX0, nullptr));
  // A null output pointer is refused by code alone, without a line in the error text.
  EXPECT_EQ("", ErrorText());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapTimerSource(Board.GetHandle(), ZEP_TIMER_SOURCE_TX0, &Supported_i));
  EXPECT_EQ(1, Supported_i);
}

TEST_F(CBoardTest, VersionDmaAndMirroringCalls) {
  CTestBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  // A literal on purpose of comparison: it has to be changed together with the library's version.
  EXPECT_STREQ("6.32.1", ZEP_GetStringVersion());
  EXPECT_STREQ(Board.GetBoardSharedInfo()->pDriverVersion_c, ZEP_GetDriverStringVersion(Board.GetHandle()));
  ErrorText();
  // On a bad handle this call returns the name of the error code as its string, not null, so a
  // caller cannot detect failure by a null check.
  EXPECT_STREQ("ZEPERR_INVALIDHANDLE", ZEP_GetDriverStringVersion(nullptr));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid received board handle"));

  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_StartDMA(Board.GetHandle(), 5000, 1));
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_StartDMAEx(Board.GetHandle(), 4096, 0, 0, 128));
  // 128 is the largest value accepted for the last argument; 129 is the first one refused.
  EXPECT_EQ(ZEPERR_BADARG, ZEPI_StartDMAEx(Board.GetHandle(), 4096, 0, 0, 129));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEPI_StartDMA(nullptr, 4096, 0));

  ErrorText();
  // This board has no mirroring component. The text then holds two messages, the failed lookup and
  // the call's own, and both are checked below.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_EnableTXMirroring(Board.GetHandle(), ZEP_STREAMTYPE(0), ZEP_STREAMTYPE(1)));
  std::string Text = ErrorText();
  // The lookup's line is its own, under the board's source, whichever call asks.
  EXPECT_NE(std::string::npos, Text.find("[GetComponent] [Board:")) << Text;
  EXPECT_NE(std::string::npos, Text.find("Component not found"));
  EXPECT_NE(std::string::npos, Text.find("TX mirroring is not supported on this board"));
  CTestBoard Mirrored;
  // The hook has to be set before OpenBoard, which runs it to add the board's components. The
  // board takes ownership of the double through the unique_ptr.
  Mirrored.mMakeSpecificComponents = [](CTestBoard &B) {
    B.InsertComponent<ITXMirroringComponent>(std::make_unique<CMirroring>(), 0);
  };
  ASSERT_EQ(ZEPERR_NOERROR, Mirrored.OpenBoard(1, nullptr, 0, 0, nullptr, 0));
  // The test gets the double back from the board as a borrowed pointer, valid as long as Mirrored
  // holds the component. The cast fails with null if the board returned some other component.
  auto *pMirroring = dynamic_cast<CMirroring *>(Mirrored.GetComponent<ITXMirroringComponent>(0));
  ASSERT_NE(nullptr, pMirroring);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_EnableTXMirroring(Mirrored.GetHandle(), ZEP_ST_TX0, ZEP_ST_TX1));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_DisableTXMirroring(Mirrored.GetHandle(), ZEP_ST_TX1, ZEP_ST_TX2));
  // The component's driver status comes back as the call's code.
  pMirroring->mStatus_UL = SkelDrvProtocol_NS::DRV_STS_BAD_ARG;
  EXPECT_NE(ZEPERR_NOERROR, ZEP_EnableTXMirroring(Mirrored.GetHandle(), ZEP_ST_TX0, ZEP_ST_TX2));
  // The third entry is the call that failed with the driver status: it reached the component,
  // unlike the null-handle call below, after which the count is still 3.
  const std::vector<std::string> Expected = {"enable 2 3", "disable 3 11", "enable 2 11"};
  EXPECT_EQ(Expected, pMirroring->mCalls);
  // A refused handle reaches no component.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_EnableTXMirroring(nullptr, ZEP_ST_TX0, ZEP_ST_TX1));
  EXPECT_EQ(3u, pMirroring->mCalls.size());
}

TEST_F(CBoardTest, MaintenanceCalls) {
  CTestBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  // The value is planted in the simulated device directly, so reading 0x5A5A back shows that the
  // call really reads BAR 0, offset 0x100.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(0), 0, 0x100, 0x5A5A));
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_GetHwRegister(Board.GetHandle(), 0, 0x100, &Value_UL, 0));
  EXPECT_EQ(0x5A5Au, Value_UL);
  EXPECT_EQ(ZEPERR_BADARG, ZEPI_GetHwRegister(Board.GetHandle(), 0, 0x100, &Value_UL, 1));
  // Register access answers a null handle with ZEPERR_BADARG, where the timer and mirroring calls
  // answer ZEPERR_INVALIDHANDLE.
  EXPECT_EQ(ZEPERR_BADARG, ZEPI_GetHwRegister(nullptr, 0, 0x100, &Value_UL, 0));
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_SetHwRegister(Board.GetHandle(), 0, 0x104, 7, 0));
  // Read back from the device and not through ZEPI_GetHwRegister, so a matching mistake in the two
  // calls could not hide.
  ASSERT_TRUE(SimControl_NS::PeekRegister(Node(0), 0, 0x104, &Value_UL));
  EXPECT_EQ(7u, Value_UL);
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, ZEPI_SendScpDmaBuffer(Board.GetHandle(), nullptr, 0));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetDbgInfo(Board.GetHandle(), &Value_UL, nullptr));
  EXPECT_EQ(Board.DrvIF(), ZEPI_GetSkelDriverInterface(Board.GetHandle()));
  EXPECT_NE(nullptr, ZEPI_GetStreamDriverInterface(Board.GetHandle()));
  EXPECT_EQ(nullptr, ZEPI_GetSkelDriverInterface(nullptr));
}

// A board of two devices: register access still names the main one only.
class CTwoDeviceBoard : public CTestBoard {
protected:
  uint32_t GetNbDrvIF() const override { return 2; }
  // Every index gives the same interface, so index 1 is a usable device of this board and its
  // refusal below is a matter of policy, not of a missing interface.
  CStreamDrvIF *GetStreamDrvIFByIndex(uint32_t) override { return static_cast<CStreamDrvIF *>(DrvIF()); }
};

TEST_F(CBoardTest, RegisterAccessRefusesAnyInterfaceButTheMainOne) {
  CTwoDeviceBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  // Opening the board may send requests too; the log is emptied so that the counts below cover the
  // register calls alone.
  SimControl_NS::ClearRequestLog();
  uint32_t Value_UL = 0x1234;
  // 1 is the board's second device, 2 is the first index past its two devices, and 0xFFFFFFFF is
  // the largest index.
  for (uint32_t DrvIF_UL : {1u, 2u, 0xFFFFFFFFu}) {
    EXPECT_EQ(ZEPERR_BADARG, ZEPI_GetHwRegister(Board.GetHandle(), 0, 0x100, &Value_UL, DrvIF_UL));
    EXPECT_EQ(ZEPERR_BADARG, ZEPI_SetHwRegister(Board.GetHandle(), 0, 0x100, 7, DrvIF_UL));
  }
  // The refusal comes before a request is sent, and the output keeps the 0x1234 it started with.
  EXPECT_EQ(0u, SimControl_NS::CountRequests(SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS));
  EXPECT_EQ(0x1234u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_SetHwRegister(Board.GetHandle(), 0, 0x100, 7, 0));
  // Interface 0 gives exactly one request, which shows that the zero above was counted on the
  // right request code.
  EXPECT_EQ(1u, SimControl_NS::CountRequests(SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS));
}

// The internal and maintenance calls report their refusals as one source,
// one line per failure, named after the call, in the error text alone: no
// "**ERR: " trace line, whatever the debug mask. Their text starts empty, as
// a framed call's does: the line a failed call left before is gone.
TEST_F(CBoardTest, RefusedInternalCallsNameTheHiddenSource) {
  CTestBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  void *Handle = Board.GetHandle();
  uint32_t Value_UL = 0;
  uint8_t pBytes_UB[4] = {};
  char pText_c[8] = {};
  // pCall_c is the name expected in the first bracket of the error line, not necessarily the
  // function called.
  struct Case {
    const char *pCall_c;
    std::function<void()> Run;
  };
  // ZEPI_GetHwRegister appears twice because its two refusals carry different names: a null handle
  // is reported under the exported name, a bad interface index under GetHwRegister.
  const Case Cases[] = {
      {"ZEPI_GetHwRegister", [&] { ZEPI_GetHwRegister(nullptr, 0, 0, &Value_UL, 0); }},
      {"GetHwRegister", [&] { ZEPI_GetHwRegister(Handle, 0, 0, &Value_UL, 1); }},
      {"ZEPI_SetHwRegister", [&] { ZEPI_SetHwRegister(nullptr, 0, 0, 0, 0); }},
      {"ZEPI_EEPROMRead", [&] { ZEPI_EEPROMRead(nullptr, pBytes_UB, &Value_UL, 0, 0); }},
      {"ZEPI_GetFwUpdateInterface", [&] { ZEPI_GetFwUpdateInterface(nullptr); }},
      {"ZEPI_GetDebugBoardInfo", [&] { ZEPI_GetDebugBoardInfo(nullptr, pText_c, &Value_UL); }},
      {"ZEPI_GetDebugStreamInfo", [&] { ZEPI_GetDebugStreamInfo(Handle, pText_c, &Value_UL); }},
      {"ZEPI_StartLowLevelAccessesRecording", [&] { ZEPI_StartLowLevelAccessesRecording(nullptr); }},
      {"ZEP_GetGpioState", [&] {
         ZEP_GPIO_STATE State_E{};
         ZEP_GetGpioState(nullptr, ZEP_GPIO(0), &State_E);
       }},
      {"ZEP_GetDbgInfo", [&] { ZEP_GetDbgInfo(nullptr, &Value_UL, &Value_UL); }},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.pCall_c);
    ErrorText();
    // Leaves a foreign line in the error text on purpose. If the call under test did not start
    // with empty text, that line would remain and the single-line match below would fail.
    ASSERT_NE(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(nullptr));
    ASSERT_STRNE("", Trelvane::Dbg::GetErrorMessage());
    GL_DbgMask_UL = DBG_MASK_ERROR;
    // The capture spans the call alone; Take() ends it before the mask goes back to 0 and before a
    // failing check can print.
    StderrCapture Trace_O;
    C.Run();
    const std::string Trace = Trace_O.Take();
    GL_DbgMask_UL = 0;
    std::string Text = ErrorText();
    // regex_match has to cover the whole text, so a second line, a missing line feed or another
    // source name fails it.
    EXPECT_TRUE(std::regex_match(Text, std::regex("\\[" + std::string(C.pCall_c) +
                                                  "\\] \\[ZephrinHD_Hidden:\\d+\\] [^\\n]+\\n")))
        << Text;
    EXPECT_EQ(std::string::npos, Trace.find("**ERR: ")) << Trace;
  }
  // Asked inside another of the library's calls, an internal call keeps that
  // call's lines and adds its own.
  {
    // The scope stands for an outer library call that is still running; its line is saved inside
    // the scope, before the internal call is made.
    const Trelvane::Dbg::COperationScope Outer_O("ZEP_SlotExtractTimecode");
    SaveErrorMessage("[SlotExtractTimecode] before\n");
    EXPECT_EQ(ZEPERR_BADARG, ZEPI_GetHwRegister(Handle, 0, 0, &Value_UL, 7));
  }
  const std::string Nested = ErrorText();
  // Position 0 means that the outer line is still first and that the next line, starting with a
  // bracket, follows it directly.
  EXPECT_EQ(0u, Nested.find("[SlotExtractTimecode] before\n[")) << Nested;
  EXPECT_NE(std::string::npos, Nested.find("Invalid driver interface index (7)\n")) << Nested;
}

TEST_F(CBoardTest, AccessRecordingIsPerThreadAndMatchesTheDriversLog) {
  CTestBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  ErrorText();
  EXPECT_TRUE(ZEPI_GetLowLevelAccessesRecords(nullptr).empty());
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid received board handle"));
  EXPECT_TRUE(ZEPI_GetLowLevelAccessesRecordsEx(nullptr).empty());

  // Recording starts first and the request log is emptied next, so both lists begin with the write
  // to 0x200.
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_StartLowLevelAccessesRecording(Board.GetHandle()));
  SimControl_NS::ClearRequestLog();
  uint32_t Value_UL = 0;
  ZEPI_SetHwRegister(Board.GetHandle(), 0, 0x200, 0x11, 0);
  ZEPI_GetHwRegister(Board.GetHandle(), 1, 0x204, &Value_UL, 0);
  // A register write from another thread while this one records. Its offset, 0x300, is used
  // nowhere else in the test, so the log filter below can pick it out. Joining at once keeps the
  // order of requests fixed.
  std::thread Other([&] { ZEPI_SetHwRegister(Board.GetHandle(), 0, 0x300, 0x22, 0); });
  Other.join();
  // Starts at 1, so the 0 expected below must come from the reader thread, which sees none of this
  // thread's records.
  size_t OtherRecords_sz = 1;
  std::thread Reader([&] { OtherRecords_sz = ZEPI_GetLowLevelAccessesRecords(Board.GetHandle()).size(); });
  Reader.join();
  EXPECT_EQ(0u, OtherRecords_sz);

  ZEP_LOW_LEVEL_RECORD_LIST Records = ZEPI_GetLowLevelAccessesRecords(Board.GetHandle());
  // Fetching the records does not consume them: a second fetch gives as many.
  EXPECT_EQ(Records.size(), ZEPI_GetLowLevelAccessesRecords(Board.GetHandle()).size());
  // This thread's records are the register requests the driver saw from it,
  // in order, without the other thread's.
  std::vector<SimControl_NS::CSimRequestLogEntry> Requests;
  // In a logged register request word 0 is the write flag, word 1 the BAR and word 2 the offset.
  // The filter keeps that request code and drops the other thread's offset, leaving the write to
  // 0x200 and the read of 0x204.
  for (const auto &Entry_X : SimControl_NS::RequestLog())
    if (Entry_X.Code_UL == 0xc010db20 && Entry_X.pWord_UL[2] != 0x300)
      Requests.push_back(Entry_X);
  // Both sizes are asserted before the loop, which indexes Requests by the position in Records.
  ASSERT_EQ(2u, Records.size());
  ASSERT_EQ(Requests.size(), Records.size());
  size_t i = 0;
  for (const auto &Record_X : Records) {
    // A record is a variant; get_if gives null when it holds another kind than a register access.
    const auto *pRegister_X = std::get_if<ZEP_REGISTER_RECORD>(&Record_X);
    ASSERT_NE(nullptr, pRegister_X);
    EXPECT_EQ(Requests[i].pWord_UL[1], pRegister_X->Bar_UL);
    EXPECT_EQ(Requests[i].pWord_UL[2], pRegister_X->Offset_UL);
    // The driver's flag is some non-zero word for a write, so it is reduced to 1 or 0 before the
    // comparison.
    EXPECT_EQ(Requests[i].pWord_UL[0] != 0 ? 1u : 0u, pRegister_X->Write_UL);
    ++i;
  }
  EXPECT_EQ(1u, ZEPI_GetLowLevelAccessesRecordsEx(Board.GetHandle()).size());
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_StopLowLevelAccessesRecording(Board.GetHandle()));
  ZEPI_GetHwRegister(Board.GetHandle(), 0, 0x200, &Value_UL, 0);
  // The read after the stop adds nothing, and the two earlier records can still be fetched.
  EXPECT_EQ(2u, ZEPI_GetLowLevelAccessesRecords(Board.GetHandle()).size());
}

TEST_F(CBoardTest, DebugTextAndStreamRecordCalls) {
  CTestBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  // Size_UL goes in as the buffer's size and comes back as the size needed. With 4 bytes the call
  // fails with ZEPERR_BADSIZE, and the new value sizes the string for the second attempt.
  uint32_t Size_UL = 4;
  char pSmall_c[4] = {};
  EXPECT_EQ(ZEPERR_BADSIZE, ZEPI_GetDebugBoardInfo(Board.GetHandle(), pSmall_c, &Size_UL));
  EXPECT_GT(Size_UL, 4u);
  std::string Text(Size_UL, '\0');
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_GetDebugBoardInfo(Board.GetHandle(), Text.data(), &Size_UL));
  EXPECT_NE(std::string::npos, Text.find("LockingBoardHandle_GUID"));
  EXPECT_EQ(ZEPERR_BADARG, ZEPI_GetDebugBoardInfo(nullptr, Text.data(), &Size_UL));
  // A board handle where a stream handle is expected is refused like a null one.
  EXPECT_EQ(ZEPERR_BADARG, ZEPI_GetDebugStreamInfo(Board.GetHandle(), Text.data(), &Size_UL));
  uint32_t Index_UL = 0, Base_UL = 0;
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEPI_GetStreamIndexAndBaseFromStreamType(nullptr, ZEP_STREAMTYPE(0), &Index_UL,
                                                                           &Base_UL));
  // With a good handle, stream type 0 itself is what fails; the null handle above was refused
  // before the type mattered.
  EXPECT_EQ(ZEPERR_OPERATIONFAILED,
            ZEPI_GetStreamIndexAndBaseFromStreamType(Board.GetHandle(), ZEP_STREAMTYPE(0), &Index_UL, &Base_UL));
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEPI_GetStreamPropertyFromIndex(nullptr, 0, 0, 0, 0, &Value_UL));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE,
            ZEPI_GetStreamState(nullptr, 0, 0, &Value_UL, &Value_UL, &Value_UL, &Value_UL, &Value_UL));
  // No streaming extension: no stored packing.
  EXPECT_EQ(uint32_t(NB_ZEP_BUFPACKINGS), Board.GetBufPkg(ZEP_ST_RX0));
}

// Every board property read and write leaves its entry and exit lines, also
// when it is refused before it reaches the board (9: no such extension).
TEST_F(CBoardTest, BoardPropertyCallsTraceTheirEntryAndExit) {
  CTestBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  struct Case {
    const char *pFunction_c;
    uint32_t Expected_UL;
    std::function<uint32_t()> Call;
  };
  uint32_t Value_UL = 0;
  // The four rows pair a call that reaches the board with refused ones. 0x7F000000 names no
  // extension the board has, so it is turned away on both the read and the write route.
  const Case Cases[] = {
      {"GetBoardProperty", ZEPERR_NOERROR, [&] { return Board.GetBoardProperty(ZEP_CORE_BP_SETUP_LOCK, 1, &Value_UL); }},
      {"GetBoardProperty", ZEPERR_INVALIDPROPERTY, [&] { return Board.GetBoardProperty(0x7F000000, 1, &Value_UL); }},
      {"SetBoardProperty", ZEPERR_READONLYPROPERTY, [&] { return Board.SetBoardProperty(ZEP_CORE_BP_BOARD_TYPE, 1); }},
      {"SetBoardProperty", ZEPERR_INVALIDPROPERTY, [&] { return Board.SetBoardProperty(0x7F000000, 1); }},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.pFunction_c);
    GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
    StderrCapture Capture;
    const uint32_t Result_UL = C.Call();
    const std::string Out = Capture.Take();
    GL_DbgMask_UL = 0;
    ErrorText();
    EXPECT_EQ(C.Expected_UL, Result_UL);
    // The spaces and brackets around the name make the search match the trace's function tag and
    // not the name inside some other text.
    const std::string Where = std::string(" [") + C.pFunction_c + "] ";
    const size_t Enter_sz = Out.find(Where);
    ASSERT_NE(std::string::npos, Enter_sz) << Out;
    EXPECT_NE(std::string::npos, Out.find("--> Entering Id_UL=", Enter_sz)) << Out;
    char pExit_c[48];
    std::snprintf(pExit_c, sizeof(pExit_c), "- Error_UL=%d\n", static_cast<int>(Result_UL));
    // Each search starts where an earlier one matched, so the lines must come in order: tag,
    // entry, exit, then the result on or after the exit.
    const size_t Exit_sz = Out.find("<-- Exiting Id_UL=", Enter_sz);
    ASSERT_NE(std::string::npos, Exit_sz) << Out;
    EXPECT_NE(std::string::npos, Out.find(pExit_c, Exit_sz)) << Out;
  }
}

} // namespace

namespace {

// The capability query traces its entry with the output pointer followed by
// "h", and its exit on every way out.
TEST_F(CBoardTest, CapabilityQueryTracesEntryAndEveryExit) {
  CTestBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  uint32_t Value_UL = 0;
  GL_DbgMask_UL = 0x10 | 0x20;
  StderrCapture Trace_O;
  // Three ways out in turn: a null output pointer, an unknown capability and a success. The counts
  // of 3 below rest on these three calls.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Board.GetBoardCapability(ZEP_CORE_BOARD_CAP_GENLOCK, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDCAPABILITY, Board.GetBoardCapability(0x7F000000, &Value_UL));
  EXPECT_EQ(ZEPERR_NOERROR, Board.GetBoardCapability(ZEP_CORE_BOARD_CAP_GENLOCK, &Value_UL));
  const std::string Text = Trace_O.Take();
  GL_DbgMask_UL = 0;
  // Counts occurrences by restarting the search one character after the last match.
  auto Count = [&Text](const std::string &Word) {
    size_t Count_sz = 0;
    for (size_t At = Text.find(Word); At != std::string::npos; At = Text.find(Word, At + 1))
      ++Count_sz;
    return Count_sz;
  };
  EXPECT_EQ(3u, Count("--> Entering BoardCapability=")) << Text;
  EXPECT_EQ(3u, Count("<-- Exiting ")) << Text;
  // A refusal exits with its code in the trace's error-code form.
  EXPECT_EQ(1u, Count("<-- Exiting Return_E=00000007h\n")) << Text;
  // The two refusals exit with codes 7 and 0x3b, printed as eight hexadecimal digits; the count of
  // 1 shows that neither is traced twice.
  EXPECT_EQ(1u, Count("<-- Exiting Return_E=0000003bh\n")) << Text;
  // The pointer may print as 0x followed by digits, or as (nil) for null, depending on the call;
  // one match of either form is enough.
  EXPECT_TRUE(std::regex_search(Text, std::regex("pValue_UL= *(0x[0-9a-f]+|\\(nil\\))h\\n"))) << Text;
}

} // namespace

} // namespace board_services_api_test
