// What a C caller may pass that the library must refuse: handles that name no
// live object of their kind, integers outside an enumeration's values, and
// arguments whose result cannot be given. Each kind is one table; every row
// must answer its error code and leave the caller's variables untouched.

#include "stream/StreamTestFixture.h"

#include "core/Api/ZephrinHD_Internal.h"

#include "ZephrinHD_ClockReconstruction.h"
#include "ZephrinHD_PcieBenchmark.h"

#include <cstring>
#include <functional>
#include <sched.h>

namespace {

// Values no public enumeration lists: its count member comes per row.
const uint32_t UNLISTED_VALUES[] = {0x7FFFFFFFu, 0xFFFFFFFFu, 0x80000000u};

// With the library object, which the clock-reconstruction calls need.
class RobustnessTest : public StreamTest {
protected:
  // The base fixture comes up first because the library object is created on top of it. A fatal
  // assertion only leaves the function it stands in, so without the ASSERT_NO_FATAL_FAILURE
  // wrapper a failed base set-up would still run on into the creation.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StreamTest::SetUp());
    ASSERT_EQ(1, ZEPI_Create_ZephrinHD()) << Trelvane::Dbg::GetErrorMessage();
  }
  // Undoes SetUp in reverse, so the library object is gone before the base fixture takes its own
  // state down.
  void TearDown() override {
    ZEPI_Destroy_ZephrinHD();
    StreamTest::TearDown();
  }
};

// Runs in stages on one board: forged handles while the real stream and slot are live, then the
// closed slot and stream, then the deleted board. The real unlock and close must still succeed
// after the table, which shows that closing or unlocking a forged copy did not touch the object it
// was copied from.
TEST_F(RobustnessTest, HandlesThatNameNoLiveObjectOfTheirKindAreRefused) {
  Unwire();
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx));
  SimControl_NS::AdvanceClockFrames(2);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot));

  // A copy of a live object's bytes: every tag in place, but no object.
  struct Forged {
    // The copy below has no bounds check, so this array must stay at least as large as the biggest
    // class copied into it. The alignment lets the bytes be read as such an object.
    alignas(16) unsigned char pBytes[4096];
  };
  auto Copy = [](void *Handle, size_t Size_sz) {
    auto pCopy = std::make_unique<Forged>();
    std::memcpy(pCopy->pBytes, Handle, Size_sz);
    return pCopy;
  };
  // Copied only after the stream has started and the slot is locked, so the bytes are those of
  // objects in use. The owners must live until the table has run, since Bad keeps bare pointers
  // into them.
  auto ForgedBoard = Copy(Board(), sizeof(CBoard));
  auto ForgedStream = Copy(Rx, sizeof(CBrdStream));
  auto ForgedSlot = Copy(Slot, sizeof(CSlot));
  // Not null, so a null check alone does not refuse it, and a call that read through it to look
  // for a tag would most likely crash.
  void *Stray = reinterpret_cast<void *>(0x10);

  struct Row {
    const char *pWhat_c;
    std::function<uint32_t(void *, uint32_t *)> Call;
  };
  // Covers calls that read and calls that end an object's life. The ones without an output ignore
  // the pointer, so for them only the error code says anything.
  const Row Calls[] = {
      {"board property", [](void *H, uint32_t *p) { return ZEP_GetBoardProperty(H, ZEP_CORE_BP_NB_RXCHANNELS, p); }},
      {"close board", [](void *H, uint32_t *) { return ZEP_CloseBoardHandle(H); }},
      {"stream property", [](void *H, uint32_t *p) { return ZEP_GetStreamProperty(H, ZEP_CORE_SP_IO_TIMEOUT, p); }},
      {"close stream", [](void *H, uint32_t *) { return ZEP_CloseStreamHandle(H); }},
      {"slot id", [](void *H, uint32_t *p) { return ZEP_GetSlotID(H, p); }},
      {"unlock slot", [](void *H, uint32_t *) { return ZEP_UnlockSlotHandle(H); }},
      {"stop timer", [](void *H, uint32_t *) { return ZEP_StopTimer(H); }},
      {"gateway property",
       [](void *H, uint32_t *p) { return ZEP_GetGatewayProperty(H, ZEP_CORE_GATEWAYPROPERTY(0x30000000), p); }},
  };
  // Every call gets every bad handle, 8 x 4 = 32 combinations, so a forged board also goes to the
  // stream, slot, timer and gateway calls.
  void *const Bad[] = {Stray, ForgedBoard->pBytes, ForgedStream->pBytes, ForgedSlot->pBytes};
  for (const Row &Call : Calls)
    for (void *Handle : Bad) {
      SCOPED_TRACE(std::string(Call.pWhat_c) + " with " + std::to_string(reinterpret_cast<uintptr_t>(Handle)));
      // Set afresh for each call, so that a stray write is reported against the call that made it.
      uint32_t Value_UL = 0xC0FFEE;
      EXPECT_EQ(ZEPERR_INVALIDHANDLE, Call.Call(Handle, &Value_UL));
      EXPECT_EQ(0xC0FFEEu, Value_UL);
    }

  // Closed handles: the slot of a closed stream, the stream itself.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  // Shared by the stale-handle calls down to the end of the test, and checked once after the
  // stream and again after the board.
  uint32_t Value_UL = 0xC0FFEE;
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GetSlotID(Slot, &Value_UL));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_UnlockSlotHandle(Slot));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_IO_TIMEOUT, &Value_UL));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_CloseStreamHandle(Rx));
  EXPECT_EQ(0xC0FFEEu, Value_UL);
  // A stream opened after the close does not answer to the closed handle.
  void *Next = Open(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Next);
  // If the new stream took over the old handle value, a caller still holding Rx would reach a
  // stream it never opened.
  EXPECT_NE(Rx, Next);
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_StartStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Next));

  // A board deleted: its handle names nothing any more.
  void *ClosedBoard = Board();
  // The handle is fetched before the reset, while the board still exists to give it.
  mpBoard.reset();
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GetBoardProperty(ClosedBoard, ZEP_CORE_BP_NB_RXCHANNELS, &Value_UL));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_CloseBoardHandle(ClosedBoard));
  EXPECT_EQ(0xC0FFEEu, Value_UL);
}

