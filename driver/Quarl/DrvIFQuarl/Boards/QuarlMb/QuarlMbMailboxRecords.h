#pragma once
// The records the QuarlMb board's MicroBlaze takes through its mailbox: a
// wire format of little-endian words whose byte offsets, sizes and reserved
// bytes are fixed. Each builder returns a zero-filled record with the bytes
// of its command set; MailboxCommand_Set and MailboxCommand_Apply
// (QuarlMbDrvIF.h) send them.

#include "Repository/Ip/Ip2110.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace CQuarlMbDrvIF_NS {

// A record of Bytes bytes; Words() is what goes out (the bytes past the last
// whole word are never sent).
template <size_t Bytes> struct MbRecord {
  static constexpr size_t NB_BYTES = Bytes;
  static constexpr uint32_t NB_WORDS = static_cast<uint32_t>(Bytes / 4);
  std::array<uint32_t, (Bytes + 3) / 4> mWords_UL{};

  void Byte(size_t Offset, uint32_t Value_UL) {
    if (Offset < Bytes)
      reinterpret_cast<uint8_t *>(mWords_UL.data())[Offset] = static_cast<uint8_t>(Value_UL);
  }
  void Word(size_t Offset, uint32_t Value_UL) {
    for (size_t i = 0; i < 4; i++)
      Byte(Offset + i, Value_UL >> (8 * i));
  }
  void Bytes_(size_t Offset, const uint8_t *pData_UB, size_t Count) {
    for (size_t i = 0; i < Count; i++)
      Byte(Offset + i, pData_UB[i]);
  }
  uint8_t GetByte(size_t Offset) const {
    return Offset < Bytes ? reinterpret_cast<const uint8_t *>(mWords_UL.data())[Offset] : 0;
  }
  uint32_t GetWord(size_t Offset) const {
    uint32_t Value_UL = 0;
    for (size_t i = 0; i < 4; i++)
      Value_UL |= static_cast<uint32_t>(GetByte(Offset + i)) << (8 * i);
    return Value_UL;
  }
  const uint32_t *Words() const { return mWords_UL.data(); }
  uint32_t *Words() { return mWords_UL.data(); }
};

using Internal_NET_IGMP_Config = MbRecord<28>;
using Internal_NET_LLDPTLV_Config = MbRecord<521>;
using Internal_NET_LLDP_Config = MbRecord<8>;
using Internal_NET_EthernetFiltering_Config = MbRecord<76>;
using Internal_NET_TX_EthernetHeader_Config = MbRecord<64>;
using Internal_TX_IP_SMPTE2059_Config = MbRecord<40>;
using Internal_RX_IP_Video_Config = MbRecord<20>;
using Internal_RX_IP_Audio_Config = MbRecord<8>;
using Internal_RX_IP_ANC_Config = MbRecord<12>;
using Internal_TX_IP_Video_Config = MbRecord<44>;
using Internal_TX_IP_Audio_Config = MbRecord<24>;
using Internal_TX_IP_ANC_Config = MbRecord<20>;
using Internal_NET_MAC_Config = MbRecord<16>;
using Internal_NET_IP_Config = MbRecord<56>;
using Internal_NET_PTP_Config = MbRecord<32>;
using Internal_NET_PTP_Profile = MbRecord<80>;
using Internal_NET_DHCP_Config = MbRecord<8>;
using Internal_NET_Multicast_Status = MbRecord<24>;
using Internal_NET_PHY_Status = MbRecord<8>;

enum QuarlMb_MAILBOX_CMD_ESSENCE : uint32_t { QUARLMB_ESSENCE_VIDEO = 0, QUARLMB_ESSENCE_ANC = 1, QUARLMB_ESSENCE_AUDIO = 2 };

// Opcodes of the MicroBlaze commands.
enum QUARLMB_MB_OPCODE : uint32_t {
  QUARLMB_OP_IGMP = 0x801B,
  QUARLMB_OP_LLDP_TLV = 0x80D1,
  QUARLMB_OP_LLDP = 0x80D0,
  QUARLMB_OP_RX_FILTER = 0x8022,
  QUARLMB_OP_RX_FILTER_APPLY = 0x8023,
  QUARLMB_OP_TX_HEADER = 0x8150,
  QUARLMB_OP_TX_HEADER_APPLY = 0x8151,
  QUARLMB_OP_SMPTE2059 = 0x801A,
  QUARLMB_OP_SMPTE2059_APPLY = 0x802A,
  QUARLMB_OP_RX_VIDEO = 0x8248,
  QUARLMB_OP_RX_AUDIO = 0x8260,
  QUARLMB_OP_RX_ANC = 0x8268,
  QUARLMB_OP_RX_VIDEO_APPLY = 0x8240,
  QUARLMB_OP_RX_AUDIO_APPLY = 0x8261,
  QUARLMB_OP_RX_ANC_APPLY = 0x8269,
  QUARLMB_OP_TX_VIDEO = 0x8158,
  QUARLMB_OP_TX_AUDIO = 0x8160,
  QUARLMB_OP_TX_ANC = 0x8168,
  QUARLMB_OP_TX_VIDEO_APPLY = 0x8159,
  QUARLMB_OP_TX_AUDIO_APPLY = 0x8161,
  QUARLMB_OP_TX_ANC_APPLY = 0x8169,
  QUARLMB_OP_MAC = 0x8010,
  QUARLMB_OP_IP_READ = 0x0018,
  QUARLMB_OP_IP_WRITE = 0x8018,
  QUARLMB_OP_PTP_READ = 0x0019,
  QUARLMB_OP_PTP_WRITE = 0x8019,
  QUARLMB_OP_PTP_PROFILE_READ = 0x0038,
  QUARLMB_OP_PTP_PROFILE_WRITE = 0x8038,
  QUARLMB_OP_DHCP = 0x80C0,
  QUARLMB_OP_DHCP_STATUS = 0x00C1,
  QUARLMB_OP_MULTICAST_STATUS = 0x001C,
  QUARLMB_OP_PHY_STATUS = 0x0211,
};

