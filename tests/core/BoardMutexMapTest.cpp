// The board's mutex map: creation, lock and unlock, and the exclusion it
// gives between processes.
#include "core/Board/BoardMutexMap.h"

#include "Repository/Dbg/DbgMask.h"

#include "BoardMutexTestSupport.h"
#include "support/ForkedChild.h"
#include "support/StderrCapture.h"

#include "QuietTest.h"
#include <gtest/gtest.h>

#include <string>

using SkelDrvProtocol_NS::DRV_STS_FAILED;
using SkelDrvProtocol_NS::DRV_STS_SUCCESS;

namespace {

class BoardMutexMapTest : public QuietTest {
protected:
  TestDriverName mDriver;
  CBoardMutexMap mMap{mDriver.Name()};
};

TEST_F(BoardMutexMapTest, MissingIdentifierIsNotCreated) {
  ASSERT_EQ(DRV_STS_SUCCESS, mMap.CreateAndOpen(0, BOARD_MUTEX_BOARD_LOCK, 1));
  const auto Unused_E = static_cast<BOARD_MUTEXES_ID>(6);
  EXPECT_EQ(ZEPERR_NOTINITIALIZED, mMap.Lock(Unused_E));
  EXPECT_EQ(ZEPERR_NOTINITIALIZED, mMap.Unlock(Unused_E));
  std::string Error = Trelvane::Dbg::GetErrorMessage();
  size_t First_sz = Error.find("Mutex 6 not created\n");
  ASSERT_NE(std::string::npos, First_sz) << Error;
  EXPECT_NE(std::string::npos, Error.find("Mutex 6 not created\n", First_sz + 1)) << Error;
  EXPECT_EQ(nullptr, mMap.Find(Unused_E));
  EXPECT_EQ(1u, mMap.Count());
}

TEST_F(BoardMutexMapTest, CreateLockUnlockAndClear) {
  for (BOARD_MUTEXES_ID Id_E : {BOARD_MUTEX_REGISTERS, BOARD_MUTEX_SCP, BOARD_MUTEX_BOARD_LOCK})
    ASSERT_EQ(DRV_STS_SUCCESS, mMap.CreateAndOpen(5, Id_E, 1));
  EXPECT_EQ(3u, mMap.Count());
  ASSERT_NE(nullptr, mMap.Find(BOARD_MUTEX_SCP));
  EXPECT_EQ(mDriver.MutexName(5, 2), mMap.Find(BOARD_MUTEX_SCP)->GetName());

  // A second creation keeps the existing wrapper (and the lock it holds).
  CBoardMutex *pBoardLock = mMap.Find(BOARD_MUTEX_BOARD_LOCK);
  ASSERT_EQ(ZEPERR_NOERROR, mMap.Lock(BOARD_MUTEX_BOARD_LOCK));
  EXPECT_EQ(DRV_STS_SUCCESS, mMap.CreateAndOpen(7, BOARD_MUTEX_BOARD_LOCK, 0));
  EXPECT_EQ(pBoardLock, mMap.Find(BOARD_MUTEX_BOARD_LOCK));
  EXPECT_EQ(1, pBoardLock->GetMutex().GetFileLockCount());
  EXPECT_EQ(0u, mMap.Unlock(BOARD_MUTEX_BOARD_LOCK));
  EXPECT_EQ(0, pBoardLock->GetMutex().GetFileLockCount());

  // A release without a wait reports the mutex's refusal.
  EXPECT_NE(0u, mMap.Unlock(BOARD_MUTEX_BOARD_LOCK));

  mMap.Clear();
  EXPECT_EQ(0u, mMap.Count());
  EXPECT_EQ(ZEPERR_NOTINITIALIZED, mMap.Lock(BOARD_MUTEX_BOARD_LOCK));
  // The lock files stay for the other processes.
  EXPECT_EQ(0, access(mDriver.LockFile(5, 0).c_str(), F_OK));
}

// A name too long fails the open; the wrapper stays and its waits fail.
TEST_F(BoardMutexMapTest, FailedOpenThenFailedWait) {
  CBoardMutexMap Map(mDriver.Name() + std::string(21 - mDriver.Name().size(), 'y'));
  std::string Trace;
  {
    // Under the call that opens the board, the line names the mutex's open.
    const Trelvane::Dbg::COperationScope Running_O("ZEP_OpenBoard");
    GL_DbgMask_UL = DBG_MASK_INFO;
    StderrCapture Capture;
    EXPECT_EQ(DRV_STS_FAILED, Map.CreateAndOpen(12, BOARD_MUTEX_BOARD_LOCK, 1));
    Trace = Capture.Take();
    GL_DbgMask_UL = 0;
  }
  // A refused open dumps the wrapper's state too, as a successful one does.
  // Its lines are the dump's own: they name it, not the open that runs it.
  for (const char *pField_c : {"pMtxName_c = ", "mMutex_O.IsValid() = FALSE", "mTimeout_UL = -1", "mBrdIdx_UL = 12",
                               "mDriverName_st = ", "mMutexId_E = 0"}) {
    const size_t At_sz = Trace.find(std::string("==INFO: ") + pField_c);
    ASSERT_NE(std::string::npos, At_sz) << Trace;
    const size_t Start_sz = Trace.rfind('\n', At_sz) == std::string::npos ? 0 : Trace.rfind('\n', At_sz) + 1;
    EXPECT_NE(std::string::npos, Trace.substr(Start_sz, At_sz - Start_sz).find("[PrintInternalState] [MutexWrapper.h:"))
        << Trace;
  }
  const std::string Text = Trelvane::Dbg::GetErrorMessage();
  EXPECT_NE(std::string::npos, Text.find("[Open] [MutexWrapper.h:")) << Text;
  EXPECT_NE(std::string::npos, Text.find("Mutex name is too long")) << Text;
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, Map.Lock(BOARD_MUTEX_BOARD_LOCK));
}

