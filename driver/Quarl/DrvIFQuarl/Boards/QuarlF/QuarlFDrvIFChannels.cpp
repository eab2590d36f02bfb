// The per-channel registers of a QuarlF device: command, extended command,
// interrupt mask, scenario and low-latency shadow words, the status,
// payload-identifier, timing and key-compressor board registers, and the
// colour-space-conversion block.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFDrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/OsServices.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace SkelDrvProtocol_NS;

namespace CQuarlFDrvIF_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t KCOMPRESSOR_INIT = 0x4036F;
// The scenario code sits in bits 24 to 27 of the RX command word, so code 7 is stored as
// 0x07000000.
constexpr uint32_t RX_SCENARIO_SHIFT = 24, RX_SCENARIO_MASK = 0x0F000000;
// Highest scenario number that Sdi_Channel_SetScenario accepts. ScenarioCode has a case for each
// number from 0 to 28, so raising this limit needs new cases there too.
constexpr uint32_t MAX_SCENARIO = 28;
// Second bank of the per-channel board registers (channels 8 to 11).
constexpr uint32_t SecondBank(QUARLF_REGISTER First_E) {
  switch (First_E) {
  case QUARLF_REG_RX_STATUS_0: return 0x4D0;
  case QUARLF_REG_RX_VPID_0: return 0x530;
  case QUARLF_REG_TX_CFG_D_0: return 0x3F8;
  case QUARLF_REG_KCOMPRESSOR_0: return 0x458;
  // A register passed to ChannelRegister needs its own case above. Without one, channels 8 and up
  // would be addressed from offset 0.
  default: return 0;
  }
}
// Where value k of a matrix goes within a channel's block.
constexpr uint32_t CSC_SLOT[15] = {0xC, 0x0, 0x1, 0x2, 0x9, 0xD, 0x3, 0x4, 0x5, 0xA, 0xE, 0x6, 0x7, 0x8, 0xB};

// The argument is unsigned, so a negative number converted by a caller becomes very large and is
// rejected as well.
bool Valid(uint32_t n) { return n < QUARLF_NB_CHANNELS; }
// The nibble of channel n in a two-word field (channels 0 to 7, then 8 to 11).
uint32_t NibbleShift(uint32_t n) { return 4 * (n % 8); }

} // namespace

// Returns from the enclosing function, so it fits only functions whose return value is a DRV_STS
// status. It has to come before n is used in an index or a shift.
#define QUARLF_CHANNEL_OR_3(n)                                                                                        \
  do {                                                                                                                \
    if (!Valid(n))                                                                                                    \
      return DRV_STS_BAD_ARG;                                                                                         \
  } while (0)

