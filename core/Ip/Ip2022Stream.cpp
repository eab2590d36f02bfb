/*
 * Routes property reads and writes of an ST 2022-6 stream to whoever answers them. Numbers inside
 * the ST 2022 range go to the board extension, and the stream's direction decides whether that
 * means transmit FEC settings, received FEC status, the received media header or a refusal.
 * Numbers outside it go to the IP property manager first and, when that answers ZEPERR_NOTFOUND,
 * to the SDI stream. The two property methods cache nothing between calls.
 */
#include "core/Ip/Ip2022Stream.h"

#include "core/Ip/IpConverters.h"
#include "core/Ip/IpSdiBrdExt.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Video/StreamTypeHelpers.h"

// Every line of the file names its source without its extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "Ip2022Stream"

namespace {
// Both ends are inclusive, and the routing trusts the enumeration's order: a property numbered
// past LAST_PROPERTY would go to the IP manager and the SDI stream instead of the switches below.
constexpr uint32_t FIRST_PROPERTY = ZEP_S2022_BRD_SP_5_FEC;
constexpr uint32_t LAST_PROPERTY = ZEP_S2022_BRD_SP_7_RTP_TIMESTAMP_DIFF;
} // namespace

// pExt and its manager must be non-null, since the initialiser dereferences both. The property
// manager is handed *this while the stream is still under construction.
CIp2022Stream::CIp2022Stream(CIpSdiBrdExt *pExt, uint32_t StreamIndex_UL, void *pUserData)
    : CBrdSdiStream(pExt, StreamIndex_UL, pUserData), mpIpExt(pExt),
      mProperties(*this, *pExt->GetIpStreamBrdManager()) {}

CIp2022Stream::~CIp2022Stream() = default;

