#pragma once
// Fixture of the QuarlE board tests: simulated "kavra-quarle" boards opened
// through the public calls. Each board's driver index is made unique to the
// test process so that the named board mutexes and shared blocks of tests
// running in parallel never meet.

#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlE/QuarlEDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/SimTestFixture.h"
#include "sim/control/SimControl.h"
#include "sim/models/QuarlE/SimQuarlE.h"
#include "platforms/PlatformTestSupport.h"

#include <string>
#include <unistd.h>
#include <vector>

class QuarlEBoardTest : public CSimTest {
protected:
  void SetUp() override {
    ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
    ASSERT_NO_FATAL_FAILURE(UseBoards("quarle:tx=0"));
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                            static_cast<uint32_t>(getpid()) * 4));
  }
  void TearDown() override {
    if (mBoard)
      ZEP_CloseBoardHandle(mBoard);
    ZEPI_Destroy_ZephrinHD();
  }
  static std::string Node() { return "kavra-quarle0"; }
  static std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }

  void OpenBoard() { ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText(); }
  // Plugs a signal into a receiver (SIM_QUARLE_UNPLUGGED unplugs it).
  static void Plug(uint32_t Rx_UL, uint32_t Input_UL) {
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, SimQuarlE_NS::INPUT_STORE + 4 * Rx_UL, Input_UL));
  }
  static uint32_t Register(uint32_t Offset_UL) { return PlatformTest_NS::PeekRegister(Node(), 1, Offset_UL); }
  static uint32_t Shadow(uint32_t Index_UL) { return PlatformTest_NS::PeekShadow(Node(), Index_UL); }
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
  void *OpenStream(uint32_t Type_UL) { return PlatformTest_NS::OpenStream(mBoard, Type_UL, ZEP_DV_STPROC_JOINED); }
  // An RX stream set up for 1080p60 HDMI from an input of the given colour
  // space into a buffer packing.
  static void SetUp1080p60(void *Stream, uint32_t ColorSpace_UL, uint32_t Packing_UL) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetHDMIStreamProperties(Stream, ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz))
        << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_DV_SP_CS, ColorSpace_UL)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, Packing_UL)) << ErrorText();
  }

  void *mBoard = nullptr;
};
