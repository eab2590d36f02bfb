/*
 * Runs the life of a board's streams on a slice of shared memory that several processes use: a
 * table of stream records, and arrays indexed by stream type that hold settings, use counts and
 * the owner of the configuration. A stream is created, initialised, started, stopped,
 * uninitialised and destroyed in that order, and its record's state follows. Hooks of the derived
 * class run when the first stream of a type is initialised or started and when the last one stops
 * or is uninitialised. Type settings are changed under the board lock, by the handle that owns the
 * configuration, and nearly all of them just while no stream of the type is initialised. Records
 * left by ended processes are freed when a stream is created or destroyed.
 */
#include "core/BrdExt/StreamingBrdExt.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/Components/ChannelReservationComponent.h"
#include "core/Stream/BrdStream.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <algorithm>
#include <cstring>
#include <set>

using namespace SkelDrvProtocol_NS;

namespace {
// ANY_CHANNEL, NO_CHANNEL and ALL_OF_CHANNEL share the value of all ones but play different parts:
// a counter's channel filter, the answer for a type without a TX index, and a use mask with all
// bits taken.
enum : uint32_t {
  NB_TYPES = STREAMINGBRDEXT_NB_STREAM_TYPES,
  NB_RECORDS = STREAMINGBRDEXT_NB_RECORDS,
  NO_RECORD = STREAMINGBRDEXT_NO_RECORD,
  ANY_CHANNEL = 0xFFFFFFFF,
  NO_CHANNEL = 0xFFFFFFFF,
  ALL_OF_CHANNEL = 0xFFFFFFFF,
  CHNTYPE_NONE = 0,
  CHNTYPE_INVALID = 16,
  CHNMODE_SDI = 0,
  CHNMODE_ASI = 1,
  PROCMODE_ASI_DEFAULT = 0x04000000,
  PROCMODE_SDI_JOINED = 0x02000001,
  PROCMODE_DV_JOINED = 0x10000002,
  MUTED_SDI_JOINED = 0xC24,
  MUTED_DV_JOINED = 4,
  LAST_PLAIN_TYPE = 62,
  FIRST_RX_MODIFY_TX_TYPE = 1024,
  DEFAULT_THUMBNAIL_RATIO = 2,
  PROCESS_LIST_SIZE = 256,
  FIELD_MODE_LOW_LATENCY = 1,
};
// Pre-check for SetTypeParam when a setting needs no condition of its own.
uint32_t NoCheck(uint32_t) { return ZEPERR_NOERROR; }
} // namespace

// Streams still listed in mStreams are not deleted here; DestroyAllStreams has to run before.
CStreamingBrdExt::~CStreamingBrdExt() = default;

// ---- Records ----------------------------------------------------------------------------

STREAM_HANDLE_SHAREDINFO *CStreamingBrdExt::Record(uint32_t Record_UL) {
  // Gives nullptr until SetSharedInfoPtr has run and for an index past the table, so that the
  // callers' null test covers both cases.
  if (!mpStreamingBrdExtSharedInfo_X || Record_UL >= NB_RECORDS)
    return nullptr;
  return &mpStreamingBrdExtSharedInfo_X->pStreamHandleSharedInfo_X[Record_UL];
}

// Records are written by every process of the board: a type outside the
// arrays (a damaged or foreign record) is never used as an index.
uint32_t CStreamingBrdExt::RecordType(uint32_t Record_UL) {
  STREAM_HANDLE_SHAREDINFO *pRecord = Record(Record_UL);
  // The type is loaded once and that copy is both tested and returned: another process changing
  // the record in between cannot slip an untested value through. NB_TYPES is the answer for a
  // missing record too, so callers need the single test t >= NB_TYPES.
  const uint32_t Type_UL = pRecord ? LoadSharedWord(pRecord->StreamType_E) : NB_TYPES;
  return Type_UL >= NB_TYPES ? NB_TYPES : Type_UL;
}

// Output pointers may be null, for a caller that wants some of the values. The stream type is
// given as stored, without the range test of RecordType.
uint32_t CStreamingBrdExt::GetStreamState(uint32_t Record_UL, uint32_t *pUsed_B, uint32_t *pState_E,
                                          uint32_t *pProcMode_UL, uint32_t *pStreamType_E, uint32_t *pProcessId_UL) {
  STREAM_HANDLE_SHAREDINFO *pRecord = Record(Record_UL);
  if (!pRecord)
    return ZEPERR_FATALERROR;
  if (pUsed_B)
    *pUsed_B = pRecord->Used_B;
  if (pState_E)
    *pState_E = pRecord->StreamState_E;
  if (pProcMode_UL)
    *pProcMode_UL = pRecord->ProcessingMode_UL;
  if (pStreamType_E)
    *pStreamType_E = pRecord->StreamType_E;
  if (pProcessId_UL)
    *pProcessId_UL = pRecord->ProcessGuid_UL;
  return ZEPERR_NOERROR;
}

// A stream's settings in its record are set by a property call while the
// stream's other calls (a lock reading its time-out) read them: one atomic
// word each.
#define RECORD_FIELD_GETTER(Name, Field)                                                                              \
  uint32_t CStreamingBrdExt::Name(uint32_t Record_UL) {                                                               \
    STREAM_HANDLE_SHAREDINFO *pRecord = Record(Record_UL);                                                            \
    return pRecord ? LoadSharedWord(pRecord->Field) : 0xFFFFFFFF;                                                      \
  }
// The setters write their word without taking the board lock or checking the configuration owner,
// since the settings belong to one stream and not to its type. A missing record is an error here,
// while the getters answer 0xFFFFFFFF for it.
#define RECORD_FIELD_SETTER(Name, Field)                                                                              \
  uint32_t CStreamingBrdExt::Name(uint32_t Record_UL, uint32_t Value_UL) {                                            \
    STREAM_HANDLE_SHAREDINFO *pRecord = Record(Record_UL);                                                            \
    if (!pRecord)                                                                                                     \
      return ZEPERR_FATALERROR;                                                                                       \
    StoreSharedWord(pRecord->Field, Value_UL);                                                                         \
    return ZEPERR_NOERROR;                                                                                            \
  }
RECORD_FIELD_GETTER(GetStreamType, StreamType_E)
RECORD_FIELD_GETTER(GetProcMode, ProcessingMode_UL)
RECORD_FIELD_GETTER(GetStreamState, StreamState_E)
RECORD_FIELD_GETTER(GetBufferQueueHandle, BufferQueueHandle_UL)
RECORD_FIELD_GETTER(GetLinkedBufferQueueHandle, LinkedBufferQueueHandle_UL)
RECORD_FIELD_GETTER(GetBufferQueueDepth, BufferQueueDepth_UL)
RECORD_FIELD_GETTER(GetTransferScheme, TransferScheme_E)
RECORD_FIELD_GETTER(GetSlotTimeout, IoTimeout_UL)
RECORD_FIELD_SETTER(SetBufferQueueDepth, BufferQueueDepth_UL)
RECORD_FIELD_SETTER(SetTransferScheme, TransferScheme_E)
RECORD_FIELD_SETTER(SetSlotTimeout, IoTimeout_UL)
RECORD_FIELD_SETTER(SetStreamState, StreamState_E)
#undef RECORD_FIELD_GETTER
#undef RECORD_FIELD_SETTER

// ---- Shared slice -----------------------------------------------------------------------

uint32_t CStreamingBrdExt::GetSharedInfoSize() {
  // The size must match the layout made by SetSharedInfoPtr: this class's padded block first, the
  // base class's slice behind it. Adding a member to STREAMINGBRDEXT_SHAREDINFO moves the base
  // slice in both places at once.
  return static_cast<uint32_t>(Get64bitPaddedSize(sizeof(STREAMINGBRDEXT_SHAREDINFO))) + CBrdExt::GetSharedInfoSize();
}

void CStreamingBrdExt::SetSharedInfoPtr(unsigned char *pStart) {
  mpStreamingBrdExtSharedInfo_X = reinterpret_cast<STREAMINGBRDEXT_SHAREDINFO *>(pStart);
  // The same padded size as in GetSharedInfoSize, so the base slice starts on a 64-bit boundary
  // and ends where the reported size ends.
  CBrdExt::SetSharedInfoPtr(pStart + Get64bitPaddedSize(sizeof(STREAMINGBRDEXT_SHAREDINFO)));
}

// Clears records, counters, owners and settings for all types at once. It ignores streams that are
// still open, so it must run before any stream exists on the board.
uint32_t CStreamingBrdExt::ResetBrdExt() {
  STREAMINGBRDEXT_SHAREDINFO *pInfo = mpStreamingBrdExtSharedInfo_X;
  if (!pInfo)
    return ZEPERR_NOTINITIALIZED;
  // Zero makes Used_B false, which is what marks a record as free for CreateStreamLocked.
  std::memset(pInfo->pStreamHandleSharedInfo_X, 0, sizeof(pInfo->pStreamHandleSharedInfo_X));
  for (uint32_t t = 0; t < NB_TYPES; ++t) {
    pInfo->pStreamUseMsk_UL[t] = 0;
    pInfo->pStreamExclusiveAccess_B[t] = 0;
    pInfo->pStreamRefCnt_UL[t] = 0;
    StoreSharedWord(pInfo->pInitStreamCnt_UL[t], 0);
    pInfo->pStartedStreamCnt_UL[t] = 0;
    pInfo->pDiscardedBufferCount_UL[t] = 0;
    // The two index arrays are set to NO_RECORD and not to 0, because 0 is the index of a real
    // record and would name it as owner of the type.
    pInfo->pLockingStreamIdx_UL[t] = NO_RECORD;
    pInfo->pStreamHandleIdx_UL[t] = NO_RECORD;
    ResetStreamSharedSetup(t, 0);
  }
  return CBrdExt::ResetBrdExt();
}

// Puts the settings of one type back to their defaults. Besides the reset, CreateStreamLocked
// calls it when a type has no open handle, so settings do not outlive the last stream of the type.
// Counters and the configuration owner are not touched.
void CStreamingBrdExt::ResetStreamSharedSetup(uint32_t Type_UL, int) {
  STREAMINGBRDEXT_SHAREDINFO *pInfo = mpStreamingBrdExtSharedInfo_X;
  if (!pInfo || Type_UL >= NB_TYPES)
    return;
  pInfo->pBufferPack_E[Type_UL] = 0;
  pInfo->pThumbnailsBufferPack_E[Type_UL] = 0;
  pInfo->pLinePadding[Type_UL] = 0;
  // Hardware-process types start with a delay of 1, the smallest value SetDelay accepts for them;
  // the other types have no delay.
  pInfo->pDelay_UL[Type_UL] = IsHwProcessStream(Type_UL) ? 1 : 0;
  pInfo->pFieldMode_B[Type_UL] = 0;
  pInfo->pFieldMerge_B[Type_UL] = 0;
  pInfo->pPreload_UL[Type_UL] = 0;
  // Numerator and denominator both start at 1, which keeps the ratio neutral and within the range
  // of 1 to 255 that SetFrameDecimation enforces.
  pInfo->pFrameDecimationNumerator_UL[Type_UL] = 1;
  pInfo->pFrameDecimationDenominator_UL[Type_UL] = 1;
  pInfo->pLowLatencyMode_E[Type_UL] = 0;
  pInfo->pFrameAccuracyType_E[Type_UL] = 0;
  pInfo->pDiscardOnUnderrun_B[Type_UL] = 0;
  pInfo->pThumbnailsRatio_E[Type_UL] = DEFAULT_THUMBNAIL_RATIO;
  pInfo->pPlanarSeparateBuffer_B[Type_UL] = 0;
}

