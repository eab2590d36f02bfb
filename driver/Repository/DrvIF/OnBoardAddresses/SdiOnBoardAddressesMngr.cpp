/*
 * Computes where the buffers of an SDI stream sit in board memory and delivers the addresses
 * twice: as user words of the buffer queue and as slot and address pairs in the parameters ROM.
 * Both paths start with CheckPlan and take their addresses from GetOnBoardAddress, so driver and
 * FPGA agree as long as they use the same link positions. Those positions come from LinkSpacing,
 * which spreads the video links among the ancillary ones. The description is copied at
 * construction and not changed afterwards, so the two calls see the same plan.
 */
#include "driver/Repository/DrvIF/OnBoardAddresses/SdiOnBoardAddressesMngr.h"

#include "Repository/Dbg/ErrorStack.h"

#include <vector>

using namespace SkelDrvProtocol_NS;

const char *XSdiBrdChnDataTypeName(uint32_t Type_UL) {
  // A name's position is the numeric value of its type, so the order has to follow the type
  // values.
  static const char *const ppName_c[NB_XSDIBRD_CHN_DATA_TYPE] = {
      "XSDIBRD_CHN_DATA_TYPE_VIDEO",          "XSDIBRD_CHN_DATA_TYPE_YANC",     "XSDIBRD_CHN_DATA_TYPE_CANC",
      "XSDIBRD_CHN_DATA_TYPE_VIDEO_SND_PATH", "XSDIBRD_CHN_DATA_TYPE_PLANAR1",  "XSDIBRD_CHN_DATA_TYPE_PLANAR2",
      "XSDIBRD_CHN_DATA_TYPE_YANCB",          "XSDIBRD_CHN_DATA_TYPE_CANCB"};
  return Type_UL < NB_XSDIBRD_CHN_DATA_TYPE ? ppName_c[Type_UL] : "UNKNOWN";
}

