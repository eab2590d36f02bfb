#pragma once
// Fixture of the QuarlE board tests: a simulated "kavra-quarle" board
// without transmitters opened through the public calls, its streams joined.

#include "platforms/common/PlatformFixture.h"

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlE/QuarlEDrvIF.h"
#include "sim/models/QuarlE/SimQuarlE.h"

#include <vector>

class QuarlEBoardTest : public CPlatformTest {
protected:
  QuarlEBoardTest() : CPlatformTest("kavra-quarle", ZEP_DV_STPROC_JOINED) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CPlatformTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(UseSet("quarle:tx=0"));
  }
  // Plugs a signal into a receiver (SIM_QUARLE_UNPLUGGED unplugs it).
  void Plug(uint32_t Rx_UL, uint32_t Input_UL) const {
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, SimQuarlE_NS::INPUT_STORE + 4 * Rx_UL, Input_UL));
  }
  // How many MicroBlaze requests of a command were sent since the log was
  // cleared.
  static size_t Requests(uint32_t Command_UL) {
    size_t Count = 0;
    for (const auto &Entry_X : SimControl_NS::RequestLog())
      if (Entry_X.Code_UL == SkelDrvProtocol_NS::IOCTL_IP_MAILBOX && (Entry_X.pWord_UL[2] & 0xFFFF) == Command_UL)
        ++Count;
    return Count;
  }
  // The values written to one BAR 1 register since the log was cleared.
  static std::vector<uint32_t> Writes(uint32_t Offset_UL) {
    std::vector<uint32_t> Out;
    for (const auto &Entry_X : SimControl_NS::RequestLog())
      if (Entry_X.Code_UL == SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS &&
          Entry_X.pWord_UL[0] == SkelDrvProtocol_NS::REGISTER_ACCESS_SET && Entry_X.pWord_UL[1] == 1 &&
          Entry_X.pWord_UL[2] == Offset_UL)
        Out.push_back(Entry_X.pWord_UL[3]);
    return Out;
  }
  // An RX stream set up for 1080p60 HDMI from an input of the given colour
  // space into a buffer packing.
  static void SetUp1080p60(void *Stream, uint32_t ColorSpace_UL, uint32_t Packing_UL) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetHDMIStreamProperties(Stream, ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz))
        << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_DV_SP_CS, ColorSpace_UL)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, Packing_UL)) << ErrorText();
  }
};
