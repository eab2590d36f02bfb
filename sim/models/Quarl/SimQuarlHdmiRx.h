#pragma once
// What the first family's HDMI capture boards (QuarlE, QuarlK) do alike with
// their receivers: a running receiver (bits 1 and 3 of its four bits in the
// run shadow register) delivers frames at its input's rate, and a captured
// set carries its input's audio where the library enabled audio in the
// receiver's command. Each model states its registers and inputs in one
// SimHdmiReceivers record. See sim/README.md, "Board models".

#include "sim/models/SimModels.h"

#include <cstdint>

namespace SimQuarlHdmiRx_NS {

struct SimHdmiReceivers {
  uint32_t NbReceivers_UL;
  uint32_t RunShadow_UL;    // four bits per receiver
  uint32_t RxCmdShadow0_UL; // the receive command of receiver 0, + receiver
  uint32_t RxCmdAudio_UL;   // the audio bit of a receive command
  // The input signal of receiver n is the value of BAR 1 register
  // InputStore_UL + 4n: one of the model's NbInputs_UL inputs, any other
  // value reads as input 0 (unplugged).
  uint32_t InputStore_UL, NbInputs_UL;
  // The standard an input comes at (SIM_STD_NONE: none), and the audio
  // samples of frame f and sample i of frame f it carries.
  int32_t (*InputStd)(uint32_t Input_UL);
  uint32_t (*AudioSamplesPerFrame)(uint32_t Input_UL, uint64_t Frame_ULL);
  uint32_t (*AudioSample)(uint64_t Frame_ULL, uint32_t i);
};

// The hooks these boards answer alike: no register access has side effects
// of the model's own, no ARM command is the model's, a transmit queue drives
// the channel in its user word 2.
bool Register(const char *pNamespace_c, SimState_NS::SimShared *pShared_X, uint32_t Device_UL,
              SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS_PARAM *pParam_X, int *pResult_i);
bool ArmCommand(SimState_NS::SimDevice &Device_X, BoardProtocol_NS::ARM_COMMAND_RECORD &Record_X, int *pResult_i);
uint32_t TxChannel(const uint32_t *pUserParam_UL);

// The input signal of a receiver.
uint32_t InputOf(const SimHdmiReceivers &Receivers_X, const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL);

// The run shadow register written: every running receiver takes its
// input's rate.
void ShadowWritten(const SimHdmiReceivers &Receivers_X, SimState_NS::SimShared *pShared_X, uint32_t Device_UL,
                   uint32_t Index_UL);
// The audio (data type 1) of a set receiver Rx_UL captured in frame
// Frame_ULL, as many samples as fit; false for another data type, receiver
// or a receiver without audio enabled.
bool CaptureAudio(const SimHdmiReceivers &Receivers_X, const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL,
                  uint32_t DataType_UL, uint8_t *pData_UB, uint32_t Bytes_UL, uint64_t Frame_ULL,
                  uint32_t *pCaptured_UL);

} // namespace SimQuarlHdmiRx_NS
