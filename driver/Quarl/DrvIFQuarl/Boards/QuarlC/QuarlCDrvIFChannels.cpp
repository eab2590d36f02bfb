// The SDI channels of the QuarlC driver interface: command, scenario and
// low-latency shadow registers, RX and TX start and stop, receiver status,
// data-type switching, preload, TX offsets and the per-channel driver
// properties the kernel driver reads. A TX channel number selects its
// registers through its effective index (shifted by 4 on boards whose TX
// channels occupy slots 4 to 7).

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlC/QuarlCDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiPayloadId.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace SkelDrvProtocol_NS;

namespace CQuarlCDrvIF_NS {

namespace {

// Programs the SDI channels by turning start parameters into register words and by decoding
// receiver registers back into a standard and scenario. Small tables give the scenario and format
// bits, the start methods combine them with flag bits, and the set and clear helpers range-check
// the channel before they touch its shadow register. Enable, TX scenario and TX low-latency
// settings share one register between channels, so those writes change just one channel's field. A
// TX start ends with Board_SetupVTG, which needs the finished command word in place. Stop writes
// zero to the command word, and an RX start builds on that.
constexpr uint32_t ENABLE_BITS = 0xA;
constexpr uint32_t LAST = QUARLC_NB_CHANNELS - 1;
// Marks a table miss. All ones cannot collide with a real entry, since the tables below set just a
// few bits each.
constexpr uint32_t NO_CODE = 0xFFFFFFFF;

// On receive this changes the scenario code for scenarios 3, 5, 6 and 7 alone; the other scenarios
// ignore alpha.
bool IsAlphaFormat(uint32_t Format_UL) { return Format_UL == 1 || Format_UL == 3 || Format_UL == 9; }
// The two channel starts negate this to pick the colour matrix: true selects the SD coefficients,
// false the HD ones. SD PAL needs its own test because it is not an NTSC standard.
bool IsSdOrNtsc(uint32_t Std_UL) {
  return Std_UL == SDI_VIDSTD_S259M_PAL || SDI_IsNtsc(static_cast<SDI_VIDEOSTD>(Std_UL));
}

// RX command bits of the link scenario; all ones for a scenario without.
uint32_t RxScenarioBits(uint32_t Scenario_UL, uint32_t Format_UL) {
  const bool Alpha_B = IsAlphaFormat(Format_UL);
  switch (Scenario_UL) {
  // Scenarios 0 and 5 carry the extra bit 0x200 on top of the code they share with 1 and 2, or
  // with 6 and 7. For example scenario 5 gives 0x4000200 without alpha and 0x5000200 with it.
  case 0: return 0x1000000 | 0x200;
  case 1:
  case 2: return 0x1000000;
  case 3: return Alpha_B ? 0x3000000 : 0x2000000;
  case 4: return 0xC000000;
  case 5: return 0x200 | (Alpha_B ? 0x5000000 : 0x4000000);
  case 6:
  case 7: return Alpha_B ? 0x5000000 : 0x4000000;
  case 8: return 0x7000000;
  case 11:
  case 12: return 0x8000000;
  case 13: return 0x9000000;
  case 14: return 0xA000000;
  case 15: return 0xB000000;
  // Reached by scenarios 9, 10 and those above 15, which makes Channel_SdiRx_Start refuse them.
  default: return NO_CODE;
  }
}

// Receive accepts fewer formats than transmit: 4 to 7 and 29 have codes in TxFormatBits but end in
// NO_CODE here.
uint32_t RxFormatBits(uint32_t Format_UL) {
  switch (Format_UL) {
  case 0: return 0;
  case 1: return 0x20;
  case 2: return 0x10;
  case 3: return 0x30;
  case 8: return 0x14060;
  case 9: return 0x14040;
  case 11:
  case 12: return 0x880;
  case 13:
  case 15: return 0x8B0;
  case 14:
  case 16: return 0x890;
  case 22:
  case 24: return 0x8D0;
  case 23:
  case 25: return 0x8F0;
  case 26:
  case 27: return 0x8C0;
  default: return NO_CODE;
  }
}

// TX data-format bits; all ones for a format the transmitter cannot send.
uint32_t TxFormatBits(uint32_t Format_UL, bool NoChroma_B) {
  // NoChroma_B adds 0x2000 and matters for the formats 1, 3, 9 and 29 alone. Format 29 is sent as
  // format 9 with bit 30 added, so with NoChroma_B it becomes 0x40002800.
  switch (Format_UL) {
  case 0: return 0;
  case 1: return NoChroma_B ? 0x2400 : 0x400;
  case 2: return 0x200;
  case 3: return NoChroma_B ? 0x2600 : 0x600;
  case 4:
  case 8: return 0xC00;
  case 5: return 0x800;
  case 6: return 0xE00;
  case 7: return 0xA00;
  case 9: return NoChroma_B ? 0x2800 : 0x800;
  case 29: return (NoChroma_B ? 0x2800 : 0x800) | 0x40000000;
  case 11:
  case 12: return 0x9000;
  case 13:
  case 15: return 0x9600;
  case 14:
  case 16: return 0x9200;
  case 22:
  case 24: return 0x9A00;
  case 23:
  case 25: return 0x9E00;
  case 26:
  case 27: return 0x9800;
  default: return NO_CODE;
  }
}

} // namespace

// ---- Register operations -------------------------------------------------------------------------
uint32_t CQuarlCDrvIF::SetRxCmdReg(uint8_t n, uint32_t Value_UL) {
  // RX commands use the channel number as it stands, without the index mapping of the TX helpers.
  // The whole word is replaced, so bits to be kept must already be in Value_UL.
  return n > LAST ? DRV_STS_BAD_ARG : ShadowReg32_Set(QUARLC_SHADOW_RX_CMD_0 + n, Value_UL);
}
uint32_t CQuarlCDrvIF::SetBitRxCmdReg(uint8_t n, uint32_t Mask_UL) {
  // V merely receives the output of the shadow call; nothing here uses it.
  uint32_t V = 0;
  return n > LAST ? DRV_STS_BAD_ARG : ShadowReg32_SetBit(QUARLC_SHADOW_RX_CMD_0 + n, Mask_UL, &V);
}
uint32_t CQuarlCDrvIF::ClrBitRxCmdReg(uint8_t n, uint32_t Mask_UL) {
  uint32_t V = 0;
  return n > LAST ? DRV_STS_BAD_ARG : ShadowReg32_ClrBit(QUARLC_SHADOW_RX_CMD_0 + n, Mask_UL, &V);
}
uint32_t CQuarlCDrvIF::GetRxCmdReg(uint8_t n, uint32_t *pValue_UL) {
  return n > LAST ? DRV_STS_BAD_ARG : ShadowReg32_Get(QUARLC_SHADOW_RX_CMD_0 + n, pValue_UL);
}
uint32_t CQuarlCDrvIF::SetTxCmdReg(uint8_t n, uint32_t Value_UL) {
  const uint32_t e = MapChannelIdx(n);
  // The bound is tested on the mapped index because that is what gets added to the register base;
  // a small channel number can still map past the end.
  return e > LAST ? DRV_STS_BAD_ARG : ShadowReg32_Set(QUARLC_SHADOW_TX_CMD_0 + e, Value_UL);
}
uint32_t CQuarlCDrvIF::SetBitTxCmdReg(uint8_t n, uint32_t Mask_UL) {
  const uint32_t e = MapChannelIdx(n);
  uint32_t V = 0;
  return e > LAST ? DRV_STS_BAD_ARG : ShadowReg32_SetBit(QUARLC_SHADOW_TX_CMD_0 + e, Mask_UL, &V);
}
uint32_t CQuarlCDrvIF::ClrBitTxCmdReg(uint8_t n, uint32_t Mask_UL) {
  const uint32_t e = MapChannelIdx(n);
  uint32_t V = 0;
  return e > LAST ? DRV_STS_BAD_ARG : ShadowReg32_ClrBit(QUARLC_SHADOW_TX_CMD_0 + e, Mask_UL, &V);
}
// One register holds a 4-bit code for each TX channel. Cutting the code to 4 bits keeps it out of
// the neighbouring fields: code 12 for effective index 5 writes 0xC00000 under the mask 0xF00000.
uint32_t CQuarlCDrvIF::SetTxScenarioReg(uint8_t n, uint32_t Code_UL) {
  const uint32_t e = MapChannelIdx(n);
  uint32_t V = 0;
  return e > LAST ? DRV_STS_BAD_ARG
                  : ShadowReg32_SetMsk(QUARLC_SHADOW_TX_SCENARIO, (Code_UL & 0xF) << (4 * e), 0xFu << (4 * e), &V);
}
// A bad index yields 0 instead of an error. Channel_SdiRx_GetStatus would read such a word as not
// locked.
uint32_t CQuarlCDrvIF::GetRxStsReg(uint8_t n) { return n > LAST ? 0 : ReadRegister(QUARLC_REG_RX_STATUS_0 + 8u * n); }
uint32_t CQuarlCDrvIF::GetRxVpidReg(uint8_t n) { return n > LAST ? 0 : ReadRegister(QUARLC_REG_RX_VPID_0 + 8u * n); }
// Returns the address of the channel's timing port, not its content. Zero means there is no such
// port, and Board_SetupVTG tests for it.
uint32_t CQuarlCDrvIF::GetTxCFG_DReg(uint8_t n) const {
  const uint32_t e = MapChannelIdx(n);
  return e > LAST ? 0 : QUARLC_REG_TX_TIMING_0 + 8 * e;
}

// ---- Receive -------------------------------------------------------------------------------------
uint32_t CQuarlCDrvIF::FillRXDriverProperties(uint8_t Rx_UB, const RX_CHANNEL_START_PARAM *p) {
  // The property word is built from zero and replaces the old one. Scenario 8 with RXF_COUPLED
  // sets bits 1, 2 and 3, which is 0xE; low-latency mode 1 then adds 0x10 for 0x1E.
  const uint32_t S = p->Scenario_E, F = p->Flags_UL;
  uint32_t W = 0;
  if (S == 6 || S == 8 || ((F & RXF_COUPLED) && S <= 3))
    W |= 1u << 1;
  if ((S >= 11 && S <= 15) || (F & RXF_4K_COUPLED) || ((S == 6 || S == 8) && (F & RXF_COUPLED)))
    W |= 1u << 2;
  if (S == 3 || S == 8 || S == 14 || S == 15)
    W |= 1u << 3;
  W |= (p->LowLatencyMode_UL & 0xF) << 4;
  if (p->ThreeGOverTwoHdLinks_B)
    W |= 1u << 12;
  // The first argument selects the direction: 1 for RX here, 0 in the TX methods.
  return DriverProperty_SetValue(GetChnStatePropertyIdx(1, Rx_UB), W);
}

// Builds the command word in memory, programs the converter, codec and delay line if they are
// wanted, then writes the enable bits and last the command word. The properties are replaced
// first, so a start refused later for its scenario or format has already changed them.
uint32_t CQuarlCDrvIF::Channel_SdiRx_Start(uint8_t Rx_UB, const RX_CHANNEL_START_PARAM *p) {
  ZEP_OPERATION;
  if (p == nullptr || Rx_UB >= mSnapshot_X.mNbLogicalRx_UC || Rx_UB > LAST) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  QUARL_TRY(FillRXDriverProperties(Rx_UB, p));
  uint32_t Cmd_UL = 0;
  // The new bits are ORed onto the current register content, so anything left there survives.
  // Channel_SdiRx_Stop zeroes the register and should come between two starts with different
  // settings.
  QUARL_TRY(GetRxCmdReg(Rx_UB, &Cmd_UL));
  const uint32_t F = p->Flags_UL;
  if (F & RXF_LINE_PADDING)
    Cmd_UL |= 0x20000;
  // The low two bits of the mode land in bits 28 and 29, so mode 2 gives 0x20000000. The driver
  // property keeps four bits of the same value.
  Cmd_UL |= (p->LowLatencyMode_UL << 28) & 0x30000000;
  // RXF_COUPLED wins when both coupling flags are set; the two command bits are never added
  // together here.
  if (F & RXF_COUPLED)
    Cmd_UL |= 0x400000;
  else if (F & RXF_4K_COUPLED)
    Cmd_UL |= 0x800000;
  if (F & RXF_10BIT_VBI)
    Cmd_UL |= 0x400;
  // Inverted sense: the bit is set when the caller does not ask for the CRC and line data.
  if (!(F & RXF_CRC_LINE))
    Cmd_UL |= 0x8000;
  if (F & RXF_RECOVER_RANGE)
    Cmd_UL |= 0x80000;
  if (F & RXF_RECOVER_SYNC)
    Cmd_UL |= 0x100000;
  if (F & RXF_RECOVER_LINE)
    Cmd_UL |= 0x200000;
  const uint32_t Scenario_UL = RxScenarioBits(p->Scenario_E, p->DataFormat_E);
  const uint32_t Format_UL = RxFormatBits(p->DataFormat_E);
  // Both lookups are tested before the enable and command registers are written, because ORing
  // NO_CODE in would set every bit of the command.
  if (Scenario_UL == NO_CODE || Format_UL == NO_CODE)
    return DRV_STS_BAD_ARG;
  Cmd_UL |= Scenario_UL | Format_UL;
  // Except for type 1, the bits are the type with bit 0 removed, so 7 gives 0x6, the sum of types
  // 3 and 5. RxChange later switches the same bits one by one. An unlisted type is logged and adds
  // no bit.
  switch (p->DataType_UL) {
  case 1: Cmd_UL |= 0x1; break;
  case 3: Cmd_UL |= 0x2; break;
  case 5: Cmd_UL |= 0x4; break;
  case 7: Cmd_UL |= 0x6; break;
  case 9: Cmd_UL |= 0x8; break;
  default: ZEP_ERROR("Unsupported data type (%08xh)", p->DataType_UL); break;
  }
  if (p->DataFormat_E == CORE_DF_RGB_32 || p->DataFormat_E == CORE_DF_RGBA_32)
    Channel_ConfigureCSC(Rx_UB, p->DataFormat_E, !IsSdOrNtsc(p->VideoStd_E), 1);
  if (F & RXF_TICO)
    QUARL_TRY(Tico_Configure(1, Is4096Or2048VideoStandard(p->VideoStd_E)));
  // Bits 16 to 19 of the flags hold the value plus one: a field of 3 passes 2 to the delay line.
  if (F & RXF_DELAY)
    SetDelayLineRegister(Rx_UB, 1, ((F >> 16) & 0xF) - 1);
  uint32_t V = 0;
  // Each channel owns four enable bits, of which 0xA sets two: channel 2 sets 0xA00. SetBit leaves
  // the other channels running.
  QUARL_TRY(ShadowReg32_SetBit(QUARLC_SHADOW_RX_ENABLE, ENABLE_BITS << (4 * Rx_UB), &V));
  QUARL_TRY(SetRxCmdReg(Rx_UB, Cmd_UL));
  return DriverStatus();
}

uint32_t CQuarlCDrvIF::Channel_SdiRx_Stop(uint8_t Rx_UB) {
  if (Rx_UB > LAST)
    return DRV_STS_BAD_ARG;
  // The board feature decides this, not the flags the channel was started with, and the reset acts
  // on the codec's single control register.
  if (mSnapshot_X.mBoardFeatures_UL & QUARLC_FEAT_TICO_RX)
    Tico_Codec_Reset();
  uint32_t V = 0;
  QUARL_TRY(ShadowReg32_ClrBit(QUARLC_SHADOW_RX_ENABLE, ENABLE_BITS << (4 * Rx_UB), &V));
  // Zeroing the whole word also drops the data types switched on by RxChange, which gives the next
  // start an empty word to build on.
  QUARL_TRY(SetRxCmdReg(Rx_UB, 0));
  QUARL_TRY(DriverProperty_ClrBit(GetChnStsPropertyIdx(1, Rx_UB), 1));
  return DriverStatus();
}

// Does the plain stop first and then, on request, clears the channel's delay line. A null
// parameter means a plain stop. DRV_STS_FAILED from the channel-count test therefore comes after
// the channel has already been stopped.
uint32_t CQuarlCDrvIF::Channel_SdiRx_Stop(uint8_t Rx_UB, const CHANNEL_STOP_PARAM *p) {
  if (Rx_UB > LAST)
    return DRV_STS_BAD_ARG;
  QUARL_TRY(Channel_SdiRx_Stop(Rx_UB));
  if (p != nullptr && p->DelayLine_B) {
    if (Rx_UB >= mSnapshot_X.mNbLogicalRx_UC)
      return DRV_STS_FAILED;
    return SetDelayLineRegister(Rx_UB, 0, 0);
  }
  return DRV_STS_SUCCESS;
}

// ---- Transmit ------------------------------------------------------------------------------------
uint32_t CQuarlCDrvIF::TxScenarioCode(uint32_t S, uint32_t Std_UL, uint32_t Model_UL, bool AtStart_B) const {
  // Scenario 4 has a code of its own on this board; at start, models 36 and
  // 37 of a board with the keyer keep code 1 where the others write 5.
  if (S == 4)
    return 12;
  // Without the keyer feature the model has no effect. Channel_SdiTx_SetScenario passes model 0,
  // so the exception for 36 and 37 cannot apply there.
  const bool KeyerModel_B = (mSnapshot_X.mBoardFeatures_UL & QUARLC_FEAT_KEYER) && (Model_UL == 36 || Model_UL == 37);
  return CQuarlDrvIF_NS::TxScenarioCode(S, Std_UL, AtStart_B, KeyerModel_B ? 1 : 5);
}

// Collects the command word while checking scenario, standard, format and data type, then writes
// enable bits, scenario code, colour converter and command, and finally loads the timing
// generator. The low-latency field, key compressor and codec are programmed on the way, before
// those last writes.
uint32_t CQuarlCDrvIF::Channel_SdiTx_Start(uint8_t Tx_UB, const TX_CHANNEL_START_PARAM *p) {
  ZEP_OPERATION;
  const uint32_t e = MapChannelIdx(Tx_UB);
  // Refused before any write: a larger index would reach another channel's
  // enable bits.
  if (p == nullptr || e > LAST)
    return DRV_STS_BAD_ARG;
  SetTxLowLatencyRegister(Tx_UB, p->LowLatencyMode_UL);
  const uint32_t F = p->Flags_UL;
  // Bit 31 is the one Board_SetupVTG clears and sets again before loading the timing port.
  uint32_t Cmd_UL = 0x80000000;
  if (p->Preload_B)
    Cmd_UL |= 0x20;
  // The pixel count occupies bits 16 to 20, so 31 is the largest that fits; 5 pixels give 0x50000.
  if (p->LinePaddingPixels_UL)
    Cmd_UL |= (p->LinePaddingPixels_UL << 16) & 0x1F0000;
  if (F & TXF_NO_CRC)
    Cmd_UL |= 0x4000;
  // These are the same two bits that Channel_SdiTx_ArmPreload sets for two and four links.
  // TXF_COUPLED takes precedence.
  if (F & TXF_COUPLED)
    Cmd_UL |= 0x80;
  else if (F & TXF_4K_COUPLED)
    Cmd_UL |= 0x100;
  // The index is reduced to 0 or 1 so that it stays within the two genlock descriptors.
  Cmd_UL |= mpGenlock_X[p->GenlockIndex_UL & 1].TxGenlockBits_UL;
  if (p->InsertSt352_B)
    Cmd_UL |= 0x20000000;
  const uint32_t S = p->Scenario_E;
  if (S > 22 || S == 9 || S == 10) {
    ZEP_ERROR("Invalid scenario");
    return DRV_STS_BAD_ARG;
  }
  // For these scenarios the rate bits depend on the standard, so the characteristics table is
  // consulted. The others have a fixed choice: 11 and 18 add no rate bit, and the rest, such as 3,
  // 4 or 12, add 0x8000000 like sample rate 2.
  if (S <= 2 || S == 5 || S == 6 || S == 7) {
    const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = SDI_GetVidStdCharacteristicsWithScenario(
        static_cast<SDI_VIDEOSTD>(p->VideoStd_E), static_cast<_CORE_DATA_FORMAT>(p->DataFormat_E),
        static_cast<SDI_SCENARIO>(S));
    if (pRow_X == nullptr) {
      ZEP_ERROR("Unknown video standard");
      return DRV_STS_BAD_ARG;
    }
    switch (pRow_X->SampleRate_E) {
    case 0: Cmd_UL |= 0x4000000; break;
    case 1: break;
    case 2: Cmd_UL |= 0x8000000; break;
    default: ZEP_ERROR("Invalid Sample Rate (SampleRate_e)"); return DRV_STS_BAD_ARG;
    }
  } else if (S != 11 && S != 18)
    Cmd_UL |= 0x8000000;
  const uint32_t Code_UL = TxScenarioCode(S, p->VideoStd_E, p->BoardModel_UL, true);
  const uint32_t Format_UL = p->DataFormat_E;
  const uint32_t FormatBits_UL = Format_UL > 29 ? NO_CODE : TxFormatBits(Format_UL, (F & TXF_NO_CHROMA_ON_KEY) != 0);
  if (FormatBits_UL == NO_CODE) {
    ZEP_ERROR("Invalid data format");
    return DRV_STS_BAD_ARG;
  }
  // The key compressor is set up just for the two formats named here, and is skipped when hardware
  // processing is requested.
  if ((Format_UL == CORE_DF_RGBA_32 || Format_UL == 29) && !p->HwProcessing_B)
    QUARL_TRY(KCompressorInit(Tx_UB));
  // These are codes in the low three bits, not one bit for each type as on receive: type 7 gives
  // 0x1 and type 17 gives 0x2.
  switch (p->DataType_UL) {
  case 3:
    Cmd_UL |= 0x3;
    break;
  case 5: Cmd_UL |= 0x5; break;
  case 7: Cmd_UL |= 0x1; break;
  case 17: Cmd_UL |= 0x2; break;
  case 9:
    // Raw data is accepted in the 10-bit YUV 4:2:2 format alone; other formats are refused here,
    // before the enable bits are written.
    if (Format_UL != CORE_DF_YUV422_10) {
      ZEP_ERROR("Data format must be set to DATA_FORMAT_RAW when the type is DATA_TYPE_RAW");
      return DRV_STS_BAD_ARG;
    }
    Cmd_UL |= 0x7;
    break;
  default: ZEP_ERROR("Invalid data type"); return DRV_STS_BAD_ARG;
  }
  Cmd_UL |= FormatBits_UL;
  // Must follow the data-type switch, which sets bit 0 for every type but 17. Type 3 thus goes
  // from 0x3 to 0x2.
  if (p->FrameAccurateStart_B)
    Cmd_UL &= ~1u;
  if (mSnapshot_X.mBoardFeatures_UL & QUARLC_FEAT_KEYER) {
    const uint32_t Model_UL = p->BoardModel_UL;
    // Models 36 and 37 need an alpha format and get one bit or the other depending on hardware
    // processing. Models 38 and 39 get the bit with hardware processing alone, whatever the
    // format.
    if ((Model_UL == 36 || Model_UL == 37) && Core_DataFormatHasAlpha(static_cast<_CORE_DATA_FORMAT>(Format_UL)))
      Cmd_UL |= p->HwProcessing_B ? 0x800000 : 0x400000;
    else if ((Model_UL == 38 || Model_UL == 39) && p->HwProcessing_B)
      Cmd_UL |= 0x800000;
  }
  if (F & TXF_GENLOCKED)
    Cmd_UL |= 0x10000000;
  // Inverted sense: clamping is on unless the caller switches it off.
  if (!(F & TXF_CLAMPING_OFF))
    Cmd_UL |= 0x10;
  if (F & TXF_TICO)
    QUARL_TRY(Tico_Configure(0, Is4096Or2048VideoStandard(p->VideoStd_E)));
  uint32_t V = 0;
  // The argument checks of this method are over at this point; what can still fail is a register
  // write or the timing setup. An early return from here on leaves the enable bits set, and
  // Channel_SdiTx_Stop clears them.
  QUARL_TRY(ShadowReg32_SetBit(QUARLC_SHADOW_TX_ENABLE, ENABLE_BITS << (4 * e), &V));
  QUARL_TRY(SetTxScenarioReg(Tx_UB, Code_UL));
  if (Format_UL == CORE_DF_RGB_32 || Format_UL == CORE_DF_RGBA_32 || Format_UL == 29) {
    // Takes the unmapped channel number, since the converter setup applies the index mapping
    // itself; mapping it here as well would shift it twice.
    Channel_ConfigureCSC(Tx_UB, Format_UL, !IsSdOrNtsc(p->VideoStd_E), 0);
    Cmd_UL |= 0x2000000;
  }
  QUARL_TRY(SetTxCmdReg(Tx_UB, Cmd_UL));
  // Has to come after the command write: it toggles bit 31 of that word and leaves the remaining
  // bits as they were.
  QUARL_TRY(Board_SetupVTG(Tx_UB, {p->VideoStd_E, p->DataFormat_E, p->Scenario_E, p->NbLinks_UL,
                                   p->TransferCharacteristics_E, p->Colorimetry_E, p->SignalPacking_E}));
  return DriverStatus();
}

// Undoes the start in reverse: command, then scenario, then enable bits. It then clears the
// underrun, aborted-DMA and discarded counters and two status flags, so that the next run does not
// inherit them.
uint32_t CQuarlCDrvIF::Channel_SdiTx_Stop(uint8_t Tx_UB, const CHANNEL_STOP_PARAM *p) {
  const uint32_t e = MapChannelIdx(Tx_UB);
  if (Tx_UB > LAST || e > LAST)
    return DRV_STS_BAD_ARG;
  if (mSnapshot_X.mBoardFeatures_UL & QUARLC_FEAT_TICO_TX)
    Tico_Codec_Reset();
  uint32_t V = 0;
  QUARL_TRY(SetTxCmdReg(Tx_UB, 0));
  QUARL_TRY(SetTxScenarioReg(Tx_UB, 0));
  QUARL_TRY(ShadowReg32_ClrBit(QUARLC_SHADOW_TX_ENABLE, ENABLE_BITS << (4 * e), &V));
  // Without the request the low-latency field keeps its mode until the next start writes it.
  if (p != nullptr && p->LowLatency_B)
    QUARL_TRY(ResetTxLowLatencyRegister(Tx_UB));
  QUARL_TRY(DriverProperty_SetValue(GetChnUnderrunCntPropertyIdx(0, Tx_UB), 0));
  QUARL_TRY(DriverProperty_SetValue(GetChnDmaAbortedCntPropertyIdx(0, Tx_UB), 0));
  QUARL_TRY(DriverProperty_SetValue(GetChnDiscardedCntPropertyIdx(Tx_UB), 0));
  QUARL_TRY(DriverProperty_ClrBit(GetChnStsPropertyIdx(0, Tx_UB), 1));
  QUARL_TRY(DriverProperty_ClrBit(GetChnStsPropertyIdx(0, Tx_UB), 2));
  return DriverStatus();
}

uint32_t CQuarlCDrvIF::FillTXDriverProperties(uint8_t Tx_UB, uint32_t RxChannel_UL, uint32_t Mode_UL,
                                              uint32_t ThreeG_UL, uint32_t NoOnBoardCount_UL, uint32_t) {
  const uint32_t n = LowLatencyNumberOfBuffersOnBoard(static_cast<_CORE_LLM>(Mode_UL));
  // Bits 4 to 8 carry the on-board buffer count n. With n = 4, mode 1, no 3G flag and no RX
  // channel, the word ends as 0x3010040; with the 3G flag it becomes 0x13020040.
  uint32_t W = (n << 4) & 0x1F0;
  // All ones means that no RX channel is tied to this TX. Otherwise its number goes into a
  // property of its own and bit 0 says that it is valid.
  if (RxChannel_UL != 0xFFFFFFFF) {
    DriverProperty_SetValue(196 + Tx_UB, RxChannel_UL);
    W |= 1;
  }
  if (Mode_UL != 0 || ThreeG_UL != 0) {
    if (ThreeG_UL != 0) {
      // With the 3G flag the mode is stored plus one, so mode 0 still gives a non-zero field.
      // Modes above 2 leave the field at 0 and are marked by bit 28 alone.
      if (Mode_UL <= 2)
        W |= (Mode_UL + 1) << 16;
      W |= 0x10000000;
    } else
      W |= (Mode_UL << 16) & 0xF0000;
    W |= ((n - 1) << 24) & 0xF000000;
  }
  // The filled count starts at half the on-board buffers, rounded down, or at 0 when the caller
  // asks for no on-board count.
  QUARL_TRY(DriverProperty_SetValue(GetChnOnBrdFilledBufferPropertyIdx(Tx_UB), NoOnBoardCount_UL ? 0 : n / 2));
  QUARL_TRY(DriverProperty_SetValue(GetChnStatePropertyIdx(0, Tx_UB), W));
  return DriverProperty_SetValue(162 + Tx_UB, 0);
}

uint32_t CQuarlCDrvIF::SetTxLowLatencyRegister(uint8_t Tx_UB, uint32_t Mode_UL) {
  const uint32_t e = MapChannelIdx(Tx_UB);
  // Each channel has two bits, so a mode above 3 would spill into the next channel. Index 3 with
  // mode 2 writes 0x80 under the mask 0xC0.
  if (Mode_UL > 3 || e > LAST)
    return DRV_STS_BAD_ARG;
  uint32_t V = 0;
  return ShadowReg32_SetMsk(QUARLC_SHADOW_TX_LOW_LATENCY, Mode_UL << (2 * e), 3u << (2 * e), &V);
}
uint32_t CQuarlCDrvIF::ResetTxLowLatencyRegister(uint8_t Tx_UB) {
  const uint32_t e = MapChannelIdx(Tx_UB);
  if (e > LAST)
    return DRV_STS_BAD_ARG;
  uint32_t V = 0;
  QUARL_TRY(ShadowReg32_Get(QUARLC_SHADOW_TX_LOW_LATENCY, &V));
  // Writes the complete word back with this channel's two bits cleared; the other channels keep
  // their modes.
  return ShadowReg32_Set(QUARLC_SHADOW_TX_LOW_LATENCY, V & ~(3u << (2 * e)));
}

// ---- Data types, preload, offsets ----------------------------------------------------------------
uint32_t CQuarlCDrvIF::RxChange(uint8_t Rx_UB, uint32_t Mask_UL, bool Enable_B) {
  // Bit 0 acts as a gate: without it the call succeeds and changes nothing, even if other bits are
  // set.
  if (!(Mask_UL & 1))
    return DRV_STS_SUCCESS;
  // Bits 1 to 3 keep their position in the command word, while bit 5 moves to 0x40000. Mask 0x2B
  // therefore switches 0x2, 0x8 and 0x40000 in three separate writes, and a failing write leaves
  // the earlier ones in effect.
  for (uint32_t Bit_UL : {1u, 2u, 3u, 5u}) {
    if (!(Mask_UL & (1u << Bit_UL)))
      continue;
    const uint32_t Cmd_UL = Bit_UL == 5 ? 0x40000 : 1u << Bit_UL;
    QUARL_TRY(Enable_B ? SetBitRxCmdReg(Rx_UB, Cmd_UL) : ClrBitRxCmdReg(Rx_UB, Cmd_UL));
  }
  return DRV_STS_SUCCESS;
}
// This overload has no channel test of its own; the range check happens in the command helpers.
uint32_t CQuarlCDrvIF::Channel_SdiRx_EnableDataType(uint8_t Rx_UB, uint32_t Mask_UL) {
  ZEP_OPERATION;
  return RxChange(Rx_UB, Mask_UL, true);
}
uint32_t CQuarlCDrvIF::Channel_SdiRx_DisableDataType(uint8_t Rx_UB, uint32_t Mask_UL) {
  ZEP_OPERATION;
  return RxChange(Rx_UB, Mask_UL, false);
}
// Checked against the physical receiver count, whereas Channel_SdiRx_Start uses the logical one.
uint32_t CQuarlCDrvIF::Channel_SdiRx_EnableDataType(uint8_t Rx_UB, const RX_CHANNEL_CHANGE_DATA_TYPE *p) {
  ZEP_OPERATION;
  if (p == nullptr || Rx_UB >= mSnapshot_X.mNbPhysicalRx_UC) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  return RxChange(Rx_UB, p->Mask_UL, true);
}
uint32_t CQuarlCDrvIF::Channel_SdiRx_DisableDataType(uint8_t Rx_UB, const RX_CHANNEL_CHANGE_DATA_TYPE *p) {
  ZEP_OPERATION;
  if (p == nullptr || Rx_UB >= mSnapshot_X.mNbPhysicalRx_UC) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  return RxChange(Rx_UB, p->Mask_UL, false);
}

uint32_t CQuarlCDrvIF::Channel_SdiTx_SetScenario(uint8_t Tx_UB, uint32_t Scenario_E, uint32_t VideoStd_E) {
  // Model 0 and a false start flag select the codes for a change outside a start. The channel
  // index is checked afterwards by SetTxScenarioReg.
  const uint32_t Code_UL = TxScenarioCode(Scenario_E, VideoStd_E, 0, false);
  if (Code_UL == NO_CODE)
    return DRV_STS_BAD_ARG;
  return SetTxScenarioReg(Tx_UB, Code_UL);
}

uint32_t CQuarlCDrvIF::Channel_SdiTx_ArmPreload(uint8_t Tx_UB, uint32_t NbLinks_UL) {
  // The coupling bit goes in before the preload bit 0x20. Link counts other than 2 and 4 add no
  // coupling bit.
  if (NbLinks_UL == 2)
    SetBitTxCmdReg(Tx_UB, 0x80);
  else if (NbLinks_UL == 4)
    SetBitTxCmdReg(Tx_UB, 0x100);
  return SetBitTxCmdReg(Tx_UB, 0x20);
}

// Loads one channel's offset and records the channel in the caller's mask. Call it for each
// channel, then hand the collected mask to Channel_SdiTx_Offset_Latch. The mask is ORed, so the
// caller must start it at zero.
uint32_t CQuarlCDrvIF::Channel_SdiTx_Offset(uint8_t Tx_UB, uint32_t Offset_UL, uint32_t *pLatchMask_UL) {
  const uint32_t e = MapChannelIdx(Tx_UB);
  if (pLatchMask_UL != nullptr)
    *pLatchMask_UL |= 1u << e;
  // Reading this address gives the status of receiver 0; writing it loads offsets. The top four
  // bits select the target, and bit 23 marks a non-zero offset: index 1 with offset 0x10 writes
  // 0x30800010.
  WriteRegister(QUARLC_REG_RX_STATUS_0, Offset_UL | (e + 2) << 28 | (Offset_UL ? 0x800000 : 0));
  return DRV_STS_SUCCESS;
}
uint32_t CQuarlCDrvIF::Channel_SdiTx_Offset_Latch(uint32_t LatchMask_UL) {
  // Selector 15 marks the latch command, and one write covers all channels in the mask: channels 0
  // and 1 give 0xF0000003.
  WriteRegister(QUARLC_REG_RX_STATUS_0, LatchMask_UL | 0xF0000000);
  return DRV_STS_SUCCESS;
}

// ---- Receiver status -----------------------------------------------------------------------------
uint32_t CQuarlCDrvIF::DetectedScenario(uint32_t Mode_UL, uint32_t LevelB_UL) {
  ZEP_OPERATION;
  // This is the answer from the link mode alone; the payload identifier may replace it later.
  // LevelB_UL matters in mode 2 only.
  switch (Mode_UL) {
  case 0: return 1;
  case 1: return 0;
  case 2: return LevelB_UL ? 3 : 2;
  default: ZEP_ERROR("Invalid mode value"); return 0;
  }
}
bool CQuarlCDrvIF::Is4096Or2048VideoStandard(uint32_t Std_UL) {
  // Together the two ranges cover every standard that p2048_X can return. The channel starts use
  // the answer to pick the wide codec setup.
  return (Std_UL >= 27 && Std_UL <= 41) || (Std_UL >= 50 && Std_UL <= 59);
}

namespace {
// The standard of a rate class, picture-rate code, progressive bit, psf and
// scenario; -1 when none.
int32_t DetectedStandard(uint32_t c, uint32_t r, bool g, bool Psf_B, uint32_t S) {
  // One row for each picture-rate code. The S columns are named after the scenarios they serve,
  // S36 standing for 3 and 6. A -2 passes on to the next rule, whereas -1 is a final answer of no
  // standard.
  struct Row {
    uint32_t r;
    int32_t S8, S15, S13, S36, Psf, Other, OtherInterlaced;
  };
  // "·" of a column is -2: the column has no rule for the row.
  static const Row p1080_X[] = {{2, 42, -2, -2, -2, 22, 13, 13}, {3, 43, -2, -2, -2, 23, 12, 12},
                                {5, 44, 47, -2, 21, 24, 0, 2},   {6, 45, 48, -2, 20, 25, 11, 10},
                                {7, 46, 49, -2, 19, 26, 1, 3},   {9, -2, -2, 47, -2, -2, 21, 21},
                                {10, -2, -2, 48, -2, -2, 20, 20}, {11, -2, -2, 49, -2, -2, 19, 19}};
  static const Row p2048_X[] = {{2, 50, 55, -2, 41, 32, 27, 27},  {3, 51, 56, -2, 40, 33, 28, 28},
                                {4, -2, -2, 55, -2, -2, 41, 41},  {5, 52, 57, -2, 39, 34, 29, -1},
                                {6, 53, 58, -2, 38, 35, 30, -1},  {7, 54, 59, -2, 37, 36, 31, -1},
                                {8, -2, -2, 56, -2, -2, 40, 40},  {9, -2, -2, 57, -2, -2, 39, 39},
                                {10, -2, -2, 58, -2, -2, 38, 38}, {11, -2, -2, 59, -2, -2, 37, 37}};
  const Row *pRows_X = nullptr;
  size_t Count_sz = 0;
  if (c == 0) {
    pRows_X = p1080_X;
    Count_sz = sizeof(p1080_X) / sizeof(Row);
  } else if (c == 2) {
    pRows_X = p2048_X;
    Count_sz = sizeof(p2048_X) / sizeof(Row);
  } else if (c == 1) {
    // This class depends on the rate code alone. The code is a 4-bit field, so values 12 to 15 can
    // arrive and must not index the table.
    static const int32_t p720_i[12] = {-1, -1, 14, 15, -1, 16, 17, 18, -1, 4, 9, 5};
    return r < 12 ? p720_i[r] : -1;
  } else if (c == 8)
    return 7;
  else if (c == 9)
    return 6;
  else
    return -1;
  for (size_t i = 0; i < Count_sz; ++i) {
    const Row &R = pRows_X[i];
    if (R.r != r)
      continue;
    // The scenario columns come before psf, and psf before the progressive bit. For class 0 and
    // rate code 5, scenario 8 gives 44, scenario 15 gives 47, scenario 3 gives 21, psf gives 24,
    // and otherwise it is 0 progressive or 2 interlaced.
    if (S == 8 && R.S8 != -2)
      return R.S8;
    if (S == 15 && R.S15 != -2)
      return R.S15;
    if (S == 13 && R.S13 != -2)
      return R.S13;
    if ((S == 3 || S == 6) && R.S36 != -2)
      return R.S36;
    if (Psf_B && R.Psf != -2)
      return R.Psf;
    return g ? R.Other : R.OtherInterlaced;
  }
  return -1;
}
} // namespace

// Reads the status and payload words once each, fills in defaults, and refines them when the
// signal is locked. An unlocked receiver is not an error, so callers must look at Locked_B before
// they use the other fields.
uint32_t CQuarlCDrvIF::Channel_SdiRx_GetStatus(uint8_t Rx_UB, QuarlC_SDI_RX_STATUS *s) {
  if (Rx_UB > LAST || s == nullptr)
    return DRV_STS_BAD_ARG;
  const uint32_t S = GetRxStsReg(Rx_UB) & 0x1FFFFFFF;
  const uint32_t P = GetRxVpidReg(Rx_UB);
  *s = {};
  s->VideoStd_E = -1;
  s->TransferCharacteristics_E = 3;
  s->Colorimetry_E = 2;
  s->SignalPacking_E = 2;
  s->Bit20_B = (S >> 20) & 1;
  // Both bits 27 and 28 must be set; one alone counts as unlocked.
  s->Locked_B = (S & 0x18000000) == 0x18000000;
  if (s->Bit20_B || !s->Locked_B)
    return DriverStatus();
  s->Scenario_E = DetectedScenario((S >> 21) & 3, (S >> 15) & 1);
  s->Bit24_B = (S >> 24) & 1;
  s->PayloadIdValid_B = (S >> 25) & 1;
  bool Psf_B = false;
  const uint32_t Byte1_UL = P & 0xFF;
  // Without a valid identifier in this range, the colour defaults above and the scenario from the
  // link mode stand.
  if (s->PayloadIdValid_B && Byte1_UL >= 0x85 && Byte1_UL <= 0x98) {
    auto ColoursA = [&] {
      s->TransferCharacteristics_E = static_cast<uint32_t>(SDI_SmpteTransChara2TransChara((P >> 12) & 3));
      // The colorimetry code is split here: bit 23 is its high bit and bit 20 its low bit, so bit
      // 23 alone gives 2.
      s->Colorimetry_E = static_cast<uint32_t>(SDI_SmpteColorimetry2Colorimetry(((P >> 23) & 1) << 1 | ((P >> 20) & 1)));
      s->SignalPacking_E = static_cast<uint32_t>(SDI_SmpteSignalPacking2SignalPacking((P >> 16) & 0xF, (P >> 28) & 1));
    };
    auto ColoursB = [&] {
      ColoursA();
      // Replaces just the colorimetry from ColoursA, because these identifiers keep the two bits
      // side by side at 20 and 21.
      s->Colorimetry_E = static_cast<uint32_t>(SDI_SmpteColorimetry2Colorimetry((P >> 20) & 3));
    };
    const bool PsfBits_B = ((P >> 14) & 3) == 1;
    switch (Byte1_UL) {
    case 0x85: Psf_B = PsfBits_B; ColoursA(); break;
    case 0x87:
      // Identifiers 0x87 and 0x8A are decoded alike, but 0x8A keeps the scenario found from the
      // link mode.
      s->Scenario_E = 6;
      [[fallthrough]];
    case 0x8A:
      ColoursA();
      s->LinkAssign_UL = SDI_LinkAssign2PhysConnector((P >> 30) & 1, 1);
      break;
    case 0x89: ColoursB(); break;
    case 0x8C:
      // Identifier 0x8C reads the colour fields and then shares the rest with 0x8B, which keeps
      // the colour defaults.
      ColoursA();
      [[fallthrough]];
    case 0x8B:
      s->Scenario_E = 4;
      s->LinkAssign_UL = SDI_LinkAssign2PhysConnector((P >> 29) & 7, 1);
      Psf_B = PsfBits_B;
      break;
    case 0x96:
      s->Scenario_E = 8;
      s->LinkAssign_UL = SDI_LinkAssign2PhysConnector((P >> 30) & 3, 2);
      ColoursA();
      break;
    case 0x97:
      s->Scenario_E = 13;
      s->LinkAssign_UL = SDI_LinkAssign2PhysConnector((P >> 30) & 3, 1);
      ColoursB();
      break;
    case 0x98:
      s->Scenario_E = 15;
      s->LinkAssign_UL = SDI_LinkAssign2PhysConnector((P >> 29) & 7, 2);
      ColoursA();
      break;
    default: break;
    }
  }
  // Has to follow the identifier decoding, since the psf flag and the corrected scenario choose
  // the table column. The same signal with rate code 5 reads as 0 progressive in scenario 1, but
  // as 44 once identifier 0x96 has set scenario 8.
  s->VideoStd_E = DetectedStandard((S >> 16) & 0xF, (S >> 11) & 0xF, (S >> 10) & 1, Psf_B, s->Scenario_E);
  // Done after the lookup: rate classes 8 and 9 stand for standards 7 and 6, which are reported
  // with scenario 0 whatever was decoded before.
  if (((S >> 16) & 0xF) >= 8 && ((S >> 16) & 0xF) <= 9)
    s->Scenario_E = 0;
  return DriverStatus();
}

} // namespace CQuarlCDrvIF_NS
