// Machines as users build them, through the public calls on simulated
// hosts: several boards of a family, QuarlF cards whose switches sit on any
// switch node and whose devices sit on any QuarlF nodes, SDI/ASI devices of
// more than eight channels, several handles and several processes on one
// machine. Every board holds its own device nodes and nothing of another
// board's (the simulator tells which nodes a process holds open), streams of
// the second board of a family run on that board's nodes, and the
// troubleshooter reports every board.

#include "ZephrinHD.h"
#include "command_line.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/Gateway/DrvIFGateway/GatewayDrvProtocol.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpInterfaces.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "information.h"
#include "platforms/PlatformTestSupport.h"
#include "sim/control/SimControl.h"
#include "sim/core/SimGateway.h"
#include "support/ForkedChild.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using NodeSet = std::set<std::string>;
using SimControl_NS::CSimHeldNode;

std::string ErrorText() {
  char pText_c[2048] = {};
  ZEP_GetLastErrorMessage(pText_c, sizeof(pText_c));
  return pText_c;
}

// The device nodes that appeared between two views of what this process
// holds open.
NodeSet Appeared(const std::vector<CSimHeldNode> &Before_X, const std::vector<CSimHeldNode> &After_X) {
  std::vector<CSimHeldNode> New_X;
  std::set_difference(After_X.begin(), After_X.end(), Before_X.begin(), Before_X.end(), std::back_inserter(New_X));
  NodeSet Nodes;
  for (const CSimHeldNode &Held_X : New_X)
    Nodes.insert(Held_X.Node);
  return Nodes;
}

// Every board driver; the switches and gateways keep their own numbers.
const char *const BOARD_DRIVERS[] = {"kavra-quarla",     "kavra-quarlk",        "kavra-quarlc",    "kavra-quarlma",
                                     "kavra-quarlmb",    "kavra-quarle",        "kavra-quarlf",    "kavra-quarlf-hmi",
                                     "kavra-quarlf-asisdi", "kavra-quarlg",     "zento-brenna-dp", "zento-brenna-hmi",
                                     "zento-brennb"};

// Word i of the frame played on a board's loopback.
uint32_t PlayedWord(uint32_t Board_UL, uint32_t i) { return (Board_UL + 1) * 0x01010101u ^ (i * 2654435761u); }

constexpr uint64_t FRAME_1080I50_NS = 40000000;

class MultiBoardTest : public ::testing::Test {
protected:
  void TearDown() override {
    for (void *Board : mBoards)
      ZEP_CloseBoardHandle(Board);
    mBoards.clear();
    mpNamespace_X.reset();
  }

  // A fresh machine. Each board node gets a driver index of this process's
  // own, so that the named board objects of tests running in parallel never
  // meet (the mutex names keep within 30 characters).
  void UseMachine(const std::string &Boards) {
    for (void *Board : mBoards)
      ZEP_CloseBoardHandle(Board);
    mBoards.clear();
    mpNamespace_X.reset();
    const ::testing::TestInfo *pInfo_X = ::testing::UnitTest::GetInstance()->current_test_info();
    mpNamespace_X = std::make_unique<SimControl_NS::CSimNamespace>(
        std::string(pInfo_X->test_suite_name()) + "." + pInfo_X->name(), Boards);
    ASSERT_TRUE(mpNamespace_X->IsValid()) << mpNamespace_X->Error();
    for (const char *pDriver_c : BOARD_DRIVERS) {
      uint32_t Modulus_UL = 1;
      for (size_t Digits = std::strlen(pDriver_c); Digits < 21; ++Digits)
        Modulus_UL *= 10;
      Modulus_UL /= 16;
      for (uint32_t n = 0; n < 16; ++n)
        if (!SimControl_NS::PokeProperty(pDriver_c + std::to_string(n), SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                         static_cast<uint32_t>(getpid()) % Modulus_UL * 16 + n))
          break;
    }
  }

