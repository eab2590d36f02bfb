// Several processes on one device: shared driver properties, the list of
// processes holding the device and the reference counts.

#include "driver/TestDrvIF.h"
#include "sim/SimTestFixture.h"

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

// Opens no board itself, because each test needs to control which handles exist when it counts
// them. Children cannot report through the test macros, whose results stay in the child, so they
// answer by a pipe, by shared memory or by exit status.
class Processes : public CSimTest {};

bool Holds(const uint32_t *pIds_UL, pid_t Pid) {
  return std::find(pIds_UL, pIds_UL + PROCESS_ID_ENTRIES, static_cast<uint32_t>(Pid)) != pIds_UL + PROCESS_ID_ENTRIES;
}

TEST_F(Processes, SharedPropertiesAndDeadProcessesDropped) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("brennb"));
  CTestDrvIF First_X("zento-brennb", 0);
  CTestDrvIF Second_X("zento-brennb", 0);
  ASSERT_EQ(1u, Second_X.BoardIsOpened());
  uint32_t Count_UL = 0;
  EXPECT_EQ(0u, First_X.GetBoardRefCount(&Count_UL));
  // The count is of open handles, not processes: both handles here belong to this process.
  EXPECT_EQ(2u, Count_UL);
  uint32_t Own_UL = 0;
  EXPECT_EQ(0u, First_X.GetCurrentProcessGuid(&Own_UL));
  EXPECT_EQ(static_cast<uint32_t>(getpid()), Own_UL);

  // The child opens the device, sets a property, reports and waits to be killed.
  int pToParent_i[2], pToChild_i[2];
  ASSERT_EQ(0, pipe(pToParent_i));
  ASSERT_EQ(0, pipe(pToChild_i));
  pid_t Child = fork();
  ASSERT_NE(-1, Child);
  if (Child == 0) {
    CTestDrvIF Child_X("zento-brennb", 0);
    char Byte_c = Child_X.BoardIsOpened() && Child_X.SetBoardState(5) == 0 ? 'y' : 'n';
    (void)!write(pToParent_i[1], &Byte_c, 1);
    (void)!read(pToChild_i[0], &Byte_c, 1);
    // Leaves without unwinding, so the child never runs the rest of the tests or the parent's exit
    // handlers.
    _exit(0);
  }
  char Byte_c = 0;
  // Blocks until the child has tried to open the device and set the property; the checks below
  // depend on that order.
  ASSERT_EQ(1, read(pToParent_i[0], &Byte_c, 1));
  EXPECT_EQ('y', Byte_c);
  EXPECT_EQ(5u, First_X.GetBoardState());
  EXPECT_EQ(0u, First_X.GetBoardNoAwakeRefCount(&Count_UL));
  EXPECT_EQ(3u, Count_UL);
  uint32_t pIds_UL[PROCESS_ID_ENTRIES];
  EXPECT_EQ(0u, First_X.GetProcessGuidList(pIds_UL));
  EXPECT_TRUE(Holds(pIds_UL, getpid()));
  EXPECT_TRUE(Holds(pIds_UL, Child));

  // Killed without closing: the driver drops it.
  kill(Child, SIGKILL);
  int Status_i = 0;
  // Waiting after the kill makes sure that the process is gone before the list is read again.
  ASSERT_EQ(Child, waitpid(Child, &Status_i, 0));
  EXPECT_EQ(0u, First_X.GetProcessGuidList(pIds_UL));
  EXPECT_TRUE(Holds(pIds_UL, getpid()));
  EXPECT_FALSE(Holds(pIds_UL, Child));
  EXPECT_EQ(0u, First_X.GetBoardRefCount(&Count_UL));
  EXPECT_EQ(2u, Count_UL);
  EXPECT_EQ(5u, Second_X.GetBoardState());
  close(pToParent_i[0]);
  close(pToParent_i[1]);
  close(pToChild_i[0]);
  close(pToChild_i[1]);
}

