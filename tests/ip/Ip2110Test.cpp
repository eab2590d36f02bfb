// The ST 2110 board extension on the test-only ST 2110 platform: reset
// defaults, the one rule of every setter, the TR offset of a stream's
// initialisation, start records and the channel status.

#include "ip/Ip2110TestFixture.h"

#include "core/Api/ZephrinHD_Internal.h"

#include "Repository/Video/StreamTypeHelpers.h"

#include <functional>

namespace {
// All ones stands for an offset still to be computed. The tests use it as the expected default
// after opening and as the marker for rows that set no offset of their own.
constexpr uint32_t AUTOMATIC = 0xFFFFFFFF;
}

// Opening the board in the fixture's SetUp has already done the reset, so the body only reads what
// it left. Ports and SSRCs step by 16 per channel: channel 1 has audio port 33, ancillary port 34
// and audio SSRC 0x12345611.
TEST_F(Ip2110Test, BoardResetGivesEveryChannelItsFlowsAndPushesBothPtpRecords) {
  const IPSTREAMBRDEXT_SHAREDINFO &S = Slice();
  for (uint32_t p = 0; p < 2; ++p) {
    for (uint32_t i = 0; i < IP_NB_TEST_CHANNELS; ++i) {
      SCOPED_TRACE("port " + std::to_string(p) + ", channel " + std::to_string(i));
      // The shared arrays are indexed by network port and stream type, not by channel number, so
      // the channel has to be translated separately for each direction.
      const uint32_t r = GetRxStreamType(static_cast<int>(i)), t = GetTxStreamType(static_cast<int>(i));
      EXPECT_EQ(17 + 16 * i, S.pRXAudioUDPPort_UL[p][r]);
      EXPECT_EQ(18 + 16 * i, S.pRXAncUDPPort_UL[p][r]);
      EXPECT_EQ(0x12345601 + 16 * i, S.pRXAudioSSRC_UL[p][r]);
      EXPECT_EQ(0x12345602 + 16 * i, S.pRXAncSSRC_UL[p][r]);
      EXPECT_EQ(1u, S.pRXAudioFilteringMask_UL[p][r]);
      // Only network port 0 starts enabled. The flow records checked below must show the same
      // split.
      EXPECT_EQ(p == 0 ? 1u : 0u, S.pEthernetPortEnable_B[p][r]);
      EXPECT_EQ(17 + 16 * i, S.pTXAudioUDPPortDst_UL[p][t]);
      EXPECT_EQ(17 + 16 * i, S.pAudioUDPPortSrc_UL[p][t]);
      EXPECT_EQ(18 + 16 * i, S.pTXAncUDPPortDst_UL[p][t]);
      EXPECT_EQ(18 + 16 * i, S.pAncUDPPortSrc_UL[p][t]);
      EXPECT_EQ(0x12345601 + 16 * i, S.pTXAudioSSRC_UL[p][t]);
      EXPECT_EQ(0x12345602 + 16 * i, S.pTXAncSSRC_UL[p][t]);
      uint32_t Video_UL = 0, Audio_UL = 0, Anc_UL = 0;
      // These getters report through a pointer and take the network port as their last argument,
      // unlike the arrays above, where it comes first.
      Ext().IP_GetTXVideoRtpPayloadType(t, &Video_UL, static_cast<uint8_t>(p));
      Ext().IP_GetTXAudioRtpPayloadType(t, &Audio_UL, static_cast<uint8_t>(p));
      Ext().IP_GetTXAncRtpPayloadType(t, &Anc_UL, static_cast<uint8_t>(p));
      EXPECT_EQ(96u, Video_UL);
      EXPECT_EQ(97u, Audio_UL);
      EXPECT_EQ(98u, Anc_UL);
      // A receiver accepts what a transmitter sends by default.
      Ext().IP_GetRXAudioRtpPayloadType(r, &Audio_UL, static_cast<uint8_t>(p));
      Ext().IP_GetRXAncRtpPayloadType(r, &Anc_UL, static_cast<uint8_t>(p));
      EXPECT_EQ(97u, Audio_UL);
      EXPECT_EQ(98u, Anc_UL);
    }
  }
  // Both essences of every channel on both ports went out at once, the port-1
  // copies switched off.
  ASSERT_EQ(2u * 2u * IP_NB_TEST_CHANNELS, mpIp->mRxFlows.size());
  // Two essences, audio and ancillary, times two network ports give four flows per channel and
  // direction. Video is not recorded in these lists.
  ASSERT_EQ(2u * 2u * IP_NB_TEST_CHANNELS, mpIp->mTxFlows.size());
  for (const auto &F : mpIp->mRxFlows) {
    // An apply flag of 1 is expected for each receive flow of the reset, the same flag a later
    // change of the filtering mask carries.
    EXPECT_EQ(1, F.Apply_i);
    EXPECT_EQ(F.Port_UB == 0 ? 1u : 0u, F.Cfg_X.Enable_UL);
  }
  for (const auto &F : mpIp->mTxFlows)
    EXPECT_EQ(F.Port_UB == 0 ? 1u : 0u, F.Cfg_X.Enable_UL);

  // The reset sends two profiles, and both must hold the same values. A log interval of -3 means
  // two to the power of -3 seconds, so one sync message each 125 ms.
  EXPECT_EQ(2u, mpIp->Count("IP_SetPTPConfig"));
  ASSERT_EQ(2u, mpIp->mPtpProfilesSet.size());
  for (size_t k = 0; k < 2; ++k) {
    const ZEP_PTP_CONFIGURATION &P = mpIp->mPtpProfilesSet[k];
    EXPECT_EQ(0xE0000181u, P.MulticastAddress_UL);
    EXPECT_EQ(127u, P.DefaultDS_X.DomainNumber_UB);
    EXPECT_EQ(255u, P.DefaultDS_X.ClockClass_UB);
    EXPECT_EQ(-3, P.PortDS_X.LogSyncInterval_B);
    EXPECT_EQ(uint32_t(ZEP_PTP_DELAYMECHANISM_E2E), P.PortDS_X.DelayMechanism_E);
    // This is the same pair of flags that the public ZEP_SetPTPConfiguration hands to the board.
    EXPECT_EQ(std::make_pair(0, 1), mpIp->mPtpProfileFlags[k]);
  }
}

