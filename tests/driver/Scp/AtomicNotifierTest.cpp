// Atomic register couples across processes, and the notifier manager.

#include "driver/Repository/DrvIF/Misc/AtomicRegisterAccessMngr.h"
#include "driver/Repository/DrvIF/Misc/NotifierManager.h"
#include "driver/TestDrvIF.h"
#include "support/ForkedChild.h"

#include <string>
#include <vector>
#include <unistd.h>

using namespace AtomicRegisterAccessMngr_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

// Exercises accesses that touch two registers as one unit, then the delivery of notifications to
// registered functors. The register tests clear the simulator's request log, go through the access
// manager and judge the result by the order of the logged requests. One of them forks a child that
// uses the same mutex name, another checks a queue of couples, and a third uses a manager whose
// mutex cannot open. The notifier tests need no board: small functors store what they receive, and
// the tests compare it with what was sent.
constexpr uint32_t INDEX_OFFSET = 0x100;
constexpr uint32_t DATA_OFFSET = 0x104;
constexpr int COUPLES = 150;

// The lock file's name is this process's own: tests running side by side must
// never share (and unlink) each other's mutex.
std::string AtomName() { return "zatom" + std::to_string(getpid()) + "-"; }
// Has to match the file created for a manager built with index 0 and AtomName(), or the unlink at
// the end of a test leaves it behind.
std::string AtomLockFile() { return "/dev/shm/mutex-" + AtomName() + "0-3"; }

class AtomicRegisters : public CDrvIFTest {
protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenBoard("brennb", "zento-brennb")); }
};

// The tag is the value of both writes, so a logged couple shows which process wrote it: 1 for the
// parent, 2 for the child.
void WriteCouples(CSkelDrvIF &DrvIF_X, CAtomicRegisterAccessMngr &Mngr_X, uint32_t Tag_UL) {
  _MM32_REGISTER *pIndex_X = DrvIF_X.Register_Factory(0, INDEX_OFFSET);
  _MM32_REGISTER *pData_X = DrvIF_X.Register_Factory(0, DATA_OFFSET);
  for (int Index_i = 0; Index_i < COUPLES; Index_i++)
    Mngr_X.SetRegisterCouple({{pIndex_X, Tag_UL}, {pData_X, Tag_UL}});
}

TEST_F(AtomicRegisters, CouplesOfTwoProcessesNeverInterleave) {
  // Taken before the fork: AtomName() uses the process id, so a call in the child would give
  // another name and the two would not share a mutex.
  std::string Name = AtomName();
  ClearRequestLog();
  ForkedChild Child_X([&](ForkedChild::Channel &Parent_X) {
    CTestDrvIF DrvIF_X("zento-brennb", 0);
    CAtomicRegisterAccessMngr Mngr_X(0, Name);
    // The child reports 'R' once its interface and manager exist, then waits for 'G', so that both
    // processes write during the same period and compete for the mutex.
    Parent_X.Send('R');
    if (!Parent_X.Receive('G'))
      return 2;
    WriteCouples(DrvIF_X, Mngr_X, 2);
    return 0;
  });
  CAtomicRegisterAccessMngr Mngr_X(0, Name);
  ASSERT_TRUE(Child_X.Receive('R'));
  Child_X.Send('G');
  WriteCouples(*mpDrvIF_X, Mngr_X, 1);
  // The child must have ended before the log is read, or its last couples could be absent from the
  // count.
  ASSERT_EQ(0, Child_X.Join());

  std::vector<CSimRequestLogEntry> Log_X = RequestLog();
  int Couples_i = 0;
  for (size_t Index_sz = 0; Index_sz < Log_X.size(); Index_sz++) {
    const CSimRequestLogEntry &Entry_X = Log_X[Index_sz];
    // Word 2 of a register request is the offset. A write to the index register opens a couple;
    // data writes are looked at through the entry before them.
    if (Entry_X.Code_UL != IOCTL_REGISTER_ACCESS || Entry_X.pWord_UL[2] != INDEX_OFFSET)
      continue;
    ASSERT_LT(Index_sz + 1, Log_X.size());
    const CSimRequestLogEntry &Next_X = Log_X[Index_sz + 1];
    // The data write of the same process follows at once.
    EXPECT_EQ(DATA_OFFSET, Next_X.pWord_UL[2]);
    EXPECT_EQ(Entry_X.Pid_i, Next_X.Pid_i);
    EXPECT_EQ(Entry_X.pWord_UL[3], Next_X.pWord_UL[3]);
    Couples_i++;
  }
  // 150 couples from each process make 300. Without this count an empty log would pass the loop.
  EXPECT_EQ(2 * COUPLES, Couples_i);
  unlink(AtomLockFile().c_str());
}

