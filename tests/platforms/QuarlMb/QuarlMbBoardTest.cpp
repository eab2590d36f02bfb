// The QuarlMb board through the public calls on its simulated board: the
// board information it answers, the MicroBlaze gate, the network services
// and the ST 2110 essences looped from transmitter to receiver.

#include "platforms/common/PlatformFixture.h"

#include "Repository/Dbg/DbgMask.h"

#include "core/Boards/QuarlMb/QuarlMbBoard.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"
#include "sim/control/SimFirmwareControl.h"
#include "sim/core/SimBoardStore.h"
#include "sim/models/QuarlMb/SimQuarlMb.h"
#include "platforms/MacAddrChecks.h"
#include "platforms/ZoneFlashChecks.h"
#include "support/StderrCapture.h"
#include "support/UserParamQueue.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <variant>
#include <vector>
#include <unistd.h>

using namespace SkelDrvProtocol_NS;

namespace {

class QuarlMbTest : public CPlatformTest {
protected:
  QuarlMbTest() : CPlatformTest("kavra-quarlmb", ZEP_ST2110_STPROC_JOINED) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CPlatformTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlmb:loopback=1"));
  }
  CQuarlMbBoard &Board() { return BoardAs<CQuarlMbBoard>(); }
};

// The board takes the four configurations of its set; an index the set
// does not have, written anyway, writes the transmit record of
// configuration 1 ({0, 3}) into the bi-directional information record.
TEST_F(QuarlMbTest, AConfigurationOutsideTheSetWritesTheTransmitRecord) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  EXPECT_EQ(1u, Board().ValidateInputBoardConfiguration(3));
  EXPECT_EQ(0u, Board().ValidateInputBoardConfiguration(4));
  ASSERT_EQ(ZEPERR_NOERROR, Board().BoardWriteConfig(7)) << ErrorText();
  uint16_t pRecord_UW[7] = {};
  ASSERT_TRUE(SimControl_NS::PeekStore(Node(), SimBoardStore_NS::SIM_REGION_FLASH_0,
                                       BoardProtocol_NS::QUARLM_BIDIR_INFO_WORD_ADDRESS * 2, pRecord_UW,
                                       sizeof(pRecord_UW)));
  const uint16_t pExpected_UW[7] = {0, 0, 3, 0, 0, 0xB529, 0x0103};
  EXPECT_TRUE(std::equal(std::begin(pExpected_UW), std::end(pExpected_UW), std::begin(pRecord_UW)));
}

TEST_F(QuarlMbTest, OpensAndAnswersFromItsBoardInformation) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CQuarlMbBoard &B = Board();
  EXPECT_EQ(2u, B.IP_GetNbEthernetPorts());
  EXPECT_EQ(1u, B.Board_HasMicroBlaze());
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_IP_BRD_BP_ST2110_SUPPORT, &Value_UL)) << ErrorText();
  ZEP_CloseBoardHandle(mBoard);
  mBoard = nullptr;

  // Without the second port one Ethernet port; without the MicroBlaze the
  // counters answer 4 before any lock or request.
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 365, 0x1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  EXPECT_EQ(1u, Board().IP_GetNbEthernetPorts());
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(uint32_t(ZEPERR_NOTIMPLEMENTED), Board().IP_GetPacketCount(ZEP_IP_BRD_ETHERNETPORT_ETH_0, 0, &Value_UL));
  EXPECT_EQ(uint32_t(ZEPERR_NOTIMPLEMENTED), Board().IP_ResetEthCount(ZEP_IP_BRD_ETHERNETPORT_ETH_0, 0));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_IP_MAILBOX_MBX, Node()));
}

TEST_F(QuarlMbTest, AnotherProductFamilyHasNoBoardType) {
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 352, 5));
  // The open succeeds: the refusal is traced, not left in the error text.
  GL_DbgMask_UL = DBG_MASK_ERROR;
  StderrCapture Capture;
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_NE(std::string::npos, Trace.find("**ERR: Invalid QuarlM_PRODUCT_FAMILY value (00000005h)")) << Trace;
  EXPECT_EQ("", ErrorText());
  Trelvane::Dbg::ClearErrorMessage();
  uint32_t Type_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_BOARD_TYPE, &Type_UL)) << ErrorText();
  EXPECT_EQ(0xFFFFFFFFu, Type_UL);
}

