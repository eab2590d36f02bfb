// SDI on simulated QuarlG boards: the channel programming as the kernel
// driver sees it (shadow registers and the latch pulse), the transmit command
// words, the receiver status decoding, and capture of what the looped-back
// transmitter plays, with its ancillary data and the LTC.

#include "QuarlGTestFixture.h"

#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiPayloadId.h"
#include "core/Boards/QuarlG/QuarlGSdiBoard.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/ISdiBrd.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"
#include "sim/core/SimStreamState.h"
#include "sim/models/QuarlG/SimQuarlG.h"

#include <cstring>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using namespace CQuarlGDrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;
using SimState_NS::SimStreamDevice;

namespace {

// One shadow-register request as the driver received it.
struct SHADOW_REQUEST {
  uint32_t Operation_UL, Index_UL, Value_UL;
  bool operator==(const SHADOW_REQUEST &O_X) const {
    return std::tie(Operation_UL, Index_UL, Value_UL) == std::tie(O_X.Operation_UL, O_X.Index_UL, O_X.Value_UL);
  }
};
std::ostream &operator<<(std::ostream &Os, const SHADOW_REQUEST &R_X) {
  return Os << "{op " << R_X.Operation_UL << ", shadow " << R_X.Index_UL << ", 0x" << std::hex << R_X.Value_UL
            << std::dec << "}";
}

// The shadow-register writes of the log (reads left out).
std::vector<SHADOW_REQUEST> ShadowWrites() {
  std::vector<SHADOW_REQUEST> Writes_X;
  for (const CSimRequestLogEntry &E_X : RequestLog())
    if (E_X.Code_UL == IOCTL_SHADOW_REGISTER && E_X.pWord_UL[1] != SHADOWREG_OP_GET)
      Writes_X.push_back({E_X.pWord_UL[1], E_X.pWord_UL[2], E_X.pWord_UL[3]});
  return Writes_X;
}

constexpr uint32_t SET = SHADOWREG_OP_SET, SET_BITS = SHADOWREG_OP_SET_BITS, CLR_BITS = SHADOWREG_OP_CLR_BITS,
                   SET_MASK = SHADOWREG_OP_SET_MASK;
constexpr uint32_t STD_1080I50 = 2;

class QuarlGSdiTest : public QuarlGTest {};

TEST_F(QuarlGSdiTest, ReceiverStartAndStopAreShadowWritesEndedByTheLatchPulse) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:std=2"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_VIDEO);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  // The interface scenario (HD: code 1) with its latch; the first stream
  // of the board leaves the low-latency data-block bit (0x40) clear; the
  // data types the stream keeps (video) and mutes (none), each with its
  // latch; then the start:
  // interrupts, the active width, the command word, the latch. The command
  // keeps the scenario and the video bit and adds channel and frame enable
  // and the 8-bit 4:2:2 packing (code 0).
  const uint32_t Command_UL = 0x01000000 | 0x1 | 0x2 | 0x4;
  const SHADOW_REQUEST LATCH = {SET_BITS, 1, 0x4}, UNLATCH = {CLR_BITS, 1, 0x4};
  const std::vector<SHADOW_REQUEST> Start_X = {{SET_MASK, 21, 0x01000000},
                                               LATCH,
                                               UNLATCH,
                                               {CLR_BITS, 1, 0x40},
                                               {SET_BITS, 21, 0x4},
                                               LATCH,
                                               UNLATCH,
                                               {CLR_BITS, 21, 0},
                                               LATCH,
                                               UNLATCH,
                                               {SET_BITS, 2, 0xA},
                                               {SET, 38, 1920},
                                               {SET, 21, Command_UL},
                                               LATCH,
                                               UNLATCH};
  EXPECT_EQ(Start_X, ShadowWrites());
  // The model made the command effective at the latch only.
  EXPECT_EQ(Command_UL, Register(1, SimQuarlG_NS::LATCHED_RX_CMD));
  ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx)) << ErrorText();
  // The stop clears the whole command, the scenario included.
  const std::vector<SHADOW_REQUEST> Stop_X = {{CLR_BITS, 2, 0xA}, {SET, 21, 0}, {SET, 38, 0}, LATCH, UNLATCH};
  const std::vector<SHADOW_REQUEST> Writes_X = ShadowWrites();
  ASSERT_GE(Writes_X.size(), Stop_X.size());
  EXPECT_EQ(Stop_X, std::vector<SHADOW_REQUEST>(Writes_X.begin(), Writes_X.begin() + Stop_X.size()));
  EXPECT_EQ(0u, Register(1, SimQuarlG_NS::LATCHED_RX_CMD));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The SDI sub-interface of a driver interface opened on the test's board.
class QuarlGSdiDrvIFTest : public QuarlGTest {
protected:
  void SetUp() override {
    QuarlGTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
    mpDrvIF_X = std::make_unique<CQuarlGDrvIF>(BoardDescription{});
    ASSERT_NE(nullptr, mpDrvIF_X->GetQuarlGSdiDrvIF());
  }
  void TearDown() override {
    mpDrvIF_X.reset();
    QuarlGTest::TearDown();
  }
  CQuarlGSdiDrvIF &Sdi() { return *mpDrvIF_X->GetQuarlGSdiDrvIF(); }
  std::unique_ptr<CQuarlGDrvIF> mpDrvIF_X;
};

