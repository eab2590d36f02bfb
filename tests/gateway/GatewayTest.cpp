// The gateway object, its driver interface and its switch management client
// against the simulated gateway.

#include "gateway/GatewayTestFixture.h"
#include "ZephrinHD.h"
#include "core/Board/BoardFactory.h"
#include "core/Gateway/Gateway.h"
#include "driver/Gateway/DrvIFGateway/GatewayDrvProtocol.h"
#include "driver/Gateway/DrvIFGateway/MRPC_Gas_Reader_Accessor.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "sim/core/SimGateway.h"
#include "support/ForkedChild.h"

#include <string>
#include <vector>

using namespace GatewayDrvProtocol_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// Reading also clears, so each call returns what was reported since the last one, and a second
// call in a row cannot see the same text. Tests that need several searches keep the returned copy.
std::string ErrorText() {
  std::string Text = Trelvane::Dbg::GetErrorMessage();
  Trelvane::Dbg::ClearErrorMessage();
  return Text;
}

BoardDescription Gateway(uint32_t Index_UL) {
  BoardDescription Description_X;
  Description_X.GlobalIndex_UL = Index_UL;
  Description_X.FamilyIndex_UL = Index_UL;
  return Description_X;
}

// Reads one word of a micro-controller's state block, found at the base plus Uc_UL strides plus
// the field's offset. Fatal assertions need a function without a return value, so a failed read is
// not reported here and gives 0.
uint32_t UcState(uint32_t Uc_UL, uint32_t Field_UL) {
  uint32_t Value_UL = 0;
  SimControl_NS::PeekRegister("kavra-gwy0", MRPC_BAR,
                              SimGateway_NS::SIM_GW_UC_STATE + Uc_UL * SimGateway_NS::SIM_GW_UC_STATE_STRIDE +
                                  Field_UL,
                              &Value_UL);
  return Value_UL;
}

// A fatal assertion ends only this helper, not the test that called it, so callers wrap the call
// in ASSERT_NO_FATAL_FAILURE.
void PokeGas(uint32_t Byte_UL, uint32_t Value_UL) {
  ASSERT_TRUE(SimControl_NS::PokeRegister("kavra-gwy0", 1, Byte_UL, Value_UL));
}

// Constructing the interface already opens the device and, in the state after an upgrade, reads
// versions and settles the board state. Whatever should influence this must be poked before the
// call.
CGatewayDrvIF_NS::CGatewayDrvIF OpenDrvIF() {
  return CGatewayDrvIF_NS::CGatewayDrvIF(Gateway(0), CDriverDescription("kavra-gwy", 0x06020001, 1, "kavra-gwy"));
}

void SetUcState(uint32_t Uc_UL, uint32_t Field_UL, uint32_t Value_UL) {
  ASSERT_TRUE(SimControl_NS::PokeRegister(
      "kavra-gwy0", MRPC_BAR,
      SimGateway_NS::SIM_GW_UC_STATE + Uc_UL * SimGateway_NS::SIM_GW_UC_STATE_STRIDE + Field_UL, Value_UL));
}

// Works on CGateway and driver interface objects directly, without creating the library object
// that the tests of the public calls use.
class GatewayTest : public CGatewaySimTest {
protected:
  void SetUp() override {
    GL_DbgMask_UL = 0;
    // The error text outlives a test, so leftovers of an earlier one could satisfy or spoil a
    // search made here.
    Trelvane::Dbg::ClearErrorMessage();
  }
  // Writes the fabrication record through the gateway's own client.
  static void WriteFabInfo(CGateway &Gateway_X, std::vector<uint32_t> Words_UL) {
    // The gateway must be open: before Open and after Close, GetGatewayDrvIF returns null.
    ASSERT_EQ(DRV_STS_SUCCESS, Gateway_X.GetGatewayDrvIF()->GetMrpc()->IFabInfo_Write(
                                   Words_UL.data(), static_cast<uint32_t>(Words_UL.size())));
  }
};

} // namespace

TEST_F(GatewayTest, FactoryCountsGatewaysApartFromBoards) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(2, "", "quarlk"));
  EXPECT_EQ(2u, CGatewayDrvIF_NS::CGatewayDrvIF::GetNbBoard());
  EXPECT_EQ(2u, CGatewayFactory::Instance().ListBoards().size());
  EXPECT_EQ(1u, CBoardFactory::Instance().ListBoards().size());
  std::unique_ptr<CGateway> pGateway;
  EXPECT_EQ(ZEPERR_NOERROR, CGatewayFactory::Instance().CreateBoardInstance(1, &pGateway));
  ASSERT_NE(nullptr, pGateway);
  // Not a handle until the open that made it lists it.
  EXPECT_EQ(nullptr, CGateway::ValidateHandle(pGateway->GetHandle()));
  EXPECT_EQ(nullptr, pGateway->GetGatewayDrvIF()); // constructed only
  // Index 2 is one past the last of two gateways. The failed call also empties the pointer, so the
  // instance made for index 1 is gone afterwards.
  EXPECT_EQ(ZEPERR_NOTFOUND, CGatewayFactory::Instance().CreateBoardInstance(2, &pGateway));
  EXPECT_EQ(nullptr, pGateway);
}

