/*
 * Runs the receive channels of a BrennA board. EDID, status, hot-plug and audio calls go to the
 * system controller that the derived class supplies, while start, stop and data-type changes work
 * on shadow registers. The command word of a channel is shared state: a start adds its format bits
 * to it, ChangeDataType sets or clears the data-type bits in it, and a stop writes it to 0.
 */
#include "driver/Brenn/DrvIFBrenn/Boards/BrennA/BrennADrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/StopSteps.h"

#include <cstring>

using namespace SkelDrvProtocol_NS;

namespace CBrennADrvIF_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t CSC_ADDRESS = 288, CSC_DATA = 296, TEMPERATURE = 32;
// Binary 1010: bits 1 and 3 of the four bits each channel has in the enable register. Channel 0
// gives 0xA, channel 2 gives 0xA00.
constexpr uint32_t RX_ENABLE_NIBBLE = 10;

} // namespace

// Scp_X can be a member of the derived class that is not built yet, as on the DisplayPort board.
// The reference may be passed on here, but nothing in this constructor may call through it.
CBrennADrvIF::CBrennADrvIF(const BoardDescription &Board_X, const CDriverDescription &Driver_X, CScpDvIF &Scp_X)
    : CBrennDrvIF(Board_X, Driver_X, Scp_X, Scp_X, Scp_X, Scp_X, Scp_X, Scp_X), CClockReconstructionDrvIF(this),
      mScp_X(Scp_X), mCsc_X(*this, Register_Factory(BAR1, CSC_ADDRESS), Register_Factory(BAR1, CSC_DATA)),
      mTemperature_X(*this, Register_Factory(BAR1, TEMPERATURE), {693.0f, 4096.0f, -265.0f}),
      mHpd_X(*this, BRENNA_HPD_REQUEST) {}

CBrennADrvIF::~CBrennADrvIF() = default;

// Success is 0, so callers test the result directly and return it when it is not 0.
uint32_t CBrennADrvIF::CheckRx(uint8_t n) const {
  ZEP_HELPER;
  if (n >= BoardInfo().NbPhysicalRx_UB) {
    ZEP_ERROR("Invalid Channel Index\n");
    return DRV_STS_BAD_ARG;
  }
  return DRV_STS_SUCCESS;
}

// ---- Controller calls -------------------------------------------------------------------------

// The controller layer reports any failed command as 10; a busy E-EDID
// memory (9) is told apart from the controller's last status.
uint32_t CBrennADrvIF::EdidStatus(uint32_t Status_UL) const {
  // The controller command is this function's argument, so it has finished before the last status
  // is read. Another controller command in between would make that status speak of the wrong call.
  if (Status_UL == DRV_STS_FAILED && ScpLastStatus() == DRV_STS_CMD_STS_BIT_ERROR)
    return DRV_STS_CMD_STS_BIT_ERROR;
  return Status_UL;
}
uint32_t CBrennADrvIF::Dv_Rx_ReadEdid(uint8_t n, uint8_t *pData_UB, uint32_t *pSize_UL) {
  return EdidStatus(mScp_X.Rx_ReadEdid(n, pData_UB, pSize_UL, Dv_Rx_GetMaxEdidSize()));
}
uint32_t CBrennADrvIF::Dv_Rx_WriteEdid(uint8_t n, const uint8_t *pData_UB, uint32_t Size_UL,
                                       INotifyBuffersFunctor *pNotifier_X) {
  return EdidStatus(mScp_X.Rx_WriteEdid(n, pData_UB, Size_UL, Dv_Rx_GetMaxEdidSize(), 1, pNotifier_X));
}
uint32_t CBrennADrvIF::Dv_Channel_Rx_GetStatus(uint8_t n, _DV_RX_GET_CHANNEL_STATUS *pStatus_X) {
  return mScp_X.Rx_GetChannelStatus(n, pStatus_X);
}
uint32_t CBrennADrvIF::Dv_Channel_Rx_SetStatus(uint8_t n, const _DV_RX_SET_CHANNEL_STATUS &Status_X) {
  return mScp_X.Rx_SetChannelStatus(n, Status_X);
}
uint32_t CBrennADrvIF::Dv_Channel_Rx_SetHpdState(uint8_t n, int32_t State_i) { return mScp_X.SetHpdState(n, State_i); }
uint32_t CBrennADrvIF::Dv_Channel_Rx_AudioStatus(uint8_t n, _DV_RX_AUDIO_STATUS *pStatus_X) {
  return mScp_X.Rx_GetAudioStatus(n, pStatus_X);
}

