/*
 * Lets the SDI stream code run ANC playlists on a test board. Buffer types are mapped to data
 * types, the buffer queue parameters get a size for each playlist, and slot buffers are handed out
 * cut to the playlist they hold. The demux, mux, forward and check hooks turn a slot into a
 * parameter struct and pass it to the playlist component, which does the parsing and writing.
 * Counters record how often the first three hooks ran.
 */
#pragma once
// The test-only SDI platform with ANC playlists: beside the video buffer
// (data type 0) each slot has the ANC C playlist (data type 1, playlist
// index 1) and the ANC Y playlist (data type 2, playlist index 0) of
// ANC_BYTES each, and the board owns the ANC playlist component.

#include "sdi/SdiTestBoard.h"

#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "core/Components/AncPlaylistComponent.h"
#include "core/Sdi/BrdSdiStream.h"

#include <cstring>

class CAncSdiTestBoard : public CSdiTestBoard {
public:
  // The data types also index pBufferSize_UL, and 0 is left to the video buffer.
  enum : uint32_t { ANC_C_DATA_TYPE = 1, ANC_Y_DATA_TYPE = 2, DEFAULT_ANC_BYTES = 16384 };
  // Read whenever SDI_FillBufQParam runs, so a new value affects only queue parameters filled
  // afterwards.
  uint32_t mAncBytes_UL = DEFAULT_ANC_BYTES;

  CAncPlaylistComponent *Playlists() {
    // The cast is unchecked: it relies on CreateBoardSpecificComponents having inserted a
    // CAncPlaylistComponent at index 0.
    return static_cast<CAncPlaylistComponent *>(GetComponent<IAncPlaylistComponent>(0));
  }
  // Static because its address is given to the component as a callback. An index above 1 gives
  // 0xFFFFFFFF, meaning no data type.
  static uint32_t PlaylistToDataType(uint32_t Index_UL, uint32_t) {
    return Index_UL == 0 ? ANC_Y_DATA_TYPE : Index_UL == 1 ? ANC_C_DATA_TYPE : 0xFFFFFFFFu;
  }

