/*
 * Stands in for IP hardware so that the library's IP code can run in tests. CIpTestBoard registers
 * one CIpTestBrdExt, which owns the stream manager and hands it to the streams it creates; a
 * stream asks its IP property manager first and its base second. What the IP code wants from the
 * hardware ends in CIpTestContract, which answers from public members that a test may change
 * between calls. Its action methods and status reads pass through Call, which logs the name and
 * returns a failure if the test planned one.
 */
#pragma once
// A test-only IP platform on the simulated "kavra-quarlk": the stream test
// board with an IP board extension (under 0x05000000 and the ST 2110
// processing-mode family 0x20000000) that embeds the library's IP network
// manager, and the whole IIpBrd contract answered from what the test sets.
// Calls are recorded with the records they carried; the ARP wait runs on a
// virtual clock that each sleep advances.

#include "core/Ip/IIpBrd.h"
#include "core/Ip/IpStreamBrdManager.h"
#include "core/Ip/IpStreamPropertyManager.h"
#include "stream/StreamTestBoard.h"
#include "core/Components/FamilyChannelReservationComponents.h"

#include <map>
#include <string>
#include <vector>

// The top byte tells the two families apart; ValidateProcessingMode compares just that byte.
enum : uint32_t { IP_TEST_EXT_ID = 0x05000000, IP_TEST_PROCMODE_FAMILY = 0x20000000 };

// A stream of the test platform: the IP stream properties first, then the
// stream's base.
class CIpTestStream : public CTestStream {
public:
  // The property manager gets this stream and the extension's manager, so the streams of one
  // extension work on the same IP state.
  CIpTestStream(CStreamingBrdExt *pExt, uint32_t Record_UL, void *pUser, CIpStreamBrdManager &Manager)
      : CTestStream(pExt, Record_UL, pUser), mProperties(*this, Manager) {}
  uint32_t SetStreamProperty(uint32_t Property_UL, uint32_t Value_UL) override {
    uint32_t Result_UL = mProperties.SetStreamProperty(Property_UL, Value_UL);
    // Only ZEPERR_NOTFOUND means that the id is not an IP property. Any other result is final: a
    // ZEPERR_READONLYPROPERTY, for example, must reach the caller and not be replaced by the
    // base's answer.
    return Result_UL == ZEPERR_NOTFOUND ? CTestStream::SetStreamProperty(Property_UL, Value_UL) : Result_UL;
  }
  uint32_t GetStreamProperty(uint32_t Property_UL, int Detect_i, uint32_t *pValue_UL) override {
    uint32_t Result_UL = mProperties.GetStreamProperty(Property_UL, Detect_i, pValue_UL);
    // Reads follow the same rule as writes, with Detect_i handed on unchanged.
    return Result_UL == ZEPERR_NOTFOUND ? CTestStream::GetStreamProperty(Property_UL, Detect_i, pValue_UL)
                                        : Result_UL;
  }

private:
  CIpStreamPropertyManager mProperties;
};

// The IP extension of the test platform: a streaming extension for the
// ST 2110 processing modes whose shared slice is followed by the manager's.
class CIpTestBrdExt : public CTestStreamingBrdExt, public IIpBrdExt {
public:
  explicit CIpTestBrdExt(CBoard *pBoard) : CTestStreamingBrdExt(pBoard), mManager(this) {}
  CIpStreamBrdManager *GetIpStreamBrdManager() override { return &mManager; }

  uint32_t SetBoardProperty(uint32_t Property_UL, uint32_t Value_UL) override {
    // Unlike stream properties, board properties have no fallback: the manager's answer is
    // returned even when it does not know the id.
    return mManager.SetBoardProperty(Property_UL, Value_UL);
  }
  uint32_t GetBoardProperty(uint32_t Property_UL, int, uint32_t *pValue_UL) override {
    return mManager.GetBoardProperty(Property_UL, pValue_UL);
  }
  uint32_t GetBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL) override {
    return mManager.GetBoardCapability(Capability_UL, pValue_UL);
  }
  uint32_t GetSharedInfoSize() override {
    // This sum and the offset in SetSharedInfoPtr must describe the same layout, the streaming
    // part first and the manager's slice directly behind it.
    return CStreamingBrdExt::GetSharedInfoSize() + mManager.GetSharedInfoSize();
  }
  void SetSharedInfoPtr(unsigned char *pStart) override {
    CStreamingBrdExt::SetSharedInfoPtr(pStart);
    // The qualified call is needed because GetSharedInfoSize is overridden to return the total. If
    // the streaming part took 100 bytes and the manager 40, the slice must start at 100; the
    // unqualified call would give 140 and place it past the end of the block.
    mManager.SetSharedInfoPtr(pStart + CStreamingBrdExt::GetSharedInfoSize());
  }
  uint32_t ResetBrdExt() override {
    // The streaming part is reset before the manager, and the manager's result is the one
    // reported.
    CStreamingBrdExt::ResetBrdExt();
    return mManager.ResetPropManager();
  }

