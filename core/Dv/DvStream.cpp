/*
 * Connects a DV stream to its board and to the board extension that holds the settings. Each call
 * works out the stream's direction from its RX or TX channel, then either forwards to the matching
 * board interface or reads and writes the extension's stored values. Opening a queue goes through
 * FillBufQParam, which gathers size, packing, padding and mode from the extension and lets the
 * board compute the buffer sizes. The stream itself mainly keeps the muted data mask, which
 * SetMutedDataMask updates only after the board has accepted the change. Settings are addressed by
 * stream index, most per-channel lookups by stream type.
 */
#include "core/Dv/DvStream.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/CallText.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/Dv/DvBrdExt.h"
#include "core/Dv/DvConversions.h"
#include "core/Dv/DvSlot.h"
#include "core/Dv/IDvBrd.h"
#include "core/Dv/IRxDvBrd.h"
#include "core/Dv/ITxDvBrd.h"

#include <utility>

namespace {
constexpr uint32_t NO_CHANNEL = 0xFFFFFFFF;
// Used in place of the shared line padding when the stream's buffers are allocated through the GPU
// extension.
constexpr uint32_t GPU_EXT_LINE_PADDING = 256;
// Bits that combine into a mask: a stream carrying all three kinds has 1 + 2 + 4 = 7.
constexpr uint32_t DATA_VIDEO = 1, DATA_AUDIO = 2, DATA_THUMBNAIL = 4;
} // namespace

CDvStream::CDvStream(CDvBrdExt *pExt, uint32_t StreamIndex_UL, void *pCreation)
    : CBrdStream(pExt, StreamIndex_UL, pCreation) {
  mGpuExtAvailable_B = 1;
}

CDvStream::~CDvStream() = default;

// The base class judges the handle first; a valid handle of another kind of stream then fails the
// cast and gives null.
CDvStream *CDvStream::ValidateHandle(void *Handle) {
  return dynamic_cast<CDvStream *>(CStream::ValidateHandle(Handle));
}

// The cast is unchecked and relies on the constructor, which accepts only a CDvBrdExt as the
// stream's extension.
CDvBrdExt *CDvStream::GetDvBrdExt() const { return static_cast<CDvBrdExt *>(GetStreamingBrdExt()); }

// A board either supplies a separate DV object or implements IDvBrd itself, and the separate
// object wins. The result is null when there is no board or it offers neither.
IDvBrd *CDvStream::GetDvBrd() const {
  CBoard *pBoard = GetBoard();
  if (!pBoard)
    return nullptr;
  IDvBrd *pDvBrd = pBoard->GetDvBrd();
  return pDvBrd ? pDvBrd : dynamic_cast<IDvBrd *>(pBoard);
}

bool CDvStream::IsTx() { return GetBoard()->GetTxIdxEx(GetStreamType()) != NO_CHANNEL; }

std::unique_ptr<CBrdSlot> CDvStream::CreateSlot(uint32_t Index_UL) { return std::make_unique<CDvSlot>(this, Index_UL); }

uint32_t CDvStream::ZepBufferTypeToDataType(uint32_t, uint32_t BufferType_UL) {
  return GetDvBrd()->DV_ZepBufferTypeToDataType(BufferType_UL, 1);
}

// Works only on a stream type with a TX channel, and a receive stream gets ZEPERR_INVALIDHANDLE.
// The channel index found here, not the stream type, is what the board is given.
uint32_t CDvStream::EngagePreload(uint32_t) {
  ZEP_OPERATION;
  uint32_t Tx_UL = GetBoard()->GetTxIdxEx(GetStreamType());
  if (Tx_UL == NO_CHANNEL)
    return ZEPERR_INVALIDHANDLE;
  ITxDvBrd *pTx = GetDvBrdExt()->GetTxDvBrd();
  return pTx ? pTx->DV_TxEngagePreload(static_cast<int>(Tx_UL)) : GetDvBrdExt()->NoTxDvBrd(ZEP_REPORTED_FUNCTION);
}