// Opening the first stream of a type puts that type's shared settings back to their defaults, so a
// stream does not inherit what an earlier one left behind.
TEST_F(Ip2110Test, OpeningAStreamResetsItsTypesVideoAndAudioSettings) {
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_TRUE(Tx);
  const uint32_t t = ZEP_ST_TX0;
  // Called with the stream type alone, a getter returns the value itself. The form with a pointer,
  // used further down, returns an error code instead.
  EXPECT_EQ(uint32_t(ZEP_ST2110_20_VIDEOSTD_1920x1080p30), Ext().GetVidStd(t));
  EXPECT_EQ(0u, Ext().GetSampling(t));
  EXPECT_EQ(1u, Ext().GetDepth(t));
  // The offset goes back to automatic, which lets the next start compute one for the standard
  // chosen by then.
  EXPECT_EQ(AUTOMATIC, Ext().GetTROffset(t));
  EXPECT_EQ(1u, Ext().GetAudioNbChannels(t));
  EXPECT_EQ(0u, Ext().GetAudioFormat(t));

  // Getters: an unknown stream type answers the "invalid" default.
  uint32_t Value_UL = 0;
  // The refused call still writes its output, so a caller that looks only at the value finds the
  // count value and not a leftover.
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), Ext().GetVidStd(2048, &Value_UL));
  EXPECT_EQ(uint32_t(NB_ZEP_ST2110_20_VIDEO_STANDARD), Value_UL);
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), Ext().IP_GetRXAudioIPDst(ZEP_ST_RX0, &Value_UL, 2)) << "port 2 does not exist";
  // A null output pointer is accepted for a known stream type, and the call then only answers the
  // status.
  EXPECT_EQ(uint32_t(ZEPERR_NOERROR), Ext().GetVidStd(t, nullptr));
}