  static uint32_t BoardCount() {
    uint32_t Version_UL = 0, Count_UL = 0xFFFFFFFF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetApiInfo(&Version_UL, &Count_UL)) << ErrorText();
    return Count_UL;
  }

  // Opens board Index_UL and checks the device nodes its handle took.
  void *OpenHolding(uint32_t Index_UL, const NodeSet &Expected) {
    const std::vector<CSimHeldNode> Before_X = SimControl_NS::HeldNodes();
    void *Board = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(Index_UL, &Board, nullptr, 0)) << "board " << Index_UL << ": "
                                                                                   << ErrorText();
    EXPECT_EQ(Expected, Appeared(Before_X, SimControl_NS::HeldNodes())) << "board " << Index_UL;
    if (Board != nullptr)
      mBoards.push_back(Board);
    return Board;
  }
  // Closes a handle: exactly what it took is given back.
  void CloseHolding(void *Board, const NodeSet &Expected) {
    const std::vector<CSimHeldNode> Before_X = SimControl_NS::HeldNodes();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Board)) << ErrorText();
    mBoards.erase(std::remove(mBoards.begin(), mBoards.end(), Board), mBoards.end());
    EXPECT_EQ(Expected, Appeared(SimControl_NS::HeldNodes(), Before_X));
  }

  // The troubleshooter's report of the machine: every board and gateway has
  // its block, and nothing goes to the standard error stream.
  std::string Report(uint32_t Boards_UL, uint32_t Gateways_UL) {
    TempDir Root_X;
    std::filesystem::create_directories(Root_X.Path() + "/etc/modprobe.d");
    const char *ppArgv_c[] = {"troubleshooter", "info", "--no-system-info"};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int Status_i = Trelvane::TroubleShooter::run_command_line(
        3, ppArgv_c, Trelvane::TroubleShooter::Logging::Files::under(Root_X.Path()));
    const std::string Out = testing::internal::GetCapturedStdout();
    const std::string Err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0, Status_i);
    EXPECT_EQ("", Err);
    const uint32_t Devices_UL = Boards_UL + Gateways_UL;
    EXPECT_EQ(0u, Out.find("Detected " + std::to_string(Devices_UL) + " devices (" + std::to_string(Boards_UL) +
                           " boards, " + std::to_string(Gateways_UL) + " gateways):\n"))
        << Out;
    for (uint32_t Number_UL = 1; Number_UL <= Devices_UL; ++Number_UL)
      EXPECT_NE(std::string::npos, Out.find("\n" + std::to_string(Number_UL) + ". ")) << "device " << Number_UL;
    return Out;
  }

  std::unique_ptr<SimControl_NS::CSimNamespace> mpNamespace_X;
  std::vector<void *> mBoards;
};

void *OpenSdi(void *Board, ZEP_STREAMTYPE Type_E) {
  void *Stream = nullptr;
  int32_t Lock_i = -1;
  EXPECT_EQ(ZEPERR_NOERROR,
            ZEP_OpenStreamHandle(Board, Type_E, ZEP_SDI_STPROC_DISJOINED_VIDEO, &Lock_i, &Stream, nullptr))
      << "stream " << Type_E << ": " << ErrorText();
  if (Stream == nullptr)
    return nullptr;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 2)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz))
      << ErrorText();
  return Stream;
}

const ZEP_STREAMTYPE RX_TYPES[] = {ZEP_ST_RX0, ZEP_ST_RX1, ZEP_ST_RX2, ZEP_ST_RX3, ZEP_ST_RX4,  ZEP_ST_RX5,
                                   ZEP_ST_RX6, ZEP_ST_RX7, ZEP_ST_RX8, ZEP_ST_RX9, ZEP_ST_RX10, ZEP_ST_RX11};
const ZEP_STREAMTYPE TX_TYPES[] = {ZEP_ST_TX0, ZEP_ST_TX1, ZEP_ST_TX2, ZEP_ST_TX3, ZEP_ST_TX4,  ZEP_ST_TX5,
                                   ZEP_ST_TX6, ZEP_ST_TX7, ZEP_ST_TX8, ZEP_ST_TX9, ZEP_ST_TX10, ZEP_ST_TX11};

