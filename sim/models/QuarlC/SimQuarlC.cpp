#include "sim/models/QuarlC/SimQuarlC.h"
#include "sim/core/SimVideoStd.h"

#include "sim/core/SimBoardModels.h"
#include "sim/core/SimBufferQueue.h"
#include "sim/core/SimClock.h"
#include "sim/core/SimGenlock.h"
#include "sim/models/QuarlA/SimQuarlA.h"
#include "sim/models/SimModels.h"

#include "sim/core/SimVbiLines.h"

#include <algorithm>
#include <cstring>

using namespace SkelDrvProtocol_NS;
using namespace BoardProtocol_NS;
using namespace SimState_NS;

namespace SimQuarlC_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t GSTS = 0x00;
constexpr uint32_t RX_STATUS_0 = 0xB8;
constexpr uint32_t TX_TIMING_0 = 0x1A0;
constexpr uint32_t TICO_DONE = 0x3C8;
constexpr uint32_t BLACKBURST_FORMAT = 0x48;
constexpr uint32_t TIMING_WORDS = 13; // twelve timing words and the clock word
constexpr uint32_t TX_CMD_SHADOW_0 = 6;
constexpr uint32_t GCMD_SHADOW = 1, MVTG_RESET_0 = 0x8000, MVTG_PROGRAM_0 = 0xA8;
constexpr uint32_t GCMD_TIME_LATCH = 0x20, TIME_HIGH = 0x338, TIME_LOW = 0x340;
static_assert(MVTG_STORE + 4 + 4 * SIM_GENLOCK_PROGRAMME_WORDS <= SIM_BAR_BYTES && FACTORY_MODEL_STORE < MVTG_STORE,
              "circuit 0's master timing store");
constexpr uint32_t RX_ENABLE_SHADOW = 2;
constexpr uint32_t RX_CMD_SHADOW_0 = 21;
constexpr uint32_t RX_CMD_VBI_10BIT = 0x400; // VBI lines in 10-bit samples
constexpr uint32_t TX_LOW_LATENCY_SHADOW = 36;
// The data-format bits of the command words (bits 4 to 8, 11, 14 and 16 of
// a receiver's, 9 to 13 and 15 of a transmitter's).
constexpr uint32_t RX_CMD_FORMAT = 0x148F0, RX_CMD_FORMAT_10BIT = 0x10;
constexpr uint32_t TX_CMD_FORMAT = 0xBE00, TX_CMD_FORMAT_10BIT = 0x200;
// The fan as a board powers up: automatic speed (code 5) aiming at 60
// degrees Celsius (temperature code 2708 in bits 16 to 27).
constexpr uint32_t FAN_SHADOW = 63;
constexpr uint32_t FAN_POWER_UP = 2708u << 16 | 5;
constexpr uint32_t DRV_CHANNEL_TYPE_3G_SDI = 5;
// Global status: PCIe gen 2 with four lanes, both genlock references present
// and locked, the LTC companion card plugged in, the 148 MHz oscillator.
constexpr uint32_t GSTS_DEFAULT = 0x00100000 | 0x400 | 0x8000 | 0x01000000 | 0x02000000 | (1u << 26) | (1u << 30);
// Feature word A: genlock circuits 0 and 1, low latency, delay line, keyer
// input fallback, 4K, thumbnails, bidirectional channels with the dynamic
// mode, input and output colour conversion, LTC companion card, keyer, every
// receiver status report. Model 36 adds TICO receive and transmit.
constexpr uint32_t FEATURES_A = 0x1 | 0x2 | 0x4 | 0x8 | 0x80 | 0x100 | 0x200 | 0x800 | 0x10000 | 0x20000 | 0x40000 |
                                0x80000 | 0x100000 | 0xFF000000;
