// The BrennA DisplayPort board on its simulated board, through the public
// calls: it opens as a DisplayPort board, reports the link status of its
// inputs and outputs, detects the pixel clock and colour encoding of a
// stream from its attributes, sends an output's audio configuration, and
// captures a plugged stream with its audio.

#include "core/Boards/BrennA/BrennADisplayPortBoard.h"
#include "sim/core/SimStreamState.h"
#include "sim/models/BrennA/SimBrennADp.h"
#include "sim/models/QuarlF/SimQuarlFHmi.h"
#include "platforms/BrennA/BrennATestFixture.h"
#include "Repository/Dbg/DbgMask.h"
#include "support/StderrCapture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>

namespace brenna_display_port_test {

namespace {

constexpr uint32_t FRAME_NS = 16666667;
constexpr uint32_t FEATURES_B = 344;

class BrennADisplayPortTest : public CBrennATest {
protected:
  BrennADisplayPortTest() : CBrennATest("brenna-dp", "zento-brenna-dp") {}
  void Plug(uint8_t Misc0_UB, uint8_t Misc1_UB) {
    WithController([&](SimBoardStore_NS::SimDvController &Dv_X) {
      SimBrennADp_NS::PlugInput(Dv_X.pInput_X[0], Misc0_UB, Misc1_UB);
    });
  }
  CBrennADisplayPortBoard &Board() { return BoardAs<CBrennADisplayPortBoard>(); }
};

} // namespace

TEST_F(BrennADisplayPortTest, OpensAsADisplayPortBoardWithItsPresetAndRefusals) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  uint32_t Type_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_BOARD_TYPE, &Type_UL)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_BOARDTYPE_ZENTO_DP), Type_UL);
  EXPECT_TRUE(Board().DV_SupportDisplayPort());
  EXPECT_NE(nullptr, Board().GetDvDisplayPortDrvIF());
  uint32_t Preset_UL = 0xAB;
  EXPECT_FALSE(Board().DV_GetEdidPreset(ZEP_DV_MODE_HDMI, ZEP_ST_RX0, &Preset_UL));
  EXPECT_EQ(0xABu, Preset_UL);
  EXPECT_FALSE(Board().DV_GetEdidPreset(ZEP_DV_MODE_DISPLAYPORT, ZEP_ST_RX0, nullptr));
  EXPECT_TRUE(Board().DV_GetEdidPreset(ZEP_DV_MODE_DISPLAYPORT, ZEP_ST_RX0, &Preset_UL));
  EXPECT_EQ(uint32_t(ZEP_DV_EEDID_DISPLAYPORT_1_2), Preset_UL);
  // The HDMI-only calls are refused with the board's driver named.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Board().DV_GetRXHDMILinkStatus(0, nullptr));
  EXPECT_NE(std::string::npos, ErrorText().find("FRL not supported on zento-brenna-dp board")) << ErrorText();
  _ZEP_DV_HDMI_AVI_INFOFRAME Avi_X{};
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Board().DV_RxGetHDMIAVIInfo(0, &Avi_X));
}

