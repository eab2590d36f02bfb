// The data path of the QuarlA board: the buffer-queue description of a
// stream, the channel start and stop records, receiver status, data-type
// switching, captured VBI lines, preload, slot buffers and TX output source.

#include "core/Boards/QuarlA/QuarlABoard.h"
#include "core/Boards/QuarlCommon/CapturedVbiLines.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoGeometry.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Boards/QuarlCommon/BlackFramePreload.h"
#include "core/Boards/QuarlCommon/SdiChannelHelpers.h"
#include "core/Boards/Common/AncBufferStamp.h"
#include "core/Boards/QuarlCommon/SdiPlaylists.h"
#include "core/Keyer/KeyerBrdExt.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/BrdSdiStream.h"
#include "core/Sdi/SdiBrdExt.h"
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <algorithm>
#include <cstring>

using namespace CQuarlADrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// User parameters of the queue description (byte offset 0x10C + 4 × index).
enum : uint32_t {
  // Bit n is set when data type n has a buffer, whose size is entry n of pBufferSize_UL.
  // SDI_SetEnabledDataType later rewrites this same word through SetUserData(0, ...), so the index
  // must stay 0.
  QP_DATA_MASK = 0,     // 0x10C
  QP_CHANNEL = 1,       // 0x110
  QP_CHANNEL_MASK = 2,  // 0x114
  // All ones on a receiver. On a transmitter the sense is inverted: 0 when preload is requested, 1
  // when it is not.
  QP_PRELOAD = 3,       // 0x118
  QP_ONBOARD = 4,       // 0x11C
  // The A and B pairs hold one value per field in field mode. In frame mode SDI_FillBufQParam
  // fills just the A words, with the whole frame.
  QP_SIZE_A = 5,        // 0x120
  QP_SIZE_B = 6,        // 0x124
  QP_STRIDE_A = 7,      // 0x128
  QP_STRIDE_B = 8,      // 0x12C
  QP_LINE_DESC = 9,     // 0x130, nine words
};

bool IsRawMode(uint32_t Mode_UL) { return Mode_UL == ZEP_SDI_STPROC_RAW; }
bool HasVideo(uint32_t Mode_UL) {
  return Mode_UL == ZEP_SDI_STPROC_JOINED || Mode_UL == ZEP_SDI_STPROC_DISJOINED_VIDEO;
}
bool HasAnc(uint32_t Mode_UL) { return Mode_UL == ZEP_SDI_STPROC_JOINED || Mode_UL == ZEP_SDI_STPROC_DISJOINED_ANC; }

using SdiChannelHelpers_NS::PackingBytes;

// Whether the keyer serving channel Index_UL is on: a keyed stream with an
// alpha packing on HD dual links carries its fill and key on the two links.
int KeyerEnabledOn(CBoard *pBoard, uint32_t Index_UL) {
  // A board without the keyer extension counts as having its keyer off.
  CKeyerBrdExt *pKeyer = CKeyerBrdExt::Of(pBoard);
  return pKeyer && pKeyer->GetKeyerEnable(pKeyer->GetKeyerIndex(static_cast<int>(Index_UL))) != 0 ? 1 : 0;
}
// Works for any non-zero step, not just powers of two; a step of 0 would divide by zero, so
// callers test the padding first. RoundUp(1440, 64) is 1472 and RoundUp(1440, 128) is 1536.
constexpr uint32_t RoundUp(uint32_t Value_UL, uint32_t Step_UL) { return (Value_UL + Step_UL - 1) / Step_UL * Step_UL; }

// The nine-word line descriptor of one picture plane and the line totals it
// changes.
void FillADVLPParam(uint32_t *pOut_UL, uint32_t *pOut2_UL, uint32_t *pOut3_UL, uint32_t *d, bool Rx_B, bool L_B,
                    bool Quadrant4K_B, bool FieldMerge_B, uint32_t Packing_UL, uint32_t Lines_UL, uint32_t Width_UL,
                    uint32_t Field1_UL, uint32_t Field2_UL, uint32_t Padding_UL, bool FieldMode_B) {
  // R is the line length in bytes, R64 and R128 the same rounded up, and h the bytes past the last
  // whole 64. A 1440-byte line gives R64 = 1472, R128 = 1536 and h = 32. With no lines they all
  // stay 0, which avoids the division.
  uint32_t R = 0, R64 = 0, R128 = 0, h = 0;
  uint32_t W = PackingBytes(Packing_UL, Width_UL);
  if (Lines_UL != 0) {
    // The line length is taken as an average over the whole picture, because PackingBytes may
    // answer 0xFFFFFFFF for a single line yet give a size for the full picture. If the picture has
    // no size either, R becomes 0.
    uint32_t All_UL = PackingBytes(Packing_UL, Lines_UL * Width_UL);
    R = All_UL == 0xFFFFFFFF ? 0 : All_UL / Lines_UL;
    R64 = RoundUp(R, 64);
    R128 = RoundUp(R, 128);
    h = R % 64;
  }
  // Words 1 and 3 keep 7 and 3 on every path below. The branches change just the other words, so a
  // plain unpadded picture leaves with this default.
  const uint32_t Start_UL[9] = {0, 7, 0, 3, 0, 0, 0, 0, 0};
  std::memcpy(d, Start_UL, sizeof(Start_UL));
  const uint32_t p = Padding_UL, a = Lines_UL;
  // Streams on two links or level B are settled first, so field merge and padding have no effect
  // on them. The length is in whole 64-byte units, rounded down, and the line totals stay as the
  // caller set them.
  if (L_B) {
    d[0] = R / 64;
    if (Quadrant4K_B) {
      d[7] = 4;
      d[8] = 2 * a;
    } else
      d[7] = 2;
    return;
  }
  // A quadrant picture without the two-link layout differs from the case above in word 7, which is
  // 2 instead of 4. Word 8 is again twice the active lines.
  if (Quadrant4K_B) {
    d[0] = R / 64;
    d[7] = 2;
    d[8] = 2 * a;
    return;
  }
  // Field merge rounds the length up to whole 64-byte units and takes precedence over the
  // field-mode totals further down.
  if (FieldMerge_B) {
    d[0] = R64 / 64;
    d[7] = 2;
    if (Rx_B) {
      // For a 1440-byte line, h is 32, so the total becomes lines × 1472 and, without padding,
      // word 2 gets 32 / 8 = 4. The receive side flags this in word 5 and the 128-byte case in
      // word 4; the transmit side below uses the two words the other way round.
      if (h != 0) {
        *pOut_UL = a * R64;
        if (p == 0) {
          d[2] = h / 8;
          d[5] = 1;
        }
      }
      // With 128-byte padding, a line rounded to 64 may still end halfway through a 128-byte step:
      // 1472 % 128 is 64, so word 4 is set. A 3840-byte line is already a multiple of 128 and
      // needs nothing.
      if (p == 128 && R64 % 128 != 0) {
        *pOut_UL = a * R64;
        d[4] = 1;
      }
    } else if (h != 0) {
      *pOut_UL = a * R64;
      if (p == 0) {
        d[2] = h / 8;
        d[4] = 1;
      } else if (p == 128 && R64 % 128 != 0) {
        // The transmit side takes the length from the 128-byte rounding, 1536 / 64 = 24 for a
        // 1440-byte line, although the total written above still counts 1472 bytes per line.
        d[0] = R128 / 64;
        d[5] = 1;
      }
    }
    return;
  }
  // Without padding, or with lines that already end on the padding step, the default descriptor is
  // enough. Testing p for 0 first also protects the modulo. A line that cannot be packed alone (W
  // is 0xFFFFFFFF) is not accepted as aligned, even if the average R divides evenly.
  if (p == 0 || (R % p == 0 && W != 0xFFFFFFFF))
    return;
  if (Rx_B) {
    if (p == 128 && R64 % 128 != 0) {
      d[0] = R64 / 64;
      d[4] = 1;
    }
    // In field mode each field has its own total, computed from its own line count, since the two
    // can differ by a line. In frame mode the single total goes out through pOut_UL.
    if (FieldMode_B) {
      *pOut2_UL = Field1_UL * R64;
      *pOut3_UL = Field2_UL * R64;
    } else
      *pOut_UL = a * R64;
    return;
  }
  // Transmit lines that are not whole 8-byte words keep the default descriptor, and just the
  // totals grow to the rounded length. Other lines are the reverse: the descriptor carries the
  // padding and the totals stay untouched.
  if (R % 8 != 0 || W == 0xFFFFFFFF) {
    uint32_t S = p == 128 ? R128 : R64;
    if (FieldMode_B) {
      *pOut2_UL = Field1_UL * S;
      *pOut3_UL = Field2_UL * S;
    } else
      *pOut_UL = a * S;
  } else {
    // For a 1440-byte line this gives word 0 = 23, word 2 = 4 and word 5 = 1, plus word 6 when the
    // padding is 128.
    d[0] = R64 / 64;
    d[2] = h / 8;
    d[5] = 1;
    if (h != 0 && p == 128)
      d[6] = 1;
  }
}

} // namespace

