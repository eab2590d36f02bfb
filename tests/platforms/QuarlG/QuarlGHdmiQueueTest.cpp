// Buffer-queue descriptions the HDMI companion of simulated QuarlG boards
// gives the kernel: the channel and interrupt words of inputs and outputs,
// and the buffer sizes of packed, padded, planar, audio and thumbnail data.

#include "platforms/QuarlG/QuarlGTestFixture.h"

#include "core/Boards/QuarlG/QuarlGBoard.h"
#include "core/Boards/QuarlG/QuarlGDvBoard.h"
#include "sim/models/QuarlG/SimQuarlG.h"

#include <string>

namespace QuarlGHdmiQueue_NS {

using namespace SkelDrvProtocol_NS;

constexpr uint32_t PROPERTY_CAPABILITIES = 338;
constexpr uint32_t CAP_DV_INDEX_SHIFT = 1u << 30;

// User words of the description (byte 268 + 4k): data types, channel,
// end-of-DMA bits, "no preload", on-board buffers, first and last
// sub-frame.
enum : uint32_t { UP_TYPES = 0, UP_CHANNEL = 2, UP_END_OF_DMA = 3, UP_NO_PRELOAD = 4, UP_ONBOARD = 5, UP_FIRST = 6,
                  UP_LAST = 7 };

class QuarlGHdmiQueueTest : public QuarlGTest {
protected:
  void OpenModel(const std::string &Boards, uint32_t Capabilities_UL = 0) {
    ASSERT_NO_FATAL_FAILURE(UseSet(Boards));
    if (Capabilities_UL != 0) {
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), PROPERTY_CAPABILITIES, Capabilities_UL));
    }
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
  }
  struct REQUEST {
    uint32_t Stream_UL = ZEP_ST_RX0;
    uint32_t Width_UL = 1920, Height_UL = 1080;
    uint32_t Packing_UL = ZEP_BUFPACK_VIDEO_YUV422_8;
    uint32_t Preload_UL = 0, LowLatency_UL = ZEP_LLM_DISABLED;
    uint32_t ProcMode_UL = ZEP_DV_STPROC_DISJOINED_VIDEO;
    uint32_t FieldMerge_UL = 0, LinePadding_UL = 0, Separate_UL = 0;
    uint32_t ThumbnailPacking_UL = ZEP_BUFPACK_VIDEO_RGB_32;
  };
  BUFFERQUEUE_PARAM Fill(const REQUEST &R_X) {
    BUFFERQUEUE_PARAM Queue_X{};
    CQuarlGDvBoard *pDv_X = BoardAs<CQuarlGBoard>().GetQuarlGDvBoard();
    EXPECT_NE(nullptr, pDv_X);
    if (pDv_X != nullptr)
      pDv_X->DV_FillBufQParam(R_X.Stream_UL, R_X.Width_UL, R_X.Height_UL, R_X.Packing_UL, R_X.Preload_UL,
                              R_X.LowLatency_UL, R_X.ProcMode_UL, R_X.FieldMerge_UL, R_X.LinePadding_UL,
                              R_X.Separate_UL, &Queue_X, R_X.ThumbnailPacking_UL);
    return Queue_X;
  }
};

