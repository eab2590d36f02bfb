// The BrennB driver interface's pure codecs: the command words of the start
// records, the scenario codes, the consistency rules and the RX status
// decode, each as one table of cases.

#include "driver/Brenn/DrvIFBrenn/Boards/BrennB/BrennBDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/CoreLowLatency.h"
#include "Repository/Video/SdiVideoStd.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace CBrennBDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// Starts from a zeroed record so that a case differs from the plain one just in the fields it sets
// itself. The switching-line CRC flag is the exception: it starts at 1, and "every option" is the
// case that clears it.
_SDI_RX_CHANNEL_START_PARAM Rx(uint32_t DataType_UL, uint32_t Format_UL) {
  _SDI_RX_CHANNEL_START_PARAM R_X{};
  R_X.DataType_UL = DataType_UL;
  R_X.DataFormat_E = Format_UL;
  R_X.CheckCrcSwitchingLine_B = 1;
  return R_X;
}

// The standard and the scenario are separate arguments because both have a say in the rate bits of
// the command: the same 1080p50 record expects different rate bits under scenarios 2, 23 and 24.
_SDI_TX_CHANNEL_START_PARAM Tx(uint32_t DataType_UL, uint32_t Format_UL, uint32_t Std_UL, uint32_t Scenario_UL) {
  _SDI_TX_CHANNEL_START_PARAM T_X{};
  T_X.DataType_UL = DataType_UL;
  T_X.DataFormat_E = Format_UL;
  T_X.VideoStd_E = Std_UL;
  T_X.Scenario_E = Scenario_UL;
  return T_X;
}

} // namespace

