// Every exported call of libzephrinhd from several threads at once, on
// simulated boards: the threads share pools of board, gateway, stream, slot,
// timer and benchmark-thread handles (live ones, closed ones and handles of
// another kind), and open, start, lock, stop, reset and close them while the
// others call. Each thread's calls and their arguments come from the seed
// (which handle of a pool a draw names depends on what the pool holds then;
// the order the threads meet in does not repeat). A call that does not
// return within the watchdog's bound ends the run naming it.
//
// Steered steps also start and stop the clock reconstruction and run PCIe
// benchmarks with callbacks of this program; those callbacks call back into
// the library now and then (stop a benchmark, their own among them; close or
// reset a board; stop or start the clock reconstruction), and the watchdog
// watches their calls as well.
//
// The call table is generated from the export lists and the headers
// (ApiCallGen.cpp): each row has the call and its parameters' names, and the
// arguments are shaped by the declared types (enumerations in and out of
// their values, null and valid pointers, small and huge sizes) and by the
// names (which kind of handle, which size goes with which buffer).
//
//   zephrinhd_api_thread_fuzz [--seed N] [--seconds S] [--threads T]
//     [--boards SET] [--watchdog S] [--trace] [--list]

#include "ZephrinHD.h"
#include "ZephrinHD_DvRecords.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "sim/control/SimControl.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// ---- Enumerations: the values the headers list --------------------------

template <typename E> struct EnumValues {
  static const std::vector<uint32_t> *Get() { return nullptr; }
};

#define ZEPFUZZ_ENUM(Type, ...)                                                                                        \
  template <> struct EnumValues<Type> {                                                                                \
    static const std::vector<uint32_t> *Get() {                                                                        \
      static const Type pListed[] = {__VA_ARGS__};                                                                     \
      static const std::vector<uint32_t> Values(pListed, pListed + sizeof(pListed) / sizeof(pListed[0]));              \
      return &Values;                                                                                                  \
    }                                                                                                                  \
  };
#define ZEPFUZZ_CALL(...)
#define ZEPFUZZ_CALL0(...)
#include "ApiCalls.inc"
#undef ZEPFUZZ_ENUM
#undef ZEPFUZZ_CALL
#undef ZEPFUZZ_CALL0

// ---- Handles
// -----------------------------------------------------------------

enum KIND { BOARD, GATEWAY, STREAM, SLOT, TIMER, BENCH, NB_KINDS, SDP, ANY, EVENT, BUFFER };
const char *const KIND_NAMES[NB_KINDS] = {"board", "gateway", "stream", "slot", "timer", "benchmark thread"};

// What a void pointer parameter names, by its name.
KIND KindOf(const char *pName_c) {
  const std::string Name = pName_c;
  auto Has = [&](const char *pPart_c) { return Name.find(pPart_c) != std::string::npos; };
  if (Has("Event"))
    return EVENT;
  if (Has("Sdp"))
    return SDP;
  if (Has("Slot"))
    return SLOT;
  if (Has("Stream"))
    return STREAM;
  if (Has("Gateway"))
    return GATEWAY;
  if (Has("Timer"))
    return TIMER;
  if (Has("Thread"))
    return BENCH;
  if (Has("Brd") || Has("Board"))
    return BOARD;
  if (Name.empty() || Has("Handle"))
    return ANY;
  return BUFFER;
}

// The handles every thread draws from: live ones (as far as this program
// knows: a board's close takes its streams along unseen), closed ones, and
// every one ever seen (closed once more at the end).
class CPools {
public:
  void Add(KIND Kind_E, void *Handle) {
    std::lock_guard<std::mutex> Guard(mLock);
    auto &Closed = mClosed[Kind_E];
    Closed.erase(std::remove(Closed.begin(), Closed.end(), Handle), Closed.end());
    auto &Live = mLive[Kind_E];
    if (std::find(Live.begin(), Live.end(), Handle) == Live.end())
      Live.push_back(Handle);
    if (Live.size() > POOL_CAP)
      Live.erase(Live.begin());
    mEver[Kind_E].insert(Handle);
  }
  void Retire(KIND Kind_E, void *Handle) {
    std::lock_guard<std::mutex> Guard(mLock);
    auto &Live = mLive[Kind_E];
    Live.erase(std::remove(Live.begin(), Live.end(), Handle), Live.end());
    auto &Closed = mClosed[Kind_E];
    if (std::find(Closed.begin(), Closed.end(), Handle) == Closed.end())
      Closed.push_back(Handle);
    if (Closed.size() > POOL_CAP)
      Closed.erase(Closed.begin());
  }
  // A handle for a parameter of kind Kind_E: mostly a live one of its kind,
  // else a closed one, one of another kind, null or a stray pointer.
  void *Pick(KIND Kind_E, uint64_t Draw_ULL, void *Stray) {
    std::lock_guard<std::mutex> Guard(mLock);
    const uint32_t Share_UL = Draw_ULL % 100;
    const uint64_t Index_ULL = Draw_ULL >> 8;
    KIND Other_E = static_cast<KIND>((Draw_ULL >> 40) % NB_KINDS);
    if (Kind_E >= NB_KINDS) {
      Kind_E = Other_E;
      Other_E = static_cast<KIND>((Draw_ULL >> 48) % NB_KINDS);
    }
    auto From = [&](const std::vector<void *> &Pool) { return Pool.empty() ? nullptr : Pool[Index_ULL % Pool.size()]; };
    if (Share_UL < 70)
      return From(mLive[Kind_E]);
    if (Share_UL < 80)
      return From(mClosed[Kind_E]);
    if (Share_UL < 88)
      return From(mLive[Other_E]);
    if (Share_UL < 92)
      return From(mClosed[Other_E]);
    if (Share_UL < 96)
      return nullptr;
    const uintptr_t STRAYS[] = {0x10, reinterpret_cast<uintptr_t>(Stray), ~uintptr_t(0xF)};
    return reinterpret_cast<void *>(STRAYS[Index_ULL % 3]);
  }
  std::vector<void *> Ever(KIND Kind_E) {
    std::lock_guard<std::mutex> Guard(mLock);
    return std::vector<void *>(mEver[Kind_E].begin(), mEver[Kind_E].end());
  }
  // The board a benchmark thread was started on.
  void SetOwner(void *Thread, void *Board) {
    std::lock_guard<std::mutex> Guard(mLock);
    mOwners[Thread] = Board;
  }
  void *Owner(void *Thread) {
    std::lock_guard<std::mutex> Guard(mLock);
    auto It = mOwners.find(Thread);
    return It == mOwners.end() ? nullptr : It->second;
  }
  size_t LiveCount(KIND Kind_E) {
    std::lock_guard<std::mutex> Guard(mLock);
    return mLive[Kind_E].size();
  }

private:
  static constexpr size_t POOL_CAP = 48;
  std::mutex mLock;
  std::vector<void *> mLive[NB_KINDS], mClosed[NB_KINDS];
  std::set<void *> mEver[NB_KINDS];
  std::map<void *, void *> mOwners;
};