TEST_F(RobustnessTest, CallsTakingAnEnumerationRefuseUnlistedValues) {
  Unwire();
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx));
  SimControl_NS::AdvanceClockFrames(2);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot));
  void *B = Board();

  struct Row {
    const char *pCall_c;
    uint32_t Count_UL; // the enumeration's count member
    uint32_t Expected_UL;
    std::function<uint32_t(uint32_t, uint32_t *)> Call;
    // Rows that set this expect the output to become 0 along with the error; the others expect it
    // unchanged.
    bool WritesZero_B = false; // the call's answer for no capability
  };
  const Row Rows[] = {
      {"ZEP_GetBoardCapBufferPacking", NB_ZEP_BUFPACKINGS, ZEPERR_INVALIDCAPABILITY,
       [B](uint32_t V, uint32_t *p) {
         return ZEP_GetBoardCapBufferPacking(B, ZEP_BUFFERPACKING(V), reinterpret_cast<int *>(p));
       },
       true},
      {"ZEP_OpenStreamHandle", NB_ZEP_STREAMTYPES, ZEPERR_BADARG,
       [B](uint32_t V, uint32_t *p) {
         // The result is a pointer, so it goes to a local, and a handle that was handed out is
         // turned into a 0 in the output. That breaks the marker and fails the row even if the
         // error code is right.
         void *Stream = nullptr;
         uint32_t Result_UL = ZEP_OpenStreamHandle(B, ZEP_STREAMTYPE(V), 0, nullptr, &Stream, nullptr);
         if (Stream)
           *p = 0;
         return Result_UL;
       }},
      {"ZEP_GetChannelProperty", NB_ZEP_CHANNEL_DIRECTION, ZEPERR_BADARG,
       [B](uint32_t V, uint32_t *p) { return ZEP_GetChannelProperty(B, ZEP_CHANNEL_DIRECTION(V), 0, ZEP_CORE_CP_TYPE, p); }},
      {"ZEP_SetChannelProperty", NB_ZEP_CHANNEL_DIRECTION, ZEPERR_BADARG,
       [B](uint32_t V, uint32_t *) { return ZEP_SetChannelProperty(B, ZEP_CHANNEL_DIRECTION(V), 0, ZEP_CORE_CP_MODE, 0); }},
      {"ZEP_GetSlotTimecode", NB_ZEP_TC_SRC, ZEPERR_BADARG,
       [Slot](uint32_t V, uint32_t *p) {
         // The timecode is written straight into the caller's array, which is why that array has
         // several words rather than one.
         return ZEP_GetSlotTimecode(Slot, ZEP_TIMECODE_SOURCE(V), reinterpret_cast<ZEP_TIMECODE *>(p));
       }},
      {"ZEP_GetClockReconstructionConfidence", NB_ZEP_VIDEOSTANDARDS, ZEPERR_BADARG,
       [](uint32_t V, uint32_t *p) {
         return ZEP_GetClockReconstructionConfidence(ZEP_VIDEOSTANDARD(V), reinterpret_cast<int *>(p), nullptr,
                                                     nullptr);
       }},
      {"ZEP_StartTimer", NB_ZEP_TIMER_SOURCE, ZEPERR_NOTIMPLEMENTED,
       [B](uint32_t V, uint32_t *p) {
         void *Timer = nullptr;
         uint32_t Result_UL = ZEP_StartTimer(B, ZEP_TIMER_SOURCE(V), &Timer);
         if (Timer)
           *p = 0;
         return Result_UL;
       }},
      {"ZEP_GetBoardCapTimerSource", NB_ZEP_TIMER_SOURCE, ZEPERR_INVALIDCAPABILITY,
       [B](uint32_t V, uint32_t *p) {
         return ZEP_GetBoardCapTimerSource(B, ZEP_TIMER_SOURCE(V), reinterpret_cast<int *>(p));
       },
       true},
      {"ZEP_DetectCompanionCard", NB_ZEP_COMPANION_CARD_TYPE, ZEPERR_NOTIMPLEMENTED,
       [B](uint32_t V, uint32_t *p) {
         return ZEP_DetectCompanionCard(B, ZEP_COMPANION_CARD_TYPE(V), reinterpret_cast<int32_t *>(p));
       }},
      {"ZEP_EnableTXMirroring", NB_ZEP_STREAMTYPES, ZEPERR_BADARG,
       [B](uint32_t V, uint32_t *) { return ZEP_EnableTXMirroring(B, ZEP_STREAMTYPE(V), ZEP_ST_TX1); }},
      {"ZEP_PCIeBenchmark", NB_ZEP_PCIEBENCHMARK_DIRECTION, ZEPERR_BADARG,
       [B](uint32_t V, uint32_t *p) {
         ZEP_PCIE_BENCHMARK_MEASURE Measure_X;
         // Cleared first, so a non-zero average afterwards can only come from the call.
         std::memset(&Measure_X, 0, sizeof(Measure_X));
         // The other arguments are non-zero because a zero pass count, loop count or reference
         // frequency is refused with the same code, which would hide whether the direction was
         // checked.
         uint32_t Result_UL = ZEP_PCIeBenchmark(B, static_cast<ZEP_PCIEBENCHMARK_DIRECTION>(V), 4096, 1000, 1, 1, &Measure_X);
         if (Measure_X.AvgPercentage_UL != 0)
           *p = 0;
         return Result_UL;
       }},
  };
  for (const Row &R : Rows) {
    // Four values per row. The count member catches a range check that is off by one; 0x80000000
    // and 0xFFFFFFFF are negative when read as signed, so they catch a check that has only an
    // upper bound.
    std::vector<uint32_t> Values(std::begin(UNLISTED_VALUES), std::end(UNLISTED_VALUES));
    Values.push_back(R.Count_UL);
    for (uint32_t Value_UL : Values) {
      SCOPED_TRACE(std::string(R.pCall_c) + " with " + std::to_string(Value_UL));
      uint32_t pOut_UL[8];
      std::fill(std::begin(pOut_UL), std::end(pOut_UL), 0xC0FFEEu);
      EXPECT_EQ(R.Expected_UL, R.Call(Value_UL, pOut_UL)) << Trelvane::Dbg::GetErrorMessage();
      // Only the first word is compared; the rest is room for larger results.
      EXPECT_EQ(R.WritesZero_B ? 0u : 0xC0FFEEu, pOut_UL[0]);
    }
  }
  // The refused calls must have left the real slot and stream usable, and the slot goes back
  // before its stream closes.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(RobustnessTest, ArgumentsWithoutAnAnswerAreNotReportedAsSuccess) {
  void *B = Board();
  // The CPU one past the last this process may use, when the mask can name it.
  cpu_set_t Allowed_X;
  ASSERT_EQ(0, sched_getaffinity(0, sizeof(Allowed_X), &Allowed_X));
  // Searches down from 63, the highest bit of the 64-bit mask used below, to the first CPU outside
  // the affinity set. With CPUs 0 to 7 allowed it stays at 63; with only 60 to 63 allowed it stops
  // at 59.
  int Absent_i = 63;
  while (Absent_i > 0 && CPU_ISSET(Absent_i, &Allowed_X))
    --Absent_i;
  // The loop ends at 0 without testing it, so this decides the case where all of 0 to 63 are
  // allowed: no CPU is left to name, and the test fails here.
  ASSERT_FALSE(CPU_ISSET(Absent_i, &Allowed_X));

  struct Row {
    const char *pWhat_c;
    std::function<uint32_t(uint32_t *)> Call;
  };
  // At 2 bytes per pixel the first two sizes are 2^33 and 2^32 bytes. Both become 0 when cut to 32
  // bits, so a missing overflow check would look like a successful answer of 0. Only these two
  // rows pass the output on; the others are judged by their code alone.
  const Row Rows[] = {
      {"buffer size beyond 32 bits",
       [](uint32_t *p) { return ZEP_GetBufferSize(65536, 65536, ZEP_BUFPACK_VIDEO_YUV422_8, p); }},
      {"buffer size of 4 GiB exactly",
       [](uint32_t *p) { return ZEP_GetBufferSize(65536, 32768, ZEP_BUFPACK_VIDEO_YUV422_8, p); }},
      {"benchmark of 0 passes",
       [B](uint32_t *p) {
         ZEP_PCIE_BENCHMARK_MEASURE Measure_X;
         uint32_t Result_UL = ZEP_PCIeBenchmark(B, static_cast<ZEP_PCIEBENCHMARK_DIRECTION>(0), 4096, 1000, 0, 1, &Measure_X);
         (void)p;
         return Result_UL;
       }},
      {"benchmark of 0 loops per pass",
       [B](uint32_t *) {
         ZEP_PCIE_BENCHMARK_MEASURE Measure_X;
         return ZEP_PCIeBenchmark(B, static_cast<ZEP_PCIEBENCHMARK_DIRECTION>(0), 4096, 1000, 1, 0, &Measure_X);
       }},
      {"benchmark against a reference frequency of 0",
       [B](uint32_t *) {
         ZEP_PCIE_BENCHMARK_MEASURE Measure_X;
         return ZEP_PCIeBenchmark(B, static_cast<ZEP_PCIEBENCHMARK_DIRECTION>(0), 4096, 0, 1, 1, &Measure_X);
       }},
      {"validation of 0 seconds",
       [](uint32_t *) {
         ZEP_PCIE_BENCHMARK_CHANNEL_SETUP Channel_X = {4096, 1000, ZEP_UNIDIRECTIONAL_BENCHMARK_RX};
         ZEP_PCIE_BENCHMARK_BOARD_SETUP Board_X = {0, &Channel_X, 1};
         // The third value is the duration, 0 here and 1 in the next row, where the channel's
         // reference frequency is 0 instead. Each row spoils one value, so the refusal can be
         // traced to it.
         ZEP_PCIE_BENCHMARK_SETUP Setup_X = {&Board_X, 1, 0, 1, 1};
         ZEP_PCIE_BENCHMARK_MEASURE Rx_X;
         return ZEP_ValidateBoardUsage(Setup_X, &Rx_X, nullptr, nullptr);
       }},
      {"validation of a channel against a reference frequency of 0",
       [](uint32_t *) {
         ZEP_PCIE_BENCHMARK_CHANNEL_SETUP Channel_X = {4096, 0, ZEP_UNIDIRECTIONAL_BENCHMARK_RX};
         ZEP_PCIE_BENCHMARK_BOARD_SETUP Board_X = {0, &Channel_X, 1};
         ZEP_PCIE_BENCHMARK_SETUP Setup_X = {&Board_X, 1, 1, 1, 1};
         ZEP_PCIE_BENCHMARK_MEASURE Rx_X;
         return ZEP_ValidateBoardUsage(Setup_X, &Rx_X, nullptr, nullptr);
       }},
      {"clock reconstruction on no existing CPU",
       [Absent_i](uint32_t *) {
         ZEP_CLOCK_RECONSTRUCTION_PARAMETERS Parameters_X{};
         // The shift needs a 64-bit one, since the CPU number can be as high as 63.
         Parameters_X.CpuAffinityMask_ULL = 1ull << Absent_i;
         return ZEP_StartClockReconstruction(Parameters_X);
       }},
  };
  for (const Row &R : Rows) {
    SCOPED_TRACE(R.pWhat_c);
    uint32_t Value_UL = 0xC0FFEE;
    EXPECT_EQ(ZEPERR_BADARG, R.Call(&Value_UL));
    EXPECT_EQ(0xC0FFEEu, Value_UL);
  }
  // The largest size that fits is still given.
  uint32_t Size_UL = 0;
  // One column less than the refused 4 GiB case: 65535 x 32768 x 2 = 4294901760, which is 65536
  // below 2^32. It guards against a limit that is set too low.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBufferSize(65535, 32768, ZEP_BUFPACK_VIDEO_YUV422_8, &Size_UL));
  EXPECT_EQ(65535u * 32768u * 2u, Size_UL);
}

} // namespace
