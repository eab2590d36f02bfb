// The QuarlMa board's genlock and output timing, network side and LTC
// through its simulated board: the pulse offset of a genlock offset, the
// refusals that leave the board untouched, multicast membership, MAC use,
// channel filters and FEC, the IP status, the companion card's timecode.

#include "QuarlMaTestFixture.h"
#include "platforms/MacAddrChecks.h"

#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "core/Boards/QuarlCommon/QuarlPulseOffsets.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace SkelDrvProtocol_NS;

namespace {

uint32_t Period(uint32_t Std_UL) {
  const SDI_VIDEOSTD s = static_cast<SDI_VIDEOSTD>(Std_UL);
  return static_cast<uint32_t>(SDI_GetVtcProg(s, 0) * SDI_GetVtcProg(s, 2));
}
uint32_t Internal(uint32_t Public_UL) { return static_cast<uint32_t>(ZEP2SDI_VideoStd(Public_UL, 0)); }

} // namespace

TEST_F(QuarlMaTest, GenlockOffsetBecomesThePulseOffsetOfTheReference) {
  const uint32_t Hd_UL = Internal(ZEP_VIDEOSTD_S274M_1080i_50Hz);
  const uint32_t Pal_UL = Internal(ZEP_VIDEOSTD_S259M_PAL);
  const uint32_t Ntsc_UL = Internal(ZEP_VIDEOSTD_S259M_NTSC_487);
  const uint32_t Three_UL = Internal(ZEP_VIDEOSTD_S274M_1080p_50Hz);
  const int64_t Hd_m = QuarlPulseOffset(static_cast<SDI_VIDEOSTD>(Hd_UL), false) - 29;
  const int64_t P = Period(Hd_UL);
  // HD output on an HD SDI reference: (SDI column - 68) modulo the period;
  // an offset that lands before the frame start wraps to its end.
  EXPECT_EQ(static_cast<uint32_t>((Hd_m - 39) % P), CQuarlMaBoard::PulseOffset(0, Hd_UL, Hd_UL, false));
  EXPECT_EQ(static_cast<uint32_t>(((Hd_m - 39 - 4000) % P + P) % P),
            CQuarlMaBoard::PulseOffset(-4000, Hd_UL, Hd_UL, false));
  EXPECT_EQ(static_cast<uint32_t>(P - 1), CQuarlMaBoard::PulseOffset(static_cast<int32_t>(-(Hd_m - 39) - 1), Hd_UL,
                                                                     Hd_UL, false));
  // The black-burst column is taken as it is.
  const int64_t Bb_m = QuarlPulseOffset(static_cast<SDI_VIDEOSTD>(Hd_UL), true);
  EXPECT_EQ(static_cast<uint32_t>((Bb_m - 39) % P), CQuarlMaBoard::PulseOffset(0, Hd_UL, Hd_UL, true));
  // A 3G output on an HD reference counts two periods.
  EXPECT_EQ(static_cast<uint32_t>((2 * Hd_m - 39) % (2 * P)), CQuarlMaBoard::PulseOffset(0, Three_UL, Hd_UL, false));
  // An SD output on an HD reference divides by 5.5 for 625 lines and by
  // 5.4945... (5.5 / 1.001) for 525 lines.
  const int64_t Pal_c = std::llround(P / 5.5), Ntsc_c = std::llround(P / 5.494505494505495);
  EXPECT_EQ(static_cast<uint32_t>((std::llround(Hd_m / 5.5) - 23) % Pal_c),
            CQuarlMaBoard::PulseOffset(0, Pal_UL, Hd_UL, false));
  EXPECT_EQ(static_cast<uint32_t>((std::llround(Hd_m / 5.494505494505495) - 23) % Ntsc_c),
            CQuarlMaBoard::PulseOffset(0, Ntsc_UL, Hd_UL, false));
}

