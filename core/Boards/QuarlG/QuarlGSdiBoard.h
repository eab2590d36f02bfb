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
  // Stores a 64-bit data-type mask in user words 0 and 1 of the queue.
  uint32_t SetEnabledDataType(IBufferQueue *pQueue_X, uint64_t Mask_ULL);
  uint32_t SDI_GetSlotBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL,
                             uint32_t Selector1_UL, uint32_t Selector2_UL) override;
  uint32_t SDI_RxGetStatus(uint32_t Channel_UL, SDI_RX_STATUS *pStatus_X) override;
  // The eight status words the driver left with a received set; all 0 on a
  // transmit stream.
  uint32_t SDI_GetSlotStatus(CBrdSdiSlot *pSlot, _ZEP_SDI_SLOTSTATUS *pStatus_X) override;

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
  // The on-board buffer mapping index of a stream: 1 on a 4K merged
  // interface, 0 on an 8K merged one, else 3 up to 4 bytes a pixel of the
  // packing and 2 above. The stream type and board model do not matter.
  static uint32_t QuarlG_GetBufferMapping(uint32_t StreamType_UL, uint32_t Model_UL, uint32_t Interface_UL,
                                          uint32_t Packing_UL);
  // One transport for every interface (0x01040101): spacing 1, one
  // sub-image, four links per 6G or 12G link.
  uint32_t SDI_Get6Gor12GTransportMode(uint32_t) override;
  // The links the mux builds playlists for: the eight physical links of a
  // dual interface are four pictures with their keys.
  uint32_t MuxLinkCount(uint32_t Links_UL, uint32_t SubImages_UL, uint32_t Interface_UL);
  // The playlist component and the genlock-less event tracker of the board.
  void CreateBoardSpecificComponents();

  // ---- Capabilities (fixed answers, or bits of the SDI and board words) ------------------------
  uint32_t SDI_HasGenlockCircuitry() override { return SdiWordBit(1); }
  uint32_t SDI_HasGenlock2Circuitry() override { return 0; }
  uint32_t SDI_SupportsVirtualGenlock() override { return SdiWordBit(22); }
  uint32_t SDI_OnlineGenlockOffset() override { return 1; }
  uint32_t SDI_SetGnlkWaitingFrames(uint32_t) override;
  uint32_t SDI_SetGnlkJitterWindow(uint32_t) override;
  uint32_t SDI_DetectGnlkJitter(uint32_t *) override;
  uint32_t SDI_SetHDMISource(uint32_t, uint32_t, uint32_t, uint32_t) override;
  uint32_t SDI_DetectHDMISts(uint32_t, uint32_t *) override;
  uint32_t SDI_HDMIReadEDID(uint32_t, uint8_t *, uint32_t *) override;
  uint32_t SDI_SetRxThumbnailsRatio(uint32_t, uint32_t) override { return ZEPERR_NOTSUPPORTED; }
  uint32_t SDI_SetRxThumbnailsFrameDecimation(uint32_t, uint32_t, uint32_t) override { return ZEPERR_NOTSUPPORTED; }
  uint32_t SDI_SupportsTxOffset() override { return BoardWordBit(14); }
  uint32_t SDI_Supports2048VidStd() override { return 1; }
  uint32_t SDI_4KStreamSupport() override { return SdiWordBit(5); }
  uint32_t SDI_DL1080pSupport() override { return 1; }
  uint32_t SDI_SupportsRxStatusOutOfRange() override { return SdiWordBit(16); }
  uint32_t SDI_SupportsRxStatusCorruptedSync() override { return SdiWordBit(11); }
  uint32_t SDI_SupportsRxStatusMissingSync() override { return SdiWordBit(18); }
  uint32_t SDI_SupportsRxStatusParasiteSync() override { return SdiWordBit(19); }
  uint32_t SDI_SupportsRxStatusInvalidLineNumber() override { return SdiWordBit(20); }
  uint32_t SDI_SupportsRxStatusEXT_CRC_EDH_Error() override { return SdiWordBit(21); }
  uint32_t SDI_SupportsRxStatusCorruptedANC() override { return SdiWordBit(11); }
  uint32_t SDI_SupportsRxStatusANCIntoSWZ() override { return SdiWordBit(12); }
  uint32_t SDI_SupportsRxRecoveringOutOfRange() override { return SdiWordBit(13); }
  uint32_t SDI_SupportsRxRecoveringSync() override { return SdiWordBit(14); }
  uint32_t SDI_SupportsRxRecoveringLineNb() override { return SdiWordBit(15); }
  uint32_t SDI_SupportsHdrSignaling() override { return 1; }
  // The CRC is checked on no particular line: first 0, second 7.
  uint32_t SDI_SupportsCheckCrcLine(uint32_t *pFirst_UL, uint32_t *pSecond_UL) override;
  // 0 for 4:4:4:4 16-bit RGBA, and for a packing the transmitter cannot play
  // on a stream type that transmits (its first played slot would fail).
  uint32_t SDI_ValidateBufferPacking(uint32_t Packing_UL, uint32_t StreamType_UL) override;
  uint32_t SDI_GetNtscSupport() override { return 1; }
  uint32_t SDI_CardSupportsUsEuClockMixing() override { return 1; }
  uint32_t SDI_TXSupportsUsEuClockMixing() override { return 0; }
  uint32_t SDI_8KStreamSupport() override { return 1; }
  uint32_t SDI_SupportsBlackbustOutput() override { return 0; }
  uint32_t SDI_SetBlackburstOutputSrc(uint32_t) override { return ZEPERR_NOTSUPPORTED; }
  uint32_t SDI_GetBlackburstOutputSrc(uint32_t *) override { return ZEPERR_NOTSUPPORTED; }
  uint32_t SDI_SetBlackburstOutputVidStd(uint32_t) override { return ZEPERR_NOTSUPPORTED; }
  uint32_t SDI_GetBlackburstOutputVidStd(uint32_t *) override { return ZEPERR_NOTSUPPORTED; }
  uint32_t SDI_SetBlackburstOutputOff(uint32_t) override { return ZEPERR_NOTSUPPORTED; }
  uint32_t SDI_GetBlackburstOutputOff(uint32_t *) override { return ZEPERR_NOTSUPPORTED; }
  uint32_t SDI_GetBlackburstOutputStatus(uint32_t *) override { return ZEPERR_NOTSUPPORTED; }
  uint32_t SDI_GetBlackburstFormat(uint32_t, uint32_t *, uint32_t *) override { return ZEPERR_INVALIDPROPERTY; }
  uint32_t SDI_SupportsMultiCardSync() override { return SdiWordBit(23); }
  uint32_t SDI_SetMultiCardSyncOutputSrc(uint32_t) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t SDI_SetBlackBurstDetectionEnable(uint32_t, uint32_t) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t SDI_GetMulticardSyncFormat(uint32_t *, uint32_t *) override;
  uint32_t SDI_SupportsRawProcessingMode() override { return SdiWordBit(8); }
  // The class's own questions, asked by the QuarlG board.
  uint32_t SupportsThumbnails() { return BoardWordBit(11); }
  uint32_t SupportsInputCsc() { return 1; }
  uint32_t SupportsOutputCsc() { return 1; }
  uint32_t SDI_GetSlotTimeStamp() { return ZEPERR_NOTSUPPORTED; }
  uint32_t SDI_GetMasterTimeStamp();
  uint32_t IsConfigurableThumbnailsSupported() { return 0; }

  // ---- Genlock, reference phase and board components (QuarlGSdiGenlock.cpp) --------------------
  // Each asks the genlock component of the index: none gives 6.
  uint32_t SDI_SetGnlkSrc(uint32_t Source_UL, uint32_t Index_UL) override;
  uint32_t SDI_GetGnlkSrc(uint32_t *pSource_UL, uint32_t Index_UL) override;
  uint32_t SDI_SetGnlkOff(uint32_t Offset_UL, uint32_t Index_UL) override;
  uint32_t SDI_SetGnlkVidStd(uint32_t Standard_UL, uint32_t Index_UL) override;
  // A board without a genlock component has no master timing generator to
  // program: its transmitters run on their own clock, and this answers 0 so
  // that they can still start.
  uint32_t SDI_SetMtgVidStd(uint32_t Standard_UL, uint32_t Index_UL) override;
  // 0 at once on a board without any genlock component.
  uint32_t SDI_SetClockDivisor(uint32_t Divisor_UL, uint32_t Index_UL) override;
  // A divisor, not an error code: 2 without a genlock component.
  uint32_t SDI_GetMtgClockDivisor(uint32_t Index_UL) override;
  uint32_t SDI_DetectGenlockVideoStd(uint32_t *pStandard_UL, uint32_t *pDivisor_UL, uint32_t Index_UL) override;
  uint32_t SDI_DetectGnlkSts(uint32_t *pLocked_UL, uint32_t *pStatus_UL, uint32_t Index_UL) override;
  uint32_t SDI_SetVirtualGnlkIncrement(uint32_t Increment_UL, uint32_t Index_UL) override;
  uint32_t SDI_DisableVirtualGnlkIncrement(uint32_t Index_UL) override;
  uint32_t SDI_VirtualGenlockGetBoardSpecificParams(SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS *pParams_X) override;
  uint32_t SDI_SetTxOffset(uint32_t Channel_UL, const SDI_TX_OFFSET_PARAM *pParam_X) override;
  uint32_t SDI_GetGenlockIdx(uint32_t StreamType_UL, uint32_t *pIndex_UL) override;
  uint32_t SDI_SetVCXO(uint32_t Index_UL, uint32_t Value_UL) override;
  uint32_t SDI_GetInitialGenlockUserConfig(uint32_t *pSource_UL, uint32_t *pStandard_UL, int *pValue_i,
                                           uint32_t *pDivisor_UL) override;
  // Reference 0 is the genlock input, 1 to 12 the RX channels 0 to 11.
  uint32_t SDI_RxGetPhase(uint32_t Reference_UL, uint32_t Channel_UL, uint32_t *pPhase_UL) override;
  // The driver phase of an RX channel with its path delay, in samples;
  // INT32_MIN (no phase) when the phase register cannot be read.
  int32_t GetRxChannelPhase(uint32_t Channel_UL, SDI_VIDEOSTD Std_E, bool DualLink_B, bool Map1_B);
  uint32_t NumberOfGenlock() { return SDI_HasGenlock2Circuitry() ? 2 : SDI_HasGenlockCircuitry() ? 1 : 0; }
  bool HasGenlockCircuitry(uint32_t Index_UL) { return Index_UL < NumberOfGenlock(); }
  uint32_t NumberOfBlackBurstConnector() { return SdiWordBit(23); }
  // Path delays in samples by rate class (SD, HD, 3G; 0 beyond).
  static int32_t GetRxDelay(SDI_SAMPLE_RATE Rate_E);
  static int32_t GetTxDelay(SDI_SAMPLE_RATE Rate_E);
  // The vertical-pulse offsets by internal standard; the RX phase uses the
  // first of each pair.
  static int32_t PulseOffset(uint32_t Std_UL);

  // ---- VBI capture lines and black-frame preload (QuarlGSdiExtras.cpp) ---------------------------
  // Up to 64 lines; the rest of the channel's 64 entries say "no line".
  uint32_t SDI_RxConfigCapturedVbiLines(uint32_t Channel_UL, uint32_t Standard_UL, SDI_VBILINE *pLines_X,
                                        uint32_t Count_UL) override;
  uint32_t SDI_BlackFramePreload(uint32_t StreamType_UL, uint32_t Standard_UL, uint32_t Packing_UL, uint32_t Count_UL,
                                 uint32_t Interface_UL) override;

