// The QuarlMb board through the public calls on its simulated board: the
// board information it answers, the MicroBlaze gate, the network services
// and the ST 2110 essences looped from transmitter to receiver.

#include "platforms/common/PlatformFixture.h"

#include "Repository/Dbg/DbgMask.h"

#include "ZephrinHD_Firmware.h"
#include "core/Boards/QuarlMb/QuarlMbBoard.h"
#include "core/Components/AncPlaylistComponent.h"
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
#include <chrono>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <thread>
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

TEST_F(QuarlMbTest, BoardTimeIsTheLatchedCounter) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  PlatformTest_NS::ExpectBoardTimeCountsTheClock(mBoard, Node());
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

// Without the MicroBlaze (feature bit 29) the manual PTP time is refused as
// the other PTP operations are, before the board lock and the PTP mode (33
// after a reset); it has no text of its own.
TEST_F(QuarlMbTest, WithoutTheMicroBlazeTheManualPtpTimeIsRefusedFirst) {
  uint32_t Features_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), 365, &Features_UL));
  ASSERT_NE(0u, Features_UL & 1u << 23) << "PTP";
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 365, Features_UL & ~(1u << 29)));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  SimControl_NS::ClearRequestLog();
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(uint32_t(ZEPERR_NOTIMPLEMENTED), ZEPI_SetPTPTime(mBoard, 2, 7));
  EXPECT_EQ("", ErrorText());
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_REGISTER_ACCESS, Node()));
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

// UDP ports, board-level or a stream's, travel in 16 bits.
TEST_F(QuarlMbTest, UdpPortsPastSixteenBitsAreRefused) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ExpectUdpPortsOf16Bits(mBoard, true,
                         {ZEP_IP_BRD_BP_RX0_UDP_PORT, ZEP_IP_BRD_BP_RX1_AUDIO_UDP_PORT, ZEP_IP_BRD_BP_RX0_ANC_UDP_PORT});
  void *Tx = OpenStream(ZEP_ST_TX0);
  ASSERT_NE(nullptr, Tx);
  ExpectUdpPortsOf16Bits(Tx, false,
                         {ZEP_IP_BRD_SP_UDP_PORT_DST, ZEP_IP_BRD_SP_AUDIO_UDP_PORT_SRC, ZEP_IP_BRD_SP_ANC_UDP_PORT_DST});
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
// intact on the looped-back receiver, each set with its board time and RTP
// timestamps.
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
  int64_t PreviousTicks_LL = 0;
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
    // The 27 MHz board time of the set's start, on which its RTP clocks run.
    int64_t Ticks_LL = 0;
    uint32_t Frequency_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotHardwareTimestamp(Slot, &Ticks_LL, &Frequency_UL)) << ErrorText();
    EXPECT_EQ(27000000u, Frequency_UL);
    EXPECT_NE(0, Ticks_LL);
    EXPECT_EQ(static_cast<uint32_t>(Ticks_LL / 300), Video_UL);
    if (n > 0) {
      EXPECT_EQ(1800u, Video_UL - PreviousVideo_UL) << "one 50 Hz frame on the 90 kHz clock";
      EXPECT_EQ(960u, Audio_UL2 - PreviousAudio_UL) << "one 50 Hz frame on the 48 kHz clock";
      EXPECT_EQ(540000, Ticks_LL - PreviousTicks_LL) << "one 50 Hz frame of 27 MHz ticks";
    }
    PreviousTicks_LL = Ticks_LL;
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

// The receivers get their second to lock on the new flows while the start
// waits on the driver's clock: on the simulator's virtual clock the start
// moves that clock on by the second and holds the caller no real time.
TEST_F(QuarlMbTest, TheReceiveStartPausesOnTheDriversClock) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenEssenceStream(mBoard, ZEP_ST_RX0);
  ASSERT_TRUE(Rx);
  SimControl_NS::UseAutoAdvance(true);
  const uint64_t Before_ULL = SimControl_NS::LocalClockNs();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  EXPECT_GE(SimControl_NS::LocalClockNs() - Before_ULL, 1000000000ull);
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

// The first opener's reset reads the MicroBlaze revision, then the QuarlM
// reset reads it again, and the board reset under it reads the board's
// versions once more: three revision commands (the only ones with a
// 3-second wait) reach the processor.
TEST_F(QuarlMbTest, TheResetReadsTheMicroBlazeRevisionBeforeAndInTheQuarlMReset) {
  SimControl_NS::ClearRequestLog();
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  size_t Reads = 0;
  for (const SimControl_NS::CSimRequestLogEntry &Entry_X : SimControl_NS::RequestLog())
    if ((Entry_X.Code_UL == IOCTL_MAILBOX || Entry_X.Code_UL == IOCTL_IP_MAILBOX_MBX) &&
        Entry_X.pWord_UL[3] == CQuarlMDrvIF_NS::MICROBLAZE_REVISION_TIMEOUT_MS)
      ++Reads;
  EXPECT_EQ(3u, Reads);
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

namespace {
// The mailbox commands recorded since the last call.
std::vector<ZEP_MAILBOX_CMD_RECORD> MailboxCommands(CQuarlMbDrvIF_NS::CQuarlMbDrvIF &D) {
  std::vector<ZEP_MAILBOX_CMD_RECORD> Out;
  for (const auto &Record_X : D.Recorder().GetRecordList())
    if (const auto *p = std::get_if<ZEP_MAILBOX_CMD_RECORD>(&Record_X))
      Out.push_back(*p);
  D.Recorder().Clear();
  return Out;
}
} // namespace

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
  auto Commands = [&] { return MailboxCommands(D); };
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

namespace {
// The direction pair of the configuration record in the board's
// configuration zone (zone flash: first, second, 0, signature).
std::pair<uint32_t, uint32_t> ConfigurationRecord(const std::string &Node) {
  uint32_t pRecord_UL[2] = {};
  EXPECT_TRUE(SimControl_NS::PeekStore(Node, SimBoardStore_NS::SIM_REGION_FLASH_0, 0x3FA0000, pRecord_UL,
                                       sizeof(pRecord_UL)));
  return {pRecord_UL[0], pRecord_UL[1]};
}
} // namespace

// Each configuration of the ST 2110 board set writes its direction pair to
// the configuration zone; a fifth is refused before anything is written,
// and the board itself writes any other index as the ST 2022 transmitter.
TEST_F(QuarlMbTest, ConfigurationsWriteTheirDirectionPair) {
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 369, 17));
  // An ST 2110 board of the set's own models (the default simulated model
  // offers no configuration set).
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), DRVPROP_BOARD_MODEL, 64));
  struct Case {
    uint32_t Config_UL, First_UL, Second_UL;
  };
  for (const Case &C : {Case{0, 3, 0}, Case{1, 0, 3}, Case{2, 4, 0}, Case{3, 0, 4}}) {
    SCOPED_TRACE(C.Config_UL);
    ASSERT_EQ(ZEPERR_NOERROR,
              ZEP_SetBoardConfig(0, ZEP_BRD_CONFIG{ZEP_CORE_BRD_CONFIG_SET_ST2110_BOARDS, C.Config_UL}))
        << ErrorText();
    EXPECT_EQ((std::pair<uint32_t, uint32_t>{C.First_UL, C.Second_UL}), ConfigurationRecord(Node()));
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), DRVPROP_BOARD_STATE, 0));
  }
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_SetBoardConfig(0, ZEP_BRD_CONFIG{ZEP_CORE_BRD_CONFIG_SET_ST2110_BOARDS, 4}));
  EXPECT_EQ((std::pair<uint32_t, uint32_t>{0, 4}), ConfigurationRecord(Node()));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  EXPECT_EQ(ZEPERR_NOERROR, Board().BoardWriteConfig(7));
  EXPECT_EQ((std::pair<uint32_t, uint32_t>{0, 3}), ConfigurationRecord(Node()));
}

