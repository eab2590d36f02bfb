// The QuarlC genlock circuits (reference input through the microcontroller,
// clock source, offsets, phases), the master and TX video timing
// generators, and the processing blocks a channel start programs: the TICO
// codec, the key compressors and the colour converters.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlC/QuarlCDrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/OsServices.h"
#include "Repository/Video/SdiPayloadId.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace SkelDrvProtocol_NS;

namespace CQuarlCDrvIF_NS {

namespace {

// Controls the two genlock circuits and programs the blocks that a channel start depends on.
// Reference-input requests go out as board commands, while clock source, activation and generator
// control are bits in one shared shadow register, changed under masks. The timing generators take
// their whole program through a single port, so the order of the writes is what gives each word
// its meaning. The codec and colour converters are reached through address and data register
// pairs, with the address written first.
constexpr uint32_t GCMD_LATCH_PHASE = 0x4;
constexpr uint32_t GSTS_BUSY = 0x200;

// A register pair for indirect access: the target address goes into one and the value into the
// other.
struct TICO_SPACE {
  uint32_t Address_UL, Data_UL;
};
// The position in this table is also the number of the space's done bit in Tico_AxiliteDone, so
// the order must not change.
constexpr TICO_SPACE TICO_SPACES[4] = {{0x250, 0x258}, {0x280, 0x288}, {0x268, 0x270}, {0x298, 0x2A0}};

} // namespace

// ---- Reference input ----------------------------------------------------------------------------
uint32_t CQuarlCDrvIF::Board_GenlockEnable(uint32_t g, int Enable_i, SDI_VIDEOSTD Std_E, int AdjustableLocal_i) {
  ZEP_OPERATION;
  // Masking with 1 keeps the index within the two descriptors; genlock 2 would act on circuit 0.
  const GENLOCK_DESCRIPTOR &G_X = mpGenlock_X[g & 1];
  uint32_t Status_UL = 0;
  uint32_t Result_UL;
  if (Enable_i) {
    // The low 16 bits hold the converted standard, and bit 16 asks for the adjustable local
    // reference. Disabling sends no argument word.
    const uint32_t In_UL = (static_cast<uint32_t>(SDI2LMH_VideoStd(Std_E)) & 0xFFFF) | (AdjustableLocal_i ? 1u << 16 : 0);
    Result_UL = Board_ArmCmd(G_X.EnableCmd_UL, &In_UL, 1, nullptr, 0, &Status_UL);
    DBG_DEBUG("Genlock %d enabled", g);
  } else {
    Result_UL = Board_ArmCmd(G_X.DisableCmd_UL, nullptr, 0, nullptr, 0, &Status_UL);
    DBG_DEBUG("Genlock %d disabled", g);
  }
  return Result_UL;
}

uint32_t CQuarlCDrvIF::Board_GetInputFormat(uint32_t g, SDI_VIDEOSTD *pStd_E) {
  const GENLOCK_DESCRIPTOR &G_X = mpGenlock_X[g & 1];
  // The result is set to -1 first, so a caller sees no standard on every path that does not decode
  // one. A missing reference returns success with -1.
  if (pStd_E != nullptr)
    *pStd_E = static_cast<SDI_VIDEOSTD>(-1);
  if ((Gsts() & G_X.PresenceMask_UL) == 0)
    return DRV_STS_SUCCESS;
  uint32_t Out_UL = 0, Status_UL = 0;
  uint32_t Result_UL = Board_ArmCmd(G_X.InputFormatCmd_UL, nullptr, 0, &Out_UL, 1, &Status_UL);
  if (Result_UL == DRV_STS_SUCCESS && pStd_E != nullptr)
    *pStd_E = LMH2SDI_VideoStd(Out_UL & 0xFFFF);
  return Result_UL;
}

uint32_t CQuarlCDrvIF::Genlock_GetStatus(int *pPresent_i, int *pLocked_i, uint32_t g) {
  const GENLOCK_DESCRIPTOR &G_X = mpGenlock_X[g & 1];
  // One read serves both answers, so presence and lock belong to the same moment. The outputs are
  // the masked bits, so test them for non-zero and not for 1.
  const uint32_t Gsts_UL = Gsts();
  if (pPresent_i != nullptr)
    *pPresent_i = static_cast<int>(Gsts_UL & G_X.PresenceMask_UL);
  if (pLocked_i != nullptr)
    *pLocked_i = static_cast<int>(Gsts_UL & G_X.LockMask_UL);
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlCDrvIF::Board_SetVCXO(uint32_t g, uint32_t Value_UL) {
  uint32_t Status_UL = 0;
  return Board_ArmCmd(mpGenlock_X[g & 1].VcxoCmd_UL, &Value_UL, 1, nullptr, 0, &Status_UL);
}

// Changes just this circuit's bit of the shared command register, which also carries the clock
// source and generator bits.
uint32_t CQuarlCDrvIF::Board_GenlockActivate(uint32_t g, int Active_i) {
  uint32_t V = 0;
  const uint32_t Bit_UL = mpGenlock_X[g & 1].ActivateBit_UL;
  return Active_i ? ShadowReg32_SetBit(QUARLC_SHADOW_GCMD, Bit_UL, &V) : ShadowReg32_ClrBit(QUARLC_SHADOW_GCMD, Bit_UL, &V);
}

// ---- Clock source, virtual genlock, offsets, phases ---------------------------------------------
uint32_t CQuarlCDrvIF::ClockSourceCode(SDI_REF_CLOCK_SRC Source_UL) {
  // In the pairs, the source ending in 1 has the code after its partner, as 0x3000000 gives 1 and
  // 0x3000001 gives 2. Code 11 is not produced, and all ones reports an unknown source.
  switch (Source_UL) {
  case 0: return 0;
  case 0x1000000: return 9;
  case 0x3000000: return 1;
  case 0x3000001: return 2;
  case 0x4000000: return 3;
  case 0x4000001: return 4;
  case 0x5000000: return 5;
  case 0x5000001: return 6;
  case 0x6000000: return 7;
  case 0x6000001: return 8;
  case 0x7000000: return 10;
  case 0x8000000: return 12;
  case 0x8000001: return 13;
  case 0x9000000: return 14;
  case 0x9000001: return 15;
  default: return 0xFFFFFFFF;
  }
}

uint32_t CQuarlCDrvIF::Board_SetGenlockClkSrc(SDI_REF_CLOCK_SRC Source_UL, uint32_t g) {
  const uint32_t Code_UL = ClockSourceCode(Source_UL);
  // Tested before the shift, since all ones would fill the field with a code that was never asked
  // for.
  if (Code_UL == 0xFFFFFFFF)
    return DRV_STS_BAD_ARG;
  const GENLOCK_DESCRIPTOR &G_X = mpGenlock_X[g & 1];
  uint32_t V = 0;
  QUARL_TRY(ShadowReg32_SetMsk(QUARLC_SHADOW_GCMD, Code_UL << G_X.ClkSrcShift_UL, G_X.ClkSrcMask_UL, &V));
  return DriverStatus();
}

uint32_t CQuarlCDrvIF::Board_SetVirtualGnlkIncrement(uint32_t Increment_UL, uint32_t Divider_UL, uint32_t) {
  // Bit 31 tells the 1001 divider from the others and is no part of the increment: 0x1000 is
  // written as 0x80001000 with that divider and as 0x1000 without.
  WriteRegister(QUARLC_REG_VIRTUAL_GENLOCK,
                Divider_UL == CLOCK_DIVIDER_1001 ? Increment_UL | 0x80000000 : Increment_UL & 0x7FFFFFFF);
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlCDrvIF::Genlock_SetOffset(uint32_t g, uint32_t Offset_UL) {
  // Uses the same write address as the TX offsets; the selector bits say which offset is meant.
  // The return value is the word written, or all ones on failure, and not a status code.
  uint32_t Value_UL = Offset_UL | mpGenlock_X[g & 1].OffsetSelector_UL;
  return Register_Set(1, QUARLC_REG_RX_STATUS_0, &Value_UL) == DRV_STS_SUCCESS ? Value_UL : 0xFFFFFFFF;
}

// The latch wait is bounded: a busy bit that never clears answers a
// time-out instead of hanging the caller.
uint32_t CQuarlCDrvIF::Board_LatchPhase() {
  uint32_t V = 0;
  QUARL_TRY(ShadowReg32_SetAutoClearBit(QUARLC_SHADOW_GCMD, GCMD_LATCH_PHASE, &V));
  const uint64_t Start_ULL = GetMilliCount();
  // The status is read at least once, and the elapsed time is checked after each busy answer.
  do {
    if ((Gsts() & GSTS_BUSY) == 0)
      return DRV_STS_SUCCESS;
  } while (GetMilliCount() - Start_ULL < LATCH_TIMEOUT_MS);
  return DRV_STS_TIMEOUT;
}

// A phase can be read for circuit 0 alone; any other index gives all ones, which callers must not
// take for a phase.
uint32_t CQuarlCDrvIF::Genlock_GetPhase(uint32_t g) { return g == 0 ? ReadRegister(QUARLC_REG_GENLOCK_PHASE) : 0xFFFFFFFF; }
uint32_t CQuarlCDrvIF::Channel_SdiRx_GetPhase(uint32_t Rx_UL) {
  return Rx_UL < QUARLC_NB_CHANNELS ? ReadRegister(QUARLC_REG_RX_PHASE_0 + 8 * Rx_UL) : 0xFFFFFFFF;
}

// ---- Timing generators ---------------------------------------------------------------------------
uint32_t CQuarlCDrvIF::Board_SetupMasterVTG(SDI_VIDEOSTD Std_E, SDI_VIDEOSTD Reference_E, uint32_t Divider_UL,
                                            uint32_t g) {
  ZEP_OPERATION;
  const GENLOCK_DESCRIPTOR &G_X = mpGenlock_X[g & 1];
  uint32_t V = 0;
  // The generator is disabled and its reset bit pulsed before the program is loaded. The enable
  // bit is set as the very last step, so each error return in between leaves the generator off.
  QUARL_TRY(ShadowReg32_ClrBit(QUARLC_SHADOW_GCMD, G_X.MvtgEnableBit_UL, &V));
  QUARL_TRY(ShadowReg32_SetBit(QUARLC_SHADOW_GCMD, G_X.MvtgResetBit_UL, &V));
  QUARL_TRY(ShadowReg32_ClrBit(QUARLC_SHADOW_GCMD, G_X.MvtgResetBit_UL, &V));
  // All words go to the same register, so their order counts: twelve program words, then the
  // cross-genlock word, then the payload identifier.
  for (int Word_i = 0; Word_i < 12; ++Word_i)
    QUARL_TRY(WriteRegister(G_X.MvtgRegister_UL, static_cast<uint32_t>(SDI_GetVtcProg(Std_E, Word_i))));
  int Needed_i = 0;
  uint8_t A_UB = 0, B_UB = 0;
  if (SDI_GetCrossGenlockParam(Reference_E, Std_E, &Needed_i, &A_UB, &B_UB) != 0)
    return DRV_STS_PARAMETERS_MISMATCH;
  uint32_t Cross_UL = 0;
  if (Needed_i) {
    // Packs the two parameters into one word with bit 16 as the enable: 2 and 3 give 0x10203.
    // Without cross genlocking the word stays 0.
    Cross_UL = static_cast<uint32_t>(A_UB) << 8 | B_UB | 0x10000;
    DBG_DEBUG("Enable Cross Genlocking (%08xh)", Cross_UL);
  } else
    DBG_DEBUG("No cross genlocking is needed");
  _SDI_SMPTE_PARAM P_X = {};
  // Standards 60 to 63 get the payload identifier of standard 21 in scenario 2. The timing program
  // above still uses the real standard.
  const bool Wide_B = Std_E >= 60 && Std_E <= 63;
  P_X.VideoStd_E = Wide_B ? static_cast<SDI_VIDEOSTD>(21) : Std_E;
  P_X.Scenario_E = static_cast<SDI_SCENARIO>(Wide_B ? 2 : 1);
  P_X.TransChara_E = static_cast<SDI_TRANSFER_CHARACTERISTICS>(0);
  P_X.Colorimetry_E = static_cast<SDI_COLORIMETRY>(0);
  P_X.SignalPacking_E = static_cast<SDI_SIGNALPACKING>(0);
  const uint32_t Payload_UL = SDI_VideoStd2SmpteStd(P_X, nullptr, nullptr);
  if (Payload_UL == SDI_SMPTE_NO_PAYLOAD)
    return DRV_STS_FAILED;
  QUARL_TRY(WriteRegister(G_X.MvtgRegister_UL, Cross_UL | (Divider_UL == 0 ? 0x20000 : 0)));
  QUARL_TRY(WriteRegister(G_X.MvtgRegister_UL, Payload_UL));
  QUARL_TRY(ShadowReg32_SetBit(QUARLC_SHADOW_GCMD, G_X.MvtgEnableBit_UL, &V));
  return DriverStatus();
}

uint32_t CQuarlCDrvIF::Board_SetupVTG(uint8_t Tx_UB, const _SETUP_VTG_PARAMS &p) {
  const uint32_t Port_UL = GetTxCFG_DReg(Tx_UB);
  if (Port_UL == 0)
    return DRV_STS_BAD_ARG;
  // Bit 31 is dropped and raised again before the port is loaded. Both calls leave the rest of the
  // word alone, which is why Channel_SdiTx_Start writes its command first.
  QUARL_TRY(ClrBitTxCmdReg(Tx_UB, 0x80000000));
  QUARL_TRY(SetBitTxCmdReg(Tx_UB, 0x80000000));
  uint32_t s = p.VideoStd_E;
  const uint32_t S = p.Scenario_E;
  // These scenarios take the timing program of another standard at the same picture rate; 19
  // becomes 26, for example, which share rate code 7 in DetectedStandard. The change is kept in s,
  // so the payload identifiers below still describe the requested standard.
  if (S == 3 || S == 6 || S == 14 || S == 15 || S == 16 || S == 21 || S == 22) {
    static const uint32_t pFrom_UL[8] = {19, 20, 21, 37, 38, 39, 40, 41};
    static const uint32_t pTo_UL[8] = {26, 25, 24, 36, 35, 34, 33, 32};
    for (int i = 0; i < 8; ++i)
      if (s == pFrom_UL[i]) {
        s = pTo_UL[i];
        break;
      }
  }
  const _CORE_DATA_FORMAT Format_E = static_cast<_CORE_DATA_FORMAT>(p.DataFormat_E);
  // Planar formats replace the timing program of standard 7 with that of standard 8.
  if (s == 7 && Core_DataFormatIsPlanar(Format_E))
    s = 8;
  for (int Word_i = 0; Word_i < 12; ++Word_i)
    QUARL_TRY(WriteRegister(Port_UL, static_cast<uint32_t>(SDI_GetVtcProg(static_cast<SDI_VIDEOSTD>(s), Word_i))));
  const SDI_VIDEOSTD Std_E = static_cast<SDI_VIDEOSTD>(p.VideoStd_E);
  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X =
      SDI_GetVidStdCharacteristicsWithScenario(Std_E, Format_E, static_cast<SDI_SCENARIO>(S));
  // A standard that is not in the table counts as having no 1001 clock and gets 0x20000, as do the
  // NTSC ones.
  const bool Us_B = pRow_X != nullptr && pRow_X->Clock1001_B != 0 && !SDI_IsNtsc(Std_E);
  QUARL_TRY(WriteRegister(Port_UL, Us_B ? 0 : 0x20000));
  for (uint32_t Link_UL = 0; Link_UL < p.NbLinks_UL; ++Link_UL) {
    for (uint32_t j = 0; j < 8; ++j) {
      _SDI_SMPTE_PARAM P_X = {};
      P_X.VideoStd_E = Std_E;
      P_X.TenBit_B = Core_DataFormatIs10Bit(Format_E) ? 1 : 0;
      P_X.Scenario_E = static_cast<SDI_SCENARIO>(S);
      P_X.LinkNumber_UL = j;
      P_X.TransChara_E = static_cast<SDI_TRANSFER_CHARACTERISTICS>(p.TransferCharacteristics_E);
      P_X.Colorimetry_E = static_cast<SDI_COLORIMETRY>(p.Colorimetry_E);
      P_X.SignalPacking_E = static_cast<SDI_SIGNALPACKING>(p.SignalPacking_E);
      const uint32_t Payload_UL = SDI_VideoStd2SmpteStd(P_X, nullptr, nullptr);
      // The lookup ends the list by returning no payload for a link number the mode does not have,
      // so fewer than eight words may be written.
      if (Payload_UL == SDI_SMPTE_NO_PAYLOAD)
        break;
      QUARL_TRY(WriteRegister(Port_UL, Payload_UL));
    }
  }
  return DriverStatus();
}

// ---- TICO codec ---------------------------------------------------------------------------------
uint32_t CQuarlCDrvIF::Tico_AxiliteDone(uint32_t t) {
  ZEP_OPERATION;
  // The wait is limited by a number of reads, not by time, so a codec that never answers cannot
  // block the caller.
  for (uint32_t Read_UL = 0; Read_UL < TICO_DONE_READS; ++Read_UL)
    if ((ReadRegister(QUARLC_REG_TICO_DONE) >> t) & 1)
      return 1;
  DBG_INFO("TICO register space %u does not report done", t);
  return 0;
}

uint32_t CQuarlCDrvIF::Tico_WriteRegister(uint32_t Address_UL, uint32_t Data_UL, uint32_t t) {
  ZEP_OPERATION;
  if (t > 3)
    return DRV_STS_FAILED;
  // The address has to be in place before the data register is written. The done bit is then
  // awaited, so the next indirect write does not overtake this one.
  WriteRegister(TICO_SPACES[t].Address_UL, Address_UL);
  WriteRegister(TICO_SPACES[t].Data_UL, Data_UL);
  const uint32_t Status_UL = Tico_AxiliteDone(t) ? DRV_STS_SUCCESS : DRV_STS_FAILED;
  DBG_INFO("Set TICO Indirect ADDRESS:%08xh DATA:%08xh REGISTER TYPE:%08xh STATUS:%08xh", Address_UL, Data_UL, t,
           Status_UL);
  return Status_UL;
}

void CQuarlCDrvIF::Tico_Codec_Reset() { WriteRegister(QUARLC_REG_TICO_CONTROL, 0); }

uint32_t CQuarlCDrvIF::Tico_Configure(int Receive_i, int Wide_i) {
  // The codec is reset before each new mode. The mode word is 0x00A for receive and 0x005 for
  // transmit, with 0x1000 added for the wide standards.
  Tico_Codec_Reset();
  if (Receive_i) {
    WriteRegister(QUARLC_REG_TICO_CONTROL, Wide_i ? 0x100A : 0x00A);
    return DRV_STS_SUCCESS;
  }
  WriteRegister(QUARLC_REG_TICO_CONTROL, Wide_i ? 0x1005 : 0x0005);
  // Transmit goes on to load indirect registers, so the codec must report ready first. Receive
  // needs none of them and has already returned.
  if (!Tico_AxiliteDone(0))
    return DRV_STS_FAILED;
  // Sent in the order listed. The entry 0x38 = 1 closes this table and 0x00 = 1 the next, after
  // the other values are in. The wide standards change two entries in each table.
  const uint32_t pSpace0_UL[11][2] = {{0x14, Wide_i ? 0x1000u : 0xF00u},
                                      {0x1C, 0x870},
                                      {0x24, 3},
                                      {0x2C, 3},
                                      {0x34, 5},
                                      {0x3C, 0},
                                      {0x44, Wide_i ? 0x51D0E8u : 0x4CB3D8u},
                                      {0x48, 0xA},
                                      {0x4C, 1},
                                      {0x62, 0},
                                      {0x38, 1}};
  const uint32_t pSpace2_UL[7][2] = {{0x04, Wide_i ? 0x60u : 0x5Au},
                                     {0x08, TICO_CORE_ID},
                                     {0x0C, 0x322C000},
                                     {0x10, Wide_i ? 0x8000438u : 0x7800438u},
                                     {0x14, 0x6000000},
                                     {0x18, 0x10000000},
                                     {0x00, 1}};
  uint32_t Status_UL = DRV_STS_SUCCESS;
  for (const auto &W : pSpace0_UL)
    QUARL_TRY(Status_UL = Tico_WriteRegister(W[0], W[1], TICO_SPACE_0));
  for (const auto &W : pSpace2_UL)
    QUARL_TRY(Status_UL = Tico_WriteRegister(W[0], W[1], TICO_SPACE_2));
  return Status_UL;
}

// ---- Key compressor and colour converters ------------------------------------------------------
uint32_t CQuarlCDrvIF::KCompressorInit(uint8_t Tx_UB) {
  ZEP_OPERATION;
  const uint32_t e = MapChannelIdx(Tx_UB);
  if (e > 7)
    return DRV_STS_BAD_ARG;
  // The registers lie 8 apart by effective index, so index 2 is 16 above the first.
  WriteRegister(QUARLC_REG_KCOMPRESSOR_0 + 8 * e, 0x4036F);
  DBG_INFO("Set K compressor TX%d with value = %08xh", Tx_UB, 0x4036Fu);
  return DRV_STS_SUCCESS;
}

void CQuarlCDrvIF::Board_SetCSCRegister(uint32_t Address_UL, uint32_t Data_UL) {
  ZEP_OPERATION;
  // The address selects where the data goes, so these two writes must stay together and in this
  // order. All channels share this one pair.
  WriteRegister(QUARLC_REG_CSC_ADDRESS, Address_UL);
  WriteRegister(QUARLC_REG_CSC_DATA, Data_UL);
  DBG_INFO("Set CSC ADDRESS:%08xh DATA: %d", Address_UL, Data_UL);
}

uint32_t CQuarlCDrvIF::Channel_ConfigureCSC(uint8_t Channel_UB, uint32_t Format_UL, int Hd_i, int Receive_i) {
  // Other formats need no conversion and count as success, so a caller may pass any format.
  if (Format_UL != CORE_DF_RGB_32 && Format_UL != CORE_DF_RGBA_32 && Format_UL != 29)
    return DRV_STS_SUCCESS;
  // Values of k = 0 to 14: BT.601 (SD) and BT.709 (HD), limited-range YCbCr
  // to and from full-range RGB.
  static const uint32_t pRx_UL[2][15] = {
      {52297, 38141, 0, 235504, 38141, 249332, 0, 38141, 66125, 0, 0, 0, 6144, 7936, 6144},
      {58753, 38141, 0, 244646, 38141, 255165, 0, 38141, 69304, 0, 0, 0, 6144, 7936, 6144}};
  // The luma row, k = 3 to 5, shows the scale: 8421 + 16515 + 3211 is 28147, and divided by 32768
  // that is about 0.859, or 219/255. Negative factors appear as 262144 minus their size, so 250086
  // stands for -12058.
  static const uint32_t pTx_UL[2][15] = {
      {14385, 250086, 259818, 8421, 16515, 3211, 257295, 252609, 14385, 2048, 256, 2048, 0, 0, 0},
      {14385, 249070, 260834, 5996, 20119, 2031, 258835, 251069, 14385, 2048, 256, 2048, 0, 0, 0}};
  // Writes row by row: one offset, the row's three factors, then its other offset. The first row
  // is 12, 0, 1, 2, 9. The values are indexed by k, not by the position in this list.
  static const uint32_t pOrder_UL[15] = {12, 0, 1, 2, 9, 13, 3, 4, 5, 10, 14, 6, 7, 8, 11};
  // Each channel has a block of 16 addresses, with receive starting at 0 and transmit at 0x80. For
  // TX index 2 the block starts at 0xA0, and k = 12 goes to 0xAC.
  const uint32_t s = (Receive_i ? 16u * Channel_UB : 16u * MapChannelIdx(Channel_UB) + 0x80) & 0xFF;
  const uint32_t *pValue_UL = Receive_i ? pRx_UL[Hd_i ? 1 : 0] : pTx_UL[Hd_i ? 1 : 0];
  for (uint32_t k : pOrder_UL)
    Board_SetCSCRegister(s + k, pValue_UL[k]);
  return DRV_STS_SUCCESS;
}

} // namespace CQuarlCDrvIF_NS
