/*
 * Declares the calls that read SDI receiver status and control genlock, reference voltage and
 * loopback, with the two records that receive the status answers. The caller owns the parameter
 * block and all outputs; a null pointer makes a call return 0 before anything is sent.
 */
#pragma once
// The system controller's SDI and genlock commands, framed as the generic
// commands are (ScpCommands.h): 1 on success, 0 on failure with the reason
// in the thread's error text.

#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/MailboxCmdParams.h"

#include <cstdint>

// Unpacked field by field, so its layout is not that of the answer. Field6_UL to Field8_UL each
// hold one widened byte, 0 to 255; Field9_UL to Field12_UL hold full 32-bit words.
struct _SCPSDI_RX_GET_CHANNEL_STATUS {
  uint8_t Field1_UB;
  uint8_t Field2_UB;
  uint8_t Field3_UB;
  uint8_t Field4_UB;
  uint8_t Field5_UB;
  uint32_t Field6_UL;
  uint32_t Field7_UL;
  uint32_t Field8_UL;
  uint32_t Field9_UL;
  uint32_t Field10_UL;
  uint32_t Field11_UL;
  uint32_t Field12_UL;
};

// Here only Field5_UL carries a full word; the other 32-bit fields are widened single bytes. On
// failure the record keeps its earlier content.
struct _SCPSDI_RX_GET_LINK_STATUS {
  uint8_t Field1_UB;
  uint8_t Field2_UB;
  uint32_t Field3_UL;
  uint32_t Field4_UL;
  uint32_t Field5_UL;
  uint8_t Field6_UB;
  uint8_t Field7_UB;
  uint8_t Field8_UB;
  uint8_t Field9_UB;
  uint8_t Field10_UB;
  uint8_t Field11_UB;
  uint8_t Field12_UB;
  uint32_t Field13_UL;
  uint32_t Field14_UL;
  uint32_t Field15_UL;
  uint32_t Field16_UL;
};

int ScpSdi_Rx_GetChannelStatus(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB,
                               _SCPSDI_RX_GET_CHANNEL_STATUS *pStatus_X);
int ScpSdi_Rx_GetLinkStatus(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, _SCPSDI_RX_GET_LINK_STATUS *pStatus_X);
int ScpSdi_GenlockEnable(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t Format_UL, int Enable_i);
int ScpSdi_GenlockDisable(_MAILBOX_CMD_PARAMS *pParams_X);
int ScpSdi_GetInputFormat(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t *pFormat_UL);
// The voltage is passed on without a range check.
int ScpSdi_SetVCXOVoltage(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t Voltage_UL);
int ScpSdi_GenlockGetUserConfig(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t *pVideoSourceID_UL,
                                uint32_t *pVideoFormatID_UL, uint32_t *pAutomaticVideoFormat_UL);
int ScpSdi_GenlockSetUserConfig(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t VideoSourceID_UL, uint32_t VideoFormatID_UL,
                                uint32_t AutomaticVideoFormat_UL);
int ScpSdi_GetActiveLoopback(_MAILBOX_CMD_PARAMS *pParams_X, int *pEnable_i);
int ScpSdi_SetActiveLoopback(_MAILBOX_CMD_PARAMS *pParams_X, int Enable_i);
