/*
 * Supplies the board, extension, stream and slot classes that let stream tests run against the
 * simulated driver. The board registers the extension under TEST_EXT_ID, the extension creates the
 * streams, and each stream creates its slots and describes its buffer queue to the driver. Tests
 * steer the board through mCaps, whose fields are read whenever a capability is asked, and look at
 * recorded values such as mEngaged or mFillingRequests_UL. Where a capability for delay, whole
 * capture or filling is 0, the call goes on to CBoard, so the base behaviour can be tested with
 * the same class.
 */
#pragma once
// A test-only platform with one streaming extension (family 0x02000000, the
// board's default) on the simulated "kavra-quarlk": two RX and two TX
// channels of HD-SDI type, one data type (video, buffer type 0) of
// FRAME_BYTES per slot, a TX queue's channel in user parameter 2. It reads
// the slot LTC from the driver words the simulated board stamps and, when a
// test asks, reports buffer fillings with the simulator's filling requests.

#include "board/TestBoard.h"
#include "core/BrdExt/StreamingBrdExt.h"
#include "core/Components/ChannelReservationComponent.h"
#include "core/Stream/BrdStream.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "driver/Repository/DrvIF/Features/LtcDrvIF.h"
#include "sim/core/SimStreamState.h"

#include <cstring>
#include <vector>

// TEST_EXT_ID is compared with the top byte of a processing mode, and TEST_TX_CHANNEL_PARAM is an
// index into the queue's user parameters.
enum : uint32_t {
  TEST_EXT_ID = 0x02000000,
  TEST_FRAME_BYTES = 64 * 1024,
  TEST_TX_CHANNEL_PARAM = 2,
};

class CTestSlot : public CBrdSlot {
public:
  CTestSlot(CBrdStream *pStream, uint32_t Index_UL) : CBrdSlot(pStream, Index_UL) {}
  // Checks the pointers first, then the type; on either refusal the outputs are left untouched.
  // Type 0 yields the address and size of data type 0.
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
  // Keeps the count of each preload request in call order, for tests to inspect; nothing else is
  // done with it.
  std::vector<uint32_t> mEngaged;
  // Bytes of the video buffer of streams opened from now on.
  static inline uint32_t sFrameBytes_UL = TEST_FRAME_BYTES;

