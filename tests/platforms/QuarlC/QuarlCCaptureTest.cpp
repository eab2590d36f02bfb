// Capture and playout on a simulated QuarlC through the public calls: frames
// played on a transmitter come back intact on the looped-back receiver, the
// start records reach the channel registers, and a bidirectional channel is
// used both ways.

#include "platforms/QuarlC/QuarlCTestFixture.h"
#include "platforms/common/AncPlaylistBytes.h"

#include "core/Boards/QuarlC/QuarlCBoard.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "Repository/Dbg/DbgMask.h"
#include "support/StderrCapture.h"

#include <cstring>

using namespace CQuarlCDrvIF_NS;

namespace {

uint32_t PlayedWord(uint32_t Frame_UL, uint32_t i) { return 0x51000000u ^ Frame_UL << 20 ^ i * 2654435761u; }

class QuarlCCaptureTest : public QuarlCTest {
protected:
  // Plays FRAMES frames on Tx, lets them through the loopback and checks
  // them on Rx.
  static void PlayAndCheck(void *Rx, void *Tx, uint32_t Frames_UL) {
    ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::PlayFrames(Tx, Frames_UL, PlayedWord, 1920u * 1080 * 2));
    SimControl_NS::AdvanceClockNs(40000000ull * (Frames_UL + 1));
    ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::ExpectPlayedFrames(Rx, Frames_UL, PlayedWord));
  }
  static void SetStandard(void *Stream) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  }
};

} // namespace

