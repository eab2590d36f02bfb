// The ANC playlist component: playlists to blanking data and back.

#include "core/Components/AncPlaylistComponent.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiAncParity.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Slot/AncBrdSlot.h"
#include "core/Slot/BrdSlot.h"
#include "core/Stream/BrdStream.h"

#include <algorithm>
#include <cstring>

namespace {

// Bit 15 is set here as it is in a line header, so a reader must test for this word before it
// tests for a header. Two in a row end the playlist; a single one is padding.
constexpr uint16_t END_WORD = 0xFFFF;
constexpr uint16_t FILLER_WORD = 0x1000;
constexpr uint16_t HANC_HEADER = 0xC000, VANC_HEADER = 0x8000, VBI8_HEADER = 0xA000, VBI10_HEADER = 0xB000;
constexpr uint32_t PACKET_FIXED_BYTES = 14; // flag, identifiers, count, checksum
constexpr uint32_t LINE_HEADER_BYTES = 4;

// Runs One on every playlist of the link layout, in index order, and stops at
// the first failure. The link count already holds the links each physical
// link carries. SD carries its data on the odd playlists only.
template <typename Params, typename Fn> uint32_t ForEachPlaylist(const Params &Params_X, Fn One) {
  // Checked once here because the per-playlist methods dereference both pointers without a test.
  if (!Params_X.pSlot || !Params_X.pAncSlot)
    return ZEPERR_INVALIDPOINTER;
  // A playlist count of 0 per link is taken as 1. One link then gives 2 playlists, and four links
  // with 2 per link give 16. The loop stops after index 31, the highest that
  // PlaylistIdxToSampleType accepts.
  const uint32_t Count_UL = 2 * Params_X.NbLinks_UL * std::max(1u, Params_X.PlaylistsPerLink_UL);
  for (uint32_t Index_UL = 0; Index_UL < Count_UL && Index_UL <= 31; Index_UL++) {
    if (Params_X.SampleRate_E == SDI_SAMPLE_RATE_SD && (Index_UL & 1) == 0)
      continue;
    uint32_t Result_UL = One(Index_UL);
    if (Result_UL != ZEPERR_NOERROR)
      return Result_UL;
  }
  return ZEPERR_NOERROR;
}

// Bounded view of one playlist buffer: every read and write is checked
// against the bytes it may touch.
struct PLAYLIST_VIEW {
  uint8_t *pData_UB;
  uint32_t Limit_UL;
  // Written as a subtraction because Offset_UL + Bytes_UL could wrap around in 32 bits. With a
  // limit of 100 and an offset of 96, 4 bytes fit and 6 do not.
  bool Has(uint32_t Offset_UL, uint32_t Bytes_UL) const {
    return Offset_UL <= Limit_UL && Limit_UL - Offset_UL >= Bytes_UL;
  }
  // The accessors make no check of their own: the caller must already know that the bytes are
  // there. Copying with memcpy allows any alignment, which matters because packets can start on
  // any even offset.
  uint16_t Word(uint32_t Offset_UL) const {
    uint16_t Word_UW = 0;
    std::memcpy(&Word_UW, pData_UB + Offset_UL, sizeof(Word_UW));
    return Word_UW;
  }
  void PutWord(uint32_t Offset_UL, uint16_t Word_UW) { std::memcpy(pData_UB + Offset_UL, &Word_UW, sizeof(Word_UW)); }
  void PutLong(uint32_t Offset_UL, uint32_t Value_UL) {
    std::memcpy(pData_UB + Offset_UL, &Value_UL, sizeof(Value_UL));
  }
};

// Accepts 0x3FC to 0x3FF for the last two words, so the two low bits of the flag may differ.
bool IsFlagAt(const PLAYLIST_VIEW &View_X, uint32_t Offset_UL) {
  return View_X.Has(Offset_UL, 6) && View_X.Word(Offset_UL) == 0x000 && View_X.Word(Offset_UL + 2) > 0x3FB &&
         View_X.Word(Offset_UL + 4) > 0x3FB;
}
bool IsEmptyPacketWord(uint16_t Word_UW) { return Word_UW == 0x040 || Word_UW == 0x200; }

// Moves forward even from an offset that is already on a boundary, where it returns the next one.
// The demux therefore makes progress on each filler it meets, and the mux writes at least one
// filler word.
uint32_t ToNextBoundary(uint32_t Offset_UL) {
  return (Offset_UL / CAncPlaylistComponent::FILLER_ALIGN + 1) * CAncPlaylistComponent::FILLER_ALIGN;
}

// The checksum word of a packet: 9-bit sum of the identifiers, the count
// and the user words, bit 9 the inverse of bit 8.
uint16_t Checksum(const uint16_t *pWords_UW, uint32_t Count_UL) {
  // Bit 8 of each word takes part in the sum and bit 9 does not. For 0x161, 0x101 and 0x200 the
  // sum is 0x161 + 0x101 + 0 = 0x262, cut to 0x062; bit 8 is clear, so bit 9 is set and the result
  // is 0x262.
  uint32_t Sum_UL = 0;
  for (uint32_t i = 0; i < Count_UL; i++)
    Sum_UL += pWords_UW[i] & 0x1FF;
  Sum_UL &= 0x1FF;
  return static_cast<uint16_t>(Sum_UL | ((~Sum_UL & 0x100) << 1));
}

// The slot's buffer of a data type and how many bytes may be touched in it.
uint8_t *SlotBuffer(CBrdSlot &Slot_X, uint32_t DataType_UL, uint32_t *pCapacity_UL) {
  *pCapacity_UL = 0;
  // The range test comes first so that an unmapped data type is not passed to the slot. A null
  // return goes with a capacity of 0, and the callers treat it as a playlist without a buffer.
  IDMABuffer *pBuffer_X = DataType_UL < CDmaSlot::NB_DATA_TYPES ? Slot_X.GetDMABufferByDataType(DataType_UL) : nullptr;
  if (!pBuffer_X || !pBuffer_X->GetBuffer())
    return nullptr;
  *pCapacity_UL = pBuffer_X->GetSize();
  return static_cast<uint8_t *>(pBuffer_X->GetBuffer());
}

bool IsRxModifyTx(CBrdSlot &Slot_X) {
  CBrdStream *pStream = Slot_X.GetBrdStream();
  return pStream && IsSwModifyStream(pStream->GetStreamType());
}

// A slot without a stream answers false here and in IsRxModifyTx, so on its own it does not make
// the demux copy packets.
bool IsTransmitOnly(CBrdSlot &Slot_X) {
  CBrdStream *pStream = Slot_X.GetBrdStream();
  return pStream && GetRxIdx(pStream->GetStreamType()) == -1;
}

} // namespace

