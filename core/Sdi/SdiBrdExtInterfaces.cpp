// Which SDI interfaces a stream type may use on this board, and the
// interface setter.

#include "core/Sdi/SdiBrdExt.h"

#include "core/Keyer/KeyerBrdExt.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/CallText.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/Board/BoardCapabilities.h"

#include <algorithm>
#include <initializer_list>

using namespace SkelDrvProtocol_NS;

namespace {
// Decides whether a stream type can carry an SDI interface, and stores the interface chosen for a
// stream. InterfaceCompatibleWithType looks at the channels involved, and GetBoardCapInterface
// combines that with the driver's interface mask to answer a capability question. SetInterface
// takes the board lock, lets CheckInterface judge the request and then writes the shared words for
// the stream type. CheckInterface goes back to the capability answer for one 3G level B interface,
// so a change to the channel rules can affect the setter too.
constexpr uint32_t NO_CHANNEL = 0xFFFFFFFF;

bool OneOf(uint32_t Value_UL, std::initializer_list<uint32_t> Values) {
  return std::find(Values.begin(), Values.end(), Value_UL) != Values.end();
}
// Interfaces carried over one link per channel.
bool IsSingleLinkKind(uint32_t Interface_UL) { return OneOf(Interface_UL, {1, 2, 4, 9, 23, 24}); }
} // namespace

// Tests up to four channels for the interface, then combines the results by interface number.
// Coupled streams, receivers that modify a transmitter and hardware processing add limits of their
// own, and the first channel must finally be an SDI one.
bool CSdiBrdExt::InterfaceCompatibleWithType(uint32_t Interface_UL, uint32_t Type_UL) {
  CBoard *pBoard = GetBoard();
  uint32_t c = ChannelOfType(Type_UL);
  if (c == NO_CHANNEL)
    return false;
  uint32_t Tx_UL = pBoard->GetTxIdxEx(Type_UL);
  int Rx_i = GetRxIdx(Type_UL);
  bool Rx_B = Tx_UL == NO_CHANNEL;
  // For 6G and 12G the top byte of the transport mode is the distance between the channels tested;
  // for the others it is 1.
  uint32_t s = Is6GOr12GInterface(Interface_UL) ? mpSdiBrd_O->SDI_Get6Gor12GTransportMode(Interface_UL) >> 24 : 1;
  auto Capable = [&](uint32_t Channel_UL) {
    return IsInterfaceCapableOnChannelType(Interface_UL, ChannelTypeAt(Rx_B, Channel_UL));
  };
  // With c = 0 and s = 1 these are channels 0, 1, 2 and 3; with s = 2 they are 0, 2, 4 and 6.
  bool f0 = Capable(c), f1 = Capable((c + 1) * s), f2 = Capable((c + 1) * s + s), f3 = Capable((c + 1) * s + 2 * s);
  // Starts at 0, so a capability that cannot be read counts as no keyer.
  uint32_t Keyers_UL = 0;
  pBoard->GetBoardCapability(ZEP_KEYER_BOARD_CAP_KEYER, &Keyers_UL);
  bool k = Keyers_UL != 0;
  bool Ok_B = false;
  // The first matching branch decides, and the last one demands four capable channels from any
  // number not named before it. Interface 3 on channel 1 shows the keyer's part: the odd channel
  // is refused without a keyer, but with one f0 alone is enough.
  if (Interface_UL == 0 || Interface_UL >= SDI_NB_INTERFACES)
    Ok_B = false;
  else if (OneOf(Interface_UL, {1, 2, 4, 9, 23, 24, 25}))
    Ok_B = f0;
  else if (OneOf(Interface_UL, {3, 7, 8, 14}))
    Ok_B = f0 && ((f1 && c % 2 == 0) || k);
  else if (Interface_UL == 11)
    Ok_B = f0 && f1;
  else if (Interface_UL == 15)
    Ok_B = f0 && f1 && ((f2 && f3) || k);
  else if (Interface_UL >= 16 && Interface_UL <= 20)
    Ok_B = f0 && f1 && f2 && f3 && k;
  else if (Interface_UL == 21 || Interface_UL == 22)
    Ok_B = f0 && c == 0;
  else if (Interface_UL == 28 || Interface_UL == 29)
    Ok_B = f0 && Capable(c + (mpSdiBrd_O->SDI_GetDualInterfaceChannelOffset(Interface_UL, 1) & 0xFFFF));
  else
    Ok_B = f0 && f1 && f2 && f3;
  // Each coupled channel carries its own 6G or 12G link: the start refuses a
  // coupled channel that is not 12G, so the answer does too.
  if (Ok_B && IsCoupledStream(Type_UL) && Is6GOr12GInterface(Interface_UL))
    for (uint32_t i = 0; i + 1 < GetNbCoupledLink(Type_UL) && Ok_B; ++i) {
      // The link count includes the stream's own channel, so the loop visits one fewer. A negative
      // index means there is no coupled channel and ends in a refusal.
      const int Coupled_i = GetCoupledIdx(Type_UL, i);
      Ok_B = Coupled_i >= 0 && OneOf(ChannelTypeAt(Rx_B, static_cast<uint32_t>(Coupled_i)), {8, 11});
    }
  // True for a TX type that also has a receiver index.
  bool RxModifyTx_B = !Rx_B && Rx_i >= 0;
  if (RxModifyTx_B || IsHwProcessStream(Type_UL)) {
    // Such streams take single-link interfaces only. Interface 25 passes the table above on f0
    // alone but is turned down here.
    if (Interface_UL > 24 || !IsSingleLinkKind(Interface_UL))
      return false;
    // Its receiver must take the single link too: the same answer as for
    // two channels of one kind, and a 3G receiver modifying a 12G
    // transmitter's output carries what a 3G link carries.
    if (RxModifyTx_B && !IsInterfaceCapableOnChannelType(Interface_UL, ChannelTypeAt(true, static_cast<uint32_t>(Rx_i))))
      Ok_B = false;
    if (IsHwProcessStream(Type_UL) && !pBoard->SupportsDelayLine())
      Ok_B = false;
  }
  return Ok_B && IsSdiChnType(pBoard->GetChnType(Rx_B, c), pBoard->GetChnMode(c));
}

