#pragma once
// Fixture of the QuarlK tests: simulated "kavra-quarlk" boards opened
// through the public calls. Each board's driver index is made unique to the
// test process so that the named board mutexes and shared blocks of tests
// running in parallel never meet.

#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlK/QuarlKDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/SimTestFixture.h"
#include "sim/control/SimControl.h"
#include "sim/models/QuarlK/SimQuarlK.h"
#include "platforms/PlatformTestSupport.h"

#include <string>
#include <unistd.h>

class QuarlKTest : public CSimTest {
protected:
  static constexpr uint32_t MAX_BOARDS = 4;
  void SetUp() override {
    ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
    ASSERT_NO_FATAL_FAILURE(UseQuarlK("quarlk:tx=0", 1));
  }
  void UseQuarlK(const std::string &Boards, uint32_t Count_UL) {
    mpNamespace_X.reset();
    ASSERT_NO_FATAL_FAILURE(UseBoards(Boards));
    for (uint32_t k = 0; k < Count_UL; ++k)
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node(k), SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                              static_cast<uint32_t>(getpid()) * MAX_BOARDS + k));
  }
  void TearDown() override {
    if (mBoard)
      ZEP_CloseBoardHandle(mBoard);
    ZEPI_Destroy_ZephrinHD();
  }
  static std::string Node(uint32_t k = 0) { return "kavra-quarlk" + std::to_string(k); }
  static std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }

  void OpenBoard(uint32_t Index_UL = 0) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(Index_UL, &mBoard, nullptr, 0)) << ErrorText();
  }
  // Plugs a signal into a receiver (SIM_QUARLK_UNPLUGGED unplugs it).
  static void Plug(uint32_t Rx_UL, uint32_t Input_UL) {
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, SimQuarlK_NS::INPUT_STORE + 4 * Rx_UL, Input_UL));
  }
  static void SetEdidBusy(uint32_t Rx_UL, bool Busy_B) {
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, SimQuarlK_NS::BUSY_STORE + 4 * Rx_UL, Busy_B ? 1 : 0));
  }
  static uint32_t Shadow(uint32_t Index_UL) { return PlatformTest_NS::PeekShadow(Node(), Index_UL); }
  void *OpenStream(uint32_t Type_UL, uint32_t Mode_UL = ZEP_DV_STPROC_JOINED) {
    return PlatformTest_NS::OpenStream(mBoard, Type_UL, Mode_UL);
  }
  static uint32_t Detected(void *Stream, uint32_t Property_UL, uint32_t Expected_UL = ZEPERR_NOERROR) {
    return PlatformTest_NS::Detected(Stream, Property_UL, Expected_UL);
  }

  void *mBoard = nullptr;
};
