/*
 * Runs the library's real ST 2110 extension against a board that exists only in memory, so tests
 * can see what would have reached the hardware. A call goes from the extension into an override
 * here, which in many cases copies its arguments into a list and then passes its own name to Call,
 * where calls are counted and failures can be injected. In the other direction, tests edit the
 * status record to simulate an incoming signal. The fixture class opens the board before each test
 * and tracks the stream handles, which must be closed before the board goes away.
 */
#pragma once
// Fixture of the ST 2110 tests: the IP tests' simulated boards, board 0
// opened through a test-only ST 2110 platform: the stream test board with
// the library's ST 2110 extension (under 0x05000000, 0x0C000000,
// 0x0D000000 and 0x20000000), the IP contract of the IP test platform and
// an ST 2110 contract that records the essence configurations and start
// records and lays out one video buffer per slot.

#include "core/Ip/Ip2110BrdExt.h"
#include "core/Ip/Ip2110Stream.h"
#include "ip/IpTestFixture.h"

// One object plays three roles: the simulated board, the IP contract and the ST 2110 contract, so
// the extension can call back into the board that owns it. Overrides that record do so before
// Call, which means a call made to fail still leaves its arguments in the lists.
class CIp2110TestBoard : public CStreamTestBoard, public CIpTestContract, public IIp2110Brd {
public:
  CIp2110TestBoard() {
    // Each run of this function builds a new list with its own component. It keeps the board's
    // address, so the board must stay where it is; the fixture holds it through a pointer for that
    // reason too.
    mMakeReservations = [this] {
      std::vector<std::unique_ptr<IChannelReservationComponent>> List;
      List.push_back(std::make_unique<CIPChannelReservationComponent>(this));
      return List;
    };
  }
  // Closing here, and not in a base destructor, keeps the overrides and lists below usable while
  // the board shuts down. Once this destructor has ended, virtual calls no longer reach this
  // class.
  ~CIp2110TestBoard() override { CloseBoard(); }
  // Looks the extension up from the handle on each call and may answer null, which is why SetUp
  // checks it once before tests use it.
  CIp2110BrdExt *Ext() { return CIp2110BrdExt::ValidateHandle(GetHandle()); }

  // One receive configuration as the board got it. Audio_B is true for audio and false for
  // ancillary data.
  struct RxFlow {
    bool Audio_B;
    uint32_t Type_UL;
    IP_RXCHANNEL_CFG Cfg_X;
    uint8_t Port_UB;
    int Apply_i;
  };
  // The transmit counterpart, kept apart because its configuration is a different record type.
  struct TxFlow {
    bool Audio_B;
    uint32_t Type_UL;
    IP_TXCHANNEL_CFG Cfg_X;
    uint8_t Port_UB;
    int Apply_i;
  };
  // Entries stand in the order of the calls, and tests rely on that when they compare the first
  // flow with the second.
  std::vector<RxFlow> mRxFlows;
  std::vector<TxFlow> mTxFlows;
  std::vector<IP_2110_TX_START_PARAM> mTxStarts;
  std::vector<IP_2110_RX_START_PARAM> mRxStarts;
  std::vector<uint32_t> mAudioSizes;
  // The starting values describe a silent input: the count value as video standard and zero audio
  // channels. Tests overwrite single fields to let a signal appear.
  IP_2110_RXCHANNEL_STS m2110Status_X{NB_ZEP_ST2110_20_VIDEO_STANDARD, 0, 0, 0, 0, 0, 0, 0};

