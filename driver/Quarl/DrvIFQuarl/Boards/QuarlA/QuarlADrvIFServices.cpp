// The board services of the QuarlA driver interface: genlock circuits and
// their clock sources, the timing generators, colour conversion and delay
// line, the on-board buffer memory map, bypass relays, the HDMI monitoring
// output behind the ARM co-processor and the companion card's GPIO lines.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlA/QuarlADrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/OsServices.h"
#include "Repository/Video/SdiPayloadId.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstring>
#include <vector>

using namespace SkelDrvProtocol_NS;

namespace CQuarlADrvIF_NS {

namespace {

constexpr uint32_t GSTS_LATCH_BUSY = 0x200;
constexpr uint32_t GCMD_LATCH_PHASE = 0x2;
constexpr uint32_t HDMI_ENABLE = 0x1;
// The source is a two-bit field at bits 1 and 2, above the enable bit, so the selectors written
// under this mask are the even numbers 0 to 6.
constexpr uint32_t HDMI_SOURCE_MASK = 0x6;
constexpr uint32_t ARM_CMD_HDMI_START = 0x2000B;
constexpr uint32_t ARM_CMD_HDMI_STOP = 12;
constexpr uint32_t ARM_CMD_HDMI_STATUS = 13;
constexpr uint32_t ARM_CMD_HDMI_EDID = 14;
// Lies above the GPIO bits of the same shadow register, where bits 0 to 3 hold the directions and
// bits 4 to 7 the output levels.
constexpr uint32_t SWITCH_BIT = 0x200;

// The ST 352 payload of a standard on a link scenario (all ones: none).
uint32_t Payload(uint32_t Std_UL, uint32_t Format_UL, int32_t Scenario_i, uint32_t SecondLink_UL) {
  // Zeroed first, so that the fields not assigned below have a defined value. Only the standard,
  // the ten-bit flag, the scenario and the link number vary; transfer curve, colorimetry and
  // packing are fixed. Callers must compare the result with SDI_SMPTE_NO_PAYLOAD before using it.
  _SDI_SMPTE_PARAM Param_X = {};
  Param_X.VideoStd_E = static_cast<SDI_VIDEOSTD>(Std_UL);
  Param_X.TenBit_B = Core_DataFormatIs10Bit(static_cast<_CORE_DATA_FORMAT>(Format_UL)) ? 1 : 0;
  Param_X.Scenario_E = static_cast<SDI_SCENARIO>(Scenario_i);
  Param_X.LinkNumber_UL = SecondLink_UL;
  Param_X.TransChara_E = SDI_TRANSCHARA_SDR;
  Param_X.Colorimetry_E = SDI_COLORIMETRY_REC709;
  Param_X.SignalPacking_E = SDI_SIGNALPACKING_YUV422_10;
  return SDI_VideoStd2SmpteStd(Param_X, nullptr, nullptr);
}

} // namespace

// ---- Genlock ---------------------------------------------------------------------------------
uint32_t CQuarlADrvIF::Board_GenlockEnable(uint32_t g, int On_i, SDI_VIDEOSTD Std_E) {
  ZEP_OPERATION;
  // Masking the index keeps it inside the two descriptors: g = 2 addresses circuit 0 instead of
  // being refused. Most genlock methods here do the same.
  const GENLOCK_DESCRIPTOR &G_X = mpGenlock_X[g & 1];
  uint32_t Status_UL;
  if (On_i) {
    // The co-processor takes its own code for the standard, so the SDI value is translated first
    // and sent as the only argument word.
    uint32_t Code_UL = static_cast<uint32_t>(SDI2LMH_VideoStd(Std_E));
    Status_UL = Board_ArmCmd(G_X.EnableCmd_UL, &Code_UL, 1, nullptr, 0, nullptr);
    DBG_DEBUG("Genlock %d enabled", static_cast<int>(g));
  } else {
    Status_UL = Board_ArmCmd(G_X.DisableCmd_UL, nullptr, 0, nullptr, 0, nullptr);
    DBG_DEBUG("Genlock %d disabled", static_cast<int>(g));
  }
  return Status_UL;
}

uint32_t CQuarlADrvIF::Board_GetInputFormat(uint32_t g, SDI_VIDEOSTD *pStd_E) {
  if (pStd_E == nullptr)
    return DRV_STS_BAD_ARG;
  *pStd_E = SDI_VIDSTD_INVALID;
  const GENLOCK_DESCRIPTOR &G_X = mpGenlock_X[g & 1];
  // Without a reference the method succeeds and leaves the standard invalid, so a caller has to
  // look at both the status and the standard. The co-processor is not asked at all in that case.
  if ((Gsts() & G_X.RefPresentBit_UL) == 0)
    return DRV_STS_SUCCESS;
  uint32_t Word_UL = 0;
  uint32_t Status_UL = Board_ArmCmd(G_X.InputFormatCmd_UL, nullptr, 0, &Word_UL, 1, nullptr);
  // Only the low 16 bits of the answer carry the format code. On a failed command the output keeps
  // the invalid value set above.
  if (Status_UL == DRV_STS_SUCCESS)
    *pStd_E = LMH2SDI_VideoStd(Word_UL & 0xFFFF);
  return Status_UL;
}

uint32_t CQuarlADrvIF::Board_SetVCXO(uint32_t g, uint32_t Value_UL) {
  return Board_ArmCmd(mpGenlock_X[g & 1].VcxoCmd_UL, &Value_UL, 1, nullptr, 0, nullptr);
}

uint32_t CQuarlADrvIF::Board_LatchPhase() {
  ZEP_OPERATION;
  uint32_t Value_UL = 0;
  // The request bit is an auto-clear one, so there is no matching clear in this method.
  QUARL_TRY(ShadowReg32_SetAutoClearBit(QUARLA_SHADOW_GCMD, GCMD_LATCH_PHASE, &Value_UL));
  // The board clears the busy bit once both phases are latched; a board that
  // never does must not hang its caller under the board lock.
  const uint64_t Start_ULL = GetMilliCount();
  // The busy bit is tested before the clock, so at least one test is made however late the thread
  // gets to run. Removal is checked on each turn, which ends the wait early when the board is
  // gone.
  do {
    if ((Gsts() & GSTS_LATCH_BUSY) == 0)
      return DriverStatus();
    if (IsRemoved())
      return DRV_STS_REMOVED;
  } while (GetMilliCount() - Start_ULL < LATCH_TIMEOUT_MS);
  ZEP_ERROR("Phase latch timed out");
  return DRV_STS_TIMEOUT;
}

// Reports the masked register bits themselves, so a true answer is some non-zero value and not
// necessarily 1. Either pointer may be null.
uint32_t CQuarlADrvIF::Genlock_GetStatus(int32_t *pPresent_i, int32_t *pLocked_i, uint32_t g) {
  const GENLOCK_DESCRIPTOR &G_X = mpGenlock_X[g & 1];
  uint32_t Gsts_UL = Gsts();
  if (pPresent_i)
    *pPresent_i = static_cast<int32_t>(Gsts_UL & G_X.RefPresentBit_UL);
  if (pLocked_i)
    *pLocked_i = static_cast<int32_t>(Gsts_UL & G_X.LockedBit_UL);
  return DriverStatus();
}

uint32_t CQuarlADrvIF::Genlock_SetOffset(uint32_t g, uint32_t Offset_UL) {
  // The circuit is chosen by a flag OR-ed into the value, so the offset must not use that bit.
  // Reading this register offset gives the receive status of channel 0, as GetRxStsReg does, and
  // not the genlock offset.
  return WriteRegister(QUARLA_REG_RX_STATUS_0, Offset_UL | mpGenlock_X[g & 1].OffsetFlag_UL);
}

uint32_t CQuarlADrvIF::Genlock_GetPhase(uint32_t g) {
  // Here an index above 1 is refused with all ones and not wrapped as in the neighbouring methods.
  if (g > 1)
    return 0xFFFFFFFF;
  return ReadRegister(g == 0 ? QUARLA_REG_GNLK_PHASE_0 : QUARLA_REG_GNLK_PHASE_1);
}

uint32_t CQuarlADrvIF::Board_GenlockActivate(uint32_t g, int On_i) {
  uint32_t Value_UL = 0;
  uint32_t Bit_UL = mpGenlock_X[g & 1].ActivateBit_UL;
  return On_i ? ShadowReg32_SetBit(QUARLA_SHADOW_GCMD, Bit_UL, &Value_UL)
              : ShadowReg32_ClrBit(QUARLA_SHADOW_GCMD, Bit_UL, &Value_UL);
}

uint32_t CQuarlADrvIF::Board_SetGenlockClkSrc(uint32_t Source_UL, uint32_t g) {
  ZEP_OPERATION;
  uint32_t Code_UL;
  // Packs the source identifiers into the codes 0 to 7: 0x03000001 becomes 2, for example. An
  // unknown source returns before the register is touched, so the current clock selection stays.
  switch (Source_UL) {
  case 0: Code_UL = 0; break;
  case 0x01000000: Code_UL = 5; break;
  case 0x03000000: Code_UL = 1; break;
  case 0x03000001: Code_UL = 2; break;
  case 0x04000000: Code_UL = 3; break;
  case 0x04000001: Code_UL = 4; break;
  case 0x05000000: Code_UL = 6; break;
  case 0x05000001: Code_UL = 7; break;
  default: return DRV_STS_BAD_ARG;
  }
  const GENLOCK_DESCRIPTOR &G_X = mpGenlock_X[g & 1];
  uint32_t Value_UL = 0;
  // The masked write replaces only this circuit's field; the same register also holds the relay,
  // latch and channel bits used elsewhere.
  QUARL_TRY(ShadowReg32_SetMsk(QUARLA_SHADOW_GCMD, Code_UL << G_X.ClkSrcShift_UL, G_X.ClkSrcMask_UL, &Value_UL));
  DBG_INFO("Genlock%uSource:%08xh", g, Source_UL);
  return DriverStatus();
}

// ---- Timing generators -----------------------------------------------------------------------
uint32_t CQuarlADrvIF::Board_SetupVTG(uint8_t n, const _SETUP_VTG_PARAMS &P_X) {
  // Level B takes precedence over two links when both are set. The link number can be 1 only in
  // these two scenarios and only for the partner channel, so First_UL has no effect on the payload
  // of an ordinary single link.
  int32_t Scenario_i = P_X.LevelB_UL ? 3 : P_X.TwoLinks_UL ? 6 : 1;
  uint32_t Second_UL = Scenario_i == 1 ? 0 : (P_X.FirstLink_UL == 0 ? 1 : 0);
  uint32_t St352_UL = Payload(P_X.VideoStd_UL, P_X.DataFormat_UL, Scenario_i, Second_UL);
  // Tested before the first register access, so a combination without a payload leaves the
  // generator as it was.
  if (St352_UL == SDI_SMPTE_NO_PAYLOAD)
    return DRV_STS_BAD_ARG;
  // Bit 31 of the command register is dropped and raised again ahead of the timing words. The
  // words that follow all go to one address, so their order is the only thing that tells them
  // apart: twelve timing words, then the clock word, then the payload.
  QUARL_TRY(ClrBitTxCmdReg(n, 0x80000000));
  QUARL_TRY(SetBitTxCmdReg(n, 0x80000000));
  uint32_t Timing_UL = P_X.VideoStd_UL;
  // Over two links the timing of the partner standard is used, for example 26 in place of 19 or 36
  // in place of 37. These are the same pairs that Channel_SdiRx_GetStatus tells apart by its
  // variant bits. The payload and the clock choice below keep the original standard.
  if (P_X.TwoLinks_UL) {
    switch (Timing_UL) {
    case 19: Timing_UL = 26; break;
    case 20: Timing_UL = 25; break;
    case 21: Timing_UL = 24; break;
    case 37: Timing_UL = 36; break;
    case 38: Timing_UL = 35; break;
    case 39: Timing_UL = 34; break;
    case 40: Timing_UL = 33; break;
    case 41: Timing_UL = 32; break;
    default: break;
    }
  }
  const uint32_t Port_UL = GetTxCFG_DReg(n);
  // A zero port means the channel has no timing register. Without this test the words below would
  // be written to offset 0.
  if (Port_UL == 0)
    return DRV_STS_BAD_ARG;
  for (int Word_i = 0; Word_i < 12; ++Word_i)
    QUARL_TRY(
        WriteRegister(Port_UL, static_cast<uint32_t>(SDI_GetVtcProg(static_cast<SDI_VIDEOSTD>(Timing_UL), Word_i))));
  SDI_VIDEOSTD Std_E = static_cast<SDI_VIDEOSTD>(P_X.VideoStd_UL);
  // The word is 0 only for a standard with the 1001 clock that is not NTSC; the rest, NTSC
  // included, get 0x20000.
  bool Us_B = SDI_GetVidStdCharacteristics(Std_E, P_X.TwoLinks_UL != 0)->Clock1001_B && !SDI_IsNtsc(Std_E);
  QUARL_TRY(WriteRegister(Port_UL, Us_B ? 0 : 0x20000));
  QUARL_TRY(WriteRegister(Port_UL, St352_UL));
  return DriverStatus();
}

// Programs the master generator of one genlock circuit so that it can run Std_E from a reference
// of GenlockStd_E. Master bit A is cleared first and set again as the last step, so a failure on
// the way leaves it clear.
uint32_t CQuarlADrvIF::Board_SetupMasterVTG(SDI_VIDEOSTD Std_E, SDI_VIDEOSTD GenlockStd_E, uint32_t Divider_UL,
                                            uint32_t g) {
  ZEP_OPERATION;
  const GENLOCK_DESCRIPTOR &G_X = mpGenlock_X[g & 1];
  uint32_t Value_UL = 0;
  QUARL_TRY(ShadowReg32_ClrBit(QUARLA_SHADOW_GCMD, G_X.MasterBitA_UL, &Value_UL));
  // Master bit B is pulsed before the first timing word. As in Board_SetupVTG the words then go to
  // a single address, and nothing may be written there out of turn.
  QUARL_TRY(ShadowReg32_SetBit(QUARLA_SHADOW_GCMD, G_X.MasterBitB_UL, &Value_UL));
  QUARL_TRY(ShadowReg32_ClrBit(QUARLA_SHADOW_GCMD, G_X.MasterBitB_UL, &Value_UL));
  for (int Word_i = 0; Word_i < 12; ++Word_i)
    QUARL_TRY(WriteRegister(G_X.TimingOffset_UL, static_cast<uint32_t>(SDI_GetVtcProg(Std_E, Word_i))));
  int Enable_i = 0;
  uint8_t A_UB = 0, B_UB = 0;
  // A pair of standards that cannot be locked to each other is found only here, after the timing
  // words have gone out. The early return then leaves master bit A clear.
  if (SDI_GetCrossGenlockParam(GenlockStd_E, Std_E, &Enable_i, &A_UB, &B_UB) != 0)
    return DRV_STS_PARAMETERS_MISMATCH;
  uint32_t Cross_UL = 0;
  if (Enable_i) {
    // Bit 16 switches the feature on and the two parameters fill the low bytes: 3 and 5 give
    // 0x10305. Without cross genlocking the word stays 0.
    Cross_UL = 0x10000 | static_cast<uint32_t>(A_UB) << 8 | B_UB;
    DBG_DEBUG("Enable Cross Genlocking (%08xh)", Cross_UL);
  } else
    DBG_DEBUG("No cross genlocking is needed");
  // The master always describes itself as a single link in the 10-bit format, whatever format the
  // channels use.
  uint32_t St352_UL = Payload(static_cast<uint32_t>(Std_E), CORE_DF_YUV422_10, 1, 0);
  if (St352_UL == SDI_SMPTE_NO_PAYLOAD)
    return DRV_STS_FAILED;
  // A divider of 0 sets bit 17, the same bit that Board_SetupVTG writes in its clock word.
  QUARL_TRY(WriteRegister(G_X.TimingOffset_UL, Cross_UL | (Divider_UL == 0 ? 0x20000 : 0)));
  QUARL_TRY(WriteRegister(G_X.TimingOffset_UL, St352_UL));
  QUARL_TRY(ShadowReg32_SetBit(QUARLA_SHADOW_GCMD, G_X.MasterBitA_UL, &Value_UL));
  return DriverStatus();
}

// ---- Colour conversion and delay line ----------------------------------------------------------
uint32_t CQuarlADrvIF::ConfigureCSC(uint8_t n, uint32_t Format_UL, int Hd_i, int Rx_i) {
  // Formats without conversion succeed without a write.
  if (Format_UL != CORE_DF_RGB_32 && Format_UL != CORE_DF_RGBA_32)
    return DRV_STS_SUCCESS;
  // The coefficients are reached through an index and value register pair. The index must be
  // written first, and if that fails the value is not sent, since it would land on a stale index.
  auto Pair = [this](uint32_t Index_UL, uint32_t Value_UL) {
    uint32_t Status_UL = WriteRegister(QUARLA_REG_CSC_INDEX, Index_UL);
    return Status_UL != DRV_STS_SUCCESS ? Status_UL : WriteRegister(QUARLA_REG_CSC_VALUE, Value_UL);
  };
  // The receive side has two banks. Channel 0 uses indexes 0 to 14 and every other channel uses 16
  // to 30, so the other channels share one set and the last start decides it. For n = 2 in HD the
  // second pair writes 0xE581 to index 16.
  if (Rx_i) {
    const uint32_t K0 = Hd_i ? 0xE581 : 0xCC49, K3 = Hd_i ? 0x3BBA6 : 0x397F0, K5 = Hd_i ? 0x3E4BD : 0x3CDF4,
                   K8 = Hd_i ? 0x10EB8 : 0x1024D;
    const uint32_t pIndex_UL[15] = {12, 0, 1, 2, 9, 13, 3, 4, 5, 10, 14, 6, 7, 8, 11};
    const uint32_t pValue_UL[15] = {0x1800, K0, 0x94FD, 0, 0, 0x1F00, K3, 0x94FD, K5, 0, 0x1800, 0, 0x94FD, K8, 0};
    for (int i = 0; i < 15; ++i)
      QUARL_TRY(Pair(pIndex_UL[i] + (n == 0 ? 0 : 16), pValue_UL[i]));
    return DRV_STS_SUCCESS;
  }
  const uint32_t C1 = Hd_i ? 0x3CCEE : 0x3D0E6, C2 = Hd_i ? 0x3FAE2 : 0x3F6EA, C3 = Hd_i ? 0x176C : 0x20E5,
                 C4 = Hd_i ? 0x4E97 : 0x4083, C5 = Hd_i ? 0x7EF : 0xC8B, C6 = Hd_i ? 0x3F313 : 0x3ED0F,
                 C7 = Hd_i ? 0x3D4BD : 0x3DAC1;
  // The transmit coefficients exist once, at indexes 0x20 to 0x2E, and n is not used here. A start
  // with another Hd_i therefore changes the conversion for all transmitters.
  const uint32_t pPairs_UL[15][2] = {{0x2C, 0},  {0x20, 0x3831}, {0x21, C1}, {0x22, C2}, {0x29, 0x800},
                                     {0x2D, 0},  {0x23, C3},     {0x24, C4}, {0x25, C5}, {0x2A, 0x100},
                                     {0x2E, 0},  {0x26, C6},     {0x27, C7}, {0x28, 0x3831}, {0x2B, 0x800}};
  for (const auto &P_UL : pPairs_UL)
    QUARL_TRY(Pair(P_UL[0], P_UL[1]));
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlADrvIF::SetDelayLineRegister(int On_i, uint32_t Delay_UL) {
  ZEP_OPERATION;
  // Bit 0 switches the line on and the delay starts at bit 1: a delay of 2 gives 5. Switching off
  // writes 0 and ignores the delay.
  uint32_t Value_UL = On_i ? 2 * Delay_UL + 1 : 0;
  WriteRegister(QUARLA_REG_DELAY_LINE, Value_UL);
  DBG_DEBUG("Set FPGA_KEY_FRAME_DELAY_MM32 register  = %08x", Value_UL);
  return DRV_STS_SUCCESS;
}

// ---- On-board buffers ------------------------------------------------------------------------
uint32_t CQuarlADrvIF::Helper_GetOnBoardAddress(uint32_t m, uint32_t Channel_UL, uint32_t n, uint32_t k, uint32_t b,
                                                int LevelB_i, bool *pValid_B) {
  ZEP_OPERATION;
  // The flag is only ever lowered here, never raised. A caller has to preset it to true and can
  // then pass the same flag to many calls and test it once at the end.
  bool Ignored_B = true;
  bool &Valid_B = pValid_B ? *pValid_B : Ignored_B;
  // Base addresses for maps 7 and 8, with one column per buffer. Rows 0 and 1 serve map 7 and rows
  // 2 and 3 map 8, for channels 0 and 1; rows 4 to 7 repeat this for level B, for channels 0 and
  // 4.
  static const uint32_t T[8][8] = {
      {0, 0x2000000, 0xC000000, 0xE000000, 0x10000000, 0x12000000, 0x1C000000, 0x1E000000},
      {0x4000000, 0x6000000, 0x8000000, 0xA000000, 0x14000000, 0x16000000, 0x18000000, 0x1A000000},
      {0, 0xC000000, 0x2000000, 0xE000000, 0x10000000, 0x1C000000, 0x12000000, 0x1E000000},
      {0x4000000, 0x8000000, 0x6000000, 0xA000000, 0x14000000, 0x18000000, 0x16000000, 0x1A000000},
      {0, 0xF00000, 0x1E00000, 0x2D00000, 0xC000000, 0xCF00000, 0xDE00000, 0xED00000},
      {0x10000000, 0x10F00000, 0x11E00000, 0x12D00000, 0x1C000000, 0x1CF00000, 0x1DE00000, 0x1ED00000},
      {0, 0xC000000, 0xF00000, 0xCF00000, 0x1E00000, 0xDE00000, 0x2D00000, 0xED00000},
      {0x10000000, 0x1C000000, 0x10F00000, 0x1CF00000, 0x11E00000, 0x1DE00000, 0x12D00000, 0x1ED00000}};
  if (m == 7 || m == 8) {
    uint32_t Base_UL = 0;
    // Stays -1 for a channel that the map does not hold. For map 8, channel 1, buffer 2 and type 1
    // without level B, the row is 3, the base 0x6000000 and the result 0x7000000.
    int Table_i = -1;
    if (!LevelB_i) {
      if (n == 0 || n == 1)
        Table_i = (m == 7 ? 0 : 2) + static_cast<int>(n);
    } else if (n == 0 || n == 4)
      Table_i = (m == 7 ? 4 : 6) + (n == 4 ? 1 : 0);
    // An invalid channel or buffer leaves the base at 0, which is also a real buffer address. The
    // result alone does not show the error, so the flag has to be checked.
    if (Table_i < 0) {
      ZEP_ERROR("Invalid QuarlA board channel index (%d)", static_cast<int>(n));
      Valid_B = false;
    } else if (b > 7) {
      ZEP_ERROR("Invalid QuarlA board buffer index (%d)", static_cast<int>(b));
      Valid_B = false;
    } else
      Base_UL = T[Table_i][b];
    if (!LevelB_i) {
      // The offsets divide the 0x2000000 bytes between two bases into regions for the data types.
      // Type 3 lies below type 1, so the order of the types is not the order in memory.
      static const uint32_t pKind_UL[4] = {0, 0x1000000, 0x1800000, 0x800000};
      if (k > 3) {
        ZEP_ERROR("Invalid data type (%08xh)", k);
        Valid_B = false;
        return Base_UL;
      }
      return Base_UL + pKind_UL[k];
    }
    // Level-B buffers are only 0xF00000 apart, so the regions are smaller and there is no room for
    // a type 3.
    static const uint32_t pKindB_UL[3] = {0, 0x700000, 0xB00000};
    if (k > 2) {
      ZEP_ERROR("Invalid data type (%08xh)", k);
      Valid_B = false;
      return Base_UL;
    }
    return Base_UL + pKindB_UL[k];
  }
  uint32_t Base_UL;
  if (m == 0 || m == 2 || m == 3 || m == 6 || LevelB_i) {
    // Two buffers per channel: the lowest bit of b selects one and the upper bits are ignored, so
    // buffers 0, 2, 4 and 6 share an address. Channel 1 with buffer 1 gives 0x2000000 | 0x4000000
    // = 0x6000000.
    Base_UL = (b & 1) << 25 | n << 26;
    // Moves the transmitters above the receivers by whole channels of 0x4000000: two for level B
    // on map 5, four for map 2 and six for map 3. The other maps add nothing.
    if (Channel_UL == CHANNEL_TX) {
      if (LevelB_i && m == 5)
        Base_UL += 0x8000000;
      else if (m == 2)
        Base_UL += 0x10000000;
      else if (m == 3)
        Base_UL += 0x18000000;
    }
    static const uint32_t pKind_UL[4] = {0, 0x700000, 0xB00000, 0xF00000};
    if (k > 3) {
      ZEP_ERROR("Invalid data type (%08xh)", k);
      return Base_UL;
    }
    return Base_UL + pKind_UL[k];
  }
  if (m == 1 || m == 4 || m == 5) {
    // Four buffers per channel, with the two bits of b placed apart at bits 25 and 28. Transmit
    // adds bit 27, so only channels 0 and 1 fit below it. Channel 1, buffer 3 on transmit gives
    // 0x16000000 + 0x8000000 = 0x1E000000.
    Base_UL = (b & 2) << 24 | (b & 1) << 28 | n << 26;
    if (Channel_UL == CHANNEL_TX)
      Base_UL += 1u << 27;
    static const uint32_t pKind_UL[4] = {0, 0x1000000, 0x1800000, 0x800000};
    if (k > 3) {
      ZEP_ERROR("Invalid data type (%08xh)", k);
      return Base_UL;
    }
    return Base_UL + pKind_UL[k];
  }
  ZEP_ERROR("Invalid on board buffer mapping value (%08xh)", m);
  Valid_B = false;
  return 0xFFFFFFFF;
}

uint32_t CQuarlADrvIF::Board_SetOnBoardBufferBaseAddr(uint32_t Channel_UL, uint8_t n, uint32_t k, uint8_t b,
                                                      uint32_t Address_UL) {
  ZEP_OPERATION;
  // Rows are data types and columns are the even and odd channel of a pair; each of the eight
  // slots appears exactly once.
  static const uint32_t pSlot_UL[4][2] = {{0, 3}, {2, 5}, {1, 4}, {6, 7}};
  uint32_t Slot_UL = pSlot_UL[k & 3][n & 1];
  // The buffer takes bits 0 to 2, the slot bits 3 to 5 and the channel pair bits 9 and up, so b
  // must stay below 8. Type 2 on receive channel 3 with buffer 1 uses slot 4 and gives 0x221, or
  // 0x261 with the direction bit.
  uint32_t Selector_UL = Slot_UL << 3 | static_cast<uint32_t>(n >> 1) << 9 | b;
  // The selector has to precede the address, because the value register applies to whatever was
  // selected last.
  QUARL_TRY(WriteRegister(QUARLA_REG_OBB_SELECT, Selector_UL | (Channel_UL == CHANNEL_RX ? 0x40 : 0x80)));
  QUARL_TRY(WriteRegister(QUARLA_REG_OBB_VALUE, Address_UL));
  DBG_DEBUG("BufferBaseAddr_UL %08x [Channel %s%u - Type %u - Idx %u]", Address_UL,
            Channel_UL == CHANNEL_RX ? "RX" : "TX", static_cast<unsigned>(n), k, static_cast<unsigned>(b));
  return DRV_STS_SUCCESS;
}

// Programs the addresses for a whole group of channels. It first lists the channels of the layout
// and then writes all eight buffers of each data type for each of them.
uint32_t CQuarlADrvIF::Board_SetOnBoardBufferBaseAddr(uint32_t m, uint32_t Channel_UL, uint8_t n, int32_t Second_i,
                                                      int QuadA_i, int TwoLinks_i, int QuadB_i, int LevelB_i) {
  // On maps 7 and 8 the transmit channels start at 1 while the address table starts at 0. Channel
  // 1 therefore takes the addresses of index 0, and its level-B partner 5 those of index 4.
  const uint32_t d = ((m == 7 || m == 8) && Channel_UL == CHANNEL_TX) ? 1 : 0;
  // Data type 3 is programmed only on boards with one of these feature bits; elsewhere it is
  // skipped.
  const bool ExtraKind_B = (mInfo_X.Features_UL & 0x40200) != 0;
  std::vector<uint32_t> Channels;
  Channels.push_back(n);
  if (TwoLinks_i)
    Channels.push_back(n + (LevelB_i ? 4u : 1u));
  // -1 means that there is no second link. Otherwise it is listed with its own partner, found by
  // the same distance as for the first.
  if (Second_i != -1) {
    Channels.push_back(static_cast<uint32_t>(Second_i));
    if (TwoLinks_i)
      Channels.push_back(static_cast<uint32_t>(Second_i) + (LevelB_i ? 4u : 1u));
  }
  if (QuadA_i || QuadB_i) {
    if (TwoLinks_i) {
      Channels.push_back(n + 2);
      Channels.push_back(n + (LevelB_i ? 6u : 3u));
      Channels.push_back(n + 3);
      Channels.push_back(n + (LevelB_i ? 7u : 4u));
    } else {
      Channels.push_back(n + 2);
      Channels.push_back(n + 3);
    }
  }
  for (uint32_t b = 0; b < 8; ++b)
    for (uint32_t Register_UL : Channels) {
      // The check runs as the channels are visited, so those listed before a refused one already
      // have their addresses for buffer 0 written.
      if (Register_UL > 7)
        return DRV_STS_BAD_ARG;
      uint32_t Index_UL = Register_UL >= d ? Register_UL - d : 0;
      for (uint32_t k : {0u, 2u, 1u, 3u}) {
        if (k == 3 && !ExtraKind_B)
          continue;
        QUARL_TRY(Board_SetOnBoardBufferBaseAddr(Channel_UL, static_cast<uint8_t>(Register_UL), k,
                                                 static_cast<uint8_t>(b),
                                                 Helper_GetOnBoardAddress(m, Channel_UL, Index_UL, k, b, LevelB_i)));
      }
    }
  return DRV_STS_SUCCESS;
}

// Writes the addresses of all eight on-board buffers into the user parameters of a buffer queue,
// without touching the board. Helper_GetOnBoardAddress supplies each address, so the result has to
// agree with what Board_SetOnBoardBufferBaseAddr programs for the same layout.
uint32_t CQuarlADrvIF::Helper_FillOnBoardAddresses(uint32_t m, uint32_t Channel_UL, uint8_t n, BUFFERQUEUE_PARAM *pQ_X,
                                               int32_t Second_i, int FourLinks_i, int Merged_i, uint32_t LinePitch_UL,
                                               uint32_t, int Alternate_i, int, int LevelB_i, int FieldMode_i,
                                               uint32_t FieldLines_UL, uint32_t AncLinks_UL) {
  // Channel index used for the address lookup. It is one lower than n for transmit on maps 7 and 8
  // of variant 8, and n itself otherwise; n = 0 is never lowered.
  const uint32_t h = (Channel_UL == CHANNEL_TX && (m == 7 || m == 8) && mInfo_X.Variant_UL == 8 && n > 0) ? n - 1u : n;
  // Shifts the second link by the same amount: n = 1 with second link 2 gives h = 0 and s2 = 1.
  // The tests below look at Second_i and not at s2, so a missing link is still recognised after
  // the shift.
  const int32_t s2 = Second_i - static_cast<int32_t>(n - h);
  auto P = [LevelB_i](uint32_t x) { return x + (LevelB_i ? 4u : 1u); };
  uint32_t *pParam_UL = pQ_X->pUserParam_UL;
  // Address table: word for data type t and slot b at user parameter
  // 74 + 8t + b; per-slot words W0..W6 at 18 + 7b.
  auto Table = [pParam_UL](uint32_t t, uint32_t b) -> uint32_t & { return pParam_UL[74 + 8 * t + b]; };
  // The two areas touch but do not overlap: the last per-slot word is 18 + 7 * 7 + 6 = 73 and the
  // table begins at 74. Its highest entry used is 74 + 8 * 27 + 7 = 297, so the parameter array
  // needs at least 298 words.
  auto W = [pParam_UL](uint32_t b, uint32_t w) -> uint32_t & { return pParam_UL[18 + 7 * b + w]; };
  // One flag for all lookups, since the helper only lowers it.
  bool Valid_B = true;
  for (uint32_t b = 0; b < 8; ++b) {
    auto A = [&](uint32_t x, uint32_t k) { return Helper_GetOnBoardAddress(m, Channel_UL, x, k, b, LevelB_i, &Valid_B); };
    // In alternate mode the odd buffers swap the two links of a pair. The table then holds the
    // partner's address and the per-slot words hold the other one.
    const bool Odd_B = (b & 1) && Alternate_i;
    uint32_t v = Odd_B ? P(h) : h;
    // Link l uses the types 3l to 3l + 2 for kinds 0 to 2, its level-B partner uses the same
    // numbers plus 12, and kind 3 sits at 24 + l. Link 2 thus has kind 0 at 6 and kind 3 at 26.
    Table(0, b) = A(v, 0);
    Table(24, b) = A(v, 3);
    if (Second_i != -1) {
      uint32_t s = Odd_B ? P(static_cast<uint32_t>(s2)) : static_cast<uint32_t>(s2);
      Table(3, b) = A(s, 0);
      Table(25, b) = A(s, 3);
    }
    if (FourLinks_i) {
      uint32_t q1 = Odd_B ? (LevelB_i ? h + 6 : h + 3) : h + 2;
      uint32_t q2 = Odd_B ? (LevelB_i ? h + 7 : h + 4) : h + 3;
      Table(6, b) = A(q1, 0);
      Table(26, b) = A(q1, 3);
      Table(9, b) = A(q2, 0);
      Table(27, b) = A(q2, 3);
    }
    // Kinds 1 and 2 use h for even and odd buffers alike; only kinds 0 and 3 follow the
    // alternation.
    Table(2, b) = A(h, 2);
    Table(1, b) = A(h, 1);
    if (LevelB_i) {
      Table(14, b) = A(h + 4, 2);
      Table(13, b) = A(h + 4, 1);
    }
    // The link count works in steps: 2 and 3 both fill two links, and only 4 or more adds the
    // third and fourth.
    if (AncLinks_UL > 1) {
      Table(5, b) = A(h + 1, 2);
      Table(4, b) = A(h + 1, 1);
      if (LevelB_i) {
        Table(17, b) = A(h + 5, 2);
        Table(16, b) = A(h + 5, 1);
      }
    }
    if (AncLinks_UL > 3) {
      Table(8, b) = A(h + 2, 2);
      Table(7, b) = A(h + 2, 1);
      Table(11, b) = A(h + 3, 2);
      Table(10, b) = A(h + 3, 1);
      if (LevelB_i) {
        Table(20, b) = A(h + 6, 2);
        Table(19, b) = A(h + 6, 1);
        Table(23, b) = A(h + 7, 2);
        Table(22, b) = A(h + 7, 1);
      }
    }
    // Field mode takes precedence over the alternate and merged layouts and fills only the first
    // per-slot word of each buffer.
    if (FieldMode_i) {
      bool Round_B = (LinePitch_UL % 64) != 0;
      // Rounds the pitch up to a multiple of 64, so 1930 becomes 1984 while 1920 stays. With 540
      // field lines of pitch 1984 the word lies 1071360 bytes past the start of the buffer.
      uint32_t Pitch_UL = Round_B ? (LinePitch_UL + 63) / 64 * 64 : LinePitch_UL;
      W(b, 0) = A(Round_B ? h : n, 0) + FieldLines_UL * Pitch_UL;
    } else if (Alternate_i && Merged_i) {
      // Channel offsets of the seven links that are not in the table entry for kind 0. Columns are
      // even buffers with and without level B, then odd buffers with and without it. An even
      // level-B buffer has channel 0 in the table and lists 1, 4, 5, 2, 3, 6, 7 here; an odd one
      // has 4 in the table and lists the rest.
      static const uint32_t pTable_UL[7][4] = {{1, 2, 5, 3}, {4, 1, 0, 0}, {5, 3, 1, 2}, {2, 4, 6, 5},
                                               {3, 6, 7, 7}, {6, 5, 2, 4}, {7, 7, 3, 6}};
      uint32_t Column_UL = ((b & 1) ? 2 : 0) + (LevelB_i ? 0 : 1);
      for (uint32_t w = 0; w < 7; ++w)
        W(b, w) = A(h + pTable_UL[w][Column_UL], 0);
    } else if (Alternate_i) {
      bool Even_B = (b & 1) == 0;
      // The counterpart of the swap above: where the table has the first link this word has its
      // partner, and the reverse for odd buffers.
      W(b, 0) = A(Even_B ? P(h) : h, 0);
      if (Second_i != -1)
        W(b, 1) = Even_B ? A(P(static_cast<uint32_t>(s2)), 0) : A(static_cast<uint32_t>(s2), 0);
      if (FourLinks_i) {
        W(b, 2) = Even_B ? A(LevelB_i ? h + 6 : h + 3, 0) : A(h + 2, 0);
        W(b, 3) = Even_B ? A(LevelB_i ? h + 7 : h + 4, 0) : A(h + 3, 0);
      }
    } else if (Merged_i) {
      // In merged mode without alternation link 0 is already in the table, so the words carry
      // links 1 to 3.
      W(b, 0) = A(h + 1, 0);
      W(b, 1) = A(h + 2, 0);
      W(b, 2) = A(h + 3, 0);
    }
  }
  // The loop runs to the end even after an invalid lookup, so on failure the parameters are filled
  // but must not be used.
  return Valid_B ? DRV_STS_SUCCESS : DRV_STS_BAD_ARG;
}

// ---- Bypass relays ----------------------------------------------------------------------------
uint32_t CQuarlADrvIF::RelayId2GcmdBit(uint32_t Id_UL, uint32_t Variant_UL) {
  // Returns 0 for a relay that the variant does not have. Ids 0 and 1 and ids 2 and 3 use the same
  // two bits, but on different variants.
  switch (Id_UL) {
  case 0: return (Variant_UL == 5 || Variant_UL == 7 || Variant_UL == 8) ? 0x4 : 0;
  case 1: return Variant_UL == 7 ? 0x8 : 0;
  case 2: return Variant_UL == 3 ? 0x4 : 0;
  case 3: return Variant_UL == 3 ? 0x8 : 0;
  default: return 0;
  }
}
uint32_t CQuarlADrvIF::RelayId2GstsBit(uint32_t Id_UL, uint32_t Variant_UL) {
  // Each status bit lies four places above its command bit, so 0x4 is read back at 0x40 and 0x8 at
  // 0x80.
  return RelayId2GcmdBit(Id_UL, Variant_UL) << 4;
}
uint32_t CQuarlADrvIF::Board_SetBypassRelay(uint32_t Id_UL, int On_i) {
  uint32_t Bit_UL = RelayId2GcmdBit(Id_UL, mInfo_X.Variant_UL);
  uint32_t Value_UL = 0;
  // The relay is engaged while its command bit is clear.
  return On_i ? ShadowReg32_ClrBit(QUARLA_SHADOW_GCMD, Bit_UL, &Value_UL)
              : ShadowReg32_SetBit(QUARLA_SHADOW_GCMD, Bit_UL, &Value_UL);
}
// Reads the relay state from the status register and not from the shadow, with the same inverted
// sense as the setter. An id without a bit on this variant gives an empty mask and so reports 1.
uint32_t CQuarlADrvIF::Board_GetBypassRelay(uint32_t Id_UL, int32_t *pOn_i) {
  if (pOn_i == nullptr)
    return DRV_STS_BAD_ARG;
  *pOn_i = (Gsts() & RelayId2GstsBit(Id_UL, mInfo_X.Variant_UL)) == 0 ? 1 : 0;
  return DRV_STS_SUCCESS;
}

// ---- HDMI monitoring ---------------------------------------------------------------------------
uint32_t CQuarlADrvIF::Board_ARMStartHDMI(uint32_t Source_UL, uint32_t Format_UL, SDI_VIDEOSTD Std_E) {
  ZEP_OPERATION;
  if (!Board_HasArm()) {
    ZEP_ERROR("Cannot execute %s because the board has no ARM", __func__);
    return DRV_STS_FEATURE_NOT_AVAILABLE;
  }
  uint32_t Value_UL = 0;
  QUARL_TRY(ShadowReg32_SetBit(QUARLA_SHADOW_HDMI, HDMI_ENABLE, &Value_UL));
  uint32_t Selector_UL;
  // Variant 6 numbers its sources from 2 to 5 and maps them in order, so source 3 gives selector
  // 2. The result is always even and below 8, which fits the two-bit field.
  if (mInfo_X.Variant_UL == 6) {
    if (Source_UL < 2 || Source_UL > 5)
      return DRV_STS_BAD_ARG;
    Selector_UL = (Source_UL - 2) * 2;
  } else {
    // On the other variants the two middle sources change places: source 1 gives 4 and source 2
    // gives 2.
    static const uint32_t pSelector_UL[4] = {0, 4, 2, 6};
    if (Source_UL > 3)
      return DRV_STS_BAD_ARG;
    Selector_UL = pSelector_UL[Source_UL];
  }
  QUARL_TRY(ShadowReg32_SetMsk(QUARLA_SHADOW_HDMI, Selector_UL, HDMI_SOURCE_MASK, &Value_UL));
  int32_t Code_i = SDI2HDMI_VideoStd(Std_E);
  // A standard without an HDMI code is sent as 0 and not refused. Bit 16 tells the co-processor
  // that the picture is RGB.
  uint32_t Word_UL = (Code_i == -1 ? 0u : static_cast<uint32_t>(Code_i)) | (Format_UL == CORE_DF_RGB_32 ? 0x10000 : 0);
  return Board_ArmCmd(ARM_CMD_HDMI_START, &Word_UL, 1, nullptr, 0, nullptr);
}
uint32_t CQuarlADrvIF::Board_ARMStopHDMI() {
  uint32_t Value_UL = 0;
  // The output is disabled before the co-processor is told to stop. If the register write fails,
  // the stop command is not sent.
  QUARL_TRY(ShadowReg32_ClrBit(QUARLA_SHADOW_HDMI, HDMI_ENABLE, &Value_UL));
  return Board_ArmCmd(ARM_CMD_HDMI_STOP, nullptr, 0, nullptr, 0, nullptr);
}
uint32_t CQuarlADrvIF::Board_GetHDMISts(uint32_t *pStatus_UL) {
  return Board_ArmCmd(ARM_CMD_HDMI_STATUS, nullptr, 0, pStatus_UL, 1, nullptr);
}
uint32_t CQuarlADrvIF::Board_ReadHDMIEDID(uint8_t *pEdid_UB) {
  if (pEdid_UB == nullptr)
    return DRV_STS_BAD_ARG;
  // Receives 64 words, or 256 bytes, so the caller's buffer must hold at least that many. The
  // detour through a local array means the caller's buffer changes only when the command
  // succeeded.
  uint32_t pWords_UL[64] = {};
  uint32_t Status_UL = Board_ArmCmd(ARM_CMD_HDMI_EDID, nullptr, 0, pWords_UL, 64, nullptr);
  if (Status_UL == DRV_STS_SUCCESS)
    std::memcpy(pEdid_UB, pWords_UL, sizeof(pWords_UL));
  return Status_UL;
}

// ---- GPIO and switch of the companion card ---------------------------------------------------
uint32_t CQuarlADrvIF::Board_SetGpioState(uint32_t Gpio_UL, uint32_t State_UL) {
  if (!CompanionCardPresent())
    return DRV_STS_BAD_STATE;
  if (Gpio_UL >= 4)
    return DRV_STS_BAD_ARG;
  uint32_t Value_UL = 0;
  QUARL_TRY(ShadowReg32_Get(QUARLA_SHADOW_GPIO, &Value_UL));
  // Only a line configured as an output can be driven, so Board_SetGpioDirection has to be called
  // with 1 first. For an input the call is refused with a mismatch and the level bits stay
  // unchanged.
  if ((Value_UL & (1u << Gpio_UL)) == 0)
    return DRV_STS_PARAMETERS_MISMATCH;
  if (State_UL > 1)
    return DRV_STS_BAD_ARG;
  return State_UL ? ShadowReg32_SetBit(QUARLA_SHADOW_GPIO, 0x10u << Gpio_UL, &Value_UL)
                  : ShadowReg32_ClrBit(QUARLA_SHADOW_GPIO, 0x10u << Gpio_UL, &Value_UL);
}
uint32_t CQuarlADrvIF::Board_GetGpioState(uint32_t Gpio_UL, uint32_t *pState_UL) {
  if (!CompanionCardPresent())
    return DRV_STS_BAD_STATE;
  if (pState_UL == nullptr || Gpio_UL > 3)
    return DRV_STS_BAD_ARG;
  uint32_t Value_UL = 0;
  QUARL_TRY(ShadowReg32_Get(QUARLA_SHADOW_GPIO, &Value_UL));
  // For an output this reports the level last requested, taken from the shadow; only an input is
  // read from the board.
  if (Value_UL & (1u << Gpio_UL))
    *pState_UL = (Value_UL >> (4 + Gpio_UL)) & 1;
  else
    *pState_UL = (ReadRegister(QUARLA_REG_GPIO_IN) >> Gpio_UL) & 1;
  return DRV_STS_SUCCESS;
}
uint32_t CQuarlADrvIF::Board_SetGpioDirection(uint32_t Gpio_UL, uint32_t Direction_UL) {
  if (!CompanionCardPresent())
    return DRV_STS_BAD_STATE;
  if (Gpio_UL >= 4 || Direction_UL > 1)
    return DRV_STS_BAD_ARG;
  uint32_t Value_UL = 0;
  // Changes the direction bit alone. The level bit keeps its value, so a line turned into an
  // output takes the level already held there; that level cannot be set beforehand, as
  // Board_SetGpioState refuses inputs.
  return Direction_UL ? ShadowReg32_SetBit(QUARLA_SHADOW_GPIO, 1u << Gpio_UL, &Value_UL)
                      : ShadowReg32_ClrBit(QUARLA_SHADOW_GPIO, 1u << Gpio_UL, &Value_UL);
}
uint32_t CQuarlADrvIF::Board_GetGpioDirection(uint32_t Gpio_UL, uint32_t *pDirection_UL) {
  if (!CompanionCardPresent())
    return DRV_STS_BAD_STATE;
  if (pDirection_UL == nullptr || Gpio_UL > 3)
    return DRV_STS_BAD_ARG;
  uint32_t Value_UL = 0;
  QUARL_TRY(ShadowReg32_Get(QUARLA_SHADOW_GPIO, &Value_UL));
  *pDirection_UL = (Value_UL >> Gpio_UL) & 1;
  return DRV_STS_SUCCESS;
}
uint32_t CQuarlADrvIF::Board_SetSwitchPosition(uint32_t Switch_UL, uint32_t Position_UL) {
  if (!CompanionCardPresent())
    return DRV_STS_BAD_STATE;
  // There is a single switch, so 0 is the only index accepted.
  if (Switch_UL != 0 || Position_UL > 1)
    return DRV_STS_BAD_ARG;
  uint32_t Value_UL = 0;
  return Position_UL ? ShadowReg32_SetBit(QUARLA_SHADOW_GPIO, SWITCH_BIT, &Value_UL)
                     : ShadowReg32_ClrBit(QUARLA_SHADOW_GPIO, SWITCH_BIT, &Value_UL);
}
// The position is read back from the bit the setter drives.
uint32_t CQuarlADrvIF::Board_GetSwitchPosition(uint32_t Switch_UL, uint32_t *pPosition_UL) {
  if (!CompanionCardPresent())
    return DRV_STS_BAD_STATE;
  if (Switch_UL != 0 || pPosition_UL == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t Value_UL = 0;
  QUARL_TRY(ShadowReg32_Get(QUARLA_SHADOW_GPIO, &Value_UL));
  *pPosition_UL = (Value_UL & SWITCH_BIT) ? 1 : 0;
  return DRV_STS_SUCCESS;
}

} // namespace CQuarlADrvIF_NS
