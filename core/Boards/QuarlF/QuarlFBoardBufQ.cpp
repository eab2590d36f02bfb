// The buffer-queue description of a QuarlF SDI stream: data types, sizes,
// line padding, interrupt bits and the on-board place of every buffer; the
// public buffer types as data types; data types switched on a running
// queue; the next free on-board address for DMA descriptors.

#include "core/Boards/QuarlF/QuarlFBoard.h"

#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/StringifiedEnums.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreLowLatency.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoGeometry.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"

#include <cstring>

using namespace CQuarlFDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// Word indexes into BUFFERQUEUE_PARAM::pUserParam_UL. Words 0 and 1 hold the 64-bit data-type
// mask, which SetEnabledDataType rewrites by the same two numbers. The three ADVLP records take
// nine words each (12 to 20, 21 to 29, 30 to 38), so their starts must stay nine apart and the
// array needs at least 39 words.
enum : uint32_t {
  UP_MASK_LOW = 0,
  UP_MASK_HIGH = 1,
  UP_CHANNEL = 2,
  UP_INTERRUPTS = 3,
  UP_PRELOAD = 4,
  UP_ONBOARD_BUFFERS = 5,
  UP_FIRST_SUBFRAME = 6,
  UP_LAST_SUBFRAME = 7,
  UP_VIDEO = 8,
  UP_VIDEO_2 = 9,
  UP_PLANE_1 = 10,
  UP_PLANE_2 = 11,
  UP_ADVLP_0 = 12,
  UP_ADVLP_1 = 21,
  UP_ADVLP_2 = 30,
};
// The address tables of a queue are laid out for 8 buffers per channel, while the device registers
// are programmed for 16. FillBufQParam switches from one count to the other on a copy of the
// channel description.
constexpr uint32_t ADDRESS_BUFFERS = 8, REGISTER_BUFFERS = 16;
constexpr uint32_t DESCRIPTOR_START = 0x30000000;
constexpr uint32_t RMT_FIRST = 1024;

// Step_UL must not be zero, and Value_UL + Step_UL - 1 must fit in 32 bits. For example
// RoundUp(2824, 64) is 2880 and RoundUp(2880, 64) stays 2880.
uint32_t RoundUp(uint32_t Value_UL, uint32_t Step_UL) { return (Value_UL + Step_UL - 1) / Step_UL * Step_UL; }

// Interrupt-source bit of a device channel.
uint32_t RxInterruptBit(uint32_t c) { return 1u << (c <= 7 ? c : c + 8); }
// Transmitters 0 to 7 use bits 8 to 15 and transmitters 8 to 11 bits 20 to 23, which interleaves
// with receivers at bits 0 to 7 and 16 to 19. The two sets stay disjoint for channels 0 to 11;
// receiver 12 would land on bit 20, the bit of transmitter 8.
uint32_t TxInterruptBit(uint32_t c) { return 1u << (c <= 7 ? c + 8 : c + 12); }

// These stream types encode a receive and transmit pair as 1024 + Rx * 32 + Tx, so 1024 to 2047
// covers 32 by 32 channels.
bool IsRmt(uint32_t StreamType_UL) { return StreamType_UL >= RMT_FIRST && StreamType_UL < RMT_FIRST + 32 * 32; }

// Views nine consecutive parameter words as one record. The assertion keeps the record size in
// step with the spacing of the UP_ADVLP indexes; a larger record would run into the next one.
ADVLP_PARAM *Record(BUFFERQUEUE_PARAM *pParam_X, uint32_t Index_UL) {
  static_assert(sizeof(ADVLP_PARAM) == 9 * sizeof(uint32_t), "nine words");
  return reinterpret_cast<ADVLP_PARAM *>(&pParam_X->pUserParam_UL[Index_UL]);
}

} // namespace

