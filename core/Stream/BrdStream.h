#pragma once
// The stream of a board and the base of the family stream kinds. One object
// per open stream handle, owned by the streaming extension that created it;
// its record (index GetStrmIdx) in the extension's shared slice holds type,
// processing mode, state and settings.
//
// Builds the kernel buffer queue(s) with CDmaSlotQueue, creates the slots and
// their DMA buffers, starts and stops, and hands slots to the application:
//   normal mode: free-slot list -> locked -> pushed to the driver -> popped by
//   a later lock -> locked again; every slot is in exactly one of the free
//   list, the driver queue or the application's hands.
//
// Contract for a stream kind (pure here):
//   SetMutedDataMask          program muted data types of an RX channel
//   ZepBufferTypeToDataType   data type (0..55) of a public buffer type
//   CreateSlot                a slot object of the kind
//   FillBufQParam             complete the driver queue descriptions
//                             (buffer sizes, interrupt mask, TX channel in
//                             user parameter 2, ...)
//   EngagePreload             hold the output back until n sets are queued
//   NbOfBufferType, CheckBufferTypeCompatibility
// Kinds forward the stream properties they do not know to this class.
//
// Thread class: the stream's recursive mutex serialises start, stop, lock,
// unlock, depth changes and the application-buffer operations; a lock keeps
// it while it waits for the driver (up to the slot time-out). It is handed
// over in turn, so a thread locking slot after slot cannot hold off a stop
// of another thread. The board lock is taken inside it, never the other way
// round. The application's calls enter the stream (CStreamUse): its close
// refuses the calls that come after it began and waits for those inside.

#include "core/Slot/BrdSlot.h"
#include "core/Slot/DmaSlotQueue.h"
#include "core/Stream/FairRecursiveMutex.h"
#include "core/Stream/Stream.h"

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

class CBoard;
class CStreamingBrdExt;

class CBrdStream : public CStream {
public:
  enum : uint32_t {
    NB_DATA_TYPES = CDmaSlot::NB_DATA_TYPES,
    NO_DATA_TYPE = 0xFFFFFFFF,
    // Slot ID of a data-block TX set no lock has handed out yet.
    NO_SLOT_ID = 0xFFFFFFFF,
  };

  CBrdStream(CStreamingBrdExt *pExt, uint32_t StreamIndex_UL, void *pCreation);
  ~CBrdStream() override;

  static CBrdStream *ValidateHandle(void *Handle) {
    return Trelvane::Api::ValidateTaggedHandle<CBrdStream>(Handle, Trelvane::Api::STREAM_HANDLE);
  }

