// Exported core calls.

#include "core/Api/ApiFrame.h"
#include "core/Api/Api.h"
#include "core/Api/ZephrinHD_Internal.h"

ZEP_EXTERN_C_BEGIN

// Framed, but reads the error text that the thread's earlier calls left:
// the text is not emptied first.
void ZEP_GetLastErrorMessage(char *pBuffer, unsigned int Size) {
  Trelvane::Api::ApiNoResult Result_X;
  ZEP_API_FRAME_BEGIN_EX(ZEP_GetLastErrorMessage, Result_X, (pBuffer, Size), (), false)
  if (pBuffer == nullptr)
    ZEP_ERROR("%s is NULL", "pBuffer");
  else
    CApi::GetLastErrorMessage(pBuffer, Size);
  ZEP_API_FRAME_END(Result_X)
}

ZEP_EXTERN_C_END
