// The channel state words across the seam: the driver properties a
// channel's start writes (RX 149 + n, TX 77 + n) are read by the kernel
// board objects' buffer handlers. Each case runs the library's driver
// interface (QuarlF SDI, QuarlF HDMI input, QuarlG SDI) on a simulated
// device, takes the word it wrote from the device and hands that very word
// to the kernel object on kcore. With them, the record of an HDMI input's
// set, written by the kernel object and read by the HDMI board's readers.

#include "QuarlFFixture.h"

#include "Repository/Dbg/ErrorStack.h"
#include "ZephrinHD.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "Repository/Video/CoreLowLatency.h"
#include "core/Boards/QuarlF/QuarlFBoard.h"
#include "core/Boards/QuarlF/QuarlFHmiBoard.h"
#include "core/Dv/DvBrdRecords.h"
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFHmiDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDvDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGSdiDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "kernel/QuarlF/QuarlFModels.h"
#include "kernel/QuarlG/QuarlGDrvBoard.h"
#include "platforms/QuarlF/QuarlFStartParams.h"
#include "sim/control/SimControl.h"
#include "sim/models/QuarlF/SimQuarlF.h"
#include "sim/models/SimModels.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace SkelDrvProtocol_NS;

namespace {

// A simulated machine for the test, holding one board set.
std::unique_ptr<SimControl_NS::CSimNamespace> Machine(const std::string &Boards) {
  const ::testing::TestInfo *pInfo_X = ::testing::UnitTest::GetInstance()->current_test_info();
  auto pNs_X = std::make_unique<SimControl_NS::CSimNamespace>(
      std::string(pInfo_X->test_suite_name()) + "." + pInfo_X->name(), Boards);
  EXPECT_TRUE(pNs_X->IsValid()) << pNs_X->Error();
  Trelvane::Dbg::ClearErrorMessage();
  return pNs_X;
}

uint32_t Peek(const char *pNode_c, uint32_t Index_UL) {
  uint32_t Value_UL = 0xDEADBEEF;
  EXPECT_TRUE(SimControl_NS::PeekProperty(pNode_c, Index_UL, &Value_UL));
  return Value_UL;
}

// Sub-frames the library cuts a frame into for a start's low-latency mode.
uint32_t LibrarySubframes(uint32_t Mode_UL, uint32_t ThreeGOverTwoHd_B) {
  return LowLatencyFrameDivisor(Core_AdaptLowLatencyModeTo1080pDL(static_cast<_CORE_LLM>(Mode_UL), ThreeGOverTwoHd_B));
}

// ---- QuarlF ----------------------------------------------------------------------------------------

constexpr const char *QF_NODE = "kavra-quarlf0";
constexpr uint32_t QF_RX = 1, QF_TX = 2, QF_QUEUE = 3;
constexpr uint32_t NOT_FED = 0xFFFFFFFF; // a transmitter no receiver feeds

// The kernel side of a QuarlF device with twelve channels each way.
class QuarlFKernelSide : public QuarlFFixture {
protected:
  void SetUp() override {
    QuarlFFixture::SetUp();
    Channels(12, 12);
  }
  // The RX word the library wrote on the simulated node, now the kernel's.
  uint32_t TakeRxWord(const char *pNode_c, uint32_t Channel_UL) {
    K.Prop[DRVPROP_RX_CHN_STATE_0 + Channel_UL] = Peek(pNode_c, DRVPROP_RX_CHN_STATE_0 + Channel_UL);
    return K.Prop[DRVPROP_RX_CHN_STATE_0 + Channel_UL];
  }
  // The channels whose block RAM the kernel reads for a frame of the
  // channel: every block RAM answers its channel's number as frame status.
  std::vector<uint32_t> LinksRead(uint32_t Channel_UL) {
    for (uint32_t c = 0; c < 12; c++) {
      BlockRam(c, {0x1000u | c});
      Bd().pRx_X[c].FrameStatus_UL = 0;
    }
    Board_QuarlF_OnRxInterrupt(pDev_X, Channel_UL);
    std::vector<uint32_t> Read;
    for (uint32_t c = 0; c < 12; c++)
      if (Bd().pRx_X[c].FrameStatus_UL == (0x1000u | c))
        Read.push_back(c);
    EXPECT_EQ(Read.size(), Bd().pRx_X[Channel_UL].NbLinks_UL);
    return Read;
  }
};

class QuarlFChannelStateTest : public QuarlFKernelSide {
protected:
  void SetUp() override {
    QuarlFKernelSide::SetUp();
    mpMachine_X = Machine("quarlf:rx=12:tx=12");
    BoardDescription Board_X;
    mpDrvIF_X = std::make_unique<CQuarlFDrvIF_NS::CQuarlFDrvIF>(
        Board_X,
        CDriverDescription(CQuarlFDrvIF_NS::QUARLF_DRIVER_NAME, DRV_INTERFACE_VERSION,
                           CQuarlFDrvIF_NS::QUARLF_MODEL_NUMBER, CQuarlFDrvIF_NS::QUARLF_DRIVER_NAME),
        0);
    ASSERT_EQ(1u, mpDrvIF_X->BoardIsOpened());
  }
  void TearDown() override {
    mpDrvIF_X.reset();
    mpMachine_X.reset();
  }
  uint32_t StartRx(const _SDI_RX_CHANNEL_START_PARAM &P_X) {
    EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->FillRXDriverProperties(QF_RX, P_X));
    return TakeRxWord(QF_NODE, QF_RX);
  }
  KBUFQ &RxQueue(uint32_t CoupledTx_UL) {
    KBUFQ &Q_X = K.AddQueue(QF_QUEUE).Q_X;
    Q_X.Channel_UL = QF_RX;
    Q_X.CoupledTxChannel_UL = CoupledTx_UL;
    Bd().pRx_X[QF_RX].SignalLocked_UL = 1;
    return Q_X;
  }

  std::unique_ptr<SimControl_NS::CSimNamespace> mpMachine_X;
  std::unique_ptr<CQuarlFDrvIF_NS::CQuarlFDrvIF> mpDrvIF_X;
};

