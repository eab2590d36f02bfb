// The buffer-queue description of QuarlF SDI streams as golden tables: data
// types and sizes, channel words, the on-board address of every buffer and
// the base-address registers programmed through the parameter ROM; the
// memory layout of a stream; public buffer types as data types; enabled
// data types; descriptor addresses per device.

#include "platforms/QuarlF/QuarlFTestFixture.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiVideoGeometry.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvProtocol.h"
#include "support/StderrCapture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t MIB = 0x100000;
// 1920 x 1080 10-bit 4:2:2 in 16-byte groups of six pixels.
constexpr uint32_t FRAME_1080_V210 = 5529600;
// Index into pUserParam_UL of the on-board address of buffer b of data type t. Each data type owns
// eight consecutive words from 135 on, so Address(24, 0) is 327 and b must stay below 8.
constexpr uint32_t Address(uint32_t t, uint32_t b) { return 135 + 8 * t + b; }

// Opens a board on simulated devices, lets Fill compute one buffer-queue description, and reads
// back from the request log what was programmed meanwhile. Tests call Open first, since Fill works
// through Board().
class QuarlFBufferQueue : public QuarlFBoardTest {
protected:
  // A failed ASSERT here only returns from this helper, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop the test as well.
  void Open(const std::string &Boards = "quarlf:rx=4:tx=4") {
    ASSERT_NO_FATAL_FAILURE(Use(Boards, 1));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
    ASSERT_NE(nullptr, Board());
  }
  // The parameter-ROM couples written since the log was cleared.
  static std::vector<std::pair<uint32_t, uint32_t>> RomCouples() {
    std::vector<std::pair<uint32_t, uint32_t>> Couples;
    // Holds the last index written to 0xE0 until a value arrives at 0xE8. The start value makes a
    // value without a preceding index show up as an impossible couple instead of passing for index
    // 0.
    uint32_t Word_UL = 0xFFFFFFFF;
    for (const CSimRequestLogEntry &E : RequestLog()) {
      // Only register writes count; reads and other requests between the two halves of a couple do
      // not disturb the pairing.
      if (E.Code_UL != IOCTL_REGISTER_ACCESS || E.pWord_UL[0] != REGISTER_ACCESS_SET)
        continue;
      if (E.pWord_UL[2] == 0xE0)
        Word_UL = E.pWord_UL[3];
      else if (E.pWord_UL[2] == 0xE8)
        Couples.push_back({Word_UL, E.pWord_UL[3]});
    }
    return Couples;
  }
  // Describes a 10-bit 4:2:2 stream without line padding. Tests that need another packing or a
  // padding call SDI_FillBufQParam directly.
  uint32_t Fill(uint32_t StreamType_UL, uint32_t Mode_UL, uint32_t Std_UL, uint32_t Interface_UL,
                uint32_t LowLatency_UL = 0, uint32_t Preload_UL = 0) {
    // A new structure per call keeps values of an earlier stream out of the checks. It also frees
    // the previous one, so references and pointers into *mpParam_X end with the next Fill.
    mpParam_X = std::make_unique<BUFFERQUEUE_PARAM>();
    return Board()->SDI_FillBufQParam(StreamType_UL, Mode_UL, Std_UL, ZEP_BUFPACK_VIDEO_YUV422_10, 0, Preload_UL, 0,
                                      LowLatency_UL, 0, Interface_UL, mpParam_X.get(), nullptr, 0, 0);
  }
  std::unique_ptr<BUFFERQUEUE_PARAM> mpParam_X;
};