  // ---- Root operations --------------------------------------------------------
  uint32_t SetStreamProperty(uint32_t Property_UL, uint32_t Value_UL) override;
  uint32_t GetStreamProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) override;
  uint32_t StartStream() override;
  uint32_t StopStream() override;
  uint32_t LockSlot(CSlot **ppSlot) override;
  uint32_t UnlockSlot(CSlot *pSlot) override;
  uint32_t GetProcMode() override;
  void *GetUserData() override { return mpUserData; }
  void SetUserData(void *pData) override { mpUserData = pData; }
  uint32_t GetStreamType() override;
  uint32_t AllocateBufferGpuExt(int Enable_i) override;
  uint32_t GetSlotBuffer(uint32_t SlotIndex_UL, uint32_t BufferType_UL, uint8_t **ppBuffer,
                         uint32_t *pSize_UL) override;
  uint32_t GetDebugStreamInformation(char *pText_c, uint32_t *pSize_UL) override;

  // ---- Kind hooks ---------------------------------------------------------------
  virtual uint32_t SetMutedDataMask(uint32_t Mask_UL, int Apply_i) = 0;
  virtual uint32_t SetThumbnails() { return 0; }
  virtual uint32_t GetMutedDataMask(uint32_t *pMask_UL);
  virtual uint32_t GetNbSubLinks() { return 1; }
  virtual uint32_t ZepBufferTypeToDataType(uint32_t StreamType_UL, uint32_t BufferType_UL) = 0;
  virtual uint32_t GetPoolSide() { return 0; }
  // Data-block mode: every used buffer of a slot about to leave is reported
  // complete to the board.
  virtual uint32_t OnPush(CBrdSlot *pSlot);
  virtual std::unique_ptr<CBrdSlot> CreateSlot(uint32_t Index_UL) = 0;
  virtual uint32_t FillBufQParam(SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X,
                                 SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pLinked_X) = 0;
  virtual uint32_t EngagePreload(uint32_t Count_UL) = 0;
  virtual uint32_t NbOfBufferType() = 0;
  virtual bool CheckBufferTypeCompatibility(uint32_t BufferType_UL, uint32_t ProcMode_UL) = 0;
  // Data-block mode: copies the scatter-gather descriptors of the slot's
  // user-memory buffers to the board and notes their on-board addresses in
  // the slot's buffer information (BrdStreamDataBlock.cpp).
  virtual uint32_t TransferBufferDescriptors(CDmaSlot &Slot_X);

  // ---- Used by other parts -------------------------------------------------------
  uint32_t GetStreamState();
  uint32_t GetStrmIdx() const { return mStrmIdx_UL; }
  CStreamingBrdExt *GetStreamingBrdExt() const { return mpExt; }
  CBoard *GetBoard() const;
  CStreamDrvIF *GetDrvIF();
  IBufferQueue *GetBufQ() const { return mpMainQ ? mpMainQ->GetBufQ() : nullptr; }
  // The same for a call that does not hold the stream's mutex: a start of
  // another thread makes the queue meanwhile, a failed one takes it again.
  IBufferQueue *LookUpBufQ();
  CDmaSlotQueue *GetMainQueue() const { return mpMainQ.get(); }
  // The main queue's driver description; null while there is no queue.
  const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *GetBufQParam() const {
    return mpMainQ ? &mpMainQ->GetBufQParam() : nullptr;
  }
  // The record back to opened (board lock taken when asked), then the queues
  // go.
  uint32_t UninitStream(int TakeLock_i);
  // The slot of an identifier (the calls naming a slot by its stream and
  // index). Under the stream's mutex: a start of another thread makes the
  // queue and its slots meanwhile, a failed one takes them again.
  CBrdSlot *GetSlot(uint32_t BufId_UL);
  bool IsAppBufEnabled() const { return mAppBufEnabled_B; }
  bool IsRx();
  const uint32_t *GetBufferSizes() const { return mpBufferSize_UL.data(); }
  uint32_t SetBufQueueDepth(uint32_t Depth_UL);
  uint32_t SetTxOutput(uint32_t Mode_UL);
  // Data-block mode: a slot reported all its buffers (n = slot ID + 1).
  uint32_t OnSlotFillingsReported(uint32_t Pushed_UL) { return CheckStartStreamAfterPreload(Pushed_UL); }
  void OnSlotFillingStarted(uint32_t Pushed_UL) { CheckEngagePreload(Pushed_UL, false); }

  // ---- Application buffers (BrdStreamAppBuffers.cpp) -------------------------
  // The application supplies the memory of every slot and drives the cycle:
  // create slots, queue them in or out, wait for them, destroy them. Stopping
  // the stream releases the driver's hold on the slots' memory; their handles
  // stay valid until destroyed (or the stream is closed).
  uint32_t InitApplicationBuffers();
  uint32_t GetApplicationBuffersSize(uint32_t BufferType_UL, uint32_t *pSize_UL);
  uint32_t CreateAppBufSlot(uint8_t **ppBuffers, CBrdSlot **ppSlot);
  // One descriptor per buffer type of the stream's family (NbOfBufferType).
  uint32_t CreateAppBufSlotEx(const ZEP_APPLICATION_BUFFER_DESCRIPTOR *pDescriptors_X, CBrdSlot **ppSlot);
  uint32_t DestroyAppBufSlot(CBrdSlot *pSlot);
  uint32_t QueueInSlot(CBrdSlot *pSlot);
  uint32_t QueueOutSlot(CBrdSlot *pSlot);
  uint32_t WaitSlotFilled(CBrdSlot **ppSlot, uint32_t TimeoutMs_UL);
  uint32_t WaitSlotSent(CBrdSlot **ppSlot, uint32_t TimeoutMs_UL);
  uint32_t TerminateApplicationBufferSlot(CBrdSlot *pSlot);
  uint32_t SetSlotSubframeIndex(CBrdSlot *pSlot, uint32_t Subframe_UL);

protected:
  // Atomic: the capability queries read it without the stream's mutex while
  // a start stores it again.
  std::atomic<uint32_t> mMutedDataMask_UL{0};
  uint32_t mGpuExtAvailable_B = 0;
  uint32_t mAllocateBufferGpuExt_B = 0;
  CFairRecursiveMutex mStreamMutex;
  // OnPush of a kind: the slot goes out, but without part of what the
  // application gave it (its ancillary data); the push reports this code
  // once the slot is in the queue.
  void ReportAfterPush(uint32_t Error_UL) { mAfterPush_UL = Error_UL; }
  // OnPush of a slot whose ancillary data could not be prepared (Error_UL):
  // what the preparation left in its playlists (an application's refused
  // bytes, a playlist cut where its buffer ended) never reaches the board.
  // Each ancillary buffer (IsAnc of its buffer type) loses its size, so
  // Forward passes it on as the empty playlist, and the push reports the
  // error.
  void SendWithoutAnc(CBrdSlot &Slot_X, uint32_t Error_UL, bool (*IsAnc)(uint32_t),
                      const std::function<void()> &Forward);