// ---- Data types ---------------------------------------------------------------------------------
uint32_t CQuarlABoard::ZepBufferTypeToDataType(uint32_t Type_UL, uint8_t) {
  // The result uses the numbering of the size table built in SDI_FillBufQParam: video at 0, 3, 6
  // and 9, ANC pairs between them, the second level B stream 12 higher, and 24 to 27 last. Buffer
  // types 14 and 15, for example, become 14 and 13, which are the first ANC pair 2 and 1 plus 12.
  static const uint32_t pMap_UL[24] = {0, 3, 2, 1, 5, 4, 6, 8, 7, 9, 11, 10, 24, 25, 14, 13, 17, 16, 20, 19, 23, 22, 26, 27};
  if (Type_UL < 24)
    return pMap_UL[Type_UL];
  if (Type_UL <= 27) {
    // RAW buffers have data types of their own only with the RAW hardware feature. Otherwise they
    // share the video types, as in SDI_FillBufQParam: type 25 stays 25 or becomes 3.
    static const uint32_t pRaw_UL[4] = {0, 3, 6, 9};
    return Feature(QUARLA_FEAT_RAW_HW) ? Type_UL : pRaw_UL[Type_UL - 24];
  }
  return 0xFFFFFFFF;
}

// ---- Buffer queues -----------------------------------------------------------------------------
uint32_t CQuarlABoard::SDI_FillBufQParam(uint32_t Type_UL, uint32_t Mode_UL, uint32_t Std_UL, uint32_t Packing_UL,
                                         uint32_t Delay_UL, uint32_t Preload_B, uint32_t Padding_UL,
                                         uint32_t LowLatency_UL, uint32_t FieldMerge_B, uint32_t Interface_UL,
                                         BUFFERQUEUE_PARAM *q, BUFFERQUEUE_PARAM *q2, uint32_t, uint32_t) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || q == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // An index of -1 means the stream is not a receiver and is looked up as a transmitter instead.
  // FillBufQParam repeats this, so both must derive the same channel.
  const int Rx_i = GetRxIdx(Type_UL);
  const bool Rx_B = Rx_i != -1;
  const uint32_t Index_UL = Rx_B ? static_cast<uint32_t>(Rx_i) : GetTxIdxEx(Type_UL);
  if (Index_UL >= QUARLA_NB_CHANNELS)
    return ZEPERR_BADARG;
  const bool HwProcess_B = IsHwProcessStream(Type_UL);
  uint32_t m;
  // m selects the on-board memory mapping given to the driver. On variant 8 a hardware-processed
  // stream takes 7 or 8 by the parity of its delay, so delay 4 gives 7 and delay 3 gives 8.
  // SDI_BlackFramePreload computes the same number and must stay in step, or black would go to
  // other addresses.
  switch (BoardVariant()) {
  case 1: m = 0; break;
  case 2: m = 1; break;
  case 5: m = 5; break;
  case 6: m = 4; break;
  case 7: m = 3; break;
  case 8: m = HwProcess_B ? 7 + (Delay_UL & 1) : 5; break;
  default: m = 2; break;
  }
  const bool B_B = Is3GLevelBInterface(Interface_UL);
  // L_B includes level B, so code that must tell the two apart has to test B_B first.
  const bool L_B = B_B || Is3GOver2HDLinks(Interface_UL, Packing_UL, KeyerEnabledOn(this, Index_UL));
  const uint32_t Links_UL = GetNbPhysicalLink(Type_UL, Interface_UL);
  const bool M4_B = Is4kMergedInterface(Interface_UL);
  // A merged 4K stream takes neighbouring channels rather than looking up coupled ones, so it is
  // not treated as a coupled pair.
  const bool Coupled_B = IsCoupledStream(Type_UL) && !M4_B, Coupled4K_B = Is4KCoupledStream(Type_UL);
  const SDI_VIDEOSTD SdiStd_E = ZEP2SDI_VideoStd(Std_UL, 0);
  const SDI_VIDEOSTD_CHARACTERISTICS *pChar_X = SDI_GetVidStdCharacteristics(SdiStd_E, L_B);
  const bool FieldMode_B = LowLatency_UL == ZEP_LLM_HALF_FRAME_DEPRECATED;
  const bool RawHw_B = Feature(QUARLA_FEAT_RAW_HW) != 0;
  const int Raw_i = IsRawMode(Mode_UL) ? 1 : 0;
  uint32_t *p = q->pUserParam_UL;
  p[QP_DATA_MASK] = 0;
  // Set for rates above 30 frames per second: 60 gives 1 and 25 gives 0.
  q->Word4_UW = pChar_X->FrameRate_UL > 30 ? 1 : 0;
  // Both checks are made and both refusals written before the answer.
  bool Refused_B = false;
  if (Raw_i && Padding_UL != 0) {
    ZEP_ERROR("The line padding is incompatible with RAW mode");
    Refused_B = true;
  }
  // Field mode handles a frame as two separate fields, which a progressive picture does not have.
  if (FieldMode_B && pChar_X->Progressive_B) {
    ZEP_ERROR("Field mode is only available for interlaced video format");
    Refused_B = true;
  }
  if (Refused_B)
    return ZEPERR_BADCONFIG;
  const uint32_t LineSize_UL = GetLineSize(Raw_i, Std_UL, Packing_UL);
  const uint32_t ActiveLines_UL = GetLineNb(0, Std_UL, Packing_UL, 1, 0);
  uint32_t Frame_UL;
  // A merged picture is two pictures wide and two high. With padding, the two line halves are
  // joined before rounding: 1440-byte lines padded to 128 give RoundUp(2880, 128) = 2944 bytes
  // over twice the lines, not 2 × 1536. Without padding the frame is simply four times as large.
  if (Padding_UL != 0)
    Frame_UL = RoundUp(LineSize_UL * (M4_B ? 2 : 1), Padding_UL) * ActiveLines_UL * (M4_B ? 2 : 1);
  else
    Frame_UL = GetVideoSize(Raw_i, Std_UL, Packing_UL, 1, 0) * (M4_B ? 4 : 1);
  uint32_t Mask_UL = 0;
  // Setting the mask bit and the size together keeps them in step, so a data type marked as
  // present has its size entry filled.
  auto Add = [&](uint32_t DataType_UL, uint32_t Size_UL) {
    Mask_UL |= 1u << DataType_UL;
    q->pBufferSize_UL[DataType_UL] = Size_UL;
  };
  // Without the RAW hardware feature, RAW data travels as ordinary video in data type 0. With it,
  // a receiver gets data type 24 further down.
  if (HasVideo(Mode_UL) || (Raw_i && !RawHw_B)) {
    uint32_t Size_UL = Frame_UL;
    if (FieldMode_B) {
      uint32_t First_UL = GetVideoSize(Raw_i, Std_UL, Packing_UL, 0, 0);
      uint32_t Second_UL = GetVideoSize(Raw_i, Std_UL, Packing_UL, 0, 1);
      p[QP_SIZE_B] = p[QP_STRIDE_B] = First_UL;
      p[QP_SIZE_A] = p[QP_STRIDE_A] = Second_UL;
      // One buffer must be able to hold either field, and the fields of a picture with an odd
      // number of lines differ in size, so the larger one counts.
      Size_UL = std::max(First_UL, Second_UL);
    } else
      p[QP_SIZE_A] = p[QP_STRIDE_A] = Frame_UL;
    Add(0, Size_UL);
    // Each coupled channel has its own full-size video buffer: data type 3 for a pair, and 3, 6
    // and 9 for a group of four.
    if (Coupled_B || Coupled4K_B)
      Add(3, Size_UL);
    if (Coupled4K_B) {
      Add(6, Size_UL);
      Add(9, Size_UL);
    }
  }
  if (Rx_B) {
    // With the RAW hardware feature the thumbnail is replaced by a full RAW frame in the same data
    // type 24.
    if (Mode_UL == ZEP_SDI_STPROC_DISJOINED_THUMBNAIL) {
      if (RawHw_B)
        Add(24, GetVideoSize(1, Std_UL, Packing_UL, 1, 0));
      else {
        // A quarter of the lines by half the samples: 1080 lines of 1920 samples give 270 × 960 =
        // 259200 bytes. The 487-line standard is set to 122 by hand because 487 / 4 would round
        // down to 121.
        uint32_t Lines_UL = Std_UL == ZEP_VIDEOSTD_S259M_NTSC_487 ? 122 : pChar_X->ActiveLines / 4;
        uint32_t Size_UL = Lines_UL * (pChar_X->ActiveSamples / 2) * (M4_B ? 4 : 1);
        Add(24, Size_UL);
        if (Coupled_B || Coupled4K_B)
          Add(25, Size_UL);
        if (Coupled4K_B) {
          Add(26, Size_UL);
          Add(27, Size_UL);
        }
      }
    } else if (Raw_i && RawHw_B)
      Add(24, GetVideoSize(1, Std_UL, Packing_UL, 1, 0));
  }
  if (HasAnc(Mode_UL)) {
    // The application's ANC buffers carry a trailer after the playlist.
    uint32_t Anc_UL = GetAncSize(Std_UL) / (FieldMode_B ? 2 : 1) + ANC_TRAILER_BYTES;
    const bool Y_B = pChar_X->SampleRate_E != SDI_SAMPLE_RATE_SD;
    // An SD signal has one ANC buffer per link, kept under the C number. Higher rates add the Y
    // buffer.
    auto AddPair = [&](uint32_t C_UL, uint32_t Y_UL) {
      Add(C_UL, Anc_UL);
      if (Y_B)
        Add(Y_UL, Anc_UL);
    };
    // Level B carries two streams, and the second uses the same numbers plus 12. One link gives
    // types 2 and 1, two links add 5 and 4, and four links add 8, 7, 11 and 10. On level B with
    // one link the result is 1, 2, 13 and 14.
    for (uint32_t Stream_UL = 0; Stream_UL < (B_B ? 2u : 1u); ++Stream_UL) {
      uint32_t Base_UL = Stream_UL * 12;
      AddPair(2 + Base_UL, 1 + Base_UL);
      if (Links_UL > 1)
        AddPair(5 + Base_UL, 4 + Base_UL);
      if (Links_UL > 3) {
        AddPair(8 + Base_UL, 7 + Base_UL);
        AddPair(11 + Base_UL, 10 + Base_UL);
      }
    }
  }
  p[QP_DATA_MASK] = Mask_UL;
  // The partner channel is the next one for a merged stream and the first coupled one for a
  // coupled stream; -1 means there is none.
  const int32_t Second_i = M4_B ? static_cast<int32_t>(Index_UL + 1) : (Coupled_B || Coupled4K_B) ? GetCoupledIdx(Type_UL, 0) : -1;
  const bool Quad_B = Coupled4K_B || M4_B;
  const uint32_t Channel_UL = Rx_B ? CHANNEL_RX : CHANNEL_TX;
  // An on-board index outside the board's map fails the description.
  if (uint32_t Status_UL =
          mpDrvIF_X->Helper_FillOnBoardAddresses(m, Channel_UL, static_cast<uint8_t>(Index_UL), q, Second_i, Quad_B,
                                                 M4_B, LineSize_UL, ActiveLines_UL, L_B, 0, B_B, FieldMerge_B,
                                                 pChar_X->Field1Lines, Links_UL))
    return Map(Status_UL);
  // This must follow the sizes set above because it may replace the strides, while the QP_SIZE
  // words keep the unrounded values. The frame total and the first field's total share
  // QP_STRIDE_A; a call writes one or the other, never both.
  FillADVLPParam(&p[QP_STRIDE_A], &p[QP_STRIDE_A], &p[QP_STRIDE_B], &p[QP_LINE_DESC], Rx_B, L_B,
                 Is4kQuadrantInterface(Interface_UL), FieldMerge_B, Packing_UL, ActiveLines_UL,
                 pChar_X->ActiveSamples, pChar_X->Field1ActiveLines, pChar_X->Field2ActiveLines, Padding_UL,
                 FieldMode_B);
  // The transmit side of a receive-modify-transmit stream uses the same buffers, so mask and sizes
  // are copied. The strides are copied after q's descriptor may have changed them, and the
  // transmit descriptor below may replace them again. The on-board addresses are computed anew for
  // the transmit channel.
  if (q2 != nullptr) {
    std::memcpy(q2->pBufferSize_UL, q->pBufferSize_UL, sizeof(q->pBufferSize_UL));
    q2->pUserParam_UL[QP_DATA_MASK] = Mask_UL;
    for (uint32_t k : {QP_SIZE_A, QP_STRIDE_A, QP_SIZE_B, QP_STRIDE_B})
      q2->pUserParam_UL[k] = p[k];
    if (uint32_t Status_UL =
            mpDrvIF_X->Helper_FillOnBoardAddresses(m, CHANNEL_TX, static_cast<uint8_t>(Index_UL), q2, Second_i, Quad_B,
                                                   M4_B, LineSize_UL, ActiveLines_UL, L_B, 0, B_B, FieldMerge_B,
                                                   pChar_X->Field1Lines, Links_UL))
      return Map(Status_UL);
    uint32_t *p2 = q2->pUserParam_UL;
    FillADVLPParam(&p2[QP_STRIDE_A], &p2[QP_STRIDE_A], &p2[QP_STRIDE_B], &p2[QP_LINE_DESC], false, L_B,
                   Is4kQuadrantInterface(Interface_UL), FieldMerge_B, Packing_UL, ActiveLines_UL,
                   pChar_X->ActiveSamples, pChar_X->Field1ActiveLines, pChar_X->Field2ActiveLines, Padding_UL,
                   FieldMode_B);
  }
  return FillBufQParam(m, Type_UL, Mode_UL, LowLatency_UL, Preload_B, q, q2, M4_B, L_B, B_B);
}

