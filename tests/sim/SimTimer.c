/* A plain C program that paces itself on a board timer through the public
 * calls alone, as an application would: run it under zephrinhd-sim with
 * ZEPHRINHD_SIM_CLOCK=virtual. It starts the timer of a source on a board,
 * waits for TICKS ticks and checks, on the board's time, that the n-th tick
 * came n periods after the first, within a microsecond (the 1/1.001 periods
 * given in nanoseconds: PERIOD_NS over DIVISOR). With GENLOCK_STD and
 * CLOCK_DIV it first sets the board's genlock standard and clock divisor.
 *
 * usage: sim_timer BOARD SOURCE TICKS PERIOD_NS [DIVISOR [GENLOCK_STD CLOCK_DIV]] */

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "ZephrinHD.h"

static int Fail(const char *pWhat, uint32_t Status) {
  char Message[512];
  ZEP_GetLastErrorMessage(Message, sizeof(Message));
  fprintf(stderr, "sim_timer: %s failed (%u): %s\n", pWhat, (unsigned)Status, Message);
  return 1;
}

int main(int argc, char **argv) {
  if (argc != 5 && argc != 6 && argc != 8) {
    fprintf(stderr, "usage: sim_timer BOARD SOURCE TICKS PERIOD_NS [DIVISOR [GENLOCK_STD CLOCK_DIV]]\n");
    return 2;
  }
  uint32_t BoardIndex = (uint32_t)strtoul(argv[1], NULL, 10);
  ZEP_TIMER_SOURCE Source = (ZEP_TIMER_SOURCE)strtoul(argv[2], NULL, 10);
  int Ticks = atoi(argv[3]);
  double PeriodUs = strtod(argv[4], NULL) / (argc >= 6 ? strtod(argv[5], NULL) : 1.0) / 1000.0;

  void *Board = NULL, *Timer = NULL;
  uint32_t Status = ZEP_OpenBoardHandle(BoardIndex, &Board, NULL, 0);
  if (Status != ZEPERR_NOERROR)
    return Fail("ZEP_OpenBoardHandle", Status);
  if (argc == 8) {
    if ((Status = ZEP_SetBoardProperty(Board, ZEP_SDI_BP_GENLOCK_CLOCK_DIV, (uint32_t)strtoul(argv[7], NULL, 10))) !=
        ZEPERR_NOERROR)
      return Fail("ZEP_SetBoardProperty(ZEP_SDI_BP_GENLOCK_CLOCK_DIV)", Status);
    if ((Status = ZEP_SetBoardProperty(Board, ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD,
                                       (uint32_t)strtoul(argv[6], NULL, 10))) != ZEPERR_NOERROR)
      return Fail("ZEP_SetBoardProperty(ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD)", Status);
  }
  int Supported = 0;
  if ((Status = ZEP_GetBoardCapTimerSource(Board, Source, &Supported)) != ZEPERR_NOERROR)
    return Fail("ZEP_GetBoardCapTimerSource", Status);
  if (!Supported) {
    fprintf(stderr, "sim_timer: the board has no tick of source %d\n", (int)Source);
    return 1;
  }
  if ((Status = ZEP_StartTimer(Board, Source, &Timer)) != ZEPERR_NOERROR)
    return Fail("ZEP_StartTimer", Status);

  int64_t First = 0;
  int Failed = 0;
  for (int n = 0; n <= Ticks && !Failed; n++) {
    /* A tick is due within one period: the time-out allows ten. */
    if ((Status = ZEP_WaitOnNextTimerTick(Timer, (unsigned)(PeriodUs / 100.0) + 1)) != ZEPERR_NOERROR)
      return Fail("ZEP_WaitOnNextTimerTick", Status);
    int64_t Time = 0;
    uint32_t Frequency = 0;
    if ((Status = ZEP_GetBoardHardwareTimestamp(Board, &Time, &Frequency)) != ZEPERR_NOERROR)
      return Fail("ZEP_GetBoardHardwareTimestamp", Status);
    if (Frequency == 0) {
      fprintf(stderr, "sim_timer: the board reports no time counter\n");
      return 1;
    }
    if (n == 0) {
      First = Time;
      continue;
    }
    double SinceUs = (double)(Time - First) * 1e6 / Frequency;
    if (fabs(SinceUs - n * PeriodUs) > 1.0) {
      fprintf(stderr, "sim_timer: tick %d came %.3f us after the first, not %.3f\n", n, SinceUs, n * PeriodUs);
      Failed = 1;
    }
  }
  if ((Status = ZEP_StopTimer(Timer)) != ZEPERR_NOERROR)
    return Fail("ZEP_StopTimer", Status);
  /* A stopped timer waits on nothing. */
  if (ZEP_WaitOnNextTimerTick(Timer, 10) == ZEPERR_NOERROR) {
    fprintf(stderr, "sim_timer: a stopped timer still ticks\n");
    Failed = 1;
  }
  ZEP_CloseBoardHandle(Board);
  if (!Failed)
    printf("sim_timer: %d ticks of source %d, %.3f us apart\n", Ticks, (int)Source, PeriodUs);
  return Failed;
}
