#pragma once
// The IP board contracts: what an IP board platform implements beside CBoard
// so that the IP extensions reach its network side (IIpBrd, every IP board;
// IIp2022Brd, the ST 2022-6 board), what both IP extensions implement so
// that board-level code reaches their network manager (IIpBrdExt), and the
// records that cross them. Ports are _ZEP_IP_BRD_ETHERNETPORT values,
// channels _ZEP_STREAMTYPE values; results are error codes, capability
// queries answer their value (0 = no). Nothing here is cached: a capability
// is asked again on every use.
//
// Thread class: the extensions call the setting operations with the board
// lock held; status reads and capability queries run without it.

#include "ZephrinHD.h"
#include "ZephrinHD_Ip.h"

#include <cstdint>

class CIpStreamBrdManager;

// One port's copy of a TX channel, built from the manager's shared slice.
struct IP_TXCHANNEL_CFG {
  uint8_t Ttl_UB;
  uint8_t Tos_UB;
  uint64_t MacDst_ULL; // 48 bits used; 0 lets the board resolve it by ARP
  uint32_t IpDst_UL;
  uint32_t PortDst_UL;
  uint64_t MacSrc_ULL; // the port's custom MAC when it uses it, else the factory one
  uint32_t IpSrc_UL;
  uint32_t PortSrc_UL;
  uint32_t Ssrc_UL; // the same for both ports
  uint32_t Enable_UL;
};

// One port of an RX channel.
struct IP_RXCHANNEL_CFG {
  uint32_t IpDst_UL;      // received on port 0
  uint32_t SpsIpDst_UL;   // received on port 1
  uint32_t PortDst_UL;    // the board-level RX UDP port of the stream type
  uint32_t SpsPortDst_UL; // the board-level RX SPS UDP port
  uint32_t Ssrc_UL;       // the board-level RX SSRC
  uint32_t IpSrc_UL;      // source-address filter of the configured port
  uint32_t PortSrc_UL;    // source-port filter of the configured port
  uint32_t PayloadType_UL; // always port 0's, 8 bits used
  uint32_t FilterMask_UL;
  uint32_t Enable_UL;
};

struct IP_EPIP_CONFIG {
  uint32_t IpAddress_UL;
  uint32_t SubnetMask_UL;
  uint32_t Gateway_UL;
};

struct IP_2022_TXCHANNEL_FEC_CFG {
  uint32_t Enable_UL;
  uint32_t LevelB_UL;
  uint32_t BlockAligned_UL;
  uint8_t Columns_UB; // L
  uint8_t Rows_UB;    // D
};

struct IP_RXCHANNEL_STS {
  uint32_t Ttl_UL, Tos_UL, SpsTtl_UL, SpsTos_UL;
  uint32_t Pit_UL; // maximum packet inter-arrival time, ns
  uint32_t DatagramCount_UL;
  uint32_t SpsPit_UL, SpsDatagramCount_UL;
  uint32_t MainValid_UL, SpsValid_UL; // a path's values mean something only while set
  uint32_t AudioPit_UL, AudioDatagramCount_UL, SpsAudioPit_UL, SpsAudioDatagramCount_UL;
  uint32_t AudioTtl_UL, SpsAudioTtl_UL;
  uint32_t AncPit_UL, AncDatagramCount_UL, SpsAncPit_UL, SpsAncDatagramCount_UL;
  uint32_t AncTtl_UL, SpsAncTtl_UL;
};

struct IP_TXCHANNEL_STS {
  uint32_t DatagramCount_UL;
};

// ARP state of a TX destination on one port.
struct IP_STATUS {
  uint32_t ArpState_UL;
};
constexpr uint32_t IP_ARP_STATE_STABLE = 2;

// IGMP membership of one group on one port: 0 not a member, 1 and 2 member.
struct MULTICAST_STATUS {
  uint32_t State_UL;
};

struct IP_2022_RXCHANNEL_STS {
  uint8_t Map_UB, Frame_UB, FRate_UB, Sample_UB;
  uint32_t TimestampDiff_UL; // between the two paths
  uint32_t HeaderValid_UL;
  uint32_t TimestampDiffValid_UL;
};

struct IP_2022_RXCHANNELFEC_STS {
  uint32_t FecPresent_UL;
  uint32_t Columns_UL;
  uint32_t Rows_UL;
};

// The ST 2022-7 path delay of one of the two received streams.
struct IP_PATH_DELAY {
  uint64_t Delay_ULL;
  uint32_t RxPackets_UL;
  uint32_t DelayValid_UL;
};

