// The DV extension's part of a stream's life: which streams it serves, the
// checks before a stream type's first initialisation, and the board's DV
// channel start and stop on the first start and the last stop of a type.

#include "core/Keyer/KeyerBrdExt.h"
#include "core/Dv/DvBrdExt.h"

#include "Repository/Dbg/CallText.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Display/Cea861.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/Board/BoardCapabilities.h"
#include "core/Dv/DvConversions.h"
#include "core/Dv/DvStream.h"
#include "core/Dv/IDvBrd.h"
#include "core/Dv/IRxDvBrd.h"
#include "core/Dv/ITxDvBrd.h"

#include <cstring>

using namespace DvConversions_NS;

namespace {

constexpr uint32_t NB_TYPES = STREAMINGBRDEXT_NB_STREAM_TYPES;
// GetTxIdxEx answers this value when a type has no TX channel, while GetRxIdx answers -1 for no RX
// channel. A -1 cast to uint32_t gives the same bits, so a cast RX index still reads as "none".
constexpr uint32_t NO_CHANNEL = 0xFFFFFFFF;
// Processing modes carry this byte in their top 8 bits, which lets ValidateProcessingMode tell DV
// modes from those of another family.
constexpr uint32_t DV_FAMILY_BYTE = BRDEXT_ID_DV >> 24;
constexpr uint32_t DV_LAST_PROC_MODE = ZEP_DV_STPROC_DISJOINED_THUMBNAIL;
constexpr uint32_t DV_MAX_VIC = 127;
constexpr uint32_t DV_MAX_PIXEL_REPETITION = 2;
constexpr uint32_t UHD_WIDTH = 3840, UHD_HEIGHT = 2160, UHD_HIGH_RATE = 50;

} // namespace

// The caller owns the new stream. The stream receives a raw pointer to this extension, so no
// ownership of the extension passes to it.
std::unique_ptr<CBrdStream> CDvBrdExt::CreateStream(uint32_t Record_UL, void *pUser) {
  return std::make_unique<CDvStream>(this, Record_UL, pUser);
}

// ---- Validation ----------------------------------------------------------------------------

bool CDvBrdExt::ValidateStreamType(uint32_t Type_UL) {
  // Hardware-process and coupled types are refused whatever their channel type is; only the
  // remaining types are judged by their channel.
  if (IsHwProcessStream(Type_UL) || IsCoupledStream(Type_UL))
    return false;
  return IsDvChnType(GetChnTypeOfStream(Type_UL));
}

// The family byte gives the lower bound and DV_LAST_PROC_MODE the upper one. A new mode numbered
// above the thumbnail mode is refused until that constant moves.
bool CDvBrdExt::ValidateProcessingMode(uint32_t ProcMode_UL, uint32_t Type_UL) {
  ZEP_OPERATION;
  if ((ProcMode_UL >> 24) != DV_FAMILY_BYTE || ProcMode_UL > DV_LAST_PROC_MODE) {
    ZEP_ERROR("Invalid processing mode (%08xh)", ProcMode_UL);
    return false;
  }
  // The board is asked about thumbnails only when the type has a TX channel. An RX type passes
  // here without that question.
  if (ProcMode_UL == ZEP_DV_STPROC_DISJOINED_THUMBNAIL && GetBoard()->GetTxIdxEx(Type_UL) != NO_CHANNEL &&
      !Trelvane::Dbg::AskQuietly(mpDvBrd, &IDvBrd::SupportsThumbnails)) {
    ZEP_ERROR("Thumbnail is not available");
    return false;
  }
  return true;
}

