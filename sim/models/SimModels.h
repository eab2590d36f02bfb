#pragma once
// The board models of the simulated driver, one per platform, found by
// driver name in one table (SimModels.def). A model holds what its board
// does beyond the generic device: the driver properties and registers it
// reports when created, the registers whose accesses have side effects, the
// ARM co-processor commands, which channel a transmit queue drives, and the
// content it captures into data types that are not video. Each hook runs
// under the state lock and answers false when it leaves the request to the
// generic device.

#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/core/SimBoardSet.h"
#include "sim/core/SimState.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace SimModels_NS {

// What a model knows of the frame it captures content into.
struct SimCaptureContext {
  const SimState_NS::SimDevice *pDevice_X;
  const SimState_NS::SimStreamDevice *pInput_X; // the channel wiring and inputs of the device
  uint32_t Rx_UL;
  int32_t Std_i;         // the channel's standard, SIM_STD_NONE without one
  uint64_t Frame_ULL;    // the frame, counted on the channel's grid
  uint32_t SubFrame_UL;  // the field of a field-mode channel (0 or 1), else 0
  uint32_t SubFrames_UL; // 2 for a field-mode channel, else 1
  uint64_t TimeNs_ULL;   // simulator-clock time of the frame's (field's) start
  uint64_t PeriodNum_ULL; // the frame period: PeriodNum / PeriodDen ns
  uint64_t PeriodDen_ULL;
};

struct SimModel {
  const char *pDriverName_c;
  // Properties, registers and shadow registers of a new device.
  void (*InitDevice)(SimState_NS::SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X);
  bool (*Register)(const char *pNamespace_c, SimState_NS::SimShared *pShared_X, uint32_t Device_UL,
                   SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS_PARAM *pParam_X, int *pResult_i);
  bool (*ArmCommand)(SimState_NS::SimDevice &Device_X, BoardProtocol_NS::ARM_COMMAND_RECORD &Record_X,
                     int *pResult_i);
  // A shadow register the library changed (its new value is in the device).
  void (*ShadowWritten)(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Index_UL);
  // The channel of a transmit queue from its user parameters.
  uint32_t (*TxChannel)(const uint32_t *pUserParam_UL);
  // Stamps the driver words of a captured set (the board's time counter at
  // the frame's start in Ticks_ULL).
  void (*StampSet)(uint32_t *pDriverWord_UL, uint64_t Ticks_ULL);
  // Writes a captured data type of a receive channel; true with the bytes
  // captured when the model gave it content of its own.
  bool (*Capture)(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t DataType_UL, uint8_t *pData_UB,
                  uint32_t Bytes_UL, uint64_t Frame_ULL, uint32_t *pCaptured_UL);
  // Optional (null: not used). The sub-frame words of a captured set: the
  // field of a field-mode channel, 0 or 1.
  void (*StampSubFrame)(uint32_t *pDriverWord_UL, uint32_t SubFrame_UL);
  // Writes a captured data type with the whole frame context; tried before
  // Capture, which writes what it leaves (false).
  bool (*CaptureFrame)(const SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB, uint32_t Bytes_UL,
                       uint32_t *pCaptured_UL);
  // A board mailbox request the model answers itself (null: the generic
  // mailbox and system controller answer every request).
  bool (*Mailbox)(SimState_NS::SimShared *pShared_X, const char *pNamespace_c, uint32_t Device_UL,
                  BoardProtocol_NS::MAILBOX_RECORD &Record_X, int *pResult_i);
  // A MicroBlaze request of a board with that processor (null: refused as
  // not implemented).
  bool (*Microblaze)(SimState_NS::SimShared *pShared_X, const char *pNamespace_c, uint32_t Device_UL,
                     BoardProtocol_NS::ARM_COMMAND_RECORD &Record_X, int *pResult_i);
  // A command of the IP boards' processor mailbox (null: refused as not
  // implemented).
  bool (*IpMailbox)(SimState_NS::SimShared *pShared_X, const char *pNamespace_c, uint32_t Device_UL,
                    BoardProtocol_NS::MAILBOX_RECORD &Record_X, int *pResult_i);
  // Optional (null: never held). True while a transmit channel holds its
  // output at the frame that starts at TimeNs_ULL on the simulator clock.
  bool (*TxHeld)(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL);
  // Optional (null: none). Stamps what receive channel Rx_UL of the device
  // reports with a set it captured (its status words, the words of the
  // channel's own kind of set), after StampSet; SubFrame_UL is the set's
  // sub-frame, as StampSubFrame gets it.
  void (*StampReceiver)(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t SubFrame_UL,
                        uint32_t *pDriverWord_UL);
  // Optional (null: the played bytes arrive as they are). What a receiver
  // looped back from this board's transmitter captures of a data type of
  // which the driver moved Played_UL bytes (the set's transfer size) to the
  // board: true with *pCaptured_UL bytes written into pOut_UB (at most
  // Bytes_UL) when the board plays that data type itself (ANC playlists).
  bool (*PlayFrame)(uint32_t DataType_UL, const uint8_t *pPlayed_UB, uint32_t Played_UL, uint8_t *pOut_UB,
                    uint32_t Bytes_UL, uint32_t *pCaptured_UL);
  // Optional (null: video bytes move as they are). How the board lays the
  // picture's lines out in a queue's video buffer (data type 0), read from
  // the queue's description: the pitch of a line in the application's
  // buffer and the bytes of it the channel carries (a transmitter leaves the
  // rest behind, a receiver zeroes it). False when the description gives no
  // layout for a picture of Lines_UL lines: the bytes then move as they are.
  bool (*VideoLines)(const uint32_t *pUserParam_UL, bool Transmit_B, uint32_t Lines_UL, uint32_t *pPitch_UL,
                     uint32_t *pLineBytes_UL);
  // Optional (null: never). True when receive channel Rx_UL of the device
  // was started for 3G carried over two HD links: each set it captures is
  // one field of the links' interlaced structure (a whole picture; on an
  // interlaced standard the channel's grid counts those fields), the first
  // field on the even frames of the channel's grid, so its sub-frame word
  // alternates 0, 1 from set to set.
  bool (*LinkFields)(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL);
  // Optional (null: the set's words stay as stamped). What a receiver
  // reports in a set's driver words of the audio (data type 1) a looped-back
  // transmitter played into it, Bytes_UL bytes at pAudio_UB: the channel
  // status its audio carries.
  void (*ReceiveAudio)(const uint8_t *pAudio_UB, uint32_t Bytes_UL, uint32_t *pDriverWord_UL);
  // Optional (null: every data type arrives). True when receive channel
  // Rx_UL of the device takes nothing of a data type that transmitter Tx_UL
  // of the same device plays into it (an essence its network filter turns
  // away): the set carries none of it (0 bytes, zeros).
  bool (*Drops)(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t Tx_UL, uint32_t DataType_UL) = nullptr;
  // Optional (null: the played bytes arrive as they are). What receive
  // channel Rx_UL of the device captures of a data type that transmit
  // channel Tx_UL of the same device, looped back to it, played (Played_UL
  // bytes at pPlayed_UB; Repeat_B: its last frame again, as it had no new
  // one) in the set that starts at TimeNs_ULL on the
  // simulator clock: true with *pCaptured_UL bytes written into pOut_UB (at
  // most Bytes_UL, the rest zeroed) when the board's receiver turns the
  // stream into what it delivers itself (transport streams).
  bool (*ReceivePlayed)(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, uint32_t Tx_UL,
                        uint64_t TimeNs_ULL, uint32_t DataType_UL, const uint8_t *pPlayed_UB, uint32_t Played_UL,
                        bool Repeat_B, uint8_t *pOut_UB, uint32_t Bytes_UL, uint32_t *pCaptured_UL) = nullptr;
  // Optional (null: none). The period of a queue of a channel that keeps
  // time of its own rather than by a video standard (a transport stream at
  // its bit rate): true with the period, Num / Den ns.
  bool (*ChannelPeriod)(const SimState_NS::SimShared *pShared_X, const SimState_NS::SimQueue &Queue_X,
                        uint64_t *pNum_ULL, uint64_t *pDen_ULL) = nullptr;
};

