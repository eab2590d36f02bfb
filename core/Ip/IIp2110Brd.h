#pragma once
// The ST 2110 board contract: what the ST 2110 board implements beside
// IIpBrd so that the ST 2110 extension, streams and slots reach it (buffer
// queues, essence flows, start and stop, slot buffers, playlists, receive
// status), and the records that cross it. Every value of the records is in
// the public numbering; the board converts with the ZEP2IP_ converters.
//
// Slot layout the board describes in IP_2110_FillBufQParam: one buffer per
// data type, the data type being the _ZEP_ST2110_BUFFERTYPE value; video
// (mask bit 1) when the mode carries video, GetVideoSize of the whole
// frame; audio (bit 2) when it carries audio, channels x bytes per sample x
// samples per frame plus the on-board audio depth (channels x bytes per
// sample x 500 without one); ancillary C (bit 4) and, except for SD
// standards, ancillary Y (bit 8) when it carries ancillary data, each
// IP_GetAncSize of the standard.
//
// Thread class: the start, stop and flow configurations run under the board
// lock; slot and status operations without it.

#include "driver/SkelDrv/DrvIFCommon/StreamDrvProtocol.h"
#include "core/Ip/IIpBrd.h"

#include <cstdint>

class CIp2110Slot;
class IBufferQueue;

#pragma pack(push, 1)
struct IP_2110_RX_START_PARAM {
  uint32_t ProcMode_E;
  uint32_t BufferPacking_E;
  uint32_t VideoStandard_E;
  uint32_t Sampling_E;
  uint32_t Depth_E;
  uint32_t AudioNbChannels_UL;
  uint32_t AudioFormat_E;
  uint32_t AudioSamplingRate_E;
  uint32_t AudioPacketTime_E;
};

struct IP_2110_TX_START_PARAM {
  uint32_t Preload_UL;
  uint32_t ProcMode_E;
  uint32_t BufferPacking_E;
  uint32_t Option_UL; // always 0 from the extension
  uint32_t SpsEnabled_UL;
  uint32_t VideoStandard_E;
  uint32_t Sampling_E;
  uint32_t Depth_E;
  uint32_t TrafficShapingMode_E;
  uint32_t TrOffsetUs_UL;
  uint32_t VideoPayloadType_UL;
  uint32_t VideoSsrc_UL;
  uint32_t AudioNbChannels_UL;
  uint32_t AudioFormat_E;
  uint32_t AudioSamplingRate_E;
  uint32_t AudioPacketTime_E;
  uint32_t AudioPayloadType_UL;
  uint32_t AudioSsrc_UL;
  uint32_t AncPayloadType_UL;
  uint32_t AncSsrc_UL;
};

// What the board detects on a receive channel.
struct IP_2110_RXCHANNEL_STS {
  uint32_t VideoStandard_E; // 45 when no video is detected
  uint32_t Sampling_E;
  uint32_t Depth_E;
  uint32_t TrOffsetUs_UL;
  uint32_t AudioNbChannels_UL; // 0 when no audio is detected
  uint32_t AudioFormat_E;
  uint32_t AudioSamplingRate_E;
  uint32_t AudioPacketTime_E;
};
#pragma pack(pop)
static_assert(sizeof(IP_2110_RX_START_PARAM) == 36, "ST 2110 RX start record layout");
static_assert(sizeof(IP_2110_TX_START_PARAM) == 80, "ST 2110 TX start record layout");
static_assert(sizeof(IP_2110_RXCHANNEL_STS) == 32, "ST 2110 RX status record layout");

// Readers of the receive status: whole fields, nothing packed in them.
inline uint32_t ChannelStatus_ExtractVideoStandard(IP_2110_RXCHANNEL_STS S) { return S.VideoStandard_E; }
inline uint32_t ChannelStatus_ExtractVideoSampling(IP_2110_RXCHANNEL_STS S) { return S.Sampling_E; }
inline uint32_t ChannelStatus_ExtractVideoDepth(IP_2110_RXCHANNEL_STS S) { return S.Depth_E; }
inline uint32_t ChannelStatus_ExtractTROffset(IP_2110_RXCHANNEL_STS S) { return S.TrOffsetUs_UL; }
inline uint32_t ChannelStatus_ExtractAudioNbChannels(IP_2110_RXCHANNEL_STS S) { return S.AudioNbChannels_UL; }
inline uint32_t ChannelStatus_ExtractAudioFormat(IP_2110_RXCHANNEL_STS S) { return S.AudioFormat_E; }
inline uint32_t ChannelStatus_ExtractAudioSampling(IP_2110_RXCHANNEL_STS S) { return S.AudioSamplingRate_E; }
inline uint32_t ChannelStatus_ExtractAudioPacketTime(IP_2110_RXCHANNEL_STS S) { return S.AudioPacketTime_E; }
inline bool ChannelStatus_IsValidVideo(IP_2110_RXCHANNEL_STS S) {
  return S.VideoStandard_E != NB_ZEP_ST2110_20_VIDEO_STANDARD;
}
inline bool ChannelStatus_IsValidAudio(IP_2110_RXCHANNEL_STS S) { return S.AudioNbChannels_UL != 0; }