// Refusals differ by direction. A receive stream answers ZEPERR_READONLYPROPERTY for what it can
// report but not change, and ZEPERR_NOTIMPLEMENTED for block alignment and level B, which it
// cannot read either.
uint32_t CIp2022Stream::SetStreamProperty(uint32_t Property_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - Value_UL=%08xh", Property_UL, Value_UL);
  uint32_t Result_UL = ZEPERR_NOTFOUND;
  const bool Rx_B = GetRxIdx(GetStreamType()) != -1;
  const uint32_t Idx_UL = GetStrmIdx();
  // Runs ahead of the routing, so a bad UDP port is turned down before the manager or the
  // extension sees it.
  if (IpConverters_NS::UdpPortOutOfRange(false, Property_UL, Value_UL)) {
    ZEP_ERROR_AS("Ip2022Stream", "Invalid UDP port (%08xh)", Value_UL);
    Result_UL = ZEPERR_BADARG;
  } else if (Property_UL >= FIRST_PROPERTY && Property_UL <= LAST_PROPERTY) {
    switch (Property_UL) {
    case ZEP_S2022_BRD_SP_5_FEC:
      Result_UL = Rx_B ? uint32_t(ZEPERR_READONLYPROPERTY) : mpIpExt->SetTXChannelFEC(Idx_UL, int(Value_UL));
      break;
    case ZEP_S2022_BRD_SP_5_FEC_BLOC_ALIGNMENT:
      Result_UL = Rx_B ? uint32_t(ZEPERR_NOTIMPLEMENTED) : mpIpExt->SetTXChannelFECBlockAligned(Idx_UL, int(Value_UL));
      break;
    case ZEP_S2022_BRD_SP_5_FEC_LEVEL_B:
      Result_UL = Rx_B ? uint32_t(ZEPERR_NOTIMPLEMENTED) : mpIpExt->SetTXChannelFECLevelB(Idx_UL, int(Value_UL));
      break;
    case ZEP_S2022_BRD_SP_5_FEC_COLUMN_SIZE:
      // The counts travel as their low 8 bits.
      Result_UL = Rx_B ? uint32_t(ZEPERR_READONLYPROPERTY)
                       : mpIpExt->SetTXChannelFECColumnSize(Idx_UL, static_cast<uint8_t>(Value_UL));
      break;
    case ZEP_S2022_BRD_SP_5_FEC_ROW_SIZE:
      Result_UL = Rx_B ? uint32_t(ZEPERR_READONLYPROPERTY)
                       : mpIpExt->SetTXChannelFECRowSize(Idx_UL, static_cast<uint8_t>(Value_UL));
      break;
    default: // the received media header: read only
      Result_UL = Rx_B ? ZEPERR_READONLYPROPERTY : ZEPERR_NOTIMPLEMENTED;
      break;
    }
  } else {
    Result_UL = mProperties.SetStreamProperty(Property_UL, Value_UL);
    // ZEPERR_NOTFOUND means the manager does not know the property; another error is its final
    // answer and does not reach the SDI stream.
    if (Result_UL == ZEPERR_NOTFOUND)
      Result_UL = CBrdSdiStream::SetStreamProperty(Property_UL, Value_UL);
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CIp2022Stream::GetStreamProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - pValue_UL=%16ph", Property_UL, static_cast<void *>(pValue_UL));
  uint32_t Result_UL = ZEPERR_NOTFOUND;
  const bool Rx_B = GetRxIdx(GetStreamType()) != -1;
  const uint32_t Idx_UL = GetStrmIdx();
  if (Property_UL < FIRST_PROPERTY || Property_UL > LAST_PROPERTY) {
    Result_UL = mProperties.GetStreamProperty(Property_UL, AllowSignalDetection_B, pValue_UL);
    if (Result_UL == ZEPERR_NOTFOUND)
      Result_UL = CBrdSdiStream::GetStreamProperty(Property_UL, AllowSignalDetection_B, pValue_UL);
  } else if (!Rx_B) {
    switch (Property_UL) {
    case ZEP_S2022_BRD_SP_5_FEC: Result_UL = mpIpExt->GetTXChannelFEC(Idx_UL, pValue_UL); break;
    case ZEP_S2022_BRD_SP_5_FEC_BLOC_ALIGNMENT: Result_UL = mpIpExt->GetTXChannelFECBlockAligned(Idx_UL, pValue_UL); break;
    case ZEP_S2022_BRD_SP_5_FEC_LEVEL_B: Result_UL = mpIpExt->GetTXChannelFECLevelB(Idx_UL, pValue_UL); break;
    case ZEP_S2022_BRD_SP_5_FEC_COLUMN_SIZE: Result_UL = mpIpExt->GetTXChannelFECColumnSize(Idx_UL, pValue_UL); break;
    case ZEP_S2022_BRD_SP_5_FEC_ROW_SIZE: Result_UL = mpIpExt->GetTXChannelFECRowSize(Idx_UL, pValue_UL); break;
    default: Result_UL = ZEPERR_NOTIMPLEMENTED; break;
    }
  } else if (Property_UL == ZEP_S2022_BRD_SP_5_FEC_BLOC_ALIGNMENT || Property_UL == ZEP_S2022_BRD_SP_5_FEC_LEVEL_B) {
    // Decided before the pointer is tested, so a null pValue_UL still gets ZEPERR_NOTIMPLEMENTED
    // for these two.
    Result_UL = ZEPERR_NOTIMPLEMENTED;
  } else if (pValue_UL == nullptr) {
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (Property_UL <= ZEP_S2022_BRD_SP_5_FEC_ROW_SIZE) {
    // Relies on the FEC numbers preceding the media-header ones. With block alignment and level B
    // gone, three properties get here, and one status read serves them.
    IP_2022_RXCHANNELFEC_STS Fec_X{};
    Result_UL = mpIpExt->GetRXChannelFECStatus(Idx_UL, &Fec_X);
    if (Result_UL == ZEPERR_NOERROR)
      *pValue_UL = Property_UL == ZEP_S2022_BRD_SP_5_FEC           ? Fec_X.FecPresent_UL
                   : Property_UL == ZEP_S2022_BRD_SP_5_FEC_COLUMN_SIZE ? Fec_X.Columns_UL
                                                                       : Fec_X.Rows_UL;
  } else {
    IP_2022_RXCHANNEL_STS Header_X{};
    Result_UL = mpIpExt->Get2022RXChannelStatus(Idx_UL, &Header_X);
    if (Result_UL == ZEPERR_NOERROR) {
      const bool TimestampDiff_B = Property_UL == ZEP_S2022_BRD_SP_7_RTP_TIMESTAMP_DIFF;
      // The timestamp difference needs its own flag besides the header's. With HeaderValid_UL 1
      // and TimestampDiffValid_UL 0, the MAP property answers its value while the difference
      // answers ZEPERR_BADINPUTSIGNAL and leaves *pValue_UL untouched.
      if (!Header_X.HeaderValid_UL || (TimestampDiff_B && !Header_X.TimestampDiffValid_UL)) {
        Result_UL = ZEPERR_BADINPUTSIGNAL;
      } else {
        switch (Property_UL) {
        case ZEP_S2022_BRD_SP_6_MAP: *pValue_UL = Header_X.Map_UB; break;
        case ZEP_S2022_BRD_SP_6_FRAME: *pValue_UL = Header_X.Frame_UB; break;
        case ZEP_S2022_BRD_SP_6_FRATE: *pValue_UL = Header_X.FRate_UB; break;
        case ZEP_S2022_BRD_SP_6_SAMPLE: *pValue_UL = Header_X.Sample_UB; break;
        default: *pValue_UL = Header_X.TimestampDiff_UL; break;
        }
      }
    }
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}
