// The ancillary content a QuarlA captures with each frame (or field): the
// ANC playlists of the board's receive buffers (SimAncInput.h), and the
// playlists its transmitters play.

#include "sim/models/QuarlA/SimQuarlA.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace SimQuarlA_NS {

// Receive playlists in the first family's layout: line records from byte
// 8, no end marker, the captured size the extent.
bool CaptureFrame(const SimModels_NS::SimCaptureContext &Ctx_X, uint32_t DataType_UL, uint8_t *pData_UB,
                  uint32_t Bytes_UL, uint32_t *pCaptured_UL) {
  if (DataType_UL > 23 || DataType_UL % 3 == 0)
    return false;
  return SimAncInput_NS::CapturePlaylist(Ctx_X, DataType_UL, pData_UB, Bytes_UL, pCaptured_UL, false);
}

namespace {

// What the board inserted into one line of a link's ANC stream: the words
// of its HANC packets (DID to checksum, as played), of its VANC packets,
// and a VBI line (its header word and samples), in the order played.
struct LINE_CONTENT {
  std::vector<uint16_t> Hanc_UW, Vanc_UW, Vbi_UW;
  uint16_t VbiHeader_UW = 0;
};

// The packets of one line record (Bytes_UL bytes of 16-bit words from
// pWords_UW): each the data flag 0x000, 0x3FF, 0x3FF, then DID, SDID, data
// count, the user words and the checksum (seven words and the count). The
// board stops at the first word that does not start a packet, and at a
// packet that does not fit in the record.
void InsertPackets(const uint16_t *pWords_UW, uint32_t Words_UL, std::vector<uint16_t> *pLink_UW) {
  for (uint32_t i = 0; i + 7 <= Words_UL;) {
    if (pWords_UW[i] != 0 || pWords_UW[i + 1] < 0x3FC || pWords_UW[i + 2] < 0x3FC)
      return;
    const uint32_t Count_UL = 7 + (pWords_UW[i + 5] & 0xFF);
    if (i + Count_UL > Words_UL)
      return;
    pLink_UW->insert(pLink_UW->end(), pWords_UW + i, pWords_UW + i + Count_UL);
    i += Count_UL;
  }
}

// Writes the playlist a receiver captures from the link: from offset 8,
// line by line, its HANC record, then its VBI line or its VANC record,
// each record on a 4-byte boundary (a 0xFFFF word before one that would
// start 2 bytes off), its header the line with its flags and the bytes
// that follow; the total size in the first word, 0 in the second. Records
// that no longer fit the buffer are left out whole.
uint32_t WriteCapture(const std::map<uint32_t, LINE_CONTENT> &Lines_X, uint8_t *pOut_UB, uint32_t Bytes_UL) {
  uint32_t Size_UL = 8;
  auto Record = [&](uint16_t Header_UW, const std::vector<uint16_t> &Words_UW) {
    if (Words_UW.empty())
      return;
    const uint32_t Pad_UL = Size_UL % 4 != 0 ? 2 : 0;
    const uint32_t Need_UL = Pad_UL + 4 + 2 * static_cast<uint32_t>(Words_UW.size());
    if (Size_UL + Need_UL > Bytes_UL)
      return;
    std::vector<uint16_t> Out_UW;
    if (Pad_UL != 0)
      Out_UW.push_back(0xFFFF);
    Out_UW.push_back(Header_UW);
    Out_UW.push_back(static_cast<uint16_t>(2 * Words_UW.size()));
    Out_UW.insert(Out_UW.end(), Words_UW.begin(), Words_UW.end());
    std::memcpy(pOut_UB + Size_UL, Out_UW.data(), 2 * Out_UW.size());
    Size_UL += Need_UL;
  };
  for (const auto &Entry : Lines_X) {
    const uint16_t Line_UW = static_cast<uint16_t>(Entry.first & 0x7FF);
    Record(static_cast<uint16_t>(0xC000 | Line_UW), Entry.second.Hanc_UW);
    if (!Entry.second.Vbi_UW.empty())
      Record(Entry.second.VbiHeader_UW, Entry.second.Vbi_UW);
    Record(static_cast<uint16_t>(0x8000 | Line_UW), Entry.second.Vanc_UW);
  }
  const uint32_t pHeader_UL[2] = {Size_UL, 0};
  std::memcpy(pOut_UB, pHeader_UL, 8);
  std::memset(pOut_UB + Size_UL, 0, Bytes_UL - Size_UL);
  return Size_UL;
}

} // namespace

// The board plays the ANC playlists the driver moved into its memory: a
// playlist's first word names its total size, which the library writes
// there and as the data type's transfer size. The board reads a playlist
// that arrived whole (its size at least the 8-byte header, within what was
// moved) as the first family's playlist layout gives it: from byte 8, line
// records (a header of the line, its HANC, VBI and 10-bit flags, and the
// bytes that follow, then those bytes), 0xFFFF words between them, up to
// the end marker or the size. It inserts each packet of an ANC record into
// the line's HANC or VANC space as its words were written (the checksum
// and parity bits are the playlist's), and a VBI record's samples into the
// line. A receiver looped back extracts what was inserted into a playlist
// of its own. Of a playlist that did not arrive whole nothing is inserted,
// and the receiver captures a playlist with no line.
bool PlayFrame(uint32_t DataType_UL, const uint8_t *pPlayed_UB, uint32_t Played_UL, uint8_t *pOut_UB, uint32_t Bytes_UL,
               uint32_t *pCaptured_UL) {
  constexpr uint32_t HEADER_BYTES = 8;
  if (DataType_UL > 23 || DataType_UL % 3 == 0 || Bytes_UL < HEADER_BYTES)
    return false;
  uint32_t Size_UL = 0;
  if (Played_UL >= 4)
    std::memcpy(&Size_UL, pPlayed_UB, 4);
  std::map<uint32_t, LINE_CONTENT> Lines_X;
  if (Size_UL >= HEADER_BYTES && Size_UL <= Played_UL) {
    std::vector<uint16_t> Words_UW(Size_UL / 2);
    std::memcpy(Words_UW.data(), pPlayed_UB, 2 * Words_UW.size());
    for (uint32_t i = HEADER_BYTES / 2; i < Words_UW.size();) {
      const uint16_t Header_UW = Words_UW[i];
      if (Header_UW == 0xFFFF) {
        // A pad before a record, or the end marker.
        if (i + 1 < Words_UW.size() && Words_UW[i + 1] == 0xFFFF)
          break;
        ++i;
        continue;
      }
      if ((Header_UW & 0x8000) == 0 || i + 2 > Words_UW.size())
        break; // not a record: the board stops reading
      const uint32_t Words_UL =
          std::min<uint32_t>(Words_UW[i + 1] / 2, static_cast<uint32_t>(Words_UW.size()) - (i + 2));
      const uint16_t *pData_UW = Words_UW.data() + i + 2;
      LINE_CONTENT &Line_X = Lines_X[Header_UW & 0x7FF];
      if (Header_UW & 0x2000) {
        Line_X.VbiHeader_UW = Header_UW;
        Line_X.Vbi_UW.assign(pData_UW, pData_UW + Words_UL);
      } else {
        InsertPackets(pData_UW, Words_UL, (Header_UW & 0x4000) ? &Line_X.Hanc_UW : &Line_X.Vanc_UW);
      }
      i += 2 + Words_UL;
    }
  }
  *pCaptured_UL = WriteCapture(Lines_X, pOut_UB, Bytes_UL);
  return true;
}

} // namespace SimQuarlA_NS
