#pragma once
// The ANC playlists of an SDI slot on the boards that carry ancillary data
// as playlists (layout in AncPlaylist.h). TrailerBytes_UL is the room each
// ANC buffer keeps behind its playlist for the playlist type and standard
// the application check reads there: a playlist is never written into it.
// Results are error codes; no lock.

#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Boards/QuarlCommon/AncPlaylist.h"
#include "core/Slot/BlankingData.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

class CBrdSdiSlot;

namespace SdiPlaylists_NS {

// What sets one board's playlist codec apart; the walk of a received
// playlist, the encoding and the trailer check are the same on every board.
struct PLAYLIST_RULES {
  // Playlists of a stream from its physical links and level B.
  uint32_t (*pCount)(uint32_t Links_UL, bool LevelB_B);
  // Playlists a receive-modify-transmit stream forwards; null: pCount.
  uint32_t (*pForwardCount)(uint32_t StreamType_UL, uint32_t Interface_UL);
  // Lines are checked and written by the window of the slot's low-latency
  // sub-frame (true), or by the frame or the field (false).
  bool SubframeLines_B;
  // The trailer code expected for the ANC buffer type at position t (0 to
  // 15) in a low-latency family and sub-index; false when no code matches.
  bool (*pTrailerCode)(uint32_t Position_UL, uint32_t Family_UL, uint32_t SubIndex_UL, uint32_t *pCode_UL);
  // A trailer code of all ones stands for no playlist (the buffer becomes
  // the empty playlist); otherwise it is compared like any code.
  bool AllOnesIsEmpty_B;
  // Each VBI or HANC line, ANC packet and empty buffer met in a received
  // playlist is traced.
  bool TraceNewLines_B;
  // In field mode and on a 3G stream over two HD links a slot holds one
  // field: received lines are checked against it and transmitted ones
  // written for it (otherwise the frame, or the field of field mode only).
  bool FieldLines_B = false;
  // A playlist buffer missing from a slot ends the forwarding with 2
  // (false: it is passed over and the others are forwarded).
  bool MissingBufferFails_B = true;
};

// The slot's buffer of a public buffer type, with its queue data type and
// size: 0, or the refusal of a type the slot has no buffer for.
uint32_t SlotBuffer(CBrdSdiSlot &Slot_X, uint32_t Type_UL, uint32_t *pDataType_UL, uint8_t **ppBuffer_UB,
                    uint32_t *pSize_UL);


// The first family's rules as QuarlA has them.
extern const PLAYLIST_RULES FIRST_FAMILY_RULES;

// The transfer size of a data type of a transmit slot: the bytes of its
// buffer the driver moves to the board with the slot, in every mode; in
// data-block mode it is also reported as the buffer's last filling, which
// is what the board plays there. 0, or the refusal of that report.
uint32_t SetTransferSize(CBrdSdiSlot &Slot_X, uint32_t DataType_UL, uint32_t Size_UL);

// The slot's received playlists into its blanking data: 0, or the error of
// the first failing playlist (13 for a malformed one).
uint32_t DemuxPlaylist(CBrdSdiSlot *pSlot, const PLAYLIST_RULES &Rules_X = FIRST_FAMILY_RULES);
// Every playlist of a transmit slot from its blanking data, within each
// buffer's room; 31 when one did not fit (that playlist ends complete
// before the record that did not fit).
uint32_t MuxPlaylist(CBrdSdiSlot *pSlot, uint32_t TrailerBytes_UL, const PLAYLIST_RULES &Rules_X = FIRST_FAMILY_RULES);
// The playlists of a slot sent as they are (received ones, or those the
// application wrote and the check passed): each goes with its transfer size
// in its first word; one without a transfer size goes as the empty
// playlist. 0, or 2 for a missing buffer when the rules say so.
uint32_t ForwardPlaylist(CBrdSdiSlot *pSlot, const PLAYLIST_RULES &Rules_X = FIRST_FAMILY_RULES);
// A playlist the application wrote: 0, 6 for a buffer type without a
// playlist, 32 for a wrong trailer (the code the rules expect for the
// slot's low-latency family and sub-index, and the stream's standard).
uint32_t CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint32_t LowLatencyFamily_UL,
                                uint32_t SubIndex_UL, uint32_t TrailerBytes_UL,
                                const PLAYLIST_RULES &Rules_X = FIRST_FAMILY_RULES);

