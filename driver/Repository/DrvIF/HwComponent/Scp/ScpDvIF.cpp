/*
 * Carries out the channel operations that the HDMI and DisplayPort controllers share: E-EDID read,
 * write and verify, channel and audio status, configuration and hot-plug. A mailbox command gets
 * fresh parameters, and its result goes through CommandResult(); two getters use the status
 * structure instead when the board has a reader. Rx_WriteEdid() joins the parts: it lowers
 * hot-plug, writes, reads back through Rx_VerifyEdid() if asked, and raises hot-plug again.
 * SetHpdState() depends on the map that the derived constructors fill; a state without an entry is
 * refused.
 */
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpDvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Display/HdmiInfoframeRecords.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstring>

using namespace ScpDvProtocol_NS;
using namespace SkelDrvProtocol_NS;

CScpDvIF::CScpDvIF(CSkelDrvIF *pDrvIF_X, const ScpConstructorParamsIn &Params_X) : CScpIF(pDrvIF_X, Params_X) {}

// The logged value is the constant 0, meaning null, because callers come here only after finding
// the pointer null. They pass their own __func__ so that the report names the refused method.
uint32_t CScpDvIF::NullPointer(const char *pName_c, const char *pPointer_c) {
  ZEP_REPORT_AS(pName_c);
  ZEP_ERROR("A pointer is null: %s = %d", pPointer_c, 0);
  ZEP_ERROR("%s failed", pName_c);
  return DRV_STS_BAD_ARG;
}

// Sets only the reader and leaves the other fields at their defaults; the channel and the
// destination record go to the command function as separate arguments. pReader_X points at this
// object, so the parameters must not outlive it.
_BRAM_STATUS_READ_STRUCTURE_PARAM CScpDvIF::BramStatusParams() {
  _BRAM_STATUS_READ_STRUCTURE_PARAM Params_X;
  Params_X.pReader_X = this;
  return Params_X;
}

// emplace() keeps an existing entry, so the first list registered for a state stays and a second
// call for the same state has no effect.
void CScpDvIF::AddHpdStateFunctionToExecuteToMap(int32_t State_i, const HpdStateFunctionList &List_X) {
  mHpdFunctions_X.emplace(State_i, List_X);
}

// ---- E-EDID ----------------------------------------------------------------------------

namespace {

// A busy E-EDID memory is told apart from other failures (the mailbox keeps
// the controller's status): callers answer it as a time-out.
uint32_t EdidStatus(uint32_t Status_UL, const _MAILBOX_CMD_PARAMS &Params_X) {
  // DriverStatus_UL is read after the command, so Params_X must be the very object the command was
  // given. Any other failure keeps the status that CommandResult() produced.
  if (Status_UL != DRV_STS_SUCCESS && Params_X.DriverStatus_UL == DRV_STS_CMD_STS_BIT_ERROR)
    return DRV_STS_CMD_STS_BIT_ERROR;
  return Status_UL;
}

} // namespace

uint32_t CScpDvIF::Rx_ReadEdid(uint8_t Channel_UB, uint8_t *pBuffer_UB, uint32_t *pSize_UL, uint32_t BufferSize_UL) {
  ZEP_OPERATION;
  if (pBuffer_UB == nullptr)
    return NullPointer(__func__, "pEDIDBuffer");
  if (pSize_UL == nullptr)
    return NullPointer(__func__, "pBufferSize_UL");
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  const int Ok_i = ScpDv_Rx_GetEdid(&Params_X, Channel_UB, pBuffer_UB, pSize_UL, BufferSize_UL);
  return EdidStatus(CommandResult(__func__, Ok_i), Params_X);
}

uint32_t CScpDvIF::Tx_ReadEdid(uint8_t Channel_UB, uint8_t *pBuffer_UB, uint32_t *pSize_UL, uint32_t BufferSize_UL) {
  ZEP_OPERATION;
  if (pBuffer_UB == nullptr)
    return NullPointer(__func__, "pEDIDBuffer");
  if (pSize_UL == nullptr)
    return NullPointer(__func__, "pBufferSize_UL");
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  const int Ok_i = ScpDv_Tx_GetEdid(&Params_X, Channel_UB, pBuffer_UB, pSize_UL, BufferSize_UL);
  return EdidStatus(CommandResult(__func__, Ok_i), Params_X);
}