// The mappings between playlist indexes, data types and buffer types come from the creator as
// callables. The methods call them without testing them, so all four must be set.
CAncPlaylistComponent::CAncPlaylistComponent(CBoard *pBoard, PLAYLIST_TO_DATA_TYPE PlaylistToDataType,
                                             IS_ANC_BUFFER_TYPE IsAncBufferType,
                                             BUFFER_TO_PLAYLIST_TYPE BufferToPlaylistType,
                                             BUFFER_TO_PLAYLIST_TYPE BufferAndSubframeToPlaylistType)
    : mpBoard(pBoard), mPlaylistToDataType(std::move(PlaylistToDataType)),
      mIsAncBufferType(std::move(IsAncBufferType)), mBufferToPlaylistType(std::move(BufferToPlaylistType)),
      mBufferAndSubframeToPlaylistType(std::move(BufferAndSubframeToPlaylistType)) {}

// Maps a link-layout index to the sample type under which the store files the data; the demux and
// the mux must use the same mapping to find each other's packets. Index 9 gives 17 for type 4 and
// 5 otherwise; index 2 gives 8 for type 2 and 2 otherwise; index 14 gives 28 for type 4 and 14
// otherwise.
int CAncPlaylistComponent::PlaylistIdxToSampleType(int Index_i, uint32_t Type_UL) {
  ZEP_OPERATION;
  static constexpr int kType4[] = {16, 17, 20, 21, 24, 25};   // indexes 8 to 13
  static constexpr int kType2Low[] = {8, 9, 2, 3, 10, 11};    // indexes 2 to 7
  static constexpr int kOther[] = {4, 5, 12, 13, 6, 7};       // indexes 8 to 13
  if (Index_i < 0 || Index_i > 31) {
    ZEP_ERROR("Invalid playlist index %d", Index_i);
    return -1;
  }
  if (Index_i <= 1)
    return Index_i;
  if (Index_i <= 7)
    return Type_UL == 2 ? kType2Low[Index_i - 2] : Index_i;
  if (Index_i <= 13)
    return Type_UL == 4 ? kType4[Index_i - 8] : kOther[Index_i - 8];
  if (Index_i <= 15)
    return Type_UL == 4 ? Index_i + 14 : Index_i;
  // From index 16 up only types 4 and 2 have a mapping: index 16 gives 32 and 16. Other types get
  // -1, which makes the demux and the mux skip the playlist without an error.
  if (Type_UL == 4)
    return Index_i + 16;
  return Type_UL == 2 ? Index_i : -1;
}

// Writes the total size, a zero word and the end marker. The caller must provide
// EMPTY_PLAYLIST_BYTES of room, as nothing is checked here; a null buffer just returns the size.
void CAncPlaylistComponent::BuildEmptyPlaylist(unsigned char *pBuffer, uint32_t *pSize_UL) {
  if (pBuffer) {
    PLAYLIST_VIEW View_X{pBuffer, EMPTY_PLAYLIST_BYTES};
    View_X.PutLong(0, EMPTY_PLAYLIST_BYTES);
    View_X.PutLong(4, 0);
    View_X.PutLong(8, 0xFFFFFFFFu);
  }
  if (pSize_UL)
    *pSize_UL = EMPTY_PLAYLIST_BYTES;
}

// The two mappings are separate callables: without subframes the index is ignored and 0 is passed
// on.
uint32_t CAncPlaylistComponent::GetPlaylistType(uint32_t BufferType_UL, uint32_t Subframe_B,
                                                uint32_t SubframeIndex_UL) {
  return Subframe_B ? mBufferAndSubframeToPlaylistType(BufferType_UL, SubframeIndex_UL)
                    : mBufferToPlaylistType(BufferType_UL, 0);
}

// ---- Receive ----------------------------------------------------------------------------

uint32_t CAncPlaylistComponent::DemuxPlaylist(const ANC_DEMUX_PLAYLIST_PARAMS_IN &Params_X) {
  ZEP_OPERATION;
  return ForEachPlaylist(Params_X, [&](uint32_t Index_UL) { return DemuxOne(Params_X, Index_UL); });
}

