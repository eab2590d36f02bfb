// The IP stream properties on the IP test platform's streams: TX values
// from the shared slice, RX values from the board's channel status, the
// gates, the off-line writes and the path delay.

#include "ip/IpTestFixture.h"

#include <gtest/gtest.h>

namespace {

// Set and Get take the exported calls an application uses, while Props builds a property manager
// directly on the same stream and board manager. The difference shows on ZEPERR_NOTFOUND: the
// direct manager returns it as it is, where CIpTestStream would ask its base stream instead.
class IpStreamPropertiesTest : public IpTest {
protected:
  uint32_t Set(void *Stream, uint32_t Property_UL, uint32_t Value_UL) {
    return ZEP_SetStreamProperty(Stream, Property_UL, Value_UL);
  }
  uint32_t Get(void *Stream, uint32_t Property_UL, uint32_t *pValue_UL) {
    return ZEP_GetStreamProperty(Stream, Property_UL, pValue_UL);
  }
  // The answers of the IP rows themselves, before any fallback.
  CIpStreamPropertyManager Props(void *Stream) { return {*CBrdStream::ValidateHandle(Stream), Mgr()}; }
  // A reference to the extension's live shared record, so a test can fake a started stream or a
  // foreign setup lock by writing the counters itself.
  STREAMINGBRDEXT_SHAREDINFO &Streams() { return *Mgr().GetOwner()->GetSharedInfo(); }
};

TEST_F(IpStreamPropertiesTest, TransmitStreamsReadAndWriteTheSlice) {
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_TRUE(Tx);
  uint32_t Value_UL = 0;
  struct Case {
    uint32_t Property_UL, Written_UL, Read_UL;
  };
  // The TTL row writes 0x140 (320) and expects 0x40 (64): only the low eight bits survive. The
  // other rows come back unchanged. Each expected value differs from the one before it, so a read
  // that left Value_UL alone would fail the comparison.
  for (const Case &C : {Case{ZEP_IP_BRD_SP_TTL, 0x140, 0x40}, Case{ZEP_IP_BRD_SP_SPS_TOS, 0xB8, 0xB8},
                        Case{ZEP_IP_BRD_SP_UDP_PORT_DST, 5004, 5004}, Case{ZEP_IP_BRD_SP_SPS_UDP_PORT_SRC, 6000, 6000},
                        Case{ZEP_IP_BRD_SP_SSRC, 0xFACE, 0xFACE}, Case{ZEP_IP_BRD_SP_IP_DST, 0xEF000001, 0xEF000001},
                        Case{ZEP_IP_BRD_SP_SPS_MAC_DST_LSW, 0x01020304, 0x01020304}}) {
    EXPECT_EQ(ZEPERR_NOERROR, Set(Tx, C.Property_UL, C.Written_UL)) << std::hex << C.Property_UL;
    EXPECT_EQ(ZEPERR_NOERROR, Get(Tx, C.Property_UL, &Value_UL)) << std::hex << C.Property_UL;
    EXPECT_EQ(C.Read_UL, Value_UL) << std::hex << C.Property_UL;
  }
  // The audio and ancillary TTLs of a TX stream are its video TTLs.
  EXPECT_EQ(ZEPERR_NOERROR, Get(Tx, ZEP_IP_BRD_SP_AUDIO_TTL, &Value_UL));
  // This is the 0x40 left by the first row of the loop; nothing wrote an audio TTL.
  EXPECT_EQ(0x40u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, Get(Tx, ZEP_IP_BRD_SP_SPS_ANC_TTL, &Value_UL));
  // The loop wrote ZEP_IP_BRD_SP_TTL but no SPS TTL, so the SPS side still holds the 128 it had
  // before, which also shows that the two paths keep separate TTLs.
  EXPECT_EQ(128u, Value_UL);
  // One datagram count answers both paths.
  uint32_t Sps_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Get(Tx, ZEP_IP_BRD_SP_DATAGRAM_COUNT, &Value_UL));
  EXPECT_EQ(ZEPERR_NOERROR, Get(Tx, ZEP_IP_BRD_SP_SPS_DATAGRAM_COUNT, &Sps_UL));
  // 77 is what CIpTestContract puts in mTxStatus_X, so the count comes from the board's TX channel
  // status and not from the slice.
  EXPECT_EQ(77u, Value_UL);
  EXPECT_EQ(Value_UL, Sps_UL);

