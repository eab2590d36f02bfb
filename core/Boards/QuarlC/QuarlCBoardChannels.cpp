// The SDI channels of the QuarlC board: the buffer-queue description of a
// stream (sizes, data-type masks, channel words, line-padding records and
// on-board addresses), the extension's start, stop and status records
// turned into the driver interface's channel records, and the slot buffers.

#include "core/Boards/QuarlC/QuarlCBoard.h"
#include "core/Boards/QuarlCommon/CapturedVbiLines.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiPayloadId.h"
#include "Repository/Video/SdiScenario.h"
#include "Repository/Video/SdiVideoGeometry.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Boards/QuarlCommon/BlackFramePreload.h"
#include "core/Boards/QuarlCommon/SdiChannelHelpers.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/BrdSdiStream.h"
#include "core/Sdi/SdiBrdExt.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <utility>

using namespace CQuarlCDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// Driver words 9 to 16 of a received buffer: its eight status words.
constexpr uint32_t SLOT_STATUS_FIRST_WORD = 9;
// The ProcMode_UL value for which SDI_RxStart takes the 10-bit 4:2:2 format instead of the
// caller's buffer packing.
constexpr uint32_t PROC_MODE_RAW = 0x02000000;

// Bytes of one line of active pixels in a packing; all ones when not
// representable.
uint32_t LineBytes(uint32_t Packing_UL, uint32_t Pixels_UL, uint32_t Lines_UL) {
  _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(Packing_UL);
  uint8_t Bytes_UB = 0, Pixels_UB = 0;
  Core_GetDataFormatFactors(Format_E, &Bytes_UB, &Pixels_UB);
  // Formats are described as so many bytes for a group of pixels, so the division is made on the
  // whole picture: a single line need not hold a whole number of groups even when the picture
  // does.
  const uint32_t All_UL = Pixels_UL * Lines_UL;
  // A format without a pixel group, a picture without lines, or a pixel count that leaves a
  // partial group all give the all-ones answer. The first two tests also keep the divisions below
  // from dividing by zero.
  if (Pixels_UB == 0 || Lines_UL == 0 || All_UL % Pixels_UB != 0)
    return 0xFFFFFFFF;
  // Dividing by the group first is exact, because the remainder was just tested, and keeps the
  // product small. With a group of 2 pixels in 5 bytes, 1920 x 1080 gives 2073600 / 2 * 5 / 1080 =
  // 4800 bytes a line.
  return All_UL / Pixels_UB * Bytes_UB / Lines_UL;
}

} // namespace

