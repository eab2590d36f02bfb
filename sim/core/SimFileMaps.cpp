/*
 * Keeps a process-wide table of shared file mappings, so that repeated uses of one path share one
 * mmap. A CSimMappedFile looks its path up, first by serial number, then by the inode and device
 * that stat reports; it counts itself on the entry found, or maps the file into an empty or long
 * unused one. Its destructor only lowers the count, so the mapping stays for the next use. Forget
 * and Rename keep the table in step with the file system, and one spin lock guards the table and
 * the use counter.
 */
#include "sim/core/SimFileMaps.h"

#include "sim/core/SimLibc.h"
#include "sim/core/SimSpinGuard.h"

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace SimFileMaps_NS {

namespace {

constexpr int ENTRY_COUNT = 64;
constexpr size_t PATH_SIZE = 192;

// Plain zero-initialised data: no constructor or destructor runs for it.
struct SimMapEntry {
  char pPath_c[PATH_SIZE];
  // Null marks an empty entry; its Users_UL is then zero too.
  uint8_t *pData_UB;
  uint64_t Bytes_ULL;
  uint64_t Inode_ULL;
  uint64_t Dev_ULL;
  uint64_t LastUse_ULL;
  uint64_t Serial_ULL;
  // Live CSimMappedFile objects on this entry. They hold the raw pointer, so the entry may be
  // unmapped only at zero.
  uint32_t Users_UL;
};
SimMapEntry GL_pEntry_X[ENTRY_COUNT];
uint64_t GL_Uses_ULL;
std::atomic_flag GL_Lock_X = ATOMIC_FLAG_INIT;

class CGuard : public SimState_NS::CSimSpinGuard {
public:
  CGuard() : CSimSpinGuard(GL_Lock_X) {}
};

uint8_t *MapNew(const char *pPath_c, uint64_t Bytes_ULL, bool Populate_B) {
  int File_i = SimLibc_NS::Open(pPath_c, O_RDWR | O_CLOEXEC, 0);
  if (File_i == -1)
    return nullptr;
  void *pMap = SimLibc_NS::Mmap(nullptr, Bytes_ULL, PROT_READ | PROT_WRITE, MAP_SHARED, File_i, 0);
  // The mapping outlives its descriptor, so a kept entry costs no open file.
  SimLibc_NS::Close(File_i);
  if (pMap == MAP_FAILED)
    return nullptr;
  if (Populate_B)
    PopulateWritable(pMap, Bytes_ULL);
  return static_cast<uint8_t *>(pMap);
}

// The caller holds the lock and has seen Users_UL at zero. Clearing the whole entry also leaves
// pPath_c full of zeros, which keeps the later strncpy terminated.
void Unmap(SimMapEntry &Entry_X) {
  if (Entry_X.pData_UB != nullptr)
    munmap(Entry_X.pData_UB, Entry_X.Bytes_ULL);
  std::memset(&Entry_X, 0, sizeof(Entry_X));
}

} // namespace

CSimMappedFile::CSimMappedFile(const char *pPath_c, uint64_t Bytes_ULL, uint64_t Serial_ULL, bool Populate_B) {
  if (Bytes_ULL == 0)
    return;
  if (Serial_ULL != 0) {
    // A file known by its number: no system call for each use.
    CGuard Guard_X;
    for (int Index_i = 0; Index_i < ENTRY_COUNT; Index_i++) {
      SimMapEntry &Entry_X = GL_pEntry_X[Index_i];
      if (Entry_X.pData_UB != nullptr && Entry_X.Serial_ULL == Serial_ULL && Entry_X.Bytes_ULL >= Bytes_ULL &&
          std::strcmp(Entry_X.pPath_c, pPath_c) == 0) {
        Entry_X.Users_UL++;
        Entry_X.LastUse_ULL = ++GL_Uses_ULL;
        mEntry_i = Index_i;
        mpData_UB = Entry_X.pData_UB;
        return;
      }
    }
  }
  struct stat Stat_X;
  // A file shorter than asked is refused: touching mapped pages past its end would raise SIGBUS.
  if (stat(pPath_c, &Stat_X) != 0 || static_cast<uint64_t>(Stat_X.st_size) < Bytes_ULL)
    return;
  CGuard Guard_X;
  int Found_i = -1, Free_i = -1;
  for (int Index_i = 0; Index_i < ENTRY_COUNT; Index_i++) {
    const SimMapEntry &Entry_X = GL_pEntry_X[Index_i];
    if (Entry_X.pData_UB != nullptr && std::strcmp(Entry_X.pPath_c, pPath_c) == 0) {
      Found_i = Index_i;
      continue;
    }
    if (Entry_X.Users_UL != 0)
      continue;
    // An empty entry, else the one unused the longest.
    const SimMapEntry *pBest_X = Free_i == -1 ? nullptr : &GL_pEntry_X[Free_i];
    // With unused entries last used at 5 and 9, the one at 5 is chosen; an empty entry beats both
    // and is then kept.
    if (pBest_X == nullptr ||
        (pBest_X->pData_UB != nullptr && (Entry_X.pData_UB == nullptr || Entry_X.LastUse_ULL < pBest_X->LastUse_ULL)))
      Free_i = Index_i;
  }
  if (Found_i != -1) {
    SimMapEntry &Entry_X = GL_pEntry_X[Found_i];
    // A path removed and created again names another file, which the inode, device or serial
    // number shows.
    bool Same_B = Entry_X.Inode_ULL == Stat_X.st_ino && Entry_X.Dev_ULL == Stat_X.st_dev &&
                  Entry_X.Bytes_ULL >= Bytes_ULL && Entry_X.Serial_ULL == Serial_ULL;
    // An outdated entry without users gives up its slot to the new mapping. One still in use stays
    // for its holders, and the new mapping goes elsewhere.
    if (!Same_B && Entry_X.Users_UL == 0) {
      Unmap(Entry_X);
      Free_i = Found_i;
    } else if (Same_B) {
      Entry_X.Users_UL++;
      Entry_X.LastUse_ULL = ++GL_Uses_ULL;
      mEntry_i = Found_i;
      mpData_UB = Entry_X.pData_UB;
      return;
    }
  }
  if (Free_i == -1 || std::strlen(pPath_c) >= PATH_SIZE) {
    // Every entry in use: a mapping of this use alone.
    mpData_UB = MapNew(pPath_c, Bytes_ULL, Populate_B);
    mOwnBytes_ULL = mpData_UB != nullptr ? Bytes_ULL : 0;
    return;
  }
  SimMapEntry &Entry_X = GL_pEntry_X[Free_i];
  Unmap(Entry_X);
  Entry_X.pData_UB = MapNew(pPath_c, Bytes_ULL, Populate_B);
  // Unmap has already cleared the entry, so a failed mapping leaves it empty and Data() null.
  if (Entry_X.pData_UB == nullptr)
    return;
  std::strncpy(Entry_X.pPath_c, pPath_c, PATH_SIZE - 1);
  Entry_X.Bytes_ULL = Bytes_ULL;
  Entry_X.Inode_ULL = Stat_X.st_ino;
  Entry_X.Dev_ULL = Stat_X.st_dev;
  Entry_X.Serial_ULL = Serial_ULL;
  Entry_X.LastUse_ULL = ++GL_Uses_ULL;
  Entry_X.Users_UL = 1;
  mEntry_i = Free_i;
  mpData_UB = Entry_X.pData_UB;
}

CSimMappedFile::~CSimMappedFile() {
  if (mOwnBytes_ULL != 0) {
    munmap(mpData_UB, mOwnBytes_ULL);
    return;
  }
  if (mEntry_i != -1) {
    CGuard Guard_X;
    GL_pEntry_X[mEntry_i].Users_UL--;
  }
}

void Forget(const std::string &Path) {
  CGuard Guard_X;
  for (SimMapEntry &Entry_X : GL_pEntry_X) {
    if (Entry_X.pData_UB != nullptr && Entry_X.Users_UL == 0 && std::strcmp(Entry_X.pPath_c, Path.c_str()) == 0)
      Unmap(Entry_X);
  }
}

void Rename(const std::string &From, const std::string &To, uint64_t Serial_ULL) {
  if (To.size() >= PATH_SIZE)
    return Forget(From);
  CGuard Guard_X;
  for (SimMapEntry &Entry_X : GL_pEntry_X) {
    if (Entry_X.pData_UB != nullptr && Entry_X.Users_UL == 0 && std::strcmp(Entry_X.pPath_c, To.c_str()) == 0)
      Unmap(Entry_X);
  }
  // Entries in use are renamed too: the bytes and the inode stay the same, so their holders notice
  // nothing.
  for (SimMapEntry &Entry_X : GL_pEntry_X) {
    if (Entry_X.pData_UB != nullptr && std::strcmp(Entry_X.pPath_c, From.c_str()) == 0) {
      std::memset(Entry_X.pPath_c, 0, PATH_SIZE);
      std::strncpy(Entry_X.pPath_c, To.c_str(), PATH_SIZE - 1);
      Entry_X.Serial_ULL = Serial_ULL;
    }
  }
}

void PopulateWritable(void *pData, uint64_t Bytes_ULL) {
  if (pData == nullptr || Bytes_ULL == 0)
    return;
#if defined(MADV_POPULATE_READ)
  // Shared memory keeps no account of written pages, so a page made present
  // by a read is mapped writable as well, and the system maps the present
  // pages around it in the same step: about a sixteenth of the steps (and
  // half the system time) of one write per page.
  if (madvise(pData, Bytes_ULL, MADV_POPULATE_READ) == 0)
    return;
#endif
#if defined(MADV_POPULATE_WRITE)
  if (madvise(pData, Bytes_ULL, MADV_POPULATE_WRITE) == 0)
    return;
#endif
  WriteEachPage(pData, Bytes_ULL);
}

void WriteEachPage(void *pData, uint64_t Bytes_ULL) {
  if (pData == nullptr)
    return;
  auto *pData_UB = static_cast<uint8_t *>(pData);
  for (uint64_t Offset_ULL = 0; Offset_ULL + 4 <= Bytes_ULL; Offset_ULL += 4096) {
    auto *pWord_UL = reinterpret_cast<uint32_t *>(pData_UB + Offset_ULL);
    uint32_t Word_UL = __atomic_load_n(pWord_UL, __ATOMIC_RELAXED);
    // Stores the word just read only if it is still there, so a value written meanwhile by another
    // thread or process is not overwritten with the old one.
    __atomic_compare_exchange_n(pWord_UL, &Word_UL, Word_UL, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
  }
}

} // namespace SimFileMaps_NS