// The other pairs of output and reference rate classes, with the 1/1.001
// factor taken on the SD side of the pair: position b and period c, the
// pulse offset b brought into 0 to c - 1.
TEST_F(QuarlMaTest, PulseOffsetOfEachPairOfRateClasses) {
  const uint32_t Hd_UL = Internal(ZEP_VIDEOSTD_S274M_1080i_50Hz), Three_UL = Internal(ZEP_VIDEOSTD_S274M_1080p_50Hz);
  const uint32_t Pal_UL = Internal(ZEP_VIDEOSTD_S259M_PAL), Ntsc_UL = Internal(ZEP_VIDEOSTD_S259M_NTSC_487);
  // The SDI column less 7 on an SD reference, 29 on an HD or 3G one.
  auto m = [](uint32_t R_UL, int64_t Less_ll) {
    return static_cast<int64_t>(QuarlPulseOffset(static_cast<SDI_VIDEOSTD>(R_UL), false)) - Less_ll;
  };
  auto P = [](uint32_t R_UL) { return static_cast<int64_t>(Period(R_UL)); };
  auto R = [](double Value_d) { return static_cast<int64_t>(std::llround(Value_d)); };
  constexpr int64_t a = 10;
  struct Case {
    const char *pName_c;
    uint32_t T_UL, R_UL;
    int64_t b, c;
  };
  const Case Cases_X[] = {
      {"HD on 625-line SD", Hd_UL, Pal_UL, a - 39 + R(m(Pal_UL, 7) * 5.5), R(P(Pal_UL) * 5.5)},
      {"HD on 525-line SD", Hd_UL, Ntsc_UL, a - 39 + R(m(Ntsc_UL, 7) * 5.5 / 1.001), R(P(Ntsc_UL) * 5.5 / 1.001)},
      {"HD on 3G", Hd_UL, Three_UL, a - 39 + m(Three_UL, 29) / 2, P(Three_UL) / 2},
      {"3G on 625-line SD", Three_UL, Pal_UL, a - 39 + m(Pal_UL, 7) * 11, P(Pal_UL) * 11},
      {"3G on 525-line SD", Three_UL, Ntsc_UL, a - 39 + R(m(Ntsc_UL, 7) * 11 / 1.001), R(P(Ntsc_UL) * 11 / 1.001)},
      {"3G on 3G", Three_UL, Three_UL, a + m(Three_UL, 29) - 39, P(Three_UL)},
      {"625-line SD on 3G", Pal_UL, Three_UL, a - 23 + m(Three_UL, 29) / 11, P(Three_UL) / 11},
      {"525-line SD on 3G", Ntsc_UL, Three_UL, a - 23 + R(m(Three_UL, 29) / 10.98901098901099),
       R(P(Three_UL) / 10.98901098901099)},
      {"SD on SD", Pal_UL, Pal_UL, a + m(Pal_UL, 7) - 23, P(Pal_UL)},
  };
  for (const Case &C : Cases_X) {
    SCOPED_TRACE(C.pName_c);
    EXPECT_EQ(static_cast<uint32_t>((C.b % C.c + C.c) % C.c),
              CQuarlMaBoard::PulseOffset(static_cast<int32_t>(a), C.T_UL, C.R_UL, false));
  }
}

