// The small feature driver interfaces (colour-space conversion, hot-plug,
// LTC, temperature, configuration space) and the SDI buffer-queue helpers.

#include "driver/Repository/DrvIF/Features/CscDrvIF.h"
#include "driver/Repository/DrvIF/Features/HpdDrvIF.h"
#include "driver/Repository/DrvIF/Features/LtcDrvIF.h"
#include "driver/Repository/DrvIF/Features/TemperatureDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/BufQueueSdiHelpers.h"
#include "Repository/Dbg/DbgMask.h"
#include "driver/TestDrvIF.h"
#include "support/StderrCapture.h"

#include <cstring>
#include <string>
#include <vector>

using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

// ---- LTC decoding ----------------------------------------------------------------------

uint64_t Field(uint64_t Value_ULL, uint32_t First_UL) { return Value_ULL << First_UL; }

// Bit 0 of the information byte reports presence and the two bits above it carry the rate code.
// 0x05 is binary 101, so the signal is present with code 2, giving 25 frames per second. 0x01 is
// present with code 0, which is no rate, hence status 10. 0x06 has a rate code but bit 0 clear,
// hence status 16 and not present.
TEST(LtcDecoding, InformationByteSelectsRateAndStatus) {
  struct Row {
    uint8_t Info_UB;
    uint32_t Status_UL;
    float Rate_f;
    int Present_i;
  } pRows_X[] = {
      {0x03, 0, 30.0f, 1}, {0x05, 0, 25.0f, 1}, {0x07, 0, 24.0f, 1},
      {0x01, 10, 0.0f, 1}, {0x06, 16, 0.0f, 0}, {0x00, 16, 0.0f, 0},
  };
  for (const Row &Row_X : pRows_X) {
    // The outputs start at values no row expects, so an output the decoder fails to write shows up
    // as a mismatch instead of passing by luck.
    int Present_i = -1;
    float Rate_f = -1.0f;
    _LTC_TIMECODE TimeCode_X;
    std::memset(&TimeCode_X, 0xAA, sizeof(TimeCode_X));
    EXPECT_EQ(Row_X.Status_UL, TimeCodeExtractInfo(Field(9, 0), Row_X.Info_UB, &Present_i, &Rate_f, &TimeCode_X))
        << int(Row_X.Info_UB);
    EXPECT_EQ(Row_X.Rate_f, Rate_f) << int(Row_X.Info_UB);
    EXPECT_EQ(Row_X.Present_i, Present_i) << int(Row_X.Info_UB);
    // A failed decoding leaves a zeroed timecode.
    EXPECT_EQ(Row_X.Status_UL == 0 ? 9 : 0, TimeCode_X.Frames_UB) << int(Row_X.Info_UB);
  }
  float Rate_f = 0;
  // The rate code can also be decoded alone: codes 0 and 4 lie outside the valid 1 to 3 and give
  // the same status 10 as a present signal without a rate.
  EXPECT_EQ(10u, RateToFramerate(0, &Rate_f));
  EXPECT_EQ(10u, RateToFramerate(4, &Rate_f));
  EXPECT_EQ(0u, RateToFramerate(2, &Rate_f));
  EXPECT_EQ(25.0f, Rate_f);
}

