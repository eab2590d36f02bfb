// The SDI stream.

#include "core/Sdi/BrdSdiStream.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/SdiBrdExt.h"

#include <utility>

// The stream's lines name their source as its readers know it: the stream's
// own name, whichever of its files writes them.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "BrdSdiStream"

using namespace SkelDrvProtocol_NS;

namespace {
// Buffers of a stream that allocates them for a GPU extension carry this
// line padding.
constexpr uint32_t GPU_EXT_LINE_PADDING = 256;
} // namespace

// The same extension pointer goes to the base class and is kept here in its SDI type, so the SDI
// setters and getters are reached without a cast.
CBrdSdiStream::CBrdSdiStream(CSdiBrdExt *pExt, uint32_t StreamIndex_UL, void *pUserData)
    : CBrdStream(pExt, StreamIndex_UL, pUserData), mpSdiExt(pExt) {
  mGpuExtAvailable_B = 1;
}

CBrdSdiStream::~CBrdSdiStream() = default;

// Works in two steps: the base class checks the handle, then the dynamic_cast turns down a valid
// stream of another class. Callers get null in both cases and need only one test.
CBrdSdiStream *CBrdSdiStream::ValidateHandle(void *Handle) {
  CStream *pStream = CStream::ValidateHandle(Handle);
  return pStream ? dynamic_cast<CBrdSdiStream *>(pStream) : nullptr;
}

ISdiBrd *CBrdSdiStream::GetSdiBrd() const { return mpSdiExt->GetSdiBrd(); }

// ---- Properties -------------------------------------------------------------------------------

uint32_t CBrdSdiStream::SetStreamProperty(uint32_t Property_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  // The test relies on the SDI property identifiers forming one contiguous block, with
  // NB_ZEP_SDI_STREAMPROPERTIES just past its end. Identifiers outside the block belong to the
  // base class.
  if (Property_UL < ZEP_SDI_SP_TX_GENLOCK || Property_UL >= NB_ZEP_SDI_STREAMPROPERTIES)
    return CBrdStream::SetStreamProperty(Property_UL, Value_UL);
  CSdiBrdExt &Ext = *mpSdiExt;
  // Most setters address their record by stream index, whereas the getters in the rest of this
  // class mainly look values up by stream type.
  uint32_t Record_UL = GetStrmIdx();
  switch (Property_UL) {
  case ZEP_SDI_SP_TX_GENLOCK: return Ext.SetGnlk(Record_UL, Value_UL);
  case ZEP_SDI_SP_VIDEO_STANDARD: return Ext.SetVidStd(Record_UL, Value_UL);
  case ZEP_SDI_SP_COMPUTE_CRC: return Ext.SetComputeCrc(Record_UL, Value_UL);
  case ZEP_SDI_SP_VBI_10BITS: return Ext.SetVBI10Bits(Record_UL, Value_UL);
  case ZEP_SDI_SP_TX_GENLOCK_SELECTION: return Ext.SetGnlkSelection(Record_UL, Value_UL);
  case ZEP_SDI_SP_INTERFACE: return Ext.SetInterface(Record_UL, Value_UL);
  case ZEP_SDI_SP_YUVK_NO_CHROMA_ON_KEY: return Ext.SetNoChromaOnKey(Record_UL, Value_UL);
  case ZEP_SDI_SP_ENABLE_VBI_PARSING: return Ext.SetVBIParsing(Record_UL, Value_UL);
  case ZEP_SDI_SP_CHECK_CRC_SWITCHING_LINE: return Ext.SetCheckCrcSwitchingLine(Record_UL, Value_UL);
  case ZEP_SDI_SP_INSERT_S352_PACKET: return Ext.SetSmpte352mInsertionState(Record_UL, Value_UL);
  case ZEP_SDI_SP_TX_OFFSET: return Ext.SetTxOffset(Record_UL, Value_UL);
  case ZEP_SDI_SP_TRANSFER_CHARACTERISTICS: return Ext.SetTransferCharacteristics(Record_UL, Value_UL);
  case ZEP_SDI_SP_COLORIMETRY: return Ext.SetColorimetry(Record_UL, Value_UL);
  case ZEP_SDI_SP_SIGNAL_PACKING: return Ext.SetSignalPacking(Record_UL, Value_UL);
  // The three recovery properties share one setter, so the property identifier is passed along to
  // tell them apart, and the stream type replaces the index.
  case ZEP_SDI_SP_RECOVERFROM_OUT_OF_RANGE:
  case ZEP_SDI_SP_RECOVERFROM_SYNC:
  case ZEP_SDI_SP_RECOVERFROM_LINE_NB: return Ext.SetRobustness(GetStreamType(), Property_UL, Value_UL);
  case ZEP_SDI_SP_DISABLE_ANC_HANDLING: return Ext.SetAncHandlingDisabled(Record_UL, Value_UL);
  // Writable on a transmit stream only; a receive stream gets ZEPERR_READONLYPROPERTY and its
  // clock divisor stays untouched.
  case ZEP_SDI_SP_CLOCK_SYSTEM:
    if (IsRx()) {
      ZEP_ERROR("RX Read-only property");
      return ZEPERR_READONLYPROPERTY;
    }
    return Ext.SetVideoClkDiv(Record_UL, Value_UL);
  // These values are obtained on demand by GetNbCrcLineErrors and GetRxiOffset when read, so there
  // is no stored setting to write.
  case ZEP_SDI_SP_CRC_LINE_ERRORS:
  case ZEP_SDI_SP_RX_2_OFFSET:
  case ZEP_SDI_SP_RX_3_OFFSET:
  case ZEP_SDI_SP_RX_4_OFFSET: ZEP_ERROR("Read-only property"); return ZEPERR_READONLYPROPERTY;
  default:
    ZEP_ERROR("SDI stream property (%08xh) not available", Property_UL);
    return ZEPERR_NOTIMPLEMENTED;
  }
}