// Returns data-type bits: 1 video, 2 audio, 4 thumbnail. Joined claims all three, 1 + 2 + 4 = 7,
// so it overlaps each disjoined mode, whereas the disjoined modes do not overlap each other. An
// answer of 0 marks an invalid mode.
uint32_t CDvBrdExt::GetRxStreamUseMsk(uint32_t ProcMode_UL) {
  ZEP_OPERATION;
  switch (ProcMode_UL) {
  case ZEP_DV_STPROC_DISJOINED_VIDEO:
    return 1;
  case ZEP_DV_STPROC_DISJOINED_AUDIO:
    return 2;
  case ZEP_DV_STPROC_JOINED:
    return 7;
  case ZEP_DV_STPROC_DISJOINED_THUMBNAIL:
    return 4;
  default:
    ZEP_ERROR("Invalid DVI processing mode (%08xh)", ProcMode_UL);
    return 0;
  }
}

// The result of the board query is not looked at. Capable_B starts at 0, so a packing counts as
// unsupported unless the board writes a non-zero value.
bool CDvBrdExt::ValidateBufferPacking(uint32_t Packing_UL, uint32_t) {
  int Capable_B = 0;
  GetBoard()->GetBoardCapBufferPacking(Packing_UL, &Capable_B);
  return Capable_B != 0;
}

// Compares the bytes per second of the stream's timing and packing with what the PCIe link
// carries. For 1920x1080 at 4 bytes per pixel and 60 Hz the need is 8294400 * 60 = 497664000 bytes
// per second. A need equal to the available bandwidth still passes.
bool CDvBrdExt::ValidateBandwidth(uint32_t Type_UL) {
  ZEP_OPERATION;
  const _DVI_TIMING *pTiming_X = GetTiming(Type_UL);
  if (!pTiming_X)
    return false;
  _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(GetBufPkg(Type_UL));
  // A picture beyond 32 bits of pixels never fits; the pixel count is not
  // allowed to wrap into a small one.
  uint64_t Pixels_ULL = uint64_t{pTiming_X->Hact} * pTiming_X->Vact;
  // Pixels_ULL must fit 32 bits before the cast, because the size helper takes a uint32_t. The
  // other branch uses 4 bytes per pixel only to get a figure of at least 16 GiB per frame.
  uint64_t FrameBytes_ULL = Pixels_ULL > 0xFFFFFFFFull
                                ? Pixels_ULL * 4
                                : Core_TranslatePixelsToSize(Format_E, static_cast<uint32_t>(Pixels_ULL));
  // Two fields make one frame, so an interlaced timing with Vfreq 50 counts as 25 full frames.
  uint64_t Rate_ULL = pTiming_X->Interlaced ? pTiming_X->Vfreq / 2 : pTiming_X->Vfreq;
  uint32_t BusType_UL = 0, Lanes_UL = 0;
  if (GetBoard()->GetBoardProperty(ZEP_CORE_BP_BUS_TYPE, 0, &BusType_UL) != ZEPERR_NOERROR ||
      GetBoard()->GetBoardProperty(ZEP_CORE_BP_NBOF_LANE, 0, &Lanes_UL) != ZEPERR_NOERROR)
    return false;
  uint64_t Available_ULL = GetPcieBandwidth(BusType_UL, Lanes_UL);
  // The product needs 64 bits: 7680x4320 at 4 bytes and 60 Hz gives 7962624000, which would wrap
  // in 32 bits.
  uint64_t Needed_ULL = FrameBytes_ULL * Rate_ULL;
  if (Needed_ULL <= Available_ULL)
    return true;
  ZEP_ERROR("Video bandwidth (%llu bytes per second) exceeds PCIe bandwidth (%llu bytes per second)",
            static_cast<unsigned long long>(Needed_ULL), static_cast<unsigned long long>(Available_ULL));
  return false;
}

