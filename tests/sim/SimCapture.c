/* A plain C program that captures frames from a board through the public
 * calls alone, as an application would: run it under zephrinhd-sim with a
 * QuarlA board whose inputs carry 1080p 59.94. It checks that slots never
 * come faster than the frame clock, that their system times are on
 * CLOCK_MONOTONIC, and that they are one frame period (1001/60 ms) apart as
 * stamped, in system time and in board ticks. Given MAX_DROPPED, it also
 * checks that the stream counted at most that many dropped slots: a capture
 * that keeps up (lock, unlock, at once) drops none.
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

  int64_t FirstTime = 0, PreviousTime = 0, FirstTicks = 0;
  int Errors = 0;
  for (int Frame = 0; Frame < Frames; Frame++) {
    void *Slot = NULL;
    if ((Status = ZEP_LockSlotHandle(Rx, &Slot)) != ZEPERR_NOERROR)
      return Fail("ZEP_LockSlotHandle", Status);
    uint64_t NowUs = MonotonicUs();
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
    /* Stamped exactly k periods after the first: to the microsecond in
     * system time, to the tick on the board clock. */
    double Expected = (double)FirstTime + Frame * PERIOD_US;
    if ((double)Time < Expected - 1.0 || (double)Time > Expected + 1.0 || (Frame > 0 && Time <= PreviousTime)) {
      fprintf(stderr, "frame %d: time %lld, expected %.1f\n", Frame, (long long)Time, Expected);
      Errors++;
    }
    /* 1001/60000 s of the board clock: a whole number of ticks at 27 MHz. */
    int64_t ExpectedTicks = FirstTicks + (int64_t)Frame * (int64_t)Frequency * 1001 / 60000;
    if (Frequency == 0 || Ticks != ExpectedTicks) {
      fprintf(stderr, "frame %d: %lld ticks at %u Hz, expected %lld\n", Frame, (long long)Ticks, (unsigned)Frequency,
              (long long)ExpectedTicks);
      Errors++;
    }
    PreviousTime = Time;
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
  if (MaxDropped >= 0 && (long)Dropped > MaxDropped) {
    fprintf(stderr, "%u slots dropped, at most %ld expected\n", (unsigned)Dropped, MaxDropped);
    Errors++;
  }
  if ((Status = ZEP_StopStream(Rx)) != ZEPERR_NOERROR)
    return Fail("ZEP_StopStream", Status);
  if ((Status = ZEP_CloseStreamHandle(Rx)) != ZEPERR_NOERROR)
    return Fail("ZEP_CloseStreamHandle", Status);
  if ((Status = ZEP_CloseBoardHandle(Board)) != ZEPERR_NOERROR)
    return Fail("ZEP_CloseBoardHandle", Status);
  printf("%d frames in %llu us, %u dropped, %d errors\n", Frames, (unsigned long long)ElapsedUs, (unsigned)Dropped,
         Errors);
  return Errors == 0 ? 0 : 1;
}
