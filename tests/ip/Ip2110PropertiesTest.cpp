// ST 2110 stream and board properties through the public calls, the slot's
// transmit audio size rule, sub-frames and ancillary push, and the texts of
// the ST 2110 calls.

#include "ip/Ip2110TestFixture.h"

#include <functional>
#include <regex>

namespace {
constexpr uint32_t ANY = 0xFFFFFFFF;
}

// Every per-port row answers by direction: 21 for a transmit-only row on a
// receive stream, 37 the other way; SPS rows need a second port (8), and
// their payload types are read-only.
TEST_F(Ip2110Test, StreamPropertiesAnswerByDirectionAndPort) {
  void *Rx = Open(ZEP_ST_RX0);
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_TRUE(Rx && Tx);
  struct Case {
    uint32_t Property_UL;
    uint32_t TxSet_UL, RxSet_UL, TxGet_UL, RxGet_UL;
    uint32_t TxValue_UL; // read back on TX after a successful set (ANY: not checked)
  } const Cases[] = {
      {ZEP_IP_BRD_SP_AUDIO_UDP_PORT_DST, 0, ZEPERR_TXPROPERTY, 0, ZEPERR_TXPROPERTY, 5000},
      {ZEP_IP_BRD_SP_AUDIO_UDP_PORT_SRC, 0, 0, 0, 0, 5000},
      {ZEP_IP_BRD_SP_ANC_SSRC, 0, ZEPERR_TXPROPERTY, 0, ZEPERR_TXPROPERTY, 0x77},
      {ZEP_IP_BRD_SP_AUDIO_IP_DST, ZEPERR_RXPROPERTY, 0, ZEPERR_RXPROPERTY, 0, ANY},
      {ZEP_IP_BRD_SP_FILTERING_MASK_ANC, ZEPERR_RXPROPERTY, 0, ZEPERR_RXPROPERTY, 0, ANY},
      {ZEP_IP_BRD_SP_ANC_RTP_PAYLOAD_TYPE, 0, 0, 0, 0, 100},
      {ZEP_IP_BRD_SP_SPS_AUDIO_UDP_PORT_DST, 0, ZEPERR_TXPROPERTY, 0, ZEPERR_TXPROPERTY, 6000},
      {ZEP_IP_BRD_SP_SPS_VIDEO_RTP_PAYLOAD_TYPE, ZEPERR_READONLYPROPERTY, ZEPERR_READONLYPROPERTY, 0, 0, ANY},
      {ZEP_ST2110_20_SP_TR_OFFSET, 0, ZEPERR_TXPROPERTY, 0, ZEPERR_TXPROPERTY, 1000},
      {ZEP_ST2110_30_SP_NB_CHANNELS, 0, 0, 0, 0, 8},
      {ZEP_ST2110_30_SP_ONBOARDBUFFER_SAMPLE_FILLING, ZEPERR_READONLYPROPERTY, ZEPERR_READONLYPROPERTY, 0, 0, ANY},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(std::to_string(C.Property_UL));
    const uint32_t Value_UL = C.TxValue_UL == ANY ? 0x0A000001 : C.TxValue_UL;
    EXPECT_EQ(C.TxSet_UL, ZEP_SetStreamProperty(Tx, C.Property_UL, Value_UL));
    EXPECT_EQ(C.RxSet_UL, ZEP_SetStreamProperty(Rx, C.Property_UL, Value_UL));
    uint32_t Got_UL = 0;
    EXPECT_EQ(C.TxGet_UL, ZEP_GetStreamProperty(Tx, C.Property_UL, &Got_UL));
    if (C.TxValue_UL != ANY && C.TxGet_UL == 0) {
      EXPECT_EQ(C.TxValue_UL, Got_UL);
    }
    EXPECT_EQ(C.RxGet_UL, ZEP_GetStreamProperty(Rx, C.Property_UL, &Got_UL));
  }
  // The port-1 copies went to port 1 only.
  EXPECT_EQ(6000u, Slice().pTXAudioUDPPortDst_UL[1][ZEP_ST_TX0]);
  EXPECT_NE(6000u, Slice().pTXAudioUDPPortDst_UL[0][ZEP_ST_TX0]);
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_IP_BRD_SP_SPS_VIDEO_RTP_PAYLOAD_TYPE, &Value_UL));
  EXPECT_EQ(96u, Value_UL);

  // Without a second port every SPS row answers 8, except reading the
  // port-1 enable.
  mpIp->mIp.Sps = 0;
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEP_SetStreamProperty(Tx, ZEP_IP_BRD_SP_SPS_AUDIO_UDP_PORT_DST, 1));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEP_GetStreamProperty(Tx, ZEP_IP_BRD_SP_SPS_ANC_UDP_PORT_SRC, &Value_UL));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEP_SetStreamProperty(Rx, ZEP_IP_BRD_SP_SPS_ENABLED, 1));
  Value_UL = 7;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_IP_BRD_SP_SPS_ENABLED, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
}