namespace {

// User parameters of the queue description (description word 67 + index).
enum : uint32_t {
  QP_MASK_LOW = 0,   // word 67: driver data types in use, low word
  QP_MASK_HIGH = 1,  // word 68: high word
  // Index of the stream's own channel, without its coupled or quadrant partners.
  QP_CHANNEL = 2,    // word 69
  // One bit for each channel the stream occupies, partners included. Receive channels count from
  // bit 0, transmit channels from bit 8 or 12 depending on the board.
  QP_CHANNEL_MASK = 3, // word 70
  // All ones on a receive queue. On a transmit queue it is 1 when the caller passed direction 0,
  // and 0 otherwise.
  QP_DIRECTION = 4,  // word 71
  QP_ONBOARD = 5,    // word 72: on-board buffers
  QP_SIZE_FIRST = 6, // word 73: first sub-frame's video (Y) size
  QP_SIZE_LAST = 7,  // word 74: last sub-frame's
  // The padded sizes start out equal to the plain sizes; FillADVLPParam replaces them only where
  // the line needs rounding.
  QP_PAD_FIRST = 8,  // word 75: size with line padding, plane 0
  QP_PAD_LAST = 9,   // word 76
  QP_PAD_U = 10,     // word 77: plane 1
  QP_PAD_V = 11,     // word 78: plane 2
  QP_ADVLP = 12,     // words 79, 88 and 97: the per-plane line-padding records
};

// Works for steps that are not powers of two as well, but the step must not be zero and the value
// must stay clear of the 32-bit limit. RoundUp(4800, 128) is 4927 / 128 * 128 = 4864.
constexpr uint32_t RoundUp(uint32_t Value_UL, uint32_t Step_UL) { return (Value_UL + Step_UL - 1) / Step_UL * Step_UL; }

using SdiChannelHelpers_NS::PackingBytes;

// What the padding records depend on. Lines_UL counts the lines of one sub-frame, Field1_UL and
// Field2_UL the active lines of each field, and Padding_UL is the line alignment in bytes that the
// application asked for, 0 for none.
struct ADVLP_INPUT {
  bool Rx_B, Quadrant_B, Merge_B, HalfFrame_B, Psf_B;
  uint32_t Packing_UL, Lines_UL, Pixels_UL, Field1_UL, Field2_UL, Padding_UL;
};

// The line-padding record of one plane, as the description carries it.
struct ADVLP_PARAM {
  uint32_t DDRAccessNb_UL;    // 64-byte accesses of one padded line
  uint32_t Word1_UL;          // 8
  uint32_t PaddingLimit_UL;   // 8-byte units of the line's last access
  uint32_t Word3_UL;          // 2
  // Which of the two enables is used depends on direction and layout: in the split layout without
  // application padding, receive sets the negative one and transmit the positive one.
  uint32_t PosPaddingEn_UL;
  uint32_t NegPaddingEn_UL;
  uint32_t PaddingTo128En_UL; // the padded line ends on 128 bytes
  // 2 in the split layout (field merge, or quadrants of a segmented frame), 0 otherwise.
  uint32_t LocalAddrNb_UL;
  // Half the plane's lines for quadrants of a segmented frame, otherwise 0.
  uint32_t ChangeSetLimit_UL;
};
// The records are copied as raw words at a stride of nine, so a field added here would make each
// plane's record run into the next.
static_assert(sizeof(ADVLP_PARAM) == 9 * 4, "nine words a plane");

// The line-padding records of the planes and the padded sizes they change.
void FillADVLPParam(uint32_t *u, const ADVLP_INPUT &In_X) {
  // Works out a line size for each plane, lets Fill choose the record and the padded sizes for it,
  // then copies the record into the description. The plain sizes must already be in the QP_PAD
  // words, since a plane that needs no rounding leaves them as they are.
  ZEP_OPERATION;
  const _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(In_X.Packing_UL);
  const bool Planar_B = Core_DataFormatIsPlanar(Format_E) != 0;
  // Split means that the lines of one picture are handled as two sets: merged fields, or the
  // quadrants of a segmented frame. It selects the second half of Fill and, for planar formats, a
  // record for each plane.
  const bool Split_B = In_X.Merge_B || (In_X.Quadrant_B && In_X.Psf_B);
  const uint32_t Planes_UL = Planar_B && Split_B ? 3 : 1;
  const uint32_t a = In_X.Lines_UL, p = In_X.Padding_UL;
  // W is the size of one line on its own, R the average over all lines of the sub-frame. Fill
  // treats an all-ones W like a line that is not a multiple of eight bytes. The test on a avoids a
  // division by zero for an empty sub-frame.
  const uint32_t W = PackingBytes(In_X.Packing_UL, In_X.Pixels_UL);
  const uint32_t R = a ? PackingBytes(In_X.Packing_UL, a * In_X.Pixels_UL) / a : 0;
  static const uint32_t pSizeWord_UL[3] = {QP_PAD_FIRST, QP_PAD_U, QP_PAD_V};
  for (uint32_t k = 0; k < Planes_UL; ++k) {
    uint32_t Line_UL = R, Lines_UL = a;
    if (Planes_UL == 3 && a != 0) {
      const float Ratio_f = Core_DataFormatGetPlanarRatio(Format_E);
      const uint32_t h = Core_DataFormatIsPlanar420(Format_E) ? 2 : 1;
      if (k == 0)
        Line_UL = static_cast<uint32_t>(Ratio_f * R);
      else {
        Line_UL = static_cast<uint32_t>(h * (R - Ratio_f * R) * 0.5f);
        Lines_UL = a / h;
      }
    }
    // t is what the line leaves in its last 64-byte access, 0 when that access is full. A line of
    // 2400 bytes gives R64 = 2432, R128 = 2432 and t = 32; one of 2880 gives 2880, 2944 and 0.
    const uint32_t R64 = RoundUp(Line_UL, 64), R128 = RoundUp(Line_UL, 128), t = Line_UL % 64;
    // The record of a plane without padding: two constant words and everything else off. Fill may
    // return without touching it, and it is copied out all the same.
    ADVLP_PARAM ADVLPParam_X = {0, 8, 0, 2, 0, 0, 0, 0, 0};
    // A chroma plane of a 4:2:0 picture has half the lines: its size is
    // counted on its own lines.
    auto WriteSize = [&](uint32_t X_UL) {
      // With half-frame latency the two sub-frames are the two fields, which may differ in line
      // count, so first and last each get a size from their own field rather than from Lines_UL.
      if (In_X.HalfFrame_B) {
        u[QP_PAD_FIRST] = In_X.Field1_UL * X_UL;
        u[QP_PAD_LAST] = In_X.Field2_UL * X_UL;
      } else
        u[pSizeWord_UL[k]] = Lines_UL * X_UL;
    };
    auto Fill = [&](ADVLP_PARAM &P_X) {
      // Without the split there is a single record, and it matters only when the application asked
      // for padding.
      if (!Split_B) {
        // A line that already ends on the requested boundary needs neither a record nor a new
        // size. For 4800 bytes and a padding of 64 this returns at once, as 4800 is 75 * 64.
        if (p == 0 || (Line_UL % p == 0 && W != 0xFFFFFFFF))
          return;
        // On receive the size always counts lines rounded to 64 bytes. When 128 was asked for and
        // that rounding stops halfway, the record adds the rest: for a line of 2880 bytes, 2880 %
        // 128 is 64, so positive padding is enabled with 45 accesses.
        if (In_X.Rx_B) {
          if (p == 128 && R64 % 128 != 0) {
            P_X.PosPaddingEn_UL = 1;
            P_X.DDRAccessNb_UL = R64 / 64;
          }
          WriteSize(R64);
        } else if (Line_UL % 8 != 0 || W == 0xFFFFFFFF)
          WriteSize(p == 128 ? R128 : R64);
        else {
          // Only lines of a whole number of 8-byte units come here, because PaddingLimit_UL counts
          // in those units; other lines got a rounded size instead. The size words keep their
          // values. A line of 2400 bytes with a padding of 128 gives 38 accesses, a limit of 32 /
          // 8 = 4, and PaddingTo128En_UL set.
          P_X.NegPaddingEn_UL = 1;
          P_X.DDRAccessNb_UL = R64 / 64;
          P_X.PaddingLimit_UL = t / 8;
          if (p == 128 && t != 0)
            P_X.PaddingTo128En_UL = 1;
        }
        return;
      }
      // Counted on the plane's own lines: 1080 luma lines give 540, and a 4:2:0 chroma plane of
      // 540 lines gives 270.
      P_X.ChangeSetLimit_UL = In_X.Quadrant_B && In_X.Psf_B ? Lines_UL / 2 : 0;
      P_X.DDRAccessNb_UL = R64 / 64;
      if (In_X.Rx_B) {
        // A partly filled last access is rounded up in the size whether or not padding was asked
        // for. Without a request the record also says how much of that access is picture, so that
        // the application's lines can stay packed.
        if (t != 0) {
          if (p == 0) {
            P_X.NegPaddingEn_UL = 1;
            P_X.PaddingLimit_UL = t / 8;
          }
          WriteSize(R64);
        }
        // Tested apart from t, since a line that fills its last access can still end halfway
        // between two 128-byte boundaries, as 2880 bytes does.
        if (p == 128 && R64 % 128 != 0) {
          P_X.PosPaddingEn_UL = 1;
          WriteSize(R64);
        }
      } else if (t != 0) {
        // The mirror of the receive case: the same limit, but with the positive enable.
        if (p == 0) {
          P_X.PosPaddingEn_UL = 1;
          P_X.PaddingLimit_UL = t / 8;
        }
        WriteSize(R64);
        // The access count is raised to the 128-byte line and the limit cleared. A line of 2320
        // bytes has R64 = 2368, which is 64 past a 128-byte boundary, so the count becomes 2432 /
        // 64 = 38 instead of 37.
        if (p == 128 && R64 % 128 != 0) {
          P_X.PaddingLimit_UL = 0;
          P_X.DDRAccessNb_UL = R128 / 64;
          P_X.NegPaddingEn_UL = 1;
        }
      }
      P_X.LocalAddrNb_UL = 2;
    };
    Fill(ADVLPParam_X);
    // Only the planes handled by the loop are written; with a single record, words 88 and 97
    // onwards keep what the description held.
    std::memcpy(&u[QP_ADVLP + 9 * k], &ADVLPParam_X, sizeof(ADVLPParam_X));
    DBG_INFO("ADVLPParam_X.LocalAddrNb_UL = %d - .PaddingLimit_UL = %d - .NegPaddingEn_UL = %d - "
             ".PosPaddingEn_UL = %d - .DDRAccessNb_UL = %d - .ChangeSetLimit_UL = %d",
             static_cast<int>(ADVLPParam_X.LocalAddrNb_UL), static_cast<int>(ADVLPParam_X.PaddingLimit_UL),
             static_cast<int>(ADVLPParam_X.NegPaddingEn_UL), static_cast<int>(ADVLPParam_X.PosPaddingEn_UL),
             static_cast<int>(ADVLPParam_X.DDRAccessNb_UL), static_cast<int>(ADVLPParam_X.ChangeSetLimit_UL));
  }
}

} // namespace

