// Input colour conversion and on-board buffer addresses of the QuarlE board.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlE/QuarlEDrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cmath>

using namespace SkelDrvProtocol_NS;

namespace CQuarlEDrvIF_NS {

namespace {

constexpr uint32_t BAR1 = 1;
// Each channel has a block of 16 converter registers: coefficients at 0 to 8, output offsets at 9
// to 11, input offsets at 12 to 14.
constexpr uint32_t CSC_CHANNEL_STRIDE = 16;

// Slot sizes of the two layouts: video, thumbnail, audio.
struct LAYOUT {
  // The shift gives the slot size and the mask the number of slots less one. Together they fill
  // the 256 MiB given to a channel: 4 slots of 64 MiB with shift 26, or 2 of 128 MiB with shift
  // 27.
  uint32_t SlotShift_UL, SlotMask_UL;
  uint32_t VideoBytes_UL, ThumbnailOffset_UL, ThumbnailBytes_UL, AudioOffset_UL, AudioBytes_UL;
};
// Indexed by the mapping value. The areas of a slot must not overlap and must end inside it: in
// the first row video ends at 0x3000000, thumbnail at 0x3C00000 and audio at 0x3F00000, below the
// slot end 0x4000000.
constexpr LAYOUT LAYOUTS[2] = {
    {26, 3, 0x3000000, 0x3000000, 0xC00000, 0x3C00000, 0x300000},
    {27, 1, 0x7000000, 0x7000000, 0xC00000, 0x7C00000, 0x300000},
};

// User parameters of the buffer-queue description.
constexpr uint32_t UP_VIDEO = 150, UP_AUDIO = 166, UP_THUMBNAIL = 182, UP_PLANE = 198;

} // namespace

// The converter is reached through an address and data register pair, so the address goes first
// and two callers must not interleave. The result is the status of the data write.
uint32_t CQuarlEDrvIF::Board_SetCscRegister(uint32_t Address_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  WriteRegister(BAR1, QUARLE_REG_CSC_ADDRESS, Address_UL);
  const uint32_t Status_UL = WriteRegister(BAR1, QUARLE_REG_CSC_DATA, Value_UL);
  DBG_INFO("Set CSC ADDRESS:%08xh DATA: %ud", Address_UL, Value_UL);
  return Status_UL;
}

// Each row of the matrix is (input offset, three coefficients, output offset).
uint32_t CQuarlEDrvIF::ConfigureCSC(uint32_t Channel_UL, _CORE_CSC_MATRIX Matrix_X) {
  // The low bit of the channel picks the block. For channel 1, row 2 puts its input offset at 16 +
  // 12 + 2 = 30, its coefficients at 22 to 24 and its output offset at 27.
  const uint32_t Base_UL = (Channel_UL & 1) * CSC_CHANNEL_STRIDE;
  const uint32_t *pWord_UL = Matrix_X.Words_UL;
  for (uint32_t r = 0; r < 3; ++r) {
    // The word pointer moves on with each write, so these writes must keep the order of the matrix
    // words although the register addresses jump.
    Board_SetCscRegister(Base_UL + 12 + r, *pWord_UL++);
    for (uint32_t c = 0; c < 3; ++c)
      Board_SetCscRegister(Base_UL + 3 * r + c, *pWord_UL++);
    Board_SetCscRegister(Base_UL + 9 + r, *pWord_UL++);
  }
  return DriverStatus();
}

uint32_t CQuarlEDrvIF::Helper_GetOnBoardAddress(uint32_t Mapping_UL, uint32_t Channel_UL, uint32_t Type_UL,
                                                uint32_t Index_UL, _CORE_LLM Llm_E) {
  ZEP_OPERATION;
  // Checked before the value indexes LAYOUTS, which has two rows.
  if (Mapping_UL > QUARLE_ONBOARD_MAPPING_1) {
    ZEP_ERROR("Invalid on board buffer mapping value (%08xh)", Mapping_UL);
    return QUARLE_INVALID_ADDRESS;
  }
  const LAYOUT &L_X = LAYOUTS[Mapping_UL];
  // Channels start 0x10000000 apart and the index wraps over the slots: with mapping 0, channel 1
  // and index 5 use slot 1, at 0x14000000.
  uint32_t Address_UL = (Channel_UL << 28) + ((Index_UL & L_X.SlotMask_UL) << L_X.SlotShift_UL);
  // Stays 0 for a type without an area here, the chroma types included, so the low-latency step
  // then adds nothing. Chroma addresses are worked out by the caller instead.
  uint32_t Size_UL = 0;
  switch (Type_UL) {
  case QUARLE_DT_VIDEO: Size_UL = L_X.VideoBytes_UL; break;
  case QUARLE_DT_THUMBNAIL: Address_UL += L_X.ThumbnailOffset_UL; Size_UL = L_X.ThumbnailBytes_UL; break;
  case QUARLE_DT_AUDIO: Address_UL += L_X.AudioOffset_UL; Size_UL = L_X.AudioBytes_UL; break;
  default: ZEP_ERROR("Invalid data type (%08xh)", Type_UL); break;
  }
  if (Llm_E != CORE_LLM_DISABLED) {
    // Low-latency sub-buffers share a slot: the sub-buffer's part of it.
    const uint32_t N_UL = LowLatencyNumberOfBuffersOnBoard(Llm_E), D_UL = LowLatencyDenominator(Llm_E);
    // The mask needs a power of two. If N were 16 and D 4, index 6 would give (6 & 15) >> 2 = 1, a
    // quarter of the area: mapping 0 video then moves 0xC00000 into slot 2, to 0x8C00000.
    const float Part_f = static_cast<float>((Index_UL & (N_UL - 1)) >> 2) / static_cast<float>(D_UL);
    Address_UL += static_cast<uint32_t>(std::trunc(Part_f * static_cast<float>(Size_UL)));
  }
  return Address_UL;
}

void CQuarlEDrvIF::Helper_FillOnBoardAddresses(uint32_t Mapping_UL, uint32_t Channel_UL, BUFFERQUEUE_PARAM *pQueue_X,
                                               int SecondField_i, uint32_t LineBytes_UL, uint32_t Lines_UL,
                                               _CORE_LLM Llm_E, int SeparatePlanes_i) {
  // The user parameters hold one entry per buffer in each block, so the starts 150, 166, 182 and
  // 198 lie 16 apart. A larger buffer count would run one block into the next.
  const CQuarlDrvIF_NS::ONBOARD_USER_PARAMS Layout_X = {QUARLE_BUFFERS_PER_CHANNEL, UP_VIDEO, UP_AUDIO, UP_THUMBNAIL,
                                                        UP_PLANE};
  CQuarlDrvIF_NS::FillOnBoardUserParams(Layout_X, pQueue_X, SecondField_i, LineBytes_UL, Lines_UL, SeparatePlanes_i,
                                        [&](uint32_t Type_UL, uint32_t Buffer_UL) {
                                          return Helper_GetOnBoardAddress(Mapping_UL, Channel_UL, Type_UL, Buffer_UL,
                                                                          Llm_E);
                                        });
}

uint32_t CQuarlEDrvIF::OnBoardSelector(uint32_t Channel_UL, uint32_t Type_UL, uint32_t Index_UL) {
  // Bits 8 and up hold the bank, bits 4 and 5 the kind, bits 0 to 3 the buffer. Video and chroma
  // use bank 1 or 2 by channel; audio and thumbnail share bank 3 and tell the channels apart by
  // bit 4. Channel 1, thumbnail 5 gives 0x335.
  const uint32_t Chn_UL = Channel_UL & 1;
  uint32_t Bank_UL = 3, Kind_UL = 0;
  switch (Type_UL) {
  case QUARLE_DT_VIDEO: Bank_UL = Channel_UL + 1; break;
  case QUARLE_DT_CHROMA_1: Bank_UL = Channel_UL + 1; Kind_UL = 0x10; break;
  case QUARLE_DT_CHROMA_2: Bank_UL = Channel_UL + 1; Kind_UL = 0x20; break;
  case QUARLE_DT_AUDIO: Kind_UL = Chn_UL ? 0x10 : 0x00; break;
  case QUARLE_DT_THUMBNAIL: Kind_UL = Chn_UL ? 0x30 : 0x20; break;
  default: break;
  }
  return Bank_UL << 8 | Kind_UL | (Index_UL & 0xF);
}

uint32_t CQuarlEDrvIF::Board_SetOnBoardBufferBaseAddr(uint32_t Channel_UL, uint32_t Type_UL, uint32_t Index_UL,
                                                      uint32_t Address_UL) {
  ZEP_OPERATION;
  const uint32_t Selector_UL = OnBoardSelector(Channel_UL, Type_UL, Index_UL);
  // An address written after a refused selector would land on the buffer
  // the board last selected.
  uint32_t Status_UL = WriteRegister(BAR1, QUARLE_REG_OBB_SELECT, Selector_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  Status_UL = WriteRegister(BAR1, QUARLE_REG_OBB_ADDRESS, Address_UL);
  DBG_DEBUG("BufferBaseAddr_UL %08x [Rom sel %u - Type %u - Idx %u]", Address_UL, Selector_UL >> 8,
            (Selector_UL >> 4) & 0xF, Index_UL);
  return Status_UL;
}

uint32_t CQuarlEDrvIF::Board_SetOnBoardBufferBaseAddr(uint32_t Mapping_UL, uint32_t Channel_UL,
                                                      const BUFFERQUEUE_PARAM *pQueue_X, int FirstChromaFirst_i,
                                                      uint32_t LumaSize_UL, _CORE_LLM Llm_E, int SeparatePlanes_i) {
  // Read below for separate planes only; their entries must be filled in before this call.
  const uint32_t *pUser_UL = pQueue_X->pUserParam_UL;
  const uint32_t F_UL = LowLatencyFrameDivisor(Llm_E);
  // The second plane starts a quarter of the luma size after the first. A 1920 x 1080 luma of
  // 2073600 bytes with divisor 1 gives 2073600 and 2592000. The product 5 x luma must fit in 32
  // bits.
  const uint32_t Near_UL = LumaSize_UL / F_UL, Far_UL = (5 * LumaSize_UL) / (4 * F_UL);
  // Every buffer is programmed; a refused couple writes no address (see
  // above), so the next one is still placed right. The first refusal is the
  // answer.
  CQuarlDrvIF_NS::CStopSteps Keep;
  for (uint32_t i = 0; i < QUARLE_BUFFERS_PER_CHANNEL; ++i) {
    const uint32_t V_UL = Helper_GetOnBoardAddress(Mapping_UL, Channel_UL, QUARLE_DT_VIDEO, i, Llm_E);
    Keep(Board_SetOnBoardBufferBaseAddr(Channel_UL, QUARLE_DT_VIDEO, i, V_UL));
    Keep(Board_SetOnBoardBufferBaseAddr(
        Channel_UL, QUARLE_DT_AUDIO, i, Helper_GetOnBoardAddress(Mapping_UL, Channel_UL, QUARLE_DT_AUDIO, i, Llm_E)));
    Keep(Board_SetOnBoardBufferBaseAddr(
        Channel_UL, QUARLE_DT_THUMBNAIL, i,
        Helper_GetOnBoardAddress(Mapping_UL, Channel_UL, QUARLE_DT_THUMBNAIL, i, Llm_E)));
    // Separate planes count only together with FirstChromaFirst_i; the other cases derive both
    // chroma addresses from the video address.
    if (FirstChromaFirst_i && SeparatePlanes_i) {
      Keep(Board_SetOnBoardBufferBaseAddr(Channel_UL, QUARLE_DT_CHROMA_1, i,
                                               pUser_UL[UP_PLANE + QUARLE_BUFFERS_PER_CHANNEL + i]));
      Keep(Board_SetOnBoardBufferBaseAddr(Channel_UL, QUARLE_DT_CHROMA_2, i,
                                               pUser_UL[UP_PLANE + 2 * QUARLE_BUFFERS_PER_CHANNEL + i]));
    } else if (FirstChromaFirst_i) {
      Keep(Board_SetOnBoardBufferBaseAddr(Channel_UL, QUARLE_DT_CHROMA_1, i, V_UL + Near_UL));
      Keep(Board_SetOnBoardBufferBaseAddr(Channel_UL, QUARLE_DT_CHROMA_2, i, V_UL + Far_UL));
    } else {
      // Same two offsets with the planes swapped: the second chroma type comes right after the
      // luma.
      Keep(Board_SetOnBoardBufferBaseAddr(Channel_UL, QUARLE_DT_CHROMA_2, i, V_UL + Near_UL));
      Keep(Board_SetOnBoardBufferBaseAddr(Channel_UL, QUARLE_DT_CHROMA_1, i, V_UL + Far_UL));
    }
  }
  return Keep.First();
}

} // namespace CQuarlEDrvIF_NS