struct QF_RX_CASE {
  const char *pName_c;
  uint32_t LinkCode_UL;
  uint8_t SubLinks_c, Spacing_c;
  uint32_t LowLatency_UL, ThreeGOverTwoHd_B;
  std::vector<uint32_t> LinkChannels; // block-RAM channels of the links, in order
};

// What the start asks for is what the kernel object reads: the links and
// the channels that carry them, the sub-frames of the low-latency mode and
// the sub-links that place the ANC types.
TEST_F(QuarlFChannelStateTest, RxStartWordReadsBackInTheKernel) {
  const QF_RX_CASE pCase_X[] = {
      {"one link", 0, 1, 1, CORE_LLM_DISABLED, 0, {QF_RX}},
      {"half frame", 0, 1, 1, CORE_LLM_HALF_FRAME, 0, {QF_RX}},
      {"quarter frame", 0, 1, 1, CORE_LLM_QUARTER_FRAME, 0, {QF_RX}},
      {"eighth frame", 0, 1, 1, CORE_LLM_EIGHTH_FRAME, 0, {QF_RX}},
      {"data block", 0, 1, 1, CORE_LLM_DATA_BLOCK, 0, {QF_RX}},
      {"3G over two HD links", 1, 1, 1, CORE_LLM_DISABLED, 1, {QF_RX, QF_RX + 1}},
      {"3G over two HD links, half frame", 1, 1, 1, CORE_LLM_HALF_FRAME, 1, {QF_RX, QF_RX + 1}},
      {"two links two apart", 1, 1, 2, CORE_LLM_DISABLED, 0, {QF_RX, QF_RX + 2}},
      {"four links", 2, 1, 1, CORE_LLM_QUARTER_FRAME, 0, {QF_RX, QF_RX + 1, QF_RX + 2, QF_RX + 3}},
      {"four links two apart", 3, 1, 2, CORE_LLM_DISABLED, 0, {QF_RX, QF_RX + 2, QF_RX + 4, QF_RX + 6}},
      {"one link of four sub-links", 0, 4, 1, CORE_LLM_DISABLED, 0, {QF_RX}},
      {"one link of two sub-links", 0, 2, 1, CORE_LLM_DISABLED, 0, {QF_RX}},
  };
  for (const QF_RX_CASE &C : pCase_X) {
    SCOPED_TRACE(C.pName_c);
    _SDI_RX_CHANNEL_START_PARAM P_X{};
    P_X.LinkCode_UL = C.LinkCode_UL;
    P_X.SubLinks_c = C.SubLinks_c;
    P_X.CoupledSpacing_c = C.Spacing_c;
    P_X.LowLatencyMode_E = C.LowLatency_UL;
    P_X.ThreeGOverTwoHdLinks_B = C.ThreeGOverTwoHd_B;
    const uint32_t Word_UL = StartRx(P_X);

    EXPECT_EQ(LibrarySubframes(C.LowLatency_UL, C.ThreeGOverTwoHd_B), Board_QuarlF_GetMaxNumberOfSubframes(Word_UL));
    // Type 7 (link C of the first ANC stream) sits four channels on with
    // four sub-links, two otherwise.
    EXPECT_EQ(C.SubLinks_c == 4 ? 4u : 2u, Board_QuarlF_ChannelOffsetFromDataType(pDev_X, Word_UL, 7));

    EXPECT_EQ(C.LinkChannels, LinksRead(QF_RX));
  }
}

// A transmitter fed by the receiver in low-latency mode (or carrying 3G
// over two HD links) holds the receive interrupt to one per sub-frame: the
// kernel object sees the handshake in the word the library wrote, and
// keeps everything but the sub-frame index it updates.
TEST_F(QuarlFChannelStateTest, TxStartWordDrivesTheSubframeHandshake) {
  const struct {
    const char *pName_c;
    bool Fed_B;
    uint32_t LowLatency_UL, ThreeGOverTwoHd_B;
    bool Handshake_B;
  } pCase_X[] = {
      {"fed, half frame", true, CORE_LLM_HALF_FRAME, 0, true},
      {"fed, eighth frame", true, CORE_LLM_EIGHTH_FRAME, 0, true},
      {"fed, 3G over two HD links", true, CORE_LLM_DISABLED, 1, true},
      {"fed, no low latency", true, CORE_LLM_DISABLED, 0, false},
      {"not fed, quarter frame", false, CORE_LLM_QUARTER_FRAME, 0, false},
  };
  for (const auto &C : pCase_X) {
    SCOPED_TRACE(C.pName_c);
    _SDI_RX_CHANNEL_START_PARAM P_X{};
    P_X.LowLatencyMode_E = C.LowLatency_UL;
    P_X.ThreeGOverTwoHdLinks_B = C.ThreeGOverTwoHd_B;
    P_X.LinkCode_UL = C.ThreeGOverTwoHd_B ? 1 : 0;
    StartRx(P_X);
    ASSERT_EQ(DRV_STS_SUCCESS,
              mpDrvIF_X->FillTXDriverProperties(QF_TX, C.Fed_B ? QF_RX : NOT_FED,
                                                C.LowLatency_UL, C.ThreeGOverTwoHd_B, 0, 1));
    const uint32_t Tx_UL = Peek(QF_NODE, DRVPROP_TX_CHN_STATE_0 + QF_TX);
    K.Prop[DRVPROP_TX_CHN_STATE_0 + QF_TX] = Tx_UL;
    RxQueue(QF_TX);
    KCore_NS::TakeLog();
    EXPECT_EQ(1u, Board_QuarlF_BufMngrRxIntHandlerBeginning(pDev_X, QF_QUEUE, 0));
    EXPECT_EQ(C.Handshake_B, KCore_NS::LogHas(KCore_NS::TakeLog(), "Different SubframeIndex -> keep the RX interrupt"));
    EXPECT_EQ(Tx_UL & ~0x0F000000u, K.Prop[DRVPROP_TX_CHN_STATE_0 + QF_TX] & ~0x0F000000u);
  }
}