TEST_F(QuarlCCaptureTest, PlayoutLoopsBackIntactWithItsStartRecords) {
  void *Rx = nullptr, *Tx = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenLoopbackPair("quarlc:loopback=1", &Rx, &Tx));
  ASSERT_NO_FATAL_FAILURE(PlayAndCheck(Rx, Tx, 4));
  // RX0: HD scenario, YUV 4:2:2 8-bit, data type 1, video enabled (0x2),
  // the switching line's CRC checked; TX0 enabled with the processing kind
  // of a video-only stream (3) in the shared block.
  EXPECT_EQ(0x1000000u | 0x2 | 0x1, Shadow(QUARLC_SHADOW_RX_CMD_0));
  EXPECT_EQ(0xAu, Shadow(QUARLC_SHADOW_TX_ENABLE) & 0xF);
  EXPECT_EQ(1u, Shadow(QUARLC_SHADOW_TX_SCENARIO) & 0xF);
  auto *pBoard = dynamic_cast<CQuarlCBoard *>(CBoard::ValidateHandle(mBoard));
  ASSERT_NE(nullptr, pBoard);
  EXPECT_EQ(3u, pBoard->GetPlatformSharedInfo()->pTxProcessingKind_UL[0]);
  // The test pattern replaces the source nibble, the stream restores it.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_TX_OUTPUT, ZEP_OUTPUT_TEST)) << ErrorText();
  EXPECT_EQ(2u, Shadow(QUARLC_SHADOW_TX_CMD_0) & 0xF);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_TX_OUTPUT, ZEP_OUTPUT_STREAM));
  EXPECT_EQ(3u, Shadow(QUARLC_SHADOW_TX_CMD_0) & 0xF);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(0u, Shadow(QUARLC_SHADOW_TX_CMD_0));
  EXPECT_EQ(0u, pBoard->GetPlatformSharedInfo()->pTxProcessingKind_UL[0]);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(0u, Shadow(QUARLC_SHADOW_RX_CMD_0));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The pixels a transmitter adds to each line reach its command word (bits
// 16 to 20). Field merge pads a line to the next 64 bytes (a PAL line of
// 1440 bytes to 1472); line padding pads a line that is not a multiple of 8
// bytes, or whose width makes no whole pixel group (1280 pixels of 10-bit
// 4:2:2), up to the alignment.
TEST_F(QuarlCCaptureTest, TransmitLinesCarryTheirPaddingPixels) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlc"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  const struct {
    uint32_t Std_UL, Interface_UL, Packing_UL, FieldMerge_UL, Alignment_UL, Pixels_UL;
  } CASES[] = {
      {ZEP_VIDEOSTD_S259M_PAL, ZEP_INTERFACE_SD_259, ZEP_BUFPACK_VIDEO_YUV422_8, 1, 0, 16},
      {ZEP_VIDEOSTD_S259M_PAL, ZEP_INTERFACE_SD_259, ZEP_BUFPACK_VIDEO_YUV422_8, 1, 128, 16},
      {ZEP_VIDEOSTD_S259M_PAL, ZEP_INTERFACE_SD_259, ZEP_BUFPACK_VIDEO_YUV422_8, 0, 64, 0},
      {ZEP_VIDEOSTD_S259M_PAL, ZEP_INTERFACE_SD_259, ZEP_BUFPACK_VIDEO_YUV422_10, 1, 0, 0},
      {ZEP_VIDEOSTD_S296M_720p_50Hz, ZEP_INTERFACE_HD_292_1, ZEP_BUFPACK_VIDEO_YUV422_10, 0, 64, 16},
      {ZEP_VIDEOSTD_S296M_720p_50Hz, ZEP_INTERFACE_HD_292_1, ZEP_BUFPACK_VIDEO_YUV422_10, 0, 0, 0},
      {ZEP_VIDEOSTD_S296M_720p_50Hz, ZEP_INTERFACE_HD_292_1, ZEP_BUFPACK_VIDEO_YUV422_10, 1, 64, 16},
      {ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_INTERFACE_HD_292_1, ZEP_BUFPACK_VIDEO_YUV422_8, 1, 0, 0},
  };
  for (const auto &C : CASES) {
    SCOPED_TRACE(testing::Message() << "standard " << C.Std_UL << " packing " << C.Packing_UL << " field merge "
                                    << C.FieldMerge_UL << " alignment " << C.Alignment_UL);
    void *Tx = OpenStream(ZEP_ST_TX0);
    ASSERT_NE(nullptr, Tx);
    const std::pair<uint32_t, uint32_t> SETTINGS[] = {
        {ZEP_SDI_SP_INTERFACE, C.Interface_UL},         {ZEP_SDI_SP_VIDEO_STANDARD, C.Std_UL},
        {ZEP_CORE_SP_BUFFER_PACKING, C.Packing_UL},     {ZEP_CORE_SP_FIELD_MERGE, C.FieldMerge_UL},
        {ZEP_CORE_SP_LINE_PADDING, C.Alignment_UL},
    };
    for (const auto &S : SETTINGS)
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, S.first, S.second)) << std::hex << S.first << ErrorText();
    GL_DbgMask_UL = DBG_MASK_INFO;
    StderrCapture Capture;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
    const std::string Trace = Capture.Take();
    GL_DbgMask_UL = 0;
    EXPECT_EQ(C.Pixels_UL, Shadow(QUARLC_SHADOW_TX_CMD_0) >> 16 & 0x1F);
    // The line descriptor of the merged PAL line: 23 accesses of 64 bytes,
    // the last 32 bytes padded.
    if (&C == &CASES[0]) {
      EXPECT_NE(std::string::npos,
                Trace.find("ADVLPParam_X.LocalAddrNb_UL = 2 - .PaddingLimit_UL = 4 - .NegPaddingEn_UL = 0 - "
                           ".PosPaddingEn_UL = 1 - .DDRAccessNb_UL = 23 - .ChangeSetLimit_UL = 0"))
          << Trace;
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  }
}

