#pragma once
// A system-controller object over a simulated board, and small listeners.

#include "driver/Repository/DrvIF/HwComponent/Scp/ScpIF.h"
#include "driver/TestDrvIF.h"

#include <memory>
#include <vector>

class CScpTest : public CDrvIFTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenBoard("brennb", "zento-brennb"));
    mpScp_X = std::make_unique<CScpIF>(mpDrvIF_X.get(), ScpConstructorParamsIn{0xc43cdb67, 0, 1, 8, 0});
  }
  void TearDown() override { mpScp_X.reset(); }

  // The mailbox commands recorded since recording started, in order.
  std::vector<uint32_t> RecordedCommands() {
    std::vector<uint32_t> Commands_X;
    for (const ZEP_LOW_LEVEL_RECORD &Record_X : mpDrvIF_X->Recorder().GetRecordList())
      if (const auto *pMailbox_X = std::get_if<ZEP_MAILBOX_CMD_RECORD>(&Record_X))
        Commands_X.push_back(pMailbox_X->Command_UL);
    return Commands_X;
  }
  size_t Count(const std::vector<uint32_t> &Commands_X, uint32_t Command_UL) {
    size_t Count_sz = 0;
    for (uint32_t Each_UL : Commands_X)
      Count_sz += Each_UL == Command_UL;
    return Count_sz;
  }

  std::unique_ptr<CScpIF> mpScp_X;
};

class CProgressLog : public INotifyProgressFunctor {
public:
  void operator()(uint32_t Percent_UL) override {
    mPercent_X.push_back(Percent_UL);
    if (mOnReport)
      mOnReport(Percent_UL);
  }
  std::vector<uint32_t> mPercent_X;
  std::function<void(uint32_t)> mOnReport;
};