// In quarter-frame mode the kernel object numbers the sets of a frame from
// the word the start wrote, into the record the board reads them from.
TEST_F(QuarlFChannelStateTest, SubframeIndexesReadBackInTheBoard) {
  _SDI_RX_CHANNEL_START_PARAM P_X{};
  P_X.LowLatencyMode_E = CORE_LLM_QUARTER_FRAME;
  StartRx(P_X);
  RxQueue(NOT_FED);
  std::vector<uint32_t> Read;
  for (int i = 0; i < 5; i++) {
    ASSERT_EQ(1u, Board_QuarlF_BufMngrRxIntHandlerBeginning(pDev_X, QF_QUEUE, 0));
    _BUFFER_INFO Info_X{};
    Board_QuarlF_FillBufInfo(pDev_X, QF_QUEUE, QF_RX, 0, 0, &Info_X);
    Read.push_back(CQuarlFBoard::InfoSubframeIndex(Info_X));
  }
  EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3, 0}), Read);
}

// The HDMI input of the QuarlF HDMI variant is served by the same kernel
// object: its start's low-latency mode is read where the SDI start puts it.
class QuarlFHmiChannelStateTest : public QuarlFKernelSide {
protected:
  void SetUp() override {
    QuarlFKernelSide::SetUp();
    mpMachine_X = Machine("quarlf-hmi:rx=5");
    mpDrvIF_X = std::make_unique<CQuarlFHmiDrvIF_NS::CQuarlFHmiDrvIF>(BoardDescription{});
    ASSERT_EQ(1u, mpDrvIF_X->BoardIsOpened());
  }
  void TearDown() override {
    mpDrvIF_X.reset();
    mpMachine_X.reset();
  }
  // Starts the HDMI input at a low-latency mode; the RX word the start
  // wrote, now the kernel's.
  uint32_t StartHdmi(uint32_t Mode_UL) {
    _DV_RX_CHANNEL_START_PARAM P_X{};
    P_X.ChannelEnable_UL = 1;
    P_X.LowLatencyMode_UL = Mode_UL;
    P_X.ColorDepth_UL = 1;
    P_X.ColorSpace_UL = 1;
    EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->Dv_Channel_Rx_Start(HDMI_RX, P_X)) << Trelvane::Dbg::GetErrorMessage();
    return TakeRxWord("kavra-quarlf-hmi0", HDMI_RX);
  }
  static constexpr uint32_t HDMI_RX = 4;
  std::unique_ptr<SimControl_NS::CSimNamespace> mpMachine_X;
  std::unique_ptr<CQuarlFHmiDrvIF_NS::CQuarlFHmiDrvIF> mpDrvIF_X;
};

TEST_F(QuarlFHmiChannelStateTest, RxStartWordReadsBackInTheKernel) {
  for (uint32_t Mode_UL : {CORE_LLM_DISABLED, CORE_LLM_HALF_FRAME, CORE_LLM_QUARTER_FRAME, CORE_LLM_EIGHTH_FRAME}) {
    SCOPED_TRACE(::testing::Message() << "mode " << Mode_UL);
    const uint32_t Word_UL = StartHdmi(Mode_UL);
    EXPECT_EQ(LibrarySubframes(Mode_UL, 0), Board_QuarlF_GetMaxNumberOfSubframes(Word_UL));
    EXPECT_EQ(std::vector<uint32_t>{HDMI_RX}, LinksRead(HDMI_RX));
  }
}

// An HDMI input's captured set: the kernel object fills its record (the
// input has the channel type the simulated device declares for it), and the
// board's DV slot readers and the driver interface's LTC reader read it.
// The words the core's DV handling writes (audio) stay as it left them.
TEST_F(QuarlFHmiChannelStateTest, HdmiSetRecordReadsBackInTheBoard) {
  constexpr uint32_t QUEUE = 3, HANDLE = 7;
  // 01:02:03:04 at 30 frame/s, user group 1 = 0x5.
  constexpr uint64_t LTC = 4ull | 0x5ull << 4 | 3ull << 16 | 2ull << 32 | 1ull << 48;
  constexpr uint32_t LTC_STATUS = 1 | 1 << 1;
  const std::vector<uint32_t> AUDIO = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5}; // record words 122 to 126

  Stream_SetChannelType(pDev_X, 0, HDMI_RX, Peek("kavra-quarlf-hmi0", DRVPROP_RX_CHANNEL_TYPE_0 + HDMI_RX));
  StartHdmi(CORE_LLM_QUARTER_FRAME);
  K.Prop[QFPROP_CAPS_A] = 0x80000;
  Bd().LtcStatus_UL = LTC_STATUS;
  // A clean frame: status, CRC, four ANC sizes, 27 MHz time, LTC high and low.
  BlockRam(HDMI_RX, {0x20, 0, 0, 0, 0, 0, 0, 0, static_cast<uint32_t>(LTC >> 32), static_cast<uint32_t>(LTC)});
  K.SetReg(1, 0xB8 + 8 * HDMI_RX, 0x1C000000); // locked
  KCore_NS::QUEUE &Q = K.AddQueue(QUEUE);
  Q.Q_X.Channel_UL = HDMI_RX;
  Q.Q_X.PartialCapture_UL = 1;
  Bd().pRx_X[HDMI_RX].SignalLocked_UL = 1;
  _BUFFER_INFO &Info_X = Q.Buffers_X[HANDLE].Info_X;
  uint32_t *pWord_UL = reinterpret_cast<uint32_t *>(&Info_X);

  auto ExpectTheLtc = [&] {
    _LTC_TIMECODE Tc_X{};
    ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->GetILtcDrvIF()->ILtcDrvIF_GetSlotTimeCode(Info_X, &Tc_X));
    EXPECT_EQ(1, Tc_X.Hours_UB);
    EXPECT_EQ(2, Tc_X.Minutes_UB);
    EXPECT_EQ(3, Tc_X.Seconds_UB);
    EXPECT_EQ(4, Tc_X.Frames_UB);
    EXPECT_EQ(0x5u, Tc_X.UserBits_UL);
    EXPECT_EQ(AUDIO, std::vector<uint32_t>(pWord_UL + 122, pWord_UL + 127));
  };

  // The sets of a quarter-frame capture, prepared while partial: numbered
  // 0 to 3, not whole.
  Board_QuarlF_OnRxInterrupt(pDev_X, HDMI_RX);
  std::vector<uint32_t> Subframes;
  for (int i = 0; i < 5; i++) {
    std::copy(AUDIO.begin(), AUDIO.end(), pWord_UL + 122);
    ASSERT_EQ(1u, Board_QuarlF_ULLPrepareRxInterruptHandler(pDev_X, QUEUE, HANDLE));
    Subframes.push_back(CQuarlFHmiBoard::InfoDvSubframeIndex(Info_X));
    EXPECT_EQ(0, CQuarlFHmiBoard::InfoDvFullyCaptured(Info_X));
    ExpectTheLtc();
  }
  EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3, 0}), Subframes);

  // The end of the data: captured whole.
  Info_X = {};
  std::copy(AUDIO.begin(), AUDIO.end(), pWord_UL + 122);
  Board_QuarlF_OnEodFull(pDev_X, 0, HDMI_RX, QUEUE, HANDLE);
  EXPECT_EQ(1, CQuarlFHmiBoard::InfoDvFullyCaptured(Info_X));
  ExpectTheLtc();
}

