/*
 * Answers the ASI code from public fields that a test may change at any time, and keeps what it
 * was asked in vectors that the test reads afterwards. Calls that can fail end in Call(), which
 * logs the name and returns the error stored for it in mFail, or 0. The plain capability answers
 * bypass Call(), so they leave no entry in mCalls and cannot be made to fail. CreateBrdExts gives
 * the extension a pointer to this object, and the extension's requests come back through the
 * IAsiBrd overrides.
 */
#pragma once
// A test-only DVB-ASI platform on the simulated "kavra-quarla": the test
// board of the board tests with the library's ASI extension (0x04000000,
// the board's only one) and the whole ASI contract. One data type, the
// transport stream (data type 0), of the stream type's buffer size per
// slot; a TX queue's channel in user parameter 2, as the simulator's
// loopback expects. The receiver and transmitter status, the measured bit
// rate, the system time clock and the clock lock are what the test sets;
// the contract calls are recorded.

#include "board/TestBoard.h"
#include "core/Asi/AsiBrdExt.h"
#include "core/Asi/AsiSlot.h"
#include "core/Asi/IAsiBrd.h"
#include "core/Components/FamilyChannelReservationComponents.h"
#include "Repository/Video/StreamTypeHelpers.h"

#include <map>
#include <string>
#include <vector>

enum : uint32_t {
  // Index into pUserParam_UL; it has to match the place where the simulator looks for the channel,
  // or looped-back data does not find its receiver.
  ASI_TEST_TX_CHANNEL_PARAM = 2,
  ASI_TEST_BITRATE_MAX = 270000000, // bit/s
};

// One object is both the board and the ASI contract, so the extension and the reservation
// component are simply given this.
class CAsiTestBoard : public CTestBoard, public IAsiBrd {
public:
  explicit CAsiTestBoard(uint32_t FamilyIndex_UL = 0) : CTestBoard(FamilyIndex_UL) {
    // Each run of the function builds a new list with a single component. It captures this without
    // owning it, so it must not be run after the board is gone.
    mMakeReservations = [this] {
      std::vector<std::unique_ptr<IChannelReservationComponent>> List;
      List.push_back(std::make_unique<CAsiChannelReservationComponent>(this));
      return List;
    };
  }
  // Closing has to happen here, while the overrides and fields of this class still exist. In a
  // base destructor virtual calls would no longer reach them.
  ~CAsiTestBoard() override { CloseBoard(); }
  // Looked up from the current handle on every use and not stored, so use it on an open board.
  CAsiBrdExt *Ext() { return CAsiBrdExt::ValidateHandle(GetHandle()); }

  // ---- What the test sets ----------------------------------------------------------------
  ASI_RX_STATUS mRxStatus_X{0, 0, 0, 0, 0, 1, 0};
  ASI_TX_STATUS mTxStatus_X{};
  // In millionths of a bit/s, so 38000000123456 is read as 38000000 by the plain bit rate
  // property.
  uint64_t mMeasuredBitrate_ULL = 0;
  ZEP_ASI_TIMESTAMP mStc_X{};
  // 1 means locked, while the clock status property reports the opposite, 0 for a locked clock.
  int mClockLocked_i = 1;
  // A 0 here does not become the answer itself: the count functions then return what CBoard
  // answers.
  uint32_t mGpios_UL = 4, mLoopbacks_UL = 1;
  uint32_t mOnlineTxBitrate_UL = 1, mHighPrecision_UL = 1, mPolarity_UL = 1, mByteMode_UL = 1;
  uint32_t mBitrateWhenStopped_UL = 0, mOsci148_UL = 1;
  // Keyed by the name given to Call(). An entry stays in force for each later call of that name
  // until the test removes it or sets it to 0.
  std::map<std::string, uint32_t> mFail;

  // ---- What the ASI code asked -----------------------------------------------------------
  std::vector<std::string> mCalls;
  // These are copies of the structure only, and pPIDFilters_i in them still points at the caller's
  // list. Read the PIDs from mRxStartPids, whose entries have the same order.
  std::vector<ASI_RX_START_PARAM> mRxStarts;
  std::vector<std::vector<int32_t>> mRxStartPids;
  std::vector<ASI_TX_START_PARAM> mTxStarts;
  std::vector<std::pair<int, uint64_t>> mTxBitrates;
  std::vector<std::pair<uint32_t, uint32_t>> mGpioMuxes; // (index, value)
  std::vector<uint32_t> mEnabledData;