// Each time value is split into a units digit and a tens digit in separate fields, with the user
// groups in the nibbles between them. Frames 29 is 9 at bit 0 plus 2 at bit 8, and hours 23 is 3
// at bit 48 plus 2 at bit 56. Bit 10 is the drop-frame flag.
TEST(LtcDecoding, FieldsAndRateDependentFlags) {
  // 23:59:58:29 drop frame, user groups 1 to 8 = 1..8.
  uint64_t Bits_ULL = Field(9, 0) | Field(2, 8) | Field(1, 10) | Field(8, 16) | Field(5, 24) | Field(9, 32) |
                      Field(5, 40) | Field(3, 48) | Field(2, 56);
  // Group n carries the value n at bits 4, 12, 20 and so on, so the packed result 0x87654321
  // proves that the first group lands in the lowest nibble.
  for (uint32_t Group_UL = 0; Group_UL < 8; Group_UL++)
    Bits_ULL |= Field(Group_UL + 1, 4 + 8 * Group_UL);
  _LTC_TIMECODE TimeCode_X;
  // The presence and rate outputs are optional here: null for both still gives a full decoding.
  ASSERT_EQ(0u, TimeCodeExtractInfo(Bits_ULL, 0x03, nullptr, nullptr, &TimeCode_X));
  EXPECT_EQ(23, TimeCode_X.Hours_UB);
  EXPECT_EQ(59, TimeCode_X.Minutes_UB);
  EXPECT_EQ(58, TimeCode_X.Seconds_UB);
  EXPECT_EQ(29, TimeCode_X.Frames_UB);
  EXPECT_EQ(0x87654321u, TimeCode_X.UserBits_UL);
  EXPECT_EQ(LTC_FLAG_DROP_FRAME, TimeCode_X.Flags_UB);

  // The meaning of bits 27, 43 and 59 depends on the rate. Bit 27, for example, is polarity at 30
  // and 24 frames but BGF0 at 25. Bits 11 and 58 mean the same at all three rates.
  struct Row {
    uint32_t Bit_UL;
    uint8_t Flag30_UB;
    uint8_t Flag25_UB;
  } pRows_X[] = {
      {11, LTC_FLAG_COLOR_FRAME, LTC_FLAG_COLOR_FRAME}, {27, LTC_FLAG_POLARITY, LTC_FLAG_BGF0},
      {43, LTC_FLAG_BGF0, LTC_FLAG_BGF2},               {58, LTC_FLAG_BGF1, LTC_FLAG_BGF1},
      {59, LTC_FLAG_BGF2, LTC_FLAG_POLARITY},
  };
  for (const Row &Row_X : pRows_X) {
    // One bit is set at a time and the whole flag byte is compared, so a stray extra flag, or one
    // left over from the previous call on the same structure, also fails.
    ASSERT_EQ(0u, TimeCodeExtractInfo(1ull << Row_X.Bit_UL, 0x03, nullptr, nullptr, &TimeCode_X));
    EXPECT_EQ(Row_X.Flag30_UB, TimeCode_X.Flags_UB) << Row_X.Bit_UL;
    ASSERT_EQ(0u, TimeCodeExtractInfo(1ull << Row_X.Bit_UL, 0x07, nullptr, nullptr, &TimeCode_X));
    EXPECT_EQ(Row_X.Flag30_UB, TimeCode_X.Flags_UB) << Row_X.Bit_UL;
    ASSERT_EQ(0u, TimeCodeExtractInfo(1ull << Row_X.Bit_UL, 0x05, nullptr, nullptr, &TimeCode_X));
    EXPECT_EQ(Row_X.Flag25_UB, TimeCode_X.Flags_UB) << Row_X.Bit_UL;
  }
}

// ---- SDI buffer-queue helpers ------------------------------------------------------------

TEST(BufQueueSdiHelpers, UserParameterIndexes) {
  // The index grows by one per buffer within a link. A type without a user parameter, such as
  // PLANAR1 here, gives 0xFFFFFFFF.
  struct Row {
    XSDIBRD_CHN_DATA_TYPE Type_E;
    uint32_t Link_UL, Buffer_UL, Expected_UL;
  } pRows_X[] = {
      {XSDIBRD_CHN_DATA_TYPE_VIDEO, 0, 0, 133},          {XSDIBRD_CHN_DATA_TYPE_CANC, 2, 5, 266},
      {XSDIBRD_CHN_DATA_TYPE_VIDEO_SND_PATH, 3, 0, 565}, {XSDIBRD_CHN_DATA_TYPE_YANC, 1, 2, 199},
      {XSDIBRD_CHN_DATA_TYPE_YANCB, 4, 1, 342},          {XSDIBRD_CHN_DATA_TYPE_CANCB, 3, 0, 501},
      {XSDIBRD_CHN_DATA_TYPE_PLANAR1, 0, 0, 0xFFFFFFFF},
  };
  for (const Row &Row_X : pRows_X)
    EXPECT_EQ(Row_X.Expected_UL, GetBufQueueUsrParamIdx(Row_X.Type_E, Row_X.Link_UL, Row_X.Buffer_UL))
        << Row_X.Expected_UL;
  // The step per link depends on the base index: 517 advances by 16 a link (2 * 16 = 32), 357 by
  // 48 (3 * 48 = 144). The table above agrees, with 565 = 517 + 3 * 16 and 501 = 357 + 3 * 48.
  EXPECT_EQ(517u + 32, GetBufQueueUsrParamIdxByOffset(517, 2));
  EXPECT_EQ(357u + 144, GetBufQueueUsrParamIdxByOffset(357, 3));
  EXPECT_EQ(149u, GetBufQueueUsrParamIdxByOffset(149, 0));
  // A base that is not accepted yields the invalid index rather than the base itself.
  EXPECT_EQ(0xFFFFFFFFu, GetBufQueueUsrParamIdxByOffset(134, 1));
}