// One rule for every setter: an equal value passes untouched, the setup lock
// refuses, a value out of range stores nothing, a failed push keeps the value.
TEST_F(Ip2110Test, SettersFollowOneRule) {
  // Each row goes through a refused value and then an accepted one. Rows share one stream and
  // nothing is reset between them, so the values they store remain for the lock checks after the
  // loop.
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_TRUE(Tx);
  // Setters take the index of the stream's record, because the lock and running state belong to a
  // stream. Getters take the stream type, under which the values are shared.
  const uint32_t R = Record(Tx), t = ZEP_ST_TX0;
  CIp2110BrdExt &E = Ext();
  using Set = std::function<uint32_t(uint32_t)>;
  using Get = std::function<uint32_t()>;
  // In the rows that name a board call, Good_UL must differ from the value in force, or the
  // equal-value shortcut would skip the push. The ancillary port, for example, goes from 18 to
  // 5004.
  struct Case {
    const char *pName_c;
    Set Setter;
    Get Getter;
    uint32_t Good_UL, Bad_UL;
    const char *pPush_c; // board call a change makes, or null
  };
  // The lambdas hold references to the locals above, so the table must not outlive this test. Many
  // rows sit right on a limit: 1591 is accepted as a TR offset while 1592 is refused.
  const Case Cases[] = {
      {"SetVidStd", [&](uint32_t v) { return E.SetVidStd(R, v); }, [&] { return E.GetVidStd(t); }, 44, 45, nullptr},
      {"SetSampling", [&](uint32_t v) { return E.SetSampling(R, v); }, [&] { return E.GetSampling(t); }, 0, 1, nullptr},
      {"SetDepth", [&](uint32_t v) { return E.SetDepth(R, v); }, [&] { return E.GetDepth(t); }, 0, 2, nullptr},
      {"SetTROffset", [&](uint32_t v) { return E.SetTROffset(R, v); }, [&] { return E.GetTROffset(t); }, 1591, 1592,
       nullptr},
      {"SetAudioNbChannels", [&](uint32_t v) { return E.SetAudioNbChannels(R, v); },
       [&] { return E.GetAudioNbChannels(t); }, 16, 0xFFFFFFFF, nullptr},
      {"SetAudioPacketTime", [&](uint32_t v) { return E.SetAudioPacketTime(R, v); },
       [&] { return E.GetAudioPacketTime(t); }, 1, 2, nullptr},
      {"IP_SetTXAudioRtpPayloadType", [&](uint32_t v) { return E.IP_SetTXAudioRtpPayloadType(R, v, 1, 1, 0); },
       [&] {
         // This wraps the pointer form of the getter so that it fits the table. It reads port 1,
         // the port its setter writes; reading port 0 would miss the change.
         uint32_t v = 0;
         E.IP_GetTXAudioRtpPayloadType(t, &v, 1);
         return v;
       },
       254, 255, "IP_2110_SetTXChannelAudioConfig"},
      {"IP_SetTXChannelAncPortDst", [&](uint32_t v) { return E.IP_SetTXChannelAncPortDst(R, v, 0, 1, 0); },
       [&] {
         // Setter and getter both use port 0 here. The value starts at 0, so a getter that wrote
         // nothing could not pass for 5004.
         uint32_t v = 0;
         E.IP_GetTXChannelAncPortDst(t, &v, 0);
         return v;
       },
       5004, 0xFFFFFFFF, "IP_2110_SetTXChannelAncConfig"},
      {"IP_SetTXVideoRtpPayloadType", [&](uint32_t v) { return E.IP_SetTXVideoRtpPayloadType(R, v, 0, 1, 0); },
       [&] {
         // The video payload type goes out through the general channel configuration call, not
         // through one of the ST 2110 essence calls.
         uint32_t v = 0;
         E.IP_GetTXVideoRtpPayloadType(t, &v, 0);
         return v;
       },
       100, 255, "IP_SetTXChannelConfig"},
      {"IP_SetEthernetPortEnable", [&](uint32_t v) { return E.IP_SetEthernetPortEnable(R, v, 1, 0, 0); },
       [&] { return E.IP_GetEthernetPortEnable(t, 1); }, 1, 255, nullptr},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.pName_c);
    // The old value is read first and the recorded calls are dropped, so the checks after the
    // refused value see only what that one call did.
    const uint32_t Before_UL = C.Getter();
    // Out of range: 6, nothing stored, nothing pushed.
    mpIp->Forget();
    EXPECT_EQ(uint32_t(ZEPERR_BADARG), C.Setter(C.Bad_UL));
    EXPECT_EQ(Before_UL, C.Getter());
    EXPECT_TRUE(mpIp->mCalls.empty());
    // A failed push keeps the value and answers the board's error.
    if (C.pPush_c)
      mpIp->mFail[C.pPush_c] = ZEPERR_NOTSUPPORTED;
    // The same accepted value gives two different answers: the board's error in rows with an
    // injected failure, no error in the others. The new value is stored either way, so an error
    // here does not mean the setting was rolled back.
    EXPECT_EQ(C.pPush_c ? uint32_t(ZEPERR_NOTSUPPORTED) : uint32_t(ZEPERR_NOERROR), C.Setter(C.Good_UL));
    EXPECT_EQ(C.Good_UL, C.Getter());
    if (C.pPush_c) {
      // The failed call is counted too. Exactly one shows that the setter did not try again.
      EXPECT_EQ(1u, mpIp->Count(C.pPush_c));
    }
    // Injected failures stay until removed, and would otherwise leak into the next row.
    mpIp->mFail.clear();
    // The board lock is free again.
    EXPECT_EQ(ZEPERR_NOERROR, mpIp->LockBoard());
    EXPECT_EQ(ZEPERR_NOERROR, mpIp->UnlockBoard());
  }

  // While another handle owns the setup, a change gives 16 and the same
  // value still 0 without the lock.
  ASSERT_EQ(ZEPERR_NOERROR, mpIp->LockBoard());
  // The test itself holds the board lock here. 1591 is what the TR offset row stored, so the
  // setter must compare and return before it tries to lock.
  EXPECT_EQ(ZEPERR_NOERROR, E.SetTROffset(R, 1591)) << "equal value needs no lock";
  ASSERT_EQ(ZEPERR_NOERROR, mpIp->UnlockBoard());
  // Writing another record index into the shared lock table makes the setup look owned by a
  // different stream. The remainder keeps the index below 24: 23 becomes 0.
  Ext().GetSharedInfo()->pLockingStreamIdx_UL[t] = (R + 1) % 24;
  // 100 differs from the stored 1591, so this call gets past the comparison and meets the setup
  // lock.
  EXPECT_EQ(uint32_t(ZEPERR_SETUPLOCKED), E.SetTROffset(R, 100));
  EXPECT_EQ(uint32_t(ZEPERR_SETUPLOCKED), E.IP_SetTXChannelAudioSSRC(R, 7, 0, 1, 1));
  EXPECT_EQ(ZEPERR_NOERROR, E.SetTROffset(R, 1591));
  // Ownership goes back to the open stream before the teardown closes it. The lock and unlock that
  // follow show that the refused setters did not keep the board lock.
  Ext().GetSharedInfo()->pLockingStreamIdx_UL[t] = R;
  EXPECT_EQ(ZEPERR_NOERROR, mpIp->LockBoard());
  EXPECT_EQ(ZEPERR_NOERROR, mpIp->UnlockBoard());
}

