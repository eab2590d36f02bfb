// The exported DV calls: their refusals as one table, the E-EDID presets'
// size and zero-fill rules and the stateless size helpers.

#include "platforms/QuarlK/QuarlKTestFixture.h"

#include "core/Boards/QuarlK/QuarlKBoard.h"
#include "core/Dv/DvEdidPresets.h"
#include "core/Dv/DvInfoFrameRecords.h"

#include <cstring>
#include <functional>
#include <vector>

// Each row is a call that must be refused, with its code. A real board and a real RX0 stream are
// opened first because several rows pass a valid handle of the wrong kind: a stream where a board
// or slot is wanted, a board where a stream is.
TEST_F(QuarlKTest, DvCallRefusals) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX0, ZEP_DV_STPROC_DISJOINED_VIDEO);
  ASSERT_NE(nullptr, Rx);
  uint32_t Value_UL = 0;
  ZEP_DV_AUDIO_TYPE Type_E = ZEP_DV_AUDIO_TYPE_NONE;
  uint64_t A_ULL = 0, B_ULL = 0;
  uint8_t pBuffer_UB[256] = {};
  uint32_t Size_UL = 256;
  _ZEP_DV_AUDIO_INFOFRAME Audio_X{};
  _ZEP_DV_AUDIO_AES_STS Aes_X{};
  _ZEP_DV_HDMI_HDR_INFOFRAME Hdr_X{};
  // Zeroed memory of an object's size: no handle tag.
  uint64_t pForeign_ULL[8] = {};
  void *NotAHandle = pForeign_ULL;
  struct Row {
    const char *pName_c;
    std::function<uint32_t()> Call;
    uint32_t Expected_UL;
  };
  // Rows with two bad arguments fix the order of the checks. ZEP_SetHPDStateEx answers bad
  // argument for a TX type even with a bad board, so it looks at the type first;
  // ZEP_GetHPDStatusEx answers invalid handle for an RX type with a bad board, so it looks at the
  // board first. A valid board that lacks hot-plug control or DisplayPort also answers invalid
  // handle.
  const Row ROWS[] = {
      {"preset into null", [&] { return ZEP_PresetEEDID(ZEP_DV_EEDID_HDMI, nullptr, 256); }, ZEPERR_INVALIDPOINTER},
      {"load null", [&] { return ZEP_LoadEEDID(Rx, nullptr, 256); }, ZEPERR_INVALIDPOINTER},
      {"read into null", [&] { return ZEP_ReadEEDIDEx(mBoard, ZEP_ST_RX0, nullptr, &Size_UL); }, ZEPERR_INVALIDPOINTER},
      {"read null size", [&] { return ZEP_ReadEEDIDEx(mBoard, ZEP_ST_RX0, pBuffer_UB, nullptr); },
       ZEPERR_INVALIDPOINTER},
      {"buffer size null", [&] { return ZEP_GetHdmiBufferSize(1920, 1080, 0, 60, static_cast<ZEP_BUFFERPACKING>(0), ZEP_DV_STPROC_JOINED, nullptr); },
       ZEPERR_INVALIDPOINTER},
      {"frame rate 0", [&] { return ZEP_GetHdmiBufferSize(1920, 1080, 0, 0, static_cast<ZEP_BUFFERPACKING>(0), ZEP_DV_STPROC_JOINED, &Value_UL); },
       ZEPERR_BADARG},
      {"standard above the table",
       [&] { return ZEP_GetHdmiVideoCharacteristics(NB_ZEP_DV_HDMI_VIDEOSTD, &Value_UL, nullptr, nullptr, nullptr); },
       ZEPERR_BADARG},
      {"HPD of a TX type", [&] { return ZEP_SetHPDStateEx(NotAHandle, ZEP_ST_TX0, static_cast<ZEP_DV_HPDSTATE>(0)); }, ZEPERR_BADARG},
      {"HPD status of an RX type, bad board", [&] { return ZEP_GetHPDStatusEx(NotAHandle, ZEP_ST_RX0, &Value_UL, &A_ULL, &B_ULL); },
       ZEPERR_INVALIDHANDLE},
      {"HPD status of an RX type", [&] { return ZEP_GetHPDStatusEx(mBoard, ZEP_ST_RX0, &Value_UL, &A_ULL, &B_ULL); },
       ZEPERR_BADARG},
      {"no hot-plug control", [&] { return ZEP_SetHPDState(mBoard, 0, static_cast<ZEP_DV_HPDSTATE>(1)); }, ZEPERR_INVALIDHANDLE},
      // An index past the last channel: the board handle is checked first.
      {"HPD of RX12, bad board", [&] { return ZEP_SetHPDState(NotAHandle, 12, static_cast<ZEP_DV_HPDSTATE>(1)); }, ZEPERR_INVALIDHANDLE},
      {"HPD status of TX12, bad board",
       [&] { return ZEP_GetHPDStatus(NotAHandle, 12, &Value_UL, &A_ULL, &B_ULL); }, ZEPERR_INVALIDHANDLE},
      {"HPD of RX12", [&] { return ZEP_SetHPDState(mBoard, 12, static_cast<ZEP_DV_HPDSTATE>(1)); }, ZEPERR_BADARG},
      {"HPD of a negative RX", [&] { return ZEP_SetHPDState(mBoard, 0x80000000u, static_cast<ZEP_DV_HPDSTATE>(1)); }, ZEPERR_BADARG},
      {"HPD status of TX12", [&] { return ZEP_GetHPDStatus(mBoard, 12, &Value_UL, &A_ULL, &B_ULL); }, ZEPERR_BADARG},
      {"no DisplayPort", [&] { return ZEP_GetDPLinkStatusEx(mBoard, ZEP_ST_RX0, nullptr); }, ZEPERR_INVALIDHANDLE},
      {"slot audio of a stream handle", [&] { return ZEP_GetSlotDvAudioInfo(Rx, &Type_E, &Audio_X, &Aes_X); },
       ZEPERR_INVALIDHANDLE},
      {"infoframe of a board handle", [&] { return ZEP_GetStreamHDMIHDRInfo(mBoard, &Hdr_X); }, ZEPERR_INVALIDHANDLE},
      {"infoframe setter on RX", [&] { return ZEP_SetStreamHDMIHDRInfo(Rx, &Hdr_X); }, ZEPERR_TXPROPERTY},
      {"read E-EDID, stream handle", [&] { return ZEP_ReadEEDIDEx(Rx, ZEP_ST_RX0, pBuffer_UB, &Size_UL); },
       ZEPERR_INVALIDHANDLE},
      {"legacy index above 11", [&] { return ZEP_ReadEEDID(mBoard, 12, pBuffer_UB, &Size_UL); }, ZEPERR_BADARG},
      {"deprecated preset", [&] { return ZEP_PresetDviAStreamProperties(nullptr, 0, 0, 0, 0, 0); },
       ZEPERR_DEPRECATED},
      {"deprecated detection", [&] { return ZEP_DetectDviAFormat(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); },
       ZEPERR_DEPRECATED},
  };
  for (const Row &R : ROWS)
    EXPECT_EQ(R.Expected_UL, R.Call()) << R.pName_c << ": " << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The expected bytes come from the preset table itself, through GetEdid, so the test checks how
