#pragma once
// The simulated driver's stream requests and channel model: buffer queues,
// DMA requests and queues, and the LTC and hot-plug records. Every call
// runs under the state's lock.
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

// Processes the frames that fell due, then the copies this process owes.
void ProcessStreams(SimState_NS::SimShared *pShared_X);
// Clock time of the device's next frame while it has an open queue; 0 when
// none.
uint64_t NextStreamFrameNs(SimState_NS::SimShared *pShared_X, uint32_t Device_UL);
// After a change of clock: channels continue from the clock now in use.
void RebaseStreams(SimState_NS::SimShared *pShared_X);
// Closes the queues of a descriptor.
void ReleaseQueues(SimState_NS::SimShared *pShared_X, uint64_t Serial_ULL);
// Wires transmit channel Tx_UL to receive channel Rx_UL (Tx_UL BUFQ_NONE:
// unwired). False for channels out of range.
bool WireLoopback(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint32_t Rx_UL);

} // namespace SimStream_NS