// The transmitter's channel state word (driver property 77 + tx) tells the
// driver whether the stream is 3G carried over two HD links: bit 28, with the
// mode plus one in bits 16 to 19 and the on-board buffers less one in bits 24
// to 27; a single-link stream has none of them.
TEST_F(QuarlCCaptureTest, TransmitStateWordCarriesTheLinkMode) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlc"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  const struct {
    uint32_t Std_UL, Interface_UL, Word_UL;
  } CASES[] = {
      {ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_INTERFACE_HD_292_1, 2u << 4},
      {ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_INTERFACE_HD_DUAL, 2u << 4 | 1u << 16 | 1u << 24 | 0x10000000},
  };
  for (const auto &C : CASES) {
    SCOPED_TRACE(testing::Message() << "interface " << C.Interface_UL);
    void *Tx = OpenStream(ZEP_ST_TX0);
    ASSERT_NE(nullptr, Tx);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_INTERFACE, C.Interface_UL)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_VIDEO_STANDARD, C.Std_UL)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_YUV422_10));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
    EXPECT_EQ(C.Word_UL, Property(77 + 0));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  }
}

TEST_F(QuarlCCaptureTest, BidirectionalChannelIsUsedBothWays) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlc:rx=4:tx=4:loopback=1"));
  // Eight receivers: no transmitter opens.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBiDirCfg(0, 0)) << ErrorText();
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Stream = nullptr;
  int32_t Lock_i = -1;
  EXPECT_NE(ZEPERR_NOERROR,
            ZEP_OpenStreamHandle(mBoard, ZEP_ST_TX0, ZEP_SDI_STPROC_DISJOINED_VIDEO, &Lock_i, &Stream, nullptr));
  void *Rx7 = OpenStream(ZEP_ST_RX7);
  ASSERT_NE(nullptr, Rx7);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx7));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(mBoard));
  mBoard = nullptr;
  // Four each way: the same connectors now transmit, and what TX0 plays
  // comes back on RX0.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBiDirCfg(0, 4)) << ErrorText();
  EXPECT_EQ(4u, Property(39));
  EXPECT_EQ(4u, Property(40));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = nullptr, *Tx = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartLoopbackPair(&Rx, &Tx));
  ASSERT_NO_FATAL_FAILURE(PlayAndCheck(Rx, Tx, 2));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(QuarlCCaptureTest, AncPacketsThroughTheSlotCallsLoopBack) {
  void *Rx = nullptr, *Tx = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenLoopbackPair("quarlc:loopback=1:std=2", &Rx, &Tx, ZEP_SDI_STPROC_JOINED));
  constexpr uint32_t FRAMES = 3;
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
    ZEP_ANCPACKET *pPacket_X = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncAllocatePacket(Slot, 2, &pPacket_X)) << ErrorText();
    pPacket_X->DID_UB = 0x41;
    pPacket_X->SDID_UB = 0x10;
    pPacket_X->DataCount_UB = 2;
    pPacket_X->pUserData_UW[0] = static_cast<uint16_t>(n);
    pPacket_X->pUserData_UW[1] = 0x155;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncInsertPacket(Slot, 10, ZEP_SAMPLE_C, -1, pPacket_X)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  SimControl_NS::AdvanceClockNs(40000000ull * (FRAMES + 1));
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
    int32_t Count_i = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, 10, ZEP_SAMPLE_C, &Count_i)) << ErrorText();
    ASSERT_EQ(1, Count_i) << "frame " << n;
    ZEP_ANCPACKET *pPacket_X = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, 10, ZEP_SAMPLE_C, 0, &pPacket_X)) << ErrorText();
    EXPECT_EQ(0x41, pPacket_X->DID_UB);
    ASSERT_EQ(2, pPacket_X->DataCount_UB);
    EXPECT_EQ(n, pPacket_X->pUserData_UW[0]);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

using PlatformTest_NS::OnePacketPlaylist;

