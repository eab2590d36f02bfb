#include "sim/models/QuarlMa/SimQuarlMa.h"

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlM/QuarlMDriverWords.h"
#include "sim/core/SimBufferQueue.h"
#include "sim/core/SimClock.h"
#include "sim/core/SimVideoStd.h"
#include "sim/models/QuarlA/SimQuarlA.h"
#include "sim/models/QuarlC/SimQuarlC.h"
#include "sim/models/QuarlMb/SimQuarlMb.h"

#include "sim/core/SimVbiLines.h"

#include <algorithm>
#include <cstring>
#include <iterator>

using namespace BoardProtocol_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimState_NS;
using namespace CQuarlMDrvIF_NS;

namespace SimQuarlMa_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t GSTS = 0x00;
// PCIe gen 2 with four lanes, genlock reference B present and locked.
constexpr uint32_t GSTS_DEFAULT = 0x00700000 | 0x400 | 0x01000000;
constexpr uint32_t PRODUCT_FAMILY_IP = 6;
constexpr uint32_t DRV_CHANNEL_TYPE_3G_SDI = 5;
// ARP, hardware time stamps, the second port and the MicroBlaze.
constexpr uint32_t IP_FEATURES = 0x1 | 1u << 9 | 1u << 22 | 1u << 29;
// ST 2022-5, -6 and -7, genlock circuitry, 4K.
constexpr uint32_t QUARLMA_FEATURES = 0x1 | 0x2 | 0x4 | 0x8 | 0x40;
constexpr uint32_t MICROBLAZE_REVISION = 0x00010004;
constexpr uint32_t TX_TIMING_0 = 0x1C0;
constexpr uint32_t MVTG = 0xA8;
constexpr uint32_t GENLOCK_OFFSET = 0xB8;
constexpr uint32_t TX_CHANNELS = 4;
constexpr uint32_t TIMING_WORDS = 13; // twelve timing words and the clock word
constexpr uint32_t TX_COMMAND_SHADOW_0 = 10;
constexpr uint32_t RX_ENABLE_SHADOW = 2;
constexpr uint32_t RX_STATE_FIELD_MODE = 0x1; // of a receiver's channel state property
constexpr uint32_t RX_STATE_TWO_LINKS = 0x2, RX_STATE_LEVEL_B = 0x8;
constexpr uint32_t RX_CHANNELS = 4, RX_COMMAND_SHADOW_0 = 21;
constexpr uint32_t RX_COMMAND_SCENARIO = 0xF000000, RX_COMMAND_HD_DUAL_LINK = 0x4000000;
// A transmitter's data-format bits and padding size (pixels).
constexpr uint32_t TX_COMMAND_FORMAT = 0xBE00, TX_COMMAND_FORMAT_10BIT = 0x200, TX_COMMAND_PADDING = 0x1F0000;
constexpr uint32_t GCMD_SHADOW = 1, GCMD_MVTG_RESET = 0x10000;
constexpr uint32_t GCMD_TIME_LATCH = 0x20, TIME_HIGH = 0x338, TIME_LOW = 0x340;
constexpr uint32_t RX_VALID = 0x4;

uint32_t &Reg(SimDevice &Device_X, uint32_t Offset_UL) { return Device_X.pRegister_UL[BAR1][Offset_UL / 4]; }

// The signature word (word 1) of the TX and RX channel configurations the
// processor keeps: a channel that has none takes no part in the network.
constexpr uint32_t TX_CONFIG_SIGNATURE = 0x00010100, RX_CONFIG_SIGNATURE = 1;
// Words of a TX channel configuration: TTL and TOS (word 2), destination MAC
// (5, 6), destination address (7) and UDP port (11), source MAC (12, 13),
// source address (14) and UDP port (18), SSRC (19). Of an RX channel
// configuration: the destination address (7), UDP port (11) and SSRC (19)
// it accepts.
enum : uint32_t {
  CFG_TTL_TOS = 2, CFG_DST_MAC = 5, CFG_DST_IP = 7, CFG_DST_PORT = 11, CFG_SRC_MAC = 12, CFG_SRC_IP = 14,
  CFG_SRC_PORT = 18, CFG_SSRC = 19
};

const uint32_t *TxConfig(const SimDevice &Device_X, uint32_t Tx_UL, uint32_t Port_UL) {
  return &Device_X.pRegister_UL[BAR1][(TX_CONFIG_STORE + 0x100 * Tx_UL + 0x50 * Port_UL) / 4];
}
const uint32_t *RxConfig(const SimDevice &Device_X, uint32_t Rx_UL, uint32_t Port_UL) {
  return &Device_X.pRegister_UL[BAR1][(RX_CONFIG_STORE + 0x100 * Rx_UL + 0x58 * Port_UL) / 4];
}

