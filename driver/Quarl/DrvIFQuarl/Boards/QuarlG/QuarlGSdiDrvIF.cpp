/*
 * Turns SDI channel requests into register words for one board and sends them through the
 * CSkelDrvIF client. Start calls translate the parameter record into a command word and an
 * extension word, store both in shadow registers and then pulse a latch bit, without which the new
 * words do not reach the channel. Stop calls mask the interrupts, zero the same words and latch
 * again. Small lookup tables map formats and scenarios to hardware codes, and a value without a
 * code is refused or leaves its field alone, depending on the path. Genlock, colour conversion and
 * the mailbox are helper objects built in the constructor; they work on the same driver client.
 */
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGSdiDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/CoreLowLatency.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrv_RegistersMap.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

// Every line of the file names its source without its extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "QuarlGSdiDrvIF"

using namespace SkelDrvProtocol_NS;

namespace CQuarlGDrvIF_NS {

namespace {

constexpr uint32_t MAILBOX_REQUEST = 0xC43CDB67;
// Tested against FamilyFeatures_UL in IsGenlockConfigApplied: a board without this bit has no
// clock to wait for.
constexpr uint32_t CAPABILITY_DEFERRED_CLOCK = 1u << 24;
// Marks "no code" in START_SCENARIO_CODE and in both packing functions. It lies outside the codes
// they hand out, the highest of which is 22, so it must be tested before the value is shifted into
// a register field.
constexpr uint32_t NO_CODE = 0xFF;
// Used in SCENARIO_CODE alone. It differs from NO_CODE, so a test for one does not catch the
// other.
constexpr uint32_t REFUSED = 0xFE;
// Each mask is bit 0 plus one bit of its own: 0x3 is 1 + 2, 0x5 is 1 + 4, 0x9 is 1 + 8 and 0x21 is
// 1 + 0x20. RxChangeDataType asks for both bits of a mask, so 0x7 selects video and ancillary data
// together, while 0x2 alone selects nothing.
constexpr uint32_t DATA_VIDEO = 0x3, DATA_ANC = 0x5, DATA_RAW = 0x9, DATA_THUMBNAIL = 0x21;

// A register read through its handle: 0xFFFFFFFF when the access fails, as
// for a register the driver client has no handle for.
uint32_t ReadRegister(const _MM32_REGISTER *pRegister_X) { return pRegister_X ? *pRegister_X : 0xFFFFFFFF; }

// Scenario code written by Sdi_Channel_SetScenario, by SDI_SCENARIO.
constexpr uint8_t SCENARIO_CODE[29] = {1, 1, 1,       2, 5, 4, 4, 4, REFUSED, 3, 3,       8,       8,       6,      9,
                                       7, 2, REFUSED, 8, 8, 6, 9, 7, 3,       3, REFUSED, REFUSED, REFUSED, REFUSED};
// Scenario code the start records carry in their command words.
constexpr uint8_t START_SCENARIO_CODE[29] = {1,       1,       1,       2,       5,       NO_CODE, NO_CODE, NO_CODE,
                                             NO_CODE, NO_CODE, NO_CODE, NO_CODE, 8,       6,       9,       7,
                                             NO_CODE, NO_CODE, NO_CODE, NO_CODE, NO_CODE, NO_CODE, NO_CODE, 3,
                                             3,       NO_CODE, NO_CODE, NO_CODE, NO_CODE};

// The table has one byte per entry, so sizeof is also its entry count and guards the index.
// Scenario 12 gives 8, scenario 5 gives NO_CODE, and so does 29 or above. The table is sparser
// than SCENARIO_CODE: scenario 5 has code 4 there.
uint32_t StartScenarioCode(uint32_t Scenario_UL) {
  return Scenario_UL < sizeof(START_SCENARIO_CODE) ? START_SCENARIO_CODE[Scenario_UL] : NO_CODE;
}

// Receive packing code by core data format; NO_CODE when refused.
uint32_t RxPackingCode(uint32_t Format_UL) {
  // Several formats share one code where the packing is the same for the hardware, such as 0 and
  // 20. The accepted set differs from the transmit one: format 6 is received but not transmitted,
  // while 1, 3, 5, 9 and 29 are transmitted but not received. IsReceivedDataFormat answers from
  // this switch, so a new case here also changes what callers are told is supported.
  switch (Format_UL) {
  case 0:
  case 20: return 0;
  case 2:
  case 21: return 1;
  case 4: return 4;
  case 6:
  case 32: return 7;
  case 8: return 6;
  case 10:
  case 19: return 22;
  case 17: return 20;
  case 33: return 5;
  default: return NO_CODE;
  }
}

// Transmit counterpart of RxPackingCode, with the same code for each format that both accept.
// Formats 4, 5, 9 and 29 all give 4; FillTxCmd sets an extra palette bit to tell 29 from the
// others.
uint32_t TxPackingCode(uint32_t Format_UL) {
  switch (Format_UL) {
  case 0:
  case 20: return 0;
  case 1: return 2;
  case 2:
  case 21: return 1;
  case 3: return 3;
  case 4:
  case 5:
  case 9:
  case 29: return 4;
  case 8: return 6;
  case 10:
  case 19: return 22;
  case 17: return 20;
  case 32: return 7;
  case 33: return 5;
  default: return NO_CODE;
  }
}

// Decides both whether the converter is enabled in the command word and whether a matrix is loaded
// for it. Both start paths use this one test, so the enable bit and the matrix cannot disagree
// about the format.
bool IsRgb(uint32_t Format_UL) {
  return Core_DataFormatToColorSpace(static_cast<_CORE_DATA_FORMAT>(Format_UL)) == CORE_CS_RGB;
}

// The colour encodings a receiver converts between (from, to).
void RxEncodings(uint32_t StdNoDowngrade_UL, uint32_t Colorimetry_UL, uint32_t *pFrom_UL, uint32_t *pTo_UL) {
  // The pair 2 to 0 is set before any test, so it serves standard definition and also any
  // colorimetry other than 0, 1 or 2.
  const SDI_VIDEOSTD Std_E = static_cast<SDI_VIDEOSTD>(StdNoDowngrade_UL);
  *pFrom_UL = 2, *pTo_UL = 0;
  if (SDI_VideoStandardIsSd(Std_E))
    return;
  // Colorimetry 2 does not settle the pair by itself: with a 4K standard it gives 15 to 13, with
  // any other standard that is not SD it gives 3 to 0. Sdi_Channel_Tx_Start uses the same pairs
  // the other way round, so a change here normally needs its mirror there.
  if (Colorimetry_UL == 1 || (Colorimetry_UL == 2 && SDI_VideoStandardIs4K(Std_E)))
    *pFrom_UL = 15, *pTo_UL = 13;
  else if (Colorimetry_UL == 0 || Colorimetry_UL == 2)
    *pFrom_UL = 3, *pTo_UL = 0;
}

} // namespace

// These two let a caller test a format before a start; FillRxCmd and FillTxCmd refuse the same
// formats because they use the same functions.
bool CQuarlGSdiDrvIF::IsReceivedDataFormat(uint32_t Format_UL) { return RxPackingCode(Format_UL) != NO_CODE; }
bool CQuarlGSdiDrvIF::IsTransmittedDataFormat(uint32_t Format_UL) { return TxPackingCode(Format_UL) != NO_CODE; }

// The raw pointers are kept, not owned, so the driver client and the board information must
// outlive this object; the board description is read only during construction. The mailbox
// callback captures this and reads mpInfo_X and mpDrvIF_X, so it can be called only once both are
// set, and the object must stay at its address.
CQuarlGSdiDrvIF::CQuarlGSdiDrvIF(CSkelDrvIF *pDrvIF_X, const BoardDescription *pBoard_X,
                                 const CQuarlDrvIF_NS::BOARD_INFO *pInfo_X)
    : mpScp_X(std::make_unique<CScpSdiHWGnlkIF>(pDrvIF_X, ScpConstructorParamsIn{MAILBOX_REQUEST, 0, 1, 1, 0},
                                                [this] { return static_cast<int>(IsGenlockConfigApplied()); })),
      mpDrvIF_X(pDrvIF_X), mpInfo_X(pInfo_X) {
  const uint32_t M = Model();
  CSkelDrvIF &DrvIF_X = *pDrvIF_X;
  // The parameter blocks below tell the genlock helper which registers and bits to use. Masks and
  // positions are looked up with Model(), so one helper class can serve models whose layouts
  // differ.
  Genlock_NS::GcmdParamsIn Gcmd_X;
  Gcmd_X.ShadowRegIdx_UL = QUARLG_SHADOW_GCMD;
  Gcmd_X.MtgStartBit_UL = QUARLG_MASK(M, BRD_GCMD_MTG_IN_START);
  Gcmd_X.VtgResetBit_UL = QUARLG_MASK(M, BRD_GCMD_MTG_IN_RESET);
  Gcmd_X.GenlockActivationBit_UL = QUARLG_MASK(M, BRD_GCMD_GENLOCK_ENABLE);
  // Register_Factory(1, 0) is the same status register that IsGenlockConfigApplied polls for the
  // reference clock.
  Genlock_NS::GstsParamsIn Gsts_X{DrvIF_X.Register_Factory(1, 0), QUARLG_MASK(M, BRD_GSTS_GENLOCK_0_LOCKED),
                                  QUARLG_MASK(M, BRD_GSTS_MTG_LOCKED)};
  Genlock_NS::VtgParamsIn Vtg_X{QUARLG_REGISTER(DrvIF_X, M, GENLOCK_CFG_D), 0x10000, 0x20000, 8,
                                QUARLG_MASK(M, SDI_TX_CMD_MTG_RST_N)};
  Genlock_NS::VgParamsIn Vg_X;
  Genlock_NS::OffsetParamsIn Offset_X{QUARLG_REGISTER(DrvIF_X, M, GENLOCK_VPULSE_OFFSET),
                                      QUARLG_LSB(M, GENLOCK_VPULSE_OFFSET_VALUE),
                                      0xF,
                                      2,
                                      QUARLG_LSB(M, GENLOCK_VPULSE_OFFSET_CHOICE),
                                      QUARLG_MASK(M, GENLOCK_VPULSE_OFFSET_CHOICE),
                                      QUARLG_MASK(M, GENLOCK_VPULSE_OFFSET_SET)};
  Genlock_NS::CGenlockBySCPDrvIF::Gsts2ParamsIn Gsts2_X{QUARLG_REGISTER(DrvIF_X, M, GENLOCK_STS),
                                                        QUARLG_MASK(M, GENLOCK_STS_GENLOCK_SOURCE),
                                                        QUARLG_MASK(M, GENLOCK_STS_BB_FORMAT), 0};
  // The helper receives the mailbox and this object by reference, so mpScp_X has to exist already,
  // and the destructor has to drop the helper while both are still alive.
  mpGenlock_X = std::make_unique<Genlock_NS::CGenlockBySCPDrvIF>(DrvIF_X, Gcmd_X, Gsts_X, Vtg_X, Vg_X, Offset_X,
                                                                 *mpScp_X, *this, Gsts2_X);
  // Must be filled before the next statement, which takes the driver name out of it.
  mDriverDescription_X = CDriverDescription("kavra-quarlg", 0x06020001, 12, "kavra-quarlg");
  mpAtomic_X = std::make_unique<AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr>(
      pBoard_X->FamilyIndex_UL, mDriverDescription_X.mpDriverName_c);
  mpCsc_X = std::make_unique<CCscDrvIF>(DrvIF_X, QUARLG_REGISTER(DrvIF_X, M, SDI_VIDEO_PROCESS_CSC_PARAM_ADDR),
                                        QUARLG_REGISTER(DrvIF_X, M, SDI_VIDEO_PROCESS_CSC_PARAM_DATA));
  // The list pairs each clock source with the number used for it. The local and the adjustable
  // local clock share 0, the receiver has 1 and the black burst input 9.
  mpGenlock_X->InitGenlockSources({{GENLOCK_CLOCK_SOURCE_LOCAL, 0},
                                   {GENLOCK_CLOCK_SOURCE_LOCAL_ADJUSTABLE, 0},
                                   {GENLOCK_CLOCK_SOURCE_RX0, 1},
                                   {GENLOCK_CLOCK_SOURCE_BB0, 9}});
}

// The helpers are dropped by hand instead of being left to member order. The genlock helper was
// given *mpScp_X and *this, so it has to go before the mailbox does.
CQuarlGSdiDrvIF::~CQuarlGSdiDrvIF() {
  mpCsc_X.reset();
  mpAtomic_X.reset();
  mpGenlock_X.reset();
}

// ---- Register access -----------------------------------------------------------------------

uint32_t CQuarlGSdiDrvIF::GetRxCmdIdx(uint8_t Channel_UB) {
  // The four index functions translate a channel into a shadow register index and answer
  // QUARLG_NO_INDEX, after logging, for a channel without one. That value is not a usable index:
  // Sdi_Channel_Tx_Start tests for it before reading the register.
  ZEP_OPERATION;
  if (Channel_UB == 0)
    return QUARLG_SHADOW_RX_CMD;
  ZEP_ERROR_AS("QuarlGSdiDrvIF", "Unsupported RX index (%08xh)\n", Channel_UB);
  return QUARLG_NO_INDEX;
}
uint32_t CQuarlGSdiDrvIF::GetRxCmdExtIdx(uint8_t Channel_UB) {
  ZEP_OPERATION;
  if (Channel_UB == 0)
    return QUARLG_SHADOW_RX_CMD_EXT;
  ZEP_ERROR_AS("QuarlGSdiDrvIF", "Unsupported channel index (%08xh)\n", Channel_UB);
  return QUARLG_NO_INDEX;
}
uint32_t CQuarlGSdiDrvIF::GetTxCmdIdx(uint8_t Channel_UB) {
  ZEP_OPERATION;
  // Transmitters 0 and 4 have a command register here. The index is computed by adding the
  // channel, so the TX command entries must stay consecutive in the shadow numbering.
  if (Channel_UB == 0 || Channel_UB == 4)
    return QUARLG_SHADOW_TX_CMD_0 + Channel_UB;
  ZEP_ERROR_AS("QuarlGSdiDrvIF", "Unsupported channel index (%08xh)\n", Channel_UB);
  return QUARLG_NO_INDEX;
}
uint32_t CQuarlGSdiDrvIF::GetTxCmdExtIdx(uint8_t Channel_UB) {
  ZEP_OPERATION;
  if (Channel_UB == 0)
    return QUARLG_SHADOW_TX_CMD_EXT;
  // Channel 4 uses a separately named extension register, so unlike the command index this one
  // cannot be computed from channel 0's.
  if (Channel_UB == 4)
    return QUARLG_SHADOW_TX_DLY_CMD_EXT;
  ZEP_ERROR_AS("QuarlGSdiDrvIF", "Unsupported channel index (%08xh)\n", Channel_UB);
  return QUARLG_NO_INDEX;
}
uint32_t CQuarlGSdiDrvIF::SetTxCmdReg(uint8_t Channel_UB, uint32_t Value_UL) {
  // The range is wider than in GetTxCmdIdx: 0 to 11 are accepted here, while that function knows 0
  // and 4. Beyond 11 the sum would run past the transmit command entries.
  if (Channel_UB > 11)
    return DRV_STS_BAD_ARG;
  return mpDrvIF_X->ShadowReg32_Set(QUARLG_SHADOW_TX_CMD_0 + Channel_UB, Value_UL);
}
uint32_t CQuarlGSdiDrvIF::GetRxCmdReg(uint8_t Channel_UB, uint32_t *pValue_UL) {
  // For any channel but 0 the caller's value is left untouched, so it should be initialised before
  // the call, as RxChangeDataType does.
  return Channel_UB == 0 ? mpDrvIF_X->ShadowReg32_Get(QUARLG_SHADOW_RX_CMD, pValue_UL)
                         : static_cast<uint32_t>(DRV_STS_BAD_ARG);
}
uint32_t CQuarlGSdiDrvIF::SetBitRxCmdReg(uint8_t Channel_UB, uint32_t Mask_UL) {
  // Sets the given bits and leaves the rest of the word as it is. The change stays in the shadow
  // register until LatchRTXCommands runs.
  return Channel_UB == 0 ? mpDrvIF_X->ShadowReg32_SetBit(QUARLG_SHADOW_RX_CMD, Mask_UL, nullptr)
                         : static_cast<uint32_t>(DRV_STS_BAD_ARG);
}
uint32_t CQuarlGSdiDrvIF::ClrBitRxCmdReg(uint8_t Channel_UB, uint32_t Mask_UL) {
  return Channel_UB == 0 ? mpDrvIF_X->ShadowReg32_ClrBit(QUARLG_SHADOW_RX_CMD, Mask_UL, nullptr)
                         : static_cast<uint32_t>(DRV_STS_BAD_ARG);
}
uint32_t CQuarlGSdiDrvIF::SetBitTxImrReg(uint8_t Channel_UB, uint32_t Mask_UL) {
  // One mask register serves every transmitter. The channel is only checked against 7 and does not
  // shift the mask, so the caller passes bits that already belong to its channel, as
  // TxInterruptBits returns them.
  return Channel_UB <= 7 ? mpDrvIF_X->ShadowReg32_SetBit(QUARLG_SHADOW_IMR_TX, Mask_UL, nullptr)
                         : static_cast<uint32_t>(DRV_STS_BAD_ARG);
}
uint32_t CQuarlGSdiDrvIF::ClrBitTxImrReg(uint8_t Channel_UB, uint32_t Mask_UL) {
  return Channel_UB <= 7 ? mpDrvIF_X->ShadowReg32_ClrBit(QUARLG_SHADOW_IMR_TX, Mask_UL, nullptr)
                         : static_cast<uint32_t>(DRV_STS_BAD_ARG);
}
// Returns nullptr for channels other than 0 and 4. Sdi_Channel_Tx_Start hands the result to the
// genlock helper, after GetTxCmdIdx has already refused those channels.
_MM32_REGISTER *CQuarlGSdiDrvIF::GetTxCfgDReg(uint8_t Channel_UB) {
  ZEP_OPERATION;
  if (Channel_UB == 0)
    return QUARLG_REGISTER(*mpDrvIF_X, Model(), SDI_TX_CFG_D);
  if (Channel_UB == 4)
    return QUARLG_REGISTER(*mpDrvIF_X, Model(), SDI_TX_DLY_CFG_D);
  ZEP_ERROR_AS("QuarlGSdiDrvIF", "Unsupported channel index (%08xh)\n", Channel_UB);
  return nullptr;
}
uint32_t CQuarlGSdiDrvIF::GetRxStsReg(uint8_t Channel_UB) {
  // Two different answers mean "no data": 0 for a channel without a status register, and
  // 0xFFFFFFFF from ReadRegister when the access fails.
  if (Channel_UB != 0)
    return 0;
  return ReadRegister(QUARLG_REGISTER(*mpDrvIF_X, Model(), SDI_RX_STS));
}
uint32_t CQuarlGSdiDrvIF::GetRxVpidReg(uint8_t Channel_UB) {
  if (Channel_UB != 0)
    return 0;
  return ReadRegister(QUARLG_REGISTER(*mpDrvIF_X, Model(), SDI_RX_VPID_A));
}
uint32_t CQuarlGSdiDrvIF::LatchRTXCommands() {
  // The bit is raised and then lowered, so that the next call can produce a new pulse. If raising
  // it fails, lowering is not tried and the first error is returned. Everything written to the
  // command shadows before the pulse goes out together, so callers finish all their writes first.
  uint32_t Status_UL = mpDrvIF_X->ShadowReg32_SetBit(QUARLG_SHADOW_GCMD, QUARLG_LATCH_BIT, nullptr);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  return mpDrvIF_X->ShadowReg32_ClrBit(QUARLG_SHADOW_GCMD, QUARLG_LATCH_BIT, nullptr);
}

uint32_t CQuarlGSdiDrvIF::IsGenlockConfigApplied() {
  // Boards without the deferred clock capability count as configured at once. The others are ready
  // when the reference clock bit is set in the global status register. The mailbox object calls
  // this through the constructor's callback.
  if ((mpInfo_X->FamilyFeatures_UL & CAPABILITY_DEFERRED_CLOCK) == 0)
    return 1;
  const uint32_t Gsts_UL = ReadRegister(mpDrvIF_X->Register_Factory(1, 0));
  return (Gsts_UL & QUARLG_MASK(Model(), BRD_GSTS_MTG_0_REF_CLOCK_READY)) ? 1 : 0;
}

uint32_t CQuarlGSdiDrvIF::Genlock_GetMTGPhase(uint8_t Channel_UB) {
  // The answer for an unsupported channel is the same as for a failed read, so a caller needs one
  // test for both.
  if (Channel_UB != 0)
    return 0xFFFFFFFF;
  return ReadRegister(QUARLG_REGISTER(*mpDrvIF_X, Model(), GENLOCK_PHS_VALUE));
}

uint32_t CQuarlGSdiDrvIF::Genlock_SetOffset(uint32_t Offset_UL) {
  // Writes the whole register in one go, with no read and merge. The caller must therefore put the
  // value, the choice field and, where needed, the set bit into one word.
  return mpDrvIF_X->Register_Set(QUARLG_BAR(Model(), GENLOCK_VPULSE_OFFSET),
                                 QUARLG_OFFSET(Model(), GENLOCK_VPULSE_OFFSET), Offset_UL);
}

uint32_t CQuarlGSdiDrvIF::Board_SetCSCRegister(uint32_t Address_UL, uint32_t Data_UL) {
  ZEP_OPERATION;
  const uint32_t M = Model();
  // The address goes first because the data word does not say where it belongs. Nothing else may
  // write this register pair between the two calls, or the data would land under another address.
  mpDrvIF_X->Register_Set(QUARLG_BAR(M, SDI_VIDEO_PROCESS_CSC_PARAM_ADDR),
                          QUARLG_OFFSET(M, SDI_VIDEO_PROCESS_CSC_PARAM_ADDR), Address_UL);
  DBG_INFO("Set CSC ADDRESS:%08xh DATA: %d", Address_UL, static_cast<int>(Data_UL));
  return mpDrvIF_X->Register_Set(QUARLG_BAR(M, SDI_VIDEO_PROCESS_CSC_PARAM_DATA),
                                 QUARLG_OFFSET(M, SDI_VIDEO_PROCESS_CSC_PARAM_DATA), Data_UL);
}

uint32_t CQuarlGSdiDrvIF::Channel_ConfigureCSC(uint8_t Channel_UB, int Input_i, const _CORE_CSC_MATRIX &Matrix_X) {
  // The helper's last argument is inverted from Input_i: 0 becomes 1 and anything else becomes 0.
  // LoadConverter passes the same argument directly, 0 from the receive start and 1 from the
  // transmit start.
  return mpCsc_X->ICscDrvIF_Configure(Channel_UB, &Matrix_X, Input_i == 0 ? 1 : 0);
}

uint32_t CQuarlGSdiDrvIF::Channel_SdiTx_Offset(uint8_t Channel_UB, uint32_t Offset_UL, uint32_t *pLatchMask_UL) {
  ZEP_OPERATION;
  const uint32_t M = Model();
  DBG_INFO("Set TX%d offset : %d", Channel_UB, static_cast<int>(Offset_UL));
  // Bits are added to the caller's mask, not assigned, so offsets for several transmitters can be
  // prepared and then released together by Channel_SdiTx_Offset_Latch. Without that second call
  // the mask has no effect. The limit of 32 keeps the shift within the width of the word.
  if (pLatchMask_UL != nullptr && Channel_UB < 32)
    *pLatchMask_UL |= 1u << Channel_UB;
  // The choice field selects the target: transmitter 0 uses 2 and transmitter 4 uses 6. The offset
  // is combined without masking, so it must stay clear of the choice field. An offset of 0 leaves
  // the set bit off.
  uint32_t Word_UL = Offset_UL | QUARLG_PUT_FIELD(M, GENLOCK_VPULSE_OFFSET_CHOICE, Channel_UB + 2u);
  if (Offset_UL != 0)
    Word_UL |= QUARLG_MASK(M, GENLOCK_VPULSE_OFFSET_SET);
  Genlock_SetOffset(Word_UL);
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlGSdiDrvIF::Channel_SdiTx_Offset_Latch(uint32_t LatchMask_UL) {
  ZEP_OPERATION;
  // Choice 0xF replaces the channel number, and the low part of the word then carries the mask
  // gathered by Channel_SdiTx_Offset. With transmitters 0 and 4 prepared, the mask is 0x11.
  Genlock_SetOffset(LatchMask_UL | QUARLG_PUT_FIELD(Model(), GENLOCK_VPULSE_OFFSET_CHOICE, 0xFu));
  DBG_INFO("Set Reg Tx Offset Latch Mask : %08xh", LatchMask_UL);
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlGSdiDrvIF::GetParamRomA(CORE_CHANNEL_DIRECTION Direction_E, uint32_t Buffer_UL, uint32_t DataType_UL,
                                       uint32_t Link_UL, uint32_t *pWord_UL) {
  ZEP_OPERATION;
  // Both tables are indexed by data type minus 1. The first chooses between the two base values of
  // a direction, the second gives the code placed from bit 4 upward.
  static constexpr uint32_t SELECTOR[7] = {1, 1, 1, 0, 0, 1, 1};
  static constexpr uint32_t TYPE_CODE[7] = {1, 0, 2, 1, 2, 255, 255};
  // The result is 1 for success and 0 for refusal, not a DRV_STS code. On refusal the output word
  // is not written.
  if (pWord_UL == nullptr)
    return 0;
  const bool Tx_B = Direction_E != CORE_CHANNEL_DIRECTION_RX;
  if (DataType_UL == 24 && Tx_B) {
    ZEP_ERROR_AS("QuarlGSdiDrvIF",
                 "Set On Board Buffer Base Address : CHANNEL_TX is incompatible with CHN_DATA_TYPE_VIDEO_SND_PATH");
    return 0;
  }
  // Types outside 1 to 7 keep this default base and a type code of 0.
  uint32_t Base_UL = Tx_B ? 0x600 : 0x200, Type_UL = 0;
  // For receive type 3, the selector is 1 and the code is 2, giving 0x400 and 0x20. With buffer 3
  // and link 1 the word becomes 0x400 + 0x20 + 0x3000 + 1 = 0x3421. Link_UL is not masked, so it
  // has to fit below bit 4 to stay out of the type code.
  if (DataType_UL >= 1 && DataType_UL <= 7) {
    const bool First_B = SELECTOR[DataType_UL - 1] == 1;
    Base_UL = Tx_B ? (First_B ? 0x800 : 0x600) : (First_B ? 0x400 : 0x200);
    Type_UL = TYPE_CODE[DataType_UL - 1] << 4;
  }
  *pWord_UL = Base_UL | Type_UL | (Buffer_UL << 12) | Link_UL;
  return 1;
}

uint32_t CQuarlGSdiDrvIF::GetAncDataContent(int First_i, uint32_t Index_UL) {
  static constexpr uint32_t CONTENT[6] = {0x2, 0x4, 0x10, 0x20, 0x80, 0x100};
  // A non-zero First_i reads entries 0 to 4, a zero one reads entries 1 to 5, so index 4 still
  // stays inside the six entries. Index 0 gives 0x2 or 0x4, index 4 gives 0x80 or 0x100. Anything
  // above 4 gives 0, which is not in the table.
  return Index_UL > 4 ? 0 : CONTENT[Index_UL + (First_i == 0 ? 1 : 0)];
}
uint32_t CQuarlGSdiDrvIF::GetAncBufferQueueDataType(int First_i, uint32_t Index_UL) {
  static constexpr uint32_t TYPE[6] = {1, 2, 4, 5, 7, 8};
  // Same indexing as GetAncDataContent, and the tables must stay in step: each content value there
  // is 1 shifted left by the type here, for example type 4 and content 0x10.
  return Index_UL > 4 ? 0 : TYPE[Index_UL + (First_i == 0 ? 1 : 0)];
}

// Other channels get an empty mask, so setting or clearing it in the mask register changes no
// bits. The start and stop paths use the same function, which makes stop mask exactly what start
// unmasked.
uint32_t CQuarlGSdiDrvIF::RxInterruptBits(uint8_t Channel_UB) {
  return Channel_UB == 0
             ? QUARLG_MASK(Model(), BRD_SR_RX_RX0_SDI_BUFFER_RDY) | QUARLG_MASK(Model(), BRD_SR_RX_RX0_SDI_OVERRUN)
             : 0;
}
uint32_t CQuarlGSdiDrvIF::TxInterruptBits(uint8_t Channel_UB) {
  return Channel_UB == 0
             ? QUARLG_MASK(Model(), BRD_SR_TX_TX0_SDI_EMPTY) | QUARLG_MASK(Model(), BRD_SR_TX_TX0_SDI_UNDERRUN)
             : 0;
}

void CQuarlGSdiDrvIF::LoadConverter(uint32_t Channel_UL, uint32_t From_UL, uint32_t To_UL, int Second_i) {
  // The matrix is a local object and its address is valid only for the duration of the call below.
  const _CORE_CSC_MATRIX Matrix_X =
      GetCSCMatrix(static_cast<_CORE_COLOR_ENCODING>(From_UL), static_cast<_CORE_COLOR_ENCODING>(To_UL));
  mpCsc_X->ICscDrvIF_Configure(Channel_UL, &Matrix_X, Second_i);
}

// Shared last step of both start paths. The register writes have already run by the time this is
// entered, because their status is its first argument; if they failed, no latch is issued and the
// channel keeps its earlier command.
uint32_t CQuarlGSdiDrvIF::LatchAfter(uint32_t Status_UL, const char *pStep_c, const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS("QuarlGSdiDrvIF", "%s failed!\n", pStep_c);
    return Status_UL;
  }
  // A command the latch did not carry never reached the channel: the start
  // answers the latch's refusal, not the board's standing status.
  const uint32_t Latch_UL = LatchRTXCommands();
  if (Latch_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS("QuarlGSdiDrvIF", "%s failed!\n", "LatchRTXCommands");
    return Latch_UL;
  }
  return mpDrvIF_X->DriverStatus();
}

// ---- Scenario ----------------------------------------------------------------------------------

uint32_t CQuarlGSdiDrvIF::Sdi_Channel_SetScenario(CHANNEL Direction_E, uint8_t Channel_UB, SDI_SCENARIO Scenario_E,
                                                  _CORE_DATA_FORMAT, SDI_VIDEOSTD) {
  ZEP_OPERATION;
  // The comparison guards the table against a scenario number beyond its end, which is treated
  // like a refused one. Scenario 3 gives code 2, scenario 8 is refused, and a refusal returns
  // before any register is touched.
  const uint32_t Code_UL =
      static_cast<uint32_t>(Scenario_E) < sizeof(SCENARIO_CODE) ? SCENARIO_CODE[Scenario_E] : REFUSED;
  if (Code_UL == REFUSED)
    return DRV_STS_BAD_ARG;
  // The transmit scenario travels in the transmit command extension.
  const uint32_t Status_UL = Direction_E != CHANNEL_TX ? SetRxScenarioReg(Channel_UB, Code_UL) : DRV_STS_SUCCESS;
  DBG_INFO("%s%dSCENARIO:%08xh", Direction_E == CHANNEL_TX ? "TX" : "RX", Channel_UB, Code_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // Runs for both directions, although for a transmitter nothing was written above; there the call
  // amounts to a check of the scenario and a latch.
  const uint32_t Latch_UL = LatchRTXCommands();
  if (Latch_UL != DRV_STS_SUCCESS)
    ZEP_ERROR_AS("QuarlGSdiDrvIF", "%s failed!\n", "LatchRTXCommands");
  return Latch_UL;
}

uint32_t CQuarlGSdiDrvIF::SetRxScenarioReg(uint8_t Channel_UB, uint32_t Code_UL) {
  ZEP_OPERATION;
  // The code is shifted into place and then cut to the field, so an oversized code cannot spill
  // into neighbouring bits. The same mask limits the write.
  const uint32_t Mask_UL = QUARLG_MASK(Model(), SDI_RX_CMD_SCENARIO);
  const uint32_t Value_UL = (Code_UL << QUARLG_LSB(Model(), SDI_RX_CMD_SCENARIO)) & Mask_UL;
  DBG_INFO("SetRxScenarioReg RX%dScenario:%08xh", Channel_UB, Value_UL);
  // Only receiver 0 has a command register; the other bits stay as they are.
  return Channel_UB != 0 ? DRV_STS_BAD_ARG
                         : mpDrvIF_X->ShadowReg32_SetMsk(QUARLG_SHADOW_RX_CMD, Value_UL, Mask_UL, nullptr);
}

// ---- Receive -------------------------------------------------------------------------------------

uint32_t CQuarlGSdiDrvIF::FillRxCmdExt(const _SDI_RX_CHANNEL_START_PARAM &Param_X, uint32_t *pExtension_UL) {
  *pExtension_UL |= Param_X.ActiveWidth_UL;
  // The width is merged unshifted into the low bits of the caller's word, which
  // Sdi_Channel_Rx_Start sets to 0 first. There is no failing case, so that caller does not look
  // at the status.
  return DRV_STS_SUCCESS;
}

// Adds to the word read from the shadow register instead of building a new one, so bits already
// set there survive. Sdi_Channel_Rx_Stop writes 0, which gives the next start a clean word;
// without it, old and new field codes would be combined. On an error the word may be partly
// filled, and the caller must drop it.
uint32_t CQuarlGSdiDrvIF::FillRxCmd(const _SDI_RX_CHANNEL_START_PARAM &Param_X, uint32_t *pCommand_UL) {
  ZEP_OPERATION;
  const uint32_t M = Model();
  uint32_t Result_UL = DRV_STS_SUCCESS;
  uint32_t C_UL = *pCommand_UL | QUARLG_MASK(M, SDI_RX_CMD_CHANNEL_ENABLE);
  if (Param_X.FrameEnable_B)
    C_UL |= QUARLG_MASK(M, SDI_RX_CMD_FRAME_ENABLE);
  // Types 1 and 3 both mean video, 5 means blanking data, 7 is the two together and 9 is raw. An
  // unknown type is remembered in Result_UL, but the rest of the word is still filled in.
  switch (Param_X.DataType_UL) {
  case 1:
  case 3: C_UL |= QUARLG_MASK(M, SDI_RX_CMD_VIDEO_ENABLE); break;
  case 5: C_UL |= QUARLG_MASK(M, SDI_RX_CMD_BLANKING_ENABLE); break;
  case 7: C_UL |= QUARLG_MASK(M, SDI_RX_CMD_VIDEO_ENABLE) | QUARLG_MASK(M, SDI_RX_CMD_BLANKING_ENABLE); break;
  case 9: C_UL |= QUARLG_MASK(M, SDI_RX_CMD_RAW_ENABLE); break;
  default: ZEP_ERROR_AS("QuarlGSdiDrvIF", "Unsupported data type (%08xh)\n", Param_X.DataType_UL); Result_UL = DRV_STS_BAD_ARG;
  }
  if (Param_X.CoupledMode_UL == 1 || Param_X.CoupledMode_UL == 2) {
    C_UL |= QUARLG_PUT_FIELD(M, SDI_RX_CMD_MODE_COUPLED, Param_X.CoupledMode_UL);
  } else if (Param_X.CoupledMode_UL != 0) {
    ZEP_ERROR_AS("QuarlGSdiDrvIF", "Unsupported data type (%08xh)\n", Param_X.DataType_UL);
    Result_UL = DRV_STS_BAD_ARG;
  }
  if (Param_X.Vbi10Bits_B)
    C_UL |= QUARLG_MASK(M, SDI_RX_CMD_VBI_10B);
  if (Param_X.GraphicPadding_B)
    C_UL |= QUARLG_MASK(M, SDI_RX_CMD_GRAPHIC_PADDING);
  // The register bit disables the check while the parameter enables it, hence the negation.
  if (!Param_X.CheckCrcSwitchingLine_B)
    C_UL |= QUARLG_MASK(M, SDI_RX_CMD_CRC_SWL_DIS);
  DBG_DEBUG("Scenario:%08xh", Param_X.Scenario_E);
  const uint32_t Scenario_UL = StartScenarioCode(Param_X.Scenario_E);
  // A scenario without a start code is not an error on receive: the field keeps what the shadow
  // register held, such as the code from an earlier Sdi_Channel_SetScenario. Scenario 5 is such a
  // case, with code 4 written there and none here.
  if (Scenario_UL != NO_CODE) {
    if (Param_X.Scenario_E == 0)
      C_UL |= QUARLG_MASK(M, SDI_RX_CMD_SD_MODE);
    C_UL |= QUARLG_PUT_FIELD(M, SDI_RX_CMD_SCENARIO, Scenario_UL);
  }
  DBG_DEBUG("Data Format:%08xh", Param_X.DataFormat_E);
  const uint32_t Packing_UL = RxPackingCode(Param_X.DataFormat_E);
  // Unlike the earlier errors this one returns at once, leaving the link, converter and field bits
  // out of the word.
  if (Packing_UL == NO_CODE) {
    *pCommand_UL = C_UL;
    return DRV_STS_BAD_ARG;
  }
  C_UL |= QUARLG_PUT_FIELD(M, SDI_RX_CMD_PACKING_MODE, Packing_UL);
  C_UL |= QUARLG_PUT_FIELD(M, SDI_RX_CMD_NB_LINK, Param_X.LinkCode_UL);
  if (IsRgb(Param_X.DataFormat_E))
    C_UL |= QUARLG_MASK(M, SDI_RX_CMD_CSC_ENABLE);
  // Of the low latency modes, only 1 changes the command word. The mode also goes to the driver as
  // a channel property in FillRxDriverProperties.
  if (Param_X.LowLatencyMode_E == 1)
    C_UL |= QUARLG_MASK(M, SDI_RX_CMD_FIELD_MODE);
  *pCommand_UL = C_UL;
  return Result_UL;
}

uint32_t CQuarlGSdiDrvIF::FillRxDriverProperties(uint8_t Channel_UB, const _SDI_RX_CHANNEL_START_PARAM &Param_X) {
  // The mode is first adapted to the case of 3G carried over two HD links, then cut to four bits
  // before it replaces the channel's state property. The 1 passed for the index selects the
  // receive side; the transmit code passes 0.
  const uint32_t Mode_UL = Core_AdaptLowLatencyModeTo1080pDL(static_cast<_CORE_LLM>(Param_X.LowLatencyMode_E),
                                                             Param_X.ThreeGOverTwoHdLinks_B) &
                           0xF;
  return mpDrvIF_X->DriverProperty_SetValue(CStreamDrvIF::GetChnStatePropertyIdx(1, Channel_UB), Mode_UL);
}

uint32_t CQuarlGSdiDrvIF::SetRxMandatoryRegistersForReception(uint8_t Channel_UB, uint32_t Command_UL,
                                                              uint32_t Extension_UL) {
  ZEP_OPERATION;
  // Interrupts come first, then the extension, and the command with its enable bit last, so the
  // extension is in place before the channel is enabled. Each step runs only if the one before it
  // succeeded. None of this takes effect on the channel until the caller latches.
  uint32_t Status_UL = mpDrvIF_X->ShadowReg32_SetBit(QUARLG_SHADOW_IMR_RX, RxInterruptBits(Channel_UB), nullptr);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  DBG_INFO("RX%dCMD_EXT:%08xh", Channel_UB, Extension_UL);
  Status_UL = mpDrvIF_X->ShadowReg32_Set(GetRxCmdExtIdx(Channel_UB), Extension_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  DBG_INFO("RX%dCMD:%08xh", Channel_UB, Command_UL);
  return mpDrvIF_X->ShadowReg32_Set(GetRxCmdIdx(Channel_UB), Command_UL);
}

uint32_t CQuarlGSdiDrvIF::Sdi_Channel_Rx_Start(uint8_t Channel_UB, const _SDI_RX_CHANNEL_START_PARAM &Param_X) {
  ZEP_OPERATION;
  DBG_ENTER("");
  uint32_t Result_UL = DRV_STS_SUCCESS;
  uint32_t Command_UL = 0, Extension_UL = 0;
  // The physical count limits the register index Channel_UB. The delay line and the converter
  // further down use ChannelIdx_UL from the record instead, which is checked against the logical
  // count for the delay line.
  if (Channel_UB >= mpInfo_X->NbPhysicalRx_UB) {
    ZEP_ERROR_AS("QuarlGSdiDrvIF", "Invalid Channel Index\n");
    Result_UL = DRV_STS_BAD_ARG;
  } else {
    // The property is stored before any command is built, so the driver knows the low latency mode
    // by the time the channel is latched on.
    Result_UL = FillRxDriverProperties(Channel_UB, Param_X);
    if (Result_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR_AS("QuarlGSdiDrvIF", "%s failed!\n", "FillRxDriverProperties");
    } else {
      FillRxCmdExt(Param_X, &Extension_UL);
      // The current word is the starting point for FillRxCmd, so a failed read ends the
      // preparation.
      Result_UL = mpDrvIF_X->ShadowReg32_Get(GetRxCmdIdx(Channel_UB), &Command_UL);
      if (Result_UL == DRV_STS_SUCCESS) {
        Result_UL = FillRxCmd(Param_X, &Command_UL);
        if (Result_UL != DRV_STS_SUCCESS)
          ZEP_ERROR_AS("QuarlGSdiDrvIF", "%s failed!\n", "FillRxCmd");
      }
    }
  }
  // The delay line and the converter are set up also after a refused
  // command: the channel may already feed them.
  if (Param_X.Delay_UL != 0 && Param_X.ChannelIdx_UL < mpInfo_X->NbLogicalRx_UB) {
    // The register holds the delay minus 1 in four bits, with bit 16 set as the enable. A delay of
    // 1 gives 0x10000 and 5 gives 0x10004. The signed conversion makes values from 0x80000000
    // upward negative, and they switch the line off.
    const int32_t Delay_i = static_cast<int32_t>(Param_X.Delay_UL);
    mpDrvIF_X->ShadowReg32_Set(QUARLG_SHADOW_DELAY_LINE, Delay_i < 1 ? 0 : (((Delay_i - 1) & 0xF) | 0x10000));
  }
  if (IsRgb(Param_X.DataFormat_E)) {
    uint32_t From_UL = 0, To_UL = 0;
    RxEncodings(Param_X.VideoStdNoDowngrade_E, Param_X.Colorimetry_E, &From_UL, &To_UL);
    LoadConverter(Param_X.ChannelIdx_UL, From_UL, To_UL, 0);
  }
  // Reached after the delay line and converter are set, so both are ready before the latch starts
  // the channel. After an earlier error nothing is written to the command registers and nothing is
  // latched.
  if (Result_UL == DRV_STS_SUCCESS)
    Result_UL = LatchAfter(SetRxMandatoryRegistersForReception(Channel_UB, Command_UL, Extension_UL),
                           "SetRxMandatoryRegistersForReception");
  DBG_EXIT("");
  return Result_UL;
}

uint32_t CQuarlGSdiDrvIF::Sdi_Channel_Rx_Stop(uint8_t Channel_UB, const _SDI_RX_CHANNEL_STOP_PARAM &Param_X) {
  ZEP_OPERATION;
  if (Channel_UB >= mpInfo_X->NbPhysicalRx_UB) {
    ZEP_ERROR_AS("QuarlGSdiDrvIF", "Invalid Channel Index\n");
    return DRV_STS_BAD_ARG;
  }
  // Masked before the command is cleared, so that the channel raises no buffer or overrun
  // interrupt while it is being shut down.
  uint32_t Status_UL = mpDrvIF_X->ShadowReg32_ClrBit(QUARLG_SHADOW_IMR_RX, RxInterruptBits(Channel_UB), nullptr);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // A non-zero Reserved_UL asks for the delay line to be switched off too; with 0 its setting
  // survives the stop.
  if (Param_X.Reserved_UL != 0) {
    if (mpInfo_X->NbLogicalRx_UB == 0)
      return DRV_STS_FAILED;
    if ((Status_UL = mpDrvIF_X->ShadowReg32_Set(QUARLG_SHADOW_DELAY_LINE, 0)) != DRV_STS_SUCCESS)
      return Status_UL;
  }
  // The chain ends at the first failing step and returns that step's status. The zeroed words need
  // the latch to reach the channel, and the channel's status property is cleared only once the
  // latch has succeeded.
  if ((Status_UL = mpDrvIF_X->ShadowReg32_Set(GetRxCmdIdx(Channel_UB), 0)) != DRV_STS_SUCCESS ||
      (Status_UL = mpDrvIF_X->ShadowReg32_Set(GetRxCmdExtIdx(Channel_UB), 0)) != DRV_STS_SUCCESS ||
      (Status_UL = LatchRTXCommands()) != DRV_STS_SUCCESS ||
      (Status_UL = mpDrvIF_X->DriverProperty_ClrBit(CStreamDrvIF::GetChnStsPropertyIdx(1, Channel_UB), 1)) !=
          DRV_STS_SUCCESS)
    return Status_UL;
  return mpDrvIF_X->DriverStatus();
}

// Common body of the enable and disable calls. It changes the data bits of a command and leaves
// the channel enable, scenario and packing as they are, so it suits a channel that is already
// running.
uint32_t CQuarlGSdiDrvIF::RxChangeDataType(uint8_t Channel_UB, uint32_t Mask_UL, bool Enable_B) {
  ZEP_HELPER;
  const uint32_t M = Model();
  uint32_t Bits_UL = 0;
  // Both bits of the mask have to be present, since bit 0 is shared by all four types. A mask of
  // 0x21 changes the thumbnail alone, and 0x7 changes video and blanking.
  if ((Mask_UL & DATA_VIDEO) == DATA_VIDEO)
    Bits_UL |= QUARLG_MASK(M, SDI_RX_CMD_VIDEO_ENABLE);
  if ((Mask_UL & DATA_ANC) == DATA_ANC)
    Bits_UL |= QUARLG_MASK(M, SDI_RX_CMD_BLANKING_ENABLE);
  if ((Mask_UL & DATA_RAW) == DATA_RAW)
    Bits_UL |= QUARLG_MASK(M, SDI_RX_CMD_RAW_ENABLE);
  if ((Mask_UL & DATA_THUMBNAIL) == DATA_THUMBNAIL)
    Bits_UL |= QUARLG_MASK(M, SDI_RX_CMD_THUMBNAIL_ENABLE);
  // Receiver 0 is the one with a command register. For another channel the shadow word is not
  // touched, but the latch still runs.
  if (Channel_UB == 0) {
    if (Enable_B)
      SetBitRxCmdReg(Channel_UB, Bits_UL);
    else
      ClrBitRxCmdReg(Channel_UB, Bits_UL);
    uint32_t Command_UL = 0;
    GetRxCmdReg(Channel_UB, &Command_UL);
    DBG_INFO("RX0CMD:0x%08X", Command_UL);
  }
  if (LatchRTXCommands() != DRV_STS_SUCCESS)
    ZEP_ERROR_AS("QuarlGSdiDrvIF", "%s failed!\n", "LatchRTXCommands");
  return mpDrvIF_X->DriverStatus();
}
uint32_t CQuarlGSdiDrvIF::Channel_SdiRx_EnableDataType(uint8_t Channel_UB, uint32_t Mask_UL) {
  ZEP_OPERATION;
  return RxChangeDataType(Channel_UB, Mask_UL, true);
}
uint32_t CQuarlGSdiDrvIF::Channel_SdiRx_DisableDataType(uint8_t Channel_UB, uint32_t Mask_UL) {
  ZEP_OPERATION;
  return RxChangeDataType(Channel_UB, Mask_UL, false);
}
uint32_t CQuarlGSdiDrvIF::Sdi_Channel_Rx_EnableDataType(uint8_t Channel_UB,
                                                        const SDI_RX_CHANNEL_CHANGE_DATA_TYPE &Change_X) {
  ZEP_OPERATION;
  // Adds the check against the physical receivers that Channel_SdiRx_EnableDataType does not make,
  // then passes the record's type mask on unchanged.
  if (Channel_UB >= mpInfo_X->NbPhysicalRx_UB) {
    ZEP_ERROR_AS("QuarlGSdiDrvIF", "Invalid Channel Index\n");
    return DRV_STS_BAD_ARG;
  }
  uint32_t Status_UL = Channel_SdiRx_EnableDataType(Channel_UB, Change_X.DataType_UL);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : mpDrvIF_X->DriverStatus();
}
uint32_t CQuarlGSdiDrvIF::Sdi_Channel_Rx_DisableDataType(uint8_t Channel_UB,
                                                         const SDI_RX_CHANNEL_CHANGE_DATA_TYPE &Change_X) {
  ZEP_OPERATION;
  if (Channel_UB >= mpInfo_X->NbPhysicalRx_UB) {
    ZEP_ERROR_AS("QuarlGSdiDrvIF", "Invalid Channel Index\n");
    return DRV_STS_BAD_ARG;
  }
  uint32_t Status_UL = Channel_SdiRx_DisableDataType(Channel_UB, Change_X.DataType_UL);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : mpDrvIF_X->DriverStatus();
}

uint32_t CQuarlGSdiDrvIF::SetDelayLineRegister(uint8_t Channel_UB, int32_t Frames_i) {
  // The channel is checked but does not select a register, because there is one delay line word.
  // Frames are encoded as in Sdi_Channel_Rx_Start: 0 or less switches it off, 16 gives 0x1000F,
  // the largest value the four bits can hold.
  if (Channel_UB >= mpInfo_X->NbLogicalRx_UB)
    return DRV_STS_FAILED;
  return mpDrvIF_X->ShadowReg32_Set(QUARLG_SHADOW_DELAY_LINE, Frames_i < 1 ? 0 : (((Frames_i - 1) & 0xF) | 0x10000));
}

// ---- Transmit ------------------------------------------------------------------------------------

uint32_t CQuarlGSdiDrvIF::FillTxCmdExt(const _SDI_TX_CHANNEL_START_PARAM &Param_X, uint32_t *pExtension_UL) {
  // Gathers the fields that do not fit in the transmit command word: link count, scenario and
  // coupled mode. It runs before FillTxCmd, and any error here ends the start before the genlock
  // helper is called.
  ZEP_OPERATION;
  const uint32_t M = Model();
  uint32_t Result_UL = DRV_STS_SUCCESS;
  // The field stores the link count minus 1 in two bits: 1 link gives 0, 2 give 1 and 4 give 3.
  // The caller must pass at least 1, since 0 would wrap round to 3.
  DBG_DEBUG("Number of physical TX to start: %08xh", Param_X.CoupledLinks_UL);
  *pExtension_UL |= QUARLG_PUT_FIELD(M, SDI_TX_CMD_EXT_NB_LINK, (Param_X.CoupledLinks_UL - 1) & 0x3);
  DBG_DEBUG("Scenario: %08xh", Param_X.Scenario_E);
  const uint32_t Scenario_UL = StartScenarioCode(Param_X.Scenario_E);
  // Stricter than receive, where a scenario without a start code is let through. The coupled mode
  // is still checked afterwards, so one failed start can log both errors.
  if (Scenario_UL == NO_CODE) {
    ZEP_ERROR_AS("QuarlGSdiDrvIF", "Unsupported scenario (%08xh)\n", Param_X.Scenario_E);
    Result_UL = DRV_STS_BAD_ARG;
  } else {
    *pExtension_UL |= QUARLG_PUT_FIELD(M, SDI_TX_CMD_EXT_SCENARIO, Scenario_UL);
  }
  DBG_DEBUG("Coupled mode: %08xh", Param_X.CoupledMode_UL);
  if (Param_X.CoupledMode_UL == 1 || Param_X.CoupledMode_UL == 2) {
    *pExtension_UL |= QUARLG_PUT_FIELD(M, SDI_TX_CMD_EXT_MODE_COUPLED, Param_X.CoupledMode_UL);
  } else if (Param_X.CoupledMode_UL != 0) {
    ZEP_ERROR_AS("QuarlGSdiDrvIF", "Unsupported coupled mode (%08xh)\n", Param_X.CoupledMode_UL);
    return DRV_STS_BAD_ARG;
  }
  return Result_UL;
}

// Builds the word from zero, so no bits from an earlier start carry over, in contrast to
// FillRxCmd. The caller's word is written only at the very end, and an error return leaves it as
// it was.
uint32_t CQuarlGSdiDrvIF::FillTxCmd(const _SDI_TX_CHANNEL_START_PARAM &Param_X, uint32_t *pCommand_UL) {
  ZEP_OPERATION;
  DBG_ENTER("");
  const uint32_t M = Model();
  // The lookup needs standard, format and scenario together. The row's sample rate is used below
  // to choose the mode, so a combination without a row cannot be started.
  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = SDI_GetVidStdCharacteristicsWithScenario(
      static_cast<SDI_VIDEOSTD>(Param_X.VideoStd_E), static_cast<_CORE_DATA_FORMAT>(Param_X.DataFormat_E),
      static_cast<SDI_SCENARIO>(Param_X.Scenario_E));
  if (pRow_X == nullptr) {
    ZEP_ERROR_AS("QuarlGSdiDrvIF", "Cannot retrieve video standard characteristics");
    return DRV_STS_BAD_ARG;
  }
  uint32_t C_UL = QUARLG_MASK(M, SDI_TX_CMD_CHANNEL_ENABLE) | QUARLG_MASK(M, SDI_TX_CMD_FRAME_ENABLE);
  if (Param_X.Preload_B)
    C_UL |= QUARLG_MASK(M, SDI_TX_CMD_PRELOAD_ENABLE);
  C_UL |= QUARLG_MASK(M, SDI_TX_CMD_MTG_RST_N);
  const uint32_t Padding_UL =
      Param_X.PaddingSize_UL != 0 ? QUARLG_PUT_FIELD(M, SDI_TX_CMD_PADDING_SIZE, Param_X.PaddingSize_UL) : 0;
  C_UL |= Padding_UL;
  DBG_INFO("PADDING SIZE %d", Param_X.PaddingSize_UL);
  if (!Param_X.InsertCrc_B)
    C_UL |= QUARLG_MASK(M, SDI_TX_CMD_INSERT_CRC);
  if (Param_X.Genlock_B)
    C_UL |= QUARLG_MASK(M, SDI_TX_CMD_GENLOCK_ENABLE);
  DBG_DEBUG("Scenario :%08xh", Param_X.Scenario_E);
  uint32_t Mode_UL = 0;
  // The mode comes from the scenario alone, except for the first group, where the sample rate
  // decides. For example, scenario 1 at sample rate 0 gives mode 1, scenario 9 gives 4 and
  // scenario 24 gives 5.
  switch (Param_X.Scenario_E) {
  case 0:
  case 1:
  case 2:
  case 5:
  case 6:
  case 7:
    // The order is not the identity: rates 0 and 1 swap to modes 1 and 0, while 2 stays 2.
    switch (pRow_X->SampleRate_E) {
    case 0: Mode_UL = 1; break;
    case 1: Mode_UL = 0; break;
    case 2: Mode_UL = 2; break;
    default: ZEP_ERROR_AS("QuarlGSdiDrvIF", "Invalid Sample Rate (SampleRate_e)\n"); return DRV_STS_BAD_ARG;
    }
    break;
  case 9:
  case 23:
  case 25:
  case 27: Mode_UL = 4; break;
  case 10:
  case 24:
  case 26:
  case 28: Mode_UL = 5; break;
  case 11:
  case 18: Mode_UL = 0; break;
  default:
    // Known scenarios without a case of their own, such as 3 or 12, take mode 2; numbers above 28
    // are refused. A new scenario number would need this limit raised as well as a case.
    if (Param_X.Scenario_E > 28) {
      ZEP_ERROR_AS("QuarlGSdiDrvIF", "Invalid scenario\n");
      return DRV_STS_BAD_ARG;
    }
    Mode_UL = 2;
  }
  C_UL |= QUARLG_PUT_FIELD(M, SDI_TX_CMD_MODE, Mode_UL);
  const uint32_t Packing_UL = TxPackingCode(Param_X.DataFormat_E);
  if (Packing_UL == NO_CODE) {
    ZEP_ERROR_AS("QuarlGSdiDrvIF", "Invalid data format\n");
    return DRV_STS_BAD_ARG;
  }
  C_UL |= QUARLG_PUT_FIELD(M, SDI_TX_CMD_PACKING_MODE, Packing_UL);
  // Format 29 has the same packing code as 4, 5 and 9, so this bit is what sets it apart for the
  // hardware.
  if (Param_X.DataFormat_E == 29)
    C_UL |= QUARLG_MASK(M, SDI_TX_CMD_PALETTE_PACKING_EN);
  switch (Param_X.DataType_UL) {
  case 7: C_UL |= QUARLG_MASK(M, SDI_TX_CMD_VIDEO_ENABLE) | QUARLG_MASK(M, SDI_TX_CMD_BLANKING_ENABLE); break;
  case 3: C_UL |= QUARLG_MASK(M, SDI_TX_CMD_VIDEO_ENABLE); break;
  case 5: C_UL |= QUARLG_MASK(M, SDI_TX_CMD_BLANKING_ENABLE); break;
  case 9:
    // Raw data is accepted in format 2 alone; every other format is refused here although it may
    // have a packing code.
    if (Param_X.DataFormat_E != 2) {
      ZEP_ERROR_AS("QuarlGSdiDrvIF", "Data format must be set to CORE_DATA_FORMAT_YUV422_10 when the type is DATA_TYPE_RAW\n");
      return DRV_STS_BAD_ARG;
    }
    C_UL |= QUARLG_MASK(M, SDI_TX_CMD_RAW_ENABLE);
    break;
  default: ZEP_ERROR_AS("QuarlGSdiDrvIF", "Invalid data type\n"); return DRV_STS_BAD_ARG;
  }
  if (Param_X.NoChromaOnKey_B)
    C_UL |= QUARLG_MASK(M, SDI_TX_CMD_KEY_NEUTRAL_CHROMA);
  if (Param_X.HwProcessed_B)
    C_UL |= QUARLG_MASK(M, SDI_TX_CMD_KEYER_ENABLE);
  // Takes back the channel enable set at the top while leaving frame enable and all other
  // settings, so the channel is fully configured but not yet enabled. It has to stay after the
  // statement that sets the bit.
  if (Param_X.FrameAccurate_B)
    C_UL &= ~QUARLG_MASK(M, SDI_TX_CMD_CHANNEL_ENABLE);
  // The record's payload-identifier word asks for insertion; the word after
  // the channel index asks to overwrite an identifier the picture already
  // carries (the companion leaves it 0).
  if (Param_X.OverwriteVpid_B)
    C_UL |= QUARLG_MASK(M, SDI_TX_CMD_INSERT_VPID);
  if (Param_X.Clamping_B)
    C_UL |= QUARLG_MASK(M, SDI_TX_CMD_CLAMPING_ON);
  if (IsRgb(Param_X.DataFormat_E))
    C_UL |= QUARLG_MASK(M, SDI_TX_CMD_CSC_ENABLE);
  C_UL |= Padding_UL;
  if (Param_X.LowLatencyMode_E == 1)
    C_UL |= QUARLG_MASK(M, SDI_TX_CMD_FIELD_MODE);
  if (Param_X.Reserved_UL)
    C_UL |= QUARLG_MASK(M, SDI_TX_CMD_OVERWRITE_VPID);
  *pCommand_UL = C_UL;
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlGSdiDrvIF::SetTxMandatoryRegistersForTransmission(uint8_t Channel_UB, uint32_t Command_UL,
                                                                 uint32_t Extension_UL) {
  ZEP_OPERATION;
  const uint32_t Bits_UL = TxInterruptBits(Channel_UB);
  if (mpDrvIF_X->ShadowReg32_SetBit(QUARLG_SHADOW_IMR_TX, Bits_UL, nullptr) == DRV_STS_SUCCESS) {
    DBG_INFO("TX%d_CMD_EXT:%08xh", Channel_UB, Extension_UL);
    mpDrvIF_X->ShadowReg32_Set(GetTxCmdExtIdx(Channel_UB), Extension_UL);
  }
  uint32_t Status_UL = SetBitTxImrReg(Channel_UB, Bits_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  DBG_INFO("TX%d_CMD:%08xh", Channel_UB, Command_UL);
  // The command is written last because it normally carries the channel enable, and its extension
  // should already be in the shadow by then. The caller's LatchAfter sends both out together.
  return mpDrvIF_X->ShadowReg32_Set(GetTxCmdIdx(Channel_UB), Command_UL);
}

uint32_t CQuarlGSdiDrvIF::Sdi_Channel_Tx_Start(uint8_t Channel_UB, const _SDI_TX_CHANNEL_START_PARAM &Param_X) {
  ZEP_OPERATION;
  DBG_ENTER("");
  uint32_t Extension_UL = 0, Command_UL = 0;
  // The extension is checked first and needs no register access, so a refused scenario or coupled
  // mode costs no driver call.
  uint32_t Result_UL = FillTxCmdExt(Param_X, &Extension_UL);
  if (Result_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS("QuarlGSdiDrvIF", "%s failed!\n", "FillTxCmdExt");
  } else if (GetTxCmdIdx(Channel_UB) == QUARLG_NO_INDEX) {
    // No command register: the driver would refuse the index.
    Result_UL = DRV_STS_BAD_ARG;
  } else if ((Result_UL = mpDrvIF_X->ShadowReg32_Get(GetTxCmdIdx(Channel_UB), &Command_UL)) == DRV_STS_SUCCESS) {
    Result_UL = FillTxCmd(Param_X, &Command_UL);
    if (Result_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR_AS("QuarlGSdiDrvIF", "%s failed!\n", "FillTxCmd");
    } else {
      // Gives the genlock helper the channel's command index and configuration register along with
      // the signal description, so that it can set up the channel's timing. This happens before
      // the command is written and latched; if it fails, the channel is not started.
      Genlock_NS::SetupChannelVtgParamsIn Vtg_X{
          GetTxCmdIdx(Channel_UB),
          GetTxCfgDReg(Channel_UB),
          Param_X.CoupledLinks_UL,
          static_cast<SDI_VIDEOSTD>(Param_X.VideoStd_E),
          static_cast<SDI_SCENARIO>(Param_X.Scenario_E),
          static_cast<_CORE_DATA_FORMAT>(Param_X.DataFormat_E),
          static_cast<SDI_TRANSFER_CHARACTERISTICS>(Param_X.TransferCharacteristics_E),
          static_cast<SDI_COLORIMETRY>(Param_X.Colorimetry_E),
          static_cast<SDI_SIGNALPACKING>(Param_X.SignalPacking_E)};
      Result_UL = mpGenlock_X->IGenlockDrvIF_SetupChannelVtg(Vtg_X);
      if (Result_UL != DRV_STS_SUCCESS)
        ZEP_ERROR_AS("QuarlGSdiDrvIF", "%s failed!\n", "GetIGenlockDrvIF().IGenlockDrvIF_SetupChannelVtg");
    }
  }
  // Runs whatever the result so far, as on receive. The pairs are those of RxEncodings reversed: 0
  // to 2 for SD, 13 to 15 where receive uses 15 to 13, and 0 to 3 where it uses 3 to 0.
  if (IsRgb(Param_X.DataFormat_E)) {
    uint32_t From_UL = 0, To_UL = 0;
    const SDI_VIDEOSTD Std_E = static_cast<SDI_VIDEOSTD>(Param_X.VideoStdNoDowngrade_E);
    if (SDI_VideoStandardIsSd(Std_E))
      From_UL = 0, To_UL = 2;
    else if (Param_X.Colorimetry_E == 1 || (Param_X.Colorimetry_E == 2 && SDI_VideoStandardIs4K(Std_E)))
      From_UL = 13, To_UL = 15;
    else if (Param_X.Colorimetry_E == 0 || Param_X.Colorimetry_E == 2)
      From_UL = 0, To_UL = 3;
    else
      From_UL = Param_X.Colorimetry_E, To_UL = 0;
    // The final 1 is what distinguishes this call from the receive one, which passes 0.
    LoadConverter(Channel_UB, From_UL, To_UL, 1);
  }
  if (Result_UL == DRV_STS_SUCCESS)
    Result_UL = LatchAfter(SetTxMandatoryRegistersForTransmission(Channel_UB, Command_UL, Extension_UL),
                           "SetTxMandatoryRegistersForTransmission");
  DBG_EXIT("");
  return Result_UL;
}

uint32_t CQuarlGSdiDrvIF::Sdi_Channel_Tx_Stop(uint8_t Channel_UB, const _SDI_TX_CHANNEL_STOP_PARAM &) {
  ZEP_OPERATION;
  const uint32_t Bits_UL = TxInterruptBits(Channel_UB);
  if (Channel_UB < mpInfo_X->NbPhysicalTx_UB) {
    if (mpDrvIF_X->ShadowReg32_ClrBit(QUARLG_SHADOW_IMR_TX, Bits_UL, nullptr) == DRV_STS_SUCCESS &&
        mpDrvIF_X->ShadowReg32_Set(GetTxCmdIdx(Channel_UB), 0) == DRV_STS_SUCCESS)
      mpDrvIF_X->ShadowReg32_Set(GetTxCmdExtIdx(Channel_UB), 0);
  } else {
    ZEP_ERROR_AS("QuarlGSdiDrvIF", "Invalid Channel Index\n");
  }
  uint32_t Status_UL = SetTxCmdReg(Channel_UB, 0);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  if ((Status_UL = ClrBitTxImrReg(Channel_UB, Bits_UL)) != DRV_STS_SUCCESS)
    return Status_UL;
  // The counters and status bits below are reset only after the latch has succeeded, so a channel
  // that could not be stopped keeps them.
  if ((Status_UL = LatchRTXCommands()) != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS("QuarlGSdiDrvIF", "%s failed!\n", "LatchRTXCommands");
    return Status_UL;
  }
  // Clears the underrun, aborted DMA and discarded counters so that the next start counts from 0.
  // The first failure ends the chain and leaves the remaining ones unchanged.
  if ((Status_UL = mpDrvIF_X->DriverProperty_SetValue(CStreamDrvIF::GetChnUnderrunCntPropertyIdx(0, Channel_UB), 0)) !=
          DRV_STS_SUCCESS ||
      (Status_UL = mpDrvIF_X->DriverProperty_SetValue(CStreamDrvIF::GetChnDmaAbortedCntPropertyIdx(0, Channel_UB),
                                                      0)) != DRV_STS_SUCCESS ||
      (Status_UL = mpDrvIF_X->DriverProperty_SetValue(CStreamDrvIF::GetChnDiscardedCntPropertyIdx(Channel_UB), 0)) !=
          DRV_STS_SUCCESS)
    return Status_UL;
  // Transmit clears two values in the status property, 1 and 2, where receive clears only 1. Their
  // results are not checked; the driver's own status is the answer.
  mpDrvIF_X->DriverProperty_ClrBit(CStreamDrvIF::GetChnStsPropertyIdx(0, Channel_UB), 1);
  mpDrvIF_X->DriverProperty_ClrBit(CStreamDrvIF::GetChnStsPropertyIdx(0, Channel_UB), 2);
  return mpDrvIF_X->DriverStatus();
}

uint32_t CQuarlGSdiDrvIF::Channel_SdiTx_ArmPreload(uint8_t Channel_UB, uint32_t Count_UL) {
  ZEP_OPERATION;
  // Each trace shows the command word the set left.
  uint32_t Word_UL = 0;
  // Counts of 2 and 4 first set a coupling bit, 0x4 or 0x8, in the extension of transmitter 0,
  // whatever Channel_UB is. Any other count goes straight to the preload bit and leaves the
  // extension alone.
  if (Count_UL == 2) {
    mpDrvIF_X->ShadowReg32_SetBit(QUARLG_SHADOW_TX_CMD_EXT, 0x4, &Word_UL);
    DBG_INFO("Channel_SdiTx_ArmPreload coupled mode 2 TX%dCMD:%08xh", Channel_UB, Word_UL);
  } else if (Count_UL == 4) {
    mpDrvIF_X->ShadowReg32_SetBit(QUARLG_SHADOW_TX_CMD_EXT, 0x8, &Word_UL);
    DBG_INFO("Channel_SdiTx_ArmPreload coupled mode 4TX%dCMD:%08xh", Channel_UB, Word_UL);
  }
  // Channels 1 to 11 use their own command entry; 0 and anything above 11 use the first one, so no
  // index beyond the transmit commands is formed.
  const uint32_t Shadow_UL = Channel_UB >= 1 && Channel_UB <= 11 ? QUARLG_SHADOW_TX_CMD_0 + Channel_UB
                                                                 : static_cast<uint32_t>(QUARLG_SHADOW_TX_CMD_0);
  uint32_t Status_UL =
      mpDrvIF_X->ShadowReg32_SetBit(Shadow_UL, QUARLG_MASK(Model(), SDI_TX_CMD_PRELOAD_ENABLE), &Word_UL);
  DBG_INFO("Channel_SdiTx_ArmPreload TX%dCMD:%08xh", Channel_UB, Word_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // The preload bit and any coupling bit set above sit in the shadow registers until this pulse,
  // and one latch carries them out together.
  if ((Status_UL = LatchRTXCommands()) != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS("QuarlGSdiDrvIF", "%s failed!\n", "LatchRTXCommands");
    return Status_UL;
  }
  return DRV_STS_SUCCESS;
}

} // namespace CQuarlGDrvIF_NS