TEST_F(QuarlMbTest, BadPortsAreRefusedBeforeAnyAccess) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  uint64_t Mac_ULL = 0;
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), Board().IP_ReadMACAddr(0, 7, &Mac_ULL));
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), Board().IP_WriteCustomMACAddr(2, 0x1234));
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), Board().IP_JoinMulticastGroup(9, 0xEF000001, 0));
  EXPECT_EQ(0u, SimControl_NS::RequestLog().size());
}

// The board's group table: a join is recorded in the first free entry (a
// seventeenth is not), a leave clears every entry of the group.
TEST_F(QuarlMbTest, MulticastTableFollowsJoinsAndLeaves) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CQuarlMbBoard &B = Board();
  const uint32_t *pTable_UL = B.GetQuarlMSharedInfo()->pMulticastGroup_UL;
  for (uint32_t i = 0; i < 17; i++)
    ASSERT_EQ(ZEPERR_NOERROR, B.IP_JoinMulticastGroup(ZEP_IP_BRD_ETHERNETPORT_ETH_0, 0xEF000001 + (i == 5 ? 0 : i), 1));
  EXPECT_EQ(0xEF000001u, pTable_UL[5]);
  EXPECT_EQ(0xEF000010u, pTable_UL[15]);
  MULTICAST_STATUS Status_X{};
  EXPECT_EQ(ZEPERR_NOERROR, B.IP_GetMulticastStatus(ZEP_IP_BRD_ETHERNETPORT_ETH_0, 0xEF000011, &Status_X));
  EXPECT_EQ(2u, Status_X.State_UL) << "the seventeenth join took on the board";
  for (uint32_t i = 0; i < 16; i++)
    EXPECT_NE(0xEF000011u, pTable_UL[i]) << "but is not recorded";
  EXPECT_EQ(ZEPERR_NOERROR, B.IP_GetMulticastStatus(ZEP_IP_BRD_ETHERNETPORT_ETH_0, 0xEF000002, &Status_X));
  EXPECT_EQ(2u, Status_X.State_UL);
  ASSERT_EQ(ZEPERR_NOERROR, B.IP_LeaveMulticastGroup(ZEP_IP_BRD_ETHERNETPORT_ETH_0, 0xEF000001, 1));
  EXPECT_EQ(0u, pTable_UL[0]);
  EXPECT_EQ(0u, pTable_UL[5]);
  EXPECT_EQ(ZEPERR_NOERROR, B.IP_GetMulticastStatus(ZEP_IP_BRD_ETHERNETPORT_ETH_0, 0xEF000001, &Status_X));
  EXPECT_EQ(0u, Status_X.State_UL);
}

TEST_F(QuarlMbTest, ManualPtpTimeOnlyWithoutAPtpMode) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CQuarlMbBoard &B = Board();
  EXPECT_EQ(uint32_t(ZEPERR_BADCONFIG), B.IP_SetPTPTime(ZEP_IP_BRD_ETHERNETPORT_ETH_0, 0x100000002ull, 7))
      << "a reset leaves the board in PTP mode 1";
  ASSERT_EQ(ZEPERR_NOERROR, B.IP_SetPTPConfig(ZEP_IP_BRD_ETHERNETPORT_ETH_0, IP_PTP_CONFIG{0, 0xE0000181, 0}));
  EXPECT_EQ(ZEPERR_NOERROR, B.IP_SetPTPTime(ZEP_IP_BRD_ETHERNETPORT_ETH_0, 0x100000002ull, 7));
  EXPECT_EQ(2u, Register(0x3B8));
  EXPECT_EQ(7u, Register(0x3C0));
}