// Checks that the picture or the received link fits the HDMI channel type. TMDS is judged from
// sampling, depth and timing; the FRL types are judged from the live link status, and only on RX.
bool CDvBrdExt::ValidateHDMIChnTypeForStream(uint32_t Type_UL) {
  ZEP_OPERATION;
  int Rx_i = GetRxIdx(Type_UL);
  // The RX index decides the direction: when the type has one, its RX channel type is used,
  // otherwise the TX channel's.
  uint32_t ChnType_UL = Rx_i != -1 ? GetBoard()->GetChnType(true, static_cast<uint32_t>(Rx_i))
                                   : GetBoard()->GetChnType(false, GetBoard()->GetTxIdxEx(Type_UL));
  if (!Dv_IsHDMIChannelType(ChnType_UL))
    return false;
  const _DVI_TIMING *pTiming_X = GetTiming(Type_UL);
  if (!pTiming_X)
    return false;
  if (ChnType_UL == ZEP_CHNTYPE_HDMI_TMDS) {
    uint32_t Sampling_UL = GetCableBitSampling(Type_UL);
    // The core sampling codes rise from 4:4:4 (1) through 4:2:2 (2) to 4:2:0 (4), so this
    // comparison accepts both subsampled forms. Depths below 10 bits pass too, whatever the
    // timing.
    if (ZEP2Core_DvSamplingToColorSampling(Sampling_UL) >= CORE_SAMPLING_422 ||
        ZEP2Core_DvSamplingToColorDepth(Sampling_UL) < CORE_BPC_10)
      return true;
    // 4:4:4 at 10 bits or more does not fit TMDS at UHD high rates.
    return pTiming_X->Hact < UHD_WIDTH || pTiming_X->Vact < UHD_HEIGHT || pTiming_X->Vfreq < UHD_HIGH_RATE;
  }
  // Link status is read from an RX channel, so an FRL output has nothing to compare and passes.
  if (Rx_i == -1)
    return true;
  _DV_HDMI_RX_GET_LINK_STATUS Status_X{};
  if (mpDvBrd->DV_GetRXHDMILinkStatus(static_cast<uint32_t>(Rx_i), &Status_X) != ZEPERR_NOERROR) {
    ZEP_ERROR("Error while getting HDMI link status on a non TMDS channel");
    return false;
  }
  // Only coding 1 is compared with the channel type's bandwidth; a link with another coding
  // passes.
  if (Status_X.Coding_UL != 1)
    return true;
  // The byte after the lane count is the rate per lane in Gbit/s.
  const uint32_t RatePerLaneGbps_UL = Status_X.LinkRate_UL & 0xFF;
  // Lanes times rate per lane gives the total in Gbit/s. Four lanes at 12 need 48, which must not
  // exceed the figure of the channel type; an equal figure passes.
  return Status_X.LaneCount_UB * RatePerLaneGbps_UL <= Dv_GetHDMIChnTypeBandwidthGbps(ChnType_UL);
}

bool CDvBrdExt::ValidateCableBitSampling(uint32_t Sampling_UL, uint32_t) {
  ZEP_OPERATION;
  // The range check comes before the board query, so an out-of-range value never reaches the
  // property lookup below.
  if (Sampling_UL >= DV_NO_SAMPLING) {
    ZEP_ERROR("Invalid cable bit sampling value (%08xh)", Sampling_UL);
    return false;
  }
  uint32_t Mask_UL = 0;
  if (mpDvBrd->DV_GetCableBitSamplingSupportMask(&Mask_UL) != ZEPERR_NOERROR) {
    ZEP_ERROR("Failed to get cable bit sampling support mask");
    return false;
  }
  // The sampling is turned into its property value first, because the board's mask is made of
  // those values and not of sampling numbers.
  if (Mask_UL & GetStreamCableBitSamplingProperty(Sampling_UL))
    return true;
  ZEP_ERROR("Cable bit sampling (%08xh) is not supported", Sampling_UL);
  return false;
}

bool CDvBrdExt::ValidateStreamProperties(STREAMINGBRDEXT_SHAREDINFO *pInfo_X, uint32_t Type_UL, uint32_t Record_UL) {
  // The base class checks come first and end the validation when they fail. The DV checks below
  // run only on properties the base class accepted.
  if (!CStreamingBrdExt::ValidateStreamProperties(pInfo_X, Type_UL, Record_UL))
    return false;
  // Every check runs so that each refusal leaves its line in the error text.
  bool Valid_B = ValidateBandwidth(Type_UL);
  uint32_t ChnType_UL = GetChnTypeOfStream(Type_UL);
  // The call stands to the left of && so that it runs even when Valid_B is already false. Swapping
  // the operands would skip the check and lose its error line.
  if (Dv_IsHDMIChannelType(ChnType_UL))
    Valid_B = ValidateHDMIChnTypeForStream(Type_UL) && Valid_B;
  // Cable sampling is checked for HDMI and DisplayPort only; other DV channel types skip it.
  if (Dv_IsHDMIChannelType(ChnType_UL) || ChnType_UL == ZEP_CHNTYPE_DISPLAYPORT)
    Valid_B = ValidateCableBitSampling(GetCableBitSampling(Type_UL), Type_UL) && Valid_B;
  return Valid_B;
}

