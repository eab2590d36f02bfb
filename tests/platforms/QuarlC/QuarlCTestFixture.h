#pragma once
// Fixture of the QuarlC tests: simulated "kavra-quarlc" boards opened
// through the public calls or through the driver interface.

#include "platforms/common/PlatformFixture.h"

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlC/QuarlCDrvIF.h"

#include <memory>
#include <utility>
#include <vector>

class QuarlCTest : public CPlatformTest {
protected:
  QuarlCTest() : CPlatformTest("kavra-quarlc", ZEP_SDI_STPROC_DISJOINED_VIDEO) {}
  void TearDown() override {
    mpDrvIF.reset();
    CPlatformTest::TearDown();
  }
  // The driver interface of board 0, built after the test changed the
  // board's properties.
  void OpenDrvIF() {
    BoardDescription Board_X;
    mpDrvIF = std::make_unique<CQuarlCDrvIF_NS::CQuarlCDrvIF>(Board_X);
    ASSERT_EQ(1u, mpDrvIF->BoardIsOpened());
  }
  // A driver property of board k as the simulated driver holds it.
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
};