uint32_t CBrdSdiStream::GetStreamProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) {
  if (Property_UL < ZEP_SDI_SP_TX_GENLOCK || Property_UL >= NB_ZEP_SDI_STREAMPROPERTIES)
    return CBrdStream::GetStreamProperty(Property_UL, AllowSignalDetection_B, pValue_UL);
  // Checked here for the SDI block only; for other identifiers the pointer has already been handed
  // to the base class as received.
  if (!pValue_UL)
    return ZEPERR_INVALIDPOINTER;
  switch (Property_UL) {
  case ZEP_SDI_SP_INSERT_S352_PACKET:
    // Read back as it always was: the stored state, with 4.
    *pValue_UL = mpSdiExt->GetSmpte352mInsertionState(GetStreamType());
    return ZEPERR_NOTIMPLEMENTED;
  case ZEP_SDI_SP_CRC_LINE_ERRORS: return GetNbCrcLineErrors(pValue_UL);
  case ZEP_SDI_SP_RX_2_OFFSET:
  case ZEP_SDI_SP_RX_3_OFFSET:
  case ZEP_SDI_SP_RX_4_OFFSET: return GetRxiOffset(Property_UL, pValue_UL);
  // Identifiers without a case of their own are left to the extension, which also decides what to
  // answer for one it does not know.
  default: return mpSdiExt->GetStreamProperty(GetStrmIdx(), Property_UL, AllowSignalDetection_B, pValue_UL);
  }
}

// ---- Data types -------------------------------------------------------------------------------

// A keyed stream on HD dual links carries 3G over the two links whatever its
// packing.
bool CBrdSdiStream::Is3GOver2HDLinks() { return mpSdiExt->Is3GOver2HDLinksOfType(GetStreamType()); }

