// The IP network manager on the IP test platform: the board reset, board
// properties and capabilities, Ethernet ports, multicast, LLDP, the channel
// setters with their pushes and the ARP wait.

#include "ip/IpTestFixture.h"
#include "Repository/Dbg/DbgMask.h"
#include "support/StderrCapture.h"

#include <cstdio>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t SSRC_BASE = 0x12345600;

TEST_F(IpTest, BoardResetWritesTheDefaultsAndPushesEveryChannel) {
  IPSTREAMBRDMANAGER_SHAREDINFO &I = Slice();
  EXPECT_EQ(10000u, I.ArpTimeoutMs_UL);
  EXPECT_EQ(uint32_t(ZEP_IP_BRD_IGMP_VERSION_V3), I.IgmpVersion_E);
  EXPECT_EQ(mpBoard->pFactoryMac_ULL[1], I.pFactoryMac_ULL[1]);
  EXPECT_EQ(mpBoard->pCustomMac_ULL[0], I.pCustomMac_ULL[0]);
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board(), ZEP_IP_BRD_BP_ARP_TIMEOUT, &Value_UL));
  EXPECT_EQ(10000u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board(), ZEP_IP_BRD_BP_RX0_UDP_PORT, &Value_UL));
  EXPECT_EQ(16u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board(), ZEP_IP_BRD_BP_RX1_SPS_UDP_PORT, &Value_UL));
  EXPECT_EQ(32u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board(), ZEP_IP_BRD_BP_RX1_SSRC, &Value_UL));
  EXPECT_EQ(SSRC_BASE + 16, Value_UL);

  for (uint32_t Tx = 0; Tx < 2; ++Tx) {
    const uint32_t t = Tx == 0 ? ZEP_ST_TX0 : ZEP_ST_TX1;
    EXPECT_EQ(SSRC_BASE + 16 * Tx, I.pTxSsrc_UL[t]);
    for (uint32_t p = 0; p < 2; ++p) {
      EXPECT_EQ(128u, I.pTtl_UB[p][t]);
      EXPECT_EQ(0u, I.pTos_UB[p][t]);
      EXPECT_EQ(16 * (Tx + 1), I.pPortDst_UL[p][t]);
      EXPECT_EQ(16 * (Tx + 1), I.pPortSrc_UL[p][t]);
    }
    EXPECT_EQ(1u, I.pEnable_UL[0][t]);
    EXPECT_EQ(0u, I.pEnable_UL[1][t]) << "the port-1 copy follows the ST 2022-5 capability";
  }
  EXPECT_EQ(96u, I.pPayloadType_UB[1][ZEP_ST_RX1]);
  EXPECT_EQ(1u, I.pFilterMask_UL[0][ZEP_ST_RX0]);

  // The reset is asked again with other capabilities: IGMPv2 and an
  // ST 2022-5 board whose port-1 copies are on.
  mpBoard->mIp.Igmpv3 = 0;
  mpBoard->mIp.St2022_5 = 1;
  mpBoard->mIp.Dhcp = 1;
  mpBoard->Forget();
  I.pIpAddress_UL[1] = 0x0A000007;
  EXPECT_EQ(ZEPERR_NOERROR, Mgr().ResetPropManager());
  EXPECT_EQ(uint32_t(ZEP_IP_BRD_IGMP_VERSION_V2), I.IgmpVersion_E);
  EXPECT_EQ(1u, I.pEnable_UL[1][ZEP_ST_TX0]);
  EXPECT_EQ(1u, I.pEnable_UL[1][ZEP_ST_RX1]);
  EXPECT_EQ(1u, mpBoard->Count("IP_LeaveAllMulticastGroup")) << "only the port with an address";
  EXPECT_EQ(2u, mpBoard->Count("IP_SetDHCPEnable"));
  EXPECT_EQ(0u, mpBoard->mDhcp_X.Enabled_UL);
  // Every channel was pushed for port 0 then port 1 with the apply flag;
  // a TX record pair always starts with port 0.
  ASSERT_EQ(4u, mpBoard->mTxPushes.size());
  ASSERT_EQ(4u, mpBoard->mRxPushes.size());
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(k % 2, mpBoard->mTxPushes[k].Port_UB);
    EXPECT_EQ(1, mpBoard->mTxPushes[k].Apply_i);
    EXPECT_EQ(mpBoard->pFactoryMac_ULL[1], mpBoard->mTxPushes[k].pCfg_X[1].MacSrc_ULL);
    EXPECT_EQ(k % 2, mpBoard->mRxPushes[k].Port_UB);
    EXPECT_EQ(1u, mpBoard->mRxPushes[k].Cfg_X.Enable_UL);
  }
  EXPECT_EQ(32u, mpBoard->mTxPushes[2].pCfg_X[0].PortDst_UL);
}

