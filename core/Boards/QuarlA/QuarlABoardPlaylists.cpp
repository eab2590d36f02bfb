// The ANC playlists of QuarlA slots: the map from playlist index to slot
// data type, the check of a playlist the application filled itself, and
// received playlists made sendable as they are.

#include "core/Boards/QuarlA/QuarlABoard.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "core/Boards/QuarlCommon/AncPlaylist.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/BrdSdiStream.h"
#include "core/Sdi/SdiBrdExt.h"

#include <cstring>

uint32_t CQuarlABoard::SDI_AncPlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t PlaylistType_UL) {
  return AncPlaylist_NS::PlaylistIdxToBufQDataType(Index_UL, PlaylistType_UL);
}

uint32_t CQuarlABoard::SDI_CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint32_t Family_UL,
                                                  uint32_t SubIndex_UL) {
  uint32_t Position_UL = 0, DataType_UL = 0;
  if (!AncPlaylist_NS::AncBufferTypePosition(BufferType_UL, &Position_UL, &DataType_UL))
    return ZEPERR_BADARG;
  uint32_t Size_UL = 0;
  uint8_t *pBuffer_UB = pSlot->GetDataType(DataType_UL, &Size_UL);
  if (pBuffer_UB == nullptr || Size_UL < ANC_TRAILER_BYTES + 4)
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

uint32_t CQuarlABoard::SDI_ForwardPlaylist(CBrdSdiSlot *pSlot) {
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