// An SDI receiver and transmitter of one channel pair, started.
struct SDI_PAIR {
  void *Rx = nullptr;
  void *Tx = nullptr;
};
void StartSdiPair(void *Board, uint32_t Rx_UL, uint32_t Tx_UL, SDI_PAIR *pPair_X) {
  pPair_X->Rx = OpenSdi(Board, RX_TYPES[Rx_UL]);
  pPair_X->Tx = OpenSdi(Board, TX_TYPES[Tx_UL]);
  ASSERT_NE(nullptr, pPair_X->Rx);
  ASSERT_NE(nullptr, pPair_X->Tx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(pPair_X->Rx)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(pPair_X->Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(pPair_X->Tx)) << ErrorText();
}
void CloseSdiPair(const SDI_PAIR &Pair_X) {
  for (void *Stream : {Pair_X.Tx, Pair_X.Rx})
    if (Stream != nullptr) {
      ZEP_StopStream(Stream);
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream)) << ErrorText();
    }
}

// One frame played on the transmitter comes back whole on the receiver
// (among the next few it captures: a running pair has captured frames
// before).
void LoopOneFrame(const SDI_PAIR &Pair_X, uint32_t Mark_UL) {
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Pair_X.Tx, &Slot)) << ErrorText();
  uint8_t *pPlayed_UB = nullptr;
  uint32_t Played_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pPlayed_UB, &Played_UL)) << ErrorText();
  ASSERT_NE(0u, Played_UL);
  for (uint32_t i = 0; i < Played_UL / 4; ++i) {
    const uint32_t Word_UL = PlayedWord(Mark_UL, i);
    std::memcpy(pPlayed_UB + 4 * i, &Word_UL, 4);
  }
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  bool Found_B = false;
  for (int Try_i = 0; Try_i < 4 && !Found_B; ++Try_i) {
    SimControl_NS::AdvanceClockNs((Try_i == 0 ? 4 : 1) * FRAME_1080I50_NS);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Pair_X.Rx, &Slot)) << ErrorText();
    uint8_t *pCaptured_UB = nullptr;
    uint32_t Captured_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pCaptured_UB, &Captured_UL)) << ErrorText();
    ASSERT_EQ(Played_UL, Captured_UL);
    Found_B = true;
    for (uint32_t i = 0; i < Captured_UL / 4 && Found_B; ++i) {
      uint32_t Word_UL = 0;
      std::memcpy(&Word_UL, pCaptured_UB + 4 * i, 4);
      Found_B = Word_UL == PlayedWord(Mark_UL, i);
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  EXPECT_TRUE(Found_B) << "the played frame was not captured whole";
}

// The queues the simulated driver holds on a device.
size_t Queues(const std::string &Node) { return SimControl_NS::QueueStates(Node).size(); }

// A QuarlF card's connectors go either way: its first device's TX0 plays
// into its second device's RX0 (the board's RX4). Each device holds one
// queue of the pair.
void StartCardPair(void *Board, const std::string &First, const std::string &Second, SDI_PAIR *pPair_X) {
  ASSERT_TRUE(SimControl_NS::WireLoopbackAcross(First, 0, Second, 0));
  ASSERT_NO_FATAL_FAILURE(StartSdiPair(Board, 4, 0, pPair_X));
  EXPECT_EQ(1u, Queues(First));
  EXPECT_EQ(1u, Queues(Second));
}

// An HDMI receiver's stream on the board's RX0 captures the input's
// counter pattern (1080p60 RGB from the start), holding its queue on Node
// and none on the nodes of another board.
void CaptureHdmiInput(void *Board, const std::string &Node, const NodeSet &Others) {
  constexpr uint64_t FRAME_60_NS = 16666667;
  void *Rx = nullptr;
  int32_t Lock_i = -1;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(Board, ZEP_ST_RX0, ZEP_DV_STPROC_DISJOINED_VIDEO, &Lock_i, &Rx, nullptr))
      << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_PresetTimingStreamProperties(Rx, ZEP_DV_STD_SMPTE, 1920, 1080, 60, 0)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB_24));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  EXPECT_EQ(1u, Queues(Node));
  for (const std::string &Other : Others)
    EXPECT_EQ(0u, Queues(Other)) << Other;
  SimControl_NS::AdvanceClockNs(4 * FRAME_60_NS);
  PlatformTest_NS::ExpectCounterFrameSlot(Rx, 1920u * 1080u * 3u);
  ZEP_StopStream(Rx);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx)) << ErrorText();
}