TEST_F(GatewayTest, FirstReferenceChecksTheBoardState) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  const struct {
    uint32_t State_UL;
    uint32_t Error_UL;
    const char *pMessage_c;
  } CASES[] = {
      {0, ZEPERR_NOERROR, ""},
      {1, ZEPERR_FIRMWAREMISMATCH, "]  Firmware vs. Driver mismatch"},
      {2, ZEPERR_FAILSAFE, "Fail-safe firmware loaded"},
      {3, ZEPERR_DEVICENEEDSRESTART, "Device needs a restart from the computer"},
      // Building the driver interface settles the state after an upgrade: the
      // micro-controller's version now differs from the one required (0).
      {4, ZEPERR_FIRMWAREMISMATCH, "]  Firmware vs. Driver mismatch"},
      {5, ZEPERR_DEVICENEEDSSHUTDOWN, "Device needs a shutdown from the computer"},
      {9, ZEPERR_FATALERROR, "Invalid board state (00000009h)"},
  };
  for (const auto &Case : CASES) {
    SCOPED_TRACE(Case.State_UL);
    Poke(DRVPROP_BOARD_STATE, Case.State_UL);
    // The 7 is a marker: a successful first open resets it to 0, while a refused one must leave it
    // alone. The checks below tell the two apart by it.
    Poke(DRVPROP_FW_UPDATE_IN_PROGRESS, 7);
    CGateway Gateway_O(Gateway(0));
    uint32_t RefCount_UL = 0;
    EXPECT_EQ(Case.Error_UL, Gateway_O.Open(0, 0, &RefCount_UL, 0));
    EXPECT_EQ(1u, RefCount_UL); // written on failure too
    std::string Text = ErrorText();
    EXPECT_NE(std::string::npos, Text.find(Case.pMessage_c)) << Text;
    if (Case.Error_UL == ZEPERR_NOERROR) {
      EXPECT_NE(nullptr, Gateway_O.GetGatewayDrvIF());
      EXPECT_EQ(0u, Peek(DRVPROP_FW_UPDATE_IN_PROGRESS)); // the first reference resets it
      EXPECT_EQ(0, access(LockFile(0, 0).c_str(), F_OK));
      EXPECT_EQ(0, access(LockFile(0, 1).c_str(), F_OK));
    } else {
      EXPECT_EQ(nullptr, Gateway_O.GetGatewayDrvIF()); // nothing stays open
      EXPECT_EQ(7u, Peek(DRVPROP_FW_UPDATE_IN_PROGRESS));
    }
    // Close is called after refused opens as well and must succeed there too, although nothing is
    // open.
    EXPECT_EQ(ZEPERR_NOERROR, Gateway_O.Close());
    EXPECT_EQ(nullptr, Gateway_O.GetGatewayDrvIF());
  }
}

TEST_F(GatewayTest, ForceOrDisabledChecksOpenInAnyState) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  // State 4 is left out because building the driver interface replaces it by 0 or 1 before the
  // state is checked.
  for (uint32_t State_UL : {1u, 2u, 3u, 5u}) {
    SCOPED_TRACE(State_UL);
    Poke(DRVPROP_BOARD_STATE, State_UL);
    Poke(DRVPROP_COMPONENT_REGISTER_KEY, 0);
    CGateway Forced_O(Gateway(0));
    EXPECT_EQ(ZEPERR_NOERROR, Forced_O.Open(0, 0, nullptr, 1));
    // Must come before the second open. While another reference exists, an open skips the state
    // check anyway, and the disabled check would prove nothing.
    Forced_O.Close();
    // Only the bit of type 2 is set, yet the open succeeds in each of these states: one disabled
    // component is enough to pass the check of the whole board.
    Poke(DRVPROP_COMPONENT_REGISTER_KEY, 0x4);
    CGateway Disabled_O(Gateway(0));
    EXPECT_EQ(ZEPERR_NOERROR, Disabled_O.Open(0, 0, nullptr, 0));
  }
}