// ---- Line padding ------------------------------------------------------------------------------

uint32_t CDvBrdExt::GetLineSize(uint32_t Packing_UL, uint32_t Width_UL, uint32_t *pRemainder_UL) {
  uint8_t Bytes_UB = 0, Pixels_UB = 0;
  Core_GetDataFormatFactors(ZEP2CORE_BufferPacking(Packing_UL), &Bytes_UB, &Pixels_UB);
  uint64_t Product_ULL = uint64_t{Width_UL} * Bytes_UB;
  // The guard avoids a division by zero for a format without factors. Both the size and the
  // remainder are then 0.
  if (Pixels_UB == 0) {
    if (pRemainder_UL)
      *pRemainder_UL = 0;
    return 0;
  }
  // The remainder is non-zero when the width does not end on a whole byte. With 16 bytes for 6
  // pixels, 1280 pixels give 20480 / 6 = 3413 bytes and a remainder of 2.
  if (pRemainder_UL)
    *pRemainder_UL = static_cast<uint32_t>(Product_ULL % Pixels_UB);
  return static_cast<uint32_t>(Product_ULL / Pixels_UB);
}

// Tells the RX start whether lines need padding. Merged fields need it as soon as the line is not
// a multiple of 64 bytes, even with no line padding set. Otherwise a padding value must be set and
// the line must miss the 64-byte multiple or end inside a pixel group.
bool CDvBrdExt::GetIsGraphicPaddingActivated(uint32_t Type_UL) {
  STREAMINGBRDEXT_SHAREDINFO *pInfo = GetSharedInfo();
  if (!pInfo || Type_UL >= NB_TYPES)
    return false;
  uint32_t Width_UL = GetWidth(Type_UL);
  uint32_t LineSize_UL = GetLineSize(pInfo->pBufferPack_E[Type_UL], Width_UL, nullptr);
  if (pInfo->pFieldMerge_B[Type_UL] && LineSize_UL % 64 != 0)
    return true;
  // 0xFFFFFFFF from the size helper means that the width is not a whole number of the format's
  // pixel groups.
  bool WholeGroups_B =
      Core_TranslatePixelsToSize(ZEP2CORE_BufferPacking(pInfo->pBufferPack_E[Type_UL]), Width_UL) != 0xFFFFFFFF;
  return pInfo->pLinePadding[Type_UL] != 0 && (LineSize_UL % 64 != 0 || !WholeGroups_B);
}

// Returns the padding in pixels, not bytes, for the TX start record. Without shared info, with a
// type out of range or with no line padding set, it is 0.
uint32_t CDvBrdExt::ComputePaddingSize(uint32_t Type_UL) {
  STREAMINGBRDEXT_SHAREDINFO *pInfo = GetSharedInfo();
  if (!pInfo || Type_UL >= NB_TYPES)
    return 0;
  uint32_t LinePadding_UL = pInfo->pLinePadding[Type_UL];
  if (LinePadding_UL == 0)
    return 0;
  uint32_t Width_UL = GetWidth(Type_UL);
  _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(pInfo->pBufferPack_E[Type_UL]);
  uint32_t LineSize_UL = GetLineSize(pInfo->pBufferPack_E[Type_UL], Width_UL, nullptr);
  bool WholeGroups_B = Core_TranslatePixelsToSize(Format_E, Width_UL) != 0xFFFFFFFF;
  // With 1366 pixels of 4 bytes the line is 5464 bytes. For a line padding of 64, 5464 % 64 = 24
  // leaves 40 bytes to add.
  uint32_t Pad_UL = LinePadding_UL - LineSize_UL % LinePadding_UL;
  // Lines start on 16 bytes, or on 64 when two fields are merged.
  uint32_t Alignment_UL = pInfo->pFieldMerge_B[Type_UL] ? 64 : 16;
  if (LineSize_UL % Alignment_UL == 0 && WholeGroups_B)
    return 0;
  // Keeps only the part of the padding below the alignment: 40 % 16 = 8. The line becomes 5472
  // bytes or 1368 pixels, so the result is 2 pixels.
  Pad_UL %= Alignment_UL;
  return Core_TranslateSizeToPixel(Format_E, LineSize_UL + Pad_UL) - Width_UL;
}

