// Where each buffer of a QuarlC channel lies in on-board memory: the address
// rule shared with the FPGA and the kernel driver, the user parameters of
// the buffer-queue description that carry the addresses, and the base-
// address registers reached through the selector/address couple.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlC/QuarlCDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <queue>
#include <utility>

using namespace SkelDrvProtocol_NS;

namespace CQuarlCDrvIF_NS {

namespace {

// Each buffer owns 12 words, so 16 buffers fill indexes 39 to 230 and end just below the first
// video address index, 231.
constexpr uint32_t EXTRA_BASE = 39;    // + 12 b + w

// The offset is where a type starts inside its buffer; the sub size is the span that a low-latency
// fraction is multiplied by. For video that span equals the thumbnail offset of the same layout,
// 0x900000 or 0x2400000, so its parts stay below the thumbnails.
struct TYPE_OFFSETS {
  uint32_t NotMerged_UL, Merged_UL, SubNotMerged_UL, SubMerged_UL;
};
// Offsets and low-latency sub-frame sizes of types 0 to 7; types 4 and 5
// (chroma planes) are placed by the caller and have none.
constexpr TYPE_OFFSETS TYPE_OFFSET[8] = {
    {0, 0, 0x900000, 0x2400000},
    {0xA00000, 0x2800000, 0x1800000, 0x1800000},
    {0xD00000, 0x2B00000, 0x180000, 0x180000},
    {0x900000, 0x2400000, 0x1000000, 0x400000},
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0xB80000, 0x2980000, 0x180000, 0x180000},
    {0xE80000, 0x2C80000, 0x1800000, 0x1800000},
};

bool IsAnc(uint32_t Type_UL) { return Type_UL == 1 || Type_UL == 2 || Type_UL == 6 || Type_UL == 7; }
// Exact multiples stay as they are: 4096 gives 4096, 4097 gives 8192.
constexpr uint32_t Round4096(uint32_t v) { return (v + 4095) & ~4095u; }

} // namespace