// Describes a stream's queue in dependent steps: sizes and data-type mask, on-board addresses,
// line-padding records, the optional transmit queue q2, channel words, and last the base addresses
// written to the board. The padding step overwrites sizes set in the first, and q2 copies results
// from q, so the order matters.
uint32_t CQuarlCBoard::SDI_FillBufQParam(uint32_t Type_UL, uint32_t Mode_UL, uint32_t Std_UL, uint32_t Packing_UL,
                                         uint32_t, uint32_t Direction_UL, uint32_t Padding_UL, uint32_t Llm_UL,
                                         uint32_t FieldMerge_B, uint32_t Interface_UL, BUFFERQUEUE_PARAM *q,
                                         BUFFERQUEUE_PARAM *q2, uint32_t, uint32_t SeparatePlanes_B) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || q == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // GetRxIdx answers -1 for a type that is not received, which is how direction is decided
  // throughout this method. A hardware-processed stream may still get transmit addresses further
  // down.
  const int Rx_i = GetRxIdx(Type_UL);
  const bool Rx_B = Rx_i != -1;
  const uint32_t Channel_UL = Rx_B ? static_cast<uint32_t>(Rx_i) : GetTxIdxEx(Type_UL);
  if (Channel_UL >= QUARLC_NB_CHANNELS)
    return ZEPERR_BADARG;
  const bool Raw_B = Mode_UL == ZEP_SDI_STPROC_RAW;
  if (Raw_B && Padding_UL != 0) {
    ZEP_ERROR("The line padding is incompatible with RAW mode");
    return ZEPERR_BADCONFIG;
  }
  const uint32_t Mapping_UL = GetBufferMapping(Type_UL, GetBoardModelULong());
  // A delay line is described with six on-board buffers, any other mapping with sixteen.
  const uint32_t Count_UL = CQuarlCDrvIF::IsDelayLineBufferMapping(Mapping_UL) ? 6 : 16;
  const uint32_t Links_UL = GetNbPhysicalLink(Type_UL, Interface_UL);
  const bool LevelB_B = Is3GLevelBInterface(Interface_UL);
  const bool Merged_B = Is4kMergedInterface(Interface_UL);
  const bool Quadrant_B = Is4kQuadrantInterface(Interface_UL);
  const bool Coupled_B = IsCoupledStream(Type_UL), Coupled4K_B = Is4KCoupledStream(Type_UL);
  const bool ThreeG_B = Is3GOver2HDLinks(Interface_UL, Packing_UL, 0);
  const SDI_VIDEOSTD SdiStd_E = ZEP2SDI_VideoStd(Std_UL, 0);
  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = SDI_GetVidStdCharacteristics(SdiStd_E, ThreeG_B);
  // Raw streams are sized and addressed as 10-bit 4:2:2, whatever packing the caller gave.
  const _CORE_DATA_FORMAT Format_E = Raw_B ? CORE_DF_YUV422_10 : ZEP2CORE_BufferPacking(Packing_UL);
  const bool Planar_B = Core_DataFormatIsPlanar(Format_E) != 0;
  uint32_t *u = q->pUserParam_UL;
  q->Word4_UW = 0;
  // Data types that are not added below must keep size 0: UpdateTxBufferInfo takes a zero size to
  // mean that the type is not in use.
  std::memset(q->pBufferSize_UL, 0, sizeof(q->pBufferSize_UL));
  u[QP_MASK_LOW] = u[QP_MASK_HIGH] = 0;
  uint64_t Mask_ULL = 0;
  // Mask bit and size are set together so that they cannot disagree. The mask has to be 64 bits
  // wide, as the second chroma planes use types 32 to 35.
  auto Add = [&](uint32_t DataType_UL, uint32_t Size_UL) {
    Mask_ULL |= 1ull << DataType_UL;
    q->pBufferSize_UL[DataType_UL] = Size_UL;
  };

  // Video size, with the padding rounding of each line.
  const uint32_t LineSize_UL = GetLineSize(Raw_B ? 1 : 0, Std_UL, Packing_UL) * (Merged_B ? 2 : 1);
  const uint32_t Lines_UL = GetLineNb(0, Std_UL, Packing_UL, 1, 0) * (Merged_B ? 2 : 1);
  // On board a padded line takes whole 64-byte accesses.
  uint32_t Video_UL, OnBoard_UL;
  // The mask arithmetic holds only for a padding that is a power of two. With 128, a line of 4800
  // bytes takes 4864 in the application's buffer, while on board it stays at 4800, already a
  // multiple of 64.
  if (Padding_UL != 0) {
    Video_UL = ((LineSize_UL + Padding_UL - 1) & ~(Padding_UL - 1)) * Lines_UL;
    OnBoard_UL = RoundUp(LineSize_UL, 64) * Lines_UL;
  } else
    Video_UL = OnBoard_UL = GetVideoSize(Raw_B ? 1 : 0, Std_UL, Packing_UL, 1, 0) * (Merged_B ? 4 : 1);
  // Never below 1, because sizes and line counts are divided by it.
  const uint32_t N_UL = std::max<uint32_t>(1, HelperMaxNumberOfSubFrame(Llm_UL));
  const bool Video_B = Mode_UL == ZEP_SDI_STPROC_JOINED || Mode_UL == ZEP_SDI_STPROC_DISJOINED_VIDEO || Raw_B;
  if (Video_B) {
    uint32_t First_UL = Video_UL / N_UL, Last_UL = First_UL;
    // 487 lines do not divide evenly into sub-frames, so the first and the last are asked for
    // separately instead of sharing one quotient.
    if (Std_UL == ZEP_VIDEOSTD_S259M_NTSC_487 && N_UL > 1) {
      First_UL = GetSubFrameVideoSize(0, Std_UL, Packing_UL, Llm_UL, 0);
      Last_UL = GetSubFrameVideoSize(0, Std_UL, Packing_UL, Llm_UL, N_UL - 1);
    }
    // Separate planes use three groups of types: luma in 0, 3, 6 and 9, the chroma planes in 28 to
    // 31 and 32 to 35, one of each for every coupled channel. With a ratio of 0.5, a sub-frame of
    // 4147200 bytes splits into 2073600 and twice 1036800.
    if (SeparatePlanes_B && Planar_B) {
      const float Ratio_f = Core_DataFormatGetPlanarRatio(Format_E);
      const uint32_t Y_UL = static_cast<uint32_t>(First_UL * Ratio_f), C_UL = (First_UL - Y_UL) / 2;
      u[QP_SIZE_FIRST] = u[QP_SIZE_LAST] = u[QP_PAD_FIRST] = u[QP_PAD_LAST] = Y_UL;
      u[QP_PAD_U] = u[QP_PAD_V] = C_UL;
      for (uint32_t k = 0; k < (Coupled4K_B ? 4u : Coupled_B ? 2u : 1u); ++k) {
        Add(3 * k, Y_UL);
        Add(28 + k, C_UL);
        Add(32 + k, C_UL);
      }
    } else {
      // One size covers the whole packed or planar picture. Type 0 belongs to the first channel;
      // 3, 6 and 9 are added for coupled partners.
      u[QP_SIZE_FIRST] = u[QP_PAD_FIRST] = First_UL;
      u[QP_SIZE_LAST] = u[QP_PAD_LAST] = Last_UL;
      for (uint32_t k = 0; k < (Coupled4K_B ? 4u : Coupled_B ? 2u : 1u); ++k)
        Add(3 * k, First_UL);
    }
  }
  if (Rx_B && Mode_UL == ZEP_SDI_STPROC_DISJOINED_THUMBNAIL) {
    // A quarter of the lines at half as many bytes as the line has samples: 1080 x 1920 gives 270
    // * 960 = 259200 bytes. The 487-line standard has its own count because 487 / 4 would truncate
    // to 121.
    const uint32_t ThumbLines_UL = Std_UL == ZEP_VIDEOSTD_S259M_NTSC_487 ? 122 : pRow_X->ActiveLines / 4;
    const uint32_t Thumb_UL = ThumbLines_UL * (pRow_X->ActiveSamples / 2) * (Merged_B ? 4 : 1);
    for (uint32_t k = 0; k < (Coupled4K_B ? 4u : Coupled_B ? 2u : 1u); ++k)
      Add(24 + k, Thumb_UL);
  }
  if (Mode_UL == ZEP_SDI_STPROC_JOINED || Mode_UL == ZEP_SDI_STPROC_DISJOINED_ANC) {
    // Indexed by the low-latency mode; a mode past the table counts as a full frame. The trailer
    // is added after the division, so each sub-frame's buffer has room for a whole one.
    static const uint32_t pDivisor_UL[4] = {1, 2, 4, 8};
    // The application's ANC buffers carry the playlist trailer after it.
    const uint32_t Anc_UL =
        GetAncSize(Std_UL) / pDivisor_UL[Llm_UL < 4 ? Llm_UL : 0] + ANC_TRAILER_BYTES;
    // SD streams get one ANC type on each link, 3k + 2; the other rates add 3k + 1.
    const bool Y_B = pRow_X->SampleRate_E != SDI_SAMPLE_RATE_SD;
    // Link counts are brought to 1, 2 or 4: three links count as two, more than four as four.
    const uint32_t AncLinks_UL = Links_UL > 3 ? 4 : Links_UL > 1 ? 2 : 1;
    for (uint32_t k = 0; k < AncLinks_UL; ++k) {
      Add(3 * k + 2, Anc_UL);
      if (Y_B)
        Add(3 * k + 1, Anc_UL);
      // The second stream of a level B link uses the ANC types 12 above the first's, the same
      // distance SDI_SetEnabledDataType applies as a shift.
      if (LevelB_B) {
        Add(14 + 3 * k, Anc_UL);
        Add(13 + 3 * k, Anc_UL);
      }
    }
  }
  u[QP_MASK_LOW] = static_cast<uint32_t>(Mask_ULL);
  u[QP_MASK_HIGH] = static_cast<uint32_t>(Mask_ULL >> 32);

  // The four-channel case is tested first, so it wins when a type answers to both predicates.
  const uint32_t Coupled_UL = Coupled4K_B ? 4 : Coupled_B ? 2 : 1;
  const ONBOARD_GEOMETRY G_X = {Links_UL, Merged_B ? 1 : 0, Coupled_UL, Quadrant_B ? 1 : 0,
                                IsDualInterface(Interface_UL) ? 1 : 0, Llm_UL, ThreeG_B ? 1 : 0};
  const int PlaneSeparate_i = SeparatePlanes_B && Planar_B ? 1 : 0;
  const int StdFlag_i = Raw_B ? 0 : static_cast<int>(pRow_X->Psf_B);
  const bool Split_B = FieldMerge_B != 0;
  CQuarlCDrvIF::Helper_FillOnBoardAddresses(Mapping_UL, Count_UL, Rx_B ? CHANNEL_RX : CHANNEL_TX, Channel_UL, q, G_X,
                                            LevelB_B, LineSize_UL, Lines_UL, Split_B, pRow_X->Field1Lines, StdFlag_i,
                                            PlaneSeparate_i);
  // The line count is that of one sub-frame, and the pixels are doubled for a merged 4K picture to
  // match the doubled line size above. Thumbnail-only streams are treated as not segmented, which
  // keeps quadrants alone from selecting the split layout.
  const ADVLP_INPUT Advlp_X = {Rx_B,
                               Quadrant_B,
                               FieldMerge_B != 0,
                               Llm_UL == 1,
                               Mode_UL != ZEP_SDI_STPROC_DISJOINED_THUMBNAIL && pRow_X->Psf_B != 0,
                               Packing_UL,
                               Lines_UL / N_UL,
                               static_cast<uint32_t>(pRow_X->ActiveSamples) * (Merged_B ? 2u : 1u),
                               pRow_X->Field1ActiveLines,
                               pRow_X->Field2ActiveLines,
                               Padding_UL};
  FillADVLPParam(u, Advlp_X);

  // A software-modify pipeline's transmit side shares the sizes; a last
  // sub-frame of its own exists only with low latency.
  if (q2 != nullptr) {
    std::memcpy(q2->pBufferSize_UL, q->pBufferSize_UL, sizeof(q->pBufferSize_UL));
    for (uint32_t k : {QP_MASK_LOW, QP_MASK_HIGH, QP_SIZE_FIRST, QP_PAD_FIRST})
      q2->pUserParam_UL[k] = u[k];
    // Without low latency, q2's two last-sub-frame words are not written here and keep what its
    // owner put there.
    if (Llm_UL != 0)
      for (uint32_t k : {QP_SIZE_LAST, QP_PAD_LAST})
        q2->pUserParam_UL[k] = u[k];
    // Always sixteen buffers and the transmit direction, even when q describes a delay line of
    // six.
    CQuarlCDrvIF::Helper_FillOnBoardAddresses(Mapping_UL, 16, CHANNEL_TX, Channel_UL, q2, G_X, LevelB_B, LineSize_UL,
                                              Lines_UL, Split_B, pRow_X->Field1Lines, StdFlag_i, PlaneSeparate_i);
    // Copying q's record would not do, since receive and transmit set different enables for the
    // same line. Only the direction changes; the geometry is shared.
    ADVLP_INPUT Tx_X = Advlp_X;
    Tx_X.Rx_B = false;
    FillADVLPParam(q2->pUserParam_UL, Tx_X);
  }

  // Channel words, interrupt sources and the on-board base addresses.
  const uint32_t TxBase_UL = FeatureA(QUARLC_FEAT_TX_SHIFTED) ? 12 : 8;
  // Partners_B is false for q2, whose mask then holds only its own transmit channel.
  auto TxWords = [&](BUFFERQUEUE_PARAM *p, uint32_t Tx_UL, bool Partners_B) {
    // Transmit interrupts count down from bit 35, so channel 0 has bit 35 and channel 1 bit 34.
    // Receive interrupts, set further down, count up from bit 0.
    p->IntMask_ULL = 1ull << (35 - Tx_UL);
    uint32_t Channels_UL = 1u << (Tx_UL + TxBase_UL);
    if (Partners_B) {
      // A quadrant stream also occupies the channel two above its own: transmit channel 1 with
      // base 8 gives bits 9 and 11.
      if (Quadrant_B)
        Channels_UL |= 1u << (Tx_UL + TxBase_UL + 2);
      // Four coupled channels have three partners, a pair has one. A negative index means that
      // there is no such partner, and it must not reach the shift.
      for (uint32_t c = 0; c < (Coupled4K_B ? 3u : Coupled_B ? 1u : 0u); ++c) {
        const int Idx_i = GetCoupledIdx(Type_UL, c);
        if (Idx_i >= 0)
          Channels_UL |= 1u << (static_cast<uint32_t>(Idx_i) + TxBase_UL);
      }
    }
    p->pUserParam_UL[QP_CHANNEL_MASK] = Channels_UL;
    p->pUserParam_UL[QP_DIRECTION] = Direction_UL == 0 ? 1 : 0;
    p->pUserParam_UL[QP_CHANNEL] = Tx_UL;
    p->pUserParam_UL[QP_ONBOARD] = NumberOnBoardBuffers();
  };
  if (Rx_B) {
    q->IntMask_ULL = 1ull << Channel_UL;
    uint32_t Channels_UL = 1u << Channel_UL;
    if (Quadrant_B)
      Channels_UL |= 1u << (Channel_UL + 2);
    for (uint32_t c = 0; c < (Coupled4K_B ? 3u : Coupled_B ? 1u : 0u); ++c) {
      const int Idx_i = GetCoupledIdx(Type_UL, c);
      if (Idx_i >= 0)
        Channels_UL |= 1u << static_cast<uint32_t>(Idx_i);
    }
    u[QP_CHANNEL_MASK] = Channels_UL;
    // Marks the queue as received; the caller's direction applies to transmit queues only.
    u[QP_DIRECTION] = 0xFFFFFFFF;
    u[QP_CHANNEL] = Channel_UL;
    u[QP_ONBOARD] = NumberOnBoardBuffers();
  } else
    TxWords(q, Channel_UL, true);
  // Held over all the base-address writes, so a stream's receive and transmit addresses are set in
  // one go. From here on, errors are kept in Status_UL instead of returned, so that the mutex is
  // released on each path.
  if (LockMutex(BOARD_MUTEX_REGISTERS) != ZEPERR_NOERROR)
    return ZEPERR_OPERATIONFAILED;
  uint32_t Status_UL = mpDrvIF_X->Board_SetAllOnBoardBufferBaseAddr(
      Mapping_UL, Count_UL, Rx_B ? CHANNEL_RX : CHANNEL_TX, Channel_UL, 0, G_X, LevelB_B, OnBoard_UL, Format_E,
      PlaneSeparate_i);
  // The board also sends what a hardware-processed stream receives, so its transmit side needs
  // addresses too. On a delay line it uses the same six buffers with an index offset; otherwise it
  // has sixteen and no offset.
  if (Status_UL == DRV_STS_SUCCESS && IsHwProcessStream(Type_UL)) {
    const bool Delay_B = CQuarlCDrvIF::IsDelayLineBufferMapping(Mapping_UL);
    Status_UL = mpDrvIF_X->Board_SetAllOnBoardBufferBaseAddr(Mapping_UL, Delay_B ? Count_UL : 16, CHANNEL_TX,
                                                             Channel_UL,
                                                             Delay_B ? GetTxIdxOffsetForHwProcessing(Type_UL) : 0,
                                                             G_X, LevelB_B, OnBoard_UL, Format_E, PlaneSeparate_i);
  }
  if (Status_UL == DRV_STS_SUCCESS && q2 != nullptr) {
    // A type without a usable transmit index of its own sends on the channel with the receiver's
    // number.
    const uint32_t Tx_UL = GetTxIdxEx(Type_UL) < QUARLC_NB_CHANNELS ? GetTxIdxEx(Type_UL) : Channel_UL;
    TxWords(q2, Tx_UL, false);
    Status_UL = mpDrvIF_X->Board_SetAllOnBoardBufferBaseAddr(Mapping_UL, 16, CHANNEL_TX, Tx_UL, 0, G_X, LevelB_B,
                                                             OnBoard_UL, Format_E, PlaneSeparate_i);
  }
  UnlockMutex(BOARD_MUTEX_REGISTERS);
  return Map(Status_UL);
}