// The IP status of one port and one channel. The one definition for every
// reader: the PTP calls, the internal PTP packet count and the path delay of
// a receive stream read it by field name.
struct IP_CONFIG_STATUS {
  uint32_t TxPackets_UL;
  uint32_t RxPackets_UL;
  uint32_t ArpTxPackets_UL;
  uint32_t ArpRxPackets_UL;
  uint32_t ArpStatus_UL;
  uint32_t PtpTxPackets_UL;
  uint32_t PtpRxPackets_UL;
  uint32_t PtpSyncStatus_UL; // numbered as _ZEP_PTP_PORT_STATE
  uint32_t PtpLocalSeconds_UL;
  uint32_t PtpLocalNanoseconds_UL;
  uint32_t PtpOffsetSeconds_UL;
  uint32_t PtpOffsetNanoseconds_UL;
  uint32_t PtpDriftNanoseconds_UL;
  uint32_t PtpLocked_UL;
  IP_PATH_DELAY pPathDelay_X[2];
};

struct IP_PTP_CONFIG {
  uint32_t Mode_UL;
  uint32_t EventMulticastAddress_UL;
  uint64_t Word_ULL;
};

// The clock of the waits of the IP extensions (the ARP wait of a unicast
// destination). A board platform answers the monotonic clock and a real
// sleep; a simulated one may answer its own time.
class IIpWaitClock {
public:
  virtual ~IIpWaitClock() = default;
  virtual uint64_t NowMs() = 0;
  virtual void SleepMs(uint32_t Ms_UL) = 0;
};
// The monotonic clock and usleep.
IIpWaitClock &IpSystemWaitClock();

class IIpBrd {
public:
  virtual ~IIpBrd() = default;

  // ---- Capabilities ----------------------------------------------------------------------
  // Also: the port-1 copy of a channel is on by default and cannot be switched.
  virtual uint32_t IP_SupportsSt2022_5() = 0;
  virtual uint32_t IP_SupportsSt2022_6() = 0;
  virtual uint32_t IP_SupportsSt2022_7() = 0;
  virtual uint32_t IP_SupportsSt2110_10() = 0;
  virtual uint32_t IP_SupportsSt2110_20() = 0;
  virtual uint32_t IP_SupportsSt2110_30() = 0;
  virtual uint32_t IP_SupportsSt2110_40() = 0;
  virtual uint32_t IP_GetAudioOnBoardSampleBufferDepth() = 0;
  virtual uint32_t IP_SupportsARP_IGMP() = 0;
  // Zero: no second port, every SPS property answers 8.
  virtual uint32_t IP_SupportsSps() = 0;
  virtual uint32_t IP_SupportsPtp() = 0;
  virtual uint32_t IP_GetNbEthernetPorts() = 0;
  virtual uint32_t IP_SupportsIGMPv3() = 0;
  virtual uint32_t IP_SupportsDHCP() = 0;
  virtual uint32_t IP_SupportsLLDP() = 0;

  // ---- Ports ---------------------------------------------------------------------------------
  virtual uint32_t IP_WriteCustomMACAddr(uint32_t Port_E, uint64_t Mac_ULL) = 0;
  virtual uint32_t IP_ReadMACAddr(int Custom_i, uint32_t Port_E, uint64_t *pMac_ULL) = 0;
  virtual uint32_t IP_UseMACAddr(int Custom_i, uint32_t Port_E, uint64_t Mac_ULL, int Apply_i) = 0;
  virtual uint32_t IP_GetPacketCount(uint32_t Port_E, uint32_t Counter_UL, uint32_t *pValue_UL) = 0;
  virtual uint32_t IP_GetTotalBitrate(uint32_t Port_E, uint32_t Counter_UL, uint32_t *pValue_UL) = 0;
  virtual uint32_t IP_GetPacketErrorCount(uint32_t Port_E, uint32_t Counter_UL, uint32_t *pValue_UL) = 0;
  virtual uint32_t IP_GetPacketDiscardedCount(uint32_t Port_E, uint32_t Counter_UL, uint32_t *pValue_UL) = 0;
  virtual uint32_t IP_ResetEthCount(uint32_t Port_E, uint32_t Counter_UL) = 0;
  virtual uint32_t IP_GetIPStatus(uint32_t Port_E, uint8_t Channel_UB, IP_CONFIG_STATUS *pStatus_X) = 0;
  virtual uint32_t IP_GetIPConfig(uint32_t Port_E, IP_EPIP_CONFIG *pConfig_X) = 0;
  virtual uint32_t IP_GetPhyStatus(uint32_t Port_E, uint32_t *pConnected_UL) = 0;
  virtual uint32_t IP_SetIPConfig(uint32_t Port_E, IP_EPIP_CONFIG Config_X) = 0;

