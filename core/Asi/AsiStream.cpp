/*
 * Turns stream property reads and writes, muting, preload and buffer-queue set-up into calls on
 * the ASI extension and the board's ASI contract. Property ids in the ASI range are handled here
 * and the others go to the base stream. Settings live in the extension, not in this object; a read
 * returns either the stored setting or a detected value, depending on the stream's direction. The
 * board is reached through the extension, so it must be tested for null before use.
 */
#include "core/Asi/AsiStream.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Asi/AsiBrdExt.h"
#include "core/Asi/AsiSlot.h"
#include "core/Board/Board.h"

namespace {
// This is -1 in unsigned form, to match the unsigned result of GetTxIdxEx(); GetRxIdx() and
// GetTxIdx() are compared as signed values instead.
constexpr uint32_t NO_CHANNEL = 0xFFFFFFFF;
constexpr uint64_t MICRO = 1000000;
// Both bounds are inclusive. A new ASI property with an id outside them would go to the base class
// and never reach the switches below, so the bounds must move with it.
constexpr uint32_t FIRST_ASI_SP = ZEP_ASI_SP_PACKET_TYPE, LAST_ASI_SP = ZEP_ASI_SP_USE_LOCAL_CLK;
// One above 15, the largest public channel type in the board's driver conversion table, so it
// cannot be mistaken for a type from that table.
constexpr uint32_t NO_CHANNEL_TYPE = 16;
} // namespace

CAsiStream::CAsiStream(CAsiBrdExt *pExt, uint32_t StreamIndex_UL, void *pCreation)
    : CBrdStream(pExt, StreamIndex_UL, pCreation) {}

CAsiStream::~CAsiStream() = default;

// The base check has to run first: dynamic_cast reads the object's type information and may only
// be applied to a pointer already known to be a live stream.
CAsiStream *CAsiStream::ValidateHandle(void *Handle) {
  return dynamic_cast<CAsiStream *>(CStream::ValidateHandle(Handle));
}

// The unchecked downcast relies on the constructor, which accepts only a CAsiBrdExt as the
// extension. A null extension stays null.
CAsiBrdExt *CAsiStream::GetAsiBrdExt() const { return static_cast<CAsiBrdExt *>(GetStreamingBrdExt()); }

IAsiBrd *CAsiStream::GetAsiBrd() const {
  CAsiBrdExt *pExt = GetAsiBrdExt();
  return pExt ? pExt->GetAsiBrd() : nullptr;
}

uint32_t CAsiStream::SetPIDFilter(const int32_t *pList_i) { return GetAsiBrdExt()->SetPidFilters(GetStrmIdx(), pList_i); }

std::unique_ptr<CBrdSlot> CAsiStream::CreateSlot(uint32_t Index_UL) { return std::make_unique<CAsiSlot>(this, Index_UL); }

uint32_t CAsiStream::ZepBufferTypeToDataType(uint32_t, uint32_t BufferType_UL) {
  return GetBoard()->ZepBufferTypeToDataType(BufferType_UL, 1);
}

// Without an ASI board both structures are left as the caller passed them and the result is still
// no error. The preload setting is reduced to 0 or 1 for the contract.
uint32_t CAsiStream::FillBufQParam(SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X,
                                   SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pLinked_X) {
  ZEP_OPERATION;
  IAsiBrd *pAsi = GetAsiBrd();
  uint32_t t = GetStreamType();
  if (pAsi)
    pAsi->ASI_FillBufQParam(t, GetAsiBrdExt()->GetBufferSize(t), GetAsiBrdExt()->GetPreload(t) ? 1 : 0, pMain_X,
                            pLinked_X);
  return ZEPERR_NOERROR;
}

uint32_t CAsiStream::EngagePreload(uint32_t) {
  ZEP_OPERATION;
  DBG_RETAIL("ArmPreload\n");
  IAsiBrd *pAsi = GetAsiBrd();
  uint32_t Tx_UL = GetBoard()->GetTxIdxEx(GetStreamType());
  // The test must precede the cast to int, otherwise a stream type with no TX channel would hand
  // channel -1 to the board.
  if (!pAsi || Tx_UL == NO_CHANNEL)
    return ZEPERR_INCOHERENTLIBSTATE;
  return pAsi->ASI_EngagePreload(static_cast<int>(Tx_UL));
}