  // The name is logged before the failure is looked up, so failed calls count too. find() is used
  // because operator[] would add an entry for each name asked.
  uint32_t Call(const char *pName_c) {
    mCalls.push_back(pName_c);
    auto It = mFail.find(pName_c);
    return It == mFail.end() ? 0 : It->second;
  }

  // ---- CBoard --------------------------------------------------------------------------
  uint32_t ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t) override {
    return BufferType_UL == ZEP_ASI_BT_TS ? 0 : 0xFFFFFFFF;
  }
  // A board without any answers as a board that has none of them does.
  uint32_t NumberOfGpio() override { return mGpios_UL ? mGpios_UL : CBoard::NumberOfGpio(); }
  uint32_t NumberOfActiveLoopBack() override { return mLoopbacks_UL ? mLoopbacks_UL : CBoard::NumberOfActiveLoopBack(); }
  uint32_t IsOsci148MHzMounted(uint32_t *pMounted_UL) override {
    *pMounted_UL = mOsci148_UL;
    return 0;
  }

  // ---- IAsiBrd ---------------------------------------------------------------------------
  uint32_t ASI_FillBufQParam(uint32_t StreamType_UL, uint32_t BufferSize_UL, int,
                             SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X,
                             SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *) override {
    // GetRxIdx gives -1 for a stream that is not a receiver, and only then is the transmitter
    // index used.
    int Rx_i = GetRxIdx(StreamType_UL);
    uint32_t Channel_UL = Rx_i != -1 ? static_cast<uint32_t>(Rx_i) : GetTxIdxEx(StreamType_UL);
    // Receivers take the interrupt bits from 0 and transmitters those from 16, so equal channel
    // numbers do not collide: RX1 gives 0x2 and TX1 gives 0x20000. This holds for up to 16
    // receivers.
    pParam_X->IntMask_ULL = 1ull << (Channel_UL + (Rx_i != -1 ? 0 : 16));
    pParam_X->pBufferSize_UL[0] = BufferSize_UL;
    pParam_X->pUserParam_UL[ASI_TEST_TX_CHANNEL_PARAM] = Channel_UL;
    return Call("ASI_FillBufQParam");
  }
  // The status is filled before Call() decides the result, as in the other reads here. A test can
  // thus tell whether the code wrongly uses a value that came with an error.
  uint32_t ASI_RxGetStatus(int, ASI_RX_STATUS *pStatus_X) override {
    *pStatus_X = mRxStatus_X;
    return Call("ASI_RxGetStatus");
  }
  uint32_t ASI_TxGetStatus(int, ASI_TX_STATUS *pStatus_X) override {
    *pStatus_X = mTxStatus_X;
    return Call("ASI_TxGetStatus");
  }
  uint32_t ASI_GetSTC(ZEP_ASI_TIMESTAMP *pTimeStamp_X) override {
    *pTimeStamp_X = mStc_X;
    return Call("ASI_GetSTC");
  }
  uint32_t ASI_GetBitrate(int, int, uint64_t *pBitrate_ULL) override {
    *pBitrate_ULL = mMeasuredBitrate_ULL;
    return Call("ASI_GetBitrate");
  }
  uint32_t ASI_TxSetBitrate(int Channel_i, uint64_t Bitrate_ULL) override {
    // Asked first, so mTxBitrates holds only the rates the board accepted, while mCalls has the
    // refused ones as well.
    uint32_t Error_UL = Call("ASI_TxSetBitrate");
    if (!Error_UL)
      mTxBitrates.emplace_back(Channel_i, Bitrate_ULL);
    return Error_UL;
  }
  uint32_t ASI_SetBitrateIntPeriod(int, int, uint32_t) override { return Call("ASI_SetBitrateIntPeriod"); }
  uint32_t ASI_TxSetBitrateSrc(int, uint32_t) override { return Call("ASI_TxSetBitrateSrc"); }
  uint32_t ASI_RxStart(int, ASI_RX_START_PARAM *pParam_X) override {
    mRxStarts.push_back(*pParam_X);
    // The PIDs are copied during the call, because the caller's list may change or go away
    // afterwards. A count of 0 gives an empty entry, which keeps this vector in step with
    // mRxStarts.
    mRxStartPids.emplace_back(pParam_X->pPIDFilters_i, pParam_X->pPIDFilters_i + pParam_X->NbOfPIDFilters_i);
    return Call("ASI_RxStart");
  }
  uint32_t ASI_RxStop(int) override { return Call("ASI_RxStop"); }
  uint32_t ASI_TxStart(int, ASI_TX_START_PARAM *pParam_X) override {
    mTxStarts.push_back(*pParam_X);
    return Call("ASI_TxStart");
  }
  uint32_t ASI_TxStop(int) override { return Call("ASI_TxStop"); }
  uint32_t ASI_GetSlotStatus(CAsiSlot *, ZEP_ASI_SLOTSTATUS *pStatus_X) override {
    // A fixed value for every slot, so a test can recognise that the status came from here.
    pStatus_X->Status_UL = 0x5A;
    return Call("ASI_GetSlotStatus");
  }
  // The buffer type is ignored: the board has one data type, so the answer is always data type 0,
  // with its size filled in by GetDataType.
  uint32_t ASI_GetSlotBuffer(CAsiSlot *pSlot, uint32_t, uint8_t **ppBuffer, uint32_t *pSize_UL) override {
    *ppBuffer = pSlot->GetDataType(0, pSize_UL);
    return Call("ASI_GetSlotBuffer");
  }
  uint32_t ASI_SetEnabledDataType(IBufferQueue *, uint32_t Enable_UL) override {
    mEnabledData.push_back(Enable_UL);
    return Call("ASI_SetEnabledDataType");
  }
  // Accepts 1 to 1048576 bytes, both included.
  bool ASI_BufferSizeIsValid(uint32_t Size_UL) override { return Size_UL != 0 && Size_UL <= 1024 * 1024; }
  uint32_t ASI_SetClkSrc(uint32_t) override { return Call("ASI_SetClkSrc"); }
  uint32_t ASI_DetectClkSts(int *pLocked_i) override {
    *pLocked_i = mClockLocked_i;
    return Call("ASI_DetectClkSts");
  }
  uint32_t ASI_SupportsExtClkSrc() override { return 1; }
  uint32_t ASI_BitrateMax() override { return ASI_TEST_BITRATE_MAX; }
  uint32_t ASI_SupportsByteVsPacketModeSel() override { return mByteMode_UL; }
  uint32_t ASI_SupportsPolarityConfiguration() override { return mPolarity_UL; }
  // At the default 0 the bit rate of a stopped transmitter reads 0 and ASI_GetBitrate is not
  // called.
  uint32_t ASI_BitrateWhenTransmissionDisable() override { return mBitrateWhenStopped_UL; }
  uint32_t ASI_SupportHighPrecisionBitrate(int) override { return mHighPrecision_UL; }
  uint32_t ASI_SupportOnlineSetTxBitrate() override { return mOnlineTxBitrate_UL; }
  // The index arrives as 8 bits, so a caller must have checked the full number before: 256 would
  // be recorded here as 0.
  uint32_t SetGpioMux(uint8_t Gpio_UB, uint32_t Mux_E) override {
    mGpioMuxes.emplace_back(Gpio_UB, Mux_E);
    return Call("SetGpioMux");
  }
  // Returns the value of the last recorded write for whichever index is asked, or 0 if there was
  // none.
  uint32_t GetGpioMux(uint8_t, uint32_t *pMux_E) override {
    *pMux_E = mGpioMuxes.empty() ? 0 : mGpioMuxes.back().second;
    return Call("GetGpioMux");
  }
  uint32_t SetGpio(uint8_t, uint32_t) override { return Call("SetGpio"); }
  uint32_t GetGpio(uint8_t, uint32_t *pValue_UL) override {
    *pValue_UL = 1;
    return Call("GetGpio");
  }
  uint32_t SetActiveLoopBack(uint8_t, int) override { return Call("SetActiveLoopBack"); }
  uint32_t GetActiveLoopBack(uint8_t, int *pEnable_i) override {
    *pEnable_i = 1;
    return Call("GetActiveLoopBack");
  }
  uint32_t SetExtClk1(int) override { return Call("SetExtClk1"); }
  uint32_t GetExtClk1(int *pEnable_i) override {
    *pEnable_i = 0;
    return Call("GetExtClk1");
  }
  uint32_t ASI_EngagePreload(int) override { return Call("ASI_EngagePreload"); }
  uint32_t ASI_GetInitialClockSourceValue() override { return 0; }

protected:
  // Ownership of the extension passes to the board, while the extension is handed a plain pointer
  // back to it.
  void CreateBrdExts() override { AddBrdExt(std::make_unique<CAsiBrdExt>(this), {BRDEXT_ID_ASI}); }
};