// The Ethernet PHY configuration of a port: port in byte 1 of word 0, the
// address's bits 0-31 in word 1 and bits 32-47 in the low half of word 2,
// the interface switch in byte 0 and the control-packet switch in byte 2 of
// word 3. A record of another length, or for a port the board does not
// have, is refused and changes nothing.
constexpr uint32_t PHY_CONFIG_WORDS = 4, NB_PORTS = 2;
bool PhyConfig(SimDevice &Device_X, const uint32_t *w, uint32_t Count_UL, uint32_t NbIn_UL) {
  const uint32_t Port_UL = (w[0] >> 8) & 0xFF;
  if (Count_UL != PHY_CONFIG_WORDS || NbIn_UL != PHY_CONFIG_WORDS || Port_UL >= NB_PORTS)
    return false;
  uint32_t *pPhy_UL = &Reg(Device_X, PhyConfigStore(Port_UL));
  pPhy_UL[PHY_MAC_LOW] = w[1];
  pPhy_UL[PHY_MAC_HIGH] = w[2] & 0xFFFF;
  pPhy_UL[PHY_INTERFACE_ENABLED] = w[3] & 0xFF;
  pPhy_UL[PHY_CONTROL_PACKETS_ENABLED] = (w[3] >> 16) & 0xFF;
  return true;
}

// The link scenario of an interface, from the library's own table.
uint32_t ScenarioOf(uint32_t Interface_UL) {
  static constexpr uint32_t SCENARIOS[] = {
#define SDI_INTERFACE_ROW(Interface, Scenario, Bandwidth, Links, Name) Scenario,
#include "Repository/Video/SdiInterfaces.def"
#undef SDI_INTERFACE_ROW
  };
  return Interface_UL < std::size(SCENARIOS) ? SCENARIOS[Interface_UL] : 0xFFFFFFFF;
}

// A receiver the network routes: the board's ports are looped back and the
// receiver has its configuration.
bool Networked(SimDevice &Device_X, uint32_t Rx_UL) {
  return Reg(Device_X, NETWORK_STORE) != 0 && (RxConfig(Device_X, Rx_UL, 0)[1] == RX_CONFIG_SIGNATURE ||
                                               RxConfig(Device_X, Rx_UL, 1)[1] == RX_CONFIG_SIGNATURE);
}

// The network of a board whose ports are looped back to themselves: the
// datagrams a transmitter sends on port p reach the receivers of port p,
// and a receiver takes the stream of the transmitter whose destination
// address, destination UDP port and SSRC are those its filter accepts on
// that port; port 1 carries the copy of port 0's stream (ST 2022-7), so a
// receiver that finds no stream on port 0 takes the one of port 1. A
// receiver that finds none on either has no signal.
void Route(SimShared *pShared_X, uint32_t Device_UL) {
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  if (Reg(Device_X, NETWORK_STORE) == 0)
    return;
  for (uint32_t Rx_UL = 0; Rx_UL < TX_CHANNELS; ++Rx_UL) {
    if (!Networked(Device_X, Rx_UL))
      continue;
    uint32_t Wired_UL = 0;
    for (uint32_t Port_UL = 0; Port_UL < NB_PORTS; ++Port_UL) {
      const uint32_t *pRx_UL = RxConfig(Device_X, Rx_UL, Port_UL);
      uint32_t Found_UL = 0;
      for (uint32_t Tx_UL = 0; Tx_UL < TX_CHANNELS && Found_UL == 0 && pRx_UL[1] == RX_CONFIG_SIGNATURE; ++Tx_UL) {
        const uint32_t *pTx_UL = TxConfig(Device_X, Tx_UL, Port_UL);
        if (pTx_UL[1] == TX_CONFIG_SIGNATURE && pTx_UL[CFG_DST_IP] == pRx_UL[CFG_DST_IP] &&
            pTx_UL[CFG_DST_PORT] == pRx_UL[CFG_DST_PORT] && pTx_UL[CFG_SSRC] == pRx_UL[CFG_SSRC])
          Found_UL = Tx_UL + 1;
      }
      Reg(Device_X, ROUTE_STORE + 8 * Rx_UL + 4 * Port_UL) = Found_UL;
      if (Wired_UL == 0)
        Wired_UL = Found_UL;
    }
    SimStream_NS::WireLoopback(pShared_X, Device_UL, Wired_UL != 0 ? Wired_UL - 1 : BUFQ_NONE, Rx_UL);
    if (Wired_UL == 0)
      SimStream_NS::SetInputSignal(pShared_X, Device_UL, Rx_UL, SIM_PATTERN_NONE, 0, SIM_STD_NONE);
  }
  SimQuarlA_NS::FollowInputs(pShared_X, Device_UL);
}

