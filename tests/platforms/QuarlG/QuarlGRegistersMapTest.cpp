// The QuarlG register map: one table, looked up per board model.

#include "Repository/Dbg/ErrorStack.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrv_RegistersMap.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Counts the places where Part starts in Text, overlapping ones included: "aa" is found twice in
// "aaa". An empty Part matches at each position and at the end, so it gives the length of Text
// plus one.
size_t Count(const std::string &Text, const std::string &Part) {
  size_t n = 0;
  // Restarting one character past the last hit, not past its whole length, is what lets
  // overlapping matches count; the loop ends once find returns npos.
  for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1))
    ++n;
  return n;
}

// One model with the mask its lookup has to return and how many error lines naming that model it
// has to leave; 0 lines means the model is known.
struct LOOKUP_CASE {
  uint32_t Model_UL;
  uint32_t Value_UL;
  uint32_t ErrorLines_UL;
};

TEST(QuarlGRegistersMapTest, ModelsShareColumnsAndUnknownModelsReadColumnZeroWithOneLinePerLookup) {
  // BRD_SR_RX_RX0_HDMI_BUFFER_RDY differs in every column: 0x80 in column 0
  // (96, 103), absent in column 1 (90 to 92), 0x8 in column 2 (99). Unknown
  // models (95 inside the range, 89 and 120 outside) read column 0 and say
  // so once per lookup.
  const LOOKUP_CASE Cases_X[] = {{90, 0, 0},   {91, 0, 0},    {92, 0, 0},     {96, 0x80, 0}, {103, 0x80, 0},
                                 {99, 0x8, 0}, {95, 0x80, 1}, {120, 0x80, 1}, {89, 0x80, 1}};
  for (const LOOKUP_CASE &C_X : Cases_X) {
    // Emptied for each model, so that the count below belongs to this one lookup.
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(C_X.Value_UL, QUARLG_MASK(C_X.Model_UL, BRD_SR_RX_RX0_HDMI_BUFFER_RDY)) << C_X.Model_UL;
    const std::string Text = Trelvane::Dbg::GetErrorMessage();
    EXPECT_EQ(C_X.ErrorLines_UL,
              Count(Text, "Invalid register BRD_SR_RX_RX0_HDMI_BUFFER_RDY for model " + std::to_string(C_X.Model_UL)))
        << Text;
  }
  // A numeric field read on an unknown model looks up mask and shift: two
  // lines.
  Trelvane::Dbg::ClearErrorMessage();
  // Bit 21 of the word comes out as 2, so column 0 shifts by 20; with the shift of 19 that model
  // 99 uses, the same word would give 4.
  EXPECT_EQ(2u, QUARLG_GET_FIELD(120, BRD_GSTS_LINK_WIDTH, 0x00200000u));
  EXPECT_EQ(2u, Count(Trelvane::Dbg::GetErrorMessage(), "Invalid register BRD_GSTS_LINK_WIDTH for model 120"));
  // Each line names the map's lookup, its source and line.
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(0x80u, QUARLG_MASK(120, BRD_SR_RX_RX0_HDMI_BUFFER_RDY));
  // The whole text is compared, so a second line or a missing newline fails too. The 46 is part of
  // it: moving the lookup within its source means changing this string.
  EXPECT_EQ("[get_quarlg_device_index_debug] [QuarlGDrv_RegistersMap:46] Invalid register "
            "BRD_SR_RX_RX0_HDMI_BUFFER_RDY for model 120\n",
            std::string(Trelvane::Dbg::GetErrorMessage()));
}

