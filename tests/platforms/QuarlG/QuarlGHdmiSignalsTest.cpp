// What the HDMI companion of simulated QuarlG boards derives from the
// system controller: the colour encoding, 3D layout and link of an input as
// the public detection reads them, the colour-space converter, the wait of
// an output for its clock, and the channel state a stop clears.

#include "platforms/QuarlG/QuarlGTestFixture.h"

#include "core/Boards/QuarlG/QuarlGBoard.h"
#include "core/Boards/QuarlG/QuarlGDvBoard.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"
#include "Repository/Dbg/DbgMask.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrv_RegistersMap.h"
#include "sim/control/SimDvControl.h"
#include "sim/models/QuarlG/SimQuarlG.h"
#include "support/StderrCapture.h"

#include <atomic>
#include <functional>
#include <iterator>
#include <cstring>
#include <chrono>
#include <string>
#include <thread>

namespace QuarlGHdmiSignals_NS {

using namespace SimQuarlG_NS;
using namespace SimBoardStore_NS;

constexpr uint32_t PROPERTY_CAPABILITIES = 338, PROPERTY_HDMI_WORD = 350;
constexpr uint32_t CAP_DEFERRED_CLOCK = 1u << 24, CAP_DV_INDEX_SHIFT = 1u << 30;
constexpr uint32_t GSTS_TX_CLOCK_READY = 1u << 13;
// The HDMI word of the simulated boards without bit 10, the controller's
// status structure: the link status cannot be read then.
constexpr uint32_t HDMI_WORD_WITHOUT_STATUS = 0x3;

class QuarlGHdmiSignalsTest : public QuarlGTest {
protected:
  // Model 99, input 0 plugged; the capability and HDMI words, when given,
  // replace the model's before the board opens.
  void OpenHdmiBoard(uint32_t Input_UL, uint32_t Capabilities_UL = CAPABILITIES_HDMI_ONLY, uint32_t HdmiWord_UL = 0) {
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:model=99"));
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), PROPERTY_CAPABILITIES, Capabilities_UL));
    if (HdmiWord_UL != 0) {
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), PROPERTY_HDMI_WORD, HdmiWord_UL));
    }
    ASSERT_NO_FATAL_FAILURE(Plug(Input_UL));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
  }
  static void Plug(uint32_t Input_UL) {
    ASSERT_TRUE(SimControl_NS::WithDvController(Node(), [&](SimDvController &Dv_X) {
      PlugHdmiInput(Dv_X.pInput_X[0], Input_UL);
    }));
  }
  // An infoframe of input 0: header {type, version, length} and payload,
  // with its checksum.
  static void ReceiveInfoFrame(SIM_DV_INFOFRAME Kind_E, bool Valid_B, const uint8_t (&pHeader_UB)[3],
                               std::initializer_list<uint8_t> Payload_X) {
    uint8_t pData_UB[32] = {};
    uint32_t Sum_UL = pHeader_UB[0] + pHeader_UB[1] + pHeader_UB[2];
    uint32_t n = 1;
    for (uint8_t b : Payload_X) {
      pData_UB[n++] = b;
      Sum_UL += b;
    }
    pData_UB[0] = static_cast<uint8_t>(0x100 - (Sum_UL & 0xFF));
    ASSERT_TRUE(SimControl_NS::SetDvInputInfoFrame(Node(), 0, Kind_E, Valid_B, pHeader_UB, pData_UB, n));
  }
  static void SetLink(uint8_t Lanes_UB, uint8_t Rate_UB, uint8_t Frl_UB) {
    ASSERT_TRUE(SimControl_NS::WithDvController(Node(), [&](SimDvController &Dv_X) {
      uint8_t *pLink_UB = Dv_X.pInput_X[0].pHdmiLink_UB;
      pLink_UB[0] = Lanes_UB;
      pLink_UB[1] = Rate_UB;
      pLink_UB[2] = Frl_UB;
    }));
  }
  void *OpenHdmiInput() {
    void *Rx = OpenStream(ZEP_ST_RX0, ZEP_DV_STPROC_JOINED);
    EXPECT_NE(nullptr, Rx);
    if (Rx != nullptr) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI)) << ErrorText();
    }
    return Rx;
  }
  CQuarlGDvBoard &Companion() { return *BoardAs<CQuarlGBoard>().GetQuarlGDvBoard(); }
};