protected:
  std::unique_ptr<CBrdStream> CreateStream(uint32_t Record_UL, void *pUser) override {
    return std::make_unique<CIpTestStream>(this, Record_UL, pUser, mManager);
  }
  // A range test, so it relies on the values of the accepted stream types lying between 0 and
  // ZEP_ST_TX1.
  bool ValidateStreamType(uint32_t Type_UL) override { return Type_UL <= ZEP_ST_TX1; }
  bool ValidateProcessingMode(uint32_t ProcMode_UL, uint32_t) override {
    // Only the top byte counts: 0x20000012 is accepted and 0x05000000 is not.
    return (ProcMode_UL & 0xFF000000) == IP_TEST_PROCMODE_FAMILY;
  }

private:
  CIpStreamBrdManager mManager;
};

// Sleeping returns at once and just moves the time on: from 1000, three sleeps of 10 ms lead to
// 1030 with mSleeps_UL at 3. Reading the time does not advance it, so a wait has to sleep to reach
// its deadline.
class CIpTestWaitClock : public IIpWaitClock {
public:
  uint64_t mNow_ULL = 1000;
  uint32_t mSleeps_UL = 0;
  uint64_t NowMs() override { return mNow_ULL; }
  void SleepMs(uint32_t Ms_UL) override {
    ++mSleeps_UL;
    mNow_ULL += Ms_UL;
  }
};

// The IIpBrd contract of the test platforms, answered from what a test sets
// and recording what the IP code asked.
class CIpTestContract : public IIpBrd {
public:
  // ---- What the test sets ------------------------------------------------------------------------
  struct IpCaps {
    // By default the board has SPS, PTP and the ST 2110 essences but neither ST 2022-5, ST 2022-6
    // nor DHCP. The capability queries read these members at each call, so a test can withdraw a
    // feature while a stream is open.
    uint32_t St2022_5 = 0, St2022_6 = 0, St2022_7 = 1, St2110_10 = 1, St2110_20 = 1, St2110_30 = 1, St2110_40 = 1,
             AudioDepth = 0, ArpIgmp = 1, Sps = 1, Ptp = 1, Ports = 2, Igmpv3 = 1, Dhcp = 0, Lldp = 1;
  } mIp;
  // Factory and custom addresses differ from each other and between ports, so a mix-up of source
  // or port shows in the value read.
  uint64_t pFactoryMac_ULL[2] = {0x0000A1B2C3D4E5F6ull, 0x0000A1B2C3D4E5F7ull};
  uint64_t pCustomMac_ULL[2] = {0x0000020000000001ull, 0x0000020000000002ull};
  ZEP_IP_DHCP_STATUS mDhcp_X{0, 0};
  IP_EPIP_CONFIG mBoardIpConfig_X{0x0A000005, 0xFFFFFF00, 0x0A000001};
  uint32_t mMulticastState_UL = 1;
  uint32_t mArpState_UL = 2;
  IP_RXCHANNEL_STS mRxStatus_X{};
  IP_TXCHANNEL_STS mTxStatus_X{77};
  IP_CONFIG_STATUS mIpStatus_X{};
  // Needs more than 32 bits on purpose: code that dropped the upper half would return 5.
  uint64_t mPtpSeconds_ULL = 0x100000005ull;
  uint32_t mPtpNanoseconds_UL = 42;
  ZEP_PTP_CONFIGURATION mPtpProfile_X{};
  // Maps a contract method's name to the result it shall return. An entry applies to each later
  // call until it is removed, and a key that matches no method name has no effect.
  std::map<std::string, uint32_t> mFail;
  CIpTestWaitClock mClock;

