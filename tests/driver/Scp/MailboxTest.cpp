// The board mailbox: framing limits, status word and recording.

#include "driver/Repository/DrvIF/HwComponent/Scp/MailboxIF.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/TestDrvIF.h"

#include <vector>

using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

// Checks the mailbox object against a simulated board, looking at the returned code and at how
// many mailbox requests reached the driver. SetUp opens the board first, because the mailbox is
// built on the fixture's driver interface. Command fills a parameter block that only borrows the
// caller's buffers, so they must outlive the call. Comparing request counts tells a refusal made
// before sending from one made afterwards.
class Mailbox : public CDrvIFTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenBoard("quarlf", "kavra-quarlf"));
    mpMailbox_X = std::make_unique<CMailboxIF>(mpDrvIF_X.get(), IOCTL_MAILBOX, 0);
  }
  _MAILBOX_CMD_PARAMS Command(uint32_t Cmd_UL, const uint32_t *pIn_UL, uint32_t NbIn_UL, uint32_t *pOut_UL,
                              uint32_t NbOut_UL, uint32_t *pStatus_UL) {
    _MAILBOX_CMD_PARAMS Params_X;
    Params_X.Cmd_UL = Cmd_UL;
    Params_X.pParamsIn_UL = pIn_UL;
    Params_X.NbParamsIn_UL = NbIn_UL;
    Params_X.TimeoutMs_UL = 1000;
    Params_X.pTarget_X = mpMailbox_X.get();
    Params_X.pParamsOut_UL = pOut_UL;
    Params_X.NbParamsOut_UL = NbOut_UL;
    Params_X.pStatus_UL = pStatus_UL;
    return Params_X;
  }
  std::unique_ptr<CMailboxIF> mpMailbox_X;
};

TEST_F(Mailbox, InputWordLimitIsTheDataArea) {
  std::vector<uint32_t> In_X(265, 0);
  // The vector holds 265 words, so both the accepted 264-word call and the refused 265-word call
  // point at real memory.
  _MAILBOX_CMD_PARAMS Full_X = Command(BoardProtocol_NS::SCP_CMD_TEST_WRITE_MAILBOX, In_X.data(), 264, nullptr, 0,
                                       nullptr);
  EXPECT_EQ(0u, mpMailbox_X->IMailboxIF_Cmd(&Full_X));
  EXPECT_EQ(1u, CountRequests(IOCTL_MAILBOX));

  _MAILBOX_CMD_PARAMS Over_X = Command(0xC030, In_X.data(), 265, nullptr, 0, nullptr);
  EXPECT_EQ(3u, mpMailbox_X->IMailboxIF_Cmd(&Over_X));
  EXPECT_EQ(3u, mpMailbox_X->IMailboxIF_Cmd(nullptr));
  EXPECT_EQ(1u, CountRequests(IOCTL_MAILBOX));
}

TEST_F(Mailbox, OutputWordsNeedAPointerAndAreCopied) {
  _MAILBOX_CMD_PARAMS NoOut_X = Command(0x0000, nullptr, 0, nullptr, 3, nullptr);
  EXPECT_EQ(3u, mpMailbox_X->IMailboxIF_Cmd(&NoOut_X));
  EXPECT_EQ(1u, CountRequests(IOCTL_MAILBOX)); // sent, then refused

  uint32_t pOut_UL[7] = {};
  // Starts nonzero so that the 0 expected below proves the command wrote the status.
  uint32_t Status_UL = 0x1234;
  _MAILBOX_CMD_PARAMS Version_X = Command(0x0000, nullptr, 0, pOut_UL, 7, &Status_UL);
  EXPECT_EQ(0u, mpMailbox_X->IMailboxIF_Cmd(&Version_X));
  EXPECT_EQ(0u, Status_UL);
  EXPECT_NE(0u, pOut_UL[0]);
}

TEST_F(Mailbox, FailedCommandStillWritesStatusAndIsRecorded) {
  // Recording is switched on before the command, so the list holds exactly this one record.
  mpDrvIF_X->SetLowLevelAccessesRecording(1);
  ASSERT_TRUE(InjectFault(IOCTL_MAILBOX, 0, DRV_STS_FAILED, 1));
  uint32_t pIn_UL[2] = {7, 9};
  uint32_t Status_UL = 0xDEADBEEF;
  _MAILBOX_CMD_PARAMS Params_X = Command(0x8030, pIn_UL, 2, nullptr, 0, &Status_UL);
  // The driver's failure comes back as 10, and the record keeps that 10 rather than the status
  // word.
  EXPECT_EQ(10u, mpMailbox_X->IMailboxIF_Cmd(&Params_X));
  // The record came back untouched: its status field still holds the command.
  EXPECT_EQ(0x8030u, Status_UL);
  ZEP_LOW_LEVEL_RECORD_LIST List_X = mpDrvIF_X->Recorder().GetRecordList();
  ASSERT_EQ(1u, List_X.size());
  const auto &Record_X = std::get<ZEP_MAILBOX_CMD_RECORD>(List_X.front());
  EXPECT_EQ(0x8030u, Record_X.Command_UL);
  EXPECT_EQ((std::vector<uint32_t>{7, 9}), Record_X.Input_UL);
  EXPECT_EQ(10u, Record_X.Status_UL);
}

TEST_F(Mailbox, WordAndBlockAccess) {
  EXPECT_EQ(0u, mpMailbox_X->Mailbox_Write(10, 0xCAFE));
  uint32_t Value_UL = 0;
  EXPECT_EQ(0u, mpMailbox_X->Mailbox_Read(10, &Value_UL));
  EXPECT_EQ(0xCAFEu, Value_UL);
  // A single-word read accepts a null result pointer, unlike the output words of a command.
  EXPECT_EQ(0u, mpMailbox_X->Mailbox_Read(10, nullptr));

  uint32_t pWords_UL[3] = {1, 2, 3};
  EXPECT_EQ(0u, mpMailbox_X->Mailbox_Write(100, pWords_UL, 3));
  uint32_t pRead_UL[3] = {};
  EXPECT_EQ(0u, mpMailbox_X->Mailbox_Read(100, pRead_UL, 3));
  EXPECT_EQ(2u, pRead_UL[1]);
  // The next three calls add one request between them: the zero-length read succeeds, while both
  // 265-word calls return 3.
  size_t Before_sz = CountRequests(IOCTL_MAILBOX);
  EXPECT_EQ(0u, mpMailbox_X->Mailbox_Read(100, pRead_UL, 0));
  EXPECT_EQ(3u, mpMailbox_X->Mailbox_Read(100, pRead_UL, 265));
  EXPECT_EQ(3u, mpMailbox_X->Mailbox_Write(100, pRead_UL, 265));
  EXPECT_EQ(Before_sz + 1, CountRequests(IOCTL_MAILBOX));
  // A different driver status from the earlier test, yet the caller again gets 10.
  ASSERT_TRUE(InjectFault(IOCTL_MAILBOX, 0, DRV_STS_BAD_STATE, 1));
  EXPECT_EQ(10u, mpMailbox_X->Mailbox_Read(100, pRead_UL, 3));
}

} // namespace