// Two processes that open the same board share its lock: while one holds
// it, the other cannot take it, and takes it once released.
TEST_F(BoardMutexMapTest, BoardLockExcludesAnotherProcess) {
  ASSERT_EQ(DRV_STS_SUCCESS, mMap.CreateAndOpen(2, BOARD_MUTEX_BOARD_LOCK, 1));
  ASSERT_EQ(ZEPERR_NOERROR, mMap.Lock(BOARD_MUTEX_BOARD_LOCK));

  const std::string Name = mDriver.MutexName(2, 0);
  const std::string Driver = mDriver.Name();
  ForkedChild Child([&](ForkedChild::Channel &Parent) {
    CBoardMutexMap Map(Driver);
    if (Map.CreateAndOpen(2, BOARD_MUTEX_BOARD_LOCK, 0) != DRV_STS_SUCCESS)
      return 1;
    if (Name != Map.Find(BOARD_MUTEX_BOARD_LOCK)->GetName())
      return 2;
    // Busy while the parent holds it, seen through a try on the same name.
    DTMutex Probe;
    if (Probe.Init(Name.c_str(), 0) != 0 || Probe.WaitOn(DTMutex::DTMUTEX_TRY) == 0)
      return 3;
    Parent.Send('B');
    if (Map.Lock(BOARD_MUTEX_BOARD_LOCK) != ZEPERR_NOERROR)
      return 4;
    Parent.Send('L');
    if (!Parent.Receive('Q'))
      return 5;
    return Map.Unlock(BOARD_MUTEX_BOARD_LOCK) == 0 ? 0 : 6;
  });
  ASSERT_TRUE(Child.Receive('B'));
  EXPECT_EQ(0u, mMap.Unlock(BOARD_MUTEX_BOARD_LOCK));
  ASSERT_TRUE(Child.Receive('L'));

  // Now the child holds it.
  DTMutex Probe;
  ASSERT_EQ(0, Probe.Init(Name.c_str(), 0));
  EXPECT_NE(0u, Probe.WaitOn(DTMutex::DTMUTEX_TRY));
  Child.Send('Q');
  EXPECT_EQ(0, Child.Join());
  EXPECT_EQ(ZEPERR_NOERROR, mMap.Lock(BOARD_MUTEX_BOARD_LOCK));
  EXPECT_EQ(0u, mMap.Unlock(BOARD_MUTEX_BOARD_LOCK));
}

} // namespace
