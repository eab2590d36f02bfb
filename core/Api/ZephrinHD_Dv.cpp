// Exported HDMI, DisplayPort and DVI calls: a handle check, then the DV
// stream's, slot's or board extension's own operation.

#include "core/Api/ApiFrame.h"
#include "core/Board/Board.h"
#include "core/Dv/DvBrdExt.h"
#include "core/Dv/DvConversions.h"
#include "core/Dv/DvEdidPresets.h"
#include "core/Dv/DvSlot.h"
#include "core/Dv/DvStream.h"
#include "core/Sdi/ISdiBrd.h"
#include "core/Sdi/SdiBrdExt.h"
#include "Repository/Dbg/CallText.h"
#include "Repository/Video/StreamTypeHelpers.h"

#include <cstring>

namespace {

// Stands in for a stream type when the board handle fails or the channel is above 11. The legacy
// calls pass it on unchecked, so the verdict on it lies with the Ex call they forward to.
constexpr uint32_t NO_STREAM_TYPE = 2048;
// E-EDID data comes in whole blocks of 128 bytes, so ZEP_PresetEEDID takes only buffer sizes that
// are a multiple of this.
constexpr uint32_t EDID_BLOCK_BYTES = 128;
// The fixed audio format behind ZEP_GetHdmiBufferSize. Its caller cannot name a format, so the
// audio part of the size varies with the frame rate alone.
constexpr uint32_t HDMI_AUDIO_RATE = 192000, HDMI_AUDIO_CHANNELS = 8;

// Writes the error line itself but returns no code: a caller that gets null still has to turn it
// into ZEPERR_INVALIDHANDLE, as OnDvStream does.
CDvStream *CheckDvStream(void *Handle) {
  CDvStream *pStream = CDvStream::ValidateHandle(Handle);
  if (!pStream)
    ZEP_ERROR("Invalid stream handle");
  return pStream;
}
// Validates the handle on every call and runs Operation only with a live stream, so the lambdas
// below can take a reference and need no null test. The result of Operation becomes the result of
// the call unchanged.
template <class Op> uint32_t OnDvStream(void *Handle, Op Operation) {
  CDvStream *pStream = CheckDvStream(Handle);
  return pStream ? Operation(*pStream) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
}
// The DV extension of a board handle; Text is the error of a bad handle.
template <class Op> uint32_t OnDvBoard(void *Handle, Op Operation, const char *pText_c = "Invalid board handle") {
  CDvBrdExt *pExt = CDvBrdExt::ValidateHandle(Handle);
  if (!pExt) {
    // The text goes in as an argument and not as the format, so a percent sign in it would be
    // printed and not interpreted.
    ZEP_ERROR("%s", pText_c);
    return ZEPERR_INVALIDHANDLE;
  }
  return Operation(*pExt);
}

// A legacy channel index: TX k below the board's logical TX count, else RX k.
uint32_t LegacyChannelIndexToStreamType(void *BoardHandle, uint32_t Channel_UL) {
  // A failure here writes no error line. The handle is validated again in the Ex call that
  // receives the result, and the line comes from there.
  CBoard *pBoard = CBoard::ValidateHandle(BoardHandle);
  // Channels 0 to 11 are accepted. The bound also keeps the cast to int below free of overflow.
  if (pBoard == nullptr || Channel_UL > 11)
    return NO_STREAM_TYPE;
  const int Index_i = static_cast<int>(Channel_UL);
  // The index is not shifted by the TX count. On a board with 2 logical TX, channel 1 is TX 1 and
  // channel 5 is RX 5, not RX 3.
  return Channel_UL < pBoard->GetNbOfLogicalTx() ? GetTxStreamType(Index_i) : GetRxStreamType(Index_i);
}

// The E-EDID of the monitor on an SDI board's HDMI monitoring output, under
// the board lock.
uint32_t ReadSdiMonitorEEDID(CSdiBrdExt &Ext_X, uint32_t StreamType_UL, uint8_t *pBuffer_UB, uint32_t *pSize_UL) {
  // Both pointers are required and are tested before the stream type, so a call with both kinds of
  // mistake reports the pointer.
  if (pBuffer_UB == nullptr || pSize_UL == nullptr) {
    ZEP_ERROR("Invalid E-EDID buffer pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  const int Rx_i = GetRxIdx(StreamType_UL);
  // Either direction can name the monitoring output: an RX type with index 1 and a TX type with
  // index 1 both read output 1. RX is tried first, and -1 means the type is not an RX one.
  const int Output_i = Rx_i != -1 ? Rx_i : GetTxIdx(StreamType_UL);
  // A type that is neither RX nor TX leaves a negative index. It must stop here, because the cast
  // to uint32_t below would turn -1 into 4294967295.
  if (Output_i < 0) {
    ZEP_ERROR("Invalid stream type (%08xh)", StreamType_UL);
    return ZEPERR_BADARG;
  }
  return Ext_X.ReadEEDID(static_cast<uint32_t>(Output_i), pBuffer_UB, pSize_UL);
}

} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_PresetTimingStreamProperties(void *StreamHandle, ZEP_DV_STANDARD Standard_E, uint32_t Width,
                                          uint32_t Height, uint32_t RefreshRate, uint32_t Interlaced) {
  const uint32_t Standard = static_cast<uint32_t>(Standard_E);
  // Declared ahead of the frame because the frame macros take it and the return stands behind
  // them. ZEPERR_FATALERROR remains the answer wherever the body does not get as far as assigning
  // it.
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // The first list holds the arguments of the call. The second, empty here, holds only pointers
  // the call answers through, such as pSize in ZEP_ReadEEDIDEx. A new parameter has to be added to
  // these lists by hand.
  ZEP_API_FRAME_BEGIN(ZEP_PresetTimingStreamProperties, Result_UL,
                      (StreamHandle, Standard, Width, Height, RefreshRate, Interlaced), ())
  Result_UL = OnDvStream(StreamHandle, [&](CDvStream &S) {
    return S.PresetTimingStreamProperties(Standard, Width, Height, RefreshRate, Interlaced);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// The standard is not range-checked here, unlike in ZEP_GetHdmiVideoCharacteristics; the stream
// receives the value exactly as the caller passed it.
uint32_t ZEP_PresetHDMIStreamProperties(void *StreamHandle, ZEP_DV_HDMI_VIDEOSTANDARD HdmiVideoStandard_E) {
  const uint32_t HdmiVideoStandard = static_cast<uint32_t>(HdmiVideoStandard_E);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_PresetHDMIStreamProperties, Result_UL, (StreamHandle, HdmiVideoStandard), ())
  Result_UL = OnDvStream(StreamHandle, [&](CDvStream &S) { return S.PresetHDMIStreamProperties(HdmiVideoStandard); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Needs no board or stream: it copies a built-in preset into the caller's buffer and fills the
// rest with zeros. The buffer must hold the preset and be a whole number of blocks. For a 256-byte
// preset, 256 and 384 pass, 128 is too small and 300 fails because 300 % 128 is 44.
uint32_t ZEP_PresetEEDID(ZEP_DV_EEDID_PRESET Preset_E, uint8_t *pBuffer, uint32_t BufferSize) {
  const uint32_t Preset = static_cast<uint32_t>(Preset_E);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_PresetEEDID, Result_UL, (Preset, pBuffer, BufferSize), ())
  uint32_t Size_UL = 0;
  // The preset is looked up only when there is a buffer to fill. Without one, Size_UL stays 0 and
  // the pointer test below decides the result before any size is compared.
  const uint8_t *pPreset_UB = pBuffer ? DvConversions_NS::GetEdid(Preset, &Size_UL) : nullptr;
  if (pBuffer == nullptr) {
    ZEP_ERROR("Invalid E-EDID buffer pointer received");
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (BufferSize < Size_UL || BufferSize % EDID_BLOCK_BYTES != 0) {
    ZEP_ERROR("Invalid E-EDID buffer size received");
    Result_UL = ZEPERR_BADARG;
  } else {
    // With a size of 0 the preset pointer need not be valid, and memcpy demands valid pointers
    // even for zero bytes. The memset below then clears the whole buffer.
    if (Size_UL != 0)
      std::memcpy(pBuffer, pPreset_UB, Size_UL);
    // Clears the tail so that no old caller data follows the preset: 256 bytes in a 384-byte
    // buffer leave 128 to clear. The subtraction cannot wrap, because a buffer smaller than the
    // preset was refused above.
    std::memset(pBuffer + Size_UL, 0, BufferSize - Size_UL);
    Result_UL = ZEPERR_NOERROR;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Neither pEEDID nor Size is examined here; only the handle is, and the stream's own LoadEEDID
// decides about the data.
uint32_t ZEP_LoadEEDID(void *StreamHandle, const uint8_t *pEEDID, uint32_t Size) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_LoadEEDID, Result_UL, (StreamHandle, pEEDID, Size), ())
  Result_UL = OnDvStream(StreamHandle, [&](CDvStream &S) { return S.LoadEEDID(pEEDID, Size); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Serves two kinds of board. The SDI path is taken only when the handle has no DV extension but
// does have an SDI one. A handle with neither falls to OnDvBoard, whose failed check supplies the
// error line and ZEPERR_INVALIDHANDLE.
uint32_t ZEP_ReadEEDIDEx(void *BoardHandle, ZEP_STREAMTYPE StreamType_E, uint8_t *pBuffer, uint32_t *pSize) {
  const uint32_t StreamType = static_cast<uint32_t>(StreamType_E);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_ReadEEDIDEx, Result_UL, (BoardHandle, StreamType, pBuffer, pSize), (pSize))
  if (CDvBrdExt::ValidateHandle(BoardHandle) == nullptr && CSdiBrdExt::ValidateHandle(BoardHandle) != nullptr)
    Result_UL = ReadSdiMonitorEEDID(*CSdiBrdExt::ValidateHandle(BoardHandle), StreamType, pBuffer, pSize);
  else
    Result_UL = OnDvBoard(
        BoardHandle, [&](CDvBrdExt &E) { return E.ReadEEDID(StreamType, pBuffer, pSize); }, "Invalid stream handle");
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Translates the legacy channel and forwards to ZEP_ReadEEDIDEx, which opens a frame of its own
// inside this one.
uint32_t ZEP_ReadEEDID(void *BoardHandle, uint32_t Channel, uint8_t *pBuffer, uint32_t *pSize) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_ReadEEDID, Result_UL, (BoardHandle, Channel, pBuffer, pSize), (pSize))
  Result_UL = ZEP_ReadEEDIDEx(BoardHandle, static_cast<ZEP_STREAMTYPE>(LegacyChannelIndexToStreamType(BoardHandle, Channel)),
                              pBuffer, pSize);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Asks the slot three questions in order: audio type, info frame, AES status. The first failure
// ends the sequence and its code is returned, so outputs answered earlier may already be written
// when the call fails.
uint32_t ZEP_GetSlotDvAudioInfo(void *SlotHandle, ZEP_DV_AUDIO_TYPE *pAudioType, _ZEP_DV_AUDIO_INFOFRAME *pInfoFrame,
                                _ZEP_DV_AUDIO_AES_STS *pAesStatus) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetSlotDvAudioInfo, Result_UL, (SlotHandle, pAudioType, pInfoFrame, pAesStatus),
                      (pAudioType))
  CDvSlot *pSlot = CDvSlot::ValidateHandle(SlotHandle);
  if (pSlot == nullptr) {
    ZEP_ERROR("Invalid slot handle");
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else {
    // The slot answers in a 32-bit word; an output it leaves alone stays as it was.
    uint32_t Type_UL = pAudioType ? static_cast<uint32_t>(*pAudioType) : 0;
    // A null pAudioType is handed on as null instead of being hidden behind the local word, so the
    // slot itself decides what a missing pointer means.
    Result_UL = pSlot->GetSlotDvAudioType(pAudioType ? &Type_UL : nullptr);
    if (pAudioType)
      *pAudioType = static_cast<ZEP_DV_AUDIO_TYPE>(Type_UL);
    // Each later question runs only while the result is still ZEPERR_NOERROR; otherwise it would
    // overwrite the code of the earlier failure.
    if (Result_UL == ZEPERR_NOERROR)
      Result_UL = pSlot->GetSlotDvAudioInfoFrame(pInfoFrame);
    if (Result_UL == ZEPERR_NOERROR)
      Result_UL = pSlot->GetSlotDvAudioAESSts(pAesStatus);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// The HDMI name for the same query. The output list is empty here because the inner call lists
// pAudioType in its own frame.
uint32_t ZEP_GetSlotHDMIAudioInfo(void *SlotHandle, ZEP_DV_AUDIO_TYPE *pAudioType, _ZEP_DV_AUDIO_INFOFRAME *pInfoFrame,
                                  _ZEP_DV_AUDIO_AES_STS *pAesStatus) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetSlotHDMIAudioInfo, Result_UL, (SlotHandle, pAudioType, pInfoFrame, pAesStatus), ())
  Result_UL = ZEP_GetSlotDvAudioInfo(SlotHandle, pAudioType, pInfoFrame, pAesStatus);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Works on a stream, while the matching getter works on a slot. Both records go to the stream in
// one call, and neither pointer is tested here.
uint32_t ZEP_SetStreamDvAudioInfo(void *StreamHandle, const _ZEP_DV_AUDIO_INFOFRAME *pInfoFrame,
                                  const _ZEP_DV_AUDIO_AES_STS *pAesStatus) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetStreamDvAudioInfo, Result_UL, (StreamHandle, pInfoFrame, pAesStatus), ())
  Result_UL = OnDvStream(StreamHandle, [&](CDvStream &S) { return S.SetAudioInfo(pInfoFrame, pAesStatus); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Expands to one complete exported function per info frame record. Record carries the const for
// the setters, so a single body serves both directions. A // comment inside the macro would
// swallow the lines after it, because the backslashes join them first.
#define ZEP_DV_INFOFRAME_CALL(Call, Record, Method)                                                                  \
  uint32_t Call(void *StreamHandle, Record *pInfoFrame) {                                                              \
    uint32_t Result_UL = ZEPERR_FATALERROR;                                                                           \
    ZEP_API_FRAME_BEGIN(Call, Result_UL, (StreamHandle, pInfoFrame), ())                                              \
    Result_UL = OnDvStream(StreamHandle, [&](CDvStream &S) { return S.Method(pInfoFrame); });                         \
    ZEP_API_FRAME_END(Result_UL)                                                                                      \
    return Result_UL;                                                                                                 \
  }
// No semicolons follow these uses, since each expands to a function definition that ends with its
// own brace.
ZEP_DV_INFOFRAME_CALL(ZEP_SetStreamHDMIHDRInfo, const _ZEP_DV_HDMI_HDR_INFOFRAME, SetStreamHdmiHdrInfo)
ZEP_DV_INFOFRAME_CALL(ZEP_SetStreamHDMIAVIInfo, const _ZEP_DV_HDMI_AVI_INFOFRAME, SetStreamHdmiAviInfo)
ZEP_DV_INFOFRAME_CALL(ZEP_SetStreamHDMIVSInfo, const _ZEP_DV_HDMI_VS_INFOFRAME, SetStreamHdmiVsInfo)
ZEP_DV_INFOFRAME_CALL(ZEP_GetStreamHDMIHDRInfo, _ZEP_DV_HDMI_HDR_INFOFRAME, GetStreamHdmiHdrInfo)
ZEP_DV_INFOFRAME_CALL(ZEP_GetStreamHDMIAVIInfo, _ZEP_DV_HDMI_AVI_INFOFRAME, GetStreamHdmiAviInfo)
ZEP_DV_INFOFRAME_CALL(ZEP_GetStreamHDMIVSInfo, _ZEP_DV_HDMI_VS_INFOFRAME, GetStreamHdmiVsInfo)
#undef ZEP_DV_INFOFRAME_CALL

uint32_t ZEP_GetDPLinkStatusEx(void *BoardHandle, ZEP_STREAMTYPE StreamType_E, _ZEP_DV_DPLINKSTATUS *pStatus) {
  const uint32_t StreamType = static_cast<uint32_t>(StreamType_E);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetDPLinkStatusEx, Result_UL, (BoardHandle, StreamType, pStatus), ())
  Result_UL = OnDvBoard(BoardHandle, [&](CDvBrdExt &E) { return E.GetDPLinkStatus(StreamType, pStatus); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// A compatibility form: no frame of its own.
uint32_t ZEP_GetDPLinkStatus(void *BoardHandle, uint32_t Channel, _ZEP_DV_DPLINKSTATUS *pStatus) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // The channel is translated before the inner call opens its frame, so this handler has to cover
  // that step. No exception may pass through the C interface to the caller.
  try {
    return ZEP_GetDPLinkStatusEx(
        BoardHandle, static_cast<ZEP_STREAMTYPE>(LegacyChannelIndexToStreamType(BoardHandle, Channel)), pStatus);
  } catch (...) {
    return ZEPERR_FATALERROR;
  }
}

// Only a receiver can be driven, so the stream type is tested first. With both a TX type and a bad
// board handle, the caller gets ZEPERR_BADARG and not ZEPERR_INVALIDHANDLE.
uint32_t ZEP_SetHPDStateEx(void *BoardHandle, ZEP_STREAMTYPE StreamType_E, ZEP_DV_HPDSTATE State_E) {
  const uint32_t StreamType = static_cast<uint32_t>(StreamType_E), State = static_cast<uint32_t>(State_E);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetHPDStateEx, Result_UL, (BoardHandle, StreamType, State), ())
  const int Rx_i = GetRxIdx(StreamType);
  if (Rx_i == -1) {
    ZEP_ERROR("Invalid stream type. Only RX stream type is supported for this function");
    Result_UL = ZEPERR_BADARG;
  } else {
    Result_UL = OnDvBoard(BoardHandle, [&](CDvBrdExt &E) { return E.SetRXHPDState(Rx_i, State); });
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Rx is a plain receiver index, not a legacy channel: 0 means receiver 0 on every board.
// ZEP_GetHPDState differs, as its channel 0 is TX 0 on a board with logical transmitters.
uint32_t ZEP_SetHPDState(void *BoardHandle, uint32_t Rx, ZEP_DV_HPDSTATE State_E) {
  const uint32_t State = static_cast<uint32_t>(State_E);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetHPDState, Result_UL, (BoardHandle, Rx, State), ())
  // The extension refuses an index that names no DV receiver.
  Result_UL = OnDvBoard(BoardHandle, [&](CDvBrdExt &E) { return E.SetRXHPDState(static_cast<int>(Rx), State); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Does not test the direction of the stream type, unlike the Set and Status calls; the extension
// receives whatever type was given.
uint32_t ZEP_GetHPDStateEx(void *BoardHandle, ZEP_STREAMTYPE StreamType_E, ZEP_DV_HPDSTATE *pState) {
  const uint32_t StreamType = static_cast<uint32_t>(StreamType_E);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetHPDStateEx, Result_UL, (BoardHandle, StreamType, pState), (pState))
  // The extension answers in a 32-bit word; an output it leaves alone stays as it was.
  uint32_t State_UL = pState ? static_cast<uint32_t>(*pState) : 0;
  Result_UL = OnDvBoard(BoardHandle,
                        [&](CDvBrdExt &E) { return E.GetHPDState(StreamType, pState ? &State_UL : nullptr); });
  // Runs after a refused handle too. State_UL was loaded from *pState, so the caller then gets the
  // old value back.
  if (pState)
    *pState = static_cast<ZEP_DV_HPDSTATE>(State_UL);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetHPDState(void *BoardHandle, uint32_t Channel, ZEP_DV_HPDSTATE *pState) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetHPDState, Result_UL, (BoardHandle, Channel, pState), (pState))
  Result_UL =
      ZEP_GetHPDStateEx(BoardHandle, static_cast<ZEP_STREAMTYPE>(LegacyChannelIndexToStreamType(BoardHandle, Channel)),
                        pState);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// No frame: no trace and no emptying of the error text.
uint32_t ZEP_GetHPDStatusEx(void *BoardHandle, ZEP_STREAMTYPE StreamType_E, uint32_t *pState, uint64_t *pFirst,
                            uint64_t *pSecond) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  const uint32_t StreamType = static_cast<uint32_t>(StreamType_E);
  try {
    CDvBrdExt *pExt = CDvBrdExt::ValidateHandle(BoardHandle);
    if (!pExt) {
      ZEP_ERROR("Invalid board handle");
      return ZEPERR_INVALIDHANDLE;
    }
    const int Tx_i = GetTxIdx(StreamType);
    // Here the handle is tested before the stream type, the reverse of ZEP_SetHPDStateEx, so a
    // call with both wrong reports the handle.
    if (Tx_i == -1) {
      ZEP_ERROR("Invalid stream type. Only TX stream type is supported for this function");
      return ZEPERR_BADARG;
    }
    // The cast only changes signedness. The language allows a 32-bit object to be accessed through
    // either form, and a null pState stays null.
    return pExt->GetTXHPDStatus(Tx_i, reinterpret_cast<int32_t *>(pState), pFirst, pSecond);
  } catch (...) {
    return ZEPERR_FATALERROR;
  }
}

// Tx is a direct transmitter index. No legacy channel translation takes place, so the value
// reaches the extension as given.
uint32_t ZEP_GetHPDStatus(void *BoardHandle, uint32_t Tx, uint32_t *pState, uint64_t *pFirst, uint64_t *pSecond) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetHPDStatus, Result_UL, (BoardHandle, Tx, pState, pFirst, pSecond),
                      (pState, pFirst, pSecond))
  // The extension refuses an index that names no DV transmitter.
  Result_UL = OnDvBoard(BoardHandle, [&](CDvBrdExt &E) {
    return E.GetTXHPDStatus(static_cast<int>(Tx), reinterpret_cast<int32_t *>(pState), pFirst, pSecond);
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Looks the standard up in a table, without a board. Each output is optional, and a null pointer
// is simply skipped. Interlaced comes before the refresh rate here, but after it in
// ZEP_PresetTimingStreamProperties; all are uint32_t, so the compiler does not notice a swap.
uint32_t ZEP_GetHdmiVideoCharacteristics(ZEP_DV_HDMI_VIDEOSTANDARD HdmiVideoStandard_E, uint32_t *pWidth,
                                         uint32_t *pHeight, uint32_t *pInterlaced, uint32_t *pRefreshRate) {
  const uint32_t HdmiVideoStandard = static_cast<uint32_t>(HdmiVideoStandard_E);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetHdmiVideoCharacteristics, Result_UL,
                      (HdmiVideoStandard, pWidth, pHeight, pInterlaced, pRefreshRate),
                      (pWidth, pHeight, pInterlaced, pRefreshRate))
  if (HdmiVideoStandard >= NB_ZEP_DV_HDMI_VIDEOSTD) {
    // Beyond the table there is no row to answer from.
    ZEP_ERROR("Invalid HDMI video standard (%08xh)", HdmiVideoStandard);
    Result_UL = ZEPERR_BADARG;
  } else {
    const HDMI_VIDEOSTD_CHARACTERISTICS &Row_X = DvConversions_NS::GetHdmiVidStdCharacteristics(HdmiVideoStandard);
    if (pWidth)
      *pWidth = Row_X.ActiveWidth;
    if (pHeight)
      *pHeight = Row_X.ActiveHeight;
    if (pInterlaced)
      *pInterlaced = Row_X.Interlaced_B;
    if (pRefreshRate)
      *pRefreshRate = Row_X.FrameRate;
    Result_UL = ZEPERR_NOERROR;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Gives the bytes one frame needs in the chosen processing mode. Unused takes part in the trace
// only. A FrameRate of 0 is refused before the audio size is computed from it.
uint32_t ZEP_GetHdmiBufferSize(uint32_t Width, uint32_t Height, uint32_t Unused, uint32_t FrameRate,
                               ZEP_BUFFERPACKING Packing_E, ZEP_DV_STREAMPROCMODE ProcessingMode_E, uint32_t *pSize) {
  const uint32_t Packing = static_cast<uint32_t>(Packing_E), ProcessingMode = static_cast<uint32_t>(ProcessingMode_E);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetHdmiBufferSize, Result_UL,
                      (Width, Height, Unused, FrameRate, Packing, ProcessingMode, pSize), (pSize))
  if (pSize == nullptr) {
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (FrameRate == 0) {
    // One frame's audio of a rate of 0 has no size.
    ZEP_ERROR("Invalid frame rate (%08xh)", FrameRate);
    Result_UL = ZEPERR_BADARG;
  } else {
    // Both sizes are computed whatever the mode is, and the switch then picks or combines them.
    const uint32_t Video_UL = DvConversions_NS::GetVideoSize(Width, Height, Packing);
    const uint32_t Audio_UL = DvConversions_NS::GetAudioSize(HDMI_AUDIO_RATE, HDMI_AUDIO_CHANNELS, FrameRate);
    switch (ProcessingMode) {
    case ZEP_DV_STPROC_DISJOINED_VIDEO: *pSize = Video_UL; break;
    case ZEP_DV_STPROC_DISJOINED_AUDIO: *pSize = Audio_UL; break;
    case ZEP_DV_STPROC_JOINED: *pSize = Video_UL + Audio_UL; break;
    // A shift by 4 divides by 16, which matches a quarter of the width times a quarter of the
    // height. A video size of 4147200 bytes gives 259200.
    case ZEP_DV_STPROC_DISJOINED_THUMBNAIL: *pSize = Video_UL >> 4; break;
    // An unknown mode is not an error: the call succeeds with a size of 0, which a caller must be
    // ready for before allocating.
    default: *pSize = 0; break;
    }
    Result_UL = ZEPERR_NOERROR;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Kept as an entry point only. It answers ZEPERR_DEPRECATED whatever it is given, without
// validating the handle.
uint32_t ZEP_PresetDviAStreamProperties(void *StreamHandle, uint32_t A, uint32_t B, uint32_t C, uint32_t D,
                                        uint32_t E) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_PresetDviAStreamProperties, Result_UL, (StreamHandle, A, B, C, D, E), ())
  Result_UL = ZEPERR_DEPRECATED;
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Like the preset call above, it answers ZEPERR_DEPRECATED without looking at the board, and its
// body writes nothing through the five pointers.
uint32_t ZEP_DetectDviAFormat(void *BoardHandle, uint32_t *pA, uint32_t *pB, uint32_t *pC, uint32_t *pD,
                              uint32_t *pE) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_DetectDviAFormat, Result_UL, (BoardHandle, pA, pB, pC, pD, pE), (pA, pB, pC, pD, pE))
  Result_UL = ZEPERR_DEPRECATED;
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

ZEP_EXTERN_C_END
