#pragma once
// Fixture of the QuarlA tests: simulated "kavra-quarla" boards opened
// through the public calls, their streams joined unless a test says
// otherwise.

#include "platforms/common/PlatformFixture.h"

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlA/QuarlADrvIF.h"
#include "sim/models/QuarlA/SimQuarlA.h"

class QuarlATest : public CPlatformTest {
protected:
  QuarlATest() : CPlatformTest("kavra-quarla", ZEP_SDI_STPROC_JOINED) {}
  // The name the tests of other folders (VBI data) use for UseSet.
  void UseQuarlA(const std::string &Boards, uint32_t Count_UL) { UseSet(Boards, Count_UL); }
};
