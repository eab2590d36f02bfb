#pragma once
// A counting semaphore behind a small object interface, named (visible to
// other processes) or process-private.
//
// Thread-safe: Release and Wait may be called from any thread.

#include <semaphore.h>
#include <string>

namespace SemObjects {

class CSemObj {
public:
  virtual ~CSemObj() = default;
  // Adds one to the count; false when the semaphore could not be posted.
  virtual bool Release() = 0;
  virtual bool Reset() = 0;
  // Takes one from the count: 0 tries once, 0xFFFFFFFF waits forever,
  // otherwise waits at most TimeoutMs_UL milliseconds. True when taken.
  virtual bool Wait(unsigned int TimeoutMs_UL) = 0;
};

class CSyncSemObj : public CSemObj {
public:
  enum : unsigned int { SEM_INFINITE = 0xFFFFFFFF };

  // With a name, the named semaphore of that name is replaced by a new one
  // (mode 0777, narrowed by the process umask) holding InitialCount_UL; without,
  // a process-private one. MaxCount_UL is not used. A failure prints "Unable
  // to create lock object" on standard output and leaves an object whose
  // Wait and Release fail.
  CSyncSemObj(const char *pName_c, unsigned int InitialCount_UL, unsigned int MaxCount_UL);
  // Closes a named semaphore (its name stays) or destroys a private one.
  ~CSyncSemObj() override;
  CSyncSemObj(const CSyncSemObj &) = delete;
  CSyncSemObj &operator=(const CSyncSemObj &) = delete;

  bool Release() override;
  // Does nothing: the count is only changed by Release and Wait.
  bool Reset() override;
  bool Wait(unsigned int TimeoutMs_UL) override;

private:
  sem_t mPrivate_X;
  sem_t *mpSem_X = nullptr;
  bool mNamed_B = false;
};

} // namespace SemObjects