TEST_F(QuarlGSdiDrvIFTest, TransmitCommandWords) {
  struct CASE {
    const char *pWhat_c;
    uint32_t Scenario_UL, Std_UL, Format_UL, DataType_UL;
    uint32_t Preload_B, Padding_UL, Crc_B, Genlock_B, FrameAccurate_B, Vpid_B, Llm_UL;
    uint32_t Status_UL, Command_UL;
    const char *pError_c;
  };
  constexpr uint32_t BASE = 0x1 | 0x2 | 0x80000000; // channel, frame, timing reset released
  constexpr uint32_t NO_CRC = 0x1000000;
  const CASE Cases_X[] = {
      {"HD joined 8-bit", 1, STD_1080I50, 0, 7, 0, 0, 1, 0, 0, 0, 0, 0, BASE | 0x4 | 0x8, nullptr},
      {"SD disjoined video, CRC computed by the board", 0, 6, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0,
       BASE | NO_CRC | 1u << 28 | 1u << 6 | 0x4, nullptr},
      {"3G level A ancillary only", 2, 21, 0, 5, 0, 0, 1, 0, 0, 0, 0, 0, BASE | 2u << 28 | 0x8, nullptr},
      {"4x HD quadrant keeps mode 0", 11, 48, 0, 3, 0, 0, 1, 0, 0, 0, 0, 0, BASE | 0x4, nullptr},
      {"12G", 24, 48, 2, 3, 0, 0, 1, 0, 0, 0, 0, 0, BASE | 5u << 28 | 1u << 6 | 0x4, nullptr},
      {"raw in 10 bits", 1, STD_1080I50, 2, 9, 0, 0, 1, 0, 0, 0, 0, 0, BASE | 1u << 6 | 0x10, nullptr},
      {"preload, genlock, padding, payload identifier, field mode", 1, STD_1080I50, 0, 3, 1, 5, 1, 1, 0, 1, 1, 0,
       BASE | 0x20 | 5u << 16 | 0x8000000 | 0x2000000 | 0x1000 | 0x4, nullptr},
      {"frame-accurate start leaves the channel to the driver", 1, STD_1080I50, 0, 3, 0, 0, 1, 0, 1, 0, 0, 0,
       (BASE & ~0x1u) | 0x4, nullptr},
      {"RGB 32 converts", 1, STD_1080I50, 8, 3, 0, 0, 1, 0, 0, 0, 0, 0, BASE | 6u << 6 | 0x8000 | 0x4, nullptr},
      {"raw needs 10-bit 4:2:2", 1, STD_1080I50, 0, 9, 0, 0, 1, 0, 0, 0, 0, DRV_STS_BAD_ARG, 0xFEEDu,
       "Data format must be set to CORE_DATA_FORMAT_YUV422_10 when the type is DATA_TYPE_RAW"},
      {"4:4:4 10-bit is not played", 1, STD_1080I50, 6, 3, 0, 0, 1, 0, 0, 0, 0, DRV_STS_BAD_ARG, 0xFEEDu,
       "Invalid data format"},
      {"unknown data type", 1, STD_1080I50, 0, 11, 0, 0, 1, 0, 0, 0, 0, DRV_STS_BAD_ARG, 0xFEEDu, "Invalid data type"},
  };
  for (const CASE &C_X : Cases_X) {
    SCOPED_TRACE(C_X.pWhat_c);
    _SDI_TX_CHANNEL_START_PARAM P_X{};
    P_X.Scenario_E = C_X.Scenario_UL;
    P_X.VideoStd_E = C_X.Std_UL;
    P_X.DataFormat_E = C_X.Format_UL;
    P_X.DataType_UL = C_X.DataType_UL;
    P_X.Preload_B = C_X.Preload_B;
    P_X.PaddingSize_UL = C_X.Padding_UL;
    P_X.InsertCrc_B = C_X.Crc_B;
    P_X.Genlock_B = C_X.Genlock_B;
    P_X.FrameAccurate_B = C_X.FrameAccurate_B;
    P_X.OverwriteVpid_B = C_X.Vpid_B;
    P_X.LowLatencyMode_E = C_X.Llm_UL;
    Trelvane::Dbg::ClearErrorMessage();
    uint32_t Command_UL = 0xFEED;
    EXPECT_EQ(C_X.Status_UL, Sdi().FillTxCmd(P_X, &Command_UL));
    EXPECT_EQ(C_X.Command_UL, Command_UL) << std::hex << Command_UL;
    if (C_X.pError_c) {
      EXPECT_NE(std::string::npos, ErrorText().find(C_X.pError_c)) << ErrorText();
    }
  }
  // The extension: links - 1, the scenario code, the coupling.
  _SDI_TX_CHANNEL_START_PARAM P_X{};
  P_X.CoupledLinks_UL = 4;
  P_X.Scenario_E = 13;
  P_X.CoupledMode_UL = 2;
  uint32_t Extension_UL = 0;
  EXPECT_EQ(0u, Sdi().FillTxCmdExt(P_X, &Extension_UL));
  EXPECT_EQ(0x3u | 6u << 4 | 2u << 2, Extension_UL);
  P_X.Scenario_E = 6; // HD dual link has no command code
  Extension_UL = 0;
  EXPECT_EQ(static_cast<uint32_t>(DRV_STS_BAD_ARG), Sdi().FillTxCmdExt(P_X, &Extension_UL));
  // The overwrite request (the word after the channel index) has its own
  // bit beside the insertion's.
  _SDI_TX_CHANNEL_START_PARAM O_X{};
  O_X.Scenario_E = 1;
  O_X.VideoStd_E = STD_1080I50;
  O_X.DataType_UL = 3;
  O_X.InsertCrc_B = 1;
  O_X.Reserved_UL = 1;
  uint32_t Command_UL = 0;
  EXPECT_EQ(0u, Sdi().FillTxCmd(O_X, &Command_UL));
  EXPECT_EQ(BASE | 0x4 | 0x4000000u, Command_UL) << std::hex << Command_UL;
}

