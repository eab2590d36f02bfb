/*
 * Translates buffer queue data types, links, chunk modes and video standards into indexes or
 * codes, by table lookup or plain arithmetic. Most tables are generated from
 * BufQueueSdiTables.def, each by defining its own macro before the include. Nothing here changes
 * state, and input that is not covered yields a fallback value instead of an error report.
 */
#include "driver/SkelDrv/DrvIFCommon/BufQueueSdiHelpers.h"

#include <iterator>

namespace {

constexpr uint32_t LINK_COUNT = 4;
// Per-link step of the on-board address parameters: the second video path
// has fewer buffers per link.
constexpr uint32_t USER_PARAM_LINK_STEP = 48;
constexpr uint32_t USER_PARAM_SND_PATH_LINK_STEP = 16;
constexpr uint32_t USER_PARAM_SND_PATH = 517;
// Link 0's first parameter for each channel data type; types 4 and 5 have none.
constexpr uint32_t pUserParamBase_UL[] = {133, 149, 165, USER_PARAM_SND_PATH, BUFQ_SDI_NO_INDEX,
                                          BUFQ_SDI_NO_INDEX, 341, 357};

constexpr uint32_t pSdiChunkModeIndex_UL[] = {
#define ZEP_SDI_CHUNK_MODE_INDEX(Type, Index) Index,
#include "driver/SkelDrv/DrvIFCommon/BufQueueSdiTables.def"
};
constexpr uint32_t pDvChunkModeIndex_UL[] = {
#define ZEP_DV_CHUNK_MODE_INDEX(Type, Index) Index,
#include "driver/SkelDrv/DrvIFCommon/BufQueueSdiTables.def"
};
constexpr uint32_t pSdiToGennum_UL[] = {
#define ZEP_SDI_TO_GENNUM(Std, Code) Code,
#include "driver/SkelDrv/DrvIFCommon/BufQueueSdiTables.def"
};
constexpr uint32_t GENNUM_FIRST_CODE = 3;
constexpr int32_t pGennumToSdi_i[] = {
#define ZEP_GENNUM_TO_SDI(Code, Std) Std,
#include "driver/SkelDrv/DrvIFCommon/BufQueueSdiTables.def"
};
constexpr uint32_t pContentByLink_UL[][LINK_COUNT] = {
#define ZEP_CONTENT_BY_LINK(Link0, Link1, Link2, Link3) {Link0, Link1, Link2, Link3},
#include "driver/SkelDrv/DrvIFCommon/BufQueueSdiTables.def"
};

// Link 0 and links from 4 up both give false, so callers answer such links with the link 0 value.
bool IsOtherLink(uint32_t Link_UL) { return Link_UL >= 1 && Link_UL < LINK_COUNT; }

uint32_t UserParamLinkStep(uint32_t Base_UL) {
  return Base_UL == USER_PARAM_SND_PATH ? USER_PARAM_SND_PATH_LINK_STEP : USER_PARAM_LINK_STEP;
}

} // namespace

// Type 1, link 2, buffer 5 gives 149 + 48 * 2 + 5 = 250. Buffer_UL is not checked: buffer 16 of
// type 0 would already reach 149, the base of type 1.
uint32_t GetBufQueueUsrParamIdx(XSDIBRD_CHN_DATA_TYPE Type_E, uint32_t Link_UL, uint32_t Buffer_UL) {
  if (Type_E >= std::size(pUserParamBase_UL) || pUserParamBase_UL[Type_E] == BUFQ_SDI_NO_INDEX)
    return BUFQ_SDI_NO_INDEX;
  uint32_t Base_UL = pUserParamBase_UL[Type_E];
  return GetBufQueueUsrParamIdxByOffset(Base_UL, Link_UL) + Buffer_UL;
}

