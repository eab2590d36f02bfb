#pragma once
// The board class of the QuarlF platform ("kavra-quarlf"): one logical board
// made of one PCIe device, or of two devices of one card joined by a
// multi-board PCIe switch ("kavra-mbs"). It chooses its devices and switch at
// construction from the listing of logical boards, opens the switch before
// the devices, maps board-level channels and streams to the device that
// serves them, and folds the answers of board-wide questions over its
// devices.
//
// Files: QuarlFBoard.cpp (listing, construction, opening, fan-out, shared
// slice, reset, capabilities).
//
// State: the platform slice (forty words) in front of the board's shared
// block, common to every process that has the board open. Thread class: as
// CBoard.

#include "Repository/Dbg/DbgMask.h"
#include "core/Board/Board.h"
#include "core/Boards/QuarlCommon/QuarlPulseOffsets.h"
#include "core/Gateway/MultiBoardSwitchBoard.h"
#include "core/Sdi/ISdiBrd.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFDrvIF.h"
#include "driver/Repository/DrvIF/Sdi/SdiChannelRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IGenlockComponent;
class IOutBlackburstComponent;

// One logical board as the listing finds it.
struct _QuarlF_LOGICAL_BOARD_INDEXES {
  std::optional<uint32_t> FirstDevice_UL;
  std::optional<uint32_t> SecondDevice_UL;
  std::optional<uint32_t> SwitchIndex_UL;
  uint32_t MultiDevice_B = 0;
  std::string PCIeIdKey;
};

// The platform slice of the board's shared block (160 bytes).
struct QUARLFBOARD_SHAREDINFO {
  uint32_t SecondFpgaVersion_UL;
  uint32_t SecondRequestedFpgaVersion_UL;
  uint32_t SecondNextDescriptorAddress_UL;
  uint32_t pClkDiv_UL[2];
  uint32_t pGnlkVidStd_UL[2];
  uint32_t pMtgVidStd_UL[2];
  uint32_t pMtgClkDiv_UL[2];
  uint32_t pGnlkSrc_UL[2];
  uint32_t pGnlkOffset_UL[2];
  uint32_t pTxOutputMode_UL[12];
  uint32_t pTxProcessing_UL[12];
  uint32_t LastMtgStdCharacteristic_UL;
};
static_assert(sizeof(QUARLFBOARD_SHAREDINFO) == 160, "QuarlF platform slice");

// The genlock pulse offsets of the devices of board models 94, 97 and 100
// (the other models take GL_Quarl_ppV_PulseOffset_i): per internal SDI
// standard, against a black-burst reference and against any other.
extern const int32_t GL_QuarlF_T4B_ppV_PulseOffset_i[QUARL_PULSE_OFFSET_STANDARDS][2];

// The on-board memory layout of a stream (the address rule's mapping 0 to 5).
uint32_t QuarlF_GetBufferMapping(uint32_t StreamType_UL, uint32_t BoardModel_UL, uint32_t Interface_UL,
                                 uint32_t Packing_UL);

class CQuarlFBoard : public CBoard, public ISdiBrd {
public:
  static constexpr uint32_t BRDEXT_ID = 0x02000000;
  static constexpr uint32_t VERSION_WORD = 0x06020001;
  static constexpr uint32_t NO_MASTER = 0xFFFFFFFF;
  static constexpr uint8_t NO_LOCAL_CHANNEL = 0xFF;

  explicit CQuarlFBoard(const BoardDescription &Description_X);
  // Shared with the platform's variants, which pass their own driver.
  CQuarlFBoard(const BoardDescription &Description_X, const CDriverDescription &Driver_X);
  ~CQuarlFBoard() override;

  static CDriverDescription DriverDescription();
  // The logical boards of the first NbOfDevices device nodes and of every
  // multi-board switch: switch entries in switch order, then the entries
  // devices started, in device order.
  static std::vector<_QuarlF_LOGICAL_BOARD_INDEXES> ListDetectedLogicalBoards(uint32_t NbOfDevices_UL);
  static uint32_t GetNbOfBoard();

  // ---- Devices ---------------------------------------------------------------------------
  uint32_t GetNbDrvIF() const override { return mpSecondDrvIF_X ? 2 : 1; }
  CQuarlFDrvIF_NS::CQuarlFDrvIF *GetDrvIFByIndex(uint32_t Index_UL);
  // The device serving board-level RX (IsRx_B) or TX channel Channel_UL and
  // the channel's index there (0xFF and null beyond both devices).
  CQuarlFDrvIF_NS::CQuarlFDrvIF *GetDrvIF(uint32_t IsRx_B, uint32_t Channel_UL, uint8_t *pLocalChannel_UB);
  CSkelDrvIF *GetDrvIF(uint32_t StreamType_UL) override;
  uint32_t GetMasterDeviceIndex() const { return mMasterDevice_UL; }
  uint32_t IsComponentMissing() const { return mComponentMissing_B; }
  CMultiBoardSwitchBoard *GetSwitch() { return mpSwitch_X.get(); }
  QUARLFBOARD_SHAREDINFO *GetPlatformSharedInfo() { return mpShared_X; }
  uint32_t IsBoardFeatureSupported(uint32_t Mask_UL);

  // ---- Board state, folded over the devices ----------------------------------------------
  uint32_t GetBoardIsOpened() override;
  uint32_t GetBoardIsOK() override;
  uint32_t GetBoardIsAwakening() override;
  uint32_t GetBoardIsRemoved() override;
  uint32_t GetBoardIsLowPowerMode() override;
  uint32_t GetBoardIsVACCompatible() override;