constexpr uint8_t AVI_HEADER[3] = {0x82, 0x02, 0x0D};
constexpr uint8_t VS_HEADER[3] = {0x81, 0x01, 0x07};

// The AVI infoframe names the colour encoding, the vendor-specific one the
// 3D layout, and the link status its coding, lanes and rate; an input
// without them reads no encoding, 2D and TMDS.
TEST_F(QuarlGHdmiSignalsTest, InfoframesAndLinkOfAnInputAreDetected) {
  ASSERT_NO_FATAL_FAILURE(OpenHdmiBoard(SIM_QUARLG_HDMI_1080P60_RGB_AUDIO));
  void *Rx = OpenHdmiInput();
  ASSERT_NE(nullptr, Rx);
  // RGB of a CE format (VIC 16): limited range.
  EXPECT_EQ(uint32_t(ZEP_DV_CS_RGB_LIMITED), Detected(Rx, ZEP_DV_SP_CS));
  EXPECT_EQ(uint32_t(ZEP_DV_HDMI_3D_MODE_NONE), Detected(Rx, ZEP_DV_SP_3D_MODE));
  EXPECT_EQ(uint32_t(ZEP_DV_PHYSICAL_CODING_TMDS), Detected(Rx, ZEP_DV_SP_PHYSICAL_CODING));

  // HDMI video format 2 (3D) in byte 4, the 3D structure in the high
  // nibble of byte 5: frame packing (0), top-and-bottom (6), side-by-side
  // full (3).
  struct CASE {
    uint8_t Structure_UB;
    uint32_t Mode_UL;
  };
  for (const CASE &C_X : {CASE{0, ZEP_DV_HDMI_3D_MODE_FRAME}, CASE{6, ZEP_DV_HDMI_3D_MODE_TOP_BOTTOM},
                          CASE{3, ZEP_DV_HDMI_3D_MODE_SIDE_BY_SIDE}}) {
    ASSERT_NO_FATAL_FAILURE(ReceiveInfoFrame(SIM_DV_INFOFRAME_VS, true, VS_HEADER,
                                             {0x03, 0x0C, 0x00, 2u << 5, static_cast<uint8_t>(C_X.Structure_UB << 4)}));
    EXPECT_EQ(C_X.Mode_UL, Detected(Rx, ZEP_DV_SP_3D_MODE)) << int(C_X.Structure_UB);
  }
  // An FRL link of four lanes at 10 Gbit/s each.
  ASSERT_NO_FATAL_FAILURE(SetLink(4, 10, 1));
  EXPECT_EQ(uint32_t(ZEP_DV_PHYSICAL_CODING_FRL), Detected(Rx, ZEP_DV_SP_PHYSICAL_CODING));
  EXPECT_EQ(4u, Detected(Rx, ZEP_DV_SP_FRL_NUMBER_OF_LINKS));
  EXPECT_EQ(10u, Detected(Rx, ZEP_DV_SP_FRL_LINK_SPEED));

  // No AVI and no vendor-specific infoframe: no encoding, 2D; a TMDS link.
  ASSERT_NO_FATAL_FAILURE(ReceiveInfoFrame(SIM_DV_INFOFRAME_AVI, false, AVI_HEADER, {}));
  ASSERT_NO_FATAL_FAILURE(ReceiveInfoFrame(SIM_DV_INFOFRAME_VS, false, VS_HEADER, {}));
  ASSERT_NO_FATAL_FAILURE(SetLink(4, 10, 0));
  EXPECT_EQ(0xFFFFFFFFu, Detected(Rx, ZEP_DV_SP_CS));
  EXPECT_EQ(uint32_t(ZEP_DV_HDMI_3D_MODE_NONE), Detected(Rx, ZEP_DV_SP_3D_MODE));
  EXPECT_EQ(uint32_t(ZEP_DV_PHYSICAL_CODING_TMDS), Detected(Rx, ZEP_DV_SP_PHYSICAL_CODING));
  EXPECT_EQ(0u, Detected(Rx, ZEP_DV_SP_FRL_NUMBER_OF_LINKS));

  // YCbCr 4:2:2 with the extended colorimetry BT.2020 YCbCr.
  ASSERT_NO_FATAL_FAILURE(Plug(SIM_QUARLG_HDMI_2160P30_YUV422_10));
  EXPECT_EQ(uint32_t(ZEP_DV_CS_BT2020_YCBCR), Detected(Rx, ZEP_DV_SP_CS));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// An AVI infoframe that names no colour encoding ends the detection with
// the converter's 6 before the link status is asked for; a board whose
// controller has no status structure cannot tell its link (4), which the
// detection takes as a TMDS link.
TEST_F(QuarlGHdmiSignalsTest, TheDetectionStopsAtAnUnknownEncodingAndTakesAMissingLinkAsTmds) {
  ASSERT_NO_FATAL_FAILURE(
      OpenHdmiBoard(SIM_QUARLG_HDMI_1080P60_RGB_AUDIO, CAPABILITIES_HDMI_ONLY, HDMI_WORD_WITHOUT_STATUS));
  void *Rx = OpenHdmiInput();
  ASSERT_NE(nullptr, Rx);
  EXPECT_EQ(uint32_t(ZEP_DV_CS_RGB_LIMITED), Detected(Rx, ZEP_DV_SP_CS));
  EXPECT_EQ(uint32_t(ZEP_DV_PHYSICAL_CODING_TMDS), Detected(Rx, ZEP_DV_SP_PHYSICAL_CODING));
  EXPECT_EQ(0u, Detected(Rx, ZEP_DV_SP_FRL_NUMBER_OF_LINKS));

  // Extended colorimetry with the reserved code 7.
  ASSERT_NO_FATAL_FAILURE(ReceiveInfoFrame(SIM_DV_INFOFRAME_AVI, true, AVI_HEADER, {0x00, 0xC0, 0x70, 16}));
  Detected(Rx, ZEP_DV_SP_CS, ZEPERR_BADARG);
  const std::string Text = ErrorText();
  EXPECT_NE(std::string::npos, Text.find("AviInfoframe_X doesn't correspond to any color encoding\n")) << Text;
  EXPECT_EQ(std::string::npos, Text.find("RxGetLinkStatus")) << Text;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The converter is loaded only when the cable's colour space and the
// buffer's differ: the input's matrix or the output's second one, at the
// channel as given (not shifted), through the address and data registers.
TEST_F(QuarlGHdmiSignalsTest, TheColourConverterIsLoadedOnlyBetweenDifferentSpaces) {
  ASSERT_NO_FATAL_FAILURE(
      OpenHdmiBoard(SIM_QUARLG_HDMI_1080P60_RGB_AUDIO, CAPABILITIES_HDMI_ONLY | CAP_DV_INDEX_SHIFT));
  CQuarlGDvBoard &Dv_X = Companion();
  const uint32_t Bar_UL = QUARLG_BAR(99, HDMI_VIDEO_PROCESS_CSC_PARAM_ADDR);
  const uint32_t Offset_UL = QUARLG_OFFSET(99, HDMI_VIDEO_PROCESS_CSC_PARAM_ADDR);
  constexpr uint32_t UNTOUCHED = 0xA5A5;
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), Bar_UL, Offset_UL, UNTOUCHED));
  EXPECT_EQ(ZEPERR_NOERROR, Dv_X.DV_ConfigureCSC(true, 2, ZEP_DV_CS_RGB_FULL, ZEP_BUFPACK_VIDEO_RGB_32, true));
  EXPECT_EQ(UNTOUCHED, Register(Bar_UL, Offset_UL));
  // The last coefficient written has sub-address 11; channel 2 in bits 4-6,
  // the output's matrix in bit 7.
  EXPECT_EQ(ZEPERR_NOERROR, Dv_X.DV_ConfigureCSC(true, 2, ZEP_DV_CS_YUV709, ZEP_BUFPACK_VIDEO_RGB_32, true));
  EXPECT_EQ(0x20u | 11u, Register(Bar_UL, Offset_UL));
  EXPECT_EQ(ZEPERR_NOERROR, Dv_X.DV_ConfigureCSC(false, 2, ZEP_DV_CS_YUV709, ZEP_BUFPACK_VIDEO_RGB_32, true));
  EXPECT_EQ(0x80u | 0x20u | 11u, Register(Bar_UL, Offset_UL));
  // A packing without a colour space, a colour space the board does not know.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), Bar_UL, Offset_UL, UNTOUCHED));
  EXPECT_EQ(ZEPERR_BADARG, Dv_X.DV_ConfigureCSC(true, 2, ZEP_DV_CS_YUV709, 0xFFFF, true));
  EXPECT_EQ(ZEPERR_BADARG, Dv_X.DV_ConfigureCSC(true, 2, NB_ZEP_DV_CS, ZEP_BUFPACK_VIDEO_RGB_32, true));
  EXPECT_EQ(UNTOUCHED, Register(Bar_UL, Offset_UL));
}

