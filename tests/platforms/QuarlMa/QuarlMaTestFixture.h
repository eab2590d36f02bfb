#pragma once
// Fixture of the QuarlMa tests: a simulated "kavra-quarlma" board opened
// through the public calls, its streams joined unless a test says otherwise.

#include "platforms/common/PlatformFixture.h"

#include "core/Boards/QuarlMa/QuarlMaBoard.h"
#include "sim/models/QuarlMa/SimQuarlMa.h"

class QuarlMaTest : public CPlatformTest {
protected:
  QuarlMaTest() : CPlatformTest("kavra-quarlma", ZEP_SDI_STPROC_JOINED) {}
  CQuarlMaBoard &Board() { return BoardAs<CQuarlMaBoard>(); }
};
