// Ancillary data and VBI lines of an SDI slot: the checks and the parsing
// its access object asks for, VBI line access, packets inside captured VBI
// lines and the EDH removal of standard-definition transmit slots.

#include "core/Sdi/BrdSdiSlot.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/SdiAncParity.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/BrdExt/StreamingBrdExtSharedInfo.h"
#include "core/Sdi/BrdSdiStream.h"
#include "core/Sdi/ISdiBrd.h"
#include "core/Sdi/SdiBrdExt.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The slot's failures report under the slot's one source name.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "BrdSdiSlot"

namespace {
constexpr uint32_t NO_DATA_TYPE = 0xFFFFFFFF;
constexpr uint8_t EDH_DID = 0xF4;

// Dual interfaces carry their second stream as the level-B types.
void RewriteForDualInterface(uint32_t Interface_UL, ZEP_SAMPLETYPE *pType_E) {
  if (Interface_UL != ZEP_INTERFACE_HD_DUAL && Interface_UL != ZEP_INTERFACE_SD_DUAL &&
      Interface_UL != ZEP_INTERFACE_3G_A_DUAL)
    return;
  if (*pType_E == ZEP_SAMPLE_Y_B)
    *pType_E = ZEP_SAMPLE_Y_2;
  else if (*pType_E == ZEP_SAMPLE_C_B)
    *pType_E = ZEP_SAMPLE_C_2;
}
// Standard definition has one ancillary stream per link: the C one.
void RewriteForSd(ZEP_SAMPLETYPE *pType_E) {
  uint32_t Type_UL = static_cast<uint32_t>(*pType_E);
  if (Type_UL < 16 && Type_UL % 2 == 0)
    *pType_E = static_cast<ZEP_SAMPLETYPE>(Type_UL + 1);
}
} // namespace

uint32_t CBrdSdiSlot::GetVidStd() { return mpSdiStream->GetSdiBrdExt()->GetVidStd(mpSdiStream->GetStreamType()); }
uint32_t CBrdSdiSlot::GetInterface() {
  return mpSdiStream->GetSdiBrdExt()->GetInterface(mpSdiStream->GetStreamType());
}
uint32_t CBrdSdiSlot::GetAdaptedLowLatencyMode() {
  uint32_t Mode_UL = mpSdiStream->GetSdiBrdExt()->GetLowLatencyMode(mpSdiStream->GetStreamType());
  return AdaptLowLatencyModeTo1080pDL(Mode_UL, Is3GOver2HDLinks() ? 1 : 0);
}
bool CBrdSdiSlot::IsSd() { return GetSampleRate(GetVidStd()) == SDI_SAMPLE_RATE_SD; }

bool CBrdSdiSlot::IsAncMode() { return AncMode(mpSdiStream->GetProcMode()); }

bool CBrdSdiSlot::ValidSampleType(uint32_t SampleType_UL) {
  return ValidSampleType(SampleType_UL, mpSdiStream->GetStreamType(), GetInterface());
}

bool CBrdSdiSlot::ValidSampleType(uint32_t SampleType_UL, uint32_t Type_UL, uint32_t Interface_UL) {
  static_assert(NB_ZEP_SAMPLETYPES <= 64, "one bit a sample type");
  if (SampleType_UL >= NB_ZEP_SAMPLETYPES)
    return false;
  VALID_SAMPLE_TYPES &Valid_X = mValidSampleTypes_X;
  // Whether the interface is a 6G or 12G one follows from it alone.
  const bool Is6GOr12G_B = Valid_X.Known_B && Valid_X.Interface_UL == Interface_UL ? Valid_X.Is6GOr12G_B
                                                                                     : Is6GOr12GInterface(Interface_UL);
  ISdiBrd *pBrd = GetSdiBrd();
  const uint32_t Mode_UL = Is6GOr12G_B ? pBrd->SDI_Get6Gor12GTransportMode(Interface_UL) : 0;
  const bool Secondary_B = pBrd->SDI_SupportsSecondaryANCPlaylists() != 0;
  if (!Valid_X.Known_B || Valid_X.StreamType_UL != Type_UL || Valid_X.Interface_UL != Interface_UL ||
      Valid_X.TransportMode_UL != Mode_UL || Valid_X.Secondary_B != Secondary_B) {
    Valid_X.Mask_ULL = 0;
    for (uint32_t Sample_UL = 0; Sample_UL < NB_ZEP_SAMPLETYPES; Sample_UL++)
      if (WorkOutValidSampleType(Sample_UL, Type_UL, Interface_UL))
        Valid_X.Mask_ULL |= 1ull << Sample_UL;
    // A packet of a sample type no playlist of the slot carries would be
    // taken and never sent. Standard definition serves the first eight luma
    // types as the chroma ones that follow them.
    uint64_t Carried_ULL = pBrd->SDI_AncCarriedSampleTypes(this);
    if (IsSd())
      Carried_ULL |= (Carried_ULL & 0xAAAAull) >> 1;
    Valid_X.Mask_ULL &= Carried_ULL;
    Valid_X.StreamType_UL = Type_UL;
    Valid_X.Interface_UL = Interface_UL;
    Valid_X.Is6GOr12G_B = Is6GOr12G_B;
    Valid_X.TransportMode_UL = Mode_UL;
    Valid_X.Secondary_B = Secondary_B;
    Valid_X.Known_B = true;
  }
  return (Valid_X.Mask_ULL >> SampleType_UL & 1) != 0;
}