// The transmitter + 1 whose stream receiver Rx_UL takes on a port (0:
// none): the network's route, or without one the transmitter looped back
// to the receiver.
uint32_t SourceOf(SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, uint32_t Port_UL) {
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  if (Networked(Device_X, Rx_UL))
    return Reg(Device_X, ROUTE_STORE + 8 * Rx_UL + 4 * Port_UL);
  return SimStream_NS::InputStandard(pShared_X, Device_UL, Rx_UL) != SIM_STD_NONE ? Rx_UL % TX_CHANNELS + 1 : 0;
}

// Whether a standard of the geometry table sends segmented frames (psf).
bool SegmentedFrames(int32_t Std_i) {
  struct PSF_ROW {
    int32_t Std_i;
    uint32_t Psf_UL;
  };
  static constexpr PSF_ROW ROWS[] = {
#define SDI_VIDSTD_CHARACTERISTICS_ROW(Std, Rate, Progressive, Clock1001, TotalSamples, TotalLines, ActiveSamples, \
                                       ActiveLines, FrameRate, Psf, F1, F2, F1Active, F2Active)                      \
  {Std, Psf},
#include "Repository/Video/SdiVideoStdCharacteristics.def"
#undef SDI_VIDSTD_CHARACTERISTICS_ROW
  };
  for (const PSF_ROW &Row_X : ROWS)
    if (Row_X.Std_i == Std_i)
      return Row_X.Psf_UL != 0;
  return false;
}

// The FRAME code of ST 2022-6 for a picture (0: not one the table names):
// 0x10 720x486 interlaced, 0x11 720x576 interlaced, 0x20 1920x1080
// interlaced, 0x21 progressive, 0x22 segmented frames, 0x23 2048x1080
// progressive, 0x24 segmented frames, 0x30 1280x720 progressive.
uint32_t FrameCode(int32_t Std_i, const SimVideoStd_NS::SimStdTiming &T_X) {
  if (T_X.RateClass_UL == 0)
    return T_X.ActiveLines_UL >= 576 ? 0x11 : 0x10;
  if (T_X.ActiveSamples_UL == 1280 && T_X.ActiveLines_UL == 720)
    return T_X.Interlaced_B ? 0 : 0x30;
  const bool Psf_B = SegmentedFrames(Std_i);
  if (T_X.ActiveSamples_UL == 1920 && T_X.ActiveLines_UL == 1080)
    return !T_X.Interlaced_B ? 0x21 : Psf_B ? 0x22 : 0x20;
  if (T_X.ActiveSamples_UL == 2048 && T_X.ActiveLines_UL == 1080)
    return !T_X.Interlaced_B ? 0x23 : Psf_B ? 0x24 : 0;
  return 0;
}
// The FRATE code of ST 2022-6 for a frame rate (0: not one the table names).
uint32_t RateCode(const SimVideoStd_NS::SimStdTiming &T_X) {
  const bool Div_B = T_X.Clock1001_B;
  switch (T_X.FrameRate_UL) {
  case 60: return Div_B ? 0x11 : 0x10;
  case 50: return 0x12;
  case 48: return Div_B ? 0x15 : 0x14;
  case 30: return Div_B ? 0x17 : 0x16;
  case 25: return 0x18;
  case 24: return Div_B ? 0x1B : 0x1A;
  default: return 0;
  }
}

} // namespace

uint32_t SdiFrameBytes(int32_t Std_i) {
  SimVideoStd_NS::SimStdTiming T_X{};
  if (!SimVideoStd_NS::Timing(Std_i, &T_X) || T_X.FrameRate_UL == 0)
    return 0;
  // 270 Mb/s, 1.485 and 2.97 Gb/s (divided by 1.001 with the HD rates, so a
  // frame holds the same bytes; SD keeps its rate at 29.97 frames).
  static constexpr uint64_t BITS_PER_S[] = {270000000ull, 1485000000ull, 2970000000ull};
  const uint64_t Bits_ULL = BITS_PER_S[std::min<uint32_t>(T_X.RateClass_UL, 2)];
  const bool SdDivided_B = T_X.RateClass_UL == 0 && T_X.Clock1001_B;
  return static_cast<uint32_t>(Bits_ULL * (SdDivided_B ? 1001 : 1000) / (8000ull * T_X.FrameRate_UL));
}

uint32_t DatagramsPerFrame(int32_t Std_i) {
  return (SdiFrameBytes(Std_i) + DATAGRAM_PAYLOAD_BYTES - 1) / DATAGRAM_PAYLOAD_BYTES;
}

uint32_t MediaHeader(int32_t Std_i) {
  SimVideoStd_NS::SimStdTiming T_X{};
  if (!SimVideoStd_NS::Timing(Std_i, &T_X))
    return 0;
  // MAP 0 (bits 28-31), FRAME (20-27), FRATE (12-19), SAMPLE 1: 4:2:2 10-bit (8-11).
  return FrameCode(Std_i, T_X) << 20 | RateCode(T_X) << 12 | 1u << 8;
}