uint32_t CBrennADrvIF::Dv_Channel_Rx_GetAudioInfoFrame(uint8_t n, _DV_RX_AUDIO_INFOFRAME *pInfoFrame_X) {
  return mScp_X.Rx_GetAudioInfoframe(n, pInfoFrame_X);
}

// Either output pointer may be null. On a failure neither output is written.
uint32_t CBrennADrvIF::Dv_Channel_Rx_GetMode(uint8_t n, uint8_t *pSignal_UB, uint32_t *pMode_UL) {
  if (n >= BoardInfo().NbPhysicalRx_UB)
    return DRV_STS_BAD_ARG;
  _DV_RX_GET_CHANNEL_STATUS Status_X{};
  uint32_t Status_UL = Dv_Channel_Rx_GetStatus(n, &Status_X);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // The signal is the second byte of the status structure, so only its first two bytes are copied
  // out.
  uint8_t pBytes_UB[2] = {};
  std::memcpy(pBytes_UB, &Status_X, sizeof(pBytes_UB));
  if (pSignal_UB != nullptr)
    *pSignal_UB = pBytes_UB[1];
  // Dv_GetDvMode is virtual: the DisplayPort board answers 2 whatever the status holds.
  if (pMode_UL != nullptr)
    *pMode_UL = Dv_GetDvMode(Status_X);
  return DRV_STS_SUCCESS;
}

// ---- Command word -----------------------------------------------------------------------------

bool CBrennADrvIF::ParamsAreConsistent(const _DV_RX_CHANNEL_START_PARAM &P_X) {
  ZEP_OPERATION;
  // Only the combinations listed below pass. Any padding leaves Ok_B false, and NoPaddingBigEndian
  // goes with 10-bit YUV 4:2:2 alone. For example 8-bit 4:4:4 passes in RGB and in YUV, but 8-bit
  // 4:2:2 only in YUV.
  const uint32_t d = P_X.ColorDepth_UL, s = P_X.ColorSampling_UL, c = P_X.ColorSpace_UL;
  const bool Yuv_B = c == CORE_CS_YUV;
  bool Ok_B = false;
  if (P_X.Padding_UL == 0) {
    if (P_X.NoPaddingBigEndian_UL == 0)
      Ok_B = (d == CORE_BPC_8 && (s == CORE_SAMPLING_444 || s == CORE_SAMPLING_4444)) ||
             (d == CORE_BPC_8 && Yuv_B && (s == CORE_SAMPLING_422 || s == CORE_SAMPLING_420)) ||
             (d == CORE_BPC_10 && Yuv_B && s == CORE_SAMPLING_422) || (d == CORE_BPC_16 && s == CORE_SAMPLING_4444) ||
             (d == CORE_BPC_16 && Yuv_B && s == CORE_SAMPLING_422);
    else
      Ok_B = d == CORE_BPC_10 && Yuv_B && s == CORE_SAMPLING_422;
  }
  if (!Ok_B)
    ZEP_ERROR("Unsupported combination (padding %d, color space %d, color sampling %08xh, color depth %08xh, "
              "NoPaddingBigEndian %d)\n",
              static_cast<int>(P_X.Padding_UL), static_cast<int>(c), s, d, static_cast<int>(P_X.NoPaddingBigEndian_UL));
  return Ok_B;
}