TEST_F(QuarlFBufferQueue, Joined1080iCapture) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR,
            Fill(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_INTERFACE_HD_292_1))
      << ErrorText();
  const BUFFERQUEUE_PARAM &P = *mpParam_X;
  const uint32_t Anc_UL = GetAncSize(ZEP_VIDEOSTD_S274M_1080i_50Hz);
  // With a size of 0 the ANC comparisons below would also hold for a description that was never
  // filled in.
  ASSERT_NE(0u, Anc_UL);
  EXPECT_EQ(FRAME_1080_V210, P.pBufferSize_UL[0]);
  EXPECT_EQ(Anc_UL, P.pBufferSize_UL[1]);
  EXPECT_EQ(Anc_UL, P.pBufferSize_UL[2]);
  EXPECT_EQ(270u * 960, P.pBufferSize_UL[24]); // a quarter of the lines, half the width
  // The index is the data type: 0 video, 1 ANC Y, 2 ANC C, 24 thumbnail. The other 52 must stay
  // empty.
  for (uint32_t t = 0; t < 56; ++t) {
    if (t != 0 && t != 1 && t != 2 && t != 24) {
      EXPECT_EQ(0u, P.pBufferSize_UL[t]) << t;
    }
  }
  const uint32_t *u = P.pUserParam_UL;
  // Word 0 has one bit per data type in use: 0x01000007 is bits 0, 1, 2 and 24, the same four that
  // have a size above.
  const uint32_t pWords_UL[12] = {0x01000007,      0,          0, 1, 0xFFFFFFFF, 2, FRAME_1080_V210, FRAME_1080_V210,
                                  FRAME_1080_V210, FRAME_1080_V210, 0, 0};
  for (uint32_t i = 0; i < 12; ++i)
    EXPECT_EQ(pWords_UL[i], u[i]) << i;
  EXPECT_EQ(1ull, P.IntMask_ULL);
  // No padding: the default line records.
  const uint32_t pRecord_UL[9] = {0, 8, 0, 2, 0, 0, 0, 0, 0};
  for (uint32_t i = 0; i < 9; ++i)
    EXPECT_EQ(pRecord_UL[i], u[12 + i]) << i;
  // Four buffers of 16 MiB per 64 MiB channel slot: video, thumbnail at
  // 9 MiB, ANC Y at 10 MiB and C at 11.5 MiB.
  for (uint32_t b = 0; b < 8; ++b) {
    // Eight address words share four buffers, so entries 4 to 7 repeat 0 to 3: b = 5 gives 16 MiB
    // again.
    const uint32_t Base_UL = (b % 4) * 16 * MIB;
    EXPECT_EQ(Base_UL, u[Address(0, b)]) << b;
    EXPECT_EQ(Base_UL + 9 * MIB, u[Address(24, b)]) << b;
    EXPECT_EQ(Base_UL + 10 * MIB, u[Address(1, b)]) << b;
    // Multiplying before dividing keeps the half: 23 * MIB / 2 is 11.5 MiB, whereas 23 / 2 * MIB
    // would give 11.
    EXPECT_EQ(Base_UL + 23 * MIB / 2, u[Address(2, b)]) << b;
    EXPECT_EQ(0u, u[39 + 12 * b]) << b;
  }
  // Sixteen buffers of six base addresses each: video, both chroma planes
  // (behind the packed frame), thumbnail, ANC C, ANC Y.
  const auto Couples = RomCouples();
  ASSERT_EQ(96u, Couples.size());
  // The lowest hex digit of the index counts buffers and the one above it selects the base
  // address, so 0x210 and 0x211 are the same plane of buffers 0 and 1. The second six values are
  // the first six plus 16 MiB.
  const std::pair<uint32_t, uint32_t> pFirst_X[12] = {
      {0x200, 0},          {0x210, FRAME_1080_V210},          {0x220, FRAME_1080_V210},
      {0x440, 9 * MIB},    {0x400, 23 * MIB / 2},             {0x410, 10 * MIB},
      {0x201, 16 * MIB},   {0x211, 16 * MIB + FRAME_1080_V210}, {0x221, 16 * MIB + FRAME_1080_V210},
      {0x441, 25 * MIB},   {0x401, 16 * MIB + 23 * MIB / 2},  {0x411, 26 * MIB},
  };
  for (uint32_t i = 0; i < 12; ++i)
    EXPECT_EQ(pFirst_X[i], Couples[i]) << i;
  // Couple 90 is the first of buffer 15 (15 * 6). The four buffers repeat here too: 15 % 4 = 3,
  // hence 3 * 16 = 48 MiB.
  EXPECT_EQ(std::make_pair(0x20Fu, 48 * MIB), Couples[90]);
}