  // Only the stream type and the output record are used; the other arguments are ignored.
  uint32_t IP_2110_FillBufQParam(uint32_t StreamType_E, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                 uint32_t, SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X) override {
    const int Rx_i = GetRxIdx(StreamType_E);
    // An index of -1 means the type is not a receive type, and it is then looked up as a transmit
    // type.
    const uint32_t Channel_UL = Rx_i != -1 ? static_cast<uint32_t>(Rx_i) : GetTxIdxEx(StreamType_E);
    // Transmit channels use the bits from 16 up so that they cannot share an interrupt with a
    // receive channel below 16. Receive channel 1 gives 0x2 and transmit channel 1 gives 0x20000.
    pParam_X->IntMask_ULL = 1ull << (Channel_UL + (Rx_i != -1 ? 0 : 16));
    pParam_X->pBufferSize_UL[0] = TEST_FRAME_BYTES;
    pParam_X->pUserParam_UL[TEST_TX_CHANNEL_PARAM] = Channel_UL;
    return Call("IP_2110_FillBufQParam");
  }
  uint32_t IP_2110_SetAudioBufferSize(SkelDrvProtocol_NS::_BUFFER_INFO *, uint32_t, uint32_t Size_UL) override {
    mAudioSizes.push_back(Size_UL);
    return Call("IP_2110_SetAudioBufferSize");
  }
  uint32_t IP_2110_SetEnabledDataType(IBufferQueue *, uint32_t) override { return Call("IP_2110_SetEnabledDataType"); }
  uint32_t IP_2110_SetRXChannelAudioConfig(uint32_t t, IP_RXCHANNEL_CFG C, uint8_t p, int a) override {
    // The configuration arrives by value and is copied again into the list, so later changes by
    // the caller do not alter the record.
    mRxFlows.push_back({true, t, C, p, a});
    return Call("IP_2110_SetRXChannelAudioConfig");
  }
  uint32_t IP_2110_SetRXChannelAncConfig(uint32_t t, IP_RXCHANNEL_CFG C, uint8_t p, int a) override {
    mRxFlows.push_back({false, t, C, p, a});
    return Call("IP_2110_SetRXChannelAncConfig");
  }
  uint32_t IP_2110_SetTXChannelAudioConfig(uint32_t t, IP_TXCHANNEL_CFG C, uint8_t p, int a) override {
    mTxFlows.push_back({true, t, C, p, a});
    return Call("IP_2110_SetTXChannelAudioConfig");
  }
  uint32_t IP_2110_SetTXChannelAncConfig(uint32_t t, IP_TXCHANNEL_CFG C, uint8_t p, int a) override {
    mTxFlows.push_back({false, t, C, p, a});
    return Call("IP_2110_SetTXChannelAncConfig");
  }
  uint32_t IP_2110_RxStart(uint32_t, uint32_t, IP_2110_RX_START_PARAM *pParam_X) override {
    // The record is copied during the call, so the caller's pointer need not stay valid
    // afterwards. It must not be null.
    mRxStarts.push_back(*pParam_X);
    return Call("IP_2110_RxStart");
  }
  uint32_t IP_2110_RxStop(uint32_t) override { return Call("IP_2110_RxStop"); }
  uint32_t IP_2110_TxStart(uint32_t, IP_2110_TX_START_PARAM *pParam_X) override {
    mTxStarts.push_back(*pParam_X);
    return Call("IP_2110_TxStart");
  }
  uint32_t IP_2110_TxStop(uint32_t) override { return Call("IP_2110_TxStop"); }
  uint32_t IP_2110_EngagePreload(uint32_t) override { return Call("IP_2110_EngagePreload"); }
  // A refused buffer type returns before Call, so it is not counted and the output pointers stay
  // as they were.
  uint32_t IP_2110_GetSlotBuffer(CIp2110Slot *pSlot, uint32_t BufferType_E, uint8_t **ppBuffer,
                                 uint32_t *pSize_UL) override {
    // Video and audio share the slot's one buffer; no ancillary buffer.
    if (BufferType_E != ZEP_ST2110_BT_VIDEO && BufferType_E != ZEP_ST2110_BT_AUDIO)
      return ZEPERR_BADARG;
    *ppBuffer = pSlot->GetDataType(0, pSize_UL);
    return Call("IP_2110_GetSlotBuffer");
  }
  uint32_t IP_2110_GetRXChannelStatus(uint32_t, IP_2110_RXCHANNEL_STS *pStatus_X) override {
    *pStatus_X = m2110Status_X;
    // The status has been written by now, even when a failure is injected for this call.
    return Call("IP_2110_GetRXChannelStatus");
  }
  uint32_t IP_2110_DemuxPlaylist(CIp2110Slot *) override { return Call("IP_2110_DemuxPlaylist"); }
  uint32_t IP_2110_MuxPlaylist(CIp2110Slot *) override { return Call("IP_2110_MuxPlaylist"); }
  uint32_t IP_2110_ForwardPlaylist(CIp2110Slot *) override { return Call("IP_2110_ForwardPlaylist"); }
  uint32_t IP_2110_CheckANCPlaylistBuffer(CIp2110Slot *, uint32_t, uint32_t, uint32_t) override {
    return Call("IP_2110_CheckANCPlaylistBuffer");
  }
  uint32_t IP_2110_GetSlotTimestamp(CIp2110Slot *, uint32_t *, uint32_t *, uint32_t *) override {
    return Call("IP_2110_GetSlotTimestamp");
  }
  uint32_t IP_2110_GetAudioOnBoardSampleBufferFilling(uint32_t, uint32_t *pValue_UL) override {
    *pValue_UL = 0;
    return Call("IP_2110_GetAudioOnBoardSampleBufferFilling");
  }

protected:
  // One extension object is registered under four identifiers, so a call that arrives under any of
  // them meets the same state. The board takes over its ownership.
  void CreateBrdExts() override {
    AddBrdExt(std::make_unique<CIp2110BrdExt>(this),
              {CIp2110BrdExt::EXT_ID_IP, CIp2110BrdExt::EXT_ID_2110_20, CIp2110BrdExt::EXT_ID_2110_30,
               CIp2110BrdExt::EXT_ID_2110_PROCMODE});
  }
};