TEST_F(QuarlMbTest, IpStatusComesFromTheBoardStatusItems) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  for (uint32_t Item_UL = 0; Item_UL < 28; Item_UL++)
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, SimQuarlMb_NS::BOARD_ITEM_STORE + 4 * (8 + Item_UL),
                                            100 + Item_UL));
  for (uint32_t Item_UL = 0; Item_UL < 16; Item_UL++)
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, SimQuarlMb_NS::BOARD_ITEM_STORE + 4 * Item_UL, 200 + Item_UL));
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0, 0)); // PTP not locked
  IP_CONFIG_STATUS S{};
  GL_DbgMask_UL = DBG_MASK_DEBUG;
  std::string Trace;
  {
    StderrCapture Capture;
    ASSERT_EQ(ZEPERR_NOERROR, Board().IP_GetIPStatus(ZEP_IP_BRD_ETHERNETPORT_ETH_0, 1, &S));
    Trace = Capture.Take();
  }
  GL_DbgMask_UL = 0;
  // The flushed-packet counts have no field of the record: the trace shows them.
  for (const char *pLine_c :
       {"IP_GetIPStatus: Port 0, Channel 1, SentPackets=200, ReceivedPackets=201, ArpSentPackets=202, "
        "ArpReceivedPackets=203, ArpStatus=204, PtpSentPackets=208, PtpReceivedPackets=209, PtpSyncStatus=210, "
        "PtpOffsetInSec=211, PtpOffsetInNano=212, PtpDriftInNano=214, PtpLocked=0\n",
        "IP_GetIPStatus: Port 0, Channel 1, 2022_7_Stream_0: Delay=120, ReceivedPackets=121, FlushedPackets=122\n",
        "IP_GetIPStatus: Port 0, Channel 1, 2022_7_Stream_1: Delay=124, ReceivedPackets=125, FlushedPackets=126\n"})
    EXPECT_NE(std::string::npos, Trace.find(pLine_c)) << pLine_c << Trace;
  EXPECT_EQ(200u, S.TxPackets_UL);
  EXPECT_EQ(204u, S.ArpStatus_UL);
  EXPECT_EQ(210u, S.PtpSyncStatus_UL);
  EXPECT_EQ(214u, S.PtpDriftNanoseconds_UL);
  // Channel 1's items 16 to 27 are its ST 2022-7 paths.
  EXPECT_EQ(100u + 20, S.pPathDelay_X[0].Delay_ULL);
  EXPECT_EQ(100u + 25, S.pPathDelay_X[1].RxPackets_UL);
  EXPECT_EQ(1u, S.pPathDelay_X[1].DelayValid_UL);
  EXPECT_EQ(0u, S.PtpLocked_UL);
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0, 1u << 30));
  ASSERT_EQ(ZEPERR_NOERROR, Board().IP_GetIPStatus(ZEP_IP_BRD_ETHERNETPORT_ETH_0, 1, &S));
  EXPECT_EQ(1u, S.PtpLocked_UL) << "the board's PTP lock bit";
}

// A unicast destination waits for its ARP resolution, which the simulated
// board reports at once.
TEST_F(QuarlMbTest, UnicastDestinationResolves) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Tx = nullptr;
  int32_t Lock_i = -1;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mBoard, ZEP_ST_TX0, ZEP_ST2110_STPROC_JOINED, &Lock_i, &Tx, nullptr));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_IP_BRD_SP_IP_DST, 0x0A000005)) << ErrorText();
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_IP_BRD_SP_IP_DST, &Value_UL));
  EXPECT_EQ(0x0A000005u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

} // namespace

namespace {

constexpr uint32_t VideoWord(uint32_t n, uint32_t i) { return (n + 1) * 0x01000000u + i; }
constexpr uint8_t AudioByte(uint32_t n, uint32_t i) { return static_cast<uint8_t>(n * 31 + i * 7 + 1); }

// A stream of 1080p50 video and 48 kHz stereo L24 audio.
void *OpenEssenceStream(void *Board, uint32_t Type_UL) {
  void *Stream = nullptr;
  int32_t Lock_i = -1;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(Board, static_cast<ZEP_STREAMTYPE>(Type_UL),
                                                 ZEP_ST2110_STPROC_JOINED, &Lock_i, &Stream, nullptr))
      << Trelvane::Dbg::GetErrorMessage();
  if (Stream == nullptr)
    return nullptr;
  for (const auto &P : {std::pair<uint32_t, uint32_t>{ZEP_ST2110_20_SP_VIDEO_STANDARD, ZEP_ST2110_20_VIDEOSTD_1920x1080p50},
                        {ZEP_ST2110_30_SP_FORMAT, ZEP_ST2110_30_FORMAT_L24},
                        {ZEP_ST2110_30_SP_SAMPLING_RATE, ZEP_ST2110_30_SAMPLINGRATE_48KHZ},
                        {ZEP_ST2110_30_SP_NB_CHANNELS, 2}})
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, P.first, P.second)) << Trelvane::Dbg::GetErrorMessage();
  return Stream;
}

} // namespace

