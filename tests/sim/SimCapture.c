/* A plain C program that captures frames from a simulated board through the
 * device node alone, as an application would from a board: run it under
 * zephrinhd-sim with a board whose channels run 1080p 59.94 (standard 20).
 * It checks that frames never come faster than the frame clock, that their
 * system times are on CLOCK_MONOTONIC, and that they are one frame period
 * (1001/60 ms) apart as stamped.
 *
 * usage: sim_capture NODE FRAMES */

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

/* Requests and records of the driver protocol. */
#define REQ_EVENT 0xc018db1aul
#define REQ_USER_DMA_BUFFER 0xc01cdb18ul
#define REQ_QUEUE_OPEN 0xcfe4db2bul
#define REQ_QUEUE_RX_POP 0xc3d4db2ful
#define REQ_QUEUE_RX_PUSH 0x43d4db30ul
#define OPEN_RECORD_BYTES 4068
#define PUSH_RECORD_BYTES 980
#define SETS 4
#define SET_BYTES 4096

static const double PERIOD_US = 1001000.0 / 60.0;

static void Put32(uint8_t *pRecord, size_t Offset, uint32_t Value) { memcpy(pRecord + Offset, &Value, 4); }
static void Put64(uint8_t *pRecord, size_t Offset, uint64_t Value) { memcpy(pRecord + Offset, &Value, 8); }
static uint32_t Get32(const uint8_t *pRecord, size_t Offset) {
  uint32_t Value;
  memcpy(&Value, pRecord + Offset, 4);
  return Value;
}
static uint64_t Get64(const uint8_t *pRecord, size_t Offset) {
  uint64_t Value;
  memcpy(&Value, pRecord + Offset, 8);
  return Value;
}

static uint64_t MonotonicUs(void) {
  struct timespec Now;
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return (uint64_t)Now.tv_sec * 1000000u + (uint64_t)Now.tv_nsec / 1000u;
}

static int Fail(const char *pWhat) {
  fprintf(stderr, "sim_capture: %s (errno %d)\n", pWhat, errno);
  return 1;
}

/* Event operation: 0 open, 3 reset, 5 wait with a time-out. */
static int EventOp(int File, uint32_t Operation, uint64_t Value, uint64_t *pHandle) {
  uint8_t Record[24] = {0};
  Put64(Record, 0, Value);
  Put32(Record, 8, 24);
  Put32(Record, 12, Operation);
  Put64(Record, 16, *pHandle);
  int Result = ioctl(File, REQ_EVENT, Record);
  *pHandle = Get64(Record, 16);
  return Result;
}

int main(int argc, char **argv) {
  if (argc != 3)
    return Fail("usage: sim_capture NODE FRAMES");
  int Frames = atoi(argv[2]);
  char Path[64];
  snprintf(Path, sizeof(Path), "/dev/%s", argv[1]);
  uint64_t StartUs = MonotonicUs();
  int File = open(Path, O_RDWR | O_CLOEXEC);
  if (File < 0)
    return Fail("open");
  uint64_t Event = 0;
  if (EventOp(File, 0, 0, &Event) != 0 || Event == 0)
    return Fail("event");

  uint32_t Buffer[SETS];
  void *pMemory[SETS];
  for (int Set = 0; Set < SETS; Set++) {
    pMemory[Set] = aligned_alloc(4096, SET_BYTES);
    uint8_t Record[28] = {0};
    Put32(Record, 0, 28);
    Put64(Record, 8, (uint64_t)(uintptr_t)pMemory[Set]);
    Put32(Record, 16, SET_BYTES);
    if (pMemory[Set] == NULL || ioctl(File, REQ_USER_DMA_BUFFER, Record) != 0)
      return Fail("user buffer");
    Buffer[Set] = (2u << 20) | (Get32(Record, 20) & 0xFFFF);
  }

  /* The capture begins when the queue opens: its frames fall due from then on. */
  uint64_t OpenUs = MonotonicUs();
  static uint8_t Open[OPEN_RECORD_BYTES];
  Put64(Open, 8, Event);
  Put32(Open, 16, 0);  /* receive */
  Put32(Open, 24, 0);  /* channel 0 */
  Put32(Open, 52, SET_BYTES);
  if (ioctl(File, REQ_QUEUE_OPEN, Open) != 0)
    return Fail("queue open");
  uint32_t Queue = Get32(Open, 0);

  uint8_t Push[PUSH_RECORD_BYTES];
  for (int Set = 0; Set < SETS; Set++) {
    memset(Push, 0, sizeof(Push));
    Put32(Push, 0, Queue);
    Put32(Push, 4, Buffer[Set]);
    Put32(Push, 8 + 12, SET_BYTES);
    if (ioctl(File, REQ_QUEUE_RX_PUSH, Push) != 0)
      return Fail("push");
  }

  uint64_t FirstStamp = 0, PreviousStamp = 0;
  int Errors = 0;
  for (int Frame = 0; Frame < Frames; Frame++) {
    uint8_t Pop[PUSH_RECORD_BYTES];
    for (;;) {
      EventOp(File, 3, 0, &Event);
      memset(Pop, 0, sizeof(Pop));
      Put32(Pop, 0, Queue);
      if (ioctl(File, REQ_QUEUE_RX_POP, Pop) != 0)
        return Fail("pop");
      if (Get32(Pop, 0) != 0xFFFFFFFFu)
        break;
      if (EventOp(File, 5, 2000, &Event) != 0)
        return Fail("no frame within 2 s");
    }
    uint64_t NowUs = MonotonicUs();
    uint64_t Stamp = Get64(Pop, 8);
    if (Frame == 0)
      FirstStamp = Stamp;
    /* A system time on CLOCK_MONOTONIC: after the program started, not after now. */
    if (Stamp + 1 < StartUs || Stamp > NowUs) {
      fprintf(stderr, "frame %d: time %llu outside [%llu, %llu]\n", Frame, (unsigned long long)Stamp,
              (unsigned long long)StartUs, (unsigned long long)NowUs);
      Errors++;
    }
    /* Stamped exactly k periods after the first, to the microsecond. */
    double Expected = (double)FirstStamp + Frame * PERIOD_US;
    if ((double)Stamp < Expected - 1.0 || (double)Stamp > Expected + 1.0 || (Frame > 0 && Stamp <= PreviousStamp)) {
      fprintf(stderr, "frame %d: time %llu, expected %.1f\n", Frame, (unsigned long long)Stamp, Expected);
      Errors++;
    }
    PreviousStamp = Stamp;
    memset(Push, 0, sizeof(Push));
    Put32(Push, 0, Queue);
    Put32(Push, 4, Get32(Pop, 4));
    Put32(Push, 8 + 12, SET_BYTES);
    if (ioctl(File, REQ_QUEUE_RX_PUSH, Push) != 0)
      return Fail("push back");
  }
  /* Never faster than the frame clock. */
  uint64_t ElapsedUs = MonotonicUs() - OpenUs;
  if ((double)ElapsedUs < (Frames - 1) * PERIOD_US - 1.0) {
    fprintf(stderr, "%d frames in %llu us: faster than the frame clock\n", Frames, (unsigned long long)ElapsedUs);
    Errors++;
  }
  close(File);
  for (int Set = 0; Set < SETS; Set++)
    free(pMemory[Set]);
  printf("%d frames in %llu us, %d errors\n", Frames, (unsigned long long)ElapsedUs, Errors);
  return Errors == 0 ? 0 : 1;
}