// ZEP_PresetEEDID treats the buffer and not what the presets contain.
TEST(QuarlKDvCalls, PresetEEdidSizeAndZeroFill) {
  uint32_t Hdmi_UL = 0, Dvi_UL = 0;
  const uint8_t *pHdmi_UB = DvConversions_NS::GetEdid(ZEP_DV_EEDID_HDMI, &Hdmi_UL);
  const uint8_t *pDvi_UB = DvConversions_NS::GetEdid(ZEP_DV_EEDID_DVID, &Dvi_UL);
  ASSERT_EQ(256u, Hdmi_UL);
  ASSERT_EQ(128u, Dvi_UL);
  struct Row {
    uint32_t Preset_UL, Size_UL, Expected_UL;
    const uint8_t *pBytes_UB;
    uint32_t Bytes_UL;
  };
  // A buffer shorter than the preset is refused; a longer one is filled up with zeros, as the 128
  // bytes of DVI-D in 256 leave 128 of them. The empty preset and the unknown 99 carry no bytes,
  // so the sizes tried with them, 0 included, succeed and give zeros.
  const Row ROWS[] = {
      {ZEP_DV_EEDID_DVID, 256, ZEPERR_NOERROR, pDvi_UB, 128},
      {ZEP_DV_EEDID_DVID, 100, ZEPERR_BADARG, nullptr, 0},
      {ZEP_DV_EEDID_HDMI, 128, ZEPERR_BADARG, nullptr, 0},
      {ZEP_DV_EEDID_HDMI, 256, ZEPERR_NOERROR, pHdmi_UB, 256},
      {ZEP_DV_EEDID_EMPTY, 384, ZEPERR_NOERROR, nullptr, 0},
      {ZEP_DV_EEDID_EMPTY, 0, ZEPERR_NOERROR, nullptr, 0},
      {99, 128, ZEPERR_NOERROR, nullptr, 0}, // no such preset: zeros
  };
  for (const Row &R : ROWS) {
    SCOPED_TRACE(testing::Message() << R.Preset_UL << "/" << R.Size_UL);
    // Sixteen guard bytes follow the size told to the call. They reveal a write past the end, and
    // they keep data() non-null in the row of size 0, which could otherwise be refused for its
    // pointer.
    std::vector<uint8_t> Buffer(R.Size_UL + 16, 0xEE);
    EXPECT_EQ(R.Expected_UL, ZEP_PresetEEDID(static_cast<ZEP_DV_EEDID_PRESET>(R.Preset_UL), Buffer.data(), R.Size_UL));
    if (R.Expected_UL != ZEPERR_NOERROR) {
      EXPECT_EQ(std::vector<uint8_t>(Buffer.size(), 0xEE), Buffer); // nothing written
      continue;
    }
    // Rows without preset bytes hold a null pointer, which memcmp must not be given even for a
    // length of 0.
    if (R.Bytes_UL) {
      EXPECT_EQ(0, std::memcmp(R.pBytes_UB, Buffer.data(), R.Bytes_UL));
    }
    EXPECT_EQ(std::vector<uint8_t>(R.Size_UL - R.Bytes_UL, 0),
              std::vector<uint8_t>(Buffer.begin() + R.Bytes_UL, Buffer.begin() + R.Size_UL));
    EXPECT_EQ(std::vector<uint8_t>(16, 0xEE), std::vector<uint8_t>(Buffer.begin() + R.Size_UL, Buffer.end()));
  }
}