// Lists the records in use with the arrays of their type as text. Two open records of one type
// print the arrays of that type twice. Nothing is locked, so the values may come from different
// moments.
std::string CStreamingBrdExt::GetDebugInformation() {
  STREAMINGBRDEXT_SHAREDINFO *pInfo = mpStreamingBrdExtSharedInfo_X;
  std::string Text;
  if (!pInfo)
    return Text;
  const std::string Prefix = "\tmpStreamingBrdExtSharedInfo_X->";
  for (uint32_t r = 0; r < NB_RECORDS; ++r) {
    const STREAM_HANDLE_SHAREDINFO &R = pInfo->pStreamHandleSharedInfo_X[r];
    if (!R.Used_B)
      continue;
    auto Field = [&](const char *pName_c, uint32_t Value_UL) {
      Text += Prefix + "pStreamHandleSharedInfo_X[" + std::to_string(r) + "]." + pName_c + " = " +
              std::to_string(Value_UL) + "\n";
    };
    Field("Used_B", R.Used_B);
    Field("StreamType_E", R.StreamType_E);
    Field("ProcessingMode_UL", R.ProcessingMode_UL);
    Field("StreamState_E", R.StreamState_E);
    Field("ProcessGuid_UL", R.ProcessGuid_UL);
    // A type outside the arrays ends the entry after the record's own fields: it is printed above
    // as found, but must not index anything.
    uint32_t t = R.StreamType_E;
    if (t >= NB_TYPES)
      continue;
    const std::pair<const char *, const uint32_t *> Arrays[] = {
        {"pStreamUseMsk_UL", pInfo->pStreamUseMsk_UL},
        {"pStreamExclusiveAccess_B", pInfo->pStreamExclusiveAccess_B},
        {"pStreamRefCnt_UL", pInfo->pStreamRefCnt_UL},
        {"pInitStreamCnt_UL", pInfo->pInitStreamCnt_UL},
        {"pStartedStreamCnt_UL", pInfo->pStartedStreamCnt_UL},
        {"pLockingStreamIdx_UL", pInfo->pLockingStreamIdx_UL},
        {"pDiscardedBufferCount_UL", pInfo->pDiscardedBufferCount_UL},
        {"pStreamHandleIdx_UL", pInfo->pStreamHandleIdx_UL},
        {"pBufferPack_E", pInfo->pBufferPack_E},
        {"pDelay_UL", pInfo->pDelay_UL},
        {"pLinePadding", pInfo->pLinePadding},
        {"pFieldMode_B", pInfo->pFieldMode_B},
        {"pFieldMerge_B", pInfo->pFieldMerge_B},
        {"pPreload_UL", pInfo->pPreload_UL},
        {"pFrameDecimationNumerator_UL", pInfo->pFrameDecimationNumerator_UL},
        {"pFrameDecimationDenominator_UL", pInfo->pFrameDecimationDenominator_UL},
        {"pLowLatencyMode_E", pInfo->pLowLatencyMode_E},
        {"pFrameAccuracyType_E", pInfo->pFrameAccuracyType_E},
        {"pDiscardOnUnderrun_B", pInfo->pDiscardOnUnderrun_B},
        {"pThumbnailsRatio_E", pInfo->pThumbnailsRatio_E},
        {"pPlanarSeparateBuffer_B", pInfo->pPlanarSeparateBuffer_B},
    };
    for (auto &Array : Arrays)
      Text += Prefix + Array.first + "[" + std::to_string(t) + "] = " + std::to_string(Array.second[t]) + "\n";
  }
  return Text;
}

// ---- Per-type getters -------------------------------------------------------------------

#define TYPE_ARRAY_GETTER(Name, Array)                                                                                \
  uint32_t CStreamingBrdExt::Name(uint32_t Type_UL) {                                                                 \
    if (!mpStreamingBrdExtSharedInfo_X || Type_UL >= NB_TYPES)                                                        \
      return 0;                                                                                                       \
    return mpStreamingBrdExtSharedInfo_X->Array[Type_UL];                                                            \
  }
// These getters answer 0 both for a stored 0 and for a missing slice or a type out of range, so a
// caller that must tell them apart has to check the type first.
TYPE_ARRAY_GETTER(GetBufPkg, pBufferPack_E)
TYPE_ARRAY_GETTER(GetLowLatencyMode, pLowLatencyMode_E)
TYPE_ARRAY_GETTER(GetFrameAccuracyType, pFrameAccuracyType_E)
TYPE_ARRAY_GETTER(GetDiscardOnUnderrun, pDiscardOnUnderrun_B)
TYPE_ARRAY_GETTER(GetExclusiveAccess, pStreamExclusiveAccess_B)
TYPE_ARRAY_GETTER(GetRefCnt, pStreamRefCnt_UL)
TYPE_ARRAY_GETTER(GetDelay, pDelay_UL)
TYPE_ARRAY_GETTER(GetLinePadding, pLinePadding)
TYPE_ARRAY_GETTER(GetFieldMode, pFieldMode_B)
TYPE_ARRAY_GETTER(GetFrameDecimationNumerator, pFrameDecimationNumerator_UL)
TYPE_ARRAY_GETTER(GetFrameDecimationDenominator, pFrameDecimationDenominator_UL)
TYPE_ARRAY_GETTER(GetThumbnailsRatio, pThumbnailsRatio_E)
TYPE_ARRAY_GETTER(GetPlanarSeparateBufferPerPlanPropertyValue, pPlanarSeparateBuffer_B)
#undef TYPE_ARRAY_GETTER

uint32_t CStreamingBrdExt::GetStartedStreamHandleCnt(uint32_t Type_UL) {
  // Despite its name this counts initialised streams: it reads pInitStreamCnt_UL. IsStreamStarted
  // is the one that looks at pStartedStreamCnt_UL.
  if (!mpStreamingBrdExtSharedInfo_X || Type_UL >= NB_TYPES)
    return 0;
  return LoadSharedWord(mpStreamingBrdExtSharedInfo_X->pInitStreamCnt_UL[Type_UL]);
}

uint32_t CStreamingBrdExt::GetPreload(uint32_t Type_UL) {
  // A type with an RX index answers 0, even if it also has an output and whatever is stored for
  // it.
  if (!mpStreamingBrdExtSharedInfo_X || Type_UL >= NB_TYPES || GetRxIdx(Type_UL) != -1)
    return 0;
  return mpStreamingBrdExtSharedInfo_X->pPreload_UL[Type_UL];
}

// Unlike the other getters of a type's settings, this one reports a type out of range and answers
// 0xFFFFFFFF; 0 is left for a missing slice and for merging turned off.
uint32_t CStreamingBrdExt::GetFieldMerge(uint32_t Type_UL) {
  ZEP_OPERATION;
  if (Type_UL >= NB_TYPES) {
    ZEP_ERROR("Invalid stream type value (%08xh)", Type_UL);
    return 0xFFFFFFFF;
  }
  return mpStreamingBrdExtSharedInfo_X ? mpStreamingBrdExtSharedInfo_X->pFieldMerge_B[Type_UL] : 0;
}

bool CStreamingBrdExt::IsStreamStarted(uint32_t Type_UL) {
  ZEP_OPERATION;
  if (Type_UL >= NB_TYPES) {
    ZEP_ERROR("Invalid stream type value (%08xh)", Type_UL);
    return false;
  }
  // True from the first StartStream of the type to its last StopStream, in whichever process.
  // Streams that are just initialised do not count.
  return mpStreamingBrdExtSharedInfo_X && mpStreamingBrdExtSharedInfo_X->pStartedStreamCnt_UL[Type_UL] != 0;
}

uint32_t CStreamingBrdExt::MaxNumberOfSubFrame(uint32_t Type_UL, int) {
  // The sub-frames of the type's stored mode (field mode stores mode 1: two
  // fields per frame). Families that carry two-link pictures override it.
  return HelperMaxNumberOfSubFrame(GetLowLatencyMode(Type_UL));
}

// The board reads the word from the driver interface of the device that
// carries the channel.
uint32_t CStreamingBrdExt::DetectChnSts(int Rx_i, uint32_t Channel_UL, uint32_t *pStatus_UL) {
  // Asks the board for the channel's status word and keeps bit 0. The output is written on success
  // alone.
  ZEP_OPERATION;
  uint32_t Word_UL = 0;
  uint32_t Error_UL = GetBoard()->StreamGetChannelStatus(Rx_i != 0, Channel_UL, &Word_UL);
  if (Error_UL != ZEPERR_NOERROR) {
    ZEP_ERROR("Could not get the STREAM_PROPERTIES_TX%d_CHN_STATUS property %s", static_cast<int>(Channel_UL),
              ZEP_ERRORCODE_ToString(static_cast<_ZEP_ERRORCODE>(Error_UL)));
    return Error_UL;
  }
  *pStatus_UL = Word_UL & 1;
  return ZEPERR_NOERROR;
}

// ---- Configuration lock and setters ------------------------------------------------------

uint32_t CStreamingBrdExt::IsAbleToSetStreamSharedParam(uint32_t Record_UL, int OffLine_i) {
  // Decides whether this record may change its type's settings: the configuration must be free or
  // owned by the record, and for an off-line setting no stream of the type may be initialised. The
  // answer holds as long as the board lock is held, so it is asked under that lock.
  ZEP_OPERATION;
  uint32_t t = RecordType(Record_UL);
  if (t >= NB_TYPES)
    return ZEPERR_FATALERROR;
  // NO_RECORD means that nobody claimed the configuration; any open handle of the type may then
  // change the settings.
  uint32_t Owner_UL = mpStreamingBrdExtSharedInfo_X->pLockingStreamIdx_UL[t];
  if (Owner_UL != Record_UL && Owner_UL != NO_RECORD) {
    ZEP_ERROR("Stream setup locked by an other handle");
    return ZEPERR_SETUPLOCKED;
  }
  // The count covers all handles of the type in all processes, so another program's initialised
  // stream blocks the change as well.
  if (OffLine_i && mpStreamingBrdExtSharedInfo_X->pInitStreamCnt_UL[t] != 0) {
    ZEP_ERROR("Off-line parameter!");
    return ZEPERR_OFFLINEPROPERTY;
  }
  return ZEPERR_NOERROR;
}

// On success the board lock stays held and the caller must release it after the write. On any
// error the lock is already free, so the caller must not unlock.
uint32_t CStreamingBrdExt::LockBoardToSetStreamSharedParam(uint32_t Record_UL, int OffLine_i) {
  uint32_t Error_UL = GetBoard()->LockBoard();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  Error_UL = IsAbleToSetStreamSharedParam(Record_UL, OffLine_i);
  if (Error_UL != ZEPERR_NOERROR)
    GetBoard()->UnlockBoard();
  return Error_UL;
}

// Common path of the type settings: resolve the type, compare, run the setting's own check, then
// lock and write. The check runs before the lock is taken, with the type as its argument, and its
// error is returned unchanged.
template <class Check>
uint32_t CStreamingBrdExt::SetTypeParam(const char *pOperation_c, uint32_t Record_UL, uint32_t *pArray_UL,
                                        uint32_t Value_UL, const char *pOnLineMessage_c, Check PreCheck) {
  ZEP_REPORT_AS(pOperation_c);
  uint32_t t = RecordType(Record_UL);
  if (t >= NB_TYPES) {
    ZEP_ERROR("Invalid stream index (%08xh)", Record_UL);
    return ZEPERR_BADARG;
  }
  // An unchanged value succeeds before any other test. Writing back what was read therefore works
  // on a running stream, for a handle that does not own the configuration and on a board that
  // lacks the feature.
  if (pArray_UL[t] == Value_UL)
    return ZEPERR_NOERROR;
  uint32_t Error_UL = PreCheck(t);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // Whatever the reason of the refusal, a failed board lock and another owner included, the caller
  // gets ZEPERR_OFFLINEPROPERTY. A null message leaves the report to the functions below.
  if (LockBoardToSetStreamSharedParam(Record_UL, 1) != ZEPERR_NOERROR) {
    if (pOnLineMessage_c)
      ZEP_ERROR("%s", pOnLineMessage_c);
    return ZEPERR_OFFLINEPROPERTY;
  }
  pArray_UL[t] = Value_UL;
  GetBoard()->UnlockBoard();
  return ZEPERR_NOERROR;
}

