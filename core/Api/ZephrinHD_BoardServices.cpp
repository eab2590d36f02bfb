// Exported timer, version, channel-property, stand-alone DMA, TX-mirroring,
// maintenance and access-recording calls.

#include "core/Api/Api.h"
#include "core/Api/ApiFrame.h"
#include "core/Api/StringifiedEnums.h"
#include "core/Api/HiddenSource.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Board/Board.h"
#include "core/Components/ITXMirroringComponent.h"
#include "core/Components/StandaloneDmaComponent.h"
#include "core/Components/TimerTickEvent.h"
#include "core/Stream/Stream.h"
#include "Repository/Dbg/CallText.h"

namespace {

const char LIBRARY_VERSION[] = "6.32.1";
// Two wordings are in use for a refused board handle. The lookup helpers therefore take the text
// as a parameter, and a call keeps the wording it passes.
const char INVALID_BOARD_HANDLE[] = "Invalid board handle";
const char INVALID_RECEIVED_BOARD_HANDLE[] = "Invalid received board handle";

// Lookup for the framed calls. It reports the refusal but sets no result, so the caller must map
// null to an error code itself.
CBoard *ValidBoard(void *Handle, const char *pMessage_c) {
  CBoard *pBoard = CBoard::ValidateHandle(Handle);
  if (!pBoard)
    ZEP_ERROR("%s", pMessage_c);
  return pBoard;
}

// The board of an internal call; a refusal names the call.
CBoard *HiddenBoard(void *Handle, const char *pMessage_c, unsigned Line_UL) {
  CBoard *pBoard = CBoard::ValidateHandle(Handle);
  if (!pBoard)
    Trelvane::Api::ReportHiddenError(Line_UL, pMessage_c);
  return pBoard;
}
// Expands __LINE__ at the place of use, so that the report carries the line of the export and not
// that of the helper.
#define HIDDEN_BOARD(Handle, Message) HiddenBoard((Handle), (Message), __LINE__)

// Timers have handles of their own, so the wait and stop calls need no board handle. Null means
// the refusal has already been reported.
CTimerTickEvent *ValidTimer(void *Handle) {
  CTimerTickEvent *pTimer = CTimerTickEvent::ValidateHandle(Handle);
  if (!pTimer)
    ZEP_ERROR("Invalid timer handle");
  return pTimer;
}

// Common part of ZEPI_StartDMA and ZEPI_StartDMAEx, which differ in the last three arguments they
// pass. It uses the framed lookup, so call it from inside an API frame.
uint32_t StartStandaloneDma(void *BoardHandle, unsigned int Size, int ToBoard, int Exclusive_i, unsigned int Selector,
                  unsigned int TransfersPerPass) {
  CBoard *pBoard = ValidBoard(BoardHandle, INVALID_BOARD_HANDLE);
  if (!pBoard)
    return ZEPERR_INVALIDHANDLE;
  // ToBoard is a flag: zero selects the RX benchmark type and any other value, 1 or -1 alike, the
  // TX type. The three null arguments are the same for both exports.
  return pBoard->GetValidComponent<CStandaloneDmaComponent>(0).StartDMA(
      Size, nullptr, nullptr, ToBoard ? ZEP_UNIDIRECTIONAL_BENCHMARK_TX : ZEP_UNIDIRECTIONAL_BENCHMARK_RX,
      Exclusive_i, Selector, 1, TransfersPerPass, nullptr);
}

// Runs a mirroring operation of the board's TX-mirroring component.
template <class Operation> uint32_t Mirroring(void *BoardHandle, Operation Operation_X) {
  // The lookup, the support test and the status translation sit here, so that the enable and
  // disable calls supply no more than the one operation that differs.
  CBoard *pBoard = ValidBoard(BoardHandle, INVALID_RECEIVED_BOARD_HANDLE);
  if (!pBoard)
    return ZEPERR_INVALIDHANDLE;
  ITXMirroringComponent *pMirroring = pBoard->GetComponent<ITXMirroringComponent>(0);
  // The component is optional, and a board without it is an ordinary case: the handle is good, so
  // the answer is ZEPERR_BADARG and not ZEPERR_INVALIDHANDLE.
  if (!pMirroring) {
    ZEP_ERROR("TX mirroring is not supported on this board");
    return ZEPERR_BADARG;
  }
  // The operation returns a driver status, which is a different set of codes from the ZEPERR
  // results. It must be translated before it leaves the library.
  uint32_t Status_UL = Operation_X(*pMirroring);
  return Status_UL == SkelDrvProtocol_NS::DRV_STS_SUCCESS ? static_cast<uint32_t>(ZEPERR_NOERROR)
                                                          : CBoard::DrvSts2ZEPErr(Status_UL);
}

// The board reads any direction but receive as transmit: an unlisted one
// must not reach it.
bool ListedDirection(ZEP_CHANNEL_DIRECTION Direction_E) {
  // An enum parameter can hold a number that is not among its enumerators, for instance when a C
  // caller passes a plain integer. The type alone therefore proves nothing about the value.
  if (Trelvane::enum_is_listed(Direction_E))
    return true;
  ZEP_ERROR("Invalid channel direction (%u)", static_cast<uint32_t>(Direction_E));
  return false;
}

// Opens a board by index for one status read; 0 when it cannot be opened.
template <class Read> uint32_t StatusOfBoard(int BoardIndex, Read Read_X) {
  CBoard *pBoard = nullptr;
  CApi *pApi = GL_pApi_O;
  // The order matters: the library object is tested before it is used, and the sign before the
  // cast, which would turn -1 into 4294967295. CreateBoard runs last, so the early exits have
  // opened nothing.
  if (!pApi || BoardIndex < 0 ||
      pApi->CreateBoard(static_cast<uint32_t>(BoardIndex), &pBoard, nullptr, 0, nullptr, 1, 0) !=
          ZEPERR_NOERROR)
    return 0;
  // Read while the board is still open; the value is kept in a local because the board may be gone
  // after the close.
  uint32_t Status_UL = Read_X(*pBoard);
  // Balances the CreateBoard above. A return added between the two would leave the board open.
  ZEP_CloseBoardHandle(pBoard->GetHandle());
  return Status_UL;
}

} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_StartTimer(void *BoardHandle, ZEP_TIMER_SOURCE Source, void **pTimerHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_StartTimer, Result_UL, (BoardHandle, Source, pTimerHandle), (pTimerHandle))
  CBoard *pBoard = ValidBoard(BoardHandle, INVALID_BOARD_HANDLE);
  // The handle is judged before the pointer: a call with both wrong gets ZEPERR_INVALIDHANDLE.
  if (!pBoard) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (!pTimerHandle) {
    // A timer started without its handle could never be stopped.
    ZEP_ERROR("Invalid pointer");
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    // Reached with a valid board and a non-null pTimerHandle. The handle stored there is what
    // ZEP_WaitOnNextTimerTick and ZEP_StopTimer expect.
    Result_UL = pBoard->StartTimerTickEvent(static_cast<uint32_t>(Source), pTimerHandle);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_WaitOnNextTimerTick(void *TimerHandle, unsigned int Timeout) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_WaitOnNextTimerTick, Result_UL, (TimerHandle, Timeout), ())
  CTimerTickEvent *pTimer = ValidTimer(TimerHandle);
  // The timeout is passed on unchanged, and the timer's own result is what the caller gets,
  // including the outcome of a wait that ends without a tick.
  Result_UL = pTimer ? pTimer->WaitForTimer(Timeout, true) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_StopTimer(void *TimerHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_StopTimer, Result_UL, (TimerHandle), ())
  CTimerTickEvent *pTimer = ValidTimer(TimerHandle);
  // Stopping goes through the timer object found from the handle; the board it was started on is
  // not named again.
  Result_UL = pTimer ? pTimer->Stop() : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetBoardCapTimerSource(void *BoardHandle, ZEP_TIMER_SOURCE Source, int *pSupported) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetBoardCapTimerSource, Result_UL, (BoardHandle, Source, pSupported), (pSupported))
  CBoard *pBoard = ValidBoard(BoardHandle, INVALID_BOARD_HANDLE);
  Result_UL = pBoard ? pBoard->GetBoardCapTimerSource(static_cast<uint32_t>(Source), pSupported)
                     : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

