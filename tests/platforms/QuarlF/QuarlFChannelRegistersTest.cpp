// The channel registers of a QuarlF device on its simulated device: which
// shadow word and which share of it each channel's accessor changes, the
// per-channel board registers of both banks, the hardware scenario codes,
// the refusals of a channel beyond the device and of a low-latency mode
// beyond the field, and the colour-space-conversion block addresses.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "Repository/Dbg/ErrorStack.h"
#include "sim/SimTestFixture.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>
#include <memory>

namespace quarlf_channel_registers_test {

using namespace CQuarlFDrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

// Checks CQuarlFDrvIF from both ends: a test calls the interface, then peeks the simulated node by
// name to see which shadow word or board register changed. The fixture builds a board from a text
// description and opens the interface on it, so a test calls Use before it touches registers.
// Address and code calculations are static functions, checked against tables without a board.
// Status codes are compared as plain numbers, 0 for done and 3 for a refused argument, while the
// parameter ROM helper returns 1 for success and 0 for a refusal.
constexpr const char *NODE = "kavra-quarlf0";

class QuarlFChannelRegisters : public CSimTest {
protected:
  // Replaces the current board and interface. The interface goes first because it was opened on a
  // node of the namespace that is dropped next. A failed ASSERT only leaves this function, so
  // callers wrap it in ASSERT_NO_FATAL_FAILURE to end the test too. The last check is needed
  // because construction succeeds even when the node does not open.
  void Use(const std::string &Boards) {
    mpDrvIF_X.reset();
    mpNamespace_X.reset();
    ASSERT_NO_FATAL_FAILURE(UseBoards(Boards));
    mpDrvIF_X = std::make_unique<CQuarlFDrvIF>(
        BoardDescription(),
        CDriverDescription(QUARLF_DRIVER_NAME, DRV_INTERFACE_VERSION, QUARLF_MODEL_NUMBER, QUARLF_DRIVER_NAME), 0);
    ASSERT_EQ(1u, mpDrvIF_X->BoardIsOpened());
  }
  // Destroys the interface while the simulated namespace it was opened on still exists.
  void TearDown() override { mpDrvIF_X.reset(); }
  // The start value makes a failed peek stand out from a register that holds 0. EXPECT is used
  // because ASSERT cannot return from a function that has a result.
  static uint32_t Shadow(uint32_t Index_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(PeekShadowRegister(NODE, Index_UL, &Value_UL));
    return Value_UL;
  }
  std::unique_ptr<CQuarlFDrvIF> mpDrvIF_X;
};

TEST_F(QuarlFChannelRegisters, EachAccessorChangesItsChannelsShareOnly) {
  // Twelve channels each way make index 11, the highest used below, a valid one. The calls build
  // on each other's words, so their order matters.
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:rx=12:tx=12"));
  ASSERT_EQ(0u, mpDrvIF_X->SetRxCmdReg(11, 0x13));
  EXPECT_EQ(0x13u, Shadow(32));
  ASSERT_EQ(0u, mpDrvIF_X->SetRxScenarioReg(11, 9));
  // Command and scenario share the word: 9 goes to the top byte, 9 << 24 = 0x09000000, and the
  // 0x13 written before must survive.
  EXPECT_EQ(0x09000013u, Shadow(32));
  ASSERT_EQ(0u, mpDrvIF_X->SetBitRxCmdExtReg(3, 0x4));
  EXPECT_EQ(0x4u, Shadow(41));
  ASSERT_EQ(0u, mpDrvIF_X->SetTxCmdReg(2, 0x80000001));
  EXPECT_EQ(0x80000001u, Shadow(8));
  // Bit 31 was set along with bit 0 so that this clear is seen to change only the bits in its
  // mask.
  ASSERT_EQ(0u, mpDrvIF_X->ClrBitTxCmdReg(2, 0x1));
  EXPECT_EQ(0x80000000u, Shadow(8));
  ASSERT_EQ(0u, mpDrvIF_X->SetTxCmdExtReg(11, 2));
  EXPECT_EQ(2u, Shadow(61));
  // Interrupt masks: channels 8 to 11 in the second word.
  ASSERT_EQ(0u, mpDrvIF_X->SetBitRxImrReg(9, 0xF0));
  // The mask arrives unshifted, 0xF0 in and 0xF0 out: the caller passes it already in position.
  // The scenario setters below do shift their value to the channel's place.
  EXPECT_EQ(0xF0u, Shadow(3));
  ASSERT_EQ(0u, mpDrvIF_X->SetBitTxImrReg(1, 0xF0));
  EXPECT_EQ(0xF0u, Shadow(4));
  // The scenario of TX channel 9 is bits 4 to 7 of the second word.
  ASSERT_EQ(0u, mpDrvIF_X->SetTxScenarioReg(9, 7));
  ASSERT_EQ(0u, mpDrvIF_X->SetTxScenarioReg(0, 0xB));
  EXPECT_EQ(0x70u, Shadow(34));
  EXPECT_EQ(0xBu, Shadow(33));
  // Low latency: two bits per channel; a data-block mode is refused.
  ASSERT_EQ(0u, mpDrvIF_X->SetTxLowLatencyRegister(3, 2));
  ASSERT_EQ(0u, mpDrvIF_X->SetTxLowLatencyRegister(0, 3));
  // Channel 3 owns bits 6 and 7, so mode 2 becomes 2 << 6 = 0x80; channel 0 adds 3, giving 0x83.
  EXPECT_EQ(0x83u, Shadow(36));
  // Mode 4 needs a third bit. Shifted for channel 3 it would be 0x100, which belongs to channel 4,
  // so the call is refused and the word stays as it was.
  EXPECT_EQ(3u, mpDrvIF_X->SetTxLowLatencyRegister(3, 4));
  EXPECT_EQ(0x83u, Shadow(36));
  ASSERT_EQ(0u, mpDrvIF_X->ResetTxLowLatencyRegister(0));
  EXPECT_EQ(0x80u, Shadow(36));
}

// The scenario setters trace under 0x80 and the genlock input under 0x40, in
// the words the other families write for the same operations.
TEST_F(QuarlFChannelRegisters, ScenarioAndGenlockLinesTakeTheFamiliesWords) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:rx=4:tx=4"));
  // The mask is a process-wide global, so it is set only around the traced calls and goes back to
  // 0 before the checks, which keeps other tests quiet.
  GL_DbgMask_UL = DBG_MASK_INFO | DBG_MASK_DEBUG;
  StderrCapture Trace_O;
  EXPECT_EQ(0u, mpDrvIF_X->SetRxScenarioReg(1, 2));
  EXPECT_EQ(0u, mpDrvIF_X->SetTxScenarioReg(2, 3));
  mpDrvIF_X->Board_GenlockEnable(0, 1, SDI_VIDSTD_S274M_1080p_50Hz, 0);
  mpDrvIF_X->Board_GenlockEnable(0, 0, 0, 0);
  const std::string Text = Trace_O.Take();
  GL_DbgMask_UL = 0;
  for (const char *pLine_c : {"==INFO: SetRxScenarioReg RX1Scenario:00000002h\n",
                              "==INFO: SetTxScenarioReg TX2Scenario:00000003h\n", "] Genlock 0 enabled\n",
                              "] Genlock 0 disabled\n"})
    EXPECT_NE(std::string::npos, Text.find(pLine_c)) << pLine_c << "\n" << Text;
}

