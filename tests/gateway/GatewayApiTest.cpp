// The gateway calls through the public header and the shared library,
// against the simulated gateway.

#include "ZephrinHD.h"
#include "sim/control/SimControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The text is returned as a std::string, so it is copied before the stack buffer goes away and
// callers can compare it or search it with find.
std::string LastError() {
  char pText_c[2048];
  ZEP_GetLastErrorMessage(pText_c, sizeof(pText_c));
  return pText_c;
}

// Each test gets a fresh fixture and calls UseBoards first, since the simulated gateways exist
// only from then on. TearDown runs before the members are destroyed, so the mutex files are
// removed while the namespace object still exists.
class GatewayApiTest : public ::testing::Test {
protected:
  // The gateway mutexes are named after the device number (property 161):
  // one of this process's own.
  void UseBoards(const std::string &Boards, uint32_t NbGateways_UL) {
    // The suite and test names make the namespace name, for example
    // GatewayApiTest.FirmwareInfoByIndex, so two tests of this suite never ask for the same one.
    const ::testing::TestInfo *pInfo_X = ::testing::UnitTest::GetInstance()->current_test_info();
    mpNamespace_X = std::make_unique<SimControl_NS::CSimNamespace>(
        std::string(pInfo_X->test_suite_name()) + "." + pInfo_X->name(), Boards);
    // A fatal assertion returns from this helper only, not from the test that called it. That is
    // why callers wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(mpNamespace_X->IsValid()) << mpNamespace_X->Error();
    // Stored before the first poke, so TearDown still covers every gateway when a poke fails
    // halfway through the loop.
    mNbGateways_UL = NbGateways_UL;
    for (uint32_t k = 0; k < NbGateways_UL; ++k)
      ASSERT_TRUE(SimControl_NS::PokeProperty("kavra-gwy" + std::to_string(k), 161, DeviceNumber(k)));
  }
  // GoogleTest also runs this after a failed assertion in the test body. Two names are tried per
  // gateway, with suffixes 0 and 1; unlink on a name that was never created merely returns an
  // error, which is ignored.
  void TearDown() override {
    for (uint32_t k = 0; k < mNbGateways_UL; ++k)
      for (int Id_i = 0; Id_i < 2; ++Id_i)
        unlink(("/dev/shm/mutex-kavra-gwy" + std::to_string(DeviceNumber(k)) + "-" + std::to_string(Id_i)).c_str());
  }
  // Each process owns four consecutive numbers: process 1000 gets 4000 to 4003 and process 1001
  // starts at 4004. The ranges stay apart only while k is below 4, so a test with more gateways
  // needs a larger factor.
  static uint32_t DeviceNumber(uint32_t k) { return static_cast<uint32_t>(getpid()) * 4 + k; }

  std::unique_ptr<SimControl_NS::CSimNamespace> mpNamespace_X;
  uint32_t mNbGateways_UL = 0;
};

} // namespace