TEST_F(QuarlFBufferQueue, LowLatencyStandardDefinitionAndPlayout) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // Low-latency mode 2: four sub-frames, a quarter of the ANC.
  ASSERT_EQ(ZEPERR_NOERROR,
            Fill(ZEP_ST_RX1, ZEP_SDI_STPROC_JOINED, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_INTERFACE_HD_292_1, 2))
      << ErrorText();
  // 5529600 / 4 = 1382400 bytes, one sub-frame instead of the whole frame.
  EXPECT_EQ(FRAME_1080_V210 / 4, mpParam_X->pBufferSize_UL[0]);
  EXPECT_EQ(GetAncSize(ZEP_VIDEOSTD_S274M_1080i_50Hz) >> 2, mpParam_X->pBufferSize_UL[2]);
  EXPECT_EQ(2u, mpParam_X->pUserParam_UL[3]);
  // The mask follows the channel: bit 0 for RX0 in the test above, bit 1 for RX1 here.
  EXPECT_EQ(2ull, mpParam_X->IntMask_ULL);

  // Standard definition: ANC C only.
  ASSERT_EQ(ZEPERR_NOERROR, Fill(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED, ZEP_VIDEOSTD_S259M_PAL, ZEP_INTERFACE_SD_259))
      << ErrorText();
  // Bits 0, 2 and 24: video, ANC C and thumbnail. Bit 1, ANC Y, is missing, which agrees with its
  // size of 0 below.
  EXPECT_EQ(1u | 4u | 1u << 24, mpParam_X->pUserParam_UL[0]);
  EXPECT_EQ(0u, mpParam_X->pBufferSize_UL[1]);

  // Playout of channel 2: no thumbnail, transmit words and registers.
  ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR,
            Fill(ZEP_ST_TX2, ZEP_SDI_STPROC_JOINED, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_INTERFACE_HD_292_1, 0, 1))
      << ErrorText();
  // Taken after the last Fill of this test, because each Fill replaces the structure this points
  // into.
  const uint32_t *u = mpParam_X->pUserParam_UL;
  EXPECT_EQ(7u, u[0]);
  EXPECT_EQ(2u, u[2]);
  EXPECT_EQ(1u << 10, u[3]);
  // The same word is 0xFFFFFFFF in the capture above, which is filled without preload.
  EXPECT_EQ(0u, u[4]); // preloaded
  EXPECT_EQ(1ull << 33, mpParam_X->IntMask_ULL);
  // Channel 2 starts after two 64 MiB slots, at 128 MiB, and buffer 1 lies 16 MiB further: 144
  // MiB.
  EXPECT_EQ(2 * 64 * MIB + 16 * MIB, u[Address(0, 1)]);
  const auto Couples = RomCouples();
  // Sixteen buffers of five base addresses each, where the capture has six.
  ASSERT_EQ(80u, Couples.size()); // no thumbnail path on a transmitter
  // Group 2, transmit video parameter 6; transmit metadata parameters 8 and 9.
  EXPECT_EQ(std::make_pair(0x2660u, 2 * 64 * MIB), Couples[0]);
  // Without the thumbnail couple ANC C moves up from position 4 to 3. Its address is 128 + 11.5 =
  // 139.5 MiB.
  EXPECT_EQ(std::make_pair(0x2880u, 2 * 64 * MIB + 23 * MIB / 2), Couples[3]);
  EXPECT_EQ(std::make_pair(0x2890u, 2 * 64 * MIB + 10 * MIB), Couples[4]);
}

TEST_F(QuarlFBufferQueue, TwelveGigabitCaptureAndLayoutsWithoutBuffers) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_EQ(ZEPERR_NOERROR,
            Fill(ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_VIDEO, ZEP_VIDEOSTD_3840x2160p_60Hz, ZEP_INTERFACE_12G_2082_10))
      << ErrorText();
  // 3840 x 2160 has four times the pixels of 1080p: 22118400 bytes, more than the 16 MiB buffers
  // of the HD layout hold. Entry 3 is therefore at 0 below and not at 48 MiB.
  EXPECT_EQ(4 * FRAME_1080_V210, mpParam_X->pBufferSize_UL[0]);
  EXPECT_EQ(1u, mpParam_X->pUserParam_UL[0]);
  // The 4K layout: one 64 MiB slot per channel.
  EXPECT_EQ(0u, mpParam_X->pUserParam_UL[Address(0, 3)]);

  // A 12G transport the devices describe with a link count of 3 has no
  // layout: refused before anything is programmed.
  ZEP_CloseBoardHandle(mBoard);
  // The handle is closed and cleared before its devices go away; Use then creates new ones.
  mBoard = nullptr;
  mpNamespace_X.reset();
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:rx=4:tx=4", 1));
  // Changed before the board is opened, so that the handle under test is opened on a device
  // already reporting 3.
  ASSERT_TRUE(PokeProperty(Node(0), QUARLF_PROP_TRANSPORT_A, 3));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  ClearRequestLog();
  EXPECT_EQ(ZEPERR_BADARG,
            Fill(ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_VIDEO, ZEP_VIDEOSTD_3840x2160p_60Hz, ZEP_INTERFACE_12G_2082_10));
  EXPECT_EQ(0u, CountRequests(IOCTL_REGISTER_ACCESS));
  EXPECT_EQ(0u, CountRequests(IOCTL_SHADOW_REGISTER));
}