constexpr uint32_t FEATURES_A_TICO = (1u << 21) | (1u << 22);
constexpr uint32_t FEATURE_A_KEYER = 1u << 20, FEATURE_A_KEYER_FALLBACK = 1u << 7;
// Feature word B: relays 0 and 1, both black-burst connectors, the three RX
// recoveries, virtual genlock, TX tristate watchdog, both frame-accuracy
// types, both tick sources, fan control, US/EU clock mixing. Models 38 and 39
// add the keyer's advanced input and output configurations.
constexpr uint32_t FEATURES_B = 0x3 | 0x40 | 0x80 | 0xE00 | 0x1000 | 0x2000 | 0xC000 | 0x30000 | 0x40000 | 0x80000;
constexpr uint32_t FEATURES_B_ADVANCED = 0x30;

// The detected black-burst format word: the controller code of a black
// burst (source identifier 9) present at the device's genlock model; 0, no
// signal, without one.
uint32_t BlackburstFormat(const char *pNamespace_c, const SimDevice &Device_X, uint32_t Device_UL) {
  if (Device_X.GenlockModel_UL == 0)
    return 0;
  SimGenlock_NS::CSimGenlockStore Store_X(pNamespace_c, Device_UL, false);
  if (!Store_X.IsValid())
    return 0;
  const SimGenlock_NS::SimGenlockReference &Reference_X = Store_X.State().Reference_X;
  return Reference_X.Present_UL && Reference_X.SourceId_UL == 9 ? Reference_X.ScpFormat_UL & 0xFF : 0;
}

// The keyer boards 36 to 39, and the four configurations of the 8-channel
// board (60, 62, 63, 20), which have no keyer and no TICO codec.
bool IsEightChannelModel(uint32_t Model_UL) {
  return Model_UL == 60 || Model_UL == 62 || Model_UL == 63 || Model_UL == 20;
}
uint32_t Model(const SimDevice &Device_X) {
  const uint32_t Model_UL = Device_X.pProperty_UL[DRVPROP_BOARD_MODEL];
  return (Model_UL >= 36 && Model_UL <= 39) || IsEightChannelModel(Model_UL) ? Model_UL : 36;
}

// The stores the QuarlA model's shared steps use.
static_assert(GENLOCK_ENABLE_STORE == SimQuarlA_NS::GENLOCK_ENABLE_STORE && VCXO_STORE == SimQuarlA_NS::VCXO_STORE,
              "genlock stores as on QuarlA");

} // namespace

