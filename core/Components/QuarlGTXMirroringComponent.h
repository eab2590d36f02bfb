#pragma once
// The TX mirroring component of the QuarlG platform. The platform's firmware
// mirrors nothing on request: enable and disable are accepted and change
// nothing. No shared slice.

#include "core/Components/ITXMirroringComponent.h"

class CBoard;
namespace CQuarlGDrvIF_NS {
class CQuarlGDrvIF;
}

class CQuarlGTXMirroringComponent : public ITXMirroringComponent {
public:
  // Both are the creating board's and outlive the component.
  CQuarlGTXMirroringComponent(CBoard &Board_X, CQuarlGDrvIF_NS::CQuarlGDrvIF &DrvIF_X)
      : mBoard_X(Board_X), mDrvIF_X(DrvIF_X) {}

  uint32_t EnableMirroring(ZEP_STREAMTYPE Source_E, ZEP_STREAMTYPE Mirror_E) override;
  uint32_t DisableMirroring(ZEP_STREAMTYPE Source_E, ZEP_STREAMTYPE Mirror_E) override;
  unsigned int ResetComponent() override { return 0; }
  unsigned int GetSharedInfoSize() const override { return 0; }
  void SetSharedInfoPtr(unsigned char *) override {}

private:
  CBoard &mBoard_X;
  CQuarlGDrvIF_NS::CQuarlGDrvIF &mDrvIF_X;
};
