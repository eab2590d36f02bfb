// The generic data path through the public stream and slot calls on the
// simulated driver, with a test-only platform and extension.

#include "stream/StreamTestFixture.h"

#include "core/Api/ZephrinHD_Internal.h"

#include <csignal>
#include <functional>
#include <cstring>
#include <sys/wait.h>

using namespace SkelDrvProtocol_NS;

// The clock is moved by hand: start, let three frames arrive, then lock them one by one. Slot IDs,
// system times and the words of the buffers must all tell the same order, so a lost, repeated or
// swapped frame fails at least one check.
TEST_F(StreamTest, CaptureGivesTheSimulatedFramesInOrder) {
  Unwire();
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Trelvane::Dbg::GetErrorMessage();
  EXPECT_EQ(STREAM_STATE_STARTED, State(Rx));
  // All three frames arrive here, before the first lock, so the locks below find them waiting and
  // need no further clock step.
  SimControl_NS::AdvanceClockFrames(3);

  // Starting at -1 lets the first slot pass the strict comparison even if its time is 0.
  int64_t LastTime_LL = -1;
  uint32_t LastFirstWord_UL = 0;
  for (uint32_t n = 0; n < 3; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << Trelvane::Dbg::GetErrorMessage();
    // Preset to a value that is no expected ID, so a call that succeeds without writing its output
    // cannot pass for slot 0.
    uint32_t Id_UL = 0xFFFFFFFF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotID(Slot, &Id_UL));
    EXPECT_EQ(n, Id_UL);
    int64_t Time_LL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSystemTime(Slot, &Time_LL));
    EXPECT_GT(Time_LL, LastTime_LL);
    LastTime_LL = Time_LL;
    uint32_t Size_UL = 0;
    // Words reports the size in bytes; the loops divide by 4 to get the number of 32-bit words.
    uint32_t *pWords_UL = Words(Slot, &Size_UL);
    ASSERT_EQ(uint32_t(TEST_FRAME_BYTES), Size_UL);
    // One frame of the counter pattern: the words count up within the frame,
    // and each frame starts one frame step after the one before.
    for (uint32_t i = 1; i < Size_UL / 4; ++i)
      ASSERT_EQ(pWords_UL[0] + i, pWords_UL[i]) << "word " << i << " of slot " << n;
    // The first frame has no predecessor. Comparing the difference, not the absolute word, keeps
    // the check independent of the frame number the capture began with, and the unsigned
    // subtraction stays right if the counter wraps between two frames.
    if (n > 0) {
      EXPECT_EQ(SimState_NS::PatternWord(1, 0), pWords_UL[0] - LastFirstWord_UL);
    }
    LastFirstWord_UL = pWords_UL[0];
    // The unlock gives the set back to the queue for a new capture. It comes after the last read
    // of pWords_UL, since the content may change from here on.
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(StreamTest, LockWithNothingCapturedTimesOut) {
  Unwire();
  // With no pattern on the input, the clock steps below pass without putting a frame in the queue.
  ASSERT_TRUE(SimControl_NS::SetInputPattern(Node(0), 0, SimState_NS::SIM_PATTERN_NONE, 0));
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_IO_TIMEOUT, 5));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx));
  SimControl_NS::AdvanceClockFrames(2);
  // A lock that gets no slot leaves the caller's variable as it was.
  void *Slot = reinterpret_cast<void *>(1);
  // The address 1 is only a marker and is not dereferenced. Starting from null would hide a lock
  // that writes null on failure.
  EXPECT_EQ(ZEPERR_TIMEOUT, ZEP_LockSlotHandle(Rx, &Slot));
  EXPECT_EQ(reinterpret_cast<void *>(1), Slot);
  // The public result and the logged text carry different codes: the caller gets ZEPERR_TIMEOUT,
  // while the message holds the driver status DRV_STS_TIMEOUT in brackets.
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage())
                                   .find("mpBufQ_O->BufferPop failed [" + std::to_string(DRV_STS_TIMEOUT) + "]"))
      << Trelvane::Dbg::GetErrorMessage();
  // Nothing is held: unlocking has nothing to give back.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(StreamTest, StartingARunningStreamLeavesItRunning) {
  Unwire();
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx));
  // The refusal must not touch the running stream. The state alone would not prove that, so a
  // frame is captured and locked afterwards.
  EXPECT_EQ(ZEPERR_STREAMUSED, ZEP_StartStream(Rx));
  EXPECT_EQ(STREAM_STATE_STARTED, State(Rx));
  SimControl_NS::AdvanceClockFrames(1);
  void *Slot = nullptr;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot));
  // The slot is still locked and the stream still running: the close has to cope with both.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(StreamTest, PlayoutPreloadsAndLoopsBackIntact) {
  // Without Unwire, what TX0 sends comes back on RX0. The receiver starts first so that it is
  // already capturing when the first frame goes out.
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx));
  void *Tx = Open(ZEP_ST_TX0);
  // With a preload of 2, the start only brings the stream to INITIALIZED; the second unlocked slot
  // takes it to STARTED.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 2));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Trelvane::Dbg::GetErrorMessage();
  EXPECT_EQ(STREAM_STATE_INITIALIZED, State(Tx));

  // The first depth locks come from the free list, at once.
  constexpr uint32_t DEPTH = 4;
  // The handles are kept because all four slots are held at once, then filled and unlocked in the
  // order they were locked.
  std::vector<void *> Slots;
  for (uint32_t n = 0; n < DEPTH; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot));
    uint32_t Id_UL = 0;
    ZEP_GetSlotID(Slot, &Id_UL);
    EXPECT_EQ(n, Id_UL);
    Slots.push_back(Slot);
  }
  // Four locks are pending and the depth is 4, so a fifth could not be served by any set. It is
  // refused at once instead of waiting for the time-out.
  void *Extra = nullptr;
  EXPECT_EQ(ZEPERR_INVALIDSTREAM, ZEP_LockSlotHandle(Tx, &Extra));

  // The upper half of a word names the frame and the lower half the position: frame 0 holds
  // 0x10000, 0x10001 and so on, frame 3 starts at 0x40000. Swapped or mixed frames therefore show
  // up. This needs frames of at most 0x10000 words, otherwise the ranges would overlap.
  for (uint32_t n = 0; n < DEPTH; ++n) {
    uint32_t Size_UL = 0;
    uint32_t *pWords_UL = Words(Slots[n], &Size_UL);
    for (uint32_t i = 0; i < Size_UL / 4; ++i)
      pWords_UL[i] = (n + 1) * 0x10000 + i;
    // Unlocking a TX slot is what hands it to the driver, so the words must be complete before
    // this call.
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slots[n]));
    if (n == 0) {
      // Preload engages on the first push, the channel starts at the second.
      EXPECT_EQ(std::vector<uint32_t>{2}, Kind(Tx)->mEngaged);
      EXPECT_EQ(STREAM_STATE_INITIALIZED, State(Tx));
    } else if (n == 1) {
      EXPECT_EQ(STREAM_STATE_STARTED, State(Tx));
    }
  }
  // Nothing is locked any more.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_UnlockSlotHandle(Slots[0]));

  // One clock step for each frame queued. The receiver holds all four until the loop below starts
  // to lock them.
  SimControl_NS::AdvanceClockFrames(DEPTH);
  for (uint32_t n = 0; n < DEPTH; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << Trelvane::Dbg::GetErrorMessage();
    uint32_t Size_UL = 0;
    uint32_t *pWords_UL = Words(Slot, &Size_UL);
    ASSERT_EQ(uint32_t(TEST_FRAME_BYTES), Size_UL);
    for (uint32_t i = 0; i < Size_UL / 4; ++i)
      ASSERT_EQ((n + 1) * 0x10000 + i, pWords_UL[i]) << "frame " << n << " word " << i;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  // Sent sets come back to the application for refilling.
  void *Sent = nullptr;
  // The handle is the same as that of the first slot, because slot objects are reused with their
  // buffer sets. A kept handle may thus stand for a later slot; only the slot ID goes on counting.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Sent));
  EXPECT_EQ(Slots[0], Sent);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// ---- Records ------------------------------------------------------------------------------

TEST_F(StreamTest, SecondHandlesOfAType) {
  // The processing mode tells handles of one type apart: 0x02000001 and 0x02000002 can be open
  // together, while a second 0x02000001 is refused further down.
  void *First = Open(ZEP_ST_RX0, 0x02000001);
  // Another part of the same RX channel: a valid handle, configuration owned
  // by the first.
  void *Second = nullptr;
  // Passing a flag pointer asks for the configuration. Starting at -1 shows that the call really
  // wrote its answer: 0 for not granted, 1 for granted.
  int32_t Lock_i = -1;
  // ZEPERR_SETUPLOCKED is not a failed open. The handle is valid, counts as a reference and has to
  // be closed like any other.
  EXPECT_EQ(ZEPERR_SETUPLOCKED, ZEP_OpenStreamHandle(Board(), ZEP_ST_RX0, 0x02000002, &Lock_i, &Second, nullptr));
  EXPECT_EQ(0, Lock_i);
  ASSERT_NE(nullptr, CBrdStream::ValidateHandle(Second));
  uint32_t Count_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Second, ZEP_CORE_SP_REF_COUNT, &Count_UL));
  EXPECT_EQ(2u, Count_UL);
  // The owner's setting holds; the other handle cannot change it.
  EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, ZEP_SetStreamProperty(Second, ZEP_CORE_SP_BUFFER_PACKING, 3));
  // Both handles try the same property with the same value, so ownership is the only difference
  // between the refusal and the success.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(First, ZEP_CORE_SP_BUFFER_PACKING, 3));
  // The same part of the channel again, and a second TX handle: refused.
  void *Third = reinterpret_cast<void *>(1);
  EXPECT_EQ(ZEPERR_STREAMUSED, ZEP_OpenStreamHandle(Board(), ZEP_ST_RX0, 0x02000001, nullptr, &Third, nullptr));
  EXPECT_EQ(reinterpret_cast<void *>(1), Third); // a refused open hands out nothing
  void *Tx = Open(ZEP_ST_TX0);
  // The third argument of Open is the result the test expects.
  Open(ZEP_ST_TX0, 0, ZEPERR_STREAMUSED);
  for (void *Stream : {First, Second, Tx})
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
  // Once the last handle of a channel has gone, its entry in the shared board information must be
  // back at NO_STREAM, or later opens would find the channel taken.
  EXPECT_EQ(uint32_t(BOARD_SHAREDINFO_NO_STREAM), mpBoard->GetChnStreamType(true, 0));
  EXPECT_EQ(uint32_t(BOARD_SHAREDINFO_NO_STREAM), mpBoard->GetChnStreamType(false, 0));
}

