#include "sim/models/QuarlF/SimQuarlFAsi.h"

#include "sim/core/SimBufferQueue.h"
#include "sim/core/SimClock.h"
#include "sim/core/SimStreamState.h"
#include "sim/models/QuarlF/SimQuarlF.h"

#include "kernel/core/QuarlBufferInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace BoardProtocol_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimState_NS;

namespace SimQuarlFAsi_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t DRV_CHNTYPE_ASI = 4, DRV_CHNTYPE_12GSDI_ASI = 10;
constexpr uint32_t GSTS = 0x00;
constexpr uint32_t OSCILLATOR_148MHZ = 1u << 30;
constexpr uint32_t STS_ADDRESS_0 = 0x530, STS_DATA_0 = 0x5D8, CFG_ADDRESS_0 = 0x4B0, CFG_DATA_0 = 0x4B8;
constexpr uint32_t STC_MSW = 0x618, STC_LSW = 0x620, TIME_HIGH = 0x338, TIME_LOW = 0x340;
constexpr uint32_t GCMD_SHADOW = 1, TIME_LATCH_BIT = 0x20;
constexpr uint32_t TX_CMD_SHADOW_0 = 71, RX_CMD_SHADOW_0 = 111;
constexpr uint32_t RX_CMD_PID_LOAD = 0x80000, RX_CMD_TIMESTAMP = 0x20, RX_CMD_PID_FILTER = 0x800000;
constexpr uint32_t CHANNEL_MODE_SHADOW = 70;
constexpr uint32_t PKT_CODE_188E204 = 1, PKT_CODE_204 = 2, PKT_CODE_RAW = 4;
constexpr uint32_t ITEM_RX_BAUD = 2, ITEM_RX_PID = 4, ITEM_TX_BAUD_HIGH = 7, ITEM_TX_BAUD_LOW = 8;
constexpr double RX_BAUD_FACTOR = 4294967296.0 / 216000000.0;
constexpr double TX_BAUD_FACTOR = 281474976710656.0 / 216000000.0e6;
constexpr uint32_t PERIOD_MS[] = {1, 10, 100, 1000};
constexpr uint64_t STC_HZ = 27000000;

uint32_t &Reg(SimDevice &Device_X, uint32_t Offset_UL) { return Device_X.pRegister_UL[BAR1][Offset_UL / 4]; }
uint32_t Reg(const SimDevice &Device_X, uint32_t Offset_UL) { return Device_X.pRegister_UL[BAR1][Offset_UL / 4]; }

// What a receiver gets: bit rate (bit/s, 0 for nothing), 204-byte packets,
// packet (not byte) mode, inverted polarity.
struct Input {
  double Bitrate_d;
  bool Packets204_B, PacketMode_B, Inverted_B;
};

Input InputOf(SimShared *pShared_X, uint32_t Device_UL, uint32_t n) {
  const SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  const uint32_t Wire_UL = pShared_X->Stream_X.pDevice_X[Device_UL].pRxLoopback_UL[n];
  if (Wire_UL != 0 && Wire_UL - 1 < ASI_CHANNELS) {
    const uint32_t t = Wire_UL - 1;
    const uint32_t Cmd_UL = Device_X.pShadow_UL[TX_CMD_SHADOW_0 + t];
    if (!(Cmd_UL & 1))
      return {0, false, false, false};
    const uint64_t Baud_ULL =
        uint64_t{Reg(Device_X, ConfigStore(t, ITEM_TX_BAUD_HIGH))} << 32 | Reg(Device_X, ConfigStore(t, ITEM_TX_BAUD_LOW));
    const uint32_t Type_UL = (Cmd_UL >> 1) & 7;
    return {static_cast<double>(Baud_ULL) / TX_BAUD_FACTOR / 1e6, Type_UL >= 1 && Type_UL <= 3, (Cmd_UL & 0x800) != 0,
            (Cmd_UL & 0x10000) != 0};
  }
  const uint32_t Bitrate_UL = Reg(Device_X, InputBitrate(n));
  return {static_cast<double>(Bitrate_UL), Reg(Device_X, InputPacketBytes(n)) == 204, true, false};
}

// The 27 MHz system time clock of the board time Ticks_ULL (counted at the
// device's clock).
uint64_t Stc(const SimDevice &Device_X, uint64_t Ticks_ULL) {
  const uint64_t ClockHz_ULL = Device_X.pProperty_UL[369] != 0 ? Device_X.pProperty_UL[369] : STC_HZ;
  return ClockHz_ULL == STC_HZ ? Ticks_ULL
                               : static_cast<uint64_t>(static_cast<long double>(Ticks_ULL) * STC_HZ / ClockHz_ULL);
}