TEST_F(Ip2110Test, DetectionAndFilteringMasksAndSpsEnable) {
  void *Rx = Open(ZEP_ST_RX0);
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_TRUE(Rx && Tx);
  uint32_t Value_UL = 0;
  EXPECT_EQ(uint32_t(ZEPERR_RXPROPERTY), ZEP_GetStreamPropertyEx(Tx, ZEP_ST2110_20_SP_VIDEO_STANDARD, 1, &Value_UL));
  EXPECT_EQ(uint32_t(ZEPERR_BADINPUTSIGNAL),
            ZEP_GetStreamPropertyEx(Rx, ZEP_ST2110_20_SP_VIDEO_STANDARD, 1, &Value_UL));
  EXPECT_EQ(uint32_t(NB_ZEP_ST2110_20_VIDEO_STANDARD), Value_UL);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_ST2110_20_SP_VIDEO_STANDARD,
                                                  ZEP_ST2110_20_VIDEOSTD_1920x1080p50));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Rx, ZEP_ST2110_20_SP_VIDEO_STANDARD, 0, &Value_UL));
  EXPECT_EQ(uint32_t(ZEP_ST2110_20_VIDEOSTD_1920x1080p50), Value_UL) << "without detection: the stored value";
  // The plain read asks for detection.
  EXPECT_EQ(uint32_t(ZEPERR_BADINPUTSIGNAL), ZEP_GetStreamProperty(Rx, ZEP_ST2110_20_SP_VIDEO_STANDARD, &Value_UL));

  // An unchanged mask still applies the filter once more.
  mpIp->mRxFlows.clear();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_IP_BRD_SP_FILTERING_MASK_AUDIO,
                                                  Slice().pRXAudioFilteringMask_UL[0][ZEP_ST_RX0]));
  ASSERT_EQ(1u, mpIp->mRxFlows.size());
  EXPECT_TRUE(mpIp->mRxFlows[0].Audio_B);
  EXPECT_EQ(1, mpIp->mRxFlows[0].Apply_i);

  // The port-1 switch pushes both essence flows of port 1, ancillary first.
  mpIp->mTxFlows.clear();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_IP_BRD_SP_SPS_ENABLED, 1));
  ASSERT_EQ(2u, mpIp->mTxFlows.size());
  EXPECT_FALSE(mpIp->mTxFlows[0].Audio_B);
  EXPECT_TRUE(mpIp->mTxFlows[1].Audio_B);
  for (const auto &F : mpIp->mTxFlows) {
    EXPECT_EQ(1u, F.Port_UB);
    EXPECT_EQ(1u, F.Cfg_X.Enable_UL);
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_IP_BRD_SP_SPS_ENABLED, &Value_UL));
  EXPECT_EQ(1u, Value_UL);

  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Trelvane::Dbg::GetErrorMessage();
  EXPECT_EQ(uint32_t(ZEPERR_OFFLINEPROPERTY), ZEP_SetStreamProperty(Tx, ZEP_ST2110_30_SP_NB_CHANNELS, 4));
  EXPECT_EQ(uint32_t(ZEPERR_OFFLINEPROPERTY), ZEP_SetStreamProperty(Tx, ZEP_IP_BRD_SP_AUDIO_SSRC, 0x99));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
}

