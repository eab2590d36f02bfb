// Streams that join several channels, on the simulated boards of every SDI
// platform: coupled and 4K-coupled streams (the board announces how many
// streams it couples, and a coupled transmitter's links arrive whole on the
// coupled receiver the loopback feeds), and streams whose channels are of
// different kinds (12G and 3G, SDI and HDMI) or on boards whose receive and
// transmit channel counts differ: receive-modify-transmit, coupled, dual
// and quad links. What such a stream may do is decided on the channels it
// takes; a stream that cannot be is refused with its reason. A QuarlF
// connector is a receiver or a transmitter at a time: its streams are
// carried between different channels, wired to each other.

#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "platforms/PlatformTestSupport.h"
#include "sim/control/SimControl.h"
#include "sim/core/SimStreamState.h"
#include "sim/models/QuarlG/SimQuarlGKeyer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t NO_VALUE = 0xFFFFFFFF;
constexpr uint64_t FRAME_NS = 41708333; // the longest frame, 23.98 Hz

std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }

// The video word i of link k.
uint32_t PlayedWord(uint32_t k, uint32_t i) { return (k + 1) * 0x01010101u ^ (i * 2654435761u); }

// Writes the words of mark k into a buffer of Size_UL bytes.
void FillPlayed(uint8_t *pBuffer_UB, uint32_t Size_UL, uint32_t k) {
  for (uint32_t i = 0; i < Size_UL / 4; ++i) {
    const uint32_t Word_UL = PlayedWord(k, i);
    std::memcpy(pBuffer_UB + 4 * i, &Word_UL, 4);
  }
}

// Whether one of the next Tries_UL slots the receiver captures holds the
// Size_UL bytes of mark k whole in its buffer of type BufferType_UL: the
// clock goes FirstNs_ULL ahead before the first slot, StepNs_ULL before each
// other (a running receiver has captured frames before).
bool FindPlayed(void *Rx, uint32_t BufferType_UL, uint32_t Size_UL, uint32_t k, uint32_t Tries_UL,
                uint64_t FirstNs_ULL, uint64_t StepNs_ULL) {
  bool Found_B = false;
  for (uint32_t f = 0; f < Tries_UL && !Found_B; ++f) {
    const uint64_t Ns_ULL = f == 0 ? FirstNs_ULL : StepNs_ULL;
    if (Ns_ULL != 0)
      SimControl_NS::AdvanceClockNs(Ns_ULL);
    void *Slot = nullptr;
    if (ZEP_LockSlotHandle(Rx, &Slot) != ZEPERR_NOERROR) {
      ADD_FAILURE() << "lock: " << ErrorText();
      return false;
    }
    uint8_t *pBuffer_UB = nullptr;
    uint32_t Captured_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, BufferType_UL, &pBuffer_UB, &Captured_UL)) << ErrorText();
    Found_B = pBuffer_UB != nullptr && Captured_UL == Size_UL;
    for (uint32_t i = 0; i < Captured_UL / 4 && Found_B; ++i) {
      uint32_t Word_UL = 0;
      std::memcpy(&Word_UL, pBuffer_UB + 4 * i, 4);
      Found_B = Word_UL == PlayedWord(k, i);
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  return Found_B;
}

const ZEP_SDI_BUFFERTYPE LINK_BUFFERS[] = {ZEP_SDI_BT_VIDEO, ZEP_SDI_BT_VIDEO_2, ZEP_SDI_BT_VIDEO_3, ZEP_SDI_BT_VIDEO_4};

// One stream a case opens: its type, the interface, standard and buffer
// packing it runs (NO_VALUE: the stream's own).
struct STREAM {
  uint32_t Type_UL;
  uint32_t Interface_UL = NO_VALUE, Std_UL = ZEP_VIDEOSTD_S274M_1080i_50Hz, Packing_UL = NO_VALUE;
};

