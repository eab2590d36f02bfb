/*
 * Converts a sensor register to whole degrees with the board's linear coefficients.
 */
#include "driver/Repository/DrvIF/Features/TemperatureDrvIF.h"

#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

using namespace SkelDrvProtocol_NS;

uint32_t CTemperatureDrvIF::ITemperatureDrvIF_GetTemperature(int32_t *pDegrees_i) {
  if (mpSensor_X == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t Reading_UL = static_cast<uint32_t>(*mpSensor_X) & 0xFFF;
  if (pDegrees_i != nullptr) {
    // The 12-bit reading is 0 to 4095; the cast drops the fraction, so 45.9 gives 45.
    float Degrees_f = static_cast<float>(Reading_UL) * mCoeff_X.Multiplier_f / mCoeff_X.Divisor_f + mCoeff_X.Offset_f;
    *pDegrees_i = static_cast<int32_t>(Degrees_f);
  }
  return mDrvIF_X.DriverStatus();
}
