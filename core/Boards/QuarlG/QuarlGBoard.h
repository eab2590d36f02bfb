#pragma once
// The board class of the QuarlG platform ("kavra-quarlg"): one class for
// every model. It derives from CBoard alone; when the board opens it composes
// itself from the driver's board information: an SDI companion
// (CQuarlGSdiBoard) when the driver reports SDI channels, registered as the
// SDI extension, an HDMI companion (CQuarlGDvBoard) when it reports HDMI
// channels, registered as the DV extension, and a keyer companion
// (CQuarlGKeyerBoard) when it reports keyers, registered as the keyer
// extension. Register differences between models come from the register
// map (QuarlGDrv_RegistersMap.h).
//
// Files: QuarlGBoard.cpp (composition, open, reset, capabilities, board
// information).
//
// State: the platform block (two genlock offsets, 8 bytes) in front of the
// board's shared block, common to every process that has the board open.
// Thread class: as CBoard.

#include "core/Board/Board.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrvIF.h"

#include <cstdint>
#include <memory>

class CQuarlGDvBoard;
class CQuarlGKeyerBoard;
class CQuarlGSdiBoard;
class ISdiBrd;

// The platform block of the shared region.
struct QUARLGBOARD_SHAREDINFO {
  uint32_t GenlockOffset_UL[2];
};
static_assert(sizeof(QUARLGBOARD_SHAREDINFO) == 8, "QuarlG platform block");

class CQuarlGBoard : public CBoard {
public:
  static constexpr uint32_t BRDEXT_ID_SDI = 0x02000000;
  static constexpr uint32_t BRDEXT_ID_DV = 0x10000000;
  static constexpr uint32_t VERSION_WORD = 0x06020001;
  // Bits of the board-capability word (driver property 338).
  enum CAPABILITY : uint32_t {
    CAP_HW_TIMESTAMP = 0,
    CAP_COMPANION_LTC = 1,
    CAP_WATCHDOG_PASSTHROUGH = 2,
    CAP_DELAY_LINE = 4,
    CAP_ONBOARD_LTC = 9,
    CAP_THUMBNAILS = 11,
    CAP_WATCHDOG_TRISTATE = 12,
    CAP_FRAME_ACCURACY_PC = 13,
    CAP_PER_CHANNEL_TX_OFFSET = 14,
    CAP_LOW_LATENCY = 16,
    CAP_FPGA_LOOPBACK = 17,
    CAP_ACTIVE_LOOPBACK = 18,
    CAP_BYPASS_RELAYS = 19,
    CAP_TX_MIRRORING = 20,
    CAP_EXCLUSIVE_FAMILIES = 22,
    CAP_DEFERRED_CLOCK = 24,
    CAP_FAN = 25,
    CAP_RX_PHASE = 27,
    CAP_DIP_SWITCH = 31,
  };

  explicit CQuarlGBoard(const BoardDescription &Description_X);
  ~CQuarlGBoard() override;

  static CDriverDescription DriverDescription();

  // ---- Companions -------------------------------------------------------------------------
  // The SDI companion as the SDI extension sees it; null on a board without SDI.
  ISdiBrd *GetSdiBrd() override;
  CQuarlGSdiBoard *GetQuarlGSdiBoard() { return mpSdi_X.get(); }
  // The HDMI companion as the DV extension sees it; null on a board without HDMI.
  IDvBrd *GetDvBrd() override;
  IRxDvBrd *GetRXDvBrd() override;
  ITxDvBrd *GetTXDvBrd() override;
  CQuarlGDvBoard *GetQuarlGDvBoard() { return mpDv_X.get(); }
  // The keyer companion; null on a board whose driver reports no keyer.
  CKeyerBrd *GetKeyerBrd() override;
  CQuarlGDrvIF_NS::CQuarlGDrvIF *GetQuarlGDrvIF() { return mpDrvIF_X.get(); }
  QUARLGBOARD_SHAREDINFO *GetPlatformSharedInfo() { return mpShared_X; }
  uint32_t Capability(uint32_t Bit_UL);
  // Capability helpers for the companions and the board's own operations.
  uint32_t SupportMirroring() { return Capability(CAP_TX_MIRRORING); }
  // 1 when the board has relays and at least n physical RX channels.
  uint32_t HasPassiveLoopback(uint32_t n);
  uint32_t HasActiveLoopback() { return Capability(CAP_ACTIVE_LOOPBACK) ? 0x40000 : 0; }
  uint32_t HasDeferredClockConfiguration() { return Capability(CAP_DEFERRED_CLOCK); }
  IBoardIdentification *GetBoardIdDrvIF() { return mpDrvIF_X ? mpDrvIF_X->GetIBoardIdentification() : nullptr; }
  ITemperatureDrvIF *GetTemperatureDrvIF() { return mpDrvIF_X ? mpDrvIF_X->GetITemperatureDrvIF() : nullptr; }

