// The simulated driver allocates nothing per request: steady-state capture
// (frames falling due on the real clock, pops, pushes, event waits, status
// and property requests, sent as plain ioctls) runs with the heap untouched.
// The program counts every malloc of the process, so it is a test executable
// of its own.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/SimRawCapture.h"
#include "sim/SimTestFixture.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
std::atomic<uint64_t> GL_Allocations_ULL{0};
} // namespace

// Sanitizer runtimes own malloc: there the count stays 0 and proves nothing.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define ZEP_COUNTS_ALLOCATIONS 1
extern "C" void *__libc_malloc(size_t Bytes_sz);
extern "C" void *malloc(size_t Bytes_sz) {
  GL_Allocations_ULL.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(Bytes_sz);
}
#endif

using namespace SkelDrvProtocol_NS;

namespace {

class SimAllocationTest : public CSimTest {};

TEST_F(SimAllocationTest, SteadyStateRequestsAllocateNothing) {
#ifndef ZEP_COUNTS_ALLOCATIONS
  GTEST_SKIP() << "allocations are not counted under a sanitizer";
#endif
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf:std=21"));
  CSimRawCapture Capture_X;
  ASSERT_NO_FATAL_FAILURE(Capture_X.Open("/dev/kavra-quarlf0", 1));
  const int File_i = Capture_X.File_i;
  const uint64_t EventHandle_ULL = Capture_X.EventHandle_ULL;
  const uint32_t Queue_UL = Capture_X.Queue_UL;
  IOCTL_EVENT_PARAM Event_X = Capture_X.Event_X;
  BUFFER_QUEUE_RX_PUSH_PARAM Push_X = Capture_X.Push_X;

  SimControl_NS::UseRealClock(true);
  // Waits for a captured set, pops it and pushes it back; false after 1 s.
  auto Round = [&]() {
    BUFFER_QUEUE_RX_POP_PARAM Pop_X{};
    for (int Try_i = 0; Try_i < 100; Try_i++) {
      Event_X.Operation_UL = IOCTL_RESET_EVENT;
      Event_X.Handle_ULL = EventHandle_ULL;
      ioctl(File_i, IOCTL_EVENT, &Event_X);
      *reinterpret_cast<uint32_t *>(&Pop_X) = Queue_UL;
      if (ioctl(File_i, IOCTL_BUFFER_QUEUE_RX_POP, &Pop_X) != 0)
        return false;
      if (Pop_X.Index_UL != BUFQ_NONE)
        break;
      Event_X.Operation_UL = IOCTL_WAIT_ON_EVENT_WITH_TIMEOUT;
      Event_X.Value_ULL = 10;
      ioctl(File_i, IOCTL_EVENT, &Event_X);
    }
    if (Pop_X.Index_UL == BUFQ_NONE)
      return false;
    BUFFER_QUEUE_STATUS Status_X{};
    Status_X.QueueHandle_UL = Queue_UL;
    ioctl(File_i, IOCTL_BUFFER_QUEUE_GET_STATUS, &Status_X);
    IOCTL_DRIVER_PROPERTY_PARAM Property_X{};
    Property_X.Size_UL = sizeof(Property_X);
    Property_X.Index_UL = DRVPROP_BOARD_MODEL;
    ioctl(File_i, IOCTL_DRIVER_PROPERTY, &Property_X);
    Push_X.BufferHandle_UL = Pop_X.BufferHandle_UL;
    return ioctl(File_i, IOCTL_BUFFER_QUEUE_RX_PUSH, &Push_X) == 0;
  };
  // The first frame maps what it needs; the next ones must allocate nothing.
  ASSERT_TRUE(Round());
  uint64_t Before_ULL = GL_Allocations_ULL.load();
  int Frames_i = 0;
  for (int Index_i = 0; Index_i < 5; Index_i++)
    Frames_i += Round();
  uint64_t After_ULL = GL_Allocations_ULL.load();
  SimControl_NS::UseRealClock(false);
  EXPECT_EQ(5, Frames_i);
  EXPECT_EQ(Before_ULL, After_ULL);
}

// A timed wait on an event no frame sets (as the library's poll periods
// are), on the self-advancing virtual clock: it times out at once, and
// neither opens the board store nor allocates.
TEST_F(SimAllocationTest, TimedWaitsOnTheVirtualClockAllocateNothing) {
#ifndef ZEP_COUNTS_ALLOCATIONS
  GTEST_SKIP() << "allocations are not counted under a sanitizer";
#endif
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarla"));
  int File_i = open("/dev/kavra-quarla0", O_RDWR | O_CLOEXEC);
  ASSERT_NE(-1, File_i);
  IOCTL_EVENT_PARAM Event_X{};
  Event_X.Size_UL = sizeof(Event_X);
  Event_X.Operation_UL = IOCTL_OPEN_EVENT;
  ASSERT_EQ(0, ioctl(File_i, IOCTL_EVENT, &Event_X));
  SimControl_NS::UseAutoAdvance(true);
  Event_X.Operation_UL = IOCTL_WAIT_ON_EVENT_WITH_TIMEOUT;
  Event_X.Value_ULL = 5;
  ASSERT_EQ(-1, ioctl(File_i, IOCTL_EVENT, &Event_X));
  uint64_t Before_ULL = GL_Allocations_ULL.load();
  int TimedOut_i = 0;
  for (int Index_i = 0; Index_i < 100; Index_i++)
    TimedOut_i += ioctl(File_i, IOCTL_EVENT, &Event_X) == -1 && errno == ETIMEDOUT;
  uint64_t After_ULL = GL_Allocations_ULL.load();
  EXPECT_EQ(100, TimedOut_i);
  EXPECT_EQ(Before_ULL, After_ULL);
  close(File_i);
}

} // namespace
