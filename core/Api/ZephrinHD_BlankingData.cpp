// Blanking data of the extension libraries: free-standing stores.

#include "core/Api/ZephrinHD_Internal.h"

#include "core/Slot/BlankingData.h"

#include <new>

// Hands out heap-allocated blanking stores through their interface pointer and takes them back;
// creation yields null when memory runs out, destruction refuses null.
ZEP_EXTERN_C_BEGIN

IBlankingData *ZEPI_CreateBlankingData(void) { return new (std::nothrow) CBlankingData(); }

uint32_t ZEPI_DestroyBlankingData(IBlankingData *pBlankingData) {
  if (!pBlankingData)
    return ZEPERR_BADARG;
  delete pBlankingData;
  return ZEPERR_NOERROR;
}

ZEP_EXTERN_C_END