// An input's bit is 1 << channel, its end of DMA the model's receive bit
// of hardware channel 0 and then 0x2, 0x4, 0x8; an output's bit counts down
// from bit 35, its end of DMA is bit 9 up, and the word at 284 says whether
// it starts without preload. On a board that shifts DV channels the
// hardware channel (one below) picks the end-of-DMA bit, the channel
// itself the rest.
TEST_F(QuarlGHdmiQueueTest, ChannelAndInterruptWordsOfInputsAndOutputs) {
  struct CASE {
    const char *pBoards_c;
    uint32_t Capabilities_UL;
    REQUEST R_X;
    uint64_t Channel_ULL;
    uint32_t Index_UL, EndOfDma_UL, NoPreload_UL;
  };
  auto Stream = [](uint32_t Stream_UL, uint32_t Preload_UL) {
    REQUEST R_X;
    R_X.Stream_UL = Stream_UL;
    R_X.Preload_UL = Preload_UL;
    return R_X;
  };
  const uint32_t SHIFTED = SimQuarlG_NS::CAPABILITIES_HDMI_ONLY | CAP_DV_INDEX_SHIFT;
  const CASE CASES[] = {
      {"quarlg:model=99", 0, Stream(ZEP_ST_RX0, 0), 0x1, 0, 0x1, 0xFFFFFFFF},
      {"quarlg:model=96", 0, Stream(ZEP_ST_RX0, 0), 0x1, 0, 0x2, 0xFFFFFFFF},
      {"quarlg:model=99", SHIFTED, Stream(ZEP_ST_RX1, 0), 0x2, 1, 0x1, 0xFFFFFFFF},
      {"quarlg:model=99", SHIFTED, Stream(ZEP_ST_RX2, 0), 0x4, 2, 0x2, 0xFFFFFFFF},
      // The HDMI output of the SDI boards with HDMI: channel 1, DV index 0.
      {"quarlg:model=96:rx=2:tx=2", 0, Stream(ZEP_ST_TX1, 1), 0x400000000, 1, 0x200, 0},
      {"quarlg:model=96:rx=2:tx=2", 0, Stream(ZEP_ST_TX1, 0), 0x400000000, 1, 0x200, 1},
  };
  for (const CASE &C_X : CASES) {
    SCOPED_TRACE(::testing::Message() << C_X.pBoards_c << " " << C_X.Capabilities_UL << " " << C_X.R_X.Stream_UL);
    ASSERT_NO_FATAL_FAILURE(OpenModel(C_X.pBoards_c, C_X.Capabilities_UL));
    const BUFFERQUEUE_PARAM Queue_X = Fill(C_X.R_X);
    EXPECT_EQ(C_X.Channel_ULL, Queue_X.IntMask_ULL);
    EXPECT_EQ(C_X.Index_UL, Queue_X.pUserParam_UL[UP_CHANNEL]);
    EXPECT_EQ(C_X.EndOfDma_UL, Queue_X.pUserParam_UL[UP_END_OF_DMA]);
    EXPECT_EQ(C_X.NoPreload_UL, Queue_X.pUserParam_UL[UP_NO_PRELOAD]);
    EXPECT_EQ(2u, Queue_X.pUserParam_UL[UP_ONBOARD]);
    EXPECT_EQ(0x1u, Queue_X.pUserParam_UL[UP_TYPES]);
    CloseBoard();
  }
}

