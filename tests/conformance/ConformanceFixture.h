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

// Locks the next slot of a started stream and finds its video buffer; false
// (with a failure) when the slot does not come.
bool LockVideo(void *Stream, const std::string &What, void **pSlot, uint8_t **ppVideo_UB, uint32_t *pSize_UL);

// The lead variant of each SDI family, from VARIANTS: the long runs play
// these.
std::vector<VARIANT> LeadVariants();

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

// A run a variant does not carry yet, with the fault it shows: the run is
// left out until it is mended (tests/conformance/README.md lists each).
struct KNOWN_FAULT {
  const char *pVariant_c, *pRun_c, *pFault_c;
};

// The entry of Faults for run Run of the variant named pVariant_c, or null.
// A name ending in '*' names every name it begins.
const KNOWN_FAULT *FindKnownFault(const std::vector<KNOWN_FAULT> &Faults, const char *pVariant_c,
                                  const std::string &Run);

} // namespace Conformance_NS