void InitDevice(SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X) {
  uint32_t *p = Device_X.pProperty_UL;
  const uint32_t Model_UL = Model(Device_X);
  p[DRVPROP_FAMILY_FEATURES] = 1; // the microcontroller
  // The genlock tick (interrupt source 53) and the TX0 tick (35), where
  // feature word B announces them (bits 16 and 17).
  Device_X.pTick_X[0] = {1ull << 53, 367, 16};
  Device_X.pTick_X[1] = {1ull << 35, 367, 17};
  const bool EightChannel_B = IsEightChannelModel(Model_UL);
  p[352] = EightChannel_B ? 1 : 4; // 3G, 3G with keyer
  p[353] = 0x00010203;
  p[355] = 0x00000043;
  p[356] = 0x2000 + Entry_X.IndexInDriver_UL;
  p[359] = EightChannel_B ? FEATURES_A & ~(FEATURE_A_KEYER | FEATURE_A_KEYER_FALLBACK)
                          : FEATURES_A | (Model_UL == 36 ? FEATURES_A_TICO : 0);
  p[367] = FEATURES_B | (Model_UL >= 38 ? FEATURES_B_ADVANCED : 0);
  p[360] = 0;
  p[361] = 1;
  p[362] = 0x00010203;
  p[363] = 0x00000007;
  p[364] = 0;
  p[354] = 0;
  p[365] = EightChannel_B ? 0 : Model_UL == 37 ? 4 : 2;
  p[366] = 0; // dynamic bidirectional mode off
  p[368] = 0; // the parallel NOR flash
  // Every connector is bidirectional: each can be a 3G-SDI receiver or
  // transmitter, whichever split the board is given.
  const uint32_t Connectors_UL = Entry_X.Rx_UL + Entry_X.Tx_UL;
  for (uint32_t c = 0; c < Connectors_UL && c < DRVPROP_CHANNEL_COUNT && c < 8; ++c) {
    p[DRVPROP_RX_CHANNEL_TYPE_0 + c] = DRV_CHANNEL_TYPE_3G_SDI;
    p[DRVPROP_TX_CHANNEL_TYPE_0 + c] = DRV_CHANNEL_TYPE_3G_SDI;
  }
  SimModels_NS::OfferEverySdiFormat(p);
  // The packings both its receivers and its transmitters take (the
  // receive command has no code for 4 to 7, 10, 17 to 21, 28 and up).
  SimModels_NS::OfferPackings(p, {0, 1, 2, 3, 8, 9, 11, 12, 13, 14, 15, 16, 22, 23, 24, 25, 26, 27});
  // The interfaces of its feature word: 4K, the keyer, the TICO codec; no
  // pair whose key lies four channels away (its receive command has no
  // scenario past the 4 x 3G level B ones).
  SimModels_NS::OfferSdiInterfaces(p, std::max(Entry_X.Rx_UL, Entry_X.Tx_UL),
                                   {(p[359] & 0x100) != 0, false, (p[359] & FEATURE_A_KEYER) != 0,
                                    (p[359] & FEATURES_A_TICO) != 0, true, false});
  Device_X.pRegister_UL[BAR1][GSTS / 4] = GSTS_DEFAULT;
  SimQuarlA_NS::InitRxStatus(Device_X, Entry_X);
  Device_X.pShadow_UL[FAN_SHADOW] = FAN_POWER_UP;
  // The 12-bit system monitor code of 49 degrees Celsius (0 would read -273).
  Device_X.pRegister_UL[BAR1][0x20 / 4] = 0xA3B;
  Device_X.pRegister_UL[BAR1][FACTORY_MODEL_STORE / 4] = Model_UL;
}

void Restarted(const char *pNamespace_c, uint32_t Device_UL, SimDevice &Device_X) {
  const uint32_t Factory_UL = Device_X.pRegister_UL[BAR1][FACTORY_MODEL_STORE / 4];
  if (!IsEightChannelModel(Factory_UL))
    return;
  // The parallel NOR flash keeps 16-bit words at twice their word address.
  const uint32_t Recorded_UL =
      SimModels_NS::RecordedModel(pNamespace_c, Device_UL, uint64_t{QUARLC_8C_CFG_WORD_ADDRESS} * 2);
  Device_X.pProperty_UL[DRVPROP_BOARD_MODEL] = IsEightChannelModel(Recorded_UL) ? Recorded_UL : Factory_UL;
}

