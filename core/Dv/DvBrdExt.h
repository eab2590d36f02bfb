#pragma once
// The board extension of the HDMI, DisplayPort and DVI (DV) streams of a
// board, registered under 0x10000000 and created by every DV platform with
// its IDvBrd. Besides the streaming base's records and per-type settings it
// keeps the DV settings of every stream type (mode, timing, shifts, colour
// encoding, cable sampling, infoframes, AES status) in its own slice of the
// board shared block, answers the 28 DV stream properties, validates a DV
// stream before its first initialisation and starts and stops the board's DV
// channels on the first start and the last stop of a stream type.
//
// Setters take a stream record index (the calling handle's), getters a
// stream type. A setter stores nothing on failure and returns 0 at once for
// an unchanged value (no lock taken); off-line settings refuse with 20 while
// a stream of the type is initialised, and every setter refuses with 16
// while another handle owns the type's setup.
//
// Thread class: every write to the slice happens under the board lock (named
// board mutex 0); reads take no lock. Detection and the shift and colour-space
// setters hold the board lock around their board calls.

#include "core/BrdExt/StreamingBrdExt.h"
#include "core/Dv/DvBrdExtSharedInfo.h"
#include "core/Dv/DvBrdRecords.h"

#include <cstdint>
#include <functional>

class IDvBrd;
struct _ZEP_DV_DPLINKSTATUS;
class IRxDvBrd;
class ITxDvBrd;
class CKeyerBrdExt;

class CDvBrdExt : public CStreamingBrdExt {
public:
  enum : uint32_t {
    DV_SHARED_INFO_SIZE = 0x5C000,
    DV_MAX_AUDIO_FRAME_INDEX = 192,
    DV_NO_SAMPLING = 13, // one past the last _ZEP_DV_SAMPLING
  };
  static constexpr int32_t DV_MIN_HSHIFT = -512, DV_MAX_HSHIFT = 511, DV_MIN_VSHIFT = -8, DV_MAX_VSHIFT = 7;

  CDvBrdExt(CBoard *pBoard, IDvBrd *pDvBrd);
  ~CDvBrdExt() override;

  // The DV extension of a valid board handle, or null.
  static CDvBrdExt *ValidateHandle(void *Handle);

