/*
 * Pins down the conversions between public SDI identifiers and driver numbers, receiver indexes,
 * board property ids, playlist types and display texts. Many cases are table driven, and where two
 * conversions are inverse the tests chain them and expect the starting value back. Invalid input
 * is part of the contract: depending on the function it yields -1, the enum's count value or a
 * placeholder text. Several predicates are checked by collecting the accepted values of a range,
 * so an extra member fails just as a missing one does.
 */
#include "Repository/Video/SdiConverters.h"

#include "Repository/Video/VideoTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using V = VideoTest::Values;
using VideoTest::MembersBelow;


TEST(SdiConverters, GenlockSourcesBothWays) {
  EXPECT_EQ(ZEP2DRV_GenlockClockSource(ZEP_GENLOCK_ASI_RX4_DEPRECATED), -1);
  // Two public sources share driver number 16, and the way back picks plain
  // ZEP_GENLOCK_MULTICARD_SYNC. A public value therefore need not survive a round trip, so the
  // loop below can only start from driver numbers.
  EXPECT_EQ(ZEP2DRV_GenlockClockSource(ZEP_GENLOCK_MULTICARD_SYNC_ORIGINALLY_FED_FROM_BLACKBURST_INPUT), 16);
  EXPECT_EQ(ZEP2DRV_GenlockClockSource(22), -1);
  EXPECT_EQ(ZEP2DRV_GenlockClockSource(0xFFFFFFFF), -1);
  EXPECT_EQ(DRV2ZEP_GenlockClockSource(16), static_cast<uint32_t>(ZEP_GENLOCK_MULTICARD_SYNC));
  EXPECT_EQ(DRV2ZEP_GenlockClockSource(17), static_cast<uint32_t>(NB_ZEP_GENLOCKSOURCES));
  // Every driver source maps to a public one that maps back.
  for (uint32_t Driver_UL = 0; Driver_UL <= 16; Driver_UL++)
    EXPECT_EQ(ZEP2DRV_GenlockClockSource(DRV2ZEP_GenlockClockSource(Driver_UL)), static_cast<int32_t>(Driver_UL));

  // The plain unsigned arguments are public source numbers, the enum ones driver numbers. The
  // adjustable local clock counts as a local source but not as free-running, so the two predicates
  // are not interchangeable.
  EXPECT_TRUE(IsFreerun(0u));
  EXPECT_FALSE(IsFreerun(11u));
  EXPECT_TRUE(IsFreerun(GENLOCK_CLOCK_SOURCE_LOCAL));
  EXPECT_FALSE(IsFreerun(GENLOCK_CLOCK_SOURCE_LOCAL_ADJUSTABLE));
  EXPECT_FALSE(IsFreerun(static_cast<GENLOCK_CLOCK_SOURCE>(40)));
  EXPECT_TRUE(IsLocalGenlockSource(11u));
  EXPECT_TRUE(IsLocalGenlockSource(GENLOCK_CLOCK_SOURCE_LOCAL_ADJUSTABLE));
  EXPECT_FALSE(IsLocalGenlockSource(GENLOCK_CLOCK_SOURCE_BB0));
  EXPECT_FALSE(IsLocalGenlockSource(static_cast<GENLOCK_CLOCK_SOURCE>(17)));

  // The three routes must agree for all twelve receivers: index to genlock source and back, index
  // to SDI reference and back, and source straight to reference.
  for (int Rx_i = 0; Rx_i < 12; Rx_i++) {
    EXPECT_EQ(GetGnlkRxSrcIdx(GetRxGnlkSrc(Rx_i)), Rx_i);
    EXPECT_EQ(SdiRef2RxChnIdx(RxChnIdx2SdiRef(Rx_i)), Rx_i);
    EXPECT_EQ(GnlkSrc2SdiRef(GetRxGnlkSrc(Rx_i)), RxChnIdx2SdiRef(Rx_i));
  }
  EXPECT_EQ(GetRxGnlkSrc(12), static_cast<uint32_t>(NB_ZEP_GENLOCKSOURCES));
  EXPECT_EQ(GetRxGnlkSrc(-1), static_cast<uint32_t>(NB_ZEP_GENLOCKSOURCES));
  EXPECT_EQ(GetGnlkRxSrcIdx(ZEP_GENLOCK_BB0), -1);
  EXPECT_EQ(GetGnlkRxSrcIdx(ZEP_GENLOCK_ASI_RX5_DEPRECATED), 5);
  EXPECT_EQ(GetGnlkRxSrcIdx(20), -1);
  EXPECT_EQ(GnlkSrc2SdiRef(ZEP_GENLOCK_BB0), SDI_REFERENCE_BLACKBURST);
  EXPECT_EQ(GnlkSrc2SdiRef(ZEP_GENLOCK_BB1), SDI_REFERENCE_NONE);
  EXPECT_EQ(GnlkSrc2SdiRef(ZEP_GENLOCK_MULTICARD_SYNC), SDI_REFERENCE_MULTICARD_SYNC);
  EXPECT_EQ(GnlkSrc2SdiRef(21), SDI_REFERENCE_NONE);
  EXPECT_EQ(RxChnIdx2SdiRef(12), SDI_REFERENCE_NONE);
  EXPECT_EQ(SdiRef2RxChnIdx(0), -1);
  EXPECT_EQ(SdiRef2RxChnIdx(13), -1);
}