// Receiver 0, transmitter 0 and the delay-line transmitter 4 have command
// registers; another channel gets the bad index after its error line, and
// the register writers refuse a channel they do not have without a request.
TEST_F(QuarlGSdiDrvIFTest, CommandRegistersOfTheChannelsAndTheirBounds) {
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(21u, CQuarlGSdiDrvIF::GetRxCmdIdx(0));
  EXPECT_EQ(38u, CQuarlGSdiDrvIF::GetRxCmdExtIdx(0));
  EXPECT_EQ(6u, CQuarlGSdiDrvIF::GetTxCmdIdx(0));
  EXPECT_EQ(10u, CQuarlGSdiDrvIF::GetTxCmdIdx(4));
  EXPECT_EQ(50u, CQuarlGSdiDrvIF::GetTxCmdExtIdx(0));
  EXPECT_EQ(54u, CQuarlGSdiDrvIF::GetTxCmdExtIdx(4));
  struct REFUSED {
    uint32_t Index_UL;
    const char *pLine_c;
  };
  for (const REFUSED &R_X : {REFUSED{CQuarlGSdiDrvIF::GetTxCmdIdx(1), "Unsupported channel index (00000001h)\n\n"},
                             REFUSED{CQuarlGSdiDrvIF::GetTxCmdExtIdx(2), "Unsupported channel index (00000002h)\n\n"},
                             REFUSED{CQuarlGSdiDrvIF::GetRxCmdExtIdx(1), "Unsupported channel index (00000001h)\n\n"},
                             REFUSED{CQuarlGSdiDrvIF::GetRxCmdIdx(3), "Unsupported RX index (00000003h)\n\n"}}) {
    EXPECT_EQ(0xFFFFFFFFu, R_X.Index_UL);
    EXPECT_NE(std::string::npos, ErrorText().find(R_X.pLine_c)) << ErrorText();
  }
  ClearRequestLog();
  EXPECT_EQ(0u, Sdi().SetTxCmdReg(11, 0x5));
  uint32_t Word_UL = 0;
  for (uint32_t Status_UL : {Sdi().SetTxCmdReg(12, 1), Sdi().SetBitTxImrReg(8, 1), Sdi().ClrBitTxImrReg(8, 1),
                             Sdi().GetRxCmdReg(1, &Word_UL), Sdi().SetBitRxCmdReg(1, 1), Sdi().ClrBitRxCmdReg(1, 1)})
    EXPECT_EQ(static_cast<uint32_t>(DRV_STS_BAD_ARG), Status_UL);
  EXPECT_EQ((std::vector<SHADOW_REQUEST>{{SET, 17, 0x5}}), ShadowWrites());
  EXPECT_EQ(1u, RequestLog().size());
  // A latch whose set fails sends no clear.
  ClearRequestLog();
  ASSERT_TRUE(InjectFault(IOCTL_SHADOW_REGISTER, 0, DRV_STS_FAILED, 1, Node()));
  EXPECT_EQ(static_cast<uint32_t>(DRV_STS_FAILED), Sdi().LatchRTXCommands());
  EXPECT_LE(RequestLog().size(), 1u);
  ClearFaults();
}

// Stopping the delay-line transmitter of a board with one physical
// transmitter: the line, then the rest of the stop all the same (its
// extension word stays).
TEST_F(QuarlGSdiDrvIFTest, StoppingTheDelayLineTransmitterBeyondThePhysicalCount) {
  ASSERT_EQ(1u, mpDrvIF_X->GetBoardInfo().NbPhysicalTx_UB);
  ASSERT_TRUE(PokeShadowRegister(Node(), 10, 0x7));
  ASSERT_TRUE(PokeShadowRegister(Node(), 54, 0x31));
  const uint32_t COUNTERS[] = {CStreamDrvIF::GetChnUnderrunCntPropertyIdx(0, 4),
                               CStreamDrvIF::GetChnDmaAbortedCntPropertyIdx(0, 4),
                               CStreamDrvIF::GetChnDiscardedCntPropertyIdx(4)};
  for (uint32_t Property_UL : COUNTERS)
    ASSERT_TRUE(PokeProperty(Node(), Property_UL, 9));
  ASSERT_TRUE(PokeProperty(Node(), CStreamDrvIF::GetChnStsPropertyIdx(0, 4), 0x7));
  ClearRequestLog();
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(0u, Sdi().Sdi_Channel_Tx_Stop(4, _SDI_TX_CHANNEL_STOP_PARAM{}));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid Channel Index\n\n")) << ErrorText();
  const SHADOW_REQUEST LATCH = {SET_BITS, 1, 0x4}, UNLATCH = {CLR_BITS, 1, 0x4};
  EXPECT_EQ((std::vector<SHADOW_REQUEST>{{SET, 10, 0}, {CLR_BITS, 4, 0}, LATCH, UNLATCH}), ShadowWrites());
  EXPECT_EQ(0x31u, Shadow(54));
  uint32_t Value_UL = 0;
  for (uint32_t Property_UL : COUNTERS) {
    ASSERT_TRUE(PeekProperty(Node(), Property_UL, &Value_UL));
    EXPECT_EQ(0u, Value_UL) << Property_UL;
  }
  ASSERT_TRUE(PeekProperty(Node(), CStreamDrvIF::GetChnStsPropertyIdx(0, 4), &Value_UL));
  EXPECT_EQ(0x4u, Value_UL);
}

