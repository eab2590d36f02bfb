// A simulated QuarlA through the public calls: the board opens, reads what
// it is, is shared by two processes, captures frames with their ANC and
// LTC, and plays frames out that come back intact through the loopback.

#include "platforms/QuarlA/QuarlATestFixture.h"

#include "core/Boards/QuarlA/QuarlABoard.h"
#include "core/Boards/QuarlCommon/AncPlaylist.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "sim/core/SimStreamState.h"
#include "Repository/Dbg/DbgMask.h"
#include "support/ForkedChild.h"
#include "support/StderrCapture.h"

#include <cstring>
#include <map>
#include <vector>

using namespace SimState_NS;

namespace {

// The packets and VBI lines of one playlist.
struct CCollect : AncPlaylist_NS::IPlaylistSink {
  struct Packet {
    uint32_t Line_UL;
    bool Hanc_B;
    uint8_t Did_UB, Sdid_UB;
    std::vector<uint16_t> Udw;
  };
  std::vector<Packet> Packets;
  uint32_t OnAncPacket(uint32_t Line_UL, bool Hanc_B, uint8_t Did_UB, uint8_t Sdid_UB, uint8_t Dc_UB,
                       const uint8_t *pUdw_UB) override {
    Packet P{Line_UL, Hanc_B, Did_UB, Sdid_UB, {}};
    for (uint32_t i = 0; i < Dc_UB; ++i)
      P.Udw.push_back(static_cast<uint16_t>(pUdw_UB[2 * i] | pUdw_UB[2 * i + 1] << 8));
    Packets.push_back(P);
    return 0;
  }
  uint32_t OnVbiLine(uint32_t, const uint8_t *, uint32_t) override { return 0; }
};

// The ANC C playlist of a slot, decoded.
CCollect SlotAnc(void *Slot) {
  CCollect Collect_X;
  uint8_t *pBuffer_UB = nullptr;
  uint32_t Size_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_ANC_C, &pBuffer_UB, &Size_UL));
  if (pBuffer_UB == nullptr)
    return Collect_X;
  uint32_t Filling_UL = 0;
  std::memcpy(&Filling_UL, pBuffer_UB, 4);
  AncPlaylist_NS::DEMUX_CONTEXT Context_X{1, false, 0, nullptr};
  EXPECT_EQ(0u, AncPlaylist_NS::Demux(pBuffer_UB, Size_UL, Filling_UL, Context_X, Collect_X, nullptr))
      << Trelvane::Dbg::GetErrorMessage() << " filling " << Filling_UL << " size " << Size_UL;
  return Collect_X;
}

struct CSource : AncPlaylist_NS::IPlaylistSource {
  std::multimap<uint32_t, AncPlaylist_NS::ANC_PACKET> Packets;
  bool TakePacket(uint32_t Line_UL, bool Hanc_B, AncPlaylist_NS::ANC_PACKET *pPacket_X) override {
    for (auto It = Packets.lower_bound(Line_UL); It != Packets.end() && It->first == Line_UL; ++It)
      if (It->second.Hanc_B == Hanc_B) {
        *pPacket_X = It->second;
        Packets.erase(It);
        return true;
      }
    return false;
  }
  const uint8_t *VbiLine(uint32_t, uint32_t *) override { return nullptr; }
};

} // namespace