// Replaces the whole command word, including the scenario nibble that SetRxScenarioReg keeps in
// the same shadow word. The index is the channel 0 entry plus n, so the entries of successive
// channels must stay consecutive in the enumeration.
uint32_t CQuarlFDrvIF::SetRxCmdReg(uint32_t n, uint32_t Value_UL) {
  QUARLF_CHANNEL_OR_3(n);
  return ShadowReg32_Set(QUARLF_SHADOW_RX_CMD_0 + n, Value_UL);
}
uint32_t CQuarlFDrvIF::GetRxCmdReg(uint32_t n, uint32_t *pValue_UL) {
  QUARLF_CHANNEL_OR_3(n);
  return ShadowReg32_Get(QUARLF_SHADOW_RX_CMD_0 + n, pValue_UL);
}
uint32_t CQuarlFDrvIF::SetBitRxCmdReg(uint32_t n, uint32_t Bits_UL) {
  QUARLF_CHANNEL_OR_3(n);
  // The shadow call needs somewhere to put a value; nothing here reads it afterwards. The other
  // bit and mask setters do the same.
  uint32_t Value_UL = 0;
  return ShadowReg32_SetBit(QUARLF_SHADOW_RX_CMD_0 + n, Bits_UL, &Value_UL);
}
uint32_t CQuarlFDrvIF::ClrBitRxCmdReg(uint32_t n, uint32_t Bits_UL) {
  QUARLF_CHANNEL_OR_3(n);
  uint32_t Value_UL = 0;
  return ShadowReg32_ClrBit(QUARLF_SHADOW_RX_CMD_0 + n, Bits_UL, &Value_UL);
}
uint32_t CQuarlFDrvIF::SetRxCmdExtReg(uint32_t n, uint32_t Value_UL) {
  QUARLF_CHANNEL_OR_3(n);
  return ShadowReg32_Set(QUARLF_SHADOW_RX_CMD_EXT_0 + n, Value_UL);
}
uint32_t CQuarlFDrvIF::GetRxCmdExtReg(uint32_t n, uint32_t *pValue_UL) {
  QUARLF_CHANNEL_OR_3(n);
  return ShadowReg32_Get(QUARLF_SHADOW_RX_CMD_EXT_0 + n, pValue_UL);
}
uint32_t CQuarlFDrvIF::SetBitRxCmdExtReg(uint32_t n, uint32_t Bits_UL) {
  QUARLF_CHANNEL_OR_3(n);
  uint32_t Value_UL = 0;
  return ShadowReg32_SetBit(QUARLF_SHADOW_RX_CMD_EXT_0 + n, Bits_UL, &Value_UL);
}
uint32_t CQuarlFDrvIF::ClrBitRxCmdExtReg(uint32_t n, uint32_t Bits_UL) {
  QUARLF_CHANNEL_OR_3(n);
  uint32_t Value_UL = 0;
  return ShadowReg32_ClrBit(QUARLF_SHADOW_RX_CMD_EXT_0 + n, Bits_UL, &Value_UL);
}
uint32_t CQuarlFDrvIF::SetTxCmdReg(uint32_t n, uint32_t Value_UL) {
  ZEP_OPERATION;
  QUARLF_CHANNEL_OR_3(n);
  DBG_INFO("SetTxCmdReg TX%dCMD:%08xh", static_cast<int>(n), Value_UL);
  return ShadowReg32_Set(QUARLF_SHADOW_TX_CMD_0 + n, Value_UL);
}
uint32_t CQuarlFDrvIF::SetBitTxCmdReg(uint32_t n, uint32_t Bits_UL) {
  QUARLF_CHANNEL_OR_3(n);
  uint32_t Value_UL = 0;
  return ShadowReg32_SetBit(QUARLF_SHADOW_TX_CMD_0 + n, Bits_UL, &Value_UL);
}
uint32_t CQuarlFDrvIF::ClrBitTxCmdReg(uint32_t n, uint32_t Bits_UL) {
  QUARLF_CHANNEL_OR_3(n);
  uint32_t Value_UL = 0;
  return ShadowReg32_ClrBit(QUARLF_SHADOW_TX_CMD_0 + n, Bits_UL, &Value_UL);
}
uint32_t CQuarlFDrvIF::SetTxCmdExtReg(uint32_t n, uint32_t Value_UL) {
  QUARLF_CHANNEL_OR_3(n);
  return ShadowReg32_Set(QUARLF_SHADOW_TX_CMD_EXT_0 + n, Value_UL);
}
uint32_t CQuarlFDrvIF::GetTxCmdExtReg(uint32_t n, uint32_t *pValue_UL) {
  QUARLF_CHANNEL_OR_3(n);
  return ShadowReg32_Get(QUARLF_SHADOW_TX_CMD_EXT_0 + n, pValue_UL);
}
uint32_t CQuarlFDrvIF::SetBitTxCmdExtReg(uint32_t n, uint32_t Bits_UL) {
  QUARLF_CHANNEL_OR_3(n);
  uint32_t Value_UL = 0;
  return ShadowReg32_SetBit(QUARLF_SHADOW_TX_CMD_EXT_0 + n, Bits_UL, &Value_UL);
}
uint32_t CQuarlFDrvIF::ClrBitTxCmdExtReg(uint32_t n, uint32_t Bits_UL) {
  QUARLF_CHANNEL_OR_3(n);
  uint32_t Value_UL = 0;
  return ShadowReg32_ClrBit(QUARLF_SHADOW_TX_CMD_EXT_0 + n, Bits_UL, &Value_UL);
}
// Eight channels share one mask word and n only selects the word: channel 9 uses word 1. Bits_UL
// is passed on unshifted, so the caller must already have placed the bits for its channel within
// that word.
uint32_t CQuarlFDrvIF::SetBitRxImrReg(uint32_t n, uint32_t Bits_UL) {
  QUARLF_CHANNEL_OR_3(n);
  uint32_t Value_UL = 0;
  return ShadowReg32_SetBit(QUARLF_SHADOW_RX_IMR_0 + n / 8, Bits_UL, &Value_UL);
}
uint32_t CQuarlFDrvIF::ClrBitRxImrReg(uint32_t n, uint32_t Bits_UL) {
  QUARLF_CHANNEL_OR_3(n);
  uint32_t Value_UL = 0;
  return ShadowReg32_ClrBit(QUARLF_SHADOW_RX_IMR_0 + n / 8, Bits_UL, &Value_UL);
}
uint32_t CQuarlFDrvIF::SetBitTxImrReg(uint32_t n, uint32_t Bits_UL) {
  QUARLF_CHANNEL_OR_3(n);
  uint32_t Value_UL = 0;
  return ShadowReg32_SetBit(QUARLF_SHADOW_TX_IMR_0 + n / 8, Bits_UL, &Value_UL);
}
uint32_t CQuarlFDrvIF::ClrBitTxImrReg(uint32_t n, uint32_t Bits_UL) {
  QUARLF_CHANNEL_OR_3(n);
  uint32_t Value_UL = 0;
  return ShadowReg32_ClrBit(QUARLF_SHADOW_TX_IMR_0 + n / 8, Bits_UL, &Value_UL);
}
// The RX scenario has no word of its own: it is a field of the RX command word, updated under a
// mask so that the other command bits are left out of the change. Code bits above the lowest four
// are cut off.
uint32_t CQuarlFDrvIF::SetRxScenarioReg(uint32_t n, uint32_t Code_UL) {
  ZEP_OPERATION;
  QUARLF_CHANNEL_OR_3(n);
  uint32_t Value_UL = 0;
  DBG_INFO("SetRxScenarioReg RX%dScenario:%08xh", static_cast<int>(n), Code_UL);
  return ShadowReg32_SetMsk(QUARLF_SHADOW_RX_CMD_0 + n, (Code_UL << RX_SCENARIO_SHIFT) & RX_SCENARIO_MASK,
                            RX_SCENARIO_MASK, &Value_UL);
}
uint32_t CQuarlFDrvIF::SetTxScenarioReg(uint32_t n, uint32_t Code_UL) {
  ZEP_OPERATION;
  QUARLF_CHANNEL_OR_3(n);
  uint32_t Value_UL = 0;
  // TX scenarios are packed eight to a word, one nibble each. Channel 9 uses word 1 with shift 4,
  // so code 7 becomes 0x70 under mask 0xF0.
  const uint32_t Shift_UL = NibbleShift(n);
  DBG_INFO("SetTxScenarioReg TX%dScenario:%08xh", static_cast<int>(n), Code_UL);
  return ShadowReg32_SetMsk(QUARLF_SHADOW_TX_SCENARIO_0 + n / 8, (Code_UL & 0xF) << Shift_UL, 0xFu << Shift_UL,
                            &Value_UL);
}