// A handle opened without a configuration flag never owns the type's
// configuration, even when nobody does; closing the owner frees it for the
// next handle that asks.
TEST_F(StreamTest, ConfigurationBelongsToAHandleThatAskedForIt) {
  void *Silent = nullptr, *Owner = nullptr, *Next = nullptr;
  int32_t Flag_i = -1;
  // The null flag pointer is what makes this handle silent. It is opened first on purpose: being
  // the first handle of the type must not be enough to own the configuration.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(Board(), ZEP_ST_RX0, TEST_EXT_ID + 1, nullptr, &Silent, nullptr));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(Board(), ZEP_ST_RX0, TEST_EXT_ID + 2, &Flag_i, &Owner, nullptr));
  EXPECT_EQ(1, Flag_i);
  EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, ZEP_SetStreamProperty(Silent, ZEP_CORE_SP_BUFFER_PACKING, 3));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Owner, ZEP_CORE_SP_BUFFER_PACKING, 3));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Owner));
  // Reset, so that the 1 left by the owner's open cannot pass for the answer of the next one.
  Flag_i = -1;
  // The result is NOERROR and not ZEPERR_SETUPLOCKED although Silent is still open: what counts is
  // whether an owner exists, not whether other handles do.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(Board(), ZEP_ST_RX0, TEST_EXT_ID + 3, &Flag_i, &Next, nullptr));
  EXPECT_EQ(1, Flag_i);
  for (void *Stream : {Silent, Next})
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
}