  // ---- What the IP code asked ----------------------------------------------------------------------
  std::vector<std::string> mCalls;
  // Holds copies of both path records, so a test can look at them after the caller's array is
  // gone.
  struct TxPush {
    uint32_t Type_UL;
    IP_TXCHANNEL_CFG pCfg_X[2];
    int AllEssences_i;
    uint8_t Port_UB;
    int Enable_i, Apply_i;
  };
  std::vector<TxPush> mTxPushes;
  struct RxPush {
    uint32_t Type_UL;
    IP_RXCHANNEL_CFG Cfg_X;
    uint8_t Port_UB;
    int Apply_i;
  };
  std::vector<RxPush> mRxPushes;
  std::vector<std::pair<uint32_t, uint64_t>> mWrittenMacs;
  std::vector<IP_EPIP_CONFIG> mIpConfigs;
  std::vector<uint32_t> mJoinVersions;
  std::vector<ZEP_PTP_CONFIGURATION> mPtpProfilesSet;
  std::vector<std::pair<int, int>> mPtpProfileFlags;
  std::vector<std::pair<uint64_t, uint32_t>> mPtpTimesSet;
  std::vector<std::vector<ZEP_IP_LLDP_OPTIONAL_TLV>> mLldpOptionals;

  uint32_t Call(const char *pName_c) {
    // Logged before the failure lookup, so a call that is made to fail is counted as well.
    mCalls.push_back(pName_c);
    auto It = mFail.find(pName_c);
    // A name without an entry gives 0, and find keeps the lookup from adding one to the map.
    return It == mFail.end() ? 0 : It->second;
  }
  // Compares text and not pointers, since the log holds std::string; each match adds 1.
  size_t Count(const char *pName_c) const {
    size_t n = 0;
    for (const auto &Name : mCalls)
      n += Name == pName_c;
    return n;
  }
  // Starts a new observation window for calls and channel pushes. The other records, such as
  // mWrittenMacs and mIpConfigs, keep growing, and planned failures and set answers stay as they
  // are.
  void Forget() {
    mCalls.clear();
    mTxPushes.clear();
    mRxPushes.clear();
  }

  // ---- IIpBrd ---------------------------------------------------------------------------------------
  uint32_t IP_SupportsSt2022_5() override { return mIp.St2022_5; }
  uint32_t IP_SupportsSt2022_6() override { return mIp.St2022_6; }
  uint32_t IP_SupportsSt2022_7() override { return mIp.St2022_7; }
  uint32_t IP_SupportsSt2110_10() override { return mIp.St2110_10; }
  uint32_t IP_SupportsSt2110_20() override { return mIp.St2110_20; }
  uint32_t IP_SupportsSt2110_30() override { return mIp.St2110_30; }
  uint32_t IP_SupportsSt2110_40() override { return mIp.St2110_40; }
  uint32_t IP_GetAudioOnBoardSampleBufferDepth() override { return mIp.AudioDepth; }
  uint32_t IP_SupportsARP_IGMP() override { return mIp.ArpIgmp; }
  uint32_t IP_SupportsSps() override { return mIp.Sps; }
  uint32_t IP_SupportsPtp() override { return mIp.Ptp; }
  uint32_t IP_GetNbEthernetPorts() override { return mIp.Ports; }
  uint32_t IP_SupportsIGMPv3() override { return mIp.Igmpv3; }
  uint32_t IP_SupportsDHCP() override { return mIp.Dhcp; }
  uint32_t IP_SupportsLLDP() override { return mIp.Lldp; }