// A playlist the application writes into a sub-frame slot, on a line of
// that sub-frame and with the trailer of its playlist type, is accepted: in
// field mode (low-latency family 1, two sub-frames) through the public
// calls, and in every family (quarter and eighth frames an application can
// no longer choose, data blocks) through the board's playlist calls on a
// slot.
TEST_F(QuarlCCaptureTest, ApplicationPlaylistsOfEverySubframeAreAccepted) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlc:std=2"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  const struct {
    uint32_t Property_UL, Value_UL, Subframes_UL, Preload_UL;
  } MODES[] = {{ZEP_CORE_SP_FIELD_MODE, 1, 2, 2}};
  for (const auto &Mode_X : MODES) {
    SCOPED_TRACE(Mode_X.Property_UL);
    void *Tx = OpenStream(ZEP_ST_TX0, ZEP_SDI_STPROC_JOINED);
    ASSERT_NE(nullptr, Tx);
    ASSERT_NO_FATAL_FAILURE(SetStandard(Tx));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, Mode_X.Property_UL, Mode_X.Value_UL)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, Mode_X.Preload_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
    for (uint32_t k = 0; k < 2 * Mode_X.Subframes_UL; ++k) {
      void *Slot = nullptr;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
      uint32_t Subframe_UL = 0xFF, Subframes_UL = 0;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSubframeIndex(Slot, &Subframe_UL, &Subframes_UL)) << ErrorText();
      EXPECT_EQ(Mode_X.Subframes_UL, Subframes_UL);
      EXPECT_EQ(k % Mode_X.Subframes_UL, Subframe_UL);
      uint32_t First_UL = 0, Last_UL = 0;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotANCLineInterval(Slot, &First_UL, &Last_UL)) << ErrorText();
      SCOPED_TRACE(testing::Message() << "sub-frame " << Subframe_UL << " lines " << First_UL << " to " << Last_UL);
      uint8_t *pBuffer_UB = nullptr;
      uint32_t Size_UL = 0;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_ANC_Y, &pBuffer_UB, &Size_UL)) << ErrorText();
      // The trailer of the sub-frame's Y playlist (10 for the first field,
      // 11 for the second) goes behind the playlist.
      const uint32_t pTrailer_UL[2] = {10 + Subframe_UL, ZEP_VIDEOSTD_S274M_1080i_50Hz};
      uint8_t pTrailer_UB[8];
      std::memcpy(pTrailer_UB, pTrailer_UL, sizeof(pTrailer_UB));
      const std::vector<uint8_t> Playlist = OnePacketPlaylist(static_cast<uint16_t>(Last_UL), static_cast<uint16_t>(k));
      ASSERT_LE(Playlist.size() + sizeof(pTrailer_UB), Size_UL);
      std::memcpy(pBuffer_UB, Playlist.data(), Playlist.size());
      std::memcpy(pBuffer_UB + Playlist.size(), pTrailer_UB, sizeof(pTrailer_UB));
      Trelvane::Dbg::ClearErrorMessage();
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
      EXPECT_EQ(std::string::npos, ErrorText().find("ANC")) << ErrorText();
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  }

  // Every family and sub-frame: the trailer a sub-frame's buffer is handed
  // out with passes the check of that sub-frame only.
  CQuarlCBoard &Board_X = *dynamic_cast<CQuarlCBoard *>(CBoard::ValidateHandle(mBoard));
  void *Tx = OpenStream(ZEP_ST_TX0, ZEP_SDI_STPROC_JOINED);
  ASSERT_NE(nullptr, Tx);
  ASSERT_NO_FATAL_FAILURE(SetStandard(Tx));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
  CBrdSdiSlot *pSlot_X = CBrdSdiSlot::ValidateHandle(Slot);
  ASSERT_NE(nullptr, pSlot_X);
  for (uint32_t Family_UL : {1u, 2u, 3u, 4u})
    for (uint32_t Sub_UL = 0; Sub_UL < (Family_UL == 1 ? 2u : Family_UL == 2 ? 4u : 8u); ++Sub_UL) {
      SCOPED_TRACE(testing::Message() << "family " << Family_UL << " sub-frame " << Sub_UL);
      uint8_t *pBuffer_UB = nullptr;
      uint32_t Size_UL = 0;
      ASSERT_EQ(ZEPERR_NOERROR,
                Board_X.SDI_GetSlotBuffer(pSlot_X, ZEP_SDI_BT_ANC_C, &pBuffer_UB, &Size_UL, Family_UL, Sub_UL));
      uint8_t pTrailer_UB[8];
      std::memcpy(pTrailer_UB, pBuffer_UB + Size_UL, sizeof(pTrailer_UB));
      const std::vector<uint8_t> Playlist = OnePacketPlaylist(10, 0);
      std::memcpy(pBuffer_UB, Playlist.data(), Playlist.size());
      std::memcpy(pBuffer_UB + Playlist.size(), pTrailer_UB, sizeof(pTrailer_UB));
      EXPECT_EQ(ZEPERR_NOERROR, Board_X.SDI_CheckANCPlaylistBuffer(pSlot_X, ZEP_SDI_BT_ANC_C, Family_UL, Sub_UL));
      EXPECT_EQ(ZEPERR_BADANC,
                Board_X.SDI_CheckANCPlaylistBuffer(pSlot_X, ZEP_SDI_BT_ANC_C, Family_UL, (Sub_UL + 1) % 8));
    }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

