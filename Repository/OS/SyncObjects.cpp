#include "Repository/OS/SyncObjects.h"

#include <cstdlib>
#include <vector>

namespace SyncObjects {

CEventSyncObj::CEventSyncObj(const wchar_t *pName_wc) {
  if (!pName_wc) {
    mpSem_O = std::make_unique<SemObjects::CSyncSemObj>(nullptr, 0, 1);
    return;
  }
  std::string Name;
  size_t Length_sz = wcstombs(nullptr, pName_wc, 0);
  if (Length_sz != static_cast<size_t>(-1)) {
    std::vector<char> Buffer(Length_sz + 1);
    wcstombs(Buffer.data(), pName_wc, Buffer.size());
    Name = Buffer.data();
  }
  // A name that does not convert gives an empty name, which no semaphore
  // accepts: the object then reports the creation failure itself.
  mpSem_O = std::make_unique<SemObjects::CSyncSemObj>(Name.c_str(), 0, 1);
}

bool CEventSyncObj::Set() { return mpSem_O->Release(); }

bool CEventSyncObj::Reset() { return mpSem_O->Reset(); }

bool CEventSyncObj::Wait(unsigned int TimeoutMs_UL) { return mpSem_O->Wait(TimeoutMs_UL); }

} // namespace SyncObjects
