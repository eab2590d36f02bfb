#include "sim/core/SimBufferQueue.h"
#include "sim/models/SimModels.h"
#include "sim/models/SimDvLink.h"

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/core/SimBoardModels.h"
#include "sim/core/SimBoardStore.h"
#include "sim/core/SimClock.h"
#include "sim/core/SimFileMaps.h"
#include "sim/core/SimLibc.h"
#include "sim/core/SimSpinGuard.h"
#include "sim/core/SimStreamState.h"
#include "sim/core/SimVbiLines.h"
#include "sim/core/SimVideoStd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <cstdio>
#include <optional>
#include <vector>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

using namespace SkelDrvProtocol_NS;
using namespace SimState_NS;
using SimFileMaps_NS::CSimMappedFile;

namespace SimStream_NS {

namespace {

// Catch-up limit: frames further behind are counted, not processed one by one.
constexpr uint64_t MAX_CATCH_UP_FRAMES = 100000;

// ---- Memory of this process ----------------------------------------------------------

// Paths of the namespace's data files, formatted without allocation.
struct SimPath {
  char pText_c[SIM_PATH_BYTES];
};

SimPath OnBoardPath(const SimShared *pShared_X, uint32_t Device_UL, uint32_t Handle_UL) {
  SimPath Path_X;
  std::snprintf(Path_X.pText_c, sizeof(Path_X.pText_c), "%s%s.ob%u.%u", SIM_STATE_PATH_PREFIX,
                pShared_X->Stream_X.pNamespace_c, Device_UL, Handle_UL);
  return Path_X;
}

// ---- Spare on-board files ----
// A closed transmit channel's on-board file is kept by the process that
// closed it (renamed, ".spare" added) and given, cleared, to the next
// transmit channel of the same size this process opens in the same state:
// its pages and this process's mapping of them stay made, where a new file
// costs a page fault and a first write through the mapping for each page a
// frame uses. A channel sees what a new file holds: zeros.
constexpr int SPARE_ONBOARD_FILES = 8;
constexpr uint64_t SPARE_ONBOARD_BYTES = 256ull << 20;

// Plain zero-initialised data: no constructor or destructor runs for it.
struct SimSpareFile {
  char pPath_c[SIM_PATH_BYTES];
  uint64_t Bytes_ULL; // 0: entry free
  uint64_t LastUse_ULL;
};
SimSpareFile GL_pSpareOnBoard_X[SPARE_ONBOARD_FILES];
uint64_t GL_SpareOnBoardUses_ULL;
std::atomic_flag GL_SpareOnBoardLock_X = ATOMIC_FLAG_INIT;

void DropSpareOnBoard(SimSpareFile &Spare_X) {
  SimFileMaps_NS::Forget(Spare_X.pPath_c);
  unlink(Spare_X.pPath_c);
  std::memset(&Spare_X, 0, sizeof(Spare_X));
}

// Renames a closed channel's on-board file into a spare; false when it is
// not kept (too large, or the file is gone).
bool KeepSpareOnBoard(const char *pPath_c, uint64_t Bytes_ULL) {
  SimPath Spare_X;
  if (Bytes_ULL == 0 || Bytes_ULL > SPARE_ONBOARD_BYTES ||
      std::snprintf(Spare_X.pText_c, sizeof(Spare_X.pText_c), "%s.spare", pPath_c) >=
          static_cast<int>(sizeof(Spare_X.pText_c)))
    return false;
  SimState_NS::CSimSpinGuard Guard_X(GL_SpareOnBoardLock_X);
  // Room: the spare of the same name (a handle used again) is replaced, then
  // the ones unused the longest go.
  for (SimSpareFile &Entry_X : GL_pSpareOnBoard_X) {
    if (Entry_X.Bytes_ULL != 0 && std::strcmp(Entry_X.pPath_c, Spare_X.pText_c) == 0)
      DropSpareOnBoard(Entry_X);
  }
  for (;;) {
    uint64_t Total_ULL = Bytes_ULL;
    SimSpareFile *pFree_X = nullptr, *pOldest_X = nullptr;
    for (SimSpareFile &Entry_X : GL_pSpareOnBoard_X) {
      Total_ULL += Entry_X.Bytes_ULL;
      if (Entry_X.Bytes_ULL == 0)
        pFree_X = &Entry_X;
      else if (pOldest_X == nullptr || Entry_X.LastUse_ULL < pOldest_X->LastUse_ULL)
        pOldest_X = &Entry_X;
    }
    if (pFree_X != nullptr && Total_ULL <= SPARE_ONBOARD_BYTES) {
      if (rename(pPath_c, Spare_X.pText_c) != 0)
        return false;
      SimFileMaps_NS::Rename(pPath_c, Spare_X.pText_c, 0);
      std::memcpy(pFree_X->pPath_c, Spare_X.pText_c, sizeof(pFree_X->pPath_c));
      pFree_X->Bytes_ULL = Bytes_ULL;
      pFree_X->LastUse_ULL = ++GL_SpareOnBoardUses_ULL;
      return true;
    }
    if (pOldest_X == nullptr)
      return false;
    DropSpareOnBoard(*pOldest_X);
  }
}

// Gives a spare of the state (its files start with pState_c) and of the size
// the name pPath_c, cleared; false when there is none. On the real clock
// (Populate_B) it is cleared through this process's mapping, every page kept
// present; on the virtual clock its pages are given back to the system, as
// a new file's are not there until a frame uses them.
bool TakeSpareOnBoard(const char *pState_c, const char *pPath_c, uint64_t Bytes_ULL, bool Populate_B) {
  size_t StateBytes_sz = std::strlen(pState_c);
  {
    SimState_NS::CSimSpinGuard Guard_X(GL_SpareOnBoardLock_X);
    SimSpareFile *pFound_X = nullptr;
    for (SimSpareFile &Entry_X : GL_pSpareOnBoard_X) {
      if (Entry_X.Bytes_ULL == Bytes_ULL && std::strncmp(Entry_X.pPath_c, pState_c, StateBytes_sz) == 0)
        pFound_X = &Entry_X;
    }
    if (pFound_X == nullptr)
      return false;
    bool Renamed_B = rename(pFound_X->pPath_c, pPath_c) == 0;
    if (Renamed_B) {
      SimFileMaps_NS::Rename(pFound_X->pPath_c, pPath_c, 0);
      std::memset(pFound_X, 0, sizeof(*pFound_X));
    } else {
      DropSpareOnBoard(*pFound_X);
      return false;
    }
  }
  if (!Populate_B) {
    int File_i = SimLibc_NS::Open(pPath_c, O_RDWR | O_CLOEXEC, 0);
    if (File_i != -1) {
      bool Cleared_B =
          fallocate(File_i, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(Bytes_ULL)) == 0;
      SimLibc_NS::Close(File_i);
      if (Cleared_B)
        return true;
    }
  }
  CSimMappedFile Board_X(pPath_c, Bytes_ULL, 0, Populate_B);
  if (Board_X.Data() == nullptr)
    return false;
  std::memset(Board_X.Data(), 0, Bytes_ULL);
  return true;
}

SimPath BufferPath(const SimShared *pShared_X, uint32_t Device_UL, uint32_t Id_UL) {
  SimPath Path_X;
  std::snprintf(Path_X.pText_c, sizeof(Path_X.pText_c), "%s%s.cb%u.%u", SIM_STATE_PATH_PREFIX,
                pShared_X->Stream_X.pNamespace_c, Device_UL, Id_UL);
  return Path_X;
}

// One DMA buffer of a set, reachable from this process.
struct SimBufferView {
  bool Known_B = false;
  uint8_t *pData_UB = nullptr; // null when not reachable from this process
  uint32_t Length_UL = 0;
  uint32_t Next_UL = 0; // DMA buffer identifier linked after it
  std::optional<CSimMappedFile> Map_X;
};

void ViewBuffer(SimShared *pShared_X, uint32_t Device_UL, uint32_t DmaBufId_UL, bool Map_B, SimBufferView *pView_X) {
  pView_X->Known_B = false;
  pView_X->pData_UB = nullptr;
  pView_X->Length_UL = 0;
  pView_X->Next_UL = 0;
  pView_X->Map_X.reset();
  uint32_t Number_UL = DmaBufId_UL & 0xFFFF;
  switch ((DmaBufId_UL >> 20) & 0xF) {
  case DMA_BUFFER_KIND_USER: {
    const SimUserBuffer *pBuffer_X = UserBufferByNumber(pShared_X, Device_UL, Number_UL);
    if (pBuffer_X == nullptr)
      return;
    pView_X->Known_B = true;
    pView_X->Length_UL = pBuffer_X->Length_UL;
    pView_X->Next_UL = pBuffer_X->LinkedTo_UL;
    // User memory is the registering process's own.
    if (Map_B && pBuffer_X->OwnerPid_i == ProcessId())
      pView_X->pData_UB = reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(pBuffer_X->Address_ULL));
    return;
  }
  case DMA_BUFFER_KIND_COMMON:
    for (const SimCommonBuffer &Buffer_X : pShared_X->pCommonBuffer_X) {
      if (!Buffer_X.Used_UL || Buffer_X.Device_UL != Device_UL || Buffer_X.Id_UL != Number_UL)
        continue;
      pView_X->Known_B = true;
      pView_X->Length_UL = Buffer_X.Size_UL;
      pView_X->Next_UL = Buffer_X.LinkedTo_UL;
      if (Map_B) {
        pView_X->Map_X.emplace(BufferPath(pShared_X, Device_UL, Buffer_X.Id_UL).pText_c, Buffer_X.Size_UL,
                               Buffer_X.Serial_ULL);
        pView_X->pData_UB = pView_X->Map_X->Data();
      }
      return;
    }
    return;
  default:
    return;
  }
}

// Visits the set's buffers, one per data type with a non-zero size, in
// data-type order, following the links from the first buffer.
// With pKeep_X, the view of type t (and the mapping it holds) stays in
// pKeep_X[t] after the visit.
template <typename Visit>
void ForEachBuffer(SimShared *pShared_X, uint32_t Device_UL, uint32_t FirstId_UL, const uint32_t *pSize_UL,
                   Visit &&Visit_X, SimBufferView *pKeep_X = nullptr) {
  uint32_t Id_UL = FirstId_UL;
  for (uint32_t Type_UL = 0; Type_UL < BUFQ_DATA_TYPE_COUNT; Type_UL++) {
    if (pSize_UL[Type_UL] == 0)
      continue;
    if (Id_UL == 0)
      return;
    SimBufferView Local_X;
    SimBufferView &View_X = pKeep_X != nullptr ? pKeep_X[Type_UL] : Local_X;
    ViewBuffer(pShared_X, Device_UL, Id_UL, true, &View_X);
    if (!View_X.Known_B)
      return;
    Visit_X(Type_UL, View_X);
    Id_UL = View_X.Next_UL;
  }
}

// ---- Queues -----------------------------------------------------------------------------

SimStreamDevice &StreamDevice(SimShared *pShared_X, uint32_t Device_UL) {
  return pShared_X->Stream_X.pDevice_X[Device_UL];
}

// A queue sits at the entry its handle names.
SimQueue *FindQueue(SimShared *pShared_X, uint32_t Handle_UL) {
  if (Handle_UL == 0)
    return nullptr;
  SimQueue &Queue_X = pShared_X->Stream_X.pQueue_X[(Handle_UL - 1) % SIM_MAX_QUEUES];
  return Queue_X.Used_UL && Queue_X.Handle_UL == Handle_UL ? &Queue_X : nullptr;
}

// Whether the owner still has bytes to move for the queue; keeps the count
// of such queues, so that a request with nothing owed scans no queue.
void UpdateOwed(SimShared *pShared_X, SimQueue &Queue_X) {
  uint32_t Wanted_UL = Queue_X.Direction_UL == BUFQ_DIRECTION_TX ? SIM_SET_PUSHED : SIM_SET_FILLED;
  uint32_t Owed_UL = 0;
  for (const SimBufferSet &Set_X : Queue_X.pSet_X)
    Owed_UL |= Set_X.State_UL == Wanted_UL;
  if (Owed_UL != Queue_X.Owed_UL) {
    if (Owed_UL)
      pShared_X->Stream_X.OwedQueues_UL++;
    else
      pShared_X->Stream_X.OwedQueues_UL--;
    Queue_X.Owed_UL = Owed_UL;
  }
}

// A queue of the caller's descriptor.
SimQueue *CallerQueue(const SimCaller &Caller_X, uint32_t Handle_UL) {
  SimQueue *pQueue_X = FindQueue(Caller_X.pShared_X, Handle_UL);
  if (pQueue_X == nullptr || pQueue_X->Owner_ULL != Caller_X.Serial_ULL)
    return nullptr;
  return pQueue_X;
}

void SignalEvent(SimShared *pShared_X, const SimQueue &Queue_X) {
  SimEvent *pEvent_X = EventByHandle(pShared_X, Queue_X.EventHandle_ULL);
  if (pEvent_X != nullptr && pEvent_X->Owner_ULL == Queue_X.Owner_ULL) {
    pEvent_X->Signaled_UL = 1;
    WakeEvent(pShared_X, *pEvent_X);
  }
}

void CountChannel(SimShared *pShared_X, const SimQueue &Queue_X, uint32_t First_UL) {
  if (Queue_X.Channel_UL < SIM_CHANNELS)
    pShared_X->pDevice_X[Queue_X.Device_UL].pProperty_UL[First_UL + Queue_X.Channel_UL]++;
}

// The driver's count of a transmit channel's filled on-board buffers: the
// frames loaded on the board that wait to be played.
void ReportOnBoardFilling(SimShared *pShared_X, const SimQueue &Queue_X) {
  if (Queue_X.Direction_UL != BUFQ_DIRECTION_TX || Queue_X.Channel_UL >= SIM_CHANNELS)
    return;
  uint32_t Loaded_UL = 0;
  for (const SimOnBoardFrame &Frame_X : Queue_X.pOnBoard_X)
    Loaded_UL += Frame_X.State_UL == SIM_ONBOARD_LOADED ? 1 : 0;
  pShared_X->pDevice_X[Queue_X.Device_UL].pProperty_UL[DRVPROP_CHN_ONBRD_FILLED_0 + Queue_X.Channel_UL] = Loaded_UL;
}

// The oldest set in a state (any state but free with SIM_SET_FREE); null if none.
SimBufferSet *OldestSet(SimQueue &Queue_X, uint32_t State_UL) {
  SimBufferSet *pOldest_X = nullptr;
  for (SimBufferSet &Set_X : Queue_X.pSet_X) {
    bool Match_B = State_UL == SIM_SET_FREE ? Set_X.State_UL != SIM_SET_FREE : Set_X.State_UL == State_UL;
    if (Match_B && (pOldest_X == nullptr || Set_X.Sequence_ULL < pOldest_X->Sequence_ULL))
      pOldest_X = &Set_X;
  }
  return pOldest_X;
}

void FreeOnBoardIfDone(SimOnBoardFrame &Frame_X) {
  if (Frame_X.State_UL == SIM_ONBOARD_PLAYED && Frame_X.Pins_UL == 0)
    Frame_X.State_UL = SIM_ONBOARD_FREE;
}

void Unpin(SimShared *pShared_X, const SimBufferSet &Set_X) {
  if (Set_X.Source_UL != SIM_SOURCE_LOOPBACK)
    return;
  SimQueue *pTx_X = FindQueue(pShared_X, Set_X.SourceQueue_UL);
  if (pTx_X == nullptr || Set_X.SourceFrame_UL >= SIM_ONBOARD_FRAMES)
    return;
  SimOnBoardFrame &Frame_X = pTx_X->pOnBoard_X[Set_X.SourceFrame_UL];
  if (Frame_X.Pins_UL > 0)
    Frame_X.Pins_UL--;
  FreeOnBoardIfDone(Frame_X);
}

uint64_t TypeOffset(const uint32_t *pSize_UL, uint32_t Type_UL) {
  uint64_t Offset_ULL = 0;
  for (uint32_t Index_UL = 0; Index_UL < Type_UL; Index_UL++)
    Offset_ULL += pSize_UL[Index_UL];
  return Offset_ULL;
}

// ---- Work of the owning process -----------------------------------------------------

// A linked transmit queue hands each set, once its bytes are on the board, to
// its receive partner, where it waits for a frame to capture like a pushed
// set. Without the partner the set stays done on the transmit queue.
void PassToPartner(SimShared *pShared_X, SimQueue &Tx_X, SimBufferSet &Set_X) {
  if (Tx_X.Partner_UL == 0)
    return;
  SimQueue *pRx_X = FindQueue(pShared_X, Tx_X.Partner_UL);
  if (pRx_X == nullptr || pRx_X->Direction_UL != BUFQ_DIRECTION_RX || pRx_X->Owner_ULL != Tx_X.Owner_ULL)
    return;
  for (SimBufferSet &Free_X : pRx_X->pSet_X) {
    if (Free_X.State_UL != SIM_SET_FREE)
      continue;
    std::memset(&Free_X, 0, sizeof(Free_X));
    Free_X.State_UL = SIM_SET_PUSHED;
    Free_X.BufferHandle_UL = Set_X.BufferHandle_UL;
    Free_X.Sequence_ULL = pRx_X->NextSequence_ULL++;
    Free_X.Info_X = Set_X.Info_X;
    pRx_X->Preloaded_UL = 1;
    Set_X.State_UL = SIM_SET_FREE;
    return;
  }
}

// The video lines of a queue as its board model lays them out from the
// queue's description (false: the bytes move as they are); frames only.
struct SimVideoLines {
  uint32_t Lines_UL, Pitch_UL, LineBytes_UL;
};
bool VideoLinesOf(const SimShared *pShared_X, const SimQueue &Queue_X, uint32_t Bytes_UL, SimVideoLines *pLines_X) {
  const SimModels_NS::SimModel *pModel_X = SimModels_NS::FindModel(pShared_X->pDevice_X[Queue_X.Device_UL].pDriverName_c);
  if (pModel_X == nullptr || pModel_X->VideoLines == nullptr || Queue_X.SubFrames_UL != 1)
    return false;
  SimVideoStd_NS::SimStdTiming Timing_X;
  const uint32_t Lines_UL = Queue_X.Std_i != SIM_STD_NONE && SimVideoStd_NS::Timing(Queue_X.Std_i, &Timing_X)
                                ? Timing_X.ActiveLines_UL
                                : 0;
  if (!pModel_X->VideoLines(Queue_X.pUserParam_UL, Queue_X.Direction_UL != BUFQ_DIRECTION_RX, Lines_UL,
                            &pLines_X->Pitch_UL, &pLines_X->LineBytes_UL) ||
      pLines_X->Pitch_UL == 0 || pLines_X->LineBytes_UL > pLines_X->Pitch_UL)
    return false;
  // Lines that do not fit the buffer are not moved.
  pLines_X->Lines_UL = std::min(Lines_UL != 0 ? Lines_UL : Bytes_UL / pLines_X->Pitch_UL, Bytes_UL / pLines_X->Pitch_UL);
  return true;
}

// Bytes a frame's DMA moves: Lines_UL lines of Bytes_ULL bytes each, from
// pFrom_UB (null: zeros) at FromPitch_ULL to pTo_UB at ToPitch_ULL.
struct SimCopyJob {
  uint8_t *pTo_UB = nullptr;
  const uint8_t *pFrom_UB = nullptr;
  uint64_t Bytes_ULL = 0;
  uint32_t Lines_UL = 1;
  uint64_t ToPitch_ULL = 0, FromPitch_ULL = 0;
};

void RunCopyJob(const SimCopyJob &Job_X) {
  for (uint32_t Line_UL = 0; Line_UL < Job_X.Lines_UL; ++Line_UL) {
    uint8_t *pTo_UB = Job_X.pTo_UB + Line_UL * Job_X.ToPitch_ULL;
    if (Job_X.pFrom_UB != nullptr)
      std::memcpy(pTo_UB, Job_X.pFrom_UB + Line_UL * Job_X.FromPitch_ULL, Job_X.Bytes_ULL);
    else
      std::memset(pTo_UB, 0, Job_X.Bytes_ULL);
  }
}

// The copies of one frame left for the lock to be left, and the mappings
// they need (the on-board frames, the set's buffers).
struct SimCopyList {
  std::optional<CSimMappedFile> Board_X;
  SimCopyJob pJob_X[2 * BUFQ_DATA_TYPE_COUNT];
  uint32_t Jobs_UL = 0;
  void Add(const SimCopyJob &Job_X) {
    if (Jobs_UL < 2 * BUFQ_DATA_TYPE_COUNT)
      pJob_X[Jobs_UL++] = Job_X;
    else
      RunCopyJob(Job_X);
  }
  void Run() const {
    for (uint32_t Index_UL = 0; Index_UL < Jobs_UL; ++Index_UL)
      RunCopyJob(pJob_X[Index_UL]);
  }
};

// A pushed transmit set claimed, with the on-board frame it goes to, for a
// thread of the owner to copy with the lock left (FinishTransmit).
struct SimTransmitLoad {
  uint32_t Handle_UL = 0;
  uint32_t SetIndex_UL = 0;
  uint32_t Frame_UL = 0;
  uint64_t Sequence_ULL = 0;
  SimBufferView pView_X[BUFQ_DATA_TYPE_COUNT];
  SimCopyList Copies_X;
};

// Transmit: copies pushed sets, oldest first, into free on-board frames;
// each copied set is done. With pLoad_X, the oldest pushed set that needs
// a copy is claimed instead (SIM_SET_WRITING, its frame
// SIM_ONBOARD_LOADING, counted in the queue's Writing_UL) and its copies
// described there: true is returned, and FinishTransmit makes it loaded
// once they are made. While a set is claimed no later one is loaded, so
// the board plays them in push order.
bool LoadTransmit(SimShared *pShared_X, SimQueue &Queue_X, SimTransmitLoad *pLoad_X = nullptr) {
  bool Loaded_B = false, Claimed_B = false;
  while (Queue_X.Writing_UL == 0) {
    SimBufferSet *pSet_X = OldestSet(Queue_X, SIM_SET_PUSHED);
    if (pSet_X == nullptr)
      break;
    // Data-block mode: the start hands the board every set before one is
    // filled (slot ID 0xFFFFFFFF); the board only learns where its buffers
    // lie and gives it back to be filled. It plays a set once the
    // application has reported it filled and pushed it.
    if (Queue_X.DataBlock_UL && pSet_X->Info_X.SlotId_UL == 0xFFFFFFFF) {
      pSet_X->State_UL = SIM_SET_DONE;
      Loaded_B = true;
      continue;
    }
    uint32_t Free_UL = BUFQ_NONE;
    for (uint32_t Index_UL = 0; Index_UL < SIM_ONBOARD_FRAMES && Free_UL == BUFQ_NONE; Index_UL++) {
      if (Queue_X.pOnBoard_X[Index_UL].State_UL == SIM_ONBOARD_FREE)
        Free_UL = Index_UL;
    }
    if (Free_UL == BUFQ_NONE)
      break;
    SimOnBoardFrame &Frame_X = Queue_X.pOnBoard_X[Free_UL];
    std::memset(Frame_X.pSize_UL, 0, sizeof(Frame_X.pSize_UL));
    Frame_X.LineBytes_UL = 0;
    if (Queue_X.FrameBytes_ULL != 0) {
      std::optional<CSimMappedFile> Local_X;
      std::optional<CSimMappedFile> &Board_X = pLoad_X != nullptr ? pLoad_X->Copies_X.Board_X : Local_X;
      Board_X.emplace(OnBoardPath(pShared_X, Queue_X.Device_UL, Queue_X.Handle_UL).pText_c,
                      SIM_ONBOARD_FRAMES * Queue_X.FrameBytes_ULL, 0, pShared_X->RealClock_UL != 0);
      uint8_t *pBase_UB = Board_X->Data();
      auto Copy = [&](const SimCopyJob &Job_X) {
        if (pLoad_X != nullptr)
          pLoad_X->Copies_X.Add(Job_X);
        else
          RunCopyJob(Job_X);
      };
      ForEachBuffer(pShared_X, Queue_X.Device_UL, pSet_X->BufferHandle_UL, Queue_X.pBufferSize_UL,
                    [&](uint32_t Type_UL, const SimBufferView &View_X) {
                      uint32_t Bytes_UL = std::min({pSet_X->Info_X.pBufferSize_UL[Type_UL],
                                                    Queue_X.pBufferSize_UL[Type_UL], View_X.Length_UL});
                      if (pBase_UB == nullptr || View_X.pData_UB == nullptr)
                        return;
                      uint8_t *pFrame_UB =
                          pBase_UB + Free_UL * Queue_X.FrameBytes_ULL + TypeOffset(Queue_X.pBufferSize_UL, Type_UL);
                      // An unplaced type: the channel plays memory the DMA never wrote.
                      SimVideoLines Lines_X;
                      if (Queue_X.Unplaced_UL & (1u << std::min<uint32_t>(Type_UL, 31)))
                        Copy({pFrame_UB, nullptr, Bytes_UL, 1, 0, 0});
                      else if (Type_UL == 0 && VideoLinesOf(pShared_X, Queue_X, Bytes_UL, &Lines_X) &&
                               Lines_X.LineBytes_UL < Lines_X.Pitch_UL) {
                        // The channel carries each line's bytes, not its padding.
                        Copy({pFrame_UB, View_X.pData_UB, Lines_X.LineBytes_UL, Lines_X.Lines_UL,
                              Lines_X.LineBytes_UL, Lines_X.Pitch_UL});
                        Bytes_UL = Lines_X.Lines_UL * Lines_X.LineBytes_UL;
                        Frame_X.LineBytes_UL = Lines_X.LineBytes_UL;
                      } else
                        Copy({pFrame_UB, View_X.pData_UB, Bytes_UL, 1, 0, 0});
                      Frame_X.pSize_UL[Type_UL] = Bytes_UL;
                    },
                    pLoad_X != nullptr ? pLoad_X->pView_X : nullptr);
    }
    if (pLoad_X != nullptr) {
      Frame_X.State_UL = SIM_ONBOARD_LOADING;
      Frame_X.Sequence_ULL = pSet_X->Sequence_ULL;
      pSet_X->State_UL = SIM_SET_WRITING;
      Queue_X.Writing_UL++;
      pLoad_X->Handle_UL = Queue_X.Handle_UL;
      pLoad_X->SetIndex_UL = static_cast<uint32_t>(pSet_X - Queue_X.pSet_X);
      pLoad_X->Frame_UL = Free_UL;
      pLoad_X->Sequence_ULL = pSet_X->Sequence_ULL;
      Claimed_B = true;
      break;
    }
    Frame_X.State_UL = SIM_ONBOARD_LOADED;
    Frame_X.Sequence_ULL = pSet_X->Sequence_ULL;
    pSet_X->State_UL = SIM_SET_DONE;
    Queue_X.Preloaded_UL = 1;
    Loaded_B = true;
    PassToPartner(pShared_X, Queue_X, *pSet_X);
  }
  if (Loaded_B) {
    ReportOnBoardFilling(pShared_X, Queue_X);
    SignalEvent(pShared_X, Queue_X);
  }
  UpdateOwed(pShared_X, Queue_X);
  return Claimed_B;
}

// Ends a transmit set copied with the lock left: its frame waits to be
// played, the set is done (unless its queue went, which only the death of
// this process allows), and the waiters look again.
void FinishTransmit(SimShared *pShared_X, uint32_t Handle_UL, uint32_t SetIndex_UL, uint32_t OnBoard_UL,
                    uint64_t Sequence_ULL) {
  SimQueue *pQueue_X = FindQueue(pShared_X, Handle_UL);
  if (pQueue_X != nullptr && pQueue_X->Writing_UL != 0 && pQueue_X->Direction_UL == BUFQ_DIRECTION_TX) {
    pQueue_X->Writing_UL--;
    SimBufferSet &Set_X = pQueue_X->pSet_X[SetIndex_UL];
    SimOnBoardFrame &Frame_X = pQueue_X->pOnBoard_X[OnBoard_UL];
    if (Set_X.State_UL == SIM_SET_WRITING && Set_X.Sequence_ULL == Sequence_ULL) {
      if (Frame_X.State_UL == SIM_ONBOARD_LOADING && Frame_X.Sequence_ULL == Sequence_ULL)
        Frame_X.State_UL = SIM_ONBOARD_LOADED;
      Set_X.State_UL = SIM_SET_DONE;
      pQueue_X->Preloaded_UL = 1;
      PassToPartner(pShared_X, *pQueue_X, Set_X);
    }
    ReportOnBoardFilling(pShared_X, *pQueue_X);
    SignalEvent(pShared_X, *pQueue_X);
    UpdateOwed(pShared_X, *pQueue_X);
  }
  WakeWaiters(pShared_X->Wake_X);
}

// 75% colour bars (BT.709 levels) in 8-bit 4:2:2 (Cb Y Cr Y, a byte each,
// in a little-endian word): white, yellow, cyan, green, magenta, red, blue,
// black; 10-bit samples are these times 4.
constexpr uint32_t GL_pBar_UL[8] = {0xB480B480, 0xA888A82C, 0x912C9193, 0x8534853F,
                                     0x3FCC3FC1, 0x33D4336D, 0x1C781CD4, 0x10801080};
constexpr uint32_t MOVING_BLOCK_PIXELS = 64;
constexpr uint32_t MOVING_STEP_PIXELS = 8; // a frame
constexpr uint32_t WHITE_BLOCK_PAIR = 0xEB80EB80;

// Bytes of a picture line of Pixels_UL pixels in a packing (8-bit 4:2:2 for
// an unknown one); a 10-bit line ends on a whole group of 6 pixels.
uint32_t PackedLineBytes(uint32_t Packing_UL, uint32_t Pixels_UL) {
  return Packing_UL == SIM_PACKING_YUV422_10 ? (Pixels_UL + 5) / 6 * 16 : Pixels_UL * 2;
}

// One line of the bars in a packing, with the white block over pixels
// [BlockLeft, BlockLeft + MOVING_BLOCK_PIXELS) when BlockLeft_i >= 0.
void DrawBarsLine(uint8_t *pLine_UB, uint32_t Packing_UL, uint32_t Pixels_UL, int64_t BlockLeft_i) {
  auto PairWord = [&](uint32_t Pair_UL) {
    const uint64_t Pixel_ULL = 2ull * Pair_UL;
    if (BlockLeft_i >= 0 && Pixel_ULL >= static_cast<uint64_t>(BlockLeft_i) &&
        Pixel_ULL < static_cast<uint64_t>(BlockLeft_i) + MOVING_BLOCK_PIXELS)
      return WHITE_BLOCK_PAIR;
    return GL_pBar_UL[Pixel_ULL * 8 / Pixels_UL];
  };
  const uint32_t Pairs_UL = Pixels_UL / 2;
  if (Packing_UL != SIM_PACKING_YUV422_10) {
    for (uint32_t Pair_UL = 0; Pair_UL < Pairs_UL; Pair_UL++) {
      const uint32_t Word_UL = PairWord(Pair_UL);
      std::memcpy(pLine_UB + 4 * Pair_UL, &Word_UL, 4);
    }
    return;
  }
  // Samples Cb Y Cr Y of each pair in turn, three to a 32-bit word; the
  // last group is completed with black.
  const uint32_t Groups_UL = (Pixels_UL + 5) / 6;
  for (uint32_t Group_UL = 0; Group_UL < Groups_UL; Group_UL++) {
    uint32_t pSample_UL[12];
    for (uint32_t Index_UL = 0; Index_UL < 3; Index_UL++) {
      const uint32_t Pair_UL = 3 * Group_UL + Index_UL;
      const uint32_t Word_UL = Pair_UL < Pairs_UL ? PairWord(Pair_UL) : 0x10801080;
      for (uint32_t Byte_UL = 0; Byte_UL < 4; Byte_UL++)
        pSample_UL[4 * Index_UL + Byte_UL] = ((Word_UL >> (8 * Byte_UL)) & 0xFF) << 2;
    }
    for (uint32_t Index_UL = 0; Index_UL < 4; Index_UL++) {
      const uint32_t Word_UL =
          pSample_UL[3 * Index_UL] | pSample_UL[3 * Index_UL + 1] << 10 | pSample_UL[3 * Index_UL + 2] << 20;
      std::memcpy(pLine_UB + 16 * Group_UL + 4 * Index_UL, &Word_UL, 4);
    }
  }
}

// The 10-bit samples (Cb Y Cr Y ...) of one line of Pixels_UL pixels in a
// known packing: an 8-bit sample is carried on the link as its value times 4.
void ReadLineSamples(const uint8_t *pLine_UB, uint32_t Packing_UL, uint32_t Pixels_UL, uint16_t *pSample_UW) {
  const uint32_t Samples_UL = 2 * (Pixels_UL & ~1u);
  if (Packing_UL != SIM_PACKING_YUV422_10) {
    for (uint32_t k = 0; k < Samples_UL; k++)
      pSample_UW[k] = static_cast<uint16_t>(pLine_UB[k] << 2);
    return;
  }
  for (uint32_t k = 0; k < Samples_UL; k++) {
    uint32_t Word_UL = 0;
    std::memcpy(&Word_UL, pLine_UB + 4 * (k / 3), 4);
    pSample_UW[k] = static_cast<uint16_t>((Word_UL >> (10 * (k % 3))) & 0x3FF);
  }
}

// One line of 10-bit samples written in a known packing: an 8-bit packing
// keeps the top eight bits of each sample; a 10-bit line ends on a whole
// group of 6 pixels, the last one completed with black.
void WriteLineSamples(uint8_t *pLine_UB, uint32_t Packing_UL, uint32_t Pixels_UL, const uint16_t *pSample_UW) {
  const uint32_t Samples_UL = 2 * (Pixels_UL & ~1u);
  if (Packing_UL != SIM_PACKING_YUV422_10) {
    for (uint32_t k = 0; k < Samples_UL; k++)
      pLine_UB[k] = static_cast<uint8_t>(pSample_UW[k] >> 2);
    return;
  }
  const uint32_t Words_UL = PackedLineBytes(Packing_UL, Pixels_UL) / 4;
  for (uint32_t w = 0; w < Words_UL; w++) {
    uint32_t Word_UL = 0;
    for (uint32_t j = 0; j < 3; j++) {
      const uint32_t k = 3 * w + j;
      const uint32_t Sample_UL = k < Samples_UL ? pSample_UW[k] : (k % 2 == 0 ? 0x200 : 0x40);
      Word_UL |= Sample_UL << (10 * j);
    }
    std::memcpy(pLine_UB + 4 * w, &Word_UL, 4);
  }
}

// A picture played in one known packing, as a receiver of another known
// packing writes it: each active line goes through the link's 10-bit
// samples. The bytes written (whole lines that fit in both buffers).
// A pitch of 0 is the packed line's; a larger one leaves padding after
// each line (zeroed on the way out).
uint32_t ConvertPicture(const uint8_t *pIn_UB, uint32_t InBytes_UL, uint32_t InPacking_UL, uint8_t *pOut_UB,
                        uint32_t OutBytes_UL, uint32_t OutPacking_UL, uint32_t Pixels_UL, uint32_t Lines_UL,
                        uint32_t InPitch_UL = 0, uint32_t OutPitch_UL = 0) {
  const uint32_t InLine_UL = std::max(PackedLineBytes(InPacking_UL, Pixels_UL), InPitch_UL);
  const uint32_t OutLine_UL = std::max(PackedLineBytes(OutPacking_UL, Pixels_UL), OutPitch_UL);
  std::memset(pOut_UB, 0, OutBytes_UL);
  const uint32_t Count_UL = std::min({Lines_UL, InBytes_UL / InLine_UL, OutBytes_UL / OutLine_UL});
  std::vector<uint16_t> Samples(2 * size_t(Pixels_UL) + 2);
  for (uint32_t Line_UL = 0; Line_UL < Count_UL; Line_UL++) {
    ReadLineSamples(pIn_UB + size_t(Line_UL) * InLine_UL, InPacking_UL, Pixels_UL, Samples.data());
    WriteLineSamples(pOut_UB + size_t(Line_UL) * OutLine_UL, OutPacking_UL, Pixels_UL, Samples.data());
  }
  return Count_UL * OutLine_UL;
}

// Stores of 16 bytes from which a counter frame bypasses the caches (1 MB).
constexpr uint32_t STREAMED_STORE_VECTORS = 1u << 16;

// Words_UL counter words First_UL, First_UL + 1, ... in the machine's byte
// order from pWords_UB (any alignment). Four words a store; a frame larger
// than the caches is written past them, as a device's DMA writes memory.
void WriteCounterWords(uint8_t *pWords_UB, uint32_t First_UL, uint32_t Words_UL) {
  uint32_t Index_UL = 0;
#if defined(__SSE2__)
  const bool WordAligned_B = reinterpret_cast<uintptr_t>(pWords_UB) % 4 == 0;
  for (; WordAligned_B && Index_UL < Words_UL && reinterpret_cast<uintptr_t>(pWords_UB + 4ull * Index_UL) % 16 != 0;
       Index_UL++) {
    uint32_t Word_UL = First_UL + Index_UL;
    std::memcpy(pWords_UB + 4ull * Index_UL, &Word_UL, 4);
  }
  const uint32_t Vectors_UL = (Words_UL - Index_UL) / 4;
  if (Vectors_UL != 0) {
    __m128i *pVector_X = reinterpret_cast<__m128i *>(pWords_UB + 4ull * Index_UL);
    __m128i Value_X = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(First_UL + Index_UL)), _mm_setr_epi32(0, 1, 2, 3));
    const __m128i Step_X = _mm_set1_epi32(4);
    if (!WordAligned_B) {
      for (uint32_t Vector_UL = 0; Vector_UL < Vectors_UL; Vector_UL++) {
        _mm_storeu_si128(pVector_X + Vector_UL, Value_X);
        Value_X = _mm_add_epi32(Value_X, Step_X);
      }
    } else if (Vectors_UL >= STREAMED_STORE_VECTORS) {
      for (uint32_t Vector_UL = 0; Vector_UL < Vectors_UL; Vector_UL++) {
        _mm_stream_si128(pVector_X + Vector_UL, Value_X);
        Value_X = _mm_add_epi32(Value_X, Step_X);
      }
      _mm_sfence();
    } else {
      for (uint32_t Vector_UL = 0; Vector_UL < Vectors_UL; Vector_UL++) {
        _mm_store_si128(pVector_X + Vector_UL, Value_X);
        Value_X = _mm_add_epi32(Value_X, Step_X);
      }
    }
    Index_UL += 4 * Vectors_UL;
  }
