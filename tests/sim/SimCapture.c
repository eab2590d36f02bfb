/* A plain C program that captures frames from a board through the public
 * calls alone, as an application would: run it under zephrinhd-sim with a
 * QuarlA board whose inputs carry 1080p 59.94. It checks that slots never
 * come faster than the frame clock, that their system times are on
 * CLOCK_MONOTONIC, and that they are whole frame periods (1001/60 ms) apart
 * as stamped, in system time and in board ticks: one period, unless the
 * capture fell a frame behind (a loaded host held the program), and then
 * every frame missed between two slots is counted as dropped. Given
 * MAX_DROPPED, it also checks that the stream counted at most that many
 * dropped slots when the capture kept up (lock, unlock, at once, never a
 * frame behind).
 *
 * usage: sim_capture BOARD FRAMES [MAX_DROPPED] */

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "ZephrinHD.h"

static const double PERIOD_US = 1001000.0 / 60.0;

static uint64_t MonotonicUs(void) {
  struct timespec Now;
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return (uint64_t)Now.tv_sec * 1000000u + (uint64_t)Now.tv_nsec / 1000u;
}

static int Fail(const char *pWhat, uint32_t Status) {
  char Message[512];
  ZEP_GetLastErrorMessage(Message, sizeof(Message));
  fprintf(stderr, "sim_capture: %s failed (%u): %s\n", pWhat, (unsigned)Status, Message);
  return 1;
}

