// The exported IP board and PTP calls on the IP test platform: forwarding,
// refusals at the C boundary, PTP support, profile data sets and records.

#include "core/Api/ZephrinHD_Internal.h"
#include "ip/IpTestFixture.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>

namespace {

// Each exported board call has to find the IP extension behind the handle first, so the same three
// unsuitable handles go through the whole list of calls.
TEST_F(IpTest, CallsRefuseHandlesWithoutAnIpExtension) {
  // A board of another family and a handle that is no board.
  CStreamTestBoard Other(1);
  // This board really is open, so its handle is a valid one. It is refused only because it lacks
  // the IP extension.
  ASSERT_EQ(ZEPERR_NOERROR, Other.OpenBoard(1, nullptr, 0, 0, nullptr, 0)) << TakeErrorText();
  uint64_t pNotABoard_ULL[64] = {}; // a foreign object: its tag words read as no board
  uint32_t Value_UL = 0;
  ZEP_IP_BRD_IGMP_VERSION Version_E{};
  ZEP_PTP_PORT_STATE State_E{};
  ZEP_IP_LLDP_MANDATORY_TLV Tlv_X{};
  ZEP_IP_DHCP_STATUS Dhcp_X{};
  ZEP_PTP_CONFIGURATION Ptp_X{};
  // The three handles fail for different reasons: a board without the extension, memory that holds
  // no board, and null.
  for (void *Handle : {Other.GetHandle(), static_cast<void *>(pNotABoard_ULL), static_cast<void *>(nullptr)}) {
    // A braced list is evaluated from left to right, so the index in a failure message counts the
    // calls from zero as written. Output pointers are real here, because a null one could be
    // refused first with a different error.
    const uint32_t Results[] = {
        ZEP_SetEthernetPortProperty(Handle, static_cast<ZEP_IP_BRD_ETHERNETPORT>(0), ZEP_IP_BRD_EP_IP_ADDR, 1),
        ZEP_GetEthernetPortProperty(Handle, static_cast<ZEP_IP_BRD_ETHERNETPORT>(0), ZEP_IP_BRD_EP_IP_ADDR, &Value_UL),
        ZEP_EnableDHCP(Handle, 0),
        ZEP_DisableDHCP(Handle, 0),
        ZEP_GetDHCPStatus(Handle, 0, &Dhcp_X),
        ZEP_JoinMulticastGroup(Handle, 0, 0xE0000001),
        ZEP_LeaveMulticastGroup(Handle, 0, 0xE0000001),
        ZEP_SetMulticastFilterMode(Handle, 0, 0xE0000001, static_cast<ZEP_IP_BRD_FILTERMODEMULTICAST>(0)),
        ZEP_AddMulticastSource(Handle, 0, 0xE0000001, 1),
        ZEP_RemoveMulticastSource(Handle, 0, 0xE0000001, 1),
        ZEP_SetMulticastVersion(Handle, static_cast<ZEP_IP_BRD_IGMP_VERSION>(1)),
        ZEP_GetMulticastVersion(Handle, &Version_E),
        ZEP_EnableLLDP(Handle, 0, static_cast<ZEP_IP_BRD_LLDP_MAC_ADDRESS_MODE>(0), Tlv_X, nullptr, 0),
        ZEP_DisableLLDP(Handle, 0, Tlv_X),
        ZEP_GetPTPPortState(Handle, &State_E, &Value_UL),
        ZEP_GetPTPTime(Handle, &Value_UL, &Value_UL),
        ZEP_GetPTPOffset(Handle, &Value_UL, &Value_UL),
        ZEP_SetPTPConfiguration(Handle, Ptp_X),
        ZEP_GetPTPConfiguration(Handle, &Ptp_X),
    };
    for (size_t k = 0; k < std::size(Results); ++k)
      EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), Results[k]) << "call " << k;
  }
  EXPECT_NE(std::string::npos, TakeErrorText().find("Invalid board handle"));
}

