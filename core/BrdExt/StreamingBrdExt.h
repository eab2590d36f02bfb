#pragma once
// Base of the board extensions that open streams (SDI, ASI, DV, IP).
//
// Keeps, in its slice of the board shared block, the 24 stream records of the
// board for its family and the per-stream-type settings and counters every
// process sees. A stream handle occupies one record (index 0 to 23) from its
// creation to its destruction; inside the board a stream is named by (record
// index, extension identifier). The record walks through
//   opened (0) --InitStream--> initialised (1) --StartStream--> started (2)
//   and back by StopStream and UninitStream, given back by DestroyStream.
// Records of processes that died without closing their streams are freed
// by FreeKilledStreams (at board open, stream creation, after a destroy).
//
// Contract for a family extension (the pure operations):
//   ValidateStreamType, ValidateProcessingMode  which streams it serves
//   ValidateBufferPacking                       packing fits type and bandwidth
//   GetRxStreamUseMsk                           part of an RX channel a mode uses
//   GetNbChnToDestroy                           physical channels of a type
//   OnFirstInitStream                           family work when a type's first
//                                               handle is initialised
//   CreateStream(record, user)                  the family's stream object
// and may override ResetStreamSharedSetup (reset its own per-type part, then
// call the base), OnLastUninitStream, OnFirstStartStream, OnLastStopStream,
// the Validate* checks of the initialisation, DetectChnSts, GetSharedInfoSize
// and SetSharedInfoPtr (its own part first, the rest passed on).
//
// Thread class: every change of the slice happens under the board lock (named
// board mutex 0, not recursive); InitStream expects its caller to hold it,
// UninitStream takes it only when asked. Getters read without it.

#include "core/BrdExt/BrdExt.h"
#include "core/BrdExt/StreamingBrdExtSharedInfo.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvProtocol.h"

#include <cstdint>
#include <list>
#include <memory>

class CBrdStream;
class IChannelReservationComponent;

class CStreamingBrdExt : public CBrdExt {
public:
  enum STRM_AVAILABILITY_ACTION : uint32_t { STRM_CHECK = 0, STRM_TAKE = 1, STRM_RELEASE = 2 };

  explicit CStreamingBrdExt(CBoard *pBoard) : CBrdExt(pBoard) {}
  ~CStreamingBrdExt() override;

  // ---- Slots of the root ----------------------------------------------------
  uint32_t GetStreamProperty(uint32_t Record_UL, uint32_t Property_UL, int AllowSignalDetection_B,
                             uint32_t *pValue_UL) override;
  uint32_t GetSharedInfoSize() override;
  void SetSharedInfoPtr(unsigned char *pStart) override;
  uint32_t ResetBrdExt() override;
  std::string GetDebugInformation() override;

  // ---- Records --------------------------------------------------------------
  // 1 for a record index above 23 (nothing written); null pointers are skipped.
  virtual uint32_t GetStreamState(uint32_t Record_UL, uint32_t *pUsed_B, uint32_t *pState_E, uint32_t *pProcMode_UL,
                                  uint32_t *pStreamType_E, uint32_t *pProcessId_UL);
  virtual uint32_t MaxNumberOfSubFrame(uint32_t StreamType_UL, int Flag_i);
  // Status word of a channel (bit 0: signal present) as 0 or 1.
  virtual uint32_t DetectChnSts(int Rx_i, uint32_t Channel_UL, uint32_t *pStatus_UL);

  // ---- Life cycle -------------------------------------------------------------
  uint32_t CreateStream(uint32_t StreamType_UL, uint32_t ProcMode_UL, uint32_t *pConfigFlag_B, CBrdStream **ppStream,
                        void *pUser);
  // Caller holds the board lock.
  virtual uint32_t InitStream(uint32_t Record_UL, uint32_t BufQ_UL, uint32_t LinkedBufQ_UL, uint32_t Preload_UL,
                              uint32_t Depth_UL, int Flag_i);
  uint32_t StartStream(uint32_t Record_UL);
  uint32_t StopStream(uint32_t Record_UL);
  uint32_t UninitStream(uint32_t Record_UL, int TakeLock_i);
  uint32_t DestroyStream(uint32_t Record_UL);
  // Stops, frees the record and deletes the object (which must be this
  // process's, created through this extension).
  uint32_t DestroyStream(CBrdStream *pStream);
  uint32_t DestroyAllStreams();
  void FreeKilledStreams();
  bool StreamAvailability(STRM_AVAILABILITY_ACTION Action_E, uint32_t StreamType_UL, uint32_t ProcMode_UL);
  uint32_t GetChnTypeOfStream(uint32_t StreamType_UL);
  IChannelReservationComponent *GetChannelReservationComponentFromChannelType(uint32_t ChannelType_UL);
  bool ValidateRxTxExclusive(uint32_t StreamType_UL);
  // Streams of this process made through this extension, oldest first.
  const std::list<CBrdStream *> &GetStreamList() const { return mStreams; }