// What the board answers of its own: buffer types, the read-request size
// in shadow register 62, the playlist index map, the one ANC playlist
// component, the transmit output bits, and the reset that forgets the
// pending receive filters.
TEST_F(QuarlMbTest, AnswersOfItsOwn) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CQuarlMbBoard &B = Board();
  EXPECT_EQ(3u, B.ZepBufferTypeToDataType(3, 0));
  EXPECT_EQ(0xFFFFFFFFu, B.ZepBufferTypeToDataType(4, 0));
  EXPECT_EQ(1u, B.ValidateInputBoardConfiguration(3));
  EXPECT_EQ(0u, B.ValidateInputBoardConfiguration(4));
  EXPECT_EQ(4000u, B.IP_GetAudioOnBoardSampleBufferDepth());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_MRRS, 0x2));
  EXPECT_EQ(0x2u, Shadow(62));
  EXPECT_EQ(0x2u, Property(ZEP_CORE_BP_MRRS));

  EXPECT_EQ(3u, CQuarlMbBoard::PlaylistIdxToBufQDataType(0, 7));
  EXPECT_EQ(2u, CQuarlMbBoard::PlaylistIdxToBufQDataType(1, 7));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(0xFFFFFFFFu, CQuarlMbBoard::PlaylistIdxToBufQDataType(2, 0));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid playlist index 2")) << ErrorText();
  EXPECT_NO_THROW(B.GetValidComponent<IAncPlaylistComponent>(0));
  EXPECT_THROW(B.GetValidComponent<IAncPlaylistComponent>(1), CComponentNotFound);

  // The output selection of transmitter 1 goes back into its command
  // register's four low bits, the rest of the register kept.
  const uint32_t Command_UL = B.GetQuarlMbDrvIF()->GetTXCMDIdx(1);
  ASSERT_EQ(0u, B.GetQuarlMbDrvIF()->ShadowReg32_Set(Command_UL, 0x10F));
  B.GetQuarlMbSharedInfo()->pTxOutputCode_UL[1] = 0x35;
  EXPECT_EQ(ZEPERR_NOERROR, B.SetTxOutput(1, ZEP_OUTPUT_NONE));
  EXPECT_EQ(uint32_t(ZEP_OUTPUT_NONE), B.GetQuarlMbSharedInfo()->pTxOutputMode_UL[1]);
  EXPECT_EQ(0x105u, Shadow(Command_UL));

  const IP_RXCHANNEL_CFG Config_X{0xEF000001, 0xEF000002, 5004, 5006, 0, 0, 0, 97, 1, 1};
  ASSERT_EQ(ZEPERR_NOERROR, B.IP_2110_SetRXChannelAncConfig(ZEP_ST_RX1, Config_X, 0, 0));
  ASSERT_EQ(1u, B.GetQuarlMbSharedInfo()->pRxFilterPending_UL[0][ZEP_ST_RX1][1]);
  ASSERT_EQ(ZEPERR_NOERROR, B.ResetBoard()) << ErrorText();
  EXPECT_EQ(0u, B.GetQuarlMbSharedInfo()->pRxFilterPending_UL[0][ZEP_ST_RX1][1]);
  EXPECT_EQ(uint32_t(ZEP_OUTPUT_NONE), B.GetQuarlMbSharedInfo()->pTxOutputMode_UL[1]) << "kept by the reset";
}

// Without a transmitter the board has no on-board audio samples to offer:
// a receiver's audio buffer holds 500 samples of every channel ahead of its
// frame of samples.
TEST_F(QuarlMbTest, WithoutATransmitterNoOnBoardAudioBuffer) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlmb:tx=0"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  EXPECT_EQ(0u, Board().IP_GetAudioOnBoardSampleBufferDepth());
  uint32_t Filling_UL = 0;
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), Board().IP_2110_GetAudioOnBoardSampleBufferFilling(ZEP_ST_TX0, &Filling_UL));
  void *Rx = OpenEssenceStream(mBoard, ZEP_ST_RX0);
  ASSERT_TRUE(Rx);
  SkelDrvProtocol_NS::BUFFERQUEUE_PARAM P{};
  ASSERT_EQ(ZEPERR_NOERROR, Board().IP_2110_FillBufQParam(ZEP_ST_RX0, ZEP_ST2110_STPROC_JOINED, 0, 0,
                                                          ZEP_ST2110_20_VIDEOSTD_1920x1080p50,
                                                          ZEP_BUFPACK_VIDEO_YUV422_8, 0, 0, &P));
  uint32_t Audio_UL = 0;
  std::memcpy(&Audio_UL, reinterpret_cast<const uint8_t *>(&P) + 0x030, 4);
  EXPECT_EQ(2u * 3 * 500 + 2 * 3 * 960, Audio_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// A channel whose on-board buffers could not be programmed is not described
// as ready: the programming failure is the answer.
TEST_F(QuarlMbTest, UnprogrammedOnBoardBuffersFailTheDescription) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  SkelDrvProtocol_NS::BUFFERQUEUE_PARAM P{};
  ASSERT_TRUE(SimControl_NS::InjectFault(IOCTL_REGISTER_ACCESS, 0, DRV_STS_IO_ERROR, 1, Node()));
  EXPECT_EQ(CBoard::DrvSts2ZEPErr(DRV_STS_IO_ERROR),
            Board().IP_2110_FillBufQParam(ZEP_ST_RX0, ZEP_ST2110_STPROC_JOINED, 0, 0, ZEP_ST2110_20_VIDEOSTD_1920x1080p50,
                                          ZEP_BUFPACK_VIDEO_YUV422_8, 0, 0, &P));
  SimControl_NS::ClearFaults();
  EXPECT_EQ(ZEPERR_NOERROR,
            Board().IP_2110_FillBufQParam(ZEP_ST_RX0, ZEP_ST2110_STPROC_JOINED, 0, 0, ZEP_ST2110_20_VIDEOSTD_1920x1080p50,
                                          ZEP_BUFPACK_VIDEO_YUV422_8, 0, 0, &P));
}