// Parses one playlist from the offset where the previous call stopped and files its VBI lines and
// packets in the slot's store. A line header sets the line and the HANC flag that the packets
// after it belong to. The offset and line reached are saved at the end, on failure too, so that
// the next call can resume.
uint32_t CAncPlaylistComponent::DemuxOne(const ANC_DEMUX_PLAYLIST_PARAMS_IN &Params_X, uint32_t Index_UL) {
  ZEP_HELPER;
  CBrdSlot &Slot_X = *Params_X.pSlot;
  CAncBrdSlot &Anc_X = *Params_X.pAncSlot;
  IBlankingData &Store_X = Anc_X.GetBlankingData();
  const int SampleType_i = PlaylistIdxToSampleType(static_cast<int>(Index_UL), Params_X.PlaylistType_UL);
  const uint32_t DataType_UL = mPlaylistToDataType(Index_UL, Params_X.PlaylistsPerLink_UL);
  uint32_t Capacity_UL = 0;
  uint8_t *pBuffer_UB = SlotBuffer(Slot_X, DataType_UL, &Capacity_UL);
  // What the board wrote; never more than the buffer holds.
  const uint32_t Size_UL = pBuffer_UB ? std::min(Capacity_UL, Slot_X.GetBufferInfo().pBufferSize_UL[DataType_UL]) : 0;
  // A missing buffer or an unmapped index is normal for some layouts, so it must not stop the
  // remaining playlists.
  if (!pBuffer_UB || Size_UL == 0 || SampleType_i < 0) {
    DBG_INFO("Playlist%d buffer is empty : pBufPtr_UB=%ph - BufSize_UL=%d", static_cast<int>(Index_UL),
             static_cast<void *>(pBuffer_UB), static_cast<int>(Size_UL));
    return ZEPERR_NOERROR;
  }
  const ZEP_SAMPLETYPE Sample_E = static_cast<ZEP_SAMPLETYPE>(SampleType_i);
  uint32_t Handled_UL = 0;
  uint16_t LastLine_UW = 0;
  Anc_X.GetAlreadyProcessedInformation(DataType_UL, &Handled_UL, &LastLine_UW);
  uint32_t Filled_UL = Size_UL;
  int Complete_i = 1;
  // In this mode the buffer may still be filling, so the slot tells how far it got and whether it
  // is finished. In the other modes the whole size counts as filled and complete.
  if (Params_X.LowLatencyMode_UL == ZEP_LLM_DATA_BLOCK) {
    uint32_t Result_UL = Slot_X.GetBufferFillingFromDataType(DataType_UL, &Filled_UL, &Complete_i);
    if (Result_UL != ZEPERR_NOERROR)
      return Result_UL;
    Filled_UL = std::min(Filled_UL, Size_UL);
  }
  if (Handled_UL >= Filled_UL)
    return ZEPERR_NOERROR;
  // A whole playlist ends where its header says (a header below the 8-byte
  // minimum holds nothing); the bytes after it count as handled.
  uint32_t End_UL = Filled_UL;
  // With 4096 bytes and a header of 100, parsing ends at 100. A header of 0 gives an end of 8, so
  // the loop does not run. In both cases 4096 is saved as handled, and a second call returns at
  // once.
  if (Params_X.LowLatencyMode_UL != ZEP_LLM_DATA_BLOCK && Size_UL >= 4) {
    uint32_t Header_UL = 0;
    std::memcpy(&Header_UL, pBuffer_UB, sizeof(Header_UL));
    if (Header_UL < End_UL)
      End_UL = std::max<uint32_t>(Header_UL, HEADER_BYTES);
  }
  const PLAYLIST_VIEW View_X{pBuffer_UB, End_UL};
  // Packets stay in the board buffer unless it will be rewritten or reused
  // while they live: application playlists, receive-modify-transmit, and a
  // transmit slot's own playlists (written again from the packets at push).
  const bool Copy_B = Params_X.PlaylistFromUser_B || IsRxModifyTx(Slot_X) || IsTransmitOnly(Slot_X);
  // SD carries luma and chroma in one stream, hence twice the samples: 720 give 1440 bytes in 8
  // bits. Outside SD, 1920 samples in 10 bits take two bytes each, which gives 3840.
  const uint32_t VbiSize_UL = Params_X.ActiveSamples_UL * (Params_X.SampleRate_E == SDI_SAMPLE_RATE_SD ? 2 : 1) *
                              (Params_X.Vbi10Bits_B ? 2 : 1);
  const uint32_t Subframe_UL = Slot_X.CDmaSlot::GetSlotSubframeIndex();

  uint32_t Pos_UL = std::max<uint32_t>(Handled_UL, HEADER_BYTES);
  uint32_t Result_UL = ZEPERR_NOERROR;
  bool InLine_B = false, Hanc_B = false;
  int Line_i = 0, LastRead_i = 0;
  uint32_t LastLineStart_UL = Pos_UL;
  // Only records the failure; the caller still has to leave the loop, so that Pos_UL stays on the
  // bad data.
  auto Fail = [&](const char *pWhy_c) {
    ZEP_ERROR("Invalid data at %08xh in playlist%d%s", Pos_UL, static_cast<int>(Index_UL), pWhy_c);
    Result_UL = ZEPERR_INCOHERENTBOARDSTATE;
  };
  while (Result_UL == ZEPERR_NOERROR && View_X.Has(Pos_UL, 2)) {
    const uint16_t Word_UW = View_X.Word(Pos_UL);
    if (Word_UW == END_WORD) {
      // A lone end word is the padding that MuxOne puts before a line header, so it is stepped
      // over. Only a pair ends the playlist, and moving to the end makes the bytes behind it count
      // as handled.
      if (View_X.Has(Pos_UL, 4) && View_X.Word(Pos_UL + 2) == END_WORD) {
        Pos_UL = End_UL;
        break;
      }
      Pos_UL += 2;
      InLine_B = false;
      continue;
    }
    if (Word_UW & 0x8000) {
      // The header's second word (the line's byte count) is never read: a
      // header cut after its first word still starts its line.
      Line_i = Word_UW & 0x7FF;
      if (!IsLineValidLowLatency(Line_i, Params_X.ActiveLines_UL, Params_X.TotalLines_UL,
                                 static_cast<int>(Params_X.Progressive_B), Params_X.AdaptedLowLatencyMode_UL,
                                 Subframe_UL, static_cast<int>(Params_X.PlanarPacking_B))) {
        ZEP_ERROR("Invalid line number at %08xh in playlist%d", Pos_UL, static_cast<int>(Index_UL));
        Result_UL = ZEPERR_INCOHERENTBOARDSTATE;
        break;
      }
      // HANC and VANC data of a line come under separate headers with the same number. Only the
      // first one sets the restart offset; restarting from the second would lose the HANC packets
      // that are removed below.
      if (Line_i != LastRead_i) {
        LastRead_i = Line_i;
        LastLineStart_UL = Pos_UL;
      }
      if (Word_UW & 0x2000) {
        // VbiSize_UL comes from the property. An 8-bit line read as 10-bit would be taken as twice
        // its length, and parsing would go on in the middle of other data.
        if (Params_X.Vbi10Bits_B && !(Word_UW & 0x1000)) {
          ZEP_ERROR("VBI 10-bits incoherence between property and playlist flag in playlist%d",
                    static_cast<int>(Index_UL));
          Result_UL = ZEPERR_INCOHERENTBOARDSTATE;
          break;
        }
        if (!View_X.Has(Pos_UL, VbiSize_UL + LINE_HEADER_BYTES)) {
          Fail(" (remaining buffer size too small for a new VBI line)");
          break;
        }
        unsigned char *pLine_UB = pBuffer_UB + Pos_UL + LINE_HEADER_BYTES;
        // Readers of the store take a line of the store's size: a shorter
        // playlist line is copied (and blanked) rather than read past.
        const uint32_t Room_UL = Anc_X.GetBlankingData().GetVbiLineSize();
        if (Copy_B || Room_UL > VbiSize_UL) {
          unsigned char *pCopy_UB = Store_X.VbiAllocateLine(0);
          if (!pCopy_UB) {
            ZEP_ERROR("Cannot allocate VBI line");
            Result_UL = ZEPERR_NOTENOUGHRESOURCE;
            break;
          }
          // The smaller size wins, so a playlist line longer than the store's line is cut rather
          // than written past the allocation.
          std::memcpy(pCopy_UB, pLine_UB, std::min(Room_UL, VbiSize_UL));
          if (Room_UL > VbiSize_UL)
            std::memset(pCopy_UB + VbiSize_UL, 0, Room_UL - VbiSize_UL);
          pLine_UB = pCopy_UB;
        }
        Result_UL = Store_X.VbiInsertLine(Line_i, Sample_E, pLine_UB);
        // The step uses the computed size, so 3840 sample bytes advance 3844. Packets cannot
        // follow directly: a new header has to open a line first. A failed insertion ends the loop
        // at its condition.
        Pos_UL += LINE_HEADER_BYTES + VbiSize_UL;
        InLine_B = false;
        continue;
      }
      Hanc_B = (Word_UW & 0x4000) != 0;
      InLine_B = true;
      Pos_UL += LINE_HEADER_BYTES;
      continue;
    }
    // Filler runs up to the next boundary, so the rest of the block is skipped in one jump. An
    // empty packet counts as filler only when a filler word stands right behind its two words.
    if (Word_UW == FILLER_WORD ||
        (IsEmptyPacketWord(Word_UW) && View_X.Has(Pos_UL, 6) && IsEmptyPacketWord(View_X.Word(Pos_UL + 2)) &&
         View_X.Word(Pos_UL + 4) == FILLER_WORD)) {
      Pos_UL = ToNextBoundary(Pos_UL);
      InLine_B = false;
      continue;
    }
    // The empty packet a data-block playlist carries on the last line of a
    // completed range stands right before the end marker: nothing follows
    // it to skip to.
    if (IsEmptyPacketWord(Word_UW) && View_X.Has(Pos_UL, 6) && IsEmptyPacketWord(View_X.Word(Pos_UL + 2)) &&
        View_X.Word(Pos_UL + 4) == END_WORD) {
      Pos_UL += 4;
      InLine_B = false;
      continue;
    }
    // A packet takes its line number and HANC flag from the header before it. After padding,
    // filler or a VBI line there is no such header, and the packet would be filed under an old
    // line.
    if (!InLine_B) {
      Fail(" (out of line context)");
      break;
    }
    if (!View_X.Has(Pos_UL, PACKET_FIXED_BYTES)) {
      Fail(" (remaining buffer size too small to contain an ANC packet)");
      break;
    }
    if (!IsFlagAt(View_X, Pos_UL)) {
      Fail("");
      break;
    }
    // The bits above the low eight are parity, so 0x104 means 4 user words and a packet of 14 + 8
    // = 22 bytes.
    const uint32_t Count_UL = View_X.Word(Pos_UL + 10) & 0xFF;
    const uint32_t Bytes_UL = PACKET_FIXED_BYTES + 2 * Count_UL;
    if (!View_X.Has(Pos_UL, Bytes_UL)) {
      Fail(" (remaining buffer size too small for target ANC data count)");
      break;
    }
    const uint32_t After_UL = Pos_UL + Bytes_UL;
    // Tests whether the count is believable: the packet must end at the end of the data, or be
    // followed by a word with bit 15 set (a header or an end word), a filler or another packet
    // flag.
    const bool Followed_B = !View_X.Has(After_UL, 2) || (View_X.Word(After_UL) & 0x8000) ||
                            View_X.Word(After_UL) == FILLER_WORD || IsFlagAt(View_X, After_UL);
    if (!Followed_B) {
      DBG_WARN("ANC corrupted data found. Move on and stop to next packet or next line header");
      // The suspect packet is dropped and the search moves on word by word. A word with bit 15 set
      // passes for a header only when the two words after it are zero. If nothing is found, the
      // scan reaches the end of the data and the loop stops. The line context is kept, so a packet
      // found next goes to the current line.
      uint32_t Next_UL = Pos_UL + 2;
      while (View_X.Has(Next_UL, 3)) {
        const uint16_t At_UW = View_X.Word(Next_UL);
        if (IsFlagAt(View_X, Next_UL) || ((At_UW & 0x8000) && At_UW != END_WORD && View_X.Has(Next_UL, 6) &&
                                          View_X.Word(Next_UL + 2) == 0 && View_X.Word(Next_UL + 4) == 0))
          break;
        Next_UL += 2;
      }
      Pos_UL = Next_UL;
      continue;
    }
    // A copied packet gets its user words and the checksum behind them: 4 words mean 10 bytes.
    // Without a copy the pool is asked for no words and the packet points into the board buffer,
    // so it holds good only as long as that buffer is left alone.
    ZEP_ANCPACKET *pPacket_X = nullptr;
    if (Store_X.AncAllocatePacketFromPool(static_cast<unsigned char>(Copy_B ? Count_UL : 0), &pPacket_X, 0) !=
        ZEPERR_NOERROR) {
      ZEP_ERROR("Cannot create new ANC packet structure");
      Result_UL = ZEPERR_NOTENOUGHRESOURCE;
      break;
    }
    // A copied packet without user words has no words of its own to take
    // the checksum (the pool gives it none): the checksum is made again
    // whenever the packet is written.
    if (Copy_B && Count_UL != 0)
      std::memcpy(pPacket_X->pUserData_UW, pBuffer_UB + Pos_UL + 12, 2 * Count_UL + 2);
    else if (!Copy_B)
      pPacket_X->pUserData_UW = reinterpret_cast<uint16_t *>(pBuffer_UB + Pos_UL + 12);
    // The parity bits are dropped here; MuxOne makes them again from its table when it writes the
    // packet.
    pPacket_X->DID_UB = static_cast<uint8_t>(View_X.Word(Pos_UL + 6) & 0xFF);
    pPacket_X->SDID_UB = static_cast<uint8_t>(View_X.Word(Pos_UL + 8) & 0xFF);
    pPacket_X->DataCount_UB = static_cast<uint8_t>(Count_UL);
    pPacket_X->InHANC_B = Hanc_B ? 1 : 0;
    Result_UL = Store_X.AncInsertPacket(Line_i, Sample_E, -1, pPacket_X);
    if (Result_UL != ZEPERR_NOERROR)
      break;
    DBG_INFO("New ANC packet : DID=%02xh DC=%02xh detected at %08xh", pPacket_X->DID_UB, Count_UL, Pos_UL);
    Pos_UL = After_UL;
  }
  uint16_t Last_UW = static_cast<uint16_t>(LastRead_i > 0 ? LastRead_i : LastLine_UW);
  if (!Complete_i && LastRead_i > 0) {
    // The board is still writing the last line read: take it again next time.
    Store_X.AncRemovePacket(LastRead_i, Sample_E, -1, 1, nullptr);
    Store_X.AncRemovePacket(LastRead_i, Sample_E, -1, 0, nullptr);
    Pos_UL = LastLineStart_UL;
    Result_UL = ZEPERR_NOERROR;
    Last_UW = static_cast<uint16_t>(LastRead_i - 1);
  }
  if (Result_UL == ZEPERR_NOERROR && Complete_i && Pos_UL >= End_UL)
    Pos_UL = Filled_UL;
  // A jump over filler can land beyond the filled bytes. The minimum keeps the saved offset from
  // skipping data that arrives later.
  Anc_X.SetProcessedInformation(DataType_UL, std::min(Pos_UL, Filled_UL), Last_UW);
  return Result_UL;
}