TEST_F(IpTest, BoardPropertiesAndCapabilities) {
  struct Case {
    uint32_t Property_UL, Value_UL, Expected_UL;
  };
  // RX2 and RX3 are not channels of the two-channel test board.
  for (const Case &C : {Case{ZEP_IP_BRD_BP_RX0_UDP_PORT, 5000, ZEPERR_NOERROR},
                        Case{ZEP_IP_BRD_BP_RX1_SSRC, 0xABCD, ZEPERR_NOERROR},
                        Case{ZEP_IP_BRD_BP_RX0_SPS_UDP_PORT, 5002, ZEPERR_NOERROR},
                        Case{ZEP_IP_BRD_BP_RX2_UDP_PORT, 5004, ZEPERR_INVALIDPROPERTY},
                        Case{ZEP_IP_BRD_BP_RX3_SSRC, 1, ZEPERR_INVALIDPROPERTY},
                        Case{ZEP_IP_BRD_BP_ARP_TIMEOUT, 300, ZEPERR_NOERROR}}) {
    EXPECT_EQ(C.Expected_UL, ZEP_SetBoardProperty(Board(), C.Property_UL, C.Value_UL)) << std::hex << C.Property_UL;
    uint32_t Value_UL = 0;
    uint32_t Read_UL = ZEP_GetBoardProperty(Board(), C.Property_UL, &Value_UL);
    EXPECT_EQ(C.Expected_UL, Read_UL) << std::hex << C.Property_UL;
    if (C.Expected_UL == ZEPERR_NOERROR) {
      EXPECT_EQ(C.Value_UL, Value_UL) << std::hex << C.Property_UL;
    }
  }
  // The RX changes were sent for the named port with its enable, not applied.
  ASSERT_FALSE(mpBoard->mRxPushes.empty());
  const auto &Last = mpBoard->mRxPushes.back();
  EXPECT_EQ(1u, Last.Port_UB);
  EXPECT_EQ(5002u, Last.Cfg_X.SpsPortDst_UL);
  EXPECT_EQ(5000u, Last.Cfg_X.PortDst_UL);
  EXPECT_EQ(0, Last.Apply_i);
  EXPECT_EQ(0u, Last.Cfg_X.Enable_UL);

  // Not this manager's rows: the next handler is asked (none here).
  uint32_t Value_UL = 0;
  EXPECT_NE(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board(), ZEP_IP_BRD_BP_RX0_AUDIO_UDP_PORT, &Value_UL));
  EXPECT_EQ(uint32_t(ZEPERR_NOTFOUND), Mgr().GetBoardProperty(ZEP_IP_BRD_BP_RX0_AUDIO_UDP_PORT, &Value_UL));
  EXPECT_EQ(uint32_t(ZEPERR_NOERROR), Mgr().SetBoardProperty(ZEP_IP_BRD_BP_IGMP_REPORT_VERSION, 7));
  EXPECT_EQ(7u, Slice().IgmpVersion_E);

  // Without SPS every SPS row answers 8 and nothing reaches the board.
  mpBoard->mIp.Sps = 0;
  mpBoard->Forget();
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEP_SetBoardProperty(Board(), ZEP_IP_BRD_BP_RX1_SPS_UDP_PORT, 9));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEP_GetBoardProperty(Board(), ZEP_IP_BRD_BP_RX1_SPS_UDP_PORT, &Value_UL));
  EXPECT_TRUE(mpBoard->mRxPushes.empty());

  mpBoard->mIp.AudioDepth = 48;
  EXPECT_EQ(ZEPERR_NOERROR,
            ZEP_GetBoardCapability(Board(), ZEP_IP_BOARD_CAP_ST2110_30_ONBOARDBUFFER_SAMPLE_DEPTH, &Value_UL));
  EXPECT_EQ(48u, Value_UL);
  EXPECT_EQ(uint32_t(ZEPERR_NOTFOUND), Mgr().GetBoardCapability(NB_ZEP_IP_BOARD_CAPABILITY, &Value_UL));
}

