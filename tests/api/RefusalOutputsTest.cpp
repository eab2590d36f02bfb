// What a refused call leaves in the caller's variables: nothing, unless the
// call is documented to write there before it refuses. Every exported call
// with an output is one row of a table, made to refuse in every way the
// table's fixture can give: handles that name no live object of the call's
// kind (null, a handle of another kind, a closed one), each output pointer
// null in turn, out-of-range values in its enumeration, index and line
// arguments, and the refusals the board family gives of itself (a stream
// not started, a slot of the wrong direction, a board without the feature).
// Each output is a window of pattern bytes beforehand; after a refusal every
// window must be as it was, save the writes listed in DOCUMENTED_WRITES with the
// reason the call gives them.

#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "platforms/PlatformTestSupport.h"
#include "sim/control/SimControl.h"

#include "ZephrinHD_ClockReconstruction.h"
#include "ZephrinHD_PcieBenchmark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace {

// The byte is neither 0x00 nor 0xFF, so a default such as a null pointer, a zero count or
// 0xFFFFFFFF written by a refusal shows up against it. An untouched 32-bit output reads
// 0xA5A5A5A5. A write of the very same bytes can't be seen.
constexpr uint8_t PATTERN_UB = 0xA5;
// Bytes checked behind each output variable, to see a write past its end.
constexpr size_t OUT_BYTES = 4096;
// Output numbers run from 0 to 7. The rows number their own outputs from 0 up to 5 at most, and 7
// is kept for the legacy slot record. Each number is also a bit of a 32-bit mask, so this can't
// grow beyond 32.
constexpr uint32_t NB_OUTS = 8;
// The buffer size told to the calls that fill a text or byte buffer, mostly through an in-out size
// variable. It has to stay below OUT_BYTES, as the buffer behind it is a window made for a single
// element plus OUT_BYTES.
constexpr uint32_t TEXT_BYTES = 256;

// A void * parameter makes OUT ask for the size of void, which has none, so it counts as 1 byte
// and its window is 4097 bytes long.
template <class T> constexpr size_t SizeOf() {
  // The test has to be an if constexpr: sizeof(void) in a plain else branch would still be
  // compiled for void.
  if constexpr (std::is_void_v<T>)
    return 1;
  else
    return sizeof(T);
}

// The caller's variables of one call, each a window of pattern bytes (as
// large as its variable and OUT_BYTES more), one of them (or none) passed as
// a null pointer.
class COutputs {
public:
  // Gives each window its first OUT_BYTES bytes, so that Reset and Changed work on filled windows
  // even before a call has asked for one.
  COutputs() { StartRow(); }

  // Prepares the windows for one call: all bytes go back to the pattern at the size the windows
  // have grown to. The used mask is left alone on purpose, as the test reads it after several
  // calls of a row. Null_i is the output to pass as a null pointer, or -1 for none.
  void Reset(int Null_i) {
    for (uint32_t k = 0; k < NB_OUTS; ++k) {
      std::fill(mBytes[k].begin(), mBytes[k].end(), PATTERN_UB);
      std::fill(mExpected[k].begin(), mExpected[k].end(), PATTERN_UB);
    }
    mNull_i = Null_i;
  }
  // Gives the pointer to pass for output k and makes its window large enough. For a uint32_t that
  // is 4 + 4096 = 4100 bytes, so the first request after StartRow grows it from 4096. Growing can
  // move the bytes, which would leave an earlier pointer to the same output dangling: a call
  // should ask for each k once.
  void *Window(uint32_t k, size_t Size_sz) {
    // Marked before the null test below, so an output counts as used even in the run that passes
    // it as null.
    mUsed_UL |= 1u << k;
    if (mBytes[k].size() < Size_sz + OUT_BYTES) {
      // Both copies grow together and by the same pattern. Changed compares whole vectors, so a
      // difference in length alone would be reported as a write.
      mBytes[k].resize(Size_sz + OUT_BYTES, PATTERN_UB);
      mExpected[k].resize(Size_sz + OUT_BYTES, PATTERN_UB);
    }
    // The window exists even when null is handed out. It then has to stay unchanged like the
    // others, and InOut can still store its value there.
    return static_cast<int>(k) == mNull_i ? nullptr : mBytes[k].data();
  }
  // An in-out variable: the caller's value, which a refusal must leave.
  template <class T> T *InOut(uint32_t k, const T &Value) {
    // Null when k is the output passed as null, so the value below is copied through the vectors
    // and not through this pointer.
    T *pValue = static_cast<T *>(Window(k, sizeof(T)));
    std::memcpy(mBytes[k].data(), &Value, sizeof(T));
    // The value goes into the expected bytes as well: for an in-out variable, being unchanged
    // means still holding the caller's value, followed by the pattern.
    std::memcpy(mExpected[k].data(), &Value, sizeof(T));
    return pValue;
  }
  // Reads back what a call wrote, which is how a row's Undo gets the handle or record it has to
  // give back. The window is plain bytes, so the value is copied out with memcpy, which needs a
  // trivially copyable T.
  template <class T> T Value(uint32_t k) const {
    T Value_X;
    std::memcpy(&Value_X, mBytes[k].data(), sizeof(T));
    return Value_X;
  }
  // A write the call is documented to make: Bytes_sz bytes from From_sz
  // of output k (0 bytes: the whole window) are taken as they are now.
  void Allow(uint32_t k, size_t From_sz, size_t Bytes_sz) {
    // The end is clamped to the window. From 8 with 4 bytes accepts bytes 8 to 11 and leaves the
    // others compared. With 0 bytes the end is that of the window, so the OUT_BYTES behind the
    // variable are accepted too. From_sz itself is not clamped and must lie within the window.
    const size_t End_sz = Bytes_sz == 0 ? mBytes[k].size() : std::min(mBytes[k].size(), From_sz + Bytes_sz);
    // Accepting a write means copying the actual bytes over the expected ones. It therefore has to
    // come after the call and before Changed is asked.
    std::copy(mBytes[k].begin() + From_sz, mBytes[k].begin() + End_sz, mExpected[k].begin() + From_sz);
  }
  // The outputs no longer as they were, one bit each.
  uint32_t Changed() const {
    // Bit k stands for output k: writes to outputs 0 and 2 give 1 + 4 = 5, and 0 means that
    // nothing moved.
    uint32_t Mask_UL = 0;
    for (uint32_t k = 0; k < NB_OUTS; ++k)
      if (mBytes[k] != mExpected[k])
        Mask_UL |= 1u << k;
    return Mask_UL;
  }
  // The outputs the row's calls passed, from its first call on.
  uint32_t Used() const { return mUsed_UL; }
  // Where output k first differs (for the failure message).
  size_t FirstChange(uint32_t k) const {
    // The offset tells what kind of write it was: 0 is the start of the variable, and an offset at
    // or beyond the variable's size is a write behind its end. For an unchanged window the result
    // is the window's length.
    return static_cast<size_t>(
        std::mismatch(mBytes[k].begin(), mBytes[k].end(), mExpected[k].begin()).first - mBytes[k].begin());
  }
  // Starts a new row: no output is used yet and the windows are back at OUT_BYTES. Without this
  // the next row would null outputs that only the previous row had, and would go on filling and
  // comparing windows grown for larger records.
  void StartRow() {
    mUsed_UL = 0;
    for (uint32_t k = 0; k < NB_OUTS; ++k) {
      mBytes[k].assign(OUT_BYTES, PATTERN_UB);
      // assign brings the length back but keeps the capacity, so the memory of a large record is
      // asked to be released separately.
      mBytes[k].shrink_to_fit();
      mExpected[k].assign(OUT_BYTES, PATTERN_UB);
      mExpected[k].shrink_to_fit();
    }
  }

private:
  // mBytes is what the calls write to, mExpected what it should hold afterwards. For each k the
  // two have the same length.
  std::vector<uint8_t> mBytes[NB_OUTS], mExpected[NB_OUTS];
  // The output passed as null in the current call. -1 equals no output number, so then none is
  // null.
  int mNull_i = -1;
  // Bit k is set once a call asks for output k. It gathers over all calls since StartRow.
  uint32_t mUsed_UL = 0;
};

// Output k of a call, as whatever pointer its parameter is.
struct OUT {
  // The object is passed by value and only points at the windows, so the COutputs has to outlive
  // the call expression it is used in.
  COutputs *pOuts;
  uint32_t k;
  // The parameter's type picks T, so a row need not name it: a uint32_t * parameter asks for a
  // 4-byte variable, a void ** parameter for one of pointer size. The window is created, and the
  // output marked as used, while the call's arguments are being converted.
  template <class T> operator T *() const { return static_cast<T *>(pOuts->Window(k, SizeOf<T>())); }
};

// An enumeration, index or line argument: the row's good value, or in the
// bad-argument runs one no call takes.
struct ARG {
  uint32_t Value_UL;
  // Restricted to integers and enumerations, so an ARG can't slip into a pointer or floating-point
  // parameter. The cast takes values the enumeration doesn't name, which the bad-argument runs
  // rely on. The parameter's type decides how a value arrives: 0xFFFFFFFF is -1 as an int32_t and
  // 255 as a uint8_t.
  template <class T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0> operator T() const {
    return static_cast<T>(Value_UL);
  }
};
// As 32-bit signed values these are the largest one, -1, the smallest one and 0, so checks against
// both an upper and a lower bound are met. Zero is a good value for many calls: such a run simply
// succeeds, and Run then undoes it instead of comparing the outputs.
const uint32_t BAD_VALUES[] = {0x7FFFFFFF, 0xFFFFFFFF, 0x80000000, 0};

// The live objects of one board set.
struct HANDLES {
  // A member stays null when the board set has no such object, and GoodHandles then leaves it out.
  // Idle is a transmitter that is opened and never started by the fixture, AppBuf a receiver
  // switched to application buffers.
  void *Board = nullptr, *Rx = nullptr, *Tx = nullptr, *Idle = nullptr, *AppBuf = nullptr;
  // RxSlot and TxSlot are slots of Rx and Tx, locked in SetUp and held while the rows run.
  void *RxSlot = nullptr, *TxSlot = nullptr, *Gateway = nullptr, *Sdp = nullptr;
  // pStore is made by the fixture, which has to destroy it. pSlotStore is obtained from RxSlot and
  // is not destroyed by the fixture.
  IBlankingData *pStore = nullptr, *pSlotStore = nullptr;
  // The record ZEP_LockSlot filled for Rx. Rows hand the calls a copy of it, so no call can alter
  // this one.
  ZEP_LEGACY_SLOT Legacy_X{};
  // Whether that lock succeeded. When it didn't, Legacy_X names no slot and GoodHandles offers
  // nothing for the LEGACY rows.
  bool Legacy_B = false;
  // Handles of objects since closed.
  void *ClosedBoard = nullptr, *ClosedStream = nullptr, *ClosedSlot = nullptr, *ClosedGateway = nullptr,
       *ClosedSdp = nullptr;
};

// One call as a row makes it.
struct CALL {
  // The first argument under test: a live handle, a bad one, or null for a row without a handle.
  // In the STORE rows it is an IBlankingData pointer, which they cast back.
  void *H;
  // Gives a row or its Undo the fixture's own objects, for instance to avoid closing one of them.
  const HANDLES &Hs;
  COutputs &Outs;
  bool BadArgs_B;
  // Read only when BadArgs_B is set. Every A argument of the call then takes this one value, so
  // whichever check comes first is the one that refuses.
  uint32_t Bad_UL;
  OUT O(uint32_t k) const { return {&Outs, k}; }
  // A(10) is 10 in a plain run and Bad_UL in a bad-argument run. Arguments written as plain
  // numbers in a row keep their value in both.
  ARG A(uint32_t Good_UL) const { return {BadArgs_B ? Bad_UL : Good_UL}; }
  // For variables the call reads: the window starts with Value instead of the pattern, and a
  // refusal has to leave that value. Gives null when output k is the one passed as null.
  template <class T> T *IO(uint32_t k, const T &Value) const { return Outs.InOut(k, Value); }
  // Chosen over the overload above when the value is an array, because the calls take a pointer to
  // the first element and not to a std::array. The whole array is watched: 257 entries of int32_t
  // are 1028 bytes followed by OUT_BYTES of pattern.
  template <class T, size_t N> T *IO(uint32_t k, const std::array<T, N> &Values) const {
    std::array<T, N> *pValues = Outs.InOut(k, Values);
    // Output k may be the null one of this run, and data() must not be called through a null
    // pointer.
    return pValues ? pValues->data() : nullptr;
  }
  // The legacy slot record, an input the call may not change either.
  ZEP_LEGACY_SLOT *Legacy() const { return Outs.InOut(7, Hs.Legacy_X); }
};

