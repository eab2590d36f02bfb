// Where each buffer of a QuarlF device channel lies in on-board memory: the
// rule the FPGA, the kernel driver and the library agree on, the
// parameter-ROM words that select a base address, and the ANC lookups of the
// buffer-queue user parameters.
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFDrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/CoreLowLatency.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

namespace CQuarlFDrvIF_NS {

using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t MIB = 0x100000;

// Buffer-queue data types of the ANC buffers, row j + 4s, column Y then C.
constexpr uint32_t ANC_BUFQ_TYPE[16][2] = {
    {1, 2},   {4, 5},   {7, 8},   {10, 11}, {13, 14}, {16, 17}, {19, 20}, {22, 23},
    {28, 29}, {32, 33}, {36, 37}, {40, 41}, {30, 31}, {34, 35}, {38, 39}, {42, 43},
};
// These tables are read both ways: by set number in GetAncChannelDataType, and by value in
// AncSetOf. The values must therefore stay distinct within and across both tables. Mapping 1 also
// indexes them by a channel's position in its group.
constexpr int32_t ANC_CHN_Y[4] = {1, 6, 8, 10};
constexpr int32_t ANC_CHN_C[4] = {2, 7, 9, 11};

// Covers the thumbnail and both chroma planes as well as video; whatever remains is ANC. The
// low-latency step scales its divisor differently for the two kinds.
bool IsVideoKind(uint32_t t) { return t == 0 || t == 3 || t == 4 || t == 5; }

// Region size of a channel data type in a mapping; 0 where the layout does
// not grow with low latency.
uint32_t RegionSize(uint32_t Mapping_UL, uint32_t t) {
  // Unlike IsVideoKind this leaves out the thumbnail, which has a smaller region of its own.
  const bool Video_B = t == 0 || t == 4 || t == 5;
  switch (Mapping_UL) {
  // These sizes have to match the offsets in Helper_GetOnBoardAddress. In mapping 0 video takes
  // 180 MiB and the thumbnail 12 MiB, which is why the ANC areas start at 192 MiB there.
  case 0: return Video_B ? 0xB400000 : t == 3 ? 0xC00000 : 2 * MIB;
  case 1: return Video_B ? 36 * MIB : t == 3 ? 4 * MIB : 3 * MIB;
  case 2: return Video_B ? 18 * MIB : t == 3 ? 2 * MIB : 3 * MIB;
  case 3: return Video_B ? 9 * MIB : t == 3 ? 1 * MIB : 3 * MIB / 2;
  // Mappings 4 and 5 end here, so the low-latency step adds nothing to their addresses.
  default: return 0;
  }
}

// Inverse lookup from channel data type to ANC set; -1 means the type is not in this table, which
// lets the caller try C first and then Y.
int32_t AncSetOf(const int32_t *pTable_i, uint32_t t) {
  for (int32_t i = 0; i < 4; ++i)
    if (static_cast<uint32_t>(pTable_i[i]) == t)
      return i;
  return -1;
}

} // namespace

