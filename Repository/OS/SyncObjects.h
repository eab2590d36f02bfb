#pragma once
// An auto-reset event on a counting semaphore: Set wakes one waiter (or the
// next one to wait), Wait consumes it.
//
// Thread-safe: Set and Wait may be called from any thread.

#include "Repository/OS/SemObjects.h"

#include <memory>

namespace SyncObjects {

class CSyncObj {
public:
  virtual ~CSyncObj() = default;
  virtual bool Set() = 0;
  virtual bool Reset() = 0;
  // 0 tries once, 0xFFFFFFFF waits forever, otherwise milliseconds.
  virtual bool Wait(unsigned int TimeoutMs_UL) = 0;
};

class CEventSyncObj : public CSyncObj {
public:
  // The wide-character name is converted to a multibyte string and names a
  // semaphore as in SemObjects::CSyncSemObj; null makes a private event.
  // The event starts cleared.
  explicit CEventSyncObj(const wchar_t *pName_wc);

  bool Set() override;
  bool Reset() override;
  bool Wait(unsigned int TimeoutMs_UL) override;

private:
  std::unique_ptr<SemObjects::CSyncSemObj> mpSem_O;
};

} // namespace SyncObjects