// Works out, per plane, the bytes of one line and how far they are from a 64 or 128 byte boundary,
// then turns that into the padding record and, where lines grow, a new buffer size. Sizes are
// written only in the branches that change them, so the caller must have stored its unpadded sizes
// beforehand. Every output pointer may be null except that the records and sizes then go
// unreported.
void CQuarlFBoard::FillADVLPParam(uint32_t *pVideoSize_UL, uint32_t *pField1Size_UL, uint32_t *pField2Size_UL,
                                  ADVLP_PARAM *pRecord0_X, uint32_t *pPaddingSize_UL, ADVLP_PARAM *pRecord1_X,
                                  ADVLP_PARAM *pRecord2_X, bool Rx_B, bool Quadrant_B, bool FieldMerge_B,
                                  uint32_t Packing_UL, uint32_t Lines_UL, uint32_t Width_UL, uint32_t Field1Lines_UL,
                                  uint32_t Field2Lines_UL, uint32_t LinePadding_UL, bool HalfFrame_B, bool Psf_B,
                                  uint32_t *pPlane1Size_UL, uint32_t *pPlane2Size_UL) {
  ZEP_OPERATION;
  const _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(Packing_UL);
  const bool Planar_B = Core_DataFormatIsPlanar(Format_E) != 0;
  const bool QuadrantPsf_B = Quadrant_B && Psf_B;
  const bool Merged_B = FieldMerge_B || QuadrantPsf_B;
  // Planes are treated one by one only when lines are merged; otherwise plane 0 stands for the
  // whole picture and the records and sizes of planes 1 and 2 are left as they were.
  const uint32_t Planes_UL = Merged_B && Planar_B ? (Format_E == 30 ? 2 : 3) : 1;
  const float Ratio_f = Core_DataFormatGetPlanarRatio(Format_E);
  uint32_t *const ppSize_UL[3] = {pVideoSize_UL, pPlane1Size_UL, pPlane2Size_UL};
  ADVLP_PARAM *const ppRecord_X[3] = {pRecord0_X, pRecord1_X, pRecord2_X};
  for (uint32_t i = 0; i < Planes_UL; ++i) {
    // These defaults go out unchanged when Lines_UL is zero or when unmerged lines need no
    // padding.
    ADVLP_PARAM R_X{0, 8, 0, 2, 0, 0, 0, 0, 0};
    if (Lines_UL != 0) {
      // The whole picture is converted and then divided by its lines, since converting a single
      // line may fail for some formats, as the 0xFFFFFFFF test on s below shows.
      uint32_t u = Core_TranslatePixelsToSize(Format_E, Lines_UL * Width_UL) / Lines_UL;
      uint32_t PlaneLines_UL = Lines_UL;
      if (Merged_B && Planar_B) {
        if (i == 0) {
          u = static_cast<uint32_t>(static_cast<float>(u) * Ratio_f);
        } else {
          const uint32_t G_UL = Core_GetPlanarPlanUAndVHeightDivisor(Format_E);
          u = static_cast<uint32_t>(static_cast<float>(G_UL) * (static_cast<float>(u) - static_cast<float>(u) * Ratio_f) *
                                    0.5f);
          PlaneLines_UL = G_UL != 0 ? Lines_UL / G_UL : Lines_UL;
        }
      }
      // B and W128 are the line rounded to 64 and 128 bytes, t the bytes in the last partial
      // 64-byte access. For u = 2824, B is 2880, W128 is 2944 and t is 8.
      const uint32_t B = RoundUp(u, 64), W128 = RoundUp(u, 128), t = u % 64;
      const uint32_t s = Core_TranslatePixelsToSize(Format_E, Width_UL);
      uint32_t *pSize_UL = ppSize_UL[i];
      // In half-frame mode plane 0 gets a size per field, because the two fields can differ in
      // line count; otherwise the plane gets one size. Null targets are skipped.
      auto Resize = [&](uint32_t Line_UL) {
        if (HalfFrame_B && i == 0) {
          if (pField1Size_UL != nullptr)
            *pField1Size_UL = Field1Lines_UL * Line_UL;
          if (pField2Size_UL != nullptr)
            *pField2Size_UL = Field2Lines_UL * Line_UL;
        } else if (pSize_UL != nullptr) {
          *pSize_UL = PlaneLines_UL * Line_UL;
        }
      };
      if (!Merged_B) {
        // A line whose own size cannot be converted is padded even if u happens to be a multiple
        // of the padding.
        if (LinePadding_UL != 0 && (u % LinePadding_UL != 0 || s == 0xFFFFFFFF)) {
          if (Rx_B) {
            // A receive buffer holds lines of B bytes as far as the size goes; the extra 64 bytes
            // up to a 128 boundary come from the positive padding flag instead. With u = 2880 and
            // 128-byte padding, the record gets 45 accesses and the flag, and the size is 2880 per
            // line.
            if (LinePadding_UL == 128 && B % 128 != 0) {
              R_X.PosPaddingEn_UL = 1;
              R_X.DDRAccessNb_UL = B / 64;
            }
            // The size is counted in lines of B bytes even when the padding asked for is 128.
            Resize(B);
          } else if (u % 8 != 0 || s == 0xFFFFFFFF) {
            // PaddingLimit_UL counts 8-byte units, so a line that is not a multiple of 8 bytes
            // cannot be described by it. The padded line is then counted in the buffer size
            // instead.
            Resize(LinePadding_UL == 128 ? W128 : B);
          } else {
            // The padding is skipped by the record and the size stays unpadded. For u = 2888 with
            // 128-byte padding, t is 8, giving 46 accesses, a limit of 1 and a negative padding
            // size of 1.
            R_X.NegPaddingEn_UL = 1;
            R_X.DDRAccessNb_UL = B / 64;
            R_X.PaddingLimit_UL = t / 8;
            R_X.NegPaddingSize_UL = LinePadding_UL == 128 && t != 0 ? 1 : 0;
          }
        }
      } else {
        // In quadrant PsF the change of set comes after half of the plane's lines; a plain field
        // merge leaves the limit at zero.
        R_X.ChangeSetLimit_UL = QuadrantPsf_B ? PlaneLines_UL / 2 : 0;
        R_X.DDRAccessNb_UL = B / 64;
        R_X.LocalAddrNb_UL = 2;
        if (t != 0) {
          // Without a requested padding, the 64-byte alignment of merged lines still has to be
          // bridged, in opposite directions for receive and transmit.
          if (LinePadding_UL == 0)
            (Rx_B ? R_X.NegPaddingEn_UL : R_X.PosPaddingEn_UL) = 1;
          R_X.PaddingLimit_UL = t / 8;
          if (pSize_UL != nullptr)
            *pSize_UL = PlaneLines_UL * B;
        }
        if (LinePadding_UL == 128 && B % 128 != 0) {
          if (Rx_B) {
            R_X.PosPaddingEn_UL = 1;
            if (pSize_UL != nullptr)
              *pSize_UL = PlaneLines_UL * B;
          } else if (t != 0) {
            // This replaces the limit and access count set above, so it must come after them. For
            // u = 2824, transmit goes from 45 accesses and a limit of 1 to 46 accesses and a limit
            // of 0, while the size stays at 2880 bytes per line.
            R_X.PaddingLimit_UL = 0;
            R_X.DDRAccessNb_UL = W128 / 64;
            R_X.NegPaddingEn_UL = 1;
          }
        }
      }
    }
    if (ppRecord_X[i] != nullptr)
      *ppRecord_X[i] = R_X;
    if (pPaddingSize_UL != nullptr)
      *pPaddingSize_UL = Core_ComputeGraphicalPaddingSize(Format_E, Width_UL, Lines_UL, LinePadding_UL, FieldMerge_B);
    DBG_INFO("ADVLPParam_X.LocalAddrNb_UL = %d - .PaddingLimit_UL = %d - .NegPaddingEn_UL = %d - .PosPaddingEn_UL "
             "= %d - .DDRAccessNb_UL = %d - .ChangeSetLimit_UL = %d",
             static_cast<int>(R_X.LocalAddrNb_UL), static_cast<int>(R_X.PaddingLimit_UL),
             static_cast<int>(R_X.NegPaddingEn_UL), static_cast<int>(R_X.PosPaddingEn_UL),
             static_cast<int>(R_X.DDRAccessNb_UL), static_cast<int>(R_X.ChangeSetLimit_UL));
  }
}

// Picks the number of the on-board buffer layout. Boards that upgrade by DMA use layouts 4 and 5;
// on the others the merged interfaces decide first and the packing only afterwards. The stream
// type does not take part.
uint32_t QuarlF_GetBufferMapping(uint32_t, uint32_t BoardModel_UL, uint32_t Interface_UL, uint32_t Packing_UL) {
  if (CQuarlFDrvIF::UpgradesAlwaysByDma(BoardModel_UL))
    return Is8kMergedInterface(Interface_UL) ? 5 : 4;
  if (Is4kMergedInterface(Interface_UL))
    return 1;
  if (Is8kMergedInterface(Interface_UL))
    return 0;
  uint8_t Bytes_UB = 0, Pixels_UB = 0;
  Core_GetDataFormatFactors(ZEP2CORE_BufferPacking(Packing_UL), &Bytes_UB, &Pixels_UB);
  // A packing with no pixel factor counts as 0 bytes per pixel and so gets layout 3. The
  // comparison is strict: exactly 4 bytes per pixel also stays in layout 3.
  const float PerPixel_f = Pixels_UB != 0 ? static_cast<float>(Bytes_UB) / static_cast<float>(Pixels_UB) : 0.0f;
  return PerPixel_f > 4.0f ? 2 : 3;
}