  // ---- Shared block ------------------------------------------------------------------------
  uint32_t GetSharedInfoSize() override;
  void SetSharedInfoPtr(unsigned char *pStart) override;

  // ---- Board calls ---------------------------------------------------------------------------
  uint32_t GetBoardTime(int64_t *pTime_LL, uint32_t *pFrequency_UL) override;
  uint32_t RearmWatchdog() override;
  // No configurable bidirectional set on this platform.
  uint32_t SetBiDirCfg(uint32_t) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t SupportsFrameAccuracyType(uint32_t Type_UL) override;
  uint32_t DetectCompanionCard(uint32_t CardType_UL, int *pPresent_i) override;
  uint32_t GetDfltBrdExtId() const override { return BRDEXT_ID; }
  uint32_t SupportsSdFieldMerging(uint32_t Packing_UL) override;
  uint32_t SupportsFieldMode() override { return 1; }
  uint32_t SupportsLowLatency() override { return FeatureA(2); }
  uint32_t SupportsHardwareTimeStamp() override { return 1; }
  uint32_t SupportsControlMRRS() override { return 1; }
  uint32_t IsBiDir() override { return FeatureA(11); }
  uint32_t IsDynamicBiDirSupported() override { return FeatureA(16); }
  uint32_t IsDynamicBiDir12GSupported() override { return FeatureB(19); }
  // Driver property 362 of the first device (0 when it cannot be read).
  uint32_t IsDynamicBiDirActived() override;
  // The same index in the other direction while the board's channels turn
  // round; the channel itself otherwise.
  CHN_AVAILABILITY_CHANNEL GetDynamicBiDirAssociatedChannel(const CHN_AVAILABILITY_CHANNEL &Channel_X) override;
  // The mode goes to the channel-mode property of the serving device's
  // local RX channel.
  uint32_t SetChnMode(uint32_t Channel_UL, uint32_t Mode_UL) override;
  uint32_t IsConfigurableThumbnailsSupported() override { return FeatureB(23); }
  uint32_t SupportsThumbnailsFrameDecimation() override { return FeatureB(24); }
  uint32_t SupportsFullThumbnailsRatios() override { return FeatureB(31); }
  uint32_t GetTemperature(uint32_t *pValue_UL) override;
  uint32_t WatchdogHasTriggered(uint32_t *pTriggered_UL) override;
  uint32_t SetWatchdogTimer(uint32_t PeriodMs_UL, uint32_t Type_UL) override;
  uint32_t ReadWatchdogTimerRegister(uint32_t *pPeriodMs_UL) override;

  // ---- Buffer filling, data-block low latency, slot records (QuarlFBoardFilling.cpp) ---------
  uint32_t GetBufferFilling(CBrdSlot *pSlot_X, uint32_t DataType_UL, uint32_t Rx_UL, uint32_t BufferHandle_UL,
                            uint32_t *pFilling_UL, SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X) override;
  uint32_t SetBufferFilling(CBrdSlot *pSlot_X, uint32_t DataType_UL, uint32_t Tx_UL, uint32_t Filling_UL,
                            int Final_i) override;
  // Every device in order; the first failing device ends the call (the
  // devices before it stay switched).
  uint32_t EnableLowLatencyDataBlock(int On_i) override;
  uint32_t ApplyLowLatencyAncBlockSize(uint32_t Size_UL) override;
  uint32_t UpdateTxBufferInfo(SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X,
                              const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X, uint32_t LowLatencyMode_UL,
                              uint32_t Subframe_UL) override;
  uint32_t GetSlotRXSubframeIndex(CBrdSlot *pSlot_X, uint32_t *pIndex_UL) override;
  uint32_t GetSlotHardwareTimeStamp(CBrdSlot *pSlot_X, int64_t *pStamp_LL, uint32_t *pFrequency_UL) override;
  uint32_t IsSlotFullyCaptured(CBrdSlot *pSlot_X, int *pFully_i) override;
  uint32_t GetSlotTimeCode(CBrdSlot *pSlot_X, ZEP_TIMECODE *pTimeCode_X) override;
  // Source 1: the on-board LTC (no companion card); 0: the companion card's.
  uint32_t GetTimeCode(uint32_t Source_UL, int *pLocked_i, float *pFrameRate_f, ZEP_TIMECODE *pTimeCode_X) override;

