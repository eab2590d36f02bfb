/*
 * Wraps a POSIX semaphore, named or private, behind one pointer that the constructor sets only on
 * success. Release and Wait test that pointer first, so an object whose creation failed answers
 * false.
 */
#include "Repository/OS/SemObjects.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <time.h>

namespace SemObjects {

CSyncSemObj::CSyncSemObj(const char *pName_c, unsigned int InitialCount_UL, unsigned int MaxCount_UL) {
  (void)MaxCount_UL;
  if (pName_c) {
    // sem_open ignores the initial count when the name already exists, so the old name is removed
    // first. Processes that already opened the old semaphore keep it and do not share the new one.
    sem_unlink(pName_c);
    sem_t *pSem_X = sem_open(pName_c, O_CREAT, 0777, InitialCount_UL);
    if (pSem_X != SEM_FAILED) {
      mpSem_X = pSem_X;
      mNamed_B = true;
    }
  } else if (sem_init(&mPrivate_X, 0, InitialCount_UL) == 0) {
    mpSem_X = &mPrivate_X;
  }
  if (!mpSem_X)
    printf("Unable to create lock object\n");
}

CSyncSemObj::~CSyncSemObj() {
  if (!mpSem_X)
    return;
  if (mNamed_B)
    sem_close(mpSem_X);
  else
    sem_destroy(mpSem_X);
}

bool CSyncSemObj::Release() { return mpSem_X && sem_post(mpSem_X) == 0; }

bool CSyncSemObj::Reset() { return true; }

bool CSyncSemObj::Wait(unsigned int TimeoutMs_UL) {
  if (!mpSem_X)
    return false;
  if (TimeoutMs_UL == 0)
    return sem_trywait(mpSem_X) == 0;
  if (TimeoutMs_UL == SEM_INFINITE) {
    int Rc_i;
    // A signal handler can interrupt the wait without a count being taken, so EINTR starts it
    // again.
    while ((Rc_i = sem_wait(mpSem_X)) != 0 && errno == EINTR) {
    }
    return Rc_i == 0;
  }
  timespec Deadline_X;
  // sem_timedwait expects an absolute CLOCK_REALTIME deadline; being fixed once, it is not
  // extended by retries after a signal. At 10.8 s, 1500 ms gives 11 s and 1300000000 ns, carried
  // to 12.3 s.
  clock_gettime(CLOCK_REALTIME, &Deadline_X);
  Deadline_X.tv_sec += TimeoutMs_UL / 1000;
  Deadline_X.tv_nsec += static_cast<long>(TimeoutMs_UL % 1000) * 1000000L;
  if (Deadline_X.tv_nsec >= 1000000000L) {
    Deadline_X.tv_nsec -= 1000000000L;
    ++Deadline_X.tv_sec;
  }
  int Rc_i;
  while ((Rc_i = sem_timedwait(mpSem_X, &Deadline_X)) != 0 && errno == EINTR) {
  }
  return Rc_i == 0;
}

} // namespace SemObjects