TEST_F(GatewayTest, LaterReferenceSkipsChecksAndReset) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  CGateway First_O(Gateway(0)), Second_O(Gateway(0));
  uint32_t RefCount_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, First_O.Open(0, 0, &RefCount_UL, 0));
  EXPECT_EQ(1u, RefCount_UL);
  // State 3 would refuse a first reference, and a first reference would set the count of 2 back to
  // 0. The second open succeeding with the count intact shows that both steps were left out.
  Poke(DRVPROP_BOARD_STATE, 3);
  Poke(DRVPROP_FW_UPDATE_IN_PROGRESS, 2);
  ASSERT_EQ(ZEPERR_NOERROR, Second_O.Open(0, 0, &RefCount_UL, 0));
  EXPECT_EQ(2u, RefCount_UL);
  EXPECT_EQ(2u, Peek(DRVPROP_FW_UPDATE_IN_PROGRESS));
  uint32_t Count_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Second_O.GetOpenedHandleCounter(&Count_UL));
  EXPECT_EQ(2u, Count_UL);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Second_O.GetOpenedHandleCounter(nullptr));
  // Both handles share the general lock.
  EXPECT_EQ(ZEPERR_NOERROR, First_O.Lock());
  // Each handle releases the lock before the other takes it, since both use the same mutex.
  EXPECT_EQ(0u, First_O.Unlock());
  EXPECT_EQ(ZEPERR_NOERROR, Second_O.Lock());
  EXPECT_EQ(0u, Second_O.Unlock());
  // Closing gives up this object's mutex, so its next Lock fails with an error instead of waiting,
  // although First_O is still open on the same device.
  Second_O.Close();
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_FATALERROR, Second_O.Lock());
  EXPECT_NE(std::string::npos, ErrorText().find("The gateway mutex has not been created"));
}

TEST_F(GatewayTest, AnotherProcessHoldsTheFirstReference) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  // The child reports O once it holds the first reference and keeps the gateway open until it
  // receives Q. Its exit code tells which step failed: 10 for the open, 11 for the wait.
  ForkedChild Child([](ForkedChild::Channel &Parent) {
    CGateway Gateway_O(Gateway(0));
    uint32_t RefCount_UL = 0;
    if (Gateway_O.Open(0, 0, &RefCount_UL, 0) != ZEPERR_NOERROR || RefCount_UL != 1)
      return 10;
    Parent.Send('O');
    if (!Parent.Receive('Q'))
      return 11;
    Gateway_O.Close();
    return 0;
  });
  // Waiting here fixes the order. Without it the parent might open first, become the first
  // reference and be refused because of the board state.
  ASSERT_TRUE(Child.Receive('O'));
  // A later reference neither checks the state nor resets the device.
  Poke(DRVPROP_BOARD_STATE, 5);
  Poke(DRVPROP_FW_UPDATE_IN_PROGRESS, 1);
  CGateway Gateway_O(Gateway(0));
  uint32_t RefCount_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Gateway_O.Open(0, 0, &RefCount_UL, 0));
  EXPECT_EQ(2u, RefCount_UL);
  EXPECT_EQ(1u, Peek(DRVPROP_FW_UPDATE_IN_PROGRESS));
  Child.Send('Q');
  // Join waits until the child has closed its gateway and ended; only then is the count sure to
  // have dropped from 2 to 1. The count therefore spans processes.
  EXPECT_EQ(0, Child.Join());
  uint32_t Count_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Gateway_O.GetOpenedHandleCounter(&Count_UL));
  EXPECT_EQ(1u, Count_UL);
}

TEST_F(GatewayTest, OpenFailsWithoutDeviceOrWithAnotherInterfaceVersion) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1, ":ifversion=0x06010000"));
  CGateway Gateway_O(Gateway(0));
  EXPECT_EQ(ZEPERR_LIBRARYMISMATCH, Gateway_O.Open(0, 0, nullptr, 0));
  // Both messages are looked for in one text: the reason found by the driver interface and the
  // failure that the gateway object adds to it.
  std::string Text = ErrorText();
  EXPECT_NE(std::string::npos, Text.find("Creating driver interface fails")) << Text;
  EXPECT_NE(std::string::npos, Text.find("Library version does not match the driver version")) << Text;
  CGateway Absent_O(Gateway(1));
  EXPECT_EQ(ZEPERR_FATALERROR, Absent_O.Open(1, 0, nullptr, 0));
  EXPECT_EQ(nullptr, Absent_O.GetGatewayDrvIF());
}