// Index_UL must be exactly one of the bases; 134 finds no match. For 517 the step is 16, so link 2
// gives 549.
uint32_t GetBufQueueUsrParamIdxByOffset(uint32_t Index_UL, uint32_t Link_UL) {
  for (uint32_t Base_UL : pUserParamBase_UL) {
    if (Base_UL != BUFQ_SDI_NO_INDEX && Base_UL == Index_UL)
      return IsOtherLink(Link_UL) ? Index_UL + UserParamLinkStep(Base_UL) * Link_UL : Index_UL;
  }
  return BUFQ_SDI_NO_INDEX;
}

// Expects a link 0 type. Types 0 to 2, 13 and 14 move by 3 per link, type 24 by 1: 13 on link 2
// becomes 19, 24 on link 3 becomes 27.
XSDIBRD_BUFQ_DATA_TYPE GetBufQueueDataTypeByOffset(XSDIBRD_BUFQ_DATA_TYPE Type_E, uint32_t Link_UL) {
  uint32_t Type_UL = Type_E;
  uint32_t Shift_UL;
  if (Type_UL <= 2 || Type_UL == 13 || Type_UL == 14)
    Shift_UL = 3 * Link_UL;
  else if (Type_UL == 24)
    Shift_UL = Link_UL;
  else
    return XSDIBRD_BUFQ_DATA_TYPE_NONE;
  return static_cast<XSDIBRD_BUFQ_DATA_TYPE>(IsOtherLink(Link_UL) ? Type_UL + Shift_UL : Type_UL);
}

uint32_t GetBufQueueDataContentByOffset(uint32_t Content_UL, uint32_t Link_UL) {
  for (const auto &Row_X : pContentByLink_UL) {
    if (Row_X[0] == Content_UL)
      return IsOtherLink(Link_UL) ? Row_X[Link_UL] : Content_UL;
  }
  return BUFQ_SDI_NO_INDEX;
}

// Recovers the link from a shifted type: 10 gives 3, 19 gives (19 - 12) / 3 = 2, 25 gives 1.
// Unlisted types also give 0, like link 0.
uint32_t Sdi_GetBufQueueDataTypeChannelOffset(XSDIBRD_BUFQ_DATA_TYPE Type_E) {
  uint32_t Type_UL = Type_E;
  if (Type_UL >= 3 && Type_UL <= 11)
    return Type_UL / 3;
  if (Type_UL >= 15 && Type_UL <= 23)
    return (Type_UL - 12) / 3;
  if (Type_UL >= 25 && Type_UL <= 27)
    return Type_UL - 24;
  return 0;
}

uint32_t Sdi_GetChunkModeTypeIndex(int ChunkMode_i, XSDIBRD_BUFQ_DATA_TYPE Type_E) {
  if (ChunkMode_i == 0 || Type_E >= std::size(pSdiChunkModeIndex_UL))
    return 0;
  return pSdiChunkModeIndex_UL[Type_E];
}

uint32_t Dv_GetChunkModeTypeIndex(int ChunkMode_i, uint32_t Type_UL) {
  if (ChunkMode_i == 0 || Type_UL >= std::size(pDvChunkModeIndex_UL))
    return 0;
  return pDvChunkModeIndex_UL[Type_UL];
}

// The table starts at code 3, which reads entry 0.
int32_t Gennum2Sdi_VidStd(uint32_t Code_UL) {
  if (Code_UL < GENNUM_FIRST_CODE || Code_UL - GENNUM_FIRST_CODE >= std::size(pGennumToSdi_i))
    return -1;
  return pGennumToSdi_i[Code_UL - GENNUM_FIRST_CODE];
}

// Uses a table separate from the reverse lookup, so a new standard needs an entry in both.
uint32_t Sdi2Gennum_VidStd(SDI_VIDEOSTD Std_E) {
  if (Std_E < 0 || static_cast<uint32_t>(Std_E) >= std::size(pSdiToGennum_UL))
    return 0;
  return pSdiToGennum_UL[Std_E];
}