// The return code tells whether the question was valid, and the flag carries the answer: an
// interface that is not supported still returns ZEPERR_NOERROR, with 0 in the flag.
uint32_t CSdiBrdExt::GetBoardCapInterface(uint32_t Interface_UL, uint32_t Type_UL, int *pCapable_i) {
  ZEP_OPERATION;
  DBG_ENTER("Packing_E=%08xh - pIsCapable_B=%16ph", Interface_UL, static_cast<void *>(pCapable_i));
  if (!pCapable_i)
    return ZEPERR_INVALIDPOINTER;
  *pCapable_i = 0;
  if (Interface_UL >= SDI_NB_INTERFACES)
    return ZEPERR_INVALIDCAPABILITY;
  // Stays 0 when there is no driver interface, and then no interface is reported as capable.
  uint32_t Mask_UL = 0;
  CSkelDrvIF *pDrvIF = GetBoard()->GetDrvIF(CBoard::STREAM_TYPE_NONE);
  if (pDrvIF)
    pDrvIF->DriverProperty_GetValue(DRVPROP_SDI_INTERFACES, &Mask_UL);
  if (GetStreamInterfaceProperty(Interface_UL) & Mask_UL)
    *pCapable_i = CoupledChannelsAreSdi(Type_UL) && InterfaceCompatibleWithType(Interface_UL, Type_UL) ? 1 : 0;
  return ZEPERR_NOERROR;
}

