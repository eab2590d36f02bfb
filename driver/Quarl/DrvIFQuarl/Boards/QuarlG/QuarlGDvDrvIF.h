#pragma once
// The HDMI sub-interface of a QuarlG board, created when the driver reports
// HDMI channels. It turns the DV channel records into HDMI command words in
// the kernel's shadow registers (latched like the SDI words), keeps the
// per-channel driver properties in step, and forwards status, E-EDID,
// infoframe and hot-plug requests to the board's system controller. It also
// holds the DV buffer services: the parameter-ROM-A words of the on-board
// buffers, the audio byte count of a transmit buffer and the buffer filling
// of the data-block mode.
//
// On boards whose capability word (property 338) has bit 30 set, a channel
// index n of 1 or more addresses hardware channel n - 1 (GetShiftedChanIdx).
//
// Results are driver status codes. State: none of its own (channel state is
// in the kernel driver). Thread class: no lock; callers serialise (board
// mutexes). The controller's HDMI records stay behind this class, so the
// board code never meets the driver's own link-status layout.

#include "driver/Quarl/DrvIFQuarl/QuarlDrvIF.h"
#include "driver/Repository/DrvIF/Dv/DvChannelRecords.h"
#include "driver/Repository/DrvIF/Features/CscDrvIF.h"
#include "driver/Repository/DrvIF/Features/HpdDrvIF.h"
#include "driver/Repository/DrvIF/OnBoardAddresses/OnBoardAddresses.h"
#include "driver/SkelDrv/DrvIFCommon/BoardDescription.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvProtocol.h"

#include "Repository/Display/HdmiInfoframeRecords.h"

#include <cstdint>
#include <memory>

class CScpDvHdmiIF;
class CScpIF;
class INotifyBuffersFunctor;

namespace CQuarlGDrvIF_NS {

enum QUARLG_DV_SHADOW : uint32_t {
  QUARLG_SHADOW_HDMI_TX_CMD_0 = 65,
  QUARLG_SHADOW_HDMI_RX_CMD_0 = 64,
  QUARLG_SHADOW_HDMI_RX_CMD_1 = 66,
  QUARLG_SHADOW_HDMI_RX_CMD_2 = 67,
  QUARLG_SHADOW_HDMI_RX_CMD_3 = 68,
};
// The platform has no transmit buffer-size register: this index is all the
// buffer-size writes name, and they are skipped for it.
inline constexpr uint32_t QUARLG_NO_TX_BUFFER_SIZE_IDX = 0xFFFFFFFF;
// Capability-word bit of the DV channel-index shift.
inline constexpr uint32_t QUARLG_CAP_DV_INDEX_SHIFT = 1u << 30;
// Requests of the DV part.
inline constexpr uint32_t QUARLG_HPD_REQUEST = 0xC020DB6C;

class CQuarlGDvDrvIF final : public IRxDvDrvIF, public ITxDvDrvIF {
public:
  CQuarlGDvDrvIF(CSkelDrvIF *pDrvIF_X, const BoardDescription *pBoard_X, const CQuarlDrvIF_NS::BOARD_INFO *pInfo_X,
                 int StatusStructure_i);
  ~CQuarlGDvDrvIF() override;

  CScpIF &GetScp();
  IHpdDrvIF *GetIHpdDrvIF() { return mpHpd_X.get(); }
  ICscDrvIF *GetICscDrvIF() { return mpCsc_X.get(); }
  CScpDvHdmiIF *GetScpDvHdmiIF() { return mpScp_X.get(); }
  CCscDrvIF *GetCscDrvIF() { return mpCsc_X.get(); }

