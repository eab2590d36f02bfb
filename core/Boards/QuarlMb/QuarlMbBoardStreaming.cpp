// The ST 2110 contract of the QuarlMb board: buffer-queue descriptions,
// channel starts and stops through the MicroBlaze records, slot buffers,
// timestamps, the TX audio buffer, ANC playlists and receive statuses.

#include "core/Boards/QuarlMb/QuarlMbBoard.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Components/IAncPlaylistComponent.h"
#include "core/Ip/Ip2110BrdExt.h"
#include "core/Ip/Ip2110Stream.h"
#include "core/Ip/IpConverters.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstring>

using namespace CQuarlMbDrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace IpConverters_NS;

namespace {
// Luma sampling rate of SD video, 13.5 MHz. IP_2110_FillBufQParam gives a standard with any other
// rate a second ANC buffer, and Facts turns this rate into SDI_SAMPLE_RATE_SD and the others into
// SDI_SAMPLE_RATE_HD.
constexpr uint32_t SD_SAMPLE_RATE_HZ = 13500000;
constexpr uint32_t ZEP_OUTPUT_TEST_MODE = 1;

// Writes one word at a byte offset of the descriptor. memcpy keeps the access free of alignment
// and aliasing rules; the caller must keep Offset_UL + 4 inside BUFFERQUEUE_PARAM.
void PutWord(SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X, uint32_t Offset_UL, uint32_t Value_UL) {
  std::memcpy(reinterpret_cast<uint8_t *>(pParam_X) + Offset_UL, &Value_UL, 4);
}
// Public packing to the board's: 8-bit and 10-bit 4:2:2 only.
uint32_t Packing(uint32_t Packing_UL) {
  // A negative converter answer marks a packing without a board equivalent. It becomes 0xFFFFFFFF
  // whatever its value: a plain cast of -2 would give 0xFFFFFFFE, and there would be several
  // invalid values to test for.
  const int32_t Value_i = ZEP2IP_VideoPack(Packing_UL);
  return Value_i < 0 ? 0xFFFFFFFF : static_cast<uint32_t>(Value_i);
}
// Public video standard to the board's number, with the same 0xFFFFFFFF for one the converter
// refuses. The start records use this number; Row asks the converter itself because it needs the
// sign.
uint32_t Standard(uint32_t Standard_UL) {
  const int32_t Value_i = ZEP2IP_VideoStd(Standard_UL);
  return Value_i < 0 ? 0xFFFFFFFF : static_cast<uint32_t>(Value_i);
}
// Characteristics of a public standard, or nullptr when it has no board number. Callers must test
// the pointer: IP_2110_FillBufQParam goes on with a frame rate of 0, while demux and mux refuse
// the slot.
const IP_2110_20_VIDEOSTD_CHARACTERISTICS *Row(uint32_t PublicStandard_UL) {
  const int32_t Value_i = ZEP2IP_VideoStd(PublicStandard_UL);
  return Value_i < 0 ? nullptr : IP_GetVidStdCharacteristics(static_cast<IP_2110_20_VIDEOSTD>(Value_i));
}
} // namespace