TEST_F(IpTest, EthernetPortProperties) {
  CIpStreamBrdManager &M = Mgr();
  // The custom address: its low word is only kept, the high word sends both.
  EXPECT_EQ(ZEPERR_NOERROR, M.SetEthernetPortProperty(1, ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_LSW, 0x33445566));
  EXPECT_TRUE(mpBoard->mWrittenMacs.empty());
  EXPECT_EQ(ZEPERR_NOERROR, M.SetEthernetPortProperty(1, ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_MSW, 0x1122));
  ASSERT_EQ(1u, mpBoard->mWrittenMacs.size());
  EXPECT_EQ(0x112233445566ull, mpBoard->mWrittenMacs[0].second);
  EXPECT_EQ(0u, mpBoard->Count("IP_UseMACAddr") - 2) << "the port does not use its custom address yet";
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, M.GetEthernetPortProperty(1, ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_MSW, &Value_UL));
  EXPECT_EQ(0x1122u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, M.GetEthernetPortProperty(0, ZEP_IP_BRD_EP_FACTORY_MAC_ADDR_LSW, &Value_UL));
  EXPECT_EQ(0xC3D4E5F6u, Value_UL);

  // Writing a value already held sends nothing.
  mpBoard->Forget();
  EXPECT_EQ(ZEPERR_NOERROR, M.SetEthernetPortProperty(0, ZEP_IP_BRD_EP_USE_CUSTOM_MAC_ADDR, 0));
  EXPECT_EQ(ZEPERR_NOERROR, M.SetEthernetPortProperty(0, ZEP_IP_BRD_EP_IP_ADDR, 0));
  EXPECT_TRUE(mpBoard->mCalls.empty());
  EXPECT_EQ(ZEPERR_NOERROR, M.SetEthernetPortProperty(0, ZEP_IP_BRD_EP_IP_ADDR, 0xC0A80002));
  ASSERT_EQ(1u, mpBoard->mIpConfigs.size());
  EXPECT_EQ(0xC0A80002u, mpBoard->mIpConfigs[0].IpAddress_UL);

  struct Case {
    const char *Name;
    uint32_t Port_UL, Property_UL, Expected_UL;
  };
  for (const Case &C : {Case{"third port", 2, ZEP_IP_BRD_EP_IP_ADDR, ZEPERR_BADARG},
                        Case{"huge port", 0xFFFFFFFF, ZEP_IP_BRD_EP_IP_ADDR, ZEPERR_BADARG},
                        Case{"counter", 0, ZEP_IP_BRD_EP_PACKET_COUNT, ZEPERR_READONLYPROPERTY},
                        Case{"factory", 1, ZEP_IP_BRD_EP_FACTORY_MAC_ADDR_MSW, ZEPERR_READONLYPROPERTY},
                        Case{"unknown", 0, NB_ZEP_IP_BRD_ETHERNETPORTPROPERTY, ZEPERR_INVALIDPROPERTY}})
    EXPECT_EQ(C.Expected_UL, M.SetEthernetPortProperty(C.Port_UL, C.Property_UL, 1)) << C.Name;
  {
    // The lines name the operation and the source without its extension.
    const std::string Text = TakeErrorText();
    EXPECT_NE(std::string::npos, Text.find("[SetEthernetPortProperty] [IpStreamBrdManager:")) << Text;
    EXPECT_NE(std::string::npos, Text.find("] Read-only property\n")) << Text;
    EXPECT_EQ(std::string::npos, Text.find(".cpp:")) << Text;
  }
  // A bad port never reaches the per-port arrays on the read side either.
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), M.GetEthernetPortProperty(2, ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_LSW, &Value_UL));
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), M.GetEthernetPortProperty(0x7FFFFFFF, ZEP_IP_BRD_EP_IP_ADDR, &Value_UL));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPOINTER), M.GetEthernetPortProperty(0, ZEP_IP_BRD_EP_IP_ADDR, nullptr));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPROPERTY), M.GetEthernetPortProperty(0, 12, &Value_UL));
  // A one-port board refuses port 1.
  mpBoard->mIp.Ports = 1;
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), M.SetEthernetPortProperty(1, ZEP_IP_BRD_EP_GATEWAY_ADDR, 1));

  // With DHCP on, addresses are the board's: refused, and reads refresh them.
  mpBoard->mIp.Dhcp = 1;
  mpBoard->mDhcp_X.Enabled_UL = 1;
  EXPECT_EQ(uint32_t(ZEPERR_BADCONFIG), M.SetEthernetPortProperty(0, ZEP_IP_BRD_EP_SUBNET_MASK, 0xFFFF0000));
  EXPECT_EQ(ZEPERR_NOERROR, M.GetEthernetPortProperty(0, ZEP_IP_BRD_EP_GATEWAY_ADDR, &Value_UL));
  EXPECT_EQ(mpBoard->mBoardIpConfig_X.Gateway_UL, Value_UL);
}

