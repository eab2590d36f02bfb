#pragma once
// Ancillary-data access of one slot (a member of the SDI and ST 2110 slots):
// owns the slot's blanking data, demultiplexes the slot's ANC playlists into
// it on first access (through the slot, its provider), and keeps the flags
// and the progress of demultiplexing and multiplexing for one use of the
// slot (cleared by ResetSlot).
//
// Thread class: the line and packet calls of one slot may come from several
// threads at once (a slot handle is the program's to share): each holds the
// slot's lock of lines (HoldLines) for its whole work, so the parse on first
// access, the memo of the checks the provider keeps and the store change
// under one thread at a time. A call takes it once; the holder may take it
// again (a parse may ask the slot's lines through the calls). ResetSlot runs
// under the stream's mutex, at a lock of the slot.

#include "core/Slot/AncLinesLock.h"
#include "core/Slot/BlankingData.h"

#include <array>
#include <cstdint>
#include <mutex>

// What the slot kind that holds the access object gives it.
class IAncSlotProvider {
public:
  virtual ~IAncSlotProvider() = default;
  // Validates a line and sample type; may rewrite the sample type.
  virtual uint32_t AncCheck(int Line, ZEP_SAMPLETYPE *pSampleType) = 0;
  // The stream carries ancillary data.
  virtual bool IsAncMode() = 0;
  // Parses the slot's ANC buffers into the blanking data when still needed.
  virtual uint32_t DemuxPlaylist() = 0;
  // Size and data type of the slot's buffer of a buffer type (size 0 for a
  // buffer type that is no ANC playlist).
  virtual uint32_t GetAncBufferSize(uint32_t BufferType_UL, uint32_t *pSize_UL, uint32_t *pDataType_UL) = 0;
};

// The packet calls of a slot.
class IAncSlot {
public:
  virtual ~IAncSlot() = default;
  virtual uint32_t SlotAncGetNbPackets(int Line, ZEP_SAMPLETYPE SampleType, int *pCount) = 0;
  virtual uint32_t SlotAncGetPacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, ZEP_ANCPACKET **ppPacket) = 0;
  virtual uint32_t SlotAncAllocatePacket(unsigned char DataCount, ZEP_ANCPACKET **ppPacket) = 0;
  virtual uint32_t SlotAncInsertPacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, ZEP_ANCPACKET *pPacket) = 0;
  virtual uint32_t SlotAncRemovePacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, int InHANC) = 0;
  virtual uint32_t SlotAncGetLastLineWithPackets(ZEP_SAMPLETYPE SampleType, int FirstLine, int *pLastLine) = 0;
  virtual uint32_t GetBlankingData(IBlankingData **ppBlankingData) = 0;
  virtual CBlankingData &GetBlankingData() = 0;
  virtual void GetAlreadyProcessedInformation(uint32_t DataType_UL, uint32_t *pBytes_UL, uint16_t *pLine_UW) = 0;
  virtual void SetProcessedInformation(uint32_t DataType_UL, uint32_t Bytes_UL, uint16_t Line_UW) = 0;
  virtual uint16_t GetLastLineToProcess(uint32_t DataType_UL) = 0;
};

// The playlist state the slot kinds and the ANC playlist component read.
class IAncBrdSlot {
public:
  virtual ~IAncBrdSlot() = default;
  virtual uint32_t GetSlotBuffer(uint8_t **ppBuffer, uint32_t *pSize_UL, int Keep_B, uint32_t BufferType_UL,
                                 uint32_t Value_UL, uint32_t Capacity_UL) = 0;
  virtual bool AncDemuxed() = 0;
  virtual bool IsAncPlaylistFromUser() = 0;
  virtual void SetPlaylistFromUser(bool FromUser_B) = 0;
  virtual bool BufferTypeCheckRequired(uint32_t BufferType_UL) = 0;
  virtual uint32_t CheckAndDemux(int Line, ZEP_SAMPLETYPE *pSampleType) = 0;
};

class CAncBrdSlot final : public IAncSlot, public IAncBrdSlot {
public:
  enum : uint32_t { NB_BUFFER_TYPES = 76, NB_DATA_TYPES = 56, TRAILER_BYTES = 8 };

  explicit CAncBrdSlot(IAncSlotProvider &Provider_X);
  ~CAncBrdSlot() override;

  // One use of the slot begins: flags and progress cleared; a slot with
  // nothing to demultiplex (transmit, or receive-modify-transmit before
  // the start) counts as demultiplexed. The blanking data is the kind's.
  void ResetSlot(uint32_t StreamType_UL, int Started_B);

