#pragma once
// A test-only SDI platform on the simulated "kavra-quarlk": the board object
// of the stream tests with the library's SDI extension under 0x02000000
// (the board's default) and an SDI contract that moves one data type (the
// video buffer, or the raw buffer of a raw stream) of FRAME_BYTES per slot,
// a TX queue's channel in user parameter 2. It records what the extension
// asks of the board and answers the queries a test sets.

#include "stream/StreamTestBoard.h"

#include "core/Components/RefSwitchesManagerComponent.h"
#include "core/Sdi/SdiChannelReservationComponent.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/ISdiBrd.h"
#include "core/Sdi/SdiBrdExt.h"

#include <array>
#include <string>
#include <vector>

class CSdiTestBoard : public CStreamTestBoard, public ISdiBrd {
public:
  CSdiTestBoard() {
    mMakeReservations = [this] {
      std::vector<std::unique_ptr<IChannelReservationComponent>> List;
      List.push_back(std::make_unique<CSdiChannelReservationComponent>(this, this));
      return List;
    };
  }
  ~CSdiTestBoard() override { CloseBoard(); }
  CSdiBrdExt *Sdi() { return static_cast<CSdiBrdExt *>(GetBrdExt(CSdiBrdExt::EXT_ID)); }

  // ---- Answers a test sets --------------------------------------------------------------
  uint32_t mNtscSupport_UL = 0;
  uint32_t mMultiCardSync_UL = 1, mBlackburstOutput_UL = 1, mBlackburstOutputSource_UL = 0;
  uint32_t mSwitchPosition_UL = 0, mSwitchError_UL = ZEPERR_NOERROR;
  uint32_t mRawMode_UL = 0, m4K_UL = 0, mHdr_UL = 0;
  uint32_t mGenlocks_UL = 2, mBlackburstConnectors_UL = 1, mVirtualGenlock_UL = 0;
  uint32_t mVirtualIncrement_UL = 0, mClockDivisor_UL = 0;
  // Genlock reference detection: 25 (reference settling) this many times
  // (all ones: always), then the standard.
  uint32_t mReferenceSettling_UL = 0, mReferenceStd_UL = ZEP_VIDEOSTD_S274M_1080i_50Hz, mReferenceAsks_UL = 0;
  // The board has the reference-switch component (shadow register 1).
  bool mRefSwitches_B = false;
  // Channel layout of multi-link interfaces; a keyer extension (the SDI one
  // registered under the keyer identifier too); the genlock source (all ones:
  // the read fails).
  uint32_t mDualOffset_UL = 0, mTransportMode_UL = 0, mGnlkSrc_UL = 0xFFFFFFFF;
  bool mKeyerExt_B = false;
  SDI_RX_STATUS mRxStatus_X;
  uint32_t mRxStatusQueries_UL = 0;
  // ---- What the extension asked -----------------------------------------------------------
  std::vector<std::pair<uint32_t, SDI_RX_START_PARAM>> mRxStarts;
  std::vector<std::pair<uint32_t, SDI_TX_START_PARAM>> mTxStarts;
  std::vector<uint32_t> mRxStops, mTxStops;
  std::vector<std::pair<uint32_t, uint32_t>> mMtgStandards; // (standard, circuit)
  uint32_t mSlotStatusCalls_UL = 0;
  // The last VBI capture configuration: channel, standard, line count.
  uint32_t mVbiChannel_UL = 0xFFFFFFFF, mVbiStd_UL = 0, mVbiCount_UL = 0xFFFFFFFF;

  // The TX channels' driver properties as the extension filled them: TX
  // index, data format, RX index, low-latency mode, link count; and what the
  // call answers.
  std::vector<std::array<uint32_t, 5>> mTxDriverProperties;
  uint32_t mTxDriverPropertiesError_UL = ZEPERR_NOERROR;
  uint32_t FillTXDriverProperties(int Tx_i, uint32_t Format_UL, uint32_t Rx_UL, uint32_t LowLatency_UL, int, uint32_t,
                                  uint32_t, uint8_t Links_uc) override {
    mTxDriverProperties.push_back({static_cast<uint32_t>(Tx_i), Format_UL, Rx_UL, LowLatency_UL, Links_uc});
    return mTxDriverPropertiesError_UL;
  }

