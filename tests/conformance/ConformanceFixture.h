// The ground every conformance suite stands on: the SDI variants of the
// simulator's table, and a fixture that opens a variant's simulated machine
// in a namespace of its own and finds the transmitter that plays to its
// receiver (wired to it where it is another channel or another board).

#pragma once

#include "ZephrinHD.h"
#include "sim/control/SimControl.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Conformance_NS {

// One row of the variant table that carries SDI pictures. Receiver Rx_UL of
// the first board takes what a transmitter plays: the first one of its
// channel type that runs beside it (wired to it when it is another channel:
// a bidirectional connector is a receiver or a transmitter, never both at
// once), or transmitter 0 of the second board of the set when TxBoard_UL is
// 1 (a board of one connector).
struct VARIANT {
  const char *pName_c;
  const char *pBoards_c;
  uint32_t Rx_UL, TxBoard_UL;
};

// Every SDI variant of the table, one a CTest case.
extern const VARIANT VARIANTS[];
extern const size_t NB_VARIANTS;

// A variant prints as its name (the test case's name in CTest).
void PrintTo(const VARIANT &V, std::ostream *pOut);

extern const ZEP_STREAMTYPE RX_TYPES[12];
extern const ZEP_STREAMTYPE TX_TYPES[12];

// The longest frame of any standard (23.98 Hz): each frame of a run is given
// at least this much virtual time.
constexpr uint64_t LONGEST_FRAME_NS = 41708333;

// The error text the library gave last.
std::string ErrorText();

struct REFUSAL;
class CStreamPair;

// A variant's machine, open: mBoard is its first board, mTxBoard the board
// of the transmitter mTx_UL that plays to receiver GetParam().Rx_UL of
// mBoard (the same board but for the one-connector boards); mNode and mTxNode
// their first simulated nodes.
class CConformanceTest : public ::testing::TestWithParam<VARIANT> {
protected:
  void SetUp() override;
  void TearDown() override;

  bool BoardCapable(uint32_t Capability_UL) {
    uint32_t Value_UL = 0;
    return ZEP_GetBoardCapability(mBoard, Capability_UL, &Value_UL) == ZEPERR_NOERROR && Value_UL != 0;
  }
  bool PackingAnnounced(uint32_t Packing_UL) {
    int Capable_i = 0;
    return ZEP_GetBoardCapBufferPacking(mBoard, static_cast<ZEP_BUFFERPACKING>(Packing_UL), &Capable_i) ==
               ZEPERR_NOERROR &&
           Capable_i != 0;
  }
  bool InterfaceAnnounced(uint32_t Interface_UL) {
    int32_t Rx_i = 0, Tx_i = 0;
    return ZEP_GetBoardCapSDIInterface(mBoard, RX_TYPES[GetParam().Rx_UL], static_cast<ZEP_INTERFACE>(Interface_UL),
                                       &Rx_i) == ZEPERR_NOERROR &&
           ZEP_GetBoardCapSDIInterface(mTxBoard, TX_TYPES[mTx_UL], static_cast<ZEP_INTERFACE>(Interface_UL),
                                       &Tx_i) == ZEPERR_NOERROR &&
           Rx_i != 0 && Tx_i != 0;
  }

  // Opens the variant's receiver and its transmitter in ProcMode_UL into
  // Pair_X; true when either is refused (kept in Refusal_X).
  bool OpenRefused(REFUSAL &Refusal_X, CStreamPair &Pair_X, uint32_t ProcMode_UL);

  std::unique_ptr<SimControl_NS::CSimNamespace> mpNamespace_X;
  static constexpr uint32_t NO_TRANSMITTER = 0xFFFFFFFF;
  std::string mNode, mTxNode;
  void *mBoard = nullptr, *mTxBoard = nullptr;
  uint32_t mTx_UL = 0;
};

// The standard a run of both streams takes: the first of Listed both take
// (set on both), or the one of smallest picture; -1 when there is none.
int32_t TakeStandard(void *Rx, void *Tx, const std::vector<uint32_t> &Listed);

// The pictures the suites play: word i of the picture of a seed is
// Seed ^ i * PICTURE_WORD_STEP, so that pictures of two seeds differ in every
// word. The two helpers below run optimised, whatever the suites' own flags:
// they write and read pictures of up to 8K.
constexpr uint32_t PICTURE_WORD_STEP = 2654435761u;