TEST_F(GatewayApiTest, GatewaysAreCountedOpenedAndClosed) {
  // One board and two gateways: the different totals show that ZEP_GetNbGateways and
  // ZEP_GetApiInfo count separate things.
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlk,gwy,gwy", 2));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetNbGateways(nullptr));
  EXPECT_EQ("", LastError());
  uint32_t Count_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetNbGateways(&Count_UL));
  EXPECT_EQ(2u, Count_UL);
  uint32_t Boards_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetApiInfo(nullptr, &Boards_UL));
  EXPECT_EQ(1u, Boards_UL);

  void *pHandle[2] = {};
  for (uint32_t k = 0; k < 2; ++k)
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenGatewayHandle(k, &pHandle[k])) << LastError();
  EXPECT_NE(pHandle[0], pHandle[1]);
  uint32_t Open_UL = 0;
  ASSERT_TRUE(SimControl_NS::DescriptorCount("kavra-gwy1", &Open_UL));
  EXPECT_EQ(1u, Open_UL);

  // Starts as a non-null address, so finding nullptr afterwards proves that the failed open
  // cleared it. Index 2 is the first one past the two gateways.
  void *Handle = &Count_UL;
  EXPECT_EQ(ZEPERR_INCOHERENTLIBSTATE, ZEP_OpenGatewayHandle(2, &Handle));
  EXPECT_EQ(nullptr, Handle);
  EXPECT_NE(std::string::npos, LastError().find("pGateway_O is NULL"));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_OpenGatewayHandle(0, nullptr));
  // The library object makes the check, under its own name.
  EXPECT_NE(std::string::npos, LastError().find("[CreateGateway] [Api.cpp:")) << LastError();
  EXPECT_NE(std::string::npos, LastError().find("] Invalid ppGateway_O pointer\n")) << LastError();

  for (void *One : pHandle)
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseGatewayHandle(One));
  // The count was 1 while the handle was open, so 0 here shows that closing released the
  // descriptor.
  ASSERT_TRUE(SimControl_NS::DescriptorCount("kavra-gwy1", &Open_UL));
  EXPECT_EQ(0u, Open_UL);
}

TEST_F(GatewayApiTest, CallsRefuseOtherHandles) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("gwy", 1));
  // Memory the size of an object, without the gateway tag.
  uint64_t pNotAHandle_ULL[8] = {};
  void *NotAHandle = pNotAHandle_ULL;
  uint32_t Value_UL = 0xC0FFEE;
  // The calls run in list order while this array is being initialised; the loop below only
  // compares the stored results. Value_UL is shared by the capability and property calls, so one
  // check afterwards covers both.
  const struct {
    const char *pCall_c;
    uint32_t Result_UL;
  } CASES[] = {
      {"close", ZEP_CloseGatewayHandle(NotAHandle)},
      {"sync", ZEP_GatewaySync(nullptr)},
      {"capability", ZEP_GetGatewayCapability(NotAHandle, ZEP_CORE_GATEWAY_CAP_SYNC_SIGNAL, &Value_UL)},
      {"property", ZEP_GetGatewayProperty(NotAHandle, ZEP_CORE_GP_FIRMWARE_UC_VERSION, &Value_UL)},
  };
  for (const auto &Case : CASES)
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, Case.Result_UL) << Case.pCall_c;
  // Refused before anything is read or written.
  EXPECT_EQ(0xC0FFEEu, Value_UL);
  // The words were zero at the start, so a refused call that marked or changed the memory would
  // show up here.
  for (uint64_t Word_ULL : pNotAHandle_ULL)
    EXPECT_EQ(0u, Word_ULL);
  // Repeated outside the table because the message read next must belong to this call, and the
  // sync call in the table passed null instead.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GatewaySync(NotAHandle));
  EXPECT_NE(std::string::npos, LastError().find("Invalid received gateway handle"));
}

TEST_F(GatewayApiTest, QueriesOnAnOpenGateway) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("gwy", 1));
  ASSERT_TRUE(SimControl_NS::PokeProperty("kavra-gwy0", 347, 0x00010200));
  void *Handle = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenGatewayHandle(0, &Handle));
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetGatewayProperty(Handle, ZEP_CORE_GP_FIRMWARE_UC_VERSION, &Value_UL));
  EXPECT_EQ(0x00010200u, Value_UL);
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY,
            ZEP_GetGatewayProperty(Handle, static_cast<ZEP_CORE_GATEWAYPROPERTY>(0x30000010), &Value_UL));
  EXPECT_EQ(0xFFFFFFFFu, Value_UL);
  EXPECT_EQ(ZEPERR_INVALIDCAPABILITY,
            ZEP_GetGatewayCapability(Handle, static_cast<ZEP_CORE_GATEWAY_CAPABILITY>(0x30000001), &Value_UL));
  EXPECT_EQ(0xFFFFFFFFu, Value_UL);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetGatewayProperty(Handle, ZEP_CORE_GP_FIRMWARE_UC_VERSION, nullptr));
  // No fabrication record: no product version, so no signal.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetGatewayCapability(Handle, ZEP_CORE_GATEWAY_CAP_SYNC_SIGNAL, &Value_UL));
  // Value_UL held 0xFFFFFFFF from the refused queries, so 0 is an answer written by this call.
  EXPECT_EQ(0u, Value_UL);
  // Sync reports an invalid handle on this gateway without a sync signal, although the same handle
  // answers the queries above and closes normally below.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GatewaySync(Handle));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseGatewayHandle(Handle));
}