  // ---- PTP -------------------------------------------------------------------------------------
  virtual uint32_t IP_GetPTPTime(uint32_t Port_E, uint64_t *pSeconds_ULL, uint32_t *pNanoseconds_UL) = 0;
  virtual uint32_t IP_SetPTPTime(uint32_t Port_E, uint64_t Seconds_ULL, uint32_t Nanoseconds_UL) = 0;
  virtual uint32_t IP_GetPTPConfig(uint32_t Port_E, IP_PTP_CONFIG *pConfig_X) = 0;
  virtual uint32_t IP_SetPTPConfig(uint32_t Port_E, IP_PTP_CONFIG Config_X) = 0;
  virtual uint32_t IP_GetPTPProfile(uint32_t Port_E, ZEP_PTP_CONFIGURATION *pConfiguration_X) = 0;
  virtual uint32_t IP_SetPTPProfile(uint32_t Port_E, ZEP_PTP_CONFIGURATION Configuration_X, int A_i, int B_i) = 0;

  // ---- IGMP --------------------------------------------------------------------------------------
  virtual uint32_t IP_JoinMulticastGroup(uint32_t Port_E, uint32_t Group_UL, uint32_t Version_E) = 0;
  virtual uint32_t IP_LeaveMulticastGroup(uint32_t Port_E, uint32_t Group_UL, uint32_t Version_E) = 0;
  virtual uint32_t IP_GetMulticastStatus(uint32_t Port_E, uint32_t Group_UL, MULTICAST_STATUS *pStatus_X) = 0;
  virtual uint32_t IP_LeaveAllMulticastGroup(uint32_t Port_E, uint32_t Version_E) = 0;

  // ---- Channels ------------------------------------------------------------------------------------
  virtual uint32_t IP_ResetRXStatusCount(uint32_t Port_E, uint32_t StreamType_E) = 0;
  virtual uint32_t IP_ResetTXStatusCount(uint32_t Port_E, uint32_t StreamType_E) = 0;
  virtual uint32_t IP_GetRXChannelStatus(uint32_t StreamType_E, IP_RXCHANNEL_STS *pStatus_X) = 0;
  virtual uint32_t IP_SetRXChannelConfig(uint32_t StreamType_E, IP_RXCHANNEL_CFG Config_X, uint8_t Port_UB,
                                         int Apply_i) = 0;
  virtual uint32_t IP_GetTXChannelStatus(uint32_t StreamType_E, IP_TXCHANNEL_STS *pStatus_X) = 0;
  // Two records, port 0 first, whichever port is being changed.
  virtual uint32_t IP_SetTXChannelConfig(uint32_t StreamType_E, const IP_TXCHANNEL_CFG *pConfigs_X,
                                         int AllEssences_i, uint8_t Port_UB, int Enable_i, int Apply_i) = 0;
  virtual uint32_t IP_GetTXStreamIPStatus(uint32_t StreamType_E, uint8_t Port_UB, IP_STATUS *pStatus_X) = 0;

  // ---- DHCP, multicast sources, LLDP ---------------------------------------------------------------
  virtual uint32_t IP_SetDHCPEnable(uint32_t Port_E, int Enable_i) = 0;
  virtual uint32_t IP_GetDHCPStatus(uint32_t Port_E, ZEP_IP_DHCP_STATUS *pStatus_X) = 0;
  virtual uint32_t IP_SetMulticastFilterMode(uint32_t Port_E, uint32_t Group_UL, uint32_t Mode_E) = 0;
  virtual uint32_t IP_AddMulticastSource(uint32_t Port_E, uint32_t Group_UL, uint32_t Source_UL) = 0;
  virtual uint32_t IP_RemoveMulticastSource(uint32_t Port_E, uint32_t Group_UL, uint32_t Source_UL) = 0;
  virtual uint32_t IP_EnableLLDP(uint32_t Port_E, uint32_t Mode_E, ZEP_IP_LLDP_MANDATORY_TLV Mandatory_X,
                                 const ZEP_IP_LLDP_OPTIONAL_TLV *pOptional_X, uint8_t Count_UB) = 0;
  virtual uint32_t IP_DisableLLDP(uint32_t Port_E, ZEP_IP_LLDP_MANDATORY_TLV Mandatory_X) = 0;

  // The clock of the ARP wait; the system clock unless the platform has its own.
  virtual IIpWaitClock &IP_GetWaitClock() { return IpSystemWaitClock(); }
};

// Only the ST 2022-6 board.
class IIp2022Brd {
public:
  virtual ~IIp2022Brd() = default;
  virtual uint32_t IP_2022_GetRXChannelStatus(uint32_t StreamType_E, IP_2022_RXCHANNEL_STS *pStatus_X) = 0;
  virtual uint32_t IP_2022_GetRXChannelFECStatus(uint32_t StreamType_E, IP_2022_RXCHANNELFEC_STS *pStatus_X) = 0;
  virtual uint32_t IP_2022_SetTXChannelFECConfig(uint32_t StreamType_E, IP_2022_TXCHANNEL_FEC_CFG Config_X) = 0;
};

// Both IP board extensions.
class IIpBrdExt {
public:
  virtual ~IIpBrdExt() = default;
  virtual CIpStreamBrdManager *GetIpStreamBrdManager() = 0;
};