// A value that may change only off-line is tied to the stream's running state, so the stream is
// started in the middle and the same kinds of setter are tried again.
TEST_F(Ip2110Test, OffLineValuesAreRefusedWhileTheStreamRuns) {
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_TRUE(Tx);
  const uint32_t R = Record(Tx);
  // The standard has to be chosen before the start. The equal-value check further down relies on
  // this very value.
  ASSERT_EQ(ZEPERR_NOERROR, Ext().SetVidStd(R, ZEP_ST2110_20_VIDEOSTD_1920x1080p29));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Trelvane::Dbg::GetErrorMessage();
  // Opening left the depth at 1, so 0 is a real change. Passing 1 would be let through as equal.
  EXPECT_EQ(uint32_t(ZEPERR_OFFLINEPROPERTY), Ext().SetDepth(R, 0));
  EXPECT_EQ(ZEPERR_NOERROR, Ext().SetVidStd(R, ZEP_ST2110_20_VIDEOSTD_1920x1080p29)) << "equal value";
  // A per-port value marked on-line changes while the stream runs.
  EXPECT_EQ(ZEPERR_NOERROR, Ext().IP_SetTXChannelAudioSSRC(R, 0x42, 0, 1, 0));
  // Only the last argument differs in kind from the call before: 1 marks the value as off-line and
  // gets it refused. The SSRC must be new as well, since 0x42 again would count as equal.
  EXPECT_EQ(uint32_t(ZEPERR_OFFLINEPROPERTY), Ext().IP_SetTXChannelAudioSSRC(R, 0x43, 0, 1, 1));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
}