TEST(QuarlKDvCalls, HdmiSizesAndCharacteristics) {
  uint32_t Size_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR,
            ZEP_GetHdmiBufferSize(1920, 1080, 7, 60, ZEP_BUFPACK_VIDEO_YUV422_8, ZEP_DV_STPROC_JOINED, &Size_UL));
  // At two bytes a pixel the picture is 1920 x 1080 x 2 = 4147200; the joined size is 102400 more.
  EXPECT_EQ(4147200u + 102400u, Size_UL);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetHdmiBufferSize(1920, 1080, 0, 60, ZEP_BUFPACK_VIDEO_YUV422_8,
                                                  ZEP_DV_STPROC_DISJOINED_THUMBNAIL, &Size_UL));
  // A thumbnail is a quarter of the picture each way: 480 x 270 x 2 = 259200, a sixteenth of
  // 4147200.
  EXPECT_EQ(259200u, Size_UL);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetHdmiBufferSize(1920, 1080, 0, 60, ZEP_BUFPACK_VIDEO_YUV422_8, static_cast<ZEP_DV_STREAMPROCMODE>(0x12345), &Size_UL));
  // An unknown processing mode is no error but gives size 0. The variable held 259200 before the
  // call, so the 0 was written by it.
  EXPECT_EQ(0u, Size_UL);

  // Interlaced starts at 9 because its expected value is 0: if it started at 0, a call that did
  // not write it would pass.
  uint32_t Width_UL = 0, Height_UL = 0, Interlaced_UL = 9, Rate_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetHdmiVideoCharacteristics(ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz, &Width_UL,
                                                            &Height_UL, &Interlaced_UL, &Rate_UL));
  EXPECT_EQ(1920u, Width_UL);
  EXPECT_EQ(1080u, Height_UL);
  EXPECT_EQ(0u, Interlaced_UL);
  EXPECT_EQ(60u, Rate_UL);
  EXPECT_EQ(ZEPERR_NOERROR,
            ZEP_GetHdmiVideoCharacteristics(ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz, nullptr, nullptr, nullptr, nullptr));
}

