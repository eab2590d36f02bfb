#include "core/Api/HandleTag.h"

#include <sanitizer/asan_interface.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <unordered_set>

namespace Trelvane {
namespace Api {

namespace {

struct RetiredBlock {
  void *p;
  size_t Size_sz;
  std::align_val_t Align_X;
};

// The set of live handles and the memory of the last deleted ones. Made once
// and never destroyed: calls still running while the process exits check
// handles after the exit handlers have run.
struct CHandleRegistry {
  std::mutex Lock_X;
  // Signalled when a call leaves a gate that is closing, or a close ends.
  std::condition_variable Left_X;
  std::unordered_set<const void *> Live;
  std::deque<RetiredBlock> Retired;
  size_t RetiredBytes_sz = 0;
};

CHandleRegistry &Registry() {
  static CHandleRegistry *pRegistry = new CHandleRegistry;
  return *pRegistry;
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
    CHandleRegistry &R = Registry();
    std::lock_guard<std::mutex> Guard(R.Lock_X);
    R.Retired.push_back(Block_X);
    R.RetiredBytes_sz += Block_X.Size_sz;
    while (R.Retired.size() > RETIRED_HANDLES_MAX ||
           (R.RetiredBytes_sz > RETIRED_HANDLE_BYTES_MAX && R.Retired.size() > 1)) {
      R.RetiredBytes_sz -= R.Retired.front().Size_sz;
      ToFree.push_back(R.Retired.front());
      R.Retired.pop_front();
    }
  }
  for (const RetiredBlock &One : ToFree)
    FreeBlock(One);
}

// The gates the calling thread's call entered, in order (each entry is the
// gate of a handle checked; its holders count it too), given back when the
// outermost call returns: a nested call's handles stay entered for the call
// around it, which may go on using what they named. Only the
// thread itself reads and writes its list, under the set's lock when the
// gates' counts change with it. A call checks a handful of handles: a call
// that would check more than the list holds is refused the next ones.
enum : uint32_t { ENTRIES_MAX = 256 };
__thread CEntryGate *TL_ppEntries[ENTRIES_MAX];
__thread uint32_t TL_NbEntries_UL = 0;

void GiveBackEntries();

// A thread that ends inside a call (an extension library's start of a call
// without its end) gives its entries back as it ends: no close waits for a
// thread that is gone. Made on the thread's first entry.
struct CThreadEnd {
  ~CThreadEnd() { GiveBackEntries(); }
};
thread_local CThreadEnd TL_ThreadEnd_X;

} // namespace

__thread uint32_t TL_CallDepth_UL = 0;

// The registry's side of the gates, under its lock.
class CEntries {
public:
  // How many of the calling thread's entries are inside Gate_X.
  static uint32_t OwnInside(const CEntryGate &Gate_X) {
    uint32_t Count_UL = 0;
    for (uint32_t i = 0; i < TL_NbEntries_UL; ++i)
      for (const CEntryGate *pGate = TL_ppEntries[i]; pGate; pGate = pGate->mpHolder)
        if (pGate == &Gate_X)
          ++Count_UL;
    return Count_UL;
  }

  static bool OtherThreads(const CEntryGate &Gate_X) {
    return Gate_X.mState_E != CEntryGate::GATE_OPEN && Gate_X.mOwner_X != std::this_thread::get_id();
  }

  // What keeps the calling thread out of a gate: the state of the first gate
  // of its chain that another thread closes or pauses, and which this thread
  // is not inside already; GATE_OPEN when none.
  static CEntryGate::STATE Barrier(const CEntryGate &Gate_X) {
    for (const CEntryGate *pGate = &Gate_X; pGate; pGate = pGate->mpHolder)
      if (OtherThreads(*pGate) && OwnInside(*pGate) == 0)
        return pGate->mState_E;
    return CEntryGate::GATE_OPEN;
  }