// Packets and lines of one playlist into the slot's blanking data: pointing
// into the slot buffer, or copied when the buffer goes out again.
class CBlankingSink : public AncPlaylist_NS::IPlaylistSink {
public:
  CBlankingSink(IBlankingData &Data_X, ZEP_SAMPLETYPE Sample_E, bool Copy_B, uint32_t VbiBytes_UL)
      : mData_X(Data_X), mpStore_X(dynamic_cast<CBlankingData *>(&Data_X)), mSample_E(Sample_E), mCopy_B(Copy_B),
        mVbiBytes_UL(VbiBytes_UL) {}
  uint32_t OnAncPacket(uint32_t Line_UL, bool Hanc_B, uint8_t Did_UB, uint8_t Sdid_UB, uint8_t Dc_UB,
                       const uint8_t *pUdw_UB) override {
    ZEP_HELPER;
    // The library's own store takes the packet in one step, the line looked
    // up once for its packets; whatever it leaves goes the general way,
    // which reports why it fails.
    ZEP_ANCPACKET *pPacket_X = nullptr;
    uint32_t Error_UL = ZEPERR_NOERROR;
    if (mpStore_X != nullptr) {
      Error_UL = mpStore_X->AncAppendPacketAt(mLine_X, static_cast<int>(Line_UL), mSample_E, Hanc_B, Dc_UB,
                                              mCopy_B ? Dc_UB : 0, &pPacket_X);
      if (pPacket_X != nullptr) {
        pPacket_X->DID_UB = Did_UB;
        pPacket_X->SDID_UB = Sdid_UB;
        if (!mCopy_B)
          pPacket_X->pUserData_UW = reinterpret_cast<uint16_t *>(const_cast<uint8_t *>(pUdw_UB));
        else if (Dc_UB != 0)
          std::memcpy(pPacket_X->pUserData_UW, pUdw_UB, 2u * Dc_UB + 2u); // the user words and the checksum
        return ZEPERR_NOERROR;
      }
    }
    return AppendThroughCalls(Error_UL, Line_UL, Hanc_B, Did_UB, Sdid_UB, Dc_UB, pUdw_UB);
  }
  uint32_t OnVbiLine(uint32_t Line_UL, const uint8_t *pSamples_UB, uint32_t Bytes_UL) override {
    ZEP_HELPER;
    uint8_t *pLine_UB = const_cast<uint8_t *>(pSamples_UB);
    if (mCopy_B) {
      pLine_UB = mData_X.VbiAllocateLine(0);
      if (pLine_UB == nullptr) {
        ZEP_ERROR("Cannot create new VBI line");
        return ZEPERR_NOTENOUGHRESOURCE;
      }
      std::memcpy(pLine_UB, pSamples_UB, std::min(Bytes_UL, mVbiBytes_UL));
    }
    return mData_X.VbiInsertLine(static_cast<int>(Line_UL), mSample_E, pLine_UB);
  }

private:
  // What the one-step call did not take (Error_UL: its refusal), through
  // the store's general calls; kept out of the per-packet path.
  __attribute__((noinline, cold)) uint32_t AppendThroughCalls(uint32_t Error_UL, uint32_t Line_UL, bool Hanc_B,
                                                              uint8_t Did_UB, uint8_t Sdid_UB, uint8_t Dc_UB,
                                                              const uint8_t *pUdw_UB) {
    ZEP_HELPER;
    ZEP_ANCPACKET *pPacket_X = nullptr;
    if (Error_UL != ZEPERR_NOERROR || !AllocateThroughCalls(Hanc_B, Did_UB, Sdid_UB, Dc_UB, pUdw_UB, &pPacket_X)) {
      ZEP_ERROR("Cannot create new ANC packet structure");
      return ZEPERR_NOTENOUGHRESOURCE;
    }
    return mData_X.AncInsertPacket(static_cast<int>(Line_UL), mSample_E, -1, pPacket_X);
  }
  // A packet made through the store's general calls (any store, and
  // whatever the one-step call leaves); false when the store has none.
  __attribute__((noinline)) bool AllocateThroughCalls(bool Hanc_B, uint8_t Did_UB, uint8_t Sdid_UB, uint8_t Dc_UB,
                                                      const uint8_t *pUdw_UB, ZEP_ANCPACKET **ppPacket) {
    ZEP_ANCPACKET *&pPacket_X = *ppPacket;
    pPacket_X = nullptr;
    if (mData_X.AncAllocatePacketFromPool(mCopy_B ? Dc_UB : 0, &pPacket_X, 0) != ZEPERR_NOERROR || !pPacket_X)
      return false;
    pPacket_X->DID_UB = Did_UB;
    pPacket_X->SDID_UB = Sdid_UB;
    pPacket_X->DataCount_UB = Dc_UB;
    pPacket_X->InHANC_B = Hanc_B ? 1 : 0;
    if (mCopy_B && Dc_UB != 0)
      std::memcpy(pPacket_X->pUserData_UW, pUdw_UB, 2u * Dc_UB + 2u); // the user words and the checksum
    else
      pPacket_X->pUserData_UW = reinterpret_cast<uint16_t *>(const_cast<uint8_t *>(pUdw_UB));
    return true;
  }

