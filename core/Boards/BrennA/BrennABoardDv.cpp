// The DV side of the BrennA boards: queue descriptions, receive start, stop
// and data types, detection, E-EDID, hot plug, colour conversion and the
// audio words of a slot.

#include "core/Boards/BrennA/BrennABoard.h"
#include "core/Boards/Common/DvHelpers.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreColorConversion.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Dv/DvBrdExt.h"
#include "core/Dv/DvConversions.h"
#include "core/Dv/DvRxStartRecord.h"
#include "core/Dv/DvSlot.h"
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstring>

using namespace CBrennADrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace DvConversions_NS;

namespace {

// User parameters of the queue description (record word 67 + index).
enum : uint32_t {
  // A bit mask: 1 for video, 2 for audio, 4 for the thumbnail and 0x38 for the three planes.
  // DV_FillBufQParam builds it from the processing mode, and DV_SetEnabledDataType later replaces
  // the whole word in a live queue.
  UP_DATA_CONTENT = 0, // word 67
  UP_CHANNEL = 2,      // word 69
  UP_CHANNEL_BIT = 3,  // word 70
  // Holds 0xFFFFFFFF for a receive queue, 1 for a transmit queue without preload and 0 for one
  // with preload.
  UP_TX = 4,           // word 71
  UP_ONBOARD = 5,      // word 72
  UP_SIZES = 6,        // words 73 to 78
};
// Record words of a slot's audio.
constexpr uint32_t AUDIO_TYPE_WORD = 122, AUDIO_INFOFRAME_WORD = 123, AUDIO_STATUS_WORD = 125;

// Index_UL counts 32-bit words from the start of the record, so word 122 is read at byte 488. The
// copy through memcpy avoids alignment and aliasing trouble. There is no bound check: an index
// must stay inside _BUFFER_INFO, as the audio constants of this file are meant to.
uint32_t InfoWord(const _BUFFER_INFO &Info_X, uint32_t Index_UL) {
  uint32_t Value_UL = 0;
  std::memcpy(&Value_UL, reinterpret_cast<const uint8_t *>(&Info_X) + 4 * Index_UL, 4);
  return Value_UL;
}

// Keeps the low eight bits and checks no range, so -1 becomes 255 and 256 becomes 0. Callers must
// pass a real channel index.
uint8_t ChannelOf(int Rx_i) { return static_cast<uint8_t>(Rx_i); }

} // namespace

// ---- Buffer queues ------------------------------------------------------------------------------

