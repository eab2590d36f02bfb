// The SDI slot.

#include "core/Sdi/BrdSdiSlot.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/Sdi/BrdSdiStream.h"
#include "core/Sdi/SdiBrdExt.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

// The slot's lines name their source as its readers know it: the slot's own
// name, whichever of its files writes them.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "BrdSdiSlot"

namespace {
// A set of buffer types (0 to 127) as two words of bits, built at compile
// time: a look-up is a shift, not a search through a list.
struct SDI_SLOT_TYPE_SET {
  uint64_t pWord_ULL[2] = {0, 0};
  constexpr SDI_SLOT_TYPE_SET(std::initializer_list<uint32_t> Types) {
    for (uint32_t b : Types)
      pWord_ULL[b / 64] |= 1ull << (b % 64);
  }
  constexpr bool Has(uint32_t b) const { return b < 128 && (pWord_ULL[b / 64] >> (b % 64) & 1) != 0; }
};
constexpr SDI_SLOT_TYPE_SET SLOT_VIDEO_TYPES = {0, 1, 6, 9};
constexpr SDI_SLOT_TYPE_SET SLOT_ANC_Y_TYPES = {3, 5, 8, 11, 29, 33, 37, 41, 45, 47, 49, 51, 53, 55, 57, 59};
constexpr SDI_SLOT_TYPE_SET SLOT_THUMBNAIL_TYPES = {12, 13, 22, 23};
constexpr SDI_SLOT_TYPE_SET SLOT_COUPLED_TYPES = {1, 13, 25};
constexpr SDI_SLOT_TYPE_SET SLOT_SECOND_LINK_TYPES = {4, 5};
constexpr SDI_SLOT_TYPE_SET SLOT_QUAD_LINK_ANC_TYPES = {7, 8, 10, 11};
constexpr SDI_SLOT_TYPE_SET SLOT_QUAD_LINK_TYPES = {6, 9, 22, 23, 26, 27};
constexpr SDI_SLOT_TYPE_SET SLOT_SECOND_LINK_AUDIO_TYPES = {16, 17};
// Every type of the five sets above, and 18 to 21: those accepted by the
// stream's coupling or interface.
constexpr SDI_SLOT_TYPE_SET SLOT_LINK_DEPENDENT_TYPES = {1,  13, 25, 6,  9,  22, 23, 26, 27, 4, 5,
                                                         7,  8,  10, 11, 16, 17, 18, 19, 20, 21};
constexpr SDI_SLOT_TYPE_SET SLOT_HW_PROCESS_REFUSED_TYPES = {1, 6, 9, 13, 22, 23, 25, 26, 27};
// Buffer types by what they carry.
bool IsVideoType(uint32_t b) { return SLOT_VIDEO_TYPES.Has(b) || (b >= 60 && b <= 75); }
bool IsRawType(uint32_t b) { return b >= 24 && b <= 27; }
bool IsThumbnailType(uint32_t b) { return SLOT_THUMBNAIL_TYPES.Has(b); }
bool IsAncYType(uint32_t b) { return SLOT_ANC_Y_TYPES.Has(b); }
} // namespace

CBrdSdiSlot::CBrdSdiSlot(CBrdSdiStream *pStream, uint32_t Index_UL)
    : CBrdSlot(pStream, Index_UL), mpSdiStream(pStream) {
  SetSignature(Trelvane::Api::HANDLE_TAG_SDI_SLOT);
}

CBrdSdiSlot::~CBrdSdiSlot() = default;

ISdiBrd *CBrdSdiSlot::GetSdiBrd() const { return mpSdiStream->GetSdiBrd(); }

// The slot's stream carries 3G over two HD links as the stream sees it (with
// its keyer state): the slot's parity, sub-frames and ancillary lines follow
// the same split as the stream's buffers.
bool CBrdSdiSlot::Is3GOver2HDLinks() {
  return mpSdiStream->GetSdiBrdExt()->Is3GOver2HDLinksOfType(mpSdiStream->GetStreamType());
}

uint32_t CBrdSdiSlot::GetSlotStatus(void **ppStatus) {
  if (!ppStatus)
    return ZEPERR_INVALIDPOINTER;
  *ppStatus = &mStatus_X;
  return ZEPERR_NOERROR;
}