// The driver properties of a new device that most models set alike: the
// driver channel type of each receiver and transmitter of its board set
// entry (at most DRVPROP_CHANNEL_COUNT of each), and, for an SDI board, every
// video standard (4K too) and every buffer packing.
void SetChannelTypes(uint32_t *pProperty_UL, const SimBoardSet_NS::SimBoardEntry &Entry_X, uint32_t ChannelType_UL);
void OfferEverySdiFormat(uint32_t *pProperty_UL);
// The buffer packings a board's channels take both ways (public packing
// numbers), in place of every one: driver properties 176 and 177 as the
// library reads them (packings 22 to 27 in reverse order below bit 28, 31
// to 33 in the second word).
void OfferPackings(uint32_t *pProperty_UL, std::initializer_list<uint32_t> Packings);

// What an SDI board's firmware carries beyond its channel types, as its
// feature words tell the library: merged 4K streams, 8K streams, 4K fill
// and key on two links (a 4K fill-and-key transmitter or a keyer), a TICO
// codec, and a key at all (a board whose channels take no key packing
// carries no fill-and-key pair), and the fill-and-key pairs whose key lies
// four channels away (a firmware whose receive scenarios stop at the quad
// links has none).
struct SdiFirmware {
  bool FourK_B, EightK_B, FillAndKey4K_B, Tico_B, Key_B = true, FarKey_B = true;
};
// Driver property 179, the interfaces the firmware supports: every one
// whose links Links_UL SDI channels (of the direction that has more) can
// hold, the key four channels away included, less those the firmware lacks;
// driver property 180, the most streams the firmware couples into one (4
// with 4K on four channels, 2 with two channels, else 0); and driver
// property 183, every 8K standard, when the firmware merges 8K.
void OfferSdiInterfaces(uint32_t *pProperty_UL, uint32_t Links_UL, const SdiFirmware &Firmware_X);

