#pragma once
// The simulated driver's stream state: buffer queues with their buffer sets
// and the transmit channels' on-board frames, the per-device channel wiring
// (input pattern, loopback) and the DMA queues. Plain data inside the shared
// state (SimState_NS::SimShared::Stream_X).

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstdint>

namespace SimState_NS {

constexpr uint32_t SIM_MAX_QUEUES = 64;
constexpr uint32_t SIM_QUEUE_SETS = 32;      // buffer sets a queue holds at once
constexpr uint32_t SIM_ONBOARD_FRAMES = 8;   // on-board frames of a transmit channel
constexpr uint32_t SIM_CHANNELS = SkelDrvProtocol_NS::DRVPROP_CHANNEL_COUNT;
constexpr uint32_t SIM_STREAM_DEVICES = 32;  // = SIM_MAX_DEVICES
constexpr uint32_t SIM_NAMESPACE_BYTES = 96;

// Input patterns of a receive channel without loopback.
enum SIM_PATTERN : uint32_t {
  SIM_PATTERN_COUNTER = 0, // word i of frame f: PatternWord(f, i)
  SIM_PATTERN_NONE = 1,    // no input signal: nothing is captured
  SIM_PATTERN_FLAT = 2,    // a flat colour: every 32-bit word the channel's pattern value
  SIM_PATTERN_BARS = 3,    // colour bars with a block moving across them
};

// The buffer packing a receive channel writes its picture in, as its board
// model learnt it when the library started the channel. A known packing
// sizes each captured picture to the standard's active lines in that packing
// and draws the generated signal in it.
enum SIM_PACKING : uint32_t {
  SIM_PACKING_UNKNOWN = 0,   // the signal fills the buffer the queue gave (bars: 8-bit 4:2:2 lines)
  SIM_PACKING_YUV422_8 = 1,  // Cb Y Cr Y, a byte each
  SIM_PACKING_YUV422_10 = 2, // 6 pixels in 16 bytes: three 10-bit samples a little-endian 32-bit word
};

// Whether a receive channel delivers frames. A channel whose board model
// never says runs whenever a queue of it is open and enabled; one the model
// stopped delivers nothing until the model starts it, and its frames then
// fall due from that instant.
enum SIM_CHANNEL_RUN : uint8_t {
  SIM_CHANNEL_RUN_UNKNOWN = 0,
  SIM_CHANNEL_STOPPED = 1,
  SIM_CHANNEL_RUNNING = 2,
};

// Ancillary content of a receive channel's generated input (a bit set).
enum SIM_ANC_CONTENT : uint32_t {
  SIM_ANC_TIMECODE = 0x1,   // ancillary timecode counting with the frames
  SIM_ANC_PAYLOAD_ID = 0x2, // the payload identifier of the input's standard
};
// The highest tone an input's audio carries (48 kHz sampling).
constexpr uint32_t SIM_MAX_TONE_HZ = 20000;

// No standard set: the channel runs on its device's default period.
constexpr int32_t SIM_STD_NONE = -1;

// Faults scheduled at a channel's frame (the nth frame it processes after
// its queue opened, counted from 1) or at a byte offset of the device's DMA
// transfers.
enum SIM_SCHEDULED_FAULT : uint32_t {
  SIM_FAULT_DROP_FRAME = 1,     // receive: the frame is lost and counted as dropped
  SIM_FAULT_LATE_FRAME = 2,     // receive: the frame arrives one period late, with its own time
  SIM_FAULT_UNDERRUN = 3,       // transmit: the channel plays nothing new and counts an underrun
  SIM_FAULT_REMOVE_DEVICE = 4,  // the device goes away
  SIM_FAULT_STUCK_BUSY = 5,     // the channel (or the DMA engine) stays busy and completes nothing more
};
constexpr uint32_t SIM_MAX_SCHEDULED_FAULTS = 32;

struct SimScheduledFault {
  uint32_t Used_UL;
  uint32_t Device_UL;
  uint32_t Kind_UL;      // SIM_SCHEDULED_FAULT
  uint32_t Direction_UL; // frame faults: 0 receive, 1 transmit
  uint32_t Channel_UL;
  uint32_t AtByte_UL;    // 1: At_ULL is a byte offset of the DMA transfers
  uint64_t At_ULL;
};

// Word i of frame f of the counter pattern.
constexpr uint32_t PatternWord(uint64_t Frame_ULL, uint32_t Word_UL) {
  return static_cast<uint32_t>(Frame_ULL) * 0x01000193u + Word_UL;
}

enum SIM_SET_STATE : uint32_t {
  SIM_SET_FREE = 0,
  SIM_SET_PUSHED = 1, // given to the driver: receive waits for a frame,
                      // transmit waits for on-board room
  SIM_SET_FILLED = 2, // receive: captured, bytes not yet in the set's memory
  SIM_SET_DONE = 3,   // ready to pop
  SIM_SET_WRITING = 4, // a thread of the owner moves the bytes, outside the lock
};

// Driver words a receive channel stamps into each captured set (indexes into
// _BUFFER_INFO::pDriverWord_UL): the device's LTC at capture, high and low
// halves of its 64 bits and its information byte (bit 0 present, bits 1-2
// rate code).
constexpr uint32_t SIM_DRIVER_WORD_LTC_HIGH = 5;
constexpr uint32_t SIM_DRIVER_WORD_LTC_LOW = 6;
constexpr uint32_t SIM_DRIVER_WORD_LTC_INFO = 7;
// The board time counter at the frame's start (its ticks, high and low
// halves), the same clock as the interrupt information.
constexpr uint32_t SIM_DRIVER_WORD_BOARD_TIME_HIGH = 8;
constexpr uint32_t SIM_DRIVER_WORD_BOARD_TIME_LOW = 9;
// The CRC line errors its link counted at capture (record word 119, where
// the QuarlF board object writes them); a board model that keeps another
// field there writes over it.
constexpr uint32_t SIM_DRIVER_WORD_CRC_ERRORS = 4;

// Buffer filling requests. Reading: words {set's buffer handle, 0, 200,
// selector, 0, 200}, the data type being the selector's remainder by
// SIM_FILLING_TYPES. Setting: words {1, 0x5E8, selector, 1, 0x5F0, filling
// with bit 31 set for the last}, the selector holding the transmit channel in
// bits 3-6 and the type in bits 0-2.
constexpr uint32_t SIM_FILLING_TYPES = 9;
constexpr uint32_t SIM_TX_FILLING_TYPES = 8;
constexpr uint32_t SIM_FILLING_LAST = 0x80000000;

// Where a captured frame's bytes come from.
enum SIM_SOURCE : uint32_t {
  SIM_SOURCE_PATTERN = 0,
  SIM_SOURCE_LOOPBACK = 1, // a transmit queue's on-board frame (pinned)
  SIM_SOURCE_LOST = 2,     // the transmit queue closed before the copy: zeros
};

// A generated picture written into a pushed receive set ahead of the frame
// that will fill it (real clock only), as a board's DMA moves a frame while
// it arrives: the set stays pushed until the frame falls due, and its
// capture then finds the picture in place when the frame is the one
// written (else it writes it as usual).
enum SIM_AHEAD_STATE : uint32_t {
  SIM_AHEAD_NONE = 0,
  SIM_AHEAD_WRITING = 1, // a thread of the owner writes it, outside the lock (counted in the queue's Writing_UL)
  SIM_AHEAD_WRITTEN = 2,
};

struct SimAheadPicture {
  uint32_t State_UL; // SIM_AHEAD_STATE
  uint32_t Types_UL; // data types written (bit t)
  uint64_t Frame_ULL; // the frame of the queue's grid whose picture it is
  // The pattern written, as the capture of that frame sets it in the set.
  uint32_t Pattern_UL;
  uint32_t PatternValue_UL;
  uint32_t LineBytes_UL;
  uint32_t Packing_UL;
  uint32_t Pixels_UL;
  uint32_t Lines_UL;
};

struct SimBufferSet {
  uint32_t State_UL;   // SIM_SET_STATE
  uint32_t BufferHandle_UL;
  uint64_t Sequence_ULL; // push order
  uint64_t Frame_ULL;    // receive: the frame captured
  uint32_t Source_UL;    // SIM_SOURCE
  uint32_t SourceQueue_UL;  // loopback: transmit queue handle
  uint32_t SourceFrame_UL;  // loopback: its on-board frame
  uint32_t Pattern_UL;      // pattern kind at capture
  uint32_t PatternValue_UL; // flat colour word
  uint32_t LineBytes_UL;    // colour bars: bytes per picture line
  uint32_t SubFrame_UL;     // field of the frame (0 or 1) of a set a field-mode channel captured, else 0
  uint32_t Packing_UL;      // SIM_PACKING of the picture
  uint32_t Pixels_UL;       // known packing: pixels of a picture line
  uint32_t Lines_UL;        // known packing: lines of the picture (of the field in field mode)
  uint32_t Repeat_UL;       // loopback: the transmitter repeated its last frame (an underrun)
  uint64_t TimeNs_ULL;      // simulator-clock time of the frame's (field's) start
  SkelDrvProtocol_NS::_BUFFER_INFO Info_X;
  SimAheadPicture Ahead_X;  // receive: the picture written ahead, if any
};

enum SIM_ONBOARD_STATE : uint32_t {
  SIM_ONBOARD_FREE = 0,
  SIM_ONBOARD_LOADED = 1, // waiting to be played
  SIM_ONBOARD_OUTPUT = 2, // being played this frame
  SIM_ONBOARD_PLAYED = 3, // kept while captured frames still copy from it
  SIM_ONBOARD_LOADING = 4, // a thread of the owner copies a set into it, outside the lock
};

struct SimOnBoardFrame {
  uint32_t State_UL;
  uint32_t Pins_UL;
  uint64_t Sequence_ULL;
  uint32_t pSize_UL[SkelDrvProtocol_NS::BUFQ_DATA_TYPE_COUNT];
  // The bytes of each video line the transmitter carried (0: the video is
  // one block of bytes).
  uint32_t LineBytes_UL;
  uint32_t Plays_UL; // frames it was the output in (more than one: repeated)
};

struct SimQueue {
  uint32_t Used_UL;
  uint32_t Device_UL;
  uint32_t Handle_UL;
  int32_t OwnerPid_i;
  uint64_t Owner_ULL; // descriptor serial
  uint64_t EventHandle_ULL;
  uint64_t IntMask_ULL;
  uint32_t Direction_UL;
  uint32_t Channel_UL;
  uint32_t Disabled_UL;
  uint32_t Preloaded_UL;
  uint32_t Dropped_UL;
  uint32_t Underruns_UL;
  uint64_t FrameBytes_ULL;
  uint64_t LastFrame_ULL; // the last frame of the device grid processed
  uint64_t Frames_ULL;
  uint64_t NextSequence_ULL;
  uint32_t Output_UL; // transmit: on-board frame being played, or BUFQ_NONE
  uint32_t Writing_UL; // sets the owner's threads write (transmit: copy to the board) outside the lock
  uint32_t pBufferSize_UL[SkelDrvProtocol_NS::BUFQ_DATA_TYPE_COUNT];
  uint32_t pUserParam_UL[SkelDrvProtocol_NS::BUFQ_USER_PARAM_COUNT];
  uint32_t pCrcErrors_UL[SkelDrvProtocol_NS::BUFQ_STATUS_LINK_COUNT];
  SimBufferSet pSet_X[SIM_QUEUE_SETS];
  SimOnBoardFrame pOnBoard_X[SIM_ONBOARD_FRAMES];
  // Transmit queue linked to a receive queue of the same descriptor (0:
  // none): a set loaded on the board goes on to be captured by the partner.
  uint32_t Partner_UL;
  uint32_t Owed_UL; // the owner still has bytes to move (captured sets, pushed transmit sets)
  // Frame grid: frame k of the queue falls at k x PeriodNum / PeriodDen ns of
  // the simulator clock.
  uint64_t PeriodNum_ULL;
  uint64_t PeriodDen_ULL;
  int32_t Std_i;          // the channel's standard at open, SIM_STD_NONE without
  uint32_t LineBytes_UL;  // bytes of a picture line for the generated patterns
  uint32_t EventSlot_UL;  // the event table entry of EventHandle_ULL
  uint32_t Stuck_UL;      // a scheduled stuck-busy fault fired: nothing completes
  uint64_t LateFrame_ULL; // a late frame still to capture (its frame number + 1), else 0
  // Sets the channel delivers per frame: 2 in field mode (the grid then
  // counts fields, at half the frame period), else 1.
  uint32_t SubFrames_UL;
  // A picture carried over two HD links on an interlaced (psf) carrier: one
  // whole picture a field of the links, so the grid counts the links'
  // fields, at half the carrier's frame period.
  uint32_t LinkFields_UL;
  // Data types (bit min(t, 31)) whose buffers the board's channel and the
  // DMA do not find at one place in board memory: their bytes never cross.
  uint32_t Unplaced_UL;
  // Data types (bit t) the board model gave content of its own at the
  // queue's last capture: a picture written ahead leaves them out.
  uint32_t ModelTypes_UL;
  // The queue description's low-latency word is the data-block mode (4):
  // a transmit set's bytes reach the board as its fillings are reported.
  uint32_t DataBlock_UL;
  // A late frame still to capture from a looped-back transmitter: the
  // on-board frame it played in that frame + 1 (kept pinned), else 0.
  uint32_t LateSource_UL;
  // How long the queue's last picture written ahead took (ns; 0: none yet),
  // from which the lead of the next one follows.
  uint64_t AheadWriteNs_ULL;
  // The simulator-clock time at which the owner was last known alive (a
  // request of its own, or another process finding it there).
  uint64_t OwnerSeenNs_ULL;
};

// The last filling the application reported for a buffer of a transmit
// channel.
struct SimTxFilling {
  uint32_t Filling_UL;
  uint32_t Last_UL;
  uint32_t Reports_UL;
};

struct SimStreamDevice {
  uint32_t pRxPattern_UL[SIM_CHANNELS]; // SIM_PATTERN
  uint32_t pRxPatternValue_UL[SIM_CHANNELS];
  uint32_t pRxLoopback_UL[SIM_CHANNELS]; // transmit channel + 1; 0 none
  uint32_t pRxLoopbackDevice_UL[SIM_CHANNELS]; // the transmit channel's device + 1; 0 this device
  uint32_t pDmaQueueSetUp_UL[2];       // RX, TX
  uint32_t pDmaQueueParameter_UL[2];
  uint64_t DmaRequests_ULL;      // completed, plain and chunk mode
  uint64_t DmaChunkRequests_ULL; // of which chunk mode
  uint64_t DmaAborts_ULL;
  uint32_t LastDmaBufId_UL;
  uint32_t LtcInfo_UL; // LTC information byte
  uint64_t LtcBits_ULL;
  uint32_t HotPlugState_UL;
  uint32_t Pad_UL;
  uint64_t HotPlugValueA_ULL;
  uint64_t HotPlugValueB_ULL;
  // Data-block mode: on-board address of the last descriptors received by a
  // chunk-mode request, the fillings reported, the fillings read.
  uint32_t LastDescriptorAddress_UL;
  uint32_t FillingReads_UL;
  SimTxFilling pTxFilling_X[SIM_CHANNELS][SIM_TX_FILLING_TYPES];
  // The standard each channel runs (SIM_STD_NONE: the device's period) and
  // the standard of each receive channel's input signal (SIM_STD_NONE: the
  // channel's own). A signal of another standard than the channel's is not
  // captured.
  int32_t pRxStd_i[SIM_CHANNELS];
  int32_t pTxStd_i[SIM_CHANNELS];
  int32_t pRxSignalStd_i[SIM_CHANNELS];
  uint32_t Pad2_UL;
  uint64_t DmaBytes_ULL;     // bytes of all DMA requests (scheduled byte-offset faults)
  uint64_t LastFrameNs_ULL;  // simulator-clock time of the last frame a channel processed
  // A running LTC reader (0: the LTC fields above stay as set): frames per
  // second (24, 25 or 30) of a timecode counting from 00:00:00:00 at clock 0.
  uint32_t LtcRate_UL;
  uint32_t Pad3_UL;
  // CRC line errors the receive links report (a test sets them): in every
  // receive queue's status, and the link of a receive channel's index in the
  // driver words of each set the channel captures.
  uint32_t pCrcErrors_UL[SkelDrvProtocol_NS::BUFQ_STATUS_LINK_COUNT];
  // Sets each channel delivers per frame (0 or 1: one; 2: one per field),
  // as the board models learn it when the library starts a channel.
  uint8_t pRxSubFrames_UB[SIM_CHANNELS];
  uint8_t pTxSubFrames_UB[SIM_CHANNELS];
  // Transmit channels that play a picture over two HD links, one picture a
  // field of the links (SetTransmitLinkFields).
  uint8_t pTxLinkFields_UB[SIM_CHANNELS];
  // Transmit channels whose timing the library programmed since their
  // queue opened (SetTransmitLinkFields, TransmitTimed).
  uint8_t pTxTimed_UB[SIM_CHANNELS];
  // Ancillary content of each receive channel's generated input
  // (SIM_ANC_CONTENT bits) and the frequency in Hz of the tone its first
  // audio group carries (0: no audio).
  uint32_t pRxAnc_UL[SIM_CHANNELS];
  uint32_t pRxToneHz_UL[SIM_CHANNELS];
  // The buffer packing of each receive channel (SIM_PACKING).
  uint8_t pRxPacking_UB[SIM_CHANNELS];
  // The buffer packing each transmit channel reads its picture in
  // (SIM_PACKING): a receiver wired to it converts the picture to its own.
  uint8_t pTxPacking_UB[SIM_CHANNELS];
  // Whether each receive channel runs, as its board model learnt it from
  // the library's start and stop (SIM_CHANNEL_RUN).
  uint8_t pRxRun_UB[SIM_CHANNELS];
  // Whether each receive channel captures its VBI lines in 10-bit samples
  // (1) or 8-bit ones (0), as its board model learnt it from the start.
  uint8_t pRxVbi10Bits_UB[SIM_CHANNELS];
  // The captured-lines table of each receive channel as the library
  // programmed it through the board's parameter registers: 64 entries, the
  // line in bits 0 to 10 (0x7FF: none) and the two capture flags in bits 11
  // and 12 (sim/core/SimVbiLines.h).
  uint16_t pVbiLine_UW[SIM_CHANNELS][64];
  // The frame period a channel runs at when its board model gives one (a
  // DV channel's raster and pixel clock): Num / Den ns, before the
  // standard's and the device's; Num 0: none.
  uint64_t pRxPeriodNum_ULL[SIM_CHANNELS], pRxPeriodDen_ULL[SIM_CHANNELS];
  uint64_t pTxPeriodNum_ULL[SIM_CHANNELS], pTxPeriodDen_ULL[SIM_CHANNELS];
};

struct SimStreamState {
  char pNamespace_c[SIM_NAMESPACE_BYTES]; // for the on-board frame files
  uint32_t NextQueueHandle_UL;
  uint32_t OpenQueues_UL;
  SimStreamDevice pDevice_X[SIM_STREAM_DEVICES];
  SimQueue pQueue_X[SIM_MAX_QUEUES];
  // Earliest simulator-clock time at which an open queue has a frame due
  // (UINT64_MAX: none); queues whose owner has bytes to move.
  uint64_t NextDueNs_ULL;
  uint32_t OwedQueues_UL;
  uint32_t ScheduledFaults_UL;
  SimScheduledFault pScheduled_X[SIM_MAX_SCHEDULED_FAULTS];
};

} // namespace SimState_NS
