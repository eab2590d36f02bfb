#pragma once
// The driver interface of the HDMI variant of the QuarlF platform
// ("kavra-quarlf-hmi"): a QuarlF device whose receive channels from 4 up are
// HDMI inputs served by the on-board system controller (input n of the
// device is the controller's input n - 4). Every SDI operation of the QuarlF
// device stays available for the channels below 4. E-EDID, status,
// infoframes and hot plug go to the controller; the capture path of the one
// HDMI input the board programs (device channel 4) is its RX command word,
// its interrupt-mask bits and its channel-state properties.
//
// Results are driver statuses; the device-state ones win over a success.
// Takes no lock: the board holds named board mutex 2 around the controller
// calls that need it.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFDrvIF.h"
#include "driver/Repository/DrvIF/Dv/DvChannelRecords.h"
#include "driver/Repository/DrvIF/Features/CscDrvIF.h"
#include "driver/Repository/DrvIF/Features/LtcDrvIF.h"

#include <cstdint>
#include <memory>

// Kept out of this header: its link-status record is not the board layer's.
class CScpDvHdmiIF;

namespace CQuarlFHmiDrvIF_NS {

class CQuarlFHmiScp;

inline constexpr const char *QUARLF_HMI_DRIVER_NAME = "kavra-quarlf-hmi";
inline constexpr uint32_t QUARLF_HMI_MODEL_NUMBER = 10;
// The first device channel that is an HDMI input.
inline constexpr uint32_t QUARLF_HMI_FIRST_INPUT = 4;
inline constexpr uint32_t QUARLF_HMI_MAX_EDID_BYTES = 512;
// RX command word bits of an HDMI input.
enum QUARLF_HMI_RXCMD : uint32_t {
  QUARLF_HMI_RXCMD_ENABLE = 0x1,
  QUARLF_HMI_RXCMD_PLANAR = 0x10,
  QUARLF_HMI_RXCMD_DEPTH_MASK = 0x60,
  QUARLF_HMI_RXCMD_SAMPLING_MASK = 0x180,
  QUARLF_HMI_RXCMD_RGB = 0x200,
  QUARLF_HMI_RXCMD_GRAPHIC_PADDING = 0xC00,
  QUARLF_HMI_RXCMD_PLANAR_MSB = 0x1000,
  QUARLF_HMI_RXCMD_LOW_LATENCY_MASK = 0x6000,
  QUARLF_HMI_RXCMD_DECIMATION = 0x8000,
};
// Channel-state properties of a receive channel: + n.
inline constexpr uint32_t QUARLF_HMI_PROP_RX_STATUS_0 = 113;
inline constexpr uint32_t QUARLF_HMI_PROP_RX_STATE_0 = 149;

class CQuarlFHmiDrvIF : public CQuarlFDrvIF_NS::CQuarlFDrvIF, public IRxDvDrvIF, public IRxDvHdmiDrvIF {
public:
  explicit CQuarlFHmiDrvIF(const BoardDescription &Board_X);
  ~CQuarlFHmiDrvIF() override;

  static CDriverDescription DriverDescription();
  // Number of "kavra-quarlf-hmi" device nodes.
  static uint32_t GetNbBoard();

  ICscDrvIF *GetICscDrvIF() { return &mCsc_X; }
  // Decodes the LTC a DV set carries in its driver words 1 (low), 2 (high)
  // and 3 (information byte), where the kernel driver's board object writes
  // them (kernel/core/QuarlBufferInfo.h).
  ILtcDrvIF *GetILtcDrvIF() { return &mLtc_X; }
  CScpDvHdmiIF &GetScpDvHdmi();

