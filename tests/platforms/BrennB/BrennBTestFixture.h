#pragma once
// Fixture of the BrennB tests: simulated "zento-brennb" boards opened
// through the public calls, their streams disjoined video unless a test says
// otherwise.

#include "platforms/common/PlatformFixture.h"

#include "driver/Brenn/DrvIFBrenn/Boards/BrennB/BrennBDrvIF.h"

class BrennBTest : public CPlatformTest {
protected:
  BrennBTest() : CPlatformTest("zento-brennb", ZEP_SDI_STPROC_DISJOINED_VIDEO) {}
};

// A transmitter's start record: 1080i 50 video in 4:2:2 10-bit on one HD link.
inline _SDI_TX_CHANNEL_START_PARAM Tx1080i50() {
  _SDI_TX_CHANNEL_START_PARAM T_X{};
  T_X.CoupledLinks_UL = 1;
  T_X.DataType_UL = 3;
  T_X.VideoStd_E = SDI_VIDSTD_S274M_1080i_50Hz;
  T_X.DataFormat_E = CORE_DF_YUV422_10;
  T_X.Scenario_E = SDI_SCENARIO_SINGLE_LINK_HD;
  T_X.FrameSize_UL = 5529600;
  return T_X;
}