TEST_F(GatewayTest, PropertiesComeFromTheInformationRecordAndTheDriver) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  Poke(GWPROP_SWITCH_FW_VERSION, 0x01020304);
  Poke(GWPROP_SWITCH_CFG_VERSION, 0x0000123F); // low 4 bits dropped
  Poke(GWPROP_UC_VERSION, 0x00010200);
  Poke(GWPROP_SWITCH_FW_REQUIRED, 0x01020305);
  Poke(GWPROP_SWITCH_CFG_REQUIRED, 0x0000456A);
  Poke(GWPROP_UC_REQUIRED, 0x00010201);
  SetUcState(0, SimGateway_NS::SIM_GW_UC_STATUS_WORD_1, 0x11111111);
  SetUcState(0, SimGateway_NS::SIM_GW_UC_STATUS_WORD_2, 0x22222222);
  SetUcState(0, SimGateway_NS::SIM_GW_UC_STATUS_WORD_3, 0x33333333);
  CGateway Gateway_O(Gateway(0));
  ASSERT_EQ(ZEPERR_NOERROR, Gateway_O.Open(0, 0, nullptr, 0));
  // These masks are poked after the open and still show up below: property 0x30000006 answers 1
  // from bit 1 of the restart mask, and 0x3000000F answers 1 from bit 0 of the shutdown mask.
  Poke(DRVPROP_COMPONENT_NEED_RESTART, 0x2);  // the switch firmware
  Poke(DRVPROP_COMPONENT_NEED_SHUTDOWN, 0x1); // the micro-controller
  Trelvane::Dbg::ClearErrorMessage();
  const struct {
    uint32_t Property_UL, Value_UL;
  } CASES[] = {
      {0x30000000, 0x01020304}, {0x30000001, 0x00001230}, {0x30000002, 0x00010200}, {0x30000003, 0x01020305},
      {0x30000004, 0x00004560}, {0x30000005, 0x00010201}, {0x30000006, 1},          {0x30000007, 0},
      {0x30000008, 0},          {0x30000009, 0x11111111}, {0x3000000A, 0x22222222}, {0x3000000B, 0x33333333},
      {0x3000000C, 0},          {0x3000000D, 0},          {0x3000000E, 0},          {0x3000000F, 1},
  };
  for (const auto &Case : CASES) {
    // Starts from a value no case expects, so the cases that expect 0 also prove that the call
    // wrote its output.
    uint32_t Value_UL = 0xABCDEF;
    EXPECT_EQ(ZEPERR_NOERROR, Gateway_O.GetGatewayProperty(Case.Property_UL, &Value_UL)) << std::hex << Case.Property_UL;
    EXPECT_EQ(Case.Value_UL, Value_UL) << std::hex << Case.Property_UL;
  }
  uint32_t Value_UL = 0;
  // One past the last property of the table. A refused identifier still writes the output, as
  // 0xFFFFFFFF, and so does an unknown capability below.
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, Gateway_O.GetGatewayProperty(0x30000010, &Value_UL));
  EXPECT_EQ(0xFFFFFFFFu, Value_UL);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Gateway_O.GetGatewayProperty(0x30000000, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDCAPABILITY, Gateway_O.GetGatewayCapability(0x30000001, &Value_UL));
  EXPECT_EQ(0xFFFFFFFFu, Value_UL);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Gateway_O.GetGatewayCapability(0x30000000, nullptr));
  // These refusals are told by the return code alone and add nothing to the error text.
  EXPECT_TRUE(ErrorText().empty());
}

TEST_F(GatewayTest, FirmwareInfoPerType) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  Poke(GWPROP_UC_VERSION, 0x100);
  Poke(GWPROP_UC_REQUIRED, 0x101);
  Poke(GWPROP_SWITCH_CFG_VERSION, 0x230);
  Poke(GWPROP_SWITCH_CFG_REQUIRED, 0x240);
  CGateway Gateway_O(Gateway(0));
  ASSERT_EQ(ZEPERR_NOERROR, Gateway_O.Open(0, 0, nullptr, 0));
  // Bit 2 asks for a restart and bit 0 for a shutdown. Type 0 must therefore answer restart 0 and
  // shutdown 1, and type 2 the reverse, which shows that the two masks are not mixed up.
  Poke(DRVPROP_COMPONENT_NEED_RESTART, 0x4);
  Poke(DRVPROP_COMPONENT_NEED_SHUTDOWN, 0x1);
  Trelvane::Dbg::ClearErrorMessage();
  uint32_t Version_UL = 0, Requested_UL = 0, Length_UL = 99;
  const char *pName_c = nullptr;
  int Restart_i = -1, Shutdown_i = -1;
  EXPECT_EQ(ZEPERR_NOERROR,
            Gateway_O.GetGatewayFirmwareInfo(0, &Version_UL, &Requested_UL, &pName_c, &Length_UL, &Restart_i, &Shutdown_i));
  EXPECT_EQ(0x100u, Version_UL);
  EXPECT_EQ(0x101u, Requested_UL);
  ASSERT_NE(nullptr, pName_c);
  EXPECT_EQ(std::string(pName_c).size(), Length_UL);
  EXPECT_EQ(0, Restart_i);
  EXPECT_EQ(1, Shutdown_i);
  EXPECT_EQ(ZEPERR_NOERROR,
            Gateway_O.GetGatewayFirmwareInfo(2, &Version_UL, &Requested_UL, &pName_c, &Length_UL, &Restart_i, &Shutdown_i));
  EXPECT_EQ(0x230u, Version_UL);
  EXPECT_EQ(0x240u, Requested_UL);
  EXPECT_EQ(1, Restart_i);
  EXPECT_EQ(0, Shutdown_i);
  EXPECT_EQ(ZEPERR_BADARG,
            Gateway_O.GetGatewayFirmwareInfo(3, &Version_UL, &Requested_UL, &pName_c, &Length_UL, &Restart_i, &Shutdown_i));
  // For an unknown type the name and length are overwritten, so the caller is not left with those
  // of the type asked for before.
  EXPECT_STREQ("", pName_c);
  EXPECT_EQ(0u, Length_UL);
  // The type is valid here; the missing last output pointer alone makes the call fail.
  EXPECT_EQ(ZEPERR_BADARG,
            Gateway_O.GetGatewayFirmwareInfo(0, &Version_UL, &Requested_UL, &pName_c, &Length_UL, &Restart_i, nullptr));
  EXPECT_EQ(0u, Gateway_O.GetDeviceComponentNeedRestartStatus(3));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid firmware type 3"));
}