TEST_F(Ip2110Test, PerReceiveChannelBoardPropertiesStoreAndPushWithoutChecks) {
  mpIp->mRxFlows.clear();
  // A port is 16 bits: the last one is stored, one past it refused.
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), ZEP_SetBoardProperty(Board(), ZEP_IP_BRD_BP_RX1_SPS_ANC_UDP_PORT, 0x10000));
  EXPECT_TRUE(mpIp->mRxFlows.empty());
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(Board(), ZEP_IP_BRD_BP_RX1_SPS_ANC_UDP_PORT, 0xFFFF));
  EXPECT_EQ(0xFFFFu, Slice().pRXAncUDPPort_UL[1][ZEP_ST_RX1]);
  ASSERT_EQ(1u, mpIp->mRxFlows.size());
  EXPECT_FALSE(mpIp->mRxFlows[0].Audio_B);
  EXPECT_EQ(1u, mpIp->mRxFlows[0].Port_UB);
  EXPECT_EQ(0, mpIp->mRxFlows[0].Apply_i);
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board(), ZEP_IP_BRD_BP_RX0_AUDIO_SSRC, &Value_UL));
  EXPECT_EQ(0x12345601u, Value_UL);
  // The test board has two receive channels.
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPROPERTY), ZEP_SetBoardProperty(Board(), ZEP_IP_BRD_BP_RX2_AUDIO_UDP_PORT, 1));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPROPERTY), ZEP_GetBoardProperty(Board(), ZEP_IP_BRD_BP_RX3_ANC_SSRC, &Value_UL));
  EXPECT_EQ(uint32_t(ZEPERR_READONLYPROPERTY), ZEP_SetBoardProperty(Board(), ZEP_IP_BRD_BP_ST2110_SUPPORT, 1));
}