// Builds the descriptor of one channel's buffer queue by byte offset: the buffer sizes of the
// essences in the processing mode, a mask of those present, then the on-board addresses, the
// interrupt mask and the EOD bit. Last, it has the driver program the on-board base addresses
// under the register mutex, so that descriptor and board agree. Words it does not write keep what
// the caller put there.
uint32_t CQuarlMbBoard::IP_2110_FillBufQParam(uint32_t StreamType_E, uint32_t ProcMode_E, uint32_t, uint32_t Flag_UL,
                                              uint32_t VideoStandard_E, uint32_t BufferPacking_E, uint32_t, uint32_t,
                                              SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X) {
  CIp2110BrdExt *pExt = Ip2110Ext();
  if (pParam_X == nullptr || pExt == nullptr || !mpDrvIF_X)
    return ZEPERR_BADARG;
  const int Rx_i = GetRxIdx(StreamType_E);
  // The RX index decides the direction: a type that has one is described as a receive channel, and
  // -1 selects the TX index.
  const bool Tx_B = Rx_i == -1;
  const uint32_t Channel_UL = Tx_B ? GetTxIdxEx(StreamType_E) : static_cast<uint32_t>(Rx_i);
  const uint32_t Video_UL = GetVideoSize(VideoStandard_E, BufferPacking_E, 1, 0);
  const IP_2110_20_VIDEOSTD_CHARACTERISTICS *pRow_X = Row(VideoStandard_E);
  const uint32_t Rate_UL = pRow_X ? pRow_X->FrameRate : 0;
  const uint32_t Channels_UL = pExt->GetAudioNbChannels(StreamType_E);
  const uint32_t Hz_UL = IP_AudioSamplingRateEnumToValue(
      static_cast<IP_2110_30_AUDIO_SAMPLING_RATE>(ZEP2IP_AudioSamplingRate(pExt->GetAudioSampling(StreamType_E))));
  const uint32_t Bytes_UL = IP_AudioFormatEnumToValue(
      static_cast<IP_2110_30_AUDIO_FORMAT>(ZEP2IP_AudioFormat(pExt->GetAudioFormat(StreamType_E))));
  uint32_t Mask_UL = 0;
  // Bit 0 of the mask is video, bit 1 audio, bits 2 and 3 the ANC buffers. The bits add up for a
  // mode with several essences, so video with audio gives 3.
  if (VideoMode(ProcMode_E)) {
    Mask_UL |= 1;
    PutWord(pParam_X, 0x02C, Video_UL);
    PutWord(pParam_X, 0x120, Video_UL);
    PutWord(pParam_X, 0x128, Video_UL);
  }
  if (AudioMode(ProcMode_E)) {
    Mask_UL |= 2;
    // The audio size is the on-board sample depth plus one frame of samples. When the depth reads
    // 0, 500 samples per channel are assumed: 2 channels of 3 bytes at 48000 Hz and rate 25 give 2
    // * 3 * 500 = 3000 bytes, plus 2 * 3 * 1920 = 11520 for the frame, 14520 in all.
    uint32_t Depth_UL = IP_GetAudioOnBoardSampleBufferDepth();
    if (Depth_UL == 0)
      Depth_UL = Channels_UL * Bytes_UL * 500;
    // A standard without a frame rate carries no frame of samples.
    PutWord(pParam_X, 0x030, Depth_UL + Channels_UL * Bytes_UL * (Rate_UL ? Hz_UL / Rate_UL : 0));
  }
  if (AncMode(ProcMode_E)) {
    Mask_UL |= 4;
    PutWord(pParam_X, 0x034, IP_GetAncSize(VideoStandard_E));
    // SD has one ANC buffer; the other standards get a second one of the same size. ANC alone
    // therefore gives mask 4 in SD and 12 otherwise.
    if (IP_GetSampleRate(VideoStandard_E) != SD_SAMPLE_RATE_HZ) {
      Mask_UL |= 8;
      PutWord(pParam_X, 0x038, IP_GetAncSize(VideoStandard_E));
    }
  }
  PutWord(pParam_X, 0x10C, Mask_UL);
  const int Is4K_i = Is4K(VideoStandard_E) ? 1 : 0;
  CQuarlMbDrvIF::Helper_FillOnBoardAddresses(Tx_B ? QUARLMB_TX : QUARLMB_RX, Channel_UL,
                                             reinterpret_cast<uint8_t *>(pParam_X), Is4K_i);
  // Receive channels take interrupt bits from bit 0 upwards, transmit channels from bit 35
  // downwards, so the two do not meet while there are at most 36 channels in all: RX 2 gives 0x4,
  // TX 2 gives 0x200000000.
  pParam_X->IntMask_ULL = Tx_B ? 0x800000000ull >> Channel_UL : 1ull << Channel_UL;
  PutWord(pParam_X, 0x114, Tx_B ? mpDrvIF_X->GetEODTXBit(Channel_UL) : mpDrvIF_X->GetEODRXBit(Channel_UL));
  // For transmission the flag goes in inverted: 1 when Flag_UL is 0, and 0 for any other value.
  // Reception writes all ones.
  PutWord(pParam_X, 0x118, Tx_B ? (Flag_UL == 0 ? 1u : 0u) : 0xFFFFFFFFu);
  PutWord(pParam_X, 0x11C, 2);
  PutWord(pParam_X, 0x110, Channel_UL);
  // The descriptor is complete by now; the mutex covers just the programming of the base
  // addresses.
  if (LockMutex(BOARD_MUTEX_REGISTERS) != ZEPERR_NOERROR)
    return ZEPERR_OPERATIONFAILED;
  const uint32_t Status_UL = mpDrvIF_X->Board_SetOnBoardBufferBaseAddr(Tx_B ? QUARLMB_TX : QUARLMB_RX, Channel_UL,
                                                                       Is4K_i);
  // Unlocked before the driver status is looked at, so no return path keeps the mutex. A driver
  // error hides an unlock error; the unlock result is the answer when the addresses went in.
  const uint32_t Unlock_UL = UnlockMutex(BOARD_MUTEX_REGISTERS);
  // A channel whose buffers are not where the queue says must not start.
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "Board_SetOnBoardBufferBaseAddr", Status_UL);
    return Map(Status_UL);
  }
  return Unlock_UL;
}

