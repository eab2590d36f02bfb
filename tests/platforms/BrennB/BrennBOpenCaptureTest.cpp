// A simulated BrennB through the public calls: the board opens and reads what
// it is, frames played out come back intact through the loopback, the
// receivers report what they carry, and the board-level services answer.

#include "platforms/BrennB/BrennBTestFixture.h"

#include "core/Sdi/ISdiBrd.h"
#include "sim/models/BrennB/SimBrennB.h"

#include <cstring>

using namespace CBrennBDrvIF_NS;

namespace {

uint32_t PlayedWord(uint32_t Frame_UL, uint32_t i) { return Frame_UL * 0x01000193u ^ (i * 2654435761u); }

} // namespace

TEST_F(BrennBTest, OpensAndReadsWhatTheBoardIs) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  EXPECT_STREQ("ZephrinHD board type 3", ZEP_GetBoardModel(0));
  EXPECT_EQ(uint32_t(ZEP_BOARDTYPE_ZENTO_SDI), Property(ZEP_CORE_BP_BOARD_TYPE));
  EXPECT_EQ(SimBrennB_NS::FPGA_VERSION, Property(ZEP_CORE_BP_FIRMWARE_FPGA_VERSION));
  EXPECT_EQ(4u, Property(ZEP_CORE_BP_NB_RXCHANNELS));
  EXPECT_EQ(4u, Property(ZEP_CORE_BP_NB_TXCHANNELS));
  EXPECT_EQ(49u, Property(ZEP_CORE_BP_TEMPERATURE));
  // Feature word B: one genlock circuit (bit 1), no second (bit 25).
  EXPECT_EQ(1u, Capability(ZEP_CORE_BOARD_CAP_GENLOCK));
  EXPECT_EQ(0u, Capability(ZEP_CORE_BOARD_CAP_HDMI_MONITORING));
  // Status register: two lanes of generation 2.
  EXPECT_EQ(2u, Property(ZEP_CORE_BP_NBOF_LANE));
}

TEST_F(BrennBTest, PlayoutComesBackIntactThroughTheLoopback) {
  void *Rx = nullptr, *Tx = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenLoopbackPair("brennb:loopback=1", &Rx, &Tx));
  constexpr uint32_t FRAMES = 4;
  ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::PlayFrames(Tx, FRAMES, PlayedWord, 1920u * 1080 * 2));
  // Both channels run once the preload is in: RX 0 with bits 1 and 3 of its enable nibble, TX 0
  // with bits 0, 1 and 3, the TX command enabled (bit 0) with bit 31.
  EXPECT_EQ(0xAu, Shadow(BRENNB_SHADOW_RX_ENABLE) & 0xF);
  EXPECT_EQ(0xBu, Shadow(BRENNB_SHADOW_TX_ENABLE) & 0xF);
  EXPECT_EQ(0x80000001u, Shadow(19) & 0x80000001u);
  // 1080i50: 25 frames a second on both channels.
  SimControl_NS::AdvanceClockNs(40000000ull * (FRAMES + 1));
  int64_t pTicks_LL[FRAMES] = {};
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::LockCapturedSlot(Rx, n, PlayedWord, &Slot, &Size_UL));
    ASSERT_EQ(1920u * 1080 * 2, Size_UL);
    uint32_t Frequency_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotHardwareTimestamp(Slot, &pTicks_LL[n], &Frequency_UL)) << ErrorText();
    EXPECT_EQ(27000000u, Frequency_UL);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  // One 25 Hz frame of 27 MHz ticks between consecutive slots.
  for (uint32_t n = 1; n < FRAMES; ++n)
    EXPECT_EQ(1080000, pTicks_LL[n] - pTicks_LL[n - 1]);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  // The stops return every channel register to 0.
  EXPECT_EQ(0u, Shadow(BRENNB_SHADOW_RX_ENABLE) & 0xF);
  EXPECT_EQ(0u, Shadow(BRENNB_SHADOW_TX_ENABLE) & 0xF);
  for (uint32_t Index_UL : {7u, 11u, 19u, 23u, 27u})
    EXPECT_EQ(0u, Shadow(Index_UL)) << Index_UL;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(BrennBTest, PlayoutRunsAtItsOwnFrameRate) {
  ASSERT_NO_FATAL_FAILURE(ExpectPlayoutAtItsOwnFrameRate("brennb:loopback=1"));
}

TEST_F(BrennBTest, AncPacketsThroughTheSlotCallsLoopBack) {
  void *Rx = nullptr, *Tx = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenLoopbackPair("brennb:loopback=1", &Rx, &Tx, ZEP_SDI_STPROC_JOINED));
  // One VANC packet on line 10 and one HANC packet on line 12 of the C stream.
  ASSERT_NO_FATAL_FAILURE(
      PlatformTest_NS::AncPacketsLoopBack(Rx, Tx, 3, {ZEP_SAMPLE_C, ZEP_SAMPLE_C}, 40000000ull));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
}