// Field mode on both ends of the loopback: the playlist the application
// wrote for a field, on a line of that field, is captured in the receive
// slot of the same field.
TEST_F(QuarlCCaptureTest, ApplicationPlaylistsAreCapturedInTheirField) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlc:loopback=1:std=2"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED);
  void *Tx = OpenStream(ZEP_ST_TX0, ZEP_SDI_STPROC_JOINED);
  ASSERT_TRUE(Rx && Tx);
  for (void *S : {Rx, Tx}) {
    ASSERT_NO_FATAL_FAILURE(SetStandard(S));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(S, ZEP_CORE_SP_FIELD_MODE, 1)) << ErrorText();
  }
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 2));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  constexpr uint32_t FIELDS = 6;
  uint32_t pLine_UL[2] = {};
  for (uint32_t k = 0; k < FIELDS; ++k) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
    uint32_t First_UL = 0, Last_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotANCLineInterval(Slot, &First_UL, &Last_UL)) << ErrorText();
    pLine_UL[k % 2] = First_UL + 8;
    uint8_t *pBuffer_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_ANC_Y, &pBuffer_UB, &Size_UL)) << ErrorText();
    // The trailers of the field's Y and C playlists: 10 and 8 for the first
    // field, 11 and 9 for the second.
    const uint32_t pY_UL[2] = {10 + k % 2, ZEP_VIDEOSTD_S274M_1080i_50Hz}, pC_UL[2] = {8 + k % 2, ZEP_VIDEOSTD_S274M_1080i_50Hz};
    uint8_t pTrailer_UB[8];
    std::memcpy(pTrailer_UB, pY_UL, sizeof(pTrailer_UB));
    const std::vector<uint8_t> Playlist =
        OnePacketPlaylist(static_cast<uint16_t>(pLine_UL[k % 2]), static_cast<uint16_t>(k));
    std::memcpy(pBuffer_UB, Playlist.data(), Playlist.size());
    std::memcpy(pBuffer_UB + Playlist.size(), pTrailer_UB, sizeof(pTrailer_UB));
    // The C playlist of the field is empty.
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_ANC_C, &pBuffer_UB, &Size_UL)) << ErrorText();
    std::memcpy(pTrailer_UB, pC_UL, sizeof(pTrailer_UB));
    const uint32_t pEmpty_UL[3] = {12, 0, 0xFFFFFFFF};
    std::memcpy(pBuffer_UB, pEmpty_UL, sizeof(pEmpty_UL));
    std::memcpy(pBuffer_UB + sizeof(pEmpty_UL), pTrailer_UB, sizeof(pTrailer_UB));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  SimControl_NS::AdvanceClockNs(20000000ull * (FIELDS + 2));
  uint32_t Seen_UL = 0;
  for (uint32_t n = 0; n < FIELDS; ++n) {
    void *Slot = nullptr;
    if (ZEP_LockSlotHandle(Rx, &Slot) != ZEPERR_NOERROR)
      break;
    uint32_t Subframe_UL = 0, Subframes_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSubframeIndex(Slot, &Subframe_UL, &Subframes_UL)) << ErrorText();
    ASSERT_EQ(2u, Subframes_UL);
    ZEP_ANCPACKET *pPacket_X = nullptr;
    if (ZEP_SlotAncGetPacket(Slot, static_cast<int32_t>(pLine_UL[Subframe_UL]), ZEP_SAMPLE_Y, 0, &pPacket_X) ==
        ZEPERR_NOERROR) {
      ++Seen_UL;
      EXPECT_EQ(0x41, pPacket_X->DID_UB);
      ASSERT_EQ(2, pPacket_X->DataCount_UB);
      EXPECT_EQ(Subframe_UL, pPacket_X->pUserData_UW[0] % 2u) << "played in field " << pPacket_X->pUserData_UW[0];
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  EXPECT_GE(Seen_UL, 2u);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// A board without configurable thumbnails or thumbnail frame decimation (a
// QuarlC) is asked about both on the way: a receive start that succeeds
// leaves no error text, and a call that is refused gives its own reason
// only, not the board's answers to those questions.
TEST_F(QuarlCCaptureTest, ARefusedCallGivesOnlyItsOwnReason) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlc"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ASSERT_EQ(0u, Capability(ZEP_CORE_BOARD_CAP_CONFIGURABLE_THUMBNAILS));
  ASSERT_EQ(0u, Capability(ZEP_CORE_BOARD_CAP_THUMBNAILS_FRAME_DECIMATION));
  auto ExpectOnly = [](const char *pReason_c) {
    const std::string Text = ErrorText();
    EXPECT_NE(std::string::npos, Text.find(pReason_c)) << Text;
    EXPECT_EQ(std::string::npos, Text.find("is not supported on this board")) << Text;
  };
  for (uint32_t Mode_UL : {ZEP_SDI_STPROC_DISJOINED_VIDEO, ZEP_SDI_STPROC_JOINED}) {
    SCOPED_TRACE(testing::Message() << "mode " << std::hex << Mode_UL);
    void *Rx = OpenStream(ZEP_ST_RX0, Mode_UL);
    ASSERT_NE(nullptr, Rx);
    ASSERT_NO_FATAL_FAILURE(SetStandard(Rx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
    EXPECT_EQ("", ErrorText());
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
    // A packing the receiver has no format for, which the board therefore
    // does not announce: the start refuses it with that reason.
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB_24));
    EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_StartStream(Rx));
    ExpectOnly("Buffer packing incompatible or required bandwidth too high : 10");
    // Thumbnail and decimation settings this board refuses, each for its own
    // reason.
    EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_THUMBNAIL_RATIO, 1));
    ExpectOnly("thumbnails ratio is not supported by the board");
    EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_FRAME_DECIMATION_NUM, 2));
    ExpectOnly("Frame decimation is not supported by the board");
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  }
}