// Follows each kind of call through to the simulated board and back, then tries the arguments that
// must be stopped on the way.
TEST_F(IpTest, BoardCallsForwardAndRefuseWhatCannotBeFollowed) {
  uint32_t Value_UL = 0;
  // The value is written to port 1 and read back from the same port, which shows that the port
  // number reaches the board in both calls.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetEthernetPortProperty(Board(), static_cast<ZEP_IP_BRD_ETHERNETPORT>(1), ZEP_IP_BRD_EP_IP_ADDR, 0xC0A80102));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetEthernetPortProperty(Board(), static_cast<ZEP_IP_BRD_ETHERNETPORT>(1), ZEP_IP_BRD_EP_IP_ADDR, &Value_UL));
  EXPECT_EQ(0xC0A80102u, Value_UL);
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), ZEP_GetEthernetPortProperty(Board(), static_cast<ZEP_IP_BRD_ETHERNETPORT>(9), ZEP_IP_BRD_EP_IP_ADDR, &Value_UL));
  // A missing output pointer has its own error code, distinct from the one for a port that does
  // not exist.
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPOINTER), ZEP_GetEthernetPortProperty(Board(), static_cast<ZEP_IP_BRD_ETHERNETPORT>(0), ZEP_IP_BRD_EP_PACKET_COUNT, nullptr));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPOINTER), ZEP_GetDHCPStatus(Board(), 0, nullptr));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPOINTER), ZEP_GetMulticastVersion(Board(), nullptr));

  EXPECT_EQ(ZEPERR_NOERROR, ZEP_EnableDHCP(Board(), 1));
  ZEP_IP_DHCP_STATUS Dhcp_X{};
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetDHCPStatus(Board(), 1, &Dhcp_X));
  // The flag is read from the status of port 1, the port enabled just before.
  EXPECT_EQ(1u, Dhcp_X.Enabled_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_DisableDHCP(Board(), 1));

  EXPECT_EQ(ZEPERR_NOERROR, ZEP_JoinMulticastGroup(Board(), 0, 0xEFFFFFFF));
  // The highest IPv4 multicast group is 0xEFFFFFFF, accepted above. The very next number is
  // outside the range and is refused.
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), ZEP_JoinMulticastGroup(Board(), 0, 0xF0000000));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetMulticastVersion(Board(), ZEP_IP_BRD_IGMP_VERSION_V2_AND_V3));
  // Starting from a different version makes sure that the value compared below was written by the
  // call.
  ZEP_IP_BRD_IGMP_VERSION Version_E = ZEP_IP_BRD_IGMP_VERSION_V2;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetMulticastVersion(Board(), &Version_E));
  EXPECT_EQ(ZEP_IP_BRD_IGMP_VERSION_V2_AND_V3, Version_E);

  // LLDP: a count of 0 ignores the array; a count without one is refused
  // before anything is read.
  ZEP_IP_LLDP_MANDATORY_TLV Tlv_X{};
  Tlv_X.TimeToLive_UW = 120;
  Tlv_X.ChassisIdLength_UW = 6;
  // The pointer 0x10 cannot be read, so touching the array in spite of the zero count would crash
  // the test.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_EnableLLDP(Board(), 0, ZEP_IP_BRD_LLDP_MAC_ADDRESS_NEAREST_BRIDGE, Tlv_X,
                                           reinterpret_cast<ZEP_IP_LLDP_OPTIONAL_TLV *>(0x10), 0));
  EXPECT_TRUE(mpBoard->mLldpOptionals.back().empty());
  // Here the count promises four entries and the pointer is null, the opposite case.
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPOINTER), ZEP_EnableLLDP(Board(), 0, static_cast<ZEP_IP_BRD_LLDP_MAC_ADDRESS_MODE>(0), Tlv_X, nullptr, 4));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_DisableLLDP(Board(), 0, Tlv_X));
}

