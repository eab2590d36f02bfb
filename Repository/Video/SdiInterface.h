#pragma once
// Public SDI interfaces (_ZEP_INTERFACE) and the internal link scenarios:
// the tables between them, the predicates that classify an interface, the
// physical link counts, the standard each link carries, nominal bandwidths,
// the interfaces a channel type supports and the low-latency combinations
// allowed. Pure functions; public values are taken as plain integers.

#include "Repository/Video/SdiScenario.h"
#include "ZephrinHD.h"

#include <cstdint>

constexpr uint32_t SDI_NB_INTERFACES = 32;

// 0 for a scenario without a public interface or above 28.
uint32_t ScenarioToZEPInterface(SDI_SCENARIO Scenario_E);
// The single-link HD scenario for interface 0 and values above 31.
SDI_SCENARIO ZEPInterfaceToScenario(uint32_t Interface_UL);

bool IsSDInterface(uint32_t Interface_UL);
bool IsHDInterface(uint32_t Interface_UL);
bool Is3GInterface(uint32_t Interface_UL);
bool Is6GInterface(uint32_t Interface_UL);
bool Is12GInterface(uint32_t Interface_UL);
bool Is6GOr12GInterface(uint32_t Interface_UL);
bool IsTicoInterface(uint32_t Interface_UL);
bool IsDualLinkInterface(uint32_t Interface_UL);
bool IsDualStreamInterface(uint32_t Interface_UL);
bool Is3GLevelBInterface(uint32_t Interface_UL);
bool IsDualInterface(uint32_t Interface_UL);
bool IsDualInterfaceFillKey4K(uint32_t Interface_UL);
bool NeedPayloadDuplication(uint32_t Interface_UL);
bool Is4kMergedInterface(uint32_t Interface_UL);
bool Is8kMergedInterface(uint32_t Interface_UL);
bool Is4kQuadrantInterface(uint32_t Interface_UL);
bool Is8kQuadrantInterface(uint32_t Interface_UL);
bool Is4k8kQuadrantInterface(uint32_t Interface_UL);
bool IsHDDualMap1(uint32_t Interface_UL, uint32_t VideoStd_UL);
bool Is3GOver2HDLinks(uint32_t Interface_UL, uint32_t Packing_UL, int Force_B);

uint32_t GetInterfaceNbPhysicalLink(uint32_t Interface_UL);
uint32_t GetNbPhysicalLink(uint32_t StreamType_UL, uint32_t Interface_UL);
// The public standard carried on each link of an interface.
uint32_t GetCarrierVidStd(uint32_t Interface_UL, uint32_t VideoStd_UL);
// Mb/s; all ones for interface 0 and values above 31.
uint32_t GetInterfaceBandwidth(uint32_t Interface_UL);
// The interface a received standard and channel status imply;
// SDI_NB_INTERFACES (none) for the 4K standards and above 37.
uint32_t VidStdAndChSts2Interface(uint32_t VideoStd_UL, uint32_t ChannelStatus_UL);
// ZEPERR_INVALIDPOINTER for a null pointer, else writes the number of
// interface values and returns ZEPERR_NOERROR.
uint32_t GetInterfaceNb(unsigned int *pCount_UL);

bool IsInterfaceCapableOnChannelType(uint32_t Interface_UL, uint32_t ChannelType_UL);

struct LOW_LATENCY_COMBINATION {
  uint32_t VideoStd_UL;     // _ZEP_VIDEOSTANDARD
  uint32_t BufferPacking_UL; // _ZEP_BUFFERPACKING
  uint32_t LowLatencyMode_UL; // _ZEP_LOWLATENCY_MODE
  uint32_t Interface_UL;    // _ZEP_INTERFACE
};
bool IsLowLatencyCombinationAuthorized(LOW_LATENCY_COMBINATION Combination_X, int Force_B);

// "Unknown interface" outside the table.
const char *Interface2Str(uint32_t Interface_UL);
