#pragma once
// One simulated BrennA board of the variant a test names, opened through the
// public calls: controller inputs and outputs, shadow registers, the board
// object behind the handle and a receive stream.

#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Boards/BrennA/BrennABoard.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/SimTestFixture.h"
#include "sim/control/SimControl.h"
#include "sim/control/SimDvControl.h"

#include <functional>
#include <string>
#include <unistd.h>

class CBrennATest : public CSimTest {
protected:
  static constexpr uint32_t MAX_BOARDS = 4;

  // Boards as UseBoards takes them, and the device node of board 0.
  CBrennATest(std::string Boards, std::string Node) : mBoards(std::move(Boards)), mNode(std::move(Node)) {}
  void SetUp() override {
    ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
    ASSERT_NO_FATAL_FAILURE(UseBoards(mBoards.c_str()));
    ASSERT_TRUE(SimControl_NS::PokeProperty(mNode, SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                            static_cast<uint32_t>(getpid()) % 20000 * MAX_BOARDS));
  }
  void TearDown() override {
    if (mBoard)
      ZEP_CloseBoardHandle(mBoard);
    ZEPI_Destroy_ZephrinHD();
  }
  const std::string &Node() const { return mNode; }
  static std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }
  void WithController(const std::function<void(SimBoardStore_NS::SimDvController &)> &Change) const {
    ASSERT_TRUE(SimControl_NS::WithDvController(mNode, Change));
  }
  SimBoardStore_NS::SimDvController Controller() const {
    SimBoardStore_NS::SimDvController Dv_X{};
    EXPECT_TRUE(SimControl_NS::WithDvController(mNode, [&](SimBoardStore_NS::SimDvController &S_X) { Dv_X = S_X; }));
    return Dv_X;
  }
  uint32_t Shadow(uint32_t Index_UL) const {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekShadowRegister(mNode, Index_UL, &Value_UL));
    return Value_UL;
  }
  void OpenBoard() { ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText(); }
  template <class BoardT> BoardT &BoardAs() { return *dynamic_cast<BoardT *>(CBoard::ValidateHandle(mBoard)); }
  void *OpenRx(uint32_t Mode_UL = ZEP_DV_STPROC_JOINED) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mBoard, ZEP_ST_RX0, Mode_UL, &Lock_i, &Stream, nullptr))
        << ErrorText();
    return Stream;
  }

  void *mBoard = nullptr;

private:
  std::string mBoards, mNode;
};
