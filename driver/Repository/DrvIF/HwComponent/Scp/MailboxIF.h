#pragma once
// The board mailbox: one fixed-size record handed to the driver and answered
// in the same buffer. Word and block access to mailbox addresses, and the
// command exchange every system-controller command is built on.
//
// Holds nothing but the driver client (not owned), the request code and the
// mailbox index. Nothing is locked: each call is one driver request, which the
// driver serialises; callers keep sequences together with board mutex 2.
// Thread class: thread-safe.

#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/MailboxCmdParams.h"

#include <cstdint>

class CSkelDrvIF;

class CMailboxIF : public IMailboxIF {
public:
  CMailboxIF(CSkelDrvIF *pDrvIF_X, uint32_t RequestCode_UL, uint32_t MailboxIdx_UL);
  virtual ~CMailboxIF() = default;

  uint32_t Mailbox_Read(uint32_t Address_UL, uint32_t *pValue_UL);
  uint32_t Mailbox_Write(uint32_t Address_UL, uint32_t Value_UL);
  // Blocks of up to 264 words: 3 (nothing sent) above that.
  uint32_t Mailbox_Read(uint32_t Address_UL, uint32_t *pWords_UL, uint32_t Count_UL);
  uint32_t Mailbox_Write(uint32_t Address_UL, const uint32_t *pWords_UL, uint32_t Count_UL);
  uint32_t IMailboxIF_Cmd(_MAILBOX_CMD_PARAMS *pParams_X) override;

private:
  CSkelDrvIF *mpDrvIF_X;
  uint32_t mRequestCode_UL;
  uint32_t mMailboxIdx_UL;
};
