// What the capability words of a QuarlF device turn on, through the public
// calls on simulated devices: dynamic bidirectional channels and their
// pairing, configurable thumbnails with frame decimation, the receiver's
// slot status flags and CRC line errors, the reference switches, one DMA
// engine per device, and the watchdog, temperature and channel-mode answers
// over two devices.

#include "platforms/QuarlF/QuarlFStreams.h"

#include "Repository/Dbg/ErrorStack.h"
#include "core/Components/StandaloneDmaComponent.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/BrdSdiStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

constexpr uint32_t A_REF_SWITCHES = 1u << 6, A_THUMBNAILS = 1u << 9, A_DYNAMIC_BIDIR = 1u << 16;
constexpr uint32_t B_BLACKBURST_OUTPUT = 1u << 25, B_MULTICARD_SYNC = 1u << 27;
constexpr uint32_t B_DYNAMIC_BIDIR_12G = 1u << 19, B_CONFIGURABLE_THUMBNAILS = 1u << 23,
                   B_THUMBNAILS_DECIMATION = 1u << 24, B_FULL_THUMBNAIL_RATIOS = 1u << 31;
constexpr uint32_t B_WATCHDOG_TRISTATE = 1u << 18;
constexpr uint32_t RX_CMD_EXT_SHADOW = 38;
constexpr uint32_t REF_IN = 0x100000, REF_OUT = 0x200, REF_TERM = 0x200000;

class QuarlFFeatureBits : public QuarlFBoardTest {
protected:
  // One device whose capability words are the model's with these bits
  // added (and Clear removed from word B), dynamic bidirectional mode as
  // given; 1080i 50 on every channel.
  void Open(uint32_t A_UL, uint32_t B_UL, uint32_t Active_UL = 0, uint32_t ClearB_UL = 0, uint32_t Gcmd_UL = 0) {
    ASSERT_NO_FATAL_FAILURE(Use("quarlf:rx=4:tx=4:std=2", 1));
    ASSERT_TRUE(PokeShadowRegister(Node(0), QUARLF_SHADOW_GCMD, Gcmd_UL));
    ASSERT_TRUE(PokeProperty(Node(0), QUARLF_PROP_CAPABILITIES_A, SimQuarlF_NS::CAPABILITIES_A | A_UL));
    ASSERT_TRUE(
        PokeProperty(Node(0), QUARLF_PROP_CAPABILITIES_B, (SimQuarlF_NS::CAPABILITIES_B | B_UL) & ~ClearB_UL));
    ASSERT_TRUE(PokeProperty(Node(0), QUARLF_PROP_DYNAMIC_BIDIR_ACTIVE, Active_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  }
  uint32_t Capability(uint32_t Id_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(mBoard, Id_UL, &Value_UL)) << ErrorText();
    return Value_UL;
  }
  void *OpenStream(uint32_t Type_UL, uint32_t Mode_UL, uint32_t *pError_UL = nullptr) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    const uint32_t Error_UL =
        ZEP_OpenStreamHandle(mBoard, static_cast<ZEP_STREAMTYPE>(Type_UL), Mode_UL, &Lock_i, &Stream, nullptr);
    if (pError_UL != nullptr)
      *pError_UL = Error_UL;
    else
      EXPECT_EQ(ZEPERR_NOERROR, Error_UL) << ErrorText();
    if (Stream != nullptr) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_HD_292_1));
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
    }
    return Stream;
  }
  // A receive stream started and its first slot locked two frames on (null
  // after a failure, reported).
  void *LockFirstSlot(uint32_t Type_UL, uint32_t Mode_UL, void **pRx) {
    void *Slot = nullptr;
    *pRx = OpenStream(Type_UL, Mode_UL);
    if (*pRx == nullptr)
      return nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StartStream(*pRx)) << ErrorText();
    AdvanceClockNs(FRAME_NS * 2);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(*pRx, &Slot)) << ErrorText();
    return Slot;
  }
  static void UnlockStopAndClose(void *Slot, void *Rx) {
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  }
  static uint32_t Shadow(uint32_t Index_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(PeekShadowRegister(Node(0), Index_UL, &Value_UL));
    return Value_UL;
  }
  static constexpr uint64_t FRAME_NS = 40000000; // 1080i 50
};