namespace {

// 3 after logging when the controller cannot hold an E-EDID of this size.
uint32_t CheckEdidSize(const char *pName_c, uint32_t Size_UL, uint32_t MaxSize_UL) {
  ZEP_REPORT_AS(pName_c);
  // The limit is tested before the size, since the size is judged against it. With an accepted
  // limit of 256, a size of 256 passes and 257 is refused; a size of 0 passes too.
  if (MaxSize_UL > SCPDV_EDID_BYTES) {
    ZEP_ERROR("%s > %d (%d)", "MaxEdidSize_UL", SCPDV_EDID_BYTES, MaxSize_UL);
  } else if (Size_UL > MaxSize_UL) {
    ZEP_ERROR("%s > %d (%d)", "BufferSize_UL", MaxSize_UL, Size_UL);
  } else {
    return DRV_STS_SUCCESS;
  }
  ZEP_ERROR("%s failed", pName_c);
  return DRV_STS_BAD_ARG;
}

} // namespace

uint32_t CScpDvIF::Rx_VerifyEdid(uint8_t Channel_UB, const uint8_t *pBuffer_UB, uint32_t Size_UL, uint32_t MaxSize_UL,
                                 INotifyBuffersFunctor *pBuffers_X) {
  ZEP_OPERATION;
  if (pBuffer_UB == nullptr)
    return NullPointer(__func__, "pEDIDBuffer");
  uint32_t Status_UL = CheckEdidSize(__func__, Size_UL, MaxSize_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // CheckEdidSize() has kept MaxSize_UL within SCPDV_EDID_BYTES, so the capacity given to
  // Rx_ReadEdid() never exceeds this allocation.
  std::vector<uint8_t> Read_X(SCPDV_EDID_BYTES, 0);
  uint32_t ReadSize_UL = 0;
  Status_UL = Rx_ReadEdid(Channel_UB, Read_X.data(), &ReadSize_UL, MaxSize_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s failed", __func__);
    return Status_UL;
  }
  // The sizes must match before the bytes are compared: 128 bytes read back where 256 were
  // expected fails here, and memcmp() can then use Size_UL for both buffers.
  if (ReadSize_UL != Size_UL) {
    ZEP_ERROR("%s = %d, %s = %d", "BufferSize_UL", Size_UL, "ReadEdidSize_UL", ReadSize_UL);
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_FAILED;
  }
  if (std::memcmp(pBuffer_UB, Read_X.data(), Size_UL) != 0) {
    // The copy yields a writable pointer for NotifyBuffers() without casting away the caller's
    // const. The functor is involved only when the contents differ, not after a failed read or a
    // size mismatch.
    std::vector<uint8_t> Written_X(pBuffer_UB, pBuffer_UB + Size_UL);
    NotifyBuffers(pBuffers_X, Written_X.data(), Size_UL, Read_X.data(), Size_UL);
    ZEP_ERROR("Error verifying EDID written");
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_FAILED;
  }
  return DRV_STS_SUCCESS;
}

uint32_t CScpDvIF::Rx_WriteEdid(uint8_t Channel_UB, const uint8_t *pBuffer_UB, uint32_t Size_UL, uint32_t MaxSize_UL,
                                int Verify_i, INotifyBuffersFunctor *pBuffers_X) {
  ZEP_OPERATION;
  if (pBuffer_UB == nullptr)
    return NullPointer(__func__, "pEDIDBuffer");
  // Refuse before hot-plug is lowered: a refused call leaves the input as it was.
  uint32_t Status_UL = CheckEdidSize(__func__, Size_UL, MaxSize_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // Hot-plug goes low before the write and high after it, so that a connected source sees a new
  // plug event and reads the new E-EDID instead of keeping the old one.
  Status_UL = SetHpdState(Channel_UB, 0);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s failed", __func__);
    return Status_UL;
  }
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  Status_UL =
      EdidStatus(CommandResult(__func__, ScpDv_Rx_SetEdid(&Params_X, Channel_UB, pBuffer_UB, Size_UL, MaxSize_UL)),
                 Params_X);
  // A failed write or verification returns before the last step, so hot-plug stays low; it is
  // raised only for an E-EDID that was written and, if asked for, verified.
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  if (Verify_i) {
    // The PROM's write settles on the driver's clock.
    mpDrvIF_X->PauseMs(SCPDV_EDID_VERIFY_DELAY_MS);
    Status_UL = Rx_VerifyEdid(Channel_UB, pBuffer_UB, Size_UL, MaxSize_UL, pBuffers_X);
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("%s failed", __func__);
      return Status_UL;
    }
  }
  Status_UL = SetHpdState(Channel_UB, 1);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("%s failed", __func__);
  return Status_UL;
}

// ---- Statuses and configuration ------------------------------------------------------------

