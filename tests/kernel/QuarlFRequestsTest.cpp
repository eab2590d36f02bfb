#include "QuarlFFixture.h"

using namespace KCore_NS;

namespace {

// A probed 12-RX/4-TX board.
class QuarlFOpenTest : public QuarlFFixture {
protected:
  void SetUp() override {
    QuarlFFixture::SetUp();
    Pci(QUARLF_DEVID_12G);
    FabVersion(0x20003);
    FlashModel(95);
    K.SetReg(1, 0x18, 0x25031931);
    Board_QuarlF_PreInit(pDev_X);
    ASSERT_EQ(Board_QuarlF_DeviceAdd(pDev_X), 1u);
    for (uint32_t i = 0; i < 64; i++)
      if (K.Shadow[i].Defined_b)
        ShadowReg32_Set(pDev_X, i, 0xFFFF, 1);
    K.Writes.clear();
    TakeLog();
  }
  std::vector<uint32_t> Zeroed() {
    std::vector<uint32_t> Index;
    for (uint32_t i = 0; i < 64; i++)
      if (K.Shadow[i].Defined_b && K.Shadow[i].Value_UL == 0)
        Index.push_back(i);
    return Index;
  }
};

TEST_F(QuarlFOpenTest, LastCloseQuietsEveryChannel) {
  Board_QuarlF_Close(pDev_X, 1);
  EXPECT_TRUE(K.Writes.empty());
  K.Present_b = false;
  Board_QuarlF_Close(pDev_X, 0);
  EXPECT_TRUE(K.Writes.empty());
  K.Present_b = true;
  EXPECT_EQ(Board_QuarlF_Close(pDev_X, 0), 1u);
  std::vector<uint32_t> Expected = {2, 3, 4, 6, 7, 8, 9};
  for (uint32_t n = 21; n <= 32; n++)
    Expected.push_back(n);
  for (uint32_t n = 38; n <= 49; n++)
    Expected.push_back(n);
  EXPECT_EQ(Zeroed(), Expected) << "TX 4 and up and shadow 5 stay: 4 TX channels";
}

TEST_F(QuarlFOpenTest, FirstOpenClearsTheBoardControlBit) {
  Board_QuarlF_Open(pDev_X, 1);
  EXPECT_EQ(K.Shadow[1].Value_UL, 0xFFFFu);
  EXPECT_EQ(Board_QuarlF_Open(pDev_X, 0), 1u);
  EXPECT_EQ(K.Shadow[1].Value_UL, 0xFFBFu);
  EXPECT_TRUE(LogHas(TakeLog(), "[Board_QuarlF_Open] --> Entering RefCount_UL=0"));
}

TEST_F(QuarlFOpenTest, SleepAndWakeKeepTheSameBoard) {
  ShadowReg32_Set(pDev_X, 0, 0xC30078, 1);
  Board_QuarlF_Sleep(pDev_X);
  EXPECT_EQ(K.Shadow[0].Value_UL, 0u);
  EXPECT_EQ(K.Shadow[21].Value_UL, 0u);
  K.SetReg(1, 0xA0, 0xA0A0);
  K.SetReg(1, 0x5B8, 0x5B5B);
  K.SetReg(1, 0x278, 0x2727);
  K.SetReg(1, 0x08, 0x0808);
  K.Writes.clear();
  GL_SleptMs_UL = 0;
  TakeLog();
  EXPECT_EQ(Board_QuarlF_Wakeup(pDev_X), 1u);
  const std::vector<std::string> Log = TakeLog();
  ASSERT_FALSE(Log.empty());
  EXPECT_EQ(Log.front().substr(Log.front().find("==NFO")), "==NFO: ") << "the wake-up line carries no text";
  EXPECT_EQ(K.Shadow[0].Value_UL, 0xC00078u) << "the 0x30000 enables stay off";
  EXPECT_EQ(K.Shadow[1].Value_UL & 0x80000000, 0x80000000u);
  EXPECT_EQ(GL_SleptMs_UL, 100u);
  EXPECT_EQ(K.WritesTo(1, 0x100), std::vector<uint32_t>{0xA0A0});
  EXPECT_EQ(K.WritesTo(1, 0x490), std::vector<uint32_t>{0x5B5B});
  EXPECT_EQ(K.WritesTo(1, 0x158), std::vector<uint32_t>{0x2727});
  EXPECT_TRUE(K.WritesTo(1, 0x4A8).empty()) << "4 TX channels: no second TX bank";
  EXPECT_EQ(K.WritesTo(1, 0x18), std::vector<uint32_t>{0x0808});
  EXPECT_EQ(K.Calls.back(), "PCIeBridge_EnableUserInterrupt 1");
  EXPECT_EQ(Board_QuarlF_HasBeenReplaced(pDev_X), 0u);
}

TEST_F(QuarlFOpenTest, WakeUpNoticesAReplacedBoard) {
  K.SetReg(1, 0x18, 0x25031932);
  EXPECT_EQ(Board_QuarlF_Wakeup(pDev_X), 0u);
  EXPECT_TRUE(LogHas(TakeLog(), "**ERR: The board has been replaced while computer sleep"));
  EXPECT_EQ(Board_QuarlF_HasBeenReplaced(pDev_X), 1u);
}

TEST_F(QuarlFOpenTest, SleepOfARemovedBoardTouchesNothing) {
  K.Present_b = false;
  Board_QuarlF_Sleep(pDev_X);
  EXPECT_TRUE(K.Writes.empty());
  EXPECT_FALSE(Board_QuarlF_IsDevicePresent(pDev_X));
}

TEST_F(QuarlFFixture, LtcRequestCopiesTheRecordInAndOut) {
  Board_QuarlF_PreInit(pDev_X);
  Bd().LtcHigh_UL = 0x11223344;
  Bd().LtcLow_UL = 0x55667788;
  Bd().LtcStatus_UL = 0x3C;
  Board_QuarlF_DPCforISR(pDev_X, 1ull << 43);

  QUARLF_LTC_ACCESS Rec_X = {0xABCD, IOCTL_LTC_ACCESS_TYPE_GET_LTC_VALUE, 0, 0, {}};
  EXPECT_EQ(Board_QuarlF_IoCtl(pDev_X, QUARLF_IOCTL_LTC, &Rec_X, 20, 20), 0u);
  uint64_t Value_ULL = Rec_X.Value_ULL; // the record is packed
  EXPECT_EQ(Value_ULL, 0x1122334455667788ull);
  EXPECT_EQ(Rec_X.Status_UB, 0x3C);
  EXPECT_EQ(Rec_X.Unused_UL, 0xABCDu);
  EXPECT_TRUE(LogHas(TakeLog(), "TRACE LTC: IOCTL_LTC_ACCESS - IOCTL_LTC_ACCESS_TYPE_GET_LTC_VALUE"));
}

TEST_F(QuarlFFixture, LtcRequestRefusals) {
  Board_QuarlF_PreInit(pDev_X);
  Bd().LtcValue_ULL = 0x99;
  struct {
    const char *pName_c;
    uint32_t Type_UL, In_UL, Out_UL;
    bool FailIn_b, FailOut_b;
    uint32_t Status_UL;
  } pCase_X[] = {
      {"other access type", 1, 20, 20, false, false, 1},
      {"short input", 0, 19, 20, false, false, 3},
      {"short output", 0, 20, 8, false, false, 3},
      {"copy in fails", 0, 20, 20, true, false, 1},
      {"copy out fails", 0, 20, 20, false, true, 1},
  };
  for (const auto &C : pCase_X) {
    QUARLF_LTC_ACCESS Rec_X = {0, C.Type_UL, 0x1234, 0, {}};
    GL_CopyFromUserFails_b = C.FailIn_b;
    GL_CopyToUserFails_b = C.FailOut_b;
    EXPECT_EQ(Board_QuarlF_IoCtl(pDev_X, QUARLF_IOCTL_LTC, &Rec_X, C.In_UL, C.Out_UL), C.Status_UL) << C.pName_c;
    uint64_t Value_ULL = Rec_X.Value_ULL; // the record is packed
    EXPECT_EQ(Value_ULL, 0x1234u) << C.pName_c << ": the caller's record stays as it was";
  }
  GL_CopyFromUserFails_b = GL_CopyToUserFails_b = false;
  EXPECT_TRUE(LogHas(TakeLog(), "**ERR: Invalid IOCTL_LTC_ACCESS_TYPE"));
}

TEST_F(QuarlFFixture, OtherRequestsGoToTheirManagers) {
  Board_QuarlF_PreInit(pDev_X);
  uint8_t pBuf_UB[16] = {};
  EXPECT_EQ(Board_QuarlF_IoCtl(pDev_X, QUARLF_IOCTL_MAILBOX, pBuf_UB, 1084, 1084), 0x4D42u);
  EXPECT_EQ(Bd().Mailbox_X.pWord_UL[2], QUARLF_IOCTL_MAILBOX);
  EXPECT_EQ(Board_QuarlF_IoCtl(pDev_X, 0xc004db01, pBuf_UB, 4, 4), 0x7171u);
  EXPECT_EQ(K.Calls.back(), "Board_Quarl_IoCtl c004db01 4 4");
  int A_i = 0;
  Board_QuarlF_CleanUp(pDev_X, &A_i, &A_i, &A_i, &A_i, &A_i);
  EXPECT_EQ(K.Calls.back(), "Board_Quarl_CleanUp d=(nil)");
  Board_QuarlF_AckWakeup(pDev_X, 0x1234);
  EXPECT_TRUE(LogHas(TakeLog(), "==NFO: Wakeup acked for pid 00001234h"));
  EXPECT_EQ(Board_QuarlF_SetDrvPowerState(pDev_X, 3), 1u);
  K.DpcMask_ULL = 5;
  Board_QuarlF_DeviceRemove(pDev_X);
  EXPECT_EQ(K.DpcMask_ULL, 0u);
}

} // namespace