  // With Apply_i at 0 the call only tells whether a mask is allowed on this stream; the mask is
  // stored when Apply_i is nonzero. TX streams are refused either way.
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
  // The interrupt mask has one bit per channel, RX from bit 0 and TX from bit 16: RX1 gives bit 1,
  // TX1 gives bit 17.
  uint32_t FillBufQParam(SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X,
                         SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pLinked_X) override {
    uint32_t Type_UL = GetStreamType();
    int Rx_i = GetRxIdx(Type_UL);
    uint32_t Tx_UL = GetBoard()->GetTxIdxEx(Type_UL);
    // The RX index wins when a type has both directions, so the main queue is the capture side and
    // pLinked_X describes the TX side.
    uint32_t Channel_UL = Rx_i != -1 ? static_cast<uint32_t>(Rx_i) : Tx_UL;
    pMain_X->IntMask_ULL = 1ull << (Channel_UL + (Rx_i != -1 ? 0 : 16));
    pMain_X->pBufferSize_UL[0] = sFrameBytes_UL;
    pMain_X->pUserParam_UL[TEST_TX_CHANNEL_PARAM] = Channel_UL;
    // The TX side of a receive-modify-transmit stream.
    if (pLinked_X) {
      pLinked_X->IntMask_ULL = 1ull << (Tx_UL + 16);
      pLinked_X->pBufferSize_UL[0] = sFrameBytes_UL;
      pLinked_X->pUserParam_UL[TEST_TX_CHANNEL_PARAM] = Tx_UL;
    }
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
  // The first comparison relies on the plain RX and TX types being numbered up to ZEP_ST_TX1. A
  // receive-modify-transmit type needs both indexes below 2: (1, 1) passes, (2, 0) does not.
  bool ValidateStreamType(uint32_t Type_UL) override {
    return Type_UL <= ZEP_ST_TX1 || Type_UL == ZEP_ST_RX0_HW_PROCESS || Type_UL == ZEP_ST_RX1_HW_PROCESS ||
           Type_UL == ZEP_ST_COUPLED_TX01 ||
           (Type_UL >= ZEP_ST_RX_MODIFY_TX(0, 0) && GetRxIdx(Type_UL) < 2 && GetTxIdx(Type_UL) < 2);
  }
  // The family's answer when the last handle of a type is uninitialised.
  uint32_t OnLastUninitStream(uint32_t) override { return mLastUninitError_UL; }

public:
  // A test sets this to an error code to make the last uninitialisation fail; 0 lets it succeed.
  uint32_t mLastUninitError_UL = 0;

protected:
  // Only the top byte counts: 0x02000004 is accepted, 0x03000001 is not. The low five bits then
  // select the channel part below, so mode 0x02000004 uses mask 0x10.
  bool ValidateProcessingMode(uint32_t ProcMode_UL, uint32_t) override {
    return (ProcMode_UL & 0xFF000000) == TEST_EXT_ID;
  }
  // Each processing mode uses its own part of an RX channel.
  uint32_t GetRxStreamUseMsk(uint32_t ProcMode_UL) override { return 1u << (ProcMode_UL & 0x1F); }
};

class CStreamTestBoard : public CTestBoard {
public:
  // Installs a factory that builds a new list with one reservation component on each call. The
  // lambda holds this, so it must not outlive the board.
  explicit CStreamTestBoard(uint32_t FamilyIndex_UL = 0) : CTestBoard(FamilyIndex_UL) {
    mMakeReservations = [this] {
      std::vector<std::unique_ptr<IChannelReservationComponent>> List;
      List.push_back(std::make_unique<CChannelReservationComponent>(this));
      return List;
    };
  }
  // Closed here because virtual calls made from a base destructor would no longer reach this
  // class's overrides, and mCaps would be gone.
  ~CStreamTestBoard() override { CloseBoard(); }
  // The unchecked cast holds because CreateBrdExts registers a CTestStreamingBrdExt under this
  // identifier.
  CTestStreamingBrdExt *Ext() { return static_cast<CTestStreamingBrdExt *>(GetBrdExt(TEST_EXT_ID)); }
  // Capabilities the test platform answers (none unless a test sets them).
  struct Capabilities {
    // Most fields are flags passed on as they are; MaxDelay_UL is the largest delay itself.
    uint32_t LinePadding_UL = 0, FieldMode_UL = 0, FieldMerging_UL = 0, LowLatency_UL = 0, FrameDecimation_UL = 0,
             ThumbnailsDecimation_UL = 0, ConfigurableThumbnails_UL = 0, Thumbnails_UL = 0, MaxDelay_UL = 0,
             OnBoardLtc_UL = 0, BufferFillings_UL = 0, DynamicBiDir_UL = 0;
  } mCaps;
  // Channels that turn round pair each index with the same index of the other direction.
  uint32_t IsDynamicBiDirActived() override { return mCaps.DynamicBiDir_UL; }
  // With the capability on, RX 1 is paired with TX 1 and the reverse; with it off, a channel is
  // its own partner.
  CHN_AVAILABILITY_CHANNEL GetDynamicBiDirAssociatedChannel(const CHN_AVAILABILITY_CHANNEL &Channel_X) override {
    return mCaps.DynamicBiDir_UL ? CHN_AVAILABILITY_CHANNEL{Channel_X.Index_UL, Channel_X.Rx_B ? 0u : 1u} : Channel_X;
  }
  // Counts reads that the driver accepted, but writes as soon as they are issued, so a refused
  // write is counted too.
  uint32_t mFillingRequests_UL = 0;
  // Direction word of the queue description each TX set was prepared from.
  std::vector<uint32_t> mTxInfoDirections;
  uint32_t UpdateTxBufferInfo(SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X,
                              const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X, uint32_t Mode_UL,
                              uint32_t Subframe_UL) override {
    // 0xFFFFFFFF marks a call that came without a queue description.
    mTxInfoDirections.push_back(pParam_X ? pParam_X->Direction_UL : 0xFFFFFFFF);
    return CTestBoard::UpdateTxBufferInfo(pInfo_X, pParam_X, Mode_UL, Subframe_UL);
  }
  uint32_t SupportsFieldMode() override { return mCaps.FieldMode_UL; }
  uint32_t SupportsLowLatency() override { return mCaps.LowLatency_UL; }
  uint32_t SupportsThumbnailsFrameDecimation() override { return mCaps.ThumbnailsDecimation_UL; }
  uint32_t IsConfigurableThumbnailsSupported() override { return mCaps.ConfigurableThumbnails_UL; }
  // Without a delay line it answers as a board that has none does.
  uint32_t MaxDelayForDelayLine() override {
    return mCaps.MaxDelay_UL ? mCaps.MaxDelay_UL : CBoard::MaxDelayForDelayLine();
  }