  // ---- Firmware and maintenance over the devices and the switch ------------------------------
  uint32_t BoardFirmwareUpgrade(uint32_t Type_UL, uint8_t *pImage_UB, uint32_t Size_UL,
                                void (*pProgress)(uint32_t)) override;
  uint32_t GetFwVersion(uint32_t Type_UL) override;
  uint32_t GetRequestedFwVersion(uint32_t Type_UL) override;
  uint32_t GetBoardFailsafeEnabled(uint32_t Type_UL) override;
  // Types 4 and 5 are the switch's firmware and configuration (its types 1
  // and 2); type 3's check follows the FPGA's.
  uint32_t GetBoardDeviceComponentNeedRestartStatus(uint32_t Type_UL) override;
  uint32_t GetBoardDeviceComponentNeedShutdownStatus(uint32_t Type_UL) override;
  uint32_t IsFwCheckDisabled(uint32_t Type_UL) override;
  // The first device's identification and fabrication information.
  IBoardIdentification *GetBoardIdDrvIF();
  IFabInfo *GetFabInfoDrvIF();
  uint32_t MaxDelayForDelayLine() override { return 0; }
  // Every device in order; the first failing device ends the call.
  uint32_t SetBoardModel(uint32_t Model_UL) override;
  uint32_t ReadSecondFpgaFirmwareVersion();
  // ---- Ticks and clocks ---------------------------------------------------------------------------
  uint32_t SupportsTickEvent(uint32_t Source_UL) override;
  // Each device's genlock and TX0 ticks (QuarlFBoardTicks.cpp).
  CTimerTickEvent *GetTimerTickEvent(uint32_t Source_UL) override;
  uint64_t GetTickEventIntSrc(uint32_t Source_UL) override;
  uint32_t SendClockReconstructionParameters(uint64_t Slope_ULL, int64_t Offset_LL) override;
  // ---- Delayed start and TX offsets (QuarlFBoardStart.cpp) -------------------------------------
  // Aligned by every device in turn; the last device's time stays stored.
  uint32_t SetStartTime(int64_t StartTime_LL) override;
  // The starter of the device serving the TX channel, and its local index.
  IDelayedStreamStarterComponent *DelayedStarterOfTx(uint32_t Tx_UL, uint32_t *pLocalTx_UL) override;
  uint32_t DrvIFTxIdx(uint32_t Tx_UL) override;
  uint32_t GetDelayedStreamStarterInterruptPeriod(uint64_t *pPeriod_ULL) override;
  // Programs the TX timing offset on the device serving the channel: through
  // its genlock component when it has one, else its offset registers.
  uint32_t SDI_SetTxOffset(uint32_t Channel_UL, const SDI_TX_OFFSET_PARAM *pParam_X) override;
  uint32_t SetSystemTimeType(uint32_t Type_UL) override;
  uint32_t Board_ApplyFanSpeed(uint32_t Mode_UL, uint32_t TargetCelsius_UL) override;
  uint32_t Board_GetCurrentFanSpeed(uint32_t *pMode_UL, uint32_t *pTargetCelsius_UL) override;
  uint32_t SupportsControlFanSpeed() override;
  static uint32_t FanSpeedCtrlMinimumProductVersionRequirement(uint32_t Model_UL, uint32_t ProductVersion_UL);
  // The fan register's temperature code of a target and back.
  static uint32_t FanTemperatureCode(uint32_t Celsius_UL);
  static uint32_t FanTemperatureOfCode(uint32_t Code_UL);
  // Register access names a device by its index; recording runs on every
  // device (QuarlFBoardStart.cpp).
  CSkelDrvIF *RegisterDrvIF(uint32_t DrvIF_UL) override;
  void StartLowLevelAccessesRecording() override;
  void StopLowLevelAccessesRecording() override;
  uint32_t SetMRRSValue(uint32_t Mrrs_UL) override;
  uint32_t GetMRRSValue(uint32_t *pMrrs_UL) override;
  uint32_t GetBusType(uint32_t *pBusType_UL) override;
  // The bus type of a device status word (lane code bits 20-21, generation 22-23).
  static uint32_t BusTypeOfStatus(uint32_t Status_UL);
  uint32_t IsBoardConfigurable() override;
  uint32_t ValidateInputBoardConfiguration(uint32_t Config_UL) override;
  uint32_t BoardWriteConfig(uint32_t Config_UL) override;
  // Models of the configurable groups; 0 for none.
  static uint32_t ConfiguredModel(uint32_t Model_UL, uint32_t Config_UL);
  uint32_t SetBypassRelay(uint32_t, uint32_t) override {
    ZEP_OPERATION;
    DBG_INFO("No relay on this board");
    return ZEPERR_INVALIDPROPERTY;
  }
  uint32_t GetBypassRelay(uint32_t, uint32_t *) override {
    ZEP_OPERATION;
    DBG_INFO("No relay on this board");
    return ZEPERR_INVALIDPROPERTY;
  }
  uint32_t SetFPGALoopback(uint32_t, uint32_t) override {
    ZEP_OPERATION;
    DBG_INFO("FPGA loopback relay not available");
    return ZEPERR_INVALIDPROPERTY;
  }
  uint32_t GetFPGALoopbackState(uint32_t *, uint32_t) override {
    ZEP_OPERATION;
    DBG_INFO("FPGA loopback relay not available");
    return ZEPERR_INVALIDPROPERTY;
  }
  uint32_t SetActiveLoopback(uint32_t) override {
    ZEP_OPERATION;
    DBG_INFO("Active loopback relay not available");
    return ZEPERR_INVALIDPROPERTY;
  }
  uint32_t GetActiveLoopbackState(uint32_t *) override {
    ZEP_OPERATION;
    DBG_INFO("Active loopback relay not available");
    return ZEPERR_INVALIDPROPERTY;
  }
  uint32_t ReadSecondFirmwareRequestedVersion();

