// ST 2022-6 end to end on QuarlMa: SDI channels carried over IP, each
// transmitter's stream going out of the board's Ethernet ports and back
// in (the model's loopback is a network behind the two ports), the
// receivers taking the stream their filters accept. Through the public
// calls, on the virtual clock:
// - Carried: pictures, a VANC packet and an embedded audio packet in HANC
//   at SD, HD and 3G level A, 50 and 59.94, three frames in a row, what the
//   receiver captures compared with what was played; the datagrams the
//   transmitter sends for each captured frame (RTP version, payload type,
//   marker on the frame's last datagram, sequence numbers counted on from
//   frame to frame, time stamps of the 27 MHz clock a frame period apart,
//   the SSRC, addresses and UDP ports the program set, the media payload
//   header's frame count, FEC, MAP, FRAME, FRATE and SAMPLE fields) and the
//   header the receiver reports reading.
// - Routing: a stream sent to another UDP port, address or SSRC is not
//   captured; it is where another receiver's filter takes it; a receiver
//   whose main path hears nothing takes the copy of the second port
//   (ST 2022-7), and the TTL of each path is the one its transmitter set.
// - Refusals: what the library refuses for these streams and properties.
// One line printed a run.

#include "ConformanceFixture.h"

#include "sim/control/SimControl.h"
#include "sim/core/SimState.h"
#include "sim/models/QuarlMa/SimQuarlMa.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using namespace Conformance_NS;

