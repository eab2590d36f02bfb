/*
 * Describes the core pixel formats through one constant table and derives sizes, line padding and
 * per-plane transfer parameters from it. The small query functions read a single row through Row,
 * which replaces an out-of-range format with a neutral one, so they need no range check of their
 * own. Pixel and byte counts are converted by groups, a row giving the bytes taken by a number of
 * pixels. Core_FillADVLPParam runs FillOnePlane once for each plane, and that function turns the
 * line size, mode flags and alignment into a parameter block and buffer sizes.
 */
#include "Repository/Video/CoreDataFormat.h"

#include "Repository/Dbg/DbgMask.h"

#include <cmath>
#include <iterator>

namespace {

// The member order must match the initializer in the row macro below, which is positional.
// Sampling, depth and space are kept as bytes and cast back to their enumerations by the query
// functions.
struct CoreDataFormatRow {
  const char *pName_c;
  uint8_t Bytes_UB;
  uint8_t Pixels_UB;
  uint8_t Sampling_UB;
  uint8_t Depth_UB;
  uint8_t Space_UB;
  bool Planar_B;
  bool Planar420_B;
  bool Msb_B;
  bool Inverted_B;
  bool Alpha_B;
};

// The format value is the index into this table. The macro drops its Fmt argument, so the rows
// must be listed in enumeration order; the assertion below checks only how many there are.
constexpr CoreDataFormatRow kFormats[] = {
#define CORE_DATA_FORMAT_ROW(Fmt, Name, Bytes, Pixels, Sampling, Depth, Space, P, P420, Msb, Inv, A) \
  {Name, Bytes, Pixels, Sampling, Depth, Space, P != 0, P420 != 0, Msb != 0, Inv != 0, A != 0},
#include "Repository/Video/CoreDataFormats.def"
#undef CORE_DATA_FORMAT_ROW
};
constexpr uint32_t kNbFormats = std::size(kFormats);
static_assert(kNbFormats == CORE_DF_INVALID, "one row per core data format");

// Every format past the table reads as this row.
constexpr CoreDataFormatRow kUnknownFormat = {"Unknown", 0, 1, CORE_SAMPLING_UNKNOWN,
                                              CORE_BPC_UNKNOWN, CORE_CS_UNKNOWN,
                                              false, false, false, false, false};

// CORE_DF_INVALID equals the number of rows, so it already selects the unknown row. The 1 pixel in
// that row keeps divisions by the pixel count valid.
const CoreDataFormatRow &Row(_CORE_DATA_FORMAT Format_E) {
  return Format_E < kNbFormats ? kFormats[Format_E] : kUnknownFormat;
}

// Works for any non-zero multiple, not just powers of two: 1030 rounded to 64 is 1088, and to 128
// it is 1152.
uint32_t RoundUp(uint32_t Value_UL, uint32_t Multiple_UL) {
  return (Value_UL + Multiple_UL - 1) / Multiple_UL * Multiple_UL;
}

} // namespace

void Core_GetDataFormatFactors(_CORE_DATA_FORMAT Format_E, uint8_t *pBytes_UB, uint8_t *pPixels_UB) {
  const CoreDataFormatRow &Row_X = Row(Format_E);
  if (pBytes_UB)
    *pBytes_UB = Row_X.Bytes_UB;
  if (pPixels_UB)
    *pPixels_UB = Row_X.Pixels_UB;
}

uint32_t Core_TranslatePixelsToSize(_CORE_DATA_FORMAT Format_E, uint32_t Pixels_UL) {
  const CoreDataFormatRow &Row_X = Row(Format_E);
  if (Row_X.Bytes_UB == 0)
    return 0;
  // Only whole groups have a size. With a row of 16 bytes for 6 pixels, 12 pixels take 32 bytes
  // and 10 pixels give 0xFFFFFFFF, which a caller has to tell apart from a real size.
  if (Pixels_UL % Row_X.Pixels_UB != 0)
    return 0xFFFFFFFFu;
  return static_cast<uint32_t>(uint64_t{Pixels_UL} / Row_X.Pixels_UB * Row_X.Bytes_UB);
}