// Stores the interface for the stream's type, so records of the same type share it.
uint32_t CSdiBrdExt::SetInterface(uint32_t Record_UL, uint32_t Interface_UL) {
  ZEP_OPERATION;
  if (Interface_UL >= SDI_NB_INTERFACES) {
    ZEP_ERROR("Invalid interface value (%08xh)", Interface_UL);
    return ZEPERR_BADARG;
  }
  CKeyerBrdExt *pKeyer = GetKeyerBrdExt();
  const bool KEYER_B = pKeyer && pKeyer->HasKeyer();
  bool FillAndKey4K_B = mpSdiBrd_O->SDI_TxSupportFillAndKey4K() != 0;
  uint32_t Type_UL = RecordType(Record_UL);
  SDIBRDEXT_SHAREDINFO *pInfo = mpSdiBrdExtSharedInfo_X;
  // An unchanged interface succeeds at once, without the lock, the checks or a write to
  // pGenlock_B.
  if (pInfo && Type_UL < SDIBRDEXT_NB_STREAM_TYPES && LoadSharedWord(pInfo->pInterface_E[Type_UL]) == Interface_UL)
    return ZEPERR_NOERROR;
  uint32_t Error_UL = LockBoardToSetStreamSharedParam(Record_UL, 1);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // A refusal leaves the shared words untouched and still passes through the unlock below.
  Error_UL = CheckInterface(Record_UL, Type_UL, Interface_UL, KEYER_B, FillAndKey4K_B);
  if (Error_UL == ZEPERR_NOERROR) {
    // pGenlock_B is only ever raised here: going from interface 3 to interface 1 leaves it at 1.
    StoreSharedWord(pInfo->pInterface_E[Type_UL], Interface_UL);
    // Interfaces over several links need the links in step.
    if (Interface_UL == 3 || (Interface_UL >= 5 && Interface_UL <= 20) || OneOf(Interface_UL, {23, 24, 28, 29}))
      StoreSharedWord(pInfo->pGenlock_B[Type_UL], 1);
  }
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// Runs the tests one after the other and stops at the first failure. Each refusal returns
// ZEPERR_BADARG, so only the logged reason tells them apart. SetInterface calls it with the board
// lock held.
uint32_t CSdiBrdExt::CheckInterface(uint32_t Record_UL, uint32_t Type_UL, uint32_t Interface_UL, bool Keyer_B,
                                    bool FillAndKey4K_B) {
  ZEP_HELPER;
  if (Type_UL >= SDIBRDEXT_NB_STREAM_TYPES) {
    ZEP_ERROR("Invalid stream type value (%08xh)", Type_UL);
    return ZEPERR_BADARG;
  }
  CBoard *pBoard = GetBoard();
  uint32_t ChnType_UL = GetChnTypeOfStream(Type_UL);
  if (!IsInterfaceCapableOnChannelType(Interface_UL, ChnType_UL)) {
    ZEP_ERROR("Interface not supported (%08xh) (reason: Not supported on channel type %08xh)", Interface_UL, ChnType_UL);
    return ZEPERR_BADARG;
  }
  // TICO interfaces skip the 4K test that follows and have their own further down, which looks at
  // the processing mode and at TX or RX support.
  bool Tico_B = IsTicoInterface(Interface_UL);
  if (Is4kMergedInterface(Interface_UL) && !Tico_B &&
      (!mpSdiBrd_O->SDI_4KStreamSupport() ||
       (IsDualInterface(Interface_UL) && (!(FillAndKey4K_B || Keyer_B) || IsHwProcessStream(Type_UL))))) {
    ZEP_ERROR("Interface not supported (%08xh) (reason: 4K not supported on this board)", Interface_UL);
    return ZEPERR_BADARG;
  }
  uint32_t Tx_UL = pBoard->GetTxIdxEx(Type_UL);
  bool Tx_B = Tx_UL != NO_CHANNEL;
  uint32_t c = ChannelOfType(Type_UL);
  uint32_t Mode_UL = GetProcMode(Record_UL);
  if (Tico_B && (!(Mode_UL == ZEP_SDI_STPROC_JOINED || Mode_UL == ZEP_SDI_STPROC_DISJOINED_VIDEO) ||
                 !Trelvane::Dbg::AskQuietly(mpSdiBrd_O, Tx_B ? &ISdiBrd::SDI_SupportsTicoTX : &ISdiBrd::SDI_SupportsTicoRX))) {
    ZEP_ERROR("Interface not supported (%08xh) (reason: TICO interface not supported)", Interface_UL);
    return ZEPERR_BADARG;
  }
  if (Interface_UL == ZEP_INTERFACE_SD_DUAL || Interface_UL == ZEP_INTERFACE_3G_A_DUAL) {
    // Counts the links of all coupled channels together: 2 links on 2 coupled channels make 4.
    uint32_t Links_UL = GetInterfaceNbPhysicalLink(Interface_UL) * NbOfCoupledChn(Type_UL);
    // A keyer without the advanced output routing carries the second link
    // itself.
    uint32_t AdvancedOutput_UL = 1;
    // AdvancedOutput_UL starts at 1, so the count is halved only when the keyer's board really
    // answers 0, not when the read fails.
    if (Keyer_B && pBoard->GetBoardCapability(ZEP_KEYER_BOARD_CAP_ADVANCED_OUTPUT_CONFIG, &AdvancedOutput_UL) ==
                       ZEPERR_NOERROR &&
        AdvancedOutput_UL == 0)
      Links_UL /= 2;
    uint32_t Physical_UL = Tx_B ? pBoard->GetNbOfPhysicalTx() : pBoard->GetNbOfPhysicalRx();
    // Two links starting at channel 2 need at least 4 physical channels of that direction.
    bool Ok_B = c + Links_UL <= Physical_UL;
    // A coupled pair must sit side by side: the first stream takes channels c and c + 1, so the
    // second has to begin at c + 2.
    if (IsCoupledStream(Type_UL))
      Ok_B = Ok_B && NbOfCoupledChn(Type_UL) == 2 && GetCoupledIdx(Type_UL, 0) == static_cast<int>(c + 2);
    if (!Ok_B) {
      ZEP_ERROR("Interface not supported (%08xh) (reason: dual interfaces can only be set on channel index multiple of "
                "2 and there must be at least 2 channels)",
                Interface_UL);
      return ZEPERR_BADARG;
    }
  }
  uint32_t Logical_UL = Tx_B ? pBoard->GetNbOfLogicalTx() : pBoard->GetNbOfLogicalRx();
  // The four channels must start on a multiple of 4 and all exist: channel 4 passes with 8 logical
  // channels and fails with 6.
  if (OneOf(Interface_UL, {5, 6, 10, 12, 13}) && (c % 4 != 0 || c + 4 > Logical_UL)) {
    ZEP_ERROR("Interface not supported (%08xh) (reason: 4K interfaces can only be set on channel index 0 or 4 and "
              "there must be at least 4 channels)",
              Interface_UL);
    return ZEPERR_BADARG;
  }
  if (Interface_UL == ZEP_INTERFACE_2X3G_B_DS_425_3 && c + 2 > Logical_UL) {
    ZEP_ERROR("Interface not supported (%08xh) (reason: 2x3G B DS interface can only be set on channel index multiple "
              "of 2 and there must be at least 2 channels)",
              Interface_UL);
    return ZEPERR_BADARG;
  }
  // Starts as not capable. This interface alone also has to pass the driver mask and the channel
  // rules behind the capability answer.
  int Capable_i = 0;
  if (Interface_UL == ZEP_INTERFACE_3G_B_DS_425_1 &&
      (GetBoardCapInterface(Interface_UL, Type_UL, &Capable_i) != ZEPERR_NOERROR || !Capable_i)) {
    ZEP_ERROR("Interface not supported (%08xh)", Interface_UL);
    return ZEPERR_BADARG;
  }
  if (Is3GLevelBInterface(Interface_UL) && Mode_UL == ZEP_SDI_STPROC_RAW) {
    ZEP_ERROR("The processing mode ZEP_SDI_STPROC_RAW not supports the 3GB interfaces");
    return ZEPERR_BADARG;
  }
  return ZEPERR_NOERROR;
}
