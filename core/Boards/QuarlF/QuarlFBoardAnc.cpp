// The ANC playlists of QuarlF SDI streams: which buffer-queue data type
// carries each playlist, and the stream geometry the board's ANC playlist
// component needs to demultiplex, multiplex, forward and check them.

#include "core/Boards/QuarlF/QuarlFBoard.h"
#include "core/Boards/QuarlCommon/BlackFramePreload.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Components/AncPlaylistComponent.h"
#include "core/Components/RefSwitchesManagerComponent.h"
#include "core/Components/StandaloneDmaComponent.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/BrdSdiStream.h"
#include "core/Sdi/SdiBrdExt.h"
#include "driver/SkelDrv/DrvIFCommon/DMABuffer.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvProtocol.h"

#include <algorithm>

using namespace CQuarlFDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {
// FeatureA tests this bit before the reference-switch component is inserted, so a board without
// the feature has no such component to fetch.
constexpr uint32_t REF_SWITCHES_BIT_A = 6;
// Single-bit masks, bits 20, 9 and 21, handed to the switches component together with
// QUARLF_SHADOW_GCMD.
constexpr uint32_t REF_SWITCH_IN = 0x100000, REF_SWITCH_OUT = 0x200, REF_SWITCH_TERM = 0x200000;
} // namespace

