// Board capabilities: the platform's answers, the family route, the buffer
// packings the driver reports in properties 176/177, names and kinds.

#include "board/BoardTestFixture.h"
#include "core/Board/BoardCapabilities.h"
#include "sim/control/SimControl.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Checks what a board answers about its capabilities, first through opened test boards and then
// through free lookup functions that need no board. A derived board overrides a few platform
// answers, which the test asks for by capability number or timer source. Buffer packing answers
// come from two driver properties, poked on the simulated node after the open.
class CCapableBoard : public CTestBoard {
protected:
  uint32_t NumberOfGenlock() override { return 2; }
  uint32_t NumberOfGpio() override { return 5; }
  uint32_t SupportsOnBoardLTC() override { return 1; }
  // The comparison yields 1 for source 1 and 0 for the others; the timer source checks below
  // expect that 1 for TX0.
  uint32_t SupportsTickEvent(uint32_t Source_UL) override { return Source_UL == 1; }
};

TEST_F(CBoardTest, CapabilitiesFromThePlatformAndTheFamilies) {
  CCapableBoard Board;
  Board.mFrameAccuracy_UL = 2;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  const struct {
    uint32_t Id_UL, Error_UL, Value_UL;
  } CASES[] = {
      {ZEP_CORE_BOARD_CAP_GENLOCK, ZEPERR_NOERROR, 2},
      {ZEP_CORE_BOARD_CAP_GPIO, ZEPERR_NOERROR, 5},
      {ZEP_CORE_BOARD_CAP_LTC_ONBOARD, ZEPERR_NOERROR, 1},
      {ZEP_CORE_BOARD_CAP_FRAME_ACCURACY_TYPE_PCSYNC, ZEPERR_NOERROR, 1},
      {ZEP_CORE_BOARD_CAP_FRAME_ACCURACY_TYPE_ZENTO, ZEPERR_NOERROR, 0},
      {ZEP_CORE_BOARD_CAP_FAN_SPEED_CONTROLLABLE, ZEPERR_NOERROR, 0},
      {ZEP_CORE_BOARD_CAP_MASTERTIMESTAMP_DEPRECATED, ZEPERR_NOERROR, 0},
      {0x10000003, ZEPERR_NOERROR, 0}, // a DV capability of a board without DV
      {0x01000025, ZEPERR_INVALIDCAPABILITY, 0},
      {0x11000000, ZEPERR_INVALIDCAPABILITY, 0},
  };
  for (const auto &One : CASES) {
    // Starts at 0xAAAA so that an expected 0 proves a write: 0x01000025 and 0x11000000 are
    // refused, yet the value must still become 0.
    uint32_t Value_UL = 0xAAAA;
    EXPECT_EQ(One.Error_UL, Board.GetBoardCapability(One.Id_UL, &Value_UL)) << std::hex << One.Id_UL;
    EXPECT_EQ(One.Value_UL, Value_UL) << std::hex << One.Id_UL;
  }
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Board.GetBoardCapability(ZEP_CORE_BOARD_CAP_GENLOCK, nullptr));

  int Capable_B = 7;
  EXPECT_EQ(ZEPERR_NOERROR, Board.GetBoardCapTimerSource(ZEP_TIMER_SOURCE_TX0, &Capable_B));
  EXPECT_EQ(1, Capable_B);
  // Source 2 is refused, and the 1 left by the previous call must be overwritten with 0.
  EXPECT_EQ(ZEPERR_INVALIDCAPABILITY, Board.GetBoardCapTimerSource(2, &Capable_B));
  EXPECT_EQ(0, Capable_B);
  EXPECT_EQ(1u, Board.TimeCodeSourceAvailability(1));
  EXPECT_EQ(0u, Board.TimeCodeSourceAvailability(0));
  EXPECT_EQ(0u, Board.TimeCodeSourceAvailability(2));
}

