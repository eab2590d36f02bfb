// Ancillary-data access of a slot.

#include "core/Slot/AncBrdSlot.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"

#include <cstring>

namespace {
// Gives packet access to one slot's ancillary data, parsing its playlists into mBlankingData_X
// when a call needs them. A call that names a line takes the lock of lines, has the provider check
// line and sample type, parses unless mDemuxed_B is set, and then works on the store.
// SetProcessedInformation records progress per data type, and UpdateDemuxed compares it with the
// buffer sizes to decide whether parsing is over. ResetSlot starts a new use, and GetSlotBuffer
// clears mDemuxed_B so that the next access parses again.
const char NOT_ANC_STREAM[] = "This is not a ANC/VBI stream";
const char BAD_COUNT_POINTER[] = "Invalid pNbAncPackets pointer received";
} // namespace

CAncBrdSlot::CAncBrdSlot(IAncSlotProvider &Provider_X) : mProvider_X(Provider_X) {}

CAncBrdSlot::~CAncBrdSlot() = default;

void CAncBrdSlot::ResetSlot(uint32_t StreamType_UL, int Started_B) {
  mInserted_B = false;
  mFromUser_B = false;
  // The tables a use of the slot wrote are cleared; a slot whose playlists
  // nobody took or processed skips them.
  if (mProgressWritten_B) {
    mCheck_B.fill(false);
    mProcessedBytes_UL.fill(0);
    mProcessedLine_UW.fill(0);
    mLastLineToProcess_UW.fill(0);
    mProgressWritten_B = false;
  }
  // A receive-modify-transmit slot has nothing to parse before the start, so Started_B of 0 marks
  // it parsed. Other streams count as parsed when GetRxIdx gives -1, and their packet calls then
  // skip DemuxPlaylist until GetSlotBuffer clears the flag.
  if (IsSwModifyStream(StreamType_UL))
    mDemuxed_B = Started_B == 0;
  else
    mDemuxed_B = GetRxIdx(StreamType_UL) == -1;
}

void CAncBrdSlot::UpdateDemuxed() {
  if (mDemuxed_B)
    return;
  for (uint32_t Type_UL = 0; Type_UL < NB_BUFFER_TYPES; Type_UL++) {
    uint32_t Size_UL = 0, DataType_UL = 0;
    // A buffer whose size cannot be had leaves the flag clear, so the next access parses again
    // rather than missing its packets.
    if (mProvider_X.GetAncBufferSize(Type_UL, &Size_UL, &DataType_UL) != ZEPERR_NOERROR)
      return;
    // A buffer holds the flag back only when its data type is in range, it is not empty and fewer
    // bytes were processed than it holds: 4000 of 4096 keeps the slot unparsed, 4096 of 4096 lets
    // the loop go on.
    if (DataType_UL < NB_DATA_TYPES && Size_UL != 0 && mProcessedBytes_UL[DataType_UL] < Size_UL)
      return;
  }
  mDemuxed_B = true;
}

uint32_t CAncBrdSlot::GetBlankingData(IBlankingData **ppBlankingData) {
  ZEP_OPERATION;
  const auto Held = HoldLines();
  *ppBlankingData = nullptr;
  if (!mProvider_X.IsAncMode()) {
    ZEP_ERROR("%s", NOT_ANC_STREAM);
    return ZEPERR_INVALIDSTREAM;
  }
  uint32_t Result_UL = mProvider_X.DemuxPlaylist();
  if (Result_UL == ZEPERR_NOERROR)
    UpdateDemuxed();
  *ppBlankingData = &mBlankingData_X;
  // The caller can add packets straight to the store, past SlotAncInsertPacket, so the slot counts
  // as having insertions from here on, even when the parse failed.
  mInserted_B = true;
  return Result_UL;
}

uint32_t CAncBrdSlot::CheckAndDemux(int Line, ZEP_SAMPLETYPE *pSampleType) {
  const auto Held = HoldLines();
  return CheckAndDemuxHeld(Line, pSampleType);
}

uint32_t CAncBrdSlot::CheckAndDemuxHeld(int Line, ZEP_SAMPLETYPE *pSampleType) {
  uint32_t Result_UL = mProvider_X.AncCheck(Line, pSampleType);
  // Once parsed, the slot is not parsed again until its next reset or a
  // playlist buffer the application takes.
  if (Result_UL == ZEPERR_NOERROR && mDemuxed_B)
    return ZEPERR_NOERROR;
  if (Result_UL == ZEPERR_NOERROR)
    Result_UL = mProvider_X.DemuxPlaylist();
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  // A parse that succeeds need not have reached the end of the buffers; the flag then stays clear
  // and the next call parses again.
  UpdateDemuxed();
  return ZEPERR_NOERROR;
}