TEST_F(BrennBTest, ReceiverReportsWhatItsInputCarries) {
  // Input 0 carries 1080p 50 over a 3G level A link; input 1 nothing.
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb:std=21:signal1=none"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  void *Rx = OpenStream(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  uint32_t Value_UL = 0xDEADBEEF;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Rx, ZEP_SDI_SP_VIDEO_STANDARD, 1, &Value_UL)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080p_50Hz), Value_UL);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Rx, ZEP_SDI_SP_INTERFACE, 1, &Value_UL)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_INTERFACE_3G_A_425_1), Value_UL);
  void *Rx1 = OpenStream(ZEP_ST_RX1);
  ASSERT_NE(nullptr, Rx1);
  EXPECT_EQ(ZEPERR_BADINPUTSIGNAL, ZEP_GetStreamPropertyEx(Rx1, ZEP_SDI_SP_VIDEO_STANDARD, 1, &Value_UL));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx1));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// A receiver start on a record the receiver cannot run (a 4:4:4 packing,
// which a firmware announcing every packing lets through) is refused with 6
// and, as the board gives it, no text of its own: the stream's start says
// that it failed, in one line; the thumbnail questions the library asks on
// the way, which this board leaves to the board core, add no line.
TEST_F(BrennBTest, ARefusedReceiveStartCarriesNoAnswerToAQuestion) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_TRUE(SimControl_NS::PokeProperty("zento-brennb0", SkelDrvProtocol_NS::DRVPROP_RX_BUFFER_PACKINGS, 0xFFFFFFFF));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  void *Rx = OpenStream(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz))
      << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  EXPECT_EQ("", ErrorText());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_YUV4444_8));
  EXPECT_EQ(ZEPERR_BADARG, ZEP_StartStream(Rx));
  const std::string Text = ErrorText();
  EXPECT_NE(std::string::npos, Text.find("Stream start fails (00000006h)")) << Text;
  EXPECT_EQ(1, std::count(Text.begin(), Text.end(), '\n')) << Text;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// Every 6G interface (23, 26, 28, 30) runs its links at 6G: transport word
// 0x04010204 (one stream per sub-link, two sub-links a link); the 12G ones
// 0x04020404. The word the board answers for the SDI extension.
TEST_F(BrennBTest, SixGInterfacesHaveTheSixGTransportWord) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  ISdiBrd *pSdi = dynamic_cast<ISdiBrd *>(CBoard::ValidateHandle(mBoard));
  ASSERT_NE(nullptr, pSdi);
  for (uint32_t Interface_UL : {23u, 26u, 28u, 30u})
    EXPECT_EQ(0x04010204u, pSdi->SDI_Get6Gor12GTransportMode(Interface_UL)) << Interface_UL;
  for (uint32_t Interface_UL : {24u, 27u, 29u, 31u})
    EXPECT_EQ(0x04020404u, pSdi->SDI_Get6Gor12GTransportMode(Interface_UL)) << Interface_UL;
}

// A link scenario the channels' command words have no code for (3G level B
// dual stream, 4) is refused by both starts (6, the scenario named), even
// where the firmware announces its interface: no channel runs another
// scenario than the one asked.
TEST_F(BrennBTest, AStartOnAScenarioWithoutACommandCodeIsRefused) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  uint32_t Interfaces_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekProperty("zento-brennb0", SkelDrvProtocol_NS::DRVPROP_SDI_INTERFACES, &Interfaces_UL));
  ASSERT_TRUE(SimControl_NS::PokeProperty("zento-brennb0", SkelDrvProtocol_NS::DRVPROP_SDI_INTERFACES,
                                          Interfaces_UL | 1u << ZEP_INTERFACE_3G_B_DS_425_1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  for (uint32_t Type_UL : {uint32_t(ZEP_ST_TX0), uint32_t(ZEP_ST_RX0)}) {
    SCOPED_TRACE(Type_UL);
    void *Stream = OpenStream(Type_UL);
    ASSERT_NE(nullptr, Stream);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_3G_B_DS_425_1))
        << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S296M_720p_50Hz))
        << ErrorText();
    EXPECT_EQ(ZEPERR_BADARG, ZEP_StartStream(Stream));
    EXPECT_NE(std::string::npos, ErrorText().find("Unsupported scenario (00000004h)")) << ErrorText();
    // Nothing runs: the stop finds a stopped stream.
    EXPECT_EQ(0u, Shadow(BRENNB_SHADOW_RX_ENABLE) & 0xF);
    EXPECT_EQ(0u, Shadow(BRENNB_SHADOW_TX_ENABLE) & 0xF);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
  }
}
