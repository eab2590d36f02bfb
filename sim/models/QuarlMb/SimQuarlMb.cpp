#include "sim/models/QuarlMb/SimQuarlMb.h"

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlM/QuarlMDriverWords.h"
#include "sim/core/SimBoardModels.h"
#include "sim/core/SimBoardStore.h"
#include "sim/core/SimBufferQueue.h"
#include "sim/core/SimClock.h"
#include "sim/core/SimVideoStd.h"
#include "sim/models/SimAncInput.h"

#include <cstring>

using namespace BoardProtocol_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimState_NS;
using namespace CQuarlMDrvIF_NS;

namespace SimQuarlMb_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t GSTS = 0x00;
constexpr uint32_t GSTS_DEFAULT = 0x00700000; // PCIe gen 2, four lanes
// The system monitor's raw reading: (raw * 503.975 / 4096) - 273.15 = 49 C.
constexpr uint32_t TEMPERATURE = 0x20, TEMPERATURE_DEFAULT = 0xA3B;
constexpr uint32_t DRV_CHNTYPE_IP_2110 = 6;
constexpr uint32_t PRODUCT_FAMILY_IP = 6;
// ARP/IGMP, hardware time stamps, SPS (two ports), PTP, IGMPv3, LLDP,
// MicroBlaze.
constexpr uint32_t IP_FEATURES = 0x1 | 1u << 9 | 1u << 22 | 1u << 23 | 1u << 27 | 1u << 28 | 1u << 29;
// ST 2110-10, -20, -30 and -40.
constexpr uint32_t QUARLMB_FEATURES = 0xF;
constexpr uint32_t MICROBLAZE_REVISION = 0x00020001;
constexpr uint32_t IP_CORE_VERSION_0 = 0x00010002, IP_CORE_VERSION_1 = 0x00010003;
constexpr uint32_t APPLICATION_STOPPED = 0x40;
constexpr uint32_t BLOCK_DATA_WORDS = 256;
constexpr uint32_t MEMBERSHIP_V2 = 1, MEMBERSHIP_V3 = 2;
constexpr uint32_t PTP_LOCKED = 1u << 30;
constexpr uint32_t ITEM_ARP_STATUS = 4, ITEM_PTP_SYNC_STATUS = 10, ARP_STABLE = 2, PTP_PORT_SLAVE = 8;
constexpr uint32_t RTP_VIDEO_WORD = 5, RTP_AUDIO_WORD = 6, RTP_ANC_WORD = 7;
constexpr uint32_t FLASH_CTRL_DATA = 0x60, FLASH_ADDRESS = 0x68;
constexpr uint32_t BOARD_STATUS_DATA = 0x3A0, BOARD_STATUS_SELECT = 0x3B0;
constexpr uint32_t CHANNEL_WINDOW_PORT0 = 0x3C8, CHANNEL_SELECT_PORT1 = 0x3D0, CHANNEL_DATA_PORT1 = 0x350;
constexpr uint32_t RX_COMMAND_SHADOW_0 = 21;

uint32_t &Reg(SimDevice &Device_X, uint32_t Offset_UL) { return Device_X.pRegister_UL[BAR1][Offset_UL / 4]; }
uint32_t Reg(const SimDevice &Device_X, uint32_t Offset_UL) { return Device_X.pRegister_UL[BAR1][Offset_UL / 4]; }
uint8_t Byte(const uint32_t *pWords_UL, uint32_t Offset_UL) {
  return static_cast<uint8_t>(pWords_UL[Offset_UL / 4] >> (8 * (Offset_UL % 4)));
}

// One block of a program upgrade: offset, byte count, word checksum, data.
bool UpgradeBlock(SimDevice &Device_X, const uint32_t *w) {
  const uint32_t Bytes_UL = w[1];
  if (Bytes_UL > 4 * BLOCK_DATA_WORDS)
    return false;
  uint32_t Sum_UL = 0;
  for (uint32_t i = 0; i < (Bytes_UL + 3) / 4; i++)
    Sum_UL += w[8 + i];
  if (Sum_UL != w[7] || w[0] != Reg(Device_X, UPGRADE_BYTES))
    return false;
  Reg(Device_X, UPGRADE_BLOCKS) += 1;
  Reg(Device_X, UPGRADE_BYTES) += Bytes_UL;
  Reg(Device_X, UPGRADE_SUM) += Sum_UL;
  return true;
}

// Joins record the group in the port's table, leaves clear it.
void Igmp(SimDevice &Device_X, const uint32_t *w) {
  const uint32_t Port_UL = Byte(w, 1) & 1;
  const uint32_t Group_UL = w[1];
  const uint32_t Operation_UL = Byte(w, 20);
  uint32_t *pTable_UL = &Reg(Device_X, MULTICAST_STORE + 0x40 * Port_UL);
  if (Byte(w, 21) != 0) {
    std::memset(pTable_UL, 0, MULTICAST_ENTRIES * 4);
    return;
  }
  if (Operation_UL == 0) {
    for (uint32_t i = 0; i < MULTICAST_ENTRIES; i++)
      if (pTable_UL[i] == Group_UL)
        pTable_UL[i] = 0;
  } else if (Operation_UL == 1) {
    for (uint32_t i = 0; i < MULTICAST_ENTRIES; i++)
      if (pTable_UL[i] == Group_UL)
        return;
    for (uint32_t i = 0; i < MULTICAST_ENTRIES; i++)
      if (pTable_UL[i] == 0) {
        // The version asked for decides the membership reported.
        pTable_UL[i] = Group_UL;
        Reg(Device_X, MULTICAST_STORE + 0x80 + 0x40 * Port_UL + 4 * i) = Byte(w, 23) == 1 ? MEMBERSHIP_V3 : MEMBERSHIP_V2;
        return;
      }
  }
}

