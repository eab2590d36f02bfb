/*
 * Takes the place of hardware below the DV extension, so that tests can steer each answer and
 * inspect each request. Many operations end in Call, which logs the operation's name and returns
 * the code a test stored for it in mFail, or 0. Outputs are filled from public fields before that,
 * so a programmed failure can still leave data behind. Receive operations go through the nested
 * CRxView, which shares its owner's fields and logs. Fields must be set before the operation that
 * reads them, and the vector logs keep growing, except that mInfoFrameEnables starts again with
 * each AVI infoframe.
 */
#pragma once
// A test-only DV platform on the simulated "kavra-quarlk": the test board of
// the board tests with the DV extension (0x10000000, the board's only one)
// and the whole DV board contract. Data types: video 0, audio 1, thumbnail
// 2 (the planes are video); a TX queue's channel in user parameter 2, as the
// simulator's loopback expects. It records what the DV code asks of it and
// answers what the test sets.

#include "board/TestBoard.h"
#include "core/Components/FamilyChannelReservationComponents.h"
#include "core/Dv/DvBrdExt.h"
#include "core/Dv/DvConversions.h"
#include "core/Dv/DvSlot.h"
#include "core/Dv/IDvBrd.h"
#include "core/Dv/IRxDvBrd.h"
#include "core/Dv/ITxDvBrd.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/StreamTypeHelpers.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

// The audio and thumbnail sizes differ, so a test can tell from the size alone which data type a
// slot buffer came from.
enum : uint32_t {
  DV_TEST_AUDIO_BYTES = 4096,
  DV_TEST_THUMBNAIL_BYTES = 1024,
  DV_TEST_TX_CHANNEL_PARAM = 2,
  DV_TEST_NO_DATA_TYPE = 0xFFFFFFFF,
  // Driver bus type of a PCIe gen2 x4 link (2 GB/s).
  DV_TEST_BUS_GEN2_X4 = 8,
};

class CDvTestBoard : public CTestBoard, public IDvBrd, public ITxDvBrd {
public:
  explicit CDvTestBoard(uint32_t FamilyIndex_UL = 0) : CTestBoard(FamilyIndex_UL) {
    // The list is built when the function is called, not here: Ext() has nothing to return until
    // CreateBrdExts has added the extension. The function keeps this, so it must not outlive the
    // board.
    mMakeReservations = [this] {
      std::vector<std::unique_ptr<IChannelReservationComponent>> List;
      List.push_back(std::make_unique<CDvChannelReservationComponent>(this, Ext()));
      return List;
    };
  }
  // Closing has to happen in this destructor. By the time the base destructor runs, the overrides
  // here are no longer reached and members such as mRxView and mCalls are gone.
  ~CDvTestBoard() override { CloseBoard(); }
  // The cast is not checked at run time, so BRDEXT_ID_DV must stay registered with a CDvBrdExt, as
  // CreateBrdExts does.
  CDvBrdExt *Ext() { return static_cast<CDvBrdExt *>(GetBrdExt(BRDEXT_ID_DV)); }

  // ---- What the test sets ----------------------------------------------------------
  bool mHdmi_B = true, mDisplayPort_B = false, mDviD_B = true, mAudio_B = true, mCableSampling_B = true;
  uint32_t mThumbnails_UL = 1;
  // One bit per cable bit sampling value; 0x1FFF offers the values 0 to 12.
  uint32_t mCableMask_UL = 0x1FFF;
  uint32_t mBusType_UL = DV_TEST_BUS_GEN2_X4;
  uint32_t mPreset_UL = ZEP_DV_EEDID_HDMI;
  _DV_HDMI_RX_GET_LINK_STATUS mLinkStatus_X{};
  _ZEP_DV_DPLINKSTATUS mDpLinkStatus_X{};
  DV_RX_CHANNEL_STATUS mChannelStatus_X{};
  DV_RX_DETECTED_DIGITAL_INFO mDetected_X{};
  uint32_t mDetectedMode_UL = ZEP_DV_MODE_HDMI;
  uint32_t mAudioType_UL = DV_AUDIO_TYPE_SAMPLES;
  // Read as bytes on a little-endian host, the two words give 0x01 to 0x08 in order, so a
  // misplaced byte can be recognised.
  uint32_t mAudioWords_UL[2] = {0x04030201, 0x08070605};
  bool mHpdControl_B = false;
  int mTxPlugged_i = 1;
  // Board operations (by name) that fail with the given code.
  std::map<std::string, uint32_t> mFail;