// Works in two stages. The mapping first gives a full-size slot, chosen by channel and by b modulo
// K, plus the offset of the data type inside it. In low latency more than K buffers can exist, so
// those sharing a slot are then spread over fractions of the type's region. The sum is built in 64
// bits and cut to 32 on return. Both the base-address registers and the buffer-queue parameters
// take their addresses from here, so a change moves both.
uint32_t CQuarlFDrvIF::Helper_GetOnBoardAddress(const OnBoardLayout &Layout_X, uint8_t c, uint32_t t, uint32_t b) {
  ZEP_OPERATION;
  const uint32_t L = Layout_X.NbLinks_UL, A = Layout_X.TransportLinks_UL, Cp = Layout_X.NbCoupledLinks_UL;
  const uint32_t F = Layout_X.LinkFactor_UL;
  // 3G over two HD links raises the mode by one, so the low-latency step below runs even when the
  // caller's mode is 0.
  uint32_t Mode_UL = Layout_X.LowLatencyMode_UL + (Layout_X.ThreeGOverTwoHd_B ? 1 : 0);
  // The merged layouts count links with no level factor for 3G over two HD links.
  const uint32_t FE = Layout_X.ThreeGOverTwoHd_B ? 0 : F;
  uint64_t Address_ULL = 0;
  // K is the number of full-size slots before buffer numbers wrap; buffers b and b + K land in the
  // same slot.
  uint32_t K = 4;
  bool Pair_B = false;
  switch (Layout_X.Mapping_UL) {
  case 3:
  case 2: {
    const bool Three_B = Layout_X.Mapping_UL == 3;
    K = Three_B ? 4 : 2;
    // Each channel owns 64 MiB, cut into four slots of 16 MiB in mapping 3 or two of 32 MiB in
    // mapping 2. Example: mapping 3, channel 2, buffer 5, type 1 gives 128 + 1 * 16 + 20 * 0.5 =
    // 154 MiB, before any low-latency step.
    Address_ULL = uint64_t(c) * 64 * MIB + uint64_t(b % K) * (Three_B ? 16 : 32) * MIB;
    const uint32_t Unit_UL = Three_B ? MIB / 2 : MIB; // half MiB units in mapping 3
    // Each offset is the sum of the region sizes before it, in units: 18 video, 2 thumbnail, then
    // 3 per ANC area. The chroma planes have no case because the routines below place them from
    // the video address.
    switch (t) {
    case 0: break;
    case 3: Address_ULL += 18 * Unit_UL; break;
    case 1: Address_ULL += 20 * Unit_UL; break;
    case 2: Address_ULL += 23 * Unit_UL; break;
    case 6: Address_ULL += 26 * Unit_UL; break;
    case 7: Address_ULL += 29 * Unit_UL; break;
    default: ZEP_ERROR("Invalid data type (%08xh)", t); break;
    }
    break;
  }
  case 4:
  case 5: {
    // Here memory is divided by data type first and by channel second, with two slots per channel.
    // The region bases leave room for 8 slots (channels 0 to 3) in mapping 4 and 2 slots (channel
    // 0) in mapping 5; a higher channel would run into the next region. Example: mapping 4,
    // channel 3, buffer 1 is slot 7, so its video starts at 7 * 0x4380000 = 0x1D880000.
    const uint64_t s = 2ull * c + (b % 2);
    const bool Four_B = Layout_X.Mapping_UL == 4;
    switch (t) {
    case 0: Address_ULL = s * (Four_B ? 0x4380000ull : 0x10E00000ull); break;
    case 3: Address_ULL = s * (Four_B ? 0x10E0000ull : 0x4380000ull) + 0x21C00000; break;
    case 1: Address_ULL = s * 0x180000 + 0x2A300000; break;
    case 2: Address_ULL = s * 0x180000 + (Four_B ? 0x2AF00000 : 0x2A600000); break;
    case 6: Address_ULL = s * 0x180000 + (Four_B ? 0x2BB00000 : 0x2A900000); break;
    case 7: Address_ULL = s * 0x180000 + (Four_B ? 0x2C700000 : 0x2AC00000); break;
    // Returns 0 and not ONBOARD_INVALID_ADDRESS, so this refusal looks like the address of slot 0.
    default: ZEP_ERROR("Unsupported DataType [%u]", t); return 0;
    }
    break;
  }
  case 1: {
    // All three are divisors below, so zeros have to be refused first.
    if (Cp == 0 || L == 0 || A == 0) {
      ZEP_ERROR("No on-board layout for %u links over %u coupled channels", L, Cp);
      return ONBOARD_INVALID_ADDRESS;
    }
    // U is the number of neighbouring channels that pool their 64 MiB areas to serve one coupled
    // link.
    const uint32_t U = L / Cp;
    const uint32_t E = FE >= A ? (FE / A) * U : U;
    // W is how many times the group's slots are divided down from 8. With E = 4 it is 2, giving K
    // = 4 slots; a dual interface doubles W and leaves K = 2. With E = 1 a dual interface reaches
    // W = 16 and K = 0, which is refused below.
    uint32_t W = (E != 0 && E <= 8) ? 8 / E : 1;
    uint32_t X = U;
    if (Layout_X.DualInterface_B) {
      W *= 2;
      X = (L / 2) / Cp;
    }
    K = 8 / W;
    // U is 0 when there are fewer links than coupled channels. This test must stay ahead of the
    // divisions by U and the modulo by K.
    if (K == 0 || U == 0) {
      ZEP_ERROR("No on-board layout for %u links over %u coupled channels", L, Cp);
      return ONBOARD_INVALID_ADDRESS;
    }
    Pair_B = X == 2;
    const uint32_t Buffer_UL = Pair_B ? b % 2 : b;
    // c / U * U is the first channel of the group, so all its members get the same slot for a
    // given buffer and the slots follow each other 64 MiB apart.
    Address_ULL = (uint64_t(U) * (c / U) + Buffer_UL % K) * 64 * MIB;
    // Since the group shares a slot, its channels would collide on ANC. The channel's position in
    // the group therefore picks the ANC area, and the set number moves to a fraction of that area.
    // Example: U = 4, F = 2, channel 2, type 6 is set 1 at position 2; it becomes type 8 at 52 MiB
    // plus 3 / 2 MiB, so 53.5 MiB into the slot.
    if (U > 1) {
      int32_t Set_i = AncSetOf(ANC_CHN_C, t);
      const int32_t *pTable_i = ANC_CHN_C;
      if (Set_i < 0) {
        Set_i = AncSetOf(ANC_CHN_Y, t);
        pTable_i = ANC_CHN_Y;
      }
      if (Set_i >= 0) {
        Address_ULL += uint64_t(Set_i) * (F != 0 ? RegionSize(1, t) / F : 0);
        const uint32_t Target_UL = c % U;
        // A position of 4 or more has no ANC area; the impossible type sends it to the error
        // branch below.
        t = Target_UL < 4 ? static_cast<uint32_t>(pTable_i[Target_UL]) : 0xFFFFFFFF;
      }
    }
    // In MiB by data type. The areas are 3 MiB each from 40 on, and the last one ends exactly at
    // the 64 MiB slot size.
    static constexpr uint32_t ANC_MIB[] = {0, 40, 43, 0, 0, 0, 46, 49, 52, 55, 58, 61};
    if (t == 0) {
    } else if (t == 3) {
      Address_ULL += 36 * MIB;
    } else if (t < 12 && t != 4 && t != 5) {
      Address_ULL += uint64_t(ANC_MIB[t]) * MIB;
    } else {
      ZEP_ERROR("Invalid data type (%08xh)", t);
    }
    break;
  }
  case 0: {
    if (L == 0 || A == 0) {
      ZEP_ERROR("No on-board layout for %u links", L);
      return ONBOARD_INVALID_ADDRESS;
    }
    const uint32_t E = FE >= A ? (FE / A) * L : L;
    // The integer divisions round E to a slot count: 3 or 4 gives 1, 5 and above gives 2, and 1 or
    // 2 gives 0, which is refused below. Example: E = 4 gives 8 / 4 = 2, 8 / 2 = 4, 4 / 4 = 1.
    K = E > 8 ? 2 : (E != 0 ? (8 / (8 / E)) / 4 : 0);
    if (K == 0) {
      ZEP_ERROR("No on-board layout for %u links", L);
      return ONBOARD_INVALID_ADDRESS;
    }
    Address_ULL = uint64_t(c / (L * A)) * K * 64 * MIB + uint64_t(b % K) * 256 * MIB;
    // Rank of each ANC type among the 2 MiB areas; -1 marks types that are not ANC.
    static constexpr int32_t ANC_ORDER[] = {-1, 0, 1, -1, -1, -1, 2, 3, 4, 5, 6, 7};
    if (t == 0) {
    } else if (t == 3) {
      Address_ULL += 0xB400000;
    } else if (t < 12 && ANC_ORDER[t] >= 0) {
      // ANC starts behind the video and thumbnail regions. A channel needs F sets of one Y and one
      // C area of 2 MiB, hence the stride of F * 4 MiB. Example: F = 1, A = 1, channel 1, type 2
      // lies at 192 + 4 + 2 = 198 MiB from the slot start.
      Address_ULL += 0xB400000ull + 0xC00000 + uint64_t(F) * (c / A) * 4 * MIB + uint64_t(ANC_ORDER[t]) * 2 * MIB;
    } else {
      ZEP_ERROR("Invalid data type (%08xh)", t);
    }
    break;
  }
  default:
    Address_ULL = ONBOARD_INVALID_ADDRESS;
    K = 4;
    break;
  }

  // The invalid marker must skip this step, or an offset added to it would turn it into a
  // plausible address.
  if (Mode_UL != 0 && Address_ULL != ONBOARD_INVALID_ADDRESS) {
    const uint32_t n = LowLatencyNumberOfBuffersOnBoard(static_cast<_CORE_LLM>(Mode_UL));
    uint32_t Sub_UL, d = LowLatencyFrameDivisor(static_cast<_CORE_LLM>(Mode_UL));
    // Masking with n - 1 wraps the buffer number only if n is a power of two.
    const uint32_t Mask_UL = n != 0 ? n - 1 : 0;
    // Sub_UL counts how often the buffer number has wrapped over the slots. Example: 8 buffers, K
    // = 4 and divisor 2 in mapping 3 put video buffer 5 in slot 1 with Sub_UL = 1, so 1 / 2 * 9
    // MiB = 4.5 MiB behind buffer 1. Paired channels use two slots whatever K is, and their ANC
    // steps are half as long.
    if (Pair_B) {
      Sub_UL = (b & Mask_UL) / 2;
      if (!IsVideoKind(t))
        d *= 2;
    } else {
      Sub_UL = (b & Mask_UL) / K;
      // Halving the divisor doubles the video and thumbnail step for 3G over two HD, while ANC
      // keeps the normal one.
      if (IsVideoKind(t) && Layout_X.ThreeGOverTwoHd_B && d > 1)
        d /= 2;
    }
    if (d != 0)
      Address_ULL += static_cast<uint64_t>(static_cast<float>(Sub_UL) / static_cast<float>(d) *
                                           static_cast<float>(RegionSize(Layout_X.Mapping_UL, t)));
  }
  return static_cast<uint32_t>(Address_ULL);
}

