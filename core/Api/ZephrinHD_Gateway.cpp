// Exported gateway calls, and the internal status calls of a gateway opened
// by index.

#include "core/Api/Api.h"
#include "core/Api/ApiFrame.h"
#include "Repository/Dbg/CallText.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Board/Board.h"
#include "core/Gateway/Gateway.h"

namespace {

// Shared by the handle check below and by CloseObject in ZEP_CloseGatewayHandle, so a refused
// handle gives the same text on both paths.
const char INVALID_RECEIVED_GATEWAY_HANDLE[] = "Invalid received gateway handle";

// The global is read once into a local, so the pointer that was tested is the one returned. The
// caller picks its own answer for null: ZEPERR_NOTINITIALIZED in the calls that return an error
// code, 0 in AskGatewayByIndex, a null model name in ZEP_GetGatewayModel.
CApi *LibraryObject() {
  CApi *pApi = GL_pApi_O;
  if (!pApi)
    ZEP_ERROR("The library is not initialized");
  return pApi;
}

// Reports the refusal here and returns null, which leaves the error code to the caller.
CGateway *ReceivedGateway(void *Handle) {
  CGateway *pGateway = CGateway::ValidateHandle(Handle);
  if (!pGateway)
    ZEP_ERROR("%s", INVALID_RECEIVED_GATEWAY_HANDLE);
  return pGateway;
}

// One query of a received gateway; 8 for a handle that is none.
uint32_t QueryGateway(void *Handle, uint32_t (CGateway::*Query)(uint32_t, uint32_t *), uint32_t Id_UL,
                      uint32_t *pValue_UL) {
  // The member pointer lets the capability and property calls share one handle check. pValue_UL is
  // passed on as received, so a null one is for the query itself to answer.
  CGateway *pGateway = ReceivedGateway(Handle);
  return pGateway ? (pGateway->*Query)(Id_UL, pValue_UL) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
}

// Opens gateway GatewayIndex on a handle of its own for one question, with
// its state checks skipped; a gateway that cannot be opened answers 0.
template <typename Question> uint32_t AskGatewayByIndex(int GatewayIndex, Question Ask) {
  // Looked up before the index is tested, so an uninitialised library is reported even for a
  // negative index.
  CApi *pApi = LibraryObject();
  CGateway *pGateway = nullptr;
  // The order of the tests matters: a negative index must stop here, because the cast would turn
  // -1 into 4294967295, and pApi must be tested before it is used.
  if (GatewayIndex < 0 || !pApi ||
      pApi->CreateGateway(static_cast<uint32_t>(GatewayIndex), &pGateway, nullptr, 1, 0) != ZEPERR_NOERROR)
    return 0;
  // The answer is copied out before the close, since the gateway must not be used after it. An
  // answer of 0 can therefore mean "no" as well as "could not be opened".
  uint32_t Answer_UL = Ask(*pGateway);
  // Goes through the exported close, so this gateway takes the same CloseObject path as one that a
  // program closes. The result is dropped: a failed close does not change the answer.
  ZEP_CloseGatewayHandle(pGateway->GetHandle());
  return Answer_UL;
}

// Asks every board in turn, opened and closed inside the library object,
// and stops at the first that is not ready.
uint32_t StreamsReady(CApi &Api_X, int *pReady_i) {
  *pReady_i = 0;
  // GetApiInfo fills all three, but only the board count is used below.
  uint32_t Version_UL = 0, NbBoards_UL = 0, NbGateways_UL = 0;
  uint32_t Result_UL = Api_X.GetApiInfo(&Version_UL, &NbBoards_UL, &NbGateways_UL);
  // With no board the call succeeds and the flag stays 0, so "ready" needs at least one board that
  // answered. A failed GetApiInfo also leaves 0, with its own code.
  if (Result_UL != ZEPERR_NOERROR || NbBoards_UL == 0)
    return Result_UL;
  *pReady_i = 1;
  // The flag is part of the loop condition. With three boards of which the second is not ready,
  // boards 0 and 1 are opened and closed, board 2 is never opened, and the call returns
  // ZEPERR_NOERROR with the flag at 0.
  for (uint32_t Index_UL = 0; Index_UL < NbBoards_UL && *pReady_i; ++Index_UL) {
    CBoard *pBoard = nullptr;
    Result_UL = Api_X.CreateBoard(Index_UL, &pBoard, nullptr, 0, nullptr, 0, 0);
    // A board that cannot be opened cancels the ready answers of the boards before it, and its
    // error code is returned.
    if (Result_UL != ZEPERR_NOERROR) {
      *pReady_i = 0;
      return Result_UL;
    }
    *pReady_i = static_cast<int>(pBoard->AllFrameAccurateTxStartedAndReady(ZEP_FRAME_ACCURACY_TYPE_ZENTO));
    // Closed through its gate, as a program's close would be: the open
    // entered it for this call, so another thread's close of the same
    // memory (a stale handle) waits for this call and then takes the board.
    using Trelvane::Api::CEntryGate;
    // Kept in a local because pBoard may no longer exist after DestroyBoard, while the check below
    // still needs the handle.
    void *BoardHandle = pBoard->GetHandle();
    const CEntryGate::TAKEN Closed_E = pBoard->CloseToCalls(&CApi::CutRunsOfClosedBoard);
    // When the gate refuses the close, DestroyBoard is not called and the step counts as a
    // success, so the loop goes on to the next board.
    Result_UL = Closed_E == CEntryGate::GATE_REFUSED ? static_cast<uint32_t>(ZEPERR_NOERROR) : Api_X.DestroyBoard(pBoard);
    // A handle that still validates after DestroyBoard means that the board was not destroyed. Its
    // gate is then opened again, as calls would otherwise stay shut out of a live board. pBoard is
    // used only once the handle has been found valid.
    if (Closed_E == CEntryGate::GATE_TAKEN && CBoard::ValidateHandle(BoardHandle))
      pBoard->ReopenToCalls();
    // A failed close also withdraws the flag, even if this board had just answered that it is
    // ready.
    if (Result_UL != ZEPERR_NOERROR) {
      *pReady_i = 0;
      return Result_UL;
    }
  }
  return ZEPERR_NOERROR;
}

} // namespace

