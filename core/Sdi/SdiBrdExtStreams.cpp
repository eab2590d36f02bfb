// The SDI extension's part of a stream's life: which stream types and modes
// it serves, and the board programming when the first handle of a type
// initialises or starts and the last one stops or uninitialises.

#include "core/Sdi/SdiBrdExt.h"

#include "core/Keyer/KeyerBrdExt.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "Repository/OS/OsServices.h"

using namespace SkelDrvProtocol_NS;

namespace {
// All ones, because zero is a valid channel index. A type whose GetTxIdxEx answer equals this
// value has no TX, and the methods below then treat it as a receive type or refuse it.
constexpr uint32_t NO_CHANNEL = 0xFFFFFFFF;
// The top byte of a processing mode says which extension the mode belongs to.
// ValidateProcessingMode compares it with EXT_ID.
constexpr uint32_t PROC_MODE_FAMILY_MASK = 0xFF000000;
} // namespace

// The TX is asked first, so a type that has both a TX and an RX resolves to its TX channel. An RX
// index is signed and negative when there is none, and it is mapped to NO_CHANNEL so that callers
// test a single value.
uint32_t CSdiBrdExt::ChannelOfType(uint32_t Type_UL) {
  uint32_t Tx_UL = GetBoard()->GetTxIdxEx(Type_UL);
  if (Tx_UL != NO_CHANNEL)
    return Tx_UL;
  int Rx_i = GetRxIdx(Type_UL);
  return Rx_i < 0 ? NO_CHANNEL : static_cast<uint32_t>(Rx_i);
}

// An index past the shared table, NO_CHANNEL included, reads as a disabled channel and is not
// passed on to the board.
uint32_t CSdiBrdExt::ChannelTypeAt(bool Rx_B, uint32_t Channel_UL) {
  return Channel_UL < BOARD_SHAREDINFO_MAX_CHANNELS ? GetBoard()->GetChnType(Rx_B, Channel_UL)
                                                    : uint32_t(ZEP_CHNTYPE_DISABLE);
}

bool CSdiBrdExt::CoupledChannelsAreSdi(uint32_t Type_UL) {
  // The partners are looked up in the direction of the stream itself: a type without a TX has its
  // partners checked as receivers.
  const bool Rx_B = GetBoard()->GetTxIdxEx(Type_UL) == NO_CHANNEL;
  const uint32_t Coupled_UL = NbOfCoupledChn(Type_UL);
  // Written as i + 1 < count because count - 1 would wrap when the count is 0. A count of 4 checks
  // partners 0, 1 and 2, while a count of 0 or 1 checks nothing and answers true.
  for (uint32_t i = 0; i + 1 < Coupled_UL; ++i) {
    const int Channel_i = GetCoupledIdx(Type_UL, i);
    if (Channel_i < 0 || !IsSdiChnType(ChannelTypeAt(Rx_B, static_cast<uint32_t>(Channel_i)),
                                       GetBoard()->GetChnMode(static_cast<uint32_t>(Channel_i))))
      return false;
  }
  return true;
}

// ---- What the extension serves ----------------------------------------------------------------

bool CSdiBrdExt::ValidateStreamType(uint32_t Type_UL) {
  // The type's own capabilities are tested first and its channel last. A refusal here writes no
  // error text of its own.
  CBoard *pBoard = GetBoard();
  if (IsHwProcessStream(Type_UL) && !pBoard->SupportsDelayLine())
    return false;
  if (IsCoupledStream(Type_UL) || Is4KCoupledStream(Type_UL)) {
    // Stays 0 when the board hands out no driver interface, so a coupled pair is then refused. A
    // 4K coupled type also gets this far, but its verdict comes from SDI_4KStreamSupport below.
    uint32_t Coupled_UL = 0;
    CSkelDrvIF *pDrvIF = pBoard->GetDrvIF(CBoard::STREAM_TYPE_NONE);
    if (pDrvIF)
      pDrvIF->DriverProperty_GetValue(DRVPROP_SDI_CAPABILITY, &Coupled_UL);
    if (IsCoupledStream(Type_UL) && Coupled_UL == 0)
      return false;
  }
  if (Is4KCoupledStream(Type_UL) && !mpSdiBrd_O->SDI_4KStreamSupport())
    return false;
  if ((Type_UL == ZEP_ST_COUPLED_RX0246 || Type_UL == ZEP_ST_COUPLED_TX0246) && !mpSdiBrd_O->SDI_8KStreamSupport())
    return false;
  uint32_t Channel_UL = ChannelOfType(Type_UL);
  // Must come before GetChnMode, which takes the channel as an index and would otherwise be given
  // NO_CHANNEL.
  if (Channel_UL == NO_CHANNEL)
    return false;
  return IsSdiChnType(GetChnTypeOfStream(Type_UL), pBoard->GetChnMode(Channel_UL));
}

