// The ST 2022-6 extension and stream on the test-only ST 2022-6 platform:
// FEC defaults, setters and the combination check at initialisation, the
// received header and FEC status, and the property routing.

#include "ip/Ip2022TestFixture.h"

#include <gtest/gtest.h>

namespace {

// Board opening alone fills mFecConfigs here: SetUp builds a new test board and opens it, and no
// stream exists yet. The test then reads board properties, and finally opens TX0 to show that one
// handle serves both IP and SDI properties.
TEST_F(Ip2022Test, ResetSendsTheFecDefaultsAndPropertiesReachEveryHandler) {
  IPSDIBRDEXT_SHAREDINFO &F = *Ext().GetFecSharedInfo();
  ASSERT_EQ(2u, mpIp->mFecConfigs.size()) << "one configuration per TX channel";
  for (const auto &Sent : mpIp->mFecConfigs) {
    EXPECT_EQ(1u, Sent.second.Enable_UL);
    EXPECT_EQ(1u, Sent.second.LevelB_UL);
    EXPECT_EQ(1u, Sent.second.BlockAligned_UL);
    EXPECT_EQ(77u, Sent.second.Columns_UB);
    EXPECT_EQ(77u, Sent.second.Rows_UB);
  }
  EXPECT_EQ(77u, F.pTXFECRowSize_UB[ZEP_ST_TX1]);
  // The defaults must pass their own check: level B and block alignment are both on, which 77
  // columns by 77 rows satisfies.
  EXPECT_EQ(ZEPERR_NOERROR, Ext().CheckIpFecParameters(ZEP_ST_TX0));

  uint32_t Value_UL = 0;
  // Set on the contract just before the read, so the expected 1 does not depend on the fixture's
  // initial value.
  mpIp->mIp.St2022_6 = 1;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(IpBoard(), ZEP_IP_BRD_BP_S2022_6_SUPPORT, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
  EXPECT_EQ(uint32_t(ZEPERR_READONLYPROPERTY), ZEP_SetBoardProperty(IpBoard(), ZEP_IP_BRD_BP_S2022_6_SUPPORT, 0));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Read-only property"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(IpBoard(), ZEP_IP_BRD_BP_ARP_TIMEOUT, &Value_UL));
  EXPECT_EQ(10000u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(IpBoard(), ZEP_IP_BOARD_CAP_NUMBER_OF_ETHERNET_PORTS, &Value_UL));
  EXPECT_EQ(2u, Value_UL);
  // The IP calls find the manager through the extension.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_JoinMulticastGroup(IpBoard(), 0, 0xE0000001));

  void *Tx = OpenIp(ZEP_ST_TX0);
  ASSERT_TRUE(Tx);
  // The trailing newline in the searched text ends the number, so a value such as 770 would not
  // match.
  EXPECT_NE(std::string::npos, Ext().GetDebugInformation().find("mpIpSdiBrdExtSharedInfo_X->pTXFECColumnSize_UB[" +
                                                                std::to_string(ZEP_ST_TX0) + "] = 77\n"));
  // IP stream properties and SDI ones on the same stream.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_IP_BRD_SP_TTL, 12));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_IP_BRD_SP_TTL, &Value_UL));
  EXPECT_EQ(12u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, &Value_UL));
}

TEST_F(Ip2022Test, FecSettersKeepWhatTheyAreGivenAndRefuseImpossibleCounts) {
  void *Tx = OpenIp(ZEP_ST_TX1);
  ASSERT_TRUE(Tx);
  // Drops the configurations recorded while the board and stream were opened, so that the count of
  // one and index 0 below belong to the setter alone.
  mpIp->mFecConfigs.clear();
  uint32_t Value_UL = 0;
  // A flag is stored as given and sent as is.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_S2022_BRD_SP_5_FEC, 2));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_S2022_BRD_SP_5_FEC, &Value_UL));
  EXPECT_EQ(2u, Value_UL);
  ASSERT_EQ(1u, mpIp->mFecConfigs.size());
  EXPECT_EQ(2u, mpIp->mFecConfigs[0].second.Enable_UL);
  EXPECT_EQ(uint32_t(ZEP_ST_TX1), mpIp->mFecConfigs[0].first);

  struct Case {
    uint32_t Property_UL, Value_UL, Expected_UL, Stored_UL;
  };
  // Counts are judged after narrowing to eight bits: 256 becomes 0 and is refused as a column
  // count, while 260 becomes 4 and is accepted as a row count. Each refused case precedes the
  // accepted one for its property, because it expects the default 77 to be still stored.
  for (const Case &C : {Case{ZEP_S2022_BRD_SP_5_FEC_COLUMN_SIZE, 256, ZEPERR_BADARG, 77},
                        Case{ZEP_S2022_BRD_SP_5_FEC_COLUMN_SIZE, 1, ZEPERR_NOERROR, 1},
                        Case{ZEP_S2022_BRD_SP_5_FEC_ROW_SIZE, 3, ZEPERR_BADARG, 77},
                        Case{ZEP_S2022_BRD_SP_5_FEC_ROW_SIZE, 260, ZEPERR_NOERROR, 4}}) {
    EXPECT_EQ(C.Expected_UL, ZEP_SetStreamProperty(Tx, C.Property_UL, C.Value_UL)) << C.Value_UL;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, C.Property_UL, &Value_UL));
    EXPECT_EQ(C.Stored_UL, Value_UL) << C.Value_UL;
  }
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), ZEP_SetStreamProperty(Tx, ZEP_S2022_BRD_SP_5_FEC_ROW_SIZE, 2));
  // Copied before the next refused calls, so the search does not depend on what they do to the
  // message.
  const std::string Errors = Trelvane::Dbg::GetErrorMessage();
  EXPECT_NE(std::string::npos, Errors.find("Invalid FEC row size, the size must be >=4"));
  EXPECT_EQ(uint32_t(ZEPERR_NOTIMPLEMENTED), ZEP_SetStreamProperty(Tx, ZEP_S2022_BRD_SP_6_MAP, 1));
  EXPECT_EQ(uint32_t(ZEPERR_NOTIMPLEMENTED), ZEP_GetStreamProperty(Tx, ZEP_S2022_BRD_SP_7_RTP_TIMESTAMP_DIFF, &Value_UL));
  // A failed send is returned; the value stays stored.
  mpIp->mFail["IP_2022_SetTXChannelFECConfig"] = ZEPERR_TIMEOUT;
  EXPECT_EQ(uint32_t(ZEPERR_TIMEOUT), ZEP_SetStreamProperty(Tx, ZEP_S2022_BRD_SP_5_FEC_LEVEL_B, 0));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_S2022_BRD_SP_5_FEC_LEVEL_B, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  mpIp->mFail.clear();
  EXPECT_EQ(ZEPERR_NOERROR, mpIp->LockBoard());
  EXPECT_EQ(ZEPERR_NOERROR, mpIp->UnlockBoard());
}

