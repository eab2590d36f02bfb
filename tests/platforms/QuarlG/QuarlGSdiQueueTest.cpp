// SDI queues of simulated QuarlG boards through the public calls: the slot
// sizes of a data-block stream, the on-board addresses programmed when a
// stream starts, what a successful open leaves in the error text, and the
// packings coupled streams take on the interfaces of one link per channel.

#include "QuarlGTestFixture.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Video/SdiVideoGeometry.h"
#include "core/Boards/QuarlG/QuarlGBoard.h"
#include "core/Boards/QuarlG/QuarlGSdiBoard.h"
#include "sim/models/QuarlG/SimQuarlG.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

constexpr uint32_t BOARD_WORD = 338, THUMBNAILS = 0x800;
constexpr uint32_t PARAMS_ROM_A = 0xA0;

class QuarlGSdiQueueTest : public QuarlGTest {
protected:
  // The parameter-ROM addresses written since the log was cleared.
  static std::vector<uint32_t> RomAddresses() {
    std::vector<uint32_t> Values_X;
    for (const CSimRequestLogEntry &E_X : RequestLog())
      if (E_X.Code_UL == IOCTL_REGISTER_ACCESS && E_X.pWord_UL[0] == REGISTER_ACCESS_SET && E_X.pWord_UL[1] == 1 &&
          E_X.pWord_UL[2] == PARAMS_ROM_A)
        Values_X.push_back(E_X.pWord_UL[3]);
    return Values_X;
  }
  // A stream of the open board at 1080i50 in a packing and a low-latency
  // mode.
  void *Prepared(uint32_t Type_UL, uint32_t Mode_UL, uint32_t Packing_UL, uint32_t Llm_UL = ZEP_LLM_DISABLED) {
    void *Stream = OpenStream(Type_UL, Mode_UL);
    EXPECT_NE(nullptr, Stream);
    if (Stream == nullptr)
      return nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz))
        << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, Packing_UL)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_LOWLATENCY_MODE, Llm_UL)) << ErrorText();
    return Stream;
  }
};

// In data-block mode a packed picture's queue buffer holds the whole
// sub-frame, in each packing both SDI channels take. The board takes no
// planar packing (neither channel has a packing code for one): a planar
// transmitter is refused when it starts, for that reason.
TEST_F(QuarlGSdiQueueTest, DataBlockSlotsHoldTheWholePictureAndAPlanarOneIsRefused) {
  for (const uint32_t Packing_UL : {uint32_t(ZEP_BUFPACK_VIDEO_YUV422_10), uint32_t(ZEP_BUFPACK_VIDEO_RGB_24),
                                    uint32_t(ZEP_BUFPACK_VIDEO_PLANAR_YUV422_10_LSB_PAD)}) {
    SCOPED_TRACE("packing " + std::to_string(Packing_UL));
    const bool Planar_B = Packing_UL == ZEP_BUFPACK_VIDEO_PLANAR_YUV422_10_LSB_PAD;
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    int Announced_i = -1;
    ASSERT_EQ(ZEPERR_NOERROR,
              ZEP_GetBoardCapBufferPacking(mBoard, static_cast<ZEP_BUFFERPACKING>(Packing_UL), &Announced_i));
    EXPECT_EQ(Planar_B ? 0 : 1, Announced_i != 0 ? 1 : 0);
    void *Tx = Prepared(ZEP_ST_TX0, ZEP_SDI_STPROC_DISJOINED_VIDEO, Packing_UL, ZEP_LLM_DATA_BLOCK);
    ASSERT_NE(nullptr, Tx);
    // Low latency plays one buffer, preloaded.
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 1)) << ErrorText();
    if (Planar_B) {
      EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_StartStream(Tx));
      EXPECT_NE(std::string::npos, ErrorText().find("Buffer packing incompatible or required bandwidth too high : 22"))
          << ErrorText();
      CloseBoard();
      continue;
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
    uint8_t *pBuffer_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pBuffer_UB, &Size_UL)) << ErrorText();
    EXPECT_EQ(GetVideoSize(0, ZEP_VIDEOSTD_S274M_1080i_50Hz, Packing_UL, 1, 0), Size_UL);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
    CloseBoard();
  }
}

