#include "sim/models/BrennB/SimBrennB.h"

#include "sim/core/SimBufferQueue.h"
#include "sim/models/Brenn/SimBrennOnBoard.h"
#include "sim/core/SimClock.h"
#include "sim/core/SimVideoStd.h"
#include "sim/models/QuarlA/SimQuarlA.h"

#include "sim/core/SimVbiLines.h"

#include <algorithm>
#include <cstring>

using namespace SkelDrvProtocol_NS;
using namespace BoardProtocol_NS;
using namespace SimState_NS;

namespace SimBrennB_NS {

namespace {

constexpr uint32_t BAR1 = 1;
// Bit 19 of a receiver's channel state: started for 3G over two HD links.
constexpr uint32_t RX_STATE_OVER_TWO_HD_LINKS = 1u << 19;
constexpr uint32_t GSTS = 0;
constexpr uint32_t TEMPERATURE = 32;
constexpr uint32_t RX_PHASE_0 = 216;
constexpr uint32_t TIME_HIGH = 288, TIME_LOW = 296;
constexpr uint32_t RX_STATUS_0 = 184;
constexpr uint32_t RX_VPID_0 = 384;                 // + 8n
constexpr uint32_t RX_STATUS_VPID_VALID = 1u << 16;
constexpr uint32_t TX_CONFIG_D_0 = 448;
constexpr uint32_t CHANNELS = 4;
constexpr uint32_t GCMD_SHADOW = 1;
constexpr uint32_t GCMD_LATCH_TIME = 0x10;
constexpr uint32_t TX_CMD_SHADOW_0 = 19;
constexpr uint32_t RX_CMD_SHADOW_0 = 7;
// The colour-depth code of the command words (bits 7 and 8: 1 for 10-bit)
// and their big-endian 10-bit flag (bit 26 of a receiver's, 12 of a
// transmitter's word).
constexpr uint32_t CMD_DEPTH = 0x180, CMD_DEPTH_10BIT = 0x80;
constexpr uint32_t RX_CMD_BIG_ENDIAN = 1u << 26, TX_CMD_BIG_ENDIAN = 1u << 12;
constexpr uint32_t RX_CMD_VBI_10BIT = 1u << 27; // VBI lines in 10-bit samples
constexpr uint32_t DRV_CHANNEL_TYPE_12G_SDI = 9;
constexpr uint32_t TIMING_WORDS = 13; // twelve timing words and the clock word
constexpr uint32_t PORT_WORDS = 14;   // and the first payload identifier
constexpr uint32_t INTEGER_CLOCK = 0x20000;
// Global status: PCIe gen 2 with two lanes, the genlock reference present.
constexpr uint32_t GSTS_DEFAULT = 2u << 20 | 2u << 22 | 0x400;
// Where the model keeps the words each TX timing port received since its
// command register was last written (15 words per TX: count, then words),
// and the 27 MHz time latched by the last latch command.
constexpr uint32_t TIMING_STORE = 0xFD00;
constexpr uint32_t LATCHED_TIME_STORE = 0xFC00;
// The model the board set gave the board (what it runs without a valid
// board configuration).
constexpr uint32_t FACTORY_MODEL_STORE = 0xFC10;

// Format code and link kind of the status word by standard; a 1/1.001
// standard sets bit 8. NTSC of 487 and of 480 lines are one signal on the
// link (format code 0).
struct STATUS_ROW {
  int32_t Std_i;
  uint32_t Code_UL, Kind_UL, Clock1001_UL;
};
constexpr STATUS_ROW ROWS[] = {
    {6, 1, 0, 0},  {7, 0, 0, 1},  {8, 0, 0, 1},  {2, 5, 1, 0},  {3, 4, 1, 0},  {10, 4, 1, 1}, {0, 13, 1, 0}, {1, 12, 1, 0},
    {11, 12, 1, 1}, {12, 6, 1, 0}, {13, 6, 1, 1}, {4, 8, 1, 0},  {5, 7, 1, 0},  {9, 7, 1, 1},  {16, 10, 1, 0},
    {18, 9, 1, 0}, {15, 11, 1, 0}, {21, 13, 3, 0}, {19, 12, 3, 0}, {20, 12, 3, 1},
};

} // namespace

uint32_t RxStatusWord(int32_t Std_i) {
  for (const STATUS_ROW &Row_X : ROWS)
    if (Row_X.Std_i == Std_i)
      return 0x600 | Row_X.Clock1001_UL << 8 | Row_X.Code_UL << 3 | Row_X.Kind_UL;
  return 0;
}

void InitDevice(SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X) {
  uint32_t *p = Device_X.pProperty_UL;
  p[343] = FEATURES_A;
  // The genlock tick (interrupt source 55) and the TX0 tick (31), where
  // feature word A announces them (bits 27 and 28).
  Device_X.pTick_X[0] = {1ull << 55, 343, 27};
  Device_X.pTick_X[1] = {1ull << 31, 343, 28};
  p[344] = Entry_X.Model_UL == MODEL_NO_GENLOCK ? FEATURES_B & ~0x2u : FEATURES_B;
  p[345] = FPGA_VERSION;
  p[347] = FPGA_VERSION;
  SimModels_NS::SetChannelTypes(p, Entry_X, DRV_CHANNEL_TYPE_12G_SDI);
  SimModels_NS::OfferEverySdiFormat(p);
  // Its channels run data formats 0, 2 and 28 only (8-bit, 10-bit and
  // big-endian 10-bit 4:2:2, both ways): the packings it announces.
  p[SkelDrvProtocol_NS::DRVPROP_RX_BUFFER_PACKINGS] = (1u << 0) | (1u << 2) | (1u << 28);
  p[SkelDrvProtocol_NS::DRVPROP_TX_BUFFER_PACKINGS] = 0;
  // The interfaces of its feature word B (4K: bit 5); no keyer, no TICO
  // codec, no 8K, and no key: its channels take 4:2:2 without alpha only.
  SimModels_NS::OfferSdiInterfaces(p, std::max(Entry_X.Rx_UL, Entry_X.Tx_UL),
                                   {(p[344] >> 5 & 1) != 0, false, false, false, false});
  // Nor 3G level B dual stream (interface 25): its command words have no
  // code for that link scenario (4), so neither start can program it.
  p[DRVPROP_SDI_INTERFACES] &= ~(1u << 25);
  Device_X.TimeCounterHz_ULL = 27000000;
  uint32_t *r = Device_X.pRegister_UL[BAR1];
  r[GSTS / 4] = GSTS_DEFAULT;
  r[TEMPERATURE / 4] = TEMPERATURE_CODE;
  for (uint32_t n = 0; n < CHANNELS; ++n)
    r[(RX_PHASE_0 + 8 * n) / 4] = PhaseOfRx(n);
  r[FACTORY_MODEL_STORE / 4] = Entry_X.Model_UL;
}

void Restarted(const char *pNamespace_c, uint32_t Device_UL, SimDevice &Device_X) {
  const uint32_t Factory_UL = Device_X.pRegister_UL[BAR1][FACTORY_MODEL_STORE / 4];
  if (!IsConfigurableModel(Factory_UL))
    return;
  const uint32_t Recorded_UL = SimModels_NS::RecordedModel(pNamespace_c, Device_UL, BOARD_CFG_FLASH_OFFSET);
  Device_X.pProperty_UL[DRVPROP_BOARD_MODEL] = IsConfigurableModel(Recorded_UL) ? Recorded_UL : Factory_UL;
}

// The first payload identifier the looped-back transmitter of a receiver
// sends when it splits a picture over two links (byte 1 in the top byte, as
// its timing port takes it); 0 for none.
static uint32_t SourcePayload(const SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL) {
  const SimStreamDevice &Input_X = pShared_X->Stream_X.pDevice_X[Device_UL];
  const uint32_t Wire_UL = Rx_UL < CHANNELS ? Input_X.pRxLoopback_UL[Rx_UL] : 0;
  if (Wire_UL == 0 || Wire_UL - 1 >= CHANNELS)
    return 0;
  const uint32_t From_UL = Input_X.pRxLoopbackDevice_UL[Rx_UL] != 0 ? Input_X.pRxLoopbackDevice_UL[Rx_UL] - 1 : Device_UL;
  if (From_UL >= SIM_MAX_DEVICES)
    return 0;
  // The start writes the command register again after the timing, which
  // restarts the port's count: a transmitter whose timing told a picture
  // over two links took its payload with it.
  if (From_UL >= SIM_STREAM_DEVICES || pShared_X->Stream_X.pDevice_X[From_UL].pTxLinkFields_UB[Wire_UL - 1] == 0)
    return 0;
  return pShared_X->pDevice_X[From_UL].pRegister_UL[BAR1][(TIMING_STORE + 4 * (1 + PORT_WORDS) * (Wire_UL - 1)) / 4 + PORT_WORDS];
}

bool Register(const char *, SimShared *pShared_X, uint32_t Device_UL, IOCTL_REGISTER_ACCESS_PARAM *pParam_X,
              int *pResult_i) {
  if (pParam_X->Bar_UL != BAR1)
    return false;
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  // A captured-lines entry: the parameter address names the receiver and
  // the entry (rx x 2048 + 1280 + entry), the data word the line and its
  // flags.
  if (pParam_X->Operation_UL == REGISTER_ACCESS_SET && pParam_X->Offset_UL == SimBrennOnBoard_NS::PARAM_ROM_D) {
    const uint32_t Address_UL = Device_X.pRegister_UL[BAR1][SimBrennOnBoard_NS::PARAM_ROM_A / 4];
    if (Address_UL % 2048 >= 1280 && Address_UL % 2048 < 1280 + SimVbiLines_NS::TABLE_ENTRIES)
      SimVbiLines_NS::Program(pShared_X->Stream_X.pDevice_X[Device_UL], Address_UL / 2048, Address_UL % 2048 - 1280,
                              pParam_X->Value_UL);
  }
  if (SimBrennOnBoard_NS::RomWrite(Device_X, pParam_X, pResult_i))
    return true;
  uint32_t *r = Device_X.pRegister_UL[BAR1];
  const uint32_t Offset_UL = pParam_X->Offset_UL;
  const bool Read_B = pParam_X->Operation_UL == REGISTER_ACCESS_GET;
  auto Answer = [&](uint32_t Value_UL) {
    pParam_X->Value_UL = Value_UL;
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  };
  // A receiver's status shows what its input carries now: a looped-back
  // transmitter's standard, the signal the board set gave, or nothing; a
  // test's word stays when the input names no standard.
  if (Read_B && Offset_UL >= RX_STATUS_0 && Offset_UL < RX_STATUS_0 + 8 * CHANNELS && Offset_UL % 8 == 0) {
    const uint32_t Rx_UL = (Offset_UL - RX_STATUS_0) / 8;
    if (Device_UL >= SIM_STREAM_DEVICES)
      return Answer(r[Offset_UL / 4]);
    const SimStreamDevice &Input_X = pShared_X->Stream_X.pDevice_X[Device_UL];
    const bool Wired_B = Input_X.pRxLoopback_UL[Rx_UL] != 0;
    if (!Wired_B && Input_X.pRxPattern_UL[Rx_UL] == SIM_PATTERN_NONE)
      return Answer(0);
    if (!Wired_B && Input_X.pRxSignalStd_i[Rx_UL] == SIM_STD_NONE)
      return Answer(r[Offset_UL / 4] != 0 ? r[Offset_UL / 4] : RxStatusWord(Input_X.pRxStd_i[Rx_UL]));
    uint32_t Word_UL = RxStatusWord(SimStream_NS::InputStandard(pShared_X, Device_UL, Rx_UL));
    // A 1080p picture over two links is told by the transmitter's payload
    // identifier: a 3G level-B link (0x8A) is a link of its own kind (2),
    // two HD links (0x87) are HD links; both show the identifier.
    const uint32_t Byte1_UL = Wired_B ? SourcePayload(pShared_X, Device_UL, Rx_UL) >> 24 : 0;
    if (Word_UL != 0 && (Byte1_UL == 0x8A || Byte1_UL == 0x87)) {
      Word_UL |= RX_STATUS_VPID_VALID;
      if (Byte1_UL == 0x8A && (Word_UL & 0x7) == 1)
        Word_UL = (Word_UL & ~0x7u) | 2;
    }
    return Answer(Word_UL);
  }
  if (Read_B && Offset_UL >= RX_VPID_0 && Offset_UL < RX_VPID_0 + 8 * CHANNELS && Offset_UL % 8 == 0 &&
      Device_UL < SIM_STREAM_DEVICES) {
    const uint32_t Payload_UL = SourcePayload(pShared_X, Device_UL, (Offset_UL - RX_VPID_0) / 8);
    if (Payload_UL != 0)
      return Answer(__builtin_bswap32(Payload_UL)); // byte 1 in the low byte
  }
  if (Read_B && Offset_UL == TIME_HIGH)
    return Answer(r[(LATCHED_TIME_STORE + 4) / 4]);
  if (Read_B && Offset_UL == TIME_LOW)
    return Answer(r[LATCHED_TIME_STORE / 4]);
  // A transmitter's timing port takes twelve timing words, the clock word
  // and the payload identifiers of its links after its command register is
  // written: the first thirteen tell its standard, the first payload its
  // scan and rate.
  if (!Read_B && pParam_X->Operation_UL == REGISTER_ACCESS_SET && Offset_UL >= TX_CONFIG_D_0 &&
      Offset_UL < TX_CONFIG_D_0 + 8 * CHANNELS && Offset_UL % 8 == 0) {
    const uint32_t Tx_UL = (Offset_UL - TX_CONFIG_D_0) / 8;
    uint32_t *pStore_UL = &r[(TIMING_STORE + 4 * (1 + PORT_WORDS) * Tx_UL) / 4];
    uint32_t &Count_UL = pStore_UL[0];
    r[Offset_UL / 4] = pParam_X->Value_UL;
    if (Count_UL < PORT_WORDS)
      pStore_UL[1 + Count_UL] = pParam_X->Value_UL;
    if (++Count_UL == TIMING_WORDS || Count_UL == PORT_WORDS) {
      // Of the clock word only its integer-clock bit (a cross-genlock
      // pattern may sit beside it).
      uint32_t pWords_UL[PORT_WORDS];
      std::memcpy(pWords_UL, &pStore_UL[1], sizeof(pWords_UL));
      pWords_UL[12] &= INTEGER_CLOCK;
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
  return false;
}

bool ArmCommand(SimDevice &, ARM_COMMAND_RECORD &, int *) { return false; }

namespace {

// The packing a channel's command word names: 8-bit 4:2:2 (depth code 0),
// 10-bit 4:2:2 (code 1, little-endian); a stopped channel (word 0) and the
// big-endian 10-bit packing leave the bytes as they are.
uint32_t CommandPacking(uint32_t Command_UL, uint32_t BigEndian_UL) {
  return SimModels_NS::CommandPacking(Command_UL != 0 && (Command_UL & BigEndian_UL) == 0, Command_UL & CMD_DEPTH,
                                      CMD_DEPTH_10BIT);
}

} // namespace

void ShadowWritten(SimShared *pShared_X, uint32_t Device_UL, uint32_t Index_UL) {
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  uint32_t *r = Device_X.pRegister_UL[BAR1];
  if (Index_UL == SimQuarlA_NS::RX_ENABLE_SHADOW_INDEX)
    SimQuarlA_NS::FollowInputs(pShared_X, Device_UL);
  // A write of a TX command register starts a new timing programming.
  if (Index_UL >= TX_CMD_SHADOW_0 && Index_UL < TX_CMD_SHADOW_0 + CHANNELS)
    r[(TIMING_STORE + 4 * (1 + PORT_WORDS) * (Index_UL - TX_CMD_SHADOW_0)) / 4] = 0;
  // The colour depth of a command word: a transmitter reads its picture in
  // that packing, a receiver writes what arrives in its own.
  if (Index_UL >= TX_CMD_SHADOW_0 && Index_UL < TX_CMD_SHADOW_0 + CHANNELS)
    SimStream_NS::SetTransmitPacking(pShared_X, Device_UL, Index_UL - TX_CMD_SHADOW_0,
                                     CommandPacking(Device_X.pShadow_UL[Index_UL], TX_CMD_BIG_ENDIAN));
  if (Index_UL >= RX_CMD_SHADOW_0 && Index_UL < RX_CMD_SHADOW_0 + CHANNELS) {
    SimStream_NS::SetChannelPacking(pShared_X, Device_UL, Index_UL - RX_CMD_SHADOW_0,
                                    CommandPacking(Device_X.pShadow_UL[Index_UL], RX_CMD_BIG_ENDIAN));
    SimStream_NS::SetChannelVbi10Bits(pShared_X, Device_UL, Index_UL - RX_CMD_SHADOW_0,
                                      (Device_X.pShadow_UL[Index_UL] & RX_CMD_VBI_10BIT) != 0);
  }
  // The latch bit copies the time counter into the time registers.
  if (Index_UL == GCMD_SHADOW && (Device_X.pShadow_UL[GCMD_SHADOW] & GCMD_LATCH_TIME)) {
    const uint64_t Ticks_ULL = static_cast<uint64_t>(SimClock_NS::BoardTimeTicks(pShared_X, Device_UL));
    r[LATCHED_TIME_STORE / 4] = static_cast<uint32_t>(Ticks_ULL);
    r[(LATCHED_TIME_STORE + 4) / 4] = static_cast<uint32_t>(Ticks_ULL >> 32);
  }
}

// A transmit queue names its channel in user parameter 2.
uint32_t TxChannel(const uint32_t *pUserParam_UL) { return pUserParam_UL[2]; }
// The start's last write sets the command word's bit 0, which enables the
// channel; the preload engaged before the start sets bit 6 alone.
bool TxHeld(SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t) {
  return Tx_UL < CHANNELS &&
         SimModels_NS::NotStarted(pShared_X->pDevice_X[Device_UL].pShadow_UL[TX_CMD_SHADOW_0 + Tx_UL], 0x1);
}

// A BrennB stamps the 27 MHz time of the frame's start in record words 120
// (low) and 121 (high), sub-frame index 0 in word 115, and its
// fully-captured flag in word 119: a frame is captured whole.
void StampSet(uint32_t *pDriverWord_UL, uint64_t Ticks_ULL) {
  pDriverWord_UL[0] = 0;
  pDriverWord_UL[4] = 1;
  pDriverWord_UL[5] = static_cast<uint32_t>(Ticks_ULL);
  pDriverWord_UL[6] = static_cast<uint32_t>(Ticks_ULL >> 32);
}

bool Capture(const SimDevice &, uint32_t, uint32_t, uint8_t *, uint32_t, uint64_t, uint32_t *) { return false; }

void StampSubFrame(uint32_t *pDriverWord_UL, uint32_t SubFrame_UL) { pDriverWord_UL[0] = SubFrame_UL; }
bool LinkFields(const SimDevice &Device_X, uint32_t Rx_UL) {
  return Rx_UL < 8 && (Device_X.pProperty_UL[DRVPROP_RX_CHN_STATE_0 + Rx_UL] & RX_STATE_OVER_TWO_HD_LINKS) != 0;
}

} // namespace SimBrennB_NS
