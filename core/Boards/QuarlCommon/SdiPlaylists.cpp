// The ANC playlists of the first family's SDI slots, shared by the boards
// that carry them: a received slot's playlists into its blanking data, a
// transmit slot's blanking data into playlists, received playlists made
// sendable as they are, and the check of a playlist the application wrote.

#include "core/Boards/QuarlCommon/SdiPlaylists.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/SdiAncParity.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "core/Boards/QuarlCommon/AncPlaylist.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/BrdSdiStream.h"
#include "core/Sdi/SdiBrdExt.h"
#include "core/Slot/AncBrdSlot.h"
#include "Repository/Video/SdiVideoGeometry.h"
#include "Repository/Video/StreamTypeHelpers.h"

#include <algorithm>
#include <cstring>


namespace SdiPlaylists_NS {

namespace {
bool FirstFamilyTrailerCode(uint32_t Position_UL, uint32_t Family_UL, uint32_t SubIndex_UL, uint32_t *pCode_UL) {
  *pCode_UL = AncPlaylist_NS::ExpectedTrailerCode(Position_UL, Family_UL, SubIndex_UL);
  return true;
}
} // namespace

const PLAYLIST_RULES FIRST_FAMILY_RULES = {AncPlaylist_NS::PlaylistCount, AncPlaylist_NS::ForwardPlaylistCount, false,
                                           FirstFamilyTrailerCode, true, false};

namespace {
bool DataBlock(CBrdSdiSlot &Slot_X) {
  CBrdSdiStream *pStream = Slot_X.GetSdiStream();
  return pStream->GetSdiBrdExt()->GetLowLatencyMode(pStream->GetStreamType()) == ZEP_LLM_DATA_BLOCK;
}
// Bytes the slot's buffer of a data type holds (its transfer size may be
// smaller once set).
uint32_t Capacity(CBrdSdiSlot &Slot_X, uint32_t DataType_UL) {
  IDMABuffer *pDma_X = Slot_X.GetDMABufferByDataType(DataType_UL);
  return pDma_X != nullptr ? pDma_X->GetSize() : 0;
}
} // namespace

uint32_t SetTransferSize(CBrdSdiSlot &Slot_X, uint32_t DataType_UL, uint32_t Size_UL) {
  if (DataType_UL >= CDmaSlot::NB_DATA_TYPES)
    return ZEPERR_BADARG;
  Slot_X.GetBufferInfo().pBufferSize_UL[DataType_UL] = Size_UL;
  return DataBlock(Slot_X) ? Slot_X.SetBufferFillingFromDataType(DataType_UL, Size_UL, 1)
                           : static_cast<uint32_t>(ZEPERR_NOERROR);
}

uint32_t SlotBuffer(CBrdSdiSlot &Slot_X, uint32_t Type_UL, uint32_t *pDataType_UL, uint8_t **ppBuffer_UB,
                    uint32_t *pSize_UL) {
  ZEP_HELPER;
  *pDataType_UL = 0xFFFFFFFF;
  if (uint32_t Error_UL = Slot_X.GetBufferQueueDataType(Type_UL, pDataType_UL))
    return Error_UL;
  // A buffer type the stream's interface and standard give no buffer.
  if (*pDataType_UL == 0xFFFFFFFF) {
    ZEP_ERROR("Buffer type %u is not carried by this stream", Type_UL);
    return ZEPERR_BADARG;
  }
  *pSize_UL = 0;
  *ppBuffer_UB = Slot_X.GetDataType(*pDataType_UL, pSize_UL);
  if (*ppBuffer_UB == nullptr) {
    ZEP_ERROR("Buffer type %u has no buffer in this slot", Type_UL);
    return ZEPERR_BADARG;
  }
  return ZEPERR_NOERROR;
}

uint32_t CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint32_t Family_UL, uint32_t SubIndex_UL,
                                uint32_t TrailerBytes_UL, const PLAYLIST_RULES &Rules_X) {
  uint32_t Position_UL = 0, DataType_UL = 0;
  if (!AncPlaylist_NS::AncBufferTypePosition(BufferType_UL, &Position_UL, &DataType_UL))
    return ZEPERR_BADARG;
  // The trailer is looked for in the whole buffer: a transfer size set by
  // an earlier check of the slot no longer reaches it.
  uint8_t *pBuffer_UB = pSlot->GetDataType(DataType_UL, nullptr);
  const uint32_t Size_UL = Capacity(*pSlot, DataType_UL);
  if (pBuffer_UB == nullptr || Size_UL < TrailerBytes_UL + 4)
    return ZEPERR_BADANC;
  CBrdSdiStream *pStream = pSlot->GetSdiStream();
  const uint32_t Std_UL = pStream->GetSdiBrdExt()->GetVidStd(pStream->GetStreamType());
  uint32_t Expected_UL = 0;
  if (!Rules_X.pTrailerCode(Position_UL, Family_UL, SubIndex_UL, &Expected_UL))
    return ZEPERR_BADANC;
  // The reported size names the trailer; a size that leaves the buffer is
  // refused before anything is read there.
  uint32_t Filling_UL = 0;
  uint32_t Result_UL =
      AncPlaylist_NS::CheckTrailer(pBuffer_UB, Size_UL, Expected_UL, Std_UL, &Filling_UL, Rules_X.AllOnesIsEmpty_B);
  if (Result_UL == ZEPERR_NOERROR)
    SetTransferSize(*pSlot, DataType_UL, Filling_UL);
  return Result_UL;
}

