#pragma once
// The SDI board extension: the SDI personality of a board, registered under
// the extension identifier 0x02000000.
//
// Keeps the SDI slice of the board shared block (board-wide genlock,
// black-burst, multi-card sync and HDMI monitoring settings and the
// per-stream-type SDI settings every process sees), creates the SDI streams
// and programs the board through its ISdiBrd contract when the first handle
// of a stream type starts and the last one stops.
//
// State: constructed with its board; the slice is handed out when the board
// maps its shared block; ResetBrdExt runs only for the first reference to
// the board; later handles, in any process, find the slice as it was left.
//
// Thread class: writers of the slice hold the board lock (named board mutex
// 0); the accessors read single words without a lock and never fail loudly
// (a bad stream type gives -1 and a message).

#include "Repository/Dbg/DbgMask.h"
#include "core/BrdExt/StreamingBrdExt.h"
#include "core/Sdi/ISdiBrd.h"
#include "core/Sdi/SdiBrdExtSharedInfo.h"
#include "Repository/Video/StreamTypeHelpers.h"

#include <cstdint>
#include <memory>
#include <string>

class CKeyerBrdExt;

class CSdiBrdExt : public CStreamingBrdExt {
public:
  static constexpr uint32_t EXT_ID = BRDEXT_ID_SDI, BAD_VALUE = 0xFFFFFFFF;

  CSdiBrdExt(CBoard *pBoard, ISdiBrd *pSdiBrd);
  ~CSdiBrdExt() override;

  // The SDI extension of a board handle, or null.
  static CSdiBrdExt *ValidateHandle(void *BoardHandle);
  ISdiBrd *GetSdiBrd() const { return mpSdiBrd_O; }
  SDIBRDEXT_SHAREDINFO *GetSdiSharedInfo() const { return mpSdiBrdExtSharedInfo_X; }

  // ---- Keyer (SdiBrdExtKeyer.cpp) -------------------------------------------------
  // The board's keyer extension, or null.
  CKeyerBrdExt *GetKeyerBrdExt() const;
  // Loads the palette of the keyer serving the record's TX channel.
  uint32_t SetPaletteTable(uint32_t Record_UL, const uint32_t *pPalette_UL, uint32_t NbEntries_UL,
                           uint32_t NbComponentsPerEntry_UL);