// The packing is accepted as a stream property; the refusal comes only at the start, when the
// buffer queue has to be described. BufferQueueDescriptions shows DV_FillBufQParam answering the
// same code for this packing.
TEST_F(QuarlKTest, UnsupportedPackingRefusesTheQueue) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX0, ZEP_DV_STPROC_DISJOINED_VIDEO);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetHDMIStreamProperties(Rx, ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_YUV422_10))
      << ErrorText();
  // The board cannot describe 10-bit buffers: no queue of empty frames.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_StartStream(Rx));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid packing (00000002h)"));
  EXPECT_EQ(0u, Shadow(CQuarlKDrvIF_NS::QUARLK_SHADOW_RUN) & 0xF);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(QuarlKTest, StreamAudioInfoAnswersItsFirstRefusal) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX0, ZEP_DV_STPROC_DISJOINED_VIDEO);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI));
  _ZEP_DV_AUDIO_INFOFRAME Audio_X{};
  Audio_X.ChannelCount = 1;
  _ZEP_DV_AUDIO_AES_STS Aes_X{};
  Aes_X.Professional = 1;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamDvAudioInfo(Rx, &Audio_X, &Aes_X)) << ErrorText();
  // Both records are optional, and with neither there is nothing to set, so the answer is success.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamDvAudioInfo(Rx, nullptr, nullptr));
  // A started stream refuses the off-line audio infoframe: the refusal is
  // the answer, not success.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetHDMIStreamProperties(Rx, ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB_24));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  // The stream is running now, so the call that succeeded before the start is refused. The status
  // record is passed as before; whatever becomes of it, the answer stays the refusal of the audio
  // infoframe.
  Audio_X.ChannelCount = 2;
  EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, ZEP_SetStreamDvAudioInfo(Rx, &Audio_X, &Aes_X));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(QuarlKTest, BufferQueueDescriptions) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  auto *pBoard = dynamic_cast<CQuarlKBoard *>(CBoard::ValidateHandle(mBoard));
  ASSERT_NE(nullptr, pBoard);
  // User parameter k is the word at byte 0x10C + 4k of the description.
  struct Row {
    const char *pName_c;
    uint32_t StreamType_UL, Packing_UL, LowLatency_UL, Padding_UL, ProcMode_UL, Result_UL;
    uint32_t Video_UL, Frame_UL, Half_UL, Transfer_UL, SecondTransfer_UL, DataTypes_UL, Thumbnail_UL;
  };
  // The sizes by hand: RGB 24 has 1920 x 3 = 5760 bytes a line and 6220800 a frame. Padding to 256
  // rounds a line up to 23 x 256 = 5888. Low latency splits the 4147200 bytes of YUV 4:2:2 into
  // halves of 2073600 with a transfer for each, and the video buffer holds one half. Joined mode
  // adds the thumbnail buffer and the third data-type bit.
  const Row ROWS[] = {
      {"RGB 24", ZEP_ST_RX0, ZEP_BUFPACK_VIDEO_RGB_24, 0, 0, ZEP_DV_STPROC_DISJOINED_VIDEO, 0, 6220800, 6220800, 0,
       6220800, 0, 0x3, 0},
      // 5760-byte lines padded to 256: the frame holds 5888-byte lines, the
      // transfer moves the 5760 bytes of each.
      {"RGB 24 padded to 256", ZEP_ST_RX1, ZEP_BUFPACK_VIDEO_RGB_24, 0, 256, ZEP_DV_STPROC_DISJOINED_VIDEO, 0,
       1080 * 5888, 1080 * 5888, 0, 6220800, 0, 0x3, 0},
      {"low latency halves", ZEP_ST_RX0, ZEP_BUFPACK_VIDEO_YUV422_8, 1, 0, ZEP_DV_STPROC_DISJOINED_VIDEO, 0, 2073600,
       2073600, 2073600, 2073600, 2073600, 0x3, 0},
      {"joined with thumbnails", ZEP_ST_RX0, ZEP_BUFPACK_VIDEO_YUV422_8, 0, 0, ZEP_DV_STPROC_JOINED, 0, 4147200,
       4147200, 0, 4147200, 0, 0x7, 259200},
      {"10-bit: nothing to describe", ZEP_ST_RX0, ZEP_BUFPACK_VIDEO_YUV422_10, 0, 0, ZEP_DV_STPROC_DISJOINED_VIDEO,
       ZEPERR_BADARG, 0, 0, 0, 0, 0, 0x3, 0},
  };
  for (const Row &R : ROWS) {
    SCOPED_TRACE(R.pName_c);
    SkelDrvProtocol_NS::BUFFERQUEUE_PARAM Param_X{};
    // A refused packing still leaves a part-filled description: its video sizes are 0, but the
    // interrupt mask, channel, data types and addresses are there, so the checks below run for
    // that row too.
    EXPECT_EQ(R.Result_UL, pBoard->DV_FillBufQParam(R.StreamType_UL, 1920, 1080, R.Packing_UL, 0, R.LowLatency_UL,
                                                    R.ProcMode_UL, 0, R.Padding_UL, 0, &Param_X, R.Packing_UL));
    const uint32_t Channel_UL = R.StreamType_UL == ZEP_ST_RX1 ? 1 : 0;
    const uint32_t *pUser_UL = Param_X.pUserParam_UL;
    EXPECT_EQ(1ull << Channel_UL, Param_X.IntMask_ULL);
    EXPECT_EQ(R.Video_UL, Param_X.pBufferSize_UL[0]);
    EXPECT_EQ(256000u, Param_X.pBufferSize_UL[1]); // every receive stream
    EXPECT_EQ(R.Thumbnail_UL, Param_X.pBufferSize_UL[2]);
    EXPECT_EQ(R.DataTypes_UL, pUser_UL[0]);
    EXPECT_EQ(Channel_UL, pUser_UL[1]);
    EXPECT_EQ(1u << Channel_UL, pUser_UL[2]);
    EXPECT_EQ(0xFFFFFFFFu, pUser_UL[3]);
    EXPECT_EQ(R.Frame_UL, pUser_UL[5]);
    EXPECT_EQ(R.Half_UL, pUser_UL[6]);
    EXPECT_EQ(R.Transfer_UL, pUser_UL[7]);
    EXPECT_EQ(R.SecondTransfer_UL, pUser_UL[8]);
    // Plane 0's address-list record keeps its starting values.
    const uint32_t START[9] = {0, 8, 0, 2, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(START, &pUser_UL[11], sizeof(START)));
    // On-board addresses: video of buffer 1 and audio of buffer 0 of the channel.
    EXPECT_EQ((Channel_UL << 28) + (1u << 26), pUser_UL[94 + 1]);
    // The address table has eight video entries from word 94, so audio begins at 94 + 8 = 102. On
    // channel 1 that entry is 0x10000000 + 0x03C00000 = 0x13C00000.
    EXPECT_EQ((Channel_UL << 28) + 0x3C00000u, pUser_UL[102]);
  }
}

