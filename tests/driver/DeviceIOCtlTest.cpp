// The request funnel: errno and driver status mapping, sticky device states,
// the interface version check, and the generic requests.

#include "Repository/Dbg/DbgMask.h"
#include "driver/TestDrvIF.h"
#include "sim/SimTestFixture.h"
#include "support/StderrCapture.h"

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>

using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

class DeviceIOCtl : public CSimTest {};

// One errno from ioctl, the driver status the client must turn it into, and the accessor that must
// answer 1 from then on.
struct StickyCase {
  int Errno_i;
  uint32_t Status_UL;
  uint32_t (CSkelDrvIF::*pState)() const;
};

// GoogleTest finds this overload by argument type and uses it to show the parameter in its output;
// without it a failing case would be shown as raw bytes.
void PrintTo(const StickyCase &Case_X, std::ostream *pOut_X) {
  *pOut_X << "errno " << Case_X.Errno_i << " -> " << Case_X.Status_UL;
}

class DeviceIOCtlSticky : public CSimTest, public ::testing::WithParamInterface<StickyCase> {};

TEST_P(DeviceIOCtlSticky, StateIsKeptAndLaterRequestsNeverReachTheDriver) {
  const StickyCase &Case_X = GetParam();
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla"));
  CTestDrvIF DrvIF_X("kavra-quarla", 0);
  ASSERT_EQ(1u, DrvIF_X.BoardIsOpened());
  EXPECT_EQ(0u, DrvIF_X.DriverStatus());
  // The last argument limits the fault to one request, so whatever is refused after that is
  // refused by the client's own memory of the state.
  ASSERT_TRUE(InjectFault(IOCTL_DRIVER_PROPERTY, Case_X.Errno_i, 0, 1));

  uint32_t Value_UL = 0;
  EXPECT_EQ(Case_X.Status_UL, DrvIF_X.DriverProperty_GetValue(DRVPROP_BOARD_MODEL, &Value_UL));
  EXPECT_EQ(1u, (DrvIF_X.*Case_X.pState)());
  EXPECT_EQ(Case_X.Status_UL, DrvIF_X.DriverStatus());
  std::ostringstream Expected;
  Expected << "ioctl failed (errno=" << Case_X.Errno_i << ")";
  // The error text carries the raw errno, not the status: for ENODEV it holds "ioctl failed
  // (errno=19)" while the call answers 14.
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find(Expected.str()));

  // The fault is gone, yet nothing reaches the driver any more.
  ClearRequestLog();
  EXPECT_EQ(Case_X.Status_UL, DrvIF_X.DriverProperty_GetValue(DRVPROP_BOARD_MODEL, &Value_UL));
  // A register write and a wake-up acknowledge are tried besides the property read, to show that
  // the refusal does not depend on which request met the fault.
  EXPECT_EQ(Case_X.Status_UL, DrvIF_X.Register_Set(0, 0, 1u));
  EXPECT_EQ(Case_X.Status_UL, DrvIF_X.AcknowledgeWakeup());
  EXPECT_TRUE(RequestLog().empty());
}

INSTANTIATE_TEST_SUITE_P(Errno, DeviceIOCtlSticky,
                         ::testing::Values(StickyCase{ENODEV, 14, &CSkelDrvIF::IsRemoved},
                                           StickyCase{ECONNRESET, 15, &CSkelDrvIF::IsAwakening},
                                           StickyCase{EBUSY, 17, &CSkelDrvIF::IsLowPowerMode}),
                         [](const ::testing::TestParamInfo<StickyCase> &Info_X) {
                           // Test names must be unique and may hold only letters, digits and
                           // underscores; the statuses 14, 15 and 17 differ, which gives Status14,
                           // Status15 and Status17.
                           return "Status" + std::to_string(Info_X.param.Status_UL);
                         });

