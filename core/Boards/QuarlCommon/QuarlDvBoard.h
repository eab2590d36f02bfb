#pragma once
// What the first family's DV capture boards (QuarlK, QuarlE) share: the
// one-byte platform block, the DV extension and its channel-reservation
// component, the slot readers (buffers, audio type, channel status and
// infoframe), the data-type word of a buffer queue, the parts of the queue
// description that do not depend on the frame size (header words, audio,
// thumbnail, per-plane address lists) and the fixed answers of functions
// these boards do not have. The platform classes add their driver interface
// and everything it decides.
//
// State: the pointer to the platform block only. Thread class: as CBoard.

#include "core/Board/Board.h"
#include "core/Dv/IDvBrd.h"
#include "core/Dv/IRxDvBrd.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpCommands.h"

#include <cstdint>
#include <memory>

class CDvBrdExt;

class CQuarlDvBoard : public CBoard, public IDvBrd, public IRxDvBrd {
public:
  // pModel_c names the board in the trace lines of functions it lacks.
  CQuarlDvBoard(const BoardDescription &Description_X, const CDriverDescription &Driver_X, const char *pModel_c);

  uint32_t GetSharedInfoSize() override;
  void SetSharedInfoPtr(unsigned char *pStart) override;

  // ---- Board calls these boards answer alike -----------------------------------------------
  uint32_t RearmWatchdog() override;
  uint32_t SetWatchdogTimer(uint32_t, uint32_t) override;
  uint32_t SetBiDirCfg(uint32_t) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t GetDfltBrdExtId() const override { return BRDEXT_ID; }
  uint32_t ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t) override;
  uint32_t SupportsHardwareTimeStamp() override { return 0; }
  uint32_t FillTXDriverProperties(int, uint32_t, uint32_t, uint32_t, int, uint32_t, uint32_t, uint8_t) override {
    return ZEPERR_NOERROR;
  }
  uint32_t GetBypassRelay(uint32_t, uint32_t *) override;
  uint32_t SetBypassRelay(uint32_t, uint32_t) override;
  uint32_t GetMRRSValue(uint32_t *) override;
  uint32_t SetMRRSValue(uint32_t) override;
  uint32_t GetFPGALoopbackState(uint32_t *, uint32_t) override;
  uint32_t SetFPGALoopback(uint32_t, uint32_t) override;
  uint32_t GetActiveLoopbackState(uint32_t *) override;
  uint32_t SetActiveLoopback(uint32_t) override;
  uint32_t SetTxOutput(int, uint32_t) override;
  IDvBrd *GetDvBrd() override { return this; }
  IRxDvBrd *GetRXDvBrd() override { return this; }

  // Loopbacks and TICO codecs these boards do not have.
  virtual uint32_t SDI_HasFPGALoopback() { return 0; }
  virtual uint32_t SDI_HasActiveLoopback() { return 0; }
  virtual uint32_t SDI_SupportsTicoRX();
  virtual uint32_t SDI_SupportsTicoTX();

  // ---- IDvBrd -----------------------------------------------------------------------------------
  bool DV_SupportHdmi() override { return true; }
  bool DV_SupportAudio() override { return true; }
  bool DV_SupportDviD() override { return true; }
  bool DV_SupportDisplayPort() override { return false; }
  uint32_t SupportsThumbnails() override { return 1; }
  uint32_t DV_GetSlotBuffer(CDvSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL) override;
  uint32_t DV_SetEnabledDataType(IBufferQueue *pQueue, uint32_t Mask_UL) override;
  uint32_t DV_GetAudioType(CDvSlot *pSlot, uint32_t *pType_UL) override;
  uint32_t DV_GetAudioChannelSts(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) override;
  uint32_t DV_GetAudioInfoFrame(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) override;
  uint32_t DV_GetDPLinkStatus(bool, uint32_t, _ZEP_DV_DPLINKSTATUS *) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t DV_GetRXHDMILinkStatus(uint32_t, _DV_HDMI_RX_GET_LINK_STATUS *) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t DV_GetCableBitSamplingSupportMask(uint32_t *pMask_UL) override;
  bool DV_ThumbnailMode(uint32_t ProcMode_UL) override;
  uint32_t DV_ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t Links_UB) override;
  bool DV_IsAudioDataType(uint32_t DataType_UL) override { return DataType_UL == 1; }
  uint32_t DV_DetectGnlkSts(int32_t *) override;

  // ---- IRxDvBrd ---------------------------------------------------------------------------------
  uint32_t DV_RxShift(int, int32_t, int32_t) override;
  uint32_t DV_RxGetHDMIVSInfo(int, _ZEP_DV_HDMI_VS_INFOFRAME *) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t DV_RxGetHDMIAVIInfo(int, _ZEP_DV_HDMI_AVI_INFOFRAME *) override { return ZEPERR_INVALIDHANDLE; }

  // Per-plane address-list records of a buffer queue (sizes written where
  // padding changes them).
  void FillADVLPParam(uint32_t *pPlaneSize_UL[3], uint32_t *pFirstHalf_UL, uint32_t *pSecondHalf_UL,
                      ADVLP_PARAM *pAdvlp_X[3], uint32_t FieldMerge_UL, uint32_t Packing_UL, uint32_t Lines_UL,
                      uint32_t Width_UL, uint32_t LinePadding_UL, bool LowLatency_B);

  static constexpr uint32_t BRDEXT_ID = 0x10000000;
  static constexpr uint32_t VERSION_WORD = 0x06020001;
  static constexpr uint32_t AUDIO_BUFFER_BYTES = 256000;

  // User parameters of a buffer-queue description (word k at byte 0x10C + 4k).
  enum : uint32_t {
    UP_DATA_TYPES = 0,
    UP_CHANNEL = 1,
    UP_CHANNEL_BIT = 2,
    UP_ALL_ONES = 3,
    UP_ONBOARD_BUFFERS = 4,
    UP_FRAME_SIZE = 5,
    UP_SECOND_HALF_SIZE = 6,
    UP_TRANSFER_SIZE = 7,
    UP_SECOND_TRANSFER_SIZE = 8,
    UP_PLANE1_TRANSFER = 9,
    UP_PLANE2_TRANSFER = 10,
    UP_ADVLP_0 = 11, // nine words per plane
  };

  // Holds one board mutex for one operation.
  class CMutexHold {
  public:
    CMutexHold(CBoard &Board_X, BOARD_MUTEXES_ID Mutex_E)
        : mBoard_X(Board_X), mMutex_E(Mutex_E), mError_UL(Board_X.LockMutex(Mutex_E)) {}
    ~CMutexHold() {
      if (mError_UL == ZEPERR_NOERROR)
        mBoard_X.UnlockMutex(mMutex_E);
    }
    CMutexHold(const CMutexHold &) = delete;
    CMutexHold &operator=(const CMutexHold &) = delete;
    uint32_t Error() const { return mError_UL; }

  private:
    CBoard &mBoard_X;
    BOARD_MUTEXES_ID mMutex_E;
    uint32_t mError_UL;
  };

