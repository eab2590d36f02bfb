/*
 * Joins the generic board calls and the SDI calls in one object, on a shared base bound to this
 * board's driver interface. Many capability queries are answered inline from one bit of a feature
 * word; the stream and buffer calls go on to the driver interface. A stream is described by
 * SDI_FillBufQParam, which sizes and places its buffers and programs the channel's scenario, then
 * started by SDI_RxStart or SDI_TxStart and ended by the matching stop. The playlist calls work
 * per slot and read the stream's settings anew on each call.
 */
#pragma once
// The board class of the BrennB board ("zento-brennb"), a single-device PCIe
// 12G SDI capture and playout board of the second family. Its capabilities
// are bits of the two feature words of the board information; it reaches the
// hardware only through its CBrennBDrvIF.
//
// Files: BrennBBoard.cpp (construction, creation steps, reset, capabilities,
// refusals, configuration, watchdog, maintenance), BrennBBoardChannels.cpp
// (channel start, stop and status, buffer queues, slot buffers, playlists),
// BrennBBoardGenlock.cpp (genlock, offsets, phase, timecode and time).
//
// State: none of its own; the watchdog period and the controller's
// microcode version live in the board's shared block. Thread class: as
// CBoard; the RX status read holds board mutex 2, the phase measurement the
// board lock.

#include "Repository/Dbg/DbgMask.h"
#include "core/Board/Board.h"
#include "core/Boards/BrennCommon/BrennBoard.h"
#include "core/Sdi/ISdiBrd.h"
#include "driver/Brenn/DrvIFBrenn/Boards/BrennB/BrennBDrvIF.h"
#include "driver/Repository/DrvIF/OnBoardAddresses/SdiOnBoardAddressesMngr.h"

#include <cstdint>
#include <memory>

// The template base supplies mpDrvIF_X with the concrete driver type, so this class can call
// driver functions that the SDI driver interface need not declare. The pointer can be null, and
// the data path methods test it before they use it.
class CBrennBBoard : public CBrennBoardOn<CBrennBDrvIF_NS::CBrennBDrvIF>, public ISdiBrd {
public:
  static constexpr uint32_t BRDEXT_ID = 0x02000000;
  static constexpr uint32_t MODEL_CONFIG_10 = 75, MODEL_CONFIG_01 = 76;

  explicit CBrennBBoard(const BoardDescription &Description_X);
  ~CBrennBBoard() override;

  static uint32_t GetNbOfBoard();
  // Static, so the driver description can be read without a board object.
  static CDriverDescription GetDriverBoardDescription() { return CBrennBDrvIF_NS::CBrennBDrvIF::DriverDescription(); }

  // Lends the driver interface: the board keeps ownership through mpDrvIF_X, so the caller must
  // not delete it or hold it longer than the board lives. The result is null when there is no
  // driver interface.
  CBrennBDrvIF_NS::CBrennBDrvIF *GetBrennBDrvIF() { return mpDrvIF_X.get(); }
  // The same object as GetBrennBDrvIF, seen through its SDI interface by an implicit conversion.
  // The same ownership rule holds, and null stays null.
  ISdiDrvIF *GetSdiDrvIF() { return mpDrvIF_X.get(); }