TEST_F(BrennADisplayPortTest, LinkStatusOfInputsAndOutputs) {
  struct CASE {
    const char *pName_c;
    uint32_t StreamType_UL;
    uint32_t Word_UL; // the controller's first link word
    _ZEP_DV_DPLINKSTATUS Expected_X;
  };
  const CASE CASES[] = {
      {"input at 2.7 Gbps, first flag", ZEP_ST_RX0, 0x03 | 1u << 8 | 10u << 16, {20, 0x03, 1, 0, 1}},
      {"input at 1.62 Gbps, second flag", ZEP_ST_RX0, 0x01 | 1u << 9 | 6u << 16, {20, 0x01, 0, 1, 0}},
      {"input at an unlisted rate", ZEP_ST_RX0, 30u << 16, {20, 0, 0, 0, 3}},
      // An output has one flag, given in both words.
      {"output at 5.4 Gbps", ZEP_ST_TX0, 0x01 | 1u << 8 | 20u << 16, {20, 0x01, 1, 1, 2}},
  };
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  for (const CASE &C : CASES) {
    WithController([&](SimBoardStore_NS::SimDvController &Dv_X) {
      Dv_X.pInput_X[0].pDpLink_UL[0] = C.Word_UL;
      Dv_X.pOutput_X[0].pDpLink_UL[0] = C.Word_UL;
    });
    _ZEP_DV_DPLINKSTATUS S_X{};
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetDPLinkStatusEx(mBoard, static_cast<ZEP_STREAMTYPE>(C.StreamType_UL), &S_X)) << C.pName_c << ErrorText();
    EXPECT_EQ(0, std::memcmp(&C.Expected_X, &S_X, sizeof(S_X)))
        << C.pName_c << ": " << S_X.Size << " " << S_X.LinkStatus << " " << S_X.LinkFlagA << " " << S_X.LinkFlagB
        << " " << S_X.LinkRate;
  }
  static_assert(sizeof(_ZEP_DV_DPLINKSTATUS) == 20, "five words");
  // A null record, and a channel the controller refuses.
  EXPECT_EQ(ZEPERR_BADARG, Board().DV_GetDPLinkStatus(true, 0, nullptr));
  EXPECT_NE(std::string::npos, ErrorText().find("A pointer is NULL: pLinkStatus_E = 0")) << ErrorText();
  _ZEP_DV_DPLINKSTATUS S_X{};
  EXPECT_NE(ZEPERR_NOERROR, Board().DV_GetDPLinkStatus(false, 9, &S_X));
  EXPECT_NE(std::string::npos, ErrorText().find("GetDvDisplayPortDrvIF()->DvDisplayPort_Tx_GetLinkStatus failed!"))
      << ErrorText();
}

TEST_F(BrennADisplayPortTest, WithoutTheDisplayPortCapabilityTheLinkStatusIsRefused) {
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), FEATURES_B, SimBrennADp_NS::FEATURES_B & ~(1u << 5)));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  EXPECT_EQ(nullptr, Board().GetDvDisplayPortDrvIF());
  _ZEP_DV_DPLINKSTATUS S_X{};
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Board().DV_GetDPLinkStatus(true, 0, &S_X));
  // The capability question gives the refusal, once.
  const std::string Refusal = ErrorText();
  const std::string Reason = "DisplayPort not supported on zento-brenna-dp board\n\n";
  ASSERT_NE(std::string::npos, Refusal.find(Reason)) << Refusal;
  EXPECT_EQ(Refusal.find(Reason), Refusal.rfind(Reason)) << Refusal;
  // The capability's refusal text ends with two line feeds.
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(0u, Board().DV_SupportDisplayPort());
  const std::string Text = ErrorText();
  ASSERT_GE(Text.size(), 8u);
  EXPECT_EQ("board\n\n", Text.substr(Text.size() - 7)) << Text;
  Trelvane::Dbg::ClearErrorMessage();
  // A null record is refused the same way once the capability is missing.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Board().DV_GetDPLinkStatus(true, 0, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GetDPLinkStatusEx(mBoard, ZEP_ST_RX0, &S_X));
  ZEP_DV_AUDIO_INFOFRAME Frame_X{};
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Board().DV_TxSetAudioConfig(0, Frame_X));
  EXPECT_NE(std::string::npos, ErrorText().find("DisplayPort not supported on zento-brenna-dp board")) << ErrorText();
}