// A machine of one board and what is checked on it.
class CoupledStreamsTest : public ::testing::Test {
protected:
  void Use(const std::string &Boards) {
    Close();
    // The machine first: the library makes its named objects in it, and
    // they go with it.
    const std::string Name = "CoupledStreams." + std::to_string(getpid()) + "." + std::to_string(mMachine_UL++);
    mpNamespace_X = std::make_unique<SimControl_NS::CSimNamespace>(Name, Boards);
    ASSERT_TRUE(mpNamespace_X->IsValid()) << mpNamespace_X->Error();
    ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
    mCreated_B = true;
    mNode = Boards.substr(0, Boards.find(':'));
    mNode = (mNode.rfind("zento-", 0) == 0 || mNode.rfind("kavra-", 0) == 0 ? mNode : "kavra-" + mNode) + "0";
    if (mNode == "kavra-brennb0")
      mNode = "zento-brennb0";
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
    uint32_t Version_UL = 0, Boards_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetApiInfo(&Version_UL, &Boards_UL)) << ErrorText();
    if (Boards_UL > 1) {
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(1, &mSecond, nullptr, 0)) << ErrorText();
    }
  }
  void TearDown() override { Close(); }
  void Close() {
    for (void *Board : {mSecond, mBoard})
      if (Board)
        ZEP_CloseBoardHandle(Board);
    mBoard = mSecond = nullptr;
    if (mCreated_B)
      ZEPI_Destroy_ZephrinHD();
    mCreated_B = false;
    mpNamespace_X.reset();
  }

  uint32_t Capability(uint32_t Id_UL) {
    uint32_t Value_UL = NO_VALUE;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(mBoard, Id_UL, &Value_UL)) << ErrorText();
    return Value_UL;
  }

  // Opens a stream; null with the refusal's code in *pStatus_UL.
  void *Open(const STREAM &S, uint32_t *pStatus_UL, void *Board = nullptr) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    Trelvane::Dbg::ClearErrorMessage();
    *pStatus_UL = ZEP_OpenStreamHandle(Board ? Board : mBoard, static_cast<ZEP_STREAMTYPE>(S.Type_UL), ZEP_SDI_STPROC_DISJOINED_VIDEO,
                                       &Lock_i, &Stream, nullptr);
    return *pStatus_UL == ZEPERR_NOERROR ? Stream : nullptr;
  }
  void *OpenAndSet(const STREAM &S, void *Board = nullptr) {
    uint32_t Status_UL = 0;
    void *Stream = Open(S, &Status_UL, Board);
    EXPECT_EQ(ZEPERR_NOERROR, Status_UL) << "open " << S.Type_UL << ": " << ErrorText();
    if (!Stream)
      return nullptr;
    mStreams.push_back(Stream);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 2)) << ErrorText();
    if (S.Interface_UL != NO_VALUE) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, S.Interface_UL))
          << "stream " << S.Type_UL << " interface " << S.Interface_UL << ": " << ErrorText();
    }
    if (S.Packing_UL != NO_VALUE) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, S.Packing_UL))
          << "stream " << S.Type_UL << " packing " << S.Packing_UL << ": " << ErrorText();
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, S.Std_UL))
        << "stream " << S.Type_UL << " standard " << S.Std_UL << ": " << ErrorText();
    return Stream;
  }
  static uint32_t Start(void *Stream, bool Tx_B) {
    if (!Tx_B)
      return ZEP_StartStream(Stream);
    uint32_t Status_UL = ZEPERR_FATALERROR;
    ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1);
    for (uint32_t Divisor_UL : {uint32_t(ZEP_CLOCKDIV_1), uint32_t(ZEP_CLOCKDIV_1001)})
      if (ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_CLOCK_SYSTEM, Divisor_UL) == ZEPERR_NOERROR &&
          (Status_UL = ZEP_StartStream(Stream)) == ZEPERR_NOERROR)
        break;
    return Status_UL;
  }
  void CloseStreams() {
    for (void *Stream : mStreams) {
      ZEP_StopStream(Stream);
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream)) << ErrorText();
    }
    mStreams.clear();
  }

  // Plays one frame on every link of the transmitter Tx and finds each link
  // whole in the buffer of the same link of the receiver Rx, each link's
  // transmit channel wired to its receive channel (from the second board
  // with Second_B). Links_UL: the links both streams must have.
  void Carry(const STREAM &Rx, const STREAM &Tx, uint32_t Links_UL, bool Second_B = false) {
    CarryOpened(Rx, Tx, Links_UL, Second_B);
    CloseStreams();
  }
  void CarryOpened(const STREAM &Rx, const STREAM &Tx, uint32_t Links_UL, bool Second_B);
  // The stream is refused at its open with Code_UL and Reason in the error text.
  void ExpectRefused(const STREAM &S, uint32_t Code_UL, const char *pReason_c) {
    uint32_t Status_UL = 0;
    void *Stream = Open(S, &Status_UL);
    EXPECT_EQ(Code_UL, Status_UL) << "stream " << S.Type_UL;
    EXPECT_NE(std::string::npos, ErrorText().find(pReason_c)) << "stream " << S.Type_UL << ": " << ErrorText();
    if (Stream)
      ZEP_CloseStreamHandle(Stream);
  }

  std::unique_ptr<SimControl_NS::CSimNamespace> mpNamespace_X;
  std::string mNode;
  void *mBoard = nullptr, *mSecond = nullptr;
  std::vector<void *> mStreams;
  bool mCreated_B = false;
  uint32_t mMachine_UL = 0;
};

// The channel of each link of a stream type (its first channel, then its
// coupled ones).
std::vector<uint32_t> LinkChannels(uint32_t Type_UL, bool Rx_B) {
  std::vector<uint32_t> Channels = {uint32_t(Rx_B ? GetRxIdx(Type_UL) : GetTxIdx(Type_UL))};
  for (uint32_t i = 0; i + 1 < NbOfCoupledChn(Type_UL); ++i)
    Channels.push_back(uint32_t(GetCoupledIdx(Type_UL, i)));
  return Channels;
}

