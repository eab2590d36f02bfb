// The DV extension's slice, settings, getters, detection and properties.

#include "core/Dv/DvBrdExt.h"
#include "core/Keyer/KeyerBrdExt.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/CallText.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Display/HdmiVideoStandards.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/Dv/DvConversions.h"
#include "core/Dv/IDvBrd.h"
#include "core/Dv/IRxDvBrd.h"
#include "core/Dv/ITxDvBrd.h"

#include <cmath>
#include <cstring>
#include <utility>

using namespace DvConversions_NS;

namespace {

constexpr uint32_t NB_TYPES = STREAMINGBRDEXT_NB_STREAM_TYPES;
// Stands for "no value" in getters and detection. It lies above the valid modes, so range tests on
// a mode reject it too.
constexpr uint32_t NONE = 0xFFFFFFFF;
// First and last property this extension answers itself, both included. GetStreamProperty sends an
// index outside them to the base class.
constexpr uint32_t DV_PROPERTY_FIRST = ZEP_DV_SP_MODE;
constexpr uint32_t DV_PROPERTY_LAST = ZEP_DV_SP_FRL_LINK_SPEED;
constexpr uint32_t CORE_COLOR_ENCODING_DVI_DEFAULT = 11;
// Standards 0 to 5 are accepted; PresetTimingStreamProperties refuses 6 and above before any
// lookup.
constexpr uint32_t DV_STANDARD_LAST = 5;

// Records compare from a given byte on.
template <typename T> bool SameRecord(const T &A_X, const T &B_X, uint32_t First_UL) {
  // Bytes before First_UL are ignored. Padding bytes take part, so records with equal fields can
  // still compare as different; that costs one more store and nothing else.
  return std::memcmp(reinterpret_cast<const uint8_t *>(&A_X) + First_UL,
                     reinterpret_cast<const uint8_t *>(&B_X) + First_UL, sizeof(T) - First_UL) == 0;
}

// A value as the "Invalid value" message prints it: a number that has no
// 32-bit form prints as all ones.
uint32_t MessageValue(uint32_t Value_UL) { return Value_UL; }
// Converting a double outside the 32-bit range is undefined in C++, hence the test first. NaN
// fails both comparisons and prints as all ones; 148.5 prints as 148 (94h).
uint32_t MessageValue(double Value_d) {
  return Value_d >= 0.0 && Value_d < 4294967296.0 ? static_cast<uint32_t>(Value_d) : NONE;
}

} // namespace

// 148.5 MHz gives 148500. Negative values, NaN and results that do not fit 32 bits give 0, because
// converting them would be undefined.
uint32_t CDvBrdExt::KiloHertz(double MHz_d) {
  double KHz_d = MHz_d * 1000.0;
  return KHz_d >= 0.0 && KHz_d < 4294967296.0 ? static_cast<uint32_t>(KHz_d) : 0;
}

CDvBrdExt::CDvBrdExt(CBoard *pBoard, IDvBrd *pDvBrd) : CStreamingBrdExt(pBoard), mpDvBrd(pDvBrd) {}

CDvBrdExt::~CDvBrdExt() = default;

// Null when the handle is not a board's or when the board has no DV extension, so one test by the
// caller covers both.
CDvBrdExt *CDvBrdExt::ValidateHandle(void *Handle) {
  CBoard *pBoard = CBoard::ValidateHandle(Handle);
  return pBoard ? dynamic_cast<CDvBrdExt *>(pBoard->FindBrdExt(BRDEXT_ID_DV)) : nullptr;
}

namespace {
// A DV view of the board: the board's answer, else a checked cast.
template <typename View> View *BoardView(CBoard *pBoard, View *(CBoard::*Answer)()) {
  // A null board gives a null view, which lets the callers test the view alone.
  if (!pBoard)
    return nullptr;
  // The board's own answer wins; the cast is tried only when that answer is null. It gives null if
  // the board does not implement the view.
  View *pView = (pBoard->*Answer)();
  return pView ? pView : dynamic_cast<View *>(pBoard);
}
} // namespace

// May be null on a board without a receive side. The methods here test it and answer through
// NoRxDvBrd, or with a value that stands for no receiver.
IRxDvBrd *CDvBrdExt::GetRxDvBrd() const { return BoardView(GetBoard(), &CBoard::GetRXDvBrd); }
ITxDvBrd *CDvBrdExt::GetTxDvBrd() const { return BoardView(GetBoard(), &CBoard::GetTXDvBrd); }
CKeyerBrdExt *CDvBrdExt::GetKeyerBrdExt() const { return CKeyerBrdExt::Of(GetBoard()); }

// ---- Slice --------------------------------------------------------------------------------

uint32_t CDvBrdExt::GetSharedInfoSize() {
  // The DV record comes first, padded, then the base class's part. SetSharedInfoPtr splits the
  // memory with the same padded size, so the two must change together.
  return static_cast<uint32_t>(Get64bitPaddedSize(DV_SHARED_INFO_SIZE)) + CStreamingBrdExt::GetSharedInfoSize();
}

// Until this has run, mpDvBrdExtSharedInfo_X is not usable, which is why the getters and setters
// test it before they touch a setting.
void CDvBrdExt::SetSharedInfoPtr(unsigned char *pStart) {
  mpDvBrdExtSharedInfo_X = reinterpret_cast<DVBRDEXT_SHAREDINFO *>(pStart);
  CStreamingBrdExt::SetSharedInfoPtr(pStart + Get64bitPaddedSize(DV_SHARED_INFO_SIZE));
}

// Clears the pDvHpdStates only. The settings of each stream type go back to their defaults in
// ResetStreamSharedSetup.
uint32_t CDvBrdExt::ResetBrdExt() {
  if (!mpDvBrdExtSharedInfo_X)
    return ZEPERR_NOTINITIALIZED;
  std::memset(mpDvBrdExtSharedInfo_X->pDvHpdStates, 0, sizeof(mpDvBrdExtSharedInfo_X->pDvHpdStates));
  return CStreamingBrdExt::ResetBrdExt();
}

