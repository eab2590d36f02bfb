#include "core/Api/HandleTag.h"

#include <sanitizer/asan_interface.h>

#include <atomic>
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
  mHandleTag_UL = HANDLE_TAG_NONE;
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
  std::lock_guard<std::mutex> Guard(R.Lock_X);
  if (R.Live.count(Handle) == 0)
    return nullptr;
  LiveHandleMemo::EntryOf(Handle) = {Handle, LiveHandleMemo::GL_Deaths_ULL.load(std::memory_order_relaxed)};
  CHandleTag *pTagged = static_cast<CHandleTag *>(Handle);
  return (pTagged->GetHandleTag() & Kind_X.Mask_UL) == Kind_X.Tag_UL ? pTagged : nullptr;
}

} // namespace Api
} // namespace Trelvane
