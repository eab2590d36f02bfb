/*
 * Connects a generic board stream to the ST 2110 board: settings are read from the extension, and
 * the work is passed to the board interface, which is looked up again on each use. Queue setup
 * gathers the extension's settings for the stream type and lets the board fill in the parameters,
 * while slots are created here and refer back to their stream. Muting and detection apply to
 * receive streams only. Switching a port first updates its enable record and then the chosen
 * essence, with the board lock held here for video.
 */
#include "core/Ip/Ip2110Stream.h"

#include "core/Board/Board.h"
#include "core/Ip/Ip2110BrdExt.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "ZephrinHD_Enums.h"

// Every line of the file names its source without its extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "Ip2110Stream"

namespace {
// Replaces the extension's line padding in FillBufQParam when the buffers are allocated for the
// GPU extension.
constexpr uint32_t GPU_EXT_LINE_PADDING = 256;
} // namespace

// The extension is dereferenced while the members are initialised, so it must not be null. It is
// kept as a plain pointer that the stream does not delete, and has to outlive the stream.
CIp2110Stream::CIp2110Stream(CIp2110BrdExt *pExt, uint32_t StreamIndex_UL, void *pCreation)
    : CBrdStream(pExt, StreamIndex_UL, pCreation), mpIpExt(pExt), mProperties(*this, *pExt->GetIpStreamBrdManager()) {
  mGpuExtAvailable_B = 1;
}

CIp2110Stream::~CIp2110Stream() = default;

CIp2110Stream *CIp2110Stream::ValidateHandle(void *Handle) {
  return dynamic_cast<CIp2110Stream *>(CBrdStream::ValidateHandle(Handle));
}

// Null means that the board lacks the ST 2110 interface; callers test for it before use.
IIp2110Brd *CIp2110Stream::GetIp2110Brd() const { return dynamic_cast<IIp2110Brd *>(GetBoard()); }