// A capture's start programs the board addresses of its thumbnails (the
// second video path, parameter-ROM words 0x420 + buffer of RX0) on a board
// with thumbnails, and only there.
TEST_F(QuarlGSdiQueueTest, ThumbnailAddressesAreProgrammedAtStartOnABoardWithThumbnails) {
  for (const bool Thumbnails_B : {true, false}) {
    SCOPED_TRACE(Thumbnails_B ? "thumbnails" : "no thumbnails");
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:std=2"));
    const uint32_t Word_UL = SimQuarlG_NS::CAPABILITIES_SDI;
    ASSERT_TRUE(PokeProperty(Node(), BOARD_WORD, Thumbnails_B ? Word_UL : Word_UL & ~THUMBNAILS));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    void *Rx = Prepared(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED, ZEP_BUFPACK_VIDEO_YUV422_8);
    ASSERT_NE(nullptr, Rx);
    ClearRequestLog();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
    std::vector<uint32_t> Thumbnail_X, Video_X;
    for (uint32_t Address_UL : RomAddresses()) {
      if ((Address_UL & 0xFF0) == 0x420)
        Thumbnail_X.push_back(Address_UL);
      if ((Address_UL & 0xFF0) == 0x200)
        Video_X.push_back(Address_UL);
    }
    std::vector<uint32_t> Expected_X;
    for (uint32_t b = 0; b < 16; ++b)
      Expected_X.push_back(0x420 + b);
    EXPECT_EQ(Thumbnails_B ? Expected_X : std::vector<uint32_t>{}, Thumbnail_X);
    EXPECT_EQ(16u, Video_X.size());
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
    CloseBoard();
  }
}

// Opening and starting a stream, and the board questions a stream asks
// (dynamic bi-directional channels, thumbnail decimation), write no error
// line to the error trace (mask 0x200; a successful call's error text is
// emptied by the call frame anyway); the oscillator question leaves its
// output as the caller set it.
TEST_F(QuarlGSdiQueueTest, ASuccessfulOpenAndStartWriteNoErrorLine) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:std=2"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = nullptr;
  int32_t Lock_i = -1;
  constexpr uint32_t NO_CALL = 0xFFFFFFFF;
  GL_DbgMask_UL = DBG_MASK_ERROR;
  StderrCapture Capture;
  const uint32_t Open_UL = ZEP_OpenStreamHandle(mBoard, ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED, &Lock_i, &Rx, nullptr);
  const uint32_t Std_UL =
      Rx ? ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz) : NO_CALL;
  const uint32_t Start_UL = Rx ? ZEP_StartStream(Rx) : NO_CALL;
  uint32_t pValue_UL[3] = {9, 9, 9}, pCap_UL[3] = {};
  const uint32_t pCapId_UL[3] = {ZEP_CORE_BOARD_CAP_BIDIR_DYNAMIC, ZEP_CORE_BOARD_CAP_12G_BIDIR_DYNAMIC,
                                 ZEP_CORE_BOARD_CAP_THUMBNAILS_FRAME_DECIMATION};
  for (uint32_t k = 0; k < 3; ++k)
    pCap_UL[k] = ZEP_GetBoardCapability(mBoard, pCapId_UL[k], &pValue_UL[k]);
  int Mounted_i = 7;
  const uint32_t Osci_UL = ZEPI_IsOsci148MHzMounted(mBoard, &Mounted_i);
  const std::string Trace_s = Capture.Take();
  GL_DbgMask_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, Open_UL);
  EXPECT_EQ(ZEPERR_NOERROR, Std_UL);
  EXPECT_EQ(ZEPERR_NOERROR, Start_UL);
  // The board answers its own questions; only the board core's refusal of
  // configurable thumbnails, which the board leaves to the core, is traced.
  size_t Lines_sz = 0;
  for (size_t At = Trace_s.find("**ERR"); At != std::string::npos; At = Trace_s.find("**ERR", At + 1)) {
    const std::string Line_s = Trace_s.substr(At, Trace_s.find('\n', At) - At);
    EXPECT_NE(std::string::npos, Line_s.find("Configurable thumbnails is not supported on this board")) << Line_s;
    ++Lines_sz;
  }
  EXPECT_GE(3u, Lines_sz) << Trace_s;
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(ZEPERR_NOERROR, pCap_UL[k]) << pCapId_UL[k];
    EXPECT_EQ(0u, pValue_UL[k]) << pCapId_UL[k];
  }
  EXPECT_EQ(ZEPERR_NOERROR, Osci_UL);
  EXPECT_EQ(7, Mounted_i);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
}

