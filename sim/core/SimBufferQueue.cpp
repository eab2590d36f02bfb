#include "sim/core/SimBufferQueue.h"

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/core/SimBoardModels.h"
#include "sim/core/SimBoardStore.h"
#include "sim/core/SimFileMaps.h"
#include "sim/core/SimLibc.h"
#include "sim/core/SimStreamState.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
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

std::string OnBoardPath(const SimShared *pShared_X, uint32_t Device_UL, uint32_t Handle_UL) {
  return StatePath(pShared_X->Stream_X.pNamespace_c) + ".ob" + std::to_string(Device_UL) + "." +
         std::to_string(Handle_UL);
}

int32_t DescriptorPid(const SimShared *pShared_X, uint64_t Serial_ULL) {
  for (const SimDescriptor &Descriptor_X : pShared_X->pDescriptor_X) {
    if (Descriptor_X.Used_UL && Descriptor_X.Serial_ULL == Serial_ULL)
      return Descriptor_X.Pid_i;
  }
  return -1;
}

// One DMA buffer of a set, reachable from this process.
struct SimBufferView {
  bool Known_B = false;
  uint8_t *pData_UB = nullptr; // null when not reachable from this process
  uint32_t Length_UL = 0;
  uint32_t Next_UL = 0; // DMA buffer identifier linked after it
  std::unique_ptr<CSimMappedFile> pMap_X;
};

