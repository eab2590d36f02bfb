// The SDI channels of the BrennB driver interface: the command words a start
// ORs into the channel registers, start, stop, preload, data types of a
// running receiver, captured VBI lines and the RX status decode.

#include "driver/Brenn/DrvIFBrenn/Boards/BrennB/BrennBDrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/CoreLowLatency.h"
#include "Repository/Video/SdiPayloadId.h"
#include "Repository/Video/SdiVideoStd.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <functional>
#include <queue>

using namespace SkelDrvProtocol_NS;

namespace CBrennBDrvIF_NS {

namespace {

constexpr uint32_t BAR1 = 1;
// Reported while no signal is present or locked, and kept when neither the link kind nor the
// payload identifier selects a scenario.
constexpr uint32_t SCENARIO_NONE = 29;
// Offset of the VBI line table inside a channel's block of 2048 addresses: channel 2 starts at 2 *
// 2048 + 1280 = 5376.
constexpr uint32_t VBI_LINE_FIRST_ADDRESS = 1280;
// An 11-bit line number with all bits set marks a table entry that captures nothing.
constexpr uint32_t VBI_NO_LINE = 0x7FF;

// One step of a start, named by its failure line.
struct START_STEP {
  const char *pName_c;
  // Run only when every earlier step succeeded. The closures capture the locals of the start by
  // reference, so they must not outlive it.
  std::function<uint32_t()> Run;
};

// The processing bits of the command words by driver data-type value.
bool ProcessingBits(uint32_t DataType_UL, bool Rx_B, uint32_t *pBits_UL) {
  // Bit 0 is set for every accepted type and the other bits add up: 7 gives 0xB, which is the 0x3
  // of type 3 joined with the 0x9 of type 5. Type 9 is the one whose bit depends on the direction.
  // A refused type leaves the output untouched.
  switch (DataType_UL) {
  case 1: *pBits_UL = 0x1; return true;
  case 3: *pBits_UL = 0x3; return true;
  case 5: *pBits_UL = 0x9; return true;
  case 7: *pBits_UL = 0xB; return true;
  case 9: *pBits_UL = Rx_B ? 0x21 : 0x11; return true;
  default: return false;
  }
}

// The rate is in whole frames per second. A row of zeros stands for a code without a known format;
// the status decode then falls back on the payload identifier, if there is a valid one.
struct FORMAT_ROW {
  uint32_t Width_UL, Height_UL, Rate_UL;
};
// Format codes of the RX status word.
constexpr FORMAT_ROW FORMATS[15] = {
    {720, 486, 30},   {720, 576, 25},   {0, 0, 0},        {0, 0, 0},        {1920, 1080, 30},
    {1920, 1080, 25}, {1920, 1080, 24}, {1280, 720, 60},  {1280, 720, 50},  {1280, 720, 30},
    {1280, 720, 25},  {1280, 720, 24},  {1920, 1080, 30}, {1920, 1080, 25}, {1920, 1080, 24},
};

// Each field is masked to its width so that it cannot spill into its neighbour. A 10-bit format
// {0, 2, 1} adds 2 << 9 | 1 << 7 = 0x480. Bits are only ORed, so the target field has to be clear
// beforehand.
void FormatBits(const BRENNB_FORMAT_BITS &Bits_X, uint32_t *pWord_UL) {
  *pWord_UL |= (Bits_X.A_UL & 1) << 11 | (Bits_X.B_UL & 3) << 9 | (Bits_X.C_UL & 3) << 7;
}

} // namespace

// ---- Command words ----------------------------------------------------------------------------

uint32_t CBrennBDrvIF::ScenarioToHWCmdRegBits(uint32_t Scenario_UL, uint32_t DataFormat_UL, uint32_t *pCode_UL) {
  ZEP_OPERATION;
  const bool Alpha_B = Core_DataFormatHasAlpha(static_cast<_CORE_DATA_FORMAT>(DataFormat_UL)) != 0;
  uint32_t Code_UL;
  // Several driver scenarios share one board code. Alpha changes the code only for 3 and for 5 to
  // 7: scenario 5 gives 4 without alpha and 5 with it. The largest code, 11, still fits the four
  // bits reserved in the registers.
  switch (Scenario_UL) {
  case 0: case 1: case 2: Code_UL = 1; break;
  case 3: Code_UL = Alpha_B ? 3 : 2; break;
  case 5: case 6: case 7: Code_UL = Alpha_B ? 5 : 4; break;
  case 8: case 23: Code_UL = 7; break;
  case 11: case 12: Code_UL = 8; break;
  case 13: case 24: Code_UL = 9; break;
  case 14: Code_UL = 10; break;
  case 15: Code_UL = 11; break;
  default:
    ZEP_ERROR("Unsupported scenario (%08xh)", Scenario_UL);
    return DRV_STS_BAD_ARG;
  }
  // A null output is accepted, which lets a caller merely ask whether the scenario is supported.
  if (pCode_UL != nullptr)
    *pCode_UL = Code_UL;
  return DRV_STS_SUCCESS;
}

uint32_t CBrennBDrvIF::DataFormatToHWCmdRegBits(uint32_t DataFormat_UL, BRENNB_FORMAT_BITS *pBits_X) {
  ZEP_OPERATION;
  // A and B are the same for every accepted format; only C follows the sample depth.
  BRENNB_FORMAT_BITS Bits_X{0, 2, 0};
  switch (DataFormat_UL) {
  case CORE_DF_YUV422_8: Bits_X.C_UL = 0; break;
  case CORE_DF_YUV422_10:
  // Both 10-bit formats yield the same bits, so whatever sets the big-endian one apart must come
  // from other fields of the record.
  case CORE_DF_YUV422_10_BE: Bits_X.C_UL = 1; break;
  default:
    ZEP_ERROR("Unsupported color depth (%08xh)", DataFormat_UL);
    return DRV_STS_BAD_ARG;
  }
  if (pBits_X != nullptr)
    *pBits_X = Bits_X;
  return DRV_STS_SUCCESS;
}

bool CBrennBDrvIF::RxParamsAreConsistent(const _SDI_RX_CHANNEL_START_PARAM &R_X) {
  switch (R_X.DataFormat_E) {
  case CORE_DF_YUV422_8:
  case CORE_DF_YUV422_10: return true;
  // The big-endian format cannot be combined with graphic padding or with the option behind
  // Reserved_UL, which drives bit 12 of the command word. A refusal here logs no message.
  case CORE_DF_YUV422_10_BE: return R_X.GraphicPadding_B == 0 && R_X.Reserved_UL == 0;
  default: return false;
  }
}

bool CBrennBDrvIF::TxParamsAreConsistent(const _SDI_TX_CHANNEL_START_PARAM &R_X) {
  switch (R_X.DataFormat_E) {
  case CORE_DF_YUV422_8:
  case CORE_DF_YUV422_10: return true;
  // As on the receive side, the big-endian format goes only with a zero padding size, and here
  // also with signal packing 0.
  case CORE_DF_YUV422_10_BE: return R_X.PaddingSize_UL == 0 && R_X.SignalPacking_E == 0;
  default: return false;
  }
}

// ORs the record's options into a word the caller has read from the register. An unsupported data
// type does not end the fill: the remaining bits are still added and the error is returned at the
// end, so the word may be used only on success.
uint32_t CBrennBDrvIF::FillRxCmd(const _SDI_RX_CHANNEL_START_PARAM &R_X, uint32_t *pWord_UL) {
  ZEP_OPERATION;
  if (!RxParamsAreConsistent(R_X))
    return DRV_STS_BAD_ARG;
  uint32_t Status_UL = DRV_STS_SUCCESS;
  uint32_t Bits_UL = 0;
  if (ProcessingBits(R_X.DataType_UL, true, &Bits_UL))
    *pWord_UL |= Bits_UL;
  else {
    ZEP_ERROR("Unsupported data type (%08xh)", R_X.DataType_UL);
    Status_UL = DRV_STS_BAD_ARG;
  }
  BRENNB_FORMAT_BITS Format_X{};
  // The consistency check above accepts exactly the formats this call accepts. Keep the two lists
  // in step when a format is added.
  if (uint32_t Error_UL = DataFormatToHWCmdRegBits(R_X.DataFormat_E, &Format_X))
    return Error_UL;
  FormatBits(Format_X, pWord_UL);
  // Despite its name this field has an effect: any non-zero value sets bit 12.
  if (R_X.Reserved_UL != 0)
    *pWord_UL |= 1u << 12;
  *pWord_UL |= (R_X.LowLatencyMode_E & 3) << 13;
  if (R_X.NoPaddingBigEndian_B)
    *pWord_UL |= 1u << 26;
  if (R_X.Vbi10Bits_B)
    *pWord_UL |= 1u << 27;
  // The data-block mode needs this bit in addition to its two-bit mode value in bits 13 and 14.
  if (R_X.LowLatencyMode_E == CORE_LLM_DATA_BLOCK)
    *pWord_UL |= 1u << 28;
  if (R_X.GraphicPadding_B)
    *pWord_UL |= 1u << 29;
  return Status_UL;
}

uint32_t CBrennBDrvIF::FillRxCmdExt(const _SDI_RX_CHANNEL_START_PARAM &R_X, uint32_t *pWord_UL) {
  ZEP_OPERATION;
  // The bit has inverted sense: it is set when the check is not wanted, so a zeroed record sets
  // it.
  if (R_X.CheckCrcSwitchingLine_B == 0)
    *pWord_UL |= 1u << 4;
  // The two coupled modes have one bit each and mode 0 has none. A refused mode returns after bit
  // 4 may already have been added to the caller's word.
  switch (R_X.CoupledMode_UL) {
  case 0: break;
  case 1: *pWord_UL |= 1u << 7; break;
  case 2: *pWord_UL |= 1u << 8; break;
  default:
    ZEP_ERROR("Unsupported scenario (%08xh)", R_X.CoupledMode_UL);
    return DRV_STS_BAD_ARG;
  }
  DBG_DEBUG("Coupled mode: %08xh", R_X.CoupledMode_UL);
  return DRV_STS_SUCCESS;
}

// Builds the bits in a local word and ORs them into the caller's only at the end, so a refused
// record leaves that word unchanged. The scenario code in bits 19 to 22 is not produced here; it
// has to be in the caller's word already, put there by Sdi_Channel_SetScenario.
uint32_t CBrennBDrvIF::FillTxCmd(const _SDI_TX_CHANNEL_START_PARAM &R_X, uint32_t *pWord_UL) {
  ZEP_OPERATION;
  // The row supplies the sample rate used below; a standard without a row for this scenario and
  // data format is refused.
  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = SDI_GetVidStdCharacteristicsWithScenario(
      static_cast<SDI_VIDEOSTD>(R_X.VideoStd_E), static_cast<_CORE_DATA_FORMAT>(R_X.DataFormat_E),
      static_cast<SDI_SCENARIO>(R_X.Scenario_E));
  if (pRow_X == nullptr) {
    ZEP_ERROR("Cannot retrieve video standard characteristics");
    return DRV_STS_BAD_ARG;
  }
  if (!TxParamsAreConsistent(R_X))
    return DRV_STS_BAD_ARG;
  uint32_t Bits_UL = 0;
  if (!ProcessingBits(R_X.DataType_UL, false, &Bits_UL)) {
    ZEP_ERROR("Unsupported data type (%08xh)", R_X.DataType_UL);
    return DRV_STS_BAD_ARG;
  }
  uint32_t Word_UL = Bits_UL;
  // The same bit that Sdi_Channel_Engage_Preload sets later on a channel started without it.
  if (R_X.Preload_B)
    Word_UL |= 1u << 6;
  BRENNB_FORMAT_BITS Format_X{};
  if (uint32_t Error_UL = DataFormatToHWCmdRegBits(R_X.DataFormat_E, &Format_X))
    return Error_UL;
  FormatBits(Format_X, &Word_UL);
  Word_UL |= (R_X.LowLatencyMode_E & 3) << 13;
  // Bits 15 to 17 hold the link rate: 0 for SD, 1 for HD, 2 for HD with the level B flag, 3 for
  // 3G.
  switch (pRow_X->SampleRate_E) {
  case SDI_SAMPLE_RATE_SD: break;
  case SDI_SAMPLE_RATE_HD: Word_UL |= R_X.ThreeGLevelB_B ? 1u << 16 : 1u << 15; break;
  case SDI_SAMPLE_RATE_3G: Word_UL |= 3u << 15; break;
  default:
    ZEP_ERROR("Invalid sample rate (%08xh)", pRow_X->SampleRate_E);
    return DRV_STS_BAD_ARG;
  }
  // These two scenarios override the rate found from the row. For 23 the field must be cleared
  // first, since 3 ORed with 4 would read 7; for 24 all three bits are set, so no clearing is
  // needed.
  if (R_X.Scenario_E == 23)
    Word_UL = (Word_UL & ~(7u << 15)) | 4u << 15;
  else if (R_X.Scenario_E == 24)
    Word_UL |= 7u << 15;
  if (R_X.Clamping_B)
    Word_UL |= 1u << 18;
  if (R_X.InsertCrc_B)
    Word_UL |= 1u << 23;
  if (R_X.Genlock_B)
    Word_UL |= 1u << 24;
  if (R_X.OverwriteVpid_B)
    Word_UL |= 1u << 25;
  // Five bits, 26 to 30, are available between the payload-identifier flag and bit 31; a larger
  // size loses its upper bits.
  Word_UL |= (R_X.PaddingSize_UL & 0x1F) << 26;
  DBG_DEBUG("Padding Size: %08xh", R_X.PaddingSize_UL);
  Word_UL |= 1u << 31;
  // The flag sits in bit 12 for a transmitter but in bit 26 for a receiver, so the two command
  // layouts are not interchangeable.
  if (R_X.NoPaddingBigEndian_B)
    Word_UL |= 1u << 12;
  *pWord_UL |= Word_UL;
  return DRV_STS_SUCCESS;
}

// Like FillTxCmd, works on a local word and changes the caller's only when the whole record is
// accepted.
uint32_t CBrennBDrvIF::FillTxCmdExt(const _SDI_TX_CHANNEL_START_PARAM &R_X, uint32_t *pWord_UL) {
  ZEP_OPERATION;
  uint32_t Word_UL = 0;
  if (R_X.FrameAccurate_B)
    Word_UL |= 1u << 0;
  if (R_X.LowLatencyMode_E == CORE_LLM_DATA_BLOCK)
    Word_UL |= 1u << 1;
  switch (R_X.CoupledMode_UL) {
  case 0: break;
  case 1: Word_UL |= 1u << 2; break;
  case 2: Word_UL |= 1u << 3; break;
  default:
    ZEP_ERROR("Unsupported scenario (%08xh)", R_X.CoupledMode_UL);
    return DRV_STS_BAD_ARG;
  }
  *pWord_UL |= Word_UL;
  return DRV_STS_SUCCESS;
}

// Packs the adapted low-latency mode in bits 0 to 3 and flags in bits 16 to 19. Scenario 8 with
// coupled mode 1 meets all three scenario tests and gives 0x70000 plus the mode; scenario 3 with
// coupled mode 0 meets only the third and gives 0x40000.
uint32_t CBrennBDrvIF::RxChannelStateValue(const _SDI_RX_CHANNEL_START_PARAM &R_X) {
  const uint32_t s = R_X.Scenario_E, m = R_X.CoupledMode_UL;
  uint32_t Value_UL = 0;
  if (s == 6 || s == 8 || s == 23 || (s <= 3 && m == 1))
    Value_UL |= 1u << 16;
  if ((s >= 11 && s <= 15) || s == 24 || m == 2 || (m == 1 && (s == 6 || s == 8)))
    Value_UL |= 1u << 17;
  if (s == 3 || s == 8 || s == 14 || s == 15 || s == 23)
    Value_UL |= 1u << 18;
  if (R_X.ThreeGOverTwoHdLinks_B)
    Value_UL |= 1u << 19;
  // The mask keeps the adapted mode out of the flag bits above.
  Value_UL |= Core_AdaptLowLatencyModeTo1080pDL(static_cast<_CORE_LLM>(R_X.LowLatencyMode_E),
                                                static_cast<int>(R_X.ThreeGOverTwoHdLinks_B)) &
              0xF;
  return Value_UL;
}

// ---- Channel operations -----------------------------------------------------------------------

uint32_t CBrennBDrvIF::CheckIndex(uint32_t Index_UL, bool Rx_B) const {
  ZEP_HELPER;
  const CBrennDrvIF_NS::BOARD_INFO &Info_X = BoardBrennB_GetInfo();
  const uint32_t Count_UL = Rx_B ? Info_X.NbPhysicalRx_UB : Info_X.NbPhysicalTx_UB;
  // Both limits are needed: the board may report fewer channels than four, and the enable words
  // and register tables here are laid out for four at most.
  if (Index_UL >= Count_UL || Index_UL >= BRENNB_NB_CHANNELS) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  return DRV_STS_SUCCESS;
}

// Has to run before the start of the channel, which reads the register back and adds its own bits
// around the code stored here. A stop writes the register to 0, so the scenario must be set again
// before the next start.
uint32_t CBrennBDrvIF::Sdi_Channel_SetScenario(uint32_t Kind_UL, uint32_t Index_UL, uint32_t Scenario_UL,
                                               uint32_t DataFormat_UL, uint32_t) {
  ZEP_OPERATION;
  if (Index_UL >= BRENNB_NB_CHANNELS)
    return DRV_STS_BAD_ARG;
  uint32_t Code_UL = 0;
  if (uint32_t Status_UL = ScenarioToHWCmdRegBits(Scenario_UL, DataFormat_UL, &Code_UL))
    return Status_UL;
  const bool Tx_B = Kind_UL == 1;
  // The code lives in different places: the main command word for a transmitter, the extended
  // command word for a receiver.
  const uint32_t Register_UL = Tx_B ? GetTxCmdIdx(static_cast<uint8_t>(Index_UL))
                                    : GetRxCmdExtIdx(static_cast<uint8_t>(Index_UL));
  uint32_t Value_UL = 0;
  if (uint32_t Status_UL = ShadowReg32_Get(Register_UL, &Value_UL))
    return Status_UL;
  // The code is ORed in, so the field is expected to be 0, as a stop leaves it. Setting code 2
  // over code 1 would read back as 3.
  Value_UL |= Code_UL << (Tx_B ? 19 : 10);
  DBG_DEBUG("Scenario for %s%u: %08xh", Tx_B ? "TX" : "RX", Index_UL, Value_UL);
  return ShadowReg32_Set(Register_UL, Value_UL);
}

uint32_t CBrennBDrvIF::SetRxMandatoryRegistersForReception(uint32_t n, uint32_t Cmd_UL, uint32_t CmdExt_UL) {
  ZEP_OPERATION;
  uint32_t Value_UL = 0;
  // Each receiver owns four bits of the shared enable word: receiver 2 sets 10 << 8 = 0xA00 and
  // leaves the others alone.
  uint32_t Status_UL = ShadowReg32_SetBit(BRENNB_SHADOW_RX_ENABLE, 10u << (4 * n), &Value_UL);
  if (Status_UL == DRV_STS_SUCCESS) {
    DBG_INFO("RX%dCMD_EXT:%08xh", static_cast<int>(n), CmdExt_UL);
    Status_UL = ShadowReg32_Set(GetRxCmdExtIdx(static_cast<uint8_t>(n)), CmdExt_UL);
  }
  // The main command goes last, so the extended word with the scenario code is already in place
  // when the processing bits arrive.
  if (Status_UL == DRV_STS_SUCCESS) {
    DBG_INFO("RX%dCMD:%08xh", static_cast<int>(n), Cmd_UL);
    Status_UL = ShadowReg32_Set(GetRxCmdIdx(static_cast<uint8_t>(n)), Cmd_UL);
  }
  return Status_UL;
}

// The channel-state property is written first; a record refused after it
// leaves it, and the next start writes it again. Every path out writes the
// exit line.
uint32_t CBrennBDrvIF::Sdi_Channel_Rx_Start(uint32_t n, const _SDI_RX_CHANNEL_START_PARAM &R_X) {
  ZEP_OPERATION;
  DBG_ENTER("");
  const uint8_t c = static_cast<uint8_t>(n);
  // The two fill steps write these words and the last step sends them to the board.
  uint32_t Cmd_UL = 0, CmdExt_UL = 0;
  // Building the table runs nothing. The steps are called in the loop below, after the index has
  // been checked, so their order here is the order on the board.
  const START_STEP STEPS[] = {
      {"FillRxDriverProperties",
       [&] { return DriverProperty_SetValue(GetChnStatePropertyIdx(1, n), RxChannelStateValue(R_X)); }},
      {"FillRxCmdExt",
       [&] {
         // The current register value is the starting point because it holds the scenario code;
         // starting from 0 would lose it.
         const uint32_t Status_UL = ShadowReg32_Get(GetRxCmdExtIdx(c), &CmdExt_UL);
         return Status_UL != DRV_STS_SUCCESS ? Status_UL : FillRxCmdExt(R_X, &CmdExt_UL);
       }},
      {"FillRxCmd",
       [&] {
         const uint32_t Status_UL = ShadowReg32_Get(GetRxCmdIdx(c), &Cmd_UL);
         return Status_UL != DRV_STS_SUCCESS ? Status_UL : FillRxCmd(R_X, &Cmd_UL);
       }},
      {"SetRxMandatoryRegistersForReception", [&] { return SetRxMandatoryRegistersForReception(n, Cmd_UL, CmdExt_UL); }},
  };
  uint32_t Status_UL = CheckIndex(n, true);
  // After a failure the loop still walks the remaining steps but runs none, so only the failing
  // step is logged.
  for (const START_STEP &Step_X : STEPS)
    if (Status_UL == DRV_STS_SUCCESS && (Status_UL = Step_X.Run()) != DRV_STS_SUCCESS)
      ZEP_ERROR("%s failed!", Step_X.pName_c);
  DBG_EXIT("");
  // The status of a failed step takes precedence; the driver's own status is asked only when every
  // step succeeded.
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

// Called twice by each start, so every write must be repeatable: enable bits already set stay set
// and the registers receive full values. The command comes last because its bit 0 enables the
// channel, which then needs its buffer size and extended word.
uint32_t CBrennBDrvIF::SetTxMandatoryRegistersForTransmission(uint32_t n, uint32_t Cmd_UL, uint32_t CmdExt_UL,
                                                              uint32_t BufferSize_UL) {
  ZEP_OPERATION;
  uint32_t Value_UL = 0;
  const uint8_t c = static_cast<uint8_t>(n);
  uint32_t Status_UL = ShadowReg32_SetBit(BRENNB_SHADOW_TX_ENABLE, 11u << (4 * n), &Value_UL);
  if (Status_UL == DRV_STS_SUCCESS) {
    DBG_INFO("TX%d_BUFFER_SIZE:%08xh", static_cast<int>(n), BufferSize_UL);
    Status_UL = ShadowReg32_Set(GetTxCmdBufferSizeIdx(c), BufferSize_UL);
  }
  if (Status_UL == DRV_STS_SUCCESS) {
    DBG_INFO("TX%d_CMD_EXT:%08xh", static_cast<int>(n), CmdExt_UL);
    Status_UL = ShadowReg32_Set(GetTxCmdExtIdx(c), CmdExt_UL);
  }
  if (Status_UL == DRV_STS_SUCCESS) {
    DBG_INFO("TX%d_CMD:%08xh", static_cast<int>(n), Cmd_UL);
    Status_UL = ShadowReg32_Set(GetTxCmdIdx(c), Cmd_UL);
  }
  return Status_UL;
}

// The channel's timing is programmed while it is held (bit 0 of the command
// clear), then the full word enables it: the set-up pulsed the channel
// strobe in the command register, so the word is written whole again.
uint32_t CBrennBDrvIF::Sdi_Channel_Tx_Start(uint32_t n, const _SDI_TX_CHANNEL_START_PARAM &R_X) {
  ZEP_OPERATION;
  DBG_ENTER("");
  const uint8_t c = static_cast<uint8_t>(n);
  uint32_t Cmd_UL = 0, CmdExt_UL = 0;
  auto ChannelVtg = [&] {
    Genlock_NS::SetupChannelVtgParamsIn Vtg_X{};
    // The timing set-up gets the index of the command register because it pulses a strobe there.
    Vtg_X.ShadowRegIdx_UL = GetTxCmdIdx(c);
    Vtg_X.pVtg_X = GetTxCfgDReg(c);
    Vtg_X.SmptePasses_UL = R_X.CoupledLinks_UL;
    Vtg_X.VideoStd_E = static_cast<SDI_VIDEOSTD>(R_X.VideoStd_E);
    Vtg_X.Scenario_E = static_cast<SDI_SCENARIO>(R_X.Scenario_E);
    Vtg_X.DataFormat_E = static_cast<_CORE_DATA_FORMAT>(R_X.DataFormat_E);
    Vtg_X.TransChara_E = static_cast<SDI_TRANSFER_CHARACTERISTICS>(R_X.TransferCharacteristics_E);
    Vtg_X.Colorimetry_E = static_cast<SDI_COLORIMETRY>(R_X.Colorimetry_E);
    Vtg_X.SignalPacking_E = static_cast<SDI_SIGNALPACKING>(R_X.SignalPacking_E);
    return GetIGenlockDrvIF()->IGenlockDrvIF_SetupChannelVtg(Vtg_X);
  };
  // Both words are filled before anything is written, so a refused record leaves the registers as
  // they were. A failure in a later step is not rolled back: the enable bits and the held command
  // stay until Sdi_Channel_Tx_Stop clears them.
  const START_STEP STEPS[] = {
      {"FillTxCmdExt",
       [&] {
         const uint32_t Status_UL = ShadowReg32_Get(GetTxCmdExtIdx(c), &CmdExt_UL);
         return Status_UL != DRV_STS_SUCCESS ? Status_UL : FillTxCmdExt(R_X, &CmdExt_UL);
       }},
      {"FillTxCmd",
       [&] {
         // Keeps the scenario code that Sdi_Channel_SetScenario left in bits 19 to 22.
         const uint32_t Status_UL = ShadowReg32_Get(GetTxCmdIdx(c), &Cmd_UL);
         return Status_UL != DRV_STS_SUCCESS ? Status_UL : FillTxCmd(R_X, &Cmd_UL);
       }},
      {"SetTxMandatoryRegistersForTransmission",
       [&] { return SetTxMandatoryRegistersForTransmission(n, Cmd_UL & ~1u, CmdExt_UL, R_X.FrameSize_UL); }},
      {"IGenlockDrvIF_SetupChannelVtg", ChannelVtg},
      {"SetTxMandatoryRegistersForTransmission",
       [&] { return SetTxMandatoryRegistersForTransmission(n, Cmd_UL, CmdExt_UL, R_X.FrameSize_UL); }},
  };
  uint32_t Status_UL = CheckIndex(n, false);
  for (const START_STEP &Step_X : STEPS)
    if (Status_UL == DRV_STS_SUCCESS && (Status_UL = Step_X.Run()) != DRV_STS_SUCCESS)
      ZEP_ERROR("%s failed!", Step_X.pName_c);
  DBG_EXIT("");
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

uint32_t CBrennBDrvIF::Sdi_Channel_Rx_Stop(uint32_t n) {
  ZEP_OPERATION;
  if (uint32_t Status_UL = CheckIndex(n, true))
    return Status_UL;
  const uint8_t c = static_cast<uint8_t>(n);
  uint32_t Value_UL = 0;
  // The enable bits go first and the command words after them. Zeroing the extended word also
  // wipes the scenario code.
  uint32_t Status_UL = ShadowReg32_ClrBit(BRENNB_SHADOW_RX_ENABLE, 10u << (4 * n), &Value_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = ShadowReg32_Set(GetRxCmdIdx(c), 0);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = ShadowReg32_Set(GetRxCmdExtIdx(c), 0);
  // The status property is touched only once all three register writes have succeeded.
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = DriverProperty_ClrBit(GetChnStsPropertyIdx(1, n), 1);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

uint32_t CBrennBDrvIF::Sdi_Channel_Tx_Stop(uint32_t n) {
  ZEP_OPERATION;
  if (uint32_t Status_UL = CheckIndex(n, false))
    return Status_UL;
  const uint8_t c = static_cast<uint8_t>(n);
  uint32_t Value_UL = 0;
  uint32_t Status_UL = ShadowReg32_ClrBit(BRENNB_SHADOW_TX_ENABLE, 11u << (4 * n), &Value_UL);
  // After a failed write the remaining registers are skipped, not tried.
  for (uint32_t Register_UL : {GetTxCmdIdx(c), GetTxCmdExtIdx(c), GetTxCmdBufferSizeIdx(c)})
    if (Status_UL == DRV_STS_SUCCESS)
      Status_UL = ShadowReg32_Set(Register_UL, 0);
  // Called even when a write has failed: it receives the status so far, and what it returns
  // becomes the result.
  Status_UL = ClearStoppedTxProperties(n, Status_UL);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

uint32_t CBrennBDrvIF::Sdi_Channel_Engage_Preload(uint32_t n) {
  ZEP_OPERATION;
  if (n >= BRENNB_NB_CHANNELS)
    return DRV_STS_BAD_ARG;
  uint32_t Value_UL = 0;
  // Sets one bit and keeps the rest of the command, so it can be used on a running channel.
  uint32_t Status_UL = ShadowReg32_SetBit(GetTxCmdIdx(static_cast<uint8_t>(n)), 1u << 6, &Value_UL);
  DBG_INFO("TX%dCMD: %08xh", static_cast<int>(n), Value_UL);
  return Status_UL;
}

// Adds or removes processing bits of a receiver without touching bit 0. Every matching row is a
// separate register update, so a failure midway leaves the earlier ones applied. A value matching
// no row, such as 1, writes nothing.
uint32_t CBrennBDrvIF::ChangeRxDataType(uint32_t n, uint32_t v, bool Enable_B) {
  ZEP_HELPER;
  if (uint32_t Status_UL = CheckIndex(n, true))
    return Status_UL;
  static const struct {
    uint32_t Mask_UL, Bit_UL;
  } TESTS[] = {{3, 2}, {5, 8}, {9, 32}, {0x21, 16}};
  const uint32_t Register_UL = GetRxCmdIdx(static_cast<uint8_t>(n));
  for (const auto &Test_X : TESTS) {
    // All bits of the mask must be present. The value 7 matches masks 3 and 5 and changes bits 2
    // and 8, the same ones ProcessingBits gives for type 7; the value 9 matches only mask 9 and
    // changes bit 32.
    if ((v & Test_X.Mask_UL) != Test_X.Mask_UL)
      continue;
    uint32_t Value_UL = 0;
    uint32_t Status_UL = Enable_B ? ShadowReg32_SetBit(Register_UL, Test_X.Bit_UL, &Value_UL)
                                  : ShadowReg32_ClrBit(Register_UL, Test_X.Bit_UL, &Value_UL);
    if (Status_UL != DRV_STS_SUCCESS)
      return Status_UL;
  }
  return DriverStatus();
}

uint32_t CBrennBDrvIF::Sdi_Channel_Rx_EnableDataType(uint32_t n, const SDI_RX_CHANNEL_CHANGE_DATA_TYPE &R_X) {
  ZEP_OPERATION;
  return ChangeRxDataType(n, R_X.DataType_UL, true);
}
uint32_t CBrennBDrvIF::Sdi_Channel_Rx_DisableDataType(uint32_t n, const SDI_RX_CHANNEL_CHANGE_DATA_TYPE &R_X) {
  ZEP_OPERATION;
  return ChangeRxDataType(n, R_X.DataType_UL, false);
}

uint32_t CBrennBDrvIF::Sdi_Channel_Rx_ConfigCapturedVbiLines(uint32_t n, const SDI_RX_CHANNEL_CAPTURED_VBI_LINES &L_X) {
  ZEP_OPERATION;
  if (L_X.Count_UL > SDI_MAX_CAPTURED_VBI_LINES) {
    ZEP_ERROR("Impossible to capture %d VBI lines (max=%d)", static_cast<int>(L_X.Count_UL),
              static_cast<int>(SDI_MAX_CAPTURED_VBI_LINES));
    return DRV_STS_FAILED;
  }
  if (n >= BRENNB_NB_CHANNELS)
    return DRV_STS_BAD_ARG;
  // Each table entry takes an address write followed by a data write to one shared register pair.
  // Another user coming in between would send the data to the wrong entry, so the whole list is
  // handed to the access manager in one call.
  AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr *pAtomic_X = GetAtomicRegisterAccessMngr();
  if (pAtomic_X == nullptr)
    return DRV_STS_BAD_ARG;
  _MM32_REGISTER *pAddress_X = Register_Factory(BAR1, BRENNB_REG_PARAM_ROM_A);
  _MM32_REGISTER *pData_X = Register_Factory(BAR1, BRENNB_REG_PARAM_ROM_D);
  std::queue<AtomicRegisterAccessMngr_NS::REGISTER_COUPLE> Couples_X;
  // Runs over the full table, not just the requested count, so that lines from an earlier
  // configuration are overwritten. A count of 0 therefore turns all captures off.
  for (uint32_t i = 0; i < SDI_MAX_CAPTURED_VBI_LINES; ++i) {
    uint32_t Data_UL = VBI_NO_LINE;
    if (i < L_X.Count_UL)
      Data_UL = (L_X.pLine_UL[i] & 0x7FF) | (L_X.pFlag1_UL[i] ? 0x800u : 0u) | (L_X.pFlag2_UL[i] ? 0x1000u : 0u);
    // Each channel has its own block of 2048 addresses: entry 3 of channel 1 is at 2048 + 1280 + 3
    // = 3331.
    Couples_X.push({{pAddress_X, (n << 11) + VBI_LINE_FIRST_ADDRESS + i}, {pData_X, Data_UL}});
  }
  if (uint32_t Status_UL = pAtomic_X->SetRegisters(Couples_X))
    return Status_UL;
  return DriverStatus();
}

// ---- RX status --------------------------------------------------------------------------------

uint32_t CBrennBDrvIF::Sdi_DecodeFramerate(uint32_t Code_UL) { return Code_UL <= 14 ? FORMATS[Code_UL].Rate_UL : 0; }
// Needed because the table repeats its 1080-line rows: codes 4 and 12 are both 1920x1080 at 30,
// and only this test tells that 12 is progressive.
bool CBrennBDrvIF::Sdi_DecodeProgressiveness(uint32_t Code_UL) { return Code_UL >= 6 && Code_UL <= 13; }
uint32_t CBrennBDrvIF::Sdi_DecodeFrameSize(uint32_t Code_UL, uint32_t *pWidth_UL, uint32_t *pHeight_UL) {
  // The status word can deliver code 15, which lies past the table and decodes to zeros.
  const FORMAT_ROW Row_X = Code_UL <= 14 ? FORMATS[Code_UL] : FORMAT_ROW{0, 0, 0};
  if (pWidth_UL != nullptr)
    *pWidth_UL = Row_X.Width_UL;
  if (pHeight_UL != nullptr)
    *pHeight_UL = Row_X.Height_UL;
  return Row_X.Height_UL;
}

// Works in layers: defaults first, then the format and link kind of the status word, then a valid
// payload identifier, which may replace the scenario and correct size and rate. The video standard
// is looked up last from what remains. It reads no registers, so it can be run on stored words.
void CBrennBDrvIF::DecodeRxStatus(uint32_t w, uint32_t p, _SDI_RX_GET_CHANNEL_STATUS *pS_X) {
  *pS_X = {};
  pS_X->Present_B = (w >> 9) & 1;
  pS_X->Scenario_E = SCENARIO_NONE;
  pS_X->VideoStd_E = static_cast<uint32_t>(SDI_VIDSTD_INVALID);
  // These colour defaults stay unless an identifier case below calls Colour.
  pS_X->TransferCharacteristics_E = 3;
  pS_X->Colorimetry_E = 2;
  pS_X->SignalPacking_E = 2;
  // Without a signal, or without lock, the format bits are not decoded and the caller gets the
  // defaults set above.
  if (!pS_X->Present_B)
    return;
  pS_X->Locked_B = (w >> 10) & 1;
  if (!pS_X->Locked_B)
    return;
  pS_X->Aligned_B = 0;
  const uint32_t Code_UL = (w >> 3) & 0xF;
  uint32_t Width_UL = 0, Height_UL = 0;
  Sdi_DecodeFrameSize(Code_UL, &Width_UL, &Height_UL);
  uint32_t Rate_UL = Sdi_DecodeFramerate(Code_UL);
  int Progressive_i = Sdi_DecodeProgressiveness(Code_UL) ? 1 : 0;
  int Hint_i = static_cast<int>((w >> 8) & 1);
  int Second_i = 0;
  const uint32_t Kind_UL = w & 7;
  // A first scenario from the link kind, which a valid identifier may replace. The numbering is
  // crossed: kind 2 is scenario 3 and kind 3 is scenario 2. Kinds above 3 leave the scenario
  // unset.
  switch (Kind_UL) {
  case 0:
    pS_X->Scenario_E = 0;
    // In the format table only code 0 (720x486 at 30) gets here. It is looked up as 480 lines with
    // the hint set, whatever bit 8 said.
    if (Width_UL == 720 && Rate_UL == 30 && Height_UL != 576 && !Progressive_i) {
      Hint_i = 1;
      if (Height_UL == 486)
        Height_UL = 480;
    }
    break;
  case 1: pS_X->Scenario_E = 1; break;
  case 2:
    pS_X->Scenario_E = 3;
    // The table holds the single rate, so code 4 at 30 becomes 1920x1080 progressive at 60.
    Rate_UL *= 2;
    Progressive_i = 1;
    break;
  case 3:
    pS_X->Scenario_E = 2;
    // Here only the rate doubles; whether the picture is progressive still follows from the format
    // code.
    Rate_UL *= 2;
    break;
  default: break;
  }
  auto Colour = [&](uint32_t Colorimetry_UL) {
    pS_X->TransferCharacteristics_E = SDI_SmpteTransChara2TransChara((p >> 12) & 3);
    pS_X->Colorimetry_E = SDI_SmpteColorimetry2Colorimetry(Colorimetry_UL);
    pS_X->SignalPacking_E = SDI_SmpteSignalPacking2SignalPacking((p >> 16) & 0xF, (p >> 28) & 1);
  };
  const uint32_t ColorimetryA_UL = (p >> 20) & 3;
  // Depending on the identifier, the two colorimetry bits are either adjacent (20 and 21) or
  // split, with the high bit at 23 and the low one at 20. Each case must pass the right variant.
  const uint32_t ColorimetryB_UL = ((p >> 23) & 1) << 1 | ((p >> 20) & 1);
  // Bit 16 says that the identifier is valid; without it the identifier is ignored.
  if ((w >> 16) & 1) {
    pS_X->VpidValid_B = 1;
    const uint32_t Byte1_UL = p & 0xFF;
    // Only a missing dimension is taken from the identifier; a size known from the format code is
    // kept.
    if (Width_UL == 0 || Height_UL == 0) {
      uint32_t W_UL = 0, H_UL = 0;
      SDI_Vpid_DecodeFormat(p, &W_UL, &H_UL, nullptr);
      if (Width_UL == 0)
        Width_UL = W_UL;
      if (Height_UL == 0)
        Height_UL = H_UL;
    }
    // For these two first bytes the identifier's rate replaces even a known one.
    if (Rate_UL == 0 || Byte1_UL == 0xCE || Byte1_UL == 0x96)
      Rate_UL = SDI_Vpid_DecodeFramerate(p);
    switch (Byte1_UL) {
    case 0x81: pS_X->Scenario_E = 0; break;
    case 0x84: pS_X->Scenario_E = 1; break;
    case 0x85:
      pS_X->Scenario_E = 1;
      Colour(ColorimetryB_UL);
      // Among the identifiers decoded here only 0x85 can set this second hint for the standard
      // lookup.
      if (((p >> 14) & 3) == 1)
        Second_i = 1;
      break;
    case 0x87:
      pS_X->Scenario_E = 6;
      Progressive_i = 1;
      Rate_UL *= 2;
      // The link number occupies the top bits of the identifier, and its width depends on the
      // format: one bit for 0x87 and 0x8A, two for 0x96 and 0x97, three for 0x98, 0xC0 and 0xCE.
      pS_X->LinkAssign_UL = SDI_LinkAssign2PhysConnector((p >> 30) & 1, 1);
      Colour(ColorimetryB_UL);
      break;
    case 0x89:
      pS_X->Scenario_E = 2;
      Colour(ColorimetryA_UL);
      break;
    case 0x8A:
      pS_X->Scenario_E = 3;
      Progressive_i = 1;
      Colour(ColorimetryB_UL);
      pS_X->LinkAssign_UL = SDI_LinkAssign2PhysConnector((p >> 30) & 1, 1);
      break;
    case 0x96:
      pS_X->Scenario_E = 8;
      pS_X->LinkAssign_UL = SDI_LinkAssign2PhysConnector((p >> 30) & 3, 2);
      Colour(ColorimetryB_UL);
      break;
    case 0x97:
      pS_X->Scenario_E = 13;
      pS_X->LinkAssign_UL = SDI_LinkAssign2PhysConnector((p >> 30) & 3, 1);
      Colour(ColorimetryA_UL);
      break;
    case 0x98:
      pS_X->Scenario_E = 15;
      Progressive_i = 1;
      pS_X->LinkAssign_UL = SDI_LinkAssign2PhysConnector((p >> 29) & 7, 2);
      Colour(ColorimetryB_UL);
      break;
    case 0xC0:
      pS_X->Scenario_E = 23;
      pS_X->LinkAssign_UL = SDI_LinkAssign2PhysConnector((p >> 29) & 7, 1);
      Colour(ColorimetryA_UL);
      break;
    case 0xCE:
      pS_X->Scenario_E = 24;
      pS_X->LinkAssign_UL = SDI_LinkAssign2PhysConnector((p >> 29) & 7, 1);
      Colour(ColorimetryA_UL);
      break;
    default: break;
    }
  }
  SDI_VIDEOSTD Std_E = SDI_GetStdFromCharacteristics(Width_UL, Height_UL, Progressive_i, Rate_UL, Hint_i, Second_i);
  const uint32_t s = pS_X->Scenario_E;
  // For these scenarios the standard found is replaced by its 4K counterpart. The link kind alone
  // never selects one of them, so this happens only with a valid identifier; a further 4K scenario
  // has to be added here too.
  if (s == 8 || s == 13 || s == 15 || s == 23 || s == 24)
    Std_E = SDI_VidStdTo4KVidStd(Std_E);
  pS_X->VideoStd_E = static_cast<uint32_t>(Std_E);
}

uint32_t CBrennBDrvIF::Sdi_Channel_Rx_GetStatus(uint8_t n, _SDI_RX_GET_CHANNEL_STATUS *pStatus_X) {
  if (n > 7 || pStatus_X == nullptr)
    return DRV_STS_BAD_ARG;
  const uint32_t Word_UL = GetRxSts(n);
  const uint32_t Vpid_UL = GetRxVpid(n);
  // A read from a device that no longer answers on the bus returns all ones, which would decode as
  // a present and locked signal. Passing 0 instead reports no signal.
  DecodeRxStatus(Word_UL == 0xFFFFFFFF ? 0 : Word_UL, Vpid_UL, pStatus_X);
  return DriverStatus();
}

} // namespace CBrennBDrvIF_NS
