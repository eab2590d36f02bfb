#pragma once
// A stream of an ST 2110 board and its slots. Thin: the board owns the
// buffer layout (IIp2110Brd), the extension the settings; the stream adds
// the checks, the muted essences of a receive stream, the detected values
// and the switching of one essence of one Ethernet port; the slot hands out
// the board's buffers.
//
// Thread class: used on the application's thread under the stream's mutex;
// DisableEthernetPort takes the board lock for the video essence, the
// extension's setters take it for the others.

#include "core/Ip/IpStreamPropertyManager.h"
#include "core/Slot/BrdSlot.h"
#include "core/Stream/BrdStream.h"

class CIp2110BrdExt;
class IIp2110Brd;

class CIp2110Stream : public CBrdStream {
public:
  enum : uint32_t { NB_BUFFER_TYPES = 4 };

  CIp2110Stream(CIp2110BrdExt *pExt, uint32_t StreamIndex_UL, void *pCreation);
  ~CIp2110Stream() override;

  // A stream handle of an ST 2110 stream, or null.
  static CIp2110Stream *ValidateHandle(void *Handle);
  IIp2110Brd *GetIp2110Brd() const;
  CIp2110BrdExt *GetIp2110BrdExt() const { return mpIpExt; }
  CIpStreamPropertyManager &GetIpStreamPropertyManager() { return mProperties; }

  uint32_t SetStreamProperty(uint32_t Property_UL, uint32_t Value_UL) override;
  uint32_t GetStreamProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) override;
  // Detected video standard, sampling and depth of a receive stream (37 on
  // a transmit stream, 4 for any other property).
  uint32_t GetAutoDetectedStreamProperty(uint32_t Property_UL, uint32_t *pValue_UL);
  // Switches one essence (1 video, 2 audio, 4 ancillary) of one Ethernet
  // port while the stream may run.
  uint32_t DisableEthernetPort(uint32_t Port_UL, uint32_t Essence_UL, int Value_i);

  uint32_t SetMutedDataMask(uint32_t Mask_UL, int Apply_i) override;
  uint32_t ZepBufferTypeToDataType(uint32_t StreamType_UL, uint32_t BufferType_UL) override;
  std::unique_ptr<CBrdSlot> CreateSlot(uint32_t Index_UL) override;
  uint32_t FillBufQParam(SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X,
                         SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pLinked_X) override;
  uint32_t EngagePreload(uint32_t Count_UL) override;
  uint32_t NbOfBufferType() override { return NB_BUFFER_TYPES; }
  bool CheckBufferTypeCompatibility(uint32_t, uint32_t) override { return true; }

private:
  CIp2110BrdExt *mpIpExt;
  CIpStreamPropertyManager mProperties;
};

class CIp2110Slot : public CBrdSlot {
public:
  CIp2110Slot(CIp2110Stream *pStream, uint32_t Index_UL) : CBrdSlot(pStream, Index_UL) {}

  CIp2110Stream *GetIp2110Stream() const { return dynamic_cast<CIp2110Stream *>(GetBrdStream()); }
  // The board's buffer of a buffer type (7 for a null pointer, 6 for a
  // type above 3).
  uint32_t GetSlotBuffer(uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL) override;
  bool ValidateBufferType(uint32_t BufferType_UL) override { return BufferType_UL < CIp2110Stream::NB_BUFFER_TYPES; }
  // The board's RTP timestamps of the slot; any pointer may be null.
  uint32_t GetSlotRtpTimestamp(uint32_t *pVideo_UL, uint32_t *pAudio_UL, uint32_t *pAnc_UL);
};