class IIp2110Brd {
public:
  virtual ~IIp2110Brd() = default;

  // The buffer-queue description of the slot layout above; its result is
  // not looked at.
  virtual uint32_t IP_2110_FillBufQParam(uint32_t StreamType_E, uint32_t ProcMode_E, uint32_t LowLatencyMode_UL,
                                         uint32_t Preload_UL, uint32_t VideoStandard_E, uint32_t BufferPacking_E,
                                         uint32_t FieldMerge_UL, uint32_t LinePadding_UL,
                                         SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X) = 0;
  // The audio bytes a TX slot carries.
  virtual uint32_t IP_2110_SetAudioBufferSize(SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X, uint32_t StreamType_E,
                                              uint32_t Size_UL) = 0;
  // Bit 0 video, bit 1 audio, bit 2 ancillary.
  virtual uint32_t IP_2110_SetEnabledDataType(IBufferQueue *pQueue, uint32_t Mask_UL) = 0;
  virtual uint32_t IP_2110_SetRXChannelAudioConfig(uint32_t StreamType_E, IP_RXCHANNEL_CFG Config_X, uint8_t Port_UB,
                                                   int Apply_i) = 0;
  virtual uint32_t IP_2110_SetRXChannelAncConfig(uint32_t StreamType_E, IP_RXCHANNEL_CFG Config_X, uint8_t Port_UB,
                                                 int Apply_i) = 0;
  virtual uint32_t IP_2110_SetTXChannelAudioConfig(uint32_t StreamType_E, IP_TXCHANNEL_CFG Config_X, uint8_t Port_UB,
                                                   int Apply_i) = 0;
  virtual uint32_t IP_2110_SetTXChannelAncConfig(uint32_t StreamType_E, IP_TXCHANNEL_CFG Config_X, uint8_t Port_UB,
                                                 int Apply_i) = 0;
  virtual uint32_t IP_2110_RxStart(uint32_t StreamType_E, uint32_t RxIdx_UL, IP_2110_RX_START_PARAM *pParam_X) = 0;
  virtual uint32_t IP_2110_RxStop(uint32_t RxIdx_UL) = 0;
  virtual uint32_t IP_2110_TxStart(uint32_t TxIdx_UL, IP_2110_TX_START_PARAM *pParam_X) = 0;
  virtual uint32_t IP_2110_TxStop(uint32_t TxIdx_UL) = 0;
  virtual uint32_t IP_2110_EngagePreload(uint32_t TxIdx_UL) = 0;
  // 6 when the slot has no buffer of that type.
  virtual uint32_t IP_2110_GetSlotBuffer(CIp2110Slot *pSlot, uint32_t BufferType_E, uint8_t **ppBuffer,
                                         uint32_t *pSize_UL) = 0;
  virtual uint32_t IP_2110_GetRXChannelStatus(uint32_t StreamType_E, IP_2110_RXCHANNEL_STS *pStatus_X) = 0;
  virtual uint32_t IP_2110_DemuxPlaylist(CIp2110Slot *pSlot) = 0;
  virtual uint32_t IP_2110_MuxPlaylist(CIp2110Slot *pSlot) = 0;
  virtual uint32_t IP_2110_ForwardPlaylist(CIp2110Slot *pSlot) = 0;
  // 0 when the application's playlist buffer is sound.
  virtual uint32_t IP_2110_CheckANCPlaylistBuffer(CIp2110Slot *pSlot, uint32_t BufferType_E, uint32_t Reserved_UL,
                                                  uint32_t SubframeIdx_UL) = 0;
  // Each non-null pointer receives the slot's RTP timestamp of its essence.
  virtual uint32_t IP_2110_GetSlotTimestamp(CIp2110Slot *pSlot, uint32_t *pVideo_UL, uint32_t *pAudio_UL,
                                            uint32_t *pAnc_UL) = 0;
  // Samples in the board's audio buffer of a TX channel.
  virtual uint32_t IP_2110_GetAudioOnBoardSampleBufferFilling(uint32_t StreamType_E, uint32_t *pValue_UL) = 0;
};