TEST_F(QuarlFFeatureBits, CapabilityAnswersFollowTheWords) {
  ASSERT_NO_FATAL_FAILURE(Open(A_DYNAMIC_BIDIR, B_DYNAMIC_BIDIR_12G | B_CONFIGURABLE_THUMBNAILS |
                                                    B_THUMBNAILS_DECIMATION | B_FULL_THUMBNAIL_RATIOS, 1));
  EXPECT_EQ(1u, Capability(ZEP_CORE_BOARD_CAP_BIDIR_DYNAMIC));
  EXPECT_EQ(1u, Capability(ZEP_CORE_BOARD_CAP_12G_BIDIR_DYNAMIC));
  EXPECT_EQ(1u, Capability(ZEP_CORE_BOARD_CAP_CONFIGURABLE_THUMBNAILS));
  EXPECT_EQ(1u, Capability(ZEP_CORE_BOARD_CAP_THUMBNAILS_FRAME_DECIMATION));
  EXPECT_EQ(1u, Board()->SupportsFullThumbnailsRatios());
  EXPECT_EQ(1u, Board()->IsDynamicBiDirActived());
  // Mode switched off by the driver: read afresh.
  ASSERT_TRUE(PokeProperty(Node(0), QUARLF_PROP_DYNAMIC_BIDIR_ACTIVE, 0));
  EXPECT_EQ(0u, Board()->IsDynamicBiDirActived());
  // No configurable bidirectional set on this platform.
  EXPECT_EQ(static_cast<uint32_t>(ZEPERR_INVALIDHANDLE), ZEP_SetBiDirCfg(0, 1));

  ZEP_CloseBoardHandle(mBoard);
  mBoard = nullptr;
  mpNamespace_X.reset();
  // The model's own words: none of them; a device with only the second
  // genlock circuit has no first one.
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:rx=4:tx=4:std=2", 1));
  ASSERT_TRUE(PokeProperty(Node(0), QUARLF_PROP_CAPABILITIES_A, (SimQuarlF_NS::CAPABILITIES_A & ~3u) | 2u));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  EXPECT_EQ(0u, Capability(ZEP_CORE_BOARD_CAP_BIDIR_DYNAMIC));
  EXPECT_EQ(0u, Capability(ZEP_CORE_BOARD_CAP_12G_BIDIR_DYNAMIC));
  EXPECT_EQ(0u, Capability(ZEP_CORE_BOARD_CAP_CONFIGURABLE_THUMBNAILS));
  EXPECT_EQ(0u, Capability(ZEP_CORE_BOARD_CAP_THUMBNAILS_FRAME_DECIMATION));
  EXPECT_EQ(0u, Board()->SupportsFullThumbnailsRatios());
  EXPECT_EQ(0u, Board()->SDI_HasGenlockCircuitry());
  EXPECT_EQ(1u, Board()->SDI_HasGenlock2Circuitry());
}

