// The internal calls that open a gateway by index for one status, and the
// fabrication-information part of a gateway handle.

#include "gateway/GatewayTestFixture.h"
#include "board/TestBoard.h"
#include "core/Api/Api.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Gateway/Gateway.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "support/StderrCapture.h"

using namespace SkelDrvProtocol_NS;

namespace {

// The unit tests link no load hook: the library object is made here.
class GatewayStatusTest : public CGatewaySimTest {
protected:
  void SetUp() override {
    GL_DbgMask_UL = 0;
    ZEPI_Create_ZephrinHD();
    ASSERT_NE(nullptr, GL_pApi_O);
  }
  void TearDown() override {
    ZEPI_Destroy_ZephrinHD();
    CGatewaySimTest::TearDown();
  }
};

// The items of a call's record: what follows the marker on its trace line.
std::string Record(const std::string &Trace, const std::string &Call, const std::string &Marker) {
  size_t Line_sz = Trace.find("[" + Call + "] ");
  while (Line_sz != std::string::npos) {
    size_t End_sz = Trace.find('\n', Line_sz);
    std::string Line = Trace.substr(Line_sz, End_sz - Line_sz);
    size_t At_sz = Line.find(Marker);
    if (At_sz != std::string::npos)
      return Line.substr(At_sz + Marker.size());
    Line_sz = Trace.find("[" + Call + "] ", End_sz);
  }
  return "(no record)";
}

} // namespace

TEST_F(GatewayStatusTest, NeedRestartBitOfAGatewayByIndex) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(2));
  Poke(DRVPROP_COMPONENT_NEED_RESTART, 0x4, 1);
  // The state checks are skipped: a gateway that needs a restart answers.
  Poke(DRVPROP_BOARD_STATE, 3, 1);
  const struct {
    int Index_i;
    unsigned int Component_UL;
    uint32_t Expected_UL;
  } CASES[] = {
      {1, 2, 4}, {1, 34, 4}, {1, 1, 0}, {0, 2, 0}, {2, 2, 0}, {-1, 2, 0},
  };
  for (const auto &Case : CASES)
    EXPECT_EQ(Case.Expected_UL, ZEPI_GetGatewayNeedRestartStatus(Case.Index_i, Case.Component_UL))
        << Case.Index_i << " " << Case.Component_UL;
  // Each question closes what it opened.
  EXPECT_EQ(0u, GL_pApi_O->GetNbOpenGateways());
  uint32_t Count_UL = 9;
  ASSERT_TRUE(SimControl_NS::DescriptorCount(Node(1), &Count_UL));
  EXPECT_EQ(0u, Count_UL);
}

TEST_F(GatewayStatusTest, RegisterKeyBitOfAGatewayByIndex) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  Poke(DRVPROP_COMPONENT_REGISTER_KEY, 0x2);
  EXPECT_EQ(2u, ZEPI_GetGatewayRegisterKeyStatus(0, 1));
  EXPECT_EQ(2u, ZEPI_GetGatewayRegisterKeyStatus(0, 33));
  EXPECT_EQ(0u, ZEPI_GetGatewayRegisterKeyStatus(0, 0));
  EXPECT_EQ(0u, ZEPI_GetGatewayRegisterKeyStatus(1, 1));
}

TEST_F(GatewayStatusTest, FabInfoInterfaceOfAGatewayHandleIsItsSwitchClient) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  void *Handle = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenGatewayHandle(0, &Handle));
  CGateway *pGateway = CGateway::ValidateHandle(Handle);
  ASSERT_NE(nullptr, pGateway);
  IFabInfo *pFabInfo_X = static_cast<IFabInfo *>(ZEPI_GetFabInfoInterface(Handle));
  ASSERT_EQ(static_cast<IFabInfo *>(pGateway->GetGatewayDrvIF()->GetMrpc()), pFabInfo_X);
  uint32_t pWords_UL[2] = {0x01020000, 7};
  EXPECT_EQ(DRV_STS_SUCCESS, pFabInfo_X->IFabInfo_Write(pWords_UL, 2));
  EXPECT_EQ(2u, pFabInfo_X->IFabInfo_GetSizeInUlong());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseGatewayHandle(Handle));
  EXPECT_EQ(nullptr, ZEPI_GetFabInfoInterface(nullptr));
}