  // ---- ISdiBrd: genlock circuits ------------------------------------------------------------------
  uint32_t SDI_HasGenlockCircuitry() override { return FeatureA(0); }
  uint32_t SDI_HasGenlock2Circuitry() override { return FeatureA(1); }
  // ---- ISdiBrd: capabilities, interfaces -------------------------------------------------------
  uint32_t SDI_HasSimRawVideo() override { return 0; }
  uint32_t SDI_OnlineGenlockOffset() override { return 1; }
  uint32_t SDI_SupportsTxOffset() override { return FeatureB(13); }
  uint32_t SDI_Supports2048VidStd() override { return 1; }
  uint32_t SDI_DL1080pSupport() override { return 1; }
  uint32_t SDI_4KStreamSupport() override { return FeatureA(8); }
  uint32_t SDI_8KStreamSupport() override { return FeatureB(14); }
  uint32_t SDI_SupportsTicoTX() override { return 0; }
  uint32_t SDI_SupportsTicoRX() override { return 0; }
  uint32_t SDI_SupportsRxStatusOutOfRange() override { return FeatureA(24); }
  uint32_t SDI_SupportsRxStatusCorruptedSync() override { return FeatureA(25); }
  uint32_t SDI_SupportsRxStatusMissingSync() override { return FeatureA(26); }
  uint32_t SDI_SupportsRxStatusParasiteSync() override { return FeatureA(27); }
  uint32_t SDI_SupportsRxStatusInvalidLineNumber() override { return FeatureA(28); }
  uint32_t SDI_SupportsRxStatusEXT_CRC_EDH_Error() override { return FeatureA(29); }
  uint32_t SDI_SupportsRxStatusCorruptedANC() override { return FeatureA(30); }
  uint32_t SDI_SupportsRxStatusANCIntoSWZ() override { return FeatureA(31); }
  uint32_t SDI_SupportsRxRecoveringOutOfRange() override { return FeatureB(10); }
  uint32_t SDI_SupportsRxRecoveringSync() override { return FeatureB(11); }
  uint32_t SDI_SupportsRxRecoveringLineNb() override { return FeatureB(12); }
  uint32_t SDI_SupportsHdrSignaling() override { return 1; }
  uint32_t SDI_SupportsCheckCrcLine(uint32_t *pStatusIndex_UL, uint32_t *pInfoIndex_UL) override;
  uint32_t SDI_ValidateBufferPacking(uint32_t, uint32_t) override { return 1; }
  uint32_t SDI_GetNtscSupport() override { return 5; }
  uint32_t SDI_CardSupportsUsEuClockMixing() override { return 1; }
  uint32_t SDI_TXSupportsUsEuClockMixing() override { return FeatureB(5); }
  uint32_t SDI_SupportsBlackbustOutput() override { return FeatureB(25); }
  uint32_t SDI_TxSupportFillAndKey4K() override { return FeatureB(26); }
  uint32_t SDI_SupportsSecondaryANCPlaylists() override { return FeatureB(28); }
  uint32_t SDI_Is2048pTreatedAs16_9() override { return 0; }
  uint32_t SDI_IsForcedGenlockingNeededForPluralLinksInterfaces() override { return 0; }
  uint32_t SDI_SupportsRawProcessingMode() override { return FeatureB(30); }
  uint32_t SDI_SupportsBlackburstFormatDetection(uint32_t Input_UL) override {
    return Input_UL < NumberOfBlackBurstConnector() ? 1 : 0;
  }
  uint32_t SDI_Get6Gor12GTransportMode(uint32_t Interface_UL) override;
  uint32_t SDI_GetDualInterfaceChannelOffset(uint32_t Interface_UL, uint32_t Packing_UL) override;
  // Programs the link scenario of an interface on the channel's device
  // (Direction 0 receive, 1 transmit).
  uint32_t SetInterface(uint32_t Direction_UL, uint32_t Channel_UL, uint32_t Interface_UL, uint32_t Packing_UL,
                        uint32_t Standard_UL);
  // The device-level start records of a channel (LocalChannel_UL on its
  // device); both answer 1.
  uint32_t ConvertRxParamsForDrvIF(uint32_t LocalChannel_UL, const SDI_RX_START_PARAM &Param_X,
                                   _SDI_RX_CHANNEL_START_PARAM *pRecord_X);
  // The test output is looked up at the board-level channel (the local one
  // when SAME_CHANNEL).
  static constexpr uint32_t SAME_CHANNEL = 0xFFFFFFFF;
  uint32_t ConvertTxParamsForDrvIF(uint32_t LocalChannel_UL, const SDI_TX_START_PARAM &Param_X,
                                   _SDI_TX_CHANNEL_START_PARAM *pRecord_X, uint32_t BoardChannel_UL = SAME_CHANNEL);
  // Pipeline delays by sample rate (0 SD to 4 12G).
  static uint32_t GetRxDelay(uint32_t SampleRate_UL);
  static uint32_t GetTxDelay(uint32_t SampleRate_UL);

  // ---- References (QuarlFBoardReference.cpp) ------------------------------------------------------
  uint32_t SDI_SetBlackBurstDetectionEnable(uint32_t Input_UL, uint32_t Enable_UL) override;
  uint32_t SDI_GetBlackburstFormat(uint32_t Input_UL, uint32_t *pStandard_UL, uint32_t *pDivisor_UL) override;
  uint32_t SDI_RxGetPhase(uint32_t Reference_UL, uint32_t RxChannel_UL, uint32_t *pPhase_UL) override;
  // A system-controller standard code as a public standard and divisor; 25
  // when it names none (each output still written when given).
  static uint32_t DecodeReferenceFormat(uint32_t Code_UL, uint32_t *pStandard_UL, uint32_t *pDivisor_UL);

