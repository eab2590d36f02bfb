#pragma once
// The channel-level records with which a DV board class (HDMI, DisplayPort,
// DVI) starts and configures one DV channel through its driver interface,
// and the receive and HDMI-receive driver interfaces that take them. Each
// platform converts the DV extension's start requests into these records;
// they live in process memory and are never sent to the kernel as they
// stand. The output configuration record (_DV_TX_GET_CHANNEL_CONFIG) and
// the embedded set-status record are the system controller's own
// (ScpDvCommands.h).

#include "Repository/Display/DviTiming.h"
#include "Repository/Display/HdmiInfoframeRecords.h"
#include "Repository/Video/CoreColorConversion.h"
#include "Repository/Video/CoreDataFormat.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvCommands.h"

#include <cstddef>
#include <cstdint>

class INotifyBuffersFunctor;
namespace SkelDrvProtocol_NS {
struct _BUFFER_INFO;
}

struct _DV_RX_CHANNEL_START_PARAM {
  uint32_t ChannelEnable_UL;       // always 1
  uint32_t Planar_UL;              // planar or semi-planar data format
  uint32_t PlanarMsbPadding_UL;
  uint32_t Padding_UL;             // no DV platform pads; the checks require 0
  uint32_t GraphicPadding_UL;
  uint32_t Reserved_UL;
  int32_t CscEnable_i;             // 1: the board converts the colour space
  uint32_t LowLatencyMode_UL;      // _CORE_LLM
  uint32_t ColorDepth_UL;          // _CORE_BITS_PER_COMPONENT
  uint32_t ColorSampling_UL;       // _CORE_SAMPLING
  uint32_t ColorSpace_UL;          // _CORE_COLOR_SPACE
  uint32_t DataFormat_UL;          // _CORE_DATA_FORMAT
  uint8_t DecimationNumerator_UB;
  uint8_t DecimationDenominator_UB;
  _CORE_CSC_MATRIX CscMatrix_X;
  _DV_RX_SET_CHANNEL_STATUS SetStatus_X; // vertical rate, active width, active height
  uint32_t NoPaddingBigEndian_UL;  // 1 for 4:2:2 10-bit unpadded big-endian (format 28)
};
static_assert(offsetof(_DV_RX_CHANNEL_START_PARAM, Padding_UL) == 12, "record layout");
static_assert(offsetof(_DV_RX_CHANNEL_START_PARAM, GraphicPadding_UL) == 16, "record layout");
static_assert(offsetof(_DV_RX_CHANNEL_START_PARAM, DataFormat_UL) == 44, "record layout");
static_assert(offsetof(_DV_RX_CHANNEL_START_PARAM, CscMatrix_X) == 52, "record layout");
static_assert(offsetof(_DV_RX_CHANNEL_START_PARAM, SetStatus_X) == 112, "record layout");
static_assert(offsetof(_DV_RX_CHANNEL_START_PARAM, NoPaddingBigEndian_UL) == 124, "record layout");

// The stop records are not read by any platform; they keep the calls' shape.
struct _DV_RX_CHANNEL_STOP_PARAM {
  uint32_t Reserved_UL;
};
struct _DV_TX_CHANNEL_STOP_PARAM {
  uint32_t Reserved_UL;
};

struct _DV_TX_CHANNEL_START_PARAM {
  uint32_t ChannelEnable_UL;
  uint32_t Video_UL;
  uint32_t Audio_UL;
  uint32_t Planar_UL;
  int32_t LowLatencyMode_i;
  uint32_t Preload_UL;
  uint32_t PaddingFlag_UL;         // always 0
  int32_t PaddingSize_i;           // pixels per line
  int32_t CscEnable_i;
  _CORE_CSC_MATRIX CscMatrix_X;
  uint32_t ColorSpace_UL;
  uint32_t ColorSampling_UL;
  uint32_t ColorDepth_UL;
  uint32_t FrameAccurate_UL;
  uint32_t BufferSize_UL;          // bytes of one frame buffer
  uint32_t NoPaddingBigEndian_UL;
  uint32_t KeyerEnabled_UL;
  uint32_t CommandBit13_UL;
  uint32_t DataFormat_UL;
  _DVI_TIMING Timing_X;
  uint32_t KeyerOutput_UL;
};
static_assert(offsetof(_DV_TX_CHANNEL_START_PARAM, PaddingFlag_UL) == 24, "record layout");
static_assert(offsetof(_DV_TX_CHANNEL_START_PARAM, PaddingSize_i) == 28, "record layout");
static_assert(offsetof(_DV_TX_CHANNEL_START_PARAM, CscMatrix_X) == 36, "record layout");
static_assert(offsetof(_DV_TX_CHANNEL_START_PARAM, ColorSpace_UL) == 96, "record layout");
static_assert(offsetof(_DV_TX_CHANNEL_START_PARAM, BufferSize_UL) == 112, "record layout");
static_assert(offsetof(_DV_TX_CHANNEL_START_PARAM, NoPaddingBigEndian_UL) == 116, "record layout");