#endif
  for (; Index_UL < Words_UL; Index_UL++) {
    uint32_t Word_UL = First_UL + Index_UL;
    std::memcpy(pWords_UB + 4ull * Index_UL, &Word_UL, 4);
  }
}

// Bytes FrameOffset_ULL to + Bytes_UL of a generated frame. The counter
// pattern is one vectorised pass; the bars are one line drawn once and
// copied over the rest, the line with the moving block over its band.
void WritePattern(uint8_t *pData_UB, uint32_t Bytes_UL, uint64_t FrameOffset_ULL, const SimBufferSet &Set_X) {
  switch (Set_X.Pattern_UL) {
  case SIM_PATTERN_FLAT: {
    uint32_t Word_UL = Set_X.PatternValue_UL;
    uint32_t Head_UL = std::min<uint32_t>(Bytes_UL, 64);
    for (uint32_t Byte_UL = 0; Byte_UL < Head_UL; Byte_UL++)
      pData_UB[Byte_UL] = static_cast<uint8_t>(Word_UL >> (8 * ((FrameOffset_ULL + Byte_UL) % 4)));
    // Doubling copies: the 64 bytes hold a whole number of words.
    for (uint32_t Done_UL = Head_UL; Done_UL < Bytes_UL;) {
      uint32_t Copy_UL = std::min(Done_UL, Bytes_UL - Done_UL);
      std::memcpy(pData_UB + Done_UL, pData_UB, Copy_UL);
      Done_UL += Copy_UL;
    }
    return;
  }
  case SIM_PATTERN_BARS: {
    const uint32_t Packing_UL = Set_X.Packing_UL;
    const uint32_t Pixels_UL = Set_X.Pixels_UL != 0 ? Set_X.Pixels_UL : Set_X.LineBytes_UL / 2;
    const uint32_t Line_UL = PackedLineBytes(Packing_UL, Pixels_UL);
    if (Pixels_UL < 2 || FrameOffset_ULL % Line_UL != 0 || Bytes_UL < Line_UL) {
      std::memset(pData_UB, 0x10, Bytes_UL);
      return;
    }
    DrawBarsLine(pData_UB, Packing_UL, Pixels_UL, -1);
    uint32_t Lines_UL = Bytes_UL / Line_UL;
    for (uint32_t Done_UL = 1; Done_UL < Lines_UL;) {
      uint32_t Copy_UL = std::min(Done_UL, Lines_UL - Done_UL);
      std::memcpy(pData_UB + static_cast<uint64_t>(Done_UL) * Line_UL, pData_UB,
                  static_cast<uint64_t>(Copy_UL) * Line_UL);
      Done_UL += Copy_UL;
    }
    std::memset(pData_UB + static_cast<uint64_t>(Lines_UL) * Line_UL, 0x10, Bytes_UL - Lines_UL * Line_UL);
    // A white block crosses the middle third of the picture, one step a frame.
    if (Pixels_UL < MOVING_BLOCK_PIXELS)
      return;
    uint32_t Span_UL = (Pixels_UL - MOVING_BLOCK_PIXELS) / MOVING_STEP_PIXELS + 1;
    int64_t Left_i = static_cast<int64_t>(Set_X.Frame_ULL % Span_UL * MOVING_STEP_PIXELS);
    uint8_t *pFirst_UB = pData_UB + static_cast<uint64_t>(Lines_UL / 3) * Line_UL;
    DrawBarsLine(pFirst_UB, Packing_UL, Pixels_UL, Left_i);
    for (uint32_t Line_i = Lines_UL / 3 + 1; Line_i < 2 * Lines_UL / 3; Line_i++)
      std::memcpy(pData_UB + static_cast<uint64_t>(Line_i) * Line_UL, pFirst_UB, Line_UL);
    return;
  }
  default: {
    // Counter pattern, by 32-bit word of the frame: whole words in one pass,
    // a cut word at either end byte by byte.
    uint32_t Base_UL = PatternWord(Set_X.Frame_ULL, 0);
    uint32_t Byte_UL = 0;
    auto ByteAt = [&](uint64_t Offset_ULL) {
      uint32_t Word_UL = Base_UL + static_cast<uint32_t>(Offset_ULL / 4);
      return static_cast<uint8_t>(Word_UL >> (8 * (Offset_ULL % 4)));
    };
    for (; Byte_UL < Bytes_UL && (FrameOffset_ULL + Byte_UL) % 4 != 0; Byte_UL++)
      pData_UB[Byte_UL] = ByteAt(FrameOffset_ULL + Byte_UL);
    uint32_t Words_UL = (Bytes_UL - Byte_UL) / 4;
    uint32_t First_UL = Base_UL + static_cast<uint32_t>((FrameOffset_ULL + Byte_UL) / 4);
    WriteCounterWords(pData_UB + Byte_UL, First_UL, Words_UL);
    for (Byte_UL += 4 * Words_UL; Byte_UL < Bytes_UL; Byte_UL++)
      pData_UB[Byte_UL] = ByteAt(FrameOffset_ULL + Byte_UL);
    return;
  }
  }
}

