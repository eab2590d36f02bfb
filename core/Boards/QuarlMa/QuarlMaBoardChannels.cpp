// The data path of the QuarlMa board: the buffer-queue description of a
// stream and its on-board addresses, channel start and stop, receiver
// status, data-type switching, captured VBI lines, preload, slot buffers.

#include "core/Boards/QuarlMa/QuarlMaBoard.h"
#include "core/Boards/QuarlCommon/CapturedVbiLines.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiPayloadId.h"
#include "Repository/Video/SdiVideoGeometry.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Boards/QuarlCommon/SdiChannelHelpers.h"
#include "core/Boards/Common/AncBufferStamp.h"
#include "core/Boards/QuarlCommon/SdiPlaylists.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/BrdSdiStream.h"
#include "core/Sdi/SdiBrdExt.h"
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <algorithm>
#include <cstring>

using namespace CQuarlMaDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// User parameters of the queue description (byte offset 268 + 4 × index).
enum : uint32_t {
  // Bit n stands for data type n, whose size is in pBufferSize_UL[n]. SDI_SetEnabledDataType
  // builds a mask of the same layout.
  QP_DATA_MASK = 0,
  QP_CHANNEL = 1,
  QP_EOD_BITS = 2,
  QP_PRELOAD = 3,
  QP_ONBOARD = 4,
  // Holds the whole frame size unless the stream runs in half-frame mode; only then is the second
  // word filled as well.
  QP_HALF_VIDEO_1 = 5,
  QP_HALF_VIDEO_2 = 6,
  // The transfer sizes start equal to the two video sizes above and part from them when
  // FillADVLPParam rounds the line stride.
  QP_TRANSFER_1 = 7,
  QP_TRANSFER_2 = 8,
  QP_LINE_BLOCK = 9, // nine words
};
// The room behind an ANC playlist for its type and standard.
constexpr uint32_t ANC_TRAILER_BYTES = 8;

// The joined mode passes all three of these tests, so it gets video, ANC and, on a receiver,
// thumbnail buffers. Raw mode passes only the video test.
bool HasVideo(uint32_t Mode_UL) {
  return Mode_UL == ZEP_SDI_STPROC_JOINED || Mode_UL == ZEP_SDI_STPROC_DISJOINED_VIDEO ||
         Mode_UL == ZEP_SDI_STPROC_RAW;
}
bool HasAnc(uint32_t Mode_UL) { return Mode_UL == ZEP_SDI_STPROC_JOINED || Mode_UL == ZEP_SDI_STPROC_DISJOINED_ANC; }
bool HasThumbnail(uint32_t Mode_UL) {
  return Mode_UL == ZEP_SDI_STPROC_JOINED || Mode_UL == ZEP_SDI_STPROC_DISJOINED_THUMBNAIL;
}
// Works for any step above zero, not just powers of two: 1440 with step 64 gives 1472, and with
// step 128 gives 1536.
constexpr uint32_t RoundUp(uint32_t Value_UL, uint32_t Step_UL) { return (Value_UL + Step_UL - 1) / Step_UL * Step_UL; }

// The hardware line-padding block and the resized frame or field sizes.
void FillADVLPParam(uint32_t *pFrame_UL, uint32_t *pFirst_UL, uint32_t *pSecond_UL, uint32_t *d, bool Rx_B,
                    bool FieldMerge_B, _CORE_DATA_FORMAT Format_E, uint32_t Lines_UL, uint32_t Width_UL,
                    uint32_t Field1_UL, uint32_t Field2_UL, uint32_t P, bool Half_B) {
  static const uint32_t Defaults_UL[9] = {0, 7, 0, 3, 0, 0, 0, 0, 0};
  // Each of the nine words gets a value before any early return, so a reused description keeps no
  // words from an earlier stream.
  std::memcpy(d, Defaults_UL, sizeof(Defaults_UL));
  if (Lines_UL == 0)
    return;
  // Bytes per line come from the whole frame divided by its lines, so a packing with no size for a
  // single line (V all ones) still gets an average. A frame without a valid size counts as 0 bytes
  // per line.
  const uint32_t All_UL = Core_TranslatePixelsToSize(Format_E, Lines_UL * Width_UL);
  const uint32_t B = All_UL == 0xFFFFFFFF ? 0 : All_UL / Lines_UL;
  // For a line of 1440 bytes, R is 32, S64 is 1472 and S128 is 1536. The examples below use this
  // line.
  const uint32_t R = B % 64, S64 = RoundUp(B, 64), S128 = RoundUp(B, 128);
  const uint32_t V = Core_TranslatePixelsToSize(Format_E, Width_UL);
  // In half-frame mode both field sizes are written, otherwise only the frame size. The callers
  // pass the same word as frame size and first field size, so exactly one meaning of it applies.
  auto Resize = [&](uint32_t Stride_UL) {
    if (Half_B) {
      *pFirst_UL = Stride_UL * Field1_UL;
      *pSecond_UL = Stride_UL * Field2_UL;
    } else
      *pFrame_UL = Stride_UL * Lines_UL;
  };
  if (!FieldMerge_B) {
    // Without field merge, nothing changes when no padding is asked for or the line already fits
    // it; the defaults and the transfer sizes stand.
    if (P == 0 || (B % P == 0 && V != 0xFFFFFFFF))
      return;
    if (!Rx_B) {
      // A transmit line made of whole 8-byte units keeps its transfer size and is described by the
      // words instead: 1440 bytes give d[0] = 23, d[2] = 4 and d[5] = 1, plus d[6] = 1 for a
      // padding of 128. Other lines get a rounded stride, and SDI_TxStart gives their padding in
      // pixels.
      if (B % 8 == 0 && V != 0xFFFFFFFF) {
        d[0] = S64 / 64;
        d[2] = R / 8;
        d[5] = 1;
        if (R != 0 && P == 128)
          d[6] = 1;
      } else
        Resize(P == 128 ? S128 : S64);
    } else {
      // Receive strides go to the next 64 bytes even when 128 is asked for. With 1440 bytes the
      // stride is 1472, an odd number of 64-byte units, so d[0] = 23 and d[4] = 1 mark the 128
      // case.
      Resize(S64);
      if (P == 128 && S64 % 128 != 0) {
        d[0] = S64 / 64;
        d[4] = 1;
      }
    }
    return;
  }
  // Field merge fills d[0] and d[7] even for a line that needs no rounding.
  d[0] = S64 / 64;
  d[7] = 2;
  if (!Rx_B) {
    if (R != 0) {
      // With no padding asked for, the incomplete last 64-byte unit is described: 1440 bytes give
      // d[2] = 4 and d[3] = 3. The marker word is d[4] on transmit and d[5] on receive, so the two
      // branches cannot share this code.
      if (P == 0) {
        d[2] = R / 8;
        d[3] = 3;
        d[4] = 1;
      }
      Resize(S64);
      if (P == 128 && S64 % 128 != 0) {
        // The unit count now covers the 128-byte stride, 24 units for 1440 bytes, while the
        // transfer size set just above stays at the 64-byte stride of 1472.
        d[0] = S128 / 64;
        d[2] = 0;
        d[5] = 1;
      }
    }
  } else {
    if (R != 0) {
      if (P == 0) {
        d[2] = R / 8;
        d[3] = 3;
        d[5] = 1;
      }
      Resize(S64);
    }
    // This test does not depend on R: a line of 1344 bytes is a multiple of 64 but not of 128, and
    // it sets d[4] too.
    if (P == 128 && S64 % 128 != 0) {
      d[4] = 1;
      Resize(S64);
    }
  }
}

} // namespace