// The base-address registers a receive queue programs: per buffer the
// video, audio, thumbnail (only on a board with thumbnail buffers) and the
// two chroma planes behind the luma, as selector/address couples.
TEST_F(QuarlKTest, BaseAddressRegistersOfAReceiveQueue) {
  for (bool Thumbnails_B : {true, false}) {
    SCOPED_TRACE(Thumbnails_B ? "thumbnails" : "no thumbnails");
    uint32_t Features_UL = 0;
    // The feature word is changed while the board is closed, and CloseBoard ends each pass, so
    // each opening finds the thumbnail bit as its pass wants it. The other bits are kept.
    ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), 359, &Features_UL));
    Features_UL = Thumbnails_B ? Features_UL | CQuarlKDrvIF_NS::QUARLK_FEAT_THUMBNAILS
                               : Features_UL & ~uint32_t(CQuarlKDrvIF_NS::QUARLK_FEAT_THUMBNAILS);
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 359, Features_UL));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    auto *pBoard = dynamic_cast<CQuarlKBoard *>(CBoard::ValidateHandle(mBoard));
    ASSERT_NE(nullptr, pBoard);
    SkelDrvProtocol_NS::BUFFERQUEUE_PARAM Param_X{};
    // Cleared after the opening, so that register writes made by OpenBoard are not taken for those
    // of DV_FillBufQParam.
    SimControl_NS::ClearRequestLog();
    ASSERT_EQ(0u, pBoard->DV_FillBufQParam(ZEP_ST_RX1, 1920, 1080, ZEP_BUFPACK_VIDEO_YUV422_8, 0, 0,
                                           ZEP_DV_STPROC_JOINED, 0, 0, 0, &Param_X, ZEP_BUFPACK_VIDEO_YUV422_8));
    std::vector<std::pair<uint32_t, uint32_t>> Couples, Expected;
    uint32_t Selector_UL = 0;
    for (const auto &E_X : SimControl_NS::RequestLog()) {
      // Only register writes count, told by the set operation and a second word of 1; word 2 is
      // the offset and word 3 the value.
      if (E_X.Code_UL != SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS ||
          E_X.pWord_UL[0] != SkelDrvProtocol_NS::REGISTER_ACCESS_SET || E_X.pWord_UL[1] != 1)
        continue;
      // A write to 0xA0 picks the entry and a write to 0xA8 gives its address, so the last
      // selector seen is kept and joined to the address when that arrives. If the two writes were
      // swapped, the couples would come out wrong.
      if (E_X.pWord_UL[2] == 0xA0)
        Selector_UL = E_X.pWord_UL[3];
      else if (E_X.pWord_UL[2] == 0xA8)
        Couples.emplace_back(Selector_UL, E_X.pWord_UL[3]);
    }
    const uint32_t Luma_UL = 1920 * 1080;
    // Eight buffers share four on-board slots. Buffer 5 gets selector 0x80 | 21 = 0x95 and, since
    // 5 & 3 = 1, the same video address as buffer 1: 0x10000000 + 0x04000000 = 0x14000000.
    for (uint32_t i = 0; i < 8; ++i) {
      const uint32_t Video_UL = (1u << 28) + ((i & 3) << 26);
      Expected.emplace_back(0x80 | (16 + i), Video_UL);
      Expected.emplace_back(0x80 | (24 + i), Video_UL + 0x3C00000);
      if (Thumbnails_B)
        Expected.emplace_back(0x80 | (72 + i), Video_UL + 0x3000000);
      // The first chroma plane sits right behind the 2073600 bytes of luma. The second starts a
      // quarter of the luma size later, 518400 bytes on, at offset 2592000.
      Expected.emplace_back(0x80 | (48 + i), Video_UL + Luma_UL);
      Expected.emplace_back(0x80 | (56 + i), Video_UL + 5 * Luma_UL / 4);
    }
    EXPECT_EQ(Expected, Couples);
    CloseBoard();
  }
}