TEST_F(CBoardTest, BufferPackingCapabilitiesFromDriverProperties176And177) {
  CTestBoard Board;
  // The open comes before the pokes, so an answer copied from the properties during the open would
  // miss these bits.
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  // Packing 3, 22 (bit 27), 27 (bit 22), 30 on 176; 32 (bit 1) on 177.
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), SkelDrvProtocol_NS::DRVPROP_RX_BUFFER_PACKINGS,
                                          (1u << 3) | (1u << 27) | (1u << 22) | (1u << 30)));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), SkelDrvProtocol_NS::DRVPROP_TX_BUFFER_PACKINGS, 1u << 1));
  for (uint32_t Packing_UL = 0; Packing_UL < NB_ZEP_BUFPACKINGS; ++Packing_UL) {
    int Capable_B = 7;
    EXPECT_EQ(ZEPERR_NOERROR, Board.GetBoardCapBufferPacking(Packing_UL, &Capable_B));
    bool Expected_B = Packing_UL == 3 || Packing_UL == 22 || Packing_UL == 27 || Packing_UL == 30 || Packing_UL == 32;
    EXPECT_EQ(Expected_B ? 1 : 0, Capable_B) << Packing_UL;
  }
  int Capable_B = 7;
  // The count is the first number past the last packing; it is refused and the 7 becomes 0.
  EXPECT_EQ(ZEPERR_INVALIDCAPABILITY, Board.GetBoardCapBufferPacking(NB_ZEP_BUFPACKINGS, &Capable_B));
  EXPECT_EQ(0, Capable_B);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Board.GetBoardCapBufferPacking(0, nullptr));
}

// An unknown number is no error here: 0x01000022 lies inside a family and 0x11000000 outside the
// listed ones, and both give the flag kind and a placeholder name. Names must match to the letter,
// including the trailing space of "Line padding ".
TEST(BoardCapabilityNames, NamesKindsAndFamilies) {
  const struct {
    uint32_t Id_UL, Kind_UL;
    const char *pName_c;
  } CASES[] = {
      {0x01000000, BOARD_CAPABILITY_COUNT, "Genlock"},
      {0x0100000F, BOARD_CAPABILITY_FLAG, "Line padding "},
      {0x01000022, BOARD_CAPABILITY_FLAG, "Unknown board capability"},
      {0x0200000E, BOARD_CAPABILITY_COUNT, "Couped streams"},
      {0x04000001, BOARD_CAPABILITY_COUNT, "Bitrate max"},
      {0x05000006, BOARD_CAPABILITY_FLAG, "ST2110-20"},
      {0x05000009, BOARD_CAPABILITY_COUNT, "Ethernet ports"},
      {0x10000009, BOARD_CAPABILITY_FLAG, "Supported RXSTS features bitmask"},
      {0x11000000, BOARD_CAPABILITY_FLAG, "Unknown board capability"},
  };
  for (const auto &One : CASES) {
    uint32_t Kind_UL = 9;
    const char *pName_c = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, GetBoardCapabilitiesInfo(One.Id_UL, &Kind_UL, &pName_c));
    EXPECT_EQ(One.Kind_UL, Kind_UL) << std::hex << One.Id_UL;
    EXPECT_EQ(std::string(One.pName_c), pName_c);
  }
  uint32_t Kind_UL = 0;
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, GetBoardCapabilitiesInfo(0x01000000, &Kind_UL, nullptr));

  // End_UL is exclusive: the family at 0x01000000 ends at 0x01000025, which the board refuses in
  // the first test, so its last number is 0x01000024. The base 0x06000000 belongs to no family.
  const struct {
    uint32_t Base_UL, Error_UL, End_UL;
  } FAMILIES[] = {{0x01000000, 0, 0x01000025}, {0x02000000, 0, 0x02000013}, {0x03000000, 0, 0x03000005},
                  {0x04000000, 0, 0x04000006}, {0x05000000, 0, 0x0500000F}, {0x10000000, 0, 0x1000000A},
                  {0x06000000, ZEPERR_BADARG, 0}};
  for (const auto &One : FAMILIES) {
    uint32_t End_UL = 0;
    EXPECT_EQ(One.Error_UL, GetBoardCapabilitiesNb(One.Base_UL, &End_UL));
    EXPECT_EQ(One.End_UL, End_UL);
  }
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, GetBoardCapabilitiesNb(0x01000000, nullptr));

  // The driver bit is no fixed offset from the number: 37 gives bit 26, 43 gives bit 11 and 54
  // gives bit 10. A number without a bit, here 55, gives 0.
  EXPECT_EQ(1u << 26, ZEP2DRV_VideoStandard(37));
  EXPECT_EQ(1u << 11, ZEP2DRV_VideoStandard(43));
  EXPECT_EQ(1u << 10, ZEP2DRV_VideoStandard(54));
  EXPECT_EQ(0u, ZEP2DRV_VideoStandard(55));
  EXPECT_EQ(0u, GetStreamInterfaceProperty(32));
  EXPECT_EQ(1u << 1, GetStreamCableBitSamplingProperty(33));
}

} // namespace
