#pragma once
// The reference-signal switches of an SDI board (input, output and
// termination of the reference connectors), each one bit of a shadow
// register, set from the genlock source of circuit 0, the multi-card sync
// and black-burst output sources, the black-burst detection enables and the
// position of board switch 0.
//
// The switches follow the settings only when Update runs: the SDI extension
// calls it after each change of those settings, and a board reset runs it
// once. No shared slice.
//
// Thread class: no lock of its own; callers hold the board lock when they
// change the settings.

#include "core/Components/IRefSwitchesManagerComponent.h"

#include <cstdint>

class CBoard;
class ISdiBrd;

class CRefSwitchesManagerComponent : public IRefSwitchesManagerComponent {
public:
  // What the decision reads.
  struct INPUTS {
    uint32_t SwitchSet_B;          // board switch 0 is set
    uint32_t GenlockSource_E;      // circuit 0 (_ZEP_GENLOCKSOURCE)
    uint32_t MulticardSyncSource_E; // _ZEP_MULTICARD_SYNC_OUTPUT_SOURCE
    uint32_t BlackburstOutputSource_E; // _ZEP_BLACKBURST_OUTPUT_SOURCE
    uint32_t Detection0_B;         // black-burst detection of input 0
    uint32_t Detection1_B;         // black-burst detection of input 1
  };
  struct SWITCHES {
    bool In_B;
    bool Out_B;
    bool Term_B;
  };

  CRefSwitchesManagerComponent(CBoard &Board_X, ISdiBrd &SdiBrd_X, uint32_t ShadowRegister_UL, uint32_t InMask_UL,
                               uint32_t OutMask_UL, uint32_t TermMask_UL);

  uint32_t Update() override;
  unsigned int ResetComponent() override { return Update(); }
  unsigned int GetSharedInfoSize() const override { return 0; }
  void SetSharedInfoPtr(unsigned char *) override {}

  // The three switch states for a set of settings.
  static SWITCHES Decide(const INPUTS &Inputs_X);

private:
  uint32_t ReadInputs(INPUTS *pInputs_X);

  CBoard &mBoard_X;
  uint32_t mShadowRegister_UL;
  uint32_t mInMask_UL;
  uint32_t mOutMask_UL;
  uint32_t mTermMask_UL;
};