// A transmitting application states the audio bytes of a slot: at most one
// frame of samples (bytes x channels x rate / frame rate) plus the board's
// audio depth.
TEST_F(Ip2110Test, TransmitAudioSizeIsTheCallersUpToOneFrameOfSamples) {
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_TRUE(Tx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_ST2110_20_SP_VIDEO_STANDARD,
                                                  ZEP_ST2110_20_VIDEOSTD_1920x1080p50));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_ST2110_30_SP_FORMAT, ZEP_ST2110_30_FORMAT_L24));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_ST2110_30_SP_SAMPLING_RATE, ZEP_ST2110_30_SAMPLINGRATE_48KHZ));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_ST2110_30_SP_NB_CHANNELS, 2));
  mpIp->mIp.AudioDepth = 8;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Trelvane::Dbg::GetErrorMessage();
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << Trelvane::Dbg::GetErrorMessage();
  const uint32_t Max_UL = 3 * 2 * (48000 / 50) + 8;
  uint8_t *pBuffer = nullptr;
  uint32_t Size_UL = Max_UL + 1;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), ZEP_GetSlotBuffer(Slot, ZEP_ST2110_BT_AUDIO, &pBuffer, &Size_UL));
  EXPECT_EQ(Max_UL, Size_UL);
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid buffer size (00001689h > 00001688h)"))
      << Trelvane::Dbg::GetErrorMessage();
  EXPECT_TRUE(mpIp->mAudioSizes.empty());
  Size_UL = 4000;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_ST2110_BT_AUDIO, &pBuffer, &Size_UL))
      << Trelvane::Dbg::GetErrorMessage();
  EXPECT_EQ(4000u, Size_UL);
  EXPECT_NE(nullptr, pBuffer);
  EXPECT_EQ(std::vector<uint32_t>{4000}, mpIp->mAudioSizes);

  // No low latency here: no sub-frames; the line window is the whole frame.
  uint32_t Index_UL = 0, Count_UL = 0, First_UL = 0, Last_UL = 0;
  EXPECT_EQ(uint32_t(ZEPERR_BADCONFIG), ZEP_GetSlotSubframeIndex(Slot, &Index_UL, &Count_UL));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPOINTER), ZEP_GetSlotANCLineInterval(Slot, nullptr, &Last_UL));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotANCLineInterval(Slot, &First_UL, &Last_UL));
  EXPECT_EQ(1u, First_UL);
  EXPECT_EQ(1125u, Last_UL);

  // The extension libraries' blanking-data access takes SDI slots only.
  IBlankingData *pBlanking = reinterpret_cast<IBlankingData *>(&Slot);
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEPI_GetBlankingData(Slot, &pBlanking));
  EXPECT_EQ(nullptr, pBlanking);
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid Slot handle"));

  // A joined transmit slot whose playlists the application did not take
  // has them built from its packets at each push.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  EXPECT_EQ(1u, mpIp->Count("IP_2110_MuxPlaylist"));
  EXPECT_EQ(0u, mpIp->Count("IP_2110_ForwardPlaylist"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
}

// The slot's ancillary packets: sample types of other links and level B,
// unknown sample types and lines outside the picture are refused with their
// texts; standard definition has one ancillary stream, so a packet of the
// Y stream lands in the C stream.
TEST_F(Ip2110Test, AncillaryPacketsOfASlotCheckTheirSampleTypeAndLine) {
  for (const uint32_t Std_UL : {ZEP_ST2110_20_VIDEOSTD_1920x1080p50, ZEP_ST2110_20_VIDEOSTD_720x576i50}) {
    SCOPED_TRACE(Std_UL);
    const bool Sd_B = Std_UL == ZEP_ST2110_20_VIDEOSTD_720x576i50;
    void *Tx = Open(ZEP_ST_TX0);
    ASSERT_TRUE(Tx);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_ST2110_20_SP_VIDEO_STANDARD, Std_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Trelvane::Dbg::GetErrorMessage();
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << Trelvane::Dbg::GetErrorMessage();
    struct REFUSAL {
      int32_t Line_i;
      uint32_t Sample_UL;
      const char *pText_c;
    };
    for (const REFUSAL &R_X : {REFUSAL{10, ZEP_SAMPLE_Y_2, "This ANC sample type is not available on a single-link stream"},
                               REFUSAL{10, NB_ZEP_SAMPLETYPES, "Invalid sample type 48 received"},
                               REFUSAL{0, ZEP_SAMPLE_C, "Invalid line number 0 received"},
                               REFUSAL{2000, ZEP_SAMPLE_C, "Invalid line number 2000 received"}}) {
      Trelvane::Dbg::ClearErrorMessage();
      int32_t Count_i = -1;
      EXPECT_EQ(uint32_t(ZEPERR_BADARG),
                ZEP_SlotAncGetNbPackets(Slot, R_X.Line_i, static_cast<ZEP_SAMPLETYPE>(R_X.Sample_UL), &Count_i))
          << R_X.pText_c;
      EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find(R_X.pText_c))
          << Trelvane::Dbg::GetErrorMessage();
    }
    ZEP_ANCPACKET *pPacket_X = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncAllocatePacket(Slot, 1, &pPacket_X)) << Trelvane::Dbg::GetErrorMessage();
    pPacket_X->DID_UB = 0x41;
    pPacket_X->SDID_UB = 0x07;
    pPacket_X->DataCount_UB = 1;
    pPacket_X->pUserData_UW[0] = 0x123;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncInsertPacket(Slot, 10, ZEP_SAMPLE_Y, -1, pPacket_X))
        << Trelvane::Dbg::GetErrorMessage();
    int32_t Count_i = -1;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, 10, ZEP_SAMPLE_C, &Count_i));
    EXPECT_EQ(Sd_B ? 1 : 0, Count_i);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
    mStreams.clear();
  }
}