TEST_F(IpTest, MulticastGroupsAreCheckedByRangeAndByMembership) {
  CIpStreamBrdManager &M = Mgr();
  struct Case {
    uint32_t Group_UL, Expected_UL;
  };
  for (const Case &C : {Case{0xE0000000, ZEPERR_NOERROR}, Case{0xEFFFFFFF, ZEPERR_NOERROR},
                        Case{0xF0000000, ZEPERR_BADARG}, Case{0xDFFFFFFF, ZEPERR_BADARG}, Case{0, ZEPERR_BADARG}}) {
    EXPECT_EQ(C.Expected_UL, M.IP_JoinMulticastGroup(0, C.Group_UL)) << std::hex << C.Group_UL;
    EXPECT_EQ(C.Expected_UL, M.IP_AddMulticastSource(0, C.Group_UL, 0x0A000001)) << std::hex << C.Group_UL;
  }
  EXPECT_EQ(2u, mpBoard->Count("IP_JoinMulticastGroup")) << "refused groups never reach the board";

  // The membership the board reports decides.
  mpBoard->mMulticastState_UL = 0;
  EXPECT_EQ(uint32_t(ZEPERR_OPERATIONFAILED), M.IP_JoinMulticastGroup(1, 0xEF000001));
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_LeaveMulticastGroup(1, 0xEF000001));
  mpBoard->mMulticastState_UL = 1;
  EXPECT_EQ(uint32_t(ZEPERR_OPERATIONFAILED), M.IP_LeaveMulticastGroup(1, 0xEF000001));
  mpBoard->mFail["IP_JoinMulticastGroup"] = ZEPERR_TIMEOUT;
  EXPECT_EQ(uint32_t(ZEPERR_TIMEOUT), M.IP_JoinMulticastGroup(1, 0xEF000001));
  mpBoard->mFail.clear();

  // The stored version goes with every join, whatever its value.
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_SetMulticastVersion(7));
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_JoinMulticastGroup(0, 0xE0000001));
  EXPECT_EQ(7u, mpBoard->mJoinVersions.back());
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPOINTER), M.IP_GetMulticastVersion(nullptr));
}