  // ---- What the DV code asked ----------------------------------------------------------
  std::vector<std::string> mCalls;
  // Start parameters are copied before the failure code is looked up, so a start made to fail is
  // in the list too. mShifts and mLoadedEdids differ: they take successful calls only.
  std::vector<DV_RX_START_PARAM> mRxStarts;
  std::vector<DV_TX_START_PARAM> mTxStarts;
  std::vector<std::pair<int32_t, int32_t>> mShifts; // (vertical, horizontal)
  std::vector<int> mInfoFrameEnables;               // AVI, HDR, VS, audio of the last initialisation
  _ZEP_DV_HDMI_AVI_INFOFRAME mSentAvi_X{};
  std::vector<uint32_t> mAudioByteCounts;
  std::vector<uint32_t> mEnabledTypes, mRxEnabled, mRxDisabled;
  uint32_t mLastLinePadding_UL = 0;
  std::vector<std::pair<int, std::vector<uint8_t>>> mLoadedEdids; // (RX index, bytes)

  // The name is logged before the lookup, so failed calls count as well. An entry in mFail stays
  // in force for later calls until the test changes it, and a stored 0 acts like no entry.
  uint32_t Call(const char *pName_c) {
    mCalls.push_back(pName_c);
    auto It = mFail.find(pName_c);
    return It == mFail.end() ? 0 : It->second;
  }
  // Names are compared whole, over all calls since the board was made; a comparison adds 1 or 0.
  size_t Count(const std::string &Name) const {
    size_t n = 0;
    for (const std::string &One : mCalls)
      n += One == Name;
    return n;
  }

  // ---- CBoard ---------------------------------------------------------------------------------
  uint32_t GetBusType(uint32_t *pBusType_UL) override {
    *pBusType_UL = mBusType_UL;
    // Bus type queries bypass Call, so they are not counted and mFail cannot make them fail.
    return 0;
  }
  uint32_t GetBoardCapBufferPacking(uint32_t, int *pCapable_B) override {
    *pCapable_B = 1;
    return 0;
  }
  uint32_t FillTXDriverProperties(int, uint32_t, uint32_t, uint32_t, int, uint32_t, uint32_t, uint8_t) override {
    return Call("FillTXDriverProperties");
  }
  uint32_t SupportsThumbnails() override { return mThumbnails_UL; }

