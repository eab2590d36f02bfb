#pragma once
// Fixture of the BrennB tests: simulated "zento-brennb" boards opened
// through the public calls. Each board's driver index is made unique to the
// test process so that the named board mutexes and shared blocks of tests
// running in parallel never meet.

#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/Brenn/DrvIFBrenn/Boards/BrennB/BrennBDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/SimTestFixture.h"
#include "sim/control/SimControl.h"

#include <string>
#include <unistd.h>

class BrennBTest : public CSimTest {
protected:
  static constexpr uint32_t MAX_BOARDS = 4;
  void SetUp() override { ASSERT_EQ(1, ZEPI_Create_ZephrinHD()); }
  void UseBrennB(const std::string &Boards, uint32_t Count_UL = 1) {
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
  static std::string Node(uint32_t k = 0) { return "zento-brennb" + std::to_string(k); }
  static std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }

  void OpenBoard(uint32_t Index_UL = 0) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(Index_UL, &mBoard, nullptr, 0)) << ErrorText();
  }
  uint32_t Property(uint32_t Id_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, Id_UL, &Value_UL)) << ErrorText();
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
  void *OpenStream(uint32_t Type_UL, uint32_t Mode_UL = ZEP_SDI_STPROC_DISJOINED_VIDEO) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mBoard, static_cast<ZEP_STREAMTYPE>(Type_UL), Mode_UL, &Lock_i,
                                                   &Stream, nullptr))
        << ErrorText();
    return Stream;
  }

  void *mBoard = nullptr;
};