TEST_F(QuarlFChannelRegisters, ChannelBeyondTheDeviceIsRefusedBeforeAnyWrite) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf"));
  // Cleared after Use, so that only requests made by the refused calls are counted at the end.
  ClearRequestLog();
  uint32_t Value_UL = 0;
  EXPECT_EQ(3u, mpDrvIF_X->SetRxCmdReg(12, 1));
  EXPECT_EQ(3u, mpDrvIF_X->GetRxCmdReg(12, &Value_UL));
  EXPECT_EQ(3u, mpDrvIF_X->SetBitTxCmdReg(12, 1));
  // The largest index would wrap to a small word number if an offset were added to it before the
  // bound check.
  EXPECT_EQ(3u, mpDrvIF_X->SetTxCmdExtReg(0xFFFFFFFF, 1));
  EXPECT_EQ(3u, mpDrvIF_X->SetBitRxImrReg(12, 1));
  EXPECT_EQ(3u, mpDrvIF_X->SetTxScenarioReg(16, 1));
  EXPECT_EQ(3u, mpDrvIF_X->SetTxLowLatencyRegister(16, 1));
  EXPECT_EQ(3u, mpDrvIF_X->ResetTxLowLatencyRegister(12));
  EXPECT_EQ(3u, mpDrvIF_X->KCompressorInit(12));
  // Here the channel is valid and the scenario is the reason: 29 has no hardware code, as the
  // table of codes further down shows.
  EXPECT_EQ(3u, mpDrvIF_X->Sdi_Channel_SetScenario(1, 0, 29, 0, 0));
  // These two accessors return no status, so a refusal shows as a null pointer or as 0. A caller
  // cannot tell that 0 from a status register that reads 0.
  EXPECT_EQ(nullptr, mpDrvIF_X->GetTxCFG_DReg(12));
  EXPECT_EQ(0u, mpDrvIF_X->GetRxStsReg(12));
  EXPECT_EQ(0u, CountRequests(IOCTL_SHADOW_REGISTER));
}