// The network settings as they leave for the MicroBlaze: command word,
// word count and the words the board reads each field from (port in byte
// 1, IP configuration in 16-byte slots, MAC addresses as low word then the
// high 16 bits, the port's own destination in a receive filter).
TEST_F(QuarlMbTest, NetworkRecordsCarryTheirFieldsWhereTheBoardReadsThem) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CQuarlMbBoard &B = Board();
  CQuarlMbDrvIF_NS::CQuarlMbDrvIF &D = *B.GetQuarlMbDrvIF();
  D.SetLowLevelAccessesRecording(1);
  D.Recorder().Clear();
  struct Word {
    uint32_t Index_UL, Value_UL;
  };
  auto Expect = [](const ZEP_MAILBOX_CMD_RECORD &C, uint32_t Command_UL, uint32_t Words_UL,
                   std::initializer_list<Word> Words) {
    EXPECT_EQ(Command_UL, C.Command_UL);
    ASSERT_EQ(Words_UL, C.Input_UL.size());
    std::vector<uint32_t> Expected_X(Words_UL, 0);
    for (const Word &W : Words)
      Expected_X[W.Index_UL] = W.Value_UL;
    EXPECT_EQ(Expected_X, C.Input_UL) << std::hex << Command_UL;
  };
  const uint64_t Mac_ULL = 0x0000A1A2A3A4A5A6ull;
  ASSERT_EQ(ZEPERR_NOERROR, B.IP_UseMACAddr(1, ZEP_IP_BRD_ETHERNETPORT_ETH_1, Mac_ULL, 1)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, B.IP_SetIPConfig(ZEP_IP_BRD_ETHERNETPORT_ETH_1, {0x0A000001, 0xFFFFFF00, 0x0A0000FE}));
  ASSERT_EQ(ZEPERR_NOERROR, B.IP_SetDHCPEnable(ZEP_IP_BRD_ETHERNETPORT_ETH_1, 1));
  ASSERT_EQ(ZEPERR_NOERROR,
            B.IP_SetPTPConfig(ZEP_IP_BRD_ETHERNETPORT_ETH_0, IP_PTP_CONFIG{3, 0xE0000181, 0x1122334455667788ull}));
  std::vector<ZEP_MAILBOX_CMD_RECORD> C = MailboxCommands(D);
  ASSERT_EQ(4u, C.size());
  Expect(C[0], 0x00048010, 4, {{0, 0x100}, {1, 0xA3A4A5A6}, {2, 0xA1A2}, {3, 1}});
  Expect(C[1], 0x000E8018, 14, {{0, 0x100}, {1, 0x0A000001}, {5, 0xFFFFFF00}, {9, 0x0A0000FE}});
  Expect(C[2], 0x000280C0, 2, {{0, 0x100}, {1, 1}});
  Expect(C[3], 0x00088019, 8, {{1, 3}, {2, 0xE0000181}, {6, 0x55667788}, {7, 0x11223344}});
  EXPECT_EQ(3u, B.GetQuarlMSharedInfo()->PtpMode_UL);

  // The data sets: the clock accuracy before the class, the two values of
  // the caller in words 2 and 10, 1 in place of the port identity; then the
  // PTP configuration with the second value as its mode.
  ZEP_PTP_CONFIGURATION P_X{0xE0000182, 2, {1, 248, 0xFE, 0x4E5D, 128, 127, 44}, {9, -3, 0x1234, 1, 3, -4, 1, -2, 2}};
  ASSERT_EQ(ZEPERR_NOERROR, B.IP_SetPTPProfile(ZEP_IP_BRD_ETHERNETPORT_ETH_0, P_X, 7, 0)) << ErrorText();
  C = MailboxCommands(D);
  ASSERT_EQ(3u, C.size());
  EXPECT_EQ(0x00010019u, C[0].Command_UL);
  Expect(C[1], 0x00148038, 20,
         {{1, 2 << 8}, {2, 7}, {3, 1}, {4, 0xFE}, {5, 248}, {6, 0x4E5D}, {7, 128}, {8, 127}, {9, 44}, {11, 1},
          {12, 0xFD}, {13, 0x1234}, {14, 1}, {15, 3}, {16, 0xFC}, {17, 1}, {18, 0xFE}, {19, 2}});
  Expect(C[2], 0x00088019, 8, {{2, 0xE0000182}, {6, 0x55667788}, {7, 0x11223344}});
  EXPECT_EQ(0u, B.GetQuarlMSharedInfo()->PtpMode_UL);

  // The transmitter's header of port 1, configured and applied; the
  // receiver's filter of port 1 takes port 1's destination.
  IP_TXCHANNEL_CFG Tx_X[2] = {};
  Tx_X[1] = IP_TXCHANNEL_CFG{64, 0x2E, 0x0000B1B2B3B4B5B6ull, 0xEF000002, 5006, 0x0000C1C2C3C4C5C6ull,
                             0x0A000002, 5008, 0x1234, 1};
  ASSERT_EQ(ZEPERR_NOERROR, B.IP_SetTXChannelConfig(ZEP_ST_TX1, Tx_X, 0, 1, 1, 1)) << ErrorText();
  const IP_RXCHANNEL_CFG Rx_X{0xEF000001, 0xEF000003, 5004, 5010, 0x55, 0x0A000009, 6000, 96, 0x1, 1};
  ASSERT_EQ(ZEPERR_NOERROR, B.IP_SetRXChannelConfig(ZEP_ST_RX1, Rx_X, 1, 1)) << ErrorText();
  C = MailboxCommands(D);
  ASSERT_EQ(4u, C.size());
  const std::initializer_list<Word> Header = {{0, 0x00010100}, {1, 1},           {2, 0xC3C4C5C6}, {3, 0xC1C2},
                                              {4, 0xB3B4B5B6}, {5, 0xB1B2},      {6, 0x0A000002}, {10, 0xEF000002},
                                              {14, 5008},      {15, 5006}};
  Expect(C[0], 0x00108150, 16, Header);
  Expect(C[1], 0x00018151, 16, Header);
  const std::initializer_list<Word> Filter = {{0, 0x00010100}, {3, 0x01000001}, {8, 96},   {9, 0x0A000009},
                                              {13, 0xEF000003}, {17, 6000},      {18, 5010}};
  Expect(C[2], 0x00138022, 19, Filter);
  Expect(C[3], 0x00018023, 19, Filter);
}