TEST_F(Ip2022Test, FecCombinationsAreCheckedWhenAStreamIsInitialised) {
  // Writing the shared settings directly bypasses the property setters, which would refuse some of
  // these values, such as 3 rows.
  IPSDIBRDEXT_SHAREDINFO &F = *Ext().GetFecSharedInfo();
  const uint32_t t = ZEP_ST_TX0;
  struct Case {
    uint32_t Enabled, LevelB, Aligned, Columns, Rows, Expected;
  };
  // The first two cases differ only in block alignment: 1x4 is refused with it and accepted
  // without. Under level B, 3x4 and 4x3 are refused but 4x4 passes. The flags 2 and 5 count as
  // set, just like 1, and with FEC disabled even an aligned 1x1 is accepted.
  for (const Case &C : {Case{1, 0, 1, 1, 4, ZEPERR_BADCONFIG}, Case{1, 0, 0, 1, 4, ZEPERR_NOERROR},
                        Case{1, 1, 0, 3, 4, ZEPERR_BADCONFIG}, Case{1, 1, 0, 4, 4, ZEPERR_NOERROR},
                        Case{1, 1, 0, 4, 3, ZEPERR_BADCONFIG}, Case{2, 5, 0, 3, 4, ZEPERR_BADCONFIG},
                        Case{0, 1, 1, 1, 1, ZEPERR_NOERROR}}) {
    F.pTXFECEnabled_B[t] = C.Enabled;
    F.pTXFECLevelB_B[t] = C.LevelB;
    F.pTXFECBlockAligned_B[t] = C.Aligned;
    F.pTXFECColumnSize_UB[t] = static_cast<uint8_t>(C.Columns);
    F.pTXFECRowSize_UB[t] = static_cast<uint8_t>(C.Rows);
    EXPECT_EQ(C.Expected, Ext().CheckIpFecParameters(t))
        << C.Enabled << C.LevelB << C.Aligned << " " << C.Columns << "x" << C.Rows;
  }
  // RX channels carry no FEC of ours.
  F.pTXFECRowSize_UB[ZEP_ST_RX0] = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Ext().CheckIpFecParameters(ZEP_ST_RX0));

  // Through a stream: the start initialises it, and the check refuses.
  F.pTXFECEnabled_B[t] = 1;
  F.pTXFECLevelB_B[t] = 1;
  // Three columns under level B is a combination refused in the table above. The setting is in
  // place before the stream opens, and opening still succeeds; only the start reports it.
  F.pTXFECColumnSize_UB[t] = 3;
  void *Tx = OpenIp(ZEP_ST_TX0);
  ASSERT_TRUE(Tx);
  // Forgets the calls made so far, so the two counter resets counted below come from the start.
  mpIp->Forget();
  EXPECT_EQ(uint32_t(ZEPERR_BADCONFIG), ZEP_StartStream(Tx));
  EXPECT_EQ(2u, mpIp->Count("IP_ResetTXStatusCount")) << "the counters of both ports were reset first";
  EXPECT_EQ(ZEPERR_NOERROR, mpIp->LockBoard());
  EXPECT_EQ(ZEPERR_NOERROR, mpIp->UnlockBoard());
}

