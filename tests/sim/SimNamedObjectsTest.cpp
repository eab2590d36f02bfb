// The library's named objects inside simulator namespaces: the library's own
// shared block, named mutex and a named semaphore, made in two namespaces
// and by two processes of one namespace. Two namespaces share nothing; the
// processes of one share everything; removing a namespace removes them.

#include "Repository/OS/DTFileMap.h"
#include "Repository/OS/DTMutex.h"
#include "sim/SimTestFixture.h"

#include <cstdlib>
#include <fcntl.h>
#include <semaphore.h>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace SimControl_NS;

namespace {

class NamedObjects : public ::testing::Test {
protected:
  void SetUp() override {
    mA = TestNamespaceName("NamedObjects.A");
    mB = TestNamespaceName("NamedObjects.B");
    mSuffix = std::to_string(getpid());
    mProcess = std::getenv("ZEPHRINHD_SIM_NS");
  }
  // The process's namespace again: what it makes next must not land in a
  // removed one.
  void TearDown() override {
    Remove(mA);
    Remove(mB);
    Enter(mProcess);
  }
  static void Enter(const std::string &Namespace) { setenv("ZEPHRINHD_SIM_NS", Namespace.c_str(), 1); }
  // The library's names: a board shared block and a board mutex.
  std::string Block() const { return "/filemap-zt" + mSuffix + "x0"; }
  std::string Mutex() const { return "/mutex-zt" + mSuffix + "x0-1"; }
  // Runs Body_X in a forked child of the current namespace: its exit status.
  template <typename Body> static int InChild(Body &&Body_X) {
    pid_t Child = fork();
    if (Child == 0)
      _exit(Body_X());
    int Status_i = -1;
    waitpid(Child, &Status_i, 0);
    return WIFEXITED(Status_i) ? WEXITSTATUS(Status_i) : -1;
  }
  std::string mA, mB, mSuffix, mProcess;
};

TEST_F(NamedObjects, SharedBlockIsOnePerNamespace) {
  Enter(mA);
  DTFileMap BlockA_X;
  int Created_i = -1;
  ASSERT_EQ(0, BlockA_X.Init(4096, Block().c_str(), &Created_i));
  EXPECT_EQ(1, Created_i);
  void *pA = nullptr;
  ASSERT_EQ(0u, BlockA_X.MapPointerOn(&pA));
  static_cast<volatile uint8_t *>(pA)[100] = 0x11;

  // Another process of the namespace finds the same block.
  EXPECT_EQ(0, InChild([&] {
              DTFileMap Block_X;
              int Made_i = -1;
              void *p = nullptr;
              if (Block_X.Init(4096, Block().c_str(), &Made_i) != 0 || Made_i != 0 || Block_X.MapPointerOn(&p) != 0)
                return 1;
              bool Seen_B = static_cast<volatile uint8_t *>(p)[100] == 0x11;
              static_cast<volatile uint8_t *>(p)[101] = 0x22;
              Block_X.UnmapPointer(p);
              return Seen_B ? 0 : 2;
            }));
  EXPECT_EQ(0x22, static_cast<volatile uint8_t *>(pA)[101]);

  // The other namespace makes a block of its own under the same name.
  Enter(mB);
  DTFileMap BlockB_X;
  ASSERT_EQ(0, BlockB_X.Init(4096, Block().c_str(), &Created_i));
  EXPECT_EQ(1, Created_i);
  void *pB = nullptr;
  ASSERT_EQ(0u, BlockB_X.MapPointerOn(&pB));
  EXPECT_EQ(0, static_cast<volatile uint8_t *>(pB)[100]);
  BlockB_X.UnmapPointer(pB);
  BlockB_X.Close();

  // Removing namespace A removes its segment once it is detached.
  Enter(mA);
  key_t Key_X = ftok(("/dev/shm" + Block()).c_str(), 'A');
  int Id_i = Key_X == -1 ? -1 : shmget(Key_X, 0, 0);
  ASSERT_NE(-1, Id_i);
  Remove(mA);
  BlockA_X.UnmapPointer(pA);
  shmid_ds Info_X;
  EXPECT_EQ(-1, shmctl(Id_i, IPC_STAT, &Info_X));
  EXPECT_NE(0, access(("/dev/shm" + Block()).c_str(), F_OK));
}

TEST_F(NamedObjects, MutexAndSemaphoreAreOnePerNamespace) {
  Enter(mA);
  DTMutex Held_X;
  ASSERT_EQ(0, Held_X.Init(Mutex().c_str(), 0));
  ASSERT_EQ(0u, Held_X.WaitOn(DTMutex::DTMUTEX_TRY));
  const std::string Semaphore = "/zt" + mSuffix + "sem";
  sem_t *pSemA = sem_open(Semaphore.c_str(), O_CREAT, 0600, 1);
  ASSERT_NE(SEM_FAILED, pSemA);

  // Held for every process of the namespace; its lock file is there.
  EXPECT_EQ(0, access(("/dev/shm" + Mutex()).c_str(), F_OK));
  EXPECT_EQ(0, InChild([&] {
              DTMutex Other_X;
              return Other_X.Init(Mutex().c_str(), 0) == 0 && Other_X.WaitOn(DTMutex::DTMUTEX_TRY) != 0 ? 0 : 1;
            }));

  // Free, and another semaphore, in the other namespace.
  Enter(mB);
  EXPECT_NE(0, access(("/dev/shm" + Mutex()).c_str(), F_OK));
  EXPECT_EQ(0, InChild([&] {
              DTMutex Other_X;
              if (Other_X.Init(Mutex().c_str(), 0) != 0 || Other_X.WaitOn(DTMutex::DTMUTEX_TRY) != 0)
                return 1;
              Other_X.ReleaseMutex();
              return 0;
            }));
  sem_t *pSemB = sem_open(Semaphore.c_str(), O_CREAT, 0600, 0);
  ASSERT_NE(SEM_FAILED, pSemB);
  EXPECT_NE(0, sem_trywait(pSemB));
  EXPECT_EQ(0, sem_trywait(pSemA));
  sem_close(pSemB);
  sem_close(pSemA);
  Held_X.ReleaseMutex();
  Held_X.Close();

  // Removing a namespace removes its lock files and semaphores.
  Remove(mA);
  Enter(mA);
  EXPECT_NE(0, access(("/dev/shm" + Mutex()).c_str(), F_OK));
  EXPECT_EQ(SEM_FAILED, sem_open(Semaphore.c_str(), 0));
  Enter(mB);
  EXPECT_EQ(0, sem_unlink(Semaphore.c_str()));
}

} // namespace

