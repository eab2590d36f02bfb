/*
 * Routes reads and writes of a stream's IP properties to the network manager, choosing the call by
 * property range, by port and by whether the stream receives or transmits. TX writes go straight
 * to the manager's setters, which take the lock themselves, while most RX writes run inside
 * OffLine, which holds the board lock around a *Locked setter. Reads pass the same range filter
 * and are then forwarded whole. The routing compares property values by order, so it depends on
 * how the property constants are laid out.
 */
#include "core/Ip/IpStreamPropertyManager.h"

#include "core/Board/Board.h"
#include "core/BrdExt/StreamingBrdExt.h"
#include "core/Ip/IpStreamBrdManager.h"
#include "core/Stream/BrdStream.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Video/StreamTypeHelpers.h"

// Every line of the manager, its traces too, names its source without its
// extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "IpStreamPropertyManager"

namespace {
// Both bounds are inclusive, and the write and read entry points test against them before anything
// else.
constexpr uint32_t FIRST_PROPERTY = ZEP_IP_BRD_SP_TTL;
constexpr uint32_t LAST_PROPERTY = ZEP_IP_BRD_SP_SPS_VIDEO_DELAY;

// Rows no IP stream answers on either side: the stream's own handlers do.
bool NotHandledHere(uint32_t Property_UL) {
  // The two ranges include their end points and rely on the numeric order of the constants: a
  // property given a value between the ends is turned away here, whatever it means.
  return (Property_UL >= ZEP_IP_BRD_SP_AUDIO_UDP_PORT_DST && Property_UL <= ZEP_IP_BRD_SP_ANC_RTP_PAYLOAD_TYPE) ||
         Property_UL == ZEP_IP_BRD_SP_AUDIO_IP_DST || Property_UL == ZEP_IP_BRD_SP_ANC_IP_DST ||
         Property_UL == ZEP_IP_BRD_SP_AUDIO_IP_SRC || Property_UL == ZEP_IP_BRD_SP_ANC_IP_SRC ||
         (Property_UL >= ZEP_IP_BRD_SP_FILTERING_MASK_AUDIO && Property_UL <= ZEP_IP_BRD_SP_SPS_ANC_IP_DST) ||
         Property_UL == ZEP_IP_BRD_SP_SPS_AUDIO_IP_SRC || Property_UL == ZEP_IP_BRD_SP_SPS_ANC_IP_SRC ||
         Property_UL == ZEP_IP_BRD_SP_SPS_FILTERING_MASK_AUDIO || Property_UL == ZEP_IP_BRD_SP_SPS_FILTERING_MASK_ANC;
}
} // namespace

// Runs Set with the board lock held. If the lock is refused, Set is not called and there is
// nothing to release. Set must not take the board lock itself, which is why the callers pass the
// *Locked forms.
template <class Setter> uint32_t CIpStreamPropertyManager::OffLine(Setter Set) {
  CStreamingBrdExt *pExt = mManager.GetOwner();
  uint32_t Error_UL = pExt->LockBoardToSetStreamSharedParam(mStream.GetStrmIdx(), 1);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  Error_UL = Set();
  // Reached whatever Set returned; an early return inside the lambda leaves only the lambda, so
  // the lock is still released.
  pExt->GetBoard()->UnlockBoard();
  return Error_UL;
}

