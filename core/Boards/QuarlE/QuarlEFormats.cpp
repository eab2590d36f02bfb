/*
 * Holds the rules by which an HDMI input is classified and a capture format is accepted, as
 * functions that keep no state between calls. The reported channel status and AVI infoframe go
 * through GetColorimetry to an encoding number; FillCscMatrix looks that number up, with the
 * picture class and the buffer's colour space, in a constant table. The remaining functions size
 * frames, choose the on-board layout and translate reported codes. Unknown input gives 0 or an
 * unknown value.
 */
#include "core/Boards/QuarlE/QuarlEFormats.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Display/DviTiming.h"
#include "ZephrinHD.h"

using namespace CQuarlEDrvIF_NS;

namespace QuarlEFormats_NS {

namespace {

// One conversion matrix with its three keys: HD or SD, the incoming encoding and the buffer's
// colour space.
struct CSC_ROW {
  int Hd_i;
  uint32_t Encoding_UL, Space_UL;
  _CORE_CSC_MATRIX Matrix_X;
};
// The rows come from the .def file through the macro. Adding a row also makes its encoding known
// to FillCscMatrix for that picture class.
constexpr CSC_ROW GL_pCsc_X[] = {
#define QUARLE_CSC(Hd, Encoding, Space, ...) {Hd, Encoding, Space, {{__VA_ARGS__}}},
#include "core/Boards/QuarlE/QuarlECsc.def"
#undef QUARLE_CSC
};

bool IsCeFormat(const RX_GET_CHANNEL_STATUS &S_X) {
  return DVI_IsCEVideoFormat(CE_VIDEO_TIMINGS{S_X.FrameRate_UB, S_X.Interlaced_UL != 0, S_X.pWord_UL[2], S_X.pWord_UL[4]});
}

} // namespace

int FillCscMatrix(uint32_t Encoding_UL, int Hd_i, uint32_t ColorSpace_UL, _CORE_CSC_MATRIX *pMatrix_X) {
  const int Hd_B = Hd_i != 0;
  bool Known_B = false;
  for (const CSC_ROW &Row_X : GL_pCsc_X) {
    if (Row_X.Hd_i != Hd_B || Row_X.Encoding_UL != Encoding_UL)
      continue;
    // Set before the colour space is compared: an encoding with a row toward another space still
    // answers 1, and *pMatrix_X is then left as it was.
    Known_B = true;
    if (Row_X.Space_UL == ColorSpace_UL && pMatrix_X != nullptr)
      *pMatrix_X = Row_X.Matrix_X;
  }
  return Known_B ? 1 : 0;
}

int GetColorimetry(const RX_GET_CHANNEL_STATUS &Status_X, const RX_AVI_INFOFRAME &Avi_X, uint32_t *pEncoding_UL) {
  const uint8_t *b = Avi_X.pByte_UB;
  // Byte 5 carries two fields: 0x68 gives Ec_UL = 6 and Q_UL = 2, which for an RGB input with C_UL
  // = 3 ends in RgbRange(14, 13) and so in encoding 13.
  const uint32_t Version_UL = b[1], C_UL = b[4] >> 6, Ec_UL = (b[5] >> 4) & 7, Q_UL = (b[5] >> 2) & 3;
  const uint32_t Yq_UL = b[7] >> 6, Ace_UL = b[16] >> 4;
  const bool Ycc_B = Status_X.ColorFormat_UB != 0, Hd_B = Status_X.pWord_UL[2] > 1279;
  *pEncoding_UL = CORE_CE_RGB_FULL;
  auto Set = [pEncoding_UL](uint32_t Encoding_UL) {
    *pEncoding_UL = Encoding_UL;
    return 1;
  };
  // Q_UL decides between the two ranges; 0 leaves the choice to the timing, limited for a CE video
  // format and full otherwise. A 3 is unclassified, and the preset full-range RGB stays stored.
  auto RgbRange = [&](uint32_t Limited_UL, uint32_t Full_UL) {
    switch (Q_UL) {
    case 1: return Set(Limited_UL);
    case 2: return Set(Full_UL);
    case 0: return Set(IsCeFormat(Status_X) ? Limited_UL : Full_UL);
    default: return 0;
    }
  };
  if (C_UL != 3) {
    if (!Ycc_B)
      return RgbRange(1, 0);
    if (Yq_UL > 1)
      return 0;
    return Set(Hd_B ? (Yq_UL ? 7 : 3) : (Yq_UL ? 6 : 2));
  }
  if (Ycc_B) {
    static constexpr int32_t EXTENDED[8] = {4, 5, 8, 9, -1, 12, 15, -1};
    return EXTENDED[Ec_UL] < 0 ? 0 : Set(static_cast<uint32_t>(EXTENDED[Ec_UL]));
  }
  switch (Ec_UL) {
  case 4: return Set(10);
  case 6: return RgbRange(14, 13);
  case 7:
    // Up to version 3, and for Ace_UL values above 1, the preset full-range RGB counts as a valid
    // answer, hence 1 without a Set.
    if (Version_UL <= 3)
      return 1;
    return Ace_UL == 0 ? Set(16) : Ace_UL == 1 ? Set(17) : 1;
  default: return 0;
  }
}

int ParamsAreConsistent(const RX_CHANNEL_START_PARAM &P_X) {
  ZEP_OPERATION;
  // Depth 1 goes with each of the four samplings, depth 2 with 4:2:2 only, depth 4 with 4:4:4:4 or
  // 4:2:2. Samplings 4:2:2 and 4:2:0 also require a YUV buffer.
  const uint32_t S_UL = P_X.Sampling_UL, D_UL = P_X.ColorDepth_UL, Space_UL = P_X.ColorSpace_UL;
  const bool Yuv_B = Space_UL == CORE_CS_YUV;
  const bool Ok_B = P_X.Field3_UL == 0 &&
                    ((S_UL == CORE_SAMPLING_444 && D_UL == 1) || (S_UL == CORE_SAMPLING_4444 && D_UL == 1) ||
                     (S_UL == CORE_SAMPLING_422 && D_UL == 1 && Yuv_B) ||
                     (S_UL == CORE_SAMPLING_420 && D_UL == 1 && Yuv_B) ||
                     (S_UL == CORE_SAMPLING_422 && D_UL == 2 && Yuv_B) || (S_UL == CORE_SAMPLING_4444 && D_UL == 4) ||
                     (S_UL == CORE_SAMPLING_422 && D_UL == 4 && Yuv_B));
  if (!Ok_B)
    ZEP_ERROR("Unsupported combination (padding %d, color space %d, color sampling %08xh, color depth %08xh)",
              static_cast<int>(P_X.Field3_UL), static_cast<int>(Space_UL), S_UL, D_UL);
  return Ok_B ? 1 : 0;
}

uint32_t FrameBytes(uint32_t Packing_UL, uint32_t Width_UL, uint32_t Height_UL) {
  ZEP_HELPER;
  const uint32_t P_UL = Width_UL * Height_UL;
  switch (Packing_UL) {
  case ZEP_BUFPACK_VIDEO_YUV422_8: return 2 * P_UL;
  // Multiplied before dividing to keep the thirds: 1920 x 1080 gives 5529600 bytes.
  case ZEP_BUFPACK_VIDEO_YUV422_10: return 8 * P_UL / 3;
  case ZEP_BUFPACK_VIDEO_YUV4444_8: case ZEP_BUFPACK_VIDEO_YUVK4444_8: case ZEP_BUFPACK_VIDEO_RGB_32:
  case ZEP_BUFPACK_VIDEO_RGBA_32: case ZEP_BUFPACK_VIDEO_YUV422_16:
    return 4 * P_UL;
  case ZEP_BUFPACK_VIDEO_RGB_24: case ZEP_BUFPACK_VIDEO_YUV444_8: return 3 * P_UL;
  case ZEP_BUFPACK_VIDEO_PLANAR_YVU420_8: case ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8: return 3 * P_UL / 2;
  case ZEP_BUFPACK_VIDEO_RGB_64: return 8 * P_UL;
  default:
    ZEP_ERROR("Invalid packing (%08xh)", Packing_UL);
    return 0;
  }
}

uint32_t SelectBufferMapping(uint32_t Width_UL, uint32_t Height_UL) {
  // Both limits must be met: 4096 x 2160 selects mapping 1, 3840 x 1080 stays on mapping 0.
  return Width_UL > 3839 && Height_UL > 2159 ? QUARLE_ONBOARD_MAPPING_1 : QUARLE_ONBOARD_MAPPING_0;
}

uint32_t GetSampling(uint32_t Code_UL) {
  switch (Code_UL) {
  case 0: case 1: return CORE_SAMPLING_444;
  case 2: return CORE_SAMPLING_422;
  case 3: return CORE_SAMPLING_420;
  default: return CORE_SAMPLING_UNKNOWN;
  }
}

// Codes 0 to 3 become 1 to 4, and higher ones collapse to 5.
uint32_t GetBitsPerComponent(uint32_t Code_UL) { return Code_UL < 4 ? Code_UL + 1 : 5; }

double PixelClockMHz(uint32_t Hz_UL) { return static_cast<double>(Hz_UL) / 1000000.0; }

} // namespace QuarlEFormats_NS
