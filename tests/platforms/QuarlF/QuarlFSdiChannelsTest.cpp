// The SDI channels of a QuarlF device on its simulated device: the command
// words the receive and transmit starts compose, what the stops clear, the
// data types of a running receiver, thumbnails, the TX driver properties,
// preload and offset, and the standard a receiver reports from its status
// and payload-identifier registers.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "Repository/Dbg/ErrorStack.h"
#include "platforms/QuarlF/QuarlFStartParams.h"
#include "sim/SimTestFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace quarlf_sdi_channels_test {

using namespace CQuarlFDrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;
using namespace Trelvane::Dbg;

namespace {

constexpr const char *NODE = "kavra-quarlf0";
// Shadow register indexes. RX_CMD, TX_CMD and TX_CMD_EXT name channel 0's word, and channel n is n
// words further. RX_IMR and TX_IMR are single words shared by the channels, four bits each, so
// channel 1 is tested with 0xF0 and channel 2 with 0xF00.
constexpr uint32_t RX_CMD = 21, RX_IMR = 2, TX_CMD = 6, TX_IMR = 4, RX_CMD_EXT = 38, TX_CMD_EXT = 50;
// RX status word fields.
constexpr uint32_t LOCKED = 7u << 26, CD_N = 1u << 20, SCAN = 1u << 10, LEVEL_B = 1u << 15, VPID = 1u << 25;
// The value is not masked: a rate above 15 would run into LEVEL_B at bit 15. Rate(10) is 0x5000.
constexpr uint32_t Rate(uint32_t R) { return R << 11; }
// Also unmasked, so a family above 15 would reach CD_N at bit 20 and turn the case into one
// without a carrier. Family(9) is 0x90000.
constexpr uint32_t Family(uint32_t F) { return F << 16; }

// Drives the device interface directly, without a board object above it, so channel numbers here
// are the device's own 0 to 3. A test calls the interface and then reads back what the simulated
// device holds.
class QuarlFSdiChannels : public CSimTest {
protected:
  void SetUp() override {
    // A fatal failure inside a helper only leaves the helper; without this wrapper the set-up
    // would go on without its boards.
    ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf:rx=4:tx=4"));
    mpDrvIF_X = std::make_unique<CQuarlFDrvIF>(
        BoardDescription(),
        CDriverDescription(QUARLF_DRIVER_NAME, DRV_INTERFACE_VERSION, QUARLF_MODEL_NUMBER, QUARLF_DRIVER_NAME), 0);
    // The constructor returns no status, so whether the device opened has to be asked before a
    // test uses the interface.
    ASSERT_EQ(1u, mpDrvIF_X->BoardIsOpened());
    // Drops any text the opening left, so a test that searches the error text finds only what its
    // own calls wrote.
    ClearErrorMessage();
  }
  void TearDown() override { mpDrvIF_X.reset(); }
  static uint32_t Shadow(uint32_t Index_UL) {
    // The odd start value keeps a failed read from passing as a cleared register. The read is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(PeekShadowRegister(NODE, Index_UL, &Value_UL));
    return Value_UL;
  }
  static uint32_t Property(uint32_t Index_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(PeekProperty(NODE, Index_UL, &Value_UL));
    return Value_UL;
  }
  static uint32_t Register(uint32_t Offset_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(PeekRegister(NODE, 1, Offset_UL, &Value_UL));
    return Value_UL;
  }
  // Returned by value, so a test can change fields without touching the parameters of another
  // start.
  static _SDI_RX_CHANNEL_START_PARAM Rx1080i() { return QuarlFStartParams_NS::Rx1080i(); }
  static _SDI_TX_CHANNEL_START_PARAM Tx1080i() { return QuarlFStartParams_NS::Tx1080i(); }
  std::unique_ptr<CQuarlFDrvIF> mpDrvIF_X;
};

TEST_F(QuarlFSdiChannels, ReceiveStartComposesTheCommandWordOverTheScenario) {
  ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_SetScenario(0, 1, 1, 2, 2));
  // Read back rather than spelled out: the start must add its bits to whatever the scenario call
  // put in this word, and a start that overwrote the word would fail the comparison below.
  const uint32_t Scenario_UL = Shadow(RX_CMD + 1);
  _SDI_RX_CHANNEL_START_PARAM P = Rx1080i();
  P.Vbi10Bits_B = 1;
  P.CheckCrcSwitchingLine_B = 0;
  P.LowLatencyMode_E = 2;
  P.CoupledMode_UL = 1;
  P.LinkCode_UL = 1;
  P.SubLinks_c = 2;
  P.CoupledSpacing_c = 2;
  P.RecoverFromSync_B = 1;
  ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_Rx_Start(1, P));
  // The added bits come to 0x20508416. The whole word is compared, so a stray bit fails as well as
  // a missing one.
  EXPECT_EQ(Scenario_UL | 0x400 | 0x8000 | 0x20000000 | 0x400000 | 0x100000 | 0x10 | 0x6, Shadow(RX_CMD + 1));
  // Channel 1 owns bits 4 to 7; 0xA there means bits 5 and 7 are set and bits 4 and 6 are clear.
  EXPECT_EQ(0xA0u, Shadow(RX_IMR) & 0xF0);
  // State word: link code 01, mode 2, sub-links 0011, spacing 2.
  EXPECT_EQ(1u << 1 | 2u << 4 | 0x3u << 13 | 2u << 17, Property(149 + 1));

  // The stop clears the scenario too, and the channel's interrupts.
  ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_Rx_Stop(1, _SDI_RX_CHANNEL_STOP_PARAM{}));
  EXPECT_EQ(0u, Shadow(RX_CMD + 1));
  EXPECT_EQ(0u, Shadow(RX_IMR) & 0xF0);
}