// What a row's first argument is.
enum class KIND { NONE, BOARD, STREAM, SLOT, LEGACY, GATEWAY, SDP, STORE };

// Single bits, so a row can combine them with |. The fixed underlying type lets the combination go
// straight into Flags_UL.
enum : uint32_t {
  NO_GOOD_HANDLE = 1, // never run on a live object (the call would change what the sweep stands on)
  NO_BAD_ARGS = 2,    // no argument to make out of range
  COUNT = 4,          // the result is a count: 0 is the refusal
};

// A row is independent of the handle and of the kind of run: the test picks these and passes them
// in a CALL, and the row only says how the arguments are laid out. Rows are written as aggregates,
// so the order of the members is part of the table's format.
struct ROW {
  // Also the key into DOCUMENTED_WRITES, compared as text. A name spelled differently there would
  // leave the call without its allowed writes.
  const char *pName_c;
  KIND Kind_E;
  // Makes the call and returns its result unchanged. Run decides from the flags whether it is a
  // refusal.
  std::function<uint32_t(const CALL &)> Call;
  uint32_t Flags_UL = 0;
  // After a call that was not refused: what to give back.
  std::function<void(const CALL &, uint32_t)> Undo = nullptr;
};

// A packet of the stream-level allocation is the program's until a store
// takes it at its first insertion: the row hands it to a store of its own,
// which frees it as it goes.
void GiveToAStore(const CALL &C, uint32_t) {
  // Output 0 is where ZEP_AncAllocatePacket puts the packet. Undo is called only when the call was
  // not refused.
  ZEP_ANCPACKET *pPacket = C.Outs.Value<ZEP_ANCPACKET *>(0);
  IBlankingData *pStore = ZEPI_CreateBlankingData();
  ASSERT_NE(nullptr, pStore);
  // The store is prepared for the standard and for ZEP_SAMPLE_C before the insertion below, which
  // uses that same sample type. ASSERT leaves this function only, not the test that called it.
  ASSERT_EQ(ZEPERR_NOERROR, pStore->Clear(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0, {ZEP_SAMPLE_C}, 1));
  EXPECT_EQ(ZEPERR_NOERROR, pStore->AncInsertPacket(9, ZEP_SAMPLE_C, -1, pPacket));
  // Destroying the store takes the packet with it, so the packet must not be freed here as well.
  ZEPI_DestroyBlankingData(pStore);
}

// A refusal that writes an output, and why it does: bytes From_sz to
// From_sz + Bytes_sz of output k (0 bytes: the whole variable) after a
// refusal with Result_UL, on a live object (and on a bad handle when
// BadHandle_B says so).
struct DOCUMENTED_WRITE {
  // Has to be spelled exactly as in the table of calls, since Run looks for it with strcmp.
  const char *pName_c;
  // The one result the entry holds for, or ANY. The same write after another refusal of the call
  // is still reported.
  uint32_t Result_UL;
  // One output only: a refusal that writes two needs two entries.
  uint32_t k;
  // For the reader of the table. The code doesn't use it, not even in a failure message.
  const char *pWhy_c;
  // Left at 0 and 0 the entry covers the output's whole window. For one field of a record, its
  // offsetof and size keep the rest of the record under check.
  size_t From_sz = 0, Bytes_sz = 0;
  // False limits the entry to calls on a live object, so the same result on a bad handle has to
  // leave the output alone.
  bool BadHandle_B = false;
};

// Matches whatever result a refusal has. Run compares Result_UL with this value before it compares
// it with the actual result.
constexpr uint32_t ANY = 0xFFFFFFFF;

// Run applies each entry whose name, result and kind of handle match, so several can hold for one
// refusal: ZEP_OpenStreamHandle refused with ZEPERR_SETUPLOCKED may write outputs 0 and 1. An
// entry permits a write and doesn't demand it, so one that no longer happens goes unnoticed.
const DOCUMENTED_WRITE DOCUMENTED_WRITES[] = {
    {"ZEP_OpenBoardHandle", ZEPERR_NOTFOUND, 0, "a board that does not open leaves a null handle"},
    {"ZEP_OpenGatewayHandle", ZEPERR_INCOHERENTLIBSTATE, 0, "a gateway that does not open leaves a null handle"},
    {"ZEP_OpenStreamHandle", ZEPERR_SETUPLOCKED, 0,
     "the stream is made; its setup-lock flag says the configuration of its type stays with another handle"},
    {"ZEP_OpenStreamHandle", ZEPERR_SETUPLOCKED, 1,
     "the stream is made and handed out; only the configuration of its type stays with another handle"},
    {"ZEP_WaitSlotFilled", ZEPERR_OPERATIONFAILED, 0,
     "in application-buffer mode the wait clears the caller's slot before it looks for one"},
    {"ZEP_WaitSlotSent", ZEPERR_OPERATIONFAILED, 0,
     "in application-buffer mode the wait clears the caller's slot before it looks for one"},
    {"ZEPI_GetBlankingData", ANY, 0, "the store pointer is cleared before the slot is checked", 0, 0, true},
    {"ZEPI_GetDebugBoardInfo", ZEPERR_BADSIZE, 1, "a text longer than the buffer gives back the size it needs"},
    {"ZEPI_GetDebugStreamInfo", ZEPERR_BADSIZE, 1, "a text longer than the buffer gives back the size it needs"},
    {"ZEPI_GetRxStreamTrOffset", ZEPERR_BADARG, 0,
     "a detected value starts as its default before the receiver's status is read"},
    {"ZEP_CorrectStartTime", ZEPERR_OPERATIONFAILED, 0,
     "the corrected time starts as the time asked before the board corrects it"},
    {"ZEP_CorrectStartTime", ZEPERR_INVALIDHANDLE, 0,
     "the corrected time starts as the time asked before the board corrects it"},
    {"ZEP_GetBoardCapability", ZEPERR_INVALIDCAPABILITY, 0, "the answer starts at 0 before the capability is looked up"},
    {"ZEP_GetBoardCapBufferPacking", ZEPERR_INVALIDCAPABILITY, 0,
     "the answer starts at 'not capable' before the packing is looked up"},
    {"ZEP_GetBoardCapSDIInterface", ZEPERR_INVALIDCAPABILITY, 0,
     "the answer starts at 'not capable' before the interface is looked up"},
    {"ZEP_GetBoardCapSDIVideoStandard", ZEPERR_INVALIDCAPABILITY, 0,
     "the answer starts at 'not capable' before the standard is looked up"},
    {"ZEP_GetStreamCapSDIInterface", ZEPERR_INVALIDCAPABILITY, 0,
     "the answer starts at 'not capable' before the interface is looked up"},
    {"ZEP_GetStreamCapSDIVideoStandard", ZEPERR_INVALIDCAPABILITY, 0,
     "the answer starts at 'not capable' before the standard is looked up"},
    {"ZEP_GetBoardCapTimerSource", ZEPERR_INVALIDCAPABILITY, 0,
     "the answer starts at 'not supported' before the source is looked up"},
    {"ZEP_GetGatewayCapability", ZEPERR_INVALIDCAPABILITY, 0, "the value starts as 0xFFFFFFFF"},
    {"ZEP_GetGatewayProperty", ZEPERR_INVALIDPROPERTY, 0, "the value starts as 0xFFFFFFFF"},
    {"ZEP_GetBoardInfoEx", ZEPERR_INVALIDPROPERTY, 0, "the fields read before the read that fails are filled"},
    {"ZEP_GetDbgInfo", ZEPERR_INVALIDPOINTER, 1, "the dump gives back the size it needs whatever else refuses"},
    {"ZEP_ReadEEDID", ZEPERR_NOTFOUND, 0, "a transmitter without a sink gives an empty E-EDID"},
    {"ZEP_ReadEEDID", ZEPERR_NOTFOUND, 1, "a transmitter without a sink gives an empty E-EDID"},
    {"ZEP_GetSlotDvAudioInfo", ZEPERR_INVALIDPOINTER, 0,
     "the audio type, infoframe and status are read in turn: a null one refuses after those before it"},
    {"ZEP_GetSlotDvAudioInfo", ZEPERR_INVALIDPOINTER, 1,
     "the audio type, infoframe and status are read in turn: a null one refuses after those before it"},
    {"ZEP_GetSlotHDMIAudioInfo", ZEPERR_INVALIDPOINTER, 0,
     "the audio type, infoframe and status are read in turn: a null one refuses after those before it"},
    {"ZEP_GetSlotHDMIAudioInfo", ZEPERR_INVALIDPOINTER, 1,
     "the audio type, infoframe and status are read in turn: a null one refuses after those before it"},
    {"ZEP_GetEDIDData", ZEPERR_BADARG, 1, "the warnings of the parse come back with its failure"},
    {"ZEP_GetSDPStringStreamProperty", ZEPERR_OPERATIONFAILED, 0, "the text made so far is copied"},
    {"ZEP_GetSDPStringStreamProperty", ZEPERR_OPERATIONFAILED, 1, "the length of the text copied is given back"},
    {"ZEP_GetSDPStringStreamProperty", ZEPERR_NOTFOUND, 0, "the text made so far is copied"},
    {"ZEP_GetSDPStringStreamProperty", ZEPERR_NOTFOUND, 1, "the length of the text copied is given back"},
    {"ZEP_GetTimecode", ZEPERR_OPERATIONFAILED, 0,
     "a request the board answered gives the input's lock flag, even when it gives no frame rate"},
    {"ZEP_GetTimecode", ZEPERR_LTCSOURCEUNLOCKED, 0, "an unlocked input is answered with its lock flag"},
    {"ZEP_SlotAncGetPacket", ZEPERR_NOTFOUND, 0,
     "the packet pointer is cleared once the line and the sample type pass, before the packet is looked up"},
    {"ZEP_AncGetPacket", ZEPERR_NOTFOUND, 0,
     "the packet pointer is cleared once the line and the sample type pass, before the packet is looked up"},
    {"ZEP_SlotVbiGetLine", ZEPERR_NOTFOUND, 0, "a line without VBI data gives a null buffer"},
    {"ZEP_SlotVbiGetLine", ZEPERR_NOTFOUND, 1, "a line without VBI data gives the size of its line"},
    {"ZEP_VbiGetLine", ZEPERR_NOTFOUND, 0, "a line without VBI data gives a null buffer"},
    {"ZEP_VbiGetLine", ZEPERR_NOTFOUND, 1, "a line without VBI data gives the size of its line"},
    {"ZEP_SlotExtractHDRMetadata", ZEPERR_NOTFOUND, 0, "the count of packets found starts at 0",
     offsetof(ZEP_HDRMETADATA_SLOT, NbPackets_i), sizeof(int32_t)},
    {"ZEPI_BlankingDataExtractHdrMetadata", ZEPERR_NOTFOUND, 0, "the count of packets found starts at 0",
     offsetof(ZEP_HDRMETADATA_SLOT, NbPackets_i), sizeof(int32_t)},
    {"ZEPI_BlankingDataEmbedTimeCode", ANY, 0,
     "the ancillary stream the timecode goes into is written back once its lines pass",
     offsetof(ZEP_TIMECODESLOT, AncStream_E), sizeof(int32_t)},
    // (An ancillary timecode, refused by the empty store; a D-VITC
    // timecode draws on its default lines without writing them back.)
    {"ZEPI_BlankingDataEmbedTimeCode", ZEPERR_BADARG, 0,
     "an ancillary timecode asked for on line 0 is given its default line in the record before it is inserted",
     offsetof(ZEP_TIMECODESLOT, LineNumber_i), sizeof(int32_t)},
};