// The channel part of the descriptions: interrupt sources, channel masks and
// on-board buffers, for q and for the transmit side q2 of a
// receive-modify-transmit stream.
uint32_t CQuarlABoard::FillBufQParam(uint32_t m, uint32_t Type_UL, uint32_t /*ProcMode_UL*/,
                                     uint32_t /*LowLatencyMode_UL*/, uint32_t Preload_B, BUFFERQUEUE_PARAM *q,
                                     BUFFERQUEUE_PARAM *q2, bool M4_B, bool L_B, bool B_B) {
  ZEP_OPERATION;
  const int Rx_i = GetRxIdx(Type_UL);
  const bool Rx_B = Rx_i != -1;
  const uint32_t Index_UL = Rx_B ? static_cast<uint32_t>(Rx_i) : GetTxIdxEx(Type_UL);
  const bool HwProcess_B = IsHwProcessStream(Type_UL);
  const bool Coupled_B = IsCoupledStream(Type_UL) && !M4_B, Coupled4K_B = Is4KCoupledStream(Type_UL);
  const int32_t Second_i = M4_B ? static_cast<int32_t>(Index_UL + 1) : (Coupled_B || Coupled4K_B) ? GetCoupledIdx(Type_UL, 0) : -1;
  const bool Quad_B = Coupled4K_B || M4_B;
  const uint32_t Channel_UL = Rx_B ? CHANNEL_RX : CHANNEL_TX;
  uint32_t *p = q->pUserParam_UL;
  // Gives the channel's own bit plus its second one: four higher for level B, one higher for two
  // HD links. Channel 2 at offset 8 gives bit 10, joined by bit 14 or bit 11. B_B is tested first
  // because L_B is also true for level B.
  auto Bits = [&](uint32_t Base_UL, uint32_t Offset_UL) {
    uint32_t Mask_UL = 1u << (Base_UL + Offset_UL);
    if (B_B)
      Mask_UL |= 1u << (Base_UL + Offset_UL + 4);
    else if (L_B)
      Mask_UL |= 1u << (Base_UL + Offset_UL + 1);
    return Mask_UL;
  };
  auto ChannelMask = [&](uint32_t n, uint32_t Offset_UL) {
    // A merged stream takes four consecutive bits, eight for level B, and four plus the next one
    // for two links. Transmit channel 0 without either gives 0xF00. SDI_EngagePreload arms the
    // same set of channels, so a change here belongs there too.
    if (M4_B) {
      uint32_t Mask_UL = 0xFu << (n + Offset_UL);
      if (B_B)
        Mask_UL |= 0xFu << (n + Offset_UL + 4);
      else if (L_B)
        Mask_UL |= 1u << (n + Offset_UL + 4);
      return Mask_UL;
    }
    uint32_t Mask_UL = Bits(n, Offset_UL);
    if (Coupled_B || Coupled4K_B)
      for (uint32_t c = 0; c < (Coupled4K_B ? 3u : 1u); ++c) {
        int Idx_i = GetCoupledIdx(Type_UL, c);
        // A coupled index below zero means no such channel, and shifting by it would be undefined.
        if (Idx_i >= 0)
          Mask_UL |= Bits(static_cast<uint32_t>(Idx_i), Offset_UL);
      }
    return Mask_UL;
  };
  if (Rx_B) {
    p[QP_PRELOAD] = 0xFFFFFFFF;
    // Receiver i raises interrupt bit i, and its channel bits start at 0.
    q->IntMask_ULL = 1ull << Index_UL;
    p[QP_CHANNEL_MASK] = ChannelMask(Index_UL, 0);
  } else {
    // Transmit interrupts count downwards from bit 35: channel 0 uses bit 35 and channel 3 bit 32.
    // These lie above 32 bits, hence the 64-bit constant. Channel mask bits, in contrast, count
    // upwards from 8.
    q->IntMask_ULL = 1ull << (35 - Index_UL);
    p[QP_PRELOAD] = Preload_B ? 0 : 1;
    p[QP_CHANNEL_MASK] = ChannelMask(Index_UL, 8);
  }
  p[QP_CHANNEL] = Index_UL;
  p[QP_ONBOARD] = 2;
  // The lock is held across up to three base address calls, so other users of the register mutex
  // cannot come in between them. No path returns before the unlock once it is taken.
  if (LockMutex(BOARD_MUTEX_REGISTERS) != ZEPERR_NOERROR)
    return ZEPERR_OPERATIONFAILED;
  uint32_t Status_UL = mpDrvIF_X->Board_SetOnBoardBufferBaseAddr(m, Channel_UL, static_cast<uint8_t>(Index_UL),
                                                                 Second_i, Quad_B, L_B, M4_B, B_B);
  // A hardware-processed stream also transmits, on a channel at a fixed distance from its own
  // index, and that side needs its base address too. Each step runs only if the one before
  // succeeded, so the first failure is the one reported.
  if (Status_UL == DRV_STS_SUCCESS && HwProcess_B)
    Status_UL = mpDrvIF_X->Board_SetOnBoardBufferBaseAddr(
        m, CHANNEL_TX, static_cast<uint8_t>(Index_UL + GetTxIdxOffsetForHwProcessing(Type_UL)), Second_i, Quad_B,
        L_B, M4_B, B_B);
  if (Status_UL == DRV_STS_SUCCESS && q2 != nullptr)
    Status_UL = mpDrvIF_X->Board_SetOnBoardBufferBaseAddr(m, CHANNEL_TX, static_cast<uint8_t>(Index_UL), Second_i,
                                                          Quad_B, L_B, M4_B, B_B);
  UnlockMutex(BOARD_MUTEX_REGISTERS);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("%s fails (%08xh)", "Board_SetOnBoardBufferBaseAddr", Status_UL);
  // q2 is completed even when setting the base addresses failed, so callers must go by the
  // returned status and not by the filled record.
  if (q2 != nullptr) {
    q2->IntMask_ULL = 1ull << (35 - Index_UL);
    q2->pUserParam_UL[QP_CHANNEL_MASK] = ChannelMask(Index_UL, 8);
    q2->pUserParam_UL[QP_PRELOAD] = Preload_B ? 0 : 1;
    q2->pUserParam_UL[QP_ONBOARD] = 2;
    q2->pUserParam_UL[QP_CHANNEL] = Index_UL;
  }
  return Map(Status_UL);
}

