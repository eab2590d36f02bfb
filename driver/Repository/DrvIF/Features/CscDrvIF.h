#pragma once
// Loads a colour-space-conversion matrix into the board's indirectly
// addressed coefficient memory: an address register selects a coefficient,
// a data register takes its value. Channels 0 to 7 are addressable; a
// higher channel number keeps its low 3 bits.
//
// Thread class: as the driver client; the register pair is not locked
// (callers serialise with the board's register-access mutex).

#include "Repository/Video/CoreColorConversion.h"

#include <cstdint>

class CSkelDrvIF;
struct _MM32_REGISTER;

class ICscDrvIF {
public:
  virtual ~ICscDrvIF() = default;
  // Second_i non-zero loads the second matrix of the channel.
  virtual uint32_t ICscDrvIF_Configure(uint32_t Channel_UL, const _CORE_CSC_MATRIX *pMatrix_X, int Second_i) = 0;
};

class CCscDrvIF : public ICscDrvIF {
public:
  CCscDrvIF(CSkelDrvIF &DrvIF_X, _MM32_REGISTER *pAddress_X, _MM32_REGISTER *pData_X)
      : mDrvIF_X(DrvIF_X), mpAddress_X(pAddress_X), mpData_X(pData_X) {}
  // The client's driver status after the writes; 3 for a null matrix or
  // register handle.
  uint32_t ICscDrvIF_Configure(uint32_t Channel_UL, const _CORE_CSC_MATRIX *pMatrix_X, int Second_i) override;

private:
  CSkelDrvIF &mDrvIF_X;
  _MM32_REGISTER *mpAddress_X;
  _MM32_REGISTER *mpData_X;
};
