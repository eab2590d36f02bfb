// The transmit side of the BrennA driver interface: the output's command
// words and enable nibble, its controller configuration and status, the
// sink's E-EDID, the audio byte count and the low-latency buffer filling.

#include "driver/Brenn/DrvIFBrenn/Boards/BrennA/BrennADrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/BufQueueSdiHelpers.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/StopSteps.h"

#include <cstring>

using namespace SkelDrvProtocol_NS;

namespace CBrennADrvIF_NS {

namespace {
constexpr uint32_t BAR1 = 1;
// Binary 1011, so bits 0, 1 and 3 of the four that each output has in the enable register. Output
// 1 shifts it by 4, which gives 0xB0; bit 2 of a group is neither set nor cleared here.
constexpr uint32_t TX_ENABLE_NIBBLE = 11;
constexpr uint32_t TXCMD_EXT_FRAME_ACCURATE = 1u << 0, TXCMD_EXT_DATA_BLOCK = 1u << 1;
// The partial-buffer type indexes that name no type.
constexpr uint32_t NO_RX_TYPE_INDEX = 9, NO_TX_TYPE_INDEX = 8;
} // namespace

// Numbers run from 0 to NbPhysicalTx_UB - 1. Start, stop and preload call this before they use n
// as a shift or as a register index.
uint32_t CBrennADrvIF::CheckTx(uint8_t n) const {
  ZEP_HELPER;
  if (n >= BoardInfo().NbPhysicalTx_UB) {
    ZEP_ERROR("Invalid Channel Index\n");
    return DRV_STS_BAD_ARG;
  }
  return DRV_STS_SUCCESS;
}

uint32_t CBrennADrvIF::Dv_Tx_ReadEdid(uint8_t n, uint8_t *pData_UB, uint32_t *pSize_UL) {
  return EdidStatus(mScp_X.Tx_ReadEdid(n, pData_UB, pSize_UL, Dv_Tx_GetMaxEdidSize()));
}
uint32_t CBrennADrvIF::Dv_Channel_Tx_GetStatus(uint8_t n, _DV_TX_GET_CHANNEL_STATUS *pStatus_X) {
  return mScp_X.Tx_GetChannelStatus(n, pStatus_X);
}
uint32_t CBrennADrvIF::Dv_Channel_Tx_GetConfig(uint8_t n, _DV_TX_GET_CHANNEL_CONFIG *pConfig_X) {
  return mScp_X.Tx_GetChannelConfig(n, pConfig_X);
}
uint32_t CBrennADrvIF::Dv_Channel_Tx_SetConfig(uint8_t n, const _DV_TX_GET_CHANNEL_CONFIG &Config_X) {
  return mScp_X.Tx_SetChannelConfig(n, Config_X);
}

// Collects the bits in a local word and stores it even when the result is 3, so a caller must test
// the status before using it. pCmd_UL must not be null. Enable, video, YUV and 4:2:2 give 1 | 2 |
// 0x400 = 0x403 before the depth field is added.
uint32_t CBrennADrvIF::FillTxCmd(const _DV_TX_CHANNEL_START_PARAM &P_X, uint32_t *pCmd_UL) {
  ZEP_OPERATION;
  uint32_t Status_UL = DRV_STS_SUCCESS;
  uint32_t Word_UL = 0;
  if (P_X.ChannelEnable_UL)
    Word_UL |= BRENNA_TXCMD_ENABLE;
  if (P_X.Video_UL)
    Word_UL |= BRENNA_TXCMD_VIDEO;
  if (P_X.Audio_UL)
    Word_UL |= BRENNA_TXCMD_AUDIO;
  if (P_X.Planar_UL)
    Word_UL |= BRENNA_TXCMD_PLANAR;
  if (P_X.Preload_UL)
    Word_UL |= BRENNA_TXCMD_PRELOAD;
  if (P_X.ColorSpace_UL == CORE_CS_RGB)
    Word_UL |= BRENNA_TXCMD_RGB;
  else if (P_X.ColorSpace_UL != CORE_CS_YUV)
    Status_UL = DRV_STS_BAD_ARG;
  switch (P_X.ColorSampling_UL) {
  case CORE_SAMPLING_4444: break;
  case CORE_SAMPLING_444: Word_UL |= 1u << 9; break;
  case CORE_SAMPLING_422: Word_UL |= 2u << 9; break;
  case CORE_SAMPLING_420: Word_UL |= 3u << 9; break;
  default: Status_UL = DRV_STS_BAD_ARG;
  }
  // The field has two bits, so the range is tested first: a depth of 0 would wrap in the
  // subtraction and set every bit from 7 up.
  if (P_X.ColorDepth_UL >= CORE_BPC_8 && P_X.ColorDepth_UL <= CORE_BPC_16)
    Word_UL |= (P_X.ColorDepth_UL - 1) << 7;
  else
    Status_UL = DRV_STS_BAD_ARG;
  if (P_X.NoPaddingBigEndian_UL)
    Word_UL |= BRENNA_TXCMD_NO_PADDING_BE;
  // Two bits hold modes 0 to 3. Mode 4 leaves the field 0 and is carried by the extension word
  // that Dv_Channel_Tx_Start builds.
  Word_UL |= (static_cast<uint32_t>(P_X.LowLatencyMode_i) & 3) << 13;
  if (P_X.PaddingFlag_UL)
    Word_UL |= BRENNA_TXCMD_PADDING_FLAG;
  DBG_DEBUG("Padding Size: %08xh", static_cast<uint32_t>(P_X.PaddingSize_i));
  // Five bits, 26 to 30, so sizes must stay within 0 to 31: a size of 16 gives 0x40000000.
  Word_UL |= (static_cast<uint32_t>(P_X.PaddingSize_i) & 0x1F) << 26;
  *pCmd_UL = Word_UL;
  return Status_UL;
}

// A start refused for its command word leaves the converter written before
// it; the next start writes it again.
uint32_t CBrennADrvIF::Dv_Channel_Tx_Start(uint8_t n, const _DV_TX_CHANNEL_START_PARAM &P_X) {
  ZEP_OPERATION;
  if (uint32_t Status_UL = CheckTx(n))
    return Status_UL;
  auto Failed = [](const char *pStep_c, uint32_t Status_UL) {
    ZEP_ERROR("%s failed!\n", pStep_c);
    return Status_UL;
  };
  // The output's converter (direction 1), not the input of the same number.
  if (P_X.CscEnable_i)
    if (uint32_t Status_UL = mCsc_X.ICscDrvIF_Configure(n, &P_X.CscMatrix_X, 1))
      return Failed("ICscDrvIF_Configure", Status_UL);
  uint32_t Cmd_UL = 0;
  // Comes before the first shadow register write, so a refused record changes neither the enable
  // bits nor the output's command word.
  if (FillTxCmd(P_X, &Cmd_UL) != DRV_STS_SUCCESS)
    return Failed("FillTxCmd", DRV_STS_BAD_ARG);
  const uint32_t Ext_UL =
      (P_X.FrameAccurate_UL ? TXCMD_EXT_FRAME_ACCURATE : 0) | (P_X.LowLatencyMode_i == 4 ? TXCMD_EXT_DATA_BLOCK : 0);
  uint32_t Value_UL = 0;
  // Each write runs only if the one before it succeeded. The command word, which holds the enable
  // bit, goes last, when buffer size and extension word are in place; moved up, it would enable
  // the channel with the values of an earlier run.
  uint32_t Status_UL = ShadowReg32_SetBit(BRENNA_SHADOW_TX_ENABLE, TX_ENABLE_NIBBLE << (4 * n), &Value_UL);
  if (Status_UL == DRV_STS_SUCCESS) {
    DBG_INFO("TX%d_BUFFER_SIZE:%08xh\n", static_cast<int>(n), P_X.BufferSize_UL);
    Status_UL = ShadowReg32_Set(GetTxCmdBufferSizeIdx(n), P_X.BufferSize_UL);
  }
  if (Status_UL == DRV_STS_SUCCESS) {
    DBG_INFO("TX%dCMD_EXT:%08xh\n", static_cast<int>(n), Ext_UL);
    Status_UL = ShadowReg32_Set(GetTxCmdExtIdx(n), Ext_UL);
  }
  if (Status_UL == DRV_STS_SUCCESS) {
    DBG_INFO("TX%dCMD:%08xh\n", static_cast<int>(n), Cmd_UL);
    Status_UL = ShadowReg32_Set(GetTxCmdIdx(n), Cmd_UL);
  }
  if (Status_UL != DRV_STS_SUCCESS)
    return Failed("SetTxMandatoryRegistersForTransmission", Status_UL);
  return DriverStatus();
}

uint32_t CBrennADrvIF::Dv_Channel_Tx_Stop(uint8_t n, const _DV_TX_CHANNEL_STOP_PARAM &) {
  ZEP_OPERATION;
  if (uint32_t Status_UL = CheckTx(n))
    return Status_UL;
  uint32_t Value_UL = 0;
  DrvIFCommon_NS::CStopSteps Step;
  // No step depends on the one before, so a refused write does not keep the rest from being
  // cleared. The extension word is left alone, since a start rewrites it whole.
  Step(ShadowReg32_ClrBit(BRENNA_SHADOW_TX_ENABLE, TX_ENABLE_NIBBLE << (4 * n), &Value_UL));
  Step(ShadowReg32_Set(GetTxCmdIdx(n), 0));
  Step(ShadowReg32_Set(GetTxCmdBufferSizeIdx(n), 0));
  // Back to 0, so that the next run does not inherit these counts.
  for (uint32_t Property_UL : {GetChnUnderrunCntPropertyIdx(0, n), GetChnDmaAbortedCntPropertyIdx(0, n),
                               GetChnDiscardedCntPropertyIdx(n)})
    Step(DriverProperty_SetValue(Property_UL, 0));
  Step(DriverProperty_ClrBit(GetChnStsPropertyIdx(0, n), 1));
  Step(DriverProperty_ClrBit(GetChnStsPropertyIdx(0, n), 2));
  return Step.Refused() ? Step.First() : DriverStatus();
}

uint32_t CBrennADrvIF::Dv_Channel_Tx_Engage_Preload(uint8_t n) {
  ZEP_OPERATION;
  if (uint32_t Status_UL = CheckTx(n))
    return Status_UL;
  uint32_t Value_UL = 0;
  // Setting one bit keeps the rest of the word that the start wrote; a plain write would drop the
  // enable bit. The trace below shows this bit, not the whole word.
  const uint32_t Status_UL = ShadowReg32_SetBit(GetTxCmdIdx(n), BRENNA_TXCMD_PRELOAD, &Value_UL);
  DBG_INFO("TX%dCMD: %08xh", static_cast<int>(n), BRENNA_TXCMD_PRELOAD);
  return Status_UL;
}

uint32_t CBrennADrvIF::SetTxAudioByteCountReg(uint8_t n, uint32_t Bytes_UL) {
  return n == 0 ? Register_Set(BAR1, BRENNA_REG_TX0_AUDIO_BYTES, Bytes_UL) : DRV_STS_SUCCESS;
}

uint32_t CBrennADrvIF::Dv_Channel_Tx_Audio_SetByteCount(uint8_t n, uint32_t Bytes_UL, _BUFFER_INFO *pInfo_X) {
  if (pInfo_X == nullptr)
    return SetTxAudioByteCountReg(n, Bytes_UL);
  // Word 127 begins at byte 508, so pInfo_X must point to at least 512 bytes.
  std::memcpy(reinterpret_cast<uint8_t *>(pInfo_X) + 4 * BRENNA_TX_AUDIO_BYTES_WORD, &Bytes_UL, 4);
  return DRV_STS_SUCCESS;
}

uint32_t CBrennADrvIF::GetBufferFilling(uint32_t DataType_UL, uint8_t n, uint32_t BufferId_UL, uint32_t *pFilling_UL,
                                        _BUFFER_INFO *pInfo_X) {
  if (pFilling_UL == nullptr)
    return DRV_STS_BAD_ARG;
  const uint32_t T_UL = RxPcieBridgeIndexToTypeIndex(Dv_GetChunkModeTypeIndex(1, DataType_UL));
  // Index 9 must stop here: with nine slots per channel, 9 on channel 0 would land on the first
  // slot of channel 1.
  if (T_UL == NO_RX_TYPE_INDEX)
    return DRV_STS_BAD_ARG;
  return RequestBufferFilling(n * 9u + (T_UL & 0x1FF), BufferId_UL, pFilling_UL, pInfo_X);
}

uint32_t CBrennADrvIF::SetBufferFilling(uint32_t DataType_UL, uint8_t n, uint32_t Value_UL, bool Last_B) {
  const uint32_t T_UL = TxPcieBridgeIndexToTypeIndex(Dv_GetChunkModeTypeIndex(1, DataType_UL));
  if (T_UL == NO_TX_TYPE_INDEX)
    return DRV_STS_BAD_ARG;
  // Eight slots per channel here, against nine in GetBufferFilling: channel 1 with type index 2
  // gives slot 10.
  return SendBufferFilling(n * 8u + T_UL, Value_UL, Last_B);
}

} // namespace CBrennADrvIF_NS