TEST_F(QuarlCTest, PlayoutRunsAtItsOwnFrameRate) {
  ASSERT_NO_FATAL_FAILURE(ExpectPlayoutAtItsOwnFrameRate("quarlc:loopback=1"));
}

// Line padding through a QuarlC loopback: each side lays its lines out by its
// own description's padding words, so a PAL line of 1440 bytes played at a
// 64-byte pitch (1472) arrives whole at the receiver's 128-byte pitch
// (1536), the padding the application left behind it not carried.
TEST_F(QuarlCCaptureTest, PaddedLinesArriveAtTheReceiversOwnPitch) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlc:loopback=1"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  void *Rx = OpenStream(ZEP_ST_RX0), *Tx = OpenStream(ZEP_ST_TX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_NE(nullptr, Tx);
  for (const std::pair<void *, uint32_t> &S : {std::pair<void *, uint32_t>{Rx, 128}, {Tx, 64}}) {
    for (const std::pair<uint32_t, uint32_t> &P : {std::pair<uint32_t, uint32_t>{ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_SD_259},
                                                   {ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S259M_PAL},
                                                   {ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_YUV422_8},
                                                   {ZEP_CORE_SP_LINE_PADDING, S.second}})
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(S.first, P.first, P.second)) << ErrorText();
  }
  ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::StartRxThenTx(Rx, Tx));
  constexpr uint32_t LINE = 1440, LINES = 576, TX_PITCH = 1472, RX_PITCH = 1536, FRAMES = 2;
  auto Byte = [](uint32_t n, uint32_t Line_UL, uint32_t k) { return static_cast<uint8_t>(n * 7 + Line_UL * 3 + k); };
  // Locks the next slot of a stream and finds its video of Lines x Pitch bytes.
  auto LockVideo = [](void *Stream, uint32_t Pitch_UL, void **pSlot, uint8_t **ppVideo_UB) {
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Stream, pSlot)) << Trelvane::Dbg::GetErrorMessage();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(*pSlot, ZEP_SDI_BT_VIDEO, ppVideo_UB, &Size_UL));
    ASSERT_EQ(Pitch_UL * LINES, Size_UL);
  };
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    uint8_t *pVideo_UB = nullptr;
    ASSERT_NO_FATAL_FAILURE(LockVideo(Tx, TX_PITCH, &Slot, &pVideo_UB));
    const uint32_t Size_UL = TX_PITCH * LINES;
    std::memset(pVideo_UB, 0xEE, Size_UL);
    for (uint32_t Line_UL = 0; Line_UL < LINES; ++Line_UL)
      for (uint32_t k = 0; k < LINE; ++k)
        pVideo_UB[Line_UL * TX_PITCH + k] = Byte(n, Line_UL, k);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  SimControl_NS::AdvanceClockNs(40000000ull * (FRAMES + 1));
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    uint8_t *pVideo_UB = nullptr;
    ASSERT_NO_FATAL_FAILURE(LockVideo(Rx, RX_PITCH, &Slot, &pVideo_UB));
    for (uint32_t Line_UL = 0; Line_UL < LINES; ++Line_UL)
      for (uint32_t k = 0; k < RX_PITCH; ++k)
        ASSERT_EQ(k < LINE ? Byte(n, Line_UL, k) : 0, pVideo_UB[Line_UL * RX_PITCH + k])
            << "frame " << n << " line " << Line_UL << " byte " << k;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The transmit queue of a receive-modify-transmit pipeline shares the first