protected:
  std::vector<std::unique_ptr<IChannelReservationComponent>> CreateChannelReservationComponents() override;
  void CreateBrdExts() override;
  uint32_t IsLowProfile() override { return 1; }
  uint32_t ReadSerialNbExt() override { return 0; }
  // The register at BAR 0 offset 0x20.
  uint32_t ReadCpldVersion() override;
  uint32_t SupportsInputCsc() override { return 1; }
  uint32_t SupportsTemperatureMonitoring() override { return 1; }
  uint32_t SupportsFrameDecimation() override { return 1; }
  uint32_t SupportsLinePadding() override;

  uint32_t Map(uint32_t Status_UL) const { return DrvSts2ZEPErr(Status_UL); }
  CDvBrdExt *DvExt();
  // The INFO trace of a function the board lacks, and its refusal.
  uint32_t NotAvailable(const char *pWhat_c, uint32_t Error_UL, const char *pCaller_c = __builtin_FUNCTION()) const;
  const char *Model() const { return mpModel_c; }

  // Runs Body_X under a board mutex; the mutex's error when it cannot be
  // taken.
  template <typename F> uint32_t Locked(BOARD_MUTEXES_ID Mutex_E, F Body_X) {
    CMutexHold Hold_X(*this, Mutex_E);
    return Hold_X.Error() ? Hold_X.Error() : Body_X();
  }
  // A driver status as the board answers it: 0, or the error line
  // "Get<model>DrvIF<separator><operation> fails (%08xh)" and the mapped
  // status.
  // The reported function defaults to the caller's name: the line names
  // the operation that made the driver call.
  uint32_t DrvResult(uint32_t Status_UL, const char *pOperation_c, const char *pSeparator_c = "::",
                     const char *pCaller_c = __builtin_FUNCTION());
  // An E-EDID transfer's status: a busy E-EDID memory (driver status 9)
  // gives its own line and 22, other failures as DrvResult.
  uint32_t EdidResult(uint32_t Status_UL, const char *pOperation_c,
                      const char *pCaller_c = __builtin_FUNCTION());
  // The detected mode of a receiver from its driver mode read: 24 without a
  // signal.
  uint32_t DetectedMode(uint32_t Status_UL, bool Present_B, uint32_t DriverMode_UL, uint32_t *pMode_UL,
                        const char *pCaller_c = __builtin_FUNCTION());
  // The E-EDID preset of a DV mode: DviD_UL for DVI-D, Hdmi_UL for HDMI,
  // none for the other modes or a null output.
  static bool EdidPresetOf(uint32_t Mode_UL, uint32_t DviD_UL, uint32_t Hdmi_UL, uint32_t *pPreset_UL);
  // The locked value of a receiver's channel status as its first item.
  uint32_t ChannelStatusResult(uint32_t Status_UL, uint32_t Value_UL, DV_RX_CHANNEL_STATUS *pStatus_X,
                               const char *pCaller_c = __builtin_FUNCTION());

  // The sizes, data types and on-board addresses of a queue description
  // whose header words are written, for the stream's channel.
  virtual uint32_t FillBufQSizes(uint32_t Channel_UL, uint32_t StreamType_UL, uint32_t Width_UL, uint32_t Height_UL,
                                 uint32_t Packing_UL, uint32_t LowLatencyMode_UL, uint32_t ProcMode_UL,
                                 uint32_t FieldMerge_UL, uint32_t LinePadding_UL, uint32_t PlanarSeparate_UL,
                                 SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X) = 0;
  // The first words of a buffer-queue description: the channel (the stream's
  // RX index, else its TX index), its bit, the all-ones word, no data type
  // yet and the on-board buffer count. Answers the channel.
  uint32_t FillBufQHeader(uint32_t StreamType_UL, SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X);
  // The audio buffer of a receive stream or an audio mode, the thumbnail of
  // a thumbnail mode (FrameBytes_UL / 16) and the per-plane address lists.
  void FillBufQDataTypes(uint32_t StreamType_UL, uint32_t ProcMode_UL, uint32_t FrameBytes_UL, uint32_t Width_UL,
                         uint32_t Height_UL, uint32_t Packing_UL, uint32_t FieldMerge_UL, uint32_t LinePadding_UL,
                         bool LowLatency_B, SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X);

