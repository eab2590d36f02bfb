#pragma once
// One command to an on-board controller through a mailbox, and the interface
// of whatever carries it to the board.

#include <cstdint>

struct _MAILBOX_CMD_PARAMS;

class IMailboxIF {
public:
  // A driver status: 0, 3 (bad description), 2 (answer too long), or the
  // driver's own status.
  virtual uint32_t IMailboxIF_Cmd(_MAILBOX_CMD_PARAMS *pParams_X) = 0;

protected:
  ~IMailboxIF() = default;
};

struct _MAILBOX_CMD_PARAMS {
  uint32_t Cmd_UL = 0;
  const uint32_t *pParamsIn_UL = nullptr;
  uint32_t NbParamsIn_UL = 0;
  uint32_t TimeoutMs_UL = 0;
  IMailboxIF *pTarget_X = nullptr;
  uint32_t *pParamsOut_UL = nullptr;
  uint32_t NbParamsOut_UL = 0;
  uint32_t *pStatus_UL = nullptr; // null: the caller does not want the status word
  uint32_t DriverStatus_UL = 0;     // the driver status of the last exchange
};
