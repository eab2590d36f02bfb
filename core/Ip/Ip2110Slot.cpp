// The ST 2110 slot: the board's buffers with the transmit audio size rule,
// sub-frames and the ancillary line window, and the ancillary part (checks,
// parsing, reset); the transmit stream's push of ancillary playlists.

#include "core/Board/Board.h"
#include "core/BrdExt/StreamingBrdExtSharedInfo.h"
#include "core/Ip/Ip2110BrdExt.h"
#include "core/Ip/Ip2110Stream.h"
#include "core/Ip/IIpBrd.h"
#include "core/Ip/IpConverters.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiAncParity.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "ZephrinHD_Enums.h"

#include <algorithm>
#include <vector>

using IpConverters_NS::IP_AncBufferType;
using IpConverters_NS::IP_GetSampleRate;
using IpConverters_NS::ZEP2IP_AudioFormat;
using IpConverters_NS::ZEP2IP_AudioSamplingRate;
using IpConverters_NS::ZEP2IP_VideoStd;

namespace {
// Both constants hold the same bits but mark different things: a buffer type that has no data type
// in the queue, and a stream type that has no transmit channel. Since NO_DATA_TYPE is the largest
// 32-bit value, it also fails the upper-bound tests made before a data type is used as an index.
constexpr uint32_t NO_DATA_TYPE = 0xFFFFFFFF, NO_CHANNEL = 0xFFFFFFFF;
constexpr uint32_t SD_SAMPLE_RATE_HZ = 13500000;
constexpr uint32_t LINES_2160 = 2160;
} // namespace

CIp2110Slot::CIp2110Slot(CIp2110Stream *pStream, uint32_t Index_UL) : CBrdSlot(pStream, Index_UL), mAnc_X(*this) {
  SetSignature(Trelvane::Api::HANDLE_TAG_IP2110_SLOT);
}

CIp2110Slot::~CIp2110Slot() = default;

// The cast yields null when the board does not implement the IP interface, so null stands both for
// a slot without an ST 2110 stream and for a board of another kind.
IIpBrd *CIp2110Slot::GetIpBrd() const {
  CIp2110Stream *pStream = GetIp2110Stream();
  return pStream ? dynamic_cast<IIpBrd *>(pStream->GetBoard()) : nullptr;
}

IIp2110Brd *CIp2110Slot::GetIp2110Brd() const {
  CIp2110Stream *pStream = GetIp2110Stream();
  return pStream ? pStream->GetIp2110Brd() : nullptr;
}

// The extension's standard for this stream type is translated to the IP enumeration, and a
// negative translation means there is no row. Callers must cope with null: the audio limit then
// counts no samples, the line window stays empty and the ancillary check refuses the line.
const IP_2110_20_VIDEOSTD_CHARACTERISTICS *CIp2110Slot::GetStdRow() const {
  CIp2110Stream *pStream = GetIp2110Stream();
  if (pStream == nullptr)
    return nullptr;
  const int32_t Std_i = ZEP2IP_VideoStd(pStream->GetIp2110BrdExt()->GetVidStd(pStream->GetStreamType()));
  return Std_i < 0 ? nullptr : IP_GetVidStdCharacteristics(static_cast<IP_2110_20_VIDEOSTD>(Std_i));
}

