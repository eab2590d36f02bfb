// Which video standards a stream type may use on this board, and the
// checks of standard and interface before a stream starts.

#include "core/Sdi/SdiBrdExt.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/Board/BoardCapabilities.h"

using namespace SkelDrvProtocol_NS;

namespace {
// The same value GetTxIdxEx gives for a type without a transmitter, so it also serves to tell
// receive from transmit types.
constexpr uint32_t NO_CHANNEL = 0xFFFFFFFF;
constexpr uint32_t LOW_LATENCY_DATA_BLOCK = 4;

// Both ends belong to the range.
bool Between(uint32_t Value_UL, uint32_t First_UL, uint32_t Last_UL) {
  return Value_UL >= First_UL && Value_UL <= Last_UL;
}
} // namespace

// Judges a standard by the kind of the type's channel and, where a picture may be split over
// links, of the channels after it. The groups of standards overlap, so the order of the tests
// matters: 26 to 28, for instance, may pass on a 3G pair before the four-channel rule is reached.
bool CSdiBrdExt::VideoStdCompatibleWithType(uint32_t Std_UL, uint32_t Type_UL) {
  uint32_t c = ChannelOfType(Type_UL);
  if (c == NO_CHANNEL)
    return false;
  bool Rx_B = GetBoard()->GetTxIdxEx(Type_UL) == NO_CHANNEL;
  // A receive-modify-transmit stream plays the standard it receives on one
  // link: its receiver, of another kind than its transmitter maybe, takes it
  // too (a merged 4K or 8K picture on one link only on a 12G receiver).
  const int Rx_i = GetRxIdx(Type_UL);
  // The receiver side can only refuse here; a standard it accepts must still pass the transmitter
  // tests below.
  if (!Rx_B && Rx_i >= 0) {
    const uint32_t RxType_UL = ChannelTypeAt(true, static_cast<uint32_t>(Rx_i));
    const bool Rx12G_B = RxType_UL == ZEP_CHNTYPE_12GSDI || RxType_UL == ZEP_CHNTYPE_12GSDI_ASI;
    if (!IsVideoStdCompatibleWithChnType(Std_UL, RxType_UL) ||
        ((IsVideoStd4kMerged(Std_UL) || IsVideoStd8kMerged(Std_UL)) && !Rx12G_B))
      return false;
  }
  auto TypeOf = [&](uint32_t Channel_UL) { return ChannelTypeAt(Rx_B, Channel_UL); };
  uint32_t t0 = TypeOf(c), t1 = TypeOf(c + 1);
  if (!IsSdiChnType(t0, 0))
    return false;
  // Asks whether the channel i places after c can take the standard on its own.
  auto e = [&](uint32_t i) { return IsVideoStdCompatibleWithChnType(Std_UL, TypeOf(c + i)); };
  // A board without the codec says so in the trace only: the question is the
  // library's own, on the way to a standard's answer.
  bool Tico_B = false;
  {
    Trelvane::Dbg::CExpectedRefusals Question_O;
    Tico_B = mpSdiBrd_O->SDI_SupportsTicoRX() || mpSdiBrd_O->SDI_SupportsTicoTX();
  }
  bool Even_B = c % 2 == 0;
  // One suitable channel is enough; otherwise an HD pair starting at an even channel will do.
  // Channel 2 with 3 forms such a pair, 3 with 4 does not.
  if (Std_UL == 9 || Std_UL == 10 || Between(Std_UL, 23, 25))
    return e(0) || (t0 == ZEP_CHNTYPE_HDSDI && t1 == ZEP_CHNTYPE_HDSDI && Even_B);
  // These standards also fit a 3G pair starting at an even channel. Failing that is no refusal
  // yet, because the 4K rules below cover the same numbers.
  if ((Between(Std_UL, 26, 28) || Between(Std_UL, 31, 33)) && Even_B &&
      (t0 == ZEP_CHNTYPE_3GSDI || t0 == ZEP_CHNTYPE_3GSDI_ASI) &&
      (t1 == ZEP_CHNTYPE_3GSDI || t1 == ZEP_CHNTYPE_3GSDI_ASI))
    return true;
  bool FourK_B = Between(Std_UL, 26, 36) || Between(Std_UL, 43, 48);
  if (FourK_B) {
    // A 12G channel carries the picture alone, so its position does not matter. Any other kind
    // must start a group of four: channel 4 goes on, channel 6 is refused.
    if (t0 == ZEP_CHNTYPE_12GSDI || t0 == ZEP_CHNTYPE_12GSDI_ASI)
      return true;
    if (c % 4 != 0)
      return false;
    // With the codec, the first channel of the group is enough and the other three are not
    // examined.
    if (Tico_B)
      return true;
  }
  // 8K, and 4K not settled above: four channels from a multiple of 4.
  if (FourK_B || Between(Std_UL, 38, 42) || Between(Std_UL, 49, 54))
    return c % 4 == 0 && e(0) && e(1) && e(2) && e(3);
  // The remaining standards need just their own channel. The limit keeps 55, the marker for no
  // standard, from passing.
  return Std_UL <= 54 && e(0);
}