const char *ZEP_GetStringVersion(void) {
  // Set before the frame opens because the body is empty: the frame is there for the call itself.
  // The text has static storage, so the caller must not free it.
  const char *pText_c = LIBRARY_VERSION;
  ZEP_API_FRAME_BEGIN(ZEP_GetStringVersion, pText_c, (), ())
  ZEP_API_FRAME_END(pText_c)
  return pText_c;
}

const char *ZEP_GetDriverStringVersion(void *BoardHandle) {
  // Null is just the start value. Both outcomes of the body replace it.
  const char *pText_c = nullptr;
  ZEP_API_FRAME_BEGIN(ZEP_GetDriverStringVersion, pText_c, (BoardHandle), ())
  CBoard *pBoard = ValidBoard(BoardHandle, INVALID_RECEIVED_BOARD_HANDLE);
  // A bad handle yields the text of the error code in place of a version. A caller that tests for
  // null alone would take that text for a version string.
  pText_c = pBoard ? pBoard->GetDriverStringVersion() : ZEP_ERRORCODE_ToString(ZEPERR_INVALIDHANDLE);
  ZEP_API_FRAME_END(pText_c)
  return pText_c;
}

uint32_t ZEP_GetChannelProperty(void *BoardHandle, ZEP_CHANNEL_DIRECTION Direction, unsigned int ChannelIndex,
                                unsigned int Property, unsigned int *pValue) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetChannelProperty, Result_UL, (BoardHandle, Direction, ChannelIndex, Property, pValue),
                      (pValue))
  CBoard *pBoard = ValidBoard(BoardHandle, INVALID_BOARD_HANDLE);
  // Checks run in the order handle, pointer, direction, and the first failure decides the code.
  // The board is asked once all three have passed.
  if (!pBoard) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (!pValue) {
    ZEP_ERROR("Invalid pointer");
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (!ListedDirection(Direction)) {
    Result_UL = ZEPERR_BADARG;
  } else {
    Result_UL = pBoard->GetChannelProperty(static_cast<uint32_t>(Direction), ChannelIndex, Property, 1, pValue);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SetChannelProperty(void *BoardHandle, ZEP_CHANNEL_DIRECTION Direction, unsigned int ChannelIndex,
                                unsigned int Property, unsigned int Value) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetChannelProperty, Result_UL, (BoardHandle, Direction, ChannelIndex, Property, Value), ())
  CBoard *pBoard = ValidBoard(BoardHandle, INVALID_BOARD_HANDLE);
  // Same order as in ZEP_GetChannelProperty, without the pointer test, since the value is passed
  // directly. An unlisted direction ends here and changes nothing on the board.
  if (!pBoard)
    Result_UL = ZEPERR_INVALIDHANDLE;
  else if (!ListedDirection(Direction))
    Result_UL = ZEPERR_BADARG;
  else
    Result_UL = pBoard->SetChannelProperty(static_cast<uint32_t>(Direction), ChannelIndex, Property, Value);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetDbgInfo(void *BoardHandle, uint32_t *pFirst, uint32_t *pSecond) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBoard *pBoard = HIDDEN_BOARD(BoardHandle, INVALID_BOARD_HANDLE);
  // The missing frame does not change the code: a bad handle gives ZEPERR_INVALIDHANDLE, unlike
  // the register calls below, which answer ZEPERR_BADARG.
  return pBoard ? pBoard->GetDbgInfo(pFirst, pSecond) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
}