TEST(BufQueueSdiHelpers, DataTypesAndContentByLink) {
  auto Type = [](uint32_t Value_UL) { return static_cast<XSDIBRD_BUFQ_DATA_TYPE>(Value_UL); };
  // Link 0 types move by three per link, so 2 on link 3 becomes 2 + 9 = 11, while type 24 moves by
  // one, to 27 on link 3. Link 4 leaves the type unchanged. Type 3 already belongs to link 1, so
  // it cannot serve as a base and gives 30.
  struct Row {
    uint32_t Type_UL, Link_UL, Expected_UL;
  } pTypeRows_X[] = {{0, 1, 3}, {2, 3, 11}, {13, 2, 19}, {14, 1, 17}, {24, 3, 27}, {24, 0, 24}, {1, 4, 1}, {3, 1, 30}};
  for (const Row &Row_X : pTypeRows_X)
    EXPECT_EQ(Row_X.Expected_UL, GetBufQueueDataTypeByOffset(Type(Row_X.Type_UL), Row_X.Link_UL)) << Row_X.Type_UL;
  // The content masks follow the same steps as bit shifts: 0x4 on link 3 moves by 9 bits to 0x800,
  // and 0x1000000 by 3 bits to 0x8000000. Bit 3 is again no link 0 base and gives 0xFFFFFFFF. The
  // Type_UL member holds the mask in these rows.
  Row pContentRows_X[] = {{0x1, 1, 0x8}, {0x4, 3, 0x800}, {0x2000, 2, 0x80000}, {0x1000000, 3, 0x8000000},
                          {0x4000, 0, 0x4000}, {0x8, 1, 0xFFFFFFFF}};
  for (const Row &Row_X : pContentRows_X)
    EXPECT_EQ(Row_X.Expected_UL, GetBufQueueDataContentByOffset(Row_X.Type_UL, Row_X.Link_UL)) << Row_X.Type_UL;
  // Collects the link of types 0 to 28 in order. Types 0 to 23 are two runs of three types per
  // link, 24 to 27 are one type per link, and 28 falls back to link 0.
  std::vector<uint32_t> Links_X;
  for (uint32_t Value_UL = 0; Value_UL < 29; Value_UL++)
    Links_X.push_back(Sdi_GetBufQueueDataTypeChannelOffset(Type(Value_UL)));
  EXPECT_EQ((std::vector<uint32_t>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 1, 2, 3, 0}),
            Links_X);
}

