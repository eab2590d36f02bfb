/*
 * Splits the work on an HDMI input between two paths. EDID, channel status, infoframe and hot-plug
 * calls turn the device channel into a controller input and go out through the controller object,
 * while start, stop and data-type changes work on the shadowed RX command word, the interrupt mask
 * and the driver properties. A start joins both: it checks the channel, sends its settings to the
 * controller, stores the properties, sets up colour conversion if asked, then builds the command
 * word and writes it last. A stop zeroes that word, and the next start builds on whatever the word
 * holds.
 */
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFHmiDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpDvHdmiIF.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpLastStatus.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "kernel/core/QuarlBufferInfo.h"

using namespace CQuarlFDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace CQuarlFHmiDrvIF_NS {

namespace {

constexpr uint32_t BAR1 = 1;
// The board mailbox request and its words, as on every QuarlF device.
constexpr ScpConstructorParamsIn SCP_PARAMS = {0xC43CDB67, 0, 1, 1, 0};
constexpr uint32_t NO_RX_CMD = 0xFFFFFFFF;
constexpr uint32_t DATA_TYPE_BITS = 0x2 | 0x4 | 0x8;
constexpr uint32_t HDMI_MODE_BIT = 0x8;

// Each channel has four mask bits, eight channels to a 32-bit word, and 0xA picks the second and
// fourth of them. Channel 4 gives 0xA << 16 = 0xA0000. Start and stop must use the same value, or
// a stopped channel would keep mask bits set.
uint32_t ImrBits(uint8_t n) { return 0xAu << (4 * (n % 8)); }

} // namespace

// The controller of the HDMI inputs, keeping the driver status of its last
// mailbox exchange.
class CQuarlFHmiScp : public CScpWithLastStatus<CScpDvHdmiIF> {
public:
  using CScpWithLastStatus<CScpDvHdmiIF>::CScpWithLastStatus;
};

// Defined here because converting the CQuarlFHmiScp object to its base needs the full class, which
// the header only declares. This device keeps ownership, so the reference must not outlive it.
CScpDvHdmiIF &CQuarlFHmiDrvIF::GetScpDvHdmi() { return *mpScpDvHdmi_X; }

// Replaces a general failure with DRV_STS_CMD_STS_BIT_ERROR when the last mailbox exchange ended
// with that status; any other status passes unchanged. It has to run right after the EDID call,
// because a further exchange would replace the stored status.
uint32_t CQuarlFHmiDrvIF::EdidStatus(uint32_t Status_UL) const {
  if (Status_UL == DRV_STS_FAILED && mpScpDvHdmi_X->LastStatus() == DRV_STS_CMD_STS_BIT_ERROR)
    return DRV_STS_CMD_STS_BIT_ERROR;
  return Status_UL;
}

// GetNbBoard searches with the same name and model number, so the two have to stay in step.
CDriverDescription CQuarlFHmiDrvIF::DriverDescription() {
  return CDriverDescription(QUARLF_HMI_DRIVER_NAME, 0x06020001, QUARLF_HMI_MODEL_NUMBER, QUARLF_HMI_DRIVER_NAME);
}

// The base is built first, so the members can already use this device to create their registers
// and to reach the mailbox.
CQuarlFHmiDrvIF::CQuarlFHmiDrvIF(const BoardDescription &Board_X)
    : CQuarlFDrvIF(Board_X, DriverDescription(), 0), mpScpDvHdmi_X(std::make_unique<CQuarlFHmiScp>(this, SCP_PARAMS)),
      mCsc_X(*this, Register_Factory(BAR1, QUARLF_REG_CSC_ADDRESS), Register_Factory(BAR1, QUARLF_REG_CSC_DATA)),
      mLtc_X(*this, QFDVINFO_LTC_LOW, QFDVINFO_LTC_HIGH, QFDVINFO_LTC_STATUS, IOCTL_LTC) {}

// Has to stay out of the header: destroying the unique_ptr needs the full CQuarlFHmiScp type,
// which is incomplete there.
CQuarlFHmiDrvIF::~CQuarlFHmiDrvIF() = default;

uint32_t CQuarlFHmiDrvIF::GetNbBoard() {
  return CSkelDrvIF::GetNbBoard(QUARLF_HMI_DRIVER_NAME, QUARLF_HMI_MODEL_NUMBER);
}

// ---- System controller ---------------------------------------------------------------------------

uint32_t CQuarlFHmiDrvIF::Dv_Rx_ReadEdid(uint8_t n, uint8_t *pData_UB, uint32_t *pSize_UL) {
  // The test must come before Input(), whose subtraction wraps in eight bits: channel 2 would
  // become controller input 254. The other controller calls below follow the same order.
  if (!IsInput(n))
    return DRV_STS_BAD_ARG;
  return EdidStatus(mpScpDvHdmi_X->Rx_ReadEdid(Input(n), pData_UB, pSize_UL, QUARLF_HMI_MAX_EDID_BYTES));
}

uint32_t CQuarlFHmiDrvIF::Dv_Rx_WriteEdid(uint8_t n, const uint8_t *pData_UB, uint32_t Size_UL,
                                          INotifyBuffersFunctor *pNotifier_X) {
  if (!IsInput(n))
    return DRV_STS_BAD_ARG;
  return EdidStatus(
      mpScpDvHdmi_X->Rx_WriteEdid(Input(n), pData_UB, Size_UL, QUARLF_HMI_MAX_EDID_BYTES, 1, pNotifier_X));
}

uint32_t CQuarlFHmiDrvIF::Dv_Channel_Rx_GetStatus(uint8_t n, _DV_RX_GET_CHANNEL_STATUS *pStatus_X) {
  if (!IsInput(n))
    return DRV_STS_BAD_ARG;
  return mpScpDvHdmi_X->Rx_GetChannelStatus(Input(n), pStatus_X);
}

uint32_t CQuarlFHmiDrvIF::Dv_Channel_Rx_SetStatus(uint8_t n, const _DV_RX_SET_CHANNEL_STATUS &Status_X) {
  if (!IsInput(n))
    return DRV_STS_BAD_ARG;
  return mpScpDvHdmi_X->Rx_SetChannelStatus(Input(n), Status_X);
}

uint32_t CQuarlFHmiDrvIF::Dv_Channel_Rx_GetAudioInfoFrame(uint8_t n, _DV_RX_AUDIO_INFOFRAME *pInfoFrame_X) {
  if (!IsInput(n))
    return DRV_STS_BAD_ARG;
  return mpScpDvHdmi_X->Rx_GetAudioInfoframe(Input(n), pInfoFrame_X);
}

uint32_t CQuarlFHmiDrvIF::Dv_Channel_Rx_AudioStatus(uint8_t n, _DV_RX_AUDIO_STATUS *pStatus_X) {
  if (!IsInput(n))
    return DRV_STS_BAD_ARG;
  return mpScpDvHdmi_X->Rx_GetAudioStatus(Input(n), pStatus_X);
}

uint32_t CQuarlFHmiDrvIF::Dv_Channel_Rx_SetHpdState(uint8_t n, int32_t State_i) {
  if (!IsInput(n))
    return DRV_STS_BAD_ARG;
  return mpScpDvHdmi_X->SetHpdState(Input(n), State_i);
}

uint32_t CQuarlFHmiDrvIF::DvHdmi_RxGetAviInfoframe(uint8_t n, _DV_HDMI_AVI_INFOFRAME *pFrame_X, int *pValid_i) {
  if (!IsInput(n))
    return DRV_STS_BAD_ARG;
  return mpScpDvHdmi_X->RxGetAviInfoframe(Input(n), pFrame_X, pValid_i);
}
uint32_t CQuarlFHmiDrvIF::DvHdmi_RxGetHdrInfoframe(uint8_t n, DV_HDMI_HDR_INFOFRAME *pFrame_X, int *pValid_i) {
  if (!IsInput(n))
    return DRV_STS_BAD_ARG;
  return mpScpDvHdmi_X->RxGetHdrInfoframe(Input(n), pFrame_X, pValid_i);
}
uint32_t CQuarlFHmiDrvIF::DvHdmi_RxGetVendorInfoframe(uint8_t n, DV_HDMI_VS_INFOFRAME *pFrame_X, int *pValid_i) {
  if (!IsInput(n))
    return DRV_STS_BAD_ARG;
  return mpScpDvHdmi_X->RxGetVendorSpecificInfoframe(Input(n), pFrame_X, pValid_i);
}

uint32_t CQuarlFHmiDrvIF::Dv_GetDvMode(const _DV_RX_GET_CHANNEL_STATUS &Status_X) {
  return (Status_X.ScanFlags_UB & HDMI_MODE_BIT) ? 1 : 0;
}

// Takes both results from one status record, so they describe the same moment. Either output
// pointer may be null, and neither output is written when the status read fails. Channels below 4
// pass the count test but are refused by Dv_Channel_Rx_GetStatus.
uint32_t CQuarlFHmiDrvIF::Dv_Channel_Rx_GetMode(uint8_t n, uint8_t *pSignal_UB, uint32_t *pMode_UL) {
  if (n >= GetDeviceInfo().NbPhysicalRx_UB)
    return DRV_STS_BAD_ARG;
  _DV_RX_GET_CHANNEL_STATUS Status_X{};
  const uint32_t Status_UL = Dv_Channel_Rx_GetStatus(n, &Status_X);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  if (pSignal_UB != nullptr)
    *pSignal_UB = Status_X.SignalPresent_UB;
  if (pMode_UL != nullptr)
    *pMode_UL = Dv_GetDvMode(Status_X);
  return DRV_STS_SUCCESS;
}

// ---- Capture path --------------------------------------------------------------------------------

uint32_t CQuarlFHmiDrvIF::GetRxCmdIdx(uint32_t n) {
  ZEP_OPERATION;
  // Only channel 4 has a command word here, so channel 5 is refused for capture although IsInput
  // accepts it for the controller calls.
  if (n == QUARLF_HMI_FIRST_INPUT)
    return QUARLF_SHADOW_RX_CMD_0 + n;
  ZEP_ERROR("Unsupported RX index (%08xh)", n);
  return NO_RX_CMD;
}

// Common gate of start, stop and data-type changes. The count is tested first, so a channel beyond
// the physical inputs gets only the general message, while a physical one without a command word
// also gets the message of GetRxCmdIdx.
uint32_t CQuarlFHmiDrvIF::CheckCaptureChannel(uint8_t n) {
  ZEP_HELPER;
  // An input without a command register is refused before anything is
  // written: its start would otherwise name no register at all.
  if (n >= GetDeviceInfo().NbPhysicalRx_UB || GetRxCmdIdx(n) == NO_RX_CMD) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  return DRV_STS_SUCCESS;
}

// Builds the bits in a local word and ORs them into the caller's, so bits already there stay set.
// The caller's word must therefore hold no format of an earlier start: 0x20 left from 10 bits,
// joined with 0x40 for 12 bits, would read 0x60, the code for 16 bits. Dv_Channel_Rx_Stop zeroes
// the word for this reason.
int CQuarlFHmiDrvIF::FillRxCmd(const _DV_RX_CHANNEL_START_PARAM &P_X, uint32_t *pCmd_UL) {
  ZEP_OPERATION;
  if (pCmd_UL == nullptr)
    return 0;
  // Every unsupported field is named, not only the first.
  bool Supported_B = true;
  uint32_t Cmd_UL = 0;
  if (P_X.ChannelEnable_UL)
    Cmd_UL |= QUARLF_HMI_RXCMD_ENABLE;
  if (P_X.Planar_UL)
    Cmd_UL |= QUARLF_HMI_RXCMD_PLANAR;
  if (P_X.PlanarMsbPadding_UL)
    Cmd_UL |= QUARLF_HMI_RXCMD_PLANAR_MSB;
  if (P_X.GraphicPadding_UL)
    Cmd_UL |= QUARLF_HMI_RXCMD_GRAPHIC_PADDING;
  // Two bits are kept, so modes 0 to 3 fit: mode 2 gives 0x4000. The mask keeps a larger value
  // from spilling into the decimation bit at 0x8000.
  Cmd_UL |= (P_X.LowLatencyMode_UL << 13) & QUARLF_HMI_RXCMD_LOW_LATENCY_MASK;
  switch (P_X.ColorDepth_UL) {
  case CORE_BPC_8: break;
  case CORE_BPC_10: Cmd_UL |= 0x20; break;
  case CORE_BPC_12: Cmd_UL |= 0x40; break;
  case CORE_BPC_16: Cmd_UL |= 0x60; break;
  default: ZEP_ERROR("Unsupported color depth (%08xh)", P_X.ColorDepth_UL); Supported_B = false;
  }
  // The sampling values are not contiguous: 3 has no code and falls to the error case.
  switch (P_X.ColorSampling_UL) {
  case 0: break;
  case 1: Cmd_UL |= 0x80; break;
  case 2: Cmd_UL |= 0x100; break;
  case 4: Cmd_UL |= 0x180; break;
  default: ZEP_ERROR("Unsupported color sampling (%08xh)", P_X.ColorSampling_UL); Supported_B = false;
  }
  switch (P_X.ColorSpace_UL) {
  case CORE_CS_RGB: Cmd_UL |= QUARLF_HMI_RXCMD_RGB; break;
  case CORE_CS_YUV: break;
  default: ZEP_ERROR("Unsupported color space (%08xh)", P_X.ColorSpace_UL); Supported_B = false;
  }
  // A numerator of 0 or a ratio of one means no decimation. A ratio of 1/2 gives 0x8000 | 1 << 24
  // | 2 << 16 = 0x01028000. The bytes are widened first because a shift by 24 could overflow a
  // signed int.
  if (P_X.DecimationNumerator_UB != 0 && P_X.DecimationNumerator_UB != P_X.DecimationDenominator_UB)
    Cmd_UL |= QUARLF_HMI_RXCMD_DECIMATION | uint32_t{P_X.DecimationNumerator_UB} << 24 |
              uint32_t{P_X.DecimationDenominator_UB} << 16;
  // A refused field leaves *pCmd_UL as it was, so no half-built command can be written.
  if (!Supported_B)
    return 0;
  *pCmd_UL |= Cmd_UL;
  return 1;
}

// The low-latency mode goes into the mode field of the channel state word
// (bits 4 to 7), where the device's kernel object reads it as it does for
// the SDI channels; the word's link bits stay clear: one link.
uint32_t CQuarlFHmiDrvIF::FillRxDriverProperties(uint8_t n, const _DV_RX_CHANNEL_START_PARAM &Param_X) {
  // Mode 2 is stored as 0x20. Four bits of the mode are kept here, while the command word takes
  // only two.
  return DriverProperty_SetValue(QUARLF_HMI_PROP_RX_STATE_0 + n, (Param_X.LowLatencyMode_UL & 0xF) << 4);
}

// Sets the interrupt mask bits before the command word, which may carry the enable bit; the other
// way round, capture could begin with its interrupts still masked. If the mask write fails, the
// command word is not touched.
uint32_t CQuarlFHmiDrvIF::SetRxMandatoryRegistersForReception(uint8_t n, uint32_t Cmd_UL) {
  uint32_t Status_UL = SetBitRxImrReg(n, ImrBits(n));
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = ShadowReg32_Set(GetRxCmdIdx(n), Cmd_UL);
  return Status_UL;
}

// Runs its steps in order and returns at the first failure, naming the step in the error text.
// Steps already done are not undone: a colour depth that FillRxCmd refuses is found only after the
// controller settings and the state property were written, but before the interrupt mask or the
// command word changes.
uint32_t CQuarlFHmiDrvIF::Dv_Channel_Rx_Start(uint8_t n, const _DV_RX_CHANNEL_START_PARAM &Param_X) {
  ZEP_OPERATION;
  uint32_t Status_UL = CheckCaptureChannel(n);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  auto Failed = [](const char *pStep_c, uint32_t Status_UL) {
    ZEP_ERROR("%s failed!", pStep_c);
    return Status_UL;
  };
  if ((Status_UL = Dv_Channel_Rx_SetStatus(n, Param_X.SetStatus_X)) != DRV_STS_SUCCESS)
    return Failed("Dv_Channel_Rx_SetStatus", Status_UL);
  if ((Status_UL = FillRxDriverProperties(n, Param_X)) != DRV_STS_SUCCESS)
    return Failed("FillRxDriverProperties", Status_UL);
  if (Param_X.CscEnable_i &&
      (Status_UL = mCsc_X.ICscDrvIF_Configure(n, &Param_X.CscMatrix_X, 0)) != DRV_STS_SUCCESS)
    return Failed("ICscDrvIF_Configure", Status_UL);
  // Starting from the stored word keeps the data-type bits that ChangeDataType may have set before
  // the start.
  uint32_t Cmd_UL = 0;
  if ((Status_UL = ShadowReg32_Get(GetRxCmdIdx(n), &Cmd_UL)) != DRV_STS_SUCCESS)
    return Status_UL;
  if (!FillRxCmd(Param_X, &Cmd_UL))
    return Failed("FillRxCmd", DRV_STS_FAILED);
  if ((Status_UL = SetRxMandatoryRegistersForReception(n, Cmd_UL)) != DRV_STS_SUCCESS)
    return Failed("SetRxMandatoryRegistersForReception", Status_UL);
  return DriverStatus();
}

uint32_t CQuarlFHmiDrvIF::Dv_Channel_Rx_Stop(uint8_t n, const _DV_RX_CHANNEL_STOP_PARAM &) {
  ZEP_OPERATION;
  uint32_t Status_UL = CheckCaptureChannel(n);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // Each step runs whatever the one before returned, so a failed mask write does not keep the
  // command word from being zeroed. Interrupts are masked first, and the status bit goes last,
  // once the input has been told to stop.
  CQuarlDrvIF_NS::CStopSteps Step;
  Step(ClrBitRxImrReg(n, ImrBits(n)));
  Step(ShadowReg32_Set(GetRxCmdIdx(n), 0));
  Step(DriverProperty_ClrBit(QUARLF_HMI_PROP_RX_STATUS_0 + n, 1));
  return DriverStatus(Step.First());
}

// Changes one bit per register access and returns at the first failure, leaving earlier bits
// changed. Mask bits outside 0xE are ignored, so the enable bit 0x1 cannot be touched: mask 0xD
// changes 0x4 and then 0x8. An empty mask writes nothing.
uint32_t CQuarlFHmiDrvIF::ChangeDataType(uint8_t n, uint32_t Mask_UL, bool Enable_B) {
  ZEP_HELPER;
  uint32_t Status_UL = CheckCaptureChannel(n);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  for (uint32_t Bit_UL : {0x2u, 0x4u, 0x8u}) {
    if (!(Mask_UL & Bit_UL & DATA_TYPE_BITS))
      continue;
    uint32_t Value_UL = 0;
    Status_UL = Enable_B ? ShadowReg32_SetBit(GetRxCmdIdx(n), Bit_UL, &Value_UL)
                         : ShadowReg32_ClrBit(GetRxCmdIdx(n), Bit_UL, &Value_UL);
    if (Status_UL != DRV_STS_SUCCESS)
      return Status_UL;
  }
  return DriverStatus();
}
uint32_t CQuarlFHmiDrvIF::Channel_DvRx_EnableDataType(uint8_t n, uint32_t Mask_UL) {
  ZEP_OPERATION;
  return ChangeDataType(n, Mask_UL, true);
}
uint32_t CQuarlFHmiDrvIF::Channel_DvRx_DisableDataType(uint8_t n, uint32_t Mask_UL) {
  ZEP_OPERATION;
  return ChangeDataType(n, Mask_UL, false);
}

// Judges the fields together, where FillRxCmd judges each by itself; Dv_Channel_Rx_Start does not
// call it. Any padding is refused. Without padding, 10 bits needs 4:2:2 YUV in either byte order,
// and big-endian order allows nothing else. 16 bits goes with 4444 in any colour space, but not
// with plain 444.
uint32_t CQuarlFHmiDrvIF::ParamsAreConsistent(const _DV_RX_CHANNEL_START_PARAM &P_X) {
  ZEP_OPERATION;
  const uint32_t Depth_UL = P_X.ColorDepth_UL, Sampling_UL = P_X.ColorSampling_UL, Space_UL = P_X.ColorSpace_UL;
  const bool Yuv_B = Space_UL == CORE_CS_YUV;
  const bool Full444_B = Sampling_UL == CORE_SAMPLING_4444 || Sampling_UL == CORE_SAMPLING_444;
  bool Ok_B = false;
  if (P_X.Padding_UL == 0) {
    if (P_X.NoPaddingBigEndian_UL == 0) {
      Ok_B = (Depth_UL == CORE_BPC_8 && Full444_B) ||
             (Depth_UL == CORE_BPC_8 && (Sampling_UL == CORE_SAMPLING_422 || Sampling_UL == CORE_SAMPLING_420) &&
              Yuv_B) ||
             (Depth_UL == CORE_BPC_10 && Sampling_UL == CORE_SAMPLING_422 && Yuv_B) ||
             (Depth_UL == CORE_BPC_16 && Sampling_UL == CORE_SAMPLING_4444) ||
             (Depth_UL == CORE_BPC_16 && Sampling_UL == CORE_SAMPLING_422 && Yuv_B);
    } else if (P_X.NoPaddingBigEndian_UL == 1) {
      Ok_B = Depth_UL == CORE_BPC_10 && Sampling_UL == CORE_SAMPLING_422 && Yuv_B;
    }
  }
  if (!Ok_B)
    ZEP_ERROR("Unsupported combination (padding %d, color space %d, color sampling %08xh, color depth %08xh, "
              "NoPaddingBigEndian %d)",
              P_X.Padding_UL, Space_UL, Sampling_UL, Depth_UL, P_X.NoPaddingBigEndian_UL);
  return Ok_B ? 1 : 0;
}

// Channels lie in groups of four, 0x1000 apart, with the row's step between channels of a group.
// Receive audio on channel 5 with an extra of 2 gives 0x400 + 0x1000 + 0x50 + 2 = 0x1452. The
// video and plane rows start 0x10 apart, so an extra above 15 would run into the next plane.
int CQuarlFHmiDrvIF::GetParamRomA(uint32_t Direction_UL, uint32_t c, uint32_t Type_UL, uint32_t Extra_UL,
                                  uint32_t *pAddress_UL) {
  ZEP_OPERATION;
  if (pAddress_UL == nullptr)
    return 0;
  struct Row {
    uint32_t Base_UL, Step_UL;
  };
  // Rows by data type (video, audio, plane U, plane V, thumbnail); a step
  // of 0 marks a type the direction has not.
  static constexpr Row RX[5] = {{0x200, 0x30}, {0x400, 0x50}, {0x210, 0x30}, {0x220, 0x30}, {0x410, 0x50}};
  static constexpr Row TX[5] = {{0x2600, 0x30}, {0x2800, 0x40}, {0x2610, 0x30}, {0x2620, 0x30}, {0, 0}};
  if (Type_UL > 4)
    return 0;
  // Any direction other than 0 selects the transmit rows.
  const Row &R_X = Direction_UL == 0 ? RX[Type_UL] : TX[Type_UL];
  if (R_X.Step_UL == 0) {
    ZEP_ERROR("Set On Board Buffer Base Address : CHANNEL_TX is incompatible with %s",
              "XDVBRD_CHN_DATA_TYPE_THUMBNAIL");
    return 0;
  }
  *pAddress_UL = R_X.Base_UL + 0x1000 * (c / 4) + R_X.Step_UL * (c % 4) + Extra_UL;
  return 1;
}

} // namespace CQuarlFHmiDrvIF_NS
