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
