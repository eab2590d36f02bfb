#pragma once
// The SDI/ASI variant of the QuarlF platform ("kavra-quarlf-asisdi"): one
// device whose channels carry SDI video or a DVB-ASI transport stream,
// channel by channel. Every SDI operation is the QuarlF board's; the ASI
// extension runs ASI streams through IAsiBrd. An idle ASI channel keeps
// running without a stream (autodetection), so that its bit rate can be
// measured: at reset, after every stop and after every change of
// integration period or bit-rate source.
//
// Files: QuarlFSdiAsiBoard.cpp.
//
// State: the ASI slice (392 bytes) in front of the QuarlF slices of the
// board's shared block: per channel the packet type, bit rate, integration
// period, bit-rate source and preload flag, common to every process of the
// board (plain words, written under the ASI extension's board lock).

#include "core/Asi/IAsiBrd.h"
#include "core/Boards/QuarlF/QuarlFBoard.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFSdiAsiDrvIF.h"

#include <cstdint>
#include <memory>

// The ASI slice of the board shared block.
struct QUARLFSDIASIBOARD_SHAREDINFO {
  int32_t pRxPktType_i[12];
  uint32_t pRxBitrate_UL[12]; // bit/s
  int32_t pRxIntPeriod_i[12];
  int32_t pTxBitrateSrc_i[12];
  uint64_t pTxBitrate_ULL[12]; // millionths of a bit/s
  int32_t pTxIntPeriod_i[12];
  int32_t pTxPreloadArmed_i[12];
  uint8_t pSpare_UB[8];
};
static_assert(sizeof(QUARLFSDIASIBOARD_SHAREDINFO) == 392, "ASI slice");

class CQuarlFSdiAsiBoard : public CQuarlFBoard, public IAsiBrd {
public:
  static constexpr uint32_t ASI_BRDEXT_ID = 0x04000000;
  static constexpr uint32_t NB_SLICE_CHANNELS = 12;
  // The autodetection run of an idle channel.
  static constexpr uint32_t AUTODETECT_THRESHOLD = 5076;
  static constexpr uint32_t POLARITY_AUTO = 2;

  explicit CQuarlFSdiAsiBoard(const BoardDescription &Description_X);
  ~CQuarlFSdiAsiBoard() override;

  static uint32_t GetNbOfBoard();
  CQuarlFSdiAsiDrvIF_NS::CQuarlFSdiAsiDrvIF *GetQuarlFSdiAsiDrvIF();
  QUARLFSDIASIBOARD_SHAREDINFO *GetAsiSharedInfo() { return mpAsiShared_X; }
  // The channel a TX bit-rate source follows; -1 for none.
  static int32_t BrSrcToChnIdx(uint32_t Source_UL);

  // ---- Shared block -----------------------------------------------------------------------
  uint32_t GetSharedInfoSize() override;
  void SetSharedInfoPtr(unsigned char *pStart) override;

  // ---- Board ----------------------------------------------------------------------------------
  CHN_AVAILABILITY_CHANNEL GetDynamicBiDirAssociatedChannel(const CHN_AVAILABILITY_CHANNEL &Channel_X) override;
  // Channels from 8 up have no ASI registers and no mode switch: they run
  // SDI only, and a request for the ASI mode is refused before the stored
  // mode changes.
  uint32_t SetChnMode(uint32_t Channel_UL, uint32_t Mode_UL) override;
  uint32_t SetBoardChnMode(uint32_t Channel_UL, uint32_t Mode_UL) override;