TEST_F(IpTest, LldpLengthsAndCounts) {
  CIpStreamBrdManager &M = Mgr();
  ZEP_IP_LLDP_MANDATORY_TLV Tlv_X{};
  Tlv_X.TimeToLive_UW = 120;
  Tlv_X.ChassisIdLength_UW = 255;
  Tlv_X.PortIdLength_UW = 254;
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_EnableLLDP(0, 0, Tlv_X, nullptr, 0));
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), M.IP_DisableLLDP(0, Tlv_X));
  Tlv_X.ChassisIdLength_UW = 254;
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_DisableLLDP(0, Tlv_X));
  Tlv_X.PortIdLength_UW = 255;
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), M.IP_EnableLLDP(0, 0, Tlv_X, nullptr, 0));
  Tlv_X.PortIdLength_UW = 1;
  Tlv_X.TimeToLive_UW = 0;
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), M.IP_EnableLLDP(0, 0, Tlv_X, nullptr, 0));
  Tlv_X.TimeToLive_UW = 1;

  ZEP_IP_LLDP_OPTIONAL_TLV pOptional_X[2]{};
  pOptional_X[0].Length_UW = 512;
  pOptional_X[1].Length_UW = 513;
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), M.IP_EnableLLDP(0, 0, Tlv_X, pOptional_X, 2));
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_EnableLLDP(0, 0, Tlv_X, pOptional_X, 1));
  EXPECT_EQ(1u, mpBoard->mLldpOptionals.back().size());
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPOINTER), M.IP_EnableLLDP(0, 0, Tlv_X, nullptr, 3));
}

