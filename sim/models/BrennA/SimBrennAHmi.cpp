#include "sim/models/BrennA/SimBrennAHmi.h"

#include "sim/models/Brenn/SimBrennOnBoard.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvProtocol.h"
#include "sim/core/SimBufferQueue.h"
#include "sim/models/QuarlF/SimQuarlFHmi.h"

using namespace SkelDrvProtocol_NS;
using namespace BoardProtocol_NS;
using namespace SimState_NS;
using namespace ScpDvProtocol_NS;

namespace SimBrennAHmi_NS {

namespace {
constexpr uint32_t DRV_CHNTYPE_HDMI_TMDS = 7;
constexpr uint32_t RX_CMD_SHADOW_0 = 7;
constexpr uint32_t BAR1 = 1, TEMPERATURE = 32, TEMPERATURE_CODE = 0x740;
// Global status: the PCIe link fields of a two-lane generation 3 link.
constexpr uint32_t GSTS = 0, GSTS_DEFAULT = 2u << 20 | 3u << 22;
} // namespace

void InitDevice(SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X) {
  InitBrennADevice(Device_X, Entry_X, FEATURES_B, DRV_CHNTYPE_HDMI_TMDS);
}

void InitBrennADevice(SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X, uint32_t FeaturesB_UL,
                      uint32_t ChannelType_UL) {
  uint32_t *p = Device_X.pProperty_UL;
  p[343] = FEATURES_A;
  p[344] = FeaturesB_UL;
  p[345] = FPGA_VERSION;
  p[347] = FPGA_VERSION;
  SimModels_NS::SetChannelTypes(p, Entry_X, ChannelType_UL);
  p[176] = 0xFFFFFFFF; // every buffer packing
  p[177] = 0xFFFFFFFF;
  p[350] = 0xFFFFFFFF; // every cable bit sampling
  Device_X.pRegister_UL[BAR1][TEMPERATURE / 4] = TEMPERATURE_CODE;
  Device_X.pRegister_UL[BAR1][GSTS / 4] = GSTS_DEFAULT;
}

// The parameters ROM takes the buffer addresses; every other register is
// the generic device's.
bool Register(const char *, SimShared *pShared_X, uint32_t Device_UL, IOCTL_REGISTER_ACCESS_PARAM *pParam_X,
              int *pResult_i) {
  return SimBrennOnBoard_NS::RomWrite(pShared_X->pDevice_X[Device_UL], pParam_X, pResult_i);
}
bool ArmCommand(SimDevice &, ARM_COMMAND_RECORD &, int *) { return false; }
void ShadowWritten(SimShared *, uint32_t, uint32_t) {}
uint32_t TxChannel(const uint32_t *pUserParam_UL) { return pUserParam_UL[2]; }

// The same DV words as the other HDMI boards: fully captured, audio type,
// audio infoframe and channel status.
void StampSet(uint32_t *pDriverWord_UL, uint64_t) { SimQuarlFHmi_NS::StampDvWords(pDriverWord_UL); }

bool Capture(const SimDevice &Device_X, uint32_t Rx_UL, uint32_t DataType_UL, uint8_t *pData_UB, uint32_t Bytes_UL,
             uint64_t Frame_ULL, uint32_t *pCaptured_UL) {
  if (DataType_UL != 1 || Rx_UL >= DRVPROP_CHANNEL_COUNT)
    return false;
  return SimQuarlFHmi_NS::CaptureAudio(Device_X, Rx_UL, Device_X.pShadow_UL[RX_CMD_SHADOW_0 + Rx_UL], pData_UB,
                                       Bytes_UL, Frame_ULL, pCaptured_UL);
}

// An output configured for a rate and size plays its frames at that rate
// (words 2 and 9 of the configuration: rate; active width and height).
void OutputConfigured(SimShared *pShared_X, uint32_t Device_UL, const MAILBOX_RECORD &Record_X) {
  if (Record_X.Operation_UL != MAILBOX_OP_COMMAND || Record_X.AddressOrCmd_UL != SCPDV_CMD_TX_SET_CHANNEL_CONFIG ||
      Record_X.ValueOrNbIn_UL < SCPDV_TX_CHANNEL_CONFIG_WORDS)
    return;
  const uint32_t *w = Record_X.pData_UL;
  SimStream_NS::SetChannelStandard(pShared_X, Device_UL, BUFQ_DIRECTION_TX, w[0],
                                   SimQuarlFHmi_NS::StandardOf(w[2] & 0xFF, w[9] & 0xFFFF, w[9] >> 16));
}

bool Mailbox(SimShared *pShared_X, const char *, uint32_t Device_UL, MAILBOX_RECORD &Record_X, int *pResult_i) {
  OutputConfigured(pShared_X, Device_UL, Record_X);
  return SimQuarlFHmi_NS::InputMailbox(pShared_X, Device_UL, Record_X, pResult_i, 0);
}

} // namespace SimBrennAHmi_NS