  // ---- IAsiBrd --------------------------------------------------------------------------------
  uint32_t ASI_FillBufQParam(uint32_t StreamType_UL, uint32_t BufferSize_UL, int Preload_i,
                             SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X,
                             SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pLinked_X) override;
  uint32_t ASI_RxGetStatus(int Channel_i, ASI_RX_STATUS *pStatus_X) override;
  uint32_t ASI_TxGetStatus(int Channel_i, ASI_TX_STATUS *pStatus_X) override;
  uint32_t ASI_GetSTC(ZEP_ASI_TIMESTAMP *pTimeStamp_X) override;
  uint32_t ASI_GetBitrate(int IsRx_i, int Channel_i, uint64_t *pBitrate_ULL) override;
  uint32_t ASI_TxSetBitrate(int Channel_i, uint64_t Bitrate_ULL) override;
  uint32_t ASI_SetBitrateIntPeriod(int IsRx_i, int Channel_i, uint32_t Period_E) override;
  uint32_t ASI_TxSetBitrateSrc(int Channel_i, uint32_t Source_E) override;
  uint32_t ASI_RxStart(int Channel_i, ASI_RX_START_PARAM *pParam_X) override;
  uint32_t ASI_RxStop(int Channel_i) override;
  uint32_t ASI_TxStart(int Channel_i, ASI_TX_START_PARAM *pParam_X) override;
  uint32_t ASI_TxStop(int Channel_i) override;
  uint32_t ASI_GetSlotStatus(CAsiSlot *pSlot, ZEP_ASI_SLOTSTATUS *pStatus_X) override;
  uint32_t ASI_GetSlotBuffer(CAsiSlot *pSlot, uint32_t BufferType_E, uint8_t **ppBuffer, uint32_t *pSize_UL) override;
  uint32_t ASI_SetEnabledDataType(IBufferQueue *pQueue, uint32_t Enable_UL) override;
  bool ASI_BufferSizeIsValid(uint32_t Size_UL) override;
  uint32_t ASI_SetClkSrc(uint32_t Source_E) override;
  uint32_t ASI_DetectClkSts(int *pLocked_i) override;
  uint32_t ASI_SupportsExtClkSrc() override { return 0; }
  uint32_t ASI_BitrateMax() override { return CQuarlFSdiAsiDrvIF_NS::QUARLF_ASI_BITRATE_MAX; }
  uint32_t ASI_SupportsByteVsPacketModeSel() override { return 1; }
  uint32_t ASI_SupportsPolarityConfiguration() override { return 1; }
  uint32_t ASI_BitrateWhenTransmissionDisable() override { return 0; }
  uint32_t ASI_SupportHighPrecisionBitrate(int IsRx_i) override { return IsRx_i ? 0 : 1; }
  uint32_t ASI_SupportOnlineSetTxBitrate() override { return 1; }
  uint32_t SetGpioMux(uint8_t, uint32_t) override {
    ZEP_OPERATION;
    return NotSupported("GPIO");
  }
  uint32_t GetGpioMux(uint8_t, uint32_t *) override {
    ZEP_OPERATION;
    return NotSupported("GPIO");
  }
  uint32_t SetGpio(uint8_t, uint32_t) override {
    ZEP_OPERATION;
    return NotSupported("GPIO");
  }
  uint32_t GetGpio(uint8_t, uint32_t *) override {
    ZEP_OPERATION;
    return NotSupported("GPIO");
  }
  uint32_t SetActiveLoopBack(uint8_t, int) override {
    ZEP_OPERATION;
    return NotSupported("Active Loopback");
  }
  uint32_t GetActiveLoopBack(uint8_t, int *) override {
    ZEP_OPERATION;
    return NotSupported("Active Loopback");
  }
  uint32_t SetExtClk1(int) override {
    ZEP_OPERATION;
    return NotSupported("External clock");
  }
  uint32_t GetExtClk1(int *) override {
    ZEP_OPERATION;
    return NotSupported("External clock");
  }
  uint32_t ASI_EngagePreload(int Channel_i) override;
  uint32_t ASI_GetInitialClockSourceValue() override { return 0; }

  // The driver's reference-clock word of a genlock source on this variant;
  // 0xFFFFFFFF (with a message) for a source it has not.
  uint32_t ZEP2DRV_GnlkSrc(uint32_t Source_UL) override;
  // Restarts an idle channel in autodetection (IsRx_B: the receiver).
  uint32_t StopAndStartForAsiAutodection(bool IsRx_B, uint32_t Channel_UL);

protected:
  std::unique_ptr<CQuarlFDrvIF_NS::CQuarlFDrvIF> CreateDeviceDrvIF(const BoardDescription &Device_X,
                                                                   uint8_t DeviceSlot_UB) override;
  std::vector<std::unique_ptr<IChannelReservationComponent>> CreateChannelReservationComponents() override;
  void CreateBrdExts() override;
  // The one device is no master: the multi-card sync calls find none.
  void CreateDrvIF() override;
  uint32_t OnResetBoard() override;
  uint32_t ReadBoardType() override { return ZEP_BOARDTYPE_MIXEDINTERFACE; }

private:
  uint32_t Map(uint32_t Status_UL) const { return DrvSts2ZEPErr(Status_UL); }
  // Its line names the operation that was asked (its caller).
  uint32_t NotSupported(const char *pWhat_c, const char *pCaller_c = __builtin_FUNCTION());
  // The slice entry of a channel the ASI registers serve; false (with a
  // message) for any other index, before anything is written.
  bool ValidChannel(int Channel_i, const char *pCall_c);
  // Whether a bit-rate source may feed a transmitter: 0, or 6 with a line
  // naming this check.
  uint32_t BitrateSrcAvailability(int Channel_i, uint32_t Source_E);

  QUARLFSDIASIBOARD_SHAREDINFO *mpAsiShared_X = nullptr;
};