bool Datagram(const SimShared &Shared_X, uint32_t Device_UL, uint32_t Tx_UL, uint32_t Port_UL, uint64_t FrameTicks_ULL,
              uint32_t Index_UL, DATAGRAM *pDatagram_X) {
  if (Tx_UL >= TX_CHANNELS || Port_UL >= NB_PORTS || pDatagram_X == nullptr)
    return false;
  const SimDevice &Device_X = Shared_X.pDevice_X[Device_UL];
  const uint32_t *pTx_UL = TxConfig(Device_X, Tx_UL, Port_UL);
  const int32_t Std_i = Shared_X.Stream_X.pDevice_X[Device_UL].pTxStd_i[Tx_UL];
  SimVideoStd_NS::SimStdTiming T_X{};
  const uint32_t Count_UL = DatagramsPerFrame(Std_i);
  if (pTx_UL[1] != TX_CONFIG_SIGNATURE || !SimVideoStd_NS::Timing(Std_i, &T_X) || Index_UL >= Count_UL)
    return false;
  // The frame's number on the board's 27 MHz clock, the RTP clock of the
  // stream: frame k starts at k periods.
  const unsigned __int128 PeriodNum = static_cast<unsigned __int128>(27) * T_X.PeriodNum_ULL;
  const unsigned __int128 PeriodDen = static_cast<unsigned __int128>(1000) * T_X.PeriodDen_ULL;
  const uint64_t Frame_ULL =
      static_cast<uint64_t>((static_cast<unsigned __int128>(FrameTicks_ULL) * PeriodDen + PeriodNum / 2) / PeriodNum);
  const uint64_t Ticks_ULL = static_cast<uint64_t>(
      (static_cast<unsigned __int128>(Frame_ULL) * Count_UL + Index_UL) * PeriodNum / (PeriodDen * Count_UL));
  DATAGRAM &D_X = *pDatagram_X;
  D_X = {};
  D_X.DstMac_ULL = pTx_UL[CFG_DST_MAC] | static_cast<uint64_t>(pTx_UL[CFG_DST_MAC + 1] & 0xFFFF) << 32;
  D_X.SrcMac_ULL = pTx_UL[CFG_SRC_MAC] | static_cast<uint64_t>(pTx_UL[CFG_SRC_MAC + 1] & 0xFFFF) << 32;
  D_X.DstIp_UL = pTx_UL[CFG_DST_IP];
  D_X.DstPort_UL = pTx_UL[CFG_DST_PORT];
  D_X.SrcIp_UL = pTx_UL[CFG_SRC_IP];
  D_X.SrcPort_UL = pTx_UL[CFG_SRC_PORT];
  D_X.Ttl_UL = (pTx_UL[CFG_TTL_TOS] >> 8) & 0xFF;
  D_X.Tos_UL = (pTx_UL[CFG_TTL_TOS] >> 16) & 0xFF;
  // RTP: version 2, no padding, extension or contributors, the marker on
  // the frame's last datagram, sequence numbers counted on from frame to frame.
  const bool Last_B = Index_UL + 1 == Count_UL;
  D_X.pRtp_UL[0] = 2u << 30 | (Last_B ? 1u : 0u) << 23 | RTP_PAYLOAD_TYPE << 16 |
                   static_cast<uint32_t>((Frame_ULL * Count_UL + Index_UL) & 0xFFFF);
  D_X.pRtp_UL[1] = static_cast<uint32_t>(Ticks_ULL);
  D_X.pRtp_UL[2] = pTx_UL[CFG_SSRC];
  // Media payload header: Ext 0, F 1 (the video source format follows),
  // VSID 0, the frame count, R and S 0, the FEC in use (1: column, 2: column
  // and row, from the channel's FEC configuration: enable, level B), CF 0
  // (no video time stamp); then MAP, FRAME, FRATE and SAMPLE.
  const uint32_t Fec_UL = Device_X.pRegister_UL[BAR1][(FEC_STORE + 0x10 * Tx_UL) / 4];
  const uint32_t FecCode_UL = (Fec_UL & 1) == 0 ? 0 : ((Fec_UL >> 8) & 1) != 0 ? 2 : 1;
  D_X.pHeader_UL[0] = 1u << 27 | static_cast<uint32_t>(Frame_ULL & 0xFF) << 16 | FecCode_UL << 9;
  D_X.pHeader_UL[1] = MediaHeader(Std_i);
  return true;
}

