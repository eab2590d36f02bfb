#pragma once
// The genlock driver interfaces: reference selection, genlock enable and
// activation, the master and per-channel video timing generators (VTG), the
// genlock phase and per-output offsets, the virtual genlock (adjustable
// local clock) and the lock status.
//
// CGenlockDrvIF holds the register parameters the platform gives and does
// the VTG programming, the offsets and the virtual genlock. The reference
// selection and status are the derived classes':
//  - CGenlockBySCPDrvIF: through the system controller's user configuration,
//    status from two status registers and the SDI inputs;
//  - CGenlockByRegisterDrvIF: the source in a field of the command shadow
//    register, enable and input format through the controller's SDI genlock
//    commands, status from one register.
//
// Results are driver statuses (0 success). Produced here: 3 (bad argument,
// unknown clock source), 7 (user configuration on the register variant), 11
// (no cross-genlock parameters for a pair of standards), 18 (an SDI input
// reference without a valid signal); everything else is the driver's or the
// controller's status, unchanged.
//
// Thread class: as the driver client. No lock is taken; a VTG programming
// sequence is several requests and the caller keeps other writers of the
// same registers away while it runs. Nothing here waits on the hardware.

#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiPayloadId.h"
#include "Repository/Video/SdiScenario.h"
#include "Repository/Video/SdiVideoStd.h"

#include <cstdint>
#include <map>

class CSkelDrvIF;
class CScpSdiIF;
class CScpSdiHWGnlkIF;
class ISdiDrvIF;
struct _MM32_REGISTER;