uint32_t CQuarlMbBoard::IP_2110_SetAudioBufferSize(SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X, uint32_t StreamType_E,
                                                   uint32_t Size_UL) {
  // Changes the buffer description in memory through a static helper. No driver interface is
  // involved, so there is no driver status to map.
  CQuarlMbDrvIF::Channel_Tx_Audio_SetBufferSize(reinterpret_cast<uint8_t *>(pInfo_X), GetTxIdxEx(StreamType_E),
                                                Size_UL);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMbBoard::IP_2110_GetAudioOnBoardSampleBufferFilling(uint32_t StreamType_E, uint32_t *pValue_UL) {
  if (pValue_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // A board without logical TX channels has no TX audio buffer to ask about, and answers before
  // the driver is reached.
  if (GetNbOfLogicalTx() == 0)
    return ZEPERR_INVALIDHANDLE;
  return Map(mpDrvIF_X->Channel_Tx_Audio_GetBufferFilling(GetTxIdxEx(StreamType_E), pValue_UL));
}

uint32_t CQuarlMbBoard::IP_2110_EngagePreload(uint32_t TxIdx_UL) {
  return Map(mpDrvIF_X->Channel_Tx_EngagePreload(TxIdx_UL));
}

// ---- Starts and stops --------------------------------------------------------------------------

uint32_t CQuarlMbBoard::IP_2110_RxStart(uint32_t StreamType_E, uint32_t RxIdx_UL, IP_2110_RX_START_PARAM *pParam_X) {
  // Converts the public parameters to the board's numbers first, then works inside OnMicroblaze,
  // where the filters of both Ethernet ports are applied ahead of the channel start. A refused
  // filter ends the call with the channel not started.
  ZEP_OPERATION;
  if (pParam_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const IP_2110_RX_START_PARAM &P = *pParam_X;
  // Filled by position: the values must stay in the member order of RX_CHANNEL_START_PARAM, since
  // two swapped integers would still compile. The sixth member is a constant 0.
  const RX_CHANNEL_START_PARAM Start_X{ZEP2IP_DataType(P.ProcMode_E),
                                       Packing(P.BufferPacking_E),
                                       Standard(P.VideoStandard_E),
                                       ZEP2IP_VideoSampling(P.Sampling_E),
                                       ZEP2IP_VideoDepth(P.Depth_E),
                                       0,
                                       P.AudioNbChannels_UL,
                                       ZEP2IP_AudioFormat(P.AudioFormat_E),
                                       ZEP2IP_AudioSamplingRate(P.AudioSamplingRate_E),
                                       ZEP2IP_AudioPacketTime(P.AudioPacketTime_E)};
  return OnMicroblaze([&] {
    // Filters configured without applying them take effect now.
    for (uint32_t Port_UL = 0; Port_UL < 2; Port_UL++) {
      const uint32_t Error_UL = ApplyRxEthernetFilteringConfigForDataType(Port_UL, StreamType_E, Start_X.DataType_UL);
      if (Error_UL != ZEPERR_NOERROR) {
        ZEP_ERROR("Applying filters failed (%08xh)", Error_UL);
        return Error_UL;
      }
    }
    const uint32_t Status_UL = mpDrvIF_X->Channel_Rx_Start(RxIdx_UL, Start_X);
    if (Status_UL != DRV_STS_SUCCESS)
      ZEP_ERROR("Start reception channel fails (%08xh)", Status_UL);
    return Map(Status_UL);
  });
}

uint32_t CQuarlMbBoard::IP_2110_TxStart(uint32_t TxIdx_UL, IP_2110_TX_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  if (pParam_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const IP_2110_TX_START_PARAM &P = *pParam_X;
  // Zero-initialised, so a member that is not assigned below reaches the driver as 0.
  TX_CHANNEL_START_PARAM S{};
  // A channel left in test mode gets no data type: the start is refused.
  const bool Test_B = mpQuarlMbSharedInfo != nullptr && TxIdx_UL < 12 &&
                      mpQuarlMbSharedInfo->pTxOutputMode_UL[TxIdx_UL] == ZEP_OUTPUT_TEST_MODE;
  // The shared output mode is read for TX 0 to 11 and with the shared block present; the index
  // test comes before the array access. A higher index counts as not being in test mode.
  S.DataType_UL = Test_B ? 0 : ZEP2IP_DataType(P.ProcMode_E);
  S.Preload_UL = P.Preload_UL;
  S.Flag_UL = P.Option_UL;
  S.SpsEnable_UL = P.SpsEnabled_UL;
  S.Packing_UL = Packing(P.BufferPacking_E);
  S.VideoStandard_UL = Standard(P.VideoStandard_E);
  S.Sampling_UL = ZEP2IP_VideoSampling(P.Sampling_E);
  S.Depth_UL = ZEP2IP_VideoDepth(P.Depth_E);
  S.TrafficShaping_UL = ZEP2IP_VideoTrafficShapingMode(P.TrafficShapingMode_E);
  S.TrOffset_UL = P.TrOffsetUs_UL;
  S.VideoPayloadType_UL = P.VideoPayloadType_UL;
  S.VideoSsrc_UL = P.VideoSsrc_UL;
  S.AudioNbChannels_UL = P.AudioNbChannels_UL;
  S.AudioFormat_UL = ZEP2IP_AudioFormat(P.AudioFormat_E);
  S.AudioSamplingRate_UL = ZEP2IP_AudioSamplingRate(P.AudioSamplingRate_E);
  S.AudioPacketTime_UL = ZEP2IP_AudioPacketTime(P.AudioPacketTime_E);
  S.AudioPayloadType_UL = P.AudioPayloadType_UL;
  S.AudioSsrc_UL = P.AudioSsrc_UL;
  S.AncPayloadType_UL = P.AncPayloadType_UL;
  S.AncSsrc_UL = P.AncSsrc_UL;
  return OnMicroblaze([&] {
    const uint32_t Status_UL = mpDrvIF_X->Channel_Tx_Start(TxIdx_UL, S);
    if (Status_UL != DRV_STS_SUCCESS)
      ZEP_ERROR("Start transmission channel fails (%08xh)", Status_UL);
    return Map(Status_UL);
  });
}

uint32_t CQuarlMbBoard::IP_2110_RxStop(uint32_t RxIdx_UL) {
  ZEP_OPERATION;
  // Just the channel is stopped here; the Ethernet filters applied by IP_2110_RxStart are left as
  // they are.
  return OnMicroblaze([&] {
    const uint32_t Status_UL = mpDrvIF_X->Channel_Rx_Stop(RxIdx_UL);
    if (Status_UL != DRV_STS_SUCCESS)
      ZEP_ERROR("Stop reception channel fails (%08xh)", Status_UL);
    return Map(Status_UL);
  });
}

uint32_t CQuarlMbBoard::IP_2110_TxStop(uint32_t TxIdx_UL) {
  ZEP_OPERATION;
  return OnMicroblaze([&] {
    const uint32_t Status_UL = mpDrvIF_X->Channel_Tx_Stop(TxIdx_UL);
    if (Status_UL != DRV_STS_SUCCESS)
      ZEP_ERROR("Stop transmission channel fails (%08xh)", Status_UL);
    return Map(Status_UL);
  });
}

// ---- Slots ---------------------------------------------------------------------------------------

uint32_t CQuarlMbBoard::IP_2110_GetSlotBuffer(CIp2110Slot *pSlot, uint32_t BufferType_E, uint8_t **ppBuffer,
                                              uint32_t *pSize_UL) {
  // All ones means that no data type was found. The preset catches a lookup that reports success
  // yet leaves the type unset, which would otherwise be passed on as a real type.
  uint32_t DataType_UL = 0xFFFFFFFF;
  const uint32_t Error_UL = pSlot->GetBufferQueueDataType(BufferType_E, &DataType_UL);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  if (DataType_UL == 0xFFFFFFFF)
    return ZEPERR_BADARG;
  *ppBuffer = pSlot->GetDataType(DataType_UL, pSize_UL);
  if (*ppBuffer == nullptr)
    return ZEPERR_BADARG;
  // A received playlist the program took is checked before it is read: its
  // playlist type goes after it, where the check looks (the board writes
  // none), as the SDI boards stamp theirs; a buffer without room for the
  // trailer is handed out as it is.
  CIp2110Stream *pStream = pSlot->GetIp2110Stream();
  IDMABuffer *pDma_X = pSlot->GetDMABufferByDataType(DataType_UL);
  // Offset of the trailer: right after the data, or 4 when the size is 0. The sum is made in 64
  // bits so that a size near 4 GB cannot wrap and pass the test. With 1000 bytes of data the
  // buffer must have at least 1008, and the type lands in bytes 1000 to 1003.
  const uint32_t At_UL = *pSize_UL != 0 ? *pSize_UL : 4;
  if (IP_AncBufferType(BufferType_E) && pStream != nullptr && pStream->IsRx() && pDma_X != nullptr &&
      static_cast<uint64_t>(At_UL) + 8 <= pDma_X->GetSize()) {
    const uint32_t Type_UL = GetValidComponent<IAncPlaylistComponent>(0).GetPlaylistType(
        BufferType_E, 0, pSlot->CDmaSlot::GetSlotSubframeIndex());
    std::memcpy(*ppBuffer + At_UL, &Type_UL, 4);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMbBoard::IP_2110_GetSlotTimestamp(CIp2110Slot *pSlot, uint32_t *pVideo_UL, uint32_t *pAudio_UL,
                                                 uint32_t *pAnc_UL) {
  // The timestamps are three consecutive words of the slot's buffer information: 0x1E0 for video,
  // 0x1E4 for audio, 0x1E8 for ANC. Null outputs are skipped, so a caller can ask for one of them
  // alone.
  const uint8_t *pInfo_UB = reinterpret_cast<const uint8_t *>(&pSlot->GetBufferInfo());
  uint32_t *pOut_UL[3] = {pVideo_UL, pAudio_UL, pAnc_UL};
  for (uint32_t i = 0; i < 3; i++)
    if (pOut_UL[i] != nullptr)
      std::memcpy(pOut_UL[i], pInfo_UB + 0x1E0 + 4 * i, 4);
  return ZEPERR_NOERROR;
}

// ---- ANC playlists ---------------------------------------------------------------------------------

namespace {
// What the playlist calls need to know of a slot's stream. pRow_X is null for a standard that has
// no board number.
struct SlotFacts {
  uint32_t Standard_UL;
  const IP_2110_20_VIDEOSTD_CHARACTERISTICS *pRow_X;
  uint32_t SampleRate_UL; // SDI_SAMPLE_RATE of the standard's sample clock
  uint32_t Planar_B;
};
// Reads the stream's present standard and packing from its 2110 extension. The slot must belong to
// a stream that has one, as both pointers are followed directly.
SlotFacts Facts(CIp2110Slot *pSlot) {
  CIp2110Stream *pStream = pSlot->GetIp2110Stream();
  CIp2110BrdExt *pExt = pStream->GetIp2110BrdExt();
  const uint32_t t = pStream->GetStreamType();
  const uint32_t Standard_UL = pExt->GetVidStd(t);
  return {Standard_UL, Row(Standard_UL),
          IP_GetSampleRate(Standard_UL) == SD_SAMPLE_RATE_HZ ? uint32_t(SDI_SAMPLE_RATE_SD) : uint32_t(SDI_SAMPLE_RATE_HD),
          Core_DataFormatIsPlanar(ZEP2CORE_BufferPacking(pExt->GetBufPkg(t))) ? 1u : 0u};
}
} // namespace

uint32_t CQuarlMbBoard::IP_2110_DemuxPlaylist(CIp2110Slot *pSlot) {
  const SlotFacts F = Facts(pSlot);
  // The playlist record needs the active samples, active lines and total lines of the standard, so
  // an unknown standard is refused before the component is asked.
  if (F.pRow_X == nullptr)
    return ZEPERR_BADCONFIG;
  // Filled by position like the mux record, but with one member more: the third tells whether the
  // playlist came from the user, which moves the constants after it by one place.
  ANC_DEMUX_PLAYLIST_PARAMS_IN P{pSlot, &pSlot->GetAncBrdSlot(), pSlot->GetAncBrdSlot().IsAncPlaylistFromUser() ? 1u : 0u,
                                 1, 1, 1, 0, F.SampleRate_UL, 0, 0, F.Planar_B, 0, F.pRow_X->ActiveSamples,
                                 F.pRow_X->ActiveLines, F.pRow_X->TotalLines, F.pRow_X->Progressive_B};
  return GetValidComponent<IAncPlaylistComponent>(0).DemuxPlaylist(P);
}

uint32_t CQuarlMbBoard::IP_2110_MuxPlaylist(CIp2110Slot *pSlot) {
  const SlotFacts F = Facts(pSlot);
  if (F.pRow_X == nullptr)
    return ZEPERR_BADCONFIG;
  ANC_MUX_PLAYLIST_PARAMS_IN P{pSlot, &pSlot->GetAncBrdSlot(), 1, 1, 1, 0, F.SampleRate_UL, 0, 0, F.Planar_B, 0,
                               F.pRow_X->ActiveSamples, F.pRow_X->ActiveLines, F.pRow_X->TotalLines,
                               F.pRow_X->Progressive_B};
  return GetValidComponent<IAncPlaylistComponent>(0).MuxPlaylist(P);
}

uint32_t CQuarlMbBoard::IP_2110_ForwardPlaylist(CIp2110Slot *pSlot) {
  // Forwarding passes no line geometry, hence no test of the row: an unknown standard is not
  // refused here.
  const SlotFacts F = Facts(pSlot);
  return GetValidComponent<IAncPlaylistComponent>(0).ForwardPlaylist(
      ANC_FORWARD_PLAYLIST_PARAMS_IN{pSlot, 1, 1, F.SampleRate_UL});
}

uint32_t CQuarlMbBoard::IP_2110_CheckANCPlaylistBuffer(CIp2110Slot *pSlot, uint32_t BufferType_E, uint32_t First_UL,
                                                       uint32_t Second_UL) {
  // Passes the public standard number instead of the row's geometry, so the component is asked for
  // a standard without a row too.
  const SlotFacts F = Facts(pSlot);
  return GetValidComponent<IAncPlaylistComponent>(0).CheckAncPlaylistBuffer(
      ANC_CHECK_PLAYLIST_BUFFER_PARAMS_IN{pSlot, 1, 1, 1, BufferType_E, F.Standard_UL, First_UL, Second_UL});
}

// ---- Receive status ------------------------------------------------------------------------------------

uint32_t CQuarlMbBoard::IP_2110_GetRXChannelStatus(uint32_t StreamType_E, IP_2110_RXCHANNEL_STS *pStatus_X) {
  if (pStatus_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const int Rx_i = GetRxIdx(StreamType_E);
  if (Rx_i < 0)
    return ZEPERR_BADARG;
  // The video filters of both ports are applied before the channel is asked, so that the status is
  // read with the current filter settings in place.
  return OnMicroblaze([&] {
    ApplyRxEthernetFilteringConfig(0, StreamType_E, QUARLMB_ESSENCE_VIDEO);
    ApplyRxEthernetFilteringConfig(1, StreamType_E, QUARLMB_ESSENCE_VIDEO);
    RX_CHANNEL_STATUS S{};
    const uint32_t Status_UL = mpDrvIF_X->Channel_Rx_GetStatus(static_cast<uint32_t>(Rx_i), &S);
    // Written on success alone: after a failure the caller's structure is unchanged. The video
    // members come from the board; the audio members are conversions of a fixed 2, not a detected
    // format.
    if (Status_UL == DRV_STS_SUCCESS)
      *pStatus_X = IP_2110_RXCHANNEL_STS{IP2ZEP_VideoStd(S.VideoStandard_UL),
                                         IP2ZEP_VideoSampling(S.Sampling_UL),
                                         IP2ZEP_VideoDepth(S.Depth_UL),
                                         S.TrOffsetUs_UL,
                                         0,
                                         IP2ZEP_AudioFormat(2),
                                         IP2ZEP_AudioSamplingRate(2),
                                         IP2ZEP_AudioPacketTime(2)};
    return Map(Status_UL);
  });
}