// Puts one stream type back to its defaults. The second argument is ignored: the base class is
// called with 1 in every case, even when the slice is not set or the type is out of range.
void CDvBrdExt::ResetStreamSharedSetup(uint32_t Type_UL, int) {
  DVBRDEXT_SHAREDINFO *pInfo = mpDvBrdExtSharedInfo_X;
  if (pInfo && Type_UL < NB_TYPES) {
    bool Hdmi_B = Trelvane::Dbg::AskQuietly(mpDvBrd, &IDvBrd::DV_SupportHdmi);
    bool DisplayPort_B = Trelvane::Dbg::AskQuietly(mpDvBrd, &IDvBrd::DV_SupportDisplayPort);
    // HDMI comes before DisplayPort, and DVI-D is what remains when the board supports neither.
    pInfo->pMode_E[Type_UL] = Hdmi_B ? ZEP_DV_MODE_HDMI : DisplayPort_B ? ZEP_DV_MODE_DISPLAYPORT : ZEP_DV_MODE_DVI_D;
    pInfo->pDisableEDIDAutoLoad_B[Type_UL] = 0;
    pInfo->pTiming_X[Type_UL] = _DVI_TIMING{};
    pInfo->pHShift_i[Type_UL] = 0;
    pInfo->pVShift_i[Type_UL] = 0;
    // The encoding is stored in the DVI numbering, not the API's. Boards with HDMI or DisplayPort
    // start at 0, plain DVI boards at 11.
    pInfo->pColorEncoding_E[Type_UL] = Hdmi_B || DisplayPort_B ? 0 : CORE_COLOR_ENCODING_DVI_DEFAULT;
    pInfo->pCableBitSampling_E[Type_UL] = ZEP_DV_SAMPLING_4_4_4_8BITS;
    pInfo->pCurrentAudioFrameIndex_UL[Type_UL] = 0;
    // The whole record is cleared before three fields get their defaults, so nothing of an earlier
    // application record survives.
    _ZEP_DV_AUDIO_INFOFRAME &Audio_X = pInfo->pAudioInfoFrame_X[Type_UL];
    Audio_X = _ZEP_DV_AUDIO_INFOFRAME{};
    Audio_X.ChannelCount = 1;
    Audio_X.SampleSize = 1;
    Audio_X.SamplingFrequency = 3;
    pInfo->pAviInfoFrame_X[Type_UL] = _ZEP_DV_HDMI_AVI_INFOFRAME{};
    // The HDR record's version, length and EOTF byte survive the reset.
    std::memset(HdrMetadataBytes(pInfo->pHdrInfoFrame_X[Type_UL]), 0, DV_HDR_METADATA_BYTES);
    pInfo->pVsInfoFrame_X[Type_UL] = _ZEP_DV_HDMI_VS_INFOFRAME{};
    // With the four flags at 0 the records count again as not supplied by the application;
    // SetInfoRecord sets a flag to 1.
    pInfo->pAudioInfoFrameSetByUser_B[Type_UL] = 0;
    pInfo->pAviInfoFrameSetByUser_B[Type_UL] = 0;
    pInfo->pHdrInfoFrameSetByUser_B[Type_UL] = 0;
    pInfo->pVsInfoFrameSetByUser_B[Type_UL] = 0;
    // Cleared as a whole for the same reason. This record has no flag that marks it as set by the
    // application.
    _ZEP_DV_AUDIO_AES_STS &Aes_X = pInfo->pAudioAesStatus_X[Type_UL];
    Aes_X = _ZEP_DV_AUDIO_AES_STS{};
    Aes_X.ChannelNb = 2;
    Aes_X.SamplingFrequency = 2;
    Aes_X.MaxWordLengthSize = 0;
    Aes_X.SampleWordLength = 1;
  }
  CStreamingBrdExt::ResetStreamSharedSetup(Type_UL, 1);
}

// ---- Setters -------------------------------------------------------------------------------

template <typename T, typename Field>
uint32_t CDvBrdExt::SetSetting(uint32_t Record_UL, Field FieldOf, T Value, bool InRange_B, int OffLine_i) {
  // Common path of the simple setters. The answers come in a fixed order: a bad stream, a bad
  // value, an unchanged value, and only then whatever taking the lock answers. FieldOf returns a
  // reference into the slice, so the same code reads and writes the field.
  ZEP_HELPER;
  uint32_t t = RecordType(Record_UL);
  if (!mpDvBrdExtSharedInfo_X || t >= NB_TYPES) {
    ZEP_ERROR("Invalid stream index (%08xh)", Record_UL);
    return ZEPERR_BADARG;
  }
  if (!InRange_B) {
    ZEP_ERROR("Invalid value (%08xh)", MessageValue(Value));
    return ZEPERR_BADARG;
  }
  T &Stored = FieldOf(*mpDvBrdExtSharedInfo_X, t);
  // Unchanged: no lock, so this succeeds whoever owns the setup.
  if (Stored == Value)
    return ZEPERR_NOERROR;
  // Success means the board lock is held and must be given back below. On an error it is not ours,
  // hence the return without an unlock.
  uint32_t Error_UL = LockBoardToSetStreamSharedParam(Record_UL, OffLine_i);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  Stored = Value;
  GetBoard()->UnlockBoard();
  return ZEPERR_NOERROR;
}