TEST_F(AtomicRegisters, GroupsKeepTheirOrder) {
  CAtomicRegisterAccessMngr Mngr_X(0, AtomName());
  _MM32_REGISTER *pIndex_X = mpDrvIF_X->Register_Factory(0, INDEX_OFFSET);
  ASSERT_TRUE(PokeRegister(mNode, 0, 0x200, 11) && PokeRegister(mNode, 0, 0x204, 22) && PokeRegister(mNode, 0, 0x208, 33));
  std::queue<REGISTER_COUPLE> Couples_X;
  // Every couple writes its own offset to the shared index register and reads a different second
  // register, so 11, 22 and 33 identify the couples they came from.
  for (uint32_t Offset_UL : {0x200u, 0x204u, 0x208u})
    Couples_X.push({{pIndex_X, Offset_UL}, {mpDrvIF_X->Register_Factory(0, Offset_UL), 0}});
  ClearRequestLog();
  std::queue<uint32_t> Values_X = Mngr_X.GetRegisters(Couples_X);
  ASSERT_EQ(3u, Values_X.size());
  EXPECT_EQ(11u, Values_X.front());
  Values_X.pop();
  EXPECT_EQ(22u, Values_X.front());
  Values_X.pop();
  EXPECT_EQ(33u, Values_X.front());
  // Each first register is written before its second one is read.
  std::vector<std::pair<uint32_t, uint32_t>> Accesses_X;
  // Word 0 tells a set from a get, word 2 is the offset.
  for (const CSimRequestLogEntry &Entry_X : RequestLog())
    if (Entry_X.Code_UL == IOCTL_REGISTER_ACCESS)
      Accesses_X.push_back({Entry_X.pWord_UL[0], Entry_X.pWord_UL[2]});
  const uint32_t SET = REGISTER_ACCESS_SET, GET = REGISTER_ACCESS_GET;
  EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{SET, INDEX_OFFSET}, {GET, 0x200}, {SET, INDEX_OFFSET},
                                                        {GET, 0x204}, {SET, INDEX_OFFSET}, {GET, 0x208}}),
            Accesses_X);
  ClearRequestLog();
  // An empty group succeeds and leads to no register access.
  EXPECT_EQ(0u, Mngr_X.SetRegisters({}));
  EXPECT_EQ(0u, CountRequests(IOCTL_REGISTER_ACCESS));
  EXPECT_EQ(0u, Mngr_X.Lock());
  EXPECT_EQ(0u, Mngr_X.Unlock());
  unlink(AtomLockFile().c_str());
}

TEST_F(AtomicRegisters, FailedWaitReadsNothing) {
  // A name the board mutexes refuse: the mutex never opens.
  CAtomicRegisterAccessMngr Mngr_X(0, std::string(40, 'x'));
  ClearRequestLog();
  _MM32_REGISTER *pIndex_X = mpDrvIF_X->Register_Factory(0, INDEX_OFFSET);
  // Starts as true so that the call has to clear it. The flag is needed because 0xFFFFFFFF could
  // also be a register's real content.
  bool Read_B = true;
  EXPECT_EQ(0xFFFFFFFFu, Mngr_X.GetRegisterCouple({{pIndex_X, 1}, {pIndex_X, 0}}, &Read_B));
  EXPECT_FALSE(Read_B);
  // The same empty group succeeds with a working mutex, so the failure here comes from the lock
  // and not from the queue.
  EXPECT_NE(0u, Mngr_X.SetRegisters({}));
  EXPECT_EQ(10u, Mngr_X.Lock());
  EXPECT_EQ(0u, CountRequests(IOCTL_REGISTER_ACCESS));
}

// ---- Notifier manager ---------------------------------------------------------------------------

struct CStateLog : INotifyStateFunctor {
  void operator()(std::string State) override { mStates_X.push_back(State); }
  std::vector<std::string> mStates_X;
};
// Keeps the percentages themselves, so both their values and the number of calls can be checked.
struct CProgressCount : INotifyProgressFunctor {
  void operator()(uint32_t Percent_UL) override { mPercent_X.push_back(Percent_UL); }
  std::vector<uint32_t> mPercent_X;
};
struct CBuffersCount : INotifyBuffersFunctor {
  void operator()(uint8_t *, uint32_t, uint8_t *, uint32_t) override { mCalls_i++; }
  int mCalls_i = 0;
};

TEST(NotifierManager, StateTextsEndWithOneLineFeed) {
  CStateLog State_X;
  CNotifierManager Manager_X(&State_X, nullptr, nullptr);
  Manager_X.NotifyState("Erasing");
  Manager_X.NotifyState("Done\n");
  Manager_X.NotifyState("");
  // A line feed is added to "Erasing", not doubled on "Done\n", and the empty text is delivered as
  // it is.
  EXPECT_EQ((std::vector<std::string>{"Erasing\n", "Done\n", ""}), State_X.mStates_X);
}

TEST(NotifierManager, RegistrationIsASetPerKind) {
  CProgressCount Progress_X;
  CBuffersCount Buffers_X;
  CStateLog State_X;
  CNotifierManager Manager_X(nullptr, nullptr, nullptr);
  Manager_X.NotifyProgression(10); // nobody
  Manager_X.Init(&State_X, &Buffers_X, &Progress_X);
  // Init has already registered this functor. Registering it again must not make it receive 50
  // twice.
  Manager_X.RegisterNotifyFunctor(&Progress_X);
  Manager_X.NotifyProgression(50);
  EXPECT_EQ(std::vector<uint32_t>{50}, Progress_X.mPercent_X);
  // The typed null selects the overload for the buffers kind; state and progress functors stay
  // registered.
  Manager_X.UnregisterAllNotifyFunctors(static_cast<INotifyBuffersFunctor *>(nullptr));
  Manager_X.NotifyBuffers(nullptr, 0, nullptr, 0);
  Manager_X.NotifyState("x");
  Manager_X.NotifyProgression(60);
  EXPECT_EQ(0, Buffers_X.mCalls_i);
  EXPECT_EQ(1u, State_X.mStates_X.size());
  EXPECT_EQ(2u, Progress_X.mPercent_X.size());
  Manager_X.UnregisterNotifyFunctor(&Progress_X);
  // Unregistering null is accepted and changes nothing. The 70 that follows reaches nobody, so the
  // list still holds 50 and 60.
  Manager_X.UnregisterNotifyFunctor(static_cast<INotifyProgressFunctor *>(nullptr));
  Manager_X.NotifyProgression(70);
  EXPECT_EQ(2u, Progress_X.mPercent_X.size());
}

} // namespace