// sub-frame's sizes of the receive queue; without low latency there is no
// last sub-frame, and its size words stay clear.
TEST_F(QuarlCCaptureTest, ModifyPipelineTransmitQueueSharesOnlyTheFirstSubframeSizes) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlc"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Modify = OpenStream(ZEP_ST_RX_MODIFY_TX(0, 1));
  ASSERT_NE(nullptr, Modify);
  ASSERT_NO_FATAL_FAILURE(SetStandard(Modify));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Modify)) << ErrorText();
  uint32_t Rx_UL = 0xFFFFFFFF, Tx_UL = 0xFFFFFFFF;
  for (const SimControl_NS::CSimQueueState &Q_X : SimControl_NS::QueueStates(Node()))
    (Q_X.Direction_UL == 0 ? Rx_UL : Tx_UL) = Q_X.Handle_UL;
  ASSERT_NE(0xFFFFFFFF, Rx_UL);
  ASSERT_NE(0xFFFFFFFF, Tx_UL);
  // User words 6 to 9: the first and last sub-frame's video size, then
  // their sizes with line padding.
  auto Word = [](uint32_t Handle_UL, uint32_t Index_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekQueueUserParam(Node(), Handle_UL, Index_UL, &Value_UL));
    return Value_UL;
  };
  const uint32_t Video_UL = 1920u * 1080 * 2;
  EXPECT_EQ(Video_UL, Word(Rx_UL, 6));
  EXPECT_EQ(Video_UL, Word(Rx_UL, 7));
  EXPECT_EQ(Video_UL, Word(Tx_UL, 6));
  EXPECT_EQ(0u, Word(Tx_UL, 7));
  EXPECT_EQ(0u, Word(Tx_UL, 9));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Modify));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Modify));
}