TEST_F(QuarlGSdiDrvIFTest, ReceiverStatusDecodesToAStandardAndUnlockedInputsToNone) {
  constexpr uint32_t LOCKED = 0x10000000 | 0x8000000 | 0x4000000;
  struct CASE {
    const char *pWhat_c;
    uint32_t Status_UL, Vpid_UL;
    uint32_t Present_B, Locked_B, Scenario_UL;
    int32_t Std_i;
  };
  const CASE Cases_X[] = {
      {"1080p25", LOCKED | 5u << 11 | 0x400, 0, 1, 1, 1, 0},
      {"1080i50", LOCKED | 5u << 11, 0, 1, 1, 1, 2},
      {"1080psf25 by its payload", LOCKED | 5u << 11 | 0x2000000, 0x85 | 0x1u << 14, 1, 1, 1, 24},
      {"3G level B 1080p50", LOCKED | 2 | 0x8000 | 5u << 11, 0, 1, 1, 3, 21},
      {"3G level A 1080p50", LOCKED | 2 | 9u << 11, 0, 1, 1, 2, 21},
      {"PAL whatever the mode", LOCKED | 9u << 16, 0, 1, 1, 0, 6},
      {"720p59.94", LOCKED | 1u << 16 | 10u << 11, 0, 1, 1, 1, 9},
      {"12G 2160p50", LOCKED | 5 | 9u << 11, 0, 1, 1, 24, 47},
      {"4320p25 by its quad-link 12G payload", LOCKED | 4 | 5u << 11 | 0x2000000, 0xC4, 1, 1, 27, 77},
      {"2160p50 by its quad 3G payload", LOCKED | 9u << 11 | 0x2000000, 0x97, 1, 1, 13, 47},
      {"unknown family", LOCKED | 5u << 16, 0, 1, 1, 1, -1},
      {"carrier missing but locked: nothing decoded", LOCKED | 0x100000 | 5u << 11, 0, 0, 1, 0, -1},
      {"capture not enabled: unlocked", 0x10000000 | 0x8000000 | 5u << 11, 0, 1, 0, 0, -1},
      {"format not locked", 0x8000000 | 0x4000000 | 5u << 11, 0, 1, 0, 0, -1},
  };
  for (const CASE &C_X : Cases_X) {
    SCOPED_TRACE(C_X.pWhat_c);
    SDI_DRVIF_RX_STATUS R_X{};
    Sdi().DecodeRxStatus(C_X.Status_UL, C_X.Vpid_UL, &R_X);
    EXPECT_EQ(C_X.Present_B, R_X.CarrierMissing_B ? 0u : 1u);
    EXPECT_EQ(C_X.Locked_B, R_X.Locked_B);
    EXPECT_EQ(C_X.Scenario_UL, R_X.Scenario_E);
    EXPECT_EQ(C_X.Std_i, R_X.VideoStd_E);
  }
  // A single HD link's payload (byte 1 0x85) carries its transfer
  // characteristics, colorimetry and packing as the other 1080-line links'
  // do: the receiver reports them (an HDR 1080i50 input reads as HDR).
  {
    SDI_DRVIF_RX_STATUS R_X{};
    const uint32_t Vpid_UL = 0x85 | 2u << 12 | 1u << 23 | 1u << 28;
    Sdi().DecodeRxStatus(0x10000000 | 0x8000000 | 0x4000000 | 5u << 11 | 0x2000000, Vpid_UL, &R_X);
    EXPECT_EQ(2, R_X.VideoStd_E);
    EXPECT_EQ(static_cast<uint32_t>(SDI_SmpteTransChara2TransChara(2)), static_cast<uint32_t>(R_X.TransferCharacteristics_E));
    EXPECT_EQ(static_cast<uint32_t>(SDI_SmpteColorimetry2Colorimetry(2)), static_cast<uint32_t>(R_X.Colorimetry_E));
    EXPECT_EQ(static_cast<uint32_t>(SDI_SmpteSignalPacking2SignalPacking(0, 1)), static_cast<uint32_t>(R_X.SignalPacking_E));
  }
  // Mode 3 is no link mode.
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(0u, CQuarlGSdiDrvIF::DetectedScenario(3, 0));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid mode value"));
  // A receiver the board does not have.
  _SDI_RX_GET_CHANNEL_STATUS S_X{};
  EXPECT_EQ(static_cast<uint32_t>(DRV_STS_BAD_ARG), Sdi().Sdi_Channel_Rx_GetStatus(1, &S_X));
}

TEST_F(QuarlGSdiDrvIFTest, ReceiverStartRefusedByItsRecordWritesNoCommandButStillTheDelayLine) {
  _SDI_RX_CHANNEL_START_PARAM P_X{};
  P_X.DataType_UL = 1;
  P_X.DataFormat_E = 1; // 4:2:2:4 is not received
  P_X.Delay_UL = 17;
  P_X.FrameEnable_B = 1;
  ClearRequestLog();
  EXPECT_EQ(static_cast<uint32_t>(DRV_STS_BAD_ARG), Sdi().Sdi_Channel_Rx_Start(0, P_X));
  // Only four bits of the delay are kept; no command, no latch.
  const std::vector<SHADOW_REQUEST> Writes_X = {{SET, 37, 0x10000}};
  EXPECT_EQ(Writes_X, ShadowWrites());
  EXPECT_EQ(0u, Shadow(21));
  // A stop that switches the delay line off clears it.
  EXPECT_EQ(0u, Sdi().Sdi_Channel_Rx_Stop(0, _SDI_RX_CHANNEL_STOP_PARAM{1}));
  EXPECT_EQ(0u, Shadow(37));
}