// Video, audio and ancillary packets of a joined transmit stream come back
// intact on the looped-back receiver, each set with its RTP timestamps.
TEST_F(QuarlMbTest, JoinedEssencesLoopBackIntact) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenEssenceStream(mBoard, ZEP_ST_RX0);
  void *Tx = OpenEssenceStream(mBoard, ZEP_ST_TX0);
  ASSERT_TRUE(Rx && Tx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 2));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  constexpr uint32_t FRAMES = 3, AUDIO_BYTES = 3 * 2 * 960;
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
    uint8_t *pVideo_UB = nullptr, *pAudio_UB = nullptr;
    uint32_t Size_UL = 0, Audio_UL = AUDIO_BYTES;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_ST2110_BT_VIDEO, &pVideo_UB, &Size_UL)) << ErrorText();
    ASSERT_EQ(1920u * 1080 * 2, Size_UL);
    for (uint32_t i = 0; i < Size_UL / 4; ++i) {
      const uint32_t Word_UL = VideoWord(n, i);
      std::memcpy(pVideo_UB + 4 * i, &Word_UL, 4);
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_ST2110_BT_AUDIO, &pAudio_UB, &Audio_UL)) << ErrorText();
    ASSERT_EQ(AUDIO_BYTES, Audio_UL);
    for (uint32_t i = 0; i < AUDIO_BYTES; ++i)
      pAudio_UB[i] = AudioByte(n, i);
    ZEP_ANCPACKET *pPacket_X = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncAllocatePacket(Slot, 3, &pPacket_X)) << ErrorText();
    pPacket_X->DID_UB = 0x41;
    pPacket_X->SDID_UB = 0x07;
    pPacket_X->InHANC_B = 0;
    const uint16_t Words_UW[3] = {static_cast<uint16_t>(n), 0x2AA, 0x155};
    std::memcpy(pPacket_X->pUserData_UW, Words_UW, sizeof(Words_UW));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncInsertPacket(Slot, 12, ZEP_SAMPLE_Y, 0, pPacket_X)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  SimControl_NS::AdvanceClockNs(20000000ull * (FRAMES + 2));
  // The receiver detects what the transmitter sends.
  uint32_t Detected_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_ST2110_20_AutoDetect(Rx, ZEP_ST2110_20_SP_VIDEO_STANDARD, &Detected_UL)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_ST2110_20_VIDEOSTD_1920x1080p50), Detected_UL);
  uint32_t PreviousVideo_UL = 0, PreviousAudio_UL = 0;
  for (uint32_t n = 0; n < FRAMES; ++n) {
    SCOPED_TRACE("frame " + std::to_string(n));
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
    uint8_t *pVideo_UB = nullptr, *pAudio_UB = nullptr;
    uint32_t Size_UL = 0, Audio_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_ST2110_BT_VIDEO, &pVideo_UB, &Size_UL)) << ErrorText();
    for (uint32_t i = 0; i < Size_UL / 4; ++i) {
      uint32_t Word_UL = 0;
      std::memcpy(&Word_UL, pVideo_UB + 4 * i, 4);
      ASSERT_EQ(VideoWord(n, i), Word_UL) << "word " << i;
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_ST2110_BT_AUDIO, &pAudio_UB, &Audio_UL)) << ErrorText();
    ASSERT_GE(Audio_UL, AUDIO_BYTES);
    for (uint32_t i = 0; i < AUDIO_BYTES; ++i)
      ASSERT_EQ(AudioByte(n, i), pAudio_UB[i]) << "audio byte " << i;
    int32_t Count_i = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, 12, ZEP_SAMPLE_Y, &Count_i)) << ErrorText();
    ASSERT_EQ(1, Count_i);
    ZEP_ANCPACKET *pPacket_X = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, 12, ZEP_SAMPLE_Y, 0, &pPacket_X)) << ErrorText();
    EXPECT_EQ(0x41, pPacket_X->DID_UB);
    EXPECT_EQ(0x07, pPacket_X->SDID_UB);
    ASSERT_EQ(3, pPacket_X->DataCount_UB);
    EXPECT_EQ(n, pPacket_X->pUserData_UW[0] & 0xFFu);
    EXPECT_EQ(0x2AA, pPacket_X->pUserData_UW[1] & 0x3FF);
    uint32_t Video_UL = 0, Audio_UL2 = 0, Anc_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotRTPTimeStamp(Slot, &Video_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotRTPAudioTimeStamp(Slot, &Audio_UL2));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotRTPAncTimeStamp(Slot, &Anc_UL));
    EXPECT_EQ(Video_UL, Anc_UL);
    if (n > 0) {
      EXPECT_EQ(1800u, Video_UL - PreviousVideo_UL) << "one 50 Hz frame on the 90 kHz clock";
      EXPECT_EQ(960u, Audio_UL2 - PreviousAudio_UL) << "one 50 Hz frame on the 48 kHz clock";
    }
    PreviousVideo_UL = Video_UL;
    PreviousAudio_UL = Audio_UL2;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// A transmitter left in test mode has no data type to start with.