// ---- Transmit ---------------------------------------------------------------------------

uint32_t CAncPlaylistComponent::MuxPlaylist(const ANC_MUX_PLAYLIST_PARAMS_IN &Params_X) {
  ZEP_OPERATION;
  return ForEachPlaylist(Params_X, [&](uint32_t Index_UL) { return MuxOne(Params_X, Index_UL); });
}

// Writes the store's content for a range of lines into one playlist, HANC before VANC or VBI on
// each line. In data-block mode successive calls extend the same playlist: the saved offset and
// line tell where to go on, and only the call that reaches the end of the range closes it with the
// marker and the size.
uint32_t CAncPlaylistComponent::MuxOne(const ANC_MUX_PLAYLIST_PARAMS_IN &Params_X, uint32_t Index_UL) {
  ZEP_HELPER;
  CBrdSlot &Slot_X = *Params_X.pSlot;
  CAncBrdSlot &Anc_X = *Params_X.pAncSlot;
  IBlankingData &Store_X = Anc_X.GetBlankingData();
  const uint32_t DataType_UL = mPlaylistToDataType(Index_UL, Params_X.PlaylistsPerLink_UL);
  uint32_t Capacity_UL = 0;
  uint8_t *pBuffer_UB = SlotBuffer(Slot_X, DataType_UL, &Capacity_UL);
  const int SampleType_i = PlaylistIdxToSampleType(static_cast<int>(Index_UL), Params_X.PlaylistType_UL);
  if (!pBuffer_UB || SampleType_i < 0) {
    DBG_INFO("Playlist%d buffer is empty : pBufPtr_UB=%ph - BufSize_UL=%d", static_cast<int>(Index_UL),
             static_cast<void *>(pBuffer_UB), static_cast<int>(Capacity_UL));
    return ZEPERR_NOERROR;
  }
  // This minimum is what lets the header words and the end marker be written without a further
  // check.
  if (Capacity_UL < EMPTY_PLAYLIST_BYTES) {
    ZEP_ERROR("Playlist%d buffer of %u bytes cannot hold a playlist", static_cast<int>(Index_UL), Capacity_UL);
    return ZEPERR_BUFFERTOOSMALL;
  }
  const ZEP_SAMPLETYPE Sample_E = static_cast<ZEP_SAMPLETYPE>(SampleType_i);
  const bool DataBlock_B = Params_X.LowLatencyMode_UL == ZEP_LLM_DATA_BLOCK;
  const bool Sd_B = Params_X.SampleRate_E == SDI_SAMPLE_RATE_SD;
  uint32_t Low_UL = 0, High_UL = 0;
  ComputeHighAndLowBornForAnc(Params_X.ActiveLines_UL, Params_X.TotalLines_UL,
                              static_cast<int>(Params_X.Progressive_B), Params_X.AdaptedLowLatencyMode_UL,
                              Slot_X.CDmaSlot::GetSlotSubframeIndex(), static_cast<int>(Params_X.PlanarPacking_B), &Low_UL,
                              &High_UL);
  PLAYLIST_VIEW View_X{pBuffer_UB, Capacity_UL};
  uint32_t First_UL = Low_UL + 1;
  uint32_t Out_UL = HEADER_BYTES;
  View_X.PutLong(4, 0);
  uint32_t Handled_UL = 0;
  uint16_t Stored_UW = 0;
  Anc_X.GetAlreadyProcessedInformation(DataType_UL, &Handled_UL, &Stored_UW);
  if (DataBlock_B && Handled_UL != 0) {
    Out_UL = std::min(Handled_UL, Capacity_UL);
    if (Stored_UW != 0)
      First_UL = Stored_UW + 1u;
  }
  const uint32_t ToProcess_UL = Anc_X.GetLastLineToProcess(DataType_UL);
  const uint32_t Last_UL = std::min(ToProcess_UL, High_UL);
  // Nothing is left to write when the range is finished, when the requested line was already
  // reached, or when it lies before the range. The saved progress is left as it was, so a later
  // call can still continue.
  if (High_UL < First_UL || Stored_UW >= ToProcess_UL || ToProcess_UL < Low_UL + 1)
    return ZEPERR_NOERROR;

  // Every record is checked against the buffer before it is written, with
  // room kept for the end marker: a playlist that does not fit ends before
  // the record and the mux answers 31.
  uint32_t Result_UL = ZEPERR_NOERROR;
  // With 100 bytes, a 4-byte marker and an offset of 80, a 16-byte record fits exactly and an
  // 18-byte one is refused. A refusal also sets the result, which ends both line loops.
  auto Fits = [&](uint32_t Bytes_UL) {
    if (View_X.Has(Out_UL, Bytes_UL + END_MARKER_BYTES))
      return true;
    ZEP_ERROR("Playlist%d does not fit its buffer of %u bytes", static_cast<int>(Index_UL), Capacity_UL);
    Result_UL = ZEPERR_BUFFERTOOSMALL;
    return false;
  };
  // Line headers start on a multiple of 4. A first line header at 8 with a 22-byte packet ends at
  // 34, so one end word is added and the next header goes to 36. The padding is checked together
  // with the record, so it is not left alone before the end marker, where it would be misread.
  auto Align = [&](uint32_t Bytes_UL) {
    const uint32_t Pad_UL = (Out_UL & 2) ? 2 : 0;
    if (!Fits(Pad_UL + Bytes_UL))
      return false;
    if (Pad_UL) {
      View_X.PutWord(Out_UL, END_WORD);
      Out_UL += 2;
    }
    return true;
  };
  uint32_t Line_UL = First_UL;
  for (; Line_UL <= Last_UL && Result_UL == ZEPERR_NOERROR; Line_UL++) {
    const int Line_i = static_cast<int>(Line_UL);
    bool Written_B = false;
    for (int Hanc_i = 1; Hanc_i >= 0 && Result_UL == ZEPERR_NOERROR; Hanc_i--) {
      if (Hanc_i == 0) {
        unsigned char *pVbi_UB = nullptr;
        unsigned VbiSize_UL = 0;
        // A VBI line takes the place of the VANC packets of its line: the break leaves them in the
        // store, unwritten.
        if (Store_X.VbiGetLine(Line_i, Sample_E, &pVbi_UB, &VbiSize_UL) == ZEPERR_NOERROR && pVbi_UB) {
          if (!Align(LINE_HEADER_BYTES + VbiSize_UL))
            break;
          View_X.PutWord(Out_UL, static_cast<uint16_t>(Line_UL | (Params_X.Vbi10Bits_B ? VBI10_HEADER : VBI8_HEADER)));
          View_X.PutWord(Out_UL + 2, static_cast<uint16_t>(VbiSize_UL));
          std::memcpy(pBuffer_UB + Out_UL + LINE_HEADER_BYTES, pVbi_UB, VbiSize_UL);
          Out_UL += LINE_HEADER_BYTES + VbiSize_UL;
          Written_B = true;
          break;
        }
      }
      int Packets_i = 0;
      Store_X.AncGetNbPackets(Line_i, Sample_E, Hanc_i, &Packets_i);
      if (Packets_i <= 0) {
        // Gives the last line of this call a header even when it has neither packets nor VBI data.
        // The two words are 0x200 on odd playlists and 0x040 on even ones, and 0x200 then 0x040 in
        // SD. The demux recognises them by the filler or end word behind them.
        if (Hanc_i == 0 && DataBlock_B && Line_UL == Last_UL && !Written_B) {
          if (!Align(LINE_HEADER_BYTES + 4))
            break;
          const uint16_t Empty_UW = Sd_B ? 0 : ((Index_UL & 1) ? 0x200 : 0x040);
          View_X.PutWord(Out_UL, static_cast<uint16_t>(Line_UL | HANC_HEADER));
          View_X.PutWord(Out_UL + 2, 4);
          View_X.PutWord(Out_UL + 4, Sd_B ? 0x200 : Empty_UW);
          View_X.PutWord(Out_UL + 6, Sd_B ? 0x040 : Empty_UW);
          Out_UL += LINE_HEADER_BYTES + 4;
        }
        continue;
      }
      if (!Align(LINE_HEADER_BYTES))
        break;
      // The header's place is reserved now and filled in after the packets, because the byte count
      // is known only then.
      const uint32_t Header_UL = Out_UL;
      Out_UL += LINE_HEADER_BYTES;
      uint32_t LineBytes_UL = 0;
      ZEP_ANCPACKET *pPacket_X = nullptr;
      // Taking out the first packet until none is left keeps the stored order and empties the
      // line, so muxing the same line again writes only packets inserted since.
      while (Store_X.AncRemovePacket(Line_i, Sample_E, 0, Hanc_i, &pPacket_X) == ZEPERR_NOERROR && pPacket_X) {
        const uint32_t Count_UL = pPacket_X->DataCount_UB;
        if (!Fits(PACKET_FIXED_BYTES + 2 * Count_UL))
          break;
        // Room for the two identifiers, the count and 255 user words, the most that an 8-bit count
        // can announce.
        uint16_t Words_UW[3 + 255];
        Words_UW[0] = GL_pParityAndNotParityBits[pPacket_X->DID_UB];
        Words_UW[1] = GL_pParityAndNotParityBits[pPacket_X->SDID_UB];
        Words_UW[2] = GL_pParityAndNotParityBits[Count_UL];
        // A packet without user data is sent with zero words, so its length still agrees with its
        // count.
        for (uint32_t i = 0; i < Count_UL; i++)
          Words_UW[3 + i] = pPacket_X->pUserData_UW ? pPacket_X->pUserData_UW[i] : 0;
        View_X.PutWord(Out_UL, 0x000);
        View_X.PutWord(Out_UL + 2, 0x3FF);
        View_X.PutWord(Out_UL + 4, 0x3FF);
        std::memcpy(pBuffer_UB + Out_UL + 6, Words_UW, 2 * (3 + Count_UL));
        View_X.PutWord(Out_UL + 12 + 2 * Count_UL, Checksum(Words_UW, 3 + Count_UL));
        Out_UL += PACKET_FIXED_BYTES + 2 * Count_UL;
        LineBytes_UL += PACKET_FIXED_BYTES + 2 * Count_UL;
      }
      // Also reached when a packet did not fit: the header then counts just the packets written
      // before it, and the playlist stays readable.
      View_X.PutWord(Header_UL, static_cast<uint16_t>(Line_UL | (Hanc_i ? HANC_HEADER : VANC_HEADER)));
      View_X.PutWord(Header_UL + 2, static_cast<uint16_t>(LineBytes_UL));
      Written_B = true;
    }
  }
  const uint32_t Reached_UL = std::min(Line_UL - 1, Last_UL);
  if (Result_UL != ZEPERR_NOERROR || Last_UL >= High_UL) {
    // The end marker always has its room (kept by every check above).
    View_X.PutLong(Out_UL, 0xFFFFFFFFu);
    Out_UL += END_MARKER_BYTES;
    View_X.PutLong(0, Out_UL);
    Slot_X.GetBufferInfo().pBufferSize_UL[DataType_UL] = Out_UL;
  } else {
    // More lines will follow in a later call, so the playlist is filled up to a boundary instead
    // of being closed, and its size word is not written yet. If even the filler has no room, the
    // playlist is closed here and the call fails.
    const uint32_t Next_UL = ToNextBoundary(Out_UL);
    if (!Fits(Next_UL - Out_UL)) {
      View_X.PutLong(Out_UL, 0xFFFFFFFFu);
      Out_UL += END_MARKER_BYTES;
      View_X.PutLong(0, Out_UL);
      Slot_X.GetBufferInfo().pBufferSize_UL[DataType_UL] = Out_UL;
    } else {
      for (; Out_UL < Next_UL; Out_UL += 2)
        View_X.PutWord(Out_UL, FILLER_WORD);
    }
  }
  // The next data-block call reads these two values back to find its offset and its first line.
  Anc_X.SetProcessedInformation(DataType_UL, Out_UL, static_cast<uint16_t>(Reached_UL));
  return Result_UL;
}