// Adjusts a transmit buffer's sizes before it is sent. The queue holds one size for each data
// type, while a low-latency stream may end with a sub-frame of another size, so the video sizes
// are chosen again here from the description words.
uint32_t CQuarlCBoard::UpdateTxBufferInfo(_BUFFER_INFO *pInfo_X, const BUFFERQUEUE_PARAM *q, uint32_t Llm_UL,
                                          uint32_t Subframe_UL) {
  if (pInfo_X == nullptr || q == nullptr)
    return ZEPERR_INVALIDPOINTER;
  std::memcpy(pInfo_X->pBufferSize_UL, q->pBufferSize_UL, sizeof(q->pBufferSize_UL));
  const uint32_t *u = q->pUserParam_UL;
  uint32_t &Padding_UL = pInfo_X->pDriverWord_UL[8];
  // Whole frames need only the padded size, which goes to driver word 8.
  if (Llm_UL == 0) {
    Padding_UL = u[QP_PAD_FIRST];
    return ZEPERR_NOERROR;
  }
  // Sub-frames count from 0: with four of them, index 3 is the last.
  const bool Last_B = Subframe_UL + 1 == HelperMaxNumberOfSubFrame(Llm_UL);
  const uint32_t Video_UL = Last_B ? u[QP_SIZE_LAST] : u[QP_SIZE_FIRST];
  Padding_UL = Last_B ? u[QP_PAD_LAST] : u[QP_PAD_FIRST];
  pInfo_X->pBufferSize_UL[0] = Video_UL;
  // The video types of coupled partners follow the same size, but a zero must stay zero, because
  // it marks a channel that the stream does not use.
  for (uint32_t t : {3u, 6u, 9u})
    if (pInfo_X->pBufferSize_UL[t] != 0)
      pInfo_X->pBufferSize_UL[t] = Video_UL;
  return ZEPERR_NOERROR;
}

