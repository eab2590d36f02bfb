#include "core/Api/HandleTag.h"
#include "core/Components/CallbackThreads.h"

#include <linux/membarrier.h>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace Trelvane {
namespace Api {

// ---- Threads ------------------------------------------------------------------------------

__thread THREAD_RECORD *TL_pThreadRecord = nullptr;
__thread uint32_t TL_CallDepth_UL = 0;

namespace {

std::atomic<THREAD_RECORD *> GL_pFirstRecord{nullptr};

// Gives the thread's record to the next thread as the thread ends; made on
// its first claim. A thread that claims again after (a call from a later
// destructor of the thread) keeps the record it takes.
__thread bool TL_RecordGivenBack_B = false;
struct CRecordGiver {
  ~CRecordGiver() {
    // Its entries leave the record with it (the thread ends inside a call).
    GiveBackEntries();
    THREAD_RECORD *pRecord = TL_pThreadRecord;
    if (pRecord == nullptr)
      return;
    TL_pThreadRecord = nullptr;
    TL_RecordGivenBack_B = true;
    pRecord->InsideGate_UL.store(0, std::memory_order_seq_cst);
    pRecord->Used_B.store(false, std::memory_order_release);
  }
};
thread_local CRecordGiver TL_RecordGiver_X;

// The thread's number in a gate's word (never 0).
__thread uint64_t TL_ThreadNo_ULL = 0;
std::atomic<uint64_t> GL_LastThreadNo_ULL{0};

} // namespace

namespace {

// What stands in for the kernel's barrier command when a call of it fails
// after the process registered (a system-call filter installed later, say):
// the calls' side of the gate then stores without a fence, so a fence on the
// waiter's side alone would let it miss an entry. Taking write access away
// from a page the process has just written makes the kernel interrupt every
// processor that may run one of its threads, to drop the page from its
// translation cache, and each interrupt drains that processor's stores. Only
// x86 processors are made to take those interrupts (others drop such pages
// by a broadcast the processors' stores do not wait for). Made as the library
// is loaded, so that nothing is allocated when it is needed.
class CPageBarrier {
public:
  CPageBarrier() {
#if defined(__x86_64__) || defined(__i386__)
    const long PageSize_l = sysconf(_SC_PAGESIZE);
    mSize_sz = PageSize_l > 0 ? static_cast<size_t>(PageSize_l) : 4096;
    void *pPage = mmap(nullptr, mSize_sz, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pPage == MAP_FAILED)
      return;
    // Kept in memory: a page swapped out would be in no translation cache.
    (void)mlock(pPage, mSize_sz);
    mpPage = static_cast<long *>(pPage);
#endif
  }
  CPageBarrier(const CPageBarrier &) = delete;
  CPageBarrier &operator=(const CPageBarrier &) = delete;
  bool Ready() const { return mpPage != nullptr; }
  // True once every processor running one of the process's threads passed a
  // full barrier.
  bool Pass() {
    if (mpPage == nullptr)
      return false;
    std::lock_guard<std::mutex> Guard(mLock_X);
    if (mprotect(mpPage, mSize_sz, PROT_READ | PROT_WRITE) != 0)
      return false;
    // Written first: the kernel spares the interrupts for a page no
    // processor can hold writable.
    __atomic_add_fetch(mpPage, 1, __ATOMIC_SEQ_CST);
    return mprotect(mpPage, mSize_sz, PROT_NONE) == 0;
  }

private:
  long *mpPage = nullptr;
  size_t mSize_sz = 0;
  std::mutex mLock_X;
};

CPageBarrier &PageBarrier() {
  static CPageBarrier Barrier_X;
  return Barrier_X;
}

// Registers the process for the kernel's barrier on every thread; false when
// the kernel lacks it (or forbids it), and where no page barrier could stand
// in for it should it fail later.
bool RegisterWaiterFences() {
#if defined(ZEPHRINHD_FULL_FENCES_ONLY) || !defined(SYS_membarrier)
  return false;
#else
  const long Commands_l = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
  if (Commands_l < 0 || (Commands_l & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0)
    return false;
  if ((Commands_l & MEMBARRIER_CMD_GLOBAL) == 0 && !PageBarrier().Ready())
    return false;
  return syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
#endif
}

} // namespace

bool PassStandInBarrier() { return PageBarrier().Pass(); }

bool GL_WaiterFences_B = RegisterWaiterFences();

void FenceBeforeReadingWords() {
#if !defined(ZEPHRINHD_FULL_FENCES_ONLY) && defined(SYS_membarrier)
  if (GL_WaiterFences_B) {
    // A child made by fork may have to register again.
    if (syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0)
      return;
    if (syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0 &&
        syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0)
      return;
    // The calls' side counts on a barrier in every thread: the global
    // command (slower, no registration), else the page barrier.
    if (syscall(SYS_membarrier, MEMBARRIER_CMD_GLOBAL, 0, 0) == 0 || PassStandInBarrier())
      return;
  }
#endif
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

THREAD_RECORD *FirstThreadRecord() { return GL_pFirstRecord.load(std::memory_order_acquire); }

THREAD_RECORD &ClaimThreadRecord() {
  THREAD_RECORD *pRecord = nullptr;
  for (THREAD_RECORD *pOne = FirstThreadRecord(); pOne && !pRecord; pOne = pOne->pNext) {
    bool Free_B = false;
    if (!pOne->Used_B.load(std::memory_order_relaxed) &&
        pOne->Used_B.compare_exchange_strong(Free_B, true, std::memory_order_acquire))
      pRecord = pOne;
  }
  if (!pRecord) {
    pRecord = new THREAD_RECORD;
    pRecord->Used_B.store(true, std::memory_order_relaxed);
    THREAD_RECORD *pFirst = GL_pFirstRecord.load(std::memory_order_relaxed);
    do
      pRecord->pNext = pFirst;
    while (!GL_pFirstRecord.compare_exchange_weak(pFirst, pRecord, std::memory_order_release,
                                                  std::memory_order_relaxed));
  }
  TL_pThreadRecord = pRecord;
  if (!TL_RecordGivenBack_B)
    (void)&TL_RecordGiver_X;
  return *pRecord;
}

namespace {

uint64_t MyThreadNo() {
  if (TL_ThreadNo_ULL == 0)
    TL_ThreadNo_ULL = GL_LastThreadNo_ULL.fetch_add(1, std::memory_order_relaxed) % ((uint64_t(1) << 27) - 1) + 1;
  return TL_ThreadNo_ULL;
}

// A handle check: from its start to its end the thread's count is odd.
// What the check reads of the set comes after the odd count in every
// thread's view (PublishWord; a removal fences before it reads the counts).
__thread uint64_t TL_Checks_ULL = 0;
inline THREAD_RECORD &BeginCheck() {
  THREAD_RECORD &Record_X = MyThreadRecord();
  PublishWord(Record_X.Checks_ULL, ++TL_Checks_ULL);
  return Record_X;
}
// Once only: a check that waits ends first (an entry keeps what it found).
inline void EndCheck(THREAD_RECORD &Record_X) {
  if (TL_Checks_ULL & 1)
    Record_X.Checks_ULL.store(++TL_Checks_ULL, std::memory_order_release);
}

// Waits until every check under way in another thread has ended: what they
// may have found before an object left the set is no longer read. A check
// never waits, so this is short.
void WaitForChecksUnderWay() {
  FenceBeforeReadingWords();
  const THREAD_RECORD *pMine = TL_pThreadRecord;
  for (THREAD_RECORD *pOne = FirstThreadRecord(); pOne; pOne = pOne->pNext) {
    if (pOne == pMine)
      continue;
    const uint64_t Checks_ULL = pOne->Checks_ULL.load(std::memory_order_seq_cst);
    if (Checks_ULL & 1)
      while (pOne->Checks_ULL.load(std::memory_order_acquire) == Checks_ULL)
        std::this_thread::yield();
  }
}

// ---- The set of live handles ------------------------------------------------------------
//
// An open-addressing table of addresses, read without a lock: a slot holds 0
// (never used: a search ends there), TOMBSTONE (an address that left) or a
// live address. Insertions and removals serialise on the writers' lock; a
// table that fills is copied into a larger one, published whole, and the old
// one freed once the checks that may read it have ended.

constexpr uintptr_t TOMBSTONE = 1;

struct LIVE_TABLE {
  uint32_t Shift_UL;
  size_t Size_sz;
  std::atomic<uintptr_t> *pSlots;
};

std::atomic<LIVE_TABLE *> GL_pLiveTable{nullptr};

inline size_t SlotOf(const LIVE_TABLE &Table_X, uintptr_t Address) {
  return static_cast<size_t>((Address * 0x9E3779B97F4A7C15ull) >> Table_X.Shift_UL);
}

// The slot that holds Address, or null when the table does not hold it.
std::atomic<uintptr_t> *SlotHolding(const LIVE_TABLE *pTable, uintptr_t Address, std::memory_order Order_E) {
  if (pTable == nullptr)
    return nullptr;
  const size_t Mask_sz = pTable->Size_sz - 1;
  size_t i = SlotOf(*pTable, Address);
  for (size_t n = 0; n < pTable->Size_sz; ++n, i = (i + 1) & Mask_sz) {
    const uintptr_t Held = pTable->pSlots[i].load(Order_E);
    if (Held == Address)
      return &pTable->pSlots[i];
    if (Held == 0)
      return nullptr;
  }
  return nullptr;
}

bool IsListed(uintptr_t Address) {
  return SlotHolding(GL_pLiveTable.load(std::memory_order_seq_cst), Address, std::memory_order_seq_cst) != nullptr;
}

struct CLiveWriter {
  std::mutex Lock_X;
  size_t Used_sz = 0; // slots not 0
  size_t Live_sz = 0;
};

CLiveWriter &LiveWriter() {
  static CLiveWriter *pWriter = new CLiveWriter;
  return *pWriter;
}

LIVE_TABLE *NewTable(size_t Size_sz) {
  uint32_t Bits_UL = 0;
  while ((size_t(1) << Bits_UL) < Size_sz)
    ++Bits_UL;
  LIVE_TABLE *pTable = new LIVE_TABLE{64 - Bits_UL, size_t(1) << Bits_UL, nullptr};
  pTable->pSlots = new std::atomic<uintptr_t>[pTable->Size_sz];
  for (size_t i = 0; i < pTable->Size_sz; ++i)
    pTable->pSlots[i].store(0, std::memory_order_relaxed);
  return pTable;
}

// Under the writers' lock.
void PutInto(LIVE_TABLE &Table_X, uintptr_t Address) {
  const size_t Mask_sz = Table_X.Size_sz - 1;
  for (size_t i = SlotOf(Table_X, Address);; i = (i + 1) & Mask_sz) {
    const uintptr_t Held = Table_X.pSlots[i].load(std::memory_order_relaxed);
    if (Held == 0 || Held == TOMBSTONE) {
      if (Held == 0)
        ++LiveWriter().Used_sz;
      Table_X.pSlots[i].store(Address, std::memory_order_seq_cst);
      return;
    }
  }
}

void List(const void *p) {
  const uintptr_t Address = reinterpret_cast<uintptr_t>(p);
  CLiveWriter &W = LiveWriter();
  std::lock_guard<std::mutex> Guard(W.Lock_X);
  LIVE_TABLE *pTable = GL_pLiveTable.load(std::memory_order_relaxed);
  // At most half the slots used, tombstones included.
  if (pTable == nullptr || (W.Used_sz + 1) * 2 > pTable->Size_sz) {
    size_t Size_sz = 256;
    while (Size_sz < (W.Live_sz + 1) * 4)
      Size_sz *= 2;
    LIVE_TABLE *pNew = NewTable(Size_sz);
    W.Used_sz = 0;
    if (pTable != nullptr)
      for (size_t i = 0; i < pTable->Size_sz; ++i) {
        const uintptr_t Held = pTable->pSlots[i].load(std::memory_order_relaxed);
        if (Held > TOMBSTONE)
          PutInto(*pNew, Held);
      }
    GL_pLiveTable.store(pNew, std::memory_order_seq_cst);
    if (pTable != nullptr) {
      WaitForChecksUnderWay();
      delete[] pTable->pSlots;
      delete pTable;
    }
    pTable = pNew;
  }
  PutInto(*pTable, Address);
  ++W.Live_sz;
}

// Under the writers' lock, which keeps the table: only a writer frees one.
bool ListedAlready(const void *p) {
  CLiveWriter &W = LiveWriter();
  std::lock_guard<std::mutex> Guard(W.Lock_X);
  return SlotHolding(GL_pLiveTable.load(std::memory_order_relaxed), reinterpret_cast<uintptr_t>(p),
                     std::memory_order_relaxed) != nullptr;
}

// True when the address was listed.
bool Unlist(const void *p) {
  CLiveWriter &W = LiveWriter();
  std::lock_guard<std::mutex> Guard(W.Lock_X);
  std::atomic<uintptr_t> *pSlot = SlotHolding(GL_pLiveTable.load(std::memory_order_relaxed),
                                              reinterpret_cast<uintptr_t>(p), std::memory_order_relaxed);
  if (pSlot == nullptr)
    return false;
  pSlot->store(TOMBSTONE, std::memory_order_seq_cst);
  --W.Live_sz;
  return true;
}

// ---- Retired memory -----------------------------------------------------------------------

struct RetiredBlock {
  void *p;
  size_t Size_sz;
  std::align_val_t Align_X;
};

// The memory of the last deleted objects. Made once and never destroyed:
// calls still running while the process exits check handles after the exit
// handlers have run.
struct CRetired {
  std::mutex Lock_X;
  std::deque<RetiredBlock> Blocks;
  size_t Bytes_sz = 0;
};

CRetired &Retired() {
  static CRetired *pRetired = new CRetired;
  return *pRetired;
}

constexpr std::align_val_t PLAIN_ALIGN = std::align_val_t(__STDCPP_DEFAULT_NEW_ALIGNMENT__);

void FreeBlock(const RetiredBlock &Block_X) {
  ASAN_UNPOISON_MEMORY_REGION(Block_X.p, Block_X.Size_sz);
  // Unsized: not every compiler declares the sized forms by default.
  if (Block_X.Align_X == PLAIN_ALIGN)
    ::operator delete(Block_X.p);
  else
    ::operator delete(Block_X.p, Block_X.Align_X);
}

void Retire(const RetiredBlock &Block_X) {
  // Under the address sanitizer a use of the retired memory is still caught.
  ASAN_POISON_MEMORY_REGION(Block_X.p, Block_X.Size_sz);
  std::deque<RetiredBlock> ToFree;
  {
    CRetired &R = Retired();
    std::lock_guard<std::mutex> Guard(R.Lock_X);
    R.Blocks.push_back(Block_X);
    R.Bytes_sz += Block_X.Size_sz;
    while (R.Blocks.size() > RETIRED_HANDLES_MAX || (R.Bytes_sz > RETIRED_HANDLE_BYTES_MAX && R.Blocks.size() > 1)) {
      R.Bytes_sz -= R.Blocks.front().Size_sz;
      ToFree.push_back(R.Blocks.front());
      R.Blocks.pop_front();
    }
  }
  for (const RetiredBlock &One : ToFree)
    FreeBlock(One);
}

// ---- Waits ------------------------------------------------------------------------------
//
// Taking a gate, and a call that meets a taken gate, are the slow ways: they
// wait on one lock and condition, signalled when a call leaves a taken gate,
// a gate is reopened or a waiter parks its entries.

struct CWaits {
  std::mutex Lock_X;
  std::condition_variable Changed_X;
  // Counts the reopenings of every gate: a call that waits for a pause's or
  // reset's end looks its handle up again after the next one.
  uint64_t Reopens_ULL = 0;
};

CWaits &Waits() {
  static CWaits *pWaits = new CWaits;
  return *pWaits;
}

void WakeWaiters() {
  CWaits &W = Waits();
  { std::lock_guard<std::mutex> Guard(W.Lock_X); }
  W.Changed_X.notify_all();
}

// The gates the calling thread's call entered, in order (each entry is the
// gate of a handle checked; its holders count it too), given back when the
// outermost call returns: a nested call's handles stay entered for the call
// around it, which may go on using what they named. Only the thread itself
// reads and writes its list. A call checks a handful of handles: a call that
// would check more than the list holds is refused the next ones.
// An entry is plain (listed in the thread's record, its gate's word
// untouched) or counted (one step on its gate's word; see CEntries).
__thread CEntryGate *TL_ppEntries[ENTRIES_MAX];
__thread bool TL_pCounted_B[ENTRIES_MAX];
__thread uint32_t TL_NbEntries_UL = 0;

// The threads taking a gate now (CEntries::Take): a plain entry given back
// while one does wakes the waiters, as it may be the entry a taker waits for.
std::atomic<uint32_t> GL_Takers_UL{0};

// A thread that ends inside a call (an extension library's start of a call
// without its end) gives its entries back as it ends: no close waits for a
// thread that is gone. Made on the thread's first entry.
struct CThreadEnd {
  ~CThreadEnd() { GiveBackEntries(); }
};
thread_local CThreadEnd TL_ThreadEnd_X;

} // namespace

// The gates' side: the word of each gate holds its counted entries, its state
// and the thread that took it; the threads' records list their plain entries.
//
// An entry into a gate that nobody takes (every call's case) is plain: the
// thread stores the gate in the next slot of its record, then reads the
// gate's word; a word that shows the gate and its holders open lets it in,
// nothing else done. A word that shows one of them taken sends it the slow
// way: it withdraws the plain entry and steps on the word instead (counted),
// as it did before any thread had plain entries.
//
// Why a taker never misses a plain entry. The taker changes the state in the
// gate's word (and marks the gates it holds) under the wait lock, then
// passes FenceBeforeReadingWords, then reads every other thread's record for
// plain entries in the gate or in a gate it holds. The entering thread
// stores its slot, then reads the word, with nothing between them on the
// processor: the taker's barrier (membarrier) makes every thread of the
// process pass a full barrier at some point of its own order. If the
// entrant's read of the word came before that point, its store did too, and
// the taker's reads of the records after the barrier see the slot; if the
// read came after it, it sees the state the taker stored before its barrier,
// and the entrant goes the slow way. Either the taker counts the entry or the
// entry sees the gate taken: never neither. Without membarrier (or under the
// thread sanitizer) both sides use sequentially consistent stores, loads and
// fences, and the same pair of orders holds.
// The same argument covers the leaving side: the thread clears its slot
// (a releasing store: its call's work on the object is done before the
// object may go), then reads the count of takers; a taker counts itself in
// before it changes the state, so a taker that saw the slot still held is
// seen by the leaving thread, which wakes it (under the wait lock, so the
// taker is either before its recount or already waiting).
// The taker never reads through the gates the records name: it compares
// them with the gates it holds under the wait lock, so an entry of a gate
// that has gone since is only an address that matches nothing.
// Each record's slots change only by their thread; a slot's entry moves
// (given back out of order, moved to the holder of a gate that goes) only
// under the wait lock, under which every taker reads the records.
class CEntries {
public:
  enum STATE : uint64_t { GATE_OPEN = 0, GATE_CLOSING = 1, GATE_PAUSED = 2, GATE_RESETTING = 3 };
  static constexpr uint64_t COUNT_MASK = 0xFFFFFFFFull;
  static constexpr uint32_t STATE_SHIFT = 32;
  static constexpr uint32_t ABOVE_SHIFT = 34;
  static constexpr uint32_t OWNER_SHIFT = 37;
  static constexpr uint64_t ONE_ABOVE = uint64_t(1) << ABOVE_SHIFT;
  static constexpr uint64_t ABOVE_MASK = uint64_t(7) << ABOVE_SHIFT;
  // The state, and whether a holder is taken: what sends a call the slow way.
  static constexpr uint64_t TAKEN_MASK = (uint64_t(3) << STATE_SHIFT) | ABOVE_MASK;

  static STATE StateOf(uint64_t Word_ULL) { return static_cast<STATE>((Word_ULL >> STATE_SHIFT) & 3); }
  static uint64_t OwnerOf(uint64_t Word_ULL) { return Word_ULL >> OWNER_SHIFT; }
  static uint32_t CountOf(uint64_t Word_ULL) { return static_cast<uint32_t>(Word_ULL & COUNT_MASK); }

  // How many of the calling thread's entries are inside Gate_X.
  static uint32_t OwnInside(const CEntryGate &Gate_X) {
    uint32_t Count_UL = 0;
    for (uint32_t i = 0; i < TL_NbEntries_UL; ++i)
      for (const CEntryGate *pGate = TL_ppEntries[i]; pGate; pGate = pGate->mpHolder)
        if (pGate == &Gate_X)
          ++Count_UL;
    return Count_UL;
  }

  // Whether Gate_X is Entry_X's gate or one of its holders.
  static bool InChain(const CEntryGate &Entry_X, const CEntryGate &Gate_X) {
    for (const CEntryGate *pGate = &Entry_X; pGate; pGate = pGate->mpHolder)
      if (pGate == &Gate_X)
        return true;
    return false;
  }

  // The same for the counted entries only (those in the gates' words).
  static uint32_t OwnCountedInside(const CEntryGate &Gate_X) {
    uint32_t Count_UL = 0;
    for (uint32_t i = 0; i < TL_NbEntries_UL; ++i)
      if (TL_pCounted_B[i] && InChain(*TL_ppEntries[i], Gate_X))
        ++Count_UL;
    return Count_UL;
  }

  // Whether Gate_X is pGate or holds it, at any depth. Under the wait lock;
  // pGate is only compared, never read.
  static bool Holds(const CEntryGate &Gate_X, const CEntryGate *pGate) {
    if (pGate == &Gate_X)
      return true;
    for (const CEntryGate *pHeld = Gate_X.mpFirstHeld; pHeld; pHeld = pHeld->mpNextHeld)
      if (Holds(*pHeld, pGate))
        return true;
    return false;
  }

  // Whether another thread has a plain entry inside Gate_X or a gate it
  // holds. Under the wait lock.
  static bool OthersPlainWithin(const CEntryGate &Gate_X) {
    const THREAD_RECORD *pMine = TL_pThreadRecord;
    for (const THREAD_RECORD *pOne = FirstThreadRecord(); pOne; pOne = pOne->pNext) {
      if (pOne == pMine)
        continue;
      const uint32_t Nb_UL = std::min<uint32_t>(pOne->NbEntries_UL.load(std::memory_order_acquire), ENTRIES_MAX);
      for (uint32_t i = 0; i < Nb_UL; ++i) {
        const CEntryGate *pGate = pOne->ppEntries[i].load(std::memory_order_acquire);
        if (pGate && Holds(Gate_X, pGate))
          return true;
      }
    }
    return false;
  }

  // The calling thread's plain entries inside Gate_X (or a gate it holds)
  // become counted ones: the thread is to wait for another thread's pause or
  // reset of Gate_X out of what that thread waits for. Under the wait lock.
  static void CountOwnEntries(const CEntryGate &Gate_X) {
    THREAD_RECORD *pRecord = TL_pThreadRecord;
    for (uint32_t i = 0; i < TL_NbEntries_UL; ++i)
      if (!TL_pCounted_B[i] && InChain(*TL_ppEntries[i], Gate_X)) {
        TL_ppEntries[i]->mWord_ULL.fetch_add(1, std::memory_order_seq_cst);
        TL_pCounted_B[i] = true;
        pRecord->ppEntries[i].store(nullptr, std::memory_order_release);
      }
  }

  static bool TakenByOther(uint64_t Word_ULL) {
    return StateOf(Word_ULL) != GATE_OPEN && OwnerOf(Word_ULL) != MyThreadNo();
  }

  // One entry more (or less) in a gate, which counts for its holders too.
  // True when the gate or one of its holders is taken: the one step on the
  // gate's word reads both (a holder's taker marks the gate before it counts
  // the entries inside). Once an entry is given back, its gate may go.
  static bool AddToChain(CEntryGate &Gate_X) {
    return (Gate_X.mWord_ULL.fetch_add(1, std::memory_order_seq_cst) & TAKEN_MASK) != 0;
  }
  static bool TakeFromChain(CEntryGate &Gate_X) {
    return (Gate_X.mWord_ULL.fetch_sub(1, std::memory_order_seq_cst) & TAKEN_MASK) != 0;
  }

  // The entries inside a gate and every gate it holds. Under the wait lock.
  static uint64_t EntriesWithin(const CEntryGate &Gate_X) {
    uint64_t Count_ULL = CountOf(Gate_X.mWord_ULL.load(std::memory_order_seq_cst));
    for (const CEntryGate *pHeld = Gate_X.mpFirstHeld; pHeld; pHeld = pHeld->mpNextHeld)
      Count_ULL += EntriesWithin(*pHeld);
    return Count_ULL;
  }

  // Marks (Step_ULL: ONE_ABOVE) or unmarks (its negation) every gate Gate_X
  // holds, at any depth, as having one more (fewer) taken holder. Under the
  // wait lock, right after Gate_X's state changes.
  static void MarkHeld(CEntryGate &Gate_X, uint64_t Step_ULL) {
    for (CEntryGate *pHeld = Gate_X.mpFirstHeld; pHeld; pHeld = pHeld->mpNextHeld) {
      pHeld->mWord_ULL.fetch_add(Step_ULL, std::memory_order_seq_cst);
      MarkHeld(*pHeld, Step_ULL);
    }
  }

  // A new gate joins its holder's list, marked for each holder taken.
  static void Join(CEntryGate &Gate_X) {
    if (Gate_X.mpHolder == nullptr)
      return;
    CWaits &W = Waits();
    std::lock_guard<std::mutex> Guard(W.Lock_X);
    uint64_t Above_ULL = 0;
    for (const CEntryGate *pGate = Gate_X.mpHolder; pGate; pGate = pGate->mpHolder)
      if (StateOf(pGate->mWord_ULL.load(std::memory_order_relaxed)) != GATE_OPEN)
        Above_ULL += ONE_ABOVE;
    Gate_X.mWord_ULL.store(Above_ULL, std::memory_order_relaxed);
    CEntryGate &Holder_X = *Gate_X.mpHolder;
    Gate_X.mpNextHeld = Holder_X.mpFirstHeld;
    if (Holder_X.mpFirstHeld)
      Holder_X.mpFirstHeld->mpPrevHeld = &Gate_X;
    Holder_X.mpFirstHeld = &Gate_X;
    Gate_X.mInHolderList_B = true;
  }

  // A gate that goes leaves its holder's list; the gates it still holds (none,
  // as objects go before their holders) are left out of its closes.
  static void Part(CEntryGate &Gate_X) {
    CWaits &W = Waits();
    std::lock_guard<std::mutex> Guard(W.Lock_X);
    for (CEntryGate *pHeld = Gate_X.mpFirstHeld; pHeld; pHeld = pHeld->mpNextHeld)
      pHeld->mInHolderList_B = false;
    Gate_X.mpFirstHeld = nullptr;
    if (!Gate_X.mInHolderList_B)
      return;
    if (Gate_X.mpPrevHeld)
      Gate_X.mpPrevHeld->mpNextHeld = Gate_X.mpNextHeld;
    else
      Gate_X.mpHolder->mpFirstHeld = Gate_X.mpNextHeld;
    if (Gate_X.mpNextHeld)
      Gate_X.mpNextHeld->mpPrevHeld = Gate_X.mpPrevHeld;
    Gate_X.mInHolderList_B = false;
  }

  // What keeps the calling thread out of a gate: the first gate of its chain
  // that another thread took, and which this thread is not inside already;
  // null when none.
  static const CEntryGate *Barrier(const CEntryGate &Gate_X, STATE *pState_E) {
    for (const CEntryGate *pGate = &Gate_X; pGate; pGate = pGate->mpHolder) {
      const uint64_t Word_ULL = pGate->mWord_ULL.load(std::memory_order_seq_cst);
      if (TakenByOther(Word_ULL) && OwnInside(*pGate) == 0) {
        *pState_E = StateOf(Word_ULL);
        return pGate;
      }
    }
    return nullptr;
  }

  enum ENTERED { ENTERED_YES, ENTERED_NO, ENTERED_RETRY };

  // A reset waits for the calls inside its board, so only a thread that can
  // be none of them waits for it: one holding no entry, and not one of the
  // library's threads that run callbacks (a blocking benchmark inside the
  // board waits for the callback of its worker).
  static bool MayWaitForReset() {
    return TL_NbEntries_UL == 0 && !CallbackThreads_NS::CallingThreadRunsCallbacks();
  }

  // Enters a gate for the calling thread's call, inside its handle check
  // (Record_X): the entry steps on the chain come first, and keep the gates
  // there while their states are read. A gate another thread closes refuses;
  // one it pauses, or resets while this thread may wait for a reset, is
  // waited for. When that gate is the handle's own object, the entry waits
  // parked (the taker does not count it) and goes in first at the end; a
  // holder's is waited for with the entry given back, and the handle is
  // looked up again (ENTERED_RETRY).
  [[gnu::always_inline]] static inline ENTERED Enter(CEntryGate &Gate_X, THREAD_RECORD &Record_X) {
    // An entry of this call or of an outer one lasts at least as long as
    // this call: a handle checked again needs no second one.
    const uint32_t Nb_UL = TL_NbEntries_UL;
    for (uint32_t i = 0; i < Nb_UL; ++i)
      if (TL_ppEntries[i] == &Gate_X)
        return ENTERED_YES;
    if (Nb_UL == ENTRIES_MAX)
      return ENTERED_NO;
    if (Nb_UL == 0)
      (void)&TL_ThreadEnd_X;
    // A plain entry, then the word read after it (see above).
    PublishWord(Record_X.ppEntries[Nb_UL], static_cast<const CEntryGate *>(&Gate_X));
    PublishWord(Record_X.NbEntries_UL, Nb_UL + 1);
    if ((ReadWordAfterEntry(Gate_X) & TAKEN_MASK) == 0) {
      TL_ppEntries[Nb_UL] = &Gate_X;
      TL_pCounted_B[Nb_UL] = false;
      TL_NbEntries_UL = Nb_UL + 1;
      return ENTERED_YES;
    }
    return EnterCounted(Gate_X, Record_X, Nb_UL);
  }

  // The slow way of an entry (Enter): a gate of the chain is taken.
  [[gnu::noinline]] static ENTERED EnterCounted(CEntryGate &Gate_X, THREAD_RECORD &Record_X, uint32_t Nb_UL) {
    // The plain entry withdrawn: a taker that saw it may wait for it.
    PublishWordReleasing(Record_X.ppEntries[Nb_UL], static_cast<const CEntryGate *>(nullptr));
    Record_X.NbEntries_UL.store(Nb_UL, std::memory_order_relaxed);
    if (GL_Takers_UL.load(std::memory_order_seq_cst) != 0)
      WakeWaiters();
    if (AddToChain(Gate_X)) {
      STATE State_E = GATE_OPEN;
      for (const CEntryGate *pBarrier; (pBarrier = Barrier(Gate_X, &State_E)) != nullptr;) {
        const bool Waits_B = State_E == GATE_PAUSED || (State_E == GATE_RESETTING && MayWaitForReset());
        if (!Waits_B) {
          if (TakeFromChain(Gate_X))
            WakeWaiters();
          return ENTERED_NO;
        }
        CWaits &W = Waits();
        std::unique_lock<std::mutex> Guard(W.Lock_X);
        if (pBarrier != &Gate_X) {
          // Reopenings change the states under this lock: one seen still
          // taken here ends after the count read.
          const bool StillTaken_B = TakenByOther(pBarrier->mWord_ULL.load(std::memory_order_seq_cst));
          const uint64_t Reopens_ULL = W.Reopens_ULL;
          TakeFromChain(Gate_X);
          W.Changed_X.notify_all();
          EndCheck(Record_X);
          if (StillTaken_B)
            W.Changed_X.wait(Guard, [&W, Reopens_ULL] { return W.Reopens_ULL != Reopens_ULL; });
          return ENTERED_RETRY;
        }
        if (!WaitParked(Gate_X, Guard, Record_X)) {
          TakeFromChain(Gate_X);
          W.Changed_X.notify_all();
          return ENTERED_NO;
        }
        // Open to this thread again: its holders are looked at anew.
      }
    }
    TL_ppEntries[Nb_UL] = &Gate_X;
    TL_pCounted_B[Nb_UL] = true;
    TL_NbEntries_UL = Nb_UL + 1;
    return ENTERED_YES;
  }

  // The entrant's read of its gate's word, after its plain entry: nothing
  // the processor may move before the entry's store (PublishWord), and what
  // the last reopening did before it is seen done.
  static uint64_t ReadWordAfterEntry(const CEntryGate &Gate_X) {
#ifdef ZEPHRINHD_FULL_FENCES_ONLY
    return Gate_X.mWord_ULL.load(std::memory_order_seq_cst);
#else
    return Gate_X.mWord_ULL.load(GL_WaiterFences_B ? std::memory_order_acquire : std::memory_order_seq_cst);
#endif
  }

  // With an entry of the calling thread on Gate_X's chain (which keeps it),
  // waits while another thread pauses or resets Gate_X, out of what that
  // thread waits for; true when the gate is open to this thread then, false
  // when another thread's close took it (or a reset this thread may not wait
  // for). Guard: the wait lock. The handle check ends first.
  static bool WaitParked(CEntryGate &Gate_X, std::unique_lock<std::mutex> &Guard, THREAD_RECORD &Record_X) {
    CWaits &W = Waits();
    for (;;) {
      const uint64_t Word_ULL = Gate_X.mWord_ULL.load(std::memory_order_seq_cst);
      if (!TakenByOther(Word_ULL))
        return true;
      const STATE State_E = StateOf(Word_ULL);
      if (State_E == GATE_CLOSING || (State_E == GATE_RESETTING && !MayWaitForReset()))
        return false;
      Gate_X.mParked_UL += 1;
      ++Gate_X.mWaiters_UL;
      const uint32_t Reopens_UL = Gate_X.mReopens_UL;
      W.Changed_X.notify_all();
      EndCheck(Record_X);
      W.Changed_X.wait(Guard, [&Gate_X, Reopens_UL] { return Gate_X.mReopens_UL != Reopens_UL; });
      if (--Gate_X.mWaiters_UL == 0)
        W.Changed_X.notify_all();
    }
  }

  // Gives back the calling thread's last entry; true when a gate it leaves
  // may be taken (whoever waits on it is to be woken).
  [[gnu::always_inline]] static inline bool LeaveLast() {
    const uint32_t Last_UL = TL_NbEntries_UL - 1;
    CEntryGate *pGate = TL_ppEntries[Last_UL];
    TL_NbEntries_UL = Last_UL;
    if (TL_pCounted_B[Last_UL])
      return TakeFromChain(*pGate);
    // Plain: made in the thread's record, which is there until they are gone.
    THREAD_RECORD &Record_X = *TL_pThreadRecord;
    PublishWordReleasing(Record_X.ppEntries[Last_UL], static_cast<const CEntryGate *>(nullptr));
    PublishWord(Record_X.NbEntries_UL, Last_UL);
    return GL_Takers_UL.load(std::memory_order_seq_cst) != 0;
  }

  // The same for entry i of the calling thread's list: any entry but
  // the last only under the wait lock: the later ones move down a slot.
  static bool Leave(uint32_t i) {
    CEntryGate *pGate = TL_ppEntries[i];
    const bool Counted_B = TL_pCounted_B[i];
    THREAD_RECORD *pRecord = TL_pThreadRecord;
    const uint32_t Last_UL = TL_NbEntries_UL - 1;
    for (uint32_t j = i; j < Last_UL; ++j) {
      TL_ppEntries[j] = TL_ppEntries[j + 1];
      TL_pCounted_B[j] = TL_pCounted_B[j + 1];
      if (pRecord)
        pRecord->ppEntries[j].store(pRecord->ppEntries[j + 1].load(std::memory_order_relaxed),
                                    std::memory_order_release);
    }
    TL_NbEntries_UL = Last_UL;
    if (Counted_B && i == Last_UL)
      return TakeFromChain(*pGate);
    // A plain entry (or one moved down over the last slot): the slot
    // cleared, then the takers read (see above). A record that is gone
    // holds no plain entry.
    if (pRecord) {
      PublishWordReleasing(pRecord->ppEntries[Last_UL], static_cast<const CEntryGate *>(nullptr));
      PublishWord(pRecord->NbEntries_UL, Last_UL);
    }
    const bool Wake_B = GL_Takers_UL.load(std::memory_order_seq_cst) != 0;
    return Counted_B ? TakeFromChain(*pGate) || Wake_B : Wake_B;
  }

  static CEntryGate::TAKEN Take(CEntryGate &Gate_X, STATE State_E, void (*pOnTaken)(CEntryGate &) = nullptr) {
    const uint64_t Me_ULL = MyThreadNo();
    // Counted in before any state changes, out when the wait is over: the
    // plain entries given back meanwhile wake the waiters.
    struct CTaker {
      CTaker() { GL_Takers_UL.fetch_add(1, std::memory_order_seq_cst); }
      ~CTaker() { GL_Takers_UL.fetch_sub(1, std::memory_order_seq_cst); }
    } Taker_X;
    CWaits &W = Waits();
    std::unique_lock<std::mutex> Guard(W.Lock_X);
    // While this thread waits, an entry of its own keeps the gate there (its
    // calls inside may be none).
    bool Guarded_B = false;
    auto Guard_X = [&] {
      if (!Guarded_B) {
        AddToChain(Gate_X);
        Guarded_B = true;
      }
    };
    auto Answer = [&](CEntryGate::TAKEN Taken_E) {
      if (Guarded_B) {
        TakeFromChain(Gate_X);
        Guarded_B = false;
        W.Changed_X.notify_all();
      }
      return Taken_E;
    };
    bool Waited_B = false;
    for (;;) {
      for (const CEntryGate *pGate = Gate_X.mpHolder; pGate; pGate = pGate->mpHolder)
        if (TakenByOther(pGate->mWord_ULL.load(std::memory_order_seq_cst)))
          return Answer(CEntryGate::GATE_REFUSED);
      uint64_t Word_ULL = Gate_X.mWord_ULL.load(std::memory_order_seq_cst);
      if (StateOf(Word_ULL) == GATE_OPEN) {
        // The threads that waited for the last pause or reset to end go
        // first: a close that met a reset closes before the next reset.
        if (!Waited_B && Gate_X.mWaiters_UL != 0) {
          Guard_X();
          W.Changed_X.wait(Guard, [&Gate_X] {
            return Gate_X.mWaiters_UL == 0 || StateOf(Gate_X.mWord_ULL.load(std::memory_order_seq_cst)) != GATE_OPEN;
          });
          continue;
        }
        const uint64_t Taken_ULL =
            (Word_ULL & (COUNT_MASK | ABOVE_MASK)) | (uint64_t(State_E) << STATE_SHIFT) | (Me_ULL << OWNER_SHIFT);
        if (!Gate_X.mWord_ULL.compare_exchange_weak(Word_ULL, Taken_ULL, std::memory_order_seq_cst))
          continue;
        MarkHeld(Gate_X, ONE_ABOVE);
        Answer(CEntryGate::GATE_TAKEN);
        break;
      }
      if (OwnerOf(Word_ULL) == Me_ULL)
        return Answer(CEntryGate::GATE_ALREADY_MINE);
      if (StateOf(Word_ULL) == GATE_CLOSING)
        return Answer(CEntryGate::GATE_REFUSED);
      // A thread that runs callbacks may be what the reset waits for.
      if (StateOf(Word_ULL) == GATE_RESETTING && CallbackThreads_NS::CallingThreadRunsCallbacks())
        return Answer(CEntryGate::GATE_REFUSED);
      // Another thread's pause or reset: this thread's calls inside are left
      // out of what it waits for until it is over. Its reopening counts them
      // again, so a close that follows waits for them.
      Guard_X();
      CountOwnEntries(Gate_X);
      Gate_X.mParked_UL += OwnInside(Gate_X) + 1;
      ++Gate_X.mWaiters_UL;
      const uint32_t Reopens_UL = Gate_X.mReopens_UL;
      W.Changed_X.notify_all();
      W.Changed_X.wait(Guard, [&Gate_X, Reopens_UL] { return Gate_X.mReopens_UL != Reopens_UL; });
      if (--Gate_X.mWaiters_UL == 0)
        W.Changed_X.notify_all();
      Waited_B = true;
    }
    // Out of the wait lock: what it does may wake a call inside, which may
    // leave (and take that lock) meanwhile; the wait below reads the counts
    // anew.
    if (pOnTaken) {
      Guard.unlock();
      pOnTaken(Gate_X);
      Guard.lock();
    }
    // Every plain entry made before the state changed is in its record now
    // (see above); those made after see the state and count in the words.
    FenceBeforeReadingWords();
    W.Changed_X.wait(Guard, [&Gate_X] {
      return EntriesWithin(Gate_X) == uint64_t(OwnCountedInside(Gate_X)) + Gate_X.mParked_UL &&
             !OthersPlainWithin(Gate_X);
    });
    return CEntryGate::GATE_TAKEN;
  }

  static void Reopen(CEntryGate &Gate_X) {
    CWaits &W = Waits();
    {
      std::lock_guard<std::mutex> Guard(W.Lock_X);
      const uint64_t Was_ULL = Gate_X.mWord_ULL.fetch_and(COUNT_MASK | ABOVE_MASK, std::memory_order_seq_cst);
      if (StateOf(Was_ULL) != GATE_OPEN)
        MarkHeld(Gate_X, uint64_t(0) - ONE_ABOVE);
      Gate_X.mParked_UL = 0;
      ++Gate_X.mReopens_UL;
      ++W.Reopens_ULL;
    }
    W.Changed_X.notify_all();
  }

  // The calling thread's entries of a gate that goes (it closed the gate,
  // so no other thread has any) become entries of its holder: the call goes
  // on inside the holder (a stream's close goes on with its board).
  // A holder's taker counting the entries inside never sees one moving
  // (counted twice or not at all): the moves are made under the wait lock.
  // The moves (and the entries given back out of order) are made under the
  // wait lock too, as the takers read the records only under it.
  static void Forget(CEntryGate &Gate_X) {
    CWaits &W = Waits();
    std::unique_lock<std::mutex> Guard(W.Lock_X, std::defer_lock);
    bool Wake_B = false;
    for (uint32_t i = TL_NbEntries_UL; i-- > 0;) {
      if (TL_ppEntries[i] != &Gate_X)
        continue;
      if (!Guard.owns_lock())
        Guard.lock();
      if (Gate_X.mpHolder == nullptr) {
        Wake_B = Leave(i) || Wake_B;
        continue;
      }
      if (TL_pCounted_B[i]) {
        Gate_X.mpHolder->mWord_ULL.fetch_add(1, std::memory_order_seq_cst);
        Gate_X.mWord_ULL.fetch_sub(1, std::memory_order_seq_cst);
      } else {
        TL_pThreadRecord->ppEntries[i].store(Gate_X.mpHolder, std::memory_order_release);
      }
      TL_ppEntries[i] = Gate_X.mpHolder;
    }
    if (Wake_B)
      W.Changed_X.notify_all();
  }

  // A new object's entry for the call that made it, before any other thread
  // can find it.
  static void EnterNew(CEntryGate &Gate_X) {
    if (TL_CallDepth_UL == 0 || TL_NbEntries_UL == ENTRIES_MAX)
      return;
    if (TL_NbEntries_UL == 0)
      (void)&TL_ThreadEnd_X;
    AddToChain(Gate_X);
    TL_pCounted_B[TL_NbEntries_UL] = true;
    TL_ppEntries[TL_NbEntries_UL++] = &Gate_X;
  }
};

CEntryGate::CEntryGate(CEntryGate *pHolder) : mpHolder(pHolder) { CEntries::Join(*this); }

CEntryGate::~CEntryGate() {
  CEntries::Forget(*this);
  CEntries::Part(*this);
}

CEntryGate::TAKEN CEntryGate::CloseToCalls(void (*pOnClosed)(CEntryGate &)) {
  return CEntries::Take(*this, CEntries::GATE_CLOSING, pOnClosed);
}

bool CEntryGate::ClosedToCalls() const {
  return CEntries::StateOf(mWord_ULL.load(std::memory_order_seq_cst)) == CEntries::GATE_CLOSING;
}

CEntryGate::TAKEN CEntryGate::PauseCalls() { return CEntries::Take(*this, CEntries::GATE_PAUSED); }

CEntryGate::TAKEN CEntryGate::HoldForReset() { return CEntries::Take(*this, CEntries::GATE_RESETTING); }

void CEntryGate::ReopenToCalls() { CEntries::Reopen(*this); }

void GiveBackEntries() {
  bool Wake_B = false;
  while (TL_NbEntries_UL != 0)
    Wake_B = CEntries::LeaveLast() || Wake_B;
  if (Wake_B)
    WakeWaiters();
}

CHandleTag::CHandleTag(uint32_t Tag_UL, CEntryGate *pHolder) : CEntryGate(pHolder), mHandleTag_UL(Tag_UL) {}

void CHandleTag::ListHandle(LISTING Listing_E) {
  // Only the thread that made the object lists it.
  if (ListedAlready(this))
    return;
  if (Listing_E == LIST_FOR_CALL)
    CEntries::EnterNew(*this);
  List(this);
}

CHandleTag::~CHandleTag() {
  // The checks that may have found it end before its tag goes and its
  // memory is retired.
  if (Unlist(this))
    WaitForChecksUnderWay();
  mHandleTag_UL.store(HANDLE_TAG_NONE, std::memory_order_relaxed);
}

void *CHandleTag::operator new(size_t Size_sz) { return ::operator new(Size_sz); }

void *CHandleTag::operator new(size_t Size_sz, std::align_val_t Align_X) { return ::operator new(Size_sz, Align_X); }

void CHandleTag::operator delete(void *p, size_t Size_sz) noexcept {
  if (p)
    Retire({p, Size_sz, PLAIN_ALIGN});
}

void CHandleTag::operator delete(void *p, size_t Size_sz, std::align_val_t Align_X) noexcept {
  if (p)
    Retire({p, Size_sz, Align_X});
}

CHandleTag *CheckHandleTagInSet(void *Handle, const HandleKind &Kind_X) {
  if (Handle == nullptr)
    return nullptr;
  for (;;) {
    THREAD_RECORD &Record_X = BeginCheck();
    CHandleTag *pTagged = nullptr;
    if (IsListed(reinterpret_cast<uintptr_t>(Handle))) {
      pTagged = static_cast<CHandleTag *>(Handle);
      if ((pTagged->GetHandleTag() & Kind_X.Mask_UL) != Kind_X.Tag_UL)
        pTagged = nullptr;
    }
    if (pTagged == nullptr || TL_CallDepth_UL == 0) {
      EndCheck(Record_X);
      return pTagged;
    }
    switch (CEntries::Enter(*pTagged, Record_X)) {
    case CEntries::ENTERED_YES:
      EndCheck(Record_X);
      return pTagged;
    case CEntries::ENTERED_NO:
      EndCheck(Record_X);
      return nullptr;
    case CEntries::ENTERED_RETRY:
      break; // the check has ended already
    }
  }
}

} // namespace Api
} // namespace Trelvane
