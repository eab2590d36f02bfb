// The ANC playlists of the first family's SDI slots, shared by the boards
// that carry them: a received slot's playlists into its blanking data, a
// transmit slot's blanking data into playlists, received playlists made
// sendable as they are, and the check of a playlist the application wrote.

#include "core/Boards/QuarlCommon/SdiPlaylists.h"

#include "Repository/Dbg/ErrorStack.h"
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

uint32_t CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint32_t Family_UL, uint32_t SubIndex_UL,
                                uint32_t TrailerBytes_UL) {
  uint32_t Position_UL = 0, DataType_UL = 0;
  if (!AncPlaylist_NS::AncBufferTypePosition(BufferType_UL, &Position_UL, &DataType_UL))
    return ZEPERR_BADARG;
  uint32_t Size_UL = 0;
  uint8_t *pBuffer_UB = pSlot->GetDataType(DataType_UL, &Size_UL);
  if (pBuffer_UB == nullptr || Size_UL < TrailerBytes_UL + 4)
    return ZEPERR_BADANC;
  CBrdSdiStream *pStream = pSlot->GetSdiStream();
  const uint32_t Std_UL = pStream->GetSdiBrdExt()->GetVidStd(pStream->GetStreamType());
  const uint32_t Expected_UL = AncPlaylist_NS::ExpectedTrailerCode(Position_UL, Family_UL, SubIndex_UL);
  // The reported size names the trailer; a size that leaves the buffer is
  // refused before anything is read there.
  uint32_t Filling_UL = 0;
  uint32_t Result_UL = AncPlaylist_NS::CheckTrailer(pBuffer_UB, Size_UL, Expected_UL, Std_UL, &Filling_UL);
  if (Result_UL == ZEPERR_NOERROR)
    pSlot->SetBufferFillingFromDataType(DataType_UL, Filling_UL, 1);
  return Result_UL;
}

