// The first opener's reset on the simulated boards of every family, through
// the public calls: channel modes and SDI streams on mixed channels, the fan
// the board runs, the descriptor address of each platform, the channel
// counters an earlier run left, the QuarlA watchdog and the error text of a
// successful open.

#include "ZephrinHD.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Board/Board.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"
#include "sim/SimTestFixture.h"
#include "sim/control/SimControl.h"
#include "sim/models/QuarlF/SimQuarlF.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t MAX_NODES = 4;
// The driver's channel type of a 3G-SDI/ASI channel.
constexpr uint32_t DRV_CHNTYPE_3G_SDI_ASI = 11;
constexpr uint32_t IOCTL_CODE_SHADOW_REGISTER = 0xc014db1b;

class BoardResetTest : public CSimTest {
protected:
  void TearDown() override { Close(); }
  // A board set whose nodes get driver indexes of this process only, so
  // that no other test process meets their shared blocks and mutexes.
  // (The long driver name of the QuarlF SDI/ASI board leaves room for a
  // two-digit index only in the names of its mutexes.)
  void Use(const std::string &Boards, const std::vector<std::string> &Nodes) {
    Close();
    mpNamespace_X.reset();
    ASSERT_NO_FATAL_FAILURE(UseBoards(Boards));
    for (uint32_t k = 0; k < Nodes.size(); ++k) {
      const uint32_t Index_UL = Nodes[k].size() > 16 ? 58 + k : static_cast<uint32_t>(getpid()) * MAX_NODES + k;
      ASSERT_TRUE(SimControl_NS::PokeProperty(Nodes[k], DRVPROP_BOARD_INDEX, Index_UL));
    }
  }
  void Open() {
    ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
    mCreated_B = true;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  }
  void Close() {
    if (mBoard)
      ZEP_CloseBoardHandle(mBoard);
    mBoard = nullptr;
    if (mCreated_B)
      ZEPI_Destroy_ZephrinHD();
    mCreated_B = false;
  }
  static std::string ErrorText() {
    char pText_c[4096] = {};
    ZEP_GetLastErrorMessage(pText_c, sizeof(pText_c));
    return pText_c;
  }
  CBoard &Board() { return *CBoard::ValidateHandle(mBoard); }
  static uint32_t Property(const std::string &Node, uint32_t Index_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekProperty(Node, Index_UL, &Value_UL));
    return Value_UL;
  }
  void *OpenSdiRx(uint32_t Rx_UL) {
    static const ZEP_STREAMTYPE RX[] = {ZEP_ST_RX0, ZEP_ST_RX1, ZEP_ST_RX2, ZEP_ST_RX3};
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    EXPECT_EQ(ZEPERR_NOERROR,
              ZEP_OpenStreamHandle(mBoard, RX[Rx_UL], ZEP_SDI_STPROC_JOINED, &Lock_i, &Stream, nullptr))
        << "RX" << Rx_UL << ": " << ErrorText();
    return Stream;
  }

  void *mBoard = nullptr;
  bool mCreated_B = false;
};

} // namespace

