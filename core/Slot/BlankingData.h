#pragma once
// The parsed ancillary packets and VBI lines of one slot: per sample type and
// line a HANC and a VANC packet list (each with its remaining room in words)
// and one VBI line. Packets and line buffers are carved from pools of large
// chunks that are only freed all at once by Clear, so that parsing a frame
// allocates a few chunks at most.
//
// Thread class: used by one thread at a time (the one holding the slot).

#include "core/Api/ZephrinHD_Internal.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CBlankingData : public IBlankingData {
public:
  enum : uint32_t {
    NB_SAMPLE_TYPES = 48,
    NO_STANDARD = 55,
    PACKETS_PER_CHUNK = 1024,
    BYTES_PER_CHUNK = 32768,
    // Words a packet takes beyond its user words: flag, identifiers, count, checksum.
    PACKET_OVERHEAD_WORDS = 7
  };

  CBlankingData();
  ~CBlankingData() override;
  CBlankingData(const CBlankingData &) = delete;
  CBlankingData &operator=(const CBlankingData &) = delete;

  uint32_t Clear(ZEP_VIDEOSTANDARD Standard, int Double, const std::vector<ZEP_SAMPLETYPE> &SampleTypes,
                 int PoolCount) override;
  uint32_t AncAllocatePacketFromPool(unsigned char DataCount, ZEP_ANCPACKET **ppPacket, int Pool) override;
  uint32_t AncGetNbPackets(int Line, ZEP_SAMPLETYPE SampleType, int *pCount) override;
  uint32_t AncGetNbPackets(int Line, ZEP_SAMPLETYPE SampleType, int InHANC, int *pCount) override;
  uint32_t AncGetPacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, ZEP_ANCPACKET **ppPacket) override;
  uint32_t AncInsertPacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, ZEP_ANCPACKET *pPacket) override;
  uint32_t AncRemovePacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, int InHANC,
                           ZEP_ANCPACKET **ppRemoved) override;
  unsigned char *VbiAllocateLine(int Pool) override;
  uint32_t VbiGetLine(int Line, ZEP_SAMPLETYPE SampleType, unsigned char **ppData, unsigned *pSize) override;
  uint32_t VbiInsertLine(int Line, ZEP_SAMPLETYPE SampleType, unsigned char *pData) override;
  int GetTotalNumberOfLines() override { return static_cast<int>(mNbLines_UL); }

  // A packet and its words on the heap, freed by the next Clear once it was
  // inserted (the legacy stream-level allocation).
  static uint32_t AncAllocatePacketDynamically(unsigned char DataCount, ZEP_ANCPACKET **ppPacket);

  uint32_t GetVideoStandard() const { return mStandard_UL; }
  // Room of a VBI line in bytes (doubled for 10-bit samples).
  uint32_t GetVbiLineSize() const { return mLineSize_UL; }

private:
  struct LINE_SECTION {
    uint32_t Capacity_UL;
    uint32_t Count_UL;
    ZEP_ANCPACKET *pFirst_X;
    ZEP_ANCPACKET *pLast_X;
  };
  struct LINE_RECORD {
    LINE_SECTION Hanc_X;
    LINE_SECTION Vanc_X;
    unsigned char *pVbi_UB;
    uint32_t VbiSize_UL;
  };
  struct PACKET_CHUNK {
    std::unique_ptr<ZEP_ANCPACKET[]> pPackets_X;
    uint32_t Used_UL;
  };
  struct BYTE_CHUNK {
    std::unique_ptr<unsigned char[]> pBytes_UB;
    uint32_t Size_UL;
    uint32_t Used_UL;
  };
  struct POOL {
    // Newest chunk last: allocation always comes from it.
    std::vector<PACKET_CHUNK> Packets;
    std::vector<BYTE_CHUNK> Bytes;
  };

  LINE_RECORD *GetLine(int Line, ZEP_SAMPLETYPE SampleType);
  ZEP_ANCPACKET *TakePacket(POOL &Pool_X);
  unsigned char *TakeBytes(POOL &Pool_X, uint32_t Size_UL);
  void FreePools();

  std::array<std::vector<LINE_RECORD>, NB_SAMPLE_TYPES> mLines;
  std::vector<POOL> mPools;
  // Packets allocated dynamically and inserted: freed at the next Clear.
  std::vector<ZEP_ANCPACKET *> mOwnedPackets;
  uint32_t mNbLines_UL = 0;
  uint32_t mStandard_UL = NO_STANDARD;
  uint32_t mLineSize_UL = 0;
  uint32_t mHancCapacity_UL = 0;
  std::vector<LINE_RECORD> mTemplate;
};