// The queue of a DV stream as the board writes it: only its content word.
class ContentOnlyQueue : public IBufferQueue {
public:
  uint32_t Content_UL = 0;
  uint32_t Open(BUFFERQUEUE_PARAM *) override { return 0; }
  uint32_t Close() override { return 0; }
  uint32_t GetStatus(BUFFER_QUEUE_STATUS *) override { return 0; }
  uint32_t SetDisabled(int) override { return 0; }
  uint32_t SetUserData(uint32_t Index_UL, uint32_t Value_UL) override {
    EXPECT_EQ(0u, Index_UL);
    Content_UL = Value_UL;
    return 0;
  }
  uint32_t BufferRxPush(uint32_t, const _BUFFER_INFO *) override { return 0; }
  uint32_t BufferRxPop(uint32_t *, uint32_t *, _BUFFER_INFO *, uint32_t) override { return 0; }
  uint32_t BufferTxPush(uint32_t, const _BUFFER_INFO *) override { return 0; }
  uint32_t BufferTxPop(uint32_t *, uint32_t *, uint32_t) override { return 0; }
  uint32_t GetBufferQueueHandle() override { return 0; }
  uint32_t WaitEndOfDma() override { return 0; }
};

// What an HDMI input's set transfers: the kinds the board enables on the
// running input (its RX command word, whose data bits the frame status
// reports as captured) that the stream's queue holds (its content word, as
// the board writes it), in the queue's numbering: video whole or in its
// three planes, audio, thumbnail. In low-latency mode, on a board whose
// capability word says so (bit 0, as on model 80), video takes the size of
// the sub-frame, and plane Y too with bit 3; a planar picture never loses
// its luma plane for want of a whole-picture buffer.
TEST_F(QuarlFHmiChannelStateTest, EnabledKindsAreTheTypesTransferred) {
  constexpr uint32_t QUEUE = 3, HANDLE = 7;
  constexpr uint32_t VIDEO = 1, AUDIO = 2, THUMBNAIL = 4; // the public data-type bits
  constexpr uint32_t SIZE = 0x1000, SUBFRAME_SIZE = 0x400;
  const uint32_t CAPS_80 = std::find_if(std::begin(QuarlFModels_NS::GL_pQuarlFModel_X),
                                        std::end(QuarlFModels_NS::GL_pQuarlFModel_X),
                                        [](const auto &Row_X) { return Row_X.Model_UL == 80; })
                               ->Caps358_UL;
  const uint32_t CAPS_80_PLANE_Y = CAPS_80 | 0x8;
  struct {
    uint32_t Kinds_UL;
    bool Planar_B;
    std::vector<uint32_t> Types;
    uint32_t Mode_UL = CORE_LLM_DISABLED, Caps_UL = 0;
    uint32_t VideoSize_UL = SIZE, PlaneYSize_UL = SIZE;
  } const pCase_X[] = {
      {VIDEO, false, {0}},
      {VIDEO | AUDIO, false, {0, 1}},
      {VIDEO | AUDIO | THUMBNAIL, false, {0, 1, 2}},
      {AUDIO, false, {1}},
      {VIDEO | AUDIO, true, {1, 3, 4, 5}},
      {VIDEO | AUDIO, false, {0, 1}, CORE_LLM_QUARTER_FRAME, CAPS_80, SUBFRAME_SIZE},
      {VIDEO | AUDIO, true, {1, 3, 4, 5}, CORE_LLM_QUARTER_FRAME, CAPS_80},
      {VIDEO | AUDIO, true, {1, 3, 4, 5}, CORE_LLM_QUARTER_FRAME, CAPS_80_PLANE_Y, SIZE, SUBFRAME_SIZE},
  };
  ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
  struct LIBRARY {
    ~LIBRARY() { ZEPI_Destroy_ZephrinHD(); }
  } Library_X;
  void *Handle = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Handle, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
  auto *pBoard = dynamic_cast<CQuarlFHmiBoard *>(CBoard::ValidateHandle(Handle));
  ASSERT_NE(nullptr, pBoard);
  Stream_SetChannelType(pDev_X, 0, HDMI_RX, Peek("kavra-quarlf-hmi0", DRVPROP_RX_CHANNEL_TYPE_0 + HDMI_RX));
  for (const auto &C : pCase_X) {
    SCOPED_TRACE(::testing::Message() << "kinds " << C.Kinds_UL << (C.Planar_B ? ", planes" : "") << ", mode "
                                      << C.Mode_UL << ", capabilities " << std::hex << C.Caps_UL);
    StartHdmi(C.Mode_UL);
    K.Prop[QFPROP_CAPS_A] = C.Caps_UL;
    const DV_RX_CHANGE_DATA_TYPE_PARAM Change_X{C.Kinds_UL, 0};
    ASSERT_EQ(ZEPERR_NOERROR, pBoard->DV_RxEnableDataType(HDMI_RX, &Change_X));
    uint32_t Cmd_UL = 0;
    ASSERT_TRUE(SimControl_NS::PeekShadowRegister(
        "kavra-quarlf-hmi0", CQuarlFHmiDrvIF_NS::CQuarlFHmiDrvIF::GetRxCmdIdx(HDMI_RX), &Cmd_UL));
    ContentOnlyQueue Content_O;
    ASSERT_EQ(ZEPERR_NOERROR, pBoard->DV_SetEnabledDataType(&Content_O, C.Kinds_UL));

    K.Queues.clear();
    K.Dma.clear();
    KCore_NS::QUEUE &Q = K.AddQueue(QUEUE);
    Q.Q_X.Channel_UL = HDMI_RX;
    Q.Q_X.ContentMask_ULL = Content_O.Content_UL;
    // A packed picture has one video buffer, a planar one its three planes;
    // the sub-frame size the core takes from the queue's description.
    for (uint32_t t : C.Planar_B ? std::vector<uint32_t>{1, 2, 3, 4, 5} : std::vector<uint32_t>{0, 1, 2})
      Q.Q_X.User_X.pBufferSize_UL[t] = SIZE;
    Q.Q_X.LastSubframeSize_UL = Q.Q_X.OtherSubframeSize_UL = SUBFRAME_SIZE;
    for (uint32_t t = 0; t < KDRV_DATA_TYPES; t++) {
      Q.Buffers_X[HANDLE].pDmaBufId_UL[t] = 0x100 + t;
      Q.Buffers_X[HANDLE].pCapacity_UL[t] = 0x10000;
    }
    // A clean frame whose status reports the data kinds the command word
    // enables; no ANC sizes.
    BlockRam(HDMI_RX, {Cmd_UL << 4 & 0xE0, 0, 0, 0, 0, 0, 0, 0});
    Board_QuarlF_OnRxInterrupt(pDev_X, HDMI_RX);
    Bd().pRx_X[HDMI_RX].SignalLocked_UL = 1;

    EXPECT_EQ(1u, Board_QuarlF_BufMngrRxIntHandler(pDev_X, QUEUE, HANDLE));
    std::vector<uint32_t> Types;
    for (const auto &D : K.Dma)
      Types.push_back(D.Req_X.DmaBufId_UL - 0x100);
    EXPECT_EQ(C.Types, Types);
    for (uint32_t t : C.Types)
      EXPECT_EQ(t == 0 ? C.VideoSize_UL : t == 3 ? C.PlaneYSize_UL : SIZE, Q.Buffers_X[HANDLE].Info_X.pBufferSize_UL[t])
          << "type " << t;
    ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->Dv_Channel_Rx_Stop(HDMI_RX, _DV_RX_CHANNEL_STOP_PARAM{}));
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Handle));
}

