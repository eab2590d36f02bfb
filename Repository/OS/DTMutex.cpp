/*
 * Combines a pthread mutex with an flock on a named file, always taking the pthread mutex first.
 * The three forms of WaitOn differ in how long they wait at each of the two steps; a failure at
 * the second gives back the first, so an unsuccessful wait leaves nothing held. ReleaseMutex
 * undoes both in reverse order. Init has to succeed before the first wait, since it supplies the
 * descriptor that the waits lock.
 */
#include "Repository/OS/DTMutex.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/OsServices.h"
#include "Repository/OS/ShmFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

DTMutex::DTMutex() = default;

// No thread may hold or wait for the mutex by now: destroying a locked pthread mutex is undefined.
DTMutex::~DTMutex() {
  Close();
  pthread_mutex_destroy(&mInProcessMutex_X);
}

int DTMutex::Init(const char *pName_c, int Destroy_i) {
  ZEP_OPERATION;
  DBG_ENTER("name=%s - destroy=%d", pName_c ? pName_c : "NULL", Destroy_i);
  // A second Init must not leak the first lock file.
  Close();
  char pPath_c[SHM_PATH_SIZE];
  int Error_i = BuildShmPath(pName_c, pPath_c);
  int Fd_i = -1;
  if (Error_i == 0) {
    Fd_i = OpenShmFile(pPath_c);
    if (Fd_i < 0)
      Error_i = errno;
  }
  if (Error_i != 0) {
    ZEP_ERROR("Error on file open (for locking) (err=%u)\n", static_cast<unsigned>(Error_i));
    return Error_i;
  }
  mFd_i = Fd_i;
  // The path is kept because IsHeldByAHolder has to open the file again for itself.
  std::snprintf(mpPath_c, sizeof(mpPath_c), "%s", pPath_c);
  mFileLockCount_i = 0;
  mValid_i = 1;
  return 0;
}

int DTMutex::IsHeldByAHolder() const {
  if (!mValid_i)
    return 0;
  // An flock belongs to the open file description, so a fresh open conflicts even with a lock this
  // same object holds through mFd_i.
  int Fd_i = open(mpPath_c, O_RDONLY | O_CLOEXEC);
  if (Fd_i < 0)
    return 0;
  int Held_i = 0;
  // A shared lock is refused with EWOULDBLOCK only while someone has the exclusive one; other
  // errors count as not held.
  if (flock(Fd_i, LOCK_SH | LOCK_NB) != 0)
    Held_i = errno == EWOULDBLOCK ? 1 : 0;
  close(Fd_i); // drops the shared lock with the descriptor
  return Held_i;
}

// Lowers the count before unlocking; the other way round, the next holder could raise it to 2 for
// a moment.
void DTMutex::UndoInProcess() {
  --mInProcessCount_i;
  pthread_mutex_unlock(&mInProcessMutex_X);
}

// With the in-process mutex held: takes the file lock, or gives the
// in-process mutex back and returns the error number.
unsigned int DTMutex::LockFileOrUndo(int Operation_i) {
  if (flock(mFd_i, Operation_i) != 0) {
    unsigned int Error_UL = static_cast<unsigned>(errno);
    UndoInProcess();
    return Error_UL;
  }
  ++mFileLockCount_i;
  return 0;
}

// The in-process step is indispensable: all threads share mFd_i, and an flock repeated on the same
// descriptor succeeds at once, so the file lock alone would not keep them apart.
unsigned int DTMutex::WaitOn(int Timeout_i) {
  ZEP_OPERATION;
  if (Timeout_i == DTMUTEX_TRY) {
    if (pthread_mutex_trylock(&mInProcessMutex_X) != 0)
      return DTMUTEX_INPROCESS_BUSY;
    ++mInProcessCount_i;
    unsigned int Error_UL = LockFileOrUndo(LOCK_EX | LOCK_NB);
    if (Error_UL != 0)
      ZEP_ERROR("Error on non blocking file lock (err=%u)", Error_UL);
    return Error_UL;
  }

  if (Timeout_i == DTMUTEX_INFINITE) {
    int Rc_i = pthread_mutex_lock(&mInProcessMutex_X);
    // Reported as an exception, not a status; no count has moved and nothing is held.
    if (Rc_i != 0)
      throw std::system_error(Rc_i, std::generic_category(), "DTMutex in-process lock");
    ++mInProcessCount_i;
    unsigned int Error_UL = LockFileOrUndo(LOCK_EX);
    if (Error_UL != 0)
      ZEP_ERROR("Error on blocking file lock (err=%u)", Error_UL);
    return Error_UL;
  }

  return TimedWaitOn(Timeout_i);
}