// Adds a base, chosen by mapping, channel and buffer, to the fixed offset of the data type.
// Mappings 0 to 3 return from the switch, so the low-latency part offset at the end applies to the
// remaining mappings only. The function touches no register and is the single source of addresses
// for both the user parameters and the base-address registers, which must agree.
uint32_t CQuarlCDrvIF::Helper_GetOnBoardAddress(uint32_t Mapping_UL, uint32_t Dir_UL, uint32_t l, uint32_t Type_UL,
                                                uint32_t b, const ONBOARD_GEOMETRY &G, uint32_t Crossed_UL) {
  ZEP_OPERATION;
  const bool TxCrossed_B = Crossed_UL != 0 && Dir_UL == CHANNEL_TX;
  const bool Merged_B = G.Merged_i != 0;
  // A 3G signal over two HD links counts as the next low-latency mode up, so even mode 0 then
  // takes the sub-frame step at the end.
  const uint32_t L = G.ThreeGOverTwoHd_i ? G.LowLatencyMode_UL + 1 : G.LowLatencyMode_UL;
  const _CORE_LLM Llm_E = static_cast<_CORE_LLM>(L);
  const uint32_t n = LowLatencyNumberOfBuffersOnBoard(Llm_E);
  // True when each coupled link spans two physical links. With four links and two coupled, 4 / 2 =
  // 2; in quadrant mode the link count is halved first, so four links and one coupled also give 2.
  const uint32_t Links_UL = G.Quadrant_i ? G.NbLinks_UL / 2 : G.NbLinks_UL;
  const bool Pair_B = G.NbCoupledLinks_UL != 0 && Links_UL / G.NbCoupledLinks_UL == 2;
  const bool Known_B = Type_UL < 8 && Type_UL != 4 && Type_UL != 5;
  // An unplaced type is only logged: the caller still gets an address, the base without a type
  // offset.
  if (!Known_B)
    ZEP_ERROR("Invalid data type (%08xh)", Type_UL);
  const uint32_t Offset_UL = Known_B ? (Merged_B ? TYPE_OFFSET[Type_UL].Merged_UL : TYPE_OFFSET[Type_UL].NotMerged_UL) : 0;
  uint32_t Base_UL = 0;
  switch (Mapping_UL) {
  case 0:
  case 2:
    if (!Merged_B) {
      // TX channels are mirrored so that they fill memory from the opposite end to RX. Slots of 32
      // MB interleave channels 0 to 3 with 4 to 7, and each holds two 16 MB buffers. TX channel 2
      // becomes u = 5, s = 3, hence 0x6000000 for buffer 0 and 0x7000000 for buffer 1; buffer 2
      // reuses the place of buffer 0.
      const uint32_t u = TxCrossed_B ? 7 - (l & 7) : l;
      const uint32_t s = (u & 3) * 2 + (u >> 2);
      Base_UL = s << 25 | (b & 1) << 24;
    } else {
      // The parts occupy separate bits, so they can be ORed. ANC types add 0x600000 per channel,
      // and the largest sum, 0x2C80000 + 3 * 0x600000 = 0x3E80000, still fits in the 64 MB of one
      // buffer.
      Base_UL = (Pair_B && l > 1 ? 0x10000000 : 0) | (TxCrossed_B ? 0x8000000 : 0) | (b & 1) << 26;
      if (Known_B && Type_UL != 0 && Type_UL != 3)
        Base_UL += (l & 3) * 0x600000;
    }
    return Known_B ? Base_UL + Offset_UL : Base_UL;
  case 1:
  case 3: {
    // The delay layouts rotate over six buffers that are not evenly spaced, hence the tables.
    // Unmerged channels are 64 MB apart: channel 1, buffer 2 gives 0x10000000 + 0x4000000 =
    // 0x14000000. TX crossing has no effect here.
    static const uint32_t pNotMerged_UL[6] = {0, 0x1000000, 0x10000000, 0x11000000, 0x12000000, 0x13000000};
    static const uint32_t pMerged_UL[6] = {0, 0x4000000, 0x10000000, 0x14000000, 0x18000000, 0x1C000000};
    const uint32_t k = b % 6;
    Base_UL = Merged_B ? pMerged_UL[k] : pNotMerged_UL[k] + l * 0x4000000;
    if (Merged_B && Known_B && IsAnc(Type_UL))
      Base_UL += (l & 3) * 0x600000;
    return Known_B ? Base_UL + Offset_UL : Base_UL;
  }
  default: break;
  }
  // Mapping 4 and any other.
  if (!Merged_B) {
    // One 64 MB area per channel holds four 16 MB buffers: uncrossed channel 1, buffer 3 lies at
    // 0x7000000.
    Base_UL = (TxCrossed_B ? 7 - (l & 7) : l) << 26 | (b & 3) << 24;
    if (Known_B)
      Base_UL += Offset_UL;
  } else {
    uint32_t r = l & 7;
    // Crossing moves a whole link group, so links keep their order inside it. Pairs are reversed
    // with the low bit kept (0 to 6, 3 to 5); otherwise the two groups of four are swapped (0 to
    // 4).
    if (TxCrossed_B)
      r = Pair_B ? (6 - (r & 6)) | (r & 1) : r ^ 4;
    // A pair has room for two buffers and a group of four for four. The shift applied to the
    // buffer number in the low-latency step below must match this choice.
    const uint32_t w = Pair_B ? b & 1 : b & 3;
    // Video and thumbnail share one area per buffer; every other type,
    // unplaced ones too, lies in the channel's ANC area.
    if (Type_UL == 0 || Type_UL == 3)
      Base_UL = ((r + w) << 26) + Offset_UL;
    else
      Base_UL = ((r >> 2) << 28 | (r & 3) * 0x600000 | w << 26) + Offset_UL;
  }
  // The low bits of the buffer number have already picked the buffer area; the bits above them
  // pick the part of the frame inside it. If n were 16 and the denominator 4, unmerged buffer 6
  // would give 6 >> 2 = 1, a quarter of 0x900000, so 0x240000 is added for video.
  if (L != 0 && Known_B) {
    const uint32_t Sub_UL = Merged_B ? TYPE_OFFSET[Type_UL].SubMerged_UL : TYPE_OFFSET[Type_UL].SubNotMerged_UL;
    // The mask works as a modulo only when n is a power of two. The zero test keeps n - 1 from
    // wrapping to a mask of all ones.
    const uint32_t Part_UL = n == 0 ? 0 : b & (n - 1);
    double Index_d;
    if (Merged_B && Pair_B)
      Index_d = static_cast<double>(Part_UL >> 1) / LowLatencyFrameDivisor(Llm_E);
    else
      Index_d = static_cast<double>(Part_UL >> 2) / LowLatencyDenominator(Llm_E);
    Base_UL += static_cast<uint32_t>(Index_d * Sub_UL);
  }
  return Base_UL;
}