// Every SDI family: a channel that can be SDI or ASI is SDI after the first
// open, in the board's view and in the driver's, and takes an SDI receiver.
TEST_F(BoardResetTest, MixedChannelsStartAsSdiAndTakeAnSdiReceiver) {
  const struct {
    const char *pBoards_c;
    const char *pNode_c;
    std::vector<uint32_t> Mixed; // receivers made mixed before the open
    std::vector<uint32_t> Native; // receivers the board reports mixed itself
  } CASES[] = {
      {"quarla", "kavra-quarla0", {0, 1}, {}},
      {"quarlc", "kavra-quarlc0", {1}, {}},
      {"quarlma", "kavra-quarlma0", {0}, {}},
      {"quarlf:rx=4:tx=4", "kavra-quarlf0", {0, 3}, {}},
      {"quarlg", "kavra-quarlg0", {0}, {}},
      {"brennb", "zento-brennb0", {0}, {}},
      {"quarlf-asisdi", "kavra-quarlf-asisdi0", {}, {2, 3}},
  };
  for (const auto &Case : CASES) {
    SCOPED_TRACE(Case.pBoards_c);
    ASSERT_NO_FATAL_FAILURE(Use(Case.pBoards_c, {Case.pNode_c}));
    for (uint32_t Rx_UL : Case.Mixed)
      ASSERT_TRUE(SimControl_NS::PokeProperty(Case.pNode_c, DRVPROP_RX_CHANNEL_TYPE_0 + Rx_UL, DRV_CHNTYPE_3G_SDI_ASI));
    ASSERT_NO_FATAL_FAILURE(Open());
    std::vector<uint32_t> Mixed = Case.Mixed;
    Mixed.insert(Mixed.end(), Case.Native.begin(), Case.Native.end());
    for (uint32_t Rx_UL : Mixed) {
      SCOPED_TRACE(Rx_UL);
      uint32_t Mode_UL = 0xDEAD;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, Rx_UL, ZEP_CORE_CP_MODE, &Mode_UL))
          << ErrorText();
      EXPECT_EQ(0u, Mode_UL);
      EXPECT_EQ(0u, Property(Case.pNode_c, CStreamDrvIF::GetChnModePropertyIdx(Rx_UL)));
      void *Rx = OpenSdiRx(Rx_UL);
      ASSERT_NE(nullptr, Rx);
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
    }
    // Positions beyond the board's channels keep no mode.
    EXPECT_EQ(2u, Board().GetBoardSharedInfo()->pChnMode_E[11]);
    Close();
  }
}

TEST_F(BoardResetTest, QuarlFSdiAsiReceiverTwoCapturesAfterTheFirstOpen) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf-asisdi:std=2", {"kavra-quarlf-asisdi0"}));
  ASSERT_NO_FATAL_FAILURE(Open());
  void *Rx = OpenSdiRx(2);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  SimControl_NS::AdvanceClockNs(3 * 40000000ull);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
  uint8_t *pVideo_UB = nullptr;
  uint32_t Size_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Size_UL)) << ErrorText();
  EXPECT_NE(nullptr, pVideo_UB);
  EXPECT_NE(0u, Size_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The simulated QuarlC powers up with its fan in automatic mode aiming at
// 60 degrees: the open reads it, and a new target alone keeps the mode.
TEST_F(BoardResetTest, FanReadsWhatTheBoardRunsAndANewTargetKeepsTheMode) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlc", {"kavra-quarlc0"}));
  ASSERT_NO_FATAL_FAILURE(Open());
  uint32_t Mode_UL = 0, Celsius_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_FAN_SPEED, &Mode_UL)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_FAN_SPEED_TARGET_TEMPERATURE, &Celsius_UL));
  EXPECT_EQ(static_cast<uint32_t>(ZEP_FAN_SPEED_MODE_AUTO), Mode_UL);
  EXPECT_EQ(60u, Celsius_UL);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_FAN_SPEED_TARGET_TEMPERATURE, 50)) << ErrorText();
  uint32_t Fan_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekShadowRegister("kavra-quarlc0", 63, &Fan_UL));
  EXPECT_EQ(5u, Fan_UL & 7); // still automatic, not off
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_FAN_SPEED, &Mode_UL));
  EXPECT_EQ(static_cast<uint32_t>(ZEP_FAN_SPEED_MODE_AUTO), Mode_UL);
}