TEST_F(StreamTest, AllRecordsUsedRefusesCleanly) {
  std::vector<void *> Streams;
  // Each open needs its own processing mode, or it would be refused as a duplicate before the
  // table is full. Only the first gets the configuration; the others answer ZEPERR_SETUPLOCKED and
  // still take a record.
  for (uint32_t i = 0; i < STREAMINGBRDEXT_NB_RECORDS; ++i)
    Streams.push_back(Open(ZEP_ST_RX0, TEST_EXT_ID + i, i == 0 ? ZEPERR_NOERROR : ZEPERR_SETUPLOCKED));
  void *Stream = reinterpret_cast<void *>(1);
  // Offset 30 must not be among those opened above, which holds while the table has at most 30
  // records. With a used offset the refusal would be for the duplicate and not for the full table.
  EXPECT_EQ(ZEPERR_NOTENOUGHRESOURCE,
            ZEP_OpenStreamHandle(Board(), ZEP_ST_RX0, TEST_EXT_ID + 30, nullptr, &Stream, nullptr));
  EXPECT_EQ(reinterpret_cast<void *>(1), Stream); // a refused open hands out nothing
  // The refused open must not have raised the reference count, otherwise it could not come back to
  // 0 after the closes.
  EXPECT_EQ(STREAMINGBRDEXT_NB_RECORDS, mpBoard->Ext()->GetRefCnt(ZEP_ST_RX0));
  for (void *One : Streams)
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(One));
  EXPECT_EQ(0u, mpBoard->Ext()->GetRefCnt(ZEP_ST_RX0));
  // The mode that was refused with a full table now opens, so the closes have really freed their
  // records.
  Open(ZEP_ST_RX0, TEST_EXT_ID + 30);
}