uint32_t CAncBrdSlot::SlotAncGetNbPackets(int Line, ZEP_SAMPLETYPE SampleType, int *pCount) {
  const auto Held = HoldLines();
  // The usual call, on a parsed slot: the check writes no line of its own
  // when it passes, and its failures name the check.
  if (__builtin_expect(mDemuxed_B && pCount != nullptr, 1)) {
    const uint32_t Result_UL = mProvider_X.AncCheck(Line, &SampleType);
    if (Result_UL != ZEPERR_NOERROR)
      return Result_UL;
    *pCount = 0;
    return mBlankingData_X.AncGetNbPackets(Line, SampleType, pCount);
  }
  return NbPacketsHeld(Line, SampleType, pCount);
}

uint32_t CAncBrdSlot::NbPacketsHeld(int Line, ZEP_SAMPLETYPE SampleType, int *pCount) {
  ZEP_REPORT_AS("SlotAncGetNbPackets");
  // The line and sample type first; a refused parse leaves the caller's
  // count as it was.
  uint32_t Result_UL = CheckAndDemuxHeld(Line, &SampleType);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  // Tested after the check and the parse, so a bad line is reported ahead of a null pointer.
  if (!pCount) {
    ZEP_ERROR("%s", BAD_COUNT_POINTER);
    return ZEPERR_INVALIDPOINTER;
  }
  *pCount = 0;
  return mBlankingData_X.AncGetNbPackets(Line, SampleType, pCount);
}

uint32_t CAncBrdSlot::SlotAncGetPacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, ZEP_ANCPACKET **ppPacket) {
  const auto Held = HoldLines();
  // As SlotAncGetNbPackets.
  if (__builtin_expect(mDemuxed_B && ppPacket != nullptr, 1)) {
    const uint32_t Result_UL = mProvider_X.AncCheck(Line, &SampleType);
    if (Result_UL != ZEPERR_NOERROR)
      return Result_UL;
    *ppPacket = nullptr;
    // The slot has one mReadCursor_X, handed to the store by whichever thread reads, so a read
    // needs the lock of lines as much as an insertion does.
    return mBlankingData_X.AncGetPacketAt(mReadCursor_X, Line, SampleType, Index, ppPacket);
  }
  return PacketHeld(Line, SampleType, Index, ppPacket);
}

uint32_t CAncBrdSlot::PacketHeld(int Line, ZEP_SAMPLETYPE SampleType, int Index, ZEP_ANCPACKET **ppPacket) {
  ZEP_REPORT_AS("SlotAncGetPacket");
  // The line and sample type first; a refused parse leaves the caller's
  // pointer as it was.
  uint32_t Result_UL = CheckAndDemuxHeld(Line, &SampleType);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  if (!ppPacket) {
    ZEP_ERROR("%s", BAD_COUNT_POINTER);
    return ZEPERR_INVALIDPOINTER;
  }
  *ppPacket = nullptr;
  return mBlankingData_X.AncGetPacketAt(mReadCursor_X, Line, SampleType, Index, ppPacket);
}

uint32_t CAncBrdSlot::SlotAncAllocatePacket(unsigned char DataCount, ZEP_ANCPACKET **ppPacket) {
  ZEP_OPERATION;
  const auto Held = HoldLines();
  // No line is named here, so there is nothing to check or parse; the stream mode is the only
  // condition tested before the store is asked.
  if (!mProvider_X.IsAncMode()) {
    ZEP_ERROR("%s", NOT_ANC_STREAM);
    return ZEPERR_INVALIDSTREAM;
  }
  // The store refuses a null pointer itself.
  return mBlankingData_X.AncAllocatePacketFromPool(DataCount, ppPacket, 0);
}

uint32_t CAncBrdSlot::SlotAncInsertPacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, ZEP_ANCPACKET *pPacket) {
  ZEP_OPERATION;
  const auto Held = HoldLines();
  uint32_t Result_UL = CheckAndDemuxHeld(Line, &SampleType);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  if (!pPacket) {
    ZEP_ERROR("%s", BAD_COUNT_POINTER);
    return ZEPERR_INVALIDPOINTER;
  }
  Result_UL = mBlankingData_X.AncInsertPacket(Line, SampleType, Index, pPacket);
  if (Result_UL == ZEPERR_NOERROR)
    mInserted_B = true;
  return Result_UL;
}

uint32_t CAncBrdSlot::SlotAncRemovePacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, int InHANC) {
  const auto Held = HoldLines();
  uint32_t Result_UL = CheckAndDemuxHeld(Line, &SampleType);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  return mBlankingData_X.AncRemovePacket(Line, SampleType, Index, InHANC, nullptr);
}