uint32_t CBrennADrvIF::FillRxCmd(const _DV_RX_CHANNEL_START_PARAM &P_X, uint32_t *pCmd_UL) {
  ZEP_OPERATION;
  // Refused before anything is built, so *pCmd_UL is untouched in this case.
  if (!ParamsAreConsistent(P_X))
    return DRV_STS_BAD_ARG;
  // A bad field further down does not end the function: the remaining fields are still checked,
  // and *pCmd_UL is still changed. The caller must drop the word on a failure, as RxStart does by
  // returning before the register write.
  uint32_t Status_UL = DRV_STS_SUCCESS;
  // Collected apart and ORed into the caller's word at the end, which keeps data-type bits set
  // earlier. Nothing here clears a field, so the format fields of the incoming word must be 0, as
  // a stop leaves them.
  uint32_t Word_UL = 0;
  if (P_X.ChannelEnable_UL)
    Word_UL |= BRENNA_RXCMD_ENABLE;
  if (P_X.Planar_UL)
    Word_UL |= BRENNA_RXCMD_PLANAR;
  // The depth code less one goes in from bit 7. Sampling begins at bit 9, which leaves two bits,
  // enough for codes 1 to 4; code 2 gives 0x80.
  if (P_X.ColorDepth_UL >= CORE_BPC_8 && P_X.ColorDepth_UL <= CORE_BPC_16)
    Word_UL |= (P_X.ColorDepth_UL - 1) << 7;
  else {
    ZEP_ERROR("Unsupported color depth (%08xh)\n", P_X.ColorDepth_UL);
    Status_UL = DRV_STS_BAD_ARG;
  }
  // Bits 9 and 10: 4:4:4:4 leaves them 0, 4:2:2 gives 0x400 and 4:2:0 gives 0x600.
  switch (P_X.ColorSampling_UL) {
  case CORE_SAMPLING_4444: break;
  case CORE_SAMPLING_444: Word_UL |= 1u << 9; break;
  case CORE_SAMPLING_422: Word_UL |= 2u << 9; break;
  case CORE_SAMPLING_420: Word_UL |= 3u << 9; break;
  default:
    ZEP_ERROR("Unsupported color sampling (%08xh)\n", P_X.ColorSampling_UL);
    Status_UL = DRV_STS_BAD_ARG;
  }
  // ParamsAreConsistent only tells YUV from the rest, so a color space that is neither RGB nor YUV
  // can get this far and is refused here.
  if (P_X.ColorSpace_UL == CORE_CS_RGB)
    Word_UL |= BRENNA_RXCMD_RGB;
  else if (P_X.ColorSpace_UL != CORE_CS_YUV) {
    ZEP_ERROR("Unsupported color space (%08xh)\n", P_X.ColorSpace_UL);
    Status_UL = DRV_STS_BAD_ARG;
  }
  if (P_X.Padding_UL)
    Word_UL |= BRENNA_RXCMD_PADDING;
  // Bits 13 and 14 hold modes 0 to 3. Mode 4 (data block) masks to 0 here and is marked by its own
  // bit below.
  Word_UL |= (P_X.LowLatencyMode_UL & 3) << 13;
  // Decimation is programmed only when it drops frames.
  if (P_X.DecimationNumerator_UB != 0 && P_X.DecimationNumerator_UB != P_X.DecimationDenominator_UB)
    Word_UL |= BRENNA_RXCMD_DECIMATION | uint32_t{P_X.DecimationDenominator_UB} << 16;
  if (P_X.NoPaddingBigEndian_UL)
    Word_UL |= BRENNA_RXCMD_NO_PADDING_BE;
  if (P_X.Reserved_UL)
    Word_UL |= BRENNA_RXCMD_RESERVED_FLAG;
  if (P_X.LowLatencyMode_UL == 4)
    Word_UL |= BRENNA_RXCMD_DATA_BLOCK;
  if (P_X.GraphicPadding_UL)
    Word_UL |= BRENNA_RXCMD_GRAPHIC_PADDING;
  *pCmd_UL |= Word_UL;
  return Status_UL;
}