// A packet without words to insert: the store keeps it once inserted, so it
// lives outside the outputs' windows.
ZEP_ANCPACKET *EmptyPacket() {
  // Static, so its address stays valid for a store that outlives the call. All insertions share
  // this one zeroed packet.
  static ZEP_ANCPACKET Packet_X{};
  return &Packet_X;
}

// Inputs the calls below read through pointers they could write through.
std::array<int32_t, 257> PidList() {
  // One PID, 0x100, and -1 in the 256 entries behind it. A call that reads up to the first -1
  // stops at entry 1.
  std::array<int32_t, 257> Pids;
  Pids.fill(-1);
  Pids[0] = 0x100;
  return Pids;
}
// A VBI line the store may keep once inserted: it lives outside the
// outputs' windows.
uint8_t *VbiLine() {
  // Zeroed and static. Its 2880 bytes match the size the two VBI insertion rows pass with it; the
  // two numbers have to change together.
  static uint8_t pLine_UB[2880] = {};
  return pLine_UB;
}

// Every exported call with an output.
const std::vector<ROW> &Rows() {
  using K = KIND;
  // Built at the first call and shared by all tests of the process. In a row, O is a pure output,
  // IO a variable the call may also read, and A a value that turns bad in the bad-argument runs.
  // Outputs are numbered in the order of the parameters. Rows run from top to bottom on the same
  // live objects, so what a successful call changes is what the rows below it find, unless its
  // Undo gives it back.
  static const std::vector<ROW> ROWS = {
      // ---- Library, board index and value conversions ----
      {"ZEP_GetApiInfo", K::NONE, [](const CALL &C) { return ZEP_GetApiInfo(C.O(0), C.O(1)); }, NO_BAD_ARGS},
      {"ZEP_GetNbGateways", K::NONE, [](const CALL &C) { return ZEP_GetNbGateways(C.O(0)); }, NO_BAD_ARGS},
      {"ZEP_GetBoardInfo", K::NONE, [](const CALL &C) { return ZEP_GetBoardInfo(C.A(0), C.O(0)); }},
      {"ZEP_GetBoardInfoEx", K::NONE, [](const CALL &C) { return ZEP_GetBoardInfoEx(C.A(0), C.O(0)); }},
      {"ZEP_GetPCIeIdentificationString", K::NONE,
       [](const CALL &C) { return ZEP_GetPCIeIdentificationString(C.A(0), C.O(0)); }},
      {"ZEP_GetBoardConfigSet", K::NONE, [](const CALL &C) { return ZEP_GetBoardConfigSet(C.A(0), C.O(0)); }},
      {"ZEP_GetBoardConfigFWName", K::NONE,
       [](const CALL &C) { return ZEP_GetBoardConfigFWName(C.A(0), C.A(0), ZEP_BRD_CONFIG{}, C.O(0), C.O(1)); }},
      {"ZEP_GetBoardFirmwareInfo", K::NONE,
       [](const CALL &C) { return ZEP_GetBoardFirmwareInfo(C.A(0), C.A(0), C.O(0), C.O(1), C.O(2), C.O(3), C.O(4)); }},
      {"ZEP_GetBoardFirmwareInfoEx", K::NONE,
       [](const CALL &C) {
         // Six outputs, the largest number among the rows; together with the legacy record's
         // number 7 they have to fit in NB_OUTS.
         return ZEP_GetBoardFirmwareInfoEx(C.A(0), C.A(0), C.O(0), C.O(1), C.O(2), C.O(3), C.O(4), C.O(5));
       }},
      {"ZEP_GetGatewayFirmwareInfo", K::NONE,
       [](const CALL &C) {
         return ZEP_GetGatewayFirmwareInfo(C.A(0), C.A(0), C.O(0), C.O(1), C.O(2), C.O(3), C.O(4));
       }},
      {"ZEP_GetGatewayFirmwareInfoEx", K::NONE,
       [](const CALL &C) {
         return ZEP_GetGatewayFirmwareInfoEx(C.A(0), C.A(0), C.O(0), C.O(1), C.O(2), C.O(3), C.O(4), C.O(5));
       }},
      {"ZEP_OpenBoardHandle", K::NONE,
       [](const CALL &C) { return ZEP_OpenBoardHandle(C.A(0), C.O(0), nullptr, 0); }, 0,
       [](const CALL &C, uint32_t) { ZEP_CloseBoardHandle(C.Outs.Value<void *>(0)); }},
      {"ZEP_OpenGatewayHandle", K::NONE, [](const CALL &C) { return ZEP_OpenGatewayHandle(C.A(0), C.O(0)); }, 0,
       [](const CALL &C, uint32_t) { ZEP_CloseGatewayHandle(C.Outs.Value<void *>(0)); }},
      {"ZEP_OpenSDPParserHandle", K::NONE,
       [](const CALL &C) { return ZEP_OpenSDPParserHandle("v=0", 3, C.O(0)); }, NO_BAD_ARGS,
       [](const CALL &C, uint32_t) { ZEP_CloseSDPParserHandle(C.Outs.Value<void *>(0)); }},
      {"ZEP_StreamsReadyForGatewaySync", K::NONE, [](const CALL &C) { return ZEP_StreamsReadyForGatewaySync(C.O(0)); },
       NO_BAD_ARGS},
      {"ZEP_GetBufferSize", K::NONE,
       [](const CALL &C) { return ZEP_GetBufferSize(1920, 1080, C.A(ZEP_BUFPACK_VIDEO_YUV422_8), C.O(0)); }},
      {"ZEP_GetSdiBufferSize", K::NONE,
       [](const CALL &C) {
         // All four enumerations turn bad together, so this checks that a refusal leaves the size
         // alone and not which of the four caused it.
         return ZEP_GetSdiBufferSize(C.A(ZEP_VIDEOSTD_S274M_1080i_50Hz), C.A(ZEP_BUFPACK_VIDEO_YUV422_8),
                                     C.A(ZEP_INTERFACE_HD_292_1), C.A(ZEP_SDI_STPROC_JOINED), C.O(0));
       }},
      {"ZEP_GetHdmiBufferSize", K::NONE,
       [](const CALL &C) {
         return ZEP_GetHdmiBufferSize(1920, 1080, 0, C.A(60), C.A(ZEP_BUFPACK_VIDEO_YUV422_8), C.A(ZEP_DV_STPROC_JOINED),
                                      C.O(0));
       }},
      {"ZEP_GetVideoCharacteristics", K::NONE,
       [](const CALL &C) {
         return ZEP_GetVideoCharacteristics(C.A(ZEP_VIDEOSTD_S274M_1080i_50Hz), C.O(0), C.O(1), C.O(2), C.O(3));
       }},
      {"ZEP_GetHdmiVideoCharacteristics", K::NONE,
       [](const CALL &C) { return ZEP_GetHdmiVideoCharacteristics(C.A(1), C.O(0), C.O(1), C.O(2), C.O(3)); }},
      {"ZEP_GetCEA861BlockVideoCharacteristics", K::NONE,
       [](const CALL &C) {
         return ZEP_GetCEA861BlockVideoCharacteristics(ZEP_EDID_CEA_861_SHORT_VIDEO_DESCRIPTOR{}, C.O(0), C.O(1), C.O(2),
                                                       C.O(3));
       }},
      {"ZEP_GetEstablishedTimingVideoCharacteristics", K::NONE,
       [](const CALL &C) {
         return ZEP_GetEstablishedTimingVideoCharacteristics(C.A(0), C.O(0), C.O(1), C.O(2), C.O(3));
       }},
      {"ZEP_GetStandardTimingVideoCharacteristics", K::NONE,
       [](const CALL &C) {
         return ZEP_GetStandardTimingVideoCharacteristics(ZEP_EDID_STANDARD_TIMING_INFORMATION{}, C.O(0), C.O(1), C.O(2),
                                                         C.O(3));
       }},
      {"ZEP_GetEDIDData", K::NONE,
       [](const CALL &C) {
         // The size may be refused, never larger than the buffer: a caller's
         // size is what the library reads.
         static const uint8_t EMPTY[256] = {};
         // The explicit uint32_t makes the ARG convert to a number before it is compared. Of the
         // bad values 0x7FFFFFFF, 0xFFFFFFFF and 0x80000000 all become 256, the buffer's real
         // size, and only 0 reaches the call as a different size.
         return ZEP_GetEDIDData(EMPTY, std::min<uint32_t>(C.A(sizeof(EMPTY)), sizeof(EMPTY)), C.O(0), C.O(1));
       }},
      {"ZEP_GetEDIDBuffer", K::NONE,
       [](const CALL &C) {
         static const ZEP_EDID_DATA EMPTY = {};
         // Output 1 carries the size of the buffer in output 0 and is checked as an in-out
         // variable: after a refusal it has to read 256 again.
         return ZEP_GetEDIDBuffer(&EMPTY, C.O(0), C.IO(1, TEXT_BYTES), C.O(2));
       },
       NO_BAD_ARGS},
      {"ZEP_PresetEEDID", K::NONE, [](const CALL &C) { return ZEP_PresetEEDID(C.A(0), C.O(0), TEXT_BYTES); }},
      {"ZEP_GetClockReconstructionConfidence", K::NONE,
       [](const CALL &C) {
         return ZEP_GetClockReconstructionConfidence(C.A(ZEP_VIDEOSTD_S274M_1080i_50Hz), C.O(0), C.O(1), C.O(2));
       }},
      {"ZEP_GetClockReconstructionCurrentTime", K::NONE,
       [](const CALL &C) { return ZEP_GetClockReconstructionCurrentTime(C.O(0)); }, NO_BAD_ARGS},
      {"ZEP_CreatePTPDSFromProfile", K::NONE,
       [](const CALL &C) { return ZEP_CreatePTPDSFromProfile(C.A(0), C.O(0), C.O(1)); }},
      {"ZEP_ValidateBoardUsage", K::NONE,
       [](const CALL &C) { return ZEP_ValidateBoardUsage(ZEP_PCIE_BENCHMARK_SETUP{}, C.O(0), C.O(1), nullptr); },
       NO_GOOD_HANDLE | NO_BAD_ARGS},
      {"ZEP_ValidateBoardUsageEx", K::NONE,
       [](const CALL &C) {
         return ZEP_ValidateBoardUsageEx(ZEP_PCIE_BENCHMARK_SETUP{}, nullptr, nullptr, C.O(0), C.O(1), nullptr);
       },
       NO_GOOD_HANDLE | NO_BAD_ARGS},
      {"ZEPI_GetBoardCapabilitiesInfo", K::NONE,
       [](const CALL &C) { return ZEPI_GetBoardCapabilitiesInfo(C.A(0x01000000), C.O(0), C.O(1)); }},
      {"ZEPI_GetBoardCapabilitiesNb", K::NONE,
       [](const CALL &C) { return ZEPI_GetBoardCapabilitiesNb(C.A(0x01000000), C.O(0)); }},
      {"ZEPI_GetInterfaceNb", K::NONE, [](const CALL &C) { return ZEPI_GetInterfaceNb(C.O(0)); }, NO_BAD_ARGS},
      {"ZEPI_GetDvPreciseFramerate", K::NONE,
       [](const CALL &C) { return ZEPI_GetDvPreciseFramerate(C.A(0), 1920, 1080, C.A(60), 0, C.O(0)); }},

      // ---- Board ----
      {"ZEP_GetBoardProperty", K::BOARD,
       [](const CALL &C) { return ZEP_GetBoardProperty(C.H, C.A(ZEP_CORE_BP_NB_RXCHANNELS), C.O(0)); }},
      {"ZEP_GetBoardPropertyEx", K::BOARD,
       [](const CALL &C) { return ZEP_GetBoardPropertyEx(C.H, C.A(ZEP_CORE_BP_NB_RXCHANNELS), 1, C.O(0)); }},
      {"ZEP_GetBoardCapability", K::BOARD,
       [](const CALL &C) { return ZEP_GetBoardCapability(C.H, C.A(0x01000000), C.O(0)); }},
      {"ZEP_GetBoardCapBufferPacking", K::BOARD,
       [](const CALL &C) { return ZEP_GetBoardCapBufferPacking(C.H, C.A(ZEP_BUFPACK_VIDEO_YUV422_8), C.O(0)); }},
      {"ZEP_GetBoardCapSDIInterface", K::BOARD,
       [](const CALL &C) {
         return ZEP_GetBoardCapSDIInterface(C.H, C.A(ZEP_ST_RX0), C.A(ZEP_INTERFACE_HD_292_1), C.O(0));
       }},
      {"ZEP_GetBoardCapSDIVideoStandard", K::BOARD,
       [](const CALL &C) {
         return ZEP_GetBoardCapSDIVideoStandard(C.H, C.A(ZEP_ST_RX0), C.A(ZEP_VIDEOSTD_S274M_1080i_50Hz), C.O(0));
       }},
      {"ZEP_GetBoardCapTimerSource", K::BOARD,
       [](const CALL &C) { return ZEP_GetBoardCapTimerSource(C.H, C.A(ZEP_TIMER_SOURCE_GENLOCK), C.O(0)); }},
      {"ZEP_GetChannelProperty", K::BOARD,
       [](const CALL &C) { return ZEP_GetChannelProperty(C.H, C.A(0), C.A(0), C.A(0x01000000), C.O(0)); }},
      {"ZEP_GetBoard27MhzTime", K::BOARD, [](const CALL &C) { return ZEP_GetBoard27MhzTime(C.H, C.O(0)); },
       NO_BAD_ARGS},
      {"ZEP_GetBoardHardwareTimestamp", K::BOARD,
       [](const CALL &C) { return ZEP_GetBoardHardwareTimestamp(C.H, C.O(0), C.O(1)); }, NO_BAD_ARGS},
      {"ZEP_GetDbgInfo", K::BOARD, [](const CALL &C) { return ZEP_GetDbgInfo(C.H, C.O(0), C.O(1)); }, NO_BAD_ARGS},
      {"ZEP_DetectCompanionCard", K::BOARD,
       [](const CALL &C) { return ZEP_DetectCompanionCard(C.H, C.A(0), C.O(0)); }},
      {"ZEP_GetTimecode", K::BOARD,
       [](const CALL &C) { return ZEP_GetTimecode(C.H, C.A(0), C.O(0), C.O(1), C.O(2)); }},
      {"ZEP_StartTimer", K::BOARD,
       [](const CALL &C) { return ZEP_StartTimer(C.H, C.A(ZEP_TIMER_SOURCE_GENLOCK), C.O(0)); }, 0,
       [](const CALL &C, uint32_t) { ZEP_StopTimer(C.Outs.Value<void *>(0)); }},
      {"ZEP_CorrectStartTime", K::BOARD, [](const CALL &C) { return ZEP_CorrectStartTime(C.H, 1000, C.O(0)); },
       NO_BAD_ARGS},
      {"ZEP_GetSTC", K::BOARD, [](const CALL &C) { return ZEP_GetSTC(C.H, C.O(0)); }, NO_BAD_ARGS},
      {"ZEP_GetGPIOMux", K::BOARD, [](const CALL &C) { return ZEP_GetGPIOMux(C.H, C.A(0), C.O(0)); }},
      {"ZEP_GetGPIO", K::BOARD, [](const CALL &C) { return ZEP_GetGPIO(C.H, C.A(0), C.O(0)); }},
      {"ZEP_GetGpioState", K::BOARD, [](const CALL &C) { return ZEP_GetGpioState(C.H, C.A(0), C.O(0)); }},
      {"ZEP_GetGpioDirection", K::BOARD, [](const CALL &C) { return ZEP_GetGpioDirection(C.H, C.A(0), C.O(0)); }},
      {"ZEP_GetSwitchPosition", K::BOARD, [](const CALL &C) { return ZEP_GetSwitchPosition(C.H, C.A(0), C.O(0)); }},
      {"ZEP_GetHPDState", K::BOARD, [](const CALL &C) { return ZEP_GetHPDState(C.H, C.A(0), C.O(0)); }},
      {"ZEP_GetHPDStateEx", K::BOARD,
       [](const CALL &C) { return ZEP_GetHPDStateEx(C.H, C.A(ZEP_ST_TX0), C.O(0)); }},
      {"ZEP_GetHPDStatus", K::BOARD,
       [](const CALL &C) { return ZEP_GetHPDStatus(C.H, C.A(0), C.O(0), C.O(1), C.O(2)); }},
      {"ZEP_GetHPDStatusEx", K::BOARD,
       [](const CALL &C) { return ZEP_GetHPDStatusEx(C.H, C.A(ZEP_ST_TX0), C.O(0), C.O(1), C.O(2)); }},
      {"ZEP_GetDPLinkStatus", K::BOARD, [](const CALL &C) { return ZEP_GetDPLinkStatus(C.H, C.A(0), C.O(0)); }},
      {"ZEP_GetDPLinkStatusEx", K::BOARD,
       [](const CALL &C) { return ZEP_GetDPLinkStatusEx(C.H, C.A(ZEP_ST_RX0), C.O(0)); }},
      {"ZEP_ReadEEDID", K::BOARD,
       [](const CALL &C) { return ZEP_ReadEEDID(C.H, C.A(0), C.O(0), C.IO(1, TEXT_BYTES)); }},
      {"ZEP_ReadEEDIDEx", K::BOARD,
       [](const CALL &C) { return ZEP_ReadEEDIDEx(C.H, C.A(ZEP_ST_RX0), C.O(0), C.IO(1, TEXT_BYTES)); }},
      {"ZEP_DetectDviAFormat", K::BOARD,
       [](const CALL &C) { return ZEP_DetectDviAFormat(C.H, C.O(0), C.O(1), C.O(2), C.O(3), C.O(4)); }, NO_BAD_ARGS},
      {"ZEP_GetEthernetPortProperty", K::BOARD,
       [](const CALL &C) { return ZEP_GetEthernetPortProperty(C.H, C.A(0), C.A(0), C.O(0)); }},
      {"ZEP_GetDHCPStatus", K::BOARD, [](const CALL &C) { return ZEP_GetDHCPStatus(C.H, C.A(0), C.O(0)); }},
      {"ZEP_GetMulticastVersion", K::BOARD, [](const CALL &C) { return ZEP_GetMulticastVersion(C.H, C.O(0)); },
       NO_BAD_ARGS},
      {"ZEP_GetPTPPortState", K::BOARD, [](const CALL &C) { return ZEP_GetPTPPortState(C.H, C.O(0), C.O(1)); },
       NO_BAD_ARGS},
      {"ZEP_GetPTPTime", K::BOARD, [](const CALL &C) { return ZEP_GetPTPTime(C.H, C.O(0), C.O(1)); }, NO_BAD_ARGS},
      {"ZEP_GetPTPOffset", K::BOARD, [](const CALL &C) { return ZEP_GetPTPOffset(C.H, C.O(0), C.O(1)); },
       NO_BAD_ARGS},
      {"ZEP_GetPTPConfiguration", K::BOARD, [](const CALL &C) { return ZEP_GetPTPConfiguration(C.H, C.O(0)); },
       NO_BAD_ARGS},
      {"ZEP_OpenStreamHandle", K::BOARD,
       [](const CALL &C) {
         // Output 0 is the setup-lock flag and output 1 the stream handle, which is why the Undo
         // below reads output 1.
         return ZEP_OpenStreamHandle(C.H, C.A(ZEP_ST_RX0), C.A(ZEP_SDI_STPROC_JOINED), C.O(0), C.O(1), nullptr);
       },
       0,
       [](const CALL &C, uint32_t) {
         // The fixture's own stream of that type stays open.
         void *Stream = C.Outs.Value<void *>(1);
         // The call can hand back the handle the fixture already holds for this stream type.
         // Closing that one would take the receiver and its slots away from all the stream and
         // slot rows further down.
         if (Stream != C.Hs.Rx)
           ZEP_CloseStreamHandle(Stream);
       }},
      {"ZEP_PCIeBenchmark", K::BOARD,
       [](const CALL &C) {
         return ZEP_PCIeBenchmark(C.H, C.A(ZEP_UNIDIRECTIONAL_BENCHMARK_RX), 4096, 0, C.A(1), 1, C.O(0));
       }},
      {"ZEP_PCIeBenchmarkEx", K::BOARD,
       [](const CALL &C) {
         return ZEP_PCIeBenchmarkEx(C.H, C.A(ZEP_UNIDIRECTIONAL_BENCHMARK_RX), 4096, 0, C.A(1), 1, nullptr, nullptr,
                                    C.O(0));
       }},
      {"ZEP_PCIeBandwidthMeasure", K::BOARD,
       [](const CALL &C) {
         return ZEP_PCIeBandwidthMeasure(C.H, C.A(ZEP_UNIDIRECTIONAL_BENCHMARK_RX), 4096, 0, C.A(1), 1, nullptr,
                                         nullptr, C.O(0));
       }},
      {"ZEPI_PCIeBandwidthMeasure", K::BOARD,
       [](const CALL &C) {
         return ZEPI_PCIeBandwidthMeasure(C.H, C.A(ZEP_UNIDIRECTIONAL_BENCHMARK_RX), 4096, 0, C.A(1), 1, C.O(0));
       }},
      {"ZEP_StartContinuousPCIeBenchmark", K::BOARD,
       [](const CALL &C) {
         // Run with bad handles only. On a live board the call could start a measurement, and the
         // row has no Undo that would stop it.
         return ZEP_StartContinuousPCIeBenchmark(C.H, C.O(0), ZEP_UNIDIRECTIONAL_BENCHMARK_RX, 4096, 0, 1, 1,
                                                 nullptr);
       },
       NO_GOOD_HANDLE | NO_BAD_ARGS},
      {"ZEP_StartContinuousPCIeBenchmarkEx", K::BOARD,
       [](const CALL &C) {
         return ZEP_StartContinuousPCIeBenchmarkEx(C.H, C.O(0), ZEP_UNIDIRECTIONAL_BENCHMARK_RX, 4096, 0, 1, 1,
                                                   nullptr, nullptr, nullptr);
       },
       NO_GOOD_HANDLE | NO_BAD_ARGS},
      {"ZEP_StartContinuousPCIeBandwidthMeasure", K::BOARD,
       [](const CALL &C) {
         return ZEP_StartContinuousPCIeBandwidthMeasure(C.H, C.O(0), ZEP_UNIDIRECTIONAL_BENCHMARK_RX, 4096, 0, 1, 1,
                                                        nullptr, nullptr, nullptr);
       },
       NO_GOOD_HANDLE | NO_BAD_ARGS},
      {"ZEPI_StartContinuousPCIeBandwidthMeasure", K::BOARD,
       [](const CALL &C) {
         return ZEPI_StartContinuousPCIeBandwidthMeasure(C.H, C.O(0), ZEP_UNIDIRECTIONAL_BENCHMARK_RX, 4096, 0, 1,
                                                         1, nullptr);
       },
       NO_GOOD_HANDLE | NO_BAD_ARGS},
      {"ZEPI_EEPROMRead", K::BOARD,
       [](const CALL &C) { return ZEPI_EEPROMRead(C.H, C.O(0), C.IO(1, 16u), C.A(0), 0); }},
      {"ZEPI_GetDebugBoardInfo", K::BOARD,
       [](const CALL &C) { return ZEPI_GetDebugBoardInfo(C.H, C.O(0), C.IO(1, TEXT_BYTES)); }, NO_BAD_ARGS},
      {"ZEPI_GetHwRegister", K::BOARD,
       [](const CALL &C) { return ZEPI_GetHwRegister(C.H, C.A(0), C.A(0), C.O(0), C.A(0)); }},
      {"ZEPI_GetStreamIndexAndBaseFromStreamType", K::BOARD,
       [](const CALL &C) { return ZEPI_GetStreamIndexAndBaseFromStreamType(C.H, C.A(ZEP_ST_RX0), C.O(0), C.O(1)); }},
      {"ZEPI_GetStreamPropertyFromIndex", K::BOARD,
       [](const CALL &C) {
         return ZEPI_GetStreamPropertyFromIndex(C.H, C.A(0), C.A(0), C.A(ZEP_CORE_SP_IO_TIMEOUT), 0, C.O(0));
       }},
      {"ZEPI_GetStreamState", K::BOARD,
       [](const CALL &C) { return ZEPI_GetStreamState(C.H, C.A(0), C.A(0), C.O(0), C.O(1), C.O(2), C.O(3), C.O(4)); }},
      {"ZEPI_IsOsci148MHzMounted", K::BOARD, [](const CALL &C) { return ZEPI_IsOsci148MHzMounted(C.H, C.O(0)); },
       NO_BAD_ARGS},
      {"ZEPI_GetPTPReceivedPackets", K::BOARD, [](const CALL &C) { return ZEPI_GetPTPReceivedPackets(C.H, C.O(0)); },
       NO_BAD_ARGS},
      {"ZEP_EnableLLDP", K::BOARD,
       [](const CALL &C) {
         // The optional record is an input, passed as an in-out variable so that a change made to
         // it by a refused call would show.
         return ZEP_EnableLLDP(C.H, C.A(0), C.A(0), ZEP_IP_LLDP_MANDATORY_TLV{}, C.IO(0, ZEP_IP_LLDP_OPTIONAL_TLV{}),
                               1);
       }},
      {"ZEPI_SendScpDmaBuffer", K::BOARD,
       [](const CALL &C) { return ZEPI_SendScpDmaBuffer(C.H, C.IO(0, std::array<uint8_t, 256>{}), 256); },
       NO_BAD_ARGS},
      {"ZEPI_ReadScpDmaBuffer", K::BOARD, [](const CALL &C) { return ZEPI_ReadScpDmaBuffer(C.H, C.O(0), 256); },
       NO_BAD_ARGS},

      // ---- Stream ----
      {"ZEP_GetStreamProperty", K::STREAM,
       [](const CALL &C) { return ZEP_GetStreamProperty(C.H, C.A(ZEP_CORE_SP_IO_TIMEOUT), C.O(0)); }},
      {"ZEP_GetStreamPropertyEx", K::STREAM,
       [](const CALL &C) { return ZEP_GetStreamPropertyEx(C.H, C.A(ZEP_CORE_SP_IO_TIMEOUT), 1, C.O(0)); }},
      {"ZEP_GetStreamCapANCSampleType", K::STREAM,
       [](const CALL &C) { return ZEP_GetStreamCapANCSampleType(C.H, C.A(0), C.O(0)); }},
      {"ZEP_GetStreamCapSDIBufferType", K::STREAM,
       [](const CALL &C) { return ZEP_GetStreamCapSDIBufferType(C.H, C.A(0), C.O(0)); }},
      {"ZEP_GetStreamCapSDIInterface", K::STREAM,
       [](const CALL &C) { return ZEP_GetStreamCapSDIInterface(C.H, C.A(ZEP_INTERFACE_HD_292_1), C.O(0)); }},
      {"ZEP_GetStreamCapSDIVideoStandard", K::STREAM,
       [](const CALL &C) {
         return ZEP_GetStreamCapSDIVideoStandard(C.H, C.A(ZEP_VIDEOSTD_S274M_1080i_50Hz), C.O(0));
       }},
      {"ZEP_GetStreamHDMIAVIInfo", K::STREAM, [](const CALL &C) { return ZEP_GetStreamHDMIAVIInfo(C.H, C.O(0)); },
       NO_BAD_ARGS},
      {"ZEP_GetStreamHDMIHDRInfo", K::STREAM, [](const CALL &C) { return ZEP_GetStreamHDMIHDRInfo(C.H, C.O(0)); },
       NO_BAD_ARGS},
      {"ZEP_GetStreamHDMIVSInfo", K::STREAM, [](const CALL &C) { return ZEP_GetStreamHDMIVSInfo(C.H, C.O(0)); },
       NO_BAD_ARGS},
      {"ZEP_LockSlotHandle", K::STREAM, [](const CALL &C) { return ZEP_LockSlotHandle(C.H, C.O(0)); }, NO_BAD_ARGS,
       [](const CALL &C, uint32_t) { ZEP_UnlockSlotHandle(C.Outs.Value<void *>(0)); }},
      {"ZEP_WaitSlotFilled", K::STREAM, [](const CALL &C) { return ZEP_WaitSlotFilled(C.H, C.O(0), 0); },
       NO_BAD_ARGS, [](const CALL &C, uint32_t) { ZEP_QueueInSlot(C.Outs.Value<void *>(0)); }},
      {"ZEP_WaitSlotSent", K::STREAM, [](const CALL &C) { return ZEP_WaitSlotSent(C.H, C.O(0), 0); }, NO_BAD_ARGS},
      {"ZEP_GetApplicationBuffersSize", K::STREAM,
       [](const CALL &C) { return ZEP_GetApplicationBuffersSize(C.H, C.A(0), C.O(0)); }},
      {"ZEP_CreateSlot", K::STREAM,
       [](const CALL &C) {
         // The pointers are all null, and the array lives only as long as the call. There is no
         // number to push out of range here, so a bad-argument run passes a null array instead;
         // its four runs are therefore alike.
         uint8_t *ppBuffers[256] = {};
         return ZEP_CreateSlot(C.H, C.BadArgs_B ? nullptr : ppBuffers, C.O(0));
       },
       0, [](const CALL &C, uint32_t) { ZEP_DestroySlot(C.Outs.Value<void *>(0)); }},
      {"ZEP_CreateSlotEx", K::STREAM,
       [](const CALL &C) {
         // Same scheme as for ZEP_CreateSlot: zeroed descriptors in a plain run, a null array in
         // the bad-argument ones.
         ZEP_APPLICATION_BUFFER_DESCRIPTOR pDescriptors_X[256] = {};
         return ZEP_CreateSlotEx(C.H, C.BadArgs_B ? nullptr : pDescriptors_X, C.O(0));
       },
       0, [](const CALL &C, uint32_t) { ZEP_DestroySlot(C.Outs.Value<void *>(0)); }},
      {"ZEP_ST2110_20_AutoDetect", K::STREAM,
       [](const CALL &C) { return ZEP_ST2110_20_AutoDetect(C.H, C.A(0), C.O(0)); }},
      {"ZEP_SendStreamPalette", K::STREAM,
       [](const CALL &C) { return ZEP_SendStreamPalette(C.H, C.IO(0, std::array<uint32_t, 1024>{}), C.A(16), 4); }},
      {"ZEP_SetPIDFilter", K::STREAM, [](const CALL &C) { return ZEP_SetPIDFilter(C.H, C.IO(0, PidList())); },
       NO_BAD_ARGS},
      {"ZEP_VbiSetCaptureLines", K::STREAM,
       [](const CALL &C) { return ZEP_VbiSetCaptureLines(C.H, C.IO(0, std::array<ZEP_VBILINE, 64>{})); },
       NO_BAD_ARGS},
      {"ZEP_VbiSetCaptureLines2", K::STREAM,
       [](const CALL &C) { return ZEP_VbiSetCaptureLines2(C.H, C.IO(0, std::array<ZEP_VBILINE, 64>{})); },
       NO_BAD_ARGS},
      {"ZEP_VbiSetCaptureLinesEx", K::STREAM,
       [](const CALL &C) { return ZEP_VbiSetCaptureLinesEx(C.H, C.IO(0, std::array<ZEP_VBILINE, 64>{}), C.A(-1)); }},
      {"ZEP_AncAllocatePacket", K::STREAM, [](const CALL &C) { return ZEP_AncAllocatePacket(C.H, C.A(8), C.O(0)); },
       0, GiveToAStore},
      {"ZEPI_GetDebugStreamInfo", K::STREAM,
       [](const CALL &C) { return ZEPI_GetDebugStreamInfo(C.H, C.O(0), C.IO(1, TEXT_BYTES)); }, NO_BAD_ARGS},
      {"ZEPI_GetSlotBufferPointer", K::STREAM,
       [](const CALL &C) { return ZEPI_GetSlotBufferPointer(C.H, C.A(0), C.A(0), C.O(0), C.O(1)); }},
      {"ZEPI_GetDviFormat", K::STREAM, [](const CALL &C) { return ZEPI_GetDviFormat(C.H, C.O(0), C.O(1)); },
       NO_BAD_ARGS},
      {"ZEPI_GetDvCurrentAudioFrameIndex", K::STREAM,
       [](const CALL &C) { return ZEPI_GetDvCurrentAudioFrameIndex(C.H, C.O(0)); }, NO_BAD_ARGS},
      {"ZEPI_GetRxStreamTrOffset", K::STREAM, [](const CALL &C) { return ZEPI_GetRxStreamTrOffset(C.H, C.O(0)); },
       NO_BAD_ARGS},

      // ---- Slot ----
      {"ZEP_GetSlotID", K::SLOT, [](const CALL &C) { return ZEP_GetSlotID(C.H, C.O(0)); }, NO_BAD_ARGS},
      {"ZEP_GetSlotBuffer", K::SLOT, [](const CALL &C) { return ZEP_GetSlotBuffer(C.H, C.A(0), C.O(0), C.O(1)); }},
      {"ZEP_GetSlotStatus", K::SLOT, [](const CALL &C) { return ZEP_GetSlotStatus(C.H, C.O(0)); }, NO_BAD_ARGS},
      {"ZEP_GetSlotSystemTime", K::SLOT, [](const CALL &C) { return ZEP_GetSlotSystemTime(C.H, C.O(0)); },
       NO_BAD_ARGS},
      {"ZEP_GetSlotParity", K::SLOT, [](const CALL &C) { return ZEP_GetSlotParity(C.H, C.O(0)); }, NO_BAD_ARGS},
      {"ZEP_GetSlotHardwareTimestamp", K::SLOT,
       [](const CALL &C) { return ZEP_GetSlotHardwareTimestamp(C.H, C.O(0), C.O(1)); }, NO_BAD_ARGS},
      {"ZEP_GetSlot27MhzTimeStamp", K::SLOT, [](const CALL &C) { return ZEP_GetSlot27MhzTimeStamp(C.H, C.O(0)); },
       NO_BAD_ARGS},
      {"ZEP_GetSlotANCLineInterval", K::SLOT,
       [](const CALL &C) { return ZEP_GetSlotANCLineInterval(C.H, C.O(0), C.O(1)); }, NO_BAD_ARGS},
      {"ZEP_GetSlotSubframeIndex", K::SLOT,
       [](const CALL &C) { return ZEP_GetSlotSubframeIndex(C.H, C.O(0), C.O(1)); }, NO_BAD_ARGS},
      {"ZEP_GetSoftwareBufferFilling", K::SLOT,
       [](const CALL &C) { return ZEP_GetSoftwareBufferFilling(C.H, C.A(0), C.O(0), C.O(1)); }},
      {"ZEP_GetSlotTimecode", K::SLOT, [](const CALL &C) { return ZEP_GetSlotTimecode(C.H, C.A(0), C.O(0)); }},
      {"ZEP_GetSlotDvAudioInfo", K::SLOT,
       [](const CALL &C) { return ZEP_GetSlotDvAudioInfo(C.H, C.O(0), C.O(1), C.O(2)); }, NO_BAD_ARGS},
      {"ZEP_GetSlotHDMIAudioInfo", K::SLOT,
       [](const CALL &C) { return ZEP_GetSlotHDMIAudioInfo(C.H, C.O(0), C.O(1), C.O(2)); }, NO_BAD_ARGS},
      {"ZEP_GetSlotRTPTimeStamp", K::SLOT, [](const CALL &C) { return ZEP_GetSlotRTPTimeStamp(C.H, C.O(0)); },
       NO_BAD_ARGS},
      {"ZEP_GetSlotRTPAudioTimeStamp", K::SLOT,
       [](const CALL &C) { return ZEP_GetSlotRTPAudioTimeStamp(C.H, C.O(0)); }, NO_BAD_ARGS},
      {"ZEP_GetSlotRTPAncTimeStamp", K::SLOT, [](const CALL &C) { return ZEP_GetSlotRTPAncTimeStamp(C.H, C.O(0)); },
       NO_BAD_ARGS},
      {"ZEP_SlotAncGetNbPackets", K::SLOT,
       [](const CALL &C) { return ZEP_SlotAncGetNbPackets(C.H, C.A(10), C.A(0), C.O(0)); }},
      {"ZEP_SlotAncGetPacket", K::SLOT,
       [](const CALL &C) { return ZEP_SlotAncGetPacket(C.H, C.A(10), C.A(0), C.A(0), C.O(0)); }},
      {"ZEP_SlotAncAllocatePacket", K::SLOT,
       [](const CALL &C) { return ZEP_SlotAncAllocatePacket(C.H, C.A(8), C.O(0)); }},
      {"ZEP_SlotAncInsertPacket", K::SLOT,
       [](const CALL &C) { return ZEP_SlotAncInsertPacket(C.H, C.A(10), C.A(0), C.A(0), EmptyPacket()); }},
      {"ZEP_SlotExtractHDRMetadata", K::SLOT,
       [](const CALL &C) { return ZEP_SlotExtractHDRMetadata(C.H, C.O(0)); }, NO_BAD_ARGS},
      {"ZEP_SlotExtractTimecode", K::SLOT,
       [](const CALL &C) {
         // The record is both request and answer. It is filled here and copied into the window by
         // IO, so a refusal has to leave type, stream and line as asked. Type and line come from A
         // and turn bad together, while the stream stays -1.
         ZEP_TIMECODESLOT Tc_X{};
         Tc_X.Type_E = C.A(0);
         Tc_X.AncStream_E = -1;
         Tc_X.LineNumber_i = C.A(0);
         return ZEP_SlotExtractTimecode(C.H, C.IO(0, Tc_X));
       }},
      {"ZEP_SlotGetNbCrcLineErrors", K::SLOT, [](const CALL &C) { return ZEP_SlotGetNbCrcLineErrors(C.H, C.O(0)); },
       NO_BAD_ARGS},
      {"ZEP_SlotVbiGetLine", K::SLOT,
       [](const CALL &C) { return ZEP_SlotVbiGetLine(C.H, C.A(10), C.A(0), C.O(0), C.O(1)); }},
      {"ZEP_SlotVbiInsertLine", K::SLOT,
       [](const CALL &C) { return ZEP_SlotVbiInsertLine(C.H, C.A(10), C.A(0), VbiLine(), 2880); }},
      {"ZEPI_GetBlankingData", K::SLOT, [](const CALL &C) { return ZEPI_GetBlankingData(C.H, C.O(0)); },
       NO_BAD_ARGS},
      {"ZEPI_GetDvAudioAlreadyProcessedInfo", K::SLOT,
       [](const CALL &C) { return ZEPI_GetDvAudioAlreadyProcessedInfo(C.H, C.O(0)); }, NO_BAD_ARGS},
      {"ZEPI_GetRxSdiAudioAlreadyProcessedInformation", K::SLOT,
       [](const CALL &C) { return ZEPI_GetRxSdiAudioAlreadyProcessedInformation(C.H, C.O(0)); }, NO_BAD_ARGS},
      {"ZEPI_GetTxSdiAudioAlreadyProcessedInformation", K::SLOT,
       [](const CALL &C) { return ZEPI_GetTxSdiAudioAlreadyProcessedInformation(C.H, C.O(0)); }, NO_BAD_ARGS},

      // ---- Legacy slot record ----
      {"ZEP_LockSlot", K::LEGACY, [](const CALL &C) { return ZEP_LockSlot(C.H, C.O(0)); }, NO_BAD_ARGS,
       [](const CALL &C, uint32_t) {
         // ZEP_UnlockSlot takes a pointer to a record it may write, so the record is copied out of
         // the window first. Without the unlock, each successful run would keep one more slot of
         // the receiver locked.
         ZEP_LEGACY_SLOT Slot_X = C.Outs.Value<ZEP_LEGACY_SLOT>(0);
         ZEP_UnlockSlot(C.H, &Slot_X);
       }},
      {"ZEP_UnlockSlot", K::LEGACY, [](const CALL &C) { return ZEP_UnlockSlot(C.H, C.Legacy()); },
       NO_GOOD_HANDLE | NO_BAD_ARGS},
      {"ZEP_AncGetNbPackets", K::LEGACY,
       [](const CALL &C) { return ZEP_AncGetNbPackets(C.H, C.Legacy(), C.A(10), C.A(0), C.O(0)); }},
      {"ZEP_AncGetPacket", K::LEGACY,
       [](const CALL &C) { return ZEP_AncGetPacket(C.H, C.Legacy(), C.A(10), C.A(0), C.A(0), C.O(0)); }},
      {"ZEP_AncAllocatePacketEx", K::LEGACY,
       [](const CALL &C) { return ZEP_AncAllocatePacketEx(C.H, C.Legacy(), C.A(8), C.O(0)); }},
      {"ZEP_AncInsertPacket", K::LEGACY,
       [](const CALL &C) {
         return ZEP_AncInsertPacket(C.H, C.Legacy(), C.A(10), C.A(0), C.A(0), EmptyPacket());
       }},
      {"ZEP_AncRemovePacket", K::LEGACY,
       [](const CALL &C) { return ZEP_AncRemovePacket(C.H, C.Legacy(), C.A(10), C.A(0), C.A(0), 0); }},
      {"ZEP_ExtractTimecode", K::LEGACY,
       [](const CALL &C) {
         ZEP_TIMECODESLOT Tc_X{};
         Tc_X.Type_E = C.A(0);
         Tc_X.AncStream_E = -1;
         return ZEP_ExtractTimecode(C.H, C.Legacy(), C.IO(0, Tc_X));
       }},
      {"ZEP_EmbedTimecode", K::LEGACY,
       [](const CALL &C) {
         ZEP_TIMECODESLOT Tc_X{};
         Tc_X.Type_E = C.A(0);
         Tc_X.AncStream_E = -1;
         // The timecode record goes by value, which leaves the legacy slot record as the only
         // variable of the caller to watch.
         return ZEP_EmbedTimecode(C.H, C.Legacy(), Tc_X);
       }},
      {"ZEP_VbiInsertLine", K::LEGACY,
       [](const CALL &C) { return ZEP_VbiInsertLine(C.H, C.Legacy(), C.A(10), C.A(0), VbiLine(), 2880); }},
      {"ZEP_VbiGetLine", K::LEGACY,
       [](const CALL &C) { return ZEP_VbiGetLine(C.H, C.Legacy(), C.A(10), C.A(0), C.O(0), C.O(1)); }},

      // ---- Gateway ----
      {"ZEP_GetGatewayCapability", K::GATEWAY,
       [](const CALL &C) { return ZEP_GetGatewayCapability(C.H, C.A(0x30000000), C.O(0)); }},
      {"ZEP_GetGatewayProperty", K::GATEWAY,
       [](const CALL &C) { return ZEP_GetGatewayProperty(C.H, C.A(0x30000000), C.O(0)); }},

      // ---- SDP parser ----
      {"ZEP_GetSDPBuffer", K::SDP, [](const CALL &C) { return ZEP_GetSDPBuffer(C.H, C.O(0), C.IO(1, TEXT_BYTES)); },
       NO_BAD_ARGS},
      {"ZEP_GetSDPStreamProperty", K::SDP,
       [](const CALL &C) { return ZEP_GetSDPStreamProperty(C.H, C.A(0), C.O(0)); }},
      {"ZEP_GetSDPStringStreamProperty", K::SDP,
       [](const CALL &C) { return ZEP_GetSDPStringStreamProperty(C.H, C.A(0), C.O(0), C.IO(1, TEXT_BYTES)); }},
      {"ZEP_GetNbSDPDescriptions", K::SDP,
       [](const CALL &C) { return ZEP_GetNbSDPDescriptions(C.H, C.A(0), C.O(0)); }},
      {"ZEP_GetNbSDPFields", K::SDP,
       [](const CALL &C) { return ZEP_GetNbSDPFields(C.H, C.A(0), C.A(0), C.A(0), C.O(0)); }},
      {"ZEP_GetSDPField", K::SDP,
       [](const CALL &C) { return ZEP_GetSDPField(C.H, C.A(0), C.A(0), C.A(0), C.A(0), C.O(0), C.IO(1, TEXT_BYTES)); }},

      // ---- Blanking data ----
      {"ZEPI_BlankingDataExtractTimeCode", K::STORE,
       [](const CALL &C) {
         ZEP_TIMECODESLOT Tc_X{};
         Tc_X.Type_E = C.A(0);
         Tc_X.AncStream_E = -1;
         return ZEPI_BlankingDataExtractTimeCode(static_cast<IBlankingData *>(C.H), C.IO(0, Tc_X),
                                                 C.A(ZEP_VIDEOSTD_S274M_1080i_50Hz), 0, ZEP_ST_RX0, 0,
                                                 ZEP_SDI_STPROC_JOINED, 0, 0);
       }},
      {"ZEPI_BlankingDataEmbedTimeCode", K::STORE,
       [](const CALL &C) {
         ZEP_TIMECODESLOT Tc_X{};
         Tc_X.Type_E = C.A(ZEP_TIMECODE_S266M_DVITC);
         Tc_X.AncStream_E = -1;
         return ZEPI_BlankingDataEmbedTimeCode(static_cast<IBlankingData *>(C.H), C.IO(0, Tc_X),
                                               ZEP_VIDEOSTD_S259M_PAL, 0, ZEP_ST_TX0, 0, ZEP_SDI_STPROC_JOINED, 0, 0);
       }},
      {"ZEPI_BlankingDataExtractHdrMetadata", K::STORE,
       [](const CALL &C) {
         return ZEPI_BlankingDataExtractHdrMetadata(static_cast<IBlankingData *>(C.H), C.O(0),
                                                    C.A(ZEP_VIDEOSTD_S274M_1080i_50Hz), 0);
       }},
      {"ZEPI_BlankingDataInsertNewPackets", K::STORE,
       [](const CALL &C) {
         // These rows return a number of packets, so COUNT makes Run read 0 as the refusal and
         // anything else as success. Without the flag a count of 0 would pass for ZEPERR_NOERROR.
         return ZEPI_BlankingDataInsertNewPackets(ZEPI_SlotBlankingData(static_cast<IBlankingData *>(C.H)), C.A(10),
                                                  C.A(0), 0, C.A(0), 4, 2, C.O(0));
       },
       COUNT},
      {"ZEPI_BlankingDataAppendNewPacketLines", K::STORE,
       [](const CALL &C) {
         static const uint8_t COUNTS[] = {1, 1};
         return ZEPI_BlankingDataAppendNewPacketLines(ZEPI_SlotBlankingData(static_cast<IBlankingData *>(C.H)),
                                                      C.A(10), C.A(0), 0, 4, 2, COUNTS, C.O(0));
       },
       COUNT},
      {"ZEPI_BlankingDataLinePackets", K::STORE,
       [](const CALL &C) {
         return ZEPI_BlankingDataLinePackets(ZEPI_SlotBlankingData(static_cast<IBlankingData *>(C.H)), C.A(10),
                                             C.A(0), 2, C.O(0));
       },
       COUNT},
  };
  return ROWS;
}