// Collects the stream's stored settings and has the board turn them into the main queue's buffer
// sizes. It fails before asking the board when the active size is zero or the thumbnail packing
// cannot be had, and afterwards when a video mode ended up without a video buffer. The second
// parameter is not used.
uint32_t CDvStream::FillBufQParam(SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X,
                                  SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *) {
  ZEP_OPERATION;
  CDvBrdExt *pExt = GetDvBrdExt();
  IDvBrd *pDvBrd = GetDvBrd();
  const STREAMINGBRDEXT_SHAREDINFO *pInfo = pExt->GetSharedInfo();
  uint32_t t = GetStreamType();
  // The stream type indexes the per-type arrays of the shared info below, so it must be in range
  // first.
  if (!pInfo || !pDvBrd || t >= STREAMINGBRDEXT_NB_STREAM_TYPES)
    return ZEPERR_OPERATIONFAILED;
  uint32_t Packing_UL = pExt->GetBufPkg(t);
  uint32_t Width_UL = pExt->GetWidth(t), Height_UL = pExt->GetHeight(t);
  uint32_t ProcMode_UL = GetProcMode();
  // Without thumbnails the board is still passed a packing for them, which is then simply the main
  // one.
  uint32_t ThumbnailPacking_UL = Packing_UL;
  uint32_t ThumbnailError_UL = ZEPERR_NOERROR;
  // The board is asked about thumbnails only when the processing mode carries them. An error is
  // held back until the active size has been checked, so a zero size is reported first.
  if (pDvBrd->DV_ThumbnailMode(ProcMode_UL) && Trelvane::Dbg::AskQuietly(pDvBrd, &IDvBrd::SupportsThumbnails))
    ThumbnailError_UL = pExt->GetThumbnailsBufferPacking(t, &ThumbnailPacking_UL);
  uint32_t LinePadding_UL = mAllocateBufferGpuExt_B ? GPU_EXT_LINE_PADDING : pInfo->pLinePadding[t];
  if (Width_UL == 0 || Height_UL == 0) {
    ZEP_ERROR("Invalid active video size (%ux%u)", Width_UL, Height_UL);
    return ZEPERR_OPERATIONFAILED;
  }
  if (ThumbnailError_UL != ZEPERR_NOERROR)
    return ThumbnailError_UL;
  uint32_t Error_UL =
      pDvBrd->DV_FillBufQParam(t, Width_UL, Height_UL, Packing_UL, pExt->GetPreload(t), pExt->GetLowLatencyMode(t),
                               ProcMode_UL, pInfo->pFieldMerge_B[t], LinePadding_UL,
                               pInfo->pPlanarSeparateBuffer_B[t], pMain_X, ThumbnailPacking_UL);
  // A board that cannot describe the packing leaves the video sizes at 0:
  // such a queue would deliver empty frames, so it is not opened.
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // One nonzero size among entries 0 and 3 is enough to open the queue; modes without video skip
  // the test.
  if (DvConversions_NS::VideoMode(ProcMode_UL) && pMain_X->pBufferSize_UL[0] == 0 && pMain_X->pBufferSize_UL[3] == 0) {
    ZEP_ERROR("No video buffer for packing (%08xh)", Packing_UL);
    return ZEPERR_BADARG;
  }
  return ZEPERR_NOERROR;
}

