#pragma once
// Board capability names and kinds, and the converters from public values
// to the bit masks the driver reports capabilities in.

#include <cstdint>

enum _ZEP_BC_TYPE : uint32_t {
  BOARD_CAPABILITY_FLAG = 0,
  BOARD_CAPABILITY_COUNT = 1,
};

// The display name of a capability, "Unknown board capability" for others.
const char *GetBoardCapabilityName(uint32_t Capability_UL);
// Kind (flag or count) and name of any identifier; 7 for a null pointer.
uint32_t GetBoardCapabilitiesInfo(uint32_t Capability_UL, uint32_t *pKind_UL, const char **ppName_c);
// The identifier one past a family's last capability; 6 for an unknown
// family base, 7 for a null pointer.
uint32_t GetBoardCapabilitiesNb(uint32_t FamilyBase_UL, uint32_t *pEnd_UL);
// True when the identifier is in one of the six capability families.
bool IsBoardCapabilityFamily(uint32_t Capability_UL);

// The driver property (176 or 177) and bit mask that report a packing; an
// unknown packing gives property 176 with an empty mask.
void ZEP2DRV_BufferPacking(uint32_t Packing_UL, uint32_t *pProperty_UL, uint32_t *pMask_UL);
uint32_t ZEP2DRV_VideoStandard(uint32_t VideoStandard_UL);
uint32_t GetStreamInterfaceProperty(uint32_t Interface_UL);
uint32_t GetStreamCableBitSamplingProperty(uint32_t Sampling_UL);
