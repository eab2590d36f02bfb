#include "core/Stream/BrdStream.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/BrdExt/StreamingBrdExt.h"

#include <condition_variable>
#include <cstring>
#include <string>

using namespace SkelDrvProtocol_NS;

namespace {
enum : uint32_t {
  FIRST_CORE_SP = ZEP_CORE_SP_REF_COUNT,
  LAST_CORE_SP = ZEP_CORE_SP_THUMBNAIL_BUFFER_PACKING,
  TRANSFER_SCHEME_DEPRECATED = 2,
  MAX_OUTPUT_MODE = 2,
  NO_CHANNEL = 0xFFFFFFFF,
  STREAM_FEATURE_USER_SPACE_BUFFERS = 1,
  POOL_PAGE_BYTES = 4096,
};
uint32_t RoundUp(uint32_t Value_UL, uint32_t Step_UL) {
  return Step_UL == 0 ? Value_UL : (Value_UL + Step_UL - 1) / Step_UL * Step_UL;
}

} // namespace

// ---- Calls of the application ------------------------------------------------------------

CStreamUse CStreamUse::OfStream(void *StreamHandle) {
  CStreamUse Use_X;
  // The cast of every slot cycle's handle check is worked out once.
  Use_X.mpStream = Trelvane::Api::ValidateTaggedHandleCached<CBrdStream>(StreamHandle, Trelvane::Api::STREAM_HANDLE);
  return Use_X;
}

CStreamUse CStreamUse::OfSlot(void *SlotHandle) {
  CStreamUse Use_X;
  Use_X.mpSlot = CSlot::ValidateHandle(SlotHandle);
  Use_X.mpStream = Use_X.mpSlot ? Use_X.mpSlot->GetBrdStreamOfSlot() : nullptr;
  return Use_X;
}

CBrdStream::CBrdStream(CStreamingBrdExt *pExt, uint32_t StreamIndex_UL, void *pCreation)
    // A close of the board waits for the calls inside its streams.
    : CStream(pExt ? pExt->GetBoard() : nullptr), mpExt(pExt), mStrmIdx_UL(StreamIndex_UL), mpCreation(pCreation) {}

// The extension stops the stream before it deletes it; the slots go with the
// queues.
CBrdStream::~CBrdStream() {
  mFreeSlots.clear();
  mRetiredSlots.clear();
  mpLinkedQ.reset();
  mpMainQ.reset();
  SetHandleTag(0);
}

CBoard *CBrdStream::GetBoard() const { return mpExt->GetBoard(); }
CStreamDrvIF *CBrdStream::GetDrvIF() { return GetBoard()->GetStreamDrvIF(GetStreamType()); }
uint32_t CBrdStream::GetProcMode() { return mpExt->GetProcMode(mStrmIdx_UL); }
uint32_t CBrdStream::GetStreamType() { return mpExt->GetStreamType(mStrmIdx_UL); }
uint32_t CBrdStream::GetStreamState() { return mpExt->GetStreamState(mStrmIdx_UL); }
bool CBrdStream::IsRx() { return GetRxIdx(GetStreamType()) != -1; }

uint32_t CBrdStream::Convert(uint32_t Status_UL) { return CBoard::DrvSts2ZEPErr(Status_UL); }

uint32_t CBrdStream::AllocateBufferGpuExt(int Enable_i) {
  // Read by a start, under the stream's mutex.
  std::lock_guard<CFairRecursiveMutex> Lock(mStreamMutex);
  if (!mGpuExtAvailable_B)
    return ZEPERR_INVALIDSTREAM;
  mAllocateBufferGpuExt_B = Enable_i ? 1 : 0;
  return ZEPERR_NOERROR;
}

uint32_t CBrdStream::GetMutedDataMask(uint32_t *pMask_UL) {
  if (!pMask_UL)
    return ZEPERR_INVALIDPOINTER;
  *pMask_UL = mMutedDataMask_UL;
  return ZEPERR_NOERROR;
}

IBufferQueue *CBrdStream::LookUpBufQ() {
  std::lock_guard<CFairRecursiveMutex> Lock(mStreamMutex);
  return GetBufQ();
}

CBrdSlot *CBrdStream::GetSlot(uint32_t BufId_UL) {
  std::lock_guard<CFairRecursiveMutex> Lock(mStreamMutex);
  return mpMainQ ? static_cast<CBrdSlot *>(mpMainQ->GetSlot(BufId_UL)) : nullptr;
}

uint32_t CBrdStream::GetSlotBuffer(uint32_t SlotIndex_UL, uint32_t BufferType_UL, uint8_t **ppBuffer,
                                   uint32_t *pSize_UL) {
  // By position, beside a start of another thread (see GetSlot).
  std::lock_guard<CFairRecursiveMutex> Lock(mStreamMutex);
  if (!mpMainQ)
    return ZEPERR_INVALIDPOINTER;
  CDmaSlot *pSlot = mpMainQ->GetSlotByIndex(SlotIndex_UL);
  if (!pSlot)
    return ZEPERR_BADARG;
  return pSlot->GetSlotBuffer(BufferType_UL, ppBuffer, pSize_UL);
}

// ---- Properties --------------------------------------------------------------------