// ---- QuarlF cards and their switches ---------------------------------------------------------

// Two model-100 cards, each behind its own switch: two boards, each holding
// its switch and both its devices, and nothing of the other card; with the
// switches in card order and reversed, the devices on consecutive nodes and
// interleaved (the first device of a card on a later node than its second).
TEST_F(MultiBoardTest, TwoQuarlFCardsEachBehindItsOwnSwitch) {
  struct MACHINE {
    const char *pName_c;
    const char *pBoards_c;
    NodeSet pBoard_X[2]; // in listing order: the switch nodes' order
    std::string pDevice[2][2]; // each card's first and second device
  };
  const MACHINE pMachine_X[] = {
      {"cards in node order",
       "quarlf:model=100:loopback=1,quarlf:model=100:loopback=1,quarlf:model=100:loopback=1,"
       "quarlf:model=100:loopback=1,mbs:card=0,mbs:card=1",
       {{"kavra-quarlf0", "kavra-quarlf1", "kavra-mbs0"}, {"kavra-quarlf2", "kavra-quarlf3", "kavra-mbs1"}},
       {{"kavra-quarlf0", "kavra-quarlf1"}, {"kavra-quarlf2", "kavra-quarlf3"}}},
      {"switches reversed, devices interleaved",
       "quarlf:model=100:card=1:position=1:loopback=1,quarlf:model=100:card=0:position=0:loopback=1,"
       "quarlf:model=100:card=1:position=0:loopback=1,quarlf:model=100:card=0:position=1:loopback=1,"
       "mbs:card=1,mbs:card=0",
       {{"kavra-quarlf0", "kavra-quarlf2", "kavra-mbs0"}, {"kavra-quarlf1", "kavra-quarlf3", "kavra-mbs1"}},
       {{"kavra-quarlf2", "kavra-quarlf0"}, {"kavra-quarlf1", "kavra-quarlf3"}}},
  };
  for (const MACHINE &M : pMachine_X) {
    SCOPED_TRACE(M.pName_c);
    ASSERT_NO_FATAL_FAILURE(UseMachine(M.pBoards_c));
    ASSERT_EQ(2u, BoardCount());
    void *pBoard[2] = {};
    for (uint32_t k = 0; k < 2; ++k)
      pBoard[k] = OpenHolding(k, M.pBoard_X[k]);
    ASSERT_NE(nullptr, pBoard[0]);
    ASSERT_NE(nullptr, pBoard[1]);
    // Streams of the second card run on its own devices.
    SDI_PAIR Pair_X;
    ASSERT_NO_FATAL_FAILURE(StartCardPair(pBoard[1], M.pDevice[1][0], M.pDevice[1][1], &Pair_X));
    EXPECT_EQ(0u, Queues(M.pDevice[0][0]));
    EXPECT_EQ(0u, Queues(M.pDevice[0][1]));
    EXPECT_NO_FATAL_FAILURE(LoopOneFrame(Pair_X, 1));
    CloseSdiPair(Pair_X);
    // Closing one card gives back its nodes only.
    CloseHolding(pBoard[0], M.pBoard_X[0]);
    CloseHolding(pBoard[1], M.pBoard_X[1]);
    EXPECT_TRUE(SimControl_NS::HeldNodes().empty());
  }
}

// A lone switch on switch node 0 and the card's own on node 1: the lone
// switch lists as a board whose devices are missing, and the card opens
// holding the second switch node.
TEST_F(MultiBoardTest, ACardWhoseSwitchIsTheSecondSwitchNodeOpensHoldingIt) {
  ASSERT_NO_FATAL_FAILURE(UseMachine("mbs,mbs:card=0,quarlf:model=100:loopback=1,quarlf:model=100:loopback=1"));
  ASSERT_EQ(2u, BoardCount());
  void *Lone = nullptr;
  EXPECT_NE(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Lone, nullptr, 0));
  EXPECT_NE(std::string::npos, ErrorText().find("A physical component of the board is missing")) << ErrorText();
  EXPECT_EQ(nullptr, Lone);
  EXPECT_TRUE(SimControl_NS::HeldNodes().empty());
  void *Card = OpenHolding(1, {"kavra-quarlf0", "kavra-quarlf1", "kavra-mbs1"});
  ASSERT_NE(nullptr, Card);
  // The switch is the card's: its bus type is the board's PCIe link.
  uint32_t Bus_UL = 0xDEADBEEF;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Card, ZEP_CORE_BP_BUS_TYPE, &Bus_UL)) << ErrorText();
  SDI_PAIR Pair_X;
  ASSERT_NO_FATAL_FAILURE(StartCardPair(Card, "kavra-quarlf0", "kavra-quarlf1", &Pair_X));
  EXPECT_NO_FATAL_FAILURE(LoopOneFrame(Pair_X, 7));
  CloseSdiPair(Pair_X);
}

