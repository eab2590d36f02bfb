// The QuarlMa driver interface around streaming: genlock, master and TX
// timing generators, on-board buffer addresses and the network records of
// the IP channels.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlMa/QuarlMaDrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/SdiPayloadId.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstring>

using namespace SkelDrvProtocol_NS;

namespace CQuarlMaDrvIF_NS {

namespace {
// Index of the shadow register behind the genlock active, clock source and master timing generator
// bits. Both genlocks share it, so each change goes through the bit and mask helpers with
// positions taken from GENLOCK_DESCRIPTION, not through a whole-word write.
constexpr uint32_t GCMD = 1;

// The frame-rate group (0 to 4) of an internal standard; -1 outside.
int RateGroup(uint32_t Std_UL) {
  // The row number is the group, and CrossGenlockWord uses it for both axes of its matrix, so rows
  // here cannot be moved without moving the matrix rows and columns too. 0xFF pads the short rows.
  static const uint32_t pGroups_UL[5][8] = {{0, 2, 6, 16, 24, 29, 34, 0xFF},
                                            {1, 3, 7, 8, 18, 26, 31, 36},
                                            {4, 21, 39, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                                            {5, 19, 37, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                                            {12, 15, 23, 28, 33, 0xFF, 0xFF, 0xFF}};
  for (int g = 0; g < 5; ++g)
    for (uint32_t s : pGroups_UL[g])
      if (s == Std_UL)
        return g;
  return -1;
}

// Builds the parameter record and returns the payload word for one link. The two line numbers are
// required outputs that no caller here needs. Callers must test for SDI_SMPTE_NO_PAYLOAD, which
// marks a combination without a word.
uint32_t Payload(uint32_t Std_UL, uint32_t TenBit_UL, uint32_t Scenario_UL, uint32_t Link_UL, uint32_t Tc_UL,
                 uint32_t Col_UL, uint32_t Sp_UL) {
  _SDI_SMPTE_PARAM P_X{static_cast<SDI_VIDEOSTD>(Std_UL), TenBit_UL, static_cast<SDI_SCENARIO>(Scenario_UL), Link_UL,
                       static_cast<SDI_TRANSFER_CHARACTERISTICS>(Tc_UL), static_cast<SDI_COLORIMETRY>(Col_UL),
                       static_cast<SDI_SIGNALPACKING>(Sp_UL), 0};
  uint32_t Line1_UL = 0, Line2_UL = 0;
  return SDI_VideoStd2SmpteStd(P_X, &Line1_UL, &Line2_UL);
}
} // namespace

// ---- Genlock -----------------------------------------------------------------------------------

uint32_t CQuarlMaDrvIF::Board_GenlockEnable(uint32_t g, int Enable_i, uint32_t Std_UL) {
  ZEP_OPERATION;
  const GENLOCK_DESCRIPTION &G_X = GetGenlock(g);
  uint32_t Status_UL;
  if (Enable_i) {
    // The ARM command takes the LMH code, not the internal standard; Board_GetInputFormat converts
    // the other way. Std_UL has no effect when disabling.
    const uint32_t Code_UL = static_cast<uint32_t>(SDI2LMH_VideoStd(static_cast<SDI_VIDEOSTD>(Std_UL)));
    Status_UL = ArmCommand(G_X.EnableCmd_UL, &Code_UL, 1, nullptr, 0);
    DBG_DEBUG("Genlock %d enabled", static_cast<int>(g));
  } else {
    Status_UL = ArmCommand(G_X.DisableCmd_UL, nullptr, 0, nullptr, 0);
    DBG_DEBUG("Genlock %d disabled", static_cast<int>(g));
  }
  return Status_UL;
}

uint32_t CQuarlMaDrvIF::Board_GetInputFormat(uint32_t g, uint32_t *pStd_UL) {
  if (pStd_UL == nullptr)
    return DRV_STS_BAD_ARG;
  *pStd_UL = 0xFFFFFFFF;
  uint32_t Gsts_UL = 0;
  QUARL_TRY(Read(QUARLMA_REG_GSTS, &Gsts_UL));
  // Without a reference the ARM is not asked: the call succeeds and the standard stays all ones.
  // Callers must therefore check the value as well as the status.
  if ((Gsts_UL & GetGenlock(g).RefPresentMask_UL) == 0)
    return DRV_STS_SUCCESS;
  uint32_t Code_UL = 0;
  const uint32_t Status_UL = ArmCommand(GetGenlock(g).InputFormatCmd_UL, nullptr, 0, &Code_UL, 1);
  // Just the low 16 bits of the answer carry the format code. After a failed command the output
  // keeps its all-ones value.
  if (Status_UL == DRV_STS_SUCCESS)
    *pStd_UL = static_cast<uint32_t>(LMH2SDI_VideoStd(Code_UL & 0xFFFF));
  return Status_UL;
}

uint32_t CQuarlMaDrvIF::Board_SetVCXO(uint32_t g, uint32_t Value_UL) {
  return ArmCommand(GetGenlock(g).VcxoCmd_UL, &Value_UL, 1, nullptr, 0);
}

uint32_t CQuarlMaDrvIF::Genlock_GetStatus(uint32_t *pPresent_UL, uint32_t *pSecond_UL, uint32_t g) {
  uint32_t Gsts_UL = 0;
  QUARL_TRY(Read(QUARLMA_REG_GSTS, &Gsts_UL));
  // Both results come from the same register read, so they describe one moment. They are masked
  // bits in place, not 0 or 1, and either pointer may be null.
  if (pPresent_UL)
    *pPresent_UL = Gsts_UL & GetGenlock(g).RefPresentMask_UL;
  if (pSecond_UL)
    *pSecond_UL = Gsts_UL & GetGenlock(g).SecondStatusMask_UL;
  return DRV_STS_SUCCESS;
}

// The genlock's own bits are ORed into the offset without masking, so Offset_UL must not use those
// positions.
uint32_t CQuarlMaDrvIF::Genlock_SetOffset(uint32_t g, uint32_t Offset_UL) {
  return Write(QUARLMA_REG_GENLOCK_OFFSET, Offset_UL | GetGenlock(g).OffsetBits_UL);
}

uint32_t CQuarlMaDrvIF::Board_GenlockActivate(uint32_t g, int On_i) {
  const uint32_t Bit_UL = GetGenlock(g).ActiveBit_UL;
  return On_i ? ShadowReg32_SetBit(GCMD, Bit_UL, nullptr) : ShadowReg32_ClrBit(GCMD, Bit_UL, nullptr);
}

uint32_t CQuarlMaDrvIF::Board_SetGenlockClkSrc(uint32_t Source_UL, uint32_t g) {
  ZEP_OPERATION;
  DBG_INFO("Genlock%uSource:%08xh", g, Source_UL);
  // Pairs of source code and selector value. Source 0x4000000, for example, gives selector 3,
  // which is written as 3 << ClkSrcShift_UL under the genlock's mask. A code not listed ends in
  // DRV_STS_BAD_ARG with the register untouched.
  static const uint32_t pSources_UL[][2] = {{0, 0},          {0x1000000, 9}, {0x3000000, 1}, {0x3000001, 2},
                                            {0x4000000, 3},  {0x4000001, 4}, {0x5000000, 5}, {0x5000001, 6},
                                            {0x6000000, 7},  {0x6000001, 8}};
  for (const auto &S : pSources_UL)
    if (S[0] == Source_UL) {
      const GENLOCK_DESCRIPTION &G_X = GetGenlock(g);
      QUARL_TRY(ShadowReg32_SetMsk(GCMD, S[1] << G_X.ClkSrcShift_UL, G_X.ClkSrcMask_UL, nullptr));
      return DriverStatus();
    }
  return DRV_STS_BAD_ARG;
}

uint32_t CQuarlMaDrvIF::CrossGenlockWord(uint32_t Mvtg_UL, uint32_t Reference_UL) {
  ZEP_HELPER;
  // Rows are the MVTG group, columns the reference group, and the diagonal is 0 because equal
  // groups need no correction. MVTG standard 1 (group 1) against reference 0 (group 0) gives
  // 0x10506; the reverse gives 0x10605. An unsupported standard also yields 0, after an error
  // text.
  static const uint32_t pMatrix_UL[5][5] = {{0, 0x10605, 0x10201, 0x10C05, 0x11819},
                                            {0x10506, 0, 0x10503, 0x10201, 0x10405},
                                            {0x10102, 0x10305, 0, 0x10605, 0x10C19},
                                            {0x1050C, 0x10102, 0x10506, 0, 0x10205},
                                            {0x11918, 0x10504, 0x1190C, 0x10502, 0}};
  const int r = RateGroup(Reference_UL), m = RateGroup(Mvtg_UL);
  if (r < 0) {
    ZEP_ERROR("Unsupported ref standard (%08xh)", Reference_UL);
    return 0;
  }
  if (m < 0) {
    ZEP_ERROR("Unsupported MVTG standard (%08xh)", Mvtg_UL);
    return 0;
  }
  return pMatrix_UL[m][r];
}

uint32_t CQuarlMaDrvIF::Board_SetupMasterVTG(uint32_t Std_UL, uint32_t Reference_UL, uint32_t Divider_UL,
                                             uint32_t g) {
  ZEP_OPERATION;
  const GENLOCK_DESCRIPTION &G_X = GetGenlock(g);
  DBG_INFO("MVTG%uStd:%08xh - ClkDiv:%08xh", g, Std_UL, Divider_UL);
  // The reset bit stays clear while the generator is programmed and is set again as the last step.
  // An early return on a failed write or a missing payload leaves it clear.
  QUARL_TRY(ShadowReg32_ClrBit(GCMD, G_X.MvtgResetBit_UL, nullptr));
  // The load bit is pulsed before the first word. After that, all words go to the same register,
  // so their order alone tells them apart: twelve timing words, the clock and cross-genlock word,
  // then the payload.
  QUARL_TRY(ShadowReg32_SetBit(GCMD, G_X.MvtgLoadBit_UL, nullptr));
  QUARL_TRY(ShadowReg32_ClrBit(GCMD, G_X.MvtgLoadBit_UL, nullptr));
  for (int w = 0; w < 12; ++w)
    QUARL_TRY(Write(mpMasterVtgReg_X, static_cast<uint32_t>(SDI_GetVtcProg(static_cast<SDI_VIDEOSTD>(Std_UL), w))));
  const uint32_t X_UL = CrossGenlockWord(Std_UL, Reference_UL);
  if (X_UL == 0)
    DBG_DEBUG("No cross genlocking is needed");
  else
    DBG_DEBUG("Enable Cross Genlocking (%08xh)", X_UL);
  // The payload is worked out before the clock word is written, so a standard without one fails
  // here with just the twelve timing words sent.
  const uint32_t P_UL = Payload(Std_UL, 0, 1, 0, 0, 0, 0);
  if (P_UL == SDI_SMPTE_NO_PAYLOAD)
    return DRV_STS_FAILED;
  // A zero divider adds bit 0x20000 to the cross-genlock word. With standard 1, reference 0 and
  // divider 0 the word is 0x10506 | 0x20000 = 0x30506.
  QUARL_TRY(Write(mpMasterVtgReg_X, Divider_UL == 0 ? X_UL | 0x20000 : X_UL));
  QUARL_TRY(Write(mpMasterVtgReg_X, P_UL));
  QUARL_TRY(ShadowReg32_SetBit(GCMD, G_X.MvtgResetBit_UL, nullptr));
  return DriverStatus();
}

// The ports are 8 bytes apart and n wraps at four: channel 3 uses 0x1D8, and 5 would land on the
// port of channel 1.
_MM32_REGISTER *CQuarlMaDrvIF::GetTxCFG_DReg(uint32_t n) {
  return Register_Factory(1, QUARLMA_REG_TX_TIMING + 8 * (n & 3));
}

uint32_t CQuarlMaDrvIF::Board_SetupVTG(uint32_t n, uint32_t Std_UL, uint32_t Format_UL, uint32_t Scenario_UL,
                                       uint32_t Links_UL, uint32_t Tc_UL, uint32_t Col_UL, uint32_t Sp_UL) {
  ZEP_OPERATION;
  const uint32_t Index_UL = GetTXCMDIdx(n);
  // Bit 31 of the channel's command word is dropped and raised before the first port word. Unlike
  // the master generator's reset bit, it is already set while the words are written.
  QUARL_TRY(ShadowReg32_ClrBit(Index_UL, 0x80000000, nullptr));
  QUARL_TRY(ShadowReg32_SetBit(Index_UL, 0x80000000, nullptr));
  uint32_t Timing_UL = Std_UL;
  const uint32_t S = Scenario_UL;
  // These scenarios run on the timing of another standard: 19 is programmed as 26, for instance.
  // The swap is kept in Timing_UL because the clock choice and the payload words below still need
  // the real standard. Standards outside the table keep their own timing.
  if (S == 3 || S == 6 || S == 14 || S == 15 || S == 16 || S == 21 || S == 22) {
    static const uint32_t pFrom_UL[8] = {19, 20, 21, 37, 38, 39, 40, 41};
    static const uint32_t pTo_UL[8] = {26, 25, 24, 36, 35, 34, 33, 32};
    for (int i = 0; i < 8; ++i)
      if (pFrom_UL[i] == Std_UL)
        Timing_UL = pTo_UL[i];
  }
  // Standard 7 is not in the table above, so this planar case never competes with the scenario
  // swap.
  if (Std_UL == 7 && Core_DataFormatIsPlanar(static_cast<_CORE_DATA_FORMAT>(Format_UL)))
    Timing_UL = 8;
  _MM32_REGISTER *pPort_X = GetTxCFG_DReg(n);
  for (int w = 0; w < 12; ++w)
    QUARL_TRY(Write(pPort_X, static_cast<uint32_t>(SDI_GetVtcProg(static_cast<SDI_VIDEOSTD>(Timing_UL), w))));
  // The clock word becomes 0 when the row has Clock1001_B set and the standard is not an NTSC one;
  // in the other cases it is 0x20000.
  const SDI_VIDEOSTD_CHARACTERISTICS *pChar_X = SDI_GetVidStdCharacteristicsWithScenario(
      static_cast<SDI_VIDEOSTD>(Std_UL), static_cast<_CORE_DATA_FORMAT>(Format_UL), static_cast<SDI_SCENARIO>(S));
  // A standard without a characteristics row keeps the 1/1.000 clock.
  const uint32_t Clock_UL =
      pChar_X != nullptr && pChar_X->Clock1001_B != 0 && !SDI_IsNtsc(static_cast<SDI_VIDEOSTD>(Std_UL)) ? 0 : 0x20000;
  DBG_DEBUG("Clock %d : %08xh", static_cast<int>(n), Clock_UL);
  QUARL_TRY(Write(pPort_X, Clock_UL));
  const uint32_t TenBit_UL = Core_DataFormatIs10Bit(static_cast<_CORE_DATA_FORMAT>(Format_UL)) ? 1 : 0;
  uint32_t Link0_UL = SDI_SMPTE_NO_PAYLOAD;
  // Asks for link after link until one has no payload, so the number of words depends on standard
  // and scenario. Links_UL - 1 copies of link 0's word follow: two payloads with Links_UL at 4
  // make five words.
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t P_UL = Payload(Std_UL, TenBit_UL, S, i, Tc_UL, Col_UL, Sp_UL);
    if (P_UL == SDI_SMPTE_NO_PAYLOAD)
      break;
    if (i == 0)
      Link0_UL = P_UL;
    DBG_DEBUG("SMPTE %d : %08xh", static_cast<int>(i), P_UL);
    QUARL_TRY(Write(pPort_X, P_UL));
  }
  // The other links repeat link 0's word, none (all ones) included.
  for (uint32_t i = 1; i < Links_UL; ++i)
    QUARL_TRY(Write(pPort_X, Link0_UL));
  return DriverStatus();
}

// ---- On-board buffers --------------------------------------------------------------------------

uint32_t CQuarlMaDrvIF::Helper_GetOnBoardAddress(uint32_t c, uint32_t k, uint32_t i, int Merged_i) {
  ZEP_OPERATION;
  // Separate layout: 64 MB per channel, split into four 16 MB buffers. The eight slots fold onto
  // these four through i & 3. Channel 1, kind 3, slot 5 gives 0x14000000 + 0x4000000 + 0x1000000 +
  // 0x900000 = 0x19900000.
  if (!Merged_i) {
    const uint32_t Base_UL = 0x14000000u + (c << 26) + ((i & 3) << 24);
    // Kind 0 starts the buffer and has 0x900000 bytes before kind 3 begins. Kinds 4 and 5 have no
    // case here; their addresses are derived from kind 0 by the caller.
    switch (k) {
    case 0: return Base_UL;
    case 1: return Base_UL + 0xA00000;
    case 2: return Base_UL + 0xD00000;
    case 3: return Base_UL + 0x900000;
    case 6: return Base_UL + 0xB80000;
    case 7: return Base_UL + 0xE80000;
    default: ZEP_ERROR("Invalid data type (%08xh)", k); return Base_UL;
    }
  }
  // Merged layout: two 64 MB buffers, chosen by i & 1. Channel 0 slot 1 and channel 1 slot 0 both
  // give 0x1C000000, so neighbouring channels cannot each hold a picture of their own here.
  const uint32_t Video_UL = 0x18000000u + (c << 26) + ((i & 1) << 26);
  // Kinds 1, 2, 6 and 7 of four channels share the tail of each merged buffer, 0x600000 apart.
  // Channel 2, kind 1, slot 1 gives 0x1C000000 + 0xC00000 + 0x2800000 = 0x1F400000; channel 3's
  // share ends exactly at the 64 MB limit.
  const uint32_t m = (((i & 1) ? 7u : 6u) << 26) + (((c / 4) << 28) | ((c & 3) * 0x600000));
  switch (k) {
  case 0: return Video_UL;
  case 3: return Video_UL | 0x2400000;
  case 1: return m + 0x2800000;
  case 2: return m + 0x2B00000;
  case 6: return m + 0x2980000;
  case 7: return m + 0x2C80000;
  default: ZEP_ERROR("Invalid data type (%08xh)", k); return m + 0x2800000;
  }
}

uint32_t CQuarlMaDrvIF::BufferDescriptor(uint32_t Direction_UL, uint32_t c, uint32_t k, uint32_t i) {
  // Type numbers repeat within a channel, as kinds 0 and 2 of an even channel are both 0; the
  // video or metadata class keeps them apart. Even and odd channels need separate tables because
  // the descriptor carries just the channel pair.
  static const uint32_t pEven_UL[8] = {0, 1, 0, 8, 1, 2, 3, 2}, pOdd_UL[8] = {3, 5, 4, 9, 4, 5, 7, 6};
  static const bool pVideo_B[8] = {true, false, false, false, true, true, false, false};
  const uint32_t T_UL = k < 8 ? ((c & 1) ? pOdd_UL[k] : pEven_UL[k]) : 0;
  const bool Video_B = k < 8 ? pVideo_B[k] : true;
  const bool Rx_B = Direction_UL == QUARLMA_RX;
  const uint32_t Pair_UL = Rx_B ? c / 2 : (c + 4) / 2;
  const uint32_t Class_UL = Rx_B ? (Video_B ? 0x80 : 0x100) : (Video_B ? 0x180 : 0x200);
  // The slot has bits 0 to 2, the type bits 3 to 6, the class bits 7 to 9, and the pair the bits
  // above. A slot above 7 would run into the type. RX channel 3, kind 1, slot 2 gives 0x400 |
  // 0x100 | 0x28 | 2 = 0x52A.
  return (Pair_UL << 10) | Class_UL | (T_UL << 3) | (i & 0xFF);
}

uint32_t CQuarlMaDrvIF::Board_SetOnBoardBufferBaseAddr(uint32_t Direction_UL, uint32_t c, uint32_t k, uint32_t i,
                                                       uint32_t Address_UL) {
  ZEP_OPERATION;
  const uint32_t Descriptor_UL = BufferDescriptor(Direction_UL, c, k, i);
  DBG_DEBUG("BufferBaseAddr_UL %08x [Channel %s%u - Type %u (%s) - Idx %u]", Address_UL,
            Direction_UL == QUARLMA_RX ? "RX" : "TX", Direction_UL == QUARLMA_RX ? c : c + 4, (Descriptor_UL >> 3) & 0xF,
            (Descriptor_UL & 0x80) ? "Video" : "Metadata", i);
  // The address register follows the descriptor the board last took: after a
  // refused descriptor the address is not written, where it would land on
  // another buffer; the stream's set-up ends there, with this text.
  uint32_t Status_UL = Write(QUARLMA_REG_BUFFER_SELECT, Descriptor_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = Write(QUARLMA_REG_BUFFER_ADDRESS, Address_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("%s fails (%08xh)", "Board_SetOnBoardBufferBaseAddr", Status_UL);
  return Status_UL;
}

// The short names stand, in order, for the declaration's Direction_UL, c, Links_UL, Merged_i,
// LevelB_i, Coupled_UL, Quadrant_i, FrameSize_UL, Planar_i, VBeforeU_i and Half_i; TenBitPlanar_i
// is ignored. The first refused write ends the call and leaves the earlier buffers programmed.
uint32_t CQuarlMaDrvIF::Board_SetOnBoardBufferBaseAddr(uint32_t d, uint32_t c, uint32_t L, int M, int B, uint32_t C,
                                                       int Q, uint32_t S, int P3, int P4, int, int H) {
  const uint32_t F = H ? 1 : 0;
  const bool Thumb_B = (Board_GetInfo().IpFeatures_UL & 0x2) != 0;
  // All eight slots are programmed although the layouts hold four or two distinct buffers, so
  // later slots repeat earlier addresses.
  for (uint32_t i = 0; i < QUARLMA_NB_SLOTS; ++i) {
    auto A = [&](uint32_t x, uint32_t k) { return Helper_GetOnBoardAddress(x, k, i, M); };
    auto Set = [&](uint32_t x, uint32_t k, uint32_t Value_UL) {
      return Board_SetOnBoardBufferBaseAddr(d, x, k, i, Value_UL);
    };
    const uint32_t V_UL = A(c, 0);
    QUARL_TRY(Set(c, 0, V_UL));
    // Kinds 4 and 5 are planes inside the kind 0 buffer, at 2/3 and 5/6 of the frame; P4 swaps
    // which kind comes first. A frame of 0x600000 bytes puts them at 0x400000 and 0x500000, or at
    // half these offsets when H is set.
    QUARL_TRY(Set(c, P4 ? 5 : 4, V_UL + ((2 * S / 3) >> F)));
    QUARL_TRY(Set(c, P4 ? 4 : 5, V_UL + ((5 * S / 6) >> F)));
    // Channel c + 2 reads or writes the lower half of the same frame. For a planar frame of
    // 12,000,000 bytes its planes start at 4,000,000, 9,000,000 and 11,000,000, the midpoints of
    // the three planes. The product 11 * S is 32 bits wide, so S must not exceed 390,451,572.
    if (Q) {
      QUARL_TRY(Set(c + 2, 0, V_UL + (P3 ? S / 3 : S / 2)));
      QUARL_TRY(Set(c + 2, P4 ? 5 : 4, V_UL + 3 * S / 4));
      QUARL_TRY(Set(c + 2, P4 ? 4 : 5, V_UL + 11 * S / 12));
      if (Thumb_B) {
        QUARL_TRY(Set(c, 3, A(c, 3)));
        QUARL_TRY(Set(c + 2, 3, A(c, 3) + S / 32));
      }
    } else if (Thumb_B)
      QUARL_TRY(Set(c, 3, A(c, 3)));
    if (C > 1) {
      // Coupled channels are L / C links apart: four links with C = 2 give a second picture on c +
      // 2. C of 2 or 3 adds one channel, anything higher adds three.
      const uint32_t m = L / C;
      for (uint32_t j = 1; j < (C > 3 ? 4u : 2u); ++j) {
        QUARL_TRY(Set(c + j * m, 0, A(c + j * m, 0)));
        if (Thumb_B)
          QUARL_TRY(Set(c + j * m, 3, A(c + j * m, 3)));
      }
    }
    QUARL_TRY(Set(c, 2, A(c, 2)));
    QUARL_TRY(Set(c, 1, A(c, 1)));
    // Programs the ancillary kinds of one further link at that link's own addresses. Link c is
    // written in place around it, because its kinds 1 and 2 are needed for any link count.
    auto Anc = [&](uint32_t x, bool LevelB_B) -> uint32_t {
      QUARL_TRY(Set(x, 2, A(x, 2)));
      QUARL_TRY(Set(x, 1, A(x, 1)));
      if (LevelB_B) {
        QUARL_TRY(Set(x, 7, A(x, 7)));
        QUARL_TRY(Set(x, 6, A(x, 6)));
      }
      return DRV_STS_SUCCESS;
    };
    if (B) {
      QUARL_TRY(Set(c, 7, A(c, 7)));
      QUARL_TRY(Set(c, 6, A(c, 6)));
    }
    if (L >= 2)
      QUARL_TRY(Anc(c + 1, B != 0));
    if (L >= 4) {
      if (B) {
        // Level B writes the four ANC kinds of links 2 and 3 in this order.
        QUARL_TRY(Set(c + 2, 2, A(c + 2, 2)));
        QUARL_TRY(Set(c + 2, 1, A(c + 2, 1)));
        QUARL_TRY(Set(c + 3, 2, A(c + 3, 2)));
        QUARL_TRY(Set(c + 3, 1, A(c + 3, 1)));
        QUARL_TRY(Set(c + 2, 7, A(c + 2, 7)));
        QUARL_TRY(Set(c + 2, 6, A(c + 2, 6)));
        QUARL_TRY(Set(c + 3, 7, A(c + 3, 7)));
        QUARL_TRY(Set(c + 3, 6, A(c + 3, 6)));
      } else {
        QUARL_TRY(Anc(c + 2, false));
        QUARL_TRY(Anc(c + 3, false));
      }
    }
  }
  return DRV_STS_SUCCESS;
}

void CQuarlMaDrvIF::Helper_FillOnBoardAddresses(uint32_t, uint32_t c, BUFFERQUEUE_PARAM *pQ_X, uint32_t L, int M,
                                                int B, uint32_t C, uint32_t LineSize_UL, int Extra_i,
                                                uint32_t Count_UL) {
  if (pQ_X == nullptr)
    return;
  // The record is filled as a flat word array, so these indexes must follow the layout of
  // BUFFERQUEUE_PARAM. Each kind has a run of eight words, one per slot, and the next link's run
  // lies 24 words on: kind 2 of link 2 is at 157 + 48 = 205. Kind 3 runs are packed 8 apart from
  // 333. Words outside the chosen link and coupling cases keep the caller's values.
  uint32_t *w = reinterpret_cast<uint32_t *>(pQ_X);
  // C may be 0 here, which means no coupled channel, so the division is guarded.
  const uint32_t g = C ? L / C : 0;
  for (uint32_t i = 0; i < QUARLMA_NB_SLOTS; ++i) {
    // The addresses come from the same helper that feeds the board registers, so c and M must
    // match those used there or the record will point at other buffers.
    auto A = [&](uint32_t x, uint32_t k) { return Helper_GetOnBoardAddress(x, k, i, M); };
    w[141 + i] = A(c, 0);
    w[333 + i] = A(c, 3);
    if (C > 1) {
      w[165 + i] = A(c + g, 0);
      w[341 + i] = A(c + g, 3);
    }
    if (C > 3) {
      w[189 + i] = A(c + 2 * g, 0);
      w[349 + i] = A(c + 2 * g, 3);
      w[213 + i] = A(c + 3 * g, 0);
      w[357 + i] = A(c + 3 * g, 3);
    }
    w[157 + i] = A(c, 2);
    w[149 + i] = A(c, 1);
    if (L > 1) {
      w[181 + i] = A(c + 1, 2);
      w[173 + i] = A(c + 1, 1);
    }
    if (L > 3) {
      w[205 + i] = A(c + 2, 2);
      w[197 + i] = A(c + 2, 1);
      w[229 + i] = A(c + 3, 2);
      w[221 + i] = A(c + 3, 1);
    }
    if (B) {
      w[253 + i] = A(c, 7);
      w[245 + i] = A(c, 6);
      if (L > 1) {
        w[277 + i] = A(c + 1, 7);
        w[269 + i] = A(c + 1, 6);
      }
      if (L > 3) {
        w[301 + i] = A(c + 2, 7);
        w[293 + i] = A(c + 2, 6);
        w[325 + i] = A(c + 3, 7);
        w[317 + i] = A(c + 3, 6);
      }
    }
    // Slot i has its extra address at word 85 + 7 * i, at most 134, just short of the runs from
    // 141. It lies Count_UL lines past the picture start, with the line size rounded up to 64
    // bytes: 5000 becomes 5056, and 1080 lines give 5,460,480.
    if (Extra_i && 85 + 7 * i < sizeof(BUFFERQUEUE_PARAM) / 4)
      w[85 + 7 * i] = A(c, 0) + Count_UL * ((LineSize_UL + 63) / 64 * 64);
  }
}

// ---- Network records of the channels -----------------------------------------------------------

uint32_t CQuarlMaDrvIF::Board_RX_GetIPEthernetPHYStatus(uint32_t Port_UL, uint32_t, int Reset_i,
                                                        CQuarlMDrvIF_NS::IP_RX_ETH_PHY_STATUS *pStatus_X) {
  // The request is made per port; the channel argument is unused. Bit 24 asks for the reset and is
  // set for a Reset_i of exactly 1, not for other non-zero values.
  const uint32_t In_UL = (Port_UL << 8) | (Reset_i == 1 ? 1u << 24 : 0);
  uint32_t Out_UL[5] = {};
  const uint32_t Status_UL = MailboxCommand(QUARLMA_MB_PHY_STATUS, &In_UL, 1, Out_UL, 5);
  // The processor reports no bit rate.
  if (Status_UL == DRV_STS_SUCCESS && pStatus_X != nullptr)
    *pStatus_X = {Out_UL[2], Out_UL[3], Out_UL[4], 0};
  return Status_UL;
}

uint32_t CQuarlMaDrvIF::Board_SetIPTXChannelConfig(uint32_t Port_UL, uint32_t Channel_UL,
                                                   const IP_TX_CHANNEL_CONFIG &C_X) {
  // Words not assigned below are sent as zero. Destination fields go to words 5 to 7 and 11,
  // source fields seven words later, to 12 to 14 and 18.
  uint32_t w[20] = {};
  w[0] = Port_UL << 8 | Channel_UL;
  w[1] = 0x00010100;
  w[2] = static_cast<uint32_t>(C_X.A_UB) << 8 | static_cast<uint32_t>(C_X.B_UB) << 16;
  // A 48-bit value is split low word first: 0x112233445566 becomes 0x33445566 and 0x1122. Bits
  // above 48 are dropped.
  w[5] = static_cast<uint32_t>(C_X.C_ULL);
  w[6] = static_cast<uint32_t>(C_X.C_ULL >> 32) & 0xFFFF;
  w[7] = C_X.E_UL;
  w[11] = C_X.G_UL;
  w[12] = static_cast<uint32_t>(C_X.D_ULL);
  w[13] = static_cast<uint32_t>(C_X.D_ULL >> 32) & 0xFFFF;
  w[14] = C_X.F_UL;
  w[18] = C_X.H_UL;
  w[19] = C_X.I_UL;
  return MailboxCommand(QUARLMA_MB_TX_CONFIG, w, 20, nullptr, 0);
}

uint32_t CQuarlMaDrvIF::Board_SetIPRXChannelConfig(uint32_t Port_UL, uint32_t Channel_UL,
                                                   const IP_RX_CHANNEL_CONFIG &C_X) {
  uint32_t w[22] = {};
  w[0] = Port_UL << 8 | Channel_UL;
  w[1] = 1;
  w[7] = C_X.pWord_UL[0];
  // The record's words 1 and 2 cross over on the way out: word 2 goes to position 11 and word 1 to
  // position 14.
  w[11] = C_X.pWord_UL[2];
  w[14] = C_X.pWord_UL[1];
  w[18] = C_X.pWord_UL[3];
  w[19] = C_X.pWord_UL[4];
  w[20] = C_X.pWord_UL[5];
  return MailboxCommand(QUARLMA_MB_RX_CONFIG, w, 22, nullptr, 0);
}

uint32_t CQuarlMaDrvIF::Board_GetIPTXChannelStatus(uint32_t Port_UL, uint32_t Channel_UL, int Reset_i,
                                                   uint32_t *pStatus_UL) {
  // Port and channel are cut to 8 bits so that neither can spill into the other's field or into
  // the reset bit.
  const uint32_t In_UL = (Channel_UL & 0xFF) | (Port_UL & 0xFF) << 8 | (Reset_i == 1 ? 1u << 24 : 0);
  uint32_t Out_UL[3] = {};
  const uint32_t Status_UL = MailboxCommand(QUARLMA_MB_TX_STATUS, &In_UL, 1, Out_UL, 3);
  // The third answer word is the status. With a null pointer the command, including a requested
  // reset, is still sent.
  if (Status_UL == DRV_STS_SUCCESS && pStatus_UL != nullptr)
    *pStatus_UL = Out_UL[2];
  return Status_UL;
}

uint32_t CQuarlMaDrvIF::Board_GetIPRXChannelStatus(uint32_t Port_UL, uint32_t Channel_UL, int Reset_i,
                                                   IP_RX_CHANNEL_STATUS *pStatus_X) {
  const uint32_t In_UL = (Channel_UL & 0xFF) | (Port_UL & 0xFF) << 8 | (Reset_i == 1 ? 1u << 24 : 0);
  uint32_t o[22] = {};
  const uint32_t Status_UL = MailboxCommand(QUARLMA_MB_RX_STATUS, &In_UL, 1, o, 22);
  if (Status_UL != DRV_STS_SUCCESS || pStatus_X == nullptr)
    return Status_UL;
  // The status is built locally and copied out whole, so after a failure the caller's record is
  // unchanged.
  IP_RX_CHANNEL_STATUS S_X = {};
  S_X.Flag3_UL = (o[1] >> 3) & 1;
  S_X.Valid_UL = (o[1] >> 2) & 1;
  S_X.Value2_UB = static_cast<uint8_t>(o[1] & 3);
  // Fields from the top down: 4, 8, 8 and 4 bits, the casts cutting off what lies above.
  // 0x10203400 gives Map_UB 1, Frame_UB 2, Frate_UB 3 and Sample_UB 4.
  S_X.Map_UB = static_cast<uint8_t>(o[2] >> 28);
  S_X.Frame_UB = static_cast<uint8_t>(o[2] >> 20);
  S_X.Frate_UB = static_cast<uint8_t>(o[2] >> 12);
  S_X.Sample_UB = static_cast<uint8_t>((o[2] >> 8) & 0xF);
  S_X.Value16_UW = static_cast<uint16_t>(o[3]);
  // Copies answer words 4 to 17, so the size of pWord_UL must stay at 14 for word 18 to follow on.
  std::memcpy(S_X.pWord_UL, o + 4, sizeof(S_X.pWord_UL));
  S_X.Word18_UL = o[18];
  // This word and the next are scaled before they are returned. The products are 32 bits wide;
  // this one wraps once the raw word exceeds 116,080,197.
  S_X.Word19_UL = o[19] * 37;
  S_X.Word20_UL = o[20] * 6;
  *pStatus_X = S_X;
  return Status_UL;
}

uint32_t CQuarlMaDrvIF::Board_GetIPRXChannelFECStatus(uint32_t Channel_UL, IP_RX_CHANNEL_FEC_STATUS *pStatus_X) {
  uint32_t o[5] = {};
  const uint32_t Status_UL = MailboxCommand(QUARLMA_MB_RX_FEC_STATUS, &Channel_UL, 1, o, 5);
  // The answer's two pairs are swapped: words 3 and 4 come first in the record, then 1 and 2. Word
  // 0 is not passed on.
  if (Status_UL == DRV_STS_SUCCESS && pStatus_X != nullptr)
    *pStatus_X = {{o[3], o[4], o[1], o[2]}};
  return Status_UL;
}

uint32_t CQuarlMaDrvIF::Board_SetIPTXChannelFECConfig(uint32_t Channel_UL, const IP_TX_CHANNEL_FEC_CONFIG &C_X) {
  // The three settings are packed by addition, one byte apart, so the first two must stay below
  // 256 or they carry into the next field. Enabled and block-aligned without level B gives
  // 0x10001.
  const uint32_t w[4] = {Channel_UL, C_X.Enabled_UL + (C_X.LevelB_UL << 8) + (C_X.BlockAligned_UL << 16),
                         C_X.Columns_UB, C_X.Rows_UB};
  return MailboxCommand(QUARLMA_MB_TX_FEC, w, 4, nullptr, 0);
}

} // namespace CQuarlMaDrvIF_NS