// ---- QuarlG ----------------------------------------------------------------------------------------

constexpr const char *QG_NODE = "kavra-quarlg0";

class QuarlGChannelStateTest : public ::testing::Test {
protected:
  KCore_NS::CKDevice K{"quarlg", 4};
  KDEVICE *pDev_X = K.Dev();

  void SetUp() override {
    KCore_NS::TakeLog();
    GL_DrvParam_X = {};
  }
  void TearDown() override {
    mpDrvIF_X.reset();
    mpMachine_X.reset();
  }
  // The library's driver interface on a simulated board of the set, the
  // kernel object on a device of the PCI identifier, with the board's
  // capability word and the low-latency handling.
  void Open(const char *pBoards_c, uint32_t DeviceId_UL) {
    mpMachine_X = Machine(pBoards_c);
    mpDrvIF_X = std::make_unique<CQuarlGDrvIF_NS::CQuarlGDrvIF>(BoardDescription{});
    ASSERT_EQ(1u, mpDrvIF_X->BoardIsOpened());
    K.Vendor_UL = QUARLG_VENDOR_ID;
    K.DeviceId_UL = DeviceId_UL;
    K.Prop[QGPROP_FAMILY_FEATURES] = Peek(QG_NODE, QGPROP_FAMILY_FEATURES) | 0x80;
    K.OnWrite = [](uint32_t Bar_UL, uint32_t Offset_UL, uint32_t) { return Bar_UL == 1 && Offset_UL == 0x18; };
    Board_QuarlG_PreInit(pDev_X);
    ASSERT_EQ(1u, Board_QuarlG_DeviceAdd(pDev_X));
  }
  uint32_t SimShadow(uint32_t Index_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekShadowRegister(QG_NODE, Index_UL, &Value_UL));
    return Value_UL;
  }
  // Whether the simulated board holds transmitter n's output at its next
  // frame; with Due_B once the channel's delayed start time has come.
  bool Held(uint32_t Tx_UL, bool Due_B = false) {
    const SimModels_NS::SimModel *pModel_X = SimModels_NS::FindModel("kavra-quarlg");
    EXPECT_TRUE(pModel_X != nullptr && pModel_X->TxHeld != nullptr) << "the board never holds an output";
    if (pModel_X == nullptr || pModel_X->TxHeld == nullptr)
      return false;
    bool Held_B = false;
    EXPECT_TRUE(SimControl_NS::WithDeviceIndex(QG_NODE, [&](SimState_NS::SimShared &Shared_X, uint32_t Device_UL) {
      SimState_NS::SimDevice &Device_X = Shared_X.pDevice_X[Device_UL];
      if (Due_B) {
        Device_X.ClockSlope_ULL = 1ull << 40; // reference time is local time
        Device_X.ClockOffset_LL = 0;
        Device_X.pDelayedStart_LL[Tx_UL] = 0;
      }
      Held_B = pModel_X->TxHeld(&Shared_X, Device_UL, Tx_UL, SimState_NS::ClockNs(&Shared_X));
      return true;
    }));
    return Held_B;
  }
  // The last close of the kernel object, given the word the library left,
  // and its cleared word back on the simulated board.
  void LastClose(uint32_t Shadow_UL) {
    ShadowReg32_Set(pDev_X, Shadow_UL, SimShadow(Shadow_UL), 1);
    EXPECT_EQ(1u, Board_QuarlG_Close(pDev_X, 0));
    EXPECT_TRUE(SimControl_NS::PokeShadowRegister(QG_NODE, Shadow_UL, K.Shadow[Shadow_UL].Value_UL));
  }
  // What the kernel object hands the core's sub-frame handling for a set of
  // channel 0, given the word the library wrote.
  std::vector<std::string> CoreCalls() {
    K.Prop[DRVPROP_RX_CHN_STATE_0] = Peek(QG_NODE, DRVPROP_RX_CHN_STATE_0);
    KBUFQ &Q_X = K.AddQueue(1).Q_X;
    K.Calls.clear();
    uint32_t pSize_UL[KDRV_DATA_TYPES];
    _BUFFER_INFO Info_X{};
    EXPECT_EQ(1u, Board_QuarlG_BufMngrRxIntHandlerBeginning(pDev_X, 1, &Q_X, 0, pSize_UL, &Info_X));
    return K.Calls;
  }
  // None without a low-latency mode, else the library's number of sub-frames.
  static std::vector<std::string> Expected(uint32_t Subframes_UL) {
    if (Subframes_UL <= 1)
      return {};
    return {"LowLatency_BufMngrRxIntHandler " + std::to_string(Subframes_UL) + " 0 0 0 0 1"};
  }

  std::unique_ptr<SimControl_NS::CSimNamespace> mpMachine_X;
  std::unique_ptr<CQuarlGDrvIF_NS::CQuarlGDrvIF> mpDrvIF_X;
};