void CoupledStreamsTest::CarryOpened(const STREAM &RxS, const STREAM &TxS, uint32_t Links_UL, bool Second_B) {
  SCOPED_TRACE("RX " + std::to_string(RxS.Type_UL) + " from TX " + std::to_string(TxS.Type_UL));
  const std::vector<uint32_t> RxChannels = LinkChannels(RxS.Type_UL, true), TxChannels = LinkChannels(TxS.Type_UL, false);
  ASSERT_EQ(RxChannels.size(), TxChannels.size());
  const std::string TxNode = Second_B ? mNode.substr(0, mNode.size() - 1) + "1" : mNode;
  for (size_t k = 0; k < RxChannels.size(); ++k)
    ASSERT_TRUE(SimControl_NS::WireLoopbackAcross(TxNode, TxChannels[k], mNode, RxChannels[k]));
  void *Rx = OpenAndSet(RxS);
  void *Tx = OpenAndSet(TxS, Second_B ? mSecond : nullptr);
  ASSERT_TRUE(Rx && Tx);
  ASSERT_EQ(ZEPERR_NOERROR, Start(Rx, false)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, Start(Tx, true)) << ErrorText();
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
  uint32_t pPlayed_UL[4] = {};
  for (uint32_t k = 0; k < 4; ++k) {
    uint8_t *pBuffer_UB = nullptr;
    uint32_t Size_UL = 0;
    const uint32_t Status_UL = ZEP_GetSlotBuffer(Slot, LINK_BUFFERS[k], &pBuffer_UB, &Size_UL);
    if (k >= Links_UL) {
      EXPECT_NE(ZEPERR_NOERROR, Status_UL) << "transmit link " << k << " of " << Links_UL;
      continue;
    }
    ASSERT_EQ(ZEPERR_NOERROR, Status_UL) << "transmit link " << k << ": " << ErrorText();
    ASSERT_NE(0u, Size_UL);
    pPlayed_UL[k] = Size_UL;
    FillPlayed(pBuffer_UB, Size_UL, k);
  }
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  SimControl_NS::AdvanceClockNs(4 * FRAME_NS);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
  for (uint32_t k = 0; k < Links_UL; ++k) {
    uint8_t *pBuffer_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, LINK_BUFFERS[k], &pBuffer_UB, &Size_UL))
        << "receive link " << k << ": " << ErrorText();
    ASSERT_EQ(pPlayed_UL[k], Size_UL) << "link " << k;
    uint32_t Mismatch_UL = NO_VALUE;
    for (uint32_t i = 0; i < Size_UL / 4 && Mismatch_UL == NO_VALUE; ++i) {
      uint32_t Word_UL = 0;
      std::memcpy(&Word_UL, pBuffer_UB + 4 * i, 4);
      if (Word_UL != PlayedWord(k, i))
        Mismatch_UL = i;
    }
    EXPECT_EQ(NO_VALUE, Mismatch_UL) << "link " << k << " differs from the played one from word " << Mismatch_UL;
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
}

// ---- Coupled streams on every SDI platform ------------------------------------------

// A board set and the coupled transmitters it carries to their receivers,
// with the number of streams it announces it couples.
struct COUPLED_CASE {
  const char *pBoards_c;
  uint32_t Announced_UL;
  std::vector<std::pair<uint32_t, uint32_t>> Pairs; // {RX type, TX type}
  uint32_t Std_UL = ZEP_VIDEOSTD_S274M_1080i_50Hz;
};

uint32_t LinksOf(uint32_t Type_UL) {
  switch (Type_UL) {
  case ZEP_ST_COUPLED_RX0123: case ZEP_ST_COUPLED_TX0123: case ZEP_ST_COUPLED_RX4567: case ZEP_ST_COUPLED_TX4567:
  case ZEP_ST_COUPLED_RX0246: case ZEP_ST_COUPLED_TX0246: case ZEP_ST_COUPLED_RX891011:
  case ZEP_ST_COUPLED_TX891011: return 4;
  default: return 2;
  }
}

// The spaced types 0-2 and 4-6 take a key-carrying packing or a 6G or 12G
// interface (see the 12G and 3G case below).
const COUPLED_CASE COUPLED_CASES[] = {
    {"quarla:loopback=1", 2, {{ZEP_ST_COUPLED_RX01, ZEP_ST_COUPLED_TX01}}},
    {"quarlc:model=36:loopback=1",
     4,
     {{ZEP_ST_COUPLED_RX01, ZEP_ST_COUPLED_TX01},
      {ZEP_ST_COUPLED_RX23, ZEP_ST_COUPLED_TX23},
      {ZEP_ST_COUPLED_RX0123, ZEP_ST_COUPLED_TX0123}}},
    {"quarlc:model=60:rx=8:tx=8:loopback=1",
     4,
     {{ZEP_ST_COUPLED_RX45, ZEP_ST_COUPLED_TX45},
      {ZEP_ST_COUPLED_RX67, ZEP_ST_COUPLED_TX67},
      {ZEP_ST_COUPLED_RX04, ZEP_ST_COUPLED_TX04},
      {ZEP_ST_COUPLED_RX4567, ZEP_ST_COUPLED_TX4567}}},
    {"quarlma:loopback=1", 2, {{ZEP_ST_COUPLED_RX01, ZEP_ST_COUPLED_TX01}}},
    {"quarlf", 2, {{ZEP_ST_COUPLED_RX01, ZEP_ST_COUPLED_TX23}, {ZEP_ST_COUPLED_RX23, ZEP_ST_COUPLED_TX01}}},
    {"quarlf:model=84:rx=8:tx=8",
     4,
     {{ZEP_ST_COUPLED_RX4567, ZEP_ST_COUPLED_TX0123},
      {ZEP_ST_COUPLED_RX0123, ZEP_ST_COUPLED_TX4567},
      {ZEP_ST_COUPLED_RX45, ZEP_ST_COUPLED_TX67},
      {ZEP_ST_COUPLED_RX67, ZEP_ST_COUPLED_TX45}}},
    {"quarlf-hmi", 2, {{ZEP_ST_COUPLED_RX01, ZEP_ST_COUPLED_TX23}}},
    {"brennb:loopback=1",
     4,
     {{ZEP_ST_COUPLED_RX01, ZEP_ST_COUPLED_TX01}, {ZEP_ST_COUPLED_RX0123, ZEP_ST_COUPLED_TX0123}}},
};