bool Register(const char *pNamespace_c, SimShared *pShared_X, uint32_t Device_UL, IOCTL_REGISTER_ACCESS_PARAM *pParam_X,
              int *pResult_i) {
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  uint32_t *pRegister_UL = Device_X.pRegister_UL[BAR1];
  const uint32_t Offset_UL = pParam_X->Offset_UL;
  if (pParam_X->Bar_UL != BAR1)
    return false;
  const bool Write_B = pParam_X->Operation_UL == REGISTER_ACCESS_SET;
  // A captured-lines entry: the parameter address names the receiver and
  // the entry (rx x 2048 + 1280 + entry), the data word the line and its flags.
  if (Write_B && Offset_UL == 0xE8) {
    const uint32_t Address_UL = pShared_X->pDevice_X[Device_UL].pRegister_UL[BAR1][0xE0 / 4];
    if (Address_UL % 2048 >= 1280 && Address_UL % 2048 < 1280 + SimVbiLines_NS::TABLE_ENTRIES)
      SimVbiLines_NS::Program(pShared_X->Stream_X.pDevice_X[Device_UL], Address_UL / 2048, Address_UL % 2048 - 1280, pParam_X->Value_UL);
  }
  const bool Read_B = pParam_X->Operation_UL == REGISTER_ACCESS_GET;
  auto Done = [&] {
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  };
  // The NOR flash sits behind the same register addresses as on QuarlA.
  bool Served_B = false;
  if (SimQuarlA_NS::NorFlashRegister(pNamespace_c, Device_X, Device_UL, pParam_X, pResult_i, &Served_B))
    return Served_B;
  if (Offset_UL == BLACKBURST_FORMAT && Read_B) {
    pParam_X->Value_UL = BlackburstFormat(pNamespace_c, Device_X, Device_UL);
    return Done();
  }
  if (Offset_UL == TICO_DONE && Read_B) {
    pParam_X->Value_UL = 0xF; // every codec register space done
    return Done();
  }
  // Writing receiver 0's status address programs a genlock or TX offset.
  if (Offset_UL == RX_STATUS_0 && Write_B) {
    pRegister_UL[OFFSET_STORE / 4] = pParam_X->Value_UL;
    return Done();
  }
  // Receiver status as on QuarlA, with the payload identifier it receives.
  if (ReceivedPayloadRead(pShared_X, Device_UL, pParam_X, pResult_i, TIMING_COUNT_STORE, TIMING_WORDS_STORE, 64))
    return true;
  if (SimQuarlA_NS::RxStatusRead(pShared_X, Device_UL, pParam_X, pResult_i))
    return true;
  // Circuit 0's master timing programme sets the genlock's standard.
  if (Write_B && Offset_UL == MVTG_PROGRAM_0)
    GenlockProgrammeWord(pShared_X, Device_UL, &pRegister_UL[MVTG_STORE / 4], pParam_X->Value_UL);
  // A TX timing port takes twelve timing words and the clock word, then the
  // payload identifiers of each link: the first thirteen tell the standard,
  // the first payload its scan and rate.
  if (Offset_UL >= TX_TIMING_0 && Offset_UL < TX_TIMING_0 + 64 && (Offset_UL - TX_TIMING_0) % 8 == 0 && Write_B) {
    const uint32_t e = (Offset_UL - TX_TIMING_0) / 8;
    uint32_t &Count_UL = pRegister_UL[(TIMING_COUNT_STORE + 4 * e) / 4];
    uint32_t *pWords_UL = &pRegister_UL[(TIMING_WORDS_STORE + 64 * e) / 4];
    pRegister_UL[Offset_UL / 4] = pParam_X->Value_UL;
    if (Count_UL < 16)
      pWords_UL[Count_UL] = pParam_X->Value_UL;
    if (++Count_UL == TIMING_WORDS || Count_UL == TIMING_WORDS + 1) {
      bool LinkFields_B = false;
      const int32_t Std_i = SimVideoStd_NS::PortStandard(pWords_UL, Count_UL, &LinkFields_B);
      const bool Shifted_B = (Device_X.pProperty_UL[359] & (1u << 10)) != 0;
      if (Std_i != SIM_STD_NONE && (!Shifted_B || e >= 4)) {
        SimStream_NS::SetTransmitLinkFields(pShared_X, Device_UL, Shifted_B ? e - 4 : e, LinkFields_B);
        SimStream_NS::SetChannelStandard(pShared_X, Device_UL, BUFQ_DIRECTION_TX, Shifted_B ? e - 4 : e, Std_i);
        // The receivers it plays to follow it, on this board or on another
        // one of the set wired to it.
        for (uint32_t d = 0; d < SIM_STREAM_DEVICES; ++d)
          if (d == Device_UL || std::strcmp(pShared_X->pDevice_X[d].pDriverName_c, Device_X.pDriverName_c) == 0)
            SimQuarlA_NS::FollowInputs(pShared_X, d);
      }
    }
    return Done();
  }
  return false;
}