// An output's configuration waits for the output clock only on a board
// with deferred clock configuration: ready at once or after a while is a
// success, never ready a time-out after six seconds. The configuration
// reaches the controller in every case.
TEST_F(QuarlGHdmiSignalsTest, AnOutputWaitsForItsClockOnlyWithDeferredConfiguration) {
  DV_TX_START_PARAM R_X{};
  R_X.DataFormat_E = CORE_DF_RGB_32;
  R_X.Timing_X = {148.5, 60, 2200, 1920, 88, 44, 1125, 1080, 4, 5, 0, 1, 1, 0, 0};
  R_X.CableColorEncoding_E = CORE_CE_RGB_FULL;
  R_X.VideoProcessing_B = 1;
  auto ClockReady = [](bool Ready_B) {
    const uint32_t Gsts_UL = PlatformTest_NS::PeekRegister(Node(), 1, 0);
    return SimControl_NS::PokeRegister(Node(), 1, 0,
                                       Ready_B ? Gsts_UL | GSTS_TX_CLOCK_READY : Gsts_UL & ~GSTS_TX_CLOCK_READY);
  };
  auto Configured = [] {
    uint32_t Word_UL = 0;
    EXPECT_TRUE(SimControl_NS::WithDvController(Node(), [&](SimDvController &Dv_X) {
      Word_UL = Dv_X.pOutput_X[0].pConfig_UL[0] | Dv_X.pOutput_X[0].pConfig_UL[1];
    }));
    return Word_UL != 0;
  };

  // Without deferred configuration a clock that never shows ready is not
  // waited for.
  ASSERT_NO_FATAL_FAILURE(OpenHdmiBoard(SIM_QUARLG_HDMI_UNPLUGGED));
  ASSERT_TRUE(ClockReady(false));
  EXPECT_EQ(ZEPERR_NOERROR, Companion().DV_TxSetVideoConfig(0, &R_X)) << ErrorText();
  EXPECT_TRUE(Configured());
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Companion().DV_TxSetVideoConfig(0, nullptr));
  CloseBoard();

  ASSERT_NO_FATAL_FAILURE(OpenHdmiBoard(SIM_QUARLG_HDMI_UNPLUGGED, CAPABILITIES_HDMI_ONLY | CAP_DEFERRED_CLOCK));
  ASSERT_TRUE(ClockReady(true));
  EXPECT_EQ(ZEPERR_NOERROR, Companion().DV_TxSetVideoConfig(0, &R_X)) << ErrorText();
  EXPECT_TRUE(Configured());
  // Ready after the first polls.
  ASSERT_TRUE(ClockReady(false));
  std::atomic<bool> Set_B{false};
  std::thread Later_X([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Set_B = ClockReady(true);
  });
  EXPECT_EQ(ZEPERR_NOERROR, Companion().DV_TxSetVideoConfig(0, &R_X)) << ErrorText();
  Later_X.join();
  EXPECT_TRUE(Set_B);
  // Never ready: the six-second budget runs out.
  ASSERT_TRUE(ClockReady(false));
  EXPECT_EQ(ZEPERR_TIMEOUT, Companion().DV_TxSetVideoConfig(0, &R_X));
}