TEST_F(GatewayTest, CheckDisabledBitsTakeTheTypeModulo32) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  CGateway Gateway_O(Gateway(0));
  EXPECT_EQ(0u, Gateway_O.IsFwCheckDisabled(2)); // not open
  ASSERT_EQ(ZEPERR_NOERROR, Gateway_O.Open(0, 0, nullptr, 0));
  Poke(DRVPROP_COMPONENT_REGISTER_KEY, 0x4);
  // The result is the masked bit itself, not 0 or 1: type 2 gives 1 << 2 = 4. Type 34 gives the
  // same, as 34 modulo 32 is 2.
  EXPECT_EQ(4u, Gateway_O.IsFwCheckDisabled(2));
  EXPECT_EQ(4u, Gateway_O.IsFwCheckDisabled(34));
  EXPECT_EQ(0u, Gateway_O.IsFwCheckDisabled(1));
}

TEST_F(GatewayTest, SynchronisationSignalNeedsCapabilityAndProductVersion) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  CGateway Gateway_O(Gateway(0));
  ASSERT_EQ(ZEPERR_NOERROR, Gateway_O.Open(0, 0, nullptr, 0));
  // No fabrication record yet: no product version.
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(0u, Gateway_O.GetProductVersion());
  EXPECT_NE(std::string::npos, ErrorText().find("Could not read Fab Info (status=Failed)"));
  // The top byte of a word is its tag and the 16 bits below it are the version: 0x0101FF00 gives
  // 0x01FF and 0x01020000 gives 0x0200. Words with other tags are skipped, and without tag 0x01
  // the version is 0. Support begins between 0x01FF and 0x0200.
  const struct {
    std::vector<uint32_t> Words_UL;
    uint16_t Version_UW;
    int Supported_i;
  } CASES[] = {
      {{0x0001FF00, 0x0101FF00, 0x01030000}, 0x01FF, 0}, // first word tagged 0x01 wins
      {{0x02000000, 0x00000000, 0x01020000}, 0x0200, 1},
      {{0x00000000, 0x02FFFF00}, 0, 0},
  };
  for (const auto &Case : CASES) {
    ASSERT_NO_FATAL_FAILURE(WriteFabInfo(Gateway_O, Case.Words_UL));
    // The gateway stays open while its record is rewritten, so the version has to come from the
    // record as it is now, not from a value kept since the open.
    EXPECT_EQ(Case.Version_UW, Gateway_O.GetProductVersion());
    EXPECT_EQ(Case.Supported_i, Gateway_O.SupportsTofSyncSignal());
    uint32_t Value_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, Gateway_O.GetGatewayCapability(0x30000000, &Value_UL));
    EXPECT_EQ(static_cast<uint32_t>(Case.Supported_i), Value_UL);
    // The counter keeps running from case to case, so it is compared with its value just before
    // the call. An unsupported gateway must refuse the signal and leave the counter as it was.
    uint32_t Before_UL = UcState(0, SimGateway_NS::SIM_GW_UC_TOF_COUNT);
    EXPECT_EQ(Case.Supported_i ? ZEPERR_NOERROR : ZEPERR_INVALIDHANDLE, Gateway_O.SendTofSyncSignal());
    EXPECT_EQ(Before_UL + (Case.Supported_i ? 1 : 0), UcState(0, SimGateway_NS::SIM_GW_UC_TOF_COUNT));
  }
}

TEST_F(GatewayTest, NoSignalWithoutTheCapabilityBit) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  // Version 0x0200 is enough for the signal in the test above, so here the cleared capability
  // property alone decides.
  Poke(GWPROP_CAPABILITIES, 0);
  CGateway Gateway_O(Gateway(0));
  ASSERT_EQ(ZEPERR_NOERROR, Gateway_O.Open(0, 0, nullptr, 0));
  ASSERT_NO_FATAL_FAILURE(WriteFabInfo(Gateway_O, {0x01020000}));
  EXPECT_EQ(0x0200u, Gateway_O.GetProductVersion());
  EXPECT_EQ(0, Gateway_O.SupportsTofSyncSignal());
}