// Does not go through SetTypeParam because two arrays change together: the stream's packing and
// the thumbnails' packing derived from it.
uint32_t CStreamingBrdExt::SetBufPkg(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!mpStreamingBrdExtSharedInfo_X)
    return ZEPERR_NOTINITIALIZED;
  STREAMINGBRDEXT_SHAREDINFO &I = *mpStreamingBrdExtSharedInfo_X;
  const uint32_t t = RecordType(Record_UL);
  if (t >= NB_TYPES) {
    ZEP_ERROR("Invalid stream index (%08xh)", Record_UL);
    return ZEPERR_BADARG;
  }
  // The packing already stored: nothing to do, the thumbnails' packing
  // included.
  if (I.pBufferPack_E[t] == Value_UL)
    return ZEPERR_NOERROR;
  if (LockBoardToSetStreamSharedParam(Record_UL, 1) != ZEPERR_NOERROR) {
    ZEP_ERROR("Cannot set buffer packing on-line");
    return ZEPERR_OFFLINEPROPERTY;
  }
  I.pBufferPack_E[t] = Value_UL;
  // The thumbnails take the packing the board derives from the stream's,
  // under the same lock: another process never sees the pair half changed.
  uint32_t Error_UL = ZEPERR_NOERROR;
  // A board without thumbnails skips this step and leaves the stored thumbnail packing alone.
  if (GetBoard()->AskQuietly(&CBoard::SupportsThumbnails)) {
    uint32_t Packing_UL = 0;
    Error_UL = GetBoard()->GetThumbnailsBufPackForStreamBufPack(Value_UL, &Packing_UL);
    if (Error_UL == ZEPERR_NOERROR)
      I.pThumbnailsBufferPack_E[t] = Packing_UL;
  }
  GetBoard()->UnlockBoard();
  return Error_UL;
}

uint32_t CStreamingBrdExt::SetPreload(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!mpStreamingBrdExtSharedInfo_X)
    return ZEPERR_NOTINITIALIZED;
  uint32_t t = RecordType(Record_UL);
  // On a software-modify stream a new preload is accepted but not stored, so the caller sees
  // success and the type keeps its value. The bad type and the unchanged value are left to
  // SetTypeParam.
  if (t < NB_TYPES && mpStreamingBrdExtSharedInfo_X->pPreload_UL[t] != Value_UL && IsSwModifyStream(t))
    return ZEPERR_NOERROR;
  // __func__ is taken here, in the setter, so that SetTypeParam reports under the setter's name
  // and not its own.
  return SetTypeParam(__func__, Record_UL, mpStreamingBrdExtSharedInfo_X->pPreload_UL, Value_UL, nullptr,
                      [this](uint32_t Type_UL) {
                        // Preload belongs to outputs: a type without a TX index is refused, and so
                        // is a hardware-process type although it has an output.
                        if (GetBoard()->GetTxIdxEx(Type_UL) == NO_CHANNEL || IsHwProcessStream(Type_UL)) {
                          ZEP_ERROR("Only available on transmission stream");
                          return uint32_t(ZEPERR_TXPROPERTY);
                        }
                        return uint32_t(ZEPERR_NOERROR);
                      });
}

uint32_t CStreamingBrdExt::SetDiscardOnUnderrun(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!mpStreamingBrdExtSharedInfo_X)
    return ZEPERR_NOTINITIALIZED;
  // No condition besides the common ones: the setting is accepted on any type, as long as it is
  // made off-line.
  return SetTypeParam(__func__, Record_UL, mpStreamingBrdExtSharedInfo_X->pDiscardOnUnderrun_B, Value_UL,
                      "Cannot set discard-on-underrun on-line", [](uint32_t) { return uint32_t(ZEPERR_NOERROR); });
}

// Exclusive access: only the one open handle of its type may take it. It
// may change while the type runs, and its refusals are answered unchanged.
uint32_t CStreamingBrdExt::SetExclusiveAccess(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!mpStreamingBrdExtSharedInfo_X)
    return ZEPERR_NOTINITIALIZED;
  uint32_t t = RecordType(Record_UL);
  if (t >= NB_TYPES) {
    ZEP_ERROR("Invalid stream index (%08xh)", Record_UL);
    return ZEPERR_BADARG;
  }
  // The 0 leaves out the off-line test, so the access can change while streams of the type are
  // initialised; the test of the configuration owner still applies.
  uint32_t Error_UL = LockBoardToSetStreamSharedParam(Record_UL, 0);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  STREAMINGBRDEXT_SHAREDINFO &I = *mpStreamingBrdExtSharedInfo_X;
  if (!Value_UL) {
    I.pStreamExclusiveAccess_B[t] = 0;
    DBG_INFO("Releasing exclusive access succeeds");
  } else if (I.pStreamRefCnt_UL[t] == 1) {
    // A count of 1 is the caller's own handle. Once the flag is set, StreamAvailability refuses
    // further handles of the type until the flag is cleared here or a handle is released.
    I.pStreamExclusiveAccess_B[t] = 1;
    DBG_INFO("No other handle on this stream exists. Getting exclusive access succeeds");
  } else {
    DBG_INFO("An handle on this stream already exists. Getting exclusive access fails");
    Error_UL = ZEPERR_STREAMUSED;
  }
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// ---- Stream properties --------------------------------------------------------------------

uint32_t CStreamingBrdExt::GetStreamProperty(uint32_t Record_UL, uint32_t Property_UL, int, uint32_t *pValue_UL) {
  // Reads records and arrays without the board lock, so a value may be outdated as soon as it is
  // returned. The record, its type and the output pointer are checked once, ahead of the switch,
  // and the cases rely on that.
  ZEP_OPERATION;
  STREAM_HANDLE_SHAREDINFO *pRecord = Record(Record_UL);
  uint32_t t = RecordType(Record_UL);
  if (!pRecord || t >= NB_TYPES)
    return ZEPERR_FATALERROR;
  if (!pValue_UL)
    return ZEPERR_INVALIDPOINTER;
  STREAMINGBRDEXT_SHAREDINFO &I = *mpStreamingBrdExtSharedInfo_X;
  switch (Property_UL) {
  case ZEP_CORE_SP_REF_COUNT: *pValue_UL = I.pStreamRefCnt_UL[t]; return ZEPERR_NOERROR;
  case ZEP_CORE_SP_FORCE_EXCLUSIVE: *pValue_UL = I.pStreamExclusiveAccess_B[t]; return ZEPERR_NOERROR;
  case ZEP_CORE_SP_TRANSFER_SCHEME: *pValue_UL = pRecord->TransferScheme_E; return ZEPERR_NOERROR;
  case ZEP_CORE_SP_IO_TIMEOUT: *pValue_UL = pRecord->IoTimeout_UL; return ZEPERR_NOERROR;
  case ZEP_CORE_SP_SLOTS_DROPPED: return GetSlotsDropped(Record_UL, pValue_UL);
  case ZEP_CORE_SP_BUFFERQUEUE_DEPTH: *pValue_UL = pRecord->BufferQueueDepth_UL; return ZEPERR_NOERROR;
  case ZEP_CORE_SP_BUFFERQUEUE_FILLING: return GetBufQueueFilling(Record_UL, pValue_UL);
  case ZEP_CORE_SP_BUFFERQUEUE_PRELOAD: *pValue_UL = GetPreload(t); return ZEPERR_NOERROR;
  case ZEP_CORE_SP_BUFFER_PACKING: *pValue_UL = I.pBufferPack_E[t]; return ZEPERR_NOERROR;
  case ZEP_CORE_SP_DELAY: *pValue_UL = I.pDelay_UL[t]; return ZEPERR_NOERROR;
  case ZEP_CORE_SP_FIELD_MODE: *pValue_UL = I.pFieldMode_B[t]; return ZEPERR_NOERROR;
  case ZEP_CORE_SP_FIELD_MERGE: *pValue_UL = I.pFieldMerge_B[t]; return ZEPERR_NOERROR;
  case ZEP_CORE_SP_LINE_PADDING: *pValue_UL = I.pLinePadding[t]; return ZEPERR_NOERROR;
  case ZEP_CORE_SP_FRAME_DECIMATION_NUM: *pValue_UL = I.pFrameDecimationNumerator_UL[t]; return ZEPERR_NOERROR;
  case ZEP_CORE_SP_FRAME_DECIMATION_DEN: *pValue_UL = I.pFrameDecimationDenominator_UL[t]; return ZEPERR_NOERROR;
  // Field mode stores mode 1 in the low-latency word for its own use. The program did not ask for
  // low latency, so 0 is reported while field mode is on.
  case ZEP_CORE_SP_LOWLATENCY_MODE:
    *pValue_UL = I.pFieldMode_B[t] ? 0 : I.pLowLatencyMode_E[t];
    return ZEPERR_NOERROR;
  case ZEP_CORE_SP_FRAME_ACCURACY_TYPE: *pValue_UL = I.pFrameAccuracyType_E[t]; return ZEPERR_NOERROR;
  case ZEP_CORE_SP_DISCARD_BUFFER_ON_UNDERRUN: *pValue_UL = I.pDiscardOnUnderrun_B[t]; return ZEPERR_NOERROR;
  case ZEP_CORE_SP_THUMBNAIL_RATIO: *pValue_UL = I.pThumbnailsRatio_E[t]; return ZEPERR_NOERROR;
  case ZEP_CORE_SP_PLANAR_WITH_SEPARATE_BUFFERS: *pValue_UL = I.pPlanarSeparateBuffer_B[t]; return ZEPERR_NOERROR;
  case ZEP_CORE_SP_ONBOARDBUFFER_DEPTH: return GetOnBoardBufferDepth(t, pValue_UL);
  // A stream that is not started has no buffers in use: 0 is the answer, and the board is not
  // asked.
  case ZEP_CORE_SP_ONBOARDBUFFER_FILLING:
    if (pRecord->StreamState_E != STREAM_STATE_STARTED) {
      *pValue_UL = 0;
      return ZEPERR_NOERROR;
    }
    return GetBoard()->GetNbOnBoardBuffers(t, pValue_UL);
  // The distance from the first of these identifiers is the cause number, so
  // ZEP_CORE_SP_SLOTS_DROPPED_NOT_AVAILABLE becomes cause 0. GetSlotsDroppedPerType depends on
  // this numbering.
  case ZEP_CORE_SP_SLOTS_DROPPED_NOT_AVAILABLE:
  case ZEP_CORE_SP_SLOTS_DROPPED_DISCARDED:
  case ZEP_CORE_SP_SLOTS_DROPPED_BANDWIDTH:
  case ZEP_CORE_SP_SLOTS_DROPPED_CORRUPTED_BUFFER:
    return GetSlotsDroppedPerType(Record_UL, Property_UL - ZEP_CORE_SP_SLOTS_DROPPED_NOT_AVAILABLE, pValue_UL);
  case ZEP_CORE_SP_ABNORMALLY_DELAYED_INTERRUPTS: {
    // The board's own driver interface, whatever the stream type; a driver
    // without the counter simply reports none.
    *pValue_UL = 0;
    // The answer is set to 0 before the driver is asked, and the driver's status is not looked at:
    // the property itself succeeds in both cases.
    CSkelDrvIF *pDrvIF = GetBoard()->GetDrvIF(CBoard::STREAM_TYPE_NONE);
    if (pDrvIF)
      pDrvIF->DriverProperty_GetValue(DRVPROP_ABNORMALLY_DELAYED_INTERRUPTS, pValue_UL);
    return ZEPERR_NOERROR;
  }
  case ZEP_CORE_SP_THUMBNAIL_BUFFER_PACKING: return GetThumbnailsBufferPacking(t, pValue_UL);
  default:
    ZEP_ERROR("Invalid property index");
    return ZEPERR_INVALIDPROPERTY;
  }
}

