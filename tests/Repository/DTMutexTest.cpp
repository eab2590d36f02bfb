// The named mutex between threads and between real processes.
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/DTFileMap.h"
#include "Repository/OS/DTMutex.h"
#include "Repository/OS/OsServices.h"
#include "support/ForkedChild.h"
#include "support/ShmName.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <memory>
#include <thread>

namespace {

// Checks who gets a named mutex, who is refused and with which code, between threads of one
// process and between processes. A wait passes two gates in order, an in-process mutex and then a
// lock on a file, and the two counters show which of them are held. The fixture opens the name
// afresh for each test. StartHolder forks a second process on the same name, and one-letter
// messages fix the order of steps: 'L' means taken, 'Q' asks for the release, 'R' confirms it.
class DTMutexTest : public ::testing::Test {
protected:
  void SetUp() override {
    GL_DbgMask_UL = 0;
    Trelvane::Dbg::ClearErrorMessage();
    ASSERT_EQ(0, mMutex.Init(mName.Name(), 0));
  }

  // Forks a process that takes the same named mutex, reports 'L', keeps it
  // until told 'Q', then releases it and reports 'R'.
  std::unique_ptr<ForkedChild> StartHolder() {
    // The child opens the name for itself instead of using the captured mMutex: a flock lock
    // belongs to the open file, and a descriptor inherited through fork would still refer to the
    // parent's open file.
    auto Child = std::make_unique<ForkedChild>([this](ForkedChild::Channel &Parent) {
      DTMutex Mutex;
      // The exit codes 1, 2 and 3 tell which step failed; tests that join the holder expect 0.
      if (Mutex.Init(mName.Name(), 0) != 0 || Mutex.WaitOn(DTMutex::DTMUTEX_INFINITE) != 0)
        return 1;
      Parent.Send('L');
      if (!Parent.Receive('Q'))
        return 2;
      if (Mutex.ReleaseMutex() != 0)
        return 3;
      Parent.Send('R');
      return 0;
    });
    // 'L' is sent after WaitOn has succeeded, so a caller that goes on from here meets a mutex
    // that is already taken. EXPECT is used because ASSERT cannot stand in a function that returns
    // a value.
    EXPECT_TRUE(Child->Receive('L'));
    return Child;
  }

  void ExpectCounts(int FileLock_i, int InProcess_i) {
    EXPECT_EQ(FileLock_i, mMutex.GetFileLockCount());
    EXPECT_EQ(InProcess_i, mMutex.GetInProcessCount());
  }