TEST_F(QuarlFFeatureBits, DynamicBidirPairsEachChannelWithItsOtherDirection) {
  for (uint32_t Active_UL : {1u, 0u}) {
    SCOPED_TRACE(Active_UL ? "mode active" : "mode off");
    if (mBoard != nullptr) {
      ZEP_CloseBoardHandle(mBoard);
      mBoard = nullptr;
    }
    mpNamespace_X.reset();
    ASSERT_NO_FATAL_FAILURE(Open(A_DYNAMIC_BIDIR, 0, Active_UL));
    void *Rx = OpenStream(ZEP_ST_RX1, ZEP_SDI_STPROC_DISJOINED_VIDEO);
    ASSERT_NE(nullptr, Rx);
    // While the channels turn round, RX1 holds TX1 too.
    uint32_t Error_UL = 0;
    void *Tx = OpenStream(ZEP_ST_TX1, ZEP_SDI_STPROC_DISJOINED_VIDEO, &Error_UL);
    EXPECT_EQ(Active_UL != 0, Tx == nullptr);
    EXPECT_EQ(Active_UL != 0, Error_UL != ZEPERR_NOERROR);
    // Another index is free either way.
    void *Tx2 = OpenStream(ZEP_ST_TX2, ZEP_SDI_STPROC_DISJOINED_VIDEO);
    EXPECT_NE(nullptr, Tx2);
    for (void *Stream : {Tx, Tx2, Rx}) {
      if (Stream != nullptr) {
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
      }
    }
    // Closing the receiver frees its partner.
    if (Active_UL) {
      void *Again = OpenStream(ZEP_ST_TX1, ZEP_SDI_STPROC_DISJOINED_VIDEO);
      EXPECT_NE(nullptr, Again);
      if (Again != nullptr)
        ZEP_CloseStreamHandle(Again);
    }
  }
}

TEST_F(QuarlFFeatureBits, ConfigurableThumbnailsWithFrameDecimation) {
  ASSERT_NO_FATAL_FAILURE(Open(A_THUMBNAILS, B_CONFIGURABLE_THUMBNAILS | B_THUMBNAILS_DECIMATION));
  void *Rx = OpenStream(ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_THUMBNAIL);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_THUMBNAIL_RATIO, ZEP_THUMBNAIL_RATIO_1_OVER_3))
      << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_FRAME_DECIMATION_NUM, 1)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_FRAME_DECIMATION_DEN, 2)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  // The receiver's extended command word: ratio code 1, decimation 1 of 2.
  EXPECT_EQ(1u | 2u << 3 | 1u << 11 | 4u, Shadow(RX_CMD_EXT_SHADOW) & 0x7FFFF);
  AdvanceClockNs(FRAME_NS * 3);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
  uint8_t *pThumbnail_UB = nullptr;
  uint32_t Size_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_THUMBNAIL, &pThumbnail_UB, &Size_UL)) << ErrorText();
  // A third of 1920 x 1080 in 16-bit samples, each way.
  EXPECT_EQ(1920u * 1080 * 2 / 9, Size_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));

  // Without the words the board refuses both settings and keeps the fixed
  // quarter-size thumbnail.
  ZEP_CloseBoardHandle(mBoard);
  mBoard = nullptr;
  mpNamespace_X.reset();
  ASSERT_NO_FATAL_FAILURE(Open(A_THUMBNAILS, 0));
  Rx = OpenStream(ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_THUMBNAIL);
  ASSERT_NE(nullptr, Rx);
  EXPECT_NE(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_THUMBNAIL_RATIO, ZEP_THUMBNAIL_RATIO_1_OVER_3));
  EXPECT_NE(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_FRAME_DECIMATION_DEN, 2));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  AdvanceClockNs(FRAME_NS * 3);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_THUMBNAIL, &pThumbnail_UB, &Size_UL)) << ErrorText();
  EXPECT_EQ(270u * 960, Size_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(QuarlFFeatureBits, SlotStatusFlagsAreWhatTheReceiverRaises) {
  ASSERT_NO_FATAL_FAILURE(Open(0, 0));
  // Another receiver's flags stay its own.
  ASSERT_TRUE(PokeRegister(Node(0), 1, SimQuarlF_NS::RX_STATUS_RAISED, 0xFF));
  // Nothing raised, a mix, the first and the last flag alone (the board
  // time the generic words carry never shows as a flag).
  for (uint32_t Raised_UL : {0x00u, 0xA5u, 0x01u, 0x80u}) {
    SCOPED_TRACE(Raised_UL);
    ASSERT_TRUE(PokeRegister(Node(0), 1, SimQuarlF_NS::RX_STATUS_RAISED + 4 * 1, Raised_UL));
    void *Rx = nullptr;
    void *Slot = LockFirstSlot(ZEP_ST_RX1, ZEP_SDI_STPROC_DISJOINED_VIDEO, &Rx);
    ASSERT_NE(nullptr, Slot);
    void *pStatus = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotStatus(Slot, &pStatus)) << ErrorText();
    ASSERT_NE(nullptr, pStatus);
    uint32_t pWord_UL[9] = {};
    std::memcpy(pWord_UL, pStatus, sizeof(pWord_UL));
    EXPECT_EQ(36u, pWord_UL[0]);
    for (uint32_t k = 0; k < 8; ++k)
      EXPECT_EQ((Raised_UL >> k) & 1, pWord_UL[1 + k]) << "flag " << k;
    UnlockStopAndClose(Slot, Rx);
  }
}

