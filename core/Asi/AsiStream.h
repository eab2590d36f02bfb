#pragma once
// The stream of one DVB-ASI stream handle, created by the ASI extension:
// one transport-stream buffer per slot; its ASI properties are settings of
// its stream type in the ASI slice. The board's ASI contract describes the
// buffer queue, mutes the input and arms a transmitter's preload.
//
// Thread class: as its base (the stream's mutex serialises start, stop and
// slot locking; the extension guards the shared slice).

#include "core/Stream/BrdStream.h"

#include <cstdint>

class CAsiBrdExt;
class IAsiBrd;

class CAsiStream : public CBrdStream {
public:
  CAsiStream(CAsiBrdExt *pExt, uint32_t StreamIndex_UL, void *pCreation);
  ~CAsiStream() override;

  // The ASI stream behind a handle, or null.
  static CAsiStream *ValidateHandle(void *Handle);
  CAsiBrdExt *GetAsiBrdExt() const;
  IAsiBrd *GetAsiBrd() const;
  uint32_t SetPIDFilter(const int32_t *pList_i);

  uint32_t SetStreamProperty(uint32_t Property_UL, uint32_t Value_UL) override;
  uint32_t GetStreamProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) override;
  // Bit 0 set: the transport stream of a receive stream is muted.
  uint32_t SetMutedDataMask(uint32_t Mask_UL, int Apply_i) override;
  uint32_t ZepBufferTypeToDataType(uint32_t StreamType_UL, uint32_t BufferType_UL) override;
  std::unique_ptr<CBrdSlot> CreateSlot(uint32_t Index_UL) override;
  uint32_t FillBufQParam(SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X,
                         SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pLinked_X) override;
  uint32_t EngagePreload(uint32_t Count_UL) override;
  uint32_t NbOfBufferType() override { return 1; }
  bool CheckBufferTypeCompatibility(uint32_t, uint32_t) override { return true; }

private:
  uint32_t SetAsiStreamProperty(uint32_t Property_UL, uint32_t Value_UL);
  uint32_t GetAsiStreamProperty(uint32_t Property_UL, uint32_t *pValue_UL);
  // The bit rate in millionths of a bit per second as a read reports it.
  uint32_t ReadBitrate(uint64_t *pBitrate_ULL);
  // The channel type that decides the local-clock property (16 when the
  // stream type has no TX channel).
  uint32_t LocalClockChannelType();
};
