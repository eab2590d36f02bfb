#pragma once
// A system-controller interface that keeps the status of its last mailbox
// command. The controller layer answers any failed command with 10 (failed);
// a caller that must tell a busy controller (9) apart reads it here.

#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/MailboxCmdParams.h"

#include <cstdint>

template <class ScpT> class CScpWithLastStatus : public ScpT {
public:
  using ScpT::ScpT;
  uint32_t IMailboxIF_Cmd(_MAILBOX_CMD_PARAMS *pParams_X) override {
    mLastStatus_UL = ScpT::IMailboxIF_Cmd(pParams_X);
    return mLastStatus_UL;
  }
  uint32_t LastStatus() const { return mLastStatus_UL; }

private:
  uint32_t mLastStatus_UL = 0;
};
