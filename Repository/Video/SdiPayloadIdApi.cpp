/*
 * Repacks the public parameters of a stream into the internal parameter block and lets
 * SDI_VideoStd2SmpteStd build the identifier and its insertion lines. Three predicates share one
 * test of whether an interface takes the option fields.
 */
#include "Repository/Video/SdiPayloadIdApi.h"

#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoStdConvert.h"

namespace {

// Works by exclusion: a value other than the two SD interfaces answers true, even one the public
// enumeration does not define.
bool CarriesOptionFields(uint32_t Interface_UL) {
  return Interface_UL != ZEP_INTERFACE_SD_259 && Interface_UL != ZEP_INTERFACE_SD_DUAL;
}

int32_t AsSigned(uint32_t Value_UL) { return static_cast<int32_t>(Value_UL); }

} // namespace

uint32_t GetSmpteStd(ZEP_SMPTE_PARAM Param_X, uint32_t *pLine1_UL, uint32_t *pLine2_UL) {
  _SDI_SMPTE_PARAM Sdi_X{};
  // The clock divisor is folded into the internal standard here, because _SDI_SMPTE_PARAM has no
  // divisor field to carry it.
  Sdi_X.VideoStd_E = ZEP2SDI_VideoStd(Param_X.VideoStd_UL, Param_X.ClockDivisor_UL);
  Sdi_X.TenBit_B = Param_X.TenBit_B;
  Sdi_X.Scenario_E = ZEPInterfaceToScenario(Param_X.Interface_UL);
  Sdi_X.LinkNumber_UL = Param_X.LinkNumber_UL;
  Sdi_X.TransChara_E =
      Param_X.TransChara_UL >= 3 ? SDI_TRANSCHARA_UNKNOWN_INPUT : static_cast<SDI_TRANSFER_CHARACTERISTICS>(Param_X.TransChara_UL);
  Sdi_X.Colorimetry_E =
      Param_X.Colorimetry_UL >= 3 ? SDI_COLORIMETRY_UNKNOWN_INPUT : static_cast<SDI_COLORIMETRY>(Param_X.Colorimetry_UL);
  Sdi_X.SignalPacking_E = static_cast<SDI_SIGNALPACKING>(ZEP2SDI_SignalPacking(AsSigned(Param_X.SignalPacking_UL)));
  Sdi_X.Aspect2048As16x9_B = Param_X.Aspect2048As16x9_B;
  return SDI_VideoStd2SmpteStd(Sdi_X, pLine1_UL, pLine2_UL);
}

bool ColorimetryPayloadIdSupported(uint32_t Interface_UL) { return CarriesOptionFields(Interface_UL); }
bool TranCharaPayloadIdSupported(uint32_t Interface_UL) { return CarriesOptionFields(Interface_UL); }
bool SignalPackingPayloadIdSupported(uint32_t Interface_UL) { return CarriesOptionFields(Interface_UL); }
