#pragma once
// The driver interface of the BrennA boards (HDMI "zento-brenna-hmi" and
// DisplayPort "zento-brenna-dp"): the second family's base completed with
// the DV receive channels. Input status, E-EDID, hot plug and audio
// infoframes go to the variant's system controller (a CScpDvIF the variant
// owns); the capture path of an input is its RX command shadow register and
// its enable nibble in shadow register 2. The variants add the controller's
// interface-dependent calls and the DV mode of a status.
//
// Results are driver statuses (0 success, 3 bad argument). A start that
// fails half-way leaves what it wrote; the next start overwrites it and a
// stop clears the enable bits. Takes no lock: the board serialises
// controller work between processes with board mutex 2.

#include "driver/Brenn/DrvIFBrenn/BrennDrvIF.h"
#include "driver/Repository/DrvIF/Dv/DvChannelRecords.h"
#include "driver/Repository/DrvIF/Features/CscDrvIF.h"
#include "driver/Repository/DrvIF/Features/HpdDrvIF.h"
#include "driver/Repository/DrvIF/Features/TemperatureDrvIF.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpDvIF.h"
#include "driver/SkelDrv/DrvIFCommon/ClockReconstructionDrvIF.h"

#include <cstdint>

namespace CBrennADrvIF_NS {

inline constexpr uint32_t BRENNA_VERSION_WORD = 0x06020001;
inline constexpr uint32_t BRENNA_MAX_EDID_BYTES = 256;
inline constexpr uint32_t BRENNA_SHADOW_GCMD = 1;
inline constexpr uint32_t BRENNA_SHADOW_RX_ENABLE = 2;
// The parameters ROM (slot, then address; BAR 1) and the board's buffer
// memory: 512 MiB in two channel halves of 64 MiB buffers.
inline constexpr uint32_t BRENNA_REG_PARAM_ROM_A = 128;
inline constexpr uint32_t BRENNA_REG_PARAM_ROM_D = 136;
inline constexpr uint32_t BRENNA_MEMORY_BYTES = 0x20000000;
inline constexpr uint32_t BRENNA_BUFFER_STRIDE = 0x04000000;
inline constexpr uint32_t BRENNA_CHANNEL_SLOTS = 2;
inline constexpr uint32_t BRENNA_SHADOW_TX_ENABLE = 3;
// TX0's audio bytes when no buffer information carries them.
inline constexpr uint32_t BRENNA_REG_TX0_AUDIO_BYTES = 512;
// The buffer-information word carrying a TX buffer's audio bytes.
inline constexpr uint32_t BRENNA_TX_AUDIO_BYTES_WORD = 127;
inline constexpr uint32_t BRENNA_HPD_REQUEST = 0xc020db6a;
// The system controller's mailbox request and its two values.
inline constexpr ScpConstructorParamsIn BRENNA_SCP_PARAMS = {0xc43cdb67, 0, 1, 8, 0};

// RX command word bits.
enum BRENNA_RXCMD : uint32_t {
  BRENNA_RXCMD_ENABLE = 1u << 0,
  BRENNA_RXCMD_VIDEO = 1u << 1,
  BRENNA_RXCMD_AUDIO = 1u << 2,
  BRENNA_RXCMD_THUMBNAIL = 1u << 4,
  BRENNA_RXCMD_PLANAR = 1u << 6,
  BRENNA_RXCMD_RGB = 1u << 11,
  BRENNA_RXCMD_PADDING = 1u << 12,
  BRENNA_RXCMD_DECIMATION = 1u << 15,
  BRENNA_RXCMD_THUMBNAIL_RATIO = 3u << 24,
  BRENNA_RXCMD_NO_PADDING_BE = 1u << 26,
  BRENNA_RXCMD_RESERVED_FLAG = 1u << 27,
  BRENNA_RXCMD_DATA_BLOCK = 1u << 28,
  BRENNA_RXCMD_GRAPHIC_PADDING = 1u << 29,
};

// TX command word bits (colour depth 7-8, sampling 9-10, low latency 13-14,
// padding size 26-30 are fields).
enum BRENNA_TXCMD : uint32_t {
  BRENNA_TXCMD_ENABLE = 1u << 0,
  BRENNA_TXCMD_VIDEO = 1u << 1,
  BRENNA_TXCMD_AUDIO = 1u << 2,
  BRENNA_TXCMD_PLANAR = 1u << 5,
  BRENNA_TXCMD_PRELOAD = 1u << 6,
  BRENNA_TXCMD_RGB = 1u << 11,
  BRENNA_TXCMD_NO_PADDING_BE = 1u << 12,
  BRENNA_TXCMD_PADDING_FLAG = 1u << 25,
};

class CBrennADrvIF : public CBrennDrvIF_NS::CBrennDrvIF,
                     public IRxDvDrvIF,
                     public ITxDvDrvIF,
                     public CClockReconstructionDrvIF {
public:
  // The controller is the variant's and is only stored here until the
  // board is used.
  CBrennADrvIF(const BoardDescription &Board_X, const CDriverDescription &Driver_X, CScpDvIF &Scp_X);
  ~CBrennADrvIF() override;

  CScpDvIF &GetScpDv() { return mScp_X; }
  ICscDrvIF *GetICscDrvIF() { return &mCsc_X; }
  ITemperatureDrvIF *GetITemperatureDrvIF() { return &mTemperature_X; }
  IHpdDrvIF *GetIHpdDrvIF() { return &mHpd_X; }
  const CBrennDrvIF_NS::BOARD_INFO &BoardInfo() const { return *Board_GetInfo(); }
  // The board information record of the family base.
  const CBrennDrvIF_NS::BOARD_INFO *BoardBrennA_GetInfo() const { return Board_GetInfo(); }

  // ---- IRxDvDrvIF, in the order of the class's table ------------------------------------------
  // Dv_GetDvMode, the DV mode of an input status, is the variant's.
  uint32_t Dv_Rx_ReadEdid(uint8_t n, uint8_t *pData_UB, uint32_t *pSize_UL) override;
  uint32_t Dv_Rx_WriteEdid(uint8_t n, const uint8_t *pData_UB, uint32_t Size_UL,
                           INotifyBuffersFunctor *pNotifier_X) override;
  uint32_t Dv_Channel_Rx_Start(uint8_t n, const _DV_RX_CHANNEL_START_PARAM &Param_X) override;
  uint32_t Dv_Channel_Rx_Stop(uint8_t n, const _DV_RX_CHANNEL_STOP_PARAM &Param_X) override;
  uint32_t Dv_Channel_Rx_GetStatus(uint8_t n, _DV_RX_GET_CHANNEL_STATUS *pStatus_X) override;
  uint32_t Dv_Channel_Rx_SetStatus(uint8_t n, const _DV_RX_SET_CHANNEL_STATUS &Status_X) override;
  uint32_t Dv_Channel_Rx_GetMode(uint8_t n, uint8_t *pSignal_UB, uint32_t *pMode_UL) override;
  uint32_t Dv_Channel_Rx_AudioStatus(uint8_t n, _DV_RX_AUDIO_STATUS *pStatus_X) override;
  uint32_t Dv_Channel_Rx_GetAudioInfoFrame(uint8_t n, _DV_RX_AUDIO_INFOFRAME *pInfoFrame_X) override;
  uint32_t Dv_Channel_Rx_SetHpdState(uint8_t n, int32_t State_i) override;
  uint32_t Dv_Rx_GetMaxEdidSize() override { return BRENNA_MAX_EDID_BYTES; }
  // Flags 2 video, 4 audio, 8 thumbnail of a running input's command word.
  uint32_t Channel_DvRx_EnableDataType(uint8_t n, uint32_t Flags_UL);
  uint32_t Channel_DvRx_DisableDataType(uint8_t n, uint32_t Flags_UL);

  // True for a combination the capture path runs (with the reason in the
  // error text otherwise).
  static bool ParamsAreConsistent(const _DV_RX_CHANNEL_START_PARAM &Param_X);
  // ORs the record's bits into *pCmd_UL: 3 when a field has no bits (the
  // others are still set) or the combination is refused (nothing set).
  static uint32_t FillRxCmd(const _DV_RX_CHANNEL_START_PARAM &Param_X, uint32_t *pCmd_UL);

private:
  // The start's steps between its entry and exit traces.
  uint32_t RxStart(uint8_t n, const _DV_RX_CHANNEL_START_PARAM &Param_X);

public:
  // The parameter word of one on-board buffer; 0 for a null output.
  static int GetParamRomA(uint32_t Direction_UL, uint32_t Selector_UL, uint32_t DataType_UL, uint32_t Flags_UL,
                          uint32_t *pOut_UL);

  // ---- ITxDvDrvIF (BrennADrvIFTx.cpp), in the order of the class's table ---------------------
  // The E-EDID of the sink on output n.
  uint32_t Dv_Tx_ReadEdid(uint8_t n, uint8_t *pData_UB, uint32_t *pSize_UL) override;
  uint32_t Dv_Channel_Tx_Start(uint8_t n, const _DV_TX_CHANNEL_START_PARAM &Param_X) override;
  uint32_t Dv_Channel_Tx_Stop(uint8_t n, const _DV_TX_CHANNEL_STOP_PARAM &Param_X) override;
  uint32_t Dv_Channel_Tx_GetStatus(uint8_t n, _DV_TX_GET_CHANNEL_STATUS *pStatus_X) override;
  uint32_t Dv_Channel_Tx_GetConfig(uint8_t n, _DV_TX_GET_CHANNEL_CONFIG *pConfig_X) override;
  uint32_t Dv_Channel_Tx_SetConfig(uint8_t n, const _DV_TX_GET_CHANNEL_CONFIG &Config_X) override;
  uint32_t Dv_Channel_Tx_Engage_Preload(uint8_t n) override;
  // Into word 127 of the buffer information when given; else TX0's register
  // (other outputs have none: nothing is written).
  uint32_t Dv_Channel_Tx_Audio_SetByteCount(uint8_t n, uint32_t Bytes_UL,
                                            SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X) override;
  uint32_t Dv_Tx_GetMaxEdidSize() override { return BRENNA_MAX_EDID_BYTES; }
  // The status of the controller's last mailbox command (the variant's).
  virtual uint32_t ScpLastStatus() const = 0;
  uint32_t SetTxAudioByteCountReg(uint8_t n, uint32_t Bytes_UL);
  // The command word of a start record from 0: 3 for a colour space,
  // sampling or depth without bits (the others are still set).
  static uint32_t FillTxCmd(const _DV_TX_CHANNEL_START_PARAM &Param_X, uint32_t *pCmd_UL);
  // Data types 0 video, 1 audio, 2 thumbnail; 3 for a type without a
  // partial-buffer index.
  uint32_t GetBufferFilling(uint32_t DataType_UL, uint8_t n, uint32_t BufferId_UL, uint32_t *pFilling_UL,
                            SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X);
  uint32_t SetBufferFilling(uint32_t DataType_UL, uint8_t n, uint32_t Value_UL, bool Last_B);

private:
  uint32_t CheckRx(uint8_t n) const;
  uint32_t CheckTx(uint8_t n) const;
  uint32_t EdidStatus(uint32_t Status_UL) const;
  uint32_t ChangeDataType(uint8_t n, uint32_t Flags_UL, bool Enable_B);

  CScpDvIF &mScp_X;
  CCscDrvIF mCsc_X;
  CTemperatureDrvIF mTemperature_X;
  CHpdDrvIF mHpd_X;
};

} // namespace CBrennADrvIF_NS