uint32_t CBrdStream::GetStreamProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  if (Property_UL < FIRST_CORE_SP || Property_UL > LAST_CORE_SP) {
    ZEP_ERROR("Invalid property index");
    return ZEPERR_INVALIDPROPERTY;
  }
  if (!pValue_UL)
    return ZEPERR_INVALIDPOINTER;
  switch (Property_UL) {
  case ZEP_CORE_SP_TX_OUTPUT:
    *pValue_UL = mOutputMode_E;
    return ZEPERR_NOERROR;
  case ZEP_CORE_SP_SLOTS_COUNT:
    return GetSlotsCount(pValue_UL);
  case ZEP_CORE_SP_BUFFERQUEUE_DEPTH:
    if (mAppBufEnabled_B) {
      *pValue_UL = mpMainQ ? mpMainQ->GetPushedSlotCount() : 0;
      return ZEPERR_NOERROR;
    }
    break;
  case ZEP_CORE_SP_MUTED_DATA_MASK:
    *pValue_UL = mMutedDataMask_UL;
    return ZEPERR_NOERROR;
  default:
    break;
  }
  return mpExt->GetStreamProperty(mStrmIdx_UL, Property_UL, AllowSignalDetection_B, pValue_UL);
}

uint32_t CBrdStream::SetStreamProperty(uint32_t Property_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  switch (Property_UL) {
  case ZEP_CORE_SP_FORCE_EXCLUSIVE:
    return mpExt->SetExclusiveAccess(mStrmIdx_UL, Value_UL);
  case ZEP_CORE_SP_TRANSFER_SCHEME:
    if (Value_UL == TRANSFER_SCHEME_DEPRECATED)
      return ZEPERR_NOTIMPLEMENTED;
    if (Value_UL > TRANSFER_SCHEME_DEPRECATED) {
      ZEP_ERROR("Bad transfer scheme value (%08xh)", Value_UL);
      return ZEPERR_BADARG;
    }
    return mpExt->SetTransferScheme(mStrmIdx_UL, Value_UL);
  case ZEP_CORE_SP_IO_TIMEOUT:
    return mpExt->SetSlotTimeout(mStrmIdx_UL, Value_UL);
  case ZEP_CORE_SP_TX_OUTPUT:
    return SetTxOutput(Value_UL);
  case ZEP_CORE_SP_BUFFERQUEUE_DEPTH:
    return SetBufQueueDepth(Value_UL);
  case ZEP_CORE_SP_BUFFERQUEUE_PRELOAD:
    return mpExt->SetPreload(mStrmIdx_UL, Value_UL);
  case ZEP_CORE_SP_BUFFER_PACKING:
    return mpExt->SetBufPkg(mStrmIdx_UL, Value_UL);
  case ZEP_CORE_SP_MUTED_DATA_MASK:
    return SetMutedDataMask(Value_UL, 1);
  case ZEP_CORE_SP_DISCARD_BUFFER_ON_UNDERRUN:
    return mpExt->SetDiscardOnUnderrun(mStrmIdx_UL, Value_UL);
  case ZEP_CORE_SP_REF_COUNT:
  case ZEP_CORE_SP_SLOTS_COUNT:
  case ZEP_CORE_SP_SLOTS_DROPPED:
  case ZEP_CORE_SP_BUFFERQUEUE_FILLING:
  case ZEP_CORE_SP_ONBOARDBUFFER_DEPTH:
  case ZEP_CORE_SP_ONBOARDBUFFER_FILLING:
  case ZEP_CORE_SP_THUMBNAIL_BUFFER_PACKING:
    ZEP_ERROR("Read-only property");
    return ZEPERR_READONLYPROPERTY;
  case ZEP_CORE_SP_DELAY:
    return mpExt->SetDelay(mStrmIdx_UL, Value_UL);
  case ZEP_CORE_SP_FIELD_MODE:
    return mpExt->SetFieldMode(mStrmIdx_UL, Value_UL);
  case ZEP_CORE_SP_FIELD_MERGE:
    return mpExt->SetFieldMerge(mStrmIdx_UL, Value_UL);
  case ZEP_CORE_SP_LINE_PADDING:
    return mpExt->SetLinePadding(mStrmIdx_UL, Value_UL);
  case ZEP_CORE_SP_FRAME_DECIMATION_NUM:
    return mpExt->SetFrameDecimationNumerator(mStrmIdx_UL, Value_UL);
  case ZEP_CORE_SP_FRAME_DECIMATION_DEN:
    return mpExt->SetFrameDecimationDenominator(mStrmIdx_UL, Value_UL);
  case ZEP_CORE_SP_LOWLATENCY_MODE:
    return mpExt->SetLowLatencyMode(mStrmIdx_UL, Value_UL);
  case ZEP_CORE_SP_FRAME_ACCURACY_TYPE:
    return mpExt->SetFrameAccuracyType(mStrmIdx_UL, Value_UL);
  case ZEP_CORE_SP_THUMBNAIL_RATIO:
    return mpExt->SetThumbnailsRatio(mStrmIdx_UL, Value_UL);
  case ZEP_CORE_SP_PLANAR_WITH_SEPARATE_BUFFERS:
    return mpExt->SetPlanarSeparateBufferPerPlanPropertyValue(mStrmIdx_UL, Value_UL);
  default:
    ZEP_ERROR("Invalid property index");
    return ZEPERR_INVALIDPROPERTY;
  }
}

