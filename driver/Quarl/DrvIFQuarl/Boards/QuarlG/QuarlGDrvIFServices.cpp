/*
 * Turns board-level requests (relay, loopback, phase latch, time, watchdog, channel command words)
 * into accesses on the base driver interface. Commands change bits of shadow registers, status
 * comes from a register read at BAR 1 offset 0 or from driver properties, and the LTC packet comes
 * through its own device control call. Masks that differ by model are looked up in the register
 * map at each call. A few getters return the value itself and keep one value for failure: all ones
 * for the RX phase and the DIP switch, 0 for the DDR address.
 */
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/CoreLowLatency.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrv_RegistersMap.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvProtocol.h"

#include <chrono>

// Every line of the file names the driver-interface module, as its error lines do.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "QuarlGDrvIF"

using namespace SkelDrvProtocol_NS;

namespace CQuarlGDrvIF_NS {

namespace {

// GCMD and WATCHDOG are shadow-register indices, not bus offsets: they go only to the ShadowReg32
// calls, while Register_Get takes a BAR and an offset.
constexpr uint32_t GCMD = 1;
constexpr uint32_t WATCHDOG = 18;
constexpr uint32_t GSTS_PHASE_BUSY = 0x200;
constexpr uint32_t GSTS_COMPANION_CARD = 0x1000000;
// Loopback 1 sits at different positions in the two words: bit 27 when read from the status word,
// bit 28 when written to the command word. The two constants cannot stand in for each other.
constexpr uint32_t GSTS_FPGA_LOOPBACK_1_DISABLED = 0x8000000;
constexpr uint32_t GCMD_FPGA_LOOPBACK_1_DISABLE = 0x10000000;
constexpr uint32_t DIP_SWITCH_OFFSET = 0x80;
constexpr uint32_t PROP_WATCHDOG_TRIGGERED = 352;
constexpr uint32_t PROP_TIME_FREQUENCY = 372;
constexpr uint32_t PROP_DDR_DATA_MAX_ADDRESS = 373;
// One tick is 128 ns. The constant is a double because of the half tick, so both conversions that
// use it end in a truncating cast.
constexpr double WATCHDOG_TICKS_PER_MS = 7812.5;

} // namespace

uint32_t CQuarlGDrvIF::RelayId2GcmdBit(uint32_t Relay_UL) const {
  return Relay_UL == 0 ? QUARLG_MASK(Model(), BRD_GCMD_RELAY_PAIR_0) : 0;
}
uint32_t CQuarlGDrvIF::RelayId2GstsBit(uint32_t Relay_UL) const {
  return Relay_UL == 0 ? QUARLG_MASK(Model(), BRD_GSTS_RELAY_STS) : 0;
}

uint32_t CQuarlGDrvIF::Board_SetBypassRelay(uint32_t Relay_UL, int Enable_i) {
  // A relay other than 0 yields an empty mask, so the shadow call below is still made but names no
  // bit, and its status is what the caller gets.
  const uint32_t Bit_UL = RelayId2GcmdBit(Relay_UL);
  return Enable_i ? ShadowReg32_SetBit(GCMD, Bit_UL, nullptr) : ShadowReg32_ClrBit(GCMD, Bit_UL, nullptr);
}

uint32_t CQuarlGDrvIF::Board_GetBypassRelay(uint32_t Relay_UL, int32_t *pEnable_i) {
  if (pEnable_i == nullptr)
    return DRV_STS_BAD_ARG;
  // The output is written only after a good read. An unknown relay is not refused: it reads as 0
  // with success.
  uint32_t Gsts_UL = 0;
  // A status word that cannot be read says nothing of the relay.
  if (const uint32_t Status_UL = Register_Get(1, 0, &Gsts_UL))
    return Status_UL;
  *pEnable_i = Relay_UL == 0 && (Gsts_UL & RelayId2GstsBit(0)) ? 1 : 0;
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlGDrvIF::Board_SetFPGALoopback(int Enable_i, uint32_t Index_UL) {
  // Loopback 0 takes its mask from the map because it can vary by model; loopback 1 has one fixed
  // bit. Another index is refused before a register is touched.
  uint32_t Bit_UL = 0;
  if (Index_UL == 0)
    Bit_UL = QUARLG_MASK(Model(), BRD_GCMD_SDI_FPGA_LOOPBACK_DISABLE);
  else if (Index_UL == 1)
    Bit_UL = GCMD_FPGA_LOOPBACK_1_DISABLE;
  else
    return DRV_STS_BAD_ARG;
  // The loopback runs while its disable bit is clear.
  return Enable_i ? ShadowReg32_ClrBit(GCMD, Bit_UL, nullptr) : ShadowReg32_SetBit(GCMD, Bit_UL, nullptr);
}

uint32_t CQuarlGDrvIF::Board_GetFPGALoopbackState(int32_t *pEnable_i, uint32_t Index_UL) {
  if (Index_UL > 1 || pEnable_i == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t Gsts_UL = 0;
  // Unread, the disable bits would read clear: every loopback "on".
  if (const uint32_t Status_UL = Register_Get(1, 0, &Gsts_UL))
    return Status_UL;
  // For loopback 0 the command word's mask is applied to the status word as well; loopback 1 has
  // its own status bit. Both are disable bits, hence the inverted result: bit set gives 0, bit
  // clear gives 1.
  const uint32_t Bit_UL =
      Index_UL == 0 ? QUARLG_MASK(Model(), BRD_GCMD_SDI_FPGA_LOOPBACK_DISABLE) : GSTS_FPGA_LOOPBACK_1_DISABLED;
  *pEnable_i = (Gsts_UL & Bit_UL) ? 0 : 1;
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlGDrvIF::LatchPhase() {
  ZEP_OPERATION;
  // If this request is refused the wait is skipped, since a busy bit that reads clear would then
  // say nothing about a latch.
  uint32_t Status_UL = ShadowReg32_SetAutoClearBit(GCMD, QUARLG_MASK(Model(), BRD_GCMD_RX_PHASE_LATCH), nullptr);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // The caller holds the board lock: a board that never clears the busy bit
  // must not keep it for ever.
  const auto Deadline_X = std::chrono::steady_clock::now() + std::chrono::milliseconds(LATCH_PHASE_TIMEOUT_MS);
  for (;;) {
    uint32_t Gsts_UL = 0;
    // An unread status word is no latch done.
    if (const uint32_t Status_UL = Register_Get(1, 0, &Gsts_UL))
      return Status_UL;
    // The busy bit is tested before the clock, so the status word is read at least once, and a
    // read that shows the latch done counts even when it comes after the deadline. The loop polls
    // without sleeping.
    if ((Gsts_UL & GSTS_PHASE_BUSY) == 0)
      return DRV_STS_SUCCESS;
    if (std::chrono::steady_clock::now() >= Deadline_X) {
      ZEP_ERROR_AS("QuarlGDrvIF", "The RX phase latch did not complete within %u ms", LATCH_PHASE_TIMEOUT_MS);
      return DRV_STS_TIMEOUT;
    }
  }
}

uint32_t CQuarlGDrvIF::GetRxPhase(uint32_t Rx_UL) {
  ZEP_OPERATION;
  // An unsupported index gives the same all-ones value as a failed read; only the logged error
  // tells them apart.
  if (Rx_UL != 0) {
    ZEP_ERROR_AS("QuarlGDrvIF", "Unsupported RX index (%08xh)", Rx_UL);
    return 0xFFFFFFFF;
  }
  // 0xFFFFFFFF when the register cannot be read, as a register handle gives.
  uint32_t Value_UL = 0;
  if (Register_Get(QUARLG_BAR(Model(), SDI_RX_PHS), QUARLG_OFFSET(Model(), SDI_RX_PHS), &Value_UL) != DRV_STS_SUCCESS)
    return 0xFFFFFFFF;
  return Value_UL;
}

uint32_t CQuarlGDrvIF::Board_DetectCompanionCard(uint32_t Card_UL, int32_t *pPresent_i) {
  if (Card_UL != 0 || pPresent_i == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t Gsts_UL = 0;
  if (const uint32_t Status_UL = Register_Get(1, 0, &Gsts_UL))
    return Status_UL;
  *pPresent_i = (Gsts_UL & GSTS_COMPANION_CARD) ? 1 : 0;
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlGDrvIF::GetDIPSwitchValue() {
  // 0xFFFFFFFF (no 4-bit value) when the register cannot be read.
  uint32_t Value_UL = 0;
  if (Register_Get(1, DIP_SWITCH_OFFSET, &Value_UL) != DRV_STS_SUCCESS)
    return 0xFFFFFFFF;
  return Value_UL & 0xF;
}

uint32_t CQuarlGDrvIF::GetDDRDataMaxAddress() {
  ZEP_OPERATION;
  uint32_t Value_UL = 0;
  if (DriverProperty_GetValue(PROP_DDR_DATA_MAX_ADDRESS, &Value_UL) != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS("QuarlGDrvIF", "Couldn't get QUARLGDRV_PROPERTIES_DDR_DATA_MAX_ADDRESS driver property");
    // Zero stands for failure here, so a caller cannot tell it from a property that holds 0.
    return 0;
  }
  return Value_UL;
}

uint32_t CQuarlGDrvIF::Board_GetBrdTimeClockFrequency(uint32_t *pFrequency_UL) {
  ZEP_OPERATION;
  if (pFrequency_UL == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t Status_UL = DriverProperty_GetValue(PROP_TIME_FREQUENCY, pFrequency_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR_AS("QuarlGDrvIF", "Couldn't get timestamp clock frequency from driver properties");
  return Status_UL;
}

uint32_t CQuarlGDrvIF::Board_GetLtcPacket(uint64_t *pLtc_ULL, uint8_t *pStatus_UB) {
  ZEP_OPERATION;
  // 20 bytes travel; the size word is the whole record's, as the driver
  // checks it.
  IOCTL_LTC_PARAM Param_X = {};
  Param_X.Size_ULL = sizeof(Param_X);
  uint32_t Status_UL = DeviceIOCtl(IOCTL_LTC, &Param_X, sizeof(Param_X), &Param_X, sizeof(Param_X));
  DBG_INFO("LTC status %u", Param_X.Info_UB);
  DBG_INFO("LTC value %llu", static_cast<unsigned long long>(Param_X.Bits_ULL));
  // Both outputs are optional and are filled before the status is returned, whatever that status
  // is. The caller must check the status before using them; Board_GetTimeCode does so.
  if (pLtc_ULL != nullptr)
    *pLtc_ULL = Param_X.Bits_ULL;
  if (pStatus_UB != nullptr)
    *pStatus_UB = Param_X.Info_UB;
  return Status_UL;
}

uint32_t CQuarlGDrvIF::Board_GetTimeCode(int32_t *pLocked_i, float *pRate_f, uint64_t *pLtc_ULL) {
  if (pLocked_i == nullptr || pRate_f == nullptr || pLtc_ULL == nullptr)
    return DRV_STS_BAD_ARG;
  uint8_t Info_UB = 0;
  uint32_t Status_UL = Board_GetLtcPacket(pLtc_ULL, &Info_UB);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  *pLocked_i = Info_UB & 1;
  // Bit 0 is the lock, bits 1 and 2 the rate code. An information byte of 5 (binary 101) gives
  // locked 1 and code 2, so 25 frames per second. Code 0 has no rate and fails, although the lock
  // and the LTC value have been written by then.
  switch ((Info_UB >> 1) & 3) {
  case 1: *pRate_f = 30.0f; return DRV_STS_SUCCESS;
  case 2: *pRate_f = 25.0f; return DRV_STS_SUCCESS;
  case 3: *pRate_f = 24.0f; return DRV_STS_SUCCESS;
  default: return DRV_STS_FAILED;
  }
}

uint32_t CQuarlGDrvIF::Board_GetBrdTime(uint64_t *pTime_ULL) {
  // The latch request must come before the two reads, which fetch the halves of one 64-bit time
  // separately.
  uint32_t Status_UL = ShadowReg32_SetBit(GCMD, QUARLG_MASK(Model(), BRD_GCMD_BOARD_TS_LATCH), nullptr);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  uint32_t Msb_UL = *QUARLG_REGISTER(*this, Model(), BRD_BOARD_TS_MSB);
  uint32_t Lsb_UL = *QUARLG_REGISTER(*this, Model(), BRD_BOARD_TS_LSB);
  if (pTime_ULL != nullptr)
    *pTime_ULL = (static_cast<uint64_t>(Msb_UL) << 32) | Lsb_UL;
  // Reading through a register handle yields a value and no status, so the driver's own status is
  // returned to cover the two reads.
  return DriverStatus();
}

uint32_t CQuarlGDrvIF::Board_WatchdogEnable(uint32_t PeriodMs_UL, int Passthrough_i) {
  const uint32_t M = Model();
  // The old trigger mark is cleared and the register is zeroed first, so the new period and type
  // are written to a watchdog that is switched off.
  DriverProperty_SetValue(PROP_WATCHDOG_TRIGGERED, 0);
  uint32_t Status_UL = ShadowReg32_Set(WATCHDOG, 0);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // A period of 100 ms gives 781250 ticks (0xBEBC2); a fraction of a tick is cut. The mask below
  // keeps only the bits that fit the timeout field. The type field is 2 with passthrough and 1
  // without.
  const uint32_t Ticks_UL = static_cast<uint32_t>(static_cast<uint64_t>(PeriodMs_UL * WATCHDOG_TICKS_PER_MS));
  const uint32_t Word_UL = (Ticks_UL & QUARLG_MASK(M, BRD_WATCHDOG_TIMEOUT_VALUE)) |
                           QUARLG_MASK(M, BRD_WATCHDOG_ENABLE) |
                           QUARLG_PUT_FIELD(M, BRD_WATCHDOG_WATCHDOG_TYPE, Passthrough_i ? 2u : 1u);
  return ShadowReg32_Set(WATCHDOG, Word_UL);
}

uint32_t CQuarlGDrvIF::Board_WatchdogDisable() {
  DriverProperty_SetValue(PROP_WATCHDOG_TRIGGERED, 0);
  return ShadowReg32_Set(WATCHDOG, 0);
}

uint32_t CQuarlGDrvIF::Board_WatchdogArm() {
  // Re-arming is a pulse: the bit is set, then cleared, and the rest of the watchdog word keeps
  // its period and type.
  const uint32_t Bit_UL = QUARLG_MASK(Model(), BRD_WATCHDOG_RE_ARM);
  uint32_t Status_UL = ShadowReg32_SetBit(WATCHDOG, Bit_UL, nullptr);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  Status_UL = ShadowReg32_ClrBit(WATCHDOG, Bit_UL, nullptr);
  // The trigger mark is cleared even when lowering the bit failed, but not when raising it failed,
  // as that returned earlier.
  DriverProperty_SetValue(PROP_WATCHDOG_TRIGGERED, 0);
  return Status_UL;
}

uint32_t CQuarlGDrvIF::Board_WatchdogTimerRegister(uint32_t *pPeriodMs_UL) {
  if (pPeriodMs_UL == nullptr)
    return DRV_STS_BAD_ARG;
  // The caller's variable first receives the raw register word and is then converted in place, so
  // a word with 781250 ticks ends as 100.
  uint32_t Status_UL = ShadowReg32_Get(WATCHDOG, pPeriodMs_UL);
  *pPeriodMs_UL =
      static_cast<uint32_t>((*pPeriodMs_UL & QUARLG_MASK(Model(), BRD_WATCHDOG_TIMEOUT_VALUE)) / WATCHDOG_TICKS_PER_MS);
  return Status_UL;
}

uint32_t CQuarlGDrvIF::Board_WatchdogHasTriggered(uint32_t *pTriggered_UL) {
  if (pTriggered_UL == nullptr)
    return DRV_STS_BAD_ARG;
  // This is the property that enabling, disabling and arming the watchdog set to 0, so a mark
  // lasts only until one of those calls.
  return DriverProperty_GetValue(PROP_WATCHDOG_TRIGGERED, pTriggered_UL);
}

uint32_t CQuarlGDrvIF::FillTXDriverProperties(uint32_t Channel_UL, uint32_t /*Format_UL*/, uint32_t Value_UL,
                                              uint32_t Llm_UL, uint32_t Flag_UL, uint32_t NoFilled_UL,
                                              uint32_t /*Spare_UL*/, uint32_t Top_UL) {
  if (Channel_UL > 11)
    return DRV_STS_BAD_ARG;
  // The state word is built up from the on-board buffer count: bits 4 to 8 hold the count, 16 to
  // 19 the mode, 24 to 27 the count less one, 28 the flag, and the top value starts at bit 29.
  // With a count of 4, mode 1 and no flag, value or top, it is 0x3010040.
  const uint32_t n = LowLatencyNumberOfBuffersOnBoard(static_cast<_CORE_LLM>(Llm_UL));
  uint32_t State_UL = (n << 4) & 0x1F0;
  // All ones means that no value is given: the per-channel property then keeps its content and bit
  // 0 of the state stays clear.
  if (Value_UL != 0xFFFFFFFF) {
    DriverProperty_SetValue(196 + Channel_UL, Value_UL);
    State_UL |= 1;
  }
  if (Flag_UL != 0 || Llm_UL != 0) {
    if (Flag_UL != 0) {
      // With the flag set the mode is stored one higher, so mode 0 can be told from no mode at
      // all. A mode of 3 or more adds no mode bits here, only the flag bit.
      static constexpr uint32_t BITS[3] = {0x10000, 0x20000, 0x30000};
      if (Llm_UL < 3)
        State_UL |= BITS[Llm_UL];
      State_UL |= 0x10000000;
    } else {
      State_UL |= (Llm_UL << 16) & 0xF0000;
    }
    State_UL |= ((n - 1) << 24) & 0xF000000;
  }
  // The initial filling is half the buffers (4 gives 2), or 0 when the caller asks for none. It is
  // written before the state word, and a refusal here leaves the state word as it was.
  uint32_t Status_UL = DriverProperty_SetValue(137 + Channel_UL, NoFilled_UL == 0 ? n / 2 : 0);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  Status_UL = DriverProperty_SetValue(77 + Channel_UL, State_UL | (Top_UL << 29));
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  return DriverProperty_SetValue(162 + Channel_UL, 0);
}

uint32_t CQuarlGDrvIF::SetBitTxCmdReg(uint32_t Channel_UL, uint32_t Mask_UL) {
  // Transmit command words are shadow registers 6 to 17 for channels 0 to 11. A higher channel
  // would reach a register that belongs to something else.
  return Channel_UL > 11 ? static_cast<uint32_t>(DRV_STS_BAD_ARG)
                         : ShadowReg32_SetBit(6 + Channel_UL, Mask_UL, nullptr);
}
uint32_t CQuarlGDrvIF::ClrBitTxCmdReg(uint32_t Channel_UL, uint32_t Mask_UL) {
  return Channel_UL > 11 ? static_cast<uint32_t>(DRV_STS_BAD_ARG)
                         : ShadowReg32_ClrBit(6 + Channel_UL, Mask_UL, nullptr);
}


namespace {
// Channels 0 to 11 map to shadow registers 38 to 49.
constexpr uint32_t SHADOW_RX_CMD_EXT_0 = 38, LAST_CHANNEL = 11;
}

uint32_t CQuarlGDrvIF::SetRxCmdExtReg(uint32_t Channel_UL, uint32_t Value_UL) {
  return Channel_UL > LAST_CHANNEL ? static_cast<uint32_t>(DRV_STS_BAD_ARG)
                                   : ShadowReg32_Set(SHADOW_RX_CMD_EXT_0 + Channel_UL, Value_UL);
}
uint32_t CQuarlGDrvIF::SetBitRxCmdExtReg(uint32_t Channel_UL, uint32_t Mask_UL) {
  return Channel_UL > LAST_CHANNEL ? static_cast<uint32_t>(DRV_STS_BAD_ARG)
                                   : ShadowReg32_SetBit(SHADOW_RX_CMD_EXT_0 + Channel_UL, Mask_UL, nullptr);
}
uint32_t CQuarlGDrvIF::ClrBitRxCmdExtReg(uint32_t Channel_UL, uint32_t Mask_UL) {
  return Channel_UL > LAST_CHANNEL ? static_cast<uint32_t>(DRV_STS_BAD_ARG)
                                   : ShadowReg32_ClrBit(SHADOW_RX_CMD_EXT_0 + Channel_UL, Mask_UL, nullptr);
}
uint32_t CQuarlGDrvIF::GetRxCmdExtReg(uint32_t Channel_UL, uint32_t *pValue_UL) {
  return Channel_UL > LAST_CHANNEL ? static_cast<uint32_t>(DRV_STS_BAD_ARG)
                                   : ShadowReg32_Get(SHADOW_RX_CMD_EXT_0 + Channel_UL, pValue_UL);
}

_MM32_REGISTER *CQuarlGDrvIF::GetTxCFG_DReg(uint32_t Channel_UL) {
  if (Channel_UL == 0)
    return QUARLG_REGISTER(*this, Model(), SDI_TX_CFG_D);
  if (Channel_UL == 4)
    return QUARLG_REGISTER(*this, Model(), SDI_TX_DLY_CFG_D);
  return nullptr;
}

uint32_t CQuarlGDrvIF::DataFormatToHWCmdRegBits(uint32_t DataFormat_UL, uint32_t *pA_UL, uint32_t *pB_UL,
                                                uint32_t *pC_UL) {
  ZEP_OPERATION;
  // The format is decided before an output is written, so a refused format leaves them as they
  // were. Only the third value depends on the format, and each output pointer may be null.
  uint32_t C_UL = 0;
  if (DataFormat_UL == CORE_DF_YUV422_8) {
    C_UL = 0;
  } else if (DataFormat_UL == CORE_DF_YUV422_10 || DataFormat_UL == CORE_DF_YUV422_10_BE) {
    C_UL = 1;
  } else {
    ZEP_ERROR_AS("QuarlGDrvIF", "Unsupported color depth (%08xh)", DataFormat_UL);
    return DRV_STS_BAD_ARG;
  }
  if (pA_UL != nullptr)
    *pA_UL = 0;
  if (pB_UL != nullptr)
    *pB_UL = 2;
  if (pC_UL != nullptr)
    *pC_UL = C_UL;
  return DRV_STS_SUCCESS;
}

} // namespace CQuarlGDrvIF_NS
