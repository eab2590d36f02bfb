#pragma once
// The black-burst output of an SDI board: its source, standard and offset
// live in the board's shared block; the output's timing generator is
// programmed through the black-burst output driver interface. Sources 1
// (free run) and 3 (genlock) generate the signal; 0 and 2 do not, and a
// standard set then is only stored.
//
// Thread class: callers hold the board lock; the slice is shared by every
// process that has the board open. Nothing here waits on the hardware.

#include "core/Components/IOutBlackburstComponent.h"
#include "driver/Repository/DrvIF/Features/OutBlackburstDrvIF.h"

#include <cstdint>

class COutBlackburstComponent : public IOutBlackburstComponent {
public:
  struct SHAREDINFO {
    int32_t OutputVideoStd_E;
    int32_t MtgVideoStd_E;
    uint32_t Clock1001_B;
    uint32_t OutputSource_E;
    uint32_t OutputOffset_UL;
    uint32_t SampleRate_E;
  };
  static_assert(sizeof(SHAREDINFO) == 24, "the slice is 24 bytes");

  explicit COutBlackburstComponent(OutBlackburst_NS::IOutBlackburstDrvIF &DrvIF_X) : mOutBlackburstDrvIF_O(DrvIF_X) {}

  // Standards the output can generate.
  static bool IsValidOutputStd(int32_t Std_i);

  unsigned int ResetComponent() override;
  unsigned int GetSharedInfoSize() const override { return (sizeof(SHAREDINFO) + 7) & ~7u; }
  void SetSharedInfoPtr(unsigned char *pStart) override { mpInfo_X = reinterpret_cast<SHAREDINFO *>(pStart); }

  uint32_t SetBlackburstOutputSrc(BLACKBURST_OUTPUT_SOURCE Source_E) override;
  uint32_t GetBlackburstOutputSrc(BLACKBURST_OUTPUT_SOURCE *pSource_E) override;
  uint32_t SetBlackburstOutputVidStd(SDI_VIDEOSTD Std_E) override;
  uint32_t GetBlackburstOutputVidStd(SDI_VIDEOSTD *pStd_E) override;
  uint32_t SetBlackburstOutputOff(uint32_t Offset_UL) override;
  uint32_t GetBlackburstOutputOff(uint32_t *pOffset_UL) override;
  uint32_t GetBlackburstOutputStatus(int *pLocked_i) override;
  uint32_t SetMtgVideoStandard(SDI_VIDEOSTD Std_E) override;

private:
  bool Generating() const;
  uint32_t MtgSetup();
  // The timing setup, the stored offset and the start, in that order.
  uint32_t Program();

  OutBlackburst_NS::IOutBlackburstDrvIF &mOutBlackburstDrvIF_O;
  SHAREDINFO *mpInfo_X = nullptr;
};