// The CRC line errors a set carries are the ones its receiver counted, read
// from the record word where the kernel driver's board object writes them;
// the queue status keeps its own counter.
TEST_F(QuarlFFeatureBits, SlotCrcLineErrorsAreWhatTheReceiverCounted) {
  ASSERT_NO_FATAL_FAILURE(Open(0, 0));
  ASSERT_TRUE(WithStreamDevice(Node(0), [](SimState_NS::SimStreamDevice &D) {
    D.pCrcErrors_UL[0] = 5;
    D.pCrcErrors_UL[1] = 23;
  }));
  void *Rx = nullptr;
  void *Slot = LockFirstSlot(ZEP_ST_RX1, ZEP_SDI_STPROC_DISJOINED_VIDEO, &Rx);
  ASSERT_NE(nullptr, Slot);
  uint32_t Count_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotGetNbCrcLineErrors(Slot, &Count_UL)) << ErrorText();
  EXPECT_EQ(23u, Count_UL);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_SDI_SP_CRC_LINE_ERRORS, &Count_UL)) << ErrorText();
  EXPECT_EQ(5u, Count_UL);
  UnlockStopAndClose(Slot, Rx);
}

// A slot's buffer types map to the board's data types; the stream's own
// planar rule (planar buffers only in data-block low latency) shapes its
// queue, not the slot's buffers.
TEST_F(QuarlFFeatureBits, SlotBufferTypesMapToTheBoardsDataTypes) {
  ASSERT_NO_FATAL_FAILURE(Open(0, 0));
  void *Rx = nullptr;
  void *Slot = LockFirstSlot(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED, &Rx);
  CBrdSdiSlot *pSlot = CBrdSdiSlot::ValidateHandle(Slot);
  ASSERT_NE(nullptr, pSlot);
  for (uint32_t Type_UL : {uint32_t(ZEP_SDI_BT_VIDEO), uint32_t(ZEP_SDI_BT_ANC_C), uint32_t(ZEP_SDI_BT_PLANAR_Y)}) {
    SCOPED_TRACE(Type_UL);
    uint32_t DataType_UL = 0xDEAD;
    ASSERT_EQ(ZEPERR_NOERROR, pSlot->GetBufferQueueDataType(Type_UL, &DataType_UL));
    EXPECT_EQ(Board()->ZepBufferTypeToDataType(Type_UL, 1), DataType_UL);
  }
  // The stream itself has no planar buffer without data-block low latency.
  EXPECT_EQ(0xFFFFFFFFu, pSlot->GetSdiStream()->ZepBufferTypeToDataType(ZEP_ST_RX0, ZEP_SDI_BT_PLANAR_Y));
  UnlockStopAndClose(Slot, Rx);
}