  // ---- Receive -------------------------------------------------------------------------------------
  // The receive operations in the order of the driver interface's table.
  uint32_t Dv_Rx_ReadEdid(uint8_t Channel_UB, uint8_t *pBuffer_UB, uint32_t *pSize_UL) override;
  uint32_t Dv_Rx_WriteEdid(uint8_t Channel_UB, const uint8_t *pData_UB, uint32_t Size_UL,
                           INotifyBuffersFunctor *pBuffers_X) override;
  uint32_t Dv_Channel_Rx_Start(uint8_t Channel_UB, const _DV_RX_CHANNEL_START_PARAM &Param_X) override;
  uint32_t Dv_Channel_Rx_Stop(uint8_t Channel_UB, const _DV_RX_CHANNEL_STOP_PARAM &Param_X) override;
  uint32_t Dv_Channel_Rx_GetStatus(uint8_t Channel_UB, _DV_RX_GET_CHANNEL_STATUS *pStatus_X) override;
  uint32_t Dv_Channel_Rx_SetStatus(uint8_t Channel_UB, const _DV_RX_SET_CHANNEL_STATUS &Status_X) override;
  // The locked flag as the interface's byte (the int form below).
  uint32_t Dv_Channel_Rx_GetMode(uint8_t Channel_UB, uint8_t *pSignal_UB, uint32_t *pMode_UL) override;
  // The controller answers no audio status: always its failure.
  uint32_t Dv_Channel_Rx_AudioStatus(uint8_t Channel_UB, _DV_RX_AUDIO_STATUS *pStatus_X) override;
  uint32_t Dv_Channel_Rx_GetAudioInfoFrame(uint8_t Channel_UB, _DV_RX_AUDIO_INFOFRAME *pInfoFrame_X) override;
  uint32_t Dv_Channel_Rx_SetHpdState(uint8_t Channel_UB, int State_i) override;
  // HDMI whatever the status.
  uint32_t Dv_GetDvMode(const _DV_RX_GET_CHANNEL_STATUS &) override { return 1; }
  uint32_t Dv_Rx_GetMaxEdidSize() override { return 512; }

  // The input's state property (the caller's index) takes the low-latency mode.
  uint32_t FillRxDriverProperties(uint8_t Channel_UB, const _DV_RX_CHANNEL_START_PARAM &Param_X);
  uint32_t FillRxCmd(const _DV_RX_CHANNEL_START_PARAM &Param_X, uint32_t *pCmd_UL);
  // Flags 0x2 video, 0x4 blanking, 0x8 thumbnail of a running input; no latch.
  uint32_t Channel_DvRx_EnableDataType(int Channel_i, uint32_t Flags_UL);
  uint32_t Channel_DvRx_DisableDataType(int Channel_i, uint32_t Flags_UL);
  uint32_t Dv_Channel_Rx_GetMode(uint8_t Channel_UB, int *pLocked_i, uint32_t *pMode_UL);
  uint32_t Dv_Channel_Rx_GetAviInfoframe(uint8_t Channel_UB, _DV_HDMI_AVI_INFOFRAME *pInfoFrame_X, int *pValid_i);
  uint32_t Dv_Channel_Rx_GetVsInfoframe(uint8_t Channel_UB, DV_HDMI_VS_INFOFRAME *pInfoFrame_X, int *pValid_i);
  uint32_t Dv_Channel_Rx_GetHdrInfoframe(uint8_t Channel_UB, DV_HDMI_HDR_INFOFRAME *pInfoFrame_X, int *pValid_i);
  uint32_t Dv_Channel_Rx_GetLinkStatus(uint8_t Channel_UB, _DV_HDMI_RX_GET_LINK_STATUS *pStatus_X);

  // ---- Indexing ------------------------------------------------------------------------------------
  static uint32_t RxPcieBridgeIndexToTypeIndex(uint32_t Index_UL) {
    return Index_UL >= 1 && Index_UL <= 5 ? Index_UL - 1 : 9;
  }
  uint8_t GetShiftedChanIdx(uint8_t Channel_UB) const;
  // Shadow index of an input's command word; QUARLG_NO_TX_BUFFER_SIZE_IDX on a bad index.
  uint32_t GetRxCmdIdx(uint8_t Channel_UB);
  uint32_t GetTxCmdIdx(uint8_t Channel_UB);
  uint32_t GetTxCmdBufferSizeIdx(uint8_t) const { return QUARLG_NO_TX_BUFFER_SIZE_IDX; }
  uint32_t LatchRTXCommands();

