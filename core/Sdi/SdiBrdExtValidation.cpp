// The SDI extension's checks before a stream type starts: whether its
// buffer packing suits the standard, interface and board (choosing the
// interface when it is automatic), whether its thumbnail settings are
// usable and whether its properties are consistent. Each answers true or
// false and writes the reason it can name to the error text.

#include "core/Sdi/SdiBrdExt.h"

#include "core/Keyer/KeyerBrdExt.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreLowLatency.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "Repository/Video/ValueSet.h"
#include "core/Board/Board.h"

using Trelvane::Video::IsBetween;
using Trelvane::Video::IsOneOf;

namespace {
// Being the largest 32-bit value, it also fails the comparison with LAST_KEYED_CHANNEL, so a type
// without a channel counts as not keyed and needs no test of its own.
constexpr uint32_t NO_CHANNEL = 0xFFFFFFFF;
// Channels above this index have no keyer module.
constexpr uint32_t LAST_KEYED_CHANNEL = 3;

// Packings that carry a key beside the fill: without a keyer mixing it on
// board, the key travels on a link of its own.
bool IsKeyCarrying(uint32_t Packing_UL) { return IsOneOf(Packing_UL, {1, 3, 5, 7, 9}); }
} // namespace

// Finds the channel as ChannelOfType does, TX before RX, and asks the keyer that belongs to it. No
// keyer extension or no channel means not enabled. There is no upper limit on the channel here;
// the validation methods compare it with LAST_KEYED_CHANNEL before they call.
bool CSdiBrdExt::IsKeyerEnabled(uint32_t Type_UL) {
  CKeyerBrdExt *pKeyer = GetKeyerBrdExt();
  if (!pKeyer)
    return false;
  uint32_t Channel_UL = GetBoard()->GetTxIdxEx(Type_UL);
  if (Channel_UL == NO_CHANNEL) {
    int Rx_i = GetRxIdx(Type_UL);
    if (Rx_i < 0)
      return false;
    Channel_UL = static_cast<uint32_t>(Rx_i);
  }
  return pKeyer->GetKeyerEnable(pKeyer->GetKeyerIndex(static_cast<int>(Channel_UL))) != 0;
}

// Can be null, so callers test the result before using it.
CKeyerBrdExt *CSdiBrdExt::GetKeyerBrdExt() const { return CKeyerBrdExt::Of(GetBoard()); }

// Gives the link rate in megabits per second, at 20 bits per sample. A total of 2200 samples by
// 1125 lines at 30 frames gives 1485, the figure ChooseInterface has a case for.
uint32_t CSdiBrdExt::RequiredBandwidth(uint32_t Packing_UL, uint32_t Type_UL, bool Keyer_B) {
  uint32_t Std_UL = GetVidStd(Type_UL);
  // The per-link standard of a merged picture, times its links below.
  const SDI_VIDEOSTD_CHARACTERISTICS *pChar_X = GetVideoStdCharacteristic(Std_UL, ZEP_CLOCKDIV_1, 0);
  // Widened to 64 bits before multiplying, since 2200 x 1125 x 120 x 20 already exceeds 32 bits.
  // The division drops the fraction: 858 x 525 x 30 x 20 is 270.27 million and yields 270, which
  // the exact comparisons later rely on.
  uint64_t Rate_ULL = uint64_t{pChar_X->TotalSamples} * pChar_X->TotalLines * pChar_X->FrameRate_UL * 20 / 1000000;
  // A key that is not mixed on board needs as much room again as the fill: 1485 becomes 2970.
  if (IsKeyCarrying(Packing_UL) && !Keyer_B)
    Rate_ULL *= 2;
  if (IsVideoStd4kMerged(Std_UL))
    Rate_ULL *= 4;
  else if (IsVideoStd8kMerged(Std_UL))
    Rate_ULL *= 16;
  return static_cast<uint32_t>(Rate_ULL);
}