private:
  const char *mpModel_c;
  unsigned char *mpShared_UB = nullptr;
};

// The part of a DV capture board that depends on its driver interface type:
// the interface's life, the board count, the mode detection and the E-EDID
// transfers, which run under the board mutex the platform uses for its
// co-processor exchanges.
template <class TDrvIF> class CQuarlDvBoardOn : public CQuarlDvBoard {
public:
  CQuarlDvBoardOn(const BoardDescription &Description_X, const CDriverDescription &Driver_X, const char *pModel_c,
                  BOARD_MUTEXES_ID ProcessorMutex_E)
      : CQuarlDvBoard(Description_X, Driver_X, pModel_c), mProcessorMutex_E(ProcessorMutex_E) {}

  static uint32_t GetNbOfBoard() { return TDrvIF::GetNbBoard(); }
  uint32_t DV_MaxEDIDSizeValue() override { return TDrvIF::GetMaxEdidSize(); }
  uint32_t DV_RxDetectMode(int Rx_i, uint32_t *pMode_UL) override {
    ZEP_OPERATION;
    if (pMode_UL == nullptr || !mpDrvIF_X)
      return ZEPERR_INVALIDPOINTER;
    return Locked(mProcessorMutex_E, [&] {
      PresentFlag Present_X{};
      uint32_t DriverMode_UL = 0;
      const uint32_t Status_UL =
          mpDrvIF_X->Channel_HDMIRx_GetMode(static_cast<uint32_t>(Rx_i), &Present_X, &DriverMode_UL);
      return DetectedMode(Status_UL, Present_X != 0, DriverMode_UL, pMode_UL);
    });
  }
  uint32_t DV_RxLoadEDID(int Rx_i, const uint8_t *pBlock_UB, uint32_t Size_UL) override {
    ZEP_OPERATION;
    if (!mpDrvIF_X)
      return ZEPERR_INCOHERENTLIBSTATE;
    return Locked(mProcessorMutex_E, [&] {
      return EdidResult(mpDrvIF_X->Board_WriteEDID(static_cast<uint32_t>(Rx_i), pBlock_UB, Size_UL),
                        "Channel_RxLoadEDID");
    });
  }
  // The queue description of a stream: the header words here, the sizes
  // and on-board addresses by the platform's FillBufQSizes.
  uint32_t DV_FillBufQParam(uint32_t StreamType_UL, uint32_t Width_UL, uint32_t Height_UL, uint32_t Packing_UL,
                            uint32_t, uint32_t LowLatencyMode_UL, uint32_t ProcMode_UL, uint32_t FieldMerge_UL,
                            uint32_t LinePadding_UL, uint32_t PlanarSeparate_UL,
                            SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X, uint32_t) override {
    ZEP_OPERATION;
    if (pParam_X == nullptr || !mpDrvIF_X)
      return ZEPERR_INVALIDPOINTER;
    const uint32_t Channel_UL = FillBufQHeader(StreamType_UL, pParam_X);
    return FillBufQSizes(Channel_UL, StreamType_UL, Width_UL, Height_UL, Packing_UL, LowLatencyMode_UL, ProcMode_UL,
                         FieldMerge_UL, LinePadding_UL, PlanarSeparate_UL, pParam_X);
  }
  uint32_t DV_RxReadEDID(int Rx_i, uint8_t *pBuffer_UB, uint32_t *pSize_UL) override {
    ZEP_OPERATION;
    if (!mpDrvIF_X)
      return ZEPERR_INCOHERENTLIBSTATE;
    return Locked(mProcessorMutex_E, [&] {
      return EdidResult(mpDrvIF_X->Board_ReadEDID(static_cast<uint32_t>(Rx_i), pBuffer_UB, pSize_UL),
                        "Channel_RxReadEDID");
    });
  }

protected:
  void CreateDrvIF() override { mpDrvIF_X = std::make_unique<TDrvIF>(GetBoardDescription()); }
  void DestroyDrvIF() override { mpDrvIF_X.reset(); }
  CStreamDrvIF *GetStreamDrvIFByIndex(uint32_t Index_UL) override {
    return Index_UL == 0 ? mpDrvIF_X.get() : nullptr;
  }
  // The serial number's two halves, then two zero words.
  static uint32_t FillSerialNb(uint64_t Serial_ULL, uint32_t *pSerial_UL) {
    if (pSerial_UL != nullptr) {
      pSerial_UL[0] = static_cast<uint32_t>(Serial_ULL);
      pSerial_UL[1] = static_cast<uint32_t>(Serial_ULL >> 32);
      pSerial_UL[2] = 0;
      pSerial_UL[3] = 0;
    }
    return ZEPERR_NOERROR;
  }

  std::unique_ptr<TDrvIF> mpDrvIF_X;

private:
  // The signal-present flag type of the interface's mode read.
  template <class D, class P> static P PresentFlagOf(uint32_t (D::*)(uint32_t, P *, uint32_t *));
  using PresentFlag = decltype(PresentFlagOf(&TDrvIF::Channel_HDMIRx_GetMode));

  BOARD_MUTEXES_ID mProcessorMutex_E;
};
