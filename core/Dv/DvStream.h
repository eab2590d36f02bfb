#pragma once
// The stream of one HDMI, DisplayPort or DVI stream handle, created by the
// DV extension. Six buffer types (video, audio, thumbnail, three planes) in
// DV slots; the board's DV contract describes the kernel buffer queue and
// programs the muted data types of RX channels and the TX preload. Keeps no
// DV state of its own: settings go to the DV extension's shared slice.
//
// Thread class: as its base (the stream's mutex serialises start, stop and
// slot locking; the extension guards the shared slice).

#include "core/Dv/DvInfoFrameRecords.h"
#include "core/Stream/BrdStream.h"

#include <cstdint>

class CDvBrdExt;
class IDvBrd;

class CDvStream : public CBrdStream {
public:
  CDvStream(CDvBrdExt *pExt, uint32_t StreamIndex_UL, void *pCreation);
  ~CDvStream() override;

  // The DV stream behind a handle, or null.
  static CDvStream *ValidateHandle(void *Handle);

  CDvBrdExt *GetDvBrdExt() const;
  IDvBrd *GetDvBrd() const;
  // A stream whose type has a TX channel (the platform's offset included).
  bool IsTx();

  uint32_t SetStreamProperty(uint32_t Property_UL, uint32_t Value_UL) override;
  uint32_t GetStreamProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) override;
  // Data-type bits set in the mask are muted; RX streams only.
  uint32_t SetMutedDataMask(uint32_t Mask_UL, int Apply_i) override;
  uint32_t ZepBufferTypeToDataType(uint32_t StreamType_UL, uint32_t BufferType_UL) override;
  std::unique_ptr<CBrdSlot> CreateSlot(uint32_t Index_UL) override;
  uint32_t FillBufQParam(SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X,
                         SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pLinked_X) override;
  uint32_t EngagePreload(uint32_t Count_UL) override;
  uint32_t NbOfBufferType() override { return NB_DV_BUFFER_TYPES; }
  bool CheckBufferTypeCompatibility(uint32_t, uint32_t) override { return true; }

  uint32_t PresetTimingStreamProperties(uint32_t Standard_UL, uint32_t Width_UL, uint32_t Height_UL,
                                        uint32_t RefreshRate_UL, uint32_t Interlaced_UL);
  uint32_t PresetHDMIStreamProperties(uint32_t Standard_UL);
  // Loads an E-EDID into the stream's receiver (a TX stream is refused).
  uint32_t LoadEEDID(const uint8_t *pEEDID_UB, uint32_t Size_UL);
  // Infoframes: setters for TX streams (21 otherwise); getters read the
  // input's infoframe on an RX stream and the stored one on a TX stream.
  // A null record gives 6.
  uint32_t SetStreamHdmiHdrInfo(const _ZEP_DV_HDMI_HDR_INFOFRAME *pInfoFrame_X);
  uint32_t SetStreamHdmiAviInfo(const _ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame_X);
  uint32_t SetStreamHdmiVsInfo(const _ZEP_DV_HDMI_VS_INFOFRAME *pInfoFrame_X);
  uint32_t GetStreamHdmiHdrInfo(_ZEP_DV_HDMI_HDR_INFOFRAME *pInfoFrame_X);
  uint32_t GetStreamHdmiAviInfo(_ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame_X);
  uint32_t GetStreamHdmiVsInfo(_ZEP_DV_HDMI_VS_INFOFRAME *pInfoFrame_X);
  // Either record may be null; the first refusal of the two settings.
  uint32_t SetAudioInfo(const _ZEP_DV_AUDIO_INFOFRAME *pInfoFrame_X, const _ZEP_DV_AUDIO_AES_STS *pStatus_X);

  enum : uint32_t { NB_DV_BUFFER_TYPES = 6 };

private:
  uint32_t SetDvStreamProperty(uint32_t Property_UL, uint32_t Value_UL);
};
