// ANC playlists of the QuarlF, QuarlG and BrennB boards (see the header).
// The playlist format: a u32 total size and a u32 0, then 16-bit words:
// line headers at even word indexes (bit 15 set; bits 0 to 10 the line, bit
// 14 HANC, bit 13 a VBI line, bit 12 its 10-bit samples; the second word
// the byte count of what follows for the line), ancillary packets (0x000,
// 0x3FF, 0x3FF, DID, SDID, data count, the user words, the checksum), the
// VBI samples of a VBI line, a single 0xFFFF as padding, 0x1000 filler up
// to the next 64-byte boundary, and the end marker 0xFFFF 0xFFFF.

#include "sim/models/SimComponentPlaylist.h"

#include "sim/models/SimAncInput.h"

#include <cstring>
#include <vector>

namespace SimComponentPlaylist_NS {

namespace {

constexpr uint32_t HEADER_BYTES = 8;
constexpr uint16_t END_WORD = 0xFFFF;
constexpr uint16_t FILLER_WORD = 0x1000;
constexpr uint16_t LINE_FLAG = 0x8000, VBI_FLAG = 0x2000; // bit 14 (HANC) rides in the kept header word

// One line section the board inserted: its header word and the words (ANC:
// every packet from its flag to its checksum, 10 bits each) or bytes (VBI)
// that follow it.
struct SECTION {
  uint16_t Header_UW;
  std::vector<uint16_t> Words;
  std::vector<uint8_t> VbiBytes;
};

uint16_t WordAt(const uint8_t *pData_UB, uint32_t Offset_UL) {
  uint16_t Word_UW = 0;
  std::memcpy(&Word_UW, pData_UB + Offset_UL, 2);
  return Word_UW;
}

// The sections a board reads of a playlist: it stops at the end marker, at
// the end of the playlist, or at the first word that is none of the
// entries (what came before is inserted).
std::vector<SECTION> ReadSections(const uint8_t *pData_UB, uint32_t Size_UL) {
  std::vector<SECTION> Sections;
  bool InLine_B = false, Vbi_B = false;
  uint32_t Pos_UL = HEADER_BYTES;
  while (Pos_UL + 2 <= Size_UL) {
    const uint16_t Word_UW = WordAt(pData_UB, Pos_UL);
    if (Word_UW == END_WORD) {
      if (Pos_UL + 4 <= Size_UL && WordAt(pData_UB, Pos_UL + 2) == END_WORD)
        break; // end marker
      Pos_UL += 2; // padding
      InLine_B = false;
      continue;
    }
    if (Word_UW == FILLER_WORD) {
      Pos_UL = (Pos_UL / 64 + 1) * 64;
      InLine_B = false;
      continue;
    }
    if (Word_UW & LINE_FLAG) {
      if (Pos_UL % 4 != 0 || Pos_UL + 4 > Size_UL)
        break;
      SECTION Section_X{Word_UW, {}, {}};
      Vbi_B = (Word_UW & VBI_FLAG) != 0;
      if (Vbi_B) {
        // The line's samples: the byte count of its header.
        const uint32_t Bytes_UL = WordAt(pData_UB, Pos_UL + 2);
        if (Pos_UL + 4 + Bytes_UL > Size_UL)
          break;
        Section_X.VbiBytes.assign(pData_UB + Pos_UL + 4, pData_UB + Pos_UL + 4 + Bytes_UL);
        Sections.push_back(std::move(Section_X));
        Pos_UL += 4 + Bytes_UL;
        InLine_B = false;
        continue;
      }
      Sections.push_back(std::move(Section_X));
      Pos_UL += 4;
      InLine_B = true;
      continue;
    }
    if (!InLine_B)
      break;
    // The empty packet of a low-latency playlist: black samples, no data.
    if (Word_UW == 0x040 || Word_UW == 0x200) {
      Pos_UL += 2;
      continue;
    }
    // An ancillary packet: its flag, DID, SDID, data count, user words and
    // checksum, each a 10-bit word of the link.
    if (Word_UW != 0x000 || Pos_UL + 14 > Size_UL || (WordAt(pData_UB, Pos_UL + 2) & 0x3FF) != 0x3FF ||
        (WordAt(pData_UB, Pos_UL + 4) & 0x3FF) != 0x3FF)
      break;
    const uint32_t Count_UL = WordAt(pData_UB, Pos_UL + 10) & 0xFF;
    const uint32_t Words_UL = 7 + Count_UL;
    if (Pos_UL + 2 * Words_UL > Size_UL)
      break;
    for (uint32_t k = 0; k < Words_UL; ++k)
      Sections.back().Words.push_back(static_cast<uint16_t>(WordAt(pData_UB, Pos_UL + 2 * k) & 0x3FF));
    Pos_UL += 2 * Words_UL;
  }
  return Sections;
}

} // namespace

bool IsAncDataType(uint32_t DataType_UL, bool ExtraSets_B) {
  if (DataType_UL >= 1 && DataType_UL <= 23)
    return DataType_UL % 3 != 0;
  return ExtraSets_B && DataType_UL >= 28 && DataType_UL <= 43;
}

void Play(const uint8_t *pPlayed_UB, uint32_t Played_UL, uint8_t *pOut_UB, uint32_t Bytes_UL, uint32_t *pCaptured_UL) {
  *pCaptured_UL = 0;
  if (Bytes_UL < HEADER_BYTES + 4)
    return;
  uint32_t Size_UL = 0;
  if (Played_UL >= 4)
    std::memcpy(&Size_UL, pPlayed_UB, 4);
  std::vector<SECTION> Sections;
  if (Size_UL >= HEADER_BYTES && Size_UL <= Played_UL)
    Sections = ReadSections(pPlayed_UB, Size_UL);
  // The receiver's playlist: every section on an even word, the end marker.
  std::memset(pOut_UB, 0, Bytes_UL);
  uint32_t Out_UL = HEADER_BYTES;
  auto Put = [&](uint16_t Word_UW) {
    std::memcpy(pOut_UB + Out_UL, &Word_UW, 2);
    Out_UL += 2;
  };
  for (const SECTION &Section_X : Sections) {
    const uint32_t Body_UL =
        static_cast<uint32_t>(Section_X.VbiBytes.size() + 2 * Section_X.Words.size());
    if (Out_UL + 2 + 4 + Body_UL + 4 > Bytes_UL || Body_UL > 0xFFFF)
      break;
    if (Out_UL % 4 != 0)
      Put(END_WORD);
    Put(Section_X.Header_UW);
    Put(static_cast<uint16_t>(Body_UL));
    for (uint16_t Word_UW : Section_X.Words)
      Put(Word_UW);
    if (!Section_X.VbiBytes.empty()) {
      std::memcpy(pOut_UB + Out_UL, Section_X.VbiBytes.data(), Section_X.VbiBytes.size());
      Out_UL += static_cast<uint32_t>(Section_X.VbiBytes.size());
    }
  }
  Put(END_WORD);
  Put(END_WORD);
  std::memcpy(pOut_UB, &Out_UL, 4);
  *pCaptured_UL = Out_UL;
}

// Bytes that do not start as a playlist (a size word from the header to
// the bytes moved) are no playlist: the board moves them as they are.
bool IsPlaylist(const uint8_t *pPlayed_UB, uint32_t Played_UL) {
  uint32_t Size_UL = 0;
  if (Played_UL >= 4)
    std::memcpy(&Size_UL, pPlayed_UB, 4);
  return Size_UL >= HEADER_BYTES && Size_UL <= Played_UL;
}

bool PlayFourSetFrame(uint32_t DataType_UL, const uint8_t *pPlayed_UB, uint32_t Played_UL, uint8_t *pOut_UB,
                      uint32_t Bytes_UL, uint32_t *pCaptured_UL) {
  if (!IsAncDataType(DataType_UL, true) || !IsPlaylist(pPlayed_UB, Played_UL))
    return false;
  Play(pPlayed_UB, Played_UL, pOut_UB, Bytes_UL, pCaptured_UL);
  return true;
}

bool PlayTwoSetFrame(uint32_t DataType_UL, const uint8_t *pPlayed_UB, uint32_t Played_UL, uint8_t *pOut_UB,
                     uint32_t Bytes_UL, uint32_t *pCaptured_UL) {
  if (!IsAncDataType(DataType_UL, false) || !IsPlaylist(pPlayed_UB, Played_UL))
    return false;
  Play(pPlayed_UB, Played_UL, pOut_UB, Bytes_UL, pCaptured_UL);
  return true;
}

bool CaptureFourSetFrame(const SimModels_NS::SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB,
                         uint32_t Bytes_UL, uint32_t *pCaptured_UL) {
  return IsAncDataType(DataType_UL, true) &&
         SimAncInput_NS::CapturePlaylist(Context_X, DataType_UL, pData_UB, Bytes_UL, pCaptured_UL, true);
}

bool CaptureTwoSetFrame(const SimModels_NS::SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB,
                        uint32_t Bytes_UL, uint32_t *pCaptured_UL) {
  return IsAncDataType(DataType_UL, false) &&
         SimAncInput_NS::CapturePlaylist(Context_X, DataType_UL, pData_UB, Bytes_UL, pCaptured_UL, true);
}

} // namespace SimComponentPlaylist_NS