// A board set the table runs on; the processing mode of its streams comes
// from the kind of its first receive channel.
struct FAMILY {
  // Goes into the name of the simulation's namespace and into the test's name, so it has to be
  // unique and made of letters, digits and underscores, as GoogleTest requires.
  const char *pName_c;
  // The text given to the simulation. SetUp also takes the driver's name from the part before a
  // colon, and treats exactly "gwy" as a set without a board.
  const char *pBoards_c;
};
// Each entry makes one run of every test of the fixture, so a new family is a new line here. Its
// name must also fit the limits on the board index worked out in SetUp.
const FAMILY FAMILIES[] = {
    {"QuarlA_Sdi", "quarla"},
    {"QuarlG_96_Sdi12G", "quarlg:model=96"},
    {"QuarlF_Hdmi", "quarlf-hmi"},
    {"BrennA_DisplayPort", "brenna-dp"},
    {"QuarlF_SdiAsi", "quarlf-asisdi"},
    {"QuarlMb_St2110", "quarlmb"},
    {"Gateway", "gwy"},
};

// A stream has to be opened with a mode that fits its channel, and the kind of the channel is
// known only from the running board.
uint32_t ModeOfChannel(uint32_t ChannelType_UL) {
  switch (PlatformTest_NS::ChannelKindOf(ChannelType_UL)) {
  case PlatformTest_NS::CHANNEL_KIND::SDI: return ZEP_SDI_STPROC_JOINED;
  case PlatformTest_NS::CHANNEL_KIND::ASI: return ZEP_ASI_STPROC_DEFAULT;
  case PlatformTest_NS::CHANNEL_KIND::IP2110: return ZEP_ST2110_STPROC_JOINED;
  // Any kind without a case of its own is opened as a DV stream, which Open then gives a mode and
  // a picture.
  default: return ZEP_DV_STPROC_JOINED;
  }
}

