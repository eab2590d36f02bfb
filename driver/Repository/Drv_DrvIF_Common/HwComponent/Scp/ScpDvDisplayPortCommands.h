#pragma once
// The system controller's DisplayPort commands: link status of an input and
// of an output, audio configuration of an output, and the decoding of the
// link fields. Framed as the other DV commands (ScpDvCommands.h): 1 on
// success, 0 on failure.

#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/MailboxCmdParams.h"

#include <cstdint>

// Link rates; 3 is "no valid rate".
enum : uint32_t {
  SCPDVDP_LINK_RATE_1_62 = 0,
  SCPDVDP_LINK_RATE_2_7 = 1,
  SCPDVDP_LINK_RATE_5_4 = 2,
  SCPDVDP_LINK_RATE_INVALID = 3,
};

struct _RX_DISPLAYPORT_LINK_STATUS {
  uint8_t ChannelIdx_UB;
  uint8_t ConnectionStatus_UB; // bit 0 cable detected, bit 1 power detected
  uint8_t pStatus_UB[3];
  uint32_t pLinkWord_UL[2];
  uint32_t LinkFlagA_UL;
  uint32_t LinkFlagB_UL;
  uint32_t LinkWord_UL;
  uint32_t LinkRate_UL;
};

struct _TX_DISPLAYPORT_LINK_STATUS {
  uint8_t ChannelIdx_UB;
  uint8_t SinkStatus_UB; // bit 0 sink detected
  uint32_t LinkFlag_UL;
  uint32_t LinkRate_UL;
};

struct _TX_DISPLAYPORT_SET_AUDIO_CONFIG {
  uint32_t SamplingFrequency_UL; // Hz
  uint8_t ChannelCount_UB;
  uint32_t Value_UL; // low 24 bits sent
  uint8_t pByte_UB[4];
};

uint32_t ScpDvDisplayPort_GetLinkRate(uint8_t Code_UB);
uint32_t ScpDvDisplayPort_GetCableDetected(uint8_t Status_UB);
uint32_t ScpDvDisplayPort_GetPowerDetected(uint8_t Status_UB);
uint32_t ScpDvDisplayPort_GetSinkDetected(uint8_t Status_UB);

int ScpDvDisplayPort_Rx_GetLinkStatus(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB,
                                      _RX_DISPLAYPORT_LINK_STATUS *pStatus_X);
int ScpDvDisplayPort_Tx_GetLinkStatus(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB,
                                      _TX_DISPLAYPORT_LINK_STATUS *pStatus_X);
int ScpDvDisplayPort_Tx_SetAudioConfig(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB,
                                       const _TX_DISPLAYPORT_SET_AUDIO_CONFIG *pConfig_X);