// Picks an interface for an exact bandwidth and stores it in shared info. Rates without a case,
// such as 11880, are refused, so for those the program has to set the interface itself.
bool CSdiBrdExt::ChooseInterface(uint32_t Packing_UL, uint32_t Type_UL, uint32_t Bandwidth_UL, bool Keyer_B) {
  // The same condition under which RequiredBandwidth doubles the rate. The two have to stay alike,
  // because this flag tells a fill and key pair from a single faster picture of equal bandwidth.
  bool TwoLinks_B = IsKeyCarrying(Packing_UL) && !Keyer_B;
  uint32_t ChnType_UL = GetChnTypeOfStream(Type_UL);
  uint32_t Interface_UL = 0;
  switch (Bandwidth_UL) {
  case 270: Interface_UL = ZEP_INTERFACE_SD_259; break;
  case 540: Interface_UL = ZEP_INTERFACE_SD_DUAL; break;
  case 1485: Interface_UL = ZEP_INTERFACE_HD_292_1; break;
  case 2970:
    // 2970 is reached in two ways: 1485 doubled for a key, which goes out over two HD links, or
    // one 3G picture, which needs a channel type that can carry it.
    if (TwoLinks_B)
      Interface_UL = ZEP_INTERFACE_HD_DUAL;
    else if (IsOneOf(ChnType_UL, {3, 8, 10, 11}))
      Interface_UL = ZEP_INTERFACE_3G_A_425_1;
    else
      return false;
    break;
  case 5940:
    if (TwoLinks_B) {
      if (!IsOneOf(ChnType_UL, {3, 10}))
        return false;
      Interface_UL = ZEP_INTERFACE_3G_A_DUAL;
    }
    break;
  default: return false;
  }
  // ValidateBufferPacking reads the choice back through GetInterface. The refusals above return
  // before this line and leave the stored value alone.
  StoreSharedWord(mpSdiBrdExtSharedInfo_X->pInterface_E[Type_UL], Interface_UL);
  return true;
}

