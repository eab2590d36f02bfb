#pragma once
// The fixture the platform tests share: a simulated board set of one
// platform, board N of it opened through the public calls, streams opened and
// started, and slots locked in turn with their video marked on a transmitter
// and checked on a receiver. Each board's driver index is made unique to the
// test process, so that the named board mutexes and shared blocks of tests
// running in parallel never meet. TearDown closes the boards the test opened
// (closing a board closes its streams) and the library object, also after a
// failed assertion.
//
// A platform's fixture states only what its boards give differently: the
// name of its device nodes and the processing mode its streams open in.

#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Board/Board.h"
#include "driver/SkelDrv/DrvIFCommon/BoardDescription.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "platforms/PlatformTestSupport.h"
#include "sim/SimTestFixture.h"
#include "sim/control/SimControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

namespace PlatformTest_NS {

// Word i of the video of played frame n.
using PLAYED_WORD_FN = uint32_t (*)(uint32_t n, uint32_t i);

// The receiver started first, then the transmitter with Preload_UL frames
// preloaded.
inline void StartRxThenTx(void *Rx, void *Tx, uint32_t Preload_UL = 2) {
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Trelvane::Dbg::GetErrorMessage();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, Preload_UL))
      << Trelvane::Dbg::GetErrorMessage();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Trelvane::Dbg::GetErrorMessage();
}

// Writes played frame n into the video buffer of a locked slot; *pSize_UL
// gets the buffer's size.
inline void MarkVideo(void *Slot, uint32_t n, PLAYED_WORD_FN pWord, uint32_t *pSize_UL) {
  uint8_t *pVideo_UB = nullptr;
  *pSize_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, pSize_UL))
      << Trelvane::Dbg::GetErrorMessage();
  for (uint32_t i = 0; i < *pSize_UL / 4; ++i) {
    const uint32_t Word_UL = pWord(n, i);
    std::memcpy(pVideo_UB + 4 * i, &Word_UL, 4);
  }
}

// Checks every word of a locked slot's video against played frame n;
// *pSize_UL gets the buffer's size.
inline void ExpectPlayedVideo(void *Slot, uint32_t n, PLAYED_WORD_FN pWord, uint32_t *pSize_UL) {
  uint8_t *pVideo_UB = nullptr;
  *pSize_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, pSize_UL))
      << Trelvane::Dbg::GetErrorMessage();
  for (uint32_t i = 0; i < *pSize_UL / 4; ++i) {
    uint32_t Word_UL = 0;
    std::memcpy(&Word_UL, pVideo_UB + 4 * i, 4);
    ASSERT_EQ(pWord(n, i), Word_UL) << "frame " << n << " word " << i;
  }
}

// Locks the next transmit slot (*pSlot) and writes played frame n into its
// video; *pSize_UL gets the video buffer's size. The slot stays locked.
inline void LockPlayedSlot(void *Tx, uint32_t n, PLAYED_WORD_FN pWord, void **pSlot, uint32_t *pSize_UL) {
  *pSlot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, pSlot)) << Trelvane::Dbg::GetErrorMessage();
  ASSERT_NO_FATAL_FAILURE(MarkVideo(*pSlot, n, pWord, pSize_UL));
}

// Locks Frames_UL transmit slots in turn, each with played frame n in its
// video (of VideoBytes_UL bytes unless 0) and unlocked again.
inline void PlayFrames(void *Tx, uint32_t Frames_UL, PLAYED_WORD_FN pWord, uint32_t VideoBytes_UL = 0) {
  for (uint32_t n = 0; n < Frames_UL; ++n) {
    void *Slot = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_NO_FATAL_FAILURE(LockPlayedSlot(Tx, n, pWord, &Slot, &Size_UL));
    if (VideoBytes_UL != 0) {
      ASSERT_EQ(VideoBytes_UL, Size_UL);
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << Trelvane::Dbg::GetErrorMessage();
  }
}

// Locks the next receive slot (*pSlot) and checks that its video carries
// played frame n, whole; *pSize_UL gets the video buffer's size. The slot
// stays locked.
inline void LockCapturedSlot(void *Rx, uint32_t n, PLAYED_WORD_FN pWord, void **pSlot, uint32_t *pSize_UL) {
  *pSlot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, pSlot)) << Trelvane::Dbg::GetErrorMessage();
  ASSERT_NO_FATAL_FAILURE(ExpectPlayedVideo(*pSlot, n, pWord, pSize_UL));
}

