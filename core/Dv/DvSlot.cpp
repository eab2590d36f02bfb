/*
 * Hands out the buffers of one DV stream slot and keeps the audio byte count of transmit slots in
 * step with them. A buffer request is checked against the stream's processing mode and muted data,
 * then answered by the board; for transmit audio the caller's byte count also goes to the board
 * and into the main queue's parameters. In data-block mode the filling callbacks supply that count
 * instead. Audio record queries go to the board on receive and to the extension's stored records
 * on transmit. Stream and board are looked up on each call rather than kept in the slot.
 */
#include "core/Dv/DvSlot.h"

#include <algorithm>

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/Dv/DvBrdExt.h"
#include "core/Dv/DvConversions.h"
#include "core/Dv/DvStream.h"
#include "core/Dv/IDvBrd.h"
#include "core/Dv/ITxDvBrd.h"

#include <cstring>

using namespace DvConversions_NS;

namespace {
constexpr uint32_t NO_CHANNEL = 0xFFFFFFFF;
constexpr uint32_t AUDIO_FILLING_UNIT = 32;   // bytes of one processed-audio count
constexpr uint32_t AUDIO_FILLING_ALIGN = 64;  // a partial audio filling is whole 64-byte blocks

// An audio record of a slot: on TX the one stored for the stream type; on
// RX the two words the board reads for the slot, the rest of the record 0.
template <typename Record>
uint32_t ReadAudioRecord(CDvSlot *pSlot, bool Tx_B, Record *pRecord_X,
                         uint32_t (CDvBrdExt::*Stored)(uint32_t, Record *),
                         uint32_t (IDvBrd::*Read)(CDvSlot *, uint32_t *, uint32_t *)) {
  ZEP_HELPER;
  static_assert(sizeof(Record) >= 2 * sizeof(uint32_t), "two words of the board");
  if (!pRecord_X) {
    ZEP_ERROR("Invalid slot HDMI audio infoFrame pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  CDvStream *pStream = pSlot->GetDviStream();
  if (Tx_B)
    return (pStream->GetDvBrdExt()->*Stored)(pStream->GetStreamType(), pRecord_X);
  // The board writes into local words, so a failed read leaves the caller's record untouched.
  uint32_t pWords_UL[2] = {0, 0};
  uint32_t Error_UL = (pSlot->GetDvBrd()->*Read)(pSlot, &pWords_UL[0], &pWords_UL[1]);
  if (Error_UL == ZEPERR_NOERROR) {
    std::memset(pRecord_X, 0, sizeof(Record));
    // Fills the first eight bytes of the record; the clearing above must come first or it would
    // wipe them.
    std::memcpy(pRecord_X, pWords_UL, sizeof(pWords_UL));
  }
  return Error_UL;
}
} // namespace

CDvSlot::CDvSlot(CDvStream *pStream, uint32_t Index_UL) : CBrdSlot(pStream, Index_UL) {
  // ValidateHandle recognises a DV slot by this signature, so it has to be set before the handle
  // is given out.
  SetSignature(Trelvane::Api::HANDLE_TAG_DV_SLOT);
  InitializeBufferTypeCheck();
}

CDvSlot::~CDvSlot() = default;

CDvSlot *CDvSlot::ValidateHandle(void *Handle) {
  return Trelvane::Api::ValidateTaggedHandle<CDvSlot>(Handle, Trelvane::Api::DV_SLOT_HANDLE);
}

// Lists for each buffer type the processing modes that may ask for it. Joined mode is in each
// list, and the three planes share the video list. ValidateBufferType reads this table, so a
// further buffer type needs both an entry here and room in the six-entry array.
void CDvSlot::InitializeBufferTypeCheck() {
  const std::vector<uint32_t> Video{ZEP_DV_STPROC_DISJOINED_VIDEO, ZEP_DV_STPROC_JOINED};
  mAllowedProcModes[ZEP_DV_BT_VIDEO] = Video;
  mAllowedProcModes[ZEP_DV_BT_AUDIO] = {ZEP_DV_STPROC_DISJOINED_AUDIO, ZEP_DV_STPROC_JOINED};
  mAllowedProcModes[ZEP_DV_BT_THUMBNAIL] = {ZEP_DV_STPROC_DISJOINED_THUMBNAIL, ZEP_DV_STPROC_JOINED};
  mAllowedProcModes[ZEP_DV_BT_PLANAR_Y] = Video;
  mAllowedProcModes[ZEP_DV_BT_PLANAR_U] = Video;
  mAllowedProcModes[ZEP_DV_BT_PLANAR_V] = Video;
}

// The cast yields null when the slot's stream is not a DV stream, and GetDvBrd and GetTxDvBrd turn
// that into a null board.
CDvStream *CDvSlot::GetDviStream() const { return dynamic_cast<CDvStream *>(GetBrdStream()); }

IDvBrd *CDvSlot::GetDvBrd() const {
  CDvStream *pStream = GetDviStream();
  return pStream ? pStream->GetDvBrd() : nullptr;
}

ITxDvBrd *CDvSlot::GetTxDvBrd() const {
  CDvStream *pStream = GetDviStream();
  return pStream ? pStream->GetDvBrdExt()->GetTxDvBrd() : nullptr;
}

// Direction is not stored in the slot: it is a transmit slot when the board has a TX channel for
// the stream type.
bool CDvSlot::IsTx() {
  CBrdStream *pStream = GetBrdStream();
  return pStream->GetBoard()->GetTxIdxEx(pStream->GetStreamType()) != NO_CHANNEL;
}

// ---- Buffers -------------------------------------------------------------------------------------

bool CDvSlot::ValidBufferTypeAndMutedDataMask(uint32_t BufferType_UL) {
  // Starts at 0, meaning nothing is muted, in case the stream does not fill it in.
  uint32_t Muted_UL = 0;
  GetBrdStream()->GetMutedDataMask(&Muted_UL);
  return (GetDvDataTypeFromDvBufferType(BufferType_UL) & Muted_UL) == 0;
}

bool CDvSlot::ValidateBufferType(uint32_t BufferType_UL) {
  // Has to come before the table is indexed; types 0 to 5 pass.
  if (BufferType_UL >= mAllowedProcModes.size())
    return false;
  uint32_t ProcMode_UL = GetBrdStream()->GetProcMode();
  bool Allowed_B = false;
  // A type with an empty mode list is refused in this loop without a special case.
  for (uint32_t Mode_UL : mAllowedProcModes[BufferType_UL])
    Allowed_B = Allowed_B || Mode_UL == ProcMode_UL;
  return Allowed_B && ValidBufferTypeAndMutedDataMask(BufferType_UL);
}

// Returns 0 both for a type without a queue data type and for a missing buffer. GetSlotBuffer then
// has a limit of 0 and refuses any larger count.
uint32_t CDvSlot::AudioCapacity(uint32_t BufferType_UL) {
  uint32_t DataType_UL = 0;
  if (GetBufferQueueDataType(BufferType_UL, &DataType_UL) != ZEPERR_NOERROR)
    return 0;
  const IDMABuffer *pBuffer_X = GetDMABufferByDataType(DataType_UL);
  return pBuffer_X ? pBuffer_X->GetSize() : 0;
}

uint32_t CDvSlot::GetSlotBuffer(uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL) {
  ZEP_OPERATION;
  DBG_ENTER("BufferType_UL=%08xh - ppBuffer_UB=%ph - pBufferSize_UL=%ph", BufferType_UL, static_cast<void *>(ppBuffer),
            static_cast<void *>(pSize_UL));
  uint32_t Result_UL = ZEPERR_NOERROR;
  IDvBrd *pDvBrd = GetDvBrd();
  if (!ppBuffer || !pSize_UL) {
    ZEP_ERROR("Invalid pointer");
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (!ValidateBufferType(BufferType_UL)) {
    ZEP_ERROR("Invalid buffer type (%08xh)", BufferType_UL);
    Result_UL = ZEPERR_BADARG;
  } else if (!pDvBrd) {
    Result_UL = ZEPERR_INCOHERENTLIBSTATE;
  } else {
    // On a TX audio buffer the caller's size is the byte count it will write.
    uint32_t Kept_UL = *pSize_UL;
    Result_UL = pDvBrd->DV_GetSlotBuffer(this, BufferType_UL, ppBuffer, pSize_UL);
    // Only transmit audio needs more work. For other buffers and for receive slots the board's
    // pointer, size and result are the final answer.
    if (Result_UL == ZEPERR_NOERROR && IsTx() && DV_AudioBufferType(BufferType_UL)) {
      CBrdStream *pStream = GetBrdStream();
      uint32_t Type_UL = pStream->GetStreamType();
      uint32_t LowLatency_UL = pStream->GetStreamingBrdExt()->GetLowLatencyMode(Type_UL);
      ITxDvBrd *pTx = GetTxDvBrd();
      // The slot's audio buffer bounds the count, not only the format's: its
      // capacity, never the size the board reports, which is the count the
      // last slot sent.
      const uint32_t Limit_UL = std::min<uint32_t>(AudioCapacity(BufferType_UL), DV_MAX_TX_AUDIO_BYTES);
      // A 200000-byte buffer gives a limit of 200000, a 300000-byte one gives 267130, and a count
      // equal to the limit passes. On refusal the caller finds the limit in its size variable and
      // can retry with a smaller count.
      if (Kept_UL > Limit_UL) {
        ZEP_ERROR("Maximum audio buffer size: %d", static_cast<int>(Limit_UL));
        *pSize_UL = Limit_UL;
        Result_UL = ZEPERR_BADARG;
      } else if (LowLatency_UL != ZEP_LLM_DATA_BLOCK) {
        // In data-block mode the buffer fillings set the byte count instead.
        Result_UL = pTx ? pTx->DV_TxSetAudioByteCount(&GetBufferInfo(), Type_UL, Kept_UL)
                        : GetDviStream()->GetDvBrdExt()->NoTxDvBrd(ZEP_REPORTED_FUNCTION);
        uint32_t DataType_UL = 0;
        CDmaSlotQueue *pQueue = pStream->GetMainQueue();
        if (Result_UL == ZEPERR_NOERROR)
          Result_UL = GetBufferQueueDataType(BufferType_UL, &DataType_UL);
        // Without a main queue this step is skipped and the call can still succeed. The comparison
        // with NB_DATA_TYPES guards the index into pBufferSize_UL.
        if (Result_UL == ZEPERR_NOERROR && pQueue && DataType_UL < NB_DATA_TYPES) {
          // Set before UpdateTxBufferInfo, which is handed these queue parameters and would
          // otherwise get the previous size.
          pQueue->GetBufQParam().pBufferSize_UL[DataType_UL] = Kept_UL;
          // The sub-frame index needs the CDmaSlot qualifier because this class declares a
          // two-argument function of the same name, which hides the base one.
          Result_UL = pStream->GetBoard()->UpdateTxBufferInfo(&GetBufferInfo(), &pQueue->GetBufQParam(),
                                                              LowLatency_UL, CDmaSlot::GetSlotSubframeIndex());
        }
        // The answer is what the slot now sends, not the last slot's count.
        if (Result_UL == ZEPERR_NOERROR)
          *pSize_UL = Kept_UL;
      }
    }
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

// ---- Audio description -------------------------------------------------------------------------

uint32_t CDvSlot::GetSlotDvAudioType(uint32_t *pType_UL) {
  ZEP_OPERATION;
  if (!pType_UL) {
    ZEP_ERROR("Invalid slot HDMI audio type pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  // A transmit slot answers success and leaves the caller's variable as it was.
  if (IsTx())
    return ZEPERR_NOERROR;
  IDvBrd *pDvBrd = GetDvBrd();
  if (!pDvBrd)
    return ZEPERR_INCOHERENTLIBSTATE;
  uint32_t Kind_UL = 0;
  uint32_t Error_UL = pDvBrd->DV_GetAudioType(this, &Kind_UL);
  // The board's own audio kind is translated to the public type, and the output is written only
  // when the board succeeded.
  if (Error_UL == ZEPERR_NOERROR)
    *pType_UL = DVI2ZEP_AudioType(Kind_UL);
  return Error_UL;
}

uint32_t CDvSlot::GetSlotDvAudioAESSts(_ZEP_DV_AUDIO_AES_STS *pStatus_X) {
  ZEP_OPERATION;
  // The two member pointers name the sources: the extension's stored status for transmit, the
  // board's reading for receive.
  return ReadAudioRecord(this, IsTx(), pStatus_X, &CDvBrdExt::GetAudioAesStatus, &IDvBrd::DV_GetAudioChannelSts);
}

uint32_t CDvSlot::GetSlotDvAudioInfoFrame(_ZEP_DV_AUDIO_INFOFRAME *pInfoFrame_X) {
  ZEP_OPERATION;
  return ReadAudioRecord(this, IsTx(), pInfoFrame_X, &CDvBrdExt::GetAudioInfoFrame, &IDvBrd::DV_GetAudioInfoFrame);
}

// ---- Processed audio, sub-frames and fillings -----------------------------------------------------

uint32_t CDvSlot::SetAudioProcessedInformation(uint32_t Count_UL) {
  // Stored before the direction test, so receive slots keep it too, and it stays stored even if
  // the filling below is refused.
  mAudioProcessed_UL = Count_UL;
  if (!IsTx())
    return ZEPERR_NOERROR;
  // A count of 100 becomes a filling of 3200 bytes.
  return SetBufferFilling(ZEP_DV_BT_AUDIO, Count_UL * AUDIO_FILLING_UNIT, 0);
}

uint32_t CDvSlot::ResetSlot(uint32_t Subframe_UL) {
  uint32_t Error_UL = CBrdSlot::ResetSlot(Subframe_UL);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // The processed count is cleared only in audio modes and only after the base reset succeeded, so
  // a failed reset keeps it.
  if (AudioMode(GetBrdStream()->GetProcMode()))
    mAudioProcessed_UL = 0;
  return ZEPERR_NOERROR;
}

uint32_t CDvSlot::GetSlotSubframeIndex(uint32_t *pIndex_UL, uint32_t *pCount_UL) {
  ZEP_OPERATION;
  // The outputs are written only once this check has passed.
  uint32_t Error_UL = CheckSubframeQuery(pIndex_UL, pCount_UL);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  *pIndex_UL = CDmaSlot::GetSlotSubframeIndex();
  CBrdStream *pStream = GetBrdStream();
  *pCount_UL = pStream->GetStreamingBrdExt()->MaxNumberOfSubFrame(pStream->GetStreamType(), 0);
  return ZEPERR_NOERROR;
}

// Rounds a partial audio filling down to whole 64-byte blocks: 100 becomes 64 and 63 becomes 0.
// The last filling keeps its exact size, and so does data that is not audio or a slot without a DV
// board. It adjusts the caller's value in place and does not fail.
uint32_t CDvSlot::OnSetBufferFilling(uint32_t, uint32_t *pDataType_UL, uint32_t *pFilling_UL, int Last_i) {
  IDvBrd *pDvBrd = GetDvBrd();
  if (!Last_i && pDvBrd && pDvBrd->DV_IsAudioDataType(*pDataType_UL))
    *pFilling_UL &= ~(AUDIO_FILLING_ALIGN - 1);
  return ZEPERR_NOERROR;
}

// Reports the final audio filling to the board as the byte count to send. Receive slots are
// refused; data other than audio, or a missing DV board, is answered with success and no action.
uint32_t CDvSlot::OnSetLastBufferFilling(uint32_t DataType_UL, uint32_t Filling_UL) {
  ZEP_OPERATION;
  CBrdStream *pStream = GetBrdStream();
  if (!IsTx())
    return ZEPERR_TXPROPERTY;
  IDvBrd *pDvBrd = GetDvBrd();
  if (!pDvBrd || !pDvBrd->DV_IsAudioDataType(DataType_UL))
    return ZEPERR_NOERROR;
  ITxDvBrd *pTx = GetTxDvBrd();
  // No buffer info is passed here, unlike in GetSlotBuffer, which hands over the slot's own along
  // with the count.
  return pTx ? pTx->DV_TxSetAudioByteCount(nullptr, pStream->GetStreamType(), Filling_UL)
             : GetDviStream()->GetDvBrdExt()->NoTxDvBrd(ZEP_REPORTED_FUNCTION);
}