namespace {

const VARIANT IP_VARIANTS[] = {{"QuarlMa", "quarlma:loopback=1", 0, 0}};

constexpr uint32_t FRAMES = 3;
constexpr uint32_t MULTICAST_A = 0xEF010203, MULTICAST_B = 0xEF010204; // 239.1.2.3, 239.1.2.4
constexpr uint32_t PORT_IP = 0x0A000005;                             // 10.0.0.5

// One standard a run plays, with the ST 2022-6 FRAME and FRATE codes of its
// picture and rate (the standard's own tables: FRAME 0x10 720x486 and 0x11
// 720x576 interlaced, 0x20 1920x1080 interlaced, 0x21 progressive, 0x30
// 1280x720 progressive; FRATE 0x12 50, 0x17 29.97, 0x18 25) and the 27 MHz
// ticks of its frame period.
struct STANDARD {
  const char *pName_c;
  uint32_t Std_UL, Divisor_UL, Interface_UL;
  uint32_t Frame_UL, Frate_UL;
  uint32_t PeriodTicks_UL;
  bool Sd_B;
};
const STANDARD STANDARDS[] = {
    {"PAL", ZEP_VIDEOSTD_S259M_PAL, ZEP_CLOCKDIV_1, ZEP_INTERFACE_SD_259, 0x11, 0x18, 1080000, true},
    {"NTSC", ZEP_VIDEOSTD_S259M_NTSC_487, ZEP_CLOCKDIV_1001, ZEP_INTERFACE_SD_259, 0x10, 0x17, 900900, true},
    {"720p50", ZEP_VIDEOSTD_S296M_720p_50Hz, ZEP_CLOCKDIV_1, ZEP_INTERFACE_HD_292_1, 0x30, 0x12, 540000, false},
    {"1080i59.94", ZEP_VIDEOSTD_S274M_1080i_60Hz, ZEP_CLOCKDIV_1001, ZEP_INTERFACE_HD_292_1, 0x20, 0x17, 900900,
     false},
    {"1080p50 3G-A", ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_CLOCKDIV_1, ZEP_INTERFACE_3G_A_425_1, 0x21, 0x12, 540000,
     false},
};

// The word played at index i of frame n of a run.
uint32_t PlayedWord(uint32_t Run_UL, uint32_t n, uint32_t i) {
  return (Run_UL + 1) * 0x01000193u ^ (n + 1) * 0x9E3779B9u ^ i * 0x85EBCA6Bu;
}

// The packets a frame carries: one VANC packet (a payload of its own) and
// one embedded audio packet in HANC (HD: group 1 audio data, DID 0xE7; SD:
// group 1, DID 0xFF), each frame's words of its own.
struct PACKET {
  uint8_t Did_UB, Sdid_UB;
  bool Hanc_B;
  uint32_t Line_UL;
  std::vector<uint16_t> Udw;
};
std::vector<PACKET> FramePackets(uint32_t Run_UL, uint32_t n, bool Sd_B) {
  std::vector<PACKET> Packets;
  PACKET Vanc{0x51, 0x01, false, Sd_B ? 12u : 9u, {}};
  for (uint32_t k = 0; k < 16; ++k)
    Vanc.Udw.push_back(static_cast<uint16_t>((Run_UL * 31 + n * 7 + k) & 0xFF));
  PACKET Audio{static_cast<uint8_t>(Sd_B ? 0xFF : 0xE7), 0x00, true, Sd_B ? 13u : 10u, {}};
  for (uint32_t k = 0; k < (Sd_B ? 12u : 24u); ++k)
    Audio.Udw.push_back(static_cast<uint16_t>((0x40 + Run_UL * 13 + n * 5 + k * 3) & 0xFF));
  Packets.push_back(Vanc);
  Packets.push_back(Audio);
  return Packets;
}

// A 10-bit ANC word's value: its eight data bits (the parity bits are the
// board's to write).
uint16_t Data(uint16_t Word_UW) { return Word_UW & 0xFF; }

class Ip2022ConformanceTest : public CConformanceTest {
protected:
  // The network setting of a run: what the transmitter sends and what the
  // receiver accepts, on each port.
  struct NETWORK {
    uint32_t TxDst_UL = MULTICAST_A, TxSpsDst_UL = MULTICAST_A;
    uint32_t TxPort_UL = 5004, TxSpsPort_UL = 5006;
    uint32_t TxSsrc_UL = 0x22060001;
    uint32_t RxDst_UL = MULTICAST_A, RxSpsDst_UL = MULTICAST_A;
    uint32_t RxPort_UL = 5004, RxSpsPort_UL = 5006;
    uint32_t RxSsrc_UL = 0x22060001;
    uint32_t Ttl_UL = 64, SpsTtl_UL = 33, Tos_UL = 0x88;
  };
  // How a run ended.
  struct OUTCOME : REFUSAL {
    bool Captured_B = false;
  };

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CConformanceTest::SetUp());
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetEthernetPortProperty(mBoard, ZEP_IP_BRD_ETHERNETPORT_ETH_0,
                                                          ZEP_IP_BRD_EP_IP_ADDR, PORT_IP))
        << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetEthernetPortProperty(mBoard, ZEP_IP_BRD_ETHERNETPORT_ETH_1,
                                                          ZEP_IP_BRD_EP_IP_ADDR, PORT_IP + 1))
        << ErrorText();
    // Transmitter 0 protects its stream with column FEC (level A), 10 by 10.
    void *Tx = nullptr;
    int32_t Lock_i = -1;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mBoard, ZEP_ST_TX0, ZEP_SDI_STPROC_JOINED, &Lock_i, &Tx, nullptr));
    for (const auto &Fec : {std::make_pair(uint32_t(ZEP_S2022_BRD_SP_5_FEC_LEVEL_B), 0u),
                            std::make_pair(uint32_t(ZEP_S2022_BRD_SP_5_FEC_COLUMN_SIZE), 10u),
                            std::make_pair(uint32_t(ZEP_S2022_BRD_SP_5_FEC_ROW_SIZE), 10u)})
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, Fec.first, Fec.second)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  }

  // Sets the network of transmitter Tx and receiver Rx (stopped).
  bool SetNetwork(OUTCOME &Out_X, void *Rx, void *Tx, uint32_t Rx_UL, const NETWORK &N_X) {
    const uint32_t Base_UL = ZEP_IP_BRD_BP_RX0_UDP_PORT + 3 * Rx_UL;
    struct SETTING {
      const char *pName_c;
      void *Stream;
      uint32_t Property_UL, Value_UL;
    };
    const SETTING Settings[] = {
        {"TX TTL", Tx, ZEP_IP_BRD_SP_TTL, N_X.Ttl_UL},
        {"TX TOS", Tx, ZEP_IP_BRD_SP_TOS, N_X.Tos_UL},
        {"TX SPS TTL", Tx, ZEP_IP_BRD_SP_SPS_TTL, N_X.SpsTtl_UL},
        {"TX SPS TOS", Tx, ZEP_IP_BRD_SP_SPS_TOS, N_X.Tos_UL},
        {"TX destination", Tx, ZEP_IP_BRD_SP_IP_DST, N_X.TxDst_UL},
        {"TX SPS destination", Tx, ZEP_IP_BRD_SP_SPS_IP_DST, N_X.TxSpsDst_UL},
        {"TX UDP port", Tx, ZEP_IP_BRD_SP_UDP_PORT_DST, N_X.TxPort_UL},
        {"TX SPS UDP port", Tx, ZEP_IP_BRD_SP_SPS_UDP_PORT_DST, N_X.TxSpsPort_UL},
        {"TX source UDP port", Tx, ZEP_IP_BRD_SP_UDP_PORT_SRC, 6000},
        {"TX SPS source UDP port", Tx, ZEP_IP_BRD_SP_SPS_UDP_PORT_SRC, 6002},
        {"TX SSRC", Tx, ZEP_IP_BRD_SP_SSRC, N_X.TxSsrc_UL},
        {"RX destination", Rx, ZEP_IP_BRD_SP_IP_DST, N_X.RxDst_UL},
        {"RX SPS destination", Rx, ZEP_IP_BRD_SP_SPS_IP_DST, N_X.RxSpsDst_UL},
    };
    for (const SETTING &S_X : Settings)
      if (Out_X.Record(S_X.pName_c, ZEP_SetStreamProperty(S_X.Stream, S_X.Property_UL, S_X.Value_UL)))
        return false;
    return !Out_X.Record("RX UDP port", ZEP_SetBoardProperty(mBoard, Base_UL, N_X.RxPort_UL)) &&
           !Out_X.Record("RX SPS UDP port", ZEP_SetBoardProperty(mBoard, Base_UL + 1, N_X.RxSpsPort_UL)) &&
           !Out_X.Record("RX SSRC", ZEP_SetBoardProperty(mBoard, Base_UL + 2, N_X.RxSsrc_UL));
  }

  // Plays FRAMES frames of a standard on transmitter Tx_UL with the network
  // N_X, receiver Rx_UL capturing; compares what is captured when Expect_B.
  OUTCOME Run(uint32_t RunIndex_UL, const STANDARD &S_X, uint32_t Rx_UL, uint32_t Tx_UL, const NETWORK &N_X,
              bool Expect_B);
  // Opens and starts receiver Rx_UL and transmitter Tx_UL at a standard
  // with the network N_X (the receiver RxDepth_UL slots deep); false, with
  // the refusal in Out_X, when a call refuses.
  bool Start(OUTCOME &Out_X, CStreamPair &Pair_X, const STANDARD &S_X, uint32_t Rx_UL, uint32_t Tx_UL,
             const NETWORK &N_X, uint32_t RxDepth_UL);
  // Fills locked transmit slot n of a run: its picture (Size_UL bytes from
  // pPlayed_UB) and Packets.
  void FillFrame(void *Slot, uint8_t *pPlayed_UB, uint32_t Size_UL, uint32_t RunIndex_UL, uint32_t n,
                 const STANDARD &S_X, const std::vector<PACKET> &Packets);
  // Checks locked receive slot n of a run: its picture (Size_UL bytes
  // captured for PlayedBytes_UL played), the packets played and none of
  // Absent, and the datagrams transmitter Tx_UL sent for it, numbered on
  // from *pPrevious_X (the frame before's; this frame's is kept there).
  void CheckFrame(void *Slot, uint8_t *pCaptured_UB, uint32_t Size_UL, uint32_t PlayedBytes_UL, uint32_t RunIndex_UL,
                  uint32_t n, const STANDARD &S_X, const std::vector<PACKET> &Packets,
                  const std::vector<PACKET> &Absent, uint32_t Tx_UL, const NETWORK &N_X,
                  SimQuarlMa_NS::DATAGRAM *pPrevious_X);
  // The datagrams of the frame a receive slot captured, as the transmitter
  // sent them on a port: the first and the last.
  bool Datagrams(uint32_t Tx_UL, uint32_t Port_UL, void *Slot, SimQuarlMa_NS::DATAGRAM *pFirst_X,
                 SimQuarlMa_NS::DATAGRAM *pLast_X, uint32_t *pCount_UL);
};