  // ---- Transmit --------------------------------------------------------------
  // The transmit operations in the order of the driver interface's table,
  // the property reload after them.
  uint32_t Dv_Tx_ReadEdid(uint8_t Channel_UB, uint8_t *pBuffer_UB, uint32_t *pSize_UL) override;
  uint32_t Dv_Channel_Tx_Start(uint8_t Channel_UB, const _DV_TX_CHANNEL_START_PARAM &Param_X) override;
  uint32_t Dv_Channel_Tx_Stop(uint8_t Channel_UB, const _DV_TX_CHANNEL_STOP_PARAM &Param_X) override;
  uint32_t Dv_Channel_Tx_GetStatus(uint8_t Channel_UB, _DV_TX_GET_CHANNEL_STATUS *pStatus_X) override;
  uint32_t Dv_Channel_Tx_GetConfig(uint8_t Channel_UB, _DV_TX_GET_CHANNEL_CONFIG *pConfig_X) override;
  uint32_t Dv_Channel_Tx_SetConfig(uint8_t Channel_UB, const _DV_TX_GET_CHANNEL_CONFIG &Config_X) override;
  uint32_t Dv_Channel_Tx_Engage_Preload(uint8_t Channel_UB) override;
  // Word 127 of the buffer record (when given) takes the count; 0.
  uint32_t Dv_Channel_Tx_Audio_SetByteCount(uint8_t Channel_UB, uint32_t Count_UL,
                                            SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X) override;
  uint32_t Dv_Tx_GetMaxEdidSize() override { return 256; }
  // Nothing to read beyond the board driver interface's properties: the
  // client's current status.
  virtual uint32_t Board_LoadDriverProperties() { return mpDrvIF_X->DriverStatus(); }
  uint32_t FillTxCmd(const _DV_TX_CHANNEL_START_PARAM &Param_X, uint32_t *pCmd_UL);
  uint32_t Dv_Tx_SetAviInfoframe(uint8_t Channel_UB, _DV_HDMI_AVI_INFOFRAME *pInfoFrame_X);
  uint32_t Dv_Tx_SetVsInfoframe(uint8_t Channel_UB, DV_HDMI_VS_INFOFRAME *pInfoFrame_X);
  uint32_t Dv_Tx_SetHdrInfoframe(uint8_t Channel_UB, DV_HDMI_HDR_INFOFRAME *pInfoFrame_X);
  bool IsTXKeyingReady(uint32_t);
  // Bound of the keyer wait of a start whose output the keyer drives.
  static constexpr uint32_t KEYER_READY_TIMEOUT_MS = 1000;

  // ---- Buffer services ------------------------------------------------------------------------------
  static bool GetParamRomA(CORE_CHANNEL_DIRECTION Direction_E, uint32_t Channel_UL, uint32_t DataType_UL,
                           uint32_t BufferIndex_UL, uint32_t *pOut_UL);
  bool MixedInterfacesGetParamRomA(CORE_CHANNEL_DIRECTION Direction_E, uint32_t Channel_UL, uint32_t DataType_UL,
                                   uint32_t BufferIndex_UL, uint32_t *pOut_UL);
  // Filling of a buffer of an input in data-block mode (chunk indexes 1 to 5
  // of the DV data types); the buffer record, when given, is refreshed.
  uint32_t GetBufferFilling(uint32_t DataType_UL, uint32_t Channel_UL, uint32_t BufferHandle_UL,
                            uint32_t *pFilling_UL, SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X);

  uint32_t Model() const { return mpInfo_X->BoardModel_UL; }
  uint32_t RxCount() const { return mpInfo_X->NbPhysicalRx_UB; }
  uint32_t TxCount() const { return mpInfo_X->NbPhysicalTx_UB; }

private:
  uint32_t RxInterruptBits(uint8_t Hardware_UB);
  // The receive start between its entry and exit trace lines.
  uint32_t RxStartSteps(uint8_t Channel_UB, const _DV_RX_CHANNEL_START_PARAM &Param_X);
  uint32_t SetRxMandatoryRegistersForReception(uint8_t Channel_UB, uint32_t Cmd_UL);
  uint32_t SetTxMandatoryRegistersForTransmission(uint8_t Channel_UB, uint32_t Cmd_UL, uint32_t,
                                                  uint32_t BufferSize_UL);
  uint32_t ChangeRxDataType(int Channel_i, uint32_t Flags_UL, bool Enable_B);

  CSkelDrvIF *mpDrvIF_X;
  const CQuarlDrvIF_NS::BOARD_INFO *mpInfo_X;
  std::unique_ptr<CScpDvHdmiIF> mpScp_X;
  std::unique_ptr<CHpdDrvIF> mpHpd_X;
  std::unique_ptr<CCscDrvIF> mpCsc_X;
};

} // namespace CQuarlGDrvIF_NS