TEST_F(IpTest, ChannelSettersStorePushAndKeepTheValueWhenThePushFails) {
  void *Tx = Open(ZEP_ST_TX1);
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_TRUE(Tx && Rx);
  const uint32_t TxRec = Record(Tx), RxRec = Record(Rx);
  CIpStreamBrdManager &M = Mgr();
  IPSTREAMBRDMANAGER_SHAREDINFO &I = Slice();
  mpBoard->Forget();

  // TX items: each pushes the pair of records, port 0 first, naming the
  // changed port; only the destination MAC and address touch every essence.
  struct Case {
    const char *Name;
    std::function<uint32_t()> Set;
    int AllEssences_i, Apply_i;
    uint8_t Port_UB;
  };
  const Case Cases[] = {
      {"TTL port 1", [&] { return M.IP_SetTXChannelTTL(TxRec, 5, 64); }, 0, 0, 1},
      {"TOS", [&] { return M.IP_SetTXChannelTOS(TxRec, 0, 0xB8); }, 0, 0, 0},
      {"MAC high", [&] { return M.IP_SetTXChannelMACDst_MSW(TxRec, 1, 0x0102); }, 1, 0, 1},
      {"UDP destination", [&] { return M.IP_SetTXChannelPortDst(TxRec, 0, 5004); }, 0, 0, 0},
      {"SSRC", [&] { return M.IP_SetTXChannelSSRC(TxRec, 0xCAFE); }, 0, 0, 0},
      {"multicast destination", [&] { return M.IP_SetTXChannelIPDst(TxRec, 0, 0xEF010203); }, 1, 1, 0},
  };
  for (const Case &C : Cases) {
    mpBoard->mTxPushes.clear();
    EXPECT_EQ(ZEPERR_NOERROR, C.Set()) << C.Name;
    ASSERT_EQ(1u, mpBoard->mTxPushes.size()) << C.Name;
    const auto &P = mpBoard->mTxPushes[0];
    EXPECT_EQ(uint32_t(ZEP_ST_TX1), P.Type_UL) << C.Name;
    EXPECT_EQ(C.AllEssences_i, P.AllEssences_i) << C.Name;
    EXPECT_EQ(C.Apply_i, P.Apply_i) << C.Name;
    EXPECT_EQ(C.Port_UB, P.Port_UB) << C.Name;
    EXPECT_EQ(64u, P.pCfg_X[1].Ttl_UB) << C.Name;
    EXPECT_EQ(128u, P.pCfg_X[0].Ttl_UB) << C.Name;
  }
  EXPECT_EQ(0u, mpBoard->Count("IP_GetTXStreamIPStatus")) << "a multicast destination needs no ARP";
  EXPECT_EQ(0xCAFEu, mpBoard->mTxPushes[0].pCfg_X[1].Ssrc_UL);

  // The MAC low word alone is only stored; the high word sends both.
  mpBoard->mTxPushes.clear();
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_SetTXChannelMACDst_LSW(TxRec, 0, 0xAABBCCDD));
  EXPECT_TRUE(mpBoard->mTxPushes.empty());
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_SetTXChannelMACDst_MSW(TxRec, 0, 0x1EE));
  ASSERT_EQ(1u, mpBoard->mTxPushes.size());
  EXPECT_EQ(0x01EEAABBCCDDull, mpBoard->mTxPushes[0].pCfg_X[0].MacDst_ULL);
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_GetTXChannelMACDst_MSW(TxRec, 0, &Value_UL));
  EXPECT_EQ(0x1EEu, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_GetTXChannelMACDst_MSW(TxRec, 0, nullptr));

  // RX items: one port at a time, port 0's payload type in every record.
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_SetRXChannelRtpPayloadType(RxRec, 255, 0));
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), M.IP_SetRXChannelRtpPayloadType(RxRec, 256, 0));
  EXPECT_EQ(255u, I.pPayloadType_UB[0][ZEP_ST_RX0]);
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_SetRXChannelIPDst(RxRec, 0xEF000009, 1));
  EXPECT_EQ(1u, mpBoard->mRxPushes.back().Port_UB);
  EXPECT_EQ(255u, mpBoard->mRxPushes.back().Cfg_X.PayloadType_UL);
  EXPECT_EQ(0xEF000009u, mpBoard->mRxPushes.back().Cfg_X.SpsIpDst_UL);
  // A mask of 0 switches the port's copy off; any other switches it on.
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_SetRXFilterMask(RxRec, 0, 0));
  EXPECT_EQ(0u, mpBoard->mRxPushes.back().Cfg_X.Enable_UL);
  EXPECT_EQ(1, mpBoard->mRxPushes.back().Apply_i);
  EXPECT_EQ(0u, I.pEnable_UL[0][ZEP_ST_RX0]);
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_SetRXFilterMask(RxRec, 6, 1));
  EXPECT_EQ(1u, mpBoard->mRxPushes.back().Cfg_X.Enable_UL);
  EXPECT_EQ(1u, I.pEnable_UL[1][ZEP_ST_RX0]);
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), M.IP_SetRXChannelIPDst(RxRec, 1, 2)) << "port 2 has no arrays";

  // Enable: an equal value sends nothing; an ST 2022-5 board refuses.
  mpBoard->Forget();
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_SetChannelEnable(TxRec, 0, 1, 1));
  EXPECT_TRUE(mpBoard->mCalls.empty());
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_SetChannelEnable(TxRec, 1, 1, 1));
  ASSERT_EQ(1u, mpBoard->mTxPushes.size());
  EXPECT_EQ(1u, mpBoard->mTxPushes[0].pCfg_X[1].Enable_UL);
  mpBoard->mIp.St2022_5 = 1;
  EXPECT_EQ(uint32_t(ZEPERR_READONLYPROPERTY), M.IP_SetChannelEnable(TxRec, 1, 0, 1));
  mpBoard->mIp.St2022_5 = 0;

  // A failed push is returned and the value stays stored.
  mpBoard->mFail["IP_SetTXChannelConfig"] = ZEPERR_OPERATIONFAILED;
  EXPECT_EQ(uint32_t(ZEPERR_OPERATIONFAILED), M.IP_SetTXChannelTOS(TxRec, 0, 0x20));
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_GetTXChannelTOS(TxRec, 0, &Value_UL));
  EXPECT_EQ(0x20u, Value_UL);
  mpBoard->mFail.clear();

  // The board lock is free again after every setter, failed ones included.
  EXPECT_EQ(ZEPERR_NOERROR, mpBoard->LockBoard());
  EXPECT_EQ(ZEPERR_NOERROR, mpBoard->UnlockBoard());
}