// What the board keeps comes back through the public calls: the DHCP switch
// of a port (an address is then the board's to set), a port's IP
// configuration, and the PTP data sets with the port identity the board
// assigns.
TEST_F(QuarlMbTest, NetworkSettingsReadBackAsTheBoardKeepsThem) {
  uint32_t Features_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), 365, &Features_UL));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 365, Features_UL | 1u << 26)); // DHCP
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  const uint32_t Port_UL = ZEP_IP_BRD_ETHERNETPORT_ETH_1;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_EnableDHCP(mBoard, Port_UL)) << ErrorText();
  ZEP_IP_DHCP_STATUS Dhcp_X{};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetDHCPStatus(mBoard, Port_UL, &Dhcp_X)) << ErrorText();
  EXPECT_EQ(1u, Dhcp_X.Enabled_UL);
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_SetEthernetPortProperty(mBoard, static_cast<ZEP_IP_BRD_ETHERNETPORT>(Port_UL), ZEP_IP_BRD_EP_IP_ADDR, 0x0A000001));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_DisableDHCP(mBoard, Port_UL)) << ErrorText();
  const std::pair<uint32_t, uint32_t> Addresses[] = {
      {ZEP_IP_BRD_EP_IP_ADDR, 0x0A000001}, {ZEP_IP_BRD_EP_SUBNET_MASK, 0xFFFFFF00}, {ZEP_IP_BRD_EP_GATEWAY_ADDR, 0x0A0000FE}};
  for (const auto &A : Addresses)
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetEthernetPortProperty(mBoard, static_cast<ZEP_IP_BRD_ETHERNETPORT>(Port_UL), static_cast<ZEP_IP_BRD_ETHERNETPORTPROPERTY>(A.first), A.second)) << ErrorText();
  for (const auto &A : Addresses) {
    uint32_t Value_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetEthernetPortProperty(mBoard, static_cast<ZEP_IP_BRD_ETHERNETPORT>(Port_UL), static_cast<ZEP_IP_BRD_ETHERNETPORTPROPERTY>(A.first), &Value_UL)) << ErrorText();
    EXPECT_EQ(A.second, Value_UL) << A.first;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetEthernetPortProperty(mBoard, ZEP_IP_BRD_ETHERNETPORT_ETH_0, static_cast<ZEP_IP_BRD_ETHERNETPORTPROPERTY>(A.first), &Value_UL));
    EXPECT_EQ(0u, Value_UL) << "port 0 keeps its own " << A.first;
  }

  ZEP_PTP_CONFIGURATION Set_X{};
  Set_X.MulticastAddress_UL = 0xE0000181;
  Set_X.Mode_UL = 2;
  Set_X.DefaultDS_X = ZEP_PTP_DEFAULT_DS{1, 248, 0xFE, 0x4E5D, 128, 127, 127};
  Set_X.PortDS_X = ZEP_PTP_PORT_DS{0, -3, 0x1234, 1, 3, -4, 1, -2, 2};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetPTPConfiguration(mBoard, Set_X)) << ErrorText();
  EXPECT_EQ(1u, Board().GetQuarlMSharedInfo()->PtpMode_UL);
  ZEP_PTP_CONFIGURATION Got_X{};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetPTPConfiguration(mBoard, &Got_X)) << ErrorText();
  Set_X.PortDS_X.PortIdentity_UW = 1;
  const ZEP_PTP_DEFAULT_DS &SD = Set_X.DefaultDS_X, &GD = Got_X.DefaultDS_X;
  EXPECT_EQ((std::vector<uint32_t>{SD.NumberPorts_UW, SD.ClockClass_UB, SD.ClockAccuracy_UB,
                                   SD.OffsetScaledLogVariance_UW, SD.Priority1_UB, SD.Priority2_UB, SD.DomainNumber_UB}),
            (std::vector<uint32_t>{GD.NumberPorts_UW, GD.ClockClass_UB, GD.ClockAccuracy_UB,
                                   GD.OffsetScaledLogVariance_UW, GD.Priority1_UB, GD.Priority2_UB, GD.DomainNumber_UB}));
  EXPECT_EQ(Set_X.MulticastAddress_UL, Got_X.MulticastAddress_UL);
  EXPECT_EQ(Set_X.Mode_UL, Got_X.Mode_UL);
  const ZEP_PTP_PORT_DS &S = Set_X.PortDS_X, &G = Got_X.PortDS_X;
  EXPECT_EQ((std::vector<int64_t>{S.PortIdentity_UW, S.LogMinDelayReqInterval_B, S.PeerMeanPathDelay_UL,
                                  S.LogAnnounceInterval_B, S.AnnounceReceiptTimeout_UB, S.LogSyncInterval_B,
                                  S.DelayMechanism_E, S.LogMinPDelayReqInterval_B, S.VersionNumber_UB}),
            (std::vector<int64_t>{G.PortIdentity_UW, G.LogMinDelayReqInterval_B, G.PeerMeanPathDelay_UL,
                                  G.LogAnnounceInterval_B, G.AnnounceReceiptTimeout_UB, G.LogSyncInterval_B,
                                  G.DelayMechanism_E, G.LogMinPDelayReqInterval_B, G.VersionNumber_UB}));
}

