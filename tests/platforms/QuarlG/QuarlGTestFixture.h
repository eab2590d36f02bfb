#pragma once
// Fixture of the QuarlG tests: simulated "kavra-quarlg" boards opened through
// the public calls, their streams joined unless a test says otherwise.

#include "platforms/common/PlatformFixture.h"

class QuarlGTest : public CPlatformTest {
protected:
  QuarlGTest() : CPlatformTest("kavra-quarlg", ZEP_SDI_STPROC_JOINED) {}
};