TEST_F(QuarlKTest, ReadEEdidOfAnSdiBoardsMonitor) {
  // An SDI board has no DV extension: its HDMI monitoring output answers.
  mpNamespace_X.reset();
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla"));
  ASSERT_TRUE(SimControl_NS::PokeProperty("kavra-quarla0", SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                          static_cast<uint32_t>(getpid()) * MAX_BOARDS));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  std::vector<uint8_t> Edid(256, 0xEE);
  uint32_t Size_UL = 256;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_ReadEEDIDEx(mBoard, ZEP_ST_TX0, Edid.data(), &Size_UL)) << ErrorText();
  // These are the eight fixed bytes that begin an E-EDID base block; finding them shows that the
  // 0xEE fill was replaced by a monitor's data.
  const uint8_t HEADER[8] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
  EXPECT_EQ(0, std::memcmp(HEADER, Edid.data(), 8));
  // One byte short of what is to be read. The size is set back to 256 afterwards, or the next
  // refusals could come from it rather than from the stream type or the pointer.
  Size_UL = 255;
  EXPECT_EQ(ZEPERR_BADARG, ZEP_ReadEEDIDEx(mBoard, ZEP_ST_TX0, Edid.data(), &Size_UL));
  // A stream type that names no channel reads no output; nor does a null buffer.
  Size_UL = 256;
  EXPECT_EQ(ZEPERR_BADARG, ZEP_ReadEEDIDEx(mBoard, static_cast<ZEP_STREAMTYPE>(2048), Edid.data(), &Size_UL));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_ReadEEDIDEx(mBoard, ZEP_ST_TX0, nullptr, &Size_UL));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid E-EDID buffer pointer received"));
}