  ShmName mName{"mtx"};
  DTMutex mMutex;
};

TEST_F(DTMutexTest, LockFileIsCreatedForEveryUser) {
  // With this umask a file created with mode 0666 would end up as 0600, so the 0666 expected below
  // shows that the mutex gets its mode in spite of the caller's umask.
  mode_t Saved_X = umask(077);
  ShmName Other("mtx");
  DTMutex Mutex;
  GL_DbgMask_UL = DBG_MASK_ENTER;
  StderrCapture Capture;
  ASSERT_EQ(0, Mutex.Init(Other.Name(), 1));
  std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  umask(Saved_X);
  EXPECT_NE(std::string::npos, Trace.find("] --> Entering name=" + std::string(Other.Name()) + " - destroy=1\n"))
      << Trace;
  struct stat Stat_X;
  ASSERT_EQ(0, stat(Other.Path().c_str(), &Stat_X));
  EXPECT_EQ(0666u, Stat_X.st_mode & 0777);
  EXPECT_EQ(1, Mutex.IsValid());
  EXPECT_EQ(0, Mutex.Close());
  EXPECT_EQ(0, Mutex.IsValid());
}

TEST_F(DTMutexTest, InitRefusesBadNames) {
  struct Case {
    std::string Name;
    int Error_i;
  };
  // A name of 42 characters is one over the limit, and the second name points into a directory
  // that does not exist.
  const Case Cases[] = {
      {std::string(42, 'n'), ENAMETOOLONG},
      {"no-such-dir/lock", ENOENT},
  };
  for (const Case &C : Cases) {
    Trelvane::Dbg::ClearErrorMessage();
    DTMutex Mutex;
    EXPECT_EQ(C.Error_i, Mutex.Init(C.Name.c_str(), 0)) << C.Name;
    EXPECT_EQ(0, Mutex.IsValid());
    std::string Expected = "Error on file open (for locking) (err=" + std::to_string(C.Error_i) + ")\n\n";
    std::string Text = Trelvane::Dbg::GetErrorMessage();
    // Searching for "] Error" and skipping two characters drops the prefix with its changing line
    // number. The rest is compared to its end, so a further message would fail the test too.
    EXPECT_EQ(Expected, Text.substr(Text.find("] Error") + 2)) << Text;
  }
  DTMutex Mutex;
  EXPECT_EQ(EINVAL, Mutex.Init(nullptr, 0));

  // 41 characters is the longest name.
  std::string Longest = std::string(mName.Name()) + std::string(41 - strlen(mName.Name()), 'x');
  // The padding starts from mName to keep the name distinct. The subtraction above is unsigned, so
  // mName must not be longer than 41 characters.
  EXPECT_EQ(0, Mutex.Init(Longest.c_str(), 0));
  // No ShmName stands for the padded name, so its file is removed by hand.
  unlink(("/dev/shm/" + Longest).c_str());
}

TEST_F(DTMutexTest, TryWhileAnotherThreadHoldsLeavesCountsUnchanged) {
  ASSERT_EQ(0u, mMutex.WaitOn(DTMutex::DTMUTEX_INFINITE));
  ExpectCounts(1, 1);
  unsigned int Try_UL = 0, Timed_UL = 0;
  std::thread([&] {
    Try_UL = mMutex.WaitOn(0);
    Timed_UL = mMutex.WaitOn(30);
  }).join();
  // The busy code, and not EWOULDBLOCK, shows that both waits stopped at the in-process mutex and
  // did not reach the file lock. The results can be read without a lock because the thread has
  // been joined.
  EXPECT_EQ(DTMutex::DTMUTEX_INPROCESS_BUSY, Try_UL);
  EXPECT_EQ(DTMutex::DTMUTEX_INPROCESS_BUSY, Timed_UL);
  ExpectCounts(1, 1);

  EXPECT_EQ(0u, mMutex.ReleaseMutex());
  ExpectCounts(0, 0);
  std::thread([&] {
    Try_UL = mMutex.WaitOn(0);
    mMutex.ReleaseMutex();
  }).join();
  EXPECT_EQ(0u, Try_UL);
  ExpectCounts(0, 0);
}

TEST_F(DTMutexTest, TimedInProcessFailureIsReported) {
  ASSERT_EQ(0u, mMutex.WaitOn(0));
  std::string Text;
  std::thread([&] {
    Trelvane::Dbg::ClearErrorMessage();
    mMutex.WaitOn(30);
    // The text is read inside the thread because each thread has its own.
    Text = Trelvane::Dbg::GetErrorMessage();
  }).join();
  // 4294967295 is -1 seen as an unsigned 32-bit number.
  EXPECT_NE(std::string::npos, Text.find("] Error on time-out mutex lock 30ms (err=4294967295)\n")) << Text;
  mMutex.ReleaseMutex();
}

TEST_F(DTMutexTest, ReleaseWithoutWaitDoesNothing) {
  EXPECT_EQ(static_cast<unsigned>(EPERM), mMutex.ReleaseMutex());
  ExpectCounts(0, 0);
  ASSERT_EQ(0u, mMutex.WaitOn(0));
  EXPECT_EQ(0u, mMutex.ReleaseMutex());
  // One wait pays for one release. The second is refused with EPERM and the counts stay at zero
  // instead of going below it.
  EXPECT_EQ(static_cast<unsigned>(EPERM), mMutex.ReleaseMutex());
  ExpectCounts(0, 0);
}

TEST_F(DTMutexTest, TryAgainstAnotherProcessReturnsWouldBlock) {
  auto Holder = StartHolder();
  EXPECT_EQ(static_cast<unsigned>(EWOULDBLOCK), mMutex.WaitOn(0));
  // The in-process mutex was taken before the file lock was refused, so it has to be given back:
  // both counts are zero again.
  ExpectCounts(0, 0);
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage())
                                   .find("] Error on non blocking file lock (err=" + std::to_string(EWOULDBLOCK) + ")\n"));
  Holder->Send('Q');
  // The holder sends 'R' after its release. Without this wait the try below could come too early
  // and be refused.
  ASSERT_TRUE(Holder->Receive('R'));
  EXPECT_EQ(0, Holder->Join());
  EXPECT_EQ(0u, mMutex.WaitOn(0));
  ExpectCounts(1, 1);
  EXPECT_EQ(0u, mMutex.ReleaseMutex());
}