TEST_F(QuarlMaTest, GenlockCallsStoreTheirValuesOrRefuseBeforeTheBoard) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlma"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CQuarlMaBoard &B = Board();
  QUARLMA_SHARED_INFO &S = *B.GetQuarlMaSharedInfo();
  // A source without a driver value: 6, nothing stored.
  S.pGnlkSrc_UL[0] = ZEP_GENLOCK_RX0;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), B.SDI_SetGnlkSrc(8, 0));
  EXPECT_EQ(uint32_t(ZEP_GENLOCK_RX0), S.pGnlkSrc_UL[0]);
  // The source setter's refusal, under its own name.
  EXPECT_NE(std::string::npos, ErrorText().find("[SDI_SetGnlkSrc] [QuarlMaBoardGenlock.cpp:")) << ErrorText();
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid genlock source value (00000008h)")) << ErrorText();
  // The master generator refuses a standard above 54 before the board.
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), B.SDI_SetMtgVidStd(55, 0));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_REGISTER_ACCESS, Node()) +
                    SimControl_NS::CountRequests(IOCTL_SHADOW_REGISTER, Node()));
  // Circuit 1's divisor is only stored.
  EXPECT_EQ(uint32_t(ZEPERR_NOERROR), B.SDI_SetClockDivisor(1, 1));
  EXPECT_EQ(1u, S.pClockDivisor_UL[1]);
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_ARM_COMMAND, Node()));

  // Locked to the local clock, the output timing programs the master
  // generator and the pulse offset of the output standard itself.
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR), B.SDI_SetGnlkSrc(ZEP_GENLOCK_LOCAL, 0));
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR), B.SDI_SetGnlkOff(100, 0));
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR), B.SDI_SetMtgVidStd(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0));
  const uint32_t Hd_UL = Internal(ZEP_VIDEOSTD_S274M_1080i_50Hz);
  EXPECT_EQ(Hd_UL, S.pMtgVidStd_UL[0]);
  EXPECT_EQ(0u, B.SDI_GetMtgClockDivisor(0));
  EXPECT_EQ(CQuarlMaBoard::PulseOffset(100, Hd_UL, Hd_UL, false), Register(SimQuarlMa_NS::GENLOCK_OFFSET_STORE));
  EXPECT_EQ(14u, Register(SimQuarlMa_NS::MVTG_COUNT_STORE)) << "twelve timing words, cross word, payload";
  EXPECT_EQ(0x20000u, Register(SimQuarlMa_NS::MVTG_WORDS_STORE + 4 * 12)) << "no cross genlock, 1/1 clock";

  // Without a reference the detection answers a bad reference and writes nothing.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0x00, 0x00700000));
  uint32_t Std_UL = 0xABCD, Divisor_UL = 0xABCD;
  EXPECT_EQ(uint32_t(ZEPERR_BADREFERENCESIGNAL), B.SDI_DetectGenlockVideoStd(&Std_UL, &Divisor_UL, 0));
  EXPECT_EQ(0xABCDu, Std_UL);
  EXPECT_EQ(0xABCDu, Divisor_UL);
  // Features the board does not have.
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), B.SDI_SetGnlkWaitingFrames(1));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPROPERTY), B.SDI_SetMultiCardSyncOutputSrc(1));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(uint32_t(ZEPERR_NOTIMPLEMENTED), B.SDI_SetVirtualGnlkIncrement(0, 1));
  EXPECT_NE(std::string::npos, ErrorText().find("Setting virtual genlock increment is not available on this board"));
}

// A genlock source the board cannot lock to (RX6, RX7, the second black
// burst, the adjustable local clock, past the last source) is refused with 6
// and says which value, the source kept.
TEST_F(QuarlMaTest, AnUnavailableGenlockSourceIsNamed) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlma"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  for (const uint32_t Source_UL : {8u, 9u, 10u, 11u, 25u}) {
    SCOPED_TRACE(Source_UL);
    EXPECT_EQ(ZEPERR_BADARG, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_SOURCE, Source_UL));
    char pText_c[64];
    std::snprintf(pText_c, sizeof(pText_c), "Invalid genlock source value (%08xh)", Source_UL);
    EXPECT_NE(std::string::npos, ErrorText().find(pText_c)) << ErrorText();
    uint32_t Value_UL = 0xABCD;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_SOURCE, &Value_UL));
    EXPECT_EQ(uint32_t(ZEP_GENLOCK_LOCAL), Value_UL);
  }
}

