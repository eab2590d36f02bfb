#pragma once
// Fixture of the QuarlK tests: simulated "kavra-quarlk" boards (one without
// transmitters unless a test names another set) opened through the public
// calls, their streams joined unless a test says otherwise.

#include "platforms/common/PlatformFixture.h"

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlK/QuarlKDrvIF.h"
#include "sim/models/QuarlK/SimQuarlK.h"

class QuarlKTest : public CPlatformTest {
protected:
  QuarlKTest() : CPlatformTest("kavra-quarlk", ZEP_DV_STPROC_JOINED) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CPlatformTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlk:tx=0", 1));
  }
  // Plugs a signal into a receiver (SIM_QUARLK_UNPLUGGED unplugs it).
  void Plug(uint32_t Rx_UL, uint32_t Input_UL) const {
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, SimQuarlK_NS::INPUT_STORE + 4 * Rx_UL, Input_UL));
  }
  void SetEdidBusy(uint32_t Rx_UL, bool Busy_B) const {
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, SimQuarlK_NS::BUSY_STORE + 4 * Rx_UL, Busy_B ? 1 : 0));
  }
};
