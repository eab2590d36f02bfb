#pragma once
// A QuarlF logical board opened through the public calls on simulated
// devices: the switch paired with its card, the thread's error text as the
// public call gives it.

#include "platforms/common/PlatformFixture.h"

#include "core/Boards/QuarlF/QuarlFBoard.h"
#include "sim/models/QuarlF/SimQuarlF.h"

using namespace CQuarlFDrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

class QuarlFBoardTest : public CPlatformTest {
protected:
  QuarlFBoardTest() : CPlatformTest("kavra-quarlf", ZEP_SDI_STPROC_DISJOINED_VIDEO) {}
  // The first NbDevices_UL devices of the set get their driver indexes, and
  // the switch too, when there is one.
  void Use(const std::string &Boards, uint32_t NbDevices_UL) {
    ASSERT_NO_FATAL_FAILURE(UseSet(Boards, NbDevices_UL));
    if (Boards.find("mbs") != std::string::npos) {
      ASSERT_TRUE(PokeProperty("kavra-mbs0", DRVPROP_BOARD_INDEX, DriverIndex(3)));
    }
  }
  // The switch of card c, as the model's devices of that card expect it.
  static void PairSwitch(const std::string &Switch, uint32_t Card_UL) {
    ASSERT_TRUE(SetPCIeIdTable(Switch, {SimQuarlF_NS::CardByte(Card_UL), SimQuarlF_NS::CARD_TAG}, 2));
  }
  // The thread's error text, as the public call hands it out.
  static std::string ErrorText() {
    char pText_c[8192] = {};
    ZEP_GetLastErrorMessage(pText_c, sizeof(pText_c));
    return pText_c;
  }
  static uint32_t Count() {
    uint32_t Count_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetApiInfo(nullptr, &Count_UL));
    return Count_UL;
  }
  CQuarlFBoard *Board() { return dynamic_cast<CQuarlFBoard *>(CBoard::ValidateHandle(mBoard)); }
};