// The receive side of a DV driver interface. Channel indexes are the
// device's receive channels; results are driver statuses. The operations
// keep the order in which every DV driver interface lays them out.
class IRxDvDrvIF {
public:
  virtual ~IRxDvDrvIF() = default;
  virtual uint32_t Dv_Rx_ReadEdid(uint8_t Channel_UB, uint8_t *pData_UB, uint32_t *pSize_UL) = 0;
  virtual uint32_t Dv_Rx_WriteEdid(uint8_t Channel_UB, const uint8_t *pData_UB, uint32_t Size_UL,
                                   INotifyBuffersFunctor *pNotifier_X) = 0;
  virtual uint32_t Dv_Channel_Rx_Start(uint8_t Channel_UB, const _DV_RX_CHANNEL_START_PARAM &Param_X) = 0;
  virtual uint32_t Dv_Channel_Rx_Stop(uint8_t Channel_UB, const _DV_RX_CHANNEL_STOP_PARAM &Param_X) = 0;
  virtual uint32_t Dv_Channel_Rx_GetStatus(uint8_t Channel_UB, _DV_RX_GET_CHANNEL_STATUS *pStatus_X) = 0;
  virtual uint32_t Dv_Channel_Rx_SetStatus(uint8_t Channel_UB, const _DV_RX_SET_CHANNEL_STATUS &Status_X) = 0;
  // Each output only when non-null.
  virtual uint32_t Dv_Channel_Rx_GetMode(uint8_t Channel_UB, uint8_t *pSignal_UB, uint32_t *pMode_UL) = 0;
  virtual uint32_t Dv_Channel_Rx_AudioStatus(uint8_t Channel_UB, _DV_RX_AUDIO_STATUS *pStatus_X) = 0;
  virtual uint32_t Dv_Channel_Rx_GetAudioInfoFrame(uint8_t Channel_UB, _DV_RX_AUDIO_INFOFRAME *pInfoFrame_X) = 0;
  virtual uint32_t Dv_Channel_Rx_SetHpdState(uint8_t Channel_UB, int32_t State_i) = 0;
  // The DV mode an input status shows: 0 DVI-D, 1 HDMI, 2 DisplayPort.
  virtual uint32_t Dv_GetDvMode(const _DV_RX_GET_CHANNEL_STATUS &Status_X) = 0;
  virtual uint32_t Dv_Rx_GetMaxEdidSize() = 0;
};

// The transmit side of a DV driver interface. Channel indexes are the
// device's transmit channels; results are driver statuses.
class ITxDvDrvIF {
public:
  virtual ~ITxDvDrvIF() = default;
  virtual uint32_t Dv_Tx_ReadEdid(uint8_t Channel_UB, uint8_t *pData_UB, uint32_t *pSize_UL) = 0;
  virtual uint32_t Dv_Channel_Tx_Start(uint8_t Channel_UB, const _DV_TX_CHANNEL_START_PARAM &Param_X) = 0;
  virtual uint32_t Dv_Channel_Tx_Stop(uint8_t Channel_UB, const _DV_TX_CHANNEL_STOP_PARAM &Param_X) = 0;
  virtual uint32_t Dv_Channel_Tx_GetStatus(uint8_t Channel_UB, _DV_TX_GET_CHANNEL_STATUS *pStatus_X) = 0;
  virtual uint32_t Dv_Channel_Tx_GetConfig(uint8_t Channel_UB, _DV_TX_GET_CHANNEL_CONFIG *pConfig_X) = 0;
  virtual uint32_t Dv_Channel_Tx_SetConfig(uint8_t Channel_UB, const _DV_TX_GET_CHANNEL_CONFIG &Config_X) = 0;
  virtual uint32_t Dv_Channel_Tx_Engage_Preload(uint8_t Channel_UB) = 0;
  // The audio byte count of a transmit buffer, into its buffer record when
  // one is given.
  virtual uint32_t Dv_Channel_Tx_Audio_SetByteCount(uint8_t Channel_UB, uint32_t Count_UL,
                                                    SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X) = 0;
  virtual uint32_t Dv_Tx_GetMaxEdidSize() = 0;
};

// The HDMI infoframes an input receives; *pValid_i 0 when it carries none.
class IRxDvHdmiDrvIF {
public:
  virtual ~IRxDvHdmiDrvIF() = default;
  virtual uint32_t DvHdmi_RxGetAviInfoframe(uint8_t Channel_UB, _DV_HDMI_AVI_INFOFRAME *pFrame_X, int *pValid_i) = 0;
  virtual uint32_t DvHdmi_RxGetHdrInfoframe(uint8_t Channel_UB, DV_HDMI_HDR_INFOFRAME *pFrame_X, int *pValid_i) = 0;
  virtual uint32_t DvHdmi_RxGetVendorInfoframe(uint8_t Channel_UB, DV_HDMI_VS_INFOFRAME *pFrame_X,
                                               int *pValid_i) = 0;
};