void InitDevice(SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X) {
  uint32_t *p = Device_X.pProperty_UL;
  Reg(Device_X, SimQuarlMb_NS::FACTORY_MODEL_STORE) = Entry_X.Model_UL;
  p[DRVPROP_FAMILY_FEATURES] = 1; // the ARM co-processor of the genlock
  p[352] = PRODUCT_FAMILY_IP;
  p[353] = 0x00040102;
  p[355] = 0x00000004;
  p[356] = 0x4000 + Entry_X.IndexInDriver_UL;
  p[360] = 0x00040102;
  p[364] = MICROBLAZE_REVISION;
  p[365] = IP_FEATURES;
  p[368] = MICROBLAZE_REVISION;
  p[369] = 0;
  p[370] = QUARLMA_FEATURES;
  SimModels_NS::SetChannelTypes(p, Entry_X, DRV_CHANNEL_TYPE_3G_SDI);
  SimModels_NS::OfferEverySdiFormat(p);
  // The packings both its receivers (data formats 0 to 2, 8, 9, 11 to 16)
  // and transmitters (0 to 9, 11 to 16) take.
  SimModels_NS::OfferPackings(p, {0, 1, 2, 8, 9, 11, 12, 13, 14, 15, 16});
  // The interfaces of its feature word (4K: bit 6); no keyer, no TICO codec.
  SimModels_NS::OfferSdiInterfaces(p, std::max(Entry_X.Rx_UL, Entry_X.Tx_UL),
                                   {(p[370] >> 6 & 1) != 0, false, false, false});
  // Its channels take the link scenarios 0 to 3, 5 to 8 and 11 to 15 only
  // (a receiver's start refuses every other one, a transmitter's 4, 9 and
  // 10): the firmware has none of the interfaces of the others (3G level B
  // dual stream, 6G and 12G, the dual-key and 8K forms).
  for (uint32_t Interface_UL = 0; Interface_UL < 32; ++Interface_UL) {
    const uint32_t Scenario_UL = ScenarioOf(Interface_UL);
    if (Scenario_UL == 4 || Scenario_UL == 9 || Scenario_UL == 10 || Scenario_UL > 15)
      p[DRVPROP_SDI_INTERFACES] &= ~(1u << Interface_UL);
  }
  Reg(Device_X, GSTS) = GSTS_DEFAULT;
  Reg(Device_X, NETWORK_STORE) = Entry_X.Loopback_B ? 1 : 0;
  Reg(Device_X, SimQuarlMb_NS::REVISION_STORE) = MICROBLAZE_REVISION;
  Reg(Device_X, SimQuarlMb_NS::FAIL_STORE) = 0xFFFFFFFF;
  // Receivers without a transmitter behind them detect 1080i50, as on the
  // first family.
  for (uint32_t Rx_UL = 0; Rx_UL < 8; ++Rx_UL)
    Reg(Device_X, 0xB8 + 8 * Rx_UL) = Rx_UL < Entry_X.Rx_UL ? SimQuarlA_NS::RxStatusWord(2, false) : 0;
  // The 12-bit system monitor code of 49 degrees Celsius (0 would read -273).
  Device_X.pRegister_UL[BAR1][0x20 / 4] = 0xA3B;
}

bool Register(const char *pNamespace_c, SimShared *pShared_X, uint32_t Device_UL, IOCTL_REGISTER_ACCESS_PARAM *pParam_X,
              int *pResult_i) {
  if (pParam_X->Bar_UL != BAR1)
    return false;
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  const uint32_t Offset_UL = pParam_X->Offset_UL;
  const bool Write_B = pParam_X->Operation_UL == REGISTER_ACCESS_SET;
  // A captured-lines entry: the parameter address names the receiver and
  // the entry (rx x 1024 + 0x280 + entry), the data word the line and its flags.
  if (Write_B && Offset_UL == 0xE8) {
    const uint32_t Address_UL = pShared_X->pDevice_X[Device_UL].pRegister_UL[BAR1][0xE0 / 4];
    if (Address_UL % 1024 >= 0x280 && Address_UL % 1024 < 0x280 + SimVbiLines_NS::TABLE_ENTRIES)
      SimVbiLines_NS::Program(pShared_X->Stream_X.pDevice_X[Device_UL], Address_UL / 1024, Address_UL % 1024 - 0x280, pParam_X->Value_UL);
  }
  // A transmitter's timing port: twelve timing words and the clock word
  // tell its standard, the first ST 352 word after them its scan and rate;
  // the words are kept as written.
  if (Write_B && Offset_UL >= TX_TIMING_0 && Offset_UL < TX_TIMING_0 + 8 * TX_CHANNELS && Offset_UL % 8 == 0) {
    const uint32_t Tx_UL = (Offset_UL - TX_TIMING_0) / 8;
    uint32_t &Count_UL = Reg(Device_X, TIMING_COUNT_STORE + 4 * Tx_UL);
    uint32_t *pWords_UL = &Reg(Device_X, TIMING_WORDS_STORE + 0x40 * Tx_UL);
    Reg(Device_X, Offset_UL) = pParam_X->Value_UL;
    if (Count_UL < 16)
      pWords_UL[Count_UL] = pParam_X->Value_UL;
    if (++Count_UL == TIMING_WORDS || Count_UL == TIMING_WORDS + 1) {
      bool LinkFields_B = false;
      const int32_t Std_i = SimVideoStd_NS::PortStandard(pWords_UL, Count_UL, &LinkFields_B);
      if (Std_i != SIM_STD_NONE) {
        SimStream_NS::SetTransmitLinkFields(pShared_X, Device_UL, Tx_UL, LinkFields_B);
        SimStream_NS::SetChannelStandard(pShared_X, Device_UL, BUFQ_DIRECTION_TX, Tx_UL, Std_i);
        SimQuarlA_NS::FollowInputs(pShared_X, Device_UL);
      }
    }
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  }
  if (Write_B && Offset_UL == GENLOCK_OFFSET) {
    Reg(Device_X, GENLOCK_OFFSET_STORE) = pParam_X->Value_UL;
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  }
  if (Write_B && Offset_UL == MVTG) {
    uint32_t &Count_UL = Reg(Device_X, MVTG_COUNT_STORE);
    if (Count_UL < 14)
      Reg(Device_X, MVTG_WORDS_STORE + 4 * Count_UL) = pParam_X->Value_UL;
    ++Count_UL;
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  }
  // A receiver's status and payload registers are laid out as on QuarlC.
  if (SimQuarlC_NS::ReceivedPayloadRead(pShared_X, Device_UL, pParam_X, pResult_i, TIMING_COUNT_STORE,
                                        TIMING_WORDS_STORE, 0x40))
    return true;
  // The flash, the global status and the receivers' status sit where the
  // first family has them.
  return SimQuarlA_NS::Register(pNamespace_c, pShared_X, Device_UL, pParam_X, pResult_i);
}