TEST_F(QuarlFSdiChannels, ReceiveRefusalsWriteNothing) {
  _SDI_RX_CHANNEL_START_PARAM P = Rx1080i();
  EXPECT_EQ(3u, mpDrvIF_X->Sdi_Channel_Rx_Start(4, P)); // beyond the device's four receivers
  EXPECT_EQ(3u, mpDrvIF_X->Sdi_Channel_Rx_Stop(4, _SDI_RX_CHANNEL_STOP_PARAM{}));
  P.DataFormat_E = 5; // 4:4:4:4 8-bit: no receive code
  EXPECT_EQ(3u, mpDrvIF_X->Sdi_Channel_Rx_Start(0, P));
  EXPECT_EQ(0u, Shadow(RX_CMD));
  // The mask is still zero too, so the format is checked before the start's first write to either
  // word.
  EXPECT_EQ(0u, Shadow(RX_IMR));
  // An RGB capture of an HLG signal: the state word is written, the command word is not.
  P.DataFormat_E = 8;
  P.LinkCode_UL = 2;
  P.TransferCharacteristics_E = 1;
  // Status 5, not the 3 of a bad argument: this refusal comes later in the start, after the state
  // word has been written.
  EXPECT_EQ(5u, mpDrvIF_X->Sdi_Channel_Rx_Start(0, P));
  // The link field does not hold the parameter as it is: code 2 is stored as 3, while code 1 is
  // stored as 1 in the test above. With sub-link mask 0001 at bit 13 the word is 0x2006.
  EXPECT_EQ(3u << 1 | 1u << 13, Property(149));
  EXPECT_EQ(0u, Shadow(RX_CMD));
  // An unknown processing code only leaves a line behind.
  P = Rx1080i();
  P.DataType_UL = 2;
  ClearErrorMessage();
  ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_Rx_Start(0, P));
  EXPECT_NE(std::string::npos, std::string(GetErrorMessage()).find("Unsupported data type (00000002h)"));
  // The start succeeds, yet the low four bits, where the enable and data-type bits sit, stay
  // clear.
  EXPECT_EQ(0u, Shadow(RX_CMD) & 0xF);
}

TEST_F(QuarlFSdiChannels, RgbCaptureProgramsTheConversionAndFlagsIt) {
  _SDI_RX_CHANNEL_START_PARAM P = Rx1080i();
  P.DataFormat_E = 8;
  P.Colorimetry_E = 0;
  ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_Rx_Start(0, P));
  // The mask holds just the four expected bits 5, 6, 14 and 16, so all of them must be set and the
  // rest of the word is not looked at.
  EXPECT_EQ(0x14000u | 0x60, Shadow(RX_CMD) & 0x14060);
}

