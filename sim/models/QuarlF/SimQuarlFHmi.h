#pragma once
// The HDMI variant of the QuarlF device model ("kavra-quarlf-hmi", model
// 10): the QuarlF device (SimQuarlF.h) whose receive channels from 4 up are
// HDMI inputs of the system controller (controller input = channel - 4).
// Input signals are the DV controller's input status (a test plugs one with
// PlugInput); the E-EDID memory of an input can be made busy; the start of a
// capture sets the channel's frame rate from the rate, width and height the
// library sends; audio samples fill data type 1 while the input's audio is
// enabled. See sim/README.md, "QuarlF HDMI variant".

#include "sim/models/SimComponentPlaylist.h"
#include "sim/core/SimDvController.h"
#include "sim/models/SimModels.h"

#include <cstdint>

namespace SimQuarlFHmi_NS {

constexpr uint32_t FIRST_INPUT = 4;
// Non-zero at BAR 1 BUSY_STORE + 4i: the E-EDID memory of controller input i
// is busy, and an E-EDID read or write of it answers driver status 9.
constexpr uint32_t BUSY_STORE = 0xFF20;
// The vertical rate the last start of controller input i asked for (BAR 1
// RATE_STORE + 4i), which paces its audio.
constexpr uint32_t RATE_STORE = 0xFF40;

enum SIM_QUARLF_HMI_INPUT : uint32_t {
  SIM_QUARLF_HMI_UNPLUGGED = 0,
  SIM_QUARLF_HMI_1080P60_RGB = 1,    // HDMI 1920x1080 60 Hz, 148.5 MHz, RGB 4:4:4 8-bit, AVI RGB
  SIM_QUARLF_HMI_2160P30_YUV422 = 2, // HDMI 3840x2160 30 Hz, 297 MHz, YCbCr 4:2:2 10-bit, AVI BT.709
  SIM_QUARLF_HMI_1080P60_DVI = 3,    // DVI 1920x1080 60 Hz, no infoframes
};
// Sets an input's status words and AVI infoframe for a signal (to be used
// inside SimControl_NS::WithDvController).
void PlugInput(SimBoardStore_NS::SimDvInput &Input_X, uint32_t Signal_UL);
// The standard a DV channel started at this rate and size runs, in the
// internal SDI numbering (1920x1080 at 60 or 50 Hz, 3840x2160 at 30 Hz);
// SIM_STD_NONE for another (the device's period).
int32_t StandardOf(uint32_t Rate_UL, uint32_t Width_UL, uint32_t Height_UL);
// Audio sample i (32-bit) of frame f.
constexpr uint32_t AudioSample(uint64_t Frame_ULL, uint32_t i) {
  return static_cast<uint32_t>(0xB0000000u | (Frame_ULL & 0xFFFF) << 12 | (i & 0xFFF));
}
// The audio type, infoframe words and channel-status words of every set.
constexpr uint32_t AUDIO_TYPE = 1, AUDIO_INFOFRAME_0 = 0x00000D01, AUDIO_CHANNEL_STATUS_0 = 0x02000004;

#include "sim/models/SimModelHooks.inc"
// Optional hook: true while transmit channel Tx_UL holds its output.
bool TxHeld(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL);
// SDI channels (below FIRST_INPUT) as the QuarlF device stamps them; an
// HDMI input's set gets the DV words (StampDvWords) and its sub-frame index
// in driver word 0.
void StampReceiver(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t SubFrame_UL,
                   uint32_t *pDriverWord_UL);
// An SDI receiver started for 3G over two HD links, as on QuarlF.
bool LinkFields(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL);
bool Capture(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t DataType_UL, uint8_t *pData_UB,
             uint32_t Bytes_UL, uint64_t Frame_ULL, uint32_t *pCaptured_UL);
bool Mailbox(SimState_NS::SimShared *pShared_X, const char *pNamespace_c, uint32_t Device_UL,
             BoardProtocol_NS::MAILBOX_RECORD &Record_X, int *pResult_i);

// The parts other DV board models share. The DV words of a captured set
// other than its sub-frame index: the generic LTC words again in words 1 to
// 3, fully captured, the audio type, infoframe and channel status.
void StampDvWords(uint32_t *pDriverWord_UL);
// The audio of controller input i
// while its RX command word has the audio bit (0x4), paced by the rate its
// last capture start asked for.
bool CaptureAudio(const SimState_NS::SimDevice &Device_X, uint32_t Input_UL, uint32_t RxCmd_UL, uint8_t *pData_UB,
                  uint32_t Bytes_UL, uint64_t Frame_ULL, uint32_t *pCaptured_UL);
// The controller commands the model answers or watches: a busy E-EDID
// memory, and a capture start that sets the rate of receive channel
// FirstChannel + i; false leaves the command to the generic controller.
// The capture runs at the period of the signal at the input: the output
// wired to it, else the plugged signal, whose status words give the period
// as PluggedPeriod reads them (false: no period).
using PLUGGED_PERIOD = bool (*)(const SimBoardStore_NS::SimDvInput &In_X, uint64_t *pNum_ULL, uint64_t *pDen_ULL);
bool InputMailbox(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, BoardProtocol_NS::MAILBOX_RECORD &Record_X,
                  int *pResult_i, uint32_t FirstChannel_UL, PLUGGED_PERIOD PluggedPeriod);
// The period of a plugged signal whose status gives its totals (word 7) and
// its pixel clock in Hz (word 14).
bool ClockPeriod(const SimBoardStore_NS::SimDvInput &In_X, uint64_t *pNum_ULL, uint64_t *pDen_ULL);

// The board plays the ANC playlists of a transmitter itself: a looped-back
// receiver captures the packets and VBI lines it inserted
// (sim/models/SimComponentPlaylist.h).
constexpr auto PlayFrame = SimComponentPlaylist_NS::PlayFourSetFrame;
// An SDI receiver captures the ancillary content of its generated input
// into its ANC playlists (sim/models/SimComponentPlaylist.h).
bool CaptureFrame(const SimModels_NS::SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB,
                  uint32_t Bytes_UL, uint32_t *pCaptured_UL);
// Its SDI channels lay picture lines out as QuarlF's.
constexpr auto VideoLines = SimModels_NS::DescriptionVideoLines<SimModels_NS::LINE_RECORD_8>;

} // namespace SimQuarlFHmi_NS