TEST_F(DTMutexTest, TimedWaitAgainstAnotherProcessTimesOutAndFreesInProcessMutex) {
  auto Holder = StartHolder();
  uint64_t Start_ULL = GetMilliCount();
  EXPECT_EQ(static_cast<unsigned>(EWOULDBLOCK), mMutex.WaitOn(50));
  uint64_t Elapsed_ULL = GetMilliCount() - Start_ULL;
  // About 50 ms: not before, and nowhere near a blocking wait.
  EXPECT_GE(Elapsed_ULL, 45u);
  EXPECT_LT(Elapsed_ULL, 5000u);
  ExpectCounts(0, 0);
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage())
                                   .find("] Error on time-out file lock 50ms (err=" + std::to_string(EWOULDBLOCK) + ")\n"));

  // The in-process mutex is free: another thread gets past it to the file lock.
  unsigned int Other_UL = 0;
  // Had the timed wait kept the in-process mutex, this other thread would get
  // DTMUTEX_INPROCESS_BUSY instead of the file lock's refusal.
  std::thread([&] { Other_UL = mMutex.WaitOn(0); }).join();
  EXPECT_EQ(static_cast<unsigned>(EWOULDBLOCK), Other_UL);

  Holder->Send('Q');
  ASSERT_TRUE(Holder->Receive('R'));
  EXPECT_EQ(0, Holder->Join());
}

TEST_F(DTMutexTest, TimedWaitGetsTheLockWhenTheOtherProcessReleases) {
  auto Holder = StartHolder();
  Holder->Send('Q');
  // 'R' is not awaited first, so this wait may begin while the holder still has the lock. The 60
  // seconds are an upper limit, not the expected duration.
  EXPECT_EQ(0u, mMutex.WaitOn(60000));
  ExpectCounts(1, 1);
  EXPECT_TRUE(Holder->Receive('R'));
  EXPECT_EQ(0, Holder->Join());
  EXPECT_EQ(0u, mMutex.ReleaseMutex());
}

TEST_F(DTMutexTest, KilledHolderReleasesTheLock) {
  auto Holder = StartHolder();
  ASSERT_EQ(static_cast<unsigned>(EWOULDBLOCK), mMutex.WaitOn(0));
  // The holder gets no chance to call ReleaseMutex. The kernel closes its descriptors when it dies
  // and the file lock goes with them; the status is 128 + 9 = 137.
  EXPECT_EQ(128 + SIGKILL, Holder->Kill());
  EXPECT_EQ(0u, mMutex.WaitOn(0));
  EXPECT_EQ(0u, mMutex.ReleaseMutex());
}