// The calls' failures name the source each call is built from.
TEST_F(Ip2110Test, CallTextsNameTheirSourceFiles) {
  struct Case {
    std::function<uint32_t()> Call;
    const char *pText_c;
  } const Cases[] = {
      {[this] { uint32_t v = 0; return ZEP_ST2110_20_AutoDetect(Board(), 0, &v); },
       R"(\[ZEP_ST2110_20_AutoDetect\] \[ZephrinHD_Ip_ST2110_20:\d+\] Invalid board handle\n)"},
      {[this] { uint32_t v = 0; return ZEP_GetSlotRTPAudioTimeStamp(Board(), &v); },
       R"(\[ZEP_GetSlotRTPAudioTimeStamp\] \[ZephrinHD_Ip_ST2110_30:\d+\] Invalid board handle\n)"},
      {[this] { uint32_t v = 0; return ZEP_GetSlotRTPAncTimeStamp(Board(), &v); },
       R"(\[ZEP_GetSlotRTPAncTimeStamp\] \[ZephrinHD_Ip_ST2110_40:\d+\] Invalid board handle\n)"},
      {[this] { uint32_t v = 0; return ZEP_GetSlotRTPTimeStamp(Board(), &v); },
       R"(\[ZEP_GetSlotRTPTimeStamp\] \[ZephrinHD_Ip_ST2110_Board:\d+\] Invalid board handle\n)"},
  };
  for (const Case &C : Cases) {
    EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), C.Call());
    const std::string Text = Trelvane::Dbg::GetErrorMessage();
    EXPECT_TRUE(std::regex_match(Text, std::regex(C.pText_c))) << Text;
  }
}

TEST_F(Ip2110Test, SpsEnableOfAReceiveModifyTransmitTypeSwitchesTheRxAndTheTxChannel) {
  // Type 1024 receives on RX0 and sends the modified stream on TX0: the
  // port-1 switch pushes the RX record, then the TX record, whose result
  // is the answer.
  constexpr uint32_t RX0_MODIFY_TX0 = 1024;
  void *Stream = Open(RX0_MODIFY_TX0);
  ASSERT_TRUE(Stream);
  mpIp->Forget();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_IP_BRD_SP_SPS_ENABLED, 1))
      << Trelvane::Dbg::GetErrorMessage();
  ASSERT_EQ(1u, mpIp->mRxPushes.size());
  EXPECT_EQ(1u, mpIp->mRxPushes[0].Port_UB);
  EXPECT_EQ(1u, mpIp->mRxPushes[0].Cfg_X.Enable_UL);
  ASSERT_EQ(1u, mpIp->mTxPushes.size());
  EXPECT_EQ(1u, mpIp->mTxPushes[0].Port_UB);
  EXPECT_EQ(1u, mpIp->mTxPushes[0].pCfg_X[1].Enable_UL);
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Stream, ZEP_IP_BRD_SP_SPS_ENABLED, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
  // A failed RX push is not the answer; a failed TX push is.
  mpIp->mFail["IP_SetRXChannelConfig"] = ZEPERR_OPERATIONFAILED;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_IP_BRD_SP_SPS_ENABLED, 0));
  mpIp->mFail.clear();
  mpIp->mFail["IP_SetTXChannelConfig"] = ZEPERR_OPERATIONFAILED;
  EXPECT_EQ(uint32_t(ZEPERR_OPERATIONFAILED), ZEP_SetStreamProperty(Stream, ZEP_IP_BRD_SP_SPS_ENABLED, 1));
  mpIp->mFail.clear();
}