TEST_F(GatewayTest, FabricationRecordReadsAtMostWhatIsAskedAndStored) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  CGateway Gateway_O(Gateway(0));
  ASSERT_EQ(ZEPERR_NOERROR, Gateway_O.Open(0, 0, nullptr, 0));
  MRPC &Mrpc_X = *Gateway_O.GetGatewayDrvIF()->GetMrpc();
  Trelvane::Dbg::ClearErrorMessage();
  std::vector<uint32_t> Words_UL;
  for (uint32_t i = 0; i < 10; ++i)
    Words_UL.push_back(0x1000 + i);
  ASSERT_NO_FATAL_FAILURE(WriteFabInfo(Gateway_O, Words_UL));
  EXPECT_EQ(10u, Mrpc_X.IFabInfo_GetSizeInUlong());
  std::vector<uint32_t> Read_UL(254, 0xEEEEEEEE);
  // The count goes in as the number of words wanted and comes out as the number stored. Asking for
  // 3 of 10 fills three words, returns 10 and leaves word 3 at its marker value.
  uint32_t Count_UL = 3;
  EXPECT_EQ(DRV_STS_SUCCESS, Mrpc_X.ReadFabInfo(Read_UL.data(), &Count_UL));
  EXPECT_EQ(10u, Count_UL);
  EXPECT_EQ(0x1002u, Read_UL[2]);
  EXPECT_EQ(0xEEEEEEEEu, Read_UL[3]);
  Count_UL = 254; // a whole page
  EXPECT_EQ(DRV_STS_SUCCESS, Mrpc_X.ReadFabInfo(Read_UL.data(), &Count_UL));
  EXPECT_EQ(std::vector<uint32_t>(Read_UL.begin(), Read_UL.begin() + 10), Words_UL);
  Count_UL = 255;
  EXPECT_EQ(DRV_STS_BAD_ARG, Mrpc_X.ReadFabInfo(Read_UL.data(), &Count_UL));
  EXPECT_NE(std::string::npos, ErrorText().find("BufferSize_UL (255) is too big compared with MaxBufferSize_UL (1024)"));
  // Words_UL holds only ten words, so the length must be refused before anything is read from the
  // buffer. The limit is 254 words, or 1016 bytes.
  EXPECT_EQ(DRV_STS_BAD_ARG, Mrpc_X.IFabInfo_Write(Words_UL.data(), 255));
  EXPECT_EQ(DRV_STS_BAD_ARG, Mrpc_X.ReadFabInfo(nullptr, &Count_UL));
  EXPECT_NE(std::string::npos, ErrorText().find("A pointer is NULL: pFabInfo_UL"));
  // A full page round-trips.
  std::vector<uint32_t> Page_UL(254);
  // Word i consists of four bytes of value i, up to 0xFDFDFDFD for word 253. No two words are
  // equal, so a lost, repeated or moved word shows in the comparison.
  for (uint32_t i = 0; i < 254; ++i)
    Page_UL[i] = i * 0x01010101u;
  ASSERT_NO_FATAL_FAILURE(WriteFabInfo(Gateway_O, Page_UL));
  EXPECT_EQ(DRV_STS_SUCCESS, Mrpc_X.IFabInfo_Read(Read_UL.data(), 254));
  EXPECT_EQ(Page_UL, Read_UL);
}

TEST_F(GatewayTest, SerialNumberFromTheChipWithoutMicroController) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1, ":uc=0"));
  CGateway Gateway_O(Gateway(0));
  ASSERT_EQ(ZEPERR_NOERROR, Gateway_O.Open(0, 0, nullptr, 0));
  const BOARD_GATEWAY_INFO &Info_X = Gateway_O.GetGatewayDrvIF()->GetInfo();
  EXPECT_EQ(0x53570000u, Info_X.pSerial_UL[0]); // device 0
  EXPECT_EQ(0u, Info_X.pSerial_UL[1]);
  uint32_t Word_UL = 0;
  Trelvane::Dbg::ClearErrorMessage();
  // One null pointer among four valid ones is enough for the read to be refused.
  EXPECT_EQ(DRV_STS_BAD_ARG, Gateway_O.GetGatewayDrvIF()->Board_ReadSSN(&Word_UL, &Word_UL, nullptr, &Word_UL));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid pointer(s) provided."));
  // No micro-controller answers: no product version, no signal.
  EXPECT_EQ(0, Gateway_O.SupportsTofSyncSignal());
}

// Needs no simulated device, as the variant depends on the model number alone. Model 90 lies just
// past the group 87 to 89 and already gets variant 2, as does the unrelated model 1.
TEST(GatewayDrvIFTest, SwitchManagementVariantByModel) {
  const struct {
    uint32_t Model_UL, Variant_UL;
  } CASES[] = {{74, 0}, {87, 0}, {88, 0}, {89, 0}, {101, 1}, {90, 2}, {1, 2}};
  for (const auto &Case : CASES)
    EXPECT_EQ(Case.Variant_UL, CGatewayDrvIF_NS::CGatewayDrvIF::GetPfxSwitchManagementApi(Case.Model_UL))
        << Case.Model_UL;
}