TEST(SdiConverters, DivisorsHdmiAndBoardProperties) {
  // Divisor 1 is the 1001 clock, shown as US, and 0 is shown as EU. On the public side 2 is the
  // invalid result, so driver value 7 comes back as 2.
  EXPECT_EQ(ZEP2DRV_GenlockClockDivisor(1), GENLOCK_CLOCK_DIVISOR_1001);
  EXPECT_EQ(ZEP2DRV_GenlockClockDivisor(2), GENLOCK_CLOCK_DIVISOR_INVALID);
  EXPECT_EQ(DRV2ZEP_GenlockClockDivisor(0), 0u);
  EXPECT_EQ(DRV2ZEP_GenlockClockDivisor(7), 2u);
  EXPECT_STREQ(ClkDiv2Str(0), "EU");
  EXPECT_STREQ(ClkDiv2Str(1), "US");
  EXPECT_STREQ(ClkDiv2Str(2), "?");
  EXPECT_EQ(GetRxHDMISrc(1), static_cast<uint32_t>(ZEP_HDMISRC_PHYSICAL_RX1));
  EXPECT_EQ(GetRxHDMISrc(2), static_cast<uint32_t>(NB_ZEP_HDMISOURCE));
  EXPECT_EQ(GetTxHDMISrc(3), static_cast<uint32_t>(ZEP_HDMISRC_PHYSICAL_TX3));
  EXPECT_EQ(GetTxHDMISrc(4), static_cast<uint32_t>(NB_ZEP_HDMISOURCE));
  EXPECT_STREQ(HDMISrc2Str(10), "Tx1 SBS Tx3");
  EXPECT_STREQ(HDMISrc2Str(11), "???");

  // The argument selects a circuit, and the ids of one property are not neighbours: the genlock
  // source is 0x2000005 for circuit 0 and 0x2000022 for circuit 1.
  EXPECT_EQ(GnlkSrcBP(0), 0x2000005u);
  EXPECT_EQ(GnlkSrcBP(1), 0x2000022u);
  EXPECT_EQ(GnlkOffBP(1), 0x2000023u);
  EXPECT_EQ(GnlkStsBP(0), 0x2000007u);
  EXPECT_EQ(ClkDivBP(1), 0x2000020u);
  EXPECT_EQ(GnlkVidStdBP(1), 0x2000025u);
  EXPECT_EQ(VcxoBP(0), 0x2000026u);
  EXPECT_EQ(HDMISrcBP(1), 0x2000010u);
  EXPECT_EQ(HDMIPackingBP(0), 0x2000013u);
  // A negative index, the first one past the end and a distant one all give the same fallback id,
  // not that of a neighbouring property.
  for (int Circuit_i : {-1, 2, 100})
    EXPECT_EQ(GnlkSrcBP(Circuit_i), 0x2000058u);

  struct Case {
    int (*pMap)(uint32_t);
    uint32_t Property_UL;
    int Index_i;
  };
  // Receiver ids come in separate runs, so subtracting one base is not enough: the video standard
  // of receiver 3 is 0x2000003, that of receiver 4 is 0x2000018, and 0x2000004 must be refused.
  // The meaning of an id also depends on the mapping: 0x2000043 is the interface of receiver 8 but
  // is refused as a clock divisor.
  const Case Cases[] = {
      {BpRxVidStd2RxChnIdx, 0x2000003, 3},     {BpRxVidStd2RxChnIdx, 0x2000018, 4},
      {BpRxVidStd2RxChnIdx, 0x200003E, 11},    {BpRxVidStd2RxChnIdx, 0x2000004, -1},
      {BpRxClkDiv2RxChnIdx, 0x200000A, 0},     {BpRxClkDiv2RxChnIdx, 0x200001F, 7},
      {BpRxClkDiv2RxChnIdx, 0x2000042, 11},    {BpRxClkDiv2RxChnIdx, 0x2000043, -1},
      {BpRxInterface2RxChnIdx, 0x200002F, 7},  {BpRxInterface2RxChnIdx, 0x2000043, 8},
      {BpRxInterface2RxChnIdx, 0x2000030, -1}, {BpRxGnlkOffset2RxChnIdx, 0x2000030, 0},
      {BpRxGnlkOffset2RxChnIdx, 0x200004A, 11}, {BpRxGnlkOffset2RxChnIdx, 0x200004B, -1},
      {SpRxOffset2RxIdxOffset, 0x200000D, 1},  {SpRxOffset2RxIdxOffset, 0x200000F, 3},
      {SpRxOffset2RxIdxOffset, 0x200000C, -1}, {SpRxOffset2RxIdxOffset, 0x2000010, -1},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(C.pMap(C.Property_UL), C.Index_i) << std::hex << C.Property_UL;
}

TEST(SdiConverters, ProcessingModes) {
  struct Case {
    uint32_t Mode_UL;
    bool Anc_B, Video_B, Raw_B, Thumbnail_B;
    int32_t Driver_i;
    const char *pName_c;
  };
  // Joined mode counts as ANC, video and thumbnail at once. The thumbnail-only mode is a named
  // public mode without a driver counterpart, hence -1. The count value 0x2000005 still has a
  // text, while 0x1FFFFFF, just below the first mode, reads as unknown.
  const Case Cases[] = {
      {0x2000000, false, false, true, false, 9, "ZEP_SDI_STPROC_RAW"},
      {0x2000001, true, true, false, true, 7, "ZEP_SDI_STPROC_JOINED"},
      {0x2000002, false, true, false, false, 3, "ZEP_SDI_STPROC_DISJOINED_VIDEO"},
      {0x2000003, true, false, false, false, 5, "ZEP_SDI_STPROC_DISJOINED_ANC"},
      {0x2000004, false, false, false, true, -1, "ZEP_SDI_STPROC_DISJOINED_THUMBNAIL"},
      {0x2000005, false, false, false, false, -1, "NB_ZEP_SDI_STREAMPROCMODE"},
      {0x1FFFFFF, false, false, false, false, -1, "???"},
      {0, false, false, false, false, -1, "???"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Mode_UL);
    EXPECT_EQ(AncMode(C.Mode_UL), C.Anc_B);
    EXPECT_EQ(VideoMode(C.Mode_UL), C.Video_B);
    EXPECT_EQ(RawMode(C.Mode_UL), C.Raw_B);
    EXPECT_EQ(ThumbnailMode(C.Mode_UL), C.Thumbnail_B);
    EXPECT_EQ(ZEP2SDI_ProcMode(C.Mode_UL), C.Driver_i);
    EXPECT_STREQ(SdiStreamProcMode2Str(C.Mode_UL), C.pName_c);
  }
}

TEST(SdiConverters, BufferAndSampleTypes) {
  // Buffer types are not grouped in plain ranges: 6 and 9 are video, yet 5, 7, 8 and 10 around
  // them are ANC. One pair of bounds cannot replace these predicates.
  EXPECT_EQ(MembersBelow(80, VideoBufferType),
            (V{0, 1, 6, 9, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75}));
  EXPECT_EQ(MembersBelow(80, RawBufferType), (V{24, 25, 26, 27}));
  EXPECT_EQ(MembersBelow(80, ThumbnailBufferType), (V{12, 13, 22, 23}));
  EXPECT_EQ(MembersBelow(80, AncBufferType),
            (V{2,  3,  4,  5,  7,  8,  10, 11, 14, 15, 16, 17, 18, 19, 20, 21, 28, 29, 32, 33,
               36, 37, 40, 41, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59}));
  struct Bit {
    uint32_t Type_UL, Bit_UL;
  };
  // Several buffer types share one data type bit: 0 and 62 both give 0x1, 21 and 59 both give
  // 0x200. Invalid types return 76, which is 0x4C and so not a single bit; a caller must test for
  // it before using the result as a mask.
  for (const Bit &B : {Bit{0, 0x1}, Bit{1, 0x8}, Bit{3, 0x2}, Bit{9, 0x80}, Bit{13, 0x20}, Bit{21, 0x200},
                       Bit{23, 0x800}, Bit{27, 0x8000}, Bit{43, 0x10}, Bit{44, 0x100}, Bit{59, 0x200}, Bit{62, 0x1},
                       Bit{71, 0x80}, Bit{74, 0x40}, Bit{76, 76}, Bit{0xFFFFFFFF, 76}})
    EXPECT_EQ(GetSdiDataTypeFromSdiBufferType(B.Type_UL), B.Bit_UL) << B.Type_UL;

  // Sample types and ANC buffer types convert both ways.
  for (uint32_t Sample_UL = 0; Sample_UL < NB_ZEP_SAMPLETYPES; Sample_UL++) {
    const uint32_t Buffer_UL = SampleTypeToBufferType(Sample_UL);
    EXPECT_EQ(BufferTypeToSampleType(Buffer_UL), Sample_UL);
    EXPECT_NE(ZepBufferTypeToPlaylistType(Buffer_UL), -1) << Sample_UL;
  }
  EXPECT_EQ(SampleTypeToBufferType(ZEP_SAMPLE_Y), static_cast<uint32_t>(ZEP_SDI_BT_ANC_Y));
  EXPECT_EQ(SampleTypeToBufferType(ZEP_SAMPLE_C_4_B), static_cast<uint32_t>(ZEP_SDI_BT_ANC_C_4_B));
  EXPECT_EQ(SampleTypeToBufferType(ZEP_SAMPLE_Y_5_B), static_cast<uint32_t>(ZEP_SDI_BT_ANC_Y_5_B));
  EXPECT_EQ(SampleTypeToBufferType(ZEP_SAMPLE_C_16), static_cast<uint32_t>(ZEP_SDI_BT_ANC_C_16));
  EXPECT_EQ(SampleTypeToBufferType(48), static_cast<uint32_t>(NB_ZEP_SDI_BUFFERTYPE));
  // Video, thumbnail and raw buffers have no sample type, so they return the same count value as
  // out-of-range input does.
  for (uint32_t Buffer_UL : {0u, 1u, 6u, 12u, 22u, 27u, 60u, 76u, 0xFFFFFFFFu})
    EXPECT_EQ(BufferTypeToSampleType(Buffer_UL), static_cast<uint32_t>(NB_ZEP_SAMPLETYPES)) << Buffer_UL;

  struct Playlist {
    uint32_t Type_UL;
    int32_t Playlist_i;
  };
  for (const Playlist &P : {Playlist{2, 4}, Playlist{8, 21}, Playlist{14, 32}, Playlist{21, 51}, Playlist{31, 73},
                            Playlist{32, 66}, Playlist{43, 103}, Playlist{44, 108}, Playlist{59, 151},
                            Playlist{0, -1}, Playlist{6, -1}, Playlist{24, -1}, Playlist{60, -1}})
    EXPECT_EQ(ZepBufferTypeToPlaylistType(P.Type_UL), P.Playlist_i) << P.Type_UL;

  using I = std::vector<int32_t>;
  auto Subframes = [](uint32_t Type_UL) {
    I Types;
    for (uint32_t Subframe_UL = 0; Subframe_UL < 8; Subframe_UL++)
      Types.push_back(GetPlaylistTypeFromBufTypeAndSubframeIndex(Type_UL, Subframe_UL));
    return Types;
  };
  // Subframes 0 and 1 are adjacent, but later steps vary with the type: from subframe 5 to 6
  // ZEP_SDI_BT_ANC_C goes from 348 to 412, a step of 64, while ZEP_SDI_BT_ANC_C_5 goes from 380 to
  // 428, a step of 48. No single stride gives the right value.
  EXPECT_EQ(Subframes(ZEP_SDI_BT_ANC_C), (I{8, 9, 156, 220, 284, 348, 412, 460}));
  EXPECT_EQ(Subframes(ZEP_SDI_BT_ANC_C_5), (I{62, 63, 188, 252, 316, 380, 428, 476}));
  EXPECT_EQ(Subframes(ZEP_SDI_BT_ANC_Y_16), (I{154, 155, 219, 283, 347, 411, 459, 507}));
  // The parentheses matter: I(8, -1) is eight elements of -1, whereas braces would build a list of
  // the two values 8 and -1.
  EXPECT_EQ(Subframes(ZEP_SDI_BT_VIDEO), I(8, -1));
  EXPECT_EQ(GetPlaylistTypeFromBufTypeAndSubframeIndex(ZEP_SDI_BT_ANC_C, 8), -1);
  EXPECT_EQ(GetPlaylistTypeFromBufTypeAndSubframeIndex(100, 0), -1);

  EXPECT_STREQ(SdiBufferType2Str(ZEP_SDI_BT_VIDEO_4), "ZEP_SDI_BT_VIDEO_4");
  EXPECT_STREQ(SdiBufferType2Str(ZEP_SDI_BT_THUMBNAIL_2), "ZEP_SDI_BT_THUMBNAIL_2");
  EXPECT_STREQ(SdiBufferType2Str(NB_ZEP_SDI_BUFFERTYPE), "NB_ZEP_SDI_BUFFERTYPE");
  EXPECT_STREQ(SdiBufferType2Str(ZEP_SDI_BT_ANC_C), "???");
  EXPECT_STREQ(SdiBufferType2Str(77), "???");
}

TEST(SdiConverters, SampleTypesOfLinks) {
  auto OfLink = [](uint32_t Link_UL) {
    V Set;
    for (uint32_t Sample_UL = 0; Sample_UL < 50; Sample_UL++)
      if (NthStreamSampleType(Link_UL, Sample_UL))
        Set.push_back(Sample_UL);
    return Set;
  };
  // Link 1 matches no sample type. Links 2 and 4 have two pairs, the second one among the level B
  // types 8 to 15. Links 5 and 8 have four neighbouring types, links 9 and 16 just two.
  EXPECT_EQ(OfLink(1), V{});
  EXPECT_EQ(OfLink(2), (V{2, 3, 10, 11}));
  EXPECT_EQ(OfLink(4), (V{6, 7, 14, 15}));
  EXPECT_EQ(OfLink(5), (V{16, 17, 18, 19}));
  EXPECT_EQ(OfLink(8), (V{28, 29, 30, 31}));
  EXPECT_EQ(OfLink(9), (V{32, 33}));
  EXPECT_EQ(OfLink(16), (V{46, 47}));
  EXPECT_EQ(OfLink(17), V{});
  EXPECT_EQ(MembersBelow(50, LevelBStreamSampleType), (V{8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(MembersBelow(50, AncySampleType).size(), 24u);
  EXPECT_FALSE(AncySampleType(48));
  EXPECT_STREQ(SampleType2Str(0), "ZEP_SAMPLE_Y");
  EXPECT_STREQ(SampleType2Str(47), "ZEP_SAMPLE_C_16");
  EXPECT_STREQ(SampleType2Str(48), "NB_ZEP_SAMPLETYPES");
  EXPECT_STREQ(SampleType2Str(49), "???");
}

TEST(SdiConverters, BlackBurstAndTexts) {
  for (uint32_t Source_UL = 0; Source_UL < 4; Source_UL++) {
    EXPECT_EQ(ZEP2DRV_OutBlackburstClockSource(Source_UL), static_cast<int32_t>(Source_UL));
    EXPECT_EQ(DRV2ZEP_OutBlackburstClockSource(Source_UL), Source_UL);
  }
  // The two directions report failure differently: -1 towards the driver, the count value 4
  // towards the public side.
  EXPECT_EQ(ZEP2DRV_OutBlackburstClockSource(4), -1);
  EXPECT_EQ(DRV2ZEP_OutBlackburstClockSource(9), 4u);
  EXPECT_STREQ(BlackburstOutputSrc2Str(2), "Loopback");
  EXPECT_STREQ(BlackburstOutputSrc2Str(4), "NB_ZEP_BLACKBURST_OUTPUT_SOURCE");
  EXPECT_STREQ(BlackburstOutputSrc2Str(5), "???");

  struct Text {
    const char *pActual_c;
    const char *pExpected_c;
  };
  const Text Texts[] = {
      {GnlkSrc2Str(0), "Local"},        {GnlkSrc2Str(3), "Black Burst"},   {GnlkSrc2Str(9), "Rx7"},
      {GnlkSrc2Str(10), "???"},         {GnlkSrc2Str(11), "Adjustable local"}, {GnlkSrc2Str(13), "???"},
      {GnlkSrc2Str(19), "Rx11"},        {GnlkSrc2Str(20), "Multicard sync"},
      {GnlkSrc2Str(21), "Multicard sync originally fed from Blackburst input"},
      {GnlkSrc2Str(22), "NB_ZEP_GENLOCKSOURCES"}, {GnlkSrc2Str(23), "???"},
      {SdiStreamProperty2Str(0x2000000), "ZEP_SDI_SP_TX_GENLOCK"},
      {SdiStreamProperty2Str(0x2000002), "ZEP_SDI_SP_COMPUTE_CRC"},
      {SdiStreamProperty2Str(0x2000003), "???"},
      {SdiStreamProperty2Str(0x2000017), "NB_ZEP_SDI_STREAMPROPERTIES"},
      {BiDirCfg4c2Str(1), "ZEP_BIDIR_31"}, {BiDirCfg4c2Str(5), "NB_ZEP_BIDIR_4C"}, {BiDirCfg4c2Str(6), "???"},
      {BiDirCfg8c2Str(8), "ZEP_BIDIR_08"}, {BiDirCfg8c2Str(9), "NB_ZEP_BIDIR_8C"}, {BiDirCfg8c2Str(99), "???"},
      {CompanionCard2Str(0), "A-LTC"}, {CompanionCard2Str(1), "?"}, {CompanionCard2Str(2), "???"},
      {GpioDirection2Str(1), "Out"},   {GpioDirection2Str(2), "?"}, {GpioDirection2Str(3), "???"},
      {GpioState2Str(0), "Low"},       {GpioState2Str(2), "?"},     {GpioState2Str(7), "???"},
      {SwitchPosition2Str(1), "B"},    {SwitchPosition2Str(2), "???"},
  };
  for (const Text &T : Texts)
    EXPECT_STREQ(T.pActual_c, T.pExpected_c);
  EXPECT_EQ(GetSizeFactorFromThumbnailsRatio(ZEP_THUMBNAIL_RATIO_1_OVER_6), 6u);
  EXPECT_EQ(GetSizeFactorFromThumbnailsRatio(4), 1u);
}

TEST(SdiConverters, GenlockPhase) {
  struct Case {
    int Phase_i;
    SDI_SAMPLE_RATE From_E, To_E;
    int Ntsc_B;
    int Result_i;
  };
  // SD to HD scales by 5.5, SD to 3G by 11 and HD to 3G by 2. SD conversions round to nearest,
  // halves away from zero, so -1 becomes -5.5 and then -6, but 3G to HD drops the fraction, so -3
  // becomes -1. With the NTSC flag, 91 * 11 = 1001 is scaled by 1000/1001 to 1000, and 1000
  // converts back to 91. Equal or unknown rates return the phase unchanged.
  const Case Cases[] = {
      {-3, SDI_SAMPLE_RATE_3G, SDI_SAMPLE_RATE_HD, 0, -1}, {10, SDI_SAMPLE_RATE_SD, SDI_SAMPLE_RATE_HD, 1, 55},
      {11, SDI_SAMPLE_RATE_3G, SDI_SAMPLE_RATE_SD, 0, 1},  {10, SDI_SAMPLE_RATE_SD, SDI_SAMPLE_RATE_HD, 0, 55},
      {1, SDI_SAMPLE_RATE_SD, SDI_SAMPLE_RATE_HD, 0, 6},   {-1, SDI_SAMPLE_RATE_SD, SDI_SAMPLE_RATE_HD, 0, -6},
      {7, SDI_SAMPLE_RATE_SD, SDI_SAMPLE_RATE_3G, 0, 77},  {91, SDI_SAMPLE_RATE_SD, SDI_SAMPLE_RATE_3G, 1, 1000},
      {-4, SDI_SAMPLE_RATE_HD, SDI_SAMPLE_RATE_3G, 0, -8}, {11, SDI_SAMPLE_RATE_HD, SDI_SAMPLE_RATE_SD, 0, 2},
      {55, SDI_SAMPLE_RATE_HD, SDI_SAMPLE_RATE_SD, 1, 10}, {1000, SDI_SAMPLE_RATE_3G, SDI_SAMPLE_RATE_SD, 1, 91},
      {5, SDI_SAMPLE_RATE_HD, SDI_SAMPLE_RATE_HD, 1, 5},   {5, static_cast<SDI_SAMPLE_RATE>(9), SDI_SAMPLE_RATE_SD, 0, 5},
      {5, SDI_SAMPLE_RATE_SD, static_cast<SDI_SAMPLE_RATE>(9), 0, 5},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(ConvertPhase(C.Phase_i, C.From_E, C.To_E, C.Ntsc_B), C.Result_i)
        << C.Phase_i << " " << C.From_E << "->" << C.To_E << " ntsc " << C.Ntsc_B;
}

} // namespace