// Writes the first Words_UL words of the picture of Seed_UL from pBytes_UB
// (any alignment), in the machine's byte order.
void WritePictureWords(uint8_t *pBytes_UB, uint32_t Words_UL, uint32_t Seed_UL);

// The index of the first of Words_UL words from pBytes_UB that is not the
// picture of Seed_UL's; 0xFFFFFFFF when every one is.
uint32_t FirstStrayWord(const uint8_t *pBytes_UB, uint32_t Words_UL, uint32_t Seed_UL);

// Starts a transmitter at the first clock divisor it takes (1, then 1001):
// 0 with the divisor in *pDivisor_UL, or the first divisor's code with both
// reasons in *pReasons ("divisor 1: CODE TEXT; divisor 1001: CODE TEXT").
uint32_t StartAtSomeDivisor(void *Tx, uint32_t *pDivisor_UL, std::string *pReasons);

// The 10-bit word of a byte as an ancillary packet carries it: bit 8 the
// even parity of the byte, bit 9 its complement.
uint16_t ParityWord(uint32_t Byte_UL);

// Inserts a HANC packet (DID 0x50, the slot's number n and the line) first
// on a line of a slot's stream: the payload identifier goes before it. The
// first refusal's code (where the slot has no such line or stream), or 0.
uint32_t InsertHanc(void *Slot, int32_t Line_i, ZEP_SAMPLETYPE Sample_E, uint32_t n);

// A slot LockVideo locked, with its video buffer.
struct VIDEO_SLOT {
  void *Slot = nullptr;
  uint8_t *pVideo_UB = nullptr;
  uint32_t Size_UL = 0;
};

// Locks the next slot of a started stream and finds its video buffer; no
// slot (with a failure) when the slot does not come. The slot is timed.
VIDEO_SLOT LockVideo(void *Stream, const std::string &What);

// While it lives, a receiver's slot lock answers at once (a zero slot
// time-out) where it would wait: on the virtual clock, moved by the test
// alone, no slot comes during a wait, so a lock that finds none fails the
// same way without first waiting out the time-out in real time. The
// receiver's own time-out comes back when it ends.
class CNoSlotWait {
public:
  explicit CNoSlotWait(void *Stream);
  CNoSlotWait(const CNoSlotWait &) = delete;
  CNoSlotWait &operator=(const CNoSlotWait &) = delete;
  ~CNoSlotWait();

private:
  void *mStream;
  uint32_t mTimeout_UL = 0;
  bool mSet_B = false;
};

// The lead variant of each SDI family, from VARIANTS: the long runs play
// these, and the multi-link suite's runs of every interface (the other
// variants play one interface of each link layout).
std::vector<VARIANT> LeadVariants();
bool IsLeadVariant(const VARIANT &Variant_X);

// Plays Frames_UL slots through a started pair, one frame after the other on
// the virtual clock (moved by the waits themselves), the transmitter kept two
// slots ahead of the receiver: Fill(n, slot) fills transmit slot n (and
// nulls the slot when it unlocked it itself), Check(n, slot) checks receive
// slot n. Returns the slots checked (fewer when a slot does not come).
uint32_t PlayLongRun(void *Rx, void *Tx, uint32_t Frames_UL, const std::function<void(uint32_t, void *&)> &Fill,
                     const std::function<void(uint32_t, void *)> &Check);

// The failures the running test has reported so far.
int FailedParts();

// How a run's setup ended: the call that refused, with its code and the
// library's text (an empty call: nothing refused).
struct REFUSAL {
  std::string Call;
  uint32_t Code_UL = ZEPERR_NOERROR;
  std::string Text;
  // Keeps the result of a call; true when it refused.
  bool Record(const std::string &Name, uint32_t Code);
};

// Stops and closes the streams a run opened (the transmitter first), when
// the run ends.
class CStreamPair {
public:
  CStreamPair() = default;
  CStreamPair(const CStreamPair &) = delete;
  CStreamPair &operator=(const CStreamPair &) = delete;
  ~CStreamPair();
  void *Rx = nullptr, *Tx = nullptr;
};

// Opens the receiver (RxType on RxBoard) and the transmitter (TxType on
// TxBoard) of a run in ProcMode_UL into Pair_X, the receiver first; true when
// either is refused ("open RX", "open TX", kept in Refusal_X).
bool OpenRefused(REFUSAL &Refusal_X, CStreamPair &Pair_X, void *RxBoard, ZEP_STREAMTYPE RxType, void *TxBoard,
                 ZEP_STREAMTYPE TxType, uint32_t ProcMode_UL);

