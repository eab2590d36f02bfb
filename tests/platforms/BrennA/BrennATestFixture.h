#pragma once
// One simulated BrennA board of the variant a test names, opened through the
// public calls: controller inputs and outputs, shadow registers, the board
// object behind the handle and a receive stream.

#include "platforms/common/PlatformFixture.h"

#include "core/Boards/BrennA/BrennABoard.h"
#include "sim/control/SimDvControl.h"

#include <functional>
#include <string>

class CBrennATest : public CPlatformTest {
protected:
  // Boards as UseBoards takes them, and the name of their device nodes
  // without the number.
  CBrennATest(std::string Boards, std::string NodePrefix)
      : CPlatformTest(std::move(NodePrefix), ZEP_DV_STPROC_JOINED), mBoards(std::move(Boards)) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CPlatformTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(UseSet(mBoards));
  }
  // Board mutex names have room for five digits after this driver's name.
  uint32_t DriverIndex(uint32_t k) const override {
    return static_cast<uint32_t>(getpid()) % 20000 * MAX_BOARDS + k;
  }
  void WithController(const std::function<void(SimBoardStore_NS::SimDvController &)> &Change) const {
    ASSERT_TRUE(SimControl_NS::WithDvController(Node(), Change));
  }
  SimBoardStore_NS::SimDvController Controller() const {
    SimBoardStore_NS::SimDvController Dv_X{};
    EXPECT_TRUE(SimControl_NS::WithDvController(Node(), [&](SimBoardStore_NS::SimDvController &S_X) { Dv_X = S_X; }));
    return Dv_X;
  }
  void *OpenRx(uint32_t Mode_UL = ZEP_DV_STPROC_JOINED) { return OpenStream(ZEP_ST_RX0, Mode_UL); }

private:
  std::string mBoards;
};