// A stream's receive status, word by word from the channel items of each
// port: per essence the packet counts and the inter-arrival time (item 5,
// counted in units of 6.4 ns and reported in ns), both paths valid.
TEST_F(QuarlMbTest, ReceiveStatusWordsFromTheChannelItems) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  auto v = [](uint32_t Port_UL, uint32_t Essence_UL, uint32_t Item_UL) {
    return 10000 * Port_UL + 1000 * Essence_UL + 10 * Item_UL + 3;
  };
  for (uint32_t p = 0; p < 2; p++)
    for (uint32_t e = 0; e < 3; e++)
      for (uint32_t i : {1u, 5u, 8u, 9u})
        ASSERT_TRUE(SimControl_NS::PokeRegister(
            Node(), 1,
            (p == 0 ? SimQuarlMb_NS::CHANNEL_ITEM_STORE : SimQuarlMb_NS::CHANNEL_ITEM_STORE_PORT1) + 4 * (16 * e + i),
            v(p, e, i)));
  auto Ns = [&](uint32_t p, uint32_t e) { return static_cast<uint32_t>(v(p, e, 5) * 64 / 10); };
  // Video is essence 0, ANC 1, audio 2.
  const std::vector<uint32_t> Expected_X = {
      v(0, 0, 8), v(0, 0, 9), v(1, 0, 8), v(1, 0, 9), Ns(0, 0),   v(0, 0, 1),
      Ns(1, 0),   v(1, 0, 1), 1,          1,          Ns(0, 2),   v(0, 2, 1),
      Ns(1, 2),   v(1, 2, 1), v(0, 2, 8), v(1, 2, 8), Ns(0, 1),   v(0, 1, 1),
      Ns(1, 1),   v(1, 1, 1), v(0, 1, 8), v(1, 1, 8)};
  IP_RXCHANNEL_STS S{};
  static_assert(sizeof(S) == 22 * 4, "22 words");
  ASSERT_EQ(ZEPERR_NOERROR, Board().IP_GetRXChannelStatus(ZEP_ST_RX0, &S)) << ErrorText();
  const uint32_t *pWords_UL = reinterpret_cast<const uint32_t *>(&S);
  EXPECT_EQ(Expected_X, std::vector<uint32_t>(pWords_UL, pWords_UL + 22));
  EXPECT_EQ(uint32_t(ZEPERR_INVALIDPOINTER), Board().IP_GetRXChannelStatus(ZEP_ST_RX0, nullptr));

  // The ST 2110 status: the TR offset register of receiver 0 in 6.4 ns
  // units turned into whole microseconds; no audio is ever detected.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0x3D0, 1000));
  IP_2110_RXCHANNEL_STS T{};
  ASSERT_EQ(ZEPERR_NOERROR, Board().IP_2110_GetRXChannelStatus(ZEP_ST_RX0, &T)) << ErrorText();
  EXPECT_EQ(6u, T.TrOffsetUs_UL);
  EXPECT_EQ(0u, T.AudioNbChannels_UL);
  EXPECT_EQ((std::vector<uint32_t>{NB_ZEP_ST2110_30_FORMAT, NB_ZEP_ST2110_30_SAMPLING_RATE, NB_ZEP_ST2110_30_PACKET_TIME}),
            (std::vector<uint32_t>{T.AudioFormat_E, T.AudioSamplingRate_E, T.AudioPacketTime_E}));
}

namespace {
// A word of what the simulated processor decoded from a record.
uint32_t Decoded(uint32_t Offset_UL, uint32_t Word_UL) {
  uint32_t Value_UL = 0xDEADBEEF;
  EXPECT_TRUE(SimControl_NS::PeekRegister("kavra-quarlmb0", 1, Offset_UL + 4 * Word_UL, &Value_UL));
  return Value_UL;
}

// Queues one frame of video words identifying its transmitter on a stream.
void PlayFrame(void *Tx, uint32_t Mark_UL) {
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << Trelvane::Dbg::GetErrorMessage();
  uint8_t *pVideo_UB = nullptr;
  uint32_t Size_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_ST2110_BT_VIDEO, &pVideo_UB, &Size_UL)) << Trelvane::Dbg::GetErrorMessage();
  for (uint32_t i = 0; i < Size_UL / 4; ++i)
    std::memcpy(pVideo_UB + 4 * i, &Mark_UL, 4);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << Trelvane::Dbg::GetErrorMessage();
}

// The first video word of the next set the receiver captured.
uint32_t ReceivedMark(void *Rx) {
  void *Slot = nullptr;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << Trelvane::Dbg::GetErrorMessage();
  uint8_t *pVideo_UB = nullptr;
  uint32_t Size_UL = 0, Mark_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_ST2110_BT_VIDEO, &pVideo_UB, &Size_UL)) << Trelvane::Dbg::GetErrorMessage();
  if (pVideo_UB != nullptr && Size_UL >= 4)
    std::memcpy(&Mark_UL, pVideo_UB, 4);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  return Mark_UL;
}

uint64_t ReceiverFrames(uint32_t Rx_UL) {
  for (const SimControl_NS::CSimQueueState &Q : SimControl_NS::QueueStates("kavra-quarlmb0"))
    if (Q.Direction_UL == 0 && Q.Channel_UL == Rx_UL)
      return Q.Frames_ULL;
  return 0;
}
} // namespace