TEST_F(QuarlMaTest, MulticastTableFollowsSuccessfulCommandsOnly) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlma"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CQuarlMaBoard &B = Board();
  const uint32_t *pTable_UL = B.GetQuarlMSharedInfo()->pMulticastGroup_UL;
  // Seventeen joins: the board takes the seventeenth, the table stays full.
  for (uint32_t g = 0; g < 17; ++g)
    ASSERT_EQ(uint32_t(ZEPERR_NOERROR), B.IP_JoinMulticastGroup(ZEP_IP_BRD_ETHERNETPORT_ETH_0, 0xE0000001 + g, 2));
  for (uint32_t g = 0; g < 16; ++g)
    EXPECT_EQ(0xE0000001 + g, pTable_UL[g]);
  // A group the full table could not record is still left at the board.
  MULTICAST_STATUS Unrecorded_X{};
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR), B.IP_JoinMulticastGroup(ZEP_IP_BRD_ETHERNETPORT_ETH_1, 0xE0000100, 2));
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR), B.IP_GetMulticastStatus(ZEP_IP_BRD_ETHERNETPORT_ETH_1, 0xE0000100, &Unrecorded_X));
  EXPECT_NE(0u, Unrecorded_X.State_UL);
  EXPECT_EQ(0xE0000010u, pTable_UL[15]);
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR), B.IP_LeaveMulticastGroup(ZEP_IP_BRD_ETHERNETPORT_ETH_1, 0xE0000100, 2));
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR), B.IP_GetMulticastStatus(ZEP_IP_BRD_ETHERNETPORT_ETH_1, 0xE0000100, &Unrecorded_X));
  EXPECT_EQ(0u, Unrecorded_X.State_UL);
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR), B.IP_LeaveAllMulticastGroup(ZEP_IP_BRD_ETHERNETPORT_ETH_0, 2));
  for (uint32_t g = 0; g < 16; ++g)
    EXPECT_EQ(0u, pTable_UL[g]);
  // A group joined twice leaves both entries on one leave.
  for (int k = 0; k < 2; ++k)
    ASSERT_EQ(uint32_t(ZEPERR_NOERROR), B.IP_JoinMulticastGroup(ZEP_IP_BRD_ETHERNETPORT_ETH_1, 0xE0000009, 2));
  EXPECT_EQ(0xE0000009u, pTable_UL[1]);
  MULTICAST_STATUS M_X{};
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR), B.IP_GetMulticastStatus(ZEP_IP_BRD_ETHERNETPORT_ETH_1, 0xE0000009, &M_X));
  EXPECT_NE(0u, M_X.State_UL);
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR), B.IP_LeaveMulticastGroup(ZEP_IP_BRD_ETHERNETPORT_ETH_1, 0xE0000009, 2));
  EXPECT_EQ(0u, pTable_UL[0]);
  EXPECT_EQ(0u, pTable_UL[1]);
  // A failing command leaves the table; a port the board cannot have is
  // refused before the processor is asked.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0xFF20, 0x801B));
  EXPECT_NE(uint32_t(ZEPERR_NOERROR), B.IP_JoinMulticastGroup(ZEP_IP_BRD_ETHERNETPORT_ETH_0, 0xE0000003, 2));
  EXPECT_EQ(0u, pTable_UL[0]);
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), B.IP_JoinMulticastGroup(2, 0xE0000003, 2));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_IP_MAILBOX_MBX, Node()));
}

