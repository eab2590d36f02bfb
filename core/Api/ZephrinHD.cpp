// Exported library and board calls.

#include "core/Api/Api.h"
#include "core/Api/ApiFrame.h"
#include "core/Board/Board.h"
#include "Repository/Dbg/CallText.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreDataFormat.h"

#include <limits>

namespace {

enum : uint32_t { TICKS_27MHZ = 27000000 };

// The library object, or null with a message (unloaded library, or a unit
// test that made none).
CApi *LibraryObject() {
  CApi *pApi = GL_pApi_O;
  if (!pApi)
    ZEP_ERROR("The library is not initialized");
  return pApi;
}

// The board behind a handle, or null with the check's message.
CBoard *CheckBoard(void *Handle, const char *pMessage_c) {
  CBoard *pBoard = CBoard::ValidateHandle(Handle);
  if (!pBoard)
    ZEP_ERROR("%s", pMessage_c);
  return pBoard;
}

const char INVALID_BOARD_HANDLE[] = "Invalid board handle";
const char INVALID_RECEIVED_BOARD_HANDLE[] = "Invalid received board handle";

// The calls by board index: a handle of their own, opened and closed
// through the exported calls around the operation on its board; the
// operation's result, or the open's when it fails.
template <typename OPERATION> uint32_t OnBoardByIndex(uint32_t BoardIndex, OPERATION Operation) {
  void *Handle = nullptr;
  uint32_t Result_UL = ZEP_OpenBoardHandle(BoardIndex, &Handle, nullptr, 0);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  CBoard *pBoard = CheckBoard(Handle, INVALID_RECEIVED_BOARD_HANDLE);
  Result_UL = pBoard ? Operation(*pBoard) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  ZEP_CloseBoardHandle(Handle);
  return Result_UL;
}

// Ticks of a counter at Frequency_UL as ticks of 27 MHz, rounded to the
// nearest (halves up for non-negative times). The product needs more than
// 64 bits after some 38 minutes of a 148.5 MHz counter; a result beyond the
// 64-bit range (slow counters only) saturates.
int64_t To27MhzTicks(int64_t Time_LL, uint32_t Frequency_UL) {
  __int128 Product = static_cast<__int128>(Time_LL) * TICKS_27MHZ;
  __int128 Quotient = Product / Frequency_UL;
  __int128 Remainder = Product % Frequency_UL;
  if (2 * Remainder >= static_cast<__int128>(Frequency_UL))
    ++Quotient;
  if (Quotient > std::numeric_limits<int64_t>::max())
    return std::numeric_limits<int64_t>::max();
  if (Quotient < std::numeric_limits<int64_t>::min())
    return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(Quotient);
}

// A time read with its frequency, as 27 MHz ticks. Without a time the
// frequency is not known either: nothing is converted.
uint32_t ConvertTo27Mhz(uint32_t Result_UL, int64_t *pTime, uint32_t Frequency_UL) {
  if (!pTime || Result_UL != ZEPERR_NOERROR || Frequency_UL == TICKS_27MHZ)
    return Result_UL;
  *pTime = Frequency_UL == 0 ? 0 : To27MhzTicks(*pTime, Frequency_UL);
  return Result_UL;
}

} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_GetApiInfo(uint32_t *pApiVersion, uint32_t *pNbBoards) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetApiInfo, Result_UL, (pApiVersion, pNbBoards), (pApiVersion))
  if (!pApiVersion && !pNbBoards)
    Result_UL = ZEPERR_INVALIDPOINTER;
  else if (CApi *pApi = LibraryObject())
    Result_UL = pApi->GetApiInfo(pApiVersion, pNbBoards, nullptr);
  else
    Result_UL = ZEPERR_NOTINITIALIZED;
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_OpenBoardHandle(uint32_t BoardIndex, void **pBoardHandle, void *OnStateChangeEvent,
                             uint32_t StateChangeMask) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_OpenBoardHandle, Result_UL, (BoardIndex, pBoardHandle, OnStateChangeEvent, StateChangeMask),
                      (pBoardHandle))
  // The library object refuses a null handle pointer itself.
  if (pBoardHandle != nullptr)
    *pBoardHandle = nullptr;
  CBoard *pBoard = nullptr;
  if (CApi *pApi = LibraryObject()) {
    Result_UL = pApi->CreateBoard(BoardIndex, pBoardHandle != nullptr ? &pBoard : nullptr, OnStateChangeEvent,
                                  StateChangeMask, nullptr, 0, 0);
    if (Result_UL == ZEPERR_NOERROR)
      *pBoardHandle = pBoard->GetHandle();
  } else {
    Result_UL = ZEPERR_NOTINITIALIZED;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_CloseBoardHandle(void *BoardHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_CloseBoardHandle, Result_UL, (BoardHandle), ())
  CBoard *pBoard = CheckBoard(BoardHandle, INVALID_BOARD_HANDLE);
  if (!pBoard)
    Result_UL = ZEPERR_INVALIDHANDLE;
  else if ((Result_UL = CApi::BeginBoardClose(pBoard)) != ZEPERR_NOERROR) {
  } else if (CApi *pApi = LibraryObject())
    Result_UL = Trelvane::Api::CloseObject(*pBoard, BoardHandle, Trelvane::Api::BOARD_HANDLE, INVALID_BOARD_HANDLE,
                                           [&] { return pApi->DestroyBoard(pBoard); }, &CApi::CutRunsOfClosedBoard);
  else
    Result_UL = ZEPERR_NOTINITIALIZED;
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_RearmWatchdog(void *BoardHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_RearmWatchdog, Result_UL, (BoardHandle), ())
  CBoard *pBoard = CheckBoard(BoardHandle, INVALID_BOARD_HANDLE);
  Result_UL = pBoard ? pBoard->RearmWatchdog() : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SetBoardProperty(void *BoardHandle, uint32_t Property, uint32_t Value) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetBoardProperty, Result_UL, (BoardHandle, Property, Value), ())
  CBoard *pBoard = CheckBoard(BoardHandle, INVALID_BOARD_HANDLE);
  Result_UL = pBoard ? pBoard->SetBoardProperty(Property, Value) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetBoardPropertyEx(void *BoardHandle, uint32_t Property, int32_t AllowSignalDetection,
                                uint32_t *pValue) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetBoardPropertyEx, Result_UL, (BoardHandle, Property, AllowSignalDetection, pValue),
                      (pValue))
  CBoard *pBoard = CheckBoard(BoardHandle, INVALID_BOARD_HANDLE);
  Result_UL = pBoard ? pBoard->GetBoardProperty(Property, AllowSignalDetection, pValue)
                     : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetBoardProperty(void *BoardHandle, uint32_t Property, uint32_t *pValue) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetBoardProperty, Result_UL, (BoardHandle, Property, pValue), (pValue))
  CBoard *pBoard = CheckBoard(BoardHandle, INVALID_BOARD_HANDLE);
  Result_UL =
      pBoard ? pBoard->GetBoardProperty(Property, 1, pValue) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetBoardHardwareTimestamp(void *BoardHandle, int64_t *pTime, uint32_t *pFrequency) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetBoardHardwareTimestamp, Result_UL, (BoardHandle, pTime, pFrequency), (pTime, pFrequency))
  CBoard *pBoard = CheckBoard(BoardHandle, INVALID_BOARD_HANDLE);
  if (!pBoard) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (!pTime || !pFrequency) {
    // The platform writes through both.
    ZEP_ERROR("Invalid pointer");
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    Result_UL = pBoard->GetBoardTime(pTime, pFrequency);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Not framed: the nested call records itself.
uint32_t ZEP_GetBoard27MhzTime(void *BoardHandle, int64_t *pTime) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  uint32_t Frequency_UL = 0;
  uint32_t Result_UL = ZEP_GetBoardHardwareTimestamp(BoardHandle, pTime, &Frequency_UL);
  return ConvertTo27Mhz(Result_UL, pTime, Frequency_UL);
}