// The automatic TR offset is computed at the stream's initialisation; an
// offset that does not fit the frame (or field) and 4K above 59 Hz give 33.
TEST_F(Ip2110Test, StartingAStreamSettlesItsTrOffset) {
  // Expected_UL is looked at only in rows that start without an error, so the zeros in the refused
  // rows are mere fillers.
  struct Case {
    uint32_t Std_UL, Offset_UL, Expected_UL, Error_UL;
  } const Cases[] = {
      {ZEP_ST2110_20_VIDEOSTD_1920x1080p29, AUTOMATIC, 1275, ZEPERR_NOERROR},
      {ZEP_ST2110_20_VIDEOSTD_1920x1080i50, AUTOMATIC, 782, ZEPERR_NOERROR},
      {ZEP_ST2110_20_VIDEOSTD_1920x1080p29, 1591, 1591, ZEPERR_NOERROR},
      {ZEP_ST2110_20_VIDEOSTD_3840x2160p50, AUTOMATIC, 764, ZEPERR_NOERROR},
      {ZEP_ST2110_20_VIDEOSTD_3840x2160p59, AUTOMATIC, 0, ZEPERR_BADCONFIG},
      {ZEP_ST2110_20_VIDEOSTD_3840x2160p60, AUTOMATIC, 0, ZEPERR_BADCONFIG},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Std_UL);
    // Each row opens its own stream. That reset returns the offset to automatic, so the 1591 of
    // the third row cannot reach the 3840x2160p50 row, which expects a computed 764.
    void *Tx = Open(ZEP_ST_TX0);
    ASSERT_TRUE(Tx);
    const uint32_t R = Record(Tx);
    // The setter accepts the two 4K standards that cannot stream. The refusal comes only when the
    // stream is started.
    ASSERT_EQ(ZEPERR_NOERROR, Ext().SetVidStd(R, C.Std_UL));
    // Automatic rows set nothing, as opening has already stored that value.
    if (C.Offset_UL != AUTOMATIC) {
      ASSERT_EQ(ZEPERR_NOERROR, Ext().SetTROffset(R, C.Offset_UL));
    }
    // Emptied just before the start, so the single record expected below is this row's own.
    mpIp->mTxStarts.clear();
    EXPECT_EQ(C.Error_UL, ZEP_StartStream(Tx)) << Trelvane::Dbg::GetErrorMessage();
    if (C.Error_UL == ZEPERR_NOERROR) {
      // The computed number replaces the automatic marker in the shared settings. For 1080p29,
      // reading the offset after the start gives 1275 and no longer all ones.
      EXPECT_EQ(C.Expected_UL, Ext().GetTROffset(ZEP_ST_TX0));
      ASSERT_EQ(1u, mpIp->mTxStarts.size());
      const IP_2110_TX_START_PARAM &P = mpIp->mTxStarts[0];
      // The board gets the settled number too, never the marker, in these rows.
      EXPECT_EQ(C.Expected_UL, P.TrOffsetUs_UL);
      EXPECT_EQ(C.Std_UL, P.VideoStandard_E);
      EXPECT_EQ(96u, P.VideoPayloadType_UL);
      EXPECT_EQ(97u, P.AudioPayloadType_UL);
      EXPECT_EQ(0x12345601u, P.AudioSsrc_UL);
      EXPECT_EQ(0u, P.SpsEnabled_UL);
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
      EXPECT_EQ(1u, mpIp->Count("IP_2110_TxStop"));
    }
    // The handle is closed by hand here, so it must leave the fixture's list as well, or the
    // teardown would close it a second time.
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
    mStreams.clear();
    // Dropping the recorded calls lets the stop count of the next row begin at zero.
    mpIp->Forget();
  }
}