TEST_F(QuarlFSdiChannels, DataTypesOfARunningReceiver) {
  // No start comes first: these calls edit the command word in place. Video is 0x2 and the
  // thumbnail 0x40000.
  ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_EnableDataType(2, SDI_DATATYPE_VIDEO | SDI_DATATYPE_THUMBNAIL));
  EXPECT_EQ(0x40002u, Shadow(RX_CMD + 2));
  ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_EnableDataType(2, SDI_DATATYPE_ANC | SDI_DATATYPE_RAW));
  // Enabling adds to what is already on: 0x40002 gains 0xC for the two new types and keeps its
  // earlier bits.
  EXPECT_EQ(0x4000Eu, Shadow(RX_CMD + 2));
  ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_DisableDataType(2, SDI_DATATYPE_THUMBNAIL));
  // Disabling takes away only the named type, 0x4000E less 0x40000.
  EXPECT_EQ(0xEu, Shadow(RX_CMD + 2));
  EXPECT_EQ(3u, mpDrvIF_X->Channel_SdiRx_EnableDataType(4, SDI_DATATYPE_VIDEO));
}

TEST_F(QuarlFSdiChannels, ThumbnailRatioAndDecimationShareTheExtendedWord) {
  ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_SetThumbnailsRatio(0, 2));
  ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_SetThumbnailsFrameDecimation(0, 1, 3));
  // The ratio fills bits 0 and 1. Decimation sets bit 2, puts its last argument 3 at bit 3 and the
  // 1 before it at bit 11, which gives 0x81E with ratio 2 kept.
  EXPECT_EQ(2u | 4u | 3u << 3 | 1u << 11, Shadow(RX_CMD_EXT));
  ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_SetThumbnailsRatio(0, 7)); // two bits only
  EXPECT_EQ(3u, Shadow(RX_CMD_EXT) & 3);
  ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_SetThumbnailsFrameDecimation(0, 1, 1));
  // Decimating 1 by 1 drops no frame, so bit 2 is cleared again.
  EXPECT_EQ(0u, Shadow(RX_CMD_EXT) & 4);
}

TEST_F(QuarlFSdiChannels, ReceiverStatusDecodesTheStandard) {
  // S_UL is the status word and P_UL the payload identifier; the rest is the expected answer.
  // Presence follows CD_N alone and lock needs all three bits of LOCKED, so 3u << 26 is not
  // locked. A standard is decoded only with both. The link comes from bit 29 up of the payload.
  // Bit 12 is set in both known payloads but gives characteristics 1 only for 0xCE; 0x8B keeps 3.
  struct Case {
    const char *pName_c;
    uint32_t S_UL, P_UL;
    uint32_t Present_UL, Locked_UL, Scenario_UL, Std_UL, LinkAssign_UL, TransChara_UL;
  } pCase_X[] = {
      {"no carrier", CD_N | LOCKED, 0, 0, 1, 0, 0xFFFFFFFF, 0, 3},
      {"format not locked", 3u << 26, 0, 1, 0, 0, 0xFFFFFFFF, 0, 3},
      {"1080i 50 on HD", LOCKED | Rate(5), 0, 1, 1, 1, 2, 0, 3},
      {"1080p 59.94 on 3G level A", LOCKED | 2 | SCAN | Rate(10), 0, 1, 1, 2, 20, 0, 3},
      {"3G level B, rate 5, scan bit clear", LOCKED | 2 | LEVEL_B | Rate(5), 0, 1, 1, 3, 21, 0, 3},
      {"625 lines whatever the mode", LOCKED | 0 | Family(9) | Rate(5), 0, 1, 1, 0, 6, 0, 3},
      {"2160p 59.94 on 12G", LOCKED | 5 | SCAN | Rate(10), 0, 1, 1, 24, 48, 0, 3},
      {"720p 50", LOCKED | Family(1) | SCAN | Rate(9), 0, 1, 1, 1, 4, 0, 3},
      {"payload 0x8B: scenario and link, no characteristics", LOCKED | VPID | 2 | SCAN | Rate(10),
       0x8B | 2u << 29 | 1u << 12, 1, 1, 4, 20, 2, 3},
      {"payload 0xCE: HLG 12G", LOCKED | VPID | 5 | SCAN | Rate(10), 0xCE | 1u << 29 | 1u << 12, 1, 1, 24, 48, 1, 1},
      {"unknown payload decodes nothing", LOCKED | VPID | Rate(5), 0x42 | 1u << 12, 1, 1, 1, 2, 0, 3},
  };
  for (const Case &C : pCase_X) {
    SCOPED_TRACE(C.pName_c);
    // Receiver registers are 8 bytes apart, so receiver 3 has its status at 0xD0 and its payload
    // at 0x250. Both are written in each case, so no payload is left over from the case before.
    ASSERT_TRUE(PokeRegister(NODE, 1, 0xB8 + 8 * 3, C.S_UL));
    ASSERT_TRUE(PokeRegister(NODE, 1, 0x238 + 8 * 3, C.P_UL));
    // Zeroed first, so the expected 0xFFFFFFFF for no standard and 3 for no characteristics must
    // have been written by the call.
    _SDI_RX_GET_CHANNEL_STATUS S{};
    ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_Rx_GetStatus(3, &S));
    EXPECT_EQ(C.Present_UL, S.Present_B);
    EXPECT_EQ(C.Locked_UL, S.Locked_B);
    EXPECT_EQ(C.Scenario_UL, S.Scenario_E);
    EXPECT_EQ(C.Std_UL, S.VideoStd_E);
    EXPECT_EQ(C.LinkAssign_UL, S.LinkAssign_UL);
    EXPECT_EQ(C.TransChara_UL, S.TransferCharacteristics_E);
  }
  _SDI_RX_GET_CHANNEL_STATUS S{};
  EXPECT_EQ(3u, mpDrvIF_X->Sdi_Channel_Rx_GetStatus(4, &S));
}