// The board fills in the buffer and size first; what follows depends on the type. Transmit audio
// gets its size checked and replaced, ancillary types are handed to the ancillary part, and the
// remaining cases keep the board's answer as it is.
uint32_t CIp2110Slot::GetSlotBuffer(uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL) {
  ZEP_OPERATION;
  CIp2110Stream *pStream = GetIp2110Stream();
  if (ppBuffer == nullptr || pSize_UL == nullptr) {
    ZEP_ERROR_AS("Ip2110Slot", "Invalid pointer");
    return ZEPERR_INVALIDPOINTER;
  }
  if (BufferType_UL >= CIp2110Stream::NB_BUFFER_TYPES) {
    ZEP_ERROR_AS("Ip2110Slot", "Invalid buffer type (%08xh)", BufferType_UL);
    return ZEPERR_BADARG;
  }
  IIp2110Brd *pBrd = GetIp2110Brd();
  // GetIp2110Brd gives null when the slot has no stream, so this test also guards the uses of
  // pStream below and must stay ahead of them.
  if (pBrd == nullptr)
    return ZEPERR_NOTSUPPORTED;
  CIp2110BrdExt *pExt = pStream->GetIp2110BrdExt();
  const uint32_t t = pStream->GetStreamType();
  const uint32_t Std_UL = pExt->GetVidStd(t);
  // The size is both input and output. The caller's request has to be saved here because the board
  // call receives the same pointer and may overwrite it.
  const uint32_t Wanted_UL = *pSize_UL;
  uint32_t Error_UL = pBrd->IP_2110_GetSlotBuffer(this, BufferType_UL, ppBuffer, pSize_UL);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  const bool Tx_B = pStream->GetBoard()->GetTxIdxEx(t) != NO_CHANNEL;
  if (Tx_B && BufferType_UL == ZEP_ST2110_BT_AUDIO) {
    const IP_2110_20_VIDEOSTD_CHARACTERISTICS *pRow_X = GetStdRow();
    const uint32_t Rate_UL = pRow_X ? pRow_X->FrameRate : 0;
    const uint32_t Hz_UL = IP_AudioSamplingRateEnumToValue(
        static_cast<IP_2110_30_AUDIO_SAMPLING_RATE>(ZEP2IP_AudioSamplingRate(pExt->GetAudioSampling(t))));
    const uint32_t Bytes_UL =
        IP_AudioFormatEnumToValue(static_cast<IP_2110_30_AUDIO_FORMAT>(ZEP2IP_AudioFormat(pExt->GetAudioFormat(t))));
    // The division comes first, so whole samples per frame are counted. For instance 48000 Hz at a
    // frame rate of 25 gives 1920 samples; with 3 bytes a sample and 2 channels that is 3 * 2 *
    // 1920 = 11520, to which the depth is added.
    const uint32_t Depth_UL = pExt->GetIpStreamBrdManager()->GetIpBrd()->IP_GetAudioOnBoardSampleBufferDepth();
    // A standard without a frame rate carries no frame of samples.
    const uint32_t Max_UL = Bytes_UL * pExt->GetAudioNbChannels(t) * (Rate_UL ? Hz_UL / Rate_UL : 0) + Depth_UL;
    // A request equal to the limit passes. A larger one fails, but the limit is returned through
    // the size pointer so that the caller can ask again with a size that fits.
    if (Wanted_UL > Max_UL) {
      ZEP_ERROR_AS("Ip2110Slot", "Invalid buffer size (%08xh > %08xh)", Wanted_UL, Max_UL);
      *pSize_UL = Max_UL;
      return ZEPERR_BADARG;
    }
    *pSize_UL = Wanted_UL;
    // The accepted size is recorded with the board for this slot's buffer before the transmit
    // buffer information is updated from it below.
    if ((Error_UL = pBrd->IP_2110_SetAudioBufferSize(&GetBufferInfo(), t, Wanted_UL)) != ZEPERR_NOERROR)
      return Error_UL;
    uint32_t DataType_UL = NO_DATA_TYPE;
    if ((Error_UL = GetBufferQueueDataType(BufferType_UL, &DataType_UL)) != ZEPERR_NOERROR)
      return Error_UL;
    if (const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X = pStream->GetBufQParam()) {
      // The stream's queue parameters are copied so that the wanted size changes one entry for
      // this slot's update only; the stream's own parameters keep their sizes. The range test
      // protects the array from NO_DATA_TYPE.
      SkelDrvProtocol_NS::BUFFERQUEUE_PARAM Param_X = *pParam_X;
      if (DataType_UL < SkelDrvProtocol_NS::BUFQ_DATA_TYPE_COUNT)
        Param_X.pBufferSize_UL[DataType_UL] = Wanted_UL;
      pStream->GetBoard()->UpdateTxBufferInfo(&GetBufferInfo(), &Param_X, pExt->GetLowLatencyMode(t),
                                              CDmaSlot::GetSlotSubframeIndex());
    }
    return ZEPERR_NOERROR;
  }
  if (IP_AncBufferType(BufferType_UL)) {
    uint32_t DataType_UL = NO_DATA_TYPE;
    GetBufferQueueDataType(BufferType_UL, &DataType_UL);
    // An unmapped data type or a missing DMA buffer is passed on as a size of 0 instead of being
    // dereferenced. Tx_B is inverted in the call, so the ancillary part receives 1 for a stream
    // without a transmit channel.
    IDMABuffer *pBuffer_X = DataType_UL < NB_DATA_TYPES ? GetDMABufferByDataType(DataType_UL) : nullptr;
    return mAnc_X.GetSlotBuffer(ppBuffer, pSize_UL, Tx_B ? 0 : 1, BufferType_UL, Std_UL,
                                pBuffer_X ? pBuffer_X->GetSize() : 0);
  }
  return ZEPERR_NOERROR;
}