TEST_F(Ip2110Test, ReceiveChannelFlagsMissingEssencesAndDetectsWhatArrives) {
  uint32_t Word_UL = 0;
  // The first argument selects the direction, 1 for receive and 0 for transmit. The simulated
  // status starts with no video standard and no audio channels.
  ASSERT_EQ(ZEPERR_NOERROR, Ext().DetectChnSts(1, 0, &Word_UL));
  EXPECT_EQ(2u, Word_UL & 2u) << "neither video nor audio";
  uint32_t Value_UL = 0;
  // With no signal the call fails, yet it still writes the count of formats as an invalid value.
  EXPECT_EQ(uint32_t(ZEPERR_BADINPUTSIGNAL), Ext().DetectedRxAudioFormat(ZEP_ST_RX0, &Value_UL));
  EXPECT_EQ(uint32_t(NB_ZEP_ST2110_30_FORMAT), Value_UL);
  // Only audio arrives; the video standard stays invalid. One essence is enough to clear the flag
  // of value 2.
  mpIp->m2110Status_X.AudioNbChannels_UL = 8;
  mpIp->m2110Status_X.AudioFormat_E = 1;
  ASSERT_EQ(ZEPERR_NOERROR, Ext().DetectChnSts(1, 0, &Word_UL));
  EXPECT_EQ(0u, Word_UL & 2u);
  EXPECT_EQ(ZEPERR_NOERROR, Ext().DetectedRxAudioFormat(ZEP_ST_RX0, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), Ext().DetectedRxTrafficShapingMode(ZEP_ST_RX0, &Value_UL));
  // Without this, the status reads of the receive calls above would be counted against the
  // transmit channel.
  mpIp->Forget();
  ASSERT_EQ(ZEPERR_NOERROR, Ext().DetectChnSts(0, 0, &Word_UL));
  EXPECT_EQ(0u, mpIp->Count("IP_2110_GetRXChannelStatus")) << "a TX channel never reads it";
}

// A receive flow on port 1 is built partly from port 0's settings, so the value stored for a port
// and the value sent for it can differ.
TEST_F(Ip2110Test, ReceiveFlowsCarryPortZerosIdentityAndAZeroMaskDisables) {
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_TRUE(Rx);
  const uint32_t R = Record(Rx);
  // Port 0 gets 100 and port 1 then gets 111, two different numbers, so the record shows which
  // entry was used. Clearing the list in between leaves only the port 1 flows.
  ASSERT_EQ(ZEPERR_NOERROR, Ext().IP_SetRXAudioRtpPayloadType(R, 100, 0, 1, 1));
  mpIp->mRxFlows.clear();
  ASSERT_EQ(ZEPERR_NOERROR, Ext().IP_SetRXAudioRtpPayloadType(R, 111, 1, 1, 1));
  ASSERT_EQ(ZEPERR_NOERROR, Ext().IP_SetRXAudioFilteringMask(R, 0, 1, 1, 1));
  ASSERT_EQ(2u, mpIp->mRxFlows.size());
  for (const auto &F : mpIp->mRxFlows) {
    EXPECT_TRUE(F.Audio_B);
    EXPECT_EQ(1u, F.Port_UB);
    EXPECT_EQ(100u, F.Cfg_X.PayloadType_UL) << "the port-0 entry reaches the board";
  }
  // A new payload type is sent without the apply flag, while the mask change that follows carries
  // it.
  EXPECT_EQ(0, mpIp->mRxFlows[0].Apply_i);
  EXPECT_EQ(1u, mpIp->mRxFlows[0].Cfg_X.Enable_UL);
  EXPECT_EQ(1, mpIp->mRxFlows[1].Apply_i) << "mask changes apply at once";
  // The first flow of port 1 was still enabled, so this 0 comes from the mask of 0 and not from
  // the port being off.
  EXPECT_EQ(0u, mpIp->mRxFlows[1].Cfg_X.Enable_UL);
  uint32_t Value_UL = 0;
  // The getter answers the entry stored for port 1, although the board was sent 100.
  EXPECT_EQ(ZEPERR_NOERROR, Ext().IP_GetRXAudioRtpPayloadType(ZEP_ST_RX0, &Value_UL, 1));
  EXPECT_EQ(111u, Value_UL);
  // The stream type's reset, when the next first stream opens, gives the
  // receiver back on both ports the payload types a transmitter sends.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  mStreams.clear();
  // The close made this the first stream of its type again, so opening it replaces both 100 and
  // 111 by 97.
  ASSERT_NE(nullptr, Open(ZEP_ST_RX0));
  for (uint8_t p = 0; p < 2; ++p) {
    uint32_t Audio_UL = 0, Anc_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, Ext().IP_GetRXAudioRtpPayloadType(ZEP_ST_RX0, &Audio_UL, p));
    EXPECT_EQ(ZEPERR_NOERROR, Ext().IP_GetRXAncRtpPayloadType(ZEP_ST_RX0, &Anc_UL, p));
    EXPECT_EQ(97u, Audio_UL) << int(p);
    EXPECT_EQ(98u, Anc_UL) << int(p);
  }
}

