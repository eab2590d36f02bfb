#pragma once
// Fixture of the QuarlC tests: simulated "kavra-quarlc" boards opened
// through the public calls or through the driver interface. Each board's
// driver index is made unique to the test process so that the named board
// mutexes and shared blocks of tests running in parallel never meet.

#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlC/QuarlCDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/BoardDescription.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/SimTestFixture.h"
#include "sim/control/SimControl.h"

#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

class QuarlCTest : public CSimTest {
protected:
  static constexpr uint32_t MAX_BOARDS = 4;
  void SetUp() override { ASSERT_EQ(1, ZEPI_Create_ZephrinHD()); }
  void UseQuarlC(const std::string &Boards, uint32_t Count_UL = 1) {
    mpNamespace_X.reset();
    ASSERT_NO_FATAL_FAILURE(UseBoards(Boards));
    for (uint32_t k = 0; k < Count_UL; ++k)
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node(k), SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                              static_cast<uint32_t>(getpid()) * MAX_BOARDS + k));
  }
  void TearDown() override {
    mpDrvIF.reset();
    for (void *Handle : {mBoard, mBoard2})
      if (Handle)
        ZEP_CloseBoardHandle(Handle);
    ZEPI_Destroy_ZephrinHD();
  }
  static std::string Node(uint32_t k = 0) { return "kavra-quarlc" + std::to_string(k); }
  static std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }

  void OpenBoard(uint32_t Index_UL = 0) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(Index_UL, &mBoard, nullptr, 0)) << ErrorText();
  }
  // The driver interface of board 0, built after the test changed the
  // board's properties.
  void OpenDrvIF() {
    BoardDescription Board_X;
    mpDrvIF = std::make_unique<CQuarlCDrvIF_NS::CQuarlCDrvIF>(Board_X);
    ASSERT_EQ(1u, mpDrvIF->BoardIsOpened());
  }
  uint32_t Capability(uint32_t Id_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(mBoard, Id_UL, &Value_UL)) << ErrorText() << " " << Id_UL;
    return Value_UL;
  }
  uint32_t Shadow(uint32_t Index_UL, uint32_t k = 0) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekShadowRegister(Node(k), Index_UL, &Value_UL));
    return Value_UL;
  }
  uint32_t Property(uint32_t Index_UL, uint32_t k = 0) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekProperty(Node(k), Index_UL, &Value_UL));
    return Value_UL;
  }
  // The BAR 1 register writes logged since the log was cleared: offset, value.
  static std::vector<std::pair<uint32_t, uint32_t>> RegisterWrites() {
    std::vector<std::pair<uint32_t, uint32_t>> Writes;
    for (const SimControl_NS::CSimRequestLogEntry &Entry_X : SimControl_NS::RequestLog())
      if (Entry_X.Code_UL == SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS &&
          Entry_X.pWord_UL[0] == SkelDrvProtocol_NS::REGISTER_ACCESS_SET && Entry_X.pWord_UL[1] == 1)
        Writes.emplace_back(Entry_X.pWord_UL[2], Entry_X.pWord_UL[3]);
    return Writes;
  }

  std::unique_ptr<CQuarlCDrvIF_NS::CQuarlCDrvIF> mpDrvIF;
  void *mBoard = nullptr;
  void *mBoard2 = nullptr;
};
