// The SDI checks a stream start runs through the public calls: the packings
// a standard, interface and board accept, the automatic interface choice,
// the thumbnail rules and the consistency of the stream's properties.

#include "sdi/SdiTestFixture.h"

#include "core/Board/BoardCapabilities.h"

#include <string>

namespace {
constexpr uint32_t DRV_CHNTYPE_3G_SDI = 5; // the driver's number for a 3G channel
constexpr uint32_t NOT_STARTED = ZEPERR_BADCONFIG;
} // namespace

class SdiValidationTest : public SdiTest {
protected:
  // Channel types of both directions as the driver numbers them, then the
  // board opened again.
  void ReopenWithChannelType(uint32_t DriverType_UL) {
    for (uint32_t c = 0; c < NB_CHANNELS; ++c)
      for (uint32_t First_UL : {SkelDrvProtocol_NS::DRVPROP_RX_CHANNEL_TYPE_0, SkelDrvProtocol_NS::DRVPROP_TX_CHANNEL_TYPE_0})
        ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), First_UL + c, DriverType_UL));
    ASSERT_NO_FATAL_FAILURE(OpenSdiBoard());
  }
  // The type's stored settings, as the setters leave them.
  void Store(uint32_t Type_UL, uint32_t Std_UL, uint32_t Packing_UL, uint32_t Interface_UL = 0) {
    Ext().GetSdiSharedInfo()->pVideoStd_E[Type_UL] = Std_UL;
    Ext().GetSdiSharedInfo()->pInterface_E[Type_UL] = Interface_UL;
    Ext().GetSharedInfo()->pBufferPack_E[Type_UL] = Packing_UL;
  }
  STREAMINGBRDEXT_SHAREDINFO &Streaming() { return *Ext().GetSharedInfo(); }
  static uint32_t Start(void *Stream) {
    Trelvane::Dbg::ClearErrorMessage();
    return ZEP_StartStream(Stream);
  }
  static bool ErrorHas(const std::string &Text) { return ErrorText().find(Text) != std::string::npos; }
  // The board's standard and interface check, called on its own.
  bool ValidateStdAndInterface(uint32_t Type_UL) {
    struct Access : CSdiBrdExt {
      static auto Check() { return &Access::ValidateVideoStandardAndInterface; }
    };
    return (Ext().*Access::Check())(&Streaming(), Type_UL);
  }
};

