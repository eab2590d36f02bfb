#pragma once
// A test-only platform with one streaming extension (family 0x02000000, the
// board's default) on the simulated "kavra-quarla": two RX and two TX
// channels of HD-SDI type, one data type (video, buffer type 0) of
// FRAME_BYTES per slot, a TX queue's channel in user parameter 2.

#include "board/TestBoard.h"
#include "core/BrdExt/StreamingBrdExt.h"
#include "core/Components/ChannelReservationComponent.h"
#include "core/Stream/BrdStream.h"
#include "Repository/Video/StreamTypeHelpers.h"

#include <vector>

enum : uint32_t {
  TEST_EXT_ID = 0x02000000,
  TEST_FRAME_BYTES = 64 * 1024,
  TEST_TX_CHANNEL_PARAM = 2,
};

class CTestSlot : public CBrdSlot {
public:
  CTestSlot(CBrdStream *pStream, uint32_t Index_UL) : CBrdSlot(pStream, Index_UL) {}
  uint32_t GetSlotBuffer(uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL) override {
    if (!ppBuffer || !pSize_UL)
      return ZEPERR_INVALIDPOINTER;
    if (!ValidateBufferType(BufferType_UL))
      return ZEPERR_BADARG;
    *ppBuffer = GetDataType(0, pSize_UL);
    return ZEPERR_NOERROR;
  }
  bool ValidateBufferType(uint32_t BufferType_UL) override { return BufferType_UL == 0; }
};

class CTestStream : public CBrdStream {
public:
  using CBrdStream::CBrdStream;
  std::vector<uint32_t> mEngaged;
  // Bytes of the video buffer of streams opened from now on.
  static inline uint32_t sFrameBytes_UL = TEST_FRAME_BYTES;

  uint32_t SetMutedDataMask(uint32_t Mask_UL, int Apply_i) override {
    if (!IsRx())
      return ZEPERR_RXPROPERTY;
    if (Apply_i)
      mMutedDataMask_UL = Mask_UL;
    return ZEPERR_NOERROR;
  }
  uint32_t ZepBufferTypeToDataType(uint32_t, uint32_t BufferType_UL) override {
    return BufferType_UL == 0 ? 0u : static_cast<uint32_t>(NO_DATA_TYPE);
  }
  std::unique_ptr<CBrdSlot> CreateSlot(uint32_t Index_UL) override { return std::make_unique<CTestSlot>(this, Index_UL); }
  uint32_t FillBufQParam(SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X, SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *) override {
    uint32_t Type_UL = GetStreamType();
    int Rx_i = GetRxIdx(Type_UL);
    uint32_t Channel_UL = Rx_i != -1 ? static_cast<uint32_t>(Rx_i) : GetBoard()->GetTxIdxEx(Type_UL);
    pMain_X->IntMask_ULL = 1ull << (Channel_UL + (Rx_i != -1 ? 0 : 16));
    pMain_X->pBufferSize_UL[0] = sFrameBytes_UL;
    pMain_X->pUserParam_UL[TEST_TX_CHANNEL_PARAM] = Channel_UL;
    return ZEPERR_NOERROR;
  }
  uint32_t EngagePreload(uint32_t Count_UL) override {
    mEngaged.push_back(Count_UL);
    return ZEPERR_NOERROR;
  }
  uint32_t NbOfBufferType() override { return 1; }
  bool CheckBufferTypeCompatibility(uint32_t, uint32_t) override { return true; }
};

class CTestStreamingBrdExt : public CStreamingBrdExt {
public:
  using CStreamingBrdExt::CStreamingBrdExt;
  using CStreamingBrdExt::Record;

protected:
  bool ValidateBufferPacking(uint32_t, uint32_t) override { return true; }
  uint32_t OnFirstInitStream(uint32_t, uint32_t, uint32_t) override { return 0; }
  uint32_t GetNbChnToDestroy(uint32_t) override { return 1; }
  std::unique_ptr<CBrdStream> CreateStream(uint32_t Record_UL, void *pUser) override {
    return std::make_unique<CTestStream>(this, Record_UL, pUser);
  }
  bool ValidateStreamType(uint32_t Type_UL) override { return Type_UL <= ZEP_ST_TX1; }
  bool ValidateProcessingMode(uint32_t ProcMode_UL, uint32_t) override {
    return (ProcMode_UL & 0xFF000000) == TEST_EXT_ID;
  }
  // Each processing mode uses its own part of an RX channel.
  uint32_t GetRxStreamUseMsk(uint32_t ProcMode_UL) override { return 1u << (ProcMode_UL & 0x1F); }
};

class CStreamTestBoard : public CTestBoard {
public:
  explicit CStreamTestBoard(uint32_t FamilyIndex_UL = 0) : CTestBoard(FamilyIndex_UL) {
    mMakeReservations = [this] {
      std::vector<std::unique_ptr<IChannelReservationComponent>> List;
      List.push_back(std::make_unique<CChannelReservationComponent>(this));
      return List;
    };
  }
  ~CStreamTestBoard() override { CloseBoard(); }
  CTestStreamingBrdExt *Ext() { return static_cast<CTestStreamingBrdExt *>(GetBrdExt(TEST_EXT_ID)); }
  // Capabilities the test platform answers (none unless a test sets them).
  struct Capabilities {
    uint32_t LinePadding_UL = 0, FieldMode_UL = 0, FieldMerging_UL = 0, LowLatency_UL = 0, FrameDecimation_UL = 0,
             ThumbnailsDecimation_UL = 0, ConfigurableThumbnails_UL = 0, Thumbnails_UL = 0, MaxDelay_UL = 0;
  } mCaps;
  uint32_t SupportsFieldMode() override { return mCaps.FieldMode_UL; }
  uint32_t SupportsLowLatency() override { return mCaps.LowLatency_UL; }
  uint32_t SupportsThumbnailsFrameDecimation() override { return mCaps.ThumbnailsDecimation_UL; }
  uint32_t IsConfigurableThumbnailsSupported() override { return mCaps.ConfigurableThumbnails_UL; }
  uint32_t MaxDelayForDelayLine() override { return mCaps.MaxDelay_UL; }

protected:
  uint32_t SupportsLinePadding() override { return mCaps.LinePadding_UL; }
  uint32_t SupportsFieldMerging() override { return mCaps.FieldMerging_UL; }
  uint32_t SupportsFrameDecimation() override { return mCaps.FrameDecimation_UL; }
  uint32_t SupportsThumbnails() override { return mCaps.Thumbnails_UL; }
  void CreateBrdExts() override { AddBrdExt(std::make_unique<CTestStreamingBrdExt>(this), {TEST_EXT_ID}); }
};
