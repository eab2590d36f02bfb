/*
 * Places the video, audio, thumbnail and planar chroma data of a DV channel's buffers in board
 * memory. The constructor settles on one of five buffer mappings; the address calculation turns
 * mapping, channel, direction and buffer index into a base, then adds an offset for the data type
 * and a step for low-latency sub-frames. The results go out either as user words of a buffer queue
 * or through the parameter ROM registers, and both routes check the plan before they write
 * anything.
 */
#include "driver/Repository/DrvIF/OnBoardAddresses/DvOnBoardAddressesMngr.h"

#include "Repository/Dbg/ErrorStack.h"

using namespace SkelDrvProtocol_NS;

const char *XDvBrdChnDataTypeName(uint32_t Type_UL) {
  switch (Type_UL) {
  case XDVBRD_CHN_DATA_TYPE_VIDEO:
    return "XDVBRD_CHN_DATA_TYPE_VIDEO";
  case XDVBRD_CHN_DATA_TYPE_AUDIO:
    return "XDVBRD_CHN_DATA_TYPE_AUDIO";
  case XDVBRD_CHN_DATA_TYPE_VIDEO_PLANAR_U:
    return "XDVBRD_CHN_DATA_TYPE_VIDEO_PLANAR_U";
  case XDVBRD_CHN_DATA_TYPE_VIDEO_PLANAR_V:
    return "XDVBRD_CHN_DATA_TYPE_VIDEO_PLANAR_V";
  case XDVBRD_CHN_DATA_TYPE_THUMBNAIL:
    return "XDVBRD_CHN_DATA_TYPE_THUMBNAIL";
  default:
    return "UNKNOWN";
  }
}