TEST_F(QuarlATest, OpensAndReadsWhatTheBoardIs) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla,quarla:model=35", 2));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  EXPECT_STREQ("ZephrinHD board type 1", ZEP_GetBoardModel(0));
  EXPECT_STREQ("ZephrinHD board type 35", ZEP_GetBoardModel(1));
  EXPECT_EQ(uint32_t(ZEP_BOARDTYPE_3G), Property(ZEP_CORE_BP_BOARD_TYPE));
  EXPECT_EQ(0x00010203u, Property(ZEP_CORE_BP_FIRMWARE_FPGA_VERSION));
  EXPECT_EQ(0x1000u, Property(ZEP_CORE_BP_SERIALNUMBER_PART1_LSW));
  EXPECT_EQ(0x42u, Property(ZEP_CORE_BP_SERIALNUMBER_PART2));
  EXPECT_EQ(2u, Property(ZEP_CORE_BP_NB_RXCHANNELS));
  EXPECT_EQ(2u, Property(ZEP_CORE_BP_NB_TXCHANNELS));
  EXPECT_EQ(49u, Property(ZEP_CORE_BP_TEMPERATURE)); // register 0x290: 49.7 degrees
  EXPECT_EQ(2u, Capability(ZEP_CORE_BOARD_CAP_GENLOCK));
  EXPECT_EQ(1u, Capability(ZEP_CORE_BOARD_CAP_HDMI_MONITORING));
  EXPECT_EQ(1u, Capability(ZEP_CORE_BOARD_CAP_PASSIVE_LOOPBACK));
  EXPECT_EQ(0u, Capability(ZEP_CORE_BOARD_CAP_THUMBNAILS));
  // The first opener reset the genlock settings and switched the watchdog off.
  EXPECT_EQ(0u, Shadow(CQuarlADrvIF_NS::QUARLA_SHADOW_WATCHDOG));

  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(1, &mBoard2, nullptr, 0)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_BOARDTYPE_3GKEY), Property(ZEP_CORE_BP_BOARD_TYPE, mBoard2));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(mBoard2));
  mBoard2 = nullptr;
}

// What the driver interface writes while it is made and ended carries the
// board's open or close that makes or ends it: a constructor or destructor is
// no operation of its own.
TEST_F(QuarlATest, DriverInterfaceLinesNameTheOpenAndTheClose) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  void *Board = nullptr;
  GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_DEBUG;
  StderrCapture Capture;
  const uint32_t Open_UL = ZEP_OpenBoardHandle(0, &Board, nullptr, 0);
  const uint32_t Close_UL = Board ? ZEP_CloseBoardHandle(Board) : uint32_t(ZEPERR_INVALIDHANDLE);
  const std::string Out = Capture.Take();
  GL_DbgMask_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, Open_UL) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, Close_UL);
  EXPECT_NE(std::string::npos, Out.find("[OpenBoard] [QuarlADrvIF.cpp:")) << Out;
  EXPECT_NE(std::string::npos, Out.find("[CloseBoard] [SkelDrvIF_Linux.cpp:")) << Out;
  for (const char *pName_c : {"[CQuarlADrvIF]", "[CStreamDrvIF]", "[~CSkelDrvIF]"})
    EXPECT_EQ(std::string::npos, Out.find(pName_c)) << Out;
}

// The board takes 487-line NTSC only and has no TICO codec: what a stream is
// told it may use, it can be given.
TEST_F(QuarlATest, AnnouncesOnlyTheNtscAndInterfacesItTakes) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  const struct {
    ZEP_VIDEOSTANDARD Std_E;
    int32_t Capable_i;
  } Cases[] = {{ZEP_VIDEOSTD_S259M_NTSC_487, 1}, {ZEP_VIDEOSTD_S259M_NTSC_480, 0}};
  for (const auto &C : Cases) {
    int32_t Capable_i = -1;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamCapSDIVideoStandard(Rx, C.Std_E, &Capable_i)) << ErrorText();
    EXPECT_EQ(C.Capable_i, Capable_i) << "standard " << C.Std_E;
    const uint32_t Set_UL = ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, C.Std_E);
    EXPECT_EQ(C.Capable_i ? ZEPERR_NOERROR : ZEPERR_INVALIDPROPERTY, Set_UL) << "standard " << C.Std_E;
  }
  for (ZEP_INTERFACE Interface_E : {ZEP_INTERFACE_TICO_3G_A_425_1, ZEP_INTERFACE_TICO_HD_292_1})
    for (ZEP_STREAMTYPE Type_E : {ZEP_ST_RX0, ZEP_ST_TX0}) {
      int32_t Capable_i = -1;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapSDIInterface(mBoard, Type_E, Interface_E, &Capable_i)) << ErrorText();
      EXPECT_EQ(0, Capable_i) << "interface " << Interface_E << " type " << Type_E;
    }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The HD board (product family 0): announced as such, its channels HD-SDI,