TEST_F(Ip2110Test, CallsRefuseHandlesOfAnotherKindAndForwardToTheStreamOrSlot) {
  void *Rx = Open(ZEP_ST_RX0);
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_TRUE(Rx && Tx);
  uint32_t Value_UL = 0;
  // The address of a plain integer serves as a pointer to something that is not a library object.
  int Local_i = 0;
  // The board handle is valid in itself but of the wrong kind, so passing it here tests the kind
  // of object and not just whether a handle exists.
  for (void *Handle : {Board(), static_cast<void *>(&Local_i), static_cast<void *>(nullptr)}) {
    EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEP_ST2110_20_AutoDetect(Handle, ZEP_ST2110_20_SP_VIDEO_STANDARD, &Value_UL));
    EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEP_GetSlotRTPTimeStamp(Handle, &Value_UL));
    EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEP_GetSlotRTPAudioTimeStamp(Handle, &Value_UL));
    EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEP_GetSlotRTPAncTimeStamp(Handle, &Value_UL));
  }
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEP_GetSlotRTPTimeStamp(Rx, &Value_UL)) << "a stream is no slot";
  // The message speaks of a board handle even though a slot was asked for, so the wording is
  // shared between kinds of handle.
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid board handle"));

  // The direction is checked on a live transmit stream, and a property that cannot be detected is
  // refused separately on a receive stream. Neither answer depends on a signal being present.
  EXPECT_EQ(uint32_t(ZEPERR_RXPROPERTY), ZEP_ST2110_20_AutoDetect(Tx, ZEP_ST2110_20_SP_VIDEO_STANDARD, &Value_UL));
  EXPECT_EQ(uint32_t(ZEPERR_NOTIMPLEMENTED), ZEP_ST2110_20_AutoDetect(Rx, ZEP_ST2110_20_SP_TR_OFFSET, &Value_UL));
  EXPECT_EQ(uint32_t(ZEPERR_BADINPUTSIGNAL), ZEP_ST2110_20_AutoDetect(Rx, ZEP_ST2110_20_SP_VIDEO_STANDARD, &Value_UL));
  // Only the simulated status changes, and the same call then succeeds. Detection therefore reads
  // the board again and does not reuse the earlier failure.
  mpIp->m2110Status_X.VideoStandard_E = ZEP_ST2110_20_VIDEOSTD_1920x1080i50;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_ST2110_20_AutoDetect(Rx, ZEP_ST2110_20_SP_VIDEO_STANDARD, &Value_UL));
  EXPECT_EQ(uint32_t(ZEP_ST2110_20_VIDEOSTD_1920x1080i50), Value_UL);
}

TEST_F(Ip2110Test, InternalCallsSwitchAnEssenceOfAPortAndReadTheDetectedTrOffset) {
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_TRUE(Rx);
  uint32_t Value_UL = 0;
  // Both internal calls work on a stream, so even a valid board handle is refused.
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEPI_DisableEthernetPort(Board(), 1, 2, 1));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEPI_GetRxStreamTrOffset(Board(), &Value_UL));
  mpIp->mRxFlows.clear();
  // With these arguments the call leaves port 1 enabled and sends one audio flow, switched on and
  // applied at once. The ancillary flow is not sent again.
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_DisableEthernetPort(Rx, 1, 2, 1));
  EXPECT_EQ(1u, Ext().IP_GetEthernetPortEnable(ZEP_ST_RX0, 1));
  ASSERT_EQ(1u, mpIp->mRxFlows.size());
  EXPECT_TRUE(mpIp->mRxFlows[0].Audio_B);
  EXPECT_EQ(1u, mpIp->mRxFlows[0].Cfg_X.Enable_UL);
  EXPECT_EQ(1, mpIp->mRxFlows[0].Apply_i);
  // The detected offset comes back exactly as the board reports it, in microseconds, with no
  // rounding or conversion.
  mpIp->m2110Status_X.TrOffsetUs_UL = 1275;
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_GetRxStreamTrOffset(Rx, &Value_UL));
  EXPECT_EQ(1275u, Value_UL);
}