// The two STC register words of a system time clock: a 33-bit base at
// 90 kHz above a 9-bit extension.
void StcWords(uint64_t Stc_ULL, uint32_t *pMsw_UL, uint32_t *pLsw_UL) {
  const uint64_t Base_ULL = static_cast<uint64_t>(Stc_ULL / 300) & 0x1FFFFFFFFull;
  *pLsw_UL = static_cast<uint32_t>(Stc_ULL % 300) | static_cast<uint32_t>(Base_ULL << 9);
  *pMsw_UL = static_cast<uint32_t>(Base_ULL >> 23);
}

// A channel of the device carries ASI: channels 0 and 1, and a further one
// of the first eight whose bit in the channel-mode register is set.
bool AsiMode(const SimDevice &Device_X, uint32_t n) {
  return n < 2 || (n < ASI_CHANNELS && (Device_X.pShadow_UL[CHANNEL_MODE_SHADOW] >> n & 1));
}

uint32_t RxStatusWord(SimShared *pShared_X, uint32_t Device_UL, uint32_t n) {
  const Input In_X = InputOf(pShared_X, Device_UL, n);
  if (In_X.Bitrate_d <= 0)
    return 0x1; // no lock
  const uint32_t Cmd_UL = pShared_X->pDevice_X[Device_UL].pShadow_UL[RX_CMD_SHADOW_0 + n];
  const bool Expects204_B = ((Cmd_UL >> 1) & 7) != 0;
  uint32_t Word_UL = 0;
  if (In_X.Packets204_B != Expects204_B)
    Word_UL |= 0x10000;
  if (In_X.PacketMode_B)
    Word_UL |= 0x40;
  if (In_X.Inverted_B)
    Word_UL |= 0x4000;
  return Word_UL;
}

// The bytes the receiver counts over its integration period beyond its
// nominal rate.
uint32_t RxBytesDiff(SimShared *pShared_X, uint32_t Device_UL, uint32_t n) {
  const SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  const Input In_X = InputOf(pShared_X, Device_UL, n);
  const double Nominal_d = std::floor(Reg(Device_X, ConfigStore(n, ITEM_RX_BAUD)) / RX_BAUD_FACTOR);
  const uint32_t Period_UL = PERIOD_MS[(Device_X.pShadow_UL[RX_CMD_SHADOW_0 + n] >> 21) & 3];
  return static_cast<uint32_t>(static_cast<int32_t>(std::lround((In_X.Bitrate_d - Nominal_d) * Period_UL / 8000.0)));
}

// The transmit channel whose stream a receiver takes (its loopback), or
// ASI_CHANNELS when none.
uint32_t WiredTx(const SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL) {
  const uint32_t Wire_UL = pShared_X->Stream_X.pDevice_X[Device_UL].pRxLoopback_UL[Rx_UL];
  return Wire_UL != 0 && Wire_UL - 1 < ASI_CHANNELS ? Wire_UL - 1 : ASI_CHANNELS;
}

} // namespace

bool ChannelPeriod(const SimShared *pShared_X, const SimQueue &Queue_X, uint64_t *pNum_ULL, uint64_t *pDen_ULL) {
  const SimDevice &Device_X = pShared_X->pDevice_X[Queue_X.Device_UL];
  const uint32_t n = Queue_X.Channel_UL;
  if (n >= ASI_CHANNELS || !AsiMode(Device_X, n))
    return false;
  // The transmitter that sets the pace, and its queue's buffer.
  const uint32_t t = Queue_X.Direction_UL == BUFQ_DIRECTION_TX ? n : WiredTx(pShared_X, Queue_X.Device_UL, n);
  if (t >= ASI_CHANNELS || !AsiMode(Device_X, t))
    return false;
  const SimQueue *pTx_X = Queue_X.Direction_UL == BUFQ_DIRECTION_TX ? &Queue_X : nullptr;
  for (const SimQueue &Other_X : pShared_X->Stream_X.pQueue_X)
    if (pTx_X == nullptr && Other_X.Used_UL && Other_X.Device_UL == Queue_X.Device_UL &&
        Other_X.Direction_UL == BUFQ_DIRECTION_TX && Other_X.Channel_UL == t)
      pTx_X = &Other_X;
  const uint32_t Cmd_UL = Device_X.pShadow_UL[TX_CMD_SHADOW_0 + t];
  const uint64_t Baud_ULL =
      uint64_t{Reg(Device_X, ConfigStore(t, ITEM_TX_BAUD_HIGH))} << 32 | Reg(Device_X, ConfigStore(t, ITEM_TX_BAUD_LOW));
  // The bit rate in mbit/s (thousandths of a bit a second).
  const uint64_t Rate_ULL = static_cast<uint64_t>(std::llround(static_cast<long double>(Baud_ULL) / TX_BAUD_FACTOR / 1e3));
  if (pTx_X == nullptr || !(Cmd_UL & 1) || Rate_ULL == 0 || pTx_X->pBufferSize_UL[0] == 0)
    return false;
  // A buffer's bytes on the link: its packets at the link's packet size, or
  // its bytes as they are.
  const uint32_t Code_UL = (Cmd_UL >> 1) & 7;
  uint64_t Link_ULL = pTx_X->pBufferSize_UL[0];
  if (Code_UL != PKT_CODE_RAW) {
    const uint32_t Played_UL = Code_UL <= PKT_CODE_188E204 ? 188 : 204;
    Link_ULL = Link_ULL / Played_UL * (Code_UL == 0 ? 188 : 204);
  }
  if (Link_ULL == 0)
    return false;
  *pNum_ULL = Link_ULL * 8 * 1000000000000ull;
  *pDen_ULL = Rate_ULL;
  return true;
}