uint32_t CBrdStream::SetTxOutput(uint32_t Mode_UL) {
  ZEP_OPERATION;
  uint32_t Tx_UL = GetBoard()->GetTxIdxEx(GetStreamType());
  if (Tx_UL == NO_CHANNEL) {
    ZEP_ERROR("Only available on transmission stream");
    return ZEPERR_TXPROPERTY;
  }
  if (Mode_UL > MAX_OUTPUT_MODE) {
    ZEP_ERROR("Bad output mode value (%08xh)", Mode_UL);
    return ZEPERR_BADARG;
  }
  uint32_t Type_UL = GetStreamType();
  uint32_t Error_UL = GetBoard()->SetTxOutput(static_cast<int>(Tx_UL), Mode_UL);
  // A coupled stream outputs on every channel it spans.
  uint32_t Partners_UL = IsCoupledStream(Type_UL) ? NbOfCoupledChn(Type_UL) - 1 : 0;
  for (uint32_t n = 0; Error_UL == ZEPERR_NOERROR && n < Partners_UL; ++n) {
    int Partner_i = GetCoupledIdx(Type_UL, n);
    if (Partner_i >= 0)
      Error_UL = GetBoard()->SetTxOutput(Partner_i, Mode_UL);
  }
  if (Error_UL == ZEPERR_NOERROR)
    mOutputMode_E = Mode_UL;
  return Error_UL;
}

uint32_t CBrdStream::SetBufQueueDepth(uint32_t Depth_UL) {
  ZEP_OPERATION;
  std::lock_guard<CFairRecursiveMutex> Lock(mStreamMutex);
  if (mAppBufEnabled_B) {
    ZEP_ERROR("Cannot set buffer queue depth when application buffer is enabled");
    return ZEPERR_READONLYPROPERTY;
  }
  if (GetStreamState() != STREAM_STATE_OPENED) {
    ZEP_ERROR("Cannot set buffer queue depth on-line");
    return ZEPERR_OFFLINEPROPERTY;
  }
  uint32_t Min_UL = GetTxIdx(GetStreamType()) != -1 ? 1 : 2;
  if (Depth_UL < Min_UL || Depth_UL > GetBoard()->GetMaxBufferQueueDepth()) {
    ZEP_ERROR("Invalid buffer queue depth value (%d)", static_cast<int>(Depth_UL));
    return ZEPERR_BADARG;
  }
  return mpExt->SetBufferQueueDepth(mStrmIdx_UL, Depth_UL);
}

uint32_t CBrdStream::GetSlotsCount(uint32_t *pValue_UL) {
  ZEP_HELPER;
  if (GetStreamState() == STREAM_STATE_OPENED) {
    ZEP_ERROR("Stream is not started");
    return ZEPERR_STREAMNOTRUNNING;
  }
  uint32_t Dropped_UL = 0;
  uint32_t Error_UL = mpExt->GetSlotsDropped(mStrmIdx_UL, &Dropped_UL);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  uint32_t Total_UL = mpMainQ ? mpMainQ->GetTotalPushedSlotCount() : 0;
  if (IsRx()) {
    *pValue_UL = Dropped_UL + Total_UL - (mpMainQ ? mpMainQ->GetPushedSlotCount() : 0);
    return ZEPERR_NOERROR;
  }
  // The board asks the device that carries the channel, at its own index;
  // its answer is already an error code.
  uint32_t Tx_UL = GetBoard()->GetTxIdxEx(GetStreamType());
  uint32_t Aborted_UL = 0;
  Error_UL = GetBoard()->StreamGetChannelDmaAbortedCount(false, Tx_UL, &Aborted_UL);
  if (Error_UL != ZEPERR_NOERROR) {
    ZEP_ERROR("Impossible to set Tx%d stream DMA aborted count property (%08xh)", static_cast<int>(Tx_UL), Error_UL);
    return Error_UL;
  }
  *pValue_UL = Dropped_UL + Total_UL - Aborted_UL;
  return ZEPERR_NOERROR;
}

uint32_t CBrdStream::GetDebugStreamInformation(char *pText_c, uint32_t *pSize_UL) {
  if (!pText_c || !pSize_UL)
    return ZEPERR_INVALIDPOINTER;
  // The members change under the stream's mutex (a start, a lock): read
  // under it too.
  std::lock_guard<CFairRecursiveMutex> Lock(mStreamMutex);
  std::string Text;
  auto Line = [&Text](const std::string &Name, uint64_t Value_ULL) {
    Text += Name + " = " + std::to_string(Value_ULL) + "\n";
  };
  for (uint32_t d = 0; d < NB_DATA_TYPES; ++d)
    Line("mpBufferSize_UL[" + std::to_string(d) + "]", mpBufferSize_UL[d]);
  Line("mAppBufEnabled_B", mAppBufEnabled_B);
  Line("mStrmIdx_UL", mStrmIdx_UL);
  Line("mOutputMode_E", mOutputMode_E);
  Line("mMutedDataMask_UL", mMutedDataMask_UL);
  Line("mAllocateBufferGpuExt_B", mAllocateBufferGpuExt_B);
  Line("mGpuExtAvailable_B", mGpuExtAvailable_B);
  Line("mNxtQueuedSlotSubframeIndex_UL", mNxtQueuedSlotSubframeIndex_UL);
  Line("mPendingLockedSlotCnt_UL", mPendingLockedSlotCnt_UL);
  Line("mTotalLockedSlotCnt_UL", mTotalLockedSlotCnt_UL);
  Line("mPreallocation_B", mPreallocation_B);
  Line("mPoolId_UL", mPoolId_UL);
  Line("mPoolSide_UL", mPoolSide_UL);
  Line("mPreloadEngaged_B", mPreloadEngaged_B);
  if (Text.size() < *pSize_UL) {
    std::memcpy(pText_c, Text.c_str(), Text.size() + 1);
    return ZEPERR_NOERROR;
  }
  *pSize_UL = static_cast<uint32_t>(Text.size()) + 1;
  return ZEPERR_BADSIZE;
}

// ---- Initialisation -------------------------------------------------------------------