// Locks Frames_UL receive slots in turn: each carries played frame n, whole.
inline void ExpectPlayedFrames(void *Rx, uint32_t Frames_UL, PLAYED_WORD_FN pWord) {
  for (uint32_t n = 0; n < Frames_UL; ++n) {
    void *Slot = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_NO_FATAL_FAILURE(LockCapturedSlot(Rx, n, pWord, &Slot, &Size_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << Trelvane::Dbg::GetErrorMessage();
  }
}

// The ANC packets of played frame n, made with the slot calls: a VANC
// packet on line 10 and a HANC packet on line 12, each in the sample stream
// the platform's test names, DID 0x41, SDID 0x10 (VANC) or 0x11 (HANC), and
// the user words n and 0x155.
struct ANC_SAMPLES {
  ZEP_SAMPLETYPE Vanc_E, Hanc_E;
};
inline void InsertAncPackets(void *Slot, uint32_t n, ANC_SAMPLES Samples_X) {
  for (int32_t Hanc_i = 0; Hanc_i < 2; ++Hanc_i) {
    ZEP_ANCPACKET *pPacket_X = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncAllocatePacket(Slot, 2, &pPacket_X)) << Trelvane::Dbg::GetErrorMessage();
    pPacket_X->DID_UB = 0x41;
    pPacket_X->SDID_UB = static_cast<uint8_t>(0x10 + Hanc_i);
    pPacket_X->DataCount_UB = 2;
    pPacket_X->pUserData_UW[0] = static_cast<uint16_t>(n);
    pPacket_X->pUserData_UW[1] = 0x155;
    pPacket_X->InHANC_B = static_cast<uint32_t>(Hanc_i);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncInsertPacket(Slot, Hanc_i ? 12 : 10,
                                                      Hanc_i ? Samples_X.Hanc_E : Samples_X.Vanc_E, -1, pPacket_X))
        << Trelvane::Dbg::GetErrorMessage();
  }
}
// The two packets of played frame n, each alone on its line, as they were
// inserted.
inline void ExpectAncPackets(void *Slot, uint32_t n, ANC_SAMPLES Samples_X) {
  for (int32_t Hanc_i = 0; Hanc_i < 2; ++Hanc_i) {
    const int32_t Line_i = Hanc_i ? 12 : 10;
    const ZEP_SAMPLETYPE Sample_E = Hanc_i ? Samples_X.Hanc_E : Samples_X.Vanc_E;
    int32_t Count_i = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, Line_i, Sample_E, &Count_i))
        << Trelvane::Dbg::GetErrorMessage();
    ASSERT_EQ(1, Count_i) << "frame " << n << " line " << Line_i;
    ZEP_ANCPACKET *pPacket_X = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, Line_i, Sample_E, 0, &pPacket_X))
        << Trelvane::Dbg::GetErrorMessage();
    EXPECT_EQ(0x41, pPacket_X->DID_UB);
    EXPECT_EQ(0x10 + Hanc_i, pPacket_X->SDID_UB);
    EXPECT_EQ(static_cast<uint32_t>(Hanc_i), pPacket_X->InHANC_B);
    ASSERT_EQ(2, pPacket_X->DataCount_UB);
    EXPECT_EQ(n, pPacket_X->pUserData_UW[0]);
    EXPECT_EQ(0x155, pPacket_X->pUserData_UW[1]);
  }
}
// Frames_UL transmit slots with their ANC packets, then, FrameNs_ULL apart
// on the virtual clock, the same packets on as many receive slots.
inline void AncPacketsLoopBack(void *Rx, void *Tx, uint32_t Frames_UL, ANC_SAMPLES Samples_X, uint64_t FrameNs_ULL,
                               uint32_t ExtraFrames_UL = 1) {
  for (uint32_t n = 0; n < Frames_UL; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << Trelvane::Dbg::GetErrorMessage();
    ASSERT_NO_FATAL_FAILURE(InsertAncPackets(Slot, n, Samples_X));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << Trelvane::Dbg::GetErrorMessage();
  }
  SimControl_NS::AdvanceClockNs(FrameNs_ULL * (Frames_UL + ExtraFrames_UL));
  for (uint32_t n = 0; n < Frames_UL; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << Trelvane::Dbg::GetErrorMessage();
    ASSERT_NO_FATAL_FAILURE(ExpectAncPackets(Slot, n, Samples_X));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
}

// A board's LTC companion card found and read: 10:23:45:12 at 25 frames/s,
// locked, as the simulated device is given it. *pTc_X gets the timecode.
inline void ExpectCompanionCardLtc(void *Board, const std::string &Node, ZEP_TIMECODE *pTc_X) {
  int32_t Present_i = -1;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_DetectCompanionCard(Board, ZEP_LTC_COMPANION_CARD, &Present_i))
      << Trelvane::Dbg::GetErrorMessage();
  EXPECT_EQ(1, Present_i);
  const uint64_t Ltc_ULL = 2ull | 1ull << 8 | 5ull << 16 | 4ull << 24 | 3ull << 32 | 2ull << 40 | 1ull << 56;
  ASSERT_TRUE(SimControl_NS::WithStreamDevice(Node, [&](SimState_NS::SimStreamDevice &Device_X) {
    Device_X.LtcBits_ULL = Ltc_ULL;
    Device_X.LtcInfo_UL = 1 | 2 << 1;
  }));
  int Locked_i = 0;
  float Rate_f = 0;
  std::memset(pTc_X, 0, sizeof(*pTc_X));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetTimecode(Board, ZEP_TC_SRC_LTC_COMPANION_CARD, &Locked_i, &Rate_f, pTc_X))
      << Trelvane::Dbg::GetErrorMessage();
  EXPECT_EQ(1, Locked_i);
  EXPECT_EQ(25.0f, Rate_f);
  const uint8_t *pTc_UB = reinterpret_cast<const uint8_t *>(pTc_X);
  EXPECT_EQ((std::vector<uint8_t>{10, 23, 45, 12}), std::vector<uint8_t>(pTc_UB, pTc_UB + 4));
}

} // namespace PlatformTest_NS