// The receive start's low-latency mode is what the kernel object hands the
// core's sub-frame handling.
TEST_F(QuarlGChannelStateTest, RxStartWordReadsBackInTheKernel) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlg", QUARLG_DEVID_SDI_A));
  const struct {
    uint32_t LowLatency_UL, ThreeGOverTwoHd_B;
  } pCase_X[] = {
      {CORE_LLM_DISABLED, 0},     {CORE_LLM_HALF_FRAME, 0},   {CORE_LLM_QUARTER_FRAME, 0},
      {CORE_LLM_EIGHTH_FRAME, 0}, {CORE_LLM_DISABLED, 1},     {CORE_LLM_HALF_FRAME, 1},
      {CORE_LLM_QUARTER_FRAME, 1}, {CORE_LLM_DATA_BLOCK, 1},
  };
  for (const auto &C : pCase_X) {
    SCOPED_TRACE(::testing::Message() << "mode " << C.LowLatency_UL << ", 3G over two HD links " << C.ThreeGOverTwoHd_B);
    _SDI_RX_CHANNEL_START_PARAM P_X{};
    P_X.LowLatencyMode_E = C.LowLatency_UL;
    P_X.ThreeGOverTwoHdLinks_B = C.ThreeGOverTwoHd_B;
    ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->GetQuarlGSdiDrvIF()->FillRxDriverProperties(0, P_X));
    EXPECT_EQ(Expected(LibrarySubframes(C.LowLatency_UL, C.ThreeGOverTwoHd_B)), CoreCalls());
  }
}

// The HDMI input's start (HDMI-only model) writes the word the same way.
TEST_F(QuarlGChannelStateTest, DvRxStartWordReadsBackInTheKernel) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlg:model=99", QUARLG_DEVID_HDMI));
  ASSERT_NE(nullptr, mpDrvIF_X->GetQuarlGDvDrvIF());
  for (uint32_t Mode_UL : {CORE_LLM_DISABLED, CORE_LLM_HALF_FRAME, CORE_LLM_QUARTER_FRAME, CORE_LLM_EIGHTH_FRAME}) {
    SCOPED_TRACE(::testing::Message() << "mode " << Mode_UL);
    _DV_RX_CHANNEL_START_PARAM P_X{};
    P_X.ChannelEnable_UL = 1;
    P_X.LowLatencyMode_UL = Mode_UL;
    P_X.ColorDepth_UL = 1;
    P_X.ColorSpace_UL = 1;
    mpDrvIF_X->GetQuarlGDvDrvIF()->Dv_Channel_Rx_Start(0, P_X);
    EXPECT_EQ(Expected(LibrarySubframes(Mode_UL, 0)), CoreCalls());
  }
  Trelvane::Dbg::ClearErrorMessage();
}

// A QuarlG transmitter plays only while its command word enables it. A
// start enables the word at once; a frame-accurate one leaves the bit to
// the kernel object's TX start at the start time, and the simulated board
// sets it there the same way. The stop and the last close clear the word,
// and the output is held again. TX0 is the SDI output, TX4 the delay line.
TEST_F(QuarlGChannelStateTest, TxStartEnablesTheWordTheHeldOutputWaitsFor) {
  using CQuarlGDrvIF_NS::CQuarlGSdiDrvIF;
  ASSERT_NO_FATAL_FAILURE(Open("quarlg:tx=5", QUARLG_DEVID_SDI_A));
  CQuarlGSdiDrvIF *pSdi_X = mpDrvIF_X->GetQuarlGSdiDrvIF();
  ASSERT_NE(nullptr, pSdi_X);
  for (uint8_t n : {0, 4}) {
    SCOPED_TRACE(::testing::Message() << "TX" << int{n});
    const uint32_t Shadow_UL = CQuarlGSdiDrvIF::GetTxCmdIdx(n);
    ASSERT_TRUE(K.Shadow[Shadow_UL].Defined_b);
    EXPECT_TRUE(Held(n)) << "never started";
    for (uint32_t FrameAccurate_B : {0u, 1u}) {
      SCOPED_TRACE(FrameAccurate_B ? "frame-accurate" : "at once");
      _SDI_TX_CHANNEL_START_PARAM P_X = QuarlFStartParams_NS::Tx1080i();
      P_X.FrameAccurate_B = FrameAccurate_B;
      ASSERT_EQ(DRV_STS_SUCCESS, pSdi_X->Sdi_Channel_Tx_Start(n, P_X)) << Trelvane::Dbg::GetErrorMessage();
      const uint32_t Started_UL = SimShadow(Shadow_UL);
      ASSERT_NE(0u, Started_UL);
      EXPECT_EQ(FrameAccurate_B != 0, Held(n));
      if (FrameAccurate_B) {
        ShadowReg32_Set(pDev_X, Shadow_UL, Started_UL, 1);
        Board_QuarlG_StartTXChannel(pDev_X, n);
        EXPECT_FALSE(Held(n, true));
        EXPECT_EQ(K.Shadow[Shadow_UL].Value_UL, SimShadow(Shadow_UL));
        EXPECT_NE(Started_UL, SimShadow(Shadow_UL));
      }
      ASSERT_EQ(DRV_STS_SUCCESS, pSdi_X->Sdi_Channel_Tx_Stop(n, _SDI_TX_CHANNEL_STOP_PARAM{}));
      EXPECT_TRUE(Held(n)) << "stopped";
    }
    ASSERT_EQ(DRV_STS_SUCCESS, pSdi_X->Sdi_Channel_Tx_Start(n, QuarlFStartParams_NS::Tx1080i()));
    ASSERT_FALSE(Held(n));
    LastClose(Shadow_UL);
    EXPECT_TRUE(Held(n)) << "closed";
  }
  Trelvane::Dbg::ClearErrorMessage();
}