uint32_t CBrdStream::InitStream() {
  CBoard *pBoard = GetBoard();
  uint32_t Error_UL = pBoard->LockBoard();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  mSetUpReachedBoard_B = true;
  Error_UL = CreateBufQ();
  if (Error_UL != ZEPERR_NOERROR) {
    UninitStream(0);
    pBoard->UnlockBoard();
    return Error_UL;
  }
  uint32_t Type_UL = GetStreamType();
  mPreloadEngaged_B = false;
  uint32_t Depth_UL = mpExt->GetBufferQueueDepth(mStrmIdx_UL);
  uint32_t Preload_UL = mpExt->GetPreload(Type_UL);
  mNxtQueuedSlotSubframeIndex_UL = Preload_UL == 0 ? 1 : 0;
  Error_UL = mpExt->InitStream(mStrmIdx_UL, mpMainQ->GetBufferQueueHandle(),
                               mpLinkedQ ? mpLinkedQ->GetBufferQueueHandle() : BUFQ_NONE, Preload_UL, Depth_UL, 1);
  CStreamDrvIF *pDrvIF = GetDrvIF();
  uint32_t Padding_UL = pDrvIF ? pDrvIF->GetBufferPaddingSize() : 0;
  for (uint32_t d = 0; d < NB_DATA_TYPES; ++d)
    mpBufferSize_UL[d] = RoundUp(mpMainQ->GetBufQParam().pBufferSize_UL[d], Padding_UL);
  mBufferTypes.clear();
  for (uint32_t b = 0; b < NbOfBufferType(); ++b) {
    uint32_t d = ZepBufferTypeToDataType(Type_UL, b);
    if (d >= NB_DATA_TYPES || mpBufferSize_UL[d] == 0)
      continue;
    bool Known_B = false;
    for (auto &Pair : mBufferTypes)
      Known_B = Known_B || Pair.second == d;
    if (!Known_B)
      mBufferTypes.insert({b, d});
  }
  if (Error_UL != ZEPERR_NOERROR)
    UninitStream(0);
  pBoard->UnlockBoard();
  return Error_UL;
}

