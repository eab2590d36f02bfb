// The references of a QuarlF device as its status and detected reference
// formats registers report them, from the genlock model of the device (see
// sim/README.md, "QuarlF board model", references).

#include "sim/models/QuarlF/SimQuarlF.h"

#include "sim/core/SimBoardStore.h"

using namespace SkelDrvProtocol_NS;
using namespace SimState_NS;

namespace SimQuarlF_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t GSTS = 0x00, REFERENCE_FORMATS = 0x40;
constexpr uint32_t REFERENCE_PRESENT = 0x400, MCS_PRESENT = 0x2000, MVTG_LOCKED = 0x1000000, BB_OUT_LOCKED = 0x2000000;
constexpr uint32_t GCMD_SHADOW = 1, BB_OUT_START = 0x80000, BB_OUT_GENLOCKED = 0x20000;
constexpr uint32_t SOURCE_BLACKBURST = 9, SOURCE_MULTICARD_SYNC = 10;

} // namespace

SimGenlock_NS::SimGenlockLayout GenlockLayout() {
  SimGenlock_NS::SimGenlockLayout Layout_X{};
  // The model answers the status and formats words itself; the timing
  // generators, the offset and the virtual genlock increment are recorded.
  const uint32_t RECORDED[] = {MVTG_PROGRAM, GENLOCK_OFFSET, VIRTUAL_GENLOCK, BLACKBURST_TIMING};
  for (uint32_t Offset_UL : RECORDED)
    Layout_X.pRecorded_X[Layout_X.RecordedCount_UL++] = {BAR1, Offset_UL};
  return Layout_X;
}

bool ReferenceRegister(const char *pNamespace_c, SimShared *pShared_X, uint32_t Device_UL,
                       IOCTL_REGISTER_ACCESS_PARAM *pParam_X, int *pResult_i) {
  if (pParam_X->Bar_UL != BAR1 || pParam_X->Operation_UL != REGISTER_ACCESS_GET ||
      (pParam_X->Offset_UL != GSTS && pParam_X->Offset_UL != REFERENCE_FORMATS) ||
      pShared_X->pDevice_X[Device_UL].GenlockModel_UL == 0)
    return false;
  SimGenlock_NS::CSimGenlockStore Store_X(pNamespace_c, Device_UL, false);
  if (!Store_X.IsValid())
    return false;
  const SimGenlock_NS::SimGenlockReference &Reference_X = Store_X.State().Reference_X;
  const SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  const uint32_t Plain_UL = Device_X.pRegister_UL[BAR1][pParam_X->Offset_UL / 4];
  const bool Present_B = Reference_X.Present_UL != 0;
  const bool Locked_B = SimGenlock_NS::IsLocked(pNamespace_c, Device_UL, Store_X.State());
  if (pParam_X->Offset_UL == GSTS) {
    uint32_t Word_UL = Plain_UL & ~(REFERENCE_PRESENT | MCS_PRESENT | MVTG_LOCKED | BB_OUT_LOCKED);
    if (Present_B)
      Word_UL |= REFERENCE_PRESENT;
    if (Present_B && Reference_X.SourceId_UL == SOURCE_MULTICARD_SYNC)
      Word_UL |= MCS_PRESENT;
    if (Locked_B)
      Word_UL |= MVTG_LOCKED;
    // A running black-burst output is locked when it runs free or its
    // genlock is.
    const uint32_t Command_UL = Device_X.pShadow_UL[GCMD_SHADOW];
    if ((Command_UL & BB_OUT_START) != 0 && ((Command_UL & BB_OUT_GENLOCKED) == 0 || Locked_B))
      Word_UL |= BB_OUT_LOCKED;
    pParam_X->Value_UL = Word_UL;
  } else {
    uint32_t SourceId_UL = 0;
    SimBoardStore_NS::CSimBoardStore Board_X(pNamespace_c, Device_UL);
    if (Board_X.IsValid())
      SourceId_UL = Board_X.State().pGenlockUserConfig_UL[0] & 0xF;
    uint32_t Word_UL = (Plain_UL & ~0xFFFFFu) | SourceId_UL << 16;
    if (Present_B && Reference_X.SourceId_UL == SOURCE_BLACKBURST)
      Word_UL |= Reference_X.ScpFormat_UL & 0xFF;
    if (Present_B && Reference_X.SourceId_UL == SOURCE_MULTICARD_SYNC)
      Word_UL |= (Reference_X.ScpFormat_UL & 0xFF) << 8;
    pParam_X->Value_UL = Word_UL;
  }
  *pResult_i = DRV_STS_SUCCESS;
  return true;
}

} // namespace SimQuarlF_NS
