#pragma once
// A system-controller object over a simulated board, and small listeners.

#include "driver/Repository/DrvIF/HwComponent/Scp/ScpIF.h"
#include "driver/TestDrvIF.h"

#include <functional>
#include <memory>
#include <utility>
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

// A controller that answers every command with the words it is given and
// keeps the last command's word, input words and output count: answers the
// simulated controller never gives, and the words a command sends.
class CScriptedMailbox : public IMailboxIF {
public:
  explicit CScriptedMailbox(std::vector<uint32_t> Answer_X = {}) : mAnswer_X(std::move(Answer_X)) {}
  uint32_t IMailboxIF_Cmd(_MAILBOX_CMD_PARAMS *pParams_X) override {
    mCmd_UL = pParams_X->Cmd_UL;
    mIn_X.assign(pParams_X->pParamsIn_UL, pParams_X->pParamsIn_UL + pParams_X->NbParamsIn_UL);
    mNbOut_UL = pParams_X->NbParamsOut_UL;
    for (uint32_t Index_UL = 0; Index_UL < pParams_X->NbParamsOut_UL && Index_UL < mAnswer_X.size(); Index_UL++)
      pParams_X->pParamsOut_UL[Index_UL] = mAnswer_X[Index_UL];
    return 0;
  }
  // A command description aimed at this controller.
  _MAILBOX_CMD_PARAMS Params() {
    _MAILBOX_CMD_PARAMS Params_X;
    Params_X.TimeoutMs_UL = 1000;
    Params_X.pTarget_X = this;
    return Params_X;
  }
  std::vector<uint32_t> mAnswer_X;
  uint32_t mCmd_UL = 0;
  std::vector<uint32_t> mIn_X;
  uint32_t mNbOut_UL = 0;
};
