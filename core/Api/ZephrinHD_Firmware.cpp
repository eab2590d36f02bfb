// Exported firmware and board-configuration calls. Each opens its device
// inside the library object, does its work and closes it again.
//
// An update is exclusive across processes: the protection mutex guards the
// bookkeeping (the counts and the upgrade status), the upgrade status makes
// ordinary opens fail with 62 everywhere, and each device's count of
// updates in progress lets the exclusivity test tell the update's own
// handles from anybody else's.

#include "core/Api/Api.h"
#include "core/Api/ApiFrame.h"
#include "core/Board/Board.h"
#include "core/FwUpgrade/FwUpgrade.h"
#include "core/Gateway/Gateway.h"
#include "Repository/Dbg/CallText.h"

#include <string>

namespace {

const char INVALID_RECEIVED_BOARD_HANDLE[] = "Invalid received board handle";
const char INVALID_RECEIVED_GATEWAY_HANDLE[] = "Invalid received gateway handle";

CApi *LibraryObject() {
  CApi *pApi = GL_pApi_O;
  if (!pApi)
    ZEP_ERROR("The library is not initialized");
  return pApi;
}

// Closes a handle the call opened for itself. The public close empties the
// thread's error text on entry: what the call said before stays in front of
// what the close adds.
void CloseKeepingErrorText(void (*pClose)(void *), void *Handle) {
  const Trelvane::Dbg::CKeptErrorText Kept_O;
  pClose(Handle);
}
void CloseBoard(void *Handle) { ZEP_CloseBoardHandle(Handle); }
void CloseGateway(void *Handle) { ZEP_CloseGatewayHandle(Handle); }

ZEP_BRD_CONFIG_VALUE ConfigValue(const ZEP_BRD_CONFIG &Config_X) { return {Config_X.ConfigSet, Config_X.Config}; }

// What an update holds while it runs, so that every way out gives it back.
class CUpdateBookkeeping {
public:
  explicit CUpdateBookkeeping(CApi &Api_X) : mApi_X(Api_X) {}