TEST_F(QuarlFBufferQueue, RawModeRefusesLinePadding) {
  ASSERT_NO_FATAL_FAILURE(Open());
  BUFFERQUEUE_PARAM P{};
  // The seventh argument, 64, is the line padding, which Fill leaves at 0.
  EXPECT_EQ(ZEPERR_BADCONFIG,
            Board()->SDI_FillBufQParam(ZEP_ST_RX0, ZEP_SDI_STPROC_RAW, ZEP_VIDEOSTD_S274M_1080i_50Hz,
                                       ZEP_BUFPACK_VIDEO_YUV422_10, 0, 0, 64, 0, 0, ZEP_INTERFACE_HD_292_1, &P, nullptr, 0,
                                       0));
  // With padding on a capture: each line rounded up to the padding.
  ASSERT_EQ(ZEPERR_NOERROR,
            Board()->SDI_FillBufQParam(ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_VIDEO, ZEP_VIDEOSTD_S274M_1080i_50Hz,
                                       ZEP_BUFPACK_VIDEO_YUV422_8, 0, 0, 256, 0, 0, ZEP_INTERFACE_HD_292_1, &P, nullptr,
                                       0, 0))
      << ErrorText();
  // 1920 pixels of two bytes make 3840 = 15 * 256, so rounding up adds nothing.
  EXPECT_EQ(1080u * 3840, P.pBufferSize_UL[0]); // 3840-byte lines are whole 256-byte units
}

// 720-pixel 8-bit lines are 1440 bytes: 32 bytes past a 64-byte unit and
// not a multiple of 128.
TEST_F(QuarlFBufferQueue, PaddedCaptureCarriesItsLineRecord) {
  ASSERT_NO_FATAL_FAILURE(Open());
  BUFFERQUEUE_PARAM P{};
  // The mask is global and lets the INFO line through to stderr. It is set back to 0 before the
  // first ASSERT, which could otherwise leave the test with tracing still on; the result waits in
  // Error_UL for that reason.
  GL_DbgMask_UL = DBG_MASK_INFO;
  StderrCapture Capture;
  const uint32_t Error_UL =
      Board()->SDI_FillBufQParam(ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_VIDEO, ZEP_VIDEOSTD_S259M_PAL,
                                 ZEP_BUFPACK_VIDEO_YUV422_8, 0, 0, 128, 0, 0, ZEP_INTERFACE_SD_259, &P, nullptr, 0, 0);
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, Error_UL) << ErrorText();
  // 1440 / 64 = 22.5, rounded up to 23 accesses per line.
  EXPECT_NE(std::string::npos,
            Trace.find("==INFO: ADVLPParam_X.LocalAddrNb_UL = 0 - .PaddingLimit_UL = 0 - .NegPaddingEn_UL = 0 - "
                       ".PosPaddingEn_UL = 1 - .DDRAccessNb_UL = 23 - .ChangeSetLimit_UL = 0"))
      << Trace;
  // The buffer is sized for padded lines: 1440 rounded up to a multiple of 128 is 1536. The
  // transfer below covers 23 * 64 = 1472 of them, which leaves one 64-byte unit per line to skip.
  EXPECT_EQ(576u * 1536, P.pBufferSize_UL[0]);
  EXPECT_EQ(576u * 1472, P.pUserParam_UL[8]); // the DMA moves whole 64-byte units, 23 of them
  // The 23 accesses and the 1 for positive padding from the trace reach the stream's words 12 to
  // 20 unchanged.
  const uint32_t pRecord_UL[9] = {23, 8, 0, 2, 1, 0, 0, 0, 0};
  for (uint32_t i = 0; i < 9; ++i)
    EXPECT_EQ(pRecord_UL[i], P.pUserParam_UL[12 + i]) << i;
}