// A channel start traces its entry and every way out, refusals included;
// an output start given no request answers 7 after the entry line alone.
TEST_F(QuarlGHdmiSignalsTest, ChannelStartsTraceTheirEntryAndExit) {
  ASSERT_NO_FATAL_FAILURE(OpenHdmiBoard(SIM_QUARLG_HDMI_UNPLUGGED));
  auto Count = [](const std::string &Trace, const std::string &Line) {
    size_t n = 0;
    for (size_t At_sz = Trace.find(Line); At_sz != std::string::npos; At_sz = Trace.find(Line, At_sz + 1))
      ++n;
    return n;
  };
  DV_RX_START_PARAM Rx_X{};
  Rx_X.DataFormat_E = CORE_DF_INVALID;
  DV_TX_START_PARAM Tx_X{};
  Tx_X.DataFormat_E = CORE_DF_YUV422_16;
  GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
  StderrCapture Capture;
  const uint32_t RxRefused_UL = Companion().DV_RxStart(0, &Rx_X);
  const uint32_t TxRefused_UL = Companion().DV_TxStart(0, &Tx_X);
  const uint32_t TxNull_UL = Companion().DV_TxStart(0, nullptr);
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_EQ(ZEPERR_BADARG, RxRefused_UL);
  EXPECT_EQ(ZEPERR_BADARG, TxRefused_UL);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, TxNull_UL);
  EXPECT_EQ(2u, Count(Trace, "[DV_RxStart] [QuarlGDvBoard:")) << Trace;
  EXPECT_EQ(3u, Count(Trace, "[DV_TxStart] [QuarlGDvBoard:")) << Trace;
  EXPECT_EQ(3u, Count(Trace, "] --> Entering \n")) << Trace;
  EXPECT_EQ(2u, Count(Trace, "] <-- Exiting \n")) << Trace;
}