// The property is tested before the direction, so an unknown property gives ZEPERR_NOTIMPLEMENTED
// even on a transmit stream. In both refusals the value is left untouched.
uint32_t CIp2110Stream::GetAutoDetectedStreamProperty(uint32_t Property_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - pValue_UL=%16ph", Property_UL, static_cast<void *>(pValue_UL));
  uint32_t Result_UL = ZEPERR_NOTIMPLEMENTED;
  const uint32_t t = GetStreamType();
  if (Property_UL == ZEP_ST2110_20_SP_VIDEO_STANDARD || Property_UL == ZEP_ST2110_20_SP_SAMPLING ||
      Property_UL == ZEP_ST2110_20_SP_DEPTH) {
    if (!IsRx())
      Result_UL = ZEPERR_RXPROPERTY;
    else if (Property_UL == ZEP_ST2110_20_SP_VIDEO_STANDARD)
      Result_UL = mpIpExt->DetectedRxVidStd(t, pValue_UL);
    else if (Property_UL == ZEP_ST2110_20_SP_SAMPLING)
      Result_UL = mpIpExt->DetectedRxSampling(t, pValue_UL);
    else
      Result_UL = mpIpExt->DetectedRxDepth(t, pValue_UL);
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CIp2110Stream::DisableEthernetPort(uint32_t Port_UL, uint32_t Essence_UL, int Value_i) {
  // The range test has to precede the narrowing to 8 bits below, where a port of 256 would
  // otherwise turn into port 0.
  if (Port_UL >= IP_NB_PORTS)
    return ZEPERR_BADARG;
  const uint32_t Record_UL = GetStrmIdx();
  const uint8_t Port_UB = static_cast<uint8_t>(Port_UL);
  uint32_t Error_UL =
      mpIpExt->IP_SetEthernetPortEnable(Record_UL, static_cast<uint32_t>(Value_i), Port_UB, 0, 0);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  const uint32_t t = GetStreamType();
  const bool Rx_B = IsRx();
  // The essence is compared as a whole value, not bit by bit. A combination such as 3 (video and
  // audio) matches no case and changes nothing beyond the port enable set above.
  switch (Essence_UL) {
  case CIp2110BrdExt::ESSENCE_AUDIO:
    return Rx_B ? mpIpExt->IP_SetRXChannelAudioConfig(t, Port_UB, Value_i, 1)
                : mpIpExt->IP_SetTXChannelAudioConfig(t, Port_UB, Value_i, 1);
  case CIp2110BrdExt::ESSENCE_ANC:
    return Rx_B ? mpIpExt->IP_SetRXChannelAncConfig(t, Port_UB, Value_i, 1)
                : mpIpExt->IP_SetTXChannelAncConfig(t, Port_UB, Value_i, 1);
  case CIp2110BrdExt::ESSENCE_VIDEO: {
    // Once this succeeds, every path must reach UnlockBoard below. That is why the later checks
    // store their error instead of returning at once.
    Error_UL = mpIpExt->LockBoardToSetStreamSharedParam(Record_UL, 0);
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
    // The channel switch's own checks, under the lock already held: with
    // ST 2022-5 the second port follows the board; another board handle's
    // setup lock refuses. The port switched is the one asked.
    CBoard *pBoard = GetBoard();
    CIpStreamBrdManager *pManager = mpIpExt->GetIpStreamBrdManager();
    if (pManager->GetIpBrd()->IP_SupportsSt2022_5())
      Error_UL = ZEPERR_READONLYPROPERTY;
    else
      Error_UL = pBoard->IsAbleToSetParam(false);
    if (Error_UL == ZEPERR_NOERROR)
      Error_UL = pManager->IP_SetChannelEnableLocked(Record_UL, Port_UL == 1 ? 1 : 0, Value_i, 1);
    pBoard->UnlockBoard();
    return Error_UL;
  }
  default:
    return ZEPERR_NOERROR;
  }
}

// The mask names the essences to drop. With Apply_i at zero or an empty mask the call succeeds
// without reaching the board or changing the stored mask.
uint32_t CIp2110Stream::SetMutedDataMask(uint32_t Mask_UL, int Apply_i) {
  ZEP_OPERATION;
  if (!IsRx()) {
    ZEP_ERROR_AS("Ip2110Stream", "Only available on a RX stream");
    return ZEPERR_RXPROPERTY;
  }
  if (!Apply_i || Mask_UL == 0)
    return ZEPERR_NOERROR;
  // The processing mode decides which essences the stream carries at all, so mask bits for other
  // essences have no effect.
  const uint32_t Mode_UL = GetProcMode();
  uint32_t Types_UL = 0;
  switch (Mode_UL) {
  case ZEP_ST2110_STPROC_DISJOINED_VIDEO:
    Types_UL = CIp2110BrdExt::ESSENCE_VIDEO;
    break;
  case ZEP_ST2110_STPROC_DISJOINED_AUDIO:
    Types_UL = CIp2110BrdExt::ESSENCE_AUDIO;
    break;
  case ZEP_ST2110_STPROC_DISJOINED_ANC:
    Types_UL = CIp2110BrdExt::ESSENCE_ANC;
    break;
  case ZEP_ST2110_STPROC_JOINED:
    Types_UL = CIp2110BrdExt::ESSENCE_VIDEO | CIp2110BrdExt::ESSENCE_AUDIO | CIp2110BrdExt::ESSENCE_ANC;
    break;
  default:
    ZEP_ERROR_AS("Ip2110Stream", "Invalid internal processing mode value (%08xh)", Mode_UL);
    break;
  }
  IIp2110Brd *pBrd = GetIp2110Brd();
  if (pBrd == nullptr)
    return ZEPERR_NOTSUPPORTED;
  // The board takes the essences to keep, hence the inversion: a joined stream carries 1 + 2 + 4 =
  // 7, and muting audio (2) leaves 5. The mask is stored only after the board accepts it, so a
  // refusal keeps the earlier value.
  const uint32_t Error_UL = pBrd->IP_2110_SetEnabledDataType(GetBufQ(), Types_UL & ~Mask_UL);
  if (Error_UL == ZEPERR_NOERROR)
    mMutedDataMask_UL = Mask_UL;
  return Error_UL;
}

uint32_t CIp2110Stream::ZepBufferTypeToDataType(uint32_t, uint32_t BufferType_UL) {
  return GetBoard()->ZepBufferTypeToDataType(BufferType_UL, 1);
}

// The caller owns the slot, which works through this stream and so must not be used after it is
// gone.
std::unique_ptr<CBrdSlot> CIp2110Stream::CreateSlot(uint32_t Index_UL) {
  return std::make_unique<CIp2110Slot>(this, Index_UL);
}

// Only the main queue is filled; the linked one is ignored. Without an ST 2110 board the call
// succeeds and leaves the parameters as they were.
uint32_t CIp2110Stream::FillBufQParam(SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X,
                                      SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *) {
  ZEP_OPERATION;
  IIp2110Brd *pBrd = GetIp2110Brd();
  if (pBrd == nullptr)
    return ZEPERR_NOERROR;
  const uint32_t t = GetStreamType();
  const uint32_t Padding_UL = mAllocateBufferGpuExt_B ? GPU_EXT_LINE_PADDING : mpIpExt->GetLinePadding(t);
  // The board's answer is the queue's: buffers it could not place on the
  // board must not be handed to the driver.
  return pBrd->IP_2110_FillBufQParam(t, GetProcMode(), mpIpExt->GetLowLatencyMode(t), mpIpExt->GetPreload(t),
                                     mpIpExt->GetVidStd(t), mpIpExt->GetBufPkg(t), mpIpExt->GetFieldMerge(t),
                                     Padding_UL, pMain_X);
}

// The count is ignored. The board is addressed by transmit channel index, not by stream type,
// hence the translation.
uint32_t CIp2110Stream::EngagePreload(uint32_t) {
  IIp2110Brd *pBrd = GetIp2110Brd();
  return pBrd ? pBrd->IP_2110_EngagePreload(GetBoard()->GetTxIdxEx(GetStreamType())) : uint32_t(ZEPERR_NOTSUPPORTED);
}