  uint32_t SlotAncGetNbPackets(int Line, ZEP_SAMPLETYPE SampleType, int *pCount) override;
  uint32_t SlotAncGetPacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, ZEP_ANCPACKET **ppPacket) override;
  uint32_t SlotAncAllocatePacket(unsigned char DataCount, ZEP_ANCPACKET **ppPacket) override;
  uint32_t SlotAncInsertPacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, ZEP_ANCPACKET *pPacket) override;
  uint32_t SlotAncRemovePacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, int InHANC) override;
  uint32_t SlotAncGetLastLineWithPackets(ZEP_SAMPLETYPE SampleType, int FirstLine, int *pLastLine) override;
  // The store after the slot's playlists were parsed; the caller may then
  // add packets. The store is given even when parsing failed.
  uint32_t GetBlankingData(IBlankingData **ppBlankingData) override;
  CBlankingData &GetBlankingData() override { return mBlankingData_X; }
  void GetAlreadyProcessedInformation(uint32_t DataType_UL, uint32_t *pBytes_UL, uint16_t *pLine_UW) override;
  void SetProcessedInformation(uint32_t DataType_UL, uint32_t Bytes_UL, uint16_t Line_UW) override;
  uint16_t GetLastLineToProcess(uint32_t DataType_UL) override;
  void SetLastLineToProcess(uint32_t DataType_UL, uint16_t Line_UW);

  // The application takes an ANC playlist buffer: the trailer entry (type
  // or all ones, then Value_UL) is appended after the playlist's size
  // (*pSize_UL grows by 8, to 12 from 0). 31 when the buffer's capacity
  // has no room for the entry (nothing written).
  uint32_t GetSlotBuffer(uint8_t **ppBuffer, uint32_t *pSize_UL, int Keep_B, uint32_t BufferType_UL,
                         uint32_t Value_UL, uint32_t Capacity_UL) override;
  bool AncDemuxed() override { return mDemuxed_B; }
  bool IsAncPlaylistFromUser() override { return mFromUser_B; }
  void SetPlaylistFromUser(bool FromUser_B) override { mFromUser_B = FromUser_B; }
  bool BufferTypeCheckRequired(uint32_t BufferType_UL) override {
    return BufferType_UL < NB_BUFFER_TYPES && mCheck_B[BufferType_UL];
  }
  uint32_t CheckAndDemux(int Line, ZEP_SAMPLETYPE *pSampleType) override;
  void AncPacketWasInserted() { mInserted_B = true; }
  // Held by a call for all its work on the slot's lines (taken on every
  // packet call: plain stores for the thread the lock is biased to, an
  // atomic exchange each way once another thread took it).
  std::unique_lock<CAncLinesLock> HoldLines() { return std::unique_lock<CAncLinesLock>(mLinesLock); }
  bool HasAncPacketBeenInserted() const { return mInserted_B; }

private:
  // The demultiplexed flag, once every ANC buffer was parsed to its end.
  void UpdateDemuxed();
  // CheckAndDemux for a caller that holds the lock of lines.
  uint32_t CheckAndDemuxHeld(int Line, ZEP_SAMPLETYPE *pSampleType);
  // The packet calls past their usual way (a slot to parse, a null
  // pointer), for a caller that holds the lock of lines.
  uint32_t NbPacketsHeld(int Line, ZEP_SAMPLETYPE SampleType, int *pCount);
  uint32_t PacketHeld(int Line, ZEP_SAMPLETYPE SampleType, int Index, ZEP_ANCPACKET **ppPacket);

  IAncSlotProvider &mProvider_X;
  CAncLinesLock mLinesLock;
  CBlankingData mBlankingData_X;
  // The packet calls' read cursor in the store (under the lock of lines).
  CBlankingData::ANC_READ_CURSOR mReadCursor_X;
  bool mInserted_B = false;
  bool mDemuxed_B = false;
  bool mFromUser_B = false;
  std::array<bool, NB_BUFFER_TYPES> mCheck_B{};
  std::array<uint32_t, NB_DATA_TYPES> mProcessedBytes_UL{};
  std::array<uint16_t, NB_DATA_TYPES> mProcessedLine_UW{};
  std::array<uint16_t, NB_DATA_TYPES> mLastLineToProcess_UW{};
  // One of the four tables above holds a value written since the last reset.
  bool mProgressWritten_B = false;
};