  // ---- Shared block ------------------------------------------------------------------------
  uint32_t GetSharedInfoSize() override;
  void SetSharedInfoPtr(unsigned char *pStart) override;

  // ---- Board calls and capability answers --------------------------------------------------
  uint32_t GetBoardTime(int64_t *pTime_LL, uint32_t *pFrequency_UL) override;
  uint32_t RearmWatchdog() override;
  uint32_t SetBiDirCfg(uint32_t) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t SupportsFrameAccuracyType(uint32_t Type_UL) override;
  uint32_t DetectCompanionCard(uint32_t CardType_UL, int *pPresent_i) override;
  uint32_t GetDfltBrdExtId() const override { return BRDEXT_ID_SDI; }
  uint32_t SupportsSdFieldMerging(uint32_t Packing_UL) override;
  uint32_t SupportsFieldMode() override { return 1; }
  uint32_t SupportsLowLatency() override { return Capability(CAP_LOW_LATENCY); }
  uint32_t SupportsHardwareTimeStamp() override { return Capability(CAP_HW_TIMESTAMP); }
  uint32_t SupportsControlMRRS() override { return 1; }
  uint32_t SupportsFirmwareLoopback() override { return Capability(CAP_FPGA_LOOPBACK) ? 0x20000 : 0; }
  uint32_t SupportsControlFanSpeed() override { return Capability(CAP_FAN); }
  // Fan mode and target temperature in the fan-control shadow register
  // (QuarlGBoardServices.cpp); the sensor's temperature code and back.
  uint32_t Board_ApplyFanSpeed(uint32_t Mode_UL, uint32_t TargetCelsius_UL) override;
  uint32_t Board_GetCurrentFanSpeed(uint32_t *pMode_UL, uint32_t *pTargetCelsius_UL) override;
  static uint32_t FanTemperatureCode(uint32_t Celsius_UL);
  static uint32_t FanTemperatureOfCode(uint32_t Code_UL);
  // Relays and FPGA loopbacks (QuarlGBoardServices.cpp).
  uint32_t SetBypassRelay(uint32_t Relay_UL, uint32_t Enable_UL) override;
  uint32_t GetBypassRelay(uint32_t Relay_UL, uint32_t *pEnable_UL) override;
  uint32_t SetFPGALoopback(uint32_t Enable_UL, uint32_t Index_UL) override;
  uint32_t GetFPGALoopbackState(uint32_t *pEnable_UL, uint32_t Index_UL) override;
  uint32_t SetTxOutput(int Tx_i, uint32_t Mode_UL) override;
  uint32_t NumberOfRelay() override;
  uint32_t SetActiveLoopback(uint32_t Enable_UL) override;
  uint32_t GetActiveLoopbackState(uint32_t *pEnable_UL) override;
  uint32_t GetDipSwitchAddr(uint32_t *pAddress_UL) override;
  virtual uint32_t SupportsDipSwitchAddr() { return Capability(CAP_DIP_SWITCH); }
  uint32_t EnableLowLatencyDataBlock(int On_i) override;
  uint32_t GetDelayedStreamStarterInterruptPeriod(uint64_t *pPeriod_ULL) override;
  uint32_t GetSlotHardwareTimeStamp(CBrdSlot *pSlot, int64_t *pStamp_LL, uint32_t *pFrequency_UL) override;
  std::vector<uint32_t> GetExclusiveStreamTypes(uint32_t StreamType_UL) override;
  // FPGA firmware upgrade (QuarlGBoardFirmware.cpp): the FPGA image only.
  uint32_t BoardFirmwareUpgrade(uint32_t Type_UL, uint8_t *pImage_UB, uint32_t Size_UL,
                                void (*pProgress)(uint32_t)) override;
  // The longest watchdog period the board takes.
  static constexpr uint32_t WATCHDOG_MAX_PERIOD_MS = 30000;
  uint32_t SupportsTickEvent(uint32_t Source_UL) override;
  uint64_t GetTickEventIntSrc(uint32_t Source_UL) override;
  uint32_t NumberOfActiveLoopBack() override;
  uint32_t GetBusType(uint32_t *pBusType_UL) override;
  uint32_t GetTemperature(uint32_t *pValue_UL) override;
  uint32_t WatchdogHasTriggered(uint32_t *pTriggered_UL) override;
  uint32_t SetWatchdogTimer(uint32_t PeriodMs_UL, uint32_t Type_UL) override;
  uint32_t ReadWatchdogTimerRegister(uint32_t *pPeriodMs_UL) override;
  uint32_t ResetNextAvailableDDRAddressForDescriptors() override;
  uint32_t ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t) override;
  uint32_t FillTXDriverProperties(int Tx_i, uint32_t DataFormat_UL, uint32_t Value_UL, uint32_t Llm_UL, int Flag_i,
                                  uint32_t NoFilled_UL, uint32_t Spare_UL, uint8_t Top_UB) override;
  uint32_t MaxDelayForDelayLine() override { return 7; }
  uint32_t IsBoardConfigurable() override { return 0; }
  uint32_t ValidateInputBoardConfiguration(uint32_t) override { return 0; }
  uint32_t BoardWriteConfig(uint32_t) override { return ZEPERR_NOTSUPPORTED; }
  uint32_t ApplyLowLatencyAncBlockSize(uint32_t) override { return ZEPERR_NOTSUPPORTED; }
  uint32_t SetBufferFilling(CBrdSlot *, uint32_t, uint32_t, uint32_t, int) override { return ZEPERR_NOTSUPPORTED; }
  // The HDMI inputs' fillings; a board without HDMI has none (64).
  uint32_t GetBufferFilling(CBrdSlot *, uint32_t DataType_UL, uint32_t Rx_UL, uint32_t BufferHandle_UL,
                            uint32_t *pFilling_UL, SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X) override;
  // The hardware-processing TX is the delay-line output, TX 4.
  uint32_t GetTxIdxOffsetForHwProcessing(uint32_t) override { return 4; }
  uint32_t GetThumbnailsBufPackForStreamBufPack(uint32_t Packing_UL, uint32_t *pPacking_UL) override;
  uint32_t GetSlotRXSubframeIndex(CBrdSlot *pSlot, uint32_t *pIndex_UL) override;
  uint32_t IsSlotFullyCaptured(CBrdSlot *pSlot, int *pFull_i) override;
  uint32_t UpdateTxBufferInfo(SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X,
                              const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X, uint32_t Llm_UL,
                              uint32_t Subframe_UL) override;
  uint32_t SetMRRSValue(uint32_t Mrrs_UL) override;
  uint32_t GetMRRSValue(uint32_t *pMrrs_UL) override;
  uint32_t GetTimeCode(uint32_t Source_UL, int *pLocked_i, float *pRate_f, ZEP_TIMECODE *pTimeCode_X) override;
  uint32_t GetSlotTimeCode(CBrdSlot *pSlot, ZEP_TIMECODE *pTimeCode_X) override;
  // The bus type of a global status word for a board model.
  static uint32_t BusTypeOfStatus(uint32_t Model_UL, uint32_t Gsts_UL);
  // What a captured set's buffer information says of its frame, read where
  // the kernel driver's board object writes it (kernel/core/QuarlBufferInfo.h).
  static uint32_t InfoSubframeIndex(const SkelDrvProtocol_NS::_BUFFER_INFO &Info_X);
  static int InfoFullyCaptured(const SkelDrvProtocol_NS::_BUFFER_INFO &Info_X);
  static int64_t InfoHardwareTimeStamp(const SkelDrvProtocol_NS::_BUFFER_INFO &Info_X);
  static uint32_t InfoTimeCode(const SkelDrvProtocol_NS::_BUFFER_INFO &Info_X, ZEP_TIMECODE *pTimeCode_X);

  static constexpr const char *NO_SDI_TEXT = "This board has no SDI channel";