// The driver's status record of a started record's queue (its linked queue
// when asked).
uint32_t CStreamingBrdExt::GetQueueStatus(uint32_t Record_UL, bool Linked_B, BUFFER_QUEUE_STATUS *pStatus_X) {
  ZEP_HELPER;
  uint32_t t = RecordType(Record_UL);
  if (t >= NB_TYPES)
    return ZEPERR_FATALERROR;
  // An opened stream has no queue yet, its handles are BUFQ_NONE. Initialised and started streams
  // both pass, although the message speaks of starting.
  if (GetStreamState(Record_UL) == STREAM_STATE_OPENED) {
    ZEP_ERROR("Stream is not started");
    return ZEPERR_STREAMNOTRUNNING;
  }
  CStreamDrvIF *pDrvIF = GetBoard()->GetStreamDrvIF(t);
  uint32_t Queue_UL = Linked_B ? GetLinkedBufferQueueHandle(Record_UL) : GetBufferQueueHandle(Record_UL);
  // A missing driver interface is turned into a failed driver status, so it takes the same path
  // for message and error code as a refused call.
  uint32_t Status_UL = pDrvIF ? pDrvIF->BufferQueueGetStatus(Queue_UL, pStatus_X) : uint32_t(DRV_STS_FAILED);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Cannot get driver buffer queue status");
    return CBoard::DrvSts2ZEPErr(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// Transmission and reception count losses in different places. For a type without an RX index it
// is the channel's underrun count, for the others the dropped sets of the driver queue. A transmit
// stream that is merely opened falls through to the queue, where GetQueueStatus refuses it as not
// running.
uint32_t CStreamingBrdExt::GetSlotsDropped(uint32_t Record_UL, uint32_t *pCount_UL) {
  ZEP_OPERATION;
  uint32_t t = RecordType(Record_UL);
  if (t < NB_TYPES && GetRxIdx(t) == -1 && GetStreamState(Record_UL) != STREAM_STATE_OPENED) {
    // The board asks the device that carries the channel; its answer is
    // already an error code.
    uint32_t Tx_UL = GetBoard()->GetTxIdxEx(t);
    uint32_t Error_UL = GetBoard()->StreamGetChannelUnderrunCount(false, Tx_UL, pCount_UL);
    if (Error_UL != ZEPERR_NOERROR) {
      ZEP_ERROR("Impossible to set Tx%d stream underrun count property (%08xh)", static_cast<int>(Tx_UL), Error_UL);
      return Error_UL;
    }
    // With a preload of 0 the channel's count is raised by one: 4 underruns are reported as 5.
    // With any other preload the number is passed on as it is.
    if (GetPreload(t) == 0)
      ++*pCount_UL;
    return ZEPERR_NOERROR;
  }
  BUFFER_QUEUE_STATUS Status_X = {};
  uint32_t Error_UL = GetQueueStatus(Record_UL, false, &Status_X);
  if (Error_UL == ZEPERR_NOERROR)
    *pCount_UL = Status_X.Dropped_UL;
  return Error_UL;
}

uint32_t CStreamingBrdExt::GetBufQueueFilling(uint32_t Record_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  uint32_t t = RecordType(Record_UL);
  BUFFER_QUEUE_STATUS Status_X = {};
  // A software-modify stream is measured on its linked queue, the others on their main one. The
  // range test comes first because IsSwModifyStream must not be asked about an invalid type;
  // GetQueueStatus then refuses that type.
  uint32_t Error_UL = GetQueueStatus(Record_UL, t < NB_TYPES && IsSwModifyStream(t), &Status_X);
  // Types with an RX index report the sets ready for the program, the others the sets the program
  // has pushed. The type is valid here, since the status call would have failed otherwise.
  if (Error_UL == ZEPERR_NOERROR)
    *pValue_UL = GetRxIdx(t) != -1 ? Status_X.Ready_UL : Status_X.Pushed_UL;
  return Error_UL;
}

// ---- Counters ------------------------------------------------------------------------------

uint32_t CStreamingBrdExt::GetStartedStreamHandleCnt() {
  uint32_t Sum_UL = 0;
  // The slice is tested in the loop condition: without it the loop does not run and the sum is 0.
  // The other counters below work the same way.
  for (uint32_t t = 0; mpStreamingBrdExtSharedInfo_X && t < NB_TYPES; ++t)
    Sum_UL += LoadSharedWord(mpStreamingBrdExtSharedInfo_X->pInitStreamCnt_UL[t]);
  return Sum_UL;
}

uint32_t CStreamingBrdExt::GetStartedLowLatencyStreamHandleCnt(uint32_t Mode_UL) {
  uint32_t Sum_UL = 0;
  // Sums the initialised streams of the types whose stored mode is Mode_UL. Types in field mode
  // are found under mode 1, which SetFieldOrLowLatency stores for them.
  for (uint32_t t = 0; mpStreamingBrdExtSharedInfo_X && t < NB_TYPES; ++t)
    if (mpStreamingBrdExtSharedInfo_X->pLowLatencyMode_E[t] == Mode_UL)
      Sum_UL += LoadSharedWord(mpStreamingBrdExtSharedInfo_X->pInitStreamCnt_UL[t]);
  return Sum_UL;
}

uint32_t CStreamingBrdExt::GetStartedTxStreamHandleCnt(uint32_t Tx_UL) {
  uint32_t Sum_UL = 0;
  for (uint32_t t = 0; mpStreamingBrdExtSharedInfo_X && t < NB_TYPES; ++t) {
    // Types with an RX index are not counted: their TX index is not asked for.
    if (GetRxIdx(t) != -1)
      continue;
    // All ones for Tx_UL matches any output. A type without an output also answers all ones, so it
    // is excluded first; otherwise such types would be counted whenever one asks for all channels.
    uint32_t Channel_UL = GetBoard()->GetTxIdxEx(t);
    if (Channel_UL != NO_CHANNEL && (Tx_UL == ANY_CHANNEL || Channel_UL == Tx_UL))
      Sum_UL += LoadSharedWord(mpStreamingBrdExtSharedInfo_X->pInitStreamCnt_UL[t]);
  }
  return Sum_UL;
}

// Counts open handles, initialised or not. Types with an RX index are not skipped, so one that has
// both an input and an output shows up here and in GetOpenedRxStreamHandleCnt, unlike in
// GetStartedTxStreamHandleCnt.
uint32_t CStreamingBrdExt::GetOpenedTxStreamHandleCnt(uint32_t Tx_UL) {
  uint32_t Sum_UL = 0;
  for (uint32_t t = 0; mpStreamingBrdExtSharedInfo_X && t < NB_TYPES; ++t) {
    uint32_t Channel_UL = GetBoard()->GetTxIdxEx(t);
    if (Channel_UL != NO_CHANNEL && (Tx_UL == ANY_CHANNEL || Channel_UL == Tx_UL))
      Sum_UL += mpStreamingBrdExtSharedInfo_X->pStreamRefCnt_UL[t];
  }
  return Sum_UL;
}

uint32_t CStreamingBrdExt::GetOpenedRxStreamHandleCnt(uint32_t Rx_UL) {
  uint32_t Sum_UL = 0;
  for (uint32_t t = 0; mpStreamingBrdExtSharedInfo_X && t < NB_TYPES; ++t) {
    // The index is signed and -1 means no input, so it is tested before the cast; cast first, -1
    // would equal ANY_CHANNEL.
    int Channel_i = GetRxIdx(t);
    if (Channel_i != -1 && (Rx_UL == ANY_CHANNEL || static_cast<uint32_t>(Channel_i) == Rx_UL))
      Sum_UL += mpStreamingBrdExtSharedInfo_X->pStreamRefCnt_UL[t];
  }
  return Sum_UL;
}

// ---- Channels of a stream ---------------------------------------------------------------

uint32_t CStreamingBrdExt::GetChnTypeOfStream(uint32_t Type_UL) {
  // Finds the one channel type that stands for all channels a stream uses, which then selects the
  // reservation component. CHNTYPE_INVALID means that the channels do not fit together or an index
  // is missing; CHNTYPE_NONE is given for three fixed types and for types outside the accepted
  // ranges.
  ZEP_OPERATION;
  CBoard *pBoard = GetBoard();
  if (Type_UL == 4 || Type_UL == 5 || Type_UL == 8)
    return CHNTYPE_NONE;
  auto TypeOf = [pBoard](bool Rx_B, uint32_t Channel_UL) { return pBoard->GetChnType(Rx_B, Channel_UL); };
  if (Type_UL >= FIRST_RX_MODIFY_TX_TYPE && Type_UL < NB_TYPES) {
    int Rx_i = GetRxIdx(Type_UL);
    uint32_t Tx_UL = pBoard->GetTxIdxEx(Type_UL);
    if (Rx_i >= 0 && Tx_UL != NO_CHANNEL) {
      uint32_t RxType_UL = TypeOf(true, static_cast<uint32_t>(Rx_i)), TxType_UL = TypeOf(false, Tx_UL);
      uint32_t RxMode_UL = pBoard->GetChnMode(static_cast<uint32_t>(Rx_i)), TxMode_UL = pBoard->GetChnMode(Tx_UL);
      // Input and output may have different channel types as long as both belong to the same
      // extension family. The lower number represents the pair, so types 2 and 3 of one family
      // give 2.
      if (GetBrdExtIdOfChnType(RxType_UL, RxMode_UL) == GetBrdExtIdOfChnType(TxType_UL, TxMode_UL))
        return std::min(RxType_UL, TxType_UL);
    }
    ZEP_ERROR("Invalid stream type (%08xh)", Type_UL);
    return CHNTYPE_NONE;
  }
  if (Type_UL > LAST_PLAIN_TYPE) {
    ZEP_ERROR("Invalid stream type (%08xh)", Type_UL);
    return CHNTYPE_NONE;
  }
  int Rx_i = GetRxIdx(Type_UL);
  // The output decides when there is one: a type with both an RX and a TX index is judged by its
  // TX channel. The RX index is used when the TX index is missing.
  bool Rx_B = pBoard->GetTxIdxEx(Type_UL) == NO_CHANNEL;
  uint32_t Channel_UL = Rx_B ? static_cast<uint32_t>(Rx_i) : pBoard->GetTxIdxEx(Type_UL);
  if (Rx_B && Rx_i < 0)
    return CHNTYPE_INVALID;
  uint32_t Result_UL = TypeOf(Rx_B, Channel_UL);
  // Software-modify streams are stricter than the range above: input and output must have the very
  // same channel type.
  if (IsSwModifyStream(Type_UL) && Rx_i >= 0 && GetTxIdx(Type_UL) >= 0 &&
      TypeOf(true, static_cast<uint32_t>(Rx_i)) != TypeOf(false, static_cast<uint32_t>(GetTxIdx(Type_UL))))
    return CHNTYPE_INVALID;
  // Further channels to compare with the first: three for a 4K stream on four links, one for a
  // coupled pair, none for a single link.
  uint32_t Checks_UL = Is4KCoupledStream(Type_UL) ? 3 : IsCoupledStream(Type_UL) ? 1 : 0;
  auto IsSdiKind = [](uint32_t T) { return T == 2 || T == 3 || T == 8 || T == 10 || T == 11; };
  for (uint32_t i = 0; i < Checks_UL && Result_UL != CHNTYPE_INVALID; ++i) {
    int Coupled_i = GetCoupledIdx(Type_UL, i);
    if (Coupled_i < 0) {
      Result_UL = CHNTYPE_INVALID;
      break;
    }
    uint32_t Other_UL = TypeOf(Rx_B, static_cast<uint32_t>(Coupled_i));
    // Types 2, 3, 8, 10 and 11 may be mixed within one coupled stream; any other type must equal
    // the first channel's. A first channel of 3 with a second of 8 stays 3, while 2 with 5 becomes
    // invalid, which also ends the loop.
    bool Accepted_B = IsSdiKind(Other_UL) ? (Result_UL == 8 || Result_UL == 2 || Result_UL == 3 || Result_UL == 10 ||
                                             Result_UL == 11)
                                          : Other_UL == Result_UL;
    if (!Accepted_B)
      Result_UL = CHNTYPE_INVALID;
  }
  return Result_UL;
}

IChannelReservationComponent *CStreamingBrdExt::GetChannelReservationComponentFromChannelType(uint32_t ChnType_UL) {
  // Indexes 0 to the count less one: the walk ends without asking for a
  // component past the last.
  const uint32_t Count_UL = GetBoard()->GetComponentMap().Count<IChannelReservationComponent>();
  // The first component that supports the type wins, so the order of registration matters if two
  // support the same one. Null tells the callers that the channels cannot be reserved.
  for (uint32_t i = 0; i < Count_UL; ++i) {
    IChannelReservationComponent *pComponent = GetBoard()->GetComponent<IChannelReservationComponent>(i);
    if (pComponent && pComponent->SupportChannelType(ChnType_UL))
      return pComponent;
  }
  return nullptr;
}

bool CStreamingBrdExt::ValidateRxTxExclusive(uint32_t Type_UL) {
  // The stream may be opened when the board names no type that excludes it at present.
  return GetBoard()->GetExclusiveStreamTypes(Type_UL).empty();
}

// Checks, takes or releases one handle of a type. The reference count and use mask are kept per
// type, and the reservation component is called just for the first handle and the last. It changes
// shared counts without locking, so the caller must hold the board lock; STRM_CHECK changes
// nothing.
bool CStreamingBrdExt::StreamAvailability(STRM_AVAILABILITY_ACTION Action_E, uint32_t Type_UL, uint32_t ProcMode_UL) {
  ZEP_OPERATION;
  STREAMINGBRDEXT_SHAREDINFO *pInfo = mpStreamingBrdExtSharedInfo_X;
  if (!pInfo || Type_UL >= NB_TYPES)
    return false;
  IChannelReservationComponent *pComponent =
      GetChannelReservationComponentFromChannelType(GetChnTypeOfStream(Type_UL));
  if (!pComponent)
    return false;
  // Streams without an output claim the mask bits of their processing mode, so handles with
  // different parts of the data can share a channel. An output is claimed whole, which keeps a
  // second handle away.
  uint32_t Use_UL = GetBoard()->GetTxIdxEx(Type_UL) == NO_CHANNEL ? GetRxStreamUseMsk(ProcMode_UL) : ALL_OF_CHANNEL;
  if (Action_E == STRM_RELEASE) {
    if (pInfo->pStreamRefCnt_UL[Type_UL] == 0) {
      ZEP_ERROR("Trying to free a stream without reference");
      return false;
    }
    // Releasing any handle ends exclusive access. While the access is held there is no other
    // handle, so the one released is its holder.
    pInfo->pStreamExclusiveAccess_B[Type_UL] = 0;
    pInfo->pStreamUseMsk_UL[Type_UL] &= ~Use_UL;
    // The channels go back with the last handle; until then the remaining ones still need them.
    if (--pInfo->pStreamRefCnt_UL[Type_UL] == 0)
      return pComponent->OnCreateChannelsAvailability(CHN_AVAILABILITY_RELEASE, Type_UL) != 0;
    return true;
  }
  if (pInfo->pStreamRefCnt_UL[Type_UL] != 0) {
    if (pInfo->pStreamExclusiveAccess_B[Type_UL]) {
      DBG_INFO("Access is exclusive!");
      return false;
    }
    // Overlapping bits mean that this part of the data is already taken. With mask 1 held, a
    // request for 2 is accepted and leaves 3, while another request for 1 is refused.
    if ((Use_UL & pInfo->pStreamUseMsk_UL[Type_UL]) != 0)
      return false;
    if (Action_E == STRM_TAKE) {
      pInfo->pStreamUseMsk_UL[Type_UL] |= Use_UL;
      ++pInfo->pStreamRefCnt_UL[Type_UL];
    }
    return true;
  }
  // First handle of the type: the component must find the channels free before anything is
  // reserved or counted, so a refusal leaves no trace.
  if (!pComponent->OnCreateChannelsAvailability(CHN_AVAILABILITY_CHECK, Type_UL))
    return false;
  if (Action_E == STRM_CHECK)
    return true;
  pComponent->OnCreateChannelsAvailability(CHN_AVAILABILITY_RESERVE, Type_UL);
  // Assigned and not combined: with no handle left, old bits have no meaning.
  pInfo->pStreamUseMsk_UL[Type_UL] = Use_UL;
  pInfo->pStreamRefCnt_UL[Type_UL] = 1;
  return true;
}

// ---- Life cycle -------------------------------------------------------------------------------

uint32_t CStreamingBrdExt::CreateStream(uint32_t Type_UL, uint32_t ProcMode_UL, uint32_t *pConfigFlag_B,
                                        CBrdStream **ppStream, void *pUser) {
  ZEP_OPERATION;
  if (!mpStreamingBrdExtSharedInfo_X)
    return ZEPERR_NOTINITIALIZED;
  // Runs before the lock is taken, because it locks and unlocks the board for itself. Records and
  // channels of ended processes come back first, so they are available to this stream.
  FreeKilledStreams();
  uint32_t Error_UL = GetBoard()->LockBoard();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  Error_UL = CreateStreamLocked(Type_UL, ProcMode_UL, pConfigFlag_B, ppStream, pUser);
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// Does the work of CreateStream with the board lock held by the caller. The tests come first, then
// the channels are taken, the record filled and the object built; each test that fails before
// StreamAvailability needs no undoing of channels or record.
uint32_t CStreamingBrdExt::CreateStreamLocked(uint32_t Type_UL, uint32_t ProcMode_UL, uint32_t *pConfigFlag_B,
                                              CBrdStream **ppStream, void *pUser) {
  ZEP_HELPER;
  STREAMINGBRDEXT_SHAREDINFO *pInfo = mpStreamingBrdExtSharedInfo_X;
  CBoard *pBoard = GetBoard();
  if (!ValidateStreamType(Type_UL) || Type_UL >= NB_TYPES) {
    ZEP_ERROR("Invalid stream type received (%08xh)", Type_UL);
    return ZEPERR_BADARG;
  }
  // A free record first: refusing for want of one touches nothing (the
  // type's settings, the channel's mode, the channels).
  uint32_t Record_UL = 0;
  while (Record_UL < NB_RECORDS && pInfo->pStreamHandleSharedInfo_X[Record_UL].Used_B)
    ++Record_UL;
  if (Record_UL == NB_RECORDS) {
    ZEP_ERROR("No free stream record on the board (%u streams open)", static_cast<unsigned>(NB_RECORDS));
    return ZEPERR_NOTENOUGHRESOURCE;
  }
  int Rx_i = GetRxIdx(Type_UL);
  bool Tx_B = pBoard->GetTxIdxEx(Type_UL) != NO_CHANNEL && Rx_i == -1;
  // The RX channel is used when a type has both indexes, so such a stream is not treated as a
  // transmission either.
  uint32_t Channel_UL = Rx_i != -1 ? static_cast<uint32_t>(Rx_i) : pBoard->GetTxIdxEx(Type_UL);
  // The first handle of a type starts from the defaults. A later handle must leave the settings
  // alone, since another stream may be running on them.
  if (pInfo->pStreamRefCnt_UL[Type_UL] == 0)
    ResetStreamSharedSetup(Type_UL, 1);
  // Some channels can run as SDI or ASI. An output is switched to what the processing mode asks
  // for: ASI for PROCMODE_ASI_DEFAULT, SDI for the rest. An input keeps the mode it has, and the
  // processing mode must fit it.
  if (Channel_UL < BOARD_SHAREDINFO_MAX_CHANNELS && IsMixedChannelType(pBoard->GetChnType(!Tx_B, Channel_UL))) {
    uint32_t Mode_UL = Tx_B ? (ProcMode_UL == PROCMODE_ASI_DEFAULT ? CHNMODE_ASI : CHNMODE_SDI)
                            : pBoard->GetChnMode(Channel_UL);
    uint32_t Error_UL = pBoard->SetChnMode(Channel_UL, Mode_UL);
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
    if (!IsStreamProcModeCompatibleWithChannelMode(ProcMode_UL, pBoard->GetChnMode(Channel_UL))) {
      ZEP_ERROR("Processing mode %08xh does not run on channel %u in %s mode", ProcMode_UL, Channel_UL,
                pBoard->GetChnMode(Channel_UL) == CHNMODE_ASI ? "ASI" : "SDI");
      return ZEPERR_BADCONFIG;
    }
  }
  if (!ValidateProcessingMode(ProcMode_UL, Type_UL)) {
    ZEP_ERROR("Processing mode is invalid (%08xh)", ProcMode_UL);
    return ZEPERR_BADARG;
  }
  if (!ValidateRxTxExclusive(Type_UL)) {
    ZEP_ERROR("Stream is locked");
    return ZEPERR_RESOURCELOCKED;
  }
  // From here on the type holds a reference and its channels, so a later failure must release them
  // with STRM_RELEASE and the same processing mode, which gives the same mask.
  if (!StreamAvailability(STRM_TAKE, Type_UL, ProcMode_UL)) {
    ZEP_ERROR("Stream already used");
    return ZEPERR_STREAMUSED;
  }
  // The record is filled before the object is created, because the object gets just the record's
  // index and can look up its type and mode there.
  STREAM_HANDLE_SHAREDINFO &R = pInfo->pStreamHandleSharedInfo_X[Record_UL];
  StoreSharedWord(R.StreamType_E, Type_UL);
  R.Used_B = 1;
  R.ProcessingMode_UL = ProcMode_UL;
  R.ProcessGuid_UL = pBoard->GetProcessGuid();
  R.TransferScheme_E = 0;
  // Default time-out and depth; a program changes them through SetSlotTimeout and
  // SetBufferQueueDepth. The depth of a new stream may still be refused by
  // ValidateStreamProperties when the stream is initialised.
  R.IoTimeout_UL = STREAMINGBRDEXT_DEFAULT_IO_TIMEOUT_MS;
  R.StreamState_E = STREAM_STATE_OPENED;
  R.BufferQueueDepth_UL = STREAMINGBRDEXT_DEFAULT_DEPTH;
  R.BufferQueueHandle_UL = BUFQ_NONE;
  R.LinkedBufferQueueHandle_UL = BUFQ_NONE;
  pInfo->pStreamHandleIdx_UL[Type_UL] = Record_UL;

  // The overload that takes a record index builds the stream object. A null answer is a failure
  // that takes back what was done above.
  std::unique_ptr<CBrdStream> pStream = CreateStream(Record_UL, pUser);
  if (!pStream) {
    // Give the record and the channels back: nothing was handed out.
    StreamAvailability(STRM_RELEASE, Type_UL, ProcMode_UL);
    pInfo->pStreamHandleIdx_UL[Type_UL] = NO_RECORD;
    R.Used_B = 0;
    ZEP_ERROR("Cannot create the stream object");
    return ZEPERR_NOTENOUGHRESOURCE;
  }
  // Joined reception starts with part of its data muted, with a mask that depends on the
  // processing mode. Transmissions and the other modes start without one.
  if (Rx_i != -1 && ProcMode_UL == PROCMODE_SDI_JOINED)
    pStream->SetMutedDataMask(MUTED_SDI_JOINED, 1);
  else if (Rx_i != -1 && ProcMode_UL == PROCMODE_DV_JOINED)
    pStream->SetMutedDataMask(MUTED_DV_JOINED, 1);
  pStream->ListHandle();
  *ppStream = pStream.get();
  // Ownership passes to the list as a plain pointer. DestroyStream deletes it, so the caller of
  // CreateStream must not.
  mStreams.push_back(pStream.release());
  // The first handle that passes a flag becomes the owner of the type's configuration and stays so
  // until it is destroyed. Without a flag the ownership is not claimed and remains free for a
  // later handle.
  if (pInfo->pLockingStreamIdx_UL[Type_UL] == NO_RECORD) {
    DBG_INFO("Configuration allowed");
    if (pConfigFlag_B) {
      pInfo->pLockingStreamIdx_UL[Type_UL] = Record_UL;
      *pConfigFlag_B = 1;
    }
    return ZEPERR_NOERROR;
  }
  // The stream exists and *ppStream is set although the answer is ZEPERR_SETUPLOCKED: the handle
  // can be used, but it cannot change the type's settings. A caller must not treat this code as a
  // failed creation.
  DBG_INFO("Configuration locked by another stream handle");
  if (pConfigFlag_B)
    *pConfigFlag_B = 0;
  return ZEPERR_SETUPLOCKED;
}

// Finds the reservation component for a type; *ppComponent may be used when the answer is
// ZEPERR_NOERROR. InitStream and UninitStream both ask here, so they reach the same component as
// long as the channel type does not change in between.
uint32_t CStreamingBrdExt::CheckReservation(uint32_t Type_UL, IChannelReservationComponent **ppComponent) {
  ZEP_HELPER;
  uint32_t ChnType_UL = GetChnTypeOfStream(Type_UL);
  if (ChnType_UL == CHNTYPE_INVALID) {
    ZEP_ERROR("Invalid stream type value (%08xh)", Type_UL);
    return ZEPERR_BADARG;
  }
  *ppComponent = GetChannelReservationComponentFromChannelType(ChnType_UL);
  if (!*ppComponent) {
    ZEP_ERROR("No channel reservation component found");
    return ZEPERR_BADARG;
  }
  return ZEPERR_NOERROR;
}

// Low-latency (data-block) streams run with one set in flight on the TX
// side, and never share the board with streams of the normal mode.
bool CStreamingBrdExt::ValidateStreamProperties(STREAMINGBRDEXT_SHAREDINFO *pInfo_X, uint32_t Type_UL,
                                                uint32_t Record_UL) {
  ZEP_OPERATION;
  if (!pInfo_X || Type_UL >= NB_TYPES)
    return false;
  uint32_t Depth_UL = GetBufferQueueDepth(Record_UL);
  // The board's count of initialised streams. This stream is not in it yet, so 0 means that it
  // would be the first and may choose either mode.
  uint32_t Initialised_UL = GetBoard()->GetStartedStreamCnt();
  if (pInfo_X->pLowLatencyMode_E[Type_UL] == ZEP_LLM_DATA_BLOCK) {
    if (pInfo_X->pLinePadding[Type_UL] != 0) {
      ZEP_ERROR("Line padding is not supported in low-latency mode!");
      return false;
    }
    if (pInfo_X->pFieldMerge_B[Type_UL]) {
      ZEP_ERROR("Field merging is not supported in low-latency mode!");
      return false;
    }
    // Output in data-block mode needs exactly one preloaded buffer and a queue of one. Input needs
    // two buffers at least, as in normal mode.
    if (GetRxIdx(Type_UL) == -1) {
      if (pInfo_X->pPreload_UL[Type_UL] != 1) {
        ZEP_ERROR("Preload must be set to 1 in low latency!");
        return false;
      }
      if (Depth_UL != 1) {
        ZEP_ERROR("Buffer queue depth must be set to 1 in low latency!");
        return false;
      }
    } else if (Depth_UL < 2) {
      ZEP_ERROR("Buffer queue depth must be set to 2 or more!");
      return false;
    }
    // All streams already counted must be in data-block mode too: with 3 initialised and 2 of them
    // in that mode, the new one is refused.
    if (Initialised_UL != 0 && GetBoard()->GetStartedLowLatencyStreamCnt(ZEP_LLM_DATA_BLOCK) != Initialised_UL) {
      ZEP_ERROR("low-latency stream(s) and normal stream(s) cannot mixed!");
      return false;
    }
    return true;
  }
  if (Depth_UL < 2) {
    ZEP_ERROR("Buffer queue depth must be set to 2 or more!");
    return false;
  }
  // The reverse case: a single data-block stream on the board keeps normal streams out.
  if (Initialised_UL != 0 && GetBoard()->GetStartedLowLatencyStreamCnt(ZEP_LLM_DATA_BLOCK) != 0) {
    ZEP_ERROR("low-latency stream(s) and normal stream(s) cannot mixed!");
    return false;
  }
  return true;
}

// Checks the settings that cannot be judged one by one while they are set, reserves the channels
// and moves the record from opened to initialised. The queues exist already and are handed in by
// their handles. It takes no lock itself, so the caller must hold the board lock for the shared
// counts it changes.
uint32_t CStreamingBrdExt::InitStream(uint32_t Record_UL, uint32_t BufQ_UL, uint32_t LinkedBufQ_UL,
                                      uint32_t Preload_UL, uint32_t Depth_UL, int) {
  ZEP_OPERATION;
  STREAMINGBRDEXT_SHAREDINFO *pInfo = mpStreamingBrdExtSharedInfo_X;
  STREAM_HANDLE_SHAREDINFO *pRecord = Record(Record_UL);
  uint32_t t = RecordType(Record_UL);
  if (!pRecord || t >= NB_TYPES) {
    ZEP_ERROR("Invalid stream index (%08xh)", Record_UL);
    return ZEPERR_BADARG;
  }
  IChannelReservationComponent *pComponent = nullptr;
  uint32_t Error_UL = CheckReservation(t, &pComponent);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  if (GetBoard()->PcieBenchmarkingBlocksStreams()) {
    ZEP_ERROR("Cannot start a stream while PCIe benchmarking is running!");
    return ZEPERR_RESOURCELOCKED;
  }
  // A stream that is initialised or started already succeeds here without being counted again and
  // keeps its queue handles.
  if (pRecord->StreamState_E != STREAM_STATE_OPENED)
    return ZEPERR_NOERROR;
  // From here to the reservation the code only reads, so a refused configuration can be corrected
  // and tried again.
  if (!ValidateBufferPacking(pInfo->pBufferPack_E[t], t)) {
    ZEP_ERROR("Buffer packing incompatible or required bandwidth too high : %d", static_cast<int>(pInfo->pBufferPack_E[t]));
    return ZEPERR_BADCONFIG;
  }
  if (!ValidateStreamTypesAndInterfaces(pInfo, t)) {
    ZEP_ERROR("Incompatible stream type already started");
    return ZEPERR_BADCONFIG;
  }
  if (!ValidateVideoStandardAndInterface(pInfo, t)) {
    ZEP_ERROR("Video standard not compatible with the interface");
    return ZEPERR_BADCONFIG;
  }
  // Field mode stores a low-latency mode of 1, so frame accuracy is refused together with field
  // mode as well.
  if (pInfo->pLowLatencyMode_E[t] != 0 && pInfo->pFrameAccuracyType_E[t] != 0) {
    ZEP_ERROR("Cannot use frame accuracy PCSYNC with low latency");
    return ZEPERR_BADCONFIG;
  }
  if (!ValidateStreamProperties(pInfo, t, Record_UL)) {
    ZEP_ERROR("Stream properties incompatible");
    return ZEPERR_BADCONFIG;
  }
  if (!ValidateThumbnailsProperties(pInfo, Record_UL, t)) {
    ZEP_ERROR("Thumbnails setup incompatible with the stream or the video standard");
    return ZEPERR_BADCONFIG;
  }
  if (!pComponent->OnStartChannelsAvailability(CHN_AVAILABILITY_CHECK, t)) {
    ZEP_ERROR("Cannot reserve channels %u", t);
    return ZEPERR_BADARG;
  }
  pComponent->OnStartChannelsAvailability(CHN_AVAILABILITY_RESERVE, t);
  // The first initialised stream of the type prepares it through the hook; later streams share
  // that preparation, so their Preload_UL and Depth_UL are not used.
  if (pInfo->pInitStreamCnt_UL[t] == 0) {
    Error_UL = OnFirstInitStream(Record_UL, Preload_UL, Depth_UL);
    if (Error_UL != ZEPERR_NOERROR) {
      // The channels taken above go back: the type is not initialised.
      pComponent->OnStartChannelsAvailability(CHN_AVAILABILITY_RELEASE, t);
      return Error_UL;
    }
  }
  // The handles are stored before the state leaves opened: GetQueueStatus uses them as soon as it
  // sees another state.
  pRecord->BufferQueueHandle_UL = BufQ_UL;
  pRecord->LinkedBufferQueueHandle_UL = LinkedBufQ_UL;
  StoreSharedWord(pRecord->StreamState_E, STREAM_STATE_INITIALIZED);
  // The old value is read plainly, since writers are kept apart by the board lock. Readers without
  // the lock need the store to be whole.
  StoreSharedWord(pInfo->pInitStreamCnt_UL[t], pInfo->pInitStreamCnt_UL[t] + 1);
  // The count includes this stream by now, so 1 means the first on the board. It sets the
  // data-block mode for the whole board; later streams need not, because ValidateStreamProperties
  // refuses to mix the modes.
  if (GetBoard()->GetStartedStreamCnt() == 1)
    return GetBoard()->EnableLowLatencyDataBlock(pInfo->pLowLatencyMode_E[t] == ZEP_LLM_DATA_BLOCK);
  return ZEPERR_NOERROR;
}

// Moves an initialised stream to started. A record in any other state is left alone and the call
// still succeeds, so starting twice does not count twice.
uint32_t CStreamingBrdExt::StartStream(uint32_t Record_UL) {
  uint32_t Error_UL = GetBoard()->LockBoard();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  STREAM_HANDLE_SHAREDINFO *pRecord = Record(Record_UL);
  uint32_t t = RecordType(Record_UL);
  if (pRecord && t < NB_TYPES && pRecord->StreamState_E == STREAM_STATE_INITIALIZED) {
    STREAMINGBRDEXT_SHAREDINFO *pInfo = mpStreamingBrdExtSharedInfo_X;
    // The channel is started once per type. Further streams of the type join a running channel and
    // just raise the count.
    if (pInfo->pStartedStreamCnt_UL[t] == 0) {
      Error_UL = OnFirstStartStream(Record_UL);
      if (Error_UL != ZEPERR_NOERROR)
        TakeBackFailedStart(Record_UL);
    }
    if (Error_UL == ZEPERR_NOERROR) {
      // Reached after a successful hook or on a running channel. The count and the state change
      // together, so that StopStream finds one count to take back for each started record.
      StoreSharedWord(pRecord->StreamState_E, STREAM_STATE_STARTED);
      ++pInfo->pStartedStreamCnt_UL[t];
      // Hardware-process and receive-modify-transmit types have an output too.
      if (GetBoard()->GetTxIdxEx(t) != NO_CHANNEL &&
          pInfo->pFrameAccuracyType_E[t] == CBoard::FRAME_ACCURACY_DELAYED_START)
        Error_UL = GetBoard()->SendDelayedStartTime();
    }
  }
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// A first start that failed may have written part of the channel's command
// (the command word, then a refused timing or latch write): the record stays
// initialised, so no later stop of the stream reaches the channel. The
// family's channel stop runs here, once, so that the failed start leaves the
// channel as it was; what the stop itself refuses on a channel the start
// never reached is not the program's concern, its answer stays the start's.
void CStreamingBrdExt::TakeBackFailedStart(uint32_t Record_UL) {
  Trelvane::Dbg::CExpectedRefusals Refusals_X;
  // The flag is true just while the stop hook runs here, which lets the hook tell this case from a
  // normal last stop. The started count is not touched, since the failed start never raised it.
  mTakingBack_B = true;
  OnLastStopStream(Record_UL);
  mTakingBack_B = false;
}

// Undoes a set-up that failed before its stream was initialised, by running the family's channel
// stop. It reports nothing: if the type is invalid, the component missing or the lock refused, it
// simply returns.
void CStreamingBrdExt::TakeBackFailedSetUp(uint32_t Record_UL) {
  Trelvane::Dbg::CExpectedRefusals Refusals_X;
  const uint32_t t = RecordType(Record_UL);
  IChannelReservationComponent *pComponent = nullptr;
  if (t >= NB_TYPES || CheckReservation(t, &pComponent) != ZEPERR_NOERROR)
    return;
  if (GetBoard()->LockBoard() != ZEPERR_NOERROR)
    return;
  const STREAMINGBRDEXT_SHAREDINFO *pInfo = mpStreamingBrdExtSharedInfo_X;
  // The stop must not reach a channel that someone uses. So no stream of the type may be
  // initialised or started, and the component must find the channels free, which also covers other
  // types on the same channels.
  if (pInfo->pInitStreamCnt_UL[t] == 0 && pInfo->pStartedStreamCnt_UL[t] == 0 &&
      pComponent->OnStartChannelsAvailability(CHN_AVAILABILITY_CHECK, t))
    TakeBackFailedStart(Record_UL);
  GetBoard()->UnlockBoard();
}

// Counterpart of StartStream. A record that is not started is left alone with success, so stopping
// twice does no harm to the count.
uint32_t CStreamingBrdExt::StopStream(uint32_t Record_UL) {
  uint32_t Error_UL = GetBoard()->LockBoard();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  STREAM_HANDLE_SHAREDINFO *pRecord = Record(Record_UL);
  uint32_t t = RecordType(Record_UL);
  if (pRecord && t < NB_TYPES && pRecord->StreamState_E == STREAM_STATE_STARTED) {
    uint32_t &Started_UL = mpStreamingBrdExtSharedInfo_X->pStartedStreamCnt_UL[t];
    // The test for 0 keeps the unsigned count from wrapping to 0xFFFFFFFF. The hook runs when the
    // count drops from 1 to 0.
    if (Started_UL != 0 && --Started_UL == 0)
      Error_UL = OnLastStopStream(Record_UL);
    // The record goes back to initialised even if the hook failed; the hook's error is still the
    // answer.
    StoreSharedWord(pRecord->StreamState_E, STREAM_STATE_INITIALIZED);
  }
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// Counterpart of InitStream. TakeLock_i is 0 for a caller that already holds the board lock, and
// the lock is then left to that caller at the end.
uint32_t CStreamingBrdExt::UninitStream(uint32_t Record_UL, int TakeLock_i) {
  ZEP_OPERATION;
  uint32_t t = RecordType(Record_UL);
  if (t >= NB_TYPES) {
    ZEP_ERROR("Invalid stream index (%08xh)", Record_UL);
    return ZEPERR_BADARG;
  }
  IChannelReservationComponent *pComponent = nullptr;
  uint32_t Error_UL = CheckReservation(t, &pComponent);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  if (TakeLock_i) {
    Error_UL = GetBoard()->LockBoard();
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  STREAMINGBRDEXT_SHAREDINFO *pInfo = mpStreamingBrdExtSharedInfo_X;
  STREAM_HANDLE_SHAREDINFO *pRecord = Record(Record_UL);
  // A started stream is not touched: StopStream has to come first. An opened one has nothing to
  // undo, so the call succeeds again.
  if (pRecord->StreamState_E == STREAM_STATE_INITIALIZED) {
    uint32_t &Init_UL = pInfo->pInitStreamCnt_UL[t];
    // The old value is kept because both tests need it: 0 must not be lowered, and 1 means that
    // this was the last initialised stream of the type.
    const uint32_t Before_UL = Init_UL;
    if (Before_UL != 0)
      StoreSharedWord(Init_UL, Before_UL - 1);
    if (Before_UL == 1) {
      // The channels are released before the hook runs, so they are free again whatever the hook
      // answers.
      pComponent->OnStartChannelsAvailability(CHN_AVAILABILITY_RELEASE, t);
      Error_UL = OnLastUninitStream(Record_UL);
    }
    // A family that failed its last uninitialisation keeps the board's
    // descriptor memory as it was.
    if (Error_UL == ZEPERR_NOERROR && pInfo->pLowLatencyMode_E[t] == ZEP_LLM_DATA_BLOCK &&
        GetBoard()->GetStartedStreamCnt() == 0) {
      // Last stream on the board after data-block mode: the descriptor memory starts again from
      // its beginning and the mode is turned off, so that the next first stream can choose. The
      // type's count was lowered above, otherwise the board's count could not be 0 here.
      GetBoard()->ResetNextAvailableDDRAddressForDescriptors();
      GetBoard()->EnableLowLatencyDataBlock(0);
    }
    StoreSharedWord(pRecord->StreamState_E, STREAM_STATE_OPENED);
    pRecord->BufferQueueHandle_UL = BUFQ_NONE;
    pRecord->LinkedBufferQueueHandle_UL = BUFQ_NONE;
  }
  if (TakeLock_i)
    GetBoard()->UnlockBoard();
  return Error_UL;
}

// Frees a record by its index alone, without a stream object. That is how FreeKilledStreams gives
// back the records of other processes, for which no object exists here.
uint32_t CStreamingBrdExt::DestroyStream(uint32_t Record_UL) {
  ZEP_OPERATION;
  if (!Record(Record_UL)) {
    ZEP_ERROR("Invalid stream index (%08xh)", Record_UL);
    return ZEPERR_BADARG;
  }
  // Both steps take the board lock themselves, so they run before it is taken below. Their answers
  // are not used: each does nothing in a state that is not its own, and the record is freed in any
  // case.
  StopStream(Record_UL);
  UninitStream(Record_UL, 1);
  uint32_t Error_UL = GetBoard()->LockBoard();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  STREAM_HANDLE_SHAREDINFO *pRecord = Record(Record_UL);
  uint32_t t = RecordType(Record_UL);
  if (t < NB_TYPES) {
    STREAMINGBRDEXT_SHAREDINFO *pInfo = mpStreamingBrdExtSharedInfo_X;
    // Gives up the configuration if this stream owned it. The next handle that is created with a
    // flag can claim it, and the remaining ones may change settings again.
    if (pInfo->pLockingStreamIdx_UL[t] == Record_UL)
      pInfo->pLockingStreamIdx_UL[t] = NO_RECORD;
    if (pInfo->pStreamHandleIdx_UL[t] == Record_UL)
      pInfo->pStreamHandleIdx_UL[t] = NO_RECORD;
    // Must come before the record is marked free: it needs the record's processing mode to clear
    // the same mask bits that were taken at creation.
    StreamAvailability(STRM_RELEASE, t, pRecord->ProcessingMode_UL);
  }
  pRecord->Used_B = 0;
  GetBoard()->UnlockBoard();
  return ZEPERR_NOERROR;
}

uint32_t CStreamingBrdExt::DestroyStream(CBrdStream *pStream) {
  ZEP_OPERATION;
  // The list changes under the board lock (streams of other threads open).
  uint32_t Error_UL = GetBoard()->LockBoard();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // The pointer comes from the caller and may be stale, so it is just compared with the list and
  // not followed until it is found.
  const bool Listed_B = std::find(mStreams.begin(), mStreams.end(), pStream) != mStreams.end();
  GetBoard()->UnlockBoard();
  if (!Listed_B) {
    ZEP_ERROR("Invalid stream handle");
    return ZEPERR_INVALIDHANDLE;
  }
  // The calls of other threads that entered the stream end first (a lock
  // waits for its slot at most); those that come later are refused. So the
  // stop waits for no later call, and nothing reaches the deleted stream.
  // A close of another thread already under way takes the stream itself.
  using Trelvane::Api::CEntryGate;
  const CEntryGate::TAKEN Closed_E = pStream->CloseToCalls();
  if (Closed_E == CEntryGate::GATE_REFUSED) {
    ZEP_ERROR("Invalid stream handle");
    return ZEPERR_INVALIDHANDLE;
  }
  // The stream's own stop runs first, then the record is freed through its index. The object
  // itself stays until both have succeeded.
  Error_UL = pStream->StopStream();
  if (Error_UL == ZEPERR_NOERROR)
    Error_UL = DestroyStream(pStream->GetStrmIdx());
  if (Error_UL != ZEPERR_NOERROR) {
    // Opened again only if this call was the one that closed it, so that the stream remains usable
    // after a failed close.
    if (Closed_E == CEntryGate::GATE_TAKEN)
      pStream->ReopenToCalls();
    return Error_UL;
  }
  Error_UL = GetBoard()->LockBoard();
  if (Error_UL == ZEPERR_NOERROR) {
    // Searched again, since the lock was free in the meantime and other threads may have added or
    // removed streams, which invalidates an earlier iterator.
    mStreams.erase(std::find(mStreams.begin(), mStreams.end(), pStream));
    // Its application slots go with it.
    delete pStream;
    GetBoard()->UnlockBoard();
  }
  // Outside the lock, because it takes the lock itself for each record.
  FreeKilledStreams();
  return Error_UL;
}

// Takes the first stream of the list again and again until the list is empty. The lock is released
// before DestroyStream, which needs it itself, so no position in the list is kept between turns.
// The first failure ends the loop, as the same stream would come up for ever.
uint32_t CStreamingBrdExt::DestroyAllStreams() {
  for (;;) {
    uint32_t Error_UL = GetBoard()->LockBoard();
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
    CBrdStream *pStream = mStreams.empty() ? nullptr : mStreams.front();
    GetBoard()->UnlockBoard();
    if (!pStream)
      return ZEPERR_NOERROR;
    Error_UL = DestroyStream(pStream);
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
}

// Destroys the records whose owning process no longer appears in the driver's list. Their counts
// and channels would otherwise stay taken, as the process cannot close them any more.
void CStreamingBrdExt::FreeKilledStreams() {
  ZEP_OPERATION;
  STREAMINGBRDEXT_SHAREDINFO *pInfo = mpStreamingBrdExtSharedInfo_X;
  // The board's main driver interface, whatever device serves a stream.
  CStreamDrvIF *pDrvIF = GetBoard()->GetStreamDrvIF(CBoard::STREAM_TYPE_NONE);
  if (!pInfo || !pDrvIF)
    return;
  // Zeroed so that entries the driver does not fill read as 0.
  uint32_t pIds_UL[PROCESS_LIST_SIZE] = {};
  // Without the list every owner would look dead: nothing is freed then.
  uint32_t Status_UL = pDrvIF->GetProcessGuidList(pIds_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    DBG_WARN("Cannot read the driver's process list (%08xh): dead streams are not freed", Status_UL);
    return;
  }
  std::set<uint32_t> Alive(pIds_UL, pIds_UL + PROCESS_LIST_SIZE);
  // 0 is an empty entry and not a process. Left in the set, it would make a record with process 0
  // look alive.
  Alive.erase(0);
  for (uint32_t r = 0; r < NB_RECORDS; ++r) {
    // The lock is held for one look at one record and released before DestroyStream(r), which
    // locks for itself. A record that cannot be locked is skipped and looked at again on a later
    // call.
    if (GetBoard()->LockBoard() != ZEPERR_NOERROR)
      continue;
    const STREAM_HANDLE_SHAREDINFO &R = pInfo->pStreamHandleSharedInfo_X[r];
    bool Dead_B = R.Used_B && Alive.count(R.ProcessGuid_UL) == 0;
    GetBoard()->UnlockBoard();
    if (Dead_B) {
      DBG_INFO("Freeing stream record %u of ended process %u", r, R.ProcessGuid_UL);
      DestroyStream(r);
    }
  }
}

// ---- Settings the board must support ---------------------------------------------------

uint32_t CStreamingBrdExt::SetDelay(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!mpStreamingBrdExtSharedInfo_X)
    return ZEPERR_NOTINITIALIZED;
  // The first check concerns the type, the second the value: from 1 up to the board's maximum. If
  // the board answers a maximum of 0, any value is refused.
  return SetTypeParam(__func__, Record_UL, mpStreamingBrdExtSharedInfo_X->pDelay_UL, Value_UL,
                      "Cannot set delay on-line",
                      [this, Value_UL](uint32_t Type_UL) {
                        if (!IsHwProcessStream(Type_UL)) {
                          ZEP_ERROR("Delay is only availabe on a ZEP_ST_RXi_HW_PROCESS_TXi stream");
                          return uint32_t(ZEPERR_INVALIDHANDLE);
                        }
                        if (Value_UL == 0 || Value_UL > GetBoard()->AskQuietly(&CBoard::MaxDelayForDelayLine)) {
                          ZEP_ERROR("Invalid delay value (%08xh)", Value_UL);
                          return uint32_t(ZEPERR_BADARG);
                        }
                        return uint32_t(ZEPERR_NOERROR);
                      });
}

uint32_t CStreamingBrdExt::SetLinePadding(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!mpStreamingBrdExtSharedInfo_X)
    return ZEPERR_NOTINITIALIZED;
  return SetTypeParam(__func__, Record_UL, mpStreamingBrdExtSharedInfo_X->pLinePadding, Value_UL,
                      "Cannot set linepadding on-line", [this, Value_UL](uint32_t) {
                        if (!GetBoard()->AskQuietly(&CBoard::SupportsLinePadding)) {
                          ZEP_ERROR("Line padding is not supported by the board");
                          return uint32_t(ZEPERR_INVALIDPROPERTY);
                        }
                        // 0 turns the padding off; it is accepted next to the two sizes the
                        // message names. The board's support is tested first, so without it even 0
                        // is refused, unless 0 is already stored.
                        if (Value_UL != 0 && Value_UL != 64 && Value_UL != 128) {
                          ZEP_ERROR("Invalid line padding value (%08xh).\n Only 64 and 128 bytes padding are supported",
                                    Value_UL);
                          return uint32_t(ZEPERR_BADARG);
                        }
                        return uint32_t(ZEPERR_NOERROR);
                      });
}

uint32_t CStreamingBrdExt::SetFieldMerge(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!mpStreamingBrdExtSharedInfo_X)
    return ZEPERR_NOTINITIALIZED;
  return SetTypeParam(__func__, Record_UL, mpStreamingBrdExtSharedInfo_X->pFieldMerge_B, Value_UL,
                      "Cannot set field merge on-line", [this](uint32_t) {
                        // The question does not depend on the value: a board without field merging
                        // refuses any change.
                        if (!GetBoard()->AskQuietly(&CBoard::SupportsFieldMerging)) {
                          ZEP_ERROR("Field merge is not supported by the board");
                          return uint32_t(ZEPERR_INVALIDPROPERTY);
                        }
                        return uint32_t(ZEPERR_NOERROR);
                      });
}

// Shared by numerator and denominator, which differ in their array and in the word used in
// messages. pOperation_c carries the public setter's name into the reports.
uint32_t CStreamingBrdExt::SetFrameDecimation(const char *pOperation_c, uint32_t Record_UL, uint32_t *pArray_UL,
                                              uint32_t Value_UL, const char *pWhat_c) {
  ZEP_REPORT_AS(pOperation_c);
  // Built here and kept in a local variable, because SetTypeParam receives a plain pointer to the
  // text and uses it during the call.
  std::string OnLine = std::string("Cannot set frame decimation ") + pWhat_c + " on-line";
  auto Check = [this, Record_UL, Value_UL, pWhat_c](uint32_t) {
    // There are two separate abilities: decimation of streams and decimation of thumbnails. One of
    // them is enough to pass the first test.
    uint32_t Thumbnails_UL = GetBoard()->AskQuietly(&CBoard::SupportsThumbnailsFrameDecimation);
    if (!GetBoard()->AskQuietly(&CBoard::SupportsFrameDecimation) && !Thumbnails_UL) {
      ZEP_ERROR("Frame decimation is not supported by the board");
      return uint32_t(ZEPERR_INVALIDPROPERTY);
    }
    // Without thumbnail decimation the setting is limited to streams of the separate thumbnail
    // mode. With it, any processing mode is accepted.
    if (GetProcMode(Record_UL) != ZEP_SDI_STPROC_DISJOINED_THUMBNAIL && !Thumbnails_UL) {
      ZEP_ERROR("Frame decimation is not supported by the stream procmode");
      return uint32_t(ZEPERR_INVALIDPROPERTY);
    }
    // The range of 1 to 255 keeps a 0 out of both halves of the ratio.
    if (Value_UL < 1 || Value_UL > 255) {
      ZEP_ERROR("Invalid frame decimation %s value (%08xh)", pWhat_c, Value_UL);
      return uint32_t(ZEPERR_BADARG);
    }
    return uint32_t(ZEPERR_NOERROR);
  };
  return SetTypeParam(pOperation_c, Record_UL, pArray_UL, Value_UL, OnLine.c_str(), Check);
}

uint32_t CStreamingBrdExt::SetFrameDecimationNumerator(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!mpStreamingBrdExtSharedInfo_X)
    return ZEPERR_NOTINITIALIZED;
  // The two halves are set by separate calls, each under its own lock, so a reader in between can
  // see the new numerator with the old denominator.
  return SetFrameDecimation(__func__, Record_UL, mpStreamingBrdExtSharedInfo_X->pFrameDecimationNumerator_UL, Value_UL,
                            "numerator");
}

uint32_t CStreamingBrdExt::SetFrameDecimationDenominator(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!mpStreamingBrdExtSharedInfo_X)
    return ZEPERR_NOTINITIALIZED;
  return SetFrameDecimation(__func__, Record_UL, mpStreamingBrdExtSharedInfo_X->pFrameDecimationDenominator_UL,
                            Value_UL, "denominator");
}

uint32_t CStreamingBrdExt::SetFrameAccuracyType(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!mpStreamingBrdExtSharedInfo_X)
    return ZEPERR_NOTINITIALIZED;
  return SetTypeParam(__func__, Record_UL, mpStreamingBrdExtSharedInfo_X->pFrameAccuracyType_E, Value_UL,
                      "Cannot set frame accurate on-line", [this, Value_UL](uint32_t) {
                        // The board is asked about the value itself, so it can support some types
                        // of frame accuracy and refuse others. InitStream later refuses a nonzero
                        // type together with a low-latency mode.
                        if (!GetBoard()->SupportsFrameAccuracyType(Value_UL)) {
                          ZEP_ERROR("Frame accurate is not supported by the board");
                          return uint32_t(ZEPERR_INVALIDPROPERTY);
                        }
                        return uint32_t(ZEPERR_NOERROR);
                      });
}

uint32_t CStreamingBrdExt::SetThumbnailsRatio(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!mpStreamingBrdExtSharedInfo_X)
    return ZEPERR_NOTINITIALIZED;
  return SetTypeParam(__func__, Record_UL, mpStreamingBrdExtSharedInfo_X->pThumbnailsRatio_E, Value_UL,
                      "Cannot set thumbnails ratio on-line", [this, Record_UL](uint32_t) {
                        // Two conditions with different errors: a board without configurable
                        // thumbnails gives ZEPERR_INVALIDPROPERTY, a stream whose mode is neither
                        // joined nor the thumbnail mode gives ZEPERR_INVALIDSTREAM. The ratio's
                        // value is not checked here.
                        if (!GetBoard()->AskQuietly(&CBoard::IsConfigurableThumbnailsSupported)) {
                          ZEP_ERROR("thumbnails ratio is not supported by the board");
                          return uint32_t(ZEPERR_INVALIDPROPERTY);
                        }
                        uint32_t Mode_UL = GetProcMode(Record_UL);
                        if (Mode_UL != ZEP_SDI_STPROC_JOINED && Mode_UL != ZEP_SDI_STPROC_DISJOINED_THUMBNAIL) {
                          ZEP_ERROR("thumbnails ratio is not supported by the stream procmode");
                          return uint32_t(ZEPERR_INVALIDSTREAM);
                        }
                        return uint32_t(ZEPERR_NOERROR);
                      });
}