bool CBrdSdiSlot::ValidBufferTypeAndMutedDataMask(uint32_t BufferType_UL) {
  uint32_t Muted_UL = 0;
  mpSdiStream->GetMutedDataMask(&Muted_UL);
  return (GetSdiDataTypeFromSdiBufferType(BufferType_UL) & Muted_UL) == 0;
}

// Asked at every buffer request: a setting is read only when the buffer type
// depends on it (a video buffer, the usual request, reads the stream's type
// and mode alone).
bool CBrdSdiSlot::ValidateBufferType(uint32_t b) {
  if (b > LAST_BUFFER_TYPE || !ValidBufferTypeAndMutedDataMask(b))
    return false;
  const uint32_t Type_UL = mpSdiStream->GetStreamType();
  const uint32_t Mode_UL = mpSdiStream->GetProcMode();
  if ((IsVideoType(b) && !VideoMode(Mode_UL)) || (IsRawType(b) && !RawMode(Mode_UL)) ||
      (IsThumbnailType(b) && !ThumbnailMode(Mode_UL)))
    return false;
  // The application cannot take a playlist once it put packets in the
  // blanking data: the library writes the playlist then.
  if (AncBufferType(b) && (mAnc_X.HasAncPacketBeenInserted() || !AncMode(Mode_UL) || IsSwModifyStream(Type_UL) ||
                           !ValidSampleType(BufferTypeToSampleType(b))))
    return false;
  CSdiBrdExt *pExt = mpSdiStream->GetSdiBrdExt();
  // Standard definition has no Y playlists.
  if (IsAncYType(b)) {
    const uint32_t Std_UL = pExt->GetVidStd(Type_UL);
    if (Std_UL == ZEP_VIDEOSTD_S259M_PAL || IsNtsc(Std_UL))
      return false;
  }
  // The most asked types (the first link's video and playlists) need no
  // look at the stream's coupling nor interface.
  if (!SLOT_LINK_DEPENDENT_TYPES.Has(b))
    return !(SLOT_HW_PROCESS_REFUSED_TYPES.Has(b) && IsHwProcessStream(Type_UL));
  const bool Coupled_B = IsCoupledStream(Type_UL), Coupled4K_B = Is4KCoupledStream(Type_UL);
  bool Accepted_B = true;
  if (SLOT_COUPLED_TYPES.Has(b)) {
    Accepted_B = Coupled_B || Coupled4K_B;
  } else if (SLOT_QUAD_LINK_TYPES.Has(b)) {
    Accepted_B = Coupled4K_B;
  } else if (SLOT_SECOND_LINK_TYPES.Has(b) || SLOT_QUAD_LINK_ANC_TYPES.Has(b) ||
             SLOT_SECOND_LINK_AUDIO_TYPES.Has(b) || (b >= 18 && b <= 21)) {
    // The types of the further links follow the interface.
    const uint32_t Interface_UL = pExt->GetInterface(Type_UL);
    const bool Merged4K_B = Is4kMergedInterface(Interface_UL);
    if (SLOT_SECOND_LINK_TYPES.Has(b))
      Accepted_B = IsHDDualMap1(Interface_UL, pExt->GetVidStd(Type_UL)) || Coupled_B || Coupled4K_B || Merged4K_B;
    else if (SLOT_QUAD_LINK_ANC_TYPES.Has(b))
      Accepted_B = Coupled4K_B || Merged4K_B;
    else if (SLOT_SECOND_LINK_AUDIO_TYPES.Has(b))
      Accepted_B = IsHDDualMap1(Interface_UL, pExt->GetVidStd(Type_UL)) || Coupled_B || Coupled4K_B ||
                   Merged4K_B || Is3GLevelBInterface(Interface_UL);
    else
      Accepted_B = Coupled4K_B || Merged4K_B || Is3GLevelBInterface(Interface_UL);
  }
  if (!Accepted_B)
    return false;
  return !(SLOT_HW_PROCESS_REFUSED_TYPES.Has(b) && IsHwProcessStream(Type_UL));
}

uint32_t CBrdSdiSlot::GetBufferQueueDataType(uint32_t BufferType_UL, uint32_t *pDataType_UL) {
  *pDataType_UL = mpSdiStream->GetBoard()->ZepBufferTypeToDataType(
      BufferType_UL, static_cast<uint8_t>(mpSdiStream->GetNbSubLinks()));
  if (AncBufferType(BufferType_UL))
    *pDataType_UL = GetSdiBrd()->SDI_AncBufferQueueDataType(this, BufferType_UL, *pDataType_UL);
  return ZEPERR_NOERROR;
}

