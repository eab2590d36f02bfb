#pragma once
// Fixture of the QuarlMa tests: a simulated "kavra-quarlma" board opened
// through the public calls, its driver index unique to the test process so
// that the named mutexes and shared blocks of parallel tests never meet.

#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Boards/QuarlMa/QuarlMaBoard.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/SimTestFixture.h"
#include "sim/control/SimControl.h"
#include "sim/models/QuarlMa/SimQuarlMa.h"

#include <string>
#include <unistd.h>

class QuarlMaTest : public CSimTest {
protected:
  void SetUp() override { ASSERT_EQ(1, ZEPI_Create_ZephrinHD()); }
  void TearDown() override {
    if (mBoard)
      ZEP_CloseBoardHandle(mBoard);
    ZEPI_Destroy_ZephrinHD();
  }
  void UseQuarlMa(const std::string &Boards = "quarlma:loopback=1") {
    ASSERT_NO_FATAL_FAILURE(UseBoards(Boards));
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                            static_cast<uint32_t>(getpid()) * 4));
  }
  static std::string Node() { return "kavra-quarlma0"; }
  static std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }
  void Open() { ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText(); }
  void Close() {
    ZEP_CloseBoardHandle(mBoard);
    mBoard = nullptr;
  }
  CQuarlMaBoard &Board() { return *dynamic_cast<CQuarlMaBoard *>(CBoard::ValidateHandle(mBoard)); }
  static uint32_t Register(uint32_t Offset_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekRegister(Node(), 1, Offset_UL, &Value_UL));
    return Value_UL;
  }
  static uint32_t Shadow(uint32_t Index_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekShadowRegister(Node(), Index_UL, &Value_UL));
    return Value_UL;
  }
  void *OpenStream(uint32_t Type_UL, uint32_t Mode_UL = ZEP_SDI_STPROC_JOINED) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mBoard, static_cast<ZEP_STREAMTYPE>(Type_UL), Mode_UL, &Lock_i,
                                                   &Stream, nullptr))
        << ErrorText();
    return Stream;
  }
  void *mBoard = nullptr;
};
