// Exported SDI calls that are not properties: VBI capture lines and VBI
// lines of slots, CRC line errors, SDI capabilities of boards and streams,
// and the geometry and buffer size of an SDI standard.

#include "core/Api/ApiFrame.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoGeometry.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/BrdSdiStream.h"
#include "core/Sdi/SdiBrdExt.h"

#include <cstddef>

// The public capture-line record is the board contract's, field for field.
static_assert(sizeof(ZEP_VBILINE) == sizeof(SDI_VBILINE) && offsetof(ZEP_VBILINE, Flag1_UL) == offsetof(SDI_VBILINE, Flag1_UL),
              "VBI line record");

namespace {

// The wording depends on the helper that rejects the handle: the "received" texts belong to the
// calls that go through the board's SDI extension, the plain ones to the calls on a slot or stream
// itself.
const char INVALID_SLOT[] = "Invalid Slot handle";
const char INVALID_STREAM[] = "Invalid stream handle";
const char INVALID_RECEIVED_STREAM[] = "Invalid received stream handle";
const char INVALID_RECEIVED_BOARD[] = "Invalid received board handle";

// The SDI calls of the slot behind a handle, or null.
ISdiSlot *GetSdiSlot(void *SlotHandle) {
  // The handle is validated as the concrete slot class and handed out as its ISdiSlot interface.
  // The conversion on return keeps null as null, so the caller's test still works.
  CBrdSdiSlot *pSlot = CBrdSdiSlot::ValidateHandle(SlotHandle);
  if (!pSlot)
    ZEP_ERROR("%s", INVALID_SLOT);
  return pSlot;
}

// Runs Operation on the slot, or returns ZEPERR_INVALIDHANDLE without running it. The exported
// slot calls thus hold only the one interface call they make, and that call's result goes back
// unchanged.
template <typename Op> uint32_t OnSdiSlot(void *SlotHandle, Op Operation) {
  ISdiSlot *pSlot = GetSdiSlot(SlotHandle);
  return pSlot ? Operation(*pSlot) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
}

// A stream of the SDI family (the checks of the capability calls), with
// the message of the call.
template <typename Op> uint32_t OnSdiStream(void *StreamHandle, const char *pMessage_c, Op Operation) {
  // Two checks in order: the handle must be a stream, then one of the SDI class. The second is not
  // tried when the first fails.
  CBrdSdiStream *pStream = CStream::ValidateHandle(StreamHandle) ? CBrdSdiStream::ValidateHandle(StreamHandle) : nullptr;
  if (!pStream) {
    ZEP_ERROR("%s", pMessage_c);
    return ZEPERR_INVALIDHANDLE;
  }
  return Operation(*pStream);
}

// The capture-line calls of a stream that has them.
template <typename Op> uint32_t OnCaptureLinesStream(void *StreamHandle, Op Operation) {
  // The handle is checked as a general stream first, and the cast then asks the object at run time
  // whether it also offers ISdiStream. A valid stream without that interface ends in the same
  // ZEPERR_INVALIDHANDLE as a bad handle.
  CStream *pStream = CStream::ValidateHandle(StreamHandle);
  ISdiStream *pSdi = pStream ? dynamic_cast<ISdiStream *>(pStream) : nullptr;
  if (!pSdi) {
    ZEP_ERROR("%s", INVALID_STREAM);
    return ZEPERR_INVALIDHANDLE;
  }
  // Both references are the same object seen through two types. ZEP_VbiSetCaptureLinesEx needs the
  // CStream side for its stream type.
  return Operation(*pStream, *pSdi);
}

// The SDI extension of a stream's board, reached as the extension
// libraries reach it.
template <typename Op> uint32_t OnStreamSdiExt(void *StreamHandle, Op Operation) {
  // The stream must pass its own check before its board is asked for, so ZEPI_GetBoardHandle is
  // not called with a rejected handle. A stream whose board has no valid SDI extension is reported
  // as an invalid stream.
  CStream *pStream = CStream::ValidateHandle(StreamHandle);
  CSdiBrdExt *pExt = pStream ? CSdiBrdExt::ValidateHandle(ZEPI_GetBoardHandle(StreamHandle)) : nullptr;
  if (!pExt) {
    ZEP_ERROR("%s", INVALID_RECEIVED_STREAM);
    return ZEPERR_INVALIDHANDLE;
  }
  // The stream type goes along because the extension answers for a board and has to be told which
  // stream is meant.
  return Operation(*pExt, pStream->GetStreamType());
}

// The board form of OnStreamSdiExt. There is no stream to read a type from, so the calls using it
// pass on the StreamType their caller gave.
template <typename Op> uint32_t OnBoardSdiExt(void *BoardHandle, Op Operation) {
  CSdiBrdExt *pExt = CSdiBrdExt::ValidateHandle(BoardHandle);
  if (!pExt) {
    ZEP_ERROR("%s", INVALID_RECEIVED_BOARD);
    return ZEPERR_INVALIDHANDLE;
  }
  return Operation(*pExt);
}

// Only the type of the pointer changes, nothing is copied, and null stays null. This is valid only
// while both records have one layout. The assertion above compares their size and the offset of
// Flag1_UL, so a field changed in one record must be changed in the other by hand too.
SDI_VBILINE *BoardLines(ZEP_VBILINE *pLines_X) { return reinterpret_cast<SDI_VBILINE *>(pLines_X); }

} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_SlotGetNbCrcLineErrors(void *SlotHandle, uint32_t *pNbErrors) {
  // The handle is the only thing checked at this level; pNbErrors goes to the slot as received,
  // and the slot's result is returned.
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotGetNbCrcLineErrors, Result_UL, (SlotHandle, pNbErrors), ())
  Result_UL = OnSdiSlot(SlotHandle, [&](ISdiSlot &S) { return S.GetSlotNbCrcLineErrors(pNbErrors); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Sets the capture lines of channel 0. ZEP_VbiSetCaptureLines2 does the same for channel 1, and
// the Ex form takes the channel as an argument.
uint32_t ZEP_VbiSetCaptureLines(void *StreamHandle, ZEP_VBILINE *pCaptureLines) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_VbiSetCaptureLines, Result_UL, (StreamHandle), ())
  Result_UL = OnCaptureLinesStream(
      StreamHandle, [&](CStream &, ISdiStream &S) { return S.VbiSetCaptureLines(BoardLines(pCaptureLines), 0); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_VbiSetCaptureLines2(void *StreamHandle, ZEP_VBILINE *pCaptureLines) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_VbiSetCaptureLines2, Result_UL, (StreamHandle, pCaptureLines), ())
  Result_UL = OnCaptureLinesStream(
      StreamHandle, [&](CStream &, ISdiStream &S) { return S.VbiSetCaptureLines(BoardLines(pCaptureLines), 1); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// A ChannelIndex other than -1 goes to the stream as given. With -1 the same lines are set on one,
// two or four channels, according to the number of physical links the stream uses.
uint32_t ZEP_VbiSetCaptureLinesEx(void *StreamHandle, ZEP_VBILINE *pCaptureLines, int32_t ChannelIndex) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_VbiSetCaptureLinesEx, Result_UL, (StreamHandle, pCaptureLines, ChannelIndex), ())
  Result_UL = OnCaptureLinesStream(StreamHandle, [&](CStream &Stream, ISdiStream &S) {
    if (ChannelIndex != -1)
      return S.VbiSetCaptureLines(BoardLines(pCaptureLines), ChannelIndex);
    uint32_t Interface_UL = ZEP_INTERFACE_HD_292_1;
    // A failed read sets the default again, so the link count does not depend on what the failed
    // call may have left in the variable.
    if (ZEP_GetStreamProperty(StreamHandle, ZEP_SDI_SP_INTERFACE, &Interface_UL) != ZEPERR_NOERROR)
      Interface_UL = ZEP_INTERFACE_HD_292_1;
    // The count depends on both the stream type and the interface, which is why the interface had
    // to be read first.
    const uint32_t Links_UL = GetNbPhysicalLink(Stream.GetStreamType(), Interface_UL);
    // Channels in the order they are set; each list ends with channel 0. The arrays are static, so
    // the pointer chosen below refers to storage that outlives the statement.
    static constexpr int FOUR[] = {2, 3, 1, 0}, TWO[] = {1, 0}, ONE[] = {0};
    // This choice and the count on the next line must use the same limits, or the loop would run
    // past the chosen array. Four links set channels 2, 3, 1, 0. Three count as two and set 1, 0.
    // A count of 0 or 1 sets channel 0 only, and more than four still sets four.
    const int *pFirst_i = Links_UL >= 4 ? FOUR : (Links_UL >= 2 ? TWO : ONE);
    const size_t Count_sz = Links_UL >= 4 ? 4 : (Links_UL >= 2 ? 2 : 1);
    uint32_t Error_UL = ZEPERR_NOERROR;
    // Stops at the first channel that fails and returns its error. Channels set before it are not
    // set back.
    for (size_t i = 0; i < Count_sz && Error_UL == ZEPERR_NOERROR; i++)
      Error_UL = S.VbiSetCaptureLines(BoardLines(pCaptureLines), pFirst_i[i]);
    // The lambda's return statements must agree on one type, so VbiSetCaptureLines has to return
    // uint32_t like this variable.
    return Error_UL;
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// The line address and size come back through ppLineBuffer and pBufferSize, which are also the
// values listed for the exit record.
uint32_t ZEP_SlotVbiGetLine(void *SlotHandle, int32_t LineNumber, ZEP_SAMPLETYPE VbiStream, uint8_t **ppLineBuffer,
                            uint32_t *pBufferSize) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotVbiGetLine, Result_UL, (SlotHandle, LineNumber, VbiStream, ppLineBuffer, pBufferSize),
                      (ppLineBuffer, pBufferSize))
  // The slot checks the line, then the two out pointers.
  Result_UL = OnSdiSlot(SlotHandle,
                        [&](ISdiSlot &S) { return S.SlotVbiGetLine(LineNumber, VbiStream, ppLineBuffer, pBufferSize); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Here the buffer is input, passed by pointer and size, so nothing is listed for the exit record.
uint32_t ZEP_SlotVbiInsertLine(void *SlotHandle, int32_t LineNumber, ZEP_SAMPLETYPE VbiStream, uint8_t *pLineBuffer,
                               uint32_t BufferSize) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotVbiInsertLine, Result_UL, (SlotHandle, LineNumber, VbiStream, pLineBuffer, BufferSize),
                      ())
  Result_UL = OnSdiSlot(SlotHandle,
                        [&](ISdiSlot &S) { return S.SlotVbiInsertLine(LineNumber, VbiStream, pLineBuffer, BufferSize); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Names the line by the same number and sample type pair as the get and insert calls.
uint32_t ZEP_SlotVbiRemoveLine(void *SlotHandle, int32_t LineNumber, ZEP_SAMPLETYPE VbiStream) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotVbiRemoveLine, Result_UL, (SlotHandle, LineNumber, VbiStream), ())
  Result_UL = OnSdiSlot(SlotHandle, [&](ISdiSlot &S) { return S.SlotVbiRemoveLine(LineNumber, VbiStream); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetBoardCapSDIInterface(void *BoardHandle, ZEP_STREAMTYPE StreamType, ZEP_INTERFACE Interface,
                                     int32_t *pIsCapable) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetBoardCapSDIInterface, Result_UL, (BoardHandle, StreamType, Interface, pIsCapable),
                      (pIsCapable))
  Result_UL = OnBoardSdiExt(BoardHandle, [&](CSdiBrdExt &E) {
    // The extension takes the interface first and the stream type second, the reverse of the
    // public call. After the casts both are uint32_t, so the compiler would not notice a swap.
    return E.GetBoardCapInterface(static_cast<uint32_t>(Interface), static_cast<uint32_t>(StreamType), pIsCapable);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Asks the same question as ZEP_GetBoardCapSDIInterface, but takes board and stream type from the
// stream, so the caller cannot pass a type that does not match it.
uint32_t ZEP_GetStreamCapSDIInterface(void *StreamHandle, ZEP_INTERFACE Interface, int32_t *pIsCapable) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetStreamCapSDIInterface, Result_UL, (StreamHandle, Interface, pIsCapable), (pIsCapable))
  Result_UL = OnStreamSdiExt(StreamHandle, [&](CSdiBrdExt &E, uint32_t Type_UL) {
    return E.GetBoardCapInterface(static_cast<uint32_t>(Interface), Type_UL, pIsCapable);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetBoardCapSDIVideoStandard(void *BoardHandle, ZEP_STREAMTYPE StreamType, ZEP_VIDEOSTANDARD VideoStandard,
                                         int32_t *pIsCapable) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetBoardCapSDIVideoStandard, Result_UL, (BoardHandle, StreamType, VideoStandard, pIsCapable),
                      (pIsCapable))
  Result_UL = OnBoardSdiExt(BoardHandle, [&](CSdiBrdExt &E) {
    // Same argument order as for the interface: the value asked about first, then the stream type.
    return E.GetBoardCapVideoStandard(static_cast<uint32_t>(VideoStandard), static_cast<uint32_t>(StreamType),
                                      pIsCapable);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetStreamCapSDIVideoStandard(void *StreamHandle, ZEP_VIDEOSTANDARD VideoStandard, int32_t *pIsCapable) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetStreamCapSDIVideoStandard, Result_UL, (StreamHandle, VideoStandard, pIsCapable),
                      (pIsCapable))
  Result_UL = OnStreamSdiExt(StreamHandle, [&](CSdiBrdExt &E, uint32_t Type_UL) {
    // Type_UL is the stream's own type, supplied by OnStreamSdiExt.
    return E.GetBoardCapVideoStandard(static_cast<uint32_t>(VideoStandard), Type_UL, pIsCapable);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Buffer types are answered by the stream object and not by the board's extension, so the handle
// has to pass the SDI stream check of OnSdiStream.
uint32_t ZEP_GetStreamCapSDIBufferType(void *StreamHandle, ZEP_SDI_BUFFERTYPE BufferType, int32_t *pIsCapable) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetStreamCapSDIBufferType, Result_UL, (StreamHandle, BufferType, pIsCapable), (pIsCapable))
  Result_UL = OnSdiStream(StreamHandle, INVALID_STREAM, [&](CBrdSdiStream &S) {
    return S.GetStreamCapBufferTypeSupport(static_cast<uint32_t>(BufferType), pIsCapable);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Goes the same way as the buffer type call; the sample type is converted to a plain number for
// the stream.
uint32_t ZEP_GetStreamCapANCSampleType(void *StreamHandle, ZEP_SAMPLETYPE SampleType, int32_t *pIsCapable) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetStreamCapANCSampleType, Result_UL, (StreamHandle, SampleType, pIsCapable), (pIsCapable))
  Result_UL = OnSdiStream(StreamHandle, INVALID_STREAM, [&](CBrdSdiStream &S) {
    return S.GetStreamCapSampleTypeSupport(static_cast<uint32_t>(SampleType), pIsCapable);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Works from the standard alone and needs no board or stream. Each output pointer is optional, and
// a null one is skipped, so a caller may ask for the width only.
uint32_t ZEP_GetVideoCharacteristics(ZEP_VIDEOSTANDARD VideoStandard, uint32_t *pWidth, uint32_t *pHeight,
                                     int32_t *pInterlaced, uint32_t *pFrameRate) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetVideoCharacteristics, Result_UL, (VideoStandard, pWidth, pHeight, pInterlaced, pFrameRate),
                      (pWidth, pHeight, pInterlaced, pFrameRate))
  const uint32_t Std_UL = static_cast<uint32_t>(VideoStandard);
  // The value is already unsigned here, so a negative one has become very large and this single
  // comparison covers both ends of the range.
  if (Std_UL >= NB_ZEP_VIDEOSTANDARDS) {
    // No row to read: nothing is written.
    ZEP_ERROR("Invalid video standard value (%08xh)", Std_UL);
    Result_UL = ZEPERR_BADARG;
  } else {
    // Must stay behind the range check, since the row is read without a further test.
    const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = GetVideoStdCharacteristic(Std_UL, 0, 0);
    // A merged 4K standard is twice its row in each direction: a row of 1920 by 1080 is reported
    // as 3840 by 2160. Other standards keep the row's figures, and the frame rate is not scaled in
    // either case.
    const uint32_t Factor_UL = IsVideoStd4kMerged(Std_UL) ? 2 : 1;
    if (pWidth)
      *pWidth = pRow_X->ActiveSamples * Factor_UL;
    if (pHeight)
      *pHeight = pRow_X->ActiveLines * Factor_UL;
    // The row stores progressive and the caller asks for interlaced, so the flag is inverted.
    if (pInterlaced)
      *pInterlaced = pRow_X->Progressive_B ? 0 : 1;
    if (pFrameRate)
      *pFrameRate = pRow_X->FrameRate_UL;
    Result_UL = ZEPERR_NOERROR;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Computes the buffer size in stages: the video size for the packing, times four for a merged 4K
// interface, then a correction for the processing mode. The order matters, because the ancillary
// part is added after the multiplication and is therefore counted once.
uint32_t ZEP_GetSdiBufferSize(ZEP_VIDEOSTANDARD VideoStandard, ZEP_BUFFERPACKING Packing, ZEP_INTERFACE Interface,
                              ZEP_SDI_STREAMPROCMODE ProcMode, uint32_t *pSize) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetSdiBufferSize, Result_UL, (VideoStandard, Packing, Interface, ProcMode, pSize), (pSize))
  if (!pSize) {
    // A null pSize is refused without an error line, unlike the other refusals here.
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    const uint32_t Std_UL = static_cast<uint32_t>(VideoStandard);
    const uint32_t Mode_UL = static_cast<uint32_t>(ProcMode);
    // Stays 0 for a mode outside the range tested below. The call still answers ZEPERR_NOERROR
    // then, so a caller has to look at the size too.
    uint32_t Size_UL = 0;
    // Relies on the mode values being consecutive from RAW to DISJOINED_THUMBNAIL; a mode added
    // outside these ends would give size 0.
    if (Mode_UL >= ZEP_SDI_STPROC_RAW && Mode_UL <= ZEP_SDI_STPROC_DISJOINED_THUMBNAIL) {
      const int Raw_B = Mode_UL == ZEP_SDI_STPROC_RAW ? 1 : 0;
      // Raw and processed video can differ in size, so the mode is passed on as a flag. Packing is
      // passed in both cases.
      Size_UL = GetVideoSize(Raw_B, Std_UL, static_cast<uint32_t>(Packing), 1, 0);
      // Four times the area matches the doubled width and height in ZEP_GetVideoCharacteristics,
      // but here the interface decides and not the standard.
      if (Is4kMergedInterface(static_cast<uint32_t>(Interface)))
        Size_UL *= 4;
      // Take a video size of 1000000 on a merged interface and an ancillary size of 50000. The
      // product is 4000000; joined gives 4050000, ancillary only gives 50000 in place of the
      // video, and thumbnail gives 250000. Raw and the other modes in the range keep 4000000.
      if (Mode_UL == ZEP_SDI_STPROC_JOINED)
        Size_UL += GetAncSize(Std_UL);
      else if (Mode_UL == ZEP_SDI_STPROC_DISJOINED_ANC)
        Size_UL = GetAncSize(Std_UL);
      else if (Mode_UL == ZEP_SDI_STPROC_DISJOINED_THUMBNAIL)
        Size_UL /= 16;
    }
    *pSize = Size_UL;
    Result_UL = ZEPERR_NOERROR;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

ZEP_EXTERN_C_END