uint32_t ForwardPlaylist(CBrdSdiSlot *pSlot, const PLAYLIST_RULES &Rules_X) {
  CBrdSdiStream *pStream = pSlot->GetSdiStream();
  const uint32_t Type_UL = pStream->GetStreamType();
  const uint32_t Interface_UL = pStream->GetSdiBrdExt()->GetInterface(Type_UL);
  const uint32_t Count_UL =
      Rules_X.pForwardCount != nullptr
          ? Rules_X.pForwardCount(Type_UL, Interface_UL)
          : Rules_X.pCount(GetNbPhysicalLink(Type_UL, Interface_UL), Is3GLevelBInterface(Interface_UL));
  const uint32_t PlaylistType_UL = Is3GLevelBInterface(Interface_UL) ? 2 : 1;
  const bool Sd_B = SDI_GetVidStdCharacteristics(
                        ZEP2SDI_VideoStd(pStream->GetSdiBrdExt()->GetVidStd(Type_UL), 0), 0)
                        ->SampleRate_E == SDI_SAMPLE_RATE_SD;
  for (uint32_t i = Sd_B ? 1 : 0; i < Count_UL; i += Sd_B ? 2 : 1) {
    const uint32_t DataType_UL = AncPlaylist_NS::PlaylistIdxToBufQDataType(i, PlaylistType_UL);
    // The size a playlist goes with is its transfer size: what the board
    // captured, or what the check of the application's playlist found.
    uint32_t Size_UL = 0;
    uint8_t *pBuffer_UB = pSlot->GetDataType(DataType_UL, &Size_UL);
    if (pBuffer_UB == nullptr) {
      if (Rules_X.MissingBufferFails_B)
        return ZEPERR_OPERATIONFAILED;
      continue;
    }
    const uint32_t Capacity_UL = Capacity(*pSlot, DataType_UL);
    if (Size_UL == 0 || Size_UL > Capacity_UL)
      SetTransferSize(*pSlot, DataType_UL, AncPlaylist_NS::WriteEmptyPlaylist(pBuffer_UB, Capacity_UL));
    else
      std::memcpy(pBuffer_UB, &Size_UL, 4);
  }
  return ZEPERR_NOERROR;
}