// ---- Start and stop ----------------------------------------------------------------------------
uint32_t CQuarlABoard::SDI_RxStart(uint32_t Rx_UL, const SDI_RX_START_PARAM *P) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || P == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const bool TwoLinks_B = P->ThreeGOver2HDLinks_B != 0;
  const SDI_VIDEOSTD Std_E = ZEP2SDI_VideoStd(P->VideoStd_E, 0);
  const SDI_VIDEOSTD_CHARACTERISTICS *pChar_X = SDI_GetVidStdCharacteristics(Std_E, TwoLinks_B);
  RX_CHANNEL_START_PARAM R_X = {};
  R_X.VideoStd_UL = static_cast<uint32_t>(Std_E);
  R_X.DataType_UL = 1;
  // RAW data without the RAW hardware feature is received through the video path and is therefore
  // stored as 10-bit 4:2:2, whatever packing was asked for.
  R_X.DataFormat_UL = (P->ProcMode_UL == ZEP_SDI_STPROC_RAW && !Feature(QUARLA_FEAT_RAW_HW))
                          ? static_cast<uint32_t>(CORE_DF_YUV422_10)
                          : static_cast<uint32_t>(ZEP2CORE_BufferPacking(P->BufferPacking_E));
  const uint32_t Lines_UL = pChar_X->ActiveLines;
  const uint32_t All_UL = PackingBytes(P->BufferPacking_E, Lines_UL * pChar_X->ActiveSamples);
  // The same average line length as in FillADVLPParam, with 0 for an empty or unpackable picture.
  // The line padding flag below depends on it.
  const uint32_t R = Lines_UL && All_UL != 0xFFFFFFFF ? All_UL / Lines_UL : 0;
  const uint32_t W = PackingBytes(P->BufferPacking_E, pChar_X->ActiveSamples);
  uint32_t F = 0;
  if (P->LowLatencyMode_E == ZEP_LLM_HALF_FRAME_DEPRECATED)
    F |= RXF_LOW_LATENCY;
  if (P->Coupled_B)
    F |= RXF_DUAL_LINK;
  if (P->Coupled4K_B || P->Merged4K_B)
    F |= RXF_4K;
  if (P->VBI10Bits_B)
    F |= RXF_10BIT_VBI;
  if (TwoLinks_B)
    F |= RXF_3G_2LINKS;
  if (Is3GLevelBInterface(P->Interface_E))
    F |= RXF_LEVEL_B;
  // Padding is switched on only where lines do not fill whole 64-byte units: 1440 % 64 is 32 and
  // sets the flag, 3840 % 64 is 0 and does not. A requested padding also sets it for lines that
  // cannot be packed alone.
  if ((P->FieldMerge_B && R % 64 != 0) || (P->LinePadding_UL && (R % 64 != 0 || W == 0xFFFFFFFF)))
    F |= RXF_LINE_PADDING;
  if (P->CheckCrcSwitchingLine_B)
    F |= RXF_CRC_LINE;
  // The delay sits in bits 12 to 15 beside its enable flag, so a delay of 5 adds 0x5000. Four bits
  // hold values from 0 to 15.
  if (P->Delay_UL != 0)
    F |= RXF_DELAY | (P->Delay_UL & 0xF) << 12;
  R_X.Flags_UL = F;
  // The HDMI output is redirected before the channel starts, and only if it is meant to follow
  // this very receiver, which can be receiver 0 or 1.
  if ((Rx_UL == 0 && P->HDMI0Source_E == ZEP_HDMISRC_PHYSICAL_RX0) ||
      (Rx_UL == 1 && P->HDMI0Source_E == ZEP_HDMISRC_PHYSICAL_RX1))
    SDI_SetHDMISource(0, P->HDMI0Source_E, P->HDMI0Packing_E, P->VideoStd_E);
  uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_Start(static_cast<uint8_t>(Rx_UL), &R_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Start reception channel fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlABoard::SDI_TxStart(uint32_t Tx_UL, const SDI_TX_START_PARAM *P) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || P == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // The index is used on the shared per-channel arrays below, so it has to be checked before
  // anything else.
  if (Tx_UL >= QUARLA_NB_CHANNELS)
    return ZEPERR_BADARG;
  // A channel that SetTxOutput has put into test mode starts with code 17 regardless of the
  // requested processing mode.
  const bool Test_B = mpShared_X && mpShared_X->pTxOutputMode_E[Tx_UL] == ZEP_OUTPUT_TEST;
  const uint32_t Code_UL = Test_B ? 17u : static_cast<uint32_t>(ZEP2SDI_ProcMode(P->ProcMode_UL));
  // The keyer state comes from the caller here, whereas SDI_FillBufQParam and SDI_EngagePreload
  // ask the keyer itself. They must agree, or buffers and channel would be set up for different
  // link layouts.
  const bool TwoLinks_B = Is3GOver2HDLinks(P->Interface_E, P->BufferPacking_E, P->ThroughKeyer_B);
  const bool LevelB_B = Is3GLevelBInterface(P->Interface_E);
  const SDI_VIDEOSTD Std_E = ZEP2SDI_VideoStd(P->VideoStd_E, P->ClkDiv_E);
  const SDI_VIDEOSTD_CHARACTERISTICS *pChar_X = SDI_GetVidStdCharacteristics(Std_E, TwoLinks_B || LevelB_B);
  TX_CHANNEL_START_PARAM T_X = {};
  T_X.VideoStd_UL = static_cast<uint32_t>(Std_E);
  T_X.DataType_UL = Code_UL;
  // Code 9 is sent as 10-bit 4:2:2 whatever packing the caller gave.
  T_X.DataFormat_UL =
      Code_UL == 9 ? static_cast<uint32_t>(CORE_DF_YUV422_10) : static_cast<uint32_t>(ZEP2CORE_BufferPacking(P->BufferPacking_E));
  T_X.OptionA_UL = P->Genlocked_B;
  T_X.Genlock_UL = P->GnlkIdx_UL;
  T_X.Preload_UL = P->Preload_UL;
  uint32_t F = 0;
  if (!P->ComputeCrc_B)
    F |= TXF_NO_CRC;
  if (P->InsertSmpte352_B)
    F |= TXF_FLAG2;
  if (!P->Clamping_B)
    F |= TXF_NO_352;
  if (P->Coupled_B)
    F |= TXF_DUAL_LINK;
  if (P->Coupled4K_B || P->Merged4K_B)
    F |= TXF_4K;
  if (P->Delay_UL != 0)
    F |= TXF_DELAY;
  if (P->LowLatencyMode_E == ZEP_LLM_HALF_FRAME_DEPRECATED)
    F |= TXF_LOW_LATENCY;
  // Level B sets this flag as well as its own, matching the two-stream picture characteristics
  // looked up above.
  if (TwoLinks_B || LevelB_B)
    F |= TXF_3G_2LINKS;
  if (LevelB_B)
    F |= TXF_LEVEL_B;
  if (P->NoChromaOnKey_B)
    F |= TXF_KEY_OPTION;
  T_X.Flags_UL = F;
  T_X.LinePadding_UL = SdiChannelHelpers_NS::TxLinePaddingPixels(P->BufferPacking_E, pChar_X->ActiveSamples,
                                                                  pChar_X->ActiveLines, P->FieldMerge_B != 0,
                                                                  P->LinePadding_UL);
  if (SdiChannelHelpers_NS::HdmiFollowsTx(Tx_UL, P->HDMI0Source_E))
    SDI_SetHDMISource(0, P->HDMI0Source_E, P->HDMI0Packing_E, P->VideoStd_E);
  uint32_t Status_UL = mpDrvIF_X->Channel_SdiTx_Start(static_cast<uint8_t>(Tx_UL), &T_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Start transmission channel fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  if (mpShared_X) {
    // The source is remembered only after a successful start, so that SetTxOutput can restore it
    // when leaving test mode. Codes not listed leave the earlier value in place.
    uint32_t &Source_UL = mpShared_X->pTxSourceCode_UL[Tx_UL];
    switch (Code_UL) {
    case 3: Source_UL = 3; break;
    case 5: Source_UL = 5; break;
    case 7: Source_UL = 1; break;
    case 9: Source_UL = 7; break;
    case 17: Source_UL = 2; break;
    default: break;
    }
  }
  return ZEPERR_NOERROR;
}

namespace {
// Without parameters the record stays all zero, which describes a plain single-link stream. The
// values are assigned by position, so their order must follow the fields of CHANNEL_STOP_PARAM.
CHANNEL_STOP_PARAM StopRecord(const SDI_STOP_PARAM *P) {
  CHANNEL_STOP_PARAM S_X = {};
  if (P)
    S_X = {P->Coupled_B,   P->Coupled4K_B,   P->Merged4K_B,   P->ThreeGOver2HDLinks_B,
           P->Level3GB_B,  P->YuvkPacking_B, P->LowLatency_B, P->DelayLine_B};
  return S_X;
}
} // namespace

uint32_t CQuarlABoard::SDI_RxStop(uint32_t Rx_UL, const SDI_STOP_PARAM *P) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  CHANNEL_STOP_PARAM S_X = StopRecord(P);
  uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_Stop(static_cast<uint8_t>(Rx_UL), &S_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlADrvIF()->Channel_SdiRx_Stop fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlABoard::SDI_TxStop(uint32_t Tx_UL, const SDI_STOP_PARAM *P) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  CHANNEL_STOP_PARAM S_X = StopRecord(P);
  uint32_t Status_UL = mpDrvIF_X->Channel_SdiTx_Stop(static_cast<uint8_t>(Tx_UL), &S_X);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // The source is forgotten once the channel has stopped, so a later SetTxOutput outside test mode
  // writes source 0. The index is checked here because nothing earlier in this method has limited
  // it.
  if (mpShared_X && Tx_UL < QUARLA_NB_CHANNELS)
    mpShared_X->pTxSourceCode_UL[Tx_UL] = 0;
  return ZEPERR_NOERROR;
}

// ---- Receiver status and data types ------------------------------------------------------------
uint32_t CQuarlABoard::SDI_RxGetStatus(uint32_t Rx_UL, SDI_RX_STATUS *S) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || S == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *S = SDI_RX_STATUS{};
  int32_t Present_i = 0, Dual_i = 0, LevelB_i = 0;
  SDI_VIDEOSTD Std_E = SDI_VIDSTD_INVALID;
  uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_GetStatus(static_cast<uint8_t>(Rx_UL), &Present_i, &Std_E, nullptr,
                                                          &Dual_i, nullptr, &LevelB_i, nullptr);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Cannot detect RX%d standard (%08xh)", static_cast<int>(Rx_UL), Status_UL);
    return Map(Status_UL);
  }
  // No signal is a valid answer, not an error: the caller gets the cleared status with Present_B
  // at 0.
  if (!Present_i)
    return ZEPERR_NOERROR;
  // A signal the receiver cannot name keeps "no standard" and no interface.
  S->Present_B = 1;
  if (Std_E == SDI_VIDSTD_INVALID)
    return ZEPERR_NOERROR;
  int32_t Divisor_i = 0;
  int32_t Std_i = SDI2ZEP_VideoStd(Std_E, &Divisor_i);
  S->VideoStd_E = static_cast<uint32_t>(Std_i);
  S->ClkDiv_E = static_cast<uint32_t>(Divisor_i);
  S->TwoLinks_B = Dual_i ? 1 : 0;
  S->Level3GB_B = LevelB_i ? 1 : 0;
  // The receiver reports a standard, not an interface, so the interface is worked out from the
  // standard and the link flags. For standards 9, 10 and 23 to 25 the two-link flag wins over
  // level B, and with neither set the answer is level A.
  switch (Std_i) {
  case ZEP_VIDEOSTD_S259M_PAL:
  case ZEP_VIDEOSTD_S259M_NTSC_487:
  case ZEP_VIDEOSTD_S259M_NTSC_480: S->Interface_E = ZEP_INTERFACE_SD_259; break;
  case 9:
  case 10:
  case 23:
  case 24:
  case 25:
    S->Interface_E = Dual_i ? ZEP_INTERFACE_HD_DUAL : LevelB_i ? ZEP_INTERFACE_3G_B_DL_425_1 : ZEP_INTERFACE_3G_A_425_1;
    break;
  default:
    // Standards 26 to 36 and those above 37 have no matching interface here and yield
    // NB_ZEP_INTERFACE. Standard 37 is left out of that range and is treated as HD.
    if ((Std_i >= 26 && Std_i <= 36) || Std_i > 37)
      S->Interface_E = NB_ZEP_INTERFACE;
    else
      S->Interface_E = Dual_i ? ZEP_INTERFACE_HD_DUAL : ZEP_INTERFACE_HD_292_1;
    break;
  }
  return ZEPERR_NOERROR;
}