CPools GL_Pools;

// ---- Callbacks that call back ----------------------------------------------
//
// The library calls them on its own threads; each call they make takes a
// slot the watchdog reads.

// A free slot's time lies in the future, so that a call taking it is never
// judged by an earlier call's time.
struct CALLBACK_SLOT {
  std::atomic<const char *> pCall_c{nullptr};
  std::atomic<int64_t> SinceNs_ll{std::numeric_limits<int64_t>::max()};
};
constexpr size_t NB_CALLBACK_SLOTS = 16;
CALLBACK_SLOT GL_CallbackSlots[NB_CALLBACK_SLOTS];
std::atomic<uint64_t> GL_CallbackDraws_ULL{0};
std::atomic<uint64_t> GL_CallbackCalls_ULL{0};
uint64_t GL_CallbackSeed_ULL = 1;

// A draw any thread may take (splitmix64 over a shared counter).
uint64_t CallbackDraw() {
  uint64_t z = GL_CallbackSeed_ULL + 0x9E3779B97F4A7C15ull * ++GL_CallbackDraws_ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

template <typename F> uint32_t CallbackCall(const char *pName_c, F Call) {
  CALLBACK_SLOT *pSlot = nullptr;
  for (CALLBACK_SLOT &Slot : GL_CallbackSlots) {
    const char *pFree_c = nullptr;
    if (Slot.pCall_c.compare_exchange_strong(pFree_c, pName_c)) {
      Slot.SinceNs_ll.store(NowNs());
      pSlot = &Slot;
      break;
    }
  }
  const uint32_t Answer_UL = Call();
  ++GL_CallbackCalls_ULL;
  if (pSlot) {
    pSlot->SinceNs_ll.store(std::numeric_limits<int64_t>::max());
    pSlot->pCall_c.store(nullptr);
  }
  return Answer_UL;
}

int64_t CallingBackTime();

// One callback's call back into the library, now and then.
void CallBack() {
  const uint64_t D = CallbackDraw();
  const uint64_t R = D >> 8;
  switch (D % 24) {
  case 0: {
    void *T = GL_Pools.Pick(BENCH, R, nullptr);
    void *B = GL_Pools.Owner(T);
    if (CallbackCall("ZEP_StopContinuousPCIeBenchmark (callback)",
                     [&] { return ZEP_StopContinuousPCIeBenchmark(B, T); }) == ZEPERR_NOERROR)
      GL_Pools.Retire(BENCH, T);
    break;
  }
  case 1: {
    void *B = GL_Pools.Pick(BOARD, R % 75, nullptr);
    if (GL_Pools.LiveCount(BOARD) > 2 &&
        CallbackCall("ZEP_CloseBoardHandle (callback)", [&] { return ZEP_CloseBoardHandle(B); }) == ZEPERR_NOERROR)
      GL_Pools.Retire(BOARD, B);
    break;
  }
  case 2: {
    void *B = GL_Pools.Pick(BOARD, R % 75, nullptr);
    CallbackCall("ZEP_ResetBoard (callback)", [&] { return ZEP_ResetBoard(B, static_cast<uint32_t>(R % 2)); });
    break;
  }
  case 3:
    CallbackCall("ZEP_StopClockReconstruction (callback)", [] { return ZEP_StopClockReconstruction(); });
    break;
  case 4:
    CallbackCall("ZEP_StartClockReconstruction (callback)", [] {
      return ZEP_StartClockReconstruction(ZEP_CLOCK_RECONSTRUCTION_PARAMETERS{0, &CallingBackTime, 0});
    });
    break;
  default:
    break;
  }
}

int64_t CallingBackTime() {
  CallBack();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
void CallingBackBenchmark(ZEP_PCIE_BENCHMARK_MEASURE) { CallBack(); }
void CallingBackBandwidth(ZEP_PCIE_BANDWIDTH_MEASURE) { CallBack(); }
ZEP_APPLICATION_BUFFER_DESCRIPTOR CallingBackAllocation(uint32_t) {
  CallBack();
  // No memory: the benchmark takes the driver's own.
  return ZEP_APPLICATION_BUFFER_DESCRIPTOR{0, nullptr, 0};
}
void CallingBackRelease(ZEP_APPLICATION_BUFFER_DESCRIPTOR, uint32_t) { CallBack(); }

// ---- The threads
// ----------------------------------------------------------------

struct CALL;

// One calling thread: its draws, its scratch memory (pointers the library is
// given point into it; it lives until every handle is closed, since a
// library may keep an application buffer), its own SDP handles (one thread
// a handle) and the objects it created through the hidden calls.
struct WORKER {
  int Index_i = 0;
  std::mt19937_64 Rng;
  std::vector<uint8_t> Arena;
  size_t Next_sz = 0;
  std::vector<void *> Sdp;
  std::map<std::type_index, std::vector<void *>> Objects;
  std::atomic<const char *> pCall_c{nullptr};
  std::atomic<int64_t> SinceNs_ll{0};
  std::atomic<uint64_t> Calls_ULL{0};
  std::map<uint32_t, uint64_t> Answers;
  std::set<const char *> Called;
  std::map<std::string, int64_t> Time; // ns spent in each call
  bool Trace_B = false;

  static constexpr size_t ARENA_BYTES = 8u << 20;
  static constexpr size_t CARVE_BYTES = 64u << 10;

  uint64_t Draw() { return Rng(); }
  // A zeroed piece of the arena of CARVE_BYTES, or of a record's size when
  // that is larger (an EDID record holds every extension block).
  uint8_t *Carve(size_t Bytes_sz = CARVE_BYTES) {
    Bytes_sz = std::max((Bytes_sz + 63) & ~size_t(63), CARVE_BYTES);
    if (Next_sz + Bytes_sz > Arena.size())
      Next_sz = 0;
    uint8_t *p = Arena.data() + Next_sz;
    Next_sz += Bytes_sz;
    std::memset(p, 0, Bytes_sz);
    return p;
  }
  void Enter(const char *pName_c) {
    SinceNs_ll.store(NowNs());
    pCall_c.store(pName_c);
    if (Trace_B)
      std::fprintf(stderr, "[%d] %s\n", Index_i, pName_c);
  }
  void Leave() {
    if (const char *pName_c = pCall_c.load())
      Time[pName_c] += NowNs() - SinceNs_ll.load();
    pCall_c.store(nullptr);
    ++Calls_ULL;
  }
};

// The plan of one call: for each parameter, whether its pointer is null (drawn
// for every parameter first, so that a size knows its buffer).
struct PLAN {
  std::array<bool, 16> Null{};
  std::array<bool, 16> Buffer{}; // a data pointer
  std::array<void *, 16> HandleOut{};
  std::array<void *, 16> Values{}; // the pointers given
};

// A size-like parameter: a count of bytes or items.
bool IsSizeName(const std::string &Name) {
  for (const char *pPart_c : {"Size", "Length", "Len", "Nb", "Count", "Bytes", "Words", "Samples"})
    if (Name.find(pPart_c) != std::string::npos)
      return true;
  return false;
}

// Counts that set how long a call runs: kept small.
bool IsDurationName(const std::string &Name) {
  for (const char *pPart_c : {"Timeout", "Delay", "Pass", "Loop", "Iteration", "Repeat", "Ms", "Duration"})
    if (Name.find(pPart_c) != std::string::npos)
      return true;
  return false;
}

std::vector<uint32_t> GL_AllEnumValues;

uint64_t IntegerValue(WORKER &W, const char *pName_c, const PLAN &P, size_t I, size_t N) {
  const std::string Name = pName_c;
  const uint64_t D = W.Draw();
  const uint32_t Share_UL = D % 100;
  const uint64_t R = D >> 8;
  if (IsDurationName(Name))
    return Share_UL < 50 ? R % 4 : R % 100;
  if (IsSizeName(Name)) {
    // A size beside a buffer the program gave stays inside it.
    const bool Paired_B =
        (I > 0 && P.Buffer[I - 1] && !P.Null[I - 1]) || (I + 1 < N && P.Buffer[I + 1] && !P.Null[I + 1]);
    if (Paired_B)
      return Share_UL < 20 ? 0 : Share_UL < 40 ? R % 16 : R % (WORKER::CARVE_BYTES / 8);
    // The size of a buffer the library allocates and moves (a benchmark's
    // transfers): a huge one is a long run, not a fault.
    if (Name.find("BufferSize") != std::string::npos)
      return Share_UL < 50 ? R % 4096 : R % (1u << 20);
    const uint64_t HUGE[] = {0x7FFFFFFF, 0xFFFFFFFF, 0x80000000, 1u << 24, 0xFFFFFFFFFFFFFFFFull};
    return Share_UL < 30 ? R % 16 : Share_UL < 70 ? R % 4096 : HUGE[R % 5];
  }
  if (Share_UL < 40)
    return R % 16;
  if (Share_UL < 70 && !GL_AllEnumValues.empty())
    return GL_AllEnumValues[R % GL_AllEnumValues.size()];
  const uint64_t ODD[] = {0x7FFFFFFF, 0xFFFFFFFF, 0x80000000, 0xFFFFFFFFFFFFFFFFull, 0x8000000000000000ull};
  if (Share_UL < 85)
    return ODD[R % 5];
  return R;
}

template <typename E> uint32_t EnumValue(WORKER &W) {
  const uint64_t D = W.Draw();
  const std::vector<uint32_t> *pValues = EnumValues<E>::Get();
  if (pValues && !pValues->empty() && D % 100 < 80)
    return (*pValues)[(D >> 8) % pValues->size()];
  const uint32_t OUTSIDE[] = {0x7FFFFFFF, 0xFFFFFFFF, 0x80000000, 0x100, 0x30000000};
  return D % 100 < 90 ? static_cast<uint32_t>((D >> 8) % 64) : OUTSIDE[(D >> 8) % 5];
}

template <typename T, typename = void> struct IsComplete : std::false_type {};
template <typename T> struct IsComplete<T, std::void_t<decltype(sizeof(T))>> : std::true_type {};

// A callback of any type that does nothing.
template <typename F> struct NoOp;
template <typename R, typename... A> struct NoOp<R(A...)> {
  static R Call(A...) {
    if constexpr (!std::is_void_v<R>)
      return R{};
  }
};

const char *const TEXTS[] = {
    "",
    "x",
    "/nonexistent/zephrinhd-fuzz.bin",
    ("v=0\r\no=- 1 1 IN IP4 10.0.0.1\r\ns=fuzz\r\nc=IN IP4 239.1.1.1/32\r\nt=0 "
     "0\r\nm=video 5000 RTP/AVP "
     "96\r\na=rtpmap:96 raw/90000\r\n"),
    "ZEP_ST_RX0",
};

template <typename T> T MakeArg(WORKER &W, const char *pName_c, const PLAN &P, size_t I, size_t N) {
  if constexpr (std::is_pointer_v<T>) {
    using P0 = std::remove_pointer_t<T>;
    using U = std::remove_cv_t<P0>;
    if constexpr (std::is_function_v<P0>) {
      return P.Null[I] ? nullptr : &NoOp<P0>::Call;
    } else if constexpr (std::is_void_v<U>) {
      const KIND Kind_E = KindOf(pName_c);
      if (Kind_E == EVENT)
        return nullptr;
      if constexpr (!std::is_const_v<P0>) {
        if (Kind_E == SDP) {
          const uint64_t D = W.Draw();
          return W.Sdp.empty() || D % 10 == 0 ? reinterpret_cast<void *>(0x10) : W.Sdp[(D >> 8) % W.Sdp.size()];
        }
        if (Kind_E != BUFFER)
          return GL_Pools.Pick(Kind_E, W.Draw(), W.Arena.data());
      }
      return P.Null[I] ? nullptr : static_cast<T>(W.Carve());
    } else if constexpr (std::is_pointer_v<U>) {
      // An out pointer (a handle, a buffer address, a text) or an array of
      // buffer addresses: null entries.
      return P.Null[I] ? nullptr : reinterpret_cast<T>(W.Carve());
    } else if constexpr (std::is_same_v<U, char>) {
      if (P.Null[I])
        return nullptr;
      uint8_t *p = W.Carve();
      if constexpr (std::is_const_v<P0>) {
        const char *pText_c = TEXTS[W.Draw() % (sizeof(TEXTS) / sizeof(TEXTS[0]))];
        std::strcpy(reinterpret_cast<char *>(p), pText_c);
      }
      return reinterpret_cast<T>(p);
    } else if constexpr (std::is_arithmetic_v<U> || std::is_enum_v<U>) {
      if (P.Null[I])
        return nullptr;
      uint8_t *p = W.Carve();
      // An in-out value (a size, a count, a selector): a small one.
      U First{};
      if constexpr (std::is_enum_v<U>)
        First = static_cast<U>(EnumValue<U>(W));
      else if constexpr (std::is_integral_v<U> && sizeof(U) > 1)
        First = static_cast<U>(W.Draw() % 100 < 50 ? W.Draw() % 16 : W.Draw() % (WORKER::CARVE_BYTES / 8));
      std::memcpy(p, &First, sizeof(U));
      return reinterpret_cast<T>(p);
    } else if constexpr (IsComplete<U>::value) {
      if constexpr (!std::is_polymorphic_v<U> && std::is_trivially_copyable_v<U>) {
        static_assert(sizeof(U) <= WORKER::ARENA_BYTES, "a record larger than the arena");
        return P.Null[I] ? nullptr : reinterpret_cast<T>(W.Carve(sizeof(U)));
      } else {
        auto &Objects = W.Objects[std::type_index(typeid(U *))];
        const uint64_t D = W.Draw();
        return Objects.empty() || D % 5 == 0 ? nullptr : static_cast<T>(Objects[(D >> 8) % Objects.size()]);
      }
    } else {
      // An object the library made (an incomplete type): only one this
      // thread created, or null.
      auto &Objects = W.Objects[std::type_index(typeid(U *))];
      const uint64_t D = W.Draw();
      return Objects.empty() || D % 5 == 0 ? nullptr : static_cast<T>(Objects[(D >> 8) % Objects.size()]);
    }
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(EnumValue<T>(W));
  } else if constexpr (std::is_same_v<T, bool>) {
    return W.Draw() % 2 != 0;
  } else if constexpr (std::is_integral_v<T>) {
    return static_cast<T>(IntegerValue(W, pName_c, P, I, N));
  } else if constexpr (std::is_floating_point_v<T>) {
    const T VALUES[] = {
        T(0), T(1), T(-1), T(1e30), T(59.94), std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity()};
    return VALUES[W.Draw() % 7];
  } else {
    // A structure passed by value: zero, as a caller that fills nothing.
    return T{};
  }
}

template <typename T> constexpr bool IsDataPointer() {
  if constexpr (std::is_pointer_v<T>) {
    using U = std::remove_cv_t<std::remove_pointer_t<T>>;
    return !std::is_function_v<U> &&
           (std::is_arithmetic_v<U> || std::is_void_v<U> || std::is_pointer_v<U> || std::is_enum_v<U>);
  }
  return false;
}

struct CALL {
  const char *pName_c;
  size_t Arity_sz;
  std::vector<const char *> Params;
  void (*pInvoke)(WORKER &, const CALL &);
  uint32_t Weight_UL;
};

// What a call's answer and out values tell the pools.
void Observe(WORKER &W, const CALL &C, uint32_t Answer_UL, const PLAN &P) {
  const std::string Name = C.pName_c;
  ++W.Answers[Answer_UL];
  if (Answer_UL != ZEPERR_NOERROR)
    return;
  // A packet of the stream-level allocation is the program's until a store
  // takes it at its first insertion: it goes to a store of its own.
  if (Name == "ZEP_AncAllocatePacket" && P.Values[2]) {
    IBlankingData *pStore = ZEPI_CreateBlankingData();
    if (pStore && pStore->Clear(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0, {ZEP_SAMPLE_C}, 1) == ZEPERR_NOERROR)
      pStore->AncInsertPacket(9, ZEP_SAMPLE_C, -1, *static_cast<ZEP_ANCPACKET **>(P.Values[2]));
    ZEPI_DestroyBlankingData(pStore);
  }
  for (size_t i = 0; i < C.Arity_sz && i < P.HandleOut.size(); ++i) {
    void **pOut = static_cast<void **>(P.HandleOut[i]);
    if (!pOut || !*pOut)
      continue;
    const std::string Param = C.Params[i];
    if (Param.find("Handle") == std::string::npos)
      continue;
    const KIND Kind_E = KindOf(C.Params[i]);
    if (Kind_E == SDP)
      W.Sdp.push_back(*pOut);
    else if (Kind_E < NB_KINDS)
      GL_Pools.Add(Kind_E, *pOut);
  }
  // A close or an unlock ends its first handle; a stop ends a timer's or a
  // benchmark thread's handle (a stopped stream stays open).
  const bool Close_B = Name.find("Close") != std::string::npos || Name == "ZEP_UnlockSlotHandle";
  const bool Stop_B = Name.find("Stop") != std::string::npos;
  for (size_t i = 0; i < C.Arity_sz && i < P.Values.size(); ++i) {
    const KIND Kind_E = KindOf(C.Params[i]);
    if (!(Close_B && i == 0) && !(Stop_B && (Kind_E == TIMER || Kind_E == BENCH)))
      continue;
    if (Kind_E == SDP)
      W.Sdp.erase(std::remove(W.Sdp.begin(), W.Sdp.end(), P.Values[i]), W.Sdp.end());
    else if (Kind_E < NB_KINDS)
      GL_Pools.Retire(Kind_E, P.Values[i]);
    break;
  }
}

template <typename F> struct SIG;
template <typename R, typename... A> struct SIG<R (*)(A...)> {
  using Ret = R;
  using Args = std::tuple<A...>;
};
template <typename R, typename... A> struct SIG<R (*)(A...) noexcept> : SIG<R (*)(A...)> {};

template <typename T> void *AsVoid(T Value) {
  if constexpr (std::is_pointer_v<T>)
    return const_cast<void *>(reinterpret_cast<const void *>(Value));
  else
    return nullptr;
}

template <auto F, typename... A, size_t... I>
void InvokeWith(WORKER &W, const CALL &C, std::tuple<A...> *, std::index_sequence<I...>) {
  using R = typename SIG<decltype(F)>::Ret;
  constexpr size_t N = sizeof...(A);
  PLAN P;
  ((P.Null[I] = W.Draw() % 100 < 8, P.Buffer[I] = IsDataPointer<A>()), ...);
  std::tuple<A...> Args{MakeArg<A>(W, C.Params[I], P, I, N)...};
  ((P.HandleOut[I] = std::is_same_v<A, void **> ? AsVoid(std::get<I>(Args)) : nullptr), ...);
  ((P.Values[I] = AsVoid(std::get<I>(Args))), ...);
  void *First = nullptr;
  if constexpr (N > 0)
    First = AsVoid(std::get<0>(Args));
  W.Enter(C.pName_c);
  uint32_t Answer_UL = ZEPERR_NOERROR;
  if constexpr (std::is_void_v<R>) {
    std::apply(F, Args);
  } else {
    R Result = std::apply(F, Args);
    if constexpr (std::is_integral_v<R>) {
      Answer_UL = static_cast<uint32_t>(Result);
    } else if constexpr (std::is_pointer_v<R>) {
      using U = std::remove_cv_t<std::remove_pointer_t<R>>;
      // An object a hidden call creates is this thread's to use and destroy.
      if constexpr (std::is_class_v<U>)
        if (Result && std::strstr(C.pName_c, "Create"))
          W.Objects[std::type_index(typeid(U *))].push_back(const_cast<void *>(static_cast<const void *>(Result)));
    }
  }
  W.Leave();
  W.Called.insert(C.pName_c);
  if (std::strstr(C.pName_c, "Destroy") && First)
    for (auto &Entry : W.Objects)
      Entry.second.erase(std::remove(Entry.second.begin(), Entry.second.end(), First), Entry.second.end());
  Observe(W, C, Answer_UL, P);
}

template <auto F> void Invoke(WORKER &W, const CALL &C) {
  using Args = typename SIG<decltype(F)>::Args;
  InvokeWith<F>(W, C, static_cast<Args *>(nullptr), std::make_index_sequence<std::tuple_size_v<Args>>{});
}

template <auto F> constexpr size_t Arity() { return std::tuple_size_v<typename SIG<decltype(F)>::Args>; }

// The table: a call that takes a handle first is drawn ten times as often as
// one that does not, a name of an enumeration value a tenth as often.
std::vector<CALL> Table() {
  std::vector<CALL> Calls;
  auto Weight = [](const char *pName_c, const std::vector<const char *> &Params) -> uint32_t {
    const std::string Name = pName_c;
    if (Name.size() > 9 && (Name.rfind("String") == Name.size() - 6))
      return Name.find("_To") != std::string::npos ? 1 : 10;
    return !Params.empty() && KindOf(Params[0]) != BUFFER ? 100 : 10;
  };
#define ZEPFUZZ_ENUM(Type, ...)                                                                                        \
  {                                                                                                                    \
    const Type pListed[] = {__VA_ARGS__};                                                                              \
    for (Type Value : pListed)                                                                                         \
      GL_AllEnumValues.push_back(static_cast<uint32_t>(Value));                                                        \
  }
#define ZEPFUZZ_CALL(Name, ...) Calls.push_back(CALL{#Name, Arity<&Name>(), {__VA_ARGS__}, &Invoke<&Name>, 0});
#define ZEPFUZZ_CALL0(Name) Calls.push_back(CALL{#Name, Arity<&Name>(), {}, &Invoke<&Name>, 0});
#include "ApiCalls.inc"
#undef ZEPFUZZ_ENUM
#undef ZEPFUZZ_CALL
#undef ZEPFUZZ_CALL0
  for (CALL &C : Calls) {
    if (C.Params.size() != C.Arity_sz) {
      std::fprintf(stderr,
                   "zephrinhd_api_thread_fuzz: %s has %zu parameters, the "
                   "table names %zu\n",
                   C.pName_c, C.Arity_sz, C.Params.size());
      std::exit(2);
    }
    C.Weight_UL = Weight(C.pName_c, C.Params);
  }
  return Calls;
}

// ---- Steered steps: the life of the handles ------------------------------
//
// The table's draws seldom open a stream or lock a slot with arguments that
// work: these steps do it with arguments that do, so that the pools hold live
// handles of every kind for the table's calls and the closes to race.

uint32_t GL_NbBoards_UL = 1, GL_NbGateways_UL = 0;

void Steer(WORKER &W) {
  const uint64_t D = W.Draw();
  const uint64_t R = D >> 8;
  auto Framed = [&](const char *pName_c, auto Call) {
    W.Enter(pName_c);
    const uint32_t Answer_UL = Call();
    W.Leave();
    ++W.Answers[Answer_UL];
    return Answer_UL;
  };
  auto Pick = [&](KIND Kind_E) {
    return GL_Pools.Pick(Kind_E, (W.Draw() & ~uint64_t(0xFF)) | (W.Draw() % 75), nullptr);
  };
  static const ZEP_STREAMTYPE TYPES[] = {ZEP_ST_RX0, ZEP_ST_RX1, ZEP_ST_TX0, ZEP_ST_TX1, ZEP_ST_RX2, ZEP_ST_TX2};
  static const uint32_t MODES[] = {
      ZEP_SDI_STPROC_DISJOINED_VIDEO, ZEP_SDI_STPROC_JOINED,  ZEP_SDI_STPROC_RAW,
      ZEP_DV_STPROC_DISJOINED_VIDEO,  ZEP_ASI_STPROC_DEFAULT, ZEP_ST2110_STPROC_DISJOINED_VIDEO};
  switch (D % 28) {
  case 0: {
    void *B = nullptr;
    if (GL_Pools.LiveCount(BOARD) < 6 && Framed("ZEP_OpenBoardHandle", [&] {
                                           return ZEP_OpenBoardHandle(R % (GL_NbBoards_UL + 1), &B, nullptr, 0);
                                         }) == ZEPERR_NOERROR)
      GL_Pools.Add(BOARD, B);
    break;
  }
  case 1: {
    void *B = Pick(BOARD);
    if (GL_Pools.LiveCount(BOARD) > 2 &&
        Framed("ZEP_CloseBoardHandle", [&] { return ZEP_CloseBoardHandle(B); }) == ZEPERR_NOERROR)
      GL_Pools.Retire(BOARD, B);
    break;
  }
  case 2: {
    void *G = nullptr;
    if (GL_NbGateways_UL &&
        Framed("ZEP_OpenGatewayHandle", [&] { return ZEP_OpenGatewayHandle(0, &G); }) == ZEPERR_NOERROR)
      GL_Pools.Add(GATEWAY, G);
    break;
  }
  case 3: {
    void *G = Pick(GATEWAY);
    if (Framed("ZEP_CloseGatewayHandle", [&] { return ZEP_CloseGatewayHandle(G); }) == ZEPERR_NOERROR)
      GL_Pools.Retire(GATEWAY, G);
    break;
  }
  case 4:
  case 5:
  case 6: {
    void *B = Pick(BOARD), *S = nullptr;
    const uint32_t Mode_UL = MODES[(R >> 8) % 6];
    if (Framed("ZEP_OpenStreamHandle",
               [&] { return ZEP_OpenStreamHandle(B, TYPES[R % 6], Mode_UL, nullptr, &S, nullptr); }) != ZEPERR_NOERROR)
      break;
    GL_Pools.Add(STREAM, S);
    // An SDI stream a standard its start takes (the calls of another kind
    // of stream refuse it).
    if ((Mode_UL & 0xFF000000) == 0x02000000) {
      Framed("ZEP_SetStreamProperty",
             [&] { return ZEP_SetStreamProperty(S, ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_HD_292_1); });
      Framed("ZEP_SetStreamProperty",
             [&] { return ZEP_SetStreamProperty(S, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz); });
    }
    Framed("ZEP_StartStream", [&] { return ZEP_StartStream(S); });
    break;
  }
  case 7:
  case 8: {
    void *S = Pick(STREAM);
    Framed("ZEP_StartStream", [&] { return ZEP_StartStream(S); });
    break;
  }
  case 9: {
    void *S = Pick(STREAM);
    Framed("ZEP_StopStream", [&] { return ZEP_StopStream(S); });
    break;
  }
  case 10: {
    void *S = Pick(STREAM);
    if (Framed("ZEP_CloseStreamHandle", [&] { return ZEP_CloseStreamHandle(S); }) == ZEPERR_NOERROR)
      GL_Pools.Retire(STREAM, S);
    break;
  }
  case 11:
  case 12:
  case 13: {
    void *S = Pick(STREAM), *Slot = nullptr;
    if (Framed("ZEP_LockSlotHandle", [&] { return ZEP_LockSlotHandle(S, &Slot); }) == ZEPERR_NOERROR)
      GL_Pools.Add(SLOT, Slot);
    break;
  }
  case 14:
  case 15: {
    void *Slot = Pick(SLOT);
    if (Framed("ZEP_UnlockSlotHandle", [&] { return ZEP_UnlockSlotHandle(Slot); }) == ZEPERR_NOERROR)
      GL_Pools.Retire(SLOT, Slot);
    break;
  }
  case 16: {
    void *B = Pick(BOARD), *T = nullptr;
    if (Framed("ZEP_StartTimer", [&] {
          return ZEP_StartTimer(B, static_cast<ZEP_TIMER_SOURCE>(EnumValue<ZEP_TIMER_SOURCE>(W)), &T);
        }) == ZEPERR_NOERROR)
      GL_Pools.Add(TIMER, T);
    break;
  }
  case 17: {
    void *T = Pick(TIMER);
    Framed("ZEP_WaitOnNextTimerTick", [&] { return ZEP_WaitOnNextTimerTick(T, 10); });
    break;
  }
  case 18: {
    void *T = Pick(TIMER);
    if (Framed("ZEP_StopTimer", [&] { return ZEP_StopTimer(T); }) == ZEPERR_NOERROR)
      GL_Pools.Retire(TIMER, T);
    break;
  }
  case 19: {
    void *B = Pick(BOARD), *T = nullptr;
    if (Framed("ZEP_StartContinuousPCIeBenchmark", [&] {
          return ZEP_StartContinuousPCIeBenchmark(B, &T, static_cast<ZEP_PCIEBENCHMARK_DIRECTION>(R % 4), 0x10000, 13,
                                                  1, 2, nullptr);
        }) == ZEPERR_NOERROR) {
      GL_Pools.Add(BENCH, T);
      GL_Pools.SetOwner(T, B);
    }
    break;
  }
  case 20: {
    void *T = Pick(BENCH);
    void *B = R % 4 ? GL_Pools.Owner(T) : Pick(BOARD);
    if (Framed("ZEP_StopContinuousPCIeBenchmark", [&] { return ZEP_StopContinuousPCIeBenchmark(B, T); }) ==
        ZEPERR_NOERROR)
      GL_Pools.Retire(BENCH, T);
    break;
  }
  case 21: {
    void *B = Pick(BOARD);
    Framed("ZEP_ResetBoard", [&] { return ZEP_ResetBoard(B, static_cast<uint32_t>(R % 3)); });
    break;
  }
  case 22: {
    void *B = Pick(BOARD);
    Framed("ZEP_PCIeBenchmark", [&] {
      ZEP_PCIE_BENCHMARK_MEASURE Measure_X{};
      return ZEP_PCIeBenchmark(B, static_cast<ZEP_PCIEBENCHMARK_DIRECTION>(R % 4), 0x100000, 13, 1, 2, &Measure_X);
    });
    break;
  }
  case 24: {
    // The clock reconstruction, with a time source that calls back or the
    // default one.
    const ZEP_CLOCK_RECONSTRUCTION_PARAMETERS Parameters_X = {0, R % 4 ? &CallingBackTime : nullptr, 0};
    Framed("ZEP_StartClockReconstruction", [&] { return ZEP_StartClockReconstruction(Parameters_X); });
    break;
  }
  case 25:
    Framed("ZEP_StopClockReconstruction", [] { return ZEP_StopClockReconstruction(); });
    break;
  case 26: {
    // A continuous benchmark whose callbacks call back.
    void *B = Pick(BOARD), *T = nullptr;
    const auto Direction_E = static_cast<ZEP_PCIEBENCHMARK_DIRECTION>(R % 4);
    const bool Bandwidth_B = (R >> 4) % 2 != 0;
    const uint32_t Answer_UL =
        Bandwidth_B ? Framed("ZEP_StartContinuousPCIeBandwidthMeasure",
                             [&] {
                               return ZEP_StartContinuousPCIeBandwidthMeasure(
                                   B, &T, Direction_E, 0x10000, static_cast<uint32_t>((R >> 5) % 2), 1, 2,
                                   &CallingBackAllocation, &CallingBackRelease, &CallingBackBandwidth);
                             })
                    : Framed("ZEP_StartContinuousPCIeBenchmarkEx", [&] {
                        return ZEP_StartContinuousPCIeBenchmarkEx(B, &T, Direction_E, 0x10000, 13, 1, 2,
                                                                  &CallingBackAllocation, &CallingBackRelease,
                                                                  &CallingBackBenchmark);
                      });
    if (Answer_UL == ZEPERR_NOERROR) {
      GL_Pools.Add(BENCH, T);
      GL_Pools.SetOwner(T, B);
    }
    break;
  }
  case 27: {
    // A blocking benchmark whose allocation and release call back.
    void *B = Pick(BOARD);
    Framed("ZEP_PCIeBenchmarkEx", [&] {
      ZEP_PCIE_BENCHMARK_MEASURE Measure_X{};
      return ZEP_PCIeBenchmarkEx(B, static_cast<ZEP_PCIEBENCHMARK_DIRECTION>(R % 4), 0x10000, 13, 1, 2,
                                 &CallingBackAllocation, &CallingBackRelease, &Measure_X);
    });
    break;
  }
  default: {
    void *S = Pick(STREAM);
    Framed("ZEP_SetStreamProperty", [&] { return ZEP_SetStreamProperty(S, ZEP_CORE_SP_IO_TIMEOUT, 50); });
    break;
  }
  }
}

// ---- The run
// ------------------------------------------------------------------

// Every thread's stack, written to standard error by a debugger that
// attaches to this process, when one is installed: what a stuck call waits
// for. Bounded: a debugger that does not finish in a minute is killed.
void PrintEveryStack() {
  if (access("/usr/bin/gdb", X_OK) != 0) {
    std::fprintf(stderr, "  (no /usr/bin/gdb: no stacks)\n");
    return;
  }
  // The debugger may attach whatever the system's ptrace scope.
  prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
  const std::string Pid = std::to_string(getpid());
  const pid_t Child = fork();
  if (Child == 0) {
    dup2(2, 1);
    execl("/usr/bin/gdb", "gdb", "-batch", "-nx", "-p", Pid.c_str(), "-ex", "set pagination off", "-ex",
          "thread apply all bt 40", static_cast<char *>(nullptr));
    _exit(127);
  }
  if (Child < 0)
    return;
  for (int Tenths_i = 0; Tenths_i < 600; ++Tenths_i) {
    int Status_i = 0;
    if (waitpid(Child, &Status_i, WNOHANG) == Child)
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(Child, SIGKILL);
  waitpid(Child, nullptr, 0);
}

struct OPTIONS {
  uint64_t Seed_ULL = 1;
  double Seconds_d = 10;
  int Threads_i = 3;
  std::string Boards = "quarla:loopback=1,quarlg:model=90:loopback=1,gwy";
  double Watchdog_d = 30;
  bool Trace_B = false;
  bool List_B = false;
};

bool ParseOptions(int argc, char **argv, OPTIONS &O) {
  for (int a = 1; a < argc; ++a) {
    const std::string Arg = argv[a];
    const char *pValue_c = a + 1 < argc ? argv[a + 1] : nullptr;
    if (Arg == "--trace")
      O.Trace_B = true;
    else if (Arg == "--list")
      O.List_B = true;
    else if (pValue_c && Arg == "--seed")
      O.Seed_ULL = std::strtoull(argv[++a], nullptr, 0);
    else if (pValue_c && Arg == "--seconds")
      O.Seconds_d = std::strtod(argv[++a], nullptr);
    else if (pValue_c && Arg == "--threads")
      O.Threads_i = std::atoi(argv[++a]);
    else if (pValue_c && Arg == "--boards")
      O.Boards = argv[++a];
    else if (pValue_c && Arg == "--watchdog")
      O.Watchdog_d = std::strtod(argv[++a], nullptr);
    else
      return false;
  }
  return O.Threads_i >= 1 && O.Seconds_d > 0 && O.Watchdog_d > 0;
}

// Closes what the run left open, every handle ever seen (those already
// closed answer 8), in the order that leaves no handle of a closed parent.
void CloseEverything(WORKER &W) {
  auto Each = [&](KIND Kind_E, const char *pName_c, uint32_t (*pClose)(void *)) {
    for (void *H : GL_Pools.Ever(Kind_E)) {
      W.Enter(pName_c);
      pClose(H);
      W.Leave();
    }
  };
  W.Enter("ZEP_StopClockReconstruction");
  ZEP_StopClockReconstruction();
  W.Leave();
  // A benchmark thread stops through any handle of its board.
  for (void *T : GL_Pools.Ever(BENCH))
    for (void *B : GL_Pools.Ever(BOARD)) {
      W.Enter("ZEP_StopContinuousPCIeBenchmark");
      ZEP_StopContinuousPCIeBenchmark(B, T);
      W.Leave();
    }
  Each(TIMER, "ZEP_StopTimer", ZEP_StopTimer);
  Each(SLOT, "ZEP_UnlockSlotHandle", ZEP_UnlockSlotHandle);
  Each(STREAM, "ZEP_StopStream", ZEP_StopStream);
  Each(STREAM, "ZEP_CloseStreamHandle", ZEP_CloseStreamHandle);
  Each(BOARD, "ZEP_CloseBoardHandle", ZEP_CloseBoardHandle);
  Each(GATEWAY, "ZEP_CloseGatewayHandle", ZEP_CloseGatewayHandle);
}

} // namespace

int main(int argc, char **argv) {
  OPTIONS O;
  if (!ParseOptions(argc, argv, O)) {
    std::fprintf(stderr, "usage: zephrinhd_api_thread_fuzz [--seed N] "
                         "[--seconds S] [--threads T] [--boards SET] "
                         "[--watchdog S] [--trace] [--list]\n");
    return 2;
  }
  const std::vector<CALL> Calls = Table();
  if (O.List_B) {
    for (const CALL &C : Calls)
      std::printf("%s\n", C.pName_c);
    return 0;
  }
  std::vector<uint64_t> Cumulative;
  uint64_t Total_ULL = 0;
  for (const CALL &C : Calls)
    Cumulative.push_back(Total_ULL += C.Weight_UL);
  auto DrawCall = [&](WORKER &W) -> const CALL & {
    const uint64_t Pick_ULL = W.Draw() % Total_ULL;
    return Calls[static_cast<size_t>(std::upper_bound(Cumulative.begin(), Cumulative.end(), Pick_ULL) -
                                     Cumulative.begin())];
  };
  auto Row = [&](const char *pName_c) {
    for (const CALL &C : Calls)
      if (std::strcmp(C.pName_c, pName_c) == 0)
        return &C;
    return static_cast<const CALL *>(nullptr);
  };
  const CALL *const pEnterExtension = Row("ZEPI_EnterExtensionCall");
  const CALL *const pLeaveExtension = Row("ZEPI_LeaveExtensionCall");

  std::printf("zephrinhd_api_thread_fuzz: seed %" PRIu64 ", %d threads, %.0f s, boards %s, %zu calls\n", O.Seed_ULL,
              O.Threads_i, O.Seconds_d, O.Boards.c_str(), Calls.size());
  std::fflush(stdout);
  GL_CallbackSeed_ULL = O.Seed_ULL;
  if (ZEPI_Create_ZephrinHD() != 1) {
    std::fprintf(stderr, "zephrinhd_api_thread_fuzz: the library object was not made\n");
    return 1;
  }
  int Status_i = 0;
  {
    SimControl_NS::CSimNamespace Namespace_X(
        "ApiThreadFuzz." + std::to_string(O.Seed_ULL) + "." + std::to_string(getpid()), O.Boards);
    if (!Namespace_X.IsValid()) {
      std::fprintf(stderr, "zephrinhd_api_thread_fuzz: %s\n", Namespace_X.Error().c_str());
      return 1;
    }
    // Waits that nothing answers move the virtual clock on at once.
    SimControl_NS::UseAutoAdvance(true);
    uint32_t Version_UL = 0;
    ZEP_GetApiInfo(&Version_UL, &GL_NbBoards_UL);
    ZEP_GetNbGateways(&GL_NbGateways_UL);
    for (uint32_t b = 0; b < GL_NbBoards_UL; ++b) {
      void *B = nullptr;
      if (ZEP_OpenBoardHandle(b, &B, nullptr, 0) == ZEPERR_NOERROR)
        GL_Pools.Add(BOARD, B);
    }
    for (uint32_t g = 0; g < GL_NbGateways_UL; ++g) {
      void *G = nullptr;
      if (ZEP_OpenGatewayHandle(g, &G) == ZEPERR_NOERROR)
        GL_Pools.Add(GATEWAY, G);
    }

    std::vector<std::unique_ptr<WORKER>> Workers;
    for (int t = 0; t <= O.Threads_i; ++t) {
      auto pW = std::make_unique<WORKER>();
      pW->Index_i = t;
      pW->Rng.seed(O.Seed_ULL * 1000003u + static_cast<uint64_t>(t));
      pW->Arena.assign(WORKER::ARENA_BYTES, 0);
      pW->Trace_B = O.Trace_B;
      Workers.push_back(std::move(pW));
    }
    WORKER &Main_X = *Workers.back(); // the closing sweep's
    std::atomic<bool> Stop_B{false}, Done_B{false};
    const auto End = Clock::now() + std::chrono::duration<double>(O.Seconds_d);

    // The watchdog: a call still running after the bound ends the run,
    // naming every call in flight.
    std::thread Watchdog([&] {
      const int64_t BoundNs_ll = static_cast<int64_t>(O.Watchdog_d * 1e9);
      auto Stuck = [&](const char *pCall_c, const std::string &Where) {
        std::fprintf(stderr, "zephrinhd_api_thread_fuzz: %s has not returned after %.0f s (%s, seed %" PRIu64 ")\n",
                     pCall_c, O.Watchdog_d, Where.c_str(), O.Seed_ULL);
        for (const auto &pOther : Workers)
          if (const char *pOther_c = pOther->pCall_c.load())
            std::fprintf(stderr, "  thread %d is in %s\n", pOther->Index_i, pOther_c);
        for (const CALLBACK_SLOT &Slot : GL_CallbackSlots)
          if (const char *pOther_c = Slot.pCall_c.load())
            std::fprintf(stderr, "  a callback is in %s\n", pOther_c);
        std::fflush(stderr);
        PrintEveryStack();
        std::fflush(stderr);
        std::_Exit(3);
      };
      while (!Done_B.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (const auto &pW : Workers) {
          const char *pCall_c = pW->pCall_c.load();
          const int64_t Since_ll = pW->SinceNs_ll.load();
          if (pCall_c && pCall_c == pW->pCall_c.load() && NowNs() - Since_ll > BoundNs_ll)
            Stuck(pCall_c, "thread " + std::to_string(pW->Index_i) + ", its call " +
                               std::to_string(pW->Calls_ULL.load() + 1));
        }
        for (const CALLBACK_SLOT &Slot : GL_CallbackSlots) {
          const char *pCall_c = Slot.pCall_c.load();
          if (pCall_c && NowNs() - Slot.SinceNs_ll.load() > BoundNs_ll && pCall_c == Slot.pCall_c.load())
            Stuck(pCall_c, "a callback's call");
        }
      }
    });

    std::vector<std::thread> Threads;
    for (int t = 0; t < O.Threads_i; ++t)
      Threads.emplace_back([&, t] {
        WORKER &W = *Workers[static_cast<size_t>(t)];
        while (!Stop_B.load()) {
          if (W.Draw() % 100 < 25) {
            Steer(W);
            continue;
          }
          const CALL &C = DrawCall(W);
          C.pInvoke(W, C);
          // The start of an extension library's call is followed by one call
          // and its end, as the library's frame brackets its calls; an end
          // drawn alone is one without its start.
          if (&C == pEnterExtension && pLeaveExtension) {
            const CALL *pInner = &DrawCall(W);
            while (pInner == pEnterExtension || pInner == pLeaveExtension)
              pInner = &DrawCall(W);
            pInner->pInvoke(W, *pInner);
            pLeaveExtension->pInvoke(W, *pLeaveExtension);
          }
        }
        // This thread's own handles and objects.
        for (void *H : W.Sdp) {
          W.Enter("ZEP_CloseSDPParserHandle");
          ZEP_CloseSDPParserHandle(H);
          W.Leave();
        }
        for (auto &Entry : W.Objects)
          for (void *p : Entry.second) {
            W.Enter("ZEPI_DestroyBlankingData");
            ZEPI_DestroyBlankingData(static_cast<IBlankingData *>(p));
            W.Leave();
          }
      });
    while (Clock::now() < End)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Stop_B.store(true);
    for (std::thread &T : Threads)
      T.join();
    CloseEverything(Main_X);
    Done_B.store(true);
    Watchdog.join();
    SimControl_NS::UseAutoAdvance(false);

    uint64_t Made_ULL = 0;
    std::set<const char *> Called;
    std::map<uint32_t, uint64_t> Answers;
    for (const auto &pW : Workers) {
      Made_ULL += pW->Calls_ULL.load();
      Called.insert(pW->Called.begin(), pW->Called.end());
      for (const auto &[Answer_UL, Count_ULL] : pW->Answers)
        Answers[Answer_UL] += Count_ULL;
    }
    std::printf("zephrinhd_api_thread_fuzz: %" PRIu64 " calls, %zu of the %zu table calls made; answers:", Made_ULL,
                Called.size(), Calls.size());
    for (const auto &[Answer_UL, Count_ULL] : Answers)
      std::printf(" %u:%" PRIu64, Answer_UL, Count_ULL);
    std::printf("\n  calls made from callbacks: %" PRIu64 "\n", GL_CallbackCalls_ULL.load());
    // Where the time went: the calls that took the most of it.
    std::map<std::string, int64_t> Time;
    for (const auto &pW : Workers)
      for (const auto &[Name, Ns_ll] : pW->Time)
        Time[Name] += Ns_ll;
    std::vector<std::pair<int64_t, std::string>> Longest;
    for (const auto &[Name, Ns_ll] : Time)
      Longest.emplace_back(Ns_ll, Name);
    std::sort(Longest.rbegin(), Longest.rend());
    std::printf("  the longest calls in all:");
    for (size_t k = 0; k < Longest.size() && k < 6; ++k)
      std::printf(" %s %.1f s;", Longest[k].second.c_str(), static_cast<double>(Longest[k].first) / 1e9);
    std::printf("\n");
    for (int k = 0; k < NB_KINDS; ++k)
      std::printf("  %s handles seen: %zu\n", KIND_NAMES[k], GL_Pools.Ever(static_cast<KIND>(k)).size());
    std::fflush(stdout);
  }
  ZEPI_Destroy_ZephrinHD();
  return Status_i;
}