uint32_t Core_TranslateSizeToPixel(_CORE_DATA_FORMAT Format_E, uint32_t Bytes_UL) {
  const CoreDataFormatRow &Row_X = Row(Format_E);
  if (Row_X.Bytes_UB == 0)
    return 0;
  // Rounds up so that the pixels cover all the bytes: at 16 bytes for 6 pixels, 33 bytes are
  // 12.375 pixels and give 13.
  float Pixels_f = static_cast<float>(Bytes_UL) * static_cast<float>(Row_X.Pixels_UB) /
                   static_cast<float>(Row_X.Bytes_UB);
  return static_cast<uint32_t>(std::ceil(Pixels_f));
}

int Core_DataFormatIsPlanar(_CORE_DATA_FORMAT Format_E) { return Row(Format_E).Planar_B; }
int Core_DataFormatIsPlanar420(_CORE_DATA_FORMAT Format_E) { return Row(Format_E).Planar420_B; }
int Core_DataFormatIsPlanarMsb(_CORE_DATA_FORMAT Format_E) { return Row(Format_E).Msb_B; }
int Core_DataFormatIsInvertedPlanar(_CORE_DATA_FORMAT Format_E) { return Row(Format_E).Inverted_B; }
int Core_DataFormatHasAlpha(_CORE_DATA_FORMAT Format_E) { return Row(Format_E).Alpha_B; }

int Core_DataFormatIs10Bit(_CORE_DATA_FORMAT Format_E) {
  return Core_DataFormatToColorDepth(Format_E) == CORE_BPC_10;
}

uint32_t Core_GetPlanarPlanUAndVHeightDivisor(_CORE_DATA_FORMAT Format_E) {
  // NV12 interleaves its chroma and reports full height here.
  return Format_E >= CORE_DF_PLANAR_YVU420_8 && Format_E <= CORE_DF_PLANAR_YUV420_10_LSB ? 2 : 1;
}

// The share of luma in the picture data. 4:2:0 has half a chroma sample for each luma sample, so 1
// / 1.5 is 2/3; other planar formats count as one to one. The 4:2:0 test comes first so that a
// format carrying both flags gets 2/3.
float Core_DataFormatGetPlanarRatio(_CORE_DATA_FORMAT Format_E) {
  if (Core_DataFormatIsPlanar420(Format_E))
    return 2.0f / 3.0f;
  if (Core_DataFormatIsPlanar(Format_E))
    return 0.5f;
  return 1.0f;
}

_CORE_SAMPLING Core_DataFormatToColorSampling(_CORE_DATA_FORMAT Format_E) {
  return static_cast<_CORE_SAMPLING>(Row(Format_E).Sampling_UB);
}

_CORE_BITS_PER_COMPONENT Core_DataFormatToColorDepth(_CORE_DATA_FORMAT Format_E) {
  return static_cast<_CORE_BITS_PER_COMPONENT>(Row(Format_E).Depth_UB);
}

_CORE_COLOR_SPACE Core_DataFormatToColorSpace(_CORE_DATA_FORMAT Format_E) {
  return static_cast<_CORE_COLOR_SPACE>(Row(Format_E).Space_UB);
}

const char *Core_GetDataFormatName(_CORE_DATA_FORMAT Format_E) { return Row(Format_E).pName_c; }

const char *Core_GetSamplingName(_CORE_SAMPLING Sampling_E) {
  switch (Sampling_E) {
  case CORE_SAMPLING_4444:
    return "4:4:4:0";
  case CORE_SAMPLING_444:
    return "4:4:4";
  case CORE_SAMPLING_422:
    return "4:2:2";
  case CORE_SAMPLING_420:
    return "4:2:0";
  default:
    return "unknown";
  }
}

