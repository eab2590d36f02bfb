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
#include "core/Api/HandleTag.h"
#include "core/Slot/AncBrdSlot.h"
#include "core/Slot/BrdSlot.h"
#include "Repository/Ip/Ip2110.h"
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
  // A transmit slot carrying ancillary data has its playlists rebuilt from
  // the edited packets, or forwarded as they are, before the base pushes it;
  // one whose playlists cannot be prepared (an application's playlist the
  // check refuses) goes out without its ancillary data, and the push
  // reports the error.
  uint32_t OnPush(CBrdSlot *pSlot) override;

private:
  uint32_t SetSpsEnabled(uint32_t Value_UL);

  CIp2110BrdExt *mpIpExt;
  CIpStreamPropertyManager mProperties;
};

// One buffer set of an ST 2110 stream. Its ancillary part parses the
// board's ANC playlists on first access and, on a transmit stream, has them
// rebuilt from the packets when the slot is pushed (Ip2110Slot.cpp).
class IIpBrd;

class CIp2110Slot : public CBrdSlot, public IAncSlotProvider {
public:
  CIp2110Slot(CIp2110Stream *pStream, uint32_t Index_UL);
  ~CIp2110Slot() override;

  // The handle when it names an ST 2110 slot, else null.
  static CIp2110Slot *ValidateHandle(void *Handle) {
    return Trelvane::Api::ValidateTaggedHandle<CIp2110Slot>(Handle, Trelvane::Api::IP2110_SLOT_HANDLE);
  }
  CIp2110Stream *GetIp2110Stream() const { return dynamic_cast<CIp2110Stream *>(GetBrdStream()); }
  CAncBrdSlot &GetAncBrdSlot() { return mAnc_X; }

  // The board's buffer of a buffer type (7 for a null pointer, 6 for a
  // type above 3). On a transmit stream the audio buffer's size is the
  // caller's wanted size, at most one frame of samples plus the on-board
  // depth (6 above it).
  uint32_t GetSlotBuffer(uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL) override;
  // 33 unless the stream type runs in a low-latency mode.
  uint32_t GetSlotSubframeIndex(uint32_t *pIndex_UL, uint32_t *pCount_UL) override;
  uint32_t GetSlotANCLineInterval(uint32_t *pFirst_UL, uint32_t *pLast_UL) override;
  uint32_t ResetSlot(uint32_t Subframe_UL) override;
  bool ValidateBufferType(uint32_t BufferType_UL) override { return BufferType_UL < CIp2110Stream::NB_BUFFER_TYPES; }
  // The board's RTP timestamps of the slot; any pointer may be null.
  virtual uint32_t GetSlotRtpTimestamp(uint32_t *pVideo_UL, uint32_t *pAudio_UL, uint32_t *pAnc_UL);

  uint32_t AncCheck(int Line, ZEP_SAMPLETYPE *pSampleType) override;
  bool IsAncMode() override;
  uint32_t DemuxPlaylist() override;
  uint32_t GetAncBufferSize(uint32_t BufferType_UL, uint32_t *pSize_UL, uint32_t *pDataType_UL) override;
  // Checks the trailer of every playlist buffer the application took.
  uint32_t AncPlaylistBufferCheck();

  // The stream's board as an IP board, or null.
  IIpBrd *GetIpBrd() const;

protected:
  void RunWithLinesHeld(void (*pRun)(void *), void *pWork) override {
    const auto Held = mAnc_X.HoldLines();
    pRun(pWork);
  }

private:
  IIp2110Brd *GetIp2110Brd() const;
  // The IP characteristics row of the stream type's standard, or null.
  const IP_2110_20_VIDEOSTD_CHARACTERISTICS *GetStdRow() const;

  CAncBrdSlot mAnc_X;
};