int main(int argc, char **argv) {
  if (argc != 3 && argc != 4) {
    fprintf(stderr, "usage: sim_capture BOARD FRAMES [MAX_DROPPED]\n");
    return 2;
  }
  long MaxDropped = argc == 4 ? atol(argv[3]) : -1;
  uint32_t BoardIndex = (uint32_t)strtoul(argv[1], NULL, 10);
  int Frames = atoi(argv[2]);
  uint64_t StartUs = MonotonicUs();

  void *Board = NULL, *Rx = NULL;
  uint32_t Status = ZEP_OpenBoardHandle(BoardIndex, &Board, NULL, 0);
  if (Status != ZEPERR_NOERROR)
    return Fail("ZEP_OpenBoardHandle", Status);
  int32_t SetupLock = -1;
  Status = ZEP_OpenStreamHandle(Board, ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED, &SetupLock, &Rx, NULL);
  if (Status != ZEPERR_NOERROR)
    return Fail("ZEP_OpenStreamHandle", Status);
  /* 1080p on one 3G level-A link; a receiver takes its clock system (here
   * 1/1.001) from the signal. */
  if ((Status = ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_3G_A_425_1)) != ZEPERR_NOERROR ||
      (Status = ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080p_60Hz)) !=
          ZEPERR_NOERROR)
    return Fail("ZEP_SetStreamProperty", Status);

  /* The capture begins with the start: its frames fall due from then on. */
  uint64_t OpenUs = MonotonicUs();
  if ((Status = ZEP_StartStream(Rx)) != ZEPERR_NOERROR)
    return Fail("ZEP_StartStream", Status);

  int64_t FirstTime = 0, FirstTicks = 0, PreviousFrame = -1;
  uint64_t LastLockUs = 0;
  double MaxLagUs = 0;
  int Errors = 0;
  for (int Frame = 0; Frame < Frames; Frame++) {
    void *Slot = NULL;
    if ((Status = ZEP_LockSlotHandle(Rx, &Slot)) != ZEPERR_NOERROR)
      return Fail("ZEP_LockSlotHandle", Status);
    uint64_t NowUs = MonotonicUs();
    LastLockUs = NowUs;
    int64_t Time = 0, Ticks = 0;
    uint32_t Frequency = 0;
    if ((Status = ZEP_GetSlotSystemTime(Slot, &Time)) != ZEPERR_NOERROR)
      return Fail("ZEP_GetSlotSystemTime", Status);
    if ((Status = ZEP_GetSlotHardwareTimestamp(Slot, &Ticks, &Frequency)) != ZEPERR_NOERROR)
      return Fail("ZEP_GetSlotHardwareTimestamp", Status);
    if (Frame == 0) {
      FirstTime = Time;
      FirstTicks = Ticks;
    }
    /* A system time on CLOCK_MONOTONIC: after the program started, not after now. */
    if (Time + 1 < (int64_t)StartUs || Time > (int64_t)NowUs) {
      fprintf(stderr, "frame %d: time %lld outside [%llu, %llu]\n", Frame, (long long)Time,
              (unsigned long long)StartUs, (unsigned long long)NowUs);
      Errors++;
    }
    /* How far behind its frame the capture got the slot. */
    if ((double)NowUs - (double)Time > MaxLagUs)
      MaxLagUs = (double)NowUs - (double)Time;
    /* Stamped exactly k periods after the first, k later than the slot
     * before: to the microsecond in system time, to the tick on the board
     * clock. */
    double Periods = (double)(Time - FirstTime) / PERIOD_US;
    int64_t GridFrame = (int64_t)(Periods < 0 ? Periods - 0.5 : Periods + 0.5);
    double Expected = (double)FirstTime + (double)GridFrame * PERIOD_US;
    if ((double)Time < Expected - 1.0 || (double)Time > Expected + 1.0 || GridFrame <= PreviousFrame) {
      fprintf(stderr, "frame %d: time %lld, %.3f periods after the first, the slot before %lld periods\n", Frame,
              (long long)Time, Periods, (long long)PreviousFrame);
      Errors++;
    }
    /* 1001/60000 s of the board clock: a whole number of ticks at 27 MHz. */
    int64_t ExpectedTicks = FirstTicks + GridFrame * (int64_t)Frequency * 1001 / 60000;
    if (Frequency == 0 || Ticks != ExpectedTicks) {
      fprintf(stderr, "frame %d: %lld ticks at %u Hz, expected %lld\n", Frame, (long long)Ticks, (unsigned)Frequency,
              (long long)ExpectedTicks);
      Errors++;
    }
    PreviousFrame = GridFrame;
    if ((Status = ZEP_UnlockSlotHandle(Slot)) != ZEPERR_NOERROR)
      return Fail("ZEP_UnlockSlotHandle", Status);
  }
  /* Never faster than the frame clock. */
  uint64_t ElapsedUs = MonotonicUs() - OpenUs;
  if ((double)ElapsedUs < (Frames - 1) * PERIOD_US - 1.0) {
    fprintf(stderr, "%d frames in %llu us: faster than the frame clock\n", Frames, (unsigned long long)ElapsedUs);
    Errors++;
  }
  uint32_t Dropped = 0;
  if ((Status = ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_SLOTS_DROPPED, &Dropped)) != ZEPERR_NOERROR)
    return Fail("ZEP_GetStreamProperty", Status);
  /* Frames can be lost only to a capture that fell behind: a slot it got a
   * period or more after its frame, or a period gone since its last lock. */
  double TailUs = (double)(MonotonicUs() - LastLockUs);
  int Behind = MaxLagUs >= PERIOD_US || TailUs >= PERIOD_US;
  int64_t Missed = PreviousFrame - (Frames - 1);
  if (Missed > 0 && !Behind) {
    fprintf(stderr, "%lld frames missed by a capture at most %.0f us behind its frames\n", (long long)Missed,
            MaxLagUs);
    Errors++;
  }
  if ((int64_t)Dropped < Missed) {
    fprintf(stderr, "%lld frames missed between slots, %u counted as dropped\n", (long long)Missed,
            (unsigned)Dropped);
    Errors++;
  }
  if (MaxDropped >= 0 && (long)Dropped > MaxDropped && !Behind) {
    fprintf(stderr, "%u slots dropped, at most %ld expected\n", (unsigned)Dropped, MaxDropped);
    Errors++;
  }
  if (Behind)
    printf("the capture fell a frame behind (%.0f us after its last lock)\n", TailUs);
  if ((Status = ZEP_StopStream(Rx)) != ZEPERR_NOERROR)
    return Fail("ZEP_StopStream", Status);
  if ((Status = ZEP_CloseStreamHandle(Rx)) != ZEPERR_NOERROR)
    return Fail("ZEP_CloseStreamHandle", Status);
  if ((Status = ZEP_CloseBoardHandle(Board)) != ZEPERR_NOERROR)
    return Fail("ZEP_CloseBoardHandle", Status);
  printf("%d frames in %llu us, %u dropped, at most %.0f us behind a frame, %d errors\n", Frames,
         (unsigned long long)ElapsedUs, (unsigned)Dropped, MaxLagUs, Errors);
  return Errors == 0 ? 0 : 1;
}
