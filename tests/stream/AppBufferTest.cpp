// Application buffers through the public calls on the simulated driver.

#include "stream/StreamTestFixture.h"

#include <cstdlib>
#include <cstring>

namespace {
// Application memory, aligned as the driver requires.
struct AppMemory {
  // The object owns its block until the end of the scope. Each test that makes slots closes its
  // stream first, so the block is still there while the stream may use it.
  AppMemory(size_t Alignment, size_t Bytes) : p(static_cast<uint8_t *>(std::aligned_alloc(Alignment, Bytes))) {}
  ~AppMemory() { std::free(p); }
  uint8_t *p;
};
} // namespace

class AppBufferTest : public StreamTest {
protected:
  void TearDown() override {
    // The frame size is a static member, so a value set by one test would carry over into the
    // next. TearDown also runs after a failed ASSERT, so the default comes back on that path too.
    CTestStream::sFrameBytes_UL = TEST_FRAME_BYTES;
    StreamTest::TearDown();
  }
  // ZEP_CreateSlot takes an array of buffer addresses; the address of the parameter serves as an
  // array of one. A failure is recorded without ending the test, and the handle returned is then
  // not usable.
  void *Slot(void *Stream, uint8_t *pMemory) {
    void *Handle = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CreateSlot(Stream, &pMemory, &Handle)) << Trelvane::Dbg::GetErrorMessage();
    return Handle;
  }
};

TEST_F(AppBufferTest, CaptureIntoApplicationMemory) {
  Unwire();
  void *Rx = Open(ZEP_ST_RX0);
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_QueueInSlot(nullptr));
  uint32_t Size_UL = 0;
  // Before ZEP_InitApplicationBuffers the mode is off and has no size to give. The same code comes
  // back near the end, once the stop has ended the mode.
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_GetApplicationBuffersSize(Rx, 0, &Size_UL));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_InitApplicationBuffers(Rx)) << Trelvane::Dbg::GetErrorMessage();
  // The mode cannot be entered twice: the second call is refused and the first set-up stays in
  // force, as the size query below shows.
  EXPECT_EQ(ZEPERR_STREAMUSED, ZEP_InitApplicationBuffers(Rx));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetApplicationBuffersSize(Rx, 0, &Size_UL));
  EXPECT_EQ(uint32_t(TEST_FRAME_BYTES), Size_UL);
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetApplicationBuffersSize(Rx, 1, &Size_UL));
  void *Locked = nullptr;
  // While the mode is on, the ordinary lock is refused as a matter of configuration, not because
  // the stream is stopped. After ZEP_StopStream the same call gives the other error.
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_LockSlotHandle(Rx, &Locked));

  // Nothing queued: the wait answers at once.
  void *Filled = reinterpret_cast<void *>(1);
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_WaitSlotFilled(Rx, &Filled, 60000));
  // Filled started as 1, so null shows that the failed wait cleared the caller's variable. A
  // refused slot creation does the opposite and leaves it alone.
  EXPECT_EQ(nullptr, Filled);

  AppMemory A(4096, Size_UL), B(4096, Size_UL);
  void *SlotA = Slot(Rx, A.p), *SlotB = Slot(Rx, B.p);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_QueueInSlot(SlotA));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_QueueInSlot(SlotB));
  // Queueing alone pins the slot, even before the stream starts. It can be destroyed once a wait
  // has handed it back or the stream has stopped.
  EXPECT_EQ(ZEPERR_RESOURCELOCKED, ZEP_DestroySlot(SlotA));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Trelvane::Dbg::GetErrorMessage();
  // Two frames for the two queued buffers, so that both waits below have a filled slot to collect.
  SimControl_NS::AdvanceClockFrames(2);

  // Slots come back in the order they were queued, one for each wait.
  for (void *Expected : {SlotA, SlotB}) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_WaitSlotFilled(Rx, &Filled, 1000)) << Trelvane::Dbg::GetErrorMessage();
    EXPECT_EQ(Expected, Filled);
  }
  const uint32_t *pA_UL = reinterpret_cast<const uint32_t *>(A.p);
  const uint32_t *pB_UL = reinterpret_cast<const uint32_t *>(B.p);
  // Within a frame the pattern rises by one per 32-bit word, so this shows that frame data reached
  // the application's memory.
  EXPECT_EQ(pA_UL[0] + 1, pA_UL[1]);
  // Only the difference between the two first words is fixed, in wrapping unsigned arithmetic, so
  // the test does not depend on the absolute value the capture began with.
  EXPECT_EQ(SimState_NS::PatternWord(1, 0), pB_UL[0] - pA_UL[0]);
  // Back from the driver: the slot may go.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_DestroySlot(SlotA));
  // A slot that came back can be queued again. SlotB is therefore pushed when the stream stops,
  // which is the case the last ZEP_DestroySlot needs.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_QueueInSlot(SlotB));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  // The stop ends the application-buffer mode: the stream locks as an
  // ordinary one again (not started: 23) and the mode's calls refuse.
  EXPECT_EQ(ZEPERR_STREAMNOTRUNNING, ZEP_LockSlotHandle(Rx, &Locked));
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_GetApplicationBuffersSize(Rx, 0, &Size_UL));
  // The stopped stream let go of the memory; the handle is still the
  // application's to destroy.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_DestroySlot(SlotB));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(AppBufferTest, RdmaBuffersRoundTheSizeTo64KiB) {
  // 0x11000 is 64 KiB plus one 4 KiB page. The next multiple of 64 KiB is 0x20000, so the rounded
  // size cannot be mistaken for the plain one.
  CTestStream::sFrameBytes_UL = 0x11000;
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_InitApplicationBuffers(Rx));
  uint32_t Size_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetApplicationBuffersSize(Rx, 0, &Size_UL));
  EXPECT_EQ(0x11000u, Size_UL);
  // The block already has the rounded size, because the stream still reports 0x11000 here and
  // reports 0x20000 only after the slot below exists. A size read before that slot was made is out
  // of date afterwards.
  AppMemory Gpu(65536, 0x20000);
  ZEP_APPLICATION_BUFFER_DESCRIPTOR Descriptor_X = {24, Gpu.p, 1};
  void *Handle = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_CreateSlotEx(Rx, &Descriptor_X, &Handle)) << Trelvane::Dbg::GetErrorMessage();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetApplicationBuffersSize(Rx, 0, &Size_UL));
  EXPECT_EQ(0x20000u, Size_UL);
  // A missing address makes no slot and leaves the caller's variable alone.
  ZEP_APPLICATION_BUFFER_DESCRIPTOR Missing_X = {24, nullptr, 0};
  void *None = reinterpret_cast<void *>(1);
  EXPECT_EQ(ZEPERR_INCOHERENTDATA, ZEP_CreateSlotEx(Rx, &Missing_X, &None));
  EXPECT_EQ(reinterpret_cast<void *>(1), None);
  // The slot in Handle is still alive: closing the stream does not require its slots to be
  // destroyed first.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// Memory the driver cannot register (not page aligned) makes no slot: the
