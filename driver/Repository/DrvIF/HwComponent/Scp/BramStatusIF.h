#pragma once
// The system controller's status structure in board memory, read by the
// driver on request without a mailbox command.

#include <cstdint>

class CSkelDrvIF;
class IBramStatusIF;

struct _BRAM_STATUS_READ_STRUCTURE_PARAM {
  uint32_t StructureId_UL = 0;
  uint32_t Size_UL = 0;      // at most 128
  uint32_t ErrorCode_UL = 0; // left as the caller set it
  void *pDestination = nullptr;
  uint8_t ChannelIdx_UB = 0;
  IBramStatusIF *pReader_X = nullptr;
};

class IBramStatusIF {
public:
  virtual uint32_t IBramStatusIF_ReadStructure(_BRAM_STATUS_READ_STRUCTURE_PARAM &Params_X) = 0;

protected:
  ~IBramStatusIF() = default;
};

class CBramStatusIF {
public:
  CBramStatusIF(CSkelDrvIF &DrvIF_X, uint32_t RequestCode_UL);
  // Copies Size_UL bytes on success; a failed request leaves the destination
  // untouched. 3 for a null destination or a size above 128.
  uint32_t BramStatusReadStructure(_BRAM_STATUS_READ_STRUCTURE_PARAM &Params_X);

private:
  CSkelDrvIF &mDrvIF_X;
  uint32_t mRequestCode_UL;
};