bool CSdiBrdExt::ValidateBufferPacking(uint32_t Packing_UL, uint32_t Type_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Packing_E=%u - StreamType_E=%u", Packing_UL, Type_UL);
  CBoard *pBoard = GetBoard();
  if (!mpSdiBrdExtSharedInfo_X || Type_UL >= SDIBRDEXT_NB_STREAM_TYPES)
    return false;
  // Starts at 0, and both a failed query and a zero answer refuse the packing.
  int Capable_i = 0;
  if (pBoard->GetBoardCapBufferPacking(Packing_UL, &Capable_i) != ZEPERR_NOERROR || !Capable_i)
    return false;
  uint32_t c = ChannelOfType(Type_UL);
  // The channel limit is tested first, so the keyer is not asked about a channel that has none.
  bool Keyer_B = c <= LAST_KEYED_CHANNEL && IsKeyerEnabled(Type_UL);
  uint32_t Bandwidth_UL = RequiredBandwidth(Packing_UL, Type_UL, Keyer_B);
  uint32_t Interface_UL = GetInterface(Type_UL);
  // Interface 0 means automatic. One set by the program must match the needed bandwidth exactly: a
  // 1485 interface is refused for a 1485 picture with an unmixed key, which needs 2970.
  if (Interface_UL == 0) {
    // The choice stays even when a later check refuses the packing.
    if (!ChooseInterface(Packing_UL, Type_UL, Bandwidth_UL, Keyer_B))
      return false;
    Interface_UL = GetInterface(Type_UL);
  } else if (GetInterfaceBandwidth(Interface_UL) != Bandwidth_UL) {
    ZEP_ERROR("Interface %s is not compatible with the required bandwidth (actual: %u, required: %u)",
              ZEP_INTERFACE_ToString(Interface_UL), GetInterfaceBandwidth(Interface_UL), Bandwidth_UL);
    return false;
  }
  // With no keyer to mix it, the key has to leave the board, and only the interfaces listed here
  // are accepted for that.
  if ((IsKeyCarrying(Packing_UL) || Packing_UL == ZEP_BUFPACK_VIDEO_RGBA4444_10_LSB_PAD) && !Keyer_B &&
      !IsOneOf(Interface_UL, {3, 7, 8, 28, 29}) && !IsBetween(Interface_UL, 14, 20))
    return false;
  if (Packing_UL == ZEP_BUFPACK_VIDEO_PALETTE_RGBA_8 && Keyer_B && !IsOneOf(Interface_UL, {1, 2, 4, 9, 12, 13, 23, 24}))
    return false;
  uint32_t Current_UL = GetBufPkg(Type_UL);
  if (GetCoupledSpacing(Type_UL) == 2 && !IsOneOf(Current_UL, {1, 3, 9}) &&
      (mpSdiBrd_O->SDI_Get6Gor12GTransportMode(Interface_UL) & 0xFF) == 0)
    return false;
  if (IsHwProcessStream(Type_UL) && !IsOneOf(Packing_UL, {0, 2, 8}))
    return false;
  uint32_t Std_UL = GetVidStd(Type_UL);
  if (GetSampleRate(Std_UL) == SDI_SAMPLE_RATE_3G && Interface_UL == ZEP_INTERFACE_HD_DUAL &&
      !mpSdiBrd_O->SDI_DL1080pSupport())
    return false;
  if (Core_DataFormatToColorSpace(ZEP2CORE_BufferPacking(Packing_UL)) == CORE_CS_RGB) {
    bool Tx_B = pBoard->GetTxIdxEx(Type_UL) != NO_CHANNEL;
    // The converter has to be on the stream's own side: input for a receiver, output for a
    // transmitter. A TX with its keyer enabled needs neither, so the value stays 0 there and the
    // test below passes over it.
    uint32_t Csc_UL = 0;
    if (!Tx_B)
      Csc_UL = pBoard->SupportsInputCsc();
    else if (!Keyer_B)
      Csc_UL = pBoard->SupportsOutputCsc();
    if ((!Tx_B || !Keyer_B) && !Csc_UL)
      return false;
  }
  // Two separate support bits: 0x4 for planar packings and 0x2 for the rest. A support word of 0x2
  // admits only the non-planar ones.
  if (Std_UL == ZEP_VIDEOSTD_S259M_NTSC_480 &&
      !(mpSdiBrd_O->SDI_GetNtscSupport() & (BufferPackingIsPlanar(Packing_UL) ? 0x4 : 0x2)))
    return false;
  if (IsOneOf(Packing_UL, {ZEP_BUFPACK_VIDEO_ICTCP_422_8, ZEP_BUFPACK_VIDEO_ICTCP_422_10}) && !mpSdiBrd_O->SDI_SupportsHdrSignaling())
    return false;
  // The board class has the last word, after the general rules have passed.
  return mpSdiBrd_O->SDI_ValidateBufferPacking(Packing_UL, Type_UL) != 0;
}

bool CSdiBrdExt::ValidateThumbnailsProperties(STREAMINGBRDEXT_SHAREDINFO *pInfo, uint32_t Record_UL,
                                              uint32_t Type_UL) {
  ZEP_OPERATION;
  if (!pInfo || Type_UL >= SDIBRDEXT_NB_STREAM_TYPES)
    return false;
  CBoard *pBoard = GetBoard();
  uint32_t Mode_UL = GetProcMode(Record_UL);
  uint32_t Interface_UL = GetInterface(Type_UL);
  uint32_t Std_UL = GetVidStd(Type_UL);
  uint32_t Ratio_UL = pInfo->pThumbnailsRatio_E[Type_UL];
  // Lowered by the thumbnail checks without returning, so one call can report several unusable
  // settings.
  bool Ok_B = true;
  // Only a thumbnail stream's checks need the board's answer.
  if (Mode_UL == ZEP_SDI_STPROC_DISJOINED_THUMBNAIL && pBoard->AskQuietly(&CBoard::IsConfigurableThumbnailsSupported)) {
    if (IsOneOf(Interface_UL, {1, 26, 27, 30, 31})) {
      ZEP_ERROR("Thumbnails procmode not available with SD, 4x6G or 4x12G interfaces");
      Ok_B = false;
    }
    // Ratio codes 0 and 1 are refused for 4K interfaces unless the board supports the full set of
    // ratios; codes from 2 up pass.
    if (!pBoard->SupportsFullThumbnailsRatios() &&
        (Is4kMergedInterface(Interface_UL) || Is4kQuadrantInterface(Interface_UL)) && Ratio_UL < 2) {
      ZEP_ERROR("Thumbnails procmode not available with thumbnails 1/2 and 1/3 ratio for 4K video standards");
      Ok_B = false;
    }
    if (IsVideoStd720(Std_UL) && IsOneOf(Ratio_UL, {1, 3})) {
      ZEP_ERROR("Thumbnails procmode not available with thumbnails 1/6 and 1/3 ratio for 720p video standards");
      Ok_B = false;
    }
  }
  // Equal numerator and denominator mean that no frames are dropped, so 1/1 and 5/5 pass while 1/2
  // is refused. The board is asked last, only for a joined stream whose values differ.
  if (Mode_UL == ZEP_SDI_STPROC_JOINED &&
      pInfo->pFrameDecimationNumerator_UL[Type_UL] != pInfo->pFrameDecimationDenominator_UL[Type_UL] &&
      pBoard->AskQuietly(&CBoard::SupportsThumbnailsFrameDecimation)) {
    ZEP_ERROR("Frame decimation is not available for joined stream procmode");
    return false;
  }
  return Ok_B;
}

