/*
 * Checks both pointers, resets the record, then lets the board's callback supply the words behind
 * the flags.
 */
#include "core/Boards/Common/SdiSlotStatus.h"

#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/BrdSdiStream.h"

using namespace SkelDrvProtocol_NS;

namespace SdiSlotStatus_NS {

uint32_t Fill(CBrdSdiSlot *pSlot, _ZEP_SDI_SLOTSTATUS *pStatus_X,
              const std::function<uint32_t(const _BUFFER_INFO &, uint32_t k)> &Word_X) {
  if (pSlot == nullptr || pStatus_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pStatus_X = _ZEP_SDI_SLOTSTATUS{};
  pStatus_X->Size_UL = sizeof(_ZEP_SDI_SLOTSTATUS);
  CBrdSdiStream *pStream = pSlot->GetSdiStream();
  const BUFFERQUEUE_PARAM *pQueue_X = pStream ? pStream->GetBufQParam() : nullptr;
  // Only a queue known to have a non-zero direction stops here, with success; a slot without
  // stream or queue parameters goes on to the flags like a receive slot.
  if (pQueue_X != nullptr && pQueue_X->Direction_UL != 0)
    return ZEPERR_NOERROR;
  const _BUFFER_INFO &Info_X = pSlot->GetBufferInfo();
  for (uint32_t k = 0; k < 8; ++k)
    pStatus_X->pFlags_UL[k] = Word_X(Info_X, k) != 0 ? 1 : 0;
  return ZEPERR_NOERROR;
}

} // namespace SdiSlotStatus_NS
