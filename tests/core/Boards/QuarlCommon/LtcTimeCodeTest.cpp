// LTC words into the public timecode, and the first family's numbering of
// timecode sources and companion cards.

#include "core/Boards/QuarlCommon/LtcTimeCode.h"

#include "Repository/Dbg/ErrorStack.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An LTC word of a time, its digit places as SMPTE ST 12-1 puts them.
uint64_t LtcWord(uint32_t H, uint32_t M, uint32_t S, uint32_t F) {
  auto Bcd = [](uint32_t V, unsigned Units, unsigned Tens) {
    return static_cast<uint64_t>(V % 10) << Units | static_cast<uint64_t>(V / 10) << Tens;
  };
  return Bcd(F, 0, 8) | Bcd(S, 16, 24) | Bcd(M, 32, 40) | Bcd(H, 48, 56);
}

} // namespace

TEST(LtcTimeCode, TimeUserBitsAndFlagsByFrameRate) {
  const uint64_t Word_ULL = LtcWord(23, 59, 58, 29) | 0x7ull << 4 | 0xAull << 60 | 1ull << 10 | 1ull << 11;
  struct {
    float Rate_f;
    uint32_t Result_UL;
    uint8_t Flags_UB;
  } Cases[] = {
      // bits 27, 43, 58, 59: the same four bits under every assignment.
      {30.0f, 0, 0x03}, {25.0f, 0, 0x03}, {24.0f, 0, 0x03}, {29.97f, 2, 0x03}, {0.0f, 2, 0x03}};
  for (const auto &C : Cases) {
    ZEP_TIMECODE Tc_X{};
    Tc_X.Reserved_UB[0] = Tc_X.Reserved_UB[1] = 0x55;
    EXPECT_EQ(C.Result_UL, LtcSignalToTimeCode(C.Rate_f, &Tc_X, LtcWordToParams(Word_ULL))) << C.Rate_f;
    EXPECT_EQ(23, Tc_X.Hours_UB);
    EXPECT_EQ(59, Tc_X.Minutes_UB);
    EXPECT_EQ(58, Tc_X.Seconds_UB);
    EXPECT_EQ(29, Tc_X.Frames_UB);
    EXPECT_EQ(0xA0000007u, Tc_X.UserBits_UL); // group 1 = 7, group 8 = 0xA
    EXPECT_EQ(C.Flags_UB, Tc_X.Flags_UB);
    EXPECT_EQ(0, Tc_X.Reserved_UB[0]);
    EXPECT_EQ(0, Tc_X.Reserved_UB[1]);
  }
  // All four flag bits: 0x3C at every known rate.
  ZEP_TIMECODE Tc_X{};
  const uint64_t Flags_ULL = 1ull << 27 | 1ull << 43 | 1ull << 58 | 1ull << 59;
  for (float Rate_f : {30.0f, 25.0f, 24.0f}) {
    EXPECT_EQ(0u, LtcSignalToTimeCode(Rate_f, &Tc_X, LtcWordToParams(Flags_ULL)));
    EXPECT_EQ(0x3C, Tc_X.Flags_UB);
  }
  // Bit 59 alone: polarity correction at 25, BGF2 at 30 and 24.
  EXPECT_EQ(0u, LtcSignalToTimeCode(25.0f, &Tc_X, LtcWordToParams(1ull << 59)));
  EXPECT_EQ(0x04, Tc_X.Flags_UB);
  EXPECT_EQ(0u, LtcSignalToTimeCode(30.0f, &Tc_X, LtcWordToParams(1ull << 59)));
  EXPECT_EQ(0x20, Tc_X.Flags_UB);
  // Digits are not range-checked: units 9 and tens 7 give 79.
  EXPECT_EQ(0u, LtcSignalToTimeCode(30.0f, &Tc_X, LtcWordToParams(9ull << 16 | 7ull << 24)));
  EXPECT_EQ(79, Tc_X.Seconds_UB);
  EXPECT_EQ(7u, LtcSignalToTimeCode(30.0f, nullptr, LtcWordToParams(0)));
}

TEST(LtcTimeCode, SourceAndCompanionCardNumbering) {
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(0u, ZEP2DRV_CompanionCardType(ZEP_LTC_COMPANION_CARD));
  EXPECT_EQ(0u, ZEP2DRV_TimeCodeSource(ZEP_TC_SRC_LTC_COMPANION_CARD));
  EXPECT_EQ(std::string(), Trelvane::Dbg::GetErrorMessage());
  EXPECT_EQ(0xFFFFFFFFu, ZEP2DRV_TimeCodeSource(ZEP_TC_SRC_LTC_ONBOARD));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid timecode source value (00000001h)"));
  EXPECT_EQ(0xFFFFFFFFu, ZEP2DRV_CompanionCardType(1));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid companion card type value"));
}
