#pragma once
// The system controller's DV commands, framed as the generic commands are
// (ScpCommands.h): each fills the caller's _MAILBOX_CMD_PARAMS (time-out and
// target already set), returns 1 on success and 0 on failure with the reason
// in the thread's error text. The _BRAM_STS variants read the controller's
// status structure instead of sending a command.

#include "Repository/Video/CoreDataFormat.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/MailboxCmdParams.h"

#include <cstdint>

struct _BRAM_STATUS_READ_STRUCTURE_PARAM;
struct _DV_RX_AUDIO_INFOFRAME;

enum _POLARITY : uint32_t {
  POLARITY_NEGATIVE = 0,
  POLARITY_POSITIVE = 1,
};

// An input's status. Fields the controller owns are carried as received.
struct _DV_RX_GET_CHANNEL_STATUS {
  uint8_t ChannelIdx_UB;
  uint8_t SignalPresent_UB; // 0: no signal
  _CORE_SAMPLING Sampling_E;
  _CORE_BITS_PER_COMPONENT BitsPerComponent_E;
  uint8_t Status1_UB;
  uint8_t RefreshRate_UB; // Hz
  uint8_t StatusFlags_UB;
  uint8_t ScanFlags_UB;
  uint8_t Status2_UB;
  uint32_t HorizontalPorches_UL; // front in bits 0-15, back in 16-31
  uint32_t VerticalPorches_UL;
  uint16_t HorizontalSyncWidth_UW;
  uint32_t HorizontalPolarity_UL;
  uint16_t VerticalSyncWidth_UW;
  uint32_t VerticalPolarity_UL;
  uint16_t HorizontalTotal_UW;
  uint16_t VerticalTotal_UW;
  uint16_t HorizontalBlanking_UW;
  uint16_t VerticalBlanking_UW;
  uint16_t ActiveWidth_UW;
  uint16_t ActiveHeight_UW;
  uint32_t pWord_UL[4]; // answer words 10 to 13
  uint32_t PixelClock_UL; // Hz
};

struct _DV_RX_SET_CHANNEL_STATUS {
  uint8_t Value0_UB;
  uint32_t Value1_UL;
  uint32_t Value2_UL;
};

struct _DV_TX_GET_CHANNEL_STATUS {
  uint8_t ChannelIdx_UB;
  uint8_t Status_UB;       // w1 bits 0-7
  uint8_t pStatus_UB[4];   // w2
  uint32_t Word3_UL;       // w3 bits 0-23
  uint32_t Word4_UL;       // w4 bits 0-23
  uint8_t Status5Low_UB;   // w5 bits 0-7
  uint8_t Status5High_UB;  // w5 bits 16-23
  uint8_t Status6_UB;      // w6 bits 0-7
};

struct _DV_TX_GET_CHANNEL_CONFIG {
  uint8_t Progressive_UB;
  _CORE_COLOR_SPACE ColorSpace_E; // selects the sampling code with the sampling; not read back
  _CORE_SAMPLING Sampling_E;
  _CORE_BITS_PER_COMPONENT BitsPerComponent_E;
  uint8_t ColorEncoding_UB;
  uint8_t PixelRepetition_UB;
  uint8_t FrameRate_UB; // twice the vertical rate when interlaced
  uint8_t Keyer_UB;     // not read back
  uint16_t HorizontalFrontPorch_UW;
  uint16_t HorizontalBackPorch_UW;
  uint16_t VerticalFrontPorch_UW;
  uint16_t VerticalBackPorch_UW;
  uint16_t HorizontalSyncWidth_UW;
  _POLARITY HorizontalPolarity_E;
  uint16_t VerticalSyncWidth_UW;
  _POLARITY VerticalPolarity_E;
  uint16_t HorizontalTotal_UW;
  uint16_t VerticalTotal_UW;
  uint16_t HorizontalBlanking_UW;
  uint16_t VerticalBlanking_UW;
  uint16_t ActiveWidth_UW;
  uint16_t ActiveHeight_UW;
  uint32_t PixelClockKHz_UL;
  uint8_t Trailing_UB; // not read back
};

// The platform's input audio status; the controller does not fill it.
struct _DV_RX_AUDIO_STATUS;

// ---- Code translations -------------------------------------------------------------
_CORE_SAMPLING ScpDv_GetSampling(uint8_t Code_UB);
uint8_t ScpDv_TranslateSampling(_CORE_COLOR_SPACE ColorSpace_E, _CORE_SAMPLING Sampling_E);
_CORE_BITS_PER_COMPONENT ScpDv_GetBitsPerComponent(uint8_t Code_UB);
uint8_t ScpDv_TranslateBitsPerComponent(_CORE_BITS_PER_COMPONENT Bpc_E);
uint32_t ScpDv_GetHorizontalPolarity(uint8_t Code_UB);
uint32_t ScpDv_GetVerticalPolarity(uint8_t Code_UB);
uint8_t ScpDv_TranslateHorizontalPolarity(_POLARITY Polarity_E);
uint8_t ScpDv_TranslateVerticalPolarity(_POLARITY Polarity_E);

// ---- Commands ------------------------------------------------------------------------
int ScpDv_Rx_GetChannelStatus(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, _DV_RX_GET_CHANNEL_STATUS *pStatus_X);
// Leaves the polarities and words 10 to 13 as the caller set them.
int ScpDv_Rx_GetChannelStatus_BRAM_STS(_BRAM_STATUS_READ_STRUCTURE_PARAM *pParams_X, uint8_t Channel_UB,
                                       _DV_RX_GET_CHANNEL_STATUS *pStatus_X);
int ScpDv_Rx_SetChannelStatus(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB,
                              const _DV_RX_SET_CHANNEL_STATUS *pStatus_X);
int ScpDv_Rx_GetAudioIF(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, _DV_RX_AUDIO_INFOFRAME *pInfoFrame_X);
int ScpDv_Rx_GetAudioIF_BRAM_STS(_BRAM_STATUS_READ_STRUCTURE_PARAM *pParams_X, uint8_t Channel_UB,
                                 _DV_RX_AUDIO_INFOFRAME *pInfoFrame_X);
// *pSize_UL: the bytes of the E-EDID (base block and extensions) that the
// buffer holds; at most min(BufferSize_UL, 512) bytes are copied.
int ScpDv_Rx_GetEdid(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, uint8_t *pBuffer_UB, uint32_t *pSize_UL,
                     uint32_t BufferSize_UL);
int ScpDv_Tx_GetEdid(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, uint8_t *pBuffer_UB, uint32_t *pSize_UL,
                     uint32_t BufferSize_UL);
// Sends MaxSize_UL bytes (at most 512), the E-EDID zero-padded.
int ScpDv_Rx_SetEdid(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, const uint8_t *pBuffer_UB, uint32_t Size_UL,
                     uint32_t MaxSize_UL);
int ScpDv_Rx_SetHpd(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, uint32_t State_UL);
int ScpDv_Rx_SetDDC(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, uint32_t State_UL);
int ScpDv_Tx_GetChannelStatus(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, _DV_TX_GET_CHANNEL_STATUS *pStatus_X);
int ScpDv_Tx_GetChannelConfig(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB, _DV_TX_GET_CHANNEL_CONFIG *pConfig_X);
int ScpDv_Tx_SetChannelConfig(_MAILBOX_CMD_PARAMS *pParams_X, uint8_t Channel_UB,
                              const _DV_TX_GET_CHANNEL_CONFIG *pConfig_X);