  uint32_t GetSlotTimeCode(CBrdSlot *pSlot, ZEP_TIMECODE *pTimeCode_X) override {
    CLtcDrvIF Ltc_X(*DrvIF(), SimState_NS::SIM_DRIVER_WORD_LTC_LOW, SimState_NS::SIM_DRIVER_WORD_LTC_HIGH,
                    SimState_NS::SIM_DRIVER_WORD_LTC_INFO, SkelDrvProtocol_NS::IOCTL_LTC);
    _LTC_TIMECODE TimeCode_X{};
    // This is a driver status, not an API error, so it has to be converted before it is returned.
    uint32_t Status_UL = Ltc_X.ILtcDrvIF_GetSlotTimeCode(pSlot->GetBufferInfo(), &TimeCode_X);
    if (Status_UL != SkelDrvProtocol_NS::DRV_STS_SUCCESS)
      return DrvSts2ZEPErr(Status_UL);
    // Copies the driver's structure byte for byte, so ZEP_TIMECODE must have the same layout as
    // _LTC_TIMECODE.
    std::memcpy(pTimeCode_X, &TimeCode_X, sizeof(TimeCode_X));
    return ZEPERR_NOERROR;
  }
  // The simulated board captures a frame whole: its filling says it all.
  uint32_t IsSlotFullyCaptured(CBrdSlot *pSlot, int *pCaptured_i) override {
    // With fillings on, it succeeds and reports 0 without asking the driver, so the slot is not
    // declared whole here.
    if (!mCaps.BufferFillings_UL)
      return CBoard::IsSlotFullyCaptured(pSlot, pCaptured_i);
    *pCaptured_i = 0;
    return ZEPERR_NOERROR;
  }
  uint32_t GetBufferFilling(CBrdSlot *pSlot, uint32_t DataType_UL, uint32_t Rx_UL, uint32_t BufferHandle_UL,
                            uint32_t *pFilling_UL, SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X) override {
    if (!mCaps.BufferFillings_UL)
      return CBoard::GetBufferFilling(pSlot, DataType_UL, Rx_UL, BufferHandle_UL, pFilling_UL, pInfo_X);
    // The fourth word joins data type and channel: type 0 on RX1 gives SIM_FILLING_TYPES.
    uint32_t pRequest_UL[6] = {BufferHandle_UL, 0, 200, DataType_UL + SimState_NS::SIM_FILLING_TYPES * Rx_UL, 0, 200};
    // The reply is the buffer description followed by the four-byte filling.
    uint8_t pReply_UB[sizeof(SkelDrvProtocol_NS::_BUFFER_INFO) + 4] = {};
    uint32_t Status_UL = DrvIF()->DeviceIOCtl(SkelDrvProtocol_NS::IOCTL_GET_BUFFER_FILLING, pRequest_UL,
                                              sizeof(pRequest_UL), pReply_UB, sizeof(pReply_UB));
    if (Status_UL != SkelDrvProtocol_NS::DRV_STS_SUCCESS)
      return DrvSts2ZEPErr(Status_UL);
    ++mFillingRequests_UL;
    // The copy below overwrites the whole description, so the caller's slot identifier is saved
    // and put back.
    uint32_t SlotId_UL = pInfo_X->SlotId_UL;
    std::memcpy(pInfo_X, pReply_UB, sizeof(*pInfo_X));
    pInfo_X->SlotId_UL = SlotId_UL;
    std::memcpy(pFilling_UL, pReply_UB + sizeof(*pInfo_X), sizeof(*pFilling_UL));
    return ZEPERR_NOERROR;
  }
  uint32_t SetBufferFilling(CBrdSlot *pSlot, uint32_t DataType_UL, uint32_t Tx_UL, uint32_t Filling_UL,
                            int Final_i) override {
    if (!mCaps.BufferFillings_UL)
      return CBoard::SetBufferFilling(pSlot, DataType_UL, Tx_UL, Filling_UL, Final_i);
    // The third word packs the channel into bits 3 to 6 and the data type into bits 0 to 2: TX1
    // with type 0 gives 8. The last word carries the filling, with SIM_FILLING_LAST added for the
    // final one.
    uint32_t pRequest_UL[6] = {1, 0x5E8, ((Tx_UL * 8) & 0x78) | (DataType_UL & 7), 1, 0x5F0,
                               Filling_UL | (Final_i ? SimState_NS::SIM_FILLING_LAST : 0)};
    ++mFillingRequests_UL;
    return DrvSts2ZEPErr(DrvIF()->DeviceIOCtl(SkelDrvProtocol_NS::IOCTL_SET_BUFFER_FILLING, pRequest_UL,
                                              sizeof(pRequest_UL), nullptr, 0));
  }

protected:
  uint32_t SupportsLinePadding() override { return mCaps.LinePadding_UL; }
  uint32_t SupportsFieldMerging() override { return mCaps.FieldMerging_UL; }
  uint32_t SupportsFrameDecimation() override { return mCaps.FrameDecimation_UL; }
  uint32_t SupportsThumbnails() override { return mCaps.Thumbnails_UL; }
  uint32_t SupportsOnBoardLTC() override { return mCaps.OnBoardLtc_UL; }
  // The board takes ownership of the extension; Ext() depends on this class and identifier staying
  // together.
  void CreateBrdExts() override { AddBrdExt(std::make_unique<CTestStreamingBrdExt>(this), {TEST_EXT_ID}); }
};
