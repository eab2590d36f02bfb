#pragma once
// One buffer set of a DV stream: the video, audio and thumbnail buffers and
// the three planes, which of them a processing mode may ask for, the audio
// byte count of TX slots, the slot's audio description and the audio the
// audio library has already processed. The board answers through its DV
// contract.
//
// Thread class: used by the thread that locked it, under its stream's mutex.

#include "core/Dv/DvInfoFrameRecords.h"
#include "core/Slot/BrdSlot.h"

#include <array>
#include <cstdint>
#include <vector>

class CDvStream;
class IDvBrd;
class ITxDvBrd;

class CDvSlot : public CBrdSlot {
public:
  enum : uint32_t { DV_MAX_TX_AUDIO_BYTES = 267130 };

  CDvSlot(CDvStream *pStream, uint32_t Index_UL);
  ~CDvSlot() override;

  // The slot behind a handle whose signature is exactly the DV slot's.
  static CDvSlot *ValidateHandle(void *Handle);

  CDvStream *GetDviStream() const;
  IDvBrd *GetDvBrd() const;
  ITxDvBrd *GetTxDvBrd() const;

  uint32_t GetSlotBuffer(uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL) override;
  // 33 outside low-latency mode.
  uint32_t GetSlotSubframeIndex(uint32_t *pIndex_UL, uint32_t *pCount_UL) override;
  // DV slots carry no ancillary lines.
  uint32_t GetSlotANCLineInterval(uint32_t *, uint32_t *) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t ResetSlot(uint32_t Subframe_UL) override;
  bool ValidateBufferType(uint32_t BufferType_UL) override;
  uint32_t OnSetBufferFilling(uint32_t BufferType_UL, uint32_t *pDataType_UL, uint32_t *pFilling_UL,
                              int Last_i) override;
  uint32_t OnSetLastBufferFilling(uint32_t DataType_UL, uint32_t Filling_UL) override;

  // The buffer type's data is not muted on the stream.
  bool ValidBufferTypeAndMutedDataMask(uint32_t BufferType_UL);
  uint32_t GetSlotDvAudioType(uint32_t *pType_UL);
  uint32_t GetSlotDvAudioAESSts(_ZEP_DV_AUDIO_AES_STS *pStatus_X);
  uint32_t GetSlotDvAudioInfoFrame(_ZEP_DV_AUDIO_INFOFRAME *pInfoFrame_X);
  uint32_t GetAudioAlreadyProcessedInformation() const { return mAudioProcessed_UL; }
  // Stores the count; on a TX slot also the audio filling (count x 32 bytes).
  uint32_t SetAudioProcessedInformation(uint32_t Count_UL);

private:
  void InitializeBufferTypeCheck();
  bool IsTx();
  // Bytes the slot's buffer of a buffer type holds (0 without one).
  uint32_t AudioCapacity(uint32_t BufferType_UL);

  std::array<std::vector<uint32_t>, 6> mAllowedProcModes;
  uint32_t mAudioProcessed_UL = 0;
};
