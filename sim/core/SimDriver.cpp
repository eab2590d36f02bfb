#include "sim/core/SimDriver.h"

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/core/SimBoardModels.h"
#include "sim/core/SimClock.h"
#include "sim/core/SimFileMaps.h"
#include "sim/core/SimPcieLink.h"
#include "sim/core/SimBoardSet.h"
#include "sim/core/SimBufferQueue.h"
#include "sim/core/SimGateway.h"
#include "sim/core/SimGenlock.h"
#include "sim/core/SimLibc.h"
#include "sim/core/SimRawAtomic.h"
#include "sim/core/SimState.h"
#include "sim/models/SimModels.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <mutex>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

using namespace SkelDrvProtocol_NS;
using namespace SimState_NS;

namespace SimDriver_NS {

uint32_t KeptMapCount_UL;

namespace {

// The largest record of the request table.
constexpr uint32_t LargestRecord() {
  uint32_t Largest_UL = 0;
#define ZEP_DRV_REQUEST(Name, Code, Sent, Returned)                                                               \
  Largest_UL = Largest_UL > (Sent) ? Largest_UL : (Sent);                                                        \
  Largest_UL = Largest_UL > (Returned) ? Largest_UL : (Returned);
#include "driver/SkelDrv/DrvIFCommon/DrvRequests.def"
#undef ZEP_DRV_REQUEST
  return Largest_UL;
}
constexpr uint32_t MAX_RECORD_BYTES = LargestRecord();

// A request in progress: the locked state, the caller's descriptor and the
// record copied in (replies are written into the same bytes).
struct SimRequest {
  SimShared *pShared_X;
  SimLock *pLock_X;
  const char *pNamespace_c;
  SimDescriptor *pDescriptor_X;
  SimDevice *pDevice_X;
  uint32_t Device_UL;
  uint8_t *pRecord_UB;
};

template <typename RecordType> RecordType *Record(SimRequest &Request_X) {
  return reinterpret_cast<RecordType *>(Request_X.pRecord_UB);
}

// ---- Driver properties ----------------------------------------------------------

int Property(SimRequest &Request_X) {
  auto *pParam_X = Record<IOCTL_DRIVER_PROPERTY_PARAM>(Request_X);
  if (pParam_X->Size_UL != sizeof(*pParam_X) || pParam_X->Index_UL >= SIM_PROPERTY_COUNT)
    return DRV_STS_BAD_ARG;
  uint32_t Index_UL = pParam_X->Index_UL;
  // Reference counts are the open descriptors of every live process.
  if (Index_UL == DRVPROP_REF_COUNT || Index_UL == DRVPROP_NO_AWAKE_REF_COUNT) {
    if (pParam_X->Operation_UL != DRVPROP_OP_GET)
      return DRV_STS_BAD_ARG;
    PruneDeadProcesses(Request_X.pShared_X, Request_X.pNamespace_c);
    pParam_X->Value_UL = CountDescriptors(Request_X.pShared_X, Request_X.Device_UL);
    return DRV_STS_SUCCESS;
  }
  uint32_t &Value_UL = Request_X.pDevice_X->pProperty_UL[Index_UL];
  switch (pParam_X->Operation_UL) {
  case DRVPROP_OP_SET:
    Value_UL = pParam_X->Value_UL;
    break;
  case DRVPROP_OP_GET:
    break;
  case DRVPROP_OP_SET_BITS:
    Value_UL |= pParam_X->Value_UL;
    break;
  case DRVPROP_OP_CLR_BITS:
    Value_UL &= ~pParam_X->Value_UL;
    break;
  default:
    return DRV_STS_BAD_ARG;
  }
  pParam_X->Value_UL = Value_UL;
  return DRV_STS_SUCCESS;
}

// ---- Registers --------------------------------------------------------------------

int Register(SimRequest &Request_X) {
  auto *pParam_X = Record<IOCTL_REGISTER_ACCESS_PARAM>(Request_X);
  if (pParam_X->Bar_UL >= SIM_BAR_COUNT || pParam_X->Offset_UL >= SIM_BAR_BYTES || (pParam_X->Offset_UL & 3) != 0)
    return DRV_STS_BAD_ARG;
  int BoardResult_i = 0;
  const SimModels_NS::SimModel *pModel_X = SimModels_NS::FindModel(Request_X.pDevice_X->pDriverName_c);
  if (pModel_X != nullptr && pModel_X->Register(Request_X.pNamespace_c, Request_X.pShared_X, Request_X.Device_UL, pParam_X,
                                             &BoardResult_i))
    return BoardResult_i;
  if (SimBoardModels_NS::BoardRegister(Request_X.pNamespace_c, Request_X.Device_UL, *Request_X.pDevice_X, pParam_X,
                                       &BoardResult_i))
    return BoardResult_i;
  if (SimGateway_NS::SwitchRegister(Request_X.pNamespace_c, Request_X.Device_UL, *Request_X.pDevice_X, pParam_X,
                                    &BoardResult_i))
    return BoardResult_i;
  if (Request_X.pDevice_X->GenlockModel_UL != 0 &&
      SimGenlock_NS::GenlockRegister(Request_X.pNamespace_c, Request_X.Device_UL, pParam_X, &BoardResult_i))
    return BoardResult_i;
  uint32_t &Value_UL = Request_X.pDevice_X->pRegister_UL[pParam_X->Bar_UL][pParam_X->Offset_UL / 4];
  switch (pParam_X->Operation_UL) {
  case REGISTER_ACCESS_GET:
    break;
  case REGISTER_ACCESS_SET:
    Value_UL = pParam_X->Value_UL;
    break;
  case REGISTER_ACCESS_AND:
    Value_UL &= pParam_X->Value_UL;
    break;
  case REGISTER_ACCESS_OR:
    Value_UL |= pParam_X->Value_UL;
    break;
  case REGISTER_ACCESS_XOR:
    Value_UL ^= pParam_X->Value_UL;
    break;
  default:
    return DRV_STS_BAD_ARG;
  }
  pParam_X->Value_UL = Value_UL;
  return DRV_STS_SUCCESS;
}

void ShadowWritten(SimRequest &Request_X, uint32_t Index_UL) {
  const SimModels_NS::SimModel *pModel_X = SimModels_NS::FindModel(Request_X.pDevice_X->pDriverName_c);
  if (pModel_X != nullptr)
    pModel_X->ShadowWritten(Request_X.pShared_X, Request_X.Device_UL, Index_UL);
}

int ShadowRegister(SimRequest &Request_X) {
  auto *pParam_X = Record<IOCTL_SHADOW_REGISTER_PARAM>(Request_X);
  if (pParam_X->Size_UL != sizeof(*pParam_X) || pParam_X->Index_UL >= SHADOWREG_COUNT)
    return DRV_STS_BAD_ARG;
  uint32_t &Value_UL = Request_X.pDevice_X->pShadow_UL[pParam_X->Index_UL];
  switch (pParam_X->Operation_UL) {
  case SHADOWREG_OP_SET:
    Value_UL = pParam_X->Value_UL;
    break;
  case SHADOWREG_OP_GET:
    break;
  case SHADOWREG_OP_SET_BITS:
    Value_UL |= pParam_X->Value_UL;
    break;
  case SHADOWREG_OP_CLR_BITS:
    Value_UL &= ~pParam_X->Value_UL;
    break;
  case SHADOWREG_OP_SET_AUTOCLEAR_BITS: {
    // The hardware sees the bits once (a latch acts on them); the copy the
    // driver keeps drops them.
    const uint32_t Kept_UL = Value_UL;
    Value_UL |= pParam_X->Value_UL;
    pParam_X->Value_UL = Value_UL;
    ShadowWritten(Request_X, pParam_X->Index_UL);
    Value_UL = Kept_UL;
    return DRV_STS_SUCCESS;
  }
  case SHADOWREG_OP_SET_MASK:
    Value_UL = (Value_UL & ~pParam_X->Mask_UL) | (pParam_X->Value_UL & pParam_X->Mask_UL);
    break;
  default:
    return DRV_STS_BAD_ARG;
  }
  pParam_X->Value_UL = Value_UL;
  if (pParam_X->Operation_UL != SHADOWREG_OP_GET)
    ShadowWritten(Request_X, pParam_X->Index_UL);
  return DRV_STS_SUCCESS;
}

// ---- Events ------------------------------------------------------------------------

SimEvent *FindEvent(SimRequest &Request_X, uint64_t Handle_ULL) {
  SimEvent *pEvent_X = EventByHandle(Request_X.pShared_X, Handle_ULL);
  return pEvent_X != nullptr && pEvent_X->Owner_ULL == Request_X.pDescriptor_X->Serial_ULL ? pEvent_X : nullptr;
}

struct timespec ToTimespec(uint64_t Ns_ULL) {
  struct timespec Time_X;
  Time_X.tv_sec = static_cast<time_t>(Ns_ULL / 1000000000ull);
  Time_X.tv_nsec = static_cast<long>(Ns_ULL % 1000000000ull);
  return Time_X;
}

// The next instant (simulator clock) at which the device raises an interrupt
// (a frame interrupt or a timer tick) or a channel of any device processes a
// frame; UINT64_MAX when none.
uint64_t NextDueNs(SimShared *pShared_X, const SimDevice &Device_X) {
  uint64_t Next_ULL = SimStream_NS::NextFrameNs(pShared_X);
  if (Device_X.FrameIntMask_ULL != 0 && Device_X.FramePeriodNs_ULL != 0 && Device_X.NextFrameNs_ULL < Next_ULL)
    Next_ULL = Device_X.NextFrameNs_ULL;
  return std::min(Next_ULL, NextTickNs(pShared_X, static_cast<uint32_t>(&Device_X - pShared_X->pDevice_X), UINT64_MAX));
}

// The next instant at which something may set the event: a frame of a queue
// that sets it, or the device's frame interrupt or timer tick in its mask;
// UINT64_MAX when only a request can.
uint64_t NextEventDueNs(SimShared *pShared_X, const SimDevice &Device_X, const SimEvent &Event_X) {
  uint64_t Next_ULL = SimStream_NS::NextEventFrameNs(pShared_X, Event_X);
  if ((Device_X.FrameIntMask_ULL & Event_X.Mask_ULL) != 0 && Device_X.FramePeriodNs_ULL != 0 &&
      Device_X.NextFrameNs_ULL < Next_ULL)
    Next_ULL = Device_X.NextFrameNs_ULL;
  return std::min(Next_ULL,
                  NextTickNs(pShared_X, static_cast<uint32_t>(&Device_X - pShared_X->pDevice_X), Event_X.Mask_ULL));
}

int WaitEvent(SimRequest &Request_X, uint64_t Handle_ULL, bool Timed_B, uint64_t TimeoutMs_ULL) {
  uint64_t Deadline_ULL = Timed_B ? MonotonicNs() + TimeoutMs_ULL * 1000000ull : 0;
  SimShared *pShared_X = Request_X.pShared_X;
  uint64_t Serial_ULL = Request_X.pDescriptor_X->Serial_ULL;
  // A self-advancing virtual clock counts the time-out in its own time.
  uint64_t VirtualDeadline_ULL = pShared_X->VirtualNs_ULL + TimeoutMs_ULL * 1000000ull;
  for (;;) {
    // The frames of the queues that set this event are this thread's to
    // write (outside the lock): a set done sets the event.
    ProcessClock(pShared_X, false);
    SimStream_NS::MoveFrames(pShared_X, *Request_X.pLock_X, {SimStream_NS::SIM_WRITE_EVENT, Handle_ULL});
    SimStream_NS::WriteCapturedFrames(pShared_X, *Request_X.pLock_X, {SimStream_NS::SIM_WRITE_EVENT, Handle_ULL});
    // A process stopped while it holds the lock ends the wait.
    if (!Request_X.pLock_X->Held())
      return -ETIMEDOUT;
    // The descriptor may be closed by another thread while this one waits.
    if (!Request_X.pDescriptor_X->Used_UL || Request_X.pDescriptor_X->Serial_ULL != Serial_ULL)
      return -EBADF;
    // A board removed under a waiter ends the wait.
    if (Request_X.pDevice_X->Removed_UL)
      return -ENODEV;
    SimEvent *pEvent_X = FindEvent(Request_X, Handle_ULL);
    if (pEvent_X == nullptr)
      return -EINVAL;
    if (pEvent_X->Signaled_UL)
      return DRV_STS_SUCCESS;
    if (Timed_B && SimBoardModels_NS::FastForwardWait(pShared_X, Request_X.Device_UL, *pEvent_X, TimeoutMs_ULL))
      return -ETIMEDOUT;
    // On the virtual clock that only the control calls move, an event of no
    // interrupt source and no queue is set by a request alone (a set, a DMA
    // completing at once): a timed wait on one not set is a pause on the
    // driver's clock, which that clock lets pass at once, without moving.
    if (Timed_B && !pShared_X->RealClock_UL && !pShared_X->AutoAdvance_UL && pEvent_X->Mask_ULL == 0 &&
        !SimStream_NS::IsQueueEvent(pShared_X, pEvent_X->Handle_ULL))
      return -ETIMEDOUT;
    if (!pShared_X->RealClock_UL && pShared_X->AutoAdvance_UL) {
      // A frame of this event's queues still being written by another thread
      // sets the event when it is in: the clock waits for it.
      if (SimStream_NS::EventFrameWritten(pShared_X, *pEvent_X)) {
        Request_X.pLock_X->WaitEvent(*pEvent_X, nullptr);
        if (!Request_X.pLock_X->Held())
          return -ETIMEDOUT;
        continue;
      }
      // Deterministic run: nothing else can happen before the next frame, so
      // the clock moves there at once.
      uint64_t Due_ULL = NextDueNs(pShared_X, *Request_X.pDevice_X);
      if (Timed_B && (Due_ULL == UINT64_MAX || Due_ULL > VirtualDeadline_ULL)) {
        pShared_X->VirtualNs_ULL = std::max(pShared_X->VirtualNs_ULL, VirtualDeadline_ULL);
        return -ETIMEDOUT;
      }
      if (Due_ULL != UINT64_MAX) {
        pShared_X->VirtualNs_ULL = std::max(pShared_X->VirtualNs_ULL, Due_ULL);
        continue;
      }
    }
    // With the real clock, the pictures of this event's frames are written
    // ahead of them, while the waiter would sleep.
    uint64_t AheadNs_ULL = UINT64_MAX;
    if (pShared_X->RealClock_UL &&
        SimStream_NS::WriteAheadFrames(pShared_X, *Request_X.pLock_X, Handle_ULL, &AheadNs_ULL)) {
      if (!Request_X.pLock_X->Held())
        return -ETIMEDOUT;
      continue;
    }
    uint64_t Now_ULL = MonotonicNs();
    if (Timed_B && Now_ULL >= Deadline_ULL)
      return -ETIMEDOUT;
    // With the real clock, wake for the next frame that can set this event
    // (the frames of other queues wake their own waiters), or the next
    // picture to write ahead.
    uint64_t Wake_ULL = Deadline_ULL;
    if (pShared_X->RealClock_UL) {
      uint64_t Due_ULL = std::min(NextEventDueNs(pShared_X, *Request_X.pDevice_X, *pEvent_X), AheadNs_ULL);
      uint64_t Frame_ULL = Due_ULL != UINT64_MAX ? pShared_X->RealStartNs_ULL + Due_ULL : 0;
      if (Frame_ULL != 0 && (Wake_ULL == 0 || Frame_ULL < Wake_ULL))
        Wake_ULL = Frame_ULL;
    }
    if (Wake_ULL != 0) {
      struct timespec Wake_X = ToTimespec(Wake_ULL);
      Request_X.pLock_X->WaitEvent(*pEvent_X, &Wake_X);
    } else {
      Request_X.pLock_X->WaitEvent(*pEvent_X, nullptr);
    }
    if (!Request_X.pLock_X->Held())
      return -ETIMEDOUT;
  }
}

int Event(SimRequest &Request_X) {
  auto *pParam_X = Record<IOCTL_EVENT_PARAM>(Request_X);
  if (pParam_X->Size_UL != sizeof(*pParam_X))
    return DRV_STS_BAD_ARG;
  SimShared *pShared_X = Request_X.pShared_X;
  if (pParam_X->Operation_UL == IOCTL_OPEN_EVENT) {
    // The next handle whose table entry is free.
    for (uint32_t Try_UL = 0; Try_UL < SIM_MAX_EVENTS; Try_UL++) {
      uint64_t Handle_ULL = pShared_X->NextEventHandle_ULL++;
      SimEvent &Event_X = pShared_X->pEvent_X[(Handle_ULL - 1) % SIM_MAX_EVENTS];
      if (Event_X.Used_UL)
        continue;
      std::memset(&Event_X, 0, sizeof(Event_X));
      Event_X.Used_UL = 1;
      Event_X.Device_UL = Request_X.Device_UL;
      Event_X.Handle_ULL = Handle_ULL;
      Event_X.Owner_ULL = Request_X.pDescriptor_X->Serial_ULL;
      pParam_X->Handle_ULL = Event_X.Handle_ULL;
      return DRV_STS_SUCCESS;
    }
    return DRV_STS_RESOURCE_NOT_AVAILABLE;
  }
  SimEvent *pEvent_X = FindEvent(Request_X, pParam_X->Handle_ULL);
  if (pEvent_X == nullptr)
    return -EINVAL;
  switch (pParam_X->Operation_UL) {
  case IOCTL_CLOSE_EVENT:
    std::memset(pEvent_X, 0, sizeof(*pEvent_X));
    WakeEvent(pShared_X, *pEvent_X);
    return DRV_STS_SUCCESS;
  case IOCTL_SET_EVENT:
    pEvent_X->Signaled_UL = 1;
    WakeEvent(pShared_X, *pEvent_X);
    return DRV_STS_SUCCESS;
  case IOCTL_RESET_EVENT:
    pEvent_X->Signaled_UL = 0;
    return DRV_STS_SUCCESS;
  case IOCTL_WAIT_ON_EVENT:
    return WaitEvent(Request_X, pParam_X->Handle_ULL, false, 0);
  case IOCTL_WAIT_ON_EVENT_WITH_TIMEOUT:
    return WaitEvent(Request_X, pParam_X->Handle_ULL, true, pParam_X->Value_ULL & 0xFFFFFFFF);
  case IOCTL_ASSOCIATE_EVENT:
    pEvent_X->Mask_ULL = pParam_X->Value_ULL;
    return DRV_STS_SUCCESS;
  default:
    return DRV_STS_BAD_ARG;
  }
}

// ---- Common buffers ----------------------------------------------------------------

SimCommonBuffer *FindCommonBuffer(SimRequest &Request_X, uint32_t Id_UL) {
  for (SimCommonBuffer &Buffer_X : Request_X.pShared_X->pCommonBuffer_X) {
    if (Buffer_X.Used_UL && Buffer_X.Device_UL == Request_X.Device_UL && Buffer_X.Id_UL == Id_UL)
      return &Buffer_X;
  }
  return nullptr;
}

// ---- Spare common buffer files ----
// A freed buffer's file is kept (up to SPARE_COMMON_BUFFER_BYTES a state)
// and given to the next buffer of at least half its size and not larger,
// under the new buffer's name and cleared: the pages stay allocated and this
// process's mapping of them stays made, where a new file costs a page fault
// and a first write through each mapping for each of its pages (most of a
// stream's start otherwise). The file keeps its size (FileSize_UL), which
// keeps every page mapped. What a program sees is unchanged: a new buffer of
// its own size (it maps no more than that) reads as zeros, its identifier and
// bus address are a new buffer's.
constexpr uint64_t SPARE_COMMON_BUFFER_BYTES = 512ull << 20;

// A common buffer mapping the program unmapped, kept made in this process:
// on this machine the first access of each page through a new mapping stops
// the guest (whether or not the page is present), which made clearing a new
// buffer cost up to a hundred times a clear through a mapping already used.
// The next whole mapping of the same file (a freed buffer's file is kept and
// given to the next buffer of its size) gets the kept address back. Only
// files this process maps stay kept, and at most KEPT_MAP_BYTES of them.
struct SimKeptMap {
  void *pData;
  size_t Bytes_sz;
  uint64_t Dev_ULL;
  uint64_t Inode_ULL;
  bool InUse_B; // false: the program unmapped it
};
constexpr int KEPT_MAP_COUNT = 64;
constexpr uint64_t KEPT_MAP_BYTES = 128ull << 20;
SimKeptMap GL_pKeptMap_X[KEPT_MAP_COUNT];
std::mutex GL_KeptMapLock; // guards the table and KeptMapCount_UL's stores
// Whether a common buffer's mapping is kept for reuse once unmapped (see
// KeepUnmapped: not under ThreadSanitizer).
#if defined(__SANITIZE_THREAD__)
constexpr bool KEEP_MAPPINGS = false;
#else
constexpr bool KEEP_MAPPINGS = true;
#endif

// With the lock held.
void CountKeptMaps() {
  uint32_t Count_UL = 0;
  for (const SimKeptMap &Kept_X : GL_pKeptMap_X)
    Count_UL += Kept_X.pData != nullptr;
  SimStoreRelease(&KeptMapCount_UL, Count_UL);
}

void RealUnmap(void *pData, size_t Bytes_sz) { SimLibc_NS::Munmap(pData, Bytes_sz); }

// Lets go of the kept mappings of the file at Path (before it goes).
void ForgetKeptMaps(const std::string &Path) {
  struct stat Stat_X;
  if (stat(Path.c_str(), &Stat_X) != 0)
    return;
  SimKeptMap pGone_X[KEPT_MAP_COUNT] = {};
  int Gone_i = 0;
  {
    std::lock_guard<std::mutex> Guard_X(GL_KeptMapLock);
    for (SimKeptMap &Kept_X : GL_pKeptMap_X) {
      // A mapping in use is left to the program's own munmap.
      if (Kept_X.pData != nullptr && Kept_X.Dev_ULL == Stat_X.st_dev && Kept_X.Inode_ULL == Stat_X.st_ino) {
        if (!Kept_X.InUse_B)
          pGone_X[Gone_i++] = Kept_X;
        Kept_X = SimKeptMap{};
      }
    }
    CountKeptMaps();
  }
  // Unmapped outside the lock: finding the C library's munmap may unmap memory.
  for (int Index_i = 0; Index_i < Gone_i; Index_i++)
    RealUnmap(pGone_X[Index_i].pData, pGone_X[Index_i].Bytes_sz);
}

bool IsSpare(const SimCommonBuffer &Buffer_X) { return !Buffer_X.Used_UL && Buffer_X.FileSize_UL != 0; }

void DropSpare(const char *pNamespace_c, SimCommonBuffer &Buffer_X) {
  std::string Path = CommonBufferPath(pNamespace_c, Buffer_X.Device_UL, Buffer_X.Id_UL);
  SimFileMaps_NS::Forget(Path);
  ForgetKeptMaps(Path);
  unlink(Path.c_str());
  std::memset(&Buffer_X, 0, sizeof(Buffer_X));
}

// The smallest spare whose file holds Size_UL bytes and is under twice that.
SimCommonBuffer *SpareFor(SimShared *pShared_X, uint32_t Size_UL) {
  SimCommonBuffer *pBest_X = nullptr;
  for (SimCommonBuffer &Buffer_X : pShared_X->pCommonBuffer_X) {
    if (IsSpare(Buffer_X) && Buffer_X.FileSize_UL >= Size_UL &&
        Buffer_X.FileSize_UL < 2 * static_cast<uint64_t>(Size_UL) &&
        (pBest_X == nullptr || Buffer_X.FileSize_UL < pBest_X->FileSize_UL))
      pBest_X = &Buffer_X;
  }
  return pBest_X;
}

// True when the identifier names a buffer or a spare file of the device.
bool CommonBufferIdTaken(SimRequest &Request_X, uint32_t Id_UL) {
  for (const SimCommonBuffer &Buffer_X : Request_X.pShared_X->pCommonBuffer_X) {
    if ((Buffer_X.Used_UL || IsSpare(Buffer_X)) && Buffer_X.Device_UL == Request_X.Device_UL &&
        Buffer_X.Id_UL == Id_UL)
      return true;
  }
  return false;
}

// Keeps a freed buffer's file as a spare when the state's spares leave room.
bool KeepSpare(SimShared *pShared_X, SimCommonBuffer &Buffer_X) {
  uint64_t Bytes_ULL = Buffer_X.FileSize_UL;
  for (const SimCommonBuffer &Other_X : pShared_X->pCommonBuffer_X) {
    if (IsSpare(Other_X))
      Bytes_ULL += Other_X.FileSize_UL;
  }
  if (Buffer_X.FileSize_UL == 0 || Bytes_ULL > SPARE_COMMON_BUFFER_BYTES)
    return false;
  SimCommonBuffer Spare_X = {};
  Spare_X.Device_UL = Buffer_X.Device_UL;
  Spare_X.Id_UL = Buffer_X.Id_UL;
  Spare_X.Size_UL = Buffer_X.FileSize_UL;
  Spare_X.FileSize_UL = Buffer_X.FileSize_UL;
  Spare_X.Serial_ULL = Buffer_X.Serial_ULL;
  Buffer_X = Spare_X;
  return true;
}

// Gives a spare's file the name Path and clears what a buffer of Size_UL
// bytes shows (its pages, as far as the file goes); false (the spare
// dropped) when it cannot be.
bool TakeSpare(SimRequest &Request_X, SimCommonBuffer &Spare_X, const std::string &Path, uint64_t Serial_ULL,
               uint32_t Size_UL) {
  std::string From = CommonBufferPath(Request_X.pNamespace_c, Spare_X.Device_UL, Spare_X.Id_UL);
  if (rename(From.c_str(), Path.c_str()) != 0) {
    DropSpare(Request_X.pNamespace_c, Spare_X);
    return false;
  }
  SimFileMaps_NS::Rename(From, Path, Serial_ULL);
  SimFileMaps_NS::CSimMappedFile Map_X(Path.c_str(), Spare_X.FileSize_UL, Serial_ULL);
  if (Map_X.Data() == nullptr) {
    SimFileMaps_NS::Forget(Path);
    ForgetKeptMaps(Path);
    unlink(Path.c_str());
    std::memset(&Spare_X, 0, sizeof(Spare_X));
    return false;
  }
  uint64_t PageSize_ULL = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  uint64_t Shown_ULL = (Size_UL + PageSize_ULL - 1) / PageSize_ULL * PageSize_ULL;
  std::memset(Map_X.Data(), 0, std::min<uint64_t>(Shown_ULL, Spare_X.FileSize_UL));
  return true;
}

SimCommonBuffer *FreeCommonBufferEntry(SimRequest &Request_X) {
  for (SimCommonBuffer &Buffer_X : Request_X.pShared_X->pCommonBuffer_X) {
    if (!Buffer_X.Used_UL && !IsSpare(Buffer_X))
      return &Buffer_X;
  }
  // A spare gives way to a buffer.
  for (SimCommonBuffer &Buffer_X : Request_X.pShared_X->pCommonBuffer_X) {
    if (IsSpare(Buffer_X)) {
      DropSpare(Request_X.pNamespace_c, Buffer_X);
      return &Buffer_X;
    }
  }
  return nullptr;
}

int CommonBufferCreate(SimRequest &Request_X) {
  uint32_t *pWord_UL = Record<uint32_t>(Request_X);
  uint32_t Size_UL = *pWord_UL;
  if (Size_UL == 0)
    return DRV_STS_BAD_ARG;
  if (Size_UL > SIM_MAX_COMMON_BUFFER_BYTES)
    return DRV_STS_NO_MEM;
  SimCommonBuffer *pSpare_X = SpareFor(Request_X.pShared_X, Size_UL);
  SimCommonBuffer *pBuffer_X = pSpare_X != nullptr ? pSpare_X : FreeCommonBufferEntry(Request_X);
  if (pBuffer_X == nullptr)
    return DRV_STS_RESOURCE_NOT_AVAILABLE;
  // Identifiers 1 to 4095: the low 12 bits name the buffer in the map cookie.
  uint32_t Id_UL = 0;
  for (uint32_t Try_UL = 0; Try_UL < 4095 && Id_UL == 0; Try_UL++) {
    uint32_t Candidate_UL = Request_X.pDevice_X->NextCommonBufferId_UL;
    Request_X.pDevice_X->NextCommonBufferId_UL = Candidate_UL % 4095 + 1;
    if (!CommonBufferIdTaken(Request_X, Candidate_UL))
      Id_UL = Candidate_UL;
  }
  if (Id_UL == 0)
    return DRV_STS_RESOURCE_NOT_AVAILABLE;
  std::string Path = CommonBufferPath(Request_X.pNamespace_c, Request_X.Device_UL, Id_UL);
  // A number no buffer file of this path had before, also in a state made
  // anew under the same name (it started later, and counts by one a file).
  uint64_t Serial_ULL = Request_X.pShared_X->RealStartNs_ULL + Request_X.pShared_X->NextSerial_ULL++;
  uint32_t FileSize_UL = pSpare_X != nullptr ? pSpare_X->FileSize_UL : Size_UL;
  if (pSpare_X == nullptr || !TakeSpare(Request_X, *pSpare_X, Path, Serial_ULL, Size_UL)) {
    FileSize_UL = Size_UL;
    int File_i = SimLibc_NS::Open(Path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (File_i == -1)
      return DRV_STS_NO_MEM;
    bool Sized_B = ftruncate(File_i, Size_UL) == 0;
    SimLibc_NS::Close(File_i);
    if (!Sized_B) {
      unlink(Path.c_str());
      return DRV_STS_NO_MEM;
    }
  }
  std::memset(pBuffer_X, 0, sizeof(*pBuffer_X));
  pBuffer_X->Used_UL = 1;
  pBuffer_X->Device_UL = Request_X.Device_UL;
  pBuffer_X->Id_UL = Id_UL;
  pBuffer_X->Size_UL = Size_UL;
  pBuffer_X->BusAddress_ULL = 0x100000000ull + (static_cast<uint64_t>(Request_X.Device_UL) << 40) +
                              (static_cast<uint64_t>(Id_UL) << 28);
  pBuffer_X->Owner_ULL = Request_X.pDescriptor_X->Serial_ULL;
  pBuffer_X->Serial_ULL = Serial_ULL;
  pBuffer_X->FileSize_UL = FileSize_UL;
  *pWord_UL = Id_UL;
  return DRV_STS_SUCCESS;
}

// The frames of a common buffer are written through this process's mapping
// of its file (kept between frames): a new buffer is mapped now (its pages
// present and writable) and each page written once through that mapping,
// with the lock left, so that the first frames written into it take no page
// faults (under a hypervisor a first write to each page waits for the host
// as long as a frame takes to write). Each word written holds what it held;
// nothing else knows the buffer yet. On the virtual clock no frame can be
// late: a page is left until a frame is written into it, and a page no frame
// uses costs nothing.
void TouchCommonBuffer(const char *pNamespace_c, const SimCommonBuffer &Buffer_X, bool RealClock_B) {
  if (!RealClock_B)
    return;
  SimFileMaps_NS::CSimMappedFile Map_X(CommonBufferPath(pNamespace_c, Buffer_X.Device_UL, Buffer_X.Id_UL).c_str(),
                                       Buffer_X.Size_UL, Buffer_X.Serial_ULL);
  SimFileMaps_NS::WriteEachPage(Map_X.Data(), Buffer_X.Size_UL);
}

int CommonBufferFree(SimRequest &Request_X) {
  SimCommonBuffer *pBuffer_X = FindCommonBuffer(Request_X, *Record<uint32_t>(Request_X));
  if (pBuffer_X == nullptr)
    return DRV_STS_BAD_ARG;
  if (KeepSpare(Request_X.pShared_X, *pBuffer_X))
    return DRV_STS_SUCCESS;
  // This process's mapping of the file would keep its pages after the unlink.
  std::string Path = CommonBufferPath(Request_X.pNamespace_c, Request_X.Device_UL, pBuffer_X->Id_UL);
  SimFileMaps_NS::Forget(Path);
  ForgetKeptMaps(Path);
  unlink(Path.c_str());
  std::memset(pBuffer_X, 0, sizeof(*pBuffer_X));
  return DRV_STS_SUCCESS;
}

int CommonBuffer(SimRequest &Request_X) {
  auto *pParam_X = Record<IOCTL_COMMON_BUFFER_PARAM>(Request_X);
  if (pParam_X->Code_UL != IOCTL_COMMON_BUFFER)
    return DRV_STS_BAD_ARG;
  SimCommonBuffer *pBuffer_X = FindCommonBuffer(Request_X, pParam_X->Id_UL);
  if (pBuffer_X == nullptr)
    return DRV_STS_BAD_ARG;
  switch (pParam_X->Operation_UL) {
  case IOCTL_ALLOCATE_COMMON_BUFFER:
    std::memset(&pParam_X->Descr_X, 0, sizeof(pParam_X->Descr_X));
    pParam_X->Descr_X.Size_UL = pBuffer_X->Size_UL;
    pParam_X->Descr_X.BusAddress_ULL = pBuffer_X->BusAddress_ULL;
    pBuffer_X->Described_UL = 1;
    return DRV_STS_SUCCESS;
  case IOCTL_RELEASE_COMMON_BUFFER:
    pBuffer_X->Described_UL = 0;
    return DRV_STS_SUCCESS;
  default:
    return DRV_STS_BAD_ARG;
  }
}

int CommonBufferLink(SimRequest &Request_X) {
  auto *pParam_X = Record<IOCTL_LINK_COMMON_BUFFER_PARAM>(Request_X);
  SimCommonBuffer *pFirst_X = FindCommonBuffer(Request_X, pParam_X->FirstId_UL);
  SimCommonBuffer *pSecond_X = FindCommonBuffer(Request_X, pParam_X->SecondId_UL);
  if (pFirst_X == nullptr || pSecond_X == nullptr)
    return DRV_STS_BAD_ARG;
  pFirst_X->LinkedTo_UL = MakeDmaBufId(DMA_BUFFER_KIND_COMMON, pSecond_X->Id_UL);
  return DRV_STS_SUCCESS;
}

int PreallocInfo(SimRequest &Request_X) {
  auto *pParam_X = Record<IOCTL_GETPREALLOCINFO_COMMON_BUFFER_PARAM>(Request_X);
  if (pParam_X->Size_UL != sizeof(*pParam_X))
    return DRV_STS_BAD_ARG;
  // Pools are empty unless a test pre-allocated memory for them.
  std::memset(pParam_X, 0, sizeof(*pParam_X));
  pParam_X->Size_UL = sizeof(*pParam_X);
  std::memcpy(pParam_X->pPoolSize_UL, Request_X.pDevice_X->pPreallocPoolSize_UL, sizeof(pParam_X->pPoolSize_UL));
  return DRV_STS_SUCCESS;
}

// ---- User DMA buffers and flags ----------------------------------------------------

SimUserBuffer *FindUserBuffer(SimRequest &Request_X, uint32_t Number_UL) {
  return UserBufferByNumber(Request_X.pShared_X, Request_X.Device_UL, Number_UL);
}

// A driver pins the pages of a user buffer it registers, so they are
// present (and writable) before the first frame is written into them: the
// first frames of a stream then arrive as fast as the others. The contents
// stay as they are. Done before the state is locked (it takes a while for a
// large buffer, and needs nothing of the state).
//
// Under a hypervisor a page the guest has just made present may still have
// no host memory behind it, and the first write of each page then waits for
// the host as long as a whole frame takes to write: each page is read once,
// as pinning it for a device's DMA makes the host back it.
void PinUserMemory(uint64_t Address_ULL, uint32_t Length_UL) {
#if defined(MADV_POPULATE_WRITE)
  // Memory not mapped or not writable stays as it is, as on a kernel
  // without the advice: the frames written into it fault as they would.
  auto *pFirst_UB = reinterpret_cast<volatile const uint8_t *>(static_cast<uintptr_t>(Address_ULL));
  if (madvise(const_cast<uint8_t *>(pFirst_UB), Length_UL, MADV_POPULATE_WRITE) != 0)
    return;
  uint8_t Sum_UB = 0;
  for (uint32_t Offset_UL = 0; Offset_UL < Length_UL; Offset_UL += 4096)
    Sum_UB = static_cast<uint8_t>(Sum_UB + pFirst_UB[Offset_UL]);
  (void)Sum_UB;
#else
  (void)Address_ULL;
  (void)Length_UL;
#endif
}

int UserDmaBuffer(SimRequest &Request_X) {
  auto *pParam_X = Record<IOCTL_USER_DMA_BUFFER_PARAM>(Request_X);
  if (pParam_X->Size_UL != sizeof(*pParam_X))
    return DRV_STS_BAD_ARG;
  if (pParam_X->Operation_UL == USER_DMA_BUFFER_RELEASE) {
    SimUserBuffer *pBuffer_X = FindUserBuffer(Request_X, pParam_X->BufferNumber_UL);
    if (pBuffer_X == nullptr)
      return DRV_STS_BAD_ARG;
    std::memset(pBuffer_X, 0, sizeof(*pBuffer_X));
    return DRV_STS_SUCCESS;
  }
  if (pParam_X->Operation_UL != USER_DMA_BUFFER_REGISTER)
    return DRV_STS_BAD_ARG;
  uint64_t Alignment_ULL = pParam_X->Rdma_UL ? 0x10000 : 0x1000;
  if (pParam_X->Length_UL == 0 || pParam_X->Address_ULL == 0 || pParam_X->Address_ULL % Alignment_ULL != 0)
    return DRV_STS_BAD_ARG;
  // The next number that is free and whose table entry is free.
  for (uint32_t Try_UL = 0; Try_UL < 0xFFFF; Try_UL++) {
    uint32_t Number_UL = Request_X.pDevice_X->NextUserBufferNumber_UL;
    Request_X.pDevice_X->NextUserBufferNumber_UL = Number_UL % 0xFFFF + 1;
    SimUserBuffer &Buffer_X = Request_X.pShared_X->pUserBuffer_X[UserBufferSlot(Request_X.Device_UL, Number_UL)];
    if (Buffer_X.Used_UL)
      continue;
    std::memset(&Buffer_X, 0, sizeof(Buffer_X));
    Buffer_X.Used_UL = 1;
    Buffer_X.Device_UL = Request_X.Device_UL;
    Buffer_X.Number_UL = Number_UL;
    Buffer_X.Length_UL = pParam_X->Length_UL;
    Buffer_X.Rdma_UL = pParam_X->Rdma_UL;
    Buffer_X.Address_ULL = pParam_X->Address_ULL;
    Buffer_X.Owner_ULL = Request_X.pDescriptor_X->Serial_ULL;
    Buffer_X.OwnerPid_i = Request_X.pDescriptor_X->Pid_i;
    pParam_X->BufferNumber_UL = Number_UL;
    return DRV_STS_SUCCESS;
  }
  return DRV_STS_RESOURCE_NOT_AVAILABLE;
}

// The flags word of a DMA buffer by its identifier; null when unknown.
uint32_t *DmaBufferFlags(SimRequest &Request_X, uint32_t DmaBufId_UL, uint32_t **ppLinkedTo_UL) {
  uint32_t Number_UL = DmaBufId_UL & 0xFFFF;
  switch ((DmaBufId_UL >> 20) & 0xF) {
  case DMA_BUFFER_KIND_COMMON:
    if (SimCommonBuffer *pBuffer_X = FindCommonBuffer(Request_X, Number_UL)) {
      *ppLinkedTo_UL = &pBuffer_X->LinkedTo_UL;
      return &pBuffer_X->Flags_UL;
    }
    return nullptr;
  case DMA_BUFFER_KIND_USER:
    if (SimUserBuffer *pBuffer_X = FindUserBuffer(Request_X, Number_UL)) {
      *ppLinkedTo_UL = &pBuffer_X->LinkedTo_UL;
      return &pBuffer_X->Flags_UL;
    }
    return nullptr;
  default:
    return nullptr;
  }
}

int DmaFlags(SimRequest &Request_X) {
  auto *pParam_X = Record<IOCTL_DMA_BUFFER_FLAGS_PARAM>(Request_X);
  if (pParam_X->Size_UL != sizeof(*pParam_X))
    return DRV_STS_BAD_ARG;
  uint32_t *pLinkedTo_UL = nullptr;
  uint32_t *pFlags_UL = DmaBufferFlags(Request_X, pParam_X->DmaBufId_UL, &pLinkedTo_UL);
  if (pFlags_UL == nullptr)
    return DRV_STS_BAD_ARG;
  switch (pParam_X->Operation_UL) {
  case DMA_BUFFER_LINK: {
    // A buffer joins the end of the first buffer's chain, so that a set of
    // three or more buffers is walked in the order they were linked.
    uint32_t *pLink_UL = nullptr;
    if (DmaBufferFlags(Request_X, pParam_X->Flags_UL, &pLink_UL) == nullptr)
      return DRV_STS_BAD_ARG;
    for (uint32_t Step_UL = 0; *pLink_UL != 0 && *pLink_UL != pParam_X->DmaBufId_UL && Step_UL < BUFQ_DATA_TYPE_COUNT;
         ++Step_UL) {
      if (DmaBufferFlags(Request_X, *pLink_UL, &pLink_UL) == nullptr)
        break;
    }
    if (*pLink_UL != pParam_X->DmaBufId_UL && pLink_UL != pLinkedTo_UL) {
      *pLinkedTo_UL = 0;
      *pLink_UL = pParam_X->DmaBufId_UL;
    }
    return DRV_STS_SUCCESS;
  }
  case DMA_BUFFER_GET_FLAGS:
    break;
  case DMA_BUFFER_SET_FLAGS:
    *pFlags_UL |= pParam_X->Flags_UL;
    break;
  case DMA_BUFFER_CLR_FLAGS:
    *pFlags_UL &= ~pParam_X->Flags_UL;
    break;
  default:
    return DRV_STS_BAD_ARG;
  }
  pParam_X->Flags_UL = *pFlags_UL;
  return DRV_STS_SUCCESS;
}

// ---- Processes, identification and the rest ------------------------------------------

int ProcessId(SimRequest &Request_X) {
  auto *pParam_X = Record<IOCTL_PROCESS_ID_PARAM>(Request_X);
  if (pParam_X->Size_UL != sizeof(*pParam_X))
    return DRV_STS_BAD_ARG;
  uint32_t Operation_UL = pParam_X->Operation_UL;
  std::memset(pParam_X->pEntry_UL, 0, sizeof(pParam_X->pEntry_UL));
  if (Operation_UL == PROCESS_ID_OWN) {
    pParam_X->pEntry_UL[0] = static_cast<uint32_t>(getpid());
    return DRV_STS_SUCCESS;
  }
  if (Operation_UL != PROCESS_ID_LIST)
    return DRV_STS_BAD_ARG;
  PruneDeadProcesses(Request_X.pShared_X, Request_X.pNamespace_c);
  uint32_t Count_UL = 0;
  for (const SimDescriptor &Descriptor_X : Request_X.pShared_X->pDescriptor_X) {
    if (!Descriptor_X.Used_UL || Descriptor_X.Device_UL != Request_X.Device_UL)
      continue;
    uint32_t Pid_UL = static_cast<uint32_t>(Descriptor_X.Pid_i);
    bool Listed_B = false;
    for (uint32_t Index_UL = 0; Index_UL < Count_UL && !Listed_B; Index_UL++)
      Listed_B = pParam_X->pEntry_UL[Index_UL] == Pid_UL;
    if (!Listed_B && Count_UL < PROCESS_ID_ENTRIES)
      pParam_X->pEntry_UL[Count_UL++] = Pid_UL;
  }
  return DRV_STS_SUCCESS;
}

int KThread(SimRequest &Request_X) {
  auto *pParam_X = Record<IOCTL_KTHREAD_PARAM>(Request_X);
  if (pParam_X->Size_UL != sizeof(*pParam_X) || pParam_X->Thread_UL >= SIM_KTHREADS)
    return DRV_STS_BAD_ARG;
  SimKThread &Thread_X = Request_X.pDevice_X->pKThread_X[pParam_X->Thread_UL];
  switch (pParam_X->Operation_UL) {
  case KTHREAD_WAKEUP:
    Thread_X.Wakeups_UL++;
    Thread_X.LastValue_UL = pParam_X->Value_UL;
    return DRV_STS_SUCCESS;
  case KTHREAD_STOP:
    Thread_X.Stopped_UL = 1;
    return DRV_STS_SUCCESS;
  case KTHREAD_SET_PERIOD:
    Thread_X.Period_UL = pParam_X->Value_UL;
    return DRV_STS_SUCCESS;
  default:
    return DRV_STS_BAD_ARG;
  }
}

int ConfigSpace(SimRequest &Request_X, bool Write_B) {
  uint32_t *pWord_UL = Record<uint32_t>(Request_X);
  uint32_t Offset_UL = pWord_UL[0];
  if (Offset_UL >= SIM_CONFIG_SPACE_BYTES || (Offset_UL & 3) != 0)
    return DRV_STS_BAD_ARG;
  uint32_t &Value_UL = Request_X.pDevice_X->pConfigSpace_UL[Offset_UL / 4];
  if (Write_B)
    Value_UL = pWord_UL[1];
  else
    pWord_UL[0] = Value_UL;
  return DRV_STS_SUCCESS;
}

int Dispatch(SimRequest &Request_X, uint32_t Code_UL) {
  SimDevice &Device_X = *Request_X.pDevice_X;
  uint8_t *pRecord_UB = Request_X.pRecord_UB;
  switch (Code_UL) {
  case IOCTL_DRIVER_PROPERTY:
    return Property(Request_X);
  case IOCTL_REGISTER_ACCESS:
    return Register(Request_X);
  case IOCTL_SHADOW_REGISTER:
    return ShadowRegister(Request_X);
  case IOCTL_SHADOWREG_LIST:
    std::memcpy(pRecord_UB, Device_X.pShadowList_UL, sizeof(SHADOWREG_ADDR));
    return DRV_STS_SUCCESS;
  case IOCTL_EVENT:
    return Event(Request_X);
  case IOCTL_SET_DPC_INT_MASK:
    Device_X.DpcMask_ULL |= *Record<uint64_t>(Request_X);
    return DRV_STS_SUCCESS;
  case IOCTL_CLR_DPC_INT_MASK:
    Device_X.DpcMask_ULL &= ~*Record<uint64_t>(Request_X);
    return DRV_STS_SUCCESS;
  case IOCTL_GET_INT_SRC:
    // Reading the source word acknowledges it.
    *Record<uint64_t>(Request_X) = Device_X.IntSrc_ULL;
    Device_X.IntSrc_ULL = 0;
    return DRV_STS_SUCCESS;
  case IOCTL_SET_DBG_MASK: {
    auto *pParam_X = Record<IOCTL_SET_DBG_MASK_PARAM>(Request_X);
    if (pParam_X->Size_UL != sizeof(*pParam_X))
      return DRV_STS_BAD_ARG;
    Device_X.DbgMaskA_UL = pParam_X->A_UL;
    Device_X.DbgMaskB_UL = pParam_X->B_UL;
    return DRV_STS_SUCCESS;
  }
  case IOCTL_PROCESS_ID:
    return ProcessId(Request_X);
  case IOCTL_COMMON_BUFFER:
    return CommonBuffer(Request_X);
  case IOCTL_COMMON_BUFFER_CREATE:
    return CommonBufferCreate(Request_X);
  case IOCTL_COMMON_BUFFER_FREE:
    return CommonBufferFree(Request_X);
  case IOCTL_COMMON_BUFFER_LINK:
    return CommonBufferLink(Request_X);
  case IOCTL_GETPREALLOCINFO_COMMON_BUFFER:
    return PreallocInfo(Request_X);
  case IOCTL_USER_DMA_BUFFER:
    return UserDmaBuffer(Request_X);
  case IOCTL_DMA_BUFFER_FLAGS:
    return DmaFlags(Request_X);
  case IOCTL_KTHREAD:
    return KThread(Request_X);
  case IOCTL_ACKNOWLEDGE_WAKEUP:
    Device_X.Awakening_UL = 0;
    return DRV_STS_SUCCESS;
  case IOCTL_PCIE_ID_TABLE: {
    auto *pParam_X = Record<IOCTL_PCIE_ID_TABLE_PARAM>(Request_X);
    pParam_X->Count_UB = Device_X.PcieCount_UB;
    std::memcpy(pParam_X->pBytes_UB, Device_X.pPcieBytes_UB, PCIE_ID_BYTES);
    return DRV_STS_SUCCESS;
  }
  case IOCTL_CONFIG_SPACE_READ:
    return ConfigSpace(Request_X, false);
  case IOCTL_CONFIG_SPACE_WRITE:
    return ConfigSpace(Request_X, true);
  case IOCTL_DRIVER_VERSION:
    std::memcpy(pRecord_UB, Device_X.pVersionText_c, DRIVER_VERSION_TEXT_SIZE);
    pRecord_UB[DRIVER_VERSION_TEXT_SIZE - 1] = 0;
    return DRV_STS_SUCCESS;
  case IOCTL_CLOCK_RECONSTRUCTION_PARAMETERS: {
    auto *pParam_X = Record<IOCTL_CLOCK_RECONSTRUCTION_PARAM>(Request_X);
    Device_X.ClockSlope_ULL = pParam_X->Slope_ULL;
    Device_X.ClockOffset_LL = pParam_X->Offset_LL;
    return DRV_STS_SUCCESS;
  }
  case IOCTL_GET_INTERRUPT_INFORMATION:
    return SimClock_NS::InterruptInformation(Request_X.pShared_X, Request_X.Device_UL, pRecord_UB);
  case IOCTL_SET_DELAYED_START_TIME:
    return SimClock_NS::DelayedStartTime(Request_X.pShared_X, Request_X.Device_UL, pRecord_UB);
  case IOCTL_MAILBOX: {
    const SimModels_NS::SimModel *pModel_X = SimModels_NS::FindModel(Device_X.pDriverName_c);
    auto *pMailbox_X = reinterpret_cast<BoardProtocol_NS::MAILBOX_RECORD *>(pRecord_UB);
    int ModelResult_i = 0;
    if (pModel_X != nullptr && pModel_X->Mailbox != nullptr && pMailbox_X->Size_UL == sizeof(*pMailbox_X) &&
        pModel_X->Mailbox(Request_X.pShared_X, Request_X.pNamespace_c, Request_X.Device_UL, *pMailbox_X,
                          &ModelResult_i))
      return ModelResult_i;
  }
    return SimBoardModels_NS::Mailbox(Request_X.pNamespace_c, Request_X.Device_UL, pRecord_UB, Device_X.pDriverName_c,
                                      &Device_X);
  case IOCTL_BRAM_STATUS:
    return SimBoardModels_NS::BramStatus(Request_X.pNamespace_c, Request_X.Device_UL, pRecord_UB);
  case IOCTL_NOR_FLASH:
    return SimBoardModels_NS::NorFlash(Request_X.pNamespace_c, Request_X.Device_UL, pRecord_UB);
  case IOCTL_FW_PROM:
    return SimBoardModels_NS::FwProm(Request_X.pNamespace_c, Request_X.Device_UL, pRecord_UB, *Request_X.pDevice_X);
  case IOCTL_ARM_COMMAND: {
    // The board model answers its own commands; the ARM's common ones follow.
    auto *pArm_X = reinterpret_cast<BoardProtocol_NS::ARM_COMMAND_RECORD *>(pRecord_UB);
    const SimModels_NS::SimModel *pModel_X = SimModels_NS::FindModel(Request_X.pDevice_X->pDriverName_c);
    int ModelResult_i = 0;
    if (pModel_X != nullptr && pArm_X->Size_UL == sizeof(*pArm_X) &&
        pModel_X->ArmCommand(*Request_X.pDevice_X, *pArm_X, &ModelResult_i))
      return ModelResult_i;
  }
    return SimBoardModels_NS::ArmCommand(Request_X.pNamespace_c, Request_X.Device_UL, pRecord_UB);
  case IOCTL_IP_MAILBOX: {
    auto *pRecord_X = reinterpret_cast<BoardProtocol_NS::ARM_COMMAND_RECORD *>(pRecord_UB);
    const SimModels_NS::SimModel *pModel_X = SimModels_NS::FindModel(Device_X.pDriverName_c);
    int ModelResult_i = 0;
    if (pModel_X != nullptr && pModel_X->Microblaze != nullptr && pRecord_X->Size_UL == sizeof(*pRecord_X) &&
        pModel_X->Microblaze(Request_X.pShared_X, Request_X.pNamespace_c, Request_X.Device_UL, *pRecord_X,
                             &ModelResult_i))
      return ModelResult_i;
    return DRV_STS_NOT_IMPLEMENTED_YET;
  }
  case IOCTL_IP_MAILBOX_MBX: {
    auto *pMailbox_X = reinterpret_cast<BoardProtocol_NS::MAILBOX_RECORD *>(pRecord_UB);
    const SimModels_NS::SimModel *pModel_X = SimModels_NS::FindModel(Device_X.pDriverName_c);
    int ModelResult_i = 0;
    if (pModel_X != nullptr && pModel_X->IpMailbox != nullptr && pMailbox_X->Size_UL == sizeof(*pMailbox_X) &&
        pModel_X->IpMailbox(Request_X.pShared_X, Request_X.pNamespace_c, Request_X.Device_UL, *pMailbox_X,
                            &ModelResult_i))
      return ModelResult_i;
    return DRV_STS_NOT_IMPLEMENTED_YET;
  }
  default:
    if (SimStream_NS::IsStreamRequest(Code_UL)) {
      int Result_i = SimStream_NS::StreamRequest(
          {Request_X.pShared_X, Request_X.pNamespace_c, Request_X.Device_UL, Request_X.pDescriptor_X->Serial_ULL},
          Code_UL, pRecord_UB);
      if (Code_UL == IOCTL_ADD_DMA_REQUEST && Result_i == DRV_STS_SUCCESS) {
        const DMA_REQUEST_USER &Dma_X = reinterpret_cast<IOCTL_ADD_DMA_REQUEST_PARAM *>(pRecord_UB)->Request_X;
        SimPcieLink_NS::OccupyLink(Request_X.pShared_X, Request_X.pLock_X, Request_X.Device_UL, Dma_X.BufferSize_UL,
                                   Dma_X.EventHandle_ULL != 0);
      }
      return Result_i;
    }
    // The other board-specific requests belong to the platform models.
    return DRV_STS_NOT_IMPLEMENTED_YET;
  }
}

// The locked descriptor of a handle; null when it was released meanwhile.
SimDescriptor *LockedDescriptor(SimShared *pShared_X, const SimHandle &Handle_X) {
  if (Handle_X.Descriptor_UL >= SIM_MAX_DESCRIPTORS)
    return nullptr;
  SimDescriptor &Descriptor_X = pShared_X->pDescriptor_X[Handle_X.Descriptor_UL];
  if (!Descriptor_X.Used_UL || Descriptor_X.Serial_ULL != Handle_X.Serial_ULL ||
      Descriptor_X.Device_UL >= pShared_X->DeviceCount_UL)
    return nullptr;
  return &Descriptor_X;
}

// The receive queues of this process whose captured frames a request writes
// before it is answered: the queue it names, none for the event requests
// (a wait writes those of its event itself), every one for the others.
SimStream_NS::SimWriteScope RequestWriteScope(uint32_t Code_UL, const uint8_t *pRecord_UB) {
  uint32_t Handle_UL = 0;
  std::memcpy(&Handle_UL, pRecord_UB, sizeof(Handle_UL));
  switch (Code_UL) {
  case IOCTL_BUFFER_QUEUE_RX_POP:
  case IOCTL_BUFFER_QUEUE_RX_PUSH:
  case IOCTL_BUFFER_QUEUE_TX_POP:
  case IOCTL_BUFFER_QUEUE_TX_PUSH:
  case IOCTL_BUFFER_QUEUE_GET_STATUS:
  case IOCTL_BUFFER_QUEUE_SET_DISABLE:
  case IOCTL_BUFFER_QUEUE_SET_USER_DATA:
  case IOCTL_BUFFER_QUEUE_CLOSE:
    return {SimStream_NS::SIM_WRITE_QUEUE, Handle_UL};
  case IOCTL_EVENT:
    return {SimStream_NS::SIM_WRITE_NONE, 0};
  default:
    return {SimStream_NS::SIM_WRITE_ALL, 0};
  }
}

// Requests after which a buffer a frame is written into may be gone.
bool ReleasesBuffers(uint32_t Code_UL) {
  return Code_UL == IOCTL_BUFFER_QUEUE_CLOSE || Code_UL == IOCTL_COMMON_BUFFER_FREE ||
         Code_UL == IOCTL_USER_DMA_BUFFER;
}

// The errno of a device state, or 0. The wake-up acknowledge passes.
int DeviceStateErrno(const SimDevice &Device_X, uint32_t Code_UL) {
  if (Device_X.Removed_UL)
    return ENODEV;
  if (Device_X.Awakening_UL && Code_UL != IOCTL_ACKNOWLEDGE_WAKEUP)
    return ECONNRESET;
  if (Device_X.LowPower_UL)
    return EBUSY;
  return 0;
}

} // namespace

bool ParseNodePath(const char *pPath_c, const char **ppDriverName_c, uint32_t *pNode_UL) {
  if (pPath_c == nullptr || std::strncmp(pPath_c, "/dev/", 5) != 0)
    return false;
  const char *pName_c = pPath_c + 5;
  for (size_t Index_sz = 0; Index_sz < SimBoardSet_NS::DriverCount(); Index_sz++) {
    const char *pDriver_c = SimBoardSet_NS::DriverAt(Index_sz).pName_c;
    size_t Length_sz = std::strlen(pDriver_c);
    if (std::strncmp(pName_c, pDriver_c, Length_sz) != 0)
      continue;
    const char *pNumber_c = pName_c + Length_sz;
    if (*pNumber_c < '0' || *pNumber_c > '9')
      continue;
    uint32_t Node_UL = 0;
    for (; *pNumber_c >= '0' && *pNumber_c <= '9'; pNumber_c++) {
      Node_UL = Node_UL * 10 + static_cast<uint32_t>(*pNumber_c - '0');
      if (Node_UL > 1000000)
        return false;
    }
    if (*pNumber_c != '\0')
      continue;
    *ppDriverName_c = pDriver_c;
    *pNode_UL = Node_UL;
    return true;
  }
  return false;
}

int OpenDevice(const char *pDriverName_c, uint32_t Node_UL, bool CloseOnExec_B, SimHandle *pHandle_X) {
  const char *pNamespace_c = CurrentNamespace();
  SimMapping Mapping_X;
  if (!AttachState(pNamespace_c, &Mapping_X))
    return -ENOENT;
  SimShared *pShared_X = Mapping_X.pShared_X;
  SimLock Lock_X(pShared_X);
  if (!Lock_X.Held())
    return -ETIMEDOUT;
  uint32_t Device_UL = FindDevice(pShared_X, pDriverName_c, Node_UL);
  AppendLog(pShared_X, Device_UL, SIM_REQUEST_OPEN, &Node_UL, sizeof(Node_UL));
  if (Device_UL == SIM_NO_DEVICE)
    return -ENOENT;
  if (pShared_X->pDevice_X[Device_UL].Removed_UL)
    return -ENODEV;
  int Fault_i = TakeFault(pShared_X, Device_UL, SIM_REQUEST_OPEN);
  if (Fault_i != 0)
    return Fault_i > 0 ? -Fault_i : -EIO;
  PruneDeadProcesses(pShared_X, pNamespace_c);
  for (uint32_t Slot_UL = 0; Slot_UL < SIM_MAX_DESCRIPTORS; Slot_UL++) {
    SimDescriptor &Descriptor_X = pShared_X->pDescriptor_X[Slot_UL];
    if (Descriptor_X.Used_UL)
      continue;
    int File_i = memfd_create("zephrinhd-sim", CloseOnExec_B ? MFD_CLOEXEC : 0);
    if (File_i == -1)
      return -errno;
    Descriptor_X.Used_UL = 1;
    Descriptor_X.Pid_i = SimState_NS::ProcessId();
    Descriptor_X.File_i = File_i;
    Descriptor_X.Device_UL = Device_UL;
    Descriptor_X.Serial_ULL = pShared_X->NextSerial_ULL++;
    pHandle_X->Slot_i = Mapping_X.Slot_i;
    pHandle_X->Descriptor_UL = Slot_UL;
    pHandle_X->Serial_ULL = Descriptor_X.Serial_ULL;
    SlotAddRef(Mapping_X.Slot_i);
    return File_i;
  }
  return -EMFILE;
}

void CloseDevice(const SimHandle &Handle_X) {
  SimShared *pShared_X = SlotState(Handle_X.Slot_i);
  if (pShared_X == nullptr)
    return;
  {
    // A close cannot fail: it waits for the lock, however long a stopped
    // process keeps it.
    SimLock Lock_X(pShared_X, SIM_LOCK_UNBOUNDED);
    SimDescriptor *pDescriptor_X = LockedDescriptor(pShared_X, Handle_X);
    // A child that inherited the descriptor closes only its own copy.
    if (pDescriptor_X != nullptr && pDescriptor_X->Pid_i == SimState_NS::ProcessId()) {
      // Frames still written into the descriptor's buffers end first.
      SimStream_NS::WaitFrameWrites(pShared_X, Lock_X, pDescriptor_X->Device_UL);
      if (LockedDescriptor(pShared_X, Handle_X) != nullptr)
        ReleaseDescriptor(pShared_X, SlotNamespace(Handle_X.Slot_i), Handle_X.Descriptor_UL);
    }
  }
  SlotRelease(Handle_X.Slot_i);
}

int Ioctl(const SimHandle &Handle_X, uint32_t Code_UL, void *pArg) {
  SimShared *pShared_X = SlotState(Handle_X.Slot_i);
  const DRV_REQUEST_INFO *pInfo_X = FindDrvRequest(Code_UL);
  if (pShared_X == nullptr)
    return -EBADF;
  if (pInfo_X == nullptr)
    return -ENOTTY;
  uint32_t Bytes_UL = pInfo_X->BytesSent_UL > pInfo_X->BytesReturned_UL ? pInfo_X->BytesSent_UL
                                                                       : pInfo_X->BytesReturned_UL;
  if (Bytes_UL != 0 && pArg == nullptr)
    return -EFAULT;
  if (Bytes_UL > MAX_RECORD_BYTES)
    return -EINVAL;
  // The record lives on the stack: a request allocates nothing.
  alignas(16) uint8_t pRecord_UB[MAX_RECORD_BYTES + 8];
  std::memset(pRecord_UB, 0, Bytes_UL + 8);
  if (pInfo_X->BytesSent_UL != 0)
    std::memcpy(pRecord_UB, pArg, pInfo_X->BytesSent_UL);
  if (Code_UL == IOCTL_USER_DMA_BUFFER) {
    const auto *pBuffer_X = reinterpret_cast<const IOCTL_USER_DMA_BUFFER_PARAM *>(pRecord_UB);
    if (pBuffer_X->Size_UL == sizeof(*pBuffer_X) && pBuffer_X->Operation_UL == USER_DMA_BUFFER_REGISTER &&
        pBuffer_X->Address_ULL != 0 && pBuffer_X->Address_ULL % 0x1000 == 0)
      PinUserMemory(pBuffer_X->Address_ULL, pBuffer_X->Length_UL);
  }

  // A process stopped while it holds the lock fails the request once it is
  // seen stopped (SimLock): the library reports an I/O error ("ioctl failed
  // (errno=110)"), where EBUSY would read as a board in low power.
  SimLock Lock_X(pShared_X);
  if (!Lock_X.Held())
    return -ETIMEDOUT;
  SimDescriptor *pDescriptor_X = LockedDescriptor(pShared_X, Handle_X);
  if (pDescriptor_X == nullptr)
    return -EBADF;
  uint32_t Device_UL = pDescriptor_X->Device_UL;
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  AppendLog(pShared_X, Device_UL, Code_UL, pRecord_UB, pInfo_X->BytesSent_UL);
  if (int Errno_i = DeviceStateErrno(Device_X, Code_UL))
    return -Errno_i;
  // An injected errno comes back negated, an injected driver status positive.
  if (int Fault_i = TakeFault(pShared_X, Device_UL, Code_UL))
    return -Fault_i;
  // Frames that fell due are booked here; the pictures this process owes
  // are written with the lock left, then the request sees the state anew.
  ProcessClock(pShared_X, false);
  SimStream_NS::MoveFrames(pShared_X, Lock_X, RequestWriteScope(Code_UL, pRecord_UB));
  SimStream_NS::WriteCapturedFrames(pShared_X, Lock_X, RequestWriteScope(Code_UL, pRecord_UB));
  if (ReleasesBuffers(Code_UL) && Lock_X.Held())
    SimStream_NS::WaitFrameWrites(pShared_X, Lock_X, Device_UL);
  if (Code_UL == IOCTL_BUFFER_QUEUE_RX_POP) {
    while (Lock_X.Held() && SimStream_NS::WaitOldestWritten(pShared_X, Lock_X,
                                                            *reinterpret_cast<uint32_t *>(pRecord_UB),
                                                            Handle_X.Serial_ULL))
      SimStream_NS::WriteCapturedFrames(pShared_X, Lock_X, RequestWriteScope(Code_UL, pRecord_UB));
  }
  // Lost only to a process stopped while it held the lock.
  if (!Lock_X.Held())
    return -ETIMEDOUT;
  pDescriptor_X = LockedDescriptor(pShared_X, Handle_X);
  if (pDescriptor_X == nullptr)
    return -EBADF;
  if (Device_X.Removed_UL)
    return -ENODEV;
  SimRequest Request_X = {pShared_X, &Lock_X, SlotNamespace(Handle_X.Slot_i), pDescriptor_X, &Device_X,
                          Device_UL, pRecord_UB};
  int Result_i = Dispatch(Request_X, Code_UL);
  if (Result_i == 0 && pInfo_X->BytesReturned_UL != 0)
    std::memcpy(pArg, pRecord_UB, pInfo_X->BytesReturned_UL);
  // A set pushed for a transmitter is copied to the board before the
  // request returns, with the lock left.
  if (Lock_X.Held() && Code_UL == IOCTL_BUFFER_QUEUE_TX_PUSH && Result_i == DRV_STS_SUCCESS)
    SimStream_NS::MoveFrames(pShared_X, Lock_X, RequestWriteScope(Code_UL, pRecord_UB));
  // A transmit queue's on-board frames are made before its first frame.
  if (Lock_X.Held() && Code_UL == IOCTL_BUFFER_QUEUE_OPEN && Result_i == DRV_STS_SUCCESS)
    SimStream_NS::TouchOnBoard(pShared_X, Lock_X, *reinterpret_cast<uint32_t *>(pRecord_UB));
  // A wait (of an event, of the PCIe link) ended by a stopped holder of the
  // lock.
  if (!Lock_X.Held())
    return Result_i;
  // A request that removed its device (a power cut during an upgrade) ends
  // every wait on it.
  if (Device_X.Removed_UL)
    WakeDevice(pShared_X, Device_UL);
  if (Code_UL == IOCTL_COMMON_BUFFER_CREATE && Result_i == DRV_STS_SUCCESS) {
    if (const SimCommonBuffer *pBuffer_X = FindCommonBuffer(Request_X, *Record<uint32_t>(Request_X))) {
      const SimCommonBuffer Buffer_X = *pBuffer_X;
      bool RealClock_B = pShared_X->RealClock_UL != 0;
      Lock_X.Unlock();
      TouchCommonBuffer(Request_X.pNamespace_c, Buffer_X, RealClock_B);
    }
  }
  return Result_i;
}

bool KeepUnmapped(void *pAddress, size_t Length_sz) {
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer's runtime unmaps files of its own while it holds its
  // internal locks, and takes those locks inside every lock a thread takes:
  // an unmapping waiting here for the kept mappings' lock could wait for a
  // thread that waits for it. Under it no mapping is kept.
  (void)pAddress;
  (void)Length_sz;
  return false;
#endif
  bool Unmap_B = false;
  {
    std::lock_guard<std::mutex> Guard_X(GL_KeptMapLock);
    SimKeptMap *pFound_X = nullptr;
    uint64_t Unused_ULL = 0;
    for (SimKeptMap &Kept_X : GL_pKeptMap_X) {
      if (Kept_X.pData == pAddress && Kept_X.Bytes_sz == Length_sz && Kept_X.InUse_B)
        pFound_X = &Kept_X;
      else if (Kept_X.pData != nullptr && !Kept_X.InUse_B)
        Unused_ULL += Kept_X.Bytes_sz;
    }
    if (pFound_X == nullptr)
      return false;
    Unmap_B = Unused_ULL + Length_sz > KEPT_MAP_BYTES;
    if (Unmap_B) {
      *pFound_X = SimKeptMap{};
    } else {
      pFound_X->InUse_B = false;
#if defined(__SANITIZE_ADDRESS__)
      // Gone for the program as after a real munmap: under AddressSanitizer
      // a touch of it is reported (the next mapping of the file clears the
      // mark), so keeping the mapping hides no use of a freed buffer there.
      __asan_poison_memory_region(pAddress, Length_sz);
#endif
    }
    CountKeptMaps();
  }
  if (Unmap_B)
    RealUnmap(pAddress, Length_sz);
  return true;
}

void *Mmap(const SimHandle &Handle_X, void *pAddress, size_t Length_sz, int Prot_i, int Flags_i,
           off_t Offset, int *pErrno_i) {
  SimShared *pShared_X = SlotState(Handle_X.Slot_i);
  if (pShared_X == nullptr) {
    *pErrno_i = EBADF;
    return MAP_FAILED;
  }
  std::string Path;
  {
    SimLock Lock_X(pShared_X);
    if (!Lock_X.Held()) {
      *pErrno_i = ETIMEDOUT;
      return MAP_FAILED;
    }
    SimDescriptor *pDescriptor_X = LockedDescriptor(pShared_X, Handle_X);
    if (pDescriptor_X == nullptr) {
      *pErrno_i = EBADF;
      return MAP_FAILED;
    }
    uint32_t Device_UL = pDescriptor_X->Device_UL;
    uint64_t pWord_ULL[2] = {static_cast<uint64_t>(Offset), Length_sz};
    AppendLog(pShared_X, Device_UL, SIM_REQUEST_MMAP, pWord_ULL, sizeof(pWord_ULL));
    if (pShared_X->pDevice_X[Device_UL].Removed_UL) {
      *pErrno_i = ENODEV;
      return MAP_FAILED;
    }
    if (int Fault_i = TakeFault(pShared_X, Device_UL, SIM_REQUEST_MMAP)) {
      *pErrno_i = Fault_i > 0 ? Fault_i : EIO;
      return MAP_FAILED;
    }
    uint64_t PageSize_ULL = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    uint64_t Page_ULL = static_cast<uint64_t>(Offset) / PageSize_ULL;
    if (Offset < 0 || static_cast<uint64_t>(Offset) % PageSize_ULL != 0 || (Page_ULL & ~0x1FFFull) != 0x0 ||
        (Page_ULL & 0x1000) == 0 || (Flags_i & MAP_SHARED) == 0 || Length_sz == 0) {
      *pErrno_i = EINVAL;
      return MAP_FAILED;
    }
    uint32_t Id_UL = static_cast<uint32_t>(Page_ULL & 0xFFF);
    const SimCommonBuffer *pFound_X = nullptr;
    for (const SimCommonBuffer &Buffer_X : pShared_X->pCommonBuffer_X) {
      if (Buffer_X.Used_UL && Buffer_X.Device_UL == Device_UL && (Buffer_X.Id_UL & 0xFFF) == Id_UL)
        pFound_X = &Buffer_X;
    }
    if (pFound_X == nullptr) {
      *pErrno_i = ENXIO;
      return MAP_FAILED;
    }
    uint64_t Limit_ULL = (pFound_X->Size_UL + PageSize_ULL - 1) / PageSize_ULL * PageSize_ULL;
    if (Length_sz > Limit_ULL) {
      *pErrno_i = EINVAL;
      return MAP_FAILED;
    }
    Path = CommonBufferPath(SlotNamespace(Handle_X.Slot_i), Device_UL, pFound_X->Id_UL);
  }
  int File_i = SimLibc_NS::Open(Path.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (File_i == -1) {
    *pErrno_i = ENXIO;
    return MAP_FAILED;
  }
  // Only a plain mapping (anywhere, shared, read and write) is kept.
  struct stat Stat_X;
  bool Keep_B = KEEP_MAPPINGS && pAddress == nullptr && Flags_i == MAP_SHARED &&
                Prot_i == (PROT_READ | PROT_WRITE) && fstat(File_i, &Stat_X) == 0;
  void *pMap = MAP_FAILED;
  if (Keep_B) {
    std::lock_guard<std::mutex> Guard_X(GL_KeptMapLock);
    for (SimKeptMap &Kept_X : GL_pKeptMap_X) {
      if (Kept_X.pData != nullptr && !Kept_X.InUse_B && Kept_X.Bytes_sz == Length_sz &&
          Kept_X.Dev_ULL == Stat_X.st_dev && Kept_X.Inode_ULL == Stat_X.st_ino) {
        Kept_X.InUse_B = true;
        pMap = Kept_X.pData;
        break;
      }
    }
  }
  if (pMap == MAP_FAILED) {
    pMap = SimLibc_NS::Mmap(pAddress, Length_sz, Prot_i, Flags_i, File_i, 0);
    *pErrno_i = errno;
    // A driver maps its DMA memory whole: no page of it faults when first
    // written.
    if (pMap != MAP_FAILED && (Prot_i & PROT_WRITE) != 0)
      SimFileMaps_NS::PopulateWritable(pMap, Length_sz);
    if (pMap != MAP_FAILED && Keep_B) {
      std::lock_guard<std::mutex> Guard_X(GL_KeptMapLock);
      for (SimKeptMap &Kept_X : GL_pKeptMap_X) {
        if (Kept_X.pData == nullptr) {
          Kept_X = SimKeptMap{pMap, Length_sz, static_cast<uint64_t>(Stat_X.st_dev),
                              static_cast<uint64_t>(Stat_X.st_ino), true};
          break;
        }
      }
      CountKeptMaps();
    }
  }
  SimLibc_NS::Close(File_i);
#if defined(__SANITIZE_ADDRESS__)
  // The C library's own mmap passes AddressSanitizer by: pages that held a
  // freed heap block may come back still marked as freed.
  if (pMap != MAP_FAILED)
    __asan_unpoison_memory_region(pMap, Length_sz);
#endif
  return pMap;
}

ssize_t Write(const SimHandle &Handle_X, const void *pData, size_t Bytes_sz) {
  SimShared *pShared_X = SlotState(Handle_X.Slot_i);
  if (pShared_X == nullptr)
    return -EBADF;
  SimLock Lock_X(pShared_X);
  if (!Lock_X.Held())
    return -ETIMEDOUT;
  SimDescriptor *pDescriptor_X = LockedDescriptor(pShared_X, Handle_X);
  if (pDescriptor_X == nullptr)
    return -EBADF;
  uint32_t Device_UL = pDescriptor_X->Device_UL;
  AppendLog(pShared_X, Device_UL, SIM_REQUEST_WRITE, pData,
            static_cast<uint32_t>(Bytes_sz < 16 ? Bytes_sz : 16));
  if (pShared_X->pDevice_X[Device_UL].Removed_UL)
    return -ENODEV;
  if (int Fault_i = TakeFault(pShared_X, Device_UL, SIM_REQUEST_WRITE))
    return Fault_i > 0 ? -Fault_i : -EIO;
  pShared_X->pDevice_X[Device_UL].BytesWritten_ULL += Bytes_sz;
  return static_cast<ssize_t>(Bytes_sz);
}

} // namespace SimDriver_NS