// What a receiver measures of a transmitter's video (the loopback): frame
// bytes, frame period in microseconds and scan, kept per transmitter and
// reported as items 16 to 18 of the receivers it feeds (ReportMeasures); a
// stop clears them.
void MeasureLoopedVideo(SimDevice &Device_X, const uint32_t *w) {
  const uint32_t Channel_UL = Byte(w, 0);
  if (Channel_UL >= DECODED_CHANNELS)
    return;
  uint32_t *pItem_UL = &Reg(Device_X, TX_MEASURE_STORE + 0x10 * Channel_UL);
  if (Byte(w, 4) == 0) {
    pItem_UL[0] = pItem_UL[1] = pItem_UL[2] = 0;
    return;
  }
  const uint32_t Progressive_UL = Byte(w, 7), Rate_UL = Byte(w, 8);
  const uint32_t Lines_UL = w[5] + w[6]; // frame, or field 1 plus field 2
  const uint64_t Pixels_ULL = static_cast<uint64_t>(w[3]) * Lines_UL;
  pItem_UL[0] = static_cast<uint32_t>(Byte(w, 6) ? Pixels_ULL * 5 / 2 : Pixels_ULL * 2);
  pItem_UL[1] = Rate_UL == 0 ? 0
                             : static_cast<uint32_t>(Byte(w, 9) ? (1001000000ull + 500 * Rate_UL) / (1000ull * Rate_UL)
                                                                : (1000000ull + Rate_UL / 2) / Rate_UL);
  pItem_UL[2] = Progressive_UL;
}

// Each receiver reports the video of the transmitter that feeds it: the
// one it is wired to, that of its own index when not looped, none while
// its filter accepts no flow.
void ReportMeasures(SimShared *pShared_X, uint32_t Device_UL) {
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  const SimStreamDevice &Stream_X = pShared_X->Stream_X.pDevice_X[Device_UL];
  for (uint32_t Rx_UL = 0; Rx_UL < DECODED_CHANNELS; Rx_UL++) {
    const uint32_t Wire_UL = Stream_X.pRxLoopback_UL[Rx_UL];
    const uint32_t Tx_UL = Reg(Device_X, RX_HELD_STORE + 4 * Rx_UL) ? DECODED_CHANNELS
                           : Wire_UL != 0                           ? Wire_UL - 1
                                                                    : Rx_UL;
    uint32_t *pItem_UL = &Reg(Device_X, BOARD_ITEM_STORE + 4 * (8 * Rx_UL + 16));
    for (uint32_t i = 0; i < 3; i++)
      pItem_UL[i] = Tx_UL < DECODED_CHANNELS ? Reg(Device_X, TX_MEASURE_STORE + 0x10 * Tx_UL + 4 * i) : 0;
  }
}

// A network setting of a port: its record kept as written (Write_B) or
// answered as kept; a read sends only the port.
struct NETWORK_RECORD {
  uint32_t Write_UL, Read_UL, Offset_UL, Words_UL;
};
constexpr NETWORK_RECORD NETWORK_RECORDS[] = {
    {0x8018, 0x0018, 0x00, 14}, {0x8019, 0x0019, 0x40, 8}, {0x8038, 0x0038, 0x60, 20}, {0x80C0, 0x00C1, 0xC0, 2}};

void NetworkRecord(SimDevice &Device_X, uint32_t Operation_UL, MAILBOX_RECORD &Record_X) {
  uint32_t *w = Record_X.pData_UL;
  for (const NETWORK_RECORD &R : NETWORK_RECORDS) {
    if (Operation_UL != R.Write_UL && Operation_UL != R.Read_UL)
      continue;
    uint32_t *pKept_UL = &Reg(Device_X, NETWORK_STORE + 0x100 * (Byte(w, 1) & 1) + R.Offset_UL);
    const bool Write_B = Operation_UL == R.Write_UL;
    const uint32_t Asked_UL = Write_B ? Record_X.ValueOrNbIn_UL : Record_X.NbOutOrData0_UL;
    const uint32_t Count_UL = Asked_UL < R.Words_UL ? Asked_UL : R.Words_UL;
    if (Write_B)
      std::memcpy(pKept_UL, w, 4 * Count_UL);
    else
      std::memcpy(w, pKept_UL, 4 * Count_UL);
    return;
  }
}

uint32_t Word(const uint32_t *pWords_UL, uint32_t Offset_UL) {
  uint32_t Value_UL = 0;
  for (uint32_t i = 0; i < 4; i++)
    Value_UL |= static_cast<uint32_t>(Byte(pWords_UL, Offset_UL + i)) << (8 * i);
  return Value_UL;
}

// The address a port uses: port in byte 1, the address's bits 0-31 in bytes
// 4-7 and bits 32-47 in bytes 8-9, the caller's value in bytes 12-15. A
// record of another length, or for a port the board does not have, is
// refused and changes nothing.
constexpr uint32_t MAC_RECORD_WORDS = 4, NB_PORTS = 2;
bool MacInUse(SimDevice &Device_X, const uint32_t *w, uint32_t Count_UL, uint32_t NbIn_UL) {
  const uint32_t Port_UL = Byte(w, 1);
  if (Count_UL != MAC_RECORD_WORDS || NbIn_UL != MAC_RECORD_WORDS || Port_UL >= NB_PORTS)
    return false;
  uint32_t *pMac_UL = &Reg(Device_X, MacInUseStore(Port_UL));
  pMac_UL[MAC_LOW] = Word(w, 4);
  pMac_UL[MAC_HIGH] = Word(w, 8) & 0xFFFF;
  pMac_UL[MAC_VALUE] = Word(w, 12);
  return true;
}