  // Enters a gate for the calling thread's call; waits while another thread
  // pauses it. False when it is closed to this thread (or the list is full).
  // Guard: the set's lock; a wait lets it go, so the caller looks the handle
  // up again (Retry_B).
  static bool Enter(CEntryGate &Gate_X, std::unique_lock<std::mutex> &Guard, bool &Retry_B) {
    Retry_B = false;
    switch (Barrier(Gate_X)) {
    case CEntryGate::GATE_CLOSING:
      return false;
    case CEntryGate::GATE_PAUSED:
      Registry().Left_X.wait(Guard);
      Retry_B = true;
      return false;
    case CEntryGate::GATE_OPEN:
      break;
    }
    // An entry of this call or of an outer one lasts at least as long as
    // this call: a handle checked again needs no second one.
    for (uint32_t i = 0; i < TL_NbEntries_UL; ++i)
      if (TL_ppEntries[i] == &Gate_X)
        return true;
    if (TL_NbEntries_UL == ENTRIES_MAX)
      return false;
    if (TL_NbEntries_UL == 0)
      (void)&TL_ThreadEnd_X;
    TL_ppEntries[TL_NbEntries_UL++] = &Gate_X;
    for (CEntryGate *pGate = &Gate_X; pGate; pGate = pGate->mpHolder)
      ++pGate->mCallsInside_UL;
    return true;
  }

  // Gives back entry i of the calling thread's list; true when a gate it
  // leaves is closed or paused (whoever waits on it is to be woken).
  static bool Leave(uint32_t i) {
    bool Wake_B = false;
    for (CEntryGate *pGate = TL_ppEntries[i]; pGate; pGate = pGate->mpHolder) {
      --pGate->mCallsInside_UL;
      Wake_B = Wake_B || pGate->mState_E != CEntryGate::GATE_OPEN;
    }
    for (uint32_t j = i + 1; j < TL_NbEntries_UL; ++j)
      TL_ppEntries[j - 1] = TL_ppEntries[j];
    --TL_NbEntries_UL;
    return Wake_B;
  }

  static CEntryGate::TAKEN Take(CEntryGate &Gate_X, CEntryGate::STATE State_E) {
    CHandleRegistry &R = Registry();
    std::unique_lock<std::mutex> Guard(R.Lock_X);
    for (;;) {
      for (const CEntryGate *pGate = Gate_X.mpHolder; pGate; pGate = pGate->mpHolder)
        if (OtherThreads(*pGate))
          return CEntryGate::GATE_REFUSED;
      if (Gate_X.mState_E == CEntryGate::GATE_OPEN)
        break;
      if (!OtherThreads(Gate_X))
        return CEntryGate::GATE_ALREADY_MINE;
      if (Gate_X.mState_E == CEntryGate::GATE_CLOSING)
        return CEntryGate::GATE_REFUSED;
      // Another thread's pause: this thread's calls inside are left out of
      // what it waits for until it is over.
      const uint32_t Own_UL = OwnInside(Gate_X);
      Gate_X.mParked_UL += Own_UL;
      R.Left_X.notify_all();
      R.Left_X.wait(Guard, [&Gate_X] { return Gate_X.mState_E != CEntryGate::GATE_PAUSED; });
      Gate_X.mParked_UL -= Own_UL;
    }
    Gate_X.mState_E = State_E;
    Gate_X.mOwner_X = std::this_thread::get_id();
    R.Left_X.wait(Guard, [&Gate_X] { return Gate_X.mCallsInside_UL == OwnInside(Gate_X) + Gate_X.mParked_UL; });
    return CEntryGate::GATE_TAKEN;
  }

  static void Reopen(CEntryGate &Gate_X) {
    CHandleRegistry &R = Registry();
    {
      std::lock_guard<std::mutex> Guard(R.Lock_X);
      Gate_X.mState_E = CEntryGate::GATE_OPEN;
      Gate_X.mOwner_X = std::thread::id();
    }
    R.Left_X.notify_all();
  }