// which carry the 3G standard 1080p50 only over the two links of a pair.
// (The variant sweep carries a frame on each of its channels.)
TEST_F(QuarlATest, TheHdBoardAnnouncesItselfAndItsHdChannels) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla:model=16"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  EXPECT_STREQ("ZephrinHD board type 16", ZEP_GetBoardModel(0));
  uint32_t Type_UL = 0xDEADBEEF;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_BOARD_TYPE, &Type_UL)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_BOARDTYPE_HD), Type_UL);
  EXPECT_EQ("", ErrorText());
  EXPECT_EQ(uint32_t(ZEP_CHNTYPE_HDSDI), Property(ZEP_CORE_BP_RX0_TYPE));
  EXPECT_EQ(uint32_t(ZEP_CHNTYPE_HDSDI), Property(ZEP_CORE_BP_TX1_TYPE));
  struct CASE {
    ZEP_STREAMTYPE Type_E;
    ZEP_VIDEOSTANDARD Std_E;
    int32_t Capable_i;
  };
  for (CASE C : {CASE{ZEP_ST_RX0, ZEP_VIDEOSTD_S274M_1080i_50Hz, 1}, CASE{ZEP_ST_TX1, ZEP_VIDEOSTD_S274M_1080i_50Hz, 1},
                 CASE{ZEP_ST_TX0, ZEP_VIDEOSTD_S274M_1080p_50Hz, 1}, CASE{ZEP_ST_RX1, ZEP_VIDEOSTD_S274M_1080p_50Hz, 0}}) {
    int32_t Capable_i = -1;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapSDIVideoStandard(mBoard, C.Type_E, C.Std_E, &Capable_i)) << ErrorText();
    EXPECT_EQ(C.Capable_i, Capable_i) << "stream type " << C.Type_E << ", standard " << C.Std_E;
  }
}

TEST_F(QuarlATest, TwoProcessesShareOneBoard) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  // The child is forked before this process opens the board: an open board
  // may run a thread, and a fork copies only the calling one.
  ForkedChild Child([](ForkedChild::Channel &Parent) {
    void *Board = nullptr;
    if (ZEP_OpenBoardHandle(0, &Board, nullptr, 0) != ZEPERR_NOERROR)
      return 1;
    uint32_t Type_UL = 0;
    if (ZEP_GetBoardProperty(Board, ZEP_CORE_BP_BOARD_TYPE, &Type_UL) != ZEPERR_NOERROR || Type_UL != ZEP_BOARDTYPE_3G)
      return 2;
    Parent.Send('O');
    if (!Parent.Receive('C'))
      return 3;
    return ZEP_CloseBoardHandle(Board) == ZEPERR_NOERROR ? 0 : 4;
  });
  ASSERT_TRUE(Child.Receive('O'));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  EXPECT_EQ(2u, Property(ZEP_CORE_BP_REF_COUNT));
  Child.Send('C');
  EXPECT_EQ(0, Child.Join());
  EXPECT_EQ(1u, Property(ZEP_CORE_BP_REF_COUNT));
}