  uint32_t IP_WriteCustomMACAddr(uint32_t Port_E, uint64_t Mac_ULL) override {
    mWrittenMacs.emplace_back(Port_E, Mac_ULL);
    return Call("IP_WriteCustomMACAddr");
  }
  // The lowest bit of the port picks the entry, which keeps the index inside the two-element
  // arrays. The address is stored before Call decides the result, so it is filled in even on a
  // planned failure.
  uint32_t IP_ReadMACAddr(int Custom_i, uint32_t Port_E, uint64_t *pMac_ULL) override {
    *pMac_ULL = Custom_i ? pCustomMac_ULL[Port_E & 1] : pFactoryMac_ULL[Port_E & 1];
    return Call("IP_ReadMACAddr");
  }
  uint32_t IP_UseMACAddr(int, uint32_t, uint64_t, int) override { return Call("IP_UseMACAddr"); }
  uint32_t IP_GetPacketCount(uint32_t, uint32_t, uint32_t *pValue_UL) override {
    *pValue_UL = 1234;
    return Call("IP_GetPacketCount");
  }
  uint32_t IP_GetTotalBitrate(uint32_t, uint32_t, uint32_t *pValue_UL) override {
    *pValue_UL = 1000000;
    return Call("IP_GetTotalBitrate");
  }
  uint32_t IP_GetPacketErrorCount(uint32_t, uint32_t, uint32_t *pValue_UL) override {
    *pValue_UL = 3;
    return Call("IP_GetPacketErrorCount");
  }
  uint32_t IP_GetPacketDiscardedCount(uint32_t, uint32_t, uint32_t *pValue_UL) override {
    *pValue_UL = 0;
    return Call("IP_GetPacketDiscardedCount");
  }
  uint32_t IP_ResetEthCount(uint32_t, uint32_t) override { return Call("IP_ResetEthCount"); }
  uint32_t IP_GetIPStatus(uint32_t, uint8_t, IP_CONFIG_STATUS *pStatus_X) override {
    *pStatus_X = mIpStatus_X;
    return Call("IP_GetIPStatus");
  }
  uint32_t IP_GetIPConfig(uint32_t, IP_EPIP_CONFIG *pConfig_X) override {
    *pConfig_X = mBoardIpConfig_X;
    return Call("IP_GetIPConfig");
  }
  uint32_t IP_GetPhyStatus(uint32_t, uint32_t *pConnected_UL) override {
    *pConnected_UL = 1;
    return Call("IP_GetPhyStatus");
  }
  // The configuration is only recorded. IP_GetIPConfig goes on answering mBoardIpConfig_X, so a
  // test that wants the new value read back has to set it there.
  uint32_t IP_SetIPConfig(uint32_t, IP_EPIP_CONFIG Config_X) override {
    mIpConfigs.push_back(Config_X);
    return Call("IP_SetIPConfig");
  }
  uint32_t IP_GetPTPTime(uint32_t, uint64_t *pSeconds_ULL, uint32_t *pNanoseconds_UL) override {
    *pSeconds_ULL = mPtpSeconds_ULL;
    *pNanoseconds_UL = mPtpNanoseconds_UL;
    return Call("IP_GetPTPTime");
  }
  uint32_t IP_SetPTPTime(uint32_t, uint64_t Seconds_ULL, uint32_t Nanoseconds_UL) override {
    mPtpTimesSet.emplace_back(Seconds_ULL, Nanoseconds_UL);
    return Call("IP_SetPTPTime");
  }
  uint32_t IP_GetPTPConfig(uint32_t, IP_PTP_CONFIG *) override { return Call("IP_GetPTPConfig"); }
  uint32_t IP_SetPTPConfig(uint32_t, IP_PTP_CONFIG) override { return Call("IP_SetPTPConfig"); }
  uint32_t IP_GetPTPProfile(uint32_t, ZEP_PTP_CONFIGURATION *pConfiguration_X) override {
    *pConfiguration_X = mPtpProfile_X;
    return Call("IP_GetPTPProfile");
  }
  // Both vectors grow by one per call, so equal indexes belong to the same call.
  uint32_t IP_SetPTPProfile(uint32_t, ZEP_PTP_CONFIGURATION Configuration_X, int A_i, int B_i) override {
    mPtpProfilesSet.push_back(Configuration_X);
    mPtpProfileFlags.emplace_back(A_i, B_i);
    return Call("IP_SetPTPProfile");
  }
  uint32_t IP_JoinMulticastGroup(uint32_t, uint32_t, uint32_t Version_E) override {
    mJoinVersions.push_back(Version_E);
    return Call("IP_JoinMulticastGroup");
  }
  uint32_t IP_LeaveMulticastGroup(uint32_t, uint32_t, uint32_t) override { return Call("IP_LeaveMulticastGroup"); }
  // Only State_UL is written; the rest of the caller's record keeps what it held.
  uint32_t IP_GetMulticastStatus(uint32_t, uint32_t, MULTICAST_STATUS *pStatus_X) override {
    pStatus_X->State_UL = mMulticastState_UL;
    return Call("IP_GetMulticastStatus");
  }
  uint32_t IP_LeaveAllMulticastGroup(uint32_t, uint32_t) override { return Call("IP_LeaveAllMulticastGroup"); }
  uint32_t IP_ResetRXStatusCount(uint32_t, uint32_t) override { return Call("IP_ResetRXStatusCount"); }
  uint32_t IP_ResetTXStatusCount(uint32_t, uint32_t) override { return Call("IP_ResetTXStatusCount"); }
  uint32_t IP_GetRXChannelStatus(uint32_t, IP_RXCHANNEL_STS *pStatus_X) override {
    *pStatus_X = mRxStatus_X;
    return Call("IP_GetRXChannelStatus");
  }
  // The push is recorded with its port and apply flag even when the call is planned to fail, so an
  // entry in mRxPushes does not prove success.
  uint32_t IP_SetRXChannelConfig(uint32_t StreamType_E, IP_RXCHANNEL_CFG Config_X, uint8_t Port_UB,
                                 int Apply_i) override {
    mRxPushes.push_back({StreamType_E, Config_X, Port_UB, Apply_i});
    return Call("IP_SetRXChannelConfig");
  }
  uint32_t IP_GetTXChannelStatus(uint32_t, IP_TXCHANNEL_STS *pStatus_X) override {
    *pStatus_X = mTxStatus_X;
    return Call("IP_GetTXChannelStatus");
  }
  uint32_t IP_SetTXChannelConfig(uint32_t StreamType_E, const IP_TXCHANNEL_CFG *pConfigs_X, int AllEssences_i,
                                 uint8_t Port_UB, int Enable_i, int Apply_i) override {
    // Both elements are read whatever the port argument says, so the caller must pass an array of
    // two records.
    mTxPushes.push_back({StreamType_E, {pConfigs_X[0], pConfigs_X[1]}, AllEssences_i, Port_UB, Enable_i, Apply_i});
    return Call("IP_SetTXChannelConfig");
  }
  uint32_t IP_GetTXStreamIPStatus(uint32_t, uint8_t, IP_STATUS *pStatus_X) override {
    // The state stays the same until the test changes it, so a loop waiting for another one sees
    // no progress, however often it polls.
    pStatus_X->ArpState_UL = mArpState_UL;
    return Call("IP_GetTXStreamIPStatus");
  }
  uint32_t IP_SetDHCPEnable(uint32_t, int Enable_i) override {
    // This setter does change a later answer: IP_GetDHCPStatus returns the new flag, even if this
    // call was planned to fail.
    mDhcp_X.Enabled_UL = static_cast<uint32_t>(Enable_i);
    return Call("IP_SetDHCPEnable");
  }
  uint32_t IP_GetDHCPStatus(uint32_t, ZEP_IP_DHCP_STATUS *pStatus_X) override {
    *pStatus_X = mDhcp_X;
    return Call("IP_GetDHCPStatus");
  }
  uint32_t IP_SetMulticastFilterMode(uint32_t, uint32_t, uint32_t) override {
    return Call("IP_SetMulticastFilterMode");
  }
  uint32_t IP_AddMulticastSource(uint32_t, uint32_t, uint32_t) override { return Call("IP_AddMulticastSource"); }
  uint32_t IP_RemoveMulticastSource(uint32_t, uint32_t, uint32_t) override {
    return Call("IP_RemoveMulticastSource");
  }
  uint32_t IP_EnableLLDP(uint32_t, uint32_t, ZEP_IP_LLDP_MANDATORY_TLV, const ZEP_IP_LLDP_OPTIONAL_TLV *pOptional_X,
                         uint8_t Count_UB) override {
    // Copies Count_UB entries, as the caller's array may not outlive the call. A count of 0
    // records an empty list, which still shows that the call was made.
    mLldpOptionals.emplace_back(pOptional_X, pOptional_X + Count_UB);
    return Call("IP_EnableLLDP");
  }
  uint32_t IP_DisableLLDP(uint32_t, ZEP_IP_LLDP_MANDATORY_TLV) override { return Call("IP_DisableLLDP"); }
  IIpWaitClock &IP_GetWaitClock() override { return mClock; }
};