// Data type bits move on their way into the command: 1 and 2 keep their places, 4 becomes 0x8 and
// 8 becomes 0x20, so type 7 gives 0xB and type 9 gives 0x21. Each accepted record also carries 2
// << 9, and the 10-bit formats add bit 7.
TEST(BrennBCommandWords, RxRecordsGiveTheirCommandAndExtendedWords) {
  struct CASE {
    const char *pName_c;
    _SDI_RX_CHANNEL_START_PARAM Record_X;
    uint32_t Status_UL, Cmd_UL, Ext_UL;
  };
  std::vector<CASE> Cases = {
      {"channel only, 8 bit", Rx(1, CORE_DF_YUV422_8), 0, 0x1 | 2u << 9, 0},
      {"video, 10 bit", Rx(3, CORE_DF_YUV422_10), 0, 0x3 | 2u << 9 | 1u << 7, 0},
      {"ANC", Rx(5, CORE_DF_YUV422_8), 0, 0x9 | 2u << 9, 0},
      {"video and ANC", Rx(7, CORE_DF_YUV422_8), 0, 0xB | 2u << 9, 0},
      {"raw", Rx(9, CORE_DF_YUV422_10), 0, 0x21 | 2u << 9 | 1u << 7, 0},
  };
  {
    CASE C{"every option", Rx(3, CORE_DF_YUV422_10), 0, 0, 0};
    C.Record_X.LowLatencyMode_E = 2;
    C.Record_X.Vbi10Bits_B = 1;
    C.Record_X.GraphicPadding_B = 1;
    C.Record_X.CheckCrcSwitchingLine_B = 0;
    C.Record_X.CoupledMode_UL = 2;
    C.Cmd_UL = 0x3 | 2u << 9 | 1u << 7 | 2u << 13 | 1u << 27 | 1u << 29;
    C.Ext_UL = 1u << 4 | 1u << 8;
    Cases.push_back(C);
  }
  {
    // Low latency mode 4 leaves bits 13 and 14 clear, where the mode 2 record above expects 2 <<
    // 13. In the extended word, coupling 1 goes with bit 7 and coupling 2 with bit 8.
    CASE C{"data block, big-endian, coupled", Rx(3, CORE_DF_YUV422_10_BE), 0, 0, 0};
    C.Record_X.LowLatencyMode_E = 4;
    C.Record_X.NoPaddingBigEndian_B = 1;
    C.Record_X.CoupledMode_UL = 1;
    C.Cmd_UL = 0x3 | 2u << 9 | 1u << 7 | 1u << 26 | 1u << 28;
    C.Ext_UL = 1u << 7;
    Cases.push_back(C);
  }
  // Refused records: another format, big-endian with padding, a data type
  // the word has no bits for (its other bits still set), a coupling mode.
  Cases.push_back({"4:4:4:4 8 bit", Rx(3, 4), DRV_STS_BAD_ARG, 0, 0});
  {
    CASE C{"big-endian padded", Rx(3, CORE_DF_YUV422_10_BE), DRV_STS_BAD_ARG, 0, 0};
    C.Record_X.GraphicPadding_B = 1;
    C.Cmd_UL = 0;
    Cases.push_back(C);
  }
  Cases.push_back({"data type 2", Rx(2, CORE_DF_YUV422_8), DRV_STS_BAD_ARG, 2u << 9, 0});
  {
    // The coupling mode belongs to the extended word alone, so FillRxCmd still succeeds with a
    // complete command and the refusal has to come from FillRxCmdExt.
    CASE C{"coupling 3", Rx(3, CORE_DF_YUV422_8), 0, 0x3 | 2u << 9, 0};
    C.Record_X.CoupledMode_UL = 3;
    Cases.push_back(C);
  }
  for (const CASE &C : Cases) {
    // Both words start at 0 for each case, so a refusal that leaves its output alone compares
    // equal to an expected 0.
    uint32_t Cmd_UL = 0, Ext_UL = 0;
    EXPECT_EQ(C.Status_UL, CBrennBDrvIF::FillRxCmd(C.Record_X, &Cmd_UL)) << C.pName_c;
    EXPECT_EQ(C.Cmd_UL, Cmd_UL) << C.pName_c;
    const uint32_t ExtStatus_UL = CBrennBDrvIF::FillRxCmdExt(C.Record_X, &Ext_UL);
    // With a refused coupling mode the status is what counts and the extended word is not
    // compared; for the other records the word itself is checked.
    if (C.Record_X.CoupledMode_UL > 2)
      EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG), ExtStatus_UL) << C.pName_c;
    else
      EXPECT_EQ(C.Ext_UL, Ext_UL) << C.pName_c;
  }
}