// Two processes of two threads each increment a counter in shared memory
// without atomics: only mutual exclusion keeps every increment.
TEST_F(DTMutexTest, ExcludesThreadsOfSeveralProcesses) {
  constexpr int ROUNDS = 2000;
  ShmName MapName("mtxmap");
  DTFileMap Map;
  ASSERT_EQ(0, Map.Init(sizeof(int), MapName.Name(), nullptr));
  void *pBlock = nullptr;
  ASSERT_EQ(0u, Map.MapPointerOn(&pBlock));
  // The block is mapped before the fork, so the child inherits the mapping and can use the same
  // pointer. volatile forces each access to memory but excludes nobody.
  volatile int *pCounter_i = static_cast<volatile int *>(pBlock);

  auto Work = [&](DTMutex &Mutex) {
    for (int i = 0; i < ROUNDS; ++i) {
      if (Mutex.WaitOn(DTMutex::DTMUTEX_INFINITE) != 0)
        return false;
      int Value_i = *pCounter_i;
      // Yielding between read and write makes a missing exclusion show: two threads that both read
      // 5 would both write 6, and one increment would be lost.
      sched_yield();
      *pCounter_i = Value_i + 1;
      Mutex.ReleaseMutex();
    }
    return true;
  };
  auto TwoThreads = [&](DTMutex &Mutex) {
    bool Ok1_B = false, Ok2_B = false;
    std::thread Other([&] { Ok1_B = Work(Mutex); });
    Ok2_B = Work(Mutex);
    Other.join();
    return Ok1_B && Ok2_B;
  };

  // The fork comes before any worker thread starts, since fork copies just the calling thread. The
  // child then waits for 'G', so that both processes count at the same time.
  ForkedChild Child([&](ForkedChild::Channel &Parent) {
    DTMutex Mutex;
    if (Mutex.Init(mName.Name(), 0) != 0 || !Parent.Receive('G'))
      return 1;
    return TwoThreads(Mutex) ? 0 : 2;
  });
  Child.Send('G');
  EXPECT_TRUE(TwoThreads(mMutex));
  EXPECT_EQ(0, Child.Join(60000));
  // Two processes with two threads of 2000 rounds each give 8000. All writers have ended by now.
  EXPECT_EQ(4 * ROUNDS, *pCounter_i);
  EXPECT_EQ(0u, Map.UnmapPointer(pBlock));
}

} // namespace

// Asking whether somebody holds the mutex sees a holder in another process or
// in this one, never another asker, and takes nothing from the holder.
TEST_F(DTMutexTest, AskingSeesHoldersButNotOtherAskers) {
  EXPECT_EQ(0, mMutex.IsHeldByAHolder());
  {
    DTMutex Asker;
    ASSERT_EQ(0, Asker.Init(mName.Name(), 0));
    // Another asker at this moment holds a shared lock of its own on the file.
    int Fd_i = open(mName.Path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(Fd_i, 0);
    // A shared lock goes together with other shared locks but not with an exclusive one: the asker
    // below still sees no holder, while WaitOn is refused.
    ASSERT_EQ(0, flock(Fd_i, LOCK_SH | LOCK_NB));
    EXPECT_EQ(0, Asker.IsHeldByAHolder());
    EXPECT_NE(0u, mMutex.WaitOn(0)); // a would-be holder waits for the asker
    ExpectCounts(0, 0);
    // Closing the descriptor drops the shared lock; otherwise the holder started next would wait
    // for it without end.
    close(Fd_i);
  }
  auto Holder = StartHolder();
  EXPECT_EQ(1, mMutex.IsHeldByAHolder());
  Holder->Send('Q');
  ASSERT_TRUE(Holder->Receive('R'));
  EXPECT_EQ(0, Holder->Join());
  EXPECT_EQ(0, mMutex.IsHeldByAHolder());
  ASSERT_EQ(0u, mMutex.WaitOn(0));
  // The question also finds a holder when it is put through the very object that holds the mutex,
  // and the counts stay as they were.
  EXPECT_EQ(1, mMutex.IsHeldByAHolder());
  ExpectCounts(1, 1);
  EXPECT_EQ(0u, mMutex.ReleaseMutex());
}