uint32_t CBrennABoard::DV_FillBufQParam(uint32_t StreamType_UL, uint32_t Width_UL, uint32_t Height_UL,
                                        uint32_t Packing_UL, uint32_t Preload_UL, uint32_t LowLatency_UL,
                                        uint32_t ProcMode_UL, uint32_t FieldMerge_UL, uint32_t LinePadding_UL,
                                        uint32_t PlanarSeparate_UL, BUFFERQUEUE_PARAM *pParam_X, uint32_t) {
  ZEP_OPERATION;
  // A missing driver interface is reported as an invalid pointer here, while most other methods
  // return ZEPERR_INCOHERENTLIBSTATE for it.
  if (pParam_X == nullptr || !GetBrennADrvIF())
    return ZEPERR_INVALIDPOINTER;
  // GetRxIdx answers -1 for a stream that is not a receive one, and that alone decides the
  // direction for the rest of the method. Only then is GetTxIdx asked.
  const int Rx_i = GetRxIdx(StreamType_UL);
  const bool Rx_B = Rx_i != -1;
  // The mask keeps the index within 0 to 31, which the shifts of 32-bit values below need to be
  // defined.
  const uint32_t c = static_cast<uint32_t>(Rx_B ? Rx_i : GetTxIdx(StreamType_UL)) & 0x1F;
  uint32_t *pUser_UL = pParam_X->pUserParam_UL;
  uint32_t *pSize_UL = pParam_X->pBufferSize_UL;
  pUser_UL[UP_CHANNEL] = c;
  pUser_UL[UP_DATA_CONTENT] = 0;
  pUser_UL[UP_ONBOARD] = NumberOnBoardBuffers();
  if (Rx_B) {
    // Receive interrupts count up from bit 0: channel 2 gives the mask 4, and the channel bit is 4
    // as well.
    pParam_X->IntMask_ULL = 1ull << c;
    pUser_UL[UP_CHANNEL_BIT] = 1u << c;
    pUser_UL[UP_TX] = 0xFFFFFFFF;
  } else {
    // Transmit interrupts count down from bit 31 so that they start at the far end from the
    // receive ones: channel 0 gives 0x80000000 and channel 2 gives 0x20000000. The channel bit, by
    // contrast, counts up from bit 8, so channel 2 gives 0x400.
    pParam_X->IntMask_ULL = 0x80000000ull >> c;
    pUser_UL[UP_CHANNEL_BIT] = 256u << c;
    pUser_UL[UP_TX] = Preload_UL == 0 ? 1 : 0;
  }
  const _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(Packing_UL);
  uint8_t Bytes_UB = 0, Pixels_UB = 0;
  Core_GetDataFormatFactors(Format_E, &Bytes_UB, &Pixels_UB);
  // Pixels_UB and Height_UL are divisors further down, so a zero in either has to be refused
  // before any size is computed. A format without size factors is refused the same way.
  if (Bytes_UB == 0 || Pixels_UB == 0 || Height_UL == 0) {
    ZEP_ERROR("Invalid packing (%08xh)", Packing_UL);
    return ZEPERR_BADARG;
  }
  // B_UL bytes hold P_UL pixels. Both factors are needed because some formats pack several pixels
  // in a group that has no whole number of bytes per pixel.
  const uint32_t B_UL = Bytes_UB, P_UL = Pixels_UB, F_UL = Width_UL * Height_UL;
  const uint32_t L_UL = F_UL * B_UL / P_UL / Height_UL;
  // Set when the width has no exact size in this format, which Core_TranslatePixelsToSize signals
  // with 0xFFFFFFFF. It forces padding below even if the line size looks aligned.
  const bool W_B = Core_TranslatePixelsToSize(Format_E, Width_UL) == 0xFFFFFFFF;
  const uint32_t Pad_UL = LinePadding_UL;
  // Padding of a line in pixels and the video size.
  uint32_t Padding_UL = 0, M_UL = F_UL * B_UL / P_UL;
  // With field merge, lines are extended to the next multiple of 64 bytes: 5004 bytes become 4992
  // + 64 = 5056, and Padding_UL is that size in pixels less the width. Other paddings than 0, 64
  // and 128 leave it at 0. Without field merge the requested padding replaces 64, and the line is
  // extended only if it is no multiple of 8 bytes or W_B is set.
  if (FieldMerge_UL && (Pad_UL == 0 || Pad_UL == 64 || Pad_UL == 128)) {
    if (L_UL % 64 != 0 || W_B)
      Padding_UL = Core_TranslateSizeToPixel(Format_E, (L_UL & ~63u) + 64) - Width_UL;
  } else if (!FieldMerge_UL && Pad_UL != 0 && (L_UL % 8 != 0 || W_B))
    Padding_UL = Core_TranslateSizeToPixel(Format_E, Pad_UL + L_UL - L_UL % Pad_UL) - Width_UL;
  // Rounds each line up to the requested padding, then multiplies by the height. A line of 5004
  // bytes with a padding of 64 takes 5056, while one of 5120 stays as it is. The mask works only
  // for a padding that is a power of two.
  if (Pad_UL != 0)
    M_UL = ((L_UL + Pad_UL - 1) & ~(Pad_UL - 1)) * Height_UL;
  if (VideoMode(ProcMode_UL)) {
    pUser_UL[UP_DATA_CONTENT] |= 1;
    // In the sub-frame modes a buffer holds one part of the frame, so the size is divided before
    // the planes are split and each plane size is per part as well.
    M_UL /= HelperMaxNumberOfSubFrame(LowLatency_UL, 0);
    // A planar format gets separate buffers only if low latency mode 4 or the separate planes flag
    // asks for them. Otherwise its planes stay together in one buffer, sized by the other branch.
    if ((LowLatency_UL == 4 || PlanarSeparate_UL) && Core_DataFormatIsPlanar(Format_E)) {
      // The first plane takes the format's share and the two others halve the rest. For M_UL =
      // 4147200 and a ratio of 0.5 that is 2073600, then 1036800 twice. The cast drops any
      // fraction.
      const uint32_t R_UL = static_cast<uint32_t>(M_UL * Core_DataFormatGetPlanarRatio(Format_E));
      // Bits 3, 4 and 5 stand for the planes and match the indices 3, 4 and 5 of pBufferSize_UL.
      // Bit 0 is already set, so the word reads 0x39 before audio and thumbnail are added.
      pUser_UL[UP_DATA_CONTENT] |= 0x38;
      pSize_UL[3] = pUser_UL[UP_SIZES] = R_UL;
      pSize_UL[4] = pSize_UL[5] = pUser_UL[UP_SIZES + 4] = pUser_UL[UP_SIZES + 5] = (M_UL - R_UL) / 2;
      // Together with the two lines above, the first four size words hold the first plane's size
      // and the last two that of the smaller planes.
      pUser_UL[UP_SIZES + 1] = pUser_UL[UP_SIZES + 2] = pUser_UL[UP_SIZES + 3] = R_UL;
    } else {
      // One buffer carries the whole picture, so only size index 0 is set, and the same value is
      // repeated in the first four size words.
      pSize_UL[0] = M_UL;
      for (uint32_t k = 0; k < 4; ++k)
        pUser_UL[UP_SIZES + k] = M_UL;
    }
  }
  // Every receive queue declares the audio buffer.
  if (Rx_B || AudioMode(ProcMode_UL)) {
    pUser_UL[UP_DATA_CONTENT] |= 2;
    pSize_UL[1] = AUDIO_BUFFER_BYTES;
  }
  // Thumbnails exist for receive queues only. Their size is a sixteenth of the unpadded full
  // frame, whatever the line padding or sub-frame mode: 8294400 bytes give 518400.
  if (Rx_B && DV_ThumbnailMode(ProcMode_UL)) {
    pUser_UL[UP_DATA_CONTENT] |= 4;
    pSize_UL[2] = F_UL * B_UL / P_UL / 16;
  }
  // Placed after the size steps, since the description passed on then already carries the buffer
  // sizes. It receives the masked channel and the line size without padding. On failure the method
  // stops here and leaves pParam_X partly filled, so a caller must not use it after an error.
  if (uint32_t Error_UL = PlaceOnBoardBuffers(Rx_B, c, Width_UL, Height_UL, L_UL, Format_E, FieldMerge_UL,
                                              LowLatency_UL, PlanarSeparate_UL, pParam_X))
    return Error_UL;
  // The line layout of each plane (record words 75 to 78 and the three
  // parameter blocks from words 79, 88 and 97).
  const _Core_FillAdvlpParamsIn In_X{8,
                                     2,
                                     Rx_B ? 1u : 0u,
                                     0,
                                     0,
                                     FieldMerge_UL,
                                     Height_UL,
                                     Width_UL,
                                     Height_UL / 2,
                                     Height_UL / 2,
                                     L_UL,
                                     W_B ? 1u : 0u,
                                     Pad_UL,
                                     LowLatency_UL == 1 ? 1u : 0u,
                                     Padding_UL,
                                     static_cast<uint32_t>(Format_E)};
  // The outputs point straight into the user parameters, so nothing needs copying afterwards. User
  // words 8 to 11 are also size words that the video branch may have set, which makes the order of
  // the two steps matter: whatever this call writes there is what remains. The three parameter
  // blocks start nine words apart, at 12, 21 and 30.
  _Core_FillAdvlpParamsOut Out_X{&pUser_UL[8],
                                 &pUser_UL[8],
                                 &pUser_UL[9],
                                 &pUser_UL[10],
                                 &pUser_UL[11],
                                 reinterpret_cast<ADVLP_PARAM *>(&pUser_UL[12]),
                                 reinterpret_cast<ADVLP_PARAM *>(&pUser_UL[21]),
                                 reinterpret_cast<ADVLP_PARAM *>(&pUser_UL[30])};
  Core_FillADVLPParam(In_X, Out_X);
  return ZEPERR_NOERROR;
}

