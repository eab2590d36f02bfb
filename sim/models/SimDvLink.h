#pragma once
// What an HDMI, DisplayPort or DVI link carries from the output of one board
// family to the input of another (wired with SimControl_NS::WireLoopbackAcross):
// beside the picture, the audio samples of each frame (24-bit sample, valid
// flag, channel-status bit, block start), the infoframes the source sends
// (AVI, audio, vendor-specific, HDR) and the channel status its audio's
// channel-status bits spell. Each end keeps its own layout: the output lays
// its audio out in its board's entries (32-bit words, or HDMI or DisplayPort
// byte groups), the input delivers the link's samples in its own board's
// entries and reports the audio infoframe and channel status in the words of
// its own sets; an infoframe reaches the input as its board reads received
// infoframes (its controller's input, or its processor's answers).
// An output and input of one family keep the models' own loopback.

#include "sim/core/SimDvController.h"
#include "sim/core/SimState.h"

#include <cstdint>

namespace SimDvLink_NS {

// The entries of a DV slot's audio buffer: 32-byte frames of eight 4-byte
// channel entries.
enum SIM_DV_ENTRIES : uint32_t {
  SIM_DV_ENTRIES_NONE = 0, // not a DV channel (or a board the link does not know)
  SIM_DV_ENTRIES_WORD,     // a 32-bit word, the 24-bit sample in bits 4 to 27
  SIM_DV_ENTRIES_HDMI,     // bytes 0 to 2 the sample, flag byte: 7 valid, 4 block start, 3 parity, 2 channel status
  SIM_DV_ENTRIES_DP,       // as HDMI, the flag byte's bits 5-4 the preamble kind (0 block start on an even channel)
};

// The audio entries of a device's DV channel (a transmit channel when
// Transmit_B).
SIM_DV_ENTRIES AudioEntries(const SimState_NS::SimDevice &Device_X, uint32_t Channel_UL, bool Transmit_B);

// The controller input of a DV receive channel; false for another channel.
bool DvInput(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t *pInput_UL);

// An infoframe the output of transmit channel Tx_UL of device TxDevice_UL
// sends (as the link carries it, SimBoardStore_NS::LinkInfoFrame): every
// receive channel of another family's board wired to it receives it.
void SendInfoFrame(SimState_NS::SimShared *pShared_X, const char *pNamespace_c, uint32_t TxDevice_UL, uint32_t Tx_UL,
                   SimBoardStore_NS::SIM_DV_INFOFRAME Kind_E, const SimBoardStore_NS::SimDvInfoFrame &Frame_X);

// What receive channel Rx_UL of a device keeps of the link it is wired to.
struct SimDvLinkEnd {
  uint32_t From_UL;              // the output: (its device + 1) << 8 | its transmit channel
  uint32_t Received_UL;          // bit k: an infoframe of kind k arrived
  uint8_t pAudioInfoFrame_UB[8]; // the audio infoframe's data bytes 1 to 8
};
// False when receive channel Rx_UL of device Device_UL is not wired to the
// output of another board, or no infoframe of that output reached it.
bool LinkEnd(const SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, SimDvLinkEnd *pEnd_X);

// The audio frames of Bytes_UL bytes in From_E entries, as the link
// carries them, written in To_E entries (the bytes written); pStatus_UB
// (8 bytes) gets the channel status the channel-status bits of channel 0
// spell in the 64 frames from the first block start (zeros without one).
uint32_t ConvertAudio(SIM_DV_ENTRIES From_E, const uint8_t *pIn_UB, uint32_t Bytes_UL, SIM_DV_ENTRIES To_E,
                      uint8_t *pOut_UB, uint8_t *pStatus_UB);

// The audio a DV output of another family played into receive channel
// Rx_UL of device RxDevice_UL (Played_UL bytes at pPlayed_UB): the link's
// samples in the receiver's entries (at most Bytes_UL, zeros after), the
// audio infoframe and channel status in the set's driver words where the
// receiver's board reports them. False (nothing written) when the two
// channels are not DV channels of two families.
bool CarryAudio(SimState_NS::SimShared *pShared_X, uint32_t TxDevice_UL, uint32_t Tx_UL, uint32_t RxDevice_UL,
                uint32_t Rx_UL, const uint8_t *pPlayed_UB, uint32_t Played_UL, uint8_t *pOut_UB, uint32_t Bytes_UL,
                uint32_t *pDriverWord_UL, uint32_t *pCaptured_UL);

// The frame period of a DV raster (TotalPixels_ULL pixels a frame) at a
// pixel clock of ClockNum / ClockDen Hz, as Num / Den ns. The boards' clock
// synthesisers lock to the standard rate a clock rounds (a 1/1.001 clock
// cannot be given in whole kHz): a rate within 100 ppm of a whole rate, or
// of a whole rate divided by 1.001, runs at that rate exactly. False for a
// zero clock or raster.
bool DvPeriod(uint64_t TotalPixels_ULL, uint64_t ClockNum_ULL, uint64_t ClockDen_ULL, uint64_t *pNum_ULL,
              uint64_t *pDen_ULL);

// An output configured for a raster: transmit channel Tx_UL of the device
// plays at that period, and so does every receive channel wired to it (the
// device's own loopback, or an input of another board).
void SetOutputPeriod(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t Num_ULL,
                     uint64_t Den_ULL);

// A receiver that starts runs at the period of the output wired to it, else
// at the period of the signal plugged into its input (Num 0: none, the
// channel's standard or the device's period).
void SetInputPeriod(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, uint64_t PluggedNum_ULL,
                    uint64_t PluggedDen_ULL);

} // namespace SimDvLink_NS
