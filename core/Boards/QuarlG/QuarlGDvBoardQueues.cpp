// The DV companion's buffer queues and slots: what each buffer set of a DV
// stream carries, where its buffers lie in board memory, the data types of a
// running queue, and the per-buffer audio words the kernel driver writes.

#include "core/Boards/QuarlG/QuarlGDvBoard.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Boards/QuarlG/QuarlGBoard.h"
#include "core/Dv/DvConversions.h"
#include "core/Dv/DvSlot.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrv_RegistersMap.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDvDrvIF.h"
#include "driver/Repository/DrvIF/OnBoardAddresses/DvOnBoardAddressesMngr.h"
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"

using namespace CQuarlGDrvIF_NS;
using namespace DvConversions_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// User parameters of the queue description (word k at byte 268 + 4k).
enum : uint32_t {
  // This word is a bit mask of what each buffer set carries. DV_FillBufQParam builds it from 0x1
  // for video, 0x2 for audio, 0x4 for a thumbnail and 0x18 or 0x38 for separate planes;
  // DV_SetEnabledDataType rewrites it on an existing queue.
  UP_DATA_TYPES = 0,
  UP_CHANNEL = 2,
  UP_END_OF_DMA = 3,
  UP_NO_PRELOAD = 4,
  UP_ONBOARD_BUFFERS = 5,
  UP_FIRST_SUBFRAME = 6,
  UP_LAST_SUBFRAME = 7,
  UP_SIZE_A = 8,
  UP_SIZE_B = 9,
  UP_PLANE_U = 10,
  UP_PLANE_V = 11,
  // The three ADVLP blocks start nine words apart and are filled through ADVLP_PARAM pointers, so
  // a larger ADVLP_PARAM would run into the block after it.
  UP_ADVLP_0 = 12,
  UP_ADVLP_1 = 21,
  UP_ADVLP_2 = 30,
};
// Buffer-record words of the DV audio (word n of _BUFFER_INFO).
constexpr uint32_t BI_AUDIO_TYPE = 122, BI_INFOFRAME = 123, BI_CHANNEL_STS = 125;
constexpr uint32_t AUDIO_BUFFER_BYTES = 267130;
// The first value goes into the queue's user parameters, the second to the address manager as its
// buffer count; they are not interchangeable.
constexpr uint32_t ONBOARD_BUFFERS = 2, ONBOARD_BUFFER_COUNT = 16;
constexpr uint32_t PARAM_ROM_A_OFFSET = 160, PARAM_ROM_D_OFFSET = 168;
constexpr uint32_t PROC_MODE_DISJOINED_THUMBNAIL = 0x10000003;

// Reads the slot's buffer record as an array of 32-bit words, so word 122 is the one at byte 488.
// Neither the slot nor the index is checked here: callers test the slot pointer first and pass the
// BI_ constants.
uint32_t InfoWord(CDvSlot *pSlot, uint32_t Word_UL) {
  return reinterpret_cast<const uint32_t *>(&pSlot->GetBufferInfo())[Word_UL];
}

} // namespace