// The short form: Exclusive_i is 1, the selector 0 and the transfers per pass 1.
uint32_t ZEPI_StartDMA(void *BoardHandle, unsigned int Size, int ToBoard) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEPI_StartDMA, Result_UL, (BoardHandle, Size, ToBoard), ())
  Result_UL = StartStandaloneDma(BoardHandle, Size, ToBoard, 1, 0, 1);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Passes 0 for Exclusive_i, so a call with selector 0 and one transfer per pass is still not the
// same as ZEPI_StartDMA.
uint32_t ZEPI_StartDMAEx(void *BoardHandle, unsigned int Size, int ToBoard, unsigned int Selector,
                         unsigned int TransfersPerPass) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEPI_StartDMAEx, Result_UL, (BoardHandle, Size, ToBoard, Selector, TransfersPerPass), ())
  Result_UL = StartStandaloneDma(BoardHandle, Size, ToBoard, 0, Selector, TransfersPerPass);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEPI_GetHwRegister(void *BoardHandle, uint32_t Bar, uint32_t Offset, uint32_t *pValue, uint32_t DrvIF) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBoard *pBoard = HIDDEN_BOARD(BoardHandle, INVALID_RECEIVED_BOARD_HANDLE);
  // A bad handle is answered with ZEPERR_BADARG and leaves *pValue as it was. ZEPI_SetHwRegister
  // uses the same code.
  return pBoard ? pBoard->GetHwRegister(Bar, Offset, pValue, DrvIF) : static_cast<uint32_t>(ZEPERR_BADARG);
}