TEST_F(BrennADisplayPortTest, PixelClockAndColourEncodingFromTheStreamAttributes) {
  ASSERT_NO_FATAL_FAILURE(Plug(0x3A, 0x00));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  // Through the controller: M/N = 11/40 of the link symbol clock of code 20
  // (20 x 27 MHz), the plugged 1080p60's own pixel clock.
  DV_RX_DETECTED_DIGITAL_INFO Info_X{};
  ASSERT_EQ(ZEPERR_NOERROR, Board().DV_RxDetectDigitalInfo(0, &Info_X)) << ErrorText();
  EXPECT_DOUBLE_EQ(148.5, Info_X.PxlClk_d);
  EXPECT_EQ(uint32_t(CORE_CE_YUV_709), Info_X.ColorEncoding_E);
  EXPECT_EQ(1920u, Info_X.Width_UL);

  struct CASE {
    const char *pName_c;
    uint8_t Misc0_UB, Misc1_UB;
    uint32_t M_UL, N_UL, Code_UL;
    double PixelClock_d;
    uint32_t Encoding_UL;
  };
  constexpr uint32_t UNCHANGED = 0xEE;
  const CASE CASES[] = {
      {"RGB full range at half the 2.7 Gbps clock", 0x20, 0x00, 1, 2, 10, 135.0, CORE_CE_RGB_FULL},
      {"Y only: an encoding without a library value", 0x20, 0x80, 3, 4, 6, 121.5, UNCHANGED},
      {"unknown attributes", 0xFE, 0x00, 1, 1, 20, 540.0, UNCHANGED},
      {"no ratio yet (N = 0): no pixel clock", 0x20, 0x00, 5, 0, 20, 0.0, CORE_CE_RGB_FULL},
  };
  for (const CASE &C : CASES) {
    _DV_RX_GET_CHANNEL_STATUS S_X{};
    S_X.ScanFlags_UB = C.Misc0_UB;
    S_X.Status2_UB = C.Misc1_UB;
    S_X.HorizontalPorches_UL = C.M_UL;
    S_X.VerticalPorches_UL = C.N_UL;
    S_X.PixelClock_UL = C.Code_UL;
    DV_RX_DETECTED_DIGITAL_INFO I_X{};
    I_X.ColorEncoding_E = UNCHANGED;
    I_X.Mode3D_UL = 7;
    I_X.DualLink_B = 1;
    Trelvane::Dbg::ClearErrorMessage();
    ASSERT_EQ(ZEPERR_NOERROR, Board().DV_RxDetectInterfaceDependantDigitalInfo(0, S_X, &I_X)) << C.pName_c;
    EXPECT_DOUBLE_EQ(C.PixelClock_d, I_X.PxlClk_d) << C.pName_c;
    EXPECT_EQ(C.Encoding_UL, I_X.ColorEncoding_E) << C.pName_c;
    EXPECT_EQ(0u, I_X.Mode3D_UL) << C.pName_c;
    EXPECT_EQ(0u, I_X.DualLink_B) << C.pName_c;
    EXPECT_EQ(C.Encoding_UL == UNCHANGED,
              ErrorText().find("Misc0_UB & Misc1_UB don't correspond to any color encoding") != std::string::npos)
        << C.pName_c << ErrorText();
  }
  EXPECT_EQ(ZEPERR_BADARG, Board().DV_RxDetectInterfaceDependantDigitalInfo(0, _DV_RX_GET_CHANNEL_STATUS{}, nullptr));
}

TEST_F(BrennADisplayPortTest, SendsTheAudioConfigurationOfAnOutput) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ZEP_DV_AUDIO_INFOFRAME Frame_X{};
  Frame_X.ChannelCount = 7;     // 8 channels
  Frame_X.SamplingFrequency = 5; // 96 kHz
  Frame_X.SpeakerPlacement = 0x13;
  ASSERT_EQ(ZEPERR_NOERROR, Board().DV_TxSetAudioConfig(1, Frame_X)) << ErrorText();
  const SimBoardStore_NS::SimDvOutput Out_X = Controller().pOutput_X[1];
  EXPECT_EQ(96000u, Out_X.pAudioConfig_UL[0]);
  EXPECT_EQ(8u, Out_X.pAudioConfig_UL[1]);
  EXPECT_EQ(0x13u << 16, Out_X.pAudioConfig_UL[2]);
  // Code 0 of both fields: refer to the stream, sent as 0.
  ASSERT_EQ(ZEPERR_NOERROR, Board().DV_TxSetAudioConfig(1, ZEP_DV_AUDIO_INFOFRAME{})) << ErrorText();
  EXPECT_EQ(0u, Controller().pOutput_X[1].pAudioConfig_UL[0]);
  EXPECT_EQ(0u, Controller().pOutput_X[1].pAudioConfig_UL[1]);
}

