#pragma once
// The board set: which devices the simulated driver exposes.
//
// Text form (ZEPHRINHD_SIM_BOARDS, or one entry per line in the file named by
// ZEPHRINHD_SIM_CONFIG): entries separated by commas or line ends; '#' starts
// a comment. An entry is a driver name without its "kavra-"/"zento-" prefix
// (the full name is accepted too), followed by optional ":key=value"
// settings:
//   model=N      board model number (driver property 10)
//   node=N       node number (default: the next free number of that driver)
//   removed=1    the node exists but opening it fails with ENODEV
//   rx=N, tx=N   channel counts (properties 39/174 and 40/175)
//   irq=MASK     interrupt sources raised once per frame
//   period_us=N  frame period in microseconds (default 20000)
//   ifversion=N  driver interface version reported (property 11)
//   loopback=1   transmit channel n feeds receive channel n (of the same
//                kind: never an SDI transmitter into an HDMI input)
//   clock_hz=N   frequency of the board time counter (default 27000000, or
//                the clock the kernel driver declares for the board model)
//   pcie_mbps=N  DMA link rate in 10^6 bytes per second (default 0: instantaneous)
//   drift_ppb=N  the board clock's drift against the simulator clock, in
//                parts per billion; may be negative (default 0)
//   uc=N         gateways and multi-board switches: micro-controllers behind
//                the switch, 0 to 2 (property 352; default 1 for a gateway,
//                0 for a multi-board switch)
//   card=C       multi-board switches: the card of two model-100 QuarlF
//                devices the switch joins (default: none); model-100 QuarlF
//                devices: the card they sit on (default: node / 2)
//   position=P   model-100 QuarlF devices: first (0) or second (1) device of
//                their card, property 368 (default: node % 2)
//   std=N        the video standard (internal SDI standard number) every
//                channel runs: its frame period (default: none, period_us)
//   signal=KIND  the input of every receive channel: counter, bars, flat,
//                none (default counter); signalN=KIND for receive channel N
//   value=W      the flat colour, a 32-bit word (valueN=W per channel)
//   signalstd=N  the standard the input carries (signalstdN=N per channel;
//                default: the channel's own)
//   timecode=1   the inputs carry ancillary timecode counting with the
//                frames (timecodeN=1 per channel; default 0)
//   payloadid=1  the inputs carry the payload identifier of their standard
//                (payloadidN=1 per channel; default 0)
//   tone=HZ      the inputs carry an audio group with a tone of HZ (1 to
//                20000; toneN=HZ per channel; default 0: no audio)
//   ltc=N        a running LTC reader at 24, 25 or 30 frames per second
//                (default 0: the LTC stays as set)
//   spiflash=OFF a serial (SPI) flash of 1 MB behind the first-family
//                register at BAR 1 offset OFF (a multiple of 4; default 0:
//                none)
// Numbers are decimal or 0x-prefixed hexadecimal.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SimBoardSet_NS {

struct SimDriverInfo {
  const char *pName_c;
  uint32_t ModelNumber_UL;
  uint32_t Rx_UL;
  uint32_t Tx_UL;
};
// Every driver name of the protocol, in table order.
size_t DriverCount();
const SimDriverInfo &DriverAt(size_t Index_sz);
const SimDriverInfo *FindDriver(const std::string &Name);

// The input of one receive channel.
struct SimSignalSetting {
  uint32_t Pattern_UL = 0; // SimState_NS::SIM_PATTERN
  uint32_t Value_UL = 0;
  int32_t Std_i = -1;
  uint32_t Anc_UL = 0;    // SimState_NS::SIM_ANC_CONTENT bits
  uint32_t ToneHz_UL = 0; // tone of the first audio group; 0 none
};

struct SimBoardEntry {
  std::string DriverName;
  uint32_t Node_UL = 0;
  uint32_t IndexInDriver_UL = 0;
  uint32_t Model_UL = 0;
  uint32_t Rx_UL = 0;
  uint32_t Tx_UL = 0;
  bool Removed_B = false;
  uint64_t IrqMask_ULL = 0;
  uint64_t PeriodNs_ULL = 0;
  uint32_t InterfaceVersion_UL = 0;
  bool Loopback_B = false; // transmit channel n feeds receive channel n
  // Bit n: the loopback wires transmit channel n to receive channel n. The
  // board model clears the bits of receivers that take another kind of
  // signal (its HDMI inputs).
  uint32_t LoopbackChannels_UL = 0xFFF;
  uint64_t TimeCounterHz_ULL = 27000000;
  bool TimeCounterGiven_B = false; // clock_hz was given: the model keeps it
  int64_t TimeDriftPpb_LL = 0;
  uint64_t PcieMBps_ULL = 0; // DMA link rate, 10^6 bytes per second; 0: instantaneous
  uint32_t GatewayUc_UL = 0; // gateways: micro-controllers behind the switch
  // Multi-board switches: the model-100 QuarlF card they join (-1 none).
  // Model-100 QuarlF devices: the card they sit on and their place on it
  // (property 368); -1: node / 2 and node % 2.
  int32_t Card_i = -1;
  int32_t Position_i = -1;
  int32_t Std_i = -1;        // standard of every channel; -1: none
  uint32_t LtcRate_UL = 0;   // running LTC: 24, 25 or 30; 0 none
  uint32_t SpiFlashRegister_UL = 0; // BAR 1 offset of the SPI flash register; 0 none
  SimSignalSetting pSignal_X[12];
};

// Parses a board-set text; false with a message naming the bad entry. Each
// entry is then fitted to its board model (SimModels_NS::FitEntry): a model
// refuses what its board cannot be, such as a transmitter on a board that
// has none.
bool Parse(const std::string &Text, std::vector<SimBoardEntry> *pEntries_X, std::string *pError);

// The entries of a board-set text, trimmed and joined by commas, without
// comments: two texts of one set (a file and a variable) compare equal.
std::string Canonical(const std::string &Text);

} // namespace SimBoardSet_NS