// The packing (SimStream_NS SIM_PACKING) a channel's command word gives
// with its data-format bits Format_UL: 8-bit 4:2:2 for none, 10-bit 4:2:2
// for TenBit_UL, unknown for any other and for a word that does not say
// (Known_B false: a stopped channel, padded lines).
uint32_t CommandPacking(bool Known_B, uint32_t Format_UL, uint32_t TenBit_UL);

// A transmitter whose command word Command_UL lacks its enable bits
// Enable_UL plays nothing: a stopped channel (word 0, also while the
// library pushes the first set of a preload, before it arms it) and one
// whose preload the library armed before it starts the channel (the
// preload bit alone: the channel starts once the preload count is pushed,
// and the start writes the enable bits).
constexpr bool NotStarted(uint32_t Command_UL, uint32_t Enable_UL) { return (Command_UL & Enable_UL) == 0; }

// A transmitter whose command word Command_UL was started without its
// enable bits Enable_UL (a frame-accurate start) plays nothing until the
// first frame that starts at or after the channel's delayed start time, in
// the reference time of the device's clock-reconstruction parameters. At
// that frame the bits are set, as the kernel object sets them at the start,
// and the start time is used up (-1). True while the output is held; false
// once the word has its bits (also a word that had them already) and for a
// channel beyond the delayed-start times.
bool HeldUntilStart(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL,
                    uint32_t &Command_UL, uint32_t Enable_UL);

// A transmitter that starts at once (its command word enabled by the start)
// and that the library sent a start time since it started (a frame-accurate
// start: the time, or -1 while none is set) plays nothing until the first
// frame that starts at or after that time, in the reference time of the
// device's clock-reconstruction parameters; from then on it runs, whatever
// times follow, until it stops (StartTimeStopped). True while held.
bool HeldUntilStartTime(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL);
// A stopped transmitter forgets its start time.
void StartTimeStopped(SimState_NS::SimDevice &Device_X, uint32_t Tx_UL);

// A board set entry fitted to its board model, once it is read: a model
// gives its board's own channel counts where the entry named none (TxGiven_B:
// the entry gave `tx`) and keeps its loopback to channels of one kind; the
// reason when the board cannot be what the entry asks, else empty.
std::string FitEntry(SimBoardSet_NS::SimBoardEntry *pEntry_X, bool TxGiven_B);

// How a board lays a picture's lines out from the line-padding record of a
// queue description (nine words: 64-byte accesses of a line, a constant,
// the limit of the last access, a constant, positive padding, negative
// padding, word 6, ...) and its padded video size, for VideoLines: a
// transmitter with negative padding reads whole accesses a line and carries
// those up to the limit; a receiver with positive padding writes its
// accesses and one access more of pitch; otherwise the lines follow each
// other at the padded size's pitch over Lines_UL lines (false when the size
// is no whole number of them). The first family's boards and QuarlF count
// the limit in 8-byte units and round the pitch up to 128 bytes with word 6
// (LINE_RECORD_8); QuarlG and BrennB count it in 16-byte units, 0 leaving the
// last access behind, and add one access of pitch with word 6
// (LINE_RECORD_16).
enum LINE_RECORD { LINE_RECORD_8, LINE_RECORD_16 };
bool RecordVideoLines(const uint32_t *pRecord_UL, uint32_t PaddedSize_UL, LINE_RECORD Kind_E, bool Transmit_B,
                      uint32_t Lines_UL, uint32_t *pPitch_UL, uint32_t *pLineBytes_UL);
// VideoLines of a board whose queue description holds the padded video size
// of plane 0 in word 75 and its line-padding record in words 79 to 87
// (user parameters from word 67 on): QuarlC, QuarlF, QuarlG, BrennB.
template <LINE_RECORD Kind_E>
bool DescriptionVideoLines(const uint32_t *pUserParam_UL, bool Transmit_B, uint32_t Lines_UL, uint32_t *pPitch_UL,
                           uint32_t *pLineBytes_UL) {
  return RecordVideoLines(pUserParam_UL + 79 - 67, pUserParam_UL[75 - 67], Kind_E, Transmit_B, Lines_UL, pPitch_UL,
                          pLineBytes_UL);
}

// The model of a driver, null when the generic device serves it alone.
const SimModel *FindModel(const char *pDriverName_c);

// The data types of a newly opened queue whose buffers have no place in the
// board's memory (bit min(t, 31)); 0 on boards that do not place them.
uint32_t UnplacedDataTypes(const SimState_NS::SimShared *pShared_X, const SimState_NS::SimQueue &Queue_X);
// A receive queue of a channel opened: a board model that starts and stops
// its receivers itself (SimStream_NS::SetChannelRunning) says whether the
// channel runs yet.
void ReceiveQueueOpened(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL);
// The computer restarted (a power cycle): a board model that loads at start
// what the board keeps in its flash (a configuration) takes it up again.
void Restarted(const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X);
// The model a board configuration record, {model, BOARD_CFG_SIGNATURE} at
// byte Offset_ULL of flash 0, names; 0 when there is no valid record.
uint32_t RecordedModel(const char *pNamespace_c, uint32_t Device_UL, uint64_t Offset_ULL);

} // namespace SimModels_NS