namespace Genlock_NS {

// The controller's reference identifiers.
enum GENLOCK_VIDEO_SOURCE_ID : uint32_t {
  GENLOCK_VIDEO_SOURCE_ID_NONE = 0,
  GENLOCK_VIDEO_SOURCE_ID_RX0 = 1, // RX0 to RX3: 1 to 4
  GENLOCK_VIDEO_SOURCE_ID_RX3 = 4,
  GENLOCK_VIDEO_SOURCE_ID_BLACKBURST = 9,
  GENLOCK_VIDEO_SOURCE_ID_MULTICARD_SYNC = 10,
  GENLOCK_VIDEO_SOURCE_ID_LOCAL_ADJUSTABLE = 15,
};

uint32_t GenlockClockSourceToVideoSourceID(uint32_t Source_UL);
GENLOCK_CLOCK_SOURCE GenlockVideoSourceIDtoClockSource(uint32_t VideoSourceId_UL);
int GnlkVideoSourceID2ChannelIdx(uint32_t VideoSourceId_UL);
int IsGnlkVideoSourceID_RXChannel(uint32_t VideoSourceId_UL);
GENLOCK_CLOCK_DIVISOR GetGenlockClockDivFromSDIVidStd(SDI_VIDEOSTD Std_E);

// The genlock command shadow register.
struct GcmdParamsIn {
  uint32_t ShadowRegIdx_UL = 0;
  uint32_t MtgStartBit_UL = 0;
  uint32_t VtgResetBit_UL = 0;
  uint32_t GenlockActivationBit_UL = 0;
  uint32_t ClockSourceShift_UL = 0;
  uint32_t ClockSourceMask_UL = 0;
  // The clock-source field value of each source the board has.
  std::map<GENLOCK_CLOCK_SOURCE, uint32_t> ClockSources_X;
};

struct GstsParamsIn {
  _MM32_REGISTER *pStatus_X = nullptr;
  uint32_t ReferencePresentMask_UL = 0;
  uint32_t GenlockLockedMask_UL = 0;
};

struct VtgParamsIn {
  _MM32_REGISTER *pMasterVtg_X = nullptr; // the master VTG programming register
  uint32_t CrossGenlockClockPattern_UL = 0;
  uint32_t IntegerClockBit_UL = 0; // set for the x1 clock family
  uint32_t SmpteWordCount_UL = 0;
  uint32_t ChannelVtgResetBit_UL = 0;
};

struct VgParamsIn {
  _MM32_REGISTER *pVirtualGenlock_X = nullptr; // null: no virtual genlock
  uint32_t MinIncrement_UL = 0;
  uint32_t MaxIncrement_UL = 0;
  uint32_t IncrementShift_UL = 0;
  uint32_t IncrementMask_UL = 0;
  uint32_t DivisorShift_UL = 0;
  uint32_t DivisorMask_UL = 0;
  uint32_t DivisorValue0_UL = 0; // the divisor field for divisor 0 (x1)
  uint32_t DivisorValue1_UL = 0; // and for divisor 1 (1/1.001)
};

struct OffsetParamsIn {
  _MM32_REGISTER *pOffset_X = nullptr;
  uint32_t EnableShift_UL = 0;    // shift of the output-enable bits
  uint32_t EnableSelector_UL = 0; // selector of the output-enable word
  uint32_t FirstOutputSelector_UL = 0;
  uint32_t SelectorShift_UL = 0;
  uint32_t SelectorMask_UL = 0;
  uint32_t NonZeroBit_UL = 0; // set in an output word whose offset is not 0
};

// One VTG programming sequence.
struct SetupVtgParamsIn {
  uint32_t ResetShadowRegIdx_UL;
  uint32_t ResetBit_UL;
  int ResetClearFirst_B; // clear then set the reset bit; else set then clear
  _MM32_REGISTER *pVtg_X;
  GENLOCK_CLOCK_DIVISOR Divisor_E;
  SDI_VIDEOSTD ClockStd_E;  // integer-clock test and cross-genlock
  SDI_VIDEOSTD TimingStd_E; // whose timing words are written
  SDI_VIDEOSTD RefStd_E;    // reference for cross-genlock
  SDI_VIDEOSTD SmpteStd_E;
  _CORE_DATA_FORMAT DataFormat_E;
  SDI_SCENARIO Scenario_E;
  SDI_TRANSFER_CHARACTERISTICS TransChara_E;
  SDI_COLORIMETRY Colorimetry_E;
  SDI_SIGNALPACKING SignalPacking_E;
  int CrossGenlock_B;
  uint32_t SmptePasses_UL;
};

struct SetupChannelVtgParamsIn {
  uint32_t ShadowRegIdx_UL;
  _MM32_REGISTER *pVtg_X;
  uint32_t SmptePasses_UL;
  SDI_VIDEOSTD VideoStd_E;
  SDI_SCENARIO Scenario_E;
  _CORE_DATA_FORMAT DataFormat_E;
  SDI_TRANSFER_CHARACTERISTICS TransChara_E;
  SDI_COLORIMETRY Colorimetry_E;
  SDI_SIGNALPACKING SignalPacking_E;
};

class IGenlockDrvIF {
public:
  virtual ~IGenlockDrvIF() = default;
  virtual uint32_t IGenlockDrvIF_GenlockActivate(uint32_t Index_UL, int Activate_i) = 0;
  virtual uint32_t IGenlockDrvIF_GenlockEnable(uint32_t Index_UL, int Enable_i, SDI_VIDEOSTD Std_E,
                                               SDI_VIDEOSTD RefStd_E, int Value_i) = 0;
  virtual uint32_t IGenlockDrvIF_SetVirtualGenlockIncrement(uint32_t Index_UL, uint32_t Increment_UL,
                                                            GENLOCK_CLOCK_DIVISOR Divisor_E) = 0;
  virtual uint32_t IGenlockDrvIF_DisableVirtualGenlock(uint32_t Index_UL, GENLOCK_CLOCK_DIVISOR Divisor_E) = 0;
  // Either pointer may be null.
  virtual uint32_t IGenlockDrvIF_GetGenlockStatus(uint32_t Index_UL, uint32_t *pReference_UL,
                                                  uint32_t *pLocked_UL) = 0;
  virtual uint32_t IGenlockDrvIF_GetGenlockInputFormat(uint32_t Index_UL, SDI_VIDEOSTD *pStd_E) = 0;
  virtual uint32_t IGenlockDrvIF_SetGenlockClockSource(uint32_t Index_UL, GENLOCK_CLOCK_SOURCE Source_E) = 0;
  virtual uint32_t IGenlockDrvIF_SetupMasterVtg(uint32_t Index_UL, SDI_VIDEOSTD Std_E, SDI_VIDEOSTD RefStd_E,
                                                GENLOCK_CLOCK_DIVISOR Divisor_E) = 0;
  virtual uint32_t IGenlockDrvIF_SetupChannelVtg(const SetupChannelVtgParamsIn &Params_X) = 0;
  virtual uint32_t IGenlockDrvIF_SetGenlockOffset(uint32_t Index_UL, uint32_t Value_UL) = 0;
  virtual uint32_t IGenlockDrvIF_SetTxOffset(uint32_t FirstTx_UL, uint32_t Count_UL, uint32_t Step_UL,
                                             uint32_t Offset_UL) = 0;
  // Any pointer may be null.
  virtual uint32_t IGenlockDrvIF_GenlockGetUserConfig(GENLOCK_CLOCK_DIVISOR *pDivisor_E,
                                                      GENLOCK_CLOCK_SOURCE *pSource_E, SDI_VIDEOSTD *pStd_E,
                                                      uint32_t *pValue_UL) = 0;
  virtual uint32_t IGenlockDrvIF_GenlockSetUserConfig(GENLOCK_CLOCK_DIVISOR Divisor_E, GENLOCK_CLOCK_SOURCE Source_E,
                                                      SDI_VIDEOSTD Std_E, uint32_t Value_UL) = 0;
};

class CGenlockDrvIF : public IGenlockDrvIF {
public:
  CGenlockDrvIF(CSkelDrvIF &DrvIF_X, const GcmdParamsIn &Gcmd_X, const GstsParamsIn &Gsts_X, const VtgParamsIn &Vtg_X,
                const VgParamsIn &Vg_X, const OffsetParamsIn &Offset_X);