// A record's state word: an apply puts what was sent in effect (true: the
// apply is done); a record sent is out of effect until applied (false: the
// caller decodes it).
bool Applied(uint32_t &State_UL, bool Apply_B) {
  if (Apply_B) {
    if (State_UL != 0)
      State_UL = RECORD_APPLIED;
    return true;
  }
  State_UL = RECORD_SENT;
  return false;
}

// The head of a channel record: channel, port and essence bytes; false for
// what the model does not keep.
bool ChannelHead(const uint32_t *w, uint32_t ChannelByte_UL, uint32_t PortByte_UL, uint32_t *pChannel_UL,
                 uint32_t *pPort_UL, uint32_t *pEssence_UL) {
  *pChannel_UL = Byte(w, ChannelByte_UL);
  *pPort_UL = Byte(w, PortByte_UL);
  *pEssence_UL = Byte(w, 3);
  return *pChannel_UL < DECODED_CHANNELS && *pPort_UL < 2 && *pEssence_UL < 3;
}

// A TX Ethernet header (port in byte 1, channel in byte 2): the addresses
// its packets carry.
void TxHeader(SimDevice &Device_X, const uint32_t *w, bool Apply_B) {
  uint32_t Tx_UL = 0, Port_UL = 0, Essence_UL = 0;
  if (!ChannelHead(w, 2, 1, &Tx_UL, &Port_UL, &Essence_UL))
    return;
  uint32_t *pHeader_UL = &Reg(Device_X, TxHeaderStore(Tx_UL, Port_UL, Essence_UL));
  if (Applied(pHeader_UL[HEADER_STATE], Apply_B))
    return;
  pHeader_UL[HEADER_ENABLE] = Byte(w, 4);
  pHeader_UL[HEADER_MAC_SRC_LOW] = Word(w, 8);
  pHeader_UL[HEADER_MAC_SRC_HIGH] = Word(w, 12) & 0xFFFF;
  pHeader_UL[HEADER_MAC_DST_LOW] = Word(w, 16);
  pHeader_UL[HEADER_MAC_DST_HIGH] = Word(w, 20) & 0xFFFF;
  pHeader_UL[HEADER_IP_SRC] = Word(w, 24);
  pHeader_UL[HEADER_IP_DST] = Word(w, 40);
  pHeader_UL[HEADER_UDP_SRC] = Word(w, 56);
  pHeader_UL[HEADER_UDP_DST] = Word(w, 60);
}

// An RX filter (channel in byte 1, port in byte 2): what the receiver
// accepts; the mask's criteria from their bytes.
void RxFilter(SimDevice &Device_X, const uint32_t *w, bool Apply_B) {
  uint32_t Rx_UL = 0, Port_UL = 0, Essence_UL = 0;
  if (!ChannelHead(w, 1, 2, &Rx_UL, &Port_UL, &Essence_UL))
    return;
  uint32_t *pFilter_UL = &Reg(Device_X, RxFilterStore(Rx_UL, Port_UL, Essence_UL));
  if (Applied(pFilter_UL[FILTER_STATE], Apply_B))
    return;
  pFilter_UL[FILTER_ENABLE] = Byte(w, 15);
  pFilter_UL[FILTER_PAYLOAD_TYPE] = Byte(w, 32);
  pFilter_UL[FILTER_IP_SRC] = Word(w, 36);
  pFilter_UL[FILTER_IP_DST] = Word(w, 52);
  pFilter_UL[FILTER_UDP_SRC] = Word(w, 68);
  pFilter_UL[FILTER_UDP_DST] = Word(w, 72);
  pFilter_UL[FILTER_MASK] = Byte(w, 12) | Byte(w, 10) << 1 | Byte(w, 11) << 2 | Byte(w, 9) << 3 | Byte(w, 6) << 4;
}

// The essence descriptions of a channel (channel in byte 0). An apply
// carries only the channel: the description sent last takes effect.
void TxEssence(SimDevice &Device_X, const uint32_t *w, uint32_t Essence_UL, bool Apply_B) {
  const uint32_t Tx_UL = Byte(w, 0);
  if (Tx_UL >= DECODED_CHANNELS)
    return;
  uint32_t *pEssence_UL = &Reg(Device_X, TxEssenceStore(Tx_UL, Essence_UL));
  if (Applied(pEssence_UL[ESSENCE_STATE], Apply_B))
    return;
  pEssence_UL[ESSENCE_ENABLE] = Byte(w, 4);
  switch (Essence_UL) {
  case ESSENCE_VIDEO:
    pEssence_UL[ESSENCE_PAYLOAD_TYPE] = Word(w, 32);
    pEssence_UL[ESSENCE_SSRC] = Word(w, 36);
    pEssence_UL[ESSENCE_FIRST] = Word(w, 40);
    pEssence_UL[ESSENCE_SECOND] = Word(w, 12);
    pEssence_UL[ESSENCE_THIRD] = Word(w, 20);
    pEssence_UL[ESSENCE_FOURTH] = Word(w, 24);
    break;
  case ESSENCE_AUDIO:
    pEssence_UL[ESSENCE_PAYLOAD_TYPE] = Word(w, 16);
    pEssence_UL[ESSENCE_SSRC] = Word(w, 20);
    pEssence_UL[ESSENCE_FIRST] = Byte(w, 5);
    pEssence_UL[ESSENCE_SECOND] = Byte(w, 6);
    pEssence_UL[ESSENCE_THIRD] = Word(w, 8);
    pEssence_UL[ESSENCE_FOURTH] = Word(w, 12);
    break;
  default:
    pEssence_UL[ESSENCE_PAYLOAD_TYPE] = Word(w, 12);
    pEssence_UL[ESSENCE_SSRC] = Word(w, 16);
    pEssence_UL[ESSENCE_FIRST] = Byte(w, 5);
    pEssence_UL[ESSENCE_SECOND] = Word(w, 8);
    pEssence_UL[ESSENCE_THIRD] = pEssence_UL[ESSENCE_FOURTH] = 0;
    break;
  }
}

