/*
 * Turns 64 raw LTC bits and an information byte into a time code, flags and a frame rate. The bits
 * come either from a driver request or from three driver words of a slot's buffer information, and
 * both paths meet in TimeCodeExtractInfo. It checks presence first, then the rate, and decodes the
 * bits only when both are good, because the place of some flags depends on the rate.
 */
#include "driver/Repository/DrvIF/Features/LtcDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint8_t LTC_INFO_PRESENT = 0x01;

// The field is cut to the 32-bit result, so Count_UL must not exceed 32; Bits(x, 8, 2) gives bits
// 8 and 9 as 0 to 3.
uint32_t Bits(uint64_t Bits_ULL, uint32_t First_UL, uint32_t Count_UL) {
  return static_cast<uint32_t>((Bits_ULL >> First_UL) & ((1ull << Count_UL) - 1));
}

// The SMPTE 12M fields of one LTC frame; the flags that move with the
// frame rate (polarity, binary group flags) need 30, 25 or 24.
uint32_t DecodeBits(uint64_t Bits_ULL, float Rate_f, _LTC_TIMECODE *pTimeCode_X) {
  // Units and tens are separate decimal digits: units 9 and tens 2 give frame 29. The digits are
  // not range-checked.
  pTimeCode_X->Frames_UB = static_cast<uint8_t>(Bits(Bits_ULL, 0, 4) + 10 * Bits(Bits_ULL, 8, 2));
  pTimeCode_X->Seconds_UB = static_cast<uint8_t>(Bits(Bits_ULL, 16, 4) + 10 * Bits(Bits_ULL, 24, 3));
  pTimeCode_X->Minutes_UB = static_cast<uint8_t>(Bits(Bits_ULL, 32, 4) + 10 * Bits(Bits_ULL, 40, 3));
  pTimeCode_X->Hours_UB = static_cast<uint8_t>(Bits(Bits_ULL, 48, 4) + 10 * Bits(Bits_ULL, 56, 2));
  pTimeCode_X->UserBits_UL = 0;
  // The user groups lie between the time digits and are packed together here: the last one moves
  // from bits 60-63 to 28-31.
  for (uint32_t Group_UL = 0; Group_UL < 8; Group_UL++)
    pTimeCode_X->UserBits_UL |= Bits(Bits_ULL, 4 + 8 * Group_UL, 4) << (4 * Group_UL);
  uint32_t Flags_UL = Bits(Bits_ULL, 10, 1) * LTC_FLAG_DROP_FRAME | Bits(Bits_ULL, 11, 1) * LTC_FLAG_COLOR_FRAME;
  uint32_t Status_UL = DRV_STS_SUCCESS;
  if (Rate_f == 30.0f || Rate_f == 24.0f) {
    Flags_UL |= Bits(Bits_ULL, 27, 1) * LTC_FLAG_POLARITY | Bits(Bits_ULL, 43, 1) * LTC_FLAG_BGF0 |
                Bits(Bits_ULL, 58, 1) * LTC_FLAG_BGF1 | Bits(Bits_ULL, 59, 1) * LTC_FLAG_BGF2;
  } else if (Rate_f == 25.0f) {
    // Against 30 and 24, polarity moves from bit 27 to 59, BGF0 from 43 to 27 and BGF2 from 59 to
    // 43; BGF1 stays at 58.
    Flags_UL |= Bits(Bits_ULL, 59, 1) * LTC_FLAG_POLARITY | Bits(Bits_ULL, 27, 1) * LTC_FLAG_BGF0 |
                Bits(Bits_ULL, 58, 1) * LTC_FLAG_BGF1 | Bits(Bits_ULL, 43, 1) * LTC_FLAG_BGF2;
  } else {
    Status_UL = DRV_STS_FAILED;
  }
  pTimeCode_X->Flags_UB = static_cast<uint8_t>(Flags_UL);
  return Status_UL;
}

} // namespace

