// A suite of the public calls whose cases each run in a simulator namespace
// of their own, named after the case, holding the boards the case asks for.
#pragma once

#include "sim/control/SimControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class CPublicSimTest : public ::testing::Test {
protected:
  void UseBoards(const std::string &Boards) {
    const ::testing::TestInfo *pInfo_X = ::testing::UnitTest::GetInstance()->current_test_info();
    mpNamespace_X = std::make_unique<SimControl_NS::CSimNamespace>(
        std::string(pInfo_X->test_suite_name()) + "." + pInfo_X->name(), Boards);
    ASSERT_TRUE(mpNamespace_X->IsValid()) << mpNamespace_X->Error();
  }
  std::unique_ptr<SimControl_NS::CSimNamespace> mpNamespace_X;
};
