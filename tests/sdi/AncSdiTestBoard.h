#pragma once
// The test-only SDI platform with ANC playlists: beside the video buffer
// (data type 0) each slot has the ANC C playlist (data type 1, playlist
// index 1) and the ANC Y playlist (data type 2, playlist index 0) of
// ANC_BYTES each, and the board owns the ANC playlist component.

#include "sdi/SdiTestBoard.h"

#include "core/Components/AncPlaylistComponent.h"

class CAncSdiTestBoard : public CSdiTestBoard {
public:
  enum : uint32_t { ANC_C_DATA_TYPE = 1, ANC_Y_DATA_TYPE = 2, DEFAULT_ANC_BYTES = 16384 };
  uint32_t mAncBytes_UL = DEFAULT_ANC_BYTES;

  CAncPlaylistComponent *Playlists() {
    return static_cast<CAncPlaylistComponent *>(GetComponent<IAncPlaylistComponent>(0));
  }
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
    uint32_t Result_UL = CSdiTestBoard::SDI_FillBufQParam(Type_UL, ProcMode_UL, Std_UL, Packing_UL, Delay_UL,
                                                          Preload_UL, Padding_UL, LowLatency_UL, FieldMerge_UL,
                                                          Interface_UL, pMain_X, pLinked_X, Ratio_UL, Separate_UL);
    pMain_X->pBufferSize_UL[ANC_C_DATA_TYPE] = mAncBytes_UL;
    pMain_X->pBufferSize_UL[ANC_Y_DATA_TYPE] = mAncBytes_UL;
    return Result_UL;
  }
  uint32_t SDI_GetSlotBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL,
                             uint32_t, uint32_t) override {
    uint32_t DataType_UL = ZepBufferTypeToDataType(BufferType_UL, 0);
    *ppBuffer = pSlot->GetDataType(DataType_UL == 0xFFFFFFFFu ? 0 : DataType_UL, pSize_UL);
    return ZEPERR_NOERROR;
  }

protected:
  void CreateBoardSpecificComponents() override {
    CSdiTestBoard::CreateBoardSpecificComponents();
    InsertComponent<IAncPlaylistComponent>(
        std::make_unique<CAncPlaylistComponent>(
            this, &PlaylistToDataType,
            [](uint32_t Type_UL) { return uint32_t(Type_UL == ZEP_SDI_BT_ANC_C || Type_UL == ZEP_SDI_BT_ANC_Y); },
            [](uint32_t Type_UL, uint32_t) { return Type_UL == ZEP_SDI_BT_ANC_Y ? 0u : 1u; },
            [](uint32_t Type_UL, uint32_t Subframe_UL) { return (Type_UL == ZEP_SDI_BT_ANC_Y ? 0u : 1u) + 2 * Subframe_UL; }),
        0);
  }
};