namespace OnBoardAddressesNS {

namespace {

// Audio and thumbnail sit at fixed offsets in the buffer's region: the
// mappings that give a buffer twice the room place them further up.
constexpr uint32_t AUDIO_OFFSET_SINGLE = 0x3C00000;
constexpr uint32_t AUDIO_OFFSET_DOUBLE = 0x7C00000;
// In both layouts the thumbnail starts where the video region ends and the audio follows it:
// 0x3000000 + 0xC00000 = 0x3C00000, and 0x7000000 + 0xC00000 = 0x7C00000. With its 0x300000 bytes
// the audio ends at 0x3F00000 or 0x7F00000, so a change to one of these constants has to be
// carried through to the others.
constexpr uint32_t THUMBNAIL_OFFSET_SINGLE = 0x3000000;
constexpr uint32_t THUMBNAIL_OFFSET_DOUBLE = 0x7000000;
// Regions a low-latency sub-frame group steps through.
constexpr uint32_t VIDEO_REGION_SINGLE = 0x3000000;
constexpr uint32_t VIDEO_REGION_DOUBLE = 0x7000000;
constexpr uint32_t AUDIO_REGION = 0x300000;
constexpr uint32_t THUMBNAIL_REGION = 0xC00000;

constexpr uint32_t UHD_MIN_WIDTH = 3840;
constexpr uint32_t UHD_MIN_HEIGHT = 2160;

bool IsDoubleRoomMapping(uint32_t Mapping_UL) { return Mapping_UL == 1 || Mapping_UL == 3 || Mapping_UL == 4; }

// The mappings whose formula divides the memory by the number of channel slots, so a count of zero
// must be refused for them. Mappings 2 and 3 divide it by direction instead.
bool UsesChannelSlots(uint32_t Mapping_UL) { return Mapping_UL == 0 || Mapping_UL == 1 || Mapping_UL == 4; }

} // namespace

CDvOnBoardAddressesMngr::CDvOnBoardAddressesMngr(CSkelDrvIF *pDrvIF_X,
                                                 AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr *pAtomic_X,
                                                 const DvBoardAddressesMngrParamsIn &Params_X)
    : COnBoardAddresses(pDrvIF_X, pAtomic_X), mParams_X(Params_X), mMapping_UL(SelectBufferMapping(Params_X)) {}

// Request 4 wins outright. Otherwise request and companion must both be 1 to select a split by
// direction (2 or 3), and a large frame selects the mapping with more room (1 or 3). Large means
// both dimensions reach the limit in one of the two listed formats: 3840x2160 in CORE_DF_RGB_64
// without the companion gives 1, the same size in another format gives 0.
uint32_t CDvOnBoardAddressesMngr::SelectBufferMapping(const DvBoardAddressesMngrParamsIn &Params_X) {
  if (Params_X.MappingRequest_UL == 4)
    return 4;
  bool Doubled_B = Params_X.MappingRequest_UL == 1 && Params_X.MappingCompanion_UL == 1;
  bool Uhd_B = Params_X.ActiveWidth_UL >= UHD_MIN_WIDTH && Params_X.ActiveHeight_UL >= UHD_MIN_HEIGHT &&
               (Params_X.DataFormat_E == CORE_DF_RGB_64 || Params_X.DataFormat_E == CORE_DF_RGBA4444_10_LSB);
  if (Uhd_B)
    return Doubled_B ? 3 : 1;
  return Doubled_B ? 2 : 0;
}

// Only mapping 4 needs the channel index below the slot count; mappings 0 and 1 wrap the index
// with a modulo, so there two channels can share a slot.
uint32_t CDvOnBoardAddressesMngr::CheckPlan(const char *pName_c) const {
  ZEP_REPORT_AS(pName_c);
  const DvBoardAddressesMngrParamsIn &P_X = mParams_X;
  if (P_X.BufferCount_UL > ONBRD_MAX_BUFFERS) {
    ZEP_ERROR("Invalid buffer count (%d > %d)", P_X.BufferCount_UL, ONBRD_MAX_BUFFERS);
  } else if (mMapping_UL >= NB_MAPPINGS) {
    ZEP_ERROR("Invalid on board buffer mapping value (%08xh)", mMapping_UL);
  } else if (UsesChannelSlots(mMapping_UL) && P_X.ChannelSlots_UL == 0) {
    ZEP_ERROR("Invalid number of channel slots (%d)", P_X.ChannelSlots_UL);
  } else if (mMapping_UL == 4 && P_X.ChannelIdx_UB >= P_X.ChannelSlots_UL) {
    // This mapping gives each channel its own slot: a channel past the last
    // slot would land beyond the board's memory.
    ZEP_ERROR("Invalid channel index (%d >= %d)", P_X.ChannelIdx_UB, P_X.ChannelSlots_UL);
  } else {
    return DRV_STS_SUCCESS;
  }
  ZEP_ERROR("%s failed", pName_c);
  return DRV_STS_BAD_ARG;
}

uint32_t CDvOnBoardAddressesMngr::GetOnBoardAddress(uint32_t Type_UL, uint32_t BufIdx_UL) const {
  ZEP_OPERATION;
  const DvBoardAddressesMngrParamsIn &P_X = mParams_X;
  if (mMapping_UL >= NB_MAPPINGS) {
    ZEP_ERROR("Invalid on board buffer mapping value (%08xh)", mMapping_UL);
    return ONBRD_INVALID_ADDRESS;
  }
  // Repeats the slot tests of CheckPlan because this method can be called without it, and a zero
  // slot count would divide by zero below.
  if ((UsesChannelSlots(mMapping_UL) && P_X.ChannelSlots_UL == 0) ||
      (mMapping_UL == 4 && P_X.ChannelIdx_UB >= P_X.ChannelSlots_UL))
    return ONBRD_INVALID_ADDRESS;
  const uint32_t M_UL = P_X.MemorySize_UL;
  const uint32_t C_UL = P_X.ChannelSlots_UL;
  const uint32_t P_UL = P_X.BufferStride_UL;
  const uint32_t Ch_UL = P_X.ChannelIdx_UB;
  const uint32_t N_UL = LowLatencyNumberOfBuffersOnBoard(P_X.LowLatencyMode_E);
  // The mask acts as a modulo only while the number of on-board buffers is a power of two.
  const uint32_t I_UL = BufIdx_UL & (N_UL - 1);
  const bool Odd_B = (BufIdx_UL & 1) != 0;
  const uint32_t DirectionBase_UL = P_X.Rx_UL ? 0 : M_UL / 2;

  uint32_t Address_UL = 0;
  switch (mMapping_UL) {
  // One slot per channel, buffers one stride apart. With 0x40000000 bytes, 8 slots and a stride of
  // 0x4000000, channel 9 wraps to slot 1 and its buffer 1 lies at 0x8000000 + 0x4000000 =
  // 0xC000000.
  case 0:
    Address_UL = (M_UL / C_UL) * (Ch_UL % C_UL) + P_UL * I_UL;
    break;
  // Same slots, but two buffers placed two strides apart, which gives each one the double room.
  case 1:
    Address_UL = (BufIdx_UL & 1) * 2 * P_UL + (M_UL / C_UL) * (Ch_UL % C_UL);
    break;
  // Inputs use the lower half of the memory and outputs the upper half, whatever the channel. With
  // 0x40000000 bytes and 2 buffers the step is 0x20000000 / 4 = 0x8000000, so an output's buffer 1
  // lies at 0x28000000.
  case 2:
    Address_UL = DirectionBase_UL + I_UL * ((M_UL / 2) / (2 * N_UL));
    break;
  // Same split by direction with only two buffers, a quarter of the memory apart: an output's
  // buffer 1 lies at 0x30000000 of 0x40000000 bytes.
  case 3:
    Address_UL = DirectionBase_UL + (Odd_B ? 2 * (M_UL / 8) : 0);
    break;
  // Mapping 4 halves the channel's own slot between even and odd buffers. With 0x40000000 bytes
  // and 4 slots, channel 2, buffer 1 lies at 0x20000000 + 0x8000000 = 0x28000000.
  default:
    Address_UL = (M_UL / C_UL) * Ch_UL + (Odd_B ? M_UL / (2 * C_UL) : 0);
    break;
  }

  const bool Double_B = IsDoubleRoomMapping(mMapping_UL);
  uint32_t Region_UL = 0;
  switch (Type_UL) {
  case XDVBRD_CHN_DATA_TYPE_VIDEO:
    Region_UL = Double_B ? VIDEO_REGION_DOUBLE : VIDEO_REGION_SINGLE;
    break;
  case XDVBRD_CHN_DATA_TYPE_AUDIO:
    Address_UL += Double_B ? AUDIO_OFFSET_DOUBLE : AUDIO_OFFSET_SINGLE;
    Region_UL = AUDIO_REGION;
    break;
  case XDVBRD_CHN_DATA_TYPE_THUMBNAIL:
    Address_UL += Double_B ? THUMBNAIL_OFFSET_DOUBLE : THUMBNAIL_OFFSET_SINGLE;
    Region_UL = THUMBNAIL_REGION;
    break;
  default:
    ZEP_ERROR("Invalid data type (%08xh)", Type_UL);
    break;
  }
  // Buffer indexes advance through the region in groups of four, so indexes 0 to 3 add nothing.
  // With a denominator of 4, index 5 is in group 1 and moves video in the single layout by
  // 0x3000000 / 4 = 0xC00000.
  if (P_X.LowLatencyMode_E != CORE_LLM_DISABLED) {
    float Step_f = static_cast<float>(I_UL >> 2) / static_cast<float>(LowLatencyDenominator(P_X.LowLatencyMode_E));
    Address_UL += static_cast<uint32_t>(Step_f * static_cast<float>(Region_UL));
  }
  return Address_UL + P_X.BaseAddress_UL;
}

// The chroma planes follow the luma plane, so their address is the buffer's video address plus an
// offset worked out from the active size. The products are kept in 64 bits so that they cannot
// overflow before the division.
uint32_t CDvOnBoardAddressesMngr::GetOnBoardAddressPlanar(uint32_t Plane_UL, uint32_t BufIdx_UL) const {
  ZEP_OPERATION;
  const DvBoardAddressesMngrParamsIn &P_X = mParams_X;
  if (Plane_UL != XDVBRD_CHN_DATA_TYPE_VIDEO_PLANAR_U && Plane_UL != XDVBRD_CHN_DATA_TYPE_VIDEO_PLANAR_V) {
    ZEP_ERROR("%s: Invalid data type (%08xh)", "GetOnBoardAddressPlanar", Plane_UL);
    return 0;
  }
  const uint64_t F_ULL = LowLatencyFrameDivisor(P_X.LowLatencyMode_E);
  const uint64_t A_ULL = static_cast<uint64_t>(P_X.ActiveHeight_UL) * P_X.ActiveWidth_UL;
  const bool Aligned_B = P_X.LowLatencyMode_E == CORE_LLM_DATA_BLOCK || P_X.Planar_UL != 0;
  // Inverted planar formats put V first, unless the planes are separate.
  const bool VFirst_B = Core_DataFormatIsInvertedPlanar(P_X.DataFormat_E) && P_X.Planar_UL == 0;
  const uint32_t FirstPlane_UL = VFirst_B ? XDVBRD_CHN_DATA_TYPE_VIDEO_PLANAR_V : XDVBRD_CHN_DATA_TYPE_VIDEO_PLANAR_U;

  uint32_t First_UL = static_cast<uint32_t>(A_ULL / F_ULL);
  uint32_t Offset_UL;
  if (Plane_UL == FirstPlane_UL) {
    // The first chroma plane starts right after the luma: for 1920x1080 and a frame divisor of 1
    // that is 2073600, or 2076672 once rounded up to 4096.
    Offset_UL = Aligned_B ? RoundUp4096(First_UL) : First_UL;
  } else if (Aligned_B) {
    uint64_t H_ULL = Core_GetPlanarPlanUAndVHeightDivisor(P_X.DataFormat_E);
    // The second plane also skips the first one, whose size is the luma divided by 2 and by the
    // height divisor, with 0 counted as 1. For 1920x1080 and a height divisor of 2 this is 518400,
    // rounded to 520192, plus 2076672.
    uint64_t Divisor_ULL = F_ULL * (H_ULL != 0 ? H_ULL : 1) * 2;
    Offset_UL = RoundUp4096(static_cast<uint32_t>(A_ULL / Divisor_ULL)) + RoundUp4096(First_UL);
  } else {
    // Packed planes: luma plus a quarter of it, 2592000 for 1920x1080.
    Offset_UL = static_cast<uint32_t>(A_ULL * 5 / (4 * F_ULL));
  }
  uint32_t Video_UL = GetOnBoardAddress(XDVBRD_CHN_DATA_TYPE_VIDEO, BufIdx_UL);
  // The invalid marker is passed on as it is; adding the offset would make it look like an
  // ordinary address.
  return Video_UL == ONBRD_INVALID_ADDRESS ? ONBRD_INVALID_ADDRESS : Offset_UL + Video_UL;
}

uint32_t CDvOnBoardAddressesMngr::IOnBoardAddressesFillUserParams(BUFFERQUEUE_PARAM *pParams_X) {
  ZEP_OPERATION;
  if (pParams_X == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d", "pBufferQueueParams_X", 0);
    return DRV_STS_BAD_ARG;
  }
  uint32_t Status_UL = CheckPlan(__func__);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  const DvBoardAddressesMngrParamsIn &P_X = mParams_X;
  // Sizes of the Y, U and V planes, set by the platform before the call.
  const uint32_t SizeY_UL = pParams_X->pBufferSize_UL[3];
  const uint32_t SizeU_UL = pParams_X->pBufferSize_UL[4];
  const uint32_t SizeV_UL = pParams_X->pBufferSize_UL[5];
  const bool ThreePlanes_B = (P_X.LowLatencyMode_E == CORE_LLM_DATA_BLOCK || P_X.Planar_UL != 0) && SizeY_UL != 0;
  auto Set = [&](uint32_t Index_UL, const char *pIndexName_c, uint32_t Value_UL) {
    SetUserWord(pParams_X, Index_UL, Value_UL);
    DBG_INFO("%s[%s(%d)] = 0x%08x", "pUserParams_UL", pIndexName_c, Index_UL, Value_UL);
  };

  for (uint32_t b = 0; b < P_X.BufferCount_UL; b++) {
    const uint32_t Video_UL = GetOnBoardAddress(XDVBRD_CHN_DATA_TYPE_VIDEO, b);
    // Each plane starts at the rounded end of the one before; these values are used only when the
    // planes are published separately or for the half-frame addresses.
    const uint32_t PlaneU_UL = Video_UL + RoundUp4096(SizeY_UL);
    const uint32_t PlaneV_UL = PlaneU_UL + RoundUp4096(SizeU_UL);
    if (ThreePlanes_B) {
      Set(XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_PLANE_Y_BASE + b,
          "XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_PLANE_Y_BASE + BufIdx_UL", Video_UL);
      Set(XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_PLANE_U_BASE + b,
          "XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_PLANE_U_BASE + BufIdx_UL", PlaneU_UL);
      Set(XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_PLANE_V_BASE + b,
          "XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_PLANE_V_BASE + BufIdx_UL", PlaneV_UL);
    } else {
      Set(XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_VIDEO_BASE + b,
          "XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_VIDEO_BASE + BufIdx_UL", Video_UL);
    }
    Set(XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_AUDIO_BASE + b,
        "XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_AUDIO_BASE + BufIdx_UL",
        GetOnBoardAddress(XDVBRD_CHN_DATA_TYPE_AUDIO, b));
    if (P_X.Rx_UL)
      Set(XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_THUMBNAIL_BASE + b,
          "XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_THUMBNAIL_BASE + BufIdx_UL",
          GetOnBoardAddress(XDVBRD_CHN_DATA_TYPE_THUMBNAIL, b));
    if (P_X.AdvancedLowLatency_UL) {
      // The middle of the frame, where the second half's transfer starts.
      const uint32_t Advlp_UL = XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_VIDEO_ADVLP + b * 7;
      const char *pName_c = "XDVBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_VIDEO_ADVLP + (BufIdx_UL*7)";
      if (P_X.Planar_UL != 0 && SizeY_UL != 0) {
        Set(Advlp_UL, pName_c, Video_UL + SizeY_UL / 2);
        Set(Advlp_UL + 1, pName_c, PlaneU_UL + SizeU_UL / 2);
        Set(Advlp_UL + 2, pName_c, PlaneV_UL + SizeV_UL / 2);
      } else {
        // Half the height, with an odd count rounded up: 1080 lines give 540, 1125 give 563.
        uint32_t HalfLines_UL = static_cast<uint32_t>(static_cast<double>(P_X.ActiveHeight_UL) * 0.5 + 0.5);
        Set(Advlp_UL, pName_c, Video_UL + RoundUp64(P_X.LineSize_UL) * HalfLines_UL);
      }
    }
  }
  return DRV_STS_SUCCESS;
}

uint32_t CDvOnBoardAddressesMngr::IOnBoardAddressesHwRegisters(ParamRomAProvider GetParamRomA_X) {
  ZEP_OPERATION;
  const DvBoardAddressesMngrParamsIn &P_X = mParams_X;
  uint32_t Status_UL = CheckPlan(__func__);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = CheckRomAccess(__func__, P_X.pParamsRomA_X, P_X.pParamsRomD_X);
  if (Status_UL == DRV_STS_SUCCESS && !GetParamRomA_X) {
    ZEP_ERROR("A pointer is null: %s = %d", "GetParamRomA", 0);
    Status_UL = DRV_STS_BAD_ARG;
  }
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  const CORE_CHANNEL_DIRECTION Direction_E = P_X.Rx_UL ? CORE_CHANNEL_DIRECTION_RX : CORE_CHANNEL_DIRECTION_TX;
  for (uint32_t b = 0; b < P_X.BufferCount_UL; b++) {
    // Indexed by data type below, so the entries must stand in the order of the type values.
    const uint32_t pAddress_UL[NB_XDVBRD_CHN_DATA_TYPE] = {
        GetOnBoardAddress(XDVBRD_CHN_DATA_TYPE_VIDEO, b), GetOnBoardAddress(XDVBRD_CHN_DATA_TYPE_AUDIO, b),
        GetOnBoardAddressPlanar(XDVBRD_CHN_DATA_TYPE_VIDEO_PLANAR_U, b),
        GetOnBoardAddressPlanar(XDVBRD_CHN_DATA_TYPE_VIDEO_PLANAR_V, b),
        P_X.Rx_UL ? GetOnBoardAddress(XDVBRD_CHN_DATA_TYPE_THUMBNAIL, b) : 0};
    for (uint32_t Type_UL = 0; Type_UL < NB_XDVBRD_CHN_DATA_TYPE; Type_UL++) {
      // An output has no thumbnail: its slot keeps what it holds rather than
      // point the board at address 0.
      if (Type_UL == XDVBRD_CHN_DATA_TYPE_THUMBNAIL && !P_X.Rx_UL)
        continue;
      unsigned int Slot_UL = 0xFFFFFFFF;
      // A type without a slot is logged and skipped; the other writes go on and the call still
      // returns success.
      if (GetParamRomA_X(Direction_E, P_X.ChannelIdx_UB, Type_UL, b, &Slot_UL) == 0) {
        DBG_ERR("%s failed (%s = %d; %s = %d)", "CDvOnBoardAddressesMngr::IOnBoardAddressesHwRegisters", "BufIdx_UL",
                b, "ChnDataType_UL", Type_UL);
        continue;
      }
      WriteRomPair(P_X.pParamsRomA_X, P_X.pParamsRomD_X, Slot_UL, pAddress_UL[Type_UL]);
      DBG_INFO("%s -> %d, %s %08x [%s %08x]", XDvBrdChnDataTypeName(Type_UL), Type_UL, "PARAMS_ROM_D",
               pAddress_UL[Type_UL], "PARAMS_ROM_A", Slot_UL);
    }
  }
  return DRV_STS_SUCCESS;
}

} // namespace OnBoardAddressesNS