CBrdSdiSlot::ANC_GEOMETRY &CBrdSdiSlot::GetAncGeometry(uint32_t Type_UL, uint32_t Interface_UL, uint32_t Packing_UL,
                                                       uint32_t LowLatency_UL) {
  CSdiBrdExt *pExt = mpSdiStream->GetSdiBrdExt();
  const uint32_t StdProperty_UL = pExt->GetVidStdProperty(Type_UL);
  ANC_GEOMETRY &Geometry_X = mAncGeometry_X;
  // The keyer (a look-up of the board's keyer extension) matters to one
  // interface only.
  const bool Split_B = ::Is3GOver2HDLinks(
      Interface_UL, Packing_UL, Interface_UL == ZEP_INTERFACE_HD_DUAL && pExt->IsKeyerEnabled(Type_UL) ? 1 : 0);
  if (!Geometry_X.Known_B || Geometry_X.StdProperty_UL != StdProperty_UL || Geometry_X.Interface_UL != Interface_UL ||
      Geometry_X.Packing_UL != Packing_UL || Geometry_X.LowLatency_UL != LowLatency_UL ||
      Geometry_X.Type_UL != Type_UL || Geometry_X.Split_B != Split_B) {
    const uint32_t Std_UL = pExt->GetVidStd(Type_UL);
    Geometry_X.Split_B = Split_B;
    Geometry_X.Sd_B = GetSampleRate(Std_UL) == SDI_SAMPLE_RATE_SD;
    Geometry_X.Planar_B = BufferPackingIsPlanar(Packing_UL);
    Geometry_X.Mode_UL = AdaptLowLatencyModeTo1080pDL(LowLatency_UL, Geometry_X.Split_B ? 1 : 0);
    Geometry_X.pRow_X = GetVideoStdCharacteristic(Std_UL, ZEP_CLOCKDIV_1, Geometry_X.Split_B ? 1 : 0);
    Geometry_X.Type_UL = Type_UL;
    Geometry_X.StdProperty_UL = StdProperty_UL;
    Geometry_X.Interface_UL = Interface_UL;
    Geometry_X.Packing_UL = Packing_UL;
    Geometry_X.LowLatency_UL = LowLatency_UL;
    Geometry_X.ValidLine_i = 0;
    Geometry_X.LineState_UB.assign(Geometry_X.pRow_X ? Geometry_X.pRow_X->TotalLines + 1 : 0, 0);
    Geometry_X.LinesSubframe_UL = CDmaSlot::GetSlotSubframeIndex();
    Geometry_X.Known_B = true;
  }
  return Geometry_X;
}

bool CBrdSdiSlot::WorkOutValidSampleType(uint32_t SampleType_UL, uint32_t Type_UL, uint32_t Interface_UL) {
  uint32_t Links_UL = GetNbPhysicalLink(Type_UL, Interface_UL);
  uint32_t Factor_UL = Is3GLevelBInterface(Interface_UL) ? 2 : 1;
  if (Is6GOr12GInterface(Interface_UL)) {
    const uint32_t Mode_UL = GetSdiBrd()->SDI_Get6Gor12GTransportMode(Interface_UL);
    Links_UL *= (Mode_UL >> 8) & 0xFF;
    Factor_UL *= (Mode_UL >> 16) & 0xFF;
  }
  if (!GetSdiBrd()->SDI_SupportsSecondaryANCPlaylists()) {
    Links_UL = GetNbCoupledLink(Type_UL);
    Factor_UL = 1;
  }
  if (LevelBStreamSampleType(SampleType_UL) && Factor_UL <= 1)
    return false;
  // On a 3G level-B interface each link carries four ANC streams, its Y
  // and C and their level-B pair (the n-th stream's four sample types):
  // the level-B factor opens the pair, not the streams of links the
  // interface does not have, which no playlist would carry.
  const uint32_t Streams_UL =
      Is3GLevelBInterface(Interface_UL) && !Is6GOr12GInterface(Interface_UL) ? Links_UL : Links_UL * Factor_UL;
  for (uint32_t n = 2; n <= 16; n++)
    if (NthStreamSampleType(n, SampleType_UL) && n > Streams_UL)
      return false;
  return true;
}