uint32_t CQuarlMaBoard::ChannelIndex(uint32_t StreamType_E) {
  // The receiver index wins, so a stream that receives and transmits uses its receive channel
  // number for both directions.
  const int Rx_i = GetRxIdx(StreamType_E);
  return Rx_i != -1 ? static_cast<uint32_t>(Rx_i) : GetTxIdxEx(StreamType_E);
}

// ---- Buffer queues ---------------------------------------------------------------------------------

uint32_t CQuarlMaBoard::SDI_FillBufQParam(uint32_t Type_UL, uint32_t Mode_UL, uint32_t Std_UL, uint32_t Packing_UL,
                                          uint32_t, uint32_t Preload_B, uint32_t Padding_UL, uint32_t LowLatency_UL,
                                          uint32_t FieldMerge_B, uint32_t Interface_UL, BUFFERQUEUE_PARAM *q,
                                          BUFFERQUEUE_PARAM *q2, uint32_t, uint32_t) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || q == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  const bool Rx_B = GetRxIdx(Type_UL) != -1;
  const uint32_t n = ChannelIndex(Type_UL);
  // The interrupt bits worked out in FillBufQParam rely on this limit: channels 0 to 7 use bits 0
  // to 7 for receive and bits 35 down to 28 for transmit.
  if (n >= 8)
    return ZEPERR_BADARG;
  const int Raw_i = Mode_UL == ZEP_SDI_STPROC_RAW ? 1 : 0;
  const bool Half_B = LowLatency_UL == ZEP_LLM_HALF_FRAME_DEPRECATED;
  const SDI_VIDEOSTD SdiStd_E = ZEP2SDI_VideoStd(Std_UL, 0);
  const bool B_B = Is3GLevelBInterface(Interface_UL);
  CSdiBrdExt *pExt = dynamic_cast<CSdiBrdExt *>(GetBrdExt(BRDEXT_ID_SDI));
  // With no SDI extension found, the stream is treated as having no keyer.
  const bool Keyer_B = pExt != nullptr && pExt->IsKeyerEnabled(Type_UL);
  const bool L_B = Is3GOver2HDLinks(Interface_UL, Packing_UL, Keyer_B ? 1 : 0);
  const SDI_VIDEOSTD_CHARACTERISTICS *pChar_X = SDI_GetVidStdCharacteristics(SdiStd_E, L_B || B_B);
  uint32_t *p = q->pUserParam_UL;
  q->Word4_UW = 0;
  // Cleared ahead of the checks, so a refused description enables no data type.
  p[QP_DATA_MASK] = 0;
  // Refusals leave the rest of the description untouched.
  if (Raw_i && Padding_UL != 0) {
    ZEP_ERROR("The line padding is incompatible with RAW mode");
    return ZEPERR_BADCONFIG;
  }
  if (Half_B && pChar_X->Progressive_B) {
    ZEP_ERROR("Field mode is only available for interlaced video format");
    return ZEPERR_BADCONFIG;
  }
  const bool M4_B = Is4kMergedInterface(Interface_UL);
  const uint32_t Links_UL = GetNbPhysicalLink(Type_UL, Interface_UL);
  const bool Coupled_B = IsCoupledStream(Type_UL), Coupled4_B = Is4KCoupledStream(Type_UL);
  const uint32_t LineSize_UL = GetLineSize(Raw_i, Std_UL, Packing_UL);
  const uint32_t Lines_UL = GetLineNb(0, Std_UL, Packing_UL, 1, 0);
  uint32_t Frame_UL;
  if (Padding_UL != 0) {
    // A merged 4K interface doubles both the line and the number of lines. The mask rounds up only
    // for a power-of-two padding: 1440 bytes with 64 give 1503, masked down to 1472.
    const uint32_t L = LineSize_UL * (M4_B ? 2 : 1);
    Frame_UL = ((L + Padding_UL - 1) & (0u - Padding_UL)) * Lines_UL * (M4_B ? 2 : 1);
  } else
    Frame_UL = GetVideoSize(Raw_i, Std_UL, Packing_UL, 1, 0) * (M4_B ? 4 : 1);
  uint32_t Mask_UL = 0;
  // Mask bit and size are set together, so a data type is never enabled here without its buffer
  // size.
  auto Add = [&](uint32_t DataType_UL, uint32_t Size_UL) {
    Mask_UL |= 1u << DataType_UL;
    q->pBufferSize_UL[DataType_UL] = Size_UL;
  };
  if (HasVideo(Mode_UL)) {
    uint32_t Size_UL = Frame_UL;
    if (Half_B) {
      const uint32_t First_UL = GetVideoSize(Raw_i, Std_UL, Packing_UL, 0, 0);
      const uint32_t Second_UL = GetVideoSize(Raw_i, Std_UL, Packing_UL, 0, 1);
      p[QP_HALF_VIDEO_1] = p[QP_TRANSFER_1] = Second_UL;
      p[QP_HALF_VIDEO_2] = p[QP_TRANSFER_2] = First_UL;
      // One buffer has to take either field, so it gets the larger of the two sizes.
      Size_UL = std::max(First_UL, Second_UL);
    } else
      p[QP_HALF_VIDEO_1] = p[QP_TRANSFER_1] = Frame_UL;
    Add(0, Size_UL);
    // Video of further links sits at every third data type, 3, 6 and 9; the two numbers after each
    // belong to that link's ANC buffers.
    if (Coupled_B)
      Add(3, Size_UL);
    if (Coupled4_B) {
      Add(6, Size_UL);
      Add(9, Size_UL);
    }
  }
  if (Rx_B && HasThumbnail(Mode_UL)) {
    // A thumbnail takes a quarter of the lines and half of the samples: 1080 lines of 1920 samples
    // give 270 × 960 = 259200. The 487-line standard uses 122 lines, where integer division of 487
    // would give 121.
    const uint32_t Size_UL = (Std_UL == ZEP_VIDEOSTD_S259M_NTSC_487 ? 122u : pChar_X->ActiveLines / 4u) *
                             (pChar_X->ActiveSamples / 2u) * (M4_B ? 4 : 1);
    Add(24, Size_UL);
    if (Coupled_B)
      Add(25, Size_UL);
    if (Coupled4_B) {
      Add(26, Size_UL);
      Add(27, Size_UL);
    }
  }
  if (HasAnc(Mode_UL)) {
    // Each ANC buffer keeps room behind the playlist for the trailer the
    // playlist check reads there.
    const uint32_t A_UL = GetAncSize(Std_UL) / (L_B || Half_B ? 2 : 1) + ANC_TRAILER_BYTES;
    // SD streams get only the first buffer of each pair; all other sample rates get both.
    const bool Y_B = pChar_X->SampleRate_E != SDI_SAMPLE_RATE_SD;
    auto Pair = [&](uint32_t C_UL, uint32_t Y_UL) {
      Add(C_UL, A_UL);
      if (Y_B)
        Add(Y_UL, A_UL);
    };
    Pair(2, 1);
    if (Links_UL > 1)
      Pair(5, 4);
    if (Links_UL > 3) {
      Pair(8, 7);
      Pair(11, 10);
    }
    // Level B adds a second set of pairs 12 numbers higher: 14 and 13 for the first link, up to 23
    // and 22 for the fourth. SDI_SetEnabledDataType reaches the same bits with its shift of 13 +
    // 3k.
    if (B_B) {
      Pair(14, 13);
      if (Links_UL > 1)
        Pair(17, 16);
      if (Links_UL > 3) {
        Pair(20, 19);
        Pair(23, 22);
      }
    }
  }
  p[QP_DATA_MASK] = Mask_UL;
  const uint32_t Direction_UL = Rx_B ? QUARLMA_RX : QUARLMA_TX;
  mpDrvIF_X->Helper_FillOnBoardAddresses(Direction_UL, n, q, Links_UL, M4_B, B_B, GetNbCoupledLink(Type_UL),
                                         LineSize_UL, FieldMerge_B != 0, pChar_X->Field1ActiveLines);
  const _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(Packing_UL);
  FillADVLPParam(&p[QP_TRANSFER_1], &p[QP_TRANSFER_1], &p[QP_TRANSFER_2], &p[QP_LINE_BLOCK], Rx_B, FieldMerge_B != 0,
                 Format_E, pChar_X->ActiveLines * (M4_B ? 2u : 1u), pChar_X->ActiveSamples * (M4_B ? 2u : 1u),
                 pChar_X->Field1ActiveLines, pChar_X->Field2ActiveLines, Padding_UL, Half_B);
  // A software-modify stream also transmits, so the second description takes over the mask and
  // sizes but gets transmit addresses. Its padding words are worked out afresh with the receive
  // flag off, because the two directions use different words. The sizes copied here are the ones
  // already rounded for receive.
  if (q2 != nullptr && IsSwModifyStream(Type_UL)) {
    std::memcpy(q2->pBufferSize_UL, q->pBufferSize_UL, sizeof(q->pBufferSize_UL));
    for (uint32_t k : {QP_DATA_MASK, QP_HALF_VIDEO_1, QP_HALF_VIDEO_2, QP_TRANSFER_1, QP_TRANSFER_2})
      q2->pUserParam_UL[k] = p[k];
    mpDrvIF_X->Helper_FillOnBoardAddresses(QUARLMA_TX, n, q2, Links_UL, M4_B, B_B, GetNbCoupledLink(Type_UL),
                                           LineSize_UL, FieldMerge_B != 0, pChar_X->Field1ActiveLines);
    FillADVLPParam(&q2->pUserParam_UL[QP_TRANSFER_1], &q2->pUserParam_UL[QP_TRANSFER_1],
                   &q2->pUserParam_UL[QP_TRANSFER_2], &q2->pUserParam_UL[QP_LINE_BLOCK], false, FieldMerge_B != 0,
                   Format_E, pChar_X->ActiveLines * (M4_B ? 2u : 1u), pChar_X->ActiveSamples * (M4_B ? 2u : 1u),
                   pChar_X->Field1ActiveLines, pChar_X->Field2ActiveLines, Padding_UL, Half_B);
  }

  // The channel part of the description and the on-board addresses.
  return FillBufQParam(Type_UL, Mode_UL, LowLatency_UL, Preload_B, q, q2, Interface_UL, Packing_UL, Frame_UL,
                       Half_B);
}