// Describes one DV queue in pParam_X in four steps: channel and interrupt words, buffer sizes from
// the packing and padding, on-board addresses, then the low-latency blocks. The later steps reuse
// the line size and padding computed by the earlier ones, so the order matters. A failure on the
// memory size leaves pParam_X partly filled, and the caller must not use it then.
uint32_t CQuarlGDvBoard::DV_FillBufQParam(uint32_t StreamType_UL, uint32_t Width_UL, uint32_t Height_UL,
                                          uint32_t Packing_UL, uint32_t Preload_UL, uint32_t LowLatencyMode_UL,
                                          uint32_t ProcMode_UL, uint32_t FieldMerge_UL, uint32_t LinePadding_UL,
                                          uint32_t PlanarSeparate_UL, BUFFERQUEUE_PARAM *pParam_X,
                                          uint32_t ThumbnailPacking_UL) {
  ZEP_OPERATION;
  CQuarlGDrvIF *pDrvIF_X = GetQuarlGDrvIF();
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pParam_X == nullptr || pDv_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // A result of -1 means the stream is not a receive one, and the index is then taken from the
  // transmit side.
  const int Rx_i = GetRxIdx(StreamType_UL);
  const bool Rx_B = Rx_i != -1;
  const uint32_t n = static_cast<uint32_t>(Rx_B ? Rx_i : GetTxIdx(StreamType_UL)) & 0xFF;
  // Two channel numbers are in play: n, the plain index, sets the interrupt mask and the address
  // lookup, while m, the shifted index, selects the end-of-DMA bit.
  const uint32_t m = pDv_X->GetShiftedChanIdx(static_cast<uint8_t>(n));
  uint32_t *u = pParam_X->pUserParam_UL;
  uint32_t *pSize_UL = pParam_X->pBufferSize_UL;
  u[UP_CHANNEL] = n;
  u[UP_ONBOARD_BUFFERS] = ONBOARD_BUFFERS;
  u[UP_DATA_TYPES] = 0;
  if (!Rx_B) {
    // Transmit interrupts count down from bit 35, so channel 0 uses bit 35 and channel 1 bit 34;
    // receive interrupts count up from bit 0.
    pParam_X->IntMask_ULL = 0x800000000ull >> n;
    u[UP_NO_PRELOAD] = Preload_UL == 0 ? 1 : 0;
    u[UP_END_OF_DMA] = 1u << (m + 9);
  } else {
    // Preload has no meaning for a receive queue, so the word is set to all ones instead of the 0
    // or 1 of a transmit queue.
    u[UP_NO_PRELOAD] = 0xFFFFFFFF;
    pParam_X->IntMask_ULL = 1ull << n;
    static constexpr uint32_t END_OF_DMA[4] = {0, 0x2, 0x4, 0x8};
    // Shifted channel 0 takes its bit from the register map of the board model, channels 1 to 3
    // use the fixed table, and a higher index gets no bit.
    u[UP_END_OF_DMA] = m == 0 ? QUARLG_MASK(pDv_X->Model(), DMA_END_OF_DMA_RX0_HDMI) : m < 4 ? END_OF_DMA[m] : 0;
  }
  const _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(Packing_UL);
  uint8_t B_UB = 0, P_UB = 1;
  Core_GetDataFormatFactors(Format_E, &B_UB, &P_UB);
  const uint32_t B = B_UB, P = P_UB ? P_UB : 1;
  // Bytes in one unpadded line, from the format's ratio of B bytes to P pixels. With B = 8 and P =
  // 3, a width of 1920 gives 5120 bytes. A zero height yields 0 rather than a division by zero.
  const uint32_t LB = Height_UL ? ((B * Width_UL * Height_UL) / P) / Height_UL : 0;
  // The helper answers 0xFFFFFFFF when it cannot express this width as a size in the format; such
  // a width is sent through the padding computation even if the line size looks aligned.
  const bool NW = Core_TranslatePixelsToSize(Format_E, Width_UL) == 0xFFFFFFFF;
  const bool Video_B = DvConversions_NS::VideoMode(ProcMode_UL);
  uint32_t X = 0, V = 0;
  // Padding is wanted in pixels, not bytes. A line of 5000 bytes goes to 4992 + 64 = 5056 bytes,
  // which is turned back into pixels before the active width is taken off.
  auto PadTo64 = [&] { return Core_TranslateSizeToPixel(Format_E, (LB & ~63u) + 64) - Width_UL; };
  if (FieldMerge_UL) {
    if (LinePadding_UL == 64 || LinePadding_UL == 128)
      X = PadTo64();
    else if (LinePadding_UL == 0)
      X = (LB % 64 != 0 || NW) ? PadTo64() : 0;
    // X is the padding in pixels, V the size of the whole frame in bytes. The mask rounds
    // correctly for powers of two: 5000 bytes with a padding of 128 become 5120 per line, or
    // 5529600 for 1080 lines. Without padding the lines are packed end to end.
    V = LinePadding_UL ? ((LB + LinePadding_UL - 1) & (0u - LinePadding_UL)) * Height_UL
                       : (B * Width_UL * Height_UL) / P;
  } else if (LinePadding_UL != 0) {
    if (LB % 8 != 0 || NW)
      X = Core_TranslateSizeToPixel(Format_E, LB + LinePadding_UL - (LB % LinePadding_UL)) - Width_UL;
    V = ((LB + LinePadding_UL - 1) & (0u - LinePadding_UL)) * Height_UL;
  } else {
    V = (B * Width_UL * Height_UL) / P;
  }
  if (Video_B) {
    u[UP_DATA_TYPES] |= 0x1;
    const uint32_t S = HelperMaxNumberOfSubFrame(LowLatencyMode_UL, 0);
    // F is the size of one sub-frame, or of the whole frame when the mode reports no sub-frames.
    const uint32_t F = S ? V / S : V;
    // Separate planes use buffers 3 to 5 and leave buffer 0 without a size. If F is 4147200 and
    // the planar ratio 0.5, buffer 3 gets 2073600 bytes; a semi-planar format puts the other
    // 2073600 in buffer 4, a fully planar one puts 1036800 in each of buffers 4 and 5.
    if ((LowLatencyMode_UL == CORE_LLM_DATA_BLOCK || PlanarSeparate_UL) && Core_DataFormatIsPlanar(Format_E)) {
      const uint32_t Y = static_cast<uint32_t>(static_cast<float>(F) * Core_DataFormatGetPlanarRatio(Format_E));
      u[UP_FIRST_SUBFRAME] = u[UP_LAST_SUBFRAME] = u[UP_SIZE_A] = u[UP_SIZE_B] = Y;
      pSize_UL[3] = Y;
      if (IsSemiPlanarBufferPacking(Packing_UL)) {
        u[UP_DATA_TYPES] |= 0x18;
        pSize_UL[4] = u[UP_PLANE_U] = F - Y;
      } else {
        u[UP_DATA_TYPES] |= 0x38;
        const uint32_t U = (F - Y) / 2;
        pSize_UL[4] = pSize_UL[5] = u[UP_PLANE_U] = u[UP_PLANE_V] = U;
      }
    } else {
      pSize_UL[0] = u[UP_FIRST_SUBFRAME] = u[UP_LAST_SUBFRAME] = u[UP_SIZE_A] = u[UP_SIZE_B] = F;
    }
  }
  if (DvConversions_NS::AudioMode(ProcMode_UL)) {
    u[UP_DATA_TYPES] |= 0x2;
    pSize_UL[1] = AUDIO_BUFFER_BYTES;
  }
  if (ProcMode_UL == PROC_MODE_DISJOINED_THUMBNAIL) {
    uint8_t Bt_UB = 0, Pt_UB = 1;
    Core_GetDataFormatFactors(ZEP2CORE_BufferPacking(ThumbnailPacking_UL), &Bt_UB, &Pt_UB);
    u[UP_DATA_TYPES] |= 0x4;
    // The thumbnail takes a sixteenth of the full raster in its own packing: 1920 by 1080 at 4
    // bytes per pixel gives 8294400 / 16 = 518400 bytes.
    pSize_UL[2] = ((uint32_t{Bt_UB} * Width_UL * Height_UL) / (Pt_UB ? Pt_UB : 1)) / 16;
  }
  // On-board places of the buffers and the board's address registers.
  // The board type the board reported at its reset decides the layout.
  const BOARD_SHAREDINFO *pBoardInfo_X = mpBoard_X->GetBoardSharedInfo();
  // A board that has no shared information is laid out as a non-mixed one.
  const bool Mixed_B = pBoardInfo_X != nullptr && pBoardInfo_X->BoardType_E == ZEP_BOARDTYPE_MIXEDINTERFACE;
  DvBoardAddressesMngrParamsIn In_X{};
  In_X.pParamsRomA_X = pDrvIF_X->Register_Factory(1, PARAM_ROM_A_OFFSET);
  In_X.pParamsRomD_X = pDrvIF_X->Register_Factory(1, PARAM_ROM_D_OFFSET);
  In_X.MemorySize_UL = Mixed_B ? 0x80000000u : pDrvIF_X->GetDDRDataMaxAddress();
  // Without the board's memory size the buffers would all lie from 0, over
  // one another: no queue is described.
  if (In_X.MemorySize_UL == 0) {
    ZEP_ERROR_AS("QuarlGDvBoard", "Unknown on-board memory size: the buffers of DV channel %u cannot be laid out", n);
    return ZEPERR_OPERATIONFAILED;
  }
  In_X.BaseAddress_UL = 0;
  In_X.BufferStride_UL = 0x04000000;
  In_X.ChannelSlots_UL = Mixed_B ? 2 : 4;
  In_X.BoardValue_UL = mpBoard_X->GetBoardIndex();
  In_X.pBoardName_c = mpBoard_X->GetBoardDisplayName();
  In_X.BufferCount_UL = ONBOARD_BUFFER_COUNT;
  In_X.Rx_UL = Rx_B ? 1 : 0;
  In_X.ChannelIdx_UB = static_cast<uint8_t>(n);
  In_X.ActiveWidth_UL = Width_UL;
  In_X.ActiveHeight_UL = Height_UL;
  In_X.LineSize_UL = LB;
  In_X.DataFormat_E = Format_E;
  In_X.AdvancedLowLatency_UL = FieldMerge_UL;
  In_X.LowLatencyMode_E = static_cast<_CORE_LLM>(LowLatencyMode_UL);
  In_X.Planar_UL = PlanarSeparate_UL;
  In_X.MappingRequest_UL = Mixed_B ? 1 : 4;
  In_X.MappingCompanion_UL = Mixed_B ? 1 : 0;
  {
    // The manager first completes the user parameters, then sets the address registers through a
    // lookup that depends on the board type. The lambdas turn the lookup's answer into the 1 or 0
    // the manager expects.
    OnBoardAddressesNS::CDvOnBoardAddressesMngr Addresses_X(mpBoard_X->GetDrvIF(63),
                                                            pDrvIF_X->GetAtomicRegisterAccessMngr(), In_X);
    Addresses_X.IOnBoardAddressesFillUserParams(pParam_X);
    if (Mixed_B)
      Addresses_X.IOnBoardAddressesHwRegisters(
          [pDv_X](CORE_CHANNEL_DIRECTION D, unsigned c, unsigned t, unsigned b, unsigned *o) {
            return pDv_X->MixedInterfacesGetParamRomA(D, c, t, b, o) ? 1 : 0;
          });
    else
      Addresses_X.IOnBoardAddressesHwRegisters([](CORE_CHANNEL_DIRECTION D, unsigned c, unsigned t, unsigned b,
                                                  unsigned *o) { return CQuarlGDvDrvIF::GetParamRomA(D, c, t, b, o) ? 1 : 0; });
  }
  // These values are matched to the structure's members by position, so a change of member order
  // there must be followed here.
  _Core_FillAdvlpParamsIn Advlp_X{8,      2,         Rx_B ? 1u : 0u, 0, 0,  FieldMerge_UL,
                                  Height_UL, Width_UL, Height_UL / 2,  Height_UL / 2, LB,
                                  NW ? 1u : 0u, LinePadding_UL, LowLatencyMode_UL == 1 ? 1u : 0u, X, Format_E};
  // The pointers lead into the user parameters themselves, so what the helper stores lands in the
  // queue description with no copy back. The first two share the UP_SIZE_A word.
  _Core_FillAdvlpParamsOut Out_X{&u[UP_SIZE_A],
                                 &u[UP_SIZE_A],
                                 &u[UP_SIZE_B],
                                 &u[UP_PLANE_U],
                                 &u[UP_PLANE_V],
                                 reinterpret_cast<ADVLP_PARAM *>(&u[UP_ADVLP_0]),
                                 reinterpret_cast<ADVLP_PARAM *>(&u[UP_ADVLP_1]),
                                 reinterpret_cast<ADVLP_PARAM *>(&u[UP_ADVLP_2])};
  Core_FillADVLPParam(Advlp_X, Out_X);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlGDvBoard::DV_SetEnabledDataType(IBufferQueue *pQueue, uint32_t Mask_UL) {
  ZEP_OPERATION;
  // Having no queue counts as success, as there is nothing to change.
  if (pQueue == nullptr)
    return ZEPERR_NOERROR;
  // The video bit switches on the single video buffer and the three plane buffers together (0x01 +
  // 0x38), so the caller need not know the layout. A mask of 3, video and audio, becomes 0x3B.
  const uint32_t Word_UL = (Mask_UL & 1 ? 0x39 : 0) | (Mask_UL & 2 ? 2 : 0) | (Mask_UL & 4 ? 4 : 0);
  const uint32_t Status_UL = pQueue->SetUserData(UP_DATA_TYPES, Word_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS("QuarlGDvBoard", "CBufferQueue::SetUserData fails (%08xh)\n", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// Translates the public buffer type through the slot before fetching the buffer. If the
// translation fails, both outputs are left untouched; the size output is optional.
uint32_t CQuarlGDvBoard::DV_GetSlotBuffer(CDvSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer,
                                          uint32_t *pSize_UL) {
  if (pSlot == nullptr || ppBuffer == nullptr)
    return ZEPERR_INVALIDPOINTER;
  uint32_t DataType_UL = 0;
  if (uint32_t Error_UL = pSlot->GetBufferQueueDataType(BufferType_UL, &DataType_UL))
    return Error_UL;
  uint32_t Size_UL = 0;
  *ppBuffer = pSlot->GetDataType(DataType_UL, &Size_UL);
  if (pSize_UL != nullptr)
    *pSize_UL = Size_UL;
  return ZEPERR_NOERROR;
}

// Copies a word from the slot's buffer record without asking the driver, so the value is the one
// stored with that buffer.
uint32_t CQuarlGDvBoard::DV_GetAudioType(CDvSlot *pSlot, uint32_t *pType_UL) {
  if (pSlot == nullptr || pType_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pType_UL = InfoWord(pSlot, BI_AUDIO_TYPE);
  return ZEPERR_NOERROR;
}
uint32_t CQuarlGDvBoard::DV_GetAudioInfoFrame(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) {
  // The infoframe is handed over as two raw consecutive words, 123 and 124; both outputs are
  // required.
  if (pSlot == nullptr || pFirst_UL == nullptr || pSecond_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pFirst_UL = InfoWord(pSlot, BI_INFOFRAME);
  *pSecond_UL = InfoWord(pSlot, BI_INFOFRAME + 1);
  return ZEPERR_NOERROR;
}
uint32_t CQuarlGDvBoard::DV_GetAudioChannelSts(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) {
  // Channel status follows the infoframe in the record, in words 125 and 126, and is returned
  // unparsed.
  if (pSlot == nullptr || pFirst_UL == nullptr || pSecond_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pFirst_UL = InfoWord(pSlot, BI_CHANNEL_STS);
  *pSecond_UL = InfoWord(pSlot, BI_CHANNEL_STS + 1);
  return ZEPERR_NOERROR;
}
uint32_t CQuarlGDvBoard::DV_TxSetAudioByteCount(_BUFFER_INFO *pInfo_X, uint32_t StreamType_UL, uint32_t Bytes_UL) {
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pDv_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The stream type is turned into a transmit index by the board, and the driver receives the byte
  // count along with the buffer record it belongs to.
  return Map(pDv_X->Dv_Channel_Tx_Audio_SetByteCount(
      static_cast<uint8_t>(mpBoard_X->GetTxIdxEx(StreamType_UL)), Bytes_UL, pInfo_X));
}