uint32_t ForwardPlaylist(CBrdSdiSlot *pSlot) {
  CBrdSdiStream *pStream = pSlot->GetSdiStream();
  const uint32_t Type_UL = pStream->GetStreamType();
  const uint32_t Interface_UL = pStream->GetSdiBrdExt()->GetInterface(Type_UL);
  const uint32_t Count_UL = AncPlaylist_NS::ForwardPlaylistCount(Type_UL, Interface_UL);
  const uint32_t PlaylistType_UL = Is3GLevelBInterface(Interface_UL) ? 2 : 1;
  const bool Sd_B = SDI_GetVidStdCharacteristics(
                        ZEP2SDI_VideoStd(pStream->GetSdiBrdExt()->GetVidStd(Type_UL), 0), 0)
                        ->SampleRate_E == SDI_SAMPLE_RATE_SD;
  for (uint32_t i = Sd_B ? 1 : 0; i < Count_UL; i += Sd_B ? 2 : 1) {
    uint32_t DataType_UL = AncPlaylist_NS::PlaylistIdxToBufQDataType(i, PlaylistType_UL);
    uint32_t Size_UL = 0;
    uint8_t *pBuffer_UB = pSlot->GetDataType(DataType_UL, &Size_UL);
    if (pBuffer_UB == nullptr)
      return ZEPERR_OPERATIONFAILED;
    uint32_t Filling_UL = 0;
    int Full_i = 0;
    pSlot->GetBufferFillingFromDataType(DataType_UL, &Filling_UL, &Full_i);
    if (Filling_UL == 0 || Filling_UL > Size_UL) {
      Filling_UL = AncPlaylist_NS::WriteEmptyPlaylist(pBuffer_UB, Size_UL);
      pSlot->SetBufferFillingFromDataType(DataType_UL, Filling_UL, 1);
    } else
      std::memcpy(pBuffer_UB, &Filling_UL, 4);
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
};

PLAYLIST_LAYOUT Layout(CBrdSdiSlot &Slot_X) {
  CBrdSdiStream *pStream = Slot_X.GetSdiStream();
  CSdiBrdExt *pExt = pStream->GetSdiBrdExt();
  const uint32_t Type_UL = pStream->GetStreamType();
  const uint32_t Interface_UL = pExt->GetInterface(Type_UL);
  PLAYLIST_LAYOUT L_X{};
  L_X.LevelB_B = Is3GLevelBInterface(Interface_UL);
  const bool TwoLinks_B = L_X.LevelB_B || Is3GOver2HDLinks(Interface_UL, pExt->GetBufPkg(Type_UL), 0);
  L_X.Type_UL = L_X.LevelB_B ? 2 : 1;
  L_X.Count_UL = AncPlaylist_NS::PlaylistCount(GetNbPhysicalLink(Type_UL, Interface_UL), L_X.LevelB_B);
  L_X.ZepStd_UL = pExt->GetVidStd(Type_UL);
  L_X.pChar_X = SDI_GetVidStdCharacteristics(ZEP2SDI_VideoStd(L_X.ZepStd_UL, 0), TwoLinks_B);
  L_X.Sd_B = L_X.pChar_X->SampleRate_E == SDI_SAMPLE_RATE_SD;
  L_X.TenBitVbi_B = pExt->GetVBI10Bits(Type_UL) == 1;
  L_X.VbiBytes_UL = static_cast<uint32_t>(L_X.pChar_X->ActiveSamples) * (L_X.Sd_B ? 2 : 1) * (L_X.TenBitVbi_B ? 2 : 1);
  return L_X;
}

// Packets and lines of one playlist into the slot's blanking data: pointing
// into the slot buffer, or copied when the buffer goes out again.
class CBlankingSink : public AncPlaylist_NS::IPlaylistSink {
public:
  CBlankingSink(IBlankingData &Data_X, ZEP_SAMPLETYPE Sample_E, bool Copy_B, uint32_t VbiBytes_UL)
      : mData_X(Data_X), mSample_E(Sample_E), mCopy_B(Copy_B), mVbiBytes_UL(VbiBytes_UL) {}
  uint32_t OnAncPacket(uint32_t Line_UL, bool Hanc_B, uint8_t Did_UB, uint8_t Sdid_UB, uint8_t Dc_UB,
                       const uint8_t *pUdw_UB) override {
    ZEP_ANCPACKET *pPacket_X = nullptr;
    if (mData_X.AncAllocatePacketFromPool(mCopy_B ? Dc_UB : 0, &pPacket_X, 0) != ZEPERR_NOERROR || !pPacket_X) {
      ZEP_ERROR("Cannot create new ANC packet structure");
      return ZEPERR_NOTENOUGHRESOURCE;
    }
    pPacket_X->DID_UB = Did_UB;
    pPacket_X->SDID_UB = Sdid_UB;
    pPacket_X->DataCount_UB = Dc_UB;
    pPacket_X->InHANC_B = Hanc_B ? 1 : 0;
    if (mCopy_B)
      std::memcpy(pPacket_X->pUserData_UW, pUdw_UB, 2u * Dc_UB);
    else
      pPacket_X->pUserData_UW = reinterpret_cast<uint16_t *>(const_cast<uint8_t *>(pUdw_UB));
    return mData_X.AncInsertPacket(static_cast<int>(Line_UL), mSample_E, -1, pPacket_X);
  }
  uint32_t OnVbiLine(uint32_t Line_UL, const uint8_t *pSamples_UB, uint32_t Bytes_UL) override {
    uint8_t *pLine_UB = const_cast<uint8_t *>(pSamples_UB);
    if (mCopy_B) {
      pLine_UB = mData_X.VbiAllocateLine(0);
      if (pLine_UB == nullptr) {
        ZEP_ERROR("Cannot create new VBI line");
        return ZEPERR_NOTENOUGHRESOURCE;
      }
      std::memcpy(pLine_UB, pSamples_UB, std::min(Bytes_UL, mVbiBytes_UL));
    }
    return mData_X.VbiInsertLine(static_cast<int>(Line_UL), mSample_E, pLine_UB);
  }

private:
  IBlankingData &mData_X;
  ZEP_SAMPLETYPE mSample_E;
  bool mCopy_B;
  uint32_t mVbiBytes_UL;
};

// The blanking data of a transmit slot as the playlist encoder takes it:
// packets are removed as they are written.
class CBlankingSource : public AncPlaylist_NS::IPlaylistSource {
public:
  CBlankingSource(IBlankingData &Data_X, ZEP_SAMPLETYPE Sample_E) : mData_X(Data_X), mSample_E(Sample_E) {}
  bool TakePacket(uint32_t Line_UL, bool Hanc_B, AncPlaylist_NS::ANC_PACKET *pPacket_X) override {
    int Count_i = 0;
    if (mData_X.AncGetNbPackets(static_cast<int>(Line_UL), mSample_E, Hanc_B ? 1 : 0, &Count_i) != ZEPERR_NOERROR ||
        Count_i <= 0)
      return false;
    ZEP_ANCPACKET *pRemoved_X = nullptr;
    if (mData_X.AncRemovePacket(static_cast<int>(Line_UL), mSample_E, 0, Hanc_B ? 1 : 0, &pRemoved_X) !=
            ZEPERR_NOERROR ||
        pRemoved_X == nullptr)
      return false;
    pPacket_X->Line_UL = Line_UL;
    pPacket_X->Hanc_B = Hanc_B;
    pPacket_X->Did_UB = pRemoved_X->DID_UB;
    pPacket_X->Sdid_UB = pRemoved_X->SDID_UB;
    pPacket_X->Dc_UB = pRemoved_X->DataCount_UB;
    if (pRemoved_X->pUserData_UW != nullptr)
      std::memcpy(pPacket_X->pUdw_UW, pRemoved_X->pUserData_UW, 2u * pRemoved_X->DataCount_UB);
    else
      pPacket_X->Dc_UB = 0;
    return true;
  }
  const uint8_t *VbiLine(uint32_t Line_UL, uint32_t *pBytes_UL) override {
    unsigned char *pData_UB = nullptr;
    unsigned Size_u = 0;
    if (mData_X.VbiGetLine(static_cast<int>(Line_UL), mSample_E, &pData_UB, &Size_u) != ZEPERR_NOERROR ||
        pData_UB == nullptr)
      return nullptr;
    *pBytes_UL = Size_u;
    return pData_UB;
  }

private:
  IBlankingData &mData_X;
  ZEP_SAMPLETYPE mSample_E;
};

} // namespace