TEST(BufQueueSdiHelpers, ChunkModeIndexesAndGennumCodes) {
  // A zero first argument gives index 0 for a type that otherwise has index 7, and type 28 gives 0
  // even with a nonzero one.
  EXPECT_EQ(0u, Sdi_GetChunkModeTypeIndex(0, static_cast<XSDIBRD_BUFQ_DATA_TYPE>(1)));
  EXPECT_EQ(7u, Sdi_GetChunkModeTypeIndex(1, static_cast<XSDIBRD_BUFQ_DATA_TYPE>(1)));
  EXPECT_EQ(9u, Sdi_GetChunkModeTypeIndex(1, static_cast<XSDIBRD_BUFQ_DATA_TYPE>(13)));
  EXPECT_EQ(5u, Sdi_GetChunkModeTypeIndex(1, static_cast<XSDIBRD_BUFQ_DATA_TYPE>(27)));
  EXPECT_EQ(0u, Sdi_GetChunkModeTypeIndex(1, static_cast<XSDIBRD_BUFQ_DATA_TYPE>(28)));
  EXPECT_EQ(3u, Dv_GetChunkModeTypeIndex(1, 5));
  EXPECT_EQ(0u, Dv_GetChunkModeTypeIndex(1, 6));
  EXPECT_EQ(0u, Dv_GetChunkModeTypeIndex(0, 1));
  // Code 0 stands for "no code": standards 8 and 22 map to it, and the way back answers -1, as it
  // does for 38, just past the accepted 37.
  EXPECT_EQ(-1, Gennum2Sdi_VidStd(0));
  EXPECT_EQ(0u, Sdi2Gennum_VidStd(static_cast<SDI_VIDEOSTD>(8)));
  EXPECT_EQ(0u, Sdi2Gennum_VidStd(static_cast<SDI_VIDEOSTD>(22)));
  EXPECT_EQ(7, Gennum2Sdi_VidStd(3));
  EXPECT_EQ(13, Gennum2Sdi_VidStd(37));
  EXPECT_EQ(-1, Gennum2Sdi_VidStd(38));
  // Every standard with a code maps back to itself.
  for (int32_t Std_i = 0; Std_i <= 21; Std_i++) {
    uint32_t Code_UL = Sdi2Gennum_VidStd(static_cast<SDI_VIDEOSTD>(Std_i));
    // Standards without a code are skipped, since code 0 maps back to -1 and not to the standard.
    if (Code_UL != 0) {
      EXPECT_EQ(Std_i, Gennum2Sdi_VidStd(Code_UL)) << Std_i;
    }
  }
}

// ---- Interfaces against the simulated driver -------------------------------------------

class FeatureDrvIF : public CDrvIFTest {
protected:
  // A fatal failure inside OpenBoard would otherwise just return from that helper. The wrapper
  // stops SetUp as well, and GoogleTest then skips the test body, which dereferences mpDrvIF_X.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenBoard("quarlg", "kavra-quarlg")); }
};

TEST_F(FeatureDrvIF, CscMatrixWordsGoToTheirCoefficientAddresses) {
  // The first register takes the coefficient address and the second its data, so every matrix word
  // costs two writes in that order.
  CCscDrvIF Csc_X(*mpDrvIF_X, mpDrvIF_X->Register_Factory(0, 0x200), mpDrvIF_X->Register_Factory(0, 0x204));
  _CORE_CSC_MATRIX Matrix_X;
  for (uint32_t Index_UL = 0; Index_UL < 15; Index_UL++)
    Matrix_X.Words_UL[Index_UL] = 1000 + Index_UL;
  // Coefficient address for each matrix word, by word index. The table is a permutation of 0 to
  // 14, so no coefficient is written twice or left out.
  const uint32_t pSub_UL[15] = {12, 0, 1, 2, 9, 13, 3, 4, 5, 10, 14, 6, 7, 8, 11};
  for (int Second_i = 0; Second_i < 2; Second_i++) {
    ClearRequestLog();
    // Channel 9 keeps 3 bits: channel 1.
    ASSERT_EQ(0u, Csc_X.ICscDrvIF_Configure(9, &Matrix_X, Second_i));
    std::vector<uint32_t> Writes_X, Expected_X;
    for (const CSimRequestLogEntry &Entry_X : RequestLog())
      if (Entry_X.Code_UL == IOCTL_REGISTER_ACCESS && Entry_X.pWord_UL[0] == REGISTER_ACCESS_SET) {
        // Word 2 of a logged request is the register offset and word 3 the value. Both go into one
        // flat list, so the comparison covers the order of the writes as well as their content.
        Writes_X.push_back(Entry_X.pWord_UL[2]);
        Writes_X.push_back(Entry_X.pWord_UL[3]);
      }
    for (uint32_t Index_UL = 0; Index_UL < 15; Index_UL++) {
      // The address joins the second-matrix flag 0x80, the channel shifted left by 4 and the
      // coefficient address. Word 5 of the second matrix on channel 1 goes to 0x80 | 0x10 | 13 =
      // 0x9D with data 1005.
      Expected_X.insert(Expected_X.end(), {0x200, (Second_i ? 0x90u : 0x10u) | pSub_UL[Index_UL], 0x204, 1000 + Index_UL});
    }
    EXPECT_EQ(Expected_X, Writes_X);
  }
  // Each pair is an information line.
  GL_DbgMask_UL = DBG_MASK_INFO;
  StderrCapture Trace_O;
  ASSERT_EQ(0u, Csc_X.ICscDrvIF_Configure(0, &Matrix_X, 0));
  const std::string Text = Trace_O.Take();
  // The mask is global, so it is cleared again to keep later tests from tracing.
  GL_DbgMask_UL = 0;
  EXPECT_NE(std::string::npos, Text.find("==INFO: Set CSC ADDRESS:0000000ch DATA: 1000d\n")) << Text;
  EXPECT_NE(std::string::npos, Text.find("==INFO: Set CSC ADDRESS:0000000bh DATA: 1014d\n")) << Text;
  EXPECT_EQ(3u, Csc_X.ICscDrvIF_Configure(0, nullptr, 0));
}