TEST_F(Processes, CommonBufferMemoryIsSharedBetweenProcesses) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf-hmi"));
  CTestDrvIF DrvIF_X("kavra-quarlf-hmi", 0);
  IDMABuffer *pBuffer_X = DrvIF_X.CreateDMABuffer(4096, IDMABuffer::TYPE_COMMON_BUFFER, nullptr, 0);
  ASSERT_NE(nullptr, pBuffer_X);
  // The other process writes through its own mapping; volatile makes each access go to memory.
  auto *pBytes_UB = static_cast<volatile uint8_t *>(pBuffer_X->GetBuffer());
  pBytes_UB[10] = 0x11;
  uint32_t Id_UL = pBuffer_X->GetID();
  pid_t Child = fork();
  ASSERT_NE(-1, Child);
  if (Child == 0) {
    CTestDrvIF Child_X("kavra-quarlf-hmi", 0);
    COMMON_BUFFER_DESCR Descr_X;
    if (Child_X.GetCommonBuffer(Id_UL, &Descr_X) != 0)
      _exit(2);
    auto *pChild_UB = reinterpret_cast<volatile uint8_t *>(static_cast<uintptr_t>(Descr_X.UserAddress_ULL));
    bool Seen_B = pChild_UB[10] == 0x11;
    pChild_UB[11] = 0x22;
    // Exit code 1 means that the parent's byte was not seen; 2, above, means that the buffer could
    // not be opened by its ID.
    _exit(Seen_B ? 0 : 1);
  }
  int Status_i = 0;
  ASSERT_EQ(Child, waitpid(Child, &Status_i, 0));
  EXPECT_TRUE(WIFEXITED(Status_i) && WEXITSTATUS(Status_i) == 0) << Status_i;
  EXPECT_EQ(0x22, pBytes_UB[11]);
  DrvIF_X.DestroyDMABuffer(pBuffer_X, 0);
}

TEST_F(Processes, PropertyBitOperationsAreAtomicAcrossProcesses) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlmb"));
  constexpr int CHILDREN = 4;
  pid_t pChild[CHILDREN];
  for (int Index_i = 0; Index_i < CHILDREN; Index_i++) {
    // All children are started before the first wait, so their changes can overlap on one
    // property. An update that read and wrote back in two separate steps could lose another
    // child's bits.
    pChild[Index_i] = fork();
    ASSERT_NE(-1, pChild[Index_i]);
    if (pChild[Index_i] == 0) {
      CTestDrvIF DrvIF_X("kavra-quarlmb", 0);
      bool Ok_B = DrvIF_X.BoardIsOpened();
      // Each child owns 8 bits and toggles them many times.
      for (int Round_i = 0; Round_i < 200 && Ok_B; Round_i++) {
        // Child 2 in round 13 uses bit 2 * 8 + 13 % 8 = 21.
        uint32_t Bit_UL = 1u << (Index_i * 8 + Round_i % 8);
        Ok_B = DrvIF_X.DriverProperty_SetBit(DRVPROP_PLATFORM_FIRST, Bit_UL) == 0 &&
               (Round_i % 3 != 0 || DrvIF_X.DriverProperty_ClrBit(DRVPROP_PLATFORM_FIRST, Bit_UL) == 0);
      }
      _exit(Ok_B ? 0 : 1);
    }
  }
  for (pid_t Child : pChild) {
    int Status_i = 0;
    ASSERT_EQ(Child, waitpid(Child, &Status_i, 0));
    EXPECT_TRUE(WIFEXITED(Status_i) && WEXITSTATUS(Status_i) == 0);
  }
  // Round 192..199 leave bits 0..7 of each byte set: 198 % 3 == 0 cleared bit 6.
  uint32_t Value_UL = 0;
  ASSERT_TRUE(PeekProperty("kavra-quarlmb0", DRVPROP_PLATFORM_FIRST, &Value_UL));
  uint32_t Expected_UL = 0;
  for (int Index_i = 0; Index_i < CHILDREN; Index_i++)
    for (int Bit_i = 0; Bit_i < 8; Bit_i++) {
      // The last round touching this bit decides.
      int Last_i = 192 + Bit_i;
      // Rounds 192, 195 and 198 divide by 3 and end by clearing bits 0, 3 and 6, so each byte ends
      // as 0xB6.
      if (Last_i % 3 != 0)
        Expected_UL |= 1u << (Index_i * 8 + Bit_i);
    }
  EXPECT_EQ(Expected_UL, Value_UL);
  uint32_t Count_UL = 99;
  ASSERT_TRUE(DescriptorCount("kavra-quarlmb0", &Count_UL));
  // The children left by _exit with their handle still open, so 0 shows that the end of a process
  // releases it.
  EXPECT_EQ(0u, Count_UL);
}

} // namespace