// The address each port's PHY uses, as the processor reads it from the
// configuration the library sends, is the one the port's properties report;
// a port switched on has its interface and its control packets on. Port 1
// has a factory address of its own, so that each port is seen to get its
// own at the reset.
TEST_F(QuarlMaTest, EachPortUsesTheAddressItsPropertiesReport) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlma"));
  {
    BoardDescription Board_X{};
    CQuarlMaDrvIF_NS::CQuarlMaDrvIF DrvIF_X(Board_X);
    ASSERT_EQ(0u, DrvIF_X.Board_IsOK());
    ASSERT_EQ(0u, DrvIF_X.Board_WriteMACAddrInFlash(1, 0, 0x0000B0B1B2B3B4B5ull));
  }
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  uint32_t Low_UL = 0, High_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetEthernetPortProperty(mBoard, static_cast<ZEP_IP_BRD_ETHERNETPORT>(1), ZEP_IP_BRD_EP_FACTORY_MAC_ADDR_LSW, &Low_UL));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetEthernetPortProperty(mBoard, static_cast<ZEP_IP_BRD_ETHERNETPORT>(1), ZEP_IP_BRD_EP_FACTORY_MAC_ADDR_MSW, &High_UL));
  ASSERT_EQ(0xB2B3B4B5u, Low_UL);
  ASSERT_EQ(0xB0B1u, High_UL);
  EXPECT_NE(DecodedPhyConfig(0), DecodedPhyConfig(1));
  PlatformTest_NS::ExpectEachPortUsesTheAddressItsPropertiesReport(mBoard, Board(), Node(), DecodedPhyConfig, {1, 1});
}

TEST_F(QuarlMaTest, NetworkRecordsOfPortsAndChannels) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlma"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CQuarlMaBoard &B = Board();
  // The IP configuration goes out and comes back.
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR),
            B.IP_SetIPConfig(ZEP_IP_BRD_ETHERNETPORT_ETH_0, IP_EPIP_CONFIG{0x0A000005, 0xFFFFFF00, 0x0A000001}));
  IP_EPIP_CONFIG C_X{};
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR), B.IP_GetIPConfig(ZEP_IP_BRD_ETHERNETPORT_ETH_0, &C_X));
  EXPECT_EQ(0x0A000005u, C_X.IpAddress_UL);
  EXPECT_EQ(0xFFFFFF00u, C_X.SubnetMask_UL);
  EXPECT_EQ(0x0A000001u, C_X.Gateway_UL);

  // PTP state 5 is locked whatever the status register says.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0x00, 0x00700000));
  IP_CONFIG_STATUS S_X{};
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR), B.IP_GetIPStatus(ZEP_IP_BRD_ETHERNETPORT_ETH_0, 0, &S_X));
  EXPECT_EQ(5u, S_X.PtpSyncStatus_UL);
  EXPECT_EQ(1u, S_X.PtpLocked_UL);
  EXPECT_EQ(2u, S_X.ArpStatus_UL);

  // A transmitter's ARP state comes from the same status; a port the board
  // cannot have is refused before the processor is asked.
  IP_STATUS Arp_X{7};
  EXPECT_EQ(uint32_t(ZEPERR_NOERROR), B.IP_GetTXStreamIPStatus(ZEP_ST_TX0, ZEP_IP_BRD_ETHERNETPORT_ETH_1, &Arp_X));
  EXPECT_EQ(2u, Arp_X.ArpState_UL);
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), B.IP_GetTXStreamIPStatus(ZEP_ST_TX0, 2, &Arp_X));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_IP_MAILBOX_MBX, Node()));

  // A source filter is not built: 4 before anything is sent.
  IP_RXCHANNEL_CFG R_X{};
  R_X.IpDst_UL = 0xE0000001;
  R_X.SpsIpDst_UL = 0xE0000002;
  R_X.PortDst_UL = 5000;
  R_X.SpsPortDst_UL = 5002;
  R_X.Ssrc_UL = 7;
  R_X.IpSrc_UL = 0x0A000009;
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(uint32_t(ZEPERR_NOTIMPLEMENTED), B.IP_SetRXChannelConfig(ZEP_ST_RX1, R_X, 0, 1));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_IP_MAILBOX_MBX, Node()));
  R_X.IpSrc_UL = 0;
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR), B.IP_SetRXChannelConfig(ZEP_ST_RX1, R_X, 0, 1));
  const uint32_t Port1_UL = SimQuarlMa_NS::RX_CONFIG_STORE + 0x100 + 0x58;
  EXPECT_EQ(0x101u, Register(Port1_UL));
  EXPECT_EQ(0xE0000002u, Register(Port1_UL + 4 * 7));
  EXPECT_EQ(5002u, Register(Port1_UL + 4 * 11));
  EXPECT_EQ(7u, Register(Port1_UL + 4 * 19));
  EXPECT_EQ(0x30u, Register(Port1_UL + 4 * 20));

  // FEC flags are on only when exactly 1.
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR), B.IP_2022_SetTXChannelFECConfig(ZEP_ST_TX1, IP_2022_TXCHANNEL_FEC_CFG{2, 1, 1, 10, 5}));
  EXPECT_EQ(0x00010100u, Register(SimQuarlMa_NS::FEC_STORE + 0x10));
  EXPECT_EQ(10u, Register(SimQuarlMa_NS::FEC_STORE + 0x14));
  EXPECT_EQ(5u, Register(SimQuarlMa_NS::FEC_STORE + 0x18));

  // Services the board does not offer answer 8 without a request.
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), B.IP_SetDHCPEnable(ZEP_IP_BRD_ETHERNETPORT_ETH_0, 1));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), B.IP_AddMulticastSource(ZEP_IP_BRD_ETHERNETPORT_ETH_0, 1, 2));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), B.IP_DisableLLDP(ZEP_IP_BRD_ETHERNETPORT_ETH_0, {}));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_IP_MAILBOX_MBX, Node()));
}