TEST_F(IpTest, UnicastDestinationWaitsForArpOnTheBoardsClock) {
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_TRUE(Tx);
  const uint32_t Rec = Record(Tx);
  CIpStreamBrdManager &M = Mgr();
  CIpTestWaitClock &Clock = mpBoard->mClock;

  // Resolved at once: one read.
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_SetTXChannelIPDst(Rec, 0, 0x0A000009));
  EXPECT_EQ(1u, mpBoard->Count("IP_GetTXStreamIPStatus"));
  EXPECT_EQ(0u, Clock.mSleeps_UL);

  // Never resolved: one read per 100 ms until the 10 s time-out, then 2;
  // the address stays stored and pushed.
  mpBoard->Forget();
  mpBoard->mArpState_UL = 1;
  EXPECT_EQ(uint32_t(ZEPERR_OPERATIONFAILED), M.IP_SetTXChannelIPDst(Rec, 1, 0xC0A80109));
  EXPECT_EQ(100u, mpBoard->Count("IP_GetTXStreamIPStatus"));
  EXPECT_EQ(100u, Clock.mSleeps_UL);
  EXPECT_EQ(0xC0A80109u, Slice().pIpDst_UL[1][ZEP_ST_TX0]);
  EXPECT_EQ(1u, mpBoard->mTxPushes.size());

  // A time-out of 0: one read, one sleep.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(Board(), ZEP_IP_BRD_BP_ARP_TIMEOUT, 0));
  mpBoard->Forget();
  Clock.mSleeps_UL = 0;
  EXPECT_EQ(uint32_t(ZEPERR_OPERATIONFAILED), M.IP_SetTXChannelIPDst(Rec, 0, 0x0A00000A));
  EXPECT_EQ(1u, mpBoard->Count("IP_GetTXStreamIPStatus"));
  EXPECT_EQ(1u, Clock.mSleeps_UL);

  // The board's own time-out ends the wait; another error is returned as is.
  mpBoard->mFail["IP_GetTXStreamIPStatus"] = ZEPERR_TIMEOUT;
  EXPECT_EQ(uint32_t(ZEPERR_OPERATIONFAILED), M.IP_SetTXChannelIPDst(Rec, 0, 0x0A00000B));
  mpBoard->mFail["IP_GetTXStreamIPStatus"] = ZEPERR_FATALERROR;
  EXPECT_EQ(uint32_t(ZEPERR_FATALERROR), M.IP_SetTXChannelIPDst(Rec, 0, 0x0A00000C));
  mpBoard->mFail.clear();

  // A known destination MAC needs no ARP.
  mpBoard->Forget();
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_SetTXChannelMACDst_MSW(Rec, 0, 0x0002));
  EXPECT_EQ(ZEPERR_NOERROR, M.IP_SetTXChannelIPDst(Rec, 0, 0x0A00000D));
  EXPECT_EQ(0u, mpBoard->Count("IP_GetTXStreamIPStatus"));
  // The lock went with every way out.
  EXPECT_EQ(ZEPERR_NOERROR, mpBoard->LockBoard());
  EXPECT_EQ(ZEPERR_NOERROR, mpBoard->UnlockBoard());
}

// The ARP wait writes its debug lines: each unstable answer with its value,
// the stable one, the time-out with the time-out in ms, and a board error.
TEST_F(IpTest, ArpWaitTracesEachAnswer) {
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_TRUE(Tx);
  const uint32_t Rec = Record(Tx);
  CIpStreamBrdManager &M = Mgr();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(Board(), ZEP_IP_BRD_BP_ARP_TIMEOUT, 200));
  GL_DbgMask_UL = DBG_MASK_DEBUG;
  StderrCapture Capture;
  mpBoard->mArpState_UL = 1;
  const uint32_t Late_UL = M.IP_SetTXChannelIPDst(Rec, 0, 0x0A000020);
  mpBoard->mArpState_UL = 2;
  const uint32_t Stable_UL = M.IP_SetTXChannelIPDst(Rec, 0, 0x0A000021);
  mpBoard->mFail["IP_GetTXStreamIPStatus"] = ZEPERR_FATALERROR;
  const uint32_t Failed_UL = M.IP_SetTXChannelIPDst(Rec, 0, 0x0A000022);
  mpBoard->mFail.clear();
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_EQ(uint32_t(ZEPERR_OPERATIONFAILED), Late_UL);
  EXPECT_EQ(ZEPERR_NOERROR, Stable_UL);
  EXPECT_EQ(uint32_t(ZEPERR_FATALERROR), Failed_UL);
  size_t Unstable_sz = 0;
  const std::string Unstable = "] IP_SetTXChannelIPDst: ARP status not stable : value=1\n";
  for (size_t At_sz = Trace.find(Unstable); At_sz != std::string::npos; At_sz = Trace.find(Unstable, At_sz + 1))
    ++Unstable_sz;
  EXPECT_EQ(2u, Unstable_sz) << Trace;
  EXPECT_NE(std::string::npos, Trace.find("] IP_SetTXChannelIPDst: ARP status not stable after timeout (200 ms)\n"))
      << Trace;
  EXPECT_NE(std::string::npos, Trace.find("] IP_SetTXChannelIPDst: ARP status stable\n")) << Trace;
  char pError_c[80];
  std::snprintf(pError_c, sizeof(pError_c), "] IP_SetTXChannelIPDst: Error getting ARP status: %08xh\n",
                static_cast<unsigned>(ZEPERR_FATALERROR));
  EXPECT_NE(std::string::npos, Trace.find(pError_c)) << Trace;
}

