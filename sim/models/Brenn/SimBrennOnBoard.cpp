#include "sim/models/Brenn/SimBrennOnBoard.h"

#include <algorithm>
#include <cstring>

using namespace SkelDrvProtocol_NS;
using namespace SimState_NS;

namespace SimBrennOnBoard_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t USER_ONBOARD_BUFFERS = 5; // the queue's count of on-board buffers
constexpr uint32_t MAX_BUFFERS = 16;
constexpr uint32_t NONE = 0xFFFFFFFF;

enum FAMILY { FAMILY_NONE, FAMILY_DV, FAMILY_SDI };

FAMILY FamilyOf(const char *pDriverName_c) {
  if (std::strcmp(pDriverName_c, "zento-brennb") == 0)
    return FAMILY_SDI;
  if (std::strncmp(pDriverName_c, "zento-brenna", 12) == 0)
    return FAMILY_DV;
  return FAMILY_NONE;
}

// Where the driver finds buffer b of a queue data type: user word
// Base + Step × link + b; and the channel data type and link the FPGA
// serves it with.
struct TYPE_PLACE {
  uint32_t ChnType_UL;
  uint32_t Link_UL;
  uint32_t Base_UL;
  uint32_t Step_UL;
};

// DV queues: video, audio, thumbnail, then the Y, U and V planes.
bool DvPlace(uint32_t Type_UL, TYPE_PLACE *pPlace_X) {
  static constexpr TYPE_PLACE DV[] = {{0, 0, 151, 0}, {1, 0, 167, 0}, {4, 0, 183, 0},
                                      {0, 0, 199, 0}, {2, 0, 215, 0}, {3, 0, 231, 0}};
  if (Type_UL >= std::size(DV))
    return false;
  *pPlace_X = DV[Type_UL];
  return true;
}

// SDI queues: video, Y ANC and C ANC of links 0 to 3 (types 0 to 11), the B
// copies of the ANC (types 13 + 3l and 14 + 3l), the thumbnails of the
// second video path (24 + l).
bool SdiPlace(uint32_t Type_UL, TYPE_PLACE *pPlace_X) {
  constexpr uint32_t LINK_STEP = 48, SECOND_PATH_STEP = 16;
  if (Type_UL < 12) {
    static constexpr uint32_t CHN[3] = {0, 1, 2}, BASE[3] = {133, 149, 165};
    *pPlace_X = {CHN[Type_UL % 3], Type_UL / 3, BASE[Type_UL % 3], LINK_STEP};
    return true;
  }
  if (Type_UL < 24 && (Type_UL - 12) % 3 != 0) {
    const bool Y_B = (Type_UL - 12) % 3 == 1;
    *pPlace_X = {Y_B ? 6u : 7u, (Type_UL - 12) / 3, Y_B ? 341u : 357u, LINK_STEP};
    return true;
  }
  if (Type_UL >= 24 && Type_UL < 28) {
    *pPlace_X = {3, Type_UL - 24, 517, SECOND_PATH_STEP};
    return true;
  }
  return false;
}

// The FPGA writes an ANC playlist within the region the memory plan gives
// each ANC type (its four ANC types 0x180000 apart), whatever the size of
// the host buffer the playlist is moved to.
constexpr uint64_t SDI_ANC_REGION_BYTES = 0x180000;
bool IsSdiAncChnType(uint32_t ChnType_UL) {
  return ChnType_UL == 1 || ChnType_UL == 2 || ChnType_UL == 6 || ChnType_UL == 7;
}

struct REGION {
  uint64_t First_ULL;
  uint64_t End_ULL;
  uint32_t Type_UL;
};
// Both families place at most 28 queue data types.
constexpr uint32_t MAX_REGIONS = 28 * MAX_BUFFERS;

uint32_t TypeBit(uint32_t Type_UL) { return 1u << std::min<uint32_t>(Type_UL, 31); }

// The regions of a queue's buffers where the DMA and the FPGA meet; the
// types where they do not meet in *pUnplaced_UL.
uint32_t Regions(const SimDevice &Device_X, FAMILY Family_E, const SimQueue &Queue_X, REGION *pRegion_X,
                 uint32_t *pUnplaced_UL) {
  const bool Rx_B = Queue_X.Direction_UL == BUFQ_DIRECTION_RX;
  const uint32_t Buffers_UL = std::clamp<uint32_t>(Queue_X.pUserParam_UL[USER_ONBOARD_BUFFERS], 1, MAX_BUFFERS);
  uint32_t Count_UL = 0;
  for (uint32_t t = 0; t < BUFQ_DATA_TYPE_COUNT; ++t) {
    const uint32_t Size_UL = Queue_X.pBufferSize_UL[t];
    if (Size_UL == 0)
      continue;
    TYPE_PLACE Place_X{};
    const bool Known_B = Family_E == FAMILY_DV ? DvPlace(t, &Place_X) : SdiPlace(t, &Place_X);
    const uint64_t Bytes_ULL = Family_E == FAMILY_SDI && IsSdiAncChnType(Place_X.ChnType_UL)
                                   ? std::min<uint64_t>(Size_UL, SDI_ANC_REGION_BYTES)
                                   : Size_UL;
    for (uint32_t b = 0; b < Buffers_UL; ++b) {
      const uint32_t Index_UL = Known_B ? Place_X.Base_UL + Place_X.Step_UL * Place_X.Link_UL + b : NONE;
      const uint32_t Channel_UL = Queue_X.Channel_UL + Place_X.Link_UL;
      const uint32_t Slot_UL = Family_E == FAMILY_DV ? DvSlot(Rx_B, Channel_UL, Place_X.ChnType_UL, b)
                                                     : SdiSlot(Rx_B, Channel_UL, Place_X.ChnType_UL, b);
      uint32_t Address_UL = 0;
      if (!Known_B || Count_UL == MAX_REGIONS || Index_UL >= BUFQ_USER_PARAM_COUNT - 1 ||
          !RomSlot(Device_X, Slot_UL, &Address_UL) || Address_UL != Queue_X.pUserParam_UL[Index_UL] ||
          Address_UL + Bytes_ULL > MEMORY_BYTES) {
        *pUnplaced_UL |= TypeBit(t);
        break;
      }
      pRegion_X[Count_UL++] = {Address_UL, Address_UL + Bytes_ULL, t};
    }
  }
  return Count_UL;
}

