// The stateless calls of the audio library: sample counts and block sizes.

#include "audio/AudioApiRecords.h"
#include "audio/AudioHelper.h"

// Computes how many samples of one audio channel fall in a video frame or field, and how many
// bytes one sample frame takes in a channel buffer. The exported calls hand their arguments to
// AudioNbSamples or AudioBlockSize and return the count itself, so refused arguments show only as
// 0. Nothing is kept between calls: the frame number passed in picks the place in the sequence.
uint32_t AudioNbSamples(uint32_t Std_UL, uint32_t Divisor_UL, uint32_t Rate_UL, uint32_t Frame_UL, uint32_t Field_B,
                   uint32_t Second_B) {
  if (Std_UL > AUDIO_MAX_VIDEOSTD || Divisor_UL > 1 || Rate_UL > 3)
    return 0;
  // Frame numbers count from 1 and become a 0-based place in the sequence: with a sequence of 5,
  // frame 6 gives 0 again. A 0 passed in stays 0 and so counts as the first frame.
  if (Frame_UL)
    Frame_UL = (Frame_UL - 1) % ZEPI_GetFrameSeqLen(Std_UL, Divisor_UL, Rate_UL);
  static const uint32_t WHOLE_RATE[] = {0, 2, 4, 6, 10, 12, 15, 18, 21, 27, 29, 32, 35};
  for (uint32_t Std : WHOLE_RATE)
    if (Std == Std_UL)
      Divisor_UL = ZEP_CLOCKDIV_1;
  if (Std_UL == ZEP_VIDEOSTD_S259M_NTSC_487 || Std_UL == ZEP_VIDEOSTD_S259M_NTSC_480)
    Divisor_UL = ZEP_CLOCKDIV_1001;
  // The PAL table below has three entries and is indexed by the rate, so rate 3 has to leave
  // before it.
  if (Rate_UL == 3)
    return 0;
  if (Std_UL == ZEP_VIDEOSTD_S259M_PAL) {
    static const uint32_t PAL[] = {1920, 1764, 1280};
    if (Rate_UL == ZEP_ASR_48000 && Field_B)
      return Second_B ? 961 : 959;
    return PAL[Rate_UL];
  }
  if (Std_UL == ZEP_VIDEOSTD_S259M_NTSC_487 || Std_UL == ZEP_VIDEOSTD_S259M_NTSC_480) {
    if (Rate_UL == ZEP_ASR_44100)
      return 1472;
    if (Rate_UL == ZEP_ASR_32000)
      return 1068;
    // Five frames at 48 kHz hold 8008 samples: 1602, 1601, 1602, 1601, 1602, the short ones at
    // places 1 and 3. The first field takes 802 and the second the rest, 800 or 799.
    const bool Short_B = Frame_UL == 1 || Frame_UL == 3;
    if (Field_B)
      return Second_B ? (Short_B ? 799 : 800) : 802;
    return Short_B ? 1601 : 1602;
  }
  // The count is the difference of two running sample positions, so rounding does not build up
  // along the sequence, and the two fields add up to the frame.
  const uint64_t Start_ULL = ZEPI_GetSampleIdx(Std_UL, Divisor_UL, Rate_UL, Frame_UL, 0);
  const uint64_t Next_ULL = ZEPI_GetSampleIdx(Std_UL, Divisor_UL, Rate_UL, Frame_UL + 1, 0);
  if (!Field_B)
    return static_cast<uint32_t>(Next_ULL - Start_ULL);
  const uint64_t Middle_ULL = ZEPI_GetSampleIdx(Std_UL, Divisor_UL, Rate_UL, Frame_UL, 1);
  return static_cast<uint32_t>(Second_B ? Next_ULL - Middle_ULL : Middle_ULL - Start_ULL);
}

uint32_t AudioBlockSize(uint32_t Format_UL, uint32_t Mode_UL) {
  const uint32_t Bytes_UL = AudioSampleBytes(Format_UL);
  // A stereo pair interleaves two samples, so 3-byte samples give a block of 6.
  return Mode_UL == ZEP_AM_MONO ? Bytes_UL : Mode_UL == ZEP_AM_STEREO ? 2 * Bytes_UL : 0;
}

uint32_t ZEP_GetNbSamplesEx(uint32_t VideoStandard, uint32_t ClockDivisor, uint32_t SamplingRate,
                            uint32_t FrameNumber, uint32_t FieldMode, uint32_t SecondField) {
  uint32_t Result_UL = 0;
  ZEP_API_FRAME_BEGIN(ZEP_GetNbSamplesEx, Result_UL,
                      (VideoStandard, ClockDivisor, SamplingRate, FrameNumber, FieldMode, SecondField), ())
    Result_UL = AudioNbSamples(VideoStandard, ClockDivisor, SamplingRate, FrameNumber, FieldMode, SecondField);
  ZEP_API_FRAME_END_CODE(Result_UL, 0)
  return Result_UL;
}

uint32_t ZEP_GetNbSamples(uint32_t VideoStandard, uint32_t ClockDivisor, uint32_t SamplingRate,
                          uint32_t FrameNumber) {
  uint32_t Result_UL = 0;
  ZEP_API_FRAME_BEGIN(ZEP_GetNbSamples, Result_UL, (VideoStandard, ClockDivisor, SamplingRate, FrameNumber), ())
    Result_UL = AudioNbSamples(VideoStandard, ClockDivisor, SamplingRate, FrameNumber, 0, 0);
  ZEP_API_FRAME_END_CODE(Result_UL, 0)
  return Result_UL;
}

uint32_t ZEP_GetBlockSize(uint32_t BufferFormat, uint32_t AudioMode) {
  uint32_t Result_UL = 0;
  ZEP_API_FRAME_BEGIN(ZEP_GetBlockSize, Result_UL, (BufferFormat, AudioMode), ())
    Result_UL = AudioBlockSize(BufferFormat, AudioMode);
  ZEP_API_FRAME_END_CODE(Result_UL, 0)
  return Result_UL;
}