// ---- SDI/ASI devices above eight channels ---------------------------------------------------

// Devices of 9 and of 12 channels open. Channels 8 and up have no ASI
// registers: they run SDI only (an SDI stream runs there), the ASI mode is
// refused with 6 and its reason before anything changes, and an ASI stream
// cannot be opened on them; channel 7 still takes the ASI mode. The
// troubleshooter reports every channel.
TEST_F(MultiBoardTest, SdiAsiDevicesOfNineAndTwelveChannels) {
  struct DEVICE {
    const char *pBoards_c;
    uint32_t Rx_UL, Tx_UL;
  };
  for (const DEVICE &D : {DEVICE{"quarlf-asisdi:rx=9:tx=9:loopback=1", 9, 9},
                          DEVICE{"quarlf-asisdi:rx=12:tx=12:loopback=1", 12, 12}}) {
    SCOPED_TRACE(D.pBoards_c);
    ASSERT_NO_FATAL_FAILURE(UseMachine(D.pBoards_c));
    void *Board = OpenHolding(0, {"kavra-quarlf-asisdi0"});
    ASSERT_NE(nullptr, Board);
    uint32_t Count_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board, ZEP_CORE_BP_NB_RXCHANNELS, &Count_UL)) << ErrorText();
    EXPECT_EQ(D.Rx_UL, Count_UL);
    for (uint32_t c = 8; c < D.Rx_UL; ++c) {
      SCOPED_TRACE("channel " + std::to_string(c));
      unsigned int Mode_UL = 0xDEADBEEF;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(Board, ZEP_RX_CHANNEL, c, ZEP_CORE_CP_MODE, &Mode_UL))
          << ErrorText();
      EXPECT_EQ(unsigned(ZEP_CHANNEL_MODE_SDI), Mode_UL);
      EXPECT_EQ(ZEPERR_BADARG, ZEP_SetChannelProperty(Board, ZEP_RX_CHANNEL, c, ZEP_CORE_CP_MODE, ZEP_CHANNEL_MODE_ASI));
      EXPECT_NE(std::string::npos, ErrorText().find("has no ASI registers")) << ErrorText();
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(Board, ZEP_RX_CHANNEL, c, ZEP_CORE_CP_MODE, &Mode_UL));
      EXPECT_EQ(unsigned(ZEP_CHANNEL_MODE_SDI), Mode_UL);
      void *Asi = nullptr;
      int32_t Lock_i = -1;
      EXPECT_NE(ZEPERR_NOERROR, ZEP_OpenStreamHandle(Board, TX_TYPES[c],
                                                     ZEP_ASI_STPROC_DEFAULT, &Lock_i, &Asi, nullptr));
      EXPECT_EQ(nullptr, Asi);
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetChannelProperty(Board, ZEP_RX_CHANNEL, 7, ZEP_CORE_CP_MODE, ZEP_CHANNEL_MODE_ASI))
        << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetChannelProperty(Board, ZEP_RX_CHANNEL, 7, ZEP_CORE_CP_MODE, ZEP_CHANNEL_MODE_SDI))
        << ErrorText();
    // The last channel carries SDI through its loopback.
    SDI_PAIR Pair_X;
    ASSERT_NO_FATAL_FAILURE(StartSdiPair(Board, D.Rx_UL - 1, D.Rx_UL - 1, &Pair_X));
    EXPECT_NO_FATAL_FAILURE(LoopOneFrame(Pair_X, D.Rx_UL));
    CloseSdiPair(Pair_X);
    const std::string Out = Report(1, 0);
    EXPECT_NE(std::string::npos, Out.find("\t\tRX" + std::to_string(D.Rx_UL - 1) + ":\n")) << Out;
    EXPECT_NE(std::string::npos, Out.find("\t\tTX" + std::to_string(D.Tx_UL - 1) + ":\n")) << Out;
  }
}