// The two pictures are one: the pattern of the same frame in the same size.
bool SamePicture(const SimAheadPicture &A_X, const SimAheadPicture &B_X) {
  return A_X.Frame_ULL == B_X.Frame_ULL && A_X.Pattern_UL == B_X.Pattern_UL &&
         A_X.PatternValue_UL == B_X.PatternValue_UL && A_X.LineBytes_UL == B_X.LineBytes_UL &&
         A_X.Packing_UL == B_X.Packing_UL && A_X.Pixels_UL == B_X.Pixels_UL && A_X.Lines_UL == B_X.Lines_UL;
}

// A captured set whose generated picture was written ahead, whole, for the
// frame it captured.
bool AheadInPlace(const SimBufferSet &Set_X) {
  if (Set_X.Ahead_X.State_UL != SIM_AHEAD_WRITTEN || Set_X.Source_UL != SIM_SOURCE_PATTERN)
    return false;
  const SimAheadPicture Captured_X = {SIM_AHEAD_WRITTEN, 0,
                                      Set_X.Frame_ULL, Set_X.Pattern_UL,
                                      Set_X.PatternValue_UL, Set_X.LineBytes_UL,
                                      Set_X.Packing_UL, Set_X.Pixels_UL,
                                      Set_X.Lines_UL};
  return SamePicture(Set_X.Ahead_X, Captured_X);
}

// A captured set whose picture is still being written ahead: it is stored
// once that write ends.
bool AheadInFlight(const SimBufferSet &Set_X) { return Set_X.Ahead_X.State_UL == SIM_AHEAD_WRITING; }

// A captured frame whose generated picture a thread of the owning process
// writes outside the lock: the pattern's parameters, and per data type the
// bytes and where they go (the views keep the mappings).
struct SimFrameWrite {
  uint32_t Handle_UL;
  uint32_t SetIndex_UL;
  uint64_t Sequence_ULL;
  SimBufferSet Set_X;
  uint32_t pBytes_UL[BUFQ_DATA_TYPE_COUNT];
  uint64_t pOffset_ULL[BUFQ_DATA_TYPE_COUNT];
  SimBufferView pView_X[BUFQ_DATA_TYPE_COUNT];
  // On the real clock, the picture of a frame looped back: the copies from
  // the transmitter's on-board frame (pinned until the set is published).
  SimCopyList Copies_X;
};

// Receive: stores one captured set. Everything but the generated picture is
// written here, under the lock (board-model content, looped-back frames,
// unplaced types), and the picture too when pWrite_X is null: the set is
// then done. With pWrite_X, a picture left to write outside the lock is
// described there and the set claimed (SIM_SET_WRITING): true is returned
// and PublishFrame makes the set done once the bytes are written.
bool StoreReceiveSet(SimShared *pShared_X, SimQueue &Queue_X, SimBufferSet *pSet_X, SimFrameWrite *pWrite_X) {
  bool Deferred_B = false;
  uint32_t ModelTypes_UL = 0;
  // The picture written ahead for the frame this set captured is in place.
  const bool Ahead_B = AheadInPlace(*pSet_X);
  if (pWrite_X != nullptr)
    std::memset(pWrite_X->pBytes_UL, 0, sizeof(pWrite_X->pBytes_UL));
  SimQueue *pTx_X = pSet_X->Source_UL == SIM_SOURCE_LOOPBACK ? FindQueue(pShared_X, pSet_X->SourceQueue_UL) : nullptr;
  // The picture looped back is copied with the lock left on the real clock.
  const bool CopyLater_B = pWrite_X != nullptr && pShared_X->RealClock_UL != 0;
  std::optional<CSimMappedFile> Local_X;
  std::optional<CSimMappedFile> &Board_X = CopyLater_B ? pWrite_X->Copies_X.Board_X : Local_X;
  if (pTx_X != nullptr && pTx_X->FrameBytes_ULL != 0)
    Board_X.emplace(OnBoardPath(pShared_X, pTx_X->Device_UL, pTx_X->Handle_UL).pText_c,
                    SIM_ONBOARD_FRAMES * pTx_X->FrameBytes_ULL, 0, pShared_X->RealClock_UL != 0);
  std::memset(pSet_X->Info_X.pBufferSize_UL, 0, sizeof(pSet_X->Info_X.pBufferSize_UL));
  const SimModels_NS::SimModel *pModel_X = SimModels_NS::FindModel(pShared_X->pDevice_X[Queue_X.Device_UL].pDriverName_c);
  const SimModels_NS::SimModel *pTxModel_X =
      pTx_X != nullptr ? SimModels_NS::FindModel(pShared_X->pDevice_X[pTx_X->Device_UL].pDriverName_c) : nullptr;
  const SimModels_NS::SimCaptureContext Context_X = {
      &pShared_X->pDevice_X[Queue_X.Device_UL],
      &StreamDevice(pShared_X, Queue_X.Device_UL),
      Queue_X.Channel_UL,
      Queue_X.Std_i,
      pSet_X->Frame_ULL / Queue_X.SubFrames_UL,
      pSet_X->SubFrame_UL,
      Queue_X.SubFrames_UL,
      pSet_X->TimeNs_ULL,
      Queue_X.PeriodNum_ULL,
      Queue_X.PeriodDen_ULL / Queue_X.SubFrames_UL,
  };
  ForEachBuffer(pShared_X, Queue_X.Device_UL, pSet_X->BufferHandle_UL, Queue_X.pBufferSize_UL,
                [&](uint32_t Type_UL, const SimBufferView &View_X) {
                  uint32_t Bytes_UL = std::min(Queue_X.pBufferSize_UL[Type_UL], View_X.Length_UL);
                  // A generated picture in a known packing is the standard's
                  // active lines in it, as the board's DMA writes them.
                  if (Type_UL == 0 && pSet_X->Source_UL == SIM_SOURCE_PATTERN && pSet_X->Lines_UL != 0)
                    Bytes_UL = static_cast<uint32_t>(std::min<uint64_t>(
                        Bytes_UL, static_cast<uint64_t>(pSet_X->Lines_UL) *
                                      PackedLineBytes(pSet_X->Packing_UL, pSet_X->Pixels_UL)));
                  pSet_X->Info_X.pBufferSize_UL[Type_UL] = Bytes_UL;
                  if (View_X.pData_UB == nullptr)
                    return;
                  // An unplaced type: the DMA reads memory the channel never wrote.
                  if (Queue_X.Unplaced_UL & (1u << std::min<uint32_t>(Type_UL, 31))) {
                    std::memset(View_X.pData_UB, 0, Bytes_UL);
                    return;
                  }
                  if (pSet_X->Source_UL == SIM_SOURCE_PATTERN) {
                    uint32_t Captured_UL = 0;
                    const bool Model_B =
                        pModel_X != nullptr &&
                        ((pModel_X->CaptureFrame != nullptr &&
                          pModel_X->CaptureFrame(Context_X, Type_UL, View_X.pData_UB, Bytes_UL, &Captured_UL)) ||
                         (pModel_X->Capture != nullptr &&
                          pModel_X->Capture(pShared_X->pDevice_X[Queue_X.Device_UL], Queue_X.Channel_UL, Type_UL,
                                            View_X.pData_UB, Bytes_UL, pSet_X->Frame_ULL, &Captured_UL)));
                    if (Model_B) {
                      ModelTypes_UL |= 1u << std::min<uint32_t>(Type_UL, 31);
                      pSet_X->Info_X.pBufferSize_UL[Type_UL] = Captured_UL;
                      return;
                    }
                    if (Ahead_B && (pSet_X->Ahead_X.Types_UL & (1u << std::min<uint32_t>(Type_UL, 31))))
                      return;
                    const uint64_t Offset_ULL = TypeOffset(Queue_X.pBufferSize_UL, Type_UL);
                    if (pWrite_X == nullptr) {
                      WritePattern(View_X.pData_UB, Bytes_UL, Offset_ULL, *pSet_X);
                      return;
                    }
                    pWrite_X->pBytes_UL[Type_UL] = Bytes_UL;
                    pWrite_X->pOffset_ULL[Type_UL] = Offset_ULL;
                    Deferred_B = true;
                    return;
                  }
                  if (!Board_X || Board_X->Data() == nullptr) {
                    std::memset(View_X.pData_UB, 0, Bytes_UL);
                    return;
                  }
                  // An essence the receiver's network filter turns away.
                  if (pModel_X != nullptr && pModel_X->Drops != nullptr && pTx_X->Device_UL == Queue_X.Device_UL &&
                      pModel_X->Drops(pShared_X->pDevice_X[Queue_X.Device_UL], Queue_X.Channel_UL, pTx_X->Channel_UL,
                                      Type_UL)) {
                    std::memset(View_X.pData_UB, 0, Bytes_UL);
                    pSet_X->Info_X.pBufferSize_UL[Type_UL] = 0;
                    return;
                  }
                  const SimOnBoardFrame &Frame_X = pTx_X->pOnBoard_X[pSet_X->SourceFrame_UL];
                  const uint8_t *pPlayed_UB = Board_X->Data() + pSet_X->SourceFrame_UL * pTx_X->FrameBytes_ULL +
                                              TypeOffset(pTx_X->pBufferSize_UL, Type_UL);
                  // A picture played in one known packing arrives in the
                  // receiver's own, through the link's samples.
                  const uint32_t TxPacking_UL =
                      pTx_X->Channel_UL < SIM_CHANNELS
                          ? StreamDevice(pShared_X, pTx_X->Device_UL).pTxPacking_UB[pTx_X->Channel_UL]
                          : uint32_t(SIM_PACKING_UNKNOWN);
                  const uint32_t RxPacking_UL =
                      Queue_X.Channel_UL < SIM_CHANNELS
                          ? StreamDevice(pShared_X, Queue_X.Device_UL).pRxPacking_UB[Queue_X.Channel_UL]
                          : uint32_t(SIM_PACKING_UNKNOWN);
                  SimVideoStd_NS::SimStdTiming Timing_X;
                  const bool Convert_B = Type_UL == 0 && TxPacking_UL != SIM_PACKING_UNKNOWN &&
                                         RxPacking_UL != SIM_PACKING_UNKNOWN && TxPacking_UL != RxPacking_UL &&
                                         Queue_X.Std_i != SIM_STD_NONE &&
                                         SimVideoStd_NS::Timing(Queue_X.Std_i, &Timing_X);
                  // Lines the transmitter carried go to the receiver's own
                  // pitch (in its own packing), the rest of each line zeroed.
                  SimVideoLines Lines_X;
                  if (Type_UL == 0 && Frame_X.LineBytes_UL != 0 && VideoLinesOf(pShared_X, Queue_X, Bytes_UL, &Lines_X)) {
                    const uint32_t Carried_UL = Frame_X.pSize_UL[0] / Frame_X.LineBytes_UL;
                    const uint32_t Line_UL = std::min(Frame_X.LineBytes_UL, Lines_X.LineBytes_UL);
                    const uint32_t Count_UL = std::min(Carried_UL, Lines_X.Lines_UL);
                    const bool Lines_B = Convert_B && PackedLineBytes(TxPacking_UL, Timing_X.ActiveSamples_UL) <=
                                                          Frame_X.LineBytes_UL &&
                                         PackedLineBytes(RxPacking_UL, Timing_X.ActiveSamples_UL) <= Lines_X.Pitch_UL;
                    if (CopyLater_B && !Lines_B) {
                      pWrite_X->Copies_X.Add({View_X.pData_UB, nullptr, Bytes_UL, 1, 0, 0});
                      pWrite_X->Copies_X.Add({View_X.pData_UB, pPlayed_UB, Line_UL, Count_UL, Lines_X.Pitch_UL,
                                              Frame_X.LineBytes_UL});
                      pSet_X->Info_X.pBufferSize_UL[Type_UL] = Count_UL * Lines_X.Pitch_UL;
                      Deferred_B = true;
                      return;
                    }
                    std::vector<uint16_t> Samples(Lines_B ? 2 * size_t(Timing_X.ActiveSamples_UL) + 2 : 0);
                    std::memset(View_X.pData_UB, 0, Bytes_UL);
                    for (uint32_t k = 0; k < Count_UL; ++k) {
                      uint8_t *pOut_UB = View_X.pData_UB + static_cast<uint64_t>(k) * Lines_X.Pitch_UL;
                      const uint8_t *pIn_UB = pPlayed_UB + static_cast<uint64_t>(k) * Frame_X.LineBytes_UL;
                      if (Lines_B) {
                        ReadLineSamples(pIn_UB, TxPacking_UL, Timing_X.ActiveSamples_UL, Samples.data());
                        WriteLineSamples(pOut_UB, RxPacking_UL, Timing_X.ActiveSamples_UL, Samples.data());
                      } else {
                        std::memcpy(pOut_UB, pIn_UB, Line_UL);
                      }
                    }
                    pSet_X->Info_X.pBufferSize_UL[Type_UL] = Count_UL * Lines_X.Pitch_UL;
                    return;
                  }
                  if (Convert_B) {
                    // Lines each side lays out at a pitch of its own (the
                    // transmitter's padding moved with them).
                    SimVideoLines TxLines_X, RxLines_X;
                    const uint32_t InPitch_UL =
                        VideoLinesOf(pShared_X, *pTx_X, Frame_X.pSize_UL[Type_UL], &TxLines_X) ? TxLines_X.Pitch_UL : 0;
                    const uint32_t OutPitch_UL =
                        VideoLinesOf(pShared_X, Queue_X, Bytes_UL, &RxLines_X) ? RxLines_X.Pitch_UL : 0;
                    const uint32_t Written_UL = ConvertPicture(
                        pPlayed_UB, Frame_X.pSize_UL[Type_UL], TxPacking_UL, View_X.pData_UB, Bytes_UL, RxPacking_UL,
                        Timing_X.ActiveSamples_UL, Timing_X.ActiveLines_UL / Queue_X.SubFrames_UL, InPitch_UL,
                        OutPitch_UL);
                    pSet_X->Info_X.pBufferSize_UL[Type_UL] = Written_UL;
                    std::memset(View_X.pData_UB + Written_UL, 0, Bytes_UL - Written_UL);
                    return;
                  }
                  // An ANC playlist carries the VBI lines of the receiver's
                  // captured-lines table only.
                  auto ReceivedPlaylist = [&](uint32_t Size_UL) {
                    if (Type_UL == 0 || Queue_X.Channel_UL >= SIM_CHANNELS ||
                        !SimVbiLines_NS::HasTable(pShared_X->pDevice_X[Queue_X.Device_UL].pDriverName_c))
                      return Size_UL;
                    uint32_t Declared_UL = 0;
                    if (Size_UL >= 4)
                      std::memcpy(&Declared_UL, View_X.pData_UB, 4);
                    if (Declared_UL < 12 || Declared_UL > Size_UL)
                      return Size_UL;
                    const uint32_t Kept_UL = SimVbiLines_NS::KeepTableLines(
                        StreamDevice(pShared_X, Queue_X.Device_UL), Queue_X.Channel_UL, View_X.pData_UB, Declared_UL);
                    return Size_UL - (Declared_UL - Kept_UL);
                  };
                  // What the receiving board delivers of a stream looped back
                  // from a transmitter of its own.
                  uint32_t Captured_UL = 0;
                  if (pModel_X != nullptr && pModel_X->ReceivePlayed != nullptr &&
                      pTx_X->Device_UL == Queue_X.Device_UL &&
                      pModel_X->ReceivePlayed(
                          pShared_X, Queue_X.Device_UL, Queue_X.Channel_UL, pTx_X->Channel_UL, pSet_X->TimeNs_ULL,
                          Type_UL, pPlayed_UB, std::min<uint32_t>(Frame_X.pSize_UL[Type_UL], pTx_X->pBufferSize_UL[Type_UL]),
                          pSet_X->Repeat_UL != 0, View_X.pData_UB, Bytes_UL, &Captured_UL)) {
                    pSet_X->Info_X.pBufferSize_UL[Type_UL] = Captured_UL;
                    return;
                  }
                  // Audio a DV output of another family played: the link's
                  // samples in the receiver's own entries.
                  if (Type_UL == 1 && pTx_X->Channel_UL < SIM_CHANNELS && Queue_X.Channel_UL < SIM_CHANNELS &&
                      SimDvLink_NS::CarryAudio(
                          pShared_X, pTx_X->Device_UL, pTx_X->Channel_UL, Queue_X.Device_UL, Queue_X.Channel_UL,
                          pPlayed_UB, std::min<uint32_t>(Frame_X.pSize_UL[Type_UL], pTx_X->pBufferSize_UL[Type_UL]),
                          View_X.pData_UB, Bytes_UL, pSet_X->Info_X.pDriverWord_UL, &Captured_UL)) {
                    pSet_X->Info_X.pBufferSize_UL[Type_UL] = Captured_UL;
                    return;
                  }
                  // What the transmitting board plays of a data type itself.
                  if (pTxModel_X != nullptr && pTxModel_X->PlayFrame != nullptr &&
                      pTxModel_X->PlayFrame(Type_UL, pPlayed_UB,
                                            std::min<uint32_t>(Frame_X.pSize_UL[Type_UL], pTx_X->pBufferSize_UL[Type_UL]),
                                            View_X.pData_UB, Bytes_UL, &Captured_UL)) {
                    pSet_X->Info_X.pBufferSize_UL[Type_UL] = ReceivedPlaylist(Captured_UL);
                    return;
                  }
                  uint32_t Copy_UL = std::min(Bytes_UL, Frame_X.pSize_UL[Type_UL]);
                  // The picture (its bytes read by nothing here) is copied
                  // with the lock left.
                  if (CopyLater_B && Type_UL == 0) {
                    pWrite_X->Copies_X.Add({View_X.pData_UB, pPlayed_UB, Copy_UL, 1, 0, 0});
                    pWrite_X->Copies_X.Add({View_X.pData_UB + Copy_UL, nullptr, Bytes_UL - Copy_UL, 1, 0, 0});
                    pSet_X->Info_X.pBufferSize_UL[Type_UL] = Copy_UL;
                    Deferred_B = true;
                    return;
                  }
                  // What arrived is what was played, zeros after it.
                  std::memcpy(View_X.pData_UB, pPlayed_UB, Copy_UL);
                  std::memset(View_X.pData_UB + Copy_UL, 0, Bytes_UL - Copy_UL);
                  pSet_X->Info_X.pBufferSize_UL[Type_UL] = ReceivedPlaylist(Copy_UL);
                  if (Type_UL == 1 && pModel_X != nullptr && pModel_X->ReceiveAudio != nullptr)
                    pModel_X->ReceiveAudio(View_X.pData_UB, Copy_UL, pSet_X->Info_X.pDriverWord_UL);
                },
                pWrite_X != nullptr ? pWrite_X->pView_X : nullptr);
  if (pSet_X->Source_UL == SIM_SOURCE_PATTERN)
    Queue_X.ModelTypes_UL = ModelTypes_UL;
  if (Deferred_B) {
    pWrite_X->Handle_UL = Queue_X.Handle_UL;
    pWrite_X->SetIndex_UL = static_cast<uint32_t>(pSet_X - Queue_X.pSet_X);
    pWrite_X->Sequence_ULL = pSet_X->Sequence_ULL;
    pWrite_X->Set_X = *pSet_X;
    pSet_X->State_UL = SIM_SET_WRITING;
    Queue_X.Writing_UL++;
    return true;
  }
  Unpin(pShared_X, *pSet_X);
  pSet_X->State_UL = SIM_SET_DONE;
  return false;
}

// Receive: writes the captured frames into the sets' memory; each is done.
void StoreReceive(SimShared *pShared_X, SimQueue &Queue_X) {
  for (;;) {
    SimBufferSet *pSet_X = OldestSet(Queue_X, SIM_SET_FILLED);
    if (pSet_X == nullptr || AheadInFlight(*pSet_X)) {
      UpdateOwed(pShared_X, Queue_X);
      return;
    }
    StoreReceiveSet(pShared_X, Queue_X, pSet_X, nullptr);
  }
}

// Receive: stores the oldest captured sets while they hold frames a
// transmitter played (a looped-back set keeps its frame on that board until
// it is stored). The owner stores them at its next request whatever it
// names, so a receiver the program has not read yet never keeps its
// transmitter from loading: each channel's DMA runs on its own.
void StoreLoopedBack(SimShared *pShared_X, SimQueue &Queue_X) {
  for (;;) {
    SimBufferSet *pSet_X = OldestSet(Queue_X, SIM_SET_FILLED);
    if (pSet_X == nullptr || pSet_X->Source_UL != SIM_SOURCE_LOOPBACK || AheadInFlight(*pSet_X))
      break;
    StoreReceiveSet(pShared_X, Queue_X, pSet_X, nullptr);
  }
  UpdateOwed(pShared_X, Queue_X);
}