bool Ip2022ConformanceTest::Datagrams(uint32_t Tx_UL, uint32_t Port_UL, void *Slot, SimQuarlMa_NS::DATAGRAM *pFirst_X,
                                      SimQuarlMa_NS::DATAGRAM *pLast_X, uint32_t *pCount_UL) {
  int64_t Ticks_LL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlot27MhzTimeStamp(Slot, &Ticks_LL)) << ErrorText();
  bool Found_B = false;
  SimControl_NS::WithDeviceIndex(mNode, [&](SimState_NS::SimShared &Shared_X, uint32_t Device_UL) {
    const int32_t Std_i = Shared_X.Stream_X.pDevice_X[Device_UL].pTxStd_i[Tx_UL];
    *pCount_UL = SimQuarlMa_NS::DatagramsPerFrame(Std_i);
    Found_B = *pCount_UL != 0 &&
              SimQuarlMa_NS::Datagram(Shared_X, Device_UL, Tx_UL, Port_UL, uint64_t(Ticks_LL), 0, pFirst_X) &&
              SimQuarlMa_NS::Datagram(Shared_X, Device_UL, Tx_UL, Port_UL, uint64_t(Ticks_LL), *pCount_UL - 1,
                                      pLast_X);
    return true;
  });
  return Found_B;
}

bool Ip2022ConformanceTest::Start(OUTCOME &Out_X, CStreamPair &Pair_X, const STANDARD &S_X, uint32_t Rx_UL,
                                  uint32_t Tx_UL, const NETWORK &N_X, uint32_t RxDepth_UL) {
  void *&Rx = Pair_X.Rx, *&Tx = Pair_X.Tx;
  if (Conformance_NS::OpenRefused(Out_X, Pair_X, mBoard, RX_TYPES[Rx_UL], mBoard, TX_TYPES[Tx_UL],
                                  ZEP_SDI_STPROC_JOINED))
    return false;
  for (void *Stream : {Rx, Tx}) {
    const std::string Side = Stream == Rx ? " RX" : " TX";
    if (Out_X.Record("depth" + Side,
                     ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, Stream == Rx ? RxDepth_UL : 2)) ||
        Out_X.Record("interface" + Side, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, S_X.Interface_UL)) ||
        Out_X.Record("standard" + Side, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, S_X.Std_UL)) ||
        Out_X.Record("packing" + Side, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING,
                                                             ZEP_BUFPACK_VIDEO_YUV422_10)))
      return false;
  }
  if (!SetNetwork(Out_X, Rx, Tx, Rx_UL, N_X) ||
      Out_X.Record("clock TX", ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_CLOCK_SYSTEM, S_X.Divisor_UL)) ||
      Out_X.Record("start RX", ZEP_StartStream(Rx)) ||
      Out_X.Record("preload TX", ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1)) ||
      Out_X.Record("start TX", ZEP_StartStream(Tx)))
    return false;
  Out_X.Call.clear();
  return true;
}

void Ip2022ConformanceTest::FillFrame(void *Slot, uint8_t *pPlayed_UB, uint32_t Size_UL, uint32_t RunIndex_UL,
                                      uint32_t n, const STANDARD &S_X, const std::vector<PACKET> &Packets) {
  const std::string Name = S_X.pName_c;
  const ZEP_SAMPLETYPE Sample_E = S_X.Sd_B ? ZEP_SAMPLE_C : ZEP_SAMPLE_Y;
  for (uint32_t i = 0; i < Size_UL / 4; ++i) {
    const uint32_t Word_UL = PlayedWord(RunIndex_UL, n, i);
    std::memcpy(pPlayed_UB + 4 * i, &Word_UL, 4);
  }
  for (const PACKET &P_X : Packets) {
    ZEP_ANCPACKET *pPacket_X = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncAllocatePacket(Slot, static_cast<uint8_t>(P_X.Udw.size()), &pPacket_X))
        << ErrorText();
    if (pPacket_X == nullptr)
      return;
    pPacket_X->DID_UB = P_X.Did_UB;
    pPacket_X->SDID_UB = P_X.Sdid_UB;
    pPacket_X->InHANC_B = P_X.Hanc_B ? 1 : 0;
    for (size_t k = 0; k < P_X.Udw.size(); ++k)
      pPacket_X->pUserData_UW[k] = P_X.Udw[k];
    EXPECT_EQ(ZEPERR_NOERROR,
              ZEP_SlotAncInsertPacket(Slot, static_cast<int32_t>(P_X.Line_UL), Sample_E, -1, pPacket_X))
        << Name << ": frame " << n << ": " << ErrorText();
  }
}