TEST_F(QuarlFFeatureBits, ReferenceSwitchesFollowTheSettingsOnlyWithTheirBit) {
  for (bool Switches_B : {true, false}) {
    SCOPED_TRACE(Switches_B ? "with reference switches" : "without");
    if (mBoard != nullptr) {
      ZEP_CloseBoardHandle(mBoard);
      mBoard = nullptr;
    }
    mpNamespace_X.reset();
    // Every switch on before the board opens: the first opener's reset sets
    // them from the settings.
    ASSERT_NO_FATAL_FAILURE(Open(Switches_B ? A_REF_SWITCHES : 0, B_BLACKBURST_OUTPUT | B_MULTICARD_SYNC, 0, 0,
                                 REF_IN | REF_OUT | REF_TERM));
    EXPECT_EQ(Switches_B ? 0u : REF_IN | REF_OUT | REF_TERM, Shadow(QUARLF_SHADOW_GCMD) & (REF_IN | REF_OUT | REF_TERM));
    ASSERT_TRUE(PokeShadowRegister(Node(0), QUARLF_SHADOW_GCMD, 0));
    // Detection on the first black-burst input needs the input switch.
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_BLACKBURST0_DETECTION_ENABLE, 1)) << ErrorText();
    EXPECT_EQ(Switches_B ? REF_IN : 0u, Shadow(QUARLF_SHADOW_GCMD) & (REF_IN | REF_OUT | REF_TERM));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_BLACKBURST0_DETECTION_ENABLE, 0)) << ErrorText();
    EXPECT_EQ(0u, Shadow(QUARLF_SHADOW_GCMD) & (REF_IN | REF_OUT | REF_TERM));
  }
}

// Without the virtual genlock each setter refuses in its own name, the
// disable too, though it writes the increment the same way.
TEST_F(QuarlFFeatureBits, VirtualGenlockRefusalsNameTheirSetter) {
  ASSERT_NO_FATAL_FAILURE(Open(0, 0));
  CQuarlFBoard &B = *Board();
  const struct {
    const char *pName_c;
    std::function<uint32_t()> Call;
  } Setters[] = {
      {"SDI_SetVirtualGnlkIncrement", [&] { return B.SDI_SetVirtualGnlkIncrement(193273528, 0); }},
      {"SDI_DisableVirtualGnlkIncrement", [&] { return B.SDI_DisableVirtualGnlkIncrement(0); }},
      {"SDI_SetVCXO", [&] { return B.SDI_SetVCXO(0, 512); }},
  };
  for (const auto &S_X : Setters) {
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(uint32_t(ZEPERR_NOTIMPLEMENTED), S_X.Call()) << S_X.pName_c;
    const std::string Text = Trelvane::Dbg::GetErrorMessage();
    EXPECT_EQ(0u, Text.find(std::string("[") + S_X.pName_c + "] [QuarlFBoard.cpp:")) << Text;
    EXPECT_NE(std::string::npos, Text.find("Setting virtual genlock increment is not available on this board")) << Text;
  }
}

TEST_F(QuarlFFeatureBits, WatchdogAnswersWithoutEitherKindAndTheTexts) {
  ASSERT_NO_FATAL_FAILURE(Open(0, 0, 0, B_WATCHDOG_TRISTATE));
  uint32_t Triggered_UL = 7;
  EXPECT_EQ(static_cast<uint32_t>(ZEPERR_NOTSUPPORTED), Board()->WatchdogHasTriggered(&Triggered_UL));
  EXPECT_EQ(7u, Triggered_UL);
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(static_cast<uint32_t>(ZEPERR_INVALIDPOINTER), Board()->ReadWatchdogTimerRegister(nullptr));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("ReadWatchdogTimerRegister: pRegister_UL is NULL"));
  EXPECT_EQ(static_cast<uint32_t>(ZEPERR_INVALIDPOINTER), Board()->GetTemperature(nullptr));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("GetTemperature: pTemperature_UL is NULL"));
}

class QuarlFTwoDeviceServices : public QuarlFCardTest {};

