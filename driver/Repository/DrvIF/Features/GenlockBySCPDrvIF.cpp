// The genlock driver interface of the boards whose genlock the system
// controller programs from a user configuration.

#include "Repository/Dbg/DbgMask.h"
#include "driver/Repository/DrvIF/Features/GenlockDrvIF.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpSdiIF.h"
#include "driver/Repository/DrvIF/Sdi/ISdiDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

using namespace SkelDrvProtocol_NS;

namespace Genlock_NS {

namespace {
// The input status kind whose standard the genlock takes in half-rate psf form.
constexpr uint32_t RX_STATUS_HALF_RATE_KIND = 3;
} // namespace

CGenlockBySCPDrvIF::CGenlockBySCPDrvIF(CSkelDrvIF &DrvIF_X, const GcmdParamsIn &Gcmd_X, const GstsParamsIn &Gsts_X,
                                       const VtgParamsIn &Vtg_X, const VgParamsIn &Vg_X,
                                       const OffsetParamsIn &Offset_X, CScpSdiHWGnlkIF &Scp_X,
                                       ISdiDrvIF &SdiDrvIF_X, const Gsts2ParamsIn &Gsts2_X)
    : CGenlockDrvIF(DrvIF_X, Gcmd_X, Gsts_X, Vtg_X, Vg_X, Offset_X), mScp_X(Scp_X), mSdiDrvIF_X(SdiDrvIF_X),
      mGsts2Params_X(Gsts2_X) {}

// Extracts a field and moves it down to bit 0. With mask 0x0F00, the word 0x1234 gives 0x0200 >> 8
// = 2. The zero mask is handled first because __builtin_ctz(0) is undefined; such a field reads as
// 0.
uint32_t CGenlockBySCPDrvIF::Status2Field(uint32_t Word_UL, uint32_t Mask_UL) const {
  if (Mask_UL == 0)
    return 0;
  return (Word_UL & Mask_UL) >> __builtin_ctz(Mask_UL);
}

// The controller takes source, format and automatic flag in one command, so the current
// configuration is read first to carry the format over. The automatic flag is not carried over: it
// is written as 0.
uint32_t CGenlockBySCPDrvIF::IGenlockDrvIF_SetGenlockClockSource(uint32_t Index_UL, GENLOCK_CLOCK_SOURCE Source_E) {
  ZEP_OPERATION;
  uint32_t SourceId_UL = 0, FormatId_UL = 0, Automatic_UL = 0;
  uint32_t Status_UL = mScp_X.GenlockGetUserConfig(&SourceId_UL, &FormatId_UL, &Automatic_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  SourceId_UL = GenlockClockSourceToVideoSourceID(Source_E);
  DBG_INFO("Genlock%uSource:%08xh", Index_UL, static_cast<uint32_t>(Source_E));
  return mScp_X.GenlockSetUserConfig(SourceId_UL, FormatId_UL, 0);
}

// The counterpart of SetGenlockClockSource: it keeps the source and replaces the format, here from
// the output standard, while the reference standard and the last argument are ignored. A disable
// request succeeds without sending anything, so the controller keeps its configuration.
uint32_t CGenlockBySCPDrvIF::IGenlockDrvIF_GenlockEnable(uint32_t Index_UL, int Enable_i, SDI_VIDEOSTD Std_E,
                                                         SDI_VIDEOSTD, int) {
  ZEP_OPERATION;
  if (!Enable_i)
    return DRV_STS_SUCCESS;
  uint32_t SourceId_UL = 0, FormatId_UL = 0, Automatic_UL = 0;
  uint32_t Status_UL = mScp_X.GenlockGetUserConfig(&SourceId_UL, &FormatId_UL, &Automatic_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  FormatId_UL = static_cast<uint32_t>(SDI_VIDEOSTD2SCP_SDI_VIDEOSTD(Std_E));
  DBG_INFO("Genlock%u VideoStd:%08xh", Index_UL, static_cast<uint32_t>(Std_E));
  return mScp_X.GenlockSetUserConfig(SourceId_UL, FormatId_UL, 0);
}

// Replaces all three settings at once, so no read is needed. The divisor is ignored; the getter
// derives it from the standard instead. Value_UL lands in the automatic flag, which the two
// setters above write as 0.
uint32_t CGenlockBySCPDrvIF::IGenlockDrvIF_GenlockSetUserConfig(GENLOCK_CLOCK_DIVISOR, GENLOCK_CLOCK_SOURCE Source_E,
                                                                SDI_VIDEOSTD Std_E, uint32_t Value_UL) {
  return mScp_X.GenlockSetUserConfig(GenlockClockSourceToVideoSourceID(Source_E),
                                     static_cast<uint32_t>(SDI_VIDEOSTD2SCP_SDI_VIDEOSTD(Std_E)), Value_UL);
}

// The query fills locals, so a failure leaves the caller's outputs untouched. The source may
// differ from the one set: BB1 is stored as the blackburst identifier and reads back as BB0.
uint32_t CGenlockBySCPDrvIF::IGenlockDrvIF_GenlockGetUserConfig(GENLOCK_CLOCK_DIVISOR *pDivisor_E,
                                                                GENLOCK_CLOCK_SOURCE *pSource_E, SDI_VIDEOSTD *pStd_E,
                                                                uint32_t *pValue_UL) {
  uint32_t SourceId_UL = 0, FormatId_UL = 0, Automatic_UL = 0;
  uint32_t Status_UL = mScp_X.GenlockGetUserConfig(&SourceId_UL, &FormatId_UL, &Automatic_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  SDI_VIDEOSTD Std_E = SCP_SDI_VIDEOSTD2SDI_VIDEOSTD(static_cast<SCP_SDI_VIDEOSTD>(FormatId_UL));
  if (pSource_E)
    *pSource_E = GenlockVideoSourceIDtoClockSource(SourceId_UL);
  if (pStd_E)
    *pStd_E = Std_E;
  if (pDivisor_E)
    *pDivisor_E = GetGenlockClockDivFromSDIVidStd(Std_E);
  if (pValue_UL)
    *pValue_UL = Automatic_UL;
  return DRV_STS_SUCCESS;
}

// Both outputs are normalised to 0 or 1. Lock comes from the first status register; the reference
// is looked up in the second one, or at the SDI receiver, when there is no lock.
uint32_t CGenlockBySCPDrvIF::IGenlockDrvIF_GetGenlockStatus(uint32_t, uint32_t *pReference_UL, uint32_t *pLocked_UL) {
  if (mGstsParams_X.pStatus_X == nullptr || mGsts2Params_X.pStatus_X == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t Locked_UL = (static_cast<uint32_t>(*mGstsParams_X.pStatus_X) & mGstsParams_X.GenlockLockedMask_UL) ? 1 : 0;
  if (pLocked_UL)
    *pLocked_UL = Locked_UL;
  if (pReference_UL == nullptr)
    return DRV_STS_SUCCESS;
  // A locked genlock implies a reference, which saves the second register read and a possible
  // receiver query.
  if (Locked_UL) {
    *pReference_UL = 1;
    return DRV_STS_SUCCESS;
  }
  uint32_t Word_UL = *mGsts2Params_X.pStatus_X;
  uint32_t SourceId_UL = Status2Field(Word_UL, mGsts2Params_X.VideoSourceIdMask_UL);
  uint32_t Reference_UL = 0;
  // For the two external sources a non-zero format field counts as a present reference.
  if (SourceId_UL == GENLOCK_VIDEO_SOURCE_ID_BLACKBURST)
    Reference_UL = (Word_UL & mGsts2Params_X.BlackburstFormatMask_UL) ? 1 : 0;
  else if (SourceId_UL == GENLOCK_VIDEO_SOURCE_ID_MULTICARD_SYNC)
    Reference_UL = (Word_UL & mGsts2Params_X.MulticardSyncFormatMask_UL) ? 1 : 0;
  else if (IsGnlkVideoSourceID_RXChannel(SourceId_UL)) {
    _SDI_RX_GET_CHANNEL_STATUS Rx_X{};
    uint32_t Status_UL =
        mSdiDrvIF_X.Sdi_Channel_Rx_GetStatus(static_cast<uint8_t>(GnlkVideoSourceID2ChannelIdx(SourceId_UL)), &Rx_X);
    // A receive channel must be both present and locked to count. A failed query reads as no
    // reference and the call still succeeds, whereas GetGenlockInputFormat reports it as an error.
    Reference_UL = Status_UL == DRV_STS_SUCCESS && Rx_X.Present_B && Rx_X.Locked_B ? 1 : 0;
  }
  *pReference_UL = Reference_UL;
  return DRV_STS_SUCCESS;
}

// The selected source decides where the format is found: in the status word for blackburst and
// multicard sync, at the SDI receiver for a receive channel.
uint32_t CGenlockBySCPDrvIF::IGenlockDrvIF_GetGenlockInputFormat(uint32_t, SDI_VIDEOSTD *pStd_E) {
  if (pStd_E == nullptr || mGsts2Params_X.pStatus_X == nullptr)
    return DRV_STS_BAD_ARG;
  *pStd_E = SDI_VIDSTD_INVALID;
  uint32_t Word_UL = *mGsts2Params_X.pStatus_X;
  uint32_t SourceId_UL = Status2Field(Word_UL, mGsts2Params_X.VideoSourceIdMask_UL);
  if (SourceId_UL == GENLOCK_VIDEO_SOURCE_ID_BLACKBURST || SourceId_UL == GENLOCK_VIDEO_SOURCE_ID_MULTICARD_SYNC) {
    uint32_t Mask_UL = SourceId_UL == GENLOCK_VIDEO_SOURCE_ID_BLACKBURST ? mGsts2Params_X.BlackburstFormatMask_UL
                                                                          : mGsts2Params_X.MulticardSyncFormatMask_UL;
    *pStd_E = SCP_SDI_VIDEOSTD2SDI_VIDEOSTD(static_cast<SCP_SDI_VIDEOSTD>(Status2Field(Word_UL, Mask_UL)));
    return DRV_STS_SUCCESS;
  }
  // Other sources have no input format, so the call succeeds and leaves the standard invalid.
  if (!IsGnlkVideoSourceID_RXChannel(SourceId_UL))
    return DRV_STS_SUCCESS;
  _SDI_RX_GET_CHANNEL_STATUS Rx_X{};
  uint32_t Status_UL =
      mSdiDrvIF_X.Sdi_Channel_Rx_GetStatus(static_cast<uint8_t>(GnlkVideoSourceID2ChannelIdx(SourceId_UL)), &Rx_X);
  // Presence is enough here; lock is not required, unlike in GetGenlockStatus.
  if (Status_UL != DRV_STS_SUCCESS || !Rx_X.Present_B)
    return DRV_STS_BAD_REFERENCE_SIGNAL;
  // The receiver's own standard is reported, except that the half-rate kind is first turned into
  // its half-rate psf form.
  SDI_VIDEOSTD Std_E = static_cast<SDI_VIDEOSTD>(Rx_X.VideoStd_E);
  *pStd_E = Rx_X.Scenario_E == RX_STATUS_HALF_RATE_KIND ? SDI_VideoStdToHalfRatePsf(Std_E) : Std_E;
  return DRV_STS_SUCCESS;
}

} // namespace Genlock_NS