  // The calling thread's entries of a gate that goes (it closed the gate,
  // so no other thread has any) become entries of its holder: the call goes
  // on inside the holder (a stream's close goes on with its board).
  static void Forget(CEntryGate &Gate_X) {
    if (TL_NbEntries_UL == 0)
      return;
    CHandleRegistry &R = Registry();
    std::lock_guard<std::mutex> Guard(R.Lock_X);
    for (uint32_t i = TL_NbEntries_UL; i-- > 0;) {
      if (TL_ppEntries[i] != &Gate_X)
        continue;
      if (Gate_X.mpHolder == nullptr) {
        Leave(i);
        continue;
      }
      --Gate_X.mCallsInside_UL;
      TL_ppEntries[i] = Gate_X.mpHolder;
    }
  }
};

CEntryGate::~CEntryGate() { CEntries::Forget(*this); }

CEntryGate::TAKEN CEntryGate::CloseToCalls() { return CEntries::Take(*this, GATE_CLOSING); }

CEntryGate::TAKEN CEntryGate::PauseCalls() { return CEntries::Take(*this, GATE_PAUSED); }

void CEntryGate::ReopenToCalls() { CEntries::Reopen(*this); }

void EnterCall() { ++TL_CallDepth_UL; }

void LeaveCall() {
  if (TL_CallDepth_UL == 0 || --TL_CallDepth_UL != 0)
    return;
  GiveBackEntries();
}

namespace {

void GiveBackEntries() {
  if (TL_NbEntries_UL == 0)
    return;
  CHandleRegistry &R = Registry();
  bool Wake_B = false;
  {
    std::lock_guard<std::mutex> Guard(R.Lock_X);
    while (TL_NbEntries_UL != 0)
      Wake_B = CEntries::Leave(TL_NbEntries_UL - 1) || Wake_B;
  }
  if (Wake_B)
    R.Left_X.notify_all();
}

} // namespace

// Counts the destructions of tagged objects (bumped under the registry's
// lock as the object leaves the set). A thread remembers the last handles it
// found live together with the count it read under the lock: while the count
// has not moved, no tagged object was destroyed since, so the handle still
// names the same live object and the check needs neither the lock nor the
// set. Any destruction, of this object or another, sends the next check of
// every thread back to the set.
namespace LiveHandleMemo {
__thread ENTRY TL_pEntries_X[WAYS];
std::atomic<uint64_t> GL_Deaths_ULL{0};
} // namespace LiveHandleMemo

CHandleTag::CHandleTag(uint32_t Tag_UL) : mHandleTag_UL(Tag_UL) {
  CHandleRegistry &R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock_X);
  R.Live.insert(static_cast<const void *>(this));
}

CHandleTag::~CHandleTag() {
  CHandleRegistry &R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock_X);
  R.Live.erase(static_cast<const void *>(this));
  LiveHandleMemo::GL_Deaths_ULL.fetch_add(1, std::memory_order_release);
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
  CHandleRegistry &R = Registry();
  std::unique_lock<std::mutex> Guard(R.Lock_X);
  for (;;) {
    if (R.Live.count(Handle) == 0)
      return nullptr;
    CHandleTag *pTagged = static_cast<CHandleTag *>(Handle);
    if ((pTagged->GetHandleTag() & Kind_X.Mask_UL) != Kind_X.Tag_UL)
      return nullptr;
    if (TL_CallDepth_UL == 0) {
      LiveHandleMemo::EntryOf(Handle) = {Handle, LiveHandleMemo::GL_Deaths_ULL.load(std::memory_order_relaxed)};
      return pTagged;
    }
    bool Retry_B = false;
    if (CEntries::Enter(*pTagged, Guard, Retry_B))
      return pTagged;
    if (!Retry_B)
      return nullptr;
  }
}

} // namespace Api
} // namespace Trelvane