// The timed wait: the in-process mutex until the deadline, then the file lock
// polled every millisecond until the time-out has run out.
unsigned int DTMutex::TimedWaitOn(int Timeout_i) {
  ZEP_HELPER;
  timespec Start_X;
  clock_gettime(CLOCK_REALTIME, &Start_X);
  const long long Timeout_LL = Timeout_i;
  timespec Deadline_X = Start_X;
  // Example: starting at 10.9 s with 1250 ms, the nanoseconds reach 1150000000, so the deadline is
  // 10 + 1 + 1 = 12 s plus 150000000 ns.
  long long Nano_LL = Deadline_X.tv_nsec + (Timeout_LL % 1000) * 1000000LL;
  Deadline_X.tv_sec += static_cast<time_t>(Timeout_LL / 1000 + Nano_LL / 1000000000LL);
  Nano_LL %= 1000000000LL;
  // Reached with negative time-outs other than -1: -250 ms at 5.1 s gives -150000000 ns,
  // normalised to 4.85 s. That deadline has passed, yet a free mutex is still taken and the file
  // lock tried once.
  if (Nano_LL < 0) {
    Nano_LL += 1000000000LL;
    --Deadline_X.tv_sec;
  }
  Deadline_X.tv_nsec = static_cast<long>(Nano_LL);
  if (pthread_mutex_timedlock(&mInProcessMutex_X, &Deadline_X) != 0) {
    ZEP_ERROR("Error on time-out mutex lock %ums (err=%u)", static_cast<unsigned>(Timeout_i),
              static_cast<unsigned>(DTMUTEX_INPROCESS_BUSY));
    return DTMUTEX_INPROCESS_BUSY;
  }
  ++mInProcessCount_i;
  for (;;) {
    if (flock(mFd_i, LOCK_EX | LOCK_NB) == 0) {
      ++mFileLockCount_i;
      return 0;
    }
    unsigned int Error_UL = static_cast<unsigned>(errno);
    if (Error_UL == EWOULDBLOCK) {
      usleep(1000);
      timespec Now_X, Elapsed_X;
      clock_gettime(CLOCK_REALTIME, &Now_X);
      timespec_diff(&Start_X, &Now_X, &Elapsed_X);
      // Measured from Start_X, so both steps share one budget: if the in-process mutex took 70 of
      // 100 ms, about 30 remain for polling. Errors other than EWOULDBLOCK end the wait without a
      // retry.
      long long ElapsedMs_LL = static_cast<long long>(Elapsed_X.tv_sec) * 1000 + Elapsed_X.tv_nsec / 1000000;
      if (Timeout_LL - ElapsedMs_LL > 0)
        continue;
    }
    UndoInProcess();
    ZEP_ERROR("Error on time-out file lock %ums (err=%u)", static_cast<unsigned>(Timeout_i), Error_UL);
    return Error_UL;
  }
}

unsigned int DTMutex::ReleaseMutex() {
  ZEP_OPERATION;
  // Without this guard an extra release would drive the count below zero and
  // a later holder's release would never drop the file lock.
  if (mFileLockCount_i.load() <= 0)
    return EPERM;
  unsigned int Result_UL = 0;
  // The file lock must go first. Were the in-process mutex released earlier, another thread could
  // lock the shared descriptor and this LOCK_UN would then drop that thread's lock.
  if (--mFileLockCount_i == 0 && flock(mFd_i, LOCK_UN) != 0) {
    Result_UL = static_cast<unsigned>(errno);
    ZEP_ERROR("Error on flock unlock (err=%u)", Result_UL);
  }
  // Runs even after a failed file unlock, so that this process's other threads are not left
  // blocked.
  if (mInProcessCount_i.load() > 0) {
    --mInProcessCount_i;
    pthread_mutex_unlock(&mInProcessMutex_X);
  }
  return Result_UL;
}

int DTMutex::Close() {
  if (!mValid_i)
    return 0;
  // Cleared first, which makes a repeated Close, such as the destructor's, return 0 without
  // touching a descriptor number that may have been reused.
  mValid_i = 0;
  int Rc_i = close(mFd_i);
  mFd_i = -1;
  return Rc_i;
}