// The genlock commands as on QuarlA; genlock B (circuit 0) goes on with
// 0x00020002, the reclocker code and the adjustable flag.
bool ArmCommand(SimDevice &Device_X, ARM_COMMAND_RECORD &Record_X, int *pResult_i) {
  return SimQuarlA_NS::GenlockArmCommand(Device_X, Record_X, pResult_i, 0x00020002, 0x1FFFF);
}

void ShadowWritten(SimShared *pShared_X, uint32_t Device_UL, uint32_t Index_UL) {
  const uint32_t *pShadow_UL = pShared_X->pDevice_X[Device_UL].pShadow_UL;
  if (Index_UL == RX_ENABLE_SHADOW)
    SimQuarlA_NS::FollowInputs(pShared_X, Device_UL);
  // Circuit 0's master timing reset starts its programme over; the latch
  // bit copies the 27 MHz time counter into its two registers.
  if (Index_UL == GCMD_SHADOW && (pShadow_UL[GCMD_SHADOW] & MVTG_RESET_0) != 0)
    pShared_X->pDevice_X[Device_UL].pRegister_UL[BAR1][MVTG_STORE / 4] = 0;
  if (Index_UL == GCMD_SHADOW && (pShadow_UL[GCMD_SHADOW] & GCMD_TIME_LATCH) != 0)
    SimClock_NS::LatchBoardTime(pShared_X, Device_UL, TIME_HIGH, TIME_LOW);
  // Low-latency mode 1 (field mode) in a receive command (bits 28 and 29)
  // or in a transmitter's field of the TX low-latency word (two bits per
  // transmitter): the channel delivers one set per field.
  if (Index_UL >= RX_CMD_SHADOW_0 && Index_UL < RX_CMD_SHADOW_0 + 8) {
    const bool Fields_B = ((pShadow_UL[Index_UL] >> 28) & 3) == 1;
    SimStream_NS::SetChannelSubFrames(pShared_X, Device_UL, BUFQ_DIRECTION_RX, Index_UL - RX_CMD_SHADOW_0,
                                      Fields_B ? 2 : 1);
  }
  if (Index_UL == TX_LOW_LATENCY_SHADOW)
    for (uint32_t e = 0; e < 8; ++e)
      SimStream_NS::SetChannelSubFrames(pShared_X, Device_UL, BUFQ_DIRECTION_TX, e,
                                        ((pShadow_UL[Index_UL] >> (2 * e)) & 3) == 1 ? 2 : 1);
  // A TX command write restarts the channel's timing generator programming.
  if (Index_UL >= TX_CMD_SHADOW_0 && Index_UL < TX_CMD_SHADOW_0 + 8) {
    pShared_X->pDevice_X[Device_UL].pRegister_UL[BAR1][(TIMING_COUNT_STORE + 4 * (Index_UL - TX_CMD_SHADOW_0)) / 4] = 0;
    if (pShadow_UL[Index_UL] == 0)
      SimModels_NS::StartTimeStopped(pShared_X->pDevice_X[Device_UL], Index_UL - TX_CMD_SHADOW_0);
  }
  // The data-format bits of a command word: a transmitter reads its picture
  // in that packing and a receiver writes what arrives in its own (8-bit
  // 4:2:2: no bit; 10-bit 4:2:2: 0x200 of a TX, 0x10 of an RX command). A
  // stopped channel (word 0) and the other packings leave the bytes as they
  // are.
  if (Index_UL >= TX_CMD_SHADOW_0 && Index_UL < TX_CMD_SHADOW_0 + 8) {
    const uint32_t Command_UL = pShadow_UL[Index_UL], Format_UL = Command_UL & TX_CMD_FORMAT;
    SimStream_NS::SetTransmitPacking(pShared_X, Device_UL, Index_UL - TX_CMD_SHADOW_0,
                                     SimModels_NS::CommandPacking(Command_UL != 0, Format_UL, TX_CMD_FORMAT_10BIT));
  }
  if (Index_UL >= RX_CMD_SHADOW_0 && Index_UL < RX_CMD_SHADOW_0 + 8) {
    const uint32_t Command_UL = pShadow_UL[Index_UL], Format_UL = Command_UL & RX_CMD_FORMAT;
    SimStream_NS::SetChannelPacking(pShared_X, Device_UL, Index_UL - RX_CMD_SHADOW_0,
                                    SimModels_NS::CommandPacking(Command_UL != 0, Format_UL, RX_CMD_FORMAT_10BIT));
    SimStream_NS::SetChannelVbi10Bits(pShared_X, Device_UL, Index_UL - RX_CMD_SHADOW_0,
                                      (Command_UL & RX_CMD_VBI_10BIT) != 0);
  }
}