TEST_F(QuarlFTwoDeviceServices, TemperatureIsTheHigherAndAFailingSecondDeviceKeepsTheFirst) {
  ASSERT_NO_FATAL_FAILURE(OpenCard());
  const uint32_t Hotter_UL = SimQuarlF_NS::TEMPERATURE_CODE + 0x10;
  ASSERT_TRUE(PokeRegister(Node(1), 1, QUARLF_REG_TEMPERATURE, Hotter_UL));
  uint32_t Celsius_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, Board()->GetTemperature(&Celsius_UL));
  EXPECT_EQ(static_cast<uint32_t>(CQuarlFDrvIF::TemperatureOfCode(Hotter_UL)), Celsius_UL);
  // The second device answers with its low-power state: the first device's
  // value stays, with the second device's error.
  ASSERT_TRUE(SetLowPower(Node(1), true));
  Celsius_UL = 0;
  EXPECT_NE(static_cast<uint32_t>(ZEPERR_NOERROR), Board()->GetTemperature(&Celsius_UL));
  EXPECT_EQ(static_cast<uint32_t>(CQuarlFDrvIF::TemperatureOfCode(SimQuarlF_NS::TEMPERATURE_CODE)), Celsius_UL);
  ASSERT_TRUE(SetLowPower(Node(1), false));
}

TEST_F(QuarlFTwoDeviceServices, EachDeviceHasItsOwnDmaEngine) {
  ASSERT_NO_FATAL_FAILURE(OpenCard());
  EXPECT_EQ(2u, Board()->GetComponentMap().Count<CStandaloneDmaComponent>());
  CStandaloneDmaComponent *pSecond_X = Board()->GetComponentMap().Find<CStandaloneDmaComponent>(1);
  ASSERT_NE(nullptr, pSecond_X);
  ClearRequestLog();
  PCIE_TRANSFER_FREQUENCY Frequency_X{};
  ASSERT_EQ(ZEPERR_NOERROR, pSecond_X->StartDMA(4096, nullptr, nullptr, 0, 0, 0, 1, 2, &Frequency_X)) << ErrorText();
  EXPECT_EQ(2u, CountRequests(IOCTL_ADD_DMA_REQUEST, Node(1)));
  EXPECT_EQ(0u, CountRequests(IOCTL_ADD_DMA_REQUEST, Node(0)));
}

TEST_F(QuarlFTwoDeviceServices, ChannelModeGoesToTheServingDevicesLocalChannel) {
  ASSERT_NO_FATAL_FAILURE(OpenCard());
  // Board RX 5 is the second device's RX 1.
  ASSERT_EQ(ZEPERR_NOERROR, Board()->SetChnMode(5, ZEP_CHANNEL_MODE_ASI)) << ErrorText();
  uint32_t Mode_UL = 0xDEADBEEF;
  ASSERT_TRUE(PeekProperty(Node(1), CStreamDrvIF::GetChnModePropertyIdx(1), &Mode_UL));
  EXPECT_EQ(1u, Mode_UL);
  ASSERT_TRUE(PeekProperty(Node(0), CStreamDrvIF::GetChnModePropertyIdx(5), &Mode_UL));
  EXPECT_EQ(0u, Mode_UL);
  EXPECT_EQ(static_cast<uint32_t>(ZEP_CHANNEL_MODE_ASI), Board()->GetChnMode(5));
  // Beyond both devices, and beyond the board: refused, nothing stored.
  EXPECT_EQ(static_cast<uint32_t>(ZEPERR_BADARG), Board()->SetChnMode(9, ZEP_CHANNEL_MODE_ASI));
  EXPECT_NE(static_cast<uint32_t>(ZEP_CHANNEL_MODE_ASI), Board()->GetChnMode(9));
  EXPECT_EQ(static_cast<uint32_t>(ZEPERR_BADARG), Board()->SetChnMode(12, ZEP_CHANNEL_MODE_ASI));
}

} // namespace