TEST_F(QuarlGSdiDrvIFTest, ReceiverStartEndsAtARefusedInterruptEnableWithoutCommandOrLatch) {
  _SDI_RX_CHANNEL_START_PARAM P_X{};
  P_X.DataType_UL = 1;
  P_X.FrameEnable_B = 1;
  // Where the interrupt enable falls among the start's shadow requests.
  ClearRequestLog();
  ASSERT_EQ(0u, Sdi().Sdi_Channel_Rx_Start(0, P_X)) << ErrorText();
  int Before_i = 0;
  bool Found_B = false;
  for (const CSimRequestLogEntry &E_X : RequestLog()) {
    if (E_X.Code_UL != IOCTL_SHADOW_REGISTER)
      continue;
    if (E_X.pWord_UL[1] == SET_BITS && E_X.pWord_UL[2] == QUARLG_SHADOW_IMR_RX) {
      Found_B = true;
      break;
    }
    ++Before_i;
  }
  ASSERT_TRUE(Found_B);
  ASSERT_EQ(0u, Sdi().Sdi_Channel_Rx_Stop(0, _SDI_RX_CHANNEL_STOP_PARAM{0}));
  ASSERT_EQ(0u, Shadow(21));
  // The same start with that write refused: its status comes back, and
  // neither the command words nor the latch pulse follow it.
  ClearRequestLog();
  ASSERT_TRUE(InjectFault(IOCTL_SHADOW_REGISTER, 0, DRV_STS_FAILED, 1, Node(), Before_i));
  EXPECT_EQ(static_cast<uint32_t>(DRV_STS_FAILED), Sdi().Sdi_Channel_Rx_Start(0, P_X));
  const std::vector<SHADOW_REQUEST> Writes_X = ShadowWrites();
  ASSERT_FALSE(Writes_X.empty());
  EXPECT_EQ(SET_BITS, Writes_X.back().Operation_UL);
  EXPECT_EQ(static_cast<uint32_t>(QUARLG_SHADOW_IMR_RX), Writes_X.back().Index_UL);
  EXPECT_EQ(0u, Shadow(21));
}

TEST_F(QuarlGSdiDrvIFTest, OutputOffsetsAndTheirLatchShareTheVerticalPulseRegister) {
  uint32_t Mask_UL = 0;
  EXPECT_EQ(0u, Sdi().Channel_SdiTx_Offset(0, 0, &Mask_UL));
  EXPECT_EQ(0x20000000u, Register(1, SimQuarlG_NS::VPULSE_OFFSET_STORE));
  EXPECT_EQ(0x1u, Mask_UL);
  EXPECT_EQ(0u, Sdi().Channel_SdiTx_Offset(4, 0x123, &Mask_UL));
  EXPECT_EQ(0x123u | 6u << 28 | 0x800000, Register(1, SimQuarlG_NS::VPULSE_OFFSET_STORE));
  EXPECT_EQ(0x11u, Mask_UL);
  EXPECT_EQ(0u, Sdi().Channel_SdiTx_Offset_Latch(Mask_UL));
  EXPECT_EQ(0xF0000011u, Register(1, SimQuarlG_NS::VPULSE_OFFSET_STORE));
}

TEST(QuarlGSdiDrvIFStaticTest, ParameterWordsOfOnBoardBufferAddresses) {
  struct CASE {
    uint32_t Direction_UL, Buffer_UL, DataType_UL, Link_UL, Result_UL, Word_UL;
  };
  const CASE Cases_X[] = {
      {0, 2, 1, 3, 1, 0x2413}, {1, 0, 4, 0, 1, 0x610},  {0, 0, 6, 0, 1, 0xFF0},
      {1, 1, 0, 1, 1, 0x1601}, {0, 0, 24, 2, 1, 0x202}, {1, 0, 24, 0, 0, 0xDEAD},
  };
  for (const CASE &C_X : Cases_X) {
    uint32_t Word_UL = 0xDEAD;
    EXPECT_EQ(C_X.Result_UL,
              CQuarlGSdiDrvIF::GetParamRomA(static_cast<CORE_CHANNEL_DIRECTION>(C_X.Direction_UL), C_X.Buffer_UL, C_X.DataType_UL, C_X.Link_UL, &Word_UL));
    EXPECT_EQ(C_X.Word_UL, Word_UL) << std::hex << C_X.DataType_UL;
  }
  EXPECT_EQ(0u, CQuarlGSdiDrvIF::GetParamRomA(CORE_CHANNEL_DIRECTION_RX, 0, 1, 0, nullptr));
  // Playlist tables: with the first playlist and without it.
  EXPECT_EQ(0x6u, CQuarlGSdiDrvIF::GetAncDataContent(1, 0) | CQuarlGSdiDrvIF::GetAncDataContent(0, 0));
  EXPECT_EQ(0u, CQuarlGSdiDrvIF::GetAncDataContent(0, 5));
  EXPECT_EQ(8u, CQuarlGSdiDrvIF::GetAncBufferQueueDataType(0, 4));
}

