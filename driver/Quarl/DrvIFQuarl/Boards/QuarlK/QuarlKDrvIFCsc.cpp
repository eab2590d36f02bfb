// Input colour conversion and on-board buffer addresses of the QuarlK board.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlK/QuarlKDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace SkelDrvProtocol_NS;

namespace CQuarlKDrvIF_NS {

namespace {

// Index of the PCI register window that holds the registers written below.
constexpr uint32_t BAR1 = 1;
// Each channel owns 16 index values: 0 to 8 coefficients, 9 to 11 output offsets, 12 to 14 input
// words; 15 is not written.
constexpr uint32_t CSC_CHANNEL_STRIDE = 16;

// One conversion matrix as ConfigureCSC loads it: the input words go to registers 12 to 14, the
// rows to 0 to 11.
struct CSC_CASE {
  uint32_t pIn_UL[3];
  uint32_t pRow_UL[3][4]; // three coefficients, output offset
};
// The values index GL_pCsc_X, so the table must hold its entries in the order A to F. CSC_NONE
// stays last because it has no entry.
enum CSC_ID : uint32_t { CSC_A, CSC_B, CSC_C, CSC_D, CSC_E, CSC_F, CSC_NONE };
constexpr CSC_CASE GL_pCsc_X[] = {
#define QUARLK_CSC(Case, I0, I1, I2, C00, C01, C02, O0, C10, C11, C12, O1, C20, C21, C22, O2) \
  {{I0, I1, I2}, {{C00, C01, C02, O0}, {C10, C11, C12, O1}, {C20, C21, C22, O2}}},
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlK/QuarlKDrvIFCsc.def"
#undef QUARLK_CSC
};

// Encodings 0 and 1 are converted for buffer formats 0, 4 and 5, with the matrix picked by Hd_B.
// For formats 8 to 10 the encoding has to agree with Hd_B: 3 with HD, 2 without. Format 8 with
// encoding 3 and Hd_B false therefore gives CSC_NONE.
CSC_ID ChooseCsc(uint32_t Encoding_UL, uint32_t Format_UL, bool Hd_B) {
  const bool YuvBuffer_B = Format_UL == 0 || Format_UL == 4 || Format_UL == 5;
  const bool RgbBuffer_B = Format_UL == 8 || Format_UL == 9 || Format_UL == 10;
  if (YuvBuffer_B && Encoding_UL == 0)
    return Hd_B ? CSC_A : CSC_B;
  if (YuvBuffer_B && Encoding_UL == 1)
    return Hd_B ? CSC_C : CSC_D;
  if (RgbBuffer_B && Hd_B && Encoding_UL == 3)
    return CSC_E;
  if (RgbBuffer_B && !Hd_B && Encoding_UL == 2)
    return CSC_F;
  return CSC_NONE;
}

// Each type and channel pair owns a run of eight slots. Audio of channel 1 starts at 24, so its
// buffer 3 is slot 27.
uint32_t SlotBase(uint32_t Type_UL, uint32_t Channel_UL) {
  static constexpr uint32_t BASE[5][2] = {{0, 16}, {8, 24}, {32, 48}, {40, 56}, {64, 72}};
  return Type_UL < 5 ? BASE[Type_UL][Channel_UL & 1] : 0;
}

// User parameters of the buffer-queue description.
constexpr uint32_t UP_VIDEO = 94, UP_AUDIO = 102, UP_THUMBNAIL = 110, UP_PLANE = 118;

} // namespace

uint32_t CQuarlKDrvIF::ConfigureCSC(uint32_t Channel_UL, uint32_t Encoding_UL, uint32_t Format_UL, int Hd_i) {
  const uint32_t Index_UL = QUARLK_SHADOW_RX_CMD_0 + Channel_UL;
  uint32_t Value_UL = 0;
  const CSC_ID Case_E = ChooseCsc(Encoding_UL, Format_UL, Hd_i != 0);
  uint32_t Status_UL;
  // Clearing the bit matters even when nothing is loaded: a conversion enabled by an earlier call
  // would otherwise stay active.
  if (Case_E == CSC_NONE) {
    Status_UL = ShadowReg32_ClrBit(Index_UL, QUARLK_RXCMD_CSC, &Value_UL);
  } else {
    const CSC_CASE &Csc_X = GL_pCsc_X[Case_E];
    const uint32_t First_UL = CSC_CHANNEL_STRIDE * Channel_UL;
    // The index register chooses where the next data word lands, so the two writes must stay
    // together and in this order.
    auto Put = [&](uint32_t Register_UL, uint32_t Data_UL) {
      WriteRegister(BAR1, QUARLK_REG_CSC_INDEX, First_UL + Register_UL);
      WriteRegister(BAR1, QUARLK_REG_CSC_DATA, Data_UL);
    };
    for (uint32_t r = 0; r < 3; ++r) {
      // For channel 1 and r = 1 this fills index 29 with the input word, 19 to 21 with the
      // coefficients and 26 with the offset.
      Put(12 + r, Csc_X.pIn_UL[r]);
      for (uint32_t c = 0; c < 3; ++c)
        Put(3 * r + c, Csc_X.pRow_UL[r][c]);
      Put(9 + r, Csc_X.pRow_UL[r][3]);
    }
    // The enable bit comes after the whole matrix, so a conversion that was off does not start on
    // half-loaded coefficients.
    Status_UL = ShadowReg32_SetBit(Index_UL, QUARLK_RXCMD_CSC, &Value_UL);
  }
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

uint32_t CQuarlKDrvIF::Helper_GetOnBoardAddress(uint32_t Mapping_UL, uint32_t Channel_UL, uint32_t Type_UL,
                                                uint32_t Index_UL) {
  ZEP_OPERATION;
  if (Mapping_UL != QUARLK_ONBOARD_MAPPING_0) {
    ZEP_ERROR("Invalid on board buffer mapping value (%08xh)", Mapping_UL);
    return QUARLK_INVALID_ADDRESS;
  }
  // Channels lie 0x10000000 apart and buffers 0x4000000 apart. Only four buffers fit, so indexes 4
  // to 7 repeat the addresses of 0 to 3. Audio of channel 1, buffer 2 is 0x10000000 + 0x8000000 +
  // 0x3C00000 = 0x1BC00000.
  const uint32_t Base_UL = (Channel_UL << 28) + ((Index_UL & 3) << 26);
  switch (Type_UL) {
  case QUARLK_DT_VIDEO: return Base_UL;
  case QUARLK_DT_THUMBNAIL: return Base_UL + 0x3000000;
  case QUARLK_DT_AUDIO: return Base_UL + 0x3C00000;
  default:
    ZEP_ERROR("Invalid data type (%08xh)", Type_UL);
    return Base_UL;
  }
}

void CQuarlKDrvIF::Helper_FillOnBoardAddresses(uint32_t Mapping_UL, uint32_t Channel_UL, BUFFERQUEUE_PARAM *pQueue_X,
                                               int SecondField_i, uint32_t LineBytes_UL, uint32_t Lines_UL,
                                               int SeparatePlanes_i) {
  // These offsets must match the ones Board_SetOnBoardBufferBaseAddr reads from the same user
  // parameters.
  const CQuarlDrvIF_NS::ONBOARD_USER_PARAMS Layout_X = {8, UP_VIDEO, UP_AUDIO, UP_THUMBNAIL, UP_PLANE};
  CQuarlDrvIF_NS::FillOnBoardUserParams(Layout_X, pQueue_X, SecondField_i, LineBytes_UL, Lines_UL, SeparatePlanes_i,
                                        [&](uint32_t Type_UL, uint32_t Buffer_UL) {
                                          return Helper_GetOnBoardAddress(Mapping_UL, Channel_UL, Type_UL, Buffer_UL);
                                        });
}

uint32_t CQuarlKDrvIF::Board_SetOnBoardBufferBaseAddr(uint32_t Channel_UL, uint32_t Type_UL, uint32_t Index_UL,
                                                      uint32_t Address_UL) {
  // An address written after a refused selector would land on the buffer
  // the board last selected.
  const uint32_t Status_UL =
      WriteRegister(BAR1, QUARLK_REG_OBB_SELECT, 0x80 | (SlotBase(Type_UL, Channel_UL) + Index_UL));
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : WriteRegister(BAR1, QUARLK_REG_OBB_ADDRESS, Address_UL);
}

uint32_t CQuarlKDrvIF::Board_SetOnBoardBufferBaseAddr(uint32_t Mapping_UL, uint32_t Channel_UL,
                                                      const BUFFERQUEUE_PARAM *pQueue_X, int FirstChromaFirst_i,
                                                      uint32_t LumaSize_UL, int SeparatePlanes_i) {
  const uint32_t *pUser_UL = pQueue_X->pUserParam_UL;
  // Every buffer is programmed; a refused couple writes no address (see
  // above), so the next one is still placed right. The first refusal is the
  // answer.
  CQuarlDrvIF_NS::CStopSteps Keep;
  for (uint32_t i = 0; i < 8; ++i) {
    // The video address is computed afresh, while audio and thumbnail addresses come from the
    // queue's user parameters.
    const uint32_t Video_UL = Helper_GetOnBoardAddress(Mapping_UL, Channel_UL, QUARLK_DT_VIDEO, i);
    Keep(Board_SetOnBoardBufferBaseAddr(Channel_UL, QUARLK_DT_VIDEO, i, Video_UL));
    Keep(Board_SetOnBoardBufferBaseAddr(Channel_UL, QUARLK_DT_AUDIO, i, pUser_UL[UP_AUDIO + i]));
    if (mInfo_X.Features_UL & QUARLK_FEAT_THUMBNAILS)
      Keep(Board_SetOnBoardBufferBaseAddr(Channel_UL, QUARLK_DT_THUMBNAIL, i, pUser_UL[UP_THUMBNAIL + i]));
    // The chroma planes follow the luma plane, the second a quarter of the luma size after the
    // first. With 2073600 bytes of luma they start at +2073600 and +2592000.
    const uint32_t Near_UL = Video_UL + LumaSize_UL, Far_UL = Video_UL + (5 * LumaSize_UL) / 4;
    // FirstChromaFirst_i decides which chroma type takes the nearer plane. Separate planes count
    // only together with it; their addresses then come from user parameters 126 to 133 and 134 to
    // 141.
    if (FirstChromaFirst_i && SeparatePlanes_i) {
      Keep(Board_SetOnBoardBufferBaseAddr(Channel_UL, QUARLK_DT_CHROMA_1, i, pUser_UL[UP_PLANE + 8 + i]));
      Keep(Board_SetOnBoardBufferBaseAddr(Channel_UL, QUARLK_DT_CHROMA_2, i, pUser_UL[UP_PLANE + 16 + i]));
    } else if (FirstChromaFirst_i) {
      Keep(Board_SetOnBoardBufferBaseAddr(Channel_UL, QUARLK_DT_CHROMA_1, i, Near_UL));
      Keep(Board_SetOnBoardBufferBaseAddr(Channel_UL, QUARLK_DT_CHROMA_2, i, Far_UL));
    } else {
      Keep(Board_SetOnBoardBufferBaseAddr(Channel_UL, QUARLK_DT_CHROMA_2, i, Near_UL));
      Keep(Board_SetOnBoardBufferBaseAddr(Channel_UL, QUARLK_DT_CHROMA_1, i, Far_UL));
    }
  }
  return Keep.First();
}

} // namespace CQuarlKDrvIF_NS
