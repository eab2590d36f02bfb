/*
 * Works out the size and the trailer's offset before it writes anything, so every early return
 * leaves both the buffer and *pSize_UL as they were.
 */
#include "core/Boards/Common/AncBufferStamp.h"

#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/BrdSdiStream.h"
#include "core/Sdi/SdiBrdExt.h"

#include <algorithm>
#include <cstring>

namespace AncBufferStamp_NS {

void StampAncBuffer(CBrdSdiSlot &Slot_X, uint32_t DataType_UL, uint8_t *pBuffer_UB, uint32_t *pSize_UL,
                    uint32_t Code_UL, uint32_t TrailerBytes_UL) {
  CBrdSdiStream *pStream = Slot_X.GetSdiStream();
  IDMABuffer *pDma_X = Slot_X.GetDMABufferByDataType(DataType_UL);
  const uint32_t Capacity_UL = pDma_X ? pDma_X->GetSize() : *pSize_UL;
  if (pBuffer_UB == nullptr || pStream == nullptr || Capacity_UL < TrailerBytes_UL + 4)
    return;
  uint32_t Size_UL = *pSize_UL;
  if (!pStream->IsRx()) {
    // Keeps the subtraction below from wrapping and leaves at least the size word.
    if (Size_UL < TrailerBytes_UL + 4)
      return;
    Size_UL = std::min(Size_UL, Capacity_UL) - TrailerBytes_UL;
  }
  // Bytes 0 to 3 hold the size word. To send 4096 of 4096 bytes with TrailerBytes_UL 8, the
  // trailer starts at 4088 and just fits.
  const uint32_t At_UL = Size_UL == 0 ? 4 : Size_UL;
  if (static_cast<uint64_t>(At_UL) + 8 > Capacity_UL)
    return;
  const uint32_t pTrailer_UL[2] = {Code_UL, pStream->GetSdiBrdExt()->GetVidStd(pStream->GetStreamType())};
  std::memcpy(pBuffer_UB, &Size_UL, 4);
  std::memcpy(pBuffer_UB + At_UL, pTrailer_UL, sizeof(pTrailer_UL));
  *pSize_UL = Size_UL;
}

} // namespace AncBufferStamp_NS