uint32_t CAsiStream::SetMutedDataMask(uint32_t Mask_UL, int Apply_i) {
  ZEP_OPERATION;
  // The direction is tested before Apply_i, so a transmit stream is refused even when nothing is
  // to be applied.
  if (GetRxIdx(GetStreamType()) == -1) {
    ZEP_ERROR("Only available on a RX stream");
    return ZEPERR_RXPROPERTY;
  }
  if (!Apply_i)
    return ZEPERR_NOERROR;
  IAsiBrd *pAsi = GetAsiBrd();
  if (!pAsi)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The mask says what is muted while the contract wants what is enabled, so bit 0 is inverted:
  // mask 1 gives 0, masks 0 and 2 give 1. The member changes only after the board accepts, and
  // then keeps the whole mask, not just bit 0.
  uint32_t Error_UL = pAsi->ASI_SetEnabledDataType(GetBufQ(), (Mask_UL & 1) ? 0 : 1);
  if (Error_UL == ZEPERR_NOERROR)
    mMutedDataMask_UL = Mask_UL;
  return Error_UL;
}

// ---- Properties -------------------------------------------------------------------------------

uint32_t CAsiStream::LocalClockChannelType() {
  uint32_t t = GetStreamType();
  int Tx_i = GetTxIdx(t);
  if (Tx_i < 0)
    return NO_CHANNEL_TYPE;
  return GetBoard()->GetChnType(GetRxIdx(t) != -1, static_cast<uint32_t>(Tx_i));
}