TEST(QuarlGRegistersMapTest, SpotValuesOfEachColumn) {
  struct SPOT {
    uint32_t Got_UL, Expected_UL;
    const char *pWhat_c;
  };
  // Each row holds a value already looked up, since the macros run while the array is built.
  // Registers can swap order between columns: the time LSB lies below the MSB on 99 (0x58, 0x60)
  // but above it on 92 (0x80, 0x78). A mask and its shift must agree: 0x380000 starts at bit 19.
  // An entry a model lacks reads 0.
  const SPOT Spots_X[] = {
      {QUARLG_MASK(96, BRD_GCMD_RELAY_PAIR_0), 0x8, "relay pair 0"},
      {QUARLG_MASK(90, BRD_GSTS_RELAY_STS), 0x40, "relay status"},
      {QUARLG_MASK(91, BRD_WATCHDOG_TIMEOUT_VALUE), 0x0FFFFFFF, "watchdog time-out"},
      {QUARLG_MASK(99, BRD_WATCHDOG_TIMEOUT_VALUE), 0, "no watchdog on 99"},
      {QUARLG_MASK(99, BRD_GCMD_BOARD_TS_LATCH), 0x10, "time latch on 99"},
      {QUARLG_MASK(103, BRD_GCMD_BOARD_TS_LATCH), 0x20, "time latch on 103"},
      {QUARLG_OFFSET(99, BRD_BOARD_TS_LSB), 0x58, "time LSB on 99"},
      {QUARLG_OFFSET(99, BRD_BOARD_TS_MSB), 0x60, "time MSB on 99"},
      {QUARLG_OFFSET(92, BRD_BOARD_TS_LSB), 0x80, "time LSB on 92"},
      {QUARLG_OFFSET(92, BRD_BOARD_TS_MSB), 0x78, "time MSB on 92"},
      {QUARLG_MASK(99, BRD_GSTS_LINK_WIDTH), 0x380000, "link width on 99"},
      {QUARLG_LSB(99, BRD_GSTS_LINK_WIDTH), 19, "link width shift on 99"},
      {QUARLG_MASK(90, BRD_SR_RX_RX0_HDMI_BUFFER_RDY), 0, "no HDMI on 90"},
      {QUARLG_MASK(99, BRD_SR_RX_RX0_HDMI_BUFFER_RDY), 0x8, "HDMI buffer ready on 99"},
      {QUARLG_MASK(96, BRD_SR_RX_RX0_HDMI_BUFFER_RDY), 0x80, "HDMI buffer ready on 96"},
      {QUARLG_LSB(99, DMA_END_OF_DMA_TX0_SDI), 0, "TX end of DMA on 99"},
      {QUARLG_LSB(90, DMA_END_OF_DMA_TX0_SDI), 8, "TX end of DMA on 90"},
      {QUARLG_OFFSET(99, HDMI_RX_STS), 0x100, "HDMI status on 99"},
      {QUARLG_OFFSET(96, HDMI_RX_STS), 0x1F0, "HDMI status on 96"},
      {QUARLG_BAR(90, HDMI_RX_STS), 0, "no HDMI status on 90"},
      {QUARLG_MASK(96, SDI_RX_CMD_SCENARIO), 0xF000000, "RX scenario"},
      {QUARLG_LSB(96, SDI_TX_CMD_MODE), 28, "TX mode shift"},
  };
  // EXPECT rather than ASSERT, so one run reports each wrong row, named by its text.
  for (const SPOT &S_X : Spots_X)
    EXPECT_EQ(S_X.Expected_UL, S_X.Got_UL) << S_X.pWhat_c;
}

// The register table is included as code: the macros defined here turn its entries into checks on
// model 99. Searching backwards from position 0 can only match at the start, so rfind serves as a
// prefix test, and entries with other prefixes check nothing. Bar and offset are joined by OR, so
// either one being nonzero fails.
TEST(QuarlGRegistersMapTest, EveryEntryOfTheHdmiOnlyModelBesidesTheBoardOnesIsAbsent) {
  // The SDI, genlock and watchdog entries are all 0 on model 99.
#define QUARLG_REG(Name, B0, O0, B1, O1, B2, O2)                                                                       \
  if (std::string(#Name).rfind("SDI_", 0) == 0 || std::string(#Name).rfind("GENLOCK_", 0) == 0) {                      \
    EXPECT_EQ(0u, QUARLG_BAR(99, Name) | QUARLG_OFFSET(99, Name)) << #Name;                                            \
  }
// Bits also cover the watchdog prefix, which the register check above leaves out.
#define QUARLG_BIT(Name, M0, M1, M2)                                                                                   \
  if (std::string(#Name).rfind("SDI_", 0) == 0 || std::string(#Name).rfind("GENLOCK_", 0) == 0 ||                      \
      std::string(#Name).rfind("BRD_WATCHDOG_", 0) == 0) {                                                             \
    EXPECT_EQ(0u, QUARLG_MASK(99, Name)) << #Name;                                                                     \
  }
// A field is checked by its masks alone; its shifts are dropped.
#define QUARLG_FIELD(Name, M0, M1, M2, L0, L1, L2) QUARLG_BIT(Name, M0, M1, M2)
// Expands to nothing, so a shift entry adds no check.
#define QUARLG_SHIFT(Name, L0, L1, L2)
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGRegisters.def"
#undef QUARLG_REG
#undef QUARLG_BIT
#undef QUARLG_FIELD
#undef QUARLG_SHIFT
}

} // namespace