void Ip2022ConformanceTest::CheckFrame(void *Slot, uint8_t *pCaptured_UB, uint32_t Size_UL, uint32_t PlayedBytes_UL,
                                       uint32_t RunIndex_UL, uint32_t n, const STANDARD &S_X,
                                       const std::vector<PACKET> &Packets, const std::vector<PACKET> &Absent,
                                       uint32_t Tx_UL, const NETWORK &N_X, SimQuarlMa_NS::DATAGRAM *pPrevious_X) {
  const std::string Name = S_X.pName_c;
  const ZEP_SAMPLETYPE Sample_E = S_X.Sd_B ? ZEP_SAMPLE_C : ZEP_SAMPLE_Y;
  const bool MainHeard_B = N_X.TxDst_UL == N_X.RxDst_UL && N_X.TxPort_UL == N_X.RxPort_UL &&
                           N_X.TxSsrc_UL == N_X.RxSsrc_UL;
  EXPECT_EQ(PlayedBytes_UL, Size_UL) << Name << ": slot " << n;
  uint32_t Mismatch_UL = 0xFFFFFFFF;
  for (uint32_t i = 0; i < std::min(PlayedBytes_UL, Size_UL) / 4 && Mismatch_UL == 0xFFFFFFFF; ++i) {
    uint32_t Word_UL = 0;
    std::memcpy(&Word_UL, pCaptured_UB + 4 * i, 4);
    if (Word_UL != PlayedWord(RunIndex_UL, n, i))
      Mismatch_UL = i;
  }
  EXPECT_EQ(0xFFFFFFFFu, Mismatch_UL) << Name << ": slot " << n << " differs from what was played from word "
                                      << Mismatch_UL;
  // The packets, word for word, on their lines.
  for (const PACKET &P_X : Packets) {
    int32_t Count_i = 0;
    EXPECT_EQ(ZEPERR_NOERROR,
              ZEP_SlotAncGetNbPackets(Slot, static_cast<int32_t>(P_X.Line_UL), Sample_E, &Count_i))
        << ErrorText();
    bool Found_B = false;
    for (int32_t k = 0; k < Count_i && !Found_B; ++k) {
      ZEP_ANCPACKET *pPacket_X = nullptr;
      if (ZEP_SlotAncGetPacket(Slot, static_cast<int32_t>(P_X.Line_UL), Sample_E, k, &pPacket_X) !=
              ZEPERR_NOERROR ||
          pPacket_X == nullptr || pPacket_X->DID_UB != P_X.Did_UB || pPacket_X->SDID_UB != P_X.Sdid_UB)
        continue;
      Found_B = true;
      EXPECT_EQ(P_X.Hanc_B ? 1u : 0u, pPacket_X->InHANC_B) << Name << ": slot " << n;
      EXPECT_EQ(P_X.Udw.size(), size_t(pPacket_X->DataCount_UB)) << Name << ": slot " << n;
      for (size_t w = 0; w < std::min(P_X.Udw.size(), size_t(pPacket_X->DataCount_UB)); ++w)
        if (Data(pPacket_X->pUserData_UW[w]) != P_X.Udw[w]) {
          ADD_FAILURE() << Name << ": slot " << n << ", packet " << std::hex << int(P_X.Did_UB) << std::dec
                        << ": word " << w << " is " << pPacket_X->pUserData_UW[w] << " for " << P_X.Udw[w];
          break;
        }
    }
    EXPECT_TRUE(Found_B) << Name << ": slot " << n << ": packet " << std::hex << int(P_X.Did_UB) << std::dec
                         << " missing on line " << P_X.Line_UL << " (" << Count_i << " there)";
  }
  // The datagrams the transmitter sent for this frame on the main path
  // (the second path where the main one is filtered out).
  SimQuarlMa_NS::DATAGRAM First_X{}, Last_X{};
  uint32_t Count_UL = 0;
  const uint32_t Port_UL = MainHeard_B ? 0 : 1;
  if (Datagrams(Tx_UL, Port_UL, Slot, &First_X, &Last_X, &Count_UL)) {
    for (const SimQuarlMa_NS::DATAGRAM *p : {&First_X, &Last_X}) {
      const bool Last_B = p == &Last_X;
      EXPECT_EQ(2u, p->pRtp_UL[0] >> 30) << Name << ": RTP version";
      EXPECT_EQ(0u, (p->pRtp_UL[0] >> 24) & 0x3F) << Name << ": padding, extension, contributors";
      EXPECT_EQ(Last_B ? 1u : 0u, (p->pRtp_UL[0] >> 23) & 1) << Name << ": marker";
      EXPECT_EQ(SimQuarlMa_NS::RTP_PAYLOAD_TYPE, (p->pRtp_UL[0] >> 16) & 0x7F) << Name;
      EXPECT_EQ(N_X.TxSsrc_UL, p->pRtp_UL[2]) << Name << ": SSRC";
      EXPECT_EQ(Port_UL == 0 ? N_X.TxDst_UL : N_X.TxSpsDst_UL, p->DstIp_UL) << Name;
      EXPECT_EQ(Port_UL == 0 ? N_X.TxPort_UL : N_X.TxSpsPort_UL, p->DstPort_UL) << Name;
      EXPECT_EQ(PORT_IP + Port_UL, p->SrcIp_UL) << Name << ": source address";
      EXPECT_EQ(Port_UL == 0 ? 6000u : 6002u, p->SrcPort_UL) << Name;
      EXPECT_EQ(Port_UL == 0 ? N_X.Ttl_UL : N_X.SpsTtl_UL, p->Ttl_UL) << Name;
      EXPECT_EQ(N_X.Tos_UL, p->Tos_UL) << Name;
      // Payload header: F 1, no extension, FEC 1 (column FEC: the run
      // sets level A), no video time stamp; MAP, FRAME, FRATE, SAMPLE.
      EXPECT_EQ(0x08000000u, p->pHeader_UL[0] & 0xFF000000u) << Name << ": Ext, F, VSID";
      EXPECT_EQ(1u, (p->pHeader_UL[0] >> 9) & 7) << Name << ": FEC";
      EXPECT_EQ(0u, (p->pHeader_UL[0] >> 5) & 0xF) << Name << ": CF";
      EXPECT_EQ(S_X.Frame_UL << 20 | S_X.Frate_UL << 12 | 1u << 8, p->pHeader_UL[1]) << Name;
    }
    // The other port carries the same datagrams (ST 2022-7): the same
    // sequence numbers, time stamps and payload headers.
    SimQuarlMa_NS::DATAGRAM OtherFirst_X{}, OtherLast_X{};
    uint32_t OtherCount_UL = 0;
    EXPECT_TRUE(Datagrams(Tx_UL, 1 - Port_UL, Slot, &OtherFirst_X, &OtherLast_X, &OtherCount_UL)) << Name;
    EXPECT_EQ(Count_UL, OtherCount_UL) << Name;
    for (uint32_t w = 0; w < 3; ++w)
      EXPECT_EQ(Last_X.pRtp_UL[w], OtherLast_X.pRtp_UL[w]) << Name << ": RTP word " << w << " of the other port";
    for (uint32_t w = 0; w < 2; ++w)
      EXPECT_EQ(First_X.pHeader_UL[w], OtherFirst_X.pHeader_UL[w]) << Name << ": header word " << w;
    // A frame's datagrams are numbered on from the first, in one frame
    // and from frame to frame; its time stamps run on the 27 MHz clock.
    EXPECT_EQ((First_X.pRtp_UL[0] + Count_UL - 1) & 0xFFFF, Last_X.pRtp_UL[0] & 0xFFFF) << Name;
    if (n > 0) {
      EXPECT_EQ(((*pPrevious_X).pRtp_UL[0] + 1) & 0xFFFF, First_X.pRtp_UL[0] & 0xFFFF)
          << Name << ": slot " << n << " does not go on from the frame before";
      EXPECT_EQ(S_X.PeriodTicks_UL, First_X.pRtp_UL[1] - (*pPrevious_X).pRtp_UL[1])
          << Name << ": slot " << n << ": RTP time stamps a frame apart";
      EXPECT_EQ((((*pPrevious_X).pHeader_UL[0] >> 16) + 1) & 0xFF, (First_X.pHeader_UL[0] >> 16) & 0xFF)
          << Name << ": frame count";
    }
    (*pPrevious_X) = Last_X;
    (*pPrevious_X).pRtp_UL[1] = First_X.pRtp_UL[1];
    (*pPrevious_X).pHeader_UL[0] = First_X.pHeader_UL[0];
  } else {
    ADD_FAILURE() << Name << ": transmitter " << Tx_UL << " sends no datagram";
  }
  // The packets not played in this slot are not there.
  for (const PACKET &P_X : Absent) {
    int32_t Count_i = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, static_cast<int32_t>(P_X.Line_UL), Sample_E, &Count_i));
    for (int32_t k = 0; k < Count_i; ++k) {
      ZEP_ANCPACKET *pPacket_X = nullptr;
      EXPECT_FALSE(ZEP_SlotAncGetPacket(Slot, static_cast<int32_t>(P_X.Line_UL), Sample_E, k, &pPacket_X) ==
                       ZEPERR_NOERROR &&
                   pPacket_X != nullptr && pPacket_X->DID_UB == P_X.Did_UB && pPacket_X->SDID_UB == P_X.Sdid_UB)
          << Name << ": slot " << n << ": packet " << std::hex << int(P_X.Did_UB) << std::dec << " not played, found";
    }
  }
}

