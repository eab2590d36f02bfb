// The DV extension's calls toward the signal's source and sink: the
// channel properties of what an input carries, E-EDID load and read,
// hot-plug state and status, DisplayPort link status, genlock. Each runs its
// board call under the board lock.

#include "core/Dv/DvBrdExt.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/Dv/IDvBrd.h"
#include "core/Dv/IRxDvBrd.h"
#include "core/Dv/ITxDvBrd.h"

#include <cstring>

namespace {

// Checks the caller's channel or stream type, buffers and the board's abilities, then passes the
// request to the board's receive view, transmit view or common DV interface. Methods that take a
// stream type look for a receive channel first and try a transmit channel only when that lookup
// gives -1. Most hold the board lock through a scope object from the checks to the return; the
// channel properties instead go through the class's detection methods. The receive hot-plug state
// is the one value kept in the DV slice: setting it stores it there, and asking for it reads it
// back.
constexpr uint32_t EDID_BLOCK_BYTES = 128;
// Enabled is 0, so the value is not a truth flag: a plugged sink is reported as 0 and a missing
// one as 1.
constexpr uint32_t HPDSTATE_ENABLE = 0, HPDSTATE_DISABLE = 1;

// Holds the board lock for one call.
class CBoardLockHold {
public:
  // Construction cannot report a failed lock by itself, so each user must test Error() and return
  // before touching the board.
  explicit CBoardLockHold(CBoard *pBoard) : mpBoard(pBoard), mError_UL(pBoard->LockBoard()) {}
  ~CBoardLockHold() {
    // After a failed LockBoard there is nothing to release; unlocking anyway would unbalance the
    // lock.
    if (mError_UL == ZEPERR_NOERROR)
      mpBoard->UnlockBoard();
  }
  // A copy would unlock a second time in its own destructor.
  CBoardLockHold(const CBoardLockHold &) = delete;
  CBoardLockHold &operator=(const CBoardLockHold &) = delete;
  uint32_t Error() const { return mError_UL; }

private:
  CBoard *mpBoard;
  uint32_t mError_UL;
};

} // namespace

uint32_t CDvBrdExt::GetChannelProperty(uint32_t Direction_UL, uint32_t Channel_UL, uint32_t Property_UL,
                                       int AllowSignalDetection_B, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("ChnDirection_E=%08x ChannelIndex_UL=%08x Property_UL=%08xh - pValue_UL=%16ph - "
            "AllowSignalDetection_B=%08xh",
            Direction_UL, Channel_UL, Property_UL, static_cast<void *>(pValue_UL),
            static_cast<uint32_t>(AllowSignalDetection_B));
  const int Index_i = static_cast<int>(Channel_UL);
  // Direction 0 selects the receive channels, any other value the transmit channels.
  const uint32_t Type_UL = Direction_UL == 0 ? GetRxStreamType(Index_i) : GetTxStreamType(Index_i);
  // Always the input's measure, whatever the caller allows.
  using Detected = uint32_t (CDvBrdExt::*)(uint32_t, uint32_t *);
  Detected Detect = nullptr;
  switch (Property_UL) {
  case ZEP_DV_CP_ACTIVE_WIDTH: Detect = &CDvBrdExt::DetectedRxWidth; break;
  case ZEP_DV_CP_ACTIVE_HEIGHT: Detect = &CDvBrdExt::DetectedRxHeight; break;
  case ZEP_DV_CP_INTERLACED: Detect = &CDvBrdExt::DetectedRxInterlaced; break;
  case ZEP_DV_CP_REFRESH_RATE: Detect = &CDvBrdExt::DetectedRxRefreshRate; break;
  // Leaves Detect null on purpose: the clock is measured as a double in MHz and cannot go through
  // the uint32_t member pointer. No other case reaches the code below with a null Detect, because
  // the default returns.
  case ZEP_DV_CP_PIXEL_CLOCK: break;
  case ZEP_DV_CP_CABLE_COLOR_SPACE: Detect = &CDvBrdExt::DetectedRxColorSpace; break;
  case ZEP_DV_CP_CABLE_BIT_SAMPLING: Detect = &CDvBrdExt::DetectedRxCableBitSampling; break;
  default:
    ZEP_ERROR("Invalid property index");
    DBG_EXIT("Return_E=%08xh", static_cast<uint32_t>(ZEPERR_INVALIDPROPERTY));
    return ZEPERR_INVALIDPROPERTY;
  }
  uint32_t Error_UL = ZEPERR_NOERROR;
  if (Detect) {
    Error_UL = (this->*Detect)(Type_UL, pValue_UL);
  } else {
    // kHz, truncated; 0 when the detection fails.
    double MHz_d = 0;
    // Measured into a local, so a null pValue_UL still runs the detection, as it does for the
    // other properties. A clock of 148.5 MHz is answered as 148500.
    Error_UL = DetectedRxPxlClk(Type_UL, &MHz_d);
    if (pValue_UL != nullptr)
      *pValue_UL = KiloHertz(MHz_d);
  }
  // A detection made for no output is not an answer.
  if (pValue_UL == nullptr && Error_UL == ZEPERR_NOERROR)
    Error_UL = ZEPERR_INVALIDPOINTER;
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}