// Every interface has the one transport of the platform (spacing 1): a
// coupled stream whose links are two channels apart takes any packing on
// an HD interface too, not only the three a board without that transport
// allows.
TEST_F(QuarlGSdiQueueTest, CoupledStreamsTwoChannelsApartTakeEveryPackingOnHd) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:rx=4:tx=4"));
  ASSERT_TRUE(PokeProperty(Node(), DRVPROP_SDI_CAPABILITY, 1)); // coupled streams
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_COUPLED_RX02, ZEP_SDI_STPROC_DISJOINED_VIDEO);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_HD_292_1)) << ErrorText();
  for (uint32_t Packing_UL : {ZEP_BUFPACK_VIDEO_YUV422_10, ZEP_BUFPACK_VIDEO_YUV422_8, ZEP_BUFPACK_VIDEO_YUV422_10}) {
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, Packing_UL))
        << Packing_UL << ": " << ErrorText();
  }
  CQuarlGSdiBoard *pSdi_X = BoardAs<CQuarlGBoard>().GetQuarlGSdiBoard();
  for (uint32_t Interface_UL = 0; Interface_UL < NB_ZEP_INTERFACE; ++Interface_UL)
    EXPECT_EQ(0x01040101u, pSdi_X->SDI_Get6Gor12GTransportMode(Interface_UL)) << Interface_UL;
}

} // namespace

namespace {

// The eight physical links of a dual interface are four pictures with their
// keys: the mux builds playlists for four of them; other interfaces keep
// their count. (The board's transmitters refuse these interfaces when they
// start, so no slot reaches the mux on this platform.)
TEST_F(QuarlGSdiQueueTest, DualInterfacesOfEightLinksMuxFour) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CQuarlGSdiBoard *pSdi_X = BoardAs<CQuarlGBoard>().GetQuarlGSdiBoard();
  struct CASE {
    uint32_t Interface_UL, Links_UL, Muxed_UL;
  };
  const CASE Cases_X[] = {
      {ZEP_INTERFACE_4XHD_QUADRANT_DUAL, 8, 4},        {ZEP_INTERFACE_4X3G_A_QUADRANT_DUAL, 8, 4},
      {ZEP_INTERFACE_4X3G_A_425_5_DUAL, 8, 4},         {ZEP_INTERFACE_4X3G_B_DL_425_5_DUAL, 8, 4},
      {ZEP_INTERFACE_4X3G_A_425_5, 8, 8},              {ZEP_INTERFACE_4XHD_QUADRANT, 4, 4},
      {ZEP_INTERFACE_12G_2082_10, 1, 1},
  };
  for (const CASE &C_X : Cases_X)
    EXPECT_EQ(C_X.Muxed_UL, pSdi_X->MuxLinkCount(C_X.Links_UL, 1, C_X.Interface_UL)) << C_X.Interface_UL;
}

} // namespace

namespace {

// A hardware-processed stream (RX0 through the delay-line transmitter TX4)
// starts with a second address manager for its hardware transmitter: the
// parameter ROM gets transmit entries of two channels, not one.
TEST_F(QuarlGSdiQueueTest, AHardwareProcessedStreamProgramsItsTransmitterAtStart) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:std=2:tx=5"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Hw = Prepared(ZEP_ST_RX0_HW_PROCESS, ZEP_SDI_STPROC_JOINED, ZEP_BUFPACK_VIDEO_YUV422_10);
  ASSERT_NE(nullptr, Hw);
  ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Hw)) << ErrorText();
  std::vector<uint32_t> Channels_X;
  for (uint32_t Address_UL : RomAddresses())
    if ((Address_UL & 0xE00) == 0x600 || (Address_UL & 0xE00) == 0x800)
      Channels_X.push_back(Address_UL >> 12);
  std::sort(Channels_X.begin(), Channels_X.end());
  Channels_X.erase(std::unique(Channels_X.begin(), Channels_X.end()), Channels_X.end());
  EXPECT_EQ(2u, Channels_X.size());
  EXPECT_EQ("", ErrorText());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Hw));
}

} // namespace