// Returns an index into the user parameters, not a memory address, or -1 beyond link 3. Video
// entries are 48 apart because the 16 ANC Y and 16 ANC C entries of the link follow them;
// thumbnails are packed by 16. Link 2 gives 327 and 647. These values must match the link table in
// Helper_FillOnBoardAddresses.
int32_t CQuarlCDrvIF::GetVideoAddressBase(int Thumbnail_i, uint32_t k) {
  return k > 3 ? -1 : static_cast<int32_t>(Thumbnail_i ? 615 + 16 * k : 231 + 48 * k);
}
// Luma has no table of its own: it shares the video entries, and only the chroma planes have
// separate ones.
int32_t CQuarlCDrvIF::GetPlanarYAddressBase(uint32_t k) { return k > 3 ? -1 : static_cast<int32_t>(231 + 48 * k); }
int32_t CQuarlCDrvIF::GetPlanar1AddressBase(uint32_t k) { return k > 3 ? -1 : static_cast<int32_t>(679 + 16 * k); }
int32_t CQuarlCDrvIF::GetPlanar2AddressBase(uint32_t k) { return k > 3 ? -1 : static_cast<int32_t>(743 + 16 * k); }

// Fills the queue's user parameters with the same address rule that the registers use. Entries
// that do not apply, such as planes of a packed format or set 1 without level B, keep their
// previous content. A null queue is ignored.
void CQuarlCDrvIF::Helper_FillOnBoardAddresses(uint32_t Mapping_UL, uint32_t Count_UL, uint32_t Dir_UL, uint32_t l,
                                               BUFFERQUEUE_PARAM *q, const ONBOARD_GEOMETRY &G, int LevelB_i,
                                               uint32_t LineSize_UL, uint32_t LineCount_UL, int SplitLinks_i,
                                               uint32_t FieldLines_UL, int StandardFlag_i, int Planar_i) {
  if (q == nullptr)
    return;
  uint32_t *u = q->pUserParam_UL;
  const uint32_t Crossed_UL = GetMappingIsCrossed();
  auto A = [&](uint32_t Channel_UL, uint32_t Type_UL, uint32_t b) {
    return Helper_GetOnBoardAddress(Mapping_UL, Dir_UL, Channel_UL, Type_UL, b, G, Crossed_UL);
  };
  auto Size = [&](uint32_t t) { return q->pBufferSize_UL[t]; };
  // Distance in channels between coupled links: four links in two coupled groups give 2, so the
  // groups start at l and l + 2.
  const uint32_t Step_UL = G.NbCoupledLinks_UL ? G.NbLinks_UL / G.NbCoupledLinks_UL : 0;
  // Video index, thumbnail index, planes' indexes and the size types of
  // each coupled link.
  struct LINK {
    uint32_t Video_UL, Thumb_UL, Plane1_UL, Plane2_UL, SizeType_UL, Plane1Size_UL;
  };
  static const LINK pLink_X[4] = {{231, 615, 679, 743, 0, 28}, {279, 631, 695, 759, 3, 29},
                                  {327, 647, 711, 775, 6, 30}, {375, 663, 727, 791, 9, 31}};
  // Each table has 16 entries, so a 17th buffer would run into the next one: 231 + 16 = 247 is the
  // ANC Y table of the first link.
  for (uint32_t b = 0; b < Count_UL && b < 16; ++b) {
    const uint32_t NbLinks_UL = G.NbCoupledLinks_UL > 3 ? 4 : G.NbCoupledLinks_UL > 1 ? 2 : 1;
    for (uint32_t k = 0; k < NbLinks_UL; ++k) {
      const uint32_t c = l + k * Step_UL;
      const LINK &Lk = pLink_X[k];
      u[Lk.Video_UL + b] = A(c, QUARLC_DT_VIDEO, b);
      u[Lk.Thumb_UL + b] = A(c, QUARLC_DT_THUMBNAIL, b);
      if (Planar_i) {
        // Planes follow one another, each distance rounded up to 4096: a luma size of 5000 puts
        // the first chroma plane 8192 bytes on.
        u[Lk.Plane1_UL + b] = u[Lk.Video_UL + b] + Round4096(Size(Lk.SizeType_UL));
        u[Lk.Plane2_UL + b] = u[Lk.Plane1_UL + b] + Round4096(Size(Lk.Plane1Size_UL));
      }
    }
    // ANC of each physical link: C then Y, set 1 on level B.
    static const uint32_t pAnc_UL[4][4] = {{263, 247, 455, 439}, {311, 295, 503, 487}, {359, 343, 551, 535}, {407, 391, 599, 583}};
    // ANC is stored for each physical link, so this loop steps by single channels and not by
    // coupled groups.
    const uint32_t AncLinks_UL = G.NbLinks_UL > 3 ? 4 : G.NbLinks_UL > 1 ? 2 : 1;
    for (uint32_t k = 0; k < AncLinks_UL; ++k) {
      u[pAnc_UL[k][0] + b] = A(l + k, QUARLC_DT_ANC_C, b);
      u[pAnc_UL[k][1] + b] = A(l + k, QUARLC_DT_ANC_Y, b);
      if (LevelB_i) {
        u[pAnc_UL[k][2] + b] = A(l + k, QUARLC_DT_ANC_C_1, b);
        u[pAnc_UL[k][3] + b] = A(l + k, QUARLC_DT_ANC_Y_1, b);
      }
    }
    // The block holds three groups of four words: video or luma, first chroma, second chroma. They
    // receive the starts of the later parts of a buffer, since the first part starts at the buffer
    // address itself.
    uint32_t *x = &u[EXTRA_BASE + 12 * b];
    const bool Quarter_B = G.Quadrant_i && StandardFlag_i;
    if (Planar_i) {
      if (Quarter_B) {
        // Quarters 1 to 3 of each plane go to words 0 to 2, 4 to 6 and 8 to 10; the fourth word of
        // each group is not written.
        for (uint32_t m = 1; m <= 3; ++m) {
          x[m - 1] = u[231 + b] + m * Size(0) / 4;
          x[3 + m] = u[679 + b] + m * Size(28) / 4;
          x[7 + m] = u[743 + b] + m * Size(32) / 4;
        }
      } else {
        // Without quarters, each coupled link gets the midpoint of its planes, computed from the
        // sizes of the first link.
        for (uint32_t k = 0; k < G.NbCoupledLinks_UL && k < 4; ++k) {
          x[k] = u[pLink_X[k].Video_UL + b] + Size(0) / 2;
          x[4 + k] = u[pLink_X[k].Plane1_UL + b] + Size(28) / 2;
          x[8 + k] = u[pLink_X[k].Plane2_UL + b] + Size(32) / 2;
        }
      }
    } else if (Quarter_B) {
      // Lines are padded to 32 bytes here and to 64 in the split-link case: a 100-byte line counts
      // as 128 in both, a 130-byte line as 160 or 192.
      const uint32_t Line_UL = LineSize_UL % 32 ? (LineSize_UL + 31) & ~31u : LineSize_UL;
      const uint32_t E = Line_UL * LineCount_UL / LowLatencyFrameDivisor(static_cast<_CORE_LLM>(G.LowLatencyMode_UL));
      for (uint32_t m = 1; m <= 3; ++m)
        x[m - 1] = u[231 + b] + m * E;
    } else if (SplitLinks_i) {
      const uint32_t Line_UL = LineSize_UL % 64 ? (LineSize_UL + 63) & ~63u : LineSize_UL;
      for (uint32_t k = 0; k < G.NbCoupledLinks_UL && k < 4; ++k)
        x[k] = A(l + k, QUARLC_DT_VIDEO, b) + Line_UL * FieldLines_UL;
    }
  }
}