TEST_F(QuarlFSdiChannels, TransmitStartComposesTheCommandWord) {
  // A joined 10-bit HD start without CRC insertion: reset released, CRC
  // insertion off, 10-bit, channel enabled.
  ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_Tx_Start(1, Tx1080i()));
  EXPECT_EQ(0x80004201u, Shadow(TX_CMD + 1));
  // Of channel 1's four bits, 4, 5 and 7 are set and 6 stays clear.
  EXPECT_EQ(0xB0u, Shadow(TX_IMR) & 0xF0);
  EXPECT_EQ(0u, Shadow(TX_CMD_EXT + 1));

  struct Case {
    const char *pName_c;
    void (*pChange)(_SDI_TX_CHANNEL_START_PARAM &);
    // The whole command word. The link rate sits from bit 28 up, below the top bit: 0 for HD, 1
    // for SD (0x9...) and 5 for 12G (0xD...).
    uint32_t Expected_UL;
  } pCase_X[] = {
      {"padding 32 has no bits", [](_SDI_TX_CHANNEL_START_PARAM &P) { P.PaddingSize_UL = 32; }, 0x80004201},
      {"padding 5", [](_SDI_TX_CHANNEL_START_PARAM &P) { P.PaddingSize_UL = 5; }, 0x80054201},
      {"frame accurate leaves the enable bit clear", [](_SDI_TX_CHANNEL_START_PARAM &P) { P.FrameAccurate_B = 1; },
       0x80004200},
      {"video only, genlocked, preloaded, CRC on",
       [](_SDI_TX_CHANNEL_START_PARAM &P) {
         P.DataType_UL = SDI_PROC_VIDEO;
         // Against the plain 0x80004201 the word loses 0x4000, which means CRC insertion off, and
         // gains 0x08000022 for video, genlock and preload.
         P.Genlock_B = P.Preload_B = P.InsertCrc_B = 1;
       },
       0x88000223},
      {"SD link rate", [](_SDI_TX_CHANNEL_START_PARAM &P) { P.VideoStd_E = P.VideoStdNoDowngrade_E = 6; P.Scenario_E = 0; },
       0x90004201},
      {"12G link rate", [](_SDI_TX_CHANNEL_START_PARAM &P) { P.VideoStd_E = P.VideoStdNoDowngrade_E = 48; P.Scenario_E = 24; },
       0xD0004201},
      {"raw on 10-bit", [](_SDI_TX_CHANNEL_START_PARAM &P) { P.DataType_UL = SDI_PROC_RAW; }, 0x80004207},
  };
  for (const Case &C : pCase_X) {
    SCOPED_TRACE(C.pName_c);
    // Fresh parameters for each case, but the same channel without a stop between: the start must
    // rebuild the word, or the 0x50000 of padding 5 would show in the next case.
    _SDI_TX_CHANNEL_START_PARAM P = Tx1080i();
    C.pChange(P);
    ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_Tx_Start(0, P)) << GetErrorMessage();
    EXPECT_EQ(C.Expected_UL, Shadow(TX_CMD));
  }
}