// ---- Initialisation, start and stop --------------------------------------------------------

uint32_t CDvBrdExt::GetColorEncoding(uint32_t Type_UL, uint32_t Mode_UL, const _DVI_TIMING *, uint32_t *pEncoding_UL) {
  ZEP_OPERATION;
  if (!pEncoding_UL)
    return ZEPERR_INVALIDPOINTER;
  switch (Mode_UL) {
  case ZEP_DV_MODE_HDMI:
  case ZEP_DV_MODE_DISPLAYPORT:
    *pEncoding_UL = GetColorEncoding(Type_UL);
    return ZEPERR_NOERROR;
  case ZEP_DV_MODE_DVI_D:
    *pEncoding_UL = 0;
    return ZEPERR_NOERROR;
  default:
    ZEP_ERROR("Invalid mode value (%08xh)", Mode_UL);
    return ZEPERR_INCOHERENTLIBSTATE;
  }
}

uint32_t CDvBrdExt::SendTxInfoFrames(uint32_t Type_UL, int Tx_i) {
  ZEP_HELPER;
  ITxDvBrd *pTx = GetTxDvBrd();
  if (!pTx)
    return NoTxDvBrd(ZEP_REPORTED_FUNCTION);
  DVBRDEXT_SHAREDINFO &I = *mpDvBrdExtSharedInfo_X;
  // The frame is built in a local copy, so the values AviInfoframeSetup derives never overwrite
  // the shared record. A frame set by the user goes out as stored.
  _ZEP_DV_HDMI_AVI_INFOFRAME Avi_X = I.pAviInfoFrame_X[Type_UL];
  if (!I.pAviInfoFrameSetByUser_B[Type_UL])
    AviIFValues::AviInfoframeSetup(static_cast<_ZEP_STREAMTYPE>(Type_UL), I.pTiming_X[Type_UL],
                                   static_cast<_CORE_COLOR_ENCODING>(I.pColorEncoding_E[Type_UL]),
                                   static_cast<_ZEP_DV_SAMPLING>(I.pCableBitSampling_E[Type_UL]), I.pVic_UL[Type_UL],
                                   &Avi_X);
  uint32_t Error_UL = pTx->DV_TxSetHDMIAVIInfo(Tx_i, &Avi_X, 1);
  // A failed infoframe does not stop the next ones: they go out disabled.
  _ZEP_DV_HDMI_HDR_INFOFRAME Hdr_X = I.pHdrInfoFrame_X[Type_UL];
  Error_UL = pTx->DV_TxSetHDMIHDRInfo(Tx_i, &Hdr_X, Error_UL == ZEPERR_NOERROR && I.pHdrInfoFrameSetByUser_B[Type_UL]);
  _ZEP_DV_HDMI_VS_INFOFRAME Vs_X = I.pVsInfoFrame_X[Type_UL];
  Error_UL = pTx->DV_TxSetHDMIVSInfo(Tx_i, &Vs_X, Error_UL == ZEPERR_NOERROR && I.pVsInfoFrameSetByUser_B[Type_UL]);
  _ZEP_DV_AUDIO_INFOFRAME Audio_X = I.pAudioInfoFrame_X[Type_UL];
  return pTx->DV_TxSetHDMIAudioInfo(Tx_i, &Audio_X,
                                    Error_UL == ZEPERR_NOERROR && I.pAudioInfoFrameSetByUser_B[Type_UL]);
}