TEST_F(QuarlGSdiDrvIFTest, BoardServicesOfTheDriverInterface) {
  CQuarlGDrvIF &D_X = *mpDrvIF_X;
  // Watchdog: ticks of 1/7812.5 ms, enabled, passthrough type 2.
  EXPECT_EQ(0u, D_X.Board_WatchdogEnable(30000, 1));
  EXPECT_EQ(234375000u | 0x80000000u | 0x20000000u, Shadow(18));
  uint32_t Ms_UL = 0;
  for (const auto &Case_X : {std::pair<uint32_t, uint32_t>{7812, 0}, {7813, 1}, {0x80000000u | 78125, 10}}) {
    ASSERT_TRUE(PokeShadowRegister(Node(), 18, Case_X.first));
    EXPECT_EQ(0u, D_X.Board_WatchdogTimerRegister(&Ms_UL));
    EXPECT_EQ(Case_X.second, Ms_UL) << Case_X.first;
  }
  EXPECT_EQ(0u, D_X.Board_WatchdogDisable());
  EXPECT_EQ(0u, Shadow(18));
  // Only relay 0 has a bit: another relay changes nothing and reads 0.
  EXPECT_EQ(0u, D_X.Board_SetBypassRelay(0, 1));
  EXPECT_EQ(0x8u, Shadow(1) & 0x8);
  const uint32_t Gcmd_UL = Shadow(1);
  EXPECT_EQ(0u, D_X.Board_SetBypassRelay(1, 0));
  EXPECT_EQ(Gcmd_UL, Shadow(1));
  int32_t On_i = 7;
  EXPECT_EQ(0u, D_X.Board_GetBypassRelay(1, &On_i));
  EXPECT_EQ(0, On_i);
  // FPGA loopback 1 runs while bit 28 of the command is clear.
  EXPECT_EQ(0u, D_X.Board_SetFPGALoopback(0, 1));
  EXPECT_EQ(0x10000000u, Shadow(1) & 0x10000000u);
  EXPECT_EQ(static_cast<uint32_t>(DRV_STS_BAD_ARG), D_X.Board_SetFPGALoopback(1, 2));
  // LTC without a rate: 10, the locked flag still written.
  ASSERT_TRUE(WithStreamDevice(Node(), [](SimStreamDevice &Device_X) {
    Device_X.LtcBits_ULL = 0x1234;
    Device_X.LtcInfo_UL = 1;
  }));
  int32_t Locked_i = 0;
  float Rate_f = 0;
  uint64_t Ltc_ULL = 0;
  EXPECT_EQ(static_cast<uint32_t>(DRV_STS_FAILED), D_X.Board_GetTimeCode(&Locked_i, &Rate_f, &Ltc_ULL));
  EXPECT_EQ(1, Locked_i);
  EXPECT_EQ(0x1234u, Ltc_ULL);
  // The DDR bound and the DIP switch.
  EXPECT_EQ(SimQuarlG_NS::DDR_DATA_MAX_ADDRESS, D_X.GetDDRDataMaxAddress());
  // Transmit driver properties of low-latency mode 2 with the flag: eight
  // buffers on board, half of them filled.
  EXPECT_EQ(0u, D_X.FillTXDriverProperties(0, 0, 5, 2, 1, 0, 0, 1));
  uint32_t Value_UL = 0;
  ASSERT_TRUE(PeekProperty(Node(), 196, &Value_UL));
  EXPECT_EQ(5u, Value_UL);
  ASSERT_TRUE(PeekProperty(Node(), 137, &Value_UL));
  EXPECT_EQ(4u, Value_UL);
  ASSERT_TRUE(PeekProperty(Node(), 77, &Value_UL));
  EXPECT_EQ(0x80u | 1u | 0x30000u | 0x10000000u | 7u << 24 | 1u << 29, Value_UL);
}

// The RX command extension words are shadow registers 38 + channel; the
// configuration-D registers exist for TX 0 and the delay-line TX 4 only; the
// command bits of a data format.
TEST_F(QuarlGSdiDrvIFTest, CommandExtensionWordsConfigurationDAndFormatBits) {
  CQuarlGDrvIF &D_X = *mpDrvIF_X;
  ASSERT_EQ(0u, D_X.SetRxCmdExtReg(0, 0x30));
  EXPECT_EQ(0x30u, Shadow(38));
  ASSERT_EQ(0u, D_X.SetBitRxCmdExtReg(0, 0x5));
  ASSERT_EQ(0u, D_X.ClrBitRxCmdExtReg(0, 0x10));
  uint32_t Word_UL = 0;
  ASSERT_EQ(0u, D_X.GetRxCmdExtReg(0, &Word_UL));
  EXPECT_EQ(0x25u, Word_UL);
  EXPECT_EQ(0x25u, Shadow(38));
  for (uint32_t Status_UL : {D_X.SetRxCmdExtReg(12, 1), D_X.SetBitRxCmdExtReg(12, 1), D_X.ClrBitRxCmdExtReg(12, 1),
                             D_X.GetRxCmdExtReg(12, &Word_UL)})
    EXPECT_EQ(static_cast<uint32_t>(DRV_STS_BAD_ARG), Status_UL);
  EXPECT_NE(nullptr, D_X.GetTxCFG_DReg(0));
  EXPECT_NE(nullptr, D_X.GetTxCFG_DReg(4));
  EXPECT_EQ(nullptr, D_X.GetTxCFG_DReg(1));

  struct FORMAT_CASE {
    uint32_t Format_UL, Status_UL, C_UL;
  };
  for (const FORMAT_CASE &C : {FORMAT_CASE{CORE_DF_YUV422_8, 0, 0}, FORMAT_CASE{CORE_DF_YUV422_10, 0, 1},
                               FORMAT_CASE{CORE_DF_YUV422_10_BE, 0, 1},
                               FORMAT_CASE{CORE_DF_YUV422_10 + 1, DRV_STS_BAD_ARG, 7}}) {
    uint32_t A_UL = 7, B_UL = 7, C_UL = 7;
    EXPECT_EQ(C.Status_UL, CQuarlGDrvIF::DataFormatToHWCmdRegBits(C.Format_UL, &A_UL, &B_UL, &C_UL)) << C.Format_UL;
    EXPECT_EQ(C.Status_UL ? 7u : 0u, A_UL);
    EXPECT_EQ(C.Status_UL ? 7u : 2u, B_UL);
    EXPECT_EQ(C.C_UL, C_UL);
  }
}