TEST_F(QuarlFChannelRegisters, BoardRegistersOfBothBanks) {
  // Registers are 8 bytes apart within a bank, and channel 8 starts the second bank at an
  // unrelated offset. RX status 7 is 0xB8 + 7 * 8 = 0xF0, but RX status 8 is 0x4D0. Channel 12
  // yields offset 0, the mark for no register.
  const struct {
    QUARLF_REGISTER First_E;
    uint32_t n, Offset_UL;
  } pCase_X[] = {
      {QUARLF_REG_RX_STATUS_0, 0, 0xB8},     {QUARLF_REG_RX_STATUS_0, 7, 0xF0},
      {QUARLF_REG_RX_STATUS_0, 8, 0x4D0},    {QUARLF_REG_RX_VPID_0, 11, 0x548},
      {QUARLF_REG_TX_CFG_D_0, 9, 0x400},     {QUARLF_REG_KCOMPRESSOR_0, 10, 0x468},
      {QUARLF_REG_KCOMPRESSOR_0, 12, 0},
  };
  for (const auto &Case_X : pCase_X)
    EXPECT_EQ(Case_X.Offset_UL, CQuarlFDrvIF::ChannelRegister(Case_X.First_E, Case_X.n)) << Case_X.n;
  ASSERT_NO_FATAL_FAILURE(Use("quarlf"));
  // RX status 11 is the fourth of the second bank: 0x4D0 + 3 * 8 = 0x4E8.
  ASSERT_TRUE(PokeRegister(NODE, 1, 0x4E8, 0x12345678));
  EXPECT_EQ(0x12345678u, mpDrvIF_X->GetRxStsReg(11));
  ASSERT_EQ(0u, mpDrvIF_X->KCompressorInit(9));
  uint32_t Value_UL = 0;
  ASSERT_TRUE(PeekRegister(NODE, 1, 0x460, &Value_UL));
  EXPECT_EQ(0x4036Fu, Value_UL);
}