uint32_t CDvBrdExt::OnFirstInitStream(uint32_t Record_UL, uint32_t ValueA_UL, uint32_t ValueB_UL) {
  ZEP_OPERATION;
  uint32_t t = RecordType(Record_UL);
  if (!mpDvBrdExtSharedInfo_X || t >= NB_TYPES)
    return ZEPERR_BADARG;
  // Only types with a TX channel have driver properties and infoframes to set; an RX-only type
  // succeeds at once.
  uint32_t Tx_UL = GetBoard()->GetTxIdxEx(t);
  if (Tx_UL == NO_CHANNEL)
    return ZEPERR_NOERROR;
  int Rx_i = GetRxIdx(t);
  // A software-modify type has both an RX and a TX channel, and passes its RX index along with the
  // output. Other types pass NO_CHANNEL.
  uint32_t Error_UL = GetBoard()->FillTXDriverProperties(
      static_cast<int>(Tx_UL), ZEP2CORE_BufferPacking(GetBufPkg(t)),
      IsSwModifyStream(t) ? static_cast<uint32_t>(Rx_i) : NO_CHANNEL, GetLowLatencyMode(t), 0, ValueA_UL, ValueB_UL, 1);
  if (Error_UL == ZEPERR_NOERROR && Dv_IsHDMIChannelType(GetBoard()->GetChnType(false, Tx_UL)))
    Error_UL = SendTxInfoFrames(t, static_cast<int>(Tx_UL));
  if (mpDvBrdExtSharedInfo_X->pVic_UL[t] > DV_MAX_VIC) {
    ZEP_ERROR("VICs upper to 7 bits are not supported");
    return ZEPERR_BADCONFIG;
  }
  if (mpDvBrdExtSharedInfo_X->pTiming_X[t].PixelRepetition > DV_MAX_PIXEL_REPETITION) {
    ZEP_ERROR("Pixel repetition factor upper to 2 are not supported");
    return ZEPERR_BADCONFIG;
  }
  return Error_UL;
}

// Fills the start record from both shared-info blocks and hands it to the board. An error in a
// conversion returns before the board is touched.
uint32_t CDvBrdExt::StartRx(uint32_t Type_UL, int Rx_i) {
  ZEP_HELPER;
  IRxDvBrd *pRx = GetRxDvBrd();
  if (!pRx)
    return NoRxDvBrd(ZEP_REPORTED_FUNCTION);
  STREAMINGBRDEXT_SHAREDINFO &S = *GetSharedInfo();
  DV_RX_START_PARAM Param_X;
  // Zeroing the record gives Word0_UL and Word1_UL the 0 that the record's layout asks for, since
  // no later line sets them.
  std::memset(&Param_X, 0, sizeof(Param_X));
  uint32_t Mode_UL = GetMode(Type_UL);
  Param_X.Mode_UL = ZEP2DVI_Mode(Mode_UL);
  Param_X.Timing_X = mpDvBrdExtSharedInfo_X->pTiming_X[Type_UL];
  uint32_t Error_UL = GetColorEncoding(Type_UL, Mode_UL, &Param_X.Timing_X, &Param_X.CableColorEncoding_E);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  _CORE_COLOR_ENCODING Buffer_E{};
  // The buffer's encoding follows from its packing, separately from the cable's encoding above, so
  // the board receives both and they may differ.
  Error_UL = AviIFValues::GetColorEncodingFromBufferPacking(static_cast<_ZEP_BUFFERPACKING>(S.pBufferPack_E[Type_UL]),
                                                            &Buffer_E);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  Param_X.BufferColorEncoding_E = Buffer_E;
  Param_X.DataFormat_E = ZEP2CORE_BufferPacking(S.pBufferPack_E[Type_UL]);
  uint32_t Numerator_UL = S.pFrameDecimationNumerator_UL[Type_UL];
  uint32_t Denominator_UL = S.pFrameDecimationDenominator_UL[Type_UL];
  // The ratio may reach 1 but not pass it: 1/2 and 2/2 are accepted, 3/2 is refused.
  if (Numerator_UL > Denominator_UL) {
    ZEP_ERROR("Frame decimation numerator cannot be bigger than denominator");
    return ZEPERR_BADCONFIG;
  }
  Param_X.FrameDecimationNumerator_UB = static_cast<uint8_t>(Numerator_UL);
  Param_X.FrameDecimationDenominator_UB = static_cast<uint8_t>(Denominator_UL);
  Param_X.LowLatencyMode_E = S.pLowLatencyMode_E[Type_UL];
  Param_X.GraphicPaddingActive_B = GetIsGraphicPaddingActivated(Type_UL);
  return pRx->DV_RxStart(Rx_i, &Param_X);
}