  // Board delays in samples by sample-rate class (0 for another class).
  static int32_t GetRxDelay(SDI_SAMPLE_RATE Rate_E);
  static int32_t GetTxDelay(SDI_SAMPLE_RATE Rate_E);
  // The slot data type of an ANC playlist index; -1 above 15.
  static uint32_t AncPlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t PlaylistType_UL);
  // The content bits of the enabled-data mask of a queue.
  static uint32_t EnabledDataContent(uint32_t Mask_UL, uint32_t Links_UL);
  // The driver data-type values of a receiver's data-type mask.
  static uint32_t EnableDataTypeValue(uint32_t Mask_UL);
  // Needs the number of links where the enable side does not: one driver value covers the same
  // kind of data on several links, so a single link's bit is not enough to switch it off.
  static uint32_t DisableDataTypeValue(uint32_t Mask_UL, uint32_t Links_UL);
  // The phase of rx against the reference input, in samples of rx's raster.
  uint32_t RxPhase(uint32_t Reference_UL, uint32_t Rx_UL, uint32_t *pPhase_UL);

  // ---- Board calls ----------------------------------------------------------------------
  uint32_t GetBoardTime(int64_t *pTime_LL, uint32_t *pFrequency_UL) override;
  uint32_t RearmWatchdog() override;
  uint32_t SetBiDirCfg(uint32_t) override;
  uint32_t SupportsFrameAccuracyType(uint32_t Type_UL) override;
  uint32_t DetectCompanionCard(uint32_t CardType_UL, int *pPresent_i) override;
  uint32_t GetDfltBrdExtId() const override { return BRDEXT_ID; }
  uint32_t GetTxIdxOffsetForHwProcessing(uint32_t) override;
  uint32_t ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t) override;
  uint32_t SupportsSdFieldMerging(uint32_t Packing_UL) override;
  // The answer follows the board information and not the class. The two words number their bits
  // independently, so a word and its bit belong together: bit 1 of mA is the hardware time stamp,
  // bit 1 of mB the genlock circuit.
  uint32_t SupportsFieldMode() override { return Feature(mA, 12); }
  uint32_t SupportsLowLatency() override { return Feature(mA, 9); }
  uint32_t SupportsHardwareTimeStamp() override { return Feature(mA, 1); }
  uint32_t SupportsTickEvent(uint32_t Source_UL) override;
  uint64_t GetTickEventIntSrc(uint32_t Source_UL) override;
  uint32_t IsBiDir() override { return Feature(mA, 23); }
  uint32_t GetSlotTimeCode(CBrdSlot *pSlot, ZEP_TIMECODE *pTimeCode_X) override;
  uint32_t GetTimeCode(uint32_t Source_UL, int *pLocked_i, float *pRate_f, ZEP_TIMECODE *pTimeCode_X) override;
  uint32_t GetSlotRXSubframeIndex(CBrdSlot *pSlot, uint32_t *pIndex_UL) override;
  uint32_t GetSlotHardwareTimeStamp(CBrdSlot *pSlot, int64_t *pStamp_LL, uint32_t *pFrequency_UL) override;
  uint32_t TxReadyForFrameAccurate(uint32_t Type_UL, uint32_t Tx_UL) override;
  // Refreshes the buffer sizes in a slot's information from the queue description before a
  // subframe is sent. The queue must have been filled by SDI_FillBufQParam, because the first and
  // last subframe sizes are read from its user words.
  uint32_t UpdateTxBufferInfo(SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X,
                              const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pQueue_X, uint32_t LowLatencyMode_UL,
                              uint32_t Subframe_UL) override;
  // This board uses the channel, the low-latency mode and NoPrefill_UL; the format, the receiver,
  // the block count, the options and the links are ignored.
  uint32_t FillTXDriverProperties(int Tx_i, uint32_t Format_UL, uint32_t Rx_UL, uint32_t LowLatencyMode_UL,
                                  int Blocks_i, uint32_t NoPrefill_UL, uint32_t Options_UL, uint8_t Links_UB) override;
  // The answer is a word of the slot's buffer information, so no register is read and the driver
  // interface need not exist.
  uint32_t IsSlotFullyCaptured(CBrdSlot *pSlot, int *pCaptured_i) override;
  uint32_t GetBufferFilling(CBrdSlot *pSlot, uint32_t DataType_UL, uint32_t Rx_UL, uint32_t BufferHandle_UL,
                            uint32_t *pFilling_UL, SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X) override;
  // Last_i is reduced to true or false before it goes to the driver, so any value other than zero
  // marks the last filling. The slot itself is not used.
  uint32_t SetBufferFilling(CBrdSlot *pSlot, uint32_t DataType_UL, uint32_t Tx_UL, uint32_t Filling_UL,
                            int Last_i) override;
  // Mode 0 is accepted and changes nothing; another mode is refused as not implemented, whatever
  // the transmitter.
  uint32_t SetTxOutput(int Tx_i, uint32_t Mode_UL) override;
  uint32_t EnableLowLatencyDataBlock(int On_i) override;
  // Takes sizes from 0 to 4095; a larger one is refused before the register is touched.
  uint32_t ApplyLowLatencyAncBlockSize(uint32_t Size_UL) override;
  uint32_t GetBypassRelay(uint32_t, uint32_t *) override;
  uint32_t SetBypassRelay(uint32_t, uint32_t) override;
  uint32_t GetMRRSValue(uint32_t *) override;
  uint32_t SetMRRSValue(uint32_t) override;
  uint32_t SetWatchdogTimer(uint32_t PeriodMs_UL, uint32_t Type_UL) override;
  uint32_t ReadWatchdogTimerRegister(uint32_t *pPeriodMs_UL) override;
  uint32_t WatchdogHasTriggered(uint32_t *pTriggered_UL) override;
  uint32_t IsBoardConfigurable() override;
  uint32_t ValidateInputBoardConfiguration(uint32_t Config_UL) override;
  uint32_t BoardWriteConfig(uint32_t Config_UL) override;
  uint32_t EEPROMRead(uint8_t *pBuffer_UB, uint32_t *pSize_UL, uint32_t Address_UL, uint32_t Value_UL) override;
  uint32_t EEPROMWrite(const uint8_t *pBuffer_UB, uint32_t Size_UL, uint32_t Address_UL, uint32_t Value_UL) override;
  uint32_t ReadFabInfo(uint32_t *pWords_UL, uint32_t Count_UL) override;

  // ---- ISdiBrd: capabilities ------------------------------------------------------------
  uint32_t SDI_HasGenlockCircuitry() override { return Feature(mB, 1); }
  uint32_t SDI_HasGenlock2Circuitry() override { return Feature(mB, 25); }
  uint32_t SDI_SupportsVirtualGenlock() override { return Feature(mB, 22); }
  uint32_t SDI_HasSimRawVideo() override { return Feature(mB, 8); }
  uint32_t SDI_OnlineGenlockOffset() override { return Feature(mB, 2); }
  uint32_t SDI_Supports2048VidStd() override { return Feature(mB, 4); }
  uint32_t SDI_4KStreamSupport() override { return Feature(mB, 5); }
  uint32_t SDI_DL1080pSupport() override { return Feature(mB, 3); }
  uint32_t SDI_SupportsTicoTX() override { return Feature(mB, 9); }
  uint32_t SDI_SupportsTicoRX() override { return Feature(mB, 10); }
  uint32_t SDI_SupportsHdrSignaling() override { return Feature(mB, 7); }
  uint32_t SDI_SupportsRxStatusCorruptedANC() override { return Feature(mB, 11); }
  uint32_t SDI_SupportsRxStatusANCIntoSWZ() override { return Feature(mB, 12); }
  uint32_t SDI_SupportsRxRecoveringOutOfRange() override { return Feature(mB, 13); }
  uint32_t SDI_SupportsRxRecoveringSync() override { return Feature(mB, 14); }
  uint32_t SDI_SupportsRxRecoveringLineNb() override { return Feature(mB, 15); }
  uint32_t SDI_SupportsRxStatusOutOfRange() override { return Feature(mB, 16); }
  uint32_t SDI_SupportsRxStatusCorruptedSync() override { return Feature(mB, 17); }
  uint32_t SDI_SupportsRxStatusMissingSync() override { return Feature(mB, 18); }
  uint32_t SDI_SupportsRxStatusParasiteSync() override { return Feature(mB, 19); }
  uint32_t SDI_SupportsRxStatusInvalidLineNumber() override { return Feature(mB, 20); }
  uint32_t SDI_SupportsRxStatusEXT_CRC_EDH_Error() override { return Feature(mB, 21); }
  // Forwards to the board-level query, so this answer comes from mA bit 15 while its neighbours
  // read mB. Both calls therefore agree on whether a transmitter has its own offset.
  uint32_t SDI_SupportsTxOffset() override { return SupportsPerChnTxOffset(); }
  uint32_t SDI_SupportsCheckCrcLine(uint32_t *pFirst_UL, uint32_t *pCount_UL) override;
  // A constant and not a feature bit, so it is the same for each board of this class, whatever the
  // feature words hold.
  uint32_t SDI_GetNtscSupport() override { return 2; }
  uint32_t SDI_GetGenlockIdx(uint32_t, uint32_t *pCircuit_UL) override;
  uint32_t SDI_SupportsSecondaryANCPlaylists() override { return 1; }
  uint32_t SDI_SupportsRawProcessingMode() override { return 1; }
  uint32_t SDI_SupportsBlackburstFormatDetection(uint32_t) override { return 1; }
  // Answers 0, which callers read as success, without doing anything: enabling and disabling look
  // alike to the caller.
  uint32_t SDI_SetBlackBurstDetectionEnable(uint32_t, uint32_t) override { return 0; }
  uint32_t SDI_GetDualInterfaceChannelOffset(uint32_t Interface_UL, uint32_t) override;
  // The answer is packed. The playlist code reads bits 8 to 15 as the link factor and bits 16 to
  // 23 as the playlists per link, so 0x010400 would mean a factor of 4 and one playlist. It uses
  // these fields for 6G and 12G interfaces and sets its own values for the others.
  uint32_t SDI_Get6Gor12GTransportMode(uint32_t Interface_UL) override;
  uint32_t SDI_BlackFramePreload(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override;
  uint32_t SDI_SetHDMISource(uint32_t, uint32_t, uint32_t, uint32_t) override;
  uint32_t SDI_DetectHDMISts(uint32_t, uint32_t *) override;
  uint32_t SDI_HDMIReadEDID(uint32_t, uint8_t *, uint32_t *) override;
  uint32_t SDI_SetVCXO(uint32_t, uint32_t) override;
  uint32_t SDI_SetMultiCardSyncOutputSrc(uint32_t) override;
  uint32_t SDI_GetMulticardSyncFormat(uint32_t *, uint32_t *) override;
  uint32_t SDI_GetInitialGenlockUserConfig(uint32_t *, uint32_t *, int *, uint32_t *) override;

  // ---- ISdiBrd: data path (BrennBBoardChannels.cpp) -------------------------------------
  uint32_t SetInterface(bool Tx_B, uint32_t Index_UL, uint32_t Interface_UL, uint32_t Packing_UL, uint32_t Std_UL);
  // Fills pMain_X and also programs the channel's scenario, so it is more than a description. The
  // delay, the linked queue, the thumbnail ratio and the separate plane flag have no effect on
  // this board. On an error pMain_X may be partly filled.
  uint32_t SDI_FillBufQParam(uint32_t StreamType_UL, uint32_t ProcMode_UL, uint32_t VideoStd_UL, uint32_t Packing_UL,
                             uint32_t Delay_UL, uint32_t Preload_B, uint32_t LinePadding_UL,
                             uint32_t LowLatencyMode_UL, uint32_t FieldMerge_B, uint32_t Interface_UL,
                             SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X,
                             SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pLinked_X, uint32_t ThumbnailRatio_UL,
                             uint32_t SeparateBufferPerPlane_B) override;
  uint32_t SDI_RxStart(uint32_t Rx_UL, const SDI_RX_START_PARAM *pParam_X) override;
  uint32_t SDI_TxStart(uint32_t Tx_UL, const SDI_TX_START_PARAM *pParam_X) override;
  // The driver-level start records of the extension's start records.
  static void ConvertRxParamsForDrvIF(uint32_t Rx_UL, const SDI_RX_START_PARAM &Param_X,
                                      _SDI_RX_CHANNEL_START_PARAM *pRecord_X);
  // Static like its receiver twin: the record depends on the start parameters alone and no
  // register is touched, so a conversion can be tried without a board. The channel index is
  // ignored by both.
  static void ConvertTxParamsForDrvIF(uint32_t Tx_UL, const SDI_TX_START_PARAM &Param_X,
                                      _SDI_TX_CHANNEL_START_PARAM *pRecord_X);
  // The stop parameters are ignored by both stops. They succeed when there is no driver interface,
  // where the starts refuse.
  uint32_t SDI_RxStop(uint32_t Rx_UL, const SDI_STOP_PARAM *pParam_X) override;
  uint32_t SDI_TxStop(uint32_t Tx_UL, const SDI_STOP_PARAM *pParam_X) override;
  // Once pStatus_X is accepted, it is reset before anything can fail, so it reads as no signal
  // after an error. A successful return does not mean that a signal was found: the caller must
  // look at the record.
  uint32_t SDI_RxGetStatus(uint32_t Rx_UL, SDI_RX_STATUS *pStatus_X) override;
  uint32_t SDI_RxEnableDataType(uint32_t Rx_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t SDI_RxDisableDataType(uint32_t Rx_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t SDI_RxConfigCapturedVbiLines(uint32_t Rx_UL, uint32_t Std_UL, SDI_VBILINE *pLines_X,
                                        uint32_t Count_UL) override;
  uint32_t SDI_EngagePreload(uint32_t Tx_UL, uint32_t Interface_UL, uint32_t Packing_UL, uint32_t Std_UL,
                             uint32_t StreamType_UL) override;
  // Replaces the queue's whole content word, so the mask must name all the data wanted and not
  // just a change. A null queue is accepted and nothing is done.
  uint32_t SDI_SetEnabledDataType(IBufferQueue *pQueue, uint32_t Mask_UL, uint32_t Links_UL) override;
  // Both outputs are written together at the end, so they keep their old values when the call
  // fails. For an ANC buffer the size may differ from the allocated one, as room is kept behind
  // the playlist.
  uint32_t SDI_GetSlotBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL,
                             uint32_t LowLatencyMode_UL, uint32_t Subframe_UL) override;
  uint32_t SDI_GetSlotStatus(CBrdSdiSlot *pSlot, _ZEP_SDI_SLOTSTATUS *pStatus_X) override;
  // Uses the static lookup, which SDI_AncCarriedSampleTypes also calls, so that the virtual call
  // and the internal one share one table.
  uint32_t SDI_AncPlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t PlaylistType_UL) override {
    return AncPlaylistIdxToBufQDataType(Index_UL, PlaylistType_UL);
  }
  uint32_t SDI_DemuxPlaylist(CBrdSdiSlot *pSlot) override;
  uint32_t SDI_MuxPlaylist(CBrdSdiSlot *pSlot) override;
  uint32_t SDI_ForwardPlaylist(CBrdSdiSlot *pSlot) override;
  uint32_t SDI_CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint32_t Value_UL,
                                      uint32_t Value2_UL) override;
  // Bit n of the result stands for sample type n. A slot without a stream gives all ones, so a
  // caller cannot take a missing stream for one that carries nothing.
  uint64_t SDI_AncCarriedSampleTypes(CBrdSdiSlot *pSlot) override;

  // ---- ISdiBrd: genlock and timing (BrennBBoardGenlock.cpp) ------------------------------
  uint32_t SDI_SetGnlkSrc(uint32_t Source_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_GetGnlkSrc(uint32_t *pSource_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_DetectGenlockVideoStd(uint32_t *pStd_UL, uint32_t *pDivisor_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_DetectGnlkSts(uint32_t *pFirst_UL, uint32_t *pSecond_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_SetVirtualGnlkIncrement(uint32_t Increment_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_DisableVirtualGnlkIncrement(uint32_t Circuit_UL) override;
  uint32_t SDI_VirtualGenlockGetBoardSpecificParams(SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS *pParams_X) override;
  uint32_t SDI_GetMtgClockDivisor(uint32_t Circuit_UL) override;
  uint32_t SDI_SetGnlkVidStd(uint32_t Std_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_SetMtgVidStd(uint32_t Std_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_SetGnlkOff(uint32_t Offset_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_SetClockDivisor(uint32_t Divisor_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_SetGnlkWaitingFrames(uint32_t Frames_UL) override;
  uint32_t SDI_SetGnlkJitterWindow(uint32_t Window_UL) override;
  uint32_t SDI_DetectGnlkJitter(uint32_t *pJitter_UL) override;
  uint32_t SDI_SetTxOffset(uint32_t Tx_UL, const SDI_TX_OFFSET_PARAM *pParam_X) override;
  uint32_t SDI_GetBlackburstFormat(uint32_t Input_UL, uint32_t *pStd_UL, uint32_t *pDivisor_UL) override;
  uint32_t SDI_RxGetPhase(uint32_t Reference_UL, uint32_t Rx_UL, uint32_t *pPhase_UL) override {
    ZEP_OPERATION;
    return RxPhase(Reference_UL, Rx_UL, pPhase_UL);
  }

protected:
  void CreateDrvIF() override;
  std::vector<std::unique_ptr<IChannelReservationComponent>> CreateChannelReservationComponents() override;
  void CreateBoardSpecificComponents() override;
  void CreateBrdExts() override;
  uint32_t ReadBoardType() override { return ZEP_BOARDTYPE_ZENTO_SDI; }
  uint32_t ReadSerialNbExt() override;

  // Adds two feature bits, which works as a count because each is 0 or 1: with bits 1 and 25 of mB
  // both set the answer is 2.
  uint32_t NumberOfGenlock() override { return SDI_HasGenlockCircuitry() + SDI_HasGenlock2Circuitry(); }
  uint32_t SupportsVcxoCtrl() override { return Feature(mA, 16); }
  uint32_t SupportsRxPhaseMeasure() override { return Feature(mA, 14); }
  uint32_t SupportsPerChnTxOffset() override { return Feature(mA, 15); }
  uint32_t SupportsCompanionLTC() override { return Feature(mA, 2); }
  uint32_t SupportsHdmiMonitoring() override { return Feature(mA, 7); }
  // Also shapes the board memory: SDI_FillBufQParam passes it on as the second video path for each
  // queue, so it matters for streams that capture no thumbnail too.
  uint32_t SupportsThumbnails() override { return Feature(mA, 21); }
  uint32_t SupportsDelayLine() override { return Feature(mA, 8); }
  uint32_t SupportsInputCsc() override { return Feature(mA, 17); }
  uint32_t SupportsOutputCsc() override { return Feature(mA, 18); }
  uint32_t SupportsLinePadding() override { return Feature(mA, 13); }
  uint32_t SupportsFieldMerging() override { return Feature(mA, 11); }
  uint32_t SupportsTemperatureMonitoring() override { return Feature(mA, 6); }
  uint32_t SupportsOnBoardLTC() override { return Feature(mA, 19); }
  uint32_t SupportsGenlockSelection() override { return Feature(mA, 20); }
  uint32_t NumberOfBlackBurstConnector() override { return Feature(mB, 23); }
  uint32_t SupportsFrameDecimation() override { return Feature(mA, 10); }
  uint32_t NumberOfFPGALoopback() override;
  uint32_t SupportsWatchdogRxTxPassthrough() override { return Feature(mA, 5); }
  uint32_t SupportsWatchdogTxTristate() override { return Feature(mA, 24); }
  uint32_t IsStateChangeEventSupported() override;
  uint64_t ZEP2DRV_IntSrc(uint32_t) override;
  uint32_t SetIntMask(uint64_t) override;
  uint32_t ClrIntMask(uint64_t) override;

private:
  // Appends "<Operation> not supported on <board> board" and answers Result_UL.
  // Its line names the operation that was asked (its caller).
  uint32_t Refuse(const char *pOperation_c, uint32_t Result_UL, const char *pCaller_c = __builtin_FUNCTION());
  // The genlock component of a circuit, or null.
  IGenlockComponent *Genlock(uint32_t Circuit_UL) const;
  // Phase of one input from its latched register, in samples.
  int32_t GetRxChannelPhase(uint32_t Rx_UL, SDI_VIDEOSTD Std_E, bool DualLink_B, bool Map1_B);
  // Places the buffers of a queue in board memory: their addresses into the
  // queue's user words and into the parameters ROM (BrennBBoardAddresses.cpp).
  uint32_t PlaceOnBoardBuffers(const SdiBoardAddressesMngrParamsIn &In_X, SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *q);

};