TEST_F(QuarlMbTest, TransmitterInTestModeCannotStart) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Tx = OpenEssenceStream(mBoard, ZEP_ST_TX0);
  ASSERT_TRUE(Tx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_TX_OUTPUT, ZEP_OUTPUT_TEST)) << ErrorText();
  EXPECT_NE(ZEPERR_NOERROR, ZEP_StartStream(Tx));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid data type")) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

// The buffer-queue description: data types by processing mode, the audio
// buffer of one frame of samples plus the board's audio depth.
TEST_F(QuarlMbTest, BufferQueueDescriptionOfAStream) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Tx = OpenEssenceStream(mBoard, ZEP_ST_TX0);
  ASSERT_TRUE(Tx);
  CQuarlMbBoard &B = Board();
  auto Word = [](const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM &P, uint32_t Offset_UL) {
    uint32_t Value_UL = 0;
    std::memcpy(&Value_UL, reinterpret_cast<const uint8_t *>(&P) + Offset_UL, 4);
    return Value_UL;
  };
  SkelDrvProtocol_NS::BUFFERQUEUE_PARAM P{};
  ASSERT_EQ(ZEPERR_NOERROR, B.IP_2110_FillBufQParam(ZEP_ST_TX0, ZEP_ST2110_STPROC_JOINED, 0, 0,
                                                    ZEP_ST2110_20_VIDEOSTD_1920x1080p50, ZEP_BUFPACK_VIDEO_YUV422_8, 0, 0,
                                                    &P));
  EXPECT_EQ(0x0Fu, Word(P, 0x10C));
  EXPECT_EQ(4000u + 2 * 3 * 960, Word(P, 0x030));
  EXPECT_EQ(1920u * 1080 * 2, Word(P, 0x02C));
  EXPECT_EQ(0x800000000ull, P.IntMask_ULL);
  EXPECT_EQ(1u, Word(P, 0x118));
  EXPECT_EQ(CQuarlMbDrvIF_NS::CQuarlMbDrvIF::Helper_GetOnBoardAddress(1, 0, 3, 15, 0), Word(P, 0x314 + 3 * 0x40 + 15 * 4));
  P = SkelDrvProtocol_NS::BUFFERQUEUE_PARAM{};
  ASSERT_EQ(ZEPERR_NOERROR, B.IP_2110_FillBufQParam(ZEP_ST_RX1, ZEP_ST2110_STPROC_DISJOINED_ANC, 0, 0,
                                                    ZEP_ST2110_20_VIDEOSTD_720x576i50, ZEP_BUFPACK_VIDEO_YUV422_8, 0, 0,
                                                    &P));
  EXPECT_EQ(0x04u, Word(P, 0x10C)) << "standard definition: one ancillary buffer";
  EXPECT_EQ(0u, Word(P, 0x038));
  EXPECT_EQ(2ull, P.IntMask_ULL);
  EXPECT_EQ(0xFFFFFFFFu, Word(P, 0x118));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