TEST_F(QuarlFSdiChannels, TransmitStartRefusals) {
  struct Case {
    const char *pName_c;
    void (*pChange)(_SDI_TX_CHANNEL_START_PARAM &);
    const char *pText_c;
  } pCase_X[] = {
      {"scenario beyond the table", [](_SDI_TX_CHANNEL_START_PARAM &P) { P.Scenario_E = 29; }, "Invalid scenario"},
      {"format 29", [](_SDI_TX_CHANNEL_START_PARAM &P) { P.DataFormat_E = 29; }, "Invalid data format"},
      {"raw on 8-bit",
       [](_SDI_TX_CHANNEL_START_PARAM &P) {
         P.DataType_UL = SDI_PROC_RAW;
         P.DataFormat_E = 0;
       },
       "Data format must be set to CORE_DATA_FORMAT_YUV422_10 when the type is DATA_TYPE_RAW"},
      {"test output", [](_SDI_TX_CHANNEL_START_PARAM &P) { P.DataType_UL = SDI_PROC_TEST_PATTERN; }, "Invalid data type"},
  };
  for (const Case &C : pCase_X) {
    SCOPED_TRACE(C.pName_c);
    // Cleared in each turn, so a message from the previous case cannot satisfy the search.
    ClearErrorMessage();
    _SDI_TX_CHANNEL_START_PARAM P = Tx1080i();
    C.pChange(P);
    EXPECT_EQ(3u, mpDrvIF_X->Sdi_Channel_Tx_Start(2, P));
    EXPECT_NE(std::string::npos, std::string(GetErrorMessage()).find(C.pText_c)) << GetErrorMessage();
    // No start on channel 2 succeeds in this test, so its word must still be zero after every
    // refusal.
    EXPECT_EQ(0u, Shadow(TX_CMD + 2));
  }
  EXPECT_EQ(3u, mpDrvIF_X->Sdi_Channel_Tx_Start(4, Tx1080i()));
}

// A refused write ends the start with its status: the interrupt mask is
// the first write checked (the low-latency field before it is not), and
// nothing of the channel is written after it.
TEST_F(QuarlFSdiChannels, TransmitStartStopsAtARefusedWrite) {
  // Forgets the requests made while opening, so the counts below belong to this start alone.
  ClearRequestLog();
  ASSERT_TRUE(InjectFault(IOCTL_SHADOW_REGISTER, 0, DRV_STS_IO_ERROR, -1, NODE));
  EXPECT_EQ(uint32_t(DRV_STS_IO_ERROR), mpDrvIF_X->Sdi_Channel_Tx_Start(1, Tx1080i()));
  ClearFaults();
  // The two requests are the low-latency field and the interrupt mask; a third would mean the
  // start went on after the failure.
  EXPECT_EQ(2u, CountRequests(IOCTL_SHADOW_REGISTER, NODE));
  EXPECT_EQ(0u, CountRequests(IOCTL_REGISTER_ACCESS, NODE));
  EXPECT_EQ(0u, Shadow(TX_CMD + 1));
  EXPECT_EQ(0u, Shadow(TX_CMD_EXT + 1));
}

TEST_F(QuarlFSdiChannels, TransmitStartProgramsTheKeyCompressorAndTheTimingGenerator) {
  _SDI_TX_CHANNEL_START_PARAM P = Tx1080i();
  P.DataFormat_E = 9; // RGBA 32-bit, not processed by the hardware
  ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_Tx_Start(1, P));
  EXPECT_EQ(0x4036Fu, Register(0x310 + 8));
  // RGB: conversion flag and RGBA code.
  EXPECT_EQ(0x2000800u, Shadow(TX_CMD + 1) & 0x2000800);
  // The timing port got the payload identifiers last: 1080i 50 on one HD link.
  const uint32_t Last_UL = Register(0x1A0 + 8);
  // Only the top byte, the identifier's code, is compared; the full word is printed on failure.
  EXPECT_EQ(0x85u, Last_UL >> 24) << std::hex << Last_UL;
}