TEST_F(QuarlATest, Captures1080i50SlotsInOrderWithTheirAncAndLtc) {
  // Every channel runs 1080i50: 25 frames a second.
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla:std=2", 1));
  // LTC 10:20:30:12 at 25 frame/s, locked.
  uint64_t Ltc_ULL = 0x0 | 2ull | 1ull << 8 | 0ull << 16 | 3ull << 24 | 0ull << 32 | 2ull << 40 | 0ull << 48 |
                     1ull << 56;
  ASSERT_TRUE(SimControl_NS::WithStreamDevice(Node(0), [&](SimStreamDevice &Device_X) {
    Device_X.LtcBits_ULL = Ltc_ULL;
    Device_X.LtcInfo_UL = 1 | 2 << 1;
  }));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  void *Rx = OpenStream(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  // The receiver runs: enabled in shadow 2, its command word in shadow 21.
  EXPECT_EQ(0xAu, Shadow(CQuarlADrvIF_NS::QUARLA_SHADOW_RX_ENABLE) & 0xF);
  EXPECT_NE(0u, Shadow(CQuarlADrvIF_NS::QUARLA_SHADOW_RX_CMD_0));
  SimControl_NS::AdvanceClockNs(3 * 40000000ull);
  int64_t Previous_LL = -1;
  uint64_t PreviousFrame_ULL = 0;
  for (int n = 0; n < 3; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
    uint8_t *pVideo_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Size_UL));
    ASSERT_GE(Size_UL, 1920u * 1080u * 2u);
    // Word i of frame f of the counter pattern: the frame the board captured.
    uint32_t First_UL = 0, Last_UL = 0;
    std::memcpy(&First_UL, pVideo_UB, 4);
    std::memcpy(&Last_UL, pVideo_UB + (Size_UL / 4 - 1) * 4, 4);
    uint64_t Frame_ULL = First_UL / 0x01000193u;
    EXPECT_EQ(PatternWord(Frame_ULL, 0), First_UL);
    EXPECT_EQ(PatternWord(Frame_ULL, Size_UL / 4 - 1), Last_UL);
    int64_t Time_LL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSystemTime(Slot, &Time_LL));
    if (Previous_LL >= 0) {
      EXPECT_EQ(PreviousFrame_ULL + 1, Frame_ULL);
      EXPECT_EQ(40000, Time_LL - Previous_LL); // one 25 Hz frame apart
    }
    Previous_LL = Time_LL;
    PreviousFrame_ULL = Frame_ULL;
    // The ANC packet the board put on line 9 of this frame.
    CCollect Anc_X = SlotAnc(Slot);
    ASSERT_EQ(1u, Anc_X.Packets.size());
    EXPECT_EQ(SimQuarlA_NS::CAPTURE_LINE, Anc_X.Packets[0].Line_UL);
    EXPECT_EQ(SimQuarlA_NS::CAPTURE_DID, Anc_X.Packets[0].Did_UB);
    ASSERT_EQ(SimQuarlA_NS::CAPTURE_DC, Anc_X.Packets[0].Udw.size());
    for (uint32_t i = 0; i < SimQuarlA_NS::CAPTURE_DC; ++i)
      EXPECT_EQ(SimQuarlA_NS::CaptureUdw(Frame_ULL, i), Anc_X.Packets[0].Udw[i]);
    ZEP_TIMECODE Tc_X{};
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotTimecode(Slot, ZEP_TC_SRC_LTC_COMPANION_CARD, &Tc_X)) << ErrorText();
    EXPECT_EQ(10, Tc_X.Hours_UB);
    EXPECT_EQ(20, Tc_X.Minutes_UB);
    EXPECT_EQ(30, Tc_X.Seconds_UB);
    EXPECT_EQ(12, Tc_X.Frames_UB);
    if (n == 0) {
      // A playlist of another link layout, asked of the board as the slot
      // asks it: the board's slot-buffer operation refuses it in its own name.
      const Trelvane::Dbg::COperationScope Running_O("GetSlotBuffer");
      auto *pSdiSlot = dynamic_cast<CBrdSdiSlot *>(CSlot::ValidateHandle(Slot));
      ASSERT_NE(nullptr, pSdiSlot);
      uint8_t *pNone_UB = nullptr;
      Trelvane::Dbg::ClearErrorMessage();
      EXPECT_EQ(ZEPERR_BADARG,
                BoardAs<CQuarlABoard>().SDI_GetSlotBuffer(pSdiSlot, ZEP_SDI_BT_ANC_C_B, &pNone_UB, &Size_UL, 1, 0));
      EXPECT_EQ(0u, ErrorText().find("[SDI_GetSlotBuffer] [SdiPlaylists.cpp:")) << ErrorText();
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(0u, Shadow(CQuarlADrvIF_NS::QUARLA_SHADOW_RX_ENABLE) & 0xF);
  EXPECT_EQ(0u, Shadow(CQuarlADrvIF_NS::QUARLA_SHADOW_RX_CMD_0));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

namespace {

// Marks word i of played frame n.
constexpr uint32_t PlayedWord(uint32_t n, uint32_t i) { return (n + 1) * 0x01000000u + i; }

// A packet carrying the number of its frame on line 10.
AncPlaylist_NS::ANC_PACKET FramePacket(uint32_t n) {
  AncPlaylist_NS::ANC_PACKET P_X{};
  P_X.Line_UL = 10;
  P_X.Did_UB = 0x41;
  P_X.Sdid_UB = 0x05;
  P_X.Dc_UB = 3;
  P_X.pUdw_UW[0] = static_cast<uint16_t>(n);
  P_X.pUdw_UW[1] = 0x2AA;
  P_X.pUdw_UW[2] = 0x155;
  return P_X;
}

} // namespace

TEST_F(QuarlATest, PlayoutWithPreloadThenTestOutputThenStreamLoopsBackIntact) {
  void *Rx = nullptr, *Tx = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenLoopbackPair("quarla:loopback=1", &Rx, &Tx));
  constexpr uint32_t FRAMES = 4;
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::LockPlayedSlot(Tx, n, PlayedWord, &Slot, &Size_UL));
    uint8_t *pAnc_UB = nullptr;
    uint32_t AncSize_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_ANC_C, &pAnc_UB, &AncSize_UL)) << ErrorText();
    CSource Source_X;
    Source_X.Packets.emplace(10u, FramePacket(n));
    uint32_t Played_UL = 0;
    ASSERT_EQ(0u, AncPlaylist_NS::Mux(pAnc_UB, AncSize_UL - 8, 1, 1125, false, Source_X, &Played_UL));
    // The trailer of a frame's C playlist at 1080i50.
    const uint32_t pTrailer_UL[2] = {4, ZEP_VIDEOSTD_S274M_1080i_50Hz};
    std::memcpy(pAnc_UB + Played_UL, pTrailer_UL, sizeof(pTrailer_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  // The preloaded channel started: enabled in shadow 4, running with the preload bit, source code
  // of a joined stream (1) in the shared block.
  EXPECT_EQ(0xAu, Shadow(CQuarlADrvIF_NS::QUARLA_SHADOW_TX_ENABLE) & 0xF);
  uint32_t Command_UL = Shadow(CQuarlADrvIF_NS::QUARLA_SHADOW_TX_CMD_0);
  EXPECT_EQ(0x80000000u, Command_UL & 0x80000000u);
  EXPECT_EQ(0x20u, Command_UL & 0x20u);

  // The test pattern replaces the stream's source in the low nibble, and
  // switching back restores the started source.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_TX_OUTPUT, ZEP_OUTPUT_TEST)) << ErrorText();
  EXPECT_EQ(2u, Shadow(CQuarlADrvIF_NS::QUARLA_SHADOW_TX_CMD_0) & 0xF);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_TX_OUTPUT, ZEP_OUTPUT_STREAM));
  EXPECT_EQ(1u, Shadow(CQuarlADrvIF_NS::QUARLA_SHADOW_TX_CMD_0) & 0xF);

  // 1080i50 runs 25 frames a second on both channels.
  SimControl_NS::AdvanceClockNs(40000000ull * (FRAMES + 1));
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::LockCapturedSlot(Rx, n, PlayedWord, &Slot, &Size_UL));
    CCollect Anc_X = SlotAnc(Slot);
    ASSERT_EQ(1u, Anc_X.Packets.size()) << "frame " << n;
    EXPECT_EQ(10u, Anc_X.Packets[0].Line_UL);
    EXPECT_EQ(0x41, Anc_X.Packets[0].Did_UB);
    EXPECT_EQ(0x05, Anc_X.Packets[0].Sdid_UB);
    EXPECT_EQ((std::vector<uint16_t>{static_cast<uint16_t>(n), 0x2AA, 0x155}), Anc_X.Packets[0].Udw);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(0u, Shadow(CQuarlADrvIF_NS::QUARLA_SHADOW_TX_CMD_0));
  // After the stop the source code is cleared: back to the stream shows 0.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_TX_OUTPUT, ZEP_OUTPUT_STREAM));
  EXPECT_EQ(0u, Shadow(CQuarlADrvIF_NS::QUARLA_SHADOW_TX_CMD_0) & 0xF);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

