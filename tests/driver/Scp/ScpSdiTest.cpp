// SDI and genlock commands of the system controller.

#include "driver/Repository/DrvIF/HwComponent/Scp/ScpSdiIF.h"
#include "driver/Scp/ScpTestSupport.h"

#include <algorithm>
#include <functional>

using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

// Shared by each controller object in these tests, so that the objects differ only in their class
// and callback.
const ScpConstructorParamsIn SCP_PARAMS = {0xc43cdb67, 0, 1, 1, 0};

class ScpSdi : public CScpTest {};

// Null output pointers must be caught before any mailbox request. GenlockGetUserConfig reports
// this with 10, the other methods here with 3.
TEST_F(ScpSdi, NullRecordsAreRefusedBeforeSending) {
  CScpSdiIF Sdi_X(mpDrvIF_X.get(), SCP_PARAMS);
  EXPECT_EQ(3u, Sdi_X.RxGetChannelStatus(0, nullptr));
  EXPECT_EQ(3u, Sdi_X.RxGetLinkStatus(0, nullptr));
  EXPECT_EQ(3u, Sdi_X.GetInputFormat(nullptr));
  CScpSdiHWGnlkIF Gnlk_X(mpDrvIF_X.get(), SCP_PARAMS, nullptr);
  uint32_t A_UL = 0, B_UL = 0;
  EXPECT_EQ(10u, Gnlk_X.GenlockGetUserConfig(&A_UL, &B_UL, nullptr));
  EXPECT_EQ(3u, Gnlk_X.GetActiveLoopback(nullptr));
  EXPECT_EQ(0u, CountRequests(IOCTL_MAILBOX));
}

// A refusal names the operation that was asked, not the helper that wrote it.
TEST_F(ScpSdi, RefusalLinesNameTheOperation) {
  CScpSdiIF Sdi_X(mpDrvIF_X.get(), SCP_PARAMS);
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(3u, Sdi_X.RxGetLinkStatus(0, nullptr));
  const std::string Text = Trelvane::Dbg::GetErrorMessage();
  // Position 0 means the very first line already carries the name of the operation.
  EXPECT_EQ(0u, Text.find("[RxGetLinkStatus] [ScpSdiIF")) << Text;
  EXPECT_NE(std::string::npos, Text.find("A pointer is null: pRxGetLinkStatus_X = 0\n[RxGetLinkStatus] [")) << Text;
  EXPECT_EQ(std::string::npos, Text.find("[NullPointer]")) << Text;
  // An out pointer of the method itself: its own failure line only.
  CScpSdiHWGnlkIF Gnlk_X(mpDrvIF_X.get(), SCP_PARAMS, nullptr);
  // std::function lets methods of two different classes run through the same checks.
  struct {
    const char *pName_c;
    std::function<uint32_t()> Call;
  } Cases[] = {{"GetInputFormat", [&] { return Sdi_X.GetInputFormat(nullptr); }},
               {"GetActiveLoopback", [&] { return Gnlk_X.GetActiveLoopback(nullptr); }}};
  for (const auto &C : Cases) {
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(3u, C.Call());
    const std::string Line = Trelvane::Dbg::GetErrorMessage();
    EXPECT_EQ(0u, Line.find(std::string("[") + C.pName_c + "] [ScpSdiIF")) << Line;
    const std::string End = std::string("] ") + C.pName_c + " failed\n";
    // Stops the test if the line is too short, because the subtraction below would wrap around.
    ASSERT_GE(Line.size(), End.size()) << Line;
    EXPECT_EQ(End, Line.substr(Line.size() - End.size())) << Line;
    // One newline means one line: no separate null-pointer message comes before the failure line.
    EXPECT_EQ(1, std::count(Line.begin(), Line.end(), '\n')) << Line;
  }
}