TEST_F(DeviceIOCtl, DeviceStatesOfTheDriverBecomeSticky) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla"));
  CTestDrvIF DrvIF_X("kavra-quarla", 0);
  // Here the simulated device itself is in low power, with no injected errno, and the client must
  // reach the same status 17 as in the EBUSY case.
  ASSERT_TRUE(SetLowPower("kavra-quarla0", true));
  uint32_t Value_UL = 0;
  EXPECT_EQ(17u, DrvIF_X.DriverProperty_GetValue(DRVPROP_BOARD_MODEL, &Value_UL));
  // The device leaves low power; the client does not forget.
  ASSERT_TRUE(SetLowPower("kavra-quarla0", false));
  EXPECT_EQ(17u, DrvIF_X.DriverProperty_GetValue(DRVPROP_BOARD_MODEL, &Value_UL));
  EXPECT_EQ(17u, DrvIF_X.DriverStatus());
  // A new client starts clear.
  CTestDrvIF Fresh_X("kavra-quarla", 0);
  EXPECT_EQ(0u, Fresh_X.DriverStatus());
  EXPECT_EQ(0u, Fresh_X.DriverProperty_GetValue(DRVPROP_BOARD_MODEL, &Value_UL));
}

TEST_F(DeviceIOCtl, OtherErrnoIsAnIoErrorAndNotSticky) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla"));
  CTestDrvIF DrvIF_X("kavra-quarla", 0);
  ASSERT_TRUE(InjectFault(IOCTL_DRIVER_PROPERTY, EIO, 0, 1));
  uint32_t Value_UL = 0;
  // EIO is none of the three sticky errnos, so it becomes the general status 2 and DriverStatus
  // stays 0. The next read on the same client must reach the driver again and bring back model 1.
  EXPECT_EQ(2u, DrvIF_X.DriverProperty_GetValue(DRVPROP_BOARD_MODEL, &Value_UL));
  EXPECT_EQ(0u, DrvIF_X.DriverStatus());
  EXPECT_EQ(0u, DrvIF_X.DriverProperty_GetValue(DRVPROP_BOARD_MODEL, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
}

TEST_F(DeviceIOCtl, PositiveDriverStatusPassesThroughWithoutCopying) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla"));
  CTestDrvIF DrvIF_X("kavra-quarla", 0);
  // With errno 0 and status 6 the request fails by the driver's answer and not by the system call.
  // Such a status is handed on unchanged and leaves no sticky state.
  ASSERT_TRUE(InjectFault(IOCTL_DRIVER_PROPERTY, 0, 6, 1));
  IOCTL_DRIVER_PROPERTY_PARAM In_X = {16, DRVPROP_OP_GET, DRVPROP_BOARD_MODEL, 0};
  uint8_t pOut_UB[16];
  // The 0xAA pattern makes a single written byte visible. It must outlast both the refused request
  // and the successful one with an output size of 0.
  std::memset(pOut_UB, 0xAA, sizeof(pOut_UB));
  EXPECT_EQ(6u, DrvIF_X.DeviceIOCtl(IOCTL_DRIVER_PROPERTY, &In_X, sizeof(In_X), pOut_UB, sizeof(pOut_UB)));
  for (uint8_t Byte_UB : pOut_UB)
    EXPECT_EQ(0xAA, Byte_UB);
  EXPECT_EQ(0u, DrvIF_X.DriverStatus());

  // With nothing to return, nothing is written whatever the driver answers.
  EXPECT_EQ(0u, DrvIF_X.DeviceIOCtl(IOCTL_DRIVER_PROPERTY, &In_X, sizeof(In_X), pOut_UB, 0));
  for (uint8_t Byte_UB : pOut_UB)
    EXPECT_EQ(0xAA, Byte_UB);
  EXPECT_EQ(0u, DrvIF_X.DeviceIOCtl(IOCTL_DRIVER_PROPERTY, &In_X, sizeof(In_X), pOut_UB, sizeof(pOut_UB)));
  IOCTL_DRIVER_PROPERTY_PARAM Out_X;
  // The bytes are copied into a real record because a plain byte array has neither the type nor a
  // guaranteed alignment for reading it in place.
  std::memcpy(&Out_X, pOut_UB, sizeof(Out_X));
  EXPECT_EQ(1u, Out_X.Value_UL);
}

