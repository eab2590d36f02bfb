#pragma once
// The simulated driver's stream requests and channel model: buffer queues,
// DMA requests and queues, and the LTC and hot-plug records. Every call
// runs under the state's lock (WriteCapturedFrames and WaitFrameWrites
// leave it for a while).
//
// Channel model: a device's channels run on one frame grid (frame k falls
// due at k periods of the simulator clock). At each frame, transmit queues
// play their oldest loaded on-board frame (or count an underrun), then
// receive queues capture into their oldest pushed set (or count an overrun)
// from their input pattern or from the transmit channel looped back to them.
// Bytes move between a set's memory and the board only in the process that
// owns the queue, whenever it enters the simulator.

#include "sim/core/SimState.h"

#include <cstdint>

namespace SimStream_NS {

// The caller of a request.
struct SimCaller {
  SimState_NS::SimShared *pShared_X;
  const char *pNamespace_c;
  uint32_t Device_UL;
  uint64_t Serial_ULL; // descriptor serial
};

// True for the request codes answered here.
bool IsStreamRequest(uint32_t Code_UL);
// Answers one of them: 0, a positive driver status or a negative errno.
int StreamRequest(const SimCaller &Caller_X, uint32_t Code_UL, uint8_t *pRecord_UB);

// Processes the frames that fell due, then the copies this process owes
// (of received frames only with StoreReceived_B: without it they wait for
// WriteCapturedFrames).
void ProcessStreams(SimState_NS::SimShared *pShared_X, bool StoreReceived_B = true);

// The receive queues of this process whose captured frames a request writes.
enum SIM_WRITE_SCOPE { SIM_WRITE_NONE, SIM_WRITE_QUEUE, SIM_WRITE_EVENT, SIM_WRITE_ALL };
struct SimWriteScope {
  SIM_WRITE_SCOPE Kind_E;
  uint64_t Handle_ULL; // the queue (SIM_WRITE_QUEUE) or event (SIM_WRITE_EVENT) handle
};
// Writes the frames captured for this process's receive queues in the
// scope, one set at a time: the set is claimed under the lock, its picture
// written with the lock left (so streams do not wait for each other and
// threads of the process write their frames at once), and it is published
// under the lock again, done, its event set. Returns with the lock held;
// nothing read under it before holds.
void WriteCapturedFrames(SimState_NS::SimShared *pShared_X, SimState_NS::SimLock &Lock_X,
                         const SimWriteScope &Scope_X);
// On the real clock: moves the bytes of the frames this process owes on its
// queues in the scope, one set at a time, with the lock left: the frames
// looped back into its receive queues first (each gives its transmitter's
// on-board frame back; those of any of its receive queues once they have
// waited a frame), then the sets pushed on its transmit queues into free
// on-board frames. A set is claimed under the lock, copied without it,
// and published under it again (done, its event set), so that a frame's
// copy never holds the other streams' requests. Returns with the lock held
// (unless a stopped process kept it); nothing read under it before holds.
void MoveFrames(SimState_NS::SimShared *pShared_X, SimState_NS::SimLock &Lock_X, const SimWriteScope &Scope_X);
// Publishes the frames this process wrote outside the lock while a stopped
// process kept it (the lock is held again): SimLock takes care of it.
void PublishPendingWrites(SimState_NS::SimShared *pShared_X);
// Real clock: a thread of this process waiting on the event writes the
// generated picture of the next frame of the event's receive queues into
// the set that frame goes to, a lead before the frame falls due (twice the
// time the queue's last such write took plus a millisecond, at most half a
// frame), as a board's DMA moves a frame while it arrives. The set stays
// pushed: everything the library sees (pop, event, time stamps, counters,
// driver words) comes when the frame falls due, whose capture then finds the
// picture in place. Writes one picture with the lock left and returns true,
// or returns false with *pNextNs_ULL the simulator-clock time at which the
// next one is due to be written (UINT64_MAX: none). The virtual clock
// writes nothing ahead.
bool WriteAheadFrames(SimState_NS::SimShared *pShared_X, SimState_NS::SimLock &Lock_X, uint64_t EventHandle_ULL,
                      uint64_t *pNextNs_ULL);
// A receive pop of the queue (of descriptor Serial_ULL) waits while its
// oldest set is being written by another thread of the process: the set
// is captured, only its bytes are still on their way, and the pop takes it
// once they are in. A captured set whose picture is still written ahead
// is waited for the same way; true when the set is then still to be stored
// (the caller writes the queue's captured frames and asks again). Leaves the
// lock while it waits (false with Lock_X.Held() false when a stopped process
// kept it).
bool WaitOldestWritten(SimState_NS::SimShared *pShared_X, SimState_NS::SimLock &Lock_X, uint32_t Handle_UL,
                       uint64_t Serial_ULL);
// On the real clock, makes every page of a transmit queue's on-board frames
// present and written once, with the lock left and taken again (false, and
// Lock_X.Held() false, when a stopped process kept it): the request that
// opened the queue, before it returns the queue, so that the channel's
// first frames are copied at full speed and no request keeps the state
// locked while the board's memory is made.
bool TouchOnBoard(SimState_NS::SimShared *pShared_X, SimState_NS::SimLock &Lock_X, uint32_t Handle_UL);
// Waits until no thread of this process writes a frame of a queue of the
// device outside the lock: before a queue closes or a buffer is released.
// Leaves the lock while it waits (see WaitOldestWritten).
void WaitFrameWrites(SimState_NS::SimShared *pShared_X, SimState_NS::SimLock &Lock_X, uint32_t Device_UL);
// True while a thread of a process writes a frame of a queue whose event
// this is (its publication sets the event).
bool EventFrameWritten(const SimState_NS::SimShared *pShared_X, const SimState_NS::SimEvent &Event_X);
// Clock time of the next frame of a queue that can set the event (its own
// queues, the queues of its device raising a source in its mask);
// UINT64_MAX when none.
uint64_t NextEventFrameNs(SimState_NS::SimShared *pShared_X, const SimState_NS::SimEvent &Event_X);
// Clock time of the device's next frame while it has an open queue; 0 when
// none.
uint64_t NextStreamFrameNs(SimState_NS::SimShared *pShared_X, uint32_t Device_UL);
// Clock time of the next frame of any open queue; UINT64_MAX when none.
uint64_t NextFrameNs(SimState_NS::SimShared *pShared_X);
// True when the event is an open queue's (a set done sets it).
bool IsQueueEvent(const SimState_NS::SimShared *pShared_X, uint64_t EventHandle_ULL);
// A fresh state's stream part: no channel standards, nothing due.
void InitStreams(SimState_NS::SimShared *pShared_X);
// After a change of clock: channels continue from the clock now in use.
void RebaseStreams(SimState_NS::SimShared *pShared_X);
// Closes the queues of a descriptor.
void ReleaseQueues(SimState_NS::SimShared *pShared_X, uint64_t Serial_ULL);
// The standard a channel runs (SIM_STD_NONE: the device's period); open
// queues of the channel continue on its timing. Board models call it when the
// library configures a channel; the board set and tests set it too. False
// for a channel, direction or standard out of range.
// Open queues of a channel take its timing anew (a model whose channel
// keeps time of its own changed it).
void RetimeChannel(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Direction_UL, uint32_t Channel_UL);
bool SetChannelStandard(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Direction_UL,
                        uint32_t Channel_UL, int32_t Std_i);
// The frame period a channel runs at, Num / Den ns (Num 0: the standard's,
// else the device's period), before its standard's: board models whose
// channels run a raster of their own (DV) call it when the library
// configures a channel. False for a channel or direction out of range, or a
// zero Den with a Num.
bool SetChannelPeriod(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Direction_UL,
                      uint32_t Channel_UL, uint64_t Num_ULL, uint64_t Den_ULL);
// The sets a channel delivers per frame: 2 when the library runs it in field
// mode (one set per field, at the field rate, for an interlaced or psf
// standard or a channel without one), else 1. Board models call it when the
// library starts a channel. False for a value or channel out of range.
bool SetChannelSubFrames(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Direction_UL,
                         uint32_t Channel_UL, uint32_t SubFrames_UL);
// Whether a transmit channel plays a picture over two HD links on an
// interlaced (psf) carrier: one whole picture a field of the links, at the
// picture's own rate (a receiver started for that transport, as its model's
// LinkFields says, captures one a field too). Board models call it when the
// library programs the channel's timing. False for a channel out of range.
bool SetTransmitLinkFields(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, bool LinkFields_B);
// Whether the library programmed a transmit channel's timing (its models
// call SetTransmitLinkFields then) since the channel's queue opened: an SDI
// channel that its start enables before it programs the timing plays
// nothing in between, so that its first frame leaves on its standard's
// grid. True for a channel out of range.
bool TransmitTimed(const SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL);
// Starts or stops a receive channel (see SIM_CHANNEL_RUN): board models call
// it when the library starts or stops a receiver. A start makes the open
// queues of the channel count their frames from that instant, so the first
// frame due after the start goes to the first free set. False for a channel
// out of range.
bool SetChannelRunning(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, bool Running_B);
// The buffer packing a receive channel writes its picture in (SIM_PACKING).
// Board models call it when the library starts a channel. False for a value
// or channel out of range.
bool SetChannelPacking(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, uint32_t Packing_UL);
// Whether a receive channel captures VBI lines in 10-bit samples. Board
// models call it when the library starts a channel. False for a channel out
// of range.
bool SetChannelVbi10Bits(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, bool TenBits_B);
// The buffer packing a transmit channel reads its picture in (SIM_PACKING):
// a receiver wired to it whose own packing is known gets the picture
// converted to that packing, as a board's receiver writes what arrives on
// the link. Board models call it when the library starts a transmitter.
// False for a value or channel out of range.
bool SetTransmitPacking(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint32_t Packing_UL);
// The ancillary content of a receive channel's generated input
// (SIM_ANC_CONTENT bits) and the tone of its first audio group in Hz (0: no
// audio; at most SIM_MAX_TONE_HZ). Board models that carry ancillary data
// put it in the frames they capture.
bool SetInputAncillary(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, uint32_t Content_UL,
                       uint32_t ToneHz_UL);
// The input of a receive channel without loopback: a pattern (SIM_PATTERN),
// its value (flat colour: the 32-bit word) and the signal's standard
// (SIM_STD_NONE: the channel's own; another one is not captured).
bool SetInputSignal(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, uint32_t Pattern_UL,
                    uint32_t Value_UL, int32_t Std_i);
// The standard a receive channel's input carries, as a board's detector sees
// it: SIM_STD_NONE without a signal (or a signal of no known standard).
int32_t InputStandard(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL);
// Adds a scheduled fault; false when the table is full.
bool ScheduleFault(SimState_NS::SimShared *pShared_X, const SimState_NS::SimScheduledFault &Fault_X);
// Wires transmit channel Tx_UL to receive channel Rx_UL (Tx_UL BUFQ_NONE:
// unwired). False for channels out of range.
bool WireLoopback(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint32_t Rx_UL);
// The same across devices: transmit channel Tx_UL of TxDevice_UL feeds
// receive channel Rx_UL of RxDevice_UL (the two devices of one card).
bool WireLoopbackFrom(SimState_NS::SimShared *pShared_X, uint32_t TxDevice_UL, uint32_t Tx_UL, uint32_t RxDevice_UL,
                      uint32_t Rx_UL);

} // namespace SimStream_NS