class CIpTestBoard : public CStreamTestBoard, public CIpTestContract {
public:
  CIpTestBoard() {
    // The lambda keeps a pointer to this board, so it may only run while the board lives. The list
    // is filled with push_back because unique_ptr elements cannot be copied out of an initializer
    // list.
    mMakeReservations = [this] {
      std::vector<std::unique_ptr<IChannelReservationComponent>> List;
      List.push_back(std::make_unique<CIPChannelReservationComponent>(this));
      return List;
    };
  }
  // The board must be closed here, while the contract still exists. CIpTestContract is the later
  // base and is destroyed before CStreamTestBoard, so closing from the base's destructor would
  // come too late for calls into the IP contract.
  ~CIpTestBoard() override { CloseBoard(); }
  // Looks the manager up from the board handle on each call, by the library's own validation, and
  // keeps no pointer of its own.
  CIpStreamBrdManager *Manager() { return CIpStreamBrdManager::ValidateHandle(GetHandle()); }

protected:
  void CreateBrdExts() override {
    // One extension object serves both ids, so a request under either of them reaches the same
    // manager and shared slice.
    AddBrdExt(std::make_unique<CIpTestBrdExt>(this), {IP_TEST_EXT_ID, IP_TEST_PROCMODE_FAMILY});
  }
};
