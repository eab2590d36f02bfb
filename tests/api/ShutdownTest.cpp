// A process that exits while its threads are still inside the library: the
// unload waits for the calls in flight, tears the library down, and the calls
// that come after find it gone, without a crash or a use of freed memory.

#include "gateway/GatewayTestFixture.h"

#include "ZephrinHD.h"

#include <atomic>
#include <cstdlib>
#include <sched.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

class ShutdownTest : public CGatewaySimTest {};

TEST_F(ShutdownTest, ExitWhileThreadsCallInLeavesNoThreadOnFreedObjects) {
  ASSERT_NO_FATAL_FAILURE(UseGateways(1));
  pid_t Pid = fork();
  ASSERT_NE(-1, Pid);
  if (Pid == 0) {
    void *Gateway = nullptr;
    if (ZEP_OpenGatewayHandle(0, &Gateway) != ZEPERR_NOERROR)
      _exit(3);
    enum { NB_THREADS = 4, CALLS_BEFORE_EXIT = 50 };
    static std::atomic<int> NbCalls_i{0};
    for (int t = 0; t < NB_THREADS; ++t)
      // Left running: the process exits under them.
      std::thread([t, Gateway] {
        for (;;) {
          uint32_t Version_UL = 0, NbBoards_UL = 0, Value_UL = 0;
          if (t % 2)
            ZEP_GetApiInfo(&Version_UL, &NbBoards_UL); // the library object and the factories
          else
            ZEP_GetGatewayProperty(Gateway, ZEP_CORE_GP_FIRMWARE_UC_VERSION, &Value_UL); // a handle it closes
          NbCalls_i.fetch_add(1);
        }
      }).detach();
    // Bounded: the threads make their calls at once.
    for (long n = 0; NbCalls_i.load() < NB_THREADS * CALLS_BEFORE_EXIT && n < 100000000; ++n)
      sched_yield();
    std::exit(NbCalls_i.load() >= NB_THREADS * CALLS_BEFORE_EXIT ? 0 : 4);
  }
  int Status_i = 0;
  ASSERT_EQ(Pid, waitpid(Pid, &Status_i, 0));
  ASSERT_TRUE(WIFEXITED(Status_i)) << "killed by signal " << WTERMSIG(Status_i);
  EXPECT_EQ(0, WEXITSTATUS(Status_i));
}

} // namespace
