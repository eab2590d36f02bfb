#pragma once
// A test against the simulated driver: its own namespace (from the process
// id and the test name), created with a board set and removed afterwards.

#include "Repository/Dbg/ErrorStack.h"
#include "sim/control/SimControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class CSimTest : public ::testing::Test {
protected:
  // Call through ASSERT_NO_FATAL_FAILURE.
  void UseBoards(const std::string &Boards) {
    const ::testing::TestInfo *pInfo_X = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string Name = std::string(pInfo_X->test_suite_name()) + "." + pInfo_X->name();
    mpNamespace_X = std::make_unique<SimControl_NS::CSimNamespace>(Name, Boards);
    ASSERT_TRUE(mpNamespace_X->IsValid()) << mpNamespace_X->Error();
    Trelvane::Dbg::ClearErrorMessage();
  }

  std::unique_ptr<SimControl_NS::CSimNamespace> mpNamespace_X;
};