TEST(QuarlFLinePadding, RecordsSizesAndPaddingPixels) {
  // Preset in each output, so that a row can state that FillADVLPParam leaves a size alone:
  // playout padded to 128 writes none of the three.
  constexpr uint32_t KEPT = 0xA5A5A5A5;
  // All rows describe 576 lines of 1440 bytes. A half-frame capture reports 288 * 1472 per field
  // and no frame size. Merged fields report 16 padding pixels: 1472 - 1440 = 32 bytes at two bytes
  // a pixel. The merged playout needs 24 accesses, as 1536 / 64 = 24.
  const struct {
    const char *pName_c;
    bool Rx_B, FieldMerge_B, HalfFrame_B;
    uint32_t LinePadding_UL;
    ADVLP_PARAM Record_X;
    uint32_t Size_UL, Field1_UL, Field2_UL, PaddingPixels_UL;
  } pCase_X[] = {
      {"capture padded to 128", true, false, false, 128, {23, 8, 0, 2, 1, 0, 0, 0, 0}, 576 * 1472, KEPT, KEPT, 0},
      {"playout padded to 128", false, false, false, 128, {23, 8, 4, 2, 0, 1, 1, 0, 0}, KEPT, KEPT, KEPT, 0},
      {"half-frame capture", true, false, true, 128, {23, 8, 0, 2, 1, 0, 0, 0, 0}, KEPT, 288 * 1472, 288 * 1472, 0},
      {"merged capture", true, true, false, 0, {23, 8, 4, 2, 0, 1, 0, 2, 0}, 576 * 1472, KEPT, KEPT, 16},
      {"merged playout padded to 128", false, true, false, 128, {24, 8, 0, 2, 0, 1, 0, 2, 0}, 576 * 1472, KEPT, KEPT,
       16},
  };
  for (const auto &C : pCase_X) {
    uint32_t Size_UL = KEPT, Field1_UL = KEPT, Field2_UL = KEPT, Padding_UL = KEPT;
    ADVLP_PARAM Record_X{};
    CQuarlFBoard::FillADVLPParam(&Size_UL, &Field1_UL, &Field2_UL, &Record_X, &Padding_UL, nullptr, nullptr, C.Rx_B,
                                 false, C.FieldMerge_B, ZEP_BUFPACK_VIDEO_YUV422_8, 576, 720, 288, 288,
                                 C.LinePadding_UL, C.HalfFrame_B, false, nullptr, nullptr);
    // Compares the whole record; it starts zeroed, so an entry the call does not write counts as
    // 0.
    EXPECT_EQ(0, std::memcmp(&C.Record_X, &Record_X, sizeof(Record_X))) << C.pName_c;
    EXPECT_EQ(C.Size_UL, Size_UL) << C.pName_c;
    EXPECT_EQ(C.Field1_UL, Field1_UL) << C.pName_c;
    EXPECT_EQ(C.Field2_UL, Field2_UL) << C.pName_c;
    EXPECT_EQ(C.PaddingPixels_UL, Padding_UL) << C.pName_c;
  }
}