  uint32_t ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t Mode_uc) override {
    if (BufferType_UL == ZEP_SDI_BT_ANC_C)
      return ANC_C_DATA_TYPE;
    if (BufferType_UL == ZEP_SDI_BT_ANC_Y)
      return ANC_Y_DATA_TYPE;
    return CSdiTestBoard::ZepBufferTypeToDataType(BufferType_UL, Mode_uc);
  }
  uint32_t SDI_FillBufQParam(uint32_t Type_UL, uint32_t ProcMode_UL, uint32_t Std_UL, uint32_t Packing_UL,
                             uint32_t Delay_UL, uint32_t Preload_UL, uint32_t Padding_UL, uint32_t LowLatency_UL,
                             uint32_t FieldMerge_UL, uint32_t Interface_UL,
                             SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X,
                             SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pLinked_X, uint32_t Ratio_UL,
                             uint32_t Separate_UL) override {
    // The base fills the parameters first; the ANC sizes are then set in pMain_X alone, whatever
    // the base returned.
    uint32_t Result_UL = CSdiTestBoard::SDI_FillBufQParam(Type_UL, ProcMode_UL, Std_UL, Packing_UL, Delay_UL,
                                                          Preload_UL, Padding_UL, LowLatency_UL, FieldMerge_UL,
                                                          Interface_UL, pMain_X, pLinked_X, Ratio_UL, Separate_UL);
    // Standard definition has no Y playlist.
    pMain_X->pBufferSize_UL[ANC_C_DATA_TYPE] = mAncBytes_UL;
    pMain_X->pBufferSize_UL[ANC_Y_DATA_TYPE] = GetSampleRate(Std_UL) == SDI_SAMPLE_RATE_SD ? 0 : mAncBytes_UL;
    return Result_UL;
  }
  // An ANC playlist buffer is handed out with the size of its playlist.
  uint32_t SDI_GetSlotBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL,
                             uint32_t, uint32_t) override {
    // A buffer type without a data type falls back to the video buffer, data type 0.
    uint32_t DataType_UL = ZepBufferTypeToDataType(BufferType_UL, 0);
    *ppBuffer = pSlot->GetDataType(DataType_UL == 0xFFFFFFFFu ? 0 : DataType_UL, pSize_UL);
    // The playlist's first four bytes hold its size. With 16384 bytes available, a header of 12
    // gives 12, while one of 20000 gives 0 because it exceeds the buffer. Below four bytes there
    // is no header to read, so the size stays as it was.
    if (DataType_UL != 0xFFFFFFFFu && DataType_UL != 0 && *ppBuffer && *pSize_UL >= 4) {
      uint32_t Playlist_UL = 0;
      std::memcpy(&Playlist_UL, *ppBuffer, 4);
      *pSize_UL = Playlist_UL <= *pSize_UL ? Playlist_UL : 0;
    }
    return ZEPERR_NOERROR;
  }

  // ---- ANC playlists through the component -------------------------------------------------
  uint32_t mDemuxCalls_UL = 0, mMuxCalls_UL = 0, mForwardCalls_UL = 0;
  // A template because the demux and mux structs are separate types sharing these field names.
  template <class PARAMS> static void FillGeometry(CBrdSdiSlot *pSlot, PARAMS &Params_X) {
    CBrdSdiStream *pStream = pSlot->GetSdiStream();
    CSdiBrdExt *pExt = pStream->GetSdiBrdExt();
    const uint32_t Type_UL = pStream->GetStreamType();
    const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = GetVideoStdCharacteristic(pSlot->GetVidStd(), 0, 0);
    Params_X.pSlot = pSlot;
    Params_X.pAncSlot = &pSlot->GetAncBrdSlot();
    Params_X.NbLinks_UL = 1;
    Params_X.LinkFactor_UL = 1;
    Params_X.PlaylistsPerLink_UL = 1;
    Params_X.PlaylistType_UL = 1;
    Params_X.SampleRate_E = pRow_X->SampleRate_E;
    Params_X.LowLatencyMode_UL = pExt->GetLowLatencyMode(Type_UL);
    Params_X.AdaptedLowLatencyMode_UL = pSlot->GetAdaptedLowLatencyMode();
    Params_X.PlanarPacking_B = BufferPackingIsPlanar(pExt->GetBufPkg(Type_UL)) ? 1 : 0;
    // Only a setting of exactly 1 selects 10-bit VBI.
    Params_X.Vbi10Bits_B = pExt->GetVBI10Bits(Type_UL) == 1 ? 1 : 0;
    Params_X.ActiveSamples_UL = pRow_X->ActiveSamples;
    Params_X.ActiveLines_UL = pRow_X->ActiveLines;
    Params_X.TotalLines_UL = pRow_X->TotalLines;
    Params_X.Progressive_B = pRow_X->Progressive_B;
  }
  uint32_t SDI_DemuxPlaylist(CBrdSdiSlot *pSlot) override {
    // Counted before the component runs, so refused playlists count too.
    mDemuxCalls_UL++;
    ANC_DEMUX_PLAYLIST_PARAMS_IN Params_X{};
    FillGeometry(pSlot, Params_X);
    // Set here because FillGeometry handles only the fields common to both structs.
    Params_X.PlaylistFromUser_B = pSlot->GetAncBrdSlot().IsAncPlaylistFromUser() ? 1 : 0;
    return Playlists()->DemuxPlaylist(Params_X);
  }
  uint32_t SDI_MuxPlaylist(CBrdSdiSlot *pSlot) override {
    mMuxCalls_UL++;
    ANC_MUX_PLAYLIST_PARAMS_IN Params_X{};
    FillGeometry(pSlot, Params_X);
    return Playlists()->MuxPlaylist(Params_X);
  }
  uint32_t SDI_ForwardPlaylist(CBrdSdiSlot *pSlot) override {
    mForwardCalls_UL++;
    const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = GetVideoStdCharacteristic(pSlot->GetVidStd(), 0, 0);
    return Playlists()->ForwardPlaylist({pSlot, 1, 1, pRow_X->SampleRate_E});
  }
  uint32_t SDI_CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint32_t, uint32_t) override {
    return Playlists()->CheckAncPlaylistBuffer({pSlot, 1, 1, 1, BufferType_UL, pSlot->GetVidStd(), 0, 0});
  }

protected:
  void CreateBoardSpecificComponents() override {
    CSdiTestBoard::CreateBoardSpecificComponents();
    // The callbacks must agree with PlaylistToDataType: Y is playlist 0 and C is playlist 1. The
    // last one adds 2 per subframe, so subframe 1 has Y at 2 and C at 3.
    InsertComponent<IAncPlaylistComponent>(
        std::make_unique<CAncPlaylistComponent>(
            this, &PlaylistToDataType,
            [](uint32_t Type_UL) { return uint32_t(Type_UL == ZEP_SDI_BT_ANC_C || Type_UL == ZEP_SDI_BT_ANC_Y); },
            [](uint32_t Type_UL, uint32_t) { return Type_UL == ZEP_SDI_BT_ANC_Y ? 0u : 1u; },
            [](uint32_t Type_UL, uint32_t Subframe_UL) { return (Type_UL == ZEP_SDI_BT_ANC_Y ? 0u : 1u) + 2 * Subframe_UL; }),
        0);
  }
};