  IBlankingData &mData_X;
  CBlankingData *mpStore_X;
  CBlankingData::ANC_LINE_CURSOR mLine_X;
  ZEP_SAMPLETYPE mSample_E;
  bool mCopy_B;
  uint32_t mVbiBytes_UL;
};

// The blanking data of a transmit slot as the playlist encoder takes it:
// packets are removed as they are written.
class CBlankingSource : public AncPlaylist_NS::IPlaylistSource {
public:
  CBlankingSource(IBlankingData &Data_X, ZEP_SAMPLETYPE Sample_E)
      : mData_X(Data_X), mpStore_X(dynamic_cast<CBlankingData *>(&Data_X)), mSample_E(Sample_E) {}
  bool TakePacket(uint32_t Line_UL, bool Hanc_B, AncPlaylist_NS::ANC_PACKET *pPacket_X) override {
    // The library's own store: one step, and the encoder reads the words
    // where they are (they stay until the store is cleared).
    if (mpStore_X != nullptr) {
      const ZEP_ANCPACKET *pTaken_X = mpStore_X->AncTakeFirstPacket(static_cast<int>(Line_UL), mSample_E, Hanc_B);
      if (pTaken_X == nullptr)
        return false;
      pPacket_X->Line_UL = Line_UL;
      pPacket_X->Hanc_B = Hanc_B;
      pPacket_X->Did_UB = pTaken_X->DID_UB;
      pPacket_X->Sdid_UB = pTaken_X->SDID_UB;
      pPacket_X->Dc_UB = pTaken_X->pUserData_UW != nullptr ? pTaken_X->DataCount_UB : 0;
      pPacket_X->pWords_UW = pTaken_X->pUserData_UW;
      return true;
    }
    return TakePacketThroughCalls(Line_UL, Hanc_B, pPacket_X);
  }
  bool TakeLine(uint32_t Line_UL, bool Hanc_B, const ZEP_ANCPACKET **ppFirst_X) override {
    if (mpStore_X == nullptr)
      return false;
    *ppFirst_X = mpStore_X->AncTakeSection(static_cast<int>(Line_UL), mSample_E, Hanc_B);
    return true;
  }
  const uint8_t *VbiLine(uint32_t Line_UL, uint32_t *pBytes_UL) override {
    unsigned char *pData_UB = nullptr;
    unsigned Size_u = 0;
    if (mData_X.VbiGetLine(static_cast<int>(Line_UL), mSample_E, &pData_UB, &Size_u) != ZEPERR_NOERROR ||
        pData_UB == nullptr)
      return nullptr;
    *pBytes_UL = Size_u;
    return pData_UB;
  }
  uint32_t NextLineInUse(uint32_t Line_UL, uint32_t Last_UL) override {
    if (mpStore_X == nullptr)
      return Line_UL;
    return mpStore_X->NextLineInUse(mSample_E, Line_UL, Last_UL);
  }

private:
  // A packet through the store's general calls (a store of another kind):
  // kept out of the per-packet path.
  __attribute__((noinline)) bool TakePacketThroughCalls(uint32_t Line_UL, bool Hanc_B,
                                                        AncPlaylist_NS::ANC_PACKET *pPacket_X) {
    int Count_i = 0;
    if (mData_X.AncGetNbPackets(static_cast<int>(Line_UL), mSample_E, Hanc_B ? 1 : 0, &Count_i) != ZEPERR_NOERROR ||
        Count_i <= 0)
      return false;
    ZEP_ANCPACKET *pRemoved_X = nullptr;
    if (mData_X.AncRemovePacket(static_cast<int>(Line_UL), mSample_E, 0, Hanc_B ? 1 : 0, &pRemoved_X) !=
            ZEPERR_NOERROR ||
        pRemoved_X == nullptr)
      return false;
    pPacket_X->Line_UL = Line_UL;
    pPacket_X->Hanc_B = Hanc_B;
    pPacket_X->Did_UB = pRemoved_X->DID_UB;
    pPacket_X->Sdid_UB = pRemoved_X->SDID_UB;
    pPacket_X->Dc_UB = pRemoved_X->DataCount_UB;
    if (pRemoved_X->pUserData_UW != nullptr)
      std::memcpy(pPacket_X->pUdw_UW, pRemoved_X->pUserData_UW, 2u * pRemoved_X->DataCount_UB);
    else
      pPacket_X->Dc_UB = 0;
    return true;
  }

  IBlankingData &mData_X;
  CBlankingData *mpStore_X;
  ZEP_SAMPLETYPE mSample_E;
};

} // namespace SdiPlaylists_NS
