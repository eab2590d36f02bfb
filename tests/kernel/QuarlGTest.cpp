#include "kernel/QuarlG/QuarlGDrvBoard.h"
#include "kernel/kcore/KCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace KCore_NS;

namespace {

class QuarlGFixture : public ::testing::Test {
protected:
  KCore_NS::CKDevice K{"quarlg", 2};
  KDEVICE *pDev_X = K.Dev();

  void SetUp() override {
    TakeLog();
    GL_DrvParam_X = {};
    K.Vendor_UL = QUARLG_VENDOR_ID;
    K.Version_X.pSerial_UL[0] = 0x5E5E;
    // 0x18 acknowledges interrupts when written and reads the firmware version.
    K.OnWrite = [](uint32_t Bar_UL, uint32_t Offset_UL, uint32_t) { return Bar_UL == 1 && Offset_UL == 0x18; };
  }
  QUARLG_BOARD_DATA &Bd() { return *reinterpret_cast<QUARLG_BOARD_DATA *>(K.BoardData); }
  void Probe(uint32_t DeviceId_UL, uint32_t Features_UL = 0) {
    K.DeviceId_UL = DeviceId_UL;
    K.Prop[QGPROP_FAMILY_FEATURES] = Features_UL;
    Board_QuarlG_PreInit(pDev_X);
    ASSERT_EQ(Board_QuarlG_DeviceAdd(pDev_X), 1u);
    K.Calls.clear();
    K.Writes.clear();
    TakeLog();
  }
  const QUARLG_COMMON_PROPERTIES &Common() {
    return *reinterpret_cast<const QUARLG_COMMON_PROPERTIES *>(K.CommonRecord.data());
  }
  bool Called(const std::string &Call) { return std::find(K.Calls.begin(), K.Calls.end(), Call) != K.Calls.end(); }
  uint64_t Isr() {
    uint64_t Src_ULL = 0;
    Board_QuarlG_ISR(pDev_X, &Src_ULL);
    return Src_ULL;
  }
};

struct IDENT_CASE {
  const char *pName_c;
  uint32_t DeviceId_UL, Model_UL, Rx_UL, Tx_UL, FwVersion_UL, FwKind_UL;
  uint32_t pRxType_UL[4], pTxType_UL[2];
  uint64_t Caps_ULL;
  uint32_t Word128_UL, Word132_UL, Clock_UL, MaxMemory_UL, FlashEnd_UL;
};

const IDENT_CASE GL_pIdent_X[] = {
    {"sdi_hdmi", QUARLG_DEVID_SDI_HDMI, 96, 2, 2, 0x250714BB, 3, {9, 12, 0, 0}, {9, 12}, 0xBF18BF7DFA73DDull, 0x791, 2,
     27000000, 0x30000000, 0x2000000},
    {"hdmi_only", QUARLG_DEVID_HDMI, 99, 4, 0, 0x25040815, 4, {15, 13, 12, 12}, {0, 0}, 0xA6E109CB, 0x793, 0, 250000000,
     0x60000000, 0x3000000},
    {"sdi_a", QUARLG_DEVID_SDI_A, 90, 1, 1, 0x25071442, 1, {9, 0, 0, 0}, {9, 0}, 0xFF19B73D0A7BDDull, 0, 1, 27000000,
     0x30000000, 0x2000000},
    {"sdi_b", QUARLG_DEVID_SDI_B, 92, 1, 1, 0x25071442, 1, {9, 0, 0, 0}, {9, 0}, 0xFF19B73D067BDDull, 0, 1, 27000000,
     0x30000000, 0x2000000},
};

class QuarlGIdentTest : public QuarlGFixture, public ::testing::WithParamInterface<IDENT_CASE> {};

TEST_P(QuarlGIdentTest, CommonPropertiesFollowTheModelRow) {
  const IDENT_CASE &C = GetParam();
  Probe(C.DeviceId_UL);
  const QUARLG_COMMON_PROPERTIES &R = Common();
  EXPECT_EQ(R.Model_UL, C.Model_UL);
  EXPECT_EQ(K.Model_UL, C.Model_UL);
  EXPECT_EQ(R.pIdentity_UL[1], C.Rx_UL);
  EXPECT_EQ(R.pIdentity_UL[2], C.Tx_UL);
  EXPECT_EQ(R.pSerial_UL[0], 0x5E5Eu);
  EXPECT_EQ(R.FwExpected_UL, C.FwVersion_UL);
  EXPECT_EQ(R.FwKind_UL, C.FwKind_UL);
  EXPECT_EQ(R.One_UL, 1u);
  for (uint32_t i = 0; i < 4; i++)
    EXPECT_EQ(R.pRxType_UL[i], C.pRxType_UL[i]) << i;
  for (uint32_t i = 0; i < 2; i++)
    EXPECT_EQ(R.pTxType_UL[i], C.pTxType_UL[i]) << i;
  EXPECT_EQ(R.pRxType_UL[4], 0u);
  EXPECT_EQ(R.Caps_ULL, C.Caps_ULL);
  EXPECT_EQ(R.Word128_UL, C.Word128_UL);
  EXPECT_EQ(R.Word132_UL, C.Word132_UL);
  EXPECT_EQ(K.Prop[QGPROP_REF_CLOCK], C.Clock_UL);
  EXPECT_EQ(K.Prop[QGPROP_MAX_MEMORY], C.MaxMemory_UL);
  EXPECT_EQ(K.Prop[371], C.FlashEnd_UL);
  EXPECT_EQ(K.Prop[354], 0u);
}

INSTANTIATE_TEST_SUITE_P(Models, QuarlGIdentTest, ::testing::ValuesIn(GL_pIdent_X),
                         [](const auto &Info) { return std::string(Info.param.pName_c); });

TEST_F(QuarlGFixture, RegisterDescriptionPerModel) {
  struct {
    uint32_t Model_UL, Reg_UL;
    int32_t Bar_i; // -1: the model lacks it
    uint32_t Offset_UL;
  } pCase_X[] = {
      {96, QGR_HDMI_RX_CMD, 1, 0x1F0},   {91, QGR_HDMI_RX_CMD, -1, 0},  {99, QGR_HDMI_RX_CMD, 1, 0x100},
      {103, QGR_DMA_ADV_RX, 1, 0x1E0},   {99, QGR_DMA_ADV_RX, 1, 0x230}, {99, QGR_SDI_RX_CMD, -1, 0},
      {90, QGR_BRD_SCP_STS_RD_DATA, -1, 0}, {92, QGR_BRD_ISR_TX, 1, 0x60},
  };
  for (const auto &C : pCase_X) {
    K.Model_UL = C.Model_UL;
    volatile uint8_t *pAddr_UB = QuarlG_RegAddr(pDev_X, C.Reg_UL);
    if (C.Bar_i < 0)
      EXPECT_EQ(pAddr_UB, nullptr) << C.Model_UL << "/" << C.Reg_UL;
    else
      EXPECT_EQ(pAddr_UB, pDev_X->pBar1_UB + C.Offset_UL) << C.Model_UL << "/" << C.Reg_UL;
  }
  K.Model_UL = 96;
  EXPECT_EQ(QuarlG_RegMask(pDev_X, QGM_BRD_RX_BUF_ID_RX0_HDMI), 0xF0u);
  EXPECT_EQ(QuarlG_RegLsb(pDev_X, QGM_BRD_RX_BUF_ID_RX0_HDMI), 4u);
  K.Model_UL = 99;
  EXPECT_EQ(QuarlG_RegMask(pDev_X, QGM_BRD_GSTS_SCP_STS_ACCESS_ERROR), 0x40u);
  EXPECT_TRUE(TakeLog().empty());

  // Status structure indexes: the SDI-only model has only the revision.
  K.Model_UL = 91;
  EXPECT_EQ(Board_QuarlG_GetBramStatusStructIdx(pDev_X, 0), 0u);
  for (uint32_t t = 1; t <= 8; t++)
    EXPECT_EQ(Board_QuarlG_GetBramStatusStructIdx(pDev_X, t), 0xFFFFFFFFu) << t;
  K.Model_UL = 96;
  EXPECT_EQ(Board_QuarlG_GetBramStatusStructIdx(pDev_X, 7), 0x28u);
  EXPECT_EQ(Board_QuarlG_GetBramStatusStructIdx(pDev_X, 8), 0xFFFFFFFFu);
}

TEST_F(QuarlGFixture, UnidentifiedBoardProgramsNothingAndLogsSparingly) {
  K.Vendor_UL = 0x1234;
  K.DeviceId_UL = QUARLG_DEVID_SDI_HDMI;
  Board_QuarlG_PreInit(pDev_X);
  Board_QuarlG_DeviceAdd(pDev_X);
  auto Log = TakeLog();
  EXPECT_TRUE(LogHas(Log, "**ERR: Bad Vendor ID, device identification failure."));
  EXPECT_EQ(Common().pIdentity_UL[0], 0xFFFFFFFFu) << "wrong-state record";
  EXPECT_TRUE(K.ShadowDefineOrder.empty());
  EXPECT_EQ(K.DpcMask_ULL, 0u);
  EXPECT_EQ(Board_QuarlG_GetMandatoryImr(pDev_X), 0u);
  EXPECT_TRUE(Called("Board_Quarl_HWFirmwareCheck 348 349 12345678"));

  // Every register access of the unknown model is refused; the line that says
  // so stops after a few.
  K.Model_UL = 93;
  TakeLog();
  for (uint32_t i = 0; i < 50; i++)
    EXPECT_EQ(QuarlG_RegAddr(pDev_X, QGR_SDI_RX_CMD), nullptr);
  Log = TakeLog();
  EXPECT_GE(LogCount(Log, "Invalid register"), 1u);
  EXPECT_LE(LogCount(Log, "Invalid register"), QUARLG_INVALID_REG_LOG_LIMIT);
  Board_QuarlG_StartTXChannel(pDev_X, 0);
  Board_QuarlG_Close(pDev_X, 0);
  EXPECT_TRUE(K.Writes.empty());
}

// The board status structure is set up whenever feature bit 10 (property
// 350) says the board has one, identified or not, and never without it.
TEST_F(QuarlGFixture, StatusStructureFollowsItsFeatureBit) {
  for (const uint32_t Vendor_UL : {QUARLG_VENDOR_ID, 0x1234u})
    for (const uint32_t Features_UL : {0x400u, 0u}) {
      SCOPED_TRACE(std::to_string(Vendor_UL) + " " + std::to_string(Features_UL));
      K.Vendor_UL = Vendor_UL;
      K.DeviceId_UL = QUARLG_DEVID_SDI_HDMI;
      K.Prop[QGPROP_FEATURES_B] = Features_UL;
      Bd().pBramState_ULL[0] = 0;
      Board_QuarlG_PreInit(pDev_X);
      Board_QuarlG_DeviceAdd(pDev_X);
      EXPECT_EQ(Bd().pBramState_ULL[0], Features_UL != 0 ? 0xB5u : 0u);
    }
}

TEST_F(QuarlGFixture, SerialNumberFailureMarksTheWrongState) {
  K.ScpFails_b = true;
  K.DeviceId_UL = QUARLG_DEVID_SDI_A;
  Board_QuarlG_BoardTypeIdentify(pDev_X);
  EXPECT_EQ(Common().pIdentity_UL[0], 0xFFFFFFFFu);
}

TEST_F(QuarlGFixture, HdmiOnlyBoardShadowRegisters) {
  Probe(QUARLG_DEVID_HDMI);
  for (uint32_t i : {64u, 66u, 67u, 68u, 2u})
    EXPECT_TRUE(K.Shadow[i].Defined_b) << i;
  EXPECT_EQ(K.Shadow[64].Offset_UL, 0x100u);
  EXPECT_EQ(K.Shadow[68].Offset_UL, 0x1C0u);
  for (uint32_t i : {21u, 6u, 10u, 4u, 38u, 65u, 18u})
    EXPECT_FALSE(K.Shadow[i].Defined_b) << i;
}

TEST_F(QuarlGFixture, SdiHdmiBoardShadowRegistersAndMasks) {
  GL_DrvParam_X.DmaDrsMrrs_UL = 1;
  K.DeviceId_UL = QUARLG_DEVID_SDI_HDMI;
  K.Prop[QGPROP_FAMILY_FEATURES] = 0x40000004; // DV channels shifted, watchdog
  K.Prop[QGPROP_FEATURES_B] = 0x400;
  Board_QuarlG_PreInit(pDev_X);
  Board_QuarlG_DeviceAdd(pDev_X);
  for (uint32_t i : {0u, 1u, 18u, 21u, 6u, 10u, 64u, 65u, 2u, 4u, 38u, 50u, 37u, 54u, 62u, 63u, 69u})
    EXPECT_TRUE(K.Shadow[i].Defined_b) << i;
  EXPECT_EQ(K.Shadow[64].Offset_UL, 0x1F0u) << "DV channel 1 addressed as index 0";
  EXPECT_EQ(K.Shadow[4].Offset_UL, 0x70u);
  EXPECT_EQ(K.Shadow[62].Value_UL, 1u);
  EXPECT_EQ(K.DpcMask_ULL, 0x1E03FE1000000000ull);
  EXPECT_EQ(Board_QuarlG_GetMandatoryImr(pDev_X), 0x4C00078u);
  EXPECT_EQ(K.Prop[QGPROP_FW_RUNNING], 0u);
  EXPECT_TRUE(Called("Hpd_Init 210 128"));
  EXPECT_TRUE(Called("Board_Quarl_InitializeMailboxMutexAndEvent 0 2000000000000"));
  EXPECT_EQ(Bd().pBramState_ULL[0], 0xB5u) << "status structure set up";
  EXPECT_EQ(Bd().Sdi_X.pRamDesc_UL[18], 0x3FE00u);
  EXPECT_EQ(Bd().Sdi_X.pChannelMask_ULL[11], 1ull << 11);
  EXPECT_EQ(Bd().Sdi_X.pCallback_f[5], reinterpret_cast<QUARLG_FN>(Board_QuarlG_GetSdiRamBlockData));
  EXPECT_EQ(Bd().Dv_X.pHotPlug_UB, pDev_X->pBar1_UB + 0x210);
  EXPECT_EQ(Bd().Dv_X.pTail_UL[2], 8u);
  K.Prop[QGPROP_FAMILY_FEATURES] = 0;
  EXPECT_EQ(Board_QuarlG_GetMandatoryDpcMask(pDev_X), 0x0E03FE1000000000ull);
}

TEST_F(QuarlGFixture, InterruptsGoToTheSdiAndDvHandlers) {
  Probe(QUARLG_DEVID_SDI_HDMI, 0x40000000);
  K.SetReg(1, 0x10, 1u << 22);
  K.SetReg(1, 0x48, 0x8 | 0x20 | 0x80 | 0x40); // SDI 0 ready; HDMI overrun, ready, change
  K.SetReg(1, 0x40, 0x10);                     // HDMI first subframe
  K.SetReg(1, 0x50, 0x3 | 0xA0);               // SDI buffer 3, HDMI buffer 10
  K.SetReg(1, 0x60, 0x8);                      // SDI TX 0 empty
  K.SetReg(1, 0x120, 0x8000000);               // SDI locked
  uint64_t Src_ULL = Isr();
  EXPECT_EQ(Src_ULL, (1ull << 0) | (1ull << 1) | (1ull << 13) | (1ull << 35) | (1ull << 43) | (1ull << 44));
  EXPECT_EQ(Bd().pLastBufId_UL[0], 3u);
  EXPECT_EQ(Bd().pLastBufId_UL[1], 10u);
  EXPECT_EQ(pDev_X->pRxOverrun_UL[1], 1u);
  EXPECT_EQ(pDev_X->pRxFirstSubframe_UL[1], 1u);
  EXPECT_EQ(Bd().pSignalLocked_UL[0], 1u);
  EXPECT_EQ(Bd().pSignalLocked_UL[1], 0u);
  EXPECT_TRUE(Called("Ltc_ISR 278 270 512 280"));
  ASSERT_GE(K.Calls.size(), 3u);
  EXPECT_EQ(K.Calls[1].rfind("Board_Sdi_ISR", 0), 0u);
  EXPECT_EQ(K.Calls[2].rfind("Board_Dv_ISR", 0), 0u);
  EXPECT_EQ(K.WritesTo(1, 0x60).back(), 0xE8u);
  EXPECT_EQ(K.WritesTo(1, 0x18), std::vector<uint32_t>{1u << 22});
  EXPECT_EQ(K.WritesTo(1, 0x78), std::vector<uint32_t>{0x8});
}

TEST_F(QuarlGFixture, HdmiOnlyBoardDecodesNibblesPerDvIndex) {
  Probe(QUARLG_DEVID_HDMI);
  K.SetReg(1, 0x48, 0x800 | 0x200 | 0x400); // DV index 2: ready, overrun, change
  K.SetReg(1, 0x50, 0x700);
  EXPECT_EQ(Isr(), (1ull << 2) | (1ull << 14) | (1ull << 44));
  EXPECT_EQ(Bd().pLastBufId_UL[2], 7u);
  EXPECT_EQ(pDev_X->pRxOverrun_UL[2], 1u);
  EXPECT_TRUE(Called("Board_Dv_ISR 100000004004"));
  EXPECT_TRUE(std::none_of(K.Calls.begin(), K.Calls.end(),
                           [](const std::string &C) { return C.rfind("Board_Sdi_ISR", 0) == 0; }));
  EXPECT_TRUE(K.WritesTo(1, 0x78).empty()) << "no TX channel";
}

TEST_F(QuarlGFixture, SdiOnlyBoardHasNoDvBits) {
  Probe(QUARLG_DEVID_SDI_A);
  EXPECT_EQ(Board_QuarlG_DecodeDvBufferId(pDev_X, 0, 0xFF), 0u);
  EXPECT_EQ(Board_QuarlG_GetDvRXSRBitBufferReady(pDev_X, 0), 0u);
  EXPECT_EQ(Board_QuarlG_GetDvRXSRBitBufferReady(pDev_X, 3), 0x8000u);
  EXPECT_EQ(Board_QuarlG_GetDvRXSRBitBufferReady(pDev_X, 4), 0u);
  EXPECT_EQ(Board_QuarlG_DecodeSdiBufferId(pDev_X, 0, 0xFE), 0xEu);
  EXPECT_EQ(Board_QuarlG_DecodeSdiBufferId(pDev_X, 1, 0xFE), 0u);
}

TEST_F(QuarlGFixture, DvTransmitDoneOnIndexOneRaisesNothing) {
  Probe(QUARLG_DEVID_SDI_HDMI); // DV channel 1 stays DV index 1
  K.SetReg(1, 0x60, 0x80);
  EXPECT_EQ(Isr() & (1ull << 34), 0u);
  Probe(QUARLG_DEVID_SDI_HDMI, 0x40000000);
  K.SetReg(1, 0x60, 0xA0);
  EXPECT_NE(Isr() & (1ull << 34), 0u);
  EXPECT_EQ(pDev_X->pTxUnderrun_UL[1], 1u);
}

TEST_F(QuarlGFixture, RemovedBoardAndDmaCompletion) {
  Probe(QUARLG_DEVID_SDI_A);
  K.BridgeDmaFlags_UL = 1;
  EXPECT_EQ(Isr() & (1ull << 41), 0u);
  K.SetReg(1, 0x10, 1u << 16);
  EXPECT_NE(Isr() & (1ull << 41), 0u);
  K.SetReg(1, 0x10, 0xFFFFFFFF);
  uint64_t Src_ULL = 0;
  EXPECT_EQ(Board_QuarlG_ISR(pDev_X, &Src_ULL), 0u);
  EXPECT_TRUE(K.Removed_b);
}

TEST_F(QuarlGFixture, DeferredProcedure) {
  Probe(QUARLG_DEVID_HDMI);
  Board_QuarlG_DPCforISR(pDev_X, (1ull << 46) | (1ull << 60));
  EXPECT_EQ(K.Calls[0], "Board_Quarl_DPCforISR 1000400000000000");
  EXPECT_EQ(K.Calls[1], "Board_Dv_DPCforISR 1000400000000000");
  EXPECT_EQ(K.Prop[QGPROP_WATCHDOG_TRIGGERED], 1u);
  EXPECT_EQ(Board_QuarlG_IsDMACompleted(pDev_X, 0), 1u);
  EXPECT_EQ(Board_QuarlG_IsDMACompleted(pDev_X, 0), 0u);
}

TEST_F(QuarlGFixture, BufferHandlersDispatchByChannelType) {
  Probe(QUARLG_DEVID_SDI_HDMI);
  K.AddQueue(3).Q_X.Channel_UL = 1;
  K.AddQueue(4).Q_X.Channel_UL = 0;
  K.AddQueue(5).Q_X.Channel_UL = 3;
  EXPECT_EQ(Board_QuarlG_BufMngrRxIntHandler(pDev_X, 3, 9), 1u);
  EXPECT_EQ(Board_QuarlG_BufMngrTxIntHandler(pDev_X, 4, 9), 1u);
  EXPECT_EQ(Board_QuarlG_BufMngrRxIntHandler(pDev_X, 5, 9), 0u);
  EXPECT_EQ(Board_QuarlG_BufMngrRxIntHandler(pDev_X, 77, 9), 0u);
  Board_QuarlG_ULLPrepareRxInterruptHandler(pDev_X, 3, 9);
  EXPECT_EQ(K.Calls, (std::vector<std::string>{"Board_Dv_BufMngrRxIntHandler 900000003",
                                               "Board_Sdi_BufMngrTxIntHandler 4 9",
                                               "Board_Dv_ULLPrepareRxIntHandler 900000003"}));
}

TEST_F(QuarlGFixture, ReceiveBeginningKeepsTheBoardIndexAndFillsTheRecord) {
  Probe(QUARLG_DEVID_SDI_HDMI, 0x10082); // low latency, LTC
  KBUFQ &Q = K.AddQueue(3).Q_X;
  Q.User_X.pBufferSize_UL[0] = 100;
  Q.User_X.pBufferSize_UL[1] = 200;
  Bd().pLastBufId_UL[0] = 6;
  Bd().LtcHigh_UL = 0x12;
  Bd().LtcLow_UL = 0x34;
  K.LowLatencyAnswer_UL = 3;
  K.Prop[QGPROP_RX_CHN_STATE_0] = 0x2 | 0x500; // quarter frame (4 subframes), index 5
  uint32_t pSize_UL[KDRV_DATA_TYPES];
  SkelDrvProtocol_NS::_BUFFER_INFO Info_X{};
  EXPECT_EQ(Board_QuarlG_BufMngrRxIntHandlerBeginning(pDev_X, 1, &Q, 0, pSize_UL, &Info_X), 1u);
  EXPECT_EQ(pSize_UL[0], 100u);
  EXPECT_EQ(pSize_UL[1], 0u);
  EXPECT_EQ(Q.DriverIdx_UL, 6u);
  EXPECT_EQ(K.Calls.back(), "LowLatency_BufMngrRxIntHandler 4 5 6 0 6 1");
  EXPECT_EQ(Info_X.pDriverWord_UL[QGINFO_SUBFRAME], 3u);
  EXPECT_EQ(Info_X.pDriverWord_UL[QGINFO_LTC_HIGH], 0x12u);
  EXPECT_EQ(Info_X.pDriverWord_UL[QGINFO_FULLY_CAPTURED], 1u);
  Bd().pLastBufId_UL[0] = 8;
  Board_QuarlG_BufMngrRxIntHandlerBeginning(pDev_X, 1, &Q, 0, pSize_UL, &Info_X);
  EXPECT_TRUE(LogHas(TakeLog(), "(Drv:06 / Brd:08)"));
  EXPECT_EQ(K.Calls.back(), "LowLatency_BufMngrRxIntHandler 4 5 8 0 8 0");
}

TEST(QuarlGIndexes, EndAndTransmitBeginning) {
  struct {
    uint32_t Count_UL, Index_UL, NextIndex_UL, Result_UL;
  } pCase_X[] = {{4, 0, 1, 0}, {4, 3, 0, 1}, {1, 0, 0, 1}, {0, 2, 2, 0}};
  for (const auto &C : pCase_X) {
    uint32_t Index_UL = C.Index_UL;
    EXPECT_EQ(Board_QuarlG_BufMngrIntHandlerEnd(nullptr, C.Count_UL, &Index_UL), C.Result_UL);
    EXPECT_EQ(Index_UL, C.NextIndex_UL);
  }
  EXPECT_EQ(Board_QuarlG_ExtractCapturedData(nullptr, 0xA5F0), 0x5u);
  EXPECT_EQ(Board_QuarlG_TypeIndexFromDataType(nullptr, 2), 5u);
  EXPECT_EQ(Board_QuarlG_TypeIndexFromDataType(nullptr, 6), 0u);
}

TEST_F(QuarlGFixture, RequestsGoToTheCoresManagers) {
  Probe(QUARLG_DEVID_SDI_HDMI);
  uint8_t pBuf_UB[64] = {};
  EXPECT_EQ(Board_QuarlG_IoCtl(pDev_X, QUARLG_IOCTL_LTC, pBuf_UB, 20, 20), 0u);
  EXPECT_EQ(Board_QuarlG_IoCtl(pDev_X, QUARLG_IOCTL_HOTPLUG, pBuf_UB, 32, 32), 0u);
  EXPECT_EQ(Board_QuarlG_IoCtl(pDev_X, QUARLG_IOCTL_STATUS, pBuf_UB, 12, 12), 0xB5u);
  EXPECT_EQ(Board_QuarlG_IoCtl(pDev_X, QUARLG_IOCTL_MAILBOX, pBuf_UB, 1084, 1084), 0x4D42u);
  EXPECT_EQ(Board_QuarlG_IoCtl(pDev_X, 0xc004db01, pBuf_UB, 4, 4), 0x7171u);
  EXPECT_EQ(K.Calls, (std::vector<std::string>{"LtcMngr_Ioctl board 20", "HpdMngr_Ioctl 32",
                                               "Board_Quarl_IoCtl c004db01 4 4"}));
  EXPECT_EQ(Bd().pBramState_ULL[1], QUARLG_IOCTL_STATUS);
}

TEST_F(QuarlGFixture, LastCloseClearsTheChannelShadowRegisters) {
  Probe(QUARLG_DEVID_SDI_HDMI, 0x40000000);
  for (uint32_t i : {21u, 6u, 10u, 64u, 65u, 2u, 4u})
    ShadowReg32_Set(pDev_X, i, 0x77, 1);
  K.Writes.clear();
  Board_QuarlG_Close(pDev_X, 1);
  EXPECT_TRUE(K.Writes.empty());
  K.Present_b = false;
  Board_QuarlG_Close(pDev_X, 0);
  EXPECT_TRUE(K.Writes.empty());
  K.Present_b = true;
  EXPECT_EQ(Board_QuarlG_Open(pDev_X, 0), 1u);
  EXPECT_EQ(Board_QuarlG_Close(pDev_X, 0), 1u);
  for (uint32_t i : {21u, 6u, 10u, 64u, 65u, 2u, 4u})
    EXPECT_EQ(K.Shadow[i].Value_UL, 0u) << i;
}

TEST_F(QuarlGFixture, PowerHooksPassTheMandatoryMask) {
  Probe(QUARLG_DEVID_SDI_A, 0x1000);
  Board_QuarlG_Sleep(pDev_X, 2);
  Board_QuarlG_Wakeup(pDev_X);
  EXPECT_TRUE(Called("Board_Quarl_Sleep 2 4c00078"));
  EXPECT_TRUE(Called("Board_Quarl_Wakeup 4c00078"));
  K.Prop[QGPROP_FAMILY_FEATURES] = 0;
  Board_QuarlG_Wakeup(pDev_X);
  EXPECT_TRUE(Called("Board_Quarl_Wakeup 4c00070"));
  int A_i = 0;
  Board_QuarlG_CleanUp(pDev_X, &A_i, &A_i, &A_i, &A_i, &A_i);
  EXPECT_EQ(K.Calls.back(), "Board_Quarl_CleanUp d=(nil)");
  Board_QuarlG_StartTXChannel(pDev_X, 0);
  EXPECT_EQ(K.Shadow[6].Value_UL, 1u);
  Board_QuarlG_SetDMADescAddress(pDev_X, 1, 1, 1, 1, 9);
  EXPECT_EQ(K.WritesTo(1, 0x250), std::vector<uint32_t>{0x1011});
}

} // namespace