// A filter sent without applying it waits, flagged in the shared block,
// for the receiver's next start.
TEST_F(QuarlMbTest, DeferredReceiveFiltersAreAppliedAtTheStart) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CQuarlMbBoard &B = Board();
  const IP_RXCHANNEL_CFG Config_X{0xEF000001, 0, 5004, 0, 0, 0, 0, 97, 1, 1};
  ASSERT_EQ(ZEPERR_NOERROR, B.IP_2110_SetRXChannelAudioConfig(ZEP_ST_RX0, Config_X, 1, 0));
  EXPECT_EQ(1u, B.GetQuarlMbSharedInfo()->pRxFilterPending_UL[1][ZEP_ST_RX0][2]);
  void *Rx = OpenEssenceStream(mBoard, ZEP_ST_RX0);
  ASSERT_TRUE(Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  EXPECT_EQ(0u, B.GetQuarlMbSharedInfo()->pRxFilterPending_UL[1][ZEP_ST_RX0][2]);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The first opener's reset copies 0x08 into 0x18 and 0xA0 into 0x100 in the
// QuarlM reset, then once more after it.
TEST_F(QuarlMbTest, TheResetCopiesItsRegistersTwice) {
  SimControl_NS::ClearRequestLog();
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  EXPECT_EQ(2u, PlatformTest_NS::RegisterWritesAt(0x18));
  EXPECT_EQ(2u, PlatformTest_NS::RegisterWritesAt(0x100));
}

// The maintenance interface reads and rewrites the same block.
TEST_F(QuarlMbTest, MacAddressesThroughTheMaintenanceInterface) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::ExpectMacAddressesInTheFlashBlock(mBoard));
}

// A custom address replaces only its own entry of the flash block; a block
// that cannot be read is never erased, so the factory addresses survive.
TEST_F(QuarlMbTest, CustomMacAddressRewritesOnlyItsEntry) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CQuarlMbBoard &B = Board();
  uint64_t Before_ULL[4] = {};
  for (uint32_t i = 0; i < 4; i++)
    ASSERT_EQ(ZEPERR_NOERROR, B.IP_ReadMACAddr(i >= 2, i & 1, &Before_ULL[i])) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, B.IP_WriteCustomMACAddr(ZEP_IP_BRD_ETHERNETPORT_ETH_0, 0x0000020304050607ull))
      << ErrorText();
  uint64_t After_ULL[4] = {};
  for (uint32_t i = 0; i < 4; i++)
    ASSERT_EQ(ZEPERR_NOERROR, B.IP_ReadMACAddr(i >= 2, i & 1, &After_ULL[i]));
  EXPECT_EQ(Before_ULL[0], After_ULL[0]);
  EXPECT_EQ(Before_ULL[1], After_ULL[1]);
  EXPECT_EQ(0x0000020304050607ull, After_ULL[2]);
  EXPECT_EQ(Before_ULL[3], After_ULL[3]);

  // A flash that never settles cannot be read: nothing is unlocked or erased.
  uint32_t Status_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekRegister(Node(), 1, 0, &Status_UL));
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0, Status_UL | 0x200));
  SimControl_NS::ClearRequestLog();
  EXPECT_NE(ZEPERR_NOERROR, B.IP_WriteCustomMACAddr(ZEP_IP_BRD_ETHERNETPORT_ETH_1, 0x1111));
  EXPECT_NE(std::string::npos, ErrorText().find("nothing written")) << ErrorText();
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0, Status_UL));
  for (uint32_t i = 0; i < 4; i++) {
    uint64_t Mac_ULL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, B.IP_ReadMACAddr(i >= 2, i & 1, &Mac_ULL));
    EXPECT_EQ(After_ULL[i], Mac_ULL) << "entry " << i;
  }
}