TEST_F(QuarlFSdiChannels, TransmitStopClearsItsChannelOnly) {
  ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_Tx_Start(2, Tx1080i()));
  ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_Tx_Start(3, Tx1080i()));
  // Gives the stop something to clear. The scenario takes four bits per channel in word 33, so
  // channel 2 is at 0xF00; the low-latency mode takes two bits per channel in word 36, at 0x30.
  ASSERT_EQ(0u, mpDrvIF_X->SetTxScenarioReg(2, 5));
  ASSERT_EQ(0u, mpDrvIF_X->SetTxLowLatencyRegister(2, 2));
  // Set by hand to non-zero values, so the zeros read after the stop prove that it wrote them.
  ASSERT_TRUE(PokeProperty(NODE, 89 + 2, 7));
  ASSERT_TRUE(PokeProperty(NODE, 65 + 2, 3));
  ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_Tx_Stop(2, _SDI_TX_CHANNEL_STOP_PARAM{1}));
  EXPECT_EQ(0u, Shadow(TX_CMD + 2));
  EXPECT_NE(0u, Shadow(TX_CMD + 3));
  // Bits 9 and 11 cleared, bit 8 kept; channel 3's nibble untouched.
  EXPECT_EQ(0xB100u, Shadow(TX_IMR) & 0xFF00);
  EXPECT_EQ(0u, Shadow(33) & 0xF00);
  EXPECT_EQ(0u, Shadow(36) & 0x30);
  EXPECT_EQ(0u, Property(89 + 2));
  EXPECT_EQ(0u, Property(65 + 2));
  EXPECT_EQ(3u, mpDrvIF_X->Sdi_Channel_Tx_Stop(4, _SDI_TX_CHANNEL_STOP_PARAM{}));
}

TEST_F(QuarlFSdiChannels, TransmitDriverPropertiesPreloadAndOffset) {
  // Low-latency mode 2: eight on-board buffers, four filled before output.
  ASSERT_EQ(0u, mpDrvIF_X->FillTXDriverProperties(1, 3, 2, 0, 0, 2));
  EXPECT_EQ(3u, Property(196 + 1));
  EXPECT_EQ(4u, Property(137 + 1));
  // Comes to 0x47020081. The field at bit 24 is the buffer count less one: 7 for eight buffers
  // here, 1 for two in the next case.
  EXPECT_EQ(1u | 8u << 4 | 2u << 16 | 7u << 24 | 2u << 29, Property(77 + 1));
  EXPECT_EQ(0u, Property(162 + 1));
  // 3G over two HD links in mode 0, buffers kept empty.
  ASSERT_EQ(0u, mpDrvIF_X->FillTXDriverProperties(2, 0xFFFFFFFF, 0, 1, 1, 1));
  // 0xFFFFFFFF as the second argument ends up as a fill level of zero, not as a huge count.
  EXPECT_EQ(0u, Property(137 + 2));
  EXPECT_EQ(2u << 4 | 1u << 16 | 1u << 28 | 1u << 24 | 1u << 29, Property(77 + 2));

  ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_Engage_Preload(0, 4));
  // Bit 7 is in the mask but not in the expected value, so it must be clear while bits 5 and 8 are
  // set.
  EXPECT_EQ(0x120u, Shadow(TX_CMD) & 0x1A0);

  uint32_t Mask_UL = 0;
  ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiTx_Offset(3, 100, &Mask_UL));
  // The top four bits select the channel as its number plus 2: 5 for channel 3, 3 for channel 1
  // below. Bit 23 goes with the non-zero offset and is absent for offset 0.
  EXPECT_EQ(100u | 5u << 28 | 0x800000, Register(0xB8));
  ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiTx_Offset(1, 0, &Mask_UL));
  EXPECT_EQ(3u << 28, Register(0xB8));
  ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiTx_Offset_Latch(Mask_UL));
  // Each offset call added its channel to the mask, 1 << 3 and 1 << 1, giving 0xA, and the latch
  // writes it under selector 0xF. All three writes use one register, so each is checked before the
  // next replaces it.
  EXPECT_EQ(0xF000000Au, Register(0xB8));
}

} // namespace

} // namespace quarlf_sdi_channels_test