// The checks build on one another: the simulated status is changed step by step, and output
// variables carry over from call to call.
TEST_F(IpTest, PtpCalls) {
  // Declared as a program written to the declarations would.
  ZEP_PTP_PORT_STATE State_UL = static_cast<ZEP_PTP_PORT_STATE>(0xAA);
  // The outputs start with recognisable patterns, so a call that leaves them alone can be told
  // from one that writes zero.
  unsigned Locked_UL = 0xBB;
  uint32_t Seconds_UL = 0x11, Nanoseconds_UL = 0x22;
  // Pointers are checked before the handle and the PTP support.
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPOINTER), ZEP_GetPTPPortState(nullptr, &State_UL, nullptr));
  // The handle is good in this case, so the error can only come from the missing pointer.
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPOINTER), ZEP_GetPTPTime(Board(), nullptr, &Nanoseconds_UL));
  EXPECT_NE(std::string::npos, TakeErrorText().find("Invalid input pointers"));

  // The offset of 3 seconds and 500 nanoseconds is already in the status while the port is
  // listening. What follows therefore depends on the state and not on missing data.
  mpBoard->mIpStatus_X.PtpSyncStatus_UL = ZEP_PTP_PORT_STATE_LISTENING;
  mpBoard->mIpStatus_X.PtpLocked_UL = 0;
  mpBoard->mIpStatus_X.PtpOffsetSeconds_UL = 3;
  mpBoard->mIpStatus_X.PtpOffsetNanoseconds_UL = 500;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetPTPPortState(Board(), &State_UL, &Locked_UL));
  EXPECT_EQ(ZEP_PTP_PORT_STATE_LISTENING, State_UL);
  EXPECT_EQ(0u, Locked_UL);
  // No master yet: the offset is left as it was.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetPTPOffset(Board(), &Seconds_UL, &Nanoseconds_UL));
  // The call reported no error and yet wrote nothing. A caller has to give its variables a value
  // beforehand or look at the port state.
  EXPECT_EQ(0x11u, Seconds_UL);
  EXPECT_EQ(0x22u, Nanoseconds_UL);
  // State and lock flag change together, and the same offset is now handed over.
  mpBoard->mIpStatus_X.PtpSyncStatus_UL = ZEP_PTP_PORT_STATE_SLAVE;
  mpBoard->mIpStatus_X.PtpLocked_UL = 1;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetPTPOffset(Board(), &Seconds_UL, &Nanoseconds_UL));
  EXPECT_EQ(3u, Seconds_UL);
  EXPECT_EQ(500u, Nanoseconds_UL);
  // A sync status beyond the port states reads as the count value.
  mpBoard->mIpStatus_X.PtpSyncStatus_UL = 40;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetPTPPortState(Board(), &State_UL, &Locked_UL));
  // 40 is not a known state, so the caller gets the count value, which it can test for, and no
  // number outside the enumeration.
  EXPECT_EQ(NB_ZEP_PTP_PORT_STATE, State_UL);
  // A board error leaves the outputs alone.
  mpBoard->mFail["IP_GetIPStatus"] = ZEPERR_TIMEOUT;
  // The pattern is put back because the variable holds the count value from the call before, and a
  // write would be harder to notice.
  State_UL = static_cast<ZEP_PTP_PORT_STATE>(0xAA);
  EXPECT_EQ(uint32_t(ZEPERR_TIMEOUT), ZEP_GetPTPPortState(Board(), &State_UL, &Locked_UL));
  EXPECT_EQ(0xAAu, static_cast<uint32_t>(State_UL));
  mpBoard->mFail.clear();

  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetPTPTime(Board(), &Seconds_UL, &Nanoseconds_UL));
  // The board keeps seconds in a wider type than the caller's 32-bit variable, so the upper part
  // is dropped.
  EXPECT_EQ(5u, Seconds_UL) << "the low 32 bits of the board's seconds";
  EXPECT_EQ(42u, Nanoseconds_UL);

  ZEP_PTP_CONFIGURATION Config_X{};
  Config_X.MulticastAddress_UL = 0xE0000181;
  Config_X.DefaultDS_X.DomainNumber_UB = 127;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetPTPConfiguration(Board(), Config_X));
  // The list keeps the profiles that reached the board. Its size is checked again at the end.
  ASSERT_EQ(1u, mpBoard->mPtpProfilesSet.size());
  EXPECT_EQ(127u, mpBoard->mPtpProfilesSet[0].DefaultDS_X.DomainNumber_UB);
  // Reading takes its data from this field and not from the list of profiles set, so the test has
  // to fill it by hand.
  mpBoard->mPtpProfile_X = Config_X;
  ZEP_PTP_CONFIGURATION Read_X{};
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetPTPConfiguration(Board(), &Read_X));
  EXPECT_EQ(0xE0000181u, Read_X.MulticastAddress_UL);
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPOINTER), ZEP_GetPTPConfiguration(Board(), nullptr));

  // A board without PTP refuses every board call with its own text.
  mpBoard->mIp.Ptp = 0;
  // Taking the text empties it, so the search below cannot match a message from an earlier call.
  TakeErrorText();
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEP_GetPTPPortState(Board(), &State_UL, &Locked_UL));
  EXPECT_NE(std::string::npos, TakeErrorText().find("PTP not supported on this board"));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEP_SetPTPConfiguration(Board(), Config_X));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEP_GetPTPTime(Board(), &Seconds_UL, &Nanoseconds_UL));
  // The missing pointer is still reported first, even on a board without PTP.
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPOINTER), ZEP_GetPTPPortState(Board(), &State_UL, nullptr));
  // The list has not grown, so the refused configuration was stopped before the board.
  EXPECT_EQ(1u, mpBoard->mPtpProfilesSet.size());
}