  // ---- Slots of the bases ---------------------------------------------------------
  // Board and channel properties (SdiBrdExtBoardProperties.cpp).
  uint32_t SetBoardProperty(uint32_t Property_UL, uint32_t Value_UL) override;
  uint32_t GetBoardProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) override;
  uint32_t GetChannelProperty(uint32_t Direction_UL, uint32_t Channel_UL, uint32_t Property_UL,
                              int AllowSignalDetection_B, uint32_t *pValue_UL) override;
  uint32_t GetStreamProperty(uint32_t Record_UL, uint32_t Property_UL, int AllowSignalDetection_B,
                             uint32_t *pValue_UL) override;
  uint32_t GetBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL) override;
  // The answer behind GetBoardCapability (4 for a capability it does not know).
  uint32_t AnswerBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL);
  uint32_t GetSharedInfoSize() override;
  void SetSharedInfoPtr(unsigned char *pStart) override;
  uint32_t ResetBrdExt() override;
  // One line per slice word (SdiBrdExtDebug.cpp), then the streaming part.
  std::string GetDebugInformation() override;
  uint32_t MaxNumberOfSubFrame(uint32_t StreamType_UL, int Adapt_i) override;
  uint32_t DetectChnSts(int Rx_i, uint32_t Channel_UL, uint32_t *pStatus_UL) override;
  uint32_t InitStream(uint32_t Record_UL, uint32_t BufQ_UL, uint32_t LinkedBufQ_UL, uint32_t Preload_UL,
                      uint32_t Depth_UL, int Flag_i) override;

  // ---- Per-stream-type accessors (-1, or 0 for the SMPTE 352 state, with a
  //      message above 2047) --------------------------------------------------------
  uint32_t GetVidStdProperty(uint32_t StreamType_UL);
  // The stored standard, with 487-line NTSC read as 480-line NTSC when the
  // type's buffer packing uses the 480-line geometry.
  uint32_t GetVidStd(uint32_t StreamType_UL);
  uint32_t GetGnlk(uint32_t StreamType_UL);
  uint32_t GetComputeCrc(uint32_t StreamType_UL);
  uint32_t GetVBI10Bits(uint32_t StreamType_UL);
  uint32_t GetCheckCrcSwitchingLine(uint32_t StreamType_UL);
  uint32_t GetTxOffset(uint32_t StreamType_UL);
  uint32_t GetTransferCharacteristics(uint32_t StreamType_UL);
  uint32_t GetColorimetry(uint32_t StreamType_UL);
  uint32_t GetSignalPacking(uint32_t StreamType_UL);
  uint32_t GetNoChromaOnKey(uint32_t StreamType_UL);
  uint32_t GetGnlkSelection(uint32_t StreamType_UL);
  uint32_t GetInterface(uint32_t StreamType_UL);
  uint32_t GetVBIParsing(uint32_t StreamType_UL);
  uint32_t GetAncHandlingDisabled(uint32_t StreamType_UL);
  uint32_t GetSmpte352mInsertionState(uint32_t StreamType_UL);
  uint32_t GetMerged4K(uint32_t StreamType_UL);
  // The words every ancillary-packet call of a slot checks, read together
  // inline (each as its own reader above answers it, refusals included).
  struct ANC_SETTINGS {
    uint32_t Interface_UL, Disabled_UL, StdProperty_UL, Packing_UL, LowLatency_UL;
  };
  ANC_SETTINGS GetAncSettings(uint32_t StreamType_UL) {
    const STREAMINGBRDEXT_SHAREDINFO *pStreaming_X = GetSharedInfo();
    const SDIBRDEXT_SHAREDINFO *pSdi_X = mpSdiBrdExtSharedInfo_X;
    if (pSdi_X != nullptr && pStreaming_X != nullptr && StreamType_UL < SDIBRDEXT_NB_STREAM_TYPES &&
        StreamType_UL < STREAMINGBRDEXT_NB_STREAM_TYPES)
      return {LoadSharedWord(pSdi_X->pInterface_E[StreamType_UL]),
              LoadSharedWord(pSdi_X->pAncHandlingDisabled_B[StreamType_UL]),
              LoadSharedWord(pSdi_X->pVideoStd_E[StreamType_UL]),
              LoadSharedWord(pStreaming_X->pBufferPack_E[StreamType_UL]),
              LoadSharedWord(pStreaming_X->pLowLatencyMode_E[StreamType_UL])};
    return {GetInterface(StreamType_UL), GetAncHandlingDisabled(StreamType_UL), GetVidStdProperty(StreamType_UL),
            GetBufPkg(StreamType_UL), GetLowLatencyMode(StreamType_UL)};
  }
  uint32_t Get3GLevelB(uint32_t StreamType_UL);
  // No range check: callers pass a stream type of a record.
  uint32_t GetVideoClkDiv(uint32_t StreamType_UL);
  uint32_t Is2x3GbDsSupported(uint32_t StreamType_UL);

  // ---- Genlock circuit words (n is 0 or 1, not checked) ---------------------------
  uint32_t GetClkDiv(uint32_t n) { return mpSdiBrdExtSharedInfo_X->pClkDiv_E[n]; }
  uint32_t GetGnlkSrc(uint32_t n) { return mpSdiBrdExtSharedInfo_X->pGnlkSrc_E[n]; }
  uint32_t GetGnlkOff(uint32_t n) { return mpSdiBrdExtSharedInfo_X->pGnlkOff_UL[n]; }
  uint32_t GetGnlkVidStd(uint32_t n) { return mpSdiBrdExtSharedInfo_X->pGnlkVidStd_E[n]; }
  uint32_t GetAutoSetGnlkVidStd(uint32_t n) { return mpSdiBrdExtSharedInfo_X->pAutoSetGnlkVidStd_B[n]; }
  uint32_t GetMvtgVidStd(uint32_t n) { return mpSdiBrdExtSharedInfo_X->pMvtgVideoStd_E[n]; }
  // The circuit serving a stream type.
  uint32_t GetGnlkIndex(uint32_t StreamType_UL);
  // 7 for a null output; source 0 with an automatic standard.
  uint32_t GetGenlockDefaultConfig(uint32_t *pSource_UL, uint32_t *pVideoStd_UL);

  // ---- Genlock circuits (SdiBrdExtGenlock.cpp); n is 0 or 1 ------------------------
  enum GENLOCK_SOURCE_KIND : uint32_t {
    GNLK_KIND_LOCAL = 0,
    GNLK_KIND_INPUT = 1,
    GNLK_KIND_BLACKBURST = 2,
    GNLK_KIND_MULTICARD = 3,
    GNLK_KIND_INVALID = 4,
  };
  static GENLOCK_SOURCE_KIND GetGenlockSourceType(uint32_t Source_UL);
  // 0 when the board can lock circuit n to the source, else 6.
  uint32_t GenlockAvailability(uint32_t Source_UL, uint32_t n);
  // A started TX stream is served by circuit n: its settings are then on-line.
  bool AnyTxConnectedToGenlockIsStarted(uint32_t n);
  uint32_t SetGnlkSrc(uint32_t Source_UL, uint32_t n);
  // LockHeld_i: the caller holds the board lock (only the setup checks run).
  uint32_t SetGnlkVidStd(uint32_t VideoStd_UL, uint32_t n, int LockHeld_i, int SkipLoopbackCheck_i);
  uint32_t SetMvtgVidStd(uint32_t VideoStd_UL, uint32_t n);
  uint32_t SetAutoSetGnlkVidStd(uint32_t Flag_UL, uint32_t n);
  uint32_t UpdateIsGenlockDefaultConfig(uint32_t n);
  uint32_t SetClkDiv(uint32_t ClkDiv_UL, uint32_t n);
  uint32_t SetGnlkOff(uint32_t Offset_UL, uint32_t n);
  uint32_t SetGnlkWaitingFrames(uint32_t Frames_UL);
  uint32_t SetGnlkJitterWindow(uint32_t Window_UL);
  // Increment in hundredths of ppm (at most 10,000 either way).
  uint32_t SetVirtualGnlkIncrement(int32_t Increment_L, uint32_t n, int LockHeld_i);
  // Oscillator steps for an increment: rounded away from zero.
  static int64_t VirtualGenlockSteps(const SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS &Params_X, int32_t Increment_L);
  uint32_t SetVCXO(uint32_t n, uint32_t Value_UL);
  // Bit 0x1 not locked, 0x2 standard not matching.
  uint32_t DetectGnlkSts(uint32_t *pStatus_UL, uint32_t n);

  // ---- Black burst, multi-card sync, HDMI monitoring (SdiBrdExtReference.cpp) ---
  uint32_t GetMulticardSyncOutputSrc(uint32_t *pSource_UL);
  uint32_t SetMulticardSyncOutputSrc(uint32_t Source_UL);
  // The black-burst output: 6 on a board without one; the setters hold the
  // board lock, nothing is kept in the slice.
  uint32_t GetBlackburstOutputSrc(uint32_t *pSource_UL);
  uint32_t SetBlackburstOutputSrc(uint32_t Source_UL);
  uint32_t GetBlackburstOutputVidStd(uint32_t *pVideoStd_UL);
  uint32_t SetBlackburstOutputVidStd(uint32_t VideoStd_UL);
  uint32_t GetBlackburstOutputOff(uint32_t *pOffset_UL);
  uint32_t SetBlackburstOutputOff(uint32_t Offset_UL);
  uint32_t GetBlackburstOutputStatus(uint32_t *pStatus_UL);
  uint32_t GetBlackBurstDetectionEnable(uint32_t Input_UL, int *pEnable_i);
  uint32_t SetBlackBurstDetectionEnable(uint32_t Input_UL, uint32_t Enable_UL);
  // The HDMI monitoring outputs (0 or 1), under the board lock.
  uint32_t SetHDMISource(uint32_t Output_UL, uint32_t Source_UL);
  uint32_t SetHDMIPacking(uint32_t Output_UL, uint32_t Packing_UL);
  // Bit 0x1: a monitor is connected; 8 while the output shows nothing.
  uint32_t DetectHDMISts(uint32_t Output_UL, uint32_t *pStatus_UL);
  // The E-EDID of the monitor on an output, under the board lock: 6 for a
  // buffer below 256 bytes.
  uint32_t ReadEEDID(uint32_t Output_UL, uint8_t *pBuffer_UB, uint32_t *pSize_UL);
  // 9 without detection on the input, 2 while detection is off.
  uint32_t GetBlackburstFormat(uint32_t Input_UL, uint32_t *pVideoStd_UL, uint32_t *pClkDiv_UL);
  // 4 (outputs -1) on a board without multi-card sync.
  uint32_t GetMulticardSyncFormat(uint32_t *pVideoStd_UL, uint32_t *pClkDiv_UL);

  // ---- Per-stream setters, keyed by the stream record (SdiBrdExtProperties.cpp) ----
  uint32_t SetVidStd(uint32_t Record_UL, uint32_t VideoStd_UL);
  // (SdiBrdExtInterfaces.cpp) 6 with the reason for an interface the type
  // cannot use here; forces genlock for the multi-link interfaces.
  uint32_t SetInterface(uint32_t Record_UL, uint32_t Interface_UL);
  // 7 for a null output, 59 above the interfaces; 0 with 0 or 1 written.
  uint32_t GetBoardCapInterface(uint32_t Interface_UL, uint32_t StreamType_UL, int *pCapable_i);
  // (SdiBrdExtStandards.cpp) 7 for a null output, 59 above the standards.
  uint32_t GetBoardCapVideoStandard(uint32_t VideoStd_UL, uint32_t StreamType_UL, int *pCapable_i);
  uint32_t SetVideoClkDiv(uint32_t Record_UL, uint32_t ClkDiv_UL);
  uint32_t SetGnlk(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetComputeCrc(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetGnlkSelection(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetVBI10Bits(uint32_t Record_UL, uint32_t Value_UL) {
    ZEP_OPERATION;
    return StoreTypeWord(Record_UL, &SDIBRDEXT_SHAREDINFO::pVBI10Bits_B, Value_UL);
  }
  uint32_t SetNoChromaOnKey(uint32_t Record_UL, uint32_t Value_UL) {
    ZEP_OPERATION;
    return StoreTypeWord(Record_UL, &SDIBRDEXT_SHAREDINFO::pNoChromaOnKey_B, Value_UL);
  }
  uint32_t SetVBIParsing(uint32_t Record_UL, uint32_t Value_UL) {
    ZEP_OPERATION;
    return StoreTypeWord(Record_UL, &SDIBRDEXT_SHAREDINFO::pVBIParsing_B, Value_UL);
  }
  uint32_t SetCheckCrcSwitchingLine(uint32_t Record_UL, uint32_t Value_UL) {
    ZEP_OPERATION;
    return StoreTypeWord(Record_UL, &SDIBRDEXT_SHAREDINFO::pCheckCrcSwitchingLine_B, Value_UL, 1, true);
  }
  uint32_t SetSmpte352mInsertionState(uint32_t Record_UL, uint32_t Value_UL) {
    ZEP_OPERATION;
    return StoreTypeWord(Record_UL, &SDIBRDEXT_SHAREDINFO::pSmpte352mInsertion_B, Value_UL);
  }
  uint32_t DisableClamping(uint32_t Record_UL, uint32_t Value_UL) {
    ZEP_OPERATION;
    return StoreTypeWord(Record_UL, &SDIBRDEXT_SHAREDINFO::pDisableClamping_B, Value_UL, 1, true);
  }
  uint32_t SetTxOffset(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetTransferCharacteristics(uint32_t Record_UL, uint32_t Value_UL) {
    ZEP_OPERATION;
    return SetHdrWord(Record_UL, &SDIBRDEXT_SHAREDINFO::pTransChara_E, Value_UL, 3, "tranfser characteristics");
  }
  uint32_t SetColorimetry(uint32_t Record_UL, uint32_t Value_UL) {
    ZEP_OPERATION;
    return SetHdrWord(Record_UL, &SDIBRDEXT_SHAREDINFO::pColorimetry_E, Value_UL, 2, "colorimetry");
  }
  uint32_t SetSignalPacking(uint32_t Record_UL, uint32_t Value_UL) {
    ZEP_OPERATION;
    return SetHdrWord(Record_UL, &SDIBRDEXT_SHAREDINFO::pSignalPacking_E, Value_UL, 2, "signal packing");
  }
  uint32_t SetAncHandlingDisabled(uint32_t Record_UL, uint32_t Value_UL);
  // Keyed by stream type: locks with the record that holds the type.
  uint32_t SetRobustness(uint32_t StreamType_UL, uint32_t Property_UL, uint32_t Value_UL);
  // The stored recovery flag of a receive stream type: 0 for a transmit type
  // ("Only available on reception stream") and for a recovery the board
  // lacks.
  uint32_t GetRobustness(uint32_t StreamType_UL, uint32_t Property_UL);
  // Where the recovery flag of a stream type is stored; null for a property
  // that is no recovery (or a type beyond the slice).
  uint32_t *GetRobustnessBoardPointer(uint32_t StreamType_UL, uint32_t Property_UL);
  // The board takes the recovery the property names.
  bool BoardSupportsRobustness(uint32_t Property_UL);
  uint32_t DetectedRxVidStd(uint32_t Channel_UL, uint32_t *pVideoStd_UL, uint32_t *pClkDiv_UL);
  uint32_t DetectRxInterface(uint32_t Channel_UL, uint32_t *pInterface_UL);
  // What the received payload identifier signals (3, 2 and 2: not
  // signalled): 4 without HDR signalling, 5 when the interface's payload
  // identifier does not carry the field.
  uint32_t DetectRxTranChara(uint32_t Channel_UL, uint32_t *pValue_UL);
  uint32_t DetectRxColorimetry(uint32_t Channel_UL, uint32_t *pValue_UL);
  uint32_t DetectRxSignalPacking(uint32_t Channel_UL, uint32_t *pValue_UL);

  // Clears the VBI capture lines of each physical link of an RX type.
  virtual void ResetVbiCapturedLineConfig(uint32_t StreamType_UL, uint32_t Count_UL);

  // Microseconds between two genlock interrupts, for the delayed stream
  // starter of a platform (its GetDelayedStreamStarterInterruptPeriod): 7
  // null, 8 without delayed start, 25 for a reference without a standard.
  uint32_t GetGenlockInterruptPeriod(uint64_t *pPeriod_ULL);

  // The keyer mixing over the type's channel; channels 4 and above have none.
  bool IsKeyerEnabled(uint32_t StreamType_UL);
  // The stream type's picture goes as 3G over two HD links (its interface,
  // packing and keyer state).
  bool Is3GOver2HDLinksOfType(uint32_t StreamType_UL);

  // Whether the board makes thumbnails, fixed or configurable; asked on the
  // way (a stream's muting, its processing mode): a board without them says
  // so in the trace only.
  bool BoardHasThumbnails();

protected:
  // ---- Hooks of the streaming base (SdiBrdExtStreams.cpp) --------------------------
  bool ValidateBufferPacking(uint32_t Packing_UL, uint32_t StreamType_UL) override;
  void ResetStreamSharedSetup(uint32_t StreamType_UL, int Flag_i) override;
  uint32_t OnFirstInitStream(uint32_t Record_UL, uint32_t Preload_UL, uint32_t Depth_UL) override;
  uint32_t OnLastUninitStream(uint32_t Record_UL) override;
  uint32_t OnFirstStartStream(uint32_t Record_UL) override;
  uint32_t OnLastStopStream(uint32_t Record_UL) override;
  uint32_t GetNbChnToDestroy(uint32_t StreamType_UL) override;
  std::unique_ptr<CBrdStream> CreateStream(uint32_t Record_UL, void *pUser) override;
  bool ValidateStreamType(uint32_t StreamType_UL) override;
  bool ValidateProcessingMode(uint32_t ProcMode_UL, uint32_t StreamType_UL) override;
  uint32_t GetRxStreamUseMsk(uint32_t ProcMode_UL) override;
  bool ValidateStreamTypesAndInterfaces(STREAMINGBRDEXT_SHAREDINFO *pInfo, uint32_t StreamType_UL) override;
  bool ValidateVideoStandardAndInterface(STREAMINGBRDEXT_SHAREDINFO *pInfo, uint32_t StreamType_UL) override;
  // (SdiBrdExtValidation.cpp) False with the reason in the error text.
  bool ValidateThumbnailsProperties(STREAMINGBRDEXT_SHAREDINFO *pInfo, uint32_t Record_UL,
                                    uint32_t StreamType_UL) override;
  bool ValidateStreamProperties(STREAMINGBRDEXT_SHAREDINFO *pInfo, uint32_t StreamType_UL,
                                uint32_t Record_UL) override;

private:
  using TypeArray = uint32_t (SDIBRDEXT_SHAREDINFO::*)[SDIBRDEXT_NB_STREAM_TYPES];
  // The slice array of a recovery property, null for another property.
  static TypeArray RobustnessArray(uint32_t Property_UL);
  // One word of a per-type array; Bad_UL with a message for a bad type.
  uint32_t TypeWord(TypeArray Array, uint32_t StreamType_UL, uint32_t Bad_UL = BAD_VALUE);
  // Stores a per-type word of the record's type under the stream's
  // configuration lock (off-line only unless OffLine_i is 0); an unchanged
  // value returns 0 without locking unless AlwaysLock_B.
  uint32_t StoreTypeWord(uint32_t Record_UL, TypeArray Array, uint32_t Value_UL, int OffLine_i = 1,
                         bool AlwaysLock_B = false);
  uint32_t SetHdrWord(uint32_t Record_UL, TypeArray Array, uint32_t Value_UL, uint32_t Count_UL, const char *pWhat_c);
  uint32_t DetectRxHdrField(uint32_t Channel_UL, uint32_t *pValue_UL, uint32_t NotSignalled_UL,
                            uint32_t SDI_RX_STATUS::*Field, bool (*Carried)(uint32_t), const char *pNotFound_c);
  // The receiver status of an SDI RX channel of the board, asked once:
  // refused for another channel, ZEPERR_BADINPUTSIGNAL without a signal.
  uint32_t ReadRxStatus(uint32_t Channel_UL, SDI_RX_STATUS *pStatus_X);
  bool IsTxRecord(uint32_t Record_UL);
  // The slice and the record's stream type; null (with a message) for a
  // record without a valid type.
  SDIBRDEXT_SHAREDINFO *RecordSlice(uint32_t Record_UL, uint32_t *pType_UL);
  bool FirmwareLoopbackActive();
  // The standard an HDMI monitoring source shows (0 for none and side by side).
  uint32_t HDMISourceVidStd(uint32_t Source_UL);
  uint32_t SetBoardWord(uint32_t *pWord_UL, uint32_t Value_UL, bool Online_B, uint32_t (ISdiBrd::*pApply)(uint32_t));
  uint32_t SetGenlockVideoStandardProperty(uint32_t Value_UL, uint32_t n);
  // Before the first TX type of a circuit locked to a reference initialises:
  // the circuit takes the stream's standard (firmware loopback in its default
  // configuration) or the detected reference standard (automatic standard).
  uint32_t AlignGenlockToFirstTx(uint32_t StreamType_UL, int LockHeld_i);
  uint32_t CheckInterface(uint32_t Record_UL, uint32_t StreamType_UL, uint32_t Interface_UL, bool Keyer_B,
                          bool FillAndKey4K_B);
  // An HDMI output's source and packing as the board takes them (the
  // setters hold the lock around it; the reset already does).
  uint32_t ApplyHDMIOutput(uint32_t Output_UL, uint32_t Source_UL, uint32_t Packing_UL);
  // The same under the board lock; a null source or packing keeps the stored one.
  uint32_t SetHDMIOutput(uint32_t Output_UL, const uint32_t *pSource_UL, const uint32_t *pPacking_UL);
  // A black-burst output setter under the board lock.
  uint32_t SetBlackburstOutputWord(uint32_t Value_UL, uint32_t (ISdiBrd::*pApply)(uint32_t));
  // The board property answers behind the traced Get/SetBoardProperty.
  uint32_t ReadBoardProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL);
  uint32_t WriteBoardProperty(uint32_t Property_UL, uint32_t Value_UL);
  // The standard checks of SetVidStd, run under the board lock: 6 or 9.
  uint32_t CheckVidStd(uint32_t StreamType_UL, uint32_t VideoStd_UL);
  bool InterfaceCompatibleWithType(uint32_t Interface_UL, uint32_t StreamType_UL);
  bool VideoStdCompatibleWithType(uint32_t VideoStd_UL, uint32_t StreamType_UL);
  // The reference switches follow the settings after each change.
  uint32_t UpdateRefSwitches();
  SDI_STOP_PARAM MakeStopParam(uint32_t StreamType_UL);
  // TX channel of a type, else its RX channel; all ones for none.
  uint32_t ChannelOfType(uint32_t StreamType_UL);
  // A channel's type; none beyond the board's channel table.
  uint32_t ChannelTypeAt(bool Rx_B, uint32_t Channel_UL);
  // Whether every channel a coupled stream type joins to its own is an SDI
  // one (true for a type that couples none): an SDI channel coupled with an
  // HDMI one can be no stream, whatever its first channel takes.
  bool CoupledChannelsAreSdi(uint32_t StreamType_UL);

  // ---- Start validation (SdiBrdExtValidation.cpp) -----------------------------------
  // Mb/s the type's standard and packing need on the wire.
  uint32_t RequiredBandwidth(uint32_t Packing_UL, uint32_t StreamType_UL, bool Keyer_B);
  // Interface 0 takes the one the bandwidth implies (stored); false when
  // none fits the channel.
  bool ChooseInterface(uint32_t Packing_UL, uint32_t StreamType_UL, uint32_t Bandwidth_UL, bool Keyer_B);

  SDIBRDEXT_SHAREDINFO *mpSdiBrdExtSharedInfo_X = nullptr;
  ISdiBrd *mpSdiBrd_O;
};
