/*
 * Checks the probe: how PCI identity, the flash configuration, the fabrication version and the
 * FPGA word are combined into a model, and what the device add then declares from it. Tests either
 * run the whole device add through Identify() or call single steps, such as the coherency check or
 * the fabrication search, on flash contents they set themselves. Results are read back from the
 * fake device's properties, recorded calls, shadow registers and log. Loops over cases reuse one
 * device in places, so they reset flash, calls or properties before each case.
 */
#include "QuarlFFixture.h"

#include <algorithm>
#include <string>

using namespace KCore_NS;

namespace {

// The first group of fields is what the probe sees; from Model_UL on, the fields are what it must
// declare.
struct IDENT_CASE {
  const char *pName_c;
  uint32_t DeviceId_UL;
  int32_t Flash_i;    // -1: no configuration in flash
  int32_t HwVersion_i; // -1: no fabrication information
  uint32_t FpgaId_UL;
  uint32_t Model_UL, BoardType_UL, FwExpected_UL, Identified_UL, Rx_UL, Tx_UL, Caps358_UL, Caps363_UL, V367_UL,
      Clock_UL;
};

// For the 12G device the flash model counts from fabrication version 0x20003 on: at 0x20002, or
// without fabrication information, flash 95 is ignored and the model is 86. From 0x20003 a missing
// marker gives 95, a stored 86 is raised to 95, and an unknown 77 is kept, with one channel each
// way and an expected firmware of 0xFFFFFFFF. The 4C device is split by the FPGA word instead: 0
// gives model 94, while 1 and 3 give 100.
const IDENT_CASE GL_pIdent_X[] = {
    {"single_channel", QUARLF_DEVID_1C_A, -1, -1, 0, 70, 1, 0x19092002, 1, 1, 1, 0xFF1F0301, 0x702CA360, 0, 27000000},
    {"single_channel_b", QUARLF_DEVID_1C_B, -1, -1, 0, 81, 2, 0x240925EF, 1, 1, 1, 0xFF190301, 0x702DA360, 0, 27000000},
    {"12g_old_hw_ignores_flash", QUARLF_DEVID_12G, 95, 0x20002, 0, 86, 9, 0x25031931, 1, 12, 4, 0xFF190145,
     0xEBADA3F0, 0, 27000000},
    {"12g_no_fabinfo", QUARLF_DEVID_12G, 95, -1, 0, 86, 9, 0x25031931, 1, 12, 4, 0xFF190145, 0xEBADA3F0, 0, 27000000},
    {"12g_flash_98", QUARLF_DEVID_12G, 98, 0x20003, 0, 98, 12, 0x250319B8, 1, 4, 12, 0xFF190145, 0xEFADA3F0, 33,
     27000000},
    {"12g_no_marker", QUARLF_DEVID_12G, -1, 0x20003, 0, 95, 9, 0x25031931, 1, 12, 4, 0xFF190145, 0xEFADA3F0, 33,
     27000000},
    {"12g_flash_86_raised", QUARLF_DEVID_12G, 86, 0x30000, 0, 95, 9, 0x25031931, 1, 12, 4, 0xFF190145, 0xEFADA3F0, 33,
     27000000},
    {"12g_flash_unknown", QUARLF_DEVID_12G, 77, 0x20003, 0, 77, 13, 0xFFFFFFFF, 1, 1, 1, 0, 0x40000000, 0, 27000000},
    {"4c", QUARLF_DEVID_12G_4C, -1, -1, 0, 94, 10, 0x2509111A, 1, 4, 4, 0xFF1F0305, 0xACADE260, 34, 250000000},
    {"8c_bottom", QUARLF_DEVID_12G_4C, -1, -1, 1, 100, 13, 0x2509111A, 1, 4, 4, 0xFF1F0305, 0xAEADE240, 34, 250000000},
    {"8c_top", QUARLF_DEVID_12G_4C, -1, -1, 3, 100, 13, 0x2509111A, 1, 4, 4, 0xFF1F0305, 0xAEADE240, 34, 250000000},
};

class QuarlFIdentTest : public QuarlFFixture, public ::testing::WithParamInterface<IDENT_CASE> {};

TEST_P(QuarlFIdentTest, DeclaresTheModelRow) {
  const IDENT_CASE &C = GetParam();
  EXPECT_EQ(Identify(C.DeviceId_UL, C.Flash_i, C.HwVersion_i, C.FpgaId_UL), 1u);
  EXPECT_EQ(K.Model_UL, C.Model_UL);
  EXPECT_EQ(K.Prop[QFPROP_BOARD_TYPE], C.BoardType_UL);
  EXPECT_EQ(K.Prop[QFPROP_FW_EXPECTED], C.FwExpected_UL);
  EXPECT_EQ(K.Prop[QFPROP_IDENTIFIED], C.Identified_UL);
  EXPECT_EQ(K.Prop[QFPROP_FAMILY], 9u);
  EXPECT_EQ(K.PhysRx_UL, C.Rx_UL);
  EXPECT_EQ(K.LogTx_UL, C.Tx_UL);
  EXPECT_EQ(K.Prop[QFPROP_CAPS_A], C.Caps358_UL);
  EXPECT_EQ(K.Prop[QFPROP_CAPS_B], C.Caps363_UL);
  EXPECT_EQ(K.Prop[QFPROP_VALUE_367], C.V367_UL);
  EXPECT_EQ(K.Prop[QFPROP_REF_CLOCK], C.Clock_UL);
  // Both halves of the 8-channel board are model 100; this property tells them apart, being 1 for
  // FPGA word 1 and 0 for word 3.
  EXPECT_EQ(K.Prop[QFPROP_8C_HALF], C.FpgaId_UL == 1 ? 1u : 0u);
  // The model's declarations follow the model, in this order.
  auto It = std::find(K.Calls.begin(), K.Calls.end(), "Packings " + std::to_string(C.Model_UL));
  // Stops the test if the call is absent, because the next line dereferences an iterator relative
  // to this one.
  ASSERT_NE(It, K.Calls.end());
  EXPECT_EQ(*(It + 3), "Standards " + std::to_string(C.Model_UL));
}

INSTANTIATE_TEST_SUITE_P(Models, QuarlFIdentTest, ::testing::ValuesIn(GL_pIdent_X),
                         [](const auto &Info) { return std::string(Info.param.pName_c); });

TEST_F(QuarlFFixture, ChannelTypesFollowTheModel) {
  Pci(QUARLF_DEVID_12G);
  // Without a fabrication version of at least 0x20003 the flash model would not be used and the
  // board would become model 86.
  FabVersion(0x20003);
  FlashModel(95);
  Board_QuarlF_DeviceAdd(pDev_X);
  // Type 9 is declared on the even RX channels, while channel 1 keeps 0.
  for (uint32_t n = 0; n < 12; n += 2)
    EXPECT_EQ(K.ChannelType[0][n], 9u) << n;
  EXPECT_EQ(K.ChannelType[1][2], 9u);
  EXPECT_EQ(K.ChannelType[0][1], 0u);
}

TEST_F(QuarlFFixture, ForeignOrUnknownDeviceDeclaresNothing) {
  for (uint32_t Case_UL = 0; Case_UL < 2; Case_UL++) {
    // A fresh device for each case, so that nothing declared for the first can be mistaken for the
    // second. Case 0 pairs a foreign vendor with a supported device ID, case 1 the right vendor
    // with an unsupported one.
    KCore_NS::CKDevice Other{"quarlf", 1};
    Other.Vendor_UL = Case_UL ? QUARLF_VENDOR_ID : 0x1234;
    Other.DeviceId_UL = Case_UL ? 0xBEEF : QUARLF_DEVID_12G;
    // The result is 1 even for a refused device. Refusal shows in the family property staying 0,
    // the absence of calls and the logged error.
    EXPECT_EQ(Board_QuarlF_BoardTypeIdentify(Other.Dev()), 1u);
    EXPECT_EQ(Other.Prop[QFPROP_FAMILY], 0u);
    EXPECT_TRUE(Other.Calls.empty());
    auto Log = TakeLog();
    EXPECT_TRUE(LogHas(Log, Case_UL ? "**ERR: Unsupported device ID (beefh)" : "**ERR: Unsupported vendor ID (1234h)"));
  }
  EXPECT_FALSE(Board_QuarlF_SupportedPciDevId(0xBEEF));
  EXPECT_TRUE(Board_QuarlF_SupportedPciDevId(QUARLF_DEVID_12G_4C));
}

// The subsystem ID decides which models are acceptable: with the ASI failsafe ID, 71 and 72 become
// 85, and with the plain failsafe ID, 85 becomes 71 while 72 stays. The model is corrected through
// the pointer, and the result is 1 when nothing had to change and 0 when it did.
TEST_F(QuarlFFixture, CoherencyRewritesFlashOnlyWhenTheModelChanges) {
  struct {
    uint32_t Model_UL, SubId_UL, Expected_UL;
  } pCase_X[] = {{71, QUARLF_SUBID_FAILSAFE_ASI, 85},
                 {72, QUARLF_SUBID_FAILSAFE_ASI, 85},
                 {85, QUARLF_SUBID_FAILSAFE, 71},
                 {72, QUARLF_SUBID_FAILSAFE, 72},
                 {85, QUARLF_SUBID_FAILSAFE_ASI, 85}};
  for (const auto &C : pCase_X) {
    K.Flash.clear();
    K.Calls.clear();
    FlashModel(C.Model_UL);
    uint32_t Model_UL = C.Model_UL;
    EXPECT_EQ(Board_QuarlF_CheckBoardCfgCoherency(pDev_X, &Model_UL, C.SubId_UL), C.Expected_UL == C.Model_UL ? 1u : 0u);
    EXPECT_EQ(Model_UL, C.Expected_UL);
    uint32_t Read_UL = 0;
    // Reading the record back proves that a rewrite stored the marker along with the model, since
    // a read without a valid marker returns 0.
    EXPECT_EQ(Board_QuarlF_ReadBoardCfg(pDev_X, &Read_UL), 1u);
    EXPECT_EQ(Read_UL, C.Expected_UL);
    bool Rewritten_b = C.Expected_UL != C.Model_UL;
    // A rewrite makes two recorded calls, the sector erase being the first; a model that already
    // fits must not touch the flash.
    EXPECT_EQ(K.Calls.size(), Rewritten_b ? 2u : 0u);
    if (Rewritten_b) {
      EXPECT_EQ(K.Calls[0], "Scp_Flash_EraseSector 1fc0000");
      EXPECT_TRUE(LogHas(TakeLog(), "config is reset to the failsafe corresponding config"));
    }
  }
}

// A flash word can only lose bits without an erase: after a failed erase the
// record is not written over (it would read back as a model neither of the
// two, under a valid marker) and keeps the model it had; the model in use is
// still the corrected one.
TEST_F(QuarlFFixture, CoherencyWritesNothingOverASectorItCouldNotErase) {
  FlashModel(71);
  K.Calls.clear();
  K.EraseFails_b = true;
  uint32_t Model_UL = 71;
  // The result is 0, the same as after a successful rewrite, so it tells that the model was
  // corrected but not that the flash now agrees.
  EXPECT_EQ(Board_QuarlF_CheckBoardCfgCoherency(pDev_X, &Model_UL, QUARLF_SUBID_FAILSAFE_ASI), 0u);
  EXPECT_EQ(Model_UL, 85u);
  EXPECT_TRUE(K.Calls.empty());
  uint32_t Read_UL = 0;
  EXPECT_EQ(Board_QuarlF_ReadBoardCfg(pDev_X, &Read_UL), 1u);
  EXPECT_EQ(Read_UL, 71u);
}

TEST_F(QuarlFFixture, FlashConfigurationNeedsItsMarker) {
  uint32_t Model_UL = 0;
  EXPECT_EQ(Board_QuarlF_CheckBoardCfgSignature(pDev_X), 0u);
  FlashModel(72, 0x01051776);
  EXPECT_EQ(Board_QuarlF_ReadBoardCfg(pDev_X, &Model_UL), 0u);
  // Writing the configuration also replaces the wrong marker, which is why the read that failed
  // before now succeeds.
  EXPECT_EQ(Board_QuarlF_WriteBoardCfg(pDev_X, 72), 1u);
  EXPECT_EQ(Board_QuarlF_ReadBoardCfg(pDev_X, &Model_UL), 1u);
  EXPECT_EQ(Model_UL, 72u);
}

// The model word is logged as read, before its marker is judged.
TEST_F(QuarlFFixture, TheModelReadIsLoggedBeforeItsSignatureIsRefused) {
  FlashModel(98, 0x01051776);
  TakeLog();
  // Passing -1 for the flash leaves the record set above in place. Version 0x20003 makes the probe
  // consult it, and the bad marker then yields 95 instead of the stored 98.
  ASSERT_EQ(Identify(QUARLF_DEVID_12G, -1, 0x20003, 0), 1u);
  EXPECT_EQ(K.Model_UL, 95u);
  const auto Log = TakeLog();
  const auto Read = std::find_if(Log.begin(), Log.end(), [](const std::string &Line) {
    return Line.find("==NFO: Read board model: 98") != std::string::npos;
  });
  const auto Refused = std::find_if(Log.begin(), Log.end(), [](const std::string &Line) {
    return Line.find("==NFO: Incorrect signature, defaulting to 4c") != std::string::npos;
  });
  // Both lines must be found before their positions are compared: a missing refusal would leave
  // Refused at the end, and the comparison would pass.
  ASSERT_NE(Read, Log.end());
  ASSERT_NE(Refused, Log.end());
  EXPECT_LT(Read, Refused);
}

TEST_F(QuarlFFixture, FabricationVersionIsSearchedWithinTheCountedWords) {
  // Sixteen words are the whole zone, so a caller's buffer must have room for that many.
  uint32_t pWord_UL[16];
  EXPECT_EQ(Board_QuarlF_ReadFabInfo(pDev_X, nullptr), 0u);
  EXPECT_TRUE(LogHas(TakeLog(), "<-- Exiting **ERR:pFabInfo_UL is NULL"));
  EXPECT_EQ(Board_QuarlF_ReadFabInfo(pDev_X, pWord_UL), 0u);
  EXPECT_TRUE(LogHas(TakeLog(), "Invalid signature, fabinfo not found"));

  // Word 1 counts the words after the first two: a version beyond them is
  // not the board's; a huge count stops at the zone's end.
  struct {
    uint32_t Count_UL, At_UL, Expected_UL;
  } pCase_X[] = {{2, 3, 0x20003}, {1, 3, 0}, {0xFFFFFFFF, 15, 0x20003}, {14, 15, 0x20003}};
  // The search starts at word 2. A count of 1 covers word 2 alone and misses a version in word 3,
  // giving 0; a count of 14 reaches word 15, and 0xFFFFFFFF is cut off there too.
  for (const auto &C : pCase_X) {
    K.Flash.clear();
    K.Flash[QUARLF_FABINFO_ADDR] = QUARLF_FABINFO_MARKER;
    K.Flash[QUARLF_FABINFO_ADDR + 4] = C.Count_UL;
    // The top byte 0x01 marks the word as the version and the lower 24 bits are its value, here
    // 0x20003.
    K.Flash[QUARLF_FABINFO_ADDR + 4 * C.At_UL] = 0x01020003;
    for (uint32_t i = 2; i < 16; i++)
      if (i != C.At_UL)
        K.Flash[QUARLF_FABINFO_ADDR + 4 * i] = 0;
    // The odd starting value shows that a version that is not found is written as 0 rather than
    // left alone; the call still returns 1.
    uint32_t Version_UL = 0xDEAD;
    EXPECT_EQ(Board_QuarlF_ReadFabInfoHWProductVersion(pDev_X, &Version_UL), 1u);
    EXPECT_EQ(Version_UL, C.Expected_UL) << C.Count_UL;
  }
  K.ScpFails_b = true;
  EXPECT_EQ(Board_QuarlF_ReadFabInfo(pDev_X, pWord_UL), 0u);
  EXPECT_TRUE(LogHas(TakeLog(), "Failed to read Scp_Flash_Read"));
}

TEST_F(QuarlFFixture, ProbeDefinesShadowRegistersInOrder) {
  Pci(QUARLF_DEVID_12G_4C);
  K.SetReg(1, 0x00, 0x8);
  GL_DrvParam_X.DmaDrsMrrs_UL = 0x55;
  K.SetReg(1, 0x18, 0x2509111A);
  Board_QuarlF_DeviceAdd(pDev_X);
  // The order is not numeric: 18 comes before 2, and 4 before 3. The comparison below covers the
  // whole list, so a register added to or moved within the probe must be changed here as well.
  std::vector<uint32_t> Order = {0, 1, 18, 2, 4, 3, 5};
  for (uint32_t n = 21; n <= 32; n++)
    Order.push_back(n);
  for (uint32_t n = 38; n <= 49; n++)
    Order.push_back(n);
  for (uint32_t n = 6; n <= 17; n++)
    Order.push_back(n);
  for (uint32_t n = 50; n <= 61; n++)
    Order.push_back(n);
  for (uint32_t n : {33, 34, 36, 62, 63})
    Order.push_back(n);
  EXPECT_EQ(K.ShadowDefineOrder, Order);
  EXPECT_EQ(K.Shadow[1].Value_UL, 1u);
  // TX channel registers begin at index 6, so 14 is channel 8, the first one at the second group
  // of offsets. Three registers further, channel 11 lies at 0x3F0.
  EXPECT_EQ(K.Shadow[14].Offset_UL, 0x3D8u);
  EXPECT_EQ(K.Shadow[32].Offset_UL, 0x430u);
  EXPECT_EQ(K.Shadow[61].Offset_UL, 0x658u);
  EXPECT_EQ(K.Shadow[62].Value_UL, 1u);
  EXPECT_EQ(K.Prop[QFPROP_FW_RUNNING], 0x2509111Au);
  // The mask has bits 36, 41 to 49 and 58 to 60. The sources for single RX and TX channels, 0 to
  // 35, are therefore left out of the deferred procedure's mask.
  EXPECT_EQ(K.DpcMask_ULL, 0x1C03FE1000000000ull);
  // The running version set above equals the one expected for this model, so the firmware check
  // leaves the state at 0.
  EXPECT_EQ(K.BoardState_UL, 0u);
  EXPECT_EQ(K.Calls[0], "PCIeBridge_Init 0 8 10 18 40 50 80 88 90 98 a0 a8 1 2 4 8 10 20 40 100 200 400 800 1000 14 "
                        "10000000 20000000 40000000 80000000 80000000");
  // The event mask is bit 49, which is also in the deferred procedure mask checked above.
  EXPECT_NE(std::find(K.Calls.begin(), K.Calls.end(), "EventMngr_RegisterEvent 1000 2000000000000"), K.Calls.end());
  auto Log = TakeLog();
  EXPECT_TRUE(LogHas(Log, "quarlf 0 [Board_QuarlF_DeviceAdd] ==NFO: DMA DRS MRRS key value : 00000055h"));
  EXPECT_TRUE(LogHas(Log, "==NFO: MailboxIdx_UL = 0, EventTrigger_ULL = 0002000000000000"));
}

TEST_F(QuarlFFixture, MailboxFailureIsLoggedAndTheProbeGoesOn) {
  Pci(QUARLF_DEVID_1C_A);
  K.MailboxInitFails_b = true;
  EXPECT_EQ(Board_QuarlF_DeviceAdd(pDev_X), 1u);
  EXPECT_TRUE(LogHas(TakeLog(), "quarlf 0 [Board_QuarlF_InitializeMailbox] **ERR: Error initializing Mailbox: 5"));
  EXPECT_EQ(K.Model_UL, 70u);
}

// State 0 means the versions match or the check is switched off, 1 a different version, and 2 a
// board running its failsafe firmware, which also sets the failsafe property. The second number in
// the recorded call is the failsafe version compared against: 25031930 differs from 18102311, so
// that case ends in state 1.
TEST_F(QuarlFFixture, FirmwareCheckSetsTheBoardState) {
  struct {
    uint32_t Expected_UL, Running_UL, NoCheck_UL, State_UL, FailSafe_UL;
    const char *pCall_c;
  } pCase_X[] = {
      {0x25031931, 0x25031931, 0, 0, 0, nullptr},
      {0x19092002, 0x18061601, 0, 2, 1, "Board_Quarl_CheckFailsafe 18061601 18061601"},
      {0x25031931, 0x18102311, 0, 2, 1, "Board_Quarl_CheckFailsafe 18102311 18102311"},
      {0x25031931, 0x25031930, 0, 1, 0, "Board_Quarl_CheckFailsafe 25031930 18102311"},
      {0x25031931, 0x25031930, 1, 0, 0, nullptr},
  };
  for (const auto &C : pCase_X) {
    K.Calls.clear();
    // The check sets this property for a failsafe board, so it is cleared to keep one case from
    // leaking into the next.
    K.Prop[QFPROP_FAILSAFE] = 0;
    K.Prop[QFPROP_FW_EXPECTED] = C.Expected_UL;
    K.Prop[QFPROP_FW_RUNNING] = C.Running_UL;
    GL_DrvParam_X.NoFwCheck_UL = C.NoCheck_UL;
    EXPECT_EQ(Board_QuarlF_HWFirmwareCheck(pDev_X), 1u);
    EXPECT_EQ(K.BoardState_UL, C.State_UL);
    EXPECT_EQ(K.Prop[QFPROP_FAILSAFE], C.FailSafe_UL);
    if (C.pCall_c) {
      EXPECT_EQ(K.Calls.at(0), C.pCall_c);
    }
  }
}

TEST_F(QuarlFFixture, PreInitZeroesTheBoardDataAndDeclaresFeatures) {
  // A nonzero fill makes the test fail for a byte that PreInit does not clear, whatever the memory
  // held before.
  memset(K.BoardData, 0xA5, sizeof(K.BoardData));
  Board_QuarlF_PreInit(pDev_X);
  for (uint32_t i = 0; i < QUARLF_BOARD_DATA_SIZE; i++)
    ASSERT_EQ(K.BoardData[i], 0) << i;
  EXPECT_EQ(K.DrvFeatures, (std::vector<uint32_t>{2, 1}));
}

TEST_F(QuarlFFixture, SerialNumberComesFromTheVersionRecord) {
  K.Version_X.pSerial_UL[0] = 0x89ABCDEF;
  K.Version_X.pSerial_UL[1] = 0x01234567;
  uint64_t Serial_ULL = 0;
  // A null pointer and a good one both return 0, so the result does not tell whether a serial
  // number was delivered.
  EXPECT_EQ(Board_GetSSN(pDev_X, nullptr), 0u);
  EXPECT_EQ(Board_GetSSN(pDev_X, &Serial_ULL), 0u);
  // Word 0 is the low half and word 1 the high half of the 64-bit number.
  EXPECT_EQ(Serial_ULL, 0x0123456789ABCDEFull);
}

} // namespace