TEST_F(FeatureDrvIF, TemperatureKeepsTwelveBitsAndTruncates) {
  // Only the low 12 bits count: 0x1400 is read as 0x400, or 1024. The first scaling gives 1024 *
  // 501.3743 / 1024 - 273.6777 = 227.69, cut to 227. The second gives 1024 * 693 / 4096 - 265 =
  // -91.75, cut towards zero to -91.
  ASSERT_TRUE(PokeRegister(mNode, 0, 0x300, 0x1400));
  CTemperatureDrvIF QuarlG_X(*mpDrvIF_X, mpDrvIF_X->Register_Factory(0, 0x300), {501.3743f, 1024.0f, -273.6777f});
  CTemperatureDrvIF Brenn_X(*mpDrvIF_X, mpDrvIF_X->Register_Factory(0, 0x300), {693.0f, 4096.0f, -265.0f});
  int32_t Degrees_i = 0;
  EXPECT_EQ(0u, QuarlG_X.ITemperatureDrvIF_GetTemperature(&Degrees_i));
  EXPECT_EQ(227, Degrees_i);
  EXPECT_EQ(0u, Brenn_X.ITemperatureDrvIF_GetTemperature(&Degrees_i));
  EXPECT_EQ(-91, Degrees_i);
  EXPECT_EQ(0u, Brenn_X.ITemperatureDrvIF_GetTemperature(nullptr));
}

TEST_F(FeatureDrvIF, HotPlugRecordComesBackWhateverTheStatus) {
  ASSERT_TRUE(WithStreamDevice(mNode, [](SimState_NS::SimStreamDevice &Device_X) {
    Device_X.HotPlugState_UL = 1;
    Device_X.HotPlugValueA_ULL = 0x1122334455667788ull;
    Device_X.HotPlugValueB_ULL = 42;
  }));
  CHpdDrvIF Hpd_X(*mpDrvIF_X, IOCTL_HOT_PLUG);
  uint32_t State_UL = 0;
  uint64_t A_ULL = 0, B_ULL = 0;
  EXPECT_EQ(0u, Hpd_X.IHpdDrvIF_GetHpdSate(&State_UL, &A_ULL, &B_ULL));
  EXPECT_EQ(1u, State_UL);
  EXPECT_EQ(0x1122334455667788ull, A_ULL);
  EXPECT_EQ(42u, B_ULL);
  // The earlier call left nonzero values in the outputs, so the zeros checked below prove that the
  // record is copied out even when the request fails with status 10.
  InjectFault(IOCTL_HOT_PLUG, 0, DRV_STS_FAILED, 1);
  EXPECT_EQ(10u, Hpd_X.IHpdDrvIF_GetHpdSate(&State_UL, &A_ULL, &B_ULL));
  EXPECT_EQ(0u, State_UL);
  EXPECT_EQ(0u, A_ULL);
}