TEST_F(IpTest, PropertyReadsTraceTheCallersPointer) {
  // The three reads show the caller's pointer as "%16ph" prints it.
  CIpStreamBrdManager &M = Mgr();
  uint32_t Value_UL = 0x01020304;
  auto Pointer = [](const void *p) {
    char pText_c[40];
    std::snprintf(pText_c, sizeof(pText_c), "%16ph", p);
    return std::string(pText_c);
  };
  GL_DbgMask_UL = DBG_MASK_ENTER;
  StderrCapture Capture;
  M.GetBoardProperty(ZEP_IP_BRD_BP_ARP_TIMEOUT, &Value_UL);
  M.GetBoardCapability(NB_ZEP_IP_BOARD_CAPABILITY, &Value_UL);
  M.GetEthernetPortProperty(1, ZEP_IP_BRD_EP_IP_ADDR, &Value_UL);
  M.GetEthernetPortProperty(1, ZEP_IP_BRD_EP_IP_ADDR, nullptr);
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  const std::string Given = "h - pValue_UL=" + Pointer(&Value_UL) + "\n";
  EXPECT_NE(std::string::npos, Trace.find("] --> Entering Property_UL=")) << Trace;
  EXPECT_NE(std::string::npos, Trace.find("--> Entering BoardCapability_UL=")) << Trace;
  EXPECT_NE(std::string::npos, Trace.find("--> Entering Ethernet port=00000001 - Property_UL=")) << Trace;
  size_t Count_sz = 0;
  for (size_t At_sz = Trace.find(Given); At_sz != std::string::npos; At_sz = Trace.find(Given, At_sz + 1))
    ++Count_sz;
  EXPECT_EQ(3u, Count_sz) << Trace;
  EXPECT_NE(std::string::npos, Trace.find("h - pValue_UL=" + Pointer(nullptr) + "\n")) << Trace;
}

} // namespace

// The port switches to its custom address only once the board has taken the
// address: a refused write leaves the port on what it sent from before.
TEST_F(IpTest, ARefusedCustomAddressWriteDoesNotSwitchThePort) {
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetEthernetPortProperty(Board(), static_cast<ZEP_IP_BRD_ETHERNETPORT>(0), ZEP_IP_BRD_EP_USE_CUSTOM_MAC_ADDR, 1));
  mpBoard->Forget();
  mpBoard->mFail["IP_WriteCustomMACAddr"] = ZEPERR_OPERATIONFAILED;
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_SetEthernetPortProperty(Board(), static_cast<ZEP_IP_BRD_ETHERNETPORT>(0), ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_MSW, 0x1122));
  EXPECT_EQ(1u, mpBoard->Count("IP_WriteCustomMACAddr"));
  EXPECT_EQ(0u, mpBoard->Count("IP_UseMACAddr"));
  mpBoard->mFail.clear();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetEthernetPortProperty(Board(), static_cast<ZEP_IP_BRD_ETHERNETPORT>(0), ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_MSW, 0x1122));
  EXPECT_EQ(1u, mpBoard->Count("IP_UseMACAddr"));
}
