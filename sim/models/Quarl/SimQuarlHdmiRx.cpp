/*
 * Models HDMI receivers from a record of register positions and callbacks that the caller passes
 * in. A write of the run shadow register gives running receivers their stream standard and period,
 * and audio capture later generates samples for the input a receiver has selected. Both look the
 * selection up in the BAR 1 store on each call, so nothing is cached here.
 */
#include "sim/models/Quarl/SimQuarlHdmiRx.h"

#include "sim/core/SimBufferQueue.h"
#include "sim/models/SimDvLink.h"

#include <algorithm>
#include <cstring>

using namespace SimState_NS;

namespace SimQuarlHdmiRx_NS {

namespace {
constexpr uint32_t BAR1 = 1;
} // namespace

bool Register(const char *, SimShared *, uint32_t, SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS_PARAM *, int *) {
  return false;
}
bool ArmCommand(SimDevice &, BoardProtocol_NS::ARM_COMMAND_RECORD &, int *) { return false; }
uint32_t TxChannel(const uint32_t *pUserParam_UL) { return pUserParam_UL[2]; }

uint32_t InputOf(const SimHdmiReceivers &Receivers_X, const SimDevice &Device_X, uint32_t Rx_UL) {
  // InputStore_UL is a byte offset, hence the division by 4 to index 32-bit words.
  const uint32_t Input_UL = Device_X.pRegister_UL[BAR1][(Receivers_X.InputStore_UL + 4 * Rx_UL) / 4];
  return Input_UL < Receivers_X.NbInputs_UL ? Input_UL : 0;
}

void ShadowWritten(const SimHdmiReceivers &Receivers_X, SimShared *pShared_X, uint32_t Device_UL, uint32_t Index_UL) {
  if (Index_UL != Receivers_X.RunShadow_UL)
    return;
  const SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  for (uint32_t Rx_UL = 0; Rx_UL < Receivers_X.NbReceivers_UL; ++Rx_UL) {
    // Both bits must be set: for receiver 1, a shadow of 0xA0 shifts to 0xA and runs, while 0x80
    // gives 8 and is skipped.
    if (((Device_X.pShadow_UL[Receivers_X.RunShadow_UL] >> (4 * Rx_UL)) & 0xA) != 0xA)
      continue;
    // A receiver wired to an output takes the output's signal, at its rate
    // (the board's period without a standard).
    const bool Wired_B = pShared_X->Stream_X.pDevice_X[Device_UL].pRxLoopback_UL[Rx_UL] != 0;
    const int32_t Std_i = Wired_B ? SimStream_NS::InputStandard(pShared_X, Device_UL, Rx_UL)
                                  : Receivers_X.InputStd(InputOf(Receivers_X, Device_X, Rx_UL));
    // An unplugged receiver keeps its earlier standard and period.
    if (Std_i == SIM_STD_NONE && !Wired_B)
      continue;
    SimStream_NS::SetChannelStandard(pShared_X, Device_UL, SkelDrvProtocol_NS::BUFQ_DIRECTION_RX, Rx_UL, Std_i);
    // Wired: the period of the output's raster; plugged: its standard's.
    SimDvLink_NS::SetInputPeriod(pShared_X, Device_UL, Rx_UL, 0, 0);
  }
}

bool CaptureAudio(const SimHdmiReceivers &Receivers_X, const SimDevice &Device_X, uint32_t Rx_UL, uint32_t DataType_UL,
                  uint8_t *pData_UB, uint32_t Bytes_UL, uint64_t Frame_ULL, uint32_t *pCaptured_UL) {
  // The range test must precede the shadow read it guards. On refusal *pCaptured_UL stays
  // unwritten.
  if (DataType_UL != 1 || Rx_UL >= Receivers_X.NbReceivers_UL ||
      !(Device_X.pShadow_UL[Receivers_X.RxCmdShadow0_UL + Rx_UL] & Receivers_X.RxCmdAudio_UL))
    return false;
  const uint32_t Samples_UL = Receivers_X.AudioSamplesPerFrame(InputOf(Receivers_X, Device_X, Rx_UL), Frame_ULL);
  // Whole samples only: 10 bytes of room take 2 samples, reported as 8 bytes.
  const uint32_t Count_UL = std::min(Samples_UL, Bytes_UL / 4);
  for (uint32_t i = 0; i < Count_UL; ++i) {
    const uint32_t Sample_UL = Receivers_X.AudioSample(Frame_ULL, i);
    std::memcpy(pData_UB + 4 * i, &Sample_UL, 4);
  }
  *pCaptured_UL = Count_UL * 4;
  return true;
}

} // namespace SimQuarlHdmiRx_NS