// The transmit headers, receive filters and essence descriptions the
// library sends through the stream properties, as the board's processor
// reads them; and what it then does with them: a receiver takes from the
// loopback the flow its filter accepts (destination address and port,
// payload type), and nothing when it accepts none.
TEST_F(QuarlMbTest, ReceiverTakesTheFlowItsFilterAccepts) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ASSERT_EQ(ZEPERR_NOERROR,
            ZEP_SetEthernetPortProperty(mBoard, ZEP_IP_BRD_ETHERNETPORT_ETH_0, ZEP_IP_BRD_EP_IP_ADDR, 0x0A000001))
      << ErrorText();
  void *Rx = OpenEssenceStream(mBoard, ZEP_ST_RX0);
  void *Tx0 = OpenEssenceStream(mBoard, ZEP_ST_TX0);
  void *Tx1 = OpenEssenceStream(mBoard, ZEP_ST_TX1);
  ASSERT_TRUE(Rx && Tx0 && Tx1);
  struct Setting {
    void *Stream;
    uint32_t Property_UL, Value_UL;
  };
  for (const Setting &S : {Setting{Tx0, ZEP_IP_BRD_SP_UDP_PORT_DST, 5004}, {Tx0, ZEP_IP_BRD_SP_IP_DST, 0xEF000010},
                           {Tx1, ZEP_IP_BRD_SP_UDP_PORT_DST, 5006}, {Tx1, ZEP_IP_BRD_SP_UDP_PORT_SRC, 6006},
                           {Tx1, ZEP_IP_BRD_SP_VIDEO_RTP_PAYLOAD_TYPE, 100}, {Tx1, ZEP_IP_BRD_SP_SSRC, 0x1234},
                           {Tx1, ZEP_IP_BRD_SP_MAC_DST_LSW, 0xA3A4A5A6}, {Tx1, ZEP_IP_BRD_SP_MAC_DST_MSW, 0xA1A2},
                           {Tx1, ZEP_IP_BRD_SP_IP_DST, 0xEF000011}, {Rx, ZEP_IP_BRD_SP_IP_DST, 0xEF000011},
                           {Rx, ZEP_IP_BRD_SP_VIDEO_RTP_PAYLOAD_TYPE, 100}, {Rx, ZEP_IP_BRD_SP_IP_SRC, 0x0A000002},
                           {Rx, ZEP_ST2110_20_SP_DEPTH, ZEP_ST2110_20_DEPTH_10BIT},
                           {Rx, ZEP_IP_BRD_SP_SPS_IP_DST, 0xEF000021}})
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(S.Stream, S.Property_UL, S.Value_UL))
        << std::hex << S.Property_UL << " " << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_IP_BRD_BP_RX0_UDP_PORT, 5006)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_IP_BRD_BP_RX0_SPS_UDP_PORT, 5026)) << ErrorText();

  using namespace SimQuarlMb_NS;
  // The receiver's filter waits for its start; transmitter 1's header for
  // every essence is in effect with the address that applied it.
  const uint32_t Filter_UL = RxFilterStore(0, 0, ESSENCE_VIDEO);
  EXPECT_EQ(RECORD_SENT, Decoded(Filter_UL, FILTER_STATE));
  const uint32_t Header_UL = TxHeaderStore(1, 0, ESSENCE_VIDEO);
  EXPECT_EQ((std::vector<uint32_t>{RECORD_APPLIED, 1, 0x0A000001, 0xEF000011, 6006, 5006, 0xA3A4A5A6, 0xA1A2}),
            (std::vector<uint32_t>{Decoded(Header_UL, HEADER_STATE), Decoded(Header_UL, HEADER_ENABLE),
                                   Decoded(Header_UL, HEADER_IP_SRC), Decoded(Header_UL, HEADER_IP_DST),
                                   Decoded(Header_UL, HEADER_UDP_SRC), Decoded(Header_UL, HEADER_UDP_DST),
                                   Decoded(Header_UL, HEADER_MAC_DST_LOW), Decoded(Header_UL, HEADER_MAC_DST_HIGH)}));
  uint64_t Mac_ULL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, Board().IP_ReadMACAddr(0, 0, &Mac_ULL));
  EXPECT_EQ(static_cast<uint32_t>(Mac_ULL), Decoded(Header_UL, HEADER_MAC_SRC_LOW)) << "the port's own address";
  EXPECT_EQ(static_cast<uint32_t>(Mac_ULL >> 32), Decoded(Header_UL, HEADER_MAC_SRC_HIGH));
  EXPECT_EQ(0xEF000011u, Decoded(TxHeaderStore(1, 0, ESSENCE_AUDIO), HEADER_IP_DST));
  EXPECT_EQ(0xEF000011u, Decoded(TxHeaderStore(1, 0, ESSENCE_ANC), HEADER_IP_DST));

  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  EXPECT_EQ((std::vector<uint32_t>{RECORD_APPLIED, 1, 100, 0x0A000002, 0xEF000011, 5006, 1}),
            (std::vector<uint32_t>{Decoded(Filter_UL, FILTER_STATE), Decoded(Filter_UL, FILTER_ENABLE),
                                   Decoded(Filter_UL, FILTER_PAYLOAD_TYPE), Decoded(Filter_UL, FILTER_IP_SRC),
                                   Decoded(Filter_UL, FILTER_IP_DST), Decoded(Filter_UL, FILTER_UDP_DST),
                                   Decoded(Filter_UL, FILTER_MASK)}));
  // Port 1's filter takes port 1's destination.
  const uint32_t Port1_UL = RxFilterStore(0, 1, ESSENCE_VIDEO);
  EXPECT_EQ((std::vector<uint32_t>{0xEF000021, 5026}),
            (std::vector<uint32_t>{Decoded(Port1_UL, FILTER_IP_DST), Decoded(Port1_UL, FILTER_UDP_DST)}));
  // The receiver's essences: 10-bit 1080 lines, two L24 channels.
  EXPECT_EQ((std::vector<uint32_t>{RECORD_APPLIED, 1, 1, 1080, RECORD_APPLIED, 1, 2, 1}),
            (std::vector<uint32_t>{Decoded(RxEssenceStore(0, ESSENCE_VIDEO), 0), Decoded(RxEssenceStore(0, ESSENCE_VIDEO), 1),
                                   Decoded(RxEssenceStore(0, ESSENCE_VIDEO), 2), Decoded(RxEssenceStore(0, ESSENCE_VIDEO), 3),
                                   Decoded(RxEssenceStore(0, ESSENCE_AUDIO), 0), Decoded(RxEssenceStore(0, ESSENCE_AUDIO), 1),
                                   Decoded(RxEssenceStore(0, ESSENCE_AUDIO), 2), Decoded(RxEssenceStore(0, ESSENCE_AUDIO), 3)}));
  for (void *Tx : {Tx0, Tx1}) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
    ASSERT_NO_FATAL_FAILURE(PlayFrame(Tx, Tx == Tx0 ? 0x7E000000u : 0x7E000001u));
  }
  // Transmitter 1's video and audio descriptions.
  const uint32_t Video_UL = TxEssenceStore(1, ESSENCE_VIDEO), Audio_UL = TxEssenceStore(1, ESSENCE_AUDIO);
  EXPECT_EQ((std::vector<uint32_t>{RECORD_APPLIED, 1, 100, 0x1234, 1920, 1080, 0}),
            (std::vector<uint32_t>{Decoded(Video_UL, ESSENCE_STATE), Decoded(Video_UL, ESSENCE_ENABLE),
                                   Decoded(Video_UL, ESSENCE_PAYLOAD_TYPE), Decoded(Video_UL, ESSENCE_SSRC),
                                   Decoded(Video_UL, ESSENCE_SECOND), Decoded(Video_UL, ESSENCE_THIRD),
                                   Decoded(Video_UL, ESSENCE_FOURTH)}));
  EXPECT_EQ((std::vector<uint32_t>{RECORD_APPLIED, 1, 97, 2, 1, 48000}),
            (std::vector<uint32_t>{Decoded(Audio_UL, ESSENCE_STATE), Decoded(Audio_UL, ESSENCE_ENABLE),
                                   Decoded(Audio_UL, ESSENCE_PAYLOAD_TYPE), Decoded(Audio_UL, ESSENCE_FIRST),
                                   Decoded(Audio_UL, ESSENCE_SECOND), Decoded(Audio_UL, ESSENCE_THIRD)}));
  EXPECT_NE(0u, Decoded(Audio_UL, ESSENCE_FOURTH)) << "a packet time in microseconds";
  const uint32_t Anc_UL = TxEssenceStore(1, ESSENCE_ANC);
  EXPECT_EQ((std::vector<uint32_t>{RECORD_APPLIED, 1, 98, 1}),
            (std::vector<uint32_t>{Decoded(Anc_UL, ESSENCE_STATE), Decoded(Anc_UL, ESSENCE_ENABLE),
                                   Decoded(Anc_UL, ESSENCE_PAYLOAD_TYPE), Decoded(Anc_UL, ESSENCE_FIRST)}));

  // Receiver 0 is wired to transmitter 0, but its filter takes transmitter 1.
  SimControl_NS::AdvanceClockNs(20000000ull * 3);
  EXPECT_EQ(0x7E000001u, ReceivedMark(Rx));

  uint32_t Detected_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_ST2110_20_AutoDetect(Rx, ZEP_ST2110_20_SP_VIDEO_STANDARD, &Detected_UL));
  EXPECT_EQ(uint32_t(ZEP_ST2110_20_VIDEOSTD_1920x1080p50), Detected_UL);

  // Another payload type, applied by the next status read: no flow
  // matches, nothing arrives and nothing is detected.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_IP_BRD_SP_VIDEO_RTP_PAYLOAD_TYPE, 96));
  EXPECT_NE(ZEPERR_NOERROR, ZEP_ST2110_20_AutoDetect(Rx, ZEP_ST2110_20_SP_VIDEO_STANDARD, &Detected_UL));
  EXPECT_EQ(96u, Decoded(Filter_UL, FILTER_PAYLOAD_TYPE));
  const uint64_t Frames_ULL = ReceiverFrames(0);
  SimControl_NS::AdvanceClockNs(20000000ull * 3);
  EXPECT_EQ(Frames_ULL, ReceiverFrames(0));

  // Transmitter 1's payload type again: its flow arrives again.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_IP_BRD_SP_VIDEO_RTP_PAYLOAD_TYPE, 100));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_ST2110_20_AutoDetect(Rx, ZEP_ST2110_20_SP_VIDEO_STANDARD, &Detected_UL));
  SimControl_NS::AdvanceClockNs(20000000ull * 3);
  EXPECT_LT(Frames_ULL, ReceiverFrames(0));
  EXPECT_EQ(0x7E000001u, ReceivedMark(Rx));

  for (void *S : {Tx0, Tx1, Rx}) {
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(S));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(S));
  }
}

