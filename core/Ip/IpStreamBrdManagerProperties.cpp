// The read side of the IP stream properties: the shared slice for a TX
// stream, the board's channel status for an RX stream.

#include "core/Ip/IpStreamBrdManager.h"

#include "core/BrdExt/StreamingBrdExt.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Video/StreamTypeHelpers.h"

// Every line of the file names its source without its extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "IpStreamBrdManagerProperties"

namespace {

// Gates are bits because one property can need two features at once: SPS | AUDIO asks for a second
// port and for audio support. NONE leaves the property open to any board.
enum Gate : uint32_t { NONE = 0, SPS = 1, AUDIO = 2, ANC = 4 };
enum Path : uint32_t { MAIN = 0, SPS_PATH = 1 };

// An RX read from the channel status: the field and the path whose valid
// flag must be set.
struct RxStatusField {
  // A pointer to member lets the switch name the field before the board is asked, so one status
  // read further down serves every RX_STATUS row. It stays null until RxStatus sets it along with
  // RxKind_E, and nothing else reads it.
  uint32_t IP_RXCHANNEL_STS::*Field;
  Path Path_E;
};

// The path delay of the two ST 2022-7 streams: the first stream's delay
// when only it is valid, the second's negated when only it is, else 0.
uint32_t PathDelay(const IP_CONFIG_STATUS &Status_X) {
  // Both delays valid, or neither, falls through to 0, so a result of 0 does not tell these cases
  // apart.
  const IP_PATH_DELAY &First_X = Status_X.pPathDelay_X[0], &Second_X = Status_X.pPathDelay_X[1];
  if (First_X.DelayValid_UL == 1 && Second_X.DelayValid_UL == 0)
    return static_cast<uint32_t>(First_X.Delay_ULL);
  // The negation wraps modulo 2^32: a second-stream delay of 5 comes back as 0xFFFFFFFB, which the
  // caller must read as signed to get -5. Only the low 32 bits of the 64-bit delay survive.
  if (First_X.DelayValid_UL == 0 && Second_X.DelayValid_UL == 1)
    return 0u - static_cast<uint32_t>(Second_X.Delay_ULL);
  return 0;
}

} // namespace

