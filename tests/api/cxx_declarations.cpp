// A C++ program written to the calls' declarations: each call takes the
// enumeration (or a pointer to it) where the declaration gives one, so
// variables of those types are passed as they are, and the exact
// function types are checked. It compiles, or the build fails.

#include "ZephrinHD.h"

#include <type_traits>

// The variadic tail takes the whole parameter list, commas included, and #Call puts the call's
// name in the compiler's message. std::is_same wants the exact function type: a parameter declared
// uint32_t where the list names an enumeration fails here, although passing an enumeration to it
// would compile. decltype does not evaluate its operand, so no call is made.
#define EXPECT_TYPE(Call, ...) static_assert(std::is_same<decltype(&Call), uint32_t (*)(__VA_ARGS__)>::value, #Call)

EXPECT_TYPE(ZEP_GetPTPPortState, void *, ZEP_PTP_PORT_STATE *, unsigned *);
EXPECT_TYPE(ZEP_CreatePTPDSFromProfile, ZEP_PTP_PROFILE, ZEP_PTP_DEFAULT_DS *, ZEP_PTP_PORT_DS *);
EXPECT_TYPE(ZEP_SetEthernetPortProperty, void *, ZEP_IP_BRD_ETHERNETPORT, ZEP_IP_BRD_ETHERNETPORTPROPERTY, uint32_t);
EXPECT_TYPE(ZEP_GetEthernetPortProperty, void *, ZEP_IP_BRD_ETHERNETPORT, ZEP_IP_BRD_ETHERNETPORTPROPERTY,
            unsigned *);
EXPECT_TYPE(ZEP_SetMulticastFilterMode, void *, uint32_t, uint32_t, ZEP_IP_BRD_FILTERMODEMULTICAST);
EXPECT_TYPE(ZEP_SetMulticastVersion, void *, ZEP_IP_BRD_IGMP_VERSION);
EXPECT_TYPE(ZEP_GetMulticastVersion, void *, ZEP_IP_BRD_IGMP_VERSION *);
EXPECT_TYPE(ZEP_EnableLLDP, void *, uint32_t, ZEP_IP_BRD_LLDP_MAC_ADDRESS_MODE, ZEP_IP_LLDP_MANDATORY_TLV,
            ZEP_IP_LLDP_OPTIONAL_TLV *, uint8_t);
EXPECT_TYPE(ZEP_PresetTimingStreamProperties, void *, ZEP_DV_STANDARD, uint32_t, uint32_t, uint32_t, uint32_t);
EXPECT_TYPE(ZEP_PresetHDMIStreamProperties, void *, ZEP_DV_HDMI_VIDEOSTANDARD);
EXPECT_TYPE(ZEP_PresetEEDID, ZEP_DV_EEDID_PRESET, uint8_t *, uint32_t);
EXPECT_TYPE(ZEP_ReadEEDIDEx, void *, ZEP_STREAMTYPE, uint8_t *, uint32_t *);
EXPECT_TYPE(ZEP_GetSlotDvAudioInfo, void *, ZEP_DV_AUDIO_TYPE *, ZEP_DV_AUDIO_INFOFRAME *, ZEP_DV_AUDIO_AES_STS *);
EXPECT_TYPE(ZEP_GetSlotHDMIAudioInfo, void *, ZEP_DV_AUDIO_TYPE *, ZEP_DV_AUDIO_INFOFRAME *, ZEP_DV_AUDIO_AES_STS *);
EXPECT_TYPE(ZEP_GetDPLinkStatusEx, void *, ZEP_STREAMTYPE, ZEP_DV_DPLINKSTATUS *);
EXPECT_TYPE(ZEP_SetHPDStateEx, void *, ZEP_STREAMTYPE, ZEP_DV_HPDSTATE);
// The plain form takes a uint32_t where the Ex form takes a ZEP_STREAMTYPE. An enumeration
// converts to an integer without a cast but not back, so the two lists must stay distinct.
EXPECT_TYPE(ZEP_SetHPDState, void *, uint32_t, ZEP_DV_HPDSTATE);
EXPECT_TYPE(ZEP_GetHPDStateEx, void *, ZEP_STREAMTYPE, ZEP_DV_HPDSTATE *);
EXPECT_TYPE(ZEP_GetHPDState, void *, uint32_t, ZEP_DV_HPDSTATE *);
EXPECT_TYPE(ZEP_GetHPDStatusEx, void *, ZEP_STREAMTYPE, uint32_t *, uint64_t *, uint64_t *);
EXPECT_TYPE(ZEP_GetHdmiVideoCharacteristics, ZEP_DV_HDMI_VIDEOSTANDARD, uint32_t *, uint32_t *, uint32_t *,
            uint32_t *);
EXPECT_TYPE(ZEP_GetHdmiBufferSize, uint32_t, uint32_t, uint32_t, uint32_t, ZEP_BUFFERPACKING, ZEP_DV_STREAMPROCMODE,
            uint32_t *);
EXPECT_TYPE(ZEP_PCIeBenchmark, void *, ZEP_PCIEBENCHMARK_DIRECTION, uint32_t, uint32_t, uint32_t, uint32_t,
            ZEP_PCIE_BENCHMARK_MEASURE *);
// Shares its first six parameters with ZEP_PCIeBenchmark, then adds two callbacks ahead of a
// result record of another type.
EXPECT_TYPE(ZEP_PCIeBandwidthMeasure, void *, ZEP_PCIEBENCHMARK_DIRECTION, uint32_t, uint32_t, uint32_t, uint32_t,
            ZEP_PCIE_ALLOCATE_CALLBACK, ZEP_PCIE_RELEASE_CALLBACK, ZEP_PCIE_BANDWIDTH_MEASURE *);

int main() {
  // Without a board: the calls answer, and the outputs have the declared types.
  ZEP_PTP_DEFAULT_DS Default_X{};
  ZEP_PTP_PORT_DS Port_X{};
  ZEP_PTP_PROFILE Profile_E = ZEP_PTP_PROFILE_AES67;
  // Default_X starts zeroed, so a priority of 255 can only come from the call. It is looked at
  // only after the call succeeded, because || stops at the first true side.
  if (ZEP_CreatePTPDSFromProfile(Profile_E, &Default_X, &Port_X) != ZEPERR_NOERROR || Default_X.Priority1_UB != 255)
    return 1;
  ZEP_PTP_PORT_STATE State_E = ZEP_PTP_PORT_STATE_INITIALIZING;
  unsigned Locked_U = 0;
  // With a null handle the answer must be ZEPERR_INVALIDHANDLE even though both output pointers
  // are good. Passing &State_E compiles only while the parameter is a pointer to that enumeration,
  // as C++ converts no enumeration pointer to an integer pointer. Each check has its own exit
  // code, which tells which one failed.
  if (ZEP_GetPTPPortState(nullptr, &State_E, &Locked_U) != ZEPERR_INVALIDHANDLE)
    return 2;
  ZEP_DV_HPDSTATE Hpd_E = ZEP_DV_HPDSTATE_DISABLE;
  if (ZEP_GetHPDStateEx(nullptr, ZEP_ST_RX0, &Hpd_E) != ZEPERR_INVALIDHANDLE)
    return 3;
  return 0;
}