void InitDevice(SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X) {
  SimQuarlF_NS::InitDevice(Device_X, Entry_X);
  uint32_t *p = Device_X.pProperty_UL;
  // Channels 0 and 1 ASI, every other one SDI/ASI: a device of more than
  // eight channels has mixed channels without ASI registers (8 and up).
  for (uint32_t c = 0; c < DRVPROP_CHANNEL_COUNT; ++c) {
    const uint32_t Type_UL = c < 2 ? DRV_CHNTYPE_ASI : DRV_CHNTYPE_12GSDI_ASI;
    if (c < Entry_X.Rx_UL)
      p[DRVPROP_RX_CHANNEL_TYPE_0 + c] = Type_UL;
    if (c < Entry_X.Tx_UL)
      p[DRVPROP_TX_CHANNEL_TYPE_0 + c] = Type_UL;
  }
  Reg(Device_X, GSTS) |= OSCILLATOR_148MHZ;
}

bool Register(const char *pNamespace_c, SimShared *pShared_X, uint32_t Device_UL, IOCTL_REGISTER_ACCESS_PARAM *pParam_X,
              int *pResult_i) {
  if (SimQuarlF_NS::Register(pNamespace_c, pShared_X, Device_UL, pParam_X, pResult_i))
    return true;
  if (pParam_X->Bar_UL != BAR1)
    return false;
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  const uint32_t Offset_UL = pParam_X->Offset_UL;
  const bool Write_B = pParam_X->Operation_UL == REGISTER_ACCESS_SET;
  for (uint32_t n = 0; n < ASI_CHANNELS; ++n) {
    if (Write_B && Offset_UL == CFG_DATA_0 + 16 * n) {
      const uint32_t Item_UL = Reg(Device_X, CFG_ADDRESS_0 + 16 * n) & 0xF;
      Reg(Device_X, ConfigStore(n, Item_UL)) = pParam_X->Value_UL;
      uint32_t &Count_UL = Reg(Device_X, PidCount(n));
      if (Item_UL == ITEM_RX_PID && Count_UL < MAX_PIDS)
        Reg(Device_X, PidStore(n, Count_UL++)) = pParam_X->Value_UL;
      return false;
    }
    if (!Write_B && Offset_UL == STS_DATA_0 + 8 * n) {
      switch (Reg(Device_X, STS_ADDRESS_0 + 8 * n)) {
      case 0: pParam_X->Value_UL = RxStatusWord(pShared_X, Device_UL, n); break;
      case 1: pParam_X->Value_UL = RxBytesDiff(pShared_X, Device_UL, n); break;
      default: pParam_X->Value_UL = 0; break; // the transmitter plays at its own rate
      }
      *pResult_i = DRV_STS_SUCCESS;
      return true;
    }
  }
  return false;
}

bool ArmCommand(SimDevice &, ARM_COMMAND_RECORD &, int *) { return false; }