// ---- LTC ------------------------------------------------------------------------------

// The LTC the device reads at a simulator-clock time: a running reader
// counts whole frames of its rate from 00:00:00:00 (wrapping at 24 hours),
// in the SMPTE 12M bit layout; otherwise the fields as set.
void DeviceLtc(const SimStreamDevice &Device_X, uint64_t ClockNs_ULL, uint64_t *pBits_ULL, uint32_t *pInfo_UL) {
  uint32_t Rate_UL = Device_X.LtcRate_UL;
  if (Rate_UL == 0) {
    *pBits_ULL = Device_X.LtcBits_ULL;
    *pInfo_UL = Device_X.LtcInfo_UL;
    return;
  }
  uint64_t Frames_ULL = static_cast<uint64_t>(static_cast<unsigned __int128>(ClockNs_ULL) * Rate_UL / 1000000000u) %
                        (24ull * 3600 * Rate_UL);
  uint64_t Seconds_ULL = Frames_ULL / Rate_UL;
  auto Bcd = [](uint64_t Value_ULL, uint32_t Units_UL, uint32_t Tens_UL) {
    return (Value_ULL % 10) << Units_UL | (Value_ULL / 10) << Tens_UL;
  };
  *pBits_ULL = Bcd(Frames_ULL % Rate_UL, 0, 8) | Bcd(Seconds_ULL % 60, 16, 24) | Bcd(Seconds_ULL / 60 % 60, 32, 40) |
               Bcd(Seconds_ULL / 3600, 48, 56);
  // Present, with the rate code: 1 = 30, 2 = 25, 3 = 24 frames per second.
  uint32_t Code_UL = Rate_UL == 30 ? 1 : Rate_UL == 25 ? 2 : 3;
  *pInfo_UL = 1 | Code_UL << 1;
}

// ---- Scheduled faults ------------------------------------------------------------------

// Takes the fault scheduled for the queue's frame Frame_ULL (1: its first);
// 0 when none.
uint32_t TakeFrameFault(SimShared *pShared_X, const SimQueue &Queue_X, uint64_t Frame_ULL) {
  SimStreamState &Stream_X = pShared_X->Stream_X;
  if (Stream_X.ScheduledFaults_UL == 0)
    return 0;
  for (SimScheduledFault &Fault_X : Stream_X.pScheduled_X) {
    if (!Fault_X.Used_UL || Fault_X.AtByte_UL || Fault_X.Device_UL != Queue_X.Device_UL ||
        Fault_X.Direction_UL != Queue_X.Direction_UL || Fault_X.Channel_UL != Queue_X.Channel_UL ||
        Fault_X.At_ULL != Frame_ULL)
      continue;
    Fault_X.Used_UL = 0;
    Stream_X.ScheduledFaults_UL--;
    return Fault_X.Kind_UL;
  }
  return 0;
}

// Takes the fault scheduled at a byte offset inside [First, First + Bytes) of
// the device's DMA transfers; 0 when none.
uint32_t TakeByteFault(SimShared *pShared_X, uint32_t Device_UL, uint64_t First_ULL, uint64_t Bytes_ULL) {
  SimStreamState &Stream_X = pShared_X->Stream_X;
  if (Stream_X.ScheduledFaults_UL == 0)
    return 0;
  for (SimScheduledFault &Fault_X : Stream_X.pScheduled_X) {
    if (!Fault_X.Used_UL || !Fault_X.AtByte_UL || Fault_X.Device_UL != Device_UL || Fault_X.At_ULL < First_ULL ||
        Fault_X.At_ULL - First_ULL >= Bytes_ULL)
      continue;
    Fault_X.Used_UL = 0;
    Stream_X.ScheduledFaults_UL--;
    return Fault_X.Kind_UL;
  }
  return 0;
}

// The device goes away: every request and wait on it answers ENODEV.
void RemoveDevice(SimShared *pShared_X, uint32_t Device_UL) {
  pShared_X->pDevice_X[Device_UL].Removed_UL = 1;
  WakeDevice(pShared_X, Device_UL);
}

// ---- Frames ---------------------------------------------------------------------------

// The queue's channel interrupt: its sources, once per frame it processes.
void RaiseQueueInterrupt(SimShared *pShared_X, const SimQueue &Queue_X, uint64_t TimeNs_ULL) {
  pShared_X->Stream_X.pDevice_X[Queue_X.Device_UL].LastFrameNs_ULL = TimeNs_ULL;
  if (Queue_X.IntMask_ULL != 0)
    RaiseInterrupt(pShared_X, Queue_X.Device_UL, Queue_X.IntMask_ULL);
}

// A frame in which the transmitter plays its last frame again.
void RepeatOutput(SimQueue &Queue_X) {
  if (Queue_X.Output_UL != BUFQ_NONE)
    Queue_X.pOnBoard_X[Queue_X.Output_UL].Plays_UL++;
}

// A frame on board that the channel plays next (loaded) or will have once
// its copy is in (loading).
bool HasNextFrame(const SimQueue &Queue_X) {
  for (const SimOnBoardFrame &Frame_X : Queue_X.pOnBoard_X)
    if (Frame_X.State_UL == SIM_ONBOARD_LOADED || Frame_X.State_UL == SIM_ONBOARD_LOADING)
      return true;
  return false;
}

void TransmitFrame(SimShared *pShared_X, SimQueue &Queue_X, uint64_t TimeNs_ULL) {
  // On the real clock the owner's threads copy the pushed sets with the
  // lock left (MoveFrames); a set is copied here, under the lock, only
  // when the channel would otherwise have nothing new to play.
  if (Queue_X.OwnerPid_i == ProcessId() && (!pShared_X->RealClock_UL || !HasNextFrame(Queue_X)))
    LoadTransmit(pShared_X, Queue_X);
  if (Queue_X.Disabled_UL || Queue_X.Stuck_UL)
    return;
  // A transmitter its model holds plays nothing yet (a start that waits for
  // its time): the output stays as it was.
  if (const SimModels_NS::SimModel *pModel_X = SimModels_NS::FindModel(pShared_X->pDevice_X[Queue_X.Device_UL].pDriverName_c);
      pModel_X != nullptr && pModel_X->TxHeld != nullptr &&
      pModel_X->TxHeld(pShared_X, Queue_X.Device_UL, Queue_X.Channel_UL, TimeNs_ULL)) {
    // The channel's timing runs all the same: the device's last frame (the
    // time its interrupt information answers) is this one.
    pShared_X->Stream_X.pDevice_X[Queue_X.Device_UL].LastFrameNs_ULL = TimeNs_ULL;
    return;
  }
  Queue_X.Frames_ULL++;
  RaiseQueueInterrupt(pShared_X, Queue_X, TimeNs_ULL);
  switch (TakeFrameFault(pShared_X, Queue_X, Queue_X.Frames_ULL)) {
  case SIM_FAULT_UNDERRUN:
    // The frame is not played: the output repeats and an underrun counts.
    RepeatOutput(Queue_X);
    Queue_X.Underruns_UL++;
    CountChannel(pShared_X, Queue_X, DRVPROP_TX_CHN_UNDERRUN_0);
    return;
  case SIM_FAULT_REMOVE_DEVICE:
    RemoveDevice(pShared_X, Queue_X.Device_UL);
    return;
  case SIM_FAULT_STUCK_BUSY:
    Queue_X.Stuck_UL = 1;
    return;
  default:
    break;
  }
  uint32_t Next_UL = BUFQ_NONE;
  for (uint32_t Index_UL = 0; Index_UL < SIM_ONBOARD_FRAMES; Index_UL++) {
    const SimOnBoardFrame &Frame_X = Queue_X.pOnBoard_X[Index_UL];
    if (Frame_X.State_UL == SIM_ONBOARD_LOADED &&
        (Next_UL == BUFQ_NONE || Frame_X.Sequence_ULL < Queue_X.pOnBoard_X[Next_UL].Sequence_ULL))
      Next_UL = Index_UL;
  }
  // A field-mode channel plays each set in the field it was made for: the
  // sets alternate fields from a first field in the order they were pushed,
  // as the board's on-board buffers do. A set that comes for the other
  // field (the program missed one) waits for its own, the output repeating
  // meanwhile, so that every later field keeps its lines and what they carry.
  if (Next_UL != BUFQ_NONE && Queue_X.SubFrames_UL == 2 &&
      Queue_X.pOnBoard_X[Next_UL].Sequence_ULL % 2 != Queue_X.LastFrame_ULL % 2)
    Next_UL = BUFQ_NONE;
  if (Next_UL == BUFQ_NONE) {
    // Dry: the last frame repeats. Before the first set there is nothing to miss.
    RepeatOutput(Queue_X);
    if (Queue_X.Preloaded_UL) {
      Queue_X.Underruns_UL++;
      CountChannel(pShared_X, Queue_X, DRVPROP_TX_CHN_UNDERRUN_0);
    }
    return;
  }
  if (Queue_X.Output_UL != BUFQ_NONE) {
    SimOnBoardFrame &Previous_X = Queue_X.pOnBoard_X[Queue_X.Output_UL];
    Previous_X.State_UL = SIM_ONBOARD_PLAYED;
    FreeOnBoardIfDone(Previous_X);
  }
  Queue_X.Output_UL = Next_UL;
  Queue_X.pOnBoard_X[Next_UL].State_UL = SIM_ONBOARD_OUTPUT;
  Queue_X.pOnBoard_X[Next_UL].Plays_UL = 1;
  ReportOnBoardFilling(pShared_X, Queue_X);
}

// The device whose transmit channel feeds a looped-back receive channel.
uint32_t LoopbackDevice(const SimStreamDevice &Device_X, uint32_t Device_UL, uint32_t Rx_UL) {
  return Device_X.pRxLoopbackDevice_UL[Rx_UL] != 0 ? Device_X.pRxLoopbackDevice_UL[Rx_UL] - 1 : Device_UL;
}

// The transmit queue that feeds a receive channel by loopback; null if the
// channel is not wired or its transmit channel has no queue open.
SimQueue *LoopbackSource(SimShared *pShared_X, const SimQueue &Rx_X, bool *pWired_B) {
  *pWired_B = false;
  if (Rx_X.Channel_UL >= SIM_CHANNELS)
    return nullptr;
  const SimStreamDevice &Device_X = StreamDevice(pShared_X, Rx_X.Device_UL);
  uint32_t Wire_UL = Device_X.pRxLoopback_UL[Rx_X.Channel_UL];
  if (Wire_UL == 0)
    return nullptr;
  *pWired_B = true;
  const uint32_t TxDevice_UL = LoopbackDevice(Device_X, Rx_X.Device_UL, Rx_X.Channel_UL);
  for (SimQueue &Queue_X : pShared_X->Stream_X.pQueue_X) {
    if (Queue_X.Used_UL && Queue_X.Device_UL == TxDevice_UL && Queue_X.Direction_UL == BUFQ_DIRECTION_TX &&
        Queue_X.Channel_UL == Wire_UL - 1)
      return &Queue_X;
  }
  return nullptr;
}

// The picture the generated input of a receive channel that is not looped
// back gives a set: its pattern and, when the board model knows the packing,
// the picture's packing and size (else 0). False when the receiver does not
// lock: no signal, or a signal of another standard.
bool GeneratedInput(SimShared *pShared_X, const SimQueue &Queue_X, SimAheadPicture *pPicture_X) {
  std::memset(pPicture_X, 0, sizeof(*pPicture_X));
  pPicture_X->Pattern_UL = SIM_PATTERN_COUNTER;
  pPicture_X->LineBytes_UL = Queue_X.LineBytes_UL;
  if (Queue_X.Channel_UL >= SIM_CHANNELS)
    return true;
  const SimStreamDevice &Device_X = StreamDevice(pShared_X, Queue_X.Device_UL);
  pPicture_X->Pattern_UL = Device_X.pRxPattern_UL[Queue_X.Channel_UL];
  pPicture_X->PatternValue_UL = Device_X.pRxPatternValue_UL[Queue_X.Channel_UL];
  int32_t Signal_i = Device_X.pRxSignalStd_i[Queue_X.Channel_UL];
  if (pPicture_X->Pattern_UL == SIM_PATTERN_NONE || (Signal_i != SIM_STD_NONE && Signal_i != Queue_X.Std_i))
    return false;
  SimVideoStd_NS::SimStdTiming Timing_X;
  if (Queue_X.Std_i != SIM_STD_NONE && Device_X.pRxPacking_UB[Queue_X.Channel_UL] != SIM_PACKING_UNKNOWN &&
      SimVideoStd_NS::Timing(Queue_X.Std_i, &Timing_X)) {
    pPicture_X->Packing_UL = Device_X.pRxPacking_UB[Queue_X.Channel_UL];
    pPicture_X->Pixels_UL = Timing_X.ActiveSamples_UL;
    pPicture_X->Lines_UL = Timing_X.ActiveLines_UL / Queue_X.SubFrames_UL;
  }
  return true;
}

// The field of two HD links carrying 3G that a receiver captures in frame
// Frame_ULL of its grid: the one its transmitter plays (a transmitter of
// that transport sends its sets as first and second fields in turn, from a
// first field, in the order they were pushed); from an input that is not
// looped back, the first field on the even frames.
uint32_t LinkField(const SimQueue *pTx_X, uint32_t Played_UL, uint64_t Frame_ULL) {
  if (pTx_X != nullptr && Played_UL != BUFQ_NONE)
    return static_cast<uint32_t>(pTx_X->pOnBoard_X[Played_UL].Sequence_ULL % 2);
  return static_cast<uint32_t>(Frame_ULL % 2);
}

// Captures frame Frame_ULL of the queue's grid, which started at TimeNs_ULL;
// a looped-back one from the on-board frame Played_UL its transmitter played
// then (BUFQ_NONE: the one it plays now).
void CaptureFrame(SimShared *pShared_X, SimQueue &Queue_X, uint64_t Frame_ULL, uint64_t TimeNs_ULL,
                  uint32_t Played_UL = BUFQ_NONE) {
  bool Wired_B = false;
  SimQueue *pTx_X = LoopbackSource(pShared_X, Queue_X, &Wired_B);
  SimAheadPicture Input_X;
  if (pTx_X != nullptr && Played_UL == BUFQ_NONE)
    Played_UL = pTx_X->Output_UL;
  if (Wired_B) {
    // No signal until the transmit channel plays a frame.
    if (pTx_X == nullptr || Played_UL == BUFQ_NONE)
      return;
  } else if (!GeneratedInput(pShared_X, Queue_X, &Input_X)) {
    return;
  }
  SimBufferSet *pSet_X = OldestSet(Queue_X, SIM_SET_PUSHED);
  if (pSet_X == nullptr) {
    // Before its first set the channel has no buffer to miss: the first
    // frame after the start goes to the first set pushed.
    if (!Queue_X.Preloaded_UL)
      return;
    // The application kept its sets: the frame is lost.
    Queue_X.Dropped_UL++;
    CountChannel(pShared_X, Queue_X, DRVPROP_RX_CHN_OVERRUN_0);
    return;
  }
  pSet_X->State_UL = SIM_SET_FILLED;
  pSet_X->Frame_ULL = Frame_ULL;
  pSet_X->Pattern_UL = Wired_B ? static_cast<uint32_t>(SIM_PATTERN_COUNTER) : Input_X.Pattern_UL;
  pSet_X->PatternValue_UL = Wired_B ? 0 : Input_X.PatternValue_UL;
  pSet_X->LineBytes_UL = Queue_X.LineBytes_UL;
  // The picture's packing and size, when the board model knows the packing.
  if (!Wired_B && Input_X.Packing_UL != SIM_PACKING_UNKNOWN) {
    pSet_X->Packing_UL = Input_X.Packing_UL;
    pSet_X->Pixels_UL = Input_X.Pixels_UL;
    pSet_X->Lines_UL = Input_X.Lines_UL;
  }
  pSet_X->SubFrame_UL = static_cast<uint32_t>(Frame_ULL % Queue_X.SubFrames_UL);
  // A receiver of 3G over two HD links captures one field of the links a
  // set, the fields alternating.
  if (const SimModels_NS::SimModel *pLinks_X = SimModels_NS::FindModel(pShared_X->pDevice_X[Queue_X.Device_UL].pDriverName_c);
      Queue_X.SubFrames_UL == 1 && pLinks_X != nullptr && pLinks_X->LinkFields != nullptr &&
      pLinks_X->LinkFields(pShared_X->pDevice_X[Queue_X.Device_UL], Queue_X.Channel_UL))
    pSet_X->SubFrame_UL = LinkField(pTx_X, Played_UL, Frame_ULL);
  pSet_X->TimeNs_ULL = TimeNs_ULL;
  // System time of the frame's start, on the monotonic clock.
  pSet_X->Info_X.TimeUs_ULL = SimClock_NS::LocalNs(pShared_X, TimeNs_ULL) / 1000;
  const SimStreamDevice &Device_X = StreamDevice(pShared_X, Queue_X.Device_UL);
  uint32_t *pWord_UL = pSet_X->Info_X.pDriverWord_UL;
  uint64_t LtcBits_ULL = 0;
  uint32_t LtcInfo_UL = 0;
  DeviceLtc(Device_X, TimeNs_ULL, &LtcBits_ULL, &LtcInfo_UL);
  pWord_UL[SIM_DRIVER_WORD_LTC_HIGH] = static_cast<uint32_t>(LtcBits_ULL >> 32);
  pWord_UL[SIM_DRIVER_WORD_LTC_LOW] = static_cast<uint32_t>(LtcBits_ULL);
  pWord_UL[SIM_DRIVER_WORD_LTC_INFO] = LtcInfo_UL & 0xFF;
  uint64_t Ticks_ULL = static_cast<uint64_t>(SimClock_NS::BoardTicksAt(pShared_X, Queue_X.Device_UL, TimeNs_ULL));
  pWord_UL[SIM_DRIVER_WORD_BOARD_TIME_HIGH] = static_cast<uint32_t>(Ticks_ULL >> 32);
  pWord_UL[SIM_DRIVER_WORD_BOARD_TIME_LOW] = static_cast<uint32_t>(Ticks_ULL);
  pWord_UL[SIM_DRIVER_WORD_CRC_ERRORS] =
      Queue_X.Channel_UL < BUFQ_STATUS_LINK_COUNT ? Device_X.pCrcErrors_UL[Queue_X.Channel_UL] : 0;
  if (const SimModels_NS::SimModel *pModel_X = SimModels_NS::FindModel(pShared_X->pDevice_X[Queue_X.Device_UL].pDriverName_c)) {
    pModel_X->StampSet(pWord_UL, Ticks_ULL);
    if (pModel_X->StampSubFrame != nullptr)
      pModel_X->StampSubFrame(pWord_UL, pSet_X->SubFrame_UL);
    if (pModel_X->StampReceiver != nullptr)
      pModel_X->StampReceiver(pShared_X->pDevice_X[Queue_X.Device_UL], Queue_X.Channel_UL, pSet_X->SubFrame_UL,
                              pWord_UL);
  }
  if (pTx_X != nullptr) {
    pSet_X->Source_UL = SIM_SOURCE_LOOPBACK;
    pSet_X->SourceQueue_UL = pTx_X->Handle_UL;
    pSet_X->SourceFrame_UL = Played_UL;
    pSet_X->Repeat_UL = pTx_X->pOnBoard_X[Played_UL].Plays_UL > 1 ? 1 : 0;
    pTx_X->pOnBoard_X[Played_UL].Pins_UL++;
  } else {
    pSet_X->Source_UL = SIM_SOURCE_PATTERN;
    pSet_X->Repeat_UL = 0;
  }
  UpdateOwed(pShared_X, Queue_X);
  SignalEvent(pShared_X, Queue_X);
}

// Lets the transmitter's on-board frame Played_UL go, which a late frame of
// the receive queue kept.
void ReleaseLateSource(SimShared *pShared_X, const SimQueue &Queue_X, uint32_t Played_UL) {
  bool Wired_B = false;
  SimQueue *pTx_X = LoopbackSource(pShared_X, Queue_X, &Wired_B);
  if (pTx_X == nullptr || Played_UL >= SIM_ONBOARD_FRAMES)
    return;
  SimOnBoardFrame &Frame_X = pTx_X->pOnBoard_X[Played_UL];
  Frame_X.Pins_UL -= Frame_X.Pins_UL > 0 ? 1 : 0;
  FreeOnBoardIfDone(Frame_X);
}