// The video buffer is the picture, its padded lines when the stream pads
// them, one sub-frame of it in low latency; planar pictures in data-block
// mode or with separate planes get one buffer per plane (luma first, then
// the interleaved chroma or each chroma plane); audio buffers take a fixed
// size and thumbnails a quarter of each dimension.
TEST_F(QuarlGHdmiQueueTest, BufferSizesOfVideoPlanesAudioAndThumbnails) {
  ASSERT_NO_FATAL_FAILURE(OpenModel("quarlg:model=99"));
  struct CASE {
    const char *pName_c;
    REQUEST R_X;
    uint32_t Types_UL;
    uint32_t pSize_UL[6]; // data types 0 to 5
    uint32_t SubFrame_UL;  // first and last sub-frame (of the luma plane)
  };
  auto With = [](auto Change) {
    REQUEST R_X;
    Change(R_X);
    return R_X;
  };
  const CASE CASES[] = {
      {"4:2:2 frame", REQUEST{}, 0x1, {4147200, 0, 0, 0, 0, 0}, 4147200},
      {"half frame", With([](REQUEST &R) { R.LowLatency_UL = ZEP_LLM_HALF_FRAME_DEPRECATED; }), 0x1,
       {2073600, 0, 0, 0, 0, 0}, 2073600},
      // 1366 RGB pixels make 5464 bytes, padded to 5632.
      {"padded lines", With([](REQUEST &R) {
         R.Width_UL = 1366, R.Height_UL = 768, R.Packing_UL = ZEP_BUFPACK_VIDEO_RGB_32, R.LinePadding_UL = 256;
       }),
       0x1, {5632u * 768u, 0, 0, 0, 0, 0}, 5632u * 768u},
      {"field merge, 64-byte lines", With([](REQUEST &R) { R.FieldMerge_UL = 1, R.LinePadding_UL = 64; }), 0x1,
       {4147200, 0, 0, 0, 0, 0}, 4147200},
      {"NV12 data block", With([](REQUEST &R) {
         R.Packing_UL = ZEP_BUFPACK_VIDEO_PLANAR_NV12, R.LowLatency_UL = ZEP_LLM_DATA_BLOCK;
       }),
       0x19, {0, 0, 0, 2073600, 1036800, 0}, 2073600},
      {"I420 separate planes", With([](REQUEST &R) {
         R.Packing_UL = ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8, R.Separate_UL = 1;
       }),
       0x39, {0, 0, 0, 2073600, 518400, 518400}, 2073600},
      {"I420 in one buffer", With([](REQUEST &R) { R.Packing_UL = ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8; }), 0x1,
       {3110400, 0, 0, 0, 0, 0}, 3110400},
      {"joined", With([](REQUEST &R) { R.ProcMode_UL = ZEP_DV_STPROC_JOINED; }), 0x3, {4147200, 267130, 0, 0, 0, 0},
       4147200},
      {"audio alone", With([](REQUEST &R) { R.ProcMode_UL = ZEP_DV_STPROC_DISJOINED_AUDIO; }), 0x2,
       {0, 267130, 0, 0, 0, 0}, 0},
      // 4:2:2 8-bit thumbnails: two bytes a pixel over a sixteenth of the picture.
      {"thumbnails", With([](REQUEST &R) {
         R.ProcMode_UL = ZEP_DV_STPROC_DISJOINED_THUMBNAIL, R.ThumbnailPacking_UL = ZEP_BUFPACK_VIDEO_YUV422_8;
       }),
       0x4, {0, 0, 1920u * 1080u * 2u / 16u, 0, 0, 0}, 0},
  };
  for (const CASE &C_X : CASES) {
    SCOPED_TRACE(C_X.pName_c);
    const BUFFERQUEUE_PARAM Queue_X = Fill(C_X.R_X);
    EXPECT_EQ(C_X.Types_UL, Queue_X.pUserParam_UL[UP_TYPES]);
    for (uint32_t t = 0; t < 6; ++t)
      EXPECT_EQ(C_X.pSize_UL[t], Queue_X.pBufferSize_UL[t]) << "data type " << t;
    EXPECT_EQ(C_X.SubFrame_UL, Queue_X.pUserParam_UL[UP_FIRST]);
    EXPECT_EQ(C_X.SubFrame_UL, Queue_X.pUserParam_UL[UP_LAST]);
  }
}

// The mixed-interface layout of on-board addresses follows the board type
// (12G family with HDMI), not the SDI word: a model 96 whose driver reports
// no SDI places its HDMI buffers as the full model does.
TEST_F(QuarlGHdmiQueueTest, TheBoardTypeChoosesTheOnBoardLayout) {
  constexpr uint32_t PROPERTY_SDI_WORD = 345;
  ASSERT_NO_FATAL_FAILURE(OpenModel("quarlg:model=96"));
  ASSERT_EQ(uint32_t(ZEP_BOARDTYPE_MIXEDINTERFACE), Property(ZEP_CORE_BP_BOARD_TYPE));
  const BUFFERQUEUE_PARAM Full_X = Fill(REQUEST{});
  CloseBoard();
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:model=96"));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), PROPERTY_SDI_WORD, 0));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ASSERT_EQ(uint32_t(ZEP_BOARDTYPE_MIXEDINTERFACE), Property(ZEP_CORE_BP_BOARD_TYPE));
  const BUFFERQUEUE_PARAM HdmiOnly_X = Fill(REQUEST{});
  for (uint32_t k = 0; k < BUFQ_USER_PARAM_COUNT; ++k)
    ASSERT_EQ(Full_X.pUserParam_UL[k], HdmiOnly_X.pUserParam_UL[k]) << "user word " << k;
}

} // namespace QuarlGHdmiQueue_NS