// Boards of one platform opened through the public calls.
class CPlatformTest : public CSimTest {
protected:
  static constexpr uint32_t MAX_BOARDS = 4;

  // NodePrefix: the device nodes of the set's boards without their number
  // ("kavra-quarla"); Mode_UL: the processing mode OpenStream opens in.
  CPlatformTest(std::string NodePrefix, uint32_t Mode_UL) : mMode_UL(Mode_UL) { NodePrefix_() = std::move(NodePrefix); }

  // The library object, as loading the shared library makes it.
  void SetUp() override { ASSERT_EQ(1, ZEPI_Create_ZephrinHD()); }
  void TearDown() override {
    for (void *Handle : {mBoard, mBoard2})
      if (Handle)
        ZEP_CloseBoardHandle(Handle);
    ZEPI_Destroy_ZephrinHD();
  }
  // A new board set replaces the test's namespace (the old one goes first:
  // both have the test's name); its first Count_UL boards get their driver
  // indexes. Call through ASSERT_NO_FATAL_FAILURE.
  void UseSet(const std::string &Boards, uint32_t Count_UL = 1) {
    mpNamespace_X.reset();
    ASSERT_NO_FATAL_FAILURE(UseBoards(Boards));
    for (uint32_t k = 0; k < Count_UL; ++k)
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node(k), SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX, DriverIndex(k)));
  }
  // The driver index of board k of the set.
  virtual uint32_t DriverIndex(uint32_t k) const { return static_cast<uint32_t>(getpid()) * MAX_BOARDS + k; }

  // The device node of board k of the set.
  static std::string Node(uint32_t k = 0) { return NodePrefix_() + std::to_string(k); }
  static std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }

  void OpenBoard(uint32_t Index_UL = 0) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(Index_UL, &mBoard, nullptr, 0)) << ErrorText();
  }
  void CloseBoard() {
    ZEP_CloseBoardHandle(mBoard);
    mBoard = nullptr;
  }
  // The board object behind the handle.
  template <class BoardT> BoardT &BoardAs() { return *dynamic_cast<BoardT *>(CBoard::ValidateHandle(mBoard)); }

  uint32_t Property(uint32_t Id_UL, void *Board = nullptr) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board ? Board : mBoard, Id_UL, &Value_UL)) << ErrorText();
    return Value_UL;
  }
  // UDP port properties of a board (Board_B) or stream: a value past 16 bits
  // is refused and leaves the port as it was; the last port is taken.
  static void ExpectUdpPortsOf16Bits(void *Handle, bool Board_B, std::initializer_list<uint32_t> Properties) {
    auto Set = Board_B ? ZEP_SetBoardProperty : ZEP_SetStreamProperty;
    auto Get = Board_B ? ZEP_GetBoardProperty : ZEP_GetStreamProperty;
    for (uint32_t Id_UL : Properties) {
      ASSERT_EQ(ZEPERR_NOERROR, Set(Handle, Id_UL, 5004)) << ErrorText() << " " << Id_UL;
      EXPECT_EQ(uint32_t(ZEPERR_BADARG), Set(Handle, Id_UL, 0x10000)) << Id_UL;
      EXPECT_NE(std::string::npos, ErrorText().find("Invalid UDP port (00010000h)")) << ErrorText();
      uint32_t Value_UL = 0;
      EXPECT_EQ(ZEPERR_NOERROR, Get(Handle, Id_UL, &Value_UL)) << ErrorText();
      EXPECT_EQ(5004u, Value_UL) << Id_UL;
      EXPECT_EQ(ZEPERR_NOERROR, Set(Handle, Id_UL, 0xFFFF)) << ErrorText() << " " << Id_UL;
    }
  }
  uint32_t Capability(uint32_t Id_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(mBoard, Id_UL, &Value_UL)) << ErrorText() << " " << Id_UL;
    return Value_UL;
  }
  static uint32_t Shadow(uint32_t Index_UL, uint32_t k = 0) { return PlatformTest_NS::PeekShadow(Node(k), Index_UL); }
  // A BAR 1 register, or one of any BAR.
  static uint32_t Register(uint32_t Offset_UL) { return PlatformTest_NS::PeekRegister(Node(), 1, Offset_UL); }
  static uint32_t Register(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t k = 0) {
    return PlatformTest_NS::PeekRegister(Node(k), Bar_UL, Offset_UL);
  }

  // A detected stream property (0xDEADBEEF when the read failed).
  static uint32_t Detected(void *Stream, uint32_t Property_UL, uint32_t Expected_UL = ZEPERR_NOERROR) {
    return PlatformTest_NS::Detected(Stream, Property_UL, Expected_UL);
  }

  void *OpenStream(uint32_t Type_UL) { return PlatformTest_NS::OpenStream(mBoard, Type_UL, mMode_UL); }
  void *OpenStream(uint32_t Type_UL, uint32_t Mode_UL) { return PlatformTest_NS::OpenStream(mBoard, Type_UL, Mode_UL); }

  // RX0 and TX0 of the open board in a processing mode (the fixture's
  // unless named) at 1080i50: the receiver started, then the transmitter
  // with two frames preloaded.
  static constexpr uint32_t FIXTURE_MODE = 0xFFFFFFFF;
  void StartLoopbackPair(void **pRx, void **pTx, uint32_t Mode_UL = FIXTURE_MODE) {
    if (Mode_UL == FIXTURE_MODE)
      Mode_UL = mMode_UL;
    void *Rx = *pRx = OpenStream(ZEP_ST_RX0, Mode_UL);
    void *Tx = *pTx = OpenStream(ZEP_ST_TX0, Mode_UL);
    ASSERT_NE(nullptr, Rx);
    ASSERT_NE(nullptr, Tx);
    for (void *Stream : {Rx, Tx})
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz))
          << ErrorText();
    ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::StartRxThenTx(Rx, Tx));
  }
  // The same on board 0 of a new board set.
  void OpenLoopbackPair(const std::string &Boards, void **pRx, void **pTx, uint32_t Mode_UL = FIXTURE_MODE) {
    ASSERT_NO_FATAL_FAILURE(UseSet(Boards));
    ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
    ASSERT_NO_FATAL_FAILURE(StartLoopbackPair(pRx, pTx, Mode_UL));
  }

  // A transmitter plays at its standard's own frame rate, also where two
  // standards share their timing words (1080p at 50 / 59.94 over 3G and at
  // 25 / 29.97 over HD, which only the payload identifier tells apart), and
  // on every multi-link interface the board announces for its first pair (a
  // picture over two HD links at its own rate, one slot a field of the
  // links, not at its psf carrier's): on board 0 of a set whose receiver 0 is
  // looped back from transmitter 0, the captured frames are one frame period
  // apart and, on one link, the input shows the transmitter's standard. A
  // multi-link interface whose streams the pair cannot start (channels the
  // board reserves otherwise) is left to the conformance suite.
  void ExpectPlayoutAtItsOwnFrameRate(const std::string &Boards) {
    struct Case {
      uint32_t Std_UL, ClockDiv_UL, Interface_UL;
      int32_t SimStd_i;     // the looped-back input's standard; -1: a multi-link interface, not checked
      int64_t FrameNs_LL;   // between captured frames
    };
    const Case CASES[] = {
        {ZEP_VIDEOSTD_S274M_1080p_60Hz, ZEP_CLOCKDIV_1001, ZEP_INTERFACE_3G_A_425_1, 20, 16683333},
        {ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_CLOCKDIV_1, ZEP_INTERFACE_3G_A_425_1, 21, 20000000},
        {ZEP_VIDEOSTD_S274M_1080p_30Hz, ZEP_CLOCKDIV_1001, ZEP_INTERFACE_HD_292_1, 11, 33366667},
        {ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_CLOCKDIV_1, ZEP_INTERFACE_HD_DUAL, -1, 20000000},
        {ZEP_VIDEOSTD_S274M_1080p_60Hz, ZEP_CLOCKDIV_1001, ZEP_INTERFACE_3G_B_DL_425_1, -1, 16683333},
        {ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_CLOCKDIV_1, ZEP_INTERFACE_3G_A_DUAL, -1, 20000000},
        {ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_CLOCKDIV_1, ZEP_INTERFACE_3G_B_DS_425_1, -1, 40000000},
        {ZEP_VIDEOSTD_S259M_PAL, ZEP_CLOCKDIV_1, ZEP_INTERFACE_SD_DUAL, -1, 40000000},
        {ZEP_VIDEOSTD_3840x2160p_25Hz, ZEP_CLOCKDIV_1, ZEP_INTERFACE_4XHD_QUADRANT, -1, 40000000},
        {ZEP_VIDEOSTD_3840x2160p_50Hz, ZEP_CLOCKDIV_1, ZEP_INTERFACE_4X3G_A_QUADRANT, -1, 20000000},
        {ZEP_VIDEOSTD_3840x2160p_50Hz, ZEP_CLOCKDIV_1, ZEP_INTERFACE_4X3G_B_DL_QUADRANT, -1, 20000000},
        {ZEP_VIDEOSTD_3840x2160p_25Hz, ZEP_CLOCKDIV_1, ZEP_INTERFACE_2X3G_B_DS_425_3, -1, 40000000},
        {ZEP_VIDEOSTD_3840x2160p_50Hz, ZEP_CLOCKDIV_1, ZEP_INTERFACE_4X3G_A_425_5, -1, 20000000},
        {ZEP_VIDEOSTD_3840x2160p_50Hz, ZEP_CLOCKDIV_1, ZEP_INTERFACE_4X3G_B_DL_425_5, -1, 20000000},
        {ZEP_VIDEOSTD_3840x2160p_25Hz, ZEP_CLOCKDIV_1, ZEP_INTERFACE_6G_2081_10, -1, 40000000},
        {ZEP_VIDEOSTD_3840x2160p_50Hz, ZEP_CLOCKDIV_1, ZEP_INTERFACE_12G_2082_10, -1, 20000000},
    };
    uint32_t MultiLink_UL = 0;
    for (const Case &C : CASES) {
      SCOPED_TRACE("interface " + std::to_string(C.Interface_UL) + ", standard " + std::to_string(C.Std_UL));
      ASSERT_NO_FATAL_FAILURE(UseSet(Boards));
      ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
      int32_t RxCapable_i = 0, TxCapable_i = 0;
      ZEP_GetBoardCapSDIInterface(mBoard, ZEP_ST_RX0, static_cast<ZEP_INTERFACE>(C.Interface_UL), &RxCapable_i);
      ZEP_GetBoardCapSDIInterface(mBoard, ZEP_ST_TX0, static_cast<ZEP_INTERFACE>(C.Interface_UL), &TxCapable_i);
      if (!RxCapable_i || !TxCapable_i) {
        CloseBoard();
        continue;
      }
      void *Rx = OpenStream(ZEP_ST_RX0);
      void *Tx = OpenStream(ZEP_ST_TX0);
      ASSERT_NE(nullptr, Rx);
      ASSERT_NE(nullptr, Tx);
      for (void *Stream : {Rx, Tx}) {
        ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, C.Interface_UL)) << ErrorText();
        ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, C.Std_UL)) << ErrorText();
      }
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_CLOCK_SYSTEM, C.ClockDiv_UL)) << ErrorText();
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1)) << ErrorText();
      // Shallow queues: the 4K pictures need no more.
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 4)) << ErrorText();
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 2)) << ErrorText();
      const bool Started_B = ZEP_StartStream(Rx) == ZEPERR_NOERROR && ZEP_StartStream(Tx) == ZEPERR_NOERROR;
      EXPECT_TRUE(Started_B || C.SimStd_i < 0) << ErrorText();
      MultiLink_UL += Started_B && C.SimStd_i < 0;
      for (uint32_t n = 0; Started_B && n < 3; ++n) {
        void *Slot = nullptr;
        ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
        ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
      }
      if (Started_B && C.SimStd_i >= 0) {
        int32_t Std_i = SimState_NS::SIM_STD_NONE;
        ASSERT_TRUE(SimControl_NS::InputStandard(Node(), 0, &Std_i));
        EXPECT_EQ(C.SimStd_i, Std_i);
      }
      if (Started_B)
        SimControl_NS::AdvanceClockNs(6 * static_cast<uint64_t>(C.FrameNs_LL));
      int64_t Previous_LL = -1;
      for (int n = 0; Started_B && n < 3; ++n) {
        void *Slot = nullptr;
        ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
        int64_t Us_LL = 0;
        ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSystemTime(Slot, &Us_LL)) << ErrorText();
        if (Previous_LL >= 0) {
          EXPECT_NEAR(static_cast<double>(C.FrameNs_LL) / 1000, static_cast<double>(Us_LL - Previous_LL), 1.0) << n;
        }
        Previous_LL = Us_LL;
        ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
      }
      for (void *Stream : {Tx, Rx}) {
        ZEP_StopStream(Stream);
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
      }
      CloseBoard();
    }
    // Every board of these sets runs some picture over several links.
    EXPECT_LE(3u, MultiLink_UL);
  }

  void *mBoard = nullptr;
  void *mBoard2 = nullptr;

