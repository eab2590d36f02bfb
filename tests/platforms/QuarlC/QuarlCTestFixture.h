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

// Start records of a QuarlC channel: 1080i 50 (another standard or
// scenario when given), 4:2:2 10-bit for a transmitter.
namespace QuarlCStartParams_NS {

inline CQuarlCDrvIF_NS::RX_CHANNEL_START_PARAM Rx(uint32_t Scenario_UL, uint32_t Format_UL, uint32_t Flags_UL = 0) {
  CQuarlCDrvIF_NS::RX_CHANNEL_START_PARAM P_X = {};
  P_X.VideoStd_E = 2; // 1080i50
  P_X.DataType_UL = 1;
  P_X.DataFormat_E = Format_UL;
  P_X.Flags_UL = Flags_UL;
  P_X.Scenario_E = Scenario_UL;
  return P_X;
}
inline CQuarlCDrvIF_NS::TX_CHANNEL_START_PARAM Tx(uint32_t Std_UL = 2, uint32_t Scenario_UL = 1) {
  CQuarlCDrvIF_NS::TX_CHANNEL_START_PARAM P_X = {};
  P_X.VideoStd_E = Std_UL;
  P_X.DataType_UL = 7;
  P_X.DataFormat_E = CORE_DF_YUV422_10;
  P_X.Scenario_E = Scenario_UL;
  P_X.BoardModel_UL = 36;
  P_X.NbLinks_UL = 1;
  P_X.TransferCharacteristics_E = 3;
  P_X.Colorimetry_E = 2;
  P_X.SignalPacking_E = 2;
  return P_X;
}

} // namespace QuarlCStartParams_NS