TEST_F(StreamTest, ProcessingModeFamilies) {
  // No family: the board's default extension.
  void *Stream = Open(ZEP_ST_RX1, 0x00000005);
  // The handle keeps the completed mode: 0x00000005 was asked for, and the default extension's ID
  // has been added to it.
  EXPECT_EQ(TEST_EXT_ID + 5, Kind(Stream)->GetProcMode());
  void *Missing = reinterpret_cast<void *>(1);
  EXPECT_EQ(ZEPERR_BADARG, ZEP_OpenStreamHandle(Board(), ZEP_ST_RX1, 0x10000002, nullptr, &Missing, nullptr));
  EXPECT_EQ(reinterpret_cast<void *>(1), Missing); // a refused open hands out nothing
  // The message shows only the family part of the mode: 0x10000002 is reported as 10000000h,
  // without the low 2.
  EXPECT_NE(nullptr, std::strstr(Trelvane::Dbg::GetErrorMessage(), "This board doesn't handle this board extension (10000000h)"));
}

TEST_F(StreamTest, HandlesOfTheWrongKindAreRefused) {
  void *Rx = Open(ZEP_ST_RX0);
  void *Slot = nullptr;
  // Handles of all kinds are plain void pointers, so the compiler cannot catch a mix-up; each
  // public call has to check the kind itself.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_StartStream(Board()));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_LockSlotHandle(Board(), &Slot));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_UnlockSlotHandle(Rx));
  // This handle is of the right kind, so the answer comes from the state check and not from the
  // kind check.
  EXPECT_EQ(ZEPERR_STREAMNOTRUNNING, ZEP_LockSlotHandle(Rx, &Slot));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_CloseStreamHandle(nullptr));
}

TEST_F(StreamTest, DamagedRecordsAreRangeChecked) {
  void *Rx = Open(ZEP_ST_RX0);
  uint32_t Record_UL = Kind(Rx)->GetStrmIdx();
  // This points into the record table the library itself works on, so a change made here is seen
  // by its next call.
  STREAM_HANDLE_SHAREDINFO *pRecord = mpBoard->Ext()->Record(Record_UL);
  uint32_t Type_UL = pRecord->StreamType_E;
  // Another process wrote a type outside the per-type arrays.
  pRecord->StreamType_E = 0x7FFFFFFF;
  uint32_t Value_UL = 0;
  // The checks ask only for a refusal, not for a certain error code. What matters is that the bad
  // type is not used as an array index.
  EXPECT_NE(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, &Value_UL));
  EXPECT_NE(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, 1));
  EXPECT_NE(ZEPERR_NOERROR, mpBoard->Ext()->InitStream(Record_UL, 0, 0, 0, 4, 1));
  // Valid records run from 0 to STREAMINGBRDEXT_NB_RECORDS - 1, so this is the first index past
  // the table.
  EXPECT_EQ(ZEPERR_FATALERROR, mpBoard->Ext()->GetStreamState(STREAMINGBRDEXT_NB_RECORDS, nullptr, nullptr, nullptr,
                                                              nullptr, nullptr));
  // The true type goes back in before the close, which has to release what was booked under that
  // type.
  pRecord->StreamType_E = Type_UL;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// ---- Records of ended processes ---------------------------------------------------------------

class StreamDeadProcessTest : public StreamTest {
protected:
  // A child opens the board and a TX0 stream, then is killed.
  void KillChildWithStream() {
    // The child opens its own board object, as another process would, and reports back in one
    // byte: Read_sz 1 means that the answer arrived, Result_c 0 that the open succeeded. The
    // ASSERT lines here leave only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    CBoardUserChild Child_X = ForkBoardUser([](CStreamTestBoard &Board) {
      void *Stream = nullptr;
      return ZEP_OpenStreamHandle(Board.GetHandle(), ZEP_ST_TX0, 0, nullptr, &Stream, nullptr);
    });
    pid_t Child = Child_X.Pid;
    ASSERT_NE(-1, Child);
    ASSERT_EQ(1, Child_X.Read_sz);
    ASSERT_EQ(0, Child_X.Result_c);
    // The child holds the channel while it lives.
    Open(ZEP_ST_TX0, 0, ZEPERR_STREAMUSED);
    // SIGKILL cannot be caught, so the child runs no clean-up and its stream record and channel
    // stay marked as used.
    kill(Child, SIGKILL);
    int Status_i = 0;
    // An ended child keeps its process ID until it is waited for. Without this step the tests
    // could run while the child still counts as a process.
    ASSERT_EQ(Child, waitpid(Child, &Status_i, 0));
  }
};

