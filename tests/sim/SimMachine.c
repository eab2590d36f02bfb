/* One simulated machine's program, through the public calls alone: on
 * board 0 (a QuarlA at 1080p 59.94) it captures (rx) or plays out (tx)
 * SLOTS slots in CYCLES runs of its stream, opening, starting, stopping and
 * closing the stream in each run. Every call must answer 0. Several of
 * these run at once under zephrinhd-sim, each in its own namespace: no
 * machine may see another's streams.
 *
 * usage: sim_machine rx|tx SLOTS CYCLES */

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ZephrinHD.h"

static const char *gMode = "";

static int Fail(const char *pWhat, int Slot, uint32_t Status) {
  char Message[512];
  ZEP_GetLastErrorMessage(Message, sizeof(Message));
  fprintf(stderr, "sim_machine %s: %s (slot %d) answered %u: %s\n", gMode, pWhat, Slot, (unsigned)Status, Message);
  return 1;
}

#define CHECK(Call, Slot)                                                                                              \
  do {                                                                                                                 \
    uint32_t Status_ = (Call);                                                                                         \
    if (Status_ != ZEPERR_NOERROR)                                                                                     \
      return Fail(#Call, (Slot), Status_);                                                                             \
  } while (0)

static int RunStream(void *Board, int Rx, int Slots, int *pDone) {
  void *Stream = NULL;
  int32_t SetupLock = -1;
  CHECK(ZEP_OpenStreamHandle(Board, Rx ? ZEP_ST_RX0 : ZEP_ST_TX0, ZEP_SDI_STPROC_JOINED, &SetupLock, &Stream, NULL),
        *pDone);
  CHECK(ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_3G_A_425_1), *pDone);
  CHECK(ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080p_60Hz), *pDone);
  /* A transmitter runs 1/1.001 because it is told; a receiver takes it from
   * the signal. */
  if (!Rx)
    CHECK(ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_CLOCK_SYSTEM, ZEP_CLOCKDIV_1001), *pDone);
  CHECK(ZEP_StartStream(Stream), *pDone);
  /* Told once, for whoever waits for the machine to stream. */
  if (*pDone == 0) {
    printf("streaming\n");
    fflush(stdout);
  }
  for (int Slot = 0; Slot < Slots; Slot++, (*pDone)++) {
    void *SlotHandle = NULL;
    uint8_t *pBuffer = NULL;
    uint32_t Size = 0;
    CHECK(ZEP_LockSlotHandle(Stream, &SlotHandle), *pDone);
    CHECK(ZEP_GetSlotBuffer(SlotHandle, ZEP_SDI_BT_VIDEO, &pBuffer, &Size), *pDone);
    if (pBuffer == NULL || Size == 0)
      return Fail("ZEP_GetSlotBuffer (empty buffer)", *pDone, 0);
    if (!Rx)
      memset(pBuffer, (*pDone) & 0xFF, Size);
    CHECK(ZEP_UnlockSlotHandle(SlotHandle), *pDone);
  }
  CHECK(ZEP_StopStream(Stream), *pDone);
  CHECK(ZEP_CloseStreamHandle(Stream), *pDone);
  return 0;
}

int main(int argc, char **argv) {
  if (argc != 4 || (strcmp(argv[1], "rx") != 0 && strcmp(argv[1], "tx") != 0)) {
    fprintf(stderr, "usage: sim_machine rx|tx SLOTS CYCLES\n");
    return 2;
  }
  gMode = argv[1];
  const int Rx = strcmp(argv[1], "rx") == 0;
  const int Slots = atoi(argv[2]), Cycles = atoi(argv[3]);
  if (Slots <= 0 || Cycles <= 0 || Slots % Cycles != 0) {
    fprintf(stderr, "sim_machine: SLOTS must be a positive multiple of CYCLES\n");
    return 2;
  }
  void *Board = NULL;
  CHECK(ZEP_OpenBoardHandle(0, &Board, NULL, 0), 0);
  int Done = 0;
  for (int Cycle = 0; Cycle < Cycles; Cycle++)
    if (RunStream(Board, Rx, Slots / Cycles, &Done) != 0)
      return 1;
  CHECK(ZEP_CloseBoardHandle(Board), Done);
  printf("sim_machine %s: %d slots in %d runs\n", gMode, Done, Cycles);
  return 0;
}