TEST_F(QuarlFChannelRegisters, ScenarioCodesPerModelAndStandard) {
  // The code depends on all three inputs. Scenario 5 with standard 6 is code 5 on model 7 but 1 on
  // model 100, and scenario 6 on model 7 is code 4 for standard 21 but 5 for standard 2.
  // 0xFFFFFFFF means that the scenario has no code.
  const struct {
    uint32_t Scenario_UL, Std_UL, Model_UL, Code_UL;
  } pCase_X[] = {
      {0, 2, 7, 1},    {2, 20, 7, 1},   {3, 20, 7, 2},    {16, 20, 7, 2},  {4, 20, 7, 12},  {5, 6, 7, 5},
      {5, 6, 100, 1},  {7, 20, 94, 1},  {6, 21, 7, 4},    {6, 39, 100, 4}, {6, 2, 7, 5},    {6, 2, 97, 1},
      {24, 48, 7, 7},  {9, 48, 7, 7},   {11, 48, 7, 8},   {20, 48, 7, 9},  {14, 48, 7, 10}, {22, 48, 7, 11},
      {26, 48, 7, 13}, {28, 48, 7, 14}, {29, 48, 7, 0xFFFFFFFF},
  };
  for (const auto &Case_X : pCase_X)
    EXPECT_EQ(Case_X.Code_UL, CQuarlFDrvIF::ScenarioCode(Case_X.Scenario_UL, Case_X.Std_UL, Case_X.Model_UL))
        << Case_X.Scenario_UL << " " << Case_X.Std_UL << " " << Case_X.Model_UL;
  // Written where the direction says, on the device's own model.
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100"));
  // The first argument is the direction, 0 for RX. On model 100 this scenario has code 1, which
  // lands in the top byte of the channel's command word.
  ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_SetScenario(0, 1, 6, 0, 2));
  EXPECT_EQ(0x01000000u, Shadow(22));
  ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_SetScenario(1, 1, 27, 0, 48));
  // Scenario 27 has code 14, and TX channel 1 owns bits 4 to 7: 14 << 4 = 0xE0.
  EXPECT_EQ(0xE0u, Shadow(33));

  // The level B flag turns mode 2 from scenario 2 into 3. Modes 3 and 7 give scenario 0, the same
  // result as mode 1.
  const struct {
    uint32_t Mode_UL, LevelB_UL;
    int32_t Scenario_i;
  } pDetected_X[] = {{0, 0, 1}, {1, 0, 0}, {2, 0, 2}, {2, 1, 3}, {4, 0, 23}, {5, 0, 24}, {3, 0, 0}, {7, 1, 0}};
  for (const auto &Case_X : pDetected_X)
    EXPECT_EQ(Case_X.Scenario_i, CQuarlFDrvIF::DetectedScenario(Case_X.Mode_UL, Case_X.LevelB_UL)) << Case_X.Mode_UL;
}

TEST_F(QuarlFChannelRegisters, ConversionBlockAddresses) {
  // RX channels 0 to 7 use 0x00 to 0x7F, TX channels 0x80 to 0xFF; value k
  // of a matrix goes to its slot within the channel's sixteen.
  EXPECT_EQ(0x0Cu, CQuarlFDrvIF::CscAddress(0, 1, 0));
  // The second argument is 1 for RX. Channel 7 starts at 7 * 16 = 0x70 and value 1 has slot 0,
  // whereas value 0 above has slot 12: matrix order is not slot order.
  EXPECT_EQ(0x70u, CQuarlFDrvIF::CscAddress(7, 1, 1));
  EXPECT_EQ(0x8Bu, CQuarlFDrvIF::CscAddress(0, 0, 14));
  EXPECT_EQ(0xFEu, CQuarlFDrvIF::CscAddress(7, 0, 10));
  ASSERT_NO_FATAL_FAILURE(Use("quarlf"));
  _CORE_CSC_MATRIX Matrix_X = {};
  // Distinct values let the data register tell which matrix entry was written last.
  for (uint32_t k = 0; k < 15; ++k)
    Matrix_X.Words_UL[k] = 100 + k;
  ASSERT_EQ(0u, mpDrvIF_X->Channel_ConfigureCSC(2, 0, Matrix_X));
  // The last value written is the last of the matrix, at its slot.
  uint32_t Address_UL = 0, Data_UL = 0;
  ASSERT_TRUE(PeekRegister(NODE, 1, QUARLF_REG_CSC_ADDRESS, &Address_UL));
  ASSERT_TRUE(PeekRegister(NODE, 1, QUARLF_REG_CSC_DATA, &Data_UL));
  // TX channel 2 starts at 0x80 + 2 * 16 = 0xA0, and value 14 has slot 0xB.
  EXPECT_EQ(0xABu, Address_UL);
  EXPECT_EQ(114u, Data_UL);
}

} // namespace

namespace {

std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }

} // namespace