// Even indices are Y playlists and odd ones C, so Index / 2 numbers a Y/C pair. The set varies
// fastest within the pairs: with 4 sets, index 13 is the C playlist of pair 6, which is link 1,
// set 2. An index with no playlist yields 0xFFFFFFFF, and callers must be ready for that value.
uint32_t CQuarlFBoard::AncPlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t NbAncSets_UL) {
  ZEP_OPERATION;
  // A count of zero is treated as one set, which also keeps the divisions below away from zero.
  const uint32_t s = NbAncSets_UL == 0 ? 1 : NbAncSets_UL;
  // Index 31 belongs to pair 15, the last row of the fixed tables, so this test must come before
  // any lookup.
  if (Index_UL > 31) {
    ZEP_ERROR("Invalid playlist index %d", static_cast<int>(Index_UL));
    return 0xFFFFFFFF;
  }
  const uint32_t IsY_UL = Index_UL % 2 == 0 ? 1 : 0;
  const uint32_t Pair_UL = Index_UL / 2;
  // Set counts whose playlists follow the lookup of link and set.
  if (s == 2 || s >= 4 || (s == 1 && Index_UL <= 7)) {
    // Counts above 4 are handled as 4, since the lookup is addressed by at most four sets per
    // link.
    const uint32_t Sets_UL = s >= 4 ? 4 : s;
    // Only links 0 to 3 exist in the lookup. With two sets, index 16 is pair 8 and would be link
    // 4, so it is refused; with four sets even index 31 still falls on link 3.
    if (Pair_UL / Sets_UL >= 4)
      return 0xFFFFFFFF;
    return CQuarlFDrvIF::GetAncBufferQueueDataType(IsY_UL, Pair_UL / Sets_UL, Pair_UL % Sets_UL);
  }
  // One set beyond link 4, and three sets: the fixed table.
  static const int32_t ONE_SET[16][2] = {{1, 2},   {4, 5},   {7, 8},   {10, 11}, {7, 8},   {19, 20}, {10, 11}, {22, 23},
                                         {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
  // Rows are Y/C pairs, with the Y type in the first column. For three sets, index 3 is pair 1 and
  // odd, which gives 14. Rows of -1 mark pairs that have no data type.
  static const int32_t THREE_SETS[16][2] = {{1, 2},   {13, 14}, {28, 29}, {16, 17}, {7, 8},   {19, 20},
                                            {10, 11}, {22, 23}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
                                            {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
  const int32_t Type_i = (s == 1 ? ONE_SET : THREE_SETS)[Pair_UL][IsY_UL ? 0 : 1];
  return Type_i < 0 ? 0xFFFFFFFF : static_cast<uint32_t>(Type_i);
}

// Gives callers that hold a board object the same mapping the component's callbacks use, so both
// always agree.
uint32_t CQuarlFBoard::SDI_AncPlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t NbAncSets_UL) {
  return AncPlaylistIdxToBufQDataType(Index_UL, NbAncSets_UL);
}

void CQuarlFBoard::CreateBoardSpecificComponents() {
  // Registered under index 0, which is where the playlist methods below look it up. The callbacks
  // let the component translate between playlist indices, buffer types and playlist types without
  // knowing this board's tables.
  InsertComponent<IAncPlaylistComponent>(
      std::make_unique<CAncPlaylistComponent>(
          this, [](uint32_t Index_UL, uint32_t Sets_UL) { return AncPlaylistIdxToBufQDataType(Index_UL, Sets_UL); },
          [](uint32_t Type_UL) { return AncBufferType(Type_UL) ? 1u : 0u; },
          [](uint32_t Type_UL, uint32_t) { return static_cast<uint32_t>(ZepBufferTypeToPlaylistType(Type_UL)); },
          [](uint32_t Type_UL, uint32_t Subframe_UL) {
            return static_cast<uint32_t>(GetPlaylistTypeFromBufTypeAndSubframeIndex(Type_UL, Subframe_UL));
          }),
      0);
  CreateReferenceComponents();
  CreateDelayedStreamStarters();
  // One DMA engine per device: device j's replaces the board's own under j.
  for (uint32_t j = 0; j < GetNbDrvIF(); ++j)
    if (CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(j))
      InsertComponent<CStandaloneDmaComponent>(std::make_unique<CStandaloneDmaComponent>(*this, *pDrvIF_X), j);
  // The reference-signal switches: input, output and termination bits of
  // the global command word.
  if (FeatureA(REF_SWITCHES_BIT_A))
    InsertComponent<IRefSwitchesManagerComponent>(
        std::make_unique<CRefSwitchesManagerComponent>(*this, *this, QUARLF_SHADOW_GCMD, REF_SWITCH_IN,
                                                       REF_SWITCH_OUT, REF_SWITCH_TERM),
        0);
}

// Gathers everything the playlist calls need from the stream's current settings, afresh on each
// call. Mux_B affects Links_UL alone. Without a slot or stream the result is all zero with Valid_B
// false, so callers must test Valid_B before using any other field or the slot itself.
CQuarlFBoard::ANC_GEOMETRY CQuarlFBoard::AncGeometry(CBrdSdiSlot *pSlot_X, bool Mux_B) {
  ANC_GEOMETRY G_X{};
  CBrdSdiStream *pStream_X = pSlot_X != nullptr ? pSlot_X->GetSdiStream() : nullptr;
  if (pStream_X == nullptr)
    return G_X;
  CSdiBrdExt *pExt_X = pStream_X->GetSdiBrdExt();
  const uint32_t Type_UL = pStream_X->GetStreamType();
  const uint32_t Interface_UL = pExt_X->GetInterface(Type_UL);
  const uint32_t Packing_UL = pExt_X->GetBufPkg(Type_UL);
  const uint32_t Std_UL = pExt_X->GetVidStd(Type_UL);
  const bool LevelB_B = Is3GLevelBInterface(Interface_UL);
  const bool ThreeGOverTwoHd_B = Is3GOver2HDLinks(Interface_UL, Packing_UL, pExt_X->IsKeyerEnabled(Type_UL));
  uint32_t Physical_UL = GetNbPhysicalLink(Type_UL, Interface_UL);
  // The transport mode word packs the sub-link multiplier in bits 8 to 15 and the set count in
  // bits 16 to 23: a word of 0x040200 would give a multiplier of 2 and 4 sets. For 6G the level
  // factor is fixed at 2 whatever the set count, so the two can differ there.
  if (Is6GOr12GInterface(Interface_UL)) {
    const uint32_t Word_UL = SDI_Get6Gor12GTransportMode(Interface_UL);
    G_X.Multiplier_UL = Word_UL >> 8 & 0xFF;
    G_X.LevelFactor_UL = Is6GInterface(Interface_UL) ? 2 : Word_UL >> 16 & 0xFF;
    G_X.Sets0_UL = Word_UL >> 16 & 0xFF;
  } else {
    // Outside 6G and 12G there are no sub-links to multiply by, and a level B interface accounts
    // for the second set.
    G_X.Multiplier_UL = 1;
    G_X.LevelFactor_UL = G_X.Sets0_UL = LevelB_B ? 2 : 1;
  }
  // Without secondary playlist support one set remains and the links are counted by coupling
  // rather than physically. Sets0_UL keeps the count the interface itself implies, which
  // forwarding uses.
  const bool Secondary_B = SDI_SupportsSecondaryANCPlaylists() != 0;
  G_X.Sets_UL = Secondary_B ? G_X.Sets0_UL : 1;
  if (Secondary_B) {
    // Multiplexing over a dual interface with 8 physical links counts 4 of them: with a multiplier
    // of 1, Links_UL becomes 4 while PhysicalLinks_UL stays 8.
    if (Mux_B && Physical_UL == 8 && IsDualInterface(Interface_UL))
      Physical_UL = 4;
    G_X.Links_UL = Physical_UL * G_X.Multiplier_UL;
  } else {
    G_X.Links_UL = GetNbCoupledLink(Type_UL) * G_X.Multiplier_UL;
  }
  // Queried again because Physical_UL may have been reduced to 4 just above.
  G_X.PhysicalLinks_UL = GetNbPhysicalLink(Type_UL, Interface_UL);
  G_X.LevelB_UL = LevelB_B ? 2 : 1;
  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X =
      SDI_GetVidStdCharacteristics(ZEP2SDI_VideoStd(Std_UL, ZEP_CLOCKDIV_1), ThreeGOverTwoHd_B);
  G_X.SampleRate_UL = pRow_X->SampleRate_E;
  G_X.LowLatency_UL = pExt_X->GetLowLatencyMode(Type_UL);
  // The mode is kept both as set and as adapted for 3G over two HD links, because the component
  // takes the two values separately.
  G_X.AdaptedLowLatency_UL = AdaptLowLatencyModeTo1080pDL(G_X.LowLatency_UL, ThreeGOverTwoHd_B ? 1 : 0);
  G_X.Planar_UL = Core_DataFormatIsPlanar(ZEP2CORE_BufferPacking(Packing_UL)) ? 1 : 0;
  G_X.Vbi10Bits_UL = pExt_X->GetVBI10Bits(Type_UL);
  G_X.ActiveSamples_UL = pRow_X->ActiveSamples;
  G_X.ActiveLines_UL = pRow_X->ActiveLines;
  G_X.TotalLines_UL = pRow_X->TotalLines;
  G_X.Progressive_UL = pRow_X->Progressive_B;
  G_X.Std_UL = Std_UL;
  // Set last, once every field has been filled.
  G_X.Valid_B = true;
  return G_X;
}

// Uses the receive-side link count, so Mux_B is false. The result is whatever the component
// reports, or ZEPERR_BADARG when there is no component or no stream.
uint32_t CQuarlFBoard::SDI_DemuxPlaylist(CBrdSdiSlot *pSlot_X) {
  IAncPlaylistComponent *pAnc_X = GetComponent<IAncPlaylistComponent>(0);
  const ANC_GEOMETRY G_X = AncGeometry(pSlot_X, false);
  if (pAnc_X == nullptr || !G_X.Valid_B)
    return ZEPERR_BADARG;
  // The slot may be dereferenced only after the check above: a valid geometry implies a slot that
  // is not null.
  CAncBrdSlot &AncSlot_X = pSlot_X->GetAncBrdSlot();
  // The initialisers are positional, so their order must follow the parameter structure. Unlike
  // multiplexing, this call also tells the component whether the playlist came from the user.
  return pAnc_X->DemuxPlaylist(ANC_DEMUX_PLAYLIST_PARAMS_IN{
      pSlot_X, &AncSlot_X, AncSlot_X.IsAncPlaylistFromUser() ? 1u : 0u, G_X.Links_UL, G_X.Multiplier_UL, G_X.Sets_UL,
      G_X.LevelFactor_UL, G_X.SampleRate_UL, G_X.LowLatency_UL, G_X.AdaptedLowLatency_UL, G_X.Planar_UL,
      G_X.Vbi10Bits_UL, G_X.ActiveSamples_UL, G_X.ActiveLines_UL, G_X.TotalLines_UL, G_X.Progressive_UL});
}

// Mirrors SDI_DemuxPlaylist but asks for the multiplexing geometry, which can halve the links of a
// dual interface.
uint32_t CQuarlFBoard::SDI_MuxPlaylist(CBrdSdiSlot *pSlot_X) {
  IAncPlaylistComponent *pAnc_X = GetComponent<IAncPlaylistComponent>(0);
  const ANC_GEOMETRY G_X = AncGeometry(pSlot_X, true);
  if (pAnc_X == nullptr || !G_X.Valid_B)
    return ZEPERR_BADARG;
  return pAnc_X->MuxPlaylist(ANC_MUX_PLAYLIST_PARAMS_IN{
      pSlot_X, &pSlot_X->GetAncBrdSlot(), G_X.Links_UL, G_X.Multiplier_UL, G_X.Sets_UL, G_X.LevelFactor_UL,
      G_X.SampleRate_UL, G_X.LowLatency_UL, G_X.AdaptedLowLatency_UL, G_X.Planar_UL, G_X.Vbi10Bits_UL,
      G_X.ActiveSamples_UL, G_X.ActiveLines_UL, G_X.TotalLines_UL, G_X.Progressive_UL});
}

uint32_t CQuarlFBoard::SDI_ForwardPlaylist(CBrdSdiSlot *pSlot_X) {
  IAncPlaylistComponent *pAnc_X = GetComponent<IAncPlaylistComponent>(0);
  const ANC_GEOMETRY G_X = AncGeometry(pSlot_X, false);
  if (pAnc_X == nullptr || !G_X.Valid_B)
    return ZEPERR_BADARG;
  // Forwarding takes the physical links times the multiplier and the unreduced Sets0_UL, so its
  // counts do not depend on secondary playlist support.
  return pAnc_X->ForwardPlaylist(
      ANC_FORWARD_PLAYLIST_PARAMS_IN{pSlot_X, G_X.PhysicalLinks_UL * G_X.Multiplier_UL, G_X.Sets0_UL, G_X.SampleRate_UL});
}

// Returns a mask in which bit n is set when a playlist of sample type n has a buffer of non-zero
// size in this slot.
uint64_t CQuarlFBoard::SDI_AncCarriedSampleTypes(CBrdSdiSlot *pSlot_X) {
  // A transmit stream is measured with the multiplexing geometry, so the playlists walked here
  // match those SDI_MuxPlaylist handles.
  const ANC_GEOMETRY G_X =
      AncGeometry(pSlot_X, pSlot_X != nullptr && pSlot_X->GetSdiStream() && !pSlot_X->GetSdiStream()->IsRx());
  // With no geometry nothing can be ruled out, so every bit is set instead of none.
  if (!G_X.Valid_B)
    return ~0ull;
  // Each set of each link has a Y and a C playlist: 4 links of 4 sets give 32, and 8 links of one
  // set give 16. The cap of 32 keeps i within the indices the data type mapping accepts.
  const uint32_t Count_UL = std::min(32u, 2 * G_X.Links_UL * std::max(1u, G_X.Sets_UL));
  uint64_t Carried_ULL = 0;
  for (uint32_t i = 0; i < Count_UL; ++i) {
    const int Sample_i = CAncPlaylistComponent::PlaylistIdxToSampleType(static_cast<int>(i), G_X.LevelFactor_UL);
    const IDMABuffer *pBuffer_X = pSlot_X->GetDMABufferByDataType(AncPlaylistIdxToBufQDataType(i, G_X.Sets_UL));
    // A negative sample type must be rejected before the shift, which is undefined for negative
    // counts. The 64-bit one allows sample types above 31.
    if (Sample_i >= 0 && pBuffer_X != nullptr && pBuffer_X->GetSize() != 0)
      Carried_ULL |= 1ull << Sample_i;
  }
  return Carried_ULL;
}

// A 6G stream of four sub-links (boards whose 12G stream needs two physical
// links) carries its ANC sets in the order of the playlists' sample types
// (Y, the level-B Y, the second link's Y and its level-B Y), where the
// buffer-type table, by the sub-link count alone, gives them the order of a
// 12G stream (Y to Y_4): the ANC buffer type names the playlist its sample
// type is read from and written to.
uint32_t CQuarlFBoard::SDI_AncBufferQueueDataType(CBrdSdiSlot *pSlot_X, uint32_t BufferType_UL, uint32_t DataType_UL) {
  CBrdSdiStream *pStream_X = pSlot_X != nullptr ? pSlot_X->GetSdiStream() : nullptr;
  // Interfaces other than 6G keep the caller's table result unchanged.
  if (pStream_X == nullptr || !Is6GInterface(pStream_X->GetSdiBrdExt()->GetInterface(pStream_X->GetStreamType())))
    return DataType_UL;
  const ANC_GEOMETRY G_X = AncGeometry(pSlot_X, !pStream_X->IsRx());
  // Sets_UL is 1 when secondary playlists are unsupported, so that case also keeps the table's
  // answer.
  if (!G_X.Valid_B || G_X.Sets_UL < 4)
    return DataType_UL;
  const int Sample_i = static_cast<int>(BufferTypeToSampleType(BufferType_UL));
  const uint32_t Count_UL = std::min(32u, 2 * G_X.Links_UL * G_X.Sets_UL);
  // Searches the mapping backwards: the first playlist index whose sample type equals the buffer's
  // decides the data type. If none matches, the caller's value stands. Count and level factor must
  // stay those of SDI_AncCarriedSampleTypes, or the two would disagree about where a sample type
  // lives.
  for (uint32_t i = 0; i < Count_UL; ++i)
    if (CAncPlaylistComponent::PlaylistIdxToSampleType(static_cast<int>(i), G_X.LevelFactor_UL) == Sample_i)
      return AncPlaylistIdxToBufQDataType(i, G_X.Sets_UL);
  return DataType_UL;
}

uint32_t CQuarlFBoard::SDI_CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot_X, uint32_t BufferType_UL, uint32_t A_UL,
                                                  uint32_t B_UL) {
  IAncPlaylistComponent *pAnc_X = GetComponent<IAncPlaylistComponent>(0);
  const ANC_GEOMETRY G_X = AncGeometry(pSlot_X, false);
  if (pAnc_X == nullptr || !G_X.Valid_B)
    return ZEPERR_BADARG;
  // The check works on physical links without the sub-link multiplier, and the level B count fills
  // two parameters. Neither depends on Mux_B, so the same geometry serves receive and transmit
  // streams. A_UL and B_UL pass through unchanged.
  return pAnc_X->CheckAncPlaylistBuffer(ANC_CHECK_PLAYLIST_BUFFER_PARAMS_IN{
      pSlot_X, G_X.PhysicalLinks_UL, static_cast<uint8_t>(G_X.LevelB_UL), G_X.LevelB_UL, BufferType_UL, G_X.Std_UL, A_UL,
      B_UL});
}

// ---- Black-frame preload -------------------------------------------------------------------------------------

uint32_t CQuarlFBoard::SDI_BlackFramePreload(uint32_t StreamType_UL, uint32_t Standard_UL, uint32_t Packing_UL,
                                             uint32_t Count_UL, uint32_t Interface_UL) {
  // One host buffer serves the whole preload: it first holds the black picture, then its start is
  // overwritten with an empty playlist for the ANC regions. Failures come back as a mapped error
  // code.
  ZEP_OPERATION;
  if (!IsHwProcessStream(StreamType_UL))
    return ZEPERR_BADARG;
  const uint32_t Tx_UL = GetTxIdxEx(StreamType_UL);
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  // Also fills Local_UB with the channel's index on that device, which the address calculation
  // needs instead of the board-wide index.
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(0, Tx_UL, &Local_UB);
  if (pDrvIF_X == nullptr || !mpDrvIF_X)
    return ZEPERR_BADARG;
  // The event, the black picture and its transfers all belong to the device
  // that plays the channel, addressed by the channel's index there: the
  // other device's memory holds none of its buffers.
  const uint32_t Transport_UL = SDI_Get6Gor12GTransportMode(Interface_UL);
  // For 6G and 12G the layout counts sub-links, from bits 8 to 15 of the transport word; otherwise
  // it counts physical links.
  const uint32_t Links_UL =
      Is6GOr12GInterface(Interface_UL) ? (Transport_UL >> 8 & 0xFF) : GetNbPhysicalLink(StreamType_UL, Interface_UL);
  const uint32_t Mapping_UL = QuarlF_GetBufferMapping(StreamType_UL, mpDrvIF_X->GetDeviceInfo().BoardModel_UL,
                                                      Interface_UL, Packing_UL);
  // The transport-link argument is 1: the merged layouts divide by it.
  const CQuarlFDrvIF::OnBoardLayout Layout_X{Mapping_UL,
                                             Links_UL,
                                             Transport_UL >> 16 & 0xFF,
                                             1,
                                             GetNbCoupledLink(StreamType_UL),
                                             IsDualInterface(Interface_UL) ? 1u : 0u,
                                             0,
                                             Is3GOver2HDLinks(Interface_UL, Packing_UL, 0) ? 1u : 0u};
  // A single event is shared by all transfers and, once created, is closed on every path to the
  // end.
  DRVEVENT Event_X{};
  uint32_t Status_UL = pDrvIF_X->CreateDrvEvent(&Event_X, 0, 0, 0, nullptr);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Unable to create driver event (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  const _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(Packing_UL);
  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = SDI_GetVidStdCharacteristics(ZEP2SDI_VideoStd(Standard_UL, 0), 0);
  const uint32_t Picture_UL = Core_TranslatePixelsToSize(Format_E, uint32_t{pRow_X->ActiveSamples} * pRow_X->ActiveLines);
  // Rounds up to a multiple of 256 bytes: 699840 becomes 699904, while a size already aligned is
  // unchanged.
  const uint32_t Bytes_UL = (Picture_UL + 255) & ~255u;
  uint32_t Error_UL = ZEPERR_NOERROR;
  IDMABuffer *pBuffer_X =
      QuarlBlackFrame_NS::BlackPicture(*pDrvIF_X, Bytes_UL, IDMABuffer::TYPE_COMMON_BUFFER, Packing_UL, &Error_UL);
  if (Error_UL == ZEPERR_NOERROR) {
    auto *pData_UB = static_cast<uint8_t *>(pBuffer_X->GetBuffer());
    // On-board buffers are numbered 0 to 5, and the cap keeps 5 - k from wrapping below zero. A
    // count of 3 writes buffers 5, 4 and 3.
    const uint32_t Buffers_UL = std::min<uint32_t>(Count_UL, 6);
    // Buffers 5, 4, ... of one channel data type, the highest first; an ANC
    // transfer never leaves its region.
    auto Send = [&](uint32_t ChnType_UL, uint32_t Size_UL, const char *pWhat_c) {
      // Error_UL is captured by reference, so the first failure ends this loop and turns the later
      // Send calls into no-ops.
      for (uint32_t k = 0; k < Buffers_UL && Error_UL == ZEPERR_NOERROR; ++k) {
        const uint32_t Address_UL = CQuarlFDrvIF::Helper_GetOnBoardAddress(Layout_X, Local_UB, ChnType_UL, 5 - k);
        // The event is reused, so it must be reset before each request or it could still carry the
        // previous transfer's signal.
        pDrvIF_X->ResetDrvEvent(&Event_X);
        const uint32_t Dma_UL =
            pDrvIF_X->AddDMARequest(pBuffer_X, Address_UL, Size_UL, DMA_DIRECTION_TO_BOARD, &Event_X, 1000, 0, 0, nullptr, 0);
        if (Dma_UL != DRV_STS_SUCCESS) {
          if (Dma_UL == DRV_STS_TIMEOUT)
            ZEP_ERROR("Waiting on %s DMA Request fails (%08xh)", pWhat_c, Dma_UL);
          else
            ZEP_ERROR("Impossible to add %s DMA Request (%08xh)", pWhat_c, Dma_UL);
          Error_UL = Map(Dma_UL);
        }
      }
    };
    // The video must go out before the playlist is built, because both use the same memory.
    Send(0, Bytes_UL, "video");
    uint32_t Empty_UL = 0;
    if (IAncPlaylistComponent *pAnc_X = GetComponent<IAncPlaylistComponent>(0))
      pAnc_X->BuildEmptyPlaylist(pData_UB, &Empty_UL);
    // Bounded by the buffer as well as the region: under mapping 0 a 4147200-byte picture gives
    // 2097152 bytes, while a 699904-byte one is sent whole.
    const uint32_t AncBytes_UL = std::min(Bytes_UL, AncRegionBytes(Mapping_UL));
    Send(2, AncBytes_UL, "CANC");
    // SD streams get only the transfers of channel type 2; the Y region is written for the other
    // sample rates.
    if (pRow_X->SampleRate_E != SDI_SAMPLE_RATE_SD)
      Send(1, AncBytes_UL, "YANC");
  }
  // Reached after failures too, so a buffer that was obtained is released even when a transfer did
  // not succeed.
  if (pBuffer_X != nullptr)
    pDrvIF_X->DestroyDMABuffer(pBuffer_X, 1);
  // A failed close is reported even when every transfer succeeded.
  Status_UL = pDrvIF_X->CloseDrvEvent(&Event_X, 0);
  if (Status_UL != DRV_STS_SUCCESS)
    Error_UL = Map(Status_UL);
  return Error_UL;
}

// Gives the size of one ANC region under a buffer mapping, used to cap the preload's transfers.
// The default is the smallest of the three sizes, 1572864 bytes, so a mapping not listed gets the
// tightest cap.
uint32_t CQuarlFBoard::AncRegionBytes(uint32_t Mapping_UL) {
  constexpr uint32_t MIB = 0x100000;
  switch (Mapping_UL) {
  case 0: return 2 * MIB;
  case 1:
  case 2: return 3 * MIB;
  default: return 3 * MIB / 2; // mapping 3, and the 0x180000 stride of mappings 4 and 5
  }
}