namespace {

// What a playlist walk needs of its slot's stream.
struct PLAYLIST_LAYOUT {
  uint32_t Count_UL;        // playlists of the stream
  uint32_t Type_UL;         // 2 for 3G level B, else 1
  bool LevelB_B;
  bool Sd_B;                // only the odd (C) playlists
  bool TenBitVbi_B;
  uint32_t VbiBytes_UL;     // bytes of one VBI line
  uint32_t ZepStd_UL;
  const SDI_VIDEOSTD_CHARACTERISTICS *pChar_X;
  uint32_t Mode_UL;         // low-latency mode, adapted to 1080p dual link
  uint32_t Subframe_UL;     // the slot's sub-frame
  int Planar_i;             // planar buffer packing
  bool FieldMode_B;         // field mode (low-latency mode 1)
  bool OverTwoLinks_B;      // 3G over two HD links
};

PLAYLIST_LAYOUT Layout(CBrdSdiSlot &Slot_X, const PLAYLIST_RULES &Rules_X) {
  CBrdSdiStream *pStream = Slot_X.GetSdiStream();
  CSdiBrdExt *pExt = pStream->GetSdiBrdExt();
  const uint32_t Type_UL = pStream->GetStreamType();
  const uint32_t Interface_UL = pExt->GetInterface(Type_UL);
  PLAYLIST_LAYOUT L_X{};
  L_X.LevelB_B = Is3GLevelBInterface(Interface_UL);
  const bool TwoLinks_B = L_X.LevelB_B || Is3GOver2HDLinks(Interface_UL, pExt->GetBufPkg(Type_UL), 0);
  L_X.Type_UL = L_X.LevelB_B ? 2 : 1;
  L_X.Count_UL = Rules_X.pCount(GetNbPhysicalLink(Type_UL, Interface_UL), L_X.LevelB_B);
  L_X.ZepStd_UL = pExt->GetVidStd(Type_UL);
  L_X.pChar_X = SDI_GetVidStdCharacteristics(ZEP2SDI_VideoStd(L_X.ZepStd_UL, 0), TwoLinks_B);
  L_X.Sd_B = L_X.pChar_X->SampleRate_E == SDI_SAMPLE_RATE_SD;
  L_X.TenBitVbi_B = pExt->GetVBI10Bits(Type_UL) == 1;
  L_X.VbiBytes_UL = static_cast<uint32_t>(L_X.pChar_X->ActiveSamples) * (L_X.Sd_B ? 2 : 1) * (L_X.TenBitVbi_B ? 2 : 1);
  L_X.Mode_UL = Slot_X.GetAdaptedLowLatencyMode();
  L_X.Subframe_UL = Slot_X.CDmaSlot::GetSlotSubframeIndex();
  L_X.Planar_i = BufferPackingIsPlanar(pExt->GetBufPkg(Type_UL)) ? 1 : 0;
  L_X.FieldMode_B = pExt->GetLowLatencyMode(Type_UL) == ZEP_LLM_HALF_FRAME_DEPRECATED;
  L_X.OverTwoLinks_B = Is3GOver2HDLinks(Interface_UL, pExt->GetBufPkg(Type_UL), pExt->IsKeyerEnabled(Type_UL) ? 1 : 0);
  return L_X;
}

// The parity of the slot's field (0: first field).
int SlotParity(CBrdSdiSlot &Slot_X) {
  int Parity_i = 0;
  Slot_X.GetSlotParity(&Parity_i);
  return Parity_i;
}

// The window (low, high] of lines of the slot's low-latency sub-frame;
// (0, 0] when the mode and sub-frame give none.
void SubframeLines(const PLAYLIST_LAYOUT &L_X, uint32_t *pLow_UL, uint32_t *pHigh_UL) {
  *pLow_UL = *pHigh_UL = 0;
  ComputeHighAndLowBornForAnc(L_X.pChar_X->ActiveLines, L_X.pChar_X->TotalLines,
                              static_cast<int>(L_X.pChar_X->Progressive_B), L_X.Mode_UL, L_X.Subframe_UL, L_X.Planar_i,
                              pLow_UL, pHigh_UL);
}

} // namespace