// On a board that shifts DV channels, channel 1 is the controller's channel
// 0: a sent AVI infoframe names it in its first byte (and goes with the
// checksum of its bytes), a received one is read from it.
TEST_F(QuarlGHdmiSignalsTest, InfoframesTravelOnTheShiftedChannel) {
  ASSERT_NO_FATAL_FAILURE(
      OpenHdmiBoard(SIM_QUARLG_HDMI_1080P60_RGB_AUDIO, CAPABILITIES_HDMI_ONLY | CAP_DV_INDEX_SHIFT));
  CQuarlGDvBoard &Dv_X = Companion();
  _ZEP_DV_HDMI_AVI_INFOFRAME Avi_X;
  std::memset(&Avi_X, 0, sizeof(Avi_X));
  ASSERT_EQ(ZEPERR_NOERROR, Dv_X.DV_TxSetHDMIAVIInfo(1, &Avi_X, 0)) << ErrorText();
  uint32_t pSent_UL[3] = {0xEE, 0xEE, 0xEE};
  ASSERT_TRUE(SimControl_NS::WithDvController(Node(), [&](SimDvController &C_X) {
    std::memcpy(pSent_UL, C_X.pOutput_X[0].pAvi_UL, sizeof(pSent_UL));
  }));
  EXPECT_EQ(0u, pSent_UL[0] & 0xFF);                // channel
  EXPECT_EQ(0x0D0282u, pSent_UL[1] & 0xFFFFFF);     // type, version, length
  EXPECT_EQ(0x6Fu, pSent_UL[2] & 0xFF);             // checksum
  // The plugged input's payload: RGB, VIC 16 in byte 4.
  std::memset(&Avi_X, 0xEE, sizeof(Avi_X));
  ASSERT_EQ(ZEPERR_NOERROR, Dv_X.DV_RxGetHDMIAVIInfo(1, &Avi_X)) << ErrorText();
  uint8_t pRead_UB[13];
  std::memcpy(pRead_UB, &Avi_X, sizeof(pRead_UB));
  EXPECT_EQ(0, pRead_UB[0]);
  EXPECT_EQ(16, pRead_UB[3]);
  EXPECT_EQ(0, pRead_UB[12]);
}