// A request given a size but no input must not send what an earlier request
// left in the funnel's record: the driver sees zeros (size word 0) and
// refuses the record.
TEST_F(DeviceIOCtl, MissingInputIsSentAsZeros) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla"));
  CTestDrvIF DrvIF_X("kavra-quarla", 0);
  IOCTL_DRIVER_PROPERTY_PARAM Get_X = {16, DRVPROP_OP_GET, DRVPROP_BOARD_MODEL, 0};
  IOCTL_DRIVER_PROPERTY_PARAM Out_X = {};
  // A valid request goes first, so that the funnel's record holds 16 in its size word. If the next
  // call sent those leftovers, it would succeed instead of answering 3.
  ASSERT_EQ(0u, DrvIF_X.DeviceIOCtl(IOCTL_DRIVER_PROPERTY, &Get_X, sizeof(Get_X), &Out_X, sizeof(Out_X)));
  ASSERT_EQ(1u, Out_X.Value_UL);
  std::memset(&Out_X, 0xAA, sizeof(Out_X));
  EXPECT_EQ(3u, DrvIF_X.DeviceIOCtl(IOCTL_DRIVER_PROPERTY, nullptr, sizeof(Get_X), &Out_X, sizeof(Out_X)));
  EXPECT_EQ(0xAAAAAAAAu, Out_X.Value_UL);
}

TEST_F(DeviceIOCtl, OtherInterfaceVersionLeavesClientClosedSilently) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla:ifversion=0x06020002"));
  Trelvane::Dbg::ClearErrorMessage();
  // With every mask bit on, a trace line about the version could not be hidden by the mask, so its
  // absence from the capture means that none was written.
  GL_DbgMask_UL = 0xFFFFFFFF;
  StderrCapture Capture;
  CTestDrvIF DrvIF_X("kavra-quarla", 0);
  const std::string Trace = Capture.Take();
  // The mask is global to the program, so it goes back to 0 before the checks and later cases run.
  GL_DbgMask_UL = 0;
  EXPECT_EQ(std::string::npos, Trace.find("interface version")) << Trace;
  EXPECT_EQ(0u, DrvIF_X.BoardIsOpened());
  EXPECT_EQ(0u, DrvIF_X.IsVACCompatible());
  // No line: neither the mismatch nor the scan's probes of the absent nodes
  // 1 to 15 (those go to the trace only).
  EXPECT_STREQ("", Trelvane::Dbg::GetErrorMessage());
  // The 99 shows that the count was really written. A count of 0 means the rejected client left no
  // descriptor open on the node.
  uint32_t Count_UL = 99;
  ASSERT_TRUE(DescriptorCount("kavra-quarla0", &Count_UL));
  EXPECT_EQ(0u, Count_UL);
  // A closed client still answers: its requests fail in ioctl.
  uint32_t Value_UL = 0;
  EXPECT_EQ(2u, DrvIF_X.DriverProperty_GetValue(DRVPROP_BOARD_MODEL, &Value_UL));
  EXPECT_EQ(nullptr, DrvIF_X.Register_Factory(0, 0));

  // The third argument is the interface version the client asks for. Equal to the board's
  // 0x06020002, it lets the client open the same node that refused the default one.
  CTestDrvIF Matching_X("kavra-quarla", 0, 0x06020002);
  EXPECT_EQ(1u, Matching_X.BoardIsOpened());
  EXPECT_EQ(1u, Matching_X.IsVACCompatible());
}