uint32_t Core_ComputeGraphicalPaddingSize(_CORE_DATA_FORMAT Format_E, uint32_t Width_UL,
                                          uint32_t Height_UL, uint32_t Alignment_UL,
                                          int Align64_B) {
  if (Height_UL == 0)
    return 0;
  // Taking the size of the whole picture and dividing by the height gives a line size even where
  // the width alone is not a whole number of pixel groups; WholeGroups_B records that case.
  const uint32_t Line_UL = Core_TranslatePixelsToSize(Format_E, Width_UL * Height_UL) / Height_UL;
  const uint32_t Width_Bytes_UL = Core_TranslatePixelsToSize(Format_E, Width_UL);
  const bool WholeGroups_B = Width_Bytes_UL != 0xFFFFFFFFu;
  if (Alignment_UL == 0) {
    // At 4 bytes a pixel, 104 pixels make 416 bytes, 32 past a multiple of 64, and the result is 8
    // pixels.
    if (Align64_B && Line_UL % 64 == 32)
      return Core_TranslateSizeToPixel(Format_E, 32);
    return 0;
  }
  if (Align64_B) {
    // At 4 bytes a pixel and an alignment of 128, 100 pixels make 400 bytes. The addition is (128
    // - 16) % 64 = 48, so the line grows to 448 bytes or 112 pixels, and 12 is returned.
    if (Line_UL % 64 != 0 || !WholeGroups_B)
      return Core_TranslateSizeToPixel(Format_E, Line_UL + ((Alignment_UL - Line_UL % Alignment_UL) % 64)) -
             Width_UL;
    return 0;
  }
  // The trigger is 16 bytes, but the padding goes up to Alignment_UL: 404 bytes aligned to 64
  // become 448, which at 4 bytes a pixel is 11 more pixels than 101. A 400-byte line in whole
  // groups gets none.
  if (Line_UL % 16 != 0 || !WholeGroups_B)
    return Core_TranslateSizeToPixel(Format_E, Line_UL + Alignment_UL - Line_UL % Alignment_UL) - Width_UL;
  return 0;
}