uint32_t CBrdStream::CreateBufQ() {
  ZEP_OPERATION;
  CStreamDrvIF *pDrvIF = GetDrvIF();
  if (!pDrvIF) {
    ZEP_ERROR("No stream driver interface");
    return ZEPERR_INCOHERENTLIBSTATE;
  }
  uint32_t Type_UL = GetStreamType();
  bool DataBlock_B = mpExt->GetLowLatencyMode(Type_UL) == ZEP_LLM_DATA_BLOCK;
  auto pMain = std::make_unique<BUFFERQUEUE_PARAM>();
  auto pLinked = std::make_unique<BUFFERQUEUE_PARAM>();
  pMain->Word20_UL = 1;
  pMain->Word24_UL = BUFQ_NONE;
  pMain->LowLatency_UL = DataBlock_B ? 1 : 0;
  int Rx_i = GetRxIdx(Type_UL);
  bool SwModify_B = IsSwModifyStream(Type_UL);
  if (Rx_i != -1) {
    pMain->Direction_UL = BUFQ_DIRECTION_RX;
    pMain->RxChannel_UL = static_cast<uint32_t>(Rx_i);
    pMain->Word36_UL = !SwModify_B && mpExt->GetTransferScheme(mStrmIdx_UL) == 0 ? 1 : 0;
  } else {
    pMain->Direction_UL = BUFQ_DIRECTION_TX;
    pMain->RxChannel_UL = BUFQ_NONE;
    pMain->Word28_UL = DataBlock_B ? 0 : 1;
    pMain->DiscardOnUnderrun_UL = mpExt->GetDiscardOnUnderrun(Type_UL);
  }
  if (SwModify_B) {
    pLinked->Direction_UL = BUFQ_DIRECTION_TX;
    pLinked->RxChannel_UL = BUFQ_NONE;
  }
  uint32_t Error_UL = FillBufQParam(pMain.get(), SwModify_B ? pLinked.get() : nullptr);
  if (Error_UL != ZEPERR_NOERROR) {
    DestroyBufQ();
    return Error_UL;
  }
  mpMainQ = std::make_unique<CDmaSlotQueue>(*pDrvIF, nullptr);
  uint32_t Status_UL = mpMainQ->CreateBufQ(*pMain);
  if (Status_UL == DRV_STS_SUCCESS && SwModify_B) {
    // The driver hands every set the TX side has sent back to the RX side.
    pLinked->Word24_UL = mpMainQ->GetBufferQueueHandle();
    mpLinkedQ = std::make_unique<CDmaSlotQueue>(*pDrvIF, mpMainQ.get());
    Status_UL = mpLinkedQ->CreateBufQ(*pLinked);
    if (Status_UL != DRV_STS_SUCCESS)
      ZEP_ERROR("Cannot create linked buffer queue");
  }
  if (Status_UL != DRV_STS_SUCCESS) {
    DestroyBufQ();
    return Convert(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CBrdStream::UninitStream(int TakeLock_i) {
  uint32_t Error_UL = mpExt->UninitStream(mStrmIdx_UL, TakeLock_i);
  DestroyBufQ();
  return Error_UL;
}

void CBrdStream::DestroyBufQ() {
  mFreeSlots.clear();
  mpLinkedQ.reset();
  mpMainQ.reset();
}

uint32_t CBrdStream::AllocBuffersAndCreateSlots() {
  ZEP_OPERATION;
  CStreamDrvIF *pDrvIF = GetDrvIF();
  uint32_t Type_UL = GetStreamType();
  uint32_t Depth_UL = mpExt->GetBufferQueueDepth(mStrmIdx_UL);
  int Rx_i = GetRxIdx(Type_UL);
  uint32_t Channel_UL = Rx_i != -1 ? static_cast<uint32_t>(Rx_i) : GetBoard()->GetTxIdxEx(Type_UL);
  if (GetBoard()->GetNbOfPhysicalRx() != 0 && GetBoard()->GetNbOfPhysicalTx() != 0)
    Channel_UL = 2 * Channel_UL + (Rx_i != -1 ? 0 : 1);
  mPoolId_UL = Channel_UL;
  SkelDrvProtocol_NS::IOCTL_GETPREALLOCINFO_COMMON_BUFFER_PARAM Info_X{};
  uint32_t Status_UL = pDrvIF->GetMemMngrInfo(&Info_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CSkelDrvIF::GetMemMngrInfo fails (%08xh)", Status_UL);
    DestroyAllSlots();
    return Convert(Status_UL);
  }
  IDMABuffer::TYPE Type_E;
  // A channel with a pool the driver pre-allocated takes its slot buffers
  // from it: page-sized buffers reserved for the whole queue at once.
  if (Channel_UL < PREALLOC_POOL_COUNT && Info_X.pPoolSize_UL[Channel_UL] != 0) {
    mPreallocation_B = 1;
    mPoolSide_UL = GetPoolSide();
    Type_E = static_cast<IDMABuffer::TYPE>(CDMABuffer::GetTypeFromPool(mPoolId_UL, mPoolSide_UL));
    const BUFFERQUEUE_PARAM &Param_X = mpMainQ->GetBufQParam();
    for (uint32_t d = 0; d < NB_DATA_TYPES; ++d)
      mpBufferSize_UL[d] = RoundUp(Param_X.pBufferSize_UL[d], POOL_PAGE_BYTES);
    Status_UL = pDrvIF->ReservePoolSide(mPoolId_UL, mPoolSide_UL, Depth_UL, mpBufferSize_UL.data());
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("Cannot reserve the pre-allocated pool %u (%08xh)", mPoolId_UL, Status_UL);
      mPreallocation_B = 0;
      DestroyAllSlots();
      return ZEPERR_NOTENOUGHRESOURCE;
    }
  } else {
    mPreallocation_B = 0;
    Type_E = pDrvIF->StreamFeatures_Check(STREAM_FEATURE_USER_SPACE_BUFFERS) ? IDMABuffer::TYPE_USER_SPACE
                                                                              : IDMABuffer::TYPE_COMMON_BUFFER;
  }
  for (uint32_t i = 0; i < Depth_UL; ++i) {
    CBrdSlot *pSlot = nullptr;
    uint32_t Error_UL = CreateBrdSlot(i, Type_E, nullptr, &pSlot);
    if (Error_UL != ZEPERR_NOERROR) {
      DestroyAllSlots();
      return Error_UL;
    }
    mFreeSlots.push_back(pSlot);
  }
  // Handles name the slots once all are made: a failed start deletes slots
  // no handle could name. The start's call does not hand them out: the
  // stream it entered holds them.
  for (CBrdSlot *pSlot : mFreeSlots)
    pSlot->ListHandle(Trelvane::Api::CHandleTag::LIST_ONLY);
  return ZEPERR_NOERROR;
}

uint32_t CBrdStream::CreateBrdSlot(uint32_t Index_UL, IDMABuffer::TYPE Type_E,
                                   const DMASLOT_BUFFER_DESCRIPTOR *pDescriptors_X, CBrdSlot **ppSlot) {
  std::unique_ptr<CBrdSlot> pSlot = CreateSlot(Index_UL);
  if (!pSlot)
    return ZEPERR_NOTENOUGHRESOURCE;
  uint32_t Error_UL = pSlot->CreateDmaBuffer(Type_E, pDescriptors_X, mpBufferSize_UL.data());
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  CBrdSlot *pMade = pSlot.get();
  mpMainQ->AddSlot(std::move(pSlot));
  if (mpExt->GetLowLatencyMode(GetStreamType()) == ZEP_LLM_DATA_BLOCK) {
    Error_UL = TransferBufferDescriptors(*pMade);
    // A slot the board cannot reach is of no use: nothing is left behind.
    if (Error_UL != ZEPERR_NOERROR) {
      mpMainQ->DestroyBrdSlot(pMade);
      return Error_UL;
    }
  }
  *ppSlot = pMade;
  return ZEPERR_NOERROR;
}

void CBrdStream::DestroyAllSlots() {
  mFreeSlots.clear();
  if (mpLinkedQ)
    mpLinkedQ->DestroySlots();
  if (mpMainQ)
    mpMainQ->DestroySlots();
  // The buffers are gone: the pool side goes back to the driver.
  if (mPreallocation_B) {
    if (CStreamDrvIF *pDrvIF = GetDrvIF())
      pDrvIF->FreePoolSide(mPoolId_UL, mPoolSide_UL);
    mPreallocation_B = 0;
  }
}

// ---- Start and stop ----------------------------------------------------------------------

uint32_t CBrdStream::StartStream() {
  ZEP_OPERATION;
  std::lock_guard<CFairRecursiveMutex> Lock(mStreamMutex);
  uint32_t State_UL = GetStreamState();
  // A stream that runs already is left running.
  if ((mAppBufEnabled_B && State_UL != STREAM_STATE_INITIALIZED) ||
      (!mAppBufEnabled_B && State_UL != STREAM_STATE_OPENED)) {
    ZEP_ERROR("Stream is already started");
    return ZEPERR_STREAMUSED;
  }
  const size_t Told_sz = std::strlen(Trelvane::Dbg::GetErrorMessage());
  uint32_t Error_UL = StartLocked();
  if (Error_UL != ZEPERR_NOERROR) {
    // A refused driver request may end the start with no line of its own:
    // the program is told that the start failed all the same.
    if (std::strlen(Trelvane::Dbg::GetErrorMessage()) == Told_sz)
      ZEP_ERROR("Stream start fails (%08xh)", Error_UL);
    StopStream();
    // A set-up that failed with its record back in state 0 leaves no queue:
    // the stop above found nothing to stop, the channel is taken back here.
    if (mSetUpReachedBoard_B && !mChannelStartAsked_B)
      mpExt->TakeBackFailedSetUp(mStrmIdx_UL);
    mSetUpReachedBoard_B = mChannelStartAsked_B = false;
  }
  return Error_UL;
}

uint32_t CBrdStream::StartLocked() {
  ZEP_HELPER;
  uint32_t Type_UL = GetStreamType();
  uint32_t Preload_UL = mpExt->GetPreload(Type_UL);
  uint32_t Depth_UL = mpExt->GetBufferQueueDepth(mStrmIdx_UL);
  uint32_t Error_UL = ZEPERR_NOERROR;
  bool Rx_B = IsRx();
  if (!mAppBufEnabled_B) {
    if (Depth_UL + 1 < Preload_UL) {
      ZEP_ERROR("To much preload (%d) towards buffer queue depth (%d)", static_cast<int>(Preload_UL),
                static_cast<int>(Depth_UL));
      return ZEPERR_BADCONFIG;
    }
    Error_UL = InitStream();
    if (Error_UL == ZEPERR_NOERROR)
      Error_UL = AllocBuffersAndCreateSlots();
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
    mPendingLockedSlotCnt_UL = 0;
    mTotalLockedSlotCnt_UL = 0;
    if (IsSwModifyStream(Type_UL)) {
      CBrdSlot *pFirst = mFreeSlots.front();
      mFreeSlots.pop_front();
      Error_UL = PushInSlot(*mpMainQ, pFirst);
      while (Error_UL == ZEPERR_NOERROR && !mFreeSlots.empty()) {
        CBrdSlot *pSlot = mFreeSlots.front();
        mFreeSlots.pop_front();
        pSlot->ResetSlot(0);
        GetBoard()->UpdateTxBufferInfo(&pSlot->GetBufferInfo(), &mpMainQ->GetBufQParam(),
                                       mpExt->GetLowLatencyMode(Type_UL), 0);
        Error_UL = PushOutSlot(*mpLinkedQ, pSlot, true, false);
      }
    } else if (Rx_B) {
      while (Error_UL == ZEPERR_NOERROR && !mFreeSlots.empty()) {
        CBrdSlot *pSlot = mFreeSlots.front();
        mFreeSlots.pop_front();
        Error_UL = PushInSlot(*mpMainQ, pSlot);
      }
    } else if (mpExt->GetLowLatencyMode(Type_UL) == ZEP_LLM_DATA_BLOCK) {
      // The board holds every set from the start and plays each as the
      // application reports its fillings; locks take them back one by one.
      while (!mFreeSlots.empty()) {
        CBrdSlot *pSlot = mFreeSlots.front();
        mFreeSlots.pop_front();
        pSlot->ResetSlot(0);
        GetBoard()->UpdateTxBufferInfo(&pSlot->GetBufferInfo(), &mpMainQ->GetBufQParam(), ZEP_LLM_DATA_BLOCK, 0);
        pSlot->GetBufferInfo().SlotId_UL = NO_SLOT_ID;
        mpMainQ->UnlockSlot(pSlot);
      }
    }
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  if (Rx_B) {
    Error_UL = SetMutedDataMask(mMutedDataMask_UL, 1);
    if (Error_UL == ZEPERR_NOERROR)
      Error_UL = SetThumbnails();
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  uint32_t Status_UL = mpMainQ->SetEnabled(1);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CBufferQueue::SetEnabled fails (%08xh)", Status_UL);
    return Convert(Status_UL);
  }
  if (Preload_UL != 0)
    return ZEPERR_NOERROR;
  mChannelStartAsked_B = true;
  Error_UL = mpExt->StartStream(mStrmIdx_UL);
  if (Error_UL == ZEPERR_NOERROR && mpExt->GetFrameAccuracyType(Type_UL) == CBoard::FRAME_ACCURACY_DELAYED_START)
    Error_UL = EngagePreload(1);
  return Error_UL;
}

uint32_t CBrdStream::StopStream() {
  // The calls of other threads inside the stream and its slots end first (a
  // lock waits for its slot at most); those that come meanwhile wait for the
  // stop's end. A stop inside this thread's start, which holds the stream
  // mutex, deletes only the slots that start made: no other call has one.
  using Trelvane::Api::CEntryGate;
  const CEntryGate::TAKEN Paused_E = mStreamMutex.HeldByMe() ? CEntryGate::GATE_ALREADY_MINE : PauseCalls();
  if (Paused_E == CEntryGate::GATE_REFUSED) {
    ZEP_ERROR("Invalid stream handle");
    return ZEPERR_INVALIDHANDLE;
  }
  uint32_t Error_UL = StopLocked();
  if (Paused_E == CEntryGate::GATE_TAKEN)
    ReopenToCalls();
  return Error_UL;
}

uint32_t CBrdStream::StopLocked() {
  std::lock_guard<CFairRecursiveMutex> Lock(mStreamMutex);
  if (GetStreamState() == STREAM_STATE_OPENED && !mpMainQ)
    return ZEPERR_NOERROR;
  if (mpMainQ)
    mpMainQ->SetEnabled(0);
  mpExt->StopStream(mStrmIdx_UL);
  if (IsRx())
    SetMutedDataMask(0xFFFFFFFF, 0);
  if (mAppBufEnabled_B)
    RetireAppBufSlots();
  DestroyAllSlots();
  UninitStream(1);
  // A stream stopped before its channel started (a failed start, a preload
  // never reached) leaves what its queue's set-up wrote into the channel's
  // command: the channel's stop takes it back.
  if (mSetUpReachedBoard_B && !mChannelStartAsked_B)
    mpExt->TakeBackFailedSetUp(mStrmIdx_UL);
  mSetUpReachedBoard_B = mChannelStartAsked_B = false;
  mAppBufEnabled_B = false;
  mPendingLockedSlotCnt_UL = 0;
  return ZEPERR_NOERROR;
}

// ---- Lock and unlock ----------------------------------------------------------------------

uint32_t CBrdStream::LockSlot(CSlot **ppSlot) {
  ZEP_OPERATION;
  std::lock_guard<CFairRecursiveMutex> Lock(mStreamMutex);
  if (mAppBufEnabled_B) {
    ZEP_ERROR("ApplicationBuffers is enabled");
    return ZEPERR_BADCONFIG;
  }
  if (!ppSlot) {
    ZEP_ERROR("Invalid slot pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  if (GetStreamState() == STREAM_STATE_OPENED || !mpMainQ) {
    ZEP_ERROR("Stream is not started");
    return ZEPERR_STREAMNOTRUNNING;
  }
  uint32_t Type_UL = GetStreamType();
  if (IsSwModifyStream(Type_UL) && mPendingLockedSlotCnt_UL != 0) {
    ZEP_ERROR("Multiple locking slot is not available for RX-modify-TX stream");
    return ZEPERR_INVALIDSTREAM;
  }
  if (mPendingLockedSlotCnt_UL >= mpExt->GetBufferQueueDepth(mStrmIdx_UL)) {
    ZEP_ERROR("Cannot lock more slot than the buffer queue depth");
    return ZEPERR_INVALIDSTREAM;
  }
  CBrdSlot *pSlot = nullptr;
  // The driver's record of a received set, moved into the slot below.
  SkelDrvProtocol_NS::_BUFFER_INFO Record_X;
  bool Recorded_B = false;
  if (!mFreeSlots.empty()) {
    pSlot = mFreeSlots.front();
    mFreeSlots.pop_front();
  } else {
    // The wait for a set holds the stream's mutex only: an ancillary call
    // on this slot or on any other waits for no frame.
    CDmaSlot *pPopped = nullptr;
    uint32_t Status_UL = mpMainQ->LockSlot(&pPopped, mpExt->GetSlotTimeout(mStrmIdx_UL), Record_X);
    if (Status_UL != DRV_STS_SUCCESS)
      return Convert(Status_UL);
    pSlot = static_cast<CBrdSlot *>(pPopped);
    Recorded_B = mpMainQ->IsRxQueue();
  }
  ++mPendingLockedSlotCnt_UL;
  // A thread the program handed the slot to may still call on its lines:
  // the new record and the reset reach the slot under its lines. Lock order:
  // the stream's mutex, then a slot's lines; a call holding a slot's lines
  // never takes a stream's mutex (nor waits for a frame, nor enters a gate).
  pSlot->WithLinesHeld([&] {
    if (Recorded_B)
      pSlot->GetBufferInfo() = Record_X;
    uint32_t Subframe_UL = 0;
    if (GetRxIdx(Type_UL) != -1) {
      GetBoard()->GetSlotRXSubframeIndex(pSlot, &Subframe_UL);
    } else {
      Subframe_UL = mNxtQueuedSlotSubframeIndex_UL;
      GetBoard()->UpdateTxBufferInfo(&pSlot->GetBufferInfo(), &mpMainQ->GetBufQParam(),
                                     mpExt->GetLowLatencyMode(Type_UL), Subframe_UL);
      uint32_t Next_UL = Subframe_UL + 1;
      mNxtQueuedSlotSubframeIndex_UL = Next_UL == mpExt->MaxNumberOfSubFrame(Type_UL, 1) ? 0 : Next_UL;
    }
    pSlot->ResetSlot(Subframe_UL);
    pSlot->GetBufferInfo().SlotId_UL = mTotalLockedSlotCnt_UL++;
  });
  *ppSlot = pSlot;
  return ZEPERR_NOERROR;
}

uint32_t CBrdStream::UnlockSlot(CSlot *pSlot) {
  ZEP_OPERATION;
  std::lock_guard<CFairRecursiveMutex> Lock(mStreamMutex);
  if (mAppBufEnabled_B) {
    ZEP_ERROR("ApplicationBuffers is enabled");
    return ZEPERR_BADCONFIG;
  }
  // The slots of the main queue are this stream's board slots (CreateBrdSlot
  // makes every one): a slot found there needs no run-time cast. Any other
  // object takes it, so that each fault keeps its message.
  // A slot that a stop of another thread deleted while this call waited is
  // no longer read: only its handle is checked.
  auto *pBrdSlot = mpMainQ ? static_cast<CBrdSlot *>(mpMainQ->FindSlot(pSlot)) : nullptr;
  if (!pBrdSlot && !CBrdSlot::ValidateHandle(pSlot)) {
    ZEP_ERROR("Bad pSlot_O pointer");
    return ZEPERR_INVALIDPOINTER;
  }
  if (mPendingLockedSlotCnt_UL == 0) {
    ZEP_ERROR("No pending lock");
    return ZEPERR_INVALIDPOINTER;
  }
  // A slot of another stream, or one inside the driver, is no locked slot of
  // this stream: pushing it would corrupt both queues.
  if (!pBrdSlot || pBrdSlot->GetPushedFlag()) {
    ZEP_ERROR("Bad pSlot_O pointer");
    return ZEPERR_INVALIDPOINTER;
  }
  uint32_t Type_UL = GetStreamType();
  uint32_t Error_UL;
  if (IsSwModifyStream(Type_UL) && mpLinkedQ)
    Error_UL = PushOutSlot(*mpLinkedQ, pBrdSlot, true);
  else if (GetBoard()->GetTxIdxEx(Type_UL) == NO_CHANNEL)
    Error_UL = PushInSlot(*mpMainQ, pBrdSlot);
  else
    Error_UL = PushOutSlot(*mpMainQ, pBrdSlot, true);
  // A slot in the driver's queue is no longer locked, even when the push
  // reports what it went out without, or the start after the preload fails.
  if (Error_UL == ZEPERR_NOERROR || pBrdSlot->GetPushedFlag())
    --mPendingLockedSlotCnt_UL;
  return Error_UL;
}

uint32_t CBrdStream::PushInSlot(CDmaSlotQueue &Queue_X, CBrdSlot *pSlot) {
  ZEP_OPERATION;
  if (GetStreamState() == STREAM_STATE_OPENED) {
    ZEP_ERROR("Stream is not started");
    return ZEPERR_STREAMNOTRUNNING;
  }
  return Convert(Queue_X.UnlockSlot(pSlot));
}

uint32_t CBrdStream::PushOutSlot(CDmaSlotQueue &Queue_X, CBrdSlot *pSlot, bool CheckPreload_B, bool Report_B) {
  ZEP_OPERATION;
  if (GetStreamState() == STREAM_STATE_OPENED) {
    ZEP_ERROR("Stream is not started");
    return ZEPERR_STREAMNOTRUNNING;
  }
  uint32_t Type_UL = GetStreamType();
  bool DataBlock_B = mpExt->GetLowLatencyMode(Type_UL) == ZEP_LLM_DATA_BLOCK;
  uint32_t Error_UL = ZEPERR_NOERROR;
  uint32_t Status_UL = DRV_STS_SUCCESS;
  TakeAfterPush();
  // The slot's ancillary data is written into its playlists and the set
  // handed to the driver under the slot's lines (see LockSlot): a thread
  // still calling on them meets the slot before or after, never halfway.
  pSlot->WithLinesHeld([&] {
    if (!DataBlock_B || !mAppBufEnabled_B)
      Error_UL = OnPush(pSlot);
    if (Error_UL != ZEPERR_NOERROR)
      return;
    if (DataBlock_B)
      GetBoard()->UpdateTxBufferInfo(&pSlot->GetBufferInfo(), &mpMainQ->GetBufQParam(), ZEP_LLM_DATA_BLOCK,
                                     pSlot->CDmaSlot::GetSlotSubframeIndex());
    Status_UL = Queue_X.UnlockSlot(pSlot);
  });
  if (Error_UL != ZEPERR_NOERROR) {
    TakeAfterPush();
    return Error_UL;
  }
  if (Status_UL != DRV_STS_SUCCESS) {
    TakeAfterPush();
    ZEP_ERROR("BufferPush failed (%08xh)", Status_UL);
    return Convert(Status_UL);
  }
  const uint32_t Taken_UL = TakeAfterPush();
  const uint32_t After_UL = Report_B ? Taken_UL : static_cast<uint32_t>(ZEPERR_NOERROR);
  if (DataBlock_B || !CheckPreload_B)
    return After_UL;
  uint32_t Pushed_UL = Queue_X.GetTotalPushedSlotCount();
  CheckEngagePreload(Pushed_UL, true);
  const uint32_t Start_UL = CheckStartStreamAfterPreload(Pushed_UL);
  return Start_UL != ZEPERR_NOERROR ? Start_UL : After_UL;
}

void CBrdStream::SendWithoutAnc(CBrdSlot &Slot_X, uint32_t Error_UL, bool (*IsAnc)(uint32_t),
                                const std::function<void()> &Forward) {
  ZEP_HELPER;
  for (uint32_t Buffer_UL = 0; Buffer_UL < NbOfBufferType(); Buffer_UL++) {
    uint32_t DataType_UL = NO_DATA_TYPE;
    if (IsAnc(Buffer_UL) && Slot_X.GetBufferQueueDataType(Buffer_UL, &DataType_UL) == ZEPERR_NOERROR &&
        DataType_UL < CDmaSlot::NB_DATA_TYPES)
      Slot_X.GetBufferInfo().pBufferSize_UL[DataType_UL] = 0;
  }
  Forward();
  ZEP_ERROR("Slot sent without its ancillary data (%08xh)", Error_UL);
  ReportAfterPush(Error_UL);
}

void CBrdStream::CheckEngagePreload(uint32_t Pushed_UL, bool WaitDma_B) {
  uint32_t Preload_UL = mpExt->GetPreload(GetStreamType());
  if (mPreloadEngaged_B || Preload_UL < Pushed_UL || Pushed_UL != 1)
    return;
  if (WaitDma_B && GetBufQ())
    GetBufQ()->WaitEndOfDma();
  EngagePreload(Preload_UL);
  mPreloadEngaged_B = true;
}

uint32_t CBrdStream::CheckStartStreamAfterPreload(uint32_t Pushed_UL) {
  if (Pushed_UL != mpExt->GetPreload(GetStreamType()))
    return ZEPERR_NOERROR;
  mChannelStartAsked_B = true;
  return mpExt->StartStream(mStrmIdx_UL);
}