// The boards whose connectors all go one way, one pair a CTest case: a
// receive-only board (the first of the set) takes what transmitter 0 of a
// transmit-only one plays.
extern const VARIANT ONE_WAY_PAIRS[];
extern const size_t NB_ONE_WAY_PAIRS;

// The interfaces that carry 3G as two HD links (level B dual link, and HD
// dual link): each slot is one field of the links, and an application's
// ANC playlists name that field.
bool OverTwoHdLinks(int32_t Interface_i);

// The time of a run's slots. Each slot a run locks is handed to TimeSlot
// (before it is unlocked): a receive slot's time, hardware time stamp, ID,
// parity and sub-frame index are kept, a transmit slot counts as played. At
// the run's end CheckRate checks the receiver's slots since its last check:
// each slot one slot period after the one before it, the n-th n periods
// after the first within a microsecond (so the 1/1.001 rates stay exact over
// their cycle), slot IDs one apart (no slot doubled, skipped or late), the
// parity and sub-frame index the stream's mode gives a slot; and the
// transmitter that played them: every slot it was given counted, as dropped
// only the frames of its grid after its last slot (one more without
// preload), no interrupt late on either side.
struct SLOT_RATE {
  uint64_t Num_ULL = 0, Den_ULL = 1; // the slot period, Num / Den ns (0: unknown)
  bool Fields_B = false;     // slots alternate parity (field mode, 3G over two HD links)
  uint32_t SubFrames_UL = 0; // sub-frames a frame: 0 without low latency (the index
                             // refused), 2 in field mode (the index the parity), 1 a data block
  bool ParityAsked_B = true; // the board must answer the parity (else 9 on a board without field mode)
  uint32_t NoSubFrame_UL = ZEPERR_BADCONFIG; // the sub-frame index's answer without low latency
  bool Stamped_B = true; // the slots carry the board time of their frame (a transport stream's
                         // are stamped packet by packet instead)
};

// The slot rate of an SDI (or ST 2022-6) receiver as its properties set it:
// the standard's frame period (at 1/1.001 for NTSC and for the clock divisor
// 1001 it detects), halved in field mode; 3G over two HD links carries one
// field of the links a slot, a frame of the standard.
SLOT_RATE SdiSlotRate(void *Rx);

// Whether a slot came on time: Elapsed ticks (TicksPerUs a microsecond)
// after the first slot, within Slack ticks of n slot periods of Rate_X (the
// 1/1.001 rates exact over their cycle).
bool OnTime(uint64_t n, int64_t Elapsed, const SLOT_RATE &Rate_X, long double TicksPerUs, long double Slack);

// The slots' times (TicksPerUs ticks a microsecond: the system time counts
// one, a board's 27 MHz time stamps 27) step by the slot period: slot n
// within a microsecond of n periods after the first, none doubled or
// skipped. The first stray slot fails the check.
void ExpectSlotTimes(const std::vector<int64_t> &Times, const SLOT_RATE &Rate_X, const std::string &What,
                     long double TicksPerUs = 1.0L);

void TimeSlot(void *Stream, void *Slot);
// Checks the slots of Rx (and the transmitter Tx, which may be null) timed
// since the last check, and forgets them.
void CheckRate(const std::string &What, void *Rx, void *Tx, const SLOT_RATE &Rate_X);
inline void CheckSdiRate(const std::string &What, void *Rx, void *Tx) {
  CheckRate(What, Rx, Tx, SdiSlotRate(Rx));
}
// A stream closes: its slots are forgotten (a new stream may get its handle).
void ForgetSlots(void *Stream);

// A run a variant does not carry yet, with the fault it shows: the run is
// left out until it is mended (tests/conformance/README.md lists each).
struct KNOWN_FAULT {
  const char *pVariant_c, *pRun_c, *pFault_c;
};

// The entry of Faults for run Run of the variant named pVariant_c, or null.
// A name ending in '*' names every name it begins.
const KNOWN_FAULT *FindKnownFault(const std::vector<KNOWN_FAULT> &Faults, const char *pVariant_c,
                                  const std::string &Run);

// The rate check of run Run is left out where Faults names "rate " Run for
// the variant (a timing fault found and not mended yet), or where the
// fixture's own list does for an interface run ("interface N", the runs of
// the picture and ancillary-data suites); the case prints the fault.
bool RateKnownFault(const std::vector<KNOWN_FAULT> &Faults, const char *pVariant_c, const std::string &Run);

} // namespace Conformance_NS