// The first opener's reset turns the watchdog off (shadow 18 set to 0) before
// the board's common reset reads the driver's state (the system-time type,
// property 178).
TEST_F(QuarlKTest, ResetTurnsTheWatchdogOffFirst) {
  using namespace SkelDrvProtocol_NS;
  SimControl_NS::ClearRequestLog();
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  // 0 means not seen yet: the loop keeps the first match of each kind, and the two ASSERT_NE
  // checks make sure both were found before the order is compared. Without them a missing watchdog
  // write would pass, as 0 is less than the sequence number of the other request.
  uint64_t Watchdog_ULL = 0, TimeType_ULL = 0;
  for (const SimControl_NS::CSimRequestLogEntry &E_X : SimControl_NS::RequestLog()) {
    if (E_X.Pid_i != getpid())
      continue;
    if (!Watchdog_ULL && E_X.Code_UL == IOCTL_SHADOW_REGISTER && E_X.pWord_UL[1] == SHADOWREG_OP_SET &&
        E_X.pWord_UL[2] == CQuarlKDrvIF_NS::QUARLK_SHADOW_WATCHDOG && E_X.pWord_UL[3] == 0)
      Watchdog_ULL = E_X.Sequence_ULL;
    if (!TimeType_ULL && E_X.Code_UL == IOCTL_DRIVER_PROPERTY && E_X.pWord_UL[2] == DRVPROP_SYSTEM_TIME_TYPE)
      TimeType_ULL = E_X.Sequence_ULL;
  }
  ASSERT_NE(0u, Watchdog_ULL);
  ASSERT_NE(0u, TimeType_ULL);
  EXPECT_LT(Watchdog_ULL, TimeType_ULL);
}