uint32_t RateToFramerate(uint32_t Rate_UL, float *pFramesPerSecond_f) {
  static constexpr float pRate_f[] = {30.0f, 25.0f, 24.0f};
  if (Rate_UL < 1 || Rate_UL > 3)
    return DRV_STS_FAILED;
  if (pFramesPerSecond_f != nullptr)
    *pFramesPerSecond_f = pRate_f[Rate_UL - 1];
  return DRV_STS_SUCCESS;
}

uint32_t TimeCodeExtractInfo(uint64_t Bits_ULL, uint8_t Info_UB, int *pPresent_i, float *pRate_f,
                             _LTC_TIMECODE *pTimeCode_X) {
  _LTC_TIMECODE TimeCode_X = {};
  float Rate_f = 0.0f;
  uint32_t Status_UL;
  if ((Info_UB & LTC_INFO_PRESENT) == 0) {
    // An information byte of 0x05 is present with rate code 2, so 25; 0x01 is present with code 0
    // and fails below.
    Status_UL = DRV_STS_LTC_SOURCE_UNLOCKED;
  } else if (RateToFramerate((Info_UB >> 1) & 0x3, &Rate_f) != DRV_STS_SUCCESS) {
    Status_UL = DRV_STS_FAILED;
  } else {
    Status_UL = DecodeBits(Bits_ULL, Rate_f, &TimeCode_X);
  }
  // The outputs are written on failure too; the time code is then all zeros unless decoding was
  // reached.
  if (pPresent_i != nullptr)
    *pPresent_i = Info_UB & LTC_INFO_PRESENT;
  if (pRate_f != nullptr)
    *pRate_f = Rate_f;
  if (pTimeCode_X != nullptr)
    *pTimeCode_X = TimeCode_X;
  return Status_UL;
}

uint32_t CLtcDrvIF::ILtcDrvIF_GetSlotTimeCode(const _BUFFER_INFO &Info_X, _LTC_TIMECODE *pTimeCode_X) {
  ZEP_OPERATION;
  if (pTimeCode_X == nullptr) {
    ZEP_ERROR("Invalid slot system time pointer received");
    return DRV_STS_BAD_ARG;
  }
  if (mLowWord_UL >= BUFQ_DRIVER_WORD_COUNT || mHighWord_UL >= BUFQ_DRIVER_WORD_COUNT ||
      mInfoWord_UL >= BUFQ_DRIVER_WORD_COUNT)
    return DRV_STS_BAD_ARG;
  uint64_t Bits_ULL = Info_X.pDriverWord_UL[mLowWord_UL] |
                      static_cast<uint64_t>(Info_X.pDriverWord_UL[mHighWord_UL]) << 32;
  return TimeCodeExtractInfo(Bits_ULL, static_cast<uint8_t>(Info_X.pDriverWord_UL[mInfoWord_UL] & 0xFF), nullptr,
                             nullptr, pTimeCode_X);
}

uint32_t CLtcDrvIF::ILtcDrvIF_GetTimeCode(_LTC_TIMECODE_SOURCE Source_E, int *pPresent_i, float *pRate_f,
                                          _LTC_TIMECODE *pTimeCode_X) {
  if (Source_E >= LTC_TIMECODE_SOURCE_COUNT || pPresent_i == nullptr || pRate_f == nullptr || pTimeCode_X == nullptr)
    return DRV_STS_BAD_ARG;
  IOCTL_LTC_PARAM Param_X = {};
  Param_X.Size_ULL = sizeof(Param_X);
  uint32_t Status_UL = mDrvIF_X.DeviceIOCtl(mRequestCode_UL, &Param_X, sizeof(Param_X), &Param_X, sizeof(Param_X));
  // A failed request leaves the outputs untouched, unlike a record without LTC, which zeroes them.
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  return TimeCodeExtractInfo(Param_X.Bits_ULL, Param_X.Info_UB, pPresent_i, pRate_f, pTimeCode_X);
}