// The framed calls below share one shape: the result starts at a failure value, the body between
// the frame macros only assigns it, and the single return follows the end of the frame. Keep
// returns out of the body, so that ZEP_API_FRAME_END is reached.
ZEP_EXTERN_C_BEGIN

uint32_t ZEP_GetNbGateways(uint32_t *pNbGateways) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // The pointer is tested before the library object, so a null one gives ZEPERR_INVALIDPOINTER
  // even when the library is not initialised.
  ZEP_API_FRAME_BEGIN(ZEP_GetNbGateways, Result_UL, (pNbGateways), (pNbGateways))
  if (!pNbGateways)
    Result_UL = ZEPERR_INVALIDPOINTER;
  else if (CApi *pApi = LibraryObject())
    Result_UL = pApi->GetApiInfo(nullptr, nullptr, pNbGateways);
  else
    Result_UL = ZEPERR_NOTINITIALIZED;
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_OpenGatewayHandle(uint32_t GatewayIndex, void **pGatewayHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_OpenGatewayHandle, Result_UL, (GatewayIndex, pGatewayHandle), (pGatewayHandle))
  CGateway *pGateway = nullptr;
  // The library object refuses a null handle pointer itself.
  if (pGatewayHandle != nullptr)
    *pGatewayHandle = nullptr;
  if (CApi *pApi = LibraryObject()) {
    // The fourth argument is 0 here, so the state checks that AskGatewayByIndex skips with 1 do
    // apply to a program's open.
    Result_UL = pApi->CreateGateway(GatewayIndex, pGatewayHandle != nullptr ? &pGateway : nullptr, nullptr, 0, 0);
    // The handle is written on success only; after a failure the caller finds the null stored
    // above. No null test is needed here, because a null pGatewayHandle cannot give
    // ZEPERR_NOERROR.
    if (Result_UL == ZEPERR_NOERROR)
      *pGatewayHandle = pGateway->GetHandle();
  } else {
    Result_UL = ZEPERR_NOTINITIALIZED;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_CloseGatewayHandle(void *GatewayHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // The handle is checked first, then the library object. The destruction is handed to CloseObject
  // as a function, so that CloseObject decides whether and when DestroyGateway runs.
  ZEP_API_FRAME_BEGIN(ZEP_CloseGatewayHandle, Result_UL, (GatewayHandle), ())
  CGateway *pGateway = ReceivedGateway(GatewayHandle);
  if (!pGateway)
    Result_UL = ZEPERR_INVALIDHANDLE;
  else if (CApi *pApi = LibraryObject())
    Result_UL = Trelvane::Api::CloseObject(*pGateway, GatewayHandle, Trelvane::Api::GATEWAY_HANDLE,
                                           INVALID_RECEIVED_GATEWAY_HANDLE,
                                           [&] { return pApi->DestroyGateway(pGateway); });
  else
    Result_UL = ZEPERR_NOTINITIALIZED;
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

const char *ZEP_GetGatewayModel(uint32_t GatewayIndex) {
  const char *pModel_c = nullptr;
  ZEP_API_FRAME_BEGIN(ZEP_GetGatewayModel, pModel_c, (GatewayIndex), ())
  CApi *pApi = LibraryObject();
  CGateway *pGateway = nullptr;
  // Opened with the state checks on, so a gateway that fails them has no model name here, and the
  // caller gets null.
  if (pApi && pApi->CreateGateway(GatewayIndex, &pGateway, nullptr, 0, 0) == ZEPERR_NOERROR) {
    if (ReceivedGateway(pGateway->GetHandle()))
      pModel_c = pGateway->GetBoardName();
    // Runs whether or not the handle check passed, so the gateway opened for this question does
    // not stay open.
    ZEP_CloseGatewayHandle(pGateway->GetHandle());
  }
  ZEP_API_FRAME_END(pModel_c)
  return pModel_c;
}

uint32_t ZEP_GatewaySync(void *GatewayHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GatewaySync, Result_UL, (GatewayHandle), ())
  CGateway *pGateway = ReceivedGateway(GatewayHandle);
  Result_UL = pGateway ? pGateway->SendTofSyncSignal() : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetGatewayCapability(void *GatewayHandle, ZEP_CORE_GATEWAY_CAPABILITY Capability, uint32_t *pValue) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetGatewayCapability, Result_UL, (GatewayHandle, Capability, pValue), (pValue))
  Result_UL = QueryGateway(GatewayHandle, &CGateway::GetGatewayCapability, static_cast<uint32_t>(Capability), pValue);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetGatewayProperty(void *GatewayHandle, ZEP_CORE_GATEWAYPROPERTY Property, uint32_t *pValue) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetGatewayProperty, Result_UL, (GatewayHandle, Property, pValue), (pValue))
  Result_UL = QueryGateway(GatewayHandle, &CGateway::GetGatewayProperty, static_cast<uint32_t>(Property), pValue);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_StreamsReadyForGatewaySync(int *pStreamsReady) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // Except for a null pointer, the flag is written on every path: StreamsReady clears it before
  // anything else, and the last branch clears it too. The caller never reads a value left from
  // before the call.
  ZEP_API_FRAME_BEGIN(ZEP_StreamsReadyForGatewaySync, Result_UL, (pStreamsReady), (pStreamsReady))
  if (!pStreamsReady) {
    ZEP_ERROR("%s cannot be NULL", "pStreamsReady");
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (CApi *pApi = LibraryObject()) {
    Result_UL = StreamsReady(*pApi, pStreamsReady);
  } else {
    *pStreamsReady = 0;
    Result_UL = ZEPERR_NOTINITIALIZED;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetGatewayFirmwareInfoEx(uint32_t GatewayIndex, ZEP_GTW_FIRMWARE_TYPE FirmwareType, uint32_t *pVersion,
                                      uint32_t *pRequestedVersion, const char **ppFwName, uint32_t *pFwNameLength,
                                      int *pRestartNeeded, int *pShutdownNeeded) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetGatewayFirmwareInfoEx, Result_UL,
                      (GatewayIndex, FirmwareType, pVersion, pRequestedVersion, ppFwName, pFwNameLength,
                       pRestartNeeded),
                      (pVersion, pRequestedVersion, ppFwName, pFwNameLength, pRestartNeeded))
  CApi *pApi = LibraryObject();
  CGateway *pGateway = nullptr;
  // The assignment inside the second condition keeps the code of CreateGateway as the result when
  // the open fails. The gateway is opened with its state checks skipped, so its firmware can be
  // asked about when those checks would refuse an ordinary open.
  if (!pApi) {
    Result_UL = ZEPERR_NOTINITIALIZED;
  } else if ((Result_UL = pApi->CreateGateway(GatewayIndex, &pGateway, nullptr, 1, 0)) == ZEPERR_NOERROR) {
    if (ReceivedGateway(pGateway->GetHandle()))
      Result_UL = pGateway->GetGatewayFirmwareInfo(static_cast<uint32_t>(FirmwareType), pVersion, pRequestedVersion,
                                                   ppFwName, pFwNameLength, pRestartNeeded, pShutdownNeeded);
    else
      Result_UL = ZEPERR_INVALIDHANDLE;
    // The close result is dropped on purpose of the order here: Result_UL already holds the answer
    // of the query and must not be overwritten.
    ZEP_CloseGatewayHandle(pGateway->GetHandle());
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetGatewayFirmwareInfo(uint32_t GatewayIndex, ZEP_GTW_FIRMWARE_TYPE FirmwareType, uint32_t *pVersion,
                                    uint32_t *pRequestedVersion, const char **ppFwName, uint32_t *pFwNameLength,
                                    int *pRestartNeeded) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // Receives the one output that this shorter call does not offer; the value is discarded.
  int Shutdown_i = 0;
  return ZEP_GetGatewayFirmwareInfoEx(GatewayIndex, FirmwareType, pVersion, pRequestedVersion, ppFwName,
                                      pFwNameLength, pRestartNeeded, &Shutdown_i);
}

uint32_t ZEPI_GetGatewayRegisterKeyStatus(int GatewayIndex, int FirmwareType) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return AskGatewayByIndex(GatewayIndex, [&](CGateway &Gateway_X) {
    return Gateway_X.IsFwCheckDisabled(static_cast<uint32_t>(FirmwareType));
  });
}

uint32_t ZEPI_GetGatewayNeedRestartStatus(int GatewayIndex, unsigned int Component) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return AskGatewayByIndex(GatewayIndex, [&](CGateway &Gateway_X) {
    // A gateway without a driver interface answers 0, the same as a component that needs no
    // restart.
    CGatewayDrvIF_NS::CGatewayDrvIF *pDrvIF = Gateway_X.GetGatewayDrvIF();
    // The remainder keeps the shift below 32, as a larger one would be undefined. Component 3
    // tests bit 3 and gives 8 when it is set; component 35 tests the same bit.
    return pDrvIF ? pDrvIF->GetDeviceComponentNeedRestartStatus() & (1u << (Component % 32)) : 0;
  });
}

ZEP_EXTERN_C_END