// Merged 4K and 8K interfaces have their own on-board mapping; others
// follow the bytes a pixel of the packing.
TEST(QuarlGBufferMapping, ByInterfaceAndBytesPerPixel) {
  ASSERT_TRUE(Is4kMergedInterface(ZEP_INTERFACE_12G_2082_10));
  ASSERT_TRUE(Is8kMergedInterface(ZEP_INTERFACE_4X12G_2082_12));
  struct CASE {
    uint32_t Interface_UL, Packing_UL, Mapping_UL;
  };
  for (const CASE &C : {CASE{ZEP_INTERFACE_12G_2082_10, ZEP_BUFPACK_VIDEO_YUV422_10, 1},
                        CASE{ZEP_INTERFACE_4X12G_2082_12, ZEP_BUFPACK_VIDEO_RGB_64, 0},
                        CASE{ZEP_INTERFACE_HD_292_1, ZEP_BUFPACK_VIDEO_RGB_64, 2},
                        CASE{ZEP_INTERFACE_HD_292_1, ZEP_BUFPACK_VIDEO_RGBA_32, 3},
                        CASE{ZEP_INTERFACE_HD_292_1, ZEP_BUFPACK_VIDEO_YUV422_8, 3}})
    EXPECT_EQ(C.Mapping_UL, CQuarlGSdiBoard::QuarlG_GetBufferMapping(ZEP_ST_RX0, 96, C.Interface_UL, C.Packing_UL))
        << C.Interface_UL << " " << C.Packing_UL;
}

TEST_F(QuarlGSdiDrvIFTest, ThePhaseLatchWaitIsBounded) {
  // The busy bit never clears: the latch answers a time-out.
  ASSERT_TRUE(PokeRegister(Node(), 1, 0, Register(1, 0) | 0x200));
  EXPECT_EQ(static_cast<uint32_t>(DRV_STS_TIMEOUT), mpDrvIF_X->LatchPhase());
  ASSERT_TRUE(PokeRegister(Node(), 1, 0, Register(1, 0) & ~0x200u));
  EXPECT_EQ(0u, mpDrvIF_X->LatchPhase());
}

// ---- End to end -------------------------------------------------------------------------------------

// Word i of played frame n.
constexpr uint32_t PlayedWord(uint32_t n, uint32_t i) { return (n + 1) * 0x01000000u + i; }
// The VANC packets go into the C stream, the HANC ones into the Y stream.
constexpr PlatformTest_NS::ANC_SAMPLES ANC_SAMPLES{ZEP_SAMPLE_C, ZEP_SAMPLE_Y};

TEST_F(QuarlGSdiTest, TransmitterZeroLoopedIntoReceiverZeroIsCapturedIntactWithItsAncAndLtc) {
  void *Rx = nullptr, *Tx = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenLoopbackPair("quarlg:model=90:loopback=1:ltc=25", &Rx, &Tx));
  constexpr uint32_t FRAMES = 4;
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::LockPlayedSlot(Tx, n, PlayedWord, &Slot, &Size_UL));
    ASSERT_GE(Size_UL, 1920u * 1080u * 2u);
    // A VANC packet on line 10 of the C stream and a HANC one on line 12 of
    // the Y stream, each carrying the frame's number.
    ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::InsertAncPackets(Slot, n, ANC_SAMPLES));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  // The transmitter runs the standard it was programmed with; the receiver
  // reports what comes in.
  uint32_t Std_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Rx, ZEP_SDI_SP_VIDEO_STANDARD, 1, &Std_UL)) << ErrorText();
  EXPECT_EQ(static_cast<uint32_t>(ZEP_VIDEOSTD_S274M_1080i_50Hz), Std_UL);
  AdvanceClockNs(40000000ull * (FRAMES + 1));
  int32_t PreviousTc_i = -1;
  for (uint32_t n = 0; n < FRAMES; ++n) {
    SCOPED_TRACE("frame " + std::to_string(n));
    void *Slot = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::LockCapturedSlot(Rx, n, PlayedWord, &Slot, &Size_UL));
    ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::ExpectAncPackets(Slot, n, ANC_SAMPLES));
    // No status flag raised on a clean capture.
    void *pStatus = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotStatus(Slot, &pStatus)) << ErrorText();
    ASSERT_NE(nullptr, pStatus);
    const uint32_t *pStatus_UL = static_cast<const uint32_t *>(pStatus);
    EXPECT_EQ(36u, pStatus_UL[0]);
    for (uint32_t i = 1; i <= 8; ++i)
      EXPECT_EQ(0u, pStatus_UL[i]) << "flag " << i;
    if (n == 0) {
      // The flags are the driver's status words 9 to 16 of the set.
      CBrdSdiSlot *pSlot = CBrdSdiSlot::ValidateHandle(Slot);
      ASSERT_NE(nullptr, pSlot);
      pSlot->GetBufferInfo().pDriverWord_UL[9] = 5;
      pSlot->GetBufferInfo().pDriverWord_UL[16] = 1;
      pSlot->GetBufferInfo().pDriverWord_UL[17] = 1;
      _ZEP_SDI_SLOTSTATUS Record_X{};
      ASSERT_EQ(ZEPERR_NOERROR, pSlot->GetSdiBrd()->SDI_GetSlotStatus(pSlot, &Record_X));
      EXPECT_EQ(36u, Record_X.Size_UL);
      EXPECT_EQ((std::vector<uint32_t>{1, 0, 0, 0, 0, 0, 0, 1}),
                std::vector<uint32_t>(Record_X.pFlags_UL, Record_X.pFlags_UL + 8));
    }
    // The LTC reader counts 25 frames a second: one frame per slot.
    ZEP_TIMECODE Tc_X{};
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotTimecode(Slot, ZEP_TC_SRC_LTC_COMPANION_CARD, &Tc_X)) << ErrorText();
    const int32_t Tc_i = Tc_X.Seconds_UB * 25 + Tc_X.Frames_UB;
    if (n > 0) {
      EXPECT_EQ(PreviousTc_i + 1, Tc_i);
    }
    PreviousTc_i = Tc_i;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx)) << ErrorText();
  EXPECT_EQ(0u, Shadow(6));
  EXPECT_EQ(0u, Shadow(21));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// An ANC buffer is handed out at the slot's size, whatever its first word