// Multiplies two byte fields of the 6G/12G transport mode, bits 16 to 23 and bits 8 to 15. A mode
// of 0x00020200 gives 2 * 2 = 4. Other interfaces give 2 for 3G level B and 1 otherwise.
// ComputeSdiDataMask widens its mask on a result of 2 or 4.
uint32_t CBrdSdiStream::SubLinkProduct() {
  uint32_t Interface_UL = mpSdiExt->GetInterface(GetStreamType());
  if (Is6GOr12GInterface(Interface_UL)) {
    uint32_t Mode_UL = GetSdiBrd()->SDI_Get6Gor12GTransportMode(Interface_UL);
    return ((Mode_UL >> 16) & 0xFF) * ((Mode_UL >> 8) & 0xFF);
  }
  return Is3GLevelBInterface(Interface_UL) ? 2 : 1;
}

// Takes only the field in bits 16 to 23, the cast dropping what lies above it. The mode 0x00020200
// gives 2 here but 4 in SubLinkProduct, so the two are not interchangeable.
uint32_t CBrdSdiStream::GetNbSubLinks() {
  uint32_t Interface_UL = mpSdiExt->GetInterface(GetStreamType());
  if (Is6GOr12GInterface(Interface_UL))
    return static_cast<uint8_t>(GetSdiBrd()->SDI_Get6Gor12GTransportMode(Interface_UL) >> 16);
  return Is3GLevelBInterface(Interface_UL) ? 2 : 1;
}

// Builds the set of data types this stream can deliver from its processing mode, link count,
// sub-links and thumbnail support. SetMutedDataMask intersects the caller's mask with it.
uint32_t CBrdSdiStream::ComputeSdiDataMask(uint32_t *pMask_UL) {
  ZEP_OPERATION;
  *pMask_UL = 0;
  // A transmit stream is not an error here: it gets an empty mask and ZEPERR_NOERROR.
  if (!IsRx())
    return ZEPERR_NOERROR;
  uint32_t Type_UL = GetStreamType();
  uint32_t Links_UL = GetNbPhysicalLink(Type_UL, mpSdiExt->GetInterface(Type_UL));
  bool T_B = mpSdiExt->BoardHasThumbnails();
  uint32_t S_UL = SubLinkProduct();
  bool Second_B = Is3GOver2HDLinks() || S_UL == 2;
  // Column of the table: one link, two or three, four or more.
  uint32_t Col_UL = Links_UL <= 1 ? 0 : (Links_UL <= 3 ? 1 : 2);
  // Base mask for the joined mode. With thumbnails and a second sub-stream it is 0x7 | 0x10 =
  // 0x17; with neither it is 0x3.
  uint32_t B_UL = (T_B ? 7u : 3u) | (Second_B ? 0x10u : 0u);
  // In these three tables each column contains the bits of the one before it, so more links only
  // add data types.
  static constexpr uint32_t kRaw[] = {0x1000, 0x3000, 0xF000};
  static constexpr uint32_t kVideo[] = {0x1, 0x9, 0xC9};
  static constexpr uint32_t kThumbnail[] = {0x4, 0x24, 0xC24};
  uint32_t Mode_UL = GetProcMode();
  switch (Mode_UL) {
  case ZEP_SDI_STPROC_RAW: *pMask_UL = kRaw[Col_UL]; break;
  case ZEP_SDI_STPROC_DISJOINED_VIDEO: *pMask_UL = kVideo[Col_UL]; break;
  case ZEP_SDI_STPROC_DISJOINED_THUMBNAIL: *pMask_UL = kThumbnail[Col_UL]; break;
  // Above one link, further bits are merged into the base mask: two links without thumbnails give
  // 0x3 | 0x18 = 0x1B, four links with thumbnails give 0x7 | 0xFF8 = 0xFFF. The added bits already
  // include 0x10, so Second_B changes the result for a single link only.
  case ZEP_SDI_STPROC_JOINED:
    *pMask_UL = Col_UL == 0 ? B_UL : (B_UL | (Col_UL == 1 ? (T_B ? 0x38u : 0x18u) : (T_B ? 0xFF8u : 0x3D8u)));
    break;
  case ZEP_SDI_STPROC_DISJOINED_ANC:
    *pMask_UL = Col_UL == 0 ? (Second_B ? 0x12u : 0x2u) : (Col_UL == 1 ? 0x12u : 0x312u);
    break;
  default: ZEP_ERROR("Invalid internal processing mode value (%08xh)", Mode_UL); return ZEPERR_INCOHERENTLIBSTATE;
  }
  // Second_B covers a product of 2, so a product of 4 is handled here. A single-link ANC stream
  // goes from 0x2 to 0x312, the same mask as with four links.
  if ((Mode_UL == ZEP_SDI_STPROC_JOINED || Mode_UL == ZEP_SDI_STPROC_DISJOINED_ANC) && S_UL == 4)
    *pMask_UL |= 0x310;
  return ZEPERR_NOERROR;
}