class CoupledOnOneBoard : public CoupledStreamsTest, public ::testing::WithParamInterface<COUPLED_CASE> {};

TEST_P(CoupledOnOneBoard, EveryCoupledTypeABoardOffersCarriesEachLinkToItsReceiver) {
  const COUPLED_CASE &Case_X = GetParam();
  ASSERT_NO_FATAL_FAILURE(Use(Case_X.pBoards_c));
  EXPECT_EQ(Case_X.Announced_UL, Capability(ZEP_SDI_BOARD_CAP_COUPLED_STREAMS));
  for (const auto &Pair : Case_X.Pairs)
    EXPECT_NO_FATAL_FAILURE(Carry({Pair.first}, {Pair.second}, LinksOf(Pair.first)));
}

INSTANTIATE_TEST_SUITE_P(Platforms, CoupledOnOneBoard, ::testing::ValuesIn(COUPLED_CASES));

// Four coupled links both ways on boards of four connectors, 0-2-4-6 and
// 0-4 both ways on boards of eight: from one board to another.
TEST_F(CoupledStreamsTest, CoupledTypesBothWaysOnOneBoardCarryToAnother) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=94,quarlf:model=94"));
  EXPECT_EQ(4u, Capability(ZEP_SDI_BOARD_CAP_COUPLED_STREAMS));
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_COUPLED_RX0123}, {ZEP_ST_COUPLED_TX0123}, 4, true));
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=84:rx=8:tx=8,quarlf:model=84:rx=8:tx=8"));
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_COUPLED_RX0246}, {ZEP_ST_COUPLED_TX0246}, 4, true));
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_COUPLED_RX04}, {ZEP_ST_COUPLED_TX04}, 2, true));
}

// A board whose firmware couples nothing, or no four streams, refuses the
// types it cannot hold.
TEST_F(CoupledStreamsTest, ABoardRefusesTheCoupledTypesItCannotHold) {
  // One SDI channel: no coupling at all.
  ASSERT_NO_FATAL_FAILURE(Use("quarlg:model=90:loopback=1"));
  EXPECT_EQ(0u, Capability(ZEP_SDI_BOARD_CAP_COUPLED_STREAMS));
  ExpectRefused({ZEP_ST_COUPLED_RX01}, ZEPERR_BADARG, "Invalid stream type received");
  // Without 4K streams no 4K-coupled type; without 8K no 0-2-4-6.
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:loopback=1"));
  ExpectRefused({ZEP_ST_COUPLED_TX0123}, ZEPERR_BADARG, "Invalid stream type received");
  ASSERT_NO_FATAL_FAILURE(Use("quarlc:model=60:rx=8:tx=8:loopback=1"));
  ExpectRefused({ZEP_ST_COUPLED_RX0246}, ZEPERR_BADARG, "Invalid stream type received");
}


// ---- Streams across channels of different kinds or counts -----------------------------

// A receive-modify-transmit stream whose receiver and transmitter are of
// different kinds plays what the program wrote into the slot it captured:
// the receiver that the transmitter feeds finds it whole.
void ModifyAndFindItLooped(void *Modify, void *Looped);

TEST_F(CoupledStreamsTest, StreamsJoiningA12GAndA3GChannelOpenStartAndCarry) {
  // QuarlF 84: 12G-SDI on the even channels, 3G-SDI on the odd ones.
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=84:rx=8:tx=8"));
  // Coupled across a 12G and a 3G channel: one kind (SDI), both links arrive.
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_COUPLED_RX01}, {ZEP_ST_COUPLED_TX23}, 2));
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_COUPLED_RX0123}, {ZEP_ST_COUPLED_TX4567}, 4));
  // Dual and quad links over channels of both kinds.
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_RX0, ZEP_INTERFACE_HD_DUAL, ZEP_VIDEOSTD_S274M_1080p_50Hz},
                                {ZEP_ST_TX2, ZEP_INTERFACE_HD_DUAL, ZEP_VIDEOSTD_S274M_1080p_50Hz}, 1));
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_RX4, ZEP_INTERFACE_4X3G_A_QUADRANT, ZEP_VIDEOSTD_3840x2160p_50Hz},
                                {ZEP_ST_TX0, ZEP_INTERFACE_4X3G_A_QUADRANT, ZEP_VIDEOSTD_3840x2160p_50Hz}, 1));
  // Fill on a 12G transmitter, its key on the 3G one beside it.
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_RX0, ZEP_INTERFACE_3G_A_DUAL, ZEP_VIDEOSTD_S274M_1080p_50Hz,
                                 ZEP_BUFPACK_VIDEO_YUVK4224_8},
                                {ZEP_ST_TX2, ZEP_INTERFACE_3G_A_DUAL, ZEP_VIDEOSTD_S274M_1080p_50Hz,
                                 ZEP_BUFPACK_VIDEO_YUVK4224_8},
                                1));
}