void ViewBuffer(SimShared *pShared_X, uint32_t Device_UL, uint32_t DmaBufId_UL, bool Map_B, SimBufferView *pView_X) {
  *pView_X = SimBufferView();
  uint32_t Number_UL = DmaBufId_UL & 0xFFFF;
  switch ((DmaBufId_UL >> 20) & 0xF) {
  case DMA_BUFFER_KIND_USER:
    for (const SimUserBuffer &Buffer_X : pShared_X->pUserBuffer_X) {
      if (!Buffer_X.Used_UL || Buffer_X.Device_UL != Device_UL || Buffer_X.Number_UL != Number_UL)
        continue;
      pView_X->Known_B = true;
      pView_X->Length_UL = Buffer_X.Length_UL;
      pView_X->Next_UL = Buffer_X.LinkedTo_UL;
      // User memory is the registering process's own.
      if (Map_B && DescriptorPid(pShared_X, Buffer_X.Owner_ULL) == getpid())
        pView_X->pData_UB = reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(Buffer_X.Address_ULL));
      return;
    }
    return;
  case DMA_BUFFER_KIND_COMMON:
    for (const SimCommonBuffer &Buffer_X : pShared_X->pCommonBuffer_X) {
      if (!Buffer_X.Used_UL || Buffer_X.Device_UL != Device_UL || Buffer_X.Id_UL != Number_UL)
        continue;
      pView_X->Known_B = true;
      pView_X->Length_UL = Buffer_X.Size_UL;
      pView_X->Next_UL = Buffer_X.LinkedTo_UL;
      if (Map_B) {
        pView_X->pMap_X = std::make_unique<CSimMappedFile>(
            CommonBufferPath(pShared_X->Stream_X.pNamespace_c, Device_UL, Buffer_X.Id_UL), Buffer_X.Size_UL);
        pView_X->pData_UB = pView_X->pMap_X->Data();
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
template <typename Visit>
void ForEachBuffer(SimShared *pShared_X, uint32_t Device_UL, uint32_t FirstId_UL, const uint32_t *pSize_UL,
                   Visit &&Visit_X) {
  uint32_t Id_UL = FirstId_UL;
  for (uint32_t Type_UL = 0; Type_UL < BUFQ_DATA_TYPE_COUNT; Type_UL++) {
    if (pSize_UL[Type_UL] == 0)
      continue;
    if (Id_UL == 0)
      return;
    SimBufferView View_X;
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

SimQueue *FindQueue(SimShared *pShared_X, uint32_t Handle_UL) {
  for (SimQueue &Queue_X : pShared_X->Stream_X.pQueue_X) {
    if (Queue_X.Used_UL && Queue_X.Handle_UL == Handle_UL)
      return &Queue_X;
  }
  return nullptr;
}

// A queue of the caller's descriptor.
SimQueue *CallerQueue(const SimCaller &Caller_X, uint32_t Handle_UL) {
  SimQueue *pQueue_X = FindQueue(Caller_X.pShared_X, Handle_UL);
  if (pQueue_X == nullptr || pQueue_X->Owner_ULL != Caller_X.Serial_ULL)
    return nullptr;
  return pQueue_X;
}

void SignalEvent(SimShared *pShared_X, const SimQueue &Queue_X) {
  for (SimEvent &Event_X : pShared_X->pEvent_X) {
    if (Event_X.Used_UL && Event_X.Handle_ULL == Queue_X.EventHandle_ULL && Event_X.Owner_ULL == Queue_X.Owner_ULL)
      Event_X.Signaled_UL = 1;
  }
  pthread_cond_broadcast(&pShared_X->Cond_X);
}

void CountChannel(SimShared *pShared_X, const SimQueue &Queue_X, uint32_t First_UL) {
  if (Queue_X.Channel_UL < SIM_CHANNELS)
    pShared_X->pDevice_X[Queue_X.Device_UL].pProperty_UL[First_UL + Queue_X.Channel_UL]++;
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

// Transmit: copies pushed sets, oldest first, into free on-board frames;
// each copied set is done.
void LoadTransmit(SimShared *pShared_X, SimQueue &Queue_X) {
  bool Loaded_B = false;
  for (;;) {
    SimBufferSet *pSet_X = OldestSet(Queue_X, SIM_SET_PUSHED);
    if (pSet_X == nullptr)
      break;
    uint32_t Free_UL = BUFQ_NONE;
    for (uint32_t Index_UL = 0; Index_UL < SIM_ONBOARD_FRAMES && Free_UL == BUFQ_NONE; Index_UL++) {
      if (Queue_X.pOnBoard_X[Index_UL].State_UL == SIM_ONBOARD_FREE)
        Free_UL = Index_UL;
    }
    if (Free_UL == BUFQ_NONE)
      break;
    SimOnBoardFrame &Frame_X = Queue_X.pOnBoard_X[Free_UL];
    std::memset(Frame_X.pSize_UL, 0, sizeof(Frame_X.pSize_UL));
    if (Queue_X.FrameBytes_ULL != 0) {
      CSimMappedFile Board_X(OnBoardPath(pShared_X, Queue_X.Device_UL, Queue_X.Handle_UL),
                          SIM_ONBOARD_FRAMES * Queue_X.FrameBytes_ULL);
      uint8_t *pBase_UB = Board_X.Data();
      ForEachBuffer(pShared_X, Queue_X.Device_UL, pSet_X->BufferHandle_UL, Queue_X.pBufferSize_UL,
                    [&](uint32_t Type_UL, const SimBufferView &View_X) {
                      uint32_t Bytes_UL = std::min({pSet_X->Info_X.pBufferSize_UL[Type_UL],
                                                    Queue_X.pBufferSize_UL[Type_UL], View_X.Length_UL});
                      if (pBase_UB == nullptr || View_X.pData_UB == nullptr)
                        return;
                      std::memcpy(pBase_UB + Free_UL * Queue_X.FrameBytes_ULL +
                                      TypeOffset(Queue_X.pBufferSize_UL, Type_UL),
                                  View_X.pData_UB, Bytes_UL);
                      Frame_X.pSize_UL[Type_UL] = Bytes_UL;
                    });
    }
    Frame_X.State_UL = SIM_ONBOARD_LOADED;
    Frame_X.Sequence_ULL = pSet_X->Sequence_ULL;
    pSet_X->State_UL = SIM_SET_DONE;
    Queue_X.Preloaded_UL = 1;
    Loaded_B = true;
    PassToPartner(pShared_X, Queue_X, *pSet_X);
  }
  if (Loaded_B)
    SignalEvent(pShared_X, Queue_X);
}

void WritePattern(uint8_t *pData_UB, uint32_t Bytes_UL, uint64_t FrameOffset_ULL, const SimBufferSet &Set_X) {
  uint32_t Kind_UL = Set_X.Pattern_UL & 0xFF;
  if (Kind_UL == SIM_PATTERN_FLAT) {
    std::memset(pData_UB, static_cast<int>(Set_X.Pattern_UL >> 8), Bytes_UL);
    return;
  }
  // Counter pattern, by 32-bit word of the frame (the tail of a word cut).
  for (uint32_t Byte_UL = 0; Byte_UL < Bytes_UL; Byte_UL += 4) {
    uint32_t Word_UL = PatternWord(Set_X.Frame_ULL, static_cast<uint32_t>((FrameOffset_ULL + Byte_UL) / 4));
    std::memcpy(pData_UB + Byte_UL, &Word_UL, std::min<uint32_t>(4, Bytes_UL - Byte_UL));
  }
}

// Receive: writes the captured frames into the sets' memory; each is done.
void StoreReceive(SimShared *pShared_X, SimQueue &Queue_X) {
  for (;;) {
    SimBufferSet *pSet_X = OldestSet(Queue_X, SIM_SET_FILLED);
    if (pSet_X == nullptr)
      return;
    SimQueue *pTx_X = pSet_X->Source_UL == SIM_SOURCE_LOOPBACK ? FindQueue(pShared_X, pSet_X->SourceQueue_UL) : nullptr;
    std::unique_ptr<CSimMappedFile> pBoard_X;
    if (pTx_X != nullptr && pTx_X->FrameBytes_ULL != 0)
      pBoard_X = std::make_unique<CSimMappedFile>(OnBoardPath(pShared_X, pTx_X->Device_UL, pTx_X->Handle_UL),
                                               SIM_ONBOARD_FRAMES * pTx_X->FrameBytes_ULL);
    std::memset(pSet_X->Info_X.pBufferSize_UL, 0, sizeof(pSet_X->Info_X.pBufferSize_UL));
    ForEachBuffer(pShared_X, Queue_X.Device_UL, pSet_X->BufferHandle_UL, Queue_X.pBufferSize_UL,
                  [&](uint32_t Type_UL, const SimBufferView &View_X) {
                    uint32_t Bytes_UL = std::min(Queue_X.pBufferSize_UL[Type_UL], View_X.Length_UL);
                    pSet_X->Info_X.pBufferSize_UL[Type_UL] = Bytes_UL;
                    if (View_X.pData_UB == nullptr)
                      return;
                    if (pSet_X->Source_UL == SIM_SOURCE_PATTERN) {
                      WritePattern(View_X.pData_UB, Bytes_UL, TypeOffset(Queue_X.pBufferSize_UL, Type_UL), *pSet_X);
                      return;
                    }
                    std::memset(View_X.pData_UB, 0, Bytes_UL);
                    if (pBoard_X == nullptr || pBoard_X->Data() == nullptr)
                      return;
                    const SimOnBoardFrame &Frame_X = pTx_X->pOnBoard_X[pSet_X->SourceFrame_UL];
                    uint32_t Copy_UL = std::min(Bytes_UL, Frame_X.pSize_UL[Type_UL]);
                    std::memcpy(View_X.pData_UB,
                                pBoard_X->Data() + pSet_X->SourceFrame_UL * pTx_X->FrameBytes_ULL +
                                    TypeOffset(pTx_X->pBufferSize_UL, Type_UL),
                                Copy_UL);
                  });
    Unpin(pShared_X, *pSet_X);
    pSet_X->State_UL = SIM_SET_DONE;
  }
}

// ---- Frames ---------------------------------------------------------------------------

void TransmitFrame(SimShared *pShared_X, SimQueue &Queue_X) {
  if (Queue_X.OwnerPid_i == getpid())
    LoadTransmit(pShared_X, Queue_X);
  if (Queue_X.Disabled_UL)
    return;
  Queue_X.Frames_ULL++;
  uint32_t Next_UL = BUFQ_NONE;
  for (uint32_t Index_UL = 0; Index_UL < SIM_ONBOARD_FRAMES; Index_UL++) {
    const SimOnBoardFrame &Frame_X = Queue_X.pOnBoard_X[Index_UL];
    if (Frame_X.State_UL == SIM_ONBOARD_LOADED &&
        (Next_UL == BUFQ_NONE || Frame_X.Sequence_ULL < Queue_X.pOnBoard_X[Next_UL].Sequence_ULL))
      Next_UL = Index_UL;
  }
  if (Next_UL == BUFQ_NONE) {
    // Dry: the last frame repeats. Before the first set there is nothing to miss.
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
}

// The transmit queue that feeds a receive channel by loopback; null if the
// channel is not wired or its transmit channel has no queue open.
SimQueue *LoopbackSource(SimShared *pShared_X, const SimQueue &Rx_X, bool *pWired_B) {
  *pWired_B = false;
  if (Rx_X.Channel_UL >= SIM_CHANNELS)
    return nullptr;
  uint32_t Wire_UL = StreamDevice(pShared_X, Rx_X.Device_UL).pRxLoopback_UL[Rx_X.Channel_UL];
  if (Wire_UL == 0)
    return nullptr;
  *pWired_B = true;
  for (SimQueue &Queue_X : pShared_X->Stream_X.pQueue_X) {
    if (Queue_X.Used_UL && Queue_X.Device_UL == Rx_X.Device_UL && Queue_X.Direction_UL == BUFQ_DIRECTION_TX &&
        Queue_X.Channel_UL == Wire_UL - 1)
      return &Queue_X;
  }
  return nullptr;
}

void ReceiveFrame(SimShared *pShared_X, SimQueue &Queue_X, uint64_t Frame_ULL, uint64_t PeriodNs_ULL) {
  if (Queue_X.Disabled_UL)
    return;
  Queue_X.Frames_ULL++;
  bool Wired_B = false;
  SimQueue *pTx_X = LoopbackSource(pShared_X, Queue_X, &Wired_B);
  uint32_t Pattern_UL = SIM_PATTERN_COUNTER;
  if (Wired_B) {
    // No signal until the transmit channel plays a frame.
    if (pTx_X == nullptr || pTx_X->Output_UL == BUFQ_NONE)
      return;
  } else if (Queue_X.Channel_UL < SIM_CHANNELS) {
    const SimStreamDevice &Device_X = StreamDevice(pShared_X, Queue_X.Device_UL);
    Pattern_UL = Device_X.pRxPattern_UL[Queue_X.Channel_UL] |
                 (Device_X.pRxPatternValue_UL[Queue_X.Channel_UL] & 0xFF) << 8;
    if ((Pattern_UL & 0xFF) == SIM_PATTERN_NONE)
      return;
  }
  SimBufferSet *pSet_X = OldestSet(Queue_X, SIM_SET_PUSHED);
  if (pSet_X == nullptr) {
    // The application kept its sets: the frame is lost.
    Queue_X.Dropped_UL++;
    CountChannel(pShared_X, Queue_X, DRVPROP_RX_CHN_OVERRUN_0);
    return;
  }
  pSet_X->State_UL = SIM_SET_FILLED;
  pSet_X->Frame_ULL = Frame_ULL;
  pSet_X->Pattern_UL = Pattern_UL;
  pSet_X->Info_X.TimeUs_ULL = Frame_ULL * PeriodNs_ULL / 1000;
  if (Queue_X.Device_UL < SIM_STREAM_DEVICES) {
    const SimStreamDevice &Device_X = StreamDevice(pShared_X, Queue_X.Device_UL);
    pSet_X->Info_X.pDriverWord_UL[SIM_DRIVER_WORD_LTC_HIGH] = static_cast<uint32_t>(Device_X.LtcBits_ULL >> 32);
    pSet_X->Info_X.pDriverWord_UL[SIM_DRIVER_WORD_LTC_LOW] = static_cast<uint32_t>(Device_X.LtcBits_ULL);
    pSet_X->Info_X.pDriverWord_UL[SIM_DRIVER_WORD_LTC_INFO] = Device_X.LtcInfo_UL & 0xFF;
    static_assert(SIM_DRIVER_WORD_CRC_FIRST + BUFQ_STATUS_LINK_COUNT <= BUFQ_DRIVER_WORD_COUNT, "driver words");
    std::memcpy(&pSet_X->Info_X.pDriverWord_UL[SIM_DRIVER_WORD_CRC_FIRST], Device_X.pCrcErrors_UL,
                sizeof(Device_X.pCrcErrors_UL));
  }
  if (pTx_X != nullptr) {
    pSet_X->Source_UL = SIM_SOURCE_LOOPBACK;
    pSet_X->SourceQueue_UL = pTx_X->Handle_UL;
    pSet_X->SourceFrame_UL = pTx_X->Output_UL;
    pTx_X->pOnBoard_X[pTx_X->Output_UL].Pins_UL++;
  } else {
    pSet_X->Source_UL = SIM_SOURCE_PATTERN;
  }
  SignalEvent(pShared_X, Queue_X);
}

void ProcessDevice(SimShared *pShared_X, uint32_t Device_UL, uint64_t Now_ULL) {
  uint64_t PeriodNs_ULL = pShared_X->pDevice_X[Device_UL].FramePeriodNs_ULL;
  if (PeriodNs_ULL == 0)
    return;
  uint64_t Due_ULL = Now_ULL / PeriodNs_ULL;
  uint64_t First_ULL = UINT64_MAX;
  for (SimQueue &Queue_X : pShared_X->Stream_X.pQueue_X) {
    if (!Queue_X.Used_UL || Queue_X.Device_UL != Device_UL || Queue_X.LastFrame_ULL >= Due_ULL)
      continue;
    if (Due_ULL - Queue_X.LastFrame_ULL > MAX_CATCH_UP_FRAMES) {
      uint64_t Skipped_ULL = Due_ULL - MAX_CATCH_UP_FRAMES - Queue_X.LastFrame_ULL;
      if (Queue_X.Direction_UL == BUFQ_DIRECTION_RX)
        Queue_X.Dropped_UL += static_cast<uint32_t>(Skipped_ULL);
      Queue_X.LastFrame_ULL = Due_ULL - MAX_CATCH_UP_FRAMES;
    }
    First_ULL = std::min(First_ULL, Queue_X.LastFrame_ULL + 1);
  }
  for (uint64_t Frame_ULL = First_ULL; Frame_ULL <= Due_ULL; Frame_ULL++) {
    // Transmit first: a looped-back frame is captured in the frame it is played.
    for (uint32_t Direction_UL : {BUFQ_DIRECTION_TX, BUFQ_DIRECTION_RX}) {
      for (SimQueue &Queue_X : pShared_X->Stream_X.pQueue_X) {
        if (!Queue_X.Used_UL || Queue_X.Device_UL != Device_UL || Queue_X.Direction_UL != Direction_UL ||
            Queue_X.LastFrame_ULL >= Frame_ULL)
          continue;
        Queue_X.LastFrame_ULL = Frame_ULL;
        if (Direction_UL == BUFQ_DIRECTION_TX)
          TransmitFrame(pShared_X, Queue_X);
        else
          ReceiveFrame(pShared_X, Queue_X, Frame_ULL, PeriodNs_ULL);
      }
    }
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
    }
    if (Queue_X.FrameBytes_ULL != 0) {
      std::string Path = OnBoardPath(pShared_X, Queue_X.Device_UL, Queue_X.Handle_UL);
      SimFileMaps_NS::Forget(Path);
      unlink(Path.c_str());
    }
  } else {
    for (const SimBufferSet &Set_X : Queue_X.pSet_X) {
      if (Set_X.State_UL == SIM_SET_FILLED)
        Unpin(pShared_X, Set_X);
    }
  }
  std::memset(&Queue_X, 0, sizeof(Queue_X));
  pShared_X->Stream_X.OpenQueues_UL--;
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
  SimQueue *pQueue_X = nullptr;
  for (SimQueue &Queue_X : pShared_X->Stream_X.pQueue_X) {
    if (!Queue_X.Used_UL) {
      pQueue_X = &Queue_X;
      break;
    }
  }
  if (pQueue_X == nullptr)
    return DRV_STS_RESOURCE_NOT_AVAILABLE;
  SimStreamState &Stream_X = pShared_X->Stream_X;
  if (Stream_X.pNamespace_c[0] == '\0')
    std::strncpy(Stream_X.pNamespace_c, Caller_X.pNamespace_c, sizeof(Stream_X.pNamespace_c) - 1);
  uint32_t Handle_UL = ++Stream_X.NextQueueHandle_UL;
  if (pParam_X->Direction_UL == BUFQ_DIRECTION_TX && FrameBytes_ULL != 0) {
    // The transmit channel's on-board frames.
    std::string Path = OnBoardPath(pShared_X, Caller_X.Device_UL, Handle_UL);
    int File_i = SimLibc_NS::Open(Path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (File_i == -1)
      return DRV_STS_NO_MEM;
    bool Sized_B = ftruncate(File_i, static_cast<off_t>(SIM_ONBOARD_FRAMES * FrameBytes_ULL)) == 0;
    SimLibc_NS::Close(File_i);
    if (!Sized_B) {
      unlink(Path.c_str());
      return DRV_STS_NO_MEM;
    }
  }
  std::memset(pQueue_X, 0, sizeof(*pQueue_X));
  Stream_X.OpenQueues_UL++;
  pQueue_X->Used_UL = 1;
  pQueue_X->Device_UL = Caller_X.Device_UL;
  pQueue_X->Handle_UL = Handle_UL;
  pQueue_X->OwnerPid_i = getpid();
  pQueue_X->Owner_ULL = Caller_X.Serial_ULL;
  pQueue_X->EventHandle_ULL = pParam_X->EventHandle_ULL;
  pQueue_X->IntMask_ULL = pParam_X->IntMask_ULL;
  pQueue_X->Direction_UL = pParam_X->Direction_UL;
  // A receive queue names its channel; a transmit queue's channel is its
  // user parameter 2.
  pQueue_X->Channel_UL =
      pParam_X->Direction_UL == BUFQ_DIRECTION_RX ? pParam_X->RxChannel_UL : pParam_X->pUserParam_UL[2];
  pQueue_X->FrameBytes_ULL = FrameBytes_ULL;
  pQueue_X->Output_UL = BUFQ_NONE;
  pQueue_X->Partner_UL = Partner_UL;
  uint64_t PeriodNs_ULL = pShared_X->pDevice_X[Caller_X.Device_UL].FramePeriodNs_ULL;
  pQueue_X->LastFrame_ULL = PeriodNs_ULL != 0 ? ClockNs(pShared_X) / PeriodNs_ULL : 0;
  std::memcpy(pQueue_X->pBufferSize_UL, pParam_X->pBufferSize_UL, sizeof(pQueue_X->pBufferSize_UL));
  std::memcpy(pQueue_X->pUserParam_UL, pParam_X->pUserParam_UL, sizeof(pParam_X->pUserParam_UL));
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
  if (Direction_UL == BUFQ_DIRECTION_RX)
    pQueue_X->Preloaded_UL = 1;
  else
    LoadTransmit(Caller_X.pShared_X, *pQueue_X);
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
  if (pSet_X == nullptr || pSet_X->State_UL != SIM_SET_DONE)
    return DRV_STS_SUCCESS;
  pParam_X->Index_UL = static_cast<uint32_t>(pSet_X->Sequence_ULL);
  pParam_X->BufferHandle_UL = pSet_X->BufferHandle_UL;
  if (Direction_UL == BUFQ_DIRECTION_RX)
    pParam_X->Info_X = pSet_X->Info_X;
  pSet_X->State_UL = SIM_SET_FREE;
  return DRV_STS_SUCCESS;
}

int Status(const SimCaller &Caller_X, uint8_t *pRecord_UB) {
  SimQueue *pQueue_X = CallerQueue(Caller_X, *reinterpret_cast<uint32_t *>(pRecord_UB));
  if (pQueue_X == nullptr)
    return DRV_STS_BAD_ARG;
  auto *pStatus_X = reinterpret_cast<BUFFER_QUEUE_STATUS *>(pRecord_UB);
  std::memset(pStatus_X, 0, sizeof(*pStatus_X));
  pStatus_X->QueueHandle_UL = pQueue_X->Handle_UL;
  pStatus_X->Direction_UL = pQueue_X->Direction_UL;
  pStatus_X->Preloaded_UL = pQueue_X->Preloaded_UL;
  pStatus_X->Dropped_UL = pQueue_X->Dropped_UL;
  pStatus_X->Underruns_UL = pQueue_X->Underruns_UL;
  for (const SimBufferSet &Set_X : pQueue_X->pSet_X) {
    pStatus_X->Pushed_UL += Set_X.State_UL == SIM_SET_PUSHED || Set_X.State_UL == SIM_SET_FILLED;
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
    for (SimEvent &Event_X : pShared_X->pEvent_X) {
      if (Event_X.Used_UL && Event_X.Handle_ULL == Request_X.EventHandle_ULL && Event_X.Owner_ULL == Caller_X.Serial_ULL)
        pEvent_X = &Event_X;
    }
    if (pEvent_X == nullptr)
      return DRV_STS_BAD_ARG;
  }
  SimStreamDevice &Device_X = StreamDevice(pShared_X, Caller_X.Device_UL);
  const bool ToBoard_B = (Request_X.Direction_UL & DMA_DIRECTION_TO_BOARD) != 0;
  uint32_t Queue_UL = ToBoard_B ? BUFQ_DIRECTION_TX : BUFQ_DIRECTION_RX;
  if (!Device_X.pDmaQueueSetUp_UL[Queue_UL])
    return DRV_STS_BAD_STATE;
  if (ToBoard_B && Request_X.BoardAddress_UL >= SimBoardStore_NS::SIM_BOARD_MEMORY_BASE) {
    // Into the board's memory window (board models, SimBoardModels.h).
    SimBufferView Data_X;
    ViewBuffer(pShared_X, Caller_X.Device_UL, Request_X.DmaBufId_UL, true, &Data_X);
    SimBoardModels_NS::DmaToBoardMemory(Caller_X.pNamespace_c, Caller_X.Device_UL, Data_X.pData_UB,
                                        Request_X.BufferSize_UL < Data_X.Length_UL ? Request_X.BufferSize_UL
                                                                                   : Data_X.Length_UL,
                                        Request_X.BoardAddress_UL);
  }
  // Transfers complete at once, so in the order they were queued.
  Device_X.DmaRequests_ULL++;
  Device_X.DmaChunkRequests_ULL += Request_X.Type_UL == DMA_REQUEST_CHUNK_MODE;
  if (Request_X.Type_UL == DMA_REQUEST_CHUNK_MODE)
    Device_X.LastDescriptorAddress_UL = Request_X.Bytes_UL;
  Device_X.LastDmaBufId_UL = Request_X.DmaBufId_UL;
  if (pEvent_X != nullptr) {
    pEvent_X->Signaled_UL = 1;
    pthread_cond_broadcast(&pShared_X->Cond_X);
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
  if (pWord_UL[0] != 1 || pWord_UL[1] != 0x5E8 || pWord_UL[3] != 1 || pWord_UL[4] != 0x5F0 ||
      Channel_UL >= SIM_CHANNELS)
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
    pParam_X->Bits_ULL = Device_X.LtcBits_ULL;
    pParam_X->Info_UB = static_cast<uint8_t>(Device_X.LtcInfo_UL);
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

void ProcessStreams(SimShared *pShared_X) {
  if (pShared_X->Stream_X.OpenQueues_UL == 0)
    return;
  uint64_t Now_ULL = ClockNs(pShared_X);
  for (uint32_t Device_UL = 0; Device_UL < pShared_X->DeviceCount_UL && Device_UL < SIM_STREAM_DEVICES; Device_UL++)
    ProcessDevice(pShared_X, Device_UL, Now_ULL);
  int32_t Pid_i = getpid();
  for (SimQueue &Queue_X : pShared_X->Stream_X.pQueue_X) {
    if (!Queue_X.Used_UL || Queue_X.OwnerPid_i != Pid_i)
      continue;
    if (Queue_X.Direction_UL == BUFQ_DIRECTION_TX)
      LoadTransmit(pShared_X, Queue_X);
    else
      StoreReceive(pShared_X, Queue_X);
  }
}

uint64_t NextStreamFrameNs(SimShared *pShared_X, uint32_t Device_UL) {
  uint64_t PeriodNs_ULL = pShared_X->pDevice_X[Device_UL].FramePeriodNs_ULL;
  if (PeriodNs_ULL == 0)
    return 0;
  for (const SimQueue &Queue_X : pShared_X->Stream_X.pQueue_X) {
    if (Queue_X.Used_UL && Queue_X.Device_UL == Device_UL)
      return (ClockNs(pShared_X) / PeriodNs_ULL + 1) * PeriodNs_ULL;
  }
  return 0;
}

void RebaseStreams(SimShared *pShared_X) {
  uint64_t Now_ULL = ClockNs(pShared_X);
  for (SimQueue &Queue_X : pShared_X->Stream_X.pQueue_X) {
    uint64_t PeriodNs_ULL = pShared_X->pDevice_X[Queue_X.Device_UL].FramePeriodNs_ULL;
    if (Queue_X.Used_UL && PeriodNs_ULL != 0)
      Queue_X.LastFrame_ULL = Now_ULL / PeriodNs_ULL;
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
  return true;
}

} // namespace SimStream_NS