TEST_F(QuarlFBufferQueue, BlackFramePreloadFillsTheNewestBuffersOfTheChannel) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // Transfers_UL is frames times data types: 2 * 3 for HD, 2 * 2 for SD, and 6 * 3 = 18 when nine
  // frames are asked for but only six buffers exist.
  struct Case {
    const char *pName_c;
    uint32_t Type_UL, Std_UL, Interface_UL, Count_UL;
    uint32_t Error_UL, Transfers_UL;
  } pCase_X[] = {
      // Video, ANC C and ANC Y of buffers 5 and 4.
      {"two HD frames", ZEP_ST_RX0_HW_PROCESS, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_INTERFACE_HD_292_1, 2, 0, 6},
      {"SD has no ANC Y", ZEP_ST_RX0_HW_PROCESS, ZEP_VIDEOSTD_S259M_PAL, ZEP_INTERFACE_SD_259, 2, 0, 4},
      {"nothing to preload", ZEP_ST_RX1_HW_PROCESS, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_INTERFACE_HD_292_1, 0, 0, 0},
      {"at most the six buffers", ZEP_ST_RX0_HW_PROCESS, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_INTERFACE_HD_292_1, 9, 0, 18},
      {"not a hardware-processed stream", ZEP_ST_TX0, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_INTERFACE_HD_292_1, 2,
       ZEPERR_BADARG, 0},
  };
  for (const Case &C : pCase_X) {
    SCOPED_TRACE(C.pName_c);
    // The log accumulates, so without this each case would also count the transfers of the cases
    // before it.
    ClearRequestLog();
    EXPECT_EQ(C.Error_UL, Board()->SDI_BlackFramePreload(C.Type_UL, C.Std_UL, ZEP_BUFPACK_VIDEO_YUV422_10, C.Count_UL,
                                                         C.Interface_UL))
        << ErrorText();
    EXPECT_EQ(C.Transfers_UL, CountRequests(IOCTL_ADD_DMA_REQUEST));
  }
  // 1.5 MiB, the same distance as between ANC Y at 10 MiB and ANC C at 11.5 MiB in the capture
  // test.
  EXPECT_EQ(3u * 0x100000 / 2, CQuarlFBoard::AncRegionBytes(3));
  EXPECT_EQ(2u * 0x100000, CQuarlFBoard::AncRegionBytes(0));
}

// On a card of two devices with two channels each, output 2 is the second
// device's output 0: its black frames go there, from a picture and with an
// event of that device, and the first device sees nothing of them.
TEST_F(QuarlFBufferQueue, BlackFramePreloadGoesToTheDevicePlayingTheOutput) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100:rx=2:tx=2,quarlf:model=100:rx=2:tx=2,mbs", 2));
  ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  // Drops what opening the board logged, since the first device must show no such requests at all
  // below.
  ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, Board()->SDI_BlackFramePreload(ZEP_ST_RX2_HW_PROCESS, ZEP_VIDEOSTD_S274M_1080i_50Hz,
                                                           ZEP_BUFPACK_VIDEO_YUV422_10, 2, ZEP_INTERFACE_HD_292_1))
      << ErrorText();
  // Two frames of video, ANC C and ANC Y.
  EXPECT_EQ(6u, CountRequests(IOCTL_ADD_DMA_REQUEST, Node(1)));
  for (uint32_t Code_UL : {IOCTL_ADD_DMA_REQUEST, IOCTL_COMMON_BUFFER_CREATE, IOCTL_EVENT})
    EXPECT_EQ(0u, CountRequests(Code_UL, Node(0))) << std::hex << Code_UL;
}

TEST(QuarlFBufferMapping, LayoutByModelInterfaceAndPacking) {
  EXPECT_EQ(5u, QuarlF_GetBufferMapping(ZEP_ST_RX0, 97, ZEP_INTERFACE_4X12G_2082_12, ZEP_BUFPACK_VIDEO_YUV422_10));
  EXPECT_EQ(4u, QuarlF_GetBufferMapping(ZEP_ST_RX0, 100, ZEP_INTERFACE_12G_2082_10, ZEP_BUFPACK_VIDEO_YUV422_10));
  // Only the model differs from the line above, and it alone changes the layout from 4 to 1.
  EXPECT_EQ(1u, QuarlF_GetBufferMapping(ZEP_ST_RX0, 7, ZEP_INTERFACE_12G_2082_10, ZEP_BUFPACK_VIDEO_YUV422_10));
  EXPECT_EQ(0u, QuarlF_GetBufferMapping(ZEP_ST_RX0, 7, ZEP_INTERFACE_4X12G_2082_12, ZEP_BUFPACK_VIDEO_YUV422_10));
  EXPECT_EQ(3u, QuarlF_GetBufferMapping(ZEP_ST_RX0, 7, ZEP_INTERFACE_HD_292_1, ZEP_BUFPACK_VIDEO_RGBA_32));
  // Same model and interface as the line above: for HD the packing decides between layouts 3 and
  // 2.
  EXPECT_EQ(2u, QuarlF_GetBufferMapping(ZEP_ST_RX0, 7, ZEP_INTERFACE_HD_292_1, ZEP_BUFPACK_VIDEO_RGB_64));
}