private:
  // The name of the running test's device nodes without their number: a
  // process runs one test at a time, and static helpers of the fixtures name
  // the nodes too.
  static std::string &NodePrefix_() {
    static std::string Prefix;
    return Prefix;
  }
  uint32_t mMode_UL;
};

// A platform's driver interface made on board 0 of a simulated set, with
// the recording transport: what it sent, read back from the records.
template <class DrvIfT> class CPlatformDrvIFTest : public CPlatformTest {
protected:
  CPlatformDrvIFTest(std::string NodePrefix, std::string Boards)
      : CPlatformTest(std::move(NodePrefix), 0), mBoards(std::move(Boards)) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CPlatformTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(UseSet(mBoards));
    BoardDescription Board_X{};
    mpDrvIF_X = std::make_unique<DrvIfT>(Board_X);
    ASSERT_EQ(0u, mpDrvIF_X->Board_IsOK());
  }
  void TearDown() override {
    mpDrvIF_X.reset();
    CPlatformTest::TearDown();
  }
  void Record() {
    mpDrvIF_X->Recorder().Clear();
    mpDrvIF_X->SetLowLevelAccessesRecording(1);
  }
  // The MicroBlaze commands recorded since recording started.
  std::vector<ZEP_MAILBOX_CMD_RECORD> Commands() {
    std::vector<ZEP_MAILBOX_CMD_RECORD> Out;
    for (const auto &Record_X : mpDrvIF_X->Recorder().GetRecordList())
      if (const auto *pCommand_X = std::get_if<ZEP_MAILBOX_CMD_RECORD>(&Record_X))
        Out.push_back(*pCommand_X);
    return Out;
  }

  std::unique_ptr<DrvIfT> mpDrvIF_X;

private:
  std::string mBoards;
};
