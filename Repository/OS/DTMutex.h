#pragma once
// A mutex shared by the threads of a process and by processes, found by name.
//
// Held by at most one thread of all processes: an in-process pthread mutex
// excludes the other threads of this process, an exclusive flock on the lock
// file "/dev/shm/<name>" excludes the other processes. The kernel drops the
// flock when its holder dies, so a crashed process never leaves it taken.
//
// Not recursive: a thread that holds the mutex must not wait on it again, and
// ReleaseMutex follows a successful WaitOn of the same thread.
//
// Thread-safe: WaitOn and ReleaseMutex may be called from any thread; Init
// and Close are called by the owner while no other thread uses the object.

#include <atomic>
#include <pthread.h>

class DTMutex {
public:
  enum : unsigned int {
    // The status of a wait that did not even get the in-process mutex.
    DTMUTEX_INPROCESS_BUSY = 0xFFFFFFFF,
  };
  enum : int {
    DTMUTEX_TRY = 0,
    DTMUTEX_INFINITE = -1,
  };

  DTMutex();
  ~DTMutex();
  DTMutex(const DTMutex &) = delete;
  DTMutex &operator=(const DTMutex &) = delete;

  // Opens, creating it if needed, the lock file "/dev/shm/<pName_c>" (at most
  // 41 characters). Returns 0 or the system error number. Destroy_i is only
  // traced.
  int Init(const char *pName_c, int Destroy_i);
  // Timeout_i: DTMUTEX_TRY (0) tries once, DTMUTEX_INFINITE (-1) waits
  // forever, otherwise milliseconds. Returns 0 when held; otherwise
  // DTMUTEX_INPROCESS_BUSY or the system error number (EWOULDBLOCK when
  // another process keeps the file lock), holding nothing.
  unsigned int WaitOn(int Timeout_i);
  // Returns 0 or the system error number of the unlock; EPERM, doing nothing,
  // when no wait is outstanding.
  unsigned int ReleaseMutex();
  int IsValid() const { return mValid_i; }
  // 1 when a holder (another process, or this one through WaitOn) keeps the
  // file lock, 0 otherwise. Asking takes nothing from anybody: it tries a
  // shared lock on a descriptor of its own, so that two askers never see
  // each other as holders, and it leaves this object's own lock alone.
  int IsHeldByAHolder() const;
  // Closes the lock file; the file itself stays for the other processes.
  int Close();

  // Successful waits not yet released (file lock) and in-process locks held.
  int GetFileLockCount() const { return mFileLockCount_i.load(); }
  int GetInProcessCount() const { return mInProcessCount_i.load(); }

private:
  unsigned int TimedWaitOn(int Timeout_i);
  unsigned int LockFileOrUndo(int Operation_i);
  void UndoInProcess();

  int mValid_i = 0;
  int mFd_i = -1;
  char mpPath_c[64] = {};
  std::atomic<int> mFileLockCount_i{0};
  std::atomic<int> mInProcessCount_i{0};
  pthread_mutex_t mInProcessMutex_X = PTHREAD_MUTEX_INITIALIZER;
};