Ip2022ConformanceTest::OUTCOME Ip2022ConformanceTest::Run(uint32_t RunIndex_UL, const STANDARD &S_X, uint32_t Rx_UL,
                                                          uint32_t Tx_UL, const NETWORK &N_X, bool Expect_B) {
  OUTCOME Out_X;
  CStreamPair Pair_X;
  void *&Rx = Pair_X.Rx, *&Tx = Pair_X.Tx;
  if (!Start(Out_X, Pair_X, S_X, Rx_UL, Tx_UL, N_X, FRAMES + 1))
    return Out_X;
  const int Failed_i = FailedParts();
  const std::string Name = S_X.pName_c;
  std::vector<uint32_t> PlayedBytes;
  for (uint32_t n = 0; n < FRAMES; ++n) {
    auto [Slot, pPlayed_UB, Size_UL] = LockVideo(Tx, Name + ": transmit slot " + std::to_string(n));
    if (Slot == nullptr)
      return Out_X;
    FillFrame(Slot, pPlayed_UB, Size_UL, RunIndex_UL, n, S_X, FramePackets(RunIndex_UL, n, S_X.Sd_B));
    PlayedBytes.push_back(Size_UL);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  SimControl_NS::AdvanceClockNs((FRAMES + 1) * LONGEST_FRAME_NS);
  // A receiver that takes no stream has no signal: neither path is valid
  // and it captures nothing.
  uint32_t Ttl_UL = 0;
  const uint32_t TtlRead_UL = ZEP_GetStreamProperty(Rx, ZEP_IP_BRD_SP_TTL, &Ttl_UL);
  uint32_t SpsTtl_UL = 0;
  const uint32_t SpsTtlRead_UL = ZEP_GetStreamProperty(Rx, ZEP_IP_BRD_SP_SPS_TTL, &SpsTtl_UL);
  if (!Expect_B) {
    EXPECT_EQ(uint32_t(ZEPERR_BADINPUTSIGNAL), TtlRead_UL) << Name << ": the main path receives";
    EXPECT_EQ(uint32_t(ZEPERR_BADINPUTSIGNAL), SpsTtlRead_UL) << Name << ": the second path receives";
    uint32_t Map_UL = 0;
    EXPECT_EQ(uint32_t(ZEPERR_BADINPUTSIGNAL), ZEP_GetStreamProperty(Rx, ZEP_S2022_BRD_SP_6_MAP, &Map_UL)) << Name;
    uint32_t Filling_UL = 0xFFFFFFFF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_BUFFERQUEUE_FILLING, &Filling_UL)) << ErrorText();
    EXPECT_EQ(0u, Filling_UL) << Name << ": a filtered-out stream was captured";
    Out_X.Captured_B = FailedParts() != Failed_i;
    return Out_X;
  }
  // Each path the receiver hears reports the TTL its copy was sent with.
  const bool MainHeard_B = N_X.TxDst_UL == N_X.RxDst_UL && N_X.TxPort_UL == N_X.RxPort_UL &&
                           N_X.TxSsrc_UL == N_X.RxSsrc_UL;
  EXPECT_EQ(MainHeard_B ? uint32_t(ZEPERR_NOERROR) : uint32_t(ZEPERR_BADINPUTSIGNAL), TtlRead_UL) << Name;
  if (MainHeard_B) {
    EXPECT_EQ(N_X.Ttl_UL, Ttl_UL) << Name;
    uint32_t Tos_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_IP_BRD_SP_TOS, &Tos_UL)) << ErrorText();
    EXPECT_EQ(N_X.Tos_UL, Tos_UL) << Name;
  }
  EXPECT_EQ(ZEPERR_NOERROR, SpsTtlRead_UL) << Name << ": " << ErrorText();
  EXPECT_EQ(N_X.SpsTtl_UL, SpsTtl_UL) << Name;
  // The media payload header the receiver reads: MAP 0 (one SDI stream),
  // the picture's FRAME and the rate's FRATE codes, SAMPLE 1 (4:2:2 10-bit).
  if (MainHeard_B) {
    for (const auto &Field : {std::make_pair(uint32_t(ZEP_S2022_BRD_SP_6_MAP), 0u),
                              std::make_pair(uint32_t(ZEP_S2022_BRD_SP_6_FRAME), S_X.Frame_UL),
                              std::make_pair(uint32_t(ZEP_S2022_BRD_SP_6_FRATE), S_X.Frate_UL),
                              std::make_pair(uint32_t(ZEP_S2022_BRD_SP_6_SAMPLE), 1u),
                              std::make_pair(uint32_t(ZEP_S2022_BRD_SP_7_RTP_TIMESTAMP_DIFF), 0u)}) {
      uint32_t Value_UL = 0xFFFFFFFF;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, Field.first, &Value_UL))
          << Name << ": header field " << std::hex << Field.first << std::dec << ": " << ErrorText();
      EXPECT_EQ(Field.second, Value_UL) << Name << ": header field " << std::hex << Field.first;
    }
  }
  // The FEC the receiver finds in the stream: the transmitter's (on, 10
  // columns, 10 rows, set by the run's caller).
  for (const auto &Field : {std::make_pair(uint32_t(ZEP_S2022_BRD_SP_5_FEC), 1u),
                            std::make_pair(uint32_t(ZEP_S2022_BRD_SP_5_FEC_COLUMN_SIZE), 10u),
                            std::make_pair(uint32_t(ZEP_S2022_BRD_SP_5_FEC_ROW_SIZE), 10u)}) {
    uint32_t Value_UL = 0xFFFFFFFF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, Field.first, &Value_UL)) << Name << ": " << ErrorText();
    EXPECT_EQ(Field.second, Value_UL) << Name << ": FEC field " << std::hex << Field.first;
  }
  SimQuarlMa_NS::DATAGRAM Previous_X{};
  for (uint32_t n = 0; n < FRAMES; ++n) {
    auto [Slot, pCaptured_UB, Size_UL] = LockVideo(Rx, Name + ": receive slot " + std::to_string(n));
    if (Slot == nullptr)
      return Out_X;
    CheckFrame(Slot, pCaptured_UB, Size_UL, PlayedBytes[n], RunIndex_UL, n, S_X, FramePackets(RunIndex_UL, n, S_X.Sd_B),
               {}, Tx_UL, N_X, &Previous_X);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  CheckSdiRate(Name, Rx, Tx);
  Out_X.Captured_B = FailedParts() == Failed_i;
  return Out_X;
}