// Every packet call passes here. The usual call, a sample type that passed
// under the settings of the memo on a line already found valid for the
// sub-frame, reads the five ancillary words of the shared block where the
// memo found them (another process may change them: they are read for every
// call) and answers from the memo; any other call takes the whole check.
uint32_t CBrdSdiSlot::AncCheck(int Line, ZEP_SAMPLETYPE *pSampleType) {
  ANC_CHECK_MEMO &Memo_X = mAncCheckMemo_X;
  if (pSampleType == nullptr || Memo_X.pInterface_UL == nullptr)
    return AncCheckAll(Line, pSampleType);
  const uint32_t SampleIn_UL = static_cast<uint32_t>(*pSampleType);
  if (SampleIn_UL >= 64 || (Memo_X.Passed_ULL >> SampleIn_UL & 1) == 0)
    return AncCheckAll(Line, pSampleType);
  const uint32_t Changed_UL =
      (LoadSharedWord(*Memo_X.pInterface_UL) ^ Memo_X.Interface_UL) | LoadSharedWord(*Memo_X.pDisabled_UL) |
      (LoadSharedWord(*Memo_X.pStdProperty_UL) ^ Memo_X.StdProperty_UL) |
      (LoadSharedWord(*Memo_X.pPacking_UL) ^ Memo_X.Packing_UL) |
      (LoadSharedWord(*Memo_X.pLowLatency_UL) ^ Memo_X.LowLatency_UL);
  if (Changed_UL != 0)
    return AncCheckAll(Line, pSampleType);
  ANC_GEOMETRY &Geometry_X = mAncGeometry_X;
  const uint32_t Subframe_UL = CDmaSlot::GetSlotSubframeIndex();
  if (Geometry_X.ValidLine_i == 0 || Geometry_X.ValidLine_i != Line || Geometry_X.ValidSubframe_UL != Subframe_UL) {
    if (Geometry_X.LinesSubframe_UL != Subframe_UL || Line < 0 ||
        static_cast<size_t>(Line) >= Geometry_X.LineState_UB.size() || Geometry_X.LineState_UB[Line] != 1)
      return AncCheckAll(Line, pSampleType);
    Geometry_X.ValidLine_i = Line;
    Geometry_X.ValidSubframe_UL = Subframe_UL;
  }
  *pSampleType = static_cast<ZEP_SAMPLETYPE>(Memo_X.pAnswer_UB[SampleIn_UL]);
  return ZEPERR_NOERROR;
}