TEST(QuarlFOnBoardAddressTest, AddressesOfTheLayouts) {
  using Layout = CQuarlFDrvIF::OnBoardLayout;
  constexpr uint32_t MIB = 0x100000, INVALID = CQuarlFDrvIF::ONBOARD_INVALID_ADDRESS;
  // Mapping, links, level factor, transport links, coupled, dual, low latency, 3G over HD.
  const Layout SINGLE3{3, 1, 1, 1, 1, 0, 0, 0}, SINGLE2{2, 1, 1, 1, 1, 0, 0, 0};
  const Layout MODEL94{4, 1, 1, 1, 1, 0, 0, 0}, MODEL94_8K{5, 1, 1, 1, 1, 0, 0, 0};
  const Layout LOWLATENCY{3, 1, 1, 1, 1, 0, 2, 0};
  const Layout MERGED8K{0, 4, 1, 1, 1, 0, 0, 0}, MERGED4K{1, 2, 1, 1, 1, 0, 0, 0};
  struct Case {
    Layout Layout_X;
    uint8_t Channel_UB;
    uint32_t Type_UL, Buffer_UL, Address_UL;
  };
  // Addresses add up as channel, slot and part. SINGLE3 gives a channel 64 MiB in four slots of 16
  // MiB, and buffer numbers wrap: channel 1, buffer 5 is 64 + 16 + 11.5 MiB. SINGLE2 has two slots
  // of 32 MiB, so buffer 3 falls in slot 1.
  const Case pCase_X[] = {
      {SINGLE3, 1, 2, 5, 64 * MIB + 16 * MIB + 11 * MIB + MIB / 2},
      {SINGLE3, 0, 3, 0, 9 * MIB},
      {SINGLE2, 2, 6, 3, 128 * MIB + 32 * MIB + 26 * MIB},
      {MODEL94, 0, 0, 1, 0x4380000},
      {MODEL94, 0, 0, 2, 0}, // only the buffer's lowest bit counts
      {MODEL94, 1, 3, 0, 2 * 0x10E0000 + 0x21C00000},
      {MODEL94_8K, 0, 7, 1, 0x180000 + 0x2AC00000},
      // Eight buffers of a quarter frame: buffer 6 is the second quarter of slot 2.
      {LOWLATENCY, 0, 0, 6, 32 * MIB + 9 * MIB / 4},
      {MERGED8K, 0, 0, 3, 0},
      {MERGED8K, 1, 1, 0, 0xB400000 + 0xC00000 + 4 * MIB},
      {MERGED4K, 1, 0, 3, 64 * MIB},
      // The C buffer of set 0 on the second link of the pair folds to set 1.
      {MERGED4K, 1, 2, 3, 64 * MIB + 49 * MIB},
      {Layout{6, 1, 1, 1, 1, 0, 0, 0}, 0, 0, 0, INVALID},
  };
  for (const Case &C_X : pCase_X)
    EXPECT_EQ(C_X.Address_UL, CQuarlFDrvIF::Helper_GetOnBoardAddress(C_X.Layout_X, C_X.Channel_UB, C_X.Type_UL,
                                                                      C_X.Buffer_UL))
        << "mapping " << C_X.Layout_X.Mapping_UL << " channel " << int(C_X.Channel_UB) << " type " << C_X.Type_UL
        << " buffer " << C_X.Buffer_UL;

  // Link sets that leave no buffer per slot, and no link at all, have no layout.
  const Layout pNoLayout_X[] = {{0, 1, 1, 1, 1, 0, 0, 0}, {0, 0, 1, 0, 1, 0, 0, 0}, {1, 2, 1, 1, 2, 1, 0, 0},
                                {1, 2, 1, 1, 0, 0, 0, 0}};
  for (const Layout &L_X : pNoLayout_X)
    EXPECT_EQ(INVALID, CQuarlFDrvIF::Helper_GetOnBoardAddress(L_X, 0, 0, 1)) << L_X.Mapping_UL << " " << L_X.NbLinks_UL;

  // The text is cleared before each call so that a match can only come from that call. An unknown
  // data type is not reported as ONBOARD_INVALID_ADDRESS: the base address of the buffer comes
  // back and only the error text tells.
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(0u, CQuarlFDrvIF::Helper_GetOnBoardAddress(MODEL94, 0, 4, 0));
  EXPECT_NE(std::string::npos, ErrorText().find("Unsupported DataType [4]")) << ErrorText();
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(64 * MIB, CQuarlFDrvIF::Helper_GetOnBoardAddress(SINGLE3, 1, 5, 0));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid data type (00000005h)")) << ErrorText();
}