namespace {

TEST_F(QuarlGFixture, AudioInfoframeFromTheMailboxOrTheStatusStructure) {
  Probe(QUARLG_DEVID_HDMI);
  uint64_t If_ULL = 0;
  EXPECT_EQ(Board_QuarlG_GetAudioIF(pDev_X, 2, nullptr), 0u);
  EXPECT_TRUE(LogHas(TakeLog(), "**ERR: Invalid pointer"));
  K.MailboxWords[3 * 2 + 10] = 0x1111;
  EXPECT_EQ(Board_QuarlG_GetAudioIF(pDev_X, 2, &If_ULL), 0u);
  EXPECT_TRUE(LogHas(TakeLog(), "**ERR: Error reading Audio IF 2 Addr: IF1 0000000fh"));
  K.MailboxWords[3 * 2 + 9] = 0x2222;
  EXPECT_EQ(Board_QuarlG_GetAudioIF(pDev_X, 2, &If_ULL), 1u);
  EXPECT_EQ(If_ULL, 0x0000222200001111ull);
  // The two reading lines carry no prefix.
  const auto Read = TakeLog();
  EXPECT_TRUE(LogHas(Read, "[Board_QuarlG_GetAudioIF] Reading Audio IF 2 Addr: IF0 00000010h IF1 0000000fh"));
  EXPECT_TRUE(LogHas(Read, "[Board_QuarlG_GetAudioIF] Audio IF 2: 00001111h 00002222h"));

  K.Prop[QGPROP_FEATURES_B] = 0x400;
  K.AudioIfBram_ULL = 0xABCD;
  EXPECT_EQ(Board_QuarlG_GetAudioIF(pDev_X, 1, &If_ULL), 1u);
  EXPECT_EQ(If_ULL, 0xABCDu);
  K.AudioIfBramStatus_UL = 4;
  EXPECT_EQ(Board_QuarlG_GetAudioIF(pDev_X, 1, &If_ULL), 0u);
  EXPECT_TRUE(LogHas(TakeLog(), "**ERR: Error reading AudioIF BRAM STS err code: 4"));

  K.Model_UL = 96;
  EXPECT_EQ(Board_QuarlG_GetAudioIF(pDev_X, 1, &If_ULL), 0u);
  uint32_t pSts_UL[2] = {7, 7};
  Board_QuarlG_GetAudioSts(pDev_X, 1, pSts_UL);
  EXPECT_EQ(pSts_UL[0], 0u) << "models 96 and 103 answer 0";
  EXPECT_EQ(pSts_UL[1], 0u);
  K.Model_UL = 99;
  K.SetReg(1, 0x158, 0x58);
  K.SetReg(1, 0x150, 0x50);
  Board_QuarlG_GetAudioSts(pDev_X, 1, pSts_UL);
  EXPECT_EQ(pSts_UL[0], 0x58u);
  EXPECT_EQ(pSts_UL[1], 0x50u);
  Board_QuarlG_GetAudioSts(pDev_X, 4, pSts_UL);
  EXPECT_TRUE(LogHas(TakeLog(), "**ERR: Invalid channel 4"));
}

TEST(QuarlGStatusBits, PerModelAndDvIndex) {
  EXPECT_EQ(FPGA_SR_RX_BIT_RXi_HDMI_BUFFER_READY(0, 96), 0x80u);
  EXPECT_EQ(FPGA_SR_RX_BIT_RXi_HDMI_BUFFER_READY(0, 99), 0x8u);
  EXPECT_EQ(FPGA_SR_RX_BIT_RXi_HDMI_BUFFER_READY(0, 91), 0u);
  EXPECT_EQ(FPGA_SR_RX_BIT_RXi_HDMI_BUFFER_READY(2, 91), 0x800u);
  EXPECT_EQ(FPGA_SR_RX_BIT_RXi_HDMI_OVERRUN(2, 99), 0x200u);
  EXPECT_EQ(FPGA_SR_RX_BIT_RXi_HDMI_STS_CHANGE(2, 99), 0x400u);
  EXPECT_EQ(FPGA_SR_RX_BIT_RXi_HDMI_FIRST_SUBFRAME(3, 99), 0x1000u);
  EXPECT_EQ(FPGA_SR_RX_BIT_RXi_HDMI_FIRST_SUBFRAME(4, 99), 0u);
  EXPECT_EQ(FPGA_SR_RX_BIT_RXi_SDI_BUFFER_READY(0, 90), 0x8u);
  EXPECT_EQ(FPGA_SR_RX_BIT_RXi_SDI_BUFFER_READY(1, 90), 0u);
  EXPECT_EQ(FPGA_SR_RX_BIT_RXi_SDI_STS_CHANGE(0, 99), 0u);
  EXPECT_EQ(FPGA_SR_TX_BIT_TXi_SDI_EMPTY(0, 103), 0x8u);
  EXPECT_EQ(FPGA_SR_TX_BIT_TXi_HDMI_UNDERRUN(0, 99), 0x20u);
  EXPECT_EQ(FPGA_SR_TX_BIT_TXi_HDMI_EMPTY(1, 99), 0u);
  EXPECT_EQ(FPGA_SR_RX_BIT_RXi_SDI_OVERRUN(0, 200), 0u);
}

} // namespace