// The internal calls follow the same order of checks as the public ones: pointer, then handle,
// then PTP support.
TEST_F(IpTest, InternalPtpCalls) {
  uint32_t Count_UL = 0xAB;
  // The pointer is looked at before the handle.
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPOINTER), ZEPI_GetPTPReceivedPackets(nullptr, nullptr));
  EXPECT_NE(std::string::npos, TakeErrorText().find("Invalid input pointers"));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEPI_GetPTPReceivedPackets(nullptr, &Count_UL));
  // A refused handle leaves the output untouched, here the pattern 0xAB.
  EXPECT_EQ(0xABu, Count_UL);

  mpBoard->mIpStatus_X.PtpRxPackets_UL = 321;
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_GetPTPReceivedPackets(Board(), &Count_UL));
  EXPECT_EQ(321u, Count_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_SetPTPTime(Board(), 0xFFFFFFF0, 999));
  ASSERT_EQ(1u, mpBoard->mPtpTimesSet.size());
  // The seconds are widened to 64 bits without a sign. 0xFFFFFFF0 must not turn into a huge number
  // with its upper half filled with ones.
  EXPECT_EQ(0xFFFFFFF0ull, mpBoard->mPtpTimesSet[0].first);
  EXPECT_EQ(999u, mpBoard->mPtpTimesSet[0].second);
  ZEP_PTP_CONFIGURATION Config_X{};
  // The internal call lets the caller choose the first flag and sends 0 as the second. The public
  // call takes no flag and sends 0 and 1, so the two can be told apart by the board.
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_SetPTPConfiguration(Board(), Config_X, 5));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetPTPConfiguration(Board(), Config_X));
  ASSERT_EQ(2u, mpBoard->mPtpProfileFlags.size());
  EXPECT_EQ(std::make_pair(5, 0), mpBoard->mPtpProfileFlags[0]);
  EXPECT_EQ(std::make_pair(0, 1), mpBoard->mPtpProfileFlags[1]);

  // From here the handle stays valid and only the PTP support is missing, so the refusals below
  // come from that check alone.
  mpBoard->mIp.Ptp = 0;
  TakeErrorText();
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEPI_SetPTPTime(Board(), 1, 2));
  EXPECT_NE(std::string::npos, TakeErrorText().find("PTP not supported on this board"));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEPI_SetPTPConfiguration(Board(), Config_X, 0));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), ZEPI_GetPTPReceivedPackets(Board(), &Count_UL));
}