  uint32_t GetSwitchPosition(ZEP_SWITCH, ZEP_SWITCH_POSITION *pPosition_E) override {
    *pPosition_E = static_cast<ZEP_SWITCH_POSITION>(mSwitchPosition_UL);
    return mSwitchError_UL;
  }
  uint32_t ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t) override {
    return BufferType_UL == ZEP_SDI_BT_VIDEO || BufferType_UL == ZEP_SDI_BT_RAW ? 0u : 0xFFFFFFFFu;
  }

  uint32_t SDI_FillBufQParam(uint32_t Type_UL, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                             uint32_t, uint32_t, SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X,
                             SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *, uint32_t, uint32_t) override {
    int Rx_i = GetRxIdx(Type_UL);
    uint32_t Channel_UL = Rx_i != -1 ? static_cast<uint32_t>(Rx_i) : GetTxIdxEx(Type_UL);
    pMain_X->IntMask_ULL = 1ull << (Channel_UL + (Rx_i != -1 ? 0 : 16));
    pMain_X->pBufferSize_UL[0] = TEST_FRAME_BYTES;
    pMain_X->pUserParam_UL[TEST_TX_CHANNEL_PARAM] = Channel_UL;
    return ZEPERR_NOERROR;
  }
  uint32_t SDI_RxGetStatus(uint32_t, SDI_RX_STATUS *pStatus_X) override {
    ++mRxStatusQueries_UL;
    *pStatus_X = mRxStatus_X;
    return ZEPERR_NOERROR;
  }
  uint32_t SDI_RxStart(uint32_t Channel_UL, const SDI_RX_START_PARAM *pParam_X) override {
    mRxStarts.push_back({Channel_UL, *pParam_X});
    return ZEPERR_NOERROR;
  }
  uint32_t SDI_TxStart(uint32_t Channel_UL, const SDI_TX_START_PARAM *pParam_X) override {
    mTxStarts.push_back({Channel_UL, *pParam_X});
    return ZEPERR_NOERROR;
  }
  uint32_t SDI_RxStop(uint32_t Channel_UL, const SDI_STOP_PARAM *) override {
    mRxStops.push_back(Channel_UL);
    return ZEPERR_NOERROR;
  }
  uint32_t SDI_TxStop(uint32_t Channel_UL, const SDI_STOP_PARAM *) override {
    mTxStops.push_back(Channel_UL);
    return ZEPERR_NOERROR;
  }
  uint32_t SDI_GetSlotBuffer(CBrdSdiSlot *pSlot, uint32_t, uint8_t **ppBuffer, uint32_t *pSize_UL, uint32_t,
                             uint32_t) override {
    *ppBuffer = pSlot->GetDataType(0, pSize_UL);
    return ZEPERR_NOERROR;
  }
  // No ANC buffer in this board's slots: nothing to multiplex, as a board's
  // multiplexer answers for a slot without playlist buffers.
  uint32_t SDI_MuxPlaylist(CBrdSdiSlot *) override { return ZEPERR_NOERROR; }
  uint32_t SDI_GetSlotStatus(CBrdSdiSlot *, _ZEP_SDI_SLOTSTATUS *pStatus_X) override {
    pStatus_X->pFlags_UL[0] = ++mSlotStatusCalls_UL;
    return ZEPERR_NOERROR;
  }
  uint32_t SDI_SetMtgVidStd(uint32_t Std_UL, uint32_t Circuit_UL) override {
    mMtgStandards.push_back({Std_UL, Circuit_UL});
    return ZEPERR_NOERROR;
  }
  uint32_t SDI_GetNtscSupport() override { return mNtscSupport_UL; }
  uint32_t SDI_SupportsRawProcessingMode() override { return mRawMode_UL; }
  uint32_t SDI_4KStreamSupport() override { return m4K_UL; }
  uint32_t SDI_HasGenlockCircuitry() override { return mGenlocks_UL >= 1; }
  uint32_t SDI_HasGenlock2Circuitry() override { return mGenlocks_UL >= 2; }
  uint32_t SDI_SupportsVirtualGenlock() override { return mVirtualGenlock_UL; }
  // The oscillator of the example board: 300 MHz, 32-bit accumulator.
  uint32_t SDI_VirtualGenlockGetBoardSpecificParams(SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS *pParams_X) override {
    *pParams_X = {300000000.0, 32, 193248528, 193298528, 193273528};
    return ZEPERR_NOERROR;
  }
  uint32_t SDI_SetVirtualGnlkIncrement(uint32_t Value_UL, uint32_t) override {
    mVirtualIncrement_UL = Value_UL;
    return ZEPERR_NOERROR;
  }
  uint32_t SDI_DisableVirtualGnlkIncrement(uint32_t) override { return ZEPERR_NOERROR; }
  uint32_t mSetGnlkSrcResult_UL = ZEPERR_NOERROR;
  uint32_t m2048_UL = 0, m8K_UL = 0, mHdmiOutputs_UL = 0, mTxOffset_UL = 0;
  uint32_t SDI_Supports2048VidStd() override { return m2048_UL; }
  uint32_t SDI_8KStreamSupport() override { return m8K_UL; }
  uint32_t SDI_HDMIMonitoringOutputsNb() override { return mHdmiOutputs_UL; }
  uint32_t SDI_SupportsTxOffset() override { return mTxOffset_UL; }
  // CRC line check: the counter index of a queue status and of a slot's
  // driver words; unsupported while mCrcCheck_B is false.
  bool mCrcCheck_B = false;
  uint32_t mCrcStatusIndex_UL = 0, mCrcSlotIndex_UL = 0;
  uint32_t SDI_SupportsCheckCrcLine(uint32_t *pStatusIndex_UL, uint32_t *pSlotIndex_UL) override {
    if (pStatusIndex_UL)
      *pStatusIndex_UL = mCrcStatusIndex_UL;
    if (pSlotIndex_UL)
      *pSlotIndex_UL = mCrcSlotIndex_UL;
    return mCrcCheck_B ? 1 : 0;
  }
  uint32_t SDI_SetGnlkSrc(uint32_t, uint32_t) override { return mSetGnlkSrcResult_UL; }
  uint32_t SDI_SetVCXO(uint32_t, uint32_t) override { return ZEPERR_NOERROR; }
  uint32_t SDI_RxConfigCapturedVbiLines(uint32_t Channel_UL, uint32_t Std_UL, SDI_VBILINE *, uint32_t Count_UL) override {
    mVbiChannel_UL = Channel_UL;
    mVbiStd_UL = Std_UL;
    mVbiCount_UL = Count_UL;
    return ZEPERR_NOERROR;
  }
  uint32_t SDI_DetectGenlockVideoStd(uint32_t *pStd_UL, uint32_t *, uint32_t) override {
    if (mReferenceAsks_UL++ < mReferenceSettling_UL)
      return ZEPERR_BADREFERENCESIGNAL;
    *pStd_UL = mReferenceStd_UL;
    return ZEPERR_NOERROR;
  }
  // Answers of the genlock circuit's standard and divisor writes.
  uint32_t mSetGnlkVidStdResult_UL = ZEPERR_NOERROR, mSetClockDivisorResult_UL = ZEPERR_NOERROR;
  uint32_t SDI_SetGnlkVidStd(uint32_t, uint32_t) override { return mSetGnlkVidStdResult_UL; }
  uint32_t SDI_SetClockDivisor(uint32_t ClkDiv_UL, uint32_t) override {
    if (mSetClockDivisorResult_UL != ZEPERR_NOERROR)
      return mSetClockDivisorResult_UL;
    mClockDivisor_UL = ClkDiv_UL;
    return ZEPERR_NOERROR;
  }
  uint32_t SDI_SupportsHdrSignaling() override { return mHdr_UL; }
  uint32_t SDI_SupportsMultiCardSync() override { return mMultiCardSync_UL; }
  uint32_t SDI_SupportsBlackbustOutput() override { return mBlackburstOutput_UL; }
  uint32_t SDI_GetBlackburstOutputSrc(uint32_t *pSource_UL) override {
    *pSource_UL = mBlackburstOutputSource_UL;
    return ZEPERR_NOERROR;
  }
  uint32_t SDI_SetBlackburstOutputSrc(uint32_t Source_UL) override {
    mBlackburstOutputSource_UL = Source_UL;
    return ZEPERR_NOERROR;
  }
  uint32_t SDI_SetMultiCardSyncOutputSrc(uint32_t) override { return ZEPERR_NOERROR; }
  uint32_t SDI_SetBlackBurstDetectionEnable(uint32_t, uint32_t) override { return ZEPERR_NOERROR; }
  // The board writes that ran while the board lock was held (by this
  // process or another), by name.
  std::vector<std::string> mLockedWrites;
  void NoteLockedWrite(const char *pName_c) {
    CBoardMutex *pLock = GetMutexMap().Find(BOARD_MUTEX_BOARD_LOCK);
    if (pLock != nullptr && pLock->GetMutex().IsHeldByAHolder())
      mLockedWrites.emplace_back(pName_c);
  }
  uint32_t SDI_SetHDMISource(uint32_t, uint32_t, uint32_t, uint32_t) override {
    NoteLockedWrite("HDMI source");
    return ZEPERR_NOERROR;
  }
  uint32_t SDI_SetBlackburstOutputVidStd(uint32_t) override {
    NoteLockedWrite("black-burst standard");
    return ZEPERR_NOERROR;
  }
  uint32_t SDI_SetBlackburstOutputOff(uint32_t) override {
    NoteLockedWrite("black-burst offset");
    return ZEPERR_NOERROR;
  }
  uint32_t SDI_GetDualInterfaceChannelOffset(uint32_t, uint32_t) override { return mDualOffset_UL; }
  uint32_t SDI_Get6Gor12GTransportMode(uint32_t) override { return mTransportMode_UL; }
  uint32_t SDI_GetGnlkSrc(uint32_t *pSource_UL, uint32_t) override {
    if (mGnlkSrc_UL == 0xFFFFFFFF)
      return ZEPERR_NOTIMPLEMENTED;
    *pSource_UL = mGnlkSrc_UL;
    return ZEPERR_NOERROR;
  }

  // ---- Start validation answers ----------------------------------------------------------
  // Packings the board takes (bit n: packing n), the board's own last word,
  // the CSCs, SD field merging, full thumbnail ratios, 1080p dual link, US
  // and EU clock mixing and the timing generators' clock divisor.
  uint64_t mPackings_ULL = ~0ull;
  uint32_t mBoardPackingOk_UL = 1, mInputCsc_UL = 0, mOutputCsc_UL = 0, mSdFieldMerging_UL = 0;
  uint32_t mFullThumbnailRatios_UL = 0, mDL1080p_UL = 0, mClockMixing_UL = 1, mMtgClockDivisor_UL = 0;
  uint32_t GetBoardCapBufferPacking(uint32_t Packing_UL, int *pCapable_B) override {
    *pCapable_B = Packing_UL < 64 && ((mPackings_ULL >> Packing_UL) & 1) ? 1 : 0;
    return ZEPERR_NOERROR;
  }
  uint32_t SDI_ValidateBufferPacking(uint32_t, uint32_t) override { return mBoardPackingOk_UL; }
  uint32_t SupportsSdFieldMerging(uint32_t) override { return mSdFieldMerging_UL; }
  uint32_t SupportsFullThumbnailsRatios() override { return mFullThumbnailRatios_UL; }
  uint32_t SDI_DL1080pSupport() override { return mDL1080p_UL; }
  uint32_t SDI_CardSupportsUsEuClockMixing() override { return mClockMixing_UL; }
  uint32_t SDI_GetMtgClockDivisor(uint32_t) override { return mMtgClockDivisor_UL; }
  uint32_t SDI_SetRxThumbnailsRatio(uint32_t, uint32_t) override { return ZEPERR_NOERROR; }
  uint32_t SDI_SetRxThumbnailsFrameDecimation(uint32_t, uint32_t, uint32_t) override { return ZEPERR_NOERROR; }

  enum : uint32_t { KEYER_EXT_ID = 0x03000000 };
  enum : uint32_t { REF_SHADOW = 1, REF_IN = 0x100000, REF_OUT = 0x200, REF_TERM = 0x200000 };

protected:
  uint32_t NumberOfGenlock() override { return mGenlocks_UL; }
  uint32_t SupportsInputCsc() override { return mInputCsc_UL; }
  uint32_t SupportsOutputCsc() override { return mOutputCsc_UL; }
  uint32_t NumberOfBlackBurstConnector() override { return mBlackburstConnectors_UL; }
  void CreateBoardSpecificComponents() override {
    if (mRefSwitches_B)
      InsertComponent<IRefSwitchesManagerComponent>(
          std::make_unique<CRefSwitchesManagerComponent>(*this, *this, REF_SHADOW, REF_IN, REF_OUT, REF_TERM), 0);
  }
  void CreateBrdExts() override {
    if (mKeyerExt_B)
      AddBrdExt(std::make_unique<CSdiBrdExt>(this, this), {CSdiBrdExt::EXT_ID, KEYER_EXT_ID});
    else
      AddBrdExt(std::make_unique<CSdiBrdExt>(this, this), {CSdiBrdExt::EXT_ID});
  }
};
