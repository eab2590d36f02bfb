/*
 * Feeds one set of offsets and masks to both sides of a test. Layout() hands them to the board
 * model, and GenlockParams() packs the same constants into the records the driver interfaces are
 * built from, so a constant changed here moves both together. Reference() codes a standard for the
 * model, and CFakeSdiDrvIF answers receiver status from a map that the test fills.
 */
#pragma once
// A genlock circuit and a black-burst output on a simulated controller
// board: register places, the genlock model's layout over them, the driver
// interface parameters that name them, and the reference a test sets.

#include "driver/Repository/DrvIF/Features/GenlockDrvIF.h"
#include "driver/Repository/DrvIF/Features/OutBlackburstDrvIF.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpSdiIF.h"
#include "driver/Repository/DrvIF/Sdi/ISdiDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"
#include "sim/control/SimControl.h"
#include "sim/control/SimGenlockControl.h"

#include <map>
#include <memory>
#include <vector>

namespace GenlockTest_NS {

// BAR 0 byte offsets of the board's genlock registers.
enum : uint32_t {
  REG_STATUS = 0x400,
  REG_MASTER_VTG = 0x404,
  REG_OFFSET = 0x408,
  REG_VIRTUAL_GENLOCK = 0x40C,
  REG_STATUS2 = 0x410,
  REG_CHANNEL_VTG = 0x414,
  REG_BB_VTG = 0x420,
  REG_BB_OFFSET = 0x424,
  // Layout() does not name this register, so the black-burst test pokes its value directly.
  REG_BB_STATUS = 0x428,
};
enum : uint32_t {
  SHREG_GCMD = 40,
  SHREG_CHANNEL = 41,
  SHREG_BB_GCMD = 42,
  PRESENT_MASK = 0x1,
  LOCKED_MASK = 0x2,
  MTG_START = 0x1,
  VTG_RESET = 0x2,
  ACTIVATION = 0x4,
  SOURCE_SHIFT = 8,
  // Must cover the field that starts at SOURCE_SHIFT: 0xF << 8.
  SOURCE_MASK = 0xF00,
  CHANNEL_VTG_RESET = 0x10,
  INTEGER_CLOCK = 0x80000000,
  CROSS_PATTERN = 0x00010000,
  // The second status word is split into adjoining fields: identifier in bits 0 to 3, black-burst
  // format in bits 4 to 11, multicard format in bits 12 to 19.
  SOURCE_ID_MASK = 0xF,
  BB_FORMAT_MASK = 0xFF0,
  MCS_FORMAT_MASK = 0xFF000,
  BB_START = 0x1,
  BB_RESET = 0x2,
  BB_GENLOCK_ENABLE = 0x4,
  BB_LOCK_MASK = 1u << 25,
};
inline const ScpConstructorParamsIn SCP_PARAMS = {0xc43cdb67, 0, 1, 1, 0};

inline SimGenlock_NS::SimGenlockLayout Layout() {
  // The empty braces matter: RecordedCount_UL must be 0 before the loop below uses it as an index.
  SimGenlock_NS::SimGenlockLayout Layout_X{};
  Layout_X.HasStatus_UL = 1;
  Layout_X.Status_X = {0, REG_STATUS};
  Layout_X.PresentMask_UL = PRESENT_MASK;
  Layout_X.LockedMask_UL = LOCKED_MASK;
  Layout_X.HasStatus2_UL = 1;
  Layout_X.Status2_X = {0, REG_STATUS2};
  Layout_X.SourceIdMask_UL = SOURCE_ID_MASK;
  Layout_X.BlackburstFormatMask_UL = BB_FORMAT_MASK;
  Layout_X.MulticardSyncFormatMask_UL = MCS_FORMAT_MASK;
  // Registers whose writes a test compares as a sequence; a new one has to be added here to be
  // recorded.
  const uint32_t pRecorded_UL[] = {REG_MASTER_VTG, REG_OFFSET, REG_VIRTUAL_GENLOCK, REG_CHANNEL_VTG, REG_BB_VTG,
                                   REG_BB_OFFSET};
  for (uint32_t Offset_UL : pRecorded_UL)
    Layout_X.pRecorded_X[Layout_X.RecordedCount_UL++] = {0, Offset_UL};
  return Layout_X;
}

// A reference of a standard, as the board's chips code it.
inline SimGenlock_NS::SimGenlockReference Reference(bool Present_B, SDI_VIDEOSTD Std_E, uint32_t SourceId_UL,
                                                    uint32_t Lock_UL = SimGenlock_NS::SIM_GENLOCK_LOCK_FOLLOW) {
  // The standard is coded twice, by two different conversions, so the same reference can be read
  // through either variant.
  return {Present_B ? 1u : 0u, static_cast<uint32_t>(SDI2LMH_VideoStd(Std_E)),
          static_cast<uint32_t>(SDI_VIDEOSTD2SCP_SDI_VIDEOSTD(Std_E)), SourceId_UL, Lock_UL};
}

struct CGenlockParams {
  Genlock_NS::GcmdParamsIn Gcmd_X;
  Genlock_NS::GstsParamsIn Gsts_X;
  Genlock_NS::VtgParamsIn Vtg_X;
  Genlock_NS::VgParamsIn Vg_X;
  Genlock_NS::OffsetParamsIn Offset_X;
  Genlock_NS::CGenlockBySCPDrvIF::Gsts2ParamsIn Gsts2_X;
};

inline CGenlockParams GenlockParams(CSkelDrvIF &DrvIF_X) {
  CGenlockParams P_X;
  // The last member maps sources to codes of the source field. These are not the controller's
  // identifiers: RX0 is 3 here and 1 there. BB1 is left out, which the refusal test relies on.
  P_X.Gcmd_X = {SHREG_GCMD, MTG_START, VTG_RESET, ACTIVATION, SOURCE_SHIFT, SOURCE_MASK,
                {{GENLOCK_CLOCK_SOURCE_LOCAL, 0}, {GENLOCK_CLOCK_SOURCE_RX0, 3}, {GENLOCK_CLOCK_SOURCE_BB0, 9}}};
  P_X.Gsts_X = {DrvIF_X.Register_Factory(0, REG_STATUS), PRESENT_MASK, LOCKED_MASK};
  P_X.Vtg_X = {DrvIF_X.Register_Factory(0, REG_MASTER_VTG), CROSS_PATTERN, INTEGER_CLOCK, 4, CHANNEL_VTG_RESET};
  // Range 1000 to 3000 in the field from bit 4, then the divisor field from bit 28 with its codes
  // 1 and 2.
  P_X.Vg_X = {DrvIF_X.Register_Factory(0, REG_VIRTUAL_GENLOCK), 1000, 3000, 4, 0xFFFF0, 28, 0x30000000, 1, 2};
  P_X.Offset_X = {DrvIF_X.Register_Factory(0, REG_OFFSET), 0, 0xF, 1, 24, 0x0F000000, 0x00800000};
  P_X.Gsts2_X = {DrvIF_X.Register_Factory(0, REG_STATUS2), SOURCE_ID_MASK, BB_FORMAT_MASK, MCS_FORMAT_MASK};
  return P_X;
}

// SDI inputs whose status a test sets.
class CFakeSdiDrvIF : public ISdiDrvIF {
public:
  // Answers 3 for a channel missing from the map and leaves *pStatus_X untouched.
  uint32_t Sdi_Channel_Rx_GetStatus(uint8_t Channel_UB, _SDI_RX_GET_CHANNEL_STATUS *pStatus_X) override {
    auto Found_X = mInputs_X.find(Channel_UB);
    if (Found_X == mInputs_X.end())
      return 3;
    *pStatus_X = Found_X->second;
    return 0;
  }
  std::map<uint8_t, _SDI_RX_GET_CHANNEL_STATUS> mInputs_X;
};

} // namespace GenlockTest_NS
