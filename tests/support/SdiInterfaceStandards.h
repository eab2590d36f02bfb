#pragma once
// The standards each SDI interface carries and the interfaces whose second
// links carry a key: what the tests that play a picture through every
// interface a board announces (the variant sweep, the conformance suite)
// give each one.

#include "ZephrinHD.h"

#include <cstdint>
#include <vector>

// The standards each interface carries, the cheapest first: SD on one or
// two links, HD, 1080p on 3G level A or B (or over two HD links), 4K on
// four HD or 3G links, on two 3G level B dual-stream links, on one 6G or
// 12G link or compressed on one TICO link (3G carries 4K at 50 or 60 Hz,
// HD at 25 or 30 Hz), 8K on four 6G or 12G links.
inline const std::vector<uint32_t> &StandardsOfInterface(uint32_t Interface_UL) {
  static const std::vector<uint32_t> SD = {ZEP_VIDEOSTD_S259M_PAL, ZEP_VIDEOSTD_S259M_NTSC_487};
  static const std::vector<uint32_t> HD = {ZEP_VIDEOSTD_S296M_720p_50Hz, ZEP_VIDEOSTD_S274M_1080i_50Hz};
  static const std::vector<uint32_t> HIGH_RATE_1080 = {ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_VIDEOSTD_S274M_1080p_60Hz};
  static const std::vector<uint32_t> UHD_30 = {ZEP_VIDEOSTD_3840x2160p_25Hz, ZEP_VIDEOSTD_3840x2160p_30Hz};
  static const std::vector<uint32_t> UHD_60 = {ZEP_VIDEOSTD_3840x2160p_50Hz, ZEP_VIDEOSTD_3840x2160p_60Hz};
  static const std::vector<uint32_t> UHD8K_30 = {ZEP_VIDEOSTD_7680x4320p_25Hz, ZEP_VIDEOSTD_7680x4320p_30Hz};
  static const std::vector<uint32_t> UHD8K_60 = {ZEP_VIDEOSTD_7680x4320p_50Hz, ZEP_VIDEOSTD_7680x4320p_60Hz};
  static const std::vector<uint32_t> NONE;
  switch (Interface_UL) {
  case ZEP_INTERFACE_SD_259:
  case ZEP_INTERFACE_SD_DUAL: return SD;
  case ZEP_INTERFACE_HD_292_1:
  case ZEP_INTERFACE_3G_B_DS_425_1: return HD;
  case ZEP_INTERFACE_HD_DUAL:
  case ZEP_INTERFACE_3G_A_425_1:
  case ZEP_INTERFACE_3G_A_DUAL:
  case ZEP_INTERFACE_3G_B_DL_425_1:
  case ZEP_INTERFACE_3G_B_DL_425_1_DUAL: return HIGH_RATE_1080;
  case ZEP_INTERFACE_4XHD_QUADRANT:
  case ZEP_INTERFACE_4XHD_QUADRANT_DUAL:
  case ZEP_INTERFACE_2X3G_B_DS_425_3:
  case ZEP_INTERFACE_2X3G_B_DS_425_3_DUAL:
  case ZEP_INTERFACE_TICO_HD_292_1:
  case ZEP_INTERFACE_6G_2081_10:
  case ZEP_INTERFACE_6G_2081_10_DUAL: return UHD_30;
  case ZEP_INTERFACE_4X3G_A_QUADRANT:
  case ZEP_INTERFACE_4X3G_B_DL_QUADRANT:
  case ZEP_INTERFACE_4X3G_A_425_5:
  case ZEP_INTERFACE_4X3G_B_DL_425_5:
  case ZEP_INTERFACE_4X3G_A_QUADRANT_DUAL:
  case ZEP_INTERFACE_4X3G_A_425_5_DUAL:
  case ZEP_INTERFACE_4X3G_B_DL_QUADRANT_DUAL:
  case ZEP_INTERFACE_4X3G_B_DL_425_5_DUAL:
  case ZEP_INTERFACE_12G_2082_10:
  case ZEP_INTERFACE_12G_2082_10_DUAL:
  case ZEP_INTERFACE_TICO_3G_A_425_1: return UHD_60;
  case ZEP_INTERFACE_4X6G_2081_10_QUADRANT:
  case ZEP_INTERFACE_4X6G_2081_12: return UHD8K_30;
  case ZEP_INTERFACE_4X12G_2082_10_QUADRANT:
  case ZEP_INTERFACE_4X12G_2082_12: return UHD8K_60;
  default: return NONE;
  }
}

// The interfaces whose second links carry a key.
inline bool CarriesKey(uint32_t Interface_UL) {
  return Interface_UL == ZEP_INTERFACE_SD_DUAL || Interface_UL == ZEP_INTERFACE_3G_A_DUAL ||
         (Interface_UL >= ZEP_INTERFACE_3G_B_DL_425_1_DUAL && Interface_UL <= ZEP_INTERFACE_4X3G_B_DL_425_5_DUAL) ||
         Interface_UL == ZEP_INTERFACE_6G_2081_10_DUAL || Interface_UL == ZEP_INTERFACE_12G_2082_10_DUAL;
}