// What a process sees of the machine: each board's model and PCIe text, in
// listing order.
std::vector<std::string> Listing() {
  std::vector<std::string> Lines;
  uint32_t Version_UL = 0, Count_UL = 0;
  if (ZEP_GetApiInfo(&Version_UL, &Count_UL) != ZEPERR_NOERROR)
    return Lines;
  for (uint32_t k = 0; k < Count_UL; ++k) {
    const char *pModel_c = ZEP_GetBoardModel(k);
    char pText_c[64] = {};
    ZEP_GetPCIeIdentificationString(k, pText_c);
    Lines.push_back(std::string(pModel_c ? pModel_c : "?") + " " + pText_c);
  }
  return Lines;
}

// ---- Every family twice ------------------------------------------------------------------------

// Every family twice in one machine (two QuarlF cards with their switches
// reversed and their devices interleaved, QuarlMa and QuarlMb side by side,
// two QuarlG of different models) and a gateway: each board holds its own
// nodes and nothing of another's, an SDI frame goes through the second
// board's loopback on that board's nodes, the second HDMI receiver of a
// family captures on its own node, another process lists the same boards in
// the same order, and the troubleshooter reports every board.
TEST_F(MultiBoardTest, EveryFamilyTwiceInOneMachine) {
  ASSERT_NO_FATAL_FAILURE(UseMachine(
      "quarla:loopback=1,quarla:loopback=1,quarlk:tx=0,quarlk:tx=0,quarlc:loopback=1,quarlc:loopback=1,"
      "quarlma:loopback=1,quarlma:loopback=1,quarlmb:loopback=1,quarlmb:loopback=1,quarle:tx=0,quarle:tx=0,"
      "quarlf:model=100:card=1:position=1:loopback=1,quarlf:model=100:card=0:position=0:loopback=1,"
      "quarlf:model=100:card=1:position=0:loopback=1,quarlf:model=100:card=0:position=1:loopback=1,"
      "mbs:card=1,mbs:card=0,quarlf-hmi:loopback=1,quarlf-hmi:loopback=1,"
      "quarlf-asisdi:loopback=1,quarlf-asisdi:loopback=1,quarlg:model=90:loopback=1,quarlg:model=96:loopback=1,"
      "brenna-dp:loopback=1,brenna-dp:loopback=1,brenna-hmi:loopback=1,brenna-hmi:loopback=1,"
      "brennb:loopback=1,brennb:loopback=1,gwy"));
  // Listing order: family by family, each by node (QuarlF by switch node).
  struct BOARD {
    NodeSet Nodes;
    std::string First;    // the node of its first device
    int32_t SdiChannel_i; // the SDI pair looped on the family's second board; -1 none
  };
  std::vector<BOARD> Boards_X;
  for (const char *pDriver_c : BOARD_DRIVERS) {
    const std::string Driver = pDriver_c;
    if (Driver == "kavra-quarlf") {
      Boards_X.push_back({{"kavra-quarlf0", "kavra-quarlf2", "kavra-mbs0"}, "kavra-quarlf2", -1});
      Boards_X.push_back({{"kavra-quarlf1", "kavra-quarlf3", "kavra-mbs1"}, "kavra-quarlf1", 0});
      continue;
    }
    const bool Sdi_B = Driver == "kavra-quarla" || Driver == "kavra-quarlc" || Driver == "kavra-quarlf-hmi" ||
                       Driver == "kavra-quarlf-asisdi" || Driver == "kavra-quarlg" || Driver == "zento-brennb";
    Boards_X.push_back({{Driver + "0"}, Driver + "0", -1});
    Boards_X.push_back({{Driver + "1"}, Driver + "1", Sdi_B ? (Driver == "kavra-quarlf-asisdi" ? 2 : 0) : -1});
  }
  ASSERT_EQ(Boards_X.size(), BoardCount());
  const std::vector<std::string> Seen = Listing();
  ASSERT_EQ(Boards_X.size(), Seen.size());
  ForkedChild Child([Seen](ForkedChild::Channel &Parent) {
    if (!Parent.Receive('G'))
      return 1;
    return Listing() == Seen ? 0 : 2;
  });
  ASSERT_TRUE(Child.Started());
  std::vector<void *> Handles;
  for (uint32_t k = 0; k < Boards_X.size(); ++k)
    Handles.push_back(OpenHolding(k, Boards_X[k].Nodes));
  void *Gateway = nullptr;
  {
    const std::vector<CSimHeldNode> Before_X = SimControl_NS::HeldNodes();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenGatewayHandle(0, &Gateway)) << ErrorText();
    EXPECT_EQ(NodeSet{"kavra-gwy0"}, Appeared(Before_X, SimControl_NS::HeldNodes()));
  }
  // A gateway sends the signal only with a product version in its
  // fabrication record: this one is 0x0200.
  IFabInfo *pFabInfo_X = static_cast<IFabInfo *>(ZEPI_GetFabInfoInterface(Gateway));
  ASSERT_NE(nullptr, pFabInfo_X);
  uint32_t pFabWords_UL[] = {0x01020000};
  ASSERT_EQ(SkelDrvProtocol_NS::DRV_STS_SUCCESS, pFabInfo_X->IFabInfo_Write(pFabWords_UL, 1));
  const auto Pulses = [] {
    uint32_t Count_UL = 0;
    EXPECT_TRUE(SimControl_NS::PeekRegister(
        "kavra-gwy0", GatewayDrvProtocol_NS::MRPC_BAR,
        SimGateway_NS::SIM_GW_UC_STATE + SimGateway_NS::SIM_GW_UC_TOF_COUNT, &Count_UL));
    return Count_UL;
  };
  // The gateway's readiness walks every board of the machine, each opened
  // and closed inside the library: the handles open keep what they hold.
  {
    const std::vector<CSimHeldNode> Before_X = SimControl_NS::HeldNodes();
    const uint32_t PulsesBefore_UL = Pulses();
    int Ready_i = -1;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StreamsReadyForGatewaySync(&Ready_i)) << ErrorText();
    EXPECT_EQ(1, Ready_i);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GatewaySync(Gateway)) << ErrorText();
    EXPECT_EQ(PulsesBefore_UL + 1, Pulses());
    EXPECT_EQ(Before_X, SimControl_NS::HeldNodes());
  }
  // The second board of each SDI family carries a frame on its own node;
  // its family's first board holds no queue.
  for (uint32_t k = 1; k < Boards_X.size(); k += 2) {
    if (Boards_X[k].SdiChannel_i < 0 || Handles[k] == nullptr)
      continue;
    const std::string &Node = Boards_X[k].First;
    SCOPED_TRACE("board " + std::to_string(k) + " (" + Node + ")");
    SDI_PAIR Pair_X;
    const uint32_t Channel_UL = static_cast<uint32_t>(Boards_X[k].SdiChannel_i);
    if (Node == "kavra-quarlf1") {
      EXPECT_NO_FATAL_FAILURE(StartCardPair(Handles[k], Node, "kavra-quarlf3", &Pair_X));
    } else {
      EXPECT_NO_FATAL_FAILURE(StartSdiPair(Handles[k], Channel_UL, Channel_UL, &Pair_X));
      EXPECT_EQ(2u, Queues(Node));
    }
    for (const std::string &Other : Boards_X[k - 1].Nodes)
      EXPECT_EQ(0u, Queues(Other)) << Other;
    if (Pair_X.Rx != nullptr && Pair_X.Tx != nullptr) {
      EXPECT_NO_FATAL_FAILURE(LoopOneFrame(Pair_X, k));
    }
    CloseSdiPair(Pair_X);
  }
  // The second board of each HDMI receiver family captures its input on its
  // own node.
  for (uint32_t k = 1; k < Boards_X.size(); k += 2) {
    const std::string &Node = Boards_X[k].First;
    if ((Node != "kavra-quarlk1" && Node != "kavra-quarle1") || Handles[k] == nullptr)
      continue;
    SCOPED_TRACE("board " + std::to_string(k) + " (" + Node + ")");
    EXPECT_NO_FATAL_FAILURE(CaptureHdmiInput(Handles[k], Node, Boards_X[k - 1].Nodes));
  }
  // Another process lists the same boards in the same order while this one
  // holds them all.
  ASSERT_TRUE(Child.Send('G'));
  EXPECT_EQ(0, Child.Join());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseGatewayHandle(Gateway)) << ErrorText();
  for (uint32_t k = 0; k < Boards_X.size(); ++k)
    if (Handles[k] != nullptr)
      CloseHolding(Handles[k], Boards_X[k].Nodes);
  EXPECT_TRUE(SimControl_NS::HeldNodes().empty());
  Report(static_cast<uint32_t>(Boards_X.size()), 1);
}