std::string Describe(const REFUSAL &R_X) {
  return R_X.Call + " refused " + std::to_string(R_X.Code_UL) + ": " + R_X.Text;
}

} // namespace

// Every standard at SD, HD and 3G level A, 50 and 59.94, from TX0 to RX0
// over both ports.
TEST_P(Ip2022ConformanceTest, Carried) {
  uint32_t Run_UL = 0;
  for (const STANDARD &S_X : STANDARDS) {
    const OUTCOME Out_X = Run(Run_UL++, S_X, 0, 0, NETWORK{}, true);
    EXPECT_TRUE(Out_X.Call.empty()) << S_X.pName_c << ": " << Describe(Out_X);
    std::cout << S_X.pName_c << ": "
              << (Out_X.Call.empty() ? (Out_X.Captured_B ? "carried" : "not carried") : Describe(Out_X)) << std::endl;
  }
}

// A stream goes where its destination address, UDP port and SSRC say: a
// receiver whose filter takes another one captures nothing; another
// receiver whose filter takes it captures it; a receiver whose main path
// hears nothing takes the copy of the second port.
// The long run: NTSC (29.97 frames a second) from transmitter 0 to
// receiver 0, slot after slot, each slot's picture and its packets (none,
// the VANC one, both, and back); one slot in the middle asks a packet on a
// line beyond the frame (refused) and goes with the others. Every receive
// slot is checked: its picture, its packets and no other of the run's, and
// the datagrams of its frame numbered on from the frame before, their time
// stamps 900,900 ticks of 27 MHz apart (the 1/1.001 period, exact over the
// run).
TEST_P(Ip2022ConformanceTest, LongRun) {
  constexpr uint32_t SLOTS = 300, REFUSED = 149, RUN = 20;
  static const uint32_t COUNTS[] = {0, 1, 2, 2, 1, 0};
  const STANDARD &S_X = STANDARDS[1];
  ASSERT_EQ(uint32_t(ZEP_VIDEOSTD_S259M_NTSC_487), S_X.Std_UL);
  OUTCOME Out_X;
  CStreamPair Pair_X;
  ASSERT_TRUE(Start(Out_X, Pair_X, S_X, 0, 0, NETWORK{}, 3)) << Describe(Out_X);
  auto Split = [&](uint32_t n, bool Played_B) {
    std::vector<PACKET> All = FramePackets(RUN, n, true), Part;
    const uint32_t Count_UL = COUNTS[n / 2 % (sizeof(COUNTS) / sizeof(COUNTS[0]))];
    for (uint32_t k = 0; k < All.size(); ++k)
      if ((k < Count_UL) == Played_B)
        Part.push_back(All[k]);
    return Part;
  };
  uint32_t PlayedBytes_UL = 0;
  SimQuarlMa_NS::DATAGRAM Previous_X{};
  const uint32_t Checked_UL = PlayLongRun(
      Pair_X.Rx, Pair_X.Tx, SLOTS,
      [&](uint32_t n, void *Slot) {
        uint8_t *pPlayed_UB = nullptr;
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pPlayed_UB, &PlayedBytes_UL));
        FillFrame(Slot, pPlayed_UB, PlayedBytes_UL, RUN, n, S_X, Split(n, true));
        if (n == REFUSED) {
          ZEP_ANCPACKET *pPacket_X = nullptr;
          ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncAllocatePacket(Slot, 2, &pPacket_X)) << ErrorText();
          pPacket_X->DID_UB = 0x52;
          EXPECT_NE(ZEPERR_NOERROR, ZEP_SlotAncInsertPacket(Slot, 2000, ZEP_SAMPLE_C, -1, pPacket_X)) << "line 2000";
          EXPECT_NE("", ErrorText());
        }
      },
      [&](uint32_t n, void *Slot) {
        uint8_t *pCaptured_UB = nullptr;
        uint32_t Size_UL = 0;
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pCaptured_UB, &Size_UL));
        CheckFrame(Slot, pCaptured_UB, Size_UL, PlayedBytes_UL, RUN, n, S_X, Split(n, true), Split(n, false), 0,
                   NETWORK{}, &Previous_X);
      });
  EXPECT_EQ(SLOTS, Checked_UL);
  std::cout << S_X.pName_c << " long run: " << Checked_UL << " slots" << std::endl;
}