void RxEssence(SimDevice &Device_X, const uint32_t *w, uint32_t Essence_UL, bool Apply_B) {
  const uint32_t Rx_UL = Byte(w, 0);
  if (Rx_UL >= DECODED_CHANNELS)
    return;
  uint32_t *pEssence_UL = &Reg(Device_X, RxEssenceStore(Rx_UL, Essence_UL));
  if (Applied(pEssence_UL[0], Apply_B))
    return;
  pEssence_UL[1] = Byte(w, 4);
  pEssence_UL[2] = Essence_UL == ESSENCE_VIDEO   ? Byte(w, 6)
                   : Essence_UL == ESSENCE_AUDIO ? Byte(w, 5)
                                                 : Word(w, 8);
  pEssence_UL[3] = Essence_UL == ESSENCE_VIDEO ? Word(w, 16) : Essence_UL == ESSENCE_AUDIO ? Byte(w, 6) : 0;
}

// The timing of a channel at its start.
void ChannelTiming(SimDevice &Device_X, const uint32_t *w, bool Apply_B) {
  const uint32_t Channel_UL = Byte(w, 0);
  if (Channel_UL >= DECODED_CHANNELS)
    return;
  uint32_t *pTiming_UL = &Reg(Device_X, TimingStore(Channel_UL));
  if (Applied(pTiming_UL[TIMING_STATE], Apply_B))
    return;
  for (uint32_t i = 0; i < 5; i++)
    pTiming_UL[TIMING_SHAPING + i] = Byte(w, 5 + i);
  for (uint32_t i = 0; i < 7; i++)
    pTiming_UL[TIMING_ACTIVE_SAMPLES + i] = Word(w, 12 + 4 * i);
}

// A video description tells its channel's standard: the internal
// standard of that raster and rate; the channel keeps its own when none
// matches.
void FollowVideoRaster(SimShared *pShared_X, uint32_t Device_UL, uint32_t Direction_UL, const uint32_t *w,
                       uint32_t Lines_UL) {
  const uint32_t Channel_UL = Byte(w, 0);
  if (Byte(w, 4) == 0 || Channel_UL >= DECODED_CHANNELS)
    return;
  for (int32_t Std_i = 0;; Std_i++) {
    SimVideoStd_NS::SimStdTiming T;
    if (!SimVideoStd_NS::Timing(Std_i, &T))
      return;
    if (T.FrameRate_UL == Byte(w, 8) && T.Clock1001_B == (Byte(w, 9) != 0) && T.Interlaced_B == (Byte(w, 7) == 0) &&
        T.ActiveSamples_UL == Word(w, 12) && T.ActiveLines_UL == Lines_UL) {
      SimStream_NS::SetChannelStandard(pShared_X, Device_UL, Direction_UL, Channel_UL, Std_i);
      return;
    }
  }
}

// LLDP: the TLVs of the LLDPDU being built (counted up to its end TLV) and
// the port's switch.
void LldpTlv(SimDevice &Device_X, const uint32_t *w) {
  uint32_t *pLldp_UL = &Reg(Device_X, LldpStore(Byte(w, 1) & 1));
  const uint32_t Type_UL = Byte(w, 4), Length_UL = Byte(w, 5) | Byte(w, 6) << 8;
  if (Type_UL == 0) {
    pLldp_UL[LLDP_TLVS_LAST] = pLldp_UL[LLDP_TLVS_PENDING] + 1;
    pLldp_UL[LLDP_TLVS_PENDING] = 0;
    return;
  }
  pLldp_UL[LLDP_TLVS_PENDING]++;
  switch (Type_UL) {
  case 1:
  case 2: {
    const uint32_t First_UL = Type_UL == 1 ? LLDP_CHASSIS_SUBTYPE : LLDP_PORT_SUBTYPE;
    pLldp_UL[First_UL] = Byte(w, 9);
    pLldp_UL[First_UL + 1] = Length_UL;
    pLldp_UL[First_UL + 2] = Word(w, 10);
    break;
  }
  case 3:
    // Two bytes on the wire: the high one first, then the low one.
    pLldp_UL[LLDP_TTL] = Byte(w, 9) << 8 | Byte(w, 13);
    break;
  default:
    pLldp_UL[LLDP_OPTIONAL_TYPE] = Type_UL;
    pLldp_UL[LLDP_OPTIONAL_LENGTH] = Length_UL;
    pLldp_UL[LLDP_OPTIONAL_HEAD] = Word(w, 9);
    break;
  }
}

void Lldp(SimDevice &Device_X, const uint32_t *w) {
  uint32_t *pLldp_UL = &Reg(Device_X, LldpStore(Byte(w, 1) & 1));
  pLldp_UL[LLDP_ENABLE] = Byte(w, 4);
  pLldp_UL[LLDP_MAC_MODE] = Byte(w, 5);
}