// Translates a board-wide stream type to the numbering of the device that serves it. Returns 1 on
// success; on 0 the output is left untouched, which FillBufQParam relies on for its fallback
// value.
uint32_t CQuarlFBoard::GetDrvIFRelativeStreamType(uint32_t StreamType_UL, uint32_t *pRelative_UL) {
  if (pRelative_UL == nullptr)
    return 0;
  if (GetNbDrvIF() == 1) {
    *pRelative_UL = StreamType_UL;
    return 1;
  }
  if (IsRmt(StreamType_UL)) {
    const uint32_t Rx_UL = (StreamType_UL - RMT_FIRST) / 32, Tx_UL = (StreamType_UL - RMT_FIRST) % 32;
    uint8_t LocalRx_UB = NO_LOCAL_CHANNEL, LocalTx_UB = NO_LOCAL_CHANNEL;
    CQuarlFDrvIF *pRx_X = GetDrvIF(1, Rx_UL, &LocalRx_UB);
    CQuarlFDrvIF *pTx_X = GetDrvIF(0, Tx_UL, &LocalTx_UB);
    // One relative type can only name channels of a single device, so a pair split over two
    // devices is refused.
    if (pRx_X == nullptr || pRx_X != pTx_X)
      return 0;
    *pRelative_UL = RMT_FIRST + ((LocalRx_UB * 32u) & 0x3E0) + (LocalTx_UB & 0x1Fu);
    // If receiver 5 is local 1 and transmitter 6 is local 2, the type 1024 + 5 * 32 + 6 = 1190
    // becomes 1024 + 32 + 2 = 1058. The masks keep each local number within its five bits.
    return 1;
  }
  switch (StreamType_UL) {
  // Links 4 to 7 of the board fold onto links 0 to 3 of their device, so both groups give the same
  // relative type.
  case ZEP_ST_COUPLED_RX01: case ZEP_ST_COUPLED_RX45: *pRelative_UL = ZEP_ST_COUPLED_RX01; return 1;
  case ZEP_ST_COUPLED_RX23: case ZEP_ST_COUPLED_RX67: *pRelative_UL = ZEP_ST_COUPLED_RX23; return 1;
  case ZEP_ST_COUPLED_TX01: case ZEP_ST_COUPLED_TX45: *pRelative_UL = ZEP_ST_COUPLED_TX01; return 1;
  case ZEP_ST_COUPLED_TX23: case ZEP_ST_COUPLED_TX67: *pRelative_UL = ZEP_ST_COUPLED_TX23; return 1;
  case ZEP_ST_COUPLED_TX02: case ZEP_ST_COUPLED_TX46: *pRelative_UL = ZEP_ST_COUPLED_TX02; return 1;
  case ZEP_ST_COUPLED_RX0123: case ZEP_ST_COUPLED_RX4567: *pRelative_UL = ZEP_ST_COUPLED_RX0123; return 1;
  case ZEP_ST_COUPLED_TX0123: case ZEP_ST_COUPLED_TX4567: *pRelative_UL = ZEP_ST_COUPLED_TX0123; return 1;
  case ZEP_ST_COUPLED_RX02: case ZEP_ST_COUPLED_RX46: *pRelative_UL = ZEP_ST_COUPLED_RX02; return 1;
  // By the folding above, links 0 and 2 belong to one device and 4 and 6 to the other, so these
  // sets have no relative form.
  case ZEP_ST_COUPLED_RX0246: case ZEP_ST_COUPLED_TX0246: return 0;
  default: break;
  }
  // This is a numeric range test and depends on the order of the enumerators between these two
  // types.
  if (StreamType_UL >= ZEP_ST_COUPLED_RX89 && StreamType_UL <= ZEP_ST_COUPLED_TX810)
    return 0;
  const int Rx_i = GetRxIdx(StreamType_UL);
  const int Tx_i = GetTxIdx(StreamType_UL);
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  // The receive index counts only when there is no transmit index; a type with both would be
  // resolved as transmit.
  if (Tx_i < 0) {
    if (Rx_i < 0 || GetDrvIF(1, static_cast<uint32_t>(Rx_i), &Local_UB) == nullptr)
      return 0;
    *pRelative_UL = GetRxStreamType(Local_UB);
    return 1;
  }
  if (GetDrvIF(0, static_cast<uint32_t>(Tx_i), &Local_UB) == nullptr)
    return 0;
  *pRelative_UL = GetTxStreamType(Local_UB);
  return 1;
}

uint32_t CQuarlFBoard::ZepBufferTypeToDataType(uint32_t Type_UL, uint8_t SubLinks_UB) {
  return DataTypeOfBufferType(Type_UL, SubLinks_UB);
}

// Gives the buffer-queue data type, which is also the bit number in the 64-bit content mask and
// the index in pBufferSize_UL. 0xFFFFFFFF means the buffer type has no data type and must not be
// used as an index or shift.
uint32_t CQuarlFBoard::DataTypeOfBufferType(uint32_t Type_UL, uint8_t SubLinks_UB) {
  const bool Four_B = SubLinks_UB >= 4;
  auto Pick = [Four_B](uint32_t Low_UL, uint32_t High_UL) { return Four_B ? High_UL : Low_UL; };
  switch (Type_UL) {
  // Video, raw and planar luma share one data type per link, three apart: 0, 3, 6, 9.
  case ZEP_SDI_BT_VIDEO: case ZEP_SDI_BT_RAW: case ZEP_SDI_BT_PLANAR_Y: return 0;
  case ZEP_SDI_BT_VIDEO_2: case ZEP_SDI_BT_RAW_2: case ZEP_SDI_BT_PLANAR_Y_2: return 3;
  case ZEP_SDI_BT_VIDEO_3: case ZEP_SDI_BT_RAW_3: case ZEP_SDI_BT_PLANAR_Y_3: return 6;
  case ZEP_SDI_BT_VIDEO_4: case ZEP_SDI_BT_RAW_4: case ZEP_SDI_BT_PLANAR_Y_4: return 9;
  case ZEP_SDI_BT_ANC_C: return 2;
  case ZEP_SDI_BT_ANC_Y: return 1;
  // With four or more sub-links the ancillary types of links 2 to 4 move to other numbers; for
  // example ANC_C_2 is 5 below four and 14 from four on.
  case ZEP_SDI_BT_ANC_C_2: return Pick(5, 14);
  case ZEP_SDI_BT_ANC_Y_2: return Pick(4, 13);
  case ZEP_SDI_BT_ANC_C_3: return Pick(8, 29);
  case ZEP_SDI_BT_ANC_Y_3: return Pick(7, 28);
  case ZEP_SDI_BT_ANC_C_4: return Pick(11, 31);
  case ZEP_SDI_BT_ANC_Y_4: return Pick(10, 30);
  case ZEP_SDI_BT_ANC_C_B: return Pick(14, 29);
  case ZEP_SDI_BT_ANC_Y_B: return Pick(13, 28);
  case ZEP_SDI_BT_ANC_C_2_B: return Pick(17, 31);
  case ZEP_SDI_BT_ANC_Y_2_B: return Pick(16, 30);
  case ZEP_SDI_BT_ANC_C_3_B: return 20;
  case ZEP_SDI_BT_ANC_Y_3_B: return 19;
  case ZEP_SDI_BT_ANC_C_4_B: return 23;
  case ZEP_SDI_BT_ANC_Y_4_B: return 22;
  case ZEP_SDI_BT_THUMBNAIL: return 24;
  case ZEP_SDI_BT_THUMBNAIL_2: return 25;
  case ZEP_SDI_BT_THUMBNAIL_3: return 26;
  case ZEP_SDI_BT_THUMBNAIL_4: return 27;
  case ZEP_SDI_BT_PLANAR_U: return 44;
  case ZEP_SDI_BT_PLANAR_V: return 45;
  case ZEP_SDI_BT_PLANAR_U_2: return 46;
  case ZEP_SDI_BT_PLANAR_V_2: return 47;
  case ZEP_SDI_BT_PLANAR_U_3: return 48;
  case ZEP_SDI_BT_PLANAR_V_3: return 49;
  case ZEP_SDI_BT_PLANAR_U_4: return 50;
  case ZEP_SDI_BT_PLANAR_V_4: return 51;
  case ZEP_SDI_BT_PLANAR_UV: return 52;
  case ZEP_SDI_BT_PLANAR_UV_2: return 53;
  case ZEP_SDI_BT_PLANAR_UV_3: return 54;
  case ZEP_SDI_BT_PLANAR_UV_4: return 55;
  default: break;
  }
  // Links 5 to 16 of the quad-link layouts: C then Y, one pair per link.
  static const uint32_t MORE_LINKS[12][2] = {{5, 4},   {17, 16}, {33, 32}, {35, 34}, {8, 7},   {20, 19},
                                             {37, 36}, {39, 38}, {11, 10}, {23, 22}, {41, 40}, {43, 42}};
  // The arithmetic needs the enumerators in steps of four per link: C, Y and then the two _B
  // kinds. Offset 5 is the Y of the second link in the range, so row 1, column 1, data type 16.
  if (Type_UL >= ZEP_SDI_BT_ANC_C_5 && Type_UL <= ZEP_SDI_BT_ANC_Y_8_B) {
    const uint32_t Offset_UL = Type_UL - ZEP_SDI_BT_ANC_C_5;
    if (Offset_UL % 4 >= 2) // the _B kinds of links 5 to 8
      return 0xFFFFFFFF;
    return MORE_LINKS[Offset_UL / 4][Offset_UL % 2];
  }
  if (Type_UL >= ZEP_SDI_BT_ANC_C_9 && Type_UL <= ZEP_SDI_BT_ANC_Y_16) {
    const uint32_t Offset_UL = Type_UL - ZEP_SDI_BT_ANC_C_9;
    // Here each link has two enumerators and the rows start at 4. Offset 3 gives row 5, column 1,
    // data type 19; the last offset, 15, reaches row 11.
    return MORE_LINKS[4 + Offset_UL / 2][Offset_UL % 2];
  }
  return 0xFFFFFFFF;
}