void ShadowWritten(SimShared *pShared_X, uint32_t Device_UL, uint32_t Index_UL) {
  SimQuarlF_NS::ShadowWritten(pShared_X, Device_UL, Index_UL);
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  // A started or stopped ASI channel changes its pace, and the pace of the
  // receivers it plays into.
  if (Index_UL >= TX_CMD_SHADOW_0 && Index_UL < TX_CMD_SHADOW_0 + ASI_CHANNELS) {
    const uint32_t t = Index_UL - TX_CMD_SHADOW_0;
    SimStream_NS::RetimeChannel(pShared_X, Device_UL, BUFQ_DIRECTION_TX, t);
    for (uint32_t r = 0; r < ASI_CHANNELS; ++r)
      if (WiredTx(pShared_X, Device_UL, r) == t)
        SimStream_NS::RetimeChannel(pShared_X, Device_UL, BUFQ_DIRECTION_RX, r);
  }
  if (Index_UL >= RX_CMD_SHADOW_0 && Index_UL < RX_CMD_SHADOW_0 + ASI_CHANNELS)
    SimStream_NS::RetimeChannel(pShared_X, Device_UL, BUFQ_DIRECTION_RX, Index_UL - RX_CMD_SHADOW_0);
  // The PID-filter load pulse (the load bit alone) starts a new list.
  if (Index_UL >= RX_CMD_SHADOW_0 && Index_UL < RX_CMD_SHADOW_0 + ASI_CHANNELS &&
      Device_X.pShadow_UL[Index_UL] == RX_CMD_PID_LOAD)
    Reg(Device_X, PidCount(Index_UL - RX_CMD_SHADOW_0)) = 0;
  // The time latch also latches the 27 MHz system time clock: a 33-bit base
  // at 90 kHz above a 9-bit extension.
  if (Index_UL == GCMD_SHADOW && (Device_X.pShadow_UL[GCMD_SHADOW] & TIME_LATCH_BIT)) {
    const uint64_t Ticks_ULL = uint64_t{Reg(Device_X, TIME_HIGH)} << 32 | Reg(Device_X, TIME_LOW);
    StcWords(Stc(Device_X, Ticks_ULL), &Reg(Device_X, STC_MSW), &Reg(Device_X, STC_LSW));
  }
}

bool ReceivePlayed(SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL,
                   uint32_t DataType_UL, const uint8_t *pPlayed_UB, uint32_t Played_UL, bool Repeat_B,
                   uint8_t *pOut_UB, uint32_t Bytes_UL, uint32_t *pCaptured_UL) {
  const SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  if (DataType_UL != 0 || !AsiMode(Device_X, Rx_UL) || !AsiMode(Device_X, Tx_UL))
    return false;
  std::memset(pOut_UB, 0, Bytes_UL);
  *pCaptured_UL = 0;
  const Input In_X = InputOf(pShared_X, Device_UL, Rx_UL);
  if (In_X.Bitrate_d <= 0)
    return true; // a stopped transmitter sends nothing
  // The link: the transmitter's packets (or its bytes, raw).
  const uint32_t TxCode_UL = (Device_X.pShadow_UL[TX_CMD_SHADOW_0 + Tx_UL] >> 1) & 7;
  const uint32_t RxCmd_UL = Device_X.pShadow_UL[RX_CMD_SHADOW_0 + Rx_UL];
  const uint32_t RxCode_UL = (RxCmd_UL >> 1) & 7;
  std::vector<uint8_t> Link;
  if (TxCode_UL == PKT_CODE_RAW) {
    // Out of bytes, the link carries only its idle characters.
    if (!Repeat_B)
      Link.assign(pPlayed_UB, pPlayed_UB + Played_UL);
  } else {
    const uint32_t Played_Packet_UL = TxCode_UL <= PKT_CODE_188E204 ? 188 : 204;
    const uint32_t Link_Packet_UL = TxCode_UL == 0 ? 188 : 204;
    for (uint32_t k = 0; k + Played_Packet_UL <= Played_UL; k += Played_Packet_UL) {
      const size_t At_UL = Link.size();
      Link.insert(Link.end(), pPlayed_UB + k, pPlayed_UB + k + std::min(Played_Packet_UL, Link_Packet_UL));
      Link.resize(Link.size() + (Link_Packet_UL - std::min(Played_Packet_UL, Link_Packet_UL)), 0);
      // Out of packets (an underrun), the transmitter stuffs the link with
      // null packets: nothing it played goes out twice.
      if (Repeat_B) {
        std::fill(Link.begin() + At_UL, Link.begin() + At_UL + 188, 0xFF);
        Link[At_UL] = 0x47;
        Link[At_UL + 1] = 0x1F; // PID 0x1FFF
        Link[At_UL + 3] = 0x10; // payload only
        std::fill(Link.begin() + At_UL + 188, Link.end(), 0);
      }
    }
  }
  // The receiver's units: the link's packets of the size it expects, or its
  // bytes one by one.
  const uint32_t Unit_UL = RxCode_UL == PKT_CODE_RAW ? 1 : RxCode_UL == 0 ? 188 : 204;
  const uint32_t Delivered_UL = RxCode_UL == PKT_CODE_RAW ? 1 : RxCode_UL == PKT_CODE_204 ? 204 : 188;
  const bool Stamp_B = (RxCmd_UL & RX_CMD_TIMESTAMP) != 0;
  const bool Filter_B = RxCode_UL != PKT_CODE_RAW && (RxCmd_UL & RX_CMD_PID_FILTER) != 0;
  const uint32_t Pids_UL = std::min((RxCmd_UL >> 24) + 1, std::min(Reg(Device_X, PidCount(Rx_UL)), MAX_PIDS));
  const uint64_t Start_ULL =
      Stc(Device_X, static_cast<uint64_t>(SimClock_NS::BoardTicksAt(pShared_X, Device_UL, TimeNs_ULL)));
  uint32_t Out_UL = 0;
  for (size_t k = 0; k + Unit_UL <= Link.size(); k += Unit_UL) {
    const uint8_t *pUnit_UB = Link.data() + k;
    if (Filter_B) {
      const uint32_t Pid_UL = (pUnit_UB[1] & 0x1Fu) << 8 | pUnit_UB[2];
      bool Kept_B = false;
      for (uint32_t i = 0; i < Pids_UL && !Kept_B; ++i)
        Kept_B = Reg(Device_X, PidStore(Rx_UL, i)) == Pid_UL;
      if (!Kept_B)
        continue;
    }
    if (Out_UL + Delivered_UL + (Stamp_B ? 8 : 0) > Bytes_UL)
      break;
    std::memcpy(pOut_UB + Out_UL, pUnit_UB, std::min(Unit_UL, Delivered_UL));
    Out_UL += Delivered_UL;
    if (Stamp_B) {
      // The clock of the unit's first byte on the link, at the bit rate.
      const uint64_t Stc_ULL =
          Start_ULL + static_cast<uint64_t>(static_cast<long double>(k) * 8 * STC_HZ / In_X.Bitrate_d);
      uint32_t Words_UL[2];
      StcWords(Stc_ULL, &Words_UL[1], &Words_UL[0]);
      std::memcpy(pOut_UB + Out_UL, Words_UL, 8);
      Out_UL += 8;
    }
  }
  *pCaptured_UL = Out_UL;
  return true;
}