// Each stream setting is read once, and what follows from the settings alone
// (valid sample types, the standard's rows, the link split) is kept for as
// long as the settings stay the same. The memo and the geometry are the
// slot's: the calls reach them under its lock of lines
// (CAncBrdSlot::HoldLines), whichever threads share the slot.
uint32_t CBrdSdiSlot::AncCheckAll(int Line, ZEP_SAMPLETYPE *pSampleType) {
  ZEP_REPORT_AS("AncCheck");
  if (!pSampleType)
    return ZEPERR_INVALIDPOINTER;
  ANC_CHECK_MEMO &Memo_X = mAncCheckMemo_X;
  // A stream's type and processing mode are those it was opened with until
  // it is closed: once a check passed they are not read again.
  const bool Passed_B = Memo_X.Passed_ULL != 0;
  const uint32_t Type_UL = Passed_B ? Memo_X.Type_UL : mpSdiStream->GetStreamType();
  const uint32_t ProcMode_UL = Passed_B ? Memo_X.ProcMode_UL : mpSdiStream->GetProcMode();
  // The settings live in the board's shared block, where another process
  // may change them: they are read again for every packet, together.
  CSdiBrdExt *pExt = mpSdiStream->GetSdiBrdExt();
  const CSdiBrdExt::ANC_SETTINGS Settings_X = pExt->GetAncSettings(Type_UL);
  // Where the words are, for the calls that follow (none when the settings
  // are not read from the block directly: those calls take this way too).
  const STREAMINGBRDEXT_SHAREDINFO *pStreaming_X = pExt->GetSharedInfo();
  const SDIBRDEXT_SHAREDINFO *pSdi_X = pExt->GetSdiSharedInfo();
  if (pSdi_X != nullptr && pStreaming_X != nullptr && Type_UL < SDIBRDEXT_NB_STREAM_TYPES &&
      Type_UL < STREAMINGBRDEXT_NB_STREAM_TYPES) {
    Memo_X.pInterface_UL = &pSdi_X->pInterface_E[Type_UL];
    Memo_X.pDisabled_UL = &pSdi_X->pAncHandlingDisabled_B[Type_UL];
    Memo_X.pStdProperty_UL = &pSdi_X->pVideoStd_E[Type_UL];
    Memo_X.pPacking_UL = &pStreaming_X->pBufferPack_E[Type_UL];
    Memo_X.pLowLatency_UL = &pStreaming_X->pLowLatencyMode_E[Type_UL];
  } else {
    Memo_X.pInterface_UL = nullptr;
  }
  const uint32_t Interface_UL = Settings_X.Interface_UL;
  const uint32_t Disabled_UL = Settings_X.Disabled_UL;
  const uint32_t StdProperty_UL = Settings_X.StdProperty_UL;
  const uint32_t Packing_UL = Settings_X.Packing_UL;
  const uint32_t LowLatency_UL = Settings_X.LowLatency_UL;
  const uint32_t Subframe_UL = CDmaSlot::GetSlotSubframeIndex();
  const uint32_t SampleIn_UL = static_cast<uint32_t>(*pSampleType);
  // A line of the frame under the geometry of the current settings.
  // What a line was found is kept by line for the sub-frame.
  auto LineValid = [Line, Subframe_UL](ANC_GEOMETRY &Geometry_X) {
    // 0 remembers no line (no frame has a line 0).
    if (Geometry_X.ValidLine_i != 0 && Geometry_X.ValidLine_i == Line && Geometry_X.ValidSubframe_UL == Subframe_UL)
      return true;
    std::vector<uint8_t> &States_X = Geometry_X.LineState_UB;
    if (Geometry_X.LinesSubframe_UL != Subframe_UL) {
      std::fill(States_X.begin(), States_X.end(), 0);
      Geometry_X.LinesSubframe_UL = Subframe_UL;
    }
    uint8_t *pState_UB = Line >= 0 && static_cast<size_t>(Line) < States_X.size() ? &States_X[Line] : nullptr;
    bool Valid_B = pState_UB != nullptr && *pState_UB == 1;
    if (pState_UB == nullptr || *pState_UB == 0) {
      const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = Geometry_X.pRow_X;
      Valid_B = pRow_X && IsLineValidLowLatency(Line, pRow_X->ActiveLines, pRow_X->TotalLines,
                                                static_cast<int>(pRow_X->Progressive_B), Geometry_X.Mode_UL,
                                                Subframe_UL, Geometry_X.Planar_B ? 1 : 0);
      if (pState_UB != nullptr)
        *pState_UB = Valid_B ? 1 : 2;
    }
    if (!Valid_B)
      return false;
    Geometry_X.ValidLine_i = Line;
    Geometry_X.ValidSubframe_UL = Subframe_UL;
    return true;
  };
  const bool SameSettings_B = Memo_X.Type_UL == Type_UL && Memo_X.Interface_UL == Interface_UL &&
                              Memo_X.ProcMode_UL == ProcMode_UL && Memo_X.StdProperty_UL == StdProperty_UL &&
                              Memo_X.Packing_UL == Packing_UL && Memo_X.LowLatency_UL == LowLatency_UL;
  if (SameSettings_B && Disabled_UL == 0 && SampleIn_UL < 64 && (Memo_X.Passed_ULL >> SampleIn_UL & 1)) {
    // The settings the geometry was worked out for: only the line is new.
    if (!LineValid(mAncGeometry_X)) {
      ZEP_ERROR("Invalid line number %d received", Line);
      return ZEPERR_BADARG;
    }
    *pSampleType = static_cast<ZEP_SAMPLETYPE>(Memo_X.pAnswer_UB[SampleIn_UL]);
    return ZEPERR_NOERROR;
  }
  // The geometry may change below: the memo is started again for other
  // settings.
  if (!SameSettings_B) {
    Memo_X.Passed_ULL = 0;
    Memo_X.Type_UL = Type_UL;
    Memo_X.Interface_UL = Interface_UL;
    Memo_X.ProcMode_UL = ProcMode_UL;
    Memo_X.StdProperty_UL = StdProperty_UL;
    Memo_X.Packing_UL = Packing_UL;
    Memo_X.LowLatency_UL = LowLatency_UL;
  }
  RewriteForDualInterface(Interface_UL, pSampleType);
  if (!AncMode(ProcMode_UL)) {
    ZEP_ERROR("This is not a ANC/VBI stream");
    return ZEPERR_INVALIDSTREAM;
  }
  if (Disabled_UL) {
    ZEP_ERROR("This stream does not allow handling of ANC through blanking data");
    return ZEPERR_INVALIDSTREAM;
  }
  if (!ValidSampleType(static_cast<uint32_t>(*pSampleType), Type_UL, Interface_UL)) {
    ZEP_ERROR("Invalid sample type %d received", static_cast<int>(*pSampleType));
    return ZEPERR_BADARG;
  }
  ANC_GEOMETRY &Geometry_X = GetAncGeometry(Type_UL, Interface_UL, Packing_UL, LowLatency_UL);
  if (Geometry_X.Sd_B)
    RewriteForSd(pSampleType);
  if (Geometry_X.Split_B && Geometry_X.Mode_UL != 1 && LevelBStreamSampleType(static_cast<uint32_t>(*pSampleType))) {
    ZEP_ERROR("This ANC stream is not available with this combination of interface and buffer packing when low "
              "latency is enabled");
    return ZEPERR_BADARG;
  }
  // A line found valid stays valid for the same settings and sub-frame:
  // the calls of one line (its count, then each packet) check it once.
  if (!LineValid(Geometry_X)) {
    ZEP_ERROR("Invalid line number %d received", Line);
    return ZEPERR_BADARG;
  }
  if (SampleIn_UL < 64) {
    Memo_X.Passed_ULL |= 1ull << SampleIn_UL;
    Memo_X.pAnswer_UB[SampleIn_UL] = static_cast<uint8_t>(*pSampleType);
  }
  return ZEPERR_NOERROR;
}