bool CSdiBrdExt::ValidateStreamProperties(STREAMINGBRDEXT_SHAREDINFO *pInfo, uint32_t Type_UL, uint32_t Record_UL) {
  ZEP_OPERATION;
  // The general streaming rules come first; when they refuse, none of the SDI checks below are
  // made.
  if (!CStreamingBrdExt::ValidateStreamProperties(pInfo, Type_UL, Record_UL))
    return false;
  if (!pInfo || !mpSdiBrdExtSharedInfo_X || Type_UL >= SDIBRDEXT_NB_STREAM_TYPES)
    return false;
  CBoard *pBoard = GetBoard();
  uint32_t c = ChannelOfType(Type_UL);
  bool Keyer_B = c <= LAST_KEYED_CHANNEL && IsKeyerEnabled(Type_UL);
  uint32_t Packing_UL = pInfo->pBufferPack_E[Type_UL];
  uint32_t Std_UL = GetVidStd(Type_UL);
  uint32_t Interface_UL = GetInterface(Type_UL);
  uint32_t LowLatency_UL = pInfo->pLowLatencyMode_E[Type_UL];
  uint32_t Padding_UL = pInfo->pLinePadding[Type_UL];
  bool FieldMerge_B = pInfo->pFieldMerge_B[Type_UL] != 0;
  bool Tx_B = pBoard->GetTxIdxEx(Type_UL) != NO_CHANNEL;
  bool TenBit_B = BufferPackingIs10Bit(Packing_UL);

  // This result starts the verdict and the later checks can only lower it, so it has to stay ahead
  // of them. Most of those go on after a refusal, which lets one call report several reasons.
  bool Ok_B = IsLowLatencyCombinationAuthorized({Std_UL, Packing_UL, LowLatency_UL, Interface_UL}, Keyer_B);
  // Interfaces that use two links accept only even delays here: 4 passes, 3 does not.
  if ((pInfo->pDelay_UL[Type_UL] & 1) &&
      (Is3GLevelBInterface(Interface_UL) || Interface_UL == ZEP_INTERFACE_HD_DUAL))
    Ok_B = false;
  // The interface is derived from the standard alone, with a status of 0, so this finds SD
  // pictures whatever interface is configured.
  if (FieldMerge_B && !pBoard->SupportsSdFieldMerging(Packing_UL) &&
      VidStdAndChSts2Interface(Std_UL, 0) == ZEP_INTERFACE_SD_259)
    Ok_B = false;
  if (Tx_B && !mpSdiBrd_O->SDI_CardSupportsUsEuClockMixing()) {
    bool TxStarted_B = false;
    // Looks for a started TX of any type, on any genlock circuit. While none is running, the clock
    // family is still free and the divisors are not compared.
    for (uint32_t t = 0; t < SDIBRDEXT_NB_STREAM_TYPES && !TxStarted_B; ++t)
      TxStarted_B = pInfo->pStartedStreamCnt_UL[t] != 0 && pBoard->GetTxIdxEx(t) != NO_CHANNEL;
    uint32_t Circuit_UL = mpSdiBrdExtSharedInfo_X->pGnlkIdx_UL[Type_UL];
    if (TxStarted_B &&
        ZEP_GetHardwareClockDivisor(Std_UL, GetClkDiv(0)) != mpSdiBrd_O->SDI_GetMtgClockDivisor(Circuit_UL)) {
      ZEP_ERROR("Cannot mix EU and US clock between TXs and selected genlock circuit on this board!");
      Ok_B = false;
    }
  }
  if (!Tx_B && IsVideoStd4096(Std_UL) && TenBit_B && Padding_UL == 128 && !pBoard->IsRxUhd10BitLinePadding128Support()) {
    ZEP_ERROR("RX UHD 10 bit line padding 128 is not supported on this board");
    Ok_B = false;
  }
  // Both paddings that follow are refused in either direction. Non-planar 10-bit packings can thus
  // use neither 0 nor 128, while planar ones are refused 128 only.
  bool Psf4K_B = IsVideoStd4096(Std_UL) && IsVideoStdPsf(Std_UL);
  if (Psf4K_B && TenBit_B && Padding_UL == 128) {
    ZEP_ERROR("PSF 4K 10 bit line padding 128 is not supported on this board");
    Ok_B = false;
  }
  if (Psf4K_B && TenBit_B && !BufferPackingIsPlanar(Packing_UL) && Padding_UL == 0) {
    ZEP_ERROR("PSF 4K 10 bit with no line padding is not supported on this board");
    Ok_B = false;
  }
  if (BufferPackingIsPlanar420(Packing_UL) && FieldMerge_B) {
    ZEP_ERROR("PSF 4K 4:2:0 and field merging 4:2:0 in planar are not supported on this board");
    Ok_B = false;
  }
  if (Is2x3GbDsSupported(Type_UL)) {
    ZEP_ERROR("2x3GB DS is not supported on this board on channel RX/TX2");
    Ok_B = false;
  }
  if (IsCoupledStream(Type_UL) && Is6GOr12GInterface(Interface_UL)) {
    uint32_t Links_UL = GetNbCoupledLink(Type_UL);
    // Same bound as in CoupledChannelsAreSdi: four links check partners 0 to 2. A negative index
    // counts as a disabled channel and is refused, and the first unsuitable partner ends the loop
    // with a single message.
    for (uint32_t i = 0; i + 1 < Links_UL; ++i) {
      int Coupled_i = GetCoupledIdx(Type_UL, i);
      uint32_t ChnType_UL = Coupled_i < 0 ? uint32_t(ZEP_CHNTYPE_DISABLE) : ChannelTypeAt(!Tx_B, Coupled_i);
      if (!IsOneOf(ChnType_UL, {8, 11})) {
        ZEP_ERROR("Coupled channel %u is not 12G", static_cast<uint32_t>(Coupled_i));
        Ok_B = false;
        break;
      }
    }
  }
  // Packings 13 to 16 are exempt; other 10-bit packings pass only with a padding of 64 or 128.
  if (IsVideoStd8192(Std_UL) && TenBit_B && !IsBetween(Packing_UL, 13, 16) && Padding_UL != 64 && Padding_UL != 128) {
    ZEP_ERROR("Line padding of 64 or 128 must be used with 8192 format with a buffer packing 10 bit");
    Ok_B = false;
  }
  if (Tx_B && LowLatency_UL != 0 && LowLatency_UL != 4) {
    int DualLink_i = Is3GOver2HDLinks(Interface_UL, Packing_UL, Keyer_B) ? 1 : 0;
    // The preload unit is half the on-board buffer count of the mode, after adapting the mode to a
    // dual link. With 8 buffers the unit is 4: a preload of 4 or 8 passes, 0 or 6 is refused.
    uint32_t n = LowLatencyNumberOfBuffersOnBoard(
                     Core_AdaptLowLatencyModeTo1080pDL(static_cast<_CORE_LLM>(LowLatency_UL), DualLink_i)) /
                 2;
    uint32_t Preload_UL = pInfo->pPreload_UL[Type_UL];
    if (Preload_UL == 0 || Preload_UL % n != 0) {
      ZEP_ERROR("Preload must be set to a multiple of %d in this mode!", static_cast<int>(n));
      return false;
    }
  }
  return Ok_B;
}