// An unsupported standard is no error: the call succeeds with *pCapable_i at 0. Callers must
// therefore look at both the return code and the flag.
uint32_t CSdiBrdExt::GetBoardCapVideoStandard(uint32_t Std_UL, uint32_t Type_UL, int *pCapable_i) {
  ZEP_OPERATION;
  DBG_ENTER("VideoStandard_E=%08xh - StreamType_E=%08xh - pIsCapable_B=%16ph", Std_UL, Type_UL,
            static_cast<void *>(pCapable_i));
  if (!pCapable_i)
    return ZEPERR_INVALIDPOINTER;
  *pCapable_i = 0;
  if (Std_UL >= NB_ZEP_VIDEOSTANDARDS)
    return ZEPERR_INVALIDCAPABILITY;
  uint32_t Property_UL = IsVideoStd8kMerged(Std_UL)   ? uint32_t(DRVPROP_VIDEO_STANDARDS_8K)
                         : IsVideoStd4kMerged(Std_UL) ? uint32_t(DRVPROP_VIDEO_STANDARDS_4K)
                                                      : uint32_t(DRVPROP_VIDEO_STANDARDS);
  // Stays 0 without a driver interface, and then no standard is reported as capable.
  uint32_t Mask_UL = 0;
  CSkelDrvIF *pDrvIF = GetBoard()->GetDrvIF(CBoard::STREAM_TYPE_NONE);
  if (pDrvIF)
    pDrvIF->DriverProperty_GetValue(Property_UL, &Mask_UL);
  // The driver's mask is only the first condition; coupled channels must all pass as SDI and the
  // type's channels must suit the standard.
  if (ZEP2DRV_VideoStandard(Std_UL) & Mask_UL)
    *pCapable_i = CoupledChannelsAreSdi(Type_UL) && VideoStdCompatibleWithType(Std_UL, Type_UL) ? 1 : 0;
  return ZEPERR_NOERROR;
}