private:
  // The code ReportAfterPush left for the push under way (0: none), cleared.
  uint32_t TakeAfterPush() { return std::exchange(mAfterPush_UL, 0u); }
  uint32_t InitStream();
  uint32_t CreateBufQ();
  void DestroyBufQ();
  uint32_t AllocBuffersAndCreateSlots();
  uint32_t CreateBrdSlot(uint32_t Index_UL, IDMABuffer::TYPE Type_E, const DMASLOT_BUFFER_DESCRIPTOR *pDescriptors_X,
                         CBrdSlot **ppSlot);
  void DestroyAllSlots();
  uint32_t StartLocked();
  uint32_t StopLocked();
  uint32_t DestroyAppBufSlotLocked(CBrdSlot *pSlot);
  uint32_t PushInSlot(CDmaSlotQueue &Queue_X, CBrdSlot *pSlot);
  // Report_B: the push answers what OnPush reported of the slot's content
  // (the start's blank slots report nothing).
  uint32_t PushOutSlot(CDmaSlotQueue &Queue_X, CBrdSlot *pSlot, bool CheckPreload_B, bool Report_B = true);
  void CheckEngagePreload(uint32_t Pushed_UL, bool WaitDma_B);
  uint32_t CheckStartStreamAfterPreload(uint32_t Pushed_UL);
  uint32_t GetSlotsCount(uint32_t *pValue_UL);
  uint32_t Convert(uint32_t Status_UL);
  uint32_t CheckAppBufSlot(CBrdSlot *pSlot, bool Queueing_B);
  uint32_t WaitAppBufSlot(CBrdSlot **ppSlot, uint32_t TimeoutMs_UL, bool Rx_B);
  void RetireAppBufSlots();

  CStreamingBrdExt *mpExt;
  std::unique_ptr<CDmaSlotQueue> mpMainQ;
  std::unique_ptr<CDmaSlotQueue> mpLinkedQ;
  bool mAppBufEnabled_B = false;
  uint32_t mStrmIdx_UL;
  void *mpCreation;
  uint32_t mOutputMode_E = 0;
  void *mpUserData = nullptr;
  uint32_t mNxtQueuedSlotSubframeIndex_UL = 0;
  std::deque<CBrdSlot *> mFreeSlots;
  uint32_t mPendingLockedSlotCnt_UL = 0;
  uint32_t mTotalLockedSlotCnt_UL = 0;
  uint32_t mPreallocation_B = 0;
  uint32_t mPoolId_UL = 0;
  uint32_t mPoolSide_UL = 0;
  bool mPreloadEngaged_B = false;
  // How far the stream's start went since its last stop: its queue set-up
  // reached the board (which may write the channel's command), its channel
  // start was asked.
  bool mSetUpReachedBoard_B = false, mChannelStartAsked_B = false;
  uint32_t mAfterPush_UL = 0;
  std::set<std::pair<uint32_t, uint32_t>> mBufferTypes;
  // Application slots of a stopped stream, without driver buffers.
  std::list<std::unique_ptr<CDmaSlot>> mRetiredSlots;
  // Last: the members a lock and an unlock read sit above, beside the
  // mutex, in as few cache lines as they fit.
  std::array<uint32_t, NB_DATA_TYPES> mpBufferSize_UL{};
};

// One call of the application on a stream, or on a slot and its stream, from
// the check of its handle to its return: the check enters the objects for
// the rest of the call (HandleTag.h), so a close or a stop of another thread
// waits for the call, and a call never reaches a stream or slot deleted
// under it.
//
// Thread class: thread-safe.
class CStreamUse {
public:
  // A stream handle: the stream; null for a handle that is not a live
  // stream's or whose close has begun.
  static CStreamUse OfStream(void *StreamHandle);
  // A slot handle: the slot, and its stream when it has one; null for a
  // handle that is not a live slot's or whose stream's close has begun.
  static CStreamUse OfSlot(void *SlotHandle);
  CBrdStream *Stream() const { return mpStream; }
  CSlot *Slot() const { return mpSlot; }

private:
  CBrdStream *mpStream = nullptr;
  CSlot *mpSlot = nullptr;
};