TEST_F(BoardResetTest, DescriptorAddressIsThePlatformsOwn) {
  // QuarlG: the end of the driver's data area.
  ASSERT_NO_FATAL_FAILURE(Use("quarlg", {"kavra-quarlg0"}));
  ASSERT_NO_FATAL_FAILURE(Open());
  const uint32_t DataEnd_UL = Property("kavra-quarlg0", 373);
  EXPECT_NE(0u, DataEnd_UL);
  EXPECT_EQ(DataEnd_UL, Board().GetBoardSharedInfo()->NextDDRAddressForDescriptors_UL);
  // QuarlF: above the video buffers of its memory layouts, on each device of
  // a board, in the board part and in the platform slice.
  ASSERT_NO_FATAL_FAILURE(Use("quarlf", {"kavra-quarlf0"}));
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(0x30000000u, Board().GetNextAvailableDDRAddressForDescriptors(ZEP_ST_RX0));
  EXPECT_EQ(0x30000000u, Board().GetBoardSharedInfo()->NextDDRAddressForDescriptors_UL);
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100:rx=4:tx=4,quarlf:model=100:rx=4:tx=4,mbs",
                              {"kavra-quarlf0", "kavra-quarlf1", "kavra-mbs0"}));
  ASSERT_TRUE(SimControl_NS::SetPCIeIdTable("kavra-mbs0", {SimQuarlF_NS::CardByte(0), SimQuarlF_NS::CARD_TAG}, 2));
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(0x30000000u, Board().GetNextAvailableDDRAddressForDescriptors(ZEP_ST_RX0));
  EXPECT_EQ(0x30000000u, Board().GetNextAvailableDDRAddressForDescriptors(ZEP_ST_RX4));
  EXPECT_EQ(0x30000000u, Board().GetBoardSharedInfo()->NextDDRAddressForDescriptors_UL);
}

// Counts an earlier run left in the driver (underruns, aborted DMAs,
// discarded buffers) are gone after the next first open.
TEST_F(BoardResetTest, ChannelCountersOfAnEarlierRunReadZero) {
  const std::vector<uint32_t> COUNTERS = {
      CStreamDrvIF::GetChnUnderrunCntPropertyIdx(0, 0), CStreamDrvIF::GetChnUnderrunCntPropertyIdx(0, 1),
      CStreamDrvIF::GetChnDmaAbortedCntPropertyIdx(0, 1), CStreamDrvIF::GetChnDiscardedCntPropertyIdx(0),
      CStreamDrvIF::GetChnUnderrunCntPropertyIdx(1, 0), CStreamDrvIF::GetChnUnderrunCntPropertyIdx(1, 1)};
  for (const char *pBoards_c : {"quarla", "quarlk", "quarle", "quarlc"}) {
    SCOPED_TRACE(pBoards_c);
    const std::string Node = std::string("kavra-") + pBoards_c + "0";
    ASSERT_NO_FATAL_FAILURE(Use(pBoards_c, {Node}));
    for (uint32_t Index_UL : COUNTERS)
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node, Index_UL, 7));
    ASSERT_NO_FATAL_FAILURE(Open());
    for (uint32_t Index_UL : COUNTERS)
      EXPECT_EQ(0u, Property(Node, Index_UL)) << "property " << Index_UL;
    Close();
  }
}

// The QuarlA watchdog goes off before the base reset touches the board: a
// board that refuses it keeps the counters of its earlier run. A successful
// open leaves no complaint about channels the board lacks.
TEST_F(BoardResetTest, QuarlAWatchdogGoesOffFirstAndTheOpenAsksOnlyAboutItsChannels) {
  const uint32_t Counter_UL = CStreamDrvIF::GetChnUnderrunCntPropertyIdx(0, 0);
  ASSERT_NO_FATAL_FAILURE(Use("quarla", {"kavra-quarla0"}));
  ASSERT_TRUE(SimControl_NS::PokeProperty("kavra-quarla0", Counter_UL, 7));
  // Every shadow register request answers "Ltc source unlocked".
  ASSERT_TRUE(SimControl_NS::InjectFault(IOCTL_CODE_SHADOW_REGISTER, 0, 16, -1, "kavra-quarla0"));
  ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
  mCreated_B = true;
  EXPECT_EQ(ZEPERR_LTCSOURCEUNLOCKED, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  EXPECT_EQ(7u, Property("kavra-quarla0", Counter_UL));
  SimControl_NS::ClearFaults();
  Close();
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(0u, Property("kavra-quarla0", Counter_UL));
  EXPECT_EQ(std::string::npos, ErrorText().find("channel index")) << ErrorText();
}