// Takes the whole record rather than the type, because the processing mode is read per record
// while the other settings are per type.
uint32_t CDvBrdExt::StartTx(uint32_t Record_UL, int Tx_i) {
  ZEP_HELPER;
  uint32_t Type_UL = RecordType(Record_UL);
  ITxDvBrd *pTx = GetTxDvBrd();
  if (!pTx)
    return NoTxDvBrd(ZEP_REPORTED_FUNCTION);
  STREAMINGBRDEXT_SHAREDINFO &S = *GetSharedInfo();
  DV_TX_START_PARAM Param_X;
  // The zeros also serve as the answer when there is no keyer extension: both keyer fields then
  // stay 0.
  std::memset(&Param_X, 0, sizeof(Param_X));
  uint32_t Mode_UL = GetMode(Type_UL);
  uint32_t Sampling_UL = GetCableBitSampling(Type_UL);
  uint32_t ProcMode_UL = GetProcMode(Record_UL);
  Param_X.Preload_UL = S.pPreload_UL[Type_UL];
  Param_X.LowLatencyMode_E = S.pLowLatencyMode_E[Type_UL];
  Param_X.Mode_UL = ZEP2DVI_Mode(Mode_UL);
  Param_X.Timing_X = mpDvBrdExtSharedInfo_X->pTiming_X[Type_UL];
  uint32_t Error_UL = GetColorEncoding(Type_UL, Mode_UL, &Param_X.Timing_X, &Param_X.CableColorEncoding_E);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  Param_X.DataFormat_E = ZEP2CORE_BufferPacking(S.pBufferPack_E[Type_UL]);
  // A joined stream sets both flags, while a disjoined video or audio stream sets just its own.
  Param_X.VideoProcessing_B = VideoMode(ProcMode_UL);
  Param_X.AudioProcessing_B = AudioMode(ProcMode_UL);
  Param_X.LinePaddingPixels_UL = ComputePaddingSize(Type_UL);
  Param_X.CableSampling_E = ZEP2Core_DvSamplingToColorSampling(Sampling_UL);
  Param_X.CableColorDepth_E = ZEP2Core_DvSamplingToColorDepth(Sampling_UL);
  Param_X.FrameAccurate_B = S.pFrameAccuracyType_E[Type_UL] == 1;
  if (CKeyerBrdExt *pKeyer = GetKeyerBrdExt()) {
    // The keyer serving this output, and whether the output shows its mix.
    Param_X.KeyerEnabled_UL = static_cast<uint32_t>(pKeyer->GetKeyerEnable(pKeyer->GetKeyerIndex(Tx_i)));
    Param_X.KeyerOutput_B = Param_X.KeyerEnabled_UL && pKeyer->TxShowsKeyerOutput(Tx_i);
  }
  // The order is video configuration, audio configuration, then start. Each step runs only if the
  // one before succeeded, so a channel is never started on a refused configuration. The same
  // record serves the first and last step.
  Error_UL = pTx->DV_TxSetVideoConfig(Tx_i, &Param_X);
  if (Error_UL == ZEPERR_NOERROR)
    Error_UL = pTx->DV_TxSetAudioConfig(Tx_i, mpDvBrdExtSharedInfo_X->pAudioInfoFrame_X[Type_UL]);
  if (Error_UL == ZEPERR_NOERROR)
    Error_UL = pTx->DV_TxStart(Tx_i, &Param_X);
  return Error_UL;
}

