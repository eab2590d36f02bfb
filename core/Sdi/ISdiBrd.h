#pragma once
// The SDI contract of a board: every SDI-capable platform board class
// implements it beside CBoard and hands it to its SDI extension. The SDI
// extension, streams and slots reach the hardware only through it.
//
// Results are error codes (0 success) unless the name is a query (Supports,
// Has, Is...), which answers 0 or non-zero without side effects. Channel
// arguments are physical channel indexes, circuit arguments genlock circuits
// 0 or 1. The defaults below are the answers of a board without the feature:
// queries 0, operations 4 (not implemented). The data path (queue
// description, buffers, channel start and stop) has no default.
//
// Thread class: called on application threads; the extension holds the board
// lock around its setters; platforms take their own named mutexes inside.

#include "ZephrinHD.h"
#include "core/Sdi/SdiBrdRecords.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvProtocol.h"

#include <cstdint>

class CBrdSdiSlot;
class IBufferQueue;

class ISdiBrd {
public:
  virtual ~ISdiBrd() = default;

  virtual uint32_t SDI_HasGenlockCircuitry() { return 0; }
  virtual uint32_t SDI_HasGenlock2Circuitry() { return 0; }
  virtual uint32_t SDI_SupportsVirtualGenlock() { return 0; }
  virtual uint32_t SDI_HasSimRawVideo() { return 0; }
  virtual uint32_t SDI_OnlineGenlockOffset() { return 0; }
  virtual uint32_t SDI_FillBufQParam(uint32_t StreamType_UL, uint32_t ProcMode_UL, uint32_t VideoStd_UL,
                                     uint32_t Packing_UL, uint32_t Delay_UL, uint32_t Preload_B,
                                     uint32_t LinePadding_UL, uint32_t LowLatencyMode_UL, uint32_t FieldMerge_B,
                                     uint32_t Interface_UL, SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X,
                                     SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pLinked_X, uint32_t ThumbnailRatio_UL,
                                     uint32_t SeparateBufferPerPlane_B) = 0;
  virtual uint32_t SDI_SetGnlkOff(uint32_t, uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_VirtualGenlockGetBoardSpecificParams(SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS *) {
    return ZEPERR_NOTIMPLEMENTED;
  }
  virtual uint32_t SDI_SetVirtualGnlkIncrement(uint32_t, uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_DisableVirtualGnlkIncrement(uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_SetGnlkSrc(uint32_t, uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_GetGnlkSrc(uint32_t *, uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_BlackFramePreload(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
    return ZEPERR_NOTIMPLEMENTED;
  }
  // An unavailable channel or a driver failure is an error; no signal is not.
  virtual uint32_t SDI_RxGetStatus(uint32_t Channel_UL, SDI_RX_STATUS *pStatus_X) = 0;
  virtual uint32_t SDI_DemuxPlaylist(CBrdSdiSlot *) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_MuxPlaylist(CBrdSdiSlot *) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_ForwardPlaylist(CBrdSdiSlot *) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_RxGetPhase(uint32_t, uint32_t, uint32_t *) { return ZEPERR_NOTIMPLEMENTED; }
  // A null list with count 0 clears the capture lines of the channel.
  virtual uint32_t SDI_RxConfigCapturedVbiLines(uint32_t, uint32_t, SDI_VBILINE *, uint32_t) { return 0; }
  virtual uint32_t SDI_RxStart(uint32_t Channel_UL, const SDI_RX_START_PARAM *pParam_X) = 0;
  virtual uint32_t SDI_RxEnableDataType(uint32_t, const SDI_RX_CHANGE_DATA_TYPE_PARAM *) { return 0; }
  virtual uint32_t SDI_RxDisableDataType(uint32_t, const SDI_RX_CHANGE_DATA_TYPE_PARAM *) { return 0; }
  virtual uint32_t SDI_TxStart(uint32_t Channel_UL, const SDI_TX_START_PARAM *pParam_X) = 0;
  virtual uint32_t SDI_RxStop(uint32_t Channel_UL, const SDI_STOP_PARAM *pParam_X) = 0;
  virtual uint32_t SDI_TxStop(uint32_t Channel_UL, const SDI_STOP_PARAM *pParam_X) = 0;
  // Either output may be null; 25 while the reference is absent or unstable.
  virtual uint32_t SDI_DetectGenlockVideoStd(uint32_t *, uint32_t *, uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_DetectGnlkSts(uint32_t *, uint32_t *, uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_GetSlotBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer,
                                     uint32_t *pSize_UL, uint32_t LowLatencyMode_UL, uint32_t Subframe_UL) = 0;
  virtual uint32_t SDI_CheckANCPlaylistBuffer(CBrdSdiSlot *, uint32_t, uint32_t, uint32_t) { return 0; }
  virtual uint32_t SDI_SetClockDivisor(uint32_t, uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_SetGnlkVidStd(uint32_t, uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_SetMtgVidStd(uint32_t, uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_SetGnlkWaitingFrames(uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_SetGnlkJitterWindow(uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_DetectGnlkJitter(uint32_t *);
  virtual uint32_t SDI_SetHDMISource(uint32_t, uint32_t, uint32_t, uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_DetectHDMISts(uint32_t, uint32_t *) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_HDMIReadEDID(uint32_t, uint8_t *, uint32_t *) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_SetEnabledDataType(IBufferQueue *, uint32_t, uint32_t) { return 0; }
  virtual uint32_t SDI_SetTxOffset(uint32_t, const SDI_TX_OFFSET_PARAM *) { return 0; }
  virtual uint32_t SDI_SetRxThumbnailsRatio(uint32_t, uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_SetRxThumbnailsFrameDecimation(uint32_t, uint32_t, uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_SupportsTxOffset() { return 0; }
  virtual uint32_t SDI_Supports2048VidStd() { return 0; }
  virtual uint32_t SDI_4KStreamSupport() { return 0; }
  virtual uint32_t SDI_DL1080pSupport() { return 0; }
  virtual uint32_t SDI_HDMIMonitoringOutputsNb() { return 0; }
  virtual uint32_t SDI_SetVCXO(uint32_t, uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_GetInitialGenlockUserConfig(uint32_t *, uint32_t *, int *, uint32_t *);
  virtual uint32_t SDI_SupportsTicoTX() { return 0; }
  virtual uint32_t SDI_SupportsTicoRX() { return 0; }
  virtual uint32_t SDI_SupportsRxStatusOutOfRange() { return 0; }
  virtual uint32_t SDI_SupportsRxStatusCorruptedSync() { return 0; }
  virtual uint32_t SDI_SupportsRxStatusMissingSync() { return 0; }
  virtual uint32_t SDI_SupportsRxStatusParasiteSync() { return 0; }
  virtual uint32_t SDI_SupportsRxStatusInvalidLineNumber() { return 0; }
  virtual uint32_t SDI_SupportsRxStatusEXT_CRC_EDH_Error() { return 0; }
  virtual uint32_t SDI_SupportsRxStatusCorruptedANC() { return 0; }
  virtual uint32_t SDI_SupportsRxStatusANCIntoSWZ() { return 0; }
  virtual uint32_t SDI_SupportsRxRecoveringOutOfRange() { return 0; }
  virtual uint32_t SDI_SupportsRxRecoveringSync() { return 0; }
  virtual uint32_t SDI_SupportsRxRecoveringLineNb() { return 0; }
  virtual uint32_t SDI_SupportsHdrSignaling() { return 0; }
  // Either pointer may be null.
  virtual uint32_t SDI_SupportsCheckCrcLine(uint32_t *, uint32_t *) { return 0; }
  virtual uint32_t SDI_EngagePreload(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
  virtual uint32_t SDI_GetSlotStatus(CBrdSdiSlot *, _ZEP_SDI_SLOTSTATUS *) { return 0; }
  // The board's last word on a packing.
  virtual uint32_t SDI_ValidateBufferPacking(uint32_t, uint32_t) { return 1; }
  virtual uint32_t SDI_GetGenlockIdx(uint32_t, uint32_t *pCircuit_UL) {
    if (pCircuit_UL)
      *pCircuit_UL = 0;
    return 0;
  }
  // Bit 0: 487-line NTSC; bit 1: 480-line with non-planar packings; bit 2:
  // 480-line with planar packings.
  virtual uint32_t SDI_GetNtscSupport() { return 0; }
  virtual uint32_t SDI_CardSupportsUsEuClockMixing() { return 0; }
  virtual uint32_t SDI_TXSupportsUsEuClockMixing() { return 0; }
  virtual uint32_t SDI_GetMtgClockDivisor(uint32_t) { return 0; }
  // Byte 0 transport mode (non-zero when carried, also the RX link spacing),
  // byte 1 a multiplier, byte 2 the sub-links, byte 3 the channel step.
  virtual uint32_t SDI_Get6Gor12GTransportMode(uint32_t) { return 0; }
  virtual uint32_t SDI_8KStreamSupport() { return 0; }
  virtual uint32_t SDI_SupportsBlackbustOutput() { return 0; }
  virtual uint32_t SDI_SetBlackburstOutputSrc(uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_GetBlackburstOutputSrc(uint32_t *) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_SetBlackburstOutputVidStd(uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_GetBlackburstOutputVidStd(uint32_t *) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_SetBlackburstOutputOff(uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_GetBlackburstOutputOff(uint32_t *) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_GetBlackburstOutputStatus(uint32_t *) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_TxSupportFillAndKey4K() { return 0; }
  virtual uint32_t SDI_AncPlaylistIdxToBufQDataType(uint32_t, uint32_t) { return 0xFFFFFFFF; }
  virtual uint32_t SDI_SupportsSecondaryANCPlaylists() { return 0; }
  virtual uint32_t SDI_Is2048pTreatedAs16_9() { return 0; }
  virtual uint32_t SDI_IsForcedGenlockingNeededForPluralLinksInterfaces() { return 0; }
  virtual uint32_t SDI_SupportsBlackburstFormatDetection(uint32_t) { return 0; }
  virtual uint32_t SDI_GetBlackburstFormat(uint32_t, uint32_t *, uint32_t *) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_SupportsMultiCardSync() { return 0; }
  virtual uint32_t SDI_SetMultiCardSyncOutputSrc(uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_SetBlackBurstDetectionEnable(uint32_t, uint32_t) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SDI_GetMulticardSyncFormat(uint32_t *, uint32_t *) { return ZEPERR_NOTIMPLEMENTED; }
  // Low 16 bits: channel distance between the two links of a dual interface.
  virtual uint32_t SDI_GetDualInterfaceChannelOffset(uint32_t, uint32_t) { return 0; }
  virtual uint32_t SDI_SupportsRawProcessingMode() { return 0; }
  // The sample types whose ANC packets one of the slot's playlists carries
  // (bit n: sample type n); all ones where the board does not say.
  virtual uint64_t SDI_AncCarriedSampleTypes(CBrdSdiSlot *) { return ~0ull; }
  // The buffer-queue data type an ANC buffer type of the slot names, from
  // the one the buffer-type table gives (DataType_UL): that of the playlist
  // its sample type travels in, where the board's playlists say otherwise.
  virtual uint32_t SDI_AncBufferQueueDataType(CBrdSdiSlot *, uint32_t, uint32_t DataType_UL) { return DataType_UL; }
};