uint32_t ZEPI_SetHwRegister(void *BoardHandle, uint32_t Bar, uint32_t Offset, uint32_t Value, uint32_t DrvIF) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBoard *pBoard = HIDDEN_BOARD(BoardHandle, INVALID_RECEIVED_BOARD_HANDLE);
  return pBoard ? pBoard->SetHwRegister(Bar, Offset, Value, DrvIF) : static_cast<uint32_t>(ZEPERR_BADARG);
}

// The parameters have no names because none is read: the answer is the same for any arguments,
// even a bad handle. ZEPI_ReadScpDmaBuffer behaves alike.
uint32_t ZEPI_SendScpDmaBuffer(void *, void *, uint32_t) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return ZEPERR_NOTIMPLEMENTED;
}
uint32_t ZEPI_ReadScpDmaBuffer(void *, void *, uint32_t) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return ZEPERR_NOTIMPLEMENTED;
}

uint32_t ZEPI_GetBoardRegisterKeyStatus(int BoardIndex, ZEP_BRD_FIRMWARE_TYPE FirmwareType) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // The board's own answer (a platform may ask another device), given as
  // the type's bit of the register-key word.
  return StatusOfBoard(BoardIndex, [&](CBoard &Board_X) {
    uint32_t Type_UL = static_cast<uint32_t>(FirmwareType);
    // The result is a mask and not 0 or 1: type 3 gives 1u << 3, which is 8. The remainder keeps
    // the shift below 32, beyond which it would be undefined; type 35 thus also gives 8.
    return Board_X.IsFwCheckDisabled(Type_UL) ? 1u << (Type_UL % 32) : 0u;
  });
}

uint32_t ZEPI_GetBoardNeedRestartStatus(int BoardIndex, unsigned int Component) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return StatusOfBoard(BoardIndex, [&](CBoard &Board_X) {
    // A board without this driver interface reports 0, the same value as for no restart needed or
    // a board that cannot be opened.
    CSkelDrvIF *pDrvIF = Board_X.GetDrvIF(63);
    // Keeps the component's bit in its place. With a status word of 6 and component 2 the mask is
    // 4 and the result 4; component 0 gives 0. Test the result for non-zero, not for 1.
    return pDrvIF ? pDrvIF->GetDeviceComponentNeedRestartStatus() & (1u << (Component % 32)) : 0;
  });
}

void *ZEPI_GetSkelDriverInterface(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBoard *pBoard = HIDDEN_BOARD(BoardHandle, INVALID_RECEIVED_BOARD_HANDLE);
  // The cast to CSkelDrvIF must come before the conversion to void pointer. The object has more
  // than one interface type, whose addresses may differ, and the receiver can cast back to none
  // but the type named here.
  return pBoard ? static_cast<CSkelDrvIF *>(pBoard->GetStreamDrvIF(63)) : nullptr;
}

void *ZEPI_GetStreamDriverInterface(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBoard *pBoard = HIDDEN_BOARD(BoardHandle, INVALID_RECEIVED_BOARD_HANDLE);
  // Starts from the same object as ZEPI_GetSkelDriverInterface but hands out its IStreamDrvIF
  // part. The two results are not interchangeable, even if their addresses happen to be equal.
  return pBoard ? static_cast<IStreamDrvIF *>(pBoard->GetStreamDrvIF(63)) : nullptr;
}

uint32_t ZEPI_GetDebugBoardInfo(void *BoardHandle, char *pText, uint32_t *pSize) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBoard *pBoard = HIDDEN_BOARD(BoardHandle, INVALID_RECEIVED_BOARD_HANDLE);
  // Both pText and pSize are left to the board, which is not reached with a bad handle.
  return pBoard ? pBoard->GetDebugBoardInfo(pText, pSize) : static_cast<uint32_t>(ZEPERR_BADARG);
}

uint32_t ZEPI_GetDebugStreamInfo(void *StreamHandle, char *pText, uint32_t *pSize) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CStream *pStream = CStream::ValidateHandle(StreamHandle);
  // HIDDEN_BOARD knows boards alone, so the stream is validated and its refusal reported here. The
  // code is ZEPERR_BADARG, as in ZEPI_GetDebugBoardInfo.
  if (!pStream) {
    ZEPI_ERROR_TEXT("Invalid received stream handle");
    return ZEPERR_BADARG;
  }
  return pStream->GetDebugStreamInformation(pText, pSize);
}