TEST_F(BrennADisplayPortTest, CapturesAPluggedStreamWithItsAudio) {
  ASSERT_NO_FATAL_FAILURE(Plug(0x20, 0x00));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenRx();
  ASSERT_NE(nullptr, Rx);
  uint32_t Mode_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Rx, ZEP_DV_SP_MODE, 1, &Mode_UL)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_DV_MODE_DISPLAYPORT), Mode_UL);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_DISPLAYPORT));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetTimingStreamProperties(Rx, ZEP_DV_STD_SMPTE, 1920, 1080, 60, 0)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB_24));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  SimControl_NS::AdvanceClockNs(4ull * FRAME_NS);
  uint64_t Previous_ULL = 0;
  int64_t PreviousUs_LL = 0;
  for (int n = 0; n < 2; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
    // The input runs at its picture's rate (its M/N of the link clock):
    // one frame of 60 Hz from slot to slot.
    int64_t Us_LL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSystemTime(Slot, &Us_LL)) << ErrorText();
    if (n > 0) {
      EXPECT_NEAR(16666.7, double(Us_LL - PreviousUs_LL), 1.0);
    }
    PreviousUs_LL = Us_LL;
    uint8_t *pVideo_UB = nullptr, *pAudio_UB = nullptr;
    uint32_t VideoSize_UL = 0, AudioSize_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_VIDEO, &pVideo_UB, &VideoSize_UL)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_AUDIO, &pAudio_UB, &AudioSize_UL)) << ErrorText();
    ASSERT_EQ(1920u * 1080u * 3u, VideoSize_UL);
    uint32_t First_UL = 0, Sample_UL = 0;
    std::memcpy(&First_UL, pVideo_UB, 4);
    const uint64_t Frame_ULL = First_UL / 0x01000193u;
    if (n > 0) {
      EXPECT_EQ(Previous_ULL + 1, Frame_ULL) << "no frame lost";
    }
    Previous_ULL = Frame_ULL;
    // 800 stereo samples of the same frame.
    ASSERT_EQ(2u * 800u * 4u, AudioSize_UL);
    std::memcpy(&Sample_UL, pAudio_UB + AudioSize_UL - 4, 4);
    EXPECT_EQ(SimQuarlFHmi_NS::AudioSample(Frame_ULL, 2 * 800 - 1), Sample_UL);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    SimControl_NS::AdvanceClockNs(FRAME_NS);
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// Each refused DV call leaves one line in the error text, the call named
// and the board's driver too, and answers ZEPERR_INVALIDHANDLE.
TEST_F(BrennADisplayPortTest, RefusedDvCallsLeaveOneLineEach) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  _ZEP_DV_HDMI_VS_INFOFRAME Vs_X{};
  _ZEP_DV_HDMI_HDR_INFOFRAME Hdr_X{};
  int32_t Status_i = 0;
  struct CASE {
    const char *pText_c, *pOperation_c;
    std::function<uint32_t()> Call;
  };
  const CASE CASES[] = {
      {"RX shift", "DV_RxShift", [&] { return Board().DV_RxShift(0, 1, 1); }},
      {"Get VS infoframe", "DV_RxGetHDMIVSInfo", [&] { return Board().DV_RxGetHDMIVSInfo(0, &Vs_X); }},
      {"FRL", "DV_GetRXHDMILinkStatus", [&] { return Board().DV_GetRXHDMILinkStatus(0, nullptr); }},
      {"HDR", "DV_RxGetHDMIHDRStatus", [&] { return Board().DV_RxGetHDMIHDRStatus(0, &Status_i); }},
      {"Set HDR infoframe", "DV_TxSetHDMIHDRInfo", [&] { return Board().DV_TxSetHDMIHDRInfo(1, &Hdr_X, 0); }},
  };
  for (const CASE &C : CASES) {
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, C.Call()) << C.pText_c;
    const std::string Text = ErrorText();
    // The line names the operation asked, not the helper that refused it.
    EXPECT_EQ(0u, Text.find(std::string("[") + C.pOperation_c + "] [")) << Text;
    EXPECT_NE(std::string::npos, Text.find(std::string(C.pText_c) + " not supported on zento-brenna-dp board\n"))
        << Text;
    EXPECT_EQ(std::string::npos, Text.find("board\n\n")) << Text;
  }
}