uint32_t CQuarlFDrvIF::Helper_RegisterParamROMA(uint32_t IsTx_UL, uint8_t c, uint32_t t, uint32_t *pAddressWord_UL,
                                                uint32_t *pParameter_UL, uint32_t *pIsMetadata_UL) {
  ZEP_OPERATION;
  // Transmit has four parameters per channel where receive has five, and the fifth is the
  // thumbnail, so there is no entry to select.
  if (IsTx_UL && t == 3) {
    ZEP_ERROR("Set On Board Buffer Base Address : CHANNEL_TX is incompatible with CHN_DATA_TYPE_VIDEO_SND_PATH");
    return 0;
  }
  // Parameters are numbered within a group of four channels. ANC sets 2 and 3 have no entries of
  // their own: they use those of the next channel, wrapping from 3 to 0. Types 8 to 11 on channel
  // 1 thus occupy the entries of types 1, 2, 6 and 7 on channel 2, and writing one replaces the
  // other.
  const uint32_t q = c % 4, r = (c + 1u) % 4, P = IsTx_UL ? 4 : 5;
  uint32_t e = 0, Metadata_UL = 1;
  switch (t) {
  case 0: e = 3 * q; Metadata_UL = 0; break;
  case 4: e = 3 * q + 1; Metadata_UL = 0; break;
  case 5: e = 3 * q + 2; Metadata_UL = 0; break;
  case 2: e = P * q; break;
  case 1: e = P * q + 1; break;
  case 7: e = P * q + 2; break;
  case 6: e = P * q + 3; break;
  case 9: e = P * r; break;
  case 8: e = P * r + 1; break;
  case 11: e = P * r + 2; break;
  case 10: e = P * r + 3; break;
  case 3: e = 5 * q + 4; break;
  default: e = 0; Metadata_UL = 0; break;
  }
  // Group codes run 0 and 1 for receive channels 0 to 7, 2 and 3 for transmit 0 to 7, then 4 for
  // receive and 5 for transmit 8 to 11.
  const uint32_t g = IsTx_UL ? (c <= 7 ? c / 4 + 2 : c / 4 + 3) : (c <= 7 ? c / 4 : c / 4 + 2);
  // 1 and 2 are receive video and metadata, 3 and 4 the transmit ones.
  const uint32_t k = (IsTx_UL ? 3 : 1) + Metadata_UL;
  // The low four bits stay clear for the buffer number. Example: receive channel 5, type 1 has g =
  // 1, k = 2 and e = 5 + 1 = 6, giving 0x1460. The largest e is 19, which still fits below the k
  // field.
  if (pAddressWord_UL != nullptr)
    *pAddressWord_UL = g << 12 | k << 9 | e << 4;
  if (pParameter_UL != nullptr)
    *pParameter_UL = e;
  if (pIsMetadata_UL != nullptr)
    *pIsMetadata_UL = Metadata_UL;
  return 1;
}

