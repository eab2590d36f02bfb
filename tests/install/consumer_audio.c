/* An application of the audio library: its header as C99, its library by name. */
#include <ZephrinHD_Audio.h>
#include <stdio.h>

int main(void) {
  unsigned Samples = ZEP_GetNbSamples(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0, ZEP_ASR_48000, 1);
  printf("1080i50 frame: %u samples of %u bytes\n", Samples, ZEP_GetBlockSize(ZEP_AF_24, ZEP_AM_STEREO));
  return Samples == 1920 ? 0 : 1;
}