void ReceiveFrame(SimShared *pShared_X, SimQueue &Queue_X, uint64_t Frame_ULL, uint64_t TimeNs_ULL) {
  if (Queue_X.Disabled_UL || Queue_X.Stuck_UL)
    return;
  // A receiver its board model stopped (not started yet) delivers nothing.
  if (Queue_X.Channel_UL < SIM_CHANNELS &&
      StreamDevice(pShared_X, Queue_X.Device_UL).pRxRun_UB[Queue_X.Channel_UL] == SIM_CHANNEL_STOPPED)
    return;
  Queue_X.Frames_ULL++;
  RaiseQueueInterrupt(pShared_X, Queue_X, TimeNs_ULL);
  // A late frame arrives now, ahead of this one, with its own time and
  // what the transmitter played then; the driver counts its interrupt as
  // abnormally delayed.
  if (Queue_X.LateFrame_ULL != 0) {
    uint64_t Late_ULL = Queue_X.LateFrame_ULL - 1;
    const uint32_t Played_UL = Queue_X.LateSource_UL != 0 ? Queue_X.LateSource_UL - 1 : BUFQ_NONE;
    Queue_X.LateFrame_ULL = 0;
    Queue_X.LateSource_UL = 0;
    pShared_X->pDevice_X[Queue_X.Device_UL].pProperty_UL[DRVPROP_ABNORMALLY_DELAYED_INTERRUPTS]++;
    CaptureFrame(pShared_X, Queue_X, Late_ULL,
                 SimVideoStd_NS::FrameTimeNs(Late_ULL, Queue_X.PeriodNum_ULL, Queue_X.PeriodDen_ULL), Played_UL);
    ReleaseLateSource(pShared_X, Queue_X, Played_UL);
  }
  switch (TakeFrameFault(pShared_X, Queue_X, Queue_X.Frames_ULL)) {
  case SIM_FAULT_DROP_FRAME:
    Queue_X.Dropped_UL++;
    CountChannel(pShared_X, Queue_X, DRVPROP_RX_CHN_OVERRUN_0);
    return;
  case SIM_FAULT_LATE_FRAME: {
    Queue_X.LateFrame_ULL = Frame_ULL + 1;
    // What the transmitter plays in this frame stays on the board until the
    // frame arrives.
    bool Wired_B = false;
    if (SimQueue *pTx_X = LoopbackSource(pShared_X, Queue_X, &Wired_B);
        pTx_X != nullptr && pTx_X->Output_UL != BUFQ_NONE) {
      Queue_X.LateSource_UL = pTx_X->Output_UL + 1;
      pTx_X->pOnBoard_X[pTx_X->Output_UL].Pins_UL++;
    }
    return;
  }
  case SIM_FAULT_REMOVE_DEVICE:
    RemoveDevice(pShared_X, Queue_X.Device_UL);
    return;
  case SIM_FAULT_STUCK_BUSY:
    Queue_X.Stuck_UL = 1;
    return;
  default:
    CaptureFrame(pShared_X, Queue_X, Frame_ULL, TimeNs_ULL);
    return;
  }
}

uint64_t NextFrameTime(const SimQueue &Queue_X) {
  return SimVideoStd_NS::FrameTimeNs(Queue_X.LastFrame_ULL + 1, Queue_X.PeriodNum_ULL, Queue_X.PeriodDen_ULL);
}

// Processes every frame due by the clock, in time order over all queues
// (each on its own grid), transmit before receive at the same instant so
// that a looped-back frame is captured in the frame it is played.
void ProcessDue(SimShared *pShared_X, uint64_t Now_ULL) {
  SimStreamState &Stream_X = pShared_X->Stream_X;
  SimQueue *ppDue_X[SIM_MAX_QUEUES];
  uint32_t Count_UL = 0;
  for (SimQueue &Queue_X : Stream_X.pQueue_X) {
    if (!Queue_X.Used_UL || pShared_X->pDevice_X[Queue_X.Device_UL].Removed_UL)
      continue;
    uint64_t Due_ULL = SimVideoStd_NS::FrameAt(Now_ULL, Queue_X.PeriodNum_ULL, Queue_X.PeriodDen_ULL);
    if (Queue_X.LastFrame_ULL >= Due_ULL)
      continue;
    if (Due_ULL - Queue_X.LastFrame_ULL > MAX_CATCH_UP_FRAMES) {
      uint64_t Skipped_ULL = Due_ULL - MAX_CATCH_UP_FRAMES - Queue_X.LastFrame_ULL;
      if (Queue_X.Direction_UL == BUFQ_DIRECTION_RX)
        Queue_X.Dropped_UL += static_cast<uint32_t>(Skipped_ULL);
      Queue_X.LastFrame_ULL = Due_ULL - MAX_CATCH_UP_FRAMES;
    }
    ppDue_X[Count_UL++] = &Queue_X;
  }
  while (Count_UL != 0) {
    uint32_t Best_UL = 0;
    uint64_t BestNs_ULL = NextFrameTime(*ppDue_X[0]);
    for (uint32_t Index_UL = 1; Index_UL < Count_UL; Index_UL++) {
      uint64_t Ns_ULL = NextFrameTime(*ppDue_X[Index_UL]);
      if (Ns_ULL < BestNs_ULL || (Ns_ULL == BestNs_ULL && ppDue_X[Index_UL]->Direction_UL == BUFQ_DIRECTION_TX &&
                                  ppDue_X[Best_UL]->Direction_UL != BUFQ_DIRECTION_TX)) {
        Best_UL = Index_UL;
        BestNs_ULL = Ns_ULL;
      }
    }
    SimQueue &Queue_X = *ppDue_X[Best_UL];
    if (BestNs_ULL > Now_ULL || !Queue_X.Used_UL || pShared_X->pDevice_X[Queue_X.Device_UL].Removed_UL) {
      ppDue_X[Best_UL] = ppDue_X[--Count_UL];
      continue;
    }
    Queue_X.LastFrame_ULL++;
    if (Queue_X.Direction_UL == BUFQ_DIRECTION_TX)
      TransmitFrame(pShared_X, Queue_X, BestNs_ULL);
    else
      ReceiveFrame(pShared_X, Queue_X, Queue_X.LastFrame_ULL, BestNs_ULL);
  }
}

// The earliest time a queue has a frame due; UINT64_MAX when none.
void UpdateNextDue(SimShared *pShared_X) {
  uint64_t Next_ULL = UINT64_MAX;
  for (const SimQueue &Queue_X : pShared_X->Stream_X.pQueue_X) {
    if (Queue_X.Used_UL && !pShared_X->pDevice_X[Queue_X.Device_UL].Removed_UL)
      Next_ULL = std::min(Next_ULL, NextFrameTime(Queue_X));
  }
  pShared_X->Stream_X.NextDueNs_ULL = Next_ULL;
}

// The queue's next grid frame is the first after the clock's present
// instant; a field-mode channel starts with the first field of a frame.
void StartGridNow(SimShared *pShared_X, SimQueue &Queue_X) {
  Queue_X.LastFrame_ULL = SimVideoStd_NS::FrameAt(ClockNs(pShared_X), Queue_X.PeriodNum_ULL, Queue_X.PeriodDen_ULL);
  const uint32_t Fields_UL = Queue_X.LinkFields_UL ? 2 : Queue_X.SubFrames_UL;
  if (Fields_UL > 1)
    Queue_X.LastFrame_ULL += Fields_UL - 1 - Queue_X.LastFrame_ULL % Fields_UL;
}

// A channel that carries a picture over two HD links on an interlaced (psf)
// carrier moves one whole picture a field of the links: a transmitter the
// board model marked so, a receiver its model says was started so.
bool CarriesLinkFields(SimShared *pShared_X, const SimQueue &Queue_X, const SimVideoStd_NS::SimStdTiming &Timing_X) {
  if (!Timing_X.Interlaced_B || Queue_X.SubFrames_UL != 1 || Queue_X.Channel_UL >= SIM_CHANNELS)
    return false;
  if (Queue_X.Direction_UL == BUFQ_DIRECTION_TX)
    return StreamDevice(pShared_X, Queue_X.Device_UL).pTxLinkFields_UB[Queue_X.Channel_UL] != 0;
  const SimDevice &Device_X = pShared_X->pDevice_X[Queue_X.Device_UL];
  const SimModels_NS::SimModel *pModel_X = SimModels_NS::FindModel(Device_X.pDriverName_c);
  return pModel_X != nullptr && pModel_X->LinkFields != nullptr && pModel_X->LinkFields(Device_X, Queue_X.Channel_UL);
}

// The frame grid of a channel: its standard's period, else the device's.
void SetGrid(SimShared *pShared_X, SimQueue &Queue_X) {
  const SimStreamDevice &Device_X = StreamDevice(pShared_X, Queue_X.Device_UL);
  int32_t Std_i = SIM_STD_NONE;
  if (Queue_X.Channel_UL < SIM_CHANNELS)
    Std_i = Queue_X.Direction_UL == BUFQ_DIRECTION_RX ? Device_X.pRxStd_i[Queue_X.Channel_UL]
                                                      : Device_X.pTxStd_i[Queue_X.Channel_UL];
  SimVideoStd_NS::SimStdTiming Timing_X;
  const bool Rx_B = Queue_X.Direction_UL == BUFQ_DIRECTION_RX;
  const uint64_t OwnNum_ULL =
      Queue_X.Channel_UL < SIM_CHANNELS ? (Rx_B ? Device_X.pRxPeriodNum_ULL : Device_X.pTxPeriodNum_ULL)[Queue_X.Channel_UL] : 0;
  if (Std_i != SIM_STD_NONE && SimVideoStd_NS::Timing(Std_i, &Timing_X)) {
    Queue_X.PeriodNum_ULL = Timing_X.PeriodNum_ULL;
    Queue_X.PeriodDen_ULL = Timing_X.PeriodDen_ULL;
    Queue_X.LineBytes_UL = Timing_X.ActiveSamples_UL * 2;
    Queue_X.Std_i = Std_i;
  } else if (const SimModels_NS::SimModel *pModel_X =
                 SimModels_NS::FindModel(pShared_X->pDevice_X[Queue_X.Device_UL].pDriverName_c);
             pModel_X != nullptr && pModel_X->ChannelPeriod != nullptr &&
             pModel_X->ChannelPeriod(pShared_X, Queue_X, &Queue_X.PeriodNum_ULL, &Queue_X.PeriodDen_ULL)) {
    // A channel that keeps time of its own (a transport stream at its bit
    // rate).
    Queue_X.LineBytes_UL = 1920 * 2;
    Queue_X.Std_i = SIM_STD_NONE;
  } else {
    uint64_t PeriodNs_ULL = pShared_X->pDevice_X[Queue_X.Device_UL].FramePeriodNs_ULL;
    Queue_X.PeriodNum_ULL = PeriodNs_ULL != 0 ? PeriodNs_ULL : SIM_DEFAULT_FRAME_NS;
    Queue_X.PeriodDen_ULL = 1;
    Queue_X.LineBytes_UL = 1920 * 2;
    Queue_X.Std_i = SIM_STD_NONE;
  }
  if (OwnNum_ULL != 0) {
    Queue_X.PeriodNum_ULL = OwnNum_ULL;
    Queue_X.PeriodDen_ULL = (Rx_B ? Device_X.pRxPeriodDen_ULL : Device_X.pTxPeriodDen_ULL)[Queue_X.Channel_UL];
  }
  // Field mode is the boards' half-frame mode: one set per half frame (a
  // field of an interlaced standard, the upper or lower half of a
  // progressive one), so the grid counts halves at half the frame period.
  Queue_X.SubFrames_UL = 1;
  if (Queue_X.Channel_UL < SIM_CHANNELS &&
      (Queue_X.Direction_UL == BUFQ_DIRECTION_RX ? Device_X.pRxSubFrames_UB
                                                 : Device_X.pTxSubFrames_UB)[Queue_X.Channel_UL] == 2) {
    Queue_X.SubFrames_UL = 2;
    Queue_X.PeriodDen_ULL *= 2;
  }
  // A picture over two HD links: one set a field of the links, each set the
  // whole picture.
  Queue_X.LinkFields_UL = Queue_X.Std_i != SIM_STD_NONE && CarriesLinkFields(pShared_X, Queue_X, Timing_X) ? 1 : 0;
  if (Queue_X.LinkFields_UL)
    Queue_X.PeriodDen_ULL *= 2;
  // The channel continues from the clock now: its next frame is the first
  // after this instant.
  StartGridNow(pShared_X, Queue_X);
  UpdateNextDue(pShared_X);
}

// Open queues of a channel take its new timing.
void RegridChannel(SimShared *pShared_X, uint32_t Device_UL, uint32_t Direction_UL, uint32_t Channel_UL) {
  for (SimQueue &Queue_X : pShared_X->Stream_X.pQueue_X) {
    if (Queue_X.Used_UL && Queue_X.Device_UL == Device_UL && Queue_X.Direction_UL == Direction_UL &&
        Queue_X.Channel_UL == Channel_UL)
      SetGrid(pShared_X, Queue_X);
  }
}

void CloseQueue(SimShared *pShared_X, SimQueue &Queue_X) {
  if (Queue_X.Direction_UL == BUFQ_DIRECTION_TX) {
    // Captures still to be copied from this channel's frames get zeros.
    for (SimQueue &Rx_X : pShared_X->Stream_X.pQueue_X) {
      if (!Rx_X.Used_UL)
        continue;
      for (SimBufferSet &Set_X : Rx_X.pSet_X) {
        if (Set_X.State_UL == SIM_SET_FILLED && Set_X.Source_UL == SIM_SOURCE_LOOPBACK &&
            Set_X.SourceQueue_UL == Queue_X.Handle_UL)
          Set_X.Source_UL = SIM_SOURCE_LOST;
      }
      // A late frame it was to carry arrives from whatever plays then.
      bool Wired_B = false;
      if (Rx_X.LateSource_UL != 0 && LoopbackSource(pShared_X, Rx_X, &Wired_B) == &Queue_X)
        Rx_X.LateSource_UL = 0;
    }
    if (Queue_X.FrameBytes_ULL != 0) {
      SimPath Path_X = OnBoardPath(pShared_X, Queue_X.Device_UL, Queue_X.Handle_UL);
      if (!KeepSpareOnBoard(Path_X.pText_c, SIM_ONBOARD_FRAMES * Queue_X.FrameBytes_ULL)) {
        SimFileMaps_NS::Forget(Path_X.pText_c);
        unlink(Path_X.pText_c);
      }
    }
  } else {
    for (const SimBufferSet &Set_X : Queue_X.pSet_X) {
      if (Set_X.State_UL == SIM_SET_FILLED)
        Unpin(pShared_X, Set_X);
    }
    if (Queue_X.LateSource_UL != 0)
      ReleaseLateSource(pShared_X, Queue_X, Queue_X.LateSource_UL - 1);
  }
  if (Queue_X.Owed_UL)
    pShared_X->Stream_X.OwedQueues_UL--;
  // Its on-board frames go with it.
  std::memset(Queue_X.pOnBoard_X, 0, sizeof(Queue_X.pOnBoard_X));
  ReportOnBoardFilling(pShared_X, Queue_X);
  std::memset(&Queue_X, 0, sizeof(Queue_X));
  pShared_X->Stream_X.OpenQueues_UL--;
  UpdateNextDue(pShared_X);
}

// ---- Requests -------------------------------------------------------------------------

