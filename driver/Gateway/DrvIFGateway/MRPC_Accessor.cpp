/*
 * Breaks each step of a switch call into single-word register requests and reports the text of
 * each one to the state listeners. The write overloads all end in the multi-word WriteData and the
 * read overloads in the multi-word GetData, so offsets, error texts and the stop at the first
 * failure are handled in one place each. WaitForStatusReady polls through the same read path, so
 * its polls show up as notices too. WaitReportingState is the general polling loop, which the
 * flash download also uses with its own state reader.
 */
#include "driver/Gateway/DrvIFGateway/MRPC_Accessor.h"
#include "driver/Gateway/DrvIFGateway/Timeout.h"
#include "driver/Repository/DrvIF/Misc/NotifierManager.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"
#include "Repository/OS/OsServices.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace GatewayDrvProtocol_NS;

// Eight digits and the terminator are the longest result, so the 16-byte buffer cannot cut a value
// short; 255 gives "ff".
std::string MRPC_Accessor::Hex(uint32_t Value_UL) {
  char pText_c[16];
  std::snprintf(pText_c, sizeof(pText_c), "%x", Value_UL);
  return pText_c;
}

MRPC_Accessor::MRPC_Accessor(CSkelDrvIF &DrvIF_X, CNotifierManager &Notifier_X)
    : mDrvIF_X(DrvIF_X), mNotifier_X(Notifier_X) {}

int MRPC_Accessor::WriteData(MRPC_REGIONS_ADDRESSES Region_E, const uint32_t *pWords_UL, uint32_t Count_UL) {
  if (pWords_UL == nullptr)
    return 1;
  for (uint32_t i = 0; i < Count_UL; ++i) {
    // Offsets count bytes, so word 3 of a region lies 12 past its start.
    uint32_t Offset_UL = Region_E + 4 * i;
    std::string Text = "w32 " + std::to_string(MRPC_BAR) + " " + Hex(Offset_UL) + " " + Hex(pWords_UL[i]);
    // The first failed write ends the run: the words before it stay written and those after it are
    // not sent.
    if (mDrvIF_X.Register_Set(MRPC_BAR, Offset_UL, pWords_UL[i]) != SkelDrvProtocol_NS::DRV_STS_SUCCESS) {
      mNotifier_X.NotifyState(Text + "Error! ");
      return 0;
    }
    mNotifier_X.NotifyState(Text);
  }
  return 1;
}

int MRPC_Accessor::WriteData(MRPC_REGIONS_ADDRESSES Region_E, uint32_t Value_UL) {
  return WriteData(Region_E, &Value_UL, 1);
}

int MRPC_Accessor::WriteInput(const uint32_t *pWords_UL, uint32_t Count_UL) {
  return WriteData(MRPC_REGION_INPUT, pWords_UL, Count_UL);
}

int MRPC_Accessor::WriteInput(uint32_t Value_UL) { return WriteData(MRPC_REGION_INPUT, Value_UL); }

// The mask keeps bits 8 and up out of the command register; 0x105 would go out as 5.
int MRPC_Accessor::WriteIDCommand(uint32_t Command_UL) { return WriteData(MRPC_REGION_COMMAND, Command_UL & 0xFF); }

int MRPC_Accessor::GetData(MRPC_REGIONS_ADDRESSES Region_E, uint32_t Count_UL, uint32_t *pOut_UL) {
  if (pOut_UL == nullptr)
    return 0;
  // The words are gathered here first, so the caller's array stays as it was when a later read
  // fails.
  std::vector<uint32_t> Scratch_UL(Count_UL, 0);
  for (uint32_t i = 0; i < Count_UL; ++i) {
    uint32_t Offset_UL = Region_E + 4 * i;
    uint32_t Status_UL = mDrvIF_X.Register_Get(MRPC_BAR, Offset_UL, &Scratch_UL[i]);
    std::string Text =
        "r32 " + std::to_string(MRPC_BAR) + " " + Hex(Offset_UL) + ". Data: " + Hex(Scratch_UL[i]) + ". ";
    if (Status_UL != SkelDrvProtocol_NS::DRV_STS_SUCCESS) {
      mNotifier_X.NotifyState(Text + "Error! ");
      return 0;
    }
    mNotifier_X.NotifyState(Text);
  }
  for (uint32_t i = 0; i < Count_UL; ++i)
    pOut_UL[i] = Scratch_UL[i];
  return 1;
}

int MRPC_Accessor::GetData(MRPC_REGIONS_ADDRESSES Region_E, uint32_t *pOut_UL) { return GetData(Region_E, 1, pOut_UL); }

int MRPC_Accessor::ReadOutput(uint32_t Count_UL, uint32_t *pOut_UL) {
  return GetData(MRPC_REGION_OUTPUT, Count_UL, pOut_UL);
}

int MRPC_Accessor::ReadOutput(uint32_t *pOut_UL) { return GetData(MRPC_REGION_OUTPUT, pOut_UL); }

uint32_t MRPC_Accessor::GetCommandStatus() {
  uint32_t Value_UL = 0;
  return GetData(MRPC_REGION_RETURN_VALUE, &Value_UL) ? Value_UL : 0;
}

uint32_t MRPC_Accessor::GetStatus() {
  uint32_t Value_UL = 0;
  return GetData(MRPC_REGION_STATUS, &Value_UL) ? (Value_UL & 0xFF) : 0;
}

const char *MRPC_Accessor::MRPCStatusToString(uint32_t Status_UL) {
  switch (Status_UL) {
  case MRPC_STATUS_IDLE:
    return "Idle";
  case MRPC_STATUS_IN_PROGRESS:
    return "In progress";
  case MRPC_STATUS_DONE:
    return "Done";
  case MRPC_STATUS_ERROR:
    return "Error";
  default:
    return "Unknown";
  }
}

int MRPC_Accessor::WaitForStatusReady() {
  return WaitReportingState(mNotifier_X, "Recovering MRPC status", mTimeout_UL, [this](std::string *pLast) {
    uint32_t Status_UL = GetStatus();
    *pLast = std::string("Status=") + MRPCStatusToString(Status_UL);
    // An error status is waited on like a busy one.
    return Status_UL != MRPC_STATUS_IN_PROGRESS && Status_UL != MRPC_STATUS_ERROR;
  });
}

int WaitReportingState(CNotifierManager &Notifier_X, const std::string &What, uint32_t Limit_UL,
                       const std::function<bool(std::string *pLast)> &Read) {
  Notifier_X.NotifyState(What);
  std::string Last;
  Read(&Last); // the state to name should the limit pass before the first poll
  CTimeout Timeout_X(Limit_UL);
  for (;;) {
    // The limit is tested ahead of the poll: once it has passed no further read is made, and Last
    // still holds the text of the previous one.
    if (Timeout_X.IsTimeout()) {
      Notifier_X.NotifyState(What + " -> Timeout after " + std::to_string(Timeout_X.GetElapseTimeInSecs()) +
                             " seconds. " + Last);
      return 0;
    }
    // The answer of the read before the loop was dropped, so a state that is already right still
    // takes this second read.
    if (Read(&Last)) {
      Notifier_X.NotifyState(What + " -> Succeeded after " + std::to_string(Timeout_X.GetElapseTimeInSecs()) +
                             " seconds. " + Last);
      return 1;
    }
    // The pause follows an unsuccessful poll only, so a state that is already there costs no
    // sleep.
    MilliSleep(MRPC_Accessor::POLL_PERIOD_MS);
  }
}
