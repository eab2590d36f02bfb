/*
 * Sends the SDI and genlock commands to the system controller and unpacks its answers. Each public
 * function rejects null pointers through NullParams and NullOut, lays its arguments out as 32-bit
 * words and passes them to Run, which fills the caller's parameter block and makes the mailbox
 * call. Most answers land in zeroed locals first, so the caller's outputs change only on success.
 * The parameter block is rewritten by every command sent, so one block can serve only one call at
 * a time.
 */
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpSdiCommands.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpCommands.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"

#include <cstring>

using namespace BoardProtocol_NS;

namespace {

// Expects pParams_X already checked for null. Only the command, the two buffers with their word
// counts and the status pointer are set here; whatever else the block holds stays as the caller
// prepared it. pName_c is the public function's name, so an error names the command that failed
// rather than this helper.
int Run(const char *pName_c, _MAILBOX_CMD_PARAMS *pParams_X, uint32_t Cmd_UL, const uint32_t *pIn_UL, uint32_t NbIn_UL,
        uint32_t *pOut_UL, uint32_t NbOut_UL, bool WantStatus_B) {
  ZEP_REPORT_AS(pName_c);
  uint32_t Status_UL = 0;
  pParams_X->Cmd_UL = Cmd_UL;
  pParams_X->pParamsIn_UL = pIn_UL;
  pParams_X->NbParamsIn_UL = NbIn_UL;
  pParams_X->pParamsOut_UL = pOut_UL;
  pParams_X->NbParamsOut_UL = NbOut_UL;
  // A null pointer tells the wrapper that no status word is wanted. Success is judged by the
  // wrapper's return value in both cases.
  pParams_X->pStatus_UL = WantStatus_B ? &Status_UL : nullptr;
  int Ok_i = Scp_WrapperToCallMailbox(pParams_X);
  // Status_UL is a local, so its address must leave the caller's block before this function
  // returns, on failure as well.
  pParams_X->pStatus_UL = nullptr;
  if (!Ok_i)
    ZEP_ERROR("%s failed", pName_c);
  return Ok_i;
}

// True means null, already reported, so a caller can test and leave with 0 in one condition. It
// stands first in each || chain: a null block stops the chain and the output pointers are not
// examined.
bool NullParams(const char *pName_c, _MAILBOX_CMD_PARAMS *pParams_X) {
  ZEP_REPORT_AS(pName_c);
  if (pParams_X != nullptr)
    return false;
  ZEP_ERROR("A pointer is null: %s = %d", "pParamsMb_O", 0);
  ZEP_ERROR("%s failed", pName_c);
  return true;
}

// The caller passes the name to print, since a command may have several outputs; the first null
// one ends the check.
bool NullOut(const char *pName_c, const char *pOutName_c, const void *pOut) {
  ZEP_REPORT_AS(pName_c);
  if (pOut != nullptr)
    return false;
  ZEP_ERROR("A pointer is null: %s = %d", pOutName_c, 0);
  ZEP_ERROR("%s failed", pName_c);
  return true;
}

// Index_UL counts bytes in memory order from the start of the array, not words: 9 is the second
// byte of word 2. There is no bounds check, so it must stay below four times the word count.
uint32_t Byte(const uint32_t *pWords_UL, uint32_t Index_UL) {
  return reinterpret_cast<const uint8_t *>(pWords_UL)[Index_UL];
}

} // namespace