enum QUARLMB_IGMP_OPERATION : uint32_t {
  QUARLMB_IGMP_LEAVE = 0,
  QUARLMB_IGMP_JOIN = 1,
  QUARLMB_IGMP_ADD_SOURCE = 2,
  QUARLMB_IGMP_REMOVE_SOURCE = 3,
  QUARLMB_IGMP_FILTER_MODE = 4,
};

// The RX filter of one essence of one port (the IP_RXCHANNEL_CFG words of
// that port: IP and UDP destinations, IP and UDP sources, payload type,
// mask, enable; the SSRC is not sent).
struct RX_FILTER {
  uint32_t IpDst_UL, PortDst_UL, IpSrc_UL, PortSrc_UL, PayloadType_UL, Mask_UL, Enable_UL;
};
Internal_NET_EthernetFiltering_Config MakeEthernetFiltering(uint32_t RxChannel_UL, uint32_t Port_UL,
                                                            uint32_t Essence_UL, const RX_FILTER &Filter_X);
// The TX header of one essence of one port (TTL, TOS and SSRC are not sent).
struct TX_HEADER {
  uint64_t MacSrc_ULL, MacDst_ULL;
  uint32_t IpSrc_UL, IpDst_UL, PortSrc_UL, PortDst_UL, Enable_UL;
};
Internal_NET_TX_EthernetHeader_Config MakeTxEthernetHeader(uint32_t Port_UL, uint32_t TxChannel_UL,
                                                           uint32_t Essence_UL, const TX_HEADER &Header_X);
// Versions above 2 (public numbering) are carried as 3.
Internal_NET_IGMP_Config MakeIgmp(uint32_t Port_UL, uint32_t Group_UL, uint32_t Operation_UL, int LeaveAll_i,
                                  uint32_t FilterMode_UL, uint32_t Version_UL, uint32_t Source_UL);
Internal_NET_LLDPTLV_Config MakeLldpTlv(uint32_t Port_UL, uint32_t Type_UL, uint32_t Length_UL,
                                        const uint8_t *pValue_UB, uint32_t ValueBytes_UL);
Internal_NET_LLDP_Config MakeLldp(uint32_t Port_UL, int Enable_i, uint32_t MacMode_UL);
// The address a port uses (its low 48 bits) and the caller's value.
Internal_NET_MAC_Config MakeMacConfig(uint32_t Port_UL, uint64_t Mac_ULL, uint32_t Value_UL);

// Timing of a channel at its start; the row of its internal standard.
Internal_TX_IP_SMPTE2059_Config MakeSmpte2059(uint32_t Channel_UL, uint32_t TrafficShaping_UL, int TenBit_i,
                                              const IP_2110_20_VIDEOSTD_CHARACTERISTICS &Row_X);
Internal_RX_IP_Video_Config MakeRxVideo(uint32_t Channel_UL, int Enable_i, int TenBit_i,
                                        const IP_2110_20_VIDEOSTD_CHARACTERISTICS &Row_X);
Internal_RX_IP_Audio_Config MakeRxAudio(uint32_t Channel_UL, int Enable_i, uint32_t NbChannels_UL,
                                        uint32_t Format_UL);
Internal_RX_IP_ANC_Config MakeRxAnc(uint32_t Channel_UL, int Enable_i, uint32_t TotalSamples_UL);
struct TX_VIDEO {
  uint32_t TrafficShaping_UL, PayloadType_UL, Ssrc_UL, TrOffset_UL;
  int TenBit_i;
};
Internal_TX_IP_Video_Config MakeTxVideo(uint32_t Channel_UL, int Enable_i, const TX_VIDEO &Video_X,
                                        const IP_2110_20_VIDEOSTD_CHARACTERISTICS &Row_X);
// Internal sampling rate and packet time: other values carry 0.
Internal_TX_IP_Audio_Config MakeTxAudio(uint32_t Channel_UL, int Enable_i, uint32_t NbChannels_UL, uint32_t Format_UL,
                                        uint32_t SamplingRate_UL, uint32_t PacketTime_UL, uint32_t PayloadType_UL,
                                        uint32_t Ssrc_UL);
Internal_TX_IP_ANC_Config MakeTxAnc(uint32_t Channel_UL, int Enable_i, int Progressive_i, uint32_t Field1Lines_UL,
                                    uint32_t PayloadType_UL, uint32_t Ssrc_UL);

} // namespace CQuarlMbDrvIF_NS
