// Where a BrennA stream's buffers live in board memory: the queue words and
// the parameters ROM agree buffer by buffer (a table of video, audio,
// thumbnail and chroma planes on both directions), and the simulated board
// captures only into buffers it finds where the queue says.

#include "platforms/BrennA/BrennATestFixture.h"
#include "platforms/Brenn/BrennRomLog.h"

#include "sim/control/SimControl.h"

#include <cstring>
#include <map>
#include <vector>

using namespace CBrennADrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

class BrennAAddresses : public CBrennATest {
protected:
  BrennAAddresses() : CBrennATest("brenna-hmi", "zento-brenna-hmi") {}
  CBrennABoard &Board() { return BoardAs<CBrennABoard>(); }
};

TEST_F(BrennAAddresses, QueueWordsAndRomGetTheSameAddresses) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  // 512 MiB in two channel halves of 64 MiB buffers, two of them in use;
  // audio 60 MiB and the thumbnail 48 MiB into a buffer. ROM slot: channel
  // << 11, bank << 8 (1 video and planes, 2 audio and thumbnail, + 2 on a
  // transmitter), buffer plus 0x10 (U, thumbnail) or 0x20 (V).
  struct Case {
    const char *pName_c;
    uint32_t Type_UL, Packing_UL;
    uint32_t UserWord_UL, Address_UL, Slot_UL; // user word 0: the ROM only
  };
  constexpr uint32_t RGB = ZEP_BUFPACK_VIDEO_RGB_24, YUV420 = ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8;
  const Case CASES[] = {
      {"RX1 video, buffer 3", ZEP_ST_RX1, RGB, 151 + 3, 0x14000000, 0x0903},
      {"RX1 audio, buffer 3", ZEP_ST_RX1, RGB, 167 + 3, 0x17C00000, 0x0A03},
      {"RX1 thumbnail, buffer 3", ZEP_ST_RX1, RGB, 183 + 3, 0x17000000, 0x0A13},
      {"TX0 video, buffer 1", ZEP_ST_TX0, RGB, 151 + 1, 0x04000000, 0x0301},
      {"TX1 audio, buffer 0", ZEP_ST_TX1, RGB, 167, 0x13C00000, 0x0C00},
      // 4:2:0 in one buffer: U after the 1920 x 1080 luma, V a quarter further.
      {"RX0 U plane", ZEP_ST_RX0, YUV420, 0, 2073600, 0x0110},
      {"RX0 V plane", ZEP_ST_RX0, YUV420, 0, 2592000, 0x0120},
  };
  for (const Case &C_X : CASES) {
    SCOPED_TRACE(C_X.pName_c);
    ClearRequestLog();
    BUFFERQUEUE_PARAM Q_X{};
    ASSERT_EQ(ZEPERR_NOERROR, Board().DV_FillBufQParam(C_X.Type_UL, 1920, 1080, C_X.Packing_UL, 0, 0,
                                                       ZEP_DV_STPROC_JOINED, 0, 0, 0, &Q_X, 0))
        << ErrorText();
    if (C_X.UserWord_UL) {
      EXPECT_EQ(C_X.Address_UL, Q_X.pUserParam_UL[C_X.UserWord_UL]);
    }
    const std::map<uint32_t, uint32_t> Rom = ProgrammedRom(BRENNA_REG_PARAM_ROM_A, BRENNA_REG_PARAM_ROM_D);
    ASSERT_EQ(1u, Rom.count(C_X.Slot_UL));
    EXPECT_EQ(C_X.Address_UL, Rom.at(C_X.Slot_UL));
  }
  // An output has no thumbnail: its words stay as they were.
  BUFFERQUEUE_PARAM Q_X{};
  Q_X.pUserParam_UL[183] = 0xC0FFEE;
  ASSERT_EQ(ZEPERR_NOERROR, Board().DV_FillBufQParam(ZEP_ST_TX0, 1920, 1080, RGB, 0, 0, ZEP_DV_STPROC_JOINED, 0, 0,
                                                     0, &Q_X, 0));
  EXPECT_EQ(0xC0FFEEu, Q_X.pUserParam_UL[183]);
}

TEST_F(BrennAAddresses, CaptureRunsOnPlacedBuffersOfBothInputs) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  std::vector<void *> Streams;
  for (uint32_t Type_UL : {ZEP_ST_RX0, ZEP_ST_RX1}) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mBoard, static_cast<ZEP_STREAMTYPE>(Type_UL), ZEP_DV_STPROC_JOINED,
                                                   &Lock_i, &Stream, nullptr))
        << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetHDMIStreamProperties(Stream, ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz))
        << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB_24));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Stream)) << ErrorText();
    Streams.push_back(Stream);
  }
  const std::vector<CSimQueueState> Queues = QueueStates(Node());
  ASSERT_EQ(2u, Queues.size());
  for (const CSimQueueState &Q_X : Queues)
    EXPECT_EQ(0u, Q_X.Unplaced_UL) << "RX" << Q_X.Channel_UL;
  AdvanceClockNs(3 * 16666667ull);
  for (void *Stream : Streams) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Stream, &Slot)) << ErrorText();
    uint8_t *pVideo_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_VIDEO, &pVideo_UB, &Size_UL)) << ErrorText();
    uint32_t Last_UL = 0;
    std::memcpy(&Last_UL, pVideo_UB + Size_UL - 4, 4);
    EXPECT_NE(0u, Last_UL) << "the input's frame arrived";
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Stream));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
  }
}

} // namespace
