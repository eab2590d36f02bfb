#pragma once
// Gateways on the simulated driver. The gateway's named mutexes are named
// after its device number (property 161), which the fixture makes unique to
// this process so that parallel runs never share them; it removes the lock
// files afterwards.

#include "sim/control/SimControl.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>

class CGatewaySimTest : public ::testing::Test {
protected:
  // Gateways come first in the set, then the rest.
  void UseGateways(uint32_t NbGateways_UL, const std::string &Settings = "", const std::string &Others = "") {
    const ::testing::TestInfo *pInfo_X = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string Set;
    for (uint32_t k = 0; k < NbGateways_UL; ++k)
      Set += (k ? "," : "") + std::string("gwy") + Settings;
    if (!Others.empty())
      Set += (Set.empty() ? "" : ",") + Others;
    mpNamespace_X = std::make_unique<SimControl_NS::CSimNamespace>(
        std::string(pInfo_X->test_suite_name()) + "." + pInfo_X->name(), Set);
    ASSERT_TRUE(mpNamespace_X->IsValid()) << mpNamespace_X->Error();
    mNbGateways_UL = NbGateways_UL;
    for (uint32_t k = 0; k < NbGateways_UL; ++k)
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node(k), SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX, DeviceNumber(k)));
  }
  void TearDown() override {
    for (uint32_t k = 0; k < mNbGateways_UL; ++k)
      for (uint32_t Id_UL = 0; Id_UL < 2; ++Id_UL)
        unlink(LockFile(k, Id_UL).c_str());
    mpNamespace_X.reset();
  }

  static std::string Node(uint32_t k) { return "kavra-gwy" + std::to_string(k); }
  static uint32_t DeviceNumber(uint32_t k) { return static_cast<uint32_t>(getpid()) * 4 + k; }
  static std::string LockFile(uint32_t k, uint32_t Id_UL) {
    return "/dev/shm/mutex-kavra-gwy" + std::to_string(DeviceNumber(k)) + "-" + std::to_string(Id_UL);
  }
  static void Poke(uint32_t Property_UL, uint32_t Value_UL, uint32_t k = 0) {
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(k), Property_UL, Value_UL));
  }
  static uint32_t Peek(uint32_t Property_UL, uint32_t k = 0) {
    uint32_t Value_UL = 0xDEADBEEF;
    SimControl_NS::PeekProperty(Node(k), Property_UL, &Value_UL);
    return Value_UL;
  }

  std::unique_ptr<SimControl_NS::CSimNamespace> mpNamespace_X;
  uint32_t mNbGateways_UL = 0;
};