// No explicit clean-up call is made: the open itself has to notice that the holder of TX0 has
// ended. The same open was refused with ZEPERR_STREAMUSED while the child lived.
TEST_F(StreamDeadProcessTest, NextCreationFreesRecordsAndChannels) {
  ASSERT_NO_FATAL_FAILURE(KillChildWithStream());
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_NE(nullptr, Tx);
  EXPECT_EQ(1u, mpBoard->Ext()->GetRefCnt(ZEP_ST_TX0));
  // The reference count covers one stream type only. Summing Used_B over the whole table also
  // shows a record left behind elsewhere; the 1 that remains belongs to the handle just opened.
  uint32_t Used_UL = 0;
  for (uint32_t r = 0; r < STREAMINGBRDEXT_NB_RECORDS; ++r)
    Used_UL += mpBoard->Ext()->Record(r)->Used_B;
  EXPECT_EQ(1u, Used_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(StreamDeadProcessTest, UnreadableProcessListFreesNothing) {
  ASSERT_NO_FATAL_FAILURE(KillChildWithStream());
  // When the request for the process IDs fails, ended and living holders cannot be told apart. The
  // record must then be kept and the open refused, since freeing it could take the channel from a
  // living process.
  ASSERT_TRUE(SimControl_NS::InjectFault(IOCTL_PROCESS_ID, 0, DRV_STS_FAILED, 1, Node(0)));
  Open(ZEP_ST_TX0, 0, ZEPERR_STREAMUSED);
  SimControl_NS::ClearFaults();
  // The same open succeeds once the list can be read, so the failed attempt did no lasting harm to
  // the records.
  void *Tx = Open(ZEP_ST_TX0);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

// ---- Internal lookups ---------------------------------------------------------------------

TEST_F(StreamTest, InternalLookupsOfStreamsAndSlots) {
  Unwire();
  void *Rx = Open(ZEP_ST_RX0);
  // The buffer queue exists only from the start on; before it the lookup answers null.
  EXPECT_EQ(nullptr, ZEPI_GetBufferQueue(Rx));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx));
  SimControl_NS::AdvanceClockFrames(1);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot));
  EXPECT_EQ(Rx, ZEPI_GetStreamHandle(Slot));
  EXPECT_EQ(Board(), ZEPI_GetBoardHandle(Rx));
  // The lookup goes up one level at a time: a slot leads to its stream and a stream to its board,
  // but a slot does not lead straight to the board.
  EXPECT_EQ(nullptr, ZEPI_GetBoardHandle(Slot));
  EXPECT_NE(nullptr, ZEPI_GetBufferQueue(Rx));
  EXPECT_EQ(0u, ZEPI_GetBufId(Slot));
  // 0xFFFFFFFF is the answer for a handle that is not a slot, as 0 is a valid buffer ID.
  EXPECT_EQ(0xFFFFFFFFu, ZEPI_GetBufId(Rx));
  uint8_t *pBuffer = nullptr, *pDirect = nullptr;
  uint32_t Size_UL = 0;
  // The same buffer is reached in two ways, by index through the stream and through the locked
  // slot's handle. Equal pointers show that both give the one buffer and not a copy.
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_GetSlotBufferPointer(Rx, 0, 0, &pBuffer, &Size_UL));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, 0, &pDirect, &Size_UL));
  EXPECT_EQ(pDirect, pBuffer);
  EXPECT_EQ(ZEPERR_BADARG, ZEPI_GetSlotBufferPointer(Rx, 9, 0, &pBuffer, &Size_UL));
  // A stream kind without GPU extension: the request is taken, not applied.
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_AllocateBufferGpuExt(Rx, 1));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEPI_AllocateBufferGpuExt(Slot, 1));
  // Two different variables, because stream and slot each keep a user pointer of their own;
  // setting the slot's must not replace the stream's.
  int Stream_i = 0, Slot_i = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_SetUserData(Rx, &Stream_i));
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_SetUserData(Slot, &Slot_i));
  EXPECT_EQ(&Stream_i, ZEPI_GetUserData(Rx));
  EXPECT_EQ(&Slot_i, ZEPI_GetUserData(Slot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// ---- Stream properties ------------------------------------------------------------------------

TEST_F(StreamTest, StreamPropertySetters) {
  void *Rx = Open(ZEP_ST_RX0);
  void *Tx = Open(ZEP_ST_TX0);
  struct Case {
    void *Stream;
    uint32_t Property_UL, Value_UL, Error_UL;
  };
  // The rows run in order on the same two streams and accepted values stay. The last TX depth of 2
  // and output mode of 2 are used by the checks below, so moving or adding rows can change those.
  // An input needs a depth of at least 2, while an output takes 1.
  const Case Cases[] = {
      {Rx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 1, ZEPERR_BADARG},
      {Rx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 2, ZEPERR_NOERROR},
      {Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 1, ZEPERR_NOERROR},
      {Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 33, ZEPERR_BADARG},
      {Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 2, ZEPERR_NOERROR},
      {Rx, ZEP_CORE_SP_TRANSFER_SCHEME, 1, ZEPERR_NOERROR},
      {Rx, ZEP_CORE_SP_TRANSFER_SCHEME, 2, ZEPERR_NOTIMPLEMENTED},
      {Rx, ZEP_CORE_SP_TRANSFER_SCHEME, 3, ZEPERR_BADARG},
      {Rx, ZEP_CORE_SP_TX_OUTPUT, 1, ZEPERR_TXPROPERTY},
      {Tx, ZEP_CORE_SP_TX_OUTPUT, 3, ZEPERR_BADARG},
      {Tx, ZEP_CORE_SP_TX_OUTPUT, 2, ZEPERR_NOERROR},
      {Rx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1, ZEPERR_TXPROPERTY},
      {Rx, ZEP_CORE_SP_REF_COUNT, 1, ZEPERR_READONLYPROPERTY},
      {Rx, ZEP_CORE_SP_SLOTS_COUNT, 1, ZEPERR_READONLYPROPERTY},
      {Rx, ZEP_CORE_SP_ABNORMALLY_DELAYED_INTERRUPTS, 1, ZEPERR_INVALIDPROPERTY},
      {Rx, 0x0100001F, 1, ZEPERR_INVALIDPROPERTY},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(C.Error_UL, ZEP_SetStreamProperty(C.Stream, C.Property_UL, C.Value_UL))
        << std::hex << C.Property_UL << " value " << C.Value_UL;
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_CORE_SP_TX_OUTPUT, &Value_UL));
  EXPECT_EQ(2u, Value_UL);
  // The slot count belongs to a running stream: it is refused here for the state, not as an
  // unknown property.
  EXPECT_EQ(ZEPERR_STREAMNOTRUNNING, ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_SLOTS_COUNT, &Value_UL));

  // Preload may exceed the depth by one, not more.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 4));
  // The setter took 4 because the depth could still change; only the start compares the two. With
  // a depth of 2 the limit is 2 + 1 = 3, so 4 fails here and 3 passes below.
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_StartStream(Tx));
  // A refused start leaves the stream opened, which is why the preload can still be corrected.
  EXPECT_EQ(STREAM_STATE_OPENED, State(Tx));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 3));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx));
  EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 3));
  EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 2));
  // The same value again is no change.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 3));

  char pText_c[4096];
  // Eight bytes are too few, so the call fails and writes the size it needs into the same
  // variable.
  uint32_t Size_UL = 8;
  EXPECT_EQ(ZEPERR_BADSIZE, Kind(Rx)->GetDebugStreamInformation(pText_c, &Size_UL));
  uint32_t Needed_UL = Size_UL;
  // One byte short is the edge case. The refusal puts the needed size back into Size_UL, which is
  // why the next call succeeds without setting it again.
  Size_UL = Needed_UL - 1;
  EXPECT_EQ(ZEPERR_BADSIZE, Kind(Rx)->GetDebugStreamInformation(pText_c, &Size_UL));
  EXPECT_EQ(Needed_UL, Size_UL);
  EXPECT_EQ(ZEPERR_NOERROR, Kind(Rx)->GetDebugStreamInformation(pText_c, &Size_UL));
  // The needed size includes the terminating zero, so the text is one shorter.
  EXPECT_EQ(Needed_UL - 1, std::strlen(pText_c));
}