  // ---- ANC playlists (QuarlFBoardAnc.cpp) -------------------------------------------------------------
  // The buffer-queue data type of a playlist index for a count of ANC sets;
  // 0xFFFFFFFF for none (with a message beyond index 31).
  static uint32_t AncPlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t NbAncSets_UL);
  uint32_t SDI_AncPlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t NbAncSets_UL) override;
  uint32_t SDI_DemuxPlaylist(CBrdSdiSlot *pSlot_X) override;
  uint32_t SDI_MuxPlaylist(CBrdSdiSlot *pSlot_X) override;
  uint32_t SDI_ForwardPlaylist(CBrdSdiSlot *pSlot_X) override;
  uint32_t SDI_CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot_X, uint32_t BufferType_UL, uint32_t A_UL,
                                      uint32_t B_UL) override;
  uint64_t SDI_AncCarriedSampleTypes(CBrdSdiSlot *pSlot_X) override;
  uint32_t SDI_AncBufferQueueDataType(CBrdSdiSlot *pSlot_X, uint32_t BufferType_UL, uint32_t DataType_UL) override;
  // Black frames and empty playlists into buffers 5, 4, ... of a
  // hardware-processed transmit channel.
  uint32_t SDI_BlackFramePreload(uint32_t StreamType_UL, uint32_t Standard_UL, uint32_t Packing_UL, uint32_t Count_UL,
                                 uint32_t Interface_UL) override;
  // The bytes of one ANC buffer's region in a memory layout.
  static uint32_t AncRegionBytes(uint32_t Mapping_UL);

  // ---- ISdiBrd: genlock through the first device's registers (QuarlFBoardGenlock.cpp) ----------------
  uint32_t SDI_SetGnlkSrc(uint32_t Source_UL, uint32_t Index_UL) override;
  uint32_t SDI_GetGnlkSrc(uint32_t *pSource_UL, uint32_t Index_UL) override;
  uint32_t SDI_SetGnlkVidStd(uint32_t Standard_UL, uint32_t Index_UL) override;
  uint32_t SDI_SetClockDivisor(uint32_t Divisor_UL, uint32_t Index_UL) override;
  uint32_t SDI_SetMtgVidStd(uint32_t Standard_UL, uint32_t Index_UL) override;
  uint32_t SDI_GetMtgClockDivisor(uint32_t Index_UL) override;
  uint32_t SDI_SetGnlkOff(uint32_t Offset_UL, uint32_t Index_UL) override;
  uint32_t SDI_GetGenlockIdx(uint32_t StreamType_UL, uint32_t *pCircuit_UL) override;
  // The device serving genlock index Index and the circuit there: circuit 0
  // of device Index on a two-device board, circuit Index of the only device
  // otherwise; null beyond the devices.
  CQuarlFDrvIF_NS::CQuarlFDrvIF *GetDrvIFForGnlkIdx(uint32_t Index_UL, uint32_t *pLocalIndex_UL);
  // Stops the system controller's genlock of the serving device.
  uint32_t SDI_DisableGnlk(uint32_t Index_UL);
  // Nothing to set on this platform.
  uint32_t SDI_SetGnlkWaitingFrames(uint32_t) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t SDI_SetGnlkJitterWindow(uint32_t) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t SDI_DetectGnlkJitter(uint32_t *) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t SDI_GetInitialGenlockUserConfig(uint32_t *, uint32_t *, int *, uint32_t *) override {
    return ZEPERR_INVALIDHANDLE;
  }
  // The driver reference-clock source word of a public genlock source;
  // 0xFFFFFFFF, with a message, for none.
  virtual uint32_t ZEP2DRV_GnlkSrc(uint32_t Source_UL);
  // The board RX channel a genlock source names; -1 for other sources.
  static int32_t GenlockSourceRxChannel(uint32_t Source_UL);
  // The pulse offset of a standard (black-burst or other reference) for the
  // board model of the first device.
  static int32_t PulseOffset(uint32_t Model_UL, uint32_t Std_UL, bool BlackBurst_B);
  // The pulse-offset table (rows of black-burst and other-reference values)
  // of the first device's board model.
  const int32_t (&GetOffsetTable())[QUARL_PULSE_OFFSET_STANDARDS][2];

  // ---- Genlock and black-burst output components (QuarlFBoardGenlockComponents.cpp) -----------
  // The components a genlock request on Index works on: "active" ones with
  // the source each takes, "idle" ones to set back to the local clock. Both
  // empty: the request takes the first device's register path.
  struct GENLOCK_COMPONENTS {
    std::vector<std::pair<IGenlockComponent *, uint32_t>> Active;
    std::vector<IGenlockComponent *> Idle;
    bool Empty() const { return Active.empty() && Idle.empty(); }
  };
  GENLOCK_COMPONENTS GetGenlockComponents(uint32_t Source_UL, uint32_t Index_UL);
  // The genlock component of a device slot (null for none).
  IGenlockComponent *GenlockComponentOfDevice(uint32_t Slot_UL);
  uint32_t SDI_DetectGenlockVideoStd(uint32_t *pStandard_UL, uint32_t *pDivisor_UL, uint32_t Index_UL) override;
  uint32_t SDI_DetectGnlkSts(uint32_t *pRefPresent_UL, uint32_t *pMVTGLocked_UL, uint32_t Index_UL) override;
  uint32_t SDI_SetBlackburstOutputSrc(uint32_t Source_UL) override;
  uint32_t SDI_GetBlackburstOutputSrc(uint32_t *pSource_UL) override;
  uint32_t SDI_SetBlackburstOutputVidStd(uint32_t Standard_UL) override;
  uint32_t SDI_GetBlackburstOutputVidStd(uint32_t *pStandard_UL) override;
  uint32_t SDI_SetBlackburstOutputOff(uint32_t Offset_UL) override;
  uint32_t SDI_GetBlackburstOutputOff(uint32_t *pOffset_UL) override;
  uint32_t SDI_GetBlackburstOutputStatus(uint32_t *pStatus_UL) override;

  // ---- ISdiBrd: multi-card sync, virtual genlock, VCXO --------------------------------------------
  uint32_t SDI_SupportsMultiCardSync() override { return FeatureB(27); }
  uint32_t SupportsGenlockSourceMulticard() override { return FeatureB(27); }
  uint32_t SDI_SetMultiCardSyncOutputSrc(uint32_t Source_UL) override;
  uint32_t SDI_GetMulticardSyncFormat(uint32_t *pStandard_UL, uint32_t *pDivisor_UL) override;
  uint32_t SDI_SupportsVirtualGenlock() override { return FeatureB(8); }
  uint32_t SDI_VirtualGenlockGetBoardSpecificParams(SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS *pParams_X) override;
  uint32_t SDI_SetVirtualGnlkIncrement(uint32_t Increment_UL, uint32_t Index_UL) override;
  uint32_t SDI_DisableVirtualGnlkIncrement(uint32_t Index_UL) override;
  uint32_t SDI_SetVCXO(uint32_t Index_UL, uint32_t Value_UL) override;
  uint32_t SDI_SetHDMISource(uint32_t, uint32_t, uint32_t, uint32_t) override { ZEP_OPERATION; return NoHdmiMonitoring(); }
  uint32_t SDI_DetectHDMISts(uint32_t, uint32_t *) override { ZEP_OPERATION; return NoHdmiMonitoring(); }
  uint32_t SDI_HDMIReadEDID(uint32_t, uint8_t *, uint32_t *) override { ZEP_OPERATION; return NoHdmiMonitoring(); }
  static uint32_t NoHdmiMonitoring() {
    ZEP_HELPER;
    DBG_INFO("No HDMI monitoring on this card");
    return ZEPERR_INVALIDHANDLE;
  }
  uint32_t SDI_HDMIMonitoringOutputsNb() override { return 0; }
  uint32_t IsOsci148MHzMounted(uint32_t *pMounted_UL) override;
  uint32_t SDI_FillBufQParam(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                             uint32_t, SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *, SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *,
                             uint32_t, uint32_t) override;
  // ---- ISdiBrd: SDI channels (QuarlFBoardSdi.cpp) ------------------------------------------------------
  uint32_t SDI_RxGetStatus(uint32_t Channel_UL, SDI_RX_STATUS *pStatus_X) override;
  uint32_t SDI_RxStart(uint32_t Channel_UL, const SDI_RX_START_PARAM *pParam_X) override;
  uint32_t SDI_TxStart(uint32_t Channel_UL, const SDI_TX_START_PARAM *pParam_X) override;
  uint32_t SDI_RxStop(uint32_t Channel_UL, const SDI_STOP_PARAM *pParam_X) override;
  uint32_t SDI_TxStop(uint32_t Channel_UL, const SDI_STOP_PARAM *pParam_X) override;
  uint32_t SDI_RxEnableDataType(uint32_t Channel_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t SDI_RxDisableDataType(uint32_t Channel_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t SDI_RxConfigCapturedVbiLines(uint32_t Channel_UL, uint32_t Standard_UL, SDI_VBILINE *pLines_X,
                                        uint32_t Count_UL) override;
  uint32_t SDI_SetRxThumbnailsRatio(uint32_t Channel_UL, uint32_t Ratio_UL) override;
  uint32_t SDI_SetRxThumbnailsFrameDecimation(uint32_t Channel_UL, uint32_t Numerator_UL,
                                              uint32_t Denominator_UL) override;
  uint32_t SDI_EngagePreload(uint32_t Channel_UL, uint32_t Interface_UL, uint32_t Packing_UL, uint32_t Standard_UL,
                             uint32_t StreamType_UL) override;
  uint32_t FillTXDriverProperties(int Channel_i, uint32_t DataFormat_UL, uint32_t RxChannel_UL, uint32_t LowLatency_UL,
                                  int ThreeGOverTwoHd_i, uint32_t KeepBuffersEmpty_UL, uint32_t Reserved_UL,
                                  uint8_t SubLinks_UB) override;
  uint32_t SetTxOutput(int Channel_i, uint32_t Mode_UL) override;
  uint32_t StreamGetChannelUnderrunCount(bool Rx_B, uint32_t Channel_UL, uint32_t *pValue_UL) override;
  uint32_t StreamGetChannelDmaAbortedCount(bool Rx_B, uint32_t Channel_UL, uint32_t *pValue_UL) override;
  uint32_t StreamGetChannelStatus(bool Rx_B, uint32_t Channel_UL, uint32_t *pValue_UL) override;
  // The RX data-type bits of a change request as the driver's mask.
  static uint32_t RxDataTypeMask(const SDI_RX_CHANGE_DATA_TYPE_PARAM &Param_X, bool Enable_B);
  uint32_t SDI_GetSlotBuffer(CBrdSdiSlot *, uint32_t, uint8_t **, uint32_t *, uint32_t, uint32_t) override;
  // The eight receive status flags of a captured slot (all 0 for a transmit
  // stream).
  uint32_t SDI_GetSlotStatus(CBrdSdiSlot *pSlot_X, _ZEP_SDI_SLOTSTATUS *pStatus_X) override;

  // ---- Buffer queues (QuarlFBoardBufQ.cpp) ----------------------------------------------------------
  // The stream type as its serving device sees it; 0 when no single device
  // serves it (the output is then unchanged).
  uint32_t GetDrvIFRelativeStreamType(uint32_t StreamType_UL, uint32_t *pRelative_UL);
  uint32_t ZepBufferTypeToDataType(uint32_t Type_UL, uint8_t SubLinks_UB) override;
  // The buffer-queue data type of a public buffer type (0xFFFFFFFF: none).
  static uint32_t DataTypeOfBufferType(uint32_t Type_UL, uint8_t SubLinks_UB);
  // The data-content bits of an SDI stream's enabled-data mask.
  static uint64_t EnabledDataContent(uint32_t Enabled_UL, uint32_t NbAncSets_UL);
  // The line-padding record of each plane of a stream and the plane sizes
  // the padding changes (video or, in half-frame mode, the two field sizes;
  // the chroma planes of merged planar packings); pPaddingSize_UL receives
  // the padding pixels of a line. Null outputs are skipped.
  static void FillADVLPParam(uint32_t *pVideoSize_UL, uint32_t *pField1Size_UL, uint32_t *pField2Size_UL,
                             ADVLP_PARAM *pRecord0_X, uint32_t *pPaddingSize_UL, ADVLP_PARAM *pRecord1_X,
                             ADVLP_PARAM *pRecord2_X, bool Rx_B, bool Quadrant_B, bool FieldMerge_B,
                             uint32_t Packing_UL, uint32_t Lines_UL, uint32_t Width_UL, uint32_t Field1Lines_UL,
                             uint32_t Field2Lines_UL, uint32_t LinePadding_UL, bool HalfFrame_B, bool Psf_B,
                             uint32_t *pPlane1Size_UL, uint32_t *pPlane2Size_UL);
  uint32_t SetEnabledDataType(IBufferQueue *pQueue_X, uint64_t Content_ULL);
  uint32_t SDI_SetEnabledDataType(IBufferQueue *pQueue_X, uint32_t Enabled_UL, uint32_t NbAncSets_UL) override;
  uint32_t GetNextAvailableDDRAddressForDescriptors(uint32_t StreamType_UL) override;
  uint32_t SetNextAvailableDDRAddressForDescriptors(uint32_t Address_UL, uint32_t StreamType_UL) override;
  uint32_t ResetNextAvailableDDRAddressForDescriptors() override;
  // A raw stream is always captured and played as 10-bit 4:2:2.
  static _CORE_DATA_FORMAT ChannelDataFormatOf(uint32_t ProcMode_UL, uint32_t Packing_UL);
  // What a captured set's buffer information says of its frame, read where
  // the kernel driver's board object writes it (kernel/core/QuarlBufferInfo.h).
  static uint32_t InfoSubframeIndex(const SkelDrvProtocol_NS::_BUFFER_INFO &Info_X);
  static int InfoFullyCaptured(const SkelDrvProtocol_NS::_BUFFER_INFO &Info_X);
  static int64_t InfoHardwareTimeStamp(const SkelDrvProtocol_NS::_BUFFER_INFO &Info_X);
  static uint32_t InfoTimeCode(const SkelDrvProtocol_NS::_BUFFER_INFO &Info_X, ZEP_TIMECODE *pTimeCode_X);

  static constexpr const char *MISSING_COMPONENT_TEXT =
      "A physical component of the board is missing. Please make sure the drivers are properly installed.";

protected:
  uint32_t PreOpenBoard(uint32_t *pRefCount_UL, int Force_i) override;
  void CreateDrvIF() override;
  // The driver interface of one device: the variants serve their own
  // driver through a class derived from the QuarlF device's.
  virtual std::unique_ptr<CQuarlFDrvIF_NS::CQuarlFDrvIF> CreateDeviceDrvIF(const BoardDescription &Device_X,
                                                                           uint8_t DeviceSlot_UB);
  void DestroyDrvIF() override;
  void ClearMasterDevice() { mMasterDevice_UL = NO_MASTER; }
  CStreamDrvIF *GetStreamDrvIFByIndex(uint32_t Index_UL) override;
  std::vector<std::unique_ptr<IChannelReservationComponent>> CreateChannelReservationComponents() override;
  void CreateBrdExts() override;
  void CreateBoardSpecificComponents() override;
  // One delayed-stream starter per device, under the device's index.
  void CreateDelayedStreamStarters();
  void InitGnlkTickEventTimers() override;
  void DestroyGnlkTickEventTimers() override;
  uint32_t OnResetBoard() override;
  uint32_t GetPCIeIdString(char *pText_c) override;
  uint32_t ReadBoardType() override;
  uint32_t ReadFirmwareRequestedVersion() override;
  uint32_t ReadFpgaFirmwareVersion() override;
  uint32_t ReadRequestedArmMicrocodeVersion() override { return 0xFFFFFFFF; }
  uint32_t ReadArmMicrocodeVersion(uint32_t *pVersion_UL) override;
  uint32_t ReadBoardFWVersions() override;
  uint32_t ReadCpldVersion() override;
  uint32_t ReadSerialNb(uint32_t *pSerial_UL) override;
  uint32_t ReadFabInfo(uint32_t *pWords_UL, uint32_t Count_UL) override;
  uint32_t ReadSerialNbExt() override { return 0; }
  uint32_t IsLowProfile() override { return 1; }

  uint32_t NumberOfGenlock() override { return FeatureA(1) ? 2 : FeatureA(0) ? 1 : 0; }
  uint32_t SupportsVcxoCtrl() override;
  uint32_t SupportsRxPhaseMeasure() override { return FeatureB(15); }
  uint32_t SupportsPerChnTxOffset() override { return FeatureB(9); }
  uint32_t SupportsCompanionLTC() override { return FeatureA(20); }
  uint32_t SupportsOnBoardLTC() override { return FeatureA(19); }
  uint32_t SupportsThumbnails() override { return FeatureA(9); }
  uint32_t SupportsInputCsc() override { return FeatureA(17); }
  uint32_t SupportsOutputCsc() override { return FeatureA(18); }
  uint32_t SupportsLinePadding() override { return 1; }
  uint32_t SupportsFieldMerging() override { return 1; }
  uint32_t SupportsTemperatureMonitoring() override { return 1; }
  uint32_t NumberOfBlackBurstConnector() override { return FeatureB(6) + FeatureB(7); }
  uint32_t IsStateChangeEventSupported() override { return 1; }
  uint64_t ZEP2DRV_IntSrc(uint32_t) override { return 0; }
  uint32_t SetIntMask(uint64_t) override { return 0; }
  uint32_t ClrIntMask(uint64_t) override { return 0; }
  uint32_t SupportsWatchdogTxTristate() override { return FeatureB(18); }

private:
  // The virtual genlock increment of both setters, reported under the one
  // that runs.
  uint32_t WriteVirtualGnlkIncrement(uint32_t Increment_UL, uint32_t Index_UL);
  // Channel words, interrupt bits and base-address registers of a stream.
  uint32_t FillBufQParam(const CQuarlFDrvIF_NS::CQuarlFDrvIF::ONBOARD_CHANNEL &Onboard_X, uint32_t StreamType_UL,
                         uint32_t Preload_UL, SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X,
                         SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam2_X, uint32_t Interface_UL, uint32_t VideoSize_UL,
                         uint32_t ThumbnailSize_UL, uint32_t LinkFactorForRegisters_UL,
                         CQuarlFDrvIF_NS::CQuarlFDrvIF *pDrvIF_X);
  CQuarlFDrvIF_NS::CQuarlFDrvIF *DescriptorDevice(uint32_t StreamType_UL, const char *pCaller_c = __builtin_FUNCTION());
  // The system controller's genlock for the circuit's source and standard.
  uint32_t EnableGenlock(uint32_t Index_UL);
  // The genlock and black-burst output components of every device.
  void CreateReferenceComponents();
  // The genlock operations on their components; the board words follow a
  // success.
  uint32_t SetGnlkSrcByComponents(const GENLOCK_COMPONENTS &Components_X, uint32_t Source_UL, uint32_t Index_UL);
  uint32_t SetGnlkVidStdByComponents(const GENLOCK_COMPONENTS &Components_X, uint32_t Standard_UL, uint32_t Index_UL);
  uint32_t SetClockDivisorByComponents(const GENLOCK_COMPONENTS &Components_X, uint32_t Divisor_UL, uint32_t Index_UL);
  uint32_t SetMtgVidStdByComponents(const GENLOCK_COMPONENTS &Components_X, uint32_t Standard_UL, uint32_t Index_UL);
  uint32_t SetGnlkOffByComponents(const GENLOCK_COMPONENTS &Components_X, uint32_t Offset_UL, uint32_t Index_UL);
  // The black-burst output component of the first device, or null with the
  // lookup's text.
  IOutBlackburstComponent *BlackburstOutput();
  uint32_t ChangeRxDataTypes(uint32_t Channel_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *pParam_X, bool Enable_B);
  // A per-channel driver property of the channel's device.
  uint32_t ReadChannelProperty(bool Rx_B, uint32_t Channel_UL, uint32_t (*pIndex)(int, uint32_t), uint32_t *pValue_UL);
  // What the playlist component needs to know of a slot's stream.
  struct ANC_GEOMETRY {
    bool Valid_B;
    uint32_t Links_UL, Multiplier_UL, Sets_UL, Sets0_UL, LevelFactor_UL, PhysicalLinks_UL, LevelB_UL;
    uint32_t SampleRate_UL, LowLatency_UL, AdaptedLowLatency_UL, Planar_UL, Vbi10Bits_UL;
    uint32_t ActiveSamples_UL, ActiveLines_UL, TotalLines_UL, Progressive_UL, Std_UL;
  };
  ANC_GEOMETRY AncGeometry(CBrdSdiSlot *pSlot_X, bool Mux_B);
  // A firmware question of type 4 or 5 to the switch, as its own type; 0
  // with the text when the board has no switch.
  uint32_t AskSwitch(uint32_t (CGateway::*pQuery)(uint32_t), uint32_t Type_UL, const char *pNoSwitch_c, const char *pCaller_c = __builtin_FUNCTION());
  uint32_t FeatureA(uint32_t Bit_UL);
  uint32_t FeatureB(uint32_t Bit_UL);
  uint32_t Map(uint32_t Status_UL) const { return DrvSts2ZEPErr(Status_UL); }
  // True when the flag is set, with the missing-component text.
  bool ComponentMissing(const char *pCaller_c = __builtin_FUNCTION());
  // The number of device nodes, without the probe's lines in the error text.
  static uint32_t GetNbDevices();

  uint32_t mComponentMissing_B = 0;
  // The board's description with the first device's node index.
  BoardDescription mFirstDescription_X;
  std::optional<BoardDescription> mSecondDescription_X;
  std::unique_ptr<CQuarlFDrvIF_NS::CQuarlFDrvIF> mpDrvIF_X;
  std::unique_ptr<CQuarlFDrvIF_NS::CQuarlFDrvIF> mpSecondDrvIF_X;
  std::unique_ptr<CMultiBoardSwitchBoard> mpSwitch_X;
  std::optional<uint32_t> mSwitchIndex_UL;
  uint32_t mMasterDevice_UL = NO_MASTER;
  QUARLFBOARD_SHAREDINFO *mpShared_X = nullptr;
  // Tick objects by device slot and timer source.
  std::unique_ptr<CTimerTickEvent> mppTicks_X[2][2];
};