// LLDP through the public calls, as the processor reads its TLVs: the
// identifiers with their subtype, the time to live, each optional TLV, one
// LLDPDU up to its end TLV, then the port's switch and address mode.
TEST_F(QuarlMbTest, LldpTlvsAsTheProcessorReadsThem) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ZEP_IP_LLDP_MANDATORY_TLV M{};
  M.ChassisIdSubtype_E = 4;
  M.ChassisIdLength_UW = 6;
  std::memcpy(M.pChassisId_UB, "\x02\x11\x22\x33\x44\x55", 6);
  M.PortIdSubtype_E = 5;
  M.PortIdLength_UW = 4;
  std::memcpy(M.pPortId_UB, "eth1", 4);
  M.TimeToLive_UW = 0x0178;
  ZEP_IP_LLDP_OPTIONAL_TLV Optional_X{};
  Optional_X.Type_UW = 5;
  Optional_X.Length_UW = 300;
  std::memcpy(Optional_X.pValue_UB, "host", 4);
  const uint32_t Port_UL = ZEP_IP_BRD_ETHERNETPORT_ETH_1;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_EnableLLDP(mBoard, Port_UL, static_cast<ZEP_IP_BRD_LLDP_MAC_ADDRESS_MODE>(2), M, &Optional_X, 1)) << ErrorText();
  using namespace SimQuarlMb_NS;
  const uint32_t Lldp_UL = LldpStore(1);
  auto Word = [&](uint32_t Word_UL) { return Decoded(Lldp_UL, Word_UL); };
  EXPECT_EQ((std::vector<uint32_t>{1, 2, 5, 0, 0x0178}),
            (std::vector<uint32_t>{Word(LLDP_ENABLE), Word(LLDP_MAC_MODE), Word(LLDP_TLVS_LAST), Word(LLDP_TLVS_PENDING),
                                   Word(LLDP_TTL)}));
  EXPECT_EQ((std::vector<uint32_t>{4, 6, 0x33221102, 5, 4, 0x31687465, 5, 300, 0x74736F68}),
            (std::vector<uint32_t>{Word(LLDP_CHASSIS_SUBTYPE), Word(LLDP_CHASSIS_LENGTH), Word(LLDP_CHASSIS_HEAD),
                                   Word(LLDP_PORT_SUBTYPE), Word(LLDP_PORT_LENGTH), Word(LLDP_PORT_HEAD),
                                   Word(LLDP_OPTIONAL_TYPE), Word(LLDP_OPTIONAL_LENGTH), Word(LLDP_OPTIONAL_HEAD)}));
  EXPECT_EQ(0u, Decoded(LldpStore(0), LLDP_ENABLE)) << "port 0 untouched";

  ASSERT_EQ(ZEPERR_NOERROR, ZEP_DisableLLDP(mBoard, Port_UL, M)) << ErrorText();
  EXPECT_EQ((std::vector<uint32_t>{0, 0, 4, 0}),
            (std::vector<uint32_t>{Word(LLDP_ENABLE), Word(LLDP_MAC_MODE), Word(LLDP_TLVS_LAST), Word(LLDP_TTL)}));
}

// The address each port uses, as the processor reads it from the record the
// library sends, is the one the port's properties report; the record
// carries the value 1 for a port switched on.
TEST_F(QuarlMbTest, EachPortUsesTheAddressItsPropertiesReport) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  using namespace SimQuarlMb_NS;
  auto InUse = [](uint32_t Port_UL) {
    const uint32_t Store_UL = MacInUseStore(Port_UL);
    return std::vector<uint32_t>{Decoded(Store_UL, MAC_LOW), Decoded(Store_UL, MAC_HIGH), Decoded(Store_UL, MAC_VALUE)};
  };
  PlatformTest_NS::ExpectEachPortUsesTheAddressItsPropertiesReport(mBoard, Board(), Node(), InUse, {1});
}