// Translates the caller's mask into the content word and overwrites the queue's previous one. A
// mask of 3, video and audio, gives 0x3B; a mask of 0 disables everything. A null queue counts as
// success, so callers need no queue to exist.
uint32_t CBrennABoard::DV_SetEnabledDataType(IBufferQueue *pQueue, uint32_t Mask_UL) {
  ZEP_OPERATION;
  if (pQueue == nullptr)
    return ZEPERR_NOERROR;
  // Video turns on 0x39, the single buffer and all three planes at once, so the packing of the
  // queue need not be known here.
  const uint32_t Word_UL = (Mask_UL & 1 ? 0x39 : 0) | (Mask_UL & 2 ? 2 : 0) | (Mask_UL & 4 ? 4 : 0);
  const uint32_t Status_UL = pQueue->SetUserData(UP_DATA_CONTENT, Word_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CBufferQueue::SetUserData fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// Works in two steps: the slot first translates the buffer type into the queue's data type, then
// hands out the pointer and size for it. If the translation fails, its error is returned and
// neither output has been written.
uint32_t CBrennABoard::DV_GetSlotBuffer(CDvSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer,
                                        uint32_t *pSize_UL) {
  ZEP_OPERATION;
  if (pSlot == nullptr || ppBuffer == nullptr || pSize_UL == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d, %s = %d, %s = %d", "pDviSlot_O", BrennBoard_NS::PointerValue(pSlot),
              "ppBuffer_UB", BrennBoard_NS::PointerValue(ppBuffer), "pBufferSize_UL",
              BrennBoard_NS::PointerValue(pSize_UL));
    return ZEPERR_BADARG;
  }
  uint32_t DataType_UL = 0xFFFFFFFF;
  if (uint32_t Error_UL = pSlot->GetBufferQueueDataType(BufferType_UL, &DataType_UL))
    return Error_UL;
  *ppBuffer = pSlot->GetDataType(DataType_UL, pSize_UL);
  return ZEPERR_NOERROR;
}

// The word is read from the buffer information kept with the slot, so it describes the audio of
// that buffer and not the present state of the input. The two methods below work the same way.
uint32_t CBrennABoard::DV_GetAudioType(CDvSlot *pSlot, uint32_t *pType_UL) {
  if (pSlot == nullptr || pType_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pType_UL = InfoWord(pSlot->GetBufferInfo(), AUDIO_TYPE_WORD);
  return ZEPERR_NOERROR;
}
// Returns words 125 and 126, two consecutive parts of the channel status.
uint32_t CBrennABoard::DV_GetAudioChannelSts(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) {
  if (pSlot == nullptr || pFirst_UL == nullptr || pSecond_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pFirst_UL = InfoWord(pSlot->GetBufferInfo(), AUDIO_STATUS_WORD);
  *pSecond_UL = InfoWord(pSlot->GetBufferInfo(), AUDIO_STATUS_WORD + 1);
  return ZEPERR_NOERROR;
}
// Returns words 123 and 124, which lie between the audio type and the channel status.
uint32_t CBrennABoard::DV_GetAudioInfoFrame(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) {
  if (pSlot == nullptr || pFirst_UL == nullptr || pSecond_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pFirst_UL = InfoWord(pSlot->GetBufferInfo(), AUDIO_INFOFRAME_WORD);
  *pSecond_UL = InfoWord(pSlot->GetBufferInfo(), AUDIO_INFOFRAME_WORD + 1);
  return ZEPERR_NOERROR;
}

// ---- Receive channels ---------------------------------------------------------------------------

uint32_t CBrennABoard::ConvertRxParams(const DV_RX_START_PARAM &P_X, _DV_RX_CHANNEL_START_PARAM *pR_X) {
  *pR_X = _DV_RX_CHANNEL_START_PARAM{};
  // Has to run before the matrix step, which reads CscEnable_i and ColorSpace_UL from the record
  // filled here.
  if (uint32_t Error_UL = DvConvertRxStartParams(P_X, pR_X))
    return Error_UL;
  // A matrix is computed only if the conversion asked for one; otherwise the record keeps its
  // zeroed matrix. The width test passes true from 1280 active pixels up, so 1280 gives true and
  // 720 false. An encoding without a matrix refuses the start.
  if (pR_X->CscEnable_i &&
      !DV_FillCscMatrixIn(static_cast<_CORE_COLOR_ENCODING>(P_X.CableColorEncoding_E), P_X.Timing_X.Hact > 1279,
                          static_cast<_CORE_COLOR_SPACE>(pR_X->ColorSpace_UL), &pR_X->CscMatrix_X))
    return ZEPERR_BADARG;
  return ZEPERR_NOERROR;
}

// A whitelist applied to the converted record before DV_RxStart reaches the driver. 8-bit 4:4:4
// passes in any colour space, while 10-bit passes only as YUV 4:2:2, so 10-bit 4:4:4 is refused.
// 4:2:0 exists only for 8-bit YUV.
bool CBrennABoard::RxCombinationSupported(const _DV_RX_CHANNEL_START_PARAM &R_X) {
  ZEP_HELPER;
  const uint32_t d = R_X.ColorDepth_UL, s = R_X.ColorSampling_UL;
  const bool Yuv_B = R_X.ColorSpace_UL == CORE_CS_YUV;
  // Any padding at all refuses the combination, whatever its depth and sampling.
  const bool Ok_B = R_X.Padding_UL == 0 &&
                    ((d == CORE_BPC_8 && (s == CORE_SAMPLING_444 || s == CORE_SAMPLING_4444)) ||
                     (d == CORE_BPC_8 && Yuv_B && (s == CORE_SAMPLING_422 || s == CORE_SAMPLING_420)) ||
                     (d == CORE_BPC_10 && Yuv_B && s == CORE_SAMPLING_422) ||
                     (d == CORE_BPC_16 && s == CORE_SAMPLING_4444) ||
                     (d == CORE_BPC_16 && Yuv_B && s == CORE_SAMPLING_422));
  if (!Ok_B)
    ZEP_ERROR("Unsupported combination (padding %d, color space %d, color sampling %08xh, color depth %08xh)",
              static_cast<int>(R_X.Padding_UL), static_cast<int>(R_X.ColorSpace_UL), s, d);
  return Ok_B;
}

// Every path out, refusals included, writes the exit line.
uint32_t CBrennABoard::DV_RxStart(int Rx_i, DV_RX_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  DBG_ENTER("");
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  uint32_t Error_UL = ZEPERR_NOERROR;
  _DV_RX_CHANNEL_START_PARAM Record_X{};
  // The order of the chain matters: pParam_X is dereferenced only after the null test, and
  // RxCombinationSupported reads a record that ConvertRxParams has filled. Any conversion error
  // reaches the caller as ZEPERR_BADARG, not as the original code.
  if (pParam_X == nullptr || pDrvIF_X == nullptr)
    Error_UL = ZEPERR_INVALIDPOINTER;
  else if (ConvertRxParams(*pParam_X, &Record_X) != ZEPERR_NOERROR || !RxCombinationSupported(Record_X))
    Error_UL = ZEPERR_BADARG;
  else {
    // The hold is taken after all checks, so a refused start does not acquire it, and it ends with
    // this block, before the exit line is written.
    CScpHold Hold_X(*this);
    // Taking the hold can fail; the driver may be called only when Error() reports none.
    if ((Error_UL = Hold_X.Error()) == ZEPERR_NOERROR) {
      const uint32_t Status_UL = pDrvIF_X->Dv_Channel_Rx_Start(ChannelOf(Rx_i), Record_X);
      if (Status_UL != DRV_STS_SUCCESS) {
        ZEP_ERROR("%s fails (%08xh)", "GetDvDrvIF()->Dv_Channel_Rx_Start", Status_UL);
        Error_UL = Map(Status_UL);
      }
    }
  }
  DBG_EXIT("");
  return Error_UL;
}

// Stops with a default stop record and, unlike DV_RxStart, without taking a CScpHold.
uint32_t CBrennABoard::DV_RxStop(int Rx_i) {
  ZEP_OPERATION;
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Status_UL = pDrvIF_X->Dv_Channel_Rx_Stop(ChannelOf(Rx_i), _DV_RX_CHANNEL_STOP_PARAM{});
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "GetDvDrvIF()->Dv_Channel_Rx_Stop", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CBrennABoard::DV_RxEnableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) {
  ZEP_OPERATION;
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  if (pParam_X == nullptr || pDrvIF_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // Keeps the three type bits and moves them up by one, because the driver's mask starts at bit 1:
  // 5 becomes 10. Higher bits are dropped without an error. The final Map also converts the
  // success status.
  const uint32_t Status_UL = pDrvIF_X->Channel_DvRx_EnableDataType(ChannelOf(Rx_i), (pParam_X->DataTypes_UL & 7) * 2);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("GetBrennADrvIF()->Channel_DvRx_EnableDataType fails (%08xh)", Status_UL);
  return Map(Status_UL);
}
uint32_t CBrennABoard::DV_RxDisableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) {
  ZEP_OPERATION;
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  if (pParam_X == nullptr || pDrvIF_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // Uses the same shifted mask as DV_RxEnableDataType, so a given DataTypes_UL value addresses the
  // same types in both.
  const uint32_t Status_UL =
      pDrvIF_X->Channel_DvRx_DisableDataType(ChannelOf(Rx_i), (pParam_X->DataTypes_UL & 7) * 2);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("GetBrennADrvIF()->Channel_DvRx_DisableDataType fails (%08xh)", Status_UL);
  return Map(Status_UL);
}

// ---- Colour and hot plug ------------------------------------------------------------------------

uint32_t CBrennABoard::DV_ConfigureCSC(bool Rx_B, uint32_t Channel_UL, uint32_t ColorSpace_UL, uint32_t Packing_UL,
                                       bool Wide_B) {
  ZEP_OPERATION;
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // An input converts into the buffer, an output out of it.
  _CORE_CSC_MATRIX Matrix_X{};
  bool Enable_B = false;
  if (uint32_t Error_UL = DvHelpers_NS::CscMatrix(Rx_B, ColorSpace_UL, Packing_UL, Wide_B, &Enable_B, &Matrix_X))
    return Error_UL;
  // If no conversion is needed the driver is not called at all, so a matrix configured earlier is
  // not changed here.
  if (!Enable_B)
    return ZEPERR_NOERROR;
  // The last argument carries the direction, 0 for an input and 1 for an output.
  return CallResult(__func__, "GetDvDrvIF()->GetICscDrvIF()->ICscDrvIF_Configure",
                    pDrvIF_X->GetICscDrvIF()->ICscDrvIF_Configure(Channel_UL, &Matrix_X, Rx_B ? 0 : 1));
}

// Succeeds without doing anything on a board that has no hot plug control, so callers need not ask
// first.
uint32_t CBrennABoard::DV_SetRXHPDState(uint8_t Rx_UB, uint32_t State_UL) {
  ZEP_OPERATION;
  if (!DV_SupportHPDControl())
    return ZEPERR_NOERROR;
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Any state other than ZEP_DV_HPDSTATE_ENABLE is sent as 0.
  return CallResult(__func__, "GetDvDrvIF()->Dv_Channel_Rx_SetHpdState",
                    pDrvIF_X->Dv_Channel_Rx_SetHpdState(Rx_UB, State_UL == ZEP_DV_HPDSTATE_ENABLE ? 1 : 0));
}

uint32_t CBrennABoard::DV_GetCableBitSamplingSupportMask(uint32_t *pMask_UL) {
  if (pMask_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pMask_UL = 0;
  // The mask was set to 0 first, so the caller gets a defined value even without a driver
  // interface. The method reports success in that case too, which means a zero mask can also stand
  // for no answer.
  if (CBrennADrvIF *pDrvIF_X = GetBrennADrvIF())
    pDrvIF_X->DriverProperty_GetValue(350, pMask_UL);
  return ZEPERR_NOERROR;
}

// ---- E-EDID -------------------------------------------------------------------------------------

// A busy E-EDID memory is a time-out for the caller, who may try again.
uint32_t CBrennABoard::CallResult(const char *pCaller_c, const char *pCall_c, uint32_t Status_UL) {
  // Messages are reported under the name the caller passes as __func__, not under that of this
  // helper.
  ZEP_REPORT_AS(pCaller_c);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("%s fails (%08xh)", pCall_c, Status_UL);
  return CBoard::DrvSts2ZEPErr(Status_UL);
}

// The busy status is picked out before CallResult would convert it like any other failure. Every
// other status, success included, takes the common path.
uint32_t CBrennABoard::EdidResult(const char *pCaller_c, uint32_t Status_UL, const char *pCall_c) {
  ZEP_REPORT_AS(pCaller_c);
  if (Status_UL == DRV_STS_CMD_STS_BIT_ERROR) {
    ZEP_ERROR("%s : E-EDID PROM is busy (%08xh)", pCall_c, Status_UL);
    return ZEPERR_TIMEOUT;
  }
  return CallResult(pCaller_c, pCall_c, Status_UL);
}

uint32_t CBrennABoard::DV_RxLoadEDID(int Rx_i, const uint8_t *pBlock_UB, uint32_t Size_UL) {
  ZEP_OPERATION;
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Lives until the method returns, so the driver call in the return statement is still made under
  // the hold.
  CScpHold Hold_X(*this);
  if (Hold_X.Error())
    return Hold_X.Error();
  return EdidResult(__func__, pDrvIF_X->Dv_Rx_WriteEdid(ChannelOf(Rx_i), pBlock_UB, Size_UL, nullptr),
                    "GetDvDrvIF()->Dv_Rx_WriteEdid");
}

uint32_t CBrennABoard::DV_RxReadEDID(int Rx_i, uint8_t *pBuffer_UB, uint32_t *pSize_UL) {
  ZEP_OPERATION;
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  CScpHold Hold_X(*this);
  if (Hold_X.Error())
    return Hold_X.Error();
  // The driver fills the buffer and the size directly; both pointers are passed on as they came.
  return EdidResult(__func__, pDrvIF_X->Dv_Rx_ReadEdid(ChannelOf(Rx_i), pBuffer_UB, pSize_UL), "GetDvDrvIF()->Dv_Rx_ReadEdid");
}

// ---- Detection ----------------------------------------------------------------------------------

uint32_t CBrennABoard::DV_RxGetChannelStatus(int Rx_i, DV_RX_CHANNEL_STATUS *pStatus_X) {
  ZEP_OPERATION;
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  if (pStatus_X == nullptr || pDrvIF_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  _DV_RX_GET_CHANNEL_STATUS Driver_X{};
  uint32_t Status_UL = DRV_STS_SUCCESS;
  {
    // The inner block limits the hold to the driver call, so it is released before the status is
    // examined and reported.
    CScpHold Hold_X(*this);
    if (Hold_X.Error())
      return Hold_X.Error();
    Status_UL = pDrvIF_X->Dv_Channel_Rx_GetStatus(ChannelOf(Rx_i), &Driver_X);
  }
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "GetDvDrvIF()->Dv_Channel_Rx_GetStatus", Status_UL);
    return Map(Status_UL);
  }
  // Any non-zero signal byte is reduced to 1. Only item 0 is written, so the other items keep what
  // the caller put in them.
  pStatus_X->pItem_X[0].Value_UL = Driver_X.SignalPresent_UB != 0 ? 1 : 0;
  pStatus_X->pItem_X[0].Valid_UB = 1;
  return ZEPERR_NOERROR;
}

// Advertises item 0 alone, the one DV_RxGetChannelStatus fills. The two must be extended together.
DV_RX_CHANNEL_STATUS CBrennABoard::DV_RxGetSupportedChannelStatuses() {
  DV_RX_CHANNEL_STATUS Status_X{};
  Status_X.pItem_X[0].Value_UL = 1;
  Status_X.pItem_X[0].Valid_UB = 1;
  return Status_X;
}

uint32_t CBrennABoard::DV_RxDetectMode(int Rx_i, uint32_t *pMode_UL) {
  ZEP_OPERATION;
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  if (pMode_UL == nullptr || pDrvIF_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  uint8_t Locked_UB = 0;
  uint32_t Mode_UL = 0, Status_UL = DRV_STS_SUCCESS;
  {
    CScpHold Hold_X(*this);
    if (Hold_X.Error())
      return Hold_X.Error();
    // The status is kept in a variable outside the block so that it can be interpreted after the
    // hold is gone. DetectedMode then turns it, the lock flag and the raw mode into the result.
    Status_UL = pDrvIF_X->Dv_Channel_Rx_GetMode(ChannelOf(Rx_i), &Locked_UB, &Mode_UL);
  }
  return DvHelpers_NS::DetectedMode(Status_UL, "GetDvDrvIF()->Dv_Channel_Rx_GetMode", Locked_UB, Mode_UL, pMode_UL);
}

uint32_t CBrennABoard::DV_RxDetectDigitalInfo(int Rx_i, DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) {
  ZEP_OPERATION;
  CBrennADrvIF *pDrvIF_X = GetBrennADrvIF();
  // A null pInfo_X gives ZEPERR_BADARG here, not the ZEPERR_INVALIDPOINTER of
  // DV_RxGetChannelStatus and DV_RxDetectMode.
  if (pInfo_X == nullptr)
    return ZEPERR_BADARG;
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  _DV_RX_GET_CHANNEL_STATUS S_X{};
  uint32_t Status_UL = DRV_STS_SUCCESS;
  {
    CScpHold Hold_X(*this);
    if (Hold_X.Error())
      return Hold_X.Error();
    Status_UL = pDrvIF_X->Dv_Channel_Rx_GetStatus(ChannelOf(Rx_i), &S_X);
  }
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "GetDvDrvIF()->Dv_Channel_Rx_GetStatus", Status_UL);
    return Map(Status_UL);
  }
  // Returns before pInfo_X is touched, so without a signal the caller's structure keeps its old
  // contents.
  if (S_X.SignalPresent_UB == 0)
    return ZEPERR_BADINPUTSIGNAL;
  // Words the controller does not report read 0; interlacing is bit 2 of
  // the status flags (the byte after them carries the DisplayPort MISC0
  // attributes, not the scan).
  DvHelpers_NS::FillDetectedDigitalInfo(S_X, (S_X.StatusFlags_UB >> 2 & 1) != 0, pInfo_X);
  // Runs after the common fields are filled and gets the same status record, so both parts
  // describe one reading of the input. Its result becomes that of the whole method.
  return DV_RxDetectInterfaceDependantDigitalInfo(Rx_i, S_X, pInfo_X);
}

// ---- Base refusals the variants replace ----------------------------------------------------------

uint32_t CBrennABoard::DV_RxShift(int, int32_t, int32_t) {
  // The refusals below use neither the driver nor their arguments, so an output structure stays as
  // the caller left it.
  ZEP_OPERATION;
  return RefuseDv("RX shift");
}
uint32_t CBrennABoard::DV_RxGetHDMIVSInfo(int, _ZEP_DV_HDMI_VS_INFOFRAME *) {
  ZEP_OPERATION;
  return RefuseDv("Get VS infoframe");
}
uint32_t CBrennABoard::DV_RxGetHDMIAVIInfo(int, _ZEP_DV_HDMI_AVI_INFOFRAME *) {
  ZEP_OPERATION;
  return RefuseDv("Set AVI infoframe");
}
uint32_t CBrennABoard::DV_GetDPLinkStatus(bool, uint32_t, _ZEP_DV_DPLINKSTATUS *) {
  ZEP_OPERATION;
  return RefuseDv("DP Link Status");
}
uint32_t CBrennABoard::DV_GetRXHDMILinkStatus(uint32_t, _DV_HDMI_RX_GET_LINK_STATUS *) {
  ZEP_OPERATION;
  return RefuseDv("FRL");
}
uint32_t CBrennABoard::DV_RxGetHDMIHDRInfo(int, _ZEP_DV_HDMI_HDR_INFOFRAME *) {
  ZEP_OPERATION;
  return RefuseDv("HDR");
}
// Shares its refusal text with DV_RxGetHDMIHDRInfo, so the text alone does not tell the two apart.
uint32_t CBrennABoard::DV_RxGetHDMIHDRStatus(int, int32_t *) {
  ZEP_OPERATION;
  return RefuseDv("HDR");
}
