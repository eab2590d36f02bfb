#pragma once
// The QuarlG board model ("kavra-quarlg"), models 90 to 92 (SDI only), 96
// and 103 (SDI and HDMI), 99 (HDMI only) and 120 (a model the register map
// does not know, laid out as 96): the board information properties, the
// global status, temperature and time registers, shadow-register commands
// that take effect at the latch pulse, registers that read and write
// different things, and an SDI receiver whose status and payload identifier
// follow the transmitter looped back to it. See sim/README.md, "QuarlG board
// model".

#include "sim/models/SimComponentPlaylist.h"
#include "sim/core/SimDvController.h"
#include "sim/models/SimModels.h"

#include <cstdint>
#include <string>

namespace SimQuarlG_NS {

constexpr uint32_t DEFAULT_MODEL = 90;
constexpr uint32_t FPGA_VERSION = 0x00030105;
constexpr uint32_t DDR_DATA_MAX_ADDRESS = 0x30000000; // model 99: 0x60000000
// Capability word (property 338) of the SDI models: hardware timestamps,
// companion-card LTC, watchdog passthrough and tristate, delay line,
// on-board LTC, thumbnails, low latency, FPGA loopback, bypass relays, TX
// mirroring. The models with HDMI add the exclusive-families bit and the
// HDMI index shift (bit 30: their first HDMI channel follows the SDI one, and
// the kernel driver addresses it as HDMI index 0, as it declares for them).
constexpr uint32_t CAPABILITIES_SDI =
    0x1 | 0x2 | 0x4 | 0x10 | 0x200 | 0x800 | 0x1000 | 0x10000 | 0x20000 | 0x80000 | 0x100000;
constexpr uint32_t CAPABILITIES_HDMI_ONLY = 0x1 | 0x10000;
constexpr uint32_t CAPABILITY_EXCLUSIVE = 0x400000;
// Models 96 and 103: a DV channel n other than 0 is DV index n - 1.
constexpr uint32_t CAPABILITY_DV_INDEX_SHIFT = 0x40000000;
constexpr uint32_t TEMPERATURE_CODE = 0x28B; // 45 degrees Celsius
constexpr uint32_t CPLD_VERSION = 0x0102;
// Where the model keeps what the latch pulse made effective (BAR 1): the
// receive command, the transmit command and extension of TX0.
constexpr uint32_t LATCHED_RX_CMD = 0xF000, LATCHED_TX_CMD = 0xF004, LATCHED_TX_CMD_EXT = 0xF008;
// The words written to TX0's timing register since its timing reset, and
// their count.
constexpr uint32_t TX_TIMING_STORE = 0xF100, TX_TIMING_COUNT = 0xF0FC;
constexpr uint32_t TX_TIMING_WORDS = 32;
// The last writes to the addresses that read something else.
constexpr uint32_t GENLOCK_CFG_STORE = 0xF010, VPULSE_OFFSET_STORE = 0xF014;
// The genlock status 0xE0 reads: reference source in bits 8-11 (1 RX0, 9
// black burst), the black-burst format code in bits 0-7. A test pokes it to
// plug another reference; GENLOCK_STATUS_DEFAULT after the board set opens.
constexpr uint32_t GENLOCK_STATUS_STORE = 0xF018;
constexpr uint32_t GENLOCK_STATUS_DEFAULT = 0x0101; // source RX0, format code 1
// The master timing programme written to 0xE0 since the generator's last
// reset (GCMD bit 0x8000): its word count, then its first words.
constexpr uint32_t MVTG_STORE = 0xF050;

// HDMI inputs: the signal a test plugs into an input of the board's system
// controller (PlugHdmiInput), the input's busy E-EDID memory, and where the
// model keeps what the latch made of receiver 0.
enum SIM_QUARLG_HDMI_INPUT : uint32_t {
  SIM_QUARLG_HDMI_UNPLUGGED = 0,
  SIM_QUARLG_HDMI_1080P60_RGB_AUDIO = 1,  // 148.5 MHz RGB 4:4:4 8-bit, 48 kHz stereo
  SIM_QUARLG_HDMI_2160P30_YUV422_10 = 2,  // 297 MHz BT.2020 YCbCr 4:2:2 10-bit, HDR, no audio
  SIM_QUARLG_HDMI_INPUT_COUNT = 3,
};
// Non-zero at BAR 1 EDID_BUSY_STORE + 4n: input n's E-EDID memory is busy.
constexpr uint32_t EDID_BUSY_STORE = 0xFF20;
// Stereo sample words of one frame of HDMI receiver k's input at
// HDMI_AUDIO_WORDS_STORE + 4k (0: no audio), set at the latch.
constexpr uint32_t HDMI_AUDIO_WORDS_STORE = 0xF020;
// Non-zero at HDMI_RX_WIRED_STORE + 4k while HDMI receiver k runs with the
// board's HDMI output looped back to its input, set at the latch.
constexpr uint32_t HDMI_RX_WIRED_STORE = 0xF030;
// BAR 1 0x18: a write acknowledges board interrupts (the last word written
// is kept at INTERRUPT_ACK_STORE), a read gives the FPGA's version.
constexpr uint32_t FPGA_VERSION_REGISTER = 0x18, INTERRUPT_ACK_STORE = 0xF040;
constexpr uint32_t SHADOW_HDMI_RX_CMD_0 = 64;
// Words of the 48 kHz stereo 32-bit audio an input carries.
constexpr uint32_t HdmiAudioSample(uint64_t Frame_ULL, uint32_t i) {
  return static_cast<uint32_t>(Frame_ULL * 0x10000u + i) ^ 0x5A000000u;
}
// The controller's view of an input carrying a signal: status words, AVI,
// audio and HDR infoframes.
void PlugHdmiInput(SimBoardStore_NS::SimDvInput &In_X, uint32_t Input_UL);

// The receiver status word of an internal SDI standard as the library's
// decoder reads it (carrier present, locked, capture enabled); 0 for a
// standard the model cannot show.
uint32_t RxStatusWord(int32_t Std_i);

// Model 99 has HDMI inputs only, as the kernel driver declares it: an entry
// gets no transmitter unless it names one, and one that does is refused
// (the reason; empty for a board the model can be).
std::string FitEntry(SimBoardSet_NS::SimBoardEntry *pEntry_X, bool TxGiven_B);

#include "sim/models/SimModelHooks.inc"
bool Capture(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t DataType_UL, uint8_t *pData_UB,
             uint32_t Bytes_UL, uint64_t Frame_ULL, uint32_t *pCaptured_UL);
bool Mailbox(SimState_NS::SimShared *pShared_X, const char *pNamespace_c, uint32_t Device_UL,
             BoardProtocol_NS::MAILBOX_RECORD &Record_X, int *pResult_i);
bool TxHeld(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL);
void StampSubFrame(uint32_t *pDriverWord_UL, uint32_t SubFrame_UL);
// True when RX0 was started for 3G carried over two HD links: its channel
// state (149) holds the low-latency mode adapted to that transport, one step
// finer than the mode its latched command runs.
bool LinkFields(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL);
void StampReceiver(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t SubFrame_UL,
                   uint32_t *pDriverWord_UL);

// The board plays the ANC playlists of a transmitter itself: a looped-back
// receiver captures the packets and VBI lines it inserted
// (sim/models/SimComponentPlaylist.h).
constexpr auto PlayFrame = SimComponentPlaylist_NS::PlayTwoSetFrame;
// An SDI receiver captures the ancillary content of its generated input
// into its ANC playlists (sim/models/SimComponentPlaylist.h).
bool CaptureFrame(const SimModels_NS::SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB,
                  uint32_t Bytes_UL, uint32_t *pCaptured_UL);
// The board lays a picture's lines out by the line-padding record of its
// queue description (words 79 to 87) and its padded video size (word 75).
constexpr auto VideoLines = SimModels_NS::DescriptionVideoLines<SimModels_NS::LINE_RECORD_16>;

} // namespace SimQuarlG_NS