TEST_F(GatewayStatusTest, BoardHandleIsNoGatewayHandle) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  CTestBoard Board;
  uint32_t Value_UL = 0;
  const struct {
    const char *pCall_c;
    uint32_t Result_UL;
  } CASES[] = {
      {"sync", ZEP_GatewaySync(Board.GetHandle())},
      {"close", ZEP_CloseGatewayHandle(Board.GetHandle())},
      {"property", ZEP_GetGatewayProperty(Board.GetHandle(), ZEP_CORE_GP_FIRMWARE_UC_VERSION, &Value_UL)},
  };
  for (const auto &Case : CASES)
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, Case.Result_UL) << Case.pCall_c;
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid received gateway handle"));
}

TEST_F(GatewayStatusTest, RecordsOfTheCallsByIndex) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  uint32_t Version_UL = 0, Requested_UL = 0, Length_UL = 0;
  const char *pName_c = nullptr;
  int Restart_i = 0;
  GL_DbgMask_UL = 0x3000;
  StderrCapture Capture;
  ASSERT_NE(nullptr, ZEP_GetGatewayModel(0));
  ZEP_GetGatewayFirmwareInfo(0, ZEP_GTW_FIRMWARE_SWITCH, &Version_UL, &Requested_UL, &pName_c, &Length_UL, &Restart_i);
  std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  // The model's exit record prints no item; the information call's records
  // carry the name of its compatibility form.
  EXPECT_EQ(";", Record(Trace, "ZEP_GetGatewayModel", "<-- API:exit"));
  EXPECT_EQ(";v:0x00000000;v:0x00000001;p:",
            Record(Trace, "ZEP_GetGatewayFirmwareInfo", "--> API:enter").substr(0, 29));
  EXPECT_EQ(";0x00000000;", Record(Trace, "ZEP_GetGatewayFirmwareInfo", "<-- API:exit").substr(0, 12));
  EXPECT_EQ(std::string::npos, Trace.find("ZEP_GetGatewayFirmwareInfoEx")) << Trace;
}

TEST_F(GatewayStatusTest, DeviceWalksCountOtherHandlesAndUpgradesInProgress) {
  // A board of a family without a platform class is listed but counts for
  // nothing: nobody can open it through the library.
  ASSERT_NO_FATAL_FAILURE(UseGateways(2, "", "quarlk"));
  EXPECT_EQ(0u, GL_pApi_O->NumberOfHandleOpenedOnAllBoards());
  EXPECT_EQ(0u, GL_pApi_O->NumberOfFWUpdateInProgressOnAllDevices());

  CGateway *pHeld = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, GL_pApi_O->CreateGateway(0, &pHeld, nullptr, 0, 0));
  Poke(DRVPROP_FW_UPDATE_IN_PROGRESS, 2, 0);
  // Gateway 1 is opened first by the walk itself, whose reset clears its count.
  Poke(DRVPROP_FW_UPDATE_IN_PROGRESS, 5, 1);
  EXPECT_EQ(1u, GL_pApi_O->NumberOfHandleOpenedOnAllBoards());
  EXPECT_EQ(2u, GL_pApi_O->NumberOfFWUpdateInProgressOnAllDevices());
  EXPECT_EQ(0u, Peek(DRVPROP_FW_UPDATE_IN_PROGRESS, 1));

  EXPECT_EQ(ZEPERR_NOERROR, GL_pApi_O->DestroyGateway(pHeld));
  EXPECT_EQ(0u, GL_pApi_O->NumberOfHandleOpenedOnAllBoards());
  // The walks leave nothing open behind them.
  for (uint32_t k = 0; k < 2; ++k) {
    uint32_t Count_UL = 9;
    ASSERT_TRUE(SimControl_NS::DescriptorCount(Node(k), &Count_UL));
    EXPECT_EQ(0u, Count_UL) << k;
  }
}
