#pragma once
// Fixture of the QuarlMa tests: a simulated "kavra-quarlma" board opened
// through the public calls, its streams joined unless a test says otherwise.

#include "platforms/common/PlatformFixture.h"

#include "core/Boards/QuarlMa/QuarlMaBoard.h"
#include "sim/models/QuarlMa/SimQuarlMa.h"

#include <cstdint>
#include <vector>

// The Ethernet PHY configuration of a port as the simulated processor
// decoded it: the address's bits 0-31 and 32-47, the interface and
// control-packet switches.
inline std::vector<uint32_t> DecodedPhyConfig(uint32_t Port_UL) {
  using namespace SimQuarlMa_NS;
  std::vector<uint32_t> Words_UL;
  for (uint32_t Word_UL : {PHY_MAC_LOW, PHY_MAC_HIGH, PHY_INTERFACE_ENABLED, PHY_CONTROL_PACKETS_ENABLED})
    Words_UL.push_back(PlatformTest_NS::PeekRegister("kavra-quarlma0", 1, PhyConfigStore(Port_UL) + 4 * Word_UL));
  return Words_UL;
}

class QuarlMaTest : public CPlatformTest {
protected:
  QuarlMaTest() : CPlatformTest("kavra-quarlma", ZEP_SDI_STPROC_JOINED) {}
  CQuarlMaBoard &Board() { return BoardAs<CQuarlMaBoard>(); }
  // Transmitter 0 in 1080i50 with two slots of preload, started.
  void StartTx(void **pTx) {
    *pTx = OpenStream(ZEP_ST_TX0);
    ASSERT_NE(nullptr, *pTx);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(*pTx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(*pTx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 2));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(*pTx)) << ErrorText();
  }
};