// Works in two passes. The switch only records what a TX and an RX stream would answer, without
// calling the board for a status; the chain after it then checks the property, the gates and the
// channel, in that order, and only then picks the direction and writes the value. The board status
// is therefore read only for a request that has passed every check. On an error *pValue_UL is left
// untouched.
uint32_t CIpStreamBrdManager::GetStreamProperty(uint32_t Record_UL, uint32_t Property_UL, int,
                                                uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("StreamIndex=%08xh - Property_UL=%08xh - pValue_UL=%16ph", Record_UL, Property_UL,
            static_cast<void *>(pValue_UL));
  IIpBrd *pBrd = GetIpBrd();
  // Preset to 0 because the return codes of the two queries are ignored: a query that writes
  // nothing then counts as a missing feature.
  uint32_t Audio_UL = 0, Anc_UL = 0;
  GetBoardCapability(ZEP_IP_BOARD_CAP_ST2110_30, &Audio_UL);
  GetBoardCapability(ZEP_IP_BOARD_CAP_ST2110_40, &Anc_UL);
  // May be IP_NB_CHANNELS, one past the last entry, when the record has no stream type. Rx_B is
  // computed from it regardless but is consulted only once Channel_B has been checked.
  const uint32_t t = ChannelOf(Record_UL);
  const bool Rx_B = GetRxIdx(t) != -1;
  const IPSTREAMBRDMANAGER_SHAREDINFO &I = *mpInfo_X;

  uint32_t Gates_UL = NONE;
  // What a TX stream answers: a stored value, the datagram count or a code.
  enum TxKind { TX_CODE, TX_STORED, TX_COUNT } TxKind_E = TX_CODE;
  // A row that sets nothing for TX, such as the PIT maxima, answers with this code; rows that need
  // another code overwrite it.
  uint32_t TxCode_UL = ZEPERR_RXPROPERTY, TxStored_UL = 0;
  // What an RX stream answers: a status field, a stored value, the path delay or a code.
  enum RxKind { RX_CODE, RX_STATUS, RX_STORED, RX_DELAY } RxKind_E = RX_CODE;
  // Likewise for RX: the MAC, SSRC and destination port rows set nothing for RX and so end as not
  // implemented.
  uint32_t RxCode_UL = ZEPERR_NOTIMPLEMENTED, RxStored_UL = 0;
  RxStatusField Status_X{nullptr, MAIN};
  auto Tx = [&](uint32_t Value_UL) {
    TxKind_E = TX_STORED;
    TxStored_UL = Value_UL;
  };
  auto RxStatus = [&](uint32_t IP_RXCHANNEL_STS::*Field, Path Path_E) {
    RxKind_E = RX_STATUS;
    Status_X = {Field, Path_E};
  };
  auto RxStored = [&](uint32_t Value_UL) {
    RxKind_E = RX_STORED;
    RxStored_UL = Value_UL;
  };
  const bool Channel_B = t < IP_NB_CHANNELS;
  // The rows below read the slice at once, even for a record without a channel. Index 2048 would
  // run past the arrays, so entry 0 stands in; its value is dropped because the chain returns
  // ZEPERR_BADARG when Channel_B is false.
  const uint32_t c = Channel_B ? t : 0; // index used only when the channel exists
  // The address is 48 bits wide in a 64-bit word: 0x112233445566 gives 0x1122 as the high part and
  // 0x33445566 as the low part.
  auto Mac = [&](uint32_t p, bool High_B) {
    return High_B ? static_cast<uint32_t>((I.pMacDst_ULL[p][c] >> 32) & 0xFFFF)
                  : static_cast<uint32_t>(I.pMacDst_ULL[p][c]);
  };

  bool Known_B = true;
  switch (Property_UL) {
  case ZEP_IP_BRD_SP_TTL: Tx(I.pTtl_UB[0][c]); RxStatus(&IP_RXCHANNEL_STS::Ttl_UL, MAIN); break;
  case ZEP_IP_BRD_SP_TOS: Tx(I.pTos_UB[0][c]); RxStatus(&IP_RXCHANNEL_STS::Tos_UL, MAIN); break;
  case ZEP_IP_BRD_SP_MAC_DST_LSW: Tx(Mac(0, false)); break;
  case ZEP_IP_BRD_SP_MAC_DST_MSW: Tx(Mac(0, true)); break;
  case ZEP_IP_BRD_SP_IP_DST: Tx(I.pIpDst_UL[0][c]); RxStored(I.pIpDst_UL[0][c]); break;
  case ZEP_IP_BRD_SP_UDP_PORT_DST: Tx(I.pPortDst_UL[0][c]); break;
  case ZEP_IP_BRD_SP_UDP_PORT_SRC: Tx(I.pPortSrc_UL[0][c]); RxStored(I.pPortSrc_UL[0][c]); break;
  case ZEP_IP_BRD_SP_SPS_TTL: Gates_UL = SPS; Tx(I.pTtl_UB[1][c]); RxStatus(&IP_RXCHANNEL_STS::SpsTtl_UL, SPS_PATH); break;
  case ZEP_IP_BRD_SP_SPS_TOS: Gates_UL = SPS; Tx(I.pTos_UB[1][c]); RxStatus(&IP_RXCHANNEL_STS::SpsTos_UL, SPS_PATH); break;
  case ZEP_IP_BRD_SP_SPS_MAC_DST_LSW: Gates_UL = SPS; Tx(Mac(1, false)); break;
  case ZEP_IP_BRD_SP_SPS_MAC_DST_MSW: Gates_UL = SPS; Tx(Mac(1, true)); break;
  case ZEP_IP_BRD_SP_SPS_IP_DST: Gates_UL = SPS; Tx(I.pIpDst_UL[1][c]); RxStored(I.pIpDst_UL[1][c]); break;
  case ZEP_IP_BRD_SP_SPS_UDP_PORT_DST: Gates_UL = SPS; Tx(I.pPortDst_UL[1][c]); break;
  case ZEP_IP_BRD_SP_SPS_UDP_PORT_SRC: Gates_UL = SPS; Tx(I.pPortSrc_UL[1][c]); RxStored(I.pPortSrc_UL[1][c]); break;
  case ZEP_IP_BRD_SP_PIT_MAX: RxStatus(&IP_RXCHANNEL_STS::Pit_UL, MAIN); break;
  case ZEP_IP_BRD_SP_SSRC: Tx(I.pTxSsrc_UL[c]); break;
  // A TX count is not in the slice, so the row only marks the kind and the status read waits until
  // the checks have passed.
  case ZEP_IP_BRD_SP_DATAGRAM_COUNT: TxKind_E = TX_COUNT; RxStatus(&IP_RXCHANNEL_STS::DatagramCount_UL, MAIN); break;
  case ZEP_IP_BRD_SP_AUDIO_DATAGRAM_COUNT:
    Gates_UL = AUDIO;
    RxStatus(&IP_RXCHANNEL_STS::AudioDatagramCount_UL, MAIN);
    break;
  case ZEP_IP_BRD_SP_AUDIO_PIT_MAX: Gates_UL = AUDIO; RxStatus(&IP_RXCHANNEL_STS::AudioPit_UL, MAIN); break;
  case ZEP_IP_BRD_SP_IP_SRC: TxCode_UL = ZEPERR_NOTIMPLEMENTED; RxStored(I.pIpSrc_UL[0][c]); break;
  case ZEP_IP_BRD_SP_FILTERING_MASK: TxCode_UL = ZEPERR_NOTIMPLEMENTED; RxStored(I.pFilterMask_UL[0][c]); break;
  case ZEP_IP_BRD_SP_SPS_IP_SRC: Gates_UL = SPS; TxCode_UL = ZEPERR_NOTIMPLEMENTED; RxStored(I.pIpSrc_UL[1][c]); break;
  case ZEP_IP_BRD_SP_SPS_FILTERING_MASK:
    Gates_UL = SPS;
    TxCode_UL = ZEPERR_NOTIMPLEMENTED;
    RxStored(I.pFilterMask_UL[1][c]);
    break;
  // No SPS gate here: the flag can be read on a board without SPS, although SetStreamProperty
  // refuses to write it there.
  case ZEP_IP_BRD_SP_SPS_ENABLED: Tx(I.pEnable_UL[1][c]); RxStored(I.pEnable_UL[1][c]); break;
  case ZEP_IP_BRD_SP_SPS_PIT_MAX: Gates_UL = SPS; RxStatus(&IP_RXCHANNEL_STS::SpsPit_UL, SPS_PATH); break;
  case ZEP_IP_BRD_SP_SPS_AUDIO_PIT_MAX:
    Gates_UL = SPS | AUDIO;
    RxStatus(&IP_RXCHANNEL_STS::SpsAudioPit_UL, SPS_PATH);
    break;
  case ZEP_IP_BRD_SP_SPS_ANC_PIT_MAX: Gates_UL = SPS | ANC; RxStatus(&IP_RXCHANNEL_STS::SpsAncPit_UL, SPS_PATH); break;
  case ZEP_IP_BRD_SP_ANC_PIT_MAX: Gates_UL = ANC; RxStatus(&IP_RXCHANNEL_STS::AncPit_UL, MAIN); break;
  case ZEP_IP_BRD_SP_SPS_DATAGRAM_COUNT:
    Gates_UL = SPS;
    TxKind_E = TX_COUNT;
    RxStatus(&IP_RXCHANNEL_STS::SpsDatagramCount_UL, SPS_PATH);
    break;
  case ZEP_IP_BRD_SP_SPS_AUDIO_DATAGRAM_COUNT:
    Gates_UL = SPS | AUDIO;
    RxStatus(&IP_RXCHANNEL_STS::SpsAudioDatagramCount_UL, SPS_PATH);
    break;
  case ZEP_IP_BRD_SP_SPS_ANC_DATAGRAM_COUNT:
    Gates_UL = SPS | ANC;
    RxStatus(&IP_RXCHANNEL_STS::SpsAncDatagramCount_UL, SPS_PATH);
    break;
  case ZEP_IP_BRD_SP_ANC_DATAGRAM_COUNT: Gates_UL = ANC; RxStatus(&IP_RXCHANNEL_STS::AncDatagramCount_UL, MAIN); break;
  // A TX stream keeps one TTL per port, so the audio and ancillary rows return the same stored
  // value as the main TTL row. An RX stream has a separate status field for each essence.
  case ZEP_IP_BRD_SP_AUDIO_TTL: Tx(I.pTtl_UB[0][c]); RxStatus(&IP_RXCHANNEL_STS::AudioTtl_UL, MAIN); break;
  case ZEP_IP_BRD_SP_SPS_AUDIO_TTL:
    Gates_UL = SPS;
    Tx(I.pTtl_UB[1][c]);
    RxStatus(&IP_RXCHANNEL_STS::SpsAudioTtl_UL, SPS_PATH);
    break;
  case ZEP_IP_BRD_SP_ANC_TTL: Tx(I.pTtl_UB[0][c]); RxStatus(&IP_RXCHANNEL_STS::AncTtl_UL, MAIN); break;
  case ZEP_IP_BRD_SP_SPS_ANC_TTL:
    Gates_UL = SPS;
    Tx(I.pTtl_UB[1][c]);
    RxStatus(&IP_RXCHANNEL_STS::SpsAncTtl_UL, SPS_PATH);
    break;
  // Only the RX kind is set, so a TX stream answers ZEPERR_RXPROPERTY.
  case ZEP_IP_BRD_SP_SPS_VIDEO_DELAY: Gates_UL = SPS; RxKind_E = RX_DELAY; break;
  default: Known_B = false; break;
  }

  uint32_t Result_UL = ZEPERR_NOERROR;
  // The order of these tests decides which error wins. An SPS audio property on a board with
  // neither feature reports the invalid handle, not the invalid property.
  if (!Known_B) {
    Result_UL = ZEPERR_NOTFOUND;
  } else if ((Gates_UL & SPS) && !pBrd->IP_SupportsSps()) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (((Gates_UL & AUDIO) && !Audio_UL) || ((Gates_UL & ANC) && !Anc_UL)) {
    Result_UL = ZEPERR_INVALIDPROPERTY;
  } else if (!Channel_B) {
    Result_UL = ZEPERR_BADARG;
  } else if (!Rx_B) {
    // The code is returned before the pointer is looked at. After that a null pointer counts as
    // success on a TX stream, while the RX branch rejects it with ZEPERR_INVALIDPOINTER.
    if (TxKind_E == TX_CODE) {
      Result_UL = TxCode_UL;
    } else if (pValue_UL == nullptr) {
      Result_UL = ZEPERR_NOERROR;
    } else if (TxKind_E == TX_STORED) {
      *pValue_UL = TxStored_UL;
    } else {
      IP_TXCHANNEL_STS Tx_X{};
      Result_UL = IP_GetTXChannelStatus(Record_UL, &Tx_X);
      if (Result_UL == ZEPERR_NOERROR)
        *pValue_UL = Tx_X.DatagramCount_UL;
    }
  } else if (RxKind_E == RX_CODE) {
    Result_UL = RxCode_UL;
  } else if (pValue_UL == nullptr) {
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (RxKind_E == RX_STORED) {
    *pValue_UL = RxStored_UL;
  } else if (RxKind_E == RX_STATUS) {
    IP_RXCHANNEL_STS Rx_X{};
    Result_UL = IP_GetRXChannelStatus(Record_UL, &Rx_X);
    if (Result_UL == ZEPERR_NOERROR) {
      // Each path has its own valid flag. Without this test, a field of a path that receives
      // nothing could pass for a real reading, so the caller gets ZEPERR_BADINPUTSIGNAL instead.
      const uint32_t Valid_UL = Status_X.Path_E == MAIN ? Rx_X.MainValid_UL : Rx_X.SpsValid_UL;
      if (!Valid_UL)
        Result_UL = ZEPERR_BADINPUTSIGNAL;
      else
        *pValue_UL = Rx_X.*(Status_X.Field);
    }
  } else {
    // The delay does not go through the channel status, so no valid flag is turned into an error
    // here: a delay that is not valid reaches the caller as 0 with success.
    IP_CONFIG_STATUS Ip_X{};
    Result_UL = pBrd->IP_GetIPStatus(0, static_cast<uint8_t>(GetRxIdx(t)), &Ip_X);
    if (Result_UL == ZEPERR_NOERROR)
      *pValue_UL = PathDelay(Ip_X);
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}