TEST_F(GatewayApiTest, ModelNameOutlivesItsGateway) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("gwy", 1));
  EXPECT_EQ(nullptr, ZEP_GetGatewayModel(1));
  const char *pModel_c = ZEP_GetGatewayModel(0);
  ASSERT_NE(nullptr, pModel_c);
  EXPECT_FALSE(std::string(pModel_c).empty());
  // Starts at 9 so that 0 can only come from DescriptorCount. The test opens no handle itself, so
  // 0 means the model query left nothing open.
  uint32_t Open_UL = 9;
  ASSERT_TRUE(SimControl_NS::DescriptorCount("kavra-gwy0", &Open_UL));
  EXPECT_EQ(0u, Open_UL);
}

TEST_F(GatewayApiTest, StreamsReadyNeedsBoards) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("gwy", 1));
  // Starts at 5, a value the call is not expected to give, so 0 shows that the flag was written.
  // Having gateways but no boards is a successful "not ready", not an error.
  int Ready_i = 5;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StreamsReadyForGatewaySync(&Ready_i));
  EXPECT_EQ(0, Ready_i);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_StreamsReadyForGatewaySync(nullptr));
  EXPECT_NE(std::string::npos, LastError().find("pStreamsReady cannot be NULL"));
}

// With a gateway count of 0 the fixture pokes no device number and has no mutex file to remove.
TEST_F(GatewayApiTest, StreamsReadyFailsWithABoardThatDoesNotOpen) {
  // The board's driver reports another interface version: its open fails.
  ASSERT_NO_FATAL_FAILURE(UseBoards("brenna-dp:ifversion=1", 0));
  int Ready_i = 5;
  EXPECT_EQ(ZEPERR_LIBRARYMISMATCH, ZEP_StreamsReadyForGatewaySync(&Ready_i));
  // The flag is cleared on this error path too, replacing the initial 5.
  EXPECT_EQ(0, Ready_i);
}

// Any integer a C caller passes where an enumeration is expected is refused
// with the call's code, whatever its bits.
TEST_F(GatewayApiTest, UnlistedEnumerationValuesAreRefused) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("gwy", 1));
  void *Handle = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenGatewayHandle(0, &Handle));
  // Zero, the largest positive signed value, the sign bit alone and all bits set.
  const uint32_t UNLISTED_UL[] = {0, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
  for (uint32_t Value_UL : UNLISTED_UL) {
    SCOPED_TRACE(Value_UL);
    uint32_t Out_UL = 0;
    EXPECT_EQ(ZEPERR_INVALIDPROPERTY,
              ZEP_GetGatewayProperty(Handle, static_cast<ZEP_CORE_GATEWAYPROPERTY>(Value_UL), &Out_UL));
    EXPECT_EQ(ZEPERR_INVALIDCAPABILITY,
              ZEP_GetGatewayCapability(Handle, static_cast<ZEP_CORE_GATEWAY_CAPABILITY>(Value_UL), &Out_UL));
    // Zero is unlisted as a property or capability but is below the firmware type count, so the
    // firmware call is tried with the other three values only.
    if (Value_UL < NB_ZEP_GTW_FIRMWARE_TYPE)
      continue;
    uint32_t Version_UL = 0xC0FFEE, Requested_UL = 0, Length_UL = 0;
    const char *pName_c = nullptr;
    int Restart_i = 0, Shutdown_i = 0;
    EXPECT_EQ(ZEPERR_BADARG, ZEP_GetGatewayFirmwareInfoEx(0, static_cast<ZEP_GTW_FIRMWARE_TYPE>(Value_UL), &Version_UL,
                                                          &Requested_UL, &pName_c, &Length_UL, &Restart_i,
                                                          &Shutdown_i));
    // A refused firmware type leaves the version output as it was, unlike the name and length,
    // which FirmwareInfoByIndex expects to be reset.
    EXPECT_EQ(0xC0FFEEu, Version_UL);
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseGatewayHandle(Handle));
}