// A refused controller request: the sink E-EDID read, the received
// infoframes and the link status each leave their line, ended by one line
// feed (no empty line after it).
TEST_F(QuarlGHdmiSignalsTest, RefusedReadsLeaveOneLineEach) {
  ASSERT_NO_FATAL_FAILURE(OpenHdmiBoard(SIM_QUARLG_HDMI_1080P60_RGB_AUDIO));
  CQuarlGDvBoard &Dv_X = Companion();
  uint8_t pEdid_UB[512] = {};
  uint32_t Size_UL = sizeof(pEdid_UB);
  _ZEP_DV_HDMI_AVI_INFOFRAME Avi_X{};
  _ZEP_DV_HDMI_VS_INFOFRAME Vs_X{};
  _DV_HDMI_RX_GET_LINK_STATUS Link_X{};
  struct CASE {
    const char *pCall_c;
    std::function<uint32_t()> Run;
  };
  const CASE Cases[] = {
      {"Dv_Tx_ReadEdid", [&] { return Dv_X.DV_TxReadEDID(0, pEdid_UB, &Size_UL); }},
      {"RxGetAviInfoframe", [&] { return Dv_X.DV_RxGetHDMIAVIInfo(0, &Avi_X); }},
      {"RxGetVendorSpecificInfoframe", [&] { return Dv_X.DV_RxGetHDMIVSInfo(0, &Vs_X); }},
      {"RxGetLinkStatus", [&] { return Dv_X.DV_GetRXHDMILinkStatus(0, &Link_X); }},
  };
  for (const CASE &C_X : Cases) {
    SCOPED_TRACE(C_X.pCall_c);
    Trelvane::Dbg::ClearErrorMessage();
    // Every board-mailbox and status-structure request fails in the driver.
    ASSERT_TRUE(SimControl_NS::InjectFault(SkelDrvProtocol_NS::IOCTL_MAILBOX, 0, SkelDrvProtocol_NS::DRV_STS_FAILED,
                                           -1, Node()));
    ASSERT_TRUE(SimControl_NS::InjectFault(SkelDrvProtocol_NS::IOCTL_BRAM_STATUS, 0,
                                           SkelDrvProtocol_NS::DRV_STS_FAILED, -1, Node()));
    EXPECT_NE(ZEPERR_NOERROR, C_X.Run());
    SimControl_NS::ClearFaults();
    const std::string Text = ErrorText();
    const size_t Line = Text.rfind(std::string(C_X.pCall_c) + " fail");
    ASSERT_NE(std::string::npos, Line) << Text;
    EXPECT_EQ(Text.find('\n', Line) + 1, Text.size()) << Text;
  }
}

// On the SDI and HDMI boards, which shift DV channels, the HDMI channel 1
// runs on the controller's channel 0, but the status bits and counters the
// driver keeps belong to the channel the stream names: stopping input 1 or
// output 1 clears the state of channel 1 and leaves channel 0's (the SDI
// channel's) alone.
TEST_F(QuarlGHdmiSignalsTest, AStopClearsTheStateOfTheChannelItStops) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:model=96:rx=2:tx=2"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CQuarlGDrvIF_NS::CQuarlGDrvIF *pDrvIF_X = BoardAs<CQuarlGBoard>().GetQuarlGDrvIF();
  CQuarlGDrvIF_NS::CQuarlGDvDrvIF *pDv_X = pDrvIF_X->GetQuarlGDvDrvIF();
  ASSERT_NE(nullptr, pDv_X);
  auto Property = [&](uint32_t Index_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_EQ(SkelDrvProtocol_NS::DRV_STS_SUCCESS, pDrvIF_X->DriverProperty_GetValue(Index_UL, &Value_UL));
    return Value_UL;
  };
  struct STATE {
    const char *pName_c;
    uint32_t (*Index)(uint32_t Channel_UL);
    uint32_t Set_UL, Cleared_UL;
  };
  const STATE RX_STATE[] = {
      {"RX status", [](uint32_t n) { return CStreamDrvIF::GetChnStsPropertyIdx(1, n); }, 0x3, 0x2},
  };
  const STATE TX_STATE[] = {
      {"TX status", [](uint32_t n) { return CStreamDrvIF::GetChnStsPropertyIdx(0, n); }, 0x7, 0x4},
      {"underruns", [](uint32_t n) { return CStreamDrvIF::GetChnUnderrunCntPropertyIdx(0, n); }, 5, 0},
      {"aborted DMAs", [](uint32_t n) { return CStreamDrvIF::GetChnDmaAbortedCntPropertyIdx(0, n); }, 6, 0},
      {"discarded", [](uint32_t n) { return CStreamDrvIF::GetChnDiscardedCntPropertyIdx(n); }, 7, 0},
  };
  auto Check = [&](const char *pStop_c, const STATE *pStates_X, size_t Count_sz, std::function<uint32_t()> Stop) {
    SCOPED_TRACE(pStop_c);
    for (size_t i = 0; i < Count_sz; ++i)
      for (uint32_t n : {0u, 1u})
        ASSERT_EQ(SkelDrvProtocol_NS::DRV_STS_SUCCESS, pDrvIF_X->DriverProperty_SetValue(pStates_X[i].Index(n), pStates_X[i].Set_UL));
    ASSERT_EQ(SkelDrvProtocol_NS::DRV_STS_SUCCESS, Stop()) << ErrorText();
    for (size_t i = 0; i < Count_sz; ++i) {
      SCOPED_TRACE(pStates_X[i].pName_c);
      EXPECT_EQ(pStates_X[i].Set_UL, Property(pStates_X[i].Index(0)));
      EXPECT_EQ(pStates_X[i].Cleared_UL, Property(pStates_X[i].Index(1)));
    }
  };
  Check("input 1", RX_STATE, std::size(RX_STATE),
        [&] { return pDv_X->Dv_Channel_Rx_Stop(1, _DV_RX_CHANNEL_STOP_PARAM{}); });
  Check("output 1", TX_STATE, std::size(TX_STATE),
        [&] { return pDv_X->Dv_Channel_Tx_Stop(1, _DV_TX_CHANNEL_STOP_PARAM{}); });
}