// Packs the register selector: buffer in bits 0 to 3, slot from bit 4, direction and kind from bit
// 8, channel pair from bit 11. The odd or even channel of a pair selects the slot column. RX
// channel 3, ANC Y, buffer 2 gives 0x200 | 0x800 | 0x50 | 2 = 0xA52.
uint32_t CQuarlCDrvIF::OnBoardSelector(uint32_t Dir_UL, uint32_t l, uint32_t Type_UL, uint32_t b) {
  static const uint32_t pSlot_UL[8][2] = {{0, 3}, {1, 5}, {0, 4}, {8, 9}, {1, 4}, {2, 5}, {3, 7}, {2, 6}};
  const bool Tx_B = Dir_UL == CHANNEL_TX;
  uint32_t Group_UL;
  uint32_t Slot_UL = 0;
  if (Type_UL > 7)
    Group_UL = Tx_B ? 0 : 0x100;
  else {
    const bool Video_B = Type_UL == 0 || Type_UL == 4 || Type_UL == 5;
    Group_UL = Video_B ? (Tx_B ? 0x300 : 0x100) : (Tx_B ? 0x400 : 0x200);
    Slot_UL = pSlot_UL[Type_UL][l & 1];
  }
  return Group_UL | (l / 2) << 11 | Slot_UL << 4 | (b & 0xF);
}