// Translates the extension's data-type bits m into driver types and hands the queue the resulting
// 64-bit mask. An x above 1 adds the ANC of a second stream on each link. A missing queue has
// nothing to update and counts as success.
uint32_t CQuarlCBoard::SDI_SetEnabledDataType(IBufferQueue *pQueue, uint32_t m, uint32_t x) {
  ZEP_OPERATION;
  if (pQueue == nullptr)
    return ZEPERR_NOERROR;
  uint64_t E = 0;
  // Each entry covers a link's video type and both of its chroma planes: for link 0 bits 0, 28 and
  // 32. Raw, further down, has the video type alone.
  static const uint64_t pVideo_ULL[4] = {0x110000001ull, 0x220000008ull, 0x440000040ull, 0x880000200ull};
  static const uint32_t pVideoBit_UL[4] = {0x1, 0x8, 0x40, 0x80};
  static const uint32_t pThumbBit_UL[4] = {0x4, 0x20, 0x400, 0x800};
  static const uint32_t pAncBit_UL[4] = {0x2, 0x10, 0x100, 0x200};
  static const uint64_t pRaw_ULL[4] = {0x1, 0x8, 0x40, 0x200};
  static const uint64_t pAnc_ULL[4] = {0x6, 0x30, 0x180, 0xC00};
  for (uint32_t k = 0; k < 4; ++k) {
    if (m & pVideoBit_UL[k])
      E |= pVideo_ULL[k];
    if (m & pThumbBit_UL[k])
      E |= 0x1000000ull << k;
    if (m & (0x1000u << k))
      E |= pRaw_ULL[k];
    // For m = 0x3 and x = 1, link 0 gives 0x110000001 | 0x6 = 0x110000007. With x = 2, types 13
    // and 14 are added, the ones SDI_FillBufQParam sizes for level B.
    if (m & pAncBit_UL[k])
      E |= pAnc_ULL[k] | (x > 1 ? pAnc_ULL[k] << 12 : 0);
  }
  // The low half goes to index 0 and the high half to index 1, in the order of QP_MASK_LOW and
  // QP_MASK_HIGH.
  for (uint32_t Index_UL = 0; Index_UL < 2; ++Index_UL) {
    const uint32_t Status_UL = pQueue->SetUserData(Index_UL, static_cast<uint32_t>(E >> (32 * Index_UL)));
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("CBufferQueue::SetUserData fails (%08xh)", Status_UL);
      return Map(Status_UL);
    }
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::SDI_RxStart(uint32_t Rx_UL, const SDI_RX_START_PARAM *P) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || P == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const SDI_VIDEOSTD Std_E = ZEP2SDI_VideoStd(P->VideoStd_E, 0);
  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = SDI_GetVidStdCharacteristics(Std_E, P->ThreeGOver2HDLinks_B != 0);
  RX_CHANNEL_START_PARAM R_X = {};
  R_X.VideoStd_E = static_cast<uint32_t>(Std_E);
  R_X.DataType_UL = 1;
  R_X.DataFormat_E = P->ProcMode_UL == PROC_MODE_RAW ? static_cast<uint32_t>(CORE_DF_YUV422_10)
                                                     : static_cast<uint32_t>(ZEP2CORE_BufferPacking(P->BufferPacking_E));
  R_X.Scenario_E = static_cast<uint32_t>(ZEPInterfaceToScenario(P->Interface_E));
  R_X.LowLatencyMode_UL = P->LowLatencyMode_E;
  R_X.ThreeGOverTwoHdLinks_B = P->ThreeGOver2HDLinks_B;
  const uint32_t Line_UL = LineBytes(P->BufferPacking_E, pRow_X->ActiveSamples, pRow_X->ActiveLines);
  uint32_t F = 0;
  // The two coupling flags exclude each other, and four channels take precedence.
  if (P->Coupled4K_B)
    F |= RXF_4K_COUPLED;
  else if (P->Coupled_B)
    F |= RXF_COUPLED;
  if (P->VBI10Bits_B)
    F |= RXF_10BIT_VBI;
  // Padding hardware is wanted only if the caller asked for merging or padding and the line does
  // not fill its 64-byte accesses. A line of 4800 bytes needs none, one of 2400 does; a line size
  // that cannot be expressed counts as needing it.
  if ((P->FieldMerge_B || P->LinePadding_UL) && (Line_UL == 0xFFFFFFFF || Line_UL % 64 != 0))
    F |= RXF_LINE_PADDING;
  if (P->CheckCrcSwitchingLine_B)
    F |= RXF_CRC_LINE;
  if (IsTicoInterface(P->Interface_E))
    F |= RXF_TICO;
  // The recovery options are compared with exactly 1, so another non-zero value does not turn them
  // on.
  if (P->RecoverFromOutOfRange_B == 1)
    F |= RXF_RECOVER_RANGE;
  if (P->RecoverFromSync_B == 1)
    F |= RXF_RECOVER_SYNC;
  if (P->RecoverFromLineNb_B == 1)
    F |= RXF_RECOVER_LINE;
  // The delay travels in flag bits 16 to 19 and only its low four bits fit: a delay of 5 adds 5 <<
  // 16 = 0x50000.
  if (P->Delay_UL != 0)
    F |= RXF_DELAY | (P->Delay_UL & 0xF) << 16;
  R_X.Flags_UL = F;
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_Start(static_cast<uint8_t>(Rx_UL), &R_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Start reception channel fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::SDI_TxStart(uint32_t Tx_UL, const SDI_TX_START_PARAM *P) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || P == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (Tx_UL >= QUARLC_NB_CHANNELS)
    return ZEPERR_BADARG;
  // SetTxOutput leaves the output mode in the shared state; a channel left in test mode starts
  // with data type 17 in place of the caller's processing mode.
  const bool Test_B = mpShared_X && mpShared_X->pTxOutputMode_E[Tx_UL] == ZEP_OUTPUT_TEST;
  TX_CHANNEL_START_PARAM T_X = {};
  T_X.FrameAccurateStart_B = P->FrameAccurate_B;
  T_X.VideoStd_E = static_cast<uint32_t>(ZEP2SDI_VideoStd(P->VideoStd_E, P->ClkDiv_E));
  T_X.DataType_UL = Test_B ? 17u : static_cast<uint32_t>(ZEP2SDI_ProcMode(P->ProcMode_UL));
  // Reads the data type just chosen, so it has to come after it. Type 9 is sent as 10-bit 4:2:2
  // whatever the packing.
  T_X.DataFormat_E = T_X.DataType_UL == 9 ? static_cast<uint32_t>(CORE_DF_YUV422_10)
                                          : static_cast<uint32_t>(ZEP2CORE_BufferPacking(P->BufferPacking_E));
  T_X.InsertSt352_B = P->Genlocked_B;
  uint32_t F = 0;
  // This flag and the clamping one are negative: they are set when the caller leaves the function
  // off.
  if (P->ComputeCrc_B == 0)
    F |= TXF_NO_CRC;
  if (P->InsertSmpte352_B)
    F |= TXF_GENLOCKED;
  if (P->Clamping_B == 0)
    F |= TXF_CLAMPING_OFF;
  if (P->Coupled4K_B)
    F |= TXF_4K_COUPLED;
  else if (P->Coupled_B)
    F |= TXF_COUPLED;
  if (P->NoChromaOnKey_B)
    F |= TXF_NO_CHROMA_ON_KEY;
  if (IsTicoInterface(P->Interface_E))
    F |= TXF_TICO;
  T_X.Flags_UL = F;
  T_X.GenlockIndex_UL = P->GnlkIdx_UL;
  // Extra pixels a line: a 4K merged picture is twice as wide, and a 4K
  // pixel scenario splits each line over two links.
  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = SDI_GetVidStdCharacteristics(
      static_cast<SDI_VIDEOSTD>(T_X.VideoStd_E), Is3GOver2HDLinks(P->Interface_E, P->BufferPacking_E, P->ThroughKeyer_B));
  // A standard without a characteristics row leaves the padding at the 0 set by the initialiser.
  if (pRow_X != nullptr) {
    const uint32_t Merge_UL = Is4kMergedInterface(P->Interface_E) ? 2 : 1;
    uint32_t Padding_UL = SdiChannelHelpers_NS::TxLinePaddingPixels(
        P->BufferPacking_E, pRow_X->ActiveSamples * Merge_UL, pRow_X->ActiveLines, P->FieldMerge_B != 0,
        P->LinePadding_UL);
    if (SDI_Is4kPixelScenario(static_cast<SDI_SCENARIO>(ZEPInterfaceToScenario(P->Interface_E))))
      Padding_UL /= 2;
    T_X.LinePaddingPixels_UL = Padding_UL;
  }
  T_X.HwProcessing_B = P->ThroughKeyer_B;
  T_X.Preload_B = P->Preload_UL;
  T_X.Scenario_E = static_cast<uint32_t>(ZEPInterfaceToScenario(P->Interface_E));
  T_X.LowLatencyMode_UL = P->LowLatencyMode_E;
  T_X.BoardModel_UL = GetBoardModelULong();
  T_X.NbLinks_UL = P->NbChannels_UL;
  T_X.TransferCharacteristics_E = static_cast<uint32_t>(ZEP2SDI_TransChara(static_cast<int32_t>(P->TransChara_E)));
  T_X.Colorimetry_E = static_cast<uint32_t>(ZEP2SDI_Colorimetry(static_cast<int32_t>(P->Colorimetry_E)));
  T_X.SignalPacking_E = static_cast<uint32_t>(ZEP2SDI_SignalPacking(static_cast<int32_t>(P->SignalPacking_E)));
  // The HDMI output is pointed at its source before the channel starts, and only when it follows
  // this transmitter.
  if (SdiChannelHelpers_NS::HdmiFollowsTx(Tx_UL, P->HDMI0Source_E))
    SDI_SetHDMISource(0, P->HDMI0Source_E, P->HDMI0Packing_E, P->VideoStd_E);
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiTx_Start(static_cast<uint8_t>(Tx_UL), &T_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Start transmission channel fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  // Recorded only once the start has succeeded. SetTxOutput reads it back to restore the channel's
  // source when test output ends; 17 maps to 2, the value SetTxOutput itself uses for test. Other
  // data types leave the entry unchanged.
  if (mpShared_X) {
    switch (T_X.DataType_UL) {
    case 7: mpShared_X->pTxProcessingKind_UL[Tx_UL] = 1; break;
    case 17: mpShared_X->pTxProcessingKind_UL[Tx_UL] = 2; break;
    case 3: mpShared_X->pTxProcessingKind_UL[Tx_UL] = 3; break;
    case 5: mpShared_X->pTxProcessingKind_UL[Tx_UL] = 5; break;
    case 9: mpShared_X->pTxProcessingKind_UL[Tx_UL] = 7; break;
    default: break;
    }
  }
  return ZEPERR_NOERROR;
}

namespace {
// Shared by both stop methods. A null P gives an all-zero record, a plain single-channel stop. The
// members are filled by position, so this list must follow the field order of CHANNEL_STOP_PARAM.
CHANNEL_STOP_PARAM StopRecord(const SDI_STOP_PARAM *P) {
  CHANNEL_STOP_PARAM S_X = {};
  if (P != nullptr)
    S_X = {P->Coupled_B, P->Coupled4K_B, P->Merged4K_B, P->ThreeGOver2HDLinks_B, P->Level3GB_B, P->LowLatency_B,
           P->DelayLine_B};
  return S_X;
}
} // namespace

uint32_t CQuarlCBoard::SDI_RxStop(uint32_t Rx_UL, const SDI_STOP_PARAM *P) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  const CHANNEL_STOP_PARAM S_X = StopRecord(P);
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_Stop(static_cast<uint8_t>(Rx_UL), &S_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlCDrvIF()->Channel_SdiRx_Stop fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::SDI_TxStop(uint32_t Tx_UL, const SDI_STOP_PARAM *P) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  const CHANNEL_STOP_PARAM S_X = StopRecord(P);
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiTx_Stop(static_cast<uint8_t>(Tx_UL), &S_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlCDrvIF()->Channel_SdiTx_Stop fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  // Cleared only after a successful stop, so a later SetTxOutput selects source 0. The bound
  // protects the shared array.
  if (mpShared_X && Tx_UL < 12)
    mpShared_X->pTxProcessingKind_UL[Tx_UL] = 0;
  return ZEPERR_NOERROR;
}

// The caller's record is reset before the driver is asked, so after a failed read it holds
// defaults and not an earlier status.
uint32_t CQuarlCBoard::SDI_RxGetStatus(uint32_t Rx_UL, SDI_RX_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || pStatus_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pStatus_X = SDI_RX_STATUS();
  QuarlC_SDI_RX_STATUS D_X = {};
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_GetStatus(static_cast<uint8_t>(Rx_UL), &D_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Cannot detect RX%d standard (%08xh)", Rx_UL, Status_UL);
    return Map(Status_UL);
  }
  // These two are valid with or without a signal. No lock is a normal answer, not an error: the
  // method returns success with the remaining fields at their defaults.
  pStatus_X->Flag7_B = D_X.Bit20_B;
  pStatus_X->Present_B = D_X.Locked_B;
  if (!D_X.Locked_B)
    return ZEPERR_NOERROR;
  int32_t Div_i = 2;
  const int32_t Std_i = SDI2ZEP_VideoStd(static_cast<SDI_VIDEOSTD>(D_X.VideoStd_E), &Div_i);
  // A negative result means that the driver's standard has no counterpart here; both fields then
  // keep their defaults while the rest of the status is still filled.
  if (Std_i >= 0) {
    pStatus_X->VideoStd_E = static_cast<uint32_t>(Std_i);
    pStatus_X->ClkDiv_E = static_cast<uint32_t>(Div_i);
  }
  const uint32_t S = D_X.Scenario_E;
  pStatus_X->Interface_E = ScenarioToZEPInterface(static_cast<SDI_SCENARIO>(S));
  pStatus_X->Flag3_B = D_X.Bit24_B;
  // The scenario groups overlap: 8 sets both Level3GB_B and TwoLinks_B, 14 both Level3GB_B and
  // FourLinks_B.
  pStatus_X->Level3GB_B = S == 3 || S == 4 || S == 8 || S == 14 || S == 15;
  pStatus_X->TwoLinks_B = S == 6 || S == 8;
  pStatus_X->FourLinks_B = S >= 12 && S <= 15;
  // At most one of the four states is set; a link assignment above 3 sets none.
  pStatus_X->State0_B = D_X.LinkAssign_UL == 0;
  pStatus_X->State1_B = D_X.LinkAssign_UL == 1;
  pStatus_X->State2_B = D_X.LinkAssign_UL == 2;
  pStatus_X->State3_B = D_X.LinkAssign_UL == 3;
  pStatus_X->TransChara_E = static_cast<uint32_t>(SDI2ZEP_TransChara(static_cast<int32_t>(D_X.TransferCharacteristics_E)));
  pStatus_X->Colorimetry_E = static_cast<uint32_t>(SDI2ZEP_Colorimetry(static_cast<int32_t>(D_X.Colorimetry_E)));
  pStatus_X->SignalPacking_E = static_cast<uint32_t>(SDI2ZEP_SignalPacking(static_cast<int32_t>(D_X.SignalPacking_E)));
  return ZEPERR_NOERROR;
}

// The mode is stored for all twelve channels, where the next SDI_TxStart finds it, but only the
// first eight have their command register changed at once.
uint32_t CQuarlCBoard::SetTxOutput(int Tx_i, uint32_t Mode_UL) {
  if (Tx_i < 0 || Tx_i >= 12 || !mpShared_X || !mpDrvIF_X)
    return ZEPERR_BADARG;
  mpShared_X->pTxOutputMode_E[Tx_i] = Mode_UL;
  if (Tx_i < 8) {
    // Leaving test mode restores the kind recorded at the last start, or 0 after a stop. Only the
    // low four bits are the source, matching the mask of the register write.
    const uint32_t Source_UL = Mode_UL == ZEP_OUTPUT_TEST ? 2 : mpShared_X->pTxProcessingKind_UL[Tx_i] & 0xF;
    uint32_t Value_UL = 0;
    mpDrvIF_X->ShadowReg32_SetMsk(QUARLC_SHADOW_TX_CMD_0 + Tx_i, Source_UL, 0xF, &Value_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::GetSlotHardwareTimeStamp(CBrdSlot *pSlot, int64_t *pStamp_LL, uint32_t *pFrequency_UL) {
  // The 27 MHz clock rate is given even when the stamp itself cannot be read.
  if (pFrequency_UL)
    *pFrequency_UL = 27000000;
  // The stamp is 64 bits wide, its high half in driver word 3 and its low half in word 2. The cast
  // to unsigned 64 bits before the shift keeps the high half from being lost.
  const _BUFFER_INFO *pInfo_X = pSlot ? &pSlot->GetBufferInfo() : nullptr;
  if (pInfo_X == nullptr || pStamp_LL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pStamp_LL = static_cast<int64_t>(static_cast<uint64_t>(pInfo_X->pDriverWord_UL[3]) << 32 | pInfo_X->pDriverWord_UL[2]);
  return ZEPERR_NOERROR;
}
// A received buffer's eight driver status words as flags; a transmit queue
// has none to report.
uint32_t CQuarlCBoard::SDI_GetSlotStatus(CBrdSdiSlot *pSlot, _ZEP_SDI_SLOTSTATUS *pStatus_X) {
  ZEP_OPERATION;
  if (pStatus_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pSlot == nullptr) {
    ZEP_ERROR("CBufferQueue::GetBufferHeader fails");
    return ZEPERR_OPERATIONFAILED;
  }
  *pStatus_X = _ZEP_SDI_SLOTSTATUS();
  pStatus_X->Size_UL = sizeof(_ZEP_SDI_SLOTSTATUS);
  const BUFFERQUEUE_PARAM *pQueue_X = pSlot->GetSdiStream() ? pSlot->GetSdiStream()->GetBufQParam() : nullptr;
  // A slot without a queue description is read as a received one. For a transmit queue the caller
  // gets the zeroed record and success.
  if (pQueue_X != nullptr && pQueue_X->Direction_UL != 0)
    return ZEPERR_NOERROR;
  // Words 9 to 16 become flags 0 to 7, any non-zero word counting as 1.
  const _BUFFER_INFO &Info_X = pSlot->GetBufferInfo();
  for (uint32_t i = 0; i < 8; ++i)
    pStatus_X->pFlags_UL[i] = Info_X.pDriverWord_UL[SLOT_STATUS_FIRST_WORD + i] != 0 ? 1 : 0;
  return ZEPERR_NOERROR;
}

// The pointers are checked: a null slot or output is refused, never read.
uint32_t CQuarlCBoard::GetSlotRXSubframeIndex(CBrdSlot *pSlot, uint32_t *pIndex_UL) {
  const _BUFFER_INFO *pInfo_X = pSlot ? &pSlot->GetBufferInfo() : nullptr;
  if (pInfo_X == nullptr || pIndex_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pIndex_UL = pInfo_X->pDriverWord_UL[1];
  return ZEPERR_NOERROR;
}

// The data format and the sub-link count are not the driver's; the rest goes
// on in its place.
uint32_t CQuarlCBoard::FillTXDriverProperties(int Tx_i, uint32_t, uint32_t Rx_UL, uint32_t LowLatencyMode_UL,
                                              int ThreeGOverTwoHd_i, uint32_t NoPrefill_UL, uint32_t Spare_UL,
                                              uint8_t) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || Tx_i < 0)
    return ZEPERR_BADARG;
  const uint32_t Status_UL = mpDrvIF_X->FillTXDriverProperties(
      static_cast<uint8_t>(Tx_i), Rx_UL, LowLatencyMode_UL, ThreeGOverTwoHd_i ? 1 : 0, NoPrefill_UL, Spare_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CQuarlCDrvIF::FillTXDriverProperties fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// ---- Data types, VBI lines, preload ----------------------------------------------------------------------
namespace {
// Groups of the extension's data-type mask: video, ANC, thumbnail and raw of
// links 0 to 3, and the driver mask each group turns on.
struct DATA_TYPE_GROUP {
  // One bit for each link, in link order.
  uint32_t Kinds_UL[4];
  uint32_t Driver_UL;
};
// The driver masks share bit 0x01, so it is part of the result whichever group is chosen.
constexpr DATA_TYPE_GROUP GROUPS[4] = {{{0x01, 0x08, 0x40, 0x80}, 0x03},
                                       {{0x002, 0x010, 0x100, 0x200}, 0x05},
                                       {{0x004, 0x020, 0x400, 0x800}, 0x21},
                                       {{0x1000, 0x2000, 0x4000, 0x8000}, 0x09}};
} // namespace

uint32_t CQuarlCBoard::SDI_RxEnableDataType(uint32_t Rx_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *p) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || p == nullptr)
    return ZEPERR_INVALIDPOINTER;
  RX_CHANNEL_CHANGE_DATA_TYPE D_X = {0};
  // One kind on one link is enough to turn on its whole group. A mask of 0x11, video of link 0 and
  // ANC of link 1, gives 0x03 | 0x05 = 0x07.
  for (const DATA_TYPE_GROUP &G : GROUPS)
    if (p->DataTypeMask_UL & (G.Kinds_UL[0] | G.Kinds_UL[1] | G.Kinds_UL[2] | G.Kinds_UL[3]))
      D_X.Mask_UL |= G.Driver_UL;
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_EnableDataType(static_cast<uint8_t>(Rx_UL), &D_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlCDrvIF()->Channel_SdiRx_EnableDataType fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// A group goes only when every kind of it that the stream's links carry goes.
uint32_t CQuarlCBoard::SDI_RxDisableDataType(uint32_t Rx_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *p) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || p == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const uint32_t m = p->DataTypeMask_UL, Links_UL = p->NbPhysicalLinks_UL;
  RX_CHANNEL_CHANGE_DATA_TYPE D_X = {0};
  for (const DATA_TYPE_GROUP &G : GROUPS) {
    const uint32_t *k = G.Kinds_UL;
    if ((m & k[0]) && ((m & k[1]) || Links_UL == 1 || ((m & k[2]) && (m & k[3])) || Links_UL <= 3))
      D_X.Mask_UL |= G.Driver_UL;
  }
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_DisableDataType(static_cast<uint8_t>(Rx_UL), &D_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlCDrvIF()->Channel_SdiRx_DisableDataType fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// Entry i of receiver rx at rx * 2048 + 1280 + i, written with its select
// word as one couple through the atomic register manager; the first flag
// of a line at 0x800. The table's 64 couples go to the manager as one
// queue, written in index order under one hold of its mutex: a receiver's
// reset rewrites the whole table, and one lock file round trip per entry
// made that the bulk of a board reset's time.
uint32_t CQuarlCBoard::SDI_RxConfigCapturedVbiLines(uint32_t Rx_UL, uint32_t, SDI_VBILINE *pLines_X,
                                                    uint32_t Count_UL) {
  ZEP_OPERATION;
  _MM32_REGISTER *pSelect_X = nullptr;
  _MM32_REGISTER *pValue_X = nullptr;
  std::queue<AtomicRegisterAccessMngr_NS::REGISTER_COUPLE> Couples_X;
  auto Write = [&](uint32_t i, uint32_t Entry_UL) {
    // The two registers are looked up once, at entry 0, and reused for the rest of the table, so
    // the entries must start from index 0.
    if (i == 0) {
      pSelect_X = mpDrvIF_X->Register_Factory(1, 224);
      pValue_X = mpDrvIF_X->Register_Factory(1, 232);
    }
    // The select word comes first in the couple and addresses the value that follows. Entry 3 of
    // receiver 2 is at 2 * 2048 + 1280 + 3 = 5379.
    Couples_X.push({{pSelect_X, Rx_UL * 2048 + 1280 + i}, {pValue_X, Entry_UL}});
    // The last entry: the table is sent while board mutex 1 is still held.
    if (i + 1 == CapturedVbiLines_NS::MAX_LINES)
      mpDrvIF_X->GetAtomicRegisterAccessMngr()->SetRegisters(std::move(Couples_X));
  };
  return CapturedVbiLines_NS::Configure(*this, mpDrvIF_X && Rx_UL < QUARLC_NB_CHANNELS, pLines_X, Count_UL,
                                        CapturedVbiLines_NS::FLAG0_AT_0X800, Write);
}

// Sets a transmitter's scenario and standard without starting it; SDI_EngagePreload relies on it.
uint32_t CQuarlCBoard::SetInterface(uint32_t Tx_UL, uint32_t Interface_UL, uint32_t Std_UL) {
  ZEP_OPERATION;
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiTx_SetScenario(
      static_cast<uint8_t>(Tx_UL), static_cast<uint32_t>(ZEPInterfaceToScenario(Interface_UL)),
      static_cast<uint32_t>(ZEP2SDI_VideoStd(Std_UL, 0)));
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CQuarlADrvIF::SetInterface fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::SDI_EngagePreload(uint32_t Tx_UL, uint32_t Interface_UL, uint32_t, uint32_t Std_UL,
                                         uint32_t Type_UL) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The scenario must be in place before the preload is armed, so a failure here ends the call
  // with nothing armed.
  if (uint32_t Error_UL = SetInterface(Tx_UL, Interface_UL, Std_UL))
    return Error_UL;
  const bool Coupled_B = IsCoupledStream(Type_UL), Coupled4K_B = Is4KCoupledStream(Type_UL);
  const uint32_t Links_UL = Coupled_B && Coupled4K_B ? 4 : Coupled_B || Coupled4K_B ? 2 : 1;
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiTx_ArmPreload(static_cast<uint8_t>(Tx_UL), Links_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CQuarlCDrvIF::Channel_SdiTx_ArmPreload fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// Answers 1 for an accepted packing and 0 for a refused one, not a ZEPERR code.
uint32_t CQuarlCBoard::SDI_ValidateBufferPacking(uint32_t Packing_UL, uint32_t Type_UL) {
  ZEP_OPERATION;
  // The restriction concerns only TX1 and TX3 on the boards with two keyers; everything else is
  // accepted without looking at the packing.
  if (!Is3G2Key22or44Board() || (Type_UL != ZEP_ST_TX1 && Type_UL != ZEP_ST_TX3))
    return 1;
  const _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(Packing_UL);
  // The two YUVK 4:2:2:4 packings are named in addition to the format's own alpha test, so they
  // are refused whatever that test says.
  if (Core_DataFormatHasAlpha(Format_E) || Packing_UL == ZEP_BUFPACK_VIDEO_YUVK4224_8 ||
      Packing_UL == ZEP_BUFPACK_VIDEO_YUVK4224_10) {
    ZEP_ERROR("Buffer packing with Alpha are not available on logical TX%d", Type_UL == ZEP_ST_TX1 ? 1 : 3);
    return 0;
  }
  return 1;
}

// A hardware-processed stream starts from black: the newest on-board frames
// of its delay line (six buffers) get a black picture and empty ANC
// playlists, at the addresses the stream's own geometry gives.
uint32_t CQuarlCBoard::SDI_BlackFramePreload(uint32_t Type_UL, uint32_t Std_UL, uint32_t Packing_UL, uint32_t Count_UL,
                                             uint32_t Interface_UL) {
  ZEP_OPERATION;
  if (!IsHwProcessStream(Type_UL)) {
    ZEP_ERROR("No black frame preload for stream type %u: the hardware does not process it", Type_UL);
    return ZEPERR_BADARG;
  }
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Tx_UL = GetTxIdxEx(Type_UL);
  if (Tx_UL >= QUARLC_NB_CHANNELS)
    return ZEPERR_BADARG;
  const uint32_t Mapping_UL = GetBufferMapping(Type_UL, GetBoardModelULong());
  const uint32_t Coupled_UL = Is4KCoupledStream(Type_UL) ? 4 : IsCoupledStream(Type_UL) ? 2 : 1;
  // Has to agree with the geometry SDI_FillBufQParam builds for the same stream, or the black
  // picture would land at other addresses than the ones the stream reads. The low-latency mode is
  // fixed at 0 here.
  const ONBOARD_GEOMETRY G_X = {GetNbPhysicalLink(Type_UL, Interface_UL),
                                Is4kMergedInterface(Interface_UL) ? 1 : 0,
                                Coupled_UL,
                                Is4kQuadrantInterface(Interface_UL) ? 1 : 0,
                                IsDualInterface(Interface_UL) ? 1 : 0,
                                0,
                                Is3GOver2HDLinks(Interface_UL, Packing_UL, 0) ? 1 : 0};
  // Preload does the writing and asks the lambda where each kind of data of each buffer lives, so
  // the mapping and channel stay out of the shared code.
  return QuarlBlackFrame_NS::Preload(*mpDrvIF_X, Std_UL, Packing_UL, Count_UL, 5,
                                     [&](uint32_t Kind_UL, uint32_t Buffer_UL) {
                                       return CQuarlCDrvIF::Helper_GetOnBoardAddress(
                                           Mapping_UL, CHANNEL_TX, Tx_UL, Kind_UL, Buffer_UL, G_X,
                                           CQuarlCDrvIF::GetMappingIsCrossed());
                                     });
}