uint32_t CStreamingBrdExt::SetPlanarSeparateBufferPerPlanPropertyValue(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!mpStreamingBrdExtSharedInfo_X)
    return ZEPERR_NOTINITIALIZED;
  // No support question and no message of its own; the type, the configuration owner and the
  // off-line rule are still checked by SetTypeParam.
  return SetTypeParam(__func__, Record_UL, mpStreamingBrdExtSharedInfo_X->pPlanarSeparateBuffer_B, Value_UL, nullptr,
                      NoCheck);
}

uint32_t CStreamingBrdExt::SetFieldMode(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  return SetFieldOrLowLatency(Record_UL, true, Value_UL);
}

uint32_t CStreamingBrdExt::SetLowLatencyMode(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  return SetFieldOrLowLatency(Record_UL, false, Value_UL);
}

// Both setters come here because they share the low-latency word: field mode writes it too. The
// tests run without the lock, while the conflict between the two modes is judged under it, so the
// pair cannot change in between.
uint32_t CStreamingBrdExt::SetFieldOrLowLatency(uint32_t Record_UL, bool FieldMode_B, uint32_t Value_UL) {
  ZEP_HELPER;
  if (!mpStreamingBrdExtSharedInfo_X)
    return ZEPERR_NOTINITIALIZED;
  STREAMINGBRDEXT_SHAREDINFO &I = *mpStreamingBrdExtSharedInfo_X;
  uint32_t t = RecordType(Record_UL);
  if (t >= NB_TYPES) {
    ZEP_ERROR("Invalid stream index (%08xh)", Record_UL);
    return ZEPERR_BADARG;
  }
  // Compares with the word that belongs to the setter called. An unchanged value succeeds at once,
  // on a running stream too.
  if ((FieldMode_B ? I.pFieldMode_B[t] : I.pLowLatencyMode_E[t]) == Value_UL)
    return ZEPERR_NOERROR;
  if (FieldMode_B && !GetBoard()->AskQuietly(&CBoard::SupportsFieldMode)) {
    ZEP_ERROR("Field mode is not supported by the board");
    return ZEPERR_INVALIDPROPERTY;
  }
  // The deprecated modes form one range of values, tested by its two ends. This comes before the
  // question to the board, so the program learns the more precise reason.
  if (!FieldMode_B && Value_UL >= ZEP_LLM_HALF_FRAME_DEPRECATED && Value_UL <= ZEP_LLM_EIGHTH_FRAME_DEPRECATED) {
    ZEP_ERROR("This low-latency mode has been deprecated and can no longer be used.");
    return ZEPERR_BADARG;
  }
  if (!FieldMode_B && !GetBoard()->AskQuietly(&CBoard::SupportsLowLatency)) {
    ZEP_ERROR("Low Latency mode is not supported by the board");
    return ZEPERR_NOTSUPPORTED;
  }
  if (LockBoardToSetStreamSharedParam(Record_UL, 1) != ZEPERR_NOERROR) {
    ZEP_ERROR("%s", FieldMode_B ? "Cannot set field mode on-line" : "Cannot set low latency mode on-line");
    return ZEPERR_OFFLINEPROPERTY;
  }
  uint32_t Error_UL = ZEPERR_NOERROR;
  if (FieldMode_B) {
    // Turning field mode on would overwrite a data-block mode, so it is refused. Turning it off is
    // allowed.
    if (Value_UL && I.pLowLatencyMode_E[t] == ZEP_LLM_DATA_BLOCK) {
      ZEP_ERROR("Field mode cannot be setup when low latency mode used");
      Error_UL = ZEPERR_BADCONFIG;
    } else {
      // Field mode runs as two half-frame sub-frames of the low-latency path.
      I.pFieldMode_B[t] = Value_UL;
      // The two words change together: turning field mode on stores 1 here, which
      // MaxNumberOfSubFrame reads as two sub-frames, and turning it off disables low latency as a
      // whole.
      I.pLowLatencyMode_E[t] = Value_UL ? uint32_t(FIELD_MODE_LOW_LATENCY) : uint32_t(ZEP_LLM_DISABLED);
    }
  } else if (I.pFieldMode_B[t]) {
    // While field mode is on, data-block mode is refused. Other low-latency values succeed without
    // being stored, so the word keeps the 1 that field mode needs.
    if (Value_UL == ZEP_LLM_DATA_BLOCK) {
      ZEP_ERROR("Low Latency mode cannot be used with field mode");
      Error_UL = ZEPERR_BADCONFIG;
    }
  } else {
    I.pLowLatencyMode_E[t] = Value_UL;
  }
  GetBoard()->UnlockBoard();
  return Error_UL;
}