TEST_F(GatewayTest, StateAfterUpgradeFollowsTheVersions) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  // With Disabled_UL 0x1 only the micro-controller's check is off. The third row is therefore
  // ready in spite of 0x100 against 0x101, while in the fourth the switch's 0x500 against 0x501
  // still gives state 1.
  const struct {
    uint32_t State_UL, Disabled_UL, UcRequired_UL, SwitchRequired_UL, Expected_UL;
  } CASES[] = {
      {4, 0x0, 0x100, 0x500, 0}, // everything as required: ready
      {4, 0x0, 0x101, 0x500, 1}, // micro-controller mismatch
      {4, 0x1, 0x101, 0x500, 0}, // ... whose check is disabled
      {4, 0x1, 0x101, 0x501, 1}, // switch mismatch
      {3, 0x0, 0x101, 0x501, 3}, // not after an upgrade: unchanged
  };
  for (const auto &Case : CASES) {
    SCOPED_TRACE(Case.Expected_UL);
    // After an upgrade the versions are read back from the devices.
    SetUcState(0, SimGateway_NS::SIM_GW_UC_VERSION, 0x100);
    ASSERT_NO_FATAL_FAILURE(PokeGas(0x2000 + 8, 0x500));
    // In state 4 the stored versions are wiped, so a match can come only from values read back
    // from the devices. In the last row they are filled in and differ from the required ones, so
    // state 3 staying shows that nothing was compared.
    Poke(GWPROP_UC_VERSION, Case.State_UL == 4 ? 0 : 0x100);
    Poke(GWPROP_SWITCH_FW_VERSION, Case.State_UL == 4 ? 0 : 0x500);
    Poke(GWPROP_UC_REQUIRED, Case.UcRequired_UL);
    Poke(GWPROP_SWITCH_FW_REQUIRED, Case.SwitchRequired_UL);
    Poke(DRVPROP_COMPONENT_REGISTER_KEY, Case.Disabled_UL);
    Poke(DRVPROP_BOARD_STATE, Case.State_UL);
    CGatewayDrvIF_NS::CGatewayDrvIF DrvIF_O(Gateway(0),
                                            CDriverDescription("kavra-gwy", 0x06020001, 1, "kavra-gwy"));
    ASSERT_TRUE(DrvIF_O.BoardIsOpened());
    EXPECT_EQ(Case.Expected_UL, Peek(DRVPROP_BOARD_STATE));
  }
}

TEST_F(GatewayTest, VersionsAreRefreshedAfterAnUpgrade) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1, ":uc=2"));
  // The switch's system information: firmware version word 2, configuration
  // version word 4 (low bits dropped).
  ASSERT_NO_FATAL_FAILURE(PokeGas(0x2000 + 8, 0x04050006));
  ASSERT_NO_FATAL_FAILURE(PokeGas(0x2000 + 16, 0x0000777F));
  Poke(GWPROP_SWITCH_FW_REQUIRED, 0x04050006);
  Poke(GWPROP_SWITCH_CFG_REQUIRED, 0x00007770);
  // When the micro-controllers disagree, as 0x0102 and 0x0103 do, the common version becomes
  // 0xFFFFFFFF. That differs from the required 0x0102 and gives state 1, unless bit 0 of
  // Disabled_UL turns the check off.
  const struct {
    uint32_t UcVersion0_UL, UcVersion1_UL, UcRequired_UL, Disabled_UL, Property347_UL, State_UL;
  } CASES[] = {
      {0x0102, 0x0102, 0x0102, 0x0, 0x0102, 0},
      {0x0102, 0x0103, 0x0102, 0x0, 0xFFFFFFFF, 1}, // two versions: none
      {0x0102, 0x0103, 0x0102, 0x1, 0xFFFFFFFF, 0}, // ... with the check disabled
  };
  for (const auto &Case : CASES) {
    SCOPED_TRACE(Case.Property347_UL);
    SetUcState(0, SimGateway_NS::SIM_GW_UC_VERSION, Case.UcVersion0_UL);
    SetUcState(1, SimGateway_NS::SIM_GW_UC_VERSION, Case.UcVersion1_UL);
    Poke(GWPROP_UC_REQUIRED, Case.UcRequired_UL);
    Poke(DRVPROP_COMPONENT_REGISTER_KEY, Case.Disabled_UL);
    Poke(DRVPROP_BOARD_STATE, 4);
    CGatewayDrvIF_NS::CGatewayDrvIF DrvIF_O = OpenDrvIF();
    EXPECT_EQ(0x04050006u, Peek(GWPROP_SWITCH_FW_VERSION));
    EXPECT_EQ(0x00007770u, Peek(GWPROP_SWITCH_CFG_VERSION));
    EXPECT_EQ(Case.Property347_UL, Peek(GWPROP_UC_VERSION));
    EXPECT_EQ(Case.State_UL, Peek(DRVPROP_BOARD_STATE));
    // The interface's own information record must follow the refresh too, not only the driver
    // property.
    EXPECT_EQ(Case.Property347_UL, DrvIF_O.GetInfo().UcVersion_UL);
  }
}