// The video description a start sends sets the channel's frame rate: a
// 1080p59.94 stream's sets arrive 1001/60 ms apart on the board clock.
TEST_F(QuarlMbTest, ChannelsRunAtTheRateOfTheirVideoDescription) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenEssenceStream(mBoard, ZEP_ST_RX0);
  void *Tx = OpenEssenceStream(mBoard, ZEP_ST_TX0);
  ASSERT_TRUE(Rx && Tx);
  for (void *S : {Rx, Tx})
    ASSERT_EQ(ZEPERR_NOERROR,
              ZEP_SetStreamProperty(S, ZEP_ST2110_20_SP_VIDEO_STANDARD, ZEP_ST2110_20_VIDEOSTD_1920x1080p59))
        << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  ASSERT_NO_FATAL_FAILURE(PlayFrame(Tx, 0x7E000000u));
  // The transmitter's timing (the last one sent for channel 0): linear
  // shaping, 10-bit, progressive 60/1.001, the standard's row (its lines
  // counted per half frame, as the table holds them), sync and clock.
  using namespace SimQuarlMb_NS;
  std::vector<uint32_t> Timing_X;
  for (uint32_t Word_UL = TIMING_STATE; Word_UL <= TIMING_CLOCK_HZ; Word_UL++)
    Timing_X.push_back(Decoded(TimingStore(0), Word_UL));
  EXPECT_EQ((std::vector<uint32_t>{RECORD_APPLIED, 1, 1, 1, 60, 1, 1920, 2200, 540, 540, 1125, 2008, 148351648}),
            Timing_X);
  SimControl_NS::AdvanceClockNs(16683334ull * 4);
  int64_t pTicks_LL[2] = {};
  for (int64_t &Ticks_LL : pTicks_LL) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
    uint32_t Frequency_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotHardwareTimestamp(Slot, &Ticks_LL, &Frequency_UL)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  EXPECT_EQ(450450, pTicks_LL[1] - pTicks_LL[0]) << "27 MHz x 1001 / 60000";
  for (void *S : {Tx, Rx}) {
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(S));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(S));
  }
}

// A receiver of the generated input runs once its start is over: the start
// writes the receiver's command word last, a second after the essence
// configuration. That second is a pause on the driver's clock. The virtual
// clock lets it pass at once and stays where it is: there the pause (the
// timed wait of a second) must come before the command word, and nothing is
// dropped. On the real clock the
// first set was captured after that second of board time (a slow host delays
// it, never brings it earlier).
TEST_F(QuarlMbTest, AReceiverRunsOnlyOnceItsStartIsOver) {
  using namespace SimQuarlMb_NS;
  constexpr uint64_t FRAME_NS = 20000000;
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlmb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  const uint32_t Command_UL = Board().GetQuarlMbDrvIF()->GetRXCMDIdx(0);
  for (const bool Real_B : {false, true}) {
    SCOPED_TRACE(Real_B ? "real clock" : "virtual clock");
    void *Rx = OpenEssenceStream(mBoard, ZEP_ST_RX0);
    ASSERT_NE(nullptr, Rx);
    SimControl_NS::UseRealClock(Real_B);
    int64_t Before_LL = 0, First_LL = 0;
    uint32_t Hz_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardHardwareTimestamp(mBoard, &Before_LL, &Hz_UL)) << ErrorText();
    SimControl_NS::ClearRequestLog();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
    uint32_t Dropped_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_SLOTS_DROPPED, &Dropped_UL)) << ErrorText();
    if (!Real_B) {
      EXPECT_EQ(RECORD_APPLIED, Decoded(RxEssenceStore(0, ESSENCE_VIDEO), ESSENCE_STATE));
      EXPECT_EQ(0u, Dropped_UL);
      // The order of the start's requests: the second's pause, then the
      // receiver's command word (its last write).
      int64_t Pause_i = -1, Command_i = -1, Index_i = 0;
      for (const SimControl_NS::CSimRequestLogEntry &E_X : SimControl_NS::RequestLog()) {
        if (E_X.Code_UL == IOCTL_EVENT && E_X.pWord_UL[3] == IOCTL_WAIT_ON_EVENT_WITH_TIMEOUT && E_X.pWord_UL[0] == 1000)
          Pause_i = Index_i;
        if (E_X.Code_UL == IOCTL_SHADOW_REGISTER && E_X.pWord_UL[1] == SHADOWREG_OP_SET && E_X.pWord_UL[2] == Command_UL)
          Command_i = Index_i;
        ++Index_i;
      }
      ASSERT_GE(Pause_i, 0) << "no pause of a second";
      EXPECT_LT(Pause_i, Command_i) << "the receiver's command word came before its second";
      SimControl_NS::AdvanceClockNs(2 * FRAME_NS);
    }
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotHardwareTimestamp(Slot, &First_LL, &Hz_UL)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
    if (Real_B)
      EXPECT_LE(Before_LL + int64_t{Hz_UL}, First_LL) << "captured during the start";
    else
      EXPECT_LE(Before_LL, First_LL);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
    SimControl_NS::UseRealClock(false);
  }
}

// The internal switch of one essence of one port: the video essence
// refuses while another board handle holds the setup lock (16), nothing
// switched, and switches the receive filter of the port asked.
TEST_F(QuarlMbTest, DisablingAPortsVideoKeepsTheSetupLockAndTheAskedPort) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenEssenceStream(mBoard, ZEP_ST_RX0);
  ASSERT_TRUE(Rx);
  using namespace SimQuarlMb_NS;
  constexpr uint32_t VIDEO = 1;
  auto Enabled = [](uint32_t Port_UL) { return Decoded(RxFilterStore(0, Port_UL, ESSENCE_VIDEO), FILTER_ENABLE); };
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_DisableEthernetPort(Rx, 0, VIDEO, 1)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_DisableEthernetPort(Rx, 1, VIDEO, 0)) << ErrorText();
  ASSERT_EQ((std::vector<uint32_t>{1, 0}), (std::vector<uint32_t>{Enabled(0), Enabled(1)}));

  void *Other = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Other, nullptr, 0)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(Other, ZEP_CORE_BP_SETUP_LOCK, 1)) << ErrorText();
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_SETUPLOCKED, ZEPI_DisableEthernetPort(Rx, 1, VIDEO, 1));
  EXPECT_NE(std::string::npos, ErrorText().find("Setup locked by an other board handle")) << ErrorText();
  EXPECT_EQ((std::vector<uint32_t>{1, 0}), (std::vector<uint32_t>{Enabled(0), Enabled(1)})) << "nothing switched";
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(Other, ZEP_CORE_BP_SETUP_LOCK, 0)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Other));

  // Port 1 asked: port 1 switched on, port 0 left; then port 0 off.
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_DisableEthernetPort(Rx, 1, VIDEO, 1)) << ErrorText();
  EXPECT_EQ((std::vector<uint32_t>{1, 1}), (std::vector<uint32_t>{Enabled(0), Enabled(1)}));
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_DisableEthernetPort(Rx, 0, VIDEO, 0)) << ErrorText();
  EXPECT_EQ((std::vector<uint32_t>{0, 1}), (std::vector<uint32_t>{Enabled(0), Enabled(1)}));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}