// A data-type change of an input the board does not have (negative or past
// the inputs) is refused with 6 and one refusal line, with no empty line
// after it; nothing reaches the command register.
TEST_F(QuarlGHdmiSignalsTest, ADataTypeChangeOfAMissingInputIsRefusedOnOneLine) {
  ASSERT_NO_FATAL_FAILURE(OpenHdmiBoard(SIM_QUARLG_HDMI_1080P60_RGB_AUDIO));
  CQuarlGDvBoard &Dv_X = Companion();
  const DV_RX_CHANGE_DATA_TYPE_PARAM Param_X = {1, 0};
  const std::function<uint32_t(int)> Calls[] = {[&](int Rx_i) { return Dv_X.DV_RxEnableDataType(Rx_i, &Param_X); },
                                                [&](int Rx_i) { return Dv_X.DV_RxDisableDataType(Rx_i, &Param_X); }};
  for (const auto &Call : Calls) {
    for (int Rx_i : {-1, 7}) {
      SCOPED_TRACE(Rx_i);
      Trelvane::Dbg::ClearErrorMessage();
      EXPECT_EQ(ZEPERR_BADARG, Call(Rx_i));
      const std::string Text = ErrorText();
      EXPECT_NE(std::string::npos, Text.find("Invalid Channel Index\n")) << Text;
      EXPECT_EQ(std::string::npos, Text.find("Invalid Channel Index\n\n")) << Text;
    }
  }
  // The receive start and stop and the transmit stop of a channel past the
  // board's refuse on one line too (the transmit start's refusal, like the
  // command-register lookup's, is followed by an empty line).
  CQuarlGDrvIF_NS::CQuarlGDvDrvIF *pDv_X = BoardAs<CQuarlGBoard>().GetQuarlGDrvIF()->GetQuarlGDvDrvIF();
  ASSERT_NE(nullptr, pDv_X);
  const std::pair<const char *, std::function<uint32_t()>> Refusals[] = {
      {"RX start", [&] { return pDv_X->Dv_Channel_Rx_Start(7, _DV_RX_CHANNEL_START_PARAM{}); }},
      {"RX stop", [&] { return pDv_X->Dv_Channel_Rx_Stop(7, _DV_RX_CHANNEL_STOP_PARAM{}); }},
      {"TX stop", [&] { return pDv_X->Dv_Channel_Tx_Stop(7, _DV_TX_CHANNEL_STOP_PARAM{}); }}};
  for (const auto &Refusal : Refusals) {
    SCOPED_TRACE(Refusal.first);
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(SkelDrvProtocol_NS::DRV_STS_BAD_ARG, Refusal.second());
    const std::string Text = ErrorText();
    EXPECT_NE(std::string::npos, Text.find("Invalid Channel Index\n")) << Text;
    EXPECT_EQ(std::string::npos, Text.find("Invalid Channel Index\n\n")) << Text;
  }
}

} // namespace QuarlGHdmiSignals_NS
