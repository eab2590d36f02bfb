/*
 * Decodes a received 64-bit LTC word into the public timecode in two steps: LtcWordToParams splits
 * the word into digits and flags, and LtcSignalToTimeCode joins them for the given frame rate.
 * Callers with separate driver words enter through DriverWordsLtcToTimeCode or LtcWordsToTimeCode,
 * which test the lock bit first. Two small translators map public source and card values to driver
 * numbers.
 */
#include "core/Boards/QuarlCommon/LtcTimeCode.h"

#include "Repository/Dbg/ErrorStack.h"

namespace {

uint32_t Bits(uint64_t Word_ULL, unsigned First_u, unsigned Count_u) {
  return static_cast<uint32_t>((Word_ULL >> First_u) & ((1ull << Count_u) - 1));
}

} // namespace

LTCParamsIn LtcWordToParams(uint64_t W_ULL) {
  LTCParamsIn P_X = {};
  P_X.FrameUnits_UL = Bits(W_ULL, 0, 4);
  P_X.FrameTens_UL = Bits(W_ULL, 8, 2);
  P_X.SecondsUnits_UL = Bits(W_ULL, 16, 4);
  P_X.SecondsTens_UL = Bits(W_ULL, 24, 3);
  P_X.MinutesUnits_UL = Bits(W_ULL, 32, 4);
  P_X.MinutesTens_UL = Bits(W_ULL, 40, 3);
  P_X.HoursUnits_UL = Bits(W_ULL, 48, 4);
  P_X.HoursTens_UL = Bits(W_ULL, 56, 2);
  // The user-bit groups fill the nibbles between the time digits: group 0 at bit 4, group 1 at bit
  // 12, up to group 7 at bit 60.
  for (unsigned g = 0; g < 8; ++g)
    P_X.BinaryGroups_UL[g] = Bits(W_ULL, 4 + 8 * g, 4);
  P_X.DropFrame_UL = Bits(W_ULL, 10, 1);
  P_X.ColorFrame_UL = Bits(W_ULL, 11, 1);
  // Both tables list the same four bits and differ only in order: bit 59 is entry 3 at 30 frame/s
  // but entry 0 at 25.
  const unsigned p30[4] = {27, 43, 58, 59}, p25[4] = {59, 27, 58, 43};
  for (unsigned i = 0; i < 4; ++i) {
    P_X.Flags30_UL[i] = Bits(W_ULL, p30[i], 1);
    P_X.Flags25_UL[i] = Bits(W_ULL, p25[i], 1);
    P_X.Flags24_UL[i] = Bits(W_ULL, p30[i], 1);
  }
  return P_X;
}

uint32_t LtcSignalToTimeCode(float FrameRate_f, ZEP_TIMECODE *pTimeCode_X, LTCParamsIn P_X) {
  ZEP_OPERATION;
  if (pTimeCode_X == nullptr) {
    ZEP_ERROR("Invalid slot system time pointer received");
    return 7;
  }
  pTimeCode_X->Hours_UB = static_cast<uint8_t>(P_X.HoursUnits_UL + 10 * P_X.HoursTens_UL);
  pTimeCode_X->Minutes_UB = static_cast<uint8_t>(P_X.MinutesUnits_UL + 10 * P_X.MinutesTens_UL);
  pTimeCode_X->Seconds_UB = static_cast<uint8_t>(P_X.SecondsUnits_UL + 10 * P_X.SecondsTens_UL);
  pTimeCode_X->Frames_UB = static_cast<uint8_t>(P_X.FrameUnits_UL + 10 * P_X.FrameTens_UL);
  uint32_t UserBits_UL = 0;
  for (unsigned g = 0; g < 8; ++g)
    UserBits_UL |= (P_X.BinaryGroups_UL[g] & 0xF) << (4 * g);
  pTimeCode_X->UserBits_UL = UserBits_UL;
  uint32_t Flags_UL = P_X.DropFrame_UL + 2 * P_X.ColorFrame_UL;
  const uint32_t *pSet_UL = nullptr;
  if (FrameRate_f == 30.0f)
    pSet_UL = P_X.Flags30_UL;
  else if (FrameRate_f == 25.0f)
    pSet_UL = P_X.Flags25_UL;
  else if (FrameRate_f == 24.0f)
    pSet_UL = P_X.Flags24_UL;
  // The chosen set lands in bits 2 to 5, above drop frame and color frame: a drop-frame word with
  // only entry 0 set gives 1 + 4 = 5.
  if (pSet_UL)
    Flags_UL += 4 * pSet_UL[0] + 8 * pSet_UL[1] + 16 * pSet_UL[2] + 32 * pSet_UL[3];
  pTimeCode_X->Flags_UB = static_cast<uint8_t>(Flags_UL);
  pTimeCode_X->Reserved_UB[0] = 0;
  pTimeCode_X->Reserved_UB[1] = 0;
  return pSet_UL ? 0 : 2;
}

uint32_t ZEP2DRV_TimeCodeSource(uint32_t Source_UL) {
  ZEP_OPERATION;
  if (Source_UL == ZEP_TC_SRC_LTC_COMPANION_CARD)
    return 0;
  ZEP_ERROR("Invalid timecode source value (%08xh)", Source_UL);
  return 0xFFFFFFFF;
}

uint32_t ZEP2DRV_CompanionCardType(uint32_t Type_UL) {
  ZEP_OPERATION;
  if (Type_UL == ZEP_LTC_COMPANION_CARD)
    return 0;
  ZEP_ERROR("Invalid companion card type value (%08xh)", Type_UL);
  return 0xFFFFFFFF;
}

uint32_t DriverWordsLtcToTimeCode(const uint32_t *pDriverWord_UL, ZEP_TIMECODE *pTimeCode_X) {
  return LtcWordsToTimeCode(pDriverWord_UL[5], pDriverWord_UL[6], pDriverWord_UL[7], pTimeCode_X);
}

uint32_t LtcWordsToTimeCode(uint32_t High_UL, uint32_t Low_UL, uint32_t Status_UL, ZEP_TIMECODE *pTimeCode_X) {
  if ((Status_UL & 1) == 0)
    return ZEPERR_LTCSOURCEUNLOCKED;
  // Rate code 0 gives 0.0, which matches no flag set, so the time is still filled in but the
  // result is 2. Status 5 means locked with code 2, hence 25 frame/s.
  static constexpr float RATES[4] = {0.0f, 30.0f, 25.0f, 24.0f};
  const uint64_t Ltc_ULL = static_cast<uint64_t>(High_UL) << 32 | Low_UL;
  return LtcSignalToTimeCode(RATES[(Status_UL >> 1) & 3], pTimeCode_X, LtcWordToParams(Ltc_ULL));
}