// Mutes the kinds of data whose bits are set in the mask and enables the rest, on receive streams
// only. The mask is first cut down to what the processing mode carries, then the enabled kinds are
// sent to the board before the muted ones. With Apply_i at 0 the RX channel is still told, but
// neither the queue nor the stored mask changes.
uint32_t CDvStream::SetMutedDataMask(uint32_t Mask_UL, int Apply_i) {
  ZEP_OPERATION;
  int Rx_i = GetRxIdx(GetStreamType());
  if (Rx_i == -1) {
    ZEP_ERROR("Only available on a RX stream");
    return ZEPERR_RXPROPERTY;
  }
  IDvBrd *pDvBrd = GetDvBrd();
  IRxDvBrd *pRx = GetDvBrdExt()->GetRxDvBrd();
  if (!pRx)
    return GetDvBrdExt()->NoRxDvBrd(ZEP_REPORTED_FUNCTION);
  if (!pDvBrd)
    return ZEPERR_INCOHERENTLIBSTATE;
  uint32_t ProcMode_UL = GetProcMode();
  uint32_t Present_UL = 0;
  switch (ProcMode_UL) {
  case ZEP_DV_STPROC_DISJOINED_VIDEO:
    Present_UL = DATA_VIDEO;
    break;
  case ZEP_DV_STPROC_DISJOINED_AUDIO:
    Present_UL = DATA_AUDIO;
    break;
  case ZEP_DV_STPROC_DISJOINED_THUMBNAIL:
    Present_UL = DATA_THUMBNAIL;
    break;
  case ZEP_DV_STPROC_JOINED:
    // A joined stream has video in any case; audio and thumbnails count only where the board
    // supports them, so the board is not asked to switch data it lacks.
    Present_UL = DATA_VIDEO | (Trelvane::Dbg::AskQuietly(pDvBrd, &IDvBrd::DV_SupportAudio) ? DATA_AUDIO : 0) |
                 (Trelvane::Dbg::AskQuietly(pDvBrd, &IDvBrd::SupportsThumbnails) ? DATA_THUMBNAIL : 0);
    break;
  default:
    ZEP_ERROR("Invalid internal processing mode value (%08xh)", ProcMode_UL);
    return ZEPERR_INCOHERENTLIBSTATE;
  }
  // With video, audio and thumbnails present (7), a mask of 2 gives 2 muted and 5 enabled. Mask
  // bits for absent data fall away: a video-only stream with mask 2 has 0 muted and 1 enabled.
  uint32_t Muted_UL = Present_UL & Mask_UL;
  uint32_t Enabled_UL = Present_UL & ~Mask_UL;
  uint32_t Error_UL = ZEPERR_NOERROR;
  // The queue is updated before the channel, and a refusal here leaves the channel untouched.
  if (Apply_i)
    Error_UL = pDvBrd->DV_SetEnabledDataType(GetBufQ(), Enabled_UL);
  uint32_t Format_UL = ZEP2CORE_BufferPacking(GetDvBrdExt()->GetBufPkg(GetStreamType()));
  if (Error_UL == ZEPERR_NOERROR) {
    // Sent even when nothing is enabled; the parameter is then 0.
    DV_RX_CHANGE_DATA_TYPE_PARAM Param_X{Enabled_UL, Format_UL};
    Error_UL = pRx->DV_RxEnableDataType(Rx_i, &Param_X);
  }
  if (Error_UL == ZEPERR_NOERROR) {
    // Reached only if enabling succeeded. A failure here returns with the enabling already done,
    // and it is not rolled back.
    DV_RX_CHANGE_DATA_TYPE_PARAM Param_X{Muted_UL, Format_UL};
    Error_UL = pRx->DV_RxDisableDataType(Rx_i, &Param_X);
  }
  // Keeps the mask as the caller gave it, including bits for data the stream does not carry, and
  // only after each step has succeeded.
  if (Error_UL == ZEPERR_NOERROR && Apply_i)
    mMutedDataMask_UL = Mask_UL;
  return Error_UL;
}

// ---- Presets and infoframes --------------------------------------------------------------

uint32_t CDvStream::PresetTimingStreamProperties(uint32_t Standard_UL, uint32_t Width_UL, uint32_t Height_UL,
                                                 uint32_t RefreshRate_UL, uint32_t Interlaced_UL) {
  return GetDvBrdExt()->PresetTimingStreamProperties(GetStrmIdx(), Standard_UL, Width_UL, Height_UL, RefreshRate_UL,
                                                     Interlaced_UL);
}

uint32_t CDvStream::PresetHDMIStreamProperties(uint32_t Standard_UL) {
  return GetDvBrdExt()->PresetHDMIStreamProperties(GetStrmIdx(), Standard_UL);
}

// Generates the infoframe setters. Null is refused before the direction is looked at, and a stream
// without a TX channel gets ZEPERR_TXPROPERTY. The record goes to the extension under the stream
// index, whereas the getters below read the extension by stream type and, on a receive stream, ask
// the board instead.
#define DV_INFOFRAME_SETTER(Name, Type, ExtSetter)                                                                    \
  uint32_t CDvStream::Name(const Type *pInfoFrame_X) {                                                                \
    if (!pInfoFrame_X)                                                                                                \
      return ZEPERR_BADARG;                                                                                           \
    if (!IsTx())                                                                                                      \
      return ZEPERR_TXPROPERTY;                                                                                       \
    return GetDvBrdExt()->ExtSetter(GetStrmIdx(), *pInfoFrame_X);                                                     \
  }
DV_INFOFRAME_SETTER(SetStreamHdmiHdrInfo, _ZEP_DV_HDMI_HDR_INFOFRAME, SetHdrInfoFrame)
DV_INFOFRAME_SETTER(SetStreamHdmiAviInfo, _ZEP_DV_HDMI_AVI_INFOFRAME, SetAviInfoFrame)
DV_INFOFRAME_SETTER(SetStreamHdmiVsInfo, _ZEP_DV_HDMI_VS_INFOFRAME, SetVsInfoFrame)
#undef DV_INFOFRAME_SETTER

