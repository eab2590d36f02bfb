// Exported board-capability calls, and the internal calls of maintenance
// tools: capability names and ranges, EEPROM access, the feature parts of a
// board's driver interfaces, the GPIO and switch calls and the slot lookup
// from a legacy slot record.

#include "core/Api/ApiFrame.h"
#include "core/Api/HiddenSource.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Board/Board.h"
#include "core/Board/BoardCapabilities.h"
#include "core/Gateway/Gateway.h"
#include "core/Slot/Slot.h"
#include "core/Stream/BrdStream.h"
#include "driver/Quarl/DrvIFQuarl/QuarlDrvIF.h"
#include "driver/Repository/DrvIF/Misc/MaintenanceInterfaces.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpInterfaces.h"
#include "Repository/Dbg/CallText.h"
#include "Repository/Video/SdiInterface.h"

namespace {

const char INVALID_RECEIVED_BOARD_HANDLE[] = "Invalid received board handle";

// Used by the framed exports. A refusal leaves a message and returns null, so the caller must
// still choose its own error code.
CBoard *ReceivedBoard(void *Handle) {
  CBoard *pBoard = CBoard::ValidateHandle(Handle);
  if (!pBoard)
    ZEP_ERROR("%s", INVALID_RECEIVED_BOARD_HANDLE);
  return pBoard;
}

// The board of a call without frame; a refusal names the call.
CBoard *HiddenBoard(void *Handle, unsigned Line_UL) {
  CBoard *pBoard = CBoard::ValidateHandle(Handle);
  if (!pBoard)
    Trelvane::Api::ReportHiddenError(Line_UL, INVALID_RECEIVED_BOARD_HANDLE);
  return pBoard;
}
// A macro, because __LINE__ must expand in the export that uses it. Written inside HiddenBoard, it
// would give the same line for each refused call.
#define HIDDEN_BOARD(Handle) HiddenBoard((Handle), __LINE__)

// The part T of the board's main driver interface; null for a bad handle
// (with a message) or a driver interface without that part (without).
template <typename T> void *DriverPart(CBoard *pBoard) {
  // A driver interface that is null stays null through dynamic_cast. The address handed out is
  // that of the T part, which can differ from the start of the object, so the receiver must cast
  // the void pointer back to exactly T.
  return pBoard ? static_cast<void *>(dynamic_cast<T *>(pBoard->GetStreamDrvIF(63))) : nullptr;
}

// One board operation for a call without frame: 8 for a bad handle.
template <typename... Params, typename... Args>
uint32_t OnBoard(CBoard *pBoard, uint32_t (CBoard::*Operation)(Params...), Args... Arguments) {
  // Params come from the member function and Args from the call, deduced apart from each other. An
  // argument may therefore have another type than the parameter, as long as it converts
  // implicitly; with one shared pack such a call would not compile.
  return pBoard ? (pBoard->*Operation)(Arguments...) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
}

// Opens board BoardIndex on a handle of its own for one question; a board
// that cannot be opened answers 0.
uint32_t AskBoardByIndex(int BoardIndex, uint32_t (CBoard::*Question)()) {
  void *Handle = nullptr;
  // The sign is tested before the cast: -1 would otherwise become board 4294967295. A failed open
  // returns here with nothing to close.
  if (BoardIndex < 0 || ZEP_OpenBoardHandle(static_cast<uint32_t>(BoardIndex), &Handle, nullptr, 0) != ZEPERR_NOERROR)
    return 0;
  CBoard *pBoard = CBoard::ValidateHandle(Handle);
  // An answer of 0 can also mean that the handle did not validate, so callers cannot tell "no"
  // from "not asked".
  uint32_t Answer_UL = pBoard ? (pBoard->*Question)() : 0;
  // The answer is already copied, so the board may go away now. The close also runs when the
  // validation above gave null, since the open had succeeded.
  ZEP_CloseBoardHandle(Handle);
  return Answer_UL;
}

} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_GetBoardCapability(void *BoardHandle, uint32_t Capability, uint32_t *pValue) {
  // Starts as a failure, so a path that skipped the assignment below could not return success.
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetBoardCapability, Result_UL, (BoardHandle, Capability, pValue), (pValue))
  CBoard *pBoard = ReceivedBoard(BoardHandle);
  // The cast gives both arms of the conditional the type uint32_t, the board's result and the
  // error code alike.
  Result_UL =
      pBoard ? pBoard->GetBoardCapability(Capability, pValue) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetBoardCapBufferPacking(void *BoardHandle, ZEP_BUFFERPACKING Packing, int *pCapable) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetBoardCapBufferPacking, Result_UL, (BoardHandle, Packing, pCapable), (pCapable))
  CBoard *pBoard = ReceivedBoard(BoardHandle);
  Result_UL = pBoard ? pBoard->GetBoardCapBufferPacking(static_cast<uint32_t>(Packing), pCapable)
                     : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEPI_GetBoardCapabilitiesInfo(unsigned int Capability, uint32_t *pType, const char **ppName) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // Needs no board handle: the question goes to the library function of the same name without the
  // prefix, and its result is returned unchanged.
  return GetBoardCapabilitiesInfo(Capability, pType, ppName);
}