// Tests reach the board through mpIp, its extension through Ext and the shared settings through
// Slice.
class Ip2110Test : public CBoardTest {
protected:
  void SetUp() override {
    // A fatal failure inside the base SetUp only leaves that function. The wrapper makes it end
    // this one too, before anything is built on a half-made environment.
    ASSERT_NO_FATAL_FAILURE(CBoardTest::SetUp());
    auto Type = [](uint32_t) { return uint32_t(DRV_CHNTYPE_IP_2110); };
    // The simulated boards must exist before OpenBoard. The same lambda is passed twice, so each
    // channel it is asked about is an ST 2110 channel.
    ASSERT_NO_FATAL_FAILURE(UseLoopbackBoards(IP_NB_TEST_CHANNELS, Type, Type));
    mpIp = std::make_unique<CIp2110TestBoard>();
    ASSERT_EQ(ZEPERR_NOERROR, mpIp->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
    ASSERT_NE(nullptr, mpIp->Ext());
    // Messages left by the opening are dropped, so a test that searches the error text finds its
    // own.
    Trelvane::Dbg::ClearErrorMessage();
  }
  void TearDown() override {
    // Streams go first, then the board, then the base environment. A test that closes a stream
    // itself must take it out of this list.
    for (void *Stream : mStreams)
      ZEP_CloseStreamHandle(Stream);
    mpIp.reset();
    CBoardTest::TearDown();
  }
  void *Board() { return mpIp->GetHandle(); }
  CIp2110BrdExt &Ext() { return *mpIp->Ext(); }
  IPSTREAMBRDEXT_SHAREDINFO &Slice() { return *Ext().GetIp2110SharedInfo(); }
  // A failure is reported without ending the test and gives null, so callers check the result.
  // Only handles that really opened are listed for the teardown.
  void *Open(uint32_t Type_UL, uint32_t Mode_UL = ZEP_ST2110_STPROC_JOINED) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    EXPECT_EQ(ZEPERR_NOERROR,
              ZEP_OpenStreamHandle(Board(), static_cast<ZEP_STREAMTYPE>(Type_UL), Mode_UL, &Lock_i, &Stream, nullptr))
        << Trelvane::Dbg::GetErrorMessage();
    if (Stream)
      mStreams.push_back(Stream);
    return Stream;
  }
  // The handle must belong to an open stream, since the result of the lookup is used unchecked.
  static uint32_t Record(void *Stream) { return CBrdStream::ValidateHandle(Stream)->GetStrmIdx(); }

  std::unique_ptr<CIp2110TestBoard> mpIp;
  std::vector<void *> mStreams;
};