TEST_P(Ip2022ConformanceTest, Routing) {
  const STANDARD &Pal_X = STANDARDS[0];
  struct ROUTE {
    const char *pName_c;
    uint32_t Rx_UL;
    NETWORK N_X;
    bool Captured_B;
  };
  NETWORK OtherPort_X, OtherAddress_X, OtherSsrc_X, TakenThere_X, SecondPath_X;
  OtherPort_X.TxPort_UL = 5008;
  OtherPort_X.TxSpsPort_UL = 5010;
  TakenThere_X = OtherPort_X;
  TakenThere_X.RxPort_UL = 5008;
  TakenThere_X.RxSpsPort_UL = 5010;
  OtherAddress_X.TxDst_UL = OtherAddress_X.TxSpsDst_UL = MULTICAST_B;
  OtherSsrc_X.TxSsrc_UL = 0x22060002;
  SecondPath_X.TxDst_UL = MULTICAST_B;
  const ROUTE ROUTES[] = {
      {"another UDP port", 0, OtherPort_X, false},
      {"that UDP port at RX1", 1, TakenThere_X, true},
      {"another address", 0, OtherAddress_X, false},
      {"another SSRC", 0, OtherSsrc_X, false},
      {"main path to another address, ST 2022-7 copy heard", 0, SecondPath_X, true},
  };
  uint32_t Run_UL = 10;
  for (const ROUTE &R_X : ROUTES) {
    const OUTCOME Out_X = Run(Run_UL++, Pal_X, R_X.Rx_UL, 0, R_X.N_X, R_X.Captured_B);
    EXPECT_TRUE(Out_X.Call.empty()) << R_X.pName_c << ": " << Describe(Out_X);
    std::cout << "TX0 to RX" << R_X.Rx_UL << ", " << R_X.pName_c << ": "
              << (!Out_X.Call.empty() ? Describe(Out_X)
                  : R_X.Captured_B   ? (Out_X.Captured_B ? "captured" : "not captured as it should be")
                                     : (Out_X.Captured_B ? "captured, filtered out" : "not captured"))
              << std::endl;
  }
}