uint32_t CBrdSdiSlot::GetAncBufferSize(uint32_t BufferType_UL, uint32_t *pSize_UL, uint32_t *pDataType_UL) {
  uint32_t Result_UL = GetBufferQueueDataType(BufferType_UL, pDataType_UL);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  *pSize_UL = 0;
  if (AncBufferType(BufferType_UL) && *pDataType_UL != NO_DATA_TYPE)
    GetDataType(*pDataType_UL, pSize_UL);
  return ZEPERR_NOERROR;
}

uint32_t CBrdSdiSlot::AncPlaylistBufferCheck() {
  for (uint32_t Type_UL = 2; Type_UL <= LAST_BUFFER_TYPE; Type_UL++) {
    if (!mAnc_X.BufferTypeCheckRequired(Type_UL))
      continue;
    uint32_t Result_UL = GetSdiBrd()->SDI_CheckANCPlaylistBuffer(this, Type_UL, GetAdaptedLowLatencyMode(),
                                                                 CDmaSlot::GetSlotSubframeIndex());
    if (Result_UL != ZEPERR_NOERROR)
      return Result_UL;
  }
  return ZEPERR_NOERROR;
}

uint32_t CBrdSdiSlot::DemuxPlaylist() {
  if (mAnc_X.AncDemuxed())
    return ZEPERR_NOERROR;
  uint32_t Result_UL = ZEPERR_NOERROR;
  if (mAnc_X.IsAncPlaylistFromUser() && (Result_UL = AncPlaylistBufferCheck()) != ZEPERR_NOERROR)
    return Result_UL;
  Result_UL = GetSdiBrd()->SDI_DemuxPlaylist(this);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  CSdiBrdExt *pExt = mpSdiStream->GetSdiBrdExt();
  const uint32_t Type_UL = mpSdiStream->GetStreamType();
  if (pExt->GetVBI10Bits(Type_UL) == 1 && pExt->GetVBIParsing(Type_UL) == 1)
    return ParsingVBIForANC();
  return ZEPERR_NOERROR;
}

uint32_t CBrdSdiSlot::GetSlotANCLineInterval(uint32_t *pFirst_UL, uint32_t *pLast_UL) {
  ZEP_OPERATION;
  if (!pFirst_UL || !pLast_UL) {
    ZEP_ERROR("Invalid pointer");
    return ZEPERR_INVALIDPOINTER;
  }
  const bool Split_B = Is3GOver2HDLinks();
  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = GetVideoStdCharacteristic(GetVidStd(), ZEP_CLOCKDIV_1, Split_B ? 1 : 0);
  uint32_t Low_UL = 0, High_UL = 0;
  if (pRow_X)
    ComputeHighAndLowBornForAnc(pRow_X->ActiveLines, pRow_X->TotalLines, static_cast<int>(pRow_X->Progressive_B),
                                GetAdaptedLowLatencyMode(), CDmaSlot::GetSlotSubframeIndex(), Split_B ? 1 : 0,
                                &Low_UL, &High_UL);
  *pFirst_UL = Low_UL != High_UL ? Low_UL + 1 : Low_UL;
  *pLast_UL = High_UL;
  return ZEPERR_NOERROR;
}

// At every lock of the slot: the settings are read once (the ancillary
// words together), and a store the slot's last use left untouched is not
// visited (CBlankingData::ClearTypes).
uint32_t CBrdSdiSlot::ResetAnc() {
  mAncCheckMemo_X.Passed_ULL = 0;
  const uint32_t Type_UL = mpSdiStream->GetStreamType();
  CSdiBrdExt *pExt = mpSdiStream->GetSdiBrdExt();
  // Only a receive-modify-transmit slot asks whether the stream runs.
  mAnc_X.ResetSlot(Type_UL, IsSwModifyStream(Type_UL) && mpSdiStream->GetStreamState() == STREAM_STATE_STARTED ? 1 : 0);
  const CSdiBrdExt::ANC_SETTINGS Settings_X = pExt->GetAncSettings(Type_UL);
  if (Settings_X.Disabled_UL) {
    mAnc_X.SetPlaylistFromUser(true);
    return ZEPERR_NOERROR;
  }
  ValidSampleType(0, Type_UL, Settings_X.Interface_UL); // brings the mask up to date
  const uint32_t Std_UL = pExt->GetVidStd(Type_UL);
  // The carrier follows from the interface and the standard alone.
  if (!mCarrier_X.Known_B || mCarrier_X.Interface_UL != Settings_X.Interface_UL || mCarrier_X.Std_UL != Std_UL) {
    mCarrier_X.Carrier_UL = GetCarrierVidStd(Settings_X.Interface_UL, Std_UL);
    mCarrier_X.Interface_UL = Settings_X.Interface_UL;
    mCarrier_X.Std_UL = Std_UL;
    mCarrier_X.Known_B = true;
  }
  const int Vbi10Bits_i = pExt->GetVBI10Bits(Type_UL) == 1 ? 1 : 0;
  const uint32_t Result_UL = mAnc_X.GetBlankingData().ClearTypes(static_cast<ZEP_VIDEOSTANDARD>(mCarrier_X.Carrier_UL),
                                                                 Vbi10Bits_i, mValidSampleTypes_X.Mask_ULL, 1);
  // The audio library starts the new buffer from its first line; with ANC
  // handling disabled the application's playlist keeps its progress.
  if (mAudioProgressSet_B) {
    mAudioProgress_X = EMBED_PROCESSED_DATA{};
    mAudioProgressSet_B = false;
  }
  return Result_UL;
}

