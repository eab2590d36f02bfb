// The system-call boundary of the simulator: what a program sees of device
// nodes and simulated descriptors, and the shared state's robustness.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/SimTestFixture.h"
#include "support/TempDir.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

// Drives the simulator with plain system calls and checks return values and errno as a program
// would see them. The tests built on this fixture call UseBoards first, since that decides which
// device nodes can be opened; one free-standing test takes its boards from a configuration file
// instead. Descriptors then go through GetProperty or raw ioctl, and the control calls inject
// faults, read the request log or reach into device state. The namespace named in the environment
// selects the state an open attaches to.
class Interposer : public CSimTest {};

// Returns the record's value word and puts the ioctl result in *pResult_i. The value starts at 0,
// so a 0 means something only together with a result of 0.
uint32_t GetProperty(int File_i, uint32_t Index_UL, int *pResult_i) {
  IOCTL_DRIVER_PROPERTY_PARAM Param_X = {16, DRVPROP_OP_GET, Index_UL, 0};
  *pResult_i = ioctl(File_i, IOCTL_DRIVER_PROPERTY, &Param_X);
  return Param_X.Value_UL;
}

TEST_F(Interposer, DeviceNodesAndOtherPaths) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlk,quarlk:removed=1"));
  int File_i = open("/dev/kavra-quarlk0", O_RDWR | O_CLOEXEC);
  ASSERT_NE(-1, File_i);
  EXPECT_EQ(FD_CLOEXEC, fcntl(File_i, F_GETFD) & FD_CLOEXEC);
  // The same node through the other entry point, this time without O_CLOEXEC: the flag has to
  // follow each open's own request.
  int Plain_i = openat(AT_FDCWD, "/dev/kavra-quarlk0", O_RDWR);
  ASSERT_NE(-1, Plain_i);
  EXPECT_EQ(0, fcntl(Plain_i, F_GETFD) & FD_CLOEXEC);
  EXPECT_NE(File_i, Plain_i);
  int Result_i = -1;
  EXPECT_EQ(DRV_INTERFACE_VERSION, GetProperty(Plain_i, DRVPROP_INTERFACE_VERSION, &Result_i));
  EXPECT_EQ(0, Result_i);
  // Both descriptors are open on one node, hence 2; closing File_i below brings it down to 1.
  EXPECT_EQ(2u, GetProperty(File_i, DRVPROP_REF_COUNT, &Result_i));

  errno = 0;
  // Board 1 is configured but removed, so ENODEV; board 2 was never configured, so ENOENT. The
  // trailing x must not be read as board 0.
  EXPECT_EQ(-1, open("/dev/kavra-quarlk1", O_RDWR));
  EXPECT_EQ(ENODEV, errno);
  EXPECT_EQ(-1, open("/dev/kavra-quarlk2", O_RDWR));
  EXPECT_EQ(ENOENT, errno);
  EXPECT_EQ(-1, open("/dev/kavra-quarlk0x", O_RDWR));
  EXPECT_EQ(ENOENT, errno);

  // Everything else is the system's.
  int Null_i = open("/dev/null", O_WRONLY);
  ASSERT_NE(-1, Null_i);
  EXPECT_EQ(3, write(Null_i, "abc", 3));
  close(Null_i);

  // Unknown requests, null records, reads.
  EXPECT_EQ(-1, ioctl(File_i, 0xc004dbff, &Result_i));
  EXPECT_EQ(ENOTTY, errno);
  EXPECT_EQ(-1, ioctl(File_i, IOCTL_DRIVER_PROPERTY, nullptr));
  EXPECT_EQ(EFAULT, errno);
  char pByte_c[4];
  EXPECT_EQ(-1, read(File_i, pByte_c, sizeof(pByte_c)));
  // Requests of the platform models are not served by the generic board.
  uint8_t pRecord_UB[1084] = {};
  // A refusal by the driver comes back as a positive return value, here 5, not as -1 with errno.
  EXPECT_EQ(5, ioctl(File_i, IOCTL_IP_MAILBOX, pRecord_UB));
  // The board mailbox is: a record without its size is refused.
  EXPECT_EQ(3, ioctl(File_i, IOCTL_MAILBOX, pRecord_UB));
  // Mapping needs a known common buffer at its cookie.
  long Page_l = sysconf(_SC_PAGESIZE);
  // Both offsets are whole pages, as mmap demands, so the two errors differ by the cookie alone:
  // page 0x1005 gives ENXIO, page 5 gives EINVAL.
  EXPECT_EQ(MAP_FAILED, mmap(nullptr, 4096, PROT_READ, MAP_SHARED, File_i, Page_l * 0x1005));
  EXPECT_EQ(ENXIO, errno);
  EXPECT_EQ(MAP_FAILED, mmap(nullptr, 4096, PROT_READ, MAP_SHARED, File_i, Page_l * 5));
  EXPECT_EQ(EINVAL, errno);

  EXPECT_EQ(0, close(File_i));
  EXPECT_EQ(1u, GetProperty(Plain_i, DRVPROP_REF_COUNT, &Result_i));
  EXPECT_EQ(0, close(Plain_i));
  // The closed number must be forgotten by the simulator too. Nothing may open a file in between,
  // or the number could be reused.
  EXPECT_EQ(-1, ioctl(Plain_i, IOCTL_DRIVER_PROPERTY, pRecord_UB));
  EXPECT_EQ(EBADF, errno);
}