// Returns 1 when *pOut_UL was written and 0 when the call was refused, the reverse of the driver
// statuses used elsewhere.
int CBrennADrvIF::GetParamRomA(uint32_t Direction_UL, uint32_t Selector_UL, uint32_t DataType_UL, uint32_t Flags_UL,
                               uint32_t *pOut_UL) {
  ZEP_OPERATION;
  if (pOut_UL == nullptr)
    return 0;
  if (DataType_UL > 4) {
    ZEP_ERROR("%s: %s (%d) not supported\n", "CDvOnBoardAddressesMngr::SetHwRegisters", "ChnDataType_E",
              static_cast<int>(DataType_UL));
    return 0;
  }
  // The base number (1 to 4) and the offset added to the flags together keep the five data types
  // apart: types 0, 2 and 3 share one base with offsets 0, 0x10 and 0x20, types 1 and 4 the other
  // with 0 and 0x10. Direction 0, selector 1, type 4 and flags 3 give 0x800 | 0x200 | 0x13 =
  // 0xA13. A carry out of the low eight bits is masked off, so it cannot reach the base.
  const bool Second_B = DataType_UL == 1 || DataType_UL == 4;
  const uint32_t Base_UL = Second_B ? (Direction_UL == 0 ? 2 : 4) : (Direction_UL == 0 ? 1 : 3);
  if (DataType_UL == 2 || DataType_UL == 4)
    Flags_UL += 0x10;
  else if (DataType_UL == 3)
    Flags_UL += 0x20;
  *pOut_UL = ((Selector_UL & 3) << 11) | (Base_UL << 8) | (Flags_UL & 0xFF);
  return 1;
}

// ---- Start, stop, data types ------------------------------------------------------------------

uint32_t CBrennADrvIF::Dv_Channel_Rx_Start(uint8_t n, const _DV_RX_CHANNEL_START_PARAM &P_X) {
  ZEP_OPERATION;
  DBG_ENTER("");
  // The work sits in RxStart so that the exit trace follows each of its early returns.
  const uint32_t Status_UL = RxStart(n, P_X);
  DBG_EXIT("");
  return Status_UL;
}

uint32_t CBrennADrvIF::RxStart(uint8_t n, const _DV_RX_CHANNEL_START_PARAM &P_X) {
  ZEP_HELPER;
  if (uint32_t Status_UL = CheckRx(n))
    return Status_UL;
  auto Failed = [](const char *pStep_c, uint32_t Status_UL) {
    ZEP_ERROR("%s failed!\n", pStep_c);
    return Status_UL;
  };
  // A refused combination leaves the settings, properties and converter
  // written before it; the next start writes them again.
  uint32_t Cmd_UL = 0;
  if (uint32_t Status_UL = Dv_Channel_Rx_SetStatus(n, P_X.SetStatus_X))
    return Failed("SetChannelStatus", Status_UL);
  // Four bits are kept, so mode 4 survives here, unlike in the two-bit field of the command word.
  if (uint32_t Status_UL = DriverProperty_SetValue(GetChnStatePropertyIdx(1, n), P_X.LowLatencyMode_UL & 0xF))
    return Failed("FillRxDriverProperties", Status_UL);
  if (P_X.CscEnable_i)
    if (uint32_t Status_UL = mCsc_X.ICscDrvIF_Configure(n, &P_X.CscMatrix_X, 0))
      return Failed("ICscDrvIF_Configure", Status_UL);
  const uint32_t Register_UL = GetRxCmdIdx(n);
  // The present word is the starting point, so data types enabled before the start stay enabled.
  if (uint32_t Status_UL = ShadowReg32_Get(Register_UL, &Cmd_UL))
    return Status_UL;
  if (uint32_t Status_UL = FillRxCmd(P_X, &Cmd_UL))
    return Failed("FillRxCmd", Status_UL);
  uint32_t Value_UL = 0;
  // The command word goes out last, and only once the channel's enable bits are set. For channel 1
  // the mask is 10 << 4 = 0xA0, which leaves the other channels' bits alone.
  uint32_t Status_UL = ShadowReg32_SetBit(BRENNA_SHADOW_RX_ENABLE, RX_ENABLE_NIBBLE << (4 * n), &Value_UL);
  if (Status_UL == DRV_STS_SUCCESS) {
    DBG_INFO("RX%dCMD:%08xh\n", static_cast<int>(n), Cmd_UL);
    Status_UL = ShadowReg32_Set(Register_UL, Cmd_UL);
  }
  if (Status_UL != DRV_STS_SUCCESS)
    return Failed("SetRxMandatoryRegistersForReception", Status_UL);
  return DriverStatus();
}