// held (the last playlist's count, or anything the application left there):
// the size goes into that word and the playlist type right after it, inside
// the allocation.
TEST_F(QuarlGSdiTest, AnAncBufferIsHandedOutAtTheSlotSizeWhateverItsFirstWordHolds) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Tx = OpenStream(ZEP_ST_TX0);
  ASSERT_NE(nullptr, Tx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
  uint8_t *pAnc_UB = nullptr;
  uint32_t First_UL = 0, Again_UL = 0, Word_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_ANC_C, &pAnc_UB, &First_UL)) << ErrorText();
  // The slot's size and the library's 8-byte trailer after it.
  ASSERT_GT(First_UL, 8u);
  const uint32_t Huge_UL = 0xFFFFFFF0;
  std::memcpy(pAnc_UB, &Huge_UL, 4);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_ANC_C, &pAnc_UB, &Again_UL)) << ErrorText();
  EXPECT_EQ(First_UL, Again_UL);
  std::memcpy(&Word_UL, pAnc_UB, 4);
  EXPECT_EQ(First_UL - 8, Word_UL);
  const uint32_t Empty_UL = 0;
  std::memcpy(pAnc_UB, &Empty_UL, 4);
  // No playlist type after that word: the slot goes out without its
  // ancillary data, and the unlock says so.
  EXPECT_EQ(ZEPERR_BADANC, ZEP_UnlockSlotHandle(Slot));
  EXPECT_NE(std::string::npos, ErrorText().find("Slot sent without its ancillary data")) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

// The receiver takes 4:4:4 10-bit YUV, the transmitter has no packing code
// for it: the board does not announce it, and a stream in that packing is
// refused when it starts, a receiving one and a transmitting one with or
// without preload, nothing reaching the transmitter's command word; a 4:4:4
// 10-bit RGB transmitter (both channels have a code for it) still starts.
TEST_F(QuarlGSdiTest, APackingTheTransmitterCannotPlayIsRefusedAtStart) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:model=90"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  auto Open = [&](uint32_t Type_UL, uint32_t Packing_UL, uint32_t Preload_UL) {
    void *Stream = OpenStream(Type_UL);
    EXPECT_NE(nullptr, Stream);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, Packing_UL));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, Preload_UL));
    return Stream;
  };
  int Announced_i = -1;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapBufferPacking(mBoard, ZEP_BUFPACK_VIDEO_YUV444_10, &Announced_i));
  EXPECT_EQ(0, Announced_i);
  void *Rx = Open(ZEP_ST_RX0, ZEP_BUFPACK_VIDEO_YUV444_10, 0);
  ASSERT_NE(nullptr, Rx);
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_StartStream(Rx));
  EXPECT_NE(std::string::npos, ErrorText().find("Buffer packing incompatible or required bandwidth too high : 6"))
      << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  const uint32_t Command_UL = Shadow(6);
  for (uint32_t Preload_UL : {0u, 1u}) {
    SCOPED_TRACE("preload " + std::to_string(Preload_UL));
    void *Tx = Open(ZEP_ST_TX0, ZEP_BUFPACK_VIDEO_YUV444_10, Preload_UL);
    ASSERT_NE(nullptr, Tx);
    EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_StartStream(Tx));
    EXPECT_NE(std::string::npos, ErrorText().find("Buffer packing incompatible or required bandwidth too high : 6"))
        << ErrorText();
    EXPECT_EQ(Command_UL, Shadow(6));
    void *Slot = nullptr;
    EXPECT_EQ(ZEPERR_STREAMNOTRUNNING, ZEP_LockSlotHandle(Tx, &Slot));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  }
  void *Tx = Open(ZEP_ST_TX0, ZEP_BUFPACK_VIDEO_RGB444_10_LSB_PAD, 0);
  ASSERT_NE(nullptr, Tx);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  EXPECT_EQ(7u, (Shadow(6) >> 6) & 0x1F);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

} // namespace
