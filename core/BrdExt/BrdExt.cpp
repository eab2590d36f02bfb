/*
 * Answers the requests that a derived board extension has not taken over: they are refused with an
 * error code, and the output pointer is left unwritten. The board and channel property calls share
 * InvalidProperty, which reports under the name of the calling operation. The class also ends the
 * chain of shared-memory slices, with a small one that derived classes place after their own.
 */
#include "core/BrdExt/BrdExt.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "ZephrinHD.h"

namespace {
// Its line names the operation that was asked (its caller).
uint32_t InvalidProperty(const char *pCaller_c = __builtin_FUNCTION()) {
  ZEP_REPORT_AS(pCaller_c);
  ZEP_ERROR("Invalid property index");
  return ZEPERR_INVALIDPROPERTY;
}
} // namespace

uint32_t CBrdExt::SetBoardProperty(uint32_t, uint32_t) {
  ZEP_OPERATION;
  return InvalidProperty();
}
uint32_t CBrdExt::GetBoardProperty(uint32_t, int, uint32_t *) {
  ZEP_OPERATION;
  return InvalidProperty();
}
uint32_t CBrdExt::SetChannelProperty(uint32_t, uint32_t, uint32_t, uint32_t) {
  ZEP_OPERATION;
  return InvalidProperty();
}
uint32_t CBrdExt::GetChannelProperty(uint32_t, uint32_t, uint32_t, int, uint32_t *) {
  ZEP_OPERATION;
  return InvalidProperty();
}

uint32_t CBrdExt::GetStreamProperty(uint32_t, uint32_t, int, uint32_t *) {
  ZEP_OPERATION;
  DBG_WARN("Unsupported property");
  SaveErrorMessage("[%s] [%s:%u] Unsupported property\n", ZEP_REPORTED_FUNCTION, ZEP_SRCFILE,
                   static_cast<unsigned>(__LINE__));
  return ZEPERR_NOTSUPPORTED;
}

uint32_t CBrdExt::GetBoardCapability(uint32_t, uint32_t *) {
  ZEP_OPERATION;
  ZEP_ERROR("Invalid board capability index");
  return ZEPERR_INVALIDCAPABILITY;
}

// One byte rounded up to 64 bits, so that whatever follows the slice stays aligned.
uint32_t CBrdExt::GetSharedInfoSize() { return static_cast<uint32_t>(Get64bitPaddedSize(1)); }

void CBrdExt::SetSharedInfoPtr(unsigned char *pStart) { mpSharedInfo_UB = pStart; }