namespace {

constexpr uint32_t RX_PAYLOAD_0 = 0x238;
constexpr uint32_t STS_LEVEL_B = 1u << 15, STS_VPID_VALID = 1u << 25, STS_MODE_SHIFT = 21;
constexpr uint32_t STS_MODE_HD = 0, STS_MODE_SD = 1, STS_MODE_3G = 2;
constexpr uint32_t FEATURE_A_TX_SHIFT = 1u << 10;

// The first payload identifier the transmitter wired to receiver Rx_UL
// sends (byte 1 in the top byte, as its timing port took it); 0 for none.
uint32_t WiredPayload(const SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, uint32_t CountStore_UL,
                      uint32_t WordsStore_UL, uint32_t Pitch_UL) {
  if (Device_UL >= SIM_STREAM_DEVICES || Rx_UL >= 8)
    return 0;
  const SimStreamDevice &Input_X = pShared_X->Stream_X.pDevice_X[Device_UL];
  const uint32_t Wire_UL = Input_X.pRxLoopback_UL[Rx_UL];
  const uint32_t From_UL = Input_X.pRxLoopbackDevice_UL[Rx_UL] != 0 ? Input_X.pRxLoopbackDevice_UL[Rx_UL] - 1 : Device_UL;
  if (Wire_UL == 0 || From_UL >= SIM_MAX_DEVICES)
    return 0;
  const SimDevice &Tx_X = pShared_X->pDevice_X[From_UL];
  // A board whose feature word A has bit 10 drives its transmitters from
  // the ports of effective channels 4 and up.
  const uint32_t Port_UL = Wire_UL - 1 + ((Tx_X.pProperty_UL[359] & FEATURE_A_TX_SHIFT) != 0 ? 4 : 0);
  if (Port_UL >= 8 || Tx_X.pRegister_UL[BAR1][(CountStore_UL + 4 * Port_UL) / 4] <= TIMING_WORDS)
    return 0;
  return Tx_X.pRegister_UL[BAR1][(WordsStore_UL + Pitch_UL * Port_UL) / 4 + TIMING_WORDS];
}

// The link rate a payload identifier's byte 1 names (SMPTE ST 352).
uint32_t PayloadLinkBits(uint32_t Payload_UL) {
  switch (Payload_UL >> 24) {
  case 0x81: return STS_MODE_SD << STS_MODE_SHIFT;
  case 0x89:
  case 0x97: return STS_MODE_3G << STS_MODE_SHIFT;
  case 0x8A:
  case 0x8B:
  case 0x8C:
  case 0x8D:
  case 0x96:
  case 0x98: return STS_MODE_3G << STS_MODE_SHIFT | STS_LEVEL_B;
  default: return STS_MODE_HD << STS_MODE_SHIFT;
  }
}

} // namespace