uint32_t ZEPI_GetStreamIndexAndBaseFromStreamType(void *BoardHandle, ZEP_STREAMTYPE StreamType, uint32_t *pIndex,
                                                  uint32_t *pBase) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBoard *pBoard = HIDDEN_BOARD(BoardHandle, INVALID_BOARD_HANDLE);
  // Index and base come back as a pair; ZEPI_GetStreamPropertyFromIndex and ZEPI_GetStreamState
  // take such a pair in the same order.
  return pBoard ? pBoard->GetStreamIndexAndBaseFromStreamType(static_cast<uint32_t>(StreamType), pIndex, pBase)
                : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
}

uint32_t ZEPI_GetStreamPropertyFromIndex(void *BoardHandle, uint32_t Index, uint32_t Base, uint32_t Property,
                                         int AllowSignalDetection, uint32_t *pValue) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBoard *pBoard = HIDDEN_BOARD(BoardHandle, INVALID_BOARD_HANDLE);
  // Note the order of the arguments: index and base first, then the property, with the signal
  // detection flag before the output pointer.
  return pBoard ? pBoard->GetStreamProperty(Index, Base, Property, AllowSignalDetection, pValue)
                : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
}

uint32_t ZEPI_GetStreamState(void *BoardHandle, uint32_t Index, uint32_t Base, uint32_t *pUsed, uint32_t *pState,
                             uint32_t *pProcMode, uint32_t *pStreamType, uint32_t *pProcessId) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBoard *pBoard = HIDDEN_BOARD(BoardHandle, INVALID_BOARD_HANDLE);
  // The five outputs are filled by the board. After ZEPERR_INVALIDHANDLE they hold what they held
  // before the call.
  return pBoard ? pBoard->GetStreamState(Index, Base, pUsed, pState, pProcMode, pStreamType, pProcessId)
                : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
}

ZEP_EXTERN_C_END

uint32_t ZEP_EnableTXMirroring(void *BoardHandle, ZEP_STREAMTYPE Source, ZEP_STREAMTYPE Mirror) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_EnableTXMirroring, Result_UL, (BoardHandle, Source, Mirror), ())
  Result_UL = Mirroring(BoardHandle, [&](ITXMirroringComponent &M) { return M.EnableMirroring(Source, Mirror); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Takes the same pair of stream types as ZEP_EnableTXMirroring, in the same order, source first.
uint32_t ZEP_DisableTXMirroring(void *BoardHandle, ZEP_STREAMTYPE Source, ZEP_STREAMTYPE Mirror) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_DisableTXMirroring, Result_UL, (BoardHandle, Source, Mirror), ())
  Result_UL = Mirroring(BoardHandle, [&](ITXMirroringComponent &M) { return M.DisableMirroring(Source, Mirror); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEPI_StartLowLevelAccessesRecording(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBoard *pBoard = HIDDEN_BOARD(BoardHandle, INVALID_RECEIVED_BOARD_HANDLE);
  if (!pBoard)
    return ZEPERR_BADARG;
  // No outcome is read from the board, so ZEPERR_NOERROR below says that the handle was valid and
  // the request was passed on.
  pBoard->StartLowLevelAccessesRecording();
  return ZEPERR_NOERROR;
}

uint32_t ZEPI_StopLowLevelAccessesRecording(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBoard *pBoard = HIDDEN_BOARD(BoardHandle, INVALID_RECEIVED_BOARD_HANDLE);
  if (!pBoard)
    return ZEPERR_BADARG;
  // As with the start call, success means that the board was found. The records are fetched by
  // separate calls.
  pBoard->StopLowLevelAccessesRecording();
  return ZEPERR_NOERROR;
}

ZEP_LOW_LEVEL_RECORD_LIST ZEPI_GetLowLevelAccessesRecords(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBoard *pBoard = HIDDEN_BOARD(BoardHandle, INVALID_RECEIVED_BOARD_HANDLE);
  // There is no error code in this signature: a bad handle gives an empty list, which looks the
  // same as a board that has recorded nothing.
  return pBoard ? pBoard->GetLowLevelAccessesRecords() : ZEP_LOW_LEVEL_RECORD_LIST();
}

std::vector<ZEP_LOW_LEVEL_RECORD_LIST> ZEPI_GetLowLevelAccessesRecordsEx(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBoard *pBoard = HIDDEN_BOARD(BoardHandle, INVALID_RECEIVED_BOARD_HANDLE);
  // Returns several record lists where the plain call returns one. For a bad handle the outer
  // vector is empty, so do not index it without a size test.
  return pBoard ? pBoard->GetLowLevelAccessesRecordsEx() : std::vector<ZEP_LOW_LEVEL_RECORD_LIST>();
}