// The index comes from the base slot and the count from the extension's settings for the stream
// type. The base call must be qualified, because this two-argument method hides the base one of
// the same name that takes no arguments.
uint32_t CIp2110Slot::GetSlotSubframeIndex(uint32_t *pIndex_UL, uint32_t *pCount_UL) {
  ZEP_OPERATION;
  CIp2110Stream *pStream = GetIp2110Stream();
  uint32_t Error_UL = CheckSubframeQuery(pIndex_UL, pCount_UL);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  *pIndex_UL = CDmaSlot::GetSlotSubframeIndex();
  *pCount_UL = pStream->GetIp2110BrdExt()->MaxNumberOfSubFrame(pStream->GetStreamType(), 0);
  return ZEPERR_NOERROR;
}

uint32_t CIp2110Slot::GetSlotANCLineInterval(uint32_t *pFirst_UL, uint32_t *pLast_UL) {
  ZEP_OPERATION;
  if (pFirst_UL == nullptr || pLast_UL == nullptr) {
    ZEP_ERROR_AS("Ip2110Slot", "Invalid pointer");
    return ZEPERR_INVALIDPOINTER;
  }
  uint32_t Low_UL = 0, High_UL = 0;
  if (const IP_2110_20_VIDEOSTD_CHARACTERISTICS *pRow_X = GetStdRow())
    ComputeHighAndLowBornForAnc(pRow_X->ActiveLines, pRow_X->TotalLines, static_cast<int>(pRow_X->Progressive_B), 0,
                                CDmaSlot::GetSlotSubframeIndex(), 0, &Low_UL, &High_UL);
  *pFirst_UL = Low_UL != High_UL ? Low_UL + 1 : Low_UL;
  *pLast_UL = High_UL;
  return ZEPERR_NOERROR;
}

// The base reset runs first, and its failure, or a stream without ancillary data, ends the work
// there. Otherwise the ancillary part is reset with the stream's running state and then the
// blanking data is cleared.
uint32_t CIp2110Slot::ResetSlot(uint32_t Subframe_UL) {
  uint32_t Error_UL = CBrdSlot::ResetSlot(Subframe_UL);
  if (Error_UL != ZEPERR_NOERROR || !IsAncMode())
    return Error_UL;
  CIp2110Stream *pStream = GetIp2110Stream();
  mAnc_X.ResetSlot(pStream->GetStreamType(), pStream->GetStreamState() == STREAM_STATE_STARTED ? 1 : 0);
  // The blanking data is laid out as the SDI picture of the same geometry.
  int32_t Standard_i = -1;
  if (const IP_2110_20_VIDEOSTD_CHARACTERISTICS *pRow_X = GetStdRow()) {
    // A 2160-line picture is looked up at half its width and height, so 3840 x 2160 is treated as
    // 1920 x 1080 at the same frame rate. Other heights are looked up unchanged.
    const uint32_t Half_UL = pRow_X->ActiveLines == LINES_2160 ? 2 : 1;
    const SDI_VIDEOSTD Sdi_E =
        SDI_GetStdFromCharacteristics(pRow_X->ActiveSamples / Half_UL, pRow_X->ActiveLines / Half_UL,
                                      static_cast<int>(pRow_X->Progressive_B), pRow_X->FrameRate,
                                      static_cast<int>(pRow_X->Clock1001_B), 0);
    int32_t Divisor_i = 0;
    // A negative lookup result must not be converted. Standard_i then stays at -1, as it does
    // without a row, and Clear is still called with that value and decides the result.
    if (static_cast<int32_t>(Sdi_E) >= 0)
      Standard_i = SDI2ZEP_VideoStd(Sdi_E, &Divisor_i);
  }
  std::vector<ZEP_SAMPLETYPE> Types;
  // Clear takes a list of sample types, and the whole enumeration is passed so that no type keeps
  // data from the slot's previous use.
  for (uint32_t Sample_UL = 0; Sample_UL < NB_ZEP_SAMPLETYPES; Sample_UL++)
    Types.push_back(static_cast<ZEP_SAMPLETYPE>(Sample_UL));
  return mAnc_X.GetBlankingData().Clear(static_cast<ZEP_VIDEOSTANDARD>(Standard_i), 0, Types, 1);
}