// Each test gets a fresh simulated board set and library from SetUp, which fills mHs with live
// objects and with the handles of closed ones. GoodHandles and BadHandles turn these into named
// lists for a row's kind, and Run makes one call with one of them and judges the outputs. TearDown
// has to cope with a SetUp that stopped halfway, as GoogleTest runs it even then.
class RefusalOutputsTest : public ::testing::TestWithParam<FAMILY> {
protected:
  // The order matters: the simulated boards come first, then the board index, then the library,
  // then the handles that get closed again, and last the live objects the rows use.
  void SetUp() override {
    const FAMILY &F = GetParam();
    // The family and the process id in the name keep test processes that run at the same time in
    // namespaces of their own.
    mpNamespace_X = std::make_unique<SimControl_NS::CSimNamespace>(
        std::string("RefusalOutputs.") + F.pName_c + "." + std::to_string(getpid()), F.pBoards_c);
    ASSERT_TRUE(mpNamespace_X->IsValid()) << mpNamespace_X->Error();
    // The named board mutexes and shared blocks of this process's own.
    const std::string Boards = F.pBoards_c;
    // (the board mutexes hold the index in at most 30 characters).
    if (Boards != "gwy") {
      // "quarlg:model=96" gives "kavra-quarlg", "brenna-dp" gives "zento-brenna-dp". Without a
      // colon find returns npos and substr keeps the whole text.
      const std::string Driver = std::string(Boards.rfind("brenn", 0) == 0 ? "zento-" : "kavra-") +
                                 Boards.substr(0, Boards.find(':'));
      // Becomes 10 to the power of 21 less the name's length, so that name and index together stay
      // within 21 characters. "kavra-quarlf-asisdi" has 19 characters and gives 100;
      // "kavra-quarla" has 12 and gives 1000000000. A name under 12 characters would overflow 32
      // bits.
      uint32_t Modulus_UL = 1;
      for (size_t Digits = Driver.size(); Digits < 21; ++Digits)
        Modulus_UL *= 10;
      // The index is a multiple of 16 below the modulus, which leaves each process 16 indices in a
      // row. With a modulus of 100 and process id 1234: 100 / 16 = 6, 1234 % 6 = 4, index 64. Ids
      // that agree modulo 6 would share an index. A driver name of 20 characters gives 10 / 16 =
      // 0, a division by zero, so 19 is the limit.
      ASSERT_TRUE(SimControl_NS::PokeProperty(Driver + "0", SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                              static_cast<uint32_t>(getpid()) % (Modulus_UL / 16) * 16));
    }
    SimControl_NS::UseAutoAdvance(true);
    // Success is 1 here, not ZEPERR_NOERROR as with the calls below. The library calls that follow
    // count on it.
    ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
    mHs.pStore = ZEPI_CreateBlankingData();
    ASSERT_NE(nullptr, mHs.pStore);
    void *Sdp = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenSDPParserHandle("v=0", 3, &Sdp));
    // Kept after the close as a value that once was a parser. The test relies on the library not
    // giving the same value to the parser opened next, which would make this a live handle.
    mHs.ClosedSdp = Sdp;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseSDPParserHandle(Sdp));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenSDPParserHandle("v=0", 3, &mHs.Sdp));
    // A gateway set has no board, so SetUp ends inside this branch. Board, streams and slots stay
    // null, and the rows of those kinds run with bad handles only.
    if (Boards == "gwy") {
      void *Gateway = nullptr;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenGatewayHandle(0, &Gateway)) << Trelvane::Dbg::GetErrorMessage();
      mHs.ClosedGateway = Gateway;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseGatewayHandle(Gateway));
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenGatewayHandle(0, &mHs.Gateway));
      return;
    }
    // An ASSERT inside a helper leaves only the helper, so its failure has to be checked for here.
    // This comes before the live objects because it opens the same board and the same receiver and
    // closes them again.
    ASSERT_NO_FATAL_FAILURE(MakeClosedHandles());
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mHs.Board, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
    uint32_t NbRx_UL = 0, NbTx_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mHs.Board, ZEP_CORE_BP_NB_RXCHANNELS, &NbRx_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mHs.Board, ZEP_CORE_BP_NB_TXCHANNELS, &NbTx_UL));
    mHs.Rx = OpenAndStart(ZEP_ST_RX0);
    ASSERT_NE(nullptr, mHs.Rx);
    // Transmitters are optional in a board set; without one Tx and TxSlot stay null and their runs
    // drop out.
    if (NbTx_UL > 0) {
      mHs.Tx = OpenAndStart(ZEP_ST_TX0);
      ASSERT_NE(nullptr, mHs.Tx);
    }
    // Opened and deliberately not started, so the stream rows also meet the refusals of a stream
    // that isn't running.
    if (NbTx_UL > 1)
      mHs.Idle = Open(ZEP_ST_TX1);
    // A second receiver is needed because Rx already runs with the library's own buffers; this one
    // is switched to application buffers and not started.
    if (NbRx_UL > 1) {
      mHs.AppBuf = Open(ZEP_ST_RX1);
      ASSERT_NE(nullptr, mHs.AppBuf);
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_InitApplicationBuffers(mHs.AppBuf)) << Trelvane::Dbg::GetErrorMessage();
    }
    // The slot rows need a slot that is locked for as long as they run, so it is not unlocked
    // again here.
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mHs.Rx, &mHs.RxSlot)) << Trelvane::Dbg::GetErrorMessage();
    if (mHs.Tx) {
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mHs.Tx, &mHs.TxSlot)) << Trelvane::Dbg::GetErrorMessage();
    }
    // Takes a second slot of the same receiver through the older call. A failure is no test
    // failure: it only switches the LEGACY rows off for this family.
    mHs.Legacy_B = ZEP_LockSlot(mHs.Rx, &mHs.Legacy_X) == ZEPERR_NOERROR;
    // Not every family's slots have a store. The pointer is set to null by hand on a refusal, so
    // that GoodHandles and the line-zero test can rely on null meaning none.
    if (ZEPI_GetBlankingData(mHs.RxSlot, &mHs.pSlotStore) != ZEPERR_NOERROR)
      mHs.pSlotStore = nullptr;
  }
  // The null checks matter after a SetUp that failed early or took the gateway branch. Only the
  // board handle is closed for a board set, not its streams and slots one by one.
  void TearDown() override {
    if (mHs.Board)
      ZEP_CloseBoardHandle(mHs.Board);
    if (mHs.Gateway)
      ZEP_CloseGatewayHandle(mHs.Gateway);
    if (mHs.Sdp)
      ZEP_CloseSDPParserHandle(mHs.Sdp);
    if (mHs.pStore)
      ZEPI_DestroyBlankingData(mHs.pStore);
    // The library goes after the handles and before the namespace, so the simulated boards still
    // exist while it shuts down.
    ZEPI_Destroy_ZephrinHD();
    mpNamespace_X.reset();
  }

  // Opens a stream in the mode of its channel and returns null when that fails. The checks are
  // EXPECT ones because ASSERT can't be used in a function that returns a value; callers test the
  // handle.
  void *Open(ZEP_STREAMTYPE Type_E) {
    uint32_t ChannelType_UL = 0;
    // The comparisons turn into 0 or 1: ZEP_ST_TX1 asks for direction 1, index 1, and ZEP_ST_RX0
    // for 0 and 0. Only the four types named here are told apart; another one would be looked up
    // as receiver 0.
    const uint32_t Tx_UL = Type_E == ZEP_ST_TX0 || Type_E == ZEP_ST_TX1;
    const uint32_t Index_UL = Type_E == ZEP_ST_RX1 || Type_E == ZEP_ST_TX1;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(mHs.Board, static_cast<ZEP_CHANNEL_DIRECTION>(Tx_UL), Index_UL,
                                                     ZEP_CORE_CP_TYPE, &ChannelType_UL));
    void *Stream = nullptr;
    const uint32_t Mode_UL = ModeOfChannel(ChannelType_UL);
    // The setup-lock output is passed as null, since the fixture is the only one to open the
    // stream and needs just the handle.
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mHs.Board, Type_E, Mode_UL, nullptr, &Stream, nullptr))
        << Type_E << ": " << Trelvane::Dbg::GetErrorMessage();
    // A DV stream starts with a picture of its own: 1080p60 RGB.
    if (Stream && Mode_UL == ZEP_DV_STPROC_JOINED) {
      // HDMI and DisplayPort channels share the DV processing mode, so the channel's type decides
      // the DV mode. These properties are set before OpenAndStart starts the stream.
      EXPECT_EQ(ZEPERR_NOERROR,
                ZEP_SetStreamProperty(Stream, ZEP_DV_SP_MODE,
                                      ChannelType_UL == ZEP_CHNTYPE_DISPLAYPORT ? ZEP_DV_MODE_DISPLAYPORT
                                                                                : ZEP_DV_MODE_HDMI));
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_PresetTimingStreamProperties(Stream, ZEP_DV_STD_SMPTE, 1920, 1080, 60, 0))
          << Trelvane::Dbg::GetErrorMessage();
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB_24));
    }
    return Stream;
  }
  // A failed start is reported but the handle still comes back, so the caller's null check covers
  // only the opening.
  void *OpenAndStart(ZEP_STREAMTYPE Type_E) {
    void *Stream = Open(Type_E);
    if (Stream) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Stream)) << Type_E << ": " << Trelvane::Dbg::GetErrorMessage();
    }
    return Stream;
  }
  // A board handle, a stream and a locked slot of it, all closed again.
  void MakeClosedHandles() {
    // Opened into mHs.Board because Open works on that member, and so that TearDown closes the
    // board if one of the checks below stops the function.
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mHs.Board, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
    mHs.ClosedStream = OpenAndStart(ZEP_ST_RX0);
    ASSERT_NE(nullptr, mHs.ClosedStream);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mHs.ClosedStream, &mHs.ClosedSlot));
    // The stream is closed with its slot still locked, which is what makes ClosedSlot a slot of a
    // closed stream.
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(mHs.ClosedStream));
    mHs.ClosedBoard = mHs.Board;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(mHs.Board));
    // Cleared so that the board isn't closed a second time in TearDown, and so that the member
    // again means a live board.
    mHs.Board = nullptr;
  }

  // A handle with the words that name it in a failure message.
  struct NAMED {
    const char *pWhat_c;
    void *H;
  };
  // The live objects a row's kind runs on.
  std::vector<NAMED> GoodHandles(KIND Kind_E) const {
    std::vector<NAMED> Out;
    // Drops null, so an object the board set doesn't have gives no run at all instead of a run
    // with a null handle.
    auto Add = [&Out](const char *pWhat_c, void *H) {
      if (H)
        Out.push_back({pWhat_c, H});
    };
    switch (Kind_E) {
    // Pushed directly because Add would drop the null, and a row without a handle still has to run
    // once.
    case KIND::NONE: Out.push_back({"no handle", nullptr}); break;
    case KIND::BOARD: Add("board", mHs.Board); break;
    // The same call can refuse for different reasons on these, so each state of a stream gets the
    // full set of runs.
    case KIND::STREAM:
      Add("started receiver", mHs.Rx);
      Add("started transmitter", mHs.Tx);
      Add("transmitter not started", mHs.Idle);
      Add("receiver with application buffers", mHs.AppBuf);
      break;
    case KIND::SLOT:
      Add("receive slot", mHs.RxSlot);
      Add("transmit slot", mHs.TxSlot);
      break;
    case KIND::LEGACY:
      // The handle is the receiver; the slot record itself reaches the call through CALL::Legacy
      // and is only valid when the lock succeeded.
      if (mHs.Legacy_B)
        Add("receiver", mHs.Rx);
      break;
    case KIND::GATEWAY: Add("gateway", mHs.Gateway); break;
    case KIND::SDP: Add("parser", mHs.Sdp); break;
    // One store that SetUp created without giving it a standard, and one that belongs to a locked
    // receive slot.
    case KIND::STORE:
      Add("store", mHs.pStore);
      Add("receive slot's store", mHs.pSlotStore);
      break;
    }
    return Out;
  }
  // Handles that name no live object of the kind: null, another kind's, a
  // closed one.
  std::vector<NAMED> BadHandles(KIND Kind_E) const {
    std::vector<NAMED> Out;
    // Null members are dropped here too, which keeps a null from being listed under another
    // object's name; the one intended null is added at the end.
    auto Add = [&Out](const char *pWhat_c, void *H) {
      if (H)
        Out.push_back({pWhat_c, H});
    };
    // Some live handle of another kind, whichever the set has: a board, or the gateway in the
    // gateway set.
    void *Foreign = mHs.Board ? mHs.Board : mHs.Gateway;
    switch (Kind_E) {
    // A row without a handle has none to spoil, and a store is passed as an object pointer that
    // the rows cast and use, not as a handle to be looked up. Both lists stay empty, without even
    // the null.
    case KIND::NONE:
    case KIND::STORE: return Out;
    case KIND::BOARD:
      Add("stream", mHs.Rx);
      Add("gateway", mHs.Gateway);
      Add("closed board", mHs.ClosedBoard);
      break;
    case KIND::STREAM:
    // The legacy calls take a stream handle first, so what is wrong for a stream is wrong for them
    // as well.
    case KIND::LEGACY:
      Add("board", Foreign);
      Add("slot", mHs.RxSlot);
      Add("closed stream", mHs.ClosedStream);
      break;
    case KIND::SLOT:
      // In the gateway set there is no receiver, so the gateway handle stands in for it.
      Add("stream", mHs.Rx ? mHs.Rx : Foreign);
      Add("slot of a closed stream", mHs.ClosedSlot);
      break;
    case KIND::GATEWAY:
      Add("board", mHs.Board);
      Add("parser", mHs.Sdp);
      Add("closed gateway", mHs.ClosedGateway);
      break;
    case KIND::SDP:
      Add("board or gateway", Foreign);
      Add("closed parser", mHs.ClosedSdp);
      break;
    }
    Out.push_back({"null", nullptr});
    return Out;
  }

  // One call of a row; a refusal must leave every output as it was but
  // those its reason writes.
  uint32_t Run(const ROW &Row, const NAMED &Handle, bool Good_B, int Null_i, bool BadArgs_B, uint32_t Bad_UL) {
    // Wipes the traces of the previous call. It has to come before the row's call, which puts the
    // in-out values into the windows while its arguments are made.
    mOuts.Reset(Null_i);
    const CALL Call_X{Handle.H, mHs, mOuts, BadArgs_B, Bad_UL};
    const uint32_t Result_UL = Row.Call(Call_X);
    // The one place that decides what a refusal is: 0 for a row that counts, any result but
    // ZEPERR_NOERROR for the others. Neither outcome is an error here, since a plain run on a live
    // object may succeed or refuse depending on the family.
    const bool Refused_B = (Row.Flags_UL & COUNT) ? Result_UL == 0 : Result_UL != ZEPERR_NOERROR;
    ++mCalls_UL;
    if (Refused_B) {
      // The entries have to be applied before Changed is asked, as they move the expected bytes.
      // All matching ones are taken, and on a bad handle only those with BadHandle_B.
      for (const DOCUMENTED_WRITE &W_X : DOCUMENTED_WRITES)
        if (std::strcmp(W_X.pName_c, Row.pName_c) == 0 && (W_X.Result_UL == ANY || W_X.Result_UL == Result_UL) &&
            (Good_B || W_X.BadHandle_B))
          mOuts.Allow(W_X.k, W_X.From_sz, W_X.Bytes_sz);
      const uint32_t Changed_UL = mOuts.Changed();
      // The message names the nulled output or the bad value, so the failing run can be told from
      // the others of the same row. Offsets is evaluated only when the check fails.
      EXPECT_EQ(0u, Changed_UL) << Row.pName_c << " on " << GetParam().pName_c << ", " << Handle.pWhat_c
                                << (Null_i >= 0 ? ", output " + std::to_string(Null_i) + " null" : "")
                                << (BadArgs_B ? ", arguments " + std::to_string(Bad_UL) : "") << ": refused with "
                                << Result_UL << " and wrote outputs " << Changed_UL << Offsets(Changed_UL);
    } else if (Row.Undo) {
      // After a success the outputs are not compared, as writing them is the call's job. What it
      // handed out is given back, so that the following runs find the objects as before.
      Row.Undo(Call_X, Result_UL);
    }
    // Returned for the bad-handle runs, which also require that the call did refuse.
    return Result_UL;
  }

  // Spells out the mask: 5 becomes a text for output 0 and one for output 2, each with its first
  // changed byte. An empty mask gives an empty text. The shift binds tighter than &, so bit k is
  // tested.
  std::string Offsets(uint32_t Changed_UL) const {
    std::string Text;
    for (uint32_t k = 0; k < NB_OUTS; ++k)
      if (Changed_UL >> k & 1)
        Text += " (output " + std::to_string(k) + " from byte " + std::to_string(mOuts.FirstChange(k)) + ")";
    return Text;
  }

  // Holds the simulated boards and is released by hand at the end of TearDown.
  std::unique_ptr<SimControl_NS::CSimNamespace> mpNamespace_X;
  HANDLES mHs;
  // Shared by all runs of a test: StartRow clears it for a row, Reset for a single call.
  COutputs mOuts;
  // Counts the calls made, so that a test in which no row ran can't pass.
  uint32_t mCalls_UL = 0;
};