// Each refusal of the start, lock, unlock and property calls leaves its own
// text, and the debug text of a stream is one "name = value" line per field.
TEST_F(StreamTest, RefusalsOfTheStreamCallsSayWhy) {
  void *Rx = Open(ZEP_ST_RX0);
  void *Tx = Open(ZEP_ST_TX0);
  // The lambdas below take these by reference, so the unlock rows use the handles that the lock
  // rows stored earlier in the same run.
  void *Slot = nullptr, *First = nullptr, *Second = nullptr;
  // An empty Text_c means that only the result is checked.
  struct Case {
    const char *What_c;
    std::function<uint32_t()> Call;
    uint32_t Error_UL;
    const char *Text_c;
  };
  // The rows form one sequence: depth 2, a preload that is too large, its correction, the start,
  // two locks, two unlocks. A row depends on the state left by those before it. The null output is
  // tried on a stream that is not started and still answers ZEPERR_INVALIDPOINTER, so the pointer
  // is checked before the state.
  const Case Cases[] = {
      {"lock before the start", [&] { return ZEP_LockSlotHandle(Tx, &Slot); }, ZEPERR_STREAMNOTRUNNING,
       "Stream is not started"},
      {"lock without an output", [&] { return ZEP_LockSlotHandle(Tx, nullptr); }, ZEPERR_INVALIDPOINTER,
       "Invalid slot pointer received"},
      {"output mode of an input", [&] { return ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_TX_OUTPUT, 1); },
       ZEPERR_TXPROPERTY, "Only available on transmission stream"},
      {"output mode 3", [&] { return ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_TX_OUTPUT, 3); }, ZEPERR_BADARG,
       "Bad output mode value (00000003h)"},
      {"transfer scheme 3", [&] { return ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_TRANSFER_SCHEME, 3); },
       ZEPERR_BADARG, "Bad transfer scheme value (00000003h)"},
      {"input depth 1", [&] { return ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 1); }, ZEPERR_BADARG,
       "Invalid buffer queue depth value (1)"},
      {"read-only property", [&] { return ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_SLOTS_COUNT, 1); },
       ZEPERR_READONLYPROPERTY, "Read-only property"},
      {"depth 2", [&] { return ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 2); }, ZEPERR_NOERROR, ""},
      {"preload 4", [&] { return ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 4); }, ZEPERR_NOERROR,
       ""},
      {"preload beyond the depth", [&] { return ZEP_StartStream(Tx); }, ZEPERR_BADCONFIG,
       "To much preload (4) towards buffer queue depth (2)"},
      {"preload 0", [&] { return ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 0); }, ZEPERR_NOERROR,
       ""},
      {"start", [&] { return ZEP_StartStream(Tx); }, ZEPERR_NOERROR, ""},
      {"start again", [&] { return ZEP_StartStream(Tx); }, ZEPERR_STREAMUSED, "Stream is already started"},
      {"depth on-line", [&] { return ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 3); },
       ZEPERR_OFFLINEPROPERTY, "Cannot set buffer queue depth on-line"},
      {"first lock", [&] { return ZEP_LockSlotHandle(Tx, &First); }, ZEPERR_NOERROR, ""},
      {"second lock", [&] { return ZEP_LockSlotHandle(Tx, &Second); }, ZEPERR_NOERROR, ""},
      {"lock beyond the depth", [&] { return ZEP_LockSlotHandle(Tx, &Slot); }, ZEPERR_INVALIDSTREAM,
       "Cannot lock more slot than the buffer queue depth"},
      {"first unlock", [&] { return ZEP_UnlockSlotHandle(First); }, ZEPERR_NOERROR, ""},
      {"second unlock", [&] { return ZEP_UnlockSlotHandle(Second); }, ZEPERR_NOERROR, ""},
      {"unlock with nothing locked", [&] { return ZEP_UnlockSlotHandle(Second); }, ZEPERR_INVALIDPOINTER,
       "No pending lock"},
      {"unlock of no slot", [&] { return Kind(Tx)->UnlockSlot(nullptr); }, ZEPERR_INVALIDPOINTER,
       "Bad pSlot_O pointer"},
  };
  for (const Case &C : Cases) {
    // Cleared before each call, so a text left by an earlier row cannot satisfy this one.
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(C.Error_UL, C.Call()) << C.What_c;
    const std::string Text = Trelvane::Dbg::GetErrorMessage();
    if (*C.Text_c) {
      EXPECT_NE(std::string::npos, Text.find(C.Text_c)) << C.What_c << ": " << Text;
    }
  }

  std::vector<char> Text(8192);
  uint32_t Size_UL = static_cast<uint32_t>(Text.size());
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_GetDebugStreamInfo(Tx, Text.data(), &Size_UL));
  const std::string Info = Text.data();
  // Position 0 means that the text begins with these lines, not just that it contains them.
  EXPECT_EQ(0u, Info.find("mpBufferSize_UL[0] = " + std::to_string(TEST_FRAME_BYTES) + "\nmpBufferSize_UL[1] = 0\n"))
      << Info;
  // The newlines on both sides make whole lines match. The total is 2 because the lock refused
  // beyond the depth is not counted, and pending is 0 after the two unlocks.
  for (const char *Line_c : {"\nmpBufferSize_UL[55] = 0\nmAppBufEnabled_B = 0\n", "\nmTotalLockedSlotCnt_UL = 2\n",
                             "\nmPendingLockedSlotCnt_UL = 0\n"})
    EXPECT_NE(std::string::npos, Info.find(Line_c)) << Line_c;
  // The last match must start exactly its own length before the end, so this line closes the text
  // with nothing after it.
  EXPECT_EQ(Info.size() - std::strlen("mPreloadEngaged_B = 0\n"), Info.rfind("mPreloadEngaged_B = 0\n"));
  for (void *Stream : {Rx, Tx})
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
}