TEST_F(Ip2022Test, ReceiveStreamsReadTheBoardsFecAndHeaderStatus) {
  void *Rx = OpenIp(ZEP_ST_RX0);
  ASSERT_TRUE(Rx);
  uint32_t Value_UL = 0;
  // The three values differ, so a row size read that returned 10, the neighbouring member, would
  // fail.
  mpIp->mFecStatus_X = {1, 10, 20};
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_S2022_BRD_SP_5_FEC, &Value_UL));
  EXPECT_EQ(1u, Value_UL) << "the board's FEC status, not the stored setting";
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_S2022_BRD_SP_5_FEC_ROW_SIZE, &Value_UL));
  EXPECT_EQ(20u, Value_UL);
  EXPECT_EQ(uint32_t(ZEPERR_NOTIMPLEMENTED), ZEP_GetStreamProperty(Rx, ZEP_S2022_BRD_SP_5_FEC_LEVEL_B, &Value_UL));
  EXPECT_EQ(uint32_t(ZEPERR_READONLYPROPERTY), ZEP_SetStreamProperty(Rx, ZEP_S2022_BRD_SP_5_FEC, 1));

  // The header values are filled in while the validity flags stay 0, so the first read must fail
  // despite having data to return.
  mpIp->mHeader_X = {3, 4, 5, 6, 900, 0, 0};
  EXPECT_EQ(uint32_t(ZEPERR_BADINPUTSIGNAL), ZEP_GetStreamProperty(Rx, ZEP_S2022_BRD_SP_6_MAP, &Value_UL));
  mpIp->mHeader_X.HeaderValid_UL = 1;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_S2022_BRD_SP_6_FRATE, &Value_UL));
  EXPECT_EQ(5u, Value_UL);
  // A valid header is not enough for the timestamp difference, which waits for its own validity
  // flag.
  EXPECT_EQ(uint32_t(ZEPERR_BADINPUTSIGNAL),
            ZEP_GetStreamProperty(Rx, ZEP_S2022_BRD_SP_7_RTP_TIMESTAMP_DIFF, &Value_UL));
  mpIp->mHeader_X.TimestampDiffValid_UL = 1;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_S2022_BRD_SP_7_RTP_TIMESTAMP_DIFF, &Value_UL));
  EXPECT_EQ(900u, Value_UL);
  // The test contract fills in the status before returning its error, and the header is still
  // marked valid, so only the return code can reveal this failure.
  mpIp->mFail["IP_2022_GetRXChannelStatus"] = ZEPERR_TIMEOUT;
  EXPECT_EQ(uint32_t(ZEPERR_TIMEOUT), ZEP_GetStreamProperty(Rx, ZEP_S2022_BRD_SP_6_SAMPLE, &Value_UL));
}

} // namespace