TEST(QuarlFBufferTypes, PublicTypesAndEnabledMasks) {
  // The number of sub-links can change the answer: ANC_Y_3 is data type 7 with two and 28 with
  // four. 0xFFFFFFFF marks a type without a data type, such as ANC_C_5_B with one sub-link or the
  // enumerator count itself.
  const struct {
    uint32_t Type_UL;
    uint8_t SubLinks_UB;
    uint32_t DataType_UL;
  } pCase_X[] = {
      {ZEP_SDI_BT_VIDEO_3, 1, 6},        {ZEP_SDI_BT_RAW_4, 1, 9},          {ZEP_SDI_BT_ANC_Y_3, 2, 7},
      {ZEP_SDI_BT_ANC_Y_3, 4, 28},       {ZEP_SDI_BT_ANC_C_B, 1, 14},       {ZEP_SDI_BT_ANC_C_B, 4, 29},
      {ZEP_SDI_BT_ANC_C_5_B, 1, 0xFFFFFFFF}, {ZEP_SDI_BT_ANC_Y_7, 1, 32},   {ZEP_SDI_BT_ANC_C_16, 1, 43},
      {ZEP_SDI_BT_ANC_C_9, 1, 8},        {ZEP_SDI_BT_PLANAR_V_3, 1, 49},    {ZEP_SDI_BT_PLANAR_UV_4, 1, 55},
      {ZEP_SDI_BT_THUMBNAIL_2, 1, 25},   {NB_ZEP_SDI_BUFFERTYPE, 1, 0xFFFFFFFF},
  };
  for (const auto &C : pCase_X) {
    EXPECT_EQ(C.DataType_UL, CQuarlFBoard::DataTypeOfBufferType(C.Type_UL, C.SubLinks_UB)) << C.Type_UL;
  }
  // Each result bit is a data type number, so types 44, 45 and 52 below need 64-bit constants.
  EXPECT_EQ(1ull | 1ull << 1 | 1ull << 2 | 1ull << 13 | 1ull << 14, CQuarlFBoard::EnabledDataContent(0x1002, 2));
  EXPECT_EQ(1ull | 1ull << 44 | 1ull << 45 | 1ull << 52, CQuarlFBoard::EnabledDataContent(0x1, 1));
  // Types 25 and 9 are those the table above gives for THUMBNAIL_2 and RAW_4.
  EXPECT_EQ(1ull << 25 | 1ull << 9, CQuarlFBoard::EnabledDataContent(0x20 | 0x8000, 1));
}

TEST(QuarlFAncPlaylists, PlaylistIndexesByAncSetCount) {
  // The set count selects the mapping: index 6 is type 10, 16 or 30 for one, two or four sets, and
  // a count of 0 behaves like 1. Index 16 is refused with up to three sets, while four sets reach
  // index 31.
  const struct {
    uint32_t Index_UL, Sets_UL, DataType_UL;
  } pCase_X[] = {
      {6, 1, 10},  {6, 2, 16},  {6, 4, 30},          {6, 0, 10},  {7, 1, 11}, {9, 1, 8},   {11, 1, 20},
      {4, 3, 28},  {5, 3, 29},  {2, 3, 13},          {15, 3, 23}, {17, 4, 8}, {21, 4, 37}, {31, 4, 43},
      {16, 1, 0xFFFFFFFF},      {16, 2, 0xFFFFFFFF}, {16, 3, 0xFFFFFFFF},
  };
  for (const auto &C : pCase_X)
    EXPECT_EQ(C.DataType_UL, CQuarlFBoard::AncPlaylistIdxToBufQDataType(C.Index_UL, C.Sets_UL))
        << C.Index_UL << " " << C.Sets_UL;
  // The refused rows above may have left a message; clearing it ties the text found below to index
  // 32, one past the last valid one.
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(0xFFFFFFFFu, CQuarlFBoard::AncPlaylistIdxToBufQDataType(32, 4));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid playlist index 32"));
}

} // namespace