TEST_F(FeatureDrvIF, LtcFromTheRequestAndFromSlotWords) {
  ASSERT_TRUE(WithStreamDevice(mNode, [](SimState_NS::SimStreamDevice &Device_X) {
    Device_X.LtcBits_ULL = Field(4, 0) | Field(1, 8) | Field(2, 16);
    Device_X.LtcInfo_UL = 0x05;
  }));
  // The numbers 1, 2 and 3 are the driver word indexes that the slot decoding below reads: low
  // timecode bits, high timecode bits and information byte.
  CLtcDrvIF Ltc_X(*mpDrvIF_X, 1, 2, 3, IOCTL_LTC);
  int Present_i = 0;
  float Rate_f = 0;
  _LTC_TIMECODE TimeCode_X;
  EXPECT_EQ(0u, Ltc_X.ILtcDrvIF_GetTimeCode(static_cast<_LTC_TIMECODE_SOURCE>(1), &Present_i, &Rate_f, &TimeCode_X));
  EXPECT_EQ(1, Present_i);
  EXPECT_EQ(25.0f, Rate_f);
  EXPECT_EQ(14, TimeCode_X.Frames_UB);
  EXPECT_EQ(2, TimeCode_X.Seconds_UB);
  // Emptying the log here lets the check below show that both bad arguments, the out-of-range
  // source and the null presence pointer, are rejected before a request is sent.
  ClearRequestLog();
  EXPECT_EQ(3u, Ltc_X.ILtcDrvIF_GetTimeCode(LTC_TIMECODE_SOURCE_COUNT, &Present_i, &Rate_f, &TimeCode_X));
  EXPECT_EQ(3u, Ltc_X.ILtcDrvIF_GetTimeCode(static_cast<_LTC_TIMECODE_SOURCE>(0), nullptr, &Rate_f, &TimeCode_X));
  EXPECT_TRUE(RequestLog().empty());
  CLtcDrvIF Brenn_X(*mpDrvIF_X, 1, 2, 3, IOCTL_LTC_BRENN);
  EXPECT_EQ(0u, Brenn_X.ILtcDrvIF_GetTimeCode(static_cast<_LTC_TIMECODE_SOURCE>(0), &Present_i, &Rate_f, &TimeCode_X));
  InjectFault(IOCTL_LTC, 0, DRV_STS_IO_ERROR, 1);
  EXPECT_EQ(2u, Ltc_X.ILtcDrvIF_GetTimeCode(static_cast<_LTC_TIMECODE_SOURCE>(0), &Present_i, &Rate_f, &TimeCode_X));

  _BUFFER_INFO Info_X = {};
  // The hour digits sit at bits 48 and 56 and so travel in the high word, the frame digit in the
  // low one. A correct 13 hours and 7 frames shows that the halves are joined in the right order.
  uint64_t Bits_ULL = Field(3, 48) | Field(1, 56) | Field(7, 0);
  Info_X.pDriverWord_UL[1] = static_cast<uint32_t>(Bits_ULL);
  Info_X.pDriverWord_UL[2] = static_cast<uint32_t>(Bits_ULL >> 32);
  Info_X.pDriverWord_UL[3] = 0xFF07; // only the low byte counts
  EXPECT_EQ(0u, Ltc_X.ILtcDrvIF_GetSlotTimeCode(Info_X, &TimeCode_X));
  EXPECT_EQ(13, TimeCode_X.Hours_UB);
  EXPECT_EQ(7, TimeCode_X.Frames_UB);
  EXPECT_EQ(3u, Ltc_X.ILtcDrvIF_GetSlotTimeCode(Info_X, nullptr));
  EXPECT_NE(std::string::npos,
            std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid slot system time pointer received"));
}

// Writes a configuration word and reads it back at the same offset, through the interface pointer
// that the driver object hands out.
TEST_F(FeatureDrvIF, ConfigurationSpaceThroughItsInterface) {
  IConfigurationSpaceDrvIF *pSpace_X = mpDrvIF_X->GetConfigurationSpaceDrvIF();
  uint32_t Value_UL = 0;
  EXPECT_EQ(0u, pSpace_X->Write32(0x40, 0xCAFE));
  EXPECT_EQ(0u, pSpace_X->Read32(0x40, &Value_UL));
  EXPECT_EQ(0xCAFEu, Value_UL);
}

} // namespace
