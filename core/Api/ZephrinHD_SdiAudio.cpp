// The SDI calls of the audio library: its progress through a slot, kept by
// the slot between calls.

#include "core/Api/ZephrinHD_Internal.h"
#include "core/Api/ApiCallGate.h"

#include "core/Api/HiddenSource.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "Repository/Dbg/CallText.h"

#include <cstring>

// This record crosses the C interface both by value and by pointer, so a changed size would shift
// what the two sides read. The build stops instead.
static_assert(sizeof(EMBED_PROCESSED_DATA) == 200, "audio progress record");
// The receive calls below exchange nothing but this one field of the record.
static_assert(offsetof(EMBED_PROCESSED_DATA, Position_LL) == 128, "audio progress record");

namespace {

CBrdSdiSlot *AudioSlot(void *SlotHandle) {
  ZEP_HELPER;
  CBrdSdiSlot *pSlot = CBrdSdiSlot::ValidateHandle(SlotHandle);
  // The text is left here, and the null tells the caller to answer ZEPERR_INVALIDHANDLE.
  if (!pSlot)
    ZEPI_ERROR_TEXT("Invalid slot handle received");
  return pSlot;
}

} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEPI_GetRxSdiAudioAlreadyProcessedInformation(void *SlotHandle, uint32_t *pPosition) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  try {
    // The pointer is tested before the handle, so a null pointer with a bad handle answers
    // ZEPERR_INVALIDPOINTER.
    if (!pPosition) {
      ZEPI_ERROR_TEXT("Invalid input pointer");
      return ZEPERR_INVALIDPOINTER;
    }
    CBrdSdiSlot *pSlot = AudioSlot(SlotHandle);
    if (!pSlot)
      return ZEPERR_INVALIDHANDLE;
    EMBED_PROCESSED_DATA Data_X{};
    const uint32_t Result_UL = pSlot->GetAudioAlreadyProcessedInformation(&Data_X);
    // The caller's value is written on success alone and keeps its old content after a refusal.
    if (Result_UL == ZEPERR_NOERROR)
      *pPosition = static_cast<uint32_t>(Data_X.Position_LL);
    return Result_UL;
  } catch (...) {
    // An exception must not cross the C interface, so it becomes an error code here.
    return ZEPERR_FATALERROR;
  }
}

uint32_t ZEPI_SetRxSdiAudioProcessedInformation(void *SlotHandle, uint32_t Position) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  try {
    CBrdSdiSlot *pSlot = AudioSlot(SlotHandle);
    if (!pSlot)
      return ZEPERR_INVALIDHANDLE;
    EMBED_PROCESSED_DATA Data_X{};
    // The caller supplies the position alone; the rest of the record goes to the slot as zeros.
    Data_X.Position_LL = Position;
    return pSlot->SetAudioProcessedInformation(Data_X);
  } catch (...) {
    return ZEPERR_FATALERROR;
  }
}

uint32_t ZEPI_GetTxSdiAudioAlreadyProcessedInformation(void *SlotHandle, EMBED_PROCESSED_DATA *pData) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  try {
    if (!pData) {
      ZEPI_ERROR_TEXT("Invalid input pointer");
      return ZEPERR_INVALIDPOINTER;
    }
    CBrdSdiSlot *pSlot = AudioSlot(SlotHandle);
    // Unlike the receive call, this hands the caller's own record to the slot, which fills it
    // directly.
    return pSlot ? pSlot->GetAudioAlreadyProcessedInformation(pData) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  } catch (...) {
    return ZEPERR_FATALERROR;
  }
}

uint32_t ZEPI_SetTxSdiAudioProcessedInformation(void *SlotHandle, EMBED_PROCESSED_DATA Data) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  try {
    CBrdSdiSlot *pSlot = AudioSlot(SlotHandle);
    return pSlot ? pSlot->SetAudioProcessedInformation(Data) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  } catch (...) {
    return ZEPERR_FATALERROR;
  }
}

ZEP_EXTERN_C_END