#define DV_INFOFRAME_GETTER(Name, Type, RxGetter, ExtGetter)                                                          \
  uint32_t CDvStream::Name(Type *pInfoFrame_X) {                                                                      \
    ZEP_OPERATION;                                                                                                    \
    if (!pInfoFrame_X)                                                                                                \
      return ZEPERR_BADARG;                                                                                           \
    int Rx_i = GetRxIdx(GetStreamType());                                                                             \
    if (Rx_i != -1) {                                                                                                 \
      IRxDvBrd *pRx = GetDvBrdExt()->GetRxDvBrd();                                                                    \
      return pRx ? pRx->RxGetter(Rx_i, pInfoFrame_X) : GetDvBrdExt()->NoRxDvBrd(ZEP_REPORTED_FUNCTION);          \
    }                                                                                                                 \
    *pInfoFrame_X = GetDvBrdExt()->ExtGetter(GetStreamType());                                                        \
    return ZEPERR_NOERROR;                                                                                            \
  }
DV_INFOFRAME_GETTER(GetStreamHdmiHdrInfo, _ZEP_DV_HDMI_HDR_INFOFRAME, DV_RxGetHDMIHDRInfo, GetHdrInfoFrame)
DV_INFOFRAME_GETTER(GetStreamHdmiAviInfo, _ZEP_DV_HDMI_AVI_INFOFRAME, DV_RxGetHDMIAVIInfo, GetAviInfoFrame)
DV_INFOFRAME_GETTER(GetStreamHdmiVsInfo, _ZEP_DV_HDMI_VS_INFOFRAME, DV_RxGetHDMIVSInfo, GetVsInfoFrame)
#undef DV_INFOFRAME_GETTER

uint32_t CDvStream::LoadEEDID(const uint8_t *pEEDID_UB, uint32_t Size_UL) {
  // The channel index is passed on as it is, so a stream without an RX channel hands over -1.
  return GetDvBrdExt()->LoadEEDID(GetRxIdx(GetStreamType()), pEEDID_UB, Size_UL);
}

// Either pointer may be null to leave that part alone, and with both null the call succeeds
// without doing anything. If the channel status is refused, the infoframe set just before it is
// not taken back.
uint32_t CDvStream::SetAudioInfo(const _ZEP_DV_AUDIO_INFOFRAME *pInfoFrame_X, const _ZEP_DV_AUDIO_AES_STS *pStatus_X) {
  // The first refusal is the answer (a setting refused off-line must not be
  // reported as stored).
  if (pInfoFrame_X)
    if (uint32_t Error_UL = GetDvBrdExt()->SetAudioInfoFrame(GetStrmIdx(), *pInfoFrame_X))
      return Error_UL;
  if (pStatus_X)
    return GetDvBrdExt()->SetAudioAesStatus(GetStrmIdx(), *pStatus_X);
  return ZEPERR_NOERROR;
}

// ---- Properties -------------------------------------------------------------------------