TEST_F(CoupledStreamsTest, SixGCoupledAndModifiedStreamsJoiningA12GAndA3GChannel) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=84:rx=8:tx=8"));
  // A 12G interface on coupled links needs every link on a 12G channel:
  // refused at the start where the second link is a 3G one, carried on two
  // 12G channels.
  // The capability answers say so beforehand.
  for (const auto &Answer : {std::pair<uint32_t, int32_t>{ZEP_ST_COUPLED_RX01, 0}, {ZEP_ST_COUPLED_TX01, 0},
                             {ZEP_ST_COUPLED_RX02, 1}, {ZEP_ST_COUPLED_TX0246, 1}, {ZEP_ST_COUPLED_RX0123, 0}}) {
    int32_t Capable_i = -1;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapSDIInterface(mBoard, static_cast<ZEP_STREAMTYPE>(Answer.first),
                                                          ZEP_INTERFACE_6G_2081_10, &Capable_i));
    EXPECT_EQ(Answer.second, Capable_i) << "stream type " << Answer.first;
  }
  {
    void *Rx = OpenAndSet({ZEP_ST_COUPLED_RX01, ZEP_INTERFACE_6G_2081_10, ZEP_VIDEOSTD_3840x2160p_25Hz});
    ASSERT_NE(nullptr, Rx);
    EXPECT_NE(ZEPERR_NOERROR, Start(Rx, false));
    EXPECT_NE(std::string::npos, ErrorText().find("Coupled channel 1 is not 12G")) << ErrorText();
    CloseStreams();
  }
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_COUPLED_RX02, ZEP_INTERFACE_6G_2081_10, ZEP_VIDEOSTD_3840x2160p_25Hz},
                                {ZEP_ST_COUPLED_TX46, ZEP_INTERFACE_6G_2081_10, ZEP_VIDEOSTD_3840x2160p_25Hz}, 2));
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_COUPLED_RX46, ZEP_INTERFACE_6G_2081_10, ZEP_VIDEOSTD_3840x2160p_25Hz},
                                {ZEP_ST_COUPLED_TX02, ZEP_INTERFACE_6G_2081_10, ZEP_VIDEOSTD_3840x2160p_25Hz}, 2));
  // A receive-modify-transmit stream takes the standards both its channels
  // carry: 2160p50 on one link only from a 12G receiver to a 12G transmitter.
  struct STANDARD_ANSWER {
    uint32_t Type_UL, Std_UL;
    int32_t Capable_i;
  };
  for (const STANDARD_ANSWER &A : {STANDARD_ANSWER{ZEP_ST_RX_MODIFY_TX(1, 2), ZEP_VIDEOSTD_3840x2160p_50Hz, 0},
                                   STANDARD_ANSWER{ZEP_ST_RX_MODIFY_TX(0, 2), ZEP_VIDEOSTD_3840x2160p_50Hz, 1},
                                   STANDARD_ANSWER{ZEP_ST_RX_MODIFY_TX(1, 2), ZEP_VIDEOSTD_S274M_1080p_50Hz, 1},
                                   STANDARD_ANSWER{ZEP_ST_RX_MODIFY_TX(2, 3), ZEP_VIDEOSTD_S274M_1080p_50Hz, 1}}) {
    int32_t Capable_i = -1;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapSDIVideoStandard(mBoard, static_cast<ZEP_STREAMTYPE>(A.Type_UL),
                                                              static_cast<ZEP_VIDEOSTANDARD>(A.Std_UL), &Capable_i));
    EXPECT_EQ(A.Capable_i, Capable_i) << "stream type " << A.Type_UL << " standard " << A.Std_UL;
  }
  // Receive-modify-transmit from a 3G receiver to a 12G transmitter and from
  // a 12G one to a 3G one; the transmitter feeds a third channel.
  struct MODIFY {
    uint32_t Rx_UL, Tx_UL, Looped_UL;
  };
  for (const MODIFY &M : {MODIFY{1, 2, 0}, MODIFY{0, 3, 1}}) {
    SCOPED_TRACE("RX " + std::to_string(M.Rx_UL) + " modified to TX " + std::to_string(M.Tx_UL));
    // The modified stream's receiver takes its input, not a loopback.
    ASSERT_TRUE(SimControl_NS::WireLoopback(mNode, NO_VALUE, M.Rx_UL));
    ASSERT_TRUE(SimControl_NS::WireLoopback(mNode, M.Tx_UL, M.Looped_UL));
    void *Looped = OpenAndSet({uint32_t(GetRxStreamType(M.Looped_UL))});
    void *Modify = OpenAndSet({uint32_t(ZEP_ST_RX_MODIFY_TX(M.Rx_UL, M.Tx_UL))});
    ASSERT_TRUE(Looped && Modify);
    ASSERT_EQ(ZEPERR_NOERROR, Start(Looped, false)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, Start(Modify, false)) << ErrorText();
    EXPECT_NO_FATAL_FAILURE(ModifyAndFindItLooped(Modify, Looped));
    CloseStreams();
  }
}

void ModifyAndFindItLooped(void *Modify, void *Looped) {
  uint32_t Size_UL = 0;
  for (uint32_t f = 0; f < 4; ++f) {
    SimControl_NS::AdvanceClockNs(FRAME_NS);
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Modify, &Slot)) << ErrorText();
    uint8_t *pBuffer_UB = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pBuffer_UB, &Size_UL)) << ErrorText();
    ASSERT_NE(0u, Size_UL);
    FillPlayed(pBuffer_UB, Size_UL, 7);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  // The frames played before the first modified one come first.
  EXPECT_TRUE(FindPlayed(Looped, ZEP_SDI_BT_VIDEO, Size_UL, 7, 8, 4 * FRAME_NS, 0))
      << "the modified frame never reached the looped receiver";
}