TEST(PtpProfileTest, DataSetsFromAProfile) {
  // Holds only the fields that differ between the two profiles. What they have in common is
  // written out in the loop.
  struct Expected {
    uint32_t Profile_UL;
    uint8_t Priority1, Priority2, Domain;
    int8_t LogMinDelayReq, LogAnnounce;
  };
  // The intervals are powers of two in seconds: -3 is an eighth of a second, -2 a quarter, 0 one
  // second and 1 two seconds.
  for (const Expected &E : {Expected{ZEP_PTP_PROFILE_ST2059_2, 128, 128, 127, -3, -2},
                            Expected{ZEP_PTP_PROFILE_AES67, 255, 255, 0, 0, 1}}) {
    ZEP_PTP_DEFAULT_DS Default_X;
    ZEP_PTP_PORT_DS Port_X;
    // Filling both records with 0x5A exposes a field that the call forgets. Zeroed memory would
    // hide it wherever 0 is expected.
    std::memset(&Default_X, 0x5A, sizeof(Default_X));
    std::memset(&Port_X, 0x5A, sizeof(Port_X));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_CreatePTPDSFromProfile(static_cast<ZEP_PTP_PROFILE>(E.Profile_UL), &Default_X, &Port_X));
    EXPECT_EQ(1u, Default_X.NumberPorts_UW);
    EXPECT_EQ(255u, Default_X.ClockClass_UB);
    EXPECT_EQ(0xFEu, Default_X.ClockAccuracy_UB);
    EXPECT_EQ(1000u, Default_X.OffsetScaledLogVariance_UW);
    EXPECT_EQ(E.Priority1, Default_X.Priority1_UB);
    EXPECT_EQ(E.Priority2, Default_X.Priority2_UB);
    EXPECT_EQ(E.Domain, Default_X.DomainNumber_UB);
    EXPECT_EQ(0u, Port_X.PortIdentity_UW);
    EXPECT_EQ(E.LogMinDelayReq, Port_X.LogMinDelayReqInterval_B);
    EXPECT_EQ(0u, Port_X.PeerMeanPathDelay_UL);
    EXPECT_EQ(E.LogAnnounce, Port_X.LogAnnounceInterval_B);
    EXPECT_EQ(3u, Port_X.AnnounceReceiptTimeout_UB);
    EXPECT_EQ(-3, Port_X.LogSyncInterval_B);
    EXPECT_EQ(uint32_t(ZEP_PTP_DELAYMECHANISM_E2E), Port_X.DelayMechanism_E);
    EXPECT_EQ(-3, Port_X.LogMinPDelayReqInterval_B);
    EXPECT_EQ(2u, Port_X.VersionNumber_UB);
  }
  // An unknown profile writes only what every profile shares.
  ZEP_PTP_DEFAULT_DS Default_X;
  ZEP_PTP_PORT_DS Port_X;
  // The pattern is laid down again, so the bytes that survive mark the fields an unknown profile
  // does not set.
  std::memset(&Default_X, 0x5A, sizeof(Default_X));
  std::memset(&Port_X, 0x5A, sizeof(Port_X));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_CreatePTPDSFromProfile(static_cast<ZEP_PTP_PROFILE>(5), &Default_X, &Port_X));
  EXPECT_EQ(1u, Default_X.NumberPorts_UW);
  EXPECT_EQ(0xFEu, Default_X.ClockAccuracy_UB);
  // The clock class stays untouched although both known profiles set it to 255. It belongs to the
  // values written per profile, not to the shared ones, and the sync interval behaves the same
  // way.
  EXPECT_EQ(0x5Au, Default_X.ClockClass_UB);
  EXPECT_EQ(0x5Au, Default_X.Priority1_UB);
  EXPECT_EQ(0x5Au, Default_X.DomainNumber_UB);
  EXPECT_EQ(0x5A, Port_X.LogSyncInterval_B);
  // The four fill bytes of this 32-bit field are all still in place.
  EXPECT_EQ(0x5A5A5A5Au, Port_X.PeerMeanPathDelay_UL);
  EXPECT_EQ(2u, Port_X.VersionNumber_UB);
  EXPECT_EQ(uint32_t(ZEP_PTP_DELAYMECHANISM_E2E), Port_X.DelayMechanism_E);

  // Both records are required, so either one missing is refused.
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPOINTER), ZEP_CreatePTPDSFromProfile(static_cast<ZEP_PTP_PROFILE>(0), &Default_X, nullptr));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPOINTER), ZEP_CreatePTPDSFromProfile(static_cast<ZEP_PTP_PROFILE>(0), nullptr, &Port_X));
}