  // Replaces the clock-source map.
  void InitGenlockSources(const std::map<GENLOCK_CLOCK_SOURCE, uint32_t> &Sources_X);

  uint32_t IGenlockDrvIF_GenlockActivate(uint32_t Index_UL, int Activate_i) override;
  uint32_t IGenlockDrvIF_SetVirtualGenlockIncrement(uint32_t Index_UL, uint32_t Increment_UL,
                                                    GENLOCK_CLOCK_DIVISOR Divisor_E) override;
  uint32_t IGenlockDrvIF_DisableVirtualGenlock(uint32_t Index_UL, GENLOCK_CLOCK_DIVISOR Divisor_E) override;
  uint32_t IGenlockDrvIF_SetupMasterVtg(uint32_t Index_UL, SDI_VIDEOSTD Std_E, SDI_VIDEOSTD RefStd_E,
                                        GENLOCK_CLOCK_DIVISOR Divisor_E) override;
  uint32_t IGenlockDrvIF_SetupChannelVtg(const SetupChannelVtgParamsIn &Params_X) override;
  uint32_t IGenlockDrvIF_SetGenlockOffset(uint32_t Index_UL, uint32_t Value_UL) override;
  uint32_t IGenlockDrvIF_SetTxOffset(uint32_t FirstTx_UL, uint32_t Count_UL, uint32_t Step_UL,
                                     uint32_t Offset_UL) override;

  // The virtual-genlock register word of an increment (bits above 16 are
  // ignored) and a divisor.
  uint32_t VirtualGenlockWord(uint32_t Increment_UL, GENLOCK_CLOCK_DIVISOR Divisor_E) const;
  uint32_t VirtualGenlockDivisorWord(GENLOCK_CLOCK_DIVISOR Divisor_E) const;

protected:
  uint32_t SetupVtg(const SetupVtgParamsIn &Params_X);
  CSkelDrvIF &mDrvIF_X;
  GcmdParamsIn mGcmdParams_X;
  GstsParamsIn mGstsParams_X;
  VtgParamsIn mVtgParams_X;
  VgParamsIn mVgParams_X;
  OffsetParamsIn mOffsetParams_X;
};

class CGenlockBySCPDrvIF : public CGenlockDrvIF {
public:
  struct Gsts2ParamsIn {
    _MM32_REGISTER *pStatus_X = nullptr;
    uint32_t VideoSourceIdMask_UL = 0;
    uint32_t BlackburstFormatMask_UL = 0;
    uint32_t MulticardSyncFormatMask_UL = 0;
  };