uint32_t CAsiStream::SetStreamProperty(uint32_t Property_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - Value_UL=%08xh", Property_UL, Value_UL);
  uint32_t Result_UL = Property_UL >= FIRST_ASI_SP && Property_UL <= LAST_ASI_SP
                           ? SetAsiStreamProperty(Property_UL, Value_UL)
                           : CBrdStream::SetStreamProperty(Property_UL, Value_UL);
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CAsiStream::SetAsiStreamProperty(uint32_t Property_UL, uint32_t Value_UL) {
  ZEP_HELPER;
  CAsiBrdExt *pExt = GetAsiBrdExt();
  IAsiBrd *pAsi = GetAsiBrd();
  // A non-null board also proves pExt non-null, because GetAsiBrd() gets it through the same
  // extension; the cases below depend on this.
  if (!pAsi)
    return ZEPERR_INCOHERENTLIBSTATE;
  uint32_t r = GetStrmIdx();
  bool Rx_B = GetRxIdx(GetStreamType()) != -1;
  switch (Property_UL) {
  case ZEP_ASI_SP_PACKET_TYPE:
    return pExt->SetPktType(r, Value_UL);
  case ZEP_ASI_SP_BUFFER_SIZE:
    return pExt->SetBufferSize(r, Value_UL);
  case ZEP_ASI_SP_BITRATE:
    return pExt->SetLowPrecisionBitrate(r, Value_UL);
  case ZEP_ASI_SP_TX_BITRATE_SRC:
    return pExt->SetTxBitrateSrc(r, Value_UL, 0);
  case ZEP_ASI_SP_BACKUP_BITRATE:
    return pExt->SetBkpBitrate(r, Value_UL);
  case ZEP_ASI_SP_BITRATE_INT_PERIOD:
    return pExt->SetBitrateIntPeriod(r, Value_UL);
  case ZEP_ASI_SP_ALLOWED_BITRATE_DEV:
    return pExt->SetAllowedBitrateDev(r, Value_UL);
  case ZEP_ASI_SP_RX_TIMESTAMP:
    return pExt->SetRxTimestamp(r, Value_UL);
  // The retired id still lies inside the ASI range, so it is refused here by name, as it is on a
  // read.
  case ZEP_ASI_SP_SYNCHRONOUS_SLAVING_DEPRECATED:
    return ZEPERR_INVALIDPROPERTY;
  case ZEP_ASI_SP_BYTE_MODE:
    return pExt->SetByteMode(r, Value_UL);
  case ZEP_ASI_SP_POLARITY:
    if (!Rx_B) {
      ZEP_ERROR("Set of this property is only available on a reception stream");
      return ZEPERR_RXPROPERTY;
    }
    return pExt->SetPolarity(r, Value_UL);
  // Each call carries one 32-bit half of the rate, and the null argument marks the half that is
  // not being given. The pointer refers to this call's parameter, so it is valid only until the
  // call returns.
  case ZEP_ASI_SP_BITRATE_HIGH_PRECISION_MSB:
    return pAsi->ASI_SupportHighPrecisionBitrate(Rx_B ? 1 : 0) ? pExt->SetHighPrecisionBitrate(r, &Value_UL, nullptr)
                                                               : static_cast<uint32_t>(ZEPERR_INVALIDPROPERTY);
  case ZEP_ASI_SP_BITRATE_HIGH_PRECISION_LSB:
    return pAsi->ASI_SupportHighPrecisionBitrate(Rx_B ? 1 : 0) ? pExt->SetHighPrecisionBitrate(r, nullptr, &Value_UL)
                                                               : static_cast<uint32_t>(ZEPERR_INVALIDPROPERTY);
  case ZEP_ASI_SP_USE_LOCAL_CLK:
    // The channel type is judged before the direction, so an unsuitable channel reports
    // ZEPERR_BADCONFIG for either direction.
    if (!IsMixedChannelType(LocalClockChannelType()))
      return ZEPERR_BADCONFIG;
    if (Rx_B)
      return ZEPERR_TXPROPERTY;
    return pExt->SetUseLocalClockMode(r, Value_UL);
  default:
    break;
  }
  return ZEPERR_INVALIDPROPERTY;
}

// Receive streams always go to detection. A transmit stream may answer from its state or its
// stored setting first. pAsi is used untested: GetAsiStreamProperty() has already refused a
// missing board.
uint32_t CAsiStream::ReadBitrate(uint64_t *pBitrate_ULL) {
  CAsiBrdExt *pExt = GetAsiBrdExt();
  IAsiBrd *pAsi = GetAsiBrd();
  uint32_t t = GetStreamType();
  if (GetRxIdx(t) == -1) {
    // This test comes before the stored rate is looked at, so on such a board a stopped
    // transmitter reads 0 with no error even if a rate has been set.
    if (!pAsi->ASI_BitrateWhenTransmissionDisable() && !pExt->IsStreamStarted(t)) {
      *pBitrate_ULL = 0;
      return ZEPERR_NOERROR;
    }
    // Source 0 answers with the stored rate; with another source the call falls through to
    // DetectBitrate(), as for a receiver.
    if (pExt->GetTxBitrateSrc(t) == 0) {
      *pBitrate_ULL = pExt->GetBitrate(t);
      return ZEPERR_NOERROR;
    }
  }
  return pExt->DetectBitrate(t, pBitrate_ULL);
}

uint32_t CAsiStream::GetStreamProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - pValue_UL=%16ph", Property_UL, static_cast<void *>(pValue_UL));
  uint32_t Result_UL = 0;
  // The null test covers ASI properties only; the base receives the pointer and the detection flag
  // unchanged.
  if (Property_UL < FIRST_ASI_SP || Property_UL > LAST_ASI_SP)
    Result_UL = CBrdStream::GetStreamProperty(Property_UL, AllowSignalDetection_B, pValue_UL);
  else if (!pValue_UL)
    Result_UL = ZEPERR_INVALIDPOINTER;
  else
    Result_UL = GetAsiStreamProperty(Property_UL, pValue_UL);
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CAsiStream::GetAsiStreamProperty(uint32_t Property_UL, uint32_t *pValue_UL) {
  CAsiBrdExt *pExt = GetAsiBrdExt();
  IAsiBrd *pAsi = GetAsiBrd();
  if (!pAsi)
    return ZEPERR_INCOHERENTLIBSTATE;
  uint32_t t = GetStreamType();
  bool Rx_B = GetRxIdx(t) != -1;
  // Lets a case store its value and return success in one statement. It writes without a test
  // because GetStreamProperty() has already refused a null pointer.
  auto Stored = [pValue_UL](uint32_t Value_UL) {
    *pValue_UL = Value_UL;
    return uint32_t(ZEPERR_NOERROR);
  };
  switch (Property_UL) {
  case ZEP_ASI_SP_PACKET_TYPE:
    // A receiver reports the packet type found on its input, so a value just written with
    // SetStreamProperty() need not be the one read back.
    return Rx_B ? pExt->DetectPktType(t, pValue_UL) : Stored(pExt->GetPktType(t));
  case ZEP_ASI_SP_BUFFER_SIZE:
    return Stored(pExt->GetBufferSize(t));
  case ZEP_ASI_SP_BITRATE:
  case ZEP_ASI_SP_BITRATE_HIGH_PRECISION_MSB:
  case ZEP_ASI_SP_BITRATE_HIGH_PRECISION_LSB: {
    if (Property_UL != ZEP_ASI_SP_BITRATE && !pAsi->ASI_SupportHighPrecisionBitrate(Rx_B ? 1 : 0))
      return ZEPERR_INVALIDPROPERTY;
    uint64_t Bitrate_ULL = 0;
    uint32_t Error_UL = ReadBitrate(&Bitrate_ULL);
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
    // The division drops the fraction. A rate of 5000000000 millionths reads as 5000 bit/s here,
    // and as 1 (high half) and 705032704 (low half) through the two high-precision properties.
    // Each read fetches the rate anew.
    if (Property_UL == ZEP_ASI_SP_BITRATE)
      return Stored(static_cast<uint32_t>(Bitrate_ULL / MICRO));
    return Stored(static_cast<uint32_t>(Property_UL == ZEP_ASI_SP_BITRATE_HIGH_PRECISION_MSB ? Bitrate_ULL >> 32
                                                                                             : Bitrate_ULL));
  }
  case ZEP_ASI_SP_TX_BITRATE_SRC:
    return Stored(pExt->GetTxBitrateSrc(t));
  case ZEP_ASI_SP_BACKUP_BITRATE:
    return Stored(pExt->GetBkpBitrate(t));
  case ZEP_ASI_SP_BITRATE_INT_PERIOD:
    return Stored(pExt->GetBitrateIntPeriod(t));
  case ZEP_ASI_SP_ALLOWED_BITRATE_DEV:
    return Stored(pExt->GetAllowedBitrateDev(t));
  case ZEP_ASI_SP_RX_TIMESTAMP:
    return Stored(pExt->GetRxTimestamp(t));
  case ZEP_ASI_SP_SYNCHRONOUS_SLAVING_DEPRECATED:
    return ZEPERR_INVALIDPROPERTY;
  case ZEP_ASI_SP_BYTE_MODE:
    if (Rx_B)
      return pExt->DetectByteMode(t, pValue_UL);
    // A transmitter's stored mode is reported only where the board can select it; elsewhere the
    // caller gets 0 along with the error.
    if (pAsi->ASI_SupportsByteVsPacketModeSel())
      return Stored(pExt->GetByteMode(t));
    *pValue_UL = 0;
    return ZEPERR_INVALIDPROPERTY;
  case ZEP_ASI_SP_POLARITY:
    if (Rx_B)
      return pExt->DetectPolarity(t, pValue_UL);
    *pValue_UL = 0;
    return ZEPERR_RXPROPERTY;
  case ZEP_ASI_SP_USE_LOCAL_CLK:
    // Uses the same channel-type condition as the write, but has no direction test of its own.
    if (IsMixedChannelType(LocalClockChannelType()))
      return Stored(pExt->GetUseLocalClockMode(t));
    return ZEPERR_BADCONFIG;
  default:
    break;
  }
  return ZEPERR_INVALIDPROPERTY;
}