TEST_F(DeviceIOCtl, PCIeIdentificationText) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla"));
  CTestDrvIF DrvIF_X("kavra-quarla", 0);
  char pText_c[64];
  ASSERT_TRUE(SetPCIeIdTable("kavra-quarla0", {0x03, 0x01}, 2));
  // The bytes are printed from the last to the first with dashes between them, so {0x03, 0x01}
  // reads "01-03".
  EXPECT_EQ(0u, DrvIF_X.GetPCIeIDString(pText_c, 0));
  EXPECT_STREQ("01-03", pText_c);
  // Relative: byte 0 becomes 0x03 - 0x01 - 1.
  EXPECT_EQ(0u, DrvIF_X.GetPCIeIDString(pText_c, 1));
  EXPECT_STREQ("01-01", pText_c);
  std::vector<uint8_t> Full_X(20, 0xab);
  ASSERT_TRUE(SetPCIeIdTable("kavra-quarla0", Full_X, 20));
  EXPECT_EQ(0u, DrvIF_X.GetPCIeIDString(pText_c, 0));
  // Twenty bytes give 40 hex digits and 19 dashes, 59 characters; with the terminator that fits
  // the 64-byte text.
  EXPECT_EQ(59u, std::strlen(pText_c));
  // Counts from 1 to 20 are usable, so the values just outside, 0 and 21, must give status 10. All
  // 64 characters are then expected to be zero, which is why the text is filled with 'x' first.
  for (uint8_t Count_UB : {0, 21}) {
    ASSERT_TRUE(SetPCIeIdTable("kavra-quarla0", Full_X, Count_UB));
    std::memset(pText_c, 'x', sizeof(pText_c));
    EXPECT_EQ(10u, DrvIF_X.GetPCIeIDString(pText_c, 0)) << int(Count_UB);
    for (char Char_c : pText_c)
      EXPECT_EQ('\0', Char_c);
  }
  // Starting at 7 shows that a failed read sets the count to 0 and does not leave the caller's old
  // value.
  uint8_t Count_UB = 7;
  ASSERT_TRUE(InjectFault(IOCTL_PCIE_ID_TABLE, EIO, 0, 1));
  EXPECT_EQ(2u, DrvIF_X.GetPCIeIDTable(nullptr, &Count_UB));
  EXPECT_EQ(0u, Count_UB);
}

TEST_F(DeviceIOCtl, DriverVersionText) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla"));
  CTestDrvIF DrvIF_X("kavra-quarla", 0);
  char pText_c[128];
  ASSERT_EQ(0u, DrvIF_X.GetDriverVersion(pText_c, sizeof(pText_c)));
  // Only the 12 characters of the driver name are compared; the rest of the version text is left
  // open.
  EXPECT_EQ(0, std::strncmp(pText_c, "kavra-quarla", 12)) << pText_c;
  char pShort_c[4] = {'x', 'x', 'x', 'x'};
  // The size includes the terminator: 4 bytes leave room for "kav", and a size of 1 gives an empty
  // text.
  ASSERT_EQ(0u, DrvIF_X.GetDriverVersion(pShort_c, 4));
  EXPECT_STREQ("kav", pShort_c);
  char pOne_c[1] = {'x'};
  ASSERT_EQ(0u, DrvIF_X.GetDriverVersion(pOne_c, 1));
  EXPECT_EQ('\0', pOne_c[0]);
  EXPECT_EQ(3u, DrvIF_X.GetDriverVersion(nullptr, 8));
  ASSERT_TRUE(InjectFault(IOCTL_DRIVER_VERSION, 0, 5, 1));
  EXPECT_EQ(5u, DrvIF_X.GetDriverVersion(pText_c, sizeof(pText_c)));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Failed to get driver version"));
  uint32_t Number_UL = 0;
  EXPECT_EQ(0u, DrvIF_X.GetDriverVersion(&Number_UL));
  EXPECT_EQ(SimState_NS::SIM_DRIVER_VERSION_NUMBER, Number_UL);
}