  CGenlockBySCPDrvIF(CSkelDrvIF &DrvIF_X, const GcmdParamsIn &Gcmd_X, const GstsParamsIn &Gsts_X,
                     const VtgParamsIn &Vtg_X, const VgParamsIn &Vg_X, const OffsetParamsIn &Offset_X,
                     CScpSdiHWGnlkIF &Scp_X, ISdiDrvIF &SdiDrvIF_X, const Gsts2ParamsIn &Gsts2_X);

  uint32_t IGenlockDrvIF_GenlockEnable(uint32_t Index_UL, int Enable_i, SDI_VIDEOSTD Std_E, SDI_VIDEOSTD RefStd_E,
                                       int Value_i) override;
  uint32_t IGenlockDrvIF_GetGenlockStatus(uint32_t Index_UL, uint32_t *pReference_UL, uint32_t *pLocked_UL) override;
  uint32_t IGenlockDrvIF_GetGenlockInputFormat(uint32_t Index_UL, SDI_VIDEOSTD *pStd_E) override;
  uint32_t IGenlockDrvIF_SetGenlockClockSource(uint32_t Index_UL, GENLOCK_CLOCK_SOURCE Source_E) override;
  uint32_t IGenlockDrvIF_GenlockGetUserConfig(GENLOCK_CLOCK_DIVISOR *pDivisor_E, GENLOCK_CLOCK_SOURCE *pSource_E,
                                              SDI_VIDEOSTD *pStd_E, uint32_t *pValue_UL) override;
  uint32_t IGenlockDrvIF_GenlockSetUserConfig(GENLOCK_CLOCK_DIVISOR Divisor_E, GENLOCK_CLOCK_SOURCE Source_E,
                                              SDI_VIDEOSTD Std_E, uint32_t Value_UL) override;

private:
  // A field of the second status register, shifted down.
  uint32_t Status2Field(uint32_t Word_UL, uint32_t Mask_UL) const;
  CScpSdiHWGnlkIF &mScp_X;
  ISdiDrvIF &mSdiDrvIF_X;
  Gsts2ParamsIn mGsts2Params_X;
};

class CGenlockByRegisterDrvIF : public CGenlockDrvIF {
public:
  CGenlockByRegisterDrvIF(CSkelDrvIF &DrvIF_X, const GcmdParamsIn &Gcmd_X, const GstsParamsIn &Gsts_X,
                          const VtgParamsIn &Vtg_X, const VgParamsIn &Vg_X, const OffsetParamsIn &Offset_X,
                          CScpSdiIF &Scp_X);

  uint32_t IGenlockDrvIF_GenlockEnable(uint32_t Index_UL, int Enable_i, SDI_VIDEOSTD Std_E, SDI_VIDEOSTD RefStd_E,
                                       int Value_i) override;
  uint32_t IGenlockDrvIF_GetGenlockStatus(uint32_t Index_UL, uint32_t *pReference_UL, uint32_t *pLocked_UL) override;
  uint32_t IGenlockDrvIF_GetGenlockInputFormat(uint32_t Index_UL, SDI_VIDEOSTD *pStd_E) override;
  uint32_t IGenlockDrvIF_SetGenlockClockSource(uint32_t Index_UL, GENLOCK_CLOCK_SOURCE Source_E) override;
  uint32_t IGenlockDrvIF_GenlockGetUserConfig(GENLOCK_CLOCK_DIVISOR *, GENLOCK_CLOCK_SOURCE *, SDI_VIDEOSTD *,
                                              uint32_t *) override;
  uint32_t IGenlockDrvIF_GenlockSetUserConfig(GENLOCK_CLOCK_DIVISOR, GENLOCK_CLOCK_SOURCE, SDI_VIDEOSTD,
                                              uint32_t) override;

private:
  CScpSdiIF &mScp_X;
};

} // namespace Genlock_NS
