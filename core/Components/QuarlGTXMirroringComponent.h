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
  // The creating board's; the firmware needs neither.
  CQuarlGTXMirroringComponent(CBoard &, CQuarlGDrvIF_NS::CQuarlGDrvIF &) {}

  uint32_t EnableMirroring(ZEP_STREAMTYPE Source_E, ZEP_STREAMTYPE Mirror_E) override;
  uint32_t DisableMirroring(ZEP_STREAMTYPE Source_E, ZEP_STREAMTYPE Mirror_E) override;
  unsigned int ResetComponent() override { return 0; }
  unsigned int GetSharedInfoSize() const override { return 0; }
  void SetSharedInfoPtr(unsigned char *) override {}
};