// The HDMI output of the SDI and HDMI boards (channel 1, DV index 0): its
// start word enables it at once, frame-accurate or not (the kernel object
// has no start of its own for it); the stop and the last close clear it.
TEST_F(QuarlGChannelStateTest, DvTxStartWordRunsTheOutputUntilTheLastClose) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlg:model=96:rx=2:tx=2", QUARLG_DEVID_SDI_HDMI));
  CQuarlGDrvIF_NS::CQuarlGDvDrvIF *pDv_X = mpDrvIF_X->GetQuarlGDvDrvIF();
  ASSERT_NE(nullptr, pDv_X);
  constexpr uint8_t HDMI_TX = 1;
  const uint32_t Shadow_UL = pDv_X->GetTxCmdIdx(0);
  ASSERT_TRUE(K.Shadow[Shadow_UL].Defined_b);
  _DV_TX_CHANNEL_START_PARAM P_X{};
  P_X.ChannelEnable_UL = 1;
  P_X.Video_UL = 1;
  P_X.FrameAccurate_UL = 1;
  P_X.BufferSize_UL = 1920 * 1080 * 2;
  EXPECT_TRUE(Held(HDMI_TX)) << "never started";
  ASSERT_EQ(DRV_STS_SUCCESS, pDv_X->Dv_Channel_Tx_Start(HDMI_TX, P_X)) << Trelvane::Dbg::GetErrorMessage();
  EXPECT_FALSE(Held(HDMI_TX));
  ASSERT_EQ(DRV_STS_SUCCESS, pDv_X->Dv_Channel_Tx_Stop(HDMI_TX, _DV_TX_CHANNEL_STOP_PARAM{}));
  EXPECT_TRUE(Held(HDMI_TX)) << "stopped";
  ASSERT_EQ(DRV_STS_SUCCESS, pDv_X->Dv_Channel_Tx_Start(HDMI_TX, P_X));
  ASSERT_FALSE(Held(HDMI_TX));
  LastClose(Shadow_UL);
  EXPECT_TRUE(Held(HDMI_TX)) << "closed";
  Trelvane::Dbg::ClearErrorMessage();
}

// A frame-accurate start leaves a transmitter's command word without its
// enable bit. At the start time the kernel object's TX start sets the bit,
// and the simulated board, which plays nothing until then, sets it the same
// way: both leave the same word in the library's TX command register.
TEST_F(QuarlFChannelStateTest, TxStartEnablesTheWordTheHeldOutputWaitsFor) {
  ASSERT_EQ(1u, Identify(QUARLF_DEVID_12G, 98, 0x20003, 0)); // the board's shadow registers
  for (uint32_t n : {0u, 5u, 11u}) {
    SCOPED_TRACE(::testing::Message() << "TX" << n);
    _SDI_TX_CHANNEL_START_PARAM P_X = QuarlFStartParams_NS::Tx1080i();
    P_X.FrameAccurate_B = 1;
    ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->Sdi_Channel_Tx_Start(n, P_X)) << Trelvane::Dbg::GetErrorMessage();
    const uint32_t Shadow_UL = CQuarlFDrvIF_NS::QUARLF_SHADOW_TX_CMD_0 + n;
    uint32_t Held_UL = 0;
    ASSERT_TRUE(SimControl_NS::PeekShadowRegister(QF_NODE, Shadow_UL, &Held_UL));
    ASSERT_NE(0u, Held_UL);
    ShadowReg32_Set(pDev_X, Shadow_UL, Held_UL, 1);
    Board_QuarlF_StartTXChannel(pDev_X, n);
    bool Held_B = true;
    uint32_t Played_UL = 0;
    ASSERT_TRUE(SimControl_NS::WithDeviceIndex(QF_NODE, [&](SimState_NS::SimShared &Shared_X, uint32_t Device_UL) {
      SimState_NS::SimDevice &Device_X = Shared_X.pDevice_X[Device_UL];
      Device_X.ClockSlope_ULL = 1ull << 40; // reference time is local time
      Device_X.ClockOffset_LL = 0;
      Device_X.pDelayedStart_LL[n] = 0; // due
      Held_B = SimQuarlF_NS::TxHeld(&Shared_X, Device_UL, n, SimState_NS::ClockNs(&Shared_X));
      Played_UL = Device_X.pShadow_UL[Shadow_UL];
      return true;
    }));
    EXPECT_FALSE(Held_B);
    EXPECT_EQ(Played_UL, K.Shadow[Shadow_UL].Value_UL);
    EXPECT_NE(Held_UL, Played_UL);
  }
}