bool ArmCommand(SimDevice &Device_X, ARM_COMMAND_RECORD &Record_X, int *pResult_i) {
  return SimQuarlA_NS::ArmCommand(Device_X, Record_X, pResult_i);
}

void ShadowWritten(SimShared *pShared_X, uint32_t Device_UL, uint32_t Index_UL) {
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  // Programming a transmitter's timing starts with its command register,
  // whose data-format bits (0x200 for 10-bit 4:2:2, none for 8-bit) say
  // the packing the transmitter reads its picture in. Its command registers
  // are not the first family's: they go no further.
  if (Index_UL >= TX_COMMAND_SHADOW_0 && Index_UL < TX_COMMAND_SHADOW_0 + TX_CHANNELS) {
    const uint32_t Tx_UL = Index_UL - TX_COMMAND_SHADOW_0, Command_UL = Device_X.pShadow_UL[Index_UL];
    Reg(Device_X, TIMING_COUNT_STORE + 4 * Tx_UL) = 0;
    const uint32_t Format_UL = Command_UL & TX_COMMAND_FORMAT;
    SimStream_NS::SetTransmitPacking(
        pShared_X, Device_UL, Tx_UL,
        SimModels_NS::CommandPacking(Command_UL != 0 && (Command_UL & TX_COMMAND_PADDING) == 0, Format_UL,
                                     TX_COMMAND_FORMAT_10BIT));
    return;
  }
  // The latch bit copies the 27 MHz time counter into its two registers.
  if (Index_UL == GCMD_SHADOW) {
    if ((Device_X.pShadow_UL[GCMD_SHADOW] & GCMD_MVTG_RESET) == 0)
      Reg(Device_X, MVTG_COUNT_STORE) = 0;
    if ((Device_X.pShadow_UL[GCMD_SHADOW] & GCMD_TIME_LATCH) != 0)
      SimClock_NS::LatchBoardTime(pShared_X, Device_UL, TIME_HIGH, TIME_LOW);
    return;
  }
  SimQuarlA_NS::ShadowWritten(pShared_X, Device_UL, Index_UL);
  // A receiver's channel state is not the first family's: bit 0x2 says it
  // takes two links (an HD dual link among them), bit 0x1 that it runs in
  // field mode, one set a field.
  if (Index_UL != RX_ENABLE_SHADOW)
    return;
  for (uint32_t Rx_UL = 0; Rx_UL < 8; ++Rx_UL)
    if (((Device_X.pShadow_UL[RX_ENABLE_SHADOW] >> (4 * Rx_UL)) & 0xA) == 0xA)
      SimStream_NS::SetChannelSubFrames(
          pShared_X, Device_UL, BUFQ_DIRECTION_RX, Rx_UL,
          (Device_X.pProperty_UL[DRVPROP_RX_CHN_STATE_0 + Rx_UL] & RX_STATE_FIELD_MODE) != 0 ? 2 : 1);
}