// The Ethernet counters of a port: packets, errors and discarded packets as
// the processor counts them on that port, no bit rate; the reset clears the
// port's counters only.
TEST_F(QuarlMaTest, EthernetCountersOfAPort) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlma"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CQuarlMaBoard &B = Board();
  const uint32_t pCounts_UL[2][3] = {{7, 8, 9}, {100, 2, 3}};
  for (uint32_t p = 0; p < 2; ++p)
    for (uint32_t w = 0; w < 3; ++w)
      ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, SimQuarlMa_NS::PHY_COUNT_STORE + 0x10 * p + 4 * w,
                                              pCounts_UL[p][w]));
  using COUNTER = uint32_t (CQuarlMaBoard::*)(uint32_t, uint32_t, uint32_t *);
  const COUNTER pCounters[] = {&CQuarlMaBoard::IP_GetPacketCount, &CQuarlMaBoard::IP_GetPacketErrorCount,
                               &CQuarlMaBoard::IP_GetPacketDiscardedCount, &CQuarlMaBoard::IP_GetTotalBitrate};
  auto Counts = [&](uint32_t Port_E) {
    std::vector<uint32_t> Values;
    for (COUNTER pCounter : pCounters) {
      uint32_t Value_UL = 0xFFFF;
      EXPECT_EQ(uint32_t(ZEPERR_NOERROR), (B.*pCounter)(Port_E, 0, &Value_UL)) << ErrorText();
      Values.push_back(Value_UL);
    }
    return Values;
  };
  EXPECT_EQ((std::vector<uint32_t>{100, 2, 3, 0}), Counts(ZEP_IP_BRD_ETHERNETPORT_ETH_1));
  EXPECT_EQ((std::vector<uint32_t>{7, 8, 9, 0}), Counts(ZEP_IP_BRD_ETHERNETPORT_ETH_0));
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR), B.IP_ResetEthCount(ZEP_IP_BRD_ETHERNETPORT_ETH_1, 0));
  EXPECT_EQ((std::vector<uint32_t>{0, 0, 0, 0}), Counts(ZEP_IP_BRD_ETHERNETPORT_ETH_1));
  EXPECT_EQ((std::vector<uint32_t>{7, 8, 9, 0}), Counts(ZEP_IP_BRD_ETHERNETPORT_ETH_0));
}