// For each row the bad handles come first, then each live object with a plain run, one run per
// output passed as null, and one per bad value. ZEP_GetTimecode on a board set gets 3 bad-handle
// runs (stream, closed board, null) and then 1 + 3 + 4 = 8 on the board, 11 calls in all.
TEST_P(RefusalOutputsTest, ARefusedCallLeavesTheOutputsItDoesNotDocument) {
  for (const ROW &Row : Rows()) {
    SCOPED_TRACE(Row.pName_c);
    // Forgets the previous row's outputs, because the null runs below are driven by the used mask.
    mOuts.StartRow();
    for (const NAMED &Bad : BadHandles(Row.Kind_E)) {
      const uint32_t Result_UL = Run(Row, Bad, false, -1, false, 0);
      // Unchanged outputs alone would not show that a bad handle was accepted, so the result is
      // checked too. Rows that return a count are STORE rows, which have no bad handles, so
      // ZEPERR_NOERROR is the right value to compare with.
      EXPECT_NE(ZEPERR_NOERROR, Result_UL) << Row.pName_c << " took a " << Bad.pWhat_c;
    }
    // These calls must never reach a live object, so their null-output runs are made with the bad
    // handles and the rest of the row is left out.
    if (Row.Flags_UL & NO_GOOD_HANDLE) {
      // Each output null in turn, on the bad handles only.
      const uint32_t Used_UL = mOuts.Used();
      for (const NAMED &Bad : BadHandles(Row.Kind_E))
        for (uint32_t k = 0; k < NB_OUTS; ++k)
          if (Used_UL >> k & 1)
            Run(Row, Bad, false, static_cast<int>(k), false, 0);
      continue;
    }
    for (const NAMED &Good : GoodHandles(Row.Kind_E)) {
      // This run also finds out which outputs the row has: the windows it asks for set the used
      // mask that the null runs go by. It therefore has to come before them.
      Run(Row, Good, true, -1, false, 0);
      // In-out variables count as well, so a size, an input record or the legacy slot record is
      // also passed as null in its turn.
      const uint32_t Used_UL = mOuts.Used();
      for (uint32_t k = 0; k < NB_OUTS; ++k)
        if (Used_UL >> k & 1)
          Run(Row, Good, true, static_cast<int>(k), false, 0);
      // No output is null in these runs, so a refusal comes from the arguments or from the
      // object's state, not from a null pointer.
      if (!(Row.Flags_UL & NO_BAD_ARGS))
        for (uint32_t Bad_UL : BAD_VALUES)
          Run(Row, Good, true, -1, true, Bad_UL);
    }
  }
  // Guards against an empty sweep, which would otherwise pass without having checked anything.
  EXPECT_GT(mCalls_UL, 0u);
}