uint32_t CQuarlMaBoard::FillBufQParam(uint32_t Type_UL, uint32_t, uint32_t, uint32_t Preload_B, BUFFERQUEUE_PARAM *q,
                                      BUFFERQUEUE_PARAM *q2, uint32_t Interface_UL, uint32_t Packing_UL,
                                      uint32_t Frame_UL, int Half_i) {
  const bool Rx_B = GetRxIdx(Type_UL) != -1;
  const uint32_t n = ChannelIndex(Type_UL);
  const bool M4_B = Is4kMergedInterface(Interface_UL), B_B = Is3GLevelBInterface(Interface_UL);
  const bool Quadrant_B = Is4kQuadrantInterface(Interface_UL);
  const uint32_t Links_UL = GetNbPhysicalLink(Type_UL, Interface_UL);
  const bool Coupled_B = IsCoupledStream(Type_UL), Coupled4_B = Is4KCoupledStream(Type_UL);
  const uint32_t Direction_UL = Rx_B ? QUARLMA_RX : QUARLMA_TX;
  uint32_t *p = q->pUserParam_UL;
  // Collects the end-of-DMA bits of each channel that carries the stream: its own, channel n + 2
  // for a quadrant interface, and the coupled partners, three for 4K and one otherwise. Negative
  // partner indexes are skipped, as they cannot be turned into a bit.
  auto Eod = [&](bool RxBits_B) {
    auto Bit = [&](uint32_t c) { return RxBits_B ? mpDrvIF_X->GetEODRXBit(c) : mpDrvIF_X->GetEODTXBit(c); };
    uint32_t Bits_UL = Bit(n);
    if (Quadrant_B)
      Bits_UL |= Bit(n + 2);
    if (Coupled_B)
      for (uint32_t c = 0; c < (Coupled4_B ? 3u : 1u); ++c) {
        const int Idx_i = GetCoupledIdx(Type_UL, c);
        if (Idx_i >= 0)
          Bits_UL |= Bit(static_cast<uint32_t>(Idx_i));
      }
    return Bits_UL;
  };
  q->IntMask_ULL = Rx_B ? 1ull << n : 1ull << (35 - n);
  p[QP_CHANNEL] = n;
  p[QP_EOD_BITS] = Eod(Rx_B);
  // The stored value is inverted: 0 when preload is requested and 1 when it is not. Receivers get
  // all ones.
  p[QP_PRELOAD] = Rx_B ? 0xFFFFFFFF : (Preload_B ? 0 : 1);
  p[QP_ONBOARD] = NumberOnBoardBuffers();
  const uint32_t P_UL = Packing_UL;
  // The packing code alone decides the plane layout: code 12 sets only the planar flag, code 13
  // sets all three, and codes outside 11 to 16 set none.
  const int Planar_i = P_UL >= 11 && P_UL <= 16, VBeforeU_i = P_UL == 11 || P_UL == 13 || P_UL == 14;
  const int TenBit_i = P_UL >= 13 && P_UL <= 16;
  auto Program = [&](uint32_t Dir_UL) {
    return mpDrvIF_X->Board_SetOnBoardBufferBaseAddr(Dir_UL, n, Links_UL, M4_B, B_B, GetNbCoupledLink(Type_UL),
                                                     Quadrant_B, Frame_UL, Planar_i, VBeforeU_i, TenBit_i, Half_i);
  };
  // One lock spans both directions, so another holder of this mutex cannot come in between the
  // receive and transmit programming. Past this point there is no return before the unlock.
  if (LockMutex(BOARD_MUTEX_REGISTERS) != ZEPERR_NOERROR)
    return ZEPERR_OPERATIONFAILED;
  uint32_t Status_UL = Program(Direction_UL);
  // Receive streams that also send need the transmit side programmed for the same channel. It is
  // tried only after the receive side succeeded, so the first failure is the one reported.
  if (Status_UL == DRV_STS_SUCCESS && Rx_B && (IsHwProcessStream(Type_UL) || (q2 && IsSwModifyStream(Type_UL))))
    Status_UL = Program(QUARLMA_TX);
  UnlockMutex(BOARD_MUTEX_REGISTERS);
  if (q2 != nullptr && IsSwModifyStream(Type_UL)) {
    q2->IntMask_ULL = 1ull << (35 - n);
    q2->pUserParam_UL[QP_EOD_BITS] = mpDrvIF_X->GetEODRXBit(n);
    q2->pUserParam_UL[QP_CHANNEL] = n;
    q2->pUserParam_UL[QP_PRELOAD] = Preload_B ? 0 : 1;
    q2->pUserParam_UL[QP_ONBOARD] = NumberOnBoardBuffers();
  }
  return Map(Status_UL);
}