// Sends playlists that already stand in the slot's buffers: the store is not read, and only the
// sizes are made consistent. An unusable buffer is skipped here, whereas MuxOne reports one that
// is too small.
uint32_t CAncPlaylistComponent::ForwardPlaylist(const ANC_FORWARD_PLAYLIST_PARAMS_IN &Params_X) {
  if (!Params_X.pSlot)
    return ZEPERR_INVALIDPOINTER;
  CBrdSlot &Slot_X = *Params_X.pSlot;
  const uint32_t Count_UL = 2 * Params_X.NbLinks_UL * std::max(1u, Params_X.PlaylistsPerLink_UL);
  for (uint32_t Index_UL = 0; Index_UL < Count_UL && Index_UL <= 31; Index_UL++) {
    if (Params_X.SampleRate_E == SDI_SAMPLE_RATE_SD && (Index_UL & 1) == 0)
      continue;
    const uint32_t DataType_UL = mPlaylistToDataType(Index_UL, Params_X.PlaylistsPerLink_UL);
    uint32_t Capacity_UL = 0;
    uint8_t *pBuffer_UB = SlotBuffer(Slot_X, DataType_UL, &Capacity_UL);
    if (!pBuffer_UB || Capacity_UL < EMPTY_PLAYLIST_BYTES)
      continue;
    // A reference, so the empty playlist's size and the clamped size below go straight into the
    // slot's buffer information.
    uint32_t &Size_UL = Slot_X.GetBufferInfo().pBufferSize_UL[DataType_UL];
    if (Size_UL == 0) {
      BuildEmptyPlaylist(pBuffer_UB, &Size_UL);
      continue;
    }
    Size_UL = std::min(Size_UL, Capacity_UL);
    // The size word in the buffer is rewritten so that it agrees with the clamped size given to
    // the slot.
    PLAYLIST_VIEW{pBuffer_UB, Capacity_UL}.PutLong(0, Size_UL);
  }
  return ZEPERR_NOERROR;
}

