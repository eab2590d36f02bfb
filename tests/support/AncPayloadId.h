// The payload identifier an ancillary packet carries (its four user words,
// the first byte lowest), decoded as the library's table reads it.

#pragma once

#include "Repository/Video/SdiPayloadId.h"
#include "ZephrinHD.h"

#include <cstdint>

namespace AncPayloadId_NS {

// The identifier of a packet of four user words, and its picture format.
inline uint32_t Decode(const ZEP_ANCPACKET &Packet_X, uint32_t *pWidth_UL, uint32_t *pHeight_UL, int *pProgressive_B) {
  uint32_t Vpid_UL = 0;
  for (uint32_t i = 0; i < 4; ++i)
    Vpid_UL |= static_cast<uint32_t>(Packet_X.pUserData_UW[i] & 0xFF) << (8 * i);
  SDI_Vpid_DecodeFormat(Vpid_UL, pWidth_UL, pHeight_UL, pProgressive_B);
  return Vpid_UL;
}

} // namespace AncPayloadId_NS