uint32_t CQuarlMaBoard::SDI_SetEnabledDataType(IBufferQueue *pQueue, uint32_t M, uint32_t LinkStreams_UL) {
  ZEP_OPERATION;
  // Having no queue counts as success, as there is nothing to switch.
  if (pQueue == nullptr)
    return ZEPERR_NOERROR;
  // Turns the public mask into data type bits. Video bits 0, 3 and 6 keep their place, bit 7 moves
  // to 9, and bits 12 to 15 are second ways to ask for the video of links 0 to 3.
  uint32_t E = M & 0x49;
  if (M & 0x80)
    E |= 1u << 9;
  for (uint32_t k = 0; k < 4; ++k)
    if (M >> (12 + k) & 1)
      E |= 1u << (3 * k);
  static const uint32_t pThumb_UL[4] = {2, 5, 10, 11}, pAnc_UL[4] = {1, 4, 8, 9};
  for (uint32_t k = 0; k < 4; ++k) {
    if (M >> pThumb_UL[k] & 1)
      E |= 1u << (24 + k);
    if (M >> pAnc_UL[k] & 1) {
      // One public ANC bit enables both buffers of the link's pair, and the level B pair too for
      // two link streams. A mask of 3 gives 7, or 0x6007 when LinkStreams_UL is 2.
      E |= 3u << (3 * k + 1);
      if (LinkStreams_UL == 2)
        E |= 3u << (13 + 3 * k);
    }
  }
  const uint32_t Status_UL = pQueue->SetUserData(0, E);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CBufferQueue::UpdateUserParameter_Set fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMaBoard::UpdateTxBufferInfo(_BUFFER_INFO *pInfo_X, const BUFFERQUEUE_PARAM *q, uint32_t Mode_UL,
                                           uint32_t Subframe_UL) {
  // A missing buffer info or description is not an error; the call then changes nothing.
  if (pInfo_X != nullptr && q != nullptr)
    SdiChannelHelpers_NS::UpdateTxBufferInfo(pInfo_X, q, Mode_UL == ZEP_LLM_HALF_FRAME_DEPRECATED, Subframe_UL);
  return ZEPERR_NOERROR;
}

// ---- Start and stop ------------------------------------------------------------------------------

uint32_t CQuarlMaBoard::SDI_RxStart(uint32_t Rx_UL, const SDI_RX_START_PARAM *P) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || P == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const SDI_VIDEOSTD Std_E = ZEP2SDI_VideoStd(P->VideoStd_E, 0);
  RX_CHANNEL_START_PARAM R_X = {};
  R_X.VideoStd_UL = static_cast<uint32_t>(Std_E);
  R_X.DataType_UL = 1;
  R_X.Scenario_UL = static_cast<uint32_t>(ZEPInterfaceToScenario(P->Interface_E));
  const _CORE_DATA_FORMAT Format_E =
      P->ProcMode_UL == ZEP_SDI_STPROC_RAW ? CORE_DF_YUV422_10 : ZEP2CORE_BufferPacking(P->BufferPacking_E);
  R_X.DataFormat_UL = static_cast<uint32_t>(Format_E);
  const SDI_VIDEOSTD_CHARACTERISTICS *pChar_X = SDI_GetVidStdCharacteristics(Std_E, P->ThreeGOver2HDLinks_B != 0);
  const uint32_t Lines_UL = pChar_X->ActiveLines, Width_UL = pChar_X->ActiveSamples;
  const uint32_t All_UL = Core_TranslatePixelsToSize(Format_E, Lines_UL * Width_UL);
  // The same average bytes per line as in FillADVLPParam, with 0 when the frame has no valid size.
  const uint32_t L = Lines_UL && All_UL != 0xFFFFFFFF ? All_UL / Lines_UL : 0;
  const uint32_t L1 = Core_TranslatePixelsToSize(Format_E, Width_UL);
  uint32_t F = 0;
  if (P->LowLatencyMode_E == ZEP_LLM_HALF_FRAME_DEPRECATED)
    F |= 0x20;
  // The two coupling flags exclude each other, and the 4K one wins if both are requested.
  if (P->Coupled4K_B)
    F |= 0x40;
  else if (P->Coupled_B)
    F |= 0x04;
  if (P->VBI10Bits_B)
    F |= 0x10;
  // Set when lines do not end on a 64-byte boundary and field merge or padding is on: 1440 leaves
  // 32 bytes and sets it, 3840 is 60 × 64 and does not. With padding, a packing without a size for
  // a single line sets it as well.
  if ((P->FieldMerge_B && L % 64 != 0) || (P->LinePadding_UL && (L % 64 != 0 || L1 == 0xFFFFFFFF)))
    F |= 0x200;
  if (P->CheckCrcSwitchingLine_B)
    F |= 0x400;
  if (P->Interface_E == ZEP_INTERFACE_TICO_3G_A_425_1 || P->Interface_E == ZEP_INTERFACE_TICO_HD_292_1)
    F |= 0x4000;
  R_X.Flags_UL = F;
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_Start(Rx_UL, R_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Start reception channel fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMaBoard::SDI_TxStart(uint32_t Tx_UL, const SDI_TX_START_PARAM *P) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || P == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // The index is checked because both the output mode and the output code below are arrays of
  // twelve entries in the shared block.
  if (Tx_UL >= NB_TX_OUTPUTS || mpShared_X == nullptr)
    return ZEPERR_BADARG;
  // A test mode stored by SetTxOutput before the start replaces the requested processing mode with
  // code 17.
  const bool Test_B = mpShared_X->pTxOutputMode_UL[Tx_UL] == ZEP_OUTPUT_TEST;
  const uint32_t Code_UL = Test_B ? 17u : static_cast<uint32_t>(ZEP2SDI_ProcMode(P->ProcMode_UL));
  const _CORE_DATA_FORMAT Format_E = Code_UL == 9 ? CORE_DF_YUV422_10 : ZEP2CORE_BufferPacking(P->BufferPacking_E);
  const SDI_VIDEOSTD Std_E = ZEP2SDI_VideoStd(P->VideoStd_E, P->ClkDiv_E);
  TX_CHANNEL_START_PARAM T_X = {};
  T_X.VideoStd_UL = static_cast<uint32_t>(Std_E);
  T_X.DataType_UL = Code_UL;
  T_X.DataFormat_UL = static_cast<uint32_t>(Format_E);
  T_X.Genlocked_UL = P->Genlocked_B;
  T_X.Genlock_UL = P->GnlkIdx_UL;
  T_X.Preload_UL = P->Preload_UL;
  T_X.Scenario_UL = static_cast<uint32_t>(ZEPInterfaceToScenario(P->Interface_E));
  T_X.TransChara_UL = static_cast<uint32_t>(ZEP2SDI_TransChara(static_cast<int32_t>(P->TransChara_E)));
  T_X.Colorimetry_UL = static_cast<uint32_t>(ZEP2SDI_Colorimetry(static_cast<int32_t>(P->Colorimetry_E)));
  T_X.SignalPacking_UL = static_cast<uint32_t>(ZEP2SDI_SignalPacking(static_cast<int32_t>(P->SignalPacking_E)));
  const bool TwoLinks_B = Is3GOver2HDLinks(P->Interface_E, P->BufferPacking_E, P->ThroughKeyer_B);
  const SDI_VIDEOSTD_CHARACTERISTICS *pChar_X = SDI_GetVidStdCharacteristics(Std_E, TwoLinks_B);
  const uint32_t Merge_UL = Is4kMergedInterface(P->Interface_E) ? 2 : 1;
  const uint32_t W = pChar_X->ActiveSamples * Merge_UL, H = pChar_X->ActiveLines * Merge_UL;
  const uint32_t All_UL = Core_TranslatePixelsToSize(Format_E, W * H);
  const uint32_t L = H && All_UL != 0xFFFFFFFF ? All_UL / H : 0;
  const uint32_t L1 = Core_TranslatePixelsToSize(Format_E, W);
  uint32_t F = 0;
  // This flag and the clamping one are inverted: they are set when the caller turns the function
  // off.
  if (!P->ComputeCrc_B)
    F |= 0x1;
  if (P->InsertSmpte352_B)
    F |= 0x2;
  if (!P->Clamping_B)
    F |= 0x100;
  if (P->Coupled4K_B)
    F |= 0x1000;
  else if (P->Coupled_B)
    F |= 0x4;
  if (P->LowLatencyMode_E == ZEP_LLM_HALF_FRAME_DEPRECATED)
    F |= 0x2000;
  if (P->NoChromaOnKey_B)
    F |= 0x800;
  if (P->Interface_E == ZEP_INTERFACE_TICO_3G_A_425_1 || P->Interface_E == ZEP_INTERFACE_TICO_HD_292_1)
    F |= 0x4000;
  T_X.Flags_UL = F;
  const uint32_t Pad_UL = P->LinePadding_UL;
  // The padding is in pixels. For field merge the line grows to the next 64-byte boundary: at two
  // bytes per pixel, 720 pixels are 1440 bytes, which become 1472 bytes or 736 pixels, so the
  // padding is 16.
  if (P->FieldMerge_B && (Pad_UL == 0 || Pad_UL == 64 || Pad_UL == 128) && (L % 64 != 0 || L1 == 0xFFFFFFFF))
    T_X.Padding_UL = Core_TranslateSizeToPixel(Format_E, L / 64 * 64 + 64) - W;
  else if (!P->FieldMerge_B && Pad_UL != 0 && (L % 8 != 0 || L1 == 0xFFFFFFFF))
    T_X.Padding_UL = Core_TranslateSizeToPixel(Format_E, L + Pad_UL - L % Pad_UL) - W;
  static const uint32_t pHdmi_UL[4] = {ZEP_HDMISRC_PHYSICAL_TX0, ZEP_HDMISRC_PHYSICAL_TX1, ZEP_HDMISRC_PHYSICAL_TX2,
                                       ZEP_HDMISRC_PHYSICAL_TX3};
  // Only transmitters 0 to 3 can feed the HDMI output, and the source is set before the channel
  // starts.
  if (Tx_UL < 4 && P->HDMI0Source_E == pHdmi_UL[Tx_UL])
    SDI_SetHDMISource(0, P->HDMI0Source_E, P->HDMI0Packing_E, P->VideoStd_E);
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiTx_Start(Tx_UL, T_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Start transmission channel fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  // Stored only once the start has succeeded. SetTxOutput writes this code to the register when it
  // leaves test mode; a processing code not listed keeps the stored value.
  uint32_t &Output_UL = mpShared_X->pTxOutputCode_UL[Tx_UL];
  switch (Code_UL) {
  case 3: Output_UL = 3; break;
  case 5: Output_UL = 5; break;
  case 7: Output_UL = 1; break;
  case 9: Output_UL = 7; break;
  case 17: Output_UL = 2; break;
  default: break;
  }
  return ZEPERR_NOERROR;
}

namespace {
// The stop request's flags as the driver interface takes them.
CQuarlMaDrvIF_NS::CHANNEL_STOP_PARAM StopParam(const SDI_STOP_PARAM *pParam_X) {
  CQuarlMaDrvIF_NS::CHANNEL_STOP_PARAM Stop_X{};
  // The braces fill the fields by position, so their order must match CHANNEL_STOP_PARAM. A null
  // request leaves every flag at zero.
  if (pParam_X != nullptr)
    Stop_X = {pParam_X->Coupled_B,    pParam_X->Coupled4K_B,   pParam_X->Merged4K_B,   pParam_X->ThreeGOver2HDLinks_B,
              pParam_X->Level3GB_B,   pParam_X->YuvkPacking_B, pParam_X->LowLatency_B, pParam_X->DelayLine_B};
  return Stop_X;
}
} // namespace

uint32_t CQuarlMaBoard::SDI_RxStop(uint32_t Rx_UL, const SDI_STOP_PARAM *pParam_X) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_Stop(Rx_UL, StopParam(pParam_X));
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlMaDrvIF()->Channel_SdiRx_Stop fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMaBoard::SDI_TxStop(uint32_t Tx_UL, const SDI_STOP_PARAM *pParam_X) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiTx_Stop(Tx_UL, StopParam(pParam_X));
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // Reached only after a successful stop; a failed one keeps the code of the channel. From here
  // SetTxOutput writes 0 for this output unless test mode is chosen.
  if (mpShared_X && Tx_UL < NB_TX_OUTPUTS)
    mpShared_X->pTxOutputCode_UL[Tx_UL] = 0;
  return ZEPERR_NOERROR;
}

// ---- Receiver status and data types --------------------------------------------------------------

uint32_t CQuarlMaBoard::SDI_RxGetStatus(uint32_t Rx_UL, SDI_RX_STATUS *S) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || S == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *S = SDI_RX_STATUS{};
  // Set before the driver is asked, so a failed query leaves this flag at 1 and the other fields
  // at their defaults.
  S->Flag7_B = 1;
  QuarlMa_SDI_RX_STATUS R_X = {};
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_GetStatus(Rx_UL, &R_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Cannot detect RX%d standard (%08xh)", static_cast<int>(Rx_UL), Status_UL);
    return Map(Status_UL);
  }
  S->Flag7_B = R_X.Unlocked_UL;
  S->Present_B = R_X.Locked_UL;
  // A receiver without lock is not an error: the call succeeds and the format fields keep their
  // defaults.
  if (R_X.Locked_UL == 0)
    return ZEPERR_NOERROR;
  int32_t Divisor_i = 2;
  S->VideoStd_E = static_cast<uint32_t>(SDI2ZEP_VideoStd(static_cast<SDI_VIDEOSTD>(R_X.VideoStd_UL), &Divisor_i));
  S->ClkDiv_E = static_cast<uint32_t>(Divisor_i);
  const uint32_t Sc_UL = R_X.Scenario_UL;
  S->Interface_E = ScenarioToZEPInterface(static_cast<SDI_SCENARIO>(Sc_UL));
  S->Flag3_B = R_X.Bit24_UL;
  // The scenario groups overlap: 8 is both level B and two links, 14 and 15 are both level B and
  // four links.
  S->Level3GB_B = Sc_UL == 3 || Sc_UL == 8 || Sc_UL == 14 || Sc_UL == 15;
  S->TwoLinks_B = Sc_UL == 6 || Sc_UL == 8;
  S->FourLinks_B = Sc_UL >= 12 && Sc_UL <= 15;
  // At most one of the four state flags is set; a link assignment above 3 leaves all of them
  // clear.
  S->State0_B = R_X.LinkAssign_UL == 0;
  S->State1_B = R_X.LinkAssign_UL == 1;
  S->State2_B = R_X.LinkAssign_UL == 2;
  S->State3_B = R_X.LinkAssign_UL == 3;
  S->TransChara_E = static_cast<uint32_t>(SDI2ZEP_TransChara(static_cast<int32_t>(R_X.TransChara_UL)));
  S->Colorimetry_E = static_cast<uint32_t>(SDI2ZEP_Colorimetry(static_cast<int32_t>(R_X.Colorimetry_UL)));
  S->SignalPacking_E = static_cast<uint32_t>(SDI2ZEP_SignalPacking(static_cast<int32_t>(R_X.SignalPacking_UL)));
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMaBoard::SDI_RxEnableDataType(uint32_t Rx_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *P) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || P == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const uint32_t Selection_UL = SdiChannelHelpers_NS::RxEnableSelection(P->DataTypeMask_UL, 9);
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_EnableDataType(Rx_UL, RX_CHANNEL_CHANGE_DATA_TYPE{Selection_UL});
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlMaDrvIF()->Channel_SdiRx_EnableDataType fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMaBoard::SDI_RxDisableDataType(uint32_t Rx_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *P) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || P == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // A kind goes off only when the mask holds it for every link.
  const uint32_t Selection_UL =
      SdiChannelHelpers_NS::RxDisableSelection(P->DataTypeMask_UL, P->NbPhysicalLinks_UL, 9);
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_DisableDataType(Rx_UL, RX_CHANNEL_CHANGE_DATA_TYPE{Selection_UL});
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlMaDrvIF()->Channel_SdiRx_DisableDataType fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// Entry i of receiver rx at (rx << 10 | 0x280) + i through the
// select/address pair; the third word of a line at 0x800.
uint32_t CQuarlMaBoard::SDI_RxConfigCapturedVbiLines(uint32_t Rx_UL, uint32_t, SDI_VBILINE *pLines_X,
                                                     uint32_t Count_UL) {
  ZEP_OPERATION;
  auto Write = [&](uint32_t i, uint32_t Entry_UL) {
    // The select write has to come first, as it picks the entry that the address write then fills.
    // Entry 2 of receiver 1 is (0x400 | 0x280) + 2 = 0x682.
    mpDrvIF_X->Register_Set(1, QUARLMA_REG_BUFFER_SELECT, ((Rx_UL << 10) | 0x280) + i);
    mpDrvIF_X->Register_Set(1, QUARLMA_REG_BUFFER_ADDRESS, Entry_UL);
  };
  return CapturedVbiLines_NS::Configure(*this, mpDrvIF_X != nullptr, pLines_X, Count_UL,
                                        CapturedVbiLines_NS::FLAG1_AT_0X800, Write);
}

// ---- Preload and the TX scenario -----------------------------------------------------------------

uint32_t CQuarlMaBoard::SetInterface(uint32_t Tx_UL, uint32_t Interface_UL, uint32_t Std_UL) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiTx_SetScenario(
      Tx_UL, static_cast<uint32_t>(ZEPInterfaceToScenario(Interface_UL)),
      static_cast<uint32_t>(ZEP2SDI_VideoStd(Std_UL, 0)));
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CQuarlADrvIF::SetInterface fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMaBoard::SDI_EngagePreload(uint32_t Tx_UL, uint32_t Interface_UL, uint32_t, uint32_t Std_UL,
                                          uint32_t Type_UL) {
  ZEP_OPERATION;
  // SetInterface also checks the driver interface, so mpDrvIF_X can be used below without another
  // test. The scenario is set before the preload is armed.
  if (uint32_t Error_UL = SetInterface(Tx_UL, Interface_UL, Std_UL))
    return Error_UL;
  // The 4K test comes first, so a stream that passes both tests counts four links, not two.
  const uint32_t Links_UL = Is4KCoupledStream(Type_UL) ? 4 : IsCoupledStream(Type_UL) ? 2 : 1;
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiTx_ArmPreload(Tx_UL, Links_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CQuarlMaDrvIF::Channel_SdiTx_ArmPreload fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// ---- Slots ---------------------------------------------------------------------------------------

uint32_t CQuarlMaBoard::SDI_GetSlotBuffer(CBrdSdiSlot *pSlot, uint32_t Type_UL, uint8_t **ppBuffer,
                                          uint32_t *pSize_UL, uint32_t LowLatencyMode_UL, uint32_t Subframe_UL) {
  ZEP_OPERATION;
  if (pSlot == nullptr || ppBuffer == nullptr || pSize_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // Results are gathered in locals and copied out at the end, so the caller's buffer pointer and
  // size stay unchanged if the lookup fails.
  uint32_t DataType_UL = 0xFFFFFFFF, Size_UL = 0;
  uint8_t *pBuffer_UB = nullptr;
  if (uint32_t Error_UL = SdiPlaylists_NS::SlotBuffer(*pSlot, Type_UL, &DataType_UL, &pBuffer_UB, &Size_UL))
    return Error_UL;
  // Each row holds a buffer type, its full-frame code and its half-frame code. The listed types
  // are those that ZepBufferTypeToDataType maps to ANC data types; the others are returned without
  // a stamp.
  static const uint32_t pTypes_UL[][3] = {{2, 4, 8},    {3, 5, 10},   {4, 6, 12},   {5, 7, 14},
                                          {7, 20, 24},  {8, 21, 26},  {10, 22, 28}, {11, 23, 30},
                                          {14, 32, 36}, {15, 33, 38}, {16, 34, 40}, {17, 35, 42},
                                          {18, 48, 52}, {19, 49, 54}, {20, 50, 56}, {21, 51, 58}};
  for (const auto &T_UL : pTypes_UL)
    if (T_UL[0] == Type_UL) {
      // Half-frame mode takes the third column and adds 1 for subframe 1: type 3 is stamped with 5
      // for a full frame, 10 for subframe 0 and 11 for subframe 1. The size is passed by address,
      // so it is copied to the caller only after this call.
      AncBufferStamp_NS::StampAncBuffer(
          *pSlot, DataType_UL, pBuffer_UB, &Size_UL,
          LowLatencyMode_UL == ZEP_LLM_HALF_FRAME_DEPRECATED ? T_UL[2] + (Subframe_UL == 1 ? 1 : 0) : T_UL[1],
          ANC_TRAILER_BYTES);
      break;
    }
  *ppBuffer = pBuffer_UB;
  *pSize_UL = Size_UL;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMaBoard::GetSlotTimeCode(CBrdSlot *pSlot, ZEP_TIMECODE *pTimeCode_X) {
  ZEP_OPERATION;
  if (pTimeCode_X == nullptr) {
    ZEP_ERROR("Invalid slot system time pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  if (pSlot == nullptr)
    return ZEPERR_INVALIDPOINTER;
  return SdiChannelHelpers_NS::SlotTimeCode(pSlot->GetBufferInfo(), pTimeCode_X);
}