TEST_F(SdiValidationTest, AutomaticInterfaceFollowsTheRequiredBandwidth) {
  struct Case {
    uint32_t DriverType_UL, Std_UL, Packing_UL, Interface_UL;
    bool Refused_B;
  };
  const Case CASES[] = {
      {DRV_CHNTYPE_HD_SDI, ZEP_VIDEOSTD_S274M_1080p_25Hz, ZEP_BUFPACK_VIDEO_YUV422_8, ZEP_INTERFACE_HD_292_1, false},
      {DRV_CHNTYPE_HD_SDI, ZEP_VIDEOSTD_S259M_PAL, ZEP_BUFPACK_VIDEO_YUV422_10, ZEP_INTERFACE_SD_259, false},
      // A key beside the fill doubles the rate: two HD links.
      {DRV_CHNTYPE_HD_SDI, ZEP_VIDEOSTD_S274M_1080p_25Hz, ZEP_BUFPACK_VIDEO_YUVK4224_8, ZEP_INTERFACE_HD_DUAL, false},
      {DRV_CHNTYPE_HD_SDI, ZEP_VIDEOSTD_S259M_PAL, ZEP_BUFPACK_VIDEO_YUVK4224_8, ZEP_INTERFACE_SD_DUAL, false},
      // A 3G rate needs a 3G-capable channel.
      {DRV_CHNTYPE_HD_SDI, ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_BUFPACK_VIDEO_YUV422_10, 0, true},
      {DRV_CHNTYPE_3G_SDI, ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_BUFPACK_VIDEO_YUV422_10, ZEP_INTERFACE_3G_A_425_1, false},
      // 1080p 50 with a key: two 3G links, which a plain 3G channel carries.
      {DRV_CHNTYPE_3G_SDI, ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_BUFPACK_VIDEO_YUVK4224_8, ZEP_INTERFACE_3G_A_DUAL, false},
      // Four HD links or one 6G link carry the same rate: no choice is made,
      // the interface stays automatic.
      {DRV_CHNTYPE_3G_SDI, ZEP_VIDEOSTD_3840x2160p_25Hz, ZEP_BUFPACK_VIDEO_YUV422_10, 0, false},
  };
  for (const Case &C : CASES) {
    SCOPED_TRACE("standard " + std::to_string(C.Std_UL) + " packing " + std::to_string(C.Packing_UL));
    ASSERT_NO_FATAL_FAILURE(ReopenWithChannelType(C.DriverType_UL));
    void *Rx = OpenSdi(ZEP_ST_RX0);
    ASSERT_NE(nullptr, Rx);
    Store(ZEP_ST_RX0, C.Std_UL, C.Packing_UL);
    uint32_t Result_UL = Start(Rx);
    // The choice is stored even when a later check refuses the start.
    EXPECT_EQ(C.Interface_UL, Ext().GetInterface(ZEP_ST_RX0));
    if (C.Refused_B) {
      EXPECT_EQ(NOT_STARTED, Result_UL);
      EXPECT_TRUE(ErrorHas("Buffer packing incompatible or required bandwidth too high : " +
                           std::to_string(C.Packing_UL)))
          << ErrorText();
    } else {
      EXPECT_FALSE(ErrorHas("Buffer packing incompatible")) << ErrorText();
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  }
}

TEST_F(SdiValidationTest, ExplicitInterfaceMustCarryTheRequiredBandwidth) {
  void *Rx = OpenSdi(ZEP_ST_RX0);
  Store(ZEP_ST_RX0, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_YUV422_8, ZEP_INTERFACE_3G_A_425_1);
  EXPECT_EQ(NOT_STARTED, Start(Rx));
  EXPECT_TRUE(ErrorHas("Interface ZEP_INTERFACE_3G_A_425_1 is not compatible with the required bandwidth (actual: "
                       "2970, required: 1485)"))
      << ErrorText();
  Store(ZEP_ST_RX0, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_YUV422_8, ZEP_INTERFACE_HD_292_1);
  EXPECT_EQ(ZEPERR_NOERROR, Start(Rx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(SdiValidationTest, PackingNeedsTheBoardsAbilities) {
  // Each case refuses a capture with its setting on a board without one
  // ability, then accepts it once the board offers it.
  using Answer = void (*)(CSdiTestBoard &, uint32_t Packing_UL);
  struct Case {
    const char *pName_c;
    uint32_t Std_UL, Packing_UL;
    Answer Deny, Offer;
  };
  const Case CASES[] = {
      {"packing capability", ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_YUV422_10,
       [](CSdiTestBoard &B, uint32_t P) { B.mPackings_ULL = ~(1ull << P); },
       [](CSdiTestBoard &B, uint32_t) { B.mPackings_ULL = ~0ull; }},
      {"board's last word", ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_YUV422_10,
       [](CSdiTestBoard &B, uint32_t) { B.mBoardPackingOk_UL = 0; },
       [](CSdiTestBoard &B, uint32_t) { B.mBoardPackingOk_UL = 1; }},
      {"input colour-space converter", ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_RGB_32,
       [](CSdiTestBoard &B, uint32_t) { B.mInputCsc_UL = 0; }, [](CSdiTestBoard &B, uint32_t) { B.mInputCsc_UL = 1; }},
      {"480-line NTSC non-planar", ZEP_VIDEOSTD_S259M_NTSC_480, ZEP_BUFPACK_VIDEO_YUV422_8,
       [](CSdiTestBoard &B, uint32_t) { B.mNtscSupport_UL = 1 | 4; },
       [](CSdiTestBoard &B, uint32_t) { B.mNtscSupport_UL = 2; }},
      {"480-line NTSC planar", ZEP_VIDEOSTD_S259M_NTSC_480, ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8,
       [](CSdiTestBoard &B, uint32_t) { B.mNtscSupport_UL = 1 | 2; },
       [](CSdiTestBoard &B, uint32_t) { B.mNtscSupport_UL = 4; }},
      {"ICtCp signalling", ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_ICTCP_422_10,
       [](CSdiTestBoard &B, uint32_t) { B.mHdr_UL = 0; }, [](CSdiTestBoard &B, uint32_t) { B.mHdr_UL = 1; }},
  };
  for (const Case &C : CASES) {
    SCOPED_TRACE(C.pName_c);
    C.Deny(*mpSdi, C.Packing_UL);
    void *Rx = OpenSdi(ZEP_ST_RX0);
    Store(ZEP_ST_RX0, C.Std_UL, C.Packing_UL);
    EXPECT_EQ(NOT_STARTED, Start(Rx));
    EXPECT_TRUE(ErrorHas("Buffer packing incompatible or required bandwidth too high")) << ErrorText();
    C.Offer(*mpSdi, C.Packing_UL);
    EXPECT_EQ(ZEPERR_NOERROR, Start(Rx)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  }
}

TEST_F(SdiValidationTest, PackingsThatNeedTwoLinksOrADualLinkBoard) {
  struct Case {
    const char *pName_c;
    uint32_t Std_UL, Packing_UL, Interface_UL;
  };
  // Input colour-space conversion is on: only the link rules refuse.
  mpSdi->mInputCsc_UL = 1;
  const Case CASES[] = {
      // 10-bit RGBA travels as fill and key even at the HD rate.
      {"RGBA 10-bit on one link", ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_RGBA4444_10_LSB_PAD,
       ZEP_INTERFACE_HD_292_1},
      // 1080p 50 over two HD links needs the board's dual-link 1080p.
      {"1080p 50 on HD dual", ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_BUFPACK_VIDEO_YUV422_8, ZEP_INTERFACE_HD_DUAL},
  };
  for (const Case &C : CASES) {
    SCOPED_TRACE(C.pName_c);
    void *Rx = OpenSdi(ZEP_ST_RX0);
    Store(ZEP_ST_RX0, C.Std_UL, C.Packing_UL, C.Interface_UL);
    EXPECT_EQ(NOT_STARTED, Start(Rx));
    EXPECT_TRUE(ErrorHas("Buffer packing incompatible or required bandwidth too high")) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  }
}

TEST_F(SdiValidationTest, ThumbnailRules) {
  mpSdi->mCaps.ConfigurableThumbnails_UL = 1;
  mpSdi->mCaps.Thumbnails_UL = 1;
  struct Case {
    uint32_t Std_UL, Ratio_UL;
    const char *pMessage_c; // null: the start succeeds
  };
  const Case CASES[] = {
      {ZEP_VIDEOSTD_S259M_PAL, ZEP_THUMBNAIL_RATIO_1_OVER_2,
       "Thumbnails procmode not available with SD, 4x6G or 4x12G interfaces"},
      {ZEP_VIDEOSTD_S296M_720p_50Hz, ZEP_THUMBNAIL_RATIO_1_OVER_3,
       "Thumbnails procmode not available with thumbnails 1/6 and 1/3 ratio for 720p video standards"},
      {ZEP_VIDEOSTD_S296M_720p_50Hz, 3,
       "Thumbnails procmode not available with thumbnails 1/6 and 1/3 ratio for 720p video standards"},
      {ZEP_VIDEOSTD_S296M_720p_50Hz, ZEP_THUMBNAIL_RATIO_1_OVER_2, nullptr},
      {ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_THUMBNAIL_RATIO_1_OVER_3, nullptr},
  };
  for (const Case &C : CASES) {
    SCOPED_TRACE("standard " + std::to_string(C.Std_UL) + " ratio " + std::to_string(C.Ratio_UL));
    void *Rx = OpenSdi(ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_THUMBNAIL);
    ASSERT_NE(nullptr, Rx);
    Store(ZEP_ST_RX0, C.Std_UL, ZEP_BUFPACK_VIDEO_YUV422_8);
    Streaming().pThumbnailsRatio_E[ZEP_ST_RX0] = C.Ratio_UL;
    uint32_t Result_UL = Start(Rx);
    if (C.pMessage_c) {
      EXPECT_EQ(NOT_STARTED, Result_UL);
      EXPECT_TRUE(ErrorHas(C.pMessage_c)) << ErrorText();
      EXPECT_TRUE(ErrorHas("Thumbnails setup incompatible with the stream or the video standard")) << ErrorText();
    } else {
      EXPECT_EQ(ZEPERR_NOERROR, Result_UL) << ErrorText();
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  }
  // Without configurable thumbnails the interface and ratio rules do not apply.
  mpSdi->mCaps.ConfigurableThumbnails_UL = 0;
  void *Rx = OpenSdi(ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_THUMBNAIL);
  Store(ZEP_ST_RX0, ZEP_VIDEOSTD_S259M_PAL, ZEP_BUFPACK_VIDEO_YUV422_8);
  EXPECT_EQ(ZEPERR_NOERROR, Start(Rx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(SdiValidationTest, FrameDecimationIsRefusedOnAJoinedStream) {
  void *Rx = OpenSdi(ZEP_ST_RX0);
  Store(ZEP_ST_RX0, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_YUV422_8);
  Streaming().pFrameDecimationNumerator_UL[ZEP_ST_RX0] = 1;
  Streaming().pFrameDecimationDenominator_UL[ZEP_ST_RX0] = 2;
  // A board without thumbnail decimation has nothing to refuse.
  EXPECT_EQ(ZEPERR_NOERROR, Start(Rx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  mpSdi->mCaps.ThumbnailsDecimation_UL = 1;
  EXPECT_EQ(NOT_STARTED, Start(Rx));
  EXPECT_TRUE(ErrorHas("Frame decimation is not available for joined stream procmode")) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(SdiValidationTest, StreamPropertiesMustBeConsistent) {
  struct Case {
    const char *pName_c;
    uint32_t Std_UL, Packing_UL, FieldMerge_UL, LowLatency_UL;
    const char *pMessage_c; // null: only the base's message
  };
  const Case CASES[] = {
      {"planar 4:2:0 with field merging", ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8, 1, 0,
       "PSF 4K 4:2:0 and field merging 4:2:0 in planar are not supported on this board"},
      {"SD field merging", ZEP_VIDEOSTD_S259M_PAL, ZEP_BUFPACK_VIDEO_YUV422_8, 1, 0, nullptr},
      {"eighth-frame latency of planar 4:2:0 8-bit 1080i", ZEP_VIDEOSTD_S274M_1080i_50Hz,
       ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8, 0, 3, nullptr},
  };
  for (const Case &C : CASES) {
    SCOPED_TRACE(C.pName_c);
    void *Rx = OpenSdi(ZEP_ST_RX0);
    Store(ZEP_ST_RX0, C.Std_UL, C.Packing_UL);
    Streaming().pFieldMerge_B[ZEP_ST_RX0] = C.FieldMerge_UL;
    Streaming().pLowLatencyMode_E[ZEP_ST_RX0] = C.LowLatency_UL;
    EXPECT_EQ(NOT_STARTED, Start(Rx));
    EXPECT_TRUE(ErrorHas("Stream properties incompatible")) << ErrorText();
    if (C.pMessage_c) {
      EXPECT_TRUE(ErrorHas(C.pMessage_c)) << ErrorText();
    }
    Streaming().pFieldMerge_B[ZEP_ST_RX0] = 0;
    Streaming().pLowLatencyMode_E[ZEP_ST_RX0] = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  }
  // A board that merges SD fields takes the SD case.
  mpSdi->mSdFieldMerging_UL = 1;
  void *Rx = OpenSdi(ZEP_ST_RX0);
  Store(ZEP_ST_RX0, ZEP_VIDEOSTD_S259M_PAL, ZEP_BUFPACK_VIDEO_YUV422_8);
  Streaming().pFieldMerge_B[ZEP_ST_RX0] = 1;
  EXPECT_EQ(ZEPERR_NOERROR, Start(Rx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(SdiValidationTest, LowLatencyTxPreloadIsAMultipleOfHalfTheBoardBuffers) {
  Unwire();
  void *Tx = OpenSdi(ZEP_ST_TX0);
  Store(ZEP_ST_TX0, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_YUV422_8);
  // Half-frame latency keeps 4 buffers on the board.
  Streaming().pLowLatencyMode_E[ZEP_ST_TX0] = 1;
  for (uint32_t Preload_UL : {0u, 3u}) {
    Streaming().pPreload_UL[ZEP_ST_TX0] = Preload_UL;
    EXPECT_EQ(NOT_STARTED, Start(Tx)) << Preload_UL;
    EXPECT_TRUE(ErrorHas("Preload must be set to a multiple of 2 in this mode!")) << ErrorText();
  }
  Streaming().pPreload_UL[ZEP_ST_TX0] = 4;
  EXPECT_EQ(ZEPERR_NOERROR, Start(Tx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(SdiValidationTest, UsAndEuClocksDoNotMixOnABoardThatCannot) {
  Unwire();
  mpSdi->mClockMixing_UL = 0;
  mpSdi->mMtgClockDivisor_UL = ZEP_CLOCKDIV_1001;
  void *First = OpenSdi(ZEP_ST_TX0);
  void *Second = OpenSdi(ZEP_ST_TX1);
  for (uint32_t Type_UL : {ZEP_ST_TX0, ZEP_ST_TX1})
    Store(Type_UL, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_YUV422_8);
  // No TX runs yet: nothing to mix with.
  EXPECT_EQ(ZEPERR_NOERROR, Start(First)) << ErrorText();
  EXPECT_EQ(NOT_STARTED, Start(Second));
  EXPECT_TRUE(ErrorHas("Cannot mix EU and US clock between TXs and selected genlock circuit on this board!"))
      << ErrorText();
  mpSdi->mMtgClockDivisor_UL = ZEP_CLOCKDIV_1;
  EXPECT_EQ(ZEPERR_NOERROR, Start(Second)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Second));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(First));
}

TEST_F(SdiValidationTest, StandardAndInterfaceAreCheckedBeforeAStart) {
  void *Rx = OpenSdi(ZEP_ST_RX0);
  Store(ZEP_ST_RX0, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_YUV422_8, ZEP_INTERFACE_HD_292_1);
  // The firmware no longer lists the standard.
  uint32_t Mask_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekProperty(Node(0), SkelDrvProtocol_NS::DRVPROP_VIDEO_STANDARDS, &Mask_UL));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), SkelDrvProtocol_NS::DRVPROP_VIDEO_STANDARDS,
                                          Mask_UL & ~ZEP2DRV_VideoStandard(ZEP_VIDEOSTD_S274M_1080i_50Hz)));
  EXPECT_EQ(NOT_STARTED, Start(Rx));
  EXPECT_TRUE(ErrorHas("Video standard not supported on this board with stream type 0")) << ErrorText();
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), SkelDrvProtocol_NS::DRVPROP_VIDEO_STANDARDS, Mask_UL));

  // Data-block low latency takes no quadrant interface, nor 4K psf over one;
  // every failed check says so.
  Store(ZEP_ST_RX0, ZEP_VIDEOSTD_3840x2160psf_25Hz, ZEP_BUFPACK_VIDEO_YUV422_10, ZEP_INTERFACE_4X3G_A_QUADRANT);
  Streaming().pLowLatencyMode_E[ZEP_ST_RX0] = ZEP_LLM_DATA_BLOCK;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_FALSE(ValidateStdAndInterface(ZEP_ST_RX0));
  EXPECT_TRUE(ErrorHas("Quadrant interfaces not supported in this low latency mode!")) << ErrorText();
  EXPECT_TRUE(ErrorHas("4K psf not supported in this low latency mode!")) << ErrorText();
  Streaming().pLowLatencyMode_E[ZEP_ST_RX0] = 0;
  Trelvane::Dbg::ClearErrorMessage();
  ValidateStdAndInterface(ZEP_ST_RX0);
  EXPECT_FALSE(ErrorHas("low latency mode")) << ErrorText();

  // A 3G level B dual-stream pair: a started partner of another standard on
  // the same interface refuses the second stream; of the same standard not.
  Store(ZEP_ST_TX0, ZEP_VIDEOSTD_S274M_1080i_60Hz, ZEP_BUFPACK_VIDEO_YUV422_8, ZEP_INTERFACE_3G_B_DS_425_1);
  Store(ZEP_ST_TX1, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_YUV422_8, ZEP_INTERFACE_3G_B_DS_425_1);
  Streaming().pStartedStreamCnt_UL[ZEP_ST_TX0] = 1;
  EXPECT_FALSE(ValidateStdAndInterface(ZEP_ST_TX1));
  Store(ZEP_ST_TX0, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_YUV422_8, ZEP_INTERFACE_3G_B_DS_425_1);
  EXPECT_TRUE(ValidateStdAndInterface(ZEP_ST_TX1)) << ErrorText();
  // Beside a started 3G-B dual-stream partner only a receive stream may use
  // another interface: this transmit one may not.
  Store(ZEP_ST_TX1, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_YUV422_8, ZEP_INTERFACE_HD_292_1);
  EXPECT_FALSE(ValidateStdAndInterface(ZEP_ST_TX1));
  Streaming().pStartedStreamCnt_UL[ZEP_ST_TX0] = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}
