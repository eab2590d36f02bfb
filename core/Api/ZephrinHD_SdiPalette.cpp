// Exported palette call of keyed SDI transmit streams.

#include "core/Api/ApiFrame.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Keyer/KeyerBrdExt.h"
#include "core/Sdi/BrdSdiStream.h"
#include "core/Sdi/SdiBrdExt.h"

// The SDI family's calls report under one source name.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "ZephrinHD_Sdi.cpp"

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_SendStreamPalette(void *StreamHandle, uint32_t *pPalette, uint32_t NbEntries,
                               uint32_t NbComponentsPerEntry) {
  // The fatal error stands until the body below assigns another result.
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SendStreamPalette, Result_UL, (StreamHandle, pPalette, NbEntries, NbComponentsPerEntry), ())
  CBrdSdiStream *pStream = CBrdSdiStream::ValidateHandle(StreamHandle);
  // The board is looked up only once the stream handle has passed. A bad stream and a board
  // without the SDI extension both end in a null pExt and share one refusal.
  CSdiBrdExt *pExt = pStream ? CSdiBrdExt::ValidateHandle(ZEPI_GetBoardHandle(StreamHandle)) : nullptr;
  if (!pExt) {
    ZEP_ERROR("Invalid received stream handle");
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else {
    // The palette pointer and both counts go on unchecked; judging them is left to the extension.
    Result_UL = pExt->SetPaletteTable(pStream->GetStrmIdx(), pPalette, NbEntries, NbComponentsPerEntry);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

ZEP_EXTERN_C_END