protected:
  void CreateDrvIF() override;
  void DestroyDrvIF() override;
  CStreamDrvIF *GetStreamDrvIFByIndex(uint32_t Index_UL) override;
  void CreateBrdExts() override;
  std::vector<std::unique_ptr<IChannelReservationComponent>> CreateChannelReservationComponents() override;
  void CreateBoardSpecificComponents() override;
  uint32_t OnResetBoard() override;
  uint32_t ReadBoardType() override;
  uint32_t ReadFirmwareRequestedVersion() override;
  uint32_t ReadFpgaFirmwareVersion() override;
  uint32_t ReadRequestedArmMicrocodeVersion() override { return 0xFFFFFFFF; }
  uint32_t ReadArmMicrocodeVersion(uint32_t *pVersion_UL) override;
  uint32_t ReadCpldVersion() override;
  uint32_t ReadSerialNb(uint32_t *pSerial_UL) override;
  uint32_t ReadSerialNbExt() override { return 0; }
  uint32_t ReadFabInfo(uint32_t *pWords_UL, uint32_t Count_UL) override;
  uint32_t IsLowProfile() override;

  uint32_t NumberOfGenlock() override;
  uint32_t NumberOfBlackBurstConnector() override;
  uint32_t SupportsVcxoCtrl() override;
  uint32_t SupportsRxPhaseMeasure() override { return Capability(CAP_RX_PHASE); }
  uint32_t SupportsPerChnTxOffset() override { return Capability(CAP_PER_CHANNEL_TX_OFFSET); }
  uint32_t SupportsCompanionLTC() override { return Capability(CAP_COMPANION_LTC); }
  uint32_t SupportsOnBoardLTC() override { return Capability(CAP_ONBOARD_LTC); }
  uint32_t SupportsThumbnails() override { return Capability(CAP_THUMBNAILS); }
  uint32_t SupportsDelayLine() override { return Capability(CAP_DELAY_LINE); }
  uint32_t SupportsInputCsc() override { return 1; }
  uint32_t SupportsOutputCsc() override { return 1; }
  uint32_t SupportsLinePadding() override { return 1; }
  uint32_t SupportsFieldMerging() override { return 1; }
  uint32_t SupportsTemperatureMonitoring() override { return 1; }
  uint32_t NumberOfFPGALoopback() override;
  uint32_t IsStateChangeEventSupported() override { return 1; }
  uint64_t ZEP2DRV_IntSrc(uint32_t) override { return 0; }
  uint32_t SetIntMask(uint64_t) override { return 0; }
  uint32_t ClrIntMask(uint64_t) override { return 0; }
  uint32_t SupportsWatchdogTxTristate() override { return Capability(CAP_WATCHDOG_TRISTATE); }
  uint32_t SupportsWatchdogRxTxPassthrough() override { return Capability(CAP_WATCHDOG_PASSTHROUGH); }
  // No dynamic bi-directional channels, no thumbnail decimation: plain
  // answers, with no error line.
  uint32_t IsDynamicBiDirActived() override { return 0; }
  uint32_t IsDynamicBiDirSupported() override { return 0; }
  uint32_t IsDynamicBiDir12GSupported() override { return 0; }
  uint32_t SupportsThumbnailsFrameDecimation() override { return 0; }
  // The board does not say which oscillator it carries: the output keeps
  // what the caller put there.
  uint32_t IsOsci148MHzMounted(uint32_t *) override { return ZEPERR_NOERROR; }

private:
  uint32_t Map(uint32_t Status_UL) const { return DrvSts2ZEPErr(Status_UL); }
  uint32_t ApplyWatchdogTimer(uint32_t PeriodMs_UL, uint32_t Type_UL);
  // RX0's loopback just switched on: RX0 becomes the genlock reference, at
  // the standard it receives.
  void FollowRx0Loopback();

  std::unique_ptr<CQuarlGDrvIF_NS::CQuarlGDrvIF> mpDrvIF_X;
  QUARLGBOARD_SHAREDINFO *mpShared_X = nullptr;
  std::unique_ptr<CQuarlGSdiBoard> mpSdi_X;
  std::unique_ptr<CQuarlGDvBoard> mpDv_X;
  std::unique_ptr<CQuarlGKeyerBoard> mpKeyer_X;
};