// The layout is close to the receiver's but not the same: raw (data type 9) gives 0x11 here and
// 0x21 there, and each accepted transmit command has bit 31 set. The rate sits in bits 15 to 17: 0
// for SD, 1 for HD, 3 for 3G level A.
TEST(BrennBCommandWords, TxRecordsGiveTheirCommandAndExtendedWords) {
  struct CASE {
    const char *pName_c;
    _SDI_TX_CHANNEL_START_PARAM Record_X;
    uint32_t Status_UL, Cmd_UL, Ext_UL;
  };
  const uint32_t HD = 2, SD = 6, THREE_G = 21; // 1080i50, PAL, 1080p50
  std::vector<CASE> Cases = {
      {"HD video 10 bit", Tx(3, CORE_DF_YUV422_10, HD, 1), 0, 0x3 | 1u << 7 | 2u << 9 | 1u << 15 | 1u << 31, 0},
      {"SD ANC 8 bit", Tx(5, CORE_DF_YUV422_8, SD, 0), 0, 0x9 | 2u << 9 | 1u << 31, 0},
      {"3G raw", Tx(9, CORE_DF_YUV422_10, THREE_G, 2), 0, 0x11 | 1u << 7 | 2u << 9 | 3u << 15 | 1u << 31, 0},
  };
  {
    // Level B turns the rate field to 2 (bit 16 alone), although the same HD standard gives 1
    // under scenario 1. The padding size fills bits 26 to 30, just below bit 31: 0x25 & 0x1F = 5,
    // hence 5 << 26.
    CASE C{"HD level B with every flag", Tx(7, CORE_DF_YUV422_10, HD, 3), 0, 0, 0};
    C.Record_X.ThreeGLevelB_B = 1;
    C.Record_X.Preload_B = 1;
    C.Record_X.LowLatencyMode_E = 4;
    C.Record_X.Clamping_B = 1;
    C.Record_X.InsertCrc_B = 1;
    C.Record_X.Genlock_B = 1;
    C.Record_X.OverwriteVpid_B = 1;
    C.Record_X.PaddingSize_UL = 0x25; // the low five bits only
    C.Record_X.FrameAccurate_B = 1;
    C.Record_X.CoupledMode_UL = 1;
    C.Cmd_UL = 0xB | 1u << 6 | 1u << 7 | 2u << 9 | 1u << 16 | 1u << 18 | 1u << 23 | 1u << 24 | 1u << 25 | 5u << 26 |
               1u << 31;
    C.Ext_UL = 1u << 0 | 1u << 1 | 1u << 2;
    Cases.push_back(C);
  }
  // Scenario 23 (6G) keeps only bit 17 of the rate bits; 24 (12G) sets all three.
  Cases.push_back({"6G", Tx(3, CORE_DF_YUV422_10, THREE_G, 23), 0, 0x3 | 1u << 7 | 2u << 9 | 1u << 17 | 1u << 31, 0});
  Cases.push_back({"12G", Tx(3, CORE_DF_YUV422_10, THREE_G, 24), 0, 0x3 | 1u << 7 | 2u << 9 | 7u << 15 | 1u << 31, 0});
  {
    // Big-endian output is accepted just without padding. It keeps bit 7 of the 10-bit formats and
    // adds bit 12; the next case asks for 4 units of padding and is refused.
    CASE C{"big-endian, no padding", Tx(3, CORE_DF_YUV422_10_BE, HD, 1), 0, 0, 0};
    C.Record_X.NoPaddingBigEndian_B = 1;
    C.Cmd_UL = 0x3 | 1u << 7 | 2u << 9 | 1u << 12 | 1u << 15 | 1u << 31;
    Cases.push_back(C);
  }
  {
    CASE C{"big-endian with padding", Tx(3, CORE_DF_YUV422_10_BE, HD, 1), DRV_STS_BAD_ARG, 0, 0};
    C.Record_X.PaddingSize_UL = 4;
    Cases.push_back(C);
  }
  Cases.push_back({"data type 1", Tx(1, CORE_DF_YUV422_8, HD, 1), 0, 0x1 | 2u << 9 | 1u << 15 | 1u << 31, 0});
  // Unlike the receiver, which leaves 2 << 9 in the word when it refuses this data type, the
  // transmitter leaves the command at 0.
  Cases.push_back({"data type 2", Tx(2, CORE_DF_YUV422_8, HD, 1), DRV_STS_BAD_ARG, 0, 0});
  Cases.push_back({"RGB", Tx(3, 4, HD, 1), DRV_STS_BAD_ARG, 0, 0});
  for (const CASE &C : Cases) {
    uint32_t Cmd_UL = 0, Ext_UL = 0;
    EXPECT_EQ(C.Status_UL, CBrennBDrvIF::FillTxCmd(C.Record_X, &Cmd_UL)) << C.pName_c;
    EXPECT_EQ(C.Cmd_UL, Cmd_UL) << C.pName_c;
    // The extended word is built without judging format or data type, so it succeeds even for
    // records FillTxCmd refuses.
    EXPECT_EQ(0u, CBrennBDrvIF::FillTxCmdExt(C.Record_X, &Ext_UL)) << C.pName_c;
    EXPECT_EQ(C.Ext_UL, Ext_UL) << C.pName_c;
  }
}