// The flow of an essence of transmitter Tx_UL on port 0 reaches a receiver
// whose filter pFilter_UL of that essence holds: the essence's header and
// description are in effect and carry the filter's destination and payload
// type.
bool Accepts(const SimDevice &Device_X, const uint32_t *pFilter_UL, uint32_t Tx_UL,
             uint32_t Essence_UL = ESSENCE_VIDEO) {
  const uint32_t Header_UL = TxHeaderStore(Tx_UL, 0, Essence_UL), Description_UL = TxEssenceStore(Tx_UL, Essence_UL);
  auto H = [&](uint32_t Word_UL) { return Reg(Device_X, Header_UL + 4 * Word_UL); };
  auto E = [&](uint32_t Word_UL) { return Reg(Device_X, Description_UL + 4 * Word_UL); };
  return H(HEADER_STATE) == RECORD_APPLIED && H(HEADER_ENABLE) != 0 && E(ESSENCE_STATE) == RECORD_APPLIED &&
         E(ESSENCE_ENABLE) != 0 && H(HEADER_IP_DST) == pFilter_UL[FILTER_IP_DST] &&
         H(HEADER_UDP_DST) == pFilter_UL[FILTER_UDP_DST] &&
         (E(ESSENCE_PAYLOAD_TYPE) & 0xFF) == pFilter_UL[FILTER_PAYLOAD_TYPE];
}

// The transmitter whose flows reach receiver Rx_UL.
uint32_t Feed(const SimDevice &Device_X, uint32_t Rx_UL) {
  const uint32_t Feed_UL = Reg(Device_X, RX_FEED_STORE + 4 * Rx_UL);
  return Feed_UL != 0 ? Feed_UL - 1 : Rx_UL;
}

// A receiver runs once its start wrote its command word (shadow register
// 21 + n), the last step of the start, until the stop clears it; a looped
// one also needs a flow its video filter accepts.
void RunReceiver(SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL) {
  const SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  SimStream_NS::SetChannelRunning(pShared_X, Device_UL, Rx_UL,
                                  Device_X.pShadow_UL[RX_COMMAND_SHADOW_0 + Rx_UL] != 0 &&
                                      Reg(Device_X, RX_HELD_STORE + 4 * Rx_UL) == 0);
}

// The loopback as a network: a looped receiver whose video filter of port 0
// is in effect takes the transmitter whose video flow it accepts (its own
// wire first), and nothing when it accepts none; without a filter in effect
// it keeps its wire.
void RouteLoopback(SimShared *pShared_X, uint32_t Device_UL) {
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  SimStreamDevice &Stream_X = pShared_X->Stream_X.pDevice_X[Device_UL];
  for (uint32_t Rx_UL = 0; Rx_UL < DECODED_CHANNELS; Rx_UL++) {
    const uint32_t Wire_UL = Stream_X.pRxLoopback_UL[Rx_UL];
    Reg(Device_X, RX_FEED_STORE + 4 * Rx_UL) = Stream_X.pRxLoopbackDevice_UL[Rx_UL] == 0 ? Wire_UL : 0;
    uint32_t &Held_UL = Reg(Device_X, RX_HELD_STORE + 4 * Rx_UL);
    if (Wire_UL == 0 || Stream_X.pRxLoopbackDevice_UL[Rx_UL] != 0) {
      Held_UL = 0;
      RunReceiver(pShared_X, Device_UL, Rx_UL);
      continue;
    }
    const uint32_t *pFilter_UL = &Reg(Device_X, RxFilterStore(Rx_UL, 0, ESSENCE_VIDEO));
    uint32_t Tx_UL = Wire_UL - 1;
    if (pFilter_UL[FILTER_STATE] == RECORD_APPLIED && pFilter_UL[FILTER_ENABLE] != 0 &&
        !(Tx_UL < DECODED_CHANNELS && Accepts(Device_X, pFilter_UL, Tx_UL))) {
      Tx_UL = BUFQ_NONE;
      for (uint32_t t = 0; t < DECODED_CHANNELS && Tx_UL == BUFQ_NONE; t++)
        if (Accepts(Device_X, pFilter_UL, t))
          Tx_UL = t;
    }
    Held_UL = Tx_UL == BUFQ_NONE ? 1 : 0;
    if (!Held_UL) {
      if (Tx_UL != Wire_UL - 1)
        SimStream_NS::WireLoopback(pShared_X, Device_UL, Tx_UL, Rx_UL);
      Reg(Device_X, RX_FEED_STORE + 4 * Rx_UL) = Tx_UL + 1;
    }
    RunReceiver(pShared_X, Device_UL, Rx_UL);
  }
}

uint32_t Membership(SimDevice &Device_X, uint32_t Port_UL, uint32_t Group_UL) {
  const uint32_t *pTable_UL = &Reg(Device_X, MULTICAST_STORE + 0x40 * (Port_UL & 1));
  for (uint32_t i = 0; i < MULTICAST_ENTRIES; i++)
    if (Group_UL != 0 && pTable_UL[i] == Group_UL)
      return Reg(Device_X, MULTICAST_STORE + 0x80 + 0x40 * (Port_UL & 1) + 4 * i);
  return 0;
}

// The records of the four configurations: ST 2022 RX, TX, ST 2110 RX, TX.
constexpr uint32_t RECORDS[4][2] = {{3, 0}, {0, 3}, {4, 0}, {0, 4}};
// The model each record runs on a board of a factory group; 0 where the
// driver serves no such model.
struct RECORD_MODELS {
  uint32_t pFactory_UL[2];
  uint32_t pRuns_UL[4];
};
constexpr RECORD_MODELS RECORD_MODELS_OF[] = {
    {{51, 53}, {51, 53, 0, 0}}, {{50, 52}, {50, 52, 0, 0}}, {{64, 65}, {0, 0, 64, 65}}};

} // namespace

