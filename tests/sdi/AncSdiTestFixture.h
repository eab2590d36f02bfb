#pragma once
// Fixture of the ANC tests: the SDI fixture with board 0 opened through the
// SDI platform that has ANC playlists; a writer of playlists as a board lays
// them out, and an independent check of every packet's parity and checksum.

#include "sdi/AncSdiTestBoard.h"
#include "sdi/SdiTestFixture.h"

#include <cstring>
#include <vector>

enum ANC_SECTION { VANC = 0, HANC = 1 };

// The 10-bit word of a data byte: bit 8 set when the byte has an odd number
// of ones, bit 9 its inverse.
inline uint16_t AncWord(uint8_t Byte) {
  uint16_t Parity = __builtin_popcount(Byte) & 1;
  return static_cast<uint16_t>(Byte | Parity << 8 | (Parity ^ 1) << 9);
}
inline uint16_t AncChecksum(const uint16_t *pWords, size_t Count) {
  uint32_t Sum = 0;
  for (size_t i = 0; i < Count; i++)
    Sum += pWords[i] & 0x1FF;
  Sum &= 0x1FF;
  return static_cast<uint16_t>(Sum | (((Sum >> 8) & 1) ^ 1) << 9);
}

// Lays out a playlist the way the boards do: line headers at even word
// positions, packets with their flag and checksum, raw VBI lines.
class CPlaylistBuilder {
public:
  CPlaylistBuilder() : mWords(4, 0) {}
  CPlaylistBuilder &Line(uint16_t Line, ANC_SECTION Section) {
    Align();
    mHeader = mWords.size();
    mWords.push_back(static_cast<uint16_t>(Line | (Section == HANC ? 0xC000 : 0x8000)));
    mWords.push_back(0);
    return *this;
  }
  CPlaylistBuilder &Packet(uint8_t Did, uint8_t Sdid, const std::vector<uint16_t> &User) {
    const size_t Start = mWords.size();
    mWords.insert(mWords.end(), {0x000, 0x3FF, 0x3FF, AncWord(Did), AncWord(Sdid),
                                 AncWord(static_cast<uint8_t>(User.size()))});
    mWords.insert(mWords.end(), User.begin(), User.end());
    mWords.push_back(AncChecksum(&mWords[Start + 3], 3 + User.size()));
    if (mHeader)
      mWords[mHeader + 1] = static_cast<uint16_t>(mWords[mHeader + 1] + 2 * (mWords.size() - Start));
    return *this;
  }
  CPlaylistBuilder &Vbi(uint16_t Line, const std::vector<uint8_t> &Bytes) {
    Align();
    mHeader = 0;
    mWords.push_back(static_cast<uint16_t>(Line | 0xA000));
    mWords.push_back(static_cast<uint16_t>(Bytes.size()));
    for (size_t i = 0; i + 1 < Bytes.size(); i += 2)
      mWords.push_back(static_cast<uint16_t>(Bytes[i] | Bytes[i + 1] << 8));
    return *this;
  }
  CPlaylistBuilder &Words(const std::vector<uint16_t> &Words) {
    mWords.insert(mWords.end(), Words.begin(), Words.end());
    return *this;
  }
  CPlaylistBuilder &Filler() {
    do
      mWords.push_back(0x1000);
    while ((mWords.size() * 2) % 64 != 0);
    return *this;
  }
  // The playlist with its end marker and size.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint16_t> Words = mWords;
    Words.push_back(0xFFFF);
    Words.push_back(0xFFFF);
    std::vector<uint8_t> Out(Words.size() * 2);
    std::memcpy(Out.data(), Words.data(), Out.size());
    const uint32_t Size = static_cast<uint32_t>(Out.size());
    std::memcpy(Out.data(), &Size, 4);
    return Out;
  }

private:
  void Align() {
    if (mWords.size() % 2)
      mWords.push_back(0xFFFF);
  }
  std::vector<uint16_t> mWords;
  size_t mHeader = 0;
};

// Walks a playlist and checks every packet's flag, parity and checksum:
// the number of packets.
inline uint32_t CheckPackets(const uint8_t *pBytes, uint32_t Size) {
  std::vector<uint16_t> W(Size / 2);
  std::memcpy(W.data(), pBytes, W.size() * 2);
  uint32_t Packets = 0;
  size_t i = 4;
  while (i < W.size()) {
    if (W[i] == 0xFFFF) {
      i += 1;
    } else if (W[i] & 0x8000) {
      i += (W[i] & 0x2000) ? 2 + W[i + 1] / 2 : 2;
    } else if (W[i] == 0x1000 || W[i] == 0x040 || W[i] == 0x200) { // filler, empty packet
      i += 1;
    } else {
      EXPECT_TRUE(W[i] == 0 && W[i + 1] == 0x3FF && W[i + 2] == 0x3FF) << "word " << i;
      if (i + 6 > W.size())
        break;
      for (int k = 3; k < 6; k++)
        EXPECT_EQ(AncWord(static_cast<uint8_t>(W[i + k])), W[i + k]) << "parity of word " << i + k;
      const size_t Count = W[i + 5] & 0xFF;
      if (i + 7 + Count > W.size())
        break;
      EXPECT_EQ(AncChecksum(&W[i + 3], 3 + Count), W[i + 6 + Count]) << "checksum of the packet at " << i;
      Packets++;
      i += 7 + Count;
    }
  }
  return Packets;
}

class AncSdiTest : public SdiTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SdiTest::SetUp());
    mpSdi.reset();
    auto pAnc = std::make_unique<CAncSdiTestBoard>();
    mpAnc = pAnc.get();
    mpSdi = std::move(pAnc);
    ASSERT_EQ(ZEPERR_NOERROR, mpSdi->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
  }
  CAncSdiTestBoard *mpAnc = nullptr;
};