TEST_F(GatewayTest, NoRefreshOutsideTheUpgradeState) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  ASSERT_NO_FATAL_FAILURE(PokeGas(0x2000 + 8, 0x04050006));
  // The stored version differs from the one in the switch's register. Since the board state is not
  // 4, building the interface must leave the stored value alone.
  Poke(GWPROP_SWITCH_FW_VERSION, 0x1);
  CGatewayDrvIF_NS::CGatewayDrvIF DrvIF_O = OpenDrvIF();
  EXPECT_EQ(0x1u, Peek(GWPROP_SWITCH_FW_VERSION));
  EXPECT_EQ(0u, DrvIF_O.Board_LoadFWVersions());
}

TEST_F(GatewayTest, GasCommandFailureReachesTheErrorText) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  CGatewayDrvIF_NS::CGatewayDrvIF DrvIF_O = OpenDrvIF();
  CNotifierManager Notifier_X(nullptr, nullptr, nullptr);
  MRPC_Accessor Accessor_X(DrvIF_O, Notifier_X);
  MRPC_Gas_Reader_Accessor Reader_X(Accessor_X, Notifier_X, 2);
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(1, Reader_X.GasCommand(0x2000, 36));
  // GasCommand returns 1 for success and 0 for failure. This range starts at 0xFF00 and runs 1024
  // bytes, up to 0x10300, past the end of the section; the command's status then appears in the
  // error text.
  EXPECT_EQ(0, Reader_X.GasCommand(0xFF00, 1024));
  std::string Text = ErrorText();
  EXPECT_NE(std::string::npos, Text.find("GasCommand-> Get Command Status ->  Exceed the GAS section\n")) << Text;
}

TEST_F(GatewayTest, SystemInformationLayoutPerVariant) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  CGatewayDrvIF_NS::CGatewayDrvIF DrvIF_O = OpenDrvIF();
  CNotifierManager Notifier_X(nullptr, nullptr, nullptr);
  MRPC_Accessor Accessor_X(DrvIF_O, Notifier_X);
  // One array holds the fields of both layouts at once, so the same input shows which words a
  // variant reads. Variants 0 and 2 take the configuration version from word 4, variant 1 from
  // word 65 with its bytes in reverse order.
  std::vector<uint32_t> Words_UL(129, 0);
  Words_UL[2] = 0x11;
  Words_UL[4] = 0x22;
  Words_UL[8] = 0x00010000;
  Words_UL[65] = 0x04030201; // bytes 01 02 03 04 in output order
  Words_UL[19] = 0x00060000; // byte 78: 6
  Words_UL[20] = 0x00000008; // byte 80: 8
  struct {
    uint32_t Variant_UL, Configuration_UL;
    uint16_t Firmware_UW, ConfigurationPartition_UW;
  } CASES[] = {{2, 0x22, 1, 0}, {0, 0x22, 1, 0}, {1, 0x01020304, 0, 0}};
  for (const auto &Case : CASES) {
    MRPC_Gas_Reader_Accessor Reader_X(Accessor_X, Notifier_X, Case.Variant_UL);
    // A zeroed output for each variant keeps a field filled for the previous one from passing as a
    // result.
    MRPC_GAS_READ_OUTPUT Out_X{};
    ASSERT_EQ(1, Reader_X.FillGasOutputStruct(&Out_X, Words_UL.data(), 129));
    EXPECT_EQ(0x11u, Out_X.FirmwareVersion_UL);
    EXPECT_EQ(Case.Configuration_UL, Out_X.ConfigurationVersion_UL) << Case.Variant_UL;
    EXPECT_EQ(Case.Firmware_UW, Out_X.RunningFirmwarePartition_UW) << Case.Variant_UL;
    EXPECT_EQ(Case.ConfigurationPartition_UW, Out_X.RunningConfigurationPartition_UW) << Case.Variant_UL;
  }
  // Compared with the loop, byte 80 changes from 8 to 9 and byte 78 from 6 to 5. With variant 1
  // both running partitions then change from 0 to 1.
  Words_UL[20] = 0x00000009;
  Words_UL[19] = 0x00050000;
  MRPC_GAS_READ_OUTPUT Out_X{};
  MRPC_Gas_Reader_Accessor Reader_X(Accessor_X, Notifier_X, 1);
  ASSERT_EQ(1, Reader_X.FillGasOutputStruct(&Out_X, Words_UL.data(), 129));
  EXPECT_EQ(1u, Out_X.RunningFirmwarePartition_UW);
  EXPECT_EQ(1u, Out_X.RunningConfigurationPartition_UW);
  EXPECT_EQ(0, Reader_X.FillGasOutputStruct(nullptr, Words_UL.data(), 129));
}