SDI_RX_CHANGE_DATA_TYPE_PARAM CBrdSdiStream::MakeDataTypeParam(uint32_t Mask_UL) {
  uint32_t Type_UL = GetStreamType();
  uint32_t Interface_UL = mpSdiExt->GetInterface(Type_UL);
  // The fields are filled by position, so this list must follow the declaration order of
  // SDI_RX_CHANGE_DATA_TYPE_PARAM; several neighbours are flags that could be swapped without a
  // compile error.
  return SDI_RX_CHANGE_DATA_TYPE_PARAM{GetProcMode(),
                                       Mask_UL,
                                       IsCoupledStream(Type_UL),
                                       Is4KCoupledStream(Type_UL),
                                       Is4kMergedInterface(Interface_UL),
                                       Is3GOver2HDLinks(),
                                       Is3GLevelBInterface(Interface_UL),
                                       GetNbPhysicalLink(Type_UL, Interface_UL)};
}

// Splits the deliverable types into those to enable and those to disable, then applies both to the
// receiver. With 0x17 deliverable and a mask of 0x4, it enables 0x13 and disables 0x4. A zero
// Store_i changes the receiver but leaves the queue's enabled types and the remembered mask alone.
uint32_t CBrdSdiStream::SetMutedDataMask(uint32_t Mask_UL, int Store_i) {
  ZEP_OPERATION;
  if (!IsRx()) {
    ZEP_ERROR("Only available on a RX stream");
    return ZEPERR_RXPROPERTY;
  }
  uint32_t Deliverable_UL = 0;
  uint32_t Error_UL = ComputeSdiDataMask(&Deliverable_UL);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  uint32_t Enabled_UL = Deliverable_UL & ~Mask_UL;
  ISdiBrd *pBrd = GetSdiBrd();
  if (Store_i) {
    Error_UL = pBrd->SDI_SetEnabledDataType(GetBufQ(), Enabled_UL, SubLinkProduct());
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  uint32_t Rx_UL = static_cast<uint32_t>(GetRxIdx(GetStreamType()));
  SDI_RX_CHANGE_DATA_TYPE_PARAM Param_X = MakeDataTypeParam(Enabled_UL);
  Error_UL = pBrd->SDI_RxEnableDataType(Rx_UL, &Param_X);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // The same parameter block serves the second call with only its mask replaced. Muted bits the
  // stream cannot deliver are dropped first.
  Param_X.DataTypeMask_UL = Mask_UL & Deliverable_UL;
  Error_UL = pBrd->SDI_RxDisableDataType(Rx_UL, &Param_X);
  // The mask is remembered as the caller gave it, undeliverable bits included, and only once both
  // receiver calls have succeeded.
  if (Error_UL == ZEPERR_NOERROR && Store_i)
    mMutedDataMask_UL = Mask_UL;
  return Error_UL;
}

uint32_t CBrdSdiStream::SetThumbnails() {
  ZEP_OPERATION;
  if (!IsRx()) {
    ZEP_ERROR("Only available on a RX stream");
    return ZEPERR_RXPROPERTY;
  }
  uint32_t Type_UL = GetStreamType();
  uint32_t Rx_UL = static_cast<uint32_t>(GetRxIdx(Type_UL));
  STREAMINGBRDEXT_SHAREDINFO *pInfo = mpSdiExt->GetSharedInfo();
  CBoard *pBoard = GetBoard();
  // The ratio is sent whatever the processing mode, provided the board reports support; the
  // decimation below also depends on the mode.
  if (pBoard->AskQuietly(&CBoard::IsConfigurableThumbnailsSupported)) {
    uint32_t Error_UL = GetSdiBrd()->SDI_SetRxThumbnailsRatio(Rx_UL, pInfo->pThumbnailsRatio_E[Type_UL]);
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  uint32_t Mode_UL = GetProcMode();
  if ((Mode_UL != ZEP_SDI_STPROC_JOINED && Mode_UL != ZEP_SDI_STPROC_DISJOINED_THUMBNAIL) ||
      !pBoard->AskQuietly(&CBoard::SupportsThumbnailsFrameDecimation))
    return ZEPERR_NOERROR;
  uint8_t Num_UB = static_cast<uint8_t>(pInfo->pFrameDecimationNumerator_UL[Type_UL]);
  uint8_t Den_UB = static_cast<uint8_t>(pInfo->pFrameDecimationDenominator_UL[Type_UL]);
  // Equal values pass, so 1/1 is accepted while 2/1 is refused with ZEPERR_BADCONFIG before
  // reaching the board.
  if (Num_UB > Den_UB) {
    ZEP_ERROR("Thumbnails decimation numerator is upper to the denominator");
    return ZEPERR_BADCONFIG;
  }
  return GetSdiBrd()->SDI_SetRxThumbnailsFrameDecimation(Rx_UL, Num_UB, Den_UB);
}

uint32_t CBrdSdiStream::ZepBufferTypeToDataType(uint32_t Type_UL, uint32_t BufferType_UL) {
  // A planar buffer type has a data type only when the packing is planar and the low latency mode
  // is ZEP_LLM_DATA_BLOCK. Missing either one yields NO_DATA_TYPE.
  if (PlanarBufferType(BufferType_UL) &&
      !(BufferPackingIsPlanar(mpSdiExt->GetBufPkg(Type_UL)) && mpSdiExt->GetLowLatencyMode(Type_UL) == ZEP_LLM_DATA_BLOCK))
    return NO_DATA_TYPE;
  return GetBoard()->ZepBufferTypeToDataType(BufferType_UL, static_cast<uint8_t>(GetNbSubLinks()));
}

uint32_t CBrdSdiStream::GetPoolSide() { return GetProcMode() == ZEP_SDI_STPROC_DISJOINED_ANC ? 1 : 0; }

std::unique_ptr<CBrdSlot> CBrdSdiStream::CreateSlot(uint32_t Index_UL) {
  return std::make_unique<CBrdSdiSlot>(this, Index_UL);
}

bool CBrdSdiStream::CheckBufferTypeCompatibility(uint32_t BufferType_UL, uint32_t ProcMode_UL) {
  // Comparing the two booleans demands agreement both ways: a raw buffer needs the raw mode, and
  // the raw mode accepts nothing else.
  return RawBufferType(BufferType_UL) == (ProcMode_UL == ZEP_SDI_STPROC_RAW);
}

// ---- Queue description and preload --------------------------------------------------------------

uint32_t CBrdSdiStream::FillBufQParam(BUFFERQUEUE_PARAM *pMain_X, BUFFERQUEUE_PARAM *pLinked_X) {
  uint32_t Type_UL = GetStreamType();
  STREAMINGBRDEXT_SHAREDINFO *pInfo = mpSdiExt->GetSharedInfo();
  // The GPU extension padding takes precedence over the line padding configured for this stream
  // type.
  uint32_t Padding_UL = mAllocateBufferGpuExt_B ? GPU_EXT_LINE_PADDING : pInfo->pLinePadding[Type_UL];
  return GetSdiBrd()->SDI_FillBufQParam(
      Type_UL, GetProcMode(), mpSdiExt->GetVidStd(Type_UL), pInfo->pBufferPack_E[Type_UL], pInfo->pDelay_UL[Type_UL],
      pInfo->pPreload_UL[Type_UL] ? 1 : 0, Padding_UL, pInfo->pLowLatencyMode_E[Type_UL], pInfo->pFieldMerge_B[Type_UL],
      mpSdiExt->GetInterface(Type_UL), pMain_X, pLinked_X, pInfo->pThumbnailsRatio_E[Type_UL],
      pInfo->pPlanarSeparateBuffer_B[Type_UL]);
}

uint32_t CBrdSdiStream::EngagePreload(uint32_t) {
  uint32_t Type_UL = GetStreamType();
  // The transmitter index is derived from the stream type; the method's own argument is ignored.
  return GetSdiBrd()->SDI_EngagePreload(GetBoard()->GetTxIdxEx(Type_UL), mpSdiExt->GetInterface(Type_UL),
                                        mpSdiExt->GetBufPkg(Type_UL), mpSdiExt->GetVidStd(Type_UL), Type_UL);
}

// ---- VBI lines to capture ----------------------------------------------------------------------

uint32_t CBrdSdiStream::VbiSetCaptureLines(SDI_VBILINE *pLines_X, int Channel_i) {
  ZEP_OPERATION;
  uint32_t Type_UL = GetStreamType();
  uint32_t Links_UL = GetNbPhysicalLink(Type_UL, mpSdiExt->GetInterface(Type_UL));
  if (Channel_i < 0 || Channel_i > 3) {
    ZEP_ERROR("Invalid channel index in couple value (%d)", Channel_i);
    return ZEPERR_BADARG;
  }
  // Channel 0 passes on any link count, channel 1 needs at least two links, and channels 2 and 3
  // need at least four.
  if (Channel_i != 0 && (Channel_i > 1 || Links_UL < 2) && Links_UL <= 3) {
    ZEP_ERROR("Only available on coupled stream");
    return ZEPERR_BADARG;
  }
  if (!AncMode(GetProcMode())) {
    ZEP_ERROR("This is not a ANC/VBI stream");
    return ZEPERR_INVALIDSTREAM;
  }
  // Lines can be set only while the stream is opened and not yet started.
  if (GetStreamState() != STREAM_STATE_OPENED) {
    ZEP_ERROR("Cannot set vbi capture lines while stream is running");
    return ZEPERR_OFFLINEPROPERTY;
  }
  if (!IsRx()) {
    ZEP_ERROR("This is not a reception stream");
    return ZEPERR_INVALIDSTREAM;
  }
  // A table must be given: the lines are rewritten in place.
  if (!pLines_X) {
    ZEP_ERROR("Invalid pointer");
    return ZEPERR_INVALIDPOINTER;
  }
  uint32_t Std_UL = mpSdiExt->GetVidStd(Type_UL);
  // Over two HD links the 1080p standard is replaced by an interlaced one: 60 Hz maps to 1080i 60
  // Hz, anything else to 1080i 50 Hz. The replacement serves both the line limit below and the
  // board call.
  if (Is3GOver2HDLinks())
    Std_UL = Std_UL == ZEP_VIDEOSTD_S274M_1080p_60Hz ? ZEP_VIDEOSTD_S274M_1080i_60Hz : ZEP_VIDEOSTD_S274M_1080i_50Hz;
  const SDI_VIDEOSTD_CHARACTERISTICS *pChar_X =
      GetVideoStdCharacteristic(Std_UL, mpSdiExt->GetVideoClkDiv(Type_UL), 0);
  // With no characteristics found, the stream is treated as not SD and the upper line limit is not
  // checked.
  bool Sd_B = pChar_X && pChar_X->SampleRate_E == SDI_SAMPLE_RATE_SD;
  uint32_t Error_UL = ZEPERR_NOERROR, Used_UL = 0;
  for (uint32_t i = 0; i < NB_VBI_LINES; ++i) {
    SDI_VBILINE &L_X = pLines_X[i];
    if (L_X.Line_i == 0 || L_X.Line_i == UNUSED_VBI_LINE) {
      L_X = {UNUSED_VBI_LINE, 0, 0};
      continue;
    }
    if (!L_X.Flag0_UL && !L_X.Flag1_UL) {
      ZEP_ERROR("Line %d has no VBI capture config", L_X.Line_i);
      Error_UL = ZEPERR_BADARG;
      break;
    }
    // In SD both flags are forced on, but the caller must still have set one of them, since the
    // test above comes first.
    if (Sd_B)
      L_X.Flag0_UL = L_X.Flag1_UL = 1;
    ++Used_UL;
  }
  // Ascending lines, unused entries last.
  for (uint32_t Pass_UL = 0; Error_UL == ZEPERR_NOERROR && Pass_UL + 1 < NB_VBI_LINES; ++Pass_UL)
    for (uint32_t i = NB_VBI_LINES - 1; i > Pass_UL && Error_UL == ZEPERR_NOERROR; --i) {
      // Each pass carries the smallest remaining line up to Pass_UL, which brings equal lines side
      // by side: 20, 9, 20 becomes 9, 20, 20 and the next pass reports 20. Unused entries may
      // repeat; they end last as long as UNUSED_VBI_LINE compares above real line numbers.
      SDI_VBILINE &A_X = pLines_X[i - 1], &B_X = pLines_X[i];
      if (A_X.Line_i == B_X.Line_i && A_X.Line_i != UNUSED_VBI_LINE) {
        ZEP_ERROR("Line %d found more than one time", A_X.Line_i);
        Error_UL = ZEPERR_BADARG;
      } else if (A_X.Line_i > B_X.Line_i) {
        std::swap(A_X, B_X);
      }
    }
  int32_t Last_i = 0;
  for (uint32_t i = 0; i < NB_VBI_LINES; ++i)
    if (pLines_X[i].Line_i != UNUSED_VBI_LINE && pLines_X[i].Line_i > Last_i)
      Last_i = pLines_X[i].Line_i;
  if (Used_UL > 0 && pChar_X && Last_i > static_cast<int32_t>(pChar_X->TotalLines)) {
    ZEP_ERROR("Line number %d not available", Last_i);
    Error_UL = ZEPERR_BADARG;
  }
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // The channel is an offset from the stream's first receiver, so channel 1 of a stream on
  // receiver 2 configures receiver 3. After the sort, the first Used_UL entries are the ones to
  // capture; the count may be zero.
  return GetSdiBrd()->SDI_RxConfigCapturedVbiLines(static_cast<uint32_t>(GetRxIdx(Type_UL) + Channel_i), Std_UL,
                                                   pLines_X, Used_UL);
}

uint32_t CBrdSdiStream::AncAllocatePacket(unsigned char DataCount, ZEP_ANCPACKET **ppPacket) {
  ZEP_OPERATION;
  // Packets can be allocated only on a stream whose processing mode handles ancillary data; the
  // mode is checked before the output pointer.
  if (!AncMode(GetProcMode())) {
    ZEP_ERROR("This is not a ANC/VBI stream");
    return ZEPERR_INVALIDSTREAM;
  }
  if (!ppPacket) {
    ZEP_ERROR("Invalid pNbAncPackets pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  return CBlankingData::AncAllocatePacketDynamically(DataCount, ppPacket);
}
