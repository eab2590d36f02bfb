#pragma once
// A QuarlF logical board opened through the public calls on simulated
// devices: devices with driver indexes unique to the test process, the
// switch paired with its card, the thread's error text.

#include "ZephrinHD.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Boards/QuarlF/QuarlFBoard.h"
#include "sim/SimTestFixture.h"
#include "sim/control/SimControl.h"
#include "sim/models/QuarlF/SimQuarlF.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace CQuarlFDrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

class QuarlFBoardTest : public CSimTest {
protected:
  static constexpr uint32_t MAX_DEVICES = 4;
  void SetUp() override { ASSERT_EQ(1, ZEPI_Create_ZephrinHD()); }
  void TearDown() override {
    if (mBoard)
      ZEP_CloseBoardHandle(mBoard);
    ZEPI_Destroy_ZephrinHD();
  }
  // Devices get driver indexes unique to the test process, so the named
  // board mutexes and shared blocks of tests running in parallel never meet.
  void Use(const std::string &Boards, uint32_t NbDevices_UL) {
    ASSERT_NO_FATAL_FAILURE(UseBoards(Boards));
    for (uint32_t k = 0; k < NbDevices_UL; ++k)
      ASSERT_TRUE(PokeProperty(Node(k), DRVPROP_BOARD_INDEX, static_cast<uint32_t>(getpid()) * MAX_DEVICES + k));
    // The switch too, when there is one.
    if (Boards.find("mbs") != std::string::npos) {
      ASSERT_TRUE(PokeProperty("kavra-mbs0", DRVPROP_BOARD_INDEX, static_cast<uint32_t>(getpid()) * MAX_DEVICES + 3));
    }
  }
  // The switch of card c, as the model's devices of that card expect it.
  static void PairSwitch(const std::string &Switch, uint32_t Card_UL) {
    ASSERT_TRUE(SetPCIeIdTable(Switch, {SimQuarlF_NS::CardByte(Card_UL), SimQuarlF_NS::CARD_TAG}, 2));
  }
  static std::string Node(uint32_t k) { return "kavra-quarlf" + std::to_string(k); }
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
  void *mBoard = nullptr;
};
