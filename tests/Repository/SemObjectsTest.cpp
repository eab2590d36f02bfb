// The semaphore and event objects.
#include "Repository/OS/SemObjects.h"
#include "Repository/OS/SyncObjects.h"
#include "support/ForkedChild.h"

#include <gtest/gtest.h>

#include <semaphore.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using SemObjects::CSyncSemObj;
using SyncObjects::CEventSyncObj;

// The process id keeps test runs that go on at the same time from sharing a semaphore. POSIX names
// start with a slash.
std::string UniqueSemName(const char *pTag_c) {
  return std::string("/zeptest-") + pTag_c + "-" + std::to_string(getpid());
}

TEST(SemObjectsTest, PrivateSemaphoreCounts) {
  CSyncSemObj Sem(nullptr, 1, 1);
  EXPECT_TRUE(Sem.Wait(0));
  EXPECT_FALSE(Sem.Wait(0));
  EXPECT_FALSE(Sem.Wait(20));
  EXPECT_TRUE(Sem.Reset());
  EXPECT_TRUE(Sem.Release());
  EXPECT_TRUE(Sem.Release());
  // Both waits pass after two Releases, so the count has gone beyond the third constructor
  // argument, 1.
  EXPECT_TRUE(Sem.Wait(CSyncSemObj::SEM_INFINITE));
  EXPECT_TRUE(Sem.Wait(20));
}

TEST(SemObjectsTest, NamedSemaphoreIsSharedWithAChildProcess) {
  std::string Name = UniqueSemName("sem");
  {
    CSyncSemObj Sem(Name.c_str(), 0, 1);
    EXPECT_FALSE(Sem.Wait(0));
    ForkedChild Child([&](ForkedChild::Channel &) { return Sem.Release() ? 0 : 1; });
    // The wait is bounded so that a child which fails to release can't hang the test.
    EXPECT_TRUE(Sem.Wait(60000));
    EXPECT_EQ(0, Child.Join());
  }
  // Unlinking succeeds after the object is gone, so its destructor leaves the name in the system.
  EXPECT_EQ(0, sem_unlink(Name.c_str()));
}

TEST(SemObjectsTest, CreationFailureIsPrintedAndWaitsFail) {
  testing::internal::CaptureStdout();
  // sem_open refuses a name with a second slash.
  CSyncSemObj Sem("/bad/name", 1, 1);
  EXPECT_EQ("Unable to create lock object\n", testing::internal::GetCapturedStdout());
  EXPECT_FALSE(Sem.Wait(0));
  EXPECT_FALSE(Sem.Release());
}

TEST(SemObjectsTest, EventWakesAWaiterOnce) {
  std::string Name = UniqueSemName("evt");
  // Widening character by character is enough because the name is plain ASCII.
  std::wstring WideName(Name.begin(), Name.end());
  for (const wchar_t *pName_wc : {static_cast<const wchar_t *>(nullptr), WideName.c_str()}) {
    CEventSyncObj Event(pName_wc);
    EXPECT_FALSE(Event.Wait(0));
    std::thread Setter([&] { Event.Set(); });
    EXPECT_TRUE(Event.Wait(CSyncSemObj::SEM_INFINITE));
    Setter.join();
    // The one Set was used up by the wait above.
    EXPECT_FALSE(Event.Wait(0));
    // Reset leaves a pending Set in place.
    EXPECT_TRUE(Event.Set());
    EXPECT_TRUE(Event.Reset());
    EXPECT_TRUE(Event.Wait(0));
  }
  EXPECT_EQ(0, sem_unlink(Name.c_str()));
}

} // namespace