namespace {

struct CAPTURE_CASE {
  const char *pName_c;
  const char *pBoards_c;
  uint32_t Std_UL, ClockSystem_UL, Interface_UL;
  uint32_t SdiStd_UL; // what the receivers detect
  bool LevelB_B;
  uint32_t Links_UL;
  int64_t FrameUs_LL; // whole microseconds between frames (59.94 Hz: 16683.3)
  int64_t FrameTicks_LL;
  uint32_t RxEnable_UL;           // shadow 2 once started
  std::vector<uint32_t> LinkCmds; // RX command shadows that carry the stream too
};

} // namespace

TEST_F(QuarlATest, CapturesEveryLinkLayoutInOrderOneFrameApart) {
  const CAPTURE_CASE Cases[] = {
      {"1080p59.94", "quarla:std=20", ZEP_VIDEOSTD_S274M_1080p_60Hz, ZEP_CLOCKDIV_1001,
       ZEP_INTERFACE_3G_A_425_1, 20, false, 1, 16683, 450450, 0xA, {}},
      {"1080p50 3G level B", "quarla:rx=8:tx=8:std=21", ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_CLOCKDIV_1,
       ZEP_INTERFACE_3G_B_DL_425_1, 21, true, 1, 20000, 540000, 0xA000A, {}},
      {"2160p50 on four 3G links", "quarla:rx=4:tx=4:std=21", ZEP_VIDEOSTD_3840x2160p_50Hz, ZEP_CLOCKDIV_1,
       ZEP_INTERFACE_4X3G_A_QUADRANT, 21, false, 4, 20000, 540000, 0xA, {22, 23, 24}},
  };
  for (const CAPTURE_CASE &Case_X : Cases) {
    SCOPED_TRACE(Case_X.pName_c);
    ASSERT_NO_FATAL_FAILURE(UseSet(Case_X.pBoards_c, 1));
    for (uint32_t Rx_UL = 0; Rx_UL < Case_X.Links_UL; ++Rx_UL)
      ASSERT_TRUE(SimControl_NS::PokeRegister(Node(0), 1, CQuarlADrvIF_NS::QUARLA_REG_RX_STATUS_0 + 8 * Rx_UL,
                                              SimQuarlA_NS::RxStatusWord(Case_X.SdiStd_UL, Case_X.LevelB_B)));
    ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
    void *Rx = OpenStream(ZEP_ST_RX0);
    ASSERT_NE(nullptr, Rx);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_INTERFACE, Case_X.Interface_UL)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, Case_X.Std_UL)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
    EXPECT_EQ(Case_X.RxEnable_UL, Shadow(CQuarlADrvIF_NS::QUARLA_SHADOW_RX_ENABLE));
    const uint32_t Command_UL = Shadow(CQuarlADrvIF_NS::QUARLA_SHADOW_RX_CMD_0);
    EXPECT_NE(0u, Command_UL);
    for (uint32_t Link_UL : Case_X.LinkCmds)
      EXPECT_EQ(Command_UL, Shadow(Link_UL)) << "shadow " << Link_UL;
    if (Case_X.LevelB_B) {
      EXPECT_EQ(Command_UL | 0x2000, Shadow(CQuarlADrvIF_NS::QUARLA_SHADOW_RX_CMD_0 + 4));
    }
    SimControl_NS::AdvanceClockFrames(2);
    uint64_t Frames_ULL[2] = {};
    int64_t Times_LL[2] = {}, Ticks_LL[2] = {};
    for (int n = 0; n < 2; ++n) {
      void *Slot = nullptr;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
      uint8_t *pVideo_UB = nullptr;
      uint32_t Size_UL = 0;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Size_UL)) << ErrorText();
      uint32_t First_UL = 0, Last_UL = 0;
      std::memcpy(&First_UL, pVideo_UB, 4);
      std::memcpy(&Last_UL, pVideo_UB + (Size_UL / 4 - 1) * 4, 4);
      Frames_ULL[n] = First_UL / 0x01000193u;
      EXPECT_EQ(PatternWord(Frames_ULL[n], Size_UL / 4 - 1), Last_UL) << "the whole frame was written";
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSystemTime(Slot, &Times_LL[n]));
      uint32_t Frequency_UL = 0;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotHardwareTimestamp(Slot, &Ticks_LL[n], &Frequency_UL)) << ErrorText();
      EXPECT_EQ(27000000u, Frequency_UL);
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
    }
    // One frame of 27 MHz ticks (59.94 Hz: 450450 exactly).
    EXPECT_EQ(Case_X.FrameTicks_LL, Ticks_LL[1] - Ticks_LL[0]);
    EXPECT_EQ(Frames_ULL[0] + 1, Frames_ULL[1]);
    EXPECT_GE(Times_LL[1] - Times_LL[0], Case_X.FrameUs_LL);
    EXPECT_LE(Times_LL[1] - Times_LL[0], Case_X.FrameUs_LL + 1);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(mBoard));
    mBoard = nullptr;
  }
}