private:
  // The link geometry of a slot's stream, as the playlist component reads it.
  struct GEOMETRY {
    uint32_t Links_UL, SubImages_UL, Multiplier_UL, Factor_UL;
    const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X;
    uint32_t LevelB_B;
    // 3G carried over two HD links, for the stream's keyer state.
    uint32_t TwoHdLinks_B;
  };
  GEOMETRY Geometry(CBrdSdiSlot &Slot_X);
  template <class PARAMS> void FillPlaylistParams(CBrdSdiSlot &Slot_X, const GEOMETRY &G_X, PARAMS &P_X);
  CQuarlGDrvIF_NS::CQuarlGSdiDrvIF *Sdi() const;
  // "<call> fails (<status>)" for a failed driver call, its converted status
  // returned; the channel calls print the converted status, the genlock
  // calls the driver's own.
  enum class PRINTED { CONVERTED, DRIVER };
  // Writes a driver failure as "%s fails (%08xh)" under the name of the
  // operation that made the call (pCaller_c, its __func__).
  uint32_t Report(const char *pCaller_c, const char *pCall_c, uint32_t Status_UL,
                  PRINTED Printed_E = PRINTED::CONVERTED) const;
  uint32_t SdiWordBit(uint32_t Bit_UL) const;
  uint32_t BoardWordBit(uint32_t Bit_UL) const;

  CQuarlGBoard *mpBoard_X; // not owned: the board owns the companion
};