uint32_t CBrdSdiSlot::GetSlotBuffer(uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL) {
  ZEP_OPERATION;
  if (!ppBuffer || !pSize_UL) {
    ZEP_ERROR("Invalid pointer");
    return ZEPERR_INVALIDPOINTER;
  }
  if (BufferType_UL > LAST_BUFFER_TYPE) {
    ZEP_ERROR("Invalid buffer type (%08xh)", BufferType_UL);
    return ZEPERR_BADARG;
  }
  // In a raw stream the video buffer types name the raw buffers.
  if (mpSdiStream->GetProcMode() == ZEP_SDI_STPROC_RAW) {
    static constexpr uint32_t kVideoToRaw[][2] = {{ZEP_SDI_BT_VIDEO, ZEP_SDI_BT_RAW},
                                                  {ZEP_SDI_BT_VIDEO_2, ZEP_SDI_BT_RAW_2},
                                                  {ZEP_SDI_BT_VIDEO_3, ZEP_SDI_BT_RAW_3},
                                                  {ZEP_SDI_BT_VIDEO_4, ZEP_SDI_BT_RAW_4}};
    for (const auto &Pair : kVideoToRaw)
      if (Pair[0] == BufferType_UL)
        BufferType_UL = Pair[1];
  }
  if (!ValidateBufferType(BufferType_UL)) {
    ZEP_ERROR("Invalid buffer type (%08xh)", BufferType_UL);
    return ZEPERR_BADARG;
  }
  uint32_t Mode_UL = mpSdiStream->GetSdiBrdExt()->GetLowLatencyMode(mpSdiStream->GetStreamType());
  uint32_t Error_UL = GetSdiBrd()->SDI_GetSlotBuffer(this, BufferType_UL, ppBuffer, pSize_UL,
                                                     AdaptLowLatencyModeTo1080pDL(Mode_UL, Is3GOver2HDLinks() ? 1 : 0),
                                                     CDmaSlot::GetSlotSubframeIndex());
  if (Error_UL != ZEPERR_NOERROR || !AncBufferType(BufferType_UL))
    return Error_UL;
  // The application now holds the playlist; its trailer must stay in the buffer.
  uint32_t DataType_UL = NO_BUFFER;
  GetBufferQueueDataType(BufferType_UL, &DataType_UL);
  IDMABuffer *pBuffer_X = DataType_UL < NB_DATA_TYPES ? GetDMABufferByDataType(DataType_UL) : nullptr;
  // A receive-only slot keeps the playlist type the board wrote.
  const int Keep_B = mpSdiStream->GetBoard()->GetTxIdxEx(mpSdiStream->GetStreamType()) == 0xFFFFFFFFu;
  return mAnc_X.GetSlotBuffer(ppBuffer, pSize_UL, Keep_B, BufferType_UL, GetVidStd(),
                              pBuffer_X ? pBuffer_X->GetSize() : 0);
}

uint32_t CBrdSdiSlot::GetSlotParity(int *pParity_i) {
  if (!pParity_i)
    return ZEPERR_INVALIDPOINTER;
  CSdiBrdExt *pExt = mpSdiStream->GetSdiBrdExt();
  uint32_t Type_UL = mpSdiStream->GetStreamType();
  // 3G over two HD links alternates its fields slot by slot whether the
  // board has field mode or not (an HD dual link as a level-B one).
  if (!Is3GLevelBInterface(pExt->GetInterface(Type_UL)) && !Is3GOver2HDLinks() &&
      !mpSdiStream->GetBoard()->SupportsFieldMode())
    return ZEPERR_INVALIDPROPERTY;
  uint32_t N_UL = pExt->MaxNumberOfSubFrame(Type_UL, 1);
  // A slot that holds a whole frame (no low latency, or a data block of one
  // sub-frame) is a first field.
  if ((pExt->GetLowLatencyMode(Type_UL) == 0 && !Is3GOver2HDLinks()) || N_UL < 2)
    *pParity_i = 0;
  else
    *pParity_i = CDmaSlot::GetSlotSubframeIndex() >= N_UL / 2 ? 1 : 0;
  return ZEPERR_NOERROR;
}