TEST_F(QuarlATest, AncPacketsThroughTheSlotCallsCaptureAndLoopBack) {
  void *Rx = nullptr, *Tx = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenLoopbackPair("quarla:loopback=1:std=2", &Rx, &Tx));
  // One VANC packet on line 10 and one HANC packet on line 12 of the C
  // stream, made with the slot calls.
  ASSERT_NO_FATAL_FAILURE(
      PlatformTest_NS::AncPacketsLoopBack(Rx, Tx, 3, {ZEP_SAMPLE_C, ZEP_SAMPLE_C}, 40000000ull));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
}

TEST_F(QuarlATest, InputOfAnotherStandardIsDetectedAndNotCapturedUntilItMatches) {
  // The channels run 1080p 59.94; receiver 0's input carries 1080p 50.
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla:std=20:signalstd0=21", 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  void *Rx = OpenStream(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_3G_A_425_1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080p_60Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_IO_TIMEOUT, 50));
  auto Detected = [&](uint32_t Property_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Rx, Property_UL, 1, &Value_UL)) << ErrorText();
    return Value_UL;
  };
  // Detection answers what the input carries.
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080p_50Hz), Detected(ZEP_SDI_SP_VIDEO_STANDARD));
  EXPECT_EQ(uint32_t(ZEP_CLOCKDIV_1), Detected(ZEP_SDI_SP_CLOCK_SYSTEM));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  // The receiver cannot lock: no slot comes and no frame counts as dropped.
  SimControl_NS::AdvanceClockFrames(3);
  void *Slot = nullptr;
  EXPECT_EQ(ZEPERR_TIMEOUT, ZEP_LockSlotHandle(Rx, &Slot));
  // The source switches to the stream's standard while the board runs: the
  // detector follows and frames come.
  ASSERT_TRUE(SimControl_NS::SetInputSignal(Node(0), 0, SimState_NS::SIM_PATTERN_COUNTER, 0, 20));
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080p_60Hz), Detected(ZEP_SDI_SP_VIDEO_STANDARD));
  EXPECT_EQ(uint32_t(ZEP_CLOCKDIV_1001), Detected(ZEP_SDI_SP_CLOCK_SYSTEM));
  SimControl_NS::AdvanceClockFrames(2);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  // Unplugged: the detector sees no standard.
  ASSERT_TRUE(SimControl_NS::SetInputSignal(Node(0), 0, SimState_NS::SIM_PATTERN_NONE, 0, SimState_NS::SIM_STD_NONE));
  uint32_t None_UL = 0;
  EXPECT_EQ(ZEPERR_BADINPUTSIGNAL, ZEP_GetStreamPropertyEx(Rx, ZEP_SDI_SP_VIDEO_STANDARD, 1, &None_UL));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// A level-B input whose links carry the 1080psf 25 timing (the board set's
// standard 24) is the 1080p 50 picture of a level-B receiver: its frames
// are captured, one a frame period.
TEST_F(QuarlATest, LevelBReceiverCapturesAnInputOfItsLinksPsfTiming) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla:std=24", 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  void *Rx = OpenStream(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_3G_B_DL_425_1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080p_50Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_IO_TIMEOUT, 50));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  SimControl_NS::AdvanceClockNs(5 * 20000000ull);
  int64_t pUs_LL[3] = {};
  for (int64_t &Us_LL : pUs_LL) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSystemTime(Slot, &Us_LL));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  EXPECT_EQ(20000, pUs_LL[1] - pUs_LL[0]);
  EXPECT_EQ(20000, pUs_LL[2] - pUs_LL[1]);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}