bool ReceivedPayloadRead(SimShared *pShared_X, uint32_t Device_UL, IOCTL_REGISTER_ACCESS_PARAM *pParam_X,
                         int *pResult_i, uint32_t CountStore_UL, uint32_t WordsStore_UL, uint32_t Pitch_UL) {
  const uint32_t Offset_UL = pParam_X->Offset_UL;
  if (pParam_X->Bar_UL != BAR1 || pParam_X->Operation_UL != REGISTER_ACCESS_GET || Offset_UL % 8 != 0)
    return false;
  const bool Status_B = Offset_UL >= RX_STATUS_0 && Offset_UL < RX_STATUS_0 + 64;
  const bool Payload_B = Offset_UL >= RX_PAYLOAD_0 && Offset_UL < RX_PAYLOAD_0 + 64;
  if (!Status_B && !Payload_B)
    return false;
  const uint32_t Rx_UL = (Offset_UL - (Status_B ? RX_STATUS_0 : RX_PAYLOAD_0)) / 8;
  const uint32_t Payload_UL = WiredPayload(pShared_X, Device_UL, Rx_UL, CountStore_UL, WordsStore_UL, Pitch_UL);
  if (Payload_UL == 0)
    return false;
  if (Payload_B) {
    pParam_X->Value_UL = __builtin_bswap32(Payload_UL);
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  }
  if (!SimQuarlA_NS::RxStatusRead(pShared_X, Device_UL, pParam_X, pResult_i))
    return false;
  if (pParam_X->Value_UL != 0)
    pParam_X->Value_UL = (pParam_X->Value_UL & ~(3u << STS_MODE_SHIFT | STS_LEVEL_B)) | STS_VPID_VALID |
                         PayloadLinkBits(Payload_UL);
  return true;
}

// The channel word of a QuarlC queue description is user parameter 2.
uint32_t TxChannel(const uint32_t *pUserParam_UL) { return pUserParam_UL[2]; }
// As on the family's QuarlA: a started transmitter's command word has bit
// 31; the preload arm before the start sets bit 5 alone; a started channel
// plays once its timing is programmed; a frame-accurate output waits for the
// start time the library sends it.
bool TxHeld(SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL) {
  return Tx_UL < 8 &&
         (SimModels_NS::NotStarted(pShared_X->pDevice_X[Device_UL].pShadow_UL[TX_CMD_SHADOW_0 + Tx_UL], 0x80000000) ||
          !SimStream_NS::TransmitTimed(pShared_X, Device_UL, Tx_UL) ||
          SimModels_NS::HeldUntilStartTime(pShared_X, Device_UL, Tx_UL, TimeNs_ULL));
}

void StampSet(uint32_t *pDriverWord_UL, uint64_t Ticks_ULL) { SimQuarlA_NS::StampSet(pDriverWord_UL, Ticks_ULL); }

void StampSubFrame(uint32_t *pDriverWord_UL, uint32_t SubFrame_UL) {
  SimQuarlA_NS::StampSubFrame(pDriverWord_UL, SubFrame_UL);
}

// The receiver's channel state has bit 12 when it was started for 3G over
// two HD links.
bool LinkFields(const SimDevice &Device_X, uint32_t Rx_UL) {
  return Rx_UL < 8 && (Device_X.pProperty_UL[DRVPROP_RX_CHN_STATE_0 + Rx_UL] & 0x1000) != 0;
}

bool CaptureFrame(const SimModels_NS::SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB,
                  uint32_t Bytes_UL, uint32_t *pCaptured_UL) {
  return SimQuarlA_NS::CaptureFrame(Context_X, DataType_UL, pData_UB, Bytes_UL, pCaptured_UL);
}

bool PlayFrame(uint32_t DataType_UL, const uint8_t *pPlayed_UB, uint32_t Played_UL, uint8_t *pOut_UB, uint32_t Bytes_UL,
               uint32_t *pCaptured_UL) {
  return SimQuarlA_NS::PlayFrame(DataType_UL, pPlayed_UB, Played_UL, pOut_UB, Bytes_UL, pCaptured_UL);
}

} // namespace SimQuarlC_NS