TEST_F(GatewayApiTest, FirmwareInfoByIndex) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("gwy", 1));
  ASSERT_TRUE(SimControl_NS::PokeProperty("kavra-gwy0", 341, 0x04050006)); // switch firmware
  ASSERT_TRUE(SimControl_NS::PokeProperty("kavra-gwy0", 343, 0x04050007)); // ... required
  ASSERT_TRUE(SimControl_NS::PokeProperty("kavra-gwy0", 14, 0x2));          // ... needs a restart
  // The state checks are skipped: a gateway that needs a restart answers.
  ASSERT_TRUE(SimControl_NS::PokeProperty("kavra-gwy0", 9, 3));
  uint32_t Version_UL = 0, Requested_UL = 0, Length_UL = 0;
  const char *pName_c = nullptr;
  // Both flags start at -1, so the expected 1 and 0 are each distinguishable from an output that
  // was not written.
  int Restart_i = -1, Shutdown_i = -1;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetGatewayFirmwareInfoEx(0, ZEP_GTW_FIRMWARE_SWITCH, &Version_UL, &Requested_UL,
                                                         &pName_c, &Length_UL, &Restart_i, &Shutdown_i));
  EXPECT_EQ(0x04050006u, Version_UL);
  EXPECT_EQ(0x04050007u, Requested_UL);
  ASSERT_NE(nullptr, pName_c);
  // The length leaves out the terminating null: a name of three characters gives 3.
  EXPECT_EQ(std::string(pName_c).size(), Length_UL);
  EXPECT_EQ(1, Restart_i);
  EXPECT_EQ(0, Shutdown_i);
  // Reset because the previous call left 1 here. The 0 expected next shows that the restart flag
  // is answered per firmware type: the poked 0x2 concerns the switch and not the microcontroller.
  Restart_i = -1;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetGatewayFirmwareInfo(0, ZEP_GTW_FIRMWARE_MICROCONTROLLER, &Version_UL,
                                                       &Requested_UL, &pName_c, &Length_UL, &Restart_i));
  EXPECT_EQ(0, Restart_i);
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetGatewayFirmwareInfoEx(0, static_cast<ZEP_GTW_FIRMWARE_TYPE>(3), &Version_UL,
                                                        &Requested_UL, &pName_c, &Length_UL, &Restart_i, &Shutdown_i));
  // After a refused type the name is an empty string rather than null, replacing the switch name
  // from the earlier call.
  EXPECT_STREQ("", pName_c);
  EXPECT_EQ(0u, Length_UL);
  // No pointer is written through when one is null, the restart flag included.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetGatewayFirmwareInfoEx(0, ZEP_GTW_FIRMWARE_SWITCH, &Version_UL, &Requested_UL,
                                                        &pName_c, &Length_UL, nullptr, &Shutdown_i));
  // Only gateway 0 exists, so index 1 is one past the end.
  EXPECT_EQ(ZEPERR_INCOHERENTLIBSTATE, ZEP_GetGatewayFirmwareInfoEx(1, ZEP_GTW_FIRMWARE_SWITCH, &Version_UL,
                                                                    &Requested_UL, &pName_c, &Length_UL, &Restart_i,
                                                                    &Shutdown_i));
  // These queries take an index instead of a handle, and none of them, refused or not, may leave
  // the gateway open.
  uint32_t Open_UL = 9;
  ASSERT_TRUE(SimControl_NS::DescriptorCount("kavra-gwy0", &Open_UL));
  EXPECT_EQ(0u, Open_UL);
}
