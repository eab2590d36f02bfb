#pragma once
// Handles are the addresses of the objects they name; a 32-bit tag member,
// set by the object's constructor, tells their kind.
//
// A C caller may pass anything as a handle: a stray pointer, a handle it has
// closed, or one whose memory now holds another object. So every tagged object
// enters a set of live objects once it is made whole (the call that makes it
// lists it when its constructors and its own set-up are over: a board or
// gateway once open, a stream once made, a slot once its buffers are there)
// and leaves it when it is destroyed, and a check reads the tag only of an
// object in that set. An object still being built is never found: a stale
// handle naming its memory is refused, as for a closed one.
// Objects allocated on the heap also keep their memory out of the allocator
// for a while after they are deleted (the last RETIRED_HANDLES_MAX of them),
// so that a closed handle does not at once name the next object of its kind.
//
// A handle found live inside an exported call is entered for the rest of that
// call (of the outermost one, when calls nest): the object, and the objects
// that hold it (a slot's stream, a stream's board), count the call as inside
// them until it returns. A close, stop or reset first takes its object's gate
// (CEntryGate): new calls of other threads are refused as if the handle were
// closed (a close), wait for the end (a stop, a reset), and the taker waits
// for the calls inside to leave. So an object is never deleted or torn down
// under a call that entered it.
//
// Nothing on a check's or an entry's way is shared by unrelated objects, and
// nothing on it is a locked step: the set is read without a lock, an entry is
// a store in the calling thread's own record and a read of its gate's word,
// and the locks and condition of the slow ways (a gate that is taken) are met
// only when a gate is taken.
//
// Thread class: the checks, entries, closes, construction and destruction are
// thread-safe.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <thread>

namespace Trelvane {
namespace Api {

// One kind of handle: accepted when (tag & Mask_UL) == Tag_UL.
struct HandleKind {
  uint32_t Mask_UL;
  uint32_t Tag_UL;
};

// Tags as they read in memory ("BRD ", "STRM", ...).
enum HANDLE_TAG : uint32_t {
  HANDLE_TAG_BOARD = 0x20445242,
  HANDLE_TAG_STREAM = 0x4D525453,
  HANDLE_TAG_SLOT = 0x87650000,
  HANDLE_TAG_DMA_SLOT = 0x87654000,
  HANDLE_TAG_BRD_SLOT = 0x87654300,
  HANDLE_TAG_SDI_SLOT = 0x87654322,
  HANDLE_TAG_DV_SLOT = 0x87654333,
  HANDLE_TAG_ASI_SLOT = 0x87654344,
  HANDLE_TAG_IP2110_SLOT = 0x87654355,
  HANDLE_TAG_GATEWAY = 0x20575447,
  HANDLE_TAG_SDP_PARSER = 0x20504453,
  HANDLE_TAG_TIMER = 0x20524D54,
  HANDLE_TAG_NONE = 0,
};

constexpr HandleKind BOARD_HANDLE = {0xFFFFFFFF, HANDLE_TAG_BOARD};
constexpr HandleKind STREAM_HANDLE = {0xFFFFFFFF, HANDLE_TAG_STREAM};
constexpr HandleKind SLOT_HANDLE = {0xFFFF0000, HANDLE_TAG_SLOT};
constexpr HandleKind DMA_SLOT_HANDLE = {0xFFFFF000, HANDLE_TAG_DMA_SLOT};
constexpr HandleKind BRD_SLOT_HANDLE = {0xFFFFFF00, HANDLE_TAG_BRD_SLOT};
constexpr HandleKind SDI_SLOT_HANDLE = {0xFFFFFFFF, HANDLE_TAG_SDI_SLOT};
constexpr HandleKind DV_SLOT_HANDLE = {0xFFFFFFFF, HANDLE_TAG_DV_SLOT};
constexpr HandleKind ASI_SLOT_HANDLE = {0xFFFFFFFF, HANDLE_TAG_ASI_SLOT};
constexpr HandleKind IP2110_SLOT_HANDLE = {0xFFFFFFFF, HANDLE_TAG_IP2110_SLOT};
constexpr HandleKind GATEWAY_HANDLE = {0xFFFFFFFF, HANDLE_TAG_GATEWAY};
constexpr HandleKind SDP_PARSER_HANDLE = {0xFFFFFFFF, HANDLE_TAG_SDP_PARSER};
constexpr HandleKind TIMER_HANDLE = {0xFFFFFFFF, HANDLE_TAG_TIMER};

// How many deleted handle objects keep their memory, and how many bytes they
// may hold together.
enum : size_t { RETIRED_HANDLES_MAX = 1024, RETIRED_HANDLE_BYTES_MAX = 64u << 20 };

// The calls inside an object, and what keeps further calls out. A gate may
// have a holder: the gate of the object whose close takes this one with it.
// Closing a holder waits for the calls inside everything it holds, and a
// call meets the gates of the whole chain it enters.
//
// Three ways to keep calls out, each taken by one thread at a time:
// - a close (before the object goes): the calls of other threads that have
//   not entered are refused, as for a closed handle;
// - a pause (while a stream stops): they wait until it is over;
// - a reset hold (while a board resets): a call of a thread that holds no
//   other object yet waits until it is over; a call of a thread inside other
//   objects already (a call naming two boards), or of a library thread that
//   runs callbacks (CallbackThreads.h: the reset may wait for it), is
//   refused, as a wait there could wait for itself; so is a close or reset
//   such a thread makes.
// Each waits for the calls of other threads inside to leave. A thread that is
// inside already goes on to the end of its call (its nested checks pass).
class CEntryGate {
public:
  enum TAKEN : uint32_t {
    GATE_TAKEN,        // this thread took the gate: it reopens it (or deletes its object)
    GATE_ALREADY_MINE, // this thread's outer close, pause or reset holds it already
    GATE_REFUSED,      // another thread's close of the gate or of a holder runs: that close takes the object
  };

