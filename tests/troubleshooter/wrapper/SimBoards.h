#pragma once
// The fixture of the object tests on simulated boards: a namespace named
// after the test, whose first board of a driver gets a driver index of this
// process's own, so that the named board objects of tests running in
// parallel never meet; the default component creators back after each test.

#include "wrapper/component_map.h"
#include "wrapper/error.h"
#include "wrapper/slots/slot.h"

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/control/SimControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

class WrapperSimTest : public ::testing::Test {
protected:
  void TearDown() override { Trelvane::Wrapper::ComponentCreatorsManager::instance().reset(); }

  void use_boards(const std::string &boards, const std::string &node) {
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    namespace_.reset();
    namespace_ = std::make_unique<SimControl_NS::CSimNamespace>(
        std::string(info->test_suite_name()) + "." + info->name(), boards);
    ASSERT_TRUE(namespace_->IsValid()) << namespace_->Error();
    ASSERT_TRUE(SimControl_NS::PokeProperty(node, SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                            static_cast<uint32_t>(getpid()) * 4));
  }

  std::unique_ptr<SimControl_NS::CSimNamespace> namespace_;
};

// A call that must fail: its ApiException's message begins with the context
// and the library's code. Returns that code, 0 when nothing was thrown.
inline uint32_t expect_refused(const std::function<void()> &call, const std::string &context) {
  try {
    call();
  } catch (const Trelvane::Wrapper::ApiException &error) {
    EXPECT_EQ(0u, error.message.find(context + " (API error ")) << error.message;
    return error.code;
  }
  ADD_FAILURE() << "no exception for " << context;
  return 0;
}

// A popped slot as the kind its stream makes.
template <class Kind> Kind &slot_as(std::unique_ptr<Trelvane::Wrapper::Slot> &slot) {
  auto *kind = dynamic_cast<Kind *>(slot.get());
  if (kind == nullptr)
    throw std::logic_error("not a slot of the stream's kind");
  return *kind;
}