// Several scenarios share one code (0, 1 and 2 all give 1), so a code cannot be turned back into
// its scenario. The data format matters too: scenario 3 gives 2, but 3 when the format has alpha.
TEST(BrennBCommandWords, ScenarioCodesAndRefusals) {
  struct CASE {
    uint32_t Scenario_UL, Format_UL, Code_UL;
  };
  const uint32_t ALPHA = 1; // YUVK 4:2:2:4 8 bit
  // The alpha rows mean nothing unless this format really has alpha, so the test stops here if it
  // does not.
  ASSERT_TRUE(Core_DataFormatHasAlpha(static_cast<_CORE_DATA_FORMAT>(ALPHA)));
  const CASE CASES[] = {{0, 0, 1},  {1, 0, 1},  {2, 0, 1},     {3, 0, 2},  {3, ALPHA, 3}, {5, 0, 4},  {6, ALPHA, 5},
                        {7, 0, 4},  {8, 0, 7},  {23, 0, 7},    {11, 0, 8}, {12, 0, 8},    {13, 0, 9}, {24, 0, 9},
                        {14, 0, 10}, {15, 0, 11}};
  for (const CASE &C : CASES) {
    uint32_t Code_UL = 0;
    EXPECT_EQ(0u, CBrennBDrvIF::ScenarioToHWCmdRegBits(C.Scenario_UL, C.Format_UL, &Code_UL)) << C.Scenario_UL;
    EXPECT_EQ(C.Code_UL, Code_UL) << C.Scenario_UL;
  }
  for (uint32_t Scenario_UL : {4u, 9u, 10u, 16u, 22u, 25u, 28u, 29u}) {
    // Clearing the message first ties the text found below to this call; otherwise the one left by
    // the previous scenario would satisfy the search.
    Trelvane::Dbg::ClearErrorMessage();
    // A marker no scenario in the table maps to: a refused call must leave the caller's value
    // untouched.
    uint32_t Code_UL = 0xAB;
    EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG), CBrennBDrvIF::ScenarioToHWCmdRegBits(Scenario_UL, 0, &Code_UL));
    EXPECT_EQ(0xABu, Code_UL);
    EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Unsupported scenario")) << Scenario_UL;
  }
}

// Bits 16 to 18 combine scenario and coupling, and the low bits carry the latency mode. Scenario 1
// with coupling 1 reads 1, the same as scenario 6 alone; scenario 6 with coupling 1 reads 3;
// scenario 1 with coupling 2 reads 2, like scenarios 13 and 24. Bit 19 marks 3G carried over two
// HD links. That last row takes its latency from the library's own conversion, so it checks that
// the conversion is applied, not which value it yields.
TEST(BrennBCommandWords, RxChannelStateProperty) {
  struct CASE {
    uint32_t Scenario_UL, Coupled_UL, TwoHd_B, LowLatency_UL, Value_UL;
  };
  const CASE CASES[] = {
      {1, 0, 0, 0, 0},
      {1, 1, 0, 0, 1u << 16},
      {6, 0, 0, 0, 1u << 16},
      {6, 1, 0, 0, 1u << 16 | 1u << 17},
      {8, 0, 0, 0, 1u << 16 | 1u << 18},
      {3, 0, 0, 0, 1u << 18},
      {13, 0, 0, 0, 1u << 17},
      {24, 0, 0, 0, 1u << 17},
      {1, 2, 0, 0, 1u << 17},
      {23, 0, 0, 2, 1u << 16 | 1u << 18 | 2},
      {2, 0, 1, 1, 1u << 19 | static_cast<uint32_t>(Core_AdaptLowLatencyModeTo1080pDL(CORE_LLM_HALF_FRAME, 1))},
  };
  for (const CASE &C : CASES) {
    _SDI_RX_CHANNEL_START_PARAM R_X{};
    R_X.Scenario_E = C.Scenario_UL;
    R_X.CoupledMode_UL = C.Coupled_UL;
    R_X.ThreeGOverTwoHdLinks_B = C.TwoHd_B;
    R_X.LowLatencyMode_E = C.LowLatency_UL;
    EXPECT_EQ(C.Value_UL, CBrennBDrvIF::RxChannelStateValue(R_X)) << C.Scenario_UL << "/" << C.Coupled_UL;
  }
}