TEST_F(StreamTest, TxLocksWaitForSentSetsOnceTheFreeListIsUsed) {
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_IO_TIMEOUT, 5));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx));
  // With no preload set, the start goes straight to STARTED, without the INITIALIZED stage seen
  // with a preload of 2.
  EXPECT_EQ(STREAM_STATE_STARTED, State(Tx));
  void *Slot = nullptr;
  // Four rounds use up the free list of the default depth of 4.
  for (uint32_t n = 0; n < 4; ++n) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  // Pushes complete at once in the simulated driver: the fifth lock gets the
  // first set back.
  void *First = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &First));
  uint32_t Id_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotID(First, &Id_UL));
  // The buffer set is the first one again but the slot is new: IDs count locks, so the fifth is 4.
  EXPECT_EQ(4u, Id_UL);
  int64_t Time_LL = 0;
  // The system time is a property of captured slots; a TX slot refuses it with its own error.
  EXPECT_EQ(ZEPERR_RXPROPERTY, ZEP_GetSlotSystemTime(First, &Time_LL));
  uint32_t Count_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_CORE_SP_SLOTS_COUNT, &Count_UL));
  // Four pushes, none aborted by the driver, plus the sets the channel dropped.
  uint32_t Dropped_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_CORE_SP_SLOTS_DROPPED, &Dropped_UL));
  // The slot count includes dropped sets: with none dropped it is 4, with two it would be 6. The
  // clock is not moved between the two reads, so they describe the same moment.
  EXPECT_EQ(4u + Dropped_UL, Count_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(StreamTest, ASlotUnlockedTwiceIsPushedOnce) {
  Unwire();
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx));
  SimControl_NS::AdvanceClockFrames(3);
  void *First = nullptr, *Second = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &First));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Second));
  // This reads the push count from the simulated driver, not from the library, so a push that was
  // wrongly let through is seen. Rx is the only open stream, hence the front queue. With no queue
  // the answer is 0xFFFFFFFF, and the sum with 1 wraps to 0, so the check below fails.
  auto Pushed = [] {
    std::vector<SimControl_NS::CSimQueueState> Queues = SimControl_NS::QueueStates(Node(0));
    return Queues.empty() ? 0xFFFFFFFFu : Queues.front().Pushed_UL;
  };
  // Taken after the start and the locks, so that only the pushes made by the unlocks are counted.
  const uint32_t Before_UL = Pushed();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(First));
  // Another slot is still locked, so the pending count alone would let the
  // second unlock of the first slot through: it must still be refused.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_UnlockSlotHandle(First));
  EXPECT_EQ(Before_UL + 1, Pushed());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Second));
  EXPECT_EQ(Before_UL + 2, Pushed());
  // Now no lock is pending at all, so this refusal covers the other case: a repeated unlock with
  // nothing held.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_UnlockSlotHandle(Second));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(StreamTest, AZeroSlotTimeOutAnswersAtOnce) {
  Unwire();
  ASSERT_TRUE(SimControl_NS::SetInputPattern(Node(0), 0, SimState_NS::SIM_PATTERN_NONE, 0));
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_IO_TIMEOUT, 0));
  uint32_t Timeout_UL = 0xFFFF;
  // Zero must be kept as a real value and not be replaced by a default; the preset 0xFFFF shows
  // that the read wrote it.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_IO_TIMEOUT, &Timeout_UL));
  EXPECT_EQ(0u, Timeout_UL);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx));
  // The virtual clock stands still: a lock that waited at all would never end.
  void *Slot = reinterpret_cast<void *>(1);
  EXPECT_EQ(ZEPERR_TIMEOUT, ZEP_LockSlotHandle(Rx, &Slot));
  EXPECT_EQ(reinterpret_cast<void *>(1), Slot);
  // With a frame there, the same lock takes it.
  ASSERT_TRUE(SimControl_NS::SetInputPattern(Node(0), 0, SimState_NS::SIM_PATTERN_COUNTER, 0));
  // The pattern was switched on while the stream runs, but a frame arrives only when the clock
  // moves.
  SimControl_NS::AdvanceClockFrames(2);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot));
  EXPECT_NE(nullptr, Slot);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}
