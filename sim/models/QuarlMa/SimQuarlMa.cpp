#include "sim/models/QuarlMa/SimQuarlMa.h"

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlM/QuarlMDriverWords.h"
#include "sim/core/SimBufferQueue.h"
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
constexpr uint32_t RX_VALID = 0x4;

uint32_t &Reg(SimDevice &Device_X, uint32_t Offset_UL) { return Device_X.pRegister_UL[BAR1][Offset_UL / 4]; }

// The media header a receiver reports for the standard it receives: MAP 0
// (one SDI stream), FRAME 0x10 plus the standard, FRATE 0x20, SAMPLE 1.
uint32_t MediaHeader(int32_t Std_i) {
  return (static_cast<uint32_t>(0x10 + Std_i) & 0xFF) << 20 | 0x20u << 12 | 1u << 8;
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

} // namespace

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
      const int32_t Std_i = SimVideoStd_NS::PortStandard(pWords_UL, Count_UL);
      if (Std_i != SIM_STD_NONE) {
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
  if (Index_UL == GCMD_SHADOW && (Device_X.pShadow_UL[GCMD_SHADOW] & GCMD_MVTG_RESET) == 0)
    Reg(Device_X, MVTG_COUNT_STORE) = 0;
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
    return Done();
  case 0x8220:
    if (Channel_UL < TX_CHANNELS)
      std::memcpy(&Reg(Device_X, RX_CONFIG_STORE + 0x100 * Channel_UL + 0x58 * Port_UL), w, 22 * 4);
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
    const uint32_t *pFec_UL = &Reg(Device_X, FEC_STORE + 0x10 * Tx_UL);
    std::memset(w, 0, 5 * 4);
    w[3] = pFec_UL[0] & 1;
    w[4] = pFec_UL[1];
    w[1] = pFec_UL[2];
    w[2] = (pFec_UL[0] >> 8) & 1;
    return Done();
  }
  case 0x0240: {
    uint32_t o[22] = {};
    const int32_t Std_i = Channel_UL < 8 ? SimStream_NS::InputStandard(pShared_X, Device_UL, Channel_UL) : SIM_STD_NONE;
    const uint32_t *pTx_UL = &Reg(Device_X, TX_CONFIG_STORE + 0x100 * Tx_UL + 0x50 * Port_UL);
    const uint32_t Header_UL = Reg(Device_X, RX_HEADER_STORE + 4 * (Channel_UL & 7));
    o[0] = In_UL;
    o[1] = Std_i != SIM_STD_NONE ? RX_VALID : 0;
    o[2] = Header_UL != 0 ? Header_UL : Std_i != SIM_STD_NONE ? MediaHeader(Std_i) : 0;
    o[4] = (pTx_UL[2] >> 8) & 0xFF;  // TTL
    o[5] = (pTx_UL[2] >> 16) & 0xFF; // TOS
    o[18] = Reg(Device_X, TX_COUNT_STORE + 4 * Tx_UL);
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