  // ---- Slots of the root and streaming base ---------------------------------
  // The DV extension has no board properties: always 9.
  uint32_t GetBoardProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) override;
  uint32_t GetStreamProperty(uint32_t Record_UL, uint32_t Property_UL, int AllowSignalDetection_B,
                             uint32_t *pValue_UL) override;
  uint32_t GetBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL) override;
  uint32_t GetSharedInfoSize() override;
  void SetSharedInfoPtr(unsigned char *pStart) override;
  uint32_t ResetBrdExt() override;
  uint32_t DetectChnSts(int Rx_i, uint32_t Channel_UL, uint32_t *pStatus_UL) override;
  // The DV settings of every stream record in use, then the streaming
  // slice's dump (DvBrdExtDebug.cpp).
  std::string GetDebugInformation() override;
  // What a channel's input carries, always detected (DvBrdExtSink.cpp).
  uint32_t GetChannelProperty(uint32_t Direction_UL, uint32_t Channel_UL, uint32_t Property_UL,
                              int AllowSignalDetection_B, uint32_t *pValue_UL) override;

  // ---- The board's DV contract --------------------------------------------------
  IDvBrd *GetDvBrd() const { return mpDvBrd; }
  // The board's receive and transmit views, or null when it has none.
  IRxDvBrd *GetRxDvBrd() const;
  ITxDvBrd *GetTxDvBrd() const;
  // The board's keyer extension, or null when it has none.
  CKeyerBrdExt *GetKeyerBrdExt() const;
  // The answer of a call that needs a view the board lacks: 15, "The board
  // has no DV receive interface" (transmit interface).
  uint32_t NoRxDvBrd(const char *pCaller_c = __builtin_FUNCTION()) const;
  uint32_t NoTxDvBrd(const char *pCaller_c = __builtin_FUNCTION()) const;

  // ---- Stream settings (stream record index, value) ------------------------
  // A mode (_ZEP_DV_MODE) the board supports (4 otherwise). An RX type with
  // E-EDID auto-load also loads the mode's preset E-EDID.
  uint32_t SetMode(uint32_t Record_UL, uint32_t Mode_UL);
  uint32_t SetWidth(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetHeight(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetRefreshRate(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetTotalWidth(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetTotalHeight(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetHSync(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetHFrontPorch(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetVSync(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetVFrontPorch(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetInterlaced(uint32_t Record_UL, uint32_t Value_UL);
  // MHz, compared and stored exactly.
  uint32_t SetPxlClk(uint32_t Record_UL, double Value_d);
  uint32_t SetDisableEdidAutoLoad(uint32_t Record_UL, uint32_t Value_UL);
  // Applied at once through the board (DV_RxShift); stored when it accepts.
  uint32_t SetHShift(uint32_t Record_UL, int32_t Value_i);
  uint32_t SetVShift(uint32_t Record_UL, int32_t Value_i);
  // _ZEP_DV_CS, applied at once through the board (DV_ConfigureCSC).
  uint32_t SetColorSpace(uint32_t Record_UL, uint32_t ColorSpace_UL);
  uint32_t SetCableBitSampling(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetCurrentAudioFrameIndex(uint32_t Record_UL, uint32_t Value_UL);
  // A whole timing from a timing standard (_ZEP_DV_STANDARD) and its VIC.
  uint32_t PresetTimingStreamProperties(uint32_t Record_UL, uint32_t Standard_UL, uint32_t Width_UL,
                                        uint32_t Height_UL, uint32_t RefreshRate_UL, uint32_t Interlaced_UL);
  // The timing of an HDMI video standard; RX stream types only.
  uint32_t PresetHDMIStreamProperties(uint32_t Record_UL, uint32_t Standard_UL);
  // Infoframes: mark the record as the application's, then store it
  // (off-line) unless it equals the stored one.
  uint32_t SetAviInfoFrame(uint32_t Record_UL, const _ZEP_DV_HDMI_AVI_INFOFRAME &InfoFrame_X);
  uint32_t SetHdrInfoFrame(uint32_t Record_UL, const _ZEP_DV_HDMI_HDR_INFOFRAME &InfoFrame_X);
  uint32_t SetVsInfoFrame(uint32_t Record_UL, const _ZEP_DV_HDMI_VS_INFOFRAME &InfoFrame_X);
  uint32_t SetAudioInfoFrame(uint32_t Record_UL, const _ZEP_DV_AUDIO_INFOFRAME &InfoFrame_X);
  uint32_t SetAudioAesStatus(uint32_t Record_UL, const _ZEP_DV_AUDIO_AES_STS &Status_X);

  // ---- Getters (stream type) --------------------------------------------------------
  // Every getter with an out pointer: 6 "Invalid stream type value (%08xh)"
  // with the fallback written for a type of 2048 or more, 7 for a null
  // output; the value forms answer the fallback on error.
#define DV_GETTER(Name, Type)                                                                                         \
  uint32_t Name(uint32_t StreamType_UL, Type *pValue);                                                                \
  Type Name(uint32_t StreamType_UL);
  DV_GETTER(GetMode, uint32_t)
  DV_GETTER(GetWidth, uint32_t)
  DV_GETTER(GetHeight, uint32_t)
  DV_GETTER(GetRefreshRate, uint32_t)
  DV_GETTER(GetTotalWidth, uint32_t)
  DV_GETTER(GetTotalHeight, uint32_t)
  DV_GETTER(GetHSync, uint32_t)
  DV_GETTER(GetHFrontPorch, uint32_t)
  DV_GETTER(GetVSync, uint32_t)
  DV_GETTER(GetVFrontPorch, uint32_t)
  DV_GETTER(GetInterlaced, uint32_t)
  DV_GETTER(GetPxlClk, double)
  DV_GETTER(GetDisableEdidAutoLoad, uint32_t)
  DV_GETTER(GetLineShift, int32_t)
  DV_GETTER(GetPxlShift, int32_t)
  DV_GETTER(GetCableBitSampling, uint32_t)
  DV_GETTER(GetCurrentAudioFrameIndex, uint32_t)
  DV_GETTER(GetColorSpace, uint32_t)
#undef DV_GETTER
  uint32_t GetAudioInfoFrame(uint32_t StreamType_UL, _ZEP_DV_AUDIO_INFOFRAME *pInfoFrame_X);
  _ZEP_DV_AUDIO_INFOFRAME GetAudioInfoFrame(uint32_t StreamType_UL);
  uint32_t GetAudioAesStatus(uint32_t StreamType_UL, _ZEP_DV_AUDIO_AES_STS *pStatus_X);
  _ZEP_DV_AUDIO_AES_STS GetAudioAesStatus(uint32_t StreamType_UL);
  // All zero for a type of 2048 or more.
  _ZEP_DV_HDMI_AVI_INFOFRAME GetAviInfoFrame(uint32_t StreamType_UL);
  _ZEP_DV_HDMI_HDR_INFOFRAME GetHdrInfoFrame(uint32_t StreamType_UL);
  _ZEP_DV_HDMI_VS_INFOFRAME GetVsInfoFrame(uint32_t StreamType_UL);
  // The type's timing in the slice; null for a type of 2048 or more.
  _DVI_TIMING *GetTiming(uint32_t StreamType_UL);
  // The stored _CORE_COLOR_ENCODING; 0xFFFFFFFF for a type of 2048 or more.
  uint32_t GetColorEncoding(uint32_t StreamType_UL);
  // Active width and height of the type's timing.
  uint32_t GetDviFormat(uint32_t StreamType_UL, unsigned int *pWidth_UL, unsigned int *pHeight_UL);

  // ---- Detection (RX stream types) ----------------------------------------------
  // Under the board lock: the input's and the type's modes must be digital
  // (33 otherwise, no error text), then the board measures the input.
  uint32_t DetectDigitalInfo(uint32_t StreamType_UL, DV_RX_DETECTED_DIGITAL_INFO *pInfo_X);
  // The _ZEP_DV_MODE of the input, under the board lock.
  uint32_t DetectedRxMode(uint32_t StreamType_UL, uint32_t *pMode_UL);
  // One measured value of the input: the output first receives the
  // fallback (0 unless said), then the value when the detection succeeds; a
  // null output only runs the detection.
  uint32_t DetectedRxWidth(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t DetectedRxHeight(uint32_t StreamType_UL, uint32_t *pValue_UL);
  // Rounded to the nearest Hz.
  uint32_t DetectedRxRefreshRate(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t DetectedRxTotalWidth(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t DetectedRxTotalHeight(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t DetectedRxFRLLinkSpeed(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t DetectedRxFRLLaneCount(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t DetectedRxInterlaced(uint32_t StreamType_UL, uint32_t *pValue_UL);
  // _ZEP_DV_SAMPLING, fallback 13.
  uint32_t DetectedRxCableBitSampling(uint32_t StreamType_UL, uint32_t *pValue_UL);
  // _ZEP_DV_CS, fallback -1.
  uint32_t DetectedRxColorSpace(uint32_t StreamType_UL, uint32_t *pValue_UL);
  // MHz.
  uint32_t DetectedRxPxlClk(uint32_t StreamType_UL, double *pValue_d);
  // _ZEP_DV_HDMI_3D_MODE and _ZEP_DV_PHYSICAL_CODING, fallback -1.
  uint32_t DetectedRx3DMode(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t DetectedRxPhysicalCoding(uint32_t StreamType_UL, uint32_t *pValue_UL);
  // The E-EDID auto-load switch is a setting, never measured: always 6.
  uint32_t DetectedRxDisableEdidAutoLoad(uint32_t StreamType_UL, uint32_t *pValue_UL);
  int IsRXAvailable() const { return 1; }

  // ---- E-EDID, hot-plug, link and genlock (DvBrdExtSink.cpp), under the board lock
  // 128-byte blocks up to the board's maximum into a DV RX channel.
  uint32_t LoadEEDID(int Rx_i, const uint8_t *pBlock_UB, uint32_t Size_UL);
  // The E-EDID loaded in an RX channel, or the sink's of a TX channel; the
  // buffer holds at least the board's maximum (*pSize_UL, in and out).
  uint32_t ReadEEDID(uint32_t StreamType_UL, uint8_t *pBuffer_UB, uint32_t *pSize_UL);
  uint32_t SetRXHPDState(int Rx_i, uint32_t State_UL);
  uint32_t GetHPDState(uint32_t StreamType_UL, uint32_t *pState_UL);
  uint32_t GetTXHPDStatus(int Tx_i, int32_t *pPlugged_i, uint64_t *pFirst_ULL, uint64_t *pSecond_ULL);
  uint32_t GetDPLinkStatus(uint32_t StreamType_UL, _ZEP_DV_DPLINKSTATUS *pStatus_X);
  // Output 1 when the board detects its genlock reference, else 0.
  uint32_t DetectGnlkSts(int32_t *pStatus_i);
  // The channel-status bits DetectChnSts can set on this board's inputs
  // (bit 0 always); 0 without a receive view.
  uint32_t GetSupportedRxChannelStatuses();

  // ---- Start records and line padding -----------------------------------------------
  // The cable colour encoding of a start record for a mode (_ZEP_DV_MODE).
  uint32_t GetColorEncoding(uint32_t StreamType_UL, uint32_t Mode_UL, const _DVI_TIMING *pTiming_X,
                            uint32_t *pEncoding_UL);
  bool ValidateHDMIChnTypeForStream(uint32_t StreamType_UL);
  // Pixels added to each line of the type's buffers.
  uint32_t ComputePaddingSize(uint32_t StreamType_UL);
  bool GetIsGraphicPaddingActivated(uint32_t StreamType_UL);
  // Bytes of Width_UL pixels in a packing, and the remainder of the division.
  uint32_t GetLineSize(uint32_t Packing_UL, uint32_t Width_UL, uint32_t *pRemainder_UL);

  DVBRDEXT_SHAREDINFO *GetDvSharedInfo() const { return mpDvBrdExtSharedInfo_X; }

protected:
  bool ValidateBufferPacking(uint32_t Packing_UL, uint32_t StreamType_UL) override;
  void ResetStreamSharedSetup(uint32_t StreamType_UL, int Flag_i) override;
  uint32_t OnFirstInitStream(uint32_t Record_UL, uint32_t ValueA_UL, uint32_t ValueB_UL) override;
  uint32_t OnLastUninitStream(uint32_t) override { return 0; }
  uint32_t OnFirstStartStream(uint32_t Record_UL) override;
  uint32_t OnLastStopStream(uint32_t Record_UL) override;
  uint32_t GetNbChnToDestroy(uint32_t) override { return 1; }
  std::unique_ptr<CBrdStream> CreateStream(uint32_t Record_UL, void *pUser) override;
  bool ValidateStreamType(uint32_t StreamType_UL) override;
  bool ValidateProcessingMode(uint32_t ProcMode_UL, uint32_t StreamType_UL) override;
  uint32_t GetRxStreamUseMsk(uint32_t ProcMode_UL) override;
  bool ValidateStreamProperties(STREAMINGBRDEXT_SHAREDINFO *pInfo_X, uint32_t StreamType_UL,
                                uint32_t Record_UL) override;
  virtual bool ValidateCableBitSampling(uint32_t Sampling_UL, uint32_t StreamType_UL);
  virtual bool ValidateBandwidth(uint32_t StreamType_UL);

private:
  // Runs Ask on the board's receive view under the board lock; NoRx_UL when
  // the board has no receive view.
  // Without a receive view: NoRx_UL, an error (any other than 0) reported as
  // the board having no DV receive interface.
  uint32_t AskRxLocked(uint32_t NoRx_UL, const std::function<uint32_t(IRxDvBrd &)> &Ask,
                       const char *pCaller_c = __builtin_FUNCTION());
  // The common rule of the stored settings (range, unchanged value, lock).
  template <typename T, typename Field>
  uint32_t SetSetting(uint32_t Record_UL, Field FieldOf, T Value, bool InRange_B, int OffLine_i);
  template <typename T, typename Field>
  uint32_t GetStreamValue(uint32_t StreamType_UL, Field FieldOf, T *pValue, T Fallback);
  // The same rule for one field of the type's timing.
  template <typename T>
  uint32_t GetStreamTimingValue(uint32_t StreamType_UL, T _DVI_TIMING::*Field, T *pValue, T Fallback);
  template <typename T, typename Field>
  uint32_t SetInfoRecord(uint32_t Record_UL, Field FieldOf, uint32_t *pSetByUser_B, const T &Value_X,
                         uint32_t FirstCompared_UL);
  uint32_t SetShift(uint32_t Record_UL, int32_t Value_i, bool Horizontal_B);
  uint32_t CapabilityValue(uint32_t Capability_UL, uint32_t *pValue_UL);
  // kHz of a pixel clock in MHz, truncated; 0 when it does not fit.
  static uint32_t KiloHertz(double MHz_d);
  uint32_t GetDvStreamProperty(uint32_t Record_UL, uint32_t Property_UL, int AllowSignalDetection_B,
                               uint32_t *pValue_UL);
  // The stored mode served (0), deprecated (60) or invalid (15).
  uint32_t CheckMode(uint32_t StreamType_UL);
  template <typename T, typename Extract>
  uint32_t GetDetectedStreamValue(uint32_t StreamType_UL, T *pValue, T Fallback, Extract Extractor);
  uint32_t SendTxInfoFrames(uint32_t StreamType_UL, int Tx_i);
  uint32_t StartRx(uint32_t StreamType_UL, int Rx_i);
  uint32_t StartTx(uint32_t Record_UL, int Tx_i);

  DVBRDEXT_SHAREDINFO *mpDvBrdExtSharedInfo_X = nullptr;
  IDvBrd *mpDvBrd;
};
