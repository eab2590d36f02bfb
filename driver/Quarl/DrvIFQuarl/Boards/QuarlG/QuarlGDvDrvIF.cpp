/*
 * Runs the HDMI receive and transmit channels of a board. Starting a channel configures the colour
 * conversion if asked, builds a command word from the start parameters, enables the channel's
 * interrupt bits, stores the word in a shadow register and pulses a latch bit; stopping clears the
 * same registers and then the driver's channel status. Signal status, infoframes, EDID and
 * hot-plug requests are passed on to the system controller. Two numberings meet here: driver
 * properties go by the caller's channel, while the controller and the registers go by an index
 * that may be one lower.
 */
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDvDrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/CoreLowLatency.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrv_RegistersMap.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpDvHdmiIF.h"
#include "driver/SkelDrv/DrvIFCommon/BufQueueSdiHelpers.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

#include <chrono>
#include <cstring>
#include <thread>

// Every line of the DV driver interface, its traces too, names the
// interface's source.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "CQuarlGDvDrvIF"

using namespace SkelDrvProtocol_NS;

namespace CQuarlGDrvIF_NS {

namespace {

constexpr const char *SOURCE = "CQuarlGDvDrvIF";
// Shadow-register indices: the board command word with the latch bit, then the receive and the
// transmit interrupt words.
constexpr uint32_t SHADOW_GCMD = 1, SHADOW_SR_RX = 2, SHADOW_SR_TX = 4;
constexpr uint32_t LATCH_BIT = 0x4;
// No packing code comes near this value (the highest is 22), so it can mark a format without a
// code.
constexpr uint32_t BAD_FORMAT = 0xFFFFFFFF;
constexpr uint32_t TX_INTERRUPT_BITS_0 = 0xA0;
constexpr uint32_t TX_KEYING_READY_OFFSET = 0x210;
constexpr uint32_t PLANAR_BIT = 0x800;

// Packing code of the receive command word by core data format.
uint32_t RxPackingCode(uint32_t Format_UL) {
  // Several core formats share one code, for example 5 and 9 both give 4. This table and the
  // transmit one differ: 6, 18 and 30 are accepted here only, 33 there only, so a new format must
  // be considered for each.
  switch (Format_UL) {
  case 0: case 20: return 0;
  case 2: case 21: return 1;
  case 1: return 2;
  case 3: return 3;
  case 5: case 9: return 4;
  case 4: case 8: return 6;
  case 6: case 32: return 7;
  case 11: case 12: case 30: return 8;
  case 14: case 16: return 9;
  case 13: case 15: return 11;
  case 26: case 27: return 12;
  case 22: case 24: return 13;
  case 23: case 25: return 15;
  case 18: return 16;
  case 17: return 20;
  case 10: case 19: return 22;
  default: return BAD_FORMAT;
  }
}

// Packing code of the transmit command word; format 34 is placed apart.
uint32_t TxPackingCode(uint32_t Format_UL) {
  switch (Format_UL) {
  case 0: case 20: return 0;
  case 2: case 21: return 1;
  case 1: return 2;
  case 3: return 3;
  case 5: case 9: return 4;
  case 33: return 5;
  case 4: case 8: return 6;
  case 32: return 7;
  case 11: case 12: return 8;
  case 14: case 16: return 9;
  case 13: case 15: return 11;
  case 26: case 27: return 12;
  case 22: case 24: return 13;
  case 23: case 25: return 15;
  case 17: return 20;
  case 10: case 19: return 22;
  default: return BAD_FORMAT;
  }
}

} // namespace

CQuarlGDvDrvIF::CQuarlGDvDrvIF(CSkelDrvIF *pDrvIF_X, const BoardDescription *, const CQuarlDrvIF_NS::BOARD_INFO *pInfo_X,
                               int StatusStructure_i)
    : mpDrvIF_X(pDrvIF_X), mpInfo_X(pInfo_X) {
  // The driver interface and the board information are kept as plain pointers and used by later
  // calls, so both must outlive this object. The last address is 0 when the board has no status
  // structure.
  mpScp_X = std::make_unique<CScpDvHdmiIF>(
      pDrvIF_X, ScpConstructorParamsIn{0xC43CDB67, 0, 1, 1, StatusStructure_i ? 0xC00CDB69u : 0u});
  mpHpd_X = std::make_unique<CHpdDrvIF>(*pDrvIF_X, QUARLG_HPD_REQUEST);
  // The model decides which column of the register map the two colour-conversion handles come
  // from, so the board information must be filled in before this object is built.
  const uint32_t M = Model();
  _MM32_REGISTER *pData_X = QUARLG_REGISTER(*pDrvIF_X, M, HDMI_VIDEO_PROCESS_CSC_PARAM_DATA);
  _MM32_REGISTER *pAddress_X = QUARLG_REGISTER(*pDrvIF_X, M, HDMI_VIDEO_PROCESS_CSC_PARAM_ADDR);
  mpCsc_X = std::make_unique<CCscDrvIF>(*pDrvIF_X, pAddress_X, pData_X);
}

CQuarlGDvDrvIF::~CQuarlGDvDrvIF() = default;

CScpIF &CQuarlGDvDrvIF::GetScp() { return *mpScp_X; }

uint8_t CQuarlGDvDrvIF::GetShiftedChanIdx(uint8_t Channel_UB) const {
  // With the capability, channels 0, 1, 2, 3 become 0, 0, 1, 2; without it they stay as they are.
  // Channel 0 is excluded because subtracting would wrap to 255. Applying the shift twice moves an
  // index twice (2, 1, 0), so keep track of which numbering a variable holds.
  if (Channel_UB != 0 && (mpInfo_X->FamilyFeatures_UL & QUARLG_CAP_DV_INDEX_SHIFT) != 0)
    return static_cast<uint8_t>(Channel_UB - 1);
  return Channel_UB;
}

uint32_t CQuarlGDvDrvIF::GetRxCmdIdx(uint8_t Channel_UB) {
  ZEP_OPERATION;
  // Four command registers exist, so an index must be below both the receiver count and 4. Despite
  // its name, the no-buffer-size constant is the general answer for no such register, and callers
  // must test for it before using the result as a shadow index.
  static constexpr uint32_t INDEX[4] = {QUARLG_SHADOW_HDMI_RX_CMD_0, QUARLG_SHADOW_HDMI_RX_CMD_1,
                                        QUARLG_SHADOW_HDMI_RX_CMD_2, QUARLG_SHADOW_HDMI_RX_CMD_3};
  if (Channel_UB == 0 && RxCount() != 0)
    return INDEX[0];
  if (Channel_UB != 0) {
    const uint8_t s = GetShiftedChanIdx(Channel_UB);
    if (s < RxCount()) {
      if (s < 4)
        return INDEX[s];
      ZEP_ERROR_AS(SOURCE, "Unsupported RX index (%08xh)\n", s);
      return QUARLG_NO_TX_BUFFER_SIZE_IDX;
    }
  }
  ZEP_ERROR_AS(SOURCE, "Invalid Channel Index\n");
  return QUARLG_NO_TX_BUFFER_SIZE_IDX;
}

uint32_t CQuarlGDvDrvIF::GetTxCmdIdx(uint8_t Channel_UB) {
  ZEP_OPERATION;
  // There is a single transmit command register. Channel 0 reaches it, and so does channel 1 on a
  // board with the index shift; another channel gets the no-register value.
  const uint8_t s = GetShiftedChanIdx(Channel_UB);
  if (Channel_UB == 0 || s == 0)
    return QUARLG_SHADOW_HDMI_TX_CMD_0;
  ZEP_ERROR_AS(SOURCE, "Unsupported channel index (%08xh)\n", s);
  return QUARLG_NO_TX_BUFFER_SIZE_IDX;
}

uint32_t CQuarlGDvDrvIF::LatchRTXCommands() {
  // The latch is a pulse on bit 2 of the board command word: raised, then lowered for the next
  // use. It follows the writes of the command words in the start and stop methods. When raising
  // fails, lowering is not tried.
  uint32_t Status_UL = mpDrvIF_X->ShadowReg32_SetBit(SHADOW_GCMD, LATCH_BIT, nullptr);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  return mpDrvIF_X->ShadowReg32_ClrBit(SHADOW_GCMD, LATCH_BIT, nullptr);
}

// ---- Receive ------------------------------------------------------------------------------------
uint32_t CQuarlGDvDrvIF::RxInterruptBits(uint8_t Hardware_UB) {
  // Input 0 takes its two bits from the register map; inputs 1 to 3 use the same pattern moved up
  // by four bits each time. An unknown input gives 0, which makes the set and clear calls name no
  // bit.
  switch (Hardware_UB) {
  case 0:
    return QUARLG_MASK(Model(), BRD_SR_RX_RX0_HDMI_BUFFER_RDY) | QUARLG_MASK(Model(), BRD_SR_RX_RX0_HDMI_OVERRUN);
  case 1: return 0xA0;
  case 2: return 0xA00;
  case 3: return 0xA000;
  default: return 0;
  }
}

uint32_t CQuarlGDvDrvIF::FillRxCmd(const _DV_RX_CHANNEL_START_PARAM &P, uint32_t *pCmd_UL) {
  ZEP_OPERATION;
  const uint32_t M = Model();
  // Bits are only added to the word passed in, never removed, so enables that were already there
  // survive. For the same reason the packing field should arrive empty, as Dv_Channel_Rx_Stop
  // leaves it by writing 0.
  if (P.ChannelEnable_UL)
    *pCmd_UL |= QUARLG_MASK(M, HDMI_RX_CMD_CHANNEL_ENABLE) | QUARLG_MASK(M, HDMI_RX_CMD_FRAME_ENABLE);
  if (P.CscEnable_i)
    *pCmd_UL |= QUARLG_MASK(M, HDMI_RX_CMD_CSC_ENABLE);
  if (P.LowLatencyMode_UL == CORE_LLM_HALF_FRAME)
    *pCmd_UL |= QUARLG_MASK(M, HDMI_RX_CMD_FIELD_MODE);
  if (P.Planar_UL)
    *pCmd_UL |= PLANAR_BIT;
  // The format is checked last, so on a refusal the word already carries the flags above; the
  // caller must drop it, as RxStartSteps does.
  const uint32_t Code_UL = RxPackingCode(P.DataFormat_UL);
  if (Code_UL == BAD_FORMAT) {
    ZEP_ERROR_AS(SOURCE, "Invalid data format\n");
    return DRV_STS_BAD_ARG;
  }
  *pCmd_UL |= QUARLG_PUT_FIELD(M, HDMI_RX_CMD_PACKING_MODE, Code_UL);
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlGDvDrvIF::SetRxMandatoryRegistersForReception(uint8_t Channel_UB, uint32_t Cmd_UL) {
  ZEP_OPERATION;
  const uint8_t t = GetShiftedChanIdx(Channel_UB);
  // The interrupt bits are in place before the command word that enables the channel is stored.
  uint32_t Status_UL = mpDrvIF_X->ShadowReg32_SetBit(SHADOW_SR_RX, RxInterruptBits(t), nullptr);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  DBG_INFO("RX%dCMD:%08xh\n", t, Cmd_UL);
  const uint32_t Index_UL = GetRxCmdIdx(t);
  if (Index_UL == QUARLG_NO_TX_BUFFER_SIZE_IDX)
    return DRV_STS_BAD_ARG;
  return mpDrvIF_X->ShadowReg32_Set(Index_UL, Cmd_UL);
}

uint32_t CQuarlGDvDrvIF::FillRxDriverProperties(uint8_t Channel_UB, const _DV_RX_CHANNEL_START_PARAM &Param_X) {
  // The property goes by the caller's channel, not the shifted index, because the driver keeps its
  // state per channel. The argument 1 selects receive, and only the low four bits of the mode are
  // stored.
  return mpDrvIF_X->DriverProperty_SetValue(CStreamDrvIF::GetChnStatePropertyIdx(1, Channel_UB),
                                            Param_X.LowLatencyMode_UL & 0xF);
}

uint32_t CQuarlGDvDrvIF::Dv_Channel_Rx_Start(uint8_t Channel_UB, const _DV_RX_CHANNEL_START_PARAM &Param_X) {
  ZEP_OPERATION;
  DBG_ENTER("");
  // The steps live in a separate method so that the exit trace is written on every return path,
  // the early failures included.
  const uint32_t Status_UL = RxStartSteps(Channel_UB, Param_X);
  DBG_EXIT("");
  return Status_UL;
}

uint32_t CQuarlGDvDrvIF::RxStartSteps(uint8_t Channel_UB, const _DV_RX_CHANNEL_START_PARAM &Param_X) {
  ZEP_HELPER;
  const uint8_t s = GetShiftedChanIdx(Channel_UB);
  if (Channel_UB >= RxCount()) {
    ZEP_ERROR_AS(SOURCE, "Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  // The low-latency mode is given to the driver before the hardware is touched, so a refusal here
  // leaves the registers unchanged.
  uint32_t Status_UL = FillRxDriverProperties(Channel_UB, Param_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS(SOURCE, "%s failed!\n", "FillRxDriverProperties");
    return Status_UL;
  }
  if (Param_X.CscEnable_i) {
    // The conversion matrix is loaded before the command word switches the conversion on. The last
    // argument is 0 for receive and 1 for transmit.
    Status_UL = mpCsc_X->ICscDrvIF_Configure(s, &Param_X.CscMatrix_X, 0);
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR_AS(SOURCE, "%s failed!\n", "ICscDrvIF_Configure");
      return Status_UL;
    }
  }
  const uint32_t Index_UL = GetRxCmdIdx(s);
  if (Index_UL == QUARLG_NO_TX_BUFFER_SIZE_IDX)
    return DRV_STS_BAD_ARG;
  // The current word is read and extended, not rebuilt from zero, which keeps data-type enables
  // set earlier through ChangeRxDataType. The transmit side starts from zero instead.
  uint32_t Cmd_UL = 0;
  Status_UL = mpDrvIF_X->ShadowReg32_Get(Index_UL, &Cmd_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  Status_UL = FillRxCmd(Param_X, &Cmd_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS(SOURCE, "%s failed!\n", "FillRxCmd");
    return Status_UL;
  }
  Status_UL = SetRxMandatoryRegistersForReception(s, Cmd_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS(SOURCE, "%s failed!\n", "SetRxMandatoryRegistersForReception");
    return Status_UL;
  }
  // The latch comes after the interrupt and command words are stored. A failure here leaves both
  // in place, as nothing is rolled back.
  Status_UL = LatchRTXCommands();
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS(SOURCE, "%s failed!\n", "LatchRTXCommands");
    return Status_UL;
  }
  return mpDrvIF_X->DriverStatus();
}

uint32_t CQuarlGDvDrvIF::Dv_Channel_Rx_Stop(uint8_t Channel_UB, const _DV_RX_CHANNEL_STOP_PARAM &) {
  ZEP_OPERATION;
  const uint8_t s = Channel_UB == 0 ? 0 : GetShiftedChanIdx(Channel_UB);
  if (s >= RxCount()) {
    ZEP_ERROR_AS(SOURCE, "Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  const uint32_t Index_UL = GetRxCmdIdx(s);
  if (Index_UL == QUARLG_NO_TX_BUFFER_SIZE_IDX)
    return DRV_STS_BAD_ARG;
  // Each step is carried out whatever the earlier ones returned, and the first refusal is reported
  // at the end. Returning early would leave later parts of the channel running.
  CQuarlDrvIF_NS::CStopSteps Step;
  Step(mpDrvIF_X->ShadowReg32_ClrBit(SHADOW_SR_RX, RxInterruptBits(s), nullptr));
  // Writing 0 drops the whole word, the data-type enables included, so they must be enabled again
  // for the next reception.
  Step(mpDrvIF_X->ShadowReg32_Set(Index_UL, 0));
  // Unlike in the transmit stop, a refused latch counts as a failed step here.
  Step(LatchRTXCommands());
  // The driver keeps the status of the channel (what the stream reads), not
  // of the controller's input: with the index shift the input's would be
  // the SDI receiver's channel.
  Step(mpDrvIF_X->DriverProperty_ClrBit(CStreamDrvIF::GetChnStsPropertyIdx(1, Channel_UB), 0x1));
  uint32_t Status_UL = Step.First();
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  return mpDrvIF_X->DriverStatus();
}

uint32_t CQuarlGDvDrvIF::ChangeRxDataType(int Channel_i, uint32_t Flags_UL, bool Enable_B) {
  ZEP_HELPER;
  // The channel is signed, so negative values are refused before the cast to an unsigned type.
  if (Channel_i < 0 || static_cast<uint32_t>(Channel_i) >= RxCount()) {
    ZEP_ERROR_AS(SOURCE, "Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  const uint32_t Index_UL = GetRxCmdIdx(static_cast<uint8_t>(Channel_i));
  if (Index_UL == QUARLG_NO_TX_BUFFER_SIZE_IDX)
    return DRV_STS_BAD_ARG;
  const uint32_t M = Model();
  // Each row pairs a caller's flag with the model's register mask. Flags of 0xA change video (0x2)
  // and thumbnail (0x8) and leave blanking alone; bits outside the three flags are ignored.
  const uint32_t BITS[3][2] = {{0x2, QUARLG_MASK(M, HDMI_RX_CMD_VIDEO_ENABLE)},
                               {0x4, QUARLG_MASK(M, HDMI_RX_CMD_BLANKING_ENABLE)},
                               {0x8, QUARLG_MASK(M, HDMI_RX_CMD_THUMBNAIL_ENABLE)}};
  for (const auto &Bit_X : BITS) {
    if ((Flags_UL & Bit_X[0]) == 0)
      continue;
    const uint32_t Status_UL = Enable_B ? mpDrvIF_X->ShadowReg32_SetBit(Index_UL, Bit_X[1], nullptr)
                                        : mpDrvIF_X->ShadowReg32_ClrBit(Index_UL, Bit_X[1], nullptr);
    // A refusal ends the loop, but the bits already changed stay changed. The latch is not pulsed
    // by this method.
    if (Status_UL != DRV_STS_SUCCESS)
      return Status_UL;
  }
  return mpDrvIF_X->DriverStatus();
}
uint32_t CQuarlGDvDrvIF::Channel_DvRx_EnableDataType(int Channel_i, uint32_t Flags_UL) {
  ZEP_OPERATION;
  return ChangeRxDataType(Channel_i, Flags_UL, true);
}
uint32_t CQuarlGDvDrvIF::Channel_DvRx_DisableDataType(int Channel_i, uint32_t Flags_UL) {
  ZEP_OPERATION;
  return ChangeRxDataType(Channel_i, Flags_UL, false);
}

uint32_t CQuarlGDvDrvIF::Dv_Channel_Rx_GetStatus(uint8_t Channel_UB, _DV_RX_GET_CHANNEL_STATUS *pStatus_X) {
  // The controller numbers its own inputs, so this call and the similar ones below translate the
  // channel and otherwise hand the arguments on. Their status is the controller's.
  return mpScp_X->Rx_GetChannelStatus(GetShiftedChanIdx(Channel_UB), pStatus_X);
}
uint32_t CQuarlGDvDrvIF::Dv_Channel_Rx_SetStatus(uint8_t Channel_UB, const _DV_RX_SET_CHANNEL_STATUS &Status_X) {
  return mpScp_X->Rx_SetChannelStatus(GetShiftedChanIdx(Channel_UB), Status_X);
}
uint32_t CQuarlGDvDrvIF::Dv_Channel_Rx_SetHpdState(uint8_t Channel_UB, int State_i) {
  return mpScp_X->SetHpdState(GetShiftedChanIdx(Channel_UB), State_i);
}
uint32_t CQuarlGDvDrvIF::Dv_Channel_Rx_GetAviInfoframe(uint8_t Channel_UB, _DV_HDMI_AVI_INFOFRAME *pInfoFrame_X,
                                                       int *pValid_i) {
  return mpScp_X->RxGetAviInfoframe(GetShiftedChanIdx(Channel_UB), pInfoFrame_X, pValid_i);
}
uint32_t CQuarlGDvDrvIF::Dv_Channel_Rx_GetVsInfoframe(uint8_t Channel_UB, DV_HDMI_VS_INFOFRAME *pInfoFrame_X,
                                                      int *pValid_i) {
  return mpScp_X->RxGetVendorSpecificInfoframe(GetShiftedChanIdx(Channel_UB), pInfoFrame_X, pValid_i);
}
uint32_t CQuarlGDvDrvIF::Dv_Channel_Rx_GetHdrInfoframe(uint8_t Channel_UB, DV_HDMI_HDR_INFOFRAME *pInfoFrame_X,
                                                       int *pValid_i) {
  return mpScp_X->RxGetHdrInfoframe(GetShiftedChanIdx(Channel_UB), pInfoFrame_X, pValid_i);
}
uint32_t CQuarlGDvDrvIF::Dv_Channel_Rx_GetLinkStatus(uint8_t Channel_UB, _DV_HDMI_RX_GET_LINK_STATUS *pStatus_X) {
  // Null is refused here, before the controller is asked.
  if (pStatus_X == nullptr)
    return DRV_STS_BAD_ARG;
  // The controller's reading writes the record only when it succeeds.
  return mpScp_X->RxGetLinkStatus(GetShiftedChanIdx(Channel_UB), pStatus_X);
}

uint32_t CQuarlGDvDrvIF::Dv_Channel_Rx_AudioStatus(uint8_t Channel_UB, _DV_RX_AUDIO_STATUS *pStatus_X) {
  return mpScp_X->Rx_GetAudioStatus(GetShiftedChanIdx(Channel_UB), pStatus_X);
}
uint32_t CQuarlGDvDrvIF::Dv_Channel_Rx_GetAudioInfoFrame(uint8_t Channel_UB, _DV_RX_AUDIO_INFOFRAME *pInfoFrame_X) {
  return mpScp_X->Rx_GetAudioInfoframe(GetShiftedChanIdx(Channel_UB), pInfoFrame_X);
}
uint32_t CQuarlGDvDrvIF::Dv_Channel_Rx_GetMode(uint8_t Channel_UB, int *pLocked_i, uint32_t *pMode_UL) {
  // The range check uses the shifted index, while the status call below gets the caller's channel,
  // because that method shifts it itself.
  if (GetShiftedChanIdx(Channel_UB) >= RxCount())
    return DRV_STS_BAD_ARG;
  _DV_RX_GET_CHANNEL_STATUS Status_X{};
  const uint32_t Status_UL = Dv_Channel_Rx_GetStatus(Channel_UB, &Status_X);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // Either output may be null, and neither is written when the status could not be read.
  if (pLocked_i != nullptr)
    *pLocked_i = Status_X.SignalPresent_UB;
  if (pMode_UL != nullptr)
    *pMode_UL = Dv_GetDvMode(Status_X);
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlGDvDrvIF::Dv_Channel_Rx_GetMode(uint8_t Channel_UB, uint8_t *pSignal_UB, uint32_t *pMode_UL) {
  // This overload differs in the signal's type only. The local integer receives the other
  // overload's result and is narrowed to a byte after success, so a failure leaves the caller's
  // byte alone.
  int Locked_i = 0;
  const uint32_t Status_UL = Dv_Channel_Rx_GetMode(Channel_UB, &Locked_i, pMode_UL);
  if (Status_UL == DRV_STS_SUCCESS && pSignal_UB != nullptr)
    *pSignal_UB = static_cast<uint8_t>(Locked_i);
  return Status_UL;
}

uint32_t CQuarlGDvDrvIF::Dv_Rx_WriteEdid(uint8_t Channel_UB, const uint8_t *pData_UB, uint32_t Size_UL,
                                         INotifyBuffersFunctor *pBuffers_X) {
  // Reading and writing the EDID use the same size limit, which is passed to the controller
  // together with the caller's buffer.
  return mpScp_X->Rx_WriteEdid(GetShiftedChanIdx(Channel_UB), pData_UB, Size_UL, Dv_Rx_GetMaxEdidSize(), 1,
                               pBuffers_X);
}
uint32_t CQuarlGDvDrvIF::Dv_Rx_ReadEdid(uint8_t Channel_UB, uint8_t *pBuffer_UB, uint32_t *pSize_UL) {
  return mpScp_X->Rx_ReadEdid(GetShiftedChanIdx(Channel_UB), pBuffer_UB, pSize_UL, Dv_Rx_GetMaxEdidSize());
}

// ---- Transmit -----------------------------------------------------------------------------------
uint32_t CQuarlGDvDrvIF::FillTxCmd(const _DV_TX_CHANNEL_START_PARAM &P, uint32_t *pCmd_UL) {
  ZEP_OPERATION;
  // The caller passes a word of 0, so it ends up holding exactly what these parameters ask for. An
  // enabled channel with format 14 gives 0x7 plus code 9 shifted by 6 (0x240), so 0x247.
  if (P.ChannelEnable_UL)
    *pCmd_UL |= 0x7;
  if (P.Preload_UL)
    *pCmd_UL |= 0x20;
  if (P.Planar_UL)
    *pCmd_UL |= PLANAR_BIT;
  if (P.LowLatencyMode_i == CORE_LLM_HALF_FRAME)
    *pCmd_UL |= 0x1000;
  if (P.CommandBit13_UL)
    *pCmd_UL |= 0x2000;
  if (P.CscEnable_i)
    *pCmd_UL |= 0x8000;
  if (P.KeyerEnabled_UL)
    *pCmd_UL |= 0x800000;
  // This format has no entry in the packing table. Its code, 20, is placed with the map's field
  // position for the model instead of the fixed shift used below.
  if (P.DataFormat_UL == CORE_DF_RGBA4444_16) {
    *pCmd_UL |= QUARLG_PUT_FIELD(Model(), SDI_RX_CMD_PACKING_MODE, 20u);
    return DRV_STS_SUCCESS;
  }
  // Codes reach 22, which needs five bits, so shifted by 6 they fill bits 6 to 10 and end just
  // under the planar bit, bit 11.
  const uint32_t Code_UL = TxPackingCode(P.DataFormat_UL);
  if (Code_UL == BAD_FORMAT) {
    ZEP_ERROR_AS(SOURCE, "Invalid data format\n");
    return DRV_STS_BAD_ARG;
  }
  *pCmd_UL |= Code_UL << 6;
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlGDvDrvIF::SetTxMandatoryRegistersForTransmission(uint8_t Channel_UB, uint32_t Cmd_UL, uint32_t,
                                                                uint32_t BufferSize_UL) {
  ZEP_OPERATION;
  // Only output 0 has interrupt bits. Another index names none here and is refused further down,
  // when no command register is found for it.
  uint32_t Status_UL =
      mpDrvIF_X->ShadowReg32_SetBit(SHADOW_SR_TX, Channel_UB == 0 ? TX_INTERRUPT_BITS_0 : 0, nullptr);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  DBG_INFO("TX%d_BUFFER_SIZE:%08xh\n", Channel_UB, BufferSize_UL);
  // No buffer-size register on this platform: nothing to write there.
  const uint32_t SizeIndex_UL = GetTxCmdBufferSizeIdx(Channel_UB);
  if (SizeIndex_UL != QUARLG_NO_TX_BUFFER_SIZE_IDX &&
      (Status_UL = mpDrvIF_X->ShadowReg32_Set(SizeIndex_UL, BufferSize_UL)) != DRV_STS_SUCCESS)
    return Status_UL;
  DBG_INFO("TX%dCMD:%08xh\n", Channel_UB, Cmd_UL);
  const uint32_t Index_UL = GetTxCmdIdx(Channel_UB);
  if (Index_UL == QUARLG_NO_TX_BUFFER_SIZE_IDX)
    return DRV_STS_BAD_ARG;
  // The command word is stored last, after the interrupt bits, since it carries the channel
  // enable.
  if ((Status_UL = mpDrvIF_X->ShadowReg32_Set(Index_UL, Cmd_UL)) != DRV_STS_SUCCESS)
    return Status_UL;
  return mpDrvIF_X->DriverStatus();
}

uint32_t CQuarlGDvDrvIF::Dv_Channel_Tx_Start(uint8_t Channel_UB, const _DV_TX_CHANNEL_START_PARAM &Param_X) {
  ZEP_OPERATION;
  const uint8_t s = GetShiftedChanIdx(Channel_UB);
  // The limit is tested on the shifted index, so with the index shift and one output, channel 1 is
  // accepted and channel 2 is refused.
  if (s >= TxCount()) {
    ZEP_ERROR_AS(SOURCE, "Invalid Channel Index\n");
    return DRV_STS_BAD_ARG;
  }
  uint32_t Status_UL = DRV_STS_SUCCESS;
  // The matrix is loaded before the command word that enables the conversion, and a refusal here
  // means that no channel register has been written yet.
  if (Param_X.CscEnable_i && (Status_UL = mpCsc_X->ICscDrvIF_Configure(s, &Param_X.CscMatrix_X, 1)) != 0) {
    ZEP_ERROR_AS(SOURCE, "%s failed!\n", "ICscDrvIF_Configure");
    return Status_UL;
  }
  // Starting from zero replaces the whole register, so bits left from an earlier run or set by
  // Dv_Channel_Tx_Engage_Preload do not carry over.
  uint32_t Cmd_UL = 0;
  if ((Status_UL = FillTxCmd(Param_X, &Cmd_UL)) != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS(SOURCE, "%s failed!\n", "FillTxCmd");
    return Status_UL;
  }
  if ((Status_UL = SetTxMandatoryRegistersForTransmission(s, Cmd_UL, 0, Param_X.BufferSize_UL)) != 0) {
    ZEP_ERROR_AS(SOURCE, "%s failed!\n", "SetTxMandatoryRegistersForTransmission");
    return Status_UL;
  }
  if ((Status_UL = LatchRTXCommands()) != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS(SOURCE, "%s failed!\n", "LatchRTXCommands");
    return Status_UL;
  }
  // The wait applies only when the keyer is both enabled and sent to the output. It has to follow
  // the latch, because the keyer is switched on by the command word just stored.
  if (Param_X.KeyerEnabled_UL && Param_X.KeyerOutput_UL) {
    const auto Deadline_X = std::chrono::steady_clock::now() + std::chrono::milliseconds(KEYER_READY_TIMEOUT_MS);
    // Readiness counts only inside the budget: a keyer that shows ready
    // once it is spent is late all the same.
    bool Ready_B = false;
    while (!Ready_B && std::chrono::steady_clock::now() < Deadline_X) {
      // Readiness is polled about every 10 ms; the sleep keeps the loop from occupying the
      // processor for the whole budget.
      Ready_B = IsTXKeyingReady(0);
      if (!Ready_B)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!Ready_B) {
      ZEP_ERROR_AS(SOURCE, "Keyer not ready after %d ms\n", static_cast<int>(KEYER_READY_TIMEOUT_MS));
      // The command word has been latched by now and is not withdrawn, so after a time-out the
      // caller still has a started channel to stop.
      return DRV_STS_TIMEOUT;
    }
  }
  return mpDrvIF_X->DriverStatus();
}

uint32_t CQuarlGDvDrvIF::Dv_Channel_Tx_Stop(uint8_t Channel_UB, const _DV_TX_CHANNEL_STOP_PARAM &) {
  ZEP_OPERATION;
  const uint8_t s = GetShiftedChanIdx(Channel_UB);
  if (s >= TxCount()) {
    ZEP_ERROR_AS(SOURCE, "Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  // The register is looked up before the first step, so an output without a command register is
  // refused with nothing changed.
  const uint32_t Index_UL = GetTxCmdIdx(s);
  if (Index_UL == QUARLG_NO_TX_BUFFER_SIZE_IDX)
    return DRV_STS_BAD_ARG;
  // Every step goes, so that a refused one leaves the output stopped as far
  // as the board lets it; the first refusal is the answer. The latch's
  // refusal is only told: the registers before it are what matters.
  CQuarlDrvIF_NS::CStopSteps Step;
  Step(mpDrvIF_X->ShadowReg32_ClrBit(SHADOW_SR_TX, s == 0 ? TX_INTERRUPT_BITS_0 : 0, nullptr));
  Step(mpDrvIF_X->ShadowReg32_Set(Index_UL, 0));
  const uint32_t SizeIndex_UL = GetTxCmdBufferSizeIdx(s);
  if (SizeIndex_UL != QUARLG_NO_TX_BUFFER_SIZE_IDX)
    Step(mpDrvIF_X->ShadowReg32_Set(SizeIndex_UL, 0));
  if (LatchRTXCommands() != DRV_STS_SUCCESS)
    ZEP_ERROR_AS(SOURCE, "%s failed!\n", "LatchRTXCommands");
  // The driver keeps the counters and status of the channel (what the stream
  // reads), not of the controller's output: with the index shift they differ,
  // and the output's would be the SDI output's.
  const uint32_t COUNTERS[3] = {CStreamDrvIF::GetChnUnderrunCntPropertyIdx(0, Channel_UB),
                                CStreamDrvIF::GetChnDmaAbortedCntPropertyIdx(0, Channel_UB),
                                CStreamDrvIF::GetChnDiscardedCntPropertyIdx(Channel_UB)};
  // The underrun, aborted-DMA and discarded counters return to 0, so the next run counts from the
  // start.
  for (uint32_t Property_UL : COUNTERS)
    Step(mpDrvIF_X->DriverProperty_SetValue(Property_UL, 0));
  // The two status bits are cleared by separate calls, and each refusal is recorded on its own.
  for (uint32_t Bit_UL : {0x1u, 0x2u})
    Step(mpDrvIF_X->DriverProperty_ClrBit(CStreamDrvIF::GetChnStsPropertyIdx(0, Channel_UB), Bit_UL));
  return Step.Refused() ? Step.First() : mpDrvIF_X->DriverStatus();
}

uint32_t CQuarlGDvDrvIF::Dv_Channel_Tx_Engage_Preload(uint8_t Channel_UB) {
  ZEP_OPERATION;
  const uint8_t s = GetShiftedChanIdx(Channel_UB);
  const uint32_t Index_UL = GetTxCmdIdx(s);
  if (Index_UL == QUARLG_NO_TX_BUFFER_SIZE_IDX)
    return DRV_STS_BAD_ARG;
  // This is the bit that FillTxCmd sets for a start with preload; here it is added to the stored
  // word and the other bits stay. The latch is not pulsed.
  const uint32_t Status_UL = mpDrvIF_X->ShadowReg32_SetBit(Index_UL, 0x20, nullptr);
  // The trace shows the bit that was added (00000020h), not the full command word.
  DBG_INFO("TX%dCMD: %08xh\n", s, 32);
  return Status_UL;
}

uint32_t CQuarlGDvDrvIF::Dv_Channel_Tx_GetStatus(uint8_t Channel_UB, _DV_TX_GET_CHANNEL_STATUS *pStatus_X) {
  // As on the receive side, the controller counts its own outputs, so the calls here and below
  // translate the channel first.
  return mpScp_X->Tx_GetChannelStatus(GetShiftedChanIdx(Channel_UB), pStatus_X);
}
uint32_t CQuarlGDvDrvIF::Dv_Channel_Tx_GetConfig(uint8_t Channel_UB, _DV_TX_GET_CHANNEL_CONFIG *pConfig_X) {
  return mpScp_X->Tx_GetChannelConfig(GetShiftedChanIdx(Channel_UB), pConfig_X);
}
uint32_t CQuarlGDvDrvIF::Dv_Channel_Tx_SetConfig(uint8_t Channel_UB, const _DV_TX_GET_CHANNEL_CONFIG &Config_X) {
  return mpScp_X->Tx_SetChannelConfig(GetShiftedChanIdx(Channel_UB), Config_X);
}
// The sink's E-EDID is read with the input limit (512), not the output's 256.
uint32_t CQuarlGDvDrvIF::Dv_Tx_ReadEdid(uint8_t Channel_UB, uint8_t *pBuffer_UB, uint32_t *pSize_UL) {
  return mpScp_X->Tx_ReadEdid(GetShiftedChanIdx(Channel_UB), pBuffer_UB, pSize_UL, Dv_Rx_GetMaxEdidSize());
}
uint32_t CQuarlGDvDrvIF::Dv_Tx_SetAviInfoframe(uint8_t Channel_UB, _DV_HDMI_AVI_INFOFRAME *pInfoFrame_X) {
  return mpScp_X->TxSetAviInfoframe(GetShiftedChanIdx(Channel_UB), pInfoFrame_X);
}
uint32_t CQuarlGDvDrvIF::Dv_Tx_SetVsInfoframe(uint8_t Channel_UB, DV_HDMI_VS_INFOFRAME *pInfoFrame_X) {
  return mpScp_X->TxSetVsInfoframe(GetShiftedChanIdx(Channel_UB), pInfoFrame_X);
}
uint32_t CQuarlGDvDrvIF::Dv_Tx_SetHdrInfoframe(uint8_t Channel_UB, DV_HDMI_HDR_INFOFRAME *pInfoFrame_X) {
  return mpScp_X->TxSetHdrInfoframe(GetShiftedChanIdx(Channel_UB), pInfoFrame_X);
}
uint32_t CQuarlGDvDrvIF::Dv_Channel_Tx_Audio_SetByteCount(uint8_t, uint32_t Count_UL, _BUFFER_INFO *pInfo_X) {
  // The count goes into 32-bit word 127 of the buffer record, byte offset 508, so the record's
  // layout must keep that position. A null record is accepted and nothing is stored; the channel
  // plays no part.
  if (pInfo_X != nullptr)
    reinterpret_cast<uint32_t *>(pInfo_X)[127] = Count_UL;
  return DRV_STS_SUCCESS;
}
bool CQuarlGDvDrvIF::IsTXKeyingReady(uint32_t) {
  // Starting from 0 means that a read which delivers nothing counts as not ready, so the caller
  // keeps polling until its budget ends. The index argument is ignored: there is one ready bit for
  // the board.
  uint32_t Value_UL = 0;
  mpDrvIF_X->Register_Get(1, TX_KEYING_READY_OFFSET, &Value_UL);
  return (Value_UL & 1) != 0;
}

// ---- Buffer services ------------------------------------------------------------------------------
namespace {
// The request word the kernel driver expects around the filling selector.
constexpr uint32_t FILLING_WORD = 200;
// The reply is a 972-byte buffer record followed by one 32-bit filling word. A change in the
// record's size would shift the filling word, and this stops the build instead.
static_assert(sizeof(_BUFFER_INFO) + sizeof(uint32_t) == 976, "filling reply");
} // namespace

bool CQuarlGDvDrvIF::GetParamRomA(CORE_CHANNEL_DIRECTION, uint32_t Channel_UL, uint32_t DataType_UL,
                                  uint32_t BufferIndex_UL, uint32_t *pOut_UL) {
  // The word holds the buffer index in bits 0 to 3, the data-type code from bit 4 and the channel
  // from bit 12. Type 1, channel 2, buffer 3 gives 0x430, 0x2000 and 3, together 0x2433. The
  // buffer index is not checked and must stay below 16, or it would run into the code.
  static constexpr uint32_t CODE[5] = {0x20, 0x43, 0x21, 0x22, 0x42};
  if (pOut_UL == nullptr || DataType_UL > 4)
    return false;
  *pOut_UL = BufferIndex_UL | Channel_UL << 12 | CODE[DataType_UL] << 4;
  return true;
}

bool CQuarlGDvDrvIF::MixedInterfacesGetParamRomA(CORE_CHANNEL_DIRECTION Direction_E, uint32_t Channel_UL,
                                                 uint32_t DataType_UL, uint32_t BufferIndex_UL, uint32_t *pOut_UL) {
  // Here the shifted index is used, unlike in GetParamRomA, because the interface bit below
  // already says that the number belongs to the HDMI side.
  const uint32_t s = GetShiftedChanIdx(static_cast<uint8_t>(Channel_UL));
  // Only data type 0 has an encoding on a board with mixed interfaces. On false the output is not
  // written, so the caller must test the result.
  if (pOut_UL == nullptr || DataType_UL != 0)
    return false;
  // The data-type field holds 1 for receive and 3 for transmit. Receive channel 1 with the shift
  // and buffer 2 gives the interface bit, 2, and 1 at the field's position, as the shifted index
  // is 0.
  const uint32_t M = Model();
  *pOut_UL = QUARLG_MASK(M, BRD_PARAMS_ROM_A_VIDEO_INTERFACE) | BufferIndex_UL | s << 12 |
             (Direction_E == CORE_CHANNEL_DIRECTION_RX ? 1u : 3u) << QUARLG_LSB(M, BRD_PARAMS_ROM_A_DATA_TYPE);
  return true;
}

// The kernel's record of the buffer and how far the board has written the
// data type's part of it (data-block low latency). The record's slot
// identifier is the library's, so the one the caller holds is kept.
uint32_t CQuarlGDvDrvIF::GetBufferFilling(uint32_t DataType_UL, uint32_t Channel_UL, uint32_t BufferHandle_UL,
                                          uint32_t *pFilling_UL, _BUFFER_INFO *pInfo_X) {
  if (pFilling_UL == nullptr)
    return DRV_STS_BAD_ARG;
  // The type index must be 1 to 5; it is lowered by one when the selector is formed.
  const uint32_t Type_UL = Dv_GetChunkModeTypeIndex(1, DataType_UL);
  if (Type_UL < 1 || Type_UL > 5)
    return DRV_STS_BAD_ARG;
  // Each channel has nine selector places, so channel 2 with type index 3 asks for 2 * 9 + 3 - 1 =
  // 20. The order of the six words is what the driver reads and must not change.
  const uint32_t pRequest_UL[6] = {BufferHandle_UL, 0, FILLING_WORD, Channel_UL * 9 + Type_UL - 1, 0, FILLING_WORD};
  uint8_t pReply_UB[sizeof(_BUFFER_INFO) + sizeof(uint32_t)] = {};
  const uint32_t Status_UL =
      mpDrvIF_X->DeviceIOCtl(IOCTL_GET_BUFFER_FILLING, pRequest_UL, sizeof(pRequest_UL), pReply_UB, sizeof(pReply_UB));
  // Neither output has been touched at this point, so a refused request leaves the caller's record
  // and filling value as they were.
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  if (pInfo_X != nullptr) {
    // The copy overwrites the whole record, so the slot identifier has to be saved before it and
    // put back after.
    const uint32_t SlotId_UL = pInfo_X->SlotId_UL;
    std::memcpy(pInfo_X, pReply_UB, sizeof(*pInfo_X));
    pInfo_X->SlotId_UL = SlotId_UL;
  }
  // The filling value follows the record in a plain byte array; copying the bytes avoids reading a
  // 32-bit value through a pointer of another type.
  std::memcpy(pFilling_UL, pReply_UB + sizeof(_BUFFER_INFO), sizeof(*pFilling_UL));
  return DRV_STS_SUCCESS;
}

} // namespace CQuarlGDrvIF_NS
