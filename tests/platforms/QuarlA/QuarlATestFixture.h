#pragma once
// Fixture of the QuarlA tests: simulated "kavra-quarla" boards opened
// through the public calls. Each board's driver index is made unique to the
// test process so that the named board mutexes and shared blocks of tests
// running in parallel never meet.

#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/control/SimControl.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlA/QuarlADrvIF.h"
#include "sim/models/QuarlA/SimQuarlA.h"
#include "sim/SimTestFixture.h"

#include <string>
#include <unistd.h>
#include "platforms/PlatformTestSupport.h"

class QuarlATest : public CSimTest {
protected:
  static constexpr uint32_t MAX_BOARDS = 4;
  // The library object, as loading the shared library makes it.
  void SetUp() override { ASSERT_EQ(1, ZEPI_Create_ZephrinHD()); }
  // A new board set replaces the test's namespace (the old one goes first:
  // both have the test's name).
  void UseQuarlA(const std::string &Boards, uint32_t Count_UL) {
    mpNamespace_X.reset();
    ASSERT_NO_FATAL_FAILURE(UseBoards(Boards));
    for (uint32_t k = 0; k < Count_UL; ++k)
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node(k), SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                              static_cast<uint32_t>(getpid()) * MAX_BOARDS + k));
  }
  void TearDown() override {
    for (void *Handle : {mBoard, mBoard2})
      if (Handle)
        ZEP_CloseBoardHandle(Handle);
    ZEPI_Destroy_ZephrinHD();
  }
  static std::string Node(uint32_t k) { return "kavra-quarla" + std::to_string(k); }
  static std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }

  void OpenBoard(uint32_t Index_UL = 0) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(Index_UL, &mBoard, nullptr, 0)) << ErrorText();
  }
  uint32_t Property(uint32_t Id_UL, void *Board = nullptr) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board ? Board : mBoard, Id_UL, &Value_UL)) << ErrorText();
    return Value_UL;
  }
  uint32_t Capability(uint32_t Id_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(mBoard, Id_UL, &Value_UL)) << ErrorText();
    return Value_UL;
  }
  uint32_t Shadow(uint32_t Index_UL, uint32_t k = 0) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekShadowRegister(Node(k), Index_UL, &Value_UL));
    return Value_UL;
  }
  void *OpenStream(uint32_t Type_UL, uint32_t Mode_UL = ZEP_SDI_STPROC_JOINED) {
    return PlatformTest_NS::OpenStream(mBoard, Type_UL, Mode_UL);
  }
  // A fresh board set, board 0 opened, RX0 and TX0 at 1080i50: the receiver
  // started, then the transmitter with two frames preloaded.
  void StartLoopbackPair(const std::string &Boards, void **pRx, void **pTx) {
    ASSERT_NO_FATAL_FAILURE(UseQuarlA(Boards, 1));
    ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
    void *Rx = *pRx = OpenStream(ZEP_ST_RX0);
    void *Tx = *pTx = OpenStream(ZEP_ST_TX0);
    for (void *Stream : {Rx, Tx})
      ASSERT_EQ(ZEPERR_NOERROR,
                ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 2));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  }

  void *mBoard = nullptr;
  void *mBoard2 = nullptr;
};