// refusal ends with the two line feeds of its message, not three.
TEST_F(AppBufferTest, MemoryTheDriverRefusesMakesNoSlot) {
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_InitApplicationBuffers(Rx));
  uint32_t Size_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetApplicationBuffersSize(Rx, 0, &Size_UL));
  // The extra page keeps Size_UL bytes inside the block even when starting 8 bytes in, so
  // alignment is the only thing wrong with the address. A.p itself stays unchanged for the free.
  AppMemory A(4096, Size_UL + 4096);
  uint8_t *pMisaligned = A.p + 8;
  void *None = reinterpret_cast<void *>(1);
  // Called directly, since the Slot helper expects success.
  EXPECT_EQ(ZEPERR_NOTENOUGHRESOURCE, ZEP_CreateSlot(Rx, &pMisaligned, &None));
  EXPECT_EQ(reinterpret_cast<void *>(1), None);
  const std::string Text = Trelvane::Dbg::GetErrorMessage();
  const size_t At = Text.find("CreateDMABuffer fails");
  // This has to end the test: substr with npos would throw.
  ASSERT_NE(std::string::npos, At) << Text;
  // The comparison runs from the match to the end of the text, so a third line feed or any later
  // message fails it, while text ahead of the match is allowed.
  EXPECT_EQ("CreateDMABuffer fails\n\n", Text.substr(At)) << Text;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(AppBufferTest, PlayoutSubframesGoOutInOrder) {
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_InitApplicationBuffers(Tx));
  // Two fields per frame, as field mode stores it.
  mpBoard->Ext()->GetSharedInfo()->pLowLatencyMode_E[ZEP_ST_TX0] = 1;
  uint32_t Size_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetApplicationBuffersSize(Tx, 0, &Size_UL));
  AppMemory A(4096, Size_UL), B(4096, Size_UL), C(4096, Size_UL);
  void *SlotA = Slot(Tx, A.p), *SlotB = Slot(Tx, B.p), *SlotC = Slot(Tx, C.p);
  void *Sent = nullptr;
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_WaitSlotSent(Tx, &Sent, 60000));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_QueueOutSlot(SlotA)) << Trelvane::Dbg::GetErrorMessage();
  // With two fields per frame, queued slots must alternate between parity 0 and 1. A slot whose
  // parity was not set counts as 0, so SlotA fits first, SlotB is refused until it is set to 1,
  // and SlotC fits again as the start of the next frame.
  EXPECT_EQ(ZEPERR_BAD_PARITY, ZEP_QueueOutSlot(SlotB));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetSlotParity(SlotB, 1));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_QueueOutSlot(SlotB));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_QueueOutSlot(SlotC));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Trelvane::Dbg::GetErrorMessage();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_WaitSlotSent(Tx, &Sent, 1000));
  EXPECT_EQ(SlotA, Sent);
  // The stream is closed while running, without a stop, and only SlotA has been collected.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