void Restarted(const char *pNamespace_c, uint32_t Device_UL, SimDevice &Device_X) {
  const uint32_t Factory_UL = Reg(Device_X, FACTORY_MODEL_STORE);
  for (const RECORD_MODELS &Group_X : RECORD_MODELS_OF) {
    if (Factory_UL != Group_X.pFactory_UL[0] && Factory_UL != Group_X.pFactory_UL[1])
      continue;
    // The record in 16-bit words: first value, second value, third word,
    // signature; the NOR flash keeps them at twice their word address.
    SimBoardStore_NS::CSimBoardStore Store_X(pNamespace_c, Device_UL);
    uint16_t pRecord_UW[7] = {};
    const bool Valid_B =
        Store_X.IsValid() &&
        Store_X.Read(SimBoardStore_NS::SIM_REGION_FLASH_0, uint64_t{QUARLM_BIDIR_INFO_WORD_ADDRESS} * 2, pRecord_UW,
                     sizeof(pRecord_UW)) &&
        (pRecord_UW[5] | uint32_t{pRecord_UW[6]} << 16) == BIDIR_INFO_SIGNATURE;
    const uint32_t First_UL = pRecord_UW[0] | uint32_t{pRecord_UW[1]} << 16;
    const uint32_t Second_UL = pRecord_UW[2] | uint32_t{pRecord_UW[3]} << 16;
    uint32_t Runs_UL = 0;
    for (uint32_t k = 0; k < 4; ++k)
      if (Valid_B && First_UL == RECORDS[k][0] && Second_UL == RECORDS[k][1])
        Runs_UL = Group_X.pRuns_UL[k];
    Device_X.pProperty_UL[DRVPROP_BOARD_MODEL] = Runs_UL != 0 ? Runs_UL : Factory_UL;
  }
}

void InitDevice(SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X) {
  uint32_t *p = Device_X.pProperty_UL;
  Reg(Device_X, FACTORY_MODEL_STORE) = Entry_X.Model_UL;
  p[352] = PRODUCT_FAMILY_IP;
  p[353] = 0x00090105;
  p[355] = 0x00000009;
  p[356] = 0x9000 + Entry_X.IndexInDriver_UL;
  p[360] = 0x00090105;
  p[362] = 0;
  p[364] = MICROBLAZE_REVISION;
  p[365] = IP_FEATURES;
  p[368] = MICROBLAZE_REVISION;
  p[369] = 0;
  p[370] = QUARLMB_FEATURES;
  // The channels carry 4:2:2 in 8 and 10 bits, nothing else.
  SimModels_NS::OfferPackings(p, {0, 2});
  SimModels_NS::SetChannelTypes(p, Entry_X, DRV_CHNTYPE_IP_2110);
  Reg(Device_X, GSTS) = GSTS_DEFAULT | PTP_LOCKED;
  Reg(Device_X, TEMPERATURE) = TEMPERATURE_DEFAULT;
  Reg(Device_X, REVISION_STORE) = MICROBLAZE_REVISION;
  // Unicast destinations resolve at once; the PTP port follows a master.
  Reg(Device_X, BOARD_ITEM_STORE + 4 * ITEM_ARP_STATUS) = ARP_STABLE;
  Reg(Device_X, BOARD_ITEM_STORE + 4 * ITEM_PTP_SYNC_STATUS) = PTP_PORT_SLAVE;
  Reg(Device_X, FAIL_STORE) = 0xFFFFFFFF;
}

bool Register(const char *pNamespace_c, SimShared *pShared_X, uint32_t Device_UL, IOCTL_REGISTER_ACCESS_PARAM *pParam_X,
              int *pResult_i) {
  if (pParam_X->Bar_UL != BAR1)
    return false;
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  const uint32_t Offset_UL = pParam_X->Offset_UL;
  const bool Write_B = pParam_X->Operation_UL == REGISTER_ACCESS_SET;
  // The NOR flash behind the board's flash registers, as on the first family.
  if (Offset_UL == FLASH_CTRL_DATA || Offset_UL == FLASH_ADDRESS) {
    pParam_X->Offset_UL = Offset_UL == FLASH_ADDRESS ? NOR_FLASH_REG_ADDRESS
                          : Write_B                  ? NOR_FLASH_REG_CONTROL
                                                     : NOR_FLASH_REG_DATA;
    const bool Served_B = SimBoardModels_NS::BoardRegister(pNamespace_c, Device_UL, Device_X, pParam_X, pResult_i);
    pParam_X->Offset_UL = Offset_UL;
    return Served_B;
  }
  if (Offset_UL == GSTS && !Write_B) {
    IOCTL_REGISTER_ACCESS_PARAM Flash_X = *pParam_X;
    Flash_X.Offset_UL = NOR_FLASH_REG_STATUS;
    int Flash_i = 0;
    const uint32_t Busy_UL = SimBoardModels_NS::BoardRegister(pNamespace_c, Device_UL, Device_X, &Flash_X, &Flash_i) &&
                                     Flash_i == DRV_STS_SUCCESS
                                 ? Flash_X.Value_UL & NOR_FLASH_STATUS_SETTLING
                                 : 0;
    pParam_X->Value_UL = Reg(Device_X, GSTS) | Busy_UL;
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  }
  // Status windows: a selector write puts the item it names in the data
  // register at once.
  if (Write_B && Offset_UL == BOARD_STATUS_SELECT) {
    Reg(Device_X, BOARD_STATUS_SELECT) = pParam_X->Value_UL;
    Reg(Device_X, BOARD_STATUS_DATA) = Reg(Device_X, BOARD_ITEM_STORE + 4 * ((pParam_X->Value_UL & 0x3FF) % 64));
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  }
  if (Write_B && (Offset_UL == CHANNEL_WINDOW_PORT0 || Offset_UL == CHANNEL_SELECT_PORT1)) {
    const uint32_t Selector_UL = pParam_X->Value_UL;
    const uint32_t Item_UL = ((Selector_UL >> 8) & 3) * 16 + (Selector_UL & 0xF);
    const bool Port0_B = Offset_UL == CHANNEL_WINDOW_PORT0;
    const uint32_t Value_UL = Reg(Device_X, (Port0_B ? CHANNEL_ITEM_STORE : CHANNEL_ITEM_STORE_PORT1) + 4 * Item_UL);
    Reg(Device_X, Port0_B ? CHANNEL_WINDOW_PORT0 : CHANNEL_DATA_PORT1) = Value_UL;
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  }
  return false;
}
bool ArmCommand(SimDevice &, ARM_COMMAND_RECORD &, int *) { return false; }
// The latch bit of the command register (shadow register 1) copies the
// 27 MHz time counter into its two registers; a receiver's command word
// starts or stops it.
void ShadowWritten(SimShared *pShared_X, uint32_t Device_UL, uint32_t Index_UL) {
  constexpr uint32_t GCMD_SHADOW = 1, GCMD_TIME_LATCH = 0x20, TIME_HIGH = 0x338, TIME_LOW = 0x340;
  if (Index_UL == GCMD_SHADOW && (pShared_X->pDevice_X[Device_UL].pShadow_UL[GCMD_SHADOW] & GCMD_TIME_LATCH) != 0)
    SimClock_NS::LatchBoardTime(pShared_X, Device_UL, TIME_HIGH, TIME_LOW);
  if (Index_UL >= RX_COMMAND_SHADOW_0 && Index_UL < RX_COMMAND_SHADOW_0 + DECODED_CHANNELS)
    RunReceiver(pShared_X, Device_UL, Index_UL - RX_COMMAND_SHADOW_0);
}