namespace {
// Used by enabling and disabling alike. P must not be null, which both callers check, and the
// values follow the field order of the driver's record.
RX_CHANNEL_CHANGE_DATA_TYPE ChangeRecord(uint32_t Flags_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *P) {
  return RX_CHANNEL_CHANGE_DATA_TYPE{Flags_UL, P->Coupled_B, P->Coupled4K_B, P->Merged4K_B, P->ThreeGOver2HDLinks_B,
                                     P->Level3GB_B};
}
} // namespace

uint32_t CQuarlABoard::SDI_RxEnableDataType(uint32_t Rx_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *P) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || P == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // SDI_RxDisableDataType passes the same feature-dependent value, 0x21 or 9. Keep the two equal,
  // so that what is switched on here can be switched off there.
  const uint32_t Flags_UL = SdiChannelHelpers_NS::RxEnableSelection(P->DataTypeMask_UL, Feature(QUARLA_FEAT_RAW_HW) ? 0x21 : 9);
  RX_CHANNEL_CHANGE_DATA_TYPE R_X = ChangeRecord(Flags_UL, P);
  uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_EnableDataType(static_cast<uint8_t>(Rx_UL), &R_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlADrvIF()->Channel_SdiRx_EnableDataType fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlABoard::SDI_RxDisableDataType(uint32_t Rx_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *P) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || P == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // A kind is switched off only when all its links are in the mask.
  const uint32_t Flags_UL = SdiChannelHelpers_NS::RxDisableSelection(P->DataTypeMask_UL, P->NbPhysicalLinks_UL,
                                                                     Feature(QUARLA_FEAT_RAW_HW) ? 0x21 : 9);
  RX_CHANNEL_CHANGE_DATA_TYPE R_X = ChangeRecord(Flags_UL, P);
  uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_DisableDataType(static_cast<uint8_t>(Rx_UL), &R_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlADrvIF()->Channel_SdiRx_DisableDataType fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// Entry i of receiver rx at (rx / 2) * 512 + (rx odd ? 256 : 192) + i
// through the select/value pair; the third word of a line at 0x800.
uint32_t CQuarlABoard::SDI_RxConfigCapturedVbiLines(uint32_t Rx_UL, uint32_t, SDI_VBILINE *pLines_X,
                                                    uint32_t Count_UL) {
  ZEP_OPERATION;
  // Receivers 0, 1, 2 and 3 start at 192, 256, 704 and 768.
  const uint32_t Base_UL = (Rx_UL / 2) * 512 + ((Rx_UL & 1) ? 256 : 192);
  // The select register must be written before the value, because it decides which entry the value
  // goes to. The lambda does not test the driver pointer itself, so that check is handed to
  // Configure together with the receiver range.
  auto Write = [&](uint32_t i, uint32_t Entry_UL) {
    mpDrvIF_X->Register_Set(1, QUARLA_REG_OBB_SELECT, Base_UL + i);
    mpDrvIF_X->Register_Set(1, QUARLA_REG_OBB_VALUE, Entry_UL);
  };
  return CapturedVbiLines_NS::Configure(*this, mpDrvIF_X && Rx_UL < QUARLA_NB_CHANNELS, pLines_X, Count_UL,
                                        CapturedVbiLines_NS::FLAG1_AT_0X800, Write);
}

// ---- Preload ------------------------------------------------------------------------------------
uint32_t CQuarlABoard::SDI_EngagePreload(uint32_t Tx_UL, uint32_t Interface_UL, uint32_t Packing_UL, uint32_t,
                                         uint32_t Type_UL) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  const bool B_B = Is3GLevelBInterface(Interface_UL);
  const bool L_B = B_B || Is3GOver2HDLinks(Interface_UL, Packing_UL, KeyerEnabledOn(this, Tx_UL));
  // Arms a channel and its second half: four channels up for level B, one up for two HD links,
  // like Bits in FillBufQParam.
  auto Arm = [&](uint32_t n) {
    mpDrvIF_X->Channel_SdiTx_ArmPreload(static_cast<uint8_t>(n));
    if (L_B)
      mpDrvIF_X->Channel_SdiTx_ArmPreload(static_cast<uint8_t>(n + (B_B ? 4 : 1)));
  };
  Arm(Tx_UL);
  // A merged stream spans four consecutive channels, eight on level B. Coupled streams instead
  // look up their partners, one for a pair and three for a group of four, and arm each with its
  // own second half.
  if (Is4kMergedInterface(Interface_UL)) {
    for (uint32_t k = 1; k < 4; ++k)
      mpDrvIF_X->Channel_SdiTx_ArmPreload(static_cast<uint8_t>(Tx_UL + k));
    if (B_B)
      for (uint32_t k = 4; k < 8; ++k)
        mpDrvIF_X->Channel_SdiTx_ArmPreload(static_cast<uint8_t>(Tx_UL + k));
    else if (L_B)
      mpDrvIF_X->Channel_SdiTx_ArmPreload(static_cast<uint8_t>(Tx_UL + 4));
  } else if (IsCoupledStream(Type_UL))
    for (uint32_t c = 0; c < (Is4KCoupledStream(Type_UL) ? 3u : 1u); ++c) {
      int Idx_i = GetCoupledIdx(Type_UL, c);
      if (Idx_i >= 0)
        Arm(static_cast<uint32_t>(Idx_i));
    }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlABoard::SDI_SetEnabledDataType(IBufferQueue *pQueue, uint32_t M, uint32_t SubLinks_UL) {
  ZEP_OPERATION;
  if (pQueue == nullptr)
    return ZEPERR_NOERROR;
  // The bits of M are not data type numbers and must be translated. Bits 0, 3 and 6 happen to
  // match the video types and pass unchanged, while the fourth video, bit 7, moves to type 9.
  uint32_t E = M & 0x49;
  if (M & 0x80)
    E |= 0x200;
  // Mask bits 2, 5, 10 and 11 are the thumbnails of the four links and become types 24 to 27.
  const uint32_t pThumb_UL[4] = {2, 5, 10, 11};
  for (uint32_t i = 0; i < 4; ++i)
    if (M >> pThumb_UL[i] & 1)
      E |= 1u << (24 + i);
  // RAW bits 12 to 15 go to types 24 to 27 with the RAW hardware feature and to the video types
  // otherwise, as in ZepBufferTypeToDataType.
  const uint32_t pRawVideo_UL[4] = {0, 3, 6, 9};
  for (uint32_t i = 0; i < 4; ++i)
    if (M >> (12 + i) & 1)
      E |= Feature(QUARLA_FEAT_RAW_HW) ? 1u << (24 + i) : 1u << pRawVideo_UL[i];
  // One ANC bit switches on both the C and Y types of a link: bit 1 gives 0x6, types 1 and 2. With
  // more than one sub-link the second stream, 12 types higher, is added. M = 0x3 with two
  // sub-links therefore gives 0x6007.
  const uint32_t pAnc_UL[4][2] = {{1, 0x6}, {4, 0x30}, {8, 0x180}, {9, 0xC00}};
  for (const auto &A_UL : pAnc_UL)
    if (M >> A_UL[0] & 1)
      E |= A_UL[1] | (SubLinks_UL > 1 ? A_UL[1] << 12 : 0);
  // User word 0 is QP_DATA_MASK, so this replaces the mask that SDI_FillBufQParam stored.
  uint32_t Status_UL = pQueue->SetUserData(0, E);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CBufferQueue::UpdateUserParameter_Set fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// ---- Slots ----------------------------------------------------------------------------------------
uint32_t CQuarlABoard::SDI_GetSlotBuffer(CBrdSdiSlot *pSlot, uint32_t Type_UL, uint8_t **ppBuffer, uint32_t *pSize_UL,
                                         uint32_t Family_UL, uint32_t SubIndex_UL) {
  ZEP_OPERATION;
  uint32_t DataType_UL = 0xFFFFFFFF, Size_UL = 0;
  uint8_t *pBuffer_UB = nullptr;
  // On failure the caller's pointer and size are left as they were.
  if (uint32_t Error_UL = SdiPlaylists_NS::SlotBuffer(*pSlot, Type_UL, &DataType_UL, &pBuffer_UB, &Size_UL))
    return Error_UL;
  uint32_t Code_UL = 0;
  const uint32_t s = SubIndex_UL == 1 ? 1 : 0;
  // Each row holds a buffer type, its code for family 1 and its code for any other family. In
  // family 1 the sub-index is added: type 2 gives 8 or 9 there, and 4 elsewhere. The types listed
  // are the ANC ones; others are returned without a stamp.
  static const uint32_t pCodes_UL[][3] = {{2, 8, 4},    {3, 10, 5},   {4, 12, 6},   {5, 14, 7},
                                          {7, 24, 20},  {8, 26, 21},  {10, 28, 22}, {11, 30, 23},
                                          {14, 36, 32}, {15, 38, 33}, {16, 40, 34}, {17, 42, 35},
                                          {18, 52, 48}, {19, 54, 49}, {20, 56, 50}, {21, 58, 51}};
  bool Anc_B = false;
  for (const auto &C_UL : pCodes_UL)
    if (C_UL[0] == Type_UL) {
      Anc_B = true;
      Code_UL = Family_UL == 1 ? C_UL[1] + s : C_UL[2];
    }
  // The size is passed by address and may be changed by the stamp, so the results are handed to
  // the caller only after this step.
  if (Anc_B)
    AncBufferStamp_NS::StampAncBuffer(*pSlot, DataType_UL, pBuffer_UB, &Size_UL, Code_UL, ANC_TRAILER_BYTES);
  *ppBuffer = pBuffer_UB;
  *pSize_UL = Size_UL;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlABoard::SetTxOutput(int Tx_i, uint32_t Mode_UL) {
  if (Tx_i < 0 || static_cast<uint32_t>(Tx_i) >= QUARLA_NB_CHANNELS || !mpShared_X || !mpDrvIF_X)
    return ZEPERR_BADARG;
  const uint32_t Tx_UL = static_cast<uint32_t>(Tx_i);
  // The mode is kept in shared memory so that a later SDI_TxStart also sees it; the register write
  // below affects the channel at once.
  mpShared_X->pTxOutputMode_E[Tx_UL] = Mode_UL;
  uint32_t Value_UL = 0;
  uint32_t Shadow_UL = QUARLA_SHADOW_TX_CMD_0 + Tx_UL;
  // Test mode selects source 2. Any other mode brings back the source that SDI_TxStart remembered,
  // or 0 if the channel was stopped. The mask 0xF limits the change to the low four bits and keeps
  // the rest of the command register.
  uint32_t Source_UL = Mode_UL == ZEP_OUTPUT_TEST ? 2 : (mpShared_X->pTxSourceCode_UL[Tx_UL] & 0xF);
  mpDrvIF_X->ShadowReg32_SetMsk(Shadow_UL, Source_UL, 0xF, &Value_UL);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlABoard::UpdateTxBufferInfo(_BUFFER_INFO *pInfo_X, const BUFFERQUEUE_PARAM *q, uint32_t Mode_UL,
                                          uint32_t Field_UL) {
  if (pInfo_X == nullptr || q == nullptr)
    return ZEPERR_INVALIDPOINTER;
  SdiChannelHelpers_NS::UpdateTxBufferInfo(pInfo_X, q, Mode_UL == ZEP_LLM_HALF_FRAME_DEPRECATED, Field_UL);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlABoard::FillTXDriverProperties(int Tx_i, uint32_t, uint32_t Value196_UL, uint32_t LowLatency_UL,
                                              int Blocks_i, uint32_t NoPrefill_UL, uint32_t Options_UL, uint8_t) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The low-latency mode is cast by number, so both enumerations must keep the same values.
  uint32_t Status_UL =
      mpDrvIF_X->FillTXDriverProperties(static_cast<uint8_t>(Tx_i), Value196_UL, static_cast<_CORE_LLM>(LowLatency_UL),
                                        Blocks_i, NoPrefill_UL, Options_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CQuarlADrvIF::FillTXDriverProperties fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// The driver's word is reduced to 0 or 1: any non-zero value means the second subframe.
uint32_t CQuarlABoard::GetSlotRXSubframeIndex(CBrdSlot *pSlot, uint32_t *pIndex_UL) {
  if (pSlot == nullptr || pIndex_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pIndex_UL = pSlot->GetBufferInfo().pDriverWord_UL[1] != 0 ? 1 : 0;
  return ZEPERR_NOERROR;
}

// Record words 117 (low) and 118 (high): the 27 MHz time of the frame.
uint32_t CQuarlABoard::GetSlotHardwareTimeStamp(CBrdSlot *pSlot, int64_t *pStamp_LL, uint32_t *pFrequency_UL) {
  if (pSlot == nullptr || pStamp_LL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined. A
  // high word of 1 with a low word of 0 is 4294967296 ticks, about 159 seconds at 27 MHz.
  const _BUFFER_INFO &Info_X = pSlot->GetBufferInfo();
  *pStamp_LL = static_cast<int64_t>(static_cast<uint64_t>(Info_X.pDriverWord_UL[3]) << 32 | Info_X.pDriverWord_UL[2]);
  // The frequency is optional and callers may pass null for it.
  if (pFrequency_UL)
    *pFrequency_UL = 27000000;
  return ZEPERR_NOERROR;
}

// A hardware-processed stream starts from black: the delay line's on-board
// frames (the newest of eight, the mapping by the delay's parity) get a
// black picture and empty ANC playlists.
uint32_t CQuarlABoard::SDI_BlackFramePreload(uint32_t Type_UL, uint32_t Std_UL, uint32_t Packing_UL, uint32_t Delay_UL,
                                             uint32_t) {
  ZEP_OPERATION;
  if (!IsHwProcessStream(Type_UL))
    return ZEPERR_BADARG;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // This is the mapping that SDI_FillBufQParam picks for hardware-processed streams on variant 8,
  // and the delay must be the one used there. The lambda turns each kind and buffer number into an
  // address within that mapping.
  const uint32_t Tx_UL = GetTxIdxEx(Type_UL), Mapping_UL = 7 + (Delay_UL & 1);
  return QuarlBlackFrame_NS::Preload(*mpDrvIF_X, Std_UL, Packing_UL, Delay_UL, 7,
                                     [&](uint32_t Kind_UL, uint32_t Buffer_UL) {
                                       return CQuarlADrvIF::Helper_GetOnBoardAddress(Mapping_UL, CHANNEL_TX, Tx_UL,
                                                                                     Kind_UL, Buffer_UL, 0);
                                     });
}