uint32_t ZEPI_GetBoardCapabilitiesNb(unsigned int ExtensionIdentifier, unsigned int *pEnd) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return GetBoardCapabilitiesNb(ExtensionIdentifier, pEnd);
}

uint32_t ZEPI_IsDynamicBiDirActived(int BoardIndex) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // Opens and closes the board within this call. The result is 0 both for a board that answers 0
  // and for an index that cannot be opened.
  return AskBoardByIndex(BoardIndex, &CBoard::IsDynamicBiDirActived);
}

uint32_t ZEPI_IsDynamicBiDirSupported(int BoardIndex) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return AskBoardByIndex(BoardIndex, &CBoard::IsDynamicBiDirSupported);
}

uint32_t ZEPI_IsOsci148MHzMounted(void *BoardHandle, int *pMounted) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBoard *pBoard = HIDDEN_BOARD(BoardHandle);
  // With a bad handle the call ends before the board is asked, and *pMounted keeps the caller's
  // value.
  if (!pBoard)
    return ZEPERR_INVALIDHANDLE;
  // The board writes a uint32_t where the caller supplied an int. Both have the same size, and the
  // language lets an int be accessed through its unsigned counterpart.
  return pBoard->IsOsci148MHzMounted(reinterpret_cast<uint32_t *>(pMounted));
}

uint32_t ZEPI_GetInterfaceNb(unsigned int *pCount) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return GetInterfaceNb(pCount);
}

const char *ZEPI_GetInterfaceName(ZEP_INTERFACE Interface) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return Interface2Str(static_cast<uint32_t>(Interface));
}

uint32_t ZEPI_EEPROMRead(void *BoardHandle, uint8_t *pBuffer, uint32_t *pSize, uint32_t Address, uint32_t Value) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBoard *pBoard = HIDDEN_BOARD(BoardHandle);
  // A bad handle gives ZEPERR_BADARG here and in ZEPI_EEPROMWrite, whereas the GPIO and switch
  // calls answer ZEPERR_INVALIDHANDLE through OnBoard. Keep the difference: callers may test for
  // the code.
  return pBoard ? pBoard->EEPROMRead(pBuffer, pSize, Address, Value) : static_cast<uint32_t>(ZEPERR_BADARG);
}

uint32_t ZEPI_EEPROMWrite(void *BoardHandle, const uint8_t *pBuffer, uint32_t Size, uint32_t Address,
                          uint32_t Value) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBoard *pBoard = HIDDEN_BOARD(BoardHandle);
  return pBoard ? pBoard->EEPROMWrite(pBuffer, Size, Address, Value) : static_cast<uint32_t>(ZEPERR_BADARG);
}

void *ZEPI_GetFwUpdateInterface(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // Null has two causes here: a refused handle, which is reported, or a driver interface that
  // lacks the part, which is silent. The same holds for the other getters built on DriverPart.
  return DriverPart<CQuarlDrvIF_NS::IFwUpdate>(HIDDEN_BOARD(BoardHandle));
}

void *ZEPI_GetFabInfoInterface(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // This call takes two kinds of handle. The gateway is tried first, and a handle that is none
  // falls through to the board lookup below, which reports a refusal.
  if (CGateway *pGateway = CGateway::ValidateHandle(BoardHandle)) {
    CGatewayDrvIF_NS::CGatewayDrvIF *pDrvIF = pGateway->GetGatewayDrvIF();
    // The inner cast selects the IFabInfo part before the type is lost, so the gateway path and
    // the board path both hand out an IFabInfo address. A null from GetMrpc stays null.
    return pDrvIF ? static_cast<void *>(static_cast<IFabInfo *>(pDrvIF->GetMrpc())) : nullptr;
  }
  return DriverPart<IFabInfo>(HIDDEN_BOARD(BoardHandle));
}