// LLDP without optional TLVs: chassis, port, time to live and end, then the
// configuration record; switching it off sends a zero time to live.
TEST_F(QuarlMbTest, LldpSendsItsTlvsThenTheConfiguration) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CQuarlMbBoard &B = Board();
  CQuarlMbDrvIF_NS::CQuarlMbDrvIF &D = *B.GetQuarlMbDrvIF();
  ZEP_IP_LLDP_MANDATORY_TLV M{};
  M.ChassisIdSubtype_E = 4;
  M.ChassisIdLength_UW = 6;
  M.PortIdSubtype_E = 3;
  M.PortIdLength_UW = 6;
  M.TimeToLive_UW = 0x0178;
  auto Commands = [&] {
    std::vector<ZEP_MAILBOX_CMD_RECORD> Out;
    for (const auto &Record_X : D.Recorder().GetRecordList())
      if (const auto *p = std::get_if<ZEP_MAILBOX_CMD_RECORD>(&Record_X))
        Out.push_back(*p);
    D.Recorder().Clear();
    return Out;
  };
  D.Recorder().Clear();
  D.SetLowLevelAccessesRecording(1);
  ASSERT_EQ(ZEPERR_NOERROR, B.IP_EnableLLDP(ZEP_IP_BRD_ETHERNETPORT_ETH_1, 1, M, nullptr, 0)) << ErrorText();
  std::vector<ZEP_MAILBOX_CMD_RECORD> C = Commands();
  ASSERT_EQ(5u, C.size());
  const uint32_t Types_UL[4] = {1, 2, 3, 0};
  for (uint32_t i = 0; i < 4; i++) {
    EXPECT_EQ(0x008280D1u, C[i].Command_UL);
    EXPECT_EQ(Types_UL[i], C[i].Input_UL[1] & 0xFF) << "TLV " << i;
    EXPECT_EQ(1u, (C[i].Input_UL[0] >> 8) & 0xFF) << "port byte";
  }
  EXPECT_EQ(1u, C[2].Input_UL[2] >> 8 & 0xFFFFFF) << "time to live >> 8 from byte 9";
  EXPECT_EQ(0x000280D0u, C[4].Command_UL);
  EXPECT_EQ(0x0101u, C[4].Input_UL[1] & 0xFFFF) << "enable and the MAC address mode";
  ASSERT_EQ(ZEPERR_NOERROR, B.IP_DisableLLDP(ZEP_IP_BRD_ETHERNETPORT_ETH_1, M));
  C = Commands();
  ASSERT_EQ(5u, C.size());
  EXPECT_EQ(0u, C[2].Input_UL[2] >> 8);
  EXPECT_EQ(0u, C[4].Input_UL[1]);
}

// The enabled essences go to the queue's user parameter 0; a refusal is
// reported with its text; the IP stream manager is the extension's.
TEST_F(QuarlMbTest, EnabledDataTypeAndStreamManager) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CQuarlMbBoard &B = Board();
  EXPECT_NE(nullptr, B.GetIpStreamBrdManager());
  UserParamQueue Queue_X;
  EXPECT_EQ(ZEPERR_NOERROR, B.SetEnabledDataType(&Queue_X, 0x15));
  EXPECT_EQ((std::map<uint32_t, uint32_t>{{0, 0x15}}), Queue_X.Params_UL);
  EXPECT_EQ(ZEPERR_NOERROR, B.SetEnabledDataType(nullptr, 0x15));
  Queue_X.Refuse_UL = DRV_STS_BAD_ARG;
  Trelvane::Dbg::ClearErrorMessage();
  const uint32_t Error_UL = B.SetEnabledDataType(&Queue_X, 0x1);
  EXPECT_NE(uint32_t(ZEPERR_NOERROR), Error_UL);
  EXPECT_EQ(CBoard::DrvSts2ZEPErr(DRV_STS_BAD_ARG), Error_UL);
  EXPECT_NE(std::string::npos, ErrorText().find("CBufferQueue::UpdateUserParameter_Set fails (00000003h)"));

  uint32_t Transfer_UL[3] = {7, 8, 9}, Block_UL[10];
  std::fill(std::begin(Block_UL), std::end(Block_UL), 0xAA);
  CQuarlMbBoard::FillADVLPParam(&Transfer_UL[0], &Transfer_UL[1], &Transfer_UL[2], Block_UL);
  EXPECT_EQ((std::vector<uint32_t>{7, 8, 9}), std::vector<uint32_t>(Transfer_UL, Transfer_UL + 3));
  EXPECT_EQ((std::vector<uint32_t>{0, 8, 0, 2, 0, 0, 0, 0, 0, 0xAA}), std::vector<uint32_t>(Block_UL, Block_UL + 10));
}

// A board on its flash zones answers the zone interface and refuses the old
// flash's register sequences through the public maintenance calls; it has
// no delay line and says nothing about it.
TEST_F(QuarlMbTest, ZoneFlashBoardRefusesTheRegisterSequences) {
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 369, 17));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::ExpectZoneFlashRefusesRegisterSequences(mBoard));
  ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::ExpectZoneFlashRefusesMacAddresses(mBoard));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(0u, Board().MaxDelayForDelayLine());
  EXPECT_EQ("", ErrorText());
}