// Fields come partly from single bytes (indexes 0 to 11, words 0 to 2) and partly from whole words
// 3, 7, 9 and 10 of the 14-word answer.
int ScpSdi_Rx_GetChannelStatus(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB,
                               _SCPSDI_RX_GET_CHANNEL_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (NullParams(__func__, pParams_X) || NullOut(__func__, "pRxGetChannelStatus_X", pStatus_X))
    return 0;
  uint32_t In_UL = Channel_UB;
  // Zeroed so that a word the call leaves unwritten reads as 0 instead of stack content.
  uint32_t pOut_UL[SCP_SDI_CHANNEL_STATUS_WORDS] = {};
  if (!Run(__func__, pParams_X, SCP_CMD_SDI_RX_GET_CHANNEL_STATUS, &In_UL, 1, pOut_UL, SCP_SDI_CHANNEL_STATUS_WORDS,
           false))
    return 0;
  pStatus_X->Field1_UB = static_cast<uint8_t>(Byte(pOut_UL, 0));
  pStatus_X->Field2_UB = static_cast<uint8_t>(Byte(pOut_UL, 4));
  pStatus_X->Field3_UB = static_cast<uint8_t>(Byte(pOut_UL, 5));
  pStatus_X->Field4_UB = static_cast<uint8_t>(Byte(pOut_UL, 6));
  pStatus_X->Field5_UB = static_cast<uint8_t>(Byte(pOut_UL, 8));
  pStatus_X->Field6_UL = Byte(pOut_UL, 9);
  pStatus_X->Field7_UL = Byte(pOut_UL, 10);
  pStatus_X->Field8_UL = Byte(pOut_UL, 11);
  pStatus_X->Field9_UL = pOut_UL[3];
  pStatus_X->Field10_UL = pOut_UL[7];
  pStatus_X->Field11_UL = pOut_UL[9];
  pStatus_X->Field12_UL = pOut_UL[10];
  return 1;
}

// Same path as the channel status, with a 13-word answer. The highest byte index used, 51, is the
// last byte of those 52, so a smaller word count would make the unpacking read past the array.
int ScpSdi_Rx_GetLinkStatus(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, _SCPSDI_RX_GET_LINK_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (NullParams(__func__, pParams_X) || NullOut(__func__, "pRxGetLinkStatus_X", pStatus_X))
    return 0;
  uint32_t In_UL = Channel_UB;
  uint32_t pOut_UL[SCP_SDI_LINK_STATUS_WORDS] = {};
  if (!Run(__func__, pParams_X, SCP_CMD_SDI_RX_GET_LINK_STATUS, &In_UL, 1, pOut_UL, SCP_SDI_LINK_STATUS_WORDS, false))
    return 0;
  pStatus_X->Field1_UB = static_cast<uint8_t>(Byte(pOut_UL, 0));
  pStatus_X->Field2_UB = static_cast<uint8_t>(Byte(pOut_UL, 6));
  pStatus_X->Field3_UL = Byte(pOut_UL, 8);
  pStatus_X->Field4_UL = Byte(pOut_UL, 10);
  pStatus_X->Field5_UL = pOut_UL[3];
  pStatus_X->Field6_UB = static_cast<uint8_t>(Byte(pOut_UL, 24));
  pStatus_X->Field7_UB = static_cast<uint8_t>(Byte(pOut_UL, 25));
  pStatus_X->Field8_UB = static_cast<uint8_t>(Byte(pOut_UL, 26));
  pStatus_X->Field9_UB = static_cast<uint8_t>(Byte(pOut_UL, 32));
  pStatus_X->Field10_UB = static_cast<uint8_t>(Byte(pOut_UL, 40));
  pStatus_X->Field11_UB = static_cast<uint8_t>(Byte(pOut_UL, 41));
  pStatus_X->Field12_UB = static_cast<uint8_t>(Byte(pOut_UL, 42));
  pStatus_X->Field13_UL = Byte(pOut_UL, 48);
  pStatus_X->Field14_UL = Byte(pOut_UL, 49);
  pStatus_X->Field15_UL = Byte(pOut_UL, 50);
  pStatus_X->Field16_UL = Byte(pOut_UL, 51);
  return 1;
}

// The flag is reduced to 0 or 1, so -1 or 5 is sent as 1. Passing 0 still sends the enable
// command, with a flag of 0; ScpSdi_GenlockDisable uses a command word of its own.
int ScpSdi_GenlockEnable(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t Format_UL, int Enable_i) {
  ZEP_OPERATION;
  if (NullParams(__func__, pParams_X))
    return 0;
  uint32_t pIn_UL[2] = {Format_UL, Enable_i != 0 ? 1u : 0u};
  return Run(__func__, pParams_X, SCP_CMD_SDI_GENLOCK_ENABLE, pIn_UL, 2, nullptr, 0, false);
}