namespace OnBoardAddressesNS {

namespace {

// A power of two, hence exact in a float: multiplying by it adds no rounding of its own.
constexpr float MEMORY_UNIT_BYTES = 67108864.0f; // 64 MiB

// Per mapping and data type (video, Y ANC, C ANC, second path, the two
// planar types, Y ANC B, C ANC B): the offset in the buffer's region and the
// region a low-latency sub-frame group steps through.
constexpr uint32_t pTypeOffset_UL[2][NB_XSDIBRD_CHN_DATA_TYPE] = {
    {0, 0x1A00000, 0x1D00000, 0x16C0000, 0, 0, 0x1B80000, 0x1E80000},
    {0, 0x23DC000, 0x26DC000, 0x21C0000, 0, 0, 0x255C000, 0x285C000}};
// In the first row the regions follow one another without a gap: video ends at 0x16C0000 where the
// second path starts, that one ends at 0x1A00000 where Y ANC starts, and C ANC B ends at
// 0x2000000, or 32 MiB. A changed size therefore moves the offsets after it.
constexpr uint32_t pLowLatencyRegion_UL[2][NB_XSDIBRD_CHN_DATA_TYPE] = {
    {0x16C0000, 0x180000, 0x180000, 0x340000, 0, 0, 0x180000, 0x180000},
    {0x21C0000, 0x180000, 0x180000, 0x21C0000, 0, 0, 0x180000, 0x180000}};

// These two types have no place of their own in the tables above; their zero entries are fillers.
bool IsPlanar(uint32_t Type_UL) {
  return Type_UL == XSDIBRD_CHN_DATA_TYPE_PLANAR1 || Type_UL == XSDIBRD_CHN_DATA_TYPE_PLANAR2;
}

// The second path counts as video, so it is walked per video link with the video spacing, not per
// ANC link.
bool IsVideoType(uint32_t Type_UL) {
  return Type_UL == XSDIBRD_CHN_DATA_TYPE_VIDEO || Type_UL == XSDIBRD_CHN_DATA_TYPE_VIDEO_SND_PATH;
}

} // namespace

// A mapping request other than 1 falls back to mapping 0. The ROM registers are borrowed, not
// owned, and a null one is only noticed when the ROM is about to be programmed.
CSdiOnBoardAddressesMngr::CSdiOnBoardAddressesMngr(CSkelDrvIF *pDrvIF_X,
                                                   AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr *pAtomic_X,
                                                   _MM32_REGISTER *pParamsRomA_X, _MM32_REGISTER *pParamsRomD_X,
                                                   const SdiBoardAddressesMngrParamsIn &Params_X)
    : COnBoardAddresses(pDrvIF_X, pAtomic_X), mpParamsRomA_X(pParamsRomA_X), mpParamsRomD_X(pParamsRomD_X),
      mParams_X(Params_X), mMapping_UL(Params_X.MappingRequest_UL == 1 ? 1 : 0) {}

uint32_t CSdiOnBoardAddressesMngr::LinkSpacing() const {
  // Keeps the division below from dividing by zero; without video links the value is not used to
  // place anything.
  if (mParams_X.VideoLinks_UL == 0)
    return 1;
  // With 4 ANC links and 2 video links the spacing is 2, so the video links take positions 0 and
  // 2. With 1 ANC link and 2 video links the quotient is 0 and the result becomes 1.
  uint32_t Spacing_UL = (mParams_X.AncLinks_UL / mParams_X.VideoLinks_UL) & 0xFF;
  // Fewer ANC links than video links: each video link still needs a place
  // (and a ROM slot) of its own.
  return Spacing_UL != 0 ? Spacing_UL : 1;
}

// The tests form one chain, so only the first broken rule is logged, under the name of the calling
// method. A count of zero buffers or links passes: the loops that follow then have nothing to
// write.
uint32_t CSdiOnBoardAddressesMngr::CheckPlan(const char *pName_c) const {
  ZEP_REPORT_AS(pName_c);
  const SdiBoardAddressesMngrParamsIn &P_X = mParams_X;
  if (P_X.BufferCount_UL > ONBRD_MAX_BUFFERS) {
    ZEP_ERROR("Invalid buffer count (%d > %d)", P_X.BufferCount_UL, ONBRD_MAX_BUFFERS);
  } else if (P_X.VideoLinks_UL > MAX_LINKS || P_X.AncLinks_UL > MAX_LINKS) {
    // The user words of a fifth link would be those of the first.
    ZEP_ERROR("Invalid number of links (%d video, %d ANC)", P_X.VideoLinks_UL, P_X.AncLinks_UL);
  } else if (mMapping_UL >= NB_MAPPINGS) {
    ZEP_ERROR("Invalid on board buffer mapping value (%08xh)", mMapping_UL);
  } else if (P_X.ChannelSlots_UL == 0) {
    ZEP_ERROR("Invalid number of channel slots (%d)", P_X.ChannelSlots_UL);
  } else {
    return DRV_STS_SUCCESS;
  }
  ZEP_ERROR("%s failed", pName_c);
  return DRV_STS_BAD_ARG;
}

// The address is built in layers: the start of the channel's region, the buffer's share of that
// region, the offset of the data type, and in low latency a step for the sub-frame group.
uint32_t CSdiOnBoardAddressesMngr::GetOnBoardAddress(uint32_t Type_UL, uint32_t BufIdx_UL, uint32_t Link_UL) const {
  ZEP_OPERATION;
  const SdiBoardAddressesMngrParamsIn &P_X = mParams_X;
  if (mMapping_UL >= NB_MAPPINGS) {
    ZEP_ERROR("Invalid on board buffer mapping value (%08xh)", mMapping_UL);
    return ONBRD_INVALID_ADDRESS;
  }
  if (P_X.ChannelSlots_UL == 0)
    return ONBRD_INVALID_ADDRESS;
  // The B copies of the ANC buffers take the next mode's buffer count.
  const _CORE_LLM Mode_E = static_cast<_CORE_LLM>(P_X.LowLatencyMode_E + (P_X.AncB_UL ? 1 : 0));
  const uint32_t N_UL = LowLatencyNumberOfBuffersOnBoard(Mode_E);
  // The mask acts as a modulo, which holds only while the number of on-board buffers is a power of
  // two. Higher buffer indexes wrap onto the same places: with 4 on board, buffer 6 uses place 2.
  const uint32_t I_UL = BufIdx_UL & (N_UL - 1);
  const float Units_f = static_cast<float>(P_X.MemoryUnits_UL);
  uint32_t Address_UL;
  if (mMapping_UL == 0) {
    // One region per channel slot. With 32 memory units and 8 slots, Z_UL is 4 units or 256 MiB;
    // with 4 buffers on board they lie 64 MiB apart. The product has to fit in 32 bits, so a
    // slot's share must stay below 64 units.
    uint32_t Z_UL = static_cast<uint32_t>(Units_f / static_cast<float>(P_X.ChannelSlots_UL) * MEMORY_UNIT_BYTES);
    Address_UL = (Link_UL + P_X.FirstChannelIdx_UB) * Z_UL + I_UL * (Z_UL / N_UL);
  } else {
    // This mapping cuts the memory into twice as many regions and splits each in four, whatever
    // N_UL is, so buffer 5 takes the second quarter.
    uint32_t Z_UL =
        static_cast<uint32_t>(Units_f / static_cast<float>(2 * P_X.ChannelSlots_UL) * MEMORY_UNIT_BYTES);
    Address_UL = Z_UL * (Link_UL + P_X.FirstChannelIdx_UB + (P_X.Rx_UL ? 0 : 1)) + (Z_UL / 4) * (BufIdx_UL & 3);
  }
  // This exit also protects the lookups below, where a type of 8 or more would index past the end
  // of the tables.
  if (IsPlanar(Type_UL) || Type_UL >= NB_XSDIBRD_CHN_DATA_TYPE) {
    ZEP_ERROR("Invalid data type (%08xh)", Type_UL);
    return Address_UL;
  }
  Address_UL += pTypeOffset_UL[mMapping_UL][Type_UL];
  if (Mode_E != CORE_LLM_DISABLED) {
    // Four consecutive buffers form one group, and the group number is taken as a fraction of the
    // type's region. With a denominator of 4, buffer 9 is in group 2 and moves by half: for video
    // in mapping 0 that is 0xB60000. Buffers 0 to 3 do not move.
    float Step_f = static_cast<float>(I_UL >> 2) / static_cast<float>(LowLatencyDenominator(Mode_E));
    Address_UL += static_cast<uint32_t>(Step_f * static_cast<float>(pLowLatencyRegion_UL[mMapping_UL][Type_UL]));
  }
  return Address_UL;
}

uint32_t CSdiOnBoardAddressesMngr::IOnBoardAddressesFillUserParams(BUFFERQUEUE_PARAM *pParams_X) {
  ZEP_OPERATION;
  if (pParams_X == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d", "pBufferQueueParams_X", 0);
    return DRV_STS_BAD_ARG;
  }
  // Checked before the first word is stored, so a rejected plan leaves the queue parameters as
  // they were.
  uint32_t Status_UL = CheckPlan(__func__);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  const SdiBoardAddressesMngrParamsIn &P_X = mParams_X;
  // The word index comes from type, link and buffer; the name passed along serves only the log.
  auto Set = [&](XSDIBRD_CHN_DATA_TYPE Type_E, uint32_t Link_UL, uint32_t BufIdx_UL,
                                       const char *pIndexName_c, uint32_t Value_UL) {
    uint32_t Index_UL = GetBufQueueUsrParamIdx(Type_E, Link_UL, BufIdx_UL);
    SetUserWord(pParams_X, Index_UL, Value_UL);
    DBG_INFO("%s[%s(%d)] = 0x%08x", "pUserParams_UL", pIndexName_c, Index_UL, Value_UL);
  };
  const uint32_t Spacing_UL = LinkSpacing();
  for (uint32_t b = 0; b < P_X.BufferCount_UL; b++) {
    // The words are numbered by j without gaps, while the address uses the spaced position p. With
    // a spacing of 2, the second video link fills the words of link 1 with the address of position
    // 2.
    for (uint32_t j = 0, p = 0; j < P_X.VideoLinks_UL; j++, p += Spacing_UL) {
      Set(XSDIBRD_CHN_DATA_TYPE_VIDEO, j, b, "GetBufQueueUsrParamIdx(XSDIBRD_CHN_DATA_TYPE_VIDEO, CoupledLinkIdx_UL, BufIdx_UL)",
          GetOnBoardAddress(XSDIBRD_CHN_DATA_TYPE_VIDEO, b, p));
      // Filled whether or not the stream uses a second path; the ROM programming, in contrast,
      // depends on SecondVideoPath_UL.
      Set(XSDIBRD_CHN_DATA_TYPE_VIDEO_SND_PATH, j, b,
          "GetBufQueueUsrParamIdx(XSDIBRD_CHN_DATA_TYPE_VIDEO_SND_PATH, CoupledLinkIdx_UL, BufIdx_UL)",
          GetOnBoardAddress(XSDIBRD_CHN_DATA_TYPE_VIDEO_SND_PATH, b, p));
    }
    for (uint32_t j = 0; j < P_X.AncLinks_UL; j++) {
      Set(XSDIBRD_CHN_DATA_TYPE_CANC, j, b, "GetBufQueueUsrParamIdx(XSDIBRD_CHN_DATA_TYPE_CANC, LinkOffset_UL, BufIdx_UL)",
          GetOnBoardAddress(XSDIBRD_CHN_DATA_TYPE_CANC, b, j));
      Set(XSDIBRD_CHN_DATA_TYPE_YANC, j, b, "GetBufQueueUsrParamIdx(XSDIBRD_CHN_DATA_TYPE_YANC, LinkOffset_UL, BufIdx_UL)",
          GetOnBoardAddress(XSDIBRD_CHN_DATA_TYPE_YANC, b, j));
      if (P_X.AncB_UL) {
        Set(XSDIBRD_CHN_DATA_TYPE_CANCB, j, b,
            "GetBufQueueUsrParamIdx(XSDIBRD_CHN_DATA_TYPE_CANCB, LinkOffset_UL, BufIdx_UL)",
            GetOnBoardAddress(XSDIBRD_CHN_DATA_TYPE_CANCB, b, j));
        Set(XSDIBRD_CHN_DATA_TYPE_YANCB, j, b,
            "GetBufQueueUsrParamIdx(XSDIBRD_CHN_DATA_TYPE_YANCB, LinkOffset_UL, BufIdx_UL)",
            GetOnBoardAddress(XSDIBRD_CHN_DATA_TYPE_YANCB, b, j));
      }
    }
    if (P_X.AdvancedLowLatency_UL) {
      const SDI_VIDEOSTD_CHARACTERISTICS *pStd_X = SDI_GetVidStdCharacteristics(P_X.VideoStd_E, 0);
      uint32_t LineSize_UL = 0;
      // A standard without active lines would divide by zero; the line size then stays 0 and the
      // word holds the plain video address. Otherwise the frame size is divided back into lines
      // and rounded up to 64 bytes, so a 3000-byte line counts as 3008.
      if (pStd_X->ActiveLines != 0)
        LineSize_UL = RoundUp64(Core_TranslatePixelsToSize(P_X.DataFormat_E,
                                                           static_cast<uint32_t>(pStd_X->ActiveSamples) *
                                                               pStd_X->ActiveLines) /
                                pStd_X->ActiveLines);
      // The blocks are 7 words apart, so buffer 2 uses word 21 + 14 = 35.
      uint32_t Index_UL = XSDIBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_VIDEO_ADVLP + 7 * b;
      // This points just past the active lines of the first field, counted from the first video
      // link's buffer.
      uint32_t Value_UL = GetOnBoardAddress(XSDIBRD_CHN_DATA_TYPE_VIDEO, b, 0) + LineSize_UL * pStd_X->Field1ActiveLines;
      SetUserWord(pParams_X, Index_UL, Value_UL);
      DBG_INFO("%s[%s(%d)] = 0x%08x", "pUserParams_UL", "XSDIBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_VIDEO_ADVLP + (BufIdx_UL*7)",
               Index_UL, Value_UL);
    }
  }
  return DRV_STS_SUCCESS;
}

uint32_t CSdiOnBoardAddressesMngr::IOnBoardAddressesHwRegisters(ParamRomAProvider GetParamRomA_X) {
  ZEP_OPERATION;
  const SdiBoardAddressesMngrParamsIn &P_X = mParams_X;
  uint32_t Status_UL = CheckPlan(__func__);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = CheckRomAccess(__func__, mpParamsRomA_X, mpParamsRomD_X);
  // Calling an empty std::function throws, so it is refused here, before the first ROM write.
  if (Status_UL == DRV_STS_SUCCESS && !GetParamRomA_X) {
    ZEP_ERROR("A pointer is null: %s = %d", "GetParamRomA", 0);
    Status_UL = DRV_STS_BAD_ARG;
  }
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;

  const uint32_t Spacing_UL = LinkSpacing();
  const uint32_t F_UL = LowLatencyFrameDivisor(P_X.LowLatencyMode_E);
  const CORE_CHANNEL_DIRECTION RxTx_E = P_X.Rx_UL ? CORE_CHANNEL_DIRECTION_RX : CORE_CHANNEL_DIRECTION_TX;
  // A transmit channel offset makes the link entries use transmit slots even when Rx_UL is set;
  // the quadrant lookup keeps the plain direction.
  const CORE_CHANNEL_DIRECTION Direction_E = P_X.TxChannelOffset_UL != 0 ? CORE_CHANNEL_DIRECTION_TX : RxTx_E;
  for (uint32_t b = 0; b < P_X.BufferCount_UL; b++) {
    // Addresses are gathered per type first and programmed afterwards, because the ROM loop runs
    // in type order while the links are walked video first, then ANC.
    std::vector<uint32_t> pEntry_X[NB_XSDIBRD_CHN_DATA_TYPE];
    bool pComputed_B[NB_XSDIBRD_CHN_DATA_TYPE] = {};
    for (uint32_t j = 0, p = 0; j < P_X.VideoLinks_UL; j++, p += Spacing_UL) {
      pEntry_X[XSDIBRD_CHN_DATA_TYPE_VIDEO].push_back(GetOnBoardAddress(XSDIBRD_CHN_DATA_TYPE_VIDEO, b, p));
      pComputed_B[XSDIBRD_CHN_DATA_TYPE_VIDEO] = true;
      if (P_X.SecondVideoPath_UL) {
        pEntry_X[XSDIBRD_CHN_DATA_TYPE_VIDEO_SND_PATH].push_back(
            GetOnBoardAddress(XSDIBRD_CHN_DATA_TYPE_VIDEO_SND_PATH, b, p));
        pComputed_B[XSDIBRD_CHN_DATA_TYPE_VIDEO_SND_PATH] = true;
      }
    }
    for (uint32_t j = 0; j < P_X.AncLinks_UL; j++) {
      for (uint32_t Type_UL : {XSDIBRD_CHN_DATA_TYPE_CANC, XSDIBRD_CHN_DATA_TYPE_YANC}) {
        pEntry_X[Type_UL].push_back(GetOnBoardAddress(Type_UL, b, j));
        pComputed_B[Type_UL] = true;
      }
      if (P_X.AncB_UL) {
        for (uint32_t Type_UL : {XSDIBRD_CHN_DATA_TYPE_CANCB, XSDIBRD_CHN_DATA_TYPE_YANCB}) {
          pEntry_X[Type_UL].push_back(GetOnBoardAddress(Type_UL, b, j));
          pComputed_B[Type_UL] = true;
        }
      }
    }
    // The third quadrant of a 4K picture, per video type; an entry that is
    // not computed is never programmed, so the board is not pointed at
    // address 0 for a buffer it does not have.
    uint32_t pQuadrant_UL[NB_XSDIBRD_CHN_DATA_TYPE] = {};
    bool pQuadrant_B[NB_XSDIBRD_CHN_DATA_TYPE] = {};
    if (P_X.Quadrant4K_UL) {
      // Half a transfer unit past the first link's buffer. For 16588800 bytes that is 8294400 with
      // a divisor of 1 and 2073600 with a divisor of 4. The second path uses a 32nd in place of a
      // half.
      pQuadrant_UL[XSDIBRD_CHN_DATA_TYPE_VIDEO] =
          GetOnBoardAddress(XSDIBRD_CHN_DATA_TYPE_VIDEO, b, 0) + P_X.ByteSize_UL / (2 * F_UL);
      pQuadrant_B[XSDIBRD_CHN_DATA_TYPE_VIDEO] = true;
      if (P_X.SecondVideoPath_UL) {
        pQuadrant_UL[XSDIBRD_CHN_DATA_TYPE_VIDEO_SND_PATH] =
            GetOnBoardAddress(XSDIBRD_CHN_DATA_TYPE_VIDEO_SND_PATH, b, 0) + P_X.ByteSize_UL / (32 * F_UL);
        pQuadrant_B[XSDIBRD_CHN_DATA_TYPE_VIDEO_SND_PATH] = true;
      }
    }

    // Lives for one buffer only: a missing quadrant slot drops the remaining types of this buffer,
    // and the next buffer starts afresh.
    bool BufferEnded_B = false;
    for (uint32_t Type_UL = 0; Type_UL < NB_XSDIBRD_CHN_DATA_TYPE && !BufferEnded_B; Type_UL++) {
      const bool Video_B = IsVideoType(Type_UL);
      const uint32_t Links_UL = Video_B ? P_X.VideoLinks_UL : P_X.AncLinks_UL;
      const uint32_t Step_UL = Video_B ? Spacing_UL : 1;
      for (uint32_t j = 0; j < Links_UL; j++) {
        if (!pComputed_B[Type_UL] || j >= pEntry_X[Type_UL].size())
          continue;
        // The channel follows the same spacing as the address: first channel 0 with spacing 2 puts
        // video link 1 on channel 2, before the transmit offset is added.
        uint32_t Channel_UL = P_X.FirstChannelIdx_UB + j * Step_UL + P_X.TxChannelOffset_UL;
        unsigned int Slot_UL = 0xFFFFFFFF;
        // No slot for this link ends the links of this type, but its quadrant is still tried. A
        // missing slot is not an error, and the method goes on to return success.
        if (GetParamRomA_X(Direction_E, Channel_UL, Type_UL, b, &Slot_UL) == 0)
          break;
        WriteRomPair(mpParamsRomA_X, mpParamsRomD_X, Slot_UL, pEntry_X[Type_UL][j]);
        DBG_INFO("%s -> %d, %s %08x [%s %08x]", XSdiBrdChnDataTypeName(Type_UL), Type_UL, "PARAMS_ROM_D",
                 pEntry_X[Type_UL][j], "PARAMS_ROM_A", Slot_UL);
      }
      if (pQuadrant_B[Type_UL]) {
        const uint32_t Quadrant_UL = pQuadrant_UL[Type_UL];
        unsigned int Slot_UL = 0xFFFFFFFF;
        // The quadrant goes into the slot of the third channel counted from the first, which is
        // why it is written after the links: it replaces what a link may have put there.
        if (GetParamRomA_X(RxTx_E, P_X.FirstChannelIdx_UB + 2u, Type_UL, b, &Slot_UL) == 0) {
          BufferEnded_B = true;
          continue;
        }
        WriteRomPair(mpParamsRomA_X, mpParamsRomD_X, Slot_UL, Quadrant_UL);
        DBG_INFO("%s -> %d, %s %08x [%s %08x]", XSdiBrdChnDataTypeName(Type_UL), Type_UL, "PARAMS_ROM_D", Quadrant_UL,
                 "PARAMS_ROM_A", Slot_UL);
      }
    }
  }
  return DRV_STS_SUCCESS;
}

} // namespace OnBoardAddressesNS