// Only builds the couple. The TX shift is applied here, so callers pass the unshifted index;
// shifting it beforehand would add 4 twice. The shift concerns the register channel, never the
// memory address.
AtomicRegisterAccessMngr_NS::REGISTER_COUPLE CQuarlCDrvIF::OnBoardAddressCouple(uint32_t Dir_UL, uint32_t l,
                                                                               uint32_t Type_UL, uint32_t b,
                                                                               uint32_t Address_UL) {
  if (Dir_UL == CHANNEL_TX)
    l = MapChannelIdx(l);
  return {{Register_Factory(1, QUARLC_REG_OBB_SELECT), OnBoardSelector(Dir_UL, l, Type_UL, b)},
          {Register_Factory(1, QUARLC_REG_OBB_ADDRESS), Address_UL}};
}

// Selector and address travel as one couple because all buffers share the same two registers:
// another selector written in between would send the address to the wrong buffer.
uint32_t CQuarlCDrvIF::Board_SetOnBoardBufferBaseAddr(uint32_t Dir_UL, uint32_t l, uint32_t Type_UL, uint32_t b,
                                                      uint32_t Address_UL) {
  mpAtomic_X->SetRegisterCouple(OnBoardAddressCouple(Dir_UL, l, Type_UL, b, Address_UL));
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlCDrvIF::Board_SetOnBoardBufferBaseAddrNumber(uint32_t Dir_UL, uint32_t l, uint32_t Number_UL) {
  if (Dir_UL == CHANNEL_TX)
    l = MapChannelIdx(l);
  // Selects the video slot of the channel with bit 14 added, which addresses the buffer count
  // instead of a base address. Effective TX channel 5 gives 0x1000 | 0x30 | 0x4300 = 0x5330.
  const uint32_t Selector_UL = (l / 2) << 11 | (l & 1 ? 48 : 0) | (Dir_UL == CHANNEL_TX ? 0x4300 : 0x4100);
  WriteRegister(QUARLC_REG_OBB_SELECT, Selector_UL);
  WriteRegister(QUARLC_REG_OBB_ADDRESS, Number_UL & 0xF);
  return DRV_STS_SUCCESS;
}

// Addresses are computed for memory channel l but written to register channel l + LinkStep_UL. The
// selector keeps four bits of the buffer number, so a count above 16 would overwrite the first
// entries.
uint32_t CQuarlCDrvIF::Board_SetAllOnBoardBufferBaseAddr(uint32_t Mapping_UL, uint32_t Count_UL, uint32_t Dir_UL,
                                                         uint32_t l, uint32_t LinkStep_UL, const ONBOARD_GEOMETRY &G,
                                                         int LevelB_i, uint32_t VideoSize_UL, _CORE_DATA_FORMAT Format_E,
                                                         int PlanarSeparate_i) {
  const uint32_t Crossed_UL = GetMappingIsCrossed();
  auto A = [&](uint32_t Type_UL, uint32_t Channel_UL, uint32_t b) {
    return Helper_GetOnBoardAddress(Mapping_UL, Dir_UL, Channel_UL, Type_UL, b, G, Crossed_UL);
  };
  const float D = static_cast<float>(LowLatencyFrameDivisor(static_cast<_CORE_LLM>(G.LowLatencyMode_UL)));
  const uint32_t Di_UL = LowLatencyFrameDivisor(static_cast<_CORE_LLM>(G.LowLatencyMode_UL));
  const float rho = Core_DataFormatGetPlanarRatio(Format_E);
  const bool Planar_B = Core_DataFormatIsPlanar(Format_E) != 0;
  const bool Inv_B = PlanarSeparate_i != 1 && Core_DataFormatIsInvertedPlanar(Format_E) != 0;
  const float V = static_cast<float>(VideoSize_UL);
  // Q is the luma size of one low-latency part, O one chroma plane and R the start of the second
  // chroma plane when planes are contiguous. With a ratio of 0.5, 8,000,000 bytes and a divisor of
  // 1, Q is 4,000,000, O 2,000,000 and R 6,000,000; the rounded P and S are 4,001,792 and
  // 2,002,944.
  const uint32_t Q = static_cast<uint32_t>(rho * V / D);
  // One chroma plane: the difference is taken in floating point and cut
  // before the integer division.
  const uint32_t O = static_cast<uint32_t>(V - rho * V) / (2 * Di_UL);
  const uint32_t R = static_cast<uint32_t>((rho + 1) * 0.5f * V / D);
  const uint32_t P = Round4096(Q), S = Round4096(O);
  // Inverted planar formats store the chroma planes in the other order, so the types are swapped
  // while the address arithmetic stays the same.
  const uint32_t c1 = Inv_B ? QUARLC_DT_CHROMA_2 : QUARLC_DT_CHROMA_1;
  const uint32_t c2 = Inv_B ? QUARLC_DT_CHROMA_1 : QUARLC_DT_CHROMA_2;
  const uint32_t F = l + LinkStep_UL, F2 = F + 2;
  const bool Thumbs_B = (mSnapshot_X.mBoardFeatures_UL & QUARLC_FEAT_THUMBNAILS) != 0;
  const bool Separate_B = Planar_B && PlanarSeparate_i;
  // Every address couple of the channel's buffers, in the order below, goes
  // to the atomic register manager as one queue under one hold of its mutex
  // (a lock file round trip per couple was most of a QuarlC start).
  std::queue<AtomicRegisterAccessMngr_NS::REGISTER_COUPLE> Couples_X;
  auto Set = [&](uint32_t Channel_UL, uint32_t Type_UL, uint32_t b, uint32_t Address_UL) {
    Couples_X.push(OnBoardAddressCouple(Dir_UL, Channel_UL, Type_UL, b, Address_UL));
  };
  for (uint32_t b = 0; b < Count_UL; ++b) {
    const uint32_t a = A(QUARLC_DT_VIDEO, l, b);
    Set(F, QUARLC_DT_VIDEO, b, a);
    if (Separate_B) {
      Set(F, c1, b, a + P);
      Set(F, c2, b, a + P + S);
      // In quadrant mode the register channels two above take the second half of each plane.
      if (G.Quadrant_i) {
        Set(F2, QUARLC_DT_VIDEO, b, a + Q / 2);
        Set(F2, c1, b, a + P + O / 2);
        Set(F2, c2, b, a + P + S + O / 2);
      }
    } else {
      // These two are queued for packed formats too; the other coupled links get chroma addresses
      // only for planar ones.
      Set(F, c1, b, a + Q);
      Set(F, c2, b, a + R);
      if (G.Quadrant_i) {
        if (!Planar_B)
          Set(F2, QUARLC_DT_VIDEO, b, a + VideoSize_UL / (2 * Di_UL));
        else {
          Set(F2, QUARLC_DT_VIDEO, b, a + static_cast<uint32_t>(0.5f * rho * V / D));
          // Luma plus half of the first chroma plane is rho + (1 - rho) / 4 = (3 rho + 1) / 4; the
          // same step from the second plane gives (3 + rho) / 4. With rho 0.5 the three halves
          // start at 0.25, 0.625 and 0.875 of the part.
          Set(F2, c1, b, a + static_cast<uint32_t>((3 * rho + 1) * 0.25f * V / D));
          Set(F2, c2, b, a + static_cast<uint32_t>((3 + rho) * 0.25f * V / D));
        }
      }
    }
    if (Thumbs_B) {
      Set(F, QUARLC_DT_THUMBNAIL, b, A(QUARLC_DT_THUMBNAIL, l, b));
      if (G.Quadrant_i)
        Set(F2, QUARLC_DT_THUMBNAIL, b, A(QUARLC_DT_THUMBNAIL, l, b) + VideoSize_UL / (32 * Di_UL));
    }
    if (G.NbCoupledLinks_UL > 1) {
      const uint32_t u = G.NbLinks_UL / G.NbCoupledLinks_UL;
      auto Link = [&](uint32_t k) {
        // c is the memory channel the address is computed for, r the register channel that
        // receives it.
        const uint32_t c = l + k * u, r = LinkStep_UL + c;
        const uint32_t a2 = A(QUARLC_DT_VIDEO, c, b);
        Set(r, QUARLC_DT_VIDEO, b, a2);
        if (Separate_B) {
          Set(r, c1, b, a2 + P);
          Set(r, c2, b, a2 + P + S);
        } else if (Planar_B) {
          Set(r, c1, b, a2 + Q);
          Set(r, c2, b, a2 + R);
        }
      };
      auto Thumbnail = [&](uint32_t k) {
        if (Thumbs_B)
          Set(LinkStep_UL + l + k * u, QUARLC_DT_THUMBNAIL, b, A(QUARLC_DT_THUMBNAIL, l + k * u, b));
      };
      // The second link whole, then the third and fourth with their
      // thumbnails after both.
      Link(1);
      Thumbnail(1);
      if (G.NbCoupledLinks_UL > 3) {
        Link(2);
        Link(3);
        Thumbnail(2);
        Thumbnail(3);
      }
    }
    // Channel_UL places the data in memory and Register_UL names the register channel; the calls
    // below advance both together, one physical link at a time.
    auto Anc = [&](uint32_t Channel_UL, uint32_t Register_UL, bool Set1_B) {
      if (Set1_B) {
        Set(Register_UL, QUARLC_DT_ANC_C_1, b, A(QUARLC_DT_ANC_C_1, Channel_UL, b));
        Set(Register_UL, QUARLC_DT_ANC_Y_1, b, A(QUARLC_DT_ANC_Y_1, Channel_UL, b));
      } else {
        Set(Register_UL, QUARLC_DT_ANC_C, b, A(QUARLC_DT_ANC_C, Channel_UL, b));
        Set(Register_UL, QUARLC_DT_ANC_Y, b, A(QUARLC_DT_ANC_Y, Channel_UL, b));
      }
    };
    Anc(l, F, false);
    if (LevelB_i)
      Anc(l, F, true);
    if (G.NbLinks_UL > 1) {
      Anc(l + 1, F + 1, false);
      if (LevelB_i)
        Anc(l + 1, F + 1, true);
    }
    if (G.NbLinks_UL > 3) {
      Anc(l + 2, F2, false);
      Anc(l + 3, F + 3, false);
      if (LevelB_i) {
        Anc(l + 2, F2, true);
        Anc(l + 3, F + 3, true);
      }
    }
  }
  // Nothing has reached the board until this call. The buffer count follows once all addresses are
  // handed over, and F is passed unshifted because the callee applies the TX shift itself.
  mpAtomic_X->SetRegisters(std::move(Couples_X));
  return Board_SetOnBoardBufferBaseAddrNumber(Dir_UL, F, Count_UL);
}

} // namespace CQuarlCDrvIF_NS
