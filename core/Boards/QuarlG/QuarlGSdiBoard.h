#pragma once
// The SDI companion of a QuarlG board: the object behind the board's SDI
// contract. It keeps no state of its own: every answer comes from the board's
// capability words, its components, or the SDI sub-interface of the board's
// current driver interface, which it asks for at every call.
//
// Results are error codes; driver statuses are converted by the board.
// Thread class: no lock of its own; the SDI extension calls the start and
// stop paths under the board lock.

#include "Repository/Video/SdiVideoStd.h"
#include "core/Sdi/ISdiBrd.h"
#include "driver/Repository/DrvIF/Sdi/SdiChannelRecords.h"

#include <cstdint>

class CQuarlGBoard;
struct QUARLGBOARD_SHAREDINFO;
namespace CQuarlGDrvIF_NS {
class CQuarlGDrvIF;
class CQuarlGSdiDrvIF;
} // namespace CQuarlGDrvIF_NS

class CQuarlGSdiBoard : public ISdiBrd {
public:
  explicit CQuarlGSdiBoard(CQuarlGBoard *pBoard_X) : mpBoard_X(pBoard_X) {}

  CQuarlGDrvIF_NS::CQuarlGDrvIF *GetQuarlGDrvIF() const;

  // ---- Channel start and stop ---------------------------------------------------------------
  uint32_t SDI_RxStart(uint32_t Channel_UL, const SDI_RX_START_PARAM *pParam_X) override;
  uint32_t SDI_TxStart(uint32_t Channel_UL, const SDI_TX_START_PARAM *pParam_X) override;
  uint32_t SDI_RxStop(uint32_t Channel_UL, const SDI_STOP_PARAM *pParam_X) override;
  uint32_t SDI_TxStop(uint32_t Channel_UL, const SDI_STOP_PARAM *pParam_X) override;
  uint32_t SDI_RxEnableDataType(uint32_t Channel_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t SDI_RxDisableDataType(uint32_t Channel_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t SDI_EngagePreload(uint32_t Channel_UL, uint32_t Interface_UL, uint32_t Packing_UL, uint32_t Standard_UL,
                             uint32_t StreamType_UL) override;
  uint32_t SetInterface(uint32_t Direction_UL, uint32_t Channel_UL, uint32_t Interface_UL, uint32_t Packing_UL,
                        uint32_t Standard_UL);
  // The channel start records of the sub-interface; 1, or 0 for a null
  // output record.
  uint32_t ConvertRxParamsForDrvIF(uint32_t Channel_UL, const SDI_RX_START_PARAM &Param_X,
                                   _SDI_RX_CHANNEL_START_PARAM *pRecord_X);
  uint32_t ConvertTxParamsForDrvIF(uint32_t Channel_UL, const SDI_TX_START_PARAM &Param_X,
                                   _SDI_TX_CHANNEL_START_PARAM *pRecord_X);
  // The driver data-type masks of the groups an SDI data mask keeps (enable)
  // or mutes on every link it has (disable).
  static uint32_t RxEnableMask(uint32_t SdiMask_UL);
  static uint32_t RxDisableMask(uint32_t SdiMask_UL, uint32_t NbLinks_UL);
  // The preload count of a stream type: 1, 2 (two coupled links) or 4.
  static uint32_t PreloadCount(uint32_t StreamType_UL);

  // ---- Queues and slots -----------------------------------------------------------------------
  uint32_t SDI_FillBufQParam(uint32_t StreamType_UL, uint32_t ProcMode_UL, uint32_t VideoStd_UL, uint32_t Packing_UL,
                             uint32_t Delay_UL, uint32_t Preload_B, uint32_t LinePadding_UL, uint32_t LowLatencyMode_UL,
                             uint32_t FieldMerge_B, uint32_t Interface_UL,
                             SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X,
                             SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pLinked_X, uint32_t ThumbnailRatio_UL,
                             uint32_t SeparateBufferPerPlane_B) override;
  uint32_t SDI_SetEnabledDataType(IBufferQueue *pQueue_X, uint32_t SdiMask_UL, uint32_t SubStreams_UL) override;
  // The 64-bit data-type mask of an SDI data mask.
  static uint64_t EnabledDataTypes(uint32_t SdiMask_UL, uint32_t SubStreams_UL);
  uint32_t SDI_GetSlotBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL,
                             uint32_t Selector1_UL, uint32_t Selector2_UL) override;
  uint32_t SDI_RxGetStatus(uint32_t Channel_UL, SDI_RX_STATUS *pStatus_X) override;
  // The eight status words the driver left with a received set; all 0 on a
  // transmit stream.
  uint32_t SDI_GetSlotStatus(CBrdSdiSlot *pSlot, SDI_SLOTSTATUS_RECORD *pStatus_X) override;

  // ---- Ancillary playlists through the board's playlist component ------------------------------
  uint32_t SDI_DemuxPlaylist(CBrdSdiSlot *pSlot) override;
  uint32_t SDI_MuxPlaylist(CBrdSdiSlot *pSlot) override;
  uint32_t SDI_ForwardPlaylist(CBrdSdiSlot *pSlot) override;
  uint32_t SDI_CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint32_t Selector1_UL,
                                      uint32_t Selector2_UL) override;
  uint32_t SDI_AncPlaylistIdxToBufQDataType(uint32_t, uint32_t Index_UL) override {
    return AncPlaylistIdxToBufQDataType(Index_UL);
  }
  // Playlists 0 to 7: the ancillary Y and C buffers of links 1 to 4.
  static uint32_t AncPlaylistIdxToBufQDataType(uint32_t Index_UL);
  // 6G and 12G interfaces carry one sub-image over four links.
  uint32_t SDI_Get6Gor12GTransportMode(uint32_t Interface_UL) override;
  // The playlist component and the genlock-less event tracker of the board.
  void CreateBoardSpecificComponents();

  // ---- Capabilities ---------------------------------------------------------------------------
  uint32_t SDI_HasGenlockCircuitry() override { return 0; }
  uint32_t SDI_Supports2048VidStd() override { return 1; }
  uint32_t SDI_DL1080pSupport() override { return 1; }
  uint32_t SDI_SupportsHdrSignaling() override { return 1; }
  uint32_t SDI_GetNtscSupport() override { return 5; }
  uint32_t SDI_SetVCXO(uint32_t Index_UL, uint32_t Value_UL) override;
  // A board without genlock circuitry has no master timing generator to
  // program: its transmitters run on their own clock, and these answer 0.
  uint32_t SDI_SetMtgVidStd(uint32_t Standard_UL, uint32_t Index_UL) override;
  uint32_t SDI_SetClockDivisor(uint32_t Divisor_UL, uint32_t Index_UL) override;

private:
  // The link geometry of a slot's stream, as the playlist component reads it.
  struct GEOMETRY {
    uint32_t Links_UL, SubImages_UL, Multiplier_UL, Factor_UL;
    const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X;
    uint32_t LevelB_B;
  };
  GEOMETRY Geometry(CBrdSdiSlot &Slot_X);
  template <class PARAMS> void FillPlaylistParams(CBrdSdiSlot &Slot_X, const GEOMETRY &G_X, PARAMS &P_X);
  CQuarlGDrvIF_NS::CQuarlGSdiDrvIF *Sdi() const;
  uint32_t Report(const char *pCall_c, uint32_t Status_UL) const;

  CQuarlGBoard *mpBoard_X; // not owned: the board owns the companion
};