TEST_F(QuarlMaTest, BoardTimeIsTheLatchedCounter) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlma"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  PlatformTest_NS::ExpectBoardTimeCountsTheClock(mBoard, Node());
}

TEST_F(QuarlMaTest, CompanionCardTimecodeAndPresence) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlma"));
  // The companion card's LTC and its presence bit.
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 365, 0x1 | 1u << 3 | 1u << 22 | 1u << 29));
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0x00, 0x00700000 | 1u << 26));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  int32_t Present_i = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_DetectCompanionCard(mBoard, ZEP_COMPANION_CARD_TYPE(0), &Present_i)) << ErrorText();
  EXPECT_EQ(1, Present_i);

  // 10:20:30:12 at 25 frames per second, locked.
  const uint64_t Ltc_ULL = 2ull << 0 | 1ull << 8 | 0ull << 16 | 3ull << 24 | 0ull << 32 | 2ull << 40 | 0ull << 48 |
                           1ull << 56;
  ASSERT_TRUE(SimControl_NS::WithStreamDevice(Node(), [&](SimState_NS::SimStreamDevice &D_X) {
    D_X.LtcBits_ULL = Ltc_ULL;
    D_X.LtcInfo_UL = 1 | 2u << 1;
  }));
  int Locked_i = 0;
  float Rate_f = 0;
  ZEP_TIMECODE Tc_X{};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetTimecode(mBoard, ZEP_TC_SRC_LTC_COMPANION_CARD, &Locked_i, &Rate_f, &Tc_X))
      << ErrorText();
  EXPECT_EQ(1, Locked_i);
  EXPECT_EQ(25.0f, Rate_f);
  EXPECT_EQ(10, Tc_X.Hours_UB);
  EXPECT_EQ(20, Tc_X.Minutes_UB);
  EXPECT_EQ(30, Tc_X.Seconds_UB);
  EXPECT_EQ(12, Tc_X.Frames_UB);
  // Unlocked: the LTC source is unlocked.
  ASSERT_TRUE(SimControl_NS::WithStreamDevice(Node(), [&](SimState_NS::SimStreamDevice &D_X) { D_X.LtcInfo_UL = 2u << 1; }));
  EXPECT_EQ(ZEPERR_LTCSOURCEUNLOCKED, ZEP_GetTimecode(mBoard, ZEP_TC_SRC_LTC_COMPANION_CARD, &Locked_i, &Rate_f, &Tc_X));
  // The on-board source, once offered, is a bad argument on this board.
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), Board().GetTimeCode(1, &Locked_i, &Rate_f, &Tc_X));
}

TEST_F(QuarlMaTest, CapturedVbiLinesFillTheTableOfSixtyFour) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlma"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  std::vector<SDI_VBILINE> Lines(65, SDI_VBILINE{21, 0, 1});
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), Board().SDI_RxConfigCapturedVbiLines(1, 0, Lines.data(), 65));
  // Two lines: their entries, then the "no line" filler up to 64; the last
  // entry of RX1's table is select 0x6BF.
  SimControl_NS::ClearRequestLog();
  Lines[1] = SDI_VBILINE{22, 1, 0};
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR), Board().SDI_RxConfigCapturedVbiLines(1, 0, Lines.data(), 2));
  EXPECT_EQ(128u, SimControl_NS::CountRequests(IOCTL_REGISTER_ACCESS, Node()));
  EXPECT_EQ((1u << 10 | 0x280) + 63, Register(0xE0));
  EXPECT_EQ(0x7FFu, Register(0xE8));
  // Sixty-four lines leave no filler: the last entry is the last line.
  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR), Board().SDI_RxConfigCapturedVbiLines(1, 0, Lines.data(), 64));
  EXPECT_EQ(128u, SimControl_NS::CountRequests(IOCTL_REGISTER_ACCESS, Node()));
  EXPECT_EQ(21u | 0x800, Register(0xE8));
}