  CIpStreamPropertyManager P = Props(Tx);
  struct Refusal {
    bool Write_B;
    uint32_t Property_UL, Expected_UL;
  };
  // The same id can be refused differently by direction: ZEP_IP_BRD_SP_SPS_VIDEO_DELAY gives
  // ZEPERR_RXPROPERTY on a read and ZEPERR_NOTFOUND on a write. The audio TTL, readable above,
  // cannot be written. The last two rows try ids outside the handled ones, where ZEPERR_NOTFOUND
  // is what lets CIpTestStream pass the id on.
  for (const Refusal &R : {Refusal{false, ZEP_IP_BRD_SP_PIT_MAX, ZEPERR_RXPROPERTY},
                           Refusal{false, ZEP_IP_BRD_SP_SPS_VIDEO_DELAY, ZEPERR_RXPROPERTY},
                           Refusal{true, ZEP_IP_BRD_SP_SPS_VIDEO_DELAY, ZEPERR_NOTFOUND},
                           Refusal{false, ZEP_IP_BRD_SP_IP_SRC, ZEPERR_NOTIMPLEMENTED},
                           Refusal{true, ZEP_IP_BRD_SP_AUDIO_TTL, ZEPERR_INVALIDPROPERTY},
                           Refusal{true, ZEP_IP_BRD_SP_DATAGRAM_COUNT, ZEPERR_READONLYPROPERTY},
                           Refusal{true, ZEP_IP_BRD_SP_AUDIO_SSRC, ZEPERR_NOTFOUND},
                           Refusal{false, ZEP_IP_BRD_SP_ANC_IP_DST, ZEPERR_NOTFOUND},
                           Refusal{false, ZEP_IP_BRD_SP_TTL - 1, ZEPERR_NOTFOUND},
                           Refusal{false, NB_ZEP_IP_BRD_STREAMPROPERTY, ZEPERR_NOTFOUND}}) {
    const uint32_t Result_UL = R.Write_B ? P.SetStreamProperty(R.Property_UL, 1)
                                         : P.GetStreamProperty(R.Property_UL, 0, &Value_UL);
    EXPECT_EQ(R.Expected_UL, Result_UL) << std::hex << R.Property_UL << (R.Write_B ? " write" : " read");
  }
  // A null value pointer on a TX read writes nothing.
  EXPECT_EQ(ZEPERR_NOERROR, P.GetStreamProperty(ZEP_IP_BRD_SP_TTL, 0, nullptr));

  // Without SPS, every SPS row answers 8 before anything else.
  mpBoard->mIp.Sps = 0;
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), P.SetStreamProperty(ZEP_IP_BRD_SP_SPS_TTL, 1));
  // With SPS present this read gave ZEPERR_RXPROPERTY on the same TX stream, so the changed answer
  // proves that the SPS gate comes before the direction check.
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), P.GetStreamProperty(ZEP_IP_BRD_SP_SPS_VIDEO_DELAY, 0, &Value_UL));
  // The port-1 enable flag still reads.
  EXPECT_EQ(ZEPERR_NOERROR, P.GetStreamProperty(ZEP_IP_BRD_SP_SPS_ENABLED, 0, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), P.SetStreamProperty(ZEP_IP_BRD_SP_SPS_ENABLED, 1));
}