  // Steps 1 and 2: the protection lock, then the upgrade status (62 means
  // another update runs: this one goes on beside it).
  uint32_t Begin() {
    uint32_t Error_UL = mApi_X.FWUpdateProtectionLock();
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
    Error_UL = mApi_X.SetupUpgradeProgressStatus();
    if (Error_UL == ZEPERR_NOERROR)
      mStatusSetHere_B = true;
    else if (Error_UL != ZEPERR_FWUPDATEINPROGRESS) {
      mApi_X.FWUpdateProtectionUnlock();
      return Error_UL;
    }
    return ZEPERR_NOERROR;
  }
  // A refusal before the image: the status goes when no update needs it.
  uint32_t Refuse(uint32_t Error_UL) {
    if (mStatusSetHere_B && mApi_X.NumberOfFWUpdateInProgressOnAllDevices() == 0)
      mApi_X.ClearUpgradeProgressStatus();
    mApi_X.FWUpdateProtectionUnlock();
    return Error_UL;
  }
  // After the image: the device's count goes down and the last update
  // clears the status, even when the protection lock cannot be taken again
  // (nothing would ever lower them then); that lock error is the result.
  uint32_t End(CSkelDrvIF *pDrvIF, uint32_t Result_UL) {
    uint32_t Lock_UL = mApi_X.FWUpdateProtectionLock();
    if (pDrvIF)
      pDrvIF->DecDeviceFWUpdateInProgressValue();
    if (mApi_X.NumberOfFWUpdateInProgressOnAllDevices() == 0)
      mApi_X.ClearUpgradeProgressStatus();
    if (Lock_UL != ZEPERR_NOERROR)
      return Lock_UL;
    mApi_X.FWUpdateProtectionUnlock();
    return Result_UL;
  }
  void Release() { mApi_X.FWUpdateProtectionUnlock(); }

private:
  CApi &mApi_X;
  bool mStatusSetHere_B = false;
};

uint32_t BoardUpdate(CApi &Api_X, uint32_t BoardIndex, unsigned char *pData, uint32_t DataSize,
                     void (*pCompletionCallback)(uint32_t)) {
  CUpdateBookkeeping Book_X(Api_X);
  uint32_t Error_UL = Book_X.Begin();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  CBoard *pBoard = nullptr;
  uint32_t State_UL = 0;
  {
    // An open that succeeds leaves no line in front of the update's own (the
    // lookups it makes of components the board lacks).
    Trelvane::Dbg::CExpectedRefusals Open_O;
    Error_UL = Api_X.CreateBoard(BoardIndex, &pBoard, nullptr, 0, &State_UL, 1, 1);
    if (Error_UL != ZEPERR_NOERROR)
      Open_O.Keep();
  }
  if (Error_UL != ZEPERR_NOERROR)
    return Book_X.Refuse(Error_UL);
  if (!CBoard::ValidateHandle(pBoard->GetHandle())) {
    ZEP_ERROR("%s", INVALID_RECEIVED_BOARD_HANDLE);
    CloseKeepingErrorText(CloseBoard, pBoard->GetHandle());
    return Book_X.Refuse(ZEPERR_INVALIDHANDLE);
  }
  CSkelDrvIF *pDrvIF = pBoard->GetDrvIF(63);
  if (pDrvIF)
    pDrvIF->IncDeviceFWUpdateInProgressValue();
  if (Api_X.NumberOfHandleOpenedOnAllBoards() != Api_X.NumberOfFWUpdateInProgressOnAllDevices()) {
    if (pDrvIF)
      pDrvIF->DecDeviceFWUpdateInProgressValue();
    CloseKeepingErrorText(CloseBoard, pBoard->GetHandle());
    return Book_X.Refuse(ZEPERR_RESOURCELOCKED);
  }
  Book_X.Release();
  uint32_t Result_UL = pBoard->GetFwUpgrade()->FirmwareUpgrade(pData, DataSize, pCompletionCallback);
  Result_UL = Book_X.End(pDrvIF, Result_UL);
  CloseKeepingErrorText(CloseBoard, pBoard->GetHandle());
  return Result_UL;
}

uint32_t GatewayUpdate(CApi &Api_X, uint32_t GatewayIndex, unsigned char *pData, uint32_t DataSize,
                       void (*pCompletionCallback)(uint32_t)) {
  CUpdateBookkeeping Book_X(Api_X);
  uint32_t Error_UL = Book_X.Begin();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  CGateway *pGateway = nullptr;
  uint32_t State_UL = 0;
  Error_UL = Api_X.CreateGateway(GatewayIndex, &pGateway, &State_UL, 1, 1);
  if (Error_UL != ZEPERR_NOERROR)
    return Book_X.Refuse(Error_UL);
  // This gateway's count is not raised yet: its own handle is the one more.
  if (Api_X.NumberOfHandleOpenedOnAllBoards() != Api_X.NumberOfFWUpdateInProgressOnAllDevices() + 1) {
    CloseKeepingErrorText(CloseGateway, pGateway->GetHandle());
    return Book_X.Refuse(ZEPERR_RESOURCELOCKED);
  }
  if (!CGateway::ValidateHandle(pGateway->GetHandle())) {
    ZEP_ERROR("%s", INVALID_RECEIVED_GATEWAY_HANDLE);
    CloseKeepingErrorText(CloseGateway, pGateway->GetHandle());
    return Book_X.Refuse(ZEPERR_INVALIDHANDLE);
  }
  CSkelDrvIF *pDrvIF = pGateway->GetGatewayDrvIF();
  if (pDrvIF)
    pDrvIF->IncDeviceFWUpdateInProgressValue();
  Book_X.Release();
  uint32_t Result_UL = pGateway->FirmwareUpgrade(pData, DataSize, pCompletionCallback);
  Result_UL = Book_X.End(pDrvIF, Result_UL);
  CloseKeepingErrorText(CloseGateway, pGateway->GetHandle());
  return Result_UL;
}

// Opens board BoardIndex for one question (forced, refused while an upgrade
// runs), checks it, asks, closes it.
template <typename Question> uint32_t AskBoard(uint32_t BoardIndex, Question Ask) {
  CApi *pApi = LibraryObject();
  if (!pApi)
    return ZEPERR_NOTINITIALIZED;
  CBoard *pBoard = nullptr;
  uint32_t Result_UL = pApi->CreateBoard(BoardIndex, &pBoard, nullptr, 0, nullptr, 1, 0);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  if (CBoard::ValidateHandle(pBoard->GetHandle())) {
    Result_UL = Ask(*pBoard->GetFwUpgrade());
  } else {
    ZEP_ERROR("%s", INVALID_RECEIVED_BOARD_HANDLE);
    Result_UL = ZEPERR_INVALIDHANDLE;
  }
  CloseKeepingErrorText(CloseBoard, pBoard->GetHandle());
  return Result_UL;
}

} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_BoardFirmwareUpdate(uint32_t BoardIndex, unsigned char *pData, uint32_t DataSize,
                                 void (*pCompletionCallback)(uint32_t)) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_BoardFirmwareUpdate, Result_UL, (BoardIndex, pData, DataSize, pCompletionCallback), ())
  CApi *pApi = LibraryObject();
  Result_UL = pApi ? BoardUpdate(*pApi, BoardIndex, pData, DataSize, pCompletionCallback)
                   : static_cast<uint32_t>(ZEPERR_NOTINITIALIZED);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GatewayFirmwareUpdate(uint32_t GatewayIndex, unsigned char *pData, uint32_t DataSize,
                                   void (*pCompletionCallback)(uint32_t)) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GatewayFirmwareUpdate, Result_UL, (GatewayIndex, pData, DataSize, pCompletionCallback), ())
  CApi *pApi = LibraryObject();
  Result_UL = pApi ? GatewayUpdate(*pApi, GatewayIndex, pData, DataSize, pCompletionCallback)
                   : static_cast<uint32_t>(ZEPERR_NOTINITIALIZED);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetBoardFirmwareInfoEx(uint32_t BoardIndex, ZEP_BRD_FIRMWARE_TYPE FirmwareType, uint32_t *pVersion,
                                    uint32_t *pRequestedVersion, const char **ppFwName, uint32_t *pFwNameLength,
                                    int *pRestartNeeded, int *pShutdownNeeded) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetBoardFirmwareInfoEx, Result_UL,
                      (BoardIndex, FirmwareType, pVersion, pRequestedVersion, ppFwName, pFwNameLength,
                       pRestartNeeded),
                      (pVersion, pRequestedVersion, ppFwName, pFwNameLength, pRestartNeeded))
  Result_UL = AskBoard(BoardIndex, [&](CFwUpgrade &FwUpgrade_X) {
    return FwUpgrade_X.GetBoardFirmwareInfo(static_cast<uint32_t>(FirmwareType), pVersion, pRequestedVersion,
                                            ppFwName, pFwNameLength, pRestartNeeded, pShutdownNeeded);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetBoardFirmwareInfo(uint32_t BoardIndex, ZEP_BRD_FIRMWARE_TYPE FirmwareType, uint32_t *pVersion,
                                  uint32_t *pRequestedVersion, const char **ppFwName, uint32_t *pFwNameLength,
                                  int *pRestartNeeded) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  int Shutdown_i = 0;
  return ZEP_GetBoardFirmwareInfoEx(BoardIndex, FirmwareType, pVersion, pRequestedVersion, ppFwName, pFwNameLength,
                                    pRestartNeeded, &Shutdown_i);
}

uint32_t ZEP_GetBoardConfigSet(uint32_t BoardIndex, uint32_t *pConfigSet) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetBoardConfigSet, Result_UL, (BoardIndex, pConfigSet), ())
  if (!pConfigSet) {
    ZEP_ERROR("%s cannot be NULL", "pConfigSet");
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    Result_UL = AskBoard(BoardIndex, [&](CFwUpgrade &FwUpgrade_X) {
      *pConfigSet = FwUpgrade_X.GetBoardSet();
      return static_cast<uint32_t>(ZEPERR_NOERROR);
    });
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetBoardConfigFWName(uint32_t BoardIndex, ZEP_BRD_FIRMWARE_TYPE FirmwareType, ZEP_BRD_CONFIG Config,
                                  const char **ppFwName, uint32_t *pFwNameLength) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetBoardConfigFWName, Result_UL,
                      (BoardIndex, FirmwareType, Config.ConfigSet, Config.Config, ppFwName, pFwNameLength),
                      (ppFwName, pFwNameLength))
  Result_UL = AskBoard(BoardIndex, [&](CFwUpgrade &FwUpgrade_X) {
    return FwUpgrade_X.GetBoardConfigFWName(static_cast<uint32_t>(FirmwareType), ConfigValue(Config), ppFwName,
                                            pFwNameLength);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SetBoardConfig(uint32_t BoardIndex, ZEP_BRD_CONFIG Config) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetBoardConfig, Result_UL, (BoardIndex, Config.ConfigSet, Config.Config), ())
  CApi *pApi = LibraryObject();
  if (!pApi)
    Result_UL = ZEPERR_NOTINITIALIZED;
  else if (pApi->NumberOfHandleOpenedOnAllBoards() != 0)
    Result_UL = ZEPERR_RESOURCELOCKED;
  else
    Result_UL = AskBoard(BoardIndex, [&](CFwUpgrade &FwUpgrade_X) {
      return FwUpgrade_X.SetBoardConfig(ConfigValue(Config));
    });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

ZEP_EXTERN_C_END