void ReceiveQueueOpened(SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL) {
  if (Rx_UL < DECODED_CHANNELS)
    RunReceiver(pShared_X, Device_UL, Rx_UL);
}
uint32_t TxChannel(const uint32_t *pUserParam_UL) { return pUserParam_UL[1]; }
// The board time words, and the RTP timestamps of the set's essences: video and ancillary data on the
// 90 kHz clock, audio on the 48 kHz clock, all from the board time.
void StampBoardTime(uint32_t *pDriverWord_UL, uint64_t Ticks_ULL) {
  pDriverWord_UL[QMINFO_SUBFRAME] = 0;
  pDriverWord_UL[QMINFO_TS27_LOW] = static_cast<uint32_t>(Ticks_ULL);
  pDriverWord_UL[QMINFO_TS27_HIGH] = static_cast<uint32_t>(Ticks_ULL >> 32);
}
void StampSet(uint32_t *pDriverWord_UL, uint64_t Ticks_ULL) {
  StampBoardTime(pDriverWord_UL, Ticks_ULL);
  pDriverWord_UL[RTP_VIDEO_WORD] = static_cast<uint32_t>(Ticks_ULL / 300);
  pDriverWord_UL[RTP_AUDIO_WORD] = static_cast<uint32_t>(Ticks_ULL * 2 / 1125);
  pDriverWord_UL[RTP_ANC_WORD] = static_cast<uint32_t>(Ticks_ULL / 300);
}
bool Capture(const SimDevice &, uint32_t, uint32_t, uint8_t *, uint32_t, uint64_t, uint32_t *) { return false; }

// The board hands the library each ST 2110-40 flow it receives as the ANC
// playlists of the board's playlist component, one a stream: the packets
// the flow flags as colour difference (C) in data type 2, the others in 3;
// an SD flow has the one stream, data type 2.
bool CaptureFrame(const SimModels_NS::SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB,
                  uint32_t Bytes_UL, uint32_t *pCaptured_UL) {
  constexpr uint32_t ANC_C = 2, ANC_Y = 3;
  if (DataType_UL != ANC_C && DataType_UL != ANC_Y)
    return false;
  return SimAncInput_NS::CaptureFlowPlaylist(Context_X, DataType_UL == ANC_C, pData_UB, Bytes_UL, pCaptured_UL);
}

void StampReceiver(const SimDevice &Device_X, uint32_t Rx_UL, uint32_t, uint32_t *pDriverWord_UL) {
  if (Rx_UL >= DECODED_CHANNELS)
    return;
  const uint32_t Audio_UL = TxEssenceStore(Feed(Device_X, Rx_UL), ESSENCE_AUDIO);
  const uint32_t Rate_UL = Reg(Device_X, Audio_UL + 4 * ESSENCE_STATE) == RECORD_APPLIED
                               ? Reg(Device_X, Audio_UL + 4 * ESSENCE_THIRD)
                               : 0;
  if (Rate_UL == 0)
    return;
  constexpr uint64_t BOARD_HZ = 27000000;
  const uint64_t Ticks_ULL = pDriverWord_UL[QMINFO_TS27_LOW] | uint64_t{pDriverWord_UL[QMINFO_TS27_HIGH]} << 32;
  pDriverWord_UL[RTP_AUDIO_WORD] =
      static_cast<uint32_t>(Ticks_ULL / BOARD_HZ * Rate_UL + Ticks_ULL % BOARD_HZ * Rate_UL / BOARD_HZ);
}