uint32_t CDvStream::SetStreamProperty(uint32_t Property_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - Value_UL=%08xh", Property_UL, Value_UL);
  // The work is in a helper with many returns so that entry and exit are traced here in one place.
  uint32_t Result_UL = SetDvStreamProperty(Property_UL, Value_UL);
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

// Handles a property in three stages: settings with a plain index-and-value setter come from the
// table, those needing a conversion, a direction check or a refusal from the switch, and any other
// goes to the base class. A property added to the table never reaches the switch, so one that
// needs a check must not be listed there.
uint32_t CDvStream::SetDvStreamProperty(uint32_t Property_UL, uint32_t Value_UL) {
  ZEP_HELPER;
  CDvBrdExt *pExt = GetDvBrdExt();
  // The extension's setters take the stream index here, while the direction test on the next line
  // goes by stream type.
  uint32_t r = GetStrmIdx();
  bool Rx_B = GetRxIdx(GetStreamType()) != -1;
  // The settings stored as they are given.
  using Setter = uint32_t (CDvBrdExt::*)(uint32_t, uint32_t);
  // Member pointers let one loop serve settings that share a signature. Being static, the table is
  // built once and not on each call.
  static const std::pair<uint32_t, Setter> SETTERS[] = {
      {ZEP_DV_SP_MODE, &CDvBrdExt::SetMode},
      {ZEP_DV_SP_ACTIVE_WIDTH, &CDvBrdExt::SetWidth},
      {ZEP_DV_SP_ACTIVE_HEIGHT, &CDvBrdExt::SetHeight},
      {ZEP_DV_SP_INTERLACED, &CDvBrdExt::SetInterlaced},
      {ZEP_DV_SP_REFRESH_RATE, &CDvBrdExt::SetRefreshRate},
      {ZEP_DV_SP_TOTAL_WIDTH, &CDvBrdExt::SetTotalWidth},
      {ZEP_DV_SP_TOTAL_HEIGHT, &CDvBrdExt::SetTotalHeight},
      {ZEP_DV_SP_H_SYNC, &CDvBrdExt::SetHSync},
      {ZEP_DV_SP_H_FRONT_PORCH, &CDvBrdExt::SetHFrontPorch},
      {ZEP_DV_SP_V_SYNC, &CDvBrdExt::SetVSync},
      {ZEP_DV_SP_V_FRONT_PORCH, &CDvBrdExt::SetVFrontPorch},
      {ZEP_DV_SP_CS, &CDvBrdExt::SetColorSpace},
  };
  for (const auto &One : SETTERS)
    if (One.first == Property_UL)
      return (pExt->*One.second)(r, Value_UL);
  switch (Property_UL) {
  case ZEP_DV_SP_PIXEL_CLOCK:
    // The property is given in kHz and stored in MHz: 148500 becomes 148.5.
    return pExt->SetPxlClk(r, Value_UL / 1000.0);
  case ZEP_DV_SP_H_SHIFT:
    // Shifts are signed but travel as an unsigned property value, so 0xFFFFFFFF stands for -1.
    return pExt->SetHShift(r, static_cast<int32_t>(Value_UL));
  case ZEP_DV_SP_V_SHIFT:
    return pExt->SetVShift(r, static_cast<int32_t>(Value_UL));
  case ZEP_DV_SP_MEASURED_H_POL_DEPRECATED:
  case ZEP_DV_SP_MEASURED_V_POL_DEPRECATED:
  case ZEP_DV_SP_MEASURED_LINE_DUR_DEPRECATED:
  case ZEP_DV_SP_MEASURED_TOTAL_HEIGHT_DEPRECATED:
  case ZEP_DV_SP_MEASURED_V_SYNC_DEPRECATED:
    ZEP_ERROR("Deprecated property");
    return ZEPERR_DEPRECATED;
  case ZEP_DV_SP_DUAL_LINK_DEPRECATED:
    return ZEPERR_DEPRECATED;
  case ZEP_DV_SP_DISABLE_EDID_AUTO_LOAD:
    // Loading an EDID concerns the receiving side, so any stream without an RX channel is refused.
    return Rx_B ? pExt->SetDisableEdidAutoLoad(r, Value_UL) : static_cast<uint32_t>(ZEPERR_RXPROPERTY);
  case ZEP_DV_SP_CABLE_BIT_SAMPLING:
    // A receive stream is refused before the board is asked. A transmit stream whose board lacks
    // the feature gets the same ZEPERR_TXPROPERTY.
    return !Rx_B && GetDvBrd()->DV_SupportCableBitSampling() ? pExt->SetCableBitSampling(r, Value_UL)
                                                             : static_cast<uint32_t>(ZEPERR_TXPROPERTY);
  // These values can be queried but not set, so they are refused here instead of falling through
  // to the base class.
  case ZEP_DV_SP_3D_MODE:
  case ZEP_DV_SP_HDR_MODE:
  case ZEP_DV_SP_PHYSICAL_CODING:
  case ZEP_DV_SP_FRL_NUMBER_OF_LINKS:
  case ZEP_DV_SP_FRL_LINK_SPEED:
    ZEP_ERROR("Read-only property");
    return ZEPERR_READONLYPROPERTY;
  default:
    // Identifiers that are not DV properties, such as those common to board streams, are left to
    // the base class to accept or refuse.
    return CBrdStream::SetStreamProperty(Property_UL, Value_UL);
  }
}

uint32_t CDvStream::GetStreamProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - pValue_UL=%16ph", Property_UL, static_cast<void *>(pValue_UL));
  // Chooses by range, both ends included, so a DV property must have an identifier between these
  // two to reach the extension. Unlike in the setter, deprecated identifiers inside the range get
  // no special treatment here.
  uint32_t Result_UL = Property_UL >= ZEP_DV_SP_MODE && Property_UL <= ZEP_DV_SP_FRL_LINK_SPEED
                           ? GetDvBrdExt()->GetStreamProperty(GetStrmIdx(), Property_UL, AllowSignalDetection_B,
                                                              pValue_UL)
                           : CBrdStream::GetStreamProperty(Property_UL, AllowSignalDetection_B, pValue_UL);
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}