TEST(QuarlFOnBoardAddressTest, ParameterRomWordsAndAncLookups) {
  struct Case {
    uint32_t IsTx_UL;
    uint8_t Channel_UB;
    uint32_t Type_UL, Word_UL, Parameter_UL, Metadata_UL;
  };
  // The parameter number sits in bits 4 to 7 of the word, for instance 6 as 0x60 in 0x4460. Bits 0
  // to 3 are left at 0 for the buffer number.
  const Case pCase_X[] = {
      {0, 9, 1, 0x4460, 6, 1},
      {1, 1, 0, 0x2630, 3, 0},
      {0, 3, 8, 0x0410, 1, 1},
      {1, 10, 5, 0x5000 | 3 << 9 | 8 << 4, 8, 0},
      {0, 2, 3, 0x0400 | 14 << 4, 14, 1},
  };
  for (const Case &C_X : pCase_X) {
    // Metadata starts at 9, a value no case expects, so an output left unwritten cannot pass for
    // 0.
    uint32_t Word_UL = 0, Parameter_UL = 0, Metadata_UL = 9;
    ASSERT_EQ(1u, CQuarlFDrvIF::Helper_RegisterParamROMA(C_X.IsTx_UL, C_X.Channel_UB, C_X.Type_UL, &Word_UL,
                                                         &Parameter_UL, &Metadata_UL));
    EXPECT_EQ(C_X.Word_UL, Word_UL) << int(C_X.Channel_UB) << " " << C_X.Type_UL;
    EXPECT_EQ(C_X.Parameter_UL, Parameter_UL);
    EXPECT_EQ(C_X.Metadata_UL, Metadata_UL);
  }
  uint32_t Word_UL = 0x1234;
  // Type 3 exists for RX, as the last case shows, but not for TX. A refusal leaves the word
  // untouched.
  EXPECT_EQ(0u, CQuarlFDrvIF::Helper_RegisterParamROMA(1, 0, 3, &Word_UL, nullptr, nullptr));
  EXPECT_EQ(0x1234u, Word_UL);

  EXPECT_EQ(19u, CQuarlFDrvIF::GetAncBufferQueueDataType(1, 2, 1));
  EXPECT_EQ(uint64_t(1) << 19, CQuarlFDrvIF::GetAncDataContent(1, 2, 1));
  // Types go beyond 31, which is why the content mask, one bit per type, is 64 bits wide.
  EXPECT_EQ(41u, CQuarlFDrvIF::GetAncBufferQueueDataType(0, 3, 2));
  EXPECT_EQ(135 + 8 * 2, CQuarlFDrvIF::GetAncAddressBase(0, 0, 0));
  // Refusals differ: the queue type and the content mask give 0, the address base and the channel
  // type give -1.
  EXPECT_EQ(0u, CQuarlFDrvIF::GetAncBufferQueueDataType(1, 4, 0));
  EXPECT_EQ(0u, CQuarlFDrvIF::GetAncDataContent(1, 0, 4));
  EXPECT_EQ(-1, CQuarlFDrvIF::GetAncAddressBase(1, 4, 0));
  EXPECT_EQ(11, CQuarlFDrvIF::GetAncChannelDataType(0, 3));
  EXPECT_EQ(6, CQuarlFDrvIF::GetAncChannelDataType(1, 1));
  EXPECT_EQ(-1, CQuarlFDrvIF::GetAncChannelDataType(1, 4));

  // The user parameters of buffer 0 of each video kind, by link.
  EXPECT_EQ(135 + 8 * 3, CQuarlFDrvIF::GetVideoAddressBase(0, 1));
  EXPECT_EQ(135 + 8 * 26, CQuarlFDrvIF::GetVideoAddressBase(1, 2));
  EXPECT_EQ(135 + 8 * 9, CQuarlFDrvIF::GetPlanarYAddressBase(3));
  // An entry is 135 + 8 * type, with eight words per type. The types of this plane are two apart
  // from 44, so link 3 has 44 + 2 * 3 = 50; the other plane fills the odd places from 45.
  EXPECT_EQ(135 + 8 * 50, CQuarlFDrvIF::GetPlanar1AddressBase(3));
  EXPECT_EQ(135 + 8 * 45, CQuarlFDrvIF::GetPlanar2AddressBase(0));
  EXPECT_EQ(135 + 8 * 55, CQuarlFDrvIF::GetSemiPlanarAddressBase(3));
  EXPECT_EQ(-1, CQuarlFDrvIF::GetVideoAddressBase(1, 4));
  EXPECT_EQ(-1, CQuarlFDrvIF::GetSemiPlanarAddressBase(4));
}