// No frame of its own: the nested call records itself.
uint32_t ZEP_GetSlot27MhzTimeStamp(void *SlotHandle, int64_t *pTime) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  uint32_t Frequency_UL = 0;
  uint32_t Result_UL = ZEP_GetSlotHardwareTimestamp(SlotHandle, pTime, &Frequency_UL);
  return ConvertTo27Mhz(Result_UL, pTime, Frequency_UL);
}

uint32_t ZEP_SetBiDirCfg(uint32_t BoardIndex, uint32_t Config) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetBiDirCfg, Result_UL, (BoardIndex, Config), ())
  Result_UL = OnBoardByIndex(BoardIndex, [&](CBoard &Board) { return Board.SetBiDirCfg(Config); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_DetectCompanionCard(void *BoardHandle, ZEP_COMPANION_CARD_TYPE CardType, int32_t *pPresent) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_DetectCompanionCard, Result_UL, (BoardHandle, CardType, pPresent), (pPresent))
  CBoard *pBoard = CheckBoard(BoardHandle, INVALID_RECEIVED_BOARD_HANDLE);
  if (!pBoard) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (!pPresent) {
    ZEP_ERROR("Invalid pointer");
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    // Every platform writes the answer only when it has one.
    Result_UL = pBoard->DetectCompanionCard(static_cast<uint32_t>(CardType), pPresent);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

const char *ZEP_GetBoardModel(uint32_t BoardIndex) {
  const char *pModel_c = nullptr;
  ZEP_API_FRAME_BEGIN(ZEP_GetBoardModel, pModel_c, (BoardIndex), ())
  CBoard *pBoard = nullptr;
  CApi *pApi = LibraryObject();
  // The board-state checks are skipped: a board that needs a restart still
  // tells its model.
  if (pApi && pApi->CreateBoard(BoardIndex, &pBoard, nullptr, 0, nullptr, 1, 0) == ZEPERR_NOERROR) {
    // The model the open has just read into the shared block.
    if (CheckBoard(pBoard->GetHandle(), INVALID_RECEIVED_BOARD_HANDLE))
      pModel_c = GetBoardNameWithBoardModel(pBoard->GetBoardModel());
    ZEP_CloseBoardHandle(pBoard->GetHandle());
  }
  ZEP_API_FRAME_END(pModel_c)
  return pModel_c;
}

uint32_t ZEP_GetPCIeIdentificationString(uint32_t BoardIndex, char *pText) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetPCIeIdentificationString, Result_UL, (BoardIndex, pText), (pText))
  // The board refuses a null buffer (7) once it is open.
  Result_UL = OnBoardByIndex(BoardIndex, [&](CBoard &Board) { return Board.PCIeIdentificationString(pText); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SetStartTime(void *BoardHandle, int64_t StartTime) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetStartTime, Result_UL, (BoardHandle, StartTime), ())
  CBoard *pBoard = CheckBoard(BoardHandle, INVALID_RECEIVED_BOARD_HANDLE);
  Result_UL = pBoard ? pBoard->SetStartTime(StartTime) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetBufferSize(uint32_t Width, uint32_t Height, ZEP_BUFFERPACKING Packing, uint32_t *pSize) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetBufferSize, Result_UL, (Width, Height, Packing, pSize), (pSize))
  if (!pSize) {
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    // In 64 bits: a 32-bit product wraps past 65,535 x 65,536 pixels.
    const _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(static_cast<uint32_t>(Packing));
    uint8_t Bytes_UB = 0, PixelsPerGroup_UB = 0;
    Core_GetDataFormatFactors(Format_E, &Bytes_UB, &PixelsPerGroup_UB);
    const uint64_t Pixels_ULL = uint64_t{Width} * Height;
    if (Bytes_UB == 0 || PixelsPerGroup_UB == 0) {
      *pSize = 0;
      Result_UL = ZEPERR_NOERROR;
    } else if (Pixels_ULL % PixelsPerGroup_UB != 0) {
      *pSize = 0xFFFFFFFFu;
      Result_UL = ZEPERR_NOERROR;
    } else if (Pixels_ULL / PixelsPerGroup_UB * Bytes_UB >= 0xFFFFFFFFu) {
      ZEP_ERROR("The buffer of %u x %u pixels does not fit a 32-bit size", Width, Height);
      Result_UL = ZEPERR_BADARG;
    } else {
      *pSize = static_cast<uint32_t>(Pixels_ULL / PixelsPerGroup_UB * Bytes_UB);
      Result_UL = ZEPERR_NOERROR;
    }
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

ZEP_EXTERN_C_END