  // ---- IRxDvDrvIF: channels below 4 answer 3 for the controller calls ---------------------
  uint32_t Dv_Rx_GetMaxEdidSize() override { return QUARLF_HMI_MAX_EDID_BYTES; }
  uint32_t Dv_Rx_ReadEdid(uint8_t n, uint8_t *pData_UB, uint32_t *pSize_UL) override;
  // Hot plug low, write, verification, hot plug high.
  uint32_t Dv_Rx_WriteEdid(uint8_t n, const uint8_t *pData_UB, uint32_t Size_UL,
                           INotifyBuffersFunctor *pNotifier_X) override;
  uint32_t Dv_Channel_Rx_GetStatus(uint8_t n, _DV_RX_GET_CHANNEL_STATUS *pStatus_X) override;
  uint32_t Dv_Channel_Rx_SetStatus(uint8_t n, const _DV_RX_SET_CHANNEL_STATUS &Status_X) override;
  uint32_t Dv_Channel_Rx_SetHpdState(uint8_t n, int32_t State_i) override;
  uint32_t Dv_Channel_Rx_GetMode(uint8_t n, uint8_t *pSignal_UB, uint32_t *pMode_UL) override;
  uint32_t Dv_Channel_Rx_Start(uint8_t n, const _DV_RX_CHANNEL_START_PARAM &Param_X) override;
  uint32_t Dv_Channel_Rx_Stop(uint8_t n, const _DV_RX_CHANNEL_STOP_PARAM &Param_X) override;
  uint32_t Dv_Channel_Rx_GetAudioInfoFrame(uint8_t n, _DV_RX_AUDIO_INFOFRAME *pInfoFrame_X) override;
  // The controller has no audio-status command: its "not implemented" (5)
  // is passed on.
  uint32_t Dv_Channel_Rx_AudioStatus(uint8_t n, _DV_RX_AUDIO_STATUS *pStatus_X) override;

  // ---- IRxDvHdmiDrvIF -----------------------------------------------------------------------------
  uint32_t DvHdmi_RxGetAviInfoframe(uint8_t n, _DV_HDMI_AVI_INFOFRAME *pFrame_X, int *pValid_i) override;
  uint32_t DvHdmi_RxGetHdrInfoframe(uint8_t n, DV_HDMI_HDR_INFOFRAME *pFrame_X, int *pValid_i) override;
  uint32_t DvHdmi_RxGetVendorInfoframe(uint8_t n, DV_HDMI_VS_INFOFRAME *pFrame_X, int *pValid_i) override;

  // The HDMI-mode bit of a status record (bit 3 of its scan flags).
  uint32_t Dv_GetDvMode(const _DV_RX_GET_CHANNEL_STATUS &Status_X) override;
  // Data-type bits 0x2, 0x4, 0x8 of a running input's command word.
  uint32_t Channel_DvRx_EnableDataType(uint8_t n, uint32_t Mask_UL);
  uint32_t Channel_DvRx_DisableDataType(uint8_t n, uint32_t Mask_UL);

  // 1 for a format combination the capture path supports, else 0 with the
  // reason in the error text.
  static uint32_t ParamsAreConsistent(const _DV_RX_CHANNEL_START_PARAM &Param_X);
  // The parameter-ROM address of a DV buffer; 0 for a null output or a
  // combination without one.
  static int GetParamRomA(uint32_t Direction_UL, uint32_t Channel_UL, uint32_t Type_UL, uint32_t Extra_UL,
                          uint32_t *pAddress_UL);
  // The shadow register of an input's RX command word; 0xFFFFFFFF (with a
  // message) for an input without one.
  static uint32_t GetRxCmdIdx(uint32_t n);
  // ORs the record's command bits into *pCmd_UL; 0 for an unsupported field.
  static int FillRxCmd(const _DV_RX_CHANNEL_START_PARAM &Param_X, uint32_t *pCmd_UL);

private:
  // 3 (and nothing sent) for a channel without a controller input.
  static bool IsInput(uint8_t n) { return n >= QUARLF_HMI_FIRST_INPUT; }
  static uint8_t Input(uint8_t n) { return static_cast<uint8_t>(n - QUARLF_HMI_FIRST_INPUT); }
  // 3 with "Invalid Channel Index" for a channel the capture path does not
  // have (beyond the physical count, or without a command register).
  uint32_t CheckCaptureChannel(uint8_t n);
  uint32_t FillRxDriverProperties(uint8_t n, const _DV_RX_CHANNEL_START_PARAM &Param_X);
  uint32_t SetRxMandatoryRegistersForReception(uint8_t n, uint32_t Cmd_UL);
  uint32_t ChangeDataType(uint8_t n, uint32_t Mask_UL, bool Enable_B);

  // A controller command answered "busy" (9) is a failure of the command
  // layer like any other: the status is read from the controller object.
  uint32_t EdidStatus(uint32_t Status_UL) const;

  std::unique_ptr<CQuarlFHmiScp> mpScpDvHdmi_X;
  CCscDrvIF mCsc_X;
  CLtcDrvIF mLtc_X;
};

} // namespace CQuarlFHmiDrvIF_NS