uint32_t CDvBrdExt::LoadEEDID(int Rx_i, const uint8_t *pBlock_UB, uint32_t Size_UL) {
  ZEP_OPERATION;
  CBoardLockHold Hold_X(GetBoard());
  if (Hold_X.Error())
    return Hold_X.Error();
  // The sign is tested before the cast, which would turn -1 into 4294967295.
  if (Rx_i < 0 || !IsDvChnType(GetBoard()->GetChnType(true, static_cast<uint32_t>(Rx_i)))) {
    ZEP_ERROR("RX%d is not a DV channel", Rx_i);
    return ZEPERR_BADARG;
  }
  // Zero needs its own test because 0 % 128 is 0. A size of 256 passes as two blocks if the
  // board's maximum allows it, while 200 leaves a remainder of 72 and is refused.
  if (Size_UL == 0 || Size_UL % EDID_BLOCK_BYTES != 0 || Size_UL > mpDvBrd->DV_MaxEDIDSizeValue()) {
    ZEP_ERROR("Invalid E-EDID buffer size received");
    return ZEPERR_BADARG;
  }
  if (pBlock_UB == nullptr) {
    ZEP_ERROR("Invalid E-EDID buffer pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  IRxDvBrd *pRx = GetRxDvBrd();
  return pRx ? pRx->DV_RxLoadEDID(Rx_i, pBlock_UB, Size_UL) : NoRxDvBrd(ZEP_REPORTED_FUNCTION);
}

uint32_t CDvBrdExt::ReadEEDID(uint32_t StreamType_UL, uint8_t *pBuffer_UB, uint32_t *pSize_UL) {
  ZEP_OPERATION;
  CBoardLockHold Hold_X(GetBoard());
  if (Hold_X.Error())
    return Hold_X.Error();
  const int Rx_i = GetRxIdx(StreamType_UL);
  // Stays -1 for a receive type, so Channel_i is negative only when the type belongs to neither
  // direction.
  const int Tx_i = Rx_i == -1 ? GetTxIdx(StreamType_UL) : -1;
  const int Channel_i = Rx_i != -1 ? Rx_i : Tx_i;
  if (Channel_i < 0 || !IsDvChnType(GetBoard()->GetChnType(Rx_i != -1, static_cast<uint32_t>(Channel_i)))) {
    ZEP_ERROR("RX%d is not a DV channel", Channel_i);
    return ZEPERR_BADARG;
  }
  if (pBuffer_UB == nullptr || pSize_UL == nullptr) {
    ZEP_ERROR("Invalid E-EDID buffer pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  // The buffer is measured against the board's maximum, not the E-EDID actually present: with a
  // maximum of 512, a 256-byte buffer is refused even for a 256-byte E-EDID.
  if (*pSize_UL < mpDvBrd->DV_MaxEDIDSizeValue()) {
    ZEP_ERROR("Invalid E-EDID buffer size received");
    return ZEPERR_BADARG;
  }
  if (Rx_i != -1) {
    IRxDvBrd *pRx = GetRxDvBrd();
    return pRx ? pRx->DV_RxReadEDID(Rx_i, pBuffer_UB, pSize_UL) : NoRxDvBrd(ZEP_REPORTED_FUNCTION);
  }
  ITxDvBrd *pTx = GetTxDvBrd();
  if (pTx == nullptr)
    return NoTxDvBrd(ZEP_REPORTED_FUNCTION);
  int Plugged_i = 0;
  // The call requires both outputs; only the plug state is used here.
  uint64_t First_ULL = 0, Second_ULL = 0;
  if (uint32_t Error_UL = pTx->DV_TxGetHpdState(&Plugged_i, &First_ULL, &Second_ULL)) {
    ZEP_ERROR("Error while fetching HPD state for TX%d", Tx_i);
    return Error_UL;
  }
  if (!Plugged_i) {
    ZEP_ERROR("No device plugged in for TX%d", Tx_i);
    // The clear must come before the size is zeroed, as it needs the caller's size. The caller
    // then gets an empty buffer, a size of 0 and ZEPERR_NOTFOUND rather than stale bytes.
    std::memset(pBuffer_UB, 0, *pSize_UL);
    *pSize_UL = 0;
    return ZEPERR_NOTFOUND;
  }
  return pTx->DV_TxReadEDID(Tx_i, pBuffer_UB, pSize_UL);
}

uint32_t CDvBrdExt::SetRXHPDState(int Rx_i, uint32_t State_UL) {
  CBoardLockHold Hold_X(GetBoard());
  if (Hold_X.Error())
    return Hold_X.Error();
  const bool Dv_B = Rx_i >= 0 && IsDvChnType(GetBoard()->GetChnType(true, static_cast<uint32_t>(Rx_i)));
  // A channel that is not DV gets ZEPERR_BADARG whether or not the board controls hot-plug; only a
  // DV channel learns that the control is lacking.
  if (!mpDvBrd->DV_SupportHPDControl())
    return Dv_B ? ZEPERR_INVALIDHANDLE : ZEPERR_BADARG;
  if (!Dv_B)
    return ZEPERR_BADARG;
  uint32_t Error_UL = mpDvBrd->DV_SetRXHPDState(static_cast<uint8_t>(Rx_i), State_UL);
  const uint32_t Type_UL = GetRxStreamType(Rx_i);
  // Stored only after the board accepted it, and still under the lock, so the slice does not
  // record a refused state. The range test keeps the write inside the array; with no slice the
  // state is applied but not remembered.
  if (Error_UL == ZEPERR_NOERROR && mpDvBrdExtSharedInfo_X && Type_UL < STREAMINGBRDEXT_NB_STREAM_TYPES)
    mpDvBrdExtSharedInfo_X->pDvHpdStates[Type_UL] = State_UL;
  return Error_UL;
}

uint32_t CDvBrdExt::GetHPDState(uint32_t StreamType_UL, uint32_t *pState_UL) {
  ZEP_OPERATION;
  CBoardLockHold Hold_X(GetBoard());
  if (Hold_X.Error())
    return Hold_X.Error();
  if (!mpDvBrd->DV_SupportHPDControl())
    return ZEPERR_INVALIDHANDLE;
  const int Rx_i = GetRxIdx(StreamType_UL);
  const int Channel_i = Rx_i != -1 ? Rx_i : GetTxIdx(StreamType_UL);
  if (Channel_i < 0 || !IsDvChnType(GetBoard()->GetChnType(Rx_i != -1, static_cast<uint32_t>(Channel_i))))
    return ZEPERR_BADARG;
  if (pState_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // A receive type answers with the remembered state, or enabled when there is no slice to read. A
  // transmit type asks the board for the live plug state.
  if (Rx_i != -1) {
    *pState_UL = mpDvBrdExtSharedInfo_X && StreamType_UL < STREAMINGBRDEXT_NB_STREAM_TYPES
                     ? mpDvBrdExtSharedInfo_X->pDvHpdStates[StreamType_UL]
                     : HPDSTATE_ENABLE;
    return ZEPERR_NOERROR;
  }
  ITxDvBrd *pTx = GetTxDvBrd();
  if (pTx == nullptr)
    return NoTxDvBrd(ZEP_REPORTED_FUNCTION);
  int Plugged_i = 0;
  uint64_t First_ULL = 0, Second_ULL = 0;
  uint32_t Error_UL = pTx->DV_TxGetHpdState(&Plugged_i, &First_ULL, &Second_ULL);
  // On failure the caller's value is left untouched.
  if (Error_UL == ZEPERR_NOERROR)
    *pState_UL = Plugged_i ? HPDSTATE_ENABLE : HPDSTATE_DISABLE;
  return Error_UL;
}

uint32_t CDvBrdExt::GetTXHPDStatus(int Tx_i, int32_t *pPlugged_i, uint64_t *pFirst_ULL, uint64_t *pSecond_ULL) {
  ZEP_OPERATION;
  CBoardLockHold Hold_X(GetBoard());
  if (Hold_X.Error())
    return Hold_X.Error();
  const bool Dv_B = Tx_i >= 0 && IsDvChnType(GetBoard()->GetChnType(false, static_cast<uint32_t>(Tx_i)));
  // A bad channel takes precedence over a null pointer in the error returned.
  if (pPlugged_i == nullptr || pFirst_ULL == nullptr || pSecond_ULL == nullptr)
    return Dv_B ? ZEPERR_INVALIDPOINTER : ZEPERR_BADARG;
  if (!Dv_B)
    return ZEPERR_BADARG;
  ITxDvBrd *pTx = GetTxDvBrd();
  if (pTx == nullptr)
    return NoTxDvBrd(ZEP_REPORTED_FUNCTION);
  // Starts at 0 and is copied out even when the call fails, unlike in GetHPDState, so callers must
  // check the return value before using the outputs.
  int Plugged_i = 0;
  uint32_t Error_UL = pTx->DV_TxGetHpdState(&Plugged_i, pFirst_ULL, pSecond_ULL);
  *pPlugged_i = Plugged_i;
  return Error_UL;
}

uint32_t CDvBrdExt::GetDPLinkStatus(uint32_t StreamType_UL, _ZEP_DV_DPLINKSTATUS *pStatus_X) {
  CBoardLockHold Hold_X(GetBoard());
  if (Hold_X.Error())
    return Hold_X.Error();
  if (!mpDvBrd->DV_SupportDisplayPort())
    return ZEPERR_INVALIDHANDLE;
  const int Rx_i = GetRxIdx(StreamType_UL);
  const int Channel_i = Rx_i != -1 ? Rx_i : GetTxIdx(StreamType_UL);
  // A null output is reported as ZEPERR_BADARG here, not as the ZEPERR_INVALIDPOINTER of the
  // neighbouring methods.
  if (Channel_i < 0 || !IsDvChnType(GetBoard()->GetChnType(Rx_i != -1, static_cast<uint32_t>(Channel_i))) ||
      pStatus_X == nullptr)
    return ZEPERR_BADARG;
  return mpDvBrd->DV_GetDPLinkStatus(Rx_i != -1, static_cast<uint32_t>(Channel_i), pStatus_X);
}

uint32_t CDvBrdExt::DetectGnlkSts(int32_t *pStatus_i) {
  // Tested before the lock is taken; the output is then cleared first, so a failed lock also
  // leaves it at 0.
  if (pStatus_i == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pStatus_i = 0;
  CBoardLockHold Lock_X(GetBoard());
  if (Lock_X.Error() != ZEPERR_NOERROR)
    return Lock_X.Error();
  // The board reports a detected reference as 0, the reverse of this method's output: 0 becomes 1
  // and any other value 0. Starting at -1 means that a successful call which writes nothing counts
  // as not detected.
  int32_t Status_i = -1;
  const uint32_t Error_UL = mpDvBrd->DV_DetectGnlkSts(&Status_i);
  *pStatus_i = Error_UL == ZEPERR_NOERROR && Status_i == 0 ? 1 : 0;
  return Error_UL;
}