// Checks that the board supports the mode, then the stream, then loads the matching E-EDID for a
// receiver, and stores the mode last. Unlike SetSetting it does not stop early when the mode is
// unchanged, because the E-EDID is loaded again.
uint32_t CDvBrdExt::SetMode(uint32_t Record_UL, uint32_t Mode_UL) {
  ZEP_OPERATION;
  bool Supported_B = false;
  switch (Mode_UL) {
  case ZEP_DV_MODE_DVI_D:
    Supported_B = mpDvBrd->DV_SupportDviD();
    break;
  case ZEP_DV_MODE_HDMI:
    Supported_B = mpDvBrd->DV_SupportHdmi();
    break;
  case ZEP_DV_MODE_DISPLAYPORT:
    Supported_B = mpDvBrd->DV_SupportDisplayPort();
    break;
  // Supported_B stays false, so an unknown mode answers ZEPERR_NOTIMPLEMENTED like a known mode
  // the board lacks; only the error text tells them apart.
  default:
    ZEP_ERROR("Invalid DV mode value (%08xh)", Mode_UL);
    break;
  }
  if (!Supported_B)
    return ZEPERR_NOTIMPLEMENTED;
  uint32_t t = RecordType(Record_UL);
  if (!mpDvBrdExtSharedInfo_X || t >= NB_TYPES) {
    ZEP_ERROR("Invalid stream index (%08xh)", Record_UL);
    return ZEPERR_BADARG;
  }
  uint32_t Error_UL = LockBoardToSetStreamSharedParam(Record_UL, 1);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // Receive types only, and only while automatic loading has not been disabled through
  // SetDisableEdidAutoLoad.
  if (GetRxIdx(t) != -1 && !mpDvBrdExtSharedInfo_X->pDisableEDIDAutoLoad_B[t]) {
    // Starts at the number of presets, which is not the index of one, until the board fills in its
    // choice.
    uint32_t Preset_UL = NB_ZEP_DV_EEDID_PRESET;
    if (!mpDvBrd->DV_GetEdidPreset(Mode_UL, t, &Preset_UL)) {
      ZEP_ERROR("Invalid mode value (%08xh)", Mode_UL);
      Error_UL = ZEPERR_INCOHERENTLIBSTATE;
    } else {
      // Loaded on every call: the source may have changed the E-EDID since.
      uint32_t Size_UL = 0;
      const uint8_t *pEdid_UB = GetEdid(Preset_UL, &Size_UL);
      IRxDvBrd *pRx = GetRxDvBrd();
      Error_UL = pRx ? pRx->DV_RxLoadEDID(GetRxIdx(t), pEdid_UB, Size_UL) : NoRxDvBrd(ZEP_REPORTED_FUNCTION);
    }
  }
  // A failed load leaves the old mode in the slice, so the stored mode does not get ahead of the
  // E-EDID that was loaded.
  if (Error_UL == ZEPERR_NOERROR)
    mpDvBrdExtSharedInfo_X->pMode_E[t] = Mode_UL;
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// Makes one setter per timing field. Range is an expression on Value_UL, evaluated inside the
// generated method and handed to SetSetting as InRange_B.
#define DV_TIMING_SETTER(Name, Field, Range)                                                                          \
  uint32_t CDvBrdExt::Name(uint32_t Record_UL, uint32_t Value_UL) {                                                   \
    return SetSetting(                                                                                                \
        Record_UL, [](DVBRDEXT_SHAREDINFO &I, uint32_t t) -> uint32_t & { return I.pTiming_X[t].Field; }, Value_UL,  \
        Range, 1);                                                                                                    \
  }
// Width, height and refresh rate refuse 0, interlaced takes 0 or 1, and the totals, syncs and
// porches take any value. Each setter changes one field; nothing here compares it with the others.
DV_TIMING_SETTER(SetWidth, Hact, Value_UL != 0)
DV_TIMING_SETTER(SetHeight, Vact, Value_UL != 0)
DV_TIMING_SETTER(SetRefreshRate, Vfreq, Value_UL != 0)
DV_TIMING_SETTER(SetTotalWidth, Htot, true)
DV_TIMING_SETTER(SetTotalHeight, Vtot, true)
DV_TIMING_SETTER(SetHSync, Hsync, true)
DV_TIMING_SETTER(SetHFrontPorch, Hfp, true)
DV_TIMING_SETTER(SetVSync, Vsync, true)
DV_TIMING_SETTER(SetVFrontPorch, Vfp, true)
DV_TIMING_SETTER(SetInterlaced, Interlaced, Value_UL <= 1)
#undef DV_TIMING_SETTER

uint32_t CDvBrdExt::SetPxlClk(uint32_t Record_UL, double Value_d) {
  // The clock is stored in MHz. NaN fails the range test, as any comparison with it is false.
  // Values from 4294967.296 MHz up pass here but read as 0 through the pixel clock property, which
  // converts to kHz.
  ZEP_OPERATION;
  return SetSetting(
      Record_UL, [](DVBRDEXT_SHAREDINFO &I, uint32_t t) -> double & { return I.pTiming_X[t].PxlClk_d; }, Value_d,
      Value_d >= 0.0 && Value_d <= 4294967295.0, 1);
}

// Setting 1 only keeps later SetMode calls from loading an E-EDID; the one already loaded is not
// touched.
uint32_t CDvBrdExt::SetDisableEdidAutoLoad(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  return SetSetting(
      Record_UL, [](DVBRDEXT_SHAREDINFO &I, uint32_t t) -> uint32_t & { return I.pDisableEDIDAutoLoad_B[t]; },
      Value_UL, Value_UL <= 1, 1);
}

// DV_NO_SAMPLING is the highest value accepted; it is also what the getter answers on an invalid
// stream type.
uint32_t CDvBrdExt::SetCableBitSampling(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  return SetSetting(
      Record_UL, [](DVBRDEXT_SHAREDINFO &I, uint32_t t) -> uint32_t & { return I.pCableBitSampling_E[t]; },
      Value_UL, Value_UL <= DV_NO_SAMPLING, 1);
}

uint32_t CDvBrdExt::SetCurrentAudioFrameIndex(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  // Passes 0 for OffLine_i, where the other users of SetSetting pass 1.
  return SetSetting(
      Record_UL, [](DVBRDEXT_SHAREDINFO &I, uint32_t t) -> uint32_t & { return I.pCurrentAudioFrameIndex_UL[t]; },
      Value_UL, Value_UL <= DV_MAX_AUDIO_FRAME_INDEX, 0);
}

// Does not use SetSetting, because the receiver has to accept the shift before it is stored. There
// is no shortcut for an unchanged value, so setting the same shift again programs the receiver
// again.
uint32_t CDvBrdExt::SetShift(uint32_t Record_UL, int32_t Value_i, bool Horizontal_B) {
  ZEP_HELPER;
  uint32_t t = RecordType(Record_UL);
  if (!mpDvBrdExtSharedInfo_X || t >= NB_TYPES) {
    ZEP_ERROR("Invalid stream index (%08xh)", Record_UL);
    return ZEPERR_BADARG;
  }
  uint32_t Error_UL = LockBoardToSetStreamSharedParam(Record_UL, 0);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  int32_t &HShift_i = mpDvBrdExtSharedInfo_X->pHShift_i[t];
  int32_t &VShift_i = mpDvBrdExtSharedInfo_X->pVShift_i[t];
  // The ranges are tested with the lock already held, so a bad value must fall through to the
  // unlock at the end instead of returning.
  if (Horizontal_B && (Value_i < DV_MIN_HSHIFT || Value_i > DV_MAX_HSHIFT)) {
    ZEP_ERROR("Invalid horizontal shift value (%d)", Value_i);
    Error_UL = ZEPERR_BADARG;
  } else if (!Horizontal_B && (Value_i < DV_MIN_VSHIFT || Value_i > DV_MAX_VSHIFT)) {
    ZEP_ERROR("Invalid vertical shift value (%d)", Value_i);
    Error_UL = ZEPERR_BADARG;
  } else {
    IRxDvBrd *pRx = GetRxDvBrd();
    // The receiver takes both shifts in one call, vertical first, so the one not being set comes
    // from the slice. With 3 stored horizontally and 5 vertically, SetVShift(7) passes 7 and 3,
    // SetHShift(8) passes 5 and 8.
    Error_UL = pRx ? pRx->DV_RxShift(GetRxIdx(t), Horizontal_B ? VShift_i : Value_i, Horizontal_B ? Value_i : HShift_i)
                   : NoRxDvBrd(ZEP_REPORTED_FUNCTION);
    // Stored only once the receiver took it; otherwise the next call for the other direction would
    // pass on a shift that was never applied.
    if (Error_UL == ZEPERR_NOERROR)
      (Horizontal_B ? HShift_i : VShift_i) = Value_i;
  }
  GetBoard()->UnlockBoard();
  return Error_UL;
}

uint32_t CDvBrdExt::SetHShift(uint32_t Record_UL, int32_t Value_i) { ZEP_OPERATION; return SetShift(Record_UL, Value_i, true); }
uint32_t CDvBrdExt::SetVShift(uint32_t Record_UL, int32_t Value_i) { ZEP_OPERATION; return SetShift(Record_UL, Value_i, false); }

// Programs the colour conversion first and stores the encoding only if that worked. Boards with
// neither HDMI nor DisplayPort are refused before the stream is even looked at.
uint32_t CDvBrdExt::SetColorSpace(uint32_t Record_UL, uint32_t ColorSpace_UL) {
  ZEP_OPERATION;
  if (!Trelvane::Dbg::AskQuietly(mpDvBrd, &IDvBrd::DV_SupportHdmi) &&
      !Trelvane::Dbg::AskQuietly(mpDvBrd, &IDvBrd::DV_SupportDisplayPort)) {
    ZEP_ERROR("Color space is only available on this card");
    return ZEPERR_INVALIDPROPERTY;
  }
  uint32_t t = RecordType(Record_UL);
  if (!mpDvBrdExtSharedInfo_X || t >= NB_TYPES) {
    ZEP_ERROR("Invalid stream index (%08xh)", Record_UL);
    return ZEPERR_BADARG;
  }
  uint32_t Error_UL = LockBoardToSetStreamSharedParam(Record_UL, 0);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // -1 marks a type that is not a receiver; its channel is then the transmit index.
  int Rx_i = GetRxIdx(t);
  uint32_t Channel_UL = Rx_i != -1 ? static_cast<uint32_t>(Rx_i) : GetBoard()->GetTxIdxEx(t);
  // The conversion depends on the buffer packing and on whether the stored width is at least 1280:
  // 1920 gives true, 720 gives false. SetWidth changes only the slice, so a width set afterwards
  // does not redo this step.
  Error_UL = mpDvBrd->DV_ConfigureCSC(Rx_i != -1, Channel_UL, ColorSpace_UL, GetBufPkg(t),
                                      mpDvBrdExtSharedInfo_X->pTiming_X[t].Hact >= 1280);
  // Kept in the DVI numbering; GetColorSpace converts it back, while GetColorEncoding returns it
  // as stored.
  if (Error_UL == ZEPERR_NOERROR)
    mpDvBrdExtSharedInfo_X->pColorEncoding_E[t] = ZEP2DVI_CS(ColorSpace_UL);
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// Looks up a complete timing from a standard, a size and a rate, and replaces the stream's whole
// timing with it. Single fields set earlier through SetHSync and the like are lost.
uint32_t CDvBrdExt::PresetTimingStreamProperties(uint32_t Record_UL, uint32_t Standard_UL, uint32_t Width_UL,
                                                 uint32_t Height_UL, uint32_t RefreshRate_UL, uint32_t Interlaced_UL) {
  ZEP_OPERATION;
  uint32_t t = RecordType(Record_UL);
  if (!mpDvBrdExtSharedInfo_X || t >= NB_TYPES) {
    ZEP_ERROR("Invalid stream index (%08xh)", Record_UL);
    return ZEPERR_BADARG;
  }
  uint32_t Error_UL = LockBoardToSetStreamSharedParam(Record_UL, 1);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // Serves as both question and answer: the requested values go in, and the lookup completes the
  // record. It is a local copy, so a failed lookup leaves the slice as it was.
  _DVI_TIMING Timing_X{};
  Timing_X.Vfreq = RefreshRate_UL;
  Timing_X.Hact = Width_UL;
  Timing_X.Vact = Height_UL;
  Timing_X.Interlaced = Interlaced_UL;
  uint32_t Vic_UL = 0;
  // A number above 5 is a bad argument; a valid standard with no timing for this size and rate is
  // ZEPERR_NOTFOUND.
  if (Standard_UL > DV_STANDARD_LAST) {
    ZEP_ERROR("Invalid DV standard value (%08xh)", Standard_UL);
    Error_UL = ZEPERR_BADARG;
  } else if (!DVI_GetDviTiming(static_cast<_DVI_TIMINGSTD>(ZEP2DVI_DvStd(Standard_UL)), &Timing_X, &Vic_UL)) {
    ZEP_ERROR("Unknown DV standard");
    Error_UL = ZEPERR_NOTFOUND;
  } else {
    // The stored rate is the one asked for, whatever the lookup wrote into the record.
    Timing_X.Vfreq = RefreshRate_UL;
    mpDvBrdExtSharedInfo_X->pVic_UL[t] = Vic_UL;
    mpDvBrdExtSharedInfo_X->pTiming_X[t] = Timing_X;
  }
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// Same idea as PresetTimingStreamProperties, but the standard alone determines the timing, and
// only receive types are accepted.
uint32_t CDvBrdExt::PresetHDMIStreamProperties(uint32_t Record_UL, uint32_t Standard_UL) {
  ZEP_OPERATION;
  uint32_t t = RecordType(Record_UL);
  if (!mpDvBrdExtSharedInfo_X || t >= NB_TYPES) {
    ZEP_ERROR("Invalid stream index (%08xh)", Record_UL);
    return ZEPERR_BADARG;
  }
  if (GetRxIdx(t) == -1) {
    ZEP_ERROR("RX only function");
    return ZEPERR_INVALIDSTREAM;
  }
  uint32_t Error_UL = LockBoardToSetStreamSharedParam(Record_UL, 1);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // Filled locally and copied only on success, so an unknown standard does not clear the stream's
  // timing.
  _DVI_TIMING Timing_X{};
  if (Standard_UL >= NB_ZEP_DV_HDMI_VIDEOSTD) {
    ZEP_ERROR("Invalid HDMI video standard value (%08xh)", Standard_UL);
    Error_UL = ZEPERR_BADARG;
  } else if (!HDMI_GetVideoTiming(static_cast<_ZEP_DV_HDMI_VIDEOSTANDARD>(ZEP2HDMI_VideoStd(Standard_UL)), &Timing_X,
                                  0)) {
    ZEP_ERROR("Unknown HDMI video standard");
    Error_UL = ZEPERR_NOTFOUND;
  } else {
    mpDvBrdExtSharedInfo_X->pTiming_X[t] = Timing_X;
  }
  GetBoard()->UnlockBoard();
  return Error_UL;
}

template <typename T, typename Field>
uint32_t CDvBrdExt::SetInfoRecord(uint32_t Record_UL, Field FieldOf, uint32_t *pSetByUser_B, const T &Value_X,
                                  uint32_t FirstCompared_UL) {
  // Works in two steps that each take and release the board lock: first the set-by-user flag, then
  // the record itself. The lock is therefore not held across both, and a reader can see the flag
  // before the new record.
  ZEP_HELPER;
  uint32_t t = RecordType(Record_UL);
  if (!mpDvBrdExtSharedInfo_X || t >= NB_TYPES) {
    ZEP_ERROR("Invalid stream index (%08xh)", Record_UL);
    return ZEPERR_BADARG;
  }
  if (pSetByUser_B) {
    // The application's record replaces the computed one from now on,
    // even when it equals the stored one.
    SetSetting(
        Record_UL, [pSetByUser_B](DVBRDEXT_SHAREDINFO &, uint32_t Type_UL) -> uint32_t & { return pSetByUser_B[Type_UL]; },
        1u, true, 1);
  }
  T &Stored_X = FieldOf(*mpDvBrdExtSharedInfo_X, t);
  // An equal record needs no lock. A difference only in the bytes before FirstCompared_UL counts
  // as equal and is not stored; once another byte differs, the whole record is copied, those first
  // bytes included.
  if (SameRecord(Stored_X, Value_X, FirstCompared_UL))
    return ZEPERR_NOERROR;
  uint32_t Error_UL = LockBoardToSetStreamSharedParam(Record_UL, 1);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  Stored_X = Value_X;
  GetBoard()->UnlockBoard();
  return ZEPERR_NOERROR;
}

// SetByUser names an array inside the slice, so it is evaluated only when the slice exists.
// Otherwise null is passed on, and SetInfoRecord answers with the error.
#define DV_INFO_SETTER(Name, Type, Field, SetByUser, FirstCompared)                                                  \
  uint32_t CDvBrdExt::Name(uint32_t Record_UL, const Type &Value_X) {                                                 \
    return SetInfoRecord(                                                                                             \
        Record_UL, [](DVBRDEXT_SHAREDINFO &I, uint32_t t) -> Type & { return I.Field[t]; },                           \
        mpDvBrdExtSharedInfo_X ? SetByUser : nullptr, Value_X, FirstCompared);                                        \
  }
// Only the HDR record is compared from a later byte; the others are compared from byte 0.
DV_INFO_SETTER(SetAviInfoFrame, _ZEP_DV_HDMI_AVI_INFOFRAME, pAviInfoFrame_X,
               mpDvBrdExtSharedInfo_X->pAviInfoFrameSetByUser_B, 0)
DV_INFO_SETTER(SetHdrInfoFrame, _ZEP_DV_HDMI_HDR_INFOFRAME, pHdrInfoFrame_X,
               mpDvBrdExtSharedInfo_X->pHdrInfoFrameSetByUser_B, DV_HDR_INFOFRAME_COMPARED_FIRST_BYTE)
DV_INFO_SETTER(SetVsInfoFrame, _ZEP_DV_HDMI_VS_INFOFRAME, pVsInfoFrame_X,
               mpDvBrdExtSharedInfo_X->pVsInfoFrameSetByUser_B, 0)
DV_INFO_SETTER(SetAudioInfoFrame, _ZEP_DV_AUDIO_INFOFRAME, pAudioInfoFrame_X,
               mpDvBrdExtSharedInfo_X->pAudioInfoFrameSetByUser_B, 0)
// The AES status has no set-by-user flag.
DV_INFO_SETTER(SetAudioAesStatus, _ZEP_DV_AUDIO_AES_STS, pAudioAesStatus_X, nullptr, 0)
#undef DV_INFO_SETTER

// ---- Getters ---------------------------------------------------------------------------------

template <typename T, typename Field>
uint32_t CDvBrdExt::GetStreamValue(uint32_t Type_UL, Field FieldOf, T *pValue, T Fallback) {
  // Reads the slice without the board lock. The type is tested before the pointer: a bad type with
  // a null pointer answers ZEPERR_BADARG, a good type with a null pointer ZEPERR_INVALIDPOINTER.
  // On a bad type the caller's variable gets the fallback, so it is not left unset.
  ZEP_OPERATION;
  if (Type_UL >= NB_TYPES || !mpDvBrdExtSharedInfo_X) {
    if (pValue)
      *pValue = Fallback;
    ZEP_ERROR("Invalid stream type value (%08xh)", Type_UL);
    return ZEPERR_BADARG;
  }
  if (!pValue)
    return ZEPERR_INVALIDPOINTER;
  *pValue = FieldOf(*mpDvBrdExtSharedInfo_X, Type_UL);
  return ZEPERR_NOERROR;
}

template <typename T>
uint32_t CDvBrdExt::GetStreamTimingValue(uint32_t Type_UL, T _DVI_TIMING::*Field, T *pValue, T Fallback) {
  // The field is given as a pointer to member, so one function serves both the integer fields and
  // the double pixel clock.
  return GetStreamValue(
      Type_UL, [Field](DVBRDEXT_SHAREDINFO &I, uint32_t t) -> T { return I.pTiming_X[t].*Field; }, pValue, Fallback);
}

// Each name gets two forms. The one that returns the value drops the error code: 0 can mean a
// stored 0, a bad type or a slice that is not set. Use the pointer form where that matters.
#define DV_TIMING_GETTER(Name, Type, Field)                                                                           \
  uint32_t CDvBrdExt::Name(uint32_t Type_UL, Type *pValue) {                                                          \
    return GetStreamTimingValue(Type_UL, &_DVI_TIMING::Field, pValue, Type{0});                                       \
  }                                                                                                                   \
  Type CDvBrdExt::Name(uint32_t Type_UL) {                                                                            \
    Type Value{0};                                                                                                    \
    Name(Type_UL, &Value);                                                                                            \
    return Value;                                                                                                     \
  }
DV_TIMING_GETTER(GetWidth, uint32_t, Hact)
DV_TIMING_GETTER(GetHeight, uint32_t, Vact)
DV_TIMING_GETTER(GetRefreshRate, uint32_t, Vfreq)
DV_TIMING_GETTER(GetTotalWidth, uint32_t, Htot)
DV_TIMING_GETTER(GetTotalHeight, uint32_t, Vtot)
DV_TIMING_GETTER(GetHSync, uint32_t, Hsync)
DV_TIMING_GETTER(GetHFrontPorch, uint32_t, Hfp)
DV_TIMING_GETTER(GetVSync, uint32_t, Vsync)
DV_TIMING_GETTER(GetVFrontPorch, uint32_t, Vfp)
DV_TIMING_GETTER(GetInterlaced, uint32_t, Interlaced)
DV_TIMING_GETTER(GetPxlClk, double, PxlClk_d)
#undef DV_TIMING_GETTER

#define DV_GETTER(Name, Type, Expression, Fallback)                                                                   \
  uint32_t CDvBrdExt::Name(uint32_t Type_UL, Type *pValue) {                                                          \
    return GetStreamValue(                                                                                            \
        Type_UL, [](DVBRDEXT_SHAREDINFO &I, uint32_t t) -> Type { return Expression; }, pValue,                       \
        static_cast<Type>(Fallback));                                                                                 \
  }                                                                                                                   \
  Type CDvBrdExt::Name(uint32_t Type_UL) {                                                                            \
    Type Value = static_cast<Type>(Fallback);                                                                         \
    Name(Type_UL, &Value);                                                                                            \
    return Value;                                                                                                     \
  }
DV_GETTER(GetMode, uint32_t, I.pMode_E[t], NONE)
DV_GETTER(GetDisableEdidAutoLoad, uint32_t, I.pDisableEDIDAutoLoad_B[t], 0)
DV_GETTER(GetLineShift, int32_t, I.pHShift_i[t], 0)
DV_GETTER(GetPxlShift, int32_t, I.pVShift_i[t], 0)
DV_GETTER(GetCableBitSampling, uint32_t, I.pCableBitSampling_E[t], DV_NO_SAMPLING)
DV_GETTER(GetCurrentAudioFrameIndex, uint32_t, I.pCurrentAudioFrameIndex_UL[t], 0)
#undef DV_GETTER

// The caller's variable changes only when there is a colour space to give.
uint32_t CDvBrdExt::GetColorSpace(uint32_t Type_UL, uint32_t *pValue) {
  // Read into a local first, as GetStreamValue would write its fallback into the caller's variable
  // on an error.
  uint32_t Encoding_UL = NONE;
  uint32_t Error_UL = GetStreamValue(
      Type_UL, [](DVBRDEXT_SHAREDINFO &I, uint32_t t) -> uint32_t { return I.pColorEncoding_E[t]; }, &Encoding_UL,
      static_cast<uint32_t>(NONE));
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  if (!pValue)
    return ZEPERR_INVALIDPOINTER;
  *pValue = DVI2ZEP_CS(Encoding_UL);
  return ZEPERR_NOERROR;
}

uint32_t CDvBrdExt::GetColorSpace(uint32_t Type_UL) {
  // On an error the answer is the conversion of "no value", the same as if NONE were stored.
  uint32_t Value_UL = DVI2ZEP_CS(static_cast<uint32_t>(NONE));
  GetColorSpace(Type_UL, &Value_UL);
  return Value_UL;
}

// Copies the whole record out, so the caller's copy does not follow later changes. A bad type
// gives a zeroed record along with the error.
uint32_t CDvBrdExt::GetAudioInfoFrame(uint32_t Type_UL, _ZEP_DV_AUDIO_INFOFRAME *pInfoFrame_X) {
  return GetStreamValue(
      Type_UL, [](DVBRDEXT_SHAREDINFO &I, uint32_t t) { return I.pAudioInfoFrame_X[t]; }, pInfoFrame_X,
      _ZEP_DV_AUDIO_INFOFRAME{});
}

uint32_t CDvBrdExt::GetAudioAesStatus(uint32_t Type_UL, _ZEP_DV_AUDIO_AES_STS *pStatus_X) {
  return GetStreamValue(
      Type_UL, [](DVBRDEXT_SHAREDINFO &I, uint32_t t) { return I.pAudioAesStatus_X[t]; }, pStatus_X,
      _ZEP_DV_AUDIO_AES_STS{});
}

// Drops the error code: a zeroed record is the only sign of a bad type. A reset stream reads
// differently, since its defaults are not all zero.
_ZEP_DV_AUDIO_INFOFRAME CDvBrdExt::GetAudioInfoFrame(uint32_t Type_UL) {
  _ZEP_DV_AUDIO_INFOFRAME Value_X{};
  GetAudioInfoFrame(Type_UL, &Value_X);
  return Value_X;
}

_ZEP_DV_AUDIO_AES_STS CDvBrdExt::GetAudioAesStatus(uint32_t Type_UL) {
  _ZEP_DV_AUDIO_AES_STS Value_X{};
  GetAudioAesStatus(Type_UL, &Value_X);
  return Value_X;
}

// These records have only the form that returns a copy. An invalid type gives a zeroed record,
// which a freshly reset AVI or VS record equals as well.
#define DV_RECORD_GETTER(Name, Type, Field)                                                                           \
  Type CDvBrdExt::Name(uint32_t Type_UL) {                                                                            \
    Type Value_X{};                                                                                                   \
    GetStreamValue(                                                                                                   \
        Type_UL, [](DVBRDEXT_SHAREDINFO &I, uint32_t t) { return I.Field[t]; }, &Value_X, Type{});                    \
    return Value_X;                                                                                                   \
  }
DV_RECORD_GETTER(GetAviInfoFrame, _ZEP_DV_HDMI_AVI_INFOFRAME, pAviInfoFrame_X)
DV_RECORD_GETTER(GetHdrInfoFrame, _ZEP_DV_HDMI_HDR_INFOFRAME, pHdrInfoFrame_X)
DV_RECORD_GETTER(GetVsInfoFrame, _ZEP_DV_HDMI_VS_INFOFRAME, pVsInfoFrame_X)
#undef DV_RECORD_GETTER

_DVI_TIMING *CDvBrdExt::GetTiming(uint32_t Type_UL) {
  // Hands out a pointer into the slice, not a copy: later changes show through it, and a write
  // through it bypasses the board lock and the range tests of the setters. Null for a bad type.
  ZEP_OPERATION;
  if (Type_UL >= NB_TYPES || !mpDvBrdExtSharedInfo_X) {
    ZEP_ERROR("Invalid stream type value (%08xh)", Type_UL);
    return nullptr;
  }
  return &mpDvBrdExtSharedInfo_X->pTiming_X[Type_UL];
}

// The encoding as stored, in the DVI numbering; GetColorSpace gives the API's value for the same
// field.
uint32_t CDvBrdExt::GetColorEncoding(uint32_t Type_UL) {
  ZEP_OPERATION;
  if (Type_UL >= NB_TYPES || !mpDvBrdExtSharedInfo_X) {
    ZEP_ERROR("Invalid stream type value (%08xh)", Type_UL);
    return NONE;
  }
  return mpDvBrdExtSharedInfo_X->pColorEncoding_E[Type_UL];
}

// The configured active size, not the detected one. Both pointers are required, and neither is
// written when one is null.
uint32_t CDvBrdExt::GetDviFormat(uint32_t Type_UL, unsigned int *pWidth_UL, unsigned int *pHeight_UL) {
  ZEP_OPERATION;
  if (Type_UL >= NB_TYPES || !mpDvBrdExtSharedInfo_X) {
    ZEP_ERROR("Invalid stream type value (%08xh)", Type_UL);
    return ZEPERR_BADARG;
  }
  if (!pWidth_UL || !pHeight_UL)
    return ZEPERR_INVALIDPOINTER;
  *pWidth_UL = mpDvBrdExtSharedInfo_X->pTiming_X[Type_UL].Hact;
  *pHeight_UL = mpDvBrdExtSharedInfo_X->pTiming_X[Type_UL].Vact;
  return ZEPERR_NOERROR;
}

// ---- Detection --------------------------------------------------------------------------------

uint32_t CDvBrdExt::NoRxDvBrd(const char *pCaller_c) const {
  // The error is reported under the caller's name, so the message points at the function that
  // needed the receiver and not at this helper.
  ZEP_REPORT_AS(pCaller_c);
  ZEP_ERROR("The board has no DV receive interface");
  return ZEPERR_INCOHERENTLIBSTATE;
}

uint32_t CDvBrdExt::NoTxDvBrd(const char *pCaller_c) const {
  ZEP_REPORT_AS(pCaller_c);
  ZEP_ERROR("The board has no DV transmit interface");
  return ZEPERR_INCOHERENTLIBSTATE;
}

// Runs one question to the receiver under the board lock. Ask runs with the lock held, and its
// answer is passed through unchanged.
uint32_t CDvBrdExt::AskRxLocked(uint32_t NoRx_UL, const std::function<uint32_t(IRxDvBrd &)> &Ask,
                               const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  IRxDvBrd *pRx = GetRxDvBrd();
  // NoRx_UL says whether a missing receiver is acceptable. ZEPERR_NOERROR makes it a quiet
  // success; any other value is reported and answers ZEPERR_INCOHERENTLIBSTATE, whatever code was
  // passed.
  if (!pRx)
    return NoRx_UL == ZEPERR_NOERROR ? NoRx_UL : NoRxDvBrd(ZEP_REPORTED_FUNCTION);
  uint32_t Error_UL = GetBoard()->LockBoard();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  Error_UL = Ask(*pRx);
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// Gives the receiver's answer as it is, without the digital tests of DetectDigitalInfo, so it can
// also report a mode that is not digital.
uint32_t CDvBrdExt::DetectedRxMode(uint32_t Type_UL, uint32_t *pMode_UL) {
  ZEP_OPERATION;
  return AskRxLocked(ZEPERR_INCOHERENTLIBSTATE,
                     [&](IRxDvBrd &Rx_X) { return Rx_X.DV_RxDetectMode(GetRxIdx(Type_UL), pMode_UL); });
}

uint32_t CDvBrdExt::DetectDigitalInfo(uint32_t Type_UL, DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) {
  ZEP_OPERATION;
  // Both questions to the receiver run under one hold of the lock, so no other holder of it can
  // act between the mode and the details.
  return AskRxLocked(ZEPERR_INCOHERENTLIBSTATE, [&](IRxDvBrd &Rx_X) -> uint32_t {
    int Rx_i = GetRxIdx(Type_UL);
    uint32_t Mode_UL = NONE;
    uint32_t Error_UL = Rx_X.DV_RxDetectMode(Rx_i, &Mode_UL);
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
    // Two separate conditions share ZEPERR_BADCONFIG: the signal at the input must be digital, and
    // so must the mode configured for the stream. Only the debug text tells which one failed,
    // since neither is reported as an error.
    if (!DigitalMode(Mode_UL)) {
      DBG_INFO("Input is not digital");
      return ZEPERR_BADCONFIG;
    }
    if (!DigitalMode(GetMode(Type_UL))) {
      DBG_INFO("Stream not configured in digital");
      return ZEPERR_BADCONFIG;
    }
    return Rx_X.DV_RxDetectDigitalInfo(Rx_i, pInfo_X);
  });
}

template <typename T, typename Extract>
uint32_t CDvBrdExt::GetDetectedStreamValue(uint32_t Type_UL, T *pValue, T Fallback, Extract Extractor) {
  // A null pointer is allowed: the detection still runs, and its result tells whether there is a
  // usable digital signal.
  DV_RX_DETECTED_DIGITAL_INFO Info_X{};
  if (!pValue)
    return DetectDigitalInfo(Type_UL, &Info_X);
  *pValue = Fallback;
  // The fallback is already in place, so an error leaves a defined value and not the one from an
  // earlier call.
  uint32_t Error_UL = DetectDigitalInfo(Type_UL, &Info_X);
  if (Error_UL == ZEPERR_NOERROR)
    *pValue = static_cast<T>(Extractor(Info_X));
  return Error_UL;
}

// Makes one detection method per value. Each call runs a complete detection, so two values read
// one after the other, such as width and height, can come from different signals.
#define DV_DETECTED(Name, Type, Fallback, Expression)                                                                 \
  uint32_t CDvBrdExt::Name(uint32_t Type_UL, Type *pValue) {                                                          \
    return GetDetectedStreamValue(Type_UL, pValue, static_cast<Type>(Fallback),                                       \
                                  [](const DV_RX_DETECTED_DIGITAL_INFO &I) -> Type { return Expression; });           \
  }
// Most values are passed on as detected. The refresh rate is rounded, 59.94 becoming 60; a colour
// encoding of 18 or more reads as NONE; a physical coding above 1 reads as 2.
DV_DETECTED(DetectedRxWidth, uint32_t, 0, I.Width_UL)
DV_DETECTED(DetectedRxHeight, uint32_t, 0, I.Height_UL)
DV_DETECTED(DetectedRxRefreshRate, uint32_t, 0, static_cast<uint32_t>(std::lround(I.RefreshRate_f)))
DV_DETECTED(DetectedRxTotalWidth, uint32_t, 0, I.TotalWidth_UL)
DV_DETECTED(DetectedRxTotalHeight, uint32_t, 0, I.TotalHeight_UL)
DV_DETECTED(DetectedRxFRLLinkSpeed, uint32_t, 0, I.FrlLinkSpeed_UL)
DV_DETECTED(DetectedRxFRLLaneCount, uint32_t, 0, I.FrlLaneCount_UB)
DV_DETECTED(DetectedRxInterlaced, uint32_t, 0, I.Interlaced_B)
DV_DETECTED(DetectedRxCableBitSampling, uint32_t, DV_NO_SAMPLING,
            Core2ZEP_SamplingAndDepthToDvSampling(I.Sampling_E, I.BitsPerComponent_E))
DV_DETECTED(DetectedRxColorSpace, uint32_t, NONE, I.ColorEncoding_E < 18 ? DVI2ZEP_CS(I.ColorEncoding_E) : NONE)
DV_DETECTED(DetectedRxPxlClk, double, 0, I.PxlClk_d)
DV_DETECTED(DetectedRx3DMode, uint32_t, NONE, DVI2ZEP_Mode3D(I.Mode3D_UL))
DV_DETECTED(DetectedRxPhysicalCoding, uint32_t, NONE, I.PhysicalCoding_UL <= 1 ? I.PhysicalCoding_UL : 2u)
#undef DV_DETECTED

uint32_t CDvBrdExt::DetectedRxDisableEdidAutoLoad(uint32_t, uint32_t *) { return ZEPERR_BADARG; }

// ---- Properties -----------------------------------------------------------------------------

uint32_t CDvBrdExt::GetBoardProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) {
  // The extension has no board properties of its own: each index is refused, and *pValue_UL is
  // left alone.
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - pValue_UL=%16ph - AllowSignalDetection_B=%08xh", Property_UL,
            static_cast<void *>(pValue_UL), static_cast<uint32_t>(AllowSignalDetection_B));
  ZEP_ERROR("Invalid property index");
  DBG_EXIT("Return_E=%08xh", static_cast<uint32_t>(ZEPERR_INVALIDPROPERTY));
  return ZEPERR_INVALIDPROPERTY;
}

uint32_t CDvBrdExt::GetBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("BoardCapability_UL=%08xh - pValue_UL=%16ph", Capability_UL, static_cast<void *>(pValue_UL));
  // The value is worked out locally before the pointer is looked at. An unknown capability
  // therefore answers ZEPERR_NOTIMPLEMENTED even with a null pointer, a known one
  // ZEPERR_INVALIDPOINTER, and the caller's variable changes only on success.
  uint32_t Value_UL = 0;
  uint32_t Result_UL = CapabilityValue(Capability_UL, &Value_UL);
  if (Result_UL == ZEPERR_NOERROR) {
    if (!pValue_UL)
      Result_UL = ZEPERR_INVALIDPOINTER;
    else
      *pValue_UL = Value_UL;
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CDvBrdExt::CapabilityValue(uint32_t Capability_UL, uint32_t *pValue_UL) {
  // The capabilities the board answers with one of its Supports queries.
  using Query = bool (IDvBrd::*)();
  // Capability and query in pairs: a new yes-or-no capability needs only a line here. An index
  // found in this table never reaches the switch below.
  static const std::pair<uint32_t, Query> QUERIES[] = {
      {ZEP_DV_BOARD_CAP_DVI_D, &IDvBrd::DV_SupportDviD},
      {ZEP_DV_BOARD_CAP_HDMI, &IDvBrd::DV_SupportHdmi},
      {ZEP_DV_BOARD_CAP_AUDIO, &IDvBrd::DV_SupportAudio},
      {ZEP_DV_BOARD_CAP_HDMI_TMDS600, &IDvBrd::DV_SupportHdmiTmds600},
      {ZEP_DV_BOARD_CAP_HPD_CONTROL, &IDvBrd::DV_SupportHPDControl},
      {ZEP_DV_BOARD_CAP_HDR_SIGNALING, &IDvBrd::DV_SupportHDRSignaling},
  };
  for (const auto &One : QUERIES) {
    if (One.first == Capability_UL) {
      *pValue_UL = (mpDvBrd->*One.second)() ? 1 : 0;
      return ZEPERR_NOERROR;
    }
  }
  switch (Capability_UL) {
  // Known but not offered: success with the value 0, unlike an unknown index, which answers
  // ZEPERR_NOTIMPLEMENTED.
  case ZEP_DV_BOARD_CAP_DVI_A:
  case ZEP_DV_BOARD_CAP_DVI_D_DUAL:
    *pValue_UL = 0;
    return ZEPERR_NOERROR;
  case ZEP_DV_BOARD_CAP_MAX_EDID_SIZE:
    *pValue_UL = mpDvBrd->DV_MaxEDIDSizeValue();
    return ZEPERR_NOERROR;
  case ZEP_DV_BOARD_CAP_CHANNEL_RX_STATUS:
    *pValue_UL = GetSupportedRxChannelStatuses();
    return ZEPERR_NOERROR;
  default:
    return ZEPERR_NOTIMPLEMENTED;
  }
}

uint32_t CDvBrdExt::GetSupportedRxChannelStatuses() {
  IRxDvBrd *pRx = GetRxDvBrd();
  // Without a receiver even bit 0 is missing, so 0 means that no status can be read at all.
  if (!pRx)
    return 0;
  // Bit 0 always; the other bits as DetectChnSts can set them.
  static const uint32_t ITEM_BITS[4] = {0x2, 0x4, 0x10, 0x8};
  // An item counts only when it is both valid and nonzero. The bits are not in item order, as
  // items 2 and 3 stand for 10h and 8h. With items 0 and 2 supported the mask is 1 + 2 + 10h =
  // 13h.
  DV_RX_CHANNEL_STATUS Supported_X = pRx->DV_RxGetSupportedChannelStatuses();
  uint32_t Mask_UL = 1;
  for (uint32_t i = 0; i < 4; ++i)
    if (Supported_X.pItem_X[i].Valid_UB && Supported_X.pItem_X[i].Value_UL)
      Mask_UL |= ITEM_BITS[i];
  return Mask_UL;
}

uint32_t CDvBrdExt::GetStreamProperty(uint32_t Record_UL, uint32_t Property_UL, int AllowSignalDetection_B,
                                      uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("StreamIndex=%08xh - Property_UL=%08xh - pValue_UL=%16ph", Record_UL, Property_UL,
            static_cast<void *>(pValue_UL));
  // The test is on the index range alone. An index inside it that has no case of its own is
  // answered by GetDvStreamProperty as deprecated and does not go on to the base class.
  uint32_t Result_UL = Property_UL >= DV_PROPERTY_FIRST && Property_UL <= DV_PROPERTY_LAST
                           ? GetDvStreamProperty(Record_UL, Property_UL, AllowSignalDetection_B, pValue_UL)
                           : CStreamingBrdExt::GetStreamProperty(Record_UL, Property_UL, AllowSignalDetection_B,
                                                                 pValue_UL);
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

// Tests the configured mode, not the detected one. Digital modes pass; the two old analog modes
// answer ZEPERR_DEPRECATED without an error report; anything else, such as NONE from a failed
// GetMode, counts as an inconsistent state.
uint32_t CDvBrdExt::CheckMode(uint32_t Type_UL) {
  ZEP_HELPER;
  uint32_t Mode_UL = GetMode(Type_UL);
  if (DigitalMode(Mode_UL))
    return ZEPERR_NOERROR;
  if (Mode_UL == ZEP_DV_MODE_DVI_A_DEPRECATED || Mode_UL == ZEP_DV_MODE_ANALOG_COMPONENT_VIDEO_DEPRECATED)
    return ZEPERR_DEPRECATED;
  ZEP_ERROR("Invalid mode value (%08xh)", Mode_UL);
  return ZEPERR_INCOHERENTLIBSTATE;
}

uint32_t CDvBrdExt::GetDvStreamProperty(uint32_t Record_UL, uint32_t Property_UL, int AllowSignalDetection_B,
                                        uint32_t *pValue_UL) {
  ZEP_HELPER;
  uint32_t t = RecordType(Record_UL);
  if (!mpDvBrdExtSharedInfo_X || t >= NB_TYPES) {
    ZEP_ERROR("Invalid stream index (%08xh)", Record_UL);
    return ZEPERR_BADARG;
  }
  // Detection applies to receive types only. For a transmit type the request is ignored, and the
  // stored value is given.
  const bool Detect_B = AllowSignalDetection_B && GetRxIdx(t) != -1;
  const bool Hdmi_B = Trelvane::Dbg::AskQuietly(mpDvBrd, &IDvBrd::DV_SupportHdmi);
  const bool HdmiOrDp_B = Hdmi_B || Trelvane::Dbg::AskQuietly(mpDvBrd, &IDvBrd::DV_SupportDisplayPort);
  using Getter = uint32_t (CDvBrdExt::*)(uint32_t, uint32_t *);
  // A timing value, mode-checked or not: detected, or the stored one.
  auto Timing = [&](Getter Stored, Getter Detected, bool CheckMode_B) {
    // The mode test comes before the choice between stored and detected, so a stream left in an
    // old analog mode is refused in both cases.
    uint32_t Error_UL = CheckMode_B ? CheckMode(t) : uint32_t{ZEPERR_NOERROR};
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
    return (this->*(Detect_B ? Detected : Stored))(t, pValue_UL);
  };
  // A value only the input tells (37 without detection).
  auto DetectedOnly = [&](Getter Detected) {
    // There is no stored value to fall back on, so a transmit type or a call without detection
    // answers ZEPERR_RXPROPERTY.
    return Detect_B ? (this->*Detected)(t, pValue_UL) : uint32_t{ZEPERR_RXPROPERTY};
  };
  switch (Property_UL) {
  case ZEP_DV_SP_MODE:
    // Not mode-checked, so the property can also show a mode that makes the timing properties
    // fail.
    return Detect_B ? DetectedRxMode(t, pValue_UL) : GetMode(t, pValue_UL);
  case ZEP_DV_SP_ACTIVE_WIDTH:
    return Timing(&CDvBrdExt::GetWidth, &CDvBrdExt::DetectedRxWidth, true);
  case ZEP_DV_SP_ACTIVE_HEIGHT:
    return Timing(&CDvBrdExt::GetHeight, &CDvBrdExt::DetectedRxHeight, true);
  case ZEP_DV_SP_INTERLACED:
    return Timing(&CDvBrdExt::GetInterlaced, &CDvBrdExt::DetectedRxInterlaced, true);
  case ZEP_DV_SP_REFRESH_RATE:
    return Timing(&CDvBrdExt::GetRefreshRate, &CDvBrdExt::DetectedRxRefreshRate, true);
  // The two totals skip the mode test: without detection they give the stored value in any mode.
  case ZEP_DV_SP_TOTAL_WIDTH:
    return Timing(&CDvBrdExt::GetTotalWidth, &CDvBrdExt::DetectedRxTotalWidth, false);
  case ZEP_DV_SP_TOTAL_HEIGHT:
    return Timing(&CDvBrdExt::GetTotalHeight, &CDvBrdExt::DetectedRxTotalHeight, false);
  case ZEP_DV_SP_PIXEL_CLOCK: {
    // The pointer is needed at once here, because 0 is written before the mode is examined; the
    // error returns below leave that 0 behind.
    if (!pValue_UL)
      return ZEPERR_INVALIDPOINTER;
    *pValue_UL = 0;
    uint32_t Mode_UL = GetMode(t);
    if (Mode_UL == ZEP_DV_MODE_DVI_A_DEPRECATED || Mode_UL == ZEP_DV_MODE_ANALOG_COMPONENT_VIDEO_DEPRECATED)
      return ZEPERR_DEPRECATED;
    // This also catches NONE, which GetMode gives on an error.
    if (Mode_UL > ZEP_DV_MODE_DISPLAYPORT)
      return ZEPERR_NOTIMPLEMENTED;
    double MHz_d = 0;
    // Read as a double in MHz and given in whole kHz: 148.5 becomes 148500. A failed detection
    // leaves 0.
    uint32_t Error_UL = Detect_B ? DetectedRxPxlClk(t, &MHz_d) : GetPxlClk(t, &MHz_d);
    *pValue_UL = KiloHertz(MHz_d);
    return Error_UL;
  }
  // These timings have setters and getters of their own but cannot be read as properties.
  case ZEP_DV_SP_H_SYNC:
  case ZEP_DV_SP_H_FRONT_PORCH:
  case ZEP_DV_SP_V_SYNC:
  case ZEP_DV_SP_V_FRONT_PORCH:
    return ZEPERR_INVALIDPROPERTY;
  case ZEP_DV_SP_H_SHIFT:
  case ZEP_DV_SP_V_SHIFT:
    // The stored shift even when detection is allowed. A negative shift arrives as its unsigned
    // bit pattern, so -2 reads as FFFFFFFEh and the caller has to cast it back. A null pointer is
    // accepted and still answers success.
    if (pValue_UL)
      *pValue_UL = static_cast<uint32_t>(Property_UL == ZEP_DV_SP_H_SHIFT ? mpDvBrdExtSharedInfo_X->pHShift_i[t]
                                                                          : mpDvBrdExtSharedInfo_X->pVShift_i[t]);
    return ZEPERR_NOERROR;
  case ZEP_DV_SP_DISABLE_EDID_AUTO_LOAD:
    // A setting of the library and not of the signal, so the stored value is given even with
    // detection allowed.
    return GetDisableEdidAutoLoad(t, pValue_UL);
  case ZEP_DV_SP_CS:
    if (!HdmiOrDp_B)
      return ZEPERR_INVALIDPROPERTY;
    return Detect_B ? DetectedRxColorSpace(t, pValue_UL) : GetColorSpace(t, pValue_UL);
  case ZEP_DV_SP_3D_MODE:
    return Hdmi_B ? DetectedOnly(&CDvBrdExt::DetectedRx3DMode) : uint32_t{ZEPERR_INVALIDPROPERTY};
  case ZEP_DV_SP_HDR_MODE: {
    // Answers ZEPERR_NOTIMPLEMENTED without HDMI, where the other HDMI properties answer
    // ZEPERR_INVALIDPROPERTY.
    if (!Hdmi_B)
      return ZEPERR_NOTIMPLEMENTED;
    IRxDvBrd *pRx = GetRxDvBrd();
    if (!pRx)
      return NoRxDvBrd(ZEP_REPORTED_FUNCTION);
    if (!pValue_UL)
      return ZEPERR_INVALIDPOINTER;
    int32_t Status_i = 0;
    // Asks the receiver whether or not AllowSignalDetection_B is set. Status_i starts at 0, so the
    // caller's variable is defined even when the query fails.
    uint32_t Error_UL = pRx->DV_RxGetHDMIHDRStatus(GetRxIdx(t), &Status_i);
    *pValue_UL = static_cast<uint32_t>(Status_i);
    return Error_UL;
  }
  case ZEP_DV_SP_CABLE_BIT_SAMPLING:
    // Needs both the board's support for the setting and a link that is HDMI or DisplayPort.
    if (!mpDvBrd->DV_SupportCableBitSampling() || !HdmiOrDp_B)
      return ZEPERR_INVALIDPROPERTY;
    return Detect_B ? DetectedRxCableBitSampling(t, pValue_UL) : GetCableBitSampling(t, pValue_UL);
  case ZEP_DV_SP_PHYSICAL_CODING:
    return Hdmi_B ? DetectedOnly(&CDvBrdExt::DetectedRxPhysicalCoding) : uint32_t{ZEPERR_INVALIDPROPERTY};
  case ZEP_DV_SP_FRL_NUMBER_OF_LINKS:
    return Hdmi_B ? DetectedOnly(&CDvBrdExt::DetectedRxFRLLaneCount) : uint32_t{ZEPERR_INVALIDPROPERTY};
  case ZEP_DV_SP_FRL_LINK_SPEED:
    return Hdmi_B ? DetectedOnly(&CDvBrdExt::DetectedRxFRLLinkSpeed) : uint32_t{ZEPERR_INVALIDPROPERTY};
  default: // the deprecated properties
    return ZEPERR_DEPRECATED;
  }
}