TEST_F(ScpSdi, CommandsReachTheController) {
  CScpSdiIF Sdi_X(mpDrvIF_X.get(), SCP_PARAMS);
  mpDrvIF_X->SetLowLevelAccessesRecording(1);
  EXPECT_EQ(0u, Sdi_X.GenlockEnable(0x21, 5));
  const ZEP_MAILBOX_CMD_RECORD Enable_X = std::get<ZEP_MAILBOX_CMD_RECORD>(mpDrvIF_X->Recorder().GetRecordList().front());
  EXPECT_EQ(0x8030u, Enable_X.Command_UL);
  // The 5 passed as second argument goes out as 1, while 0x21 is sent unchanged.
  EXPECT_EQ((std::vector<uint32_t>{0x21, 1}), Enable_X.Input_UL);
  EXPECT_EQ(0u, Sdi_X.GenlockDisable());
  EXPECT_EQ(0u, Sdi_X.SetVCXOVoltage(1234));
  // Preset to a value other than 0, so the 0 expected below must have been written by the call.
  uint32_t Format_UL = 0xFFFF;
  EXPECT_EQ(0u, Sdi_X.GetInputFormat(&Format_UL));
  EXPECT_EQ(0u, Format_UL);

  _SCPSDI_RX_GET_CHANNEL_STATUS Channel_X = {};
  ASSERT_EQ(0u, Sdi_X.RxGetChannelStatus(1, &Channel_X));
  // The simulated answer counts its bytes from 0x40 for channel 1.
  EXPECT_EQ(0x44u, Channel_X.Field2_UB);
  // Offset 9 gives 0x40 + 9 = 0x49. The four bytes from offset 12, 0x4C to 0x4F, form the next
  // value with the lowest byte first.
  EXPECT_EQ(0x49u, Channel_X.Field6_UL);
  EXPECT_EQ(0x4F4E4D4Cu, Channel_X.Field9_UL);
  _SCPSDI_RX_GET_LINK_STATUS Link_X = {};
  ASSERT_EQ(0u, Sdi_X.RxGetLinkStatus(0, &Link_X));
  EXPECT_EQ(51u, Link_X.Field16_UL);

  ASSERT_TRUE(InjectFault(IOCTL_MAILBOX, 0, DRV_STS_FAILED, 1));
  EXPECT_EQ(10u, Sdi_X.GenlockDisable());
}

TEST_F(ScpSdi, UserConfigurationAndLoopback) {
  int Calls_i = 0;
  // The callback returns 1 on its first call, and a nonzero result ends the wait, so exactly one
  // call is expected.
  CScpSdiHWGnlkIF Gnlk_X(mpDrvIF_X.get(), SCP_PARAMS, [&] { return ++Calls_i; });
  EXPECT_EQ(0u, Gnlk_X.GenlockSetUserConfig(3, 4, 1));
  EXPECT_EQ(1, Calls_i);
  uint32_t pConfig_UL[3] = {};
  ASSERT_EQ(0u, Gnlk_X.GenlockGetUserConfig(&pConfig_UL[0], &pConfig_UL[1], &pConfig_UL[2]));
  EXPECT_EQ((std::vector<uint32_t>{3, 4, 1}), std::vector<uint32_t>(pConfig_UL, pConfig_UL + 3));
  EXPECT_EQ(0u, Gnlk_X.SetActiveLoopback(1));
  int Loopback_i = 0;
  EXPECT_EQ(0u, Gnlk_X.GetActiveLoopback(&Loopback_i));
  EXPECT_EQ(1, Loopback_i);
}

// A callback that keeps returning 0 means the configuration is not applied yet. The wait gives up
// after 101 calls with code 1, distinct from 3 and 10.
TEST_F(ScpSdi, ConfigurationNeverAppliedTimesOutAfterOneSecondOfPolls) {
  int Calls_i = 0;
  CScpSdiHWGnlkIF Gnlk_X(mpDrvIF_X.get(), SCP_PARAMS, [&] {
    ++Calls_i;
    return 0;
  });
  EXPECT_EQ(1u, Gnlk_X.GenlockSetUserConfig(1, 2, 0));
  EXPECT_EQ(101, Calls_i);
  // Running out of time is told by the return code alone and adds no error text.
  EXPECT_STREQ("", Trelvane::Dbg::GetErrorMessage());
}

} // namespace