// Line 0 is no line of any frame: asked first of a slot (before any line
// of it was found valid), every ANC and VBI reader refuses it with the
// line's reason and leaves the caller's variables alone. Each reader gets a
// slot of its own that has answered nothing yet.
TEST_P(RefusalOutputsTest, LineZeroIsRefusedBeforeTheSlotIsAskedForIt) {
  // Without a store on the receive slot there are no ancillary or VBI lines to ask for. This also
  // covers the gateway set, where the slots are null.
  if (!mHs.pSlotStore)
    GTEST_SKIP() << "no ancillary data on this family's slots";
  // A further slot of the receiver, beside RxSlot and the one in Legacy_X. With TxSlot that makes
  // four, one for each reader below.
  ZEP_LEGACY_SLOT Second_X{};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlot(mHs.Rx, &Second_X)) << Trelvane::Dbg::GetErrorMessage();
  struct READER {
    const char *pName_c;
    std::function<uint32_t(const CALL &)> Call;
  };
  // Each entry is tied to its own slot: RxSlot, TxSlot, the fixture's legacy record and Second_X.
  // Sharing one would let an earlier reader's question change what the next one meets.
  const READER READERS[] = {
      {"ZEP_SlotAncGetNbPackets",
       [this](const CALL &C) { return ZEP_SlotAncGetNbPackets(mHs.RxSlot, 0, ZEP_SAMPLETYPE(0), C.O(0)); }},
      {"ZEP_SlotVbiGetLine",
       [this](const CALL &C) { return ZEP_SlotVbiGetLine(mHs.TxSlot, 0, ZEP_SAMPLETYPE(0), C.O(0), C.O(1)); }},
      {"ZEP_AncGetNbPackets",
       [](const CALL &C) { return ZEP_AncGetNbPackets(C.H, C.Legacy(), 0, ZEP_SAMPLETYPE(0), C.O(0)); }},
      {"ZEP_VbiGetLine",
       [&Second_X](const CALL &C) {
         // Uses the slot number kept for the legacy record but fills it with Second_X, as
         // C.Legacy() would give the slot the reader above has already asked.
         return ZEP_VbiGetLine(C.H, C.IO(7, Second_X), 0, ZEP_SAMPLETYPE(0), C.O(0), C.O(1));
       }},
  };
  for (const READER &Reader : READERS) {
    mOuts.StartRow();
    mOuts.Reset(-1);
    // Rx is the handle for the two legacy readers; the two slot readers take their slot from the
    // fixture and ignore it.
    const CALL Call_X{mHs.Rx, mHs, mOuts, false, 0};
    EXPECT_EQ(ZEPERR_BADARG, Reader.Call(Call_X)) << Reader.pName_c;
    // The result alone could come from another bad argument, so the text has to name the line. It
    // is read right after the call, before another library call can replace it.
    EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid line number 0 received"))
        << Reader.pName_c << ": " << Trelvane::Dbg::GetErrorMessage();
    EXPECT_EQ(0u, mOuts.Changed()) << Reader.pName_c;
  }
}

// Runs both tests once per family, 14 in all, and names each after its family, as in
// Families/RefusalOutputsTest with QuarlA_Sdi at the end, so a single family can be picked with a
// test filter.
INSTANTIATE_TEST_SUITE_P(Families, RefusalOutputsTest, ::testing::ValuesIn(FAMILIES),
                         [](const ::testing::TestParamInfo<FAMILY> &Info) { return std::string(Info.param.pName_c); });

} // namespace