// Checks the trace text that the calls write on entry and exit, including exits with an error.
TEST_F(IpTest, CallsWriteTheirRecords) {
  ZEP_IP_LLDP_MANDATORY_TLV Tlv_X{};
  Tlv_X.ChassisIdSubtype_E = 4;
  Tlv_X.TimeToLive_UW = 1;
  // The mask switches the records on and must be set before the calls. It goes back to 0
  // afterwards so that later tests stay quiet.
  GL_DbgMask_UL = 0x3000;
  StderrCapture Capture;
  ZEP_EnableLLDP(Board(), 1, static_cast<ZEP_IP_BRD_LLDP_MAC_ADDRESS_MODE>(2), Tlv_X, nullptr, 0);
  ZEP_GetEthernetPortProperty(Board(), static_cast<ZEP_IP_BRD_ETHERNETPORT>(0), ZEP_IP_BRD_EP_IP_ADDR, nullptr);
  ZEP_EnableDHCP(Board(), 1);
  ZEP_CreatePTPDSFromProfile(static_cast<ZEP_PTP_PROFILE>(1), nullptr, nullptr);
  // The text is taken before any check, so what the checks print is not mixed into it.
  std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  std::vector<std::string> Lines;
  // The first group is the call's name and the second the arrow with the rest of the line. The
  // bracketed field between them is matched but left out of the comparison, as are lines of any
  // other shape.
  std::regex Record(R"(ZEP \[(\w+)\] \[[^\]]+\] ((-->|<--) API:[^\n]*)\n)");
  // An iterator built without arguments marks the end of the matches.
  for (std::sregex_iterator It(Trace.begin(), Trace.end(), Record), End; It != End; ++It)
    Lines.push_back((*It)[1].str() + " " + (*It)[2].str());
  char pBoard_c[32];
  // The board's address changes from run to run, so the expected text is built from the real
  // handle. It needs 18 characters and the closing zero, which fits in 32.
  std::snprintf(pBoard_c, sizeof(pBoard_c), "0x%016llx", static_cast<unsigned long long>(
                                                              reinterpret_cast<uintptr_t>(Board())));
  const std::string B = pBoard_c;
  // An entry line and an exit line are expected for each call, in the order of the calls. For the
  // mandatory LLDP record only its chassis subtype, 4, appears. The two exits with 0x00000007 are
  // the calls given null pointers, and the property call shows 0xffffffff where no value could be
  // read.
  const std::vector<std::string> Expected = {
      "ZEP_EnableLLDP --> API:enter;ih:" + B + ";v:0x00000001;v:0x00000002;v:0x00000004;p:0x0000000000000000;"
                                               "v:0x00000000;",
      "ZEP_EnableLLDP <-- API:exit;0x00000000;",
      "ZEP_GetEthernetPortProperty --> API:enter;ih:" + B + ";v:0x00000000;v:0x00000005;p:0x0000000000000000;",
      "ZEP_GetEthernetPortProperty <-- API:exit;0x00000007;0xffffffff;",
      "ZEP_EnableDHCP --> API:enter;ih:" + B + ";0x00000001;",
      "ZEP_EnableDHCP <-- API:exit;0x00000000;",
      "ZEP_CreatePTPDSFromProfile --> API:enter;v:0x00000001;p:0x0000000000000000;p:0x0000000000000000;",
      "ZEP_CreatePTPDSFromProfile <-- API:exit;0x00000007;",
  };
  // The lists are compared as a whole, so an extra, missing or reordered record fails as well, and
  // the full trace is printed for comparison.
  EXPECT_EQ(Expected, Lines) << Trace;
}

} // namespace