bool Overlap(const REGION &A_X, const REGION &B_X) {
  return A_X.First_ULL < B_X.End_ULL && B_X.First_ULL < A_X.End_ULL;
}

} // namespace

bool RomWrite(SimDevice &Device_X, const IOCTL_REGISTER_ACCESS_PARAM *pParam_X, int *pResult_i) {
  if (pParam_X->Bar_UL != BAR1 || pParam_X->Operation_UL != REGISTER_ACCESS_SET ||
      pParam_X->Offset_UL != PARAM_ROM_D)
    return false;
  uint32_t *r = Device_X.pRegister_UL[BAR1];
  r[PARAM_ROM_D / 4] = pParam_X->Value_UL;
  const uint32_t Slot_UL = r[PARAM_ROM_A / 4];
  if (Slot_UL < ROM_SLOTS) {
    r[ROM_IMAGE / 4 + Slot_UL] = pParam_X->Value_UL;
    r[ROM_WRITTEN / 4 + Slot_UL / 32] |= 1u << (Slot_UL % 32);
  }
  *pResult_i = DRV_STS_SUCCESS;
  return true;
}

bool RomSlot(const SimDevice &Device_X, uint32_t Slot_UL, uint32_t *pAddress_UL) {
  const uint32_t *r = Device_X.pRegister_UL[BAR1];
  if (Slot_UL >= ROM_SLOTS || !(r[ROM_WRITTEN / 4 + Slot_UL / 32] & (1u << (Slot_UL % 32))))
    return false;
  *pAddress_UL = r[ROM_IMAGE / 4 + Slot_UL];
  return true;
}

// Video and the planes in the first bank, audio and thumbnail in the
// second; transmit banks follow the receive ones; U and the thumbnail in
// the second row of sixteen buffers, V in the third.
uint32_t DvSlot(bool Rx_B, uint32_t Channel_UL, uint32_t ChnType_UL, uint32_t Buffer_UL) {
  const bool Second_B = ChnType_UL == 1 || ChnType_UL == 4;
  const uint32_t Bank_UL = (Second_B ? 2 : 1) + (Rx_B ? 0 : 2);
  const uint32_t Row_UL = ChnType_UL == 2 || ChnType_UL == 4 ? 1 : ChnType_UL == 3 ? 2 : 0;
  return (Channel_UL & 3) << 11 | Bank_UL << 8 | (((Row_UL << 4) + Buffer_UL) & 0xFF);
}

// Video and the planes in the first bank, every ANC buffer and the second
// path in the second; transmit banks follow; a row of sixteen buffers per
// channel data type.
uint32_t SdiSlot(bool Rx_B, uint32_t Channel_UL, uint32_t ChnType_UL, uint32_t Buffer_UL) {
  static constexpr uint32_t BANK[8] = {1, 2, 2, 2, 1, 1, 2, 2};
  static constexpr uint32_t ROW[8] = {0, 3, 2, 1, 1, 2, 5, 4};
  if (ChnType_UL >= 8)
    return NONE;
  return (Channel_UL << 11 & 0x1800) | (BANK[ChnType_UL] + (Rx_B ? 0 : 2)) << 8 |
         ((ROW[ChnType_UL] << 4 | Buffer_UL) & 0xFF);
}

uint32_t UnplacedTypes(const SimShared *pShared_X, const SimQueue &Queue_X) {
  const SimDevice &Device_X = pShared_X->pDevice_X[Queue_X.Device_UL];
  const FAMILY Family_E = FamilyOf(Device_X.pDriverName_c);
  if (Family_E == FAMILY_NONE)
    return 0;
  REGION pMine_X[MAX_REGIONS];
  REGION pOther_X[MAX_REGIONS];
  uint32_t Unplaced_UL = 0;
  const uint32_t Mine_UL = Regions(Device_X, Family_E, Queue_X, pMine_X, &Unplaced_UL);
  for (uint32_t i = 0; i < Mine_UL; ++i)
    for (uint32_t j = i + 1; j < Mine_UL; ++j)
      if (Overlap(pMine_X[i], pMine_X[j]))
        Unplaced_UL |= TypeBit(pMine_X[i].Type_UL) | TypeBit(pMine_X[j].Type_UL);
  // The other open queues of the channel's direction keep their memory.
  for (const SimQueue &Other_X : pShared_X->Stream_X.pQueue_X) {
    if (!Other_X.Used_UL || &Other_X == &Queue_X || Other_X.Device_UL != Queue_X.Device_UL ||
        Other_X.Direction_UL != Queue_X.Direction_UL)
      continue;
    uint32_t Ignored_UL = 0;
    const uint32_t Count_UL = Regions(Device_X, Family_E, Other_X, pOther_X, &Ignored_UL);
    for (uint32_t i = 0; i < Mine_UL; ++i)
      for (uint32_t j = 0; j < Count_UL; ++j)
        if (Overlap(pMine_X[i], pOther_X[j]))
          Unplaced_UL |= TypeBit(pMine_X[i].Type_UL);
  }
  return Unplaced_UL;
}

} // namespace SimBrennOnBoard_NS