// Either kind of thumbnail support is enough. The configurable kind is asked about only when the
// first answer is zero.
bool CSdiBrdExt::BoardHasThumbnails() {
  // A named object, so that it lives to the end of the method and spans both questions to the
  // board. An unnamed temporary would be gone before the first one.
  Trelvane::Dbg::CExpectedRefusals Questions_O;
  const uint32_t Thumbnails_UL = GetBoard()->SupportsThumbnails();
  return Thumbnails_UL || GetBoard()->IsConfigurableThumbnailsSupported();
}

bool CSdiBrdExt::ValidateProcessingMode(uint32_t ProcMode_UL, uint32_t Type_UL) {
  ZEP_OPERATION;
  // A mode passes only with this extension's top byte and a value no higher than
  // ZEP_SDI_STPROC_DISJOINED_THUMBNAIL. A new mode numbered above that one is refused until this
  // bound moves.
  if ((ProcMode_UL & PROC_MODE_FAMILY_MASK) != EXT_ID || ProcMode_UL >= ZEP_SDI_STPROC_DISJOINED_THUMBNAIL + 1) {
    ZEP_ERROR("Invalid processing mode (%08xh)", ProcMode_UL);
    return false;
  }
  switch (ProcMode_UL) {
  case ZEP_SDI_STPROC_RAW: return mpSdiBrd_O->SDI_SupportsRawProcessingMode() != 0;
  case ZEP_SDI_STPROC_DISJOINED_THUMBNAIL: {
    // Both an RX index and thumbnail support are needed. The board is asked only after the RX test
    // has passed.
    if (GetRxIdx(Type_UL) != -1 && BoardHasThumbnails())
      return true;
    ZEP_ERROR("Thumbnail is only available on a RX stream");
    return false;
  }
  // The other modes inside the accepted range need no particular board capability.
  default: return true;
  }
}

// ---- Initialisation ---------------------------------------------------------------------------