TEST_F(Interposer, FaultsAreCountedAndLogged) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlc,quarlc"));
  int First_i = open("/dev/kavra-quarlc0", O_RDWR | O_CLOEXEC);
  int Second_i = open("/dev/kavra-quarlc1", O_RDWR | O_CLOEXEC);
  ASSERT_NE(-1, First_i);
  ASSERT_NE(-1, Second_i);
  ClearRequestLog();
  // Two failures for the second board only: the first board's request passes, the second's fail
  // twice and then pass. Failed requests are logged as well, giving 1 + 3 = 4 entries.
  ASSERT_TRUE(InjectFault(IOCTL_DRIVER_PROPERTY, EIO, 0, 2, "kavra-quarlc1"));
  int Result_i = 0;
  GetProperty(First_i, 2, &Result_i);
  EXPECT_EQ(0, Result_i);
  GetProperty(Second_i, 2, &Result_i);
  EXPECT_EQ(-1, Result_i);
  GetProperty(Second_i, 2, &Result_i);
  EXPECT_EQ(-1, Result_i);
  GetProperty(Second_i, 2, &Result_i);
  EXPECT_EQ(0, Result_i);
  EXPECT_EQ(4u, CountRequests(IOCTL_DRIVER_PROPERTY));
  EXPECT_EQ(3u, CountRequests(IOCTL_DRIVER_PROPERTY, "kavra-quarlc1"));
  std::vector<CSimRequestLogEntry> Log_X = RequestLog();
  ASSERT_EQ(4u, Log_X.size());
  EXPECT_EQ(static_cast<int32_t>(getpid()), Log_X[0].Pid_i);
  EXPECT_EQ(16u, Log_X[0].pWord_UL[0]);
  EXPECT_EQ(2u, Log_X[0].pWord_UL[2]);

  ASSERT_TRUE(InjectFault(SimState_NS::SIM_REQUEST_OPEN, EACCES, 0, 1));
  EXPECT_EQ(-1, open("/dev/kavra-quarlc0", O_RDWR));
  EXPECT_EQ(EACCES, errno);
  ClearFaults();
  // An error of 0 and a node that is not configured are both refused.
  EXPECT_FALSE(InjectFault(IOCTL_DRIVER_PROPERTY, 0, 0));
  EXPECT_FALSE(InjectFault(IOCTL_DRIVER_PROPERTY, EIO, 0, 1, "kavra-quarlc7"));
  close(First_i);
  close(Second_i);
}

TEST_F(Interposer, StateSurvivesAProcessDyingUnderItsLock) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarle"));
  pid_t Child = fork();
  ASSERT_NE(-1, Child);
  if (Child == 0) {
    // _exit inside the callback ends the child without unwinding, so the lock is never released in
    // the normal way.
    WithDevice("kavra-quarle0", [](SimState_NS::SimDevice &) { _exit(0); });
    _exit(1);
  }
  int Status_i = 0;
  // The child must be dead before the parent goes for the same lock.
  ASSERT_EQ(Child, waitpid(Child, &Status_i, 0));
  EXPECT_TRUE(PokeProperty("kavra-quarle0", DRVPROP_BOARD_STATE, 3));
  uint32_t Value_UL = 0;
  EXPECT_TRUE(PeekProperty("kavra-quarle0", DRVPROP_BOARD_STATE, &Value_UL));
  EXPECT_EQ(3u, Value_UL);
}

TEST(InterposerEnvironment, StateIsCreatedFromTheConfigurationFile) {
  TempDir Dir_X;
  std::string Config = Dir_X.Write("boards.txt", "# two boards\nquarlg:model=77\n\nkavra-mbs\n");
  std::string Namespace = TestNamespaceName("InterposerEnvironment.Config");
  // Both variables must be set before the first open, which creates the state.
  setenv("ZEPHRINHD_SIM_NS", Namespace.c_str(), 1);
  setenv("ZEPHRINHD_SIM_CONFIG", Config.c_str(), 1);
  int File_i = open("/dev/kavra-quarlg0", O_RDWR | O_CLOEXEC);
  int Switch_i = open("/dev/kavra-mbs0", O_RDWR | O_CLOEXEC);
  unsetenv("ZEPHRINHD_SIM_CONFIG");
  ASSERT_NE(-1, File_i);
  ASSERT_NE(-1, Switch_i);
  int Result_i = -1;
  EXPECT_EQ(77u, GetProperty(File_i, DRVPROP_BOARD_MODEL, &Result_i));
  EXPECT_EQ(2u, GetProperty(Switch_i, DRVPROP_BOARD_MODEL, &Result_i));
  close(File_i);
  close(Switch_i);
  Remove(Namespace);
  EXPECT_NE(0, access(SimState_NS::StatePath(Namespace.c_str()).c_str(), F_OK));
}

TEST_F(Interposer, NamespacesAreSeparate) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlk"));
  int File_i = open("/dev/kavra-quarlk0", O_RDWR | O_CLOEXEC);
  ASSERT_NE(-1, File_i);
  {
    CSimNamespace Other_X("NamespacesAreSeparate.other", "quarlk:model=9");
    ASSERT_TRUE(Other_X.IsValid());
    int OtherFile_i = open("/dev/kavra-quarlk0", O_RDWR | O_CLOEXEC);
    int Result_i = -1;
    EXPECT_EQ(9u, GetProperty(OtherFile_i, DRVPROP_BOARD_MODEL, &Result_i));
    // File_i has the same path open in the other namespace; a shared count would give 2.
    EXPECT_EQ(1u, GetProperty(OtherFile_i, DRVPROP_REF_COUNT, &Result_i));
    // The earlier descriptor still talks to its own namespace.
    EXPECT_EQ(2u, GetProperty(File_i, DRVPROP_BOARD_MODEL, &Result_i));
    close(OtherFile_i);
  }
  close(File_i);
}

} // namespace