uint32_t CBrennADrvIF::Dv_Channel_Rx_Stop(uint8_t n, const _DV_RX_CHANNEL_STOP_PARAM &) {
  ZEP_OPERATION;
  if (uint32_t Status_UL = CheckRx(n))
    return Status_UL;
  uint32_t Value_UL = 0;
  // Each step runs even if an earlier one failed, so a channel is stopped as far as possible; the
  // first failure is the one returned.
  DrvIFCommon_NS::CStopSteps Step;
  Step(ShadowReg32_ClrBit(BRENNA_SHADOW_RX_ENABLE, RX_ENABLE_NIBBLE << (4 * n), &Value_UL));
  // This clears the data-type bits as well, so they must be enabled again after a stop.
  Step(ShadowReg32_Set(GetRxCmdIdx(n), 0));
  // A different property from the one RxStart writes: GetChnStsPropertyIdx here,
  // GetChnStatePropertyIdx there.
  Step(DriverProperty_ClrBit(GetChnStsPropertyIdx(1, n), 1));
  return Step.Refused() ? Step.First() : DriverStatus();
}

uint32_t CBrennADrvIF::ChangeDataType(uint8_t n, uint32_t Flags_UL, bool Enable_B) {
  ZEP_HELPER;
  if (uint32_t Status_UL = CheckRx(n))
    return Status_UL;
  const uint32_t Register_UL = GetRxCmdIdx(n);
  // Flag 8 has two entries, so thumbnails change two sets of bits in two writes. Flags 10 (2 and
  // 8) therefore make three writes; a flag without an entry is ignored.
  static const struct {
    uint32_t Flag_UL, Bits_UL;
  } BITS[] = {{2, BRENNA_RXCMD_VIDEO}, {4, BRENNA_RXCMD_AUDIO}, {8, BRENNA_RXCMD_THUMBNAIL},
              {8, BRENNA_RXCMD_THUMBNAIL_RATIO}};
  for (const auto &B_X : BITS) {
    if ((Flags_UL & B_X.Flag_UL) == 0)
      continue;
    uint32_t Value_UL = 0;
    uint32_t Status_UL = Enable_B ? ShadowReg32_SetBit(Register_UL, B_X.Bits_UL, &Value_UL)
                                  : ShadowReg32_ClrBit(Register_UL, B_X.Bits_UL, &Value_UL);
    // Entries handled before the failure keep their new state; nothing is rolled back.
    if (Status_UL != DRV_STS_SUCCESS)
      return Status_UL;
  }
  return DriverStatus();
}
uint32_t CBrennADrvIF::Channel_DvRx_EnableDataType(uint8_t n, uint32_t Flags_UL) {
  ZEP_OPERATION;
  return ChangeDataType(n, Flags_UL, true);
}
uint32_t CBrennADrvIF::Channel_DvRx_DisableDataType(uint8_t n, uint32_t Flags_UL) {
  ZEP_OPERATION;
  return ChangeDataType(n, Flags_UL, false);
}

} // namespace CBrennADrvIF_NS