uint32_t CSdiBrdExt::InitStream(uint32_t Record_UL, uint32_t BufQ_UL, uint32_t LinkedBufQ_UL, uint32_t Preload_UL,
                                uint32_t Depth_UL, int Flag_i) {
  // The checks run ahead of the base class, so an early return leaves its InitStream uncalled.
  // When the type lies outside the tables or there is no shared info, the checks are skipped and
  // the base class decides.
  uint32_t Type_UL = RecordType(Record_UL);
  SDIBRDEXT_SHAREDINFO *pInfo = mpSdiBrdExtSharedInfo_X;
  if (Type_UL < SDIBRDEXT_NB_STREAM_TYPES && pInfo) {
    // Parsing VBI depends on 10-bit VBI being on for the same type; parsing alone is refused.
    if (pInfo->pVBIParsing_B[Type_UL] && !pInfo->pVBI10Bits_B[Type_UL])
      return ZEPERR_BADCONFIG;
    // Has to precede the base class call. The scan inside does not leave out this type, so once
    // the type's own init count were raised it would find itself and skip the alignment.
    uint32_t Error_UL = AlignGenlockToFirstTx(Type_UL, Flag_i);
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  return CStreamingBrdExt::InitStream(Record_UL, BufQ_UL, LinkedBufQ_UL, Preload_UL, Depth_UL, Flag_i);
}

// Gives the genlock circuit a video standard before its first TX type initialises. It changes
// nothing, and reports no error, for a type without a TX, a circuit index out of range or a
// circuit on the local source.
uint32_t CSdiBrdExt::AlignGenlockToFirstTx(uint32_t Type_UL, int LockHeld_i) {
  SDIBRDEXT_SHAREDINFO *pInfo = mpSdiBrdExtSharedInfo_X;
  CBoard *pBoard = GetBoard();
  uint32_t Circuit_UL = pInfo->pGnlkIdx_UL[Type_UL];
  // The order of the tests matters: the circuit index is compared with the table size before it is
  // used to read pGnlkSrc_E.
  if (pBoard->GetTxIdxEx(Type_UL) == NO_CHANNEL || Circuit_UL >= SDIBRDEXT_NB_GENLOCK ||
      pInfo->pGnlkSrc_E[Circuit_UL] == ZEP_GENLOCK_LOCAL)
    return ZEPERR_NOERROR;
  STREAMINGBRDEXT_SHAREDINFO *pStreaming = GetSharedInfo();
  // A TX type already initialised on this circuit keeps the standard the circuit has. A further
  // handle of the same type ends here too, since its own count is no longer zero.
  for (uint32_t t = 0; t < SDIBRDEXT_NB_STREAM_TYPES; ++t)
    if (pStreaming->pInitStreamCnt_UL[t] != 0 && pBoard->GetTxIdxEx(t) != NO_CHANNEL &&
        pInfo->pGnlkIdx_UL[t] == Circuit_UL)
      return ZEPERR_NOERROR;
  // A circuit still in its default configuration takes the stream's own standard here, without any
  // detection on the reference.
  if (pBoard->SupportsFirmwareLoopback() && pInfo->pIsGenlockDefaultConfig_B[Circuit_UL])
    return SetGnlkVidStd(pInfo->pVideoStd_E[Type_UL], Circuit_UL, LockHeld_i, 1);
  if (!pInfo->pAutoSetGnlkVidStd_B[Circuit_UL])
    return ZEPERR_NOERROR;
  // The reference may still be settling: ask again every millisecond, for
  // two seconds at most.
  constexpr uint64_t SETTLE_MS = 2000;
  // Elapsed time is the current count minus this one: with a start at 5000, retries go on while
  // the count is below 7000.
  uint64_t Start_ULL = GetMilliCount();
  uint32_t Std_UL = SDIBRDEXT_NO_VIDEO_STANDARD;
  uint32_t Error_UL = mpSdiBrd_O->SDI_DetectGenlockVideoStd(&Std_UL, nullptr, Circuit_UL);
  // Only a bad reference signal is worth another try; success or a different error ends the wait
  // at once. The first detection is made before the loop, so a settled reference costs no sleep.
  // When the time runs out, the last error is returned to the caller of InitStream.
  while (Error_UL == ZEPERR_BADREFERENCESIGNAL && GetMilliCount() - Start_ULL < SETTLE_MS) {
    MilliSleep(1);
    Error_UL = mpSdiBrd_O->SDI_DetectGenlockVideoStd(&Std_UL, nullptr, Circuit_UL);
  }
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  return SetGnlkVidStd(Std_UL, Circuit_UL, LockHeld_i, 1);
}

// Runs the configuration checks and then programs the board for the first handle of a type. An RX
// type is finished after its link check. For a TX type the order is driver properties, keyer and
// configuration checks, timing generator, black frames, TX offset, and the first error ends the
// sequence.
uint32_t CSdiBrdExt::OnFirstInitStream(uint32_t Record_UL, uint32_t ValueA_UL, uint32_t ValueB_UL) {
  ZEP_OPERATION;
  SDIBRDEXT_SHAREDINFO *pInfo = mpSdiBrdExtSharedInfo_X;
  uint32_t Type_UL = RecordType(Record_UL);
  if (!pInfo || Type_UL >= SDIBRDEXT_NB_STREAM_TYPES)
    return ZEPERR_BADARG;
  CBoard *pBoard = GetBoard();
  uint32_t Std_UL = pInfo->pVideoStd_E[Type_UL];
  uint32_t Interface_UL = pInfo->pInterface_E[Type_UL];
  uint32_t Links_UL = GetNbPhysicalLink(Type_UL, Interface_UL);
  bool Tico_B = IsTicoInterface(Interface_UL);
  uint32_t Tx_UL = pBoard->GetTxIdxEx(Type_UL);
  if (Tx_UL == NO_CHANNEL) {
    // An interface with four links is refused on a board with two receivers. TICO interfaces are
    // exempt from this count.
    if (!Tico_B && pBoard->GetNbOfPhysicalRx() < Links_UL) {
      ZEP_ERROR("The board configuration does not support 4K");
      return ZEPERR_BADCONFIG;
    }
    return ZEPERR_NOERROR;
  }
  uint32_t Packing_UL = GetBufPkg(Type_UL);
  _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(Packing_UL);
  // The TX channel's driver properties first: a level-B interface carries two
  // links, a 6G or 12G one as many as its transport mode says.
  uint32_t TxLinks_UL = Is3GLevelBInterface(Interface_UL) ? 2 : 1;
  // Bits 16 to 23 of the transport mode hold the number of links: 0x00040001 gives 4. The low byte
  // of the same word is the channel spacing that OnFirstStartStream reads.
  if (Is6GOr12GInterface(Interface_UL))
    TxLinks_UL = (mpSdiBrd_O->SDI_Get6Gor12GTransportMode(Interface_UL) >> 16) & 0xFF;
  int Rx_i = GetRxIdx(Type_UL);
  // The RX index is passed on only for a software modify type that has a receiver; in other cases
  // the driver gets NO_CHANNEL in its place.
  uint32_t Fill_UL = pBoard->FillTXDriverProperties(
      static_cast<int>(Tx_UL), Format_E, IsSwModifyStream(Type_UL) && Rx_i != -1 ? static_cast<uint32_t>(Rx_i) : NO_CHANNEL,
      GetLowLatencyMode(Type_UL), Is3GOver2HDLinksOfType(Type_UL) ? 1 : 0, ValueA_UL, ValueB_UL,
      static_cast<uint8_t>(TxLinks_UL));
  if (Fill_UL != ZEPERR_NOERROR)
    return Fill_UL;
  if (CKeyerBrdExt *pKeyer = GetKeyerBrdExt()) {
    uint32_t Error_UL = pKeyer->CheckKeyerSetup(Type_UL, pKeyer->GetKeyerIndex(static_cast<int>(Tx_UL)));
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  // An enabled keyer mixes the key on board: it converts the colours and
  // needs no TX of its own for the key.
  bool Keyer_B = IsKeyerEnabled(Type_UL);
  // CORE_DF_INVALID is sorted out before the colour space is asked for. For RGB, one converter on
  // either side, input or output, is enough at this point; ValidateBufferPacking is stricter and
  // asks for the one in the stream's direction.
  if (!Keyer_B && Format_E != CORE_DF_INVALID && Core_DataFormatToColorSpace(Format_E) == CORE_CS_RGB) {
    if (!pBoard->SupportsInputCsc() && !pBoard->SupportsOutputCsc()) {
      ZEP_ERROR("The buffer packing (%08xh) need a color space converter", Packing_UL);
      return ZEPERR_BADCONFIG;
    }
  }
  uint32_t PhysicalTx_UL = pBoard->GetNbOfPhysicalTx();
  // With these packings each transmitter counts for two links, so a board with 2 transmitters
  // passes an interface of 4 links.
  if (Packing_UL == 1 || Packing_UL == 3 || Packing_UL == 8 || Packing_UL == 9)
    PhysicalTx_UL *= 2;
  if (!Keyer_B && !Tico_B && PhysicalTx_UL < Links_UL) {
    ZEP_ERROR("The board does not have enought TX");
    return ZEPERR_BADCONFIG;
  }
  // An index out of range falls back to circuit 0, which keeps the table accesses below in bounds.
  // AlignGenlockToFirstTx differs: it leaves such a type alone.
  uint32_t Circuit_UL = pInfo->pGnlkIdx_UL[Type_UL] < SDIBRDEXT_NB_GENLOCK ? pInfo->pGnlkIdx_UL[Type_UL] : 0;
  if (IsHwProcessStream(Type_UL) && pInfo->pGnlkOff_UL[Circuit_UL] != 0) {
    ZEP_ERROR("The genlock offset must be 0 to start a hardware processing stream");
    return ZEPERR_BADCONFIG;
  }
  uint32_t ClkDiv_UL = pInfo->pVideoClkDiv_E[Type_UL];
  if (!IsVideoStdCompatibleWithClkDiv(Std_UL, ClkDiv_UL)) {
    ZEP_ERROR("The stream video standard (%08xh) is incompatible with the stream clock divisor (%08xh)", Std_UL,
              ClkDiv_UL);
    return ZEPERR_BADCONFIG;
  }
  // The first TX type of a circuit programs its master timing generator.
  STREAMINGBRDEXT_SHAREDINFO *pStreaming = GetSharedInfo();
  // This scan leaves out the type itself, so the answer is the same whether or not its own init
  // count has been raised already.
  bool OtherInitialised_B = false;
  for (uint32_t t = 0; t < SDIBRDEXT_NB_STREAM_TYPES && !OtherInitialised_B; ++t)
    OtherInitialised_B = t != Type_UL && pStreaming->pInitStreamCnt_UL[t] != 0 &&
                         pBoard->GetTxIdxEx(t) != NO_CHANNEL && pInfo->pGnlkIdx_UL[t] == Circuit_UL;
  uint32_t Error_UL = ZEPERR_NOERROR;
  if (!OtherInitialised_B) {
    uint32_t MtgStd_UL = Std_UL;
    if (Interface_UL == ZEP_INTERFACE_HD_DUAL || Interface_UL == ZEP_INTERFACE_3G_B_DL_425_1 ||
        Interface_UL == ZEP_INTERFACE_4X3G_B_DL_QUADRANT || Interface_UL == ZEP_INTERFACE_4X3G_B_DL_425_5) {
      // 3G-rate pictures over two links: the MTG runs at the carrier rate.
      static constexpr uint32_t kCarrier[][2] = {{9, 13}, {30, 13}, {10, 12}, {29, 12}, {23, 22},
                                                 {36, 22}, {24, 21}, {35, 21}, {25, 20}, {34, 20}};
      // Standard 9 becomes 13 and 30 becomes 13 as well. A standard not listed on the left keeps
      // its own value for the timing generator.
      for (const auto &Pair : kCarrier)
        if (Pair[0] == Std_UL)
          MtgStd_UL = Pair[1];
    }
    Error_UL = mpSdiBrd_O->SDI_SetMtgVidStd(MtgStd_UL, Circuit_UL);
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
    // Recorded only after the board has accepted the standard, so a failed call leaves the
    // previous entry in place.
    pInfo->pMvtgVideoStd_E[Circuit_UL] = MtgStd_UL;
  }
  if (IsHwProcessStream(Type_UL)) {
    // The delay is read from shared info at this moment, so it has to be set before the first
    // handle initialises to count for the preloaded frames.
    Error_UL = mpSdiBrd_O->SDI_BlackFramePreload(Type_UL, Std_UL, Packing_UL, pStreaming->pDelay_UL[Type_UL],
                                                 Interface_UL);
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  // Programmed for each TX type that gets this far, even when another type already owns the
  // circuit and the timing generator was left untouched.
  SDI_TX_OFFSET_PARAM Offset_X{Type_UL, Std_UL, Interface_UL, pInfo->pTxOffset_UL[Type_UL]};
  return mpSdiBrd_O->SDI_SetTxOffset(Tx_UL, &Offset_X);
}

uint32_t CSdiBrdExt::OnLastUninitStream(uint32_t Record_UL) {
  ZEP_OPERATION;
  uint32_t Type_UL = RecordType(Record_UL);
  // The range test guards the lookup. A type out of range and a type without a TX both end as
  // NO_CHANNEL, which is no error here because only a TX has a state word to clear.
  uint32_t Tx_UL = Type_UL < SDIBRDEXT_NB_STREAM_TYPES ? GetBoard()->GetTxIdxEx(Type_UL) : NO_CHANNEL;
  if (Tx_UL == NO_CHANNEL)
    return ZEPERR_NOERROR;
  // The state word is the serving driver interface's, at the channel's index there.
  CSkelDrvIF *pDrvIF = GetBoard()->GetDrvIF(Type_UL);
  // DrvIFTxIdx turns the board's TX number into the one its driver interface uses; the two may
  // differ. A missing interface is turned into DRV_STS_FAILED so that it takes the same error path
  // as a refused write.
  uint32_t Status_UL =
      pDrvIF ? pDrvIF->DriverProperty_SetValue(CStreamDrvIF::GetChnStatePropertyIdx(0, GetBoard()->DrvIFTxIdx(Tx_UL)), 0)
             : static_cast<uint32_t>(DRV_STS_FAILED);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("DriverProperty_SetValue failed (sts=%d)\n", static_cast<int>(Status_UL));
    return ZEPERR_OPERATIONFAILED;
  }
  return ZEPERR_NOERROR;
}

// ---- Start and stop ---------------------------------------------------------------------------

uint32_t CSdiBrdExt::OnFirstStartStream(uint32_t Record_UL) {
  // The stream's properties are collected into one parameter block, and a single call then starts
  // the channel. A type with a TX takes the transmit path even if it also has a receiver.
  SDIBRDEXT_SHAREDINFO *pInfo = mpSdiBrdExtSharedInfo_X;
  STREAMINGBRDEXT_SHAREDINFO *pStreaming = GetSharedInfo();
  uint32_t Type_UL = RecordType(Record_UL);
  if (!pInfo || Type_UL >= SDIBRDEXT_NB_STREAM_TYPES)
    return ZEPERR_BADARG;
  uint32_t Std_UL = GetVidStd(Type_UL);
  uint32_t Interface_UL = pInfo->pInterface_E[Type_UL];
  uint32_t ProcMode_UL = GetProcMode(Record_UL);
  bool Raw_B = ProcMode_UL == ZEP_SDI_STPROC_RAW;
  bool Coupled_B = IsCoupledStream(Type_UL), Coupled4K_B = Is4KCoupledStream(Type_UL);
  bool TwoHDLinks_B = Is3GOver2HDLinksOfType(Type_UL);
  uint32_t Psf_B = IsVideoStdPsf(Std_UL) ? 1 : 0;
  int Rx_i = GetRxIdx(Type_UL);
  uint32_t Tx_UL = GetBoard()->GetTxIdxEx(Type_UL);
  if (Tx_UL == NO_CHANNEL && Rx_i >= 0) {
    // The table covers physical channels only, so a higher index is started without being
    // recorded.
    if (static_cast<uint32_t>(Rx_i) < SDIBRDEXT_NB_PHYSICAL_CHANNELS)
      pInfo->pRXIdxVideoStd_E[Rx_i] = Std_UL;
    // Spacing is 1 unless the type is coupled, which takes precedence, or the interface is 6G or
    // 12G. For the latter it is the low byte of the transport mode: 0x00040001 gives 1.
    uint8_t Spacing_UB = 1;
    if (Coupled_B || Coupled4K_B)
      Spacing_UB = static_cast<uint8_t>(GetCoupledSpacing(Type_UL));
    else if (Is6GOr12GInterface(Interface_UL))
      Spacing_UB = static_cast<uint8_t>(mpSdiBrd_O->SDI_Get6Gor12GTransportMode(Interface_UL) & 0xFF);
    // A receiver is told raw or joined and nothing else, so a thumbnail mode starts it as joined.
    // The values are matched to the structure's members by position, so a change of order there
    // has to be repeated here.
    SDI_RX_START_PARAM Param_X{Raw_B ? uint32_t(ZEP_SDI_STPROC_RAW) : uint32_t(ZEP_SDI_STPROC_JOINED),
                               Std_UL,
                               pStreaming->pBufferPack_E[Type_UL],
                               Coupled_B,
                               Coupled4K_B,
                               Spacing_UB,
                               pInfo->pVBI10Bits_B[Type_UL],
                               pStreaming->pLinePadding[Type_UL],
                               pInfo->HDMI0Source_E,
                               pInfo->HDMI0Packing_E,
                               pStreaming->pFieldMerge_B[Type_UL],
                               Interface_UL,
                               pInfo->pCheckCrcSwitchingLine_B[Type_UL],
                               pStreaming->pLowLatencyMode_E[Type_UL],
                               TwoHDLinks_B,
                               pInfo->pRxRecoverFromOutOfRange_B[Type_UL],
                               pInfo->pRxRecoverFromSync_B[Type_UL],
                               pInfo->pRxRecoverFromLineNb_B[Type_UL],
                               pStreaming->pDelay_UL[Type_UL],
                               Psf_B,
                               Is4kMergedInterface(Interface_UL),
                               pInfo->pColorimetry_E[Type_UL],
                               pInfo->pTransChara_E[Type_UL]};
    return mpSdiBrd_O->SDI_RxStart(static_cast<uint32_t>(Rx_i), &Param_X);
  }
  if (Tx_UL == NO_CHANNEL)
    return ZEPERR_BADARG;
  if (Tx_UL < SDIBRDEXT_NB_PHYSICAL_CHANNELS)
    pInfo->pTXIdxVideoStd_E[Tx_UL] = Std_UL;
  bool HwProcess_B = IsHwProcessStream(Type_UL);
  CKeyerBrdExt *pKeyer = GetKeyerBrdExt();
  uint32_t Keyer_UL = pKeyer ? pKeyer->GetKeyerIndex(static_cast<int>(Tx_UL)) : 0;
  // The null test comes first and guards the calls after it. Without a keyer extension Keyer_UL is
  // a mere 0, which goes unused because Keyed_B is then false.
  bool Keyed_B = pKeyer && IsKeyerEnabled(Type_UL) &&
                 pKeyer->TxChannelIsUsedThroughKeyerModule(static_cast<int>(Tx_UL), Keyer_UL);
  // The program's genlock setting can be overridden only towards on: hardware processing, a keyed
  // channel, or a pair of HD links on a board that demands it each force it.
  uint32_t Genlocked_B = pInfo->pGenlock_B[Type_UL] || HwProcess_B || Keyed_B ||
                         (TwoHDLinks_B && mpSdiBrd_O->SDI_IsForcedGenlockingNeededForPluralLinksInterfaces());
  // Raw streams and SD standards get no insertion, whatever the program set.
  uint32_t Insert352_B = !Raw_B && GetSampleRate(Std_UL) != SDI_SAMPLE_RATE_SD ? pInfo->pSmpte352mInsertion_B[Type_UL] : 0;
  // Filled by position, like the receive block. The CRC is computed in all modes but raw, where
  // the property decides. Clamping needs a stream that is neither raw nor keyed and has not
  // disabled it. The channel count is 4, 2 or 1 for 4K coupled, coupled and single types.
  SDI_TX_START_PARAM Param_X{pStreaming->pFrameAccuracyType_E[Type_UL] != 0,
                             ProcMode_UL,
                             Std_UL,
                             pInfo->pVideoClkDiv_E[Type_UL],
                             pStreaming->pBufferPack_E[Type_UL],
                             Genlocked_B,
                             Raw_B ? pInfo->pComputeCrc_B[Type_UL] : 1,
                             Insert352_B,
                             pStreaming->pDelay_UL[Type_UL],
                             !pInfo->pDisableClamping_B[Type_UL] && !Keyed_B && !Raw_B,
                             Coupled_B,
                             pStreaming->pLinePadding[Type_UL],
                             Coupled4K_B,
                             GetGnlkIndex(Type_UL),
                             pInfo->HDMI0Source_E,
                             pInfo->HDMI0Packing_E,
                             pInfo->pNoChromaOnKey_B[Type_UL],
                             pStreaming->pFieldMerge_B[Type_UL],
                             Keyed_B || HwProcess_B,
                             Interface_UL,
                             pStreaming->pPreload_UL[Type_UL],
                             pStreaming->pLowLatencyMode_E[Type_UL],
                             Coupled4K_B ? 4u : (Coupled_B ? 2u : 1u),
                             pInfo->pTransChara_E[Type_UL],
                             pInfo->pColorimetry_E[Type_UL],
                             pInfo->pSignalPacking_E[Type_UL],
                             Psf_B,
                             Is4kMergedInterface(Interface_UL)};
  uint32_t Error_UL = mpSdiBrd_O->SDI_TxStart(Tx_UL, &Param_X);
  // The keyer is touched only after its TX has started, so a failed start leaves its state as it
  // was.
  if (Error_UL != ZEPERR_NOERROR || !Keyed_B)
    return Error_UL;
  // Key and fill leave together: the keyer runs from the TX's start.
  pKeyer->SetTxChnState(static_cast<int>(Tx_UL), 1);
  // The keyer is set running only for types that are not hardware processing ones, the same types
  // for which OnLastStopStream handles the keyer.
  return HwProcess_B ? static_cast<uint32_t>(ZEPERR_NOERROR) : pKeyer->SetKeyerRunning(1, Keyer_UL, Tx_UL);
}

// The block is rebuilt from the properties as they are now, not remembered from the start.
// Interface, packing, latency mode and delay must therefore be unchanged since then for the stop
// to describe what was started.
SDI_STOP_PARAM CSdiBrdExt::MakeStopParam(uint32_t Type_UL) {
  uint32_t Interface_UL = GetInterface(Type_UL);
  uint32_t Packing_UL = GetBufPkg(Type_UL);
  const uint32_t LowLatency_UL = GetBoard()->SupportsLowLatency(), DelayLine_UL = GetBoard()->SupportsDelayLine();
  STREAMINGBRDEXT_SHAREDINFO *pStreaming = GetSharedInfo();
  // Matched to the members by position. Low latency and delay are flagged only when the board
  // supports the feature and the stream uses it.
  return SDI_STOP_PARAM{IsCoupledStream(Type_UL),
                        Is4KCoupledStream(Type_UL),
                        Is4kMergedInterface(Interface_UL),
                        Is3GOver2HDLinksOfType(Type_UL),
                        Is3GLevelBInterface(Interface_UL),
                        Packing_UL == 1 || Packing_UL == 3,
                        LowLatency_UL && GetLowLatencyMode(Type_UL) != 0,
                        DelayLine_UL && pStreaming->pDelay_UL[Type_UL] != 0};
}

uint32_t CSdiBrdExt::OnLastStopStream(uint32_t Record_UL) {
  uint32_t Type_UL = RecordType(Record_UL);
  if (Type_UL >= SDIBRDEXT_NB_STREAM_TYPES)
    return ZEPERR_BADARG;
  // The channel is stopped before the base class is called, and a failed stop returns without
  // reaching the base class.
  SDI_STOP_PARAM Param_X = MakeStopParam(Type_UL);
  int Rx_i = GetRxIdx(Type_UL);
  uint32_t Tx_UL = GetBoard()->GetTxIdxEx(Type_UL);
  uint32_t Error_UL = ZEPERR_NOERROR;
  if (Tx_UL == NO_CHANNEL && Rx_i >= 0) {
    Error_UL = mpSdiBrd_O->SDI_RxStop(static_cast<uint32_t>(Rx_i), &Param_X);
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
    // A start taken back keeps the lines the program set for capture: the
    // next start captures them.
    if (!TakingBackFailedStart())
      ResetVbiCapturedLineConfig(Type_UL, GetNbPhysicalLink(Type_UL, GetInterface(Type_UL)));
  } else if (Tx_UL != NO_CHANNEL) {
    // An error is not returned at once: the keyer steps below still run, so the channel's keyer
    // state is cleared even when the TX refuses to stop.
    Error_UL = mpSdiBrd_O->SDI_TxStop(Tx_UL, &Param_X);
    CKeyerBrdExt *pKeyer = GetKeyerBrdExt();
    if (pKeyer && !IsHwProcessStream(Type_UL) && IsKeyerEnabled(Type_UL)) {
      uint32_t Keyer_UL = pKeyer->GetKeyerIndex(static_cast<int>(Tx_UL));
      if (pKeyer->TxChannelIsUsedThroughKeyerModule(static_cast<int>(Tx_UL), Keyer_UL)) {
        pKeyer->SetTxChnState(static_cast<int>(Tx_UL), 0);
        // The keyer is stopped only when exactly one started handle is counted on this TX. With
        // two or more, it keeps running for the others.
        if (GetStartedTxStreamHandleCnt(Tx_UL) == 1)
          Error_UL = pKeyer->SetKeyerRunning(0, Keyer_UL, Tx_UL);
      }
    }
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  return CStreamingBrdExt::OnLastStopStream(Record_UL);
}

// ---- Channel status ---------------------------------------------------------------------------

uint32_t CSdiBrdExt::DetectChnSts(int Rx_i, uint32_t Channel_UL, uint32_t *pStatus_UL) {
  // The base class goes first, and the bits found here are added to its answer. A zero Rx_i means
  // a transmit channel, for which there is no receiver status to read.
  uint32_t Error_UL = CStreamingBrdExt::DetectChnSts(Rx_i, Channel_UL, pStatus_UL);
  if (Error_UL != ZEPERR_NOERROR || !Rx_i)
    return Error_UL;
  SDI_RX_STATUS S_X;
  Error_UL = mpSdiBrd_O->SDI_RxGetStatus(Channel_UL, &S_X);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // Index of the four-valued receiver state among s11 and s12 (else s10 or
  // none), shared by the two-link and four-link rows.
  auto StateBits = [&S_X]() -> uint32_t { return S_X.State2_B ? 0x1400 : (S_X.State3_B ? 0x2400 : 0x0480); };
  // Collected in a local, so the caller's status gains nothing from the receiver when reading it
  // fails.
  uint32_t Bits_UL = 0;
  // The sense is inverted: the bit is set when no signal is present.
  if (!S_X.Present_B)
    Bits_UL |= 0x2;
  if (S_X.Flag3_B)
    Bits_UL |= 0x20;
  // Two links with State1_B give 0x4800, or 0x4C00 when four links are flagged as well. Without
  // State1_B, two and four links together with State2_B give 0x4080 | 0x1400 = 0x5480. Four links
  // alone take their bits from the state only.
  if (S_X.TwoLinks_B && S_X.State1_B)
    Bits_UL |= 0x4800 | (S_X.FourLinks_B ? 0x0C00 : 0);
  else if (S_X.TwoLinks_B)
    Bits_UL |= 0x4080 | (S_X.FourLinks_B ? StateBits() : 0);
  else if (S_X.FourLinks_B)
    Bits_UL |= S_X.State1_B ? 0x0C00 : StateBits();
  // Level B sets 0x40 by itself, otherwise two links do. Level B with Flag7_B adds 0x340, while
  // two links without level B but with Flag7_B add 0x240.
  if (S_X.Level3GB_B)
    Bits_UL |= (S_X.Flag7_B ? 0x0300 : 0x0100) | 0x40;
  else
    Bits_UL |= (S_X.Flag7_B ? 0x200 : 0) | (S_X.TwoLinks_B ? 0x40 : 0);
  *pStatus_UL |= Bits_UL;
  // The keyer comes last and gets the status with the receiver's bits already merged in.
  CKeyerBrdExt *pKeyer = GetKeyerBrdExt();
  return pKeyer ? pKeyer->DetectChnSts(Rx_i, Channel_UL, pStatus_UL) : static_cast<uint32_t>(ZEPERR_NOERROR);
}