  // ---- IDvBrd -----------------------------------------------------------------------------------
  bool DV_SupportHdmi() override { return mHdmi_B; }
  bool DV_SupportAudio() override { return mAudio_B; }
  bool DV_SupportDviD() override { return mDviD_B; }
  bool DV_SupportHdmiTmds600() override { return true; }
  bool DV_SupportDisplayPort() override { return mDisplayPort_B; }
  bool DV_SupportHPDControl() override { return mHpdControl_B; }
  bool DV_SupportHDRSignaling() override { return true; }
  bool DV_SupportCableBitSampling() override { return mCableSampling_B; }
  // 256 bytes hold two EDID blocks of 128 bytes; DV_TxReadEDID below returns one.
  uint32_t DV_MaxEDIDSizeValue() override { return 256; }
  // Sizes are written only for the data types the processing mode includes, and the entries of the
  // others are left as the caller passed them. The line padding is recorded but does not enlarge
  // the video buffer.
  uint32_t DV_FillBufQParam(uint32_t StreamType_UL, uint32_t Width_UL, uint32_t Height_UL, uint32_t Packing_UL,
                            uint32_t, uint32_t, uint32_t ProcMode_UL, uint32_t, uint32_t LinePadding_UL, uint32_t,
                            SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X, uint32_t) override {
    mLastLinePadding_UL = LinePadding_UL;
    int Rx_i = GetRxIdx(StreamType_UL);
    uint32_t Channel_UL = Rx_i != -1 ? static_cast<uint32_t>(Rx_i) : GetTxIdxEx(StreamType_UL);
    // RX channels take the interrupt bits from 0 and TX channels those from 16, so RX1 gives 0x2
    // and TX0 gives 0x10000.
    pParam_X->IntMask_ULL = 1ull << (Channel_UL + (Rx_i != -1 ? 0 : 16));
    if (DvConversions_NS::VideoMode(ProcMode_UL))
      pParam_X->pBufferSize_UL[0] = Core_TranslatePixelsToSize(ZEP2CORE_BufferPacking(Packing_UL), Width_UL * Height_UL);
    if (DvConversions_NS::AudioMode(ProcMode_UL))
      pParam_X->pBufferSize_UL[1] = DV_TEST_AUDIO_BYTES;
    // Both conditions are needed, because DV_ThumbnailMode looks at the mode alone and not at
    // whether the board has thumbnails.
    if (DV_ThumbnailMode(ProcMode_UL) && mThumbnails_UL)
      pParam_X->pBufferSize_UL[2] = DV_TEST_THUMBNAIL_BYTES;
    pParam_X->pUserParam_UL[DV_TEST_TX_CHANNEL_PARAM] = Channel_UL;
    return Call("DV_FillBufQParam");
  }
  uint32_t DV_GetSlotBuffer(CDvSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL) override {
    *ppBuffer = pSlot->GetDataType(DV_ZepBufferTypeToDataType(BufferType_UL, 1), pSize_UL);
    return Call("DV_GetSlotBuffer");
  }
  uint32_t DV_SetEnabledDataType(IBufferQueue *, uint32_t Mask_UL) override {
    mEnabledTypes.push_back(Mask_UL);
    return Call("DV_SetEnabledDataType");
  }
  uint32_t DV_ConfigureCSC(bool, uint32_t, uint32_t, uint32_t, bool) override { return Call("DV_ConfigureCSC"); }
  uint32_t DV_GetAudioType(CDvSlot *, uint32_t *pType_UL) override {
    *pType_UL = mAudioType_UL;
    return Call("DV_GetAudioType");
  }
  uint32_t DV_GetAudioChannelSts(CDvSlot *, uint32_t *pFirst_UL, uint32_t *pSecond_UL) override {
    *pFirst_UL = mAudioWords_UL[0];
    *pSecond_UL = mAudioWords_UL[1];
    return Call("DV_GetAudioChannelSts");
  }
  uint32_t DV_GetAudioInfoFrame(CDvSlot *, uint32_t *pFirst_UL, uint32_t *pSecond_UL) override {
    *pFirst_UL = mAudioWords_UL[0];
    *pSecond_UL = mAudioWords_UL[1];
    return Call("DV_GetAudioInfoFrame");
  }
  bool DV_GetEdidPreset(uint32_t, uint32_t, uint32_t *pPreset_UL) override {
    *pPreset_UL = mPreset_UL;
    // The result is turned round: a code of 0 becomes true, and a failure stored in mFail becomes
    // false, with the preset written either way.
    return Call("DV_GetEdidPreset") == 0;
  }
  uint32_t DV_GetDPLinkStatus(bool, uint32_t, _ZEP_DV_DPLINKSTATUS *pStatus_X) override {
    *pStatus_X = mDpLinkStatus_X;
    return Call("DV_GetDPLinkStatus");
  }
  uint32_t DV_GetRXHDMILinkStatus(uint32_t, _DV_HDMI_RX_GET_LINK_STATUS *pStatus_X) override {
    *pStatus_X = mLinkStatus_X;
    return Call("DV_GetRXHDMILinkStatus");
  }
  uint32_t DV_SetRXHPDState(uint8_t, uint32_t) override { return Call("DV_SetRXHPDState"); }
  uint32_t DV_GetCableBitSamplingSupportMask(uint32_t *pMask_UL) override {
    *pMask_UL = mCableMask_UL;
    return Call("DV_GetCableBitSamplingSupportMask");
  }
  bool DV_ThumbnailMode(uint32_t ProcMode_UL) override {
    return ProcMode_UL == ZEP_DV_STPROC_DISJOINED_THUMBNAIL || ProcMode_UL == ZEP_DV_STPROC_JOINED;
  }
  uint32_t DV_ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t) override {
    static const uint32_t DATA_TYPES[] = {0, 1, 2, 0, 0, 0};
    // Types 3 to 5, the planes, give data type 0 like the video. The range test comes first, so a
    // type of 6 or more does not index the table.
    return BufferType_UL < 6 ? DATA_TYPES[BufferType_UL] : DV_TEST_NO_DATA_TYPE;
  }
  bool DV_IsAudioDataType(uint32_t DataType_UL) override { return DataType_UL == 1; }
  uint32_t DV_DetectGnlkSts(int32_t *pStatus_i) override {
    *pStatus_i = 0;
    return Call("DV_DetectGnlkSts");
  }

  // ---- IRxDvBrd ------------------------------------------------------------------------------
  // The receive view is an object of its own so that a test can take it
  // away: a board without one answers null and is not an IRxDvBrd.
  class CRxView : public IRxDvBrd {
  public:
    explicit CRxView(CDvTestBoard &Board) : B(Board) {}
    uint32_t DV_RxGetHDMIHDRInfo(int, _ZEP_DV_HDMI_HDR_INFOFRAME *) override { return B.Call("DV_RxGetHDMIHDRInfo"); }
    uint32_t DV_RxGetHDMIHDRStatus(int, int32_t *pStatus_i) override {
      *pStatus_i = 1;
      return B.Call("DV_RxGetHDMIHDRStatus");
    }
    uint32_t DV_RxEnableDataType(int, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override {
      B.mRxEnabled.push_back(pParam_X->DataTypes_UL);
      return B.Call("DV_RxEnableDataType");
    }
    uint32_t DV_RxDisableDataType(int, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override {
      B.mRxDisabled.push_back(pParam_X->DataTypes_UL);
      return B.Call("DV_RxDisableDataType");
    }
    uint32_t DV_RxGetChannelStatus(int, DV_RX_CHANNEL_STATUS *pStatus_X) override {
      *pStatus_X = B.mChannelStatus_X;
      return B.Call("DV_RxGetChannelStatus");
    }
    // Supported and current statuses are the same field, so a test that changes one changes the
    // other.
    DV_RX_CHANNEL_STATUS DV_RxGetSupportedChannelStatuses() override { return B.mChannelStatus_X; }
    // The bytes are copied because the block belongs to the caller. A load that fails is counted
    // by Call but adds nothing to mLoadedEdids.
    uint32_t DV_RxLoadEDID(int Rx_i, const uint8_t *pBlock_UB, uint32_t Size_UL) override {
      uint32_t Error_UL = B.Call("DV_RxLoadEDID");
      if (Error_UL == 0)
        B.mLoadedEdids.emplace_back(Rx_i, std::vector<uint8_t>(pBlock_UB, pBlock_UB + Size_UL));
      return Error_UL;
    }
    uint32_t DV_RxReadEDID(int, uint8_t *, uint32_t *) override { return B.Call("DV_RxReadEDID"); }
    uint32_t DV_RxShift(int, int32_t VShift_i, int32_t HShift_i) override {
      uint32_t Error_UL = B.Call("DV_RxShift");
      if (Error_UL == 0)
        B.mShifts.emplace_back(VShift_i, HShift_i);
      return Error_UL;
    }
    uint32_t DV_RxDetectMode(int, uint32_t *pMode_UL) override {
      *pMode_UL = B.mDetectedMode_UL;
      return B.Call("DV_RxDetectMode");
    }
    uint32_t DV_RxDetectDigitalInfo(int, DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) override {
      *pInfo_X = B.mDetected_X;
      return B.Call("DV_RxDetectDigitalInfo");
    }
    uint32_t DV_RxStart(int, DV_RX_START_PARAM *pParam_X) override {
      B.mRxStarts.push_back(*pParam_X);
      return B.Call("DV_RxStart");
    }
    uint32_t DV_RxStop(int) override { return B.Call("DV_RxStop"); }
    uint32_t DV_RxGetHDMIVSInfo(int, _ZEP_DV_HDMI_VS_INFOFRAME *) override { return B.Call("DV_RxGetHDMIVSInfo"); }
    uint32_t DV_RxGetHDMIAVIInfo(int, _ZEP_DV_HDMI_AVI_INFOFRAME *) override { return B.Call("DV_RxGetHDMIAVIInfo"); }

  private:
    CDvTestBoard &B;
  };
  // The view only stores the reference while it is built, so it does not matter that later members
  // do not exist yet.
  CRxView mRxView{*this};
  bool mRxView_B = true;
  IRxDvBrd *GetRXDvBrd() override { return mRxView_B ? &mRxView : nullptr; }

  // ---- ITxDvBrd --------------------------------------------------------------------------------
  uint32_t DV_TxEngagePreload(int) override { return Call("DV_TxEngagePreload"); }
  uint32_t DV_TxStart(int, DV_TX_START_PARAM *pParam_X) override {
    mTxStarts.push_back(*pParam_X);
    return Call("DV_TxStart");
  }
  uint32_t DV_TxStop(int) override { return Call("DV_TxStop"); }
  uint32_t DV_TxSetAudioByteCount(SkelDrvProtocol_NS::_BUFFER_INFO *, uint32_t, uint32_t Bytes_UL) override {
    mAudioByteCounts.push_back(Bytes_UL);
    return Call("DV_TxSetAudioByteCount");
  }
  uint32_t DV_TxSetAudioConfig(int, const _ZEP_DV_AUDIO_INFOFRAME &) override { return Call("DV_TxSetAudioConfig"); }
  uint32_t DV_TxSetVideoConfig(int, DV_TX_START_PARAM *) override { return Call("DV_TxSetVideoConfig"); }
  // The caller's buffer must hold at least 128 bytes, as the size passed in is overwritten without
  // being read.
  uint32_t DV_TxReadEDID(int, uint8_t *pBuffer_UB, uint32_t *pSize_UL) override {
    std::memset(pBuffer_UB, 0x5A, 128);
    *pSize_UL = 128;
    return Call("DV_TxReadEDID");
  }
  // The two 64-bit outputs are left untouched.
  uint32_t DV_TxGetHpdState(int *pPlugged_i, uint64_t *, uint64_t *) override {
    *pPlugged_i = mTxPlugged_i;
    return Call("DV_TxGetHpdState");
  }
  uint32_t DV_TxSetHDMIHDRInfo(int, _ZEP_DV_HDMI_HDR_INFOFRAME *, int Enable_i) override {
    mInfoFrameEnables.push_back(Enable_i);
    return Call("DV_TxSetHDMIHDRInfo");
  }
  uint32_t DV_TxSetHDMIVSInfo(int, _ZEP_DV_HDMI_VS_INFOFRAME *, int Enable_i) override {
    mInfoFrameEnables.push_back(Enable_i);
    return Call("DV_TxSetHDMIVSInfo");
  }
  uint32_t DV_TxSetHDMIAVIInfo(int, _ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame_X, int Enable_i) override {
    // AVI opens a new list, so the order AVI, HDR, VS, audio holds only if AVI is sent first;
    // flags logged before it are lost.
    mInfoFrameEnables.clear();
    mInfoFrameEnables.push_back(Enable_i);
    mSentAvi_X = *pInfoFrame_X;
    return Call("DV_TxSetHDMIAVIInfo");
  }
  uint32_t DV_TxSetHDMIAudioInfo(int, _ZEP_DV_AUDIO_INFOFRAME *, int Enable_i) override {
    mInfoFrameEnables.push_back(Enable_i);
    return Call("DV_TxSetHDMIAudioInfo");
  }

protected:
  void CreateBrdExts() override {
    // The board has several base classes, so the cast names the interface part the extension is to
    // work through. The extension's ownership passes to the board.
    AddBrdExt(std::make_unique<CDvBrdExt>(this, static_cast<IDvBrd *>(this)), {BRDEXT_ID_DV});
  }
};