// Removing a test's namespace selects again the one it replaced: what the
// process makes afterwards (a fixture's next library object makes its named
// mutexes before the next namespace) lands in a namespace removed in its
// turn, never in the removed one, which nobody would remove again.
TEST(NamespaceSelection, RemovingANamespaceSelectsTheOneItReplaced) {
  const std::string Process = std::getenv("ZEPHRINHD_SIM_NS");
  std::string Removed;
  {
    CSimNamespace Outer("NamespaceSelection.Outer", "quarlk");
    ASSERT_TRUE(Outer.IsValid()) << Outer.Error();
    {
      CSimNamespace Inner("NamespaceSelection.Inner", "quarlk");
      ASSERT_TRUE(Inner.IsValid()) << Inner.Error();
      EXPECT_EQ(Inner.Name(), std::getenv("ZEPHRINHD_SIM_NS"));
    }
    EXPECT_EQ(Outer.Name(), std::getenv("ZEPHRINHD_SIM_NS"));
    Removed = Outer.Name();
  }
  EXPECT_EQ(Process, std::getenv("ZEPHRINHD_SIM_NS"));
  const std::string Name = "/zepiselect" + std::to_string(getpid());
  DTMutex Mutex_O;
  ASSERT_EQ(0, Mutex_O.Init(Name.c_str(), 0));
  EXPECT_NE(0, access(("/dev/shm/zephrinhd-sim-" + Removed + ".o." + Name.substr(1)).c_str(), F_OK));
  EXPECT_EQ(0, access(("/dev/shm" + Name).c_str(), F_OK));
  Mutex_O.Close();
  unlink(("/dev/shm" + Name).c_str());
}