uint32_t CAncBrdSlot::SlotAncGetLastLineWithPackets(ZEP_SAMPLETYPE SampleType, int FirstLine, int *pLastLine) {
  ZEP_OPERATION;
  const auto Held = HoldLines();
  if (FirstLine == 0) {
    ZEP_ERROR("First line must be greater or equal to 1");
    return ZEPERR_BADARG;
  }
  if (!pLastLine) {
    ZEP_ERROR("%s", BAD_COUNT_POINTER);
    return ZEPERR_INVALIDPOINTER;
  }
  uint32_t Result_UL = CheckAndDemuxHeld(FirstLine, &SampleType);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  *pLastLine = FirstLine - 1;
  const int Lines_i = mBlankingData_X.GetTotalNumberOfLines();
  for (int Line_i = FirstLine; Line_i <= Lines_i; Line_i++) {
    int Count_i = 0;
    Result_UL = mBlankingData_X.AncGetNbPackets(Line_i, SampleType, &Count_i);
    if (Result_UL != ZEPERR_NOERROR)
      return Result_UL;
    if (Count_i > 0)
      *pLastLine = Line_i;
  }
  return ZEPERR_NOERROR;
}

void CAncBrdSlot::GetAlreadyProcessedInformation(uint32_t DataType_UL, uint32_t *pBytes_UL, uint16_t *pLine_UW) {
  // An out-of-range data type reads as zero progress, and either pointer may be null when the
  // caller wants only one value.
  bool Valid_B = DataType_UL < NB_DATA_TYPES;
  if (pBytes_UL)
    *pBytes_UL = Valid_B ? mProcessedBytes_UL[DataType_UL] : 0;
  if (pLine_UW)
    *pLine_UW = Valid_B ? mProcessedLine_UW[DataType_UL] : 0;
}

void CAncBrdSlot::SetProcessedInformation(uint32_t DataType_UL, uint32_t Bytes_UL, uint16_t Line_UW) {
  if (DataType_UL >= NB_DATA_TYPES)
    return;
  // Must be set with any write to the tables, or the next ResetSlot skips clearing them and old
  // progress passes into the next use.
  mProgressWritten_B = true;
  mProcessedBytes_UL[DataType_UL] = Bytes_UL;
  mProcessedLine_UW[DataType_UL] = Line_UW;
}

uint16_t CAncBrdSlot::GetLastLineToProcess(uint32_t DataType_UL) {
  return DataType_UL < NB_DATA_TYPES ? mLastLineToProcess_UW[DataType_UL] : 0;
}

void CAncBrdSlot::SetLastLineToProcess(uint32_t DataType_UL, uint16_t Line_UW) {
  if (DataType_UL >= NB_DATA_TYPES)
    return;
  mProgressWritten_B = true;
  mLastLineToProcess_UW[DataType_UL] = Line_UW;
}

uint32_t CAncBrdSlot::GetSlotBuffer(uint8_t **ppBuffer, uint32_t *pSize_UL, int Keep_B, uint32_t BufferType_UL,
                                    uint32_t Value_UL, uint32_t Capacity_UL) {
  ZEP_OPERATION;
  const auto Held = HoldLines();
  if (!ppBuffer || !*ppBuffer || !pSize_UL)
    return ZEPERR_INVALIDPOINTER;
  const uint32_t Offset_UL = *pSize_UL == 0 ? 4 : *pSize_UL;
  // The offset is compared first so that the unsigned subtraction cannot wrap. With size 0 and
  // capacity 12 the offset is 4 and 8 bytes remain, just enough for the trailer; capacity 11 is
  // refused.
  if (Offset_UL > Capacity_UL || Capacity_UL - Offset_UL < TRAILER_BYTES) {
    ZEP_ERROR("No room for the playlist trailer (size %u, buffer %u)", Offset_UL, Capacity_UL);
    return ZEPERR_BUFFERTOOSMALL;
  }
  // A kept entry (receive) leaves its first word as the board wrote it.
  const uint32_t Mark_UL = 0xFFFFFFFFu;
  if (!Keep_B)
    std::memcpy(*ppBuffer + Offset_UL, &Mark_UL, sizeof(Mark_UL));
  std::memcpy(*ppBuffer + Offset_UL + 4, &Value_UL, sizeof(Value_UL));
  *pSize_UL = Offset_UL + TRAILER_BYTES;
  if (BufferType_UL < NB_BUFFER_TYPES) {
    mProgressWritten_B = true;
    mCheck_B[BufferType_UL] = true;
  }
  // The taken buffer has to be parsed afresh, so the packet calls go through CheckAndDemuxHeld
  // until UpdateDemuxed sets the flag again.
  mDemuxed_B = false;
  mFromUser_B = true;
  return ZEPERR_NOERROR;
}