// Planes kept apart: U and V follow Y on whole pages, and the second halves
// of each coupled link's planes start half-way through them.
TEST(QuarlFOnBoardAddressTest, SeparatePlanesOfCoupledLinks) {
  constexpr uint32_t MIB = 0x100000;
  CQuarlFDrvIF::ONBOARD_CHANNEL P_X{};
  P_X.Mapping_UL = 3;
  P_X.NbBuffers_UL = 1;
  P_X.Channel_UB = 2;
  P_X.NbLinks_UL = 2;
  P_X.LinkFactor_UL = 1;
  P_X.NbCoupledLinks_UL = 2;
  P_X.CoreFormat_UL = CORE_DF_PLANAR_YUV420_8;
  P_X.PlanarSeparate_B = 1;
  P_X.CoupledSpacing_UL = 1;
  auto pParam_X = std::make_unique<BUFFERQUEUE_PARAM>();
  // One byte over a page, so that rounding shows: U starts 0x2000 after Y, not 0x1001.
  pParam_X->pBufferSize_UL[0] = 0x1001;
  pParam_X->pBufferSize_UL[44] = 0x800;
  pParam_X->pBufferSize_UL[45] = 0x800;
  CQuarlFDrvIF::Helper_FillOnBoardAddresses(P_X, 1, pParam_X.get(), 0, 0, 0, 0, 0);
  const uint32_t *u = pParam_X->pUserParam_UL;
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t Y_UL = (2 + k) * 64 * MIB, U_UL = Y_UL + 0x2000, V_UL = U_UL + 0x1000;
    EXPECT_EQ(Y_UL, u[135 + 8 * (3 * k)]) << k;
    EXPECT_EQ(U_UL, u[135 + 8 * (44 + 2 * k)]) << k;
    EXPECT_EQ(V_UL, u[135 + 8 * (45 + 2 * k)]) << k;
    EXPECT_EQ(U_UL, u[135 + 8 * (52 + k)]) << k;
    // Halves come from the real size, not the page-rounded one: 0x1001 / 2 = 0x800. The table
    // holds four links per plane, hence the steps of 4 for U and 8 for V.
    EXPECT_EQ(Y_UL + 0x800, u[39 + k]) << k;
    EXPECT_EQ(U_UL + 0x400, u[39 + 4 + k]) << k;
    EXPECT_EQ(V_UL + 0x400, u[39 + 8 + k]) << k;
  }
}

namespace {

TEST_F(QuarlFChannelRegisters, BufferBaseAddressGoesThroughTheParameterRom) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf"));
  uint32_t Address_UL = 0, Data_UL = 0;
  ASSERT_EQ(0u, mpDrvIF_X->Board_SetOnBoardBufferBaseAddr(0, 9, 1, 5, 0x12345000));
  ASSERT_TRUE(PeekRegister(NODE, 1, 0xE0, &Address_UL));
  ASSERT_TRUE(PeekRegister(NODE, 1, 0xE8, &Data_UL));
  // The ROM word of RX channel 9, type 1 is 0x4460, and buffer 5 fills its low four bits.
  EXPECT_EQ(0x4465u, Address_UL);
  EXPECT_EQ(0x12345000u, Data_UL);
  // Refusals write neither word.
  EXPECT_EQ(3u, mpDrvIF_X->Board_SetOnBoardBufferBaseAddr(1, 0, 3, 0, 1));
  // Buffer 16 does not fit in four bits and would change the parameter number.
  EXPECT_EQ(3u, mpDrvIF_X->Board_SetOnBoardBufferBaseAddr(0, 0, 0, 16, 1));
  EXPECT_EQ(3u, mpDrvIF_X->Board_SetOnBoardBufferBaseAddr(0, 12, 0, 0, 1));
  ASSERT_TRUE(PeekRegister(NODE, 1, 0xE0, &Address_UL));
  ASSERT_TRUE(PeekRegister(NODE, 1, 0xE8, &Data_UL));
  EXPECT_EQ(0x4465u, Address_UL);
  EXPECT_EQ(0x12345000u, Data_UL);
}

} // namespace

} // namespace quarlf_channel_registers_test