uint32_t TxChannel(const uint32_t *pUserParam_UL) { return pUserParam_UL[1]; }
// The start's command word always has bit 31; the preload arm before the
// start sets bit 5 alone; a started channel plays once its timing is
// programmed.
bool TxHeld(SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t) {
  return Tx_UL < TX_CHANNELS &&
         (SimModels_NS::NotStarted(pShared_X->pDevice_X[Device_UL].pShadow_UL[TX_COMMAND_SHADOW_0 + Tx_UL],
                                   0x80000000) ||
          !SimStream_NS::TransmitTimed(pShared_X, Device_UL, Tx_UL));
}
// A QuarlMa stamps the sub-frame index of a received set in record word 115
// and the 27 MHz time of its start in words 116 and 117.
void StampSet(uint32_t *pDriverWord_UL, uint64_t Ticks_ULL) { SimQuarlMb_NS::StampBoardTime(pDriverWord_UL, Ticks_ULL); }
void StampSubFrame(uint32_t *pDriverWord_UL, uint32_t SubFrame_UL) { pDriverWord_UL[QMINFO_SUBFRAME] = SubFrame_UL; }

// Two HD links carry the 3G signal as two interlaced HD streams for the
// level-B scenarios (bit 0x8 of the receiver's channel state) and for an HD
// dual link without a key: two links (bit 0x2) and the scenario code 4 of
// the receiver's command word (bits 24 to 27; a key makes it 5, and the 3G
// level-A dual link of the same code leaves bit 0x2 clear).
bool LinkFields(const SimDevice &Device_X, uint32_t Rx_UL) {
  if (Rx_UL >= RX_CHANNELS)
    return false;
  const uint32_t State_UL = Device_X.pProperty_UL[DRVPROP_RX_CHN_STATE_0 + Rx_UL];
  if ((State_UL & RX_STATE_LEVEL_B) != 0)
    return true;
  return (State_UL & RX_STATE_TWO_LINKS) != 0 &&
         (Device_X.pShadow_UL[RX_COMMAND_SHADOW_0 + Rx_UL] & RX_COMMAND_SCENARIO) == RX_COMMAND_HD_DUAL_LINK;
}
bool CaptureFrame(const SimModels_NS::SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB,
                  uint32_t Bytes_UL, uint32_t *pCaptured_UL) {
  return SimQuarlA_NS::CaptureFrame(Context_X, DataType_UL, pData_UB, Bytes_UL, pCaptured_UL);
}

bool PlayFrame(uint32_t DataType_UL, const uint8_t *pPlayed_UB, uint32_t Played_UL, uint8_t *pOut_UB, uint32_t Bytes_UL,
               uint32_t *pCaptured_UL) {
  return SimQuarlA_NS::PlayFrame(DataType_UL, pPlayed_UB, Played_UL, pOut_UB, Bytes_UL, pCaptured_UL);
}