// Boards with more receivers than transmitters, or the other way round: the
// streams on the channels only one direction has run, fed across.
// QuarlF 95, 12 receivers and 4 transmitters: receivers 8 to 11 are fed by
// transmitters 0 to 3.
TEST_F(CoupledStreamsTest, StreamsOnReceiversNoTransmitterMatches) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=95:rx=12:tx=4"));
  EXPECT_EQ(4u, Capability(ZEP_SDI_BOARD_CAP_COUPLED_STREAMS));
  for (uint32_t c = 0; c < 4; ++c)
    ASSERT_TRUE(SimControl_NS::WireLoopback(mNode, c, 8 + c));
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_COUPLED_RX891011}, {ZEP_ST_COUPLED_TX0123}, 4));
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_COUPLED_RX89}, {ZEP_ST_COUPLED_TX01}, 2));
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_COUPLED_RX810}, {ZEP_ST_COUPLED_TX02}, 2));
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_COUPLED_RX1011}, {ZEP_ST_COUPLED_TX23}, 2));
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_RX8, ZEP_INTERFACE_4X3G_A_QUADRANT, ZEP_VIDEOSTD_3840x2160p_50Hz},
                                {ZEP_ST_TX0, ZEP_INTERFACE_4X3G_A_QUADRANT, ZEP_VIDEOSTD_3840x2160p_50Hz}, 1));
  // The transmitters stop at 4: no transmitter of channel 8 or beyond.
  ExpectRefused({ZEP_ST_COUPLED_TX891011}, ZEPERR_BADARG, "Invalid stream type received");

}

// QuarlF 98, 4 receivers and 12 transmitters: transmitters 8 to 11 feed
// receivers 0 to 3.
TEST_F(CoupledStreamsTest, StreamsOnTransmittersNoReceiverMatches) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=98:rx=4:tx=12"));
  for (uint32_t c = 0; c < 4; ++c)
    ASSERT_TRUE(SimControl_NS::WireLoopback(mNode, 8 + c, c));
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_COUPLED_RX0123}, {ZEP_ST_COUPLED_TX891011}, 4));
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_COUPLED_RX23}, {ZEP_ST_COUPLED_TX1011}, 2));
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_COUPLED_RX01}, {ZEP_ST_COUPLED_TX89}, 2));
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_COUPLED_RX02, ZEP_INTERFACE_6G_2081_10, ZEP_VIDEOSTD_3840x2160p_25Hz},
                                {ZEP_ST_COUPLED_TX810, ZEP_INTERFACE_6G_2081_10, ZEP_VIDEOSTD_3840x2160p_25Hz}, 2));
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_RX0, ZEP_INTERFACE_HD_DUAL, ZEP_VIDEOSTD_S274M_1080p_50Hz},
                                {ZEP_ST_TX8, ZEP_INTERFACE_HD_DUAL, ZEP_VIDEOSTD_S274M_1080p_50Hz}, 1));
  ExpectRefused({ZEP_ST_COUPLED_RX891011}, ZEPERR_BADARG, "Invalid stream type received");
}

// On a board whose channel 0 is SDI and channel 1 HDMI, a stream cannot
// join them: coupled and receive-modify-transmit types are refused, each
// channel keeps its own streams.
TEST_F(CoupledStreamsTest, StreamsCannotJoinAnSdiAndAnHdmiChannel) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlg:model=96:rx=2:tx=2:loopback=1"));
  ExpectRefused({ZEP_ST_COUPLED_RX01}, ZEPERR_BADARG, "Invalid stream type received");
  ExpectRefused({ZEP_ST_COUPLED_TX01}, ZEPERR_BADARG, "Invalid stream type received");
  ExpectRefused({uint32_t(ZEP_ST_RX_MODIFY_TX(0, 1))}, ZEPERR_BADARG, "");
  ExpectRefused({uint32_t(ZEP_ST_RX_MODIFY_TX(1, 0))}, ZEPERR_BADARG, "");
  // The SDI pair alone still carries its frame.
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_RX0}, {ZEP_ST_TX0}, 1));
}