// Turns the public enable flags into the content mask, one pass per link. The flag positions are
// irregular, hence the tables. Flags 0x9, for instance, enable video on links 0 and 1 and set bits
// 0, 44, 45, 52 and 3, 46, 47, 53.
uint64_t CQuarlFBoard::EnabledDataContent(uint32_t Enabled_UL, uint32_t NbAncSets_UL) {
  static const uint32_t VIDEO_BITS[4][4] = {{0, 44, 45, 52}, {3, 46, 47, 53}, {6, 48, 49, 54}, {9, 50, 51, 55}};
  static const uint32_t VIDEO_MASK[4] = {0x1, 0x8, 0x40, 0x80};
  static const uint32_t ANC_MASK[4] = {0x2, 0x10, 0x100, 0x200};
  static const uint32_t THUMBNAIL_MASK[4] = {0x4, 0x20, 0x400, 0x800};
  uint64_t Content_ULL = 0;
  for (uint32_t k = 0; k < 4; ++k) {
    // The luma bit and all chroma bits of the link are set together, whatever the packing, so the
    // caller need not know if the stream is planar. The shift must be 64 bits wide because the
    // chroma bits lie above 31.
    if (Enabled_UL & VIDEO_MASK[k])
      for (uint32_t Bit_UL : VIDEO_BITS[k])
        Content_ULL |= 1ull << Bit_UL;
    // A set count of zero is taken as one, and counts above four are cut to four.
    if (Enabled_UL & ANC_MASK[k])
      for (uint32_t s = 0; s < (NbAncSets_UL == 0 ? 1 : NbAncSets_UL) && s < 4; ++s)
        Content_ULL |= CQuarlFDrvIF::GetAncDataContent(1, k, s) | CQuarlFDrvIF::GetAncDataContent(0, k, s);
    if (Enabled_UL & THUMBNAIL_MASK[k])
      Content_ULL |= 1ull << (24 + k);
    // These four flags set just the base video bit of a link, 0, 3, 6 or 9, without its chroma
    // planes.
    if (Enabled_UL & (0x1000u << k))
      Content_ULL |= 1ull << (3 * k);
  }
  return Content_ULL;
}