TEST_F(IpStreamPropertiesTest, ReceiveStreamsReadTheChannelStatusOfTheirPath) {
  void *Rx = Open(ZEP_ST_RX1);
  ASSERT_TRUE(Rx);
  CIpStreamPropertyManager P = Props(Rx);
  // S refers to the board's own record, which IP_GetRXChannelStatus copies out on each call, so a
  // change made here shows in the next read.
  IP_RXCHANNEL_STS &S = mpBoard->mRxStatus_X;
  S.Ttl_UL = 60;
  S.SpsTtl_UL = 61;
  S.AudioDatagramCount_UL = 9;
  S.SpsAncPit_UL = 1500;
  uint32_t Value_UL = 0;
  // No valid path: 24.
  EXPECT_EQ(uint32_t(ZEPERR_BADINPUTSIGNAL), P.GetStreamProperty(ZEP_IP_BRD_SP_TTL, 0, &Value_UL));
  S.MainValid_UL = 1;
  EXPECT_EQ(ZEPERR_NOERROR, P.GetStreamProperty(ZEP_IP_BRD_SP_TTL, 0, &Value_UL));
  EXPECT_EQ(60u, Value_UL);
  // Validity is judged per path: MainValid_UL is 1 by now, yet the SPS row is still refused until
  // SpsValid_UL is set too.
  EXPECT_EQ(uint32_t(ZEPERR_BADINPUTSIGNAL), P.GetStreamProperty(ZEP_IP_BRD_SP_SPS_TTL, 0, &Value_UL));
  S.SpsValid_UL = 1;
  EXPECT_EQ(ZEPERR_NOERROR, P.GetStreamProperty(ZEP_IP_BRD_SP_SPS_TTL, 0, &Value_UL));
  EXPECT_EQ(61u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, P.GetStreamProperty(ZEP_IP_BRD_SP_AUDIO_DATAGRAM_COUNT, 0, &Value_UL));
  EXPECT_EQ(9u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, P.GetStreamProperty(ZEP_IP_BRD_SP_SPS_ANC_PIT_MAX, 0, &Value_UL));
  EXPECT_EQ(1500u, Value_UL);
  // A board error is returned as it is.
  mpBoard->mFail["IP_GetRXChannelStatus"] = ZEPERR_TIMEOUT;
  // The main path is still valid here, so the timeout can only come from the failure planned in
  // mFail, which stays in force until the map is cleared.
  EXPECT_EQ(uint32_t(ZEPERR_TIMEOUT), P.GetStreamProperty(ZEP_IP_BRD_SP_PIT_MAX, 0, &Value_UL));
  mpBoard->mFail.clear();
  // Without the essence, its rows answer 9.
  mpBoard->mIp.St2110_30 = 0;
  // The channel status is still valid, so this refusal comes from the missing capability and not
  // from the signal.
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPROPERTY), P.GetStreamProperty(ZEP_IP_BRD_SP_AUDIO_PIT_MAX, 0, &Value_UL));
  mpBoard->mIp.St2110_40 = 0;
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPROPERTY), P.GetStreamProperty(ZEP_IP_BRD_SP_ANC_DATAGRAM_COUNT, 0, &Value_UL));

  struct Refusal {
    uint32_t Property_UL, Expected_UL;
  };
  // TTL can be written on a TX stream but is a measured value here, hence read-only.
  // ZEP_IP_BRD_SP_SPS_ANC_TTL still answers ZEPERR_READONLYPROPERTY although St2110_40 was set to
  // 0 above, so on this write the missing essence does not decide the answer.
  for (const Refusal &R : {Refusal{ZEP_IP_BRD_SP_TTL, ZEPERR_READONLYPROPERTY},
                           Refusal{ZEP_IP_BRD_SP_MAC_DST_MSW, ZEPERR_NOTIMPLEMENTED},
                           Refusal{ZEP_IP_BRD_SP_SSRC, ZEPERR_NOTIMPLEMENTED},
                           Refusal{ZEP_IP_BRD_SP_PIT_MAX, ZEPERR_READONLYPROPERTY},
                           Refusal{ZEP_IP_BRD_SP_SPS_ANC_TTL, ZEPERR_READONLYPROPERTY}})
    EXPECT_EQ(R.Expected_UL, P.SetStreamProperty(R.Property_UL, 1)) << std::hex << R.Property_UL;

  // The path delay of the two ST 2022-7 streams.
  struct Delay {
    uint32_t Valid0_UL, Valid1_UL, Expected_UL;
  };
  // With only entry 0 valid the delay is its 700. With only entry 1 valid it is minus 300, carried
  // in 32 unsigned bits as 0xFFFFFED4. With both or neither valid it is 0.
  for (const Delay &D : {Delay{1, 0, 700}, Delay{0, 1, 0u - 300u}, Delay{1, 1, 0}, Delay{0, 0, 0}}) {
    mpBoard->mIpStatus_X.pPathDelay_X[0] = {700, 5, D.Valid0_UL};
    mpBoard->mIpStatus_X.pPathDelay_X[1] = {300, 5, D.Valid1_UL};
    // A marker that no row expects: the rows that answer 0 must really write it, and a leftover
    // from the previous row cannot pass.
    Value_UL = 0x5A;
    EXPECT_EQ(ZEPERR_NOERROR, P.GetStreamProperty(ZEP_IP_BRD_SP_SPS_VIDEO_DELAY, 0, &Value_UL));
    EXPECT_EQ(D.Expected_UL, Value_UL) << D.Valid0_UL << D.Valid1_UL;
  }
}