void *ZEPI_GetIBoardIdentification(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return DriverPart<IBoardIdentification>(HIDDEN_BOARD(BoardHandle));
}

void *ZEPI_GetIFlash(void *BoardHandle, uint32_t DrvIF) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBoard *pBoard = HIDDEN_BOARD(BoardHandle);
  // The caller picks the driver interface by number and the board resolves it, while DriverPart
  // asks for number 63 throughout.
  return pBoard ? static_cast<void *>(pBoard->GetIFlash(DrvIF)) : nullptr;
}

void *ZEPI_GetArmUpdateOldWayInterface(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return DriverPart<IArmUpdateOldWay>(HIDDEN_BOARD(BoardHandle));
}

void *ZEPI_GetMacAddrInterface(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return DriverPart<IMacAddr>(HIDDEN_BOARD(BoardHandle));
}

void *ZEPI_GetNorFlashInterface(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return DriverPart<INorFlashInterface>(HIDDEN_BOARD(BoardHandle));
}

void *ZEPI_GetGspiInterface(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return DriverPart<IGSPIIF>(HIDDEN_BOARD(BoardHandle));
}

void *ZEPI_GetSpiInterface(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return DriverPart<ISPIInterface>(HIDDEN_BOARD(BoardHandle));
}

uint32_t ZEP_SetGpioState(void *BoardHandle, ZEP_GPIO Gpio, ZEP_GPIO_STATE State) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // OnBoard turns a null board into ZEPERR_INVALIDHANDLE, so the handle needs no separate test
  // here. The other GPIO and switch calls work the same way.
  return OnBoard(HIDDEN_BOARD(BoardHandle), &CBoard::SetGpioState, Gpio, State);
}

uint32_t ZEP_GetGpioState(void *BoardHandle, ZEP_GPIO Gpio, ZEP_GPIO_STATE *pState) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // The board is the one to fill *pState. After a bad handle it still holds what the caller put
  // there, so the result must be checked before the state is read.
  return OnBoard(HIDDEN_BOARD(BoardHandle), &CBoard::GetGpioState, Gpio, pState);
}

uint32_t ZEP_SetGpioDirection(void *BoardHandle, ZEP_GPIO Gpio, ZEP_GPIO_DIR Direction) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return OnBoard(HIDDEN_BOARD(BoardHandle), &CBoard::SetGpioDirection, Gpio, Direction);
}

uint32_t ZEP_GetGpioDirection(void *BoardHandle, ZEP_GPIO Gpio, ZEP_GPIO_DIR *pDirection) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return OnBoard(HIDDEN_BOARD(BoardHandle), &CBoard::GetGpioDirection, Gpio, pDirection);
}

uint32_t ZEP_SetSwitchPosition(void *BoardHandle, ZEP_SWITCH Switch, ZEP_SWITCH_POSITION Position) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return OnBoard(HIDDEN_BOARD(BoardHandle), &CBoard::SetSwitchPosition, Switch, Position);
}

uint32_t ZEP_GetSwitchPosition(void *BoardHandle, ZEP_SWITCH Switch, ZEP_SWITCH_POSITION *pPosition) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return OnBoard(HIDDEN_BOARD(BoardHandle), &CBoard::GetSwitchPosition, Switch, pPosition);
}

// Translates a slot record into the handle of the stream's slot with the same index. Only
// SlotIndex_UL of the record is read.
void *ZEPI_GetSlotHandle(void *StreamHandle, const ZEP_LEGACY_SLOT *pSlot) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // The record is the caller's; a null one names no slot.
  CBrdStream *pStream = CBrdStream::ValidateHandle(StreamHandle);
  // Must come before the lookup, which uses both pointers. No message is written here for either
  // case.
  if (!pStream || !pSlot)
    return nullptr;
  CBrdSlot *pFound = pStream->GetSlot(pSlot->SlotIndex_UL);
  // The handle found is validated once more before it is given out, so a slot whose handle is not
  // accepted counts as not found. The null test stands first because GetHandle needs an object.
  return pFound && CSlot::ValidateHandle(pFound->GetHandle()) ? pFound->GetHandle() : nullptr;
}

ZEP_EXTERN_C_END
