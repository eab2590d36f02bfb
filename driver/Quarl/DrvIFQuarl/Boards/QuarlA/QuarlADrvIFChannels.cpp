// The SDI channels of the QuarlA driver interface: start, stop, status and
// data-type switching through the command shadow registers, with the
// companion links of dual-link, 3G-over-two-links, level-B and four-link
// layouts, and the per-channel driver properties the kernel driver reads.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlA/QuarlADrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace SkelDrvProtocol_NS;

namespace CQuarlADrvIF_NS {

namespace {

// Each channel owns four bits in the enable shadows, and this pattern sets the second and fourth
// of them.
constexpr uint32_t ENABLE_BITS = 0xA;
constexpr uint32_t LAST_CHANNEL = QUARLA_NB_CHANNELS - 1;

// Moves the pattern up by one nibble per channel: n = 1 gives 0xA0 and n = 7 gives 0xA0000000. An
// n of 8 would shift a 32-bit value by 32, which C++ leaves undefined, so the channel has to be
// range-checked before this is called.
uint32_t EnableMask(uint32_t n) { return ENABLE_BITS << (4 * n); }

} // namespace

// ---- Command registers ---------------------------------------------------------------
uint32_t CQuarlADrvIF::SetRxCmdReg(uint8_t n, uint32_t Value_UL) {
  // The test comes before the addition because the command shadows are addressed as a run from
  // channel 0. An index past the run would name some other shadow register. The other command
  // accessors below keep the same rule.
  return n > LAST_CHANNEL ? DRV_STS_BAD_ARG : ShadowReg32_Set(QUARLA_SHADOW_RX_CMD_0 + n, Value_UL);
}
uint32_t CQuarlADrvIF::SetBitRxCmdReg(uint8_t n, uint32_t Mask_UL) {
  // Only there to satisfy the out-parameter of the shadow call; nothing reads it afterwards. The
  // same holds for Value_UL in the other set and clear helpers.
  uint32_t Value_UL = 0;
  return n > LAST_CHANNEL ? DRV_STS_BAD_ARG : ShadowReg32_SetBit(QUARLA_SHADOW_RX_CMD_0 + n, Mask_UL, &Value_UL);
}
uint32_t CQuarlADrvIF::ClrBitRxCmdReg(uint8_t n, uint32_t Mask_UL) {
  uint32_t Value_UL = 0;
  return n > LAST_CHANNEL ? DRV_STS_BAD_ARG : ShadowReg32_ClrBit(QUARLA_SHADOW_RX_CMD_0 + n, Mask_UL, &Value_UL);
}
uint32_t CQuarlADrvIF::GetRxCmdReg(uint8_t n, uint32_t *pValue_UL) {
  return n > LAST_CHANNEL ? DRV_STS_BAD_ARG : ShadowReg32_Get(QUARLA_SHADOW_RX_CMD_0 + n, pValue_UL);
}
uint32_t CQuarlADrvIF::SetTxCmdReg(uint8_t n, uint32_t Value_UL) {
  return n > LAST_CHANNEL ? DRV_STS_BAD_ARG : ShadowReg32_Set(QUARLA_SHADOW_TX_CMD_0 + n, Value_UL);
}
uint32_t CQuarlADrvIF::SetBitTxCmdReg(uint8_t n, uint32_t Mask_UL) {
  uint32_t Value_UL = 0;
  return n > LAST_CHANNEL ? DRV_STS_BAD_ARG : ShadowReg32_SetBit(QUARLA_SHADOW_TX_CMD_0 + n, Mask_UL, &Value_UL);
}
uint32_t CQuarlADrvIF::ClrBitTxCmdReg(uint8_t n, uint32_t Mask_UL) {
  uint32_t Value_UL = 0;
  return n > LAST_CHANNEL ? DRV_STS_BAD_ARG : ShadowReg32_ClrBit(QUARLA_SHADOW_TX_CMD_0 + n, Mask_UL, &Value_UL);
}
// Returns a register offset, not a value. Channels lie 8 apart, and 0 stands for a channel out of
// range, which Board_SetupVTG tests before it writes through the result.
uint32_t CQuarlADrvIF::GetTxCFG_DReg(uint8_t n) const { return n > LAST_CHANNEL ? 0 : QUARLA_REG_TX_TIMING_0 + 8u * n; }
// Returns 0 for a channel out of range, which a caller cannot tell from a register that reads
// zero. Channel_SdiRx_GetStatus therefore checks the index itself first.
uint32_t CQuarlADrvIF::GetRxStsReg(uint8_t n) {
  return n > LAST_CHANNEL ? 0 : ReadRegister(QUARLA_REG_RX_STATUS_0 + 8 * n);
}

// ---- Receive ------------------------------------------------------------------------------
uint32_t CQuarlADrvIF::FillRXDriverProperties(uint8_t n, const RX_CHANNEL_START_PARAM *pParam_X) {
  uint32_t Flags_UL = pParam_X->Flags_UL;
  uint32_t Property_UL = DRVPROP_RX_CHN_STATE_0 + n;
  // Pairs each property bit with the condition that sets it. 4K raises two bits, 0x1 and 0x4,
  // while a dual link raises 0x1 alone. With 4K and low latency the five bits end up as 0x7.
  const struct {
    uint32_t Bit_UL;
    bool Set_B;
  } pBits_X[] = {{0x1, (Flags_UL & (RXF_4K | RXF_DUAL_LINK)) != 0},
                 {0x4, (Flags_UL & RXF_4K) != 0},
                 {0x10, (Flags_UL & RXF_LEVEL_B) != 0},
                 {0x2, (Flags_UL & RXF_LOW_LATENCY) != 0},
                 {0x8, (Flags_UL & RXF_3G_2LINKS) != 0}};
  // Each bit is written either way, set or cleared, so nothing of an earlier start with other
  // flags stays behind in the property.
  for (const auto &Bit_X : pBits_X)
    QUARL_TRY(Bit_X.Set_B ? DriverProperty_SetBit(Property_UL, Bit_X.Bit_UL)
                          : DriverProperty_ClrBit(Property_UL, Bit_X.Bit_UL));
  return DRV_STS_SUCCESS;
}

// Starts a receiver in three stages: refuse bad arguments, build one command word, then write that
// word or a variant of it to the first channel and each companion link. A failing write ends the
// start where it stands; writes already made are not undone here.
uint32_t CQuarlADrvIF::Channel_SdiRx_Start(uint8_t n, const RX_CHANNEL_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  if (pParam_X == nullptr)
    return DRV_STS_BAD_ARG;
  // The command word is built on top of the current shadow value, and the code below only adds
  // bits to it. RxStopOne writes zero to this register, so a start that follows a stop begins from
  // zero.
  uint32_t Cmd_UL = 0;
  // The command word is read first: a channel past the register map is
  // refused by that read, one past the board's receivers with its message.
  QUARL_TRY(GetRxCmdReg(n, &Cmd_UL));
  if (n >= mInfo_X.NbPhysicalRx_UB) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  const uint32_t Flags_UL = pParam_X->Flags_UL;
  const uint32_t Format_UL = pParam_X->DataFormat_UL;
  // Everything the record can refuse is checked before the first write.
  uint32_t FormatBits_UL = 0;
  // The format bits are kept apart until all refusals are past. Formats 8 and 9 differ only in bit
  // 0x20, and both also need the colour conversion programmed further down.
  switch (Format_UL) {
  case CORE_DF_YUV422_8: break;
  case 1: FormatBits_UL = 0x20; break;
  case 2: FormatBits_UL = 0x10; break;
  case 8: FormatBits_UL = 0x140C0; break;
  case 9: FormatBits_UL = 0x140E0; break;
  default: return DRV_STS_BAD_ARG;
  }
  // Finds the highest channel the layout will touch, which must match the writes at the end of the
  // method. Level-B partners sit four channels up, so a two-link level-B dual link on n = 2
  // reaches channel 7. Without level-B the companions are adjacent and reach n + 1 or n + 3. A new
  // layout has to be added both here and in the writes.
  uint32_t Last_UL = n;
  if (Flags_UL & RXF_LEVEL_B)
    Last_UL = n + ((Flags_UL & RXF_4K) && (Flags_UL & RXF_3G_2LINKS) ? 7 : (Flags_UL & (RXF_4K | RXF_DUAL_LINK)) && (Flags_UL & RXF_3G_2LINKS) ? 5 : 4);
  else if (Flags_UL & RXF_4K)
    Last_UL = n + 3;
  else if (Flags_UL & (RXF_DUAL_LINK | RXF_3G_2LINKS) || Format_UL == 1)
    Last_UL = n + ((Flags_UL & RXF_DUAL_LINK) && ((Flags_UL & RXF_3G_2LINKS) || Format_UL == 1) ? 3 : 1);
  if (Last_UL > LAST_CHANNEL) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  // The first write of the start. The driver properties are filled in before the channel is
  // enabled, so they already describe the new layout when the receiver comes up.
  QUARL_TRY(FillRXDriverProperties(n, pParam_X));
  uint32_t Value_UL = 0;
  // On these boards the bit for channels 0 to 3 is dropped before the enable and command writes;
  // the clear that follows those writes is done on every board.
  if (mInfo_X.BoardType_UL == 1 && EightRx() && n <= 3)
    QUARL_TRY(ShadowReg32_ClrBit(QUARLA_SHADOW_GCMD, 0x100u << n, &Value_UL));
  if (Flags_UL & RXF_LINE_PADDING)
    Cmd_UL |= 0x8000;
  if (Flags_UL & RXF_3G_2LINKS)
    Cmd_UL |= 0x800;
  // Bit 0x100 of the flags cancels both the 0x04 and the 0x80 condition, but not the one on format
  // 1. For 4K the two branches give the same result, 0xC00000, so the condition only matters to
  // the other layouts, which get 0x400000 or nothing.
  if ((Flags_UL & 0x104) == 0x04 || Format_UL == 1 || (Flags_UL & 0x180) == 0x80) {
    Cmd_UL |= 0x400000;
    if (Flags_UL & RXF_4K)
      Cmd_UL |= 0x800000;
  } else if (Flags_UL & RXF_4K)
    Cmd_UL |= 0xC00000;
  if (Flags_UL & (RXF_3G_2LINKS | RXF_LOW_LATENCY))
    Cmd_UL |= 0x1000;
  if (Flags_UL & RXF_10BIT_VBI)
    Cmd_UL |= 0x400;
  // Inverted sense: the command bit is set when the flag is absent.
  if (!(Flags_UL & RXF_CRC_LINE))
    Cmd_UL |= 0x40000;
  SDI_VIDEOSTD Std_E = static_cast<SDI_VIDEOSTD>(pParam_X->VideoStd_UL);
  // The result is dereferenced without a null test because the table answers its first row for a
  // standard it does not hold, as noted in the transmit start.
  if (SDI_GetVidStdCharacteristics(Std_E, (Flags_UL & RXF_3G_2LINKS) != 0)->SampleRate_E == SDI_SAMPLE_RATE_SD)
    Cmd_UL |= 0x200;
  Cmd_UL |= FormatBits_UL;
  // Type 7 combines the bits of types 3 and 5: 0x2 | 0x4 = 0x6. RxChangeOne later switches these
  // same bits on a running channel, so the two encodings must stay in step. An unsupported type is
  // logged and the start goes on with no type bit added.
  switch (pParam_X->DataType_UL) {
  case 1: Cmd_UL |= 0x1; break;
  case 3: Cmd_UL |= 0x2; break;
  case 5: Cmd_UL |= 0x4; break;
  case 7: Cmd_UL |= 0x6; break;
  case 9: Cmd_UL |= 0x8; break;
  default: ZEP_ERROR("Unsupported data type (%08xh)", pParam_X->DataType_UL); break;
  }
  // Zero for standard 6 and for the NTSC standards. ConfigureCSC uses it to choose between its two
  // coefficient sets.
  int Hd_i = !(Std_E == 6 || SDI_IsNtsc(Std_E));
  if (Format_UL == 8 || Format_UL == 9)
    QUARL_TRY(ConfigureCSC(n, Format_UL, Hd_i, 1));
  // Bits 12 to 15 of the flags hold the delay counted from one. A field of 3 passes 2, and
  // SetDelayLineRegister then writes 5. The field must be at least 1 when the flag is set, since 0
  // - 1 wraps around in unsigned arithmetic.
  if (Flags_UL & RXF_DELAY)
    QUARL_TRY(SetDelayLineRegister(1, ((Flags_UL >> 12) & 0xF) - 1));
  QUARL_TRY(ShadowReg32_SetBit(QUARLA_SHADOW_RX_ENABLE, EnableMask(n), &Value_UL));
  QUARL_TRY(SetRxCmdReg(n, Cmd_UL));
  // Drops the channel's bit in case an earlier start left it set. The two-link level-B branch
  // below sets it again, so this clear has to come first.
  QUARL_TRY(ShadowReg32_ClrBit(QUARLA_SHADOW_GCMD, 0x100u << n, &Value_UL));

  // Variant for the second link of a pair, marked by bit 0x2000. The transmit side uses a
  // different bit, 0x1000, for the same purpose.
  const uint32_t CmdB_UL = Cmd_UL | 0x2000;
  // Variant with the low four bits, the data type bits, removed. It goes to the companion channel
  // that format 1 needs next to each main channel.
  const uint32_t CmdK_UL = Cmd_UL & ~0xFu;
  const bool LevelB_B = Flags_UL & RXF_LEVEL_B, TwoLinks_B = Flags_UL & RXF_3G_2LINKS;
  if (LevelB_B) {
    if (TwoLinks_B) {
      // The shift by 4 * n + 16 is the enable mask of channel n + 4: for n = 1 the mask is
      // 0xA00000. The partner is enabled before its command word is written, in the same order as
      // the first link.
      QUARL_TRY(ShadowReg32_SetBit(QUARLA_SHADOW_RX_ENABLE, ENABLE_BITS << (4 * n + 16), &Value_UL));
      QUARL_TRY(SetRxCmdReg(n + 4, CmdB_UL));
      if (EightRx())
        QUARL_TRY(ShadowReg32_SetBit(QUARLA_SHADOW_GCMD, 0x100u << n, &Value_UL));
    } else
      QUARL_TRY(SetRxCmdReg(n + 4, Cmd_UL));
  } else {
    if (Format_UL == 1)
      QUARL_TRY(SetRxCmdReg(n + 1, CmdK_UL));
    if (TwoLinks_B)
      QUARL_TRY(SetRxCmdReg(n + 1, Cmd_UL));
  }
  // Adds the second main link. Its position depends on what is already taken: n + 1 if that is
  // free or if the pair partners sit at n + 4, otherwise n + 2, with its own partner at n + 3.
  if (Flags_UL & (RXF_4K | RXF_DUAL_LINK)) {
    if (LevelB_B) {
      // Level-B without two links has no companion beyond n + 4, even with the 4K or dual-link
      // flag. This agrees with the range check above, which allows only for n + 4 in that case.
      if (!TwoLinks_B)
        return DriverStatus();
      QUARL_TRY(SetRxCmdReg(n + 1, Cmd_UL));
      QUARL_TRY(SetRxCmdReg(n + 5, CmdB_UL));
      if (EightRx())
        QUARL_TRY(ShadowReg32_SetBit(QUARLA_SHADOW_GCMD, 0x200u << n, &Value_UL));
    } else if (Format_UL == 1) {
      QUARL_TRY(SetRxCmdReg(n + 2, Cmd_UL));
      QUARL_TRY(SetRxCmdReg(n + 3, CmdK_UL));
    } else if (TwoLinks_B) {
      QUARL_TRY(SetRxCmdReg(n + 2, Cmd_UL));
      QUARL_TRY(SetRxCmdReg(n + 3, CmdB_UL));
    } else
      QUARL_TRY(SetRxCmdReg(n + 1, Cmd_UL));
  }
  // Adds links three and four. In the level-B layout each of them brings its partner four channels
  // up, so the whole group covers n to n + 7.
  if (Flags_UL & RXF_4K) {
    if (!LevelB_B) {
      QUARL_TRY(SetRxCmdReg(n + 2, Cmd_UL));
      QUARL_TRY(SetRxCmdReg(n + 3, Cmd_UL));
    } else if (TwoLinks_B) {
      QUARL_TRY(SetRxCmdReg(n + 2, Cmd_UL));
      QUARL_TRY(SetRxCmdReg(n + 6, CmdB_UL));
      QUARL_TRY(SetRxCmdReg(n + 3, Cmd_UL));
      QUARL_TRY(SetRxCmdReg(n + 7, CmdB_UL));
      // 0xC00 is 0x100 << 2 together with 0x100 << 3, the bits of channels 2 and 3. It is not
      // shifted by n, so it fits a group that starts at channel 0.
      if (EightRx())
        QUARL_TRY(ShadowReg32_SetBit(QUARLA_SHADOW_GCMD, 0xC00, &Value_UL));
    }
  }
  return DriverStatus();
}

// Stops one channel and leaves its companions alone. The steps are not wrapped in QUARL_TRY, so
// each of them runs even if an earlier one failed, and the status is taken from the collected
// steps at the end.
uint32_t CQuarlADrvIF::RxStopOne(uint8_t n) {
  if (n > LAST_CHANNEL)
    return DRV_STS_BAD_ARG;
  uint32_t Value_UL = 0;
  CQuarlDrvIF_NS::CStopSteps Step;
  // The enable bits go down before the command word is zeroed. The transmit stop uses the opposite
  // order.
  Step(ShadowReg32_ClrBit(QUARLA_SHADOW_RX_ENABLE, EnableMask(n), &Value_UL));
  Step(SetRxCmdReg(n, 0));
  Step(DriverProperty_ClrBit(DRVPROP_RX_CHN_STATUS_0 + n, 0x1));
  return DriverStatus(Step.First());
}

// This form knows nothing of the layout and stops channel n only. A start that used companion
// links needs the overload with the stop record.
uint32_t CQuarlADrvIF::Channel_SdiRx_Stop(uint8_t n) { return RxStopOne(n); }

// Works out the companions from the stop record, not from anything remembered at start, so the
// record must describe the layout that was started. For n = 0 with two-link level-B and merged 4K
// it stops 0, 4, 1, 5, 2, 3, 6 and 7. There is no range check up front: a companion out of range
// ends the stop there, with the earlier channels already stopped.
uint32_t CQuarlADrvIF::Channel_SdiRx_Stop(uint8_t n, const CHANNEL_STOP_PARAM *pParam_X) {
  if (pParam_X == nullptr)
    return DRV_STS_BAD_ARG;
  const CHANNEL_STOP_PARAM &P_X = *pParam_X;
  const bool PairB_B = P_X.ThreeGOver2HDLinks_B && P_X.Level3GB_B;
  uint32_t Value_UL = 0;
  QUARL_TRY(RxStopOne(n));
  if (P_X.DelayLine_B)
    QUARL_TRY(SetDelayLineRegister(0, 0));
  // Undoes the pairing of the start: the partner is n + 4 for a level-B pair and n + 1 otherwise,
  // and the GCMD bit is touched only on boards with eight receivers.
  if (PairB_B) {
    QUARL_TRY(RxStopOne(n + 4));
    if (EightRx())
      QUARL_TRY(ShadowReg32_ClrBit(QUARLA_SHADOW_GCMD, 0x100u << n, &Value_UL));
  } else if (P_X.ThreeGOver2HDLinks_B || P_X.KeyPacking_B)
    QUARL_TRY(RxStopOne(n + 1));
  // Channel n + 1 may already have been stopped just above. Doing it again is harmless, since the
  // steps only clear bits and write zero.
  if (P_X.Coupled_B || P_X.Merged4K_B) {
    QUARL_TRY(RxStopOne(n + 1));
    if (PairB_B) {
      QUARL_TRY(RxStopOne(n + 5));
      if (EightRx())
        QUARL_TRY(ShadowReg32_ClrBit(QUARLA_SHADOW_GCMD, 0x200u << n, &Value_UL));
    }
  }
  if (P_X.Coupled4K_B || P_X.Merged4K_B) {
    QUARL_TRY(RxStopOne(n + 2));
    QUARL_TRY(RxStopOne(n + 3));
    if (PairB_B) {
      QUARL_TRY(RxStopOne(n + 6));
      QUARL_TRY(RxStopOne(n + 7));
      if (EightRx())
        QUARL_TRY(ShadowReg32_ClrBit(QUARLA_SHADOW_GCMD, 0xC00, &Value_UL));
    }
  }
  return DriverStatus();
}

// Decodes one read of the channel's status register. Taking a single snapshot keeps the reported
// values consistent with each other, and each output pointer may be null if the caller does not
// want that value.
uint32_t CQuarlADrvIF::Channel_SdiRx_GetStatus(uint8_t n, int32_t *pPresent_i, SDI_VIDEOSTD *pStd_E, int32_t *pBit24_i,
                                               int32_t *pDualLink_i, int32_t *pBit31_i, int32_t *pLevelB_i,
                                               int32_t *pBit20_i) {
  if (n > LAST_CHANNEL)
    return DRV_STS_BAD_ARG;
  const uint32_t R_UL = GetRxStsReg(n);
  // These are the answers for a channel without a usable signal: not present, standard -1 and the
  // flags 0.
  int32_t Present_i = 0, Std_i = -1, Bit24_i = 0, Dual_i = 0, Bit31_i = 0, LevelB_i = 0, Bit20_i = 0;
  // Bit 20 overrides the rest of the word. While it is set the channel is reported as not present,
  // whatever the other bits say. Otherwise bits 27 and 28 must both be set for a signal to count
  // as present.
  if (R_UL & (1u << 20))
    Bit20_i = 1;
  else if ((R_UL & 0x18000000) == 0x18000000) {
    Present_i = 1;
    Bit24_i = (R_UL >> 24) & 1;
    // C_UL comes from bits 16 to 19 and F_UL from bits 11 to 14. For example 0x18021000 gives C_UL
    // = 2 and F_UL = 2 with none of the variant bits set, which decodes to standard 27.
    const uint32_t C_UL = (R_UL >> 16) & 0xF, F_UL = (R_UL >> 11) & 0xF;
    const bool A_B = (R_UL & (1u << 25)) && (R_UL & (1u << 7));
    // Either bit makes the X variant, but only together with A_B. Without A_B, bit 15 alone is
    // looked at and bit 30 is ignored.
    const bool X_B = (R_UL & (1u << 30)) || (R_UL & (1u << 15));
    const bool B15_B = R_UL & (1u << 15), B10_B = R_UL & (1u << 10);
    bool Flags_B = false;
    // A standard with an A/X variant: (A and not X, A and X / not A and B15, neither).
    auto Pick = [&](int32_t AnX_i, int32_t Ax_i, int32_t Neither_i) {
      // Remembers that the standard came through this helper. The level-B and dual-link outputs
      // are derived only in that case, so a standard assigned directly reports both as 0.
      Flags_B = true;
      if (A_B)
        return X_B ? Ax_i : AnX_i;
      return B15_B ? Ax_i : Neither_i;
    };
    switch (C_UL) {
    case 0:
      // Within this family bit 10 chooses between two standards that share a rate code. Codes 9 to
      // 11 name directly the standards that codes 5 to 7 reach through their X variant.
      switch (F_UL) {
      case 2: Std_i = B10_B ? 13 : 22; break;
      case 3: Std_i = B10_B ? 12 : 23; break;
      case 5: Std_i = Pick(24, 21, B10_B ? 0 : 2); break;
      case 6: Std_i = Pick(25, 20, B10_B ? 11 : 10); break;
      case 7: Std_i = Pick(26, 19, B10_B ? 1 : 3); break;
      case 9: Std_i = 21; break;
      case 10: Std_i = 20; break;
      case 11: Std_i = 19; break;
      default: break;
      }
      break;
    case 1: {
      // Indexed by F_UL - 2, so code 9 reads entry 7 and gives standard 4. Codes 4 and 8 have no
      // standard; like codes outside 2 to 11, they leave -1 while the signal still counts as
      // present.
      static const int32_t pHd_i[] = {14, 15, -1, 16, 17, 18, -1, 4, 9, 5};
      if (F_UL >= 2 && F_UL <= 11)
        Std_i = pHd_i[F_UL - 2];
      break;
    }
    case 2:
      // Codes 5 to 7 need bit 10 when no variant bit applies; without it the standard stays -1.
      // Codes 4 and 8 to 11 name the X-variant standards 41 down to 37 directly.
      switch (F_UL) {
      case 2: Std_i = Pick(32, 41, 27); break;
      case 3: Std_i = Pick(33, 40, 28); break;
      case 4: Std_i = 41; break;
      case 5: Std_i = Pick(34, 39, B10_B ? 29 : -1); break;
      case 6: Std_i = Pick(35, 38, B10_B ? 30 : -1); break;
      case 7: Std_i = Pick(36, 37, B10_B ? 31 : -1); break;
      case 8: Std_i = 40; break;
      case 9: Std_i = 39; break;
      case 10: Std_i = 38; break;
      case 11: Std_i = 37; break;
      default: break;
      }
      break;
    case 8: Std_i = 7; break;
    case 9: Std_i = 6; break;
    default: break;
    }
    if (Flags_B) {
      // With both A and X, bit 15 decides: set means level B, clear means that bit 30 made the X
      // variant, so the dual-link output is 1. The two outputs are therefore never both 1.
      if (A_B && X_B) {
        LevelB_i = B15_B ? 1 : 0;
        Dual_i = B15_B ? 0 : static_cast<int32_t>((R_UL >> 30) & 1);
        Bit31_i = static_cast<int32_t>(R_UL >> 31);
      } else if (!A_B && B15_B)
        LevelB_i = 1;
    }
  }
  if (pPresent_i)
    *pPresent_i = Present_i;
  if (pStd_E)
    *pStd_E = static_cast<SDI_VIDEOSTD>(Std_i);
  if (pBit24_i)
    *pBit24_i = Bit24_i;
  if (pDualLink_i)
    *pDualLink_i = Dual_i;
  if (pBit31_i)
    *pBit31_i = Bit31_i;
  if (pLevelB_i)
    *pLevelB_i = LevelB_i;
  if (pBit20_i)
    *pBit20_i = Bit20_i;
  return DriverStatus();
}

// Translates type flags into command bits for one channel. Bit 0 of the flags must accompany each
// type bit: 0x7 gives the mask 0x6, while 0x6 gives an empty mask. Only the bits in the mask are
// handed to the shadow call, so the rest of the command word stays as the start built it.
uint32_t CQuarlADrvIF::RxChangeOne(uint8_t n, uint32_t Flags_UL, bool Enable_B) {
  uint32_t Bits_UL = 0;
  if ((Flags_UL & 3) == 3)
    Bits_UL |= 0x2;
  if ((Flags_UL & 5) == 5)
    Bits_UL |= 0x4;
  if ((Flags_UL & 9) == 9)
    Bits_UL |= 0x8;
  if ((Flags_UL & 0x21) == 0x21)
    Bits_UL |= 0x20000;
  QUARL_TRY(Enable_B ? SetBitRxCmdReg(n, Bits_UL) : ClrBitRxCmdReg(n, Bits_UL));
  return DriverStatus();
}

uint32_t CQuarlADrvIF::Channel_SdiRx_EnableDataType(uint8_t n, uint32_t Flags_UL) { return RxChangeOne(n, Flags_UL, true); }
uint32_t CQuarlADrvIF::Channel_SdiRx_DisableDataType(uint8_t n, uint32_t Flags_UL) {
  return RxChangeOne(n, Flags_UL, false);
}
// The record form also covers the companion links, whereas the form that takes plain flags changes
// channel n only.
uint32_t CQuarlADrvIF::Channel_SdiRx_EnableDataType(uint8_t n, const RX_CHANNEL_CHANGE_DATA_TYPE *pParam_X) {
  ZEP_OPERATION;
  return RxChange(n, pParam_X, true);
}
uint32_t CQuarlADrvIF::Channel_SdiRx_DisableDataType(uint8_t n, const RX_CHANNEL_CHANGE_DATA_TYPE *pParam_X) {
  ZEP_OPERATION;
  return RxChange(n, pParam_X, false);
}

// Applies the same type change to each link of a running layout. The L fields of the record say
// which companions exist: L5_UL adds a partner four channels above each link, and the others
// decide whether n + 1 and the pair n + 2, n + 3 take part.
uint32_t CQuarlADrvIF::RxChange(uint8_t n, const RX_CHANNEL_CHANGE_DATA_TYPE *pParam_X, bool Enable_B) {
  ZEP_HELPER;
  if (pParam_X == nullptr)
    return DRV_STS_BAD_ARG;
  if (n >= mInfo_X.NbPhysicalRx_UB) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  const RX_CHANNEL_CHANGE_DATA_TYPE &P_X = *pParam_X;
  const uint32_t F_UL = P_X.Flags_UL;
  // Every link index is checked before the first write.
  uint32_t Last_UL = n + (P_X.L5_UL ? 4 : 0);
  bool Second_B = P_X.L1_UL || P_X.L3_UL || (P_X.L4_UL && !P_X.L5_UL);
  // L3_UL alone already implies Second_B, so this amounts to L2_UL or L3_UL being set. With L2_UL
  // alone the change goes to n, n + 2 and n + 3 and skips n + 1.
  bool Four_B = Second_B ? (P_X.L2_UL || P_X.L3_UL) : P_X.L2_UL != 0;
  if (Second_B)
    Last_UL = n + 1 + (P_X.L5_UL ? 4 : 0);
  // Overrides the smaller bound set above. For n = 0 with L3_UL and L5_UL the last index is 7, and
  // the calls below visit 0, 4, 1, 5, 2, 6, 3 and 7.
  if (Four_B)
    Last_UL = n + 3 + (P_X.L5_UL ? 4 : 0);
  if (Last_UL > LAST_CHANNEL) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  // The narrowing casts lose nothing because the highest index was checked before the first call.
  auto Apply = [&](uint32_t k) -> uint32_t {
    QUARL_TRY(RxChangeOne(static_cast<uint8_t>(k), F_UL, Enable_B));
    if (P_X.L5_UL)
      QUARL_TRY(RxChangeOne(static_cast<uint8_t>(k + 4), F_UL, Enable_B));
    return DRV_STS_SUCCESS;
  };
  QUARL_TRY(Apply(n));
  if (Second_B)
    QUARL_TRY(Apply(n + 1));
  if (Four_B) {
    QUARL_TRY(Apply(n + 2));
    QUARL_TRY(Apply(n + 3));
  }
  return DriverStatus();
}

// All ones marks a channel out of range, the same answer Genlock_GetPhase gives for an unknown
// circuit.
uint32_t CQuarlADrvIF::Channel_SdiRx_GetPhase(uint8_t n) {
  return n > LAST_CHANNEL ? 0xFFFFFFFF : ReadRegister(QUARLA_REG_RX_PHASE_0 + 8 * n);
}

// ---- Transmit -----------------------------------------------------------------------------
uint32_t CQuarlADrvIF::Channel_SdiTx_ArmPreload(uint8_t n) { return SetBitTxCmdReg(n, 0x20); }

// Publishes the state of a transmit channel through the driver properties. With four on-board
// buffers, a Value196_UL, Llm_E = 1 and Options_UL = 0 the state is 0x40 | 0x1 | 0x1008 = 0x1049,
// and two buffers are recorded as filled.
uint32_t CQuarlADrvIF::FillTXDriverProperties(uint8_t n, uint32_t Value196_UL, _CORE_LLM Llm_E,
                                              int32_t LowLatencyBlocks_i, uint32_t NoPrefill_UL,
                                              uint32_t Options_UL) {
  if (n > LAST_CHANNEL)
    return DRV_STS_BAD_ARG;
  uint32_t Buffers_UL = LowLatencyNumberOfBuffersOnBoard(Llm_E);
  // The buffer count goes into bits 4 to 8, so counts up to 31 fit and higher bits are cut off.
  uint32_t State_UL = (Buffers_UL << 4) & 0x1F0;
  // All ones means that no value was given: the property keeps its old content, and bit 0 of the
  // state stays clear to say so.
  if (Value196_UL != 0xFFFFFFFF) {
    DriverProperty_SetValue(196 + n, Value196_UL);
    State_UL |= 0x1;
  }
  if (Llm_E == 1 || LowLatencyBlocks_i != 0)
    State_UL |= (Options_UL & 1) ? 0x8 : 0x1008;
  // Half of the buffers, rounded down, count as filled at the start, or none if NoPrefill_UL is
  // set.
  QUARL_TRY(DriverProperty_SetValue(DRVPROP_CHN_ONBRD_FILLED_0 + n, NoPrefill_UL ? 0 : Buffers_UL / 2));
  QUARL_TRY(DriverProperty_SetValue(DRVPROP_TX_CHN_STATE_0 + n, State_UL));
  return DriverProperty_SetValue(DRVPROP_TX_INT_PENDING_0 + n, 0);
}

// Starts a transmitter: refuse bad arguments, build the command word, set up and enable the timing
// of each link, and write the command words last. The flags choose the companion channels in the
// same way as on the receive side.
uint32_t CQuarlADrvIF::Channel_SdiTx_Start(uint8_t n, const TX_CHANNEL_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  if (pParam_X == nullptr || n > LAST_CHANNEL)
    return DRV_STS_BAD_ARG;
  const TX_CHANNEL_START_PARAM &P_X = *pParam_X;
  const uint32_t Flags_UL = P_X.Flags_UL;
  const uint32_t Format_UL = P_X.DataFormat_UL;
  const bool LevelB_B = Flags_UL & TXF_LEVEL_B, TwoLinks_B = Flags_UL & TXF_3G_2LINKS;
  const bool Dual_B = Flags_UL & (TXF_4K | TXF_DUAL_LINK), Quad_B = Flags_UL & TXF_4K;
  // Every companion link index is checked before the first write.
  uint32_t Last_UL = n;
  if (LevelB_B)
    Last_UL = n + (Quad_B && TwoLinks_B ? 7 : Dual_B && TwoLinks_B ? 5 : 4);
  else if (TwoLinks_B)
    Last_UL = n + (Quad_B || Dual_B ? 3 : 1);
  else if (Quad_B)
    Last_UL = n + 3;
  else if (Dual_B)
    Last_UL = n + 1;
  if (Last_UL > LAST_CHANNEL) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  SDI_VIDEOSTD Std_E = static_cast<SDI_VIDEOSTD>(P_X.VideoStd_UL);
  // Unlike the receive start, the word is built from scratch, so nothing from the previous command
  // survives. Bit 31 is the one Board_SetupVTG toggles, and it has to be present in the final word
  // as well.
  uint32_t Cmd_UL = 0x80000000;
  // The same bit that Channel_SdiTx_ArmPreload sets on its own.
  if (P_X.Preload_UL)
    Cmd_UL |= 0x20;
  // A five-bit field at bits 15 to 19: a padding of 3 gives 0x18000, and values above 31 lose
  // their upper bits.
  Cmd_UL |= (P_X.LinePadding_UL << 15) & 0xF8000;
  // Flag 0x1000 cancels the 0x4 and 0x400 conditions, while 0x4000 or 0x200 sets the bit
  // regardless of it.
  if ((Flags_UL & 0x1004) == 0x4 || (Flags_UL & 0x1400) == 0x400 || (Flags_UL & 0x4200))
    Cmd_UL |= 0x2000000;
  if (Flags_UL & TXF_4K)
    Cmd_UL |= 0x80;
  if (Flags_UL & 0x2400)
    Cmd_UL |= 0x40;
  if (LevelB_B)
    Cmd_UL |= 0x40000000;
  Cmd_UL |= mpGenlock_X[P_X.Genlock_UL & 1].TxCmdBit_UL;
  // Level B sets this bit without looking at the standard, so the checks in the other branch are
  // skipped. A standard without a payload is still refused later by Board_SetupVTG.
  if (LevelB_B)
    Cmd_UL |= 0x8000000;
  else {
    const SDI_VIDEOSTD_CHARACTERISTICS *pChar_X = SDI_GetVidStdCharacteristics(Std_E, TwoLinks_B);
    // The table answers its first row for a standard it does not hold; a 4K
    // standard reads the row of its HD quarter.
    const bool Known_B = Std_E >= 0 && Std_E < SDI_VIDSTD_END &&
                         (SDI_GetVidStdCharacteristicsTableIdx(Std_E) != 0 || Std_E == 0 || SDI_VideoStandardIs4K(Std_E));
    if (!Known_B) {
      ZEP_ERROR("Unknown video standard");
      return DRV_STS_BAD_ARG;
    }
    switch (pChar_X->SampleRate_E) {
    case SDI_SAMPLE_RATE_SD: Cmd_UL |= 0x4000000; break;
    case SDI_SAMPLE_RATE_HD: break;
    case SDI_SAMPLE_RATE_3G:
      // A 3G standard split over two links leaves the bit clear, so each link gets the same rate
      // bits as an HD one.
      if (!TwoLinks_B)
        Cmd_UL |= 0x8000000;
      break;
    default: ZEP_ERROR("Invalid Sample Rate (SampleRate_e)"); return DRV_STS_BAD_ARG;
    }
  }
  if (P_X.OptionA_UL)
    Cmd_UL |= 0x20000000;
  // Guards the ten-entry table below, which is indexed directly by the format.
  if (Format_UL > 9) {
    ZEP_ERROR("Invalid data format");
    return DRV_STS_BAD_ARG;
  }
  static const uint32_t pFormatCode_UL[10] = {0x00, 0x02, 0x01, 0x03, 0x04, 0x06, 0x05, 0x07, 0x0C, 0x0E};
  uint32_t FormatCode_UL = pFormatCode_UL[Format_UL];
  if ((Format_UL == 1 || Format_UL == 3) && (Flags_UL & TXF_KEY_OPTION))
    FormatCode_UL |= 0x20;
  uint32_t TypeCode_UL = 0;
  // These codes differ from the receive ones: type 7 is 1 here but 0x6 there. Unlike the receive
  // start, an unknown type is refused.
  switch (P_X.DataType_UL) {
  case 3: TypeCode_UL = 3; break;
  case 5: TypeCode_UL = 5; break;
  case 7: TypeCode_UL = 1; break;
  case 17: TypeCode_UL = 2; break;
  case 9:
    if (Format_UL != CORE_DF_YUV422_10) {
      ZEP_ERROR("Data format must be set to DATA_FORMAT_RAW when the type is DATA_TYPE_RAW");
      return DRV_STS_BAD_ARG;
    }
    TypeCode_UL = 7;
    break;
  default: ZEP_ERROR("Invalid data type"); return DRV_STS_BAD_ARG;
  }
  if (Flags_UL & TXF_NO_CRC)
    FormatCode_UL |= 0x40;
  // The format code starts at bit 8 and the type takes the low bits. Format 8 with type 3 and
  // TXF_NO_CRC gives code 0x4C and so 0x4C03.
  Cmd_UL |= FormatCode_UL << 8 | TypeCode_UL;
  if (Flags_UL & TXF_FLAG2)
    Cmd_UL |= 0x10000000;
  if (!(Flags_UL & TXF_NO_352))
    Cmd_UL |= 0x10;
  // The first hardware write of the start, placed after the checks on format and type so that a
  // record they refuse leaves the converter untouched.
  if (Format_UL == 8 || Format_UL == 9) {
    QUARL_TRY(ConfigureCSC(n, Format_UL, !(Std_E == 6 || SDI_IsNtsc(Std_E)), 0));
    Cmd_UL |= 0x100000;
  }

  uint32_t Value_UL = 0;
  // First_UL is 1 for the first link of a pair and 0 for its partner. Board_SetupVTG turns it into
  // the link number of the payload.
  auto Timing = [&](uint32_t k, uint32_t First_UL) {
    return Board_SetupVTG(static_cast<uint8_t>(k), _SETUP_VTG_PARAMS{P_X.VideoStd_UL, Format_UL, TwoLinks_B ? 1u : 0u,
                                                                    First_UL, LevelB_B ? 1u : 0u});
  };
  auto Enable = [&](uint32_t k) { return ShadowReg32_SetBit(QUARLA_SHADOW_TX_ENABLE, EnableMask(k), &Value_UL); };
  QUARL_TRY(Enable(n));
  QUARL_TRY(Timing(n, 1));
  const bool Dual204_B = (Flags_UL & 0x204) != 0;
  // Partners lie at n + 4 for level B and at n + 1 for two links, which pushes the second main
  // link to n + 2. The command writes further down follow the same map and must be changed along
  // with it.
  if (LevelB_B) {
    QUARL_TRY(Timing(n + 4, 0));
    QUARL_TRY(Enable(n + 4));
    if (Dual204_B && TwoLinks_B) {
      QUARL_TRY(Timing(n + 1, 1));
      QUARL_TRY(Timing(n + 5, 0));
      QUARL_TRY(Enable(n + 1));
      QUARL_TRY(Enable(n + 5));
    }
  } else if (TwoLinks_B) {
    QUARL_TRY(Timing(n + 1, 0));
    QUARL_TRY(Enable(n + 1));
    if (Dual204_B) {
      QUARL_TRY(Timing(n + 2, 1));
      QUARL_TRY(Timing(n + 3, 0));
      QUARL_TRY(Enable(n + 2));
      QUARL_TRY(Enable(n + 3));
    }
  } else if (Dual204_B) {
    QUARL_TRY(Timing(n + 1, 0));
    QUARL_TRY(Enable(n + 1));
  }
  if (Quad_B) {
    if (!LevelB_B) {
      QUARL_TRY(Timing(n + 2, 1));
      QUARL_TRY(Timing(n + 3, 0));
      QUARL_TRY(Enable(n + 2));
      QUARL_TRY(Enable(n + 3));
    } else if (TwoLinks_B) {
      QUARL_TRY(Timing(n + 2, 1));
      QUARL_TRY(Timing(n + 6, 0));
      QUARL_TRY(Timing(n + 3, 1));
      QUARL_TRY(Timing(n + 7, 0));
      for (uint32_t k : {n + 2, n + 6, n + 3, n + 7})
        QUARL_TRY(Enable(k));
    }
  }

  // The command words go out after the timing setup because Board_SetupVTG toggles bit 31 in the
  // same registers. The 0x1000 bit marks the second link of a pair.
  const uint32_t CmdB_UL = Cmd_UL | 0x1000;
  QUARL_TRY(SetTxCmdReg(n, Cmd_UL));
  if (LevelB_B) {
    QUARL_TRY(SetTxCmdReg(n + 4, TwoLinks_B ? CmdB_UL : Cmd_UL));
    if (Dual204_B) {
      // Only n and n + 4 were given timing in this layout, so there are no further channels to
      // command.
      if (!TwoLinks_B)
        return DriverStatus();
      QUARL_TRY(SetTxCmdReg(n + 1, Cmd_UL));
      QUARL_TRY(SetTxCmdReg(n + 5, CmdB_UL));
    }
  } else if (TwoLinks_B) {
    QUARL_TRY(SetTxCmdReg(n + 1, CmdB_UL));
    if (Dual204_B) {
      QUARL_TRY(SetTxCmdReg(n + 2, Cmd_UL));
      QUARL_TRY(SetTxCmdReg(n + 3, Cmd_UL & ~0xFu));
    }
  } else if (Dual204_B)
    QUARL_TRY(SetTxCmdReg(n + 1, Cmd_UL));
  if (Quad_B) {
    if (!LevelB_B) {
      QUARL_TRY(SetTxCmdReg(n + 2, Cmd_UL));
      QUARL_TRY(SetTxCmdReg(n + 3, Cmd_UL));
    } else if (TwoLinks_B) {
      QUARL_TRY(SetTxCmdReg(n + 2, Cmd_UL));
      QUARL_TRY(SetTxCmdReg(n + 6, CmdB_UL));
      QUARL_TRY(SetTxCmdReg(n + 3, Cmd_UL));
      QUARL_TRY(SetTxCmdReg(n + 7, CmdB_UL));
    }
  }
  return DriverStatus();
}

// Returns one transmitter to idle and, like RxStopOne, runs each step even if an earlier one
// failed. The stop record is accepted but not used.
uint32_t CQuarlADrvIF::Channel_SdiTx_StopOneChannel(uint8_t n, const CHANNEL_STOP_PARAM &) {
  if (n > LAST_CHANNEL)
    return DRV_STS_BAD_ARG;
  uint32_t Value_UL = 0;
  CQuarlDrvIF_NS::CStopSteps Step;
  Step(SetTxCmdReg(n, 0));
  Step(ShadowReg32_ClrBit(QUARLA_SHADOW_TX_ENABLE, EnableMask(n), &Value_UL));
  // The underrun, abort and discard properties go back to zero so that the next start does not
  // inherit them.
  Step(DriverProperty_SetValue(DRVPROP_TX_CHN_UNDERRUN_0 + n, 0));
  Step(DriverProperty_SetValue(DRVPROP_TX_CHN_DMA_ABORTED_0 + n, 0));
  Step(DriverProperty_SetValue(DRVPROP_TX_CHN_DISCARDED_0 + n, 0));
  Step(DriverProperty_ClrBit(DRVPROP_TX_CHN_STATUS_0 + n, 0x3));
  return DriverStatus(Step.First());
}

// Finds the companions from the record in the same way as the receive stop, and the record must
// match the started layout for the same reason. A channel that fails ends the sequence before the
// remaining companions are reached.
uint32_t CQuarlADrvIF::Channel_SdiTx_Stop(uint8_t n, const CHANNEL_STOP_PARAM *pParam_X) {
  if (pParam_X == nullptr)
    return DRV_STS_BAD_ARG;
  const CHANNEL_STOP_PARAM &P_X = *pParam_X;
  const bool PairB_B = P_X.ThreeGOver2HDLinks_B && P_X.Level3GB_B;
  QUARL_TRY(Channel_SdiTx_StopOneChannel(n, P_X));
  if (P_X.ThreeGOver2HDLinks_B)
    QUARL_TRY(Channel_SdiTx_StopOneChannel(static_cast<uint8_t>(n + (P_X.Level3GB_B ? 4 : 1)), P_X));
  if (P_X.Coupled_B || P_X.Merged4K_B) {
    QUARL_TRY(Channel_SdiTx_StopOneChannel(static_cast<uint8_t>(n + 1), P_X));
    if (PairB_B)
      QUARL_TRY(Channel_SdiTx_StopOneChannel(static_cast<uint8_t>(n + 5), P_X));
  }
  if (P_X.Coupled4K_B || P_X.Merged4K_B) {
    QUARL_TRY(Channel_SdiTx_StopOneChannel(static_cast<uint8_t>(n + 2), P_X));
    QUARL_TRY(Channel_SdiTx_StopOneChannel(static_cast<uint8_t>(n + 3), P_X));
    if (PairB_B) {
      QUARL_TRY(Channel_SdiTx_StopOneChannel(static_cast<uint8_t>(n + 6), P_X));
      QUARL_TRY(Channel_SdiTx_StopOneChannel(static_cast<uint8_t>(n + 7), P_X));
    }
  }
  return DriverStatus();
}

} // namespace CQuarlADrvIF_NS