uint32_t CIpStreamPropertyManager::SetStreamProperty(uint32_t Property_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - Value_UL=%08xh", Property_UL, Value_UL);
  const uint32_t Idx_UL = mStream.GetStrmIdx();
  const bool Rx_B = GetRxIdx(mStream.GetStreamType()) != -1;
  CIpStreamBrdManager &M = mManager;
  const bool Sps_B = M.GetIpBrd()->IP_SupportsSps() != 0;
  // TTL and TOS are one byte wide and the upper bits are dropped without an error: 320 (0x140) is
  // stored as 64 (0x40).
  const uint8_t Byte_UB = static_cast<uint8_t>(Value_UL);
  uint32_t Result_UL = ZEPERR_NOTFOUND;
  // Ports of the rows: port 0 up to the SPS rows, port 1 from them on.
  auto Rows = [&](uint32_t p) -> uint32_t {
    // Port 1 reuses the port 0 cases by subtracting the distance between the two blocks: SPS_TOS
    // minus that distance is TOS. This holds only while the SPS block lists its properties in the
    // same order as the main block.
    switch (Property_UL - (p ? ZEP_IP_BRD_SP_SPS_TTL - ZEP_IP_BRD_SP_TTL : 0)) {
    case ZEP_IP_BRD_SP_TTL:
      return Rx_B ? uint32_t(ZEPERR_READONLYPROPERTY) : M.IP_SetTXChannelTTL(Idx_UL, p, Byte_UB);
    case ZEP_IP_BRD_SP_TOS:
      return Rx_B ? uint32_t(ZEPERR_READONLYPROPERTY) : M.IP_SetTXChannelTOS(Idx_UL, p, Byte_UB);
    case ZEP_IP_BRD_SP_MAC_DST_LSW:
      return Rx_B ? uint32_t(ZEPERR_NOTIMPLEMENTED) : M.IP_SetTXChannelMACDst_LSW(Idx_UL, p, Value_UL);
    case ZEP_IP_BRD_SP_MAC_DST_MSW:
      return Rx_B ? uint32_t(ZEPERR_NOTIMPLEMENTED) : M.IP_SetTXChannelMACDst_MSW(Idx_UL, p, Value_UL);
    case ZEP_IP_BRD_SP_IP_DST:
      if (!Rx_B)
        return M.IP_SetTXChannelIPDst(Idx_UL, p, Value_UL);
      // The port-1 copy may be redirected while the stream runs.
      if (p)
        return M.IP_SetRXChannelIPDst(Idx_UL, Value_UL, 1);
      // Unlike the port 1 copy, the main destination goes through the off-line lock, so a refusal
      // of that lock comes back as the result of the write.
      return OffLine([&] { return M.IP_SetRXChannelIPDstLocked(Idx_UL, Value_UL, 0); });
    case ZEP_IP_BRD_SP_UDP_PORT_DST:
      return Rx_B ? uint32_t(ZEPERR_NOTIMPLEMENTED) : M.IP_SetTXChannelPortDst(Idx_UL, p, Value_UL);
    case ZEP_IP_BRD_SP_UDP_PORT_SRC:
      if (!Rx_B)
        return M.IP_SetTXChannelPortSrc(Idx_UL, p, Value_UL);
      // For the source port both ports take the off-line path; only the destination address has an
      // on-line form for port 1.
      return OffLine([&] { return M.IP_SetRXChannelPortSrcLocked(Idx_UL, Value_UL, static_cast<uint8_t>(p)); });
    default:
      return ZEPERR_NOTFOUND;
    }
  };
  // Takes the *Locked setter as a member pointer so that the source address and filter mask rows
  // share one body for either port. A TX stream is refused before any lock is taken.
  auto RxOnlyOffLine = [&](uint32_t (CIpStreamBrdManager::*Locked)(uint32_t, uint32_t, uint8_t), uint8_t p) {
    if (!Rx_B)
      return uint32_t(ZEPERR_NOTIMPLEMENTED);
    return OffLine([&] { return (M.*Locked)(Idx_UL, Value_UL, p); });
  };

  // The order of the tests matters: the unhandled rows are removed first, then each upper bound
  // relies on the earlier branches having caught everything below it.
  if (Property_UL < FIRST_PROPERTY || Property_UL > LAST_PROPERTY || NotHandledHere(Property_UL)) {
    Result_UL = ZEPERR_NOTFOUND;
  } else if (Property_UL <= ZEP_IP_BRD_SP_UDP_PORT_SRC) {
    Result_UL = Rows(0);
  } else if (Property_UL <= ZEP_IP_BRD_SP_SPS_UDP_PORT_SRC) {
    Result_UL = Sps_B ? Rows(1) : uint32_t(ZEPERR_INVALIDHANDLE);
  } else {
    switch (Property_UL) {
    case ZEP_IP_BRD_SP_PIT_MAX:
      Result_UL = Rx_B ? ZEPERR_READONLYPROPERTY : ZEPERR_NOTIMPLEMENTED;
      break;
    case ZEP_IP_BRD_SP_SSRC:
      Result_UL = Rx_B ? uint32_t(ZEPERR_NOTIMPLEMENTED) : M.IP_SetTXChannelSSRC(Idx_UL, Value_UL);
      break;
    case ZEP_IP_BRD_SP_DATAGRAM_COUNT:
    case ZEP_IP_BRD_SP_AUDIO_DATAGRAM_COUNT:
    case ZEP_IP_BRD_SP_AUDIO_PIT_MAX:
      Result_UL = ZEPERR_READONLYPROPERTY;
      break;
    case ZEP_IP_BRD_SP_IP_SRC:
      Result_UL = RxOnlyOffLine(&CIpStreamBrdManager::IP_SetRXIPAddressSourceLocked, 0);
      break;
    case ZEP_IP_BRD_SP_FILTERING_MASK:
      Result_UL = RxOnlyOffLine(&CIpStreamBrdManager::IP_SetRXFilterMaskLocked, 0);
      break;
    case ZEP_IP_BRD_SP_SPS_IP_SRC:
      Result_UL = Sps_B ? RxOnlyOffLine(&CIpStreamBrdManager::IP_SetRXIPAddressSourceLocked, 1)
                        : uint32_t(ZEPERR_INVALIDHANDLE);
      break;
    case ZEP_IP_BRD_SP_SPS_FILTERING_MASK:
      Result_UL = Sps_B ? RxOnlyOffLine(&CIpStreamBrdManager::IP_SetRXFilterMaskLocked, 1)
                        : uint32_t(ZEPERR_INVALIDHANDLE);
      break;
    case ZEP_IP_BRD_SP_SPS_ENABLED:
      // The off-line lock answers first (a started stream, another
      // handle's setup); a board with ST 2022-5 then keeps port 1 to itself.
      if (!Sps_B)
        Result_UL = ZEPERR_INVALIDHANDLE;
      else
        Result_UL = OffLine([&] {
          if (M.GetIpBrd()->IP_SupportsSt2022_5())
            return static_cast<uint32_t>(ZEPERR_READONLYPROPERTY);
          // The board-wide part of the parameter lock, already held.
          uint32_t Error_UL = M.GetOwner()->GetBoard()->IsAbleToSetParam(false);
          // An error from the board-wide check wins over the write. The *Locked setter is required
          // because OffLine holds the lock at this point; the final 0 is Apply_i.
          return Error_UL ? Error_UL : M.IP_SetChannelEnableLocked(Idx_UL, 1, static_cast<int>(Value_UL), 0);
        });
      break;
    case ZEP_IP_BRD_SP_AUDIO_TTL:
    case ZEP_IP_BRD_SP_ANC_TTL:
      // On a TX stream these can be read but not written: the read side answers them from the
      // port's single stored TTL.
      Result_UL = Rx_B ? ZEPERR_READONLYPROPERTY : ZEPERR_INVALIDPROPERTY;
      break;
    case ZEP_IP_BRD_SP_SPS_AUDIO_TTL:
    case ZEP_IP_BRD_SP_SPS_ANC_TTL:
      // The missing second port is reported first, for either direction.
      Result_UL = !Sps_B ? ZEPERR_INVALIDHANDLE : Rx_B ? ZEPERR_READONLYPROPERTY : ZEPERR_INVALIDPROPERTY;
      break;
    default: // the read-only SPS and ancillary counters, the path delay
      Result_UL = ZEPERR_NOTFOUND;
      break;
    }
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CIpStreamPropertyManager::GetStreamProperty(uint32_t Property_UL, int AllowSignalDetection_B,
                                                     uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - pValue_UL=%16ph", Property_UL, static_cast<void *>(pValue_UL));
  uint32_t Result_UL = ZEPERR_NOTFOUND;
  // When the filter rejects the property, *pValue_UL is left as it was.
  if (Property_UL >= FIRST_PROPERTY && Property_UL <= LAST_PROPERTY && !NotHandledHere(Property_UL))
    Result_UL = mManager.GetStreamProperty(mStream.GetStrmIdx(), Property_UL, AllowSignalDetection_B, pValue_UL);
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}