uint32_t CQuarlFDrvIF::Board_SetOnBoardBufferBaseAddr(uint32_t IsTx_UL, uint8_t c, uint32_t t, uint32_t b,
                                                      uint32_t Address_UL) {
  ZEP_OPERATION;
  constexpr uint32_t NB_REGISTER_BUFFERS = 16, PARAM_ROM_ADDRESS = 0xE0, PARAM_ROM_DATA = 0xE8;
  uint32_t Word_UL = 0, Parameter_UL = 0, Metadata_UL = 0;
  // The buffer number is ORed into four bits of the address word, so 16 or more would alter the
  // parameter field.
  if (c >= QUARLF_NB_CHANNELS || b >= NB_REGISTER_BUFFERS) {
    ZEP_ERROR("Invalid on-board buffer (channel %u, buffer %u)", c, b);
    return DRV_STS_BAD_ARG;
  }
  if (!Helper_RegisterParamROMA(IsTx_UL, c, t, &Word_UL, &Parameter_UL, &Metadata_UL))
    return DRV_STS_BAD_ARG;
  DBG_TRACE_IF(DBG_MASK_DEBUG, "ZEP", "BufferBaseAddr_UL %08x [Channel %s%u - Type %u (%s) - Idx %u] 0x%08X", Word_UL | b,
            IsTx_UL ? "TX" : "RX", c, Parameter_UL, Metadata_UL ? "Metadata" : "Video", b, Address_UL);
  // The first word selects the entry that the second one fills, so their order matters, and
  // another writer between them would redirect the data.
  std::queue<AtomicRegisterAccessMngr_NS::REGISTER_COUPLE> Couples_X;
  Couples_X.push(AtomicRegisterAccessMngr_NS::REGISTER_COUPLE{{Register_Factory(BAR1, PARAM_ROM_ADDRESS), Word_UL | b},
                                                               {Register_Factory(BAR1, PARAM_ROM_DATA), Address_UL}});
  return DriverStatus(mpAtomic_X->SetRegisters(std::move(Couples_X)));
}

// The out-of-range result 0 is also the video data type, so callers have to keep j and s below 4
// themselves.
uint32_t CQuarlFDrvIF::GetAncBufferQueueDataType(uint32_t IsY_UL, uint32_t j, uint32_t s) {
  return j < 4 && s < 4 ? ANC_BUFQ_TYPE[j + 4 * s][IsY_UL ? 0 : 1] : 0;
}

uint64_t CQuarlFDrvIF::GetAncDataContent(uint32_t IsY_UL, uint32_t j, uint32_t s) {
  // The 64-bit one is needed because the types go up to 43. Example: Y of link 1, set 2 is type
  // 32, so bit 32.
  return j < 4 && s < 4 ? 1ull << GetAncBufferQueueDataType(IsY_UL, j, s) : 0;
}