// ---- Several handles and processes ---------------------------------------------------------------

// Two handles on one card in this process, and another process that lists
// the machine and opens the card and a QuarlA board while this one streams:
// both processes list the same boards in the same order, each handle takes
// its own nodes, and closing a handle (this process's first, the other
// process's) takes nothing from the handle left, whose streams run on.
TEST_F(MultiBoardTest, SeveralHandlesAndProcessesOnOneMachine) {
  ASSERT_NO_FATAL_FAILURE(UseMachine(
      "quarla:loopback=1,quarla:loopback=1,"
      "quarlf:model=100:card=1:position=1:loopback=1,quarlf:model=100:card=0:position=0:loopback=1,"
      "quarlf:model=100:card=1:position=0:loopback=1,quarlf:model=100:card=0:position=1:loopback=1,"
      "mbs:card=1,mbs:card=0"));
  const NodeSet Card_X{"kavra-quarlf1", "kavra-quarlf3", "kavra-mbs1"};
  const std::vector<std::string> Seen = Listing();
  ASSERT_EQ(4u, Seen.size());
  ForkedChild Child([Seen, Card_X](ForkedChild::Channel &Parent) {
    if (!Parent.Receive('G'))
      return 1;
    if (Listing() != Seen)
      return 2;
    void *pBoard[2] = {};
    if (ZEP_OpenBoardHandle(3, &pBoard[0], nullptr, 0) != ZEPERR_NOERROR ||
        ZEP_OpenBoardHandle(1, &pBoard[1], nullptr, 0) != ZEPERR_NOERROR)
      return 3;
    NodeSet Held;
    for (const CSimHeldNode &Node_X : SimControl_NS::HeldNodes())
      Held.insert(Node_X.Node);
    NodeSet Expected = Card_X;
    Expected.insert("kavra-quarla1");
    if (Held != Expected)
      return 4;
    Parent.Send('O');
    if (!Parent.Receive('Q'))
      return 5;
    for (void *Board : pBoard)
      if (ZEP_CloseBoardHandle(Board) != ZEPERR_NOERROR)
        return 6;
    return SimControl_NS::HeldNodes().empty() ? 0 : 7;
  });
  ASSERT_TRUE(Child.Started());
  void *First = OpenHolding(3, Card_X);
  void *Second = OpenHolding(3, Card_X);
  ASSERT_NE(nullptr, First);
  ASSERT_NE(nullptr, Second);
  SDI_PAIR Pair_X;
  ASSERT_NO_FATAL_FAILURE(StartCardPair(Second, "kavra-quarlf1", "kavra-quarlf3", &Pair_X));
  CloseHolding(First, Card_X);
  EXPECT_NO_FATAL_FAILURE(LoopOneFrame(Pair_X, 1));
  const std::vector<CSimHeldNode> Held_X = SimControl_NS::HeldNodes();
  ASSERT_TRUE(Child.Send('G'));
  ASSERT_TRUE(Child.Receive('O'));
  EXPECT_NO_FATAL_FAILURE(LoopOneFrame(Pair_X, 2));
  ASSERT_TRUE(Child.Send('Q'));
  EXPECT_EQ(0, Child.Join());
  EXPECT_EQ(Held_X, SimControl_NS::HeldNodes());
  EXPECT_NO_FATAL_FAILURE(LoopOneFrame(Pair_X, 3));
  CloseSdiPair(Pair_X);
  CloseHolding(Second, Card_X);
}

} // namespace