// Sends the mask as two user words, matching UP_MASK_LOW and UP_MASK_HIGH. The high half is sent
// only after the low half was accepted. A null queue is not an error.
uint32_t CQuarlFBoard::SetEnabledDataType(IBufferQueue *pQueue_X, uint64_t Content_ULL) {
  ZEP_OPERATION;
  if (pQueue_X == nullptr)
    return ZEPERR_NOERROR;
  uint32_t Status_UL = pQueue_X->SetUserData(0, static_cast<uint32_t>(Content_ULL));
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = pQueue_X->SetUserData(1, static_cast<uint32_t>(Content_ULL >> 32));
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CBufferQueue::SetUserData fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::SDI_SetEnabledDataType(IBufferQueue *pQueue_X, uint32_t Enabled_UL, uint32_t NbAncSets_UL) {
  return SetEnabledDataType(pQueue_X, EnabledDataContent(Enabled_UL, NbAncSets_UL));
}

// The device of a stream's receive (else transmit) channel; null, with the
// message, when no device serves it.
CQuarlFDrvIF *CQuarlFBoard::DescriptorDevice(uint32_t StreamType_UL, const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  const int Rx_i = GetRxIdx(StreamType_UL);
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  // The receive side decides whenever the type has a receive index, so a receive and transmit pair
  // is looked up by its receiver.
  CQuarlFDrvIF *pDrvIF_X = Rx_i >= 0 ? GetDrvIF(1, static_cast<uint32_t>(Rx_i), &Local_UB)
                                     : GetDrvIF(0, GetTxIdxEx(StreamType_UL), &Local_UB);
  if (pDrvIF_X == nullptr)
    ZEP_ERROR("GetNextAvailableDDRAddressForDescriptors: Invalid DrvIF for StreamType %d",
              static_cast<int>(StreamType_UL));
  return pDrvIF_X;
}

// The device in slot 0 uses the base class's address; the other device has its own address in the
// board's shared block. 0 is returned when no device serves the stream or the shared block is
// absent.
uint32_t CQuarlFBoard::GetNextAvailableDDRAddressForDescriptors(uint32_t StreamType_UL) {
  ZEP_OPERATION;
  CQuarlFDrvIF *pDrvIF_X = DescriptorDevice(StreamType_UL);
  if (pDrvIF_X == nullptr)
    return 0;
  if (pDrvIF_X->GetDeviceSlot() == 0)
    return CBoard::GetNextAvailableDDRAddressForDescriptors(StreamType_UL);
  return mpShared_X != nullptr ? mpShared_X->SecondNextDescriptorAddress_UL : 0;
}

uint32_t CQuarlFBoard::SetNextAvailableDDRAddressForDescriptors(uint32_t Address_UL, uint32_t StreamType_UL) {
  ZEP_OPERATION;
  CQuarlFDrvIF *pDrvIF_X = DescriptorDevice(StreamType_UL);
  // With no serving device the address is dropped; DescriptorDevice has already reported it and
  // the caller sees no error.
  if (pDrvIF_X == nullptr)
    return ZEPERR_NOERROR;
  if (pDrvIF_X->GetDeviceSlot() == 0)
    return CBoard::SetNextAvailableDDRAddressForDescriptors(Address_UL, StreamType_UL);
  if (mpShared_X != nullptr)
    mpShared_X->SecondNextDescriptorAddress_UL = Address_UL;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::ResetNextAvailableDDRAddressForDescriptors() {
  // Both devices keep their descriptors above their video buffers.
  if (BOARD_SHAREDINFO *pInfo_X = GetBoardSharedInfo())
    pInfo_X->NextDDRAddressForDescriptors_UL = DESCRIPTOR_START;
  if (mpShared_X != nullptr)
    mpShared_X->SecondNextDescriptorAddress_UL = DESCRIPTOR_START;
  return ZEPERR_NOERROR;
}

// Fills the queue description in stages that depend on each other: serving device, link counts,
// per-type sizes with the content mask, on-board addresses, line padding, then the transmit half
// of an RMT pair. FillBufQParam finishes with the interrupt words and the registers. A pParam2_X
// may be null and is used for RMT pairs only.
uint32_t CQuarlFBoard::SDI_FillBufQParam(uint32_t StreamType_UL, uint32_t ProcMode_UL, uint32_t Standard_UL,
                                         uint32_t Packing_UL, uint32_t, uint32_t Preload_UL, uint32_t LinePadding_UL,
                                         uint32_t LowLatency_UL, uint32_t FieldMerge_UL, uint32_t Interface_UL,
                                         BUFFERQUEUE_PARAM *pParam_X, BUFFERQUEUE_PARAM *pParam2_X,
                                         uint32_t ThumbnailRatio_UL, uint32_t PlanarSeparate_UL) {
  ZEP_OPERATION;
  if (pParam_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const int Rx_i = GetRxIdx(StreamType_UL);
  const bool Rx_B = Rx_i >= 0;
  const uint32_t Channel_UL = Rx_B ? static_cast<uint32_t>(Rx_i) : GetTxIdxEx(StreamType_UL);
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(Rx_B ? 1 : 0, Channel_UL, &Local_UB);
  uint32_t Relative_UL = 0;
  if (pDrvIF_X == nullptr || !GetDrvIFRelativeStreamType(StreamType_UL, &Relative_UL)) {
    ZEP_ERROR("CQuarlFBoard::SDI_FillBufQParam: Incoherent StreamType %s",
              Trelvane::enum_to_string(static_cast<ZEP_STREAMTYPE>(StreamType_UL)).pString_c);
    return ZEPERR_BADARG;
  }
  const uint32_t Model_UL = pDrvIF_X->GetDeviceInfo().BoardModel_UL;
  const uint32_t Mapping_UL = QuarlF_GetBufferMapping(Relative_UL, Model_UL, Interface_UL, Packing_UL);
  const bool Merged8K_B = Is8kMergedInterface(Interface_UL), Merged4K_B = Is4kMergedInterface(Interface_UL);
  // M scales a picture's area and f its width and height for merged interfaces: 4 = 2 * 2 for 4K
  // and 16 = 4 * 4 for 8K.
  const uint32_t M = Merged8K_B ? 16 : Merged4K_B ? 4 : 1;
  const uint32_t f = Merged8K_B ? 4 : Merged4K_B ? 2 : 1;
  const bool Dual_B = IsDualInterface(Interface_UL);
  uint32_t NbLinks_UL = GetNbPhysicalLink(StreamType_UL, Interface_UL);
  if (NbLinks_UL == 8 && Dual_B)
    NbLinks_UL = 4;
  uint32_t LinkFactor_UL = Is3GLevelBInterface(Interface_UL) ? 2 : 1;
  uint32_t TransportLinks_UL = 1, LinkFactorForRegisters_UL = 1;
  if (Is6GOr12GInterface(Interface_UL)) {
    // The transport word packs the transport link count, a link multiplier and a level in its
    // three low bytes. For 0x020202 the links and the link factor both double and the register
    // factor is 2 * 2 / 2 = 2. The division is integral, so a product smaller than the link count
    // gives 0 and is refused below.
    const uint32_t Word_UL = SDI_Get6Gor12GTransportMode(Interface_UL);
    const uint32_t A = Word_UL & 0xFF, Multiplier_UL = Word_UL >> 8 & 0xFF, Level_UL = Word_UL >> 16 & 0xFF;
    NbLinks_UL *= Multiplier_UL;
    LinkFactor_UL *= Level_UL;
    TransportLinks_UL = A;
    LinkFactorForRegisters_UL = A != 0 ? Multiplier_UL * Level_UL / A : 0;
  }
  // A link set with no link, no transport link or no level leaves no
  // buffer per channel slot: there is no layout for it.
  if (NbLinks_UL == 0 || TransportLinks_UL == 0 || LinkFactor_UL == 0 || LinkFactorForRegisters_UL == 0) {
    ZEP_ERROR("No on-board buffer layout for interface %u on this board", Interface_UL);
    return ZEPERR_BADARG;
  }
  pParam_X->Word4_UW = 0;
  // The queue goes to the serving device, which numbers its own receivers.
  if (Rx_B)
    pParam_X->RxChannel_UL = Local_UB;
  // Sizes must start at zero, because a zero size later means an unused data type;
  // UpdateTxBufferInfo tells used links by it.
  std::memset(pParam_X->pBufferSize_UL, 0, sizeof(pParam_X->pBufferSize_UL));
  uint32_t *pUser_UL = pParam_X->pUserParam_UL;
  pUser_UL[UP_MASK_LOW] = pUser_UL[UP_MASK_HIGH] = 0;
  if (uint32_t Error_UL = SetInterface(Rx_B ? 0 : 1, Channel_UL, Interface_UL, Packing_UL, Standard_UL))
    return Error_UL;
  const int Raw_i = RawMode(ProcMode_UL) ? 1 : 0;
  const bool ThreeGOverTwoHd_B = Is3GOver2HDLinks(Interface_UL, Packing_UL, 0);
  const SDI_VIDEOSTD SdiStd_E = ZEP2SDI_VideoStd(Standard_UL, ZEP_CLOCKDIV_1);
  const SDI_VIDEOSTD_CHARACTERISTICS *pChar_X = SDI_GetVidStdCharacteristics(SdiStd_E, ThreeGOverTwoHd_B);
  // Disjoined thumbnails are handled as not PsF, whatever the standard says.
  const uint32_t Psf_UL = ProcMode_UL == ZEP_SDI_STPROC_DISJOINED_THUMBNAIL ? 0 : pChar_X->Psf_B;
  const _CORE_DATA_FORMAT Format_E = ChannelDataFormatOf(ProcMode_UL, Packing_UL);
  uint32_t VideoSize_UL = 0, RegisterSize_UL = 0;
  if (LinePadding_UL != 0) {
    if (Raw_i) {
      ZEP_ERROR("The line padding is incompatible with RAW mode");
      return ZEPERR_BADCONFIG;
    }
    const uint32_t L = GetLineSize(0, Standard_UL, Packing_UL), H = pChar_X->ActiveLines;
    // The mask form requires LinePadding_UL to be a power of two. The host size follows the
    // requested padding, while the size for the registers rounds lines to 64 bytes: with f = 1 and
    // L = 2880, padding 128 gives 2944 against 2880 bytes per line.
    VideoSize_UL = f * H * ((f * L + LinePadding_UL - 1) & ~(LinePadding_UL - 1));
    RegisterSize_UL = f * H * RoundUp(f * L, 64);
  } else {
    VideoSize_UL = RegisterSize_UL = GetVideoSize(Raw_i, Standard_UL, Packing_UL, 1, 0) * M;
  }
  uint32_t *pSize_UL = pParam_X->pBufferSize_UL;
  uint64_t Content_ULL = 0;
  const bool Coupled_B = IsCoupledStream(StreamType_UL) || Is4KCoupledStream(StreamType_UL);
  const bool Coupled4_B = Is4KCoupledStream(StreamType_UL);
  // Sets a size and its mask bit together so the two cannot disagree.
  auto Add = [&](uint32_t t, uint32_t Size_UL) {
    pSize_UL[t] = Size_UL;
    Content_ULL |= 1ull << t;
  };
  // One data type per coupled link, Step_UL apart.
  const uint32_t CoupledLinks_UL = Coupled4_B ? 4 : Coupled_B ? 2 : 1;
  auto AddPerLink = [&](uint32_t First_UL, uint32_t Step_UL, uint32_t Size_UL) {
    // For four coupled links, a start of 0 and step of 3 gives 0, 3, 6, 9, and a start of 44 and
    // step of 2 gives 44, 46, 48, 50, the same numbers DataTypeOfBufferType returns.
    for (uint32_t k = 0; k < CoupledLinks_UL; ++k)
      Add(First_UL + k * Step_UL, Size_UL);
  };
  // Video.
  if (VideoMode(ProcMode_UL) || Raw_i) {
    const uint32_t N = HelperMaxNumberOfSubFrame(LowLatency_UL);
    // In low latency a buffer holds one sub-frame, so the picture is divided by their number.
    const uint32_t t = N != 0 ? VideoSize_UL / N : VideoSize_UL;
    const bool Planar_B = Core_DataFormatIsPlanar(Format_E) != 0;
    // Low-latency mode 4 splits the planes even if separate planes were not asked for. With t =
    // 3110400 and a ratio of 2/3, luma takes 2073600 bytes and each of two chroma planes 518400; a
    // semi-planar format keeps the 1036800 in one buffer.
    if (Planar_B && (PlanarSeparate_UL || LowLatency_UL == 4)) {
      const uint32_t Y = static_cast<uint32_t>(static_cast<float>(t) * Core_DataFormatGetPlanarRatio(Format_E));
      const bool Semi_B = Format_E == 30;
      const uint32_t Chroma_UL = Semi_B ? t - Y : (t - Y) / 2;
      pUser_UL[UP_FIRST_SUBFRAME] = pUser_UL[UP_LAST_SUBFRAME] = pUser_UL[UP_VIDEO] = pUser_UL[UP_VIDEO_2] = Y;
      pUser_UL[UP_PLANE_1] = pUser_UL[UP_PLANE_2] = Chroma_UL;
      AddPerLink(0, 3, Y);
      if (Semi_B) {
        AddPerLink(52, 1, Chroma_UL);
      } else {
        AddPerLink(44, 2, Chroma_UL);
        AddPerLink(45, 2, Chroma_UL);
      }
    } else {
      uint32_t First_UL = t, Last_UL = t;
      // 487 lines do not split evenly, so the first and last sub-frames get sizes of their own.
      // The queue sizes carry the first one, and the last is kept in the user words for
      // UpdateTxBufferInfo.
      if (Standard_UL == ZEP_VIDEOSTD_S259M_NTSC_487 && LowLatency_UL != 0 && N != 0) {
        First_UL = GetSubFrameVideoSize(Raw_i, 7, Packing_UL, LowLatency_UL, 0);
        Last_UL = GetSubFrameVideoSize(Raw_i, 7, Packing_UL, LowLatency_UL, N - 1);
      }
      pUser_UL[UP_FIRST_SUBFRAME] = pUser_UL[UP_VIDEO] = First_UL;
      pUser_UL[UP_LAST_SUBFRAME] = pUser_UL[UP_VIDEO_2] = Last_UL;
      AddPerLink(0, 3, First_UL);
    }
  }
  // Thumbnails.
  uint32_t Thumbnail_UL = 0;
  if (Rx_B && ThumbnailMode(ProcMode_UL)) {
    if (!IsConfigurableThumbnailsSupported()) {
      // A fixed thumbnail is a quarter in each direction at two bytes per pixel: 270 lines of 960
      // bytes for 1920 by 1080. The 487-line case is written out because 487 / 4 would truncate to
      // 121.
      const uint32_t Lines_UL = Standard_UL == ZEP_VIDEOSTD_S259M_NTSC_487 ? 122 : pChar_X->ActiveLines / 4u;
      Thumbnail_UL = Lines_UL * (pChar_X->ActiveSamples / 2u) * M;
    } else {
      const bool Sd_B = pChar_X->SampleRate_E == SDI_SAMPLE_RATE_SD;
      const bool Wide_B = Merged4K_B || Is4kQuadrantInterface(Interface_UL);
      const bool Small_B = ThumbnailRatio_UL <= 1; // one half, one third
      const bool Is720_B = pChar_X->ActiveLines == 720;
      // In these cases no thumbnail size is computed, and the zero size then leaves the thumbnail
      // types out of the mask.
      const bool None_B = Sd_B || Merged8K_B || (Wide_B && Small_B && !SupportsFullThumbnailsRatios()) ||
                          (Is720_B && (ThumbnailRatio_UL == 1 || ThumbnailRatio_UL == 3));
      if (!None_B) {
        uint64_t Source_ULL;
        // 2048 and 4096 sample pictures are sized as 1920 and 3840 wide ones.
        if (pChar_X->ActiveSamples == 2048)
          Source_ULL = 1920ull * 1080 * 2;
        else if (pChar_X->ActiveSamples == 4096)
          Source_ULL = 3840ull * 2160 * 2;
        else
          Source_ULL = static_cast<uint64_t>(pChar_X->ActiveSamples) *
                       (pChar_X->Progressive_B || pChar_X->Psf_B ? pChar_X->ActiveLines : 2u * pChar_X->Field1ActiveLines) *
                       2;
        static const uint32_t K[4] = {2, 3, 4, 6};
        const uint32_t k = K[ThumbnailRatio_UL & 3];
        // The ratio selects a divisor applied to both directions. Ratio 2 divides by 4: 1920 *
        // 1080 * 2 / 16 = 259200 bytes, then times M for merged pictures.
        Thumbnail_UL = static_cast<uint32_t>(Source_ULL / (k * k) * M);
      }
    }
    if (Thumbnail_UL != 0)
      AddPerLink(24, 1, Thumbnail_UL);
  }
  // Ancillary data.
  if (AncMode(ProcMode_UL)) {
    // Low-latency modes 1, 2 and 3 divide the ancillary size by 2, 4 and 8; mode 4 keeps the full
    // size.
    uint32_t a = GetAncSize(Standard_UL);
    if (LowLatency_UL >= 1 && LowLatency_UL <= 3)
      a >>= LowLatency_UL;
    // SD standards get one ancillary type per link and set, all others two.
    const bool Y_B = pChar_X->SampleRate_E != SDI_SAMPLE_RATE_SD;
    auto AddAnc = [&](uint32_t j, uint32_t s) {
      Add(CQuarlFDrvIF::GetAncBufferQueueDataType(0, j, s), a);
      if (Y_B)
        Add(CQuarlFDrvIF::GetAncBufferQueueDataType(1, j, s), a);
    };
    AddAnc(0, 0);
    const bool Secondary_B = SDI_SupportsSecondaryANCPlaylists() != 0;
    // Further links get ancillary buffers if the board has secondary playlists or the links are
    // coupled, but the extra sets below need the playlists. Four links with a link factor of 2 on
    // an HD standard give 4 * 2 * 2 = 16 data types.
    if (Secondary_B || Coupled_B)
      for (uint32_t j = 1; j < NbLinks_UL && j < 4; ++j)
        AddAnc(j, 0);
    if (Secondary_B && LinkFactor_UL > 1)
      for (uint32_t s = 1; s < LinkFactor_UL && s < 4; ++s)
        for (uint32_t j = 0; j < NbLinks_UL && j < 4; ++j)
          AddAnc(j, s);
  }
  // The mask is stored once all sizes have been added; a type added after this point would be
  // missing from the queue.
  pUser_UL[UP_MASK_LOW] = static_cast<uint32_t>(Content_ULL);
  pUser_UL[UP_MASK_HIGH] = static_cast<uint32_t>(Content_ULL >> 32);
  const uint32_t SubFrames_UL = LowLatency_UL != 0 ? HelperMaxNumberOfSubFrame(LowLatency_UL) : 1;
  // The padding records describe one sub-frame, so its line count is used: 1080 lines in 4
  // sub-frames give 270.
  const uint32_t Lines_UL = pChar_X->ActiveLines * f / (SubFrames_UL != 0 ? SubFrames_UL : 1);
  const uint32_t Width_UL = pChar_X->ActiveSamples * f;
  const bool Quadrant_B = Is4kQuadrantInterface(Interface_UL) || Is8kQuadrantInterface(Interface_UL);
  // The values are matched by position, so their order must follow the members of ONBOARD_CHANNEL.
  CQuarlFDrvIF::ONBOARD_CHANNEL Onboard_X{Mapping_UL,
                                          ADDRESS_BUFFERS,
                                          Rx_B ? 0u : 1u,
                                          Local_UB,
                                          NbLinks_UL,
                                          LinkFactor_UL,
                                          GetNbCoupledLink(StreamType_UL),
                                          Quadrant_B ? 1u : 0u,
                                          static_cast<uint32_t>(Format_E),
                                          LowLatency_UL,
                                          Dual_B ? 1u : 0u,
                                          ThreeGOverTwoHd_B ? 1u : 0u,
                                          PlanarSeparate_UL ? 1u : 0u,
                                          GetCoupledSpacing(StreamType_UL)};
  // Refused before anything is programmed: a layout that leaves no buffer
  // per channel slot has no addresses.
  if (CQuarlFDrvIF::Helper_GetOnBoardAddress(Onboard_X.Layout(TransportLinks_UL), Local_UB, 0, 0) ==
      CQuarlFDrvIF::ONBOARD_INVALID_ADDRESS) {
    ZEP_ERROR("No on-board buffer layout for interface %u on this board", Interface_UL);
    return ZEPERR_BADARG;
  }
  const uint32_t LineSize_UL = GetLineSize(Raw_i, Standard_UL, Packing_UL);
  const uint32_t LineCount_UL = GetLineNb(Raw_i, Standard_UL, Packing_UL, 1, 0);
  CQuarlFDrvIF::Helper_FillOnBoardAddresses(Onboard_X, TransportLinks_UL, pParam_X, LineSize_UL, LineCount_UL,
                                            FieldMerge_UL, pChar_X->Field1ActiveLines, Psf_UL);
  const bool HalfFrame_B = LowLatency_UL == 1;
  auto Padding = [&](BUFFERQUEUE_PARAM *pQueue_X, bool Receive_B) {
    uint32_t *p = pQueue_X->pUserParam_UL;
    uint32_t PaddingSize_UL = 0; // the stream's line padding is already in its sizes
    // UP_VIDEO is passed both as the whole size and as the first field's size. In half-frame mode
    // it receives field 1 and UP_VIDEO_2 field 2; otherwise it can receive the size of the full
    // set of lines.
    FillADVLPParam(&p[UP_VIDEO], &p[UP_VIDEO], &p[UP_VIDEO_2], Record(pQueue_X, UP_ADVLP_0), &PaddingSize_UL,
                   Record(pQueue_X, UP_ADVLP_1), Record(pQueue_X, UP_ADVLP_2), Receive_B, Quadrant_B,
                   FieldMerge_UL != 0, Packing_UL, Lines_UL, Width_UL, pChar_X->Field1ActiveLines,
                   pChar_X->Field2ActiveLines, LinePadding_UL, HalfFrame_B, Psf_UL != 0, &p[UP_PLANE_1],
                   &p[UP_PLANE_2]);
  };
  // Runs after the sizes are stored, since it overwrites only those that padding changes.
  Padding(pParam_X, Rx_B);
  if (pParam2_X != nullptr && IsRmt(StreamType_UL)) {
    const uint32_t Tx_UL = (StreamType_UL - RMT_FIRST) % 32;
    uint8_t LocalTx_UB = NO_LOCAL_CHANNEL;
    CQuarlFDrvIF *pTx_X = GetDrvIF(0, Tx_UL, &LocalTx_UB);
    if (pTx_X == nullptr)
      return ZEPERR_BADARG;
    // The transmit queue starts from the receive queue's sizes and mask, as both handle the same
    // data. Its own padding pass below then adjusts for the transmit direction.
    std::memcpy(pParam2_X->pBufferSize_UL, pParam_X->pBufferSize_UL, sizeof(pParam_X->pBufferSize_UL));
    uint32_t *p2 = pParam2_X->pUserParam_UL;
    p2[UP_MASK_LOW] = pUser_UL[UP_MASK_LOW];
    p2[UP_MASK_HIGH] = pUser_UL[UP_MASK_HIGH];
    p2[UP_FIRST_SUBFRAME] = pUser_UL[UP_FIRST_SUBFRAME];
    p2[UP_VIDEO] = pUser_UL[UP_VIDEO];
    if (LowLatency_UL != 0) {
      p2[UP_LAST_SUBFRAME] = pUser_UL[UP_LAST_SUBFRAME];
      p2[UP_VIDEO_2] = pUser_UL[UP_VIDEO_2];
    }
    if (uint32_t Error_UL = SetInterface(1, Tx_UL, Interface_UL, Packing_UL, Standard_UL))
      return Error_UL;
    // The pair shares one layout; direction and local channel are all that differ for the transmit
    // addresses.
    CQuarlFDrvIF::ONBOARD_CHANNEL Tx_X = Onboard_X;
    Tx_X.IsTx_B = 1;
    Tx_X.Channel_UB = LocalTx_UB;
    CQuarlFDrvIF::Helper_FillOnBoardAddresses(Tx_X, TransportLinks_UL, pParam2_X, LineSize_UL, LineCount_UL,
                                              FieldMerge_UL, pChar_X->Field1ActiveLines, Psf_UL);
    Padding(pParam2_X, false);
  }
  return FillBufQParam(Onboard_X, StreamType_UL, Preload_UL, pParam_X, pParam2_X, Interface_UL, RegisterSize_UL,
                       Thumbnail_UL, LinkFactorForRegisters_UL, pDrvIF_X);
}

// Completes the queue with its interrupt bits, preload word and channel, then programs the buffer
// base addresses under the register mutex. Channels here are the device's own numbers.
// VideoSize_UL is the 64-byte rounded size when line padding is in use, not the host buffer size.
uint32_t CQuarlFBoard::FillBufQParam(const CQuarlFDrvIF::ONBOARD_CHANNEL &Onboard_X, uint32_t StreamType_UL,
                                     uint32_t Preload_UL, BUFFERQUEUE_PARAM *pParam_X, BUFFERQUEUE_PARAM *pParam2_X,
                                     uint32_t Interface_UL, uint32_t VideoSize_UL, uint32_t ThumbnailSize_UL,
                                     uint32_t LinkFactorForRegisters_UL, CQuarlFDrvIF *pDrvIF_X) {
  const uint32_t c = Onboard_X.Channel_UB;
  const bool Rx_B = Onboard_X.IsTx_B == 0;
  uint32_t *pUser_UL = pParam_X->pUserParam_UL;
  auto Bit = [Rx_B](uint32_t Channel_UL) { return Rx_B ? RxInterruptBit(Channel_UL) : TxInterruptBit(Channel_UL); };
  uint32_t Interrupts_UL = Bit(c);
  if (Rx_B) {
    pUser_UL[UP_PRELOAD] = 0xFFFFFFFF;
    pParam_X->IntMask_ULL = 1ull << c;
  } else {
    // Transmit bits count down from 35 while receive bits count up from 0: transmitter 0 is bit
    // 35, transmitter 3 bit 32. The 64-bit constant is needed for bits above 31.
    pParam_X->IntMask_ULL = 1ull << (35 - c);
    pUser_UL[UP_PRELOAD] = Preload_UL ? 0 : 1;
  }
  if (Onboard_X.Quadrant_B) {
    uint32_t Step_UL = 2;
    if (Is6GOr12GInterface(Interface_UL)) {
      const uint32_t Word_UL = SDI_Get6Gor12GTransportMode(Interface_UL);
      const uint32_t A = Word_UL & 0xFF;
      // The second interrupt of a quadrant stream is two channels on, scaled by the channels each
      // transport link occupies. With multiplier 2, level 2 and 2 transport links the step is 2 *
      // (4 / 2) = 4, so receiver 1 listens on bits 1 and 5.
      Step_UL = 2 * (A != 0 ? (Word_UL >> 8 & 0xFF) * (Word_UL >> 16 & 0xFF) / A : 1);
    }
    Interrupts_UL |= Bit(c + Step_UL);
  }
  // Partners are looked up from the relative type because the interrupt bits use device channel
  // numbers. If there is no relative form, the board-wide type set here stays in use.
  uint32_t Relative_UL = StreamType_UL;
  GetDrvIFRelativeStreamType(StreamType_UL, &Relative_UL);
  const uint32_t Partners_UL = Is4KCoupledStream(StreamType_UL) ? 3 : IsCoupledStream(StreamType_UL) ? 1 : 0;
  for (uint32_t n = 0; n < Partners_UL; ++n) {
    const int Partner_i = GetCoupledIdx(Relative_UL, n);
    if (Partner_i >= 0)
      Interrupts_UL |= Bit(static_cast<uint32_t>(Partner_i));
  }
  pUser_UL[UP_INTERRUPTS] = Interrupts_UL;
  pUser_UL[UP_CHANNEL] = c;
  pUser_UL[UP_ONBOARD_BUFFERS] = NumberOnBoardBuffers();
  CQuarlFDrvIF::ONBOARD_CHANNEL Registers_X = Onboard_X;
  // Changed on a copy, so the caller's description keeps the buffer count its address tables were
  // built with.
  Registers_X.NbBuffers_UL = REGISTER_BUFFERS;
  // The registers are written with the mutex held; if it cannot be taken, nothing is programmed
  // and the call fails.
  if (LockMutex(BOARD_MUTEX_REGISTERS) != ZEPERR_NOERROR)
    return ZEPERR_OPERATIONFAILED;
  pDrvIF_X->Board_SetAllOnBoardBufferBaseAddr(Registers_X, LinkFactorForRegisters_UL, 0, VideoSize_UL, ThumbnailSize_UL);
  UnlockMutex(BOARD_MUTEX_REGISTERS);
  if (pParam2_X != nullptr && IsRmt(StreamType_UL)) {
    const uint32_t Tx_UL = (StreamType_UL - RMT_FIRST) % 32;
    uint8_t LocalTx_UB = NO_LOCAL_CHANNEL;
    CQuarlFDrvIF *pTx_X = GetDrvIF(0, Tx_UL, &LocalTx_UB);
    if (pTx_X == nullptr)
      return ZEPERR_BADARG;
    // The transmit queue goes to the device that serves the channel, which
    // numbers its own transmitters, as the receive queue's channel is.
    uint32_t *p2 = pParam2_X->pUserParam_UL;
    // Same bit rule as for a plain transmit stream, applied to the transmitter's local number.
    pParam2_X->IntMask_ULL = 1ull << (35 - LocalTx_UB);
    p2[UP_CHANNEL] = LocalTx_UB;
    p2[UP_INTERRUPTS] = TxInterruptBit(LocalTx_UB);
    p2[UP_PRELOAD] = Preload_UL ? 0 : 1;
    p2[UP_ONBOARD_BUFFERS] = NumberOnBoardBuffers();
    Registers_X.IsTx_B = 1;
    Registers_X.Channel_UB = LocalTx_UB;
    Registers_X.CoupledSpacing_UL = 1;
    if (LockMutex(BOARD_MUTEX_REGISTERS) != ZEPERR_NOERROR)
      return ZEPERR_OPERATIONFAILED;
    pTx_X->Board_SetAllOnBoardBufferBaseAddr(Registers_X, LinkFactorForRegisters_UL, 0, VideoSize_UL, ThumbnailSize_UL);
    UnlockMutex(BOARD_MUTEX_REGISTERS);
  }
  return ZEPERR_NOERROR;
}

// A transmit set carries the queue's buffer sizes; in low latency the video
// buffers of every used link hold one sub-frame, the last one its own size.
uint32_t CQuarlFBoard::UpdateTxBufferInfo(_BUFFER_INFO *pInfo_X, const BUFFERQUEUE_PARAM *pParam_X,
                                          uint32_t LowLatencyMode_UL, uint32_t Subframe_UL) {
  if (pInfo_X == nullptr || pParam_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // The copy length is that of the destination array, so the queue's array must be at least as
  // long.
  std::memcpy(pInfo_X->pBufferSize_UL, pParam_X->pBufferSize_UL, sizeof(pInfo_X->pBufferSize_UL));
  const uint32_t *pUser_UL = pParam_X->pUserParam_UL;
  // Driver word 8 has the same index as UP_VIDEO and carries the video byte count of this
  // transfer.
  uint32_t &VideoBytes_UL = pInfo_X->pDriverWord_UL[8];
  if (LowLatencyMode_UL == 0) {
    VideoBytes_UL = pUser_UL[UP_VIDEO];
    return ZEPERR_NOERROR;
  }
  // Sub-frames count from 0, so with 4 of them index 3 is the last and takes the sizes kept for
  // it.
  const bool Last_B = Subframe_UL + 1 == HelperMaxNumberOfSubFrame(LowLatencyMode_UL, 0);
  const uint32_t Size_UL = pUser_UL[Last_B ? UP_LAST_SUBFRAME : UP_FIRST_SUBFRAME];
  VideoBytes_UL = pUser_UL[Last_B ? UP_VIDEO_2 : UP_VIDEO];
  uint32_t *pSize_UL = pInfo_X->pBufferSize_UL;
  pSize_UL[0] = Size_UL;
  // A non-zero size marks a link in use, so unused links stay at zero.
  if (pSize_UL[3] != 0)
    pSize_UL[3] = Size_UL;
  // Links are coupled in ones, twos or fours, so data types 6 and 9 are in use together and
  // testing the first is enough.
  if (pSize_UL[6] != 0)
    pSize_UL[6] = pSize_UL[9] = Size_UL;
  return ZEPERR_NOERROR;
}