// The last close quiets the board: every command word and interrupt mask
// the library's channel starts wrote (at the library's shadow indexes) is
// one the kernel object's board close clears, in both register banks.
TEST_F(QuarlFChannelStateTest, LastCloseClearsTheWordsTheStartsWrote) {
  using namespace CQuarlFDrvIF_NS;
  ASSERT_EQ(1u, Identify(QUARLF_DEVID_12G, 98, 0x20003, 0)); // the board's shadow registers
  Channels(12, 12);
  std::vector<uint32_t> Written;
  for (uint32_t n : {3u, 9u}) {
    ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->Sdi_Channel_Rx_Start(n, QuarlFStartParams_NS::Rx1080i()))
        << Trelvane::Dbg::GetErrorMessage();
    ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->Sdi_Channel_Tx_Start(n, QuarlFStartParams_NS::Tx1080i()))
        << Trelvane::Dbg::GetErrorMessage();
    const uint32_t Bank_UL = n >= 8 ? 1 : 0;
    for (uint32_t Index_UL : {QUARLF_SHADOW_RX_CMD_0 + n, QUARLF_SHADOW_RX_CMD_EXT_0 + n, QUARLF_SHADOW_TX_CMD_0 + n,
                              QUARLF_SHADOW_RX_IMR_0 + Bank_UL, QUARLF_SHADOW_TX_IMR_0 + Bank_UL})
      Written.push_back(Index_UL);
  }
  uint32_t Set_UL = 0;
  for (uint32_t Index_UL : Written) {
    uint32_t Value_UL = 0;
    ASSERT_TRUE(SimControl_NS::PeekShadowRegister(QF_NODE, Index_UL, &Value_UL));
    ASSERT_TRUE(K.Shadow[Index_UL].Defined_b) << "shadow " << Index_UL;
    ShadowReg32_Set(pDev_X, Index_UL, Value_UL, 1);
    Set_UL += Value_UL != 0;
  }
  // The command words and both banks' masks were set by the starts.
  EXPECT_GE(Set_UL, 8u);
  EXPECT_EQ(1u, Board_QuarlF_Close(pDev_X, 0));
  for (uint32_t Index_UL : Written)
    EXPECT_EQ(0u, K.Shadow[Index_UL].Value_UL) << "shadow " << Index_UL;
}

// The kernel object identifies the model with the capability words the
// simulated board gives (338: the HDMI index shift of bit 30; 350) and
// defines every shadow register the library's driver interface writes on
// that board for the channels the kernel object declares: the SDI command
// words and each HDMI input's and output's. (The simulated model 99 also
// offers an HDMI output that the kernel object does not declare; nothing
// simulates it.) The last close clears the command words and the RX
// interrupt mask again.
TEST(QuarlGShadowContract, KernelDefinesTheShadowRegistersTheLibraryWrites) {
  using namespace CQuarlGDrvIF_NS;
  const struct {
    const char *pBoards_c;
    uint32_t DeviceId_UL;
  } pCase_X[] = {{"quarlg:model=90", QUARLG_DEVID_SDI_A},
                 {"quarlg:model=96", QUARLG_DEVID_SDI_HDMI},
                 {"quarlg:model=99", QUARLG_DEVID_HDMI}};
  for (const auto &C : pCase_X) {
    SCOPED_TRACE(C.pBoards_c);
    auto pMachine_X = Machine(C.pBoards_c);
    CQuarlGDrvIF DrvIF_X{BoardDescription{}};
    ASSERT_EQ(1u, DrvIF_X.BoardIsOpened());
    KCore_NS::CKDevice K{"quarlg", 6};
    GL_DrvParam_X = {};
    K.Vendor_UL = QUARLG_VENDOR_ID;
    K.DeviceId_UL = C.DeviceId_UL;
    K.Prop[QGPROP_FAMILY_FEATURES] = Peek(QG_NODE, QGPROP_FAMILY_FEATURES);
    K.Prop[QGPROP_FEATURES_B] = Peek(QG_NODE, QGPROP_FEATURES_B);
    K.OnWrite = [](uint32_t Bar_UL, uint32_t Offset_UL, uint32_t) { return Bar_UL == 1 && Offset_UL == 0x18; };
    Board_QuarlG_PreInit(K.Dev());
    ASSERT_EQ(1u, Board_QuarlG_DeviceAdd(K.Dev()));

    std::vector<uint32_t> Commands, Extensions;
    if (DrvIF_X.SupportsSDI()) {
      Commands = {QUARLG_SHADOW_RX_CMD, QUARLG_SHADOW_TX_CMD_0, QUARLG_SHADOW_TX_DLY_CMD, QUARLG_SHADOW_IMR_RX};
      Extensions = {QUARLG_SHADOW_RX_CMD_EXT, QUARLG_SHADOW_TX_CMD_EXT, QUARLG_SHADOW_DELAY_LINE,
                    QUARLG_SHADOW_TX_DLY_CMD_EXT};
    }
    if (CQuarlGDvDrvIF *pDv_X = DrvIF_X.GetQuarlGDvDrvIF()) {
      for (uint32_t n = 0; n < pDv_X->RxCount(); ++n)
        Commands.push_back(pDv_X->GetRxCmdIdx(static_cast<uint8_t>(n)));
      if (pDv_X->TxCount() != 0 && K.PhysTx_UL != 0)
        Commands.push_back(pDv_X->GetTxCmdIdx(0));
    }
    ASSERT_FALSE(Commands.empty());
    for (const std::vector<uint32_t> *pSet_X : {&Commands, &Extensions})
      for (uint32_t Index_UL : *pSet_X)
        ASSERT_TRUE(Index_UL < SHADOWREG_COUNT && K.Shadow[Index_UL].Defined_b) << "shadow " << Index_UL;
    for (uint32_t Index_UL : Commands)
      ShadowReg32_Set(K.Dev(), Index_UL, 0x1, 1);
    EXPECT_EQ(1u, Board_QuarlG_Close(K.Dev(), 0));
    for (uint32_t Index_UL : Commands)
      EXPECT_EQ(0u, K.Shadow[Index_UL].Value_UL) << "shadow " << Index_UL;
  }
  KCore_NS::TakeLog();
  Trelvane::Dbg::ClearErrorMessage();
}

} // namespace