namespace {

void Store(uint32_t *pOut_UL, uint32_t Value_UL) {
  if (pOut_UL)
    *pOut_UL = Value_UL;
}

// Builds the block in a zeroed local and copies it out at the end, so fields that a branch leaves
// alone reach the caller as 0. The output pointers may be null. Plane_UL selects the outputs, and
// PerPlane_B makes the line size that of the plane rather than of the whole picture.
void FillOnePlane(const _Core_FillAdvlpParamsIn &In_X, const _Core_FillAdvlpParamsOut &Out_X,
                  uint32_t Plane_UL, bool PerPlane_B) {
  ZEP_HELPER;
  const auto Format_E = static_cast<_CORE_DATA_FORMAT>(In_X.DataFormat_UL);
  ADVLP_PARAM Param_X{};
  Param_X.Word1_UL = In_X.Word1_UL ? In_X.Word1_UL : 8;
  Param_X.Word3_UL = In_X.Word3_UL ? In_X.Word3_UL : 2;
  uint32_t *pPlaneSize_UL = Plane_UL == 0   ? Out_X.pPlane0Size_UL
                            : Plane_UL == 1 ? Out_X.pPlane1Size_UL
                                            : Out_X.pPlane2Size_UL;

  uint32_t V_UL = In_X.LineSize_UL;
  // LineSize_UL counts only when there are no lines; otherwise the line size is computed from the
  // format.
  if (In_X.Lines_UL != 0) {
    V_UL = Core_TranslatePixelsToSize(Format_E, In_X.Lines_UL * In_X.PixelsPerLine_UL) / In_X.Lines_UL;
    if (PerPlane_B) {
      const uint32_t Luma_UL =
          static_cast<uint32_t>(static_cast<float>(V_UL) * Core_DataFormatGetPlanarRatio(Format_E));
      // The remainder after luma covers both chroma planes, hence the division by 2. A 4:2:0
      // chroma plane has half the lines, which K_UL makes up for: 2880 bytes a line split into
      // 1920 for luma and 960 * 2 / 2 = 960 for each chroma plane.
      const uint32_t K_UL = Core_DataFormatIsPlanar420(Format_E) && Format_E != CORE_DF_PLANAR_NV12 ? 2 : 1;
      V_UL = Plane_UL == 0 ? Luma_UL : (V_UL - Luma_UL) * K_UL / 2;
    }
  }

  const uint32_t G_UL = In_X.Alignment_UL;
  // With ModeB_B or ModeC_B set no padding is configured and no size is stored. V_UL / 64 drops a
  // partial access here, while the last branch rounds the line up first.
  if (In_X.ModeB_B) {
    Param_X.DDRAccessNb_UL = V_UL / 64;
    if (In_X.ModeC_B) {
      Param_X.LocalAddrNb_UL = 4;
      Param_X.ChangeSetLimit_UL = 2 * In_X.Lines_UL;
    } else {
      Param_X.LocalAddrNb_UL = 2;
    }
  } else if (In_X.ModeC_B) {
    Param_X.LocalAddrNb_UL = 2;
    Param_X.DDRAccessNb_UL = V_UL / 64;
    Param_X.ChangeSetLimit_UL = 2 * In_X.Lines_UL;
  } else {
    uint32_t D_UL = RoundUp(V_UL, 64);
    const uint32_t F_UL = RoundUp(V_UL, 128);
    const uint32_t E_UL = In_X.Lines_UL * D_UL;
    if (In_X.PlanarPlanes_B) {
      Param_X.DDRAccessNb_UL = D_UL / 64;
      Param_X.LocalAddrNb_UL = 2;
      // ModeA_B swaps the two padding directions: where it enables the negative pad the other case
      // enables the positive one, and the reverse.
      if (In_X.ModeA_B) {
        if (V_UL % 64 != 0) {
          Store(pPlaneSize_UL, E_UL);
          if (G_UL == 0) {
            Param_X.NegPaddingEn_UL = 1;
            // The number of full 16-byte units in the last partial 64 bytes: a line of 1000 bytes
            // ends with 40, which gives 2.
            Param_X.PaddingLimit_UL = (V_UL / 16) % 4;
          }
        }
        if (G_UL == 128 && D_UL % 128 != 0) {
          Param_X.PosPaddingEn_UL = 1;
          Store(pPlaneSize_UL, E_UL);
        }
      } else if (V_UL % 64 != 0) {
        Store(pPlaneSize_UL, E_UL);
        if (G_UL == 0) {
          Param_X.PaddingLimit_UL = (V_UL / 16) % 4;
          Param_X.PosPaddingEn_UL = 1;
        } else if (G_UL == 128 && D_UL % 128 != 0) {
          Param_X.PaddingLimit_UL = 0;
          Param_X.NegPaddingEn_UL = 1;
          // The accesses now cover the line rounded to 128: 1030 bytes need 18 instead of 17.
          Param_X.DDRAccessNb_UL = F_UL / 64;
        }
      }
    } else if (G_UL != 0 && (V_UL % G_UL != 0 || In_X.ForcePadding_B)) {
      if (In_X.ModeA_B) {
        if (G_UL == 128 && D_UL % 128 != 0) {
          Param_X.PosPaddingEn_UL = 1;
          Param_X.DDRAccessNb_UL = D_UL / 64;
        }
        if (In_X.TwoSizes_B) {
          Store(Out_X.pExtraSizeA_UL, D_UL * In_X.MultiplierA_UL);
          Store(Out_X.pExtraSizeB_UL, D_UL * In_X.MultiplierB_UL);
        } else {
          Store(pPlaneSize_UL, E_UL);
        }
      } else {
        // The gap to the next boundary, a full G_UL when an aligned line is forced through here.
        // For 1000 bytes and 128 it is 24, which is cut to 16 below because the pad is counted in
        // units of 16 bytes.
        uint32_t R_UL = G_UL - V_UL % G_UL;
        bool PaddedToAlignment_B = false;
        if (R_UL % 16 != 0 || In_X.ForcePadding_B) {
          if (R_UL < 16) {
            // Too little room for a negative pad: grow the line instead.
            PaddedToAlignment_B = true;
            if (G_UL == 128)
              D_UL = F_UL;
            if (In_X.TwoSizes_B) {
              Store(Out_X.pExtraSizeA_UL, D_UL * In_X.MultiplierA_UL);
              Store(Out_X.pExtraSizeB_UL, D_UL * In_X.MultiplierB_UL);
            } else {
              Store(pPlaneSize_UL, In_X.Lines_UL * D_UL);
            }
          } else {
            R_UL -= R_UL % 16;
          }
        }
        if (!PaddedToAlignment_B) {
          // A gap of 64 is covered by one more access: 960 bytes at 128 take 15 + 1. Otherwise the
          // limit marks where the pad begins in its 64 bytes: a gap of 16 gives 3, and a gap of
          // 112 gives 1 with NegPaddingSize_UL set.
          Param_X.DDRAccessNb_UL = D_UL / 64 + (R_UL == 64 ? 1 : 0);
          Param_X.NegPaddingEn_UL = 1;
          if (R_UL == 64) {
            Param_X.PaddingLimit_UL = 0;
          } else {
            Param_X.PaddingLimit_UL = (64 - R_UL % 64) / 16;
            if (R_UL > 64)
              Param_X.NegPaddingSize_UL = 1;
          }
        }
      }
    }
  }

  DBG_INFO("ADVLP_PARAM");
  DBG_INFO(
           "%s = %d, %s = %d, %s = %d, %s = %d, %s = %d, %s = %d, %s = %d",
           "ADVLPParam_X.DDRAccessNb_UL", static_cast<int>(Param_X.DDRAccessNb_UL),
           "ADVLPParam_X.PaddingLimit_UL", static_cast<int>(Param_X.PaddingLimit_UL),
           "ADVLPParam_X.PosPaddingEn_UL", static_cast<int>(Param_X.PosPaddingEn_UL),
           "ADVLPParam_X.NegPaddingEn_UL", static_cast<int>(Param_X.NegPaddingEn_UL),
           "ADVLPParam_X.NegPaddingSize_UL", static_cast<int>(Param_X.NegPaddingSize_UL),
           "ADVLPParam_X.LocalAddrNb_UL", static_cast<int>(Param_X.LocalAddrNb_UL),
           "ADVLPParam_X.ChangeSetLimit_UL", static_cast<int>(Param_X.ChangeSetLimit_UL));

  ADVLP_PARAM *pParam_X = Plane_UL == 0   ? Out_X.pPlane0Param_X
                          : Plane_UL == 1 ? Out_X.pPlane1Param_X
                                          : Out_X.pPlane2Param_X;
  if (pParam_X)
    *pParam_X = Param_X;
}

} // namespace

void Core_FillADVLPParam(_Core_FillAdvlpParamsIn In_X, _Core_FillAdvlpParamsOut Out_X) {
  ZEP_OPERATION;
  const auto Format_E = static_cast<_CORE_DATA_FORMAT>(In_X.DataFormat_UL);
  // Separate planes need the caller's flag, a planar format and a value below CORE_DF_CORE_ONLY.
  // Otherwise a single pass treats the picture as one plane and fills only the plane 0 block.
  const bool PerPlane_B = In_X.PlanarPlanes_B && Core_DataFormatIsPlanar(Format_E) && Format_E < CORE_DF_CORE_ONLY;
  const uint32_t NbPlanes_UL = PerPlane_B ? 3 : 1;
  for (uint32_t Plane_UL = 0; Plane_UL < NbPlanes_UL; Plane_UL++)
    FillOnePlane(In_X, Out_X, Plane_UL, PerPlane_B);
}