// QuarlF 80 with its HDMI receiver on RX4 beside its SDI channels (12G on 0
// and 2, 3G on 1 and 3): a stream that would join the HDMI receiver with an
// SDI channel is refused at its open, and the capability answers about it
// say so beforehand, whichever of its channels is the HDMI one; the streams
// joining its SDI channels of both kinds open, start and carry.
TEST_F(CoupledStreamsTest, QuarlF80JoinsNoStreamWithItsHdmiReceiver) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=80:rx=5:tx=4:loopback=1"));
  uint32_t Type_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_RX4_TYPE, &Type_UL)) << ErrorText();
  EXPECT_TRUE(IsDvChnType(Type_UL)) << "RX4 type " << Type_UL;
  EXPECT_EQ(4u, Capability(ZEP_SDI_BOARD_CAP_COUPLED_STREAMS));
  for (const uint32_t Joined_UL : {uint32_t(ZEP_ST_COUPLED_RX04), uint32_t(ZEP_ST_COUPLED_RX45),
                                   uint32_t(ZEP_ST_RX_MODIFY_TX(4, 0)), uint32_t(ZEP_ST_RX_MODIFY_TX(4, 3)),
                                   uint32_t(ZEP_ST_RX4)}) {
    SCOPED_TRACE("stream type " + std::to_string(Joined_UL));
    int32_t Capable_i = -1;
    ZEP_GetBoardCapSDIVideoStandard(mBoard, static_cast<ZEP_STREAMTYPE>(Joined_UL), ZEP_VIDEOSTD_S274M_1080i_50Hz,
                                    &Capable_i);
    EXPECT_NE(1, Capable_i);
    Capable_i = -1;
    ZEP_GetBoardCapSDIInterface(mBoard, static_cast<ZEP_STREAMTYPE>(Joined_UL), ZEP_INTERFACE_HD_292_1, &Capable_i);
    EXPECT_NE(1, Capable_i);
    ExpectRefused({Joined_UL}, ZEPERR_BADARG, "Invalid stream type");
  }
  // Its four connectors go either way: two coupled links one way, from a
  // 12G and a 3G transmitter to a 12G and a 3G receiver.
  EXPECT_NO_FATAL_FAILURE(Carry({ZEP_ST_COUPLED_RX01}, {ZEP_ST_COUPLED_TX23}, 2));
  // Receive-modify-transmit from the 3G receiver 1 to the 12G transmitter 2,
  // which feeds receiver 0.
  ASSERT_TRUE(SimControl_NS::WireLoopback(mNode, NO_VALUE, 1));
  ASSERT_TRUE(SimControl_NS::WireLoopback(mNode, 2, 0));
  void *Looped = OpenAndSet({ZEP_ST_RX0});
  void *Modify = OpenAndSet({uint32_t(ZEP_ST_RX_MODIFY_TX(1, 2))});
  ASSERT_TRUE(Looped && Modify);
  ASSERT_EQ(ZEPERR_NOERROR, Start(Looped, false)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, Start(Modify, false)) << ErrorText();
  EXPECT_NO_FATAL_FAILURE(ModifyAndFindItLooped(Modify, Looped));
  CloseStreams();
}

// ---- Keyers whose channels are of different kinds --------------------------------------------