uint32_t CStreamingBrdExt::GetThumbnailsBufferPacking(uint32_t StreamType_UL, uint32_t *pPacking_UL) {
  ZEP_OPERATION;
  if (!pPacking_UL)
    return ZEPERR_INVALIDPOINTER;
  // The packing is not set directly: SetBufPkg derives it from the stream's packing. It reads 0
  // until that has happened for the type.
  if (!GetBoard()->AskQuietly(&CBoard::SupportsThumbnails)) {
    ZEP_ERROR("Thumbnails are not supported by the board");
    return ZEPERR_INVALIDPROPERTY;
  }
  if (!mpStreamingBrdExtSharedInfo_X || StreamType_UL >= NB_TYPES)
    return ZEPERR_BADARG;
  *pPacking_UL = mpStreamingBrdExtSharedInfo_X->pThumbnailsBufferPack_E[StreamType_UL];
  return ZEPERR_NOERROR;
}

// ---- On-board buffers and drop causes --------------------------------------------------

uint32_t CStreamingBrdExt::GetOnBoardBufferDepth(uint32_t StreamType_UL, uint32_t *pValue_UL) {
  if (!pValue_UL)
    return ZEPERR_INVALIDPOINTER;
  // The depth is counted in sub-frames, not in frames: 4 on-board buffers with 2 sub-frames each
  // give 8. The count starts at 0, so there is a defined value to multiply even if the board
  // refuses.
  uint32_t Count_UL = 0;
  uint32_t Error_UL = GetBoard()->GetNumberOnBoardBuffers(StreamType_UL, &Count_UL);
  *pValue_UL = Count_UL * MaxNumberOfSubFrame(StreamType_UL, 0);
  return Error_UL;
}

// The driver counts receive sets lost for want of a free set (cause 0); it
// has no counter for the other causes, which therefore read 0.
uint32_t CStreamingBrdExt::GetSlotsDroppedPerType(uint32_t Record_UL, uint32_t Cause_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  // The causes exist for reception alone. A transmit stream that is merely opened is let through
  // on purpose: GetQueueStatus then answers that it is not running, as for a receive stream.
  uint32_t t = RecordType(Record_UL);
  // The queue status refuses a stream that is not started first.
  if (t < NB_TYPES && GetStreamState(Record_UL) != STREAM_STATE_OPENED && GetRxIdx(t) == -1) {
    ZEP_ERROR("RX-only");
    return ZEPERR_RXPROPERTY;
  }
  BUFFER_QUEUE_STATUS Status_X = {};
  uint32_t Error_UL = GetQueueStatus(Record_UL, false, &Status_X);
  if (Error_UL == ZEPERR_NOERROR)
    *pValue_UL = Cause_UL == 0 ? Status_X.Dropped_UL : 0;
  return Error_UL;
}
