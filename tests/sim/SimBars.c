/* Colour bars from a simulated board, checked through a real decoder.
 *
 * sim_bars capture 8|10 FILE   (under zephrinhd-sim, a QuarlA at 1080p 59.94
 *                               with signal=bars) captures one slot of
 *                               receive stream 0 in 8-bit or 10-bit 4:2:2,
 *                               checks that the slot holds the size the
 *                               library computes for the standard and
 *                               packing, and writes the picture to FILE.
 * sim_bars check FILE          reads a 1920x1080 picture that a decoder
 *                               turned into 8-bit planar 4:4:4 (Y, Cb, Cr)
 *                               and checks the eight 75 % bars, in order,
 *                               on a line above the moving block, and the
 *                               white block in the middle third. */

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ZephrinHD.h"

enum { WIDTH = 1920, HEIGHT = 1080 };

static int Fail(const char *pWhat, uint32_t Status) {
  char Message[512];
  ZEP_GetLastErrorMessage(Message, sizeof(Message));
  fprintf(stderr, "sim_bars: %s answered %u: %s\n", pWhat, (unsigned)Status, Message);
  return 1;
}

#define CHECK(Call)                                                                                                    \
  do {                                                                                                                 \
    uint32_t Status_ = (Call);                                                                                         \
    if (Status_ != ZEPERR_NOERROR)                                                                                     \
      return Fail(#Call, Status_);                                                                                     \
  } while (0)

static int Capture(uint32_t Packing, const char *pPath) {
  /* The video buffer's size: that of a stream of video alone. */
  uint32_t Expected = 0;
  CHECK(ZEP_GetSdiBufferSize(ZEP_VIDEOSTD_S274M_1080p_60Hz, Packing, ZEP_INTERFACE_3G_A_425_1,
                             ZEP_SDI_STPROC_DISJOINED_VIDEO, &Expected));
  void *Board = NULL, *Rx = NULL, *Slot = NULL;
  int32_t SetupLock = -1;
  CHECK(ZEP_OpenBoardHandle(0, &Board, NULL, 0));
  CHECK(ZEP_OpenStreamHandle(Board, ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED, &SetupLock, &Rx, NULL));
  CHECK(ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_3G_A_425_1));
  CHECK(ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080p_60Hz));
  CHECK(ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, Packing));
  CHECK(ZEP_StartStream(Rx));
  CHECK(ZEP_LockSlotHandle(Rx, &Slot));
  uint8_t *pBuffer = NULL;
  uint32_t Size = 0;
  CHECK(ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pBuffer, &Size));
  if (Size != Expected) {
    fprintf(stderr, "sim_bars: the slot holds %u bytes, the library computes %u\n", (unsigned)Size,
            (unsigned)Expected);
    return 1;
  }
  FILE *pFile = fopen(pPath, "wb");
  if (pFile == NULL || fwrite(pBuffer, 1, Size, pFile) != Size || fclose(pFile) != 0) {
    fprintf(stderr, "sim_bars: cannot write %s\n", pPath);
    return 1;
  }
  CHECK(ZEP_UnlockSlotHandle(Slot));
  CHECK(ZEP_StopStream(Rx));
  CHECK(ZEP_CloseStreamHandle(Rx));
  CHECK(ZEP_CloseBoardHandle(Board));
  return 0;
}

/* 75 % bars in 8-bit BT.709 levels (Y, Cb, Cr): white, yellow, cyan, green,
 * magenta, red, blue, black. */
static const int BARS[8][3] = {{180, 128, 128}, {168, 44, 136}, {145, 147, 44}, {133, 63, 52},
                               {63, 193, 204},  {51, 109, 212}, {28, 212, 120}, {16, 128, 128}};

static int Near(int Value, int Expected) { return abs(Value - Expected) <= 2; }

static int Check(const char *pPath) {
  static uint8_t Picture[3 * WIDTH * HEIGHT];
  FILE *pFile = fopen(pPath, "rb");
  if (pFile == NULL || fread(Picture, 1, sizeof(Picture), pFile) != sizeof(Picture)) {
    fprintf(stderr, "sim_bars: cannot read a 1920x1080 4:4:4 picture from %s\n", pPath);
    return 1;
  }
  fclose(pFile);
  int Errors = 0;
  const uint8_t *pPlane[3] = {Picture, Picture + WIDTH * HEIGHT, Picture + 2 * WIDTH * HEIGHT};
  /* Line 100: the bars alone. */
  for (int Bar = 0; Bar < 8; Bar++) {
    const int X = Bar * WIDTH / 8 + WIDTH / 16, Y = 100;
    int Sample[3];
    for (int c = 0; c < 3; c++)
      Sample[c] = pPlane[c][Y * WIDTH + X];
    if (!Near(Sample[0], BARS[Bar][0]) || !Near(Sample[1], BARS[Bar][1]) || !Near(Sample[2], BARS[Bar][2])) {
      fprintf(stderr, "bar %d at (%d, %d): Y %d Cb %d Cr %d, expected %d %d %d\n", Bar, X, Y, Sample[0], Sample[1],
              Sample[2], BARS[Bar][0], BARS[Bar][1], BARS[Bar][2]);
      Errors++;
    }
  }
  /* The middle third: a white block (Y 235) somewhere on each of its lines. */
  for (int Y = HEIGHT / 3 + 1; Y < 2 * HEIGHT / 3; Y += 60) {
    int White = 0;
    for (int X = 0; X < WIDTH; X++)
      White += Near(pPlane[0][Y * WIDTH + X], 235) && Near(pPlane[1][Y * WIDTH + X], 128);
    if (White < 60 || White > 68) {
      fprintf(stderr, "line %d: %d white pixels, expected the 64 of the block\n", Y, White);
      Errors++;
    }
  }
  printf("sim_bars: %s: %d errors\n", pPath, Errors);
  return Errors == 0 ? 0 : 1;
}

int main(int argc, char **argv) {
  if (argc == 4 && strcmp(argv[1], "capture") == 0 && (strcmp(argv[2], "8") == 0 || strcmp(argv[2], "10") == 0))
    return Capture(strcmp(argv[2], "8") == 0 ? ZEP_BUFPACK_VIDEO_YUV422_8 : ZEP_BUFPACK_VIDEO_YUV422_10, argv[3]);
  if (argc == 3 && strcmp(argv[1], "check") == 0)
    return Check(argv[2]);
  fprintf(stderr, "usage: sim_bars capture 8|10 FILE | sim_bars check FILE\n");
  return 2;
}