int32_t CQuarlFDrvIF::GetAncAddressBase(uint32_t IsY_UL, uint32_t j, uint32_t s) {
  return j < 4 && s < 4 ? static_cast<int32_t>(135 + 8 * GetAncBufferQueueDataType(IsY_UL, j, s)) : -1;
}

int32_t CQuarlFDrvIF::GetAncChannelDataType(uint32_t IsY_UL, uint32_t s) {
  return s < 4 ? (IsY_UL ? ANC_CHN_Y[s] : ANC_CHN_C[s]) : -1;
}

namespace {
// Each data type owns eight consecutive words, one per buffer. The highest type, 55, ends at 135 +
// 8 * 55 + 7 = 582, so the user-parameter array needs at least 583 words.
int32_t AddressBase(uint32_t Type_UL) {
  return static_cast<int32_t>(CQuarlFDrvIF::QuarlFBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR + 8 * Type_UL);
}
} // namespace

int32_t CQuarlFDrvIF::GetVideoAddressBase(int Thumbnail_i, uint32_t k) {
  return k < 4 ? AddressBase(Thumbnail_i ? BUFQ_DATA_TYPE_THUMBNAIL + k : BUFQ_DATA_TYPE_VIDEO + 3 * k) : -1;
}
// The Y plane shares the entry of packed video, so reading the video entry back works for either
// format.
int32_t CQuarlFDrvIF::GetPlanarYAddressBase(uint32_t k) { return GetVideoAddressBase(0, k); }
int32_t CQuarlFDrvIF::GetPlanar1AddressBase(uint32_t k) {
  return k < 4 ? AddressBase(BUFQ_DATA_TYPE_PLANE_U + 2 * k) : -1;
}
int32_t CQuarlFDrvIF::GetPlanar2AddressBase(uint32_t k) {
  return k < 4 ? AddressBase(BUFQ_DATA_TYPE_PLANE_V + 2 * k) : -1;
}
int32_t CQuarlFDrvIF::GetSemiPlanarAddressBase(uint32_t k) {
  return k < 4 ? AddressBase(BUFQ_DATA_TYPE_PLANE_UV + k) : -1;
}

} // namespace CQuarlFDrvIF_NS