// What the library refuses for these streams: code and reason.
TEST_P(Ip2022ConformanceTest, Refusals) {
  CStreamPair Pair_X;
  int32_t Lock_i = -1;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mBoard, ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED, &Lock_i, &Pair_X.Rx, nullptr));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mBoard, ZEP_ST_TX0, ZEP_SDI_STPROC_JOINED, &Lock_i, &Pair_X.Tx, nullptr));
  void *Rx = Pair_X.Rx, *Tx = Pair_X.Tx;
  uint32_t Value_UL = 0;
  struct CASE {
    const char *pName_c;
    std::function<uint32_t()> Call;
    uint32_t Code_UL;
    const char *pText_c; // nullptr: the refusal has no text of its own
  };
  const CASE CASES[] = {
      {"3G level B dual stream interface",
       [&] { return ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_3G_B_DS_425_1); }, ZEPERR_BADARG,
       "Interface not supported"},
      {"12G interface", [&] { return ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_12G_2082_10); },
       ZEPERR_BADARG, "Interface not supported"},
      {"switching the ST 2022-7 copy off", [&] { return ZEP_SetStreamProperty(Tx, ZEP_IP_BRD_SP_SPS_ENABLED, 0); },
       ZEPERR_READONLYPROPERTY, nullptr},
      {"a source address filter", [&] { return ZEP_SetStreamProperty(Rx, ZEP_IP_BRD_SP_IP_SRC, 0x0A000009); },
       ZEPERR_NOTIMPLEMENTED, nullptr},
      {"FEC row size 3", [&] { return ZEP_SetStreamProperty(Tx, ZEP_S2022_BRD_SP_5_FEC_ROW_SIZE, 3); },
       ZEPERR_BADARG, "Invalid FEC row size, the size must be >=4"},
      {"FEC column size 0", [&] { return ZEP_SetStreamProperty(Tx, ZEP_S2022_BRD_SP_5_FEC_COLUMN_SIZE, 0); },
       ZEPERR_BADARG, "Invalid FEC column size, the size must be >=1"},
      {"a media header field set", [&] { return ZEP_SetStreamProperty(Tx, ZEP_S2022_BRD_SP_6_MAP, 1); },
       ZEPERR_NOTIMPLEMENTED, nullptr},
      {"a receiver's TTL set", [&] { return ZEP_SetStreamProperty(Rx, ZEP_IP_BRD_SP_TTL, 3); },
       ZEPERR_READONLYPROPERTY, nullptr},
      {"a transmitter's inter-arrival time read", [&] { return ZEP_GetStreamProperty(Tx, ZEP_IP_BRD_SP_PIT_MAX, &Value_UL); },
       ZEPERR_RXPROPERTY, nullptr},
      {"Ethernet port 2", [&] { return ZEP_SetEthernetPortProperty(mBoard, static_cast<ZEP_IP_BRD_ETHERNETPORT>(2), ZEP_IP_BRD_EP_IP_ADDR, PORT_IP); },
       ZEPERR_BADARG, nullptr},
      {"an ST 2110 essence's UDP port", [&] { return ZEP_SetStreamProperty(Tx, ZEP_IP_BRD_SP_AUDIO_UDP_PORT_DST, 5004); },
       ZEPERR_INVALIDPROPERTY, "Invalid property index"},
  };
  for (const CASE &C_X : CASES) {
    const uint32_t Code_UL = C_X.Call();
    const std::string Text = ErrorText();
    std::cout << C_X.pName_c << ": " << Code_UL << " " << Text << std::endl;
    EXPECT_EQ(C_X.Code_UL, Code_UL) << C_X.pName_c << ": " << Text;
    if (C_X.pText_c != nullptr && *C_X.pText_c != 0) {
      EXPECT_NE(std::string::npos, Text.find(C_X.pText_c)) << C_X.pName_c << ": " << Text;
    }
  }
  // A receiver's address filter is set while it is stopped.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S259M_PAL));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEPERR_OFFLINEPROPERTY), ZEP_SetStreamProperty(Rx, ZEP_IP_BRD_SP_IP_DST, MULTICAST_B));
  EXPECT_NE(std::string::npos, ErrorText().find("Off-line parameter")) << ErrorText();
  // An FEC the stream cannot carry is refused when the transmitter starts.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_S2022_BRD_SP_5_FEC_LEVEL_B, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_S2022_BRD_SP_5_FEC_COLUMN_SIZE, 3));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S259M_PAL));
  EXPECT_EQ(uint32_t(ZEPERR_BADCONFIG), ZEP_StartStream(Tx)) << ErrorText();
}

INSTANTIATE_TEST_SUITE_P(Variants, Ip2022ConformanceTest, ::testing::ValuesIn(IP_VARIANTS),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return std::string(Info.param.pName_c); });

// The FRAME and FRATE codes the model sends for the pictures and rates the
// runs above do not play, by standard of the geometry table: segmented
// frames and the 2048-sample pictures have codes of their own, and 720p is
// 0x30 whatever its rate.
TEST(Ip2022MediaHeader, FrameAndRateCodesOfEachPicture) {
  struct CODE {
    int32_t Std_i; // row of the geometry table
    const char *pName_c;
    uint32_t Frame_UL, Frate_UL;
  };
  const CODE CODES[] = {
      {6, "625-line", 0x11, 0x18},         {7, "525-line 487", 0x10, 0x17},   {2, "1080i50", 0x20, 0x18},
      {0, "1080p25", 0x21, 0x18},          {23, "1080psf24", 0x22, 0x1A},     {22, "1080psf23.98", 0x22, 0x1B},
      {28, "2048p24", 0x23, 0x1A},         {34, "2048psf25", 0x24, 0x18},     {4, "720p50", 0x30, 0x12},
      {9, "720p59.94", 0x30, 0x11},        {5, "720p60", 0x30, 0x10},         {40, "2048p48", 0x23, 0x14},
      {41, "2048p47.95", 0x23, 0x15},      {31, "2048p30", 0x23, 0x16},
  };
  for (const CODE &C_X : CODES) {
    const uint32_t Header_UL = SimQuarlMa_NS::MediaHeader(C_X.Std_i);
    EXPECT_EQ(C_X.Frame_UL, (Header_UL >> 20) & 0xFF) << C_X.pName_c;
    EXPECT_EQ(C_X.Frate_UL, (Header_UL >> 12) & 0xFF) << C_X.pName_c;
    EXPECT_EQ(0u, Header_UL >> 28) << C_X.pName_c << ": MAP";
    EXPECT_EQ(1u, (Header_UL >> 8) & 0xF) << C_X.pName_c << ": SAMPLE";
  }
}