uint32_t TxChannel(const uint32_t *pUserParam_UL) { return pUserParam_UL[2]; }
// An SDI transmitter holds as the QuarlF device's do; an ASI one leaves the
// SDI command word at 0 and is never held (its own command word says what
// it sends).
bool TxHeld(SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL) {
  return !AsiMode(pShared_X->pDevice_X[Device_UL], Tx_UL) && SimQuarlF_NS::TxHeld(pShared_X, Device_UL, Tx_UL, TimeNs_ULL);
}
void StampSet(uint32_t *, uint64_t) {}
bool Capture(const SimDevice &, uint32_t, uint32_t, uint8_t *, uint32_t, uint64_t, uint32_t *) { return false; }
void StampReceiver(const SimDevice &Device_X, uint32_t Rx_UL, uint32_t SubFrame_UL, uint32_t *pDriverWord_UL) {
  if (Rx_UL < 2)
    return;
  // An SDI set is captured whole and carries the board time of its frame
  // (the generic words, before the QuarlF words take their place), as the
  // QuarlF device's do.
  const uint64_t Ticks_ULL = (static_cast<uint64_t>(pDriverWord_UL[SIM_DRIVER_WORD_BOARD_TIME_HIGH]) << 32) |
                             pDriverWord_UL[SIM_DRIVER_WORD_BOARD_TIME_LOW];
  SimQuarlF_NS::StampReceiver(Device_X, Rx_UL, SubFrame_UL, pDriverWord_UL);
  SimQuarlF_NS::StampSet(pDriverWord_UL, Ticks_ULL);
}
bool LinkFields(const SimDevice &Device_X, uint32_t Rx_UL) {
  return Rx_UL >= 2 && SimQuarlF_NS::LinkFields(Device_X, Rx_UL);
}

// Channels 0 and 1 are ASI alone; the others SDI/ASI.
bool CaptureFrame(const SimModels_NS::SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB,
                  uint32_t Bytes_UL, uint32_t *pCaptured_UL) {
  return Context_X.Rx_UL >= 2 && SimQuarlF_NS::CaptureFrame(Context_X, DataType_UL, pData_UB, Bytes_UL, pCaptured_UL);
}

} // namespace SimQuarlFAsi_NS
