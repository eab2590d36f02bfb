#pragma once
// The board's temperature: the 12-bit sensor reading scaled by the
// platform's coefficients, truncated to whole degrees.

#include <cstdint>

struct _MM32_REGISTER;
class CSkelDrvIF;

struct TemperatureDrvIFCoeffParamsIn {
  float Multiplier_f;
  float Divisor_f;
  float Offset_f;
};

class ITemperatureDrvIF {
public:
  virtual ~ITemperatureDrvIF() = default;
  virtual uint32_t ITemperatureDrvIF_GetTemperature(int32_t *pDegrees_i) = 0;
};

class CTemperatureDrvIF : public ITemperatureDrvIF {
public:
  CTemperatureDrvIF(CSkelDrvIF &DrvIF_X, _MM32_REGISTER *pSensor_X, const TemperatureDrvIFCoeffParamsIn &Coeff_X)
      : mDrvIF_X(DrvIF_X), mpSensor_X(pSensor_X), mCoeff_X(Coeff_X) {}
  // The client's driver status after the read; 3 without a sensor register.
  uint32_t ITemperatureDrvIF_GetTemperature(int32_t *pDegrees_i) override;

private:
  CSkelDrvIF &mDrvIF_X;
  _MM32_REGISTER *mpSensor_X;
  TemperatureDrvIFCoeffParamsIn mCoeff_X;
};