uint32_t CIp2110Slot::GetSlotRtpTimestamp(uint32_t *pVideo_UL, uint32_t *pAudio_UL, uint32_t *pAnc_UL) {
  IIp2110Brd *pBrd = GetIp2110Brd();
  return pBrd ? pBrd->IP_2110_GetSlotTimestamp(this, pVideo_UL, pAudio_UL, pAnc_UL) : uint32_t(ZEPERR_NOTSUPPORTED);
}

// ---- Ancillary part ----------------------------------------------------------------------------

bool CIp2110Slot::IsAncMode() {
  CIp2110Stream *pStream = GetIp2110Stream();
  return pStream && IpConverters_NS::AncMode(pStream->GetProcMode());
}

// The sample type is both input and output: on standard definition it is rewritten to
// ZEP_SAMPLE_C, so callers must go on with the value returned. That rewrite comes before the line
// test, so it stands even when the line is refused.
uint32_t CIp2110Slot::AncCheck(int Line, ZEP_SAMPLETYPE *pSampleType) {
  ZEP_OPERATION;
  if (pSampleType == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (!IsAncMode()) {
    ZEP_ERROR_AS("Ip2110Slot", "This is not a ANC/VBI stream");
    return ZEPERR_INVALIDSTREAM;
  }
  const uint32_t Sample_UL = static_cast<uint32_t>(*pSampleType);
  if (Sample_UL >= NB_ZEP_SAMPLETYPES) {
    ZEP_ERROR_AS("Ip2110Slot", "Invalid sample type %d received", static_cast<int>(*pSampleType));
    return ZEPERR_BADARG;
  }
  // Types belonging to a second, third or fourth stream, or to level B, are refused here because
  // this slot's ancillary data comes from one link.
  if (NthStreamSampleType(2, Sample_UL) || NthStreamSampleType(3, Sample_UL) || NthStreamSampleType(4, Sample_UL) ||
      LevelBStreamSampleType(Sample_UL)) {
    ZEP_ERROR_AS("Ip2110Slot", "This ANC sample type is not available on a single-link stream");
    return ZEPERR_BADARG;
  }
  CIp2110Stream *pStream = GetIp2110Stream();
  // Standard definition carries a single ancillary stream.
  if (IP_GetSampleRate(pStream->GetIp2110BrdExt()->GetVidStd(pStream->GetStreamType())) == SD_SAMPLE_RATE_HZ)
    *pSampleType = ZEP_SAMPLE_C;
  const IP_2110_20_VIDEOSTD_CHARACTERISTICS *pRow_X = GetStdRow();
  // The null test must come first, as the row supplies the geometry. The line is judged against
  // the slot's current sub-frame, so the answer for one line can change as sub-frames advance.
  if (pRow_X == nullptr || !IsLineValidLowLatency(Line, pRow_X->ActiveLines, pRow_X->TotalLines,
                                                  static_cast<int>(pRow_X->Progressive_B), 0,
                                                  CDmaSlot::GetSlotSubframeIndex(), 0)) {
    ZEP_ERROR_AS("Ip2110Slot", "Invalid line number %d received", Line);
    return ZEPERR_BADARG;
  }
  return ZEPERR_NOERROR;
}

// A buffer type that is not ancillary, or has no data type in the queue, succeeds with a size of
// 0. Both pointers must be valid, since neither is tested here.
uint32_t CIp2110Slot::GetAncBufferSize(uint32_t BufferType_UL, uint32_t *pSize_UL, uint32_t *pDataType_UL) {
  uint32_t Result_UL = GetBufferQueueDataType(BufferType_UL, pDataType_UL);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  *pSize_UL = 0;
  if (IP_AncBufferType(BufferType_UL) && *pDataType_UL != NO_DATA_TYPE)
    GetDataType(*pDataType_UL, pSize_UL);
  return ZEPERR_NOERROR;
}

// The C buffer is checked before the Y buffer and the first failure is returned. A missing board
// is an error only when one of the two needs checking.
uint32_t CIp2110Slot::AncPlaylistBufferCheck() {
  IIp2110Brd *pBrd = GetIp2110Brd();
  for (uint32_t Type_UL : {uint32_t(ZEP_ST2110_BT_ANC_C), uint32_t(ZEP_ST2110_BT_ANC_Y)}) {
    if (!mAnc_X.BufferTypeCheckRequired(Type_UL))
      continue;
    const uint32_t Result_UL =
        pBrd ? pBrd->IP_2110_CheckANCPlaylistBuffer(this, Type_UL, 0, CDmaSlot::GetSlotSubframeIndex())
             : uint32_t(ZEPERR_NOTSUPPORTED);
    if (Result_UL != ZEPERR_NOERROR)
      return Result_UL;
  }
  return ZEPERR_NOERROR;
}

// Playlists already parsed are left alone, so repeated accesses do not ask the board again.
// Playlists supplied by the application must pass their check before the board parses them.
uint32_t CIp2110Slot::DemuxPlaylist() {
  if (mAnc_X.AncDemuxed())
    return ZEPERR_NOERROR;
  if (mAnc_X.IsAncPlaylistFromUser()) {
    const uint32_t Result_UL = AncPlaylistBufferCheck();
    if (Result_UL != ZEPERR_NOERROR)
      return Result_UL;
  }
  IIp2110Brd *pBrd = GetIp2110Brd();
  return pBrd ? pBrd->IP_2110_DemuxPlaylist(this) : uint32_t(ZEPERR_NOTSUPPORTED);
}

// ---- Stream: push of a transmit slot --------------------------------------------------------------

uint32_t CIp2110Stream::OnPush(CBrdSlot *pSlot) {
  // A null slot or one of another class gives null here and goes straight to the base push, as do
  // receive streams and streams without ancillary data.
  CIp2110Slot *pIpSlot = dynamic_cast<CIp2110Slot *>(pSlot);
  IIp2110Brd *pBrd = GetIp2110Brd();
  if (pIpSlot != nullptr && pBrd != nullptr && !IsRx() && IpConverters_NS::AncMode(GetProcMode())) {
    CAncBrdSlot &Anc_X = pIpSlot->GetAncBrdSlot();
    // Every step below stops the preparation at its first failure; the slot
    // is pushed in any case: without its ancillary data when the preparation
    // failed, and the unlock says so.
    auto Prepare = [&]() -> uint32_t {
      uint32_t Result_UL = ZEPERR_NOERROR;
      if (Anc_X.IsAncPlaylistFromUser() && (Result_UL = pIpSlot->AncPlaylistBufferCheck()) != ZEPERR_NOERROR)
        return Result_UL;
      // Nothing was parsed, so there are no packets to rebuild from and the existing playlists are
      // forwarded. This comes after the check above, which applies to application playlists in
      // either case.
      if (!Anc_X.AncDemuxed()) {
        pBrd->IP_2110_ForwardPlaylist(pIpSlot);
        return ZEPERR_NOERROR;
      }
      // Only the last line is used below; the first is fetched because the call requires both
      // pointers.
      uint32_t First_UL = 0, Last_UL = 0;
      if ((Result_UL = pIpSlot->GetSlotANCLineInterval(&First_UL, &Last_UL)) != ZEPERR_NOERROR)
        return Result_UL;
      for (uint32_t Type_UL = 0; Type_UL < NbOfBufferType(); Type_UL++) {
        if (!IP_AncBufferType(Type_UL))
          continue;
        uint32_t DataType_UL = NO_DATA_TYPE;
        if ((Result_UL = pIpSlot->GetBufferQueueDataType(Type_UL, &DataType_UL)) != ZEPERR_NOERROR)
          return Result_UL;
        // The limit must be set for each ancillary data type before the playlists are rebuilt, so
        // that it is in place when IP_2110_MuxPlaylist runs. Types absent from the queue have no
        // entry to set.
        if (DataType_UL != NO_DATA_TYPE)
          Anc_X.SetLastLineToProcess(DataType_UL, static_cast<uint16_t>(Last_UL));
      }
      return pBrd->IP_2110_MuxPlaylist(pIpSlot);
    };
    const uint32_t Prepared_UL = Prepare();
    // The forwarding step is passed as a callable, leaving SendWithoutAnc to run it at the point
    // where it is needed.
    if (Prepared_UL != ZEPERR_NOERROR)
      SendWithoutAnc(*pIpSlot, Prepared_UL, IP_AncBufferType, [&] { pBrd->IP_2110_ForwardPlaylist(pIpSlot); });
  }
  return CBrdStream::OnPush(pSlot);
}