int Open(const SimCaller &Caller_X, uint8_t *pRecord_UB) {
  SimShared *pShared_X = Caller_X.pShared_X;
  auto *pParam_X = reinterpret_cast<BUFFER_QUEUE_OPEN_PARAM *>(pRecord_UB);
  if (pParam_X->Direction_UL > BUFQ_DIRECTION_TX)
    return DRV_STS_BAD_ARG;
  // A transmit queue may name a receive queue of the same descriptor as its
  // partner (receive-modify-transmit).
  uint32_t Partner_UL = 0;
  if (pParam_X->Direction_UL == BUFQ_DIRECTION_TX && pParam_X->Word24_UL != BUFQ_NONE && pParam_X->Word24_UL != 0) {
    SimQueue *pPartner_X = CallerQueue(Caller_X, pParam_X->Word24_UL);
    if (pPartner_X == nullptr || pPartner_X->Direction_UL != BUFQ_DIRECTION_RX)
      return DRV_STS_BAD_ARG;
    Partner_UL = pPartner_X->Handle_UL;
  }
  uint64_t FrameBytes_ULL = 0;
  for (uint32_t Size_UL : pParam_X->pBufferSize_UL)
    FrameBytes_ULL += Size_UL;
  SimStreamState &Stream_X = pShared_X->Stream_X;
  if (Stream_X.OpenQueues_UL >= SIM_MAX_QUEUES)
    return DRV_STS_RESOURCE_NOT_AVAILABLE;
  // The next handle whose table entry is free.
  uint32_t Handle_UL = Stream_X.NextQueueHandle_UL;
  do {
    Handle_UL = Handle_UL == 0xFFFFFFFE ? 1 : Handle_UL + 1;
  } while (Stream_X.pQueue_X[(Handle_UL - 1) % SIM_MAX_QUEUES].Used_UL);
  SimQueue *pQueue_X = &Stream_X.pQueue_X[(Handle_UL - 1) % SIM_MAX_QUEUES];
  Stream_X.NextQueueHandle_UL = Handle_UL;
  if (Stream_X.pNamespace_c[0] == '\0')
    std::strncpy(Stream_X.pNamespace_c, Caller_X.pNamespace_c, sizeof(Stream_X.pNamespace_c) - 1);
  if (pParam_X->Direction_UL == BUFQ_DIRECTION_TX && FrameBytes_ULL != 0) {
    // The transmit channel's on-board frames.
    SimPath Path_X = OnBoardPath(pShared_X, Caller_X.Device_UL, Handle_UL);
    SimPath State_X;
    std::snprintf(State_X.pText_c, sizeof(State_X.pText_c), "%s%s.ob", SIM_STATE_PATH_PREFIX,
                  pShared_X->Stream_X.pNamespace_c);
    if (!TakeSpareOnBoard(State_X.pText_c, Path_X.pText_c, SIM_ONBOARD_FRAMES * FrameBytes_ULL,
                           pShared_X->RealClock_UL != 0)) {
      int File_i = SimLibc_NS::Open(Path_X.pText_c, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (File_i == -1)
        return DRV_STS_NO_MEM;
      bool Sized_B = ftruncate(File_i, static_cast<off_t>(SIM_ONBOARD_FRAMES * FrameBytes_ULL)) == 0;
      SimLibc_NS::Close(File_i);
      if (!Sized_B) {
        unlink(Path_X.pText_c);
        return DRV_STS_NO_MEM;
      }
    }
  }
  std::memset(pQueue_X, 0, sizeof(*pQueue_X));
  Stream_X.OpenQueues_UL++;
  pQueue_X->Used_UL = 1;
  pQueue_X->Device_UL = Caller_X.Device_UL;
  pQueue_X->Handle_UL = Handle_UL;
  pQueue_X->OwnerPid_i = ProcessId();
  pQueue_X->OwnerSeenNs_ULL = ClockNs(pShared_X);
  pQueue_X->Owner_ULL = Caller_X.Serial_ULL;
  pQueue_X->EventHandle_ULL = pParam_X->EventHandle_ULL;
  pQueue_X->IntMask_ULL = pParam_X->IntMask_ULL;
  pQueue_X->Direction_UL = pParam_X->Direction_UL;
  // A receive queue names its channel; a transmit queue's channel is its
  // user parameter 2.
  // A board model may name the transmit channel elsewhere.
  const SimModels_NS::SimModel *pModel_X = SimModels_NS::FindModel(pShared_X->pDevice_X[Caller_X.Device_UL].pDriverName_c);
  pQueue_X->Channel_UL = pParam_X->Direction_UL == BUFQ_DIRECTION_RX ? pParam_X->RxChannel_UL
                         : pModel_X != nullptr                    ? pModel_X->TxChannel(pParam_X->pUserParam_UL)
                                                                  : pParam_X->pUserParam_UL[2];
  pQueue_X->FrameBytes_ULL = FrameBytes_ULL;
  pQueue_X->Output_UL = BUFQ_NONE;
  // A new stream: its start programs the channel's timing anew.
  if (pQueue_X->Direction_UL == BUFQ_DIRECTION_TX && pQueue_X->Channel_UL < SIM_CHANNELS &&
      Caller_X.Device_UL < SIM_STREAM_DEVICES)
    StreamDevice(pShared_X, Caller_X.Device_UL).pTxTimed_UB[pQueue_X->Channel_UL] = 0;
  pQueue_X->Partner_UL = Partner_UL;
  SetGrid(pShared_X, *pQueue_X);
  std::memcpy(pQueue_X->pBufferSize_UL, pParam_X->pBufferSize_UL, sizeof(pQueue_X->pBufferSize_UL));
  std::memcpy(pQueue_X->pUserParam_UL, pParam_X->pUserParam_UL, sizeof(pParam_X->pUserParam_UL));
  pQueue_X->DataBlock_UL = pParam_X->LowLatency_UL != 0;
  pQueue_X->Unplaced_UL = SimModels_NS::UnplacedDataTypes(pShared_X, *pQueue_X);
  if (pQueue_X->Direction_UL == BUFQ_DIRECTION_RX)
    SimModels_NS::ReceiveQueueOpened(pShared_X, Caller_X.Device_UL, pQueue_X->Channel_UL);
  *reinterpret_cast<uint32_t *>(pRecord_UB) = Handle_UL;
  return DRV_STS_SUCCESS;
}

int Push(const SimCaller &Caller_X, uint8_t *pRecord_UB, uint32_t Direction_UL) {
  auto *pParam_X = reinterpret_cast<BUFFER_QUEUE_PUSH_PARAM *>(pRecord_UB);
  SimQueue *pQueue_X = CallerQueue(Caller_X, pParam_X->QueueHandle_UL);
  if (pQueue_X == nullptr || pQueue_X->Direction_UL != Direction_UL)
    return DRV_STS_BAD_ARG;
  SimBufferView View_X;
  ViewBuffer(Caller_X.pShared_X, Caller_X.Device_UL, pParam_X->BufferHandle_UL, false, &View_X);
  if (!View_X.Known_B)
    return DRV_STS_BAD_ARG;
  SimBufferSet *pSet_X = nullptr;
  for (SimBufferSet &Set_X : pQueue_X->pSet_X) {
    if (Set_X.State_UL == SIM_SET_FREE) {
      pSet_X = &Set_X;
      break;
    }
  }
  if (pSet_X == nullptr)
    return DRV_STS_NO_MORE_SPACE;
  std::memset(pSet_X, 0, sizeof(*pSet_X));
  pSet_X->State_UL = SIM_SET_PUSHED;
  pSet_X->BufferHandle_UL = pParam_X->BufferHandle_UL;
  pSet_X->Sequence_ULL = pQueue_X->NextSequence_ULL++;
  pSet_X->Info_X = pParam_X->Info_X;
  if (Direction_UL == BUFQ_DIRECTION_RX) {
    pQueue_X->Preloaded_UL = 1;
    // The set's buffers are mapped in this process now, their pages present,
    // as a device maps a buffer when it is queued: the frames due from the
    // start are then written at full speed, not page by page.
    ForEachBuffer(Caller_X.pShared_X, Caller_X.Device_UL, pSet_X->BufferHandle_UL, pQueue_X->pBufferSize_UL,
                  [](uint32_t, const SimBufferView &) {});
  } else if (Caller_X.pShared_X->RealClock_UL) {
    // The request copies it with the lock left (MoveFrames).
    UpdateOwed(Caller_X.pShared_X, *pQueue_X);
  } else {
    LoadTransmit(Caller_X.pShared_X, *pQueue_X);
  }
  return DRV_STS_SUCCESS;
}

int Pop(const SimCaller &Caller_X, uint8_t *pRecord_UB, uint32_t Direction_UL) {
  uint32_t Handle_UL = *reinterpret_cast<uint32_t *>(pRecord_UB);
  SimQueue *pQueue_X = CallerQueue(Caller_X, Handle_UL);
  if (pQueue_X == nullptr || pQueue_X->Direction_UL != Direction_UL)
    return DRV_STS_BAD_ARG;
  auto *pParam_X = reinterpret_cast<BUFFER_QUEUE_RX_POP_PARAM *>(pRecord_UB);
  pParam_X->Index_UL = BUFQ_NONE;
  pParam_X->BufferHandle_UL = BUFQ_NONE;
  // Strictly in push order: a later set never passes an earlier one.
  SimBufferSet *pSet_X = OldestSet(*pQueue_X, SIM_SET_FREE);
  if (pSet_X == nullptr || pSet_X->State_UL != SIM_SET_DONE) {
    // Nothing done: the queue's event is reset here, under the lock, so
    // that a wait after this pop ends only with a set done since.
    SimEvent *pEvent_X = EventByHandle(Caller_X.pShared_X, pQueue_X->EventHandle_ULL);
    if (pEvent_X != nullptr && pEvent_X->Owner_ULL == pQueue_X->Owner_ULL)
      pEvent_X->Signaled_UL = 0;
    return DRV_STS_SUCCESS;
  }
  pParam_X->Index_UL = static_cast<uint32_t>(pSet_X->Sequence_ULL);
  pParam_X->BufferHandle_UL = pSet_X->BufferHandle_UL;
  if (Direction_UL == BUFQ_DIRECTION_RX)
    pParam_X->Info_X = pSet_X->Info_X;
  pSet_X->State_UL = SIM_SET_FREE;
  return DRV_STS_SUCCESS;
}

// The status only reads: any descriptor of the queue's device may ask, as the
// library reads the queues of streams other processes run (their handles sit
// in the board's shared stream records).
int Status(const SimCaller &Caller_X, uint8_t *pRecord_UB) {
  SimQueue *pQueue_X = FindQueue(Caller_X.pShared_X, *reinterpret_cast<uint32_t *>(pRecord_UB));
  if (pQueue_X == nullptr || pQueue_X->Device_UL != Caller_X.Device_UL)
    return DRV_STS_BAD_ARG;
  auto *pStatus_X = reinterpret_cast<BUFFER_QUEUE_STATUS *>(pRecord_UB);
  std::memset(pStatus_X, 0, sizeof(*pStatus_X));
  pStatus_X->QueueHandle_UL = pQueue_X->Handle_UL;
  pStatus_X->Direction_UL = pQueue_X->Direction_UL;
  pStatus_X->Preloaded_UL = pQueue_X->Preloaded_UL;
  pStatus_X->Dropped_UL = pQueue_X->Dropped_UL;
  pStatus_X->Underruns_UL = pQueue_X->Underruns_UL;
  for (const SimBufferSet &Set_X : pQueue_X->pSet_X) {
    pStatus_X->Pushed_UL +=
        Set_X.State_UL == SIM_SET_PUSHED || Set_X.State_UL == SIM_SET_FILLED || Set_X.State_UL == SIM_SET_WRITING;
    pStatus_X->Ready_UL += Set_X.State_UL == SIM_SET_DONE;
  }
  pStatus_X->Frames_UL = static_cast<uint32_t>(pQueue_X->Frames_ULL);
  std::memcpy(pStatus_X->pCrcErrors_UL, pQueue_X->pCrcErrors_UL, sizeof(pStatus_X->pCrcErrors_UL));
  if (pQueue_X->Direction_UL == BUFQ_DIRECTION_RX && pQueue_X->Device_UL < SIM_STREAM_DEVICES) {
    const SimStreamDevice &Device_X = StreamDevice(Caller_X.pShared_X, pQueue_X->Device_UL);
    for (uint32_t Link_UL = 0; Link_UL < BUFQ_STATUS_LINK_COUNT; Link_UL++)
      pStatus_X->pCrcErrors_UL[Link_UL] += Device_X.pCrcErrors_UL[Link_UL];
  }
  return DRV_STS_SUCCESS;
}

// ---- DMA --------------------------------------------------------------------------------

// The flags word of a DMA buffer; null when unknown.
uint32_t *BufferFlags(SimShared *pShared_X, uint32_t Device_UL, uint32_t DmaBufId_UL) {
  uint32_t Number_UL = DmaBufId_UL & 0xFFFF;
  if (((DmaBufId_UL >> 20) & 0xF) == DMA_BUFFER_KIND_USER) {
    SimUserBuffer *pBuffer_X = UserBufferByNumber(pShared_X, Device_UL, Number_UL);
    return pBuffer_X != nullptr ? &pBuffer_X->Flags_UL : nullptr;
  }
  for (SimCommonBuffer &Buffer_X : pShared_X->pCommonBuffer_X) {
    if (Buffer_X.Used_UL && Buffer_X.Device_UL == Device_UL && Buffer_X.Id_UL == Number_UL)
      return &Buffer_X.Flags_UL;
  }
  return nullptr;
}

// Board memory seen by plain DMA requests: the board models' memory window
// from 0xC0000000, a sparse file of the device below it. Bytes beyond either
// are not moved.
void MoveDmaBytes(const SimCaller &Caller_X, uint8_t *pHost_UB, uint32_t Bytes_UL, uint32_t Address_UL,
                  bool ToBoard_B) {
  if (pHost_UB == nullptr || Bytes_UL == 0)
    return;
  if (Address_UL >= SimBoardStore_NS::SIM_BOARD_MEMORY_BASE) {
    if (ToBoard_B) {
      SimBoardModels_NS::DmaToBoardMemory(Caller_X.pNamespace_c, Caller_X.Device_UL, pHost_UB, Bytes_UL, Address_UL);
      return;
    }
    SimBoardStore_NS::CSimBoardStore Store_X(Caller_X.pNamespace_c, Caller_X.Device_UL);
    uint64_t Offset_ULL = Address_UL - SimBoardStore_NS::SIM_BOARD_MEMORY_BASE;
    if (!Store_X.IsValid() || !Store_X.Read(SimBoardStore_NS::SIM_REGION_BOARD_MEMORY, Offset_ULL, pHost_UB, Bytes_UL))
      std::memset(pHost_UB, 0, Bytes_UL);
    return;
  }
  uint32_t Room_UL = SimBoardStore_NS::SIM_BOARD_MEMORY_BASE - Address_UL;
  Bytes_UL = std::min(Bytes_UL, Room_UL);
  SimPath Path_X;
  std::snprintf(Path_X.pText_c, sizeof(Path_X.pText_c), "%s%s.dm%u", SIM_STATE_PATH_PREFIX, Caller_X.pNamespace_c,
                Caller_X.Device_UL);
  int File_i = SimLibc_NS::Open(Path_X.pText_c, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (File_i == -1)
    return;
  if (ToBoard_B) {
    if (pwrite(File_i, pHost_UB, Bytes_UL, Address_UL) != static_cast<ssize_t>(Bytes_UL))
      SimLibc_NS::Write(2, "zephrinhd-sim: board memory write failed\n", 41);
  } else {
    // Memory never written reads as zeros.
    ssize_t Read_sz = pread(File_i, pHost_UB, Bytes_UL, Address_UL);
    size_t Got_sz = Read_sz > 0 ? static_cast<size_t>(Read_sz) : 0;
    std::memset(pHost_UB + Got_sz, 0, Bytes_UL - Got_sz);
  }
  SimLibc_NS::Close(File_i);
}

int AddDmaRequest(const SimCaller &Caller_X, uint8_t *pRecord_UB) {
  SimShared *pShared_X = Caller_X.pShared_X;
  auto *pParam_X = reinterpret_cast<IOCTL_ADD_DMA_REQUEST_PARAM *>(pRecord_UB);
  const DMA_REQUEST_USER &Request_X = pParam_X->Request_X;
  if (pParam_X->Size_UL != sizeof(*pParam_X) || Request_X.Type_UL > DMA_REQUEST_CHUNK_MODE)
    return DRV_STS_BAD_ARG;
  SimBufferView View_X;
  ViewBuffer(pShared_X, Caller_X.Device_UL, Request_X.DmaBufId_UL, false, &View_X);
  if (!View_X.Known_B)
    return DRV_STS_BAD_ARG;
  SimEvent *pEvent_X = nullptr;
  if (Request_X.EventHandle_ULL != 0) {
    pEvent_X = EventByHandle(pShared_X, Request_X.EventHandle_ULL);
    if (pEvent_X == nullptr || pEvent_X->Owner_ULL != Caller_X.Serial_ULL)
      return DRV_STS_BAD_ARG;
  }
  SimStreamDevice &Device_X = StreamDevice(pShared_X, Caller_X.Device_UL);
  const bool ToBoard_B = (Request_X.Direction_UL & DMA_DIRECTION_TO_BOARD) != 0;
  uint32_t Queue_UL = ToBoard_B ? BUFQ_DIRECTION_TX : BUFQ_DIRECTION_RX;
  if (!Device_X.pDmaQueueSetUp_UL[Queue_UL])
    return DRV_STS_BAD_STATE;
  bool Complete_B = true;
  if (Request_X.Type_UL == DMA_REQUEST_PLAIN) {
    // The bytes cross now, between the host buffer and the board's memory.
    SimBufferView Data_X;
    ViewBuffer(pShared_X, Caller_X.Device_UL, Request_X.DmaBufId_UL, true, &Data_X);
    uint32_t Bytes_UL = Request_X.Bytes_UL != 0 ? Request_X.Bytes_UL : Request_X.BufferSize_UL;
    Bytes_UL = std::min(Bytes_UL, Data_X.Length_UL);
    uint64_t First_ULL = Device_X.DmaBytes_ULL;
    Device_X.DmaBytes_ULL += Bytes_UL;
    switch (TakeByteFault(pShared_X, Caller_X.Device_UL, First_ULL, Bytes_UL)) {
    case SIM_FAULT_REMOVE_DEVICE:
      RemoveDevice(pShared_X, Caller_X.Device_UL);
      return -ENODEV;
    case SIM_FAULT_STUCK_BUSY:
      // The engine hangs on this transfer: no byte moves, no completion, and
      // the buffer stays in use.
      if (uint32_t *pFlags_UL = BufferFlags(pShared_X, Caller_X.Device_UL, Request_X.DmaBufId_UL))
        *pFlags_UL |= DMA_BUFFER_FLAG_IN_USE;
      Complete_B = false;
      break;
    default:
      MoveDmaBytes(Caller_X, Data_X.pData_UB, Bytes_UL, Request_X.BoardAddress_UL, ToBoard_B);
      break;
    }
  }
  // Transfers complete at once, so in the order they were queued.
  Device_X.DmaRequests_ULL++;
  Device_X.DmaChunkRequests_ULL += Request_X.Type_UL == DMA_REQUEST_CHUNK_MODE;
  if (Request_X.Type_UL == DMA_REQUEST_CHUNK_MODE)
    Device_X.LastDescriptorAddress_UL = Request_X.Bytes_UL;
  Device_X.LastDmaBufId_UL = Request_X.DmaBufId_UL;
  if (pEvent_X != nullptr && Complete_B) {
    pEvent_X->Signaled_UL = 1;
    WakeEvent(pShared_X, *pEvent_X);
  }
  return DRV_STS_SUCCESS;
}

int DmaQueueSetup(const SimCaller &Caller_X, uint8_t *pRecord_UB) {
  auto *pParam_X = reinterpret_cast<IOCTL_DMA_QUEUE_SETUP_PARAM *>(pRecord_UB);
  if (pParam_X->Size_UL != sizeof(*pParam_X) || pParam_X->Direction_UL > BUFQ_DIRECTION_TX)
    return DRV_STS_BAD_ARG;
  SimStreamDevice &Device_X = StreamDevice(Caller_X.pShared_X, Caller_X.Device_UL);
  Device_X.pDmaQueueSetUp_UL[pParam_X->Direction_UL] = 1;
  Device_X.pDmaQueueParameter_UL[pParam_X->Direction_UL] = pParam_X->Parameter_UL;
  return DRV_STS_SUCCESS;
}

// ---- Buffer filling (data-block mode) ------------------------------------------------

// The set of the caller's receive queues with a buffer handle: the one in
// the driver's hands, else the last one popped.
const SimBufferSet *FindReceiveSet(const SimCaller &Caller_X, uint32_t BufferHandle_UL) {
  const SimBufferSet *pHeld_X = nullptr;
  const SimBufferSet *pPopped_X = nullptr;
  if (BufferHandle_UL == 0)
    return nullptr;
  for (const SimQueue &Queue_X : Caller_X.pShared_X->Stream_X.pQueue_X) {
    if (!Queue_X.Used_UL || Queue_X.Owner_ULL != Caller_X.Serial_ULL || Queue_X.Direction_UL != BUFQ_DIRECTION_RX)
      continue;
    for (const SimBufferSet &Set_X : Queue_X.pSet_X) {
      if (Set_X.BufferHandle_UL != BufferHandle_UL)
        continue;
      const SimBufferSet *&pBest_X = Set_X.State_UL == SIM_SET_FREE ? pPopped_X : pHeld_X;
      if (pBest_X == nullptr || Set_X.Sequence_ULL > pBest_X->Sequence_ULL)
        pBest_X = &Set_X;
    }
  }
  return pHeld_X != nullptr ? pHeld_X : pPopped_X;
}

// A frame is captured whole at its boundary: a set's buffer is empty while
// it waits and full once captured.
int GetBufferFilling(const SimCaller &Caller_X, uint8_t *pRecord_UB) {
  uint32_t pWord_UL[6];
  std::memcpy(pWord_UL, pRecord_UB, sizeof(pWord_UL));
  const SimBufferSet *pSet_X = FindReceiveSet(Caller_X, pWord_UL[0]);
  if (pSet_X == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t Type_UL = pWord_UL[3] % SIM_FILLING_TYPES;
  uint32_t Filling_UL = pSet_X->State_UL == SIM_SET_PUSHED ? 0 : pSet_X->Info_X.pBufferSize_UL[Type_UL];
  std::memcpy(pRecord_UB, &pSet_X->Info_X, sizeof(pSet_X->Info_X));
  std::memcpy(pRecord_UB + sizeof(pSet_X->Info_X), &Filling_UL, sizeof(Filling_UL));
  StreamDevice(Caller_X.pShared_X, Caller_X.Device_UL).FillingReads_UL++;
  return DRV_STS_SUCCESS;
}

int SetBufferFilling(const SimCaller &Caller_X, const uint8_t *pRecord_UB) {
  uint32_t pWord_UL[6];
  std::memcpy(pWord_UL, pRecord_UB, sizeof(pWord_UL));
  uint32_t Channel_UL = (pWord_UL[2] >> 3) & 0xF;
  // The selection and filling registers: 0x5E8 and 0x5F0, or 0x248 and
  // 0x250 on the second family's boards.
  const bool Registers_B = (pWord_UL[1] == 0x5E8 && pWord_UL[4] == 0x5F0) || (pWord_UL[1] == 0x248 && pWord_UL[4] == 0x250);
  if (pWord_UL[0] != 1 || !Registers_B || pWord_UL[3] != 1 || Channel_UL >= SIM_CHANNELS)
    return DRV_STS_BAD_ARG;
  SimTxFilling &Filling_X = StreamDevice(Caller_X.pShared_X, Caller_X.Device_UL).pTxFilling_X[Channel_UL][pWord_UL[2] & 7];
  Filling_X.Filling_UL = pWord_UL[5] & ~SIM_FILLING_LAST;
  Filling_X.Last_UL = (pWord_UL[5] & SIM_FILLING_LAST) != 0;
  Filling_X.Reports_UL++;
  return DRV_STS_SUCCESS;
}

} // namespace

bool IsStreamRequest(uint32_t Code_UL) {
  switch (Code_UL) {
  case IOCTL_BUFFER_QUEUE_OPEN:
  case IOCTL_BUFFER_QUEUE_CLOSE:
  case IOCTL_BUFFER_QUEUE_SET_DISABLE:
  case IOCTL_BUFFER_QUEUE_SET_USER_DATA:
  case IOCTL_BUFFER_QUEUE_RX_POP:
  case IOCTL_BUFFER_QUEUE_RX_PUSH:
  case IOCTL_BUFFER_QUEUE_TX_POP:
  case IOCTL_BUFFER_QUEUE_TX_PUSH:
  case IOCTL_BUFFER_QUEUE_GET_STATUS:
  case IOCTL_ADD_DMA_REQUEST:
  case IOCTL_DMA_QUEUE_SETUP:
  case IOCTL_ABORT_DMA:
  case IOCTL_LTC:
  case IOCTL_LTC_BRENN:
  case IOCTL_HOT_PLUG:
  case IOCTL_HOT_PLUG_BRENN:
  case IOCTL_GET_BUFFER_FILLING:
  case IOCTL_SET_BUFFER_FILLING:
    return true;
  default:
    return false;
  }
}

int StreamRequest(const SimCaller &Caller_X, uint32_t Code_UL, uint8_t *pRecord_UB) {
  SimShared *pShared_X = Caller_X.pShared_X;
  uint32_t *pWord_UL = reinterpret_cast<uint32_t *>(pRecord_UB);
  SimStreamDevice &Device_X = StreamDevice(pShared_X, Caller_X.Device_UL);
  switch (Code_UL) {
  case IOCTL_BUFFER_QUEUE_OPEN:
    return Open(Caller_X, pRecord_UB);
  case IOCTL_BUFFER_QUEUE_CLOSE: {
    SimQueue *pQueue_X = CallerQueue(Caller_X, pWord_UL[0]);
    if (pQueue_X == nullptr)
      return DRV_STS_BAD_ARG;
    CloseQueue(pShared_X, *pQueue_X);
    return DRV_STS_SUCCESS;
  }
  case IOCTL_BUFFER_QUEUE_SET_DISABLE: {
    SimQueue *pQueue_X = CallerQueue(Caller_X, pWord_UL[0]);
    if (pQueue_X == nullptr)
      return DRV_STS_BAD_ARG;
    pQueue_X->Disabled_UL = pWord_UL[1] != 0;
    return DRV_STS_SUCCESS;
  }
  case IOCTL_BUFFER_QUEUE_SET_USER_DATA: {
    SimQueue *pQueue_X = CallerQueue(Caller_X, pWord_UL[0]);
    if (pQueue_X == nullptr || pWord_UL[1] >= BUFQ_USER_PARAM_COUNT)
      return DRV_STS_BAD_ARG;
    pQueue_X->pUserParam_UL[pWord_UL[1]] = pWord_UL[2];
    return DRV_STS_SUCCESS;
  }
  case IOCTL_BUFFER_QUEUE_RX_PUSH:
    return Push(Caller_X, pRecord_UB, BUFQ_DIRECTION_RX);
  case IOCTL_BUFFER_QUEUE_TX_PUSH:
    return Push(Caller_X, pRecord_UB, BUFQ_DIRECTION_TX);
  case IOCTL_BUFFER_QUEUE_RX_POP:
    return Pop(Caller_X, pRecord_UB, BUFQ_DIRECTION_RX);
  case IOCTL_BUFFER_QUEUE_TX_POP:
    return Pop(Caller_X, pRecord_UB, BUFQ_DIRECTION_TX);
  case IOCTL_BUFFER_QUEUE_GET_STATUS:
    return Status(Caller_X, pRecord_UB);
  case IOCTL_ADD_DMA_REQUEST:
    return AddDmaRequest(Caller_X, pRecord_UB);
  case IOCTL_DMA_QUEUE_SETUP:
    return DmaQueueSetup(Caller_X, pRecord_UB);
  case IOCTL_ABORT_DMA:
    if (pWord_UL[0] != sizeof(IOCTL_ABORT_DMA_PARAM))
      return DRV_STS_BAD_ARG;
    Device_X.DmaAborts_ULL++;
    return DRV_STS_SUCCESS;
  case IOCTL_LTC:
  case IOCTL_LTC_BRENN: {
    auto *pParam_X = reinterpret_cast<IOCTL_LTC_PARAM *>(pRecord_UB);
    if (pParam_X->Size_ULL != sizeof(*pParam_X))
      return DRV_STS_BAD_ARG;
    uint32_t Info_UL = 0;
    DeviceLtc(Device_X, ClockNs(pShared_X), &pParam_X->Bits_ULL, &Info_UL);
    pParam_X->Info_UB = static_cast<uint8_t>(Info_UL);
    return DRV_STS_SUCCESS;
  }
  case IOCTL_HOT_PLUG:
  case IOCTL_HOT_PLUG_BRENN: {
    auto *pParam_X = reinterpret_cast<IOCTL_HOT_PLUG_PARAM *>(pRecord_UB);
    if (pParam_X->Size_ULL != sizeof(*pParam_X))
      return DRV_STS_BAD_ARG;
    pParam_X->State_UL = Device_X.HotPlugState_UL;
    pParam_X->ValueA_ULL = Device_X.HotPlugValueA_ULL;
    pParam_X->ValueB_ULL = Device_X.HotPlugValueB_ULL;
    return DRV_STS_SUCCESS;
  }
  case IOCTL_GET_BUFFER_FILLING:
    return GetBufferFilling(Caller_X, pRecord_UB);
  case IOCTL_SET_BUFFER_FILLING:
    return SetBufferFilling(Caller_X, pRecord_UB);
  default:
    return -ENOTTY;
  }
}

namespace {

// A process that dies closes its descriptors as it dies (the kernel closes
// a dead process's files), and its channels stop with them. No thread
// watches processes: before a frame of another process's queue is processed,
// the process is asked (kill(pid, 0)) unless it was known alive at or after
// that frame's time. Alive, it is known so until now; gone, its descriptors
// are released before the frame: no frame after its last sign of life is
// played or raised, and a receiver it fed sees the signal go within a frame
// of the death, whichever process enters the simulator first.
void ReleaseDeadOwners(SimShared *pShared_X, uint64_t Now_ULL) {
  SimStreamState &Stream_X = pShared_X->Stream_X;
  const int32_t Self_i = ProcessId();
  bool Dead_B = false;
  for (SimQueue &Queue_X : Stream_X.pQueue_X) {
    if (!Queue_X.Used_UL)
      continue;
    if (Queue_X.OwnerPid_i == Self_i) {
      Queue_X.OwnerSeenNs_ULL = Now_ULL;
      continue;
    }
    const uint64_t Next_ULL = NextFrameTime(Queue_X);
    if (Next_ULL > Now_ULL || Queue_X.OwnerSeenNs_ULL >= Next_ULL)
      continue;
    if (ProcessGone(Queue_X.OwnerPid_i)) {
      Dead_B = true;
      continue;
    }
    for (SimQueue &Other_X : Stream_X.pQueue_X) {
      if (Other_X.Used_UL && Other_X.OwnerPid_i == Queue_X.OwnerPid_i)
        Other_X.OwnerSeenNs_ULL = Now_ULL;
    }
  }
  if (Dead_B)
    PruneDeadProcesses(pShared_X, Stream_X.pNamespace_c);
}

} // namespace

void ProcessStreams(SimShared *pShared_X, bool StoreReceived_B) {
  SimStreamState &Stream_X = pShared_X->Stream_X;
  if (Stream_X.OpenQueues_UL == 0)
    return;
  uint64_t Now_ULL = ClockNs(pShared_X);
  if (Now_ULL >= Stream_X.NextDueNs_ULL) {
    ReleaseDeadOwners(pShared_X, Now_ULL);
    ProcessDue(pShared_X, Now_ULL);
    UpdateNextDue(pShared_X);
  }
  if (Stream_X.OwedQueues_UL == 0)
    return;
  // On the real clock the caller copies the frames with the lock left
  // (MoveFrames).
  if (!StoreReceived_B && pShared_X->RealClock_UL)
    return;
  int32_t Pid_i = ProcessId();
  // Receivers first: a stored set gives its transmitter's frame back before
  // the transmitter loads its next one.
  for (uint32_t Direction_UL : {BUFQ_DIRECTION_RX, BUFQ_DIRECTION_TX})
    for (SimQueue &Queue_X : Stream_X.pQueue_X) {
      if (!Queue_X.Used_UL || !Queue_X.Owed_UL || Queue_X.OwnerPid_i != Pid_i || Queue_X.Direction_UL != Direction_UL)
        continue;
      if (Queue_X.Direction_UL == BUFQ_DIRECTION_TX)
        LoadTransmit(pShared_X, Queue_X);
      else if (StoreReceived_B)
        StoreReceive(pShared_X, Queue_X);
      else
        StoreLoopedBack(pShared_X, Queue_X);
    }
}

namespace {

// Makes a set written outside the lock done (unless its queue went meanwhile,
// which only the death of this process allows) and wakes its waiters and
// whoever waits for the writes to end.
void PublishFrame(SimShared *pShared_X, const SimFrameWrite &Write_X) {
  SimQueue *pQueue_X = FindQueue(pShared_X, Write_X.Handle_UL);
  if (pQueue_X != nullptr && pQueue_X->Writing_UL != 0) {
    SimBufferSet &Set_X = pQueue_X->pSet_X[Write_X.SetIndex_UL];
    if (Set_X.State_UL == SIM_SET_WRITING && Set_X.Sequence_ULL == Write_X.Sequence_ULL) {
      Set_X.State_UL = SIM_SET_DONE;
      // A frame looped back gives its transmitter's frame back now.
      Unpin(pShared_X, Set_X);
    }
    pQueue_X->Writing_UL--;
    UpdateOwed(pShared_X, *pQueue_X);
    SignalEvent(pShared_X, *pQueue_X);
  }
  WakeWaiters(pShared_X->Wake_X);
}

bool InScope(const SimQueue &Queue_X, const SimWriteScope &Scope_X) {
  switch (Scope_X.Kind_E) {
  case SIM_WRITE_QUEUE:
    return Queue_X.Handle_UL == Scope_X.Handle_ULL;
  case SIM_WRITE_EVENT:
    return Queue_X.EventHandle_ULL == Scope_X.Handle_ULL;
  default:
    return true;
  }
}

// ---- Writes published late ----
// A thread that wrote a frame outside the lock and then finds the lock kept
// by a stopped process does not wait for it: the write is published by the
// next thread of this process that takes the lock (SimLock::Relock). Process-
// local, plain zero-initialised data.
struct SimPendingWrite {
  SimShared *pShared_X; // null: entry free
  int32_t Pid_i;        // a forked child publishes none of its parent's
  uint32_t Handle_UL;
  uint32_t SetIndex_UL;
  uint64_t Sequence_ULL;
  uint64_t AheadNs_ULL; // a picture written ahead (its write time), 0: a captured frame
  uint32_t OnBoard_UL;  // a transmit set copied to this on-board frame, BUFQ_NONE: a received set
};
constexpr uint32_t PENDING_WRITES = 64;
SimPendingWrite GL_pPendingWrite_X[PENDING_WRITES];
std::atomic<uint32_t> GL_PendingWrites_UL{0};
std::atomic_flag GL_PendingWriteLock_X = ATOMIC_FLAG_INIT;

void FinishAhead(SimShared *pShared_X, const SimFrameWrite &Write_X, uint64_t WriteNs_ULL);

// Ends a write made outside the lock (the lock is held).
void PublishWrite(SimShared *pShared_X, const SimPendingWrite &Done_X) {
  if (Done_X.OnBoard_UL != BUFQ_NONE) {
    FinishTransmit(pShared_X, Done_X.Handle_UL, Done_X.SetIndex_UL, Done_X.OnBoard_UL, Done_X.Sequence_ULL);
    return;
  }
  SimFrameWrite Write_X;
  Write_X.Handle_UL = Done_X.Handle_UL;
  Write_X.SetIndex_UL = Done_X.SetIndex_UL;
  Write_X.Sequence_ULL = Done_X.Sequence_ULL;
  if (Done_X.AheadNs_ULL != 0)
    FinishAhead(pShared_X, Write_X, Done_X.AheadNs_ULL);
  else
    PublishFrame(pShared_X, Write_X);
}

// Takes the lock again after a write outside it, with the bound of any
// request, and publishes the write, at once or (lock kept by a stopped
// process) when this process next takes the lock. False when the lock is
// not held.
bool RelockAndPublish(SimShared *pShared_X, SimLock &Lock_X, const SimPendingWrite &Done_X) {
  const bool Held_B = Lock_X.Relock();
  if (!Held_B) {
    CSimSpinGuard Guard_X(GL_PendingWriteLock_X);
    for (SimPendingWrite &Pending_X : GL_pPendingWrite_X) {
      if (Pending_X.pShared_X != nullptr)
        continue;
      Pending_X = Done_X;
      Pending_X.pShared_X = pShared_X;
      Pending_X.Pid_i = ProcessId();
      GL_PendingWrites_UL++;
      return false;
    }
  }
  // No room left: the write waits for the lock.
  while (!Lock_X.Held())
    Lock_X.Relock();
  PublishWrite(pShared_X, Done_X);
  return true;
}

bool RelockAndPublish(SimShared *pShared_X, SimLock &Lock_X, const SimFrameWrite &Write_X, uint64_t AheadNs_ULL) {
  return RelockAndPublish(pShared_X, Lock_X,
                          {pShared_X, ProcessId(), Write_X.Handle_UL, Write_X.SetIndex_UL, Write_X.Sequence_ULL,
                           AheadNs_ULL, BUFQ_NONE});
}

} // namespace

void PublishPendingWrites(SimShared *pShared_X) {
  if (GL_PendingWrites_UL.load() == 0)
    return;
  CSimSpinGuard Guard_X(GL_PendingWriteLock_X);
  const int32_t Pid_i = ProcessId();
  for (SimPendingWrite &Pending_X : GL_pPendingWrite_X) {
    if (Pending_X.pShared_X != nullptr && Pending_X.Pid_i != Pid_i) {
      Pending_X.pShared_X = nullptr;
      GL_PendingWrites_UL--;
    }
    if (Pending_X.pShared_X != pShared_X)
      continue;
    PublishWrite(pShared_X, Pending_X);
    Pending_X.pShared_X = nullptr;
    GL_PendingWrites_UL--;
  }
}

void MoveFrames(SimShared *pShared_X, SimLock &Lock_X, const SimWriteScope &Scope_X) {
  if (!pShared_X->RealClock_UL || !Lock_X.Held())
    return;
  const int32_t Pid_i = ProcessId();
  const uint64_t Now_ULL = ClockNs(pShared_X);
  // A frame looped back into a queue outside the scope is stored too once
  // it has waited a frame: a receiver nobody reads never keeps its
  // transmitter's on-board frames.
  auto Named = [&](const SimQueue &Queue_X) { return Scope_X.Kind_E != SIM_WRITE_NONE && InScope(Queue_X, Scope_X); };
  auto Neglected = [&](const SimQueue &Queue_X, const SimBufferSet &Set_X) {
    const uint64_t PeriodNs_ULL = Queue_X.PeriodDen_ULL != 0 ? Queue_X.PeriodNum_ULL / Queue_X.PeriodDen_ULL : 0;
    return Set_X.TimeNs_ULL + PeriodNs_ULL < Now_ULL;
  };
  // Each round moves one set and looks at the queues anew (the lock was
  // left); a bound keeps a request from moving frames without end.
  for (uint32_t Round_UL = 0; Round_UL < 4 * SIM_MAX_QUEUES; ++Round_UL) {
    SimStreamState &Stream_X = pShared_X->Stream_X;
    if (Stream_X.OwedQueues_UL == 0)
      return;
    bool Moved_B = false;
    for (SimQueue &Queue_X : Stream_X.pQueue_X) {
      if (!Queue_X.Used_UL || !Queue_X.Owed_UL || Queue_X.OwnerPid_i != Pid_i ||
          Queue_X.Direction_UL != BUFQ_DIRECTION_RX)
        continue;
      SimBufferSet *pSet_X = OldestSet(Queue_X, SIM_SET_FILLED);
      if (pSet_X == nullptr || pSet_X->Source_UL != SIM_SOURCE_LOOPBACK || AheadInFlight(*pSet_X) ||
          !(Named(Queue_X) || Neglected(Queue_X, *pSet_X)))
        continue;
      SimFrameWrite Write_X;
      const bool Deferred_B = StoreReceiveSet(pShared_X, Queue_X, pSet_X, &Write_X);
      UpdateOwed(pShared_X, Queue_X);
      Moved_B = true;
      if (!Deferred_B) {
        SignalEvent(pShared_X, Queue_X);
        break;
      }
      // The set is claimed and its queue cannot close before it is
      // published (WaitFrameWrites); the transmitter's frame stays pinned.
      Lock_X.Unlock();
      Write_X.Copies_X.Run();
      if (!RelockAndPublish(pShared_X, Lock_X, Write_X, 0))
        return;
      break;
    }
    if (Moved_B)
      continue;
    for (SimQueue &Queue_X : Stream_X.pQueue_X) {
      if (!Queue_X.Used_UL || !Queue_X.Owed_UL || Queue_X.OwnerPid_i != Pid_i ||
          Queue_X.Direction_UL != BUFQ_DIRECTION_TX || Queue_X.Writing_UL != 0 || !Named(Queue_X))
        continue;
      SimTransmitLoad Load_X;
      if (!LoadTransmit(pShared_X, Queue_X, &Load_X))
        continue;
      Moved_B = true;
      Lock_X.Unlock();
      Load_X.Copies_X.Run();
      // A stopped holder of the lock leaves the set's end to the next thread
      // of this process that takes it; until then the set counts as being
      // written, so its queue's buffers stay while a close waits for it.
      if (!RelockAndPublish(pShared_X, Lock_X,
                            {pShared_X, ProcessId(), Load_X.Handle_UL, Load_X.SetIndex_UL, Load_X.Sequence_ULL, 0,
                             Load_X.Frame_UL}))
        return;
      break;
    }
    if (!Moved_B)
      return;
  }
}

void WriteCapturedFrames(SimShared *pShared_X, SimLock &Lock_X, const SimWriteScope &Scope_X) {
  if (Scope_X.Kind_E == SIM_WRITE_NONE || !Lock_X.Held())
    return;
  const int32_t Pid_i = ProcessId();
  if (pShared_X->Stream_X.OwedQueues_UL == 0)
    return;
  // The sets owed when the request came: frames captured while they are
  // written wait for the next request, so a request that writes for other
  // streams still ends.
  uint32_t Left_UL = 0;
  for (const SimQueue &Queue_X : pShared_X->Stream_X.pQueue_X) {
    if (Queue_X.Used_UL && Queue_X.Owed_UL && Queue_X.Direction_UL == BUFQ_DIRECTION_RX &&
        Queue_X.OwnerPid_i == Pid_i && InScope(Queue_X, Scope_X)) {
      for (const SimBufferSet &Set_X : Queue_X.pSet_X)
        Left_UL += Set_X.State_UL == SIM_SET_FILLED;
    }
  }
  // One set at a time: threads of the process that enter together each take
  // a frame of their own and write it at the same time as the others.
  for (; Left_UL != 0; Left_UL--) {
    SimStreamState &Stream_X = pShared_X->Stream_X;
    if (Stream_X.OwedQueues_UL == 0)
      return;
    // A queue whose oldest captured set is still written ahead waits for
    // that write (its writer stores it), and its later sets wait behind it.
    SimQueue *pQueue_X = nullptr;
    SimBufferSet *pSet_X = nullptr;
    for (SimQueue &Queue_X : Stream_X.pQueue_X) {
      if (Queue_X.Used_UL && Queue_X.Owed_UL && Queue_X.Direction_UL == BUFQ_DIRECTION_RX &&
          Queue_X.OwnerPid_i == Pid_i && InScope(Queue_X, Scope_X)) {
        pSet_X = OldestSet(Queue_X, SIM_SET_FILLED);
        if (pSet_X != nullptr && AheadInFlight(*pSet_X))
          continue;
        pQueue_X = &Queue_X;
        break;
      }
    }
    if (pQueue_X == nullptr)
      return;
    if (pSet_X == nullptr) {
      UpdateOwed(pShared_X, *pQueue_X);
      Left_UL++;
      continue;
    }
    SimFrameWrite Write_X;
    const bool Deferred_B = StoreReceiveSet(pShared_X, *pQueue_X, pSet_X, &Write_X);
    UpdateOwed(pShared_X, *pQueue_X);
    if (!Deferred_B) {
      SignalEvent(pShared_X, *pQueue_X);
      continue;
    }
    // The set is claimed and its queue cannot close before it is published
    // (WaitFrameWrites): its memory stays this process's while the lock is
    // left for the write.
    Lock_X.Unlock();
    for (uint32_t Type_UL = 0; Type_UL < BUFQ_DATA_TYPE_COUNT; Type_UL++) {
      if (Write_X.pBytes_UL[Type_UL] != 0 && Write_X.pView_X[Type_UL].pData_UB != nullptr)
        WritePattern(Write_X.pView_X[Type_UL].pData_UB, Write_X.pBytes_UL[Type_UL], Write_X.pOffset_ULL[Type_UL],
                     Write_X.Set_X);
    }
    Write_X.Copies_X.Run();
    if (!RelockAndPublish(pShared_X, Lock_X, Write_X, 0))
      return;
  }
}

namespace {

// How long before its frame falls due a queue's next picture is written
// ahead: twice what its last one took plus a millisecond for the wake-up,
// at most half a frame (and half a frame before the first).
uint64_t AheadLeadNs(const SimQueue &Queue_X) {
  const uint64_t HalfNs_ULL = Queue_X.PeriodNum_ULL / Queue_X.PeriodDen_ULL / 2;
  if (Queue_X.AheadWriteNs_ULL == 0)
    return HalfNs_ULL;
  return std::min(HalfNs_ULL, 2 * Queue_X.AheadWriteNs_ULL + 1000000);
}

// Whether the queue's next frame goes to its oldest pushed set with a
// generated picture that can be written ahead: the frame's picture in
// *pPicture_X. Any fault scheduled, a late frame, a loopback or a stopped
// channel leaves the frame to its capture.
bool AheadPicture(SimShared *pShared_X, SimQueue &Queue_X, SimAheadPicture *pPicture_X) {
  if (Queue_X.Disabled_UL || Queue_X.Stuck_UL || Queue_X.LateFrame_ULL != 0 ||
      pShared_X->pDevice_X[Queue_X.Device_UL].Removed_UL)
    return false;
  if (Queue_X.Channel_UL < SIM_CHANNELS &&
      StreamDevice(pShared_X, Queue_X.Device_UL).pRxRun_UB[Queue_X.Channel_UL] == SIM_CHANNEL_STOPPED)
    return false;
  bool Wired_B = false;
  LoopbackSource(pShared_X, Queue_X, &Wired_B);
  if (Wired_B || !GeneratedInput(pShared_X, Queue_X, pPicture_X))
    return false;
  pPicture_X->Frame_ULL = Queue_X.LastFrame_ULL + 1;
  return true;
}

// Ends a picture written ahead: the set holds it (unless its queue went,
// which only the death of this process allows), the waiters of its event
// look again (a set captured meanwhile is stored now) and so does whoever
// waits for the writes to end.
void FinishAhead(SimShared *pShared_X, const SimFrameWrite &Write_X, uint64_t WriteNs_ULL) {
  SimQueue *pQueue_X = FindQueue(pShared_X, Write_X.Handle_UL);
  if (pQueue_X != nullptr && pQueue_X->Writing_UL != 0) {
    SimBufferSet &Set_X = pQueue_X->pSet_X[Write_X.SetIndex_UL];
    if (Set_X.Sequence_ULL == Write_X.Sequence_ULL && Set_X.Ahead_X.State_UL == SIM_AHEAD_WRITING)
      Set_X.Ahead_X.State_UL = SIM_AHEAD_WRITTEN;
    pQueue_X->Writing_UL--;
    pQueue_X->AheadWriteNs_ULL = WriteNs_ULL;
    SimEvent *pEvent_X = EventByHandle(pShared_X, pQueue_X->EventHandle_ULL);
    if (pEvent_X != nullptr && pEvent_X->Owner_ULL == pQueue_X->Owner_ULL)
      WakeEvent(pShared_X, *pEvent_X);
  }
  WakeWaiters(pShared_X->Wake_X);
}

} // namespace

bool WriteAheadFrames(SimShared *pShared_X, SimLock &Lock_X, uint64_t EventHandle_ULL, uint64_t *pNextNs_ULL) {
  *pNextNs_ULL = UINT64_MAX;
  SimStreamState &Stream_X = pShared_X->Stream_X;
  if (!pShared_X->RealClock_UL || Stream_X.OpenQueues_UL == 0 || Stream_X.ScheduledFaults_UL != 0)
    return false;
  const int32_t Pid_i = ProcessId();
  const uint64_t Now_ULL = ClockNs(pShared_X);
  for (SimQueue &Queue_X : Stream_X.pQueue_X) {
    if (!Queue_X.Used_UL || Queue_X.EventHandle_ULL != EventHandle_ULL || Queue_X.OwnerPid_i != Pid_i ||
        Queue_X.Direction_UL != BUFQ_DIRECTION_RX)
      continue;
    SimAheadPicture Picture_X;
    if (!AheadPicture(pShared_X, Queue_X, &Picture_X))
      continue;
    SimBufferSet *pSet_X = OldestSet(Queue_X, SIM_SET_PUSHED);
    if (pSet_X == nullptr || pSet_X->Ahead_X.State_UL == SIM_AHEAD_WRITING)
      continue;
    if (pSet_X->Ahead_X.State_UL == SIM_AHEAD_WRITTEN && SamePicture(pSet_X->Ahead_X, Picture_X))
      continue;
    // A frame due now is captured and written as usual.
    const uint64_t DueNs_ULL = NextFrameTime(Queue_X);
    if (DueNs_ULL <= Now_ULL)
      continue;
    const uint64_t LeadNs_ULL = AheadLeadNs(Queue_X);
    if (DueNs_ULL - Now_ULL > LeadNs_ULL) {
      *pNextNs_ULL = std::min(*pNextNs_ULL, DueNs_ULL - LeadNs_ULL);
      continue;
    }
    // The picture the capture of that frame writes, less the types the
    // board model gives content of its own (it writes them at the frame).
    SimFrameWrite Write_X;
    std::memset(Write_X.pBytes_UL, 0, sizeof(Write_X.pBytes_UL));
    Write_X.Set_X = *pSet_X;
    Write_X.Set_X.Frame_ULL = Picture_X.Frame_ULL;
    Write_X.Set_X.Pattern_UL = Picture_X.Pattern_UL;
    Write_X.Set_X.PatternValue_UL = Picture_X.PatternValue_UL;
    Write_X.Set_X.LineBytes_UL = Picture_X.LineBytes_UL;
    Write_X.Set_X.Packing_UL = Picture_X.Packing_UL;
    Write_X.Set_X.Pixels_UL = Picture_X.Pixels_UL;
    Write_X.Set_X.Lines_UL = Picture_X.Lines_UL;
    uint32_t Types_UL = 0;
    ForEachBuffer(pShared_X, Queue_X.Device_UL, pSet_X->BufferHandle_UL, Queue_X.pBufferSize_UL,
                  [&](uint32_t Type_UL, const SimBufferView &View_X) {
                    const uint32_t Bit_UL = 1u << std::min<uint32_t>(Type_UL, 31);
                    if (View_X.pData_UB == nullptr || ((Queue_X.Unplaced_UL | Queue_X.ModelTypes_UL) & Bit_UL))
                      return;
                    uint32_t Bytes_UL = std::min(Queue_X.pBufferSize_UL[Type_UL], View_X.Length_UL);
                    if (Type_UL == 0 && Picture_X.Lines_UL != 0)
                      Bytes_UL = static_cast<uint32_t>(std::min<uint64_t>(
                          Bytes_UL, static_cast<uint64_t>(Picture_X.Lines_UL) *
                                        PackedLineBytes(Picture_X.Packing_UL, Picture_X.Pixels_UL)));
                    Write_X.pBytes_UL[Type_UL] = Bytes_UL;
                    Write_X.pOffset_ULL[Type_UL] = TypeOffset(Queue_X.pBufferSize_UL, Type_UL);
                    Types_UL |= Bit_UL;
                  },
                  Write_X.pView_X);
    if (Types_UL == 0)
      continue;
    // Claimed: the set stays pushed (its frame is not captured before it
    // falls due), and its queue cannot close before the write ends
    // (WaitFrameWrites).
    pSet_X->Ahead_X = Picture_X;
    pSet_X->Ahead_X.State_UL = SIM_AHEAD_WRITING;
    pSet_X->Ahead_X.Types_UL = Types_UL;
    Write_X.Handle_UL = Queue_X.Handle_UL;
    Write_X.SetIndex_UL = static_cast<uint32_t>(pSet_X - Queue_X.pSet_X);
    Write_X.Sequence_ULL = pSet_X->Sequence_ULL;
    Queue_X.Writing_UL++;
    Lock_X.Unlock();
    const uint64_t Start_ULL = MonotonicNs();
    for (uint32_t Type_UL = 0; Type_UL < BUFQ_DATA_TYPE_COUNT; Type_UL++) {
      if (Write_X.pBytes_UL[Type_UL] != 0)
        WritePattern(Write_X.pView_X[Type_UL].pData_UB, Write_X.pBytes_UL[Type_UL], Write_X.pOffset_ULL[Type_UL],
                     Write_X.Set_X);
    }
    RelockAndPublish(pShared_X, Lock_X, Write_X, std::max<uint64_t>(MonotonicNs() - Start_ULL, 1));
    return true;
  }
  return false;
}

bool TouchOnBoard(SimShared *pShared_X, SimLock &Lock_X, uint32_t Handle_UL) {
  const SimQueue *pQueue_X = FindQueue(pShared_X, Handle_UL);
  if (!pShared_X->RealClock_UL || !Lock_X.Held() || pQueue_X == nullptr ||
      pQueue_X->Direction_UL != BUFQ_DIRECTION_TX || pQueue_X->FrameBytes_ULL == 0)
    return Lock_X.Held();
  // Nothing else writes the frames before the queue's first set is pushed,
  // which its handle, not returned yet, is needed for.
  const SimPath Path_X = OnBoardPath(pShared_X, pQueue_X->Device_UL, Handle_UL);
  const uint64_t Bytes_ULL = SIM_ONBOARD_FRAMES * pQueue_X->FrameBytes_ULL;
  Lock_X.Unlock();
  {
    CSimMappedFile Board_X(Path_X.pText_c, Bytes_ULL, 0, true);
    if (Board_X.Data() != nullptr)
      SimFileMaps_NS::WriteEachPage(Board_X.Data(), Bytes_ULL);
  }
  return Lock_X.Relock();
}

bool WaitOldestWritten(SimShared *pShared_X, SimLock &Lock_X, uint32_t Handle_UL, uint64_t Serial_ULL) {
  bool Waited_B = false;
  for (;;) {
    SimQueue *pQueue_X = FindQueue(pShared_X, Handle_UL);
    if (pQueue_X == nullptr || pQueue_X->Owner_ULL != Serial_ULL)
      return false;
    const SimBufferSet *pOldest_X = OldestSet(*pQueue_X, SIM_SET_FREE);
    const bool Filled_B = pOldest_X != nullptr && pOldest_X->State_UL == SIM_SET_FILLED;
    if (pQueue_X->Writing_UL == 0 || pOldest_X == nullptr ||
        (pOldest_X->State_UL != SIM_SET_WRITING && !(Filled_B && AheadInFlight(*pOldest_X))))
      // After a wait for a picture written ahead, its set is captured and
      // still to be stored.
      return Waited_B && Filled_B && pOldest_X->Ahead_X.State_UL == SIM_AHEAD_WRITTEN;
    Lock_X.Wait(nullptr);
    if (!Lock_X.Held())
      return false;
    Waited_B = true;
  }
}

void WaitFrameWrites(SimShared *pShared_X, SimLock &Lock_X, uint32_t Device_UL) {
  const int32_t Pid_i = ProcessId();
  for (;;) {
    bool Writing_B = false;
    for (const SimQueue &Queue_X : pShared_X->Stream_X.pQueue_X)
      Writing_B |= Queue_X.Used_UL && Queue_X.Writing_UL != 0 && Queue_X.Device_UL == Device_UL &&
                   Queue_X.OwnerPid_i == Pid_i;
    if (!Writing_B)
      return;
    Lock_X.Wait(nullptr);
    if (!Lock_X.Held())
      return;
  }
}

bool EventFrameWritten(const SimShared *pShared_X, const SimEvent &Event_X) {
  for (const SimQueue &Queue_X : pShared_X->Stream_X.pQueue_X) {
    if (Queue_X.Used_UL && Queue_X.Writing_UL != 0 && Queue_X.EventHandle_ULL == Event_X.Handle_ULL)
      return true;
  }
  return false;
}

uint64_t NextEventFrameNs(SimShared *pShared_X, const SimEvent &Event_X) {
  uint64_t Next_ULL = UINT64_MAX;
  if (pShared_X->Stream_X.OpenQueues_UL == 0)
    return Next_ULL;
  for (const SimQueue &Queue_X : pShared_X->Stream_X.pQueue_X) {
    if (!Queue_X.Used_UL || pShared_X->pDevice_X[Queue_X.Device_UL].Removed_UL)
      continue;
    if (Queue_X.EventHandle_ULL == Event_X.Handle_ULL ||
        (Queue_X.Device_UL == Event_X.Device_UL && (Queue_X.IntMask_ULL & Event_X.Mask_ULL) != 0))
      Next_ULL = std::min(Next_ULL, NextFrameTime(Queue_X));
  }
  return Next_ULL;
}

bool IsQueueEvent(const SimShared *pShared_X, uint64_t EventHandle_ULL) {
  for (const SimQueue &Queue_X : pShared_X->Stream_X.pQueue_X)
    if (Queue_X.Used_UL && Queue_X.EventHandle_ULL == EventHandle_ULL)
      return true;
  return false;
}

uint64_t NextStreamFrameNs(SimShared *pShared_X, uint32_t Device_UL) {
  uint64_t Next_ULL = 0;
  for (const SimQueue &Queue_X : pShared_X->Stream_X.pQueue_X) {
    if (!Queue_X.Used_UL || Queue_X.Device_UL != Device_UL)
      continue;
    uint64_t Ns_ULL = NextFrameTime(Queue_X);
    if (Next_ULL == 0 || Ns_ULL < Next_ULL)
      Next_ULL = Ns_ULL;
  }
  return Next_ULL;
}

uint64_t NextFrameNs(SimShared *pShared_X) {
  return pShared_X->Stream_X.OpenQueues_UL != 0 ? pShared_X->Stream_X.NextDueNs_ULL : UINT64_MAX;
}

void RebaseStreams(SimShared *pShared_X) {
  for (SimQueue &Queue_X : pShared_X->Stream_X.pQueue_X) {
    if (Queue_X.Used_UL) {
      StartGridNow(pShared_X, Queue_X);
      // Known alive on the other clock: asked again at its next frame.
      Queue_X.OwnerSeenNs_ULL = 0;
    }
  }
  UpdateNextDue(pShared_X);
}

void RetimeChannel(SimShared *pShared_X, uint32_t Device_UL, uint32_t Direction_UL, uint32_t Channel_UL) {
  if (Device_UL < SIM_STREAM_DEVICES && Channel_UL < SIM_CHANNELS)
    RegridChannel(pShared_X, Device_UL, Direction_UL, Channel_UL);
}

bool SetChannelStandard(SimShared *pShared_X, uint32_t Device_UL, uint32_t Direction_UL, uint32_t Channel_UL,
                        int32_t Std_i) {
  SimVideoStd_NS::SimStdTiming Timing_X;
  if (Device_UL >= SIM_STREAM_DEVICES || Channel_UL >= SIM_CHANNELS || Direction_UL > BUFQ_DIRECTION_TX ||
      (Std_i != SIM_STD_NONE && !SimVideoStd_NS::Timing(Std_i, &Timing_X)))
    return false;
  SimStreamDevice &Device_X = StreamDevice(pShared_X, Device_UL);
  (Direction_UL == BUFQ_DIRECTION_RX ? Device_X.pRxStd_i : Device_X.pTxStd_i)[Channel_UL] = Std_i;
  // Open queues of the channel take the new timing from the next frame on.
  RegridChannel(pShared_X, Device_UL, Direction_UL, Channel_UL);
  return true;
}

bool SetChannelPeriod(SimShared *pShared_X, uint32_t Device_UL, uint32_t Direction_UL, uint32_t Channel_UL,
                      uint64_t Num_ULL, uint64_t Den_ULL) {
  if (Device_UL >= SIM_STREAM_DEVICES || Channel_UL >= SIM_CHANNELS || Direction_UL > BUFQ_DIRECTION_TX ||
      (Num_ULL != 0 && Den_ULL == 0))
    return false;
  SimStreamDevice &Device_X = StreamDevice(pShared_X, Device_UL);
  const bool Rx_B = Direction_UL == BUFQ_DIRECTION_RX;
  uint64_t &Num_X = (Rx_B ? Device_X.pRxPeriodNum_ULL : Device_X.pTxPeriodNum_ULL)[Channel_UL];
  uint64_t &Den_X = (Rx_B ? Device_X.pRxPeriodDen_ULL : Device_X.pTxPeriodDen_ULL)[Channel_UL];
  if (Num_X == Num_ULL && Den_X == (Num_ULL ? Den_ULL : 0))
    return true; // open queues keep their grid
  Num_X = Num_ULL;
  Den_X = Num_ULL ? Den_ULL : 0;
  RegridChannel(pShared_X, Device_UL, Direction_UL, Channel_UL);
  return true;
}

bool SetChannelSubFrames(SimShared *pShared_X, uint32_t Device_UL, uint32_t Direction_UL, uint32_t Channel_UL,
                         uint32_t SubFrames_UL) {
  if (Device_UL >= SIM_STREAM_DEVICES || Channel_UL >= SIM_CHANNELS || Direction_UL > BUFQ_DIRECTION_TX ||
      SubFrames_UL == 0 || SubFrames_UL > 2)
    return false;
  SimStreamDevice &Device_X = StreamDevice(pShared_X, Device_UL);
  uint8_t &Kept_UB = (Direction_UL == BUFQ_DIRECTION_RX ? Device_X.pRxSubFrames_UB : Device_X.pTxSubFrames_UB)[Channel_UL];
  if (std::max<uint32_t>(Kept_UB, 1) == SubFrames_UL)
    return true;
  Kept_UB = static_cast<uint8_t>(SubFrames_UL);
  RegridChannel(pShared_X, Device_UL, Direction_UL, Channel_UL);
  return true;
}

bool SetTransmitLinkFields(SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, bool LinkFields_B) {
  if (Device_UL >= SIM_STREAM_DEVICES || Tx_UL >= SIM_CHANNELS)
    return false;
  StreamDevice(pShared_X, Device_UL).pTxTimed_UB[Tx_UL] = 1;
  uint8_t &Kept_UB = StreamDevice(pShared_X, Device_UL).pTxLinkFields_UB[Tx_UL];
  if ((Kept_UB != 0) == LinkFields_B)
    return true;
  Kept_UB = LinkFields_B ? 1 : 0;
  RegridChannel(pShared_X, Device_UL, BUFQ_DIRECTION_TX, Tx_UL);
  return true;
}

bool TransmitTimed(const SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL) {
  return Device_UL >= SIM_STREAM_DEVICES || Tx_UL >= SIM_CHANNELS ||
         pShared_X->Stream_X.pDevice_X[Device_UL].pTxTimed_UB[Tx_UL] != 0;
}

bool SetChannelRunning(SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, bool Running_B) {
  if (Device_UL >= SIM_STREAM_DEVICES || Rx_UL >= SIM_CHANNELS)
    return false;
  uint8_t &Run_UB = StreamDevice(pShared_X, Device_UL).pRxRun_UB[Rx_UL];
  const uint8_t New_UB = Running_B ? SIM_CHANNEL_RUNNING : SIM_CHANNEL_STOPPED;
  if (Run_UB == New_UB)
    return true;
  // Frames due while the receiver was stopped are none of its own: the
  // grid of its open queues starts again now.
  Run_UB = New_UB;
  if (Running_B)
    RegridChannel(pShared_X, Device_UL, BUFQ_DIRECTION_RX, Rx_UL);
  return true;
}

bool SetChannelPacking(SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, uint32_t Packing_UL) {
  if (Device_UL >= SIM_STREAM_DEVICES || Rx_UL >= SIM_CHANNELS || Packing_UL > SIM_PACKING_YUV422_10)
    return false;
  StreamDevice(pShared_X, Device_UL).pRxPacking_UB[Rx_UL] = static_cast<uint8_t>(Packing_UL);
  return true;
}

bool SetChannelVbi10Bits(SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, bool TenBits_B) {
  if (Device_UL >= SIM_STREAM_DEVICES || Rx_UL >= SIM_CHANNELS)
    return false;
  StreamDevice(pShared_X, Device_UL).pRxVbi10Bits_UB[Rx_UL] = TenBits_B ? 1 : 0;
  return true;
}

bool SetTransmitPacking(SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint32_t Packing_UL) {
  if (Device_UL >= SIM_STREAM_DEVICES || Tx_UL >= SIM_CHANNELS || Packing_UL > SIM_PACKING_YUV422_10)
    return false;
  StreamDevice(pShared_X, Device_UL).pTxPacking_UB[Tx_UL] = static_cast<uint8_t>(Packing_UL);
  return true;
}

bool SetInputAncillary(SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, uint32_t Content_UL,
                       uint32_t ToneHz_UL) {
  if (Device_UL >= SIM_STREAM_DEVICES || Rx_UL >= SIM_CHANNELS ||
      (Content_UL & ~(SIM_ANC_TIMECODE | SIM_ANC_PAYLOAD_ID)) != 0 || ToneHz_UL > SIM_MAX_TONE_HZ)
    return false;
  SimStreamDevice &Device_X = StreamDevice(pShared_X, Device_UL);
  Device_X.pRxAnc_UL[Rx_UL] = Content_UL;
  Device_X.pRxToneHz_UL[Rx_UL] = ToneHz_UL;
  return true;
}

bool SetInputSignal(SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, uint32_t Pattern_UL, uint32_t Value_UL,
                    int32_t Std_i) {
  SimVideoStd_NS::SimStdTiming Timing_X;
  if (Device_UL >= SIM_STREAM_DEVICES || Rx_UL >= SIM_CHANNELS || Pattern_UL > SIM_PATTERN_BARS ||
      (Std_i != SIM_STD_NONE && !SimVideoStd_NS::Timing(Std_i, &Timing_X)))
    return false;
  SimStreamDevice &Device_X = StreamDevice(pShared_X, Device_UL);
  Device_X.pRxPattern_UL[Rx_UL] = Pattern_UL;
  Device_X.pRxPatternValue_UL[Rx_UL] = Value_UL;
  Device_X.pRxSignalStd_i[Rx_UL] = Std_i;
  return true;
}

int32_t InputStandard(SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL) {
  if (Device_UL >= SIM_STREAM_DEVICES || Rx_UL >= SIM_CHANNELS)
    return SIM_STD_NONE;
  const SimStreamDevice &Device_X = StreamDevice(pShared_X, Device_UL);
  if (Device_X.pRxLoopback_UL[Rx_UL] != 0)
    return StreamDevice(pShared_X, LoopbackDevice(Device_X, Device_UL, Rx_UL)).pTxStd_i[Device_X.pRxLoopback_UL[Rx_UL] - 1];
  if (Device_X.pRxPattern_UL[Rx_UL] == SIM_PATTERN_NONE)
    return SIM_STD_NONE;
  return Device_X.pRxSignalStd_i[Rx_UL] != SIM_STD_NONE ? Device_X.pRxSignalStd_i[Rx_UL] : Device_X.pRxStd_i[Rx_UL];
}

bool ScheduleFault(SimShared *pShared_X, const SimScheduledFault &Fault_X) {
  SimStreamState &Stream_X = pShared_X->Stream_X;
  for (SimScheduledFault &Entry_X : Stream_X.pScheduled_X) {
    if (Entry_X.Used_UL)
      continue;
    Entry_X = Fault_X;
    Entry_X.Used_UL = 1;
    Stream_X.ScheduledFaults_UL++;
    return true;
  }
  return false;
}

void InitStreams(SimShared *pShared_X) {
  pShared_X->Stream_X.NextDueNs_ULL = UINT64_MAX;
  for (SimStreamDevice &Device_X : pShared_X->Stream_X.pDevice_X) {
    for (uint32_t Channel_UL = 0; Channel_UL < SIM_CHANNELS; Channel_UL++) {
      Device_X.pRxStd_i[Channel_UL] = SIM_STD_NONE;
      Device_X.pTxStd_i[Channel_UL] = SIM_STD_NONE;
      Device_X.pRxSignalStd_i[Channel_UL] = SIM_STD_NONE;
      Device_X.pRxPeriodNum_ULL[Channel_UL] = Device_X.pTxPeriodNum_ULL[Channel_UL] = 0;
    }
  }
}

void ReleaseQueues(SimShared *pShared_X, uint64_t Serial_ULL) {
  for (SimQueue &Queue_X : pShared_X->Stream_X.pQueue_X) {
    if (Queue_X.Used_UL && Queue_X.Owner_ULL == Serial_ULL)
      CloseQueue(pShared_X, Queue_X);
  }
}

bool WireLoopback(SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint32_t Rx_UL) {
  if (Device_UL >= SIM_STREAM_DEVICES || Rx_UL >= SIM_CHANNELS || (Tx_UL != BUFQ_NONE && Tx_UL >= SIM_CHANNELS))
    return false;
  StreamDevice(pShared_X, Device_UL).pRxLoopback_UL[Rx_UL] = Tx_UL == BUFQ_NONE ? 0 : Tx_UL + 1;
  StreamDevice(pShared_X, Device_UL).pRxLoopbackDevice_UL[Rx_UL] = 0;
  return true;
}

bool WireLoopbackFrom(SimShared *pShared_X, uint32_t TxDevice_UL, uint32_t Tx_UL, uint32_t RxDevice_UL, uint32_t Rx_UL) {
  if (TxDevice_UL >= SIM_STREAM_DEVICES || !WireLoopback(pShared_X, RxDevice_UL, Tx_UL, Rx_UL))
    return false;
  if (Tx_UL != BUFQ_NONE)
    StreamDevice(pShared_X, RxDevice_UL).pRxLoopbackDevice_UL[Rx_UL] = TxDevice_UL + 1;
  return true;
}

} // namespace SimStream_NS