TEST_F(IpStreamPropertiesTest, ReceiveAddressesAreOffLineExceptThePortOneCopy) {
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_TRUE(Rx);
  CIpStreamPropertyManager P = Props(Rx);
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, P.SetStreamProperty(ZEP_IP_BRD_SP_IP_DST, 0xEF000010));
  EXPECT_EQ(ZEPERR_NOERROR, P.GetStreamProperty(ZEP_IP_BRD_SP_IP_DST, 0, &Value_UL));
  EXPECT_EQ(0xEF000010u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, P.SetStreamProperty(ZEP_IP_BRD_SP_FILTERING_MASK, 0));
  // The first index of the slice arrays is the path, 0 for the main one and 1 for SPS; the second
  // is the stream type.
  EXPECT_EQ(0u, Slice().pEnable_UL[0][ZEP_ST_RX0]);

  // Running: the off-line rows answer 20 and keep their value; the port-1
  // destination still changes.
  Streams().pInitStreamCnt_UL[ZEP_ST_RX0] = 1;
  EXPECT_EQ(uint32_t(ZEPERR_OFFLINEPROPERTY), P.SetStreamProperty(ZEP_IP_BRD_SP_IP_DST, 0xEF000011));
  EXPECT_EQ(uint32_t(ZEPERR_OFFLINEPROPERTY), P.SetStreamProperty(ZEP_IP_BRD_SP_SPS_ENABLED, 0));
  // The refused 0xEF000011 must not have reached the slice, so the address written before the
  // start is still there.
  EXPECT_EQ(0xEF000010u, Slice().pIpDst_UL[0][ZEP_ST_RX0]);
  EXPECT_EQ(ZEPERR_NOERROR, P.SetStreamProperty(ZEP_IP_BRD_SP_SPS_IP_DST, 0xEF000012));
  EXPECT_EQ(0xEF000012u, Slice().pIpDst_UL[1][ZEP_ST_RX0]);
  Streams().pInitStreamCnt_UL[ZEP_ST_RX0] = 0;

  // Another handle owns the stream setup: 16, nothing stored.
  Streams().pLockingStreamIdx_UL[ZEP_ST_RX0] = Record(Rx) + 1;
  // Record(Rx) + 1 is any index other than this handle's own, which is enough to make the lock
  // look foreign.
  EXPECT_EQ(uint32_t(ZEPERR_SETUPLOCKED), P.SetStreamProperty(ZEP_IP_BRD_SP_UDP_PORT_SRC, 7000));
  EXPECT_EQ(uint32_t(ZEPERR_SETUPLOCKED), Mgr().IP_SetRXChannelRtpPayloadType(Record(Rx), 100, 0));
  // The payload type is still 96 and not the refused 100, so the lock is checked before anything
  // is stored.
  EXPECT_EQ(96u, Slice().pPayloadType_UB[0][ZEP_ST_RX0]);
  Streams().pLockingStreamIdx_UL[ZEP_ST_RX0] = STREAMINGBRDEXT_NO_RECORD;

  // The port-1 enable: off line, through the board's enable rule.
  EXPECT_EQ(ZEPERR_NOERROR, P.SetStreamProperty(ZEP_IP_BRD_SP_SPS_ENABLED, 1));
  EXPECT_EQ(ZEPERR_NOERROR, P.GetStreamProperty(ZEP_IP_BRD_SP_SPS_ENABLED, 0, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
  // The accepted write also has to reach the board: the newest RX push carries the enable flag.
  EXPECT_EQ(1u, mpBoard->mRxPushes.back().Cfg_X.Enable_UL);
  mpBoard->mIp.St2022_5 = 1;
  // ST 2022-5 turns the enable flag into a read-only property, even for a stopped and unlocked
  // stream.
  EXPECT_EQ(uint32_t(ZEPERR_READONLYPROPERTY), P.SetStreamProperty(ZEP_IP_BRD_SP_SPS_ENABLED, 0));
  // With ST 2022-5 the off-line lock still answers first: a started stream
  // gets 20, another handle's setup 16.
  Streams().pInitStreamCnt_UL[ZEP_ST_RX0] = 1;
  EXPECT_EQ(uint32_t(ZEPERR_OFFLINEPROPERTY), P.SetStreamProperty(ZEP_IP_BRD_SP_SPS_ENABLED, 0));
  Streams().pInitStreamCnt_UL[ZEP_ST_RX0] = 0;
  Streams().pLockingStreamIdx_UL[ZEP_ST_RX0] = Record(Rx) + 1;
  EXPECT_EQ(uint32_t(ZEPERR_SETUPLOCKED), P.SetStreamProperty(ZEP_IP_BRD_SP_SPS_ENABLED, 0));
  Streams().pLockingStreamIdx_UL[ZEP_ST_RX0] = STREAMINGBRDEXT_NO_RECORD;

  // Every way out left the board lock free.
  EXPECT_EQ(ZEPERR_NOERROR, mpBoard->LockBoard());
  EXPECT_EQ(ZEPERR_NOERROR, mpBoard->UnlockBoard());
}

} // namespace
