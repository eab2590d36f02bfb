/*
 * Turns start and stop requests for the SDI channels into command words, decodes the receive
 * status registers, and loads the colour-space converter and the TICO codec. A start collects bits
 * in a local word while it prepares driver properties, converter, codec and interrupt mask, then
 * stores the word in the channel's shadow register. The stops undo this step by step and go on
 * after a failing step, returning the first failure. The methods share the board information of
 * the base class, the genlock rows filled in the constructor, and the feature word, which must be
 * loaded before a stop can know whether the codec needs a reset.
 */
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlMa/QuarlMaDrvIF.h"
#include "driver/Repository/DrvIF/Sdi/ISdiDrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/CoreLowLatency.h"
#include "Repository/Video/SdiPayloadId.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

#include <cstring>

using namespace CQuarlMDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace CQuarlMaDrvIF_NS {

namespace {
constexpr uint32_t FEATURE_PROPERTY = 370;
constexpr uint32_t WORD371_PROPERTY = 371;
// Part of each command word the TX start builds; the stop writes 0 and so drops it.
constexpr uint32_t TX_RESET_BIT = 0x80000000;

// Both ends belong to the range.
bool InRange(uint32_t v, uint32_t a, uint32_t b) { return v >= a && v <= b; }
} // namespace

CQuarlMaDrvIF::CQuarlMaDrvIF(const BoardDescription &Board_X)
    : CQuarlMDrvIF(Board_X, CDriverDescription(QUARLMA_DRIVER_NAME, DRV_INTERFACE_VERSION, QUARLMA_MODEL_NUMBER,
                                               QUARLMA_DRIVER_NAME)) {
  // Genlock 1 sets only its command words and status masks.
  mpGenlock_X[0] = {0x10002, 0x4, 0x6, 0x10008, 0, 0x400, 0x01000000, 0x4000, 0x10000, 0x8000, 10, 0x3C00, 0};
  mpGenlock_X[1] = {0x10003, 0x5, 0x7, 0x10009, 0x01000000, 0x2000, 0x02000000, 0, 0, 0, 0, 0, 0};
  // The genlock rows are filled before this test, so they hold even when no board was opened. What
  // follows needs an open board.
  if (!BoardIsOpened())
    return;
  mpMasterVtgReg_X = Register_Factory(1, QUARLMA_REG_MVTG);
  // Called from a constructor, this resolves to this class's own version, which loads the base's
  // information first and then the two words kept here.
  Board_LoadDriverProperties();
  DBG_DEBUG("Logical genlock 0 maps to physical genlock B");
  DBG_DEBUG("Logical genlock 1 maps to physical genlock M");
}

CQuarlMaDrvIF::~CQuarlMaDrvIF() = default;

uint32_t CQuarlMaDrvIF::GetNbBoard() { return CSkelDrvIF::GetNbBoard(QUARLMA_DRIVER_NAME, QUARLMA_MODEL_NUMBER); }

uint32_t CQuarlMaDrvIF::Board_LoadDriverProperties() {
  // The board information first, so that a MicroBlaze upgrade's reload
  // refreshes it too.
  QUARL_TRY(CQuarlMDrvIF::Board_LoadDriverProperties());
  // The result is not tested here, so a failure does not keep the feature word below from being
  // read.
  DriverProperty_GetValue(WORD371_PROPERTY, &mWord371_UL);
  QUARL_TRY(DriverProperty_GetValue(FEATURE_PROPERTY, &mFeatures_UL));
  return DriverStatus();
}

uint32_t CQuarlMaDrvIF::ArmCommand(uint32_t Command_UL, const uint32_t *pIn_UL, uint32_t NbIn_UL, uint32_t *pOut_UL,
                                   uint32_t NbOut_UL) {
  // The ARM's own status is received here and dropped; the caller gets the driver status alone.
  uint32_t ArmStatus_UL = 0;
  return Board_ArmCmd(Command_UL, pIn_UL, NbIn_UL, pOut_UL, NbOut_UL, &ArmStatus_UL);
}

// ---- Helpers ------------------------------------------------------------------------------------

uint32_t CQuarlMaDrvIF::IsHDDualMap1(uint32_t Scenario_UL, uint32_t Std_UL) {
  return SdiScenarioIsHDDualMap1(Scenario_UL, Std_UL) ? 1 : 0;
}

// True for standards 27 to 41 and 50 to 59, the values DetectedStandard gives for rate code 2. The
// gap matters: 41 gives 1, 42 to 49 give 0, 50 gives 1 again.
uint32_t CQuarlMaDrvIF::Is4096Or2048VideoStandard(uint32_t Std_UL) {
  if (Std_UL > 41)
    return InRange(Std_UL, 50, 59) ? 1 : 0;
  return Std_UL > 26 ? 1 : 0;
}

// The caller passes a two-bit code, so 3 is the one value that reaches the error. Its answer, 0,
// is also the regular answer for code 1; only the reported error tells them apart.
uint32_t CQuarlMaDrvIF::DetectedScenario(uint32_t Code_UL, int Flag_i) {
  ZEP_OPERATION;
  switch (Code_UL) {
  case 0: return 1;
  case 1: return 0;
  case 2: return Flag_i ? 3 : 2;
  default: ZEP_ERROR("Invalid mode value"); return 0;
  }
}

// The registers of the eight channels lie 8 bytes apart. 0xFFFFFFFF stands for both an index above
// 7 and a failed read.
uint32_t CQuarlMaDrvIF::Channel_SdiRx_GetPhase(uint32_t n) {
  uint32_t Value_UL = 0xFFFFFFFF;
  if (n > 7 || Read(QUARLMA_REG_RX_PHASE + 8 * n, &Value_UL) != DRV_STS_SUCCESS)
    return 0xFFFFFFFF;
  return Value_UL;
}

// ---- Driver properties of the channels ---------------------------------------------------------

uint32_t CQuarlMaDrvIF::FillTXDriverProperties(uint32_t n, uint32_t Value_UL, uint32_t LowLatencyMode_UL, int Flag_i,
                                               uint32_t NoPreload_UL, uint32_t Alternate_UL) {
  // The state word is composed whole and overwrites the property. The buffer count sits in bits 4
  // to 8, so it must stay below 32. Example: 2 buffers, a given value, mode 1 and an even
  // Alternate_UL make 0x20 | 0x1 | 0x1008 = 0x1029.
  const uint32_t b = LowLatencyNumberOfBuffersOnBoard(static_cast<_CORE_LLM>(LowLatencyMode_UL));
  uint32_t s = (b << 4) & 0x1F0;
  if (Value_UL != 0xFFFFFFFF) {
    DriverProperty_SetValue(196 + n, Value_UL);
    s |= 1;
  }
  if (LowLatencyMode_UL == 1 || Flag_i)
    s |= (Alternate_UL & 1) ? 0x8 : 0x1008;
  // Half of the on-board buffers, rounded down, count as filled at the start, so 3 buffers give 1;
  // without preload the count is 0.
  QUARL_TRY(DriverProperty_SetValue(CStreamDrvIF::GetChnOnBrdFilledBufferPropertyIdx(n), NoPreload_UL ? 0 : b / 2));
  QUARL_TRY(DriverProperty_SetValue(CStreamDrvIF::GetChnStatePropertyIdx(0, n), s));
  return DriverProperty_SetValue(CStreamDrvIF::GetTXIntPendingPropertyIdx(n), 0);
}

// Works out three state bits from the scenario group and the flags, then sets or clears each one,
// leaving the property's other bits as they were. Example: scenario 8 with flag 0x40 sets 0x2, 0x4
// and 0x8, and clears 0x1 because flag 0x20 is missing.
uint32_t CQuarlMaDrvIF::FillRXDriverProperties(uint32_t n, const RX_CHANNEL_START_PARAM &P_X) {
  const uint32_t Property_UL = CStreamDrvIF::GetChnStatePropertyIdx(1, n);
  const uint32_t S = P_X.Scenario_UL, F = P_X.Flags_UL;
  bool b2, b4, b8;
  if (S == 6 || S == 8) {
    b2 = true;
    b4 = (F & 0x4) || (F & 0x40);
    b8 = S == 8;
  } else if (InRange(S, 11, 15)) {
    // Scenarios 11 to 15 fix these two bits whatever the flags say.
    b2 = false;
    b4 = true;
    b8 = S == 14 || S == 15;
  } else {
    b2 = (F & 0x4) && S <= 3;
    b4 = (F & 0x40) != 0;
    b8 = S == 3;
  }
  // Clearing is as necessary as setting: the property outlives a stop, and a bit left from the
  // previous start would describe the wrong mode.
  auto Apply = [&](bool On_B, uint32_t Bit_UL) {
    return On_B ? DriverProperty_SetBit(Property_UL, Bit_UL) : DriverProperty_ClrBit(Property_UL, Bit_UL);
  };
  QUARL_TRY(Apply(b2, 0x2));
  QUARL_TRY(Apply(b4, 0x4));
  QUARL_TRY(Apply(b8, 0x8));
  return Apply((F & 0x20) != 0, 0x1);
}

// ---- RX channels --------------------------------------------------------------------------------

uint32_t CQuarlMaDrvIF::Channel_SdiRx_Start(uint32_t n, const RX_CHANNEL_START_PARAM &P_X) {
  // The command word starts from the current shadow value, not from zero, and the fields below are
  // ORed in. A channel must therefore be stopped first, which zeroes the word; otherwise the old
  // scenario and format bits would mix with the new ones.
  ZEP_OPERATION;
  uint32_t c = 0;
  const uint32_t Index_UL = GetRXCMDIdx(n);
  QUARL_TRY(ShadowReg32_Get(Index_UL, &c));
  if (n >= Board_GetInfo().NbPhysicalRx_UB) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  QUARL_TRY(FillRXDriverProperties(n, P_X));
  const uint32_t F = P_X.Flags_UL, Format_UL = P_X.DataFormat_UL;
  if (F & 0x200)
    c |= 0x20000;
  if (F & 0x20)
    c |= 0x1000;
  // Flag 0x4 wins when 0x40 is given too.
  if (F & 0x4)
    c |= 0x400000;
  else if (F & 0x40)
    c |= 0x800000;
  if (F & 0x10)
    c |= 0x400;
  // An inverted flag: the bit is set unless the caller passes 0x400.
  if (!(F & 0x400))
    c |= 0x8000;
  const bool Rgb_B = Format_UL == 1 || Format_UL == 9;
  // The scenario goes into bits 24 to 27. The RGB formats 1 and 9 raise the code by one where a
  // scenario has both forms: scenario 3 gives 2 or 3, scenario 6 gives 4 or 5. Scenarios 0 and 5
  // also set 0x200. A refusal here leaves the command register unchanged, but the driver
  // properties have already been updated.
  switch (P_X.Scenario_UL) {
  case 0: c |= 0x200 | 0x1000000; break;
  case 1:
  case 2: c |= 0x1000000; break;
  case 3: c |= Rgb_B ? 0x3000000 : 0x2000000; break;
  case 5: c |= 0x200 | (Rgb_B ? 0x5000000 : 0x4000000); break;
  case 6:
  case 7: c |= Rgb_B ? 0x5000000 : 0x4000000; break;
  case 8: c |= 0x7000000; break;
  case 11:
  case 12: c |= 0x8000000; break;
  case 13: c |= 0x9000000; break;
  case 14: c |= 0xA000000; break;
  case 15: c |= 0xB000000; break;
  default: return DRV_STS_BAD_ARG;
  }
  DBG_DEBUG("Scenario Quad Link:%08xh", c);
  // Narrower than the TX side: formats 3 to 7, which a TX channel accepts, are refused here.
  switch (Format_UL) {
  case 0: break;
  case 1: c |= 0x20; break;
  case 2: c |= 0x10; break;
  case 8: c |= 0x14060; break;
  case 9: c |= 0x14040; break;
  case 11:
  case 12: c |= 0x880; break;
  case 13:
  case 15: c |= 0x8B0; break;
  case 14:
  case 16: c |= 0x890; break;
  default: return DRV_STS_BAD_ARG;
  }
  DBG_DEBUG("Data Format:%08xh", c);
  // Types 3, 5, 7 and 9 lose their lowest bit, so 7 becomes 6, while type 1 stays 1. Bits 2, 4 and
  // 8 are the ones the enable and disable methods change later on a running channel.
  switch (P_X.DataType_UL) {
  case 1: c |= 1; break;
  case 3: c |= 2; break;
  case 5: c |= 4; break;
  case 7: c |= 6; break;
  case 9: c |= 8; break;
  default: ZEP_ERROR("Unsupported data type (%08xh)", P_X.DataType_UL); break;
  }
  DBG_DEBUG("Data Type:%08xh", c);
  // The converter's second coefficient set is chosen unless the standard is 6 or an NTSC one. It
  // is loaded before the command word that puts the channel to work.
  if (Format_UL == 8 || Format_UL == 9) {
    const SDI_VIDEOSTD Std_E = static_cast<SDI_VIDEOSTD>(P_X.VideoStd_UL);
    Channel_ConfigureCSC(n, Format_UL, P_X.VideoStd_UL != 6 && !SDI_IsNtsc(Std_E), 1);
  }
  if (F & 0x4000)
    QUARL_TRY(Tico_Configure(1, Is4096Or2048VideoStandard(P_X.VideoStd_UL)));
  // The interrupt bits are enabled before the command word is stored, so that a buffer finished
  // right after the start can be signalled.
  QUARL_TRY(ShadowReg32_SetBit(QUARLMA_SHADOW_RX_IRQ, GetRXSRBitBufferReady(n) | GetRXSRBitOverrun(n), nullptr));
  QUARL_TRY(ShadowReg32_Set(Index_UL, c));
  DBG_INFO("RX%dCMD:%08xh", static_cast<int>(n), c);
  return DriverStatus();
}

// Each step runs even if an earlier one failed, so one bad register access does not leave the rest
// of the channel active. The interrupts are masked before the command word is zeroed.
uint32_t CQuarlMaDrvIF::Channel_SdiRx_Stop(uint32_t n) {
  ZEP_OPERATION;
  if (n > 7)
    return DRV_STS_BAD_ARG;
  CQuarlDrvIF_NS::CStopSteps Step;
  if (mFeatures_UL & QUARLMA_FEAT_TICO_RX)
    Step(Tico_Codec_Reset());
  Step(ShadowReg32_ClrBit(QUARLMA_SHADOW_RX_IRQ, GetRXSRBitBufferReady(n) | GetRXSRBitOverrun(n), nullptr));
  DBG_INFO("Stop rx%u", n);
  Step(ShadowReg32_Set(GetRXCMDIdx(n), 0));
  Step(DriverProperty_ClrBit(CStreamDrvIF::GetChnStsPropertyIdx(1, n), 0x1));
  return Step.Refused() ? Step.First() : DriverStatus();
}

// Checks against the number of physical inputs, which is stricter than the fixed limit of 7 in the
// overload doing the work. The stop parameter is not used.
uint32_t CQuarlMaDrvIF::Channel_SdiRx_Stop(uint32_t n, const CHANNEL_STOP_PARAM &) {
  ZEP_OPERATION;
  if (n >= Board_GetInfo().NbPhysicalRx_UB) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  return Channel_SdiRx_Stop(n);
}

namespace {
// A type counts when its own bit and bit 0 are both in the mask. Example: 0x7 gives 0x2 | 0x4 =
// 0x6, while 0x6 gives 0 because bit 0 is missing.
uint32_t RxDataTypeBits(uint32_t Mask_UL) {
  uint32_t Bits_UL = 0;
  if ((Mask_UL & 0x3) == 0x3)
    Bits_UL |= 0x2;
  if ((Mask_UL & 0x5) == 0x5)
    Bits_UL |= 0x4;
  if ((Mask_UL & 0x9) == 0x9)
    Bits_UL |= 0x8;
  if ((Mask_UL & 0x21) == 0x21)
    Bits_UL |= 0x40000;
  return Bits_UL;
}
} // namespace

// A mask that selects nothing leaves the register untouched and is no error. The channel index is
// not checked here; the overload taking a structure does that.
uint32_t CQuarlMaDrvIF::Channel_SdiRx_EnableDataType(uint32_t n, uint32_t Mask_UL) {
  const uint32_t Bits_UL = RxDataTypeBits(Mask_UL);
  if (Bits_UL)
    QUARL_TRY(ShadowReg32_SetBit(GetRXCMDIdx(n), Bits_UL, nullptr));
  return DriverStatus();
}

// Takes the same mask rules as enabling, so bit 0 must be present here too, although bit 0 of the
// command word itself is not cleared.
uint32_t CQuarlMaDrvIF::Channel_SdiRx_DisableDataType(uint32_t n, uint32_t Mask_UL) {
  const uint32_t Bits_UL = RxDataTypeBits(Mask_UL);
  if (Bits_UL)
    QUARL_TRY(ShadowReg32_ClrBit(GetRXCMDIdx(n), Bits_UL, nullptr));
  return DriverStatus();
}

uint32_t CQuarlMaDrvIF::Channel_SdiRx_EnableDataType(uint32_t n, const RX_CHANNEL_CHANGE_DATA_TYPE &Change_X) {
  ZEP_OPERATION;
  if (n >= Board_GetInfo().NbPhysicalRx_UB) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  return Channel_SdiRx_EnableDataType(n, Change_X.DataType_UL);
}

uint32_t CQuarlMaDrvIF::Channel_SdiRx_DisableDataType(uint32_t n, const RX_CHANNEL_CHANGE_DATA_TYPE &Change_X) {
  ZEP_OPERATION;
  if (n >= Board_GetInfo().NbPhysicalRx_UB) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  return Channel_SdiRx_DisableDataType(n, Change_X.DataType_UL);
}

namespace {
// Marks an empty table cell and an undetected standard. Zero cannot serve, since 0 is a valid
// standard. The TX scenario code is compared with it as well.
constexpr uint32_t NONE = 0xFFFFFFFF;

// The detected standard from the rate code R, the format code F, the M bit,
// the scenario S and the dual flag D.
uint32_t DetectedStandard(uint32_t R, uint32_t F, bool M, uint32_t S, bool D) {
  // Rate codes 8 and 9 settle the standard alone; format, scenario and flags play no part.
  if (R == 8)
    return 7;
  if (R == 9)
    return 6;
  // One cell: S 8, S 15, S 6 or 3, D, M, else; NONE where the cell has none.
  struct CELL {
    uint32_t S8, S15, S63, D, M, Else;
  };
  // The columns are tried from left to right and an empty one falls through to the next. Example:
  // R 0, F 5 with scenario 8 gives 44 and with scenario 6 gives 21; with scenario 1, no dual flag
  // and the M bit set it gives 0, and with M clear 2.
  auto Pick = [&](const CELL &C_X) {
    if (S == 8 && C_X.S8 != NONE)
      return C_X.S8;
    if (S == 15 && C_X.S15 != NONE)
      return C_X.S15;
    if ((S == 6 || S == 3) && C_X.S63 != NONE)
      return C_X.S63;
    if (D && C_X.D != NONE)
      return C_X.D;
    if (M && C_X.M != NONE)
      return C_X.M;
    return C_X.Else;
  };
  // For format codes that have just two outcomes. The numbers repeat the S15 and S63 columns of
  // another row: at rate 0, F 9 gives 47 or 21, as F 5 does for scenarios 15 and 6.
  auto S13 = [&](uint32_t With_UL, uint32_t Else_UL) { return S == 13 ? With_UL : Else_UL; };
  if (R == 0) {
    switch (F) {
    case 2: return Pick({42, NONE, NONE, 22, NONE, 13});
    case 3: return Pick({43, NONE, NONE, 23, NONE, 12});
    case 5: return Pick({44, 47, 21, 24, 0, 2});
    case 6: return Pick({45, 48, 20, 25, 11, 10});
    case 7: return Pick({46, 49, 19, 26, 1, 3});
    case 9: return S13(47, 21);
    case 10: return S13(48, 20);
    case 11: return S13(49, 19);
    default: return NONE;
    }
  }
  if (R == 1) {
    // Indexed by the format code, which has four bits and can reach 15, hence the bound. F 9 gives
    // 4, F 8 gives no standard.
    static const uint32_t pRow_UL[12] = {NONE, NONE, 14, 15, NONE, 16, 17, 18, NONE, 4, 9, 5};
    return F < 12 ? pRow_UL[F] : NONE;
  }
  if (R == 2) {
    switch (F) {
    case 2: return Pick({50, 55, 41, 32, NONE, 27});
    case 3: return Pick({51, 56, 40, 33, NONE, 28});
    case 4: return S13(55, 41);
    // Here and in the next two rows the last column is empty: without the M bit or a matching
    // scenario or dual flag, the standard stays undetected.
    case 5: return Pick({52, 57, 39, 34, 29, NONE});
    case 6: return Pick({53, 58, 38, 35, 30, NONE});
    case 7: return Pick({54, 59, 37, 36, 31, NONE});
    case 8: return S13(56, 40);
    case 9: return S13(57, 39);
    case 10: return S13(58, 38);
    case 11: return S13(59, 37);
    default: return NONE;
    }
  }
  return NONE;
}
} // namespace

// Reads the status and payload identifier registers, decodes both into a local structure and
// copies it out at the end, so the caller's structure is unchanged when a read fails. An input
// without lock is a success, with the standard left at 0xFFFFFFFF.
uint32_t CQuarlMaDrvIF::Channel_SdiRx_GetStatus(uint32_t n, QuarlMa_SDI_RX_STATUS *pStatus_X) {
  if (n > 7 || pStatus_X == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t s = 0, v = 0;
  QUARL_TRY(Read(QUARLMA_REG_RX_STATUS + 8 * n, &s));
  QUARL_TRY(Read(QUARLMA_REG_RX_VPID + 8 * n, &v));
  s &= 0x1FFFFFFF;
  QuarlMa_SDI_RX_STATUS St_X = {};
  St_X.VideoStd_UL = NONE;
  // These three values remain when there is no lock, no payload identifier, or one whose first
  // byte sets none of them.
  St_X.SignalPacking_UL = 2;
  St_X.TransChara_UL = 3;
  St_X.Colorimetry_UL = 2;
  St_X.Unlocked_UL = (s >> 20) & 1;
  // Both bits 27 and 28 must be set; one alone is not a lock.
  St_X.Locked_UL = (s & 0x18000000) == 0x18000000 ? 1 : 0;
  bool Dual_B = false;
  // Decoding also needs bit 20 clear, so a status that shows lock and unlock together yields the
  // defaults.
  if (St_X.Locked_UL && !St_X.Unlocked_UL) {
    // A first answer from the status bits; the payload identifier may replace it below.
    St_X.Scenario_UL = DetectedScenario((s >> 21) & 3, (s >> 15) & 1);
    St_X.Bit24_UL = (s >> 24) & 1;
    St_X.VpidPresent_UL = (s >> 25) & 1;
    if (St_X.VpidPresent_UL) {
      const uint32_t Byte_UL = v & 0xFF;
      auto Packing = [&] { St_X.SignalPacking_UL = SDI_SmpteSignalPacking2SignalPacking((v >> 16) & 0xF, (v >> 28) & 1); };
      // The two colorimetry bits lie apart here: bit 23 is the high one and bit 20 the low one, so
      // bit 23 alone gives code 2. Identifiers 0x89 and 0x97 use the adjacent bits 20 and 21
      // instead.
      auto Wide = [&] {
        St_X.TransChara_UL = SDI_SmpteTransChara2TransChara((v >> 12) & 3);
        St_X.Colorimetry_UL = SDI_SmpteColorimetry2Colorimetry(((v >> 23) & 1) << 1 | ((v >> 20) & 1));
        Packing();
      };
      switch (Byte_UL) {
      case 0x85:
        // The dual flag comes from this identifier alone and selects the D column of the standard
        // table.
        Dual_B = ((v >> 14) & 3) == 1;
        Wide();
        break;
      case 0x87:
      case 0x8A:
        if (Byte_UL == 0x87)
          St_X.Scenario_UL = 6;
        Wide();
        // The link number widens with the number of links: one bit here, two bits for 0x96 and
        // 0x97, three for 0x98.
        St_X.LinkAssign_UL = SDI_LinkAssign2PhysConnector((v >> 30) & 1, 1);
        break;
      case 0x89:
        St_X.TransChara_UL = SDI_SmpteTransChara2TransChara((v >> 12) & 3);
        St_X.Colorimetry_UL = SDI_SmpteColorimetry2Colorimetry((v >> 20) & 3);
        Packing();
        break;
      case 0x96:
        St_X.Scenario_UL = 8;
        St_X.LinkAssign_UL = SDI_LinkAssign2PhysConnector((v >> 30) & 3, 2);
        Wide();
        break;
      case 0x97:
        // Transfer characteristic and packing are not decoded for this identifier and keep their
        // defaults.
        St_X.Scenario_UL = 13;
        St_X.LinkAssign_UL = SDI_LinkAssign2PhysConnector((v >> 30) & 3, 1);
        St_X.Colorimetry_UL = SDI_SmpteColorimetry2Colorimetry((v >> 20) & 3);
        break;
      case 0x98:
        St_X.Scenario_UL = 15;
        St_X.LinkAssign_UL = SDI_LinkAssign2PhysConnector((v >> 29) & 7, 2);
        Wide();
        break;
      default: break;
      }
    }
    const uint32_t R = (s >> 16) & 0xF;
    // Must follow the identifier decoding, whose scenario and dual flag pick the column. Example:
    // R 0 and F 5 with identifier 0x96 mean scenario 8 and standard 44; with 0x98 they mean
    // scenario 15 and standard 47.
    St_X.VideoStd_UL = DetectedStandard(R, (s >> 11) & 0xF, (s >> 10) & 1, St_X.Scenario_UL, Dual_B);
    // Done after the lookup, because these two rates override any scenario found above.
    if (R == 8 || R == 9)
      St_X.Scenario_UL = 0;
  }
  *pStatus_X = St_X;
  return DriverStatus();
}

// ---- TX channels --------------------------------------------------------------------------------

uint32_t CQuarlMaDrvIF::Channel_SdiTx_SetScenario(uint32_t n, uint32_t Scenario_UL, uint32_t Std_UL) {
  // Changes the scenario register alone and leaves the command word as it is. A combination
  // without a code is refused before anything is written.
  ZEP_OPERATION;
  const uint32_t Code_UL = CQuarlDrvIF_NS::TxScenarioCode(Scenario_UL, Std_UL, false, 5);
  if (Code_UL == NONE)
    return DRV_STS_BAD_ARG;
  DBG_INFO("TX%dSCENARIO:%08xh", static_cast<int>(n), Code_UL);
  return SetTxScenarioReg(n, Code_UL);
}

// Each trace shows the command register as the bit left it.
uint32_t CQuarlMaDrvIF::Channel_SdiTx_ArmPreload(uint32_t n, uint32_t Links_UL) {
  // Sets the same bits the start can set: 0x80 or 0x100 couples two or four links, 0x20 arms the
  // preload. Coupling goes in first, so the channel is not armed while still uncoupled. Another
  // link count sets 0x20 alone.
  ZEP_OPERATION;
  const uint32_t Index_UL = GetTXCMDIdx(n);
  uint32_t Cmd_UL = 0;
  if (Links_UL == 2) {
    QUARL_TRY(ShadowReg32_SetBit(Index_UL, 0x80, &Cmd_UL));
    DBG_INFO("Channel_SdiTx_ArmPreload coupled mode 2 TX%dCMD:%08xh", static_cast<int>(n), Cmd_UL);
  } else if (Links_UL == 4) {
    QUARL_TRY(ShadowReg32_SetBit(Index_UL, 0x100, &Cmd_UL));
    DBG_INFO("Channel_SdiTx_ArmPreload coupled mode 4TX%dCMD:%08xh", static_cast<int>(n), Cmd_UL);
  }
  const uint32_t Status_UL = ShadowReg32_SetBit(Index_UL, 0x20, &Cmd_UL);
  DBG_INFO("Channel_SdiTx_ArmPreload TX%dCMD:%08xh", static_cast<int>(n), Cmd_UL);
  return Status_UL;
}

// Builds the command word from zero, unlike the RX start, so nothing of an earlier start survives
// in it. Arguments are checked while the word is being built, and hardware is touched afterwards.
uint32_t CQuarlMaDrvIF::Channel_SdiTx_Start(uint32_t n, const TX_CHANNEL_START_PARAM &P_X) {
  ZEP_OPERATION;
  DBG_ENTER("");
  if (n >= Board_GetInfo().NbPhysicalTx_UB) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  DBG_INFO("PADDING SIZE %d", static_cast<int>(P_X.Padding_UL));
  const uint32_t F = P_X.Flags_UL;
  // The padding is cut to five bits and placed at bits 16 to 20: 3 gives 0x30000, and 33 would
  // wrap to 1.
  const uint32_t a = TX_RESET_BIT | ((P_X.Padding_UL & 0x1F) << 16) | ((F & 0x2000) ? 0x40 : 0) |
                     (P_X.Preload_UL ? 0x20 : 0) | ((F & 0x1) ? 0x4000 : 0);
  // The genlock index is masked to 0 or 1 to stay inside the two rows. Flag 0x4 wins over 0x1000,
  // the same precedence as the link count further down.
  uint32_t c = mpGenlock_X[P_X.Genlock_UL & 1].TxCmdBits_UL | ((F & 0x4) ? a | 0x80 : (F & 0x1000) ? a | 0x100 : a);
  if (P_X.Genlocked_UL)
    c |= 0x20000000;
  const uint32_t S = P_X.Scenario_UL, Std_UL = P_X.VideoStd_UL, Format_UL = P_X.DataFormat_UL;
  // In these scenarios the sample rate depends on standard and format, so it is looked up, and an
  // unknown combination is refused. The other accepted scenarios have a fixed rate: 11 and 18 add
  // no bits, the rest add 0x8000000.
  if (S <= 2 || InRange(S, 5, 7)) {
    const SDI_VIDEOSTD_CHARACTERISTICS *pChar_X = SDI_GetVidStdCharacteristicsWithScenario(
        static_cast<SDI_VIDEOSTD>(Std_UL), static_cast<_CORE_DATA_FORMAT>(Format_UL), static_cast<SDI_SCENARIO>(S));
    if (pChar_X == nullptr) {
      ZEP_ERROR("Unknown video standard");
      return DRV_STS_BAD_ARG;
    }
    switch (pChar_X->SampleRate_E) {
    case 1: break;
    case 2: c |= 0x8000000; break;
    case 0: c |= 0x4000000; break;
    default: ZEP_ERROR("Invalid Sample Rate (SampleRate_e)"); return DRV_STS_BAD_ARG;
    }
  } else if (S == 4 || S == 9 || S == 10 || S > 22) {
    ZEP_ERROR("Invalid scenario");
    return DRV_STS_BAD_ARG;
  } else if (S != 11 && S != 18)
    c |= 0x8000000;
  DBG_DEBUG("Scenario :%08xh", S);
  const uint32_t t = CQuarlDrvIF_NS::TxScenarioCode(S, Std_UL, true, 5);
  switch (Format_UL) {
  case 0:
  case 2: break;
  case 1: c |= (F & 0x800) ? 0x2400 : 0x400; break;
  case 3: c |= (F & 0x800) ? 0x2600 : 0x600; break;
  case 4:
  case 8: c |= 0xC00; break;
  case 5:
  case 9: c |= 0x800; break;
  case 6: c |= 0xE00; break;
  case 7: c |= 0xA00; break;
  case 11:
  case 12: c |= 0x9000; break;
  case 13:
  case 15: c |= 0x9600; break;
  case 14:
  case 16: c |= 0x9200; break;
  default: ZEP_ERROR("Invalid data format"); return DRV_STS_BAD_ARG;
  }
  // Format 2 is the one that accepts type 9. It adds 0x200 to the type code, so type 3 gives 0x203
  // here and 3 in the other formats.
  if (Format_UL == 2) {
    switch (P_X.DataType_UL) {
    case 3: c |= 0x203; break;
    case 5: c |= 0x205; break;
    case 7: c |= 0x201; break;
    case 9: c |= 0x207; break;
    case 17: c |= 0x202; break;
    default: ZEP_ERROR("Invalid data type"); return DRV_STS_BAD_ARG;
    }
  } else {
    switch (P_X.DataType_UL) {
    case 3: c |= 3; break;
    case 5: c |= 5; break;
    case 7: c |= 1; break;
    case 17: c |= 2; break;
    case 9:
      ZEP_ERROR("Data format must be set to DATA_FORMAT_RAW when the type is DATA_TYPE_RAW");
      return DRV_STS_BAD_ARG;
    default: ZEP_ERROR("Invalid data type"); return DRV_STS_BAD_ARG;
    }
  }
  // From here on registers are written; each refusal above leaves the board as it was.
  if (F & 0x4000)
    QUARL_TRY(Tico_Configure(0, Is4096Or2048VideoStandard(Std_UL)));
  QUARL_TRY(ShadowReg32_SetBit(QUARLMA_SHADOW_TX_IRQ, GetTXSRBitBufferEmpty(n) | GetTXSRBitUnderrun(n), nullptr));
  QUARL_TRY(SetTxScenarioReg(n, t));
  if (F & 0x2)
    c |= 0x10000000;
  // An inverted flag: the bit is set unless the caller passes 0x100.
  if (!(F & 0x100))
    c |= 0x10;
  if (Format_UL == 8 || Format_UL == 9) {
    Channel_ConfigureCSC(n, Format_UL, Std_UL != 6 && !SDI_IsNtsc(static_cast<SDI_VIDEOSTD>(Std_UL)), 0);
    c |= 0x2000000;
  }
  QUARL_TRY(ShadowReg32_Set(GetTXCMDIdx(n), c));
  // The timing generator is set up after the command word is stored. Its status is kept so that
  // the trace still appears on failure; by then the channel's command and scenario registers
  // already hold the new values.
  const uint32_t Links_UL = (F & 0x4) ? 2 : (F & 0x1000) ? 4 : 1;
  const uint32_t Status_UL =
      Board_SetupVTG(n, Std_UL, Format_UL, S, Links_UL, P_X.TransChara_UL, P_X.Colorimetry_UL, P_X.SignalPacking_UL);
  DBG_INFO("TX%dCMD:%08xh TX%dSCENARIO:%08xh", static_cast<int>(n), c, static_cast<int>(n), t);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

// The codec reset precedes the index check, so it runs even for an index above 7, and its failure
// takes priority over the bad-argument answer. The remaining steps all run, and the error counters
// are zeroed so that the next start counts afresh.
uint32_t CQuarlMaDrvIF::Channel_SdiTx_Stop(uint32_t n) {
  CQuarlDrvIF_NS::CStopSteps Step;
  if (mFeatures_UL & QUARLMA_FEAT_TICO_TX)
    Step(Tico_Codec_Reset());
  if (n > 7)
    return Step.Refused() ? Step.First() : DRV_STS_BAD_ARG;
  Step(ShadowReg32_Set(GetTXCMDIdx(n), 0));
  Step(SetTxScenarioReg(n, 0));
  Step(ShadowReg32_ClrBit(QUARLMA_SHADOW_TX_IRQ, GetTXSRBitBufferEmpty(n) | GetTXSRBitUnderrun(n), nullptr));
  Step(DriverProperty_SetValue(CStreamDrvIF::GetChnUnderrunCntPropertyIdx(0, n), 0));
  Step(DriverProperty_SetValue(CStreamDrvIF::GetChnDmaAbortedCntPropertyIdx(0, n), 0));
  Step(DriverProperty_SetValue(CStreamDrvIF::GetChnDiscardedCntPropertyIdx(n), 0));
  Step(DriverProperty_ClrBit(CStreamDrvIF::GetChnStsPropertyIdx(0, n), 0x3));
  return Step.Refused() ? Step.First() : DriverStatus();
}

uint32_t CQuarlMaDrvIF::Channel_SdiTx_Stop(uint32_t n, const CHANNEL_STOP_PARAM &) {
  ZEP_OPERATION;
  if (n >= Board_GetInfo().NbPhysicalTx_UB) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  return Channel_SdiTx_Stop(n);
}

// ---- Colour-space converter ---------------------------------------------------------------------

uint32_t CQuarlMaDrvIF::Board_SetCSCRegister(uint32_t Address_UL, uint32_t Value_UL) {
  // The converter is reached through an address and data pair, so the address must be written
  // first.
  ZEP_OPERATION;
  DBG_INFO("Set CSC ADDRESS:%08xh DATA: %d", Address_UL, static_cast<int>(Value_UL));
  QUARL_TRY(Write(QUARLMA_REG_CSC_ADDRESS, Address_UL));
  return Write(QUARLMA_REG_CSC_DATA, Value_UL);
}

// Loads fifteen values for the channel and direction, in table order, and does nothing for formats
// other than 8 and 9. The first failing write ends the loop with the earlier rows already loaded.
uint32_t CQuarlMaDrvIF::Channel_ConfigureCSC(uint32_t n, uint32_t Format_UL, int Hd_i, int Rx_i) {
  if (Format_UL != 8 && Format_UL != 9)
    return DRV_STS_SUCCESS;
  struct ROW {
    uint32_t Offset_UL, Sd_UL, Hd_UL;
  };
  static const ROW pRx_X[15] = {{12, 0x1800, 0x1800}, {0, 0xCC49, 0xE581},       {1, 0x94FD, 0x94FD},
                                {2, 0, 0},            {9, 0, 0},                 {13, 0x1F00, 0x1F00},
                                {3, 0x397F0, 0x3BBA6}, {4, 0x94FD, 0x94FD},      {5, 0x3CDF4, 0x3E4BD},
                                {10, 0, 0},           {14, 0x1800, 0x1800},      {6, 0, 0},
                                {7, 0x94FD, 0x94FD},  {8, 0x1024D, 0x10EB8},     {11, 0, 0}};
  static const ROW pTx_X[15] = {{12, 0, 0},           {0, 0x3831, 0x3831},       {1, 0x3D0E6, 0x3CCEE},
                                {2, 0x3F6EA, 0x3FAE2}, {9, 0x800, 0x800},        {13, 0, 0},
                                {3, 0x20E5, 0x176C},  {4, 0x4083, 0x4E97},       {5, 0xC8B, 0x7EF},
                                {10, 0x100, 0x100},   {14, 0, 0},                {6, 0x3ED0F, 0x3F313},
                                {7, 0x3DAC1, 0x3D4BD}, {8, 0x3831, 0x3831},      {11, 0x800, 0x800}};
  for (const ROW &R_X : Rx_i ? pRx_X : pTx_X) {
    const uint32_t Address_UL = Rx_i ? GetCSCABitRX(n) + R_X.Offset_UL : GetCSCABitTX(n) | R_X.Offset_UL;
    QUARL_TRY(Board_SetCSCRegister(Address_UL, Hd_i ? R_X.Hd_UL : R_X.Sd_UL));
  }
  return DRV_STS_SUCCESS;
}

// ---- TICO codec ---------------------------------------------------------------------------------

uint32_t CQuarlMaDrvIF::Tico_Codec_Reset() {
  ZEP_OPERATION;
  DBG_INFO("Set TICO ADDRESS:%08xh DATA:%08xh", QUARLMA_REG_TICO_CONTROL, 0u);
  return Write(QUARLMA_REG_TICO_CONTROL, 0);
}

uint32_t CQuarlMaDrvIF::Tico_AxiliteDone(uint32_t Type_UL) {
  ZEP_OPERATION;
  // At most twelve reads with no delay between them. A failed read counts as not done. The type is
  // the bit number, masked so that the shift stays below 32.
  for (int i = 0; i < 12; ++i) {
    uint32_t Done_UL = 0;
    if (Read(QUARLMA_REG_TICO_DONE, &Done_UL) == DRV_STS_SUCCESS && ((Done_UL >> (Type_UL & 31)) & 1))
      return 1;
  }
  DBG_INFO("Tico axilite not done after 10 loops");
  return 0;
}

uint32_t CQuarlMaDrvIF::Tico_WriteRegister(uint32_t Address_UL, uint32_t Data_UL, uint32_t Type_UL) {
  ZEP_OPERATION;
  // Each type has its own address port with the data port 8 bytes above: type 2 uses 0x268 and
  // 0x270. A type above 3 writes nothing and returns failure. Success means the done bit was seen
  // after the write.
  static const uint32_t pPort_UL[4] = {0x250, 0x280, 0x268, 0x298};
  uint32_t Status_UL = DRV_STS_FAILED;
  if (Type_UL <= 3) {
    Write(pPort_UL[Type_UL], Address_UL);
    Write(pPort_UL[Type_UL] + 8, Data_UL);
    Status_UL = Tico_AxiliteDone(Type_UL) ? DRV_STS_SUCCESS : DRV_STS_FAILED;
  }
  DBG_INFO("Set TICO Indirect ADDRESS:%08xh DATA:%08xh REGISTER TYPE:%08xh STATUS:%08xh", Address_UL, Data_UL,
           Type_UL, Status_UL);
  return Status_UL;
}

// Both directions use the same control register, so configuring one replaces the other's setting.
// The reset comes first. RX needs just the control word; TX also needs two register tables, loaded
// after the codec reports ready.
uint32_t CQuarlMaDrvIF::Tico_Configure(int Rx_i, uint32_t FourK_UL) {
  QUARL_TRY(Tico_Codec_Reset());
  if (Rx_i)
    return Write(QUARLMA_REG_TICO_CONTROL, FourK_UL ? 0x100A : 0xA) == DRV_STS_SUCCESS ? DRV_STS_SUCCESS
                                                                                       : DRV_STS_FAILED;
  QUARL_TRY(Write(QUARLMA_REG_TICO_CONTROL, FourK_UL ? 0x1005 : 0x5));
  // The indirect registers are not written until the type 0 port reports done.
  if (!Tico_AxiliteDone(0))
    return DRV_STS_FAILED;
  const uint32_t pType0_UL[][2] = {{20, FourK_UL ? 4096u : 3840u}, {28, 2160}, {36, 3}, {44, 3}, {52, 5}, {60, 0},
                                   {68, FourK_UL ? 0x51D0E8u : 0x4CB3D8u}, {72, 10}, {76, 1}, {98, 0}, {56, 1}};
  // Written in table order, each entry waiting for its done bit; the first failure stops the setup
  // with the codec partly loaded. The entry for address 56 stays last.
  for (const auto &W : pType0_UL)
    QUARL_TRY(Tico_WriteRegister(W[0], W[1], 0));
  const uint32_t pType2_UL[][2] = {
      {4, FourK_UL ? 96u : 90u}, {8, 0x54564542},  {12, 0x322C000}, {16, FourK_UL ? 0x8000438u : 0x7800438u},
      {20, 0x6000000},           {24, 0x10000000}, {0, 1}};
  for (const auto &W : pType2_UL)
    QUARL_TRY(Tico_WriteRegister(W[0], W[1], 2));
  return DRV_STS_SUCCESS;
}

} // namespace CQuarlMaDrvIF_NS
