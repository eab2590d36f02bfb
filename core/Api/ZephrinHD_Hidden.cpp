// Internal calls: the library object and the handle lookups.

#include "core/Api/Api.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Board/Board.h"

ZEP_EXTERN_C_BEGIN

int ZEPI_Create_ZephrinHD(void) {
  if (GL_pApi_O)
    return 0;
  GL_pApi_O = new CApi();
  return GL_pApi_O->InitializeLibrary() ? 1 : 0;
}

void ZEPI_Destroy_ZephrinHD(void) {
  if (!GL_pApi_O)
    return;
  GL_pApi_O->TerminateLibrary();
  delete GL_pApi_O;
  GL_pApi_O = nullptr;
}

// Streams and slots join the lookups with their objects.
void *ZEPI_GetUserData(void *Handle) {
  CBoard *pBoard = CBoard::ValidateHandle(Handle);
  return pBoard ? pBoard->GetUserData() : nullptr;
}

uint32_t ZEPI_SetUserData(void *Handle, void *pData) {
  CBoard *pBoard = CBoard::ValidateHandle(Handle);
  if (!pBoard)
    return ZEPERR_INVALIDHANDLE;
  pBoard->SetUserData(pData);
  return ZEPERR_NOERROR;
}

uint32_t ZEPI_GetNbOfLogicalRx(void *BoardHandle) {
  CBoard *pBoard = CBoard::ValidateHandle(BoardHandle);
  return pBoard ? pBoard->GetNbOfLogicalRx() : 0;
}

uint32_t ZEPI_GetNbOfLogicalTx(void *BoardHandle) {
  CBoard *pBoard = CBoard::ValidateHandle(BoardHandle);
  return pBoard ? pBoard->GetNbOfLogicalTx() : 0;
}

ZEP_EXTERN_C_END