uint32_t CBrdSdiSlot::GetSlotSubframeIndex(uint32_t *pIndex_UL, uint32_t *pCount_UL) {
  ZEP_OPERATION;
  CSdiBrdExt *pExt = mpSdiStream->GetSdiBrdExt();
  uint32_t Type_UL = mpSdiStream->GetStreamType();
  uint32_t Error_UL = CheckSubframeQuery(pIndex_UL, pCount_UL);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  uint32_t N_UL = pExt->MaxNumberOfSubFrame(Type_UL, 0);
  uint32_t Index_UL = CDmaSlot::GetSlotSubframeIndex();
  *pIndex_UL = Is3GOver2HDLinks() && N_UL != 0 ? Index_UL % N_UL : Index_UL;
  *pCount_UL = N_UL;
  return ZEPERR_NOERROR;
}

uint32_t CBrdSdiSlot::ResetSlot(uint32_t Subframe_UL) {
  uint32_t Error_UL = CBrdSlot::ResetSlot(Subframe_UL);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  if (IsAncMode() && (Error_UL = ResetAnc()) != ZEPERR_NOERROR)
    return Error_UL;
  mStatus_X.Size_UL = STATUS_RECORD_SIZE;
  return GetSdiBrd()->SDI_GetSlotStatus(this, &mStatus_X);
}

// ---- CRC line errors and audio progress ---------------------------------------------------

uint32_t CBrdSdiSlot::GetSlotNbCrcLineErrors(uint32_t *pCount_UL) {
  ZEP_OPERATION;
  if (!pCount_UL)
    return ZEPERR_INVALIDPOINTER;
  uint32_t Index_UL = 0;
  if (!GetSdiBrd()->SDI_SupportsCheckCrcLine(nullptr, &Index_UL)) {
    ZEP_ERROR("This board doesn't handle CRC line check");
    return ZEPERR_INVALIDPROPERTY;
  }
  if (GetRxIdx(mpSdiStream->GetStreamType()) < 0) {
    ZEP_ERROR("CRC line check is only available on a RX stream");
    return ZEPERR_RXPROPERTY;
  }
  return InfoNbCrcLineErrors(GetBufferInfo(), Index_UL, pCount_UL);
}

uint32_t CBrdSdiSlot::InfoNbCrcLineErrors(const SkelDrvProtocol_NS::_BUFFER_INFO &Info_X, uint32_t Index_UL,
                                          uint32_t *pCount_UL) {
  ZEP_HELPER;
  // Word 115 of the record is the first word the driver's board object
  // fills: the counter index counts from there.
  constexpr uint32_t FIRST_CRC_WORD = 115;
  constexpr uint32_t RECORD_WORDS = sizeof(SkelDrvProtocol_NS::_BUFFER_INFO) / sizeof(uint32_t);
  static_assert(offsetof(SkelDrvProtocol_NS::_BUFFER_INFO, pDriverWord_UL) == FIRST_CRC_WORD * sizeof(uint32_t),
                "the driver words start at record word 115");
  if (Index_UL >= RECORD_WORDS - FIRST_CRC_WORD) {
    ZEP_ERROR("CRC line error counter %u is outside the buffer information", Index_UL);
    return ZEPERR_INCOHERENTBOARDSTATE;
  }
  std::memcpy(pCount_UL, reinterpret_cast<const uint8_t *>(&Info_X) + (FIRST_CRC_WORD + Index_UL) * sizeof(uint32_t),
              sizeof(uint32_t));
  return ZEPERR_NOERROR;
}

uint32_t CBrdSdiSlot::GetAudioAlreadyProcessedInformation(EMBED_PROCESSED_DATA *pData_X) {
  if (!pData_X)
    return ZEPERR_INVALIDPOINTER;
  *pData_X = mAudioProgress_X;
  return ZEPERR_NOERROR;
}

uint32_t CBrdSdiSlot::SetAudioProcessedInformation(EMBED_PROCESSED_DATA Data_X) {
  mAudioProgress_X = Data_X;
  mAudioProgressSet_B = true;
  const uint32_t Position_UL = static_cast<uint32_t>(Data_X.Position_LL);
  if (mpSdiStream->GetBoard()->GetTxIdxEx(mpSdiStream->GetStreamType()) != 0xFFFFFFFFu && Position_UL >= 2)
    return SetBufferFilling(ZEP_SDI_BT_ANC_C, Position_UL - 1, 0);
  return ZEPERR_NOERROR;
}