uint32_t DemuxPlaylist(CBrdSdiSlot *pSlot, const PLAYLIST_RULES &Rules_X) {
  ZEP_REPORT_AS("SDI_DemuxPlaylist");
  if (pSlot == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const PLAYLIST_LAYOUT L_X = Layout(*pSlot, Rules_X);
  CAncBrdSlot &Anc_X = pSlot->GetAncBrdSlot();
  // The packets are copied out of the playlists wherever the playlists may
  // be written again before the packets are read: on a stream that
  // transmits, the multiplexer lays them out anew in the same buffers (the
  // EDH removal reads an application's playlists with its flag cleared).
  const uint32_t Type_UL = pSlot->GetSdiStream()->GetStreamType();
  const bool Copy_B = IsSwModifyStream(Type_UL) || GetTxIdx(Type_UL) != -1 || Anc_X.IsAncPlaylistFromUser();
  const uint32_t Std_UL = L_X.ZepStd_UL;
  const int Alternate_i = L_X.Type_UL == 2 ? 1 : 0;
  uint32_t Result_UL = ZEPERR_NOERROR;
  // The last line seen carries over to a playlist that holds no header.
  uint32_t LastLine_UL = 0;
  for (uint32_t i = L_X.Sd_B ? 1 : 0; i < L_X.Count_UL; i += L_X.Sd_B ? 2 : 1) {
    const uint32_t DataType_UL = AncPlaylist_NS::PlaylistIdxToBufQDataType(i, L_X.Type_UL);
    uint32_t Filling_UL = 0;
    uint8_t *pBuffer_UB = pSlot->GetDataType(DataType_UL, &Filling_UL);
    if (pBuffer_UB == nullptr || Filling_UL == 0) {
      DBG_INFO("Playlist%d buffer is empty : pBufPtr_UB=%ph - BufSize_UL=%d",
               static_cast<int>(i), static_cast<void *>(pBuffer_UB), static_cast<int>(Filling_UL));
      continue;
    }
    IDMABuffer *pDma_X = pSlot->GetDMABufferByDataType(DataType_UL);
    const uint32_t Size_UL = pDma_X ? pDma_X->GetSize() : Filling_UL;
    const ZEP_SAMPLETYPE Sample_E =
        static_cast<ZEP_SAMPLETYPE>(AncPlaylist_NS::PlaylistIdxToSampleType(static_cast<int32_t>(i), L_X.LevelB_B));
    CBlankingSink Sink_X(Anc_X.GetBlankingData(), Sample_E, Copy_B, L_X.VbiBytes_UL);
    std::function<bool(uint32_t)> ValidLine = [Std_UL, Alternate_i](uint32_t Line_UL) {
      return IsLineValid(static_cast<int>(Line_UL), Std_UL, 1, 0, Alternate_i);
    };
    if (Rules_X.FieldLines_B && (L_X.FieldMode_B || L_X.OverTwoLinks_B)) {
      // One field a slot: the lines of the slot's field only.
      const int FirstField_i = SlotParity(*pSlot) == 0 ? 1 : 0;
      const int Over2_i = L_X.OverTwoLinks_B ? 1 : 0;
      ValidLine = [Std_UL, FirstField_i, Over2_i](uint32_t Line_UL) {
        return IsLineValid(static_cast<int>(Line_UL), Std_UL, 0, FirstField_i, Over2_i);
      };
    } else if (Rules_X.FieldLines_B)
      ValidLine = [Std_UL](uint32_t Line_UL) { return IsLineValid(static_cast<int>(Line_UL), Std_UL, 1, 0, 0); };
    if (Rules_X.SubframeLines_B)
      ValidLine = [&L_X](uint32_t Line_UL) {
        return IsLineValidLowLatency(static_cast<int>(Line_UL), L_X.pChar_X->ActiveLines, L_X.pChar_X->TotalLines,
                                     static_cast<int>(L_X.pChar_X->Progressive_B), L_X.Mode_UL, L_X.Subframe_UL,
                                     L_X.Planar_i) != 0;
      };
    AncPlaylist_NS::DEMUX_CONTEXT Context_X{i, L_X.TenBitVbi_B, L_X.VbiBytes_UL, ValidLine};
    Context_X.TraceNewLines_B = Rules_X.TraceNewLines_B;
    uint32_t Error_UL = AncPlaylist_NS::Demux(pBuffer_UB, Size_UL, Filling_UL, Context_X, Sink_X, &LastLine_UL);
    Anc_X.SetProcessedInformation(DataType_UL, Filling_UL, static_cast<uint16_t>(LastLine_UL));
    if (Error_UL != ZEPERR_NOERROR) {
      Result_UL = Error_UL;
      break;
    }
  }
  return Result_UL;
}

uint32_t MuxPlaylist(CBrdSdiSlot *pSlot, uint32_t TrailerBytes_UL, const PLAYLIST_RULES &Rules_X) {
  ZEP_REPORT_AS("SDI_MuxPlaylist");
  if (pSlot == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const PLAYLIST_LAYOUT L_X = Layout(*pSlot, Rules_X);
  CAncBrdSlot &Anc_X = pSlot->GetAncBrdSlot();
  // The lines of the frame, or of the slot's field.
  uint32_t First_UL = 1, Last_UL = L_X.pChar_X->TotalLines;
  if (Rules_X.SubframeLines_B) {
    uint32_t Low_UL = 0;
    SubframeLines(L_X, &Low_UL, &Last_UL);
    First_UL = Low_UL + 1;
  } else if (L_X.FieldMode_B || (Rules_X.FieldLines_B && L_X.OverTwoLinks_B)) {
    const int Parity_i = SlotParity(*pSlot);
    const uint32_t F1_UL = L_X.pChar_X->Field1Lines, F2_UL = L_X.pChar_X->Field2Lines;
    First_UL = Parity_i == 0 ? 1 : F1_UL + 1;
    Last_UL = Parity_i == 0 ? F1_UL : F1_UL + F2_UL;
  }
  uint32_t Result_UL = ZEPERR_NOERROR;
  for (uint32_t i = L_X.Sd_B ? 1 : 0; i < L_X.Count_UL; i += L_X.Sd_B ? 2 : 1) {
    const uint32_t DataType_UL = AncPlaylist_NS::PlaylistIdxToBufQDataType(i, L_X.Type_UL);
    uint8_t *pBuffer_UB = pSlot->GetDataType(DataType_UL, nullptr);
    IDMABuffer *pDma_X = pSlot->GetDMABufferByDataType(DataType_UL);
    if (pBuffer_UB == nullptr || pDma_X == nullptr)
      continue;
    // The room is the queue's size of the buffer, never the slot's filling:
    // a playlist the application wrote (read again by the EDH removal) left
    // its own size there, and the packets written back may need more.
    const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pQueue_X = pSlot->GetSdiStream()->GetBufQParam();
    const uint32_t Size_UL = pQueue_X ? pQueue_X->pBufferSize_UL[DataType_UL] : pSlot->GetDataTypeSize(DataType_UL);
    const ZEP_SAMPLETYPE Sample_E =
        static_cast<ZEP_SAMPLETYPE>(AncPlaylist_NS::PlaylistIdxToSampleType(static_cast<int32_t>(i), L_X.LevelB_B));
    CBlankingSource Source_X(Anc_X.GetBlankingData(), Sample_E);
    uint32_t Written_UL = 0;
    // The queue gave each ANC buffer room for the trailer after the playlist;
    // the driver moves no more than the queue's size of the buffer.
    const uint32_t Room_UL = std::min(Size_UL, pDma_X->GetSize());
    const uint32_t Capacity_UL = Room_UL > TrailerBytes_UL ? Room_UL - TrailerBytes_UL : 0;
    uint32_t Error_UL =
        AncPlaylist_NS::Mux(pBuffer_UB, Capacity_UL, First_UL, Last_UL, L_X.TenBitVbi_B, Source_X, &Written_UL);
    if (Error_UL != ZEPERR_NOERROR) {
      ZEP_ERROR("ANC playlist%u does not fit its buffer (%u bytes)", i, Capacity_UL);
      Result_UL = Error_UL;
    }
    SetTransferSize(*pSlot, DataType_UL, Written_UL);
    Anc_X.SetProcessedInformation(DataType_UL, Written_UL, Anc_X.GetLastLineToProcess(DataType_UL));
  }
  return Result_UL;
}

} // namespace SdiPlaylists_NS