// Gives the BAR1 offset of a per-channel register. An invalid channel yields 0, which is not an
// error code, so the callers check the channel first.
uint32_t CQuarlFDrvIF::ChannelRegister(QUARLF_REGISTER First_E, uint32_t n) {
  if (!Valid(n))
    return 0;
  // Registers of neighbouring channels are 8 apart in both banks. For the RX status, channel 3 is
  // at the first register plus 24, and channel 9 is at 0x4D0 + 8 = 0x4D8.
  return n < 8 ? First_E + 8 * n : SecondBank(First_E) + 8 * (n - 8);
}
// Returns nullptr for a channel out of range, so the result must be checked before use.
_MM32_REGISTER *CQuarlFDrvIF::GetTxCFG_DReg(uint32_t n) {
  return Valid(n) ? Register_Factory(BAR1, ChannelRegister(QUARLF_REG_TX_CFG_D_0, n)) : nullptr;
}
// Returns the value itself, not a status: a channel out of range gives 0 without touching the
// board.
uint32_t CQuarlFDrvIF::GetRxStsReg(uint32_t n) {
  uint32_t Value_UL = 0;
  if (Valid(n))
    Register_Get(BAR1, ChannelRegister(QUARLF_REG_RX_STATUS_0, n), &Value_UL);
  return Value_UL;
}
uint32_t CQuarlFDrvIF::GetRxVpidReg(uint32_t n) {
  uint32_t Value_UL = 0;
  if (Valid(n))
    Register_Get(BAR1, ChannelRegister(QUARLF_REG_RX_VPID_0, n), &Value_UL);
  return Value_UL;
}

