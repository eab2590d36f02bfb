#pragma once
// Fixture of the QuarlG tests: simulated "kavra-quarlg" boards opened through
// the public calls. Each board's driver index is made unique to the test
// process so that the named board mutexes and shared blocks of tests running
// in parallel never meet.

#include "Repository/Dbg/ErrorStack.h"
#include "ZephrinHD.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/SimTestFixture.h"
#include "sim/control/SimControl.h"

#include <string>
#include <unistd.h>

class QuarlGTest : public CSimTest {
protected:
  static constexpr uint32_t MAX_BOARDS = 4;
  void SetUp() override { ASSERT_EQ(1, ZEPI_Create_ZephrinHD()); }
  void TearDown() override {
    if (mBoard)
      ZEP_CloseBoardHandle(mBoard);
    ZEPI_Destroy_ZephrinHD();
  }
  void UseQuarlG(const std::string &Boards, uint32_t Count_UL = 1) {
    mpNamespace_X.reset();
    ASSERT_NO_FATAL_FAILURE(UseBoards(Boards));
    for (uint32_t k = 0; k < Count_UL; ++k)
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node(k), SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                              static_cast<uint32_t>(getpid()) * MAX_BOARDS + k));
  }
  static std::string Node(uint32_t k = 0) { return "kavra-quarlg" + std::to_string(k); }
  static std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }
  void OpenBoard(uint32_t Index_UL = 0) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(Index_UL, &mBoard, nullptr, 0)) << ErrorText();
  }
  static uint32_t Shadow(uint32_t Index_UL, uint32_t k = 0) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekShadowRegister(Node(k), Index_UL, &Value_UL));
    return Value_UL;
  }
  static uint32_t Register(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t k = 0) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekRegister(Node(k), Bar_UL, Offset_UL, &Value_UL));
    return Value_UL;
  }
  void *OpenStream(uint32_t Type_UL, uint32_t Mode_UL = ZEP_SDI_STPROC_JOINED) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    EXPECT_EQ(ZEPERR_NOERROR,
              ZEP_OpenStreamHandle(mBoard, static_cast<ZEP_STREAMTYPE>(Type_UL), Mode_UL, &Lock_i, &Stream, nullptr))
        << ErrorText();
    return Stream;
  }

  void *mBoard = nullptr;
};