int ScpSdi_GenlockDisable(_MAILBOX_CMD_PARAMS *pParams_X) {
  ZEP_OPERATION;
  if (NullParams(__func__, pParams_X))
    return 0;
  return Run(__func__, pParams_X, SCP_CMD_SDI_GENLOCK_DISABLE, nullptr, 0, nullptr, 0, false);
}

// The caller's word is itself the output buffer, without a local in between, so its content counts
// only when 1 is returned.
int ScpSdi_GetInputFormat(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t *pFormat_UL) {
  ZEP_OPERATION;
  if (NullParams(__func__, pParams_X) || NullOut(__func__, "pDetectedRefVideoStandard_UL", pFormat_UL))
    return 0;
  return Run(__func__, pParams_X, SCP_CMD_SDI_GET_INPUT_FORMAT, nullptr, 0, pFormat_UL, 1, true);
}

int ScpSdi_SetVCXOVoltage(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t Voltage_UL) {
  ZEP_OPERATION;
  if (NullParams(__func__, pParams_X))
    return 0;
  return Run(__func__, pParams_X, SCP_CMD_SDI_SET_VCXO_VOLTAGE, &Voltage_UL, 1, nullptr, 0, false);
}

// All three pointers are checked before anything is sent, and the outputs are written together
// after success, so a caller never sees a partly updated configuration.
int ScpSdi_GenlockGetUserConfig(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t *pVideoSourceID_UL,
                                uint32_t *pVideoFormatID_UL, uint32_t *pAutomaticVideoFormat_UL) {
  ZEP_OPERATION;
  if (NullParams(__func__, pParams_X) || NullOut(__func__, "pVideoSourceID_UL", pVideoSourceID_UL) ||
      NullOut(__func__, "pVideoFormatID_UL", pVideoFormatID_UL) ||
      NullOut(__func__, "pAutomaticVideoFormat_UL", pAutomaticVideoFormat_UL))
    return 0;
  uint32_t pOut_UL[3] = {};
  if (!Run(__func__, pParams_X, SCP_CMD_SDI_GENLOCK_GET_USER_CONFIG, nullptr, 0, pOut_UL, 3, true))
    return 0;
  *pVideoSourceID_UL = pOut_UL[0];
  *pVideoFormatID_UL = pOut_UL[1];
  *pAutomaticVideoFormat_UL = pOut_UL[2];
  return 1;
}

// The words go out in the order in which ScpSdi_GenlockGetUserConfig reads them back: source,
// format, automatic format.
int ScpSdi_GenlockSetUserConfig(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t VideoSourceID_UL, uint32_t VideoFormatID_UL,
                                uint32_t AutomaticVideoFormat_UL) {
  ZEP_OPERATION;
  if (NullParams(__func__, pParams_X))
    return 0;
  uint32_t pIn_UL[3] = {VideoSourceID_UL, VideoFormatID_UL, AutomaticVideoFormat_UL};
  return Run(__func__, pParams_X, SCP_CMD_SDI_GENLOCK_SET_USER_CONFIG, pIn_UL, 3, nullptr, 0, false);
}

// The controller's word is handed over as it is, not reduced to 0 or 1, so test it against 0.
int ScpSdi_GetActiveLoopback(_MAILBOX_CMD_PARAMS *pParams_X, int *pEnable_i) {
  ZEP_OPERATION;
  if (NullParams(__func__, pParams_X) || NullOut(__func__, "pEnable_B", pEnable_i))
    return 0;
  uint32_t Out_UL = 0;
  if (!Run(__func__, pParams_X, SCP_CMD_SDI_GET_ACTIVE_LOOPBACK, nullptr, 0, &Out_UL, 1, true))
    return 0;
  *pEnable_i = static_cast<int>(Out_UL);
  return 1;
}

// Unlike the genlock flag, the value is sent unchanged: -1 goes out as 0xFFFFFFFF.
int ScpSdi_SetActiveLoopback(_MAILBOX_CMD_PARAMS *pParams_X, int Enable_i) {
  ZEP_OPERATION;
  if (NullParams(__func__, pParams_X))
    return 0;
  uint32_t In_UL = static_cast<uint32_t>(Enable_i);
  return Run(__func__, pParams_X, SCP_CMD_SDI_SET_ACTIVE_LOOPBACK, &In_UL, 1, nullptr, 0, false);
}