// Translates a scenario number into the code the registers hold. Several scenarios share a code,
// so the mapping can't be reversed. Valid codes run from 1 to 14 and fit the four-bit fields;
// 0xFFFFFFFF marks an unknown scenario.
uint32_t CQuarlFDrvIF::ScenarioCode(uint32_t Scenario_UL, uint32_t VideoStd_UL, uint32_t BoardModel_UL) {
  // Used for scenarios 5 and 7, and for 6 when the video standard is not one of those listed: code
  // 1 on models for which UpgradesAlwaysByDma holds, otherwise 5.
  const uint32_t DualCode_UL = UpgradesAlwaysByDma(BoardModel_UL) ? 1 : 5;
  switch (Scenario_UL) {
  case 0: case 1: case 2: return 1;
  case 3: case 16: return 2;
  case 4: return 12;
  case 5: case 7: return DualCode_UL;
  // The only scenario whose code depends on the video standard: 20 gives code 4, while 22 gives
  // DualCode_UL.
  case 6:
    // 1080p 50 to 60 and 2048p 48 to 60 carried over two HD links.
    return (VideoStd_UL >= 19 && VideoStd_UL <= 21) || (VideoStd_UL >= 37 && VideoStd_UL <= 41) ? 4 : DualCode_UL;
  case 8: case 17: case 9: case 10: case 23: case 24: return 7;
  case 11: case 12: case 18: case 19: return 8;
  case 13: case 20: return 9;
  case 14: case 21: return 10;
  case 15: case 22: return 11;
  case 25: case 26: return 13;
  case 27: case 28: return 14;
  default: return 0xFFFFFFFF;
  }
}

// Direction 1 means transmit and any other value receive. The channel is checked by the setter
// called at the end, and the unnamed argument is ignored. Example: scenario 8 on TX channel 9
// gives code 7, written as 0x70 to the second TX scenario word.
uint32_t CQuarlFDrvIF::Sdi_Channel_SetScenario(uint32_t Direction_UL, uint32_t n, uint32_t Scenario_UL, uint32_t,
                                               uint32_t VideoStd_UL) {
  ZEP_OPERATION;
  // Rejecting the number here keeps ScenarioCode's 0xFFFFFFFF from being cut down to 0xF and
  // written as if it were a real code.
  if (Scenario_UL > MAX_SCENARIO)
    return DRV_STS_BAD_ARG;
  const uint32_t Code_UL = ScenarioCode(Scenario_UL, VideoStd_UL, GetDeviceInfo().BoardModel_UL);
  DBG_INFO("%s%dSCENARIO:%08xh", Direction_UL == 1 ? "TX" : "RX", static_cast<int>(n), Code_UL);
  return Direction_UL == 1 ? SetTxScenarioReg(n, Code_UL) : SetRxScenarioReg(n, Code_UL);
}

// Turns a detected mode into a scenario number of the kind ScenarioCode takes. LevelB_UL matters
// only for mode 2, where it selects 3 instead of 2.
SDI_SCENARIO CQuarlFDrvIF::DetectedScenario(uint32_t Mode_UL, uint32_t LevelB_UL) {
  ZEP_OPERATION;
  switch (Mode_UL) {
  case 0: return static_cast<SDI_SCENARIO>(1);
  case 1: return static_cast<SDI_SCENARIO>(0);
  case 2: return static_cast<SDI_SCENARIO>(LevelB_UL ? 3 : 2);
  case 4: return static_cast<SDI_SCENARIO>(23);
  case 5: return static_cast<SDI_SCENARIO>(24);
  // Mode 3 and anything above 5 end here. The result equals that of mode 1, so only the logged
  // error tells them apart.
  default:
    ZEP_ERROR("Invalid mode value");
    return static_cast<SDI_SCENARIO>(0);
  }
}

