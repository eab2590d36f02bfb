#pragma once
// Linear timecode (SMPTE 12M LTC): decoded from the board's LTC record or
// from the driver words a slot's buffer set carries.
//
// Statuses: the request's on failure; 3 bad source or null pointer; 10
// unknown rate; 16 no LTC present.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstdint>

class CSkelDrvIF;

// 12 bytes with the natural alignment of the user bits.
struct _LTC_TIMECODE {
  uint8_t Hours_UB;
  uint8_t Minutes_UB;
  uint8_t Seconds_UB;
  uint8_t Frames_UB;
  uint32_t UserBits_UL; // group 1 in bits 0-3 ... group 8 in bits 28-31
  uint8_t Flags_UB;     // LTC_FLAG_*
  uint8_t pZero_UB[2];
};
static_assert(sizeof(_LTC_TIMECODE) == 12, "record size");

enum LTC_FLAG : uint8_t {
  LTC_FLAG_DROP_FRAME = 0x01,
  LTC_FLAG_COLOR_FRAME = 0x02,
  LTC_FLAG_POLARITY = 0x04,
  LTC_FLAG_BGF0 = 0x08,
  LTC_FLAG_BGF1 = 0x10,
  LTC_FLAG_BGF2 = 0x20,
};

// Both sources read the same record.
enum _LTC_TIMECODE_SOURCE : uint32_t {
  LTC_TIMECODE_SOURCE_COUNT = 2,
};

// Decodes 64 LTC bits and the information byte (bit 0 present, bits 1-2
// rate code 1 = 30, 2 = 25, 3 = 24 frames per second). Outputs may be null.
uint32_t TimeCodeExtractInfo(uint64_t Bits_ULL, uint8_t Info_UB, int *pPresent_i, float *pRate_f,
                             _LTC_TIMECODE *pTimeCode_X);
// 30, 25 or 24 for rate codes 1, 2, 3; status 10 otherwise.
uint32_t RateToFramerate(uint32_t Rate_UL, float *pFramesPerSecond_f);

class ILtcDrvIF {
public:
  virtual ~ILtcDrvIF() = default;
  virtual uint32_t ILtcDrvIF_GetSlotTimeCode(const SkelDrvProtocol_NS::_BUFFER_INFO &Info_X,
                                             _LTC_TIMECODE *pTimeCode_X) = 0;
  virtual uint32_t ILtcDrvIF_GetTimeCode(_LTC_TIMECODE_SOURCE Source_E, int *pPresent_i, float *pRate_f,
                                         _LTC_TIMECODE *pTimeCode_X) = 0;
};

class CLtcDrvIF : public ILtcDrvIF {
public:
  // The driver words of a slot holding the low and high LTC bits and the
  // information byte, and the platform's LTC request.
  CLtcDrvIF(CSkelDrvIF &DrvIF_X, uint32_t LowWord_UL, uint32_t HighWord_UL, uint32_t InfoWord_UL,
            uint32_t RequestCode_UL)
      : mDrvIF_X(DrvIF_X), mLowWord_UL(LowWord_UL), mHighWord_UL(HighWord_UL), mInfoWord_UL(InfoWord_UL),
        mRequestCode_UL(RequestCode_UL) {}
  uint32_t ILtcDrvIF_GetSlotTimeCode(const SkelDrvProtocol_NS::_BUFFER_INFO &Info_X,
                                     _LTC_TIMECODE *pTimeCode_X) override;
  uint32_t ILtcDrvIF_GetTimeCode(_LTC_TIMECODE_SOURCE Source_E, int *pPresent_i, float *pRate_f,
                                 _LTC_TIMECODE *pTimeCode_X) override;

private:
  CSkelDrvIF &mDrvIF_X;
  uint32_t mLowWord_UL;
  uint32_t mHighWord_UL;
  uint32_t mInfoWord_UL;
  uint32_t mRequestCode_UL;
};