  // The holder outlives this gate. It is fixed before the object is listed
  // and never changes: an entry counts in the gates of the chain it found,
  // and its leaving takes from each of them again (a holder set later would
  // be taken from without having been counted in, and its word would
  // borrow into its state: a gate taken by no thread, for ever).
  explicit CEntryGate(CEntryGate *pHolder = nullptr);
  CEntryGate(const CEntryGate &) = delete;
  CEntryGate &operator=(const CEntryGate &) = delete;
  // Gives up the calling thread's own entries (a close from inside a call on
  // the object); no other thread has any left by then.
  ~CEntryGate();

  // Another thread's pause or reset of this gate is waited for first: its
  // calls were inside and leave at its end. A thread that waits so is not
  // counted by the pause or reset it waits for.
  // pOnClosed, when given, runs once the gate is closed to new calls and
  // before the wait for the calls inside (only when this thread took it): a
  // call inside that waits for something the close can end is ended there,
  // with no new call left to start another such wait.
  TAKEN CloseToCalls(void (*pOnClosed)(CEntryGate &) = nullptr);
  TAKEN PauseCalls();
  // Whether a close (of any thread) has closed this gate to new calls.
  bool ClosedToCalls() const;
  TAKEN HoldForReset();
  // Lets calls in again (a close that failed, a stop or reset that is over).
  void ReopenToCalls();

private:
  friend class CEntries;
  // The gate's word: the number of entries inside (low 32 bits), the state
  // (2 bits), how many of its holders are taken (3 bits) and the number of
  // the thread that took the gate (the rest). An entry counts in its own
  // gate only, and the entry and its check of the states of the whole chain
  // are one atomic step on it: a holder's taker marks the gates it holds
  // and counts the entries inside them.
  std::atomic<uint64_t> mWord_ULL{0};
  CEntryGate *const mpHolder;
  // Under the registry's wait lock: the gates this one holds (a list through
  // their sibling links); whether this gate is in its holder's list.
  CEntryGate *mpFirstHeld = nullptr;
  CEntryGate *mpNextHeld = nullptr;
  CEntryGate *mpPrevHeld = nullptr;
  bool mInHolderList_B = false;
  // Under the registry's wait lock: entries of threads that wait for this
  // gate's pause or reset to end, how many threads wait so (they go first
  // when it ends), and the count of its reopenings.
  uint32_t mParked_UL = 0;
  uint32_t mWaiters_UL = 0;
  uint32_t mReopens_UL = 0;
};

// First base of every object handed out as a handle. The object starts out of
// the set of live handles; listing it enters it, destruction takes it out and
// clears the tag. An object never listed is never named by a handle.
class CHandleTag : public CEntryGate {
public:
  enum LISTING : uint32_t {
    LIST_FOR_CALL, // the call hands the handle out: entered for that call first
    LIST_ONLY,     // made for the object's holder (a stream's slots at its start)
  };