// A filter of port 0 in effect decides: disabled (a zero filtering mask),
// the essence is not received; enabled, only a flow it accepts is. A
// receiver without one in effect takes every essence of its transmitter.
bool Drops(const SimDevice &Device_X, uint32_t Rx_UL, uint32_t Tx_UL, uint32_t DataType_UL) {
  if (DataType_UL < 1 || DataType_UL > 3 || Rx_UL >= DECODED_CHANNELS || Tx_UL >= DECODED_CHANNELS)
    return false;
  const uint32_t Essence_UL = DataType_UL == 1 ? ESSENCE_AUDIO : ESSENCE_ANC;
  uint32_t pFilter_UL[8];
  for (uint32_t i = 0; i < 8; ++i)
    pFilter_UL[i] = Reg(Device_X, RxFilterStore(Rx_UL, 0, Essence_UL) + 4 * i);
  if (pFilter_UL[FILTER_STATE] != RECORD_APPLIED)
    return false;
  return pFilter_UL[FILTER_ENABLE] == 0 || !Accepts(Device_X, pFilter_UL, Tx_UL, Essence_UL);
}

void Fail(MAILBOX_RECORD &Record_X, int *pResult_i) {
  Record_X.AddressOrCmd_UL = 2;
  *pResult_i = DRV_STS_CMD_STS_BIT_ERROR;
}

bool IpMailbox(SimShared *pShared_X, const char *, uint32_t Device_UL, MAILBOX_RECORD &Record_X, int *pResult_i) {
  if (Record_X.Operation_UL != MAILBOX_OP_COMMAND)
    return false;
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  const uint32_t Operation_UL = Record_X.AddressOrCmd_UL & 0xFFFF, Count_UL = Record_X.AddressOrCmd_UL >> 16;
  uint32_t *w = Record_X.pData_UL;
  *pResult_i = DRV_STS_SUCCESS;
  if (Operation_UL == Reg(Device_X, FAIL_STORE)) {
    Fail(Record_X, pResult_i);
    return true;
  }
  Record_X.AddressOrCmd_UL = 0;
  switch (Operation_UL) {
  case 0x0000:
    w[0] = Reg(Device_X, REVISION_STORE);
    w[1] = IP_CORE_VERSION_0;
    w[2] = IP_CORE_VERSION_1;
    break;
  case 0xC00A:
    Reg(Device_X, REVISION_STORE) |= APPLICATION_STOPPED;
    Reg(Device_X, UPGRADE_BLOCKS) = 0;
    Reg(Device_X, UPGRADE_BYTES) = 0;
    Reg(Device_X, UPGRADE_SUM) = 0;
    break;
  case 0xC008:
    if ((Reg(Device_X, REVISION_STORE) & APPLICATION_STOPPED) == 0 || !UpgradeBlock(Device_X, w))
      Fail(Record_X, pResult_i);
    break;
  case 0xC009:
    if ((Reg(Device_X, REVISION_STORE) & APPLICATION_STOPPED) == 0) {
      Fail(Record_X, pResult_i);
      break;
    }
    Reg(Device_X, UPGRADE_DONE_SUM) = Reg(Device_X, UPGRADE_SUM);
    Reg(Device_X, REVISION_STORE) = (Reg(Device_X, REVISION_STORE) & ~APPLICATION_STOPPED) + 1;
    break;
  case 0x801B:
    Igmp(Device_X, w);
    break;
  case 0x001C:
    w[5] = Membership(Device_X, Byte(w, 1), w[1]);
    break;
  case 0x8158:
  case 0x8159:
    if (Operation_UL == 0x8158) {
      MeasureLoopedVideo(Device_X, w);
      FollowVideoRaster(pShared_X, Device_UL, BUFQ_DIRECTION_TX, w, Word(w, 20) + Word(w, 24));
    }
    TxEssence(Device_X, w, ESSENCE_VIDEO, Operation_UL == 0x8159);
    break;
  case 0x8160:
  case 0x8161:
    TxEssence(Device_X, w, ESSENCE_AUDIO, Operation_UL == 0x8161);
    break;
  case 0x8168:
  case 0x8169:
    TxEssence(Device_X, w, ESSENCE_ANC, Operation_UL == 0x8169);
    break;
  case 0x8248:
  case 0x8240:
    RxEssence(Device_X, w, ESSENCE_VIDEO, Operation_UL == 0x8240);
    if (Operation_UL == 0x8248)
      FollowVideoRaster(pShared_X, Device_UL, BUFQ_DIRECTION_RX, w, Word(w, 16));
    break;
  case 0x8260:
  case 0x8261:
    RxEssence(Device_X, w, ESSENCE_AUDIO, Operation_UL == 0x8261);
    break;
  case 0x8268:
  case 0x8269:
    RxEssence(Device_X, w, ESSENCE_ANC, Operation_UL == 0x8269);
    break;
  case 0x8150:
  case 0x8151:
    TxHeader(Device_X, w, Operation_UL == 0x8151);
    break;
  case 0x8022:
  case 0x8023:
    RxFilter(Device_X, w, Operation_UL == 0x8023);
    break;
  case 0x801A:
  case 0x802A:
    ChannelTiming(Device_X, w, Operation_UL == 0x802A);
    break;
  case 0x80D1:
    LldpTlv(Device_X, w);
    break;
  case 0x80D0:
    Lldp(Device_X, w);
    break;
  case 0x8010:
    if (!MacInUse(Device_X, w, Count_UL, Record_X.ValueOrNbIn_UL))
      Fail(Record_X, pResult_i);
    break;
  default:
    // The network settings are kept and read back; every other record is
    // taken as sent.
    NetworkRecord(Device_X, Operation_UL, Record_X);
    break;
  }
  // A filter, header or video flow taking effect changes what the
  // receivers take from the loopback.
  if (Operation_UL == 0x8023 || Operation_UL == 0x8151 || Operation_UL == 0x8159)
    RouteLoopback(pShared_X, Device_UL);
  if (Operation_UL == 0x8158 || Operation_UL == 0x8023 || Operation_UL == 0x8151 || Operation_UL == 0x8159)
    ReportMeasures(pShared_X, Device_UL);
  return true;
}

} // namespace SimQuarlMb_NS