uint32_t DemuxPlaylist(CBrdSdiSlot *pSlot, bool TraceNewLines_B) {
  if (pSlot == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const PLAYLIST_LAYOUT L_X = Layout(*pSlot);
  CAncBrdSlot &Anc_X = pSlot->GetAncBrdSlot();
  const bool Copy_B = IsSwModifyStream(pSlot->GetSdiStream()->GetStreamType()) || Anc_X.IsAncPlaylistFromUser();
  const uint32_t Std_UL = L_X.ZepStd_UL;
  const int Alternate_i = L_X.Type_UL == 2 ? 1 : 0;
  uint32_t Result_UL = ZEPERR_NOERROR;
  for (uint32_t i = L_X.Sd_B ? 1 : 0; i < L_X.Count_UL; i += L_X.Sd_B ? 2 : 1) {
    const uint32_t DataType_UL = AncPlaylist_NS::PlaylistIdxToBufQDataType(i, L_X.Type_UL);
    uint32_t Filling_UL = 0;
    uint8_t *pBuffer_UB = pSlot->GetDataType(DataType_UL, &Filling_UL);
    if (pBuffer_UB == nullptr || Filling_UL == 0)
      continue;
    IDMABuffer *pDma_X = pSlot->GetDMABufferByDataType(DataType_UL);
    const uint32_t Size_UL = pDma_X ? pDma_X->GetSize() : Filling_UL;
    const ZEP_SAMPLETYPE Sample_E =
        static_cast<ZEP_SAMPLETYPE>(AncPlaylist_NS::PlaylistIdxToSampleType(static_cast<int32_t>(i), L_X.LevelB_B));
    CBlankingSink Sink_X(Anc_X.GetBlankingData(), Sample_E, Copy_B, L_X.VbiBytes_UL);
    AncPlaylist_NS::DEMUX_CONTEXT Context_X{i, L_X.TenBitVbi_B, L_X.VbiBytes_UL, [Std_UL, Alternate_i](uint32_t Line_UL) {
                                              return IsLineValid(static_cast<int>(Line_UL), Std_UL, 1, 0, Alternate_i);
                                            }};
    Context_X.TraceNewLines_B = TraceNewLines_B;
    uint32_t LastLine_UL = 0;
    uint32_t Error_UL = AncPlaylist_NS::Demux(pBuffer_UB, Size_UL, Filling_UL, Context_X, Sink_X, &LastLine_UL);
    Anc_X.SetProcessedInformation(DataType_UL, Filling_UL, static_cast<uint16_t>(LastLine_UL));
    if (Error_UL != ZEPERR_NOERROR) {
      Result_UL = Error_UL;
      break;
    }
  }
  return Result_UL;
}

uint32_t MuxPlaylist(CBrdSdiSlot *pSlot, uint32_t TrailerBytes_UL) {
  if (pSlot == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const PLAYLIST_LAYOUT L_X = Layout(*pSlot);
  CBrdSdiStream *pStream = pSlot->GetSdiStream();
  CAncBrdSlot &Anc_X = pSlot->GetAncBrdSlot();
  // The lines of the frame, or of the slot's field in field mode.
  uint32_t First_UL = 1, Last_UL = L_X.pChar_X->TotalLines;
  if (pStream->GetSdiBrdExt()->GetLowLatencyMode(pStream->GetStreamType()) == ZEP_LLM_HALF_FRAME_DEPRECATED) {
    int Parity_i = 0;
    pSlot->GetSlotParity(&Parity_i);
    const uint32_t F1_UL = L_X.pChar_X->Field1Lines, F2_UL = L_X.pChar_X->Field2Lines;
    First_UL = Parity_i == 0 ? 1 : F1_UL + 1;
    Last_UL = Parity_i == 0 ? F1_UL : F1_UL + F2_UL;
  }
  uint32_t Result_UL = ZEPERR_NOERROR;
  for (uint32_t i = L_X.Sd_B ? 1 : 0; i < L_X.Count_UL; i += L_X.Sd_B ? 2 : 1) {
    const uint32_t DataType_UL = AncPlaylist_NS::PlaylistIdxToBufQDataType(i, L_X.Type_UL);
    uint32_t Size_UL = 0;
    uint8_t *pBuffer_UB = pSlot->GetDataType(DataType_UL, &Size_UL);
    IDMABuffer *pDma_X = pSlot->GetDMABufferByDataType(DataType_UL);
    if (pBuffer_UB == nullptr || pDma_X == nullptr)
      continue;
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
    pSlot->SetBufferFillingFromDataType(DataType_UL, Written_UL, 1);
    Anc_X.SetProcessedInformation(DataType_UL, Written_UL, static_cast<uint16_t>(Last_UL));
  }
  return Result_UL;
}

} // namespace SdiPlaylists_NS