// ---- VBI lines ----------------------------------------------------------------------------

uint32_t CBrdSdiSlot::SlotVbiGetLine(int Line, ZEP_SAMPLETYPE SampleType, unsigned char **ppBuffer, unsigned *pSize) {
  ZEP_OPERATION;
  const auto Held = mAnc_X.HoldLines();
  uint32_t Result_UL = mAnc_X.CheckAndDemux(Line, &SampleType);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  if (!ppBuffer) {
    ZEP_ERROR("Invalid ppLineBuffer_UB pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  if (!pSize) {
    ZEP_ERROR("Invalid pBufferSize_UL pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  *ppBuffer = nullptr;
  *pSize = 0;
  return mAnc_X.GetBlankingData().VbiGetLine(Line, SampleType, ppBuffer, pSize);
}

uint32_t CBrdSdiSlot::SlotVbiInsertLine(int Line, ZEP_SAMPLETYPE SampleType, unsigned char *pBuffer, unsigned Size) {
  ZEP_OPERATION;
  const auto Held = mAnc_X.HoldLines();
  uint32_t Result_UL = mAnc_X.CheckAndDemux(Line, &SampleType);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  if (!pBuffer) {
    ZEP_ERROR("Invalid pLineBuffer_UB pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  CBlankingData &Store_X = mAnc_X.GetBlankingData();
  unsigned char *pLine_UB = nullptr;
  unsigned Capacity_UL = 0;
  Result_UL = Store_X.VbiGetLine(Line, SampleType, &pLine_UB, &Capacity_UL);
  if (Result_UL != ZEPERR_NOERROR && Result_UL != ZEPERR_NOTFOUND)
    return Result_UL;
  if (Size > Capacity_UL) {
    ZEP_ERROR("Too long VBI line received");
    return ZEPERR_BADARG;
  }
  if (!pLine_UB) {
    pLine_UB = Store_X.VbiAllocateLine(0);
    if (!pLine_UB) {
      ZEP_ERROR("Cannot allocate VBI line");
      return ZEPERR_NOTENOUGHRESOURCE;
    }
    Result_UL = Store_X.VbiInsertLine(Line, SampleType, pLine_UB);
    if (Result_UL != ZEPERR_NOERROR)
      return Result_UL;
  }
  std::memmove(pLine_UB, pBuffer, Size);
  mAnc_X.AncPacketWasInserted();
  // The rest of the line is blank: black luma, mid chroma (interleaved in SD).
  const bool Luma_B = static_cast<uint32_t>(SampleType) % 2 == 0, Sd_B = IsSd();
  if (mpSdiStream->GetSdiBrdExt()->GetVBI10Bits(mpSdiStream->GetStreamType()) == 1) {
    for (uint32_t Word_UL = Size / 2; Word_UL < Capacity_UL / 2; Word_UL++) {
      const bool LumaWord_B = Sd_B ? Word_UL % 2 == 0 : Luma_B;
      const uint16_t Blank_UW = LumaWord_B ? 64 : 512;
      std::memcpy(pLine_UB + 2 * Word_UL, &Blank_UW, 2);
    }
  } else {
    for (uint32_t Byte_UL = Size; Byte_UL < Capacity_UL; Byte_UL++)
      pLine_UB[Byte_UL] = (Sd_B ? Byte_UL % 2 == 0 : Luma_B) ? 16 : 128;
  }
  return ZEPERR_NOERROR;
}

uint32_t CBrdSdiSlot::SlotVbiRemoveLine(int Line, ZEP_SAMPLETYPE SampleType) {
  const auto Held = mAnc_X.HoldLines();
  uint32_t Result_UL = mAnc_X.CheckAndDemux(Line, &SampleType);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  return mAnc_X.GetBlankingData().VbiInsertLine(Line, SampleType, nullptr);
}

// ---- Packets inside captured VBI lines -----------------------------------------------------

uint32_t CBrdSdiSlot::ParsingVBIForANC() {
  CBlankingData &Store_X = mAnc_X.GetBlankingData();
  const int Lines_i = Store_X.GetTotalNumberOfLines();
  const bool Sd_B = IsSd();
  uint32_t Result_UL = ZEPERR_NOERROR;
  for (int Line_i = 1; Line_i <= Lines_i; Line_i++) {
    Result_UL = ZEPERR_NOERROR;
    for (ZEP_SAMPLETYPE Type_E : {ZEP_SAMPLE_Y, ZEP_SAMPLE_C}) {
      if (Type_E == ZEP_SAMPLE_Y && Sd_B)
        continue;
      unsigned char *pLine_UB = nullptr;
      unsigned Size_UL = 0;
      Result_UL = Store_X.VbiGetLine(Line_i, Type_E, &pLine_UB, &Size_UL);
      if (Result_UL == ZEPERR_NOERROR)
        Result_UL = ParsingForANC(Line_i, Type_E, pLine_UB, &Size_UL);
      if (Result_UL != ZEPERR_NOERROR && Result_UL != ZEPERR_NOTFOUND && Result_UL != ZEPERR_ANCLINEISFULL)
        break;
    }
  }
  return Result_UL == ZEPERR_NOTFOUND || Result_UL == ZEPERR_ANCLINEISFULL ? uint32_t(ZEPERR_NOERROR) : Result_UL;
}

uint32_t CBrdSdiSlot::ParsingForANC(int Line, ZEP_SAMPLETYPE SampleType, unsigned char *pLine, unsigned *pSize) {
  if (!pLine || !pSize)
    return ZEPERR_INVALIDPOINTER;
  CBlankingData &Store_X = mAnc_X.GetBlankingData();
  const uint32_t Words_UL = *pSize / 2;
  auto Word = [pLine](uint32_t i) {
    uint16_t Word_UW = 0;
    std::memcpy(&Word_UW, pLine + 2 * i, 2);
    return Word_UW;
  };
  uint32_t Result_UL = ZEPERR_OPERATIONFAILED;
  int Index_i = 0;
  uint32_t i = 0;
  while (i + 2 < Words_UL) {
    if (Word(i) != 0x000 || Word(i + 1) != 0x3FF || Word(i + 2) != 0x3FF) {
      i++;
      continue;
    }
    // The identifiers, the count, the user words and the checksum must all
    // lie in the captured line; a packet cut by the line's end ends the search.
    if (i + 5 >= Words_UL)
      break;
    const uint32_t Count_UL = Word(i + 5) & 0xFF;
    if (i + 6 + Count_UL >= Words_UL)
      break;
    ZEP_ANCPACKET *pPacket_X = nullptr;
    Result_UL = Store_X.AncAllocatePacketFromPool(static_cast<unsigned char>(Count_UL), &pPacket_X, 0);
    if (Result_UL != ZEPERR_NOERROR)
      return Result_UL;
    pPacket_X->DID_UB = static_cast<uint8_t>(Word(i + 3) & 0xFF);
    pPacket_X->SDID_UB = static_cast<uint8_t>(Word(i + 4) & 0xFF);
    pPacket_X->InHANC_B = 0;
    pPacket_X->pUserData_UW = reinterpret_cast<uint16_t *>(pLine + 2 * (i + 6));
    Result_UL = Store_X.AncInsertPacket(Line, SampleType, Index_i++, pPacket_X);
    if (Result_UL != ZEPERR_NOERROR)
      return Result_UL;
    i += Count_UL + 7;
  }
  return Result_UL;
}

// ---- EDH removal ----------------------------------------------------------------------------

uint32_t CBrdSdiSlot::DeleteEdhPacket() {
  ZEP_OPERATION;
  const uint32_t Type_UL = mpSdiStream->GetStreamType();
  const uint32_t Interface_UL = GetInterface();
  const uint32_t Mode_UL = mpSdiStream->GetSdiBrdExt()->GetLowLatencyMode(Type_UL);
  const bool Merged_B = Is4kMergedInterface(Interface_UL), Split_B = Is3GOver2HDLinks();
  const bool BySubframe_B = Mode_UL != 0 || Split_B;
  int Parity_i = 0;
  if (BySubframe_B)
    GetSlotParity(&Parity_i);
  const bool FromUser_B = mAnc_X.IsAncPlaylistFromUser();
  mAnc_X.SetPlaylistFromUser(false);
  const bool Pal_B = GetVidStd() == ZEP_VIDEOSTD_S259M_PAL;
  const int Lines_i[2] = {Pal_B ? 5 : 9, Pal_B ? 318 : 272};
  uint32_t Streams_UL = 1;
  if (IsCoupledStream(Type_UL) || Split_B || Merged_B)
    Streams_UL = Is4KCoupledStream(Type_UL) || Merged_B ? 4 : 2;
  uint32_t Result_UL = ZEPERR_NOERROR;
  for (uint32_t Stream_UL = 0; Stream_UL < Streams_UL; Stream_UL++) {
    const ZEP_SAMPLETYPE Sample_E = static_cast<ZEP_SAMPLETYPE>(2 * Stream_UL + 1);
    const int Line_i = BySubframe_B ? Lines_i[Parity_i ? 1 : 0] : Lines_i[0];
    int Count_i = 0;
    Result_UL = mAnc_X.SlotAncGetNbPackets(Line_i, Sample_E, &Count_i);
    if (Result_UL != ZEPERR_NOERROR) {
      if (Result_UL == ZEPERR_BADARG && Mode_UL != 0) {
        Result_UL = ZEPERR_NOERROR;
        continue;
      }
      ZEP_ERROR("Cannot get number of packets on line %d. Result = 0x%08X", Line_i, Result_UL);
      continue;
    }
    for (int Index_i = 0; Index_i < Count_i; Index_i++) {
      ZEP_ANCPACKET *pPacket_X = nullptr;
      Result_UL = mAnc_X.SlotAncGetPacket(Line_i, Sample_E, Index_i, &pPacket_X);
      if (Result_UL == ZEPERR_NOERROR && pPacket_X->DID_UB == EDH_DID && pPacket_X->InHANC_B)
        Result_UL = mAnc_X.SlotAncRemovePacket(Line_i, Sample_E, Index_i, 1);
      else if (Result_UL == ZEPERR_NOERROR)
        continue;
      if (Result_UL != ZEPERR_NOERROR)
        ZEP_ERROR("Cannot get ANC packet %d on line %d. Result = 0x%08X", Index_i, Line_i, Result_UL);
      break;
    }
  }
  mAnc_X.SetPlaylistFromUser(FromUser_B);
  return Result_UL;
}

// ---- Buffer filling of ANC playlists (data-block low latency) --------------------------------

uint32_t CBrdSdiSlot::OnGetBufferFilling(uint32_t BufferType_UL, uint32_t *pFilling_UL, int Full_i) {
  if (!AncBufferType(BufferType_UL) || mAnc_X.IsAncPlaylistFromUser())
    return ZEPERR_NOERROR;
  uint32_t First_UL = 0, Last_UL = 0;
  uint32_t Result_UL = GetSlotANCLineInterval(&First_UL, &Last_UL);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  ZEP_SAMPLETYPE Sample_E = static_cast<ZEP_SAMPLETYPE>(BufferTypeToSampleType(BufferType_UL));
  if (Full_i) {
    const auto Held = mAnc_X.HoldLines();
    Result_UL = mAnc_X.CheckAndDemux(static_cast<int>(First_UL), &Sample_E);
    if (Result_UL == ZEPERR_NOERROR)
      *pFilling_UL = static_cast<uint32_t>(mAnc_X.GetBlankingData().GetTotalNumberOfLines());
    return Result_UL;
  }
  uint32_t DataType_UL = NO_DATA_TYPE;
  if ((Result_UL = GetBufferQueueDataType(BufferType_UL, &DataType_UL)) != ZEPERR_NOERROR)
    return Result_UL;
  uint16_t Processed_UW = 0;
  mAnc_X.GetAlreadyProcessedInformation(DataType_UL, nullptr, &Processed_UW);
  int LastWithPackets_i = 0;
  if ((Result_UL = mAnc_X.SlotAncGetLastLineWithPackets(Sample_E, static_cast<int>(First_UL), &LastWithPackets_i)) !=
      ZEPERR_NOERROR)
    return Result_UL;
  *pFilling_UL = std::max<uint32_t>(static_cast<uint32_t>(std::max(LastWithPackets_i, 0)), Processed_UW);
  return ZEPERR_NOERROR;
}

uint32_t CBrdSdiSlot::OnSetBufferFilling(uint32_t BufferType_UL, uint32_t *pDataType_UL, uint32_t *pFilling_UL, int) {
  if (!AncBufferType(BufferType_UL) || mAnc_X.IsAncPlaylistFromUser())
    return ZEPERR_NOERROR;
  // Standard definition carries its ancillary data in the C playlists.
  static constexpr uint32_t kYToC[][2] = {{3, 2}, {5, 4}, {8, 7}, {11, 10}, {15, 14}, {17, 16}, {19, 18}, {21, 20}};
  if (IsSd())
    for (const auto &Pair : kYToC)
      if (Pair[0] == BufferType_UL)
        BufferType_UL = Pair[1];
  if (!mAnc_X.AncDemuxed())
    return ZEPERR_INVALIDSTREAM;
  uint32_t Result_UL = GetBufferQueueDataType(BufferType_UL, pDataType_UL);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  mAnc_X.SetLastLineToProcess(*pDataType_UL, static_cast<uint16_t>(*pFilling_UL & 0xFFFF));
  if ((Result_UL = GetSdiBrd()->SDI_MuxPlaylist(this)) != ZEPERR_NOERROR)
    return Result_UL;
  mAnc_X.GetAlreadyProcessedInformation(*pDataType_UL, pFilling_UL, nullptr);
  return ZEPERR_NOERROR;
}