// A colour space the receiver cannot convert to its packing is refused with
// that cause alone: the board's HDMI question, asked on the way, leaves no
// line (this board has none).
TEST_F(BrennADisplayPortTest, ARefusedColourSpaceNamesItsOwnCause) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenRx();
  ASSERT_NE(nullptr, Rx);
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), ZEP_SetStreamProperty(Rx, ZEP_DV_SP_CS, 0xFF));
  const std::string Text = ErrorText();
  EXPECT_EQ(1, std::count(Text.begin(), Text.end(), '\n')) << Text;
  EXPECT_NE(std::string::npos, Text.find("] Invalid color space (000000ffh) for buffer packing (")) << Text;
}

// A receiver captures no 10-bit 4:4:4: the board does not announce it, and
// where a driver announces it all the same (poked here), the start is
// refused with the combination named, before anything reaches the driver.
TEST_F(BrennADisplayPortTest, RefusesACaptureInAPackingTheReceiverCannotWrite) {
  ASSERT_NO_FATAL_FAILURE(Plug(0x20, 0x00));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  int Announced_i = -1;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapBufferPacking(mBoard, ZEP_BUFPACK_VIDEO_RGB444_10_LSB_PAD, &Announced_i));
  EXPECT_EQ(0, Announced_i);
  CloseBoard();
  // Packing 31 is bit 0 of the second packing property.
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), SkelDrvProtocol_NS::DRVPROP_TX_BUFFER_PACKINGS, 0x1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenRx();
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_DISPLAYPORT));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetTimingStreamProperties(Rx, ZEP_DV_STD_SMPTE, 1920, 1080, 60, 0)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR,
            ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB444_10_LSB_PAD));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_BADARG, ZEP_StartStream(Rx));
  const std::string Text = ErrorText();
  EXPECT_NE(std::string::npos, Text.find("Unsupported combination (padding 0, color space 0, color sampling "
                                         "00000001h, color depth 00000002h)\n"))
      << Text;
  EXPECT_EQ(std::string::npos, Text.find("NoPaddingBigEndian")) << Text;
  // The refused start still writes its exit line.
  GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
  StderrCapture Capture;
  EXPECT_EQ(ZEPERR_BADARG, ZEP_StartStream(Rx));
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  std::istringstream Lines(Trace);
  int Entries_i = 0, Exits_i = 0;
  for (std::string Line; std::getline(Lines, Line);)
    if (Line.find("[DV_RxStart]") != std::string::npos) {
      Entries_i += Line.find("--> Entering") != std::string::npos;
      Exits_i += Line.find("<-- Exiting") != std::string::npos;
    }
  EXPECT_EQ(1, Entries_i) << Trace;
  EXPECT_EQ(1, Exits_i) << Trace;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// Interlacing is bit 2 of the input's status flags; the next byte holds the
// stream's MISC0 attributes, whose bit 2 marks YCbCr 4:4:4, not a scan.
TEST_F(BrennADisplayPortTest, InterlacingComesFromTheStatusFlagsNotTheStreamAttributes) {
  ASSERT_NO_FATAL_FAILURE(Plug(0x24, 0x00));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenRx();
  ASSERT_NE(nullptr, Rx);
  EXPECT_EQ(0u, Detected(Rx, ZEP_DV_SP_INTERLACED));
  // Status word 2: the flags in bits 8 to 15.
  WithController([](SimBoardStore_NS::SimDvController &Dv_X) { Dv_X.pInput_X[0].StatusWord(2) |= 0x04u << 8; });
  EXPECT_EQ(1u, Detected(Rx, ZEP_DV_SP_INTERLACED));
  DV_RX_DETECTED_DIGITAL_INFO Info_X{};
  ASSERT_EQ(ZEPERR_NOERROR, Board().DV_RxDetectDigitalInfo(0, &Info_X)) << ErrorText();
  EXPECT_EQ(1u, Info_X.Interlaced_B);
  EXPECT_EQ(1920u, Info_X.Width_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

} // namespace brenna_display_port_test