// Checks the stored settings of a type against its running partner channel, the board, the low
// latency mode and a loopback. Most failures only clear Valid_B, so that later checks can still
// trace their own reasons.
bool CSdiBrdExt::ValidateVideoStandardAndInterface(STREAMINGBRDEXT_SHAREDINFO *pInfo, uint32_t Type_UL) {
  ZEP_OPERATION;
  SDIBRDEXT_SHAREDINFO *pSdi = mpSdiBrdExtSharedInfo_X;
  if (!pInfo || !pSdi || Type_UL >= SDIBRDEXT_NB_STREAM_TYPES)
    return false;
  CBoard *pBoard = GetBoard();
  uint32_t Tx_UL = pBoard->GetTxIdxEx(Type_UL);
  bool Rx_B = Tx_UL == NO_CHANNEL;
  uint32_t c = ChannelOfType(Type_UL);
  if (c == NO_CHANNEL)
    return false;
  uint32_t Std_UL = GetVidStd(Type_UL);
  uint32_t Interface_UL = pSdi->pInterface_E[Type_UL];
  bool Valid_B = true;
  // The partner channel of the pair (c - 1 for odd c, c + 1 for even c).
  uint32_t Partner_UL = c % 2 ? c - 1 : c + 1;
  uint32_t P = Rx_B ? GetRxStreamType(static_cast<int>(Partner_UL)) : GetTxStreamType(static_cast<int>(Partner_UL));
  // Only a partner that is running restricts this stream; its stored interface alone does not
  // count.
  if (P < SDIBRDEXT_NB_STREAM_TYPES && pInfo->pStartedStreamCnt_UL[P] != 0) {
    uint32_t PartnerInterface_UL = pSdi->pInterface_E[P];
    // Two level B dual-stream partners must agree in standard and processing mode. If only the
    // partner uses that interface, the pair is accepted for receivers and refused for
    // transmitters.
    if (Interface_UL == ZEP_INTERFACE_3G_B_DS_425_1) {
      uint32_t Record_UL = pInfo->pStreamHandleIdx_UL[P];
      bool Same_B = pSdi->pVideoStd_E[P] == pSdi->pVideoStd_E[Type_UL] &&
                    GetProcMode(Record_UL) == GetProcMode(pInfo->pStreamHandleIdx_UL[Type_UL]);
      Valid_B = Same_B || PartnerInterface_UL != ZEP_INTERFACE_3G_B_DS_425_1;
      // The odd channel is stricter. Channel 1 is refused while channel 0 runs on another
      // interface, whereas channel 0 may start beside a differing channel 1.
      if (c % 2)
        Valid_B = Valid_B && PartnerInterface_UL == Interface_UL;
    } else if (PartnerInterface_UL == ZEP_INTERFACE_3G_B_DS_425_1) {
      Valid_B = Rx_B;
    }
  }
  int Capable_i = 0;
  if (GetBoardCapVideoStandard(Std_UL, Type_UL, &Capable_i) != ZEPERR_NOERROR || !Capable_i) {
    ZEP_ERROR("Video standard not supported on this board with stream type %u", Type_UL);
    Valid_B = false;
  }
  if (pInfo->pLowLatencyMode_E[Type_UL] == LOW_LATENCY_DATA_BLOCK) {
    if (Is4k8kQuadrantInterface(Interface_UL)) {
      ZEP_ERROR("Quadrant interfaces not supported in this low latency mode!");
      Valid_B = false;
    }
    if (Is4kQuadrantInterface(Interface_UL) && IsVideoStdPsf(Std_UL)) {
      ZEP_ERROR("4K psf not supported in this low latency mode!");
      Valid_B = false;
    }
  }
  uint32_t Loopback_UL = 0;
  // With firmware loopback on, the transmitter's index is used as the receiver's too, and a signal
  // found there must have the standard about to be sent. No detected standard is no conflict.
  if (!Rx_B && pBoard->SupportsFirmwareLoopback() && pBoard->GetFPGALoopbackState(&Loopback_UL, Tx_UL) == 0 &&
      Loopback_UL) {
    SDI_RX_STATUS Status_X;
    mpSdiBrd_O->SDI_RxGetStatus(Tx_UL, &Status_X);
    if (Status_X.VideoStd_E != SDIBRDEXT_NO_VIDEO_STANDARD && Status_X.VideoStd_E != Std_UL) {
      ZEP_ERROR("Video standard is different than the one receive on the RX channel");
      return false;
    }
  }
  return Valid_B;
}

// Looks for a conflict between the type about to start and every started type, in both directions,
// since either of the two may be the hardware-process stream.
bool CSdiBrdExt::ValidateStreamTypesAndInterfaces(STREAMINGBRDEXT_SHAREDINFO *pInfo, uint32_t Type_UL) {
  SDIBRDEXT_SHAREDINFO *pSdi = mpSdiBrdExtSharedInfo_X;
  if (!pInfo || !pSdi || Type_UL >= SDIBRDEXT_NB_STREAM_TYPES)
    return false;
  CBoard *pBoard = GetBoard();
  // A 2 x 3G level B dual-stream type on an RX channel or on TX channel 2
  // shares the links a hardware-process stream needs.
  auto Uses2x3GbDsLinks = [&](uint32_t t) {
    uint32_t Tx_UL = pBoard->GetTxIdxEx(t);
    return pSdi->pInterface_E[t] == ZEP_INTERFACE_2X3G_B_DS_425_3 &&
           ((Tx_UL == NO_CHANNEL && GetRxIdx(t) != -1) || Tx_UL == 2);
  };
  bool HwProcess_B = IsHwProcessStream(Type_UL);
  // Computed once before the loop because the type's own links do not change while the others are
  // examined.
  bool Own2x3GbDs_B = Uses2x3GbDsLinks(Type_UL);
  for (uint32_t t = 0; t < SDIBRDEXT_NB_STREAM_TYPES; ++t) {
    if (pInfo->pStartedStreamCnt_UL[t] == 0)
      continue;
    if (HwProcess_B && Uses2x3GbDsLinks(t))
      return false;
    // The opposite direction: a running hardware-process stream blocks this type only if it uses
    // the 2 x 3G level B interface itself.
    if (IsHwProcessStream(t) && pSdi->pInterface_E[t] == ZEP_INTERFACE_2X3G_B_DS_425_3 && Own2x3GbDs_B)
      return false;
  }
  return true;
}