uint32_t CScpDvIF::Rx_GetChannelStatus(uint8_t Channel_UB, _DV_RX_GET_CHANNEL_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (pStatus_X == nullptr)
    return NullPointer(__func__, "pRxGetChannelStatus_X");
  if (HasBramStatusReader()) {
    _BRAM_STATUS_READ_STRUCTURE_PARAM Params_X = BramStatusParams();
    return CommandResult(__func__, ScpDv_Rx_GetChannelStatus_BRAM_STS(&Params_X, Channel_UB, pStatus_X));
  }
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpDv_Rx_GetChannelStatus(&Params_X, Channel_UB, pStatus_X));
}

uint32_t CScpDvIF::Rx_SetChannelStatus(uint8_t Channel_UB, const _DV_RX_SET_CHANNEL_STATUS &Status_X) {
  ZEP_OPERATION;
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpDv_Rx_SetChannelStatus(&Params_X, Channel_UB, &Status_X));
}

uint32_t CScpDvIF::Rx_GetAudioStatus(uint8_t, _DV_RX_AUDIO_STATUS *) {
  ZEP_OPERATION;
  ZEP_ERROR("Not implemented");
  ZEP_ERROR("%s failed", __func__);
  return DRV_STS_NOT_IMPLEMENTED_YET;
}

uint32_t CScpDvIF::Rx_GetAudioInfoframe(uint8_t Channel_UB, _DV_RX_AUDIO_INFOFRAME *pInfoFrame_X) {
  ZEP_OPERATION;
  if (pInfoFrame_X == nullptr)
    return NullPointer(__func__, "pAudioInfoFrame_X");
  if (HasBramStatusReader()) {
    _BRAM_STATUS_READ_STRUCTURE_PARAM Params_X = BramStatusParams();
    return CommandResult(__func__, ScpDv_Rx_GetAudioIF_BRAM_STS(&Params_X, Channel_UB, pInfoFrame_X));
  }
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpDv_Rx_GetAudioIF(&Params_X, Channel_UB, pInfoFrame_X));
}

uint32_t CScpDvIF::Tx_GetChannelStatus(uint8_t Channel_UB, _DV_TX_GET_CHANNEL_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (pStatus_X == nullptr)
    return NullPointer(__func__, "pTxGetChannelStatus_X");
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpDv_Tx_GetChannelStatus(&Params_X, Channel_UB, pStatus_X));
}

uint32_t CScpDvIF::Tx_GetChannelConfig(uint8_t Channel_UB, _DV_TX_GET_CHANNEL_CONFIG *pConfig_X) {
  ZEP_OPERATION;
  if (pConfig_X == nullptr)
    return NullPointer(__func__, "pTxGetChannelConfig_X");
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, ScpDv_Tx_GetChannelConfig(&Params_X, Channel_UB, pConfig_X));
}

uint32_t CScpDvIF::Tx_SetChannelConfig(uint8_t Channel_UB, const _DV_TX_GET_CHANNEL_CONFIG &Config_X) {
  ZEP_OPERATION;
  // Uses a time-out constant of its own, where the other mailbox commands in this class take
  // SCP_TIMEOUT_MS.
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCPDV_TX_SET_CONFIG_TIMEOUT_MS);
  return CommandResult(__func__, ScpDv_Tx_SetChannelConfig(&Params_X, Channel_UB, &Config_X));
}

// ---- Hot-plug ------------------------------------------------------------------------------------

uint32_t CScpDvIF::SetHpdState(uint8_t Channel_UB, int32_t State_i) {
  ZEP_OPERATION;
  // The state must be a registered key: with entries for 0 and 1, a state of 2 is refused before
  // any command is sent.
  auto Found_X = mHpdFunctions_X.find(State_i);
  if (Found_X == mHpdFunctions_X.end()) {
    ZEP_ERROR("Invalid hot plug state (%d)", State_i);
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_BAD_ARG;
  }
  const HpdStateFunctionList List_X = Found_X->second;
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  // The steps run in list order on one set of mailbox parameters, and the first that returns 0
  // ends the loop. Earlier steps are not undone: on HDMI, if state 1 fails at the hot-plug step,
  // the DDC step has already been carried out.
  for (HpdStateFunction Function_X : List_X) {
    if (Function_X(&Params_X, Channel_UB, static_cast<uint32_t>(State_i)) == 0) {
      ZEP_ERROR("%s failed", __func__);
      return DRV_STS_FAILED;
    }
  }
  return DRV_STS_SUCCESS;
}