namespace CQuarlFDrvIF_NS {

namespace {

constexpr uint32_t PAGE = 4096;
// Rounds up to a page and leaves exact multiples alone: 5000 becomes 8192, 4096 stays. The mask
// relies on PAGE being a power of two.
uint32_t RoundUpPage(uint32_t Value_UL) { return (Value_UL + PAGE - 1) & ~(PAGE - 1); }
constexpr uint32_t USER_EXTRA_BASE = CQuarlFDrvIF::QuarlFBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_VIDEO_ADVLP;
// The user parameter of buffer b from a lookup's base (links 0 to 3).
uint32_t At(int32_t Base_i, uint32_t b) { return static_cast<uint32_t>(Base_i) + b; }

} // namespace

// The transport link count is not part of the channel record. The register and description
// routines each pass their own, and the two must be equal or they compute different addresses.
CQuarlFDrvIF::OnBoardLayout CQuarlFDrvIF::ONBOARD_CHANNEL::Layout(uint32_t TransportLinks_UL) const {
  return OnBoardLayout{Mapping_UL,      NbLinks_UL,       LinkFactor_UL,     TransportLinks_UL, NbCoupledLinks_UL,
                       DualInterface_B, LowLatencyMode_UL, ThreeGOverTwoHd_B};
}

// For each buffer it sets the video planes of the channel, then the second channel of a quadrant
// layout, the thumbnail, the remaining coupled links, and last the ANC areas. Plane addresses are
// derived from the video address using VideoSize_UL, which covers all planes of a whole frame.
void CQuarlFDrvIF::Board_SetAllOnBoardBufferBaseAddr(const ONBOARD_CHANNEL &P, uint32_t LinkFactorForRegisters_UL,
                                                     uint32_t ChannelOffset_UL, uint32_t VideoSize_UL,
                                                     uint32_t ThumbnailSize_UL) {
  const OnBoardLayout Layout_X = P.Layout(LinkFactorForRegisters_UL);
  const _CORE_DATA_FORMAT Format_E = static_cast<_CORE_DATA_FORMAT>(P.CoreFormat_UL);
  // Sizes are divided by D because a low-latency buffer holds a fraction of a frame.
  const float D = static_cast<float>(LowLatencyFrameDivisor(static_cast<_CORE_LLM>(P.LowLatencyMode_UL)));
  const bool Planar_B = Core_DataFormatIsPlanar(Format_E) != 0;
  const float Rho = Planar_B ? Core_DataFormatGetPlanarRatio(Format_E) : 1.0f;
  // For inverted formats the two chroma registers swap, so the plane that comes first in memory
  // goes to type 5.
  const bool Inverted_B = !P.PlanarSeparate_B && Core_DataFormatIsInvertedPlanar(Format_E);
  const bool Semi_B = P.CoreFormat_UL == 30;
  const float V = static_cast<float>(VideoSize_UL);
  // R is the luma size and Uc the size of one chroma plane. Example: ratio 0.5, 8 MiB and D = 1
  // give 4 MiB and 2 MiB.
  const uint32_t R = static_cast<uint32_t>(Rho * V / D);
  const uint32_t Uc = static_cast<uint32_t>((V - Rho * V) / (2 * D));
  const uint32_t R4 = RoundUpPage(R), Uc4 = RoundUpPage(Uc);
  const uint32_t First_UL = Inverted_B ? 5 : 4, Other_UL = Inverted_B ? 4 : 5;
  // The receive test also keeps type 3 away from Helper_RegisterParamROMA on transmit, where it is
  // refused.
  const bool Thumbnail_B = !P.IsTx_B && ((mInfo_X.CapabilitiesA_UL >> 9 & 1) || (mInfo_X.CapabilitiesB_UL >> 23 & 1));
  // Separate planes start on page boundaries; otherwise they follow each other without padding.
  // Low-latency mode 4 forces the separate form for planar formats.
  const bool Separate_B = Planar_B && (P.PlanarSeparate_B || P.LowLatencyMode_UL == 4);
  const uint32_t Spacing_UL = P.CoupledSpacing_UL == 4 ? 2 : 1;
  auto Address = [&](uint32_t Channel_UL, uint32_t t, uint32_t b) {
    return Helper_GetOnBoardAddress(Layout_X, static_cast<uint8_t>(Channel_UL), t, b);
  };
  auto Set = [&](uint32_t Channel_UL, uint32_t t, uint32_t b, uint32_t Address_UL) {
    if (Channel_UL < QUARLF_NB_CHANNELS)
      Board_SetOnBoardBufferBaseAddr(P.IsTx_B, static_cast<uint8_t>(Channel_UL), t, b, Address_UL);
  };
  // The video planes of one channel from its video address.
  auto SetVideo = [&](uint32_t Channel_UL, uint32_t b, uint32_t a) {
    Set(Channel_UL, 0, b, a);
    if (Separate_B) {
      if (Semi_B) {
        Set(Channel_UL, 4, b, a + R4);
      } else {
        Set(Channel_UL, First_UL, b, a + R4);
        Set(Channel_UL, Other_UL, b, a + R4 + Uc4);
      }
    } else if (Semi_B) {
      Set(Channel_UL, 4, b, a + R);
    } else {
      // For a packed format Rho is 1, so both plane registers get the end of the video, a + V / D.
      Set(Channel_UL, First_UL, b, a + R);
      Set(Channel_UL, Other_UL, b, a + static_cast<uint32_t>((Rho + 1) * 0.5f * V / D));
    }
  };
  const uint32_t c = P.Channel_UB;
  // In a quadrant layout this second channel takes the second half of each buffer. Example:
  // channel 0, offset 0 and register factor 1 give channel 2.
  const uint32_t c2 = c + ChannelOffset_UL + 2 * LinkFactorForRegisters_UL;
  for (uint32_t b = 0; b < P.NbBuffers_UL; ++b) {
    const uint32_t a = Address(c, 0, b);
    SetVideo(c, b, a);
    if (P.Quadrant_B) {
      if (Separate_B) {
        Set(c2, 0, b, a + R / 2);
        if (Semi_B) {
          Set(c2, 4, b, a + Uc / 2 + R4);
        } else {
          Set(c2, First_UL, b, a + Uc / 2 + R4);
          Set(c2, Other_UL, b, a + Uc / 2 + R4 + Uc4);
        }
      } else if (Planar_B) {
        Set(c2, 0, b, a + static_cast<uint32_t>(0.5f * Rho * V / D));
        if (Semi_B) {
          Set(c2, 4, b, a + static_cast<uint32_t>((3 * Rho + 1) * 0.25f * V / D));
        } else {
          // Half of each chroma plane: the first starts at Rho and the second at (1 + Rho) / 2,
          // each (1 - Rho) / 2 long. With Rho = 0.5 and 8 MiB the halves begin at 5 and 7 MiB,
          // next to luma's 2 MiB.
          Set(c2, First_UL, b, a + static_cast<uint32_t>((3 * Rho + 1) / 4 * V / D));
          Set(c2, Other_UL, b, a + static_cast<uint32_t>((3 + Rho) / 4 * V / D));
        }
      } else {
        Set(c2, 0, b, a + static_cast<uint32_t>(V / (2 * D)));
      }
      if (Thumbnail_B) {
        const uint32_t t3_UL = Address(c, 3, b);
        Set(c, 3, b, t3_UL);
        Set(c2, 3, b, t3_UL + static_cast<uint32_t>(static_cast<float>(ThumbnailSize_UL) / (2 * D)));
      }
    } else if (Thumbnail_B) {
      Set(c, 3, b, Address(c, 3, b));
    }
    if (P.NbCoupledLinks_UL > 1) {
      // Distance between the first channels of two coupled links. Example: 4 links, factor 1,
      // spacing 1 and 2 coupled links give 2, so link 1 starts at c + 2. Link 0 was set above.
      const uint32_t Step_UL = P.NbLinks_UL * LinkFactorForRegisters_UL * Spacing_UL / P.NbCoupledLinks_UL;
      for (uint32_t Link_UL = 1; Link_UL < P.NbCoupledLinks_UL; ++Link_UL) {
        const uint32_t x = c + Link_UL * Step_UL;
        if (Planar_B)
          SetVideo(x, b, Address(x, 0, b));
        else
          Set(x, 0, b, Address(x, 0, b));
        if (Thumbnail_B)
          Set(x, 3, b, Address(x, 3, b));
      }
    }
    for (uint32_t j = 0; j < P.NbLinks_UL; ++j) {
      const uint32_t x = c + j * LinkFactorForRegisters_UL * Spacing_UL;
      for (uint32_t s = 0; s < P.LinkFactor_UL && s < 4; ++s) {
        const uint32_t Ct_UL = static_cast<uint32_t>(GetAncChannelDataType(0, s));
        const uint32_t Yt_UL = static_cast<uint32_t>(GetAncChannelDataType(1, s));
        Set(x, Ct_UL, b, Address(x, Ct_UL, b));
        Set(x, Yt_UL, b, Address(x, Yt_UL, b));
      }
    }
  }
}

// Mirrors the register routine for the description. It first writes the start address of each data
// type, then the extra start addresses, which are computed from entries written just before.
void CQuarlFDrvIF::Helper_FillOnBoardAddresses(const ONBOARD_CHANNEL &P, uint32_t TransportLinks_UL,
                                               BUFFERQUEUE_PARAM *pParam_X, uint32_t LineSize_UL,
                                               uint32_t LineCount_UL, uint32_t FieldMerge_B,
                                               uint32_t Field1ActiveLines_UL, uint32_t Psf_B) {
  ZEP_OPERATION;
  if (pParam_X == nullptr || P.NbBuffers_UL == 0)
    return;
  const OnBoardLayout Layout_X = P.Layout(TransportLinks_UL);
  const _CORE_DATA_FORMAT Format_E = static_cast<_CORE_DATA_FORMAT>(P.CoreFormat_UL);
  const bool Planar_B = Core_DataFormatIsPlanar(Format_E) != 0;
  const bool Semi_B = P.CoreFormat_UL == 30;
  const bool Separate_B = Planar_B && (P.PlanarSeparate_B || P.LowLatencyMode_UL == 4);
  const uint32_t Spacing_UL = P.CoupledSpacing_UL == 4 ? 2 : 1;
  const uint32_t Cp = P.NbCoupledLinks_UL;
  // A zero link count gives step 0, and the loops over k then do not run.
  const uint32_t CoupledStep_UL = Cp != 0 ? P.NbLinks_UL * Spacing_UL * TransportLinks_UL / Cp : 0;
  const uint32_t AncStep_UL = Spacing_UL * TransportLinks_UL;
  const uint32_t *pSize_UL = pParam_X->pBufferSize_UL;
  uint32_t *pUser_UL = pParam_X->pUserParam_UL;
  auto Address = [&](uint32_t Channel_UL, uint32_t t, uint32_t b) {
    return Helper_GetOnBoardAddress(Layout_X, static_cast<uint8_t>(Channel_UL), t, b);
  };
  // An extra start address of the halves and fields, traced as written.
  auto Advlp = [pUser_UL](uint32_t Index_UL, uint32_t Address_UL) {
    pUser_UL[Index_UL] = Address_UL;
    DBG_INFO("QuarlFBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_VIDEO_ADVLP: %d",
             static_cast<int>(Address_UL));
  };
  const uint32_t c = P.Channel_UB;
  // Eight is a hard limit: 12 extra words per buffer from 39 end at 135, where the address table
  // begins, and that table has eight words per type.
  for (uint32_t b = 0; b < P.NbBuffers_UL && b < 8; ++b) {
    const uint32_t V = USER_EXTRA_BASE + 12 * b;
    // The lookups return -1 from link 4 on, which At would turn into a huge index.
    for (uint32_t k = 0; k < Cp && k < 4; ++k) {
      const uint32_t x = c + k * CoupledStep_UL;
      if (Separate_B) {
        const uint32_t Y_UL = Address(x, 0, b);
        // Same page rounding as in SetVideo, so the planes match the registers when both are given
        // the same plane sizes.
        const uint32_t U_UL = Y_UL + RoundUpPage(pSize_UL[BUFQ_DATA_TYPE_VIDEO]);
        const uint32_t Vp_UL = U_UL + RoundUpPage(pSize_UL[BUFQ_DATA_TYPE_PLANE_U]);
        pUser_UL[At(GetPlanarYAddressBase(k), b)] = Y_UL;
        pUser_UL[At(GetPlanar1AddressBase(k), b)] = U_UL;
        pUser_UL[At(GetPlanar2AddressBase(k), b)] = Vp_UL;
        pUser_UL[At(GetSemiPlanarAddressBase(k), b)] = U_UL;
      } else {
        pUser_UL[At(GetVideoAddressBase(0, k), b)] = Address(x, CHN_DATA_TYPE_VIDEO, b);
      }
      pUser_UL[At(GetVideoAddressBase(1, k), b)] = Address(x, CHN_DATA_TYPE_VIDEO_SND_PATH, b);
    }
    for (uint32_t j = 0; j < P.NbLinks_UL && j < 4; ++j) {
      const uint32_t x = c + j * AncStep_UL;
      for (uint32_t s = 0; s < P.LinkFactor_UL && s < 4; ++s) {
        pUser_UL[static_cast<uint32_t>(GetAncAddressBase(0, j, s)) + b] =
            Address(x, static_cast<uint32_t>(GetAncChannelDataType(0, s)), b);
        pUser_UL[static_cast<uint32_t>(GetAncAddressBase(1, j, s)) + b] =
            Address(x, static_cast<uint32_t>(GetAncChannelDataType(1, s)), b);
      }
    }
    // Further start addresses inside a buffer: quarters, halves, fields.
    const uint32_t Y0_UL = pUser_UL[At(GetVideoAddressBase(0, 0), b)];
    if (Planar_B && P.PlanarSeparate_B && Psf_B && P.Quadrant_B) {
      // Starts of the second to fourth quarter of each plane, with luma at words 0 to 2, first
      // chroma or UV at 4 to 6 and second chroma at 8 to 10. An 8 MiB plane gives 2, 4 and 6 MiB.
      for (uint32_t q = 1; q <= 3; ++q) {
        pUser_UL[V + q - 1] = Y0_UL + pSize_UL[BUFQ_DATA_TYPE_VIDEO] * q / 4;
        if (Semi_B) {
          pUser_UL[V + 3 + q] = pUser_UL[At(GetSemiPlanarAddressBase(0), b)] + pSize_UL[BUFQ_DATA_TYPE_PLANE_UV] * q / 4;
        } else {
          pUser_UL[V + 3 + q] = pUser_UL[At(GetPlanar1AddressBase(0), b)] + pSize_UL[BUFQ_DATA_TYPE_PLANE_U] * q / 4;
          pUser_UL[V + 7 + q] = pUser_UL[At(GetPlanar2AddressBase(0), b)] + pSize_UL[BUFQ_DATA_TYPE_PLANE_V] * q / 4;
        }
      }
    } else if (Planar_B && P.PlanarSeparate_B) {
      // Here the 12 words hold the midpoint of each plane, four links for each of three planes.
      for (uint32_t k = 0; k < Cp && k < 4; ++k) {
        Advlp(V + k, pUser_UL[At(GetPlanarYAddressBase(k), b)] + pSize_UL[BUFQ_DATA_TYPE_VIDEO] / 2);
        if (Semi_B) {
          Advlp(V + k + 4, pUser_UL[At(GetSemiPlanarAddressBase(k), b)] + pSize_UL[BUFQ_DATA_TYPE_PLANE_UV] / 2);
        } else {
          Advlp(V + k + 4, pUser_UL[At(GetPlanar1AddressBase(k), b)] + pSize_UL[BUFQ_DATA_TYPE_PLANE_U] / 2);
          Advlp(V + k + 8, pUser_UL[At(GetPlanar2AddressBase(k), b)] + pSize_UL[BUFQ_DATA_TYPE_PLANE_V] / 2);
        }
      }
    } else if (Psf_B && P.Quadrant_B) {
      // Pads the line to a multiple of 32 bytes by rounding its double up to 64. Example: 5000
      // gives 10000, then 10048, then 5024 per line.
      const uint32_t S_UL = LineSize_UL % 32 == 0 ? LineSize_UL * LineCount_UL
                                                  : LineCount_UL * (((2 * LineSize_UL) & ~63u) + 64) / 2;
      const uint32_t s_UL = S_UL / LowLatencyFrameDivisor(static_cast<_CORE_LLM>(P.LowLatencyMode_UL));
      for (uint32_t q = 1; q <= 3; ++q)
        pUser_UL[V + q - 1] = Y0_UL + q * s_UL;
    } else if (FieldMerge_B && Cp != 0) {
      // Lines are padded to 64 bytes here, so 5000 becomes 5056. The second field starts behind
      // the active lines of the first: 540 lines put it 2,730,240 bytes into the buffer.
      const uint32_t Line_UL = LineSize_UL % 64 == 0 ? LineSize_UL : (LineSize_UL & ~63u) + 64;
      for (uint32_t k = 0; k < Cp && k < 4; ++k)
        Advlp(V + k, Address(c + k * P.CoupledSpacing_UL, CHN_DATA_TYPE_VIDEO, b) + Field1ActiveLines_UL * Line_UL);
    }
  }
}

} // namespace CQuarlFDrvIF_NS