  // pHolder: the gate of the object whose close takes this one with it.
  explicit CHandleTag(uint32_t Tag_UL, CEntryGate *pHolder = nullptr);
  CHandleTag(const CHandleTag &) = delete;
  CHandleTag &operator=(const CHandleTag &) = delete;
  virtual ~CHandleTag();

  // Every derived object made with new comes through these: its memory is
  // retired on delete rather than handed back at once.
  static void *operator new(size_t Size_sz);
  static void *operator new(size_t Size_sz, std::align_val_t Align_X);
  static void operator delete(void *p, size_t Size_sz) noexcept;
  static void operator delete(void *p, size_t Size_sz, std::align_val_t Align_X) noexcept;
  // Construction in storage the caller owns (and gives back itself).
  static void *operator new(size_t, void *pWhere) noexcept { return pWhere; }
  static void operator delete(void *, void *) noexcept {}

  uint32_t GetHandleTag() const { return mHandleTag_UL.load(std::memory_order_relaxed); }
  // The handle the application receives for this object.
  void *GetHandle() { return this; }

  // Hands the object out: from now on a check of its handle finds it. Made
  // once, by the call that made the object, when its construction and that
  // call's set-up of it are over. LIST_FOR_CALL inside a call enters it for
  // that call first, so no close of another thread (a stale handle naming
  // the same memory) takes it before the call that made it returns. A second
  // listing changes nothing.
  void ListHandle(LISTING Listing_E = LIST_FOR_CALL);

protected:
  void SetHandleTag(uint32_t Tag_UL) { mHandleTag_UL.store(Tag_UL, std::memory_order_relaxed); }

private:
  // Atomic: other threads' checks read it while its object is torn down (a
  // check refused by a close reads the tag as the object's destructors clear
  // it), and the clearing store must not be dropped as a store to an object
  // whose life ends.
  std::atomic<uint32_t> mHandleTag_UL;
};

// The check of a handle in the set of live objects; inside a call, the
// object found is entered (null when its close has begun, or a reset holds it
// and this thread may not wait).
CHandleTag *CheckHandleTagInSet(void *Handle, const HandleKind &Kind_X);

// The calls of the calling thread, nested or not: the entries they make are
// given back as the outermost returns; checks made outside any call enter
// nothing.
// Inline: every exported call passes both.
extern __thread uint32_t TL_CallDepth_UL;
// The calling thread's entries given back (those of a call that ends).
void GiveBackEntries();
inline void EnterCall() { ++TL_CallDepth_UL; }
inline void LeaveCall() {
  if (TL_CallDepth_UL == 0 || --TL_CallDepth_UL != 0)
    return;
  GiveBackEntries();
}

// What one thread publishes to the others: whether it is inside a handle
// check (the count is odd then: an object leaves the set and is destroyed
// only once the checks that may have found it are over) and whether it is
// inside the library's call gate (ApiCallGate.cpp). One record a thread, kept
// for the next thread when it ends; never freed.
//
// It also lists the thread's plain entries (see CEntries in HandleTag.cpp):
// the gates its call entered without a step on their words, which a taker of
// a gate reads here. Only the thread writes its list; a slot of a counted
// entry (one that stepped on its gate's word) holds null.
enum : uint32_t { ENTRIES_MAX = 256 };
struct alignas(64) THREAD_RECORD {
  std::atomic<uint64_t> Checks_ULL{0};
  std::atomic<uint32_t> InsideGate_UL{0};
  std::atomic<bool> Used_B{false};
  // The slots in use, counted and plain alike.
  std::atomic<uint32_t> NbEntries_UL{0};
  THREAD_RECORD *pNext = nullptr;
  std::atomic<const CEntryGate *> ppEntries[ENTRIES_MAX]{};
};
THREAD_RECORD &ClaimThreadRecord();

// A record's word and the state it guards are read across threads in one
// pattern: the calling thread stores its word, then reads the state (the
// gate, the set of live handles); the waiting thread changes the state, then
// reads the words. Either side needs a full barrier between its store and its
// read. The calls pass on every call, the waiters rarely: where the kernel
// can make every thread of the process pass a barrier on the waiter's behalf
// (membarrier), the call's side only keeps the compiler from moving its read
// before its store, and the waiter pays for both. Otherwise (an older kernel,
// or the thread sanitizer, which does not see that barrier) both sides use
// full barriers.
#if defined(__SANITIZE_THREAD__)
#define ZEPHRINHD_FULL_FENCES_ONLY 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZEPHRINHD_FULL_FENCES_ONLY 1
#endif
#endif
// Set once as the library is loaded, before any call.
extern bool GL_WaiterFences_B;
// The call's side: stores Value, then whatever follows reads after it.
template <typename T> inline void PublishWord(std::atomic<T> &Word_X, T Value) {
#ifndef ZEPHRINHD_FULL_FENCES_ONLY
  if (__builtin_expect(GL_WaiterFences_B, 1)) {
    Word_X.store(Value, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return;
  }
#endif
  Word_X.store(Value, std::memory_order_seq_cst);
}
// The same, and what the thread did before the store is seen done by whoever
// reads the new value (a call's entry given back: its object may go).
template <typename T> inline void PublishWordReleasing(std::atomic<T> &Word_X, T Value) {
#ifndef ZEPHRINHD_FULL_FENCES_ONLY
  if (__builtin_expect(GL_WaiterFences_B, 1)) {
    Word_X.store(Value, std::memory_order_release);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return;
  }
#endif
  Word_X.store(Value, std::memory_order_seq_cst);
}
// The waiter's side: between its change of the state and its reads of the
// words.
void FenceBeforeReadingWords();
// The barrier that stands in for the kernel's when it fails: true once passed
// (false where none could be made).
bool PassStandInBarrier();
extern __thread THREAD_RECORD *TL_pThreadRecord;
inline THREAD_RECORD &MyThreadRecord() { return TL_pThreadRecord ? *TL_pThreadRecord : ClaimThreadRecord(); }
// The first record of the list every record stays in.
THREAD_RECORD *FirstThreadRecord();

// The tag object behind a handle when the handle names a live tagged object
// whose tag is of the kind; null otherwise. Nothing is read through a handle
// that is not in the set of live objects.
inline CHandleTag *CheckHandleTag(void *Handle, const HandleKind &Kind_X) {
  if (Handle == nullptr)
    return nullptr;
  return CheckHandleTagInSet(Handle, Kind_X);
}

// The object of class T behind a handle: the tag check of the kind, then the
// run-time type check for kinds more specific than their tag.
template <typename T> T *ValidateTaggedHandle(void *Handle, const HandleKind &Kind_X) {
  CHandleTag *pTagged = CheckHandleTag(Handle, Kind_X);
  return pTagged ? dynamic_cast<T *>(pTagged) : nullptr;
}

} // namespace Api
} // namespace Trelvane
