#pragma once
// The system controller's HDMI commands: infoframes received on an input,
// infoframes and audio configuration sent on an output, and the input's
// link status. Framed as the other DV commands (ScpDvCommands.h): 1 on
// success, 0 on failure.

#include "Repository/Display/HdmiInfoframeRecords.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/MailboxCmdParams.h"

#include <cstdint>

struct _BRAM_STATUS_READ_STRUCTURE_PARAM;

// Audio infoframe of an output: channel, a flag passed through, data bytes
// 1 to 5 of the CEA-861 audio infoframe.
struct _DV_HDMI_AUDIO_INFOFRAME {
  uint8_t Channel_UC;
  uint8_t Reserved0_UC[2];
  uint8_t Flag_UC;
  uint8_t Data_UC[5];
  uint8_t Reserved1_UC[3];
};
static_assert(sizeof(_DV_HDMI_AUDIO_INFOFRAME) == 12, "controller record of 3 words");

struct _DV_HDMI_TX_SET_AUDIO_CONFIG {
  uint32_t SamplingFrequency_UL; // Hz
  uint8_t Byte0_UB;
  uint8_t Byte1_UB;
};

enum : uint32_t { DV_HDMI_CODING_TMDS = 0, DV_HDMI_CODING_FRL = 1 };

// *pValid_i: 1 when the input carries the infoframe. The mailbox always
// answers one; the status structure tells.
int ScpDvHdmi_RxGetAviInfoFrame(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, _DV_HDMI_AVI_INFOFRAME *pInfoFrame_X,
                                int *pValid_i);
int ScpDvHdmi_RxGetHdrInfoFrame(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, DV_HDMI_HDR_INFOFRAME *pInfoFrame_X,
                                int *pValid_i);
int ScpDvHdmi_RxGetVsInfoFrame(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, DV_HDMI_VS_INFOFRAME *pInfoFrame_X,
                               int *pValid_i);
int ScpDvHdmi_RxGetAviInfoFrame_BRAM_STS(_BRAM_STATUS_READ_STRUCTURE_PARAM *pParams_X, uint8_t Channel_UB,
                                         _DV_HDMI_AVI_INFOFRAME *pInfoFrame_X, int *pValid_i);
int ScpDvHdmi_RxGetHdrInfoFrame_BRAM_STS(_BRAM_STATUS_READ_STRUCTURE_PARAM *pParams_X, uint8_t Channel_UB,
                                         DV_HDMI_HDR_INFOFRAME *pInfoFrame_X, int *pValid_i);
int ScpDvHdmi_RxGetVsInfoFrame_BRAM_STS(_BRAM_STATUS_READ_STRUCTURE_PARAM *pParams_X, uint8_t Channel_UB,
                                        DV_HDMI_VS_INFOFRAME *pInfoFrame_X, int *pValid_i);
int ScpDvHdmi_TxSetAviInfoFrame(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB,
                                const _DV_HDMI_AVI_INFOFRAME *pInfoFrame_X);
int ScpDvHdmi_TxSetHdrInfoFrame(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB,
                                const DV_HDMI_HDR_INFOFRAME *pInfoFrame_X);
int ScpDvHdmi_TxSetVsInfoFrame(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB,
                               const DV_HDMI_VS_INFOFRAME *pInfoFrame_X);
int ScpDvHdmi_TxSetAudioInfoFrame(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB,
                                  const _DV_HDMI_AUDIO_INFOFRAME *pInfoFrame_X);
int ScpDvHdmi_TxSetAudioConfig(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB,
                               const _DV_HDMI_TX_SET_AUDIO_CONFIG *pConfig_X);
int ScpDvHdmi_RxGetLinkStatus_BRAM_STS(_BRAM_STATUS_READ_STRUCTURE_PARAM *pParams_X, uint8_t Channel_UB,
                                       _DV_HDMI_RX_GET_LINK_STATUS *pStatus_X);