TEST_F(DeviceIOCtl, GenericRequestsReachTheDriver) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlg"));
  CTestDrvIF DrvIF_X("kavra-quarlg", 0);
  const std::string Node = "kavra-quarlg0";
  EXPECT_EQ(0u, DrvIF_X.SetDbgMask(0x12, 0x34));
  // The value arrives without its top two bits: 0xC0000005 is sent and the device record is
  // expected to hold 0x00000005.
  EXPECT_EQ(0u, DrvIF_X.KThread_Wakeup(1, 0xC0000005));
  EXPECT_EQ(0u, DrvIF_X.KThread_SetPeriod(2, 40));
  EXPECT_EQ(0u, DrvIF_X.KThread_Stop(3));
  EXPECT_EQ(0u, DrvIF_X.GetConfigurationSpaceDrvIF()->Write32(0x40, 0xCAFE));
  uint32_t Config_UL = 0;
  EXPECT_EQ(0u, DrvIF_X.GetConfigurationSpaceDrvIF()->Read32(0x40, &Config_UL));
  EXPECT_EQ(0xCAFEu, Config_UL);
  EXPECT_EQ(3u, DrvIF_X.GetConfigurationSpaceDrvIF()->Read32(0x40, nullptr));
  // Setting 0x6 and then clearing 0x2 must leave 0x4 in the device's deferred mask, which is read
  // back below.
  EXPECT_EQ(0u, DrvIF_X.SetDPCIntMask(0x6));
  EXPECT_EQ(0u, DrvIF_X.ClrDPCIntMask(0x2));
  ASSERT_TRUE(RaiseInterrupt(Node, 0x9));
  uint64_t Source_ULL = 0;
  EXPECT_EQ(0u, DrvIF_X.GetIntSrc(&Source_ULL));
  EXPECT_EQ(0x9u, Source_ULL);
  EXPECT_EQ(3u, DrvIF_X.GetIntSrc(nullptr));
  uint8_t pData_UB[5] = {1, 2, 3, 4, 5};
  EXPECT_EQ(0u, DrvIF_X.WriteBuffer(pData_UB, sizeof(pData_UB)));
  // The device record is read directly, so these checks see what arrived at the driver and not
  // what the client believes it sent.
  ASSERT_TRUE(WithDevice(Node, [](SimState_NS::SimDevice &Device_X) {
    EXPECT_EQ(0x12u, Device_X.DbgMaskA_UL);
    EXPECT_EQ(0x34u, Device_X.DbgMaskB_UL);
    EXPECT_EQ(0x00000005u, Device_X.pKThread_X[1].LastValue_UL);
    EXPECT_EQ(40u, Device_X.pKThread_X[2].Period_UL);
    EXPECT_EQ(1u, Device_X.pKThread_X[3].Stopped_UL);
    EXPECT_EQ(0x4u, Device_X.DpcMask_ULL);
    EXPECT_EQ(5u, Device_X.BytesWritten_ULL);
  }));
  // The base client offers no pool reservations.
  EXPECT_EQ(7u, DrvIF_X.ReservePoolSide(0, 0, 0, nullptr));
  EXPECT_EQ(7u, DrvIF_X.FreePoolSide(0, 0));
  EXPECT_EQ(10u, DrvIF_X.Board_IsOK());
}

TEST_F(DeviceIOCtl, WakeUpIsAcknowledgedByTheDriver) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla"));
  ASSERT_TRUE(SetAwakening("kavra-quarla0", true));
  // The client never learnt of the wake-up, so its acknowledge goes through.
  CTestDrvIF DrvIF_X("kavra-quarla", 0);
  EXPECT_EQ(0u, DrvIF_X.BoardIsOpened()); // the version read was refused
  ASSERT_TRUE(SetAwakening("kavra-quarla0", false));
  // This client opens while the board is awake and the state changes behind its back. Another
  // request sent before the acknowledge would make status 15 sticky, and the acknowledge would
  // then be refused without reaching the driver.
  CTestDrvIF Open_X("kavra-quarla", 0);
  ASSERT_EQ(1u, Open_X.BoardIsOpened());
  ASSERT_TRUE(SetAwakening("kavra-quarla0", true));
  EXPECT_EQ(0u, Open_X.AcknowledgeWakeup());
  EXPECT_EQ(0u, Open_X.IsAwakening());
  uint32_t Value_UL = 0;
  // The read succeeds because the acknowledge ended the awakening state in the driver; the test
  // does not reset it here.
  EXPECT_EQ(0u, Open_X.DriverProperty_GetValue(DRVPROP_BOARD_MODEL, &Value_UL));
}

} // namespace