  // ---- Per-type settings ------------------------------------------------------
  uint32_t GetBufPkg(uint32_t StreamType_UL);
  uint32_t GetPreload(uint32_t StreamType_UL);
  uint32_t GetLowLatencyMode(uint32_t StreamType_UL);
  uint32_t GetFrameAccuracyType(uint32_t StreamType_UL);
  uint32_t GetDiscardOnUnderrun(uint32_t StreamType_UL);
  uint32_t GetExclusiveAccess(uint32_t StreamType_UL);
  uint32_t GetRefCnt(uint32_t StreamType_UL);
  uint32_t GetStartedStreamHandleCnt(uint32_t StreamType_UL);
  bool IsStreamStarted(uint32_t StreamType_UL);
  uint32_t GetDelay(uint32_t StreamType_UL);
  uint32_t GetLinePadding(uint32_t StreamType_UL);
  uint32_t GetFieldMode(uint32_t StreamType_UL);
  uint32_t GetFieldMerge(uint32_t StreamType_UL);
  uint32_t GetFrameDecimationNumerator(uint32_t StreamType_UL);
  uint32_t GetFrameDecimationDenominator(uint32_t StreamType_UL);
  uint32_t GetThumbnailsRatio(uint32_t StreamType_UL);
  uint32_t GetPlanarSeparateBufferPerPlanPropertyValue(uint32_t StreamType_UL);
  // Setters keyed by the record of the calling handle (see the cpp for the
  // configuration lock).
  uint32_t SetBufPkg(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetPreload(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetDiscardOnUnderrun(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetExclusiveAccess(uint32_t Record_UL, uint32_t Value_UL);
  // Settings the board must support (9 when it does not, see the cpp).
  uint32_t SetDelay(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetLinePadding(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetFieldMode(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetFieldMerge(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetFrameDecimationNumerator(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetFrameDecimationDenominator(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetLowLatencyMode(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetFrameAccuracyType(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetThumbnailsRatio(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetPlanarSeparateBufferPerPlanPropertyValue(uint32_t Record_UL, uint32_t Value_UL);
  // 7 for a null pointer, 9 on a board without thumbnails.
  uint32_t GetThumbnailsBufferPacking(uint32_t StreamType_UL, uint32_t *pPacking_UL);
  uint32_t IsAbleToSetStreamSharedParam(uint32_t Record_UL, int OffLine_i);
  uint32_t LockBoardToSetStreamSharedParam(uint32_t Record_UL, int OffLine_i);

  // ---- Per-record accessors (0xFFFFFFFF / no effect for a bad index) ---------
  uint32_t GetStreamType(uint32_t Record_UL);
  uint32_t GetProcMode(uint32_t Record_UL);
  uint32_t GetStreamState(uint32_t Record_UL);
  uint32_t SetStreamState(uint32_t Record_UL, uint32_t State_UL);
  uint32_t GetBufferQueueHandle(uint32_t Record_UL);
  uint32_t GetLinkedBufferQueueHandle(uint32_t Record_UL);
  uint32_t GetBufferQueueDepth(uint32_t Record_UL);
  uint32_t SetBufferQueueDepth(uint32_t Record_UL, uint32_t Depth_UL);
  uint32_t GetTransferScheme(uint32_t Record_UL);
  uint32_t SetTransferScheme(uint32_t Record_UL, uint32_t Scheme_UL);
  uint32_t GetSlotTimeout(uint32_t Record_UL);
  uint32_t SetSlotTimeout(uint32_t Record_UL, uint32_t TimeoutMs_UL);
  uint32_t GetBufQueueFilling(uint32_t Record_UL, uint32_t *pValue_UL);
  uint32_t GetSlotsDropped(uint32_t Record_UL, uint32_t *pCount_UL);
  // Drops of one cause (0 no set available, 1 discarded, 2 bandwidth, 3
  // corrupted set): 23 before the start, 37 for a TX stream.
  uint32_t GetSlotsDroppedPerType(uint32_t Record_UL, uint32_t Cause_UL, uint32_t *pValue_UL);
  // On-board sets of a type: the board's count times the sub-frames.
  uint32_t GetOnBoardBufferDepth(uint32_t StreamType_UL, uint32_t *pValue_UL);

  // ---- Counters the board sums -------------------------------------------------
  uint32_t GetStartedStreamHandleCnt();
  // Initialised handles of the types whose stored low-latency mode is Mode_UL.
  uint32_t GetStartedLowLatencyStreamHandleCnt(uint32_t Mode_UL);
  uint32_t GetStartedTxStreamHandleCnt(uint32_t Tx_UL);
  uint32_t GetOpenedTxStreamHandleCnt(uint32_t Tx_UL);
  uint32_t GetOpenedRxStreamHandleCnt(uint32_t Rx_UL);

  STREAMINGBRDEXT_SHAREDINFO *GetSharedInfo() const { return mpStreamingBrdExtSharedInfo_X; }

protected:
  virtual bool ValidateBufferPacking(uint32_t Packing_UL, uint32_t StreamType_UL) = 0;
  virtual void ResetStreamSharedSetup(uint32_t StreamType_UL, int Flag_i);
  virtual uint32_t OnFirstInitStream(uint32_t Record_UL, uint32_t Preload_UL, uint32_t Depth_UL) = 0;
  virtual uint32_t OnLastUninitStream(uint32_t) { return 0; }
  virtual uint32_t OnFirstStartStream(uint32_t) { return 0; }
  virtual uint32_t OnLastStopStream(uint32_t) { return 0; }
  // Runs the family's channel stop after a first start that failed.
  void TakeBackFailedStart(uint32_t Record_UL);
  // True while that stop runs: it puts the channel back as it was before the
  // start, and leaves what the program set for the next start (a family's
  // last stop may reset such settings).
  bool TakingBackFailedStart() const { return mTakingBack_B; }

public:
  // After a start whose queue set-up failed (the record back in state 0):
  // the family's channel stop, when no handle of the type is initialised and
  // no other stream holds the channels.
  void TakeBackFailedSetUp(uint32_t Record_UL);

protected:
  virtual uint32_t GetNbChnToDestroy(uint32_t StreamType_UL) = 0;
  virtual std::unique_ptr<CBrdStream> CreateStream(uint32_t Record_UL, void *pUser) = 0;
  virtual bool ValidateStreamType(uint32_t StreamType_UL) = 0;
  virtual bool ValidateProcessingMode(uint32_t ProcMode_UL, uint32_t StreamType_UL) = 0;
  virtual uint32_t GetRxStreamUseMsk(uint32_t ProcMode_UL) = 0;
  virtual bool ValidateStreamProperties(STREAMINGBRDEXT_SHAREDINFO *pInfo_X, uint32_t StreamType_UL,
                                        uint32_t Record_UL);
  virtual bool ValidateStreamTypesAndInterfaces(STREAMINGBRDEXT_SHAREDINFO *, uint32_t) { return true; }
  virtual bool ValidateVideoStandardAndInterface(STREAMINGBRDEXT_SHAREDINFO *, uint32_t) { return true; }
  virtual bool ValidateThumbnailsProperties(STREAMINGBRDEXT_SHAREDINFO *, uint32_t, uint32_t) { return true; }

  // The record, or null (with a message) outside 0 to 23 or before the slice
  // is mapped.
  STREAM_HANDLE_SHAREDINFO *Record(uint32_t Record_UL);
  // The stream type stored in a record, or STREAMINGBRDEXT_NB_STREAM_TYPES
  // when that is no valid index of the per-type arrays.
  uint32_t RecordType(uint32_t Record_UL);

private:
  uint32_t CreateStreamLocked(uint32_t StreamType_UL, uint32_t ProcMode_UL, uint32_t *pConfigFlag_B,
                              CBrdStream **ppStream, void *pUser);
  uint32_t GetQueueStatus(uint32_t Record_UL, bool Linked_B, SkelDrvProtocol_NS::BUFFER_QUEUE_STATUS *pStatus_X);
  uint32_t CheckReservation(uint32_t StreamType_UL, IChannelReservationComponent **ppComponent);
  uint32_t SetFrameDecimation(const char *pOperation_c, uint32_t Record_UL, uint32_t *pArray_UL, uint32_t Value_UL,
                              const char *pWhat_c);
  // Field mode and low-latency mode share array 16: both change under one
  // configuration lock.
  uint32_t SetFieldOrLowLatency(uint32_t Record_UL, bool FieldMode_B, uint32_t Value_UL);
  // Its lines name the setter that calls it (pOperation_c).
  template <class Check>
  uint32_t SetTypeParam(const char *pOperation_c, uint32_t Record_UL, uint32_t *pArray_UL, uint32_t Value_UL,
                        const char *pOnLineMessage_c, Check PreCheck);

  STREAMINGBRDEXT_SHAREDINFO *mpStreamingBrdExtSharedInfo_X = nullptr;
  std::list<CBrdStream *> mStreams;
  bool mTakingBack_B = false; // under the board lock
};