// Checks the two 32-bit words that must stand right behind a playlist: its type, then the value
// the caller expects. The slot's buffer size is updated only when both match.
uint32_t CAncPlaylistComponent::CheckAncPlaylistBuffer(const ANC_CHECK_PLAYLIST_BUFFER_PARAMS_IN &Params_X) {
  ZEP_OPERATION;
  if (!Params_X.pSlot)
    return ZEPERR_INVALIDPOINTER;
  if (!mIsAncBufferType(Params_X.BufferType_UL))
    return ZEPERR_BADARG;
  CBrdSlot &Slot_X = *Params_X.pSlot;
  uint32_t DataType_UL = 0;
  uint32_t Result_UL = Slot_X.GetBufferQueueDataType(Params_X.BufferType_UL, &DataType_UL);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  uint32_t Capacity_UL = 0;
  uint8_t *pBuffer_UB = SlotBuffer(Slot_X, DataType_UL, &Capacity_UL);
  if (!pBuffer_UB || Capacity_UL < 4)
    return ZEPERR_INVALIDPOINTER;
  const PLAYLIST_VIEW View_X{pBuffer_UB, Capacity_UL};
  uint32_t Size_UL = 0;
  std::memcpy(&Size_UL, pBuffer_UB, sizeof(Size_UL));
  // A size of 0 puts the trailer right behind the size word. A size of 64 puts it at bytes 64 to
  // 71, so the buffer must hold at least 72.
  const uint32_t Offset_UL = Size_UL == 0 ? 4 : Size_UL;
  uint32_t Trailer_UL[2] = {0, 0};
  if (!View_X.Has(Offset_UL, sizeof(Trailer_UL))) {
    ZEP_ERROR("ANC playlist size %u outside its buffer of %u bytes", Size_UL, Capacity_UL);
    return ZEPERR_BADANC;
  }
  std::memcpy(Trailer_UL, pBuffer_UB + Offset_UL, sizeof(Trailer_UL));
  if (Trailer_UL[0] != GetPlaylistType(Params_X.BufferType_UL, Params_X.Subframe_B, Params_X.SubframeIndex_UL) ||
      Trailer_UL[1] != Params_X.ExpectedValue_UL) {
    ZEP_ERROR("Bad ANC playlist trailer (%08xh %08xh)", Trailer_UL[0], Trailer_UL[1]);
    return ZEPERR_BADANC;
  }
  Slot_X.GetBufferInfo().pBufferSize_UL[DataType_UL] = Size_UL;
  return ZEPERR_NOERROR;
}