uint32_t CDvBrdExt::OnFirstStartStream(uint32_t Record_UL) {
  ZEP_OPERATION;
  uint32_t t = RecordType(Record_UL);
  if (!mpDvBrdExtSharedInfo_X || t >= NB_TYPES)
    return ZEPERR_BADARG;
  int Rx_i = GetRxIdx(t);
  uint32_t Tx_UL = GetBoard()->GetTxIdxEx(t);
  // TX is tested before RX because a software-modify type has both indexes, and this extension
  // starts its TX channel for it. OnLastStopStream keeps the same order so that it stops the
  // channel that was started.
  if (Tx_UL != NO_CHANNEL)
    return StartTx(Record_UL, static_cast<int>(Tx_UL));
  if (Rx_i != -1)
    return StartRx(t, Rx_i);
  ZEP_ERROR("Unknown channel index");
  return ZEPERR_BADCONFIG;
}

uint32_t CDvBrdExt::OnLastStopStream(uint32_t Record_UL) {
  ZEP_OPERATION;
  uint32_t t = RecordType(Record_UL);
  // Stopping is lenient where starting is strict: a type out of range, or one with no channel, has
  // nothing to stop and returns no error.
  if (t >= NB_TYPES)
    return ZEPERR_NOERROR;
  uint32_t Tx_UL = GetBoard()->GetTxIdxEx(t);
  int Rx_i = GetRxIdx(t);
  if (Tx_UL != NO_CHANNEL) {
    ITxDvBrd *pTx = GetTxDvBrd();
    return pTx ? pTx->DV_TxStop(static_cast<int>(Tx_UL)) : NoTxDvBrd(ZEP_REPORTED_FUNCTION);
  }
  if (Rx_i != -1) {
    IRxDvBrd *pRx = GetRxDvBrd();
    return pRx ? pRx->DV_RxStop(Rx_i) : NoRxDvBrd(ZEP_REPORTED_FUNCTION);
  }
  return ZEPERR_NOERROR;
}

// Adds DV flags to the status the base class has written. Rx_i is used here as a direction flag,
// non-zero for RX, and Channel_UL is the channel index. A TX query ends with the base result.
uint32_t CDvBrdExt::DetectChnSts(int Rx_i, uint32_t Channel_UL, uint32_t *pStatus_UL) {
  ZEP_OPERATION;
  uint32_t Error_UL = CStreamingBrdExt::DetectChnSts(Rx_i, Channel_UL, pStatus_UL);
  if (Error_UL != ZEPERR_NOERROR || !Rx_i)
    return Error_UL;
  return AskRxLocked(ZEPERR_NOERROR, [&](IRxDvBrd &Rx_X) {
    DV_RX_CHANNEL_STATUS Status_X{};
    uint32_t Status_UL = Rx_X.DV_RxGetChannelStatus(static_cast<int>(Channel_UL), &Status_X);
    if (Status_UL == ZEPERR_NOERROR) {
      const DV_RX_CHANNEL_STATUS_ITEM *pItem_X = Status_X.pItem_X;
      // Item 0 is "input locked"; the others are the board's own flags.
      if (pItem_X[0].Valid_UB && pItem_X[0].Value_UL == 0)
        *pStatus_UL |= 0x2;
      if (pItem_X[1].Valid_UB && pItem_X[1].Value_UL != 0)
        *pStatus_UL |= 0x4;
      if (pItem_X[2].Valid_UB && pItem_X[2].Value_UL != 0)
        *pStatus_UL |= 0x10;
      if (pItem_X[3].Valid_UB && pItem_X[3].Value_UL != 0)
        *pStatus_UL |= 0x8;
    }
    return Status_UL;
  });
}