TEST(BrennBRxStatus, DecodesFormatLinkKindAndPayload) {
  struct CASE {
    const char *pName_c;
    uint32_t Word_UL, Vpid_UL;
    uint32_t Scenario_UL;
    int32_t Std_i;
    uint32_t Connector_UL;
  };
  // LOCKED is two bits, signal present (0x200) and locked (0x400); the second row sets just the
  // first and must decode no standard. Bit 16 says that the payload word is valid.
  const uint32_t LOCKED = 0x600, VPID = 1u << 16;
  // The low three bits are the link kind and the format code sits above them, so W(13, 3) is 0x6B.
  // The kind changes what a code means: code 5 is 1080i50 on kind 1 but 1080p50 on kind 2. An
  // unknown kind loses the scenario (29) yet keeps the standard.
  auto W = [](uint32_t Code_UL, uint32_t Kind_UL) { return Code_UL << 3 | Kind_UL; };
  const CASE CASES[] = {
      {"no signal", 0, 0, 29, -1, 0},
      {"signal, not locked", 0x200 | W(5, 1), 0, 29, -1, 0},
      {"SD 486 lines, no payload: 480 lines, 1/1.001", LOCKED | W(0, 0), 0, 0, SDI_VIDSTD_S259M_NTSC_480, 0},
      {"PAL", LOCKED | W(1, 0), 0, 0, SDI_VIDSTD_S259M_PAL, 0},
      {"1080i50", LOCKED | W(5, 1), 0, 1, SDI_VIDSTD_S274M_1080i_50Hz, 0},
      {"1080i59.94", LOCKED | 0x100 | W(4, 1), 0, 1, SDI_VIDSTD_S274M_1080i_59Hz, 0},
      {"720p50", LOCKED | W(8, 1), 0, 1, SDI_VIDSTD_S296M_720p_50Hz, 0},
      {"3G A: rate doubled", LOCKED | W(13, 3), 0, 2, SDI_VIDSTD_S274M_1080p_50Hz, 0},
      {"3G B: progressive, rate doubled", LOCKED | W(5, 2), 0, 3, SDI_VIDSTD_S274M_1080p_50Hz, 0},
      {"unknown link kind", LOCKED | W(5, 5), 0, 29, SDI_VIDSTD_S274M_1080i_50Hz, 0},
      {"payload 0x89 on a 3G A link", LOCKED | VPID | W(13, 3), 0x89, 2, SDI_VIDSTD_S274M_1080p_50Hz, 0},
      {"payload 0x8A on the second link", LOCKED | VPID | W(5, 2), 0x4000008Au, 3, SDI_VIDSTD_S274M_1080p_50Hz, 1},
  };
  for (const CASE &C : CASES) {
    _SDI_RX_GET_CHANNEL_STATUS S_X;
    // Filling the record with a nonzero pattern exposes any checked field the decoder leaves
    // unwritten, which matters most in the rows without a signal, where 0, 29 and -1 must be
    // stored explicitly.
    std::memset(&S_X, 0xA5, sizeof(S_X));
    CBrennBDrvIF::DecodeRxStatus(C.Word_UL, C.Vpid_UL, &S_X);
    // Presence follows bit 9 alone, so a signal that is not locked still counts as present.
    EXPECT_EQ((C.Word_UL >> 9) & 1, S_X.Present_B) << C.pName_c;
    EXPECT_EQ(C.Scenario_UL, S_X.Scenario_E) << C.pName_c;
    EXPECT_EQ(C.Std_i, static_cast<int32_t>(S_X.VideoStd_E)) << C.pName_c;
    // The connector comes from the payload word: 0x4000008A has bit 30 set and gives 1, while 0x89
    // gives 0, as do the rows without a payload.
    EXPECT_EQ(C.Connector_UL, S_X.LinkAssign_UL) << C.pName_c;
  }
}