// QuarlG 96 as its kernel object declares it: channel 0 SDI, channel 1
// HDMI, and a keyer on each transmit channel. Keyer 0 takes its fill and
// key from the SDI transmitter, keyer 1 from the HDMI one, whose input B is
// the HDMI receiver. The questions about an SDI channel refuse the HDMI
// ones; the HDMI output's keyer reads the packing the HDMI stream runs,
// and its start tells the board the keyer drives the output and waits for
// the keying to be ready.
TEST_F(CoupledStreamsTest, KeyersOfAnSdiAndAnHdmiOutputTakeFillAndKeyFromTheirOwnChannels) {
  using SimQuarlG_NS::KEYER_PARAMS_0;
  using SimQuarlG_NS::KEYER_PARAMS_1;
  constexpr uint32_t KEYER_ENABLE = 0x800000, ALPHA_ON_Y = 2, SHADOW_SDI_TX0 = 6, SHADOW_HDMI_TX0 = 65;
  constexpr uint32_t KEYING_READY = 0x210, KEY_COMP_1 = 0x218;
  constexpr uint64_t FRAME_60_NS = 16666667;
  ASSERT_NO_FATAL_FAILURE(Use("quarlg:model=96:rx=2:tx=2:loopback=1"));
  EXPECT_EQ(2u, Capability(ZEP_KEYER_BOARD_CAP_KEYER));
  const auto Set = [this](uint32_t Property_UL, uint32_t Value_UL) {
    Trelvane::Dbg::ClearErrorMessage();
    return ZEP_SetBoardProperty(mBoard, Property_UL, Value_UL);
  };
  const auto Param = [this](uint32_t Keyer_UL, uint32_t n) {
    return PlatformTest_NS::PeekRegister(mNode, 1, (Keyer_UL == 0 ? KEYER_PARAMS_0 : KEYER_PARAMS_1) + 4 * n);
  };
  // What asks for an SDI channel refuses channel 1, whose keyer routes all
  // the same.
  struct REFUSAL {
    uint32_t Property_UL;
    bool Set_B;
    uint32_t Value_UL;
    const char *pText_c;
  };
  for (const REFUSAL &R : {REFUSAL{ZEP_KEYER_BP_VIDEOOUTPUT_TX_1, false, 0, "TX1 is not an SDI channel"},
                           REFUSAL{ZEP_KEYER_BP_ANCOUTPUT_TX_1, false, 0, "TX1 is not an SDI channel"},
                           REFUSAL{ZEP_KEYER_BP_RX_BLACK_1, false, 0, "RX1 is not an SDI channel"},
                           REFUSAL{ZEP_KEYER_BP_ANCOVERRIDE_TX_1, true, ZEP_ANCOVERRIDE_PRIORITY_ON_TX1,
                                   "TX1 is not an SDI channel"}}) {
    SCOPED_TRACE(R.pText_c);
    uint32_t Value_UL = 0;
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(ZEPERR_BADARG, R.Set_B ? ZEP_SetBoardProperty(mBoard, R.Property_UL, R.Value_UL)
                                     : ZEP_GetBoardProperty(mBoard, R.Property_UL, &Value_UL));
    EXPECT_NE(std::string::npos, ErrorText().find(R.pText_c)) << ErrorText();
  }
  uint32_t Source_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_KEYER_BP_VIDEOOUTPUT_TX_0, &Source_UL)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_KOUTPUT_KEYER), Source_UL);
  EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_VIDEOOUTPUT_TX_1, ZEP_KOUTPUT_KEYER)) << ErrorText();

  // The HDMI output's key comes with its fill when its packing carries
  // alpha, and the key compressor scales to the depth of that packing: the
  // HDMI stream's, not the SDI extension's unused setting of that type.
  const auto OpenHdmi = [this](uint32_t Type_UL, uint32_t Packing_UL) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mBoard, static_cast<ZEP_STREAMTYPE>(Type_UL),
                                                   ZEP_DV_STPROC_DISJOINED_VIDEO, &Lock_i, &Stream, nullptr))
        << ErrorText();
    if (!Stream)
      return Stream;
    mStreams.push_back(Stream);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 2)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_PresetTimingStreamProperties(Stream, ZEP_DV_STD_SMPTE, 1280, 720, 60, 0))
        << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, Packing_UL)) << ErrorText();
    return Stream;
  };
  struct KEY_READ {
    uint32_t Packing_UL, AlphaOnY_UL, Compressor_UL;
  };
  for (const KEY_READ &K : {KEY_READ{ZEP_BUFPACK_VIDEO_RGBA_32, 0, 0x4036F}, KEY_READ{ZEP_BUFPACK_VIDEO_YUV422_10, ALPHA_ON_Y, 0x4036D}}) {
    SCOPED_TRACE("HDMI packing " + std::to_string(K.Packing_UL));
    void *Fill = OpenHdmi(ZEP_ST_TX1, K.Packing_UL);
    ASSERT_NE(nullptr, Fill);
    EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_INPUT_K_1, ZEP_KINPUT_TX1)) << ErrorText();
    EXPECT_EQ(K.AlphaOnY_UL, Param(1, 8) & ALPHA_ON_Y);
    EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_KCOMPRESSOR_1, 1)) << ErrorText();
    EXPECT_EQ(K.Compressor_UL, PlatformTest_NS::PeekRegister(mNode, 1, KEY_COMP_1));
    CloseStreams();
  }

  // The keyed HDMI output: its start marks the keyer in the output's
  // command and waits for the keying, its keyer cannot be switched while it
  // runs, and its frames reach the HDMI receiver it is looped to (the mix
  // itself is the board's).
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ENABLE_1, 1)) << ErrorText();
  {
    void *Rx = OpenHdmi(ZEP_ST_RX1, ZEP_BUFPACK_VIDEO_RGB_24);
    void *Tx = OpenHdmi(ZEP_ST_TX1, ZEP_BUFPACK_VIDEO_RGB_24);
    ASSERT_TRUE(Rx && Tx);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
    SimControl_NS::ClearRequestLog();
    Trelvane::Dbg::ClearErrorMessage();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
    EXPECT_EQ("", ErrorText());
    EXPECT_EQ(KEYER_ENABLE, PlatformTest_NS::PeekShadow(mNode, SHADOW_HDMI_TX0) & KEYER_ENABLE);
    EXPECT_EQ(0u, PlatformTest_NS::PeekShadow(mNode, SHADOW_SDI_TX0) & KEYER_ENABLE);
    bool Polled_B = false;
    for (const auto &E : SimControl_NS::RequestLog())
      Polled_B |= E.Pid_i == getpid() && E.pWord_UL[0] == SkelDrvProtocol_NS::REGISTER_ACCESS_GET &&
                  E.pWord_UL[1] == 1 && E.pWord_UL[2] == KEYING_READY;
    EXPECT_TRUE(Polled_B) << "the start did not wait for the keying";
    EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, Set(ZEP_KEYER_BP_ENABLE_1, 0));
    EXPECT_NE(std::string::npos, ErrorText().find("Cannot enable the keyer while a transmission stream is running!"));
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
    uint8_t *pBuffer_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_VIDEO, &pBuffer_UB, &Size_UL)) << ErrorText();
    ASSERT_EQ(1280u * 720u * 3u, Size_UL);
    FillPlayed(pBuffer_UB, Size_UL, 5);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    EXPECT_TRUE(FindPlayed(Rx, ZEP_DV_BT_VIDEO, Size_UL, 5, 6, 4 * FRAME_60_NS, FRAME_60_NS))
        << "the keyed HDMI output's frame never reached the HDMI receiver";
    CloseStreams();
  }

  // The SDI output's keyer takes the key with a 4:2:2:4 fill and runs from
  // the SDI transmitter's own command; the HDMI output's keyer is left
  // alone.
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ENABLE_1, 0)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ENABLE_0, 1)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_INPUT_K_0, ZEP_KINPUT_TX0)) << ErrorText();
  {
    void *Tx = OpenAndSet({ZEP_ST_TX0, NO_VALUE, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_YUVK4224_8});
    ASSERT_NE(nullptr, Tx);
    ASSERT_EQ(ZEPERR_NOERROR, Start(Tx, true)) << ErrorText();
    // The preloaded transmitter starts with its first frame.
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    SimControl_NS::AdvanceClockNs(2 * FRAME_NS);
    EXPECT_EQ(0u, Param(0, 8) & ALPHA_ON_Y);
    EXPECT_EQ(KEYER_ENABLE, PlatformTest_NS::PeekShadow(mNode, SHADOW_SDI_TX0) & KEYER_ENABLE);
    EXPECT_EQ(0u, PlatformTest_NS::PeekShadow(mNode, SHADOW_HDMI_TX0) & KEYER_ENABLE);
    CloseStreams();
  }
}

} // namespace