// A refused set-up leaves the stream as it was before: the mode's calls
// refuse, and the stream locks, takes a depth and starts as an ordinary one
// or enters the mode again.
TEST_F(AppBufferTest, RefusedSetUpLeavesTheStreamUsable) {
  void *Tx = Open(ZEP_ST_TX0);
  // The fault makes the driver refuse to open the buffer queue, so the set-up fails partway and
  // has to undo what it had done.
  ASSERT_TRUE(SimControl_NS::InjectFault(SkelDrvProtocol_NS::IOCTL_BUFFER_QUEUE_OPEN, 0,
                                         SkelDrvProtocol_NS::DRV_STS_IO_ERROR, 1));
  EXPECT_NE(ZEPERR_NOERROR, ZEP_InitApplicationBuffers(Tx));
  // Without this the fault could still hit the later start or the second set-up, which must
  // succeed.
  SimControl_NS::ClearFaults();
  EXPECT_EQ(uint32_t(STREAM_STATE_OPENED), State(Tx));
  uint32_t Size_UL = 0;
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_GetApplicationBuffersSize(Tx, 0, &Size_UL));
  void *Sent = reinterpret_cast<void *>(1);
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_WaitSlotSent(Tx, &Sent, 0));
  // The text tells this refusal from other causes that share the same error code.
  EXPECT_NE(nullptr, std::strstr(Trelvane::Dbg::GetErrorMessage(), "ApplicationBuffers is not enabled"));
  void *Locked = nullptr;
  EXPECT_EQ(ZEPERR_STREAMNOTRUNNING, ZEP_LockSlotHandle(Tx, &Locked));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 3)) << Trelvane::Dbg::GetErrorMessage();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Trelvane::Dbg::GetErrorMessage();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Locked)) << Trelvane::Dbg::GetErrorMessage();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Locked));
  // The second set-up is made on a stopped stream, after it has run as an ordinary one.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));

  // Entered again, the mode works; a null address array makes no slot.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_InitApplicationBuffers(Tx)) << Trelvane::Dbg::GetErrorMessage();
  // This variable hides the Slot helper for the rest of the test.
  void *Slot = reinterpret_cast<void *>(1);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_CreateSlot(Tx, nullptr, &Slot));
  EXPECT_EQ(reinterpret_cast<void *>(1), Slot);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

// The mode's refusals end with an empty line, their text being a line of
// its own.
TEST_F(AppBufferTest, RefusalTextsEndWithAnEmptyLine) {
  void *Rx = Open(ZEP_ST_RX0);
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_InitApplicationBuffers(Rx));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_InitApplicationBuffers(Tx));
  mpBoard->Ext()->GetSharedInfo()->pLowLatencyMode_E[ZEP_ST_TX0] = 1;
  uint32_t Size_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetApplicationBuffersSize(Rx, 0, &Size_UL));
  AppMemory A(4096, Size_UL), B(4096, Size_UL);
  void *Queued = Slot(Rx, A.p), *Odd = Slot(Tx, B.p), *None = nullptr;
  // The stream is not started, so this slot stays pushed for the whole table, as the destroy case
  // needs.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_QueueInSlot(Queued));
  // Parity 1 on an empty queue is out of turn, because the first slot of a frame must have parity
  // 0.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetSlotParity(Odd, 1));
  // The calls are kept as lambdas so that each runs inside the loop, just before its error text is
  // read, and not while the table is built.
  struct Case {
    const char *pText_c;
    uint32_t Result_UL;
    std::function<uint32_t()> Call;
  } Cases[] = {
      {"Invalid pBufferSize pointer", ZEPERR_INVALIDPOINTER, [&] { return ZEP_GetApplicationBuffersSize(Rx, 0, nullptr); }},
      {"Invalid BufferType value", ZEPERR_BADARG, [&] { return ZEP_GetApplicationBuffersSize(Rx, 1, &Size_UL); }},
      {"Invalid ppBuffer or ppSlot_O pointer", ZEPERR_INVALIDPOINTER, [&] { return ZEP_CreateSlotEx(Rx, nullptr, &None); }},
      {"Invalid pSlot pointer", ZEPERR_INVALIDPOINTER, [&] { return ZEP_WaitSlotFilled(Rx, nullptr, 0); }},
      {"Cannot destroy a pushed slot", ZEPERR_RESOURCELOCKED, [&] { return ZEP_DestroySlot(Queued); }},
      {"Bad subframe index", ZEPERR_BAD_PARITY, [&] { return ZEP_QueueOutSlot(Odd); }},
      {"Invalid pSlot pointer", ZEPERR_INVALIDPOINTER, [&] { return ZEP_TerminateSlot(Queued); }},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.pText_c);
    EXPECT_EQ(C.Result_UL, C.Call());
    const std::string Text = Trelvane::Dbg::GetErrorMessage();
    // The first match must also be the end of the text, so a case fails if its message is followed
    // by anything more than the two line feeds.
    const size_t At = Text.find(C.pText_c);
    ASSERT_NE(std::string::npos, At) << Text;
    EXPECT_EQ(std::string(C.pText_c) + "\n\n", Text.substr(At)) << Text;
  }
  // Queued is still pushed here; closing the stream is accepted all the same.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}