uint32_t CQuarlFDrvIF::KCompressorInit(uint32_t n) {
  ZEP_OPERATION;
  QUARLF_CHANNEL_OR_3(n);
  DBG_INFO("Set K compressor TX%d with value = %08xh", static_cast<int>(n), KCOMPRESSOR_INIT);
  Register_Set(BAR1, ChannelRegister(QUARLF_REG_KCOMPRESSOR_0, n), KCOMPRESSOR_INIT);
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlFDrvIF::SetTxLowLatencyRegister(uint32_t n, uint32_t Mode_UL) {
  QUARLF_CHANNEL_OR_3(n);
  // Each channel owns two bits of one shared word. A larger mode would spill into the next
  // channel's pair.
  if (Mode_UL > 3)
    return DRV_STS_BAD_ARG;
  uint32_t Value_UL = 0;
  // For channel 5 and mode 2 the value is 0x800 under mask 0xC00.
  return ShadowReg32_SetMsk(QUARLF_SHADOW_TX_LOW_LATENCY, Mode_UL << (2 * n), 3u << (2 * n), &Value_UL);
}

uint32_t CQuarlFDrvIF::ResetTxLowLatencyRegister(uint32_t n) {
  QUARLF_CHANNEL_OR_3(n);
  uint32_t Value_UL = 0;
  uint32_t Status_UL = ShadowReg32_Get(QUARLF_SHADOW_TX_LOW_LATENCY, &Value_UL);
  // Stops before the write: Value_UL might still be 0, and storing it would wipe the modes of the
  // other channels.
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  return ShadowReg32_Set(QUARLF_SHADOW_TX_LOW_LATENCY, Value_UL & ~(3u << (2 * n)));
}

// The block is reached through an address and data pair, so the address must be written first. If
// that fails the data write is skipped, since the value could land at a previously selected
// address. Nothing else may use the pair between the two writes.
uint32_t CQuarlFDrvIF::Board_SetCSCRegister(uint32_t Address_UL, uint32_t Value_UL) {
  uint32_t Status_UL = Register_Set(BAR1, QUARLF_REG_CSC_ADDRESS, Address_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = Register_Set(BAR1, QUARLF_REG_CSC_DATA, Value_UL);
  return Status_UL;
}

uint32_t CQuarlFDrvIF::CscAddress(uint32_t n, uint32_t IsRx_UL, uint32_t k) {
  // Each channel has a block of 16 addresses. Transmit blocks are offset by 128 modulo 256, the
  // mask absorbing the unsigned wrap: channel 3 is at 0x30 for receive and 0xB0 for transmit.
  const uint32_t Base_UL = IsRx_UL ? 16 * n : (16 * n - 128) & 0xFF;
  // The base has its low four bits clear, so OR acts as addition. Matrix value 5 goes to slot 0xD,
  // hence 0xBD for transmit channel 3. Slots 0 to 0xE are each used once and 0xF stays unused.
  return Base_UL | CSC_SLOT[k % 15];
}

// Loads the 15 matrix words one by one. The channel is not range-checked here, so the caller must
// pass a valid one.
uint32_t CQuarlFDrvIF::Channel_ConfigureCSC(uint32_t n, uint32_t IsRx_UL, const _CORE_CSC_MATRIX &Matrix_X) {
  for (uint32_t k = 0; k < 15; ++k)
    Board_SetCSCRegister(CscAddress(n, IsRx_UL, k), Matrix_X.Words_UL[k]);
  return DRV_STS_SUCCESS;
}

// ---- Multi-card sync, VCXO, phase ------------------------------------------------------------------

uint32_t CQuarlFDrvIF::Board_SetMultiCardSyncOutputSrc(uint32_t Source_UL) {
  uint32_t Value_UL = 0;
  // The source occupies bits 7 and 8, so 2 is stored as 0x100. The mask leaves out bit 1 of the
  // same word, which Board_LatchPhase uses.
  return ShadowReg32_SetMsk(QUARLF_SHADOW_GCMD, (Source_UL << 7) & 0x180, 0x180, &Value_UL);
}

uint32_t CQuarlFDrvIF::Board_SetVCXO(uint32_t, uint32_t Value_UL) { return mScp_X.SetVCXOVoltage(Value_UL); }

uint32_t CQuarlFDrvIF::Board_SetVirtualGnlkIncrement(uint32_t Increment_UL, uint32_t Divider_UL, uint32_t) {
  // Bit 31 tells whether the divider is 1, and the increment has the lower 31 bits. An increment
  // of 0x1000 is written as 0x80001000 with divider 1 and as 0x1000 with any other.
  Register_Set(BAR1, QUARLF_REG_VIRTUAL_GENLOCK,
               Divider_UL == 1 ? Increment_UL | 0x80000000u : Increment_UL & 0x7FFFFFFFu);
  return DRV_STS_SUCCESS;
}

// Issues a register read on each call, which the polling loop in Board_LatchPhase relies on to see
// the busy bit change.
uint32_t CQuarlFDrvIF::StatusWord() {
  uint32_t Value_UL = 0;
  Register_Get(BAR1, QUARLF_REG_GSTS, &Value_UL);
  return Value_UL;
}

uint32_t CQuarlFDrvIF::ReferenceFormats() {
  uint32_t Value_UL = 0;
  Register_Get(BAR1, QUARLF_REG_REFERENCE_FORMATS, &Value_UL);
  return Value_UL;
}

// Requests the latch through a self-clearing command bit, then polls the status word until the
// busy bit drops. It returns only a status; the phases are read separately by
// Channel_SdiRx_GetPhase and Genlock_GetPhase.
uint32_t CQuarlFDrvIF::Board_LatchPhase() {
  ZEP_OPERATION;
  uint32_t Value_UL = 0;
  const uint32_t Status_UL = ShadowReg32_SetAutoClearBit(QUARLF_SHADOW_GCMD, 0x2, &Value_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // The caller holds the board lock: a board that never clears the busy bit
  // must not hold it, and every other process, for ever.
  const uint64_t Start_ULL = GetMilliCount();
  for (;;) {
    // Tested before removal and timeout, so a latch found complete counts as success even when the
    // time is already up.
    if ((StatusWord() & QUARLF_GSTS_LATCH_BUSY) == 0)
      return DRV_STS_SUCCESS;
    // Gives a removed board its own status instead of letting it wait out the timeout.
    if (IsRemoved())
      return DRV_STS_REMOVED;
    if (GetMilliCount() - Start_ULL > QUARLF_PHASE_LATCH_TIMEOUT_MS) {
      ZEP_ERROR("Phase latch timed out");
      return DRV_STS_TIMEOUT;
    }
  }
}

// Signals a bad channel with 0xFFFFFFFF, unlike the status and payload-identifier getters, which
// return 0.
uint32_t CQuarlFDrvIF::Channel_SdiRx_GetPhase(uint32_t n) {
  if (!Valid(n))
    return 0xFFFFFFFF;
  uint32_t Value_UL = 0;
  // The second bank's base is given here because SecondBank has no entry for the phase registers.
  // Channel 10 reads 0x510 + 16 = 0x520.
  Register_Get(BAR1, n < 8 ? QUARLF_REG_RX_PHASE_0 + 8 * n : 0x510 + 8 * (n - 8), &Value_UL);
  return Value_UL;
}

// Only circuit 0 has a phase to read; any other number returns 0xFFFFFFFF.
uint32_t CQuarlFDrvIF::Genlock_GetPhase(uint32_t Circuit_UL) {
  if (Circuit_UL != 0)
    return 0xFFFFFFFF;
  uint32_t Value_UL = 0;
  Register_Get(BAR1, QUARLF_REG_GENLOCK_PHASE, &Value_UL);
  return Value_UL;
}

uint32_t CQuarlFDrvIF::Board_IsOsci148MHzMounted(uint32_t *pMounted_UL) {
  // A null pointer is accepted: the board is not read and the call still succeeds. Otherwise the
  // result is bit 30 of the status word, as 0 or 1.
  if (pMounted_UL != nullptr)
    *pMounted_UL = (StatusWord() >> 30) & 1;
  return DRV_STS_SUCCESS;
}

} // namespace CQuarlFDrvIF_NS