bool IpMailbox(SimShared *pShared_X, const char *pNamespace_c, uint32_t Device_UL, MAILBOX_RECORD &Record_X,
               int *pResult_i) {
  if (Record_X.Operation_UL != MAILBOX_OP_COMMAND)
    return false;
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  const uint32_t Operation_UL = Record_X.AddressOrCmd_UL & 0xFFFF;
  uint32_t *w = Record_X.pData_UL;
  const uint32_t In_UL = w[0];
  const uint32_t Channel_UL = In_UL & 0xFF, Port_UL = (In_UL >> 8) & 1;
  if (Operation_UL == Reg(Device_X, SimQuarlMb_NS::FAIL_STORE))
    return SimQuarlMb_NS::IpMailbox(pShared_X, pNamespace_c, Device_UL, Record_X, pResult_i);
  auto Done = [&] {
    Record_X.AddressOrCmd_UL = 0;
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  };
  // The transmitter looped to a receiver (TX n feeds RX n).
  const uint32_t Tx_UL = Channel_UL % TX_CHANNELS;
  switch (Operation_UL) {
  case 0x8010:
    if (!PhyConfig(Device_X, w, Record_X.AddressOrCmd_UL >> 16, Record_X.ValueOrNbIn_UL)) {
      SimQuarlMb_NS::Fail(Record_X, pResult_i);
      return true;
    }
    return Done();
  case 0x8018:
    Reg(Device_X, IP_CONFIG_STORE + 0x10 * Port_UL) = w[1];
    Reg(Device_X, IP_CONFIG_STORE + 0x10 * Port_UL + 4) = w[5];
    Reg(Device_X, IP_CONFIG_STORE + 0x10 * Port_UL + 8) = w[9];
    return Done();
  case 0x0018: {
    uint32_t o[14] = {};
    o[0] = Port_UL << 8;
    o[1] = Reg(Device_X, IP_CONFIG_STORE + 0x10 * Port_UL);
    o[5] = Reg(Device_X, IP_CONFIG_STORE + 0x10 * Port_UL + 4);
    o[9] = Reg(Device_X, IP_CONFIG_STORE + 0x10 * Port_UL + 8);
    std::memcpy(w, o, sizeof(o));
    return Done();
  }
  case 0x0020: {
    uint32_t o[16] = {};
    o[0] = In_UL & 0xFFFF;
    o[1] = Reg(Device_X, TX_COUNT_STORE + 4 * Tx_UL);
    o[6] = 2; // ARP resolved
    o[9] = 5; // PTP slave, locked
    std::memcpy(w, o, sizeof(o));
    return Done();
  }
  case 0x8120:
    if (Channel_UL < TX_CHANNELS)
      std::memcpy(&Reg(Device_X, TX_CONFIG_STORE + 0x100 * Channel_UL + 0x50 * Port_UL), w, 20 * 4);
    Route(pShared_X, Device_UL);
    return Done();
  case 0x8220:
    if (Channel_UL < TX_CHANNELS)
      std::memcpy(&Reg(Device_X, RX_CONFIG_STORE + 0x100 * Channel_UL + 0x58 * Port_UL), w, 22 * 4);
    Route(pShared_X, Device_UL);
    return Done();
  case 0x8130:
    if (Channel_UL < TX_CHANNELS)
      std::memcpy(&Reg(Device_X, FEC_STORE + 0x10 * Channel_UL), w + 1, 12);
    return Done();
  case 0x0140: {
    uint32_t &Count_UL = Reg(Device_X, TX_COUNT_STORE + 4 * Tx_UL);
    w[0] = In_UL;
    w[1] = 0;
    w[2] = Count_UL;
    if (In_UL & (1u << 24))
      Count_UL = 0;
    return Done();
  }
  case 0x0211: {
    uint32_t *pCount_UL = &Reg(Device_X, PHY_COUNT_STORE + 0x10 * Port_UL);
    w[0] = In_UL;
    w[1] = 0;
    std::memcpy(w + 2, pCount_UL, 12);
    if (In_UL & (1u << 24))
      std::memset(pCount_UL, 0, 12);
    return Done();
  }
  case 0x0230: {
    // The FEC of the transmitter behind the receiver, as the stream carries it.
    // Without the network: the transmitter looped back to the receiver.
    const bool Routed_B = Channel_UL < TX_CHANNELS && Networked(Device_X, Channel_UL);
    const uint32_t Source_UL = Routed_B ? std::max(SourceOf(pShared_X, Device_UL, Channel_UL, 0),
                                                   SourceOf(pShared_X, Device_UL, Channel_UL, 1))
                                        : Tx_UL + 1;
    const uint32_t *pFec_UL = &Reg(Device_X, FEC_STORE + 0x10 * (Source_UL != 0 ? Source_UL - 1 : Tx_UL));
    std::memset(w, 0, 5 * 4);
    if (Source_UL == 0)
      return Done();
    w[3] = pFec_UL[0] & 1;
    w[4] = pFec_UL[1];
    w[1] = pFec_UL[2];
    w[2] = (pFec_UL[0] >> 8) & 1;
    return Done();
  }
  case 0x0240: {
    // The stream the receiver takes on the port: valid while its transmitter
    // runs a standard; its media header, the TTL and TOS of its datagrams
    // on that port and the datagrams it counts. Both ports carry the same
    // datagrams, so the RTP time stamps of the two paths do not differ
    // (word 20).
    uint32_t o[22] = {};
    const uint32_t Source_UL = Channel_UL < TX_CHANNELS ? SourceOf(pShared_X, Device_UL, Channel_UL, Port_UL) : 0;
    const int32_t Std_i =
        Source_UL != 0 ? pShared_X->Stream_X.pDevice_X[Device_UL].pTxStd_i[Source_UL - 1] : SIM_STD_NONE;
    const uint32_t Source_Tx_UL = Source_UL != 0 ? Source_UL - 1 : Tx_UL;
    const uint32_t *pTx_UL = TxConfig(Device_X, Source_Tx_UL, Port_UL);
    const uint32_t Header_UL = Reg(Device_X, RX_HEADER_STORE + 4 * (Channel_UL & 7));
    o[0] = In_UL;
    o[1] = Std_i != SIM_STD_NONE ? RX_VALID : 0;
    o[2] = Header_UL != 0 ? Header_UL : Std_i != SIM_STD_NONE ? MediaHeader(Std_i) : 0;
    o[4] = Std_i != SIM_STD_NONE ? (pTx_UL[CFG_TTL_TOS] >> 8) & 0xFF : 0;  // TTL
    o[5] = Std_i != SIM_STD_NONE ? (pTx_UL[CFG_TTL_TOS] >> 16) & 0xFF : 0; // TOS
    o[18] = Reg(Device_X, TX_COUNT_STORE + 4 * Source_Tx_UL);
    o[19] = Reg(Device_X, RX_PIT_STORE + 4 * (Channel_UL & 7));
    std::memcpy(w, o, sizeof(o));
    return Done();
  }
  default:
    // Revision, program upgrade and multicast as on the ST 2110 board.
    return SimQuarlMb_NS::IpMailbox(pShared_X, pNamespace_c, Device_UL, Record_X, pResult_i);
  }
}

} // namespace SimQuarlMa_NS
